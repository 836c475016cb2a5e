// The prospect register: its toolbar, its opening on a name, the list read
// on the filter and the order, and the rows: a new one, an edit asked
// first, the save with the rename carried into the visits and the
// documents, the cancel and the deletion. The list and its pages, the
// panels, the keys and the moves out of the register have files of their
// own (prospect*.cpp).
#include "parties/clientepotencial.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/controltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "parties/cascade.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace parties::internal {

using namespace Qt::StringLiterals;

// Callers change the state through the reference, and the list follows only once MontaPrincipal
// has run. It is static, so it belongs to the class and not to one screen.
TClientePotencial::ListState& TClientePotencial::listState()
{
    // The filter, its summary and the order survive the screen within a run.
    static ListState state;
    return state;
}

TClientePotencial::TClientePotencial(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), CliPot(&hub.ZivaraRede), Agenda(&hub.ZivaraRede), hub_(hub), rules_(hub)
{
    setObjectName(u"ClientePotencial"_s);
    setWindowTitle(u"Cliente Potencial"_s);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The order matters: buildToolbar adds its bar to the layout set just above, and
    // declareRegister copies the pointers to the grid, its model and the pages, so it has to
    // follow the calls that build them.
    buildToolbar();
    buildList();
    layout->addWidget(DbgCliente, 1);
    buildPages();
    layout->addWidget(Pagina, 1);
    buildPanels();
    declareRegister();

    CliPot.events.afterScroll = [this](db::Query&) { register_->show(); };
    // Aborts every insert on the visits' dataset before it begins, so a visit cannot be added from
    // this grid.
    Agenda.events.beforeInsert = [](db::Query&) { ui::quietAbort(); };
    resize(1000, 720);
    hub_.panels().TipoVideo(this);
}

TClientePotencial::~TClientePotencial() = default;

bool TClientePotencial::editing() const
{
    // A new row counts as editing too, so postPending and closeEvent treat an unsaved insert like
    // an unsaved change.
    return CliPot.state() == db::DatasetState::Edit || CliPot.state() == db::DatasetState::Insert;
}

void TClientePotencial::buildToolbar()
{
    using shell::plainVerb;
    using shell::Standard;
    std::vector<shell::Verb> verbs{
        plainVerb("Incluir", u"Insert"_s, {}, Standard::Insert),
        plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
        plainVerb("Cancelar", u"Cance&Lar"_s, {}, Standard::Cancel),
        // A visit when their grid was focused last: the frame's verb does not serve.
        plainVerb("Excluir", u"&Excluir"_s, {}, Standard::Remove, [this] { removeVisitOrProspect(); }),
        plainVerb("Filtro", u"&Filtro"_s, {}, [this] { FiltroClick(); }),
        plainVerb("FiltroOn", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { FiltroClick(); }, true),  // while a filter holds
        plainVerb("Imprimir", u"&Preview"_s, {}, [this] { ImprimirClick(); }),
        plainVerb("ListaEmail", u"Lista Email"_s, {}, [this] { ListaEmailClick(); }),
        plainVerb("BtEmail", u"Email"_s, {}, [this] { BtEmailClick(); }),
        plainVerb("Refresh", u"&Refresh"_s, {}, [this] { RefreshClick(); }),
        plainVerb("AgendaVisita", u"Agendar Visita"_s, u"Agenda de Visita"_s, [this] { BtAgendaVisitaClick(); }),
        plainVerb("Converter", u"&Converte Cliente"_s, u"Converter para Cliente"_s, [this] { ConverterClick(); }),
        plainVerb("StandBy", u"Converte Stand &By"_s, u"Cliente Para Posterior Análise"_s, [this] { StandByClick(); }),
        plainVerb("Saida", u"Esc"_s, {}, [this] { SaidaClick(); }),
    };
    // Index 5 is FiltroOn, counting from zero, and it shares the place of Filtro at 4. A verb
    // added or removed ahead of it shifts this index.
    verbs[5].inPlaceOfPrevious = true;
    // Two rows of buttons, so the screen fits the smallest workstation.
    register_ = new shell::RegisterScreen(hub_, this, u"PnBotoes"_s, std::move(verbs), {.push = true, .columns = 8, .fill = true});
    // Fills the button members by verb name, so each string must match a plainVerb above. The
    // members have no value before this call, which is why the styling and the escape button come
    // after it.
    register_->bar()->bind({{&Incluir, "Incluir"}, {&Gravar, "Gravar"}, {&Cancelar, "Cancelar"}, {&Excluir, "Excluir"},
                  {&Filtro, "Filtro"}, {&FiltroOn, "FiltroOn"}, {&Imprimir, "Imprimir"}, {&ListaEmail, "ListaEmail"},
                  {&BtEmail, "BtEmail"}, {&Refresh, "Refresh"}, {&AgendaVisita, "AgendaVisita"},
                  {&Converter, "Converter"}, {&StandBy, "StandBy"}, {&Saida, "Saida"}});
    FiltroOn->setStyleSheet(u"color: red; font-weight: bold"_s);
    static_cast<QVBoxLayout*>(layout())->addWidget(register_->bar());
    setEscapeButton(Saida);
}

void TClientePotencial::declareRegister()
{
    // The lambdas run later, when the frame calls them, so they see mode_, the current row and the
    // fields as they are at that moment.
    register_->add({
        .data = &CliPot, .grid = DbgCliente, .model = cliPotModel, .pages = Pagina, .nameField = u"Fantasia"_s,
        .startColumn = [] { return 3; },
        .rights = {.open = {u"clientepotencialver"_s}, .insert = {u"clientepotencialincluir"_s},
                   .alter = {u"clientepotencialalterar"_s}, .remove = {u"clientepotencialexcluir"_s}},
        .refusals = {.open = u", você não tem direito a ver o Cadastro de Clientes Potenciais !!!"_s, .openKind = u"ERRO"_s,
                     .alter = u", você não tem direito a alterar este arquivo !!!"_s, .alterKind = u"ERRO"_s},
        .ask = {.whenEditingBegins = true, .remove = shell::Ask::Always,
                .removeText = [this] { return u", Deseja Excluir [ "_s + CliPot.textOf(u"Nome"_s) + u" ] ?"_s; }},
        .rules = {.validate = [this] { return rules_.checkBeforeSave(CliPot); },
                  .save = [this] {
                      // The birthday text is derived from the birth date at each save: 7 March
                      // 1980 gives "07/03". Without a birth date Aniversario keeps what it has.
                      if (!CliPot.fieldByName(u"Nascimento"_s).isNull())
                          CliPot.fieldByName(u"Aniversario"_s).setAsString(CliPot.fieldByName(u"Nascimento"_s).asDate().toString(u"dd/MM"_s));
                      const QString name = CliPot.textOf(u"Fantasia"_s);
                      // Worked out before the row is posted, while the frame still tells an insert
                      // from an edit and holds the stored name. A new prospect has no earlier name
                      // to carry along, so its list of steps is empty.
                      const auto steps = register_->inserting() ? std::vector<RenameStep>{}
                                                                : rules_.renameSteps(register_->storedName(), name);
                      // The row and the rename through the visits and the documents are one write.
                      return saveRegisterRow(hub_, CliPot, u"Cliente Potencial"_s, name,
                                             [&](db::WriteStatements& w) { runRenameSteps(hub_, w, steps); });
                  },
                  .mayRemove = [this] { return emptyListRefusal(CliPot); }},
        .on = {.shown = [this] { showFields(); },
               .focus = [this](const Refusal& r) {
                   // A refused field that is a grid column gets the focus there. recNo counts from
                   // 1 and the model from 0, so record 3 is row 2, and qMax turns the -1 of record
                   // 0 into row 0. Otherwise the field's editor on the data page is tried, and a
                   // field found in neither leaves the focus where it is.
                   if (const int column = cliPotModel->columnOf(r.field); column >= 0) {
                       DbgCliente->setCurrentIndex(cliPotModel->index(qMax(0, CliPot.recNo() - 1), column));
                       DbgCliente->setFocus();
                   } else if (QWidget* w = edits.value(r.field)) {
                       // The data page has to be in front before its editor can take the focus.
                       Pagina->setCurrentIndex(0);
                       w->setFocus();
                   }
               },
               .inserted = [this] {
                   CliPot.fieldByName(u"TipoCli"_s).setAsString(u"BOM"_s);
                   CliPot.fieldByName(u"Empresa"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
                   CliPot.fieldByName(u"Inclusao"_s).setAsDateTime(QDateTime::currentDateTime());
               },
               .saved = [this](bool isNew) {
                   // The setting is how the name gets back to the caller of a modal opening; in
                   // other modes it is left alone.
                   if (mode_ == u"Modal"_s)
                       shell::cfg::setText(hub_.settings, shell::cfg::VidaCliente, CliPot.textOf(u"Fantasia"_s));
                   cliPotModel->refreshCurrent();
                   // An edit leaves the total unchanged; only a new row raises it.
                   if (isNew)
                       setCount(1);
                   showVisits();
               },
               .reread = [this](const QString& kept) {
                   // Reopening the query loses the position, so the row is looked up again by its
                   // name.
                   MontaPrincipal();
                   if (!kept.isEmpty())
                       CliPot.locate(u"Fantasia"_s, {kept});
               },
               .removed = [this] { setCount(-1); }},
    });
    register_->followGrid(0);
}

// ------------------------------------------------------------------ opening

void TClientePotencial::EditarCliente(shell::HubContext& hub, const QString& mode, const QString& name, const QString& origin,
                                      QWidget* parent)
{
    bool created = false;
    auto* screen = shell::Screens::openSingle<TClientePotencial>(
        [&] {
            auto* s = new TClientePotencial(hub, parent);
            // The screen is destroyed once closed, so nothing may use the pointer after exec
            // returns or after prepare has closed it.
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    // prepare also runs on a screen that was already open, which moves it to the new name and
    // mode. Only a newly created screen is then shown here.
    if (!screen->prepare(mode, name, origin) || !created)
        return;
    // Any mode that is not empty runs modal and blocks the caller until the screen closes,
    // although only "Modal" hands the saved name back.
    if (!mode.isEmpty())
        screen->exec();
    else
        screen->show();
}

bool TClientePotencial::prepare(const QString& mode, const QString& name, const QString& origin)
{
    // Checked before anything is read or changed, so a refused user leaves the held filter as it
    // was.
    if (!register_->mayOpen()) {
        close();
        return false;
    }
    mode_ = mode;
    Imprimir->setVisible(hub_.rights().UserHasRight(u"clientepotencialimprimir"_s));
    AgendaVisita->setEnabled(hub_.rights().UserHasRight(u"agendavisitaver"_s) && origin.isEmpty());
    Converter->setEnabled(hub_.rights().UserHasRight(u"clientepotencialconverter"_s));
    // The screens that open the register for one prospect (the movement
    // document, the customer account) disable both.
    StandBy->setEnabled(origin.isEmpty());
    DbgCliente->setColumnHidden(2, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);

    fillLists();

    ListState& s = listState();
    const QString wanted = shell::TrimText(name);
    // Opening on a name replaces the held filter, and the name stays as the filter for later
    // openings until it is changed. An empty name opens the list on whatever filter was held.
    if (!wanted.isEmpty()) {
        s.condition = u"Fantasia="_s + db::quote(wanted);
        s.description.clear();
        MontaPrincipal();
        if (CliPot.isEmpty()) {
            // Nobody has this name, so the condition is dropped; kept, it would leave the list
            // empty at the next load.
            s.condition.clear();
            // Only who may include is offered the new prospect; the insert
            // itself checks the right again.
            if (register_->may(shell::Standard::Insert)
                && shell::askYes(u", Cliente Potencial ["_s + wanted + u"] deseja Cadastra-lo agora ?"_s)) {
                register_->insert();
                // The insert can be refused, and the fields may be written only when the dataset
                // has really entered the insert state.
                if (CliPot.state() == db::DatasetState::Insert) {
                    CliPot.fieldByName(u"Fantasia"_s).setAsString(shell::UpperCaseNoQuotes(wanted));
                    CliPot.fieldByName(u"Nome"_s).setAsString(shell::UpperCaseNoQuotes(wanted));
                    cliPotModel->refreshCurrent();
                    register_->show();
                }
            } else {
                // The offer was declined or not allowed: the list is read again, now without the
                // name.
                MontaPrincipal();
            }
        }
    } else {
        MontaPrincipal();
    }
    shell::ColorGridTitles(DbgCliente, ui::TColor(2631680), ui::clWhite, s.sortColumn);
    DbgCliente->setFocus();
    return true;
}

void TClientePotencial::MontaPrincipal()
{
    ListState& s = listState();
    const ListLoad load = rules_.listLoad(s.condition, s.sortField);
    hub_.sql().OpenQueryRetrying(CliPot, hub_.ZivaraRede, load.sql, false);
    // The model is reloaded after the query is reopened, so that the grid shows the new rows.
    cliPotModel->reload();
    // The total is the first word of the caption, so "25 Clientes Potenciais" gives 25. A caption
    // that does not begin with a number gives 0.
    total_ = load.caption.section(u' ', 0, 0).toInt();
    setWindowTitle(load.caption);
    const bool filtered = !s.condition.isEmpty();
    // Exactly one of the two filter buttons is visible, since they share one place on the bar.
    Filtro->setVisible(!filtered);
    FiltroOn->setVisible(filtered);
    register_->show();
}

void TClientePotencial::setCount(int delta)
{
    // Adjusts the caption after an insert or a deletion without counting again in the database.
    // The total stops at zero: 0 with a delta of -1 stays 0.
    total_ = qMax(0, total_ + delta);
    setWindowTitle(QString::number(total_) + u" Clientes Potenciais"_s);
}

void TClientePotencial::sortBy(int column)
{
    // Reopening the list would lose an unsaved row, so it is saved first; if that fails, the order
    // stays as it was.
    if (!postPending())
        return;
    const QString field = cliPotModel->fieldName(column);
    if (field.isEmpty())
        return;
    // Field and column are stored together because the query sorts by the one and the title
    // colouring uses the other, also at the next opening.
    listState().sortField = field;
    listState().sortColumn = column;
    MontaPrincipal();
    shell::ColorGridTitles(DbgCliente, ui::TColor(2631680), ui::clWhite, column);
}

// ------------------------------------------------------------------ rows

void TClientePotencial::setFieldText(const QString& field, const QString& typed)
{
    // A field that may not be typed into is refused before an edit begins, so the row stays in its
    // present state.
    if (auto r = rules_.checkTypable(field)) {
        register_->refuse(*r);
        ui::quietAbort();
    }
    if (!register_->editOrAbort())
        return;
    // A notice does not stop the method: the grid and the page are still refreshed, to show what
    // the row holds after the rules have run.
    if (auto notice = rules_.writeTyped(CliPot, field, typed))
        register_->refuse(*notice);
    cliPotModel->refreshCurrent();
    register_->show();
}

// True when nothing is pending or the save succeeded. Callers that reopen the list must stop on
// false, or the unsaved row is lost.
bool TClientePotencial::postPending() { return !editing() || register_->save(); }

void TClientePotencial::removeVisitOrProspect()
{
    if (!visitsLast_) {
        register_->remove();
        return;
    }
    // The visit's deletion does not pass through the frame, so the button's enabled state is what
    // decides here.
    if (!Excluir->isEnabled())
        return;
    if (!Agenda.isOpen() || Agenda.isEmpty()) {
        shell::tellUser(u", Impossível Excluir, Arquivo de Agenda Vazio !!!"_s, ui::clRed);
        return;
    }
    // The dataset is moved to the grid's current row before the question, because both the date
    // shown and the deletion use the dataset's current record. Row 0 of the grid is record 1.
    const QModelIndex at = DbgAgenda->currentIndex();
    if (at.isValid())
        Agenda.moveTo(at.row() + 1);
    if (!shell::askYes(u", Deseja Excluir o Agendamento do dia [ "_s
                       + Agenda.fieldByName(u"DataInicio"_s).asDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s) + u" ] ?"_s))
        return;
    Agenda.remove();
    agendaModel->reload();
}

void TClientePotencial::RefreshClick()
{
    if (!postPending())
        return;
    // The row is remembered by its Recno before the reload and found again afterwards. With the
    // list closed or without a current row, the string stays empty and the search is skipped.
    const QString at = CliPot.isOpen() && CliPot.currentRow() ? CliPot.textOf(u"Recno"_s) : QString();
    MontaPrincipal();
    if (!at.isEmpty())
        CliPot.locate(u"Recno"_s, {at});
    register_->show();
}

void TClientePotencial::closeEvent(QCloseEvent* event)
{
    // Closing discards an unsaved insert or edit. It is cancelled first, so that the dataset is no
    // longer in an editing state when it is closed.
    if (editing())
        CliPot.cancel();
    CliPot.close();
    Agenda.close();
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
