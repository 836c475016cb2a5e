// The e-mail window: its pages and panels, its two openings and its keys.
// The suggestions and the address book are in forminternetbook.cpp, the
// sending and the settings in forminternetsend.cpp, the dial-up panel in
// forminternetdial.cpp.
#include "printing/api/forminternet.h"
#include "printing/emailnote.h"
#include "printing/smtpmail.h"
#include "platform/db/query.h"
#include "platform/os/dialup.h"
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include "platform/ui/activity.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/screen.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

// A button's picture from the program's bmp folder, when it is there.
void glyph(shell::HubContext& hub, QPushButton* button, const QString& file)
{
    const QString path = hub.inProgramFolder(u"bmp/"_s + file);
    if (QFileInfo::exists(path))
        button->setIcon(QIcon(path));
}

// The JPEG pictures a page shows (its img elements naming files beside it),
// each once, in order.
QStringList picturesOf(const QString& page, const QString& folder)
{
    // Needs white space before src and double quotes round the name, in either letter case: img
    // width="40" src="logo.jpg" gives logo.jpg, while data-src or a single-quoted name is passed
    // over.
    static const QRegularExpression img(u"<img[^>]*\\ssrc=\"([^\"]+)\""_s, QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = img.globalMatch(page); it.hasNext();) {
        const QString name = it.next().captured(1);
        // A relative name is resolved against the page's folder; an absolute one comes back
        // unchanged. A web address turns into a path that does not exist, so the next test drops
        // it.
        const QString path = QDir(folder).absoluteFilePath(name);
        // The suffix is compared in lower case, so FOTO.JPG counts, but a name ending in .jpeg
        // does not.
        if (QFileInfo(path).suffix().toLower() == u"jpg" && QFileInfo::exists(path) && !out.contains(path))
            out << path;
    }
    return out;
}

} // namespace

// The pages and panels are all built before anything is filled in or wired across them, because
// the later steps use the widget pointers the build steps set.
TFormInternet::TFormInternet(shell::HubContext& hub, const QString& customerName, const QString& sellerName, QWidget* parent)
    : QDialog(parent), hub_(hub), seller_(sellerName.trimmed())
{
    setObjectName(u"FormInternet"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(u"Enviar Email"_s);
    DialUp = new os::DialUp(this);
    DialUp->setObjectName(u"DialUp"_s);
    DialUp->DialMode = os::DialMode::Async;

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(u"Paginas"_s);
    buildMailPage();
    buildSettingsPage();
    using namespace ui::layout;
    Column{Margins{4, 4, 4, 4}, with(Paginas).stretch(1)}.attachTo(this);
    buildAddressBook();
    buildDialUpPanel();
    // A hidden edit that holds a state as text; it starts as NAO.
    ConexaoAtiva = ui::edit(this, u"ConexaoAtiva"_s);
    ConexaoAtiva->setText(u"NAO"_s);
    ConexaoAtiva->hide();
    // Inside a QDialog a push button is auto-default, so Enter in a line edit would click one. The
    // loop must stay after the last build step: a button added later would keep the Qt behaviour.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // The pointers are copied as they stand here, so the settings page and the panel holding
    // NomePesquisa must already exist.
    for (QLineEdit* e : {EdServidor, EdConta, EdSenha, edtPorta, NomePesquisa})
        ui::installFocusColours(e);
    hub_.panels().TipoVideo(this);
    resize(900, 680);
    ui::watchActivity(this, [this] { hub_.clock().restartIdleTimer(); });

    Paginas->setCurrentWidget(PnEmail);
    EdFoco->setText(customerName.trimmed());
    fillSuggestions();
    loadSettings();
    // The tab is hidden, not removed, so its fields exist for every user. The user type is read
    // once, when the window is built, and must match SUPERVISOR exactly. Gravar is hidden by the
    // same test in buildSettingsPage; change the two together.
    Paginas->setTabVisible(Paginas->indexOf(TabConfiguracao),
                           shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR");
    // The report viewer leaves its PDF in the program folder.
    pdfPath_ = QDir(os::programFolder()).filePath(u"pdfrel.pdf"_s);
}

// The widgets are children of the window, so Qt deletes them with it; nothing is freed by hand.
TFormInternet::~TFormInternet() = default;

void TFormInternet::buildMailPage()
{
    PnEmail = new QWidget(Paginas);
    PnEmail->setObjectName(u"PnEmail"_s);
    Paginas->addTab(PnEmail, u"&Dados Destino"_s);
    EdFoco = ui::edit(PnEmail, u"EdFoco"_s);
    EdFoco->setReadOnly(true);
    EmailAssinatura = ui::edit(PnEmail, u"EmailAssinatura"_s);
    EmailAssinatura->setReadOnly(true);
    // Makes one of the two small address boxes. Tab has to move the focus on, or it would type a
    // tab character among the addresses.
    auto memo = [this](const QString& name) {
        auto* m = new QPlainTextEdit(PnEmail);
        m->setObjectName(name);
        m->setFixedHeight(44);
        m->setTabChangesFocus(true);
        return m;
    };
    Destino = memo(u"Destino"_s);
    Copia = memo(u"Copia"_s);
    ListaDestino = ui::combo(PnEmail, u"ListaDestino"_s);
    ListaCopia = ui::combo(PnEmail, u"ListaCopia"_s);
    // With this size policy the width does not follow the longest entry, so a long suggestion
    // cannot push the page wider.
    for (QComboBox* c : {ListaDestino, ListaCopia}) {
        c->setPlaceholderText(u"Sugestões"_s);
        c->setMinimumWidth(320);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    // The activated signal comes from a choice by the user, even of the same entry again, and not
    // from code that fills the list. Adding suggestions therefore never writes into Destino or
    // Copia.
    connect(ListaDestino, &QComboBox::activated, this,
            ui::guarded([this](int i) { pickSuggestion(Destino, ListaDestino->itemText(i)); }));
    connect(ListaCopia, &QComboBox::activated, this, ui::guarded([this](int i) { pickSuggestion(Copia, ListaCopia->itemText(i)); }));
    BtLista = ui::button(PnEmail, u"BtLista"_s, u"Lista"_s);
    connect(BtLista, &QPushButton::clicked, this, ui::guarded([this] { BtListaClick(); }));
    Assunto = ui::edit(PnEmail, u"Assunto"_s);
    Assunto->setMaxLength(100);
    lstAnexos = new QListWidget(PnEmail);
    lstAnexos->setObjectName(u"lstAnexos"_s);
    lstAnexos->setFixedHeight(48);
    btnIncluirAnexo = ui::button(PnEmail, u"btnIncluirAnexo"_s, u"Anexar"_s);
    btnExcluirAnexo = ui::button(PnEmail, u"btnExcluirAnexo"_s, u"Apagar"_s);
    connect(btnIncluirAnexo, &QPushButton::clicked, this, ui::guarded([this] {
                const QString file = ui::OpenFileName(this, u"Todos|*.*"_s, hub_.programFolder());
                if (!file.isEmpty() && !attachments().contains(file))
                    lstAnexos->addItem(file);
            }));
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing.
    connect(btnExcluirAnexo, &QPushButton::clicked, this, ui::guarded([this] { delete lstAnexos->currentItem(); }));
    WebBrowser1 = new QTextBrowser(PnEmail);
    WebBrowser1->setObjectName(u"WebBrowser1"_s);
    // A click on a link must not replace the message on show with another page.
    WebBrowser1->setOpenLinks(false);
    // Holds the page's source, out of sight. CriarEmail writes the file and fills the browser from
    // this text, not from the list of lines it was built from.
    Memo1 = new QPlainTextEdit(PnEmail);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->hide();
    SpeedButton1 = ui::button(PnEmail, u"SpeedButton1"_s, u"Conectar"_s);
    SpeedButton1->setToolTip(u"Conectar a Internet por linha discada"_s);
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    Status = ui::label(PnEmail, u"Status"_s);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    GProgresso = new QProgressBar(PnEmail);
    GProgresso->setObjectName(u"GProgresso"_s);
    GProgresso->setFixedWidth(200);
    GProgresso->setValue(0);
    BtEnviar = ui::button(PnEmail, u"BtEnviar"_s, u" Enviar"_s);
    connect(BtEnviar, &QPushButton::clicked, this, ui::guarded([this] { BtEnviarClick(); }));
    BtSair = ui::button(PnEmail, u"BtSair"_s, u"Esc"_s);
    // Calls done and not reject, so the button leaves the window even while PnLista is open, where
    // reject would close just the list. While a mail is being sent, done still refuses.
    connect(BtSair, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    glyph(hub_, BtSair, u"saida.bmp"_s);

    using namespace ui::layout;
    // The grid is five columns wide, as the Destino row shows: label, box, two for ListaDestino,
    // then BtLista. The other spans are counted to fit: Assunto is 1 + 4, the attachments 1 + 2 +
    // 1 + 1. A new column means recounting them.
    Column{Margins{4, 4, 4, 4},
           Grid{ColumnStretch{1, 1},
                ui::label(PnEmail, u"LbFoco"_s, u"Foco : "_s), EdFoco, ui::label(PnEmail, u"LbAssinatura"_s, u"De : "_s),
                EmailAssinatura, br,
                ui::label(PnEmail, u"LbDestino"_s, u"Para :"_s), Destino, with(ListaDestino).span(2), BtLista, br,
                ui::label(PnEmail, u"LbCopia"_s, u"Cópia :"_s), Copia, with(ListaCopia).span(2), br,
                ui::label(PnEmail, u"LbAssunto"_s, u"Assunto :"_s), with(Assunto).span(4), br,
                ui::label(PnEmail, u"LbAnexos"_s, u"Anexos :"_s), with(lstAnexos).span(2), btnIncluirAnexo, btnExcluirAnexo},
           with(WebBrowser1).stretch(1), Memo1,
           Row{SpeedButton1, with(Status).stretch(1), GProgresso, BtEnviar, BtSair}}
        .attachTo(PnEmail);
}

void TFormInternet::buildSettingsPage()
{
    TabConfiguracao = new QWidget(Paginas);
    TabConfiguracao->setObjectName(u"TabConfiguracao"_s);
    Paginas->addTab(TabConfiguracao, u"Configuração do Email [ Todos da Rede ]"_s);
    EdServidor = ui::edit(TabConfiguracao, u"EdServidor"_s, 320);
    EdServidor->setMaxLength(60);
    EdConta = ui::edit(TabConfiguracao, u"EdConta"_s, 320);
    EdConta->setMaxLength(60);
    EdSenha = ui::edit(TabConfiguracao, u"EdSenha"_s, 200);
    EdSenha->setMaxLength(60);
    EdSenha->setEchoMode(QLineEdit::Password);
    edtPorta = ui::edit(TabConfiguracao, u"edtPorta"_s, 80);
    // Five characters are enough for the highest port, 65535.
    edtPorta->setMaxLength(5);
    CbSeguranca = ui::combo(TabConfiguracao, u"CbSeguranca"_s);
    // Each entry shows securityText and carries securityCode as its item data, so the choice can
    // be read or set by code without depending on the wording or the position.
    for (const internal::MailSecurity m : {internal::MailSecurity::StartTls, internal::MailSecurity::Tls, internal::MailSecurity::Plain})
        CbSeguranca->addItem(internal::securityText(m), internal::securityCode(m));
    Gravar = ui::button(TabConfiguracao, u"Gravar"_s, u"&Salvar"_s);
    glyph(hub_, Gravar, u"gravar.bmp"_s);
    connect(Gravar, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    Gravar->setVisible(shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR");
    // OK stores nothing, as it does not go through GravarClick; whatever was typed stays in the
    // fields.
    BtOk = ui::button(TabConfiguracao, u"BtOk"_s, u"OK"_s);
    // Back to the mail, as it was.
    connect(BtOk, &QPushButton::clicked, this, [this] {
        Paginas->setCurrentWidget(PnEmail);
        Destino->setFocus();
    });
    using namespace ui::layout;
    Column{Margins{12, 12, 12, 12},
           Form{ui::label(TabConfiguracao, u"LbServidor"_s, u"Servidor SMTP :"_s),
                Row{EdServidor, ui::label(TabConfiguracao, u"LbExemplo"_s, u"Exemplo: smtp.gmail.com"_s), Stretch{}}, br,
                ui::label(TabConfiguracao, u"LbConta"_s, u"Conta :"_s), EdConta, br,
                ui::label(TabConfiguracao, u"LbSenha"_s, u"Senha :"_s), EdSenha, br,
                ui::label(TabConfiguracao, u"LbSeguranca"_s, u"Segurança :"_s), Row{CbSeguranca, Stretch{}}, br,
                ui::label(TabConfiguracao, u"LbPorta"_s, u"Porta :"_s),
                Row{edtPorta, ui::label(TabConfiguracao, u"LbGmail"_s, u"O gmail usa a porta 465 como padrão"_s), Stretch{}}},
           Row{Gravar, BtOk, Stretch{}}, Stretch{}}
        .attachTo(TabConfiguracao);
}

// The common end of both openings. The signature is read from the settings at each opening, and
// the call blocks until the window is closed.
void TFormInternet::showForSending(const QString& caption, bool maximised)
{
    setWindowTitle(caption);
    EmailAssinatura->setText(shell::cfg::get(hub_.settings, shell::cfg::EmailAssinatura));
    Paginas->setCurrentWidget(PnEmail);
    // The flag is added to the present state so that the other window states are kept.
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    // The window is not visible yet; Qt remembers the request and gives Destino the focus when it
    // appears.
    Destino->setFocus();
    // When Qt::WA_DeleteOnClose is set, as registerFormInternet does, QDialog::exec deletes the
    // window before it returns. Nothing after this call, here or in the callers, may touch a
    // member. The result is dropped, so callers do not learn whether a mail was sent.
    exec();
}

// Builds the page, writes it to disk and runs the window. False means the document could not be
// read and no window opened; true means it was opened and has been closed, whether or not anything
// was sent. The two unnamed arguments are ignored but keep their places in the list.
bool TFormInternet::CriarEmail(const QString& headerTable, const QString& company, const QString& number,
                               const QString& itemOrder, const QString& title, const QString& attention, const QString&,
                               const QString& kind, const QString&, const QString& extraCondition)
{
    QStringList page;
    // A direct note is made from the hub's observation text and leaves headerTable_, company_ and
    // number_ alone, since no document stands behind it.
    if (kind.trimmed() == u"Direto") {
        page = internal::directNote(hub_, hub_.panels().observationText());
    } else {
        QString unread;
        page = internal::documentNote(hub_, {headerTable, company, number, itemOrder, title, attention, extraCondition},
                                      &unread);
        // Leaving here, before the page is written, keeps the earlier email.htm as it was.
        if (!unread.isEmpty()) {
            ui::ShowMessageBox(unread + u". O Email não foi criado: verifique a conexão com o servidor e tente de novo !!!"_s,
                               u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
            return false;
        }
        // The document is remembered only when it gave a page; an empty page still opens the
        // window. The table name is normalised, so " PEDIDO " is kept as "pedido".
        if (!page.isEmpty()) {
            headerTable_ = headerTable.trimmed().toLower();
            company_ = company;
            number_ = number;
        }
    }
    Memo1->setPlainText(page.join(u"\r\n"_s));
    // The page as it goes, written whole into the program folder and shown
    // from there.
    const QString file = hub_.inProgramFolder(u"email.htm"_s);
    const QString declared = Memo1->toPlainText();
    // The bytes must agree with the charset the page itself declares. An "é" is the single byte E9
    // in Latin-1 but C3 A9 in UTF-8, and a reader told the wrong one shows garbage. Without the
    // Latin-1 declaration, spelt in lower case as here, UTF-8 is written.
    os::writeBytes(file, declared.contains(u"charset=iso-8859-1"_s) ? declared.toLatin1() : declared.toUtf8());
    // Lets relative picture names in the page be found in the program folder.
    WebBrowser1->setSearchPaths({hub_.programFolder()});
    WebBrowser1->setHtml(declared);
    showForSending(u"Enviar Email"_s, false);
    return true;
}

// Opens the window, maximised, on a page that already exists as a file. Unlike CriarEmail it
// writes nothing and records no document.
void TFormInternet::CriarEmailUnico(const QString& file)
{
    // The viewer has just written its report's PDF beside the page; any
    // other mail would carry whatever report the last preview left there.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::emailenviarpdf) && QFileInfo::exists(pdfPath_)
        && !attachments().contains(pdfPath_))
        lstAnexos->addItem(pdfPath_);
    // If the file cannot be opened the page stays empty and the window is shown all the same.
    QFile f(file);
    QString page;
    if (f.open(QIODevice::ReadOnly))
        page = QString::fromUtf8(f.readAll());
    Memo1->setPlainText(page);
    const QString folder = QFileInfo(file).absolutePath();
    // The names are resolved against the page's own folder, the same one the browser searches
    // below, so the list and the display agree.
    Pictures = picturesOf(page, folder);
    WebBrowser1->setSearchPaths({folder});
    WebBrowser1->setHtml(page);
    showForSending(u"Enviar E-mail"_s, true);
}

// Offers the same text in both lists. A blank one is ignored, so callers may pass an argument that
// was not given. Repeats are not filtered here; recipients() drops them.
void TFormInternet::addSuggestion(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    ListaDestino->addItem(text.trimmed());
    ListaCopia->addItem(text.trimmed());
}

// The subject can no longer be edited afterwards. The limit of 100 characters set in buildMailPage
// also applies to text set from code, so a longer subject is cut.
void TFormInternet::fixSubject(const QString& subject)
{
    Assunto->setText(subject);
    Assunto->setEnabled(false);
}

// Reads the entries of ListaDestino, not what is typed in Destino, and returns each address once,
// in list order.
QStringList TFormInternet::recipients() const
{
    QStringList out;
    for (int i = 0; i < ListaDestino->count(); ++i) {
        const QString entry = ListaDestino->itemText(i);
        // The address is what stands between the angle brackets. For "Loja", a space and a
        // bracketed "abc", open is 5, close is 9 and mid(6, 3) gives "abc". With no bracket, or
        // one left unclosed, the whole trimmed entry is taken; an empty pair gives an empty
        // address, which is skipped.
        const qsizetype open = entry.indexOf(u'<');
        const qsizetype close = entry.indexOf(u'>', open + 1);
        const QString address = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1).trimmed() : entry.trimmed();
        if (!address.isEmpty() && !out.contains(address))
            out << address;
    }
    return out;
}

// The texts in the list widget are the record of the attachments. Both places that add a file ask
// here first, so the same path is not attached twice.
QStringList TFormInternet::attachments() const
{
    QStringList out;
    for (int i = 0; i < lstAnexos->count(); ++i)
        out << lstAnexos->item(i)->text();
    return out;
}

// QDialog calls this for Esc and for the window's close button. The order matters: nothing happens
// during a sending, then an open PnLista is closed alone, and only the next call closes the
// window, through done.
void TFormInternet::reject()
{
    if (sending_)
        return;
    if (PnLista->isVisible()) {
        ui::runGuarded([this] { SaidaClick(); });
        return;
    }
    QDialog::reject();
}

// Every way of closing the dialog ends here, so the clean-up sits here. The sending_ test is
// repeated because BtSair comes straight to done; returning without the base call keeps the window
// open.
void TFormInternet::done(int result)
{
    if (sending_)
        return;
    // A dial started here goes down with the window.
    if (dialledHere())
        ui::runGuarded([this] { DesligarConexao(); });
    // Released at closing and not left to the destructor, so a window object that outlives its
    // closing does not hold on to them.
    list_.reset();
    contacts_.reset();
    // Comes last because it hides the window and ends the loop in exec.
    QDialog::done(result);
}

void registerFormInternet()
{
    // Arguments 0 to 9 go to CriarEmail in its own order, 10 is an extra suggestion and 11 a fixed
    // subject. QStringList::value gives an empty string past the end, so a shorter list is
    // accepted.
    shell::Screens::registerOpener(printing::screens::CriarEmail, [](const shell::ScreenRequest& r) {
        // The customer in focus and the seller the hub holds.
        auto* w = new TFormInternet(r.hub, shell::cfg::get(r.hub.settings, shell::cfg::ClienteEmail),
                                    shell::cfg::get(r.hub.settings, shell::cfg::VendedorEmail), r.parent);
        // Covers a window that was shown and closed. When CriarEmail returns false the window was
        // never shown, so this attribute never acts and the object has to be deleted explicitly.
        // After true, w may already be gone and must not be used.
        w->setAttribute(Qt::WA_DeleteOnClose);
        const QStringList& a = r.args;
        // The suggestion and the subject are set before CriarEmail, which does not return until
        // the window is closed.
        w->addSuggestion(a.value(10));
        if (!a.value(11).isEmpty())
            w->fixSubject(a.value(11));
        // a note that could not be read opened no window
        if (!w->CriarEmail(a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5), a.value(6), a.value(7),
                           a.value(8), a.value(9)))
            w->deleteLater();
    });
}

} // namespace printing
