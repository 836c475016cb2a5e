/*
 * Runs the modal configuration screen: one page per navigation entry, with controls bound through
 * DbControls to the columns of the network row ConfigGr, the workstation row ConfigGrL and some
 * smaller rows. The constructor only builds the pages; the first showEvent opens the rows, fills
 * the lists and hides the tabs. Choosing an entry then runs treeChange, ComboPaginaChange and
 * PgConfigChange in turn. Typed values pass the rules of their columns into the rows, and
 * GravarConfigClick posts them after its checks, while the option trees store at each double
 * click. Closing goes through done, which cancels what was not posted.
 */
#include "admin/config/configuracao.h"
#include "data/documentkinds.h"
#include "platform/ui/screenfit.h"
#include <QCloseEvent>
#include "admin/config/dbcontrols.h"
#include "admin/config/optionstore.h"
#include "admin/config/pagelayout.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/optiontree.h"
#include "shell/components/windowhelpers.h"
#include "shell/menu/screens.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/textfiles.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollArea>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSerialPort>
#include <QTabBar>
#include <QTabWidget>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// Caption colours: workstation settings teal, network settings navy.

// The staff who have not been dismissed, without the row the raw materials'
// exits carry. The filter is bracketed so that a condition added after it
// applies to all of it.
const QString kStaffFilter = u" where ((Demissao='' or Demissao is null) and coalesce(Nome,'')<>"_s
                             + db::quote(data::RawMaterialExitStaff) + u")"_s;
// A rule in the form that parseRule takes apart: table vendedor, key column nome, the staff filter
// as condition and recno as field list. The filter must hold neither a closing brace nor a slash,
// because cut stops at the first one it meets. The constant has to stay below kStaffFilter, since
// constants of one source are initialised from top to bottom.
const QString kStaffRule = u"(vendedor)[nome]{"_s + kStaffFilter + u"}/recno/"_s;
// Empty braces mean no condition: the where part comes out as an empty text, and any customer in
// the table is accepted.
const QString kCustomerRule = u"(cliente)[fantasia]{}/recno/"_s;

// The pages with their captions, in navigation order (the entries "Petrax"
// and "Rezoru ro Zoved" share PgFrentedeCaixa).
QString pageCaption(const QString& entry)
{
    if (entry == u"Importar TXT"_s)
        return u"Importação de Arquivo TXT"_s;
    if (entry == u"Geral Rede"_s)
        return u"Geral da Rede"_s;
    // The page is built under this entry alone, since buildPages skips "Petrax". The tab therefore
    // starts with both names, until treeChange writes the chosen one on it.
    if (entry == u"Rezoru ro Zoved"_s)
        return u"Rezoru ro Zoved + Petrax"_s;
    if (entry == u"Configuração de Formulário"_s)
        return u"Fatura + Boleto + Cheque"_s;
    if (entry == u"Nota Simples"_s)
        return u"Nota Simples + Bobinas"_s;
    if (entry == u"Sintegra e DMS"_s)
        return u"Sintegra, DMS, Nota Eletrônica"_s;
    // An entry without a longer caption serves as its own.
    return entry;
}

// The till numbers "A1" to "D9".
QStringList tillNumbers()
{
    // Four letters by nine digits give 36 numbers, letter by letter: A1 to A9, then B1 and so on.
    QStringList numbers;
    for (const QChar row : u"ABCD"_s)
        for (int i = 1; i <= 9; ++i)
            numbers << row + QString::number(i);
    return numbers;
}

// The parts of a validation rule "(table)[key]{filter}/fields/".
struct RuleParts {
    // parseRule fills the members by position, so their order here must match the order of its cut
    // calls.
    QString table, key, where, fields;
};
// Returns what stands between the first opening mark and the next closing one, or an empty text
// when either is missing. The closing mark is looked for after the opening one, so both may be the
// same character: "/recno/" with two slashes gives "recno".
QString cut(const QString& text, QChar open, QChar close)
{
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype b = text.indexOf(close, a + 1);
    return b < 0 ? QString() : text.mid(a + 1, b - a - 1);
}
// "(cliente)[fantasia]{}/recno/" gives the table cliente, the key fantasia, no condition and the
// field recno. A text without these marks gives four empty parts, and validate accepts anything
// when the table is empty.
RuleParts parseRule(const QString& hint)
{
    return {cut(hint, u'(', u')'), cut(hint, u'[', u']'), cut(hint, u'{', u'}'), cut(hint, u'/', u'/')};
}

} // namespace

// With a parent the form becomes that widget's own layout; without one it is loose and has to be
// added to another layout. A row too wide for the page puts its field under the caption, which the
// long captions here need.
QFormLayout* NewPageForm(QWidget* parent)
{
    auto* f = new QFormLayout(parent);
    f->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return f;
}

// Adds a form below whatever the page already holds. It must be in the page's layout before fields
// are made, because field takes the parent of its widgets from the form's parentWidget, which is
// null for a loose form. The page must have a QVBoxLayout, as the cast does not check it.
QFormLayout* PageForm(QWidget* page)
{
    auto* f = NewPageForm();
    static_cast<QVBoxLayout*>(page->layout())->addLayout(f);
    return f;
}

// Adds an inner tab and, on the first call for a page, the tab widget itself. That widget is found
// again by the page's name plus "Abas", for example PgMicroLocalAbas, so separate builders can add
// tabs to one page. PgConfigChange, buildPages and GravarConfigClick look it up by the same name.
QWidget* PageTab(QWidget* page, const QString& title)
{
    auto* tabs = page->findChild<QTabWidget*>(page->objectName() + u"Abas"_s);
    if (!tabs) {
        tabs = new QTabWidget(page);
        tabs->setObjectName(page->objectName() + u"Abas"_s);
        // The factor of 1 lets the tabs take the free height of the page, against the closing
        // stretch of factor 0 that buildPages adds later.
        static_cast<QVBoxLayout*>(page->layout())->addWidget(tabs, 1);
    }
    auto* tab = new QWidget(tabs);
    // With a vertical layout of its own the tab can be handed to PageForm and PageBox just like a
    // page.
    tab->setLayout(new QVBoxLayout);
    tabs->addTab(tab, title);
    return tab;
}

// The form is the group box's own layout, so fields added to it become children of the box and not
// of the page.
QFormLayout* PageBox(QWidget* page, const QString& title)
{
    auto* box = new QGroupBox(title, page);
    static_cast<QVBoxLayout*>(page->layout())->addWidget(box);
    return NewPageForm(box);
}

// These texts are the navigation list and also the source of the page names, through pageNameFor.
// A changed spelling changes the object name of the page, and the builders that ask page() for the
// old name would get null. The order here is the order of the list and of the tabs.
const QStringList& TConfiguracaoGlobal::navigationEntries()
{
    static const QStringList entries{
        u"Geral Rede"_s, u"Micro Local"_s, u"Backup Programado"_s, u"Balança"_s, u"Botões de Atalho"_s,
        u"Cadastro de Estoque"_s, u"Cartão Fidelidade"_s, u"Cliente"_s, u"Cobrança"_s,
        u"Configuração de Formulário"_s, u"Clínica"_s, u"Email"_s, u"Telmora"_s, u"Financeiro"_s,
        u"Rezoru ro Zoved"_s, u"Ruzavir"_s, u"Importar TXT"_s, u"Impressora Fiscal"_s, u"Internet e FTP"_s,
        u"Durediv"_s, u"Leitor Serial"_s, u"Logomarca"_s, u"Movimentação de Estoque"_s, u"Nota Fiscal"_s,
        u"Nota Simples"_s, u"Numeração do Contador"_s, u"Oficina"_s, u"Orçamento"_s, u"Ordem de Serviço"_s,
        u"Petrax"_s, u"Pagamento"_s, u"País"_s, u"Pedido de Cliente"_s, u"Pocket"_s, u"Ponto Eletrônico"_s,
        u"Pré Pedido"_s, u"Produção"_s, u"Projetos"_s, u"Devezi"_s, u"Relatórios"_s, u"Revenda"_s,
        u"Sintegra e DMS"_s, u"TEF"_s, u"Tele Marketing"_s, u"Timbrado"_s, u"Tipos de Contrato"_s,
        u"Variavéis Globais"_s, u"Vendas"_s, u"Cinelar"_s};
    return entries;
}

// Drops accents and spaces and puts "Pg" in front: "Cadastro de Estoque" becomes
// PgCadastrodeEstoque. The two till entries are sent to one page before that rule applies.
QString TConfiguracaoGlobal::pageNameFor(const QString& entry)
{
    if (entry.toLower() == u"petrax"_s || entry == u"Rezoru ro Zoved"_s)
        return u"PgFrentedeCaixa"_s;
    return (u"Pg"_s + shell::RemoveAccents(entry).remove(u' ')).trimmed();
}

// Builds the screen without opening any row: ConfigGr, Contador and Migratxt are tied to the
// network database, ConfigGrL and ConfigCn to the workstation's. The data comes with the first
// showEvent.
TConfiguracaoGlobal::TConfiguracaoGlobal(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), ConfigGr(&hub.ZivaraRede), ConfigGrL(&hub.ZivaraLocal), Contador(&hub.ZivaraRede),
      Migratxt(&hub.ZivaraRede), ConfigCn(&hub.ZivaraLocal), hub_(hub),
      controls_(new DbControls(this))
{
    setObjectName(u"ConfiguracaoGlobal"_s);
    setWindowTitle(u"Configuração Global"_s);
    setModal(true);
    // The dialog deletes itself when closed, so a caller must not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // FormCreate: the country profile read again, the country list on it.
    hub_.LoadCountryProfile();
    buildForm();
    // CbPais exists only once buildForm has run. A country that is not in the list gives -1, which
    // leaves the box without a choice; its text is then empty and GravarConfigClick skips the
    // country steps.
    const int country = CbPais->findText(shell::cfg::get(hub_.settings, shell::cfg::GlobalPais));
    CbPais->setCurrentIndex(country);
    hub_.panels().TipoVideo(this);
    // The hooks are in place before the rows open, so they also run for posts outside "Salvar",
    // such as the one that clears the backup time.
    ConfigGr.events.beforePost = [this](db::Query& row) { BeforePostRede(row); };
    ConfigGrL.events.beforePost = [this](db::Query& row) { BeforePostLocal(row); };
}

TConfiguracaoGlobal::~TConfiguracaoGlobal() = default;

TConfiguracaoGlobal* TConfiguracaoGlobal::aberta() { return shell::Screens::openOf<TConfiguracaoGlobal>(); }

QString TConfiguracaoGlobal::nickname() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

// The label belongs to the caller and is only remembered here. closeRows draws the logo into it,
// so it has to be alive still when the screen closes.
void TConfiguracaoGlobal::MontaTela(QLabel* image) { image_ = image; }

// Pages are kept under lower-case names, so the spelling of capitals does not matter. An unknown
// name gives null, and the page helpers use the result unchecked: a builder may ask only for a
// page that has an entry.
QWidget* TConfiguracaoGlobal::page(const QString& name) const { return pages_.value(name.toLower()); }

QWidget* TConfiguracaoGlobal::controlOf(const QString& column) const { return controls_->controlOf(column); }

// Creates the frame first, then the pages, then the buttons and the connections. The signals are
// connected after the pages because adding tabs changes the current one, and PgConfigChange must
// not run on half-built pages. The two option trees also exist only after buildPages.
void TConfiguracaoGlobal::buildForm()
{
    resize(1000, 640);
    auto* root = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    auto* local = new QLabel(u" Variaveis Micro Local Apenas"_s, this);
    local->setStyleSheet(u"background: #008080; color: white; font-weight: bold;"_s);
    auto* network = new QLabel(u" Variaveis Globais Todos os Micros da Rede"_s, this);
    network->setStyleSheet(u"background: #000080; color: white; font-weight: bold;"_s);
    strip->addWidget(local, 1);
    strip->addWidget(network, 1);
    root->addLayout(strip);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    tree = new QListWidget(this);
    tree->setObjectName(u"tree"_s);
    tree->addItems(navigationEntries());
    // A long page name goes on to a second line, never cut: the pages keep
    // the room they need.
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setWordWrap(true);
    tree->setTextElideMode(Qt::ElideNone);
    tree->setMaximumWidth(190);
    tree->setMinimumWidth(170);
    body->addWidget(tree);
    PgConfig = new QTabWidget(this);
    PgConfig->setObjectName(u"PgConfig"_s);
    // The widest and longest pages need more than a 1024x768 screen: the
    // pages scroll, and the list and the buttons below stay in view.
    auto* pageScroll = new QScrollArea(this);
    pageScroll->setObjectName(u"ScrollPaginas"_s);
    pageScroll->setFrameShape(QFrame::NoFrame);
    // The tab widget grows with the visible area, and scroll bars appear only when that area is
    // smaller than the pages' minimum size.
    pageScroll->setWidgetResizable(true);
    pageScroll->setWidget(PgConfig);
    body->addWidget(pageScroll, 1);
    // This hidden box is the index from page names to page widgets. showEvent fills it, and
    // treeChange and ComboPaginaChange go through it to reach a page.
    ComboPagina = new QComboBox(this);
    ComboPagina->setObjectName(u"ComboPagina"_s);
    ComboPagina->hide();

    buildPages();

    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    Del = new QPushButton(u"Del"_s, this);
    Del->setObjectName(u"Del"_s);
    Del->setToolTip(u"Click no Campo e Tecle DEL"_s);
    GravarConfig = new QPushButton(u"&Salvar"_s, this);
    GravarConfig->setObjectName(u"GravarConfig"_s);
    GravarConfig->setToolTip(u"Gravar Configuração"_s);
    Saida = new QPushButton(u"Esc"_s, this);
    Saida->setObjectName(u"Saida"_s);
    Saida->setToolTip(u"Sair da Configuração"_s);
    bar->addStretch();
    for (QPushButton* b : {Del, GravarConfig, Saida}) {
        // In a dialog an auto-default button is clicked by Enter. Turned off, Enter in an edit
        // cannot delete, save or leave.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    setEscapeButton(Saida);

    connect(tree, &QListWidget::currentRowChanged, this, ui::guarded([this] { treeChange(); }));
    connect(PgConfig, &QTabWidget::currentChanged, this, ui::guarded([this] { PgConfigChange(); }));
    connect(GravarConfig, &QPushButton::clicked, this, ui::guarded([this] { GravarConfigClick(); }));
    connect(Saida, &QPushButton::clicked, this, ui::guarded([this] { SaidaClick(); }));
    connect(Del, &QPushButton::clicked, this, ui::guarded([this] { DelClick(); }));
    connect(TreeDirRede, &QTreeWidget::itemDoubleClicked, this,
            ui::guarded([this](QTreeWidgetItem* node, int) { TreeDirRedeDblClick(node); }));
    connect(TreeDirLocal, &QTreeWidget::itemDoubleClicked, this,
            ui::guarded([this](QTreeWidgetItem* node, int) { TreeDirLocalDblClick(node); }));
    // The filter reaches only the widgets that exist at this moment. A control created later would
    // miss the key, focus and help handling of eventFilter unless it is installed there too.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Makes one form row: the bound edit with its caption, an F3 button when a look-up is given and a
// table check when a rule is given. The two are independent, so a field may offer a list and still
// take free text. The edit is named "Db" plus its column; a caller that shows one column twice
// renames the second edit.
QLineEdit* TConfiguracaoGlobal::field(QFormLayout* f, const QString& label, db::Query* row, const QString& column,
                                   const LookupSpec* lookup, const QString& rule)
{
    QWidget* parent = f->parentWidget();
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(u"Db"_s + column);
    controls_->bind(edit, row, column);
    QLabel* shown = caption(parent, label, row);
    auto* line = new QHBoxLayout;
    line->addWidget(edit, 1);
    if (lookup) {
        auto* picture = new QToolButton(parent);
        // The count of pictures made so far keeps the names apart when a column appears on two
        // pages: with seven already made, caixacliente gives Imcaixacliente7.
        picture->setObjectName(u"Im"_s + column + QString::number(lookupPictures_.size()));
        picture->setText(u"F3"_s);
        picture->setToolTip(u"Pesquisar"_s);
        // Clicking the picture leaves the focus where it was, so the click alone does not make the
        // edit hand over its text. CapturaClick commits the edit itself for that reason.
        picture->setFocusPolicy(Qt::NoFocus);
        line->addWidget(picture);
        lookups_.insert(picture, Lookup{edit, row, column, lookup->table, lookup->database, lookup->value,
                                        lookup->title, lookup->filter});
        lookupPictures_ << picture;
        connect(picture, &QToolButton::clicked, this, ui::guarded([this, picture] { CapturaClick(picture); }));
    }
    if (!rule.isEmpty()) {
        // The tool tip is also where the rule is kept: validate reads it back from there. Giving
        // such an edit another tip would change or switch off its check.
        edit->setToolTip(rule);
        validatedEdits_ << edit;
        // A value its table does not hold never reaches the row.
        controls_->setRule(edit, [this, edit](QString& text) { return validate(edit, text); });
    }
    f->addRow(shown, line);
    return edit;
}

// Creates all pages first, then lets the builders fill them, then evens out the layouts and binds
// the rules. A builder may therefore use any page, but must not count on a control that a later
// builder makes.
void TConfiguracaoGlobal::buildPages()
{
    // Every page, named after its entry.
    for (const QString& entry : navigationEntries()) {
        // "Petrax" shares the page of "Rezoru ro Zoved"; building it too would make a second page
        // under the same name.
        if (entry == u"Petrax"_s)
            continue;
        auto* w = new QWidget(PgConfig);
        // pageNameFor would give PgImportarTXT here, while PgConfigChange compares with
        // PgImportarTxt, capitals included. The look-ups in between ignore case, so both spellings
        // lead to this page.
        w->setObjectName(entry == u"Importar TXT"_s ? u"PgImportarTxt"_s : pageNameFor(entry));
        auto* layout = new QVBoxLayout(w);
        auto* title = new QLabel(pageCaption(entry), w);
        title->setStyleSheet(u"font-weight: bold;"_s);
        layout->addWidget(title);
        PgConfig->addTab(w, pageCaption(entry));
        pages_.insert(w->objectName().toLower(), w);
    }

    // The order of these calls is the order in which forms and inner tabs pile up on shared pages.
    // buildOptionPages and buildGlobalPages, for instance, come before buildCompanyPages, which
    // adds a tab to a page of each.
    buildOptionPages();
    buildTillPages();
    buildSalePages();
    buildStockPages();
    buildRestaurantPage();
    buildWorkshopPage();
    buildGlobalPages();
    buildDocumentPages();
    buildFinancePages();
    buildTradePages();
    buildPicturePages();
    buildCompanyPages();
    buildImportPage();
    buildDevicePages();
    buildRentalPage();
    // Forms keep to the top of their pages and tabs; lists and texts that
    // were given the height keep it.
    const auto toTop = [](QWidget* w) {
        // Looks for an item with a stretch factor above 0. If there is one, it already takes the
        // free height and nothing is added; otherwise a closing stretch pushes the form to the
        // top.
        auto* layout = static_cast<QVBoxLayout*>(w->layout());
        for (int i = 0; i < layout->count(); ++i)
            if (layout->stretch(i) > 0)
                return;
        layout->addStretch();
    };
    for (QWidget* w : std::as_const(pages_)) {
        // The added stretch has factor 0, so on a page with a tree or inner tabs those still take
        // the spare height, and on a plain page the fields stay at the top.
        static_cast<QVBoxLayout*>(w->layout())->addStretch();
        if (auto* tabs = w->findChild<QTabWidget*>(w->objectName() + u"Abas"_s))
            for (int i = 0; i < tabs->count(); ++i)
                toTop(tabs->widget(i));
    }
    // Last, because the rules are attached to controls found by column, and all builders must have
    // bound theirs by then.
    bindRules();
}

const QString& TConfiguracaoGlobal::staffRule() { return kStaffRule; }

const QString& TConfiguracaoGlobal::customerRule() { return kCustomerRule; }

// Uses the same filter as the staff rule, so F3 offers the same people that validate accepts. A
// change to one has to be made to the other, which sharing kStaffFilter takes care of.
const TConfiguracaoGlobal::LookupSpec& TConfiguracaoGlobal::staffLookup()
{
    static const LookupSpec lookup{u"vendedor"_s, u"zivararede"_s, u"Nome"_s, u"Relação de Funcionários"_s, kStaffFilter};
    return lookup;
}

const TConfiguracaoGlobal::LookupSpec& TConfiguracaoGlobal::customerLookup()
{
    static const LookupSpec lookup{u"cliente"_s, u"zivararede"_s, u"fantasia"_s, u"Clientes"_s, QString()};
    return lookup;
}

// These payment forms come from the workstation's own formapag table. The restaurant page builds
// its own look-up on the network's table of the same name, so the two lists may differ.
const TConfiguracaoGlobal::LookupSpec& TConfiguracaoGlobal::localPaymentLookup()
{
    static const LookupSpec lookup{u"formapag"_s, u"zivaralocal"_s, u"Descricao"_s, u"Forma de Pagamento"_s, QString()};
    return lookup;
}

const TConfiguracaoGlobal::LookupSpec& TConfiguracaoGlobal::accountLookup()
{
    static const LookupSpec lookup{u"conta"_s, u"zivararede"_s, u"ClienteConta"_s, u"Forma de Pagamento"_s, QString()};
    return lookup;
}

// The option trees and this workstation's page.
void TConfiguracaoGlobal::buildOptionPages()
{
    // Short names for the two page helpers, used in the same way by the builders below.
    const auto form = &PageForm;
    const auto innerTab = &PageTab;
    // The option trees, each with its progress bar: the network one alone
    // on its page, the workstation one above the page's tabs.
    auto optionTree = [](QWidget* w, const QString& name, shell::TOptionTree*& tree, QProgressBar*& progress) {
        // The tree and the progress bar are returned through references to the members, so each
        // call sets the pair for its own page. The bar stays hidden until MontaTreeRede or
        // MontaTreeLocal fills the tree.
        tree = new shell::TOptionTree(w);
        tree->setObjectName(u"TreeDir"_s + name);
        progress = new QProgressBar(w);
        progress->setObjectName(u"Progresso"_s + name);
        progress->hide();
        // On the workstation page the tree shares the height with the inner tabs: factor 2 against
        // their 1, so it gets about two thirds of what is free.
        static_cast<QVBoxLayout*>(w->layout())->addWidget(tree, 2);
        static_cast<QVBoxLayout*>(w->layout())->addWidget(progress);
    };
    optionTree(page(u"PgGeralRede"_s), u"Rede"_s, TreeDirRede, ProgressoRede);
    {
        QWidget* w = page(u"PgMicroLocal"_s);
        optionTree(w, u"Local"_s, TreeDirLocal, ProgressoLocal);
        auto* company = form(innerTab(w, u"Empresa Padrão"_s));
        field(company, u"Preencher Nome de Empresa na Inclusão com"_s, &ConfigGrL, u"empresalocal"_s);
        auto* payment = form(innerTab(w, u"Pagamento"_s));
        // The columns are numbered 2 to 4 but the captions 1 to 3: caixaforma2 is shown as choice
        // 1. The boxes start empty, and fillList finds them by their DbCaixaForma names.
        for (int i = 2; i <= 4; ++i) {
            auto* box = new QComboBox(payment->parentWidget());
            box->setObjectName(u"DbCaixaForma"_s + QString::number(i));
            const QString column = u"caixaforma"_s + QString::number(i);
            controls_->bind(box, &ConfigGrL, column);
            auto* caption = new QLabel(u"Forma de Pagamento Padrão  - "_s + QString::number(i - 1), payment->parentWidget());
            caption->setStyleSheet(kTealText);
            payment->addRow(caption, box);
        }
        field(payment, u"  Tempo de Inatividade para aparecer Tela de Proteção com Senha em segundos."_s, &ConfigGrL,
              u"duracaotelainatividade"_s);
        QWidget* footer = innerTab(w, u"Descrição no Rodapé das Notas de Orçamento "_s);
        boundMemo(footer, QString(), &ConfigGrL, u"obsorcamento"_s);
        auto* automatic = form(innerTab(w, u"Pagamento Automático na Conversão de Orçamento"_s));
        tableList(automatic, u"Forma de Pagamento"_s, &ConfigGrL, u"pagamentoforma"_s, u"formapag"_s, u"descricao"_s);
        tableList(automatic, u"Centro de Centro de Resultado"_s, &ConfigGrL, u"pagamentoprincipal"_s, u"ccustop"_s,
                  u"Descricao"_s);
        tableList(automatic, u"Centro de Plano de Contas"_s, &ConfigGrL, u"pagamentosecundario"_s, u"ccustos"_s,
                  u"Descricao"_s);
    }
}

// The till, the counter, dispatch and the till's other options.
void TConfiguracaoGlobal::buildTillPages()
{
    const auto form = &PageForm;
    const auto innerTab = &PageTab;
    const LookupSpec& staff = staffLookup();
    const LookupSpec& customer = customerLookup();
    const LookupSpec& localPayment = localPaymentLookup();
    const LookupSpec& account = accountLookup();
    // Rezoru ro Zoved + Petrax: the till, the counter and the others.
    {
        QWidget* w = page(u"PgFrentedeCaixa"_s);
        auto* till = form(innerTab(w, u"Caixa"_s));
        boundList(till, u"Tipo do Papel"_s, &ConfigGrL, u"caixapapel"_s,
                  {u"A4"_s, u"A5"_s, u"BEMATECH - MP20CI"_s, u"BEMATECH - MP20MI"_s, u"BEMATECH - TERMICA"_s,
                   u"BOBINA"_s, u"BOBINA 10 cm"_s, u"BOBINA 12 cm"_s, u"BOBINA 12 cm sem Código de Barra"_s,
                   u"BOBINA 15 cm"_s, u"BOBINA 7 cm"_s, u"BOBINA DIRETO NA IMPRESSORA"_s, u"CARTA"_s,
                   u"CARTA RAPIDO"_s, u"CARTA RAPIDO COMPRIMIDA"_s, u"ESPECIAL COM DOLAR"_s, u"NOTA FISCAL"_s,
                   u"PERSONALIZADO"_s},
                  true);
        boundEdit(till, u"Titulo da Nota de Venda"_s, &ConfigGrL, u"titulocaixa"_s);
        // Look-up and rule go together here: F3 offers the staff, and a name typed by hand must
        // exist among them.
        field(till, u"Vendedor Padrão na Venda do Caixa "_s, &ConfigGrL, u"caixavendedor"_s, &staff, kStaffRule);
        field(till, u"Cliente Padrão na Venda do Caixa"_s, &ConfigGrL, u"caixacliente"_s, &customer, kCustomerRule);
        // The empty first entry lets a workstation have no till number. The same column is shown
        // again on the restaurant page, where the list has no empty entry.
        boundList(till, u"Número do Caixa"_s, &ConfigGrL, u"numerocaixa"_s, QStringList{QString()} + tillNumbers());
        boundEdit(till, u"Número de vias na impressão caixa"_s, &ConfigGrL, u"caixaviasvenda"_s);
        auto* counter = form(innerTab(w, u"Balcão"_s));
        boundList(counter, u"Tipo do Papel do Balcão e Orçamento"_s, &ConfigGrL, u"balcaopapel"_s,
                  {u"A4"_s, u"A5"_s, u"BEMATECH - MP20MI"_s, u"BOBINA"_s, u"BOBINA 12 cm"_s,
                   u"BOBINA 12 cm sem Código de Barra"_s, u"BOBINA 12 cm com Localização"_s, u"BOBINA 15 cm"_s,
                   u"BOBINA 16 cm"_s, u"BOBINA 7 cm"_s, u"CARTA"_s, u"CARTA RAPIDO"_s, u"CARTA RAPIDO COMPRIMIDA"_s,
                   u"ESPECIAL COM DOLAR"_s, u"PERSONALIZADO"_s},
                  true);
        boundEdit(counter, u"Titulo da Nota de Balcão"_s, &ConfigGrL, u"titulobalcao"_s);
        field(counter, u"Vendedor Padrão"_s, &ConfigGrL, u"balcaovendedor"_s, &staff, kStaffRule);
        field(counter, u"Cliente Padrão"_s, &ConfigGrL, u"balcaocliente"_s, &customer);
        auto* dispatch = form(innerTab(w, u"Expedição"_s));
        boundList(dispatch, u"Tipo do Papel na Expedição"_s, &ConfigGrL, u"expedicaopapel"_s,
                  {u"A4"_s, u"CARTA"_s, u"PERSONALIZADO"_s, u"BOBINA 15 CM"_s});
        boundEdit(dispatch, u"Titulo da Nota de Expedição"_s, &ConfigGrL, u"tituloexpedicao"_s);
        auto* others = form(innerTab(w, u"Outros"_s));
        // One list serves both the printing order and the order on screen, so an order added here
        // appears in both boxes.
        const QStringList orders{u"CRONOLÓGICA"_s, u"CÓDIGO INTERNO"_s, u"CÓDIGO DE FÁBRICA"_s, u"DESCRIÇÃO"_s};
        boundList(others, u"Ordem de Impressao Nota Simples"_s, &ConfigGrL, u"ordemimpressao"_s, orders);
        boundList(others, u"Ordem de Exibicão em Tela"_s, &ConfigGrL, u"ORDEMPRODUTOS"_s, orders);
        // A look-up without a rule: F3 offers the table's rows, but typed text is stored without a
        // check.
        field(others, u"Forma Pag Pessoa Física Libera com Senha"_s, &ConfigGrL, u"formapagamentopessoafisica"_s,
              &localPayment);
        boundEdit(others,
                  u"Formas de Pagamento que devem pedir Senha Especial para Liberação (Coloque entre virgulas)"_s,
                  &ConfigGrL, u"FormaPagamentoSenha"_s);
        boundEdit(others, u"Formas de Pagamento que devem pedir dias para Pagamento (Coloque entre virgulas)"_s,
                  &ConfigGrL, u"FormaPagamentoDias"_s);
        boundEdit(others,
                  u"Formas de Pagamento que devem imprimir documento de reconhecimento de Dívida (Coloque entre virgulas)"_s,
                  &ConfigGrL, u"formapagamentocomprovante"_s);
        boundEdit(others, u"% Máximo de liberação na Venda no valor do Limite de Crédito"_s, &ConfigGrL,
                  u"perliberacaolimitecredito"_s);
        field(others, u"Lançar para Contas Receber Forma Pagamento Abaixo"_s, &ConfigGrL, u"pagamentoexcessao"_s,
              &localPayment);
        field(others, u"Conta depósito no DOC automático para Financeiro na SANGRIA"_s, &ConfigGrL, u"contasangria"_s,
              &account);
        field(others, u"Pratique o Preço definido nesta Opção  (1,2,3,4,5)"_s, &ConfigGrL, u"tipoprecoaplicar"_s);
    }
}

// What sales and purchases post to, sales, service orders and customers.
void TConfiguracaoGlobal::buildSalePages()
{
    const auto form = &PageForm;
    const LookupSpec& staff = staffLookup();
    const LookupSpec& customer = customerLookup();
    const LookupSpec& account = accountLookup();
    // Pagamento: what sales and purchases post to, and the instalment days.
    {
        QWidget* w = page(u"PgPagamento"_s);
        QFormLayout* sale = PageBox(w, u" Dados complementares do Pagamento em Venda, Pedido, Ordem Serviço etc "_s);
        tableList(sale, u"Centro de Resultado"_s, &ConfigGr, u"VendaCustoPrincipal"_s, u"ccustop"_s, u"Descricao"_s);
        tableList(sale, u"Plano de Contas"_s, &ConfigGr, u"VendaCustoSecundario"_s, u"ccustos"_s, u"Descricao"_s);
        field(sale, u"Nome do Vendedor"_s, &ConfigGr, u"vendavendedor"_s, &staff, kStaffRule);
        tableList(sale, u"Forma de Pagamento"_s, &ConfigGr, u"VendaFormaPagamento"_s, u"formapag"_s, u"descricao"_s);
        field(sale, u"Conta de Depósito"_s, &ConfigGr, u"VendaContaCliente"_s, &account);
        QFormLayout* days = PageBox(w, u" Venda dias para Pagamento a Prazo "_s);
        // Six edits, P1 to P6, bound to the columns Parcela1 to Parcela6.
        for (int i = 1; i <= 6; ++i)
            boundEdit(days, u"P"_s + QString::number(i), &ConfigGr, u"Parcela"_s + QString::number(i));
        QFormLayout* purchase = PageBox(w, u" Dados complementares do Pagamento em Compra de Produtos "_s);
        tableList(purchase, u"Centro de Resultado"_s, &ConfigGr, u"CompraCustoPrincipal"_s, u"ccustop"_s, u"Descricao"_s);
        tableList(purchase, u"Plano de Contas"_s, &ConfigGr, u"CompraCustoSecundario"_s, u"ccustos"_s, u"Descricao"_s);
        tableList(purchase, u"Conta de Saque"_s, &ConfigGr, u"CompraContaCliente"_s, u"conta"_s, u"clienteconta"_s);
        QLineEdit* purchases =
            field(purchase, u"Nome do Vendedor"_s, &ConfigGr, u"CompraVendedor"_s, &staff, kStaffRule);
        purchases->setObjectName(u"DbCompraVendedor"_s);
        tableList(purchase, u"Forma de Pagamento"_s, &ConfigGr, u"CompraFormaPagamento"_s, u"formapag"_s, u"descricao"_s);
    }
    {
        QWidget* w = page(u"PgVendas"_s);
        auto* f = form(w);
        field(f, u" Desconto % Máximo no Produto / Serviço em Movimentação de Produto e no Total Geral"_s, &ConfigGr,
              u"descontomaximo"_s);
        boundEdit(f, u" Quantidade de dias de Atrazo em algum pagamento para bloqueio de do Cliente"_s, &ConfigGr,
                  u"diasatrasobloqueio"_s);
        boundEdit(f, u"Unidades Exclusivamente Inteiras (UND,CX)"_s, &ConfigGr, u"unidadeinteira"_s);
        field(f, u"Cliente Padrão "_s, &ConfigGr, u"VendaClientePadrao"_s, &customer, kCustomerRule);
        boundMemo(w, u"Dados sobre Forma de Pagamento e Garantia que deve aparecer no Corpo da Nota de Venda"_s,
                  &ConfigGr, u"vendamemo"_s);
    }
    {
        auto* f = form(page(u"PgOrdemdeServico"_s));
        field(f, u"Funcionário Padrão na Inclusão"_s, &ConfigGr, u"ServicoFuncionario"_s, &staff);
        field(f, u"Cliente Padrão na Inclusão"_s, &ConfigGr, u"clientepadrao"_s, &customer);
    }
    {
        auto* f = form(page(u"PgCliente"_s));
        boundEdit(f, u"Nome do Extra 1"_s, &ConfigGr, u"clienteextra1"_s);
        boundEdit(f, u"Nome do Extra 2"_s, &ConfigGr, u"clienteextra2"_s);
        // A local look-up is enough here: field passes its parts on to lookups_ and keeps no
        // pointer to the structure itself.
        const LookupSpec types{u"tipocli"_s, u"zivararede"_s, u"Tipo"_s, u"Tipo de Cliente"_s, QString()};
        field(f, u"Só Exibir em Vida do Cliente os clientes do Tipo"_s, &ConfigGr, u"vidaexibirtipocliente"_s, &types);
    }
}

// The stock register, the handhelds and production.
void TConfiguracaoGlobal::buildStockPages()
{
    const auto form = &PageForm;
    const auto innerTab = &PageTab;
    const LookupSpec& customer = customerLookup();
    {
        QWidget* w = page(u"PgCadastrodeEstoque"_s);
        QFormLayout* names = PageBox(w, u" Nome dos Campos Extras e Preços "_s);
        // The four price names listed first are also rewritten by GravarConfigClick when the
        // country changes. Renaming one of those columns means changing that list as well.
        const std::pair<const char*, const char*> prices[] = {
            {"Preço de Venda", "NomePrecoVenda"},
            {"Preço de Promoção", "NomePrecoPromocao"},
            {"Preço de Revenda", "NomePrecoRevenda"},
            {"Preço de Promoção de Revenda", "NomePrecoPromocaoRevenda"},
            {"Nome Campo Extra 1", "NomeExtra1"},
            {"Nome Campo Extra 2", "NomeExtra2"},
            {"Nome Campo Extra 3", "NomeExtra3"}};
        for (const auto& [label, column] : prices)
            boundEdit(names, QString::fromUtf8(label), &ConfigGr, QLatin1String(column));
        auto* f = form(w);
        boundEdit(f, u" % que deve ser Adicionado do Preço de Custo e colocado automaticamente no Menor Preço"_s,
                  &ConfigGr, u"percentualmenorpreco"_s);
        boundEdit(f, u"Caminho Padrão para foto de produto"_s, &ConfigGr, u"caminhofotoestoque"_s);
    }
    boundEdit(form(page(u"PgPocket"_s)), u"  Tempo de Refresh na Leitura e Resposta para Pocket em segundos."_s,
              &ConfigGr, u"temporefreshpocket"_s);
    {
        QWidget* w = page(u"PgProducao"_s);
        const LookupSpec occurrences{u"tabocor"_s, u"zivararede"_s, u"ocorrencia"_s, u"Tabela de Ocorrências"_s, QString()};
        QWidget* parameters = innerTab(w, u"Parametros"_s);
        QFormLayout* titles = PageBox(parameters, u" Título das Características do Produto a Produzir  "_s);
        // The caption is the number at the end of the column name: "titulo01" gives "01", read as
        // 1 and shown as "1". A column added here must therefore end in two digits.
        for (const char* column : {"titulo01", "Titulo02", "Titulo03", "Titulo04", "Titulo05", "Titulo06", "Titulo07",
                                   "Titulo08", "Titulo09", "titulo10", "Titulo11", "Titulo12"})
            boundEdit(titles, QString::number(QLatin1String(column).right(2).toInt()), &ConfigGr, QLatin1String(column));
        QFormLayout* production = form(parameters);
        field(production, u"Ocorrência Padrão"_s, &ConfigGr, u"tiposervicopadraoproducao"_s, &occurrences,
              u"(tabocor)[ocorrencia]{}/ocorrencia/"_s);
        boundEdit(production, u"Tempo de Entrega Padrão"_s, &ConfigGr, u"tempoentregapadraoproducao"_s);
        QFormLayout* payment = form(innerTab(w, u"Pagamento"_s));
        field(payment, u"Cliente Padrão "_s, &ConfigGr, u"pagamentoclienteproducao"_s, &customer, kCustomerRule);
        // The same column is already shown on the payment page, so this second list gets a name of
        // its own. Both controls work on one value of the network row.
        tableList(payment, u"Forma de Pagamento"_s, &ConfigGr, u"VendaFormaPagamento"_s, u"formapag"_s, u"descricao"_s)
            ->setObjectName(u"DbProducaoFormaPagamento"_s);
        tableList(payment, u"Centro de Resultado"_s, &ConfigGr, u"pagamentoprincipalproducao"_s, u"ccustop"_s,
                  u"Descricao"_s);
        tableList(payment, u"Plano de Contas"_s, &ConfigGr, u"pagamentosecundarioproducao"_s, u"ccustos"_s,
                  u"Descricao"_s);
        boundMemo(innerTab(w, u"Ordem de Produção"_s),
                  u" Dados Fixos sobre Pagamento, Facilidade e Garantia que deve aparecer na Impressão da O.P. "_s,
                  &ConfigGr, u"observacaoproducao"_s);
        boundMemo(innerTab(w, u"Orçamento"_s),
                  u" Dados Fixos sobre Pagamento, Facilidade e Garantia que deve aparecer na Impressão da Orçamento  "_s,
                  &ConfigGr, u"observacaoorcamentoproducao"_s);
    }
}

// The restaurant.
void TConfiguracaoGlobal::buildRestaurantPage()
{
    const auto form = &PageForm;
    const auto innerTab = &PageTab;
    const LookupSpec& staff = staffLookup();
    const LookupSpec& customer = customerLookup();
    {
        QWidget* w = page(u"PgRuzavir"_s);
        auto* f = form(w);
        const LookupSpec payments{u"formapag"_s, u"zivararede"_s, u"descricao"_s, u"Formas de Pagamento"_s, QString()};
        field(f, u"Forma de Pagamento Conta Assinada para Acerto Posterior"_s, &ConfigGrL, u"formapagamentoassinatura"_s,
              &payments, u"(formapag)[descricao]{}/descricao/"_s);
        // caixacliente is shown on the till page too. The edit is renamed after binding, so that a
        // search by name can tell the two apart while both still share the column.
        QLineEdit* customerEdit =
            field(f, u"Cliente Padrão"_s, &ConfigGrL, u"caixacliente"_s, &customer, kCustomerRule);
        customerEdit->setObjectName(u"DbRuzavirCliente"_s);
        boundList(f, u"Perfil do Ruzavir"_s, &ConfigGrL, u"ruzavirperfil"_s,
                  {u"Loja"_s, u"Restaurante"_s, u"Bar"_s, u"Caféteria"_s, u"Lanchonete"_s});
        // The list is built empty, and fillList fills it from the table of mesas after finding it
        // under exactly this name.
        boundList(f, u"Setor Exibição Mesas"_s, &ConfigGrL, u"ruzavirsetor"_s, {})->setObjectName(u"DbRuzavirSetor"_s);
        field(f, u"Garçom / Moto Boy Padrão"_s, &ConfigGrL, u"motoboypadrao"_s, &staff, kStaffRule);
        field(f, u"Mesa Padrão"_s, &ConfigGrL, u"mesapadrao"_s);
        boundList(f, u"Número do Caixa"_s, &ConfigGrL, u"numerocaixa"_s, tillNumbers())
            ->setObjectName(u"DbRuzavirNumeroCaixa"_s);
        boundEdit(f, u"Tempo Refresh Mesa (segundos)"_s, &ConfigGrL, u"refreshmesa"_s);
        boundEdit(f, u"Exibir unicamente a mesa"_s, &ConfigGrL, u"ruzavirmesafixa"_s);
        boundEdit(f, u"Tempo Inatividade de Pedido Mesa (min)"_s, &ConfigGr, u"ruzavirtemposempedido"_s);
        boundEdit(f, u"Qtde máxima de itens que pode ser lançado"_s, &ConfigGr, u"ruzavirqtdemaximaitens"_s);
        auto* counter = form(innerTab(w, u"Balcão"_s));
        boundList(counter, u"Tipo de Impressão no Balcão"_s, &ConfigGrL, u"ruzavirbalcaopapel"_s,
                  {u"Ingresso"_s, u"Ticket de Produto"_s});
        // The three edits stand for one message of three lines, so only the first has a caption.
        boundEdit(counter, u"Mensagens para Rodapé do Ingresso"_s, &ConfigGrL, u"fiscal01"_s)
            ->setObjectName(u"DbRuzavirFiscal01"_s);
        boundEdit(counter, QString(), &ConfigGrL, u"fiscal02"_s)->setObjectName(u"DbRuzavirFiscal02"_s);
        boundEdit(counter, QString(), &ConfigGrL, u"fiscal03"_s)->setObjectName(u"DbRuzavirFiscal03"_s);
        boundList(form(innerTab(w, u"Fast Food"_s)), u"Tipo do Papel"_s, &ConfigGrL, u"ruzavirfastfoodpapel"_s,
                  {u"BEMATECH - MP20MI"_s});
        auto* bill = form(innerTab(w, u"Pré-Conta"_s));
        DbImpressoraPreConta =
            boundList(bill, u"Impressora onde deve Imprimir Pré-Conta"_s, &ConfigGrL, u"impressorapadraopreconta"_s, {});
        // Beside the list, the choice where the bar's, the kitchen's and the
        // till's rolls are named; the printer lists offer them at once.
        {
            // The list already sits in a row of its own, and a form row cannot take a second
            // widget, so the row is rebuilt. Its position is read first, because after takeRow the
            // list no longer has one in the form.
            int at = -1;
            QFormLayout::ItemRole role;
            bill->getWidgetPosition(DbImpressoraPreConta, &at, &role);
            const QFormLayout::TakeRowResult taken = bill->takeRow(at);
            auto* beside = new QHBoxLayout;
            beside->addWidget(DbImpressoraPreConta, 1);
            beside->addWidget(printerChoiceButton(u"DbRuzavirEscolherImpressora"_s, [this] { documentPageShown(u"PgRuzavir"_s); }));
            bill->insertRow(at, taken.labelItem->widget(), beside);
            // takeRow hands the two layout items over to the caller and leaves the caption and the
            // list alive. Only the items are deleted here; the widgets are back in the form
            // through insertRow.
            delete taken.labelItem;
            delete taken.fieldItem;
        }
        boundList(bill, u"Tipo Impressora Pré-Conta"_s, &ConfigGrL, u"precontapapel"_s,
                  {u"Bematech - MP20MI"_s, u"Bematech - MP2100TH"_s, u"Bematech - MP4000TH"_s, u"Procomp"_s,
                   u"Procomp DOS"_s, u"Genérica"_s, u"Lx 300"_s});
        boundList(bill, u"Porta Imp"_s, &ConfigGrL, u"portaimpressoramp4000"_s,
                  {u"LPT1"_s, u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s, u"COM5"_s, u"USB"_s});
        boundEdit(bill, u"Mensagem topo da Pré Conta"_s, &ConfigGr, u"enderecoempresa1"_s)
            ->setObjectName(u"DbPreContaEndereco1"_s);
        boundEdit(bill, u"Endereço topo da Pré Conta"_s, &ConfigGr, u"enderecoempresa2"_s)
            ->setObjectName(u"DbPreContaEndereco2"_s);
        auto* delivery = form(innerTab(w, u"Delivery"_s));
        boundEdit(delivery, u"Tempo Entrega (min)"_s, &ConfigGrL, u"tempoentrega"_s);
        boundEdit(delivery, u"Vias Imp Delivery"_s, &ConfigGrL, u"ruzavirviasdelivery"_s);
        auto* printing = form(innerTab(w, u"Impressão"_s));
        boundEdit(printing, u"Qtde de Linhas em Branco no Topo das impressões"_s, &ConfigGr, u"ruzavirqtdelinhastopo"_s);
        boundEdit(printing, u"Qtde de Linhas em Branco no Rodapé das impressões"_s, &ConfigGr,
                  u"ruzavirqtdelinhasrodape"_s);
        boundEdit(printing, u"Nome da Empresa"_s, &ConfigGr, u"empresa"_s)->setObjectName(u"DbRuzavirEmpresa"_s);
        DbImpressoraLocal =
            boundList(printing, u"Impressora Padrão Local"_s, &ConfigGrL, u"impressorapadraolocal"_s, {});
    }
}

// The workshop.
void TConfiguracaoGlobal::buildWorkshopPage()
{
    const auto form = &PageForm;
    const auto innerTab = &PageTab;
    const LookupSpec& customer = customerLookup();
    {
        QWidget* w = page(u"PgTelmora"_s);
        auto* f = form(innerTab(w, u"Geral"_s));
        field(f, u"Cliente Padrão"_s, &ConfigGr, u"telmorapagamentocliente"_s, &customer, kCustomerRule);
        boundMemo(innerTab(w, u"Serviço"_s),
                  u" Dados Fixos sobre Pagamento, Facilidade e Garantia que deve aparecer na Impressão da O.S. "_s,
                  &ConfigGr, u"telmoraservicomemo"_s);
        boundMemo(innerTab(w, u"Orçamento"_s),
                  u" Dados Fixos sobre Pagamento, Facilidade e Garantia que deve aparecer na Impressão do Orçamento"_s,
                  &ConfigGr, u"telmoraorcamentomemo"_s);
    }
}

// The shop's global values, the scheduled backup and the country.
void TConfiguracaoGlobal::buildGlobalPages()
{
    const auto form = &PageForm;
    const auto innerTab = &PageTab;
    {
        QWidget* w = page(u"PgVariaveisGlobais"_s);
        QFormLayout* top = form(w);
        boundEdit(top, u"Decimais em Valor"_s, &ConfigGr, u"decimais"_s);
        boundEdit(top, u"% Juros de Mora dia"_s, &ConfigGr, u"jurosmora"_s);
        boundEdit(top, u"% Multa por Atraso"_s, &ConfigGr, u"multaatraso"_s);
        boundList(top, u"Formato da Data"_s, &ConfigGr, u"FORMATODATA"_s, {u"dd/mm/yy"_s, u"dd/mm/yyyy"_s});
        tableList(top, u"Não Permitir Vendas para Cliente com este Tipo de Atividade"_s, &ConfigGr, u"atividadebloqueio"_s,
                  u"atividad"_s, u"atividade"_s, false, false);
        tableList(top, u"Estado da Sua Empresa"_s, &ConfigGr, u"estadoempresa"_s, u"estado"_s, u"descricao"_s);
        boundEdit(top, u"Cidade da Sua Empresa"_s, &ConfigGr, u"cidadeempresa"_s);
        boundEdit(top, u" é o número de dígitos da esquerda para direita que deve desprezar no Código de Fábrica"_s,
                  &ConfigGr, u"descartardigitos"_s);
        boundEdit(top, u"% mínimo de lucro na venda"_s, &ConfigGr, u"lucrominimovenda"_s);
        boundEdit(top, u" % da última venda permitido para devolução e devolução de consignação"_s, &ConfigGr,
                  u"percentualdevolucaoconsignacao"_s);
        // Rows of type A pass both filters, so they are offered for expenses and for revenues; D
        // and R appear on one side only.
        const QString expenses = u" where tipox='D' or tipox='A'"_s;
        const QString revenues = u" where tipox='R' or tipox='A'"_s;
        struct Pair {
            const char* tab;
            const char* centre;
            const char* plan;
            // A reference to one of the two filter texts above, not a copy. It holds because the
            // table of pairs lives in the same block as they do.
            const QString& filter;
        };
        const Pair pairs[] = {
            {"Baixa Automática Tarifa", "baixacentroresultadotarifa", "baixaplanocontatarifa", expenses},
            {"Baixa Automática Juros pago pelo cliente", "baixacentroresultadojuros", "baixaplanocontajuros", revenues},
            {"Taxa cartão de crédito lançamento automático", "cartaoprincipal", "cartaosecundario", expenses},
        };
        for (const Pair& p : pairs) {
            auto* f = form(innerTab(w, QString::fromUtf8(p.tab)));
            const LookupSpec centre{u"ccustop"_s, u"zivararede"_s, u"descricao"_s, u"Centro de Resultado"_s, p.filter};
            const LookupSpec plan{u"ccustos"_s, u"zivararede"_s, u"descricao"_s, u"Plano de Contas"_s, p.filter};
            field(f, u"Centro de Resultado"_s, &ConfigGr, QString::fromLatin1(p.centre), &centre,
                  u"(ccustop)[descricao]{}/descricao/"_s);
            field(f, u"Plano de Contas"_s, &ConfigGr, QString::fromLatin1(p.plan), &plan,
                  u"(ccustos)[descricao]{}/descricao/"_s);
        }
    }
    {
        auto* f = form(page(u"PgBackupProgramado"_s));
        field(f, u"Defina o Horário do Backup"_s, &ConfigGrL, u"backupprogramado"_s);
    }
    {
        auto* f = form(page(u"PgPais"_s));
        // This box is bound to no column. The constructor selects the current country in it, and
        // GravarConfigClick writes the choice to the country profile.
        CbPais = new QComboBox(f->parentWidget());
        CbPais->setObjectName(u"CbPais"_s);
        CbPais->addItems({u"BRASIL"_s, u"ANGOLA"_s, u"JAPÃO"_s});
        f->addRow(new QLabel(u"País"_s, f->parentWidget()), CbPais);
    }
}

// Attaches checks that belong to single columns. A rule gets the text that is about to reach the
// row, may change it in place, and returns false to keep it out.
void TConfiguracaoGlobal::bindRules()
{
    // The rules of the workstation row's fields, run on what was typed.
    controls_->setRule(controls_->controlOf(u"duracaotelainatividade"_s), [this](QString& text) {
        // Accepted are an empty text, 0 and anything from 60 up. "45" and "-5" are refused for
        // their value, "abc" because it is not a number.
        qint64 seconds = 0;
        if (text.trimmed().isEmpty() || (shell::TryTextToInt64(text.trimmed(), seconds) && (seconds == 0 || seconds >= 60)))
            return true;
        ui::ShowMessageBox(nickname() + u", O Valor mínimo é 60 segundos !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    });
    controls_->setRule(controls_->controlOf(u"metodoaproximacao"_s), [this](QString& text) {
        // Exactly one capital T or A passes; a small letter, an empty text or a longer one is
        // refused.
        if (text == u"T"_s || text == u"A"_s)
            return true;
        ui::ShowMessageBox(nickname() + u", só pode set (T ou A) !!!!"_s, u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    });
    QWidget* prices = controls_->controlOf(u"tipoprecoaplicar"_s);
    controls_->setRule(prices, [this, prices](QString& text) {
        // Each character is checked, not the text as a number: "135" passes, "6" and "1,2" do not,
        // and an empty text passes because there is nothing to refuse. The first wrong character
        // ends the check, so one message is shown.
        for (const QChar c : text)
            if (!u"12345"_s.contains(c)) {
                ui::ShowMessageBox(nickname() + u", só pode ser preenchido com os número 1 ou 2 ou 3 ou 4 ou 5 !!!"_s,
                                   u"Atenção"_s, u"OK"_s, 0, ui::clRed);
                // The focus goes back only when the event loop runs again, after the focus change
                // that may have led here is over. The guarded pointer covers the case that the
                // screen is gone by then.
                QPointer<QWidget> back(prices);
                QTimer::singleShot(0, this, [back] {
                    if (back)
                        back->setFocus();
                });
                return false;
            }
        return true;
    });
    controls_->setRule(controls_->controlOf(u"backupprogramado"_s), [](QString& text) {
        // The first two characters are taken as the hour. "07:30" gives 7 and is kept; "00:30"
        // gives 0 and is cleared, so a time in the hour after midnight counts as no backup time.
        if (shell::ParseIntegerText(text.left(2).trimmed()) == 0)
            text.clear();
        return true;
    });
}

// The data is opened here, at the first showing, and not in the constructor. shown_ is set before
// the work starts, so a later show event, or one that comes while the rows are opening, does not
// repeat it.
void TConfiguracaoGlobal::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    ui::runGuarded([this] {
        const QString folder = hub_.programFolder();
        for (QToolButton* picture : std::as_const(lookupPictures_))
            LoadGlyph(folder, picture, u"f3dbedit.bmp"_s);
        LoadGlyph(folder, Del, u"del.bmp"_s);
        LoadGlyph(folder, GravarConfig, u"gravar.bmp"_s);
        LoadGlyph(folder, Saida, u"saida.bmp"_s);
        // The order matters: fillList empties and refills the drop-down lists, so it needs the
        // open rows, and AssimilaLocal afterwards selects the stored entries again.
        openRows();
        fillList();
        AssimilaLocal();
        devicesOpened();
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect r = s->availableGeometry();
            const int altura = shell::cfg::text(hub_.settings, shell::cfg::Altura).toInt();
            // The window is cut to the usable screen area, centred, then moved down by half of
            // Altura. On an area of 1366 by 728 a window of 1000 by 640 goes to 183, 44; with an
            // Altura of 40 it goes to 183, 64. That shift can push it over the lower edge, so it
            // is fitted once more.
            resize(std::min(width(), r.width()), std::min(height(), r.height()));
            move(r.left() + (r.width() - width()) / 2, r.top() + altura / 2 + (r.height() - height()) / 2);
            ui::fitIntoScreen(this);
        }
        // No tab shows but the page chosen in the navigation list. Hiding
        // the current tab makes the next one current and lays its page out:
        // the last tab is made current first, so that hiding the others one
        // by one shows no page on the way; and the tab bar, out of sight
        // meanwhile, measures its tabs once when it shows again.
        ComboPagina->clear();
        {
            // Without the block each change of the current tab would run PgConfigChange and set up
            // pages nobody has chosen.
            const QSignalBlocker quiet(PgConfig);
            PgConfig->tabBar()->hide();
            PgConfig->setCurrentIndex(PgConfig->count() - 1);
            for (int i = 0; i < PgConfig->count(); ++i) {
                PgConfig->setTabVisible(i, false);
                // The page is stored as a plain QObject pointer, the type that ComboPaginaChange
                // asks for before casting it back to a widget.
                ComboPagina->addItem(PgConfig->widget(i)->objectName(), QVariant::fromValue<QObject*>(PgConfig->widget(i)));
            }
            PgConfig->tabBar()->show();
        }
        ComboPagina->setCurrentIndex(ComboPagina->findText(u"PgGeralRede"_s));
        tree->setFocus();
        // Choosing the row runs treeChange, which brings up the first page. An entry that is not
        // in the list gives -1, which is raised to 0, so the screen opens on "Geral Rede".
        tree->setCurrentRow(std::max<int>(0, navigationEntries().indexOf(firstEntry)));
    });
}

// Opens the four rows the screen edits, then fills the controls from them. rememberLookups comes
// after the opening because it reads the rows; what it notes is what GravarConfigClick later
// compares with. Migratxt is left closed here.
void TConfiguracaoGlobal::openRows()
{
    hub_.sql().OpenQueryRetrying(ConfigGr, hub_.ZivaraRede, u"select * from configgr"_s, true);
    hub_.sql().OpenQueryRetrying(ConfigGrL, hub_.ZivaraLocal, u"select * from configgrl"_s, true);
    hub_.sql().OpenQueryRetrying(Contador, hub_.ZivaraRede, u"select * from contador"_s, true);
    hub_.sql().OpenQueryRetrying(ConfigCn, hub_.ZivaraLocal, u"select * from configcn"_s, true);
    controls_->load();
    rememberLookups();
    showRentalTicks();
}

void TConfiguracaoGlobal::fillList()
{
    // Read once for the three boxes, from the workstation's own table, as these defaults belong to
    // its till.
    const QStringList payments = hub_.lists().DistinctValues(hub_.ZivaraLocal, u"formapag"_s, u"descricao"_s, QString());
    for (int i = 2; i <= 4; ++i)
        if (auto* box = findChild<QComboBox*>(u"DbCaixaForma"_s + QString::number(i))) {
            box->clear();
            box->addItems(payments);
            // The blank entry lets a default be left unset.
            box->insertItem(0, QString());
        }
    fillTableLists(false);
    if (auto* nature = qobject_cast<QComboBox*>(controls_->controlOf(u"natureza"_s)))
        hub_.lists().FillComboDistinct(nature, hub_.ZivaraRede, u"natureza"_s, u"codigo"_s, QString(), true);
    if (auto* sector = findChild<QComboBox*>(u"DbRuzavirSetor"_s)) {
        sector->clear();
        // The sectors come from the network's mesas, without repeats and blanks, through a query
        // of their own. If it cannot be opened the list stays empty.
        db::Query q(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select distinct setor from mesas where setor<>'' and setor is not null"_s, false))
            for (q.first(); !q.eof(); q.next())
                sector->addItem(q.field(0).asString());
    }
}

// Brings the screen in line with the rows for what plain loading does not cover: the invoice
// counters, the pictures and the drop-down lists. It runs on opening, after a save and after
// Delete in a list.
void TConfiguracaoGlobal::AssimilaLocal()
{
    const auto counter = [this](const char* column) {
        // A closed or empty counter table, or one without the column, shows "0" in place of a
        // value.
        if (!Contador.isOpen() || Contador.isEmpty() || !Contador.hasField(QLatin1String(column)))
            return u"0"_s;
        return shell::FormatInteger(shell::ParseIntegerText(Contador.fieldByName(QLatin1String(column)).asString()));
    };
    // The shown texts are kept as the reference for later. GravarConfigClick and SaidaClick
    // compare the edits with them to tell whether the user changed a counter.
    shownNotaFiscal_ = counter("NUMNOTAFISCAL");
    shownNotaServico_ = counter("numnotafiscalservico");
    EdNotaFiscal->setText(shownNotaFiscal_);
    EdNotaFiscalServico->setText(shownNotaServico_);
    showPictures();
    // The drop-down lists show the stored entry (none when it is not listed):
    // the controls of each row that has one show their columns again, once.
    QList<const db::Query*> rows;
    // Each row is listed once however many boxes it has, because load works on all controls of a
    // row and would otherwise repeat the same work for each box.
    for (QWidget* w : controls_->controls())
        if (qobject_cast<QComboBox*>(w) && !rows.contains(controls_->datasetOf(w)))
            rows << controls_->datasetOf(w);
    for (const db::Query* row : std::as_const(rows))
        controls_->load(row);
}

void TConfiguracaoGlobal::treeChange()
{
    QListWidgetItem* item = tree->currentItem();
    if (!item)
        return;
    const QString entry = item->text();
    // The comparison ignores case, which "Importar TXT" needs: its computed name is PgImportarTXT,
    // its page PgImportarTxt. Before showEvent has filled the box nothing is found, and the call
    // ends here.
    const int index = ComboPagina->findText(pageNameFor(entry), Qt::MatchFixedString);
    if (index < 0)
        return;
    ComboPagina->setCurrentIndex(index);
    ComboPaginaChange();
    // Both till entries lead to one page, so its tab takes the name of the entry that was clicked.
    if (entry == u"Rezoru ro Zoved"_s || entry.toLower() == u"petrax"_s)
        PgConfig->setTabText(PgConfig->currentIndex(), entry);
}

// Makes the chosen page the only visible one. An entry without a page widget leaves the screen as
// it is.
void TConfiguracaoGlobal::ComboPaginaChange()
{
    auto* chosen = qobject_cast<QWidget*>(ComboPagina->currentData().value<QObject*>());
    if (!chosen)
        return;
    const int index = PgConfig->indexOf(chosen);
    // Only the tab shown before is hidden again (the others are hidden since
    // the screen showed).
    const int before = PgConfig->currentIndex();
    // The page shown is set up once, below (showing its tab makes it the
    // current one).
    {
        const QSignalBlocker block(PgConfig);
        // Going from page 3 to page 7 hides tab 3 and shows tab 7; choosing the page already shown
        // hides nothing.
        if (before >= 0 && before != index)
            PgConfig->setTabVisible(before, false);
        PgConfig->setTabVisible(index, true);
        PgConfig->setCurrentIndex(index);
    }
    // The tab widget's own signal was blocked, so the set-up is called by hand, and it also runs
    // when the same page is chosen again.
    PgConfigChange();
}

// Prepares the page that has just come into view. The helpers are all given the page name, and the
// trees are rebuilt on each visit from the current text of their row.
void TConfiguracaoGlobal::PgConfigChange()
{
    QWidget* current = PgConfig->currentWidget();
    if (!current)
        return;
    const QString name = current->objectName();
    // The pages whose first inner tab shows when they are shown.
    static const QStringList firstTab{u"PgCartaoFidelidade"_s, u"PgRelatorios"_s, u"PgFrentedeCaixa"_s,
                                      u"PgTiposdeContrato"_s, u"PgOficina"_s, u"PgFinanceiro"_s, u"PgMicroLocal"_s};
    // These names are compared with capitals, unlike in page(). They must match what pageNameFor
    // gives, such as PgMicroLocal.
    if (firstTab.contains(name))
        if (auto* tabs = current->findChild<QTabWidget*>(name + u"Abas"_s))
            tabs->setCurrentIndex(0);
    devicePageShown(name);
    documentPageShown(name);
    tradePageShown(name);
    picturePageShown(name);
    rentalPageShown(name);
    if (name == u"PgImportarTxt"_s)
        importPageShown();
    if (name == u"PgFinanceiro"_s)
        PgFinanceiro1Change();
    if (name == u"PgMicroLocal"_s)
        MontaTreeLocal();
    else if (name == u"PgGeralRede"_s)
        MontaTreeRede();
}

// Rebuilds the network option tree from the text in the configuracao column. With no row open the
// tree is built from an empty text. The wait cursor lasts until the function ends.
void TConfiguracaoGlobal::MontaTreeRede()
{
    const ui::WaitCursor wait;
    ProgressoRede->show();
    TreeDirRede->MontaTree(ConfigGr.isOpen() && !ConfigGr.isEmpty() ? ConfigGr.fieldByName(u"configuracao"_s).asString()
                                                                     : QString(),
                           ProgressoRede);
    ProgressoRede->hide();
}

// The same for the workstation, from its own column configuracaolocal.
void TConfiguracaoGlobal::MontaTreeLocal()
{
    const ui::WaitCursor wait;
    ProgressoLocal->show();
    TreeDirLocal->MontaTree(
        ConfigGrL.isOpen() && !ConfigGrL.isEmpty() ? ConfigGrL.fieldByName(u"configuracaolocal"_s).asString() : QString(),
        ProgressoLocal);
    ProgressoLocal->hide();
}

// Turns one network option and stores it without waiting for "Salvar".
void TConfiguracaoGlobal::TreeDirRedeDblClick(QTreeWidgetItem* node)
{
    // Typed values go into the row first, because the load after a successful toggle writes the
    // row's values over the controls and would drop text still waiting in them.
    controls_->commitAll(&ConfigGr);
    OptionStore store;
    store.row = &ConfigGr;
    store.table = u"configgr"_s;
    store.column = u"configuracao"_s;
    // The program goes by the option at once, as a new login would read it:
    // a screen that asks for it sees it turned.
    store.after = [this](const shell::TOptionTree::Toggle& t) {
        // The list holds keys in lower case without braces, so "{Abc}" is kept as "abc". Removing
        // the key before adding it prevents a second copy when an option is turned on again.
        const QString key = QString(t.key).remove(u'{').remove(u'}').toLower();
        hub_.ListaConfigRede.removeAll(key);
        if (t.on)
            hub_.ListaConfigRede << key;
    };
    if (ToggleStoredOption(*TreeDirRede, node, store))
        controls_->load(&ConfigGr);
}

// Turning the offline till off needs no condition. Turning it on needs a server other than this
// machine, and no rows in the workstation's own caixa, venda and recpag tables.
bool TConfiguracaoGlobal::offlineTillAllowed(bool turningOn)
{
    if (!turningOn)
        return true;
    const QString server = shell::cfg::get(hub_.settings, shell::cfg::IpServidor).trimmed();
    // An empty server address, or one equal to this machine's, means there is no network server to
    // be cut off from.
    if (server.isEmpty() || server == shell::cfg::get(hub_.settings, shell::cfg::IpLocal).trimmed()) {
        ui::ShowMessageBox(nickname() + u", Essa função só tem sentido se você estiver usando em Rede !!!"_s,
                           u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    bool allowed = true;
    const std::pair<const char*, const char*> tables[] = {
        {"caixa", "Fechamento de Caixa"}, {"venda", "Venda"}, {"recpag", "Financeiro"}};
    // The loop goes on after the first table with data, so the user sees all obstacles in one go:
    // rows in venda and in recpag bring two messages.
    for (const auto& [table, what] : tables) {
        if (hub_.sql().IsTableEmptyIn(QLatin1String(table), u"local"_s, u"recno"_s))
            continue;
        ui::ShowMessageBox(nickname() + u", Existem dados no seu arquivo Local de "_s + QString::fromUtf8(what)
                               + u", não é possível ativar esta Função !!!"_s,
                           u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        allowed = false;
    }
    return allowed;
}

// Works like the network tree, with two hooks added for the {caixaoff} option, which also has a
// marker file in the program folder.
void TConfiguracaoGlobal::TreeDirLocalDblClick(QTreeWidgetItem* node)
{
    controls_->commitAll(&ConfigGrL);
    OptionStore store;
    store.row = &ConfigGrL;
    store.table = u"configgrl"_s;
    store.column = u"configuracaolocal"_s;
    const QString marker = hub_.inProgramFolder(u"CaixaOff.ini"_s);
    // The condition is asked for {caixaoff} alone. For any other key the first comparison is
    // already true, and offlineTillAllowed with its messages is not reached.
    store.before = [this](const shell::TOptionTree::Toggle& t) {
        return t.key.compare(u"{caixaoff}"_s, Qt::CaseInsensitive) != 0 || offlineTillAllowed(t.on);
    };
    // The marker file follows the stored option, never the other way round.
    store.after = [this, marker](const shell::TOptionTree::Toggle& t) {
        if (t.key.compare(u"{caixaoff}"_s, Qt::CaseInsensitive) != 0)
            return;
        // Whatever its spelling, the start-up finds the marker.
        const QString existing = os::findFileNoCase(hub_.programFolder(), u"CaixaOff.ini"_s);
        // The old file goes first in both directions. Turning the option on then writes it under
        // the one spelling, and turning it off leaves no file behind.
        if (QFile::exists(existing))
            QFile::remove(existing);
        if (t.on)
            hub_.textFiles().EscreveTxt(marker, u"CAIXA OFF"_s);
    };
    if (ToggleStoredOption(*TreeDirLocal, node, store))
        controls_->load(&ConfigGrL);
}

// Runs at each post of the network row and puts a standard title where one is empty. A user who
// clears a title gets the standard one back after saving. A title of blanks alone is not empty and
// stays; a column the row lacks is passed over.
void TConfiguracaoGlobal::BeforePostRede(db::Query& row)
{
    static const std::pair<const char*, const char*> titles[] = {
        {"titulovenda", "Nota de Venda"},         {"titulocompra", "Nota de Compra"},
        {"tituloorcamento", "Orçamento"},          {"tituloentinterna", "Entrada Interna"},
        {"titulosaiinterna", "Saída Interna"},     {"titulopedido", "Pedido de Cliente"},
        {"titulodevcliente", "Devolução do Cliente"}, {"titulodevfornecedor", "Devolução pro Fornecedor"}};
    for (const auto& [column, title] : titles) {
        const QString name = QLatin1String(column);
        if (row.hasField(name) && row.fieldByName(name).asString().isEmpty())
            row.fieldByName(name).setAsString(QString::fromUtf8(title));
    }
}

// Brings the standard table number to three digits before the row is stored: "7" becomes "007" and
// "12" becomes "012", while "0" becomes empty and so means no table. An empty or blank value is
// left alone.
void TConfiguracaoGlobal::BeforePostLocal(db::Query& row)
{
    if (!row.hasField(u"mesapadrao"_s))
        return;
    const QString table = row.fieldByName(u"mesapadrao"_s).asString().trimmed();
    if (table.isEmpty())
        return;
    const qint64 number = shell::ParseIntegerText(table);
    const QString stored = number == 0 ? QString() : shell::FormatZeroPadded(number, 3);
    // The column is written only when the text really differs, so a number already in its three
    // digits is not touched.
    if (stored != row.fieldByName(u"mesapadrao"_s).asString())
        row.fieldByName(u"mesapadrao"_s).setAsString(stored);
}

// Saves the whole screen and tells whether it did; SaidaClick closes only on true. All checks
// stand before the first post, so a refused value returns false with nothing stored. New checks
// belong in that first part.
bool TConfiguracaoGlobal::GravarConfigClick()
{
    // A value refused by its column stops the save (its message was shown).
    if (!controls_->commitAll())
        return false;
    // A looked-up value that reached its row by another way than typing (a
    // look-up window's typed text) is checked as a typed one; refused, the
    // column goes back to what was read.
    for (QLineEdit* e : std::as_const(validatedEdits_)) {
        db::Query* row = controls_->datasetOf(e);
        if (!row || !row->isOpen() || row->isEmpty())
            continue;
        const db::Field column = row->fieldByName(controls_->columnOf(e));
        // A value equal to the one read passes without a query. An old entry that has since left
        // its table therefore does not block saving something else.
        if (column.asString() == lookupsRead_.value(e) || validate(e, column.asString()))
            continue;
        column.setAsString(lookupsRead_.value(e));
        controls_->load(row);
        return false;
    }
    // The invoice counters: an empty edit is 0; anything else must be a
    // whole number, never read as 0.
    for (QLineEdit* e : {EdNotaFiscal, EdNotaFiscalServico}) {
        // The zero is written into the edit, not only assumed, so the comparison with the shown
        // text and the later conversion see the same value.
        if (e->text().trimmed().isEmpty())
            e->setText(u"0"_s);
        const QString label = e == EdNotaFiscal ? u"o contador Nota Fiscal"_s : u"o contador Nota Fiscal Serviços"_s;
        // A sign is refused as any other mark: a counter is never negative.
        const QString typed = e->text().trimmed();
        // A counter left as shown is not checked again. A text such as "-5" is handed on as an
        // empty one, which the check refuses; a truly empty edit cannot come this way, as it was
        // turned into "0" just before.
        if (e->text() != (e == EdNotaFiscal ? shownNotaFiscal_ : shownNotaServico_)
            && !ui::runGuarded([&] { shell::ValidateIntegerText(typed.startsWith(u'-') ? QString() : typed, label, e); }))
            return false;
    }
    // 1. The workstation row.
    if (ConfigGrL.state() != db::DatasetState::Browse && ConfigGrL.state() != db::DatasetState::Inactive)
        ConfigGrL.post();
    // The rental counter's row.
    if (ConfigCn.state() == db::DatasetState::Edit || ConfigCn.state() == db::DatasetState::Insert)
        ConfigCn.post();
    // 2. The country profile file.
    const QString country = CbPais->currentText();
    // Step 4 recognises a new country by comparing the box with the settings. The profile must
    // therefore not be loaded again between this line and that comparison.
    if (!country.isEmpty())
        hub_.WriteCountryProfile(country);
    // 3. The network row, with its before-post rule.
    if (ConfigGr.isOpen()) {
        // The row is put in edit and posted even when no field changed, so the empty titles are
        // filled in at any save.
        EditRow(ConfigGr);
        ConfigGr.post();
    }
    // 4. Another country: the price names follow its currency.
    if (!country.isEmpty() && country != shell::cfg::get(hub_.settings, shell::cfg::GlobalPais) && ConfigGr.isOpen()) {
        // "BRASIL" gives R$ and "ANGOLA" gives Kz. Anything else gets the yen sign, character 165,
        // which in the present list means "JAPÃO"; a fourth country would need a case of its own.
        const QString symbol = country == u"BRASIL"_s ? u"R$"_s : country == u"ANGOLA"_s ? u"Kz"_s : QString(QChar(165));
        const QString current = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
        const std::pair<const char*, const char*> names[] = {{"nomeprecovenda", " Venda"},
                                                             {"nomeprecorevenda", " Revenda"},
                                                             {"nomeprecopromocao", " Promoção"},
                                                             {"nomeprecopromocaorevenda", " Promoção Revenda"}};
        // The row was posted in step 3, so it has to be put in edit again before the names are
        // changed.
        EditRow(ConfigGr);
        for (const auto& [column, suffix] : names) {
            const QString name = QLatin1String(column);
            if (!ConfigGr.hasField(name))
                continue;
            // Only names that hold the old currency symbol are rewritten: "R$ Venda" becomes "Kz
            // Venda" after a change from BRASIL to ANGOLA, while a name of the user's own is kept.
            // The test for an empty symbol is needed because any text contains the empty one, and
            // all names would be replaced.
            if (!current.isEmpty() && ConfigGr.fieldByName(name).asString().contains(current))
                ConfigGr.fieldByName(name).setAsString(symbol + QString::fromUtf8(suffix));
        }
        ConfigGr.post();
        // Loaded only now, because the loop above still needed the old symbol from the settings.
        hub_.LoadCountryProfile();
    }
    // 5. The invoice counters, only when their edits were changed: a till
    // may have advanced them meanwhile.
    const bool invoiceChanged = EdNotaFiscal->text() != shownNotaFiscal_;
    const bool serviceChanged = EdNotaFiscalServico->text() != shownNotaServico_;
    // The counter row may also have been put in edit through a control bound to it, so its state
    // counts as well as the two invoice edits.
    const bool countersEdited = Contador.state() == db::DatasetState::Edit || Contador.state() == db::DatasetState::Insert;
    if ((invoiceChanged || serviceChanged || countersEdited) && Contador.isOpen()) {
        EditRow(Contador);
        // Each number is written only if its own edit changed. Changing the service counter leaves
        // the invoice counter out of it.
        if (invoiceChanged)
            Contador.fieldByName(u"NUMNOTAFISCAL"_s).setAsInteger(shell::ParseIntegerText(EdNotaFiscal->text()));
        if (serviceChanged)
            Contador.fieldByName(u"numnotafiscalservico"_s)
                .setAsInteger(shell::ParseIntegerText(EdNotaFiscalServico->text()));
        Contador.post();
    }
    // 6. and 7.
    ui::ShowMessageBox(u"Alterações Gravadas !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    // After the posts the stored values become the new reference for the look-up checks.
    // AssimilaLocal does the same for the counters, so leaving straight after a save asks nothing.
    rememberLookups();
    controls_->load();
    AssimilaLocal();
    // 8. The workshop logo, while its tab is the one shown, goes to its files.
    auto* workshop = page(u"PgOficina"_s)->findChild<QTabWidget*>(u"PgOficinaAbas"_s);
    if (workshop && workshop->currentWidget() == WorkshopLogoTab && ConfigGr.isOpen() && !ConfigGr.isEmpty()) {
        // The column holds the picture as bytes, which are decoded here and written in two
        // formats, the JPG at its highest quality. When the column is empty or unreadable, the
        // image is null and the existing files stay.
        QImage logo;
        logo.loadFromData(ConfigGr.fieldByName(u"logomarcaoficina"_s).asBytes());
        if (!logo.isNull()) {
            logo.save(hub_.inProgramFolder(u"bmp/logoverso.bmp"_s), "BMP");
            logo.save(hub_.inProgramFolder(u"bmp/logoverso.jpg"_s), "JPG", 100);
        }
    }
    return true;
}

// Leaves the screen, asking first when something is unsaved. Any answer but "SIM" closes without
// saving, and closeRows then cancels the pending edits.
void TConfiguracaoGlobal::SaidaClick()
{
    // What was typed (or chosen) and not saved; the invoice counters only
    // when their edits changed.
    const bool changed = controls_->hasUnsavedChanges() || ConfigCn.state() == db::DatasetState::Edit
                         || ConfigCn.state() == db::DatasetState::Insert || EdNotaFiscal->text() != shownNotaFiscal_
                         || EdNotaFiscalServico->text() != shownNotaServico_;
    if (changed) {
        const QString answer = ui::ShowMessageBox(
            shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + u", Deseja Gravar as Alterações da Configuração ?"_s, u"Responda-me"_s,
            u"?"_s);
        // A value refused by its column keeps the screen open.
        if (answer == u"SIM"_s && !GravarConfigClick())
            return;
    }
    // Closing the dialog leads to done, where the rows are cancelled and closed.
    close();
}

// Opens the F3 list of the field beside the picture and lets it write the chosen value straight
// into the row. The value does not pass the edit's rule on that way, which is why
// GravarConfigClick checks the look-up fields again.
void TConfiguracaoGlobal::CapturaClick(QToolButton* picture)
{
    const Lookup lookup = lookups_.value(picture);
    // A picture that was not registered gives an empty entry with no edit, and the click does
    // nothing.
    if (!lookup.edit)
        return;
    // The typed text is handed to the row before the list opens, and the row is put in edit so
    // that the list can write into it. The load at the end shows the result in the controls.
    controls_->commit(lookup.edit);
    EditRow(*lookup.row);
    shell::OpenF3Lookup(hub_, lookup.table, lookup.database, lookup.valueColumn, QString(), QString(), lookup.title, 250,
                        0, 0, 300, shell::FieldTarget{lookup.row, lookup.column}, lookup.valueColumn, lookup.filter,
                        nullptr, QString(), true);
    controls_->load(lookup.row);
}

// Tells whether the text exists in the table named by the edit's rule: with the customer rule, "
// Loja " is trimmed and looked up as "Loja" in the column fantasia of cliente. An empty text, or
// an edit without a readable rule, passes. On a miss it shows a message and sends the focus back.
bool TConfiguracaoGlobal::validate(QLineEdit* edit, const QString& text)
{
    // Sending the focus back makes the edit that had just taken it leave in
    // turn: two edits holding unknown contents would send it back and forth
    // without end. The one being sent back to is checked again when left.
    static bool sendingBack = false;
    const RuleParts rule = parseRule(edit->toolTip());
    const QString value = text.trimmed();
    if (value.isEmpty() || rule.table.isEmpty())
        return true;
    db::Query scratch(&hub_.ZivaraRede);
    const bool found = hub_.sql().LocateFields(scratch, hub_.ZivaraRede, rule.table.toLower(), rule.key, value, rule.fields,
                                               rule.where);
    scratch.close();
    // While the focus is being sent back, the other edit's check still gives its result but shows
    // no message and moves no focus. That ends the exchange after one step.
    if (found || sendingBack)
        return found;
    ui::ShowMessageBox(nickname() + u", Conteúdo Inexistente ["_s + value + u"] !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                       ui::clRed);
    // The focus is asked for a second time once the event loop runs again, since the focus change
    // under way may still move it after the direct call below.
    QPointer<QLineEdit> back(edit);
    QTimer::singleShot(0, this, [back] {
        if (back && back->isVisible())
            back->setFocus();
    });
    if (edit->isVisible()) {
        // The flag is set only for the direct setFocus, which makes the other edit lose the focus
        // and check itself at once. It returns to its old value at the end of the block, also when
        // an exception passes.
        const QScopedValueRollback guard(sendingBack, true);
        edit->setFocus();
    }
    return false;
}

// Notes the value of each checked field as read from its row. A field whose row is closed or empty
// gets no entry, and a later look-up in the list then gives an empty text.
void TConfiguracaoGlobal::rememberLookups()
{
    lookupsRead_.clear();
    for (QLineEdit* e : std::as_const(validatedEdits_)) {
        const db::Query* row = controls_->datasetOf(e);
        if (row && row->isOpen() && !row->isEmpty())
            lookupsRead_.insert(e, row->fieldByName(controls_->columnOf(e)).asString());
    }
}

// Handles the keys, focus, double clicks and help requests of all the screen's controls in one
// place. Returning true keeps the event from the control; breaking out of the switch passes it on.
bool TConfiguracaoGlobal::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Any key pressed in a control counts as activity and restarts the idle time.
        hub_.clock().restartIdleTimer();
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // A decimal point typed in the interest and the discount is a comma.
        if (edit && key->text() == u"."_s
            && (controls_->columnOf(edit).compare(u"jurosmora"_s, Qt::CaseInsensitive) == 0
                || controls_->columnOf(edit).compare(u"descontomaximo"_s, Qt::CaseInsensitive) == 0)) {
            // insert puts the comma at the cursor and replaces a selection, as typing would. The
            // point itself is swallowed, or both would appear.
            edit->insert(u","_s);
            return true;
        }
        // Delete clears the whole backup time and stores that at once, wherever the cursor stands
        // in the text.
        if (watched == controls_->controlOf(u"backupprogramado"_s) && key->key() == Qt::Key_Delete) {
            ui::runGuarded([&] { DbHorarioBackupKeyDown(); });
            return true;
        }
        // Delete in a drop-down list clears its column.
        if (auto* box = qobject_cast<QComboBox*>(watched); box && key->key() == Qt::Key_Delete && controls_->isBound(box)) {
            ui::runGuarded([&] {
                db::Query* row = controls_->datasetOf(box);
                // The column is emptied in the row, not in the box. AssimilaLocal then loads the
                // row's controls, so another box on the same column follows as well.
                EditRow(*row);
                row->fieldByName(controls_->columnOf(box)).setAsString(QString());
                AssimilaLocal();
            });
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // The default company is chosen from the company table.
        if (watched == controls_->controlOf(u"empresalocal"_s)) {
            // The list opens only when the user enters the field by Tab or mouse. When its window
            // closes, the focus comes back for another reason, and reacting to that would open the
            // list again without end.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
                auto* target = static_cast<QLineEdit*>(watched);
                // The lower left corner of the edit in screen coordinates, so that the list opens
                // directly beneath it, as wide as the edit and ten times as high.
                const QPoint below = target->mapToGlobal(QPoint(0, target->height()));
                ui::runGuarded([&] {
                    shell::OpenComboLookup(hub_, u"empresa"_s, u"zivararede"_s, u"descricao"_s, QString(),
                                           target->width(), below.x(), below.y(), target->height() * 10, target, true,
                                           shell::FieldTarget{}, nullptr);
                });
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A shortcut picture is cleared, a shortcut program chosen.
        if (auto* button = qobject_cast<QToolButton*>(watched); button && shortcutButtons_.contains(button)) {
            ui::runGuarded([&] { LimparBotar(button); });
            return true;
        }
        if (auto* program = qobject_cast<QLineEdit*>(watched); program && shortcutPrograms_.contains(program)) {
            ui::runGuarded([&] { EscolheExecutavel(program); });
            return true;
        }
        break;
    case QEvent::ContextMenu:
        // When a help topic was shown, the control's own context menu is suppressed; otherwise the
        // event takes its normal way.
        if (shell::ShowHelpTopicOf(hub_, watched))
            return true;
        break;
    default:
        break;
    }
    return ui::Screen::eventFilter(watched, event);
}

// The dialog's end runs through here. The flag makes a second call skip the clean-up, and the rows
// are closed before the base class ends the dialog, while the controls still exist.
void TConfiguracaoGlobal::done(int result)
{
    if (!closing_) {
        closing_ = true;
        closeRows();
    }
    ui::Screen::done(result);
}

// Cancels each row before closing it, so that changes not posted are dropped and not stored. The
// rows saved by GravarConfigClick are already posted by then.
void TConfiguracaoGlobal::closeRows()
{
    ui::runGuarded([this] {
        // The reader test's port lives as long as the screen.
        ComPort1->close();
        Contador.cancel();
        Contador.close();
        Migratxt.close();
        // The company logo goes to the image handed over, else the default.
        if (image_) {
            // The logo is read before ConfigGr is closed below. With no row, no logomarca column
            // or a picture that cannot be decoded, the pixmap stays null and lg.bmp is used.
            QPixmap logo;
            if (ConfigGr.isOpen() && !ConfigGr.isEmpty() && ConfigGr.hasField(u"logomarca"_s))
                logo.loadFromData(ConfigGr.fieldByName(u"logomarca"_s).asBytes());
            if (logo.isNull())
                logo.load(hub_.inProgramFolder(u"bmp/lg.bmp"_s));
            image_->setPixmap(logo);
        }
        ConfigGr.cancel();
        ConfigGr.close();
        ConfigGrL.cancel();
        ConfigGrL.close();
        ConfigCn.cancel();
        ConfigCn.close();
        // Called last, when the rows are closed and the dropped edits are gone, so that it works
        // on what was really stored.
        data::moduleOf(hub_).CarregaConfiguracao();
    });
}

} // namespace admin::internal
