// Document numbers: one counter per document kind in the single row of
// `contador`, advanced in one statement on the server so that workstations
// drawing at the same moment never get the same value, formatted as the
// kind's prefix, the zero-padded counter and the two-digit year, and drawn
// again while the number is already stored for the company.
#include "data/genericodb.h"
#include "shell/routines/settingmoments.h"
#include "data/posting.h"
#include <QHash>
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/cfg.h"

namespace data {

using namespace Qt::StringLiterals;

namespace {

// How a drawn number is looked for in the target table.
enum class Check { CompanyAndNumber, NumberOnly, None, ProductCode };

struct Kind {
    QStringView code;
    QStringView counter;  // column of contador
    QStringView prefix;
    int digits;               // 0: the bare counter
    bool year;
    qint64 wrap;              // 0: no wrap
    Check check;
};

constexpr qint64 kWrap = 99999998;

// The counters of what is not a movement document; those of the documents
// are the kind table's.
const Kind counterKinds[] = {
    {u"PV", u"PreVendaPaf", u"PV", 10, false, 0, Check::CompanyAndNumber},
    {u"DAV", u"DavPaf", u"DAV", 10, false, 0, Check::CompanyAndNumber},
    {u"ES", u"estoque", u"", 0, false, 0, Check::ProductCode},
    {u"SP", u"Seletor", u"SP-", 8, true, kWrap, Check::NumberOnly},
    {u"BE", u"Bens", u"BE-", 8, true, kWrap, Check::CompanyAndNumber},
    {u"DC", u"NumDocumento", u"DC-", 8, true, kWrap, Check::None},
    {u"OP", u"Producao", u"OP-", 8, true, kWrap, Check::CompanyAndNumber},
    {u"AT", u"Atendimento", u"AT-", 8, true, kWrap, Check::NumberOnly},
};

// A movement document's counter: its prefix, eight digits and the year,
// found again with its company.
Kind documentCounter(const DocumentKind& k)
{
    return {k.code, k.counter, k.prefix, 8, true, kWrap, Check::CompanyAndNumber};
}

// The activities concluded and the quotes of production have counters of
// their own.
const Kind concludedActivity{u"AT", u"Devezi", u"AT-", 8, true, kWrap, Check::NumberOnly};
const Kind productionQuote{u"", u"ProducaoOrcamento", u"OR-", 8, true, 9999998, Check::CompanyAndNumber};

// The counters the offline till keeps in its own copy of contador, in the
// order of the copy statement.
const char16_t* const offlineCounters[] = {
    u"numdocumento", u"producao", u"vendacancelada", u"vendaconsignada", u"devolucaocliente", u"compra",
    u"atendimento", u"compraconsignada", u"venda", u"prepedido", u"pedidofornecedor", u"devolucaofornecedor",
    u"entradainterna", u"pedido", u"saidainterna", u"devezi", u"devolucaoconsignacao", u"os", u"expedicao",
    u"ProducaoOrcamento", u"Orcamento"};

const Kind* findKind(const QString& code, const QString& table)
{
    if (code == u"AT"_s && table.compare(u"concluid"_s, Qt::CaseInsensitive) == 0)
        return &concludedActivity;
    if (code == kind::Quote && table == u"Producao"_s)
        return &productionQuote;
    for (const Kind& k : counterKinds)
        if (code == k.code)
            return &k;
    static const std::vector<Kind> documentCounters = [] {
        std::vector<Kind> counters;
        for (const DocumentKind& k : documentKinds())
            counters.push_back(documentCounter(k));
        return counters;
    }();
    for (const Kind& k : documentCounters)
        if (code == k.code)
            return &k;
    return nullptr;
}

// The two digits of the working year.
QString workingYear(shell::HubContext& hub)
{
    QDate day = shell::dayOfSetting(shell::cfg::get(hub.settings, shell::cfg::DataDisplay));
    if (!day.isValid()) {
        hub.clock().ReadServerDate();
        day = shell::dayOfSetting(shell::cfg::get(hub.settings, shell::cfg::DataDisplay));
    }
    if (!day.isValid())
        day = QDate::currentDate();
    return shell::FormatZeroPadded(day.year() % 100, 2);
}

[[noreturn]] void counterFailure(shell::HubContext& hub, const QString& sql)
{
    const QString error = hub.ZivaraRede.lastErrorText();
    hub.auditLog().WriteAuditLog(u"Executa Sql Rede"_s, sql + u"\r\n"_s + error);
    throw db::Error((u"contador: "_s + error).toStdString());
}

} // namespace

QString TGenericoDb::GeraNumero(const QString& empresa, const QString& tipo, const QString& tabela,
                                const QString& sufixoCaixa)
{
    const QString code = tipo.trimmed().toUpper();
    const Kind* kind = findKind(code, tabela.trimmed());
    if (!kind) {
        hub_.auditLog().WriteAuditLog(u"Gera Numero"_s, u"Tipo de documento desconhecido ["_s + tipo + u"]"_s);
        NumeroGerado.clear();
        return {};
    }
    const QString counter = kind->counter.toString();
    const QString target = tabela.trimmed().toLower();
    const QString year = workingYear(hub_);

    // The counter row (a missing table is built by the open); an empty
    // table gets its row. Two workstations creating it at once insert the
    // same key, so only one row comes about. The row is found once per run
    // and database, and again when it went away.
    static QHash<QString, qint64> counterRows;
    const QString database = hub_.ZivaraRede.host + u':' + QString::number(hub_.ZivaraRede.port) + u'/'
        + hub_.ZivaraRede.database;
    auto findRow = [&]() -> qint64 {
        if (!hub_.sql().OpenQueryRetrying(Contador, hub_.ZivaraRede, u"select recno from contador order by recno limit 0,1"_s, true))
            throw db::Error("contador: the counter row cannot be read");
        if (Contador.isEmpty()) {
            Contador.close();
            const QString insert = u"insert ignore into contador (recno,anoatual) values (1,"_s + db::quote(year) + u")"_s;
            if (!hub_.ZivaraRede.execute(insert).ok)
                counterFailure(hub_, insert);
            if (!hub_.sql().OpenQueryRetrying(Contador, hub_.ZivaraRede, u"select recno from contador order by recno limit 0,1"_s, true)
                || Contador.isEmpty())
                throw db::Error("contador: the counter row cannot be read");
        }
        const qint64 recno = Contador.field(0).asInteger();
        Contador.close();
        counterRows.insert(database, recno);
        return recno;
    };
    const bool known = counterRows.contains(database);
    qint64 recno = known ? counterRows.value(database) : findRow();

    // The year of the numbers follows the working date; the counters run on.
    const QString current = u"coalesce("_s + counter + u",0)"_s;
    const QString next = kind->wrap > 0
        ? u"if("_s + current + u">="_s + QString::number(kind->wrap) + u",1,"_s + current + u"+1)"_s
        : current + u"+1"_s;
    // Strict for this statement: a counter already at the top of its column
    // is refused instead of being kept while the next value is handed out.
    auto advanceOf = [&](qint64 row) {
        return u"set statement sql_mode='STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION' for "
               u"update contador set anoatual="_s + db::quote(year) + u","_s + counter + u"=last_insert_id("_s + next
            + u")"_s + u" where recno="_s + QString::number(row);
    };
    QString advance = advanceOf(recno);
    QString row = u" where recno="_s + QString::number(recno);

    db::Query lookup(&hub_.ZivaraRede);
    QString number;
    for (;;) {
        // The counter is advanced and read back in one statement.
        db::ExecResult r = hub_.ZivaraRede.execute(advance);
        const bool gone = r.ok ? r.affectedRows == 0 : hub_.ZivaraRede.lastErrorNumber() == 1146;
        if (gone && known && counterRows.value(database) == recno) {
            // The row (or table) known to this run went away: found again.
            counterRows.remove(database);
            recno = findRow();
            advance = advanceOf(recno);
            row = u" where recno="_s + QString::number(recno);
            r = hub_.ZivaraRede.execute(advance);
        }
        if (!r.ok || r.affectedRows == 0)
            counterFailure(hub_, advance);
        const qint64 value = qint64(r.insertId);

        number = kind->digits == 0 ? QString::number(value)
                                   : kind->prefix.toString() + shell::FormatZeroPadded(value, kind->digits);
        if (kind->year)
            number += u"/"_s + year;
        if (!sufixoCaixa.isEmpty())
            number = number.left(12) + (sufixoCaixa.size() < 2 ? sufixoCaixa.rightJustified(2, u'0') : sufixoCaixa);

        // Nothing to look in: the number is taken.
        if (target.isEmpty() || kind->check == Check::None)
            break;
        bool found = false;
        switch (kind->check) {
        case Check::CompanyAndNumber:
            found = hub_.sql().LocateFields(lookup, hub_.ZivaraRede, target, u"Empresa;Numero"_s, empresa + u";"_s + number,
                                            u"numero,empresa"_s, QString());
            break;
        case Check::NumberOnly:
            found = hub_.sql().LocateFields(lookup, hub_.ZivaraRede, target, u"Numero"_s, number, u"numero,empresa"_s, QString());
            // An activity's number is one series over the open and the
            // archived activities, whichever counter drew it.
            if (!found && kind->code == u"AT")
                for (const QString& activities : {u"atendcli"_s, u"concluid"_s})
                    if (!found && activities != target)
                        found = hub_.sql().LocateFields(lookup, hub_.ZivaraRede, activities, u"Numero"_s, number,
                                                        u"numero,empresa"_s, QString());
            break;
        case Check::ProductCode:
            // Product codes are shared by the companies: a code in use by
            // any of them is skipped.
            found = hub_.sql().LocateFields(lookup, hub_.ZivaraRede, target, u"Codigo"_s, number, u"codigo"_s, QString());
            break;
        case Check::None:
            break;
        }
        lookup.close();
        if (!found)
            break;
    }

    // An offline till keeps its own copy of the counters.
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::caixaoff) && !shell::cfg::get(hub_.settings, shell::cfg::IpServidor).trimmed().isEmpty()) {
        QStringList columns;
        for (const char16_t* c : offlineCounters)
            columns << QString::fromUtf16(c);
        db::Query values(&hub_.ZivaraRede);
        if (values.open(u"select "_s + columns.join(u',') + u" from contador"_s + row) && !values.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets << columns[i] + u"="_s + db::quote(QString::number(values.field(i).asInteger()));
            hub_.sql().ExecLocalSql(u"update contador set "_s + sets.join(u','));
        }
    }

    NumeroGerado = number;
    return number;
}

QString TGenericoDb::NumeroDocumentoAnual()
{
    const QString year = workingYear(hub_);
    // The counter row, made when the table is empty.
    hub_.ZivaraRede.execute(u"insert into contador (recno,anoatual,numdocumento) select 1,"_s + db::quote(year)
                            + u",0 from dual where not exists (select 1 from contador)"_s);
    // The year's reset and the increment in one statement: the assignments
    // run left to right, so the counter reads the year as it stood.
    const QString advance = u"update contador set NumDocumento=last_insert_id(if(AnoAtual="_s + db::quote(year)
                            + u",coalesce(NumDocumento,0)+1,1)),AnoAtual="_s + db::quote(year)
                            + u" order by recno limit 1"_s;
    const db::ExecResult r = hub_.ZivaraRede.execute(advance);
    if (!r.ok || r.affectedRows == 0)
        counterFailure(hub_, advance);
    const QString number = u"DC-"_s + shell::FormatZeroPadded(qint64(r.insertId), 5) + u"/"_s + year;
    NumeroGerado = number;
    return number;
}

} // namespace data

// ------------------------------------------------------------ the workshop's numbers

#include "data/workshopnumber.h"

namespace data {

RowLock workshopCounterLock(TGenericoDb& dm, const WorkshopNumbering& n)
{
    shell::HubContext& hub = dm.hub();
    if (n.perCompany)
        return {u"empresa"_s, {{u"descricao"_s, n.company}}, u"recno,numeroordemservico,numeroorcamento"_s};
    db::Query row(&hub.ZivaraRede);
    if (!row.open(u"select recno from contador order by recno limit 1"_s) || row.isEmpty()) {
        hub.ZivaraRede.execute(u"insert ignore into contador (recno,anoatual) values (1,"_s + db::quote(workingYear(hub)) + u")"_s);
        row.open(u"select recno from contador order by recno limit 1"_s);
    }
    const qint64 recno = row.isEmpty() ? 1 : row.field(0).asInteger();
    return {u"contador"_s, {{u"recno"_s, recno}},
            u"recno,anoatual,"_s + documentKind(MovementKind::OS).counter.toString() + u","_s
                + documentKind(MovementKind::Orcamento).counter.toString()};
}

DrawnNumber workshopNumber(TGenericoDb& dm, const WorkshopNumbering& n, const RowValues& counterRow)
{
    shell::HubContext& hub = dm.hub();
    const bool order = n.kind == kind::ServiceOrder;
    const QString year = workingYear(hub);
    // The kinds' counters: the columns of `contador`, or the company's own.
    const QString orderCounter = documentKind(MovementKind::OS).counter.toString().toUpper();
    const QString quoteCounter = documentKind(MovementKind::Orcamento).counter.toString().toUpper();
    const QString ownColumn = n.perCompany ? (order ? u"NUMEROORDEMSERVICO"_s : u"NUMEROORCAMENTO"_s)
                                           : (order ? orderCounter : quoteCounter);
    const QString otherColumn = n.perCompany ? (order ? u"NUMEROORCAMENTO"_s : u"NUMEROORDEMSERVICO"_s)
                                             : (order ? quoteCounter : orderCounter);
    qint64 own = qint64(counterRow.value(ownColumn).toVariant().toLongLong());
    qint64 other = qint64(counterRow.value(otherColumn).toVariant().toLongLong());
    const auto advance = [](qint64 c) { return c >= kWrap ? qint64(1) : c + 1; };
    db::Query lookup(&hub.ZivaraRede);
    const auto taken = [&](const QString& number, bool anyCompany) {
        const QString sql = u"select 1 from os where numero="_s + db::quote(number)
            + (anyCompany ? QString() : u" and empresa="_s + db::quote(n.company)) + u" limit 1"_s;
        return !lookup.open(sql) || !lookup.isEmpty();
    };
    // A proposal is a whole number of the kind ("OS-00000123/26").
    const QString prefix = n.kind + u"-"_s;
    const QString proposed = n.proposed.trimmed();
    const bool whole = proposed.size() == 14 && proposed.startsWith(prefix) && proposed.at(11) == u'/'
        && !proposed.contains(u'_') && !proposed.contains(u' ');
    QString number;
    // Which counter moved: the kind's own, or (the larger one drawn) the other.
    bool otherMoved = false;
    if (whole && !taken(proposed, false)) {
        number = proposed;
        own = advance(own);
    } else {
        for (;;) {
            qint64 value = own;
            bool fromOther = false;
            if (n.similar && other > own) {
                value = other;
                fromOther = true;
            }
            if (order && !n.perCompany && value < std::max<qint64>(1, n.initial)) {
                value = std::max<qint64>(1, n.initial);
                fromOther = false;
            }
            if (fromOther && n.perCompany) {
                // The company's counters: the larger one is used and advanced.
                other = advance(other);
                otherMoved = true;
            } else if (fromOther) {
                // One counter for both kinds: the kind's own takes the value on.
                own = advance(value);
            } else
                own = advance(own);
            number = prefix + shell::FormatZeroPadded(value, 8) + u"/"_s + year;
            if (!taken(number, !n.perCompany))
                break;
        }
    }
    DrawnNumber d;
    d.number = number;
    d.counter.table = n.perCompany ? u"empresa"_s : u"contador"_s;
    d.counter.key = {{u"recno"_s, counterRow.value(u"RECNO"_s)}};
    d.counter.set.insert(ownColumn.toLower(), own);
    if (otherMoved)
        d.counter.set.insert(otherColumn.toLower(), other);
    if (!n.perCompany)
        d.counter.set.insert(u"anoatual"_s, year);
    return d;
}

} // namespace data
