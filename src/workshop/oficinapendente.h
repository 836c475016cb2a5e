#pragma once
// TOficinaPendente: "Relação de Serviços", the orders and budgets under a
// set of filters; the row chosen goes back into the workshop screen's
// number box (and company box).
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace workshop::internal {

class TOficinaServico;

class TOficinaPendente : public ui::Screen {
    Q_OBJECT
public:
    TOficinaPendente(shell::HubContext& hub, TOficinaServico& tela);
    ~TOficinaPendente() override;

    // Builds the filter from the controls and lists the rows, newest first.
    void BuscaFiltro();
    // The current row's number (and company) handed to the workshop screen.
    void escolher();
    // The Esc key: the workshop screen's number emptied, and closed.
    void sairLimpando();

    QString filtro() const { return filtro_; }
    QString descricao() const { return descricao_; }

    db::Query Os;
    ui::QueryGridModel* model_ = nullptr;
    QTableView* DbgBusca = nullptr;
    QCheckBox *CkServico, *CkOrcamento, *CkPendente, *CkExecutado, *CkPreventiva, *CkAtrazado;
    QComboBox *CbEmpresa, *CbTipoServico;
    QLineEdit *ClienteBusca, *NotaFiscalBusca, *PlacaBusca, *NumeroBusca, *DataBusca, *InicioBusca, *FimBusca,
        *FuncionarioBusca;
    QPushButton *SigaBusca, *VeiculoSaida;
    QLabel *LbEmpresa, *Detalhe;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A click on the list's column title: the rows by that column, ascending.
    void ordenarPor(int coluna);

private:
    void mostrarLinha();
    shell::HubContext& hub_;
    TOficinaServico& tela_;
    QString filtro_, descricao_;
    QString ordem_ = QStringLiteral("Numero");
};

} // namespace workshop::internal
