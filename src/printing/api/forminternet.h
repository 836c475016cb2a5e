#pragma once
// The e-mail window: one message written and sent over SMTP. Its body is a
// page the user does not edit: the plain note of a stored document
// (CriarEmail), the text typed in the hub's note panel (kind "Direto"), or
// a page written by the report viewer (CriarEmailUnico, with the report's
// pictures). Around it: suggestions of the addresses that belong to the
// customer in focus, an address book over the registers, attachments, the
// network's SMTP settings (supervisors) and the dial-up panel. A sent mail
// is logged in `email`, and a document's mail also in the document's
// observation. One attempt per window: it closes after it.
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <memory>

class QKeyEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QRubberBand;

namespace db {
class Query;
}
namespace os {
class DialUp;
}
namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace printing {

class TFormInternet : public QDialog {
    Q_OBJECT
public:
    // Fills the suggestions for the customer in focus and the associated
    // seller its caller names (a report's own, or the hub's `ClienteEmail`
    // and `VendedorEmail`) and reads the SMTP settings.
    TFormInternet(shell::HubContext& hub, const QString& customer, const QString& seller, QWidget* parent = nullptr);
    ~TFormInternet() override;

    // The mail of a stored document (its header table, company, number, the
    // items' order column, the title over the number, the attention line,
    // customer, kind, seller and an SQL condition added to the items'
    // query), or with kind "Direto" of the text typed in the hub's note
    // panel; shown modally. False, with its box and no window, when the
    // server refused a read of the document.
    bool CriarEmail(const QString& headerTable, const QString& company, const QString& number, const QString& itemOrder,
                    const QString& title, const QString& attention, const QString& customer, const QString& kind,
                    const QString& seller, const QString& extraCondition);
    // The mail of a page file (the report viewer's "webrel.htm"): its
    // source is the body and the JPEG pictures it shows go after it; with
    // the network option "emailenviarpdf" the report's "pdfrel.pdf", which
    // the viewer writes in the program folder beside it, is attached; shown
    // maximised and modally.
    void CriarEmailUnico(const QString& file);

    // A suggestion offered in both lists (as the caller's bare address).
    void addSuggestion(const QString& text);
    // The subject, fixed: the user cannot change it.
    void fixSubject(const QString& subject);

    // The addresses the suggestions offer, in order, each once.
    QStringList recipients() const;
    QStringList attachments() const;
    // The report's pictures (JPEG files) that go after the body.
    QStringList Pictures;

    // The dial-up panel (the e-mail window's, or the window alone as the
    // connection chooser).
    void SpeedButton1Click();
    void ExecutaLigacao();
    void TempoConexao();
    // Whether the last dial failed, and whether a dial started here is
    // followed (both for the whole run).
    static bool dialFailed();
    static bool dialledHere();
    os::DialUp* DialUp = nullptr;

    QTabWidget* Paginas = nullptr;
    QWidget* PnEmail = nullptr;
    QPlainTextEdit* Destino = nullptr;
    QPlainTextEdit* Copia = nullptr;
    QLineEdit* Assunto = nullptr;
    QLineEdit* EmailAssinatura = nullptr;
    QLineEdit* EdFoco = nullptr;
    QComboBox* ListaDestino = nullptr;
    QComboBox* ListaCopia = nullptr;
    QListWidget* lstAnexos = nullptr;
    QPushButton* btnIncluirAnexo = nullptr;
    QPushButton* btnExcluirAnexo = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QLabel* Status = nullptr;
    QProgressBar* GProgresso = nullptr;
    QPushButton* BtEnviar = nullptr;
    QPushButton* BtLista = nullptr;
    QPushButton* BtSair = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLineEdit* ConexaoAtiva = nullptr;

    // The settings tab ("Configuração do Email [ Todos da Rede ]").
    QWidget* TabConfiguracao = nullptr;
    QLineEdit* EdServidor = nullptr;
    QLineEdit* EdConta = nullptr;
    QLineEdit* EdSenha = nullptr;
    QLineEdit* edtPorta = nullptr;
    // "Segurança": STARTTLS (the first choice), SSL/TLS from the first
    // byte, or none (its text says the password goes in clear).
    QComboBox* CbSeguranca = nullptr;
    QPushButton* Gravar = nullptr;
    QPushButton* BtOk = nullptr;

    // The address book.
    QFrame* PnLista = nullptr;
    QLabel* ImTitulo = nullptr;
    QLabel* ImFonte = nullptr;
    QLabel* LbPesquisa = nullptr;
    QLineEdit* NomePesquisa = nullptr;
    QTableView* DbLista = nullptr;
    QLineEdit* EmailLista = nullptr;
    QTableView* DbContato = nullptr;
    QPushButton* Transfere = nullptr;
    QPushButton* TransfereCopia = nullptr;
    QPushButton* TransfereContato = nullptr;
    QPushButton* TransfereContatoCopia = nullptr;
    QPushButton* Saida = nullptr;
    QList<QPushButton*> sourceButtons;

    // The dial-up panel.
    QFrame* PnConexao = nullptr;
    QListWidget* ConexaoEncontrada = nullptr;
    QPushButton* SaidaConexao = nullptr;

    // Esc hides the address book when it is open, else closes the window;
    // a send under way keeps it open.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMailPage();
    void buildSettingsPage();
    void buildAddressBook();
    void buildDialUpPanel();
    void showForSending(const QString& caption, bool maximised);

    // suggestions and the address book (forminternetbook.cpp)
    void fillSuggestions();
    void suggest(const QString& name, const QString& tag, const QString& address);
    void pickSuggestion(QPlainTextEdit* into, const QString& entry);
    void BtListaClick();
    void BtTipoClick(int source);
    void searchList();
    void listRowChanged();
    void transfer(QPlainTextEdit* into, const QString& address);
    void SaidaClick();

    // sending (forminternetsend.cpp)
    // The settings of the network's row, as stored or as the tab shows them.
    struct Settings {
        QString account, password, server, port, security;
        bool operator==(const Settings&) const = default;
    };
    Settings settingsShown() const;
    void showSettings(const Settings& settings);
    void loadSettings();
    void GravarClick();
    void refuseWithoutStartTls(const QString& server, int port);
    void refuseCertificate(const QString& server, int port, const QString& reason);
    void BtEnviarClick();
    bool settingsEdited() const;
    void logSent();

    // the dial-up panel (forminternetdial.cpp)
    bool listEntriesUnlessConnected();
    void Conecte();
    void DesligarConexao();
    void chooseEntry();
    bool dialListKey(QKeyEvent* key);
    void SaidaConexaoClick();
    void DialUpEntryGet(const QString& name);
    void DialUpDialing();
    void DialUpAsyncEvent(int state, int error, const QString& text);
    void DialUpError(int code, const QString& text);
    void Fechamento(const QString& statusText);

    shell::HubContext& hub_;
    // The associated seller or reseller the caller named.
    QString seller_;
    // The document of a document mail (empty otherwise).
    QString headerTable_;
    QString company_;
    QString number_;
    QString pdfPath_;
    // What the settings tab showed when it was read or stored (to tell an
    // edit); a send goes by these.
    Settings settingsRead_;
    bool sending_ = false;
    // The address book: its source, its rows and the customer's contacts.
    int source_ = 0;
    std::unique_ptr<db::Query> list_;
    std::unique_ptr<db::Query> contacts_;
    ui::QueryGridModel* listModel_ = nullptr;
    ui::QueryGridModel* contactModel_ = nullptr;
    // Dragging the address book by its title.
    QPoint dragStart_;
    QRubberBand* dragOutline_ = nullptr;
};

// Publishes "TFormInternet.CriarEmail" in the screen table.
void registerFormInternet();

} // namespace printing
