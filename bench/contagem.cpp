// The full stock recount of the stock-count window, and the recount from
// movements alone, on 5,000 products and 200,000 movement lines (current
// and history tables, purchases, sales, returns, orders, packaging units,
// batches, exits charged to another company).
//   build/bench/bench_contagem [products] [lines]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "stock/rules/stockrecount.h"
#include "shell/hub/context.h"
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace testing_support;

namespace {

// A failed statement prints its first 300 characters and the server's error. fill and insertRows
// ignore the result, so the run then goes on with fewer rows.
bool exec(shell::HubContext& hub, const QString& sql)
{
    db::Query q(&hub.ZivaraRede);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql.left(300)), qPrintable(q.lastErrorText()));
    return false;
}

// Rows inserted a thousand at a time.
void insertRows(shell::HubContext& hub, const QString& head, const QStringList& rows)
{
    // The last batch may be shorter: 2,500 rows go out as 1,000, 1,000 and 500. An empty list
    // sends nothing.
    for (qsizetype i = 0; i < rows.size(); i += 1000)
        exec(hub, head + rows.mid(i, 1000).join(QLatin1Char(',')));
}

// Pads to six digits, so 42 gives P000042. Stock rows, lots and movement lines must all take their
// code from here, or they would not match.
QString code(int product) { return QStringLiteral("P%1").arg(product, 6, 10, QLatin1Char('0')); }

void fill(shell::HubContext& hub, int products, int lines)
{
    QStringList rows;
    // Prices and groups follow from the product number: product 100 is in GRUPO 20, bought at 4
    // and sold at 13.
    for (int p = 0; p < products; ++p)
        rows << QStringLiteral("('LOJA','%1','PRODUTO %1','UN',0,'Produto','GRUPO %2',%3,%4)")
                    .arg(code(p))
                    .arg(p % 40)
                    .arg(1 + p % 97)
                    .arg(2 + p % 89);
    insertRows(hub, QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,saldo,tipoproduto,grupo,precocompra,"
                                   "precovenda) values "),
               rows);
    rows.clear();
    // Every fifth product also exists in DEPOSITO, the company that some movement lines below
    // charge their exit to.
    for (int p = 0; p < products; p += 5)
        rows << QStringLiteral("('DEPOSITO','%1','PRODUTO','UN',0,'Produto')").arg(code(p));
    insertRows(hub, QStringLiteral("insert into estoque (empresa,codigo,descricao,unidade,saldo,tipoproduto) values "), rows);
    exec(hub, QStringLiteral("update unidade set relacao=12,unidade='UN' where descricao='CX'"));
    rows.clear();
    // The lot name uses p % 3, as the movement lines do, so a line with a lot names one that
    // exists here for the same product.
    for (int p = 0; p < products; p += 10)
        rows << QStringLiteral("('LOJA','%1','L%2',0)").arg(code(p)).arg(p % 3);
    insertRows(hub, QStringLiteral("insert into validade (empresa,codigo,lote,saldo) values "), rows);

    // Documents of ten lines; a quarter of them archived in the history.
    static const char* const kinds[] = {"1", "1", "1", "2", "1", "7", "6", "1", "3", "4"};
    // Read with the same index as kinds, so the two arrays must keep the same length and order.
    // Five of every ten documents are VN with type 1.
    static const char* const prefixes[] = {"VN", "VN", "VN", "CP", "VN", "DC", "PD", "VN", "OR", "EI"};
    // Integer division drops a remainder: 205 lines asked for give 20 documents and 200 lines.
    const int documents = lines / 10;
    QStringList headers, history, details, detailHistory;
    for (int d = 0; d < documents; ++d) {
        const int k = d % 10;
        const QString number = QStringLiteral("%1-%2/24").arg(QLatin1String(prefixes[k])).arg(d, 8, 10, QLatin1Char('0'));
        // Days stop at 28, so the date is valid in every month. Document 37 gets 2024-02-10.
        const QString date = QStringLiteral("2024-%1-%2").arg(1 + d % 12, 2, 10, QLatin1Char('0')).arg(1 + d % 28, 2, 10,
                                                                                                          QLatin1Char('0'));
        // Archived documents have an even d, hence an even k, so the history receives VN, PD and
        // OR documents but no CP, DC or EI.
        const bool archived = d % 4 == 0;
        (archived ? history : headers)
            << QStringLiteral("('%1','LOJA','%2','%3','%4')").arg(number, QLatin1String(kinds[k]), date,
                                                                  d % 3 == 0 ? QStringLiteral("123") : QString());
        for (int l = 0; l < 10; ++l) {
            // Lines of a document lie 131 products apart and successive documents start 7 apart: d
            // = 3, l = 2 gives 283. With 5,000 products the ten lines of a document are all
            // different products.
            const int p = (d * 7 + l * 131) % products;
            const QString unit = l == 9 ? QStringLiteral("CX") : QStringLiteral("UN");
            // The quotes belong to the value because the row template leaves this place unquoted;
            // that lets null go in as SQL null and not as text. The charged company below works
            // the same way.
            const QString lot = p % 10 == 0 ? QStringLiteral("'L%1'").arg(p % 3) : QStringLiteral("null");
            const QString charged = (l == 5 && p % 5 == 0) ? QStringLiteral("'DEPOSITO'") : QStringLiteral("''");
            (archived ? detailHistory : details)
                << QStringLiteral("('%1','LOJA','%2','%3',%4,'%5','%6',%7,%8,%9,'%10')")
                       .arg(number, code(p), date)
                       .arg(1 + (d + l) % 5)
                       .arg(QLatin1String(kinds[k]), unit, lot, charged)
                       .arg(2 + p % 89)
                       .arg(QStringLiteral("PRODUTO"));
        }
    }
    const QString header = QStringLiteral(" (numero,empresa,tipo,data,cupomfiscal) values ");
    // The column order must match the order of the values in the row template above.
    const QString detail = QStringLiteral(" (numero,empresa,codigo,data,qtde,tipo,unidade,lote,empresabaixa,precovenda,descricao) "
                                          "values ");
    // A header and its lines must land in the same pair of tables: venda with vendadet, or movihst
    // with dethst. The one archived flag decides both.
    insertRows(hub, QStringLiteral("insert into venda") + header, headers);
    insertRows(hub, QStringLiteral("insert into movihst") + header, history);
    insertRows(hub, QStringLiteral("insert into vendadet") + detail, details);
    insertRows(hub, QStringLiteral("insert into dethst") + detail, detailHistory);
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    const int products = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 200000;
    if (!startBenchServer())
        return 2;
    int result = 0;
    {
        // Lives in an inner block so that the hub is destroyed before the server is stopped.
        TestHub hub(QStringLiteral("bcont"));
        shell::HubContext& h = *hub;
        data::TGenericoDb& dm = *hub.dataModule();
        const stock::internal::StockRecount recount(h);
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("bench"));
        // Set past the generated movements, whose dates cannot be later than 2024-12-28.
        h.setSetting(QStringLiteral("DataDisplay"), QStringLiteral("31/12/2024"));
        h.setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("31/12/2024 18:00:00"));
        QElapsedTimer t;
        t.start();
        // The tables must exist before fill inserts into them.
        dm.CriaTodosArquivos();
        std::printf("tables built: %.1f s\n", seconds(t));
        t.restart();
        fill(h, products, lines);
        std::printf("%d products, %d movement lines written: %.1f s\n", products, lines, seconds(t));

        t.restart();
        // Runs before the caption handler is connected, so BENCH_STEPS gives no step times for
        // this recount.
        recount.ContagemNova(QStringLiteral("estoque"), QStringLiteral("9999-12-30"));
        std::printf("ContagemNova (recount from movements): %.2f s\n", seconds(t));
        // The time of each step, read from the captions the recount shows.
        QString step;
        QElapsedTimer stepTimer;
        // Being set is enough; even an empty value turns the step times on.
        const bool verbose = qEnvironmentVariableIsSet("BENCH_STEPS");
        // A new caption marks the end of the previous step, so the elapsed time is printed under
        // the old caption before it is replaced. Steps under 100 ms are left out, and the last
        // step is printed only if another caption follows it.
        QObject::connect(&h.hubWindow(), &QWidget::windowTitleChanged, [&](const QString& title) {
            if (verbose && !step.isEmpty() && stepTimer.elapsed() >= 100)
                std::printf("  %6.2f s  %s\n", double(stepTimer.elapsed()) / 1000, qPrintable(step));
            step = title;
            stepTimer.restart();
        });
        t.restart();
        stepTimer.start();
        recount.ContagemEstoque();
        std::printf("ContagemEstoque (full repair and recount): %.2f s\n", seconds(t));
        // The same recount on the data the first run has already worked over, so the two times can
        // be compared.
        t.restart();
        recount.ContagemEstoque();
        std::printf("ContagemEstoque, second run: %.2f s\n", seconds(t));

        // The product count and balance total let two runs with the same arguments be compared by
        // result as well as by time.
        db::Query check(&h.ZivaraRede);
        if (check.open(QStringLiteral("select count(*),sum(saldo) from estoque")))
            std::printf("products %s, total balance %s\n", qPrintable(check.field(0).asString()),
                        qPrintable(check.field(1).asString()));
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            std::printf("message: %s\n", qPrintable(b.text));
    }
    stopTestServer();
    return result;
}
