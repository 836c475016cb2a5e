// The help window: opening a context, the topic shown, the see-also links
// and the way back, the search page. The authoring page is in
// helpauthoring.cpp, the listings in helpprint.cpp.
#include "comms/helpzivara.h"
#include "comms/webzivara.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/activity.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QFileInfo>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

namespace comms::internal {

using namespace Qt::StringLiterals;

namespace {

// Topics stored under this module are read together with those of the running module.
const QString kGeral = u"GERAL"_s;
// The fuel station also reads the point of sale's topics.
const QString kFuelModule = u"PETRAX"_s;
const QString kPointOfSale = u"REZORU RO ZOVED"_s;

QString q(const QString& text) { return db::quote(text); }

// The modules whose topics a module reads, as a condition on `Modulo`.
QString modulesOf(const QString& module)
{
    QString condition = u"Modulo="_s + q(kGeral) + u" or Modulo="_s + q(module);
    if (module == kFuelModule)
        condition += u" or Modulo="_s + q(kPointOfSale);
    return condition;
}

// Topics may be stored as HTML or as plain text, so the format is detected from the content each
// time. Plain text goes through setPlainText, which keeps its line breaks.
void showText(QTextBrowser* view, const QString& text)
{
    if (Qt::mightBeRichText(text))
        view->setHtml(text);
    else
        view->setPlainText(text);
}

} // namespace

// The window is frameless, so it builds its own title bar and close button. The topic query is
// created before the body runs because the grid models built there read from it.
THelpZivara::THelpZivara(shell::HubContext& hub, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hub_(hub),
      dicas_(std::make_unique<db::Query>(&hub.ZivaraRede))
{
    setObjectName(u"HelpZivara"_s);
    setWindowTitle(u" Help Zivara "_s);
    // Closing destroys the window, so a later request builds a new one and reads the module and
    // the authoring rights again.
    setAttribute(Qt::WA_DeleteOnClose);
    module_ = shell::cfg::get(hub_.settings, shell::cfg::NomeModulo);
    const QString fingerprint = shell::cfg::get(hub_.settings, shell::cfg::InfoMaquina).trimmed();
    // An empty fingerprint never grants authoring; without that test, two blank settings would
    // compare equal and open the editing page everywhere.
    authoring_ = !fingerprint.isEmpty() && fingerprint == shell::cfg::get(hub_.settings, shell::cfg::MaquinaAutoriaHelp).trimmed();

    // The title bar: the topic's title and the close button.
    auto* title = ui::panel(this, u"PnTitulo"_s);
    title->setAutoFillBackground(true);
    const shell::Panels& panels = hub_.panels();
    QPalette p = title->palette();
    p.setColor(QPalette::Window, ui::toQColor(panels.CorSolidaColor));
    p.setColor(QPalette::WindowText, ui::toQColor(panels.CorSolidaFontColor));
    title->setPalette(p);
    LbTitulo = ui::label(title, u"LbTitulo"_s);
    QFont bold = LbTitulo->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    LbTitulo->setFont(bold);
    BtFechar = ui::button(title, u"BtFechar"_s, u"X"_s, Qt::NoFocus);
    BtFechar->setAutoDefault(false);
    const QString inactive = hub_.inProgramFolder(u"bmp/fecharinativo.bmp"_s);
    // The picture replaces the X only when the file exists, so the button always shows something
    // to click.
    if (QFileInfo::exists(inactive)) {
        BtFechar->setIcon(QIcon(inactive));
        BtFechar->setText(QString());
    }
    // The filter receives Enter and Leave, which swap the button's picture in eventFilter.
    BtFechar->installEventFilter(this);
    connect(BtFechar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    ui::layout::Row{ui::layout::Margins{8, 2, 8, 2}, ui::layout::with(LbTitulo).stretch(1), BtFechar}.attachTo(title);

    // The menu.
    Menu = new QMenuBar(this);
    Menu->setObjectName(u"Menu"_s);
    VejaTambem = Menu->addMenu(u"Veja Tambem"_s);
    VejaTambem->setObjectName(u"VejaTambem"_s);
    // The menu items are created once, hidden, and relabelled by DepoisScroll for each topic. Each
    // captures its own index, which ReferenciaClick uses to find the title it stands for.
    for (int i = 0; i < kSeeAlso; ++i) {
        QAction* a = VejaTambem->addAction(QString());
        a->setObjectName(u"Referencia"_s + QString::number(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, ui::guarded([this, i] { ReferenciaClick(i); }));
        Referencia.at(size_t(i)) = a;
    }
    Voltar1 = Menu->addAction(u"&Voltar"_s);
    Voltar1->setObjectName(u"Voltar1"_s);
    // Disabled until a see-also link has been followed; the context that opened the window is not
    // a step to go back from.
    Voltar1->setEnabled(false);
    connect(Voltar1, &QAction::triggered, this, ui::guarded([this] { Voltar1Click(); }));
    QMenu* print = Menu->addMenu(u"Imprimir"_s);
    Indice = print->addAction(u"Índice"_s);
    TodosTopicos = print->addAction(u"Todos os Tópicos"_s);
    TopicoFoco = print->addAction(u"Tópico em Foco"_s);
    ResumoModulo = print->addAction(u"Resumo do Módulo "_s);
    connect(Indice, &QAction::triggered, this, ui::guarded([this] { IndiceClick(); }));
    connect(TodosTopicos, &QAction::triggered, this, ui::guarded([this] { TodosTopicosClick(); }));
    connect(TopicoFoco, &QAction::triggered, this, ui::guarded([this] { ImprimirClick(); }));
    connect(ResumoModulo, &QAction::triggered, this, ui::guarded([this] { ResumoModuloClick(); }));
    Sada1 = Menu->addAction(u"Saída"_s);
    connect(Sada1, &QAction::triggered, this, [this] { done(QDialog::Rejected); });

    // A hidden list used as a stack: the newest context or title is the last item. It is never put
    // in the layout.
    Rastro = new QListWidget(this);
    Rastro->setObjectName(u"Rastro"_s);
    Rastro->hide();

    Pagina = new QTabWidget(this);
    Pagina->setObjectName(u"Pagina"_s);
    buildHelpPages();
    buildAuthoringPage();
    ui::layout::Column{ui::layout::Margins{}, title, Menu, ui::layout::with(Pagina).stretch(1)}.attachTo(this);
    // Connected after the pages are built, because adding the first tab already emits
    // currentChanged and PaginaChange would run on a half-built window.
    connect(Pagina, &QTabWidget::currentChanged, this, ui::guarded([this] { PaginaChange(); }));
    resize(650, 500);
    hub_.panels().TipoVideo(this);
    ui::watchActivity(this, [this] { hub_.clock().restartIdleTimer(); });
}

THelpZivara::~THelpZivara() = default;

void THelpZivara::buildHelpPages()
{
    PgAjuda = new QWidget(Pagina);
    PgAjuda->setObjectName(u"PgAjuda"_s);
    topicModel_ = new ui::QueryGridModel(this);
    // The model asks for the query through a function and shares dicas_ with the rest of the
    // window, so the grid's current row and the topic shown are the same record.
    topicModel_->bind([this] { return dicas_.get(); });
    topicModel_->setColumns({{u"Topico"_s, u"Assunto Resumido"_s}});
    DbgTopicos = shell::browseGrid(PgAjuda, u"DbgTopicos"_s, topicModel_, {260}, this);
    DbgTopicos->setFixedWidth(280);
    // Grid rows count from 0 and query records from 1, hence the -1 one way and the +1 the other:
    // grid row 4 is record 5. A move is refused while an edit is pending, so the record being
    // written is not left by a click on another topic.
    shell::followRows(DbgTopicos, showingRow_, [this] { return dicas_->recNo() - 1; }, [this](int row) {
        if (editPending() || !dicas_->moveTo(row + 1))
            return false;
        DepoisScroll();
        return true;
    });
    DbDescricao = new QTextBrowser(PgAjuda);
    DbDescricao->setObjectName(u"DbDescricao"_s);
    DbDescricao->installEventFilter(this);
    ui::layout::Row{ui::layout::Margins{2, 2, 2, 2}, DbgTopicos, ui::layout::with(DbDescricao).stretch(1)}.attachTo(PgAjuda);
    Pagina->addTab(PgAjuda, u"Ajuda"_s);

    PgPesquisar = new QWidget(Pagina);
    PgPesquisar->setObjectName(u"PgPesquisar"_s);
    BuscaNome = ui::edit(PgPesquisar, u"BuscaNome"_s, 320);
    ui::installFocusColours(BuscaNome);
    BuscaNome->installEventFilter(this);
    // Uses textEdited, which fires for typing only. Code elsewhere can therefore set or clear the
    // field without starting a search.
    connect(BuscaNome, &QLineEdit::textEdited, this, ui::guarded([this] { searchKey(); }));
    TreeHelp = new QTreeWidget(PgPesquisar);
    TreeHelp->setObjectName(u"TreeHelp"_s);
    TreeHelp->setHeaderHidden(true);
    TreeHelp->setFixedWidth(300);
    connect(TreeHelp, &QTreeWidget::currentItemChanged, this, ui::guarded([this] { TreeHelpChange(); }));
    TextoBusca = new QTextBrowser(PgPesquisar);
    TextoBusca->setObjectName(u"TextoBusca"_s);
    ui::layout::Column{ui::layout::Margins{4, 4, 4, 4},
                       ui::label(PgPesquisar, u"LbBusca"_s, u"Digite as Primeiras Letras do Assunto que você está Procurando.."_s),
                       BuscaNome,
                       ui::layout::Row{TreeHelp, ui::layout::with(TextoBusca).stretch(1)}}
        .attachTo(PgPesquisar);

    PgRegras = new QWidget(Pagina);
    PgRegras->setObjectName(u"PgRegras"_s);
    auto* rules = new QPlainTextEdit(PgRegras);
    rules->setObjectName(u"Regras"_s);
    rules->setReadOnly(true);
    rules->setPlainText(u"1 - O Sistema Geral é indicado para tópicos comuns.\n"
                        u"2 - se o Topico comum tiver nome de objeto diferente deixar em branco o Topico \n"
                        u"do sistema para que não apareça duplicado \n"
                        u"na \n"
                        u"busca."_s);
    ui::layout::Column{ui::layout::Margins{4, 4, 4, 4}, rules}.attachTo(PgRegras);
}

QString THelpZivara::currentTitle() const { return dicas_->isOpen() ? dicas_->textOf(u"Topico"_s) : QString(); }

// True while the topic query holds an unsaved change, either to an existing row or to a new one.
// Moving between rows and closing with Esc both depend on it.
bool THelpZivara::editPending() const
{
    return dicas_->state() == db::DatasetState::Edit || dicas_->state() == db::DatasetState::Insert;
}

// The one route by which the window changes its set of topics. A pending edit is discarded first,
// then both grids are reloaded and the first row becomes current. DepoisScroll runs at the end
// even when nothing was found, so the title, text and links do not stay on the previous topic.
void THelpZivara::open(const QString& sql)
{
    if (editPending())
        dicas_->cancel();
    hub_.sql().OpenQueryRetrying(*dicas_, hub_.ZivaraRede, sql, false);
    // Raised while the code itself reloads and positions the grid, so that followRows can tell
    // these moves from the user's. It must be lowered again before returning, or the grid would
    // stop driving the topic.
    showingRow_ = true;
    topicModel_->reload();
    if (dicasModel_)
        dicasModel_->reload();
    if (dicas_->isOpen() && !dicas_->isEmpty()) {
        dicas_->first();
        DbgTopicos->setCurrentIndex(topicModel_->index(0, 0));
    }
    showingRow_ = false;
    DepoisScroll();
}

void THelpZivara::moduleTopics()
{
    // The common topics and the module's, rows without a title left out.
    QString modules = u"Modulo="_s + q(module_) + u" or Modulo="_s + q(kGeral);
    // The fuel module gets a third source of topics, the same rule modulesOf applies.
    if (module_ == kFuelModule)
        modules = u"Modulo="_s + q(module_) + u" or Modulo="_s + q(kPointOfSale) + u" or Modulo="_s + q(kGeral);
    open(u"select * from dicas where ("_s + modules + u") and Topico<>'' order by topico"_s);
}

// With no context the module's whole list is opened. Otherwise the context is looked up, and if it
// has no topic the outcome depends on the workstation: readers fall back to the module's list,
// while the authoring station starts a new row for it.
void THelpZivara::MontaHelp(const QString& context)
{
    hub_.panels().ShowStatusPanel(u"Montando Ajuda Zivara, Aguarde..."_s);
    const QString module = shell::cfg::get(hub_.settings, shell::cfg::NomeModulo);
    if (context.isEmpty()) {
        moduleTopics();
    } else {
        // The context goes on the trail first, so the way back from the see-also links ends at the
        // topic the window was opened for.
        Rastro->addItem(context);
        open(u"select * from dicas where Contexto="_s + q(context) + u" and ("_s + modulesOf(module) + u") order by topico"_s);
        // Kept before the master is followed, since that second open replaces the rows this answer
        // is about.
        const bool found = !dicas_->isEmpty();
        if (!authoring_) {
            Pagina->setTabVisible(Pagina->indexOf(PgMontando), false);
            Pagina->setTabVisible(Pagina->indexOf(PgRegras), false);
        }
        if (found) {
            // A row that only points to a master shows the master's topic.
            const QString master = dicas_->textOf(u"Master"_s);
            // For example, a row with Contexto "BtSalvar" and Master "Gravar" leads to a second
            // query for Contexto "Gravar". This one has no module condition, so the master may
            // belong to another module. Only one step is followed.
            if (master != dicas_->textOf(u"Contexto"_s))
                open(u"select * from dicas where Contexto="_s + q(master) + u" order by topico"_s);
            Pagina->setCurrentWidget(PgAjuda);
        } else if (!authoring_) {
            moduleTopics();
            Pagina->setCurrentWidget(PgAjuda);
        } else {
            // A topic to write for the context.
            Pagina->setCurrentWidget(PgMontando);
            // Appended after the page switch, because changing the tab runs PaginaChange and with
            // it prepareAuthoring. The four fields are then filled so the author starts from a row
            // already tied to this context.
            dicas_->append();
            storeTyped(u"Data"_s, shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
            storeTyped(u"Modulo"_s, module);
            storeTyped(u"Contexto"_s, context);
            // Pointing the row at its own context makes it its own master, so the next lookup
            // shows it directly instead of following a reference.
            storeTyped(u"Master"_s, context);
            dicasModel_->reload();
            // The grid's last row is made current and focused, ready for typing.
            DbgDicas->setCurrentIndex(dicasModel_->index(dicasModel_->rowCount() - 1, 0));
            DbgDicas->setFocus();
        }
    }
    BuscaNome->setText(currentTitle());
    setWindowTitle(u"Help Zivara [ "_s + module + u" ] [ "_s + context + u" ]"_s);
    // The window may already be open from an earlier request; then it is only brought forward,
    // keeping the size the user gave it.
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        showMaximized();
    }
    if (Pagina->currentWidget() == PgAjuda)
        DbDescricao->setFocus();
}

void THelpZivara::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clears the waiting message MontaHelp put in the status panel, now that the window is
    // appearing.
    hub_.panels().ShowStatusPanel(QString());
}

// Brings everything around the current record into line with it: title, text, see-also menu and,
// on the authoring station, the editing fields. It must be called after each change of record, as
// open and the grid's row handler do.
void THelpZivara::DepoisScroll()
{
    LbTitulo->setText(currentTitle());
    showText(DbDescricao, dicas_->isOpen() ? dicas_->textOf(u"Descricao"_s) : QString());
    // All items are hidden first, so a topic with two links does not keep the third of the topic
    // before it.
    for (QAction* a : Referencia)
        a->setVisible(false);
    // The field holds one title a line. Blank lines are dropped and the ends trimmed, which also
    // removes a carriage return left by the split.
    const QString seeAlso = dicas_->isOpen() ? dicas_->textOf(u"VejaTambem"_s) : QString();
    QStringList lines;
    for (const QString& line : seeAlso.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    // The menu stays visible but disabled when the topic has no links.
    VejaTambem->menuAction()->setEnabled(!lines.isEmpty());
    // Every item navigates; lines past the last item are left out.
    for (int i = 0; i < std::min<int>(kSeeAlso, int(lines.size())); ++i) {
        QAction* a = Referencia.at(size_t(i));
        // The untouched title is kept as data for the query, because the visible text is altered:
        // "&" marks a shortcut in a menu, so "A & B" has to be written "A && B" to show correctly.
        a->setData(lines.at(i));
        a->setText(QString(lines.at(i)).replace(u'&', u"&&"_s));
        a->setVisible(true);
    }
    if (authoring_)
        showAuthoringRow();
}

void THelpZivara::ReferenciaClick(int item)
{
    // Copied out before open, which ends in DepoisScroll and gives this same menu item the new
    // topic's link.
    const QString title = Referencia.at(size_t(item))->data().toString();
    // The trail receives the topic being opened, not the one being left; Voltar1Click relies on
    // this when it drops the entry for the current title.
    Rastro->addItem(title);
    open(u"select * from dicas where Topico="_s + q(title));
    BuscaNome->setText(title);
    Voltar1->setEnabled(true);
}

// Goes back one step. Suppose the window opened on context "BtSalvar" and the link "Excluir" was
// followed: the trail is BtSalvar, Excluir. The first loop drops Excluir because it is on screen,
// then BtSalvar is opened and removed, and the empty trail disables the command.
void THelpZivara::Voltar1Click()
{
    auto last = [this] { return Rastro->count() ? Rastro->item(Rastro->count() - 1)->text() : QString(); };
    // takeItem hands ownership to the caller, so each removed entry is deleted here. It is a loop
    // because the same title can stand at the end several times when a link to it was followed
    // repeatedly.
    while (Rastro->count() && last() == currentTitle())
        delete Rastro->takeItem(Rastro->count() - 1);
    if (Rastro->count() && last() != currentTitle()) {
        // Trail entries are contexts or titles.
        const QString entry = last();
        // The entry does not record which kind it is, so both columns are tried.
        open(u"select * from dicas where contexto="_s + q(entry) + u" or topico="_s + q(entry));
        BuscaNome->setText(entry);
        delete Rastro->takeItem(Rastro->count() - 1);
    }
    if (!Rastro->count())
        Voltar1->setEnabled(false);
}

// Entering the search page reloads the module's titled topics and rebuilds the tree, so topics
// written since the last visit appear. Entering the authoring page hands over to prepareAuthoring.
void THelpZivara::PaginaChange()
{
    if (Pagina->currentWidget() == PgPesquisar) {
        // Saved before the reload, which moves to the first row; the title is then located again
        // so the reader returns to the same topic.
        const QString before = currentTitle();
        BuscaNome->clear();
        open(u"select * from dicas where ("_s + modulesOf(shell::cfg::get(hub_.settings, shell::cfg::NomeModulo))
             + u") and Topico<>'' order by topico"_s);
        if (!before.isEmpty() && dicas_->locate(u"Topico"_s, {before}, true)) {
            // The query already stands on the located record, so the grid is moved with the flag
            // raised and DepoisScroll is called by hand to refresh the text and links.
            showingRow_ = true;
            DbgTopicos->setCurrentIndex(topicModel_->index(dicas_->recNo() - 1, 0));
            showingRow_ = false;
            DepoisScroll();
        }
        MontaTree();
        BuscaNome->setFocus();
    } else if (Pagina->currentWidget() == PgMontando) {
        prepareAuthoring();
    }
}

// Builds two levels, modules and their titles, with one query for the module names and another for
// each module. Every module in the table is included, not just those the running module reads.
void THelpZivara::MontaTree()
{
    const ui::WaitCursor wait;
    // Clearing and filling the tree can change its current item, which would run TreeHelpChange
    // and replace the topics in the middle of the rebuild.
    TreeHelp->blockSignals(true);
    TreeHelp->clear();
    db::Query modules(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(modules, hub_.ZivaraRede, u"select distinct modulo from dicas order by modulo"_s, false);
    for (modules.first(); !modules.eof(); modules.next()) {
        const QString module = modules.textOf(u"modulo"_s);
        // The item belongs to the tree through its parent argument, and each title in turn to its
        // module's item, so clear() frees them all.
        auto* root = new QTreeWidgetItem(TreeHelp, {shell::CapitalizeWords(module)});
        db::Query titles(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(titles, hub_.ZivaraRede,
                                     u"select modulo,topico from dicas where modulo="_s + q(module)
                                         + u" and topico<>'' order by modulo,topico"_s,
                                     false);
        for (titles.first(); !titles.eof(); titles.next())
            new QTreeWidgetItem(root, {shell::CapitalizeWords(titles.textOf(u"topico"_s))});
    }
    TreeHelp->blockSignals(false);
}

void THelpZivara::TreeHelpChange()
{
    // There is no current item when the tree is empty or the selection was lost.
    QTreeWidgetItem* item = TreeHelp->currentItem();
    if (!item)
        return;
    open(u"select * from dicas where topico="_s + q(item->text(0)));
    // open has already updated the help page's text; the search page has its own pane, which is
    // filled here from the same record.
    showText(TextoBusca, dicas_->isOpen() ? dicas_->textOf(u"Descricao"_s) : QString());
}

void THelpZivara::searchKey()
{
    hub_.clock().restartIdleTimer();
    // A lower-case field; the typed text is looked for anywhere in the
    // titles and the texts of every module.
    const int at = BuscaNome->cursorPosition();
    // Setting the text from code does not emit textEdited, so this does not call itself again. It
    // does send the cursor to the end, so the position is saved and restored; otherwise typing in
    // the middle of a word would jump.
    BuscaNome->setText(BuscaNome->text().toLower());
    BuscaNome->setCursorPosition(at);
    // The wildcards are added before quoting, so they are part of the literal. An emptied field
    // gives "%%", which matches every topic that has a title.
    const QString like = q(u"%"_s + BuscaNome->text() + u"%"_s);
    open(u"select * from dicas where (Topico<>'') and (topico like "_s + like + u" or descricao like "_s + like + u")"_s);
    showText(TextoBusca, dicas_->isOpen() ? dicas_->textOf(u"Descricao"_s) : QString());
}

// Handles the events of several child widgets in one place: the close button's hover, a click on
// the picture and certain keys. Returning true ends the event here; false lets the widget handle
// it as well.
bool THelpZivara::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == BtFechar && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const QString picture = hub_.inProgramFolder(event->type() == QEvent::Enter ? u"bmp/fecharativo.bmp"_s
                                                                                    : u"bmp/fecharinativo.bmp"_s);
        if (QFileInfo::exists(picture))
            BtFechar->setIcon(QIcon(picture));
        // The button still needs the event for its own hover state.
        return false;
    }
    if (watched == Foto && event->type() == QEvent::MouseButtonPress) {
        // Any picture, shown large.
        ui::runGuarded([this] {
            // Cancelling the dialog gives an empty name and the present picture stays. A chosen
            // one is scaled to the label while keeping its proportions.
            const QString file = ui::OpenFileName(this, u"Figuras|*.bmp;*.jpg;*.jpeg"_s, hub_.inProgramFolder(u"help/bmp"_s));
            if (!file.isEmpty())
                Foto->setPixmap(QPixmap(file).scaled(Foto->size(), Qt::KeepAspectRatio));
        });
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Down leads from the search field into the tree, so a result can be picked without the mouse.
    if (watched == BuscaNome && key->key() == Qt::Key_Down) {
        TreeHelp->setFocus();
        return true;
    }
    // The authoring grid's own key handler comes first; only what it does not take goes on to the
    // Esc test below.
    if (watched == DbgDicas) {
        bool taken = false;
        ui::runGuarded([&] { taken = DbgDicasKey(key); });
        if (taken)
            return true;
    }
    // Esc in the texts and the authoring grid closes the window when no
    // edit is pending.
    if (key->key() == Qt::Key_Escape
        && (watched == DbDescricao || watched == EdDescricao || watched == EdVejaTambem || watched == BuscaVejaTambem
            || watched == DbgDicas || watched == DbgTopicos)) {
        // With an edit pending, Esc does nothing but is still consumed, since otherwise the
        // dialog's default handling would close the window and lose the text.
        if (!editPending())
            done(QDialog::Rejected);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing passes through here: the button, the menu, Esc and the system's close. The
// edit is cancelled before the query closes, and the grids are reloaded so they do not keep rows
// of a closed query. The base call comes last because it sets off the window's deletion.
void THelpZivara::done(int result)
{
    if (editPending())
        dicas_->cancel();
    dicas_->close();
    topicModel_->reload();
    if (dicasModel_)
        dicasModel_->reload();
    QDialog::done(result);
}

// Lets other screens open these two windows by name, without including their classes.
void registerHelpAndBrowser()
{
    shell::Screens::registerOpener(comms::screens::MontaHelp, [](const shell::ScreenRequest& r) {
        // One help window, reused by every request while it is open.
        THelpZivara* help = shell::Screens::openSingle<THelpZivara>([&] { return new THelpZivara(r.hub, r.parent); },
                                                                    [](THelpZivara&) { return true; });
        // Runs for a new window and a reused one alike. A request without arguments gives an empty
        // context, which lists the module's topics.
        help->MontaHelp(r.args.value(0));
    });
    shell::Screens::registerOpener(comms::screens::TWebZivara, [](const shell::ScreenRequest& r) {
        bool created = false;
        TWebZivara* web = shell::Screens::openSingle<TWebZivara>([&] { return new TWebZivara(r.hub, r.parent); }, &created);
        // Maximised only when first created, so a browser window already open keeps its size.
        if (created)
            web->showMaximized();
    });
}

} // namespace comms::internal
