// The till's closing: the run that sums the day into the closing and its
// detail, the panel that starts it and the closing screen of the operator
// and the supervisor.
#include "pos/cash/fechamento.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "pos/cash/toolbar.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/api/cashbook.h"
#include "pos/api/tillmovement.h"
#include "pos/api/tillpanels.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "platform/ui/controltext.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "pos/api/rollprinter.h"
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QGridLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include "pos/cash/cash.h"
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The exact text of an exchange row. closingGroupOf answers it with an empty group and
// runClosing's select leaves such rows out, so an exchange weighs in no group and in no balance of
// a closing.
const QString kExchange = u"( # ) Troca de Mercadoria"_s;
// The one group whose sum becomes the closing's ApuradoValor. Its "( - )" is not mere caption:
// detailDifference, countedBalance and buildMotherTill look for that text to treat a group as
// money going out, so a renamed group must keep it.
const QString kSafeGroup = u"( - ) SANGRIA"_s;
constexpr ui::TColor kTitleColour = 6001151;

// The fields a closing or a detail row keeps as computed or as opened:
// drawn grey, and typing into them stores nothing.
const QStringList kProtectedClosing = {u"Empresa"_s, u"NumeroCaixa"_s, u"Operador"_s, u"Data"_s, u"Supervisao"_s,
                                       u"OperadorSupervisor"_s};
// What is missing here, QtdeOperadora and ValorOperadora, is what may be typed. The cell rule in
// buildTools and the key check in eventFilter read the same two lists, so a field added to one of
// them turns grey and refuses typing together.
const QStringList kProtectedDetail = {u"FormaPagamento"_s, u"QtdeSistema"_s, u"QtdeDiferenca"_s, u"ValorSistema"_s,
                                      u"ValorDiferenca"_s};

// Year first, whatever the locale, as SQL compares it. An invalid date formats as an empty text,
// so tillClosed tests isValid before it builds its condition.
QString quotedSqlDate(const QDate& d) { return db::quote(d.toString(u"yyyy-MM-dd"_s)); }

// The condition of one closing's rows.
QString closingKey(const QDate& day, const QString& operador, const QString& numeroCaixa)
{
    // A closing is known by day, operator and till number. The same text serves apurado and
    // apuradodet, which carry the three columns under the same names; the cash book does not, its
    // day being DataEmissao. The till number is compared as given, so callers trim what was typed
    // first.
    return u"Data="_s + quotedSqlDate(day) + u" and Operador="_s + db::quote(operador) + u" and NumeroCaixa="_s
           + db::quote(numeroCaixa);
}

QString sqlNumber(double v) { return shell::FormatSqlFloat(v); }

// The balance difference in money: an exact count is 0,00, never -0,00.
double roundedDifference(double system, double reported)
{
    // Rounded before the comparison with zero: 100,00 against 100,001 gives -0,001, which rounds
    // to a negative zero. That still equals 0, and the plain 0.0 is returned in its place, so no
    // minus sign reaches the screen or the database.
    const double d = shell::RoundByPrecision(2, balanceDifference(system, reported));
    return d == 0 ? 0.0 : d;
}

} // namespace

// Names the closing's group of a cash-book row. The rules run from weak to strong: a plain payment
// form is its own group, a recognised cash entry replaces it, and a withdrawal to the safe
// replaces both. An empty answer means that the row is left out; runClosing skips it.
QString closingGroupOf(const QString& formaPagamento, const QString& vendedor)
{
    if (formaPagamento == kExchange)
        return {};
    QString group = formaPagamento;
    switch (cashEntryOf(formaPagamento)) {
    case CashEntry::Opening: group = u"CAIXA INICIAL"_s; break;
    case CashEntry::Supply: group = u"( + ) ENTRADAS"_s; break;
    case CashEntry::Withdrawal: group = u"( - ) RETIRADAS"_s; break;
    // The change came out of the cash it was paid in: its form is in the
    // seller's column.
    case CashEntry::Change: group = vendedor; break;
    default: break;
    }
    // Has to come after the switch: a withdrawal to the safe has just been put under "( - )
    // RETIRADAS" and is moved to its own group here. The test looks for the word anywhere in the
    // seller's column, in capitals.
    if (vendedor.contains(u"SANGRIA"_s))
        group = kSafeGroup;
    return group;
}

// What is missing or left over against the system. With a balance of 100 and 90 reported the
// answer is 10. A negative balance is reported without its sign, so -50 against a reported 50
// gives 0, and against 40 gives -10. countedBalance turns its sum round for the same reason, and
// the two must change together.
double balanceDifference(double saldoSistema, double saldoOperadora)
{
    return saldoSistema >= 0 ? saldoSistema - saldoOperadora : saldoOperadora + saldoSistema;
}

// For money going out only the sizes are compared, so the operator may type the count with or
// without its minus: -80 in the system against 80 or -80 counted gives 0, against 70 gives 10. For
// other groups it is a plain subtraction, 100 against 90 giving 10.
double detailDifference(const QString& group, double valorSistema, double valorOperadora)
{
    return group.contains(u"( - )"_s) ? std::fabs(valorSistema) - std::fabs(valorOperadora) : valorSistema - valorOperadora;
}

// Adds up the counts as one balance: a group going out is subtracted whatever sign was typed. Cash
// 300 and withdrawals 50 make 250. When the system's balance is negative the sum is turned round,
// as balanceDifference expects it: cash 100 and withdrawals 150 make -50, returned as 50, which
// against -50 leaves no difference.
double countedBalance(const std::vector<std::pair<QString, double>>& counts, double saldoSistema)
{
    double sum = 0;
    for (const auto& [group, counted] : counts)
        sum += group.contains(u"( - )"_s) ? -std::fabs(counted) : counted;
    return saldoSistema < 0 ? -sum : sum;
}

// True above 3,00 in either direction, as the sign is dropped: 3,00 is 300 cents and stays plain,
// 3,01 or -3,01 is 301 and shows. It decides the red grid of colourDetail and the colour of the
// message after a close.
bool differenceShown(double diferencaValor)
{
    // Compared in cents, so that 3,00 stays plain whatever the float noise.
    return std::llround(std::fabs(diferencaValor) * 100) > 300;
}

// Closed means a closing row with a real Fechamento: a null one, as runClosing leaves it, or a
// date up to the start of 1980 counts as open. An invalid day and a read that failed both answer
// false, so false means "not known to be closed".
bool tillClosed(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa)
{
    db::Query q;
    return day.isValid()
           && hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                          u"select count(*) from apurado where "_s + closingKey(day, operador, numeroCaixa)
                                              + u" and Fechamento > '1980-01-01'"_s,
                                          false)
           && !q.isEmpty() && q.field(0).asInteger() > 0;
}

bool refuseOnClosedTill(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa,
                        const QString& what, const QString& toDoIt)
{
    if (!tillClosed(hub, day, operador, numeroCaixa.trimmed()))
        return false;
    ui::ShowMessageBox(nick(hub, u", o Caixa ["_s + numeroCaixa.trimmed() + u"] de "_s + day.toString(u"dd/MM/yyyy"_s)
                                     + u" já foi fechado: nenhuma "_s + what + u" pode ser lançada nele. "_s + toDoIt
                                     + u", outro(a) operador(a) abre o seu Caixa ou o Caixa é aberto no próximo dia !!!"_s),
                       u"Caixa Fechado"_s, u"OK"_s, 0, ui::clRed);
    return true;
}

// Asks about the day set in the settings, not the computer's clock, and about the logged user. The
// same till closed by another operator therefore does not stop this one's sale.
bool refuseSaleOnClosedTill(shell::HubContext& hub, const QString& numeroCaixa)
{
    return refuseOnClosedTill(hub, shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)),
                              shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario), numeroCaixa, u"venda"_s,
                              u"Para vender"_s);
}

// Prepares a closing without closing it: Done means that the sums stand in apurado and apuradodet,
// while Fechamento is set later on the closing screen. Until then it may be run again for the same
// till. The sums are then taken afresh from the cash book, while the counts and the balance that
// the operator has typed are kept.
ClosingRun runClosing(shell::HubContext& hub, const QDate& day, const QString& operador, const QString& numeroCaixa)
{
    const QString key = closingKey(day, operador, numeroCaixa);
    if (tillClosed(hub, day, operador, numeroCaixa))
        return ClosingRun::AlreadyClosed;
    // A movement the printer registered and the database did not take yet
    // is written first, so that the closing counts it; one of this till and
    // day that still cannot be written keeps the till open.
    if (pos::tillMovementPending(hub, day, operador, numeroCaixa))
        return ClosingRun::MovementPending;
    // The day's rows per group, in the order read.
    struct Sum {
        int count = 0;
        double value = 0;
    };
    // The map orders the groups by their text, and new detail rows are inserted in that order, not
    // in the order of the cash book.
    std::map<QString, Sum> groups;
    // When the till was opened, taken from the opening-balance row. With several such rows the one
    // with the highest recno wins; with none the text stays empty and Abertura is stored as null.
    QString opening;
    {
        db::Query q;
        // closingKey cannot be used here because the cash book calls its day DataEmissao.
        // Comparing with <> also drops rows whose FormaPagamento is null, since SQL does not count
        // a comparison with null as true.
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                   u"select FormaPagamento, Vendedor, Valor, DataHoraEmissao from caixa where DataEmissao="_s
                                       + quotedSqlDate(day) + u" and Operador="_s + db::quote(operador)
                                       + u" and NumeroCaixa="_s + db::quote(numeroCaixa)
                                       + u" and FormaPagamento<>"_s + db::quote(kExchange) + u" order by recno"_s,
                                   false))
            return ClosingRun::Failed;
        for (q.first(); !q.eof(); q.next()) {
            const QString group = closingGroupOf(q.field(0).asString(), q.field(1).asString());
            // No group means nothing to count under, for instance a change row whose seller's
            // column is empty.
            if (group.isEmpty())
                continue;
            if (group == u"CAIXA INICIAL"_s && !q.field(3).isNull())
                opening = q.field(3).asDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
            Sum& s = groups[group];
            ++s.count;
            s.value += q.field(2).asFloat();
        }
    }
    // Without rows nothing is written, so a mistyped day or till leaves no empty closing behind. A
    // closing already there from an earlier run stays as it was.
    if (groups.empty())
        return ClosingRun::NoRows;
    // The first closing of a new shop makes the table of its counts: inside
    // the closing's own writes a missing table would only fail it.
    {
        db::Query probe;
        if (!hub.sql().OpenQueryRetrying(probe, hub.ZivaraRede, u"select Recno from apuradodet limit 0"_s, false))
            return ClosingRun::Failed;
    }

    // Stored in the closing and in its new detail rows alike. loadDetail looks the detail up by
    // Empresa too, so both must get the same value.
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    const bool written = data::run(data::moduleOf(hub), u"Fechamento de Caixa"_s, [&](db::WriteStatements& w) {
        // The closing's rows held first, so that a second run waits for this
        // one instead of adding its rows beside them.
        db::Query held(&w.connection());
        if (!held.open(u"select Recno, SaldoOperadora from apurado where "_s + key + u" for update"_s))
            return w.fail(held.lastErrorText(), held.lastErrorNumber());
        const bool exists = !held.isEmpty();
        // The detail rows are locked second, after the closing's own row. Each run takes the two
        // tables in this order, so two runs for one till queue at the first lock instead of each
        // holding what the other needs.
        db::Query detail(&w.connection());
        if (!detail.open(u"select Recno, FormaPagamento, QtdeOperadora, ValorOperadora from apuradodet where "_s + key
                         + u" for update"_s))
            return w.fail(detail.lastErrorText(), detail.lastErrorNumber());
        std::map<QString, bool> present;
        double total = 0, safe = 0;
        for (detail.first(); !detail.eof(); detail.next()) {
            const QString recno = detail.field(0).asString();
            const QString group = detail.field(1).asString();
            // Null is the mark of "not counted". A typed zero is a count and is kept, so testing
            // the value instead of the null would throw away the work of an operator who counted
            // an empty group.
            const bool counted = !detail.field(2).isNull() || !detail.field(3).isNull();
            // A row without counts is deleted and, if its group still has cash-book rows, inserted
            // afresh below, because it is not noted in `present`. A group whose last row has left
            // the cash book disappears from the closing this way.
            if (!counted) {
                w.exec(u"delete from apuradodet where Recno="_s + recno);
                continue;
            }
            present[group] = true;
            // A counted group that no longer has any cash-book row is kept with zero as the
            // system's figures, so the count typed for it is not lost and shows up as a
            // difference.
            const Sum s = groups.count(group) ? groups[group] : Sum{};
            QString set = u"ValorSistema="_s + sqlNumber(s.value) + u", QtdeSistema="_s + QString::number(s.count);
            // What was counted, a count of nothing too, differs as the
            // screen reckons it.
            if (!detail.field(2).isNull())
                set += u", QtdeDiferenca="_s + QString::number(s.count - detail.field(2).asInteger());
            if (!detail.field(3).isNull())
                set += u", ValorDiferenca="_s + sqlNumber(detailDifference(group, s.value, detail.field(3).asFloat()));
            w.exec(u"update apuradodet set "_s + set + u" where Recno="_s + recno);
        }
        std::vector<data::RowValues> fresh;
        // The balance takes in all groups, so the sums come before the test for `present`: that
        // test only decides which groups need a new row. Moved above the sums, it would drop each
        // group already counted from the balance.
        for (const auto& [group, s] : groups) {
            total += s.value;
            if (group == kSafeGroup)
                safe += s.value;
            if (present.count(group))
                continue;
            fresh.push_back({{u"Empresa"_s, company},
                             {u"Data"_s, day.toString(u"yyyy-MM-dd"_s)},
                             {u"NumeroCaixa"_s, numeroCaixa},
                             {u"Operador"_s, operador},
                             {u"FormaPagamento"_s, group},
                             {u"ValorSistema"_s, s.value},
                             {u"QtdeSistema"_s, s.count}});
        }
        w.insertRows(u"apuradodet"_s, fresh);
        // Money to the safe is summed with its minus, and ApuradoValor holds it turned round: -200
        // in the cash book is stored as 200. The update leaves SaldoOperadora alone, so a balance
        // typed before a second run survives it.
        if (!exists)
            w.exec(data::insertSql(u"apurado"_s, {{u"Empresa"_s, company},
                                                   {u"Data"_s, day.toString(u"yyyy-MM-dd"_s)},
                                                   {u"Operador"_s, operador},
                                                   {u"NumeroCaixa"_s, numeroCaixa},
                                                   {u"Abertura"_s, opening.isEmpty() ? QJsonValue() : QJsonValue(opening)},
                                                   {u"SaldoSistema"_s, total},
                                                   {u"ApuradoValor"_s, -safe}}));
        else
            w.exec(u"update apurado set SaldoSistema="_s + sqlNumber(total) + u", ApuradoValor="_s + sqlNumber(-safe)
                   + u" where "_s + key);
    });
    return written ? ClosingRun::Done : ClosingRun::Failed;
}

// Builds the mother till of a period: for each day one row per company, summed from the details of
// its till closings, and one row "TOTAL" over all companies. Returns how many till closings lie in
// the period, where 0 is a valid answer, or -1 when the write failed.
int buildMotherTill(shell::HubContext& hub, const QDate& first, const QDate& last)
{
    const QString period = u"Data between "_s + quotedSqlDate(first) + u" and "_s + quotedSqlDate(last);
    int closings = 0;
    const bool written = data::run(data::moduleOf(hub), u"Caixa Mae"_s, [&](db::WriteStatements& w) {
        // The period's mother rows held first: a second build waits for
        // this one instead of adding its rows beside them.
        db::Query held(&w.connection());
        if (!held.open(u"select Recno from apuradomae where "_s + period + u" for update"_s))
            return w.fail(held.lastErrorText(), held.lastErrorNumber());
        db::Query q(&w.connection());
        if (!q.open(u"select distinct Data, Empresa from apurado where "_s + period + u" order by Data, Empresa"_s))
            return w.fail(q.lastErrorText(), q.lastErrorNumber());
        // Set inside the lambda, before its reads, so the number returned belongs to the call that
        // wrote the rows.
        closings = 0;
        // Copied out of the query, which is opened again just below for the count. The order by
        // day matters: the loop further down recognises a new day by comparing it with the pair
        // before.
        std::vector<std::pair<QDate, QString>> pairs;
        for (q.first(); !q.eof(); q.next())
            pairs.emplace_back(q.field(0).asDate(), q.field(1).asString());
        if (!q.open(u"select count(*) from apurado where "_s + period))
            return w.fail(q.lastErrorText(), q.lastErrorNumber());
        // Counts the closings themselves, not the pairs: two tills of one company on one day are
        // one pair but two closings.
        closings = int(q.field(0).asInteger());
        const QString now = db::quote(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s));
        // Adds up the till-closing details of a day (of one company, or all)
        // into a new mother row and its details.
        auto build = [&](const QDate& day, const QString& company, bool total) {
            // For the total the company is not part of the condition, so the details of the whole
            // day are read.
            db::Query d(&w.connection());
            if (!d.open(u"select FormaPagamento, QtdeSistema, ValorSistema from apuradodet where Data="_s + quotedSqlDate(day)
                        + (total ? QString() : u" and Empresa="_s + db::quote(company)) + u" order by Recno"_s))
                return w.fail(d.lastErrorText(), d.lastErrorNumber());
            // Tills are merged by group: DINHEIRO of 100 in one till and 150 in another becomes
            // one row of 250, with the quantities added as well.
            std::map<QString, std::pair<qint64, double>> groups;
            double saldo = 0, apurado = 0;
            for (d.first(); !d.eof(); d.next()) {
                const QString group = d.field(0).asString();
                auto& g = groups[group];
                g.first += d.field(1).asInteger();
                g.second += d.field(2).asFloat();
                saldo += d.field(2).asFloat();
                // Here each group going out counts towards ApuradoValor, the safe's and the other
                // withdrawals alike, by its size: -200 and -50 make 250. runClosing, by contrast,
                // takes the safe's group alone.
                if (group.contains(u"( - )"_s))
                    apurado += std::fabs(d.field(2).asFloat());
            }
            // closingScopeCondition knows the day's total by this very name and then leaves the
            // company out of its condition, so the two texts must stay the same.
            const QString name = total ? u"TOTAL"_s : company;
            w.exec(u"insert into apuradomae (Empresa,Data,Abertura,SaldoSistema,ApuradoValor) values ("_s
                   + db::quote(name) + u","_s + quotedSqlDate(day) + u","_s + now + u","_s + sqlNumber(saldo) + u","_s
                   + sqlNumber(apurado) + u")"_s);
            std::vector<data::RowValues> rows;
            for (const auto& [group, g] : groups)
                rows.push_back({{u"Empresa"_s, name},
                                {u"Data"_s, day.toString(u"yyyy-MM-dd"_s)},
                                {u"FormaPagamento"_s, group},
                                {u"QtdeSistema"_s, g.first},
                                {u"ValorSistema"_s, g.second}});
            w.insertRows(u"apuradomaedet"_s, rows);
        };
        // Starts as a null date, which differs from any day read, so the first pair also counts as
        // the start of a day.
        QDate previous;
        for (const auto& [day, company] : pairs) {
            // Once per day, at its first company, the old total goes; it is rebuilt a few lines
            // below. This happens on each build of the period, whatever state the total row was
            // in.
            if (day != previous) {
                for (const char* table : {"apuradomae", "apuradomaedet"})
                    w.exec(u"delete from "_s + QLatin1String(table) + u" where Empresa='TOTAL' and Data="_s + quotedSqlDate(day));
            }
            const QString key = u" where Empresa="_s + db::quote(company) + u" and Data="_s + quotedSqlDate(day);
            db::Query m(&w.connection());
            if (!m.open(u"select Supervisao from apuradomae"_s + key))
                return w.fail(m.lastErrorText(), m.lastErrorNumber());
            // A mother row that a supervisor has signed is left as it stands, its detail too, even
            // if the till closings under it have changed since.
            const bool approved = !m.isEmpty() && !m.field(0).isNull();
            if (!approved) {
                // An unsigned company row is replaced as a whole. Its detail goes with it, and so
                // do the counts typed into that detail: building the same period again means
                // counting it again.
                for (const char* table : {"apuradomae", "apuradomaedet"})
                    w.exec(u"delete from "_s + QLatin1String(table) + key);
                build(day, company, false);
            }
            // The total is summed from the till closings, not from the company rows, so it may be
            // built right after the day's first company, before the others are done.
            if (day != previous)
                build(day, QString(), true);
            previous = day;
        }
    });
    return written ? closings : -1;
}

// The condition that finds a closing's rows in the cash book. A till closing is one operator at
// one till on one day; a mother row is one company's whole day; the mother row "TOTAL" is the day
// alone, without a company.
QString closingScopeCondition(const ClosingScope& scope)
{
    QString sql = u"DataEmissao="_s + quotedSqlDate(scope.day);
    if (!scope.mother)
        return sql + u" and Operador="_s + db::quote(scope.operador) + u" and NumeroCaixa="_s
               + db::quote(scope.numeroCaixa);
    if (scope.empresa != u"TOTAL"_s)
        sql += u" and Empresa="_s + db::quote(scope.empresa);
    return sql;
}

// Unlike closingGroupOf, this books withdrawals and entries on the form they were made in:
// DINHEIRO sales of 300 and a withdrawal of 50 in DINHEIRO give DINHEIRO 250, not two groups. A
// failed read returns an empty list, the same as a day without rows.
std::vector<std::pair<QString, double>> balanceByForm(shell::HubContext& hub, const ClosingScope& scope)
{
    // One grouped read: the rows whose text starts with "(" or a blank count
    // under the form they keep in Vendedor.
    std::vector<std::pair<QString, double>> out;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select if(left(FormaPagamento,1) in ('(',' '), Vendedor, FormaPagamento) as forma, "
                                     u"sum(Valor) as valor from caixa where "_s
                                         + closingScopeCondition(scope) + u" group by forma order by valor"_s,
                                     false))
        return out;
    // Rounded to four decimals, which takes off the noise that adding floating-point numbers
    // leaves behind.
    for (q.first(); !q.eof(); q.next())
        out.emplace_back(q.field(0).asString(), std::round(q.field(1).asFloat() * 10000) / 10000);
    return out;
}

// Lays the receipt out as plain text in fixed columns, one string per printed line, and touches
// neither printer nor database. The company loses its accents at the start.
QStringList closingPrintLines(const ClosingPrint& p)
{
    const QString company = shell::RemoveAccents(p.company);
    auto amount = [&](double v) { return shell::FormatNumberText(v, p.decimals); };
    QStringList out{u" "_s, u" "_s};
    // Centres the company over the 46 columns of the rules below: a name of 20 characters gets (46
    // - 20) / 2 = 13 blanks after the first one. A name longer than 46 gets none and runs over the
    // right edge.
    out << u" "_s + QString(std::max<qsizetype>(0, (46 - company.size()) / 2), u' ') + company;
    out << u"  "_s + QString(46, u'=') << u" "_s + QString(13, u' ') + u"Fechamento de Caixa"_s << u"  "_s + QString(46, u'-');
    out << u"  Caixa.....: "_s + p.till + u" - "_s + p.operador;
    out << u"  Emissao...: "_s + p.date + u"      Hora  : "_s + p.time;
    out << u"  Abertura..: "_s + p.abertura << u"  Fechamento: "_s + p.fechamento;
    out << u"  "_s + QString(46, u'=') << u"  Forma Pagamento              Qtde     Valor   "_s << u"  "_s + QString(46, u'-');
    // The widths match the heading printed above: the group is cut or filled to 29 characters, the
    // quantity filled with zeros to 4 (7 becomes 0007), the amount set to the right of 10. An
    // amount longer than that is not cut and pushes the line wider.
    for (const ClosingPrint::Line& l : p.lines)
        out << u" "_s + l.group.left(29).leftJustified(29) + u" "_s + QString::number(l.qtde).rightJustified(4, u'0')
                   + u"  "_s + amount(l.valor).rightJustified(10);
    out << u"  "_s + QString(46, u'-') << u"  Saldo Restante Informado.....: "_s + amount(p.saldoOperadora);
    out << u"  "_s + QString(46, u'-') << QString() << QString() << QString();
    out << u"     ---------------------------------------  "_s << u"    "_s + p.operador << u"    "_s + p.date + u" "_s + p.time;
    for (int i = 0; i < 17; ++i)
        out << QString();
    return out;
}

// ------------------------------------------------------------ the counter's panel

namespace {

// Both fields are looked up by the object names that buildClosingPanel gives them. It must have
// run before, and a name changed in one place must change in the other, or the lookup returns
// null.
QLineEdit* closingDate(TillPanels& c) { return c.PnFechamento->findChild<QLineEdit*>(u"FechamentoData"_s); }
QLineEdit* closingTill(TillPanels& c) { return c.PnFechamento->findChild<QLineEdit*>(u"FechamentoCaixa"_s); }

// Leads Enter through the closing panel: from the date to the till, from the till to the operator,
// and from the operator to the run itself. Other keys go on to the field. The object is a child of
// the counter's panels and is destroyed with them.
class ClosingKeys : public QObject {
public:
    explicit ClosingKeys(TillPanels& counter) : QObject(&counter), counter_(counter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter)
            return QObject::eventFilter(watched, event);
        TillPanels& c = counter_;
        if (watched == c.FechamentoOperador)
            ui::runGuarded([&c] { FechamentoSigaClick(c.counter); });
        else if (watched == closingDate(c))
            closingTill(c)->setFocus();
        else
            c.FechamentoOperador->setFocus();
        // The Enter ends here, so neither the field nor the window around it acts on the same key
        // again.
        return true;
    }

private:
    TillPanels& counter_;
};

} // namespace

// Fills the closing panel; called once, since a second call would add a second set of fields. The
// panel must already have its vertical layout and the operator's combo box must exist: that one is
// only placed here, under the two fields made here.
void buildClosingPanel(TillPanels& c)
{
    QFrame* panel = c.PnFechamento;
    auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
    auto* date = new QLineEdit(panel);
    date->setObjectName(u"FechamentoData"_s);
    date->setInputMask(u"99/99/9999"_s);
    auto* till = new QLineEdit(panel);
    till->setObjectName(u"FechamentoCaixa"_s);
    auto* go = new QPushButton(u"Enter"_s, panel);
    go->setObjectName(u"FechamentoSiga"_s);
    // Without focus of its own, the button can be clicked while the cursor stays in the field
    // being typed.
    go->setFocusPolicy(Qt::NoFocus);
    auto* gauge = new QProgressBar(panel);
    gauge->setObjectName(u"GFechamento"_s);
    gauge->setValue(0);
    for (const auto& [caption, w] : {std::pair<QString, QWidget*>{u"Data"_s, date}, {u"Caixa"_s, till},
                                     {u"Operador(a)"_s, c.FechamentoOperador}}) {
        layout->addWidget(new QLabel(caption, panel));
        layout->addWidget(w);
    }
    c.FechamentoOperador->show();
    layout->addWidget(go);
    layout->addWidget(gauge);
    QObject::connect(go, &QPushButton::clicked, &c, ui::guarded([&c] { FechamentoSigaClick(c.counter); }));
    auto* keys = new ClosingKeys(c);
    for (QWidget* w : std::initializer_list<QWidget*>{date, till, c.FechamentoOperador}) {
        w->installEventFilter(keys);
        closeOnEsc(c, w);
    }
}

// Opens the panel with the likely answers filled in: the day of the settings, the logged user and
// this counter's till. All three can be changed before Enter, so another day or another till can
// be closed from here.
void BtFechamentoOperadoraClick(CounterContext& counter)
{
    TillPanels& c = tillPanels(counter);
    c.PnUtil->hide();
    closingDate(c)->setText(shell::cfg::text(c.counter.hub().settings, shell::cfg::DataDisplay));
    // The logged user is always among the operators to choose.
    const QString user = shell::cfg::text(c.counter.hub().settings, shell::cfg::ApelidoUsuario);
    // Added before it is selected: in a combo box that cannot be typed into, setCurrentText does
    // nothing for a text missing from the list, and the operator chosen last would stay.
    if (c.FechamentoOperador->findText(user) < 0)
        c.FechamentoOperador->addItem(user);
    c.FechamentoOperador->setCurrentText(user);
    closingTill(c)->setText(c.counter.tillNumber());
    c.PnFechamento->adjustSize();
    shell::ShowCenteredPanel(c.PnFechamento, closingDate(c), c.tillWidth(), c.tillHeight(), true);
    c.PnFechamento->raise();
}

// The closing panel's Enter. runClosing prepares the figures; when it is Done the operator's
// closing screen opens on them. With any other answer a message tells why, and the panel stays
// open with the cursor back on the date.
void FechamentoSigaClick(CounterContext& counter)
{
    TillPanels& c = tillPanels(counter);
    shell::HubContext& hub = c.counter.hub();
    const QDate day = shell::ParseDateText(closingDate(c)->text());
    const QString operador = c.FechamentoOperador->currentText();
    // Trimmed because the text goes into the key of the closing: a blank typed behind the number
    // would look for another till.
    const QString till = closingTill(c)->text().trimmed();
    auto refuse = [&](const QString& text) {
        ui::ShowMessageBox(nick(hub, text), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        closingDate(c)->setFocus();
    };
    switch (runClosing(hub, day, operador, till)) {
    case ClosingRun::AlreadyClosed:
        return refuse(u", Caixa ja foi fechado !!!"_s);
    case ClosingRun::NoRows:
        return refuse(u", não existem lançamentos para as especificações definidas verifique !!!"_s);
    case ClosingRun::Failed:
        return refuse(u", o Fechamento não foi gravado, tente de novo !!!"_s);
    case ClosingRun::MovementPending:
        return refuse(u", uma Retirada ou Entrada deste Caixa ainda não foi gravada no banco de dados: o Caixa só é fechado "
                      u"depois dela. Feche o Caixa de novo quando o banco de dados voltar a responder; se ela continuar sem "
                      u"ser gravada, veja o Log de Auditoria !!!"_s);
    case ClosingRun::Done:
        break;
    }
    {
        // The call returns when the operator leaves the screen. The braces end the screen's life
        // there, with its queries closed, before the counter goes on.
        TFechandoCaixa screen(hub, &c.tillWindow());
        screen.EditarCaixaOperador(operador);
    }
    // Leaving the screen does not mean that the till was closed, so the database is asked again
    // below. The banner comes up when the closed till is this counter's own, under the logged
    // user, and the counter is in its "Caixa" mode; closing another till or operator leaves the
    // sales line alone.
    c.PnFechamento->hide();
    // The cashier sees that the till closed takes no more sales.
    if (c.counter.modeTitle() == u"Caixa"_s && operador == shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)
        && till == c.counter.tillNumber().trimmed() && tillClosed(hub, day, operador, till))
        c.counter.showProductLine(QString::fromUtf16(kClosedTillBanner));
    focusTillEntry(c);
}

void BtFechamentoSupervisorClick(CounterContext& counter)
{
    TillPanels& c = tillPanels(counter);
    {
        TFechandoCaixa screen(c.counter.hub(), &c.tillWindow());
        // The note is shown on the supervisor's screen alone. "Gravar" writes Observacao only
        // while this panel is visible, so on the operator's screen the note stays untouched.
        screen.PnObs->show();
        c.PnUtil->hide();
        screen.EditarCaixaGerente(u"Show"_s);
    }
    focusTillEntry(c);
}

// ------------------------------------------------------------ the closing screen

TFechandoCaixa::TFechandoCaixa(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Apurado(&hub.ZivaraRede), ApuradoDet(&hub.ZivaraRede), Caixa(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"FechandoCaixa"_s);
    setWindowTitle(u"Fechamento de Caixa"_s);
    // Enter has its own meaning in each control here: the next count, the next column, or keeping
    // the balance. eventFilter decides that, and a general "Enter is Tab" would get in its way.
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    CashToolbar bar = cashToolbar(this);
    QPushButton *leave = bar.leave, *cancel = bar.cancel;
    Gravar = bar.save;
    Excluir = bar.remove;
    BtFechar = bar.add(u"BtFechar"_s, u"&Fechar Caixa"_s);
    CaixaMae = bar.add(u"CaixaMae"_s, u"Caixa Mãe"_s);
    QPushButton* balance = bar.add(u"BtSaldoForma"_s, u"&Saldo Forma Pagamento"_s);
    QPushButton* preview = bar.add(u"Imprimir"_s, u"&Preview"_s);
    bar.row->addStretch();
    layout->addLayout(bar.row);
    Excluir->setEnabled(false);
    Excluir->setVisible(shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR"_s);
    setEscapeButton(leave);

    DbgApurado = new QTableView(this);
    DbgApurado->setObjectName(u"DbgApurado"_s);
    closingModel_ = new ui::QueryGridModel(DbgApurado);
    auto dateTime = [](const db::Field& f) {
        return f.isNull() ? QString() : f.asDateTime().toString(u"dd/MM/yy hh:mm"_s);
    };
    // The company column exists only with several companies, and the columns behind it then stand
    // one place further right. For that reason the rest of the screen finds columns with columnOf
    // and fieldName instead of fixed numbers.
    std::vector<ui::GridColumn> closingColumns;
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s)
        closingColumns.push_back({u"Empresa"_s, u"Empresa"_s});
    closingColumns.push_back({u"NumeroCaixa"_s, u"Caixa"_s});
    closingColumns.push_back({u"Operador"_s, u"Operador"_s});
    closingColumns.push_back({u"Data"_s, u"Data"_s, false, 0, false,
                              [](const db::Field& f) { return f.asDate().toString(u"dd/MM/yy"_s); }});
    closingColumns.push_back({u"Abertura"_s, u"Abertura"_s, false, 0, false, dateTime});
    closingColumns.push_back({u"Fechamento"_s, u"Fechamento (Duplo Click)"_s, false, 0, false, dateTime});
    closingColumns.push_back({u"Supervisao"_s, u"Fechar (Duplo Click)"_s, false, 0, false, dateTime});
    closingColumns.push_back({u"OperadorSupervisor"_s, u"Supervisor"_s});
    closingModel_->bind(Apurado, closingColumns);
    DbgApurado->setModel(closingModel_);
    DbgApurado->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DbgApurado, 1);

    DbgApuradoDet = new QTableView(this);
    DbgApuradoDet->setObjectName(u"DbgApuradoDet"_s);
    detailModel_ = new ui::QueryGridModel(DbgApuradoDet);
    // A null is shown as a blank and a typed zero as "0,00", so the operator can tell a group
    // still to be counted from one counted as empty.
    auto amount = [](const db::Field& f) { return f.isNull() ? QString() : money(f.asFloat()); };
    detailModel_->bind(ApuradoDet, {{u"FormaPagamento"_s, u"Forma Pagamento"_s},
                                    {u"QtdeSistema"_s, u"Qtde Sistema"_s},
                                    {u"QtdeOperadora"_s, u"Qtde Operadora"_s, true},
                                    {u"QtdeDiferenca"_s, u"Qtde Diferença"_s},
                                    {u"ValorSistema"_s, u"R$ Sistema"_s, false, int(Qt::AlignRight | Qt::AlignVCenter), false, amount},
                                    {u"ValorOperadora"_s, u"R$ Operadora"_s, true, int(Qt::AlignRight | Qt::AlignVCenter), false, amount},
                                    {u"ValorDiferenca"_s, u"R$ Diferença"_s, false, int(Qt::AlignRight | Qt::AlignVCenter), false, amount}});
    // A refused value leaves typeDetail through quietAbort and does not get as far as the true,
    // which tells the grid that the text was taken.
    detailModel_->setCellEditor([this](int row, const QString& field, const QString& text) {
        typeDetail(row, field, text);
        return true;
    });
    DbgApuradoDet->setModel(detailModel_);
    for (QTableView* grid : {DbgApurado, DbgApuradoDet})
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(DbgApuradoDet, 1);

    auto* summary = new QHBoxLayout;
    summary->setObjectName(u"PnResumo"_s);
    // Makes one figure of the summary with its label. The label is named "Lb" plus the field's
    // name, and setColumnsShown finds it by that name to hide the two together. All figures start
    // read-only; the operator's balance is opened for typing below.
    auto edit = [&](const QString& name, const QString& caption) {
        auto* box = new QVBoxLayout;
        auto* label = new QLabel(caption, this);
        label->setObjectName(u"Lb"_s + name);
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        box->addWidget(label);
        box->addWidget(e);
        summary->addLayout(box);
        return e;
    };
    EdSaldoSistema = edit(u"EdSaldoSistema"_s, u"Saldo Sistema"_s);
    EdSaldoOperadora = edit(u"EdSaldoOperadora"_s, u"Saldo Operadora"_s);
    EdSaldoOperadora->setReadOnly(false);
    EdDiferencaValor = edit(u"EdDiferencaValor"_s, u"Diferença R$"_s);
    EdApuradoValor = edit(u"EdApuradoValor"_s, u"Apurado R$"_s);
    layout->addLayout(summary);
    PnObs = new QWidget(this);
    PnObs->setObjectName(u"PnObs"_s);
    auto* obs = new QVBoxLayout(PnObs);
    obs->addWidget(new QLabel(u"Observação"_s, PnObs));
    DbObs = new QPlainTextEdit(PnObs);
    DbObs->setObjectName(u"DbObs"_s);
    obs->addWidget(DbObs);
    PnObs->hide();
    layout->addWidget(PnObs);

    QObject::connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(BtFechar, &QPushButton::clicked, this, ui::guarded([this] { BtFecharClick(); }));
    // Drops what is being edited and not yet posted, then reads the detail again. Counts are
    // posted by typeDetail as they are typed, so those stay.
    QObject::connect(cancel, &QPushButton::clicked, this, ui::guarded([this] {
        Apurado.cancel();
        ApuradoDet.cancel();
        loadDetail();
    }));
    // Takes over the typed balance and, for the supervisor, the note. A closing that may no longer
    // be changed is refused by editable, with its message, before either is touched.
    QObject::connect(Gravar, &QPushButton::clicked, this, ui::guarded([this] {
        if (Apurado.isEmpty() || !editable())
            return;
        typeReportedBalance(EdSaldoOperadora->text());
        if (PnObs->isVisible()) {
            Apurado.edit();
            Apurado.fieldByName(u"Observacao"_s).setAsString(DbObs->toPlainText());
            Apurado.post();
        }
    }));
    // Rows of the model count from 0, records of the query from 1, hence the + 1 here and wherever
    // the two meet.
    QObject::connect(DbgApurado, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        ui::runGuarded([this, index] {
            Apurado.moveTo(index.row() + 1);
            closingDoubleClicked(closingModel_->fieldName(index.column()));
        });
    });
    // Keeps the detail in step with the closing chosen. When the query already stands on the row,
    // nothing is read again. The connection hangs on the selection model that setModel has
    // created, so it has to come after setModel, and giving the grid another model later would cut
    // it.
    QObject::connect(DbgApurado->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                     [this](const QModelIndex& current) {
                         if (current.isValid() && Apurado.recNo() != current.row() + 1) {
                             Apurado.moveTo(current.row() + 1);
                             loadDetail();
                         }
                     });
    QObject::connect(balance, &QPushButton::clicked, this, ui::guarded([this] { BtSaldoFormaClick(); }));
    QObject::connect(preview, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));

    PnPeriodo = new QFrame(this);
    PnPeriodo->setObjectName(u"PnFechamento"_s);
    static_cast<QFrame*>(PnPeriodo)->setFrameShape(QFrame::Box);
    // Drawn over the grids: the panel paints its own background.
    PnPeriodo->setAutoFillBackground(true);
    auto* period = new QVBoxLayout(PnPeriodo);
    period->addWidget(new QLabel(u"Fechamento Mãe"_s, PnPeriodo));
    DataInicio = new QLineEdit(PnPeriodo);
    DataInicio->setObjectName(u"DataInicio"_s);
    DataFim = new QLineEdit(PnPeriodo);
    DataFim->setObjectName(u"DataFim"_s);
    for (QLineEdit* e : {DataInicio, DataFim})
        e->setInputMask(u"99/99/9999"_s);
    period->addWidget(new QLabel(u"Data Ínicio"_s, PnPeriodo));
    period->addWidget(DataInicio);
    period->addWidget(new QLabel(u"Data Fim"_s, PnPeriodo));
    period->addWidget(DataFim);
    auto* periodGo = new QPushButton(u"Enter"_s, PnPeriodo);
    periodGo->setObjectName(u"FechamentoSiga"_s);
    auto* periodLeave = new QPushButton(u"Esc"_s, PnPeriodo);
    periodLeave->setObjectName(u"FechamentoSaida"_s);
    period->addWidget(periodGo);
    period->addWidget(periodLeave);
    PnPeriodo->hide();
    QObject::connect(CaixaMae, &QPushButton::clicked, this, ui::guarded([this] { BtCaixaMaeClick(); }));
    QObject::connect(periodGo, &QPushButton::clicked, this, ui::guarded([this] {
        motherPeriod(shell::ParseDateText(DataInicio->text()), shell::ParseDateText(DataFim->text()));
    }));
    // Esc in the period panel goes back to the list of till closings. The empty mode refills the
    // list without a second exec: the screen is already running modally.
    QObject::connect(periodLeave, &QPushButton::clicked, this, ui::guarded([this] {
        PnPeriodo->hide();
        EditarCaixaGerente(QString());
    }));
    for (QLineEdit* e : {DataInicio, DataFim})
        QObject::connect(e, &QLineEdit::returnPressed, this, ui::guarded([this, e, periodGo] {
            if (e == DataInicio)
                DataFim->setFocus();
            else
                periodGo->click();
        }));

    EdSaldoOperadora->installEventFilter(this);
    DbgApuradoDet->installEventFilter(this);
    DbgApurado->installEventFilter(this);
    // Comes after the grids, their models and the toolbar, all of which it extends. It also makes
    // the filter buttons and the list bar that setColumnsShown touches, so it has to be done
    // before any list is shown.
    buildTools();
    // A right click on a control shows its help topic.
    shell::ConnectHelpTopics(this, hub_);
    // The closing screen takes the whole screen.
    resize(1000, 700);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TFechandoCaixa::~TFechandoCaixa()
{
    // The grids let go of the datasets before these go with the screen's
    // members: the window still hides as it is destroyed, and its grids lay
    // themselves out again, reading their rows.
    for (ui::QueryGridModel* model : {closingModel_, detailModel_, cashModel_})
        if (model)
            model->bind([]() -> db::Query* { return nullptr; });
    Apurado.close();
    ApuradoDet.close();
}

// Sets what is visible from supervisor_, mother_ and filter_, so it is called again after any of
// them changes. An operator counts without seeing the system's figures, the differences or the
// supervisor's columns. A mother row stands for a company's whole day, so till, operator and
// closing time have nothing to show there.
void TFechandoCaixa::setColumnsShown()
{
    for (int col = 0; col < detailModel_->columnCount(); ++col) {
        const QString f = detailModel_->fieldName(col);
        DbgApuradoDet->setColumnHidden(col, !supervisor_ && (f == u"QtdeSistema"_s || f == u"QtdeDiferenca"_s
                                                              || f == u"ValorSistema"_s || f == u"ValorDiferenca"_s));
    }
    for (int col = 0; col < closingModel_->columnCount(); ++col) {
        const QString f = closingModel_->fieldName(col);
        DbgApurado->setColumnHidden(col, (!supervisor_ && (f == u"Supervisao"_s || f == u"OperadorSupervisor"_s))
                                             || (mother_ && (f == u"NumeroCaixa"_s || f == u"Operador"_s
                                                             || f == u"Fechamento"_s)));
    }
    // The lists and the filter are the supervisor's.
    PnUtil->setVisible(supervisor_);
    FiltroOn->setVisible(supervisor_ && !filter_.isEmpty());
    FiltroOff->setVisible(supervisor_ && filter_.isEmpty());
    // Hiding the difference does more than hide a figure: eventFilter looks at whether
    // EdDiferencaValor is visible to tell the operator's screen from the supervisor's.
    for (QLineEdit* e : {EdSaldoSistema, EdDiferencaValor}) {
        e->setVisible(supervisor_);
        findChild<QLabel*>(u"Lb"_s + e->objectName())->setVisible(supervisor_);
    }
}

// The operator's screen: lists his closings not yet closed, newest day first, loads the detail of
// the first and runs modally until he leaves.
void TFechandoCaixa::EditarCaixaOperador(const QString& operador)
{
    supervisor_ = false;
    CaixaMae->setEnabled(false);
    // The operator's open closings; one he closes here stays listed.
    operatorList_ = u"select * from apurado where Operador="_s + db::quote(operador)
                    + u" and (Fechamento is null%1) order by Data desc"_s;
    // This list is not opened by listClosings, so the table and the condition are noted by hand. A
    // click on a title builds its sorted query from these two.
    closingTable_ = u"apurado"_s;
    closingWhere_ = u"Operador="_s + db::quote(operador) + u" and Fechamento is null"_s;
    // The %1 in the list's text is a place for more closings. It is empty at first, which leaves
    // "(Fechamento is null)"; BtFecharClick fills it with " or Recno in (...)" for those closed on
    // this screen.
    Apurado.open(operatorList_.arg(QString()));
    closingModel_->reload();
    setColumnsShown();
    QFont big = DbgApuradoDet->font();
    big.setPointSize(16);
    DbgApuradoDet->setFont(big);
    Apurado.first();
    loadDetail();
    exec();
}

// The supervisor's list: the till closings he has not signed yet. "Show" also runs the screen
// modally. With any other mode the list is only refilled, which is how the way back from the
// mother till and a cancelled filter use it while the screen is already running.
void TFechandoCaixa::EditarCaixaGerente(const QString& mode)
{
    supervisor_ = true;
    mother_ = false;
    CaixaMae->setText(u"Caixa Mãe"_s);
    CaixaMae->setEnabled(true);
    // The button belongs to the operator's screen. A supervisor closes or signs by a double click
    // on the Fechamento or Supervisao column, see closingDoubleClicked.
    BtFechar->setEnabled(false);
    listClosings(u"apurado"_s, u"Supervisao is null"_s, u"Data desc"_s);
    setColumnsShown();
    setWindowTitle(u" Fechamento de Caixa - "_s + QString::number(Apurado.recordCount()) + u" Itens"_s);
    Apurado.first();
    loadDetail();
    DbgApurado->setFocus();
    if (mode == u"Show"_s)
        exec();
}

// Reads the detail of the closing that Apurado stands on, then brings columns, summary and colour
// in line. Call it whenever Apurado is opened or moved by code. With an empty list the detail is
// closed and the summary cleared.
void TFechandoCaixa::loadDetail()
{
    if (Apurado.isEmpty()) {
        ApuradoDet.close();
        detailModel_->reload();
        showSummary();
        return;
    }
    // A mother row is found by company and day alone; a till closing needs till and operator as
    // well. mother_ must therefore already match the list that was opened. detailOrder_ is the
    // column title last clicked, kept from one closing to the next.
    if (mother_)
        ApuradoDet.open(u"select * from apuradomaedet where Empresa="_s + db::quote(Apurado.textOf(u"Empresa"_s))
                        + u" and Data="_s + quotedSqlDate(Apurado.fieldByName(u"Data"_s).asDate())
                        + u" order by "_s + detailOrder_);
    else
        ApuradoDet.open(u"select * from apuradodet where Empresa="_s + db::quote(Apurado.textOf(u"Empresa"_s))
                        + u" and NumeroCaixa="_s + db::quote(Apurado.textOf(u"NumeroCaixa"_s)) + u" and Operador="_s
                        + db::quote(Apurado.textOf(u"Operador"_s)) + u" and Data="_s
                        + quotedSqlDate(Apurado.fieldByName(u"Data"_s).asDate()) + u" order by "_s + detailOrder_);
    // The order counts: the model takes up the newly opened rows first, and the summary adds up
    // these same rows.
    detailModel_->reload();
    setColumnsShown();
    showSummary();
    colourDetail();
}

void TFechandoCaixa::showSummary()
{
    const bool any = Apurado.isOpen() && !Apurado.isEmpty();
    if (!any) {
        for (QLineEdit* e : {EdSaldoSistema, EdSaldoOperadora, EdDiferencaValor, EdApuradoValor})
            e->clear();
        shownBalance_.clear();
        DbObs->setPlainText(QString());
        return;
    }
    // The figures follow the rows listed and what is typed into them: the
    // system's balance is the sum of the rows, the operator's the balance
    // typed or else what the counts add up to, the safe's the count of the
    // safe's group or else the system's, and the difference of a closing
    // still open is taken from these as they stand.
    const Counts c = counts();
    const double system = systemBalance();
    EdSaldoSistema->setText(money(system));
    const std::optional<double> reported = reportedOrCounted();
    // The text exactly as shown is kept, because typeReportedBalance compares the field with it to
    // see whether the operator has changed anything.
    shownBalance_ = reported ? money(*reported) : QString();
    EdSaldoOperadora->setText(shownBalance_);
    const db::Field stored = Apurado.fieldByName(u"DiferencaValor"_s);
    // A mother row is open until a supervisor signs it, a till closing until Fechamento is set.
    // Once closed, the difference stored at that moment is shown instead of one reckoned anew.
    const bool open = mother_ ? Apurado.fieldByName(u"Supervisao"_s).isNull() : Apurado.fieldByName(u"Fechamento"_s).isNull();
    if (open && reported)
        EdDiferencaValor->setText(money(roundedDifference(system, *reported)));
    else
        EdDiferencaValor->setText(stored.isNull() ? QString() : money(stored.asFloat()));
    const db::Field safe = Apurado.fieldByName(u"ApuradoValor"_s);
    // Three sources in turn: the operator's count of the safe's group, shown without its sign; the
    // ApuradoValor stored with the closing; and 0,00 when there is neither.
    EdApuradoValor->setText(money(c.safe ? std::fabs(*c.safe) : safe.isNull() ? 0.0 : safe.asFloat()));
    DbObs->setPlainText(Apurado.textOf(u"Observacao"_s));
}

// Adds up the detail in one pass: the system's total, what the counts amount to, and the count of
// the safe's group. The pass moves the query through all its rows and puts it back on the row it
// came from, so it can be called while the grid is in use.
TFechandoCaixa::Counts TFechandoCaixa::counts()
{
    Counts c;
    if (!ApuradoDet.isOpen())
        return c;
    const int at = ApuradoDet.recNo();
    std::vector<std::pair<QString, double>> typed;
    for (ApuradoDet.first(); !ApuradoDet.eof(); ApuradoDet.next()) {
        c.system += ApuradoDet.fieldByName(u"ValorSistema"_s).asFloat();
        const db::Field counted = ApuradoDet.fieldByName(u"ValorOperadora"_s);
        // Rows not counted add to the system's total but not to the counts. If no row is counted,
        // `counted` stays empty, which is something other than a counted balance of zero.
        if (counted.isNull())
            continue;
        const QString group = ApuradoDet.textOf(u"FormaPagamento"_s);
        typed.emplace_back(group, counted.asFloat());
        if (group == kSafeGroup)
            c.safe = counted.asFloat();
    }
    // Done after the pass, since countedBalance needs the sign of the complete system balance.
    // Rounding to four decimals first keeps a remainder such as -0,0000001 from passing for a
    // negative balance and turning the sum round.
    if (!typed.empty())
        c.counted = countedBalance(typed, shell::RoundByPrecision(4, c.system));
    if (at > 0)
        ApuradoDet.moveTo(at);
    return c;
}

double TFechandoCaixa::systemBalance()
{
    // The rows listed are the system's figures: their sum is its balance.
    return ApuradoDet.isOpen() && !ApuradoDet.isEmpty() ? shell::RoundByPrecision(4, counts().system)
                                                        : Apurado.fieldByName(u"SaldoSistema"_s).asFloat();
}

// A balance typed by the operator wins over his counts; without one the counts add up to it. If
// neither exists the answer is empty, and showSummary then leaves the balance blank.
std::optional<double> TFechandoCaixa::reportedOrCounted()
{
    if (!Apurado.fieldByName(u"SaldoOperadora"_s).isNull())
        return Apurado.fieldByName(u"SaldoOperadora"_s).asFloat();
    return counts().counted;
}

// Goes by the difference stored with the closing, not by the one showSummary works out while
// counting. The grid therefore does not turn red with a count typed, but when a stored difference
// above the limit is loaded or written.
void TFechandoCaixa::colourDetail()
{
    const bool red = Apurado.isOpen() && !Apurado.isEmpty()
                     && differenceShown(Apurado.fieldByName(u"DiferencaValor"_s).asFloat());
    QPalette p = DbgApuradoDet->palette();
    p.setColor(QPalette::Base, red ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::Base));
    DbgApuradoDet->setPalette(p);
    // The cell rule set in buildTools reads this property as it draws: on a red grid it leaves out
    // the light blue of the even rows, which would otherwise cover the red.
    DbgApuradoDet->setProperty("differenceShown", red);
    DbgApuradoDet->viewport()->update();
}

// Says whether the current closing may still be changed and shows the reason itself when not, so
// callers simply stop. Signed by a supervisor, it is fixed for all. Closed but unsigned, it is
// fixed for the operator only, and the supervisor can still correct it. An empty list answers
// false without a message.
bool TFechandoCaixa::editable()
{
    if (Apurado.isEmpty())
        return false;
    QString refusal;
    if (mother_ && !Apurado.fieldByName(u"Supervisao"_s).isNull())
        refusal = u" este Caixa Mãe já foi Fechado impossível fazer alterações !!!"_s;
    else if (!Apurado.fieldByName(u"Supervisao"_s).isNull())
        refusal = u" este caixa já foi Fechado Pelo Supervisor impossível fazer alterações !!!"_s;
    else if (!mother_ && !Apurado.fieldByName(u"Fechamento"_s).isNull() && !supervisor_)
        refusal = u" este caixa já foi Fechado impossível fazer alterações !!!"_s;
    if (refusal.isEmpty())
        return true;
    ui::ShowMessageBox(nick(hub_, refusal), u"Atenção"_s, u"OK"_s);
    return false;
}

// Stores one typed count with its difference and posts it at once, so a count does not wait for
// "Gravar". The query is moved to the edited row first, because it may be standing on another.
void TFechandoCaixa::typeDetail(int row, const QString& field, const QString& text)
{
    if (!editable() || !ApuradoDet.moveTo(row + 1))
        ui::quietAbort();
    const QString typed = shell::TypedAmountText(text);
    ApuradoDet.edit();
    // Quantities are whole numbers: 5 in the system and 3 counted leave a difference of 2. A text
    // that cannot be read as a whole number counts as 0.
    if (field == u"QtdeOperadora"_s) {
        const qint64 counted = typed.toLongLong();
        ApuradoDet.fieldByName(u"QtdeOperadora"_s).setAsInteger(counted);
        ApuradoDet.fieldByName(u"QtdeDiferenca"_s)
            .setAsInteger(ApuradoDet.fieldByName(u"QtdeSistema"_s).asInteger() - counted);
    } else {
        // Amounts follow detailDifference, so a withdrawal may be typed with or without its minus.
        // runClosing and BtFecharClick use the same function and arrive at the same figure.
        const double counted = shell::ParseFloatText(typed);
        ApuradoDet.fieldByName(u"ValorOperadora"_s).setAsFloat(counted);
        ApuradoDet.fieldByName(u"ValorDiferenca"_s)
            .setAsFloat(detailDifference(ApuradoDet.textOf(u"FormaPagamento"_s),
                                         ApuradoDet.fieldByName(u"ValorSistema"_s).asFloat(), counted));
    }
    ApuradoDet.post();
    detailModel_->refreshCurrent();
    // Each count can move the operator's balance, the difference and the safe's figure, so they
    // are all worked out again.
    showSummary();
}

// Moves the counting on: from a row's quantity to its amount, from the amount to the quantity one
// row down. On the last row the amount leads back to that row's own quantity. With no current cell
// it starts at the first row's amount, the index -1 being raised to 0.
void TFechandoCaixa::nextCountCell()
{
    // The count just kept is in the summary before the cell moves on.
    ui::QueryGridModel::runAllPendingEdits();
    const QModelIndex at = DbgApuradoDet->currentIndex();
    const int qty = detailModel_->columnOf(u"QtdeOperadora"_s), value = detailModel_->columnOf(u"ValorOperadora"_s);
    if (at.column() == value)
        DbgApuradoDet->setCurrentIndex(detailModel_->index(std::min(at.row() + 1, detailModel_->rowCount() - 1), qty));
    else
        DbgApuradoDet->setCurrentIndex(detailModel_->index(std::max(at.row(), 0), value));
    DbgApuradoDet->setFocus();
}

void TFechandoCaixa::typeReportedBalance(const QString& text)
{
    // The balance shown as the counts add up, left as it is, stays theirs:
    // a count typed later still moves it. An empty field is no balance.
    const QString typed = text.trimmed();
    // Example: the counts add up to 250,00 and the field shows it. Enter on the unchanged text
    // stores nothing, and the next count still moves the figure. After 240,00 is typed, that is
    // stored and later counts leave it alone.
    const bool followsCounts = Apurado.fieldByName(u"SaldoOperadora"_s).isNull() && typed == shownBalance_;
    if (followsCounts || !editable())
        return;
    Apurado.edit();
    // An emptied field is stored as null, and the balance follows the counts again. A typed 0 is a
    // balance of zero and stays.
    if (typed.isEmpty())
        Apurado.fieldByName(u"SaldoOperadora"_s).setNull();
    else
        Apurado.fieldByName(u"SaldoOperadora"_s).setAsFloat(shell::ParseFloatText(typed));
    Apurado.post();
    showSummary();
}

// For the close itself a number is needed: with neither a typed balance nor a count, it is zero.
double TFechandoCaixa::reportedBalance() { return reportedOrCounted().value_or(0); }

// The operator's close. What is still being typed is taken in first, then he is asked, then
// differences, balance and closing time are written together. If the write fails the method ends
// there: the closing is still open in the database and can be closed again.
void TFechandoCaixa::BtFecharClick()
{
    if (Apurado.isEmpty())
        return;
    // A count still in its cell is kept before the close.
    ui::takeTypedText(this);
    ui::QueryGridModel::runAllPendingEdits();
    if (ui::ShowMessageBox(nick(hub_, u", Deseja Realmente Fechar seu Caixa ?"_s), u"Responda-me"_s, u"?"_s) != u"SIM"_s) {
        EdSaldoOperadora->setFocus();
        return;
    }
    if (!editable())
        return;
    // A balance typed without Enter is taken over here, before the differences are worked out. If
    // it only repeats the sum of the counts, typeReportedBalance leaves it unstored.
    if (!EdSaldoOperadora->text().trimmed().isEmpty())
        typeReportedBalance(EdSaldoOperadora->text());
    // Every difference and the close in one write.
    const QString recno = Apurado.textOf(u"Recno"_s);
    std::vector<QString> updates;
    for (ApuradoDet.first(); !ApuradoDet.eof(); ApuradoDet.next())
        updates.push_back(u"update apuradodet set ValorDiferenca="_s
                          + sqlNumber(detailDifference(ApuradoDet.textOf(u"FormaPagamento"_s),
                                                       ApuradoDet.fieldByName(u"ValorSistema"_s).asFloat(),
                                                       ApuradoDet.fieldByName(u"ValorOperadora"_s).asFloat()))
                          + u" where Recno="_s + ApuradoDet.textOf(u"Recno"_s));
    // Worked out once, before the write, so the closing row and the message after it carry the
    // same three figures.
    const double reported = reportedBalance();
    const double system = systemBalance();
    const double difference = roundedDifference(system, reported);
    updates.push_back(u"update apurado set SaldoSistema="_s + sqlNumber(system) + u", SaldoOperadora="_s
                      + sqlNumber(reported) + u", DiferencaValor="_s + sqlNumber(difference) + u", Fechamento="_s
                      + db::quote(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)) + u" where Recno="_s
                      + recno);
    // These statements go past the two queries of the screen, which still hold the old rows. That
    // is why the list and the detail are both opened again once the write has succeeded.
    const bool written = data::run(data::moduleOf(hub_), u"Fechamento de Caixa"_s,
                                                     [&](db::WriteStatements& w) {
                                                         for (const QString& u : updates)
                                                             w.exec(u);
                                                     });
    if (!written)
        return;
    ui::ShowMessageBox(nick(hub_, u", Caixa Fechado. Total Informado "_s + shell::FormatMoneyText(reported)
                                      + u", Diferença "_s + shell::FormatMoneyText(difference) + u"."_s),
                       u"Fechamento de Caixa"_s, u"OK"_s, 0, differenceShown(difference) ? ui::clRed : ui::clYellow);
    // Remembers the place in the list for after the reopening. The closing just closed no longer
    // meets "Fechamento is null" and would drop out, so its Recno joins the list's condition:
    // after 12 and 15 it ends in " or Recno in (12,15)". The operator keeps seeing what he has
    // closed on this screen.
    const int at = Apurado.recNo();
    closedHere_ << recno;
    if (supervisor_)
        Apurado.open();
    else
        Apurado.open(operatorList_.arg(u" or Recno in ("_s + closedHere_.join(u',') + u")"_s));
    closingModel_->reload();
    Apurado.moveTo(at);
    loadDetail();
}

// A double click on Fechamento closes the till closing, one on Supervisao signs it as supervisor,
// and other columns do nothing. Unlike BtFecharClick, this asks no question and writes the
// closing's own row through the query, leaving the detail rows as they are.
void TFechandoCaixa::closingDoubleClicked(const QString& field)
{
    if (Apurado.isEmpty())
        return;
    // Open to the operator and the supervisor. As editable lets a supervisor into a closed but
    // unsigned closing, his double click works the figures out again and sets a new closing time.
    // The mother list hides this column.
    if (field == u"Fechamento"_s) {
        if (!editable())
            return;
        const double reported = reportedBalance();
        const double system = systemBalance();
        Apurado.edit();
        Apurado.fieldByName(u"SaldoSistema"_s).setAsFloat(system);
        Apurado.fieldByName(u"SaldoOperadora"_s).setAsFloat(reported);
        Apurado.fieldByName(u"DiferencaValor"_s).setAsFloat(roundedDifference(system, reported));
        Apurado.fieldByName(u"Fechamento"_s).setAsDateTime(QDateTime::currentDateTime());
        Apurado.post();
    } else if (field == u"Supervisao"_s && supervisor_) {
        if (!editable())
            return;
        // A mother row can be signed only when each of its groups has an amount typed, a zero
        // included. At the first one without, the message comes up and nothing is written.
        if (mother_) {
            for (ApuradoDet.first(); !ApuradoDet.eof(); ApuradoDet.next())
                if (ApuradoDet.fieldByName(u"ValorOperadora"_s).isNull()) {
                    ui::ShowMessageBox(nick(hub_, u" ainda existem lançamentos a serem conferidos !!!"_s), u"Atenção"_s,
                                       u"OK"_s);
                    // The row is taken while the query still stands on the uncounted group, and
                    // the cursor is then put on it.
                    const int row = ApuradoDet.recNo() - 1;
                    DbgApuradoDet->setFocus();
                    DbgApuradoDet->setCurrentIndex(detailModel_->index(row, 0));
                    return;
                }
            Apurado.edit();
            Apurado.fieldByName(u"DiferencaValor"_s)
                .setAsFloat(balanceDifference(Apurado.fieldByName(u"SaldoSistema"_s).asFloat(),
                                              Apurado.fieldByName(u"SaldoOperadora"_s).asFloat()));
        }
        Apurado.edit();
        // The signature: from now on editable refuses changes to all, the signing supervisor too.
        // A signed mother row is also kept by the next buildMotherTill, and a signed till closing
        // drops out of the default list when that is read again.
        Apurado.fieldByName(u"Supervisao"_s).setAsDateTime(QDateTime::currentDateTime());
        Apurado.fieldByName(u"OperadorSupervisor"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario));
        Apurado.post();
    } else {
        return;
    }
    closingModel_->refreshCurrent();
    showSummary();
    colourDetail();
}

// Prints the current till closing on the roll printer. The mother till has no such receipt, so the
// call returns without a word there.
void TFechandoCaixa::SigaImpressaoClick()
{
    if (Apurado.isEmpty() || mother_)
        return;
    ClosingPrint p;
    p.company = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    p.till = Apurado.textOf(u"NumeroCaixa"_s);
    p.operador = Apurado.textOf(u"Operador"_s);
    // One reading of the clock for date and time, so the two cannot fall on either side of
    // midnight. It is the moment of printing; opening and closing times come from the closing
    // itself.
    const QDateTime now = QDateTime::currentDateTime();
    p.date = now.date().toString(u"dd/MM/yyyy"_s);
    p.time = now.time().toString(u"hh:mm:ss"_s);
    auto stamp = [&](const char* field) {
        const db::Field f = Apurado.fieldByName(QLatin1String(field));
        return f.isNull() ? QString() : f.asDateTime().toString(u"dd/MM/yy hh:mm"_s);
    };
    p.abertura = stamp("Abertura");
    p.fechamento = stamp("Fechamento");
    // The receipt carries the operator's counts, not the system's figures, in the order in which
    // the detail is sorted on the screen.
    for (ApuradoDet.first(); !ApuradoDet.eof(); ApuradoDet.next())
        p.lines.push_back({ApuradoDet.textOf(u"FormaPagamento"_s), ApuradoDet.fieldByName(u"QtdeOperadora"_s).asInteger(),
                           ApuradoDet.fieldByName(u"ValorOperadora"_s).asFloat()});
    p.saldoOperadora = Apurado.fieldByName(u"SaldoOperadora"_s).asFloat();
    // A negative setting would make no sense as a number of decimals and is raised to 0.
    p.decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    RawReceiptPrinter printer(hub_);
    printer.takeDefaultPrinter();
    printer.print(closingPrintLines(p));
}

// One button for both ways: from the mother till it leads back to the till closings, from there it
// opens the panel for the period, set to today at both ends.
void TFechandoCaixa::BtCaixaMaeClick()
{
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    DataInicio->setText(today);
    DataFim->setText(today);
    if (mother_) {
        EditarCaixaGerente(QString());
        return;
    }
    // Sized before it is moved, because its place in the middle is worked out from its own width
    // and height.
    PnPeriodo->adjustSize();
    PnPeriodo->move((width() - PnPeriodo->width()) / 2, (height() - PnPeriodo->height()) / 2);
    PnPeriodo->show();
    PnPeriodo->raise();
    DataInicio->setFocus();
}

// Builds the mother till of the period and lists it. If the build fails the message says so, and
// the list still opens with the rows the table already holds. A period without closings is no
// failure: the list is simply whatever is there, perhaps empty.
void TFechandoCaixa::motherPeriod(const QDate& first, const QDate& last)
{
    if (buildMotherTill(hub_, first, last) < 0)
        ui::ShowMessageBox(nick(hub_, u", o Caixa Mãe não foi gravado, tente de novo !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
    PnPeriodo->hide();
    // Set before the list is read: setColumnsShown, loadDetail and editable all choose between
    // till closing and mother row by this flag.
    mother_ = true;
    supervisor_ = true;
    CaixaMae->setText(u"Voltar Caixa Local"_s);
    BtFechar->setEnabled(false);
    setWindowTitle(u" Caixa Mãe de "_s + first.toString(u"dd/MM/yyyy"_s) + u" até "_s + last.toString(u"dd/MM/yyyy"_s));
    listClosings(u"apuradomae"_s, u"Data between "_s + quotedSqlDate(first) + u" and "_s + quotedSqlDate(last), u"Data desc, Empresa"_s);
    setColumnsShown();
    Apurado.first();
    loadDetail();
    DbgApurado->setFocus();
}

// ------------------------------------------------------------ lists, filter, sorting and print

namespace {

// Makes a hidden, framed panel that lies over the grids and paints its own background so they do
// not show through. Its layout is a vertical one with the title on top; buildTools relies on that
// when it casts the layout to add fields and buttons.
QFrame* floatingPanel(QWidget* screen, const QString& name, const QString& title)
{
    auto* panel = new QFrame(screen);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(panel);
    auto* caption = new QLabel(title, panel);
    caption->setObjectName(u"Lb"_s + name);
    v->addWidget(caption);
    panel->hide();
    return panel;
}

} // namespace

void TFechandoCaixa::buildTools()
{
    // The list panel over the whole screen.
    PnCuca = new QFrame(this);
    PnCuca->setObjectName(u"PnCuca"_s);
    PnCuca->setAutoFillBackground(true);
    auto* cuca = new QVBoxLayout(PnCuca);
    auto* cucaTop = new QHBoxLayout;
    auto* cucaTitle = new QLabel(PnCuca);
    cucaTitle->setObjectName(u"LbCuca"_s);
    QFont bold = cucaTitle->font();
    bold.setBold(true);
    cucaTitle->setFont(bold);
    CbForma = new QComboBox(PnCuca);
    CbForma->setObjectName(u"CbForma"_s);
    CbForma->setMinimumWidth(200);
    // Hidden until the list by payment form is shown. showCashList also reads its visibility to
    // see whether that list is already open.
    CbForma->hide();
    auto* cucaLeave = ui::button(PnCuca, u"BtSaidaCuca"_s, u"Esc"_s, Qt::NoFocus);
    cucaTop->addWidget(cucaTitle);
    cucaTop->addWidget(CbForma);
    cucaTop->addStretch();
    cucaTop->addWidget(cucaLeave);
    cuca->addLayout(cucaTop);
    DbgCuca = new QTableView(PnCuca);
    DbgCuca->setObjectName(u"DbgCuca"_s);
    DbgCuca->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgCuca->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgCuca->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Brings the grid's keys to eventFilter, where Escape closes the list panel instead of the
    // screen.
    DbgCuca->installEventFilter(this);
    cuca->addWidget(DbgCuca, 1);
    PnCuca->hide();
    // The grid of this panel serves two models: this one shows cash-book rows, balanceModel_ the
    // totals per form. Whoever opens the panel sets the one it needs, and BtSaidaCucaClick puts
    // this one back.
    cashModel_ = new ui::QueryGridModel(DbgCuca);
    const auto amount = [](const db::Field& f) { return f.isNull() ? QString() : money(f.asFloat()); };
    cashModel_->bind(Caixa, {{u"DataHoraEmissao"_s, u"Data e Hora"_s, false, 0, false,
                              [](const db::Field& f) { return f.isNull() ? QString() : f.asDateTime().toString(u"dd/MM/yy hh:mm"_s); }},
                             {u"Cliente"_s, u"Cliente"_s},
                             {u"FormaPagamento"_s, u"Forma Pagamento"_s},
                             {u"Vendedor"_s, u"Forma Pagamento"_s},
                             {u"Operador"_s, u"Operador"_s},
                             {u"NumeroCaixa"_s, u"Cx"_s},
                             {u"Valor"_s, u"Valor"_s, false, int(Qt::AlignRight | Qt::AlignVCenter), false, amount}});
    balanceModel_ = new QStandardItemModel(DbgCuca);
    QObject::connect(cucaLeave, &QPushButton::clicked, this, [this] { BtSaidaCucaClick(); });
    // Qt sends activated when the user picks an entry, not when code sets the index. showCashList
    // can therefore choose the entry itself without being called again.
    QObject::connect(CbForma, &QComboBox::activated, this, ui::guarded([this] { showCashList(CashList::Forma); }));

    // The supervisor's lists.
    auto* util = new QFrame(this);
    util->setObjectName(u"PnUtil"_s);
    auto* utilRow = new QHBoxLayout(util);
    utilRow->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* name;
        const char16_t* caption;
        CashList list;
    } lists[] = {{"BtRetiradas", u"&Retiradas", CashList::Retiradas},
                 {"BtEntradas", u"&Entradas", CashList::Entradas},
                 {"BtTroca", u"&Troca de Mercadoria", CashList::Trocas},
                 {"BtFormaPagamento", u"Forma de Pa&gamento", CashList::Forma}};
    for (const auto& l : lists) {
        QPushButton* b = ui::button(util, QString::fromLatin1(l.name), QString::fromUtf16(l.caption), Qt::NoFocus);
        utilRow->addWidget(b);
        // Copied for the button's handler, which runs long after this loop and its table have
        // gone.
        const CashList which = l.list;
        QObject::connect(b, &QPushButton::clicked, this, ui::guarded([this, which] { showCashList(which); }));
    }
    utilRow->addStretch();
    // Place 1 is right below the toolbar, which stays at place 0, where the next lines look for
    // it.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, util);
    PnUtil = util;
    PnUtil->hide();

    // The filter: two toolbar buttons of one caption, the one of an active
    // filter shown while it is.
    auto* toolbar = static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout();
    FiltroOff = ui::button(this, u"FiltroOff"_s, u"&Filtro"_s, Qt::NoFocus);
    FiltroOn = ui::button(this, u"FiltroOn"_s, u"&Filtro"_s, Qt::NoFocus);
    FiltroOn->setStyleSheet(u"background: #FFFF00"_s);
    FiltroOn->hide();
    // The last item of the toolbar is the stretch added in the constructor. Inserting at count() -
    // 1 puts the button before it, so the buttons stay together on the left.
    static_cast<QHBoxLayout*>(toolbar)->insertWidget(toolbar->count() - 1, FiltroOff);
    static_cast<QHBoxLayout*>(toolbar)->insertWidget(toolbar->count() - 1, FiltroOn);
    for (QPushButton* b : {FiltroOff, FiltroOn})
        QObject::connect(b, &QPushButton::clicked, this, ui::guarded([this] { FiltroOnClick(); }));
    auto* filter = floatingPanel(this, u"PnFiltro"_s, u"Filtrar"_s);
    PnFiltro = filter;
    auto* form = new QGridLayout;
    int row = 0;
    // One line of the filter form: label, field, and the next grid row for the one after. The
    // event filter is what gives the field its Enter and Esc.
    auto field = [&](const QString& name, const QString& caption, const QString& mask) {
        auto* e = new QLineEdit(filter);
        e->setObjectName(name);
        if (!mask.isEmpty())
            e->setInputMask(mask);
        form->addWidget(new QLabel(caption, filter), row, 0);
        form->addWidget(e, row++, 1);
        e->installEventFilter(this);
        return e;
    };
    FtEmpresa = field(u"FtEmpresa"_s, u"Empresa"_s, {});
    FtData = field(u"FtData"_s, u"Data"_s, u"99/99/9999"_s);
    FtOperador = field(u"FtOperador"_s, u"Operador"_s, {});
    FtNumeroCaixa = field(u"FtNumeroCaixa"_s, u"Num Caixa"_s, {});
    static_cast<QVBoxLayout*>(filter->layout())->addLayout(form);
    auto* filterButtons = new QHBoxLayout;
    QPushButton* go = ui::button(filter, u"SigaFiltro"_s, u"&Filtro"_s, Qt::NoFocus);
    QPushButton* cancelFilter = ui::button(filter, u"CancelaFiltro"_s, u"Cancelar"_s, Qt::NoFocus);
    QPushButton* leaveFilter = ui::button(filter, u"SaidaFiltrar"_s, u"Esc"_s, Qt::NoFocus);
    for (QPushButton* b : {go, cancelFilter, leaveFilter})
        filterButtons->addWidget(b);
    static_cast<QVBoxLayout*>(filter->layout())->addLayout(filterButtons);
    QObject::connect(go, &QPushButton::clicked, this, ui::guarded([this] { SigaFiltroClick(); }));
    QObject::connect(cancelFilter, &QPushButton::clicked, this, ui::guarded([this] { CancelaFiltroClick(); }));
    QObject::connect(leaveFilter, &QPushButton::clicked, this, [this] { SaidaFiltrarClick(); });

    // "&Data": the calendar.
    auto* calendar = ui::button(this, u"Calendario"_s, u"&Data"_s, Qt::NoFocus);
    static_cast<QHBoxLayout*>(toolbar)->insertWidget(toolbar->count() - 1, calendar);
    QObject::connect(calendar, &QPushButton::clicked, this,
                     ui::guarded([this] { shell::ShowCalendarPopup(hub_, nullptr, shell::FieldTarget{}, 0, 0); }));

    // Protected cells grey with white text, even rows light blue (not on a
    // detail shown red), the current cell yellow.
    const auto cellRule = [](QTableView* grid, ui::QueryGridModel* model, const QStringList* protectedFields) {
        // The model asks this rule for each cell and role as it draws. The property is read at
        // that moment, so colourDetail needs no more than a repaint. Rows count from 0, so row + 1
        // being even means the second, fourth and so on. The pointer is to a list of this file
        // that outlives both grids.
        model->setCellRule([grid, model, protectedFields](int row, int column, int role) -> QVariant {
            if (row < 0)
                return {};
            const bool grey = protectedFields->contains(model->fieldName(column));
            if (role == Qt::BackgroundRole) {
                if (grey)
                    return ui::toQColor(ui::TColor(5724000));
                if ((row + 1) % 2 == 0 && !grid->property("differenceShown").toBool())
                    return ui::toQColor(ui::TColor(16773087));
            }
            if (role == Qt::ForegroundRole && grey)
                return QColor(Qt::white);
            return {};
        });
        QPalette p = grid->palette();
        p.setColor(QPalette::Highlight, QColor(0xFF, 0xFF, 0x00));
        p.setColor(QPalette::HighlightedText, Qt::black);
        grid->setPalette(p);
    };
    cellRule(DbgApurado, closingModel_, &kProtectedClosing);
    cellRule(DbgApuradoDet, detailModel_, &kProtectedDetail);
    // Replaces the choice of whole rows made in the constructor: Enter goes through this grid cell
    // by cell, and the yellow has to mark the cell it has reached.
    DbgApurado->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The list opens ordered by day, so that title is marked from the start; in the detail none is
    // marked until one is clicked.
    shell::ColorGridTitles(DbgApurado, kTitleColour, ui::clBlack, closingModel_->columnOf(u"Data"_s));
    shell::ColorGridTitles(DbgApuradoDet, kTitleColour, ui::clBlack, -1);

    // The title clicks.
    for (QTableView* grid : {DbgApurado, DbgApuradoDet}) {
        grid->horizontalHeader()->setSectionsClickable(true);
        QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid](int column) {
            ui::runGuarded([&] { grid == DbgApurado ? DbgApuradoTitleClick(column) : DbgApuradoDetTitleClick(column); });
        });
    }

    // The print panel.
    auto* print = floatingPanel(this, u"PnImpressao"_s, u"Impressão"_s);
    PnImpressao = print;
    auto* choice = new QRadioButton(u"Impressora não Fiscal"_s, print);
    choice->setObjectName(u"RgImpressao"_s);
    choice->setChecked(true);
    // The single choice holds the focus while the print panel is open, so its Enter and Esc arrive
    // in eventFilter, which prints or closes the panel.
    choice->installEventFilter(this);
    print->layout()->addWidget(choice);
    auto* printButtons = new QHBoxLayout;
    QPushButton* printGo = ui::button(print, u"SigaImpressao"_s, u"Enter"_s, Qt::NoFocus);
    QPushButton* printLeave = ui::button(print, u"SaidaImpressao"_s, u"Esc"_s, Qt::NoFocus);
    printButtons->addWidget(printGo);
    printButtons->addWidget(printLeave);
    static_cast<QVBoxLayout*>(print->layout())->addLayout(printButtons);
    QObject::connect(printGo, &QPushButton::clicked, this, ui::guarded([this] { SigaImpressaoClick(); }));
    QObject::connect(printLeave, &QPushButton::clicked, this, [this] {
        PnImpressao->hide();
        DbgApurado->setFocus();
    });
}

// Sized first, since the middle is worked out from the panel's size. A panel taller than the
// window starts at its top edge, so its title stays in sight.
void TFechandoCaixa::showPanelCentred(QWidget* panel, QWidget* focus)
{
    panel->adjustSize();
    panel->move((width() - panel->width()) / 2, std::max(0, (height() - panel->height()) / 2));
    panel->show();
    panel->raise();
    focus->setFocus();
}

// Opens a list of closings and remembers table and condition, from which a click on a title can
// list the same rows in another order. The condition is SQL text, so values in it must be quoted
// already. The detail is not loaded: callers go to the first row and call loadDetail.
void TFechandoCaixa::listClosings(const QString& table, const QString& where, const QString& order)
{
    closingTable_ = table;
    closingWhere_ = where;
    Apurado.open(u"select * from "_s + table + (where.isEmpty() ? QString() : u" where "_s + where) + u" order by "_s + order);
    closingModel_->reload();
}

// The current row as a key into the cash book. For a mother row, operator and till have no meaning
// and closingScopeCondition does not use them. The list must not be empty.
ClosingScope TFechandoCaixa::currentScope() const
{
    return {mother_, Apurado.textOf(u"Empresa"_s), Apurado.textOf(u"Operador"_s), Apurado.textOf(u"NumeroCaixa"_s),
            Apurado.fieldByName(u"Data"_s).asDate()};
}

// Shows the cash-book rows behind the current closing or mother row, narrowed to one kind, on the
// panel over the whole screen. The four kinds share one grid, with titles and columns set to suit.
void TFechandoCaixa::showCashList(CashList which)
{
    if (!Apurado.isOpen() || Apurado.isEmpty())
        return;
    QString condition, title;
    switch (which) {
    case CashList::Retiradas:
        condition = u"FormaPagamento like '( - )%'"_s;
        title = u" Relação de Retiradas"_s;
        break;
    case CashList::Entradas:
        condition = u"FormaPagamento like '( + )%'"_s;
        title = u" Relação de Recebimentos"_s;
        break;
    case CashList::Trocas:
        condition = u"FormaPagamento like '( # )%'"_s;
        title = u" Relação de Trocas"_s;
        break;
    case CashList::Forma:
        // True only when the list is being opened. When the user picks another form from the combo
        // box, the list is already shown as Forma, and his choice must not be overwritten by the
        // detail row's group.
        if (!CbForma->isVisible() && listShown_ != CashList::Forma) {
            // First the group of the detail row when it is a payment form.
            if (CbForma->count() == 0)
                hub_.lists().FillComboFromTable(CbForma, hub_.ZivaraRede, u"formapag"_s, u"Descricao"_s, {}, {}, false, true);
            // Starts with the form on which the detail stands, or DINHEIRO without a current row.
            // A group that is no payment form, such as "( - ) RETIRADAS", is not found: the index
            // becomes -1 and the combo box shows no choice.
            const QString group = ApuradoDet.isOpen() && ApuradoDet.currentRow() ? ApuradoDet.textOf(u"FormaPagamento"_s) : u"DINHEIRO"_s;
            CbForma->setCurrentIndex(CbForma->findText(group));
        }
        condition = u"FormaPagamento="_s + db::quote(CbForma->currentText());
        title = u" Relação Forma Pagamento"_s;
        break;
    }
    const bool byForm = which == CashList::Forma;
    Caixa.open(u"select * from caixa where "_s + closingScopeCondition(currentScope()) + u" and "_s + condition + u" order by Valor"_s);
    if (DbgCuca->model() != cashModel_)
        DbgCuca->setModel(cashModel_);
    cashModel_->reload();
    const int forma = cashModel_->columnOf(u"FormaPagamento"_s);
    // In withdrawals, entries and exchanges the column FormaPagamento holds the text of the
    // purpose, and the form stands in Vendedor; so the title changes and Vendedor is shown. In the
    // list by form it is the other way round, and the customer takes that place.
    cashModel_->setHeaderData(forma, Qt::Horizontal, byForm ? u"Forma Pagamento"_s : u"Finalidade"_s, Qt::DisplayRole);
    DbgCuca->setColumnHidden(cashModel_->columnOf(u"Vendedor"_s), byForm);
    DbgCuca->setColumnHidden(cashModel_->columnOf(u"Cliente"_s), !byForm);
    CbForma->setVisible(byForm);
    listShown_ = which;
    PnCuca->findChild<QLabel*>(u"LbCuca"_s)->setText(title);
    // Set at each opening, as the window may have changed its size since the last time.
    PnCuca->setGeometry(rect());
    PnCuca->show();
    PnCuca->raise();
    shell::ColorGridTitles(DbgCuca, ui::TColor(2631680), ui::clWhite, cashModel_->columnOf(u"Valor"_s));
    DbgCuca->setFocus();
}

// Shows the totals of balanceByForm on the same panel and grid as the lists, with its own model.
// They are worked out once, at the click, and do not follow later changes.
void TFechandoCaixa::BtSaldoFormaClick()
{
    if (!Apurado.isOpen() || Apurado.isEmpty())
        return;
    balanceModel_->clear();
    // Set each time because clear() removes the titles along with the rows.
    balanceModel_->setHorizontalHeaderLabels({u"Forma Pagamento"_s, u"Valor"_s});
    for (const auto& [form, value] : balanceByForm(hub_, currentScope())) {
        auto* amount = new QStandardItem(money(value));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        balanceModel_->appendRow({new QStandardItem(form), amount});
    }
    DbgCuca->setModel(balanceModel_);
    CbForma->hide();
    // With no list noted as shown, the next list by form counts as newly opened and starts again
    // from the detail row's group.
    listShown_.reset();
    PnCuca->findChild<QLabel*>(u"LbCuca"_s)->setText(u" Saldo por Forma Pagamento"_s);
    PnCuca->setGeometry(rect());
    PnCuca->show();
    PnCuca->raise();
    shell::ColorGridTitles(DbgCuca, ui::TColor(2631680), ui::clWhite, 1);
    DbgCuca->setFocus();
}

// Closes the list panel whichever list it showed. The query is closed before the cash model is put
// back and reloaded, so the grid holds no rows when it is opened the next time.
void TFechandoCaixa::BtSaidaCucaClick()
{
    PnCuca->hide();
    CbForma->hide();
    listShown_.reset();
    Caixa.close();
    DbgCuca->setModel(cashModel_);
    cashModel_->reload();
    DbgApurado->setFocus();
}

// Both buttons of the pair stay disabled while the filter panel is open. SigaFiltroClick and
// SaidaFiltrarClick enable them again, so any new way out of the panel has to do so too.
void TFechandoCaixa::FiltroOnClick()
{
    FiltroOff->setEnabled(false);
    FiltroOn->setEnabled(false);
    showPanelCentred(PnFiltro, FtEmpresa);
}

// Turns the typed fields into one condition and lists the closings that meet it. Empty fields ask
// for nothing, and filled ones must all be met. An invalid date stops it with a message; the panel
// stays open and the list as it was.
void TFechandoCaixa::SigaFiltroClick()
{
    QStringList terms;
    // Compares the beginning only: a till typed as 1 finds 1 as well as 12.
    auto startsWith = [&](const char* column, QLineEdit* e) {
        const QString v = e->text().trimmed();
        if (!v.isEmpty())
            terms << QString::fromLatin1(column) + u" like "_s + db::quote(db::likeText(v) + u"%"_s);
    };
    startsWith("Empresa", FtEmpresa);
    // The mask leaves its slashes in an empty field, so the text itself is not empty. The first
    // two characters tell whether a day was typed: without digits, or with 00, they read as 0 and
    // no date is asked for.
    if (FtData->text().left(2).toInt() > 0) {
        const QDate day = shell::ParseDateText(FtData->text());
        if (!day.isValid()) {
            ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            FtData->setFocus();
            return;
        }
        terms << u"Data="_s + quotedSqlDate(day);
    }
    startsWith("Operador", FtOperador);
    startsWith("NumeroCaixa", FtNumeroCaixa);
    // Kept as the sign of an active filter: setColumnsShown shows the yellow button while it is
    // not empty.
    filter_ = terms.join(u" and "_s);
    // The filter is one over till closings, so a mother till on the screen is left and its button
    // gets its first caption back.
    mother_ = false;
    CaixaMae->setText(u"Caixa Mãe"_s);
    if (filter_.isEmpty())
        listClosings(u"apurado"_s, u"Supervisao is null"_s, u"Data desc"_s);
    else
        // Every till closing that matches, supervised ones included.
        listClosings(u"apurado"_s, filter_, u"Data desc"_s);
    FiltroOn->setVisible(!filter_.isEmpty());
    FiltroOff->setVisible(filter_.isEmpty());
    FiltroOn->setEnabled(true);
    FiltroOff->setEnabled(true);
    setColumnsShown();
    if (sortedColumn_ >= 0)
        shell::ColorGridTitles(DbgApurado, kTitleColour, ui::clBlack, sortedColumn_);
    setWindowTitle(u" Fechamento de Caixa - "_s + QString::number(Apurado.recordCount()) + u" Itens"_s);
    PnFiltro->hide();
    Apurado.first();
    loadDetail();
    DbgApurado->setFocus();
}

// Takes the filter off and returns to the closings not yet signed. filter_ is cleared first,
// because EditarCaixaGerente calls setColumnsShown, which picks the filter button by it.
void TFechandoCaixa::CancelaFiltroClick()
{
    filter_.clear();
    FiltroOn->hide();
    FiltroOff->show();
    EditarCaixaGerente(QString());
    DbgApurado->setColumnHidden(closingModel_->columnOf(u"Empresa"_s), shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"S"_s);
    sortedColumn_ = closingModel_->columnOf(u"Data"_s);
    shell::ColorGridTitles(DbgApurado, kTitleColour, ui::clBlack, sortedColumn_);
    SaidaFiltrarClick();
}

// Closes the filter panel without touching the list or the condition in force. What was typed
// stays in the fields for the next time.
void TFechandoCaixa::SaidaFiltrarClick()
{
    PnFiltro->hide();
    FiltroOn->setEnabled(true);
    FiltroOff->setEnabled(true);
    FiltroOn->setVisible(!filter_.isEmpty());
    FiltroOff->setVisible(filter_.isEmpty());
    DbgApurado->setFocus();
}

// Sorts upwards by the clicked column and then by company. A click on Data therefore turns the
// newest-first order of the list into oldest first. The first row becomes the current one,
// whatever row was chosen before.
void TFechandoCaixa::DbgApuradoTitleClick(int column)
{
    const QString field = closingModel_->fieldName(column);
    if (field.isEmpty() || !Apurado.isOpen())
        return;
    // The rows listed stay the same: only their order changes.
    sortedColumn_ = column;
    listClosings(closingTable_, closingWhere_, field + u", Empresa"_s);
    shell::ColorGridTitles(DbgApurado, kTitleColour, ui::clBlack, column);
    Apurado.first();
    loadDetail();
}

// The order is stored rather than used once, so it also holds for the closings chosen afterwards.
void TFechandoCaixa::DbgApuradoDetTitleClick(int column)
{
    const QString field = detailModel_->fieldName(column);
    if (field.isEmpty())
        return;
    detailOrder_ = field;
    loadDetail();
    shell::ColorGridTitles(DbgApuradoDet, kTitleColour, ui::clBlack, column);
}

// Only opens the print panel; the receipt is printed by SigaImpressaoClick, from its button or
// from Enter.
void TFechandoCaixa::ImprimirClick()
{
    if (!Apurado.isOpen() || Apurado.isEmpty())
        return;
    showPanelCentred(PnImpressao, PnImpressao->findChild<QRadioButton*>(u"RgImpressao"_s));
}

// All keys with a special meaning on this screen, told apart by the control they were pressed in.
// The first rule that fits ends the search, so their order matters. True keeps the key from the
// control; what no rule takes goes on to the base class.
bool TFechandoCaixa::eventFilter(QObject* watched, QEvent* event)
{
    // A key or a moved mouse in a watched control shows that somebody is working, so the idle time
    // starts again, even if the key is refused below.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Typing into a grey cell stores nothing.
        if ((watched == DbgApurado || watched == DbgApuradoDet) && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            // Reached only by keys that type a character, so arrows, Enter and the like still move
            // through grey cells. The two grids have different protected fields, and the column
            // under the cursor decides.
            auto* grid = static_cast<QTableView*>(watched);
            const QModelIndex at = grid->currentIndex();
            const QString field = at.isValid() ? static_cast<ui::QueryGridModel*>(grid->model())->fieldName(at.column()) : QString();
            if ((grid == DbgApurado ? kProtectedClosing : kProtectedDetail).contains(field)) {
                ui::ShowMessageBox(nick(hub_, u" os Campos em Cinza não podem ser Alterados !!!"_s), u"Atenção"_s, u"OK"_s);
                return true;
            }
        }
        if (watched == DbgApurado && enter) {
            // One column right; from the last, the closing is written and
            // the first column comes back.
            const QModelIndex at = DbgApurado->currentIndex();
            // The last column the user can see: the search goes back from the end over hidden
            // ones. On the operator's screen the two supervisor's columns at the end are hidden,
            // so the last one is Fechamento.
            int last = closingModel_->columnCount() - 1;
            while (last > 0 && DbgApurado->isColumnHidden(last))
                --last;
            if (!at.isValid())
                return true;
            // The next visible column to the right; hidden ones in between are passed over, as the
            // cursor would vanish in them.
            int next = at.column() + 1;
            while (next < last && DbgApurado->isColumnHidden(next))
                ++next;
            if (at.column() >= last) {
                // Posted only when something is being edited, since there is nothing to write
                // while merely browsing. The cursor then starts again at the first visible column
                // of the same row.
                if (Apurado.state() != db::DatasetState::Browse)
                    ui::runGuarded([this] { Apurado.post(); });
                next = 0;
                while (next < last && DbgApurado->isColumnHidden(next))
                    ++next;
            }
            DbgApurado->setCurrentIndex(closingModel_->index(at.row(), next));
            return true;
        }
        // Comes before the base class sees the key: with a list open, Escape takes away the list
        // and leaves the closing screen standing.
        if (key->key() == Qt::Key_Escape && PnCuca->isVisible()) {
            BtSaidaCucaClick();
            return true;
        }
        // Covers the four fields of the filter panel: Esc leaves the panel, Enter goes to the next
        // field, and on the till number, the last one, it applies the filter.
        if (auto* w = qobject_cast<QWidget*>(watched); w && PnFiltro->isAncestorOf(w)) {
            if (key->key() == Qt::Key_Escape) {
                SaidaFiltrarClick();
                return true;
            }
            if (enter) {
                if (watched == FtNumeroCaixa)
                    ui::runGuarded([this] { SigaFiltroClick(); });
                else
                    focusNextChild();
                return true;
            }
        }
        // The same for the print panel, where Enter prints at once.
        if (auto* w = qobject_cast<QWidget*>(watched); w && PnImpressao->isAncestorOf(w)) {
            if (key->key() == Qt::Key_Escape) {
                PnImpressao->hide();
                DbgApurado->setFocus();
                return true;
            }
            if (enter) {
                ui::runGuarded([this] { SigaImpressaoClick(); });
                return true;
            }
        }
        // Swallowed in both grids, so neither key reaches the grid's own handling or that of the
        // base class.
        if ((watched == DbgApurado || watched == DbgApuradoDet)
            && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Control))
            return true;
        if (watched == EdSaldoOperadora) {
            // The point becomes a comma, the decimal sign in which money() shows the amounts, so a
            // point typed between reais and centavos gives the same text as a comma.
            if (key->text() == u"."_s) {
                EdSaldoOperadora->insert(u","_s);
                return true;
            }
            // Enter keeps the balance. A hidden difference means the operator's screen, and there
            // the cursor goes on to the first group's quantity to start the counting; on the
            // supervisor's screen it stays in the field.
            if (enter) {
                ui::runGuarded([this] { typeReportedBalance(EdSaldoOperadora->text()); });
                if (!EdDiferencaValor->isVisible()) {
                    DbgApuradoDet->setFocus();
                    DbgApuradoDet->setCurrentIndex(detailModel_->index(0, detailModel_->columnOf(u"QtdeOperadora"_s)));
                }
                return true;
            }
        }
        if (watched == DbgApuradoDet && enter) {
            // Counting alternates quantity, value, next row. The Enter that
            // keeps a count typed comes up from the cell's editor, which the
            // grid closes once the key is done: the move waits for that, so
            // that the focus stays in the grid and the next count is typed
            // into it.
            QWidget* focus = focusWidget();
            if (focus && focus != DbgApuradoDet && DbgApuradoDet->isAncestorOf(focus))
                QMetaObject::invokeMethod(this, [this] { nextCountCell(); }, Qt::QueuedConnection);
            else
                nextCountCell();
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace pos::internal
