// Money out of and into the till: the withdrawal ("Retirada"), the entry
// ("Entrada") and the day's opening balance. The printer registers the
// movement first; the cash-book row (and a withdrawal's ledger pair) follow
// in one write, so a refused or failed registration leaves nothing to count
// twice, and a kill in the middle leaves the whole movement or none of it.
#include "pos/cash/cash.h"
#include "pos/cash/fechamento.h"
#include "pos/api/cashbook.h"
#include "pos/api/moneykeys.h"
#include "pos/api/tillmovement.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "pos/api/rollprinter.h"
#include "pos/api/tillpanels.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <cmath>
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The cash-book row's document: the workstation's time and a random number.
QString movementDocument()
{
    return QTime::currentTime().toString(u"hh:mm:ss"_s) + QString::number(QRandomGenerator::global()->bounded(99999));
}

// Any text in the entry's value but an amount is refused where it is typed
// (a thousands point read as the amount reads it).
void checkTypedAmount(TillPanels& c)
{
    if (QString typed = c.ValorReceber->text().trimmed(); !typed.isEmpty()) {
        typed.remove(u'.');
        c.ValorReceber->selectAll();
        shell::ValidateAmountText(typed,
                                  c.FinalidadeReceber->isHidden() ? u"o Valor do Saldo Inicial"_s : u"o Valor"_s,
                                  c.ValorReceber);
    }
}

// The entry panel back to "Outros Recebimentos no Caixa" after an opening.
void entryPanelForEntries(TillPanels& c)
{
    c.PnLbRecebimento->setText(u"Outros Recebimentos no Caixa"_s);
    c.LbFinalidadeRecebimento->show();
    c.FinalidadeReceber->show();
    c.FinalidadeReceber->clear();
}

// ------------------------------------------------------------ the printer

fiscal::FiscalDriver* driver()
{
    fiscal::FiscalSession* session = fiscal::currentSession();
    return session ? session->driver() : nullptr;
}

QString model(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal); }

// The one Sweda of the model table that prints no card voucher is the older
// model, whose withdrawal the counter never configured.
bool withdrawalNotConfigured(const fiscal::PrinterTraits& t)
{
    return t.family == fiscal::PrinterFamily::Sweda && !t.printsCardVouchers;
}

enum class Step { Done, Skipped, Stop };

Step portError(shell::HubContext& hub, bool stop, ui::TColor colour = ui::clRed)
{
    ui::ShowMessageBox(nick(hub, u", Erro ao Inicializar Porta da Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0, colour);
    return stop ? Step::Stop : Step::Skipped;
}

Step failed(shell::HubContext& hub, const QString& text)
{
    ui::ShowMessageBox(nick(hub, text), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return Step::Stop;
}

// A movement the printer did not register: the Schalter's and the Urano's
// libraries tell the cashier themselves.
Step notRegistered(shell::HubContext& hub, fiscal::PrinterFamily family, const QString& text)
{
    return family == fiscal::PrinterFamily::Schalter || family == fiscal::PrinterFamily::Urano1Efc ? Step::Stop
                                                                                                    : failed(hub, text);
}

const QString kNotDone = u", Não foi possível Fazer Suprimento, Erro ao Inicializar Porta da Impressora !!!"_s;

// The withdrawal on the configured printer.
Step fiscalWithdrawal(shell::HubContext& hub, const QString& value, const QString& form, const QString& purpose)
{
    const fiscal::PrinterTraits& t = fiscal::printerTraits(model(hub));
    fiscal::FiscalDriver* d = driver();
    using F = fiscal::PrinterFamily;
    switch (t.family) {
    case F::Mp20:
        // The driver shows its own message.
        return d && d->withdrawCashOf(value, form) ? Step::Done : Step::Stop;
    case F::Yanco:
    case F::Bema2:
    case F::Sweda:
        if (!fiscal::AbrePortaFiscal(hub, u"Tef"_s))
            return portError(hub, false);
        return d && d->withdrawCash(value) ? Step::Done : failed(hub, kNotDone);
    case F::Restaurant:
        // The printer that keeps the restaurant's tables: a port that does
        // not open leaves the withdrawal unregistered.
        if (!fiscal::AbrePortaFiscal(hub, u"Tef"_s))
            return portError(hub, false);
        return fiscal::BemaRestWithdraw(hub, value) ? Step::Done : Step::Stop;
    case F::Epson:
        if (!fiscal::AbrePortaFiscal(hub, u"Tef"_s))
            return portError(hub, true, ui::clBlack);
        return d && d->withdrawCash(value) ? Step::Done : failed(hub, u", não foi possível imprimir a Sangria !!!"_s);
    case F::Urano1Efc:
    case F::Schalter: {
        // A withdrawal the printer did not register writes no row.
        Q_UNUSED(purpose);
        if (!fiscal::AbrePortaFiscal(hub, QString()))
            return portError(hub, true);
        const bool done = d && d->withdrawCash(value);
        fiscal::FechaPortaFiscal(hub);
        return done ? Step::Done : notRegistered(hub, t.family, u", não foi possível imprimir a Sangria !!!"_s);
    }
    case F::ElginIf500:
        ui::ShowMessageBox(nick(hub, u", A impressora não está configurada com a forma de pagamento de Sangria !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return Step::Skipped;
    case F::UranoFit:
    case F::ElginFit:
        return d && d->withdrawCash(value) ? Step::Done : failed(hub, u", não foi possível imprimir a Sangria !!!"_s);
    case F::Daruma:
        return d && d->withdrawCash(value) ? Step::Done : failed(hub, u", não foi possível imprimir a Sangria !!!"_s);
    default:
        return Step::Skipped;
    }
}

// The supply on the configured printer: the models that register it only
// for an amount above zero, then the ones that register any amount.
Step fiscalSupply(shell::HubContext& hub, double amount, const QString& value, const QString& form, const QString& purpose)
{
    const fiscal::PrinterTraits& t = fiscal::printerTraits(model(hub));
    fiscal::FiscalDriver* d = driver();
    using F = fiscal::PrinterFamily;
    auto throughPort = [&](const QString& form) {
        if (!fiscal::AbrePortaFiscal(hub, u"Tef"_s))
            return portError(hub, true);
        return d && d->supplyCash(value, form) ? Step::Done : failed(hub, kNotDone);
    };
    switch (t.family) {
    case F::Yanco:
    case F::Bema2:
    case F::Sweda:
        return amount > 0 ? throughPort(u"Dinheiro"_s) : Step::Skipped;
    case F::Mp20:
        // A port that does not open leaves the entry unregistered; a send
        // that fails stops it (the driver shows its own message).
        if (!fiscal::AbrePortaFiscal(hub, u"Entrada de Caixa"_s))
            return portError(hub, false);
        return d && d->supplyCash(value, form) ? Step::Done : Step::Stop;
    case F::Epson:
    case F::ElginFit:
        return amount > 0 ? throughPort(form) : Step::Skipped;
    case F::Restaurant:
        if (amount <= 0)
            return Step::Skipped;
        if (!fiscal::AbrePortaFiscal(hub, u"Tef"_s))
            return portError(hub, false);
        return fiscal::BemaRestSupply(hub, value, form) ? Step::Done : Step::Stop;
    case F::UranoFit:
        if (amount <= 0)
            return Step::Skipped;
        ui::pause(1000);
        if (!fiscal::AbrePortaFiscal(hub, QString()))
            return portError(hub, true);
        return d && d->supplyCash(value, form) ? Step::Done : failed(hub, kNotDone);
    case F::Daruma:
        if (!t.lines.cutsBetweenCopies)  // the FS345 checks the printer first
            fiscal::VerificaImpressoraFiscal(hub);
        // An entry of nothing is written whatever the printer made of it.
        return (d && d->supplyCash(value, form)) || amount <= 0 ? Step::Done : failed(hub, kNotDone);
    case F::ElginIf500: {
        if (!d)
            return Step::Skipped;
        // The printer reads a decimal point: "1.250,00" goes as "1250.00".
        QString point = value;
        point.remove(u'.');
        point.replace(u',', u'.');
        d->openPort();
        const bool done = d->supplyCash(point, purpose);
        d->closePort();
        return done ? Step::Done : failed(hub, kNotDone);
    }
    case F::Urano1Efc:
    case F::Schalter: {
        if (!fiscal::AbrePortaFiscal(hub, QString()))
            return portError(hub, true);
        const bool done = d && d->supplyCash(value, purpose);
        fiscal::FechaPortaFiscal(hub);
        return done ? Step::Done : notRegistered(hub, t.family, kNotDone);
    }
    default:
        return Step::Skipped;
    }
}

// ------------------------------------------------------------ the receipt

void printReceipt(shell::HubContext& hub, const TillDay& till, CashReceipt r)
{
    r.company = shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa);
    r.date = shell::cfg::text(hub.settings, shell::cfg::DataDisplay);
    r.time = till.clock;
    r.till = till.till;
    r.operador = till.operatorLabel;
    RawReceiptPrinter printer(hub);
    printer.takeDefaultPrinter();
    printer.print(cashReceiptLines(r));
}

// The ledger's operator: the nickname and the workstation's till.
QString ledgerOperator(shell::HubContext& hub, const QString& till)
{
    return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + (till.trimmed().isEmpty() ? QString() : u"("_s + till.trimmed() + u")"_s);
}

// ------------------------------------------------------------ the pending mark

// The movement laid out before the printer registers it: kept until its
// rows are written, so that a kill between the printer and the write leaves
// the rows to the next start instead of losing them.
QString markPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/caixapendente.txt"_s); }

QJsonObject movementRecord(const data::RowValues& cashRow, const std::vector<data::RowValues>& ledger)
{
    QJsonArray rows;
    for (const data::RowValues& r : ledger)
        rows.append(r);
    return {{u"caixa"_s, cashRow}, {u"recpag"_s, rows}};
}

// The day's opening rows of a company's operator, under the till (or none)
// when one is given.
QString openingRowsWhere(const QString& company, const QString& operador, const QDate& day, const QString* till)
{
    return u" where Empresa="_s + db::quote(company)
           + (till ? u" and (NumeroCaixa="_s + db::quote(*till) + u" or NumeroCaixa is null)"_s : QString())
           + u" and Operador="_s + db::quote(operador) + u" and DataEmissao="_s + db::sqlDate(day) + u" and FormaPagamento="_s
           + db::quote(openingForm);
}

// The opening rows of the day and operator of an opening's movement, and
// of its till when the opening is the till's (a movement kept before the
// record told it: the till's).
QString openingRowsWhere(const QJsonObject& record)
{
    const data::RowValues cashRow = record.value(u"caixa"_s).toObject();
    const QString till = cashRow.value(u"NumeroCaixa"_s).toString();
    return openingRowsWhere(cashRow.value(u"Empresa"_s).toString(), cashRow.value(u"Operador"_s).toString(),
                            QDate::fromString(cashRow.value(u"DataEmissao"_s).toString(), Qt::ISODate),
                            record.value(u"openingByTill"_s).toBool(true) ? &till : nullptr);
}

bool isOpening(const data::RowValues& cashRow) { return cashRow.value(u"FormaPagamento"_s).toString() == openingForm; }

// The rows of a movement in one write; a row already stored (a kill after
// the commit, before the mark went) is not written again, nor is an opening
// of a day and operator (and till, where the opening is the till's) that
// has one (another workstation's): `openingFound` is told so.
bool postMovement(shell::HubContext& hub, const QString& audit, const QJsonObject& record, const char* step,
                  bool* openingFound = nullptr)
{
    const data::RowValues cashRow = record.value(u"caixa"_s).toObject();
    return data::run(data::moduleOf(hub), audit, [&](db::WriteStatements& w) {
        db::Query q(&w.connection());
        if (!q.open(u"select count(*) from caixa where Empresa="_s + db::quote(cashRow.value(u"Empresa"_s).toString())
                    + u" and Documento="_s + db::quote(cashRow.value(u"Documento"_s).toString())
                    + u" and Operador="_s + db::quote(cashRow.value(u"Operador"_s).toString()) + u" for update"_s))
            return w.fail(u"caixa"_s);
        if (q.field(0).asInteger() > 0)
            return;
        if (isOpening(cashRow)) {
            db::Query opened(&w.connection());
            if (!opened.open(u"select count(*) from caixa"_s + openingRowsWhere(record) + u" for update"_s))
                return w.fail(u"caixa"_s);
            if (opened.field(0).asInteger() > 0) {
                if (openingFound)
                    *openingFound = true;
                return;
            }
        }
        w.exec(data::insertSql(u"caixa"_s, cashRow));
        db::crashPoint(step);
        for (const QJsonValue& r : record.value(u"recpag"_s).toArray())
            w.exec(data::insertSql(u"recpag"_s, r.toObject()));
    });
}

// A movement of the mark as the audit log names it, for the supervisor to
// find and enter: its cash-book kind, amount, form, till, operator and day.
// A column the mark does not hold is said so, not made up.
QString movementForAudit(const QJsonObject& record)
{
    const QJsonObject row = record.value(u"caixa"_s).toObject();
    const auto column = [&row](const QString& name) {
        const QJsonValue v = row.value(name);
        if (v.isDouble() && name == u"Valor"_s)
            return QString::number(v.toDouble(), 'f', 2);
        return v.isUndefined() || v.isNull() ? u"(não consta na marca)"_s : v.toVariant().toString();
    };
    return column(u"FormaPagamento"_s) + u" Valor: "_s + column(u"Valor"_s) + u" Forma: "_s + column(u"Vendedor"_s)
           + u" Caixa: "_s + column(u"NumeroCaixa"_s) + u" Operador: "_s + column(u"Operador"_s) + u" Data: "_s
           + column(u"DataEmissao"_s);
}

// The movement after the printer: kept in the mark for the posting, then its
// rows written. A movement whose rows the database did not take stands when
// its mark went to the posting phase (the next start writes it); otherwise
// the cashier is told what was lost: a movement the printer registered goes
// to the audit log too, for the supervisor to enter in the cash book.
struct AfterPrinter {
    bool written = false;
    bool kept = false;  // left in the mark for the next start
};

// An opening not written: the day, till and operator had one already.
void openingFoundTold(shell::HubContext& hub, const QJsonObject& record, bool registered)
{
    const data::RowValues cashRow = record.value(u"caixa"_s).toObject();
    hub.auditLog().WriteAuditLog(u"Movimento de Caixa"_s, u"Saldo Inicial não gravado, o Caixa já tinha o seu: "_s
                                                              + movementForAudit(QJsonObject{{u"caixa"_s, cashRow}}));
    const bool byTill = record.value(u"openingByTill"_s).toBool(true);
    ui::ShowMessageBox(nick(hub, u", o Saldo Inicial do Caixa "_s + (byTill ? cashRow.value(u"NumeroCaixa"_s).toString() + u" "_s : QString())
                                     + u"de hoje já foi lançado (por outro terminal); este não foi gravado"_s
                                     + (registered ? u", mas foi registrado na impressora fiscal: peça ao(à) supervisor(a) "
                                                     u"que o acerte no Movimento de Caixa (veja o Log de Auditoria)"_s
                                                   : QString())
                                     + u" !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

AfterPrinter postAfterPrinter(shell::HubContext& hub, const data::PendingMark* mark, const QJsonObject& record,
                              const QString& movement, bool registered, const char* step)
{
    AfterPrinter a;
    const bool marked = mark && mark->write(record, u"posting"_s, data::PendingMark::Durability::Kept);
    bool openingFound = false;
    a.written = postMovement(hub, movement == u"Retirada"_s ? u"SANGRIA"_s : u"SUPRIMENTO"_s, record, step, &openingFound);
    if (a.written) {
        if (mark)
            mark->remove();
        if (openingFound) {
            a.written = false;
            openingFoundTold(hub, record, registered);
        }
        return a;
    }
    a.kept = marked;
    if (a.kept) {
        ui::ShowMessageBox(nick(hub, u", a "_s + movement
                                         + u" não foi gravada no Caixa agora; ela será gravada quando o Caixa for aberto de novo !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return a;
    }
    // The mark, when this movement's, still holds the printer's phase, which
    // the next start would report as never confirmed: it goes, and what
    // happened is told here.
    if (!registered) {
        // Nothing of it stands anywhere; an earlier mark keeps its place.
        if (mark)
            mark->remove();
        ui::ShowMessageBox(nick(hub, u", a "_s + movement
                                         + u" não foi gravada no Caixa: faça-a de novo quando o banco de dados voltar a responder !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return a;
    }
    // Registered: the printer has it, so the cashier does not make it again.
    hub.auditLog().WriteAuditLog(u"Movimento de Caixa"_s,
                                 u"Registrado na impressora e não gravado no Caixa: "_s + movementForAudit(record));
    const QString told = u", a "_s + movement + u" foi registrada na impressora fiscal, mas não foi gravada no Caixa"_s;
    if (!mark) {
        // An opening made beside a movement that waits in the mark: that
        // mark is the other movement's and stays.
        ui::ShowMessageBox(nick(hub, told + u". Não a faça de novo na impressora: peça ao(à) supervisor(a) que a lance no "_s
                                            u"Movimento de Caixa (veja o Log de Auditoria) !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return a;
    }
    mark->remove();
    ui::ShowMessageBox(nick(hub, told + u" nem pôde ser guardada em ["_s + markPath(hub)
                                     + u"] para ser gravada depois. Peça ao(à) supervisor(a) que a lance no Movimento de Caixa "_s
                                       u"(veja o Log de Auditoria) e verifique o espaço e a permissão da pasta do programa !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return a;
}

// The movements of this program under way, from their mark to their end.
// A retry that runs meanwhile (a counter's window coming back to the front
// as one of the movement's questions closes) leaves the mark to them: its
// printer's phase is the printer being asked now, not a movement abandoned.
int tillMovementsUnderWay = 0;
struct TillMovementUnderWay {
    TillMovementUnderWay() { ++tillMovementsUnderWay; }
    ~TillMovementUnderWay() { --tillMovementsUnderWay; }
    TillMovementUnderWay(const TillMovementUnderWay&) = delete;
    TillMovementUnderWay& operator=(const TillMovementUnderWay&) = delete;
};

// The mark could not be kept: the printer is not asked, so that a kill
// after it registers the movement cannot lose its row.
void markRefused(shell::HubContext& hub, const QString& movement)
{
    ui::ShowMessageBox(nick(hub, u", não foi possível gravar a marca da "_s + movement + u" em ["_s + markPath(hub)
                                     + u"]; nada foi registrado na impressora nem no Caixa. Verifique o espaço e a permissão "
                                       u"da pasta do programa e faça a "_s
                                     + movement + u" de novo !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

} // namespace

QString tillFormOf(const QString& formaPagamento, const QString& vendedor)
{
    switch (cashEntryOf(formaPagamento)) {
    case CashEntry::Supply:
    case CashEntry::Withdrawal:
    case CashEntry::Change: return vendedor;
    case CashEntry::Exchange: return u"$TROCA$"_s;
    case CashEntry::Opening: return u"DINHEIRO"_s;
    case CashEntry::Payment: break;
    }
    return formaPagamento;
}

std::optional<std::map<QString, double>> tillContent(shell::HubContext& hub, const QDate& day, const QString& operador,
                                                     const QString& numeroCaixa)
{
    QString sql = u"select vendedor, formapagamento, sum(valor) from caixa where DataEmissao="_s
                  + db::quote(day.toString(u"yyyy-MM-dd"_s)) + u" and operador="_s + db::quote(operador)
                  + u" and (NumeroCaixa="_s + db::quote(numeroCaixa) + u" or NumeroCaixa is null)"_s;
    if (shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s)
        sql += u" and Empresa="_s + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
    sql += u" group by vendedor, formapagamento"_s;
    std::map<QString, double> sums;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false))
        return std::nullopt;
    for (q.first(); !q.eof(); q.next())
        sums[tillFormOf(q.field(1).asString(), q.field(0).asString())] += q.field(2).asFloat();
    for (auto& [form, sum] : sums)
        sum = std::round(sum * 10000) / 10000;  // the column's four places, free of the sum's float noise
    return sums;
}

QStringList cashReceiptLines(const CashReceipt& r)
{
    using namespace receipt;
    const QString company = r.company.left(52);
    QStringList out{u" "_s, u" "_s, u" "_s, rule(52)};
    out << QString(QChar(SI)) + blanks((52 - int(company.size())) / 2) + shell::RemoveAccents(company);
    out << u" "_s;
    out << (r.withdrawal ? blanks(14) + u"Comprovante de Retirada"_s : blanks(15) + u"Comprovante de Entrada"_s);
    out << rule(52);
    out << u"Data    :"_s + r.date + u"  Hora : "_s + r.time;
    out << u"Valor   :"_s + r.value + (r.withdrawal ? u"  Caixa:"_s + r.till : QString());
    out << u"Forma   :"_s + shell::RemoveAccents(r.form);
    out << u"Operador:"_s + shell::RemoveAccents(r.operador).trimmed();
    out << u"Motivo  :"_s + r.purpose;
    out << rule(52) << u" "_s << u" "_s;
    out << u"                  ----------------------            "_s;
    out << u"                  Ass:Autorizacao                   "_s;
    for (int i = 0; i < 7; ++i)
        out << u" "_s;
    return out;
}

void buildCashPanels(TillPanels& c)
{
    // The withdrawal panel: value, form, purpose and its two buttons; Esc
    // closes the pop-ups.
    const MoneyPanel withdrawal = layOutMoneyPanel(*c.PnRetirada, MoneyWay::Out,
                                                   {.form = c.FormaRetirada,
                                                    .confirm = [&c] { RetiradaSigaClick(c.counter); },
                                                    .leave = [&c] { SaidaClick(c.counter); },
                                                    .upperPurpose = true});
    for (QWidget* w : std::initializer_list<QWidget*>{withdrawal.value, withdrawal.form, withdrawal.purpose})
        closeOnEsc(c, w);

    // The entry panel: Enter moves through its fields instead of running
    // from the value.
    QObject::disconnect(c.ValorReceber, &QLineEdit::returnPressed, &c, nullptr);
    c.PnLbRecebimento->setText(u"Outros Recebimentos no Caixa"_s);
    c.LbFormaRecebimento->setText(u"Forma de Pagamento"_s);
    c.ReceberSiga->setText(u"Enter"_s);
    typeUpperCase(*c.FinalidadeReceber);
    // The purpose is hidden while the opening amount is typed: Enter on the
    // form then runs the panel's Enter.
    new pos::MoneyPanelKeys(&c, {.order = {c.ValorReceber, c.FormaReceber, c.FinalidadeReceber},
                                 .confirm = [&c] { c.receive(); },
                                 .entered =
                                     [&c](QWidget* field) {
                                         if (field == c.ValorReceber)
                                             checkTypedAmount(c);
                                     }});
    for (QWidget* w : std::initializer_list<QWidget*>{c.ValorReceber, c.FormaReceber, c.FinalidadeReceber})
        closeOnEsc(c, w);
}

void BtRetiradaClick(CounterContext& counter)
{
    TillPanels& c = tillPanels(counter);
    openMoneyPanel(c, c.withdrawal());
}

void BtRecebimentoClick(CounterContext& counter)
{
    TillPanels& c = tillPanels(counter);
    c.PnUtil->hide();
    c.ValorReceber->setText(u"0,0"_s);
    entryPanelForEntries(c);
    c.FormaReceber->setCurrentIndex(-1);
    // The purpose row was hidden by the opening: the panel's size is taken
    // again with it.
    c.PnReceber->layout()->invalidate();
    c.PnReceber->layout()->activate();
    c.PnReceber->adjustSize();
    shell::ShowCenteredPanel(c.PnReceber, c.ValorReceber, c.tillWidth(), c.tillHeight(), true);
    c.PnReceber->raise();
    c.ValorReceber->selectAll();
}

namespace {

void hidePanel(QWidget* panel)
{
    if (panel)
        panel->hide();
}

TillAnswer refuse(shell::HubContext& hub, const QString& text, TillFocus focus, const QString& value = {})
{
    ui::ShowMessageBox(nick(hub, text), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    return {.focus = focus, .value = value};
}

// A movement left unwritten (the database did not answer) is written before
// another is taken: the mark keeps one movement, and the till's balance
// counts it. False, said, while it still cannot be written.
bool earlierMovementWritten(shell::HubContext& hub, const QString& movement)
{
    const data::PendingMark mark(markPath(hub));
    if (!mark.held())
        return true;
    retryCashMovement(hub);
    if (!mark.held())
        return true;
    QJsonObject record;
    QString phase;
    ui::ShowMessageBox(
        nick(hub, mark.read(record, phase)
                      ? u", a movimentação de Caixa anterior ainda não foi gravada no banco de dados. Faça a "_s + movement
                            + u" de novo quando o banco de dados voltar a responder; a anterior será gravada antes dela. Se ela "_s
                              u"continuar sem ser gravada, veja o Log de Auditoria !!!"_s
                      : u", a marca da movimentação de Caixa anterior em ["_s + markPath(hub)
                            + u"] não pode ser lida, e nenhuma outra é registrada enquanto ela estiver lá. Verifique o arquivo e o "_s
                              u"Log de Auditoria antes de fazer a "_s
                            + movement + u" !!!"_s),
        u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return false;
}

} // namespace

} // namespace pos::internal

namespace pos {

// The helpers of pos::internal are named inside each function: a using
// directive for the namespace would reach the files built in one batch
// with this one.

TillAnswer withdrawFromTill(shell::HubContext& hub, const TillDay& till, const TillMovement& m, QWidget* panel)
{
    using namespace pos::internal;
    const int places = decimals(hub);
    double amount = shell::ParseTypedAmount(m.value);
    if (amount < 0)
        return refuse(hub, u", valor não pode ser menor que zero !!!"_s, TillFocus::Value, m.value);
    QString value = shell::FormatNumberText(amount, places);
    amount = shell::ParseFloatText(value);
    const QString purpose = m.purpose.trimmed().toUpper();
    if (shell::RejectForbiddenChars(purpose, m.trade.forbidden))
        return {.focus = TillFocus::Purpose, .value = value};
    const QString form = m.form.trimmed();
    if (form.isEmpty())
        return refuse(hub, u", você deve especificar qual a Forma de Pagamento da Retirada."_s, TillFocus::Form, value);
    if (purpose.isEmpty())
        return refuse(hub, u", você deve especificar qual a finalidade da Retirada."_s, TillFocus::Purpose, value);
    // A till closed for the day takes no more money in or out: its closing
    // would not count it.
    if (refuseOnClosedTill(hub, till.day, till.operador, till.till, u"Retirada"_s, u"Para retirar"_s)
        || !earlierMovementWritten(hub, u"Retirada"_s)) {
        hidePanel(panel);
        return {.focus = TillFocus::Entry, .value = value};
    }

    if (amount == 0) {
        hidePanel(panel);
        return {.focus = TillFocus::Entry, .value = value};
    }
    if (!till.skipBalanceCheck) {
        const QString named = u"Caixa ["_s + till.till + u" "_s + till.operatorLabel + u"]"_s;
        const std::optional<std::map<QString, double>> content = tillContent(hub, till.day, till.operador, till.till);
        if (!content)
            return refuse(hub,
                          u", os valores do "_s + named
                              + u" não puderam ser lidos: a Retirada não foi feita. Tecle Enter no campo Valor para "
                                u"tentar de novo !!!"_s,
                          TillFocus::Value, value);
        const auto held = content->find(form);
        const double amountHeld = held != content->end() ? held->second : 0;
        if (shell::TruncateToDecimals(amountHeld) < shell::TruncateToDecimals(amount))
            return refuse(hub,
                          u", O valor Solicitado é maior que o contido no "_s + named + u" que é de ["_s
                              + shell::FormatNumberText(amountHeld, places) + u"]"_s,
                          TillFocus::Value, value);
    }

    const fiscal::PrinterTraits& traits = fiscal::printerTraits(model(hub));
    const bool asked = m.ask || withdrawalNotConfigured(traits);
    if (asked) {
        hidePanel(panel);
        const QString answer = ui::ShowMessageBox(
            nick(hub, u", Confirma Retira de ("_s + value + u") Finalidade ("_s + purpose + u") ?"_s), u"Responda-me"_s,
            u"?"_s, 0, ui::clYellow);
        if (answer != u"SIM"_s)
            return {.focus = TillFocus::Entry, .value = value};
        value = shell::FormatNumberText(amount, places);
        if (withdrawalNotConfigured(traits)) {
            ui::ShowMessageBox(nick(hub, u", esta impressora não foi configurada para emitir sangria !!!"_s),
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            return {.focus = TillFocus::Entry, .value = value};
        }
    }

    // The rows: the numbers of a withdrawal to the safe drawn before the write.
    const bool toSafe = purpose.contains(u"SANGRIA"_s) || (m.trade.safeByForm && form.contains(u"SANGRIA"_s));
    QString exitNumber, entryNumber;
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    if (toSafe) {
        data::TGenericoDb& dm = data::moduleOf(hub);
        exitNumber = dm.GeraNumero(company, u"DC"_s, u"recpag"_s);
        entryNumber = dm.GeraNumero(company, u"DC"_s, u"recpag"_s);
    }
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    const QString stampText = shell::DateTimeTextToSql(shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay));
    const QJsonValue stamp = stampText == u"null"_s ? QJsonValue() : QJsonValue(stampText);
    const QString date = till.day.toString(u"yyyy-MM-dd"_s);
    data::RowValues row{{u"NumeroCaixa"_s, till.till},
                        {u"DataEmissao"_s, date},
                        {u"Empresa"_s, company},
                        {u"Cliente"_s, u"Quorex"_s},
                        {u"Documento"_s, movementDocument()},
                        {u"Valor"_s, -amount},
                        {u"Operador"_s, nickname},
                        {u"DataHoraEmissao"_s, stamp},
                        {u"FormaPagamento"_s, withdrawalForm(purpose)},
                        {u"Vendedor"_s, form}};
    std::vector<data::RowValues> ledger;
    if (toSafe) {
        const QString history = u"Caixa = "_s + till.till + u" Operadora ="_s + nickname + u" Data Hora:"_s
                                + shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay);
        for (const auto& [number, tipo, account] :
             {std::tuple{exitNumber, data::ledger::Paid, shell::cfg::text(hub.settings, shell::cfg::VendaContaCliente)},
              std::tuple{entryNumber, data::ledger::Received, till.safeAccount}})
            ledger.push_back({{u"Empresa"_s, company},
                              {u"documento"_s, number},
                              {u"datadocumento"_s, date},
                              {u"datavencimento"_s, date},
                              {u"DataPagamento"_s, date},
                              {u"valorprevisto"_s, amount},
                              {u"valorreal"_s, amount},
                              {u"formapagamento"_s, form},
                              {u"tipo"_s, tipo},
                              {u"custosecundario"_s, u"SANGRIA"_s},
                              {u"custoprincipal"_s, u"SANGRIA"_s},
                              {u"historico"_s, history},
                              {u"clienteconta"_s, account},
                              {u"tipolancamento"_s, data::ledger::Distributor},
                              {u"DataHoraAtualizado"_s, stamp},
                              {u"Operador"_s, ledgerOperator(hub, till.till)},
                              {u"conciliado"_s, data::ledger::Yes}});
    }
    const QJsonObject record = movementRecord(row, ledger);
    const data::PendingMark mark(markPath(hub));
    const bool onPrinter = asked && m.onPrinter;
    const TillMovementUnderWay underWay;
    if (!mark.write(record, u"printer"_s) && onPrinter) {
        markRefused(hub, u"Retirada"_s);
        hidePanel(panel);
        return {.focus = TillFocus::Entry, .value = value};
    }
    db::crashPoint("retirada.marcada");
    const Step registered = onPrinter ? fiscalWithdrawal(hub, value, form, purpose) : Step::Skipped;
    if (registered == Step::Stop) {
        mark.remove();
        return {.focus = TillFocus::Entry, .value = value};
    }
    db::crashPoint("retirada.impressa");
    const AfterPrinter after = postAfterPrinter(hub, &mark, record, u"Retirada"_s, registered == Step::Done, "retirada.caixa");
    db::crashPoint("retirada.gravada");
    // The receipt of a withdrawal the printer took and the cash book has
    // (or will have at the next start), never of one refused.
    if (asked && till.printReceipt && (after.written || after.kept))
        printReceipt(hub, till, {.withdrawal = true, .value = value, .form = form, .purpose = purpose});
    if (!after.written) {
        hidePanel(panel);
        return {.focus = TillFocus::Entry, .done = true, .value = value};
    }
    if (toSafe) {
        ui::ShowMessageBox(nick(hub, u", Sangria Efetivada, Doc Financeiro Saída = "_s + exitNumber + u" Doc Entrada = "_s
                                         + entryNumber),
                           u"Atençaão"_s, u"OK"_s, 0, ui::clYellow);
        hub.auditLog().WriteAuditLog(u"SANGRIA"_s, u"Sangria Caixa = "_s + till.till + u" Operadora="_s + nickname + u" Valor = "_s
                                                       + shell::FormatNumberText(amount, places) + u" "_s + u"Doc Saída = "_s
                                                       + exitNumber + u" Doc Entrada = "_s + entryNumber);
    }
    hidePanel(panel);
    return {.focus = TillFocus::Entry, .written = true, .done = true, .value = value};
}

TillAnswer putIntoTill(shell::HubContext& hub, const TillDay& till, const TillMovement& m, QWidget* panel)
{
    using namespace pos::internal;
    const int places = decimals(hub);
    double amount = shell::ParseTypedAmount(m.value);
    if (amount < 0)
        return refuse(hub, u", valor não pode ser menor que zero !!!"_s, TillFocus::Form, m.value);
    const QString value = shell::FormatNumberText(amount, places);
    amount = shell::ParseFloatText(value);
    const QString purpose = m.purpose.trimmed().toUpper();
    const QString form = m.form.trimmed();
    if (!m.declined) {
        if (shell::RejectForbiddenChars(purpose, m.trade.forbidden))
            return {.focus = TillFocus::Purpose, .value = value};
        if (form.isEmpty())
            return refuse(hub, u", você deve especificar qual a forma do Recebimento."_s, TillFocus::Form, value);
        if (purpose.isEmpty() && !m.opening)
            return refuse(hub, u", você deve especificar qual a finalidade do Recebimento."_s, TillFocus::Purpose, value);
    }
    if (!m.opening
        && (refuseOnClosedTill(hub, till.day, till.operador, till.till, u"Entrada"_s, u"Para receber"_s)
            || !earlierMovementWritten(hub, u"Entrada"_s))) {
        hidePanel(panel);
        return {.focus = TillFocus::Entry, .value = value};
    }
    if (m.ask) {
        hidePanel(panel);
        const QString answer = ui::ShowMessageBox(
            nick(hub, u", Confirma Recebimento de ("_s + value + u") Finalidade ("_s + purpose + u") ?"_s),
            u"Responda-me"_s, u"?"_s, 0, ui::clYellow);
        if (answer != u"SIM"_s)
            return {.focus = TillFocus::Entry, .value = value};
    }

    // The opening the cashier declined chose no form: the combo's first
    // entry is no form the money came in.
    const bool declined = m.declined && amount == 0;
    const QDateTime now = QDateTime::currentDateTime();
    const data::RowValues row{{u"DataEmissao"_s, till.day.toString(u"yyyy-MM-dd"_s)},
                              {u"Empresa"_s, shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)},
                              {u"FormaPagamento"_s, m.opening ? openingForm : supplyForm(purpose)},
                              {u"Vendedor"_s, declined ? QString() : form},
                              {u"Valor"_s, amount},
                              {u"Cliente"_s, u"Quorex"_s},
                              {u"Operador"_s, shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)},
                              {u"NumeroCaixa"_s, till.till},
                              {u"NumeroDocumento"_s, shell::cfg::text(hub.settings, shell::cfg::Documento)},
                              {u"Documento"_s, movementDocument()},
                              {u"DataHoraEmissao"_s, now.toString(u"yyyy-MM-dd hh:mm:ss"_s)}};
    QJsonObject record = movementRecord(row, {});
    if (m.opening)
        record.insert(u"openingByTill"_s, m.openingByTill);
    // The day opened meanwhile (another workstation on this operator, and
    // till where the opening is the till's): the printer hears nothing of a
    // second opening.
    if (m.opening) {
        db::Query opened;
        if (hub.sql().OpenQueryRetrying(opened, hub.ZivaraRede, u"select recno from caixa"_s + openingRowsWhere(record) + u" limit 1"_s,
                                        false)
            && !opened.isEmpty()) {
            openingFoundTold(hub, record, false);
            hidePanel(panel);
            return {.focus = TillFocus::Entry, .done = true, .value = value};
        }
    }
    const data::PendingMark mark(markPath(hub));
    // The printer first: a supply it refused leaves no row, and the cashier
    // tries again without counting the money twice.
    // The opening the cashier declined is a row of nothing: no printer hears
    // of it.
    const bool onPrinter = !declined && m.onPrinter;
    // The opening goes on while an earlier movement still waits in the mark
    // (the counter asks for it at each start): unmarked, so as not to take
    // that one's place.
    const bool marked = !(m.opening && mark.held());
    const TillMovementUnderWay underWay;
    if (marked && !mark.write(record, u"printer"_s) && onPrinter) {
        markRefused(hub, u"Entrada"_s);
        hidePanel(panel);
        return {.focus = TillFocus::Entry, .value = value};
    }
    db::crashPoint("entrada.marcada");
    const Step registered = onPrinter ? fiscalSupply(hub, amount, value, form, purpose) : Step::Skipped;
    if (registered == Step::Stop) {
        if (marked)
            mark.remove();
        return {.focus = TillFocus::Entry, .value = value};
    }
    db::crashPoint("entrada.impressa");
    // An opening left unmarked is not written later by itself.
    const bool written =
        postAfterPrinter(hub, marked ? &mark : nullptr, record, u"Entrada"_s, registered == Step::Done, "entrada.caixa").written;
    if (written && till.printReceipt && !declined)
        printReceipt(hub, till, {.withdrawal = false, .value = value, .form = form, .purpose = purpose});
    shell::cfg::setText(hub.settings, shell::cfg::Documento, QString());
    hidePanel(panel);
    return {.focus = TillFocus::Entry, .written = written, .done = true, .value = value};
}

std::optional<std::map<QString, double>> tillContentOf(shell::HubContext& hub, const QDate& day,
                                                       const QString& operador, const QString& numeroCaixa)
{
    return internal::tillContent(hub, day, operador, numeroCaixa);
}

void retryTillMovement(shell::HubContext& hub) { internal::retryCashMovement(hub); }

bool tillMovementPending(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa)
{
    internal::retryCashMovement(hub);
    QJsonObject record;
    QString phase;
    if (!data::PendingMark(internal::markPath(hub)).read(record, phase))
        return false;
    const QJsonObject row = record.value(u"caixa"_s).toObject();
    return row.value(u"DataEmissao"_s).toString() == day.toString(u"yyyy-MM-dd"_s) && row.value(u"Operador"_s).toString() == operador
           && row.value(u"NumeroCaixa"_s).toString().trimmed() == numeroCaixa.trimmed();
}

bool openingBalanceDue(shell::HubContext& hub, const OpeningDay& day)
{
    db::Query q;
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                       u"select recno from caixa"_s
                                           + internal::openingRowsWhere(day.company, day.operador, day.day,
                                                                        day.byTill ? &day.till : nullptr)
                                           + u" limit 1"_s,
                                       false)
        && q.isEmpty();
}

bool askOpeningBalance(const OpeningDay& day)
{
    return ui::ShowMessageBox(day.operador + u", "_s + day.greeting + u", você está abrindo o Caixa "_s
                                  + (day.byTill ? day.till + u" "_s : QString()) + u"pela Primeira vez hoje e "_s
                                  + u"pode informar o valor inicial de abertura do caixa. Se não informar "_s
                                  + u"o valor assumirei que o caixa começou zerado. Gostaria de "_s + u"Informar esse valor?"_s,
                              u"Saldo Inicial do Caixa"_s, u"?"_s, 0, day.highlight ? ui::clYellow : ui::clBlack)
        == u"SIM"_s;
}

} // namespace pos

namespace pos::internal {

shell::HubContext& TillPanels::tillHub() const { return counter.hub(); }

TillDay TillPanels::tillDay() const
{
    return {.till = counter.tillNumber(),
            .operador = counter.operatorName(),
            .operatorLabel = counter.operatorName(),
            .day = counter.workingDate(),
            .clock = counter.clockText(),
            .skipBalanceCheck = counter.settings().MostraValorRetirada,
            .printReceipt = counter.settings().ImprimirNotaRetiradaCaixa,
            .safeAccount = counter.settings().ContaSangria};
}

void TillPanels::beforeMoneyPanel()
{
    PnUtil->hide();
    FormaRetirada->setCurrentIndex(-1);
}

void TillPanels::showMoneyPanel(QFrame& panel, QWidget& focus)
{
    panel.adjustSize();
    shell::ShowCenteredPanel(&panel, &focus, tillWidth(), tillHeight(), true);
    panel.raise();
}

void TillPanels::focusMoneyField(QWidget& field) { field.setFocus(); }

void TillPanels::leaveMoneyPanel(QFrame& panel)
{
    if (!panel.isVisible())
        focusTillEntry(*this);
}

MoneyPanel TillPanels::withdrawal()
{
    return {MoneyWay::Out, PnRetirada, PnRetirada->findChild<QLineEdit*>(u"ValorRetirada"_s), FormaRetirada,
            PnRetirada->findChild<QLineEdit*>(u"FinalidadeRetirada"_s)};
}

void RetiradaSigaClick(CounterContext& counter)
{
    // Asked only when the panel is shown (not on the till's own calls).
    TillPanels& c = tillPanels(counter);
    confirmMoneyPanel(c, c.withdrawal(), {.ask = c.PnRetirada->isVisible()});
}

void TillPanels::receive() { ReceberSigaClick(counter); }

void TillPanels::openTheDay(const OpeningDay& day) { pos::openTheDay(*this, day, openingPanel()); }

OpeningPanel TillPanels::openingPanel()
{
    return {.panel = PnReceber,
            .value = ValorReceber,
            .form = FormaReceber,
            .show = [this] { showOpeningAmount(); },
            .ask = true,
            .purpose = FinalidadeReceber->text(),
            .opened =
                [this] {
                    entryPanelForEntries(*this);
                    counter.showSaleArea();
                },
            .byTill = true};
}

void ReceberSigaClick(CounterContext& counter)
{
    TillPanels& c = tillPanels(counter);
    checkTypedAmount(c);
    if (c.FinalidadeReceber->isHidden()) {
        confirmOpening(c, c.openingPanel());
        return;
    }
    const TillAnswer a = putIntoTill(c.counter.hub(), c.tillDay(),
                                     {.value = c.ValorReceber->text(), .form = c.FormaReceber->currentText(),
                                      .purpose = c.FinalidadeReceber->text()},
                                     c.PnReceber);
    if (!a.value.isEmpty())
        c.ValorReceber->setText(a.value);
    switch (a.focus) {
    case TillFocus::Value: c.ValorReceber->setFocus(); return;
    case TillFocus::Form: c.FormaReceber->setFocus(); return;
    case TillFocus::Purpose: c.FinalidadeReceber->setFocus(); return;
    case TillFocus::Entry: break;
    }
    if (a.done)
        c.counter.showSaleArea();
    focusTillEntry(c);
}

void retryCashMovement(shell::HubContext& hub)
{
    if (tillMovementsUnderWay > 0)
        return;
    const data::PendingMark mark(markPath(hub));
    QJsonObject record;
    QString phase;
    if (!mark.read(record, phase))
        return;
    const QJsonObject row = record.value(u"caixa"_s).toObject();
    if (phase != u"posting"_s) {
        // Ended while the printer was registering it: whether the printer
        // did is not known here, so the supervisor is told through the log.
        hub.auditLog().WriteAuditLog(u"Movimento de Caixa"_s,
                                     u"Não gravado, a impressora não confirmou: "_s + movementForAudit(record));
        mark.remove();
        return;
    }
    if (postMovement(hub, row.value(u"Valor"_s).toDouble() < 0 ? u"SANGRIA"_s : u"SUPRIMENTO"_s, record, "caixa.retry"))
        mark.remove();
}

} // namespace pos::internal
