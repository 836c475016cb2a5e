// The posting of a till sale of ten lines paid in cash and three
// instalments: ms and statements per sale with one till, and sales per
// second with four tills posting at once on one server (five rounds in
// turns with the floor, the medians), beside the floor
// (the same rows by one multi-row statement per table in one transaction,
// sent straight through the client library), in the same run. The posting
// is the kill-safe one of the till: the pending mark kept before the coupon
// close and after it, the transaction, the mark removed; the time of the
// marks, on the till's own disk, is shown apart. Each till starts as
// the program's do: its data module fills the table registry first.
// Then a restaurant table's payment of a ten-line sale (cash and an amount
// on account), as its pay key posts it with its marks, beside its floor:
// the same record's rows in one transaction, raw.
//   build/bench/bench_posting [sales per till]
// With ZIVARA_BENCH_DUMP=<file>, only one till's sales and one till's table
// payments are posted (or one till of each mode ZIVARA_BENCH_MODES names),
// and the rows they wrote are written to the file (every column, recno
// order, times of day masked): two builds compared by the rows they write. With ZIVARA_BENCH_TILL_WRAP (a command, "valgrind
// --tool=callgrind"), each till runs under it.
// Each till is a process of its own (this program started again with
// --till), with its own connections and its own program folder, as the
// shop's tills are.
#include "common/start.h"
#include "fixtures.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/common/counterstate.h"
#include "pos/posting/lancamento.h"
#include "fiscal/api/session.h"
#include "platform/db/transaction.h"
#include "restaurant/tablepayment.h"
#include "realhub.h"
#include "testserver.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <algorithm>
#include <map>
#include <numeric>
#include <memory>
#include <mysql.h>
#include <vector>

using namespace testing_support;
using pos::internal::RowValues;
using pos::internal::SalePosting;

namespace {

constexpr int kLines = 10;
const QString kCompany = QStringLiteral("LOJA");

QString code(int i) { return QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')); }

SalePosting saleRecord(const QString& numero, const QString& till)
{
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    SalePosting s;
    s.numero = numero;
    s.empresa = kCompany;
    s.header = {{QStringLiteral("Empresa"), kCompany}, {QStringLiteral("Numero"), numero},
               {QStringLiteral("Tipo"), QStringLiteral("1")}, {QStringLiteral("Data"), day},
               {QStringLiteral("Cliente"), QStringLiteral("CONSUMIDOR")}, {QStringLiteral("Total"), 100.0}};
    for (int i = 0; i < kLines; ++i) {
        s.lines.push_back({{QStringLiteral("Numero"), numero}, {QStringLiteral("Empresa"), kCompany},
                              {QStringLiteral("Data"), day}, {QStringLiteral("Codigo"), code(i)},
                              {QStringLiteral("Tipo"), QStringLiteral("1")}, {QStringLiteral("Qtde"), 1.0},
                              {QStringLiteral("PrecoVenda"), 10.0}, {QStringLiteral("Total"), 10.0}});
        s.estoque << QJsonObject{{QStringLiteral("codigo"), code(i)}, {QStringLiteral("qtde"), 1.0}};
    }
    for (int i = 0; i < 3; ++i)
        s.recpag.push_back({{QStringLiteral("Documento"), numero + QStringLiteral("-F0%1").arg(i + 2)},
                            {QStringLiteral("Empresa"), kCompany}, {QStringLiteral("Tipo"), QStringLiteral("2")},
                            {QStringLiteral("FormaPagamento"), QStringLiteral("PRAZO")},
                            {QStringLiteral("Datavencimento"), QDate::currentDate().addDays(30 * (i + 1)).toString(Qt::ISODate)},
                            {QStringLiteral("ValorPrevisto"), 20.0}});
    s.lancarCaixa = true;
    s.caixaBloco.kind = QStringLiteral("PRODUTO");
    s.caixaBloco.total = 100;
    s.caixaBloco.pagamentos = {40, 60, 0, 0};
    s.caixaBloco.formas = {QStringLiteral("PRAZO"), QString(), QString()};
    s.caixaBloco.saleNumber = numero;
    s.caixaBloco.tillNumber = till;
    return s;
}

QString values(const QStringList& v) { return QStringLiteral("(") + v.join(u',') + QStringLiteral(")"); }

// The rows of one table in one insert.
QString multiRow(const QString& table, const std::vector<RowValues>& rows)
{
    QStringList tuples;
    QString head;
    for (const RowValues& r : rows) {
        const QString one = data::insertSql(table, r);
        const qsizetype at = one.indexOf(QStringLiteral(") values ("));
        head = one.left(at + 1);
        tuples << one.mid(at + 9);
    }
    return head + QStringLiteral(" values ") + tuples.join(u',');
}

// The audit row a posting writes with its rows.
QString auditRow(shell::TFormDazivid& hub, const QString& operation, const QString& detail)
{
    return QStringLiteral("insert into ") + hub.auditLog().auditTableName()
           + QStringLiteral(" (Sistema,Data,Usuario,Operacao,Detalhe,Empresa) values ('Zivara',now(),'Ana',") + db::quote(operation)
           + QLatin1Char(',') + db::quote(detail) + QStringLiteral(",'LOJA')");
}

// A floor's transaction ended: committed when every statement went through.
bool endFloor(st_mysql* handle, bool ok)
{
    if (!ok) {
        mysql_real_query(handle, "rollback", 8);
        return false;
    }
    return mysql_real_query(handle, "commit", 6) == 0;
}

// The same rows in one statement per table, in one transaction, sent
// straight through the client library. With `drawNumber` the sale's number
// is drawn inside that transaction (the counter row advanced and read back
// in one statement), so that the whole sale is one commit; otherwise it was
// drawn before, as the program draws it.
bool floorPosting(shell::TFormDazivid& hub, SalePosting& s, bool drawNumber = false, const QString& till = {},
                  qint64 counterRow = 0)
{
    st_mysql* handle = hub.ZivaraRede.handle();
    bool ok = true;
    auto exec = [&](const QString& sql) {
        const QByteArray text = sql.toUtf8();
        ok = ok && mysql_real_query(handle, text.constData(), text.size()) == 0;
    };
    const QString day = db::quote(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString now = db::sqlDateTime(QDateTime::currentDateTime());
    exec(QStringLiteral("start transaction"));
    if (drawNumber) {
        const QString year = QDate::currentDate().toString(QStringLiteral("yy"));
        exec(QStringLiteral("update contador set anoatual=") + db::quote(year)
             + QStringLiteral(",Venda=last_insert_id(coalesce(Venda,0)+1) where recno=") + QString::number(counterRow));
        const QString numero = QStringLiteral("VN-%1/").arg(qulonglong(mysql_insert_id(handle)), 8, 10, QLatin1Char('0')) + year;
        s = saleRecord(numero.left(12) + till, till);
        s.firstPosting = true;
    }
    exec(data::insertSql(QStringLiteral("venda"), s.header));
    exec(multiRow(QStringLiteral("vendadet"), s.lines));
    QStringList cases, codes;
    for (int i = 0; i < kLines; ++i) {
        cases << QStringLiteral("when ") + db::quote(code(i)) + QStringLiteral(" then saldo-1");
        codes << db::quote(code(i));
    }
    exec(QStringLiteral("update estoque set saldo=case codigo ") + cases.join(u' ')
         + QStringLiteral(" else saldo end where codigo in (") + codes.join(u',') + QStringLiteral(")"));
    exec(multiRow(QStringLiteral("recpag"), s.recpag));
    QStringList fiscal, cash;
    const double amounts[] = {40, 60};
    const char* forms[] = {"DINHEIRO", "PRAZO"};
    for (int i = 0; i < 2; ++i) {
        const QString document = db::quote(s.numero + QStringLiteral("-F0%1").arg(i + 1));
        fiscal << values({db::quote(kCompany), day, db::quote(QString::number(amounts[i], 'f', 4)),
                          QStringLiteral("'ANA'"), now, db::quote(QLatin1String(forms[i])), QStringLiteral("''"),
                          QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
                          QStringLiteral("'CC'"), QStringLiteral("''"), document});
        cash << values({db::quote(s.caixaBloco.tillNumber), QStringLiteral("'PRODUTO'"), day, db::quote(kCompany),
                        QStringLiteral("''"), document, db::sqlNumber(amounts[i]), QStringLiteral("'ANA'"), now,
                        db::quote(QLatin1String(forms[i])), QStringLiteral("''"), QStringLiteral("0")});
    }
    exec(QStringLiteral("insert into caixapaf (Empresa,DataEmissao,Valor,Operador,DataHoraEmissao,FormaPagamento,coo,"
                        "ccf,gnf,numerofabricacao,grg,denominacao,cdc,Documento) values ")
         + fiscal.join(u','));
    exec(QStringLiteral("insert into caixa (NumeroCaixa,NumeroDocumento,DataEmissao,Empresa,Cliente,Documento,Valor,"
                        "Operador,DataHoraEmissao,FormaPagamento,Vendedor,Desconto) values ")
         + cash.join(u','));
    exec(auditRow(hub, QStringLiteral("Venda"), QStringLiteral("Gerou Venda [") + s.numero + QStringLiteral("]")));
    return endFloor(handle, ok);
}

// A restaurant table's sale of ten lines as its orders left it (its number
// drawn when the table opened), written raw; the header's recno.
QString tableSale(shell::TFormDazivid& hub, const QString& numero)
{
    const QString day = db::quote(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString opened = QDateTime::currentDateTime().addSecs(-1800).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const db::ExecResult header = hub.ZivaraRede.execute(
        QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Placa,Cliente,Total,Observacao) values ('LOJA',")
        + db::quote(numero) + QStringLiteral(",'1',") + day + QStringLiteral(",'Mesa 001','CONSUMIDOR',100,")
        + db::quote(QStringLiteral("Entrada:[") + opened + QStringLiteral("]")) + QStringLiteral(")"));
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << QStringLiteral("('LOJA',%1,%2,%3,'PRODUTO','UN',1,10,10,'1','00')").arg(db::quote(numero), day, db::quote(code(i)));
    hub.ZivaraRede.execute(QStringLiteral("insert into vendadet (Empresa,Numero,Data,Codigo,Descricao,Unidade,Qtde,PrecoVenda,"
                                          "Total,Tipo,SitTrib) values ") + lines.join(u','));
    hub.ZivaraRede.execute(QStringLiteral("update mesas set situacao='F',numerovenda=") + db::quote(numero)
                           + QStringLiteral(" where mesa='001'"));
    return QString::number(header.insertId);
}

// Its payment at the till as the pay key lays it out: 40,00 in cash and
// 60,00 on account at 30 days, posted at once.
restaurant::internal::TablePayment tablePayment(const QString& numero, const QString& till)
{
    restaurant::internal::TablePayment p;
    p.numero = numero;
    p.empresa = kCompany;
    p.mesa = QStringLiteral("001");
    p.placa = QStringLiteral("Mesa 001");
    p.cliente = p.clienteVenda = p.caixaCliente = QStringLiteral("CONSUMIDOR");
    p.vendedor = p.operador = QStringLiteral("ANA");
    p.caixa = till;
    p.total = 100;
    p.valores[0] = 40;
    p.valores[1] = 60;
    p.formas[0] = QStringLiteral("DINHEIRO");
    p.formas[1] = QStringLiteral("PRAZO");
    p.formasPag[0].found = p.formasPag[1].found = true;
    p.formasPag[1].dias = 30;
    p.hoje = QDate::currentDate();
    p.agora = QDateTime::currentDateTime();
    p.lancarAutomatico = true;
    p.temItens = true;
    return p;
}

// The floor of a table's payment: the rows its record writes, one statement
// per table (the changed rows one each), in one transaction, raw.
bool floorTablePayment(shell::TFormDazivid& hub, const data::DocumentRecord& r, long long& statements)
{
    st_mysql* handle = hub.ZivaraRede.handle();
    bool ok = true;
    auto exec = [&](const QString& sql) {
        ++statements;
        const QByteArray text = sql.toUtf8();
        if (ok && mysql_real_query(handle, text.constData(), text.size()) != 0) {
            std::fprintf(stderr, "%s\n%s\n", mysql_error(handle), text.left(300).constData());
            ok = false;
        }
    };
    const auto update = [&](const QString& table, const RowValues& set, const RowValues& key) {
        QStringList sets, where;
        for (auto it = set.begin(); it != set.end(); ++it)
            sets << it.key() + QLatin1Char('=') + db::sqlValue(it.value());
        for (auto it = key.begin(); it != key.end(); ++it)
            where << it.key() + QLatin1Char('=') + db::sqlValue(it.value());
        exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(u',') + QStringLiteral(" where ")
             + where.join(QStringLiteral(" and ")));
    };
    // The rows of a table in one insert for each set of columns they fill.
    const auto insert = [&](const QString& table, const std::vector<RowValues>& rows) {
        std::map<QStringList, std::vector<RowValues>> byColumns;
        for (const RowValues& row : rows)
            byColumns[row.keys()].push_back(row);
        for (const auto& [columns, same] : byColumns)
            exec(multiRow(table, same));
    };
    exec(QStringLiteral("start transaction"));
    update(QStringLiteral("venda"), r.header, {{QStringLiteral("recno"), r.headerRecno}});
    insert(QStringLiteral("recpag"), r.recpag);
    insert(QStringLiteral("caixa"), r.caixa);
    for (const data::RowInsert& i : r.inserts)
        insert(i.table, i.rows);
    for (const data::RowChange& c : r.changes)
        if (!c.set.isEmpty())
            update(c.table, c.set, c.key);
    exec(auditRow(hub, QStringLiteral("VENDA"), QStringLiteral("Pagamento da Venda [") + r.numero + QStringLiteral("]")));
    ++statements;
    return endFloor(handle, ok);
}

// One restaurant till: `sales` tables paid, each sale made first outside
// the measure. "table": the payment as the pay key posts it (its record
// laid out, kept in the mark before the close and after it, posted, the
// mark removed); "tablefloor": the same record's rows by floorTablePayment.
// Prints the measured milliseconds, the statements and the marks' ms.
int runTableTill(shell::TFormDazivid& hub, const QString& mode, int sales, const QString& till)
{
    namespace rest = restaurant::internal;
    const bool floor = mode == QLatin1String("tablefloor");
    long long statements = 0;
    bool counting = false;
    // With ZIVARA_BENCH_STATEMENTS, the statements of the first till's middle payment, on stderr.
    const bool traced = qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS") && till == QLatin1String("01");
    int sale = 0;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString& sql) {
        statements += counting ? 1 : 0;
        if (counting && traced && sale == sales / 2)
            std::fprintf(stderr, "  %s\n", qPrintable(sql.left(150)));
    });
    qint64 spent = 0, marks = 0;
    QElapsedTimer t, m;
    // The workstation's row, whose last sale the payment writes, as a shop's workstation has it.
    db::Query local(&hub.ZivaraLocal);
    hub.sql().OpenQueryRetrying(local, hub.ZivaraLocal, QStringLiteral("select * from configgrl limit 0"), false);
    if (queryRows(hub.ZivaraLocal, QStringLiteral("select count(*) from configgrl")).value(0) == QLatin1String("0"))
        hub.ZivaraLocal.execute(QStringLiteral("insert into configgrl (numerocaixa) values (") + db::quote(till) + QLatin1Char(')'));
    // Numbers no earlier run of this bench used.
    const int first = queryRows(hub.ZivaraRede, QStringLiteral("select count(*) from venda where numero like 'VM-%'")).value(0).toInt();
    for (int i = 0; i < sales; ++i) {
        sale = i;
        const QString numero = QStringLiteral("VM-%1/").arg(first + i + (floor ? 5000000 : 0), 8, 10, QLatin1Char('0')) + till;
        const QString recno = tableSale(hub, numero);
        counting = true;
        t.start();
        const rest::TablePayment p = tablePayment(numero, till);
        std::vector<RowValues> lines;
        for (const QString& row : queryRows(hub.ZivaraRede, QStringLiteral("select recno,codigo,qtde+0,total+0 from vendadet where numero=")
                                                                 + db::quote(numero) + QStringLiteral(" order by recno"))) {
            const QStringList l = row.split(u'|');
            lines.push_back({{QStringLiteral("RECNO"), l.value(0)}, {QStringLiteral("CODIGO"), l.value(1)},
                             {QStringLiteral("QTDE"), l.value(2).toDouble()}, {QStringLiteral("TOTAL"), l.value(3).toDouble()}});
        }
        const data::DocumentRecord record = rest::paymentDocument(hub, p, recno, lines, fiscal::LeituraCaixaPAF(hub));
        if (floor) {
            if (!floorTablePayment(hub, record, statements))
                return 4;
        } else {
            const data::PendingMark mark(rest::paymentMarkPath(hub));
            const QJsonObject kept{{QStringLiteral("documento"), data::toJson(record)}, {QStringLiteral("mesa"), p.mesa}};
            m.start();
            if (!mark.write(kept, QStringLiteral("closing"))
                || !mark.write(kept, QStringLiteral("posting"), data::PendingMark::Durability::Kept))
                return 5;
            marks += m.nsecsElapsed();
            if (!rest::postPaymentRecord(hub, record, true))
                return 4;
        }
        spent += t.nsecsElapsed();
        counting = false;
    }
    db::Connection::setStatementObserver({});
    std::printf("%lld %lld %lld\n", spent / 1000000, statements, marks / 1000000);
    std::fflush(stdout);
    return 0;
}

// The sale kept in its mark as the pay key keeps it: its record laid out
// once, kept (durably) before the coupon's close and again after it, the
// close having changed nothing of it.
bool keepMarks(shell::HubContext& hub, const SalePosting& s)
{
    const data::PendingMark mark(pos::internal::postingPendingMarkPath(hub));
    const QByteArray kept = pos::internal::toJsonText(s);
    return mark.write(kept, QStringLiteral("closing"))
           && mark.write(kept, QStringLiteral("posting"), data::PendingMark::Durability::Kept);
}

// One till: `sales` sales, the number drawn before each posting (by the
// floor "floorone", inside its transaction). Prints the elapsed milliseconds.
int runTill(const QString& folder, const QString& mode, int sales, const QString& till)
{
    shell::TFormDazivid hub(folder);
    if (!hub.FormCreate())
        return 3;
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    hub.setSetting(QStringLiteral("EmpresaPadrao"), kCompany);
    hub.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    if (mode.startsWith(QLatin1String("table")))
        return runTableTill(hub, mode, sales, till);
    // The statements of the sales, the number's drawing included.
    long long statements = 0;
    // The floor that draws its number inside its transaction advances the
    // counter row the program's numbers use (made by a first drawing).
    qint64 counterRow = 0;
    if (mode == QLatin1String("floorone")) {
        dm.GeraNumero(kCompany, data::kind::Sale, QStringLiteral("Venda"), till);
        db::Query q(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, QStringLiteral("select recno from contador order by recno limit 1"), false)
            && !q.isEmpty())
            counterRow = q.field(0).asInteger();
    }
    // With ZIVARA_BENCH_STATEMENTS, the statements of one sale (the middle
    // one of the first till) with the ms from each to the next, on stderr.
    const bool traced = qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS") && till == QLatin1String("01");
    int sale = -1;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, QString>> trace;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString& sql) {
        ++statements;
        if (traced && sale == sales / 2)
            trace.emplace_back(clock.nsecsElapsed(), sql.left(qEnvironmentVariableIntValue("ZIVARA_BENCH_STATEMENTS") > 1 ? 100000 : 150));
    });
    // Of the time, the pending marks' (on the till's own disk).
    long long marks = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < sales; ++i) {
        if (sale == sales / 2 && !trace.empty()) {
            trace.emplace_back(clock.nsecsElapsed(), QStringLiteral("end"));
            for (size_t k = 0; k + 1 < trace.size(); ++k)
                std::fprintf(stderr, "  %7.3f  %s\n", double(trace[k + 1].first - trace[k].first) / 1e6, qPrintable(trace[k].second));
            trace.clear();
        }
        sale = i;
        if (mode == QLatin1String("floorone")) {
            SalePosting s;
            if (!floorPosting(hub, s, true, till, counterRow))
                return 4;
            // Sent past the connection: counted here.
            statements += 10;
            continue;
        }
        const QString numero = dm.GeraNumero(kCompany, data::kind::Sale, QStringLiteral("Venda"), till);
        SalePosting s = saleRecord(numero, till);
        // Posted as the road posts a sale whose coupon it has just closed.
        s.firstPosting = true;
        if (mode == QLatin1String("floor")) {
            if (!floorPosting(hub, s))
                return 4;
            // Sent past the connection: counted here.
            statements += 9;
            continue;
        }
        QElapsedTimer m;
        m.start();
        if (!keepMarks(hub, s))
            return 5;
        marks += m.nsecsElapsed();
        if (!pos::internal::postSale(hub, s))
            return 4;
        m.start();
        pos::internal::removePendingMark(hub);
        marks += m.nsecsElapsed();
    }
    const long long elapsed = t.elapsed();
    db::Connection::setStatementObserver({});
    std::printf("%lld %lld %lld\n", elapsed, statements, marks / 1000000);
    std::fflush(stdout);
    return 0;
}

// The pending marks of `sales` sales alone, as the till keeps them (the
// closing, durable; the posting; the mark removed), on the program folder's
// disk: the median and the mean ms of a sale's three steps. The median holds
// against the stalls of a disk shared with other work.
std::pair<double, double> marksAlone(shell::TFormDazivid& hub, int sales)
{
    std::vector<qint64> each;
    QElapsedTimer t;
    for (int i = 0; i < sales; ++i) {
        const SalePosting s = saleRecord(QStringLiteral("VN-%1/01").arg(i + 1, 8, 10, QLatin1Char('0')), QStringLiteral("01"));
        t.start();
        if (!keepMarks(hub, s))
            return {-1, -1};
        pos::internal::removePendingMark(hub);
        each.push_back(t.nsecsElapsed());
    }
    const double mean = double(std::accumulate(each.begin(), each.end(), qint64(0))) / double(each.size()) / 1e6;
    std::nth_element(each.begin(), each.begin() + each.size() / 2, each.end());
    return {double(each[each.size() / 2]) / 1e6, mean};
}

struct Figures {
    double msPerSale = 0;
    double salesPerSecond = 0;
    double statementsPerSale = 0;
    double marksMsPerSale = 0;
};

// A till's own program folder, as each workstation of a shop has: the same
// folder name (and so the same database) under a parent of its own, with the
// files of the shop's folder. The pending mark of one till is not another's.
QString tillFolder(const QString& folder, int till)
{
    const QFileInfo shop(folder);
    const QString own = shop.absolutePath() + QStringLiteral("/till%1/").arg(till) + shop.fileName();
    QDir().mkpath(own);
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        QFile::copy(f.absoluteFilePath(), own + QLatin1Char('/') + f.fileName());
    return own;
}

Figures runTills(const QString& folder, const QString& mode, int tills, int sales)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    QElapsedTimer wall;
    wall.start();
    const QStringList wrap = qEnvironmentVariable("ZIVARA_BENCH_TILL_WRAP").split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i < tills; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments = wrap.mid(1);
        arguments << QCoreApplication::applicationFilePath() << QStringLiteral("--till") << tillFolder(folder, i + 1) << mode
                  << QString::number(sales) << QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (wrap.isEmpty())
            p->start(arguments.takeFirst(), arguments);
        else
            p->start(wrap.first(), arguments);
        procs.push_back(std::move(p));
    }
    double ms = 0, statements = 0, marks = 0;
    for (auto& p : procs) {
        p->waitForFinished(-1);
        if (p->exitCode() != 0)
            std::fprintf(stderr, "a till failed (%d)\n", p->exitCode());
        const QList<QByteArray> figures = p->readAllStandardOutput().trimmed().split(' ');
        ms += figures.value(0).toDouble();
        statements += figures.value(1).toDouble();
        marks += figures.value(2).toDouble();
    }
    const double elapsed = double(wall.elapsed());
    return {ms / (tills * sales), tills * sales * 1000.0 / elapsed, statements / (tills * sales),
            marks / (tills * sales)};
}

// The rows the sales and payments wrote, as the bench's head describes them.
void dumpRows(const QString& path, db::Connection& network)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    static const QRegularExpression timeOfDay(QStringLiteral("\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?"));
    for (const char* table : {"venda", "vendadet", "estoque", "recpag", "caixa", "caixapaf", "contador", "mesas", "moviment",
                              "serie", "envelope"}) {
        db::Query q(&network);
        if (!q.open(QStringLiteral("select * from ") + QLatin1String(table) + QStringLiteral(" order by recno")))
            qFatal("%s: %s", table, qPrintable(q.lastErrorText()));
        for (; !q.eof(); q.next()) {
            QString line = QLatin1String(table);
            for (int c = 0; c < q.fieldCount(); ++c) {
                const db::Field f = q.field(c);
                line += QLatin1Char(' ') + f.def().name + QLatin1Char('=')
                        + (f.isNull() ? QStringLiteral("NULL") : QString::fromUtf8(f.asBytes()).replace(timeOfDay, QStringLiteral("T")));
            }
            out.write(line.toUtf8() + '\n');
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    // A till joins the bench's server; the tills started below use it.
    if (const std::optional<int> tillEnd = bench::startWithTills(argc, argv, runTill))
        return *tillEnd;
    const int sales = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    {
        TestHub hubHolder(QStringLiteral("benchposting"));
        shell::TFormDazivid& h = hubHolder.realHub();
        // Every table the posting writes exists, as in a shop's database.
        for (const char* t : {"estoque", "venda", "vendadet", "recpag", "caixa", "caixapaf", "contador", "serie", "tanque",
                              "bomba", "moviment", "envelope", "kitprima", "fornec", "vendedor", "mesas"}) {
            db::Query q(&h.ZivaraRede);
            h.sql().OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"), false);
        }
        for (int i = 0; i < kLines; ++i)
            h.ZivaraRede.execute(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Saldo,TipoProduto) values (")
                                 + db::quote(code(i)) + QStringLiteral(",'LOJA','PRODUTO',1000000,'Produto')"));
        h.ZivaraRede.execute(QStringLiteral("insert into mesas (mesa,situacao,numerovenda,empresa) values ('001','L','','LOJA')"));
        std::printf("posting of a %d-line sale (cash and 3 instalments), %d sales per till\n", kLines, sales);
        // One till, then four at once; the floor beside the posting.
        const QString folder = hubHolder.folder().path();
        if (const QString dump = qEnvironmentVariable("ZIVARA_BENCH_DUMP"); !dump.isEmpty()) {
            const QString modes = qEnvironmentVariable("ZIVARA_BENCH_MODES", QStringLiteral("posting table"));
            for (const QString& mode : modes.split(u' ', Qt::SkipEmptyParts))
                runTills(folder, mode, 1, sales);
            dumpRows(dump, h.ZivaraRede);
            stopTestServer();
            return 0;
        }
        // One till's runs in mirrored turns (the posting, the floor, the
        // floor drawing its number inside its one transaction, then the same
        // backwards), each figure the mean of its two: a drift of the disk's
        // speed in between lands on each alike.
        const auto meanOf = [](const Figures& a, const Figures& b) {
            return Figures{(a.msPerSale + b.msPerSale) / 2, (a.salesPerSecond + b.salesPerSecond) / 2,
                           (a.statementsPerSale + b.statementsPerSale) / 2, (a.marksMsPerSale + b.marksMsPerSale) / 2};
        };
        const Figures post1a = runTills(folder, QStringLiteral("posting"), 1, sales);
        const Figures floor1a = runTills(folder, QStringLiteral("floor"), 1, sales);
        const Figures one1a = runTills(folder, QStringLiteral("floorone"), 1, sales);
        const Figures one1 = meanOf(one1a, runTills(folder, QStringLiteral("floorone"), 1, sales));
        const Figures floor1 = meanOf(floor1a, runTills(folder, QStringLiteral("floor"), 1, sales));
        const Figures post1 = meanOf(post1a, runTills(folder, QStringLiteral("posting"), 1, sales));
        // Four tills' posting and their floor in turns over five rounds,
        // the floor first every other round; each figure the median of its
        // rounds, the rounds' ratios printed beside.
        constexpr int kRounds = 5;
        std::vector<double> posted4, floored4, ratios4;
        Figures post4, floor4;
        for (int round = 0; round < kRounds; ++round) {
            const bool floorFirst = round % 2 == 1;
            const Figures first = runTills(folder, floorFirst ? QStringLiteral("floor") : QStringLiteral("posting"), 4, sales);
            const Figures second = runTills(folder, floorFirst ? QStringLiteral("posting") : QStringLiteral("floor"), 4, sales);
            post4 = floorFirst ? second : first;
            floor4 = floorFirst ? first : second;
            posted4.push_back(post4.salesPerSecond);
            floored4.push_back(floor4.salesPerSecond);
            ratios4.push_back(post4.salesPerSecond / floor4.salesPerSecond);
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        post4.salesPerSecond = median(posted4);
        floor4.salesPerSecond = median(floored4);
        // The floor of one transaction a sale, its number drawn inside it.
        const Figures one4 = runTills(folder, QStringLiteral("floorone"), 4, sales);
        // Each ratio is the posting's figure over the floor's: of the times a
        // sale, at most 1 is as fast; of the sales a second, at least 1.
        std::printf("%-22s %12s %12s %12s\n", "", "posting", "floor", "ratio");
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "1 till: ms/sale", post1.msPerSale, floor1.msPerSale,
                    post1.msPerSale / floor1.msPerSale);
        std::printf("%-22s %12.2f\n", "  of which marks", post1.marksMsPerSale);
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "  without the marks", post1.msPerSale - post1.marksMsPerSale,
                    floor1.msPerSale, (post1.msPerSale - post1.marksMsPerSale) / floor1.msPerSale);
        std::printf("%-22s %12.1f %12.1f %12.2f\n", "1 till: statements", post1.statementsPerSale,
                    floor1.statementsPerSale, post1.statementsPerSale / floor1.statementsPerSale);
        std::printf("%-22s %12.1f %12.1f %12.2f\n", "4 tills: sales/s", post4.salesPerSecond, floor4.salesPerSecond,
                    post4.salesPerSecond / floor4.salesPerSecond);
        std::printf("  (medians of %d rounds in turns; the rounds' ratios %.2f-%.2f)\n", kRounds,
                    *std::min_element(ratios4.begin(), ratios4.end()), *std::max_element(ratios4.begin(), ratios4.end()));
        const auto [marksMedian, marksMean] = marksAlone(h, sales);
        std::printf("%-22s %12.2f %12s %12.2f\n", "  marks alone: median", marksMedian, "mean", marksMean);
        std::printf("the floor drawing its number inside its one transaction:\n");
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "1 till: ms/sale", post1.msPerSale, one1.msPerSale,
                    post1.msPerSale / one1.msPerSale);
        std::printf("%-22s %12.1f %12.1f %12.2f\n", "4 tills: sales/s", post4.salesPerSecond, one4.salesPerSecond,
                    post4.salesPerSecond / one4.salesPerSecond);
        // A restaurant table's payment beside its floor, one till then four.
        const Figures table1 = runTills(folder, QStringLiteral("table"), 1, sales);
        const Figures tableFloor1 = runTills(folder, QStringLiteral("tablefloor"), 1, sales);
        const Figures table4 = runTills(folder, QStringLiteral("table"), 4, sales);
        const Figures tableFloor4 = runTills(folder, QStringLiteral("tablefloor"), 4, sales);
        std::printf("a restaurant table's payment (its number drawn at the table's opening):\n");
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "1 till: ms/sale", table1.msPerSale, tableFloor1.msPerSale,
                    table1.msPerSale / tableFloor1.msPerSale);
        std::printf("%-22s %12.2f\n", "  of which marks", table1.marksMsPerSale);
        std::printf("%-22s %12.1f %12.1f %12.2f\n", "1 till: statements", table1.statementsPerSale,
                    tableFloor1.statementsPerSale, table1.statementsPerSale / tableFloor1.statementsPerSale);
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "4 tills: ms/sale", table4.msPerSale, tableFloor4.msPerSale,
                    table4.msPerSale / tableFloor4.msPerSale);
        // The cost of the indexes the reports read by: the posting again
        // with them dropped.
        const auto reportIndexes = [&] {
            return serverValue(QStringLiteral("select count(distinct table_name,index_name) as x from information_schema.statistics "
                                              "where table_schema=") + db::quote(hubHolder.folder().base())
                               + QStringLiteral(" and index_name in ('Data','CliData','CodData','DataPagamento')"));
        };
        const QString before = reportIndexes();
        for (const char* sql : {"alter table venda drop index Data, drop index CliData",
                                "alter table vendadet drop index Data, drop index CodData",
                                "alter table recpag drop index DataPagamento"})
            h.ZivaraRede.execute(QLatin1String(sql));
        const QString dropped = reportIndexes();
        const Figures bare1 = runTills(folder, QStringLiteral("posting"), 1, sales);
        const Figures bare4 = runTills(folder, QStringLiteral("posting"), 4, sales);
        std::printf("report indexes: %s before, %s while posting without them, %s after\n", qPrintable(before),
                    qPrintable(dropped), qPrintable(reportIndexes()));
        std::printf("%-22s %12s %12s %12s\n", "", "indexed", "without", "ratio");
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "1 till: ms/sale", post1.msPerSale, bare1.msPerSale,
                    post1.msPerSale / bare1.msPerSale);
        std::printf("%-22s %12.1f %12.1f %12.2f\n", "4 tills: sales/s", post4.salesPerSecond, bare4.salesPerSecond,
                    post4.salesPerSecond / bare4.salesPerSecond);
        const QString venda = serverValue(QStringLiteral("select count(*) as x from `") + hubHolder.folder().base()
                                          + QStringLiteral("`.venda"));
        std::printf("sales stored: %s\n", qPrintable(venda));
    }
    stopTestServer();
    return 0;
}
