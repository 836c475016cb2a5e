#pragma once
// The prospect register ("Cliente Potencial"): the list of prospects over
// table `clipot` with their data page and their visits from the visit
// agenda, the filter, the printout and the e-mail list, and the moves of a
// prospect into the customers, into the stand-by list or to a booked visit.
#include "parties/prospectrules.h"
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <memory>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace report {
class BandedReport;
}
namespace ui {
class QueryGridModel;
}
namespace shell {
class HubContext;
class RegisterScreen;
}

namespace parties::internal {

class TClientePotencial : public ui::Screen {
    Q_OBJECT
public:
    explicit TClientePotencial(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TClientePotencial() override;

    // Opens the register (or brings the open one forward) on a prospect's
    // name, or on the list when the name is empty. Mode "Modal" shows it
    // modal and hands every saved name back in "VidaCliente"; the origin
    // "Movimento" (the document screen) disables the stand-by and the
    // booking, "VidaCliente" (the customer account) the booking.
    static void EditarCliente(shell::HubContext& hub, const QString& mode, const QString& name, const QString& origin = {},
                              QWidget* parent = nullptr);
    // The same on this screen without showing it; false (and closed) when
    // the user may not see prospects.
    bool prepare(const QString& mode, const QString& name, const QString& origin = {});

    void RefreshClick();
    void FiltroClick();
    void SigaFiltroClick();
    void CancelaFiltroClick();
    void ImprimirClick();
    void SigaImprimirClick();
    void ListaEmailClick();
    void SigaListaEmailClick();
    void BtEmailClick();
    void ConverterClick();
    void StandByClick();
    void BtAgendaVisitaClick();
    void SaidaClick();
    // Orders the list by a column's field.
    void sortBy(int column);

    // Writes a typed value into the current prospect through the field
    // rules, beginning an edit when the row is browsed.
    void setFieldText(const QString& field, const QString& text);

    db::Query CliPot;
    db::Query Agenda;
    QTableView* DbgCliente;
    QTableView* DbgAgenda;
    ui::QueryGridModel* cliPotModel;
    ui::QueryGridModel* agendaModel;
    QTabWidget* Pagina;
    QHash<QString, QWidget*> edits;  // by field name as in `clipot`
    QPlainTextEdit* MemoAgenda;
    QPushButton* Incluir;
    QPushButton* Gravar;
    QPushButton* Cancelar;
    QPushButton* Excluir;
    QPushButton* Filtro;
    QPushButton* FiltroOn;
    QPushButton* Imprimir;
    QPushButton* ListaEmail;
    QPushButton* BtEmail;
    QPushButton* Refresh;
    QPushButton* AgendaVisita;
    QPushButton* Converter;
    QPushButton* StandBy;
    QPushButton* Saida;
    QFrame* PnFiltro;
    QHash<QString, QLineEdit*> filterEdits;
    QComboBox* FtPessoa;
    QFrame* PnImprimir;
    QListWidget* CbTipoListagem;
    QFrame* PnListaEmail;
    QLineEdit* NomeLista;
    std::shared_ptr<report::BandedReport> lastReport;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The filter, its summary and the order of the list.
    struct ListState {
        QString condition;
        QString description;
        QString sortField = QStringLiteral("Inclusao");
        int sortColumn = 0;
    };
    static ListState& listState();

    // The toolbar and the edit, save, cancel and deletion of a prospect.
    shell::RegisterScreen* register_ = nullptr;
    void buildToolbar();
    void declareRegister();
    void MontaPrincipal();
    void setCount(int delta);
    // "&Excluir": the visit when their grid was focused last, else the prospect.
    void removeVisitOrProspect();
    bool postPending();
    bool editing() const;

    // The list and the pages (prospectpages.cpp).
    void buildList();
    void buildPages();
    // The drop-down lists of the data page read anew.
    void fillLists();
    // The fields of the data page and the visits (the register frame shows the row).
    void showFields();
    void showVisits();
    // Double click on the notes: over the whole screen, or back in place.
    void toggleMemoPage();
    // The field after one on the data page.
    QWidget* nextField(const QString& field) const;
    // The events of the data page's fields and captions; true when taken.
    bool pageEvent(QObject* watched, QEvent* event);

    // The panels (prospectpanels.cpp).
    void buildPanels();
    void showPanel(QFrame* panel, QWidget* focus);
    void hidePanels();
    // The keys of the panels; true when taken.
    bool panelKey(QObject* watched, QKeyEvent* key);

    // The checks and the question before a prospect leaves the register
    // (prospectmoves.cpp).
    bool askToMove(QPushButton* button, const QString& question);

    shell::HubContext& hub_;
    ProspectRules rules_;
    QString mode_;
    int total_ = 0;
    bool visitsLast_ = false;  // the visits grid was focused last
    bool memoFull_ = false;
    int memoRow_ = 0;
};

} // namespace parties::internal
