#pragma once
// Stock: the product register and the movement documents (sales, quotes,
// purchases, returns, service orders). What other areas may call is
// published here and in the headers of src/stock/api/.

class QWidget;
#include <QString>

namespace shell {
class HubContext;
}

namespace stock {

// The screens and operations of the stock area, by name.
void registerScreens();

// The kit chooser shown modally (TKitTmpForm.MontarKit): afterwards the hub's
// `Produto` holds the chosen kit's code, empty when none was chosen.
int MontarKit(shell::HubContext& hub, QWidget* parent);

}  // namespace stock

// The keys under which the area publishes its screens and operations in the
// screen table (shell/menu/screens.h).
namespace stock::screens {
inline constexpr QLatin1String TEstoqueCadastro{"TEstoqueCadastro"};
inline constexpr QLatin1String EditarProduto{"TEstoqueCadastro.EditarProduto"};
inline constexpr QLatin1String TEstoqueSaida{"TEstoqueSaida"};
inline constexpr QLatin1String DefineNota{"TEstoqueSaida.DefineNota"};
inline constexpr QLatin1String FiltroSigaClick{"TEstoqueSaida.FiltroSigaClick"};
inline constexpr QLatin1String HistoricoClick{"TEstoqueSaida.HistoricoClick"};
inline constexpr QLatin1String MontarKit{"TKitTmpForm.MontarKit"};
inline constexpr QLatin1String TListaProdutosCaixa{"TListaProdutosCaixa"};
inline constexpr QLatin1String MostraAjuste{"TAutoria.MostraAjuste"};
inline constexpr QLatin1String MostraTransfere{"TAutoria.MostraTransfere"};
inline constexpr QLatin1String MontarUnirVendas{"TAutoria.MontarUnirVendas"};
inline constexpr QLatin1String MostraCapturarTxt{"TAutoria.MostraCapturarTxt"};
inline constexpr QLatin1String Lob{"TAutoria.Lob"};
inline constexpr QLatin1String DefineProverbios{"TAutoria.DefineProverbios"};
inline constexpr QLatin1String ConfigurarEtiqueta{"TAutoria.ConfigurarEtiqueta"};
inline constexpr QLatin1String MostraCpEtiqueta{"TCodigoBarra.MostraCpEtiqueta"};
inline constexpr QLatin1String TBuscaProduto{"TBuscaProduto"};
} // namespace stock::screens
