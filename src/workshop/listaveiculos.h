#pragma once
// TListaVeiculos: the register of the objects the workshop serves (vehicles,
// printers, computers ...): plate, make, model, year, colour, chassis,
// owner, contract. Declared on the register frame; a renamed plate follows
// into the orders (and the fuel station's movements) in the same write.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include "shell/components/refusal.h"
#include <QString>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace shell {
class HubContext;
class RegisterScreen;
class FilterPanel;
}
namespace ui {
class QueryGridModel;
}

namespace report {
class BandedReport;
}

namespace workshop::internal {

class TListaVeiculos : public ui::Screen {
    Q_OBJECT
public:
    // `direitos`: the prefix of the rights of its verbs ("Oficinaveiculos",
    // or the fuel station's "petraxveiculo").
    TListaVeiculos(shell::HubContext& hub, const QString& direitos, QWidget* parent = nullptr);
    ~TListaVeiculos() override;

    // Takes the company and the special-characters permission ("T"); with a
    // plate, offers a new row of that plate and customer; closes after the
    // first save; shown modally.
    void MostraVeiculo(const QString& placa, const QString& cliente, bool especiais, const QString& empresa);
    void setEspeciais(bool on) { especiais_ = on; }
    // Opens the rows (all, or those of the filter) and shows their count.
    void abrir(const QString& condicao = {});
    // The filter panel's "Siga".
    void SigaFiltroClick();
    // "&Preview": the rows shown, listed in the preview.
    void ImprimirClick();
    std::shared_ptr<report::BandedReport> ultimaListagem;
    // A double click: the row's plate handed back to the caller.
    void escolher();

    std::optional<shell::Refusal> validar();
    std::optional<shell::Refusal> remover();

    db::Query Veiculo;
    shell::RegisterScreen* register_ = nullptr;
    shell::FilterPanel* filtro_ = nullptr;
    ui::QueryGridModel* model_ = nullptr;
    QTableView* DbgVeiculo = nullptr;
    QLabel* LbItens = nullptr;
    QCheckBox* ImprimeCliente = nullptr;  // "Impressão com nome do Cliente": the listing shows each row's customer
    QPushButton *Incluir = nullptr, *Alterar = nullptr, *Gravar = nullptr, *Cancelar = nullptr, *Excluir = nullptr,
                *Filtro = nullptr, *Imprimir = nullptr, *Saida = nullptr;
    QString descricaoFiltro;

private:
    std::uint64_t gravarLinha(db::Query& d, const QString& statement);
    QString nick() const;
    QString rotuloPlaca() const;

    shell::HubContext& hub_;
    QString empresa_;
    bool especiais_ = false;
    bool fecharAoGravar_ = false;
    QString placaAntiga_;
};

} // namespace workshop::internal
