// A purchase posted line by line through the document module's line post, as
// the document screen posts it: each line with its stock, its product's new
// costs (the freight spread over the goods) and the header's new totals, in
// one transaction per line. Beside it, in the same run, the floor: the same
// rows, read back, written for one document in one transaction through the
// client library (the header, one insert of every line, one update of the
// products). For 25, 50 and 100 lines: ms and statements per line of each and
// their ratio. A line costs as much in a long purchase as in a short one when
// each line re-costs its own product only: the ms per line stay flat and so
// do the product updates per line (its balance, its costs, its expiry date).
// Then a sale document of 10 lines, posted as the document screen posts it
// (its header, then each line), beside the same rows in one transaction.
//   build/bench/bench_compra [purchases per size]
// The server is one of the program's own settings (not the tests' fast ones).
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/localserver.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "stock/api/movement.h"
#include "purchasescreen.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mysql.h>
#include <vector>

using namespace testing_support;
using stock::Kind;

namespace {

const QString kCompany = QStringLiteral("LOJA");

// The CPU time this thread has used, in ms.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QString code(int i) { return QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')); }

using bench_support::PurchaseScreen;

struct Figures {
    double ms = 0;
    double cpuMs = 0;  // of ms, this thread's own CPU
    double statements = 0;
    double productUpdates = 0;
    double commits = 0;
};

// One purchase of `lines` lines, each line bought of its own product; the
// header posted first, then the lines one by one. The figures are of the
// lines' posts.
bool linePost(stock::TEstoqueArq& m, const QString& number, int lines, Figures& out, Kind kind = Kind::Compra)
{
    db::Query& venda = m.Venda();
    if (!venda.open(QStringLiteral("select * from venda where 1=0")))
        return false;
    m.state.TabelaAtiva = &venda;
    venda.append();
    venda.fieldByName(QStringLiteral("NUMERO")).setAsString(number);
    venda.fieldByName(QStringLiteral("CLIENTE")).setAsString(kind == Kind::Compra ? QStringLiteral("FOR") : QStringLiteral("CLI"));
    venda.fieldByName(QStringLiteral("EMPRESA")).setAsString(kCompany);
    venda.fieldByName(QStringLiteral("TIPO")).setAsString(stock::kindCode(kind));
    venda.fieldByName(QStringLiteral("DATA")).setAsDate(QDate::currentDate());
    if (kind == Kind::Compra)
        venda.fieldByName(QStringLiteral("FRETE")).setAsFloat(12);
    // The header's post counts with the lines'.
    long long statements = 0, productUpdates = 0, commits = 0;
    int line = -1;
    // The statements of the third line, of the first purchase and of the first
    // sale document, printed when asked.
    // A sale document's statements are all shown, each with the ms from it
    // to the next one (its round trip and the client's work after it).
    static bool shownBy[2] = {!qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS"), !qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS")};
    bool& shown = shownBy[kind == Kind::Compra ? 0 : 1];
    const bool traced = !shown && kind != Kind::Compra;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, QString>> trace;
    db::Connection::setStatementObserver([&](const db::Connection&, const QString& sql) {
        ++statements;
        if (traced)
            trace.emplace_back(clock.nsecsElapsed(), QString::number(line) + QStringLiteral("  ") + sql.left(150));
        else if (!shown && line == 2)
            std::printf("  %s\n", qPrintable(sql.left(200)));
        if (sql.startsWith(QLatin1String("update estoque"), Qt::CaseInsensitive))
            ++productUpdates;
        if (sql.compare(QLatin1String("commit"), Qt::CaseInsensitive) == 0)
            ++commits;
    });
    QElapsedTimer t;
    t.start();
    const double cpuAtHeader = threadCpuMs();
    if (!runs([&] { venda.post(); })) {
        db::Connection::setStatementObserver({});
        std::fprintf(stderr, "header refused: %s\n", qPrintable(lastMessage()));
        return false;
    }
    const double headerMs = double(t.nsecsElapsed()) / 1e6;
    const double headerCpu = threadCpuMs() - cpuAtHeader;
    // A purchase's figures are of its lines alone, a sale document's of the
    // whole posting.
    if (kind == Kind::Compra)
        statements = productUpdates = commits = 0;
    db::Query& items = m.dataset(QStringLiteral("VendaDet"));
    if (!items.open(QStringLiteral("select * from vendadet where numero=") + db::quote(number)))
        return false;
    m.state.DetalheAtual = &items;
    m.state.TabelaAtiva = &items;

    t.start();
    const double cpuAtLines = threadCpuMs();
    bool ok = true;
    for (int i = 0; i < lines && ok; ++i) {
        items.append();
        items.fieldByName(QStringLiteral("CODIGO")).setAsString(code(i));
        items.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("PRODUTO ") + code(i));
        items.fieldByName(QStringLiteral("UNIDADE")).setAsString(QStringLiteral("UN"));
        items.fieldByName(QStringLiteral("QTDE")).setAsFloat(2);
        items.fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(kind == Kind::Compra ? 5 + i % 7 : 20);
        items.fieldByName(QStringLiteral("TOTAL")).setAsFloat(kind == Kind::Compra ? 2 * (5 + i % 7) : 40);
        line = i;
        ok = runs([&] { items.post(); });
    }
    if (traced) {
        trace.emplace_back(clock.nsecsElapsed(), QStringLiteral("end"));
        for (size_t i = 0; i + 1 < trace.size(); ++i)
            std::printf("  %7.3f  %s\n", double(trace[i + 1].first - trace[i].first) / 1e6, qPrintable(trace[i].second));
    }
    if (lines > 2)
        shown = true;
    out.ms = double(t.nsecsElapsed()) / 1e6 + (kind == Kind::Compra ? 0 : headerMs);
    out.cpuMs = threadCpuMs() - cpuAtLines + (kind == Kind::Compra ? 0 : headerCpu);
    db::Connection::setStatementObserver({});
    if (!ok)
        std::fprintf(stderr, "line refused: %s\n", qPrintable(lastMessage()));
    out.statements = double(statements);
    out.productUpdates = double(productUpdates);
    out.commits = double(commits);
    return ok;
}

// The rows of a select as (columns, rows of SQL texts), the columns named in
// `skip` left out.
struct Rows {
    QStringList columns;
    std::vector<QStringList> values;
};

Rows readRows(MYSQL* m, const QString& sql, const QStringList& skip)
{
    Rows out;
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(m, text.constData(), text.size()) != 0)
        return out;
    MYSQL_RES* result = mysql_store_result(m);
    if (!result)
        return out;
    const unsigned n = mysql_num_fields(result);
    MYSQL_FIELD* fields = mysql_fetch_fields(result);
    std::vector<bool> kept(n);
    for (unsigned i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(fields[i].name);
        kept[i] = !skip.contains(name, Qt::CaseInsensitive);
        if (kept[i])
            out.columns << name;
    }
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        QStringList values;
        for (unsigned i = 0; i < n; ++i)
            if (kept[i])
                values << (row[i] ? db::quote(QString::fromUtf8(row[i], int(lengths[i]))) : QStringLiteral("null"));
        out.values.push_back(values);
    }
    mysql_free_result(result);
    return out;
}

// The rows the line post wrote for `source`, written again for `number` in
// one transaction: the header with its totals, every line in one insert and
// each product's balance and costs in one update. And the same rows as the
// screen commits them: the header alone, then each line in a transaction of
// its own with its product's balance and costs and the header's total.
struct FloorRows {
    QString header, lines, products;
    std::vector<QString> lineRows, productRows;
    QString headerTotal;
};

FloorRows floorRows(MYSQL* m, const QString& source, const QString& number, int lines, Kind kind = Kind::Compra)
{
    const QStringList skip{QStringLiteral("Recno")};
    auto insert = [&](const QString& table, Rows rows) {
        qsizetype at = 0;
        while (at < rows.columns.size() && rows.columns[at].compare(QLatin1String("Numero"), Qt::CaseInsensitive) != 0)
            ++at;
        QStringList tuples;
        for (QStringList& v : rows.values) {
            v[at] = db::quote(number);
            tuples << QStringLiteral("(") + v.join(u',') + QStringLiteral(")");
        }
        return QStringLiteral("insert into ") + table + QStringLiteral(" (") + rows.columns.join(u',') + QStringLiteral(") values ")
            + tuples.join(u',');
    };
    // One insert a row.
    const auto each = [&](const QString& table, const Rows& rows) {
        std::vector<QString> out;
        for (const QStringList& v : rows.values)
            out.push_back(insert(table, Rows{rows.columns, {v}}));
        return out;
    };
    const QString where = QStringLiteral(" where numero=") + db::quote(source);
    FloorRows f;
    f.header = insert(QStringLiteral("venda"), readRows(m, QStringLiteral("select * from venda") + where, skip));
    const Rows lineRows = readRows(m, QStringLiteral("select * from vendadet") + where + QStringLiteral(" order by recno"), skip);
    f.lines = insert(QStringLiteral("vendadet"), lineRows);
    f.lineRows = each(QStringLiteral("vendadet"), lineRows);
    const Rows total = readRows(m, QStringLiteral("select total from venda") + where, {});
    f.headerTotal = QStringLiteral("update venda set total=") + (total.values.empty() ? QStringLiteral("0") : total.values.front().front())
                    + QStringLiteral(" where numero=") + db::quote(number);
    // The products: their balance moved by the quantity, their costs set.
    const Rows products = readRows(m, QStringLiteral("select codigo,precocusto,customedio from estoque order by codigo"), {});
    QStringList saldo, custo, medio, codes;
    for (const QStringList& p : products.values) {
        saldo << QStringLiteral("when ") + p[0] + (kind == Kind::Compra ? QStringLiteral(" then saldo+2") : QStringLiteral(" then saldo-2"));
        custo << QStringLiteral("when ") + p[0] + QStringLiteral(" then ") + p[1];
        medio << QStringLiteral("when ") + p[0] + QStringLiteral(" then ") + p[2];
        codes << p[0];
        f.productRows.push_back(QStringLiteral("update estoque set saldo=saldo") + (kind == Kind::Compra ? QStringLiteral("+2") : QStringLiteral("-2"))
                                + QStringLiteral(",precocusto=") + p[1] + QStringLiteral(",customedio=") + p[2]
                                + QStringLiteral(" where empresa='LOJA' and codigo=") + p[0]);
        if (codes.size() == lines)
            break;
    }
    f.products = QStringLiteral("update estoque set saldo=case codigo ") + saldo.join(u' ') + QStringLiteral(" end, precocusto=case codigo ")
        + custo.join(u' ') + QStringLiteral(" end, customedio=case codigo ") + medio.join(u' ')
        + QStringLiteral(" end where empresa='LOJA' and codigo in (") + codes.join(u',') + QStringLiteral(")");
    return f;
}

bool floorPost(MYSQL* m, const FloorRows& f, Figures& out)
{
    QElapsedTimer t;
    t.start();
    bool ok = true;
    for (const QString& sql : {QStringLiteral("start transaction"), f.header, f.lines, f.products}) {
        const QByteArray text = sql.toUtf8();
        ok = ok && mysql_real_query(m, text.constData(), text.size()) == 0;
    }
    ok = mysql_real_query(m, ok ? "commit" : "rollback", ok ? 6 : 8) == 0 && ok;
    out.ms = double(t.nsecsElapsed()) / 1e6;
    out.statements = 5;
    out.productUpdates = 1;
    if (!ok)
        std::fprintf(stderr, "floor: %s\n", mysql_error(m));
    return ok;
}

// The same rows committed as the screen commits them: the header, then each
// line with its product and the header's total in a transaction of its own.
bool floorPerLine(MYSQL* m, const FloorRows& f, Figures& out, bool withHeader)
{
    const auto run = [&](const QString& sql) {
        const QByteArray text = sql.toUtf8();
        return mysql_real_query(m, text.constData(), text.size()) == 0;
    };
    // A purchase's figures are of its lines alone: its header is there before.
    bool ok = withHeader || run(f.header);
    QElapsedTimer t;
    t.start();
    const double cpuAtStart = threadCpuMs();
    ok = ok && (!withHeader || run(f.header));
    int statements = withHeader ? 1 : 0;
    for (size_t i = 0; i < f.lineRows.size() && ok; ++i) {
        ok = run(QStringLiteral("start transaction")) && run(f.lineRows[i]) && (i >= f.productRows.size() || run(f.productRows[i]))
             && run(f.headerTotal) && run(QStringLiteral("commit"));
        statements += 5;
    }
    out.ms = double(t.nsecsElapsed()) / 1e6;
    out.cpuMs = threadCpuMs() - cpuAtStart;
    out.statements = statements;
    out.productUpdates = double(f.productRows.size());
    if (!ok)
        std::fprintf(stderr, "floor by line: %s\n", mysql_error(m));
    return ok;
}

// What a document's rows hold: its header's totals and its lines, in order.
QString documentRows(MYSQL* m, const QString& number)
{
    QString out;
    const QString where = QStringLiteral(" where numero=") + db::quote(number);
    for (const QString& sql :
         {QStringLiteral("select concat_ws('|',tipo,cliente,total,frete) from venda") + where,
          QStringLiteral("select group_concat(concat_ws('|',codigo,qtde,precovenda,total) order by recno) from vendadet") + where}) {
        const Rows rows = readRows(m, sql, {});
        out += rows.values.empty() ? QStringLiteral("<none>") : rows.values.front().join(u';');
        out += QLatin1Char('\n');
    }
    return out;
}

Figures median(std::vector<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.ms < b.ms; });
    return runs[runs.size() / 2];
}

void prepare(shell::HubContext& h, int products)
{
    for (const char* t : {"venda", "vendadet", "os", "osdet", "recpag", "cliente", "fornec", "vendedor", "revenda", "estoque",
                          "kit", "dolar", "seriecp", "serie", "vendedorcom", "estado", "tributo", "natureza", "senhagr",
                          "kitprima", "unidade", "validade", "contador"}) {
        db::Query q(&h.ZivaraRede);
        h.sql().OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"), false);
    }
    {
        db::Query seen;
        h.sql().OpenQueryRetrying(seen, h.Tmp, QStringLiteral("select * from empresav limit 0"), false);
        h.Tmp.execute(QStringLiteral("delete from empresav"));
        h.Tmp.execute(QStringLiteral("insert into empresav (descricao) values ('LOJA')"));
    }
    h.ZivaraRede.execute(QStringLiteral("insert into fornec (Fantasia) values ('FOR')"));
    h.ZivaraRede.execute(QStringLiteral("insert into cliente (Nome) values ('CLI')"));
    h.ZivaraRede.execute(QStringLiteral("insert into unidade (descricao,unidade,relacao) values ('UN','UN',1)"));
    QStringList rows;
    for (int i = 0; i < products; ++i)
        rows << QStringLiteral("(%1,'PRODUTO %2','LOJA',10,20,'S','UN',4,4)").arg(db::quote(code(i)), code(i));
    h.ZivaraRede.execute(QStringLiteral("insert into estoque (Codigo,Descricao,Empresa,Saldo,PrecoVenda,Ativo,Unidade,PrecoCusto,"
                                        "CustoMedio) values ")
                         + rows.join(u','));
    h.ListaConfigRede = {QStringLiteral("customudavalor"), QStringLiteral("movimentoitemjalancado")};
    h.ListaDireitos.clear();
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ApelidoUsuario", "BENCH"}, {"EmpresaPadrao", "LOJA"}, {"Decimais", "2"}, {"MultiEmpresa", "N"},
             {"CompraVendedor", ""}, {"EstadoEmpresa", "SAO PAULO"}})
        h.setSetting(QLatin1String(name), QString::fromUtf8(value));
    h.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// A sale document of 10 lines posted as the document screen posts it, the
// header and then each line, beside its rows in one transaction.
int saleDocument(stock::TEstoqueArq& module, PurchaseScreen& screen, MYSQL* raw, int repetitions)
{
    constexpr int kLines = 10;
    screen.shown = Kind::Venda;
    std::vector<Figures> posts, floors, byLine;
    for (int r = 0; r < repetitions; ++r) {
        const QString number = QStringLiteral("VN-%1").arg(r + 1, 8, 10, QLatin1Char('0'));
        Figures p, f;
        if (!linePost(module, number, kLines, p, Kind::Venda))
            return 6;
        const QString copy = number + QStringLiteral("F");
        if (!floorPost(raw, floorRows(raw, number, copy, kLines, Kind::Venda), f))
            return 7;
        if (documentRows(raw, number) != documentRows(raw, copy)) {
            std::fprintf(stderr, "the floor wrote other rows than the sale's post:\n%s%s", qPrintable(documentRows(raw, number)),
                         qPrintable(documentRows(raw, copy)));
            return 8;
        }
        Figures l;
        if (!floorPerLine(raw, floorRows(raw, number, number + QStringLiteral("L"), kLines, Kind::Venda), l, true))
            return 7;
        posts.push_back(p);
        floors.push_back(f);
        byLine.push_back(l);
    }
    screen.shown = Kind::Compra;
    const Figures p = median(posts), f = median(floors), l = median(byLine);
    std::printf("a sale document of %d lines, header and lines posted (median of %d)\n", kLines, repetitions);
    std::printf("  %8.2f ms  %6.0f statements  %3.0f transactions  %5.0f product updates   floor: its rows in one "
                "transaction %7.3f ms  %2.0f statements   ratio %.1f\n",
                p.ms, p.statements, p.commits, p.productUpdates, f.ms, f.statements, p.ms / f.ms);
    std::printf("  floor as the screen commits (the header, then a transaction a line): %7.3f ms  %2.0f statements   ratio %.1f\n",
                l.ms, l.statements, p.ms / l.ms);
    std::printf("  of the post, this program's own CPU: %7.2f ms; of the floor as the screen commits: %7.2f ms\n", p.cpuMs, l.cpuMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // A server of the program's own settings, which the hubs below reach.
    QTemporaryDir serverFolder(benchFolderTemplate(QStringLiteral("compra")));
    db::LocalServer server(serverFolder.path(), benchPort());
    seedDataFolder(server);
    if (!server.ensureRunning() || !openRootForTests(server)) {
        std::fprintf(stderr, "the database server did not start: %s\n", qPrintable(server.lastError()));
        return 2;
    }
    qputenv("ZIVARA_TEST_PORT", QByteArray::number(server.port()));
    if (!startTestServer())
        return 2;
    const int sizes[] = {25, 50, 100};
    int status = 0;
    {
        TestHub hub(QStringLiteral("benchcompra"));
        prepare(*hub, 100);
        PurchaseScreen screen;
        stock::TEstoqueArq module(*hub, screen);
        MYSQL* raw = rawConnection(hub.folder().base());
        rawQuery(raw, "set session group_concat_max_len=1000000");
        std::printf("a purchase posted line by line (median of %d), beside the same rows in one transaction (floor) and in a\n"
                    "transaction a line as the screen commits them (floor/line)\n",
                    repetitions);
        std::printf("%6s %12s %12s %8s %12s %8s %12s %12s %8s %16s %12s %12s\n", "lines", "ms/line", "floor", "ratio", "floor/line",
                    "ratio", "stmts/line", "floor", "ratio", "product upd/line", "cpu ms/line", "floor/line");
        double firstPerLine = 0, lastPerLine = 0;
        int serial = 0;
        for (int lines : sizes) {
            std::vector<Figures> posts, floors, byLine;
            for (int r = 0; r < repetitions && status == 0; ++r) {
                const QString number = QStringLiteral("CP-%1").arg(++serial, 8, 10, QLatin1Char('0'));
                Figures p, f;
                if (!linePost(module, number, lines, p)) {
                    status = 3;
                    break;
                }
                const QString copy = number + QStringLiteral("F");
                if (!floorPost(raw, floorRows(raw, number, copy, lines), f)) {
                    status = 4;
                    break;
                }
                if (documentRows(raw, number) != documentRows(raw, copy)) {
                    std::fprintf(stderr, "the floor wrote other rows than the line post:\n%s%s", qPrintable(documentRows(raw, number)),
                                 qPrintable(documentRows(raw, copy)));
                    status = 5;
                    break;
                }
                Figures l;
                if (!floorPerLine(raw, floorRows(raw, number, number + QStringLiteral("L"), lines), l, false)) {
                    status = 4;
                    break;
                }
                posts.push_back(p);
                floors.push_back(f);
                byLine.push_back(l);
            }
            if (status != 0)
                break;
            const Figures p = median(posts), f = median(floors), l = median(byLine);
            const double perLine = p.ms / lines;
            if (lines == sizes[0])
                firstPerLine = perLine;
            lastPerLine = perLine;
            std::printf("%6d %12.2f %12.3f %8.1f %12.3f %8.1f %12.1f %12.2f %8.1f %16.2f %12.3f %12.3f\n", lines, perLine, f.ms / lines,
                        p.ms / f.ms, l.ms / lines, p.ms / l.ms, p.statements / lines, f.statements / lines, p.statements / f.statements,
                        p.productUpdates / lines, p.cpuMs / lines, l.cpuMs / lines);
        }
        if (status == 0)
            std::printf("ms per line at %d lines against %d lines: %.2f (1 when the post grows linearly, %d when with the square)\n",
                        sizes[2], sizes[0], lastPerLine / firstPerLine, sizes[2] / sizes[0]);
        if (status == 0)
            status = saleDocument(module, screen, raw, repetitions);
        mysql_close(raw);
    }
    stopTestServer();
    server.stop();
    return status;
}
