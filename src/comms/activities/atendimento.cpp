/*
 * Shows the register of customer activities: a tree of sectors, people and activities on the left,
 * and pages about the chosen activity on the right. The filter panel's boxes become a condition
 * that MontaTree turns into one query and a tree; choosing a node sends its number to
 * showActivity, which fills the pages. A new activity goes through the inclusion panel, driven by
 * the register frame's insert, validate, save and cancel callbacks. The open or concluded table
 * set in tables_ is shared by the filter, the tree and the work object, so a change of mode must
 * reach them together.
 */
#include "comms/activities/atendimento.h"
#include "comms/activities/speedview.h"
#include "finance/api/creditrules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/office.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QSet>
#include <algorithm>
#include <vector>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace comms::internal {

namespace activity = shell::activity;
namespace cfg = shell::cfg;

namespace {

// The grey that marks a box closed to typing. tellReadOnly speaks to the user of grey boxes, so
// this colour and that message belong together.
constexpr auto kReadOnlyColour = "background-color: #E8E8E8;";  // 15263976

// The clock text as the program displays it. It feeds both the SQL literal sent to the server and
// nowMoment, so lateness is judged from the same source on both sides.
QString nowText(shell::HubContext& hub) { return cfg::get(hub.settings, cfg::DataHoraDisplay); }

QDateTime nowMoment(shell::HubContext& hub)
{
    // The text must have exactly this shape, to the minute. Any other text gives an invalid
    // QDateTime, which is why MontaTree tests now.isValid() before it works out an age.
    return QDateTime::fromString(nowText(hub), QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Whether a user's vacation covers a day: an empty end is no vacation, an
// empty start the earliest day.
bool onVacation(const QDate& today, const QDate& start, const QDate& end)
{
    // An invalid end decides alone: with a start on the 10th and no end, the person still counts
    // as present on the 15th.
    if (!end.isValid())
        return false;
    // Both limits belong to the vacation. From the 10th to the 20th, the 10th and the 20th are
    // covered and the 21st is not; without a start, every day up to the 20th is.
    return today <= end && (!start.isValid() || today >= start);
}

// Ticks or clears a whole list. The item named in except is not touched, so it keeps the state it
// had rather than being cleared; an empty except leaves nobody out.
void setChecks(QListWidget* list, bool on, const QString& except = {})
{
    for (int i = 0; i < list->count(); ++i)
        if (except.isEmpty() || list->item(i)->text() != except)
            list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Returns the texts of the ticked items in list order. For IncluirPessoas these are the followers
// that inclusion() puts in the new activity, and for IncluirSetores the sectors that saveInclusion
// turns into people.
QStringList checked(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// Returns every text, ticked or not. saveInclusion hands the whole list of people to membersOf
// next to the ticked sectors.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The picture of a tree node by its role: sector, person, activity,
// overdue, private, concluded.
void setPicture(QTreeWidgetItem* item, const QString& role)
{
    // The roles are plain strings shared with MontaTree. A role missing from this table is drawn
    // with the ordinary file icon, because pictures.value() has that as its default, so a misspelt
    // role shows up as a wrong picture and not as an error.
    static const QHash<QString, QStyle::StandardPixmap> pictures = {
        {QStringLiteral("setor"), QStyle::SP_DirIcon},
        {QStringLiteral("pessoa"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("atividade"), QStyle::SP_FileIcon},
        {QStringLiteral("atrasado"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("privado"), QStyle::SP_MessageBoxCritical},
        {QStringLiteral("concluido"), QStyle::SP_DialogApplyButton},
    };
    // Each picture is made once: a tree holds thousands of nodes.
    static QHash<QString, QIcon> icons;
    // The cache is keyed by role and filled on first use. insert() returns the place of the new
    // entry, so the lines below use the same iterator whether the icon was found or just made.
    auto icon = icons.constFind(role);
    if (icon == icons.constEnd())
        icon = icons.insert(role, QApplication::style()->standardIcon(pictures.value(role, QStyle::SP_FileIcon)));
    // The role stays on the item under Qt::UserRole, so the kind of a node can be read back
    // without parsing its caption or comparing icons.
    item->setData(0, Qt::UserRole, role);
    item->setIcon(0, *icon);
}

void addCheckable(QListWidget* list, const QString& text)
{
    // Giving the list to the constructor appends the item at once. Qt draws a check box on a list
    // item when a check state has been set, so setting Unchecked is what makes the box appear; the
    // flag lets the user change it.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

} // namespace

// Builds the screen in a fixed order. The toolbar comes first because its bar enters the layout
// and holds the gauge; the pages and panels come before loadLists and applyOptions, which use
// their widgets directly; the titles are looked up by name last, once every label exists. No
// activity is read here: MostraTela runs the first filter.
TAtendimento::TAtendimento(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Window), hub_(hub), rules_(hub), tables_(activity::openTables()), work_(hub, tables_)
{
    setObjectName(QStringLiteral("Atendimento"));
    // Qt frees the screen once it is closed, so a pointer to it must not be used after close() has
    // been carried out.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Registro de Atividades"));
    // Enter is handled in eventFilter, which chooses the next box from the rows in view and leaves
    // Enter in the description to make a new line.
    setEnterAsTab(false);
    // Without tracking, Qt sends move events just while a button is held, and mouseMoveEvent could
    // not keep the idle timer back while the user merely moves the mouse.
    setMouseTracking(true);
    // The whole screen (it opens maximised; the size holds until the window
    // system has maximised it).
    resize(1024, 740);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Missing tables are built before anything reads them.
    // The ledger's tables too: the payment writes them, the debits read them.
    hub_.sql().MakeMissingTables(hub_.ZivaraRede, {"atendcli", "andamat", "recpag", "hstconta", "caixa"});
    // This flag opens the system and version boxes, the customer's profile, and the contract and
    // debt checks on a new activity. It is read once here, so a change of the setting shows in the
    // next register opened.
    inHouse_ = cfg::get(hub_.settings, cfg::NomeModulo).toUpper() == QLatin1String("MORVEKHAUS");
    // Chooses the page that showActivity brings to the front: on gives page 1, the activity's
    // boxes, and off gives page 0, the description.
    rightPageActivity_ = cfg::isOn(hub_, cfg::networkOption::duredivdireitaatividade);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    buildToolbar();
    main->addWidget(register_->bar());
    auto* split = new QSplitter(Qt::Horizontal, this);
    main->addWidget(split, 1);
    buildTree();
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The tree's buttons take no focus, so a click on one leaves the focus where the user was
    // working and sets off no focus-out handling in a box.
    auto* refresh = ui::button(left, QStringLiteral("BtRefresh"), QStringLiteral("&Refresh"), Qt::NoFocus);
    refresh->setToolTip(QStringLiteral("Rearumar Arquivo"));
    connect(refresh, &QPushButton::clicked, this, ui::guarded([this] { MontaTree(); }));
    auto* remove = ui::button(left, QStringLiteral("BtExcluirAtividade"), QStringLiteral("&Excluir"), Qt::NoFocus);
    remove->setToolTip(QStringLiteral("Excluir Item"));
    // The right is asked once, when the screen is built; a right granted later takes effect when
    // the register is opened again.
    remove->setEnabled(hub_.rights().UserHasRight(QStringLiteral("duredivexcluir")));
    connect(remove, &QPushButton::clicked, this, ui::guarded([this] { removeActivity(); }));
    auto* cancel = ui::button(left, QStringLiteral("BtCancelarAtividade"), QStringLiteral("Cance&lar"), Qt::NoFocus);
    cancel->setToolTip(QStringLiteral("Cancelar"));
    // Acts when pending_ holds something. Otherwise the click is ignored, so the register's
    // cancelled callback does not run and the focus does not jump to the tree.
    connect(cancel, &QPushButton::clicked, this, ui::guarded([this] {
                if (pending_)
                    register_->cancel();
            }));
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(remove);
    treeButtons->addWidget(refresh);
    treeButtons->addWidget(cancel);
    leftLayout->addLayout(treeButtons);
    leftLayout->addWidget(TreeAtividade, 1);
    split->addWidget(left);
    auto* right = new QSplitter(Qt::Vertical, split);
    buildPages();
    right->addWidget(PaginasDireita);
    right->addWidget(PaginasBaixo);
    // The upper and lower pages share the height 65 to 35, and the tree and the right side share
    // the width 3 to 7 below. showActivity repeats these shares when a side has shrunk to nothing,
    // so change both places together.
    right->setStretchFactor(0, 65);
    right->setStretchFactor(1, 35);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 7);

    buildFilterPanel();
    buildInclusionPanel();
    buildWorkPanels();
    loadLists();
    applyOptions();
    // These captions work as links: eventFilter catches the press and passes the object name to
    // lookupFromTitle. A title added here needs its case there too, and the names come from the
    // "Lb" prefix that the panel builders put before the box or column name.
    for (const char* title : {"LbIncluirAssunto", "LbFtAssunto", "LbAssunto", "LbIncluirPrioridade", "LbIncluirProblema",
                              "LbFtAtividade", "LbCliente", "LbResumoProblema"})
        if (QLabel* l = findChild<QLabel*>(QLatin1String(title))) {
            l->installEventFilter(this);
            l->setCursor(Qt::PointingHandCursor);
        }
    QApplication::restoreOverrideCursor();
}

// ------------------------------------------------------------------ building

void TAtendimento::buildToolbar()
{
    using shell::plainVerb;
    using shell::Standard;
    // Makes an action that opens another screen. The inner function keeps its own copies of key
    // and caption because it runs on a later click, when the arguments of this call are long gone.
    auto standIn = [this](const QString& key, const QString& caption) {
        return [this, key, caption] { shell::Screens::open(hub_, key, {}, this, caption); };
    };
    // Each verb ties a button to a standard act of the register or to a function of this screen.
    // Salvar and Insert are standard acts, so they pass through the rules and callbacks registered
    // further down instead of calling a method here.
    register_ = new shell::RegisterScreen(
        hub_, this, QStringLiteral("Botoes"),
        {plainVerb("Gravar", QStringLiteral("&Salvar"), QStringLiteral("Salvar"), Standard::Save),
         plainVerb("Preview", QStringLiteral("&Preview"), QStringLiteral("Preview de Impressão"),
                   [this] { shell::showCentred(this, PnImprimir, ListaImprimir); }),
         plainVerb("Incluir", QStringLiteral("Insert"), QStringLiteral("Incluir Novo"), Standard::Insert),
         plainVerb("Filtro", QStringLiteral("&Filtro"), QStringLiteral("Filtrar"), [this] {
             shell::showCentred(this, PnFiltro, filterEdits_.value(QStringLiteral("FtCliente")));
         }),
         [&] {
             // The starred button opens the same panel as the plain one. It exists so that the bar
             // can show that a filter is at work; closeFilter offers one of the two at a time.
             shell::Verb v = plainVerb("FiltroAtivo", QStringLiteral("&Filtro*"), QStringLiteral("Filtrar"), [this] {
                 shell::showCentred(this, PnFiltro, filterEdits_.value(QStringLiteral("FtCliente")));
             });
             // The verb shares the place of the one before it in the list, so the order of these
             // entries matters: a verb put between the two would become the one replaced.
             v.inPlaceOfPrevious = true;
             return v;
         }(),
         plainVerb("Telefone", QStringLiteral("Telefone"), QStringLiteral("Agenda de Telefones"),
                   standIn(comms::screens::TAgenda, QStringLiteral("Telefone"))),
         plainVerb("Concluido", QStringLiteral("Concluído"), QStringLiteral("Atendimentos Concluídos"), [this] { switchMode(true); }),
         [&] {
             // The way back from the concluded activities. It shares its place with "Concluido",
             // and switchMode offers the one that leads to the other mode.
             shell::Verb v = plainVerb("Atendimento", QStringLiteral("Atendimento"), QStringLiteral("Atendimento a Clientes"),
                                       [this] { switchMode(false); });
             v.inPlaceOfPrevious = true;
             return v;
         }(),
         plainVerb("Rapidez", QStringLiteral("Rapidez"), QStringLiteral("Velocidade de Atendimento da  Empresa"),
                   [this] {
                       auto* w = new TVxVelocidade(hub_, this);
                       // The view reports whether the activity is open, while showNumber asks
                       // whether it is concluded, hence the negation. An open activity thus
                       // arrives as concluded = false.
                       w->onActivity = [this](const QString& number, bool open) { showNumber(number, !open); };
                       w->setWindowFlag(Qt::Window);
                       w->showMaximized();
                   }),
         plainVerb("Visita", QStringLiteral("Visita"), QStringLiteral("Agenda de Visita"),
                   [this] {
                       shell::Screens::open(hub_, QString(parties::screens::AgendaVisitaEditarCliente),
                                            {cfg::get(hub_.settings, cfg::NomeUsuarioCompleto)}, this, QStringLiteral("Visita"));
                   }),
         plainVerb("Saida", QStringLiteral("Esc"), QStringLiteral("Sair"), [this] { close(); })},
        {.push = true});
    // The gauge lives in the toolbar and stays hidden except while MontaTree builds the branches.
    Gauge = new QProgressBar(register_->bar());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setMaximumWidth(150);
    Gauge->hide();
    if (auto* l = register_->bar()->layout())
        l->addWidget(Gauge);
    // The screen starts unfiltered and with the open activities, so the second button of each pair
    // is withheld at first.
    register_->bar()->setOffered(QStringLiteral("FiltroAtivo"), false);
    register_->bar()->setOffered(QStringLiteral("Atendimento"), false);
    register_->bar()->setEnabled(QStringLiteral("Visita"), hub_.rights().UserHasRight(QStringLiteral("agendavisitaver")));

    // The new activity is the screen's own record: "Insert" opens the
    // inclusion panel, its "&Siga" saves it, its "Esc" cancels it.
    register_->add({.record = true,
                    .takesTyping = false,
                    .ask = {.onClose = false},
                    .rules = {.validate = [this] { return PnInclusao->isVisible() ? validateInclusion() : std::nullopt; },
                              .save = [this]() -> std::optional<shell::Refusal> {
                                  // Two kinds of work share one save. With the inclusion panel in
                                  // view the new activity is written, and a refusal is passed back
                                  // to the frame; otherwise the save goes to BtSalvarClick. The
                                  // panel's visibility is read at the moment of saving, so it must
                                  // not be hidden before this test.
                                  if (PnInclusao->isVisible())
                                      return saveInclusion();
                                  BtSalvarClick();
                                  return std::nullopt;
                              }},
                    .on = {.focus = [this](const shell::Refusal& r) {
                               // A refusal may name the box at fault. An empty name, or one not
                               // found in the inclusion panel, moves no focus.
                               if (QWidget* w = r.field.isEmpty() ? nullptr : PnInclusao->findChild<QWidget*>(r.field))
                                   w->setFocus();
                           },
                           .inserted = [this] { openInclusion(); },
                           .cancelled = [this] {
                               // One cancel serves both kinds of work: it drops what was pending
                               // and hides the inclusion panel, whichever of them was in progress.
                               // Hiding a panel already hidden does no harm.
                               pending_.reset();
                               PnInclusao->hide();
                               TreeAtividade->setFocus();
                           }}});
}

void TAtendimento::buildTree()
{
    TreeAtividade = new QTreeWidget(this);
    TreeAtividade->setObjectName(QStringLiteral("TreeAtividade"));
    TreeAtividade->setHeaderHidden(true);
    // Keyboard and mouse moves both end in this signal, so walking the tree with the arrows loads
    // each activity on the way.
    connect(TreeAtividade, &QTreeWidget::currentItemChanged, this, ui::guarded([this] { TreeAtividadeChange(); }));
}

void TAtendimento::buildPages()
{
    PaginasDireita = new QTabWidget(this);
    PaginasDireita->setObjectName(QStringLiteral("PaginasDireita"));
    MemoProblema = new QTextEdit(PaginasDireita);
    MemoProblema->setObjectName(QStringLiteral("DbProblema"));
    MemoProblema->setReadOnly(true);
    PaginasDireita->addTab(MemoProblema, QStringLiteral("&1 Descrição da Atividade"));

    // Builds a page of captioned boxes from pairs of column name and caption. Every box starts
    // grey and read-only; the loops further down open those that may be typed into, so a column
    // added here stays closed until it is named there.
    auto page = [this](const QString& caption, const std::vector<std::pair<QString, QString>>& boxes) {
        auto* w = new QWidget(PaginasDireita);
        auto* grid = new QGridLayout(w);
        int i = 0;
        for (const auto& [column, text] : boxes) {
            auto* e = ui::edit(w, QStringLiteral("Db") + column);
            e->setReadOnly(true);
            e->setStyleSheet(QString::fromLatin1(kReadOnlyColour));
            e->installEventFilter(this);
            // The key is the database column in lower case. showActivity fills each box by reading
            // the field of that name, so the name given to page() must be a real column of the
            // activities table.
            fields_.insert(column.toLower(), e);
            // Two boxes go on a line, each with its caption before it. The fourth one has i = 3
            // and lands on row 1, with its caption in column 2 and its box in column 3.
            grid->addWidget(ui::label(w, QStringLiteral("Lb") + column, text), i / 2, (i % 2) * 2);
            grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        // The stretch goes to a row below the last boxes and keeps them at the top. Six boxes fill
        // rows 0 to 2 and give i / 2 + 1 = 4, which leaves row 3 free for the document link;
        // thirteen fill rows 0 to 6 and give 7.
        grid->setRowStretch(i / 2 + 1, 1);
        PaginasDireita->addTab(w, caption);
        return w;
    };
    QWidget* activityPage = page(QStringLiteral("&2 Atividade"),
                                 {{u"Cliente"_s, u"Cliente / Assunto"_s}, {u"ResumoProblema"_s, u"Nome da Atividade"_s},
                                  {u"Assunto"_s, u"Assunto Específico"_s}, {u"Contato"_s, u"  Contato"_s},
                                  {u"Objeto"_s, u"Documento"_s}, {u"Prioridade"_s, u"Prioridade"_s}});
    // The link to the document, on the page that names it: beside the tabs
    // it pushed the last of them out of sight at 1024x768.
    auto* link = new QToolButton(activityPage);
    link->setObjectName(QStringLiteral("ImDocumentoAssociado"));
    link->setText(QStringLiteral(" Documento Associado :"));
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon));
    link->setFocusPolicy(Qt::NoFocus);
    connect(link, &QToolButton::clicked, this, ui::guarded([this] { LancaModulo(); }));
    // Row 3 is the first one free under the six boxes of this page. With more than six boxes the
    // link would lie over them and would have to move down.
    if (auto* grid = qobject_cast<QGridLayout*>(activityPage->layout()))
        grid->addWidget(link, 3, 0, 1, 2, Qt::AlignLeft);
    MemoAndamento = new QTextEdit(PaginasDireita);
    MemoAndamento->setObjectName(QStringLiteral("MemoAndamento"));
    MemoAndamento->setReadOnly(true);
    PaginasDireita->addTab(MemoAndamento, QStringLiteral("&3 Acompanhamento"));
    auto* solution = new QTextEdit(PaginasDireita);
    solution->setObjectName(QStringLiteral("DbSolucao"));
    solution->setReadOnly(true);
    PaginasDireita->addTab(solution, QStringLiteral("&4 Solução"));
    page(QStringLiteral("&5 Prazos e Tempos"),
         {{u"Atendente"_s, u"Criador"_s}, {u"Responsavel"_s, u"Responsável"_s}, {u"Setor"_s, u"Setor"_s},
          {u"PrevisaoConclusao"_s, u"Conhecimento"_s}, {u"Inicio"_s, u"Ínicio"_s}, {u"Numero"_s, u"Número"_s},
          {u"PrazoConclusao"_s, u"Prazo"_s}, {u"Fim"_s, u"Concluído"_s}, {u"RetornoCliente"_s, u"Retorno ao Cliente"_s},
          {u"Alerta"_s, u"Hora Alertar"_s}, {u"Total"_s, u"Valor R$"_s}, {u"Sistema"_s, u"Sistema"_s},
          {u"Versao"_s, u"Versão"_s}});
    // "Concluído" may be emptied (reopening the activity) and the return
    // typed as a date; every other box of the page stays as it is.
    for (const QString& column : {u"fim"_s, u"retornocliente"_s}) {
        // value() returns null for a key that is not there, and the next line uses the box at
        // once, so the names in this loop must match columns already given to page().
        QLineEdit* box = fields_.value(column);
        box->setReadOnly(false);
        // Leaving the box or pressing Enter is what sends the change on; there is no separate save
        // for it. setText clears Qt's modified flag, so text put in by showActivity does not count
        // as typed.
        connect(box, &QLineEdit::editingFinished, this, ui::guarded([this, box, column] {
                    // Only what the user typed: the box also loses the focus
                    // when the activity is shown again after "&Salvar".
                    if (!box->isModified())
                        return;
                    // The flag is cleared before the work starts, so a second editingFinished, as
                    // when a message takes the focus away, finds nothing left to do.
                    box->setModified(false);
                    if (column == QLatin1String("fim"))
                        AtendCliFIMSetText(box->text());
                    else
                        AtendCliRETORNOCLIENTESetText(box->text());
                }));
    }
    // The grey comes off the return box because a date may be typed in it.
    fields_.value(u"retornocliente"_s)->setStyleSheet(QString());
    // The boxes the creator (a supervisor, or for the name the responsible
    // and the renaming right) may type into; the deadline with its right;
    // the system, its version, the subject and the creator himself.
    // "Setor" is the responsible's, which follows him when the activity is
    // forwarded: it is shown, never typed.
    for (const QString& column : {u"cliente"_s, u"contato"_s, u"prioridade"_s, u"total"_s, u"resumoproblema"_s,
                                  u"sistema"_s, u"versao"_s, u"assunto"_s, u"atendente"_s, u"prazoconclusao"_s}) {
        QLineEdit* box = fields_.value(column);
        box->setReadOnly(false);
        box->setStyleSheet(QString());
        // The column and the typed text go to SoCriador, the single door for changes to these
        // boxes. The lambda holds its own copy of the column name, as the loop variable does not
        // outlive the loop.
        connect(box, &QLineEdit::editingFinished, this, ui::guarded([this, box, column] { SoCriador(column, box->text()); }));
    }

    PaginasBaixo = new QTabWidget(this);
    PaginasBaixo->setObjectName(QStringLiteral("PaginasBaixo"));
    // This call has to come before the payment page is added below, since that page is found
    // through DbgPagamento's parent.
    buildStepPages();
    auto* profile = new QWidget(PaginasBaixo);
    auto* pl = new QHBoxLayout(profile);
    MemoPerfil = new QTextEdit(profile);
    MemoPerfil->setObjectName(QStringLiteral("MemoPerfil"));
    MemoPerfil->setReadOnly(true);
    MemoSituacao = new QTextEdit(profile);
    MemoSituacao->setObjectName(QStringLiteral("DbSituacao"));
    MemoSituacao->setReadOnly(true);
    pl->addWidget(MemoPerfil, 2);
    pl->addWidget(new QLabel(QStringLiteral("S\nI\nT\nU\nA\nÇ\nÃ\nO"), profile));
    pl->addWidget(MemoSituacao, 1);
    PaginasBaixo->addTab(profile, QStringLiteral("Perfil"));
    PaginasBaixo->addTab(DbgPagamento->parentWidget(), QStringLiteral("Pagamento"));
    MemoSugestao = new QTextEdit(PaginasBaixo);
    MemoSugestao->setObjectName(QStringLiteral("MemoSugestao"));
    MemoSugestao->setReadOnly(true);
    PaginasBaixo->addTab(MemoSugestao, QStringLiteral("Sugestão para Solução"));
    if (!inHouse_)
        PaginasBaixo->setTabVisible(2, false);
    // The suggestion is read when its page is first opened and not on each step through the tree.
    // An empty memo is the sign that it was not read yet; clearActivity empties it for the next
    // activity. The page is recognised by its caption, so renaming the tab means changing this
    // text too.
    connect(PaginasBaixo, &QTabWidget::currentChanged, this, ui::guarded([this](int) {
                if (PaginasBaixo->tabText(PaginasBaixo->currentIndex()) == QLatin1String("Sugestão para Solução")
                    && MemoSugestao->toPlainText().isEmpty())
                    AtualizaSugestao(fields_.value(u"assunto"_s)->text());
            }));
    // Without a chosen activity there is nothing to show; the pages appear when showActivity has
    // found one.
    PaginasDireita->hide();
    PaginasBaixo->hide();
}

void TAtendimento::buildFilterPanel()
{
    PnFiltro = shell::popupPanel(this, QStringLiteral("PnFiltro"));
    auto* grid = new QGridLayout(PnFiltro);
    auto* filterTitle = ui::label(PnFiltro, u"LbPnFiltro"_s, u"  Filtrar Atividade"_s);
    grid->addWidget(filterTitle, 0, 0, 1, 4);
    movedByTitle(filterTitle, PnFiltro);
    // The boxes are also entered in filterEdits_ under their names, from which filterFields and
    // LimparCamposClick fetch them. The result is the next free row, where the combos go on. A
    // third text is an input mask, with "_" standing for a place not yet filled.
    int row = shell::addCaptionedEdits(grid, 1, 2,
                                       {{u"FtCliente"_s, u"Cliente / Assunto :"_s},
                                        {u"FtContato"_s, u"Contato"_s},
                                        {u"FtDocumento"_s, u"Documento"_s},
                                        {u"FtNumero"_s, u"Número"_s},
                                        {u"FtSistema"_s, u"Sistema"_s},
                                        {u"FtVersao"_s, u"Versão"_s, u"9.99.999-999;_"_s},
                                        {u"FtAberturaInicio"_s, u" Período da Abertura    Ínicio:"_s, u"99/99/9999;_"_s},
                                        {u"FtAberturaFim"_s, u" Fim :"_s, u"99/99/9999;_"_s},
                                        {u"FtConclusaoInicio"_s, u" Período da Conclusão   Ínicio:"_s, u"99/99/9999;_"_s},
                                        {u"FtConclusaoFim"_s, u" Fim :"_s, u"99/99/9999;_"_s},
                                        {u"FtEmpresa"_s, u" Empresa "_s}},
                                       this, filterEdits_);
    // The period's dates with their calendar buttons, each beside its date.
    for (const QString& name : {u"FtAberturaInicio"_s, u"FtAberturaFim"_s, u"FtConclusaoInicio"_s, u"FtConclusaoFim"_s}) {
        QLineEdit* date = filterEdits_.value(name);
        // The date gives up its cell to a holder with the date and its button side by side. Its
        // position and span are read before it is taken out, because the grid no longer knows them
        // afterwards.
        int at = grid->indexOf(date), r = 0, c = 0, rows = 0, columns = 0;
        if (at < 0)
            continue;
        grid->getItemPosition(at, &r, &c, &rows, &columns);
        grid->removeWidget(date);
        auto* holder = new QWidget(PnFiltro);
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(date, 1);
        line->addWidget(shell::calendarButton(hub_, this, holder, date));
        grid->addWidget(holder, r, c, rows, columns);
    }
    // Adds one filter list on the next row and moves the shared row counter on. The boxes are
    // editable, so a text outside the list can be filtered by as well.
    auto combo = [&](const QString& name, const QString& caption) {
        QComboBox* c = ui::combo(PnFiltro, name);
        c->setEditable(true);
        c->installEventFilter(this);
        grid->addWidget(ui::label(PnFiltro, QStringLiteral("Lb") + name, caption), row, 0);
        grid->addWidget(c, row++, 1, 1, 3);
        return c;
    };
    FtCriador = combo(u"FtCriador"_s, u"Criador"_s);
    FtResponsavel = combo(u"FtResponsavel"_s, u"Responsável"_s);
    FtAtividade = combo(u"FtAtividade"_s, u"Atividade :"_s);
    FtAssunto = combo(u"FtAssunto"_s, u"Assunto :"_s);
    FtSetor = combo(u"FtSetor"_s, u"Setor Responsável"_s);
    FtAcompanhamento = combo(u"FtAcompanhamento"_s, u"Acompanhamento"_s);
    auto* states = new QWidget(PnFiltro);
    auto* sl = new QHBoxLayout(states);
    sl->setContentsMargins(0, 0, 0, 0);
    // Builds one of the five state choices. Qt's own exclusivity is switched off because it does
    // not allow the last checked button to be cleared, and a filter without a state must be
    // possible; the handler below keeps at most one checked.
    auto radio = [&](const QString& name, const QString& caption) {
        auto* r = new QRadioButton(caption, states);
        r->setObjectName(name);
        r->setAutoExclusive(false);
        sl->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            // A button being cleared has nothing to do. Without this return, each button cleared
            // by the loop would run the loop again.
            if (!on)
                return;
            for (QRadioButton* o : {NaoVisto, NaoCiente, PendenteConclusao, Concluido, NaoConcluido})
                if (o && o != r)
                    o->setChecked(false);
        });
        return r;
    };
    NaoVisto = radio(u"NaoVisto"_s, u"Não Visto"_s);
    NaoCiente = radio(u"NaoCiente"_s, u"Não Ciente"_s);
    PendenteConclusao = radio(u"PendenteConclusao"_s, u"Pendente de Conclusão"_s);
    Concluido = radio(u"Concluido"_s, u"Concluído"_s);
    NaoConcluido = radio(u"NaoConcluido"_s, u"Não Concluído"_s);
    grid->addWidget(states, row++, 0, 1, 4);
    auto check = [&](const QString& name, const QString& caption, int column) {
        auto* c = new QCheckBox(caption, PnFiltro);
        c->setObjectName(name);
        grid->addWidget(c, row, column);
        return c;
    };
    FtAtraso = check(u"FtAtraso"_s, u"Atraso na Execução"_s, 0);
    FtNaoConcluido = check(u"FtNaoConcluido"_s, u"Não Concluído"_s, 1);
    Exibir50 = check(u"Exibir50"_s, u"Exibir 50"_s, 2);
    ++row;
    // A hidden box that carries a row key from AbreAtividade into the filter. BtFiltroSigaClick
    // empties it after use, so it narrows one run and no more.
    FtRecno = ui::edit(PnFiltro, QStringLiteral("FtRecno"));
    FtRecno->hide();
    // "Limpar" empties the boxes and leaves the tree as it is, whereas "Anular" empties them and
    // filters again, so the tree comes back without those conditions.
    const auto buttons = shell::panelButtons(
        PnFiltro, {{u"BtFiltroSiga"_s, u"&Filtrar"_s, {}, [this] { BtFiltroSigaClick(); }},
                   {u"LimparCampos"_s, u"&Limpar"_s, {}, [this] { LimparCamposClick(); }},
                   {u"Anular"_s, u"&Anular"_s, {}, [this] {
                        LimparCamposClick();
                        BtFiltroSigaClick();
                    }},
                   {u"SaidaFiltro"_s, u"Esc"_s, {}, [this] { closeFilter(); }}});
    auto* bl = new QHBoxLayout;
    for (QPushButton* b : buttons)
        bl->addWidget(b);
    grid->addLayout(bl, row, 0, 1, 4);
    // The text boxes of the filter also pass their keys through eventFilter, which gives them
    // Enter as a move to the next box and keeps the idle timer back.
    for (QLineEdit* e : std::as_const(filterEdits_))
        e->installEventFilter(this);
    PnFiltro->adjustSize();
}

void TAtendimento::buildInclusionPanel()
{
    PnInclusao = shell::popupPanel(this, QStringLiteral("PnInclusao"));
    auto* grid = new QGridLayout(PnInclusao);
    auto* inclusionTitle = ui::label(PnInclusao, u"LbPnInclusao"_s, u"Inclusão de Atividade"_s);
    grid->addWidget(inclusionTitle, 0, 0, 1, 4);
    movedByTitle(inclusionTitle, PnInclusao);
    int row = 1;
    // Puts a box with its caption in a holder of its own and keeps the holder by row name. Options
    // then hide the whole line through inclusionRows_, and shownRows asks the same holders what
    // was in view. The caption's name is "Lb" plus the box's name, so the box must have its object
    // name before it comes here.
    auto put = [&](const QString& rowName, const QString& caption, QWidget* w) {
        auto* lb = ui::label(PnInclusao, QStringLiteral("Lb") + w->objectName(), caption);
        auto* holder = new QWidget(PnInclusao);
        holder->setObjectName(rowName);
        auto* hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(lb);
        hl->addWidget(w, 1);
        grid->addWidget(holder, row++, 0, 1, 4);
        inclusionRows_.insert(rowName, holder);
        w->installEventFilter(this);
        return holder;
    };
    // Lets the user type as well as choose. NoInsert matters because an editable Qt combo would
    // otherwise add the typed text to its list when Enter is pressed.
    auto editable = [&](const QString& name) {
        QComboBox* c = ui::combo(PnInclusao, name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    IncluirCliente = ui::edit(PnInclusao, u"IncluirCliente"_s);
    put(u"RowCliente"_s, u"Cliente / Assunto :"_s, IncluirCliente);
    IncluirPrivado = new QCheckBox(QStringLiteral("Privado - Apenas envolvidos"), PnInclusao);
    IncluirPrivado->setObjectName(QStringLiteral("IncluirPrivado"));
    IncluirPrivado->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    grid->addWidget(IncluirPrivado, row++, 0, 1, 4);
    IncluirProblema = editable(inclusionField::Atividade);
    put(u"RowAtividade"_s, u"          Atividade:"_s, IncluirProblema);
    IncluirAssunto = editable(inclusionField::Assunto);
    put(u"RowAssunto"_s, u"          Assunto :"_s, IncluirAssunto);
    IncluirDescricao = new QPlainTextEdit(PnInclusao);
    IncluirDescricao->setObjectName(inclusionField::Descricao);
    // Tab leaves the description instead of writing a tab into it. Enter still makes a new line,
    // as eventFilter lets it through.
    IncluirDescricao->setTabChangesFocus(true);
    IncluirDescricao->setMaximumHeight(90);
    put(u"RowDescricao"_s, u"Descrição da Atividade"_s, IncluirDescricao);
    IncluirDocumento = ui::edit(PnInclusao, u"IncluirDocumento"_s);
    // The document comes from the caller through AbreAtividade and cannot be typed; its grey says
    // so.
    IncluirDocumento->setReadOnly(true);
    IncluirDocumento->setStyleSheet(QStringLiteral("background-color: silver;"));
    put(u"RowDocumento"_s, u"Documento :"_s, IncluirDocumento);
    {
        // Value, system and version share one line, so put() does not fit and the holder is made
        // by hand. Hiding "RowValor" takes the system and version out of view with it, even in the
        // in-house mode.
        auto* holder = new QWidget(PnInclusao);
        holder->setObjectName(QStringLiteral("RowValor"));
        auto* hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        IncluirValor = ui::edit(holder, u"IncluirValor"_s);
        IncluirSistema = ui::combo(holder, inclusionField::Sistema);
        IncluirVersao = ui::edit(holder, inclusionField::Versao);
        IncluirVersao->setInputMask(QStringLiteral("9.99.999-999;_"));
        hl->addWidget(ui::label(holder, u"LbIncluirValor"_s, u"Valor :"_s));
        hl->addWidget(IncluirValor);
        hl->addWidget(ui::label(holder, u"LbIncluirSistema"_s, u"Sistema :"_s));
        hl->addWidget(IncluirSistema);
        hl->addWidget(ui::label(holder, u"LbIncluirVersao"_s, u"Versão :"_s));
        hl->addWidget(IncluirVersao);
        for (QWidget* w : std::initializer_list<QWidget*>{IncluirValor, IncluirSistema, IncluirVersao})
            w->installEventFilter(this);
        grid->addWidget(holder, row++, 0, 1, 4);
        inclusionRows_.insert(QStringLiteral("RowValor"), holder);
    }
    IncluirPrazo = ui::edit(PnInclusao, inclusionField::Prazo);
    IncluirPrazo->setInputMask(QStringLiteral("99/99/9999 99:99;_"));
    QWidget* deadlineRow = put(u"RowPrazo"_s, u"  Prazo :"_s, IncluirPrazo);
    // The calendar button sits in the deadline's own row and is hidden with it. It is kept as a
    // member because IncluirProblemaChange must disable it along with the box when the kind fixes
    // the date.
    CalPrazo = shell::calendarButton(hub_, this, deadlineRow, IncluirPrazo);
    deadlineRow->layout()->addWidget(CalPrazo);
    IncluirPrioridade = ui::combo(PnInclusao, inclusionField::Prioridade);
    put(u"RowPrioridade"_s, u"  Prioridade :"_s, IncluirPrioridade);
    IncluirContato = ui::edit(PnInclusao, inclusionField::Contato);
    put(u"RowContato"_s, u"Contato :"_s, IncluirContato);
    IncluirResponsavel = ui::combo(PnInclusao, inclusionField::Responsavel);
    put(u"RowResponsavel"_s, u"Responsável :"_s, IncluirResponsavel);

    PaginasCopia = new QTabWidget(PnInclusao);
    PaginasCopia->setObjectName(QStringLiteral("PaginasCopia"));
    IncluirPessoas = new QListWidget(PaginasCopia);
    IncluirPessoas->setObjectName(QStringLiteral("IncluirPessoas"));
    IncluirSetores = new QListWidget(PaginasCopia);
    IncluirSetores->setObjectName(QStringLiteral("IncluirSetores"));
    PaginasCopia->addTab(IncluirPessoas, QStringLiteral("Por Nome"));
    PaginasCopia->addTab(IncluirSetores, QStringLiteral("Por Setor"));
    PaginasCopia->setMaximumHeight(130);
    grid->addWidget(new QLabel(QStringLiteral("C\nÓ\nP\nI\nA"), PnInclusao), row, 0);
    grid->addWidget(PaginasCopia, row, 1, 1, 2);
    // "Siga" and "Esc" go through the register frame rather than straight to saveInclusion, so the
    // validation runs and the frame knows that the insertion has ended.
    const auto buttons = shell::panelButtons(
        PnInclusao, {{u"SigaInclusao"_s, u"&Siga"_s, {}, [this] { register_->save(); }},
                     {u"DesmarcarTodos"_s, u"Nenhum"_s, {}, [this] {
                          setChecks(IncluirPessoas, false);
                          setChecks(IncluirSetores, false);
                      }},
                     {u"MarcarTodos"_s, u"Todos"_s, {}, [this] {
                          if (PaginasCopia->currentIndex() == 0)
                              setChecks(IncluirPessoas, true, cfg::get(hub_.settings, cfg::ApelidoUsuario));
                          else
                              setChecks(IncluirSetores, true);
                      }},
                     {u"SaidaInclusao"_s, u"Esc"_s, {}, [this] { register_->cancel(); }}});
    auto* bl = new QVBoxLayout;
    for (QPushButton* b : buttons)
        bl->addWidget(b);
    grid->addLayout(bl, row, 3);

    // The signal also fires when a program change alters the text, as in openInclusion or when the
    // lists are loaded, not just when the user picks a kind.
    connect(IncluirProblema, &QComboBox::currentTextChanged, this, ui::guarded([this](const QString&) { IncluirProblemaChange(); }));
    // The subject leaves the deadline as it is: only the kind fixes one.
    connect(IncluirResponsavel, &QComboBox::currentTextChanged, this,
            ui::guarded([this](const QString&) { IncluirResponsavelChange(); }));
    // The boxes an activity cannot be included without show so on their
    // captions.
    for (const QString& required : {inclusionField::Atividade, inclusionField::Assunto, inclusionField::Descricao, inclusionField::Prazo,
                                    inclusionField::Prioridade, inclusionField::Contato, inclusionField::Responsavel,
                                    inclusionField::Sistema, inclusionField::Versao})
        if (auto* caption = PnInclusao->findChild<QLabel*>(QStringLiteral("Lb") + required)) {
            caption->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
            caption->setToolTip(QStringLiteral("Preenchimento obrigatório"));
        }
    PnInclusao->setMinimumWidth(560);
}

// ------------------------------------------------------------------ lists and options

void TAtendimento::loadLists()
{
    // Fills a list from the first column of a query, after a blank line that stands for no choice.
    // If the query cannot be opened, the blank line is all that remains, and the screen still
    // works.
    auto fill = [this](QComboBox* c, const QString& sql) {
        c->clear();
        c->addItem(QString());
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
            for (q.first(); !q.eof(); q.next())
                c->addItem(q.field(0).asString());
    };
    fill(FtAtividade, QStringLiteral("select nomeatividade,visivel from icatividade where visivel<>'N' or visivel is null"));
    fill(IncluirProblema, QStringLiteral("select nomeatividade from icatividade where visivel<>'N' or visivel is null order by nomeatividade"));
    fill(FtAssunto, QStringLiteral("select assunto from assunto"));
    fill(IncluirAssunto, QStringLiteral("select assunto from assunto order by assunto"));
    fill(IncluirPrioridade, QStringLiteral("select distinct prioridade from priori"));
    IncluirSistema->clear();
    // The systems are read from the company's own folder and not from the network one used for the
    // other lists. Outside the in-house mode the list stays empty, and applyOptions hides it.
    if (inHouse_) {
        db::Query v;
        if (hub_.sql().OpenQueryRetrying(v, hub_.PastaEmpresa, QStringLiteral("select NomeResumido from versao"), false))
            for (v.first(); !v.eof(); v.next())
                IncluirSistema->addItem(v.field(0).asString());
        if (IncluirSistema->count() == 0)
            IncluirSistema->addItem(QStringLiteral("teste"));
    }

    // The people, but those on vacation today; every sector.
    const QDate today = QDate::fromString(cfg::get(hub_.settings, cfg::DataDisplay), QStringLiteral("dd/MM/yyyy"));
    const QString me = cfg::get(hub_.settings, cfg::ApelidoUsuario);
    IncluirPessoas->clear();
    IncluirSetores->clear();
    QStringList people, sectors;
    // One pass over the users gives both lists, sorted by nickname on the server. The user name
    // held in the FuncionarioVirtual setting is left out of both.
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     QStringLiteral("select apelido,feriasinicio,feriasfim,setor from senhagr where apelido<>")
                                         + db::quote(cfg::get(hub_.settings, cfg::FuncionarioVirtual)) + QStringLiteral(" order by apelido"),
                                     false)) {
        for (q.first(); !q.eof(); q.next()) {
            // The sector is taken before the vacation test, so a sector whose people are all away
            // can still be chosen. Blank sectors are dropped and repeated ones entered once, in
            // the order in which they are met.
            const QString sector = q.field(3).asString().trimmed();
            if (!sector.isEmpty() && !sectors.contains(sector))
                sectors << sector;
            if (!onVacation(today, q.field(1).asDate(), q.field(2).asDate()))
                people << q.field(0).asString();
        }
    }
    // Filled from scratch, so ticks set before a reload are not kept.
    for (const QString& s : sectors)
        addCheckable(IncluirSetores, s);
    for (QComboBox* c : {FtCriador, FtResponsavel, FtAcompanhamento, FtSetor}) {
        c->clear();
        c->addItem(QString());
    }
    FtSetor->addItems(sectors);
    for (QComboBox* c : {FtCriador, FtResponsavel, FtAcompanhamento})
        c->addItems(people);
    // The current user is added when the vacation test left him out, so that he can still take an
    // activity himself. The filter lists above keep the shorter list of people.
    QStringList mine = people;
    if (!me.isEmpty() && !mine.contains(me)) {
        mine << me;
        mine.sort();
    }
    for (const QString& p : mine)
        addCheckable(IncluirPessoas, p);
    IncluirResponsavel->clear();
    IncluirResponsavel->addItem(QString());
    IncluirResponsavel->addItems(mine);
}

ShownRows TAtendimento::shownRows() const
{
    // isHidden asks about the row's own state, while isVisible would be false for every row once
    // the panel is closed. saveInclusion hides the panel before it calls this for the write, so
    // the difference decides whether the rows count as shown.
    auto shown = [this](const char* row) { return !inclusionRows_.value(QLatin1String(row))->isHidden(); };
    return {.assunto = shown("RowAssunto"),
            .documento = shown("RowDocumento"),
            .valor = shown("RowValor"),
            .sistemaVersao = inHouse_,
            .prazo = shown("RowPrazo"),
            .prioridade = shown("RowPrioridade"),
            .contato = shown("RowContato")};
}

void TAtendimento::applyOptions()
{
    // Shows or hides the named rows by one option and returns the option's state, so that the
    // matching filter box or activity box can follow it. A row name that is not registered is
    // passed over.
    const auto hideIfOff = [this](cfg::NetworkOption option, std::initializer_list<const char*> rows) {
        const bool on = cfg::isOn(hub_, option);
        for (const char* r : rows)
            if (QWidget* w = inclusionRows_.value(QLatin1String(r)))
                w->setVisible(on);
        return on;
    };
    // The subject appears in three places, the inclusion row, the filter and the activity page,
    // and they are switched together.
    const bool subject = hideIfOff(cfg::networkOption::duredivassuntoespecificovisivel, {"RowAssunto"});
    FtAssunto->setVisible(subject);
    PnFiltro->findChild<QWidget*>(u"LbFtAssunto"_s)->setVisible(subject);
    fields_.value(u"assunto"_s)->setVisible(subject);
    hideIfOff(cfg::networkOption::duredivrelacionadovisivel, {"RowDocumento"});
    const bool value = hideIfOff(cfg::networkOption::duredivvalorvisivel, {"RowValor"});
    fields_.value(u"total"_s)->setVisible(value);
    hideIfOff(cfg::networkOption::duredivprazovisivel, {"RowPrazo"});
    const bool priority = hideIfOff(cfg::networkOption::duredivprioridadevisivel, {"RowPrioridade"});
    fields_.value(u"prioridade"_s)->setVisible(priority);
    const bool contact = hideIfOff(cfg::networkOption::duredivcontatovisivel, {"RowContato"});
    fields_.value(u"contato"_s)->setVisible(contact);
    const bool solution = cfg::isOn(hub_, cfg::networkOption::duredivsolucaovisivel);
    // Tab 3, counted from 0, is the solution page. A tab added before it in buildPages would shift
    // this number. The conclusion and the customer's return follow the same option.
    PaginasDireita->setTabVisible(3, solution);
    fields_.value(u"fim"_s)->setVisible(solution);
    fields_.value(u"retornocliente"_s)->setVisible(solution);
    // System and version: the in-house mode only.
    for (QWidget* w : std::initializer_list<QWidget*>{IncluirSistema, IncluirVersao,
                                                      PnInclusao->findChild<QWidget*>(u"LbIncluirSistema"_s),
                                                      PnInclusao->findChild<QWidget*>(u"LbIncluirVersao"_s),
                                                      filterEdits_.value(u"FtSistema"_s), filterEdits_.value(u"FtVersao"_s),
                                                      PnFiltro->findChild<QWidget*>(u"LbFtSistema"_s),
                                                      PnFiltro->findChild<QWidget*>(u"LbFtVersao"_s)})
        if (w)
            w->setVisible(inHouse_);
    const bool multi = cfg::get(hub_.settings, cfg::MultiEmpresa);
    filterEdits_.value(u"FtEmpresa"_s)->setVisible(multi);
    if (QWidget* lb = PnFiltro->findChild<QWidget*>(u"LbFtEmpresa"_s))
        lb->setVisible(multi);
    // The panel is measured again because hidden rows leave it taller than it needs to be.
    PnInclusao->adjustSize();
}

// ------------------------------------------------------------------ entry

void TAtendimento::MostraTela()
{
    // Brings the register to the front with a fresh tree. The filter panel is hidden before the
    // filter runs, and whatever its boxes hold still applies, so a caller sets its number or row
    // key first and then calls this.
    PaginasBaixo->setCurrentIndex(0);
    PnFiltro->hide();
    BtFiltroSigaClick();
    showMaximized();
    raise();
    activateWindow();
}

void TAtendimento::AbreAtividade(const QString& recno, const QString& object, const QString& customer)
{
    // Without a row key or a document: the register as it stands.
    if (recno.trimmed().isEmpty() && object.trimmed().isEmpty()) {
        MostraTela();
        return;
    }
    // A real row key shows that one activity. The key must be in FtRecno before MostraTela, which
    // runs the filter and thereby uses it up.
    if (recno.trimmed() != QLatin1String("0") && !recno.trimmed().isEmpty()) {
        FtRecno->setText(recno.trimmed());
        MostraTela();
        return;
    }
    // What arrives here has a document, or the key "0": a new activity is begun. For example, key
    // "0" with a document opens the panel on that document, and key "15" would have gone to the
    // branch above.
    MostraTela();
    register_->insert();
    // The texts are set after insert() because the inserted callback runs openInclusion, which
    // empties both boxes.
    IncluirDocumento->setText(object);
    IncluirCliente->setText(customer);
}

// ------------------------------------------------------------------ the filter

FilterFields TAtendimento::filterFields() const
{
    auto e = [this](const char* name) { return filterEdits_.value(QLatin1String(name))->text(); };
    // A masked date left blank still returns its slashes, so it is not an empty text.
    // filterDateFilled tells the two apart, and a date not filled in goes to the filter as empty.
    auto date = [&](const char* name) {
        const QString t = e(name);
        return filterDateFilled(t) ? t : QString();
    };
    // Gathers the boxes as they stand. The version's mask leaves its points and dash behind when
    // nothing is typed, so a text with nothing but these signs counts as empty. An unused subject
    // box must not filter, but isVisible is also false while the whole panel is closed; the text
    // therefore counts when the box is in view or the panel is closed.
    FilterFields f{.recno = FtRecno->text(),
                   .cliente = e("FtCliente"),
                   .contato = e("FtContato"),
                   .documento = e("FtDocumento"),
                   .versao = inHouse_ ? QString(e("FtVersao")).remove(QRegularExpression(QStringLiteral("[._-]"))).isEmpty() ? QString() : e("FtVersao") : QString(),
                   .numero = e("FtNumero"),
                   .criador = FtCriador->currentText(),
                   .responsavel = FtResponsavel->currentText(),
                   .atividade = FtAtividade->currentText(),
                   .assunto = FtAssunto->isVisible() || !PnFiltro->isVisible() ? FtAssunto->currentText() : QString(),
                   .sistema = inHouse_ ? e("FtSistema") : QString(),
                   .aberturaInicio = date("FtAberturaInicio"),
                   .aberturaFim = date("FtAberturaFim"),
                   .conclusaoInicio = date("FtConclusaoInicio"),
                   .conclusaoFim = date("FtConclusaoFim"),
                   .setor = FtSetor->currentText(),
                   .empresa = e("FtEmpresa"),
                   .atraso = FtAtraso->isChecked(),
                   .naoConcluido = FtNaoConcluido->isChecked(),
                   .acompanhamento = FtAcompanhamento->currentText(),
                   .exibir50 = Exibir50->isChecked()};
    // At most one of the buttons is checked, since each clears the others, so the order of these
    // tests does not matter. With none checked the filter has no state condition.
    f.followUp = NaoVisto->isChecked()            ? FollowUp::NaoVisto
                 : NaoCiente->isChecked()         ? FollowUp::NaoCiente
                 : PendenteConclusao->isChecked() ? FollowUp::PendenteConclusao
                 : Concluido->isChecked()         ? FollowUp::Concluido
                 : NaoConcluido->isChecked()      ? FollowUp::NaoConcluido
                                                  : FollowUp::None;
    return f;
}

void TAtendimento::BtFiltroSigaClick()
{
    // What the filter needs beyond the boxes: the tables of the present mode, who is asking and
    // whether as a supervisor, and the present moment as an SQL value.
    const FilterContext context{.tables = tables_,
                                .user = cfg::get(hub_.settings, cfg::ApelidoUsuario),
                                .supervisor = cfg::get(hub_.settings, cfg::TipoUsuario).toUpper() == QLatin1String("SUPERVISOR"),
                                .concludedMode = concluded_,
                                .nowSql = shell::FormatSqlDateTime(nowText(hub_))};
    // The result is kept in filter_, so that MontaTree can be run again by "Refresh" or after a
    // save without reading the boxes. It is replaced as a whole, never amended. The bracket text
    // goes to the window title and also tells closeFilter whether a filter is at work.
    filter_ = buildActivityFilter(filterFields(), context);
    // Emptied as soon as it has been read; otherwise the next filter would still be held to that
    // single row.
    FtRecno->clear();
    MontaTree();
    closeFilter();
}

void TAtendimento::closeFilter()
{
    PnFiltro->hide();
    // Judged by the filter last applied and not by the boxes. Leaving the panel with "Esc" after
    // typing something therefore does not turn on the starred button.
    const bool active = !filter_.brackets.isEmpty();
    register_->bar()->setOffered(QStringLiteral("Filtro"), !active);
    register_->bar()->setOffered(QStringLiteral("FiltroAtivo"), active);
    TreeAtividade->setFocus();
}

void TAtendimento::LimparCamposClick()
{
    // The index and the text are reset separately: in an editable list a typed text may belong to
    // no entry, and setting the index to -1 when it is -1 already would not remove it.
    for (QComboBox* c : {FtResponsavel, FtCriador, FtAssunto, FtAcompanhamento, FtAtividade}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (const char* name : {"FtCliente", "FtContato", "FtDocumento", "FtVersao", "FtNumero", "FtSistema", "FtAberturaInicio",
                             "FtAberturaFim", "FtConclusaoInicio", "FtConclusaoFim"})
        filterEdits_.value(QLatin1String(name))->clear();
    for (QRadioButton* r : {NaoVisto, NaoCiente, Concluido, PendenteConclusao, NaoConcluido})
        r->setChecked(false);
}

// Moves the screen between open and concluded activities. The tables must be changed here and in
// work_ before the filter runs, because the condition is built for given tables and MontaTree
// joins it to the table name of the present mode; an old condition with a new table would not fit.
void TAtendimento::switchMode(bool concluded)
{
    concluded_ = concluded;
    tables_ = concluded ? activity::concludedTables() : activity::openTables();
    work_.setTables(tables_);
    register_->bar()->setEnabled(QStringLiteral("Incluir"), !concluded);
    register_->bar()->setOffered(QStringLiteral("Concluido"), !concluded);
    register_->bar()->setOffered(QStringLiteral("Atendimento"), concluded);
    // The "Exibir 50" box is set on entering the concluded mode and cleared on leaving it, before
    // the filter reads it. The user may change it afterwards.
    Exibir50->setChecked(concluded);
    BtFiltroSigaClick();
}

void TAtendimento::showNumber(const QString& number, bool concluded)
{
    // The number goes in first because switchMode filters at once and would otherwise load the new
    // mode without it. MostraTela then filters again and brings the window forward.
    filterEdits_.value(u"FtNumero"_s)->setText(number);
    if (concluded != concluded_)
        switchMode(concluded);
    MostraTela();
}

// ------------------------------------------------------------------ the tree

void TAtendimento::MontaTree()
{
    // Pages and state are cleared before the tree is, so nothing on the right belongs to an
    // activity that the new tree may no longer hold.
    PaginasDireita->hide();
    PaginasBaixo->hide();
    clearActivity();
    TreeAtividade->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is put back by the destructor, on every way out of the method, an exception
    // included. Qt keeps override cursors on a stack, so each set needs its own restore.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString& A = tables_.activities;
    auto& sql = hub_.sql();
    const QDateTime now = nowMoment(hub_);
    const QString nowSql = shell::FormatSqlDateTime(nowText(hub_));
    // One read: the activities the filter selects, each once, numbered by
    // their sector and by their person in the sector as the server groups
    // and orders them (its collation decides which names are one).
    db::Query rows;
    // The server numbers the groups so that this code need not compare names. Rows for A/Ana,
    // A/Bia and B/Bia get sector numbers 1, 1, 2 and person numbers 1, 2, 3; the same person in
    // two sectors is two groups. An activity without a deadline compares as null, which coalesce
    // turns into 0, not late. The inner distinct removes rows that a join in the condition
    // repeats.
    sql.OpenQueryRetrying(
        rows, hub_.ZivaraRede,
        QStringLiteral("select s.setor,s.responsavel,s.numero,s.inicio,s.cliente,s.prazoconclusao,s.privado,s.fim,"
                       "dense_rank() over (order by s.setor) as grupo_setor,"
                       "dense_rank() over (order by s.setor,s.responsavel) as grupo_pessoa,"
                       "coalesce(s.prazoconclusao<")
            + nowSql + QStringLiteral(",0) as atrasado from (select distinct setor,") + A + QStringLiteral(".recno,") + A
            + QStringLiteral(".fim,responsavel,") + A + QStringLiteral(".numero,") + A
            + QStringLiteral(".inicio,privado,prazoconclusao,resumoproblema,cliente from ") + A + QLatin1Char(' ') + filter_.condition
            + QStringLiteral(") s order by grupo_setor,grupo_pessoa,s.inicio"),
        false);

    struct Row {
        QString numero, cliente, privado, fim;
        QDateTime inicio, prazo;
        bool late = false;
    };
    struct Person {
        QString name;
        std::vector<Row> rows;
    };
    struct Sector {
        QString name;
        int count = 0;
        std::vector<Person> people;
    };
    // The rows are gathered into sectors, people and activities before any node is made, since the
    // captions carry counts that are known at the end of each group.
    std::vector<Sector> sectors;
    // The ranks start at 1, so -1 matches no group and the first row opens a new one.
    qint64 sectorGroup = -1, personGroup = -1;
    int count = 0;
    for (rows.first(); rows.isOpen() && !rows.eof(); rows.next()) {
        ++count;
        const qint64 gs = rows.fieldByName(QStringLiteral("grupo_setor")).asInteger();
        const qint64 gp = rows.fieldByName(QStringLiteral("grupo_pessoa")).asInteger();
        // The rows arrive sorted by group, so comparing with the previous number is enough to see
        // a new sector. Each one is named after its first row, even if later rows spell the name
        // differently.
        if (sectors.empty() || gs != sectorGroup) {
            sectors.push_back({rows.fieldByName(QStringLiteral("setor")).asString(), 0, {}});
            sectorGroup = gs;
            personGroup = -1;
        }
        Sector& sector = sectors.back();
        if (gp != personGroup) {
            sector.people.push_back({rows.fieldByName(QStringLiteral("responsavel")).asString(), {}});
            personGroup = gp;
        }
        ++sector.count;
        sector.people.back().rows.push_back({rows.fieldByName(QStringLiteral("numero")).asString(),
                                             rows.fieldByName(QStringLiteral("cliente")).asString(),
                                             rows.fieldByName(QStringLiteral("privado")).asString(),
                                             rows.fieldByName(QStringLiteral("fim")).asString(),
                                             rows.fieldByName(QStringLiteral("inicio")).asDateTime(),
                                             rows.fieldByName(QStringLiteral("prazoconclusao")).asDateTime(),
                                             rows.fieldByName(QStringLiteral("atrasado")).asInteger() != 0});
    }
    // The rows have been copied by now, and the query is released before the tree is built.
    rows.close();

    setWindowTitle(QLatin1Char(' ') + QString::number(count) + QStringLiteral(" Atividade(s) ") + filter_.brackets);
    auto* root = new QTreeWidgetItem(TreeAtividade, {QStringLiteral("Setor")});
    setPicture(root, QStringLiteral("setor"));
    // A Qt progress bar whose minimum and maximum are both 0 shows a busy movement, so the maximum
    // is kept at 1 or more even with an empty tree. Each finished sector counts one step.
    Gauge->setMaximum(std::max<int>(1, int(sectors.size())));
    Gauge->setValue(0);
    Gauge->show();
    // Makes one activity node, captioned with number, customer and age. TreeAtividadeChange gets
    // the number back by giving this caption to numberInCaption, so the text before the dash must
    // stay as it is. The age stays empty when the start or the present moment is not valid.
    auto node = [&](QTreeWidgetItem* parent, const Row& r, const QString& kind) {
        const QString age = r.inicio.isValid() && now.isValid()
            ? shell::FormatDuration(shell::DateTimeToSecondCount(now) - shell::DateTimeToSecondCount(r.inicio))
            : QString();
        auto* item = new QTreeWidgetItem(parent, {r.numero + QStringLiteral(" - ") + shell::CapitalizeWords(r.cliente)
                                                  + QStringLiteral(" ( ") + age + QStringLiteral(" )")});
        // Private goes before concluded, and both go before the kind given by the branch. A late
        // private activity thus shows the private picture, even under the overdue node.
        QString picture = kind;
        if (r.privado == QLatin1String("T"))
            picture = QStringLiteral("privado");
        else if (!r.fim.trimmed().isEmpty())
            picture = QStringLiteral("concluido");
        setPicture(item, picture);
    };
    // An activity listed twice in a branch (the same number, start, customer
    // and state) shows once.
    auto key = [](const Row& r) {
        // The parts are joined with a control character not expected in names or numbers, so that
        // "1" with "23" and "12" with "3" do not give the same key.
        return QStringList{r.numero, r.inicio.toString(Qt::ISODate), r.cliente, r.privado, r.fim}.join(QChar(0x1f));
    };
    for (const Sector& sector : sectors) {
        auto* s = new QTreeWidgetItem(root, {sector.name + QStringLiteral(" ( ") + QString::number(sector.count)
                                             + QStringLiteral(" )")});
        setPicture(s, QStringLiteral("setor"));
        // Holds pointers into the rows gathered above. They stay good because the vectors are
        // complete and no longer grow; adding rows from here on could move them.
        std::vector<const Row*> late;
        QSet<QString> lateSeen;
        // Collects the overdue activities of the whole sector across its people. They are listed
        // again under their own person, so a late activity has two nodes leading to the same
        // number.
        for (const Person& p : sector.people)
            for (const Row& r : p.rows)
                if (r.late && !lateSeen.contains(key(r))) {
                    lateSeen.insert(key(r));
                    late.push_back(&r);
                }
        // Oldest first; a start not set comes first, as the server orders it.
        std::stable_sort(late.begin(), late.end(), [](const Row* a, const Row* b) {
            // If either start is missing, the one without a start comes first; two without a start
            // count as equal, and the stable sort leaves them in the order read. Answering "less"
            // for both would break the strict ordering that the sort requires.
            if (!a->inicio.isValid() || !b->inicio.isValid())
                return !a->inicio.isValid() && b->inicio.isValid();
            return a->inicio < b->inicio;
        });
        auto* overdue = new QTreeWidgetItem(s, {QStringLiteral("Atrasado ( ") + QString::number(late.size()) + QStringLiteral(" )")});
        setPicture(overdue, QStringLiteral("atrasado"));
        for (const Row* r : late)
            node(overdue, *r, QStringLiteral("atrasado"));
        for (const Person& person : sector.people) {
            auto* p = new QTreeWidgetItem(s, {shell::CapitalizeWords(person.name) + QStringLiteral(" ( ")
                                              + QString::number(person.rows.size()) + QStringLiteral(" )")});
            setPicture(p, QStringLiteral("pessoa"));
            // A new set for each person, so an activity hidden as a repeat under one name can
            // still appear under another.
            QSet<QString> seen;
            for (const Row& r : person.rows) {
                if (seen.contains(key(r)))
                    continue;
                seen.insert(key(r));
                // The picture is chosen here by comparing the deadline with the present moment. A
                // missing deadline is never late, in line with the coalesce in the query.
                node(p, r, r.prazo.isValid() && r.prazo < now ? QStringLiteral("atrasado") : QStringLiteral("atividade"));
            }
        }
        Gauge->setValue(Gauge->value() + 1);
    }
    root->setExpanded(true);
    Gauge->hide();
    TreeAtividade->setFocus();
}

// Forgets the chosen activity along with any work pending on it. It runs before a new activity is
// read, so a failed read leaves empty boxes and not the previous customer's data.
void TAtendimento::clearActivity()
{
    currentNumber_.clear();
    current_ = {};
    pending_.reset();
    stepRows_.clear();
    for (QLineEdit* e : std::as_const(fields_))
        e->clear();
    MemoProblema->clear();
    MemoSituacao->clear();
    MemoPerfil->clear();
    MemoSugestao->clear();
}

void TAtendimento::TreeAtividadeChange()
{
    QTreeWidgetItem* item = TreeAtividade->currentItem();
    const QString number = item ? activity::numberInCaption(item->text(0)) : QString();
    // A node without an activity number, such as a sector or a person, gives an empty text, and so
    // does having no current node. The pages are put away in both cases.
    if (number.isEmpty()) {
        PaginasDireita->hide();
        PaginasBaixo->hide();
        clearActivity();
        return;
    }
    showActivity(number);
}

void TAtendimento::showActivity(const QString& number)
{
    clearActivity();
    db::Query q;
    // Read from the tables of the present mode. If the read fails or the activity is gone, for
    // instance removed by another user since the tree was built, the method ends with everything
    // cleared and currentNumber_ empty.
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      QStringLiteral("select * from ") + tables_.activities + QStringLiteral(" where numero=")
                                          + db::quote(number),
                                      false)
        || q.isEmpty())
        return;
    currentNumber_ = number;
    // The boxes are filled by name, each key being its column. The value is shown with two
    // decimals and anything that reads as a moment in a short date form; the number is exempt, so
    // that it is not taken for a date.
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const db::Field f = q.fieldByName(it.key());
        QString text = f.asString();
        if (it.key() == QLatin1String("total"))
            text = shell::FormatNumberText(f.asFloat(), 2);
        else if (f.asDateTime().isValid() && it.key() != QLatin1String("numero"))
            text = f.asDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"));
        it.value()->setText(text);
    }
    MemoProblema->setPlainText(q.textOf(QStringLiteral("problema")));
    // The solution box is not a member and is found by its object name, which must match the one
    // given in buildPages.
    if (auto* s = PaginasDireita->findChild<QTextEdit*>(QStringLiteral("DbSolucao")))
        s->setPlainText(q.textOf(QStringLiteral("solucao")));
    MemoSituacao->setPlainText(q.textOf(QStringLiteral("situacao")));
    if (inHouse_)
        MemoPerfil->setPlainText(hub_.sql().SelectTextNetwork(
            QStringLiteral("select perfil from clicont where cliente=") + db::quote(q.textOf(QStringLiteral("cliente")))
            + QStringLiteral(" and perfil is not null and perfil<>'' limit 0,1")));
    PaginasDireita->setCurrentIndex(rightPageActivity_ ? 1 : 0);
    PaginasDireita->show();
    PaginasBaixo->show();
    // Pages hidden since the screen was made get their share of the room
    // back: three tenths for the tree, the bottom pages 35 % of the right.
    if (auto* right = qobject_cast<QSplitter*>(PaginasDireita->parentWidget())) {
        // A splitter can give a child hidden since the start no room at all, and showing it again
        // would leave it with size 0. The figures are shares and not pixels: Qt spreads the real
        // size in the proportion 650 to 350.
        if (right->sizes().value(0) == 0 || right->sizes().value(1) == 0)
            right->setSizes({650, 350});
        if (auto* outer = qobject_cast<QSplitter*>(right->parentWidget()); outer && outer->sizes().value(1) == 0)
            outer->setSizes({300, 700});
    }
    // Loaded before the steps and the debits below, and eventFilter accepts the working double
    // clicks just when current_ is loaded.
    current_ = work_.activity(number);
    // The automation account's activities keep their creator.
    QLineEdit* creator = fields_.value(u"atendente"_s);
    // Set for each activity, because the same box serves them all and would otherwise keep the
    // state of the one before. The names are compared without regard to case or outer blanks.
    creator->setReadOnly(current_.criador.trimmed().compare(cfg::get(hub_.settings, cfg::FuncionarioVirtual).trimmed(), Qt::CaseInsensitive) == 0);
    creator->setStyleSheet(creator->isReadOnly() ? QString::fromLatin1(kReadOnlyColour) : QString());
    MontaAndamento();
    Debitos();
    // These two pages are filled now if they are in front. Otherwise they can wait, since the
    // suggestion memo is empty and will be read when its page is opened.
    if (PaginasBaixo->tabText(PaginasBaixo->currentIndex()) == QLatin1String("Acompanhamento Completo"))
        MontaAcompanhamento();
    if (PaginasBaixo->tabText(PaginasBaixo->currentIndex()) == QLatin1String("Sugestão para Solução"))
        AtualizaSugestao(q.textOf(QStringLiteral("assunto")));
}

// ------------------------------------------------------------------ inclusion

void TAtendimento::openInclusion()
{
    // Brings the panel to a blank state before it is shown, since the same widgets serve every
    // inclusion and would still hold the last one.
    situacao_.clear();
    IncluirCliente->clear();
    IncluirContato->clear();
    IncluirProblema->setCurrentIndex(-1);
    IncluirProblema->setEditText(QString());
    IncluirAssunto->setCurrentIndex(-1);
    IncluirAssunto->setEditText(QString());
    IncluirDescricao->clear();
    // Emptied after the kind, because changing the kind runs IncluirProblemaChange, which may
    // write to this box.
    IncluirPrazo->clear();
    IncluirDocumento->clear();
    IncluirPrioridade->setCurrentIndex(-1);
    IncluirSistema->setCurrentIndex(-1);
    IncluirResponsavel->setCurrentIndex(-1);
    IncluirVersao->clear();
    IncluirValor->setText(QStringLiteral("0,00"));
    IncluirPrivado->setChecked(false);
    setChecks(IncluirPessoas, false);
    setChecks(IncluirSetores, false);
    // The sector is not on the panel; it follows the responsible person and has to be forgotten
    // with him.
    sectorOfResponsible_.clear();
    PnInclusao->adjustSize();
    shell::showCentred(this, PnInclusao, IncluirCliente);
}

NewActivity TAtendimento::inclusion() const
{
    // Takes the panel as it stands into one value, which both the validation and the write
    // receive. Sector and notes come from members, because they were worked out when the
    // responsible person was chosen and when the customer's box was left.
    return {.cliente = IncluirCliente->text(),
            .privado = IncluirPrivado->isChecked(),
            .atividade = IncluirProblema->currentText(),
            .assunto = IncluirAssunto->currentText(),
            .descricao = IncluirDescricao->toPlainText(),
            .documento = IncluirDocumento->text(),
            .valor = IncluirValor->text(),
            .sistema = IncluirSistema->currentText(),
            .versao = IncluirVersao->text(),
            .prazo = IncluirPrazo->text().remove(QLatin1Char('_')).trimmed() == QLatin1String("/  /") ? QString() : IncluirPrazo->text(),
            .prioridade = IncluirPrioridade->currentText(),
            .contato = IncluirContato->text(),
            .responsavel = IncluirResponsavel->currentText(),
            .setor = sectorOfResponsible_,
            .situacao = situacao_,
            .followers = checked(IncluirPessoas)};
}

std::optional<shell::Refusal> TAtendimento::validateInclusion()
{
    // Passes the rows in view along with the values, so that the rules can tell a box the user
    // left empty from one he never saw.
    return rules_.validate(inclusion(), shownRows());
}

std::optional<shell::Refusal> TAtendimento::saveInclusion()
{
    // Followers by sector replace the names ticked by hand.
    const QStringList sectors = checked(IncluirSetores);
    // Counts just when the sector page is in front and a sector is ticked; ticks left on that page
    // while the names are in front have no effect. Each name is then ticked or cleared by
    // membership, so a person ticked by hand who is outside the sectors drops out.
    if (PaginasCopia->currentIndex() == 1 && !sectors.isEmpty()) {
        const QStringList members = rules_.membersOf(sectors, items(IncluirPessoas));
        for (int i = 0; i < IncluirPessoas->count(); ++i)
            IncluirPessoas->item(i)->setCheckState(members.contains(IncluirPessoas->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    PaginasCopia->setCurrentIndex(0);
    // Taken after the ticks were set, because the followers are read from the list of names.
    const NewActivity a = inclusion();
    PnInclusao->hide();
    const QString number = rules_.write(a, shownRows());
    // An empty number means that nothing was written. The panel comes back with its contents, and
    // the refusal is marked as shown because the user has already had the message.
    if (number.isEmpty()) {
        shell::tellUser(QStringLiteral(", a Atividade não foi gravada, tente novamente !!!"), ui::clRed, QStringLiteral("ERRO"));
        PnInclusao->show();
        return shell::Refusal{.shown = true};
    }
    AtualizaSugestao(a.assunto.trimmed());
    TreeAtividade->setFocus();
    // The tree is read again so that the new activity appears, provided the present filter lets it
    // through.
    MontaTree();
    return std::nullopt;
}

void TAtendimento::NomePesquisaClienteExit()
{
    // Runs each time the customer's box loses the focus. Messages opened below take the focus too
    // and would start the check again from within, which the flag prevents.
    if (PnInclusao->isHidden() || checkingCustomer_)
        return;
    checkingCustomer_ = true;
    // Lowers the flag on every return and on an exception; if it stayed up, no later customer
    // would be checked.
    struct Back {
        bool& flag;
        ~Back() { flag = false; }
    } back{checkingCustomer_};
    // The notes belong to one customer and are built anew at each check, so those of a name typed
    // earlier do not end up in the activity.
    situacao_.clear();
    const QString customer = IncluirCliente->text().trimmed();
    if (customer.isEmpty()) {
        shell::tellUser(QStringLiteral(", Nome do Cliente não pode Ficar em Branco !!!"), ui::clRed);
        IncluirCliente->setFocus();
        return;
    }
    db::Query c;
    // A name not found here is not refused, since the box takes a subject as well as a customer.
    // When it is found, the contact becomes nickname, dash and business telephone, replacing what
    // was typed there.
    if (hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                     QStringLiteral("select historico,fonecomercial,apelido from cliente where fantasia=") + db::quote(customer),
                                     false)
        && !c.isEmpty()) {
        situacao_.clear();
        IncluirContato->setText(c.textOf(QStringLiteral("apelido")) + QLatin1Char('-') + c.textOf(QStringLiteral("fonecomercial")));
        const QString warning = c.textOf(QStringLiteral("historico")).trimmed();
        if (!warning.isEmpty()) {
            const QString answer = ui::ShowMessageBox(cfg::get(hub_.settings, cfg::ApelidoUsuario) + QStringLiteral(", ") + warning
                                                          + QStringLiteral(", Tecle em (SIM) para estar Ciente !!!"),
                                                      QStringLiteral("Aviso Importante, Responda !!!"), QStringLiteral("?"), 0,
                                                      ui::clYellow);
            // Any answer but "SIM" sends the user back to the box, and leaving it asks again. The
            // warning enters the audit log after it was accepted, so the entry shows that the user
            // knew of it.
            if (answer != QLatin1String("SIM")) {
                IncluirCliente->setFocus();
                return;
            }
            hub_.auditLog().WriteAuditLog(QStringLiteral("Aviso"), warning);
        }
    }
    db::Query open;
    // Looks in the open activities' table by its own name and not through tables_. One row is
    // enough to ask the question; if the read fails, no question is put and the work goes on.
    if (hub_.sql().OpenQueryRetrying(open, hub_.ZivaraRede,
                                     QStringLiteral("select recno from atendcli where cliente=") + db::quote(customer)
                                         + QStringLiteral(" limit 0,1"),
                                     false)
        && !open.isEmpty()
        && !shell::askYes(QStringLiteral(", Já Existe Atividade aberta para este Cliente Gostaria de Criar mesmo assimn ?"))) {
        IncluirCliente->clear();
        IncluirCliente->setFocus();
        return;
    }
    if (!inHouse_)
        return;
    QString notes;
    // From here on the check can end the whole inclusion, not just return to the box: cancelling
    // goes through the register, which hides the panel by the cancelled callback.
    if (!hub_.office().CheckSupportContract(customer, notes)) {
        register_->cancel();
        return;
    }
    situacao_ += notes;
    QString debt;
    // The check fills debt with a text. If it is blank after trimming, nothing is owed and the
    // inclusion goes on; otherwise the text is kept in the notes, shown, logged, and then put
    // before a supervisor.
    finance::CreditRules(hub_).ChecaDebito(customer, debt);
    debt = debt.trimmed();
    if (debt.isEmpty())
        return;
    situacao_ += debt;
    shell::tellUser(QLatin1Char(' ') + debt, ui::clYellow);
    hub_.auditLog().WriteAuditLog(QStringLiteral("Aviso"), QStringLiteral("Cliente:") + customer + QLatin1Char(' ') + debt);
    // The debt is logged before the supervisor is asked, so the entry is there whether or not he
    // agrees. Without his consent the inclusion is cancelled.
    if (!hub_.rights().AuthorizeBySupervisor(QStringLiteral("Liberação Atendimento"), QStringLiteral("contratosoftwarever"),
                                             QStringLiteral("Liberação de Atendimento com Pagamento em Aberto para o cliente:") + customer
                                                 + QStringLiteral("()") + debt,
                                             true, ui::clTeal, 0))
        register_->cancel();
}

void TAtendimento::IncluirProblemaChange()
{
    const int days = rules_.deadlineDays(IncluirProblema->currentText());
    // The kind sets the deadline, counted in calendar days from now with the hour kept: 3 days
    // from the 10th at 14:30 give the 13th at 14:30. The box and its calendar are closed, so that
    // the user cannot move it.
    if (days > 0) {
        IncluirPrazo->setText(shell::FormatDateTimeText(nowMoment(hub_).addDays(days)));
        IncluirPrazo->setEnabled(false);
        CalPrazo->setEnabled(false);
    } else if (!IncluirPrazo->isEnabled() || !IncluirPrazo->text().remove(QRegularExpression(QStringLiteral("[/: _]"))).isEmpty()) {
        // Reached when the kind fixes no deadline. A box that is closed or holds something is
        // opened and emptied; one already open and blank is left alone. The mask's signs are
        // removed before the test because a blank masked box still returns them.
        IncluirPrazo->setEnabled(true);
        CalPrazo->setEnabled(true);
        IncluirPrazo->clear();
    }
}

void TAtendimento::IncluirResponsavelChange()
{
    const QString who = IncluirResponsavel->currentText().trimmed();
    if (who.isEmpty()) {
        sectorOfResponsible_.clear();
        return;
    }
    // The sector travels with the person into the new activity. Someone without a sector cannot be
    // responsible, so the user is told and brought back to the list; sectorOfResponsible_ stays
    // empty in that case.
    sectorOfResponsible_ = rules_.sectorOf(who);
    if (sectorOfResponsible_.isEmpty()) {
        shell::tellUser(QStringLiteral(", o Setor do Responsável está vazio no arquivo de Senhas e Direitos do usuário, não será possível definir [")
                            + who + QStringLiteral("] como Responsável !!!"),
                        ui::clRed, QStringLiteral("Ok"));
        IncluirResponsavel->setFocus();
    }
}

void TAtendimento::AtualizaSugestao(const QString& subject)
{
    // Emptied first, so that no early return leaves the suggestion for another subject on the
    // page.
    MemoSugestao->clear();
    if (subject.trimmed().isEmpty())
        return;
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      QStringLiteral("select descricao from assunto where assunto=") + db::quote(subject.trimmed()), false)
        || q.isEmpty()) {
        shell::tellUser(QStringLiteral(", o Assunto [") + subject
                            + QStringLiteral("] não está na tabela \"Assunto do Durediv\": escolha um Assunto da lista, ou cadastre "
                                             "este (um clique no título \"Assunto\" abre a tabela) !!!"),
                        ui::clYellow);
        return;
    }
    const QString text = q.textOf(QStringLiteral("descricao")).trimmed();
    // A subject without a suggestion is common and no fault: nothing to say.
    if (text.isEmpty())
        return;
    // Stored texts may be plain or formatted. Qt's guess decides, so that tags are not shown as
    // text and plain line breaks are not lost by reading them as HTML.
    if (Qt::mightBeRichText(text))
        MemoSugestao->setHtml(text);
    else
        MemoSugestao->setPlainText(text);
    // The suggestion page is the last one added, hence count() - 1; a page added after it would
    // break this. A text of more than one paragraph is announced and brought forward, while a
    // single line just waits on its page. The memo is already filled here, so the page change does
    // not read it again.
    const int page = PaginasBaixo->count() - 1;
    if (MemoSugestao->document()->blockCount() > 1 && PaginasBaixo->currentIndex() != page) {
        shell::tellUser(QStringLiteral(", existe sugestão de Solução, verifique !!!"), ui::clYellow);
        PaginasBaixo->show();
        PaginasBaixo->setCurrentIndex(page);
    }
}

void TAtendimento::pickCustomer(bool prospect)
{
    // While the customer screen is open for an existing customer, this setting names another
    // right; it is put back to "Supervisor" right after. For a prospect it is not touched either
    // time.
    if (!prospect)
        cfg::set(hub_.settings, cfg::CampoSenhaLiberacao, QStringLiteral("contratosoftwarever"));
    // The choice comes back through this setting. It is emptied first, so that a customer chosen
    // on an earlier visit is not taken for a new choice when the user leaves without choosing.
    cfg::setText(hub_.settings, cfg::VidaCliente, QString());
    shell::Screens::open(hub_, QString(finance::screens::VidaMostrar),
                         {IncluirCliente->text(), QString(), QString(), QString(), QString(),
                          prospect ? QStringLiteral("SIM") : QStringLiteral("NAO")},
                         this);
    if (!prospect)
        cfg::set(hub_.settings, cfg::CampoSenhaLiberacao, QStringLiteral("Supervisor"));
    const QString chosen = cfg::text(hub_.settings, cfg::VidaCliente).trimmed();
    if (chosen.isEmpty())
        return;
    IncluirCliente->setText(chosen);
    const QString contact = cfg::text(hub_.settings, cfg::Contato);
    // For a customer the contact becomes telephone, dash and contact name; for a prospect it is
    // the name alone.
    IncluirContato->setText(prospect ? contact : cfg::text(hub_.settings, cfg::Telefone) + QLatin1Char('-') + contact);
}

void TAtendimento::openLookup(const QString& entry, bool allowed, const QString& refusal, const QString& search)
{
    // The caller has already asked for the right, so each table can have its own right and its own
    // wording of the refusal. The search text is handed to the table screen as its first argument.
    if (!allowed) {
        shell::tellUser(refusal, ui::clRed);
        return;
    }
    shell::Screens::open(hub_, lookup::screens::tabela(entry), {search}, this);
}

void TAtendimento::lookupFromTitle(const QString& title)
{
    // Three titles lead to the subjects table. The two beside a list pass on the text in that list
    // as the search, while the one on the activity page passes none.
    if (title == QLatin1String("LbIncluirAssunto") || title == QLatin1String("LbFtAssunto") || title == QLatin1String("LbAssunto"))
        openLookup(QStringLiteral("EditarAssunto"), hub_.rights().UserHasRight(QStringLiteral("duredivassuntover")),
                   QStringLiteral(", você não tem direito a ver a tabela de assuntos, fale com seu SUPERVISOR !!!"),
                   title == QLatin1String("LbIncluirAssunto") ? IncluirAssunto->currentText()
                   : title == QLatin1String("LbFtAssunto")    ? FtAssunto->currentText()
                                                              : QString());
    else if (title == QLatin1String("LbIncluirPrioridade")) {
        openLookup(QStringLiteral("EditarPrioridade"), hub_.rights().UserHasRight(QStringLiteral("duredivprioridadever")),
                   QStringLiteral(", Você não tem Direito de Ver a Tabela de Prioridade !!!"));
        // The focus is set on the priority list whether the table opened or was refused.
        IncluirPrioridade->setFocus();
    } else if (title == QLatin1String("LbIncluirProblema") || title == QLatin1String("LbFtAtividade")
               || title == QLatin1String("LbCliente") || title == QLatin1String("LbResumoProblema"))
        openLookup(QStringLiteral("EditarIcAtividade"), hub_.rights().UserHasRight(QStringLiteral("duredivatividadever")),
                   QStringLiteral(", você não tem direito a ver a tabela de atividade, fale com seu SUPERVISOR !!!"));
    else
        return;
    // The lists read again what the table screen changed: now, when it was
    // worked before it returned, or when this register is active again
    // after a table screen that stays open beside it.
    reloadListsKeepingTexts();
    listsStale_ = true;
}

void TAtendimento::reloadListsKeepingTexts()
{
    // The two texts are saved because loadLists empties the lists. They go back as typed text, so
    // they survive even when the entry itself was removed from the table.
    const QString kind = IncluirProblema->currentText(), subject = IncluirAssunto->currentText();
    loadLists();
    IncluirProblema->setEditText(kind);
    IncluirAssunto->setEditText(subject);
}

void TAtendimento::changeEvent(QEvent* event)
{
    ui::Screen::changeEvent(event);
    // The event comes both when the window gains and when it loses activity, hence the second
    // test. Without a table screen opened before, coming back to the register costs no reading.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !listsStale_)
        return;
    // Lowered before the reading, so that a message shown during it, which changes the active
    // window again, does not start a second reload.
    listsStale_ = false;
    ui::runGuarded([this] { reloadListsKeepingTexts(); });
}

void TAtendimento::tellReadOnly() { shell::tellUser(QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"), ui::clRed); }

// ------------------------------------------------------------------ keys

bool TAtendimento::eventFilter(QObject* watched, QEvent* event)
{
    // The double clicks that work the activity: a complement of the
    // description, a comment on the step, the conclusion and the return.
    if (event->type() == QEvent::MouseButtonDblClick && current_.loaded()) {
        // Finds the column by looking up the box in fields_ backwards. A widget that is not one of
        // these boxes gives an empty name, which matches none of the cases below.
        const QString column = fields_.key(qobject_cast<QLineEdit*>(watched));
        static const QStringList returnBoxes = {u"objeto"_s, u"contato"_s, u"prioridade"_s, u"total"_s, u"sistema"_s, u"versao"_s,
                                                u"atendente"_s, u"responsavel"_s, u"setor"_s, u"prazoconclusao"_s, u"retornocliente"_s,
                                                u"alerta"_s};
        std::function<void()> action;
        if (MemoProblema && watched == MemoProblema->viewport())
            action = [this] { DbProblemaDblClick(); };
        else if (MemoAndamento && watched == MemoAndamento->viewport())
            action = [this] { openComments(u"andamento"_s); };
        else if (column == QLatin1String("fim") || column == QLatin1String("resumoproblema"))
            action = [this] { DbConcluidoDblClick(); };
        else if (returnBoxes.contains(column))
            action = [this] { DbRetornoClienteDblClick(); };
        // Returning true ends the double click here, so the box does not also select the word
        // under the mouse. A box without an action falls through to the ordinary handling.
        if (action) {
            ui::runGuarded(action);
            return true;
        }
    }
    // The titles of the kinds, subjects and priorities open their tables.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(watched)) {
        // The name is copied into the lambda, so the lookup does not depend on the label while
        // other screens are open.
        const QString name = watched->objectName();
        ui::runGuarded([this, name] { lookupFromTitle(name); });
        return true;
    }
    if (event->type() == QEvent::FocusOut && watched == IncluirCliente) {
        // The check runs first and false is returned afterwards, so the box still receives its
        // focus-out and can tidy up its cursor and selection.
        ui::runGuarded([this] { NomePesquisaClienteExit(); });
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == IncluirValor) {
        // The amount is rewritten in the program's number form, with as many decimals as the
        // setting asks for, when the user leaves the box.
        IncluirValor->setText(shell::FormatNumberText(shell::ParseTypedAmount(IncluirValor->text()), int(cfg::get(hub_.settings, cfg::Decimais))));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    hub_.clock().restartIdleTimer();
    auto* key = static_cast<QKeyEvent*>(event);
    // The activity's read-only boxes: a typed key is told so.
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && e->isReadOnly() && fields_.key(e).size() && !key->text().isEmpty()
                                                       && key->text().at(0).isPrint()) {
        // Printable characters alone bring the message; arrows, Tab and function keys pass, so the
        // user can still move through a grey box. The box must belong to fields_, which leaves out
        // the grey document box of the inclusion panel.
        ui::runGuarded([this] { tellReadOnly(); });
        return true;
    }
    if (watched == IncluirCliente && (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4)) {
        // F3 searches the customers and F4 the prospects; the flag decides the rights setting and
        // the contact's form in pickCustomer.
        const bool prospect = key->key() == Qt::Key_F4;
        ui::runGuarded([this, prospect] { pickCustomer(prospect); });
        return true;
    }
    if (key->modifiers() & Qt::ControlModifier)
        return key->key() != Qt::Key_Control;
    // The point key gives the decimal comma; once a comma is typed after it,
    // the points before were thousands marks ("1.234,56" as it is written).
    if (watched == IncluirValor && key->text() == QLatin1String(".")) {
        // insert() puts the comma at the cursor and replaces a selection, as a typed key would.
        IncluirValor->insert(QStringLiteral(","));
        return true;
    }
    if (watched == IncluirValor && key->text() == QLatin1String(",") && IncluirValor->text().contains(u',')
        && !IncluirValor->hasSelectedText()) {
        // Typing 1 . 234 , 56 runs like this: the point gives "1,234", and the comma then finds a
        // comma present, turns it into "1.234" and adds its own, which gives "1.234," and at last
        // "1.234,56". The cursor is kept aside because setText moves it to the end. With a
        // selection the normal typing applies, since the comma may replace the old one.
        const int at = IncluirValor->cursorPosition();
        IncluirValor->setText(IncluirValor->text().replace(u',', u'.'));
        IncluirValor->setCursorPosition(at);
        IncluirValor->insert(QStringLiteral(","));
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The description takes Enter as a new line, so the key goes on to the box.
        if (watched == IncluirDescricao)
            return false;
        QWidget* next = nullptr;
        // The next box depends on the rows in view: from the kind, Enter goes to the subject if
        // that row is shown and to the description if not. Sending the focus to a hidden box would
        // leave the user nowhere.
        const ShownRows rows = shownRows();
        if (watched == IncluirCliente)
            next = IncluirProblema;
        else if (watched == IncluirProblema)
            next = rows.assunto ? static_cast<QWidget*>(IncluirAssunto) : IncluirDescricao;
        else if (watched == IncluirAssunto || watched == IncluirVersao)
            next = IncluirDescricao;
        else if (watched == IncluirPrioridade)
            next = rows.contato ? static_cast<QWidget*>(IncluirContato) : IncluirResponsavel;
        else if (watched == IncluirContato)
            next = IncluirResponsavel;
        else if (watched == IncluirValor)
            next = inHouse_ ? static_cast<QWidget*>(IncluirSistema) : IncluirPrazo;
        else if (watched == IncluirSistema)
            next = IncluirVersao;
        else if (watched == IncluirResponsavel) {
            // The page of names has to come forward first, because a list on a hidden tab cannot
            // take the focus.
            PaginasCopia->setCurrentIndex(0);
            next = IncluirPessoas;
        }
        if (next) {
            next->setFocus();
            return true;
        }
        // Boxes without a step of their own, such as those of the filter, follow the ordinary tab
        // order.
        if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TAtendimento::mouseMoveEvent(QMouseEvent* event)
{
    // Neither the idle film nor the closing of the alert list while the
    // user works here.
    hub_.clock().restartIdleTimer();
    // start() on a running timer begins its interval anew, so the closing is put off and not
    // stopped. A timer that is not running is left alone, as starting it here would set off a
    // closing nobody asked for.
    if (QTimer* t = hub_.clock().TimerSaidaSinaloAlerta; t && t->isActive())
        t->start();
    ui::Screen::mouseMoveEvent(event);
}

void TAtendimento::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the screen itself count as use too; those typed in a watched box were
    // counted in eventFilter.
    hub_.clock().restartIdleTimer();
    if (event->modifiers() & Qt::ControlModifier)
        return;
    if (event->key() == Qt::Key_Insert) {
        // Goes through the bar and not straight to insert(), so the key does what the button does
        // and nothing when the button is not offered.
        if (register_->bar()->isOffered(QStringLiteral("Incluir")))
            register_->bar()->trigger(QStringLiteral("Incluir"));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The filter panel closes, and the key goes on to what stands
        // behind it: the inclusion panel, else the register.
        if (PnFiltro->isVisible())
            closeFilter();
        if (PnInclusao->isVisible()) {
            // Cancelling hides the inclusion panel, and the register stays open. With that panel
            // closed, the same key closes the whole screen, even if it has just closed the filter
            // panel.
            ui::runGuarded([this] { register_->cancel(); });
            return;
        }
        close();
        return;
    }
    ui::Screen::keyPressEvent(event);
}

} // namespace comms::internal

namespace comms::internal {

namespace {

// The open register, or a new one.
TAtendimento* theRegister(const shell::ScreenRequest& r)
{
    bool created = false;
    // The test accepts whatever register is open, in any mode and with any filter, so there is one
    // at a time. The parent given in the request counts just when a new one has to be made.
    return shell::Screens::openSingle<TAtendimento>([&] { return new TAtendimento(r.hub, r.parent); },
                                                    [](TAtendimento&) { return true; }, &created);
}

} // namespace

void registerActivityScreens()
{
    // Ties this screen to its public names, so other parts open it by key. The function has to run
    // before anyone asks for these keys.
    shell::Screens::registerOpener(comms::screens::MostraTela, [](const shell::ScreenRequest& r) { theRegister(r)->MostraTela(); });
    shell::Screens::registerOpener(comms::screens::AbreAtividade, [](const shell::ScreenRequest& r) {
        // The arguments are row key, document and customer, in that order. value() gives an empty
        // text for one left out, so a call without arguments simply shows the register.
        theRegister(r)->AbreAtividade(r.args.value(0), r.args.value(1), r.args.value(2));
    });
}

} // namespace comms::internal
