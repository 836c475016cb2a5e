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
#include "shell/components/registerframe.h"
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
    buildToolbar();
    buildList();
    layout->addWidget(DbgCliente, 1);
    buildPages();
    layout->addWidget(Pagina, 1);
    buildPanels();

    CliPot.events.beforeInsert = [this](db::Query& d) {
        if (!guardOpen_ && !(d.isEmpty() && Incluir->isVisibleTo(this) && Incluir->isEnabled()))
            ui::quietAbort();
    };
    CliPot.events.afterScroll = [this](db::Query&) { showRow(); };
    CliPot.events.afterCancel = [this](db::Query&) { oldName_.clear(); };
    Agenda.events.beforeInsert = [](db::Query&) { ui::quietAbort(); };
    resize(1000, 720);
    hub_.panels().TipoVideo(this);
}

TClientePotencial::~TClientePotencial() = default;

bool TClientePotencial::goToRow(int row)
{
    if (editing() && !GravarClick())
        return false;
    CliPot.moveTo(row + 1);
    return true;
}

bool TClientePotencial::editing() const
{
    return CliPot.state() == db::DatasetState::Edit || CliPot.state() == db::DatasetState::Insert;
}

void TClientePotencial::buildToolbar()
{
    using shell::plainVerb;
    std::vector<shell::Verb> verbs{
        plainVerb("Incluir", u"Insert"_s, {}, [this] { IncluirClick(); }),
        plainVerb("Gravar", u"&Salvar"_s, {}, [this] { GravarClick(); }),
        plainVerb("Cancelar", u"Cance&Lar"_s, {}, [this] { CancelarClick(); }),
        plainVerb("Excluir", u"&Excluir"_s, {}, [this] { ExcluirClick(); }),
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
    verbs[5].inPlaceOfPrevious = true;
    // Two rows of buttons, so the screen fits the smallest workstation.
    verbs_ = new shell::VerbBar(hub_, this, u"PnBotoes"_s, std::move(verbs), {.push = true, .columns = 8, .fill = true});
    verbs_->bind({{&Incluir, "Incluir"}, {&Gravar, "Gravar"}, {&Cancelar, "Cancelar"}, {&Excluir, "Excluir"},
                  {&Filtro, "Filtro"}, {&FiltroOn, "FiltroOn"}, {&Imprimir, "Imprimir"}, {&ListaEmail, "ListaEmail"},
                  {&BtEmail, "BtEmail"}, {&Refresh, "Refresh"}, {&AgendaVisita, "AgendaVisita"},
                  {&Converter, "Converter"}, {&StandBy, "StandBy"}, {&Saida, "Saida"}});
    FiltroOn->setStyleSheet(u"color: red; font-weight: bold"_s);
    static_cast<QVBoxLayout*>(layout())->addWidget(verbs_);
    setEscapeButton(Saida);
}

// ------------------------------------------------------------------ opening

void TClientePotencial::EditarCliente(shell::HubContext& hub, const QString& mode, const QString& name, const QString& origin,
                                      QWidget* parent)
{
    bool created = false;
    auto* screen = shell::Screens::openSingle<TClientePotencial>(
        [&] {
            auto* s = new TClientePotencial(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    screen->prepare(mode, name, origin);
    if (!created)
        return;
    if (!mode.isEmpty())
        screen->exec();
    else
        screen->show();
}

void TClientePotencial::prepare(const QString& mode, const QString& name, const QString& origin)
{
    mode_ = mode;
    Excluir->setEnabled(hub_.rights().UserHasRight(u"clientepotencialexcluir"_s));
    Incluir->setEnabled(hub_.rights().UserHasRight(u"clientepotencialincluir"_s));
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
    if (!wanted.isEmpty()) {
        s.condition = u"Fantasia="_s + db::quote(wanted);
        s.description.clear();
        MontaPrincipal();
        if (CliPot.isEmpty()) {
            s.condition.clear();
            if (shell::askYes(u", Cliente Potencial ["_s + wanted + u"] deseja Cadastra-lo agora ?"_s)) {
                guardOpen_ = true;
                IncluirClick();
                guardOpen_ = false;
                if (CliPot.state() == db::DatasetState::Insert) {
                    CliPot.fieldByName(u"Fantasia"_s).setAsString(shell::UpperCaseNoQuotes(wanted));
                    CliPot.fieldByName(u"Nome"_s).setAsString(shell::UpperCaseNoQuotes(wanted));
                    cliPotModel->refreshCurrent();
                    showRow();
                }
            } else {
                MontaPrincipal();
            }
        }
    } else {
        MontaPrincipal();
    }
    shell::ColorGridTitles(DbgCliente, ui::TColor(2631680), ui::clWhite, s.sortColumn);
    DbgCliente->setFocus();
}

void TClientePotencial::MontaPrincipal()
{
    ListState& s = listState();
    const ListLoad load = rules_.listLoad(s.condition, s.sortField);
    hub_.sql().OpenQueryRetrying(CliPot, hub_.ZivaraRede, load.sql, false);
    cliPotModel->reload();
    total_ = load.caption.section(u' ', 0, 0).toInt();
    setWindowTitle(load.caption);
    const bool filtered = !s.condition.isEmpty();
    Filtro->setVisible(!filtered);
    FiltroOn->setVisible(filtered);
    showRow();
}

void TClientePotencial::setCount(int delta)
{
    total_ = qMax(0, total_ + delta);
    setWindowTitle(QString::number(total_) + u" Clientes Potenciais"_s);
}

void TClientePotencial::sortBy(int column)
{
    if (editing() && !GravarClick())
        return;
    const QString field = cliPotModel->fieldName(column);
    if (field.isEmpty())
        return;
    listState().sortField = field;
    listState().sortColumn = column;
    MontaPrincipal();
    shell::ColorGridTitles(DbgCliente, ui::TColor(2631680), ui::clWhite, column);
}

// ------------------------------------------------------------------ rows

bool TClientePotencial::beginEdit()
{
    if (editing())
        return true;
    if (!CliPot.isOpen() || !CliPot.currentRow())
        return false;
    if (!hub_.rights().UserHasRight(u"clientepotencialalterar"_s)) {
        shell::tellUser(u", você não tem direito a alterar este arquivo !!!"_s, ui::clRed, u"ERRO"_s);
        showRow();
        ui::quietAbort();
    }
    if (!shell::askYes(u", Deseja Realmente alterar este Arquivo ?"_s)) {
        showRow();
        ui::quietAbort();
    }
    CliPot.edit();
    oldName_ = CliPot.textOf(u"Fantasia"_s);
    return true;
}

void TClientePotencial::setFieldText(const QString& field, const QString& typed)
{
    if (auto r = rules_.checkTypable(field)) {
        refuse(*r);
        ui::quietAbort();
    }
    if (!beginEdit())
        return;
    if (auto notice = rules_.writeTyped(CliPot, field, typed))
        refuse(*notice);
    cliPotModel->refreshCurrent();
    showRow();
}

void TClientePotencial::refuse(const Refusal& r)
{
    if (!r.shown && !r.text.isEmpty())
        ui::ShowMessageBox(r.text, r.title, r.kind, 0, r.colour);
    const int column = cliPotModel->columnOf(r.field);
    if (column >= 0) {
        DbgCliente->setCurrentIndex(cliPotModel->index(qMax(0, CliPot.recNo() - 1), column));
        DbgCliente->setFocus();
    } else if (QWidget* w = edits.value(r.field)) {
        Pagina->setCurrentIndex(0);
        w->setFocus();
    }
}

bool TClientePotencial::postPending()
{
    return !editing() || GravarClick();
}

void TClientePotencial::IncluirClick()
{
    if (!CliPot.isOpen() || (!Incluir->isEnabled() && !guardOpen_))
        return;
    if (!postPending())
        return;
    DbgCliente->setFocus();
    const bool wasOpen = guardOpen_;
    guardOpen_ = true;
    CliPot.append();
    guardOpen_ = wasOpen;
    oldName_.clear();
    CliPot.fieldByName(u"TipoCli"_s).setAsString(u"BOM"_s);
    CliPot.fieldByName(u"Empresa"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    CliPot.fieldByName(u"Inclusao"_s).setAsDateTime(QDateTime::currentDateTime());
    cliPotModel->reload();
    showRow();
    DbgCliente->setCurrentIndex(cliPotModel->index(CliPot.recNo() - 1, 3));
}

bool TClientePotencial::GravarClick()
{
    // What is being typed is taken first: the toolbar takes no focus.
    ui::takeTypedText(this);
    if (!editing())
        return true;
    const bool isNew = CliPot.state() == db::DatasetState::Insert;
    if (auto refusal = rules_.checkBeforeSave(CliPot)) {
        refuse(*refusal);
        return false;
    }
    if (!CliPot.fieldByName(u"Nascimento"_s).isNull()) {
        const QDate birth = CliPot.fieldByName(u"Nascimento"_s).asDate();
        CliPot.fieldByName(u"Aniversario"_s).setAsString(birth.toString(u"dd/MM"_s));
    }
    const QString newName = CliPot.textOf(u"Fantasia"_s);
    const auto steps = isNew ? std::vector<RenameStep>{} : rules_.renameSteps(oldName_, newName);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The row and the rename through the visits and the documents are one write.
    const QString failure = postWithCascade(hub_, CliPot, [&](db::WriteStatements& w) { runRenameSteps(hub_, w, steps); });
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        hub_.panels().ShowStatusPanel(QString());
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente Potencial"_s, u"Falha ao gravar "_s + newName + u": "_s + failure);
        shell::tellUser(u", não foi possível gravar o Cliente Potencial, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        const QString keep = isNew ? QString() : oldName_;
        if (editing())
            CliPot.cancel();
        MontaPrincipal();
        if (!keep.isEmpty())
            CliPot.locate(u"Fantasia"_s, {keep});
        showRow();
        return false;
    }
    oldName_.clear();
    if (mode_ == u"Modal"_s)
        shell::cfg::setText(hub_.settings, shell::cfg::VidaCliente, newName);
    cliPotModel->refreshCurrent();
    if (isNew)
        setCount(1);
    showVisits();
    return true;
}

void TClientePotencial::CancelarClick()
{
    if (!CliPot.isOpen())
        return;
    CliPot.cancel();
    cliPotModel->reload();
    showRow();
}

void TClientePotencial::ExcluirClick()
{
    if (!Excluir->isEnabled() || !CliPot.isOpen())
        return;
    if (visitsLast_) {
        if (!Agenda.isOpen() || Agenda.isEmpty()) {
            shell::tellUser(u", Impossível Excluir, Arquivo de Agenda Vazio !!!"_s, ui::clRed);
            return;
        }
        const QModelIndex at = DbgAgenda->currentIndex();
        if (at.isValid())
            Agenda.moveTo(at.row() + 1);
        if (!shell::askYes(u", Deseja Excluir o Agendamento do dia [ "_s + Agenda.fieldByName(u"DataInicio"_s).asDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s) + u" ] ?"_s))
            return;
        Agenda.remove();
        agendaModel->reload();
        return;
    }
    if (CliPot.isEmpty()) {
        shell::tellUser(u", Impossível Excluir, Arquivo Vazio !!!"_s, ui::clRed);
        return;
    }
    if (!shell::askYes(u", Deseja Excluir [ "_s + CliPot.textOf(u"Nome"_s) + u" ] ?"_s))
        return;
    if (CliPot.state() == db::DatasetState::Insert) {
        CancelarClick();
        return;
    }
    if (editing())
        CliPot.cancel();
    CliPot.remove();
    cliPotModel->reload();
    setCount(-1);
    showRow();
}

void TClientePotencial::RefreshClick()
{
    if (!postPending())
        return;
    const QString at = CliPot.isOpen() && CliPot.currentRow() ? CliPot.textOf(u"Recno"_s) : QString();
    MontaPrincipal();
    if (!at.isEmpty())
        CliPot.locate(u"Recno"_s, {at});
    showRow();
}

void TClientePotencial::closeEvent(QCloseEvent* event)
{
    if (editing())
        CliPot.cancel();
    CliPot.close();
    Agenda.close();
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
