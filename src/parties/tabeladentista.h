#pragma once
// The dentist register ("Doutores"): the list of dentists over table
// `dentista` with their identity and addresses, the weekly hours of
// attendance, each weekday's appointment slots, and the generation of the
// slots of a range of dates from those hours.
#include "parties/dentistrules.h"
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>

class QFrame;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ui {
class QueryGridModel;
}
namespace shell {
class HubContext;
class RegisterScreen;
}

namespace parties::internal {

class TTabelaDentista : public ui::Screen {
    Q_OBJECT
public:
    explicit TTabelaDentista(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TTabelaDentista() override;

    // Opens the screen (or brings the open one forward) on every dentist.
    static void EditarDentista(shell::HubContext& hub, QWidget* parent = nullptr);
    // The same on this screen, without showing it; false (and closed) when
    // the user may not see dentists.
    bool prepare();

    void PesquisarClick();
    void SigaPesquisarClick();
    void SaidaPesquisarClick();
    void SaidaClick();
    // Deletes the current slot of the weekday shown, after the question.
    void ExcluirAgenda();
    // Shows the slots of the weekday page shown.
    void SemanaChange();
    void MontarClick();
    void SigaMontagemClick();

    // Writes a typed value into the current dentist through the field
    // rules, beginning an edit when the row is browsed.
    void setFieldText(const QString& field, const QString& text);

    db::Query Dentista;
    db::Query Agenda;
    QTableView* DbgCliente;
    ui::QueryGridModel* dentistaModel;
    ui::QueryGridModel* agendaModel;
    QTabWidget* Pagina;
    QTabWidget* Semana;
    QHash<QString, QLineEdit*> edits;  // by upper-case field name
    QHash<QString, QTableView*> dayGrids;  // by weekday table
    QPushButton* Incluir;
    QPushButton* Alterar;
    QPushButton* Gravar;
    QPushButton* Cancelar;
    QPushButton* Excluir;
    QPushButton* Pesquisar;
    QPushButton* Imprimir;
    QPushButton* Montar;
    QPushButton* Saida;
    QLabel* Status;
    QFrame* PnPesquisar;
    QLineEdit* EdCliente;
    QFrame* PnMontagem;
    QLineEdit* DataInicio;
    QLineEdit* DataFim;
    QLabel* LbAtual;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The toolbar and the edit, save, cancel and deletion of a dentist.
    shell::RegisterScreen* register_ = nullptr;
    void buildToolbar();
    void declareRegister();
    void buildPages(QWidget* parent);
    void buildPanels();
    QLineEdit* addEdit(QWidget* parent, const QString& field, QComboBox* list = nullptr);
    // A field that offers a list of values and takes a typed one as well.
    QComboBox* addList(QWidget* parent, const QString& field, const QStringList& values);
    // Enter in a field: the next field in tab order.
    void focusNextField(QWidget* from);
    void reload();
    void setCaption();
    void showPanel(QFrame* panel, QWidget* focus);
    // Saves a pending change first; false when the save is refused.
    bool savePending();
    QString currentDayTable() const;

    shell::HubContext& hub_;
    DentistRules rules_;
};

} // namespace parties::internal
