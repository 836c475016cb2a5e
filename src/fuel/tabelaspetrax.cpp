/*
 * Edits the storage tanks, the nozzle calibrations and the customers' prices on one screen, one
 * table at a time, with the history and daily closings of a tank below its grid. Every switch of
 * table goes through open(), which drops pending edits, closes the datasets, sets table_ and calls
 * reload(); for the tanks that ends in showTank(), which fills the gauge and the lower tab in
 * view. A typed cell goes through its model's cell editor to setFieldText() and is stored by the
 * register, which calls the validate, save and remove rules declared here. Callbacks find their
 * dataset, model and grid through table_, so it must be right before anything is read. Arrays and
 * stacked pages are indexed by the Table values.
 */
#include "fuel/tabelaspetrax.h"
#include "fuel/fuelgrid.h"
#include "fuel/fuellisting.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace fuel::internal {

using namespace Qt::StringLiterals;
using shell::Refusal;

namespace {

// The rename of a tank carried into the tables that name it, in order.
struct RenameStep {
    // UTF-8 text put on the hub's status panel just before the update of this step runs.
    const char* status;
    // The table must have a column named Tanque, since saveTank() builds the same update for each
    // step.
    const char* table;
};
// A further table that files rows under the tank's name needs a step here, or its rows keep the
// old name after a rename. "encerratanque" is where showTank() reads the closings, so without its
// step a renamed tank would show none of its earlier ones.
constexpr RenameStep kRenameSteps[] = {
    {"Alterando Tanque no Movimento. Aguarde um Instante !!!", "moviment"},
    {"Alterando Tanque no Cadastro de Bicos. Aguarde um Instante !!!", "bomba"},
    {"Alterando Tanque no Encerrante do Tanque. Aguarde um Instante !!!", "encerratanque"},
    {"Alterando Tanque no Detalhe do Movimento. Aguarde um Instante !!!", "movdet"},
};

// What differs between the three tables: how the rows are read, what the window is called and
// which rights rule the verbs.
struct TableOf {
    // reload() appends " order by " and a field name to this text, so it must end where that
    // clause can follow.
    const char* sql;
    // Read as UTF-8 because of its accents; the other texts here are plain ASCII and are read as
    // Latin-1.
    const char* title;
    // The rights are written here in mixed case and lowered in declareRegisters(), so
    // "TanqueExcluir" is asked for as "tanqueexcluir".
    const char* excluir;
    const char* incluir;
    const char* alterar;
};
// The rows stand in the order of the Table values, as the array is indexed by them: Tanques 0,
// Afericao 1, Precos 2.
constexpr TableOf kTables[] = {
    {"select * from tanque", "Tanque de Armazenamento", "TanqueExcluir", "TanqueIncluir", "TanqueAlterar"},
    {"select * from Afere", "Aferição", "AfericaoExcluir", "AfericaoIncluir", "AfericaoAlterar"},
    {"select * from preco", "Preço e Prazo por Cliente", "PrecoExcluir", "PrecoIncluir", "PrecoAlterar"},
};


// True when the query opens and brings at least one row. A query that could not be opened gives
// the same false as one without rows. The callers add "limit 1", since one row answers the
// question.
bool exists(shell::HubContext& hub, const QString& sql)
{
    db::Query q(&hub.ZivaraRede);
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false) && !q.isEmpty();
}

} // namespace

// The history is read from the local database, the other four datasets from the network one. The
// order of the build steps matters: the layout comes first because the builders add to it, and
// declareRegisters() comes after the grids and models because it copies their pointers, which
// would still be null before.
TTabelasPetrax::TTabelasPetrax(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Tanque(&hub.ZivaraRede), Afere(&hub.ZivaraRede), Preco(&hub.ZivaraRede), Fechamento(&hub.ZivaraRede),
      Historico(&hub.ZivaraLocal), hub_(hub)
{
    setObjectName(u"TabelasPetrax"_s);
    setWindowTitle(u"Adminitração de Tabelas"_s);
    // Enter in the grids is handled by eventFilter(), which walks the columns and stores the row
    // at the last one.
    setEnterAsTab(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Made with the screen as parent, this becomes layout(), which the builders cast back to a
    // QVBoxLayout.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildToolbar();
    buildGrids();
    buildLowerPages();
    Status = new QLabel(this);
    Status->setObjectName(u"Status"_s);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Status);
    declareRegisters();

    // A new calibration is of today; a new closing of the tank on the row
    // and of the working date.
    Afere.events.afterInsert = [](db::Query& q) { q.fieldByName(u"Data"_s).setAsDateTime(QDateTime(QDate::currentDate(), QTime())); };
    Fechamento.events.afterInsert = [this](db::Query& q) {
        q.fieldByName(u"Tanque"_s).setAsString(Tanque.textOf(u"Nome"_s));
        // The working date is a text in day/month/year form; where it does not parse, as when it
        // is blank or names a 31st of February, the closing takes today.
        const QDate day = QDate::fromString(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay), u"dd/MM/yyyy"_s);
        q.fieldByName(u"Data"_s).setAsDate(day.isValid() ? day : QDate::currentDate());
    };
    // Each move to another row clears the last status text and shows the verbs again. On the tanks
    // it also rereads the lower pages and the gauge, so they follow the row.
    for (db::Query* q : {&Tanque, &Afere, &Preco})
        q->events.afterScroll = [this](db::Query&) {
            Status->clear();
            register_->show();
            if (table_ == Tanques)
                showTank();
        };
    // The history is for reading: an edit is stopped before it begins, without a message.
    Historico.events.beforeEdit = [](db::Query&) { ui::quietAbort(); };
    resize(760, 560);
    hub_.panels().TipoVideo(this);
}

TTabelasPetrax::~TTabelasPetrax()
{
    // The grids read the screen's datasets while they are laid out: they are
    // hidden while the screen is whole, and read nothing after.
    hide();
}

void TTabelasPetrax::buildToolbar()
{
    using shell::plainVerb;
    using shell::Standard;
    // Insert, save, cancel and remove are the register's standard verbs, so they pass through the
    // rules given in declareRegisters(). Refresh, Imprimir and Saida run this screen's own
    // methods.
    register_ = new shell::RegisterScreen(hub_, this, u"PnBotoes"_s,
                                          {plainVerb("Incluir", u"Ins"_s, {}, Standard::Insert),
                                           plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
                                           plainVerb("Cancelar", u"Cance&Lar"_s, {}, Standard::Cancel),
                                           plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove),
                                           plainVerb("Refresh", u"&Refresh"_s, {}, [this] { RefreshClick(); }),
                                           plainVerb("Imprimir", u"&Preview"_s, {}, [this] { ImprimirClick(); }),
                                           plainVerb("Saida", u"Esc"_s, {}, [this] { close(); })},
                                          {.push = true, .focus = false});
    // Ties the members to the buttons by verb name, so the names must match those given above.
    // eventFilter() and ImprimirClick() read these pointers to learn whether a verb is offered.
    register_->bar()->bind({{&Incluir, "Incluir"}, {&Gravar, "Gravar"}, {&Cancelar, "Cancelar"}, {&Excluir, "Excluir"},
                            {&Refresh, "Refresh"}, {&Imprimir, "Imprimir"}, {&Saida, "Saida"}});
    static_cast<QVBoxLayout*>(layout())->addWidget(register_->bar());
    // Must follow the bind, since Saida is null until then.
    setEscapeButton(Saida);
}

// Builds a model and a grid for each table and stacks them as pages. The tanks' page holds the
// gauge beside its grid.
void TTabelasPetrax::buildGrids()
{
    Pilha = new QStackedWidget(this);
    Pilha->setObjectName(u"Pilha"_s);
    auto* tanksPage = new QWidget(Pilha);
    auto* row = new QHBoxLayout(tanksPage);
    row->setContentsMargins(0, 0, 0, 0);

    models[Tanques] = new ui::QueryGridModel(this);
    models[Tanques]->bind(Tanque, {{.field = u"Nome"_s, .title = u"Nome do Tanque"_s, .editable = true},
                                   {.field = u"Material"_s, .title = u"Material Armazenado"_s, .editable = true},
                                   numberColumn(u"Capacidade"_s, u"Capacidade (LT)"_s, 2),
                                   numberColumn(u"Ocupacao"_s, u"Nível (LT)"_s, 2, false),
                                   numberColumn(u"Minimo"_s, u"Mínimo Alerta"_s, 2),
                                   {.field = u"Empresa"_s, .title = u"Empresa [ F3 ]"_s, .editable = true},
                                   {.field = u"Codigo"_s, .title = u"Código"_s, .editable = true}});
    models[Afericao] = new ui::QueryGridModel(this);
    models[Afericao]->bind(Afere, {{.field = u"Bomba"_s, .title = u"Bico [ F3 ]"_s, .editable = true},
                                   dateColumn(u"Data"_s, u"Data"_s),
                                   numberColumn(u"Litros"_s, u"LITROS"_s, 3)});
    models[Precos] = new ui::QueryGridModel(this);
    models[Precos]->bind(Preco, {{.field = u"Cliente"_s, .title = u"Cliente [F3] "_s, .editable = true},
                                 numberColumn(u"Preco"_s, u"Preço"_s, 4),
                                 numberColumn(u"Desconto"_s, u"Desconto %"_s, 2)});
    // Object names of the grids, in the order of the Table values.
    const char* names[] = {"DbgTanque", "DbgAfericao", "DbgPreco"};
    for (int t = 0; t < 3; ++t) {
        models[size_t(t)]->setCellEditor([this, t](int r, const QString& field, const QString& text) {
            // The model counts rows from 0 and the dataset from 1: a cell typed in row 4 is on the
            // current record when recNo() is 5. On another row the register has to move there
            // first, and if it can't the text is not taken.
            if (r != data(Table(t)).recNo() - 1 && !register_->goToRow(r))
                return false;
            setFieldText(field, text);
            return true;
        });
        // One width per column, in the order bound above: seven for the tanks, three for each of
        // the others.
        grids[size_t(t)] = shell::registerGrid(t == Tanques ? tanksPage : Pilha, QString::fromLatin1(names[t]), models[size_t(t)],
                                               t == Tanques   ? std::initializer_list<int>{110, 150, 100, 100, 100, 120, 80}
                                               : t == Afericao ? std::initializer_list<int>{80, 100, 100}
                                                               : std::initializer_list<int>{300, 100, 100},
                                               this);
        // A click on a title reads the table again ordered by that column.
        connect(grids[size_t(t)]->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, t](int section) {
            const QString field = models[size_t(t)]->fieldName(section);
            // A title clicked during an edit does nothing, because the reload would read the rows
            // again under the one being typed.
            if (field.isEmpty() || db::editing(data(Table(t))))
                return;
            // Kept per table and not cleared by open(), so a table comes back in the order last
            // chosen for it.
            orderBy_[size_t(t)] = field;
            ui::runGuarded([&] { reload(Table(t)); });
        });
    }
    Nivel = new QProgressBar(tanksPage);
    Nivel->setObjectName(u"Nivel"_s);
    Nivel->setOrientation(Qt::Vertical);
    Nivel->setFixedWidth(80);
    Nivel->setTextVisible(true);
    row->addWidget(grids[Tanques], 1);
    row->addWidget(Nivel);
    // The pages are added in the order of the Table values, because open() uses the table as the
    // page index.
    Pilha->addWidget(tanksPage);
    Pilha->addWidget(grids[Afericao]);
    Pilha->addWidget(grids[Precos]);
    // Stretch 3 against the 2 of the lower tabs: of 500 pixels to share, about 300 go to the grids
    // and 200 to the tabs. With the tabs hidden, the grids have the space to themselves.
    static_cast<QVBoxLayout*>(layout())->addWidget(Pilha, 3);
}

// Builds the two tabs under the tanks. The closings have a register of their own, closings_, so a
// closing can be in edit apart from the tank above it.
void TTabelasPetrax::buildLowerPages()
{
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(u"Paginas"_s);
    historicoModel = new ui::QueryGridModel(this);
    historicoModel->bind(Historico, {dateColumn(u"Data"_s, u"Data"_s), numberColumn(u"Entrada"_s, u"Entrada"_s, 2, false),
                                     numberColumn(u"Saida"_s, u"Saída"_s, 2, false), numberColumn(u"Saldo"_s, u"Saldo"_s, 2, false),
                                     numberColumn(u"SaldoFisico"_s, u"Saldo Físico Encerrante"_s, 2, false)});
    DbgHistorico = shell::browseGrid(Paginas, u"DbgHistorico"_s, historicoModel, {90, 100, 100, 100, 150}, this);
    // The history must be tab 0 and the closings tab 1, as showTank() chooses what to read by that
    // index.
    Paginas->addTab(DbgHistorico, u"Histórico de Fechamento"_s);

    auto* closings = new QWidget(Paginas);
    closings->setObjectName(u"PgFechamento"_s);
    auto* v = new QVBoxLayout(closings);
    v->setContentsMargins(2, 2, 2, 2);
    using shell::plainVerb;
    using shell::Standard;
    closings_ = new shell::RegisterScreen(hub_, closings, u"PnFechamento"_s,
                                          {plainVerb("Incluir", u"Ins"_s, {}, Standard::Insert),
                                           plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove),
                                           plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save)},
                                          {.push = true, .focus = false});
    // The verb names repeat those of the main bar, but the buttons go to the members ending in
    // Fechamento.
    closings_->bar()->bind({{&IncluirFechamento, "Incluir"}, {&ExcluirFechamento, "Excluir"}, {&GravarFechamento, "Gravar"}});
    fechamentoModel = new ui::QueryGridModel(this);
    fechamentoModel->bind(Fechamento, {dateColumn(u"Data"_s, u"Data"_s), numberColumn(u"TotalLitrosInformado"_s, u"Total Litros"_s, 2)});
    fechamentoModel->setCellEditor([this](int r, const QString& field, const QString& text) {
        // Same rule as in the upper grids: the model's row is one less than recNo(), and the
        // register moves only when they differ.
        if (r != Fechamento.recNo() - 1 && !closings_->goToRow(r))
            return false;
        // The row must be in edit before a field is written; otherwise the typed text is dropped.
        if (!closings_->editOrAbort(false))
            return false;
        // A text that is not a whole day/month/year date empties the field without a message. The
        // closing is refused later, when validate finds the date null.
        if (field.compare(u"Data"_s, Qt::CaseInsensitive) == 0) {
            const QDate d = QDate::fromString(text.trimmed(), u"dd/MM/yyyy"_s);
            if (d.isValid())
                Fechamento.fieldByName(u"Data"_s).setAsDate(d);
            else
                Fechamento.fieldByName(u"Data"_s).setNull();
        } else {
            Fechamento.fieldByName(field).setAsFloat(typedNumber(text));
        }
        fechamentoModel->refreshCurrent();
        return true;
    });
    DbgFechamento = shell::registerGrid(closings, u"DbgFechamento"_s, fechamentoModel, {100, 120}, this);
    v->addWidget(DbgFechamento, 1);
    v->addWidget(closings_->bar());
    Paginas->addTab(closings, u"Registro de Fechamento diário"_s);
    // Connected after both tabs are added, because adding the first one already changes the
    // current index and would set off a read while the screen is still being built. From then on a
    // change of tab reads the dataset of the tab now in view.
    connect(Paginas, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { showTank(); }); });
    static_cast<QVBoxLayout*>(layout())->addWidget(Paginas, 2);
}

// Tells the two registers which dataset, grid, rights and rules go with each set of rows. The
// upper tables are added in the order of the Table values, so that open() can activate one by its
// number.
void TTabelasPetrax::declareRegisters()
{
    for (int t = 0; t < 3; ++t) {
        const TableOf& of = kTables[t];
        // The callbacks use table_ and not t, so they act on the table shown at the time they run.
        shell::Register r{
            .data = &data(Table(t)), .grid = grids[size_t(t)], .model = models[size_t(t)],
            .nameField = t == Tanques ? u"Nome"_s : t == Afericao ? u"Bomba"_s : u"Cliente"_s,
            .takesTyping = false,
            .rights = {.insert = {QString::fromLatin1(of.incluir).toLower()},
                       .alter = {QString::fromLatin1(of.alterar).toLower()},
                       .remove = {QString::fromLatin1(of.excluir).toLower()}},
            .refusals = {.alter = u", você não tem direito a Alterar este Arquivo Tecle (Enter) !!!"_s, .alterKind = u"ERRO"_s},
            .ask = {.remove = shell::Ask::Always},
            .on = {.inserted = [this] { Status->setText(u"Inclusão"_s); },
                   .editing = [this] { Status->setText(u"Altereção"_s); },
                   .saved = [this](bool) {
                       // The grid is refreshed first, then the count in the title, since an insert
                       // adds a row.
                       models[table_]->refreshCurrent();
                       setCaption();
                       Status->setText(u"Gravado"_s);
                   },
                   .reread = [this](const QString&) { reload(table_); },
                   .cancelled = [this] { Status->clear(); },
                   .removed = [this] { setCaption(); }}};
        // The tanks bring their own save and remove because both touch more than the row itself: a
        // rename goes on to other tables and a removal takes the closings along. The calibrations
        // are only validated, and the prices have no rule here.
        if (t == Tanques)
            r.rules = {.validate = [this] { return validateTank(); }, .save = [this] { return saveTank(); },
                       .remove = [this] { return removeTank(); }};
        else if (t == Afericao)
            r.rules = {.validate = [this] { return validateCalibration(); }};
        register_->add(std::move(r));
        register_->followGrid(t);
    }

    // The closings can be inserted and removed by right. Their two checks are that a stored tank
    // stands above and that the date is filled in.
    closings_->add({
        .data = &Fechamento, .grid = DbgFechamento, .model = fechamentoModel, .takesTyping = false,
        .rights = {.insert = {u"tanqueincluirfechamento"_s}, .remove = {u"tanqueexcluirfechamento"_s}},
        .ask = {.remove = shell::Ask::Always},
        .rules = {.mayInsert = [this]() -> std::optional<Refusal> {
                      // A tank being typed is stored first: the closing is of a stored tank.
                      if (register_->editing() && !register_->save())
                          return Refusal{};
                      // Asked after the pending tank is saved, so that the first tank, just typed,
                      // already counts as a row.
                      if (Tanque.isEmpty())
                          return Refusal{.text = shell::currentNickname() + u", é necessário Cadastrar o Tanque Primeiro !!!"_s,
                                         .kind = u"ERRO"_s};
                      return std::nullopt;
                  },
                  .validate = [this]() -> std::optional<Refusal> {
                      // This is also where a date cleared by the cell editor, for being
                      // unreadable, is stopped.
                      if (Fechamento.fieldByName(u"Data"_s).isNull())
                          return Refusal{.text = shell::currentNickname() + u", data incorreta !!!"_s, .kind = u"ERRO"_s,
                                         .field = u"Data"_s};
                      return std::nullopt;
                  }},
        .on = {.saved = [this](bool) { fechamentoModel->refreshCurrent(); }},
    });
    // The closings are the one entry of their register, hence 0.
    closings_->followGrid(0);
}

// Gives the dataset itself, not a copy, so a change made through it is seen by the grid and the
// register.
db::Query& TTabelasPetrax::data(Table t) { return t == Tanques ? Tanque : t == Afericao ? Afere : Preco; }

// Decides whether the tanks show the Empresa column and whether validateTank() demands a company.
bool TTabelasPetrax::multiCompany() const { return shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa); }

// ------------------------------------------------------------------ opening

TTabelasPetrax* TTabelasPetrax::Abrir(shell::HubContext& hub, Table table, QWidget* parent)
{
    // Set by openSingle when the function below had to build a new screen; a screen already open
    // is reused.
    bool created = false;
    auto* screen = shell::Screens::openSingle<TTabelasPetrax>(
        [&] {
            auto* s = new TTabelasPetrax(hub, parent);
            // The screen deletes itself when closed, so a caller must not keep the returned
            // pointer past that.
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    // Runs before show(), so a new screen appears with its rows already read. On a screen already
    // open it switches the table and drops any edit in progress there.
    screen->open(table);
    if (created)
        screen->show();
    screen->raise();
    screen->activateWindow();
    return screen;
}

void TTabelasPetrax::Editartanque() { open(Tanques); }
void TTabelasPetrax::EditarAfericao() { open(Afericao); }
void TTabelasPetrax::EditarPrecoCliente() { open(Precos); }

void TTabelasPetrax::open(Table table)
{
    // The table shown before is left as stored.
    if (register_->editing())
        register_->cancel();
    if (closings_->editing())
        closings_->cancel();
    // The lower datasets are closed too, so nothing of the last tank stays behind when another
    // table is shown. reload() and showTank() open again what the new table needs.
    for (db::Query* q : {&Tanque, &Afere, &Preco, &Fechamento, &Historico})
        q->close();
    // Set before the steps below, because the reload moves the row and the scroll callbacks look
    // at table_.
    table_ = table;
    Pilha->setCurrentIndex(table);
    Paginas->setVisible(table == Tanques);
    Nivel->setVisible(table == Tanques);
    // Looked up by field name, so moving the column in buildGrids() does not hide the wrong one.
    grids[Tanques]->setColumnHidden(models[Tanques]->columnOf(u"Empresa"_s), !multiCompany());
    register_->activate(table);
    // The calibrations have no listing.
    register_->bar()->setEnabled(u"Imprimir"_s, table == Tanques ? hub_.rights().UserHasRight(u"tanqueimprimir"_s)
                                                : table == Precos && hub_.rights().UserHasRight(u"precoimprimir"_s));
    reload(table);
    grids[table]->setFocus();
}

void TTabelasPetrax::reload(Table table)
{
    // Reads the table again in its chosen order. With the title of Capacidade clicked, the text
    // becomes "select * from tanque order by Capacidade"; with no order chosen it is the plain
    // select.
    db::Query& q = data(table);
    const QString& order = orderBy_[table];
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 QString::fromLatin1(kTables[table].sql) + (order.isEmpty() ? QString() : u" order by "_s + order), false);
    models[table]->reload();
    // Marks the title the rows are ordered by: column 2 for Capacidade on the tanks, and -1 for no
    // column when there is no order.
    shell::ColorGridTitles(grids[table], ui::clTeal, ui::clWhite, order.isEmpty() ? -1 : models[table]->columnOf(order));
    setCaption();
    Status->clear();
    register_->show();
    // The row under the cursor may be another after the read, so the lower pages are read again
    // for it.
    if (table == Tanques)
        showTank();
}

// Gives for instance "Aferição - 12 Itens". The count is taken at the call, so this has to run
// after each change in the number of rows.
void TTabelasPetrax::setCaption()
{
    setWindowTitle(QString::fromUtf8(kTables[table_].title) + u" - "_s + QString::number(data(table_).recordCount()) + u" Itens"_s);
}

// Drops what is being typed and reads the rows again, keeping the order chosen by title.
void TTabelasPetrax::RefreshClick()
{
    if (register_->editing())
        register_->cancel();
    reload(table_);
}

// Brings the gauge and the lower tab in view to the tank on the row. It runs on every scroll, tab
// change and reload, and does nothing while another table is shown.
void TTabelasPetrax::showTank()
{
    if (table_ != Tanques)
        return;
    // A closing being typed belongs to the tank just left, so it is dropped before the rows are
    // changed under it.
    if (closings_->editing())
        closings_->cancel();
    hub_.panels().ShowStatusPanel(QString());
    // Empty when there is no tank on the row. The query below runs all the same, so the rows of an
    // earlier tank do not stay in the grid.
    const QString name = Tanque.isOpen() && !Tanque.isEmpty() ? Tanque.textOf(u"Nome"_s) : QString();
    // At least 1, because a QProgressBar with minimum and maximum both 0 shows a moving busy bar
    // in place of a level. Fractions of a litre are cut off.
    Nivel->setMaximum(std::max(1, int(Tanque.isOpen() && !Tanque.isEmpty() ? Tanque.fieldByName(u"Capacidade"_s).asFloat() : 0)));
    // Kept within the gauge: with a capacity of 10000, an occupation of 12500 shows as 10000 and
    // one of -50 as 0.
    Nivel->setValue(std::clamp(int(Tanque.isOpen() && !Tanque.isEmpty() ? Tanque.fieldByName(u"Ocupacao"_s).asFloat() : 0), 0,
                               Nivel->maximum()));
    // Just the tab in view is read; the other waits for the tab change, which calls this method
    // again.
    if (Paginas->currentIndex() == 1) {
        hub_.sql().OpenQueryRetrying(Fechamento, hub_.ZivaraRede,
                                     u"select * from encerratanque where tanque="_s + db::quote(name) + u" order by data desc"_s, false);
        fechamentoModel->reload();
        closings_->show();
    } else {
        // The history is filed under Nome in the local database, while the closings use Tanque in
        // the network one.
        hub_.sql().OpenQueryRetrying(Historico, hub_.ZivaraLocal,
                                     u"select * from movtanque where Nome="_s + db::quote(name) + u" order by data desc"_s, false);
        historicoModel->reload();
    }
}

// ------------------------------------------------------------------ rows

void TTabelasPetrax::refuseTyped(const QString& text)
{
    // Tells the user, gives up the edit of the whole row and not just the cell, then aborts.
    // setFieldText() counts on this not returning, since its next step stores the text.
    ui::ShowMessageBox(shell::currentNickname() + text, kAttention, u"ERRO"_s, 0, ui::clRed);
    register_->cancel();
    ui::quietAbort();
}

// Puts a typed text into the current row by the rule of its field: names are normalised and looked
// up, dates parsed, codes trimmed, and what remains is read as a number. The cell editors end
// here, and so may other callers, since the row is put in edit first.
void TTabelasPetrax::setFieldText(const QString& field, const QString& typed)
{
    if (!register_->editOrAbort(false))
        return;
    db::Query& q = data(table_);
    // Field names are compared in capitals, so the caller's spelling of them does not matter.
    const QString key = field.toUpper();
    const db::Field f = q.fieldByName(field);
    if (key == u"NOME"_s || key == u"MATERIAL"_s || key == u"BOMBA"_s || key == u"CLIENTE"_s) {
        // Normalised before the look-ups below, so the text that is checked is the text that is
        // stored.
        const QString text = shell::UpperCaseNoQuotes(typed).trimmed();
        if (table_ == Tanques && key == u"NOME"_s && !text.isEmpty()) {
            // Another tank of that name; the row itself is no other tank.
            QString other = u"select recno from tanque where nome="_s + db::quote(text);
            // A stored row would find itself under its own name, so it is left out: for the tank
            // with Recno 7 the query gains " and recno<>7". A new row is not in the table yet and
            // needs no exception.
            if (!register_->inserting())
                other += u" and recno<>"_s + QString::number(q.fieldByName(u"Recno"_s).asInteger());
            if (exists(hub_, other + u" limit 1"_s))
                refuseTyped(u", Já existe um tanque com esse nome verifique !!!"_s);
        }
        // An empty nozzle passes here, so that a cell can be cleared; validateCalibration()
        // refuses it when the row is saved.
        if (table_ == Afericao && !text.isEmpty() && !exists(hub_, u"select nome from bomba where nome="_s + db::quote(text) + u" limit 1"_s))
            refuseTyped(u", Bico não Existe, verifique !!!"_s);
        f.setAsString(text);
    } else if (key == u"DATA"_s) {
        const QDate d = QDate::fromString(typed.trimmed(), u"dd/MM/yyyy"_s);
        // A blank text clears the date in silence, an unreadable one clears it with a message, and
        // a valid one is stored.
        if (typed.trimmed().isEmpty()) {
            f.setNull();
        } else if (!d.isValid()) {
            ui::ShowMessageBox(u"Data Invalida !!!"_s, kAttention, u"OK"_s, 0, ui::clRed);
            f.setNull();
        } else {
            // An invalid QTime beside a valid date makes Qt take midnight, so the field holds the
            // start of that day.
            f.setAsDateTime(QDateTime(d, QTime()));
        }
    } else if (key == u"EMPRESA"_s || key == u"CODIGO"_s) {
        // Kept in the case typed. Whether the company and the product exist is asked in
        // validateTank(), when the row is saved.
        f.setAsString(typed.trimmed());
    } else {
        // What is left are the number columns, such as Capacidade, Minimo, Litros, Preco and
        // Desconto.
        f.setAsFloat(typedNumber(typed));
    }
    models[table_]->refreshCurrent();
    register_->show();
}

std::optional<Refusal> TTabelasPetrax::validateTank()
{
    // Each refusal names the field at fault along with its text.
    const auto refuse = [](const QString& text, const QString& field) {
        return Refusal{.text = text, .kind = u"ERRO"_s, .field = field};
    };
    const QString company = Tanque.textOf(u"Empresa"_s).trimmed();
    // The company is demanded and checked only with several companies in use, when its column is
    // visible.
    if (multiCompany()) {
        if (company.isEmpty())
            return refuse(u"Empresa não pode ficar em Branco: informe, na coluna \"Empresa\" do cadastro de Tanque de Armazenamento, "
                          u"a empresa dona do tanque !!!"_s,
                          u"Empresa"_s);
        if (!exists(hub_, u"select descricao from empresa where descricao="_s + db::quote(company) + u" limit 1"_s))
            return refuse(u"Empresa não Cadastrada na Tabela de Empresas, Verifique !!!"_s, u"Empresa"_s);
    }
    // The code ties the tank to its fuel in the stock table, so it is demanded with one company or
    // many.
    const QString code = Tanque.textOf(u"Codigo"_s).trimmed();
    if (code.isEmpty())
        return refuse(u"Código do produto não pode ficar em Branco: informe, na coluna \"Código\" do cadastro de Tanque de Armazenamento, "
                      u"o código do combustível do tanque no cadastro de Estoque !!!"_s,
                      u"Codigo"_s);
    // A company on the row narrows the search even when several companies are not in use. Code 10
    // of LOJA 1 asks for codigo='10' and empresa='LOJA 1', so the same code under another company
    // does not count.
    if (!exists(hub_, u"select codigo from estoque where codigo="_s + db::quote(code)
                          + (company.isEmpty() ? QString() : u" and empresa="_s + db::quote(company)) + u" limit 1"_s))
        return refuse(u"Código do Produto não Cadastrado na Tabela de Estoque: informe, na coluna \"Código\" do cadastro de Tanque de "
                      u"Armazenamento, o código de um combustível do cadastro de Estoque (ou cadastre-o lá), Verifique !!!"_s,
                      u"Codigo"_s);
    return std::nullopt;
}

std::optional<Refusal> TTabelasPetrax::saveTank()
{
    // The name as stored, before the typing; a new tank has none, so it can never count as
    // renamed.
    const QString before = register_->inserting() ? QString() : register_->storedName().trimmed();
    const QString after = Tanque.textOf(u"Nome"_s).trimmed();
    // The comparison is exact after trimming. TANQUE 1 turned into TANQUE 2 is a rename; a tank
    // stored without a name, or left without one, sets off no updates.
    const bool renamed = !before.isEmpty() && !after.isEmpty() && before != after;
    if (renamed)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The row and the documents, nozzles and closings that name it, whole.
    const bool written = data::run(data::moduleOf(hub_), u"Tanque"_s, [&](db::WriteStatements& w) {
        // The database error is turned into a failure of this write, so that run() answers false
        // and the refusal below can be built.
        try {
            Tanque.post();
        } catch (const db::Error& e) {
            w.fail(QString::fromUtf8(e.what()));
            return;
        }
        // Without a rename the row is the whole write.
        if (!renamed)
            return;
        for (const RenameStep& s : kRenameSteps) {
            hub_.panels().ShowStatusPanel(QString::fromUtf8(s.status));
            // From TANQUE 1 to TANQUE 2 the first step sends: update moviment set Tanque='TANQUE
            // 2' where Tanque='TANQUE 1'.
            w.exec(u"update "_s + QLatin1String(s.table) + u" set Tanque="_s + db::quote(after) + u" where Tanque="_s + db::quote(before));
        }
    });
    // Cleared whether the write went through or not, so the last step's text does not stay on the
    // panel.
    hub_.panels().ShowStatusPanel(QString());
    // Qt stacks override cursors, so this needs the same condition as the set above; an extra
    // restore could take away another's cursor.
    if (renamed)
        QGuiApplication::restoreOverrideCursor();
    if (written)
        return std::nullopt;
    return Refusal{.text = shell::currentNickname() + u", não foi possível gravar o Tanque, nada foi alterado: "_s
                           + data::moduleOf(hub_).lastWriteError,
                   .kind = u"ERRO"_s, .failed = true};
}

std::optional<Refusal> TTabelasPetrax::removeTank()
{
    // The stored name comes first, because the closings are filed under it and Nome may have been
    // retyped without saving. It must be read before the cancel below.
    const QString name = register_->storedName().isEmpty() ? Tanque.textOf(u"Nome"_s) : register_->storedName();
    // An edit in progress is given up, so the removal acts on the row as stored.
    if (db::editing(Tanque))
        Tanque.cancel();
    // The tank and its daily closings go together; nothing else is touched.
    const bool written = data::run(data::moduleOf(hub_), u"Tanque"_s, [&](db::WriteStatements& w) {
        // The closings go first; if that fails, the tank is not touched.
        if (!w.exec(u"delete from encerratanque where tanque="_s + db::quote(name)))
            return;
        try {
            Tanque.remove();
        } catch (const db::Error& e) {
            w.fail(QString::fromUtf8(e.what()));
        }
    });
    if (written)
        return std::nullopt;
    // After a failure the rows are read again, so the grid shows what the database still holds.
    reload(Tanques);
    return Refusal{.text = shell::currentNickname() + u", não foi possível excluir o Tanque: "_s + data::moduleOf(hub_).lastWriteError,
                   .kind = u"ERRO"_s, .shown = false};
}

std::optional<Refusal> TTabelasPetrax::validateCalibration()
{
    // The nozzle is the one thing demanded of a calibration. Whether it exists was asked when it
    // was typed, in setFieldText().
    if (Afere.textOf(u"Bomba"_s).trimmed().isEmpty())
        return Refusal{.text = u"Nome da Bico não pode ficar em Branco"_s, .kind = u"ERRO"_s, .field = u"Bomba"_s};
    return std::nullopt;
}

// ------------------------------------------------------------------ keys, look-ups and listing

void TTabelasPetrax::lookUp()
{
    // Opens the list that belongs to the column under the cursor; on a column without one, F3 does
    // nothing.
    QTableView* grid = grids[table_];
    const QString field = models[table_]->fieldName(grid->currentIndex().column());
    // One look-up: the table and field it serves, then the source, database and column the value
    // is picked from, and the list's title.
    struct Pick {
        Table table;
        const char* field;
        const char* from;
        const char* database;
        const char* column;
        const char* title;
    };
    // On the prices, for example, the pick comes from the Fantasia column of Cliente and goes into
    // the row's Cliente field.
    static constexpr Pick kPicks[] = {
        {Tanques, "Empresa", "EmpresaV", "zivaratmp", "Descricao", "Empresas do Grupo"},
        {Afericao, "Bomba", "Bomba", "zivararede", "Nome", "Relação de Bicos"},
        {Precos, "Cliente", "Cliente", "zivararede", "Fantasia", "Relação de Clientes"},
    };
    for (const Pick& p : kPicks) {
        if (p.table != table_ || field.compare(QLatin1String(p.field), Qt::CaseInsensitive) != 0)
            continue;
        // The row must be in edit before the list opens, since the pick is written straight into
        // its field.
        if (!register_->editOrAbort(false))
            return;
        shell::OpenF3Lookup(hub_, QString::fromLatin1(p.from), QString::fromLatin1(p.database), QString::fromLatin1(p.column), {}, {},
                            QString::fromUtf8(p.title), 250, 0, 0, 250, shell::FieldTarget{&data(table_), QString::fromLatin1(p.field)},
                            QString::fromLatin1(p.column), {}, nullptr, {}, true);
        // The pick does not pass through setFieldText(), so the grid is refreshed here.
        models[table_]->refreshCurrent();
        if (table_ == Tanques)
            shell::toNextColumn(grid);
        return;
    }
}

// Takes the keys of the grid in view. A key not used here goes on to the base class and from there
// to the grid's usual handling.
bool TTabelasPetrax::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == grids[table_]) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool taken = true;
        ui::runGuarded([&] {
            switch (key->key()) {
            case Qt::Key_Insert:
                // Refused quietly where the verb is not offered.
                if (Incluir->isEnabled())
                    register_->insert();
                break;
            case Qt::Key_F3:
                lookUp();
                break;
            case Qt::Key_Up:
                // Up on a new row that is the last one gives the insert up: with 8 rows, that is
                // the new row standing at 8. In other cases it is an ordinary move up.
                if (register_->inserting() && data(table_).recNo() == data(table_).recordCount())
                    register_->cancel();
                else
                    taken = false;
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // On to the next column; at the last the row is stored, once
                // the cell typed there is taken.
                if (!shell::toNextColumn(grids[table_]))
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            ui::runGuarded([this] {
                                // Once stored, the cursor goes back to the first column of the
                                // same row. If nothing is in edit, or the save is refused, it
                                // stays where it is.
                                if (register_->editing() && register_->save())
                                    grids[table_]->setCurrentIndex(models[table_]->index(grids[table_]->currentIndex().row(), 0));
                            });
                        },
                        Qt::QueuedConnection);
                break;
            case Qt::Key_Escape:
                // Esc closes the screen when nothing is being typed; during an edit the key is
                // passed on.
                if (!register_->editing())
                    close();
                else
                    taken = false;
                break;
            default:
                taken = false;
            }
        });
        if (taken)
            return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

void TTabelasPetrax::ImprimirClick()
{
    // Asked again here because the method is public and can be called without the button. open()
    // has set the button by the user's right to print that table.
    if (table_ == Afericao || !Imprimir->isEnabled())
        return;
    // Hands over the dataset on the screen and not a new query. Empresa and Codigo are not among
    // the tanks' printed columns.
    if (table_ == Tanques)
        previewListing(hub_, this, u"Tabela de Tanque"_s, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                       {{"Nome do Tanque", "Nome", 120}, {"Matérial", "Material", 160}, {"Capacidade", "Capacidade", 90},
                        {"Ocupação", "Ocupacao", 90}, {"Mínimo", "Minimo", 90}},
                       Tanque);
    else
        previewListing(hub_, this, u"Preço e Prazo por Cliente"_s, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                       {{"Nome do Cliente", "Cliente", 330}, {"Preço", "Preco", 90}, {"Desconto %", "Desconto", 90}}, Preco);
}

void TTabelasPetrax::closeEvent(QCloseEvent* event)
{
    // The base class decides first. If the close is refused the screen stays in use, so its
    // datasets must remain open.
    ui::Screen::closeEvent(event);
    if (!event->isAccepted())
        return;
    for (db::Query* q : {&Tanque, &Afere, &Preco, &Fechamento, &Historico})
        q->close();
}

} // namespace fuel::internal
