#pragma once
// The cash-book browser ("Movimento de Caixa"): the newest rows of the cash
// book, a filter and a sort, a supervisor's corrections and deletions (each
// deletion written to the audit log), and the payment form of a withdrawal
// or an entry chosen from a list. Published in the screen table as
// "TApuracaoCaixa.EditarCaixa" for the counter, the restaurant and the
// video-rental counter.
#include "platform/db/query.h"
#include "platform/ui/screen.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace pos::internal {

class TApuracaoCaixa : public ui::Screen {
    Q_OBJECT
public:
    explicit TApuracaoCaixa(shell::HubContext& hub, QWidget* parent = nullptr);

    // Lists the 50 newest rows of the table ("Caixa"), cancelled sales left
    // out; `show` runs the screen modally.
    void EditarCaixa(const QString& table, bool show = true);

    // A cell typed into: taken only from a supervisor.
    void typeCell(int row, const QString& field, const QString& text);
    // "&Excluir" on the current row (after its question).
    void ExcluirClick();
    // The filter panel's "&Filtro" with the fields as typed.
    void SigaFiltroClick();
    void CancelaFiltroClick();
    // A title clicked: the rows of the filter (or all) ordered by its field.
    void sortBy(const QString& field);
    // "Ins": a new row at the end of the list, typed cell by cell and
    // written by Enter on the last column or "&Salvar"; Up drops it.
    void IncluirClick();
    // Writes the row being typed or changed; refused to all but a
    // supervisor, the change then dropped.
    bool saveRow();
    // "Histórico" lists the history table on a silver grid, "Ativo" the
    // cash book again.
    void HistoricoClick();
    void AtivoClick();

    db::Query Caixa;
    QTableView* Grid1 = nullptr;
    QPushButton* Gravar = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* FiltroOff = nullptr;
    QPushButton* FiltroOn = nullptr;
    QPushButton* Incluir = nullptr;
    QPushButton* Calendario = nullptr;
    QPushButton* Historico = nullptr;
    QPushButton* Ativo = nullptr;
    QStatusBar* Status = nullptr;
    QFrame* PnFiltro = nullptr;
    QFrame* PnForma = nullptr;
    QLabel* LbForma = nullptr;
    QComboBox* CbForma = nullptr;
    QLineEdit *FtEmpresa = nullptr, *FtDocumento = nullptr, *FtDataEmissao = nullptr, *FtForma = nullptr,
              *FtOperador = nullptr, *FtNumeroCaixa = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void list(const QString& sql, const QString& caption);
    // The screen's size and place from its grid's columns and the display.
    void fitToScreen();
    void showFilterButtons();
    int firstColumn() const;
    int lastColumn() const;
    void showForm();
    bool mayChange() const;
    // The current row (as typed, while it is) belongs to a till whose closing
    // is closed: says so, naming the till and the day.
    bool refusedOnClosedTill();

    shell::HubContext& hub_;
    ui::QueryGridModel* model_ = nullptr;
    QString table_ = QStringLiteral("caixa");
    QString filter_;
};

// The screen table's entry of the browser.
void registerCashScreens();

} // namespace pos::internal
