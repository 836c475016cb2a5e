/*
 * Runs a tabbed browser dialog with the maker's site, a set of site pages and the user's stored
 * e-mails. The first showing loads the user's addresses and opens the maker's site, or leaves the
 * e-mail tab alone when he lacks the web right. The site pages share one address box and button,
 * which WebPageChange moves to the active page; AtivaPaginaClick sends the address to that page's
 * view and remembers it in a table that outlives the dialog. For anyone but a supervisor,
 * mayFollow checks the addresses against his list. E-mails are read once per dialog, and each row
 * chosen has its body written to a file and shown from there.
 */
#include "comms/webzivara.h"
#include "comms/browserview.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/activity.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace comms::internal {

using namespace Qt::StringLiterals;

// Serves as the tab's caption, the address opened first and an entry in the allowed sites, so a
// change here reaches all three.
const QString TWebZivara::kVendorSite = u"http://www.zivara.com.br"_s;

namespace {

// The first address used on a site page becomes its home, the later ones its last.
struct PageAddresses {
    QString home;
    QString last;
};

// The table is created at the first call and lives as long as the program, so a browser opened
// again finds the addresses of the earlier one until forgetAddresses empties them.
std::array<PageAddresses, TWebZivara::kSitePages>& addresses()
{
    static std::array<PageAddresses, TWebZivara::kSitePages> pages;
    return pages;
}

} // namespace

// at() throws for a page outside the range; a page of -1 turns into a huge index and throws too.
QString TWebZivara::homeOf(int page) { return addresses().at(size_t(page)).home; }
QString TWebZivara::lastOf(int page) { return addresses().at(size_t(page)).last; }
void TWebZivara::forgetAddresses() { addresses() = {}; }

TWebZivara::TWebZivara(shell::HubContext& hub, QWidget* parent) : QDialog(parent), hub_(hub)
{
    setObjectName(u"WebZivara"_s);
    setWindowTitle(u"Zivara ® Web Browser"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The dialog deletes itself when it closes, so it must be created with new and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read before any view is built, since makeView decides by it whether the view's addresses are
    // checked.
    supervisor_ = shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR";

    // The button strip.
    struct Tool {
        // The address of the member that receives the button, so that one loop can build the strip
        // and fill the members.
        QPushButton** button;
        const char* name;
        const char* caption;
        const char* hint;
        const char* picture;
    };
    const Tool tools[] = {
        {&Principal, "Principal", "Principal", "", "casa.bmp"},
        {&Retornar, "Retornar", "Retornar", "", "retornar.bmp"},
        {&Avancar, "Avancar", "Avançar", "", "avancar.bmp"},
        {&Stop, "Stop", "Stop", "Parar a Conexão com o Site agora", "stop.bmp"},
        {&Seguranca, "Seguranca", "Segurança", "Mensagem de Segurança Muito Importante", "proibido.bmp"},
        {&Refresh, "Refresh", "Refresh", "Atualiza o Site", "refresh.bmp"},
        {&Saida, "Saida", "Esc", "Saída", "saida.bmp"},
    };
    auto* strip = new QHBoxLayout;
    for (const Tool& t : tools) {
        QPushButton* b = ui::button(this, QString::fromUtf8(t.name), QString::fromUtf8(t.caption), Qt::NoFocus);
        b->setToolTip(QString::fromUtf8(t.hint));
        // Otherwise Enter in the dialog could press one of these buttons.
        b->setAutoDefault(false);
        const QString picture = hub_.inProgramFolder(u"bmp/"_s + QString::fromUtf8(t.picture));
        if (QFileInfo::exists(picture))
            b->setIcon(QIcon(picture));
        *t.button = b;
        strip->addWidget(b);
    }
    strip->addStretch();
    connect(Principal, &QPushButton::clicked, this, ui::guarded([this] { PrincipalClick(); }));
    // Makes a click handler from a BrowserView method. The page is looked up at the click, not at
    // the connection, and outside the site pages the click does nothing.
    auto onSite = [this](void (BrowserView::*step)()) {
        return ui::guarded([this, step] {
            const int page = activeSitePage();
            if (page >= 0)
                (sites_.at(size_t(page)).get()->*step)();
        });
    };
    connect(Retornar, &QPushButton::clicked, this, onSite(&BrowserView::back));
    connect(Avancar, &QPushButton::clicked, this, onSite(&BrowserView::forward));
    connect(Refresh, &QPushButton::clicked, this, onSite(&BrowserView::reload));
    // Unlike the other navigation buttons, this one works on the maker's page as well.
    connect(Stop, &QPushButton::clicked, this, ui::guarded([this] {
                const int page = activeSitePage();
                if (page >= 0)
                    sites_.at(size_t(page))->stop();
                else if (WebPage->currentWidget() == PaginaVendedor)
                    vendor_->stop();
            }));
    connect(Seguranca, &QPushButton::clicked, this, ui::guarded([this] { SegurancaClick(); }));
    // done() is overridden below, so this way out also releases the e-mail query.
    connect(Saida, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // The pages: the maker's site, the nine site pages, the e-mails.
    WebPage = new QTabWidget(this);
    WebPage->setObjectName(u"WebPage"_s);
    PaginaVendedor = new QWidget(WebPage);
    PaginaVendedor->setObjectName(u"PaginaVendedor"_s);
    vendor_ = makeView(PaginaVendedor);
    ui::layout::Column{ui::layout::Margins{}, ui::layout::with(vendor_->widget()).stretch(1)}.attachTo(PaginaVendedor);
    WebPage->addTab(PaginaVendedor, kVendorSite);
    for (int i = 0; i < kSitePages; ++i) {
        QWidget* page = new QWidget(WebPage);
        // Names count from 1 and the arrays from 0: i = 0 makes Page1 and Barra1.
        page->setObjectName(u"Page"_s + QString::number(i + 1));
        QFrame* tools = ui::panel(page, u"Barra"_s + QString::number(i + 1));
        tools->setFrameShape(QFrame::StyledPanel);
        // The row stays empty until the page is chosen; WebPageChange casts the strip's layout to
        // this type, so the two must change together.
        auto* row = new QHBoxLayout(tools);
        row->setContentsMargins(10, 2, 10, 2);
        sites_.at(size_t(i)) = makeView(page);
        ui::layout::Column{ui::layout::Margins{}, tools, ui::layout::with(sites_.at(size_t(i))->widget()).stretch(1)}.attachTo(page);
        strips_.at(size_t(i)) = tools;
        PaginaSite.at(size_t(i)) = page;
        WebPage->addTab(page, u"Page"_s + QString::number(i + 1));
    }
    PaginaEmail = new QWidget(WebPage);
    PaginaEmail->setObjectName(u"PaginaEmail"_s);
    emailModel_ = new ui::QueryGridModel(this);
    DbgEmail = shell::browseGrid(PaginaEmail, u"DbgEmail"_s, emailModel_, {110, 160, 260, 220, 180}, nullptr);
    DbgEmail->setStyleSheet(u"QTableView { selection-background-color: yellow; selection-color: black; }"_s);
    emailModel_->setCellRule([](int row, int, int role) -> QVariant {
        // Every second row light blue.
        if (row >= 0 && role == Qt::BackgroundRole && (row + 1) % 2 == 0)
            return QColor(223, 239, 255);
        return {};
    });
    // Grid rows count from 0 and moveTo from 1, so row 0 moves to record 1. The query is tested
    // because done() resets it while the grid still lives. The connection belongs to the grid's
    // present selection model; giving the grid another model later would silence it.
    connect(DbgEmail->selectionModel(), &QItemSelectionModel::currentRowChanged, this, ui::guarded([this](const QModelIndex& i, const QModelIndex&) {
                if (emails_ && i.isValid() && emails_->moveTo(i.row() + 1))
                    Scroll();
            }));
    TabCorpo = new QTabWidget(PaginaEmail);
    TabCorpo->setObjectName(u"TabCorpo"_s);
    auto* bodyPage = new QWidget(TabCorpo);
    body_ = makeView(bodyPage);
    ui::layout::Column{ui::layout::Margins{}, ui::layout::with(body_->widget()).stretch(1)}.attachTo(bodyPage);
    TabCorpo->addTab(bodyPage, u"Conteúdo do Email "_s);
    ui::layout::Column{ui::layout::Margins{}, ui::layout::with(DbgEmail).stretch(1), ui::layout::with(TabCorpo).stretch(1)}
        .attachTo(PaginaEmail);
    WebPage->addTab(PaginaEmail, u"Depósito de Emails"_s);

    // The address box and its button, placed over the active site page's
    // tool strip.
    CbPage = ui::combo(this, u"CbPage"_s);
    CbPage->setEditable(supervisor_);
    // Qt must not add typed text by itself: addAddress does it, in order and without duplicates.
    CbPage->setInsertPolicy(QComboBox::NoInsert);
    CbPage->installEventFilter(this);
    // Only an editable box has a line edit, so for anyone but a supervisor this is null.
    if (CbPage->lineEdit())
        CbPage->lineEdit()->installEventFilter(this);
    // activated comes only from a choice by the user, so WebPageChange can set the current index
    // without loading a page.
    connect(CbPage, &QComboBox::activated, this, ui::guarded([this] { AtivaPaginaClick(); }));
    Executar = ui::button(this, u"Executar"_s, u"Executar"_s, Qt::NoFocus);
    Executar->setAutoDefault(false);
    const QString go = hub_.inProgramFolder(u"bmp/siga.bmp"_s);
    if (QFileInfo::exists(go))
        Executar->setIcon(QIcon(go));
    connect(Executar, &QPushButton::clicked, this, ui::guarded([this] { AtivaPaginaClick(); }));
    CbPage->hide();
    Executar->hide();

    StatusLine = ui::label(this, u"StatusLine"_s);
    StatusLine->setFrameShape(QFrame::Panel);
    StatusLine->setFrameShadow(QFrame::Sunken);
    ui::layout::Column{ui::layout::Margins{2, 2, 2, 2}, strip, ui::layout::with(WebPage).stretch(1), StatusLine}.attachTo(this);
    // Connected once all the tabs and the address box exist: adding the first tab already changes
    // the current one, and WebPageChange would then use a null CbPage.
    connect(WebPage, &QTabWidget::currentChanged, this, ui::guarded([this] { WebPageChange(); }));
    hub_.panels().TipoVideo(this);
    ui::watchActivity(this, [this] { hub_.clock().restartIdleTimer(); });
}

TWebZivara::~TWebZivara() = default;

// The callbacks read StatusLine only when they run, so the views may be built before the label; no
// page may be loaded until the constructor has created it.
std::unique_ptr<BrowserView> TWebZivara::makeView(QWidget* page)
{
    std::unique_ptr<BrowserView> view = makeBrowserView(page);
    view->onLoadStarted = [this] { StatusLine->setText(u"Carregando"_s); };
    view->onLoadFinished = [this](bool) { StatusLine->setText(u"Concluído"_s); };
    // Anyone but a supervisor stays on the hosts of his sites.
    if (!supervisor_)
        view->mayFollow = [this](const QUrl& url) { return mayFollow(url); };
    return view;
}

// Returns true without a word for an allowed address; otherwise it tells the user why and returns
// false. Files of the computer get a message of their own, since asking the supervisor to add the
// site would not apply to them.
bool TWebZivara::mayFollow(const QUrl& url)
{
    if (withinSites(url, allowedSites_))
        return true;
    // The cut at 120 characters keeps a long address from swelling the message, and
    // toDisplayString leaves out any password in it.
    const QString shown = url.toDisplayString().left(120);
    ui::ShowMessageBox(url.isLocalFile() || url.scheme() == u"file"
                           ? shell::currentNickname() + u", o Web Browser não abre arquivos deste computador ["_s + shown
                                 + u"]: escolha um dos Sites da lista de endereços desta página !!!"_s
                           : shell::currentNickname() + u", o endereço ["_s + shown
                                 + u"] fica fora dos Sites liberados para você: peça ao Supervisor que o inclua em Direitos "
                                   u"do Usuário, página \"Internet\", no campo dos Sites acessíveis pelo Zivara ® Web "
                                   u"Browser !!!"_s,
                       u"Atenção"_s, u"ERRO"_s);
    return false;
}

// Gives 0 to kSitePages - 1, or -1 on the maker's and the e-mail page. It compares widgets rather
// than tab numbers, which are shifted by the maker's tab in front.
int TWebZivara::activeSitePage() const
{
    for (int i = 0; i < kSitePages; ++i)
        if (WebPage->currentWidget() == PaginaSite.at(size_t(i)))
            return i;
    return -1;
}

void TWebZivara::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each step runs once per dialog, however often it is shown. FormShow must come first: it
    // fills allowedSites_, against which the maker's address is checked when FormActivate opens
    // it.
    if (!shown_) {
        shown_ = true;
        ui::runGuarded([this] { FormShow(); });
    }
    if (!activated_ && hub_.rights().UserHasRight(u"webacesso"_s)) {
        activated_ = true;
        ui::runGuarded([this] { FormActivate(); });
    }
}

void TWebZivara::FormShow()
{
    if (hub_.rights().UserHasRight(u"webacesso"_s)) {
        db::Query q(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select homepage from senhagr where apelido="_s + db::quote(shell::currentNickname()), false);
        // The field holds one address per line. Trimming also removes a carriage return left
        // before the line break; blank lines are skipped by addAddress itself and by the test for
        // the allowed sites.
        for (const QString& line : q.textOf(u"homepage"_s).split(u'\n')) {
            addAddress(line.trimmed());
            if (!line.trimmed().isEmpty())
                allowedSites_ << line.trimmed();
        }
        // The maker's page is shown to everyone with the right.
        allowedSites_ << kVendorSite;
    } else {
        // The e-mail store alone.
        WebPage->setTabVisible(WebPage->indexOf(PaginaVendedor), false);
        for (QWidget* page : PaginaSite)
            WebPage->setTabVisible(WebPage->indexOf(page), false);
        WebPage->setCurrentWidget(PaginaEmail);
        // Hiding the tabs or choosing this one may already have opened the e-mails through
        // WebPageChange; the test avoids a second query.
        if (!emails_)
            openEmails();
        for (QPushButton* b : {Refresh, Seguranca, Principal, Retornar, Avancar, Stop})
            b->hide();
    }
}

void TWebZivara::FormActivate()
{
    // The workstation's start page is the first site page's home.
    db::Query row(&hub_.ZivaraLocal);
    hub_.sql().OpenQueryRetrying(row, hub_.ZivaraLocal, u"select PaginaInicialWeb from configgrl limit 1"_s, false);
    const QString start = shell::cfg::read(row, shell::cfg::workstation::PaginaInicialWeb).trimmed();
    // An empty setting leaves the home remembered from an earlier browser. The start page is not
    // loaded here: WebPageChange offers it in the address box when the first site page is chosen.
    if (!start.isEmpty())
        addresses().at(0).home = start;
    vendor_->navigate(kVendorSite);
    WebPage->setCurrentWidget(PaginaVendedor);
    move(0, 0);
}

void TWebZivara::addAddress(const QString& address)
{
    if (address.isEmpty() || CbPage->findText(address, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    // The list stays sorted.
    int at = 0;
    // Stops at the first entry that does not sort before the new one: with a and c in the list, b
    // passes a, stops at c and goes in at 1.
    while (at < CbPage->count() && QString::localeAwareCompare(CbPage->itemText(at), address) < 0)
        ++at;
    CbPage->insertItem(at, address);
}

// Runs on every change of tab and also on every resize, which is how the e-mail grid keeps its
// share of the height.
void TWebZivara::WebPageChange()
{
    // Cleared first, so that the box does not go on showing the address of the page just left.
    CbPage->setCurrentIndex(-1);
    CbPage->setEditText(QString());
    const int page = activeSitePage();
    if (page < 0) {
        CbPage->hide();
        Executar->hide();
        if (WebPage->currentWidget() == PaginaEmail) {
            if (!emails_)
                openEmails();
            // Half the page for the list and the rest for the body, but never under 80: a page 600
            // high gives 300, one 100 high gives 80.
            DbgEmail->setFixedHeight(std::max(80, PaginaEmail->height() / 2));
        }
        return;
    }
    // Over the page's tool strip: the box as wide as the strip less the
    // button, the button beside it.
    QFrame* tools = strips_.at(size_t(page));
    auto* row = static_cast<QHBoxLayout*>(tools->layout());
    CbPage->setParent(tools);
    Executar->setParent(tools);
    row->addWidget(CbPage, 1);
    row->addSpacing(5);
    row->addWidget(Executar);
    // Moving a widget to another parent hides it, so both must be shown again even if they were
    // visible before.
    CbPage->show();
    Executar->show();
    const PageAddresses& a = addresses().at(size_t(page));
    // The last address wins over the home. One that is not in the list can be shown only in an
    // editable box; in the other the choice stays blank.
    const QString chosen = !a.last.isEmpty() ? a.last : a.home;
    if (!chosen.isEmpty()) {
        const int i = CbPage->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0)
            CbPage->setCurrentIndex(i);
        else if (CbPage->isEditable())
            CbPage->setEditText(chosen);
    }
}

// Loads the address in the box into the active site page; an empty box or another kind of page
// does nothing.
void TWebZivara::AtivaPaginaClick()
{
    const QString address = CbPage->currentText().trimmed();
    const int page = activeSitePage();
    if (address.isEmpty() || page < 0)
        return;
    sites_.at(size_t(page))->navigate(address);
    WebPage->setTabText(WebPage->indexOf(PaginaSite.at(size_t(page))), address.left(30));
    PageAddresses& a = addresses().at(size_t(page));
    // With no home yet, going to A, then B, then C leaves A as home and C as last. If the
    // workstation's start page is already the home, A goes to last instead.
    if (a.home.isEmpty())
        a.home = address;
    else
        a.last = address;
}

// Goes back to the page's home without touching its last address; a page that has no home yet
// stays as it is.
void TWebZivara::PrincipalClick()
{
    const int page = activeSitePage();
    if (page >= 0 && !addresses().at(size_t(page)).home.isEmpty())
        sites_.at(size_t(page))->navigate(addresses().at(size_t(page)).home);
}

void TWebZivara::SegurancaClick()
{
    ui::ShowMessageBox(shell::currentNickname() + u", o objetivo deste Web Browser é permitir que você limite a cada usuário do "_s
                           + u"Sistema entrar nos Sites que você definir em Direitos do Usuário, "_s
                           + u"certifique-se que tais sites são seguros !!! "_s,
                       u"Aviso Importante de Segurança"_s, u"ERRO"_s, 0, ui::clYellow);
}

void TWebZivara::openEmails()
{
    // The query is kept as a member because the grid reads its rows from it and Scroll reads the
    // body of the current one.
    emails_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
    // The newest come first and the limit keeps 500 at most; older e-mails do not appear.
    hub_.sql().OpenQueryRetrying(*emails_, hub_.ZivaraRede,
                                 u"select * from email where Usuario="_s + db::quote(shell::currentNickname())
                                     + u" order by datahora desc limit 0,500"_s,
                                 false);
    // The model asks for the query each time instead of keeping a pointer, so after done() it gets
    // null and not a freed object.
    emailModel_->bind([this] { return emails_.get(); });
    emailModel_->setColumns({{u"DataHora"_s, u"Data + Hora"_s, false, 0, false,
                              [](const db::Field& f) { return f.asDateTime().toString(u"dd/MM/yy hh:mm"_s); }},
                             {u"Usuario"_s, u"Origem"_s},
                             {u"Assunto"_s, u"Assunto"_s},
                             {u"Destino"_s, u"Destino"_s},
                             {u"Copia"_s, u"Copia"_s}});
    emailModel_->reload();
    const shell::Panels& panels = hub_.panels();
    shell::ColorGridTitles(DbgEmail, panels.CorSolidaColor, panels.CorSolidaFontColor, -1);
    // Choosing the first row fires currentRowChanged, which moves the query there and shows that
    // body; an empty store chooses nothing.
    if (emailModel_->rowCount() > 0)
        DbgEmail->setCurrentIndex(emailModel_->index(0, 0));
}

// Expects the query to stand on the chosen record already, as the row handler sees to with moveTo.
// The stored bytes are written as they are, with no change of encoding.
void TWebZivara::Scroll()
{
    // The body as a page of its own in the program folder, shown from there.
    const QString file = hub_.inProgramFolder(u"depemail.htm"_s);
    const QByteArray bytes = emails_->fieldByName(u"Corpo"_s).asBytes();
    const QString signature = emails_->textOf(u"Assinatura"_s);
    if (!signature.isEmpty())
        TabCorpo->setTabText(0, signature);
    // A page that could not be written holds the body of the e-mail shown
    // before: the view is left empty rather than show it under this one.
    if (!os::writeBytes(file, bytes)) {
        body_->showHtml(QString(), hub_.programFolder());
        ui::ShowMessageBox(shell::currentNickname() + u", o corpo deste email não pôde ser mostrado: o arquivo "_s + file
                               + u" não pôde ser gravado (verifique o espaço e as permissões da pasta do programa)."_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    body_->navigate(file);
}

bool TWebZivara::eventFilter(QObject* watched, QEvent* event)
{
    // An editable box receives its keys through the line edit and a fixed one directly, so both
    // are watched.
    if ((watched == CbPage || watched == CbPage->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a supervisor types an address; everyone else picks one.
        if (!supervisor_)
            return true;
        hub_.clock().restartIdleTimer();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The typed address is added before the search so that it can be found and selected,
            // and only then loaded.
            ui::runGuarded([this] {
                addAddress(CbPage->currentText().trimmed());
                const int i = CbPage->findText(CbPage->currentText().trimmed(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
                if (i >= 0)
                    CbPage->setCurrentIndex(i);
                AtivaPaginaClick();
            });
            // Enter stops here; passed on, it could make the box emit activated and load the page
            // a second time.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            done(QDialog::Rejected);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TWebZivara::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ui::runGuarded([this] { WebPageChange(); });
}

// Runs for each way of ending the dialog through a result. The query goes before the reload, so
// that the model finds none and empties the grid. The base call comes last because it closes the
// dialog and, with WA_DeleteOnClose, has it deleted.
void TWebZivara::done(int result)
{
    CbPage->setEditText(QString());
    CbPage->hide();
    Executar->hide();
    emails_.reset();
    emailModel_->reload();
    QDialog::done(result);
}

} // namespace comms::internal
