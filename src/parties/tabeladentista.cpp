/*
 * Runs the dentist screen: a grid of dentists, pages with their further data and weekly hours, and
 * the appointments of each weekday. Typed values, from the grid or the page fields, pass through
 * `setFieldText`, which normalises them into the `Dentista` query; the register screen then
 * handles insert, save and delete with the rules given in `declareRegister`. Moving to another
 * dentist redisplays the fields and, while the agenda page is open, reads that dentist's
 * appointments into `Agenda`. Building an agenda first saves the row, then checks its schedule,
 * then generates the slots.
 */
#include "parties/tabeladentista.h"
#include "parties/entrylist.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
#include "parties/cascade.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The order matters: the first field receives the focus when the user leaves the grid, and Enter
// on `EMAIL` saves the dentist. A field name ending in "UF" gets the list of states.
const std::vector<std::pair<QString, QString>> kDentistComplemento = {
    {u"IDENTIDADE"_s, u"Identidade"_s},
    {u"CPF"_s, u"C.P.F."_s},
    {u"RESIDENCIALENDERECO"_s, u"Endereço Residencial"_s},
    {u"RESIDENCIALBAIRRO"_s, u"Bairro"_s},
    {u"RESIDENCIALCIDADE"_s, u"Cidade"_s},
    {u"RESIDENCIALUF"_s, u"UF"_s},
    {u"RESIDENCIALCEP"_s, u"Cep"_s},
    {u"RESIDENCIALTELEFONE"_s, u"Telefone"_s},
    {u"RESIDENCIALFAX"_s, u"Fax"_s},
    {u"COMERCIALENDERECO"_s, u"Endereço Comercial"_s},
    {u"COMERCIALBAIRRO"_s, u"Bairro"_s},
    {u"COMERCIALCIDADE"_s, u"Cidade"_s},
    {u"COMERCIALUF"_s, u"UF"_s},
    {u"COMERCIALCEP"_s, u"Cep"_s},
    {u"COMERCIALTELEFONE"_s, u"Telefone"_s},
    {u"COMERCIALFAX"_s, u"Fax"_s},
    {u"EMAIL"_s, u"E-Mail"_s},
};

const QStringList kIntervals = {u"15"_s, u"30"_s, u"45"_s, u"60"_s, u"75"_s, u"90"_s,
                                 u"105"_s, u"130"_s, u"145"_s, u"160"_s, u"175"_s, u"190"_s};

bool isTimeField(const QString& field)
{
    // Six characters for weekday and period plus "INI" or "FIM" make nine. The test is
    // case-sensitive, so callers pass the name in capitals.
    return field.size() == 9 && (field.endsWith(u"INI"_s) || field.endsWith(u"FIM"_s));
}

// A value as its field shows it: a time as "hh:mm", empty when not set.
QString shown(const QString& field, const QString& text)
{
    if (!isTimeField(field))
        return text;
    // Zero minutes stands for "not set", so midnight is shown as empty; 510 minutes become
    // "08:30". The field handlers compare values through this form, so a difference in notation
    // alone is not taken for a change.
    const int minutes = minutesOf(text);
    return minutes == 0 ? QString() : QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

ui::GridColumn dateColumn(const QString& field, const QString& title, const QString& format)
{
    // The format is captured by value because the column keeps this function after `dateColumn`
    // has returned. A pure date is read as a date and anything else as date and time, so the hour
    // can be shown.
    return {.field = field, .title = title, .editable = true, .alignment = int(Qt::AlignCenter), .text = [format](const db::Field& f) {
                return f.isNull() ? QString() : f.kind() == db::FieldKind::Date ? f.asDate().toString(format)
                                                                                 : f.asDateTime().toString(format);
            }};
}

} // namespace

// The order of construction counts. The toolbar creates `register_`, and `declareRegister` comes
// after the grid, the pages and the panels because it passes on the grid, its model, the pages and
// the map of fields.
TTabelaDentista::TTabelaDentista(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Dentista(&hub.ZivaraRede), Agenda(&hub.ZivaraRede), hub_(hub), rules_(hub)
{
    setObjectName(u"TabelaDentista"_s);
    // Enter is handled in `eventFilter`, which may save or hold the focus before moving on.
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildToolbar();
    dentistaModel = new ui::QueryGridModel(this);
    dentistaModel->bind(
        Dentista,
        {{.field = u"NOME"_s, .title = u"Nome"_s, .editable = true},
         {.field = u"CRO"_s, .title = u"CRO"_s, .editable = true},
         {.field = u"ESPECIALIDADE"_s, .title = u"Especialidade [F3]"_s, .editable = true},
         {.field = u"comissao"_s,
          .title = u"Comissão %"_s,
          .editable = true,
          .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
          .text = [](const db::Field& f) {
              // Brazilian notation with two decimals: 12.5 is shown as "12,50".
              return f.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.asFloat(), 'f', 2);
          }},
         dateColumn(u"NASCIMENTO"_s, u"Nascimento"_s, u"dd/MM/yyyy"_s),
         dateColumn(u"demissao"_s, u"Demissão"_s, u"dd/MM/yyyy"_s)});
    dentistaModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        // The grid counts rows from 0 and the query from 1. If the edited cell lies on another
        // row, the move there must succeed first, or the text would land in the wrong dentist.
        if (row != Dentista.recNo() - 1 && !register_->goToRow(row))
            return false;
        setFieldText(field, text);
        return true;
    });
    DbgCliente = shell::registerGrid(this, u"DbgCliente"_s, dentistaModel, {300, 0, 200}, this);
    layout->addWidget(DbgCliente, 1);
    buildPages(this);
    layout->addWidget(Pagina, 1);
    Status = ui::label(this, u"Status"_s);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Status);
    buildPanels();
    declareRegister();

    Dentista.events.afterInsert = [this](db::Query&) { Status->setText(u"Inclusão"_s); };
    // Redisplaying the row here also refreshes the agenda when its page is open, through the
    // `shown` handler in `declareRegister`.
    Dentista.events.afterScroll = [this](db::Query&) {
        Status->clear();
        register_->show();
    };
    Dentista.events.afterCancel = [this](db::Query&) { Status->clear(); };
    // Appointments can be viewed and deleted on this screen but not edited; the abort stops an
    // edit before it begins.
    Agenda.events.beforeEdit = [](db::Query&) { ui::quietAbort(); };
    resize(1000, 720);
    hub_.panels().TipoVideo(this);
}

TTabelaDentista::~TTabelaDentista() = default;

void TTabelaDentista::buildToolbar()
{
    using shell::plainVerb;
    using shell::Standard;
    // The `Standard` verbs are carried out by the register screen under the rules of
    // `declareRegister`; the others call this class. The print button has no action and is hidden
    // in `prepare`.
    register_ = new shell::RegisterScreen(hub_, this, u"PNIconis"_s,
                                          {
                                              plainVerb("Pesquisar", u"&Busca"_s, {}, [this] { PesquisarClick(); }),
                                              plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove),
                                              plainVerb("Cancelar", u"Cance&Lar"_s, {}, Standard::Cancel),
                                              plainVerb("Incluir", u"Incluir"_s, {}, Standard::Insert),
                                              plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
                                              plainVerb("Alterar", u"Alterar"_s, {}, Standard::Alter),
                                              plainVerb("Imprimir", u"&Preview"_s, {}, nullptr),
                                              plainVerb("Montar", u"Montar Agenda"_s, {}, [this] { MontarClick(); }),
                                              plainVerb("Saida", u"Esc"_s, {}, [this] { SaidaClick(); }),
                                          },
                                          {.push = true});
    // The names must match those in the verb list above. After this the button members can be
    // used, which is why the escape button is set later.
    register_->bar()->bind({{&Pesquisar, "Pesquisar"}, {&Excluir, "Excluir"}, {&Cancelar, "Cancelar"}, {&Incluir, "Incluir"},
                            {&Gravar, "Gravar"}, {&Alterar, "Alterar"}, {&Imprimir, "Imprimir"}, {&Montar, "Montar"},
                            {&Saida, "Saida"}});
    static_cast<QVBoxLayout*>(layout())->addWidget(register_->bar());
    setEscapeButton(Saida);
}

void TTabelaDentista::declareRegister()
{
    // Gives the register screen what it works on, the rights for each action, the checks and the
    // save itself. It receives pointers and functions bound to this screen, so these members must
    // outlive its use of them.
    register_->add({
        .data = &Dentista, .grid = DbgCliente, .model = dentistaModel, .pages = Pagina, .edits = &edits,
        .nameField = u"NOME"_s,
        .display = [](const QString& field, const QString& text) { return shown(field, text); },
        .rights = {.open = {u"DentistaVer"_s, u"doutorver"_s}, .insert = {u"DentistaIncluir"_s, u"DoutorIncluir"_s},
                   .alter = {u"DentistaAlterar"_s, u"DoutorAlterar"_s}, .remove = {u"DentistaExcluir"_s, u"DoutorExcluir"_s}},
        .refusals = {.open = u", Você não tem Direito a Ver a Tabela de Dentistas !!!"_s, .openKind = u"ERRO"_s},
        .ask = {.remove = shell::Ask::Always},
        .rules = {.validate = [this] { return rules_.checkBeforeSave(Dentista); },
                  .save = [this] {
                      // The row and the rename through the appointment tables are one write.
                      const QString name = Dentista.textOf(u"NOME"_s);
                      // A new dentist has no earlier name to carry over. For an existing one
                      // `storedName` supplies the old name, since the row may already hold the new
                      // one.
                      const auto steps = register_->inserting() ? std::vector<RenameStep>{}
                                                                : rules_.renameSteps(register_->storedName(), name);
                      return saveRegisterRow(hub_, Dentista, u"Dentista"_s, name,
                                             [&](db::WriteStatements& w) { runRenameSteps(hub_, w, steps); });
                  },
                  .mayRemove = [this] { return emptyListRefusal(Dentista); },
                  .remove = [this]() -> std::optional<Refusal> {
                      // The stored name is the one to ask about: a name typed but not yet saved
                      // would not be found in the other tables.
                      if (const QString refusal = rules_.deletionRefusal(register_->storedName()); !refusal.isEmpty())
                          return Refusal{.text = refusal, .field = u"NOME"_s};
                      // An open edit is dropped before the row is removed.
                      if (editing(Dentista))
                          Dentista.cancel();
                      Dentista.remove();
                      return std::nullopt;
                  }},
        .on = {.shown = [this] {
                   // The appointments are read only while their page is in front, which spares a
                   // query for each move through the dentists.
                   if (Pagina->currentWidget()->objectName() == u"PgAgenda"_s)
                       SemanaChange();
               },
               .editing = [this] { Status->setText(u"Alteração"_s); },
               .saved = [this](bool) {
                   dentistaModel->refreshCurrent();
                   setCaption();
                   Status->setText(u"Gravado"_s);
               },
               .reread = [this](const QString& kept) {
                   // Reloading opens the query again and loses the position, so the row is looked
                   // up by the name to keep. With no name the position after the reload stands.
                   reload();
                   if (!kept.isEmpty())
                       Dentista.locate(u"NOME"_s, {kept});
               },
               .removed = [this] { setCaption(); }},
    });
    register_->followGrid(0);
}

QLineEdit* TTabelaDentista::addEdit(QWidget* parent, const QString& field, QComboBox* list)
{
    // For a list the inner line edit of the combo box is used. Lists and plain fields therefore
    // sit in `edits` alike, under their field name, and share the same handlers.
    QLineEdit* e = list ? list->lineEdit() : ui::edit(parent, field);
    e->setObjectName(field);
    edits.insert(field, e);
    const auto store = [this, e, field] {
        // Nothing is stored while the register screen is filling the fields, without a current
        // row, or when the value is unchanged. Without the last test, merely passing through a
        // field would put the row into edit mode.
        if (register_->showing() || !Dentista.isOpen() || !Dentista.currentRow()
            || shown(field, e->text()) == shown(field, Dentista.textOf(field)))
            return;
        // `setFieldText` may abort on a refused value; the guard keeps that abort from escaping
        // into the signal handler.
        ui::runGuarded([&] { setFieldText(field, e->text()); });
    };
    connect(e, &QLineEdit::editingFinished, this, store);
    // A value picked from the list is taken at once.
    if (list)
        connect(list, &QComboBox::activated, this, store);
    e->installEventFilter(this);
    return e;
}

QComboBox* TTabelaDentista::addList(QWidget* parent, const QString& field, const QStringList& values)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(u"Cb"_s + field);
    list->setEditable(true);
    // A typed value goes into the row but does not become an entry of the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(values);
    // Adding items to an empty combo box selects the first one. Without this reset an interval
    // field would start out showing "15".
    list->setCurrentIndex(-1);
    addEdit(parent, field, list);
    return list;
}

void TTabelaDentista::focusNextField(QWidget* from)
{
    // The focus of an editable list sits in its inner line edit. The search starts from the list
    // itself, so that it does not find the same control again.
    QWidget* start = qobject_cast<QComboBox*>(from->parentWidget()) ? from->parentWidget() : from;
    // The focus chain is a ring. The loop stops on returning to its start, and the focus then
    // stays where it was.
    for (QWidget* n = start->nextInFocusChain(); n && n != start; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled() && n != from && !start->isAncestorOf(n)) {
            // With the Tab reason a line edit selects its content, so typing replaces the old
            // value just as after a real Tab.
            n->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TTabelaDentista::buildPages(QWidget* parent)
{
    Pagina = new QTabWidget(parent);
    Pagina->setObjectName(u"Pagina"_s);
    auto* complemento = new QWidget(Pagina);
    complemento->setObjectName(u"Complemento"_s);
    auto* grid = new QGridLayout(complemento);
    grid->setVerticalSpacing(2);
    int i = 0;
    // Rounded up: 17 fields give 9 rows, the first column block holding 9 fields and the second 8.
    const int perColumn = (int(kDentistComplemento.size()) + 1) / 2;
    // The two UF fields offer the state codes.
    QStringList states;
    {
        db::Query q(&hub_.ZivaraRede);
        // If the states cannot be read the lists are merely empty; a code can still be typed.
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select codigo from estado order by Codigo"_s, false))
            for (q.first(); !q.eof(); q.next())
                states << q.field(0).asString();
    }
    for (const auto& [field, caption] : kDentistComplemento) {
        QWidget* control = field.endsWith(u"UF"_s) ? static_cast<QWidget*>(addList(complemento, field, states))
                                                   : static_cast<QWidget*>(addEdit(complemento, field));
        QLabel* l = ui::label(complemento, u"Lb"_s + field, caption);
        l->setBuddy(control);
        // Label and control take two grid columns for each block: field number 9, counted from 0,
        // goes to row 0, columns 2 and 3.
        grid->addWidget(l, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(control, i % perColumn, (i / perColumn) * 2 + 1);
        ++i;
    }
    grid->setRowStretch(perColumn, 1);
    Pagina->addTab(complemento, u"Dados Complementares"_s);

    auto* horario = new QWidget(Pagina);
    horario->setObjectName(u"PgHorario"_s);
    auto* hours = new QGridLayout(horario);
    hours->setVerticalSpacing(2);
    // Each period takes five grid columns, the last left empty as a gap. For the second period the
    // heading spans columns 6 and 7, the interval is in 8 and the chairs in 9. Column 0 is for the
    // weekdays.
    for (int p = 0; p < 3; ++p) {
        hours->addWidget(ui::label(horario, u"LbPeriodo"_s + QString::number(p), QString::fromUtf16(kPeriods[size_t(p)].second)), 0,
                         1 + p * 5, 1, 2);
        hours->addWidget(ui::label(horario, u"LbInterv"_s + QString::number(p), u"Interv."_s), 0, 3 + p * 5);
        QLabel* chairs = ui::label(horario, u"LbCad"_s + QString::number(p), u"Cad."_s);
        chairs->setToolTip(u"Cadeiras"_s);
        hours->addWidget(chairs, 0, 4 + p * 5);
    }
    for (int d = 0; d < 7; ++d) {
        hours->addWidget(ui::label(horario, u"LbDia"_s + QString::number(d), u" "_s + QString::fromUtf16(kWeekdays[size_t(d)].caption)),
                         d + 1, 0);
        for (int p = 0; p < 3; ++p) {
            // The rows repeat the column arithmetic of the headings, so the four suffixes must
            // stay in the order start, end, interval, chairs. Row 0 holds the headings, hence `d +
            // 1`.
            int c = 1 + p * 5;
            for (const char* suffix : {"INI", "FIM", "INT", "CAD"}) {
                // The interval offers the usual steps; another may be typed.
                if (qstrcmp(suffix, "INT") == 0) {
                    QComboBox* list = addList(horario, scheduleColumn(d, p, suffix), kIntervals);
                    list->setMaximumWidth(70);
                    hours->addWidget(list, d + 1, c++);
                    continue;
                }
                QLineEdit* e = addEdit(horario, scheduleColumn(d, p, suffix));
                e->setMaximumWidth(60);
                if (qstrcmp(suffix, "INI") == 0 || qstrcmp(suffix, "FIM") == 0)
                    e->setInputMask(u"00:00"_s);
                hours->addWidget(e, d + 1, c++);
            }
        }
    }
    // Row 8 follows the headings and the seven weekdays; it takes up the spare height.
    hours->setRowStretch(8, 1);
    Pagina->addTab(horario, u"Hórario de Atendimento"_s);

    auto* agenda = new QWidget(Pagina);
    agenda->setObjectName(u"PgAgenda"_s);
    auto* agendaLayout = new QVBoxLayout(agenda);
    Semana = new QTabWidget(agenda);
    Semana->setObjectName(u"Semana"_s);
    // One model serves the grids of all weekdays, since one `Agenda` query is open at a time.
    // `SemanaChange` attaches it to the grid in front.
    agendaModel = new ui::QueryGridModel(this);
    agendaModel->bind(Agenda, {dateColumn(u"DATA"_s, u"Data e Hora da Consulta"_s, u"dd/MM/yy hh:mm"_s),
                               {.field = u"PACIENTE"_s, .title = u"Paciente Marcado"_s},
                               {.field = u"QUEMGEROU"_s, .title = u"Quem Gerou"_s},
                               dateColumn(u"datahoragerou"_s, u"Data Hora Gerou"_s, u"dd/MM/yy hh:mm"_s)});
    // The tabs are added in the order of `kWeekdays`, because `currentDayTable` uses the tab index
    // to look up the day's table.
    for (const Weekday& d : kWeekdays) {
        const QString caption = QString::fromUtf16(d.caption);
        auto* page = new QWidget(Semana);
        page->setObjectName(u"Pg"_s + caption);
        auto* v = new QVBoxLayout(page);
        auto* view = new QTableView(page);
        view->setObjectName(u"Dbg"_s + caption);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->setDefaultSectionSize(20);
        // Keyed by table name, so the name that goes into the query also finds the grid to show
        // it.
        dayGrids.insert(QLatin1String(d.table), view);
        QPushButton* remove = ui::button(page, u"Excluir"_s + caption, u"Excluir"_s);
        // The buttons of all weekdays share this handler, which works out the day from the open
        // tab.
        connect(remove, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ExcluirAgenda(); }); });
        v->addWidget(view, 1);
        v->addWidget(remove, 0, Qt::AlignLeft);
        Semana->addTab(page, caption);
    }
    agendaLayout->addWidget(Semana);
    Pagina->addTab(agenda, u"Agenda Total"_s);
    // Connected after the tabs are in place: adding the first tab already changes the current one
    // and would start a query during construction.
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { SemanaChange(); }); });
    connect(Semana, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { SemanaChange(); }); });
}

void TTabelaDentista::buildPanels()
{
    using namespace ui::layout;
    PnPesquisar = shell::popupPanel(this, u"PnPesquisar"_s);
    EdCliente = ui::edit(PnPesquisar, u"EdCliente"_s, 300);
    EdCliente->installEventFilter(this);
    const auto search = shell::panelButtons(PnPesquisar, {{u"SigaPesquisar"_s, u"Enter"_s, {}, [this] { SigaPesquisarClick(); }},
                                                          {u"SaidaPesquisar"_s, u"Esc"_s, {}, [this] { SaidaPesquisarClick(); }}});
    Grid{with(ui::label(PnPesquisar, u"LbPesquisar"_s, u"Pesquisar Dentista"_s)).span(3), br,
         ui::label(PnPesquisar, u"LbEdCliente"_s, u"Nome"_s), with(EdCliente).span(2), br, Stretch{}, search[0], search[1]}
        .attachTo(PnPesquisar);

    PnMontagem = shell::popupPanel(this, u"PnMontagem"_s);
    DataInicio = ui::edit(PnMontagem, u"DataInicio"_s, 100);
    DataFim = ui::edit(PnMontagem, u"DataFim"_s, 100);
    for (QLineEdit* e : {DataInicio, DataFim}) {
        // Each "9" in the mask demands a digit, unlike the "0" of the clock fields, which may stay
        // blank.
        e->setInputMask(u"99/99/9999"_s);
        e->installEventFilter(this);
    }
    LbAtual = ui::label(PnMontagem, u"LbAtual"_s);
    // Both panels use the same escape handler, which hides whichever is open.
    const auto build = shell::panelButtons(PnMontagem, {{u"SigaMontagem"_s, u"Enter"_s, {}, [this] { SigaMontagemClick(); }},
                                                        {u"SaidaMontagem"_s, u"Esc"_s, {}, [this] { SaidaPesquisarClick(); }}});
    auto* ml = new QGridLayout(PnMontagem);
    ml->addWidget(ui::label(PnMontagem, u"LbMontagem"_s, u"Montar Agenda"_s), 0, 0, 1, 4);
    ml->addWidget(ui::label(PnMontagem, u"LbPeriodoMontagem"_s, u"Período do Vencimento"_s), 1, 0, 1, 4);
    ml->addWidget(ui::label(PnMontagem, u"LbInicio"_s, u"Início"_s), 2, 0);
    ml->addWidget(DataInicio, 2, 1);
    ml->addWidget(ui::label(PnMontagem, u"LbFim"_s, u"Fim"_s), 2, 2);
    ml->addWidget(DataFim, 2, 3);
    ml->addWidget(LbAtual, 3, 0, 1, 4);
    ml->addWidget(build[0], 4, 2);
    ml->addWidget(build[1], 4, 3);
}

// ------------------------------------------------------------------ opening

void TTabelaDentista::EditarDentista(shell::HubContext& hub, QWidget* parent)
{
    // Stays false when a screen already open is handed back instead of a new one.
    bool created = false;
    auto* screen = shell::Screens::openSingle<TTabelaDentista>(
        [&] {
            auto* s = new TTabelaDentista(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    // `prepare` also runs for a screen that was already open, so its data is read again. When it
    // fails it has closed the screen, which deletes itself on closing, so the screen must not be
    // touched after that.
    if (screen->prepare() && created)
        screen->show();
}

bool TTabelaDentista::prepare()
{
    if (!register_->mayOpen()) {
        close();
        return false;
    }
    // Saving serves both changed and new rows, so either right is enough.
    Gravar->setEnabled(register_->may(shell::Standard::Alter) || register_->may(shell::Standard::Insert));
    Imprimir->setEnabled(false);
    Imprimir->hide();
    reload();
    shell::ColorGridTitles(DbgCliente, ui::clPurple, ui::clWhite, 0);
    DbgCliente->setFocus();
    return true;
}

void TTabelaDentista::reload()
{
    hub_.sql().OpenQueryRetrying(Dentista, hub_.ZivaraRede, u"select * from dentista order by nome"_s, false);
    // The model follows the query, so it is reloaded after the query opens and before the caption
    // and the fields use the rows.
    dentistaModel->reload();
    setCaption();
    Status->clear();
    register_->show();
}

void TTabelaDentista::setCaption()
{
    const int n = Dentista.recordCount();
    // Zero and one both take the singular: "0 Doutor", "1 Doutor", "2 Doutores".
    setWindowTitle(QString::number(n) + (n > 1 ? u" Doutores"_s : u" Doutor"_s));
}

void TTabelaDentista::showPanel(QFrame* panel, QWidget* focus) { shell::showCentred(this, panel, focus); }

// True when there is nothing to save or the save succeeded. Callers stop on false, so the user
// stays on the row that was refused.
bool TTabelaDentista::savePending() { return !editing(Dentista) || register_->save(); }

// ------------------------------------------------------------------ rows

void TTabelaDentista::setFieldText(const QString& fieldName, const QString& typed)
{
    // Every change needs the row in edit mode first; if that is not granted, nothing is written.
    if (!register_->editOrAbort(false))
        return;
    // Field names arrive in mixed case, such as "comissao", so the comparisons below use capitals.
    const QString key = fieldName.toUpper();
    const db::Field f = Dentista.fieldByName(fieldName);
    if (key == u"NOME"_s) {
        // The name is the key by which the rename and the agenda find a dentist, so it is stored
        // in one form: capitals, without quotes.
        f.setAsString(shell::UpperCaseNoQuotes(typed));
    } else if (key == u"NASCIMENTO"_s || key == u"DEMISSAO"_s) {
        const QDate d = QDate::fromString(typed.trimmed(), u"dd/MM/yyyy"_s);
        // A leading space is taken as an empty mask and clears the date without a message.
        if (typed.startsWith(u' ') || typed.trimmed().isEmpty() || typed.trimmed() == u"/  /"_s) {
            f.setNull();
        } else if (!d.isValid()) {
            // The field is cleared before the message appears, so an impossible date such as 31/02
            // does not leave the earlier value in place.
            f.setNull();
            ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        } else {
            f.setAsDate(d);
        }
    } else if (isTimeField(key)) {
        // An hour of 0 empties the time; an empty start empties its end, an
        // end not after its start is refused.
        const int minutes = minutesOf(typed);
        const QString start = key.left(6) + u"INI"_s;
        if (key.endsWith(u"FIM"_s) && minutes > 0) {
            const int from = minutesOf(Dentista.textOf(start));
            // With a start of 08:00 (480 minutes) an end of 08:00 is refused and 08:01 (481) is
            // accepted. Without a start there is nothing to compare and any end passes.
            if (from > 0 && from >= minutes) {
                ui::ShowMessageBox(shell::currentNickname() + u", A Hora Fim não Pose ser menor ou igual a Inicial !!!"_s, u"Erro"_s, u"OK"_s, 0, ui::clRed);
                // Leaves before the field is written, so the row keeps its former end time.
                ui::quietAbort();
            }
        }
        if (minutes == 0)
            f.setNull();
        else
            f.setAsTime(QTime(minutes / 60, minutes % 60));
        // The first six characters name weekday and period, so start and end of the same period
        // are found from each other's name.
        if (key.endsWith(u"INI"_s) && minutes == 0)
            Dentista.fieldByName(key.left(6) + u"FIM"_s).setNull();
    } else if (key.endsWith(u"INT"_s) || key.endsWith(u"CAD"_s) || key == u"COMISSAO"_s) {
        QString number = typed.trimmed();
        // The decimal comma is turned into a point: "12,5" is stored from "12.5".
        number.replace(u',', u'.');
        if (number.isEmpty())
            f.setNull();
        else
            f.setAsString(number);
    } else {
        f.setAsString(typed);
    }
    // Both displays are refreshed because the stored value may differ from the typed one, for
    // instance a name put in capitals.
    dentistaModel->refreshCurrent();
    register_->show();
}

void TTabelaDentista::PesquisarClick()
{
    EdCliente->clear();
    showPanel(PnPesquisar, EdCliente);
}

void TTabelaDentista::SigaPesquisarClick()
{
    const QString typed = shell::TrimText(EdCliente->text());
    // An open edit is saved before the search moves off the row. If the save fails, the position
    // stays where it is.
    if (!typed.isEmpty() && Dentista.isOpen() && savePending())
        Dentista.locate(u"NOME"_s, {typed}, true, true);
    SaidaPesquisarClick();
    register_->show();
}

void TTabelaDentista::SaidaPesquisarClick()
{
    PnPesquisar->hide();
    PnMontagem->hide();
    DbgCliente->setFocus();
}

void TTabelaDentista::SaidaClick()
{
    // Escape first closes an open panel, then the screen. While a row is being edited it does
    // neither: the edit has to be saved or cancelled first.
    if (PnPesquisar->isVisible() || PnMontagem->isVisible())
        SaidaPesquisarClick();
    else if (!editing(Dentista))
        close();
}

// ------------------------------------------------------------------ agenda

QString TTabelaDentista::currentDayTable() const { return QLatin1String(kWeekdays[size_t(qMax(0, Semana->currentIndex()))].table); }

void TTabelaDentista::SemanaChange()
{
    // The handler also answers changes of the outer pages, so it leaves early unless the agenda is
    // in front.
    if (Pagina->currentWidget()->objectName() != u"PgAgenda"_s)
        return;
    const QString table = currentDayTable();
    // Without a current dentist the name is empty, and the previous dentist's appointments do not
    // stay on the screen.
    const QString name = Dentista.isOpen() && Dentista.currentRow() ? Dentista.textOf(u"NOME"_s) : QString();
    hub_.sql().OpenQueryRetrying(Agenda, hub_.ZivaraRede,
                                 u"select * from "_s + table + u" where Dentista="_s + db::quote(name) + u" order by data"_s, false);
    agendaModel->reload();
    QTableView* grid = dayGrids.value(table);
    // Attaching a model resets the view's selection and columns, so this is done just once for
    // each grid.
    if (grid->model() != agendaModel)
        grid->setModel(agendaModel);
    for (const auto& [column, width] : {std::pair{0, 190}, {1, 300}, {2, 110}, {3, 150}})
        grid->setColumnWidth(column, width);
    shell::ColorGridTitles(grid, ui::clPurple, ui::clWhite, 0);
}

void TTabelaDentista::ExcluirAgenda()
{
    if (!Agenda.isOpen() || Agenda.isEmpty())
        return;
    // The selection belongs to the grid and the position to the query. The query is moved to the
    // selected row, counted from 1, because `remove` acts on the query's position.
    const QModelIndex at = dayGrids.value(currentDayTable())->currentIndex();
    if (at.isValid())
        Agenda.moveTo(at.row() + 1);
    if (!shell::askYes(u", Deseja Excluir este Registro ?"_s))
        return;
    Agenda.remove();
    agendaModel->reload();
}

void TTabelaDentista::MontarClick()
{
    // The row is saved first, so the panel names the dentist as stored.
    if (!Dentista.isOpen() || !Dentista.currentRow() || !savePending())
        return;
    QString today = shell::cfg::text(hub_.settings, shell::cfg::DataDisplay);
    QDate d = QDate::fromString(today, u"dd/MM/yyyy"_s);
    // A two-digit year is read as 19yy, so 100 years are added: "05/03/24" gives 1924 and then
    // 2024.
    if (!d.isValid())
        d = QDate::fromString(today, u"dd/MM/yy"_s).addYears(100);
    // The computer's clock is the last resort when the setting holds no readable date.
    if (!d.isValid())
        d = QDate::currentDate();
    // Both ends start on the same day, which proposes an agenda of one day.
    DataInicio->setText(d.toString(u"dd/MM/yyyy"_s));
    DataFim->setText(d.toString(u"dd/MM/yyyy"_s));
    LbAtual->setText(u"Dentista: "_s + Dentista.textOf(u"NOME"_s));
    showPanel(PnMontagem, DataInicio);
}

void TTabelaDentista::SigaMontagemClick()
{
    shell::ValidateDateText(DataInicio->text(), u"a data Início"_s, DataInicio);
    shell::ValidateDateText(DataFim->text(), u"a data Fim"_s, DataFim);
    // The schedule is taken from the row below, so hours still being edited must be saved before
    // they are used.
    if (!savePending())
        return;
    const WeekSchedule schedule = scheduleOf(Dentista);
    // A refused schedule leads the user to its cause: the panel gives way to the page of hours,
    // and the focus goes to the field named in the refusal. That works because `edits` is keyed by
    // field name.
    if (auto refusal = rules_.checkSchedule(schedule)) {
        PnMontagem->hide();
        Pagina->setCurrentWidget(Pagina->findChild<QWidget*>(u"PgHorario"_s));
        const bool chairs = refusal->field.endsWith(u"CAD"_s);
        ui::ShowMessageBox(refusal->text, chairs ? u"Atenção"_s : u"Erro"_s, u"OK"_s, 0, ui::clRed);
        if (QLineEdit* e = edits.value(refusal->field))
            e->setFocus();
        return;
    }
    LbAtual->clear();
    const QDate from = QDate::fromString(DataInicio->text(), u"dd/MM/yyyy"_s);
    const QDate to = QDate::fromString(DataFim->text(), u"dd/MM/yyyy"_s);
    // The function passed in reports the day being built.
    const QString failure = rules_.generateSlots(Dentista.textOf(u"NOME"_s), schedule, from, to, [this](const QDate& day) {
        LbAtual->setText(day.toString(u"dd/MM/yyyy"_s));
        // Painted directly, because a normal update would wait until the generation returns to the
        // event loop.
        LbAtual->repaint();
    });
    if (!failure.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u", a Agenda não foi gerada, nada foi alterado: "_s + failure, u"Erro"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    ui::ShowMessageBox(shell::currentNickname() + u", Geração de Agenda realizada com Sucesso !!!"_s, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    // Reads the weekday in front again, so the new slots appear if the agenda page is open.
    SemanaChange();
}

// ------------------------------------------------------------------ keys

bool TTabelaDentista::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The main Enter key and the one on the number pad have different codes.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == DbgCliente && key->key() == Qt::Key_Insert) {
            ui::runGuarded([this] { register_->insert(); });
            return true;
        }
        // The column is looked up by field name, so the key still fits if the columns are
        // rearranged.
        if (watched == DbgCliente && key->key() == Qt::Key_F3
            && DbgCliente->currentIndex().column() == dentistaModel->columnOf(u"ESPECIALIDADE"_s)) {
            ui::runGuarded([this] {
                // The chosen specialty is written straight into the query, so the row must be in
                // edit mode before the list opens.
                if (!register_->beginEdit(false))
                    return;
                pickFromTable(hub_, u"EspDente"_s, u"zivararede"_s, u"Descricao"_s, u"Especialidades"_s, Dentista, u"ESPECIALIDADE"_s);
                dentistaModel->refreshCurrent();
            });
            return true;
        }
        // Enter moves along the grid's columns, and from the last one (or
        // Tab there) into the first field of the pages.
        if (watched == DbgCliente && (enter || key->key() == Qt::Key_Tab)) {
            const QModelIndex at = DbgCliente->currentIndex();
            // A grid without a current cell counts as being at its end, so Enter still leads into
            // the pages when there are no dentists.
            const bool last = !at.isValid() || at.column() + 1 >= dentistaModel->columnCount();
            if (enter && !last) {
                DbgCliente->setCurrentIndex(dentistaModel->index(at.row(), at.column() + 1));
                return true;
            }
            if (last) {
                // The page has to come to the front first, since its first field cannot take the
                // focus while hidden.
                Pagina->setCurrentIndex(0);
                edits.value(kDentistComplemento.front().first)->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        auto* field = qobject_cast<QLineEdit*>(watched);
        // The lookup by widget gives an empty name for line edits outside the pages, such as the
        // search field, which are handled further down.
        if (enter && field && !edits.key(field).isEmpty()) {
            // What was typed is taken first; the e-mail field ends the
            // dentist: it is saved before moving on.
            emit field->editingFinished();
            // An accepted value has been stored and shown again by `setFieldText`, so field and
            // row now agree. If they still differ, the value was refused.
            const QString name = edits.key(field);
            // A refused value keeps the field.
            if (Dentista.isOpen() && Dentista.currentRow() && shown(name, field->text()) != shown(name, Dentista.textOf(name)))
                return true;
            if (name == u"EMAIL"_s) {
                bool saved = false;
                // `saved` stays false when the save is refused or aborts inside the guard, and the
                // focus then remains on the e-mail.
                ui::runGuarded([&] { saved = register_->save(); });
                if (!saved)
                    return true;
            }
            focusNextField(field);
            return true;
        }
        if (watched == EdCliente && enter) {
            ui::runGuarded([this] { SigaPesquisarClick(); });
            return true;
        }
        // Enter on the start date moves to the end date; Enter there begins the generation.
        if (watched == DataInicio && enter) {
            DataFim->setFocus();
            return true;
        }
        if (watched == DataFim && enter) {
            ui::runGuarded([this] { SigaMontagemClick(); });
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TTabelaDentista::closeEvent(QCloseEvent* event)
{
    // Closing the window discards an edit that was not saved. It is cancelled before the query
    // closes, so no half-edited row is left open.
    if (editing(Dentista))
        Dentista.cancel();
    Dentista.close();
    Agenda.close();
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
