/*
 * Builds and runs the SQL that changes rows of recpag: settling a span of due dates, cloning,
 * splitting an entry into parts, posting a difference, paying several rows by one cheque,
 * recording a commission. The free functions before the methods compute or check without touching
 * the database and answer a refusal or a plan. The writing methods prepare their statements as
 * text first and then execute them in one transaction through ledgerOpsRun, so false means the
 * write did not happen. Marks are kept twice, in the marca table and as 'Z' in recpag.anexado;
 * distribution and cheque clear them after a successful write. For a cheque, chequeCheck compares
 * the rows read earlier with the current ones, and settleByCheque repeats that comparison on
 * locked rows.
 */
#include "finance/ledger/ledgeroperations.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <cmath>
#include <functional>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

namespace {

// Gives finished SQL text: a quoted date, or the bare word null for an invalid one. Callers join
// it into a statement as it is; quoting it again would turn null into a string.
QString ledgerOpsDate(const QDate& d)
{
    return d.isValid() ? db::quote(d.toString(u"yyyy-MM-dd"_s)) : u"null"_s;
}

// The time comes from this machine's clock, not from the database. Methods that write several rows
// call it once and reuse the text, so rows of the same operation carry the same stamp.
QString ledgerOpsNow()
{
    return db::quote(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s));
}

// A typed date counts as empty when its day reads as 0 (the mask's blanks).
bool ledgerOpsBlankDate(const QString& text)
{
    // The day is taken from the first two characters alone. "00/05/2024" therefore counts as
    // empty, while a text with a day but an impossible month is not empty and goes on to the date
    // parser, which can refuse it.
    return shell::ParseIntegerText(text.left(2)) == 0;
}

QString ledgerOpsNickname(shell::HubContext& hub)
{
    return shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
}

// Columns and values are paired by position alone and the lengths are not compared, so a column
// added to a caller's list needs its value at the same place. The values must already be SQL text,
// quoted or formatted by the caller.
QString ledgerOpsInsert(const QStringList& columns, const QStringList& values)
{
    return u"insert into recpag ("_s + columns.join(u',') + u") values ("_s + values.join(u',') + u')';
}

// One transaction of the data layer; a failure thrown by a statement rolls
// it back and is answered as a write that did not happen.
bool ledgerOpsRun(shell::HubContext& hub, const QString& operation, const std::function<void(db::WriteStatements&)>& body)
{
    try {
        return data::run(data::moduleOf(hub), operation, body);
    } catch (const db::Error& e) {
        // Only db::Error is turned into false; other exceptions pass through to the caller. The
        // error text is kept in the audit log because the return value carries no reason.
        hub.auditLog().WriteAuditLog(operation, QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace

// Trims first, then demands digits throughout, which refuses the signs that toInt would accept
// ("-5", "+5"). The conversion at the end is a range test: 2147483647 passes, 2147483648 overflows
// int and is refused.
bool chequeNumberValid(const QString& number)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return false;
    for (QChar c : n)
        if (!c.isDigit())
            return false;
    bool ok = false;
    n.toInt(&ok);
    return ok;
}

QString chequeAmountText(double amount)
{
    return u"* "_s + shell::FormatNumberText(amount, 2) + u" *"_s;
}

// The percentage arrives as typed text: "5" on a base of 200 gives 5 / 100 * 200 = 10. The result
// is not rounded here.
double commissionValue(const QString& percent, double base)
{
    return shell::ParseFloatText(percent) / 100 * base;
}

// Runs the whole list of tests and keeps the last one that fails, so the order below is a priority
// that rises towards the end. With both the account and the due date blank, the due date is the
// one reported. Moving a line changes which message the user sees.
std::optional<OperationRefusal> commissionRefusal(const LedgerEntry& r, const QDate& today)
{
    std::optional<OperationRefusal> last;
    auto test = [&last](bool fails, const char16_t* text, const char16_t* field) {
        if (fails)
            last = OperationRefusal{QString::fromUtf16(text), QString::fromUtf16(field)};
    };
    const bool paid = r.pagamento.isValid();
    // A reconciled entry passes with either a payment date or a real amount above zero; it is
    // refused when it has neither.
    test(r.conciliado == ledger::Yes && !(r.valorReal > 0) && !paid, u"Evento Conciliado sem Data de Pagamento !!!", u"DtPagamento");
    test(paid && r.pagamento > today, u"Data de Pagamento > que Data Atual !!!", u"DtPagamento");
    test(r.clienteConta.trimmed().isEmpty(), u"Conta de Saque em Branco !!!", u"DBlConta");
    test(!r.emissao.isValid(), u"Data do Documento em Branco !!!", u"DtDocumento");
    test(r.cliente.trimmed().isEmpty(), u"Nome do Funcionário em Branco !!!", u"CbVendedor");
    // Zero is accepted here; only an amount below zero is refused.
    test(r.valorPrevisto < 0, u"Valores Negativos Não são Permitidos !!!", u"ValorBase");
    test(r.tipoLancamento.trimmed().isEmpty(), u"Tipo de Lançamento em Branco !!!", u"DBLancamento");
    test(r.formaPagamento.trimmed().isEmpty(), u"Forma de Pagamento em Branco !!!", u"DblForma");
    test(r.custoSecundario.trimmed().isEmpty(), u"Plano de Contas em Branco !!!", u"DblSecundario");
    test(r.custoPrincipal.trimmed().isEmpty(), u"Centro de Resultado em Branco !!!", u"DblPrincipal");
    test(!r.vencimento.isValid(), u"Data Vencimento em Branco !!!", u"DtVencimento");
    // Both dates must be valid before they are compared. An invalid QDate sorts before real dates,
    // so a blank due date would also fail this test and, being later in the list, replace the
    // message about the blank date.
    test(r.emissao.isValid() && r.vencimento.isValid() && r.emissao > r.vencimento,
         u"Data Vencimento Menor que a data do Documento !!!", u"DtVencimento");
    test(r.emissao.isValid() && paid && r.emissao > r.pagamento, u"Data Pagamento Menor que a data do Documento !!!",
         u"DtPagamento");
    return last;
}

// Collects every entry that is not an open payable into one message, so the user can unmark them
// all in one go; with none to report it answers nullopt. The text begins with a comma because the
// user's nickname goes in front of it, as settleByCheque does when it fails the write.
std::optional<OperationRefusal> chequeRefusal(const std::vector<LedgerEntry>& entries)
{
    QStringList refused;
    for (const LedgerEntry& e : entries) {
        // A row kept under the old letter codes ("A" for a payable) is read by its code.
        const QString tipo = ledger::typeCode(e.tipo.trimmed());
        if (tipo == ledger::Payable)
            continue;
        // The same prefix that settleByCheque writes into NumeroDocumento of the rows it pays.
        // What follows it is the document of the paying cheque row, so "Ref.X" is reported as paid
        // by X.
        const QString reference = u"Ref."_s;
        QString why = u"não está em aberto"_s;
        // The most specific case comes first. A paid Distributor row is itself a payment, such as
        // the row a cheque creates, and would otherwise be described merely as already paid. Rows
        // of a type other than Paid keep the general wording set above.
        if (tipo == ledger::Paid && e.tipoLancamento == ledger::Distributor)
            why = u"é um pagamento já lançado"_s;
        else if (tipo == ledger::Paid && e.numeroDocumento.startsWith(reference))
            why = u"já pago pelo "_s + e.numeroDocumento.mid(reference.size());
        else if (tipo == ledger::Paid)
            why = u"já pago"_s;
        refused << (e.documento.trimmed().isEmpty() ? u"sem documento"_s : e.documento.trimmed()) + u" de "_s
                       + shell::FormatNumberText(e.amount(), 2) + u" ("_s + why + u')';
    }
    if (refused.isEmpty())
        return std::nullopt;
    return OperationRefusal{u", o cheque só paga contas em aberto, e estes eventos marcados não estão: "_s
                                + refused.join(u", "_s)
                                + u". Desmarque-os na lista com um duplo clique e emita o cheque de novo."_s,
                            QString()};
}

// Compares the entries as first read with the same rows now, in three steps: a row gone missing, a
// row no longer open, an amount that moved. The count goes first because the amount loop pairs
// rows by recno and would silently pass over one that has disappeared.
std::optional<OperationRefusal> chequeRowsChanged(const std::vector<LedgerEntry>& read, const std::vector<LedgerEntry>& now)
{
    if (now.size() != read.size())
        return OperationRefusal{
            u", um dos eventos marcados para o cheque não está mais nas contas. Atualize a lista e marque-os de novo."_s, QString()};
    if (std::optional<OperationRefusal> refusal = chequeRefusal(now))
        return refusal;
    QStringList changed;
    // Rows are matched by recno, so the two lists may be in different order. Amounts are doubles,
    // hence the half-cent tolerance: 100.00 against 100.004 counts as unchanged, against 100.01 it
    // is listed with the old and the new value.
    for (const LedgerEntry& e : read)
        for (const LedgerEntry& n : now)
            if (n.recno == e.recno && std::abs(n.amount() - e.amount()) >= 0.005)
                changed << (e.documento.trimmed().isEmpty() ? u"sem documento"_s : e.documento.trimmed()) + u" de "_s
                               + shell::FormatNumberText(e.amount(), 2) + u" para "_s + shell::FormatNumberText(n.amount(), 2);
    if (changed.isEmpty())
        return std::nullopt;
    return OperationRefusal{u", o valor de eventos marcados para o cheque mudou depois que o painel do cheque foi aberto: "_s
                                + changed.join(u", "_s)
                                + u". Nada foi lançado: saia do painel com Esc e clique em Cheque de novo para emiti-lo pelo "
                                  "valor atual."_s,
                            QString()};
}

namespace {

// A cheque's rows are paid on its date: without one they would stand paid
// with no payment date, as the ledger's own posting refuses.
std::optional<OperationRefusal> chequeDateRefusal(const ChequeRequest& r)
{
    if (r.pagamento.isValid())
        return std::nullopt;
    return OperationRefusal{u", a Data do Pagamento do cheque não pode Ficar em Branco !!!"_s, u"ChequeDataPagamento"_s};
}

} // namespace

// Gives the wanted day in the month after from, or the nearest earlier day that exists. For day 31
// after 31 January 2023 it tries 31, 30 and 29, then returns 28 February. Three steps back are
// enough for days up to 31. A day of zero or less skips the loop and gives the last day of the
// month. The caller must pass a valid from date.
QDate nextMonthOnDay(const QDate& from, int day)
{
    const QDate first = QDate(from.year(), from.month(), 1).addMonths(1);
    for (int d = day; d >= day - 3 && d > 0; --d)
        if (QDate::isValid(first.year(), first.month(), d))
            return QDate(first.year(), first.month(), d);
    return QDate(first.year(), first.month(), first.daysInMonth());
}

// Works out the clones without writing them. Dates and value are carried from one clone to the
// next, so each step builds on the previous clone and not on the source. A quantity of zero or
// less gives an empty plan, which writeClones answers with false.
std::vector<PlannedClone> planClones(const CloneSource& source, const CloneRequest& request)
{
    // A paid open row clones to its settled type; clones carry no payment.
    QString tipo = source.tipo;
    if (source.pagamento.isValid() && (tipo == ledger::Payable || tipo == ledger::Receivable || tipo == ledger::CommissionOwed))
        tipo = ledger::realise(tipo);
    // Numbering continues from the digits of the source number: digits 120 make the first clone
    // 121. Text without digits, or with too many for 64 bits, converts to 0 and numbering starts
    // at 1. The counter is used only when the request asks for new document numbers.
    qint64 number = shell::KeepDigits(source.numeroDocumento).toLongLong() + 1;
    std::vector<PlannedClone> clones;
    QDate due = source.vencimento, emission = source.emissao;
    double value = source.valorPrevisto;
    for (int i = 1; i <= request.quantity; ++i) {
        // A positive number of days is a fixed step; zero or less means monthly. Adding days to an
        // invalid due date leaves it invalid, so this branch needs no test for it.
        if (request.days > 0) {
            due = due.addDays(request.days);
            if (request.incrementEmission && emission.isValid())
                emission = emission.addDays(request.days);
        } else {
            // The day comes from the source and not from the previous clone, so a short month does
            // not shift the ones after it: 31 January 2023 goes to 28 February and then to 31
            // March. The validity test is needed because nextMonthOnDay cannot start from an
            // invalid date.
            due = due.isValid() ? nextMonthOnDay(due, source.vencimento.day()) : due;
            if (request.incrementEmission && emission.isValid())
                emission = nextMonthOnDay(emission, source.emissao.day());
        }
        // Interest compounds and already applies to the first clone: 100 at 10 percent gives 110,
        // then 121. The truncated value is the base of the next round, so the cut-off fractions
        // are not carried along.
        if (request.juros != 0)
            value = value * (1 + request.juros / 100);
        value = shell::TruncateToDecimals(value);
        PlannedClone c{.documento = ledger::clone(source.documento.trimmed(), i), .numeroDocumento = source.numeroDocumento,
                       .tipo = tipo, .emissao = emission, .vencimento = due, .valor = value};
        if (request.incrementDocument)
            c.numeroDocumento = QString::number(number++);
        clones.push_back(c);
    }
    return clones;
}

// Settles the open rows of one type whose due date lies between two typed dates, both included, at
// their expected value. The typed fields are checked one after another and the first fault is
// returned with the name of its field, before any SQL is built. When the write itself fails,
// written is false and refusal stays empty, which is how a caller tells the two apart.
WriteOffResult LedgerOperations::multipleWriteOff(const WriteOffRequest& r)
{
    WriteOffResult result;
    auto refuse = [&](const QString& text, const QString& field) {
        result.refusal = OperationRefusal{text, field};
        result.written = false;
        return result;
    };
    const QString blankDue = u", a Data do Vencimento não pode Ficar em Branco !!!"_s;
    if (ledgerOpsBlankDate(r.vencimentoInicio))
        return refuse(blankDue, u"InicioMultiVencimento"_s);
    const QDate inicio = shell::ParseDateText(r.vencimentoInicio);
    if (!inicio.isValid())
        return refuse(u", a data do Vencimento é inválida !!!"_s, u"InicioMultiVencimento"_s);
    if (ledgerOpsBlankDate(r.vencimentoFim))
        return refuse(blankDue, u"FimMultiVencimento"_s);
    const QDate fim = shell::ParseDateText(r.vencimentoFim);
    if (!fim.isValid())
        return refuse(u", a data do Vencimento é inválida !!!"_s, u"FimMultiVencimento"_s);
    QDate pagamento;
    // A blank payment date is allowed and leaves pagamento invalid; the set clause below then uses
    // each row's own due date as its payment date.
    if (!ledgerOpsBlankDate(r.pagamento)) {
        pagamento = shell::ParseDateText(r.pagamento);
        if (!pagamento.isValid())
            return refuse(u", a data do Pagamento é inválida !!!"_s, u"MultiPagamento"_s);
        if (pagamento > today_)
            return refuse(u", a Data do Pagamento não pode ser maior que a data de Hoje !!!"_s, u"MultiPagamento"_s);
    }
    // The commissions to pay are settled as paid commissions.
    const QString open = r.mode == ledger::Receivable ? ledger::Receivable
                         : r.mode == ledger::CommissionOwed ? ledger::CommissionOwed
                                                            : ledger::Payable;
    // Open means both the expected type and no real amount yet, where null and zero count alike. A
    // mode other than Receivable or CommissionOwed is treated as Payable.
    QString condition = u"(recpag.valorreal<=0 or recpag.valorreal is null) and recpag.tipo="_s + db::quote(open)
                        + u" and recpag.DataVencimento>="_s + ledgerOpsDate(inicio)
                        + u" and recpag.DataVencimento<="_s + ledgerOpsDate(fim);
    // Optional filters; a blank one adds nothing to the condition. The pairs point into the
    // request, which outlives this call. The last column belongs to the cliente table, so it
    // depends on the join added below.
    const std::pair<const QString*, const char16_t*> filters[] = {{&r.empresa, u"recpag.Empresa="},
                                                                 {&r.formaPagamento, u"recpag.FormaPagamento="},
                                                                 {&r.documento, u"recpag.Documento="},
                                                                 {&r.cliente, u"recpag.Cliente="},
                                                                 {&r.atividade, u"cliente.atividade="}};
    for (const auto& [value, column] : filters)
        if (!value->trimmed().isEmpty())
            condition += u" and "_s + QString::fromUtf16(column) + db::quote(value->trimmed());
    // The join is added only when the activity filter needs it. Being an inner join, it also drops
    // rows whose cliente has no matching fantasia, which would change the result if it were
    // present without the filter.
    const QString join = r.atividade.trimmed().isEmpty() ? QString() : u" inner join cliente on recpag.cliente=cliente.fantasia"_s;

    QString set = u"set recpag.datapagamento="_s + (pagamento.isValid() ? ledgerOpsDate(pagamento) : u"recpag.datavencimento"_s)
                  + u" , recpag.valorreal=recpag.valorprevisto"_s;
    if (r.conciliado)
        set += u" ,recpag.conciliado="_s + db::quote(ledger::Yes);
    set += u" ,recpag.operador="_s + db::quote(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario));
    set += u" ,recpag.datahoraatualizado="_s + ledgerOpsNow();
    // Blank account, posting type or payment form means keep what the row has, so these columns
    // enter the set clause only when filled.
    if (!r.conta.trimmed().isEmpty())
        set += u" ,recpag.clienteconta="_s + db::quote(r.conta.trimmed());
    if (!r.tipoLancamento.trimmed().isEmpty())
        set += u" ,recpag.tipolancamento="_s + db::quote(r.tipoLancamento.trimmed());
    if (!r.forma.trimmed().isEmpty())
        set += u" ,recpag.formapagamento="_s + db::quote(r.forma.trimmed());
    // The type changes together with the amount, so a second run over the same dates does not pick
    // up the rows settled by the first.
    set += u" ,recpag.tipo="_s + db::quote(ledger::realise(open));

    // One statement: a row another workstation settled meanwhile no longer
    // matches the open condition, and the count is of the rows settled here.
    const QString statement = u"update recpag"_s + join + u' ' + set + u" where "_s + condition;
    std::uint64_t settled = 0;
    result.written = ledgerOpsRun(hub_, u"Baixa Multipla"_s, [&](db::WriteStatements& w) {
        if (w.exec(statement))
            settled = w.affectedRows();
    });
    if (!result.written)
        return result;
    // Zero is a valid outcome: the statement ran and no row matched. The audit line is written
    // after the transaction has succeeded and holds the conditions used along with the count.
    result.count = int(settled);
    hub_.auditLog().WriteAuditLog(u"Baixa Multipla"_s, u"update recpag "_s + join + u' ' + set + u" where "_s + condition
                                                           + u" ( Qtde="_s + QString::number(result.count) + u" )"_s);
    return result;
}

// Turns the plan into one insert per clone and runs them in a single transaction. The inserts name
// no payment date and no real amount and set conciliado to No, whatever the source had. An empty
// plan returns false without opening a transaction.
bool LedgerOperations::writeClones(const CloneSource& s, const CloneRequest& request)
{
    const std::vector<PlannedClone> clones = planClones(s, request);
    if (clones.empty())
        return false;
    QStringList inserts;
    for (const PlannedClone& c : clones)
        inserts << u"insert into recpag (empresa,cliente,documento,datadocumento,datavencimento,valorprevisto,conciliado,tipo,"
                   "custosecundario,custoprincipal,historico,formapagamento,clienteconta,tipolancamento,numerodocumento) values ("_s
                       + QStringList{db::quote(s.empresa), db::quote(s.cliente), db::quote(c.documento), ledgerOpsDate(c.emissao),
                                     ledgerOpsDate(c.vencimento), shell::FormatSqlFloat(c.valor), db::quote(ledger::No),
                                     db::quote(c.tipo), db::quote(s.custoSecundario), db::quote(s.custoPrincipal),
                                     db::quote(s.historico), db::quote(s.formaPagamento), db::quote(s.clienteConta),
                                     db::quote(s.tipoLancamento), db::quote(c.numeroDocumento)}
                             .join(u',')
                       + u')';
    return ledgerOpsRun(hub_, u"Clonar"_s, [&](db::WriteStatements& w) {
        for (const QString& insert : inserts) {
            // A stop between two rows leaves the transaction uncommitted, so a partial set of
            // clones does not remain.
            db::crashPoint("ledger-clone-row");
            w.exec(insert);
        }
    });
}

// Appends text to the history of the rows that match, on a new line where there is already a
// history and on its own where it is empty. The condition is wrapped in parentheses so that an
// "or" inside it cannot widen the update beyond the historico test. A null historico matches
// neither statement and is left as it is.
bool LedgerOperations::markHistories(const QString& text, const QString& joins, const QString& condition)
{
    const QString update = u"update recpag "_s + joins + u" set recpag.historico=concat(recpag.historico,"_s;
    return ledgerOpsRun(hub_, u"Clonar"_s, [&](db::WriteStatements& w) {
        // The filled histories first: an empty one filled by the other
        // statement would take the text twice.
        w.exec(update + db::quote(u"\r\n"_s + text) + u") where recpag.historico<>'' and ("_s + condition + u')');
        w.exec(update + db::quote(text) + u") where recpag.historico='' and ("_s + condition + u')');
    });
}

// Returns the entries in the order of recnos, whatever order the database delivers. A recno that
// is not found is left out, so callers can detect missing rows by comparing sizes. A failed query
// also gives an empty list.
std::vector<LedgerEntry> LedgerOperations::readRows(const QStringList& recnos) const
{
    std::vector<LedgerEntry> out;
    if (recnos.isEmpty())
        return out;
    QStringList quoted;
    for (const QString& r : recnos)
        quoted << db::quote(r);
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select * from recpag where recno in ("_s + quoted.join(u',') + u')'))
        return out;
    std::vector<LedgerEntry> found;
    for (q.first(); !q.eof(); q.next()) {
        auto t = [&q](const char16_t* f) { return q.textOf(QString::fromUtf16(f)); };
        auto d = [&q](const char16_t* f) { return q.fieldByName(QString::fromUtf16(f)).asDate(); };
        found.push_back({.recno = t(u"Recno"), .empresa = t(u"Empresa"), .cliente = t(u"Cliente"), .documento = t(u"Documento"),
                         .tipo = t(u"Tipo"), .custoSecundario = t(u"CustoSecundario"), .custoPrincipal = t(u"CustoPrincipal"),
                         .historico = t(u"Historico"), .formaPagamento = t(u"FormaPagamento"), .clienteConta = t(u"ClienteConta"),
                         .tipoLancamento = t(u"TipoLancamento"), .numeroDocumento = t(u"NumeroDocumento"),
                         .conciliado = t(u"Conciliado"), .emissao = d(u"DataDocumento"), .vencimento = d(u"DataVencimento"),
                         .pagamento = d(u"DataPagamento"), .valorPrevisto = q.numberOf(u"ValorPrevisto"_s),
                         .valorReal = q.numberOf(u"ValorReal"_s)});
    }
    // Matches on the text of recno and follows the requested list, so a recno asked for twice
    // appears twice in the result.
    for (const QString& r : recnos)
        for (const LedgerEntry& row : found)
            if (row.recno == r)
                out.push_back(row);
    return out;
}

// Replaces one entry, or a set of marked ones, by parts, in three forms. With apportionment the
// source becomes the Distributor and the parts are Distributed. Without it the parts are the
// Distributor rows, and either the source becomes Distributed or, when rows are marked, those rows
// are settled and the source is not touched. No parts means false and no write.
bool LedgerOperations::writeDistribution(const DistributionWrite& d)
{
    if (d.parts.empty())
        return false;
    const QString nickname = db::quote(ledgerOpsNickname(hub_));
    const QString now = ledgerOpsNow();
    const bool payables = d.mode == ledger::Payable || d.mode == ledger::Paid;
    // For marked rows, valorreal has to stay the last assignment. MySQL evaluates a single-table
    // update from left to right, and the columns before it test valorreal>0. An open row with 150
    // expected gets its paid type and date first and the 150 last; with the amount set first,
    // those tests would see 150 and leave type and date as they were.
    QStringList changes;
    if (d.apportionment) {
        changes << u"update recpag set TipoLancamento="_s + db::quote(ledger::Distributor) + u",operador="_s + nickname
                       + u",datahoraatualizado="_s + now + u" where recno="_s + db::quote(d.source);
    } else if (d.marked.isEmpty()) {
        changes << u"update recpag set TipoLancamento="_s + db::quote(ledger::Distributed) + u",operador="_s + nickname
                       + u",datahoraatualizado="_s + now + u",Conciliado=if(valorreal>0,"_s + db::quote(ledger::Yes)
                       + u",Conciliado) where recno="_s + db::quote(d.source);
    } else {
        // The marked rows are paid into the clearing account; a paid one keeps its payment.
        for (const QString& recno : d.marked)
            changes << u"update recpag set ClienteConta="_s + db::quote(ledger::NoAccount) + u",operador="_s + nickname
                           + u",DataHoraAtualizado="_s + now + u",TipoLancamento=if(valorreal>0,"_s + db::quote(ledger::Normal)
                           + u",TipoLancamento),Conciliado=if(valorreal>0,Conciliado,"_s + db::quote(ledger::Yes)
                           + u"),Tipo=if(valorreal>0,Tipo,"_s + db::quote(payables ? ledger::Paid : ledger::Received)
                           + u"),datapagamento=if(valorreal>0,datapagamento,"_s + ledgerOpsDate(today_)
                           + u"),valorreal=if(valorreal>0,valorreal,valorprevisto) where recno="_s + db::quote(recno);
    }
    const QStringList columns{u"Empresa"_s, u"cliente"_s, u"Documento"_s, u"DataDocumento"_s, u"DataVencimento"_s,
                              u"ValorPrevisto"_s, u"DataPagamento"_s, u"ValorReal"_s, u"Conciliado"_s, u"Tipo"_s,
                              u"CustoSecundario"_s, u"CustoPrincipal"_s, u"FormaPagamento"_s, u"operador"_s,
                              u"datahoraatualizado"_s, u"ClienteConta"_s, u"TipoLancamento"_s, u"NumeroDocumento"_s,
                              u"Historico"_s};
    QStringList inserts;
    // Counts the parts for distributionPart, starting at 1, in the order in which they are given.
    int n = 0;
    for (const DistributionPart& p : d.parts) {
        // An apportioned part that carries a real amount is stored as reconciled; other parts keep
        // the flag they came with.
        const QString conciliado = d.apportionment && p.valorReal > 0 ? ledger::Yes : p.conciliado;
        inserts << ledgerOpsInsert(columns, {db::quote(p.empresa), db::quote(p.cliente),
                                             db::quote(ledger::distributionPart(p.documento, ++n)), ledgerOpsDate(p.emissao),
                                             ledgerOpsDate(p.vencimento), shell::FormatSqlFloat(p.valorPrevisto),
                                             ledgerOpsDate(p.pagamento), shell::FormatSqlFloat(p.valorReal),
                                             db::quote(conciliado), db::quote(p.tipo), db::quote(p.custoSecundario),
                                             db::quote(p.custoPrincipal), db::quote(p.formaPagamento), nickname, now,
                                             db::quote(p.clienteConta),
                                             db::quote(d.apportionment ? ledger::Distributed : ledger::Distributor),
                                             db::quote(p.numeroDocumento), db::quote(p.historico)});
    }
    // The changes to existing rows and the new parts share one transaction, so a source is not
    // left converted without its parts, nor the parts added beside an unchanged source.
    const bool ok = ledgerOpsRun(hub_, u"Distribuir"_s, [&](db::WriteStatements& w) {
        for (const QString& change : changes)
            w.exec(change);
        for (const QString& insert : inserts) {
            db::crashPoint("ledger-distribution-part");
            w.exec(insert);
        }
    });
    // Clears every current mark, not only those in d.marked. After a failed write the marks stay,
    // so the user can try again with the same selection.
    if (ok)
        unmark(marked());
    return ok;
}

// Writes the entry as typed and posts the gap between expected and real amount as one or two
// further rows, depending on the target. The notice pointer may be null. Its text is set before
// the write, so it can be filled even when false is returned.
bool LedgerOperations::writeDifference(const LedgerEntry& row, const DifferenceRequest& r, QString* notice)
{
    // The absolute gap is used where the difference becomes a posting of its own. The two-part
    // case further down needs the sign and computes the gap again.
    const double difference = std::abs(row.valorReal - row.valorPrevisto);
    const bool fromReceivable = r.mode == ledger::Receivable || r.mode == ledger::Received;
    // Also decides how the realised row itself is stored: a target already paid or received makes
    // it a Distributor, otherwise it keeps its own posting type.
    const bool settled = r.target == DifferenceTarget::Pago || r.target == DifferenceTarget::Recebido;
    const QString nickname = db::quote(ledgerOpsNickname(hub_));
    const QString now = ledgerOpsNow();
    const QString documento = db::quote(ledger::differenceRows(row.documento));
    const QString tipoLancamento = r.tipoLancamento.trimmed().isEmpty() ? ledger::Normal : r.tipoLancamento.trimmed();
    if (notice)
        notice->clear();

    // The realised row is written as typed, with its payment (a new one is
    // inserted): settled elsewhere it counts in place of the difference rows.
    const std::pair<const char16_t*, QString> typed[] = {
        {u"Empresa", db::quote(row.empresa)},
        {u"Cliente", db::quote(row.cliente)},
        {u"Documento", db::quote(row.documento)},
        {u"DataDocumento", ledgerOpsDate(row.emissao)},
        {u"DataVencimento", ledgerOpsDate(row.vencimento)},
        {u"ValorPrevisto", shell::FormatSqlFloat(row.valorPrevisto)},
        {u"DataPagamento", ledgerOpsDate(row.pagamento)},
        {u"ValorReal", shell::FormatSqlFloat(row.valorReal)},
        {u"Conciliado", db::quote(ledger::reconciled(row.conciliado))},
        {u"Tipo", db::quote(ledger::afterPosting(row.tipo, row.valorReal))},
        {u"CustoSecundario", db::quote(row.custoSecundario)},
        {u"CustoPrincipal", db::quote(row.custoPrincipal)},
        {u"FormaPagamento", db::quote(row.formaPagamento)},
        {u"ClienteConta", db::quote(row.clienteConta)},
        {u"TipoLancamento", db::quote(settled ? ledger::Distributor : row.tipoLancamento)},
        {u"NumeroDocumento", db::quote(row.numeroDocumento)},
        {u"Historico", db::quote(row.historico)},
        {u"Operador", nickname},
        {u"DataHoraAtualizado", now},
    };
    QString source;
    if (row.recno.trimmed().isEmpty()) {
        QStringList columns{u"Anexado"_s}, values{u"'D'"_s};
        for (const auto& [column, value] : typed) {
            columns << QString::fromUtf16(column);
            values << value;
        }
        source = ledgerOpsInsert(columns, values);
    } else {
        // The 'D' is added behind any letter already in Anexado. The ifnull is needed because
        // concat with a null gives null, which would lose the letter.
        QStringList set{u"Anexado=concat(ifnull(Anexado,''),'D')"_s};
        for (const auto& [column, value] : typed)
            set << QString::fromUtf16(column) + u'=' + value;
        source = u"update recpag set "_s + set.join(u',') + u" where recno="_s + db::quote(row.recno);
    }

    const QStringList open{u"Empresa"_s, u"cliente"_s, u"Documento"_s, u"DataDocumento"_s, u"DataVencimento"_s,
                           u"ValorPrevisto"_s, u"Conciliado"_s, u"Tipo"_s, u"CustoSecundario"_s, u"CustoPrincipal"_s,
                           u"FormaPagamento"_s, u"ClienteConta"_s, u"TipoLancamento"_s, u"Operador"_s,
                           u"DataHoraAtualizado"_s, u"Historico"_s};
    // Same columns as for an open row with the two payment columns inserted after ValorPrevisto,
    // at places 6 and 7. paidRow lists its values in exactly this order, so a column added to the
    // open list before that point has to move these indexes too.
    QStringList paid = open;
    paid.insert(6, u"DataPagamento"_s);
    paid.insert(7, u"ValorReal"_s);
    // An open difference takes its due date and cost accounts from the request, while company,
    // client, payment form and account come from the realised row.
    auto openRow = [&](const QString& tipo, const QString& historico) {
        return ledgerOpsInsert(open, {db::quote(row.empresa), db::quote(row.cliente), documento, ledgerOpsDate(row.emissao),
                                      ledgerOpsDate(r.vencimento), shell::FormatSqlFloat(difference), db::quote(ledger::No),
                                      db::quote(tipo), db::quote(r.secundario), db::quote(r.principal),
                                      db::quote(row.formaPagamento), db::quote(row.clienteConta), db::quote(tipoLancamento),
                                      nickname, now, db::quote(historico)});
    };
    // A paid row keeps the due and payment dates of the realised row and writes one value as both
    // expected and real, so it has no difference of its own.
    auto paidRow = [&](const QString& tipo, double value, const QString& principal, const QString& secundario,
                       const QString& kind, const QString& historico) {
        return ledgerOpsInsert(paid, {db::quote(row.empresa), db::quote(row.cliente), documento, ledgerOpsDate(row.emissao),
                                      ledgerOpsDate(row.vencimento), shell::FormatSqlFloat(value), ledgerOpsDate(row.pagamento),
                                      shell::FormatSqlFloat(value), db::quote(ledger::No), db::quote(tipo),
                                      db::quote(secundario), db::quote(principal), db::quote(row.formaPagamento),
                                      db::quote(row.clienteConta), db::quote(kind), nickname, now, db::quote(historico)});
    };
    QStringList rows;
    // A receivable's difference sent to the payable side is a single posting for the positive gap,
    // and only these two cases set a notice. Of the rest, open targets get one open row and
    // settled ones get two parts: with 100 expected and 90 paid, the parts are 100 and -10 and add
    // up to 90.
    if (fromReceivable && r.target == DifferenceTarget::APagar) {
        if (notice)
            *notice = u"Diferença Lançada em Contas a Pagar !!!"_s;
        rows << openRow(ledger::Payable, r.secundario + u" Diferença Origem Recebido"_s);
    } else if (fromReceivable && r.target == DifferenceTarget::Pago) {
        if (notice)
            *notice = u"Diferença Lançada em Contas Pagas !!!"_s;
        rows << paidRow(ledger::Paid, difference, r.principal, r.secundario, tipoLancamento,
                        r.secundario + u" Diferença Origem Recebido"_s);
    } else if (!settled) {
        rows << openRow(r.target == DifferenceTarget::APagar ? ledger::Payable : ledger::Receivable,
                        u"Lançamento Automático de Diferença"_s);
    } else {
        const QString tipo = r.target == DifferenceTarget::Pago ? ledger::Paid : ledger::Received;
        // The parts add up to what was paid: the difference of a payment
        // short of the expected value (a discount) is a part below zero.
        rows << paidRow(tipo, row.valorPrevisto, row.custoPrincipal, row.custoSecundario, ledger::Distributed,
                        row.historico + u" ( Diferença Valor Original )"_s)
             << paidRow(tipo, row.valorReal - row.valorPrevisto, r.principal, r.secundario, ledger::Distributed,
                        r.secundario + u" Lanç. Autom. de Diferença "_s);
    }
    return ledgerOpsRun(hub_, u"Diferenca"_s, [&](db::WriteStatements& w) {
        w.exec(source);
        for (const QString& insert : rows) {
            db::crashPoint("ledger-difference-row");
            w.exec(insert);
        }
    });
}

// Pays the given open rows with one new cheque row holding their total. Payment date and entries
// are checked first, then the number is drawn and the statements prepared, and finally the rows
// are read again under lock and written. The result can carry a document number although nothing
// was written, so callers have to go by written.
ChequeResult LedgerOperations::settleByCheque(const std::vector<LedgerEntry>& entries, const ChequeRequest& r)
{
    ChequeResult result;
    if (entries.empty())
        return result;
    // The refusal found is stored in the result by the assignment itself. The entries are examined
    // only when the payment date has passed.
    if ((result.refusal = chequeDateRefusal(r)) || (result.refusal = chequeRefusal(entries)))
        return result;
    double total = 0;
    QString documents;
    for (const LedgerEntry& e : entries) {
        total += e.amount();
        documents += u' ' + e.documento;
    }
    data::TGenericoDb& dm = data::moduleOf(hub_);
    // The cheque's document date is the working date from the settings, or today when that cannot
    // be read. Its due date and payment date are both the requested payment date.
    const QDate working = shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    // The number is drawn before the write.
    try {
        result.documento = ledger::chequeRow(dm.GeraNumero(r.empresa, ledger::OwnNumberKind, u"recpag"_s));
    } catch (const db::Error& e) {
        hub_.auditLog().WriteAuditLog(u"Cheque Multiplo"_s, QString::fromStdString(e.what()));
        return result;
    }
    const QString nickname = db::quote(ledgerOpsNickname(hub_));
    const QString now = ledgerOpsNow();
    const QString conciliado = db::quote(r.conciliado ? ledger::Yes : ledger::No);
    // The cheque row is a paid Distributor and the rows it pays become Distributed. chequeRefusal
    // relies on this pairing, together with the reference number, to explain why such rows cannot
    // go into another cheque.
    const QString cheque = ledgerOpsInsert(
        {u"Empresa"_s, u"cliente"_s, u"DataPagamento"_s, u"DataDocumento"_s, u"Documento"_s, u"DataVencimento"_s,
         u"ValorPrevisto"_s, u"ValorReal"_s, u"Conciliado"_s, u"Tipo"_s, u"CustoSecundario"_s, u"CustoPrincipal"_s,
         u"FormaPagamento"_s, u"NumeroDocumento"_s, u"ClienteConta"_s, u"TipoLancamento"_s, u"Operador"_s,
         u"DataHoraAtualizado"_s, u"Historico"_s},
        {db::quote(r.empresa), db::quote(r.fornecedor), ledgerOpsDate(r.pagamento), ledgerOpsDate(working.isValid() ? working : today_),
         db::quote(result.documento), ledgerOpsDate(r.pagamento), shell::FormatSqlFloat(total), shell::FormatSqlFloat(total),
         conciliado, db::quote(ledger::Paid), db::quote(r.secundario), db::quote(r.principal), db::quote(r.forma),
         db::quote(r.numero), db::quote(r.conta), db::quote(ledger::Distributor), nickname, now,
         db::quote(u"Ref: "_s + documents)});
    // A row that already has a real amount keeps it along with its payment date; ifnull makes null
    // count as no amount. As in writeDistribution, valorreal comes last because datapagamento
    // tests its old value.
    QStringList updates;
    for (const LedgerEntry& e : entries)
        updates << u"update recpag set clienteconta="_s + db::quote(r.conta) + u",TipoLancamento="_s
                       + db::quote(ledger::Distributed) + u",NumeroDocumento="_s + db::quote(u"Ref."_s + result.documento)
                       + u",operador="_s + nickname + u",DataHoraAtualizado="_s + now + u",tipo="_s + db::quote(ledger::Paid)
                       + u",conciliado="_s + conciliado + u",datapagamento=if(ifnull(valorreal,0)<>0,datapagamento,"_s
                       + ledgerOpsDate(r.pagamento) + u"),valorreal=if(ifnull(valorreal,0)<>0,valorreal,valorprevisto)"_s
                       + u" where recno="_s + db::quote(e.recno);
    QStringList quoted;
    for (const LedgerEntry& e : entries)
        quoted << db::quote(e.recno);
    std::uint64_t id = 0;
    result.written = ledgerOpsRun(hub_, u"Cheque Multiplo"_s, [&](db::WriteStatements& w) {
        // The rows as they stand now, held until the write ends: one paid,
        // changed or removed meanwhile (by another workstation) refuses the
        // cheque, whose total is the amounts read.
        db::Query now(&w.connection());
        // "for update" locks the rows on the connection that does the writing, so the amounts
        // compared here are still the ones in place when the updates run.
        if (!now.open(u"select recno,documento,tipo,tipolancamento,numerodocumento,valorprevisto,valorreal from recpag"
                      " where recno in ("_s + quoted.join(u',') + u") for update"_s)) {
            w.fail(now.lastErrorText());
            return;
        }
        // Holds only the columns selected above; the other fields keep their defaults. A new test
        // in chequeRefusal or chequeRowsChanged that reads another field needs that column in this
        // select as well.
        std::vector<LedgerEntry> current;
        for (now.first(); !now.eof(); now.next())
            current.push_back({.recno = now.textOf(u"recno"_s), .documento = now.textOf(u"documento"_s),
                               .tipo = now.textOf(u"tipo"_s), .tipoLancamento = now.textOf(u"tipolancamento"_s),
                               .numeroDocumento = now.textOf(u"numerodocumento"_s),
                               .valorPrevisto = now.numberOf(u"valorprevisto"_s), .valorReal = now.numberOf(u"valorreal"_s)});
        // The refusal is kept in the result for the caller and also given to the transaction as
        // its failure text. The return keeps the cheque and the updates below from being executed.
        if ((result.refusal = chequeRowsChanged(entries, current))) {
            w.fail(ledgerOpsNickname(hub_) + result.refusal->text);
            return;
        }
        // last_insert_id() belongs to the connection, so it is read through the same one and right
        // after the insert, before another statement can come between.
        if (w.exec(cheque)) {
            db::Query last(&w.connection());
            if (last.open(u"select last_insert_id()"_s) && !last.isEmpty())
                id = std::uint64_t(last.field(0).asFloat());
        }
        for (const QString& update : updates) {
            db::crashPoint("ledger-cheque-row");
            w.exec(update);
        }
    });
    if (!result.written)
        return result;
    result.recno = QString::number(id);
    hub_.auditLog().WriteAuditLog(u"Cheque Multiplo"_s, u"Documento="_s + result.documento + u" Cheque:"_s + r.numero
                                                             + u" Histórico "_s + documents);
    // Only the rows this cheque paid lose their mark; others marked by the user stay marked. This
    // happens after the write has succeeded, so a refused cheque keeps the selection.
    QStringList paidRecnos;
    for (const LedgerEntry& e : entries)
        paidRecnos << e.recno;
    unmark(paidRecnos);
    return result;
}

// An early check that writes nothing and takes no lock. Rows can still change after it, which is
// why settleByCheque makes the same comparison again inside its transaction. An empty list of
// entries is not refused.
std::optional<OperationRefusal> LedgerOperations::chequeCheck(const std::vector<LedgerEntry>& entries, const ChequeRequest& r) const
{
    if (std::optional<OperationRefusal> refusal = chequeDateRefusal(r))
        return refusal;
    QStringList recnos;
    for (const LedgerEntry& e : entries)
        recnos << e.recno;
    return chequeRowsChanged(entries, readRows(recnos));
}

// Takes the entry by value because it overwrites type and real amount. The payment date alone
// decides: with one, the commission is stored as paid for the full expected value; without one, as
// owed with a real amount of 0. The tests of commissionRefusal are not made here.
bool LedgerOperations::writeCommission(LedgerEntry r)
{
    const bool paid = r.pagamento.isValid();
    r.tipo = paid ? ledger::CommissionPaid : ledger::CommissionOwed;
    r.valorReal = paid ? r.valorPrevisto : 0;
    const QString insert = ledgerOpsInsert(
        {u"Empresa"_s, u"Tipo"_s, u"CustoSecundario"_s, u"CustoPrincipal"_s, u"TipoLancamento"_s, u"ClienteConta"_s,
         u"FormaPagamento"_s, u"Documento"_s, u"DataDocumento"_s, u"Cliente"_s, u"DataVencimento"_s, u"ValorPrevisto"_s,
         u"DataPagamento"_s, u"ValorReal"_s, u"Conciliado"_s, u"Historico"_s, u"NumeroDocumento"_s, u"operador"_s,
         u"datahoraatualizado"_s},
        {db::quote(r.empresa), db::quote(r.tipo), db::quote(r.custoSecundario), db::quote(r.custoPrincipal),
         db::quote(r.tipoLancamento), db::quote(r.clienteConta), db::quote(r.formaPagamento), db::quote(r.documento),
         ledgerOpsDate(r.emissao), db::quote(r.cliente), ledgerOpsDate(r.vencimento), shell::FormatSqlFloat(r.valorPrevisto),
         ledgerOpsDate(r.pagamento), shell::FormatSqlFloat(r.valorReal), db::quote(ledger::reconciled(r.conciliado)),
         db::quote(r.historico), db::quote(r.numeroDocumento), db::quote(ledgerOpsNickname(hub_)), ledgerOpsNow()});
    return ledgerOpsRun(hub_, u"Comissao"_s, [&](db::WriteStatements& w) { w.exec(insert); });
}

// Removes the marks from both places where they are kept. An empty list returns at once, since "in
// ()" is not valid SQL. In recpag only a plain 'Z' is cleared, so a row that carries another
// letter, such as the 'D' from writeDifference, keeps it.
void LedgerOperations::unmark(const QStringList& recnos)
{
    if (recnos.isEmpty())
        return;
    QStringList quoted;
    for (const QString& r : recnos)
        quoted << db::quote(r);
    db::Query q(&hub_.Tmp);
    q.exec(u"delete from marca where marca in ("_s + quoted.join(u',') + u')');
    ledgerOpsRun(hub_, u"Marcar"_s, [&](db::WriteStatements& w) {
        w.exec(u"update recpag set anexado='' where anexado='Z' and recno in ("_s + quoted.join(u',') + u')');
    });
}

// The marca table decides, not the letter in recpag. A query that fails counts as not marked.
bool LedgerOperations::isMarked(const QString& recno) const
{
    db::Query q(&hub_.Tmp);
    return q.open(u"select marca from marca where marca="_s + db::quote(recno)) && !q.isEmpty();
}

// Lists the marks from the same table; a failed query gives an empty list, for which unmark does
// nothing.
QStringList LedgerOperations::marked() const
{
    QStringList recnos;
    db::Query q(&hub_.Tmp);
    if (q.open(u"select marca from marca"_s))
        for (q.first(); !q.eof(); q.next())
            recnos << q.textOf(u"marca"_s);
    return recnos;
}

// Switches the mark in both places and returns the state it switches to: false after removing it,
// true after setting it.
bool LedgerOperations::toggleMark(const QString& recno)
{
    db::Query q(&hub_.Tmp);
    if (isMarked(recno)) {
        q.exec(u"delete from marca where marca="_s + db::quote(recno));
        ledgerOpsRun(hub_, u"Marcar"_s, [&](db::WriteStatements& w) {
            w.exec(u"update recpag set anexado='' where recno="_s + db::quote(recno));
        });
        return false;
    }
    // Sets the letter that unmark later looks for, and the entry in marca that isMarked and marked
    // read.
    ledgerOpsRun(hub_, u"Marcar"_s, [&](db::WriteStatements& w) {
        w.exec(u"update recpag set anexado='Z' where recno="_s + db::quote(recno));
    });
    q.exec(u"insert into marca (marca) values ("_s + db::quote(recno) + u')');
    return true;
}

} // namespace finance::internal
