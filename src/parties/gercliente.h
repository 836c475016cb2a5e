#pragma once
// The customer register: the list of customers in a grid, the current one
// edited on the pages under it, its commercial contacts in a second grid,
// and the filter panel over the list. A save runs the record rules, and the
// row with its rename cascade is written in one transaction.
#include "parties/photofile.h"
#include "parties/customerfields.h"
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <QSize>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QImage;
class QPlainTextEdit;
class QLabel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QPushButton;
class QTabWidget;
class QTableView;

namespace print {
class PageReport;
}
namespace ui {
class QueryGridModel;
}
namespace shell {
class HubContext;
class RegisterScreen;
}

namespace parties::internal {

class TGerCliente : public ui::Screen {
    Q_OBJECT
public:
    explicit TGerCliente(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TGerCliente() override;

    // Opens the register (or brings the open one forward) on one named
    // customer, creating it when unknown, or on the whole list.
    static void EditarCliente(shell::HubContext& hub, const QString& name, const QString& company, const QString& phone,
                              const QString& mode, QWidget* parent = nullptr);
    // The same on this screen, without showing it.
    void prepare(const QString& name, const QString& company, const QString& phone);

    void RefreshClick();
    void BuscaClick();
    // Moves the list to the customer the search panel names.
    void PesquisarClick();
    void FiltroClick();
    void FiltrarClick();
    void CancelarFiltroClick();
    // A copy of the current customer, waiting for its own name.
    void ClonarClick();
    // The e-mail list panel: of the listed customers, or of the current
    // customer's contacts.
    void ListaEmailClick(bool contacts);
    void SigaListaClick();
    // The photo (FOTO) or the signature (ASSINATURA) from a picture file,
    // or cleared.
    void PegarFotoClick(const QString& field);
    void ApagarFotoClick(const QString& field);
    // The picture on the clipboard into the photo or the signature.
    void CapturarFotoClick(const QString& field);
    // The branch-of-business table, from the toolbar.
    void AtividadeClick();
    // The printout panel: six listings of the list and three contracts of
    // the current customer.
    void PreviewClick();
    void SigaImprimirClick();
    void SaidaImprimirClick();
    // The mailing-label panel: a label for each listed customer, or
    // copies of the only listed one's (the remitter's).
    void MalaDiretaClick();
    void SigaMalaDiretaClick();
    void ConfigurarEtiquetaClick();
    // Loads the list ordered by the field (the filter applies).
    void loadList(const QString& orderField, bool capped = true);
    // The caption with the number of customers listed.
    void showCount();

    // Writes a typed value into the current row through the field rules,
    // beginning an edit (after its question) when the row is browsed.
    void setFieldText(const QString& field, const QString& text);
    // Moves to a grid row, saving a pending change first.
    bool goToRow(int row);

    db::Query Cliente;
    db::Query Contat;
    // The employees of the current customer firm (health module).
    db::Query VendedorSaude;
    QTableView* DbgCliente;
    QTableView* DbgContato;
    ui::QueryGridModel* model;
    ui::QueryGridModel* contatModel;
    QTabWidget* Paginas;
    QHash<QString, QLineEdit*> edits;  // by lower-case field name
    // The other controls over fields of the row, by lower-case field name:
    // the restaurant's short record (a second control over some fields of
    // the pages: line edits, combos, the observation memo) and the memo of
    // additional salespeople.
    QHash<QString, QWidget*> boundControls;
    // The salespeople one adds to that memo by Enter.
    QComboBox* CbVendedorExtra = nullptr;
    QWidget* PgRuzavir = nullptr;
    QComboBox* TipoClienteRuzavir = nullptr;
    QComboBox* VendedorRuzavir = nullptr;
    QComboBox* CbFormaUsual = nullptr;
    QLineEdit* ClienteDesdeRuzavir = nullptr;
    QWidget* PgFuncionario = nullptr;
    QTableView* DbgVendedor = nullptr;
    ui::QueryGridModel* vendedorModel = nullptr;
    QComboBox* CbPreco = nullptr;      // the price level practised, over the edit of "preco"
    QPushButton* Busca;
    QPushButton* Filtro;
    QPushButton* FiltroAtivo;
    QPushButton* Excluir;
    QPushButton* Cancelar;
    QPushButton* Incluir;
    QPushButton* Salvar;
    QPushButton* Refresh;
    QPushButton* Clonar;
    QPushButton* Atividade;
    QPushButton* ListaEmail;
    QPushButton* ListaEmailContato;
    QPushButton* Preview;
    QPushButton* MalaDireta;
    QFrame* PnImprimir;
    QListWidget* CbTipoListagem;
    QPushButton* SigaImprimir;
    QFrame* PnMalaDireta;
    QRadioButton* ParaDestinatario;
    QRadioButton* ParaRemetente;
    QLineEdit* QtdeEtiqueta;
    QCheckBox* EnderecoCobranca;
    QCheckBox* ColocarContato;
    QProgressBar* Gauge;
    // The report last shown.
    std::shared_ptr<print::PageReport> lastReport;
    QFrame* PnListaEmail;
    QLineEdit* NomeLista;
    QPushButton* Saida;
    QLabel* Status;
    QLabel* ImLogo;
    QLabel* ImAssinatura;
    QFrame* PnPesquisar;
    QHash<QString, QLineEdit*> searchEdits;  // by object name
    QFrame* PnFiltro;
    QHash<QString, QLineEdit*> filterEdits;  // by object name
    QCheckBox* PessoaFisica;
    QCheckBox* PessoaJuridica;
    Filter filter;
    // Whether the contact grid is the one the toolbar acts on.
    bool contactsActive = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The toolbar and the edit, save, cancel and deletion of a customer and
    // of a contact (register 1, while their grid is the one it acts on).
    shell::RegisterScreen* register_ = nullptr;
    void declareRegisters();
    // The toolbar acts on the contacts (or on the customers).
    void actOnContacts(bool on);
    // Saves a customer being edited; false when the save is refused.
    bool savePending();
    // A picture of the row (a blob field) with its buttons "Capturar" +
    // buttons, "Pegar" + buttons and "Apagar" + buttons.
    PhotoControls pictureControls(QWidget* parent, const QString& field, const QString& name, const QString& buttons,
                                    const QString& hint, QSize size);
    void buildScreen();
    void buildPages();
    void buildShortRecord();
    void buildEmployeesPage();
    // The first page of a row: the restaurant's short record where the
    // installation uses it, else "Dados Complementares".
    QWidget* firstPage() const;
    void storeShort(QWidget* control);
    // A short-record field's store when the field is left: once per change
    // of its text, though its question's box takes the focus from it.
    void storeShortOnce(QWidget* control);
    QHash<QWidget*, std::function<void()>> shortStores_;
    // What a new customer's fields were given, by lower-case field name: a
    // click into one still holding it selects it, so typing replaces it.
    QHash<QString, QString> prefills_;
    void storeFocused();
    // Saves a customer being edited and returns to the list.
    void saveToList();
    void loadEmployees();
    void buildFilterPanel();
    void buildEmailPanel();
    void buildPrintPanel();
    void buildMailingPanel();
    void showPanel(QFrame* panel, QWidget* focus);
    void buildSearchPanel();
    void ClienteAfterInsert(db::Query& q);
    void ClienteAfterScroll();
    void rememberOld();
    void clearOld();
    // An edit of the customer typed into (its question asked first).
    bool beginEdit();
    // Entering some edits opens their drop-down list; their captions open
    // the table behind them.
    void entryList(QLineEdit* edit);
    void lookupLabelClick(const QString& field);
    // Whether the caption of the field (lower case) opens a table.
    static bool captionOpensTable(const QString& field);
    // The row shown by the register frame; then the controls beside its
    // edits (the short record, the price level, the pictures).
    void showRow();
    void showControls();
    void showPictures();
    // The commercial contacts: their page, the rows of the current customer,
    // and the toolbar's verbs while their grid is the one it acts on.
    void buildContactsPage();
    void loadContacts();
    void afterSave(bool isNew);
    void reopenAt(const QString& fantasia);
    void dropNamelessRows();
    QString sortField() const;

    shell::HubContext& hub_;
    CustomerRules rules_;
    CustomerFieldRules fieldRules_;
    bool mayAlterKeys_ = false;
    bool createMode_ = false;
    // The customers the unfiltered list counted, and its cap: the caption
    // follows an insert.
    qint64 listTotal_ = 0;
    int listCap_ = 0;
    bool closed_ = false;
    QString oldName_, oldLimit_, oldDue_;
    bool remembered_ = false;
    bool contactList_ = false;
    bool restaurant_ = false;
};

} // namespace parties::internal
