#include "stock/stock_api.h"
#include "shell/menu/screens.h"
#include "stock/api/product.h"
#include "stock/product/screen/estoquecadastro.h"
#include "stock/product/screen/listaprodutoscaixa.h"

namespace stock {

void EditarProduto(shell::TFormDazivid& hub, const QString& company, const QString& code, QWidget* parent)
{
    internal::TEstoqueCadastro::MostrarProduto(hub, company, code, parent);
}

void MostrarListaProdutos(shell::TFormDazivid& hub, const QString& company, const QString& moduleName,
                          const QString& condition, bool priceChoice, QWidget* parent)
{
    internal::TListaProdutosCaixa::Mostrar(hub, company, moduleName, condition, priceChoice, parent);
}

void registerScreens()
{
    // The counters hand the company, the module, the condition and "S" when
    // they offer the price by payment form.
    shell::Screens::registerOpener(QStringLiteral("TListaProdutosCaixa"), [](const shell::ScreenRequest& r) {
        MostrarListaProdutos(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.args.value(3) == QLatin1String("S"),
                             r.parent);
    });
    // The main menu's "&Estoque" hands its launch pattern alone.
    shell::Screens::registerOpener(QStringLiteral("TEstoqueCadastro"), [](const shell::ScreenRequest& r) {
        internal::TEstoqueCadastro::Mostrar(r.hub, r.parent);
    });
    shell::Screens::registerOpener(QStringLiteral("TEstoqueCadastro.EditarProduto"), [](const shell::ScreenRequest& r) {
        EditarProduto(r.hub, r.args.value(0), r.args.value(1), r.parent);
    });
}

}  // namespace stock
