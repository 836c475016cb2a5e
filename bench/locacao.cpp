// The posting of a rental-counter sale of ten lines (titles and goods) paid
// in cash and three instalments: ms per sale with one till and with four
// tills posting at once on one server, beside the floor (the same rows by
// one multi-row statement per table in one transaction, sent straight
// through the client library), in the same run. The posting is the counter's
// own: the sale laid out as its document, the pending mark kept before the
// coupon close and after it, the one post, the mark removed.
//   build/bench/bench_locacao [sales per till]
// Each till is a process of its own (this program started again with
// --till), with its own connections and its own program folder.
#include "common/start.h"
#include "fixtures.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "realhub.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "testserver.h"
#include "videorental/cnpagamento.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <mysql.h>
#include <vector>

using namespace testing_support;
using namespace videorental::internal;

namespace {

// Sets both the lines of a sale and the stock rows inserted in main, so each code sold exists in
// stock. The amounts in sale are written out for ten lines and do not follow a change here.
constexpr int kLines = 10;
// The floor's stock update and audit row and the stock rows in main spell out the same 'LOJA' in
// their SQL, so a change here has to be made there as well.
const QString kCompany = QStringLiteral("LOJA");

// Two digits padded with zero: 7 gives F07.
QString code(int i) { return QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')); }

// Five titles rented at 5,00 and five goods at 15,00: 100,00, 40,00 in cash
// and 60,00 in three instalments.
RentalSale sale(const QString& numero, const QString& till)
{
    RentalSale s;
    s.numero = numero;
    s.empresa = kCompany;
    s.operador = QStringLiteral("ANA");
    s.caixa = till;
    s.cliente = QStringLiteral("BALCAO");
    s.vendedor = QStringLiteral("ZE");
    s.data = QDate::currentDate();
    s.momento = QDateTime::currentDateTime();
    const QDateTime due = QDateTime(s.data.addDays(1), QTime(23, 50));
    for (int i = 0; i < kLines; ++i) {
        // The first five codes are titles, matching main, which stores the same five as 'Locação'
        // and the rest as 'Produto'.
        const bool title = i < 5;
        const double price = title ? 5 : 15;
        data::RowValues item{{QStringLiteral("CODIGO"), code(i)},         {QStringLiteral("DESCRICAO"), QStringLiteral("ITEM")},
                             {QStringLiteral("QTDE"), 1.0},               {QStringLiteral("PRECOVENDA"), price},
                             {QStringLiteral("TOTAL"), price},            {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                             {QStringLiteral("TIPOPRODUTO"), title ? QStringLiteral("L") : QStringLiteral("P")}};
        // Goods do not get these two columns, so the items of one sale differ in their keys.
        if (title) {
            item[QStringLiteral("TANQUE")] = QStringLiteral("LANCAMENTO");
            item[QStringLiteral("FIMSERVICO")] = due.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        s.itens.push_back(item);
        (title ? s.totalLocacao : s.totalProdutos) += price;
    }
    // The first amount is the cash and the other three go with the names in formas, while
    // rotulosFiscais names all four. The 40 and 60 are repeated in the composition below and must
    // add up to its 100, which is also the item total of 5 x 5 + 5 x 15.
    s.pagamentos = {40, 60, 0, 0};
    s.formas = {QStringLiteral("PRAZO"), QString(), QString()};
    s.rotulosFiscais = {QStringLiteral("DINHEIRO"), QStringLiteral("PRAZO"), QString(), QString()};
    PaymentComposition c;
    c.hoje = s.data;
    c.devido = 100;
    c.dinheiro = 40;
    c.contaVendas = QStringLiteral("CAIXA");
    c.outras[0] = {QStringLiteral("PRAZO"), 60, 3, s.data, 30, 0, QString()};
    s.plano = paymentPlan(c);
    s.lancarRecPag = true;
    s.enviarAvista = true;
    s.comissaoProduto = true;
    return s;
}

// The rows of one table in one insert (a column one row lacks is null in it).
QString multiRow(const QString& table, const std::vector<data::RowValues>& given)
{
    // Collects every column that appears in any row, each set to null. Rows {A:1} and {A:2, B:3}
    // then become {A:1, B:null} and {A:2, B:3}, so one column list fits both.
    data::RowValues all;
    for (const data::RowValues& r : given)
        for (auto it = r.begin(); it != r.end(); ++it)
            all[it.key()] = QJsonValue(QJsonValue::Null);
    std::vector<data::RowValues> rows;
    for (const data::RowValues& r : given) {
        data::RowValues full = all;
        for (auto it = r.begin(); it != r.end(); ++it)
            full[it.key()] = it.value();
        rows.push_back(full);
    }
    QStringList tuples;
    QString head;
    for (const data::RowValues& r : rows) {
        const QString one = data::insertSql(table, r);
        // The first match is the end of the column list, since the values come after it. From
        // "insert into t (a,b) values (1,2)" the head keeps "insert into t (a,b)", and nine
        // characters past the match starts the tuple "(1,2)".
        const qsizetype at = one.indexOf(QStringLiteral(") values ("));
        // Overwritten on each pass. The last head can stand for them all because the rows now
        // share the same columns.
        head = one.left(at + 1);
        tuples << one.mid(at + 9);
    }
    // With no rows given the head is empty and the text is not a valid statement, so callers need
    // at least one row.
    return head + QStringLiteral(" values ") + tuples.join(u',');
}

// The same rows, one statement per table, in one transaction.
bool floorPosting(shell::TFormDazivid& hub, const data::DocumentRecord& r)
{
    // The client library's own handle of the hub's connection, so the statements run in the same
    // session but without the work of the Connection class.
    st_mysql* handle = hub.ZivaraRede.handle();
    bool ok = true;
    auto exec = [&](const QString& sql) {
        const QByteArray text = sql.toUtf8();
        // Once a statement has failed the later ones are skipped, so one error is printed and the
        // function goes on to the rollback.
        if (ok && mysql_real_query(handle, text.constData(), text.size()) != 0) {
            std::fprintf(stderr, "%s\n", mysql_error(handle));
            ok = false;
        }
    };
    exec(QStringLiteral("start transaction"));
    exec(data::insertSql(QStringLiteral("os"), r.header));
    exec(multiRow(QStringLiteral("osdet"), r.lines));
    // Puts all stock movements in one update, in the form "case codigo when 'F00' then saldo-1
    // when 'F01' then saldo-1 else saldo end". A case takes its first match, so a code listed
    // twice would be reduced once; the codes of one sale here are all different.
    QStringList cases, codes;
    for (const QJsonValue& v : r.estoque) {
        const QString c = db::quote(v[QStringLiteral("codigo")].toString());
        cases << QStringLiteral("when ") + c + QStringLiteral(" then saldo-") + db::sqlNumber(v[QStringLiteral("qtde")].toDouble());
        codes << c;
    }
    exec(QStringLiteral("update estoque set saldo=case codigo ") + cases.join(u' ')
         + QStringLiteral(" else saldo end where empresa='LOJA' and codigo in (") + codes.join(u',') + QStringLiteral(")"));
    exec(multiRow(QStringLiteral("recpag"), r.recpag));
    exec(multiRow(QStringLiteral("caixa"), r.caixa));
    // The audit entry is written here too, so that the floor does not leave out a row the posting
    // makes.
    exec(QStringLiteral("insert into ") + hub.auditLog().auditTableName()
         + QStringLiteral(" (Sistema,Data,Usuario,Operacao,Detalhe,Empresa) values ('Zivara',now(),'Ana','ORDEM DE SERVIÇO',")
         + db::quote(QStringLiteral("Gerou Ordem de Serviço [") + r.numero + QStringLiteral("]")) + QStringLiteral(",'LOJA')"));
    if (!ok) {
        mysql_real_query(handle, "rollback", 8);
        return false;
    }
    // The length passed is that of the text, 6 for "commit" as 8 for "rollback" above. A commit
    // that fails counts as a failed sale.
    return mysql_real_query(handle, "commit", 6) == 0;
}

// Runs in the till's own process. The result becomes its exit code: 3 when the hub cannot be
// created, 4 when a sale fails, 5 when the pending mark cannot be written. On success the elapsed
// milliseconds go to standard output, which runTills reads as one number, so nothing else may be
// printed there.
int runTill(const QString& folder, const QString& mode, int sales, const QString& till)
{
    shell::TFormDazivid hub(folder);
    if (!hub.FormCreate())
        return 3;
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    hub.setSetting(QStringLiteral("EmpresaPadrao"), kCompany);
    hub.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    hub.setSetting(QStringLiteral("NumeroCaixa"), till);
    const data::PendingMark mark(rentalPendingMarkPath(hub));
    // Started after the hub and its settings are ready, so the ms per sale leave out the start of
    // the program.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < sales; ++i) {
        // Taking the number and laying out the document are done in both modes. They add the same
        // work to posting and floor, and the two differ in what follows.
        const QString numero = dm.GeraNumero(kCompany, data::kind::ServiceOrder, QStringLiteral("os"), till);
        const data::DocumentRecord record = rentalSaleDocument(hub, sale(numero, till));
        if (mode == QLatin1String("floor")) {
            if (!floorPosting(hub, record))
                return 4;
            continue;
        }
        const QJsonObject kept{{QStringLiteral("documento"), data::toJson(record)}};
        // Both writes have to succeed before the sale is posted. The second holds the same
        // document under the state "posting" and asks for the Kept durability.
        if (!mark.write(kept, QStringLiteral("closing"))
            || !mark.write(kept, QStringLiteral("posting"), data::PendingMark::Durability::Kept))
            return 5;
        data::PostOptions options;
        options.audit = QStringLiteral("ORDEM DE SERVIÇO");
        options.subject = numero;
        options.doneAudit = QStringLiteral("ORDEM DE SERVIÇO");
        options.doneDetail = QStringLiteral("Gerou Ordem de Serviço [") + numero + QStringLiteral("]");
        // A failed post returns before the mark is removed, so the mark stays on disk.
        if (!data::post(dm, data::documentKind(data::MovementKind::OS), record, nullptr, options))
            return 4;
        mark.remove();
    }
    std::printf("%lld\n", t.elapsed());
    std::fflush(stdout);
    return 0;
}

// A till's own program folder under a parent of its own, with the shop's
// files: the pending mark of one till is not another's.
QString tillFolder(const QString& folder, int till)
{
    const QFileInfo shop(folder);
    // The till number goes in as a new parent and the last folder name is kept: /a/shop for till 2
    // becomes /a/till2/shop. The given path must not end in a slash, or that last name would be
    // empty.
    const QString own = shop.absolutePath() + QStringLiteral("/till%1/").arg(till) + shop.fileName();
    QDir().mkpath(own + QStringLiteral("/txt"));
    // Copies the files directly in the folder, not those in subfolders. QFile::copy does not
    // overwrite, so when a later run uses the same till number the files already there stay as
    // they are.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        QFile::copy(f.absoluteFilePath(), own + QLatin1Char('/') + f.fileName());
    return own;
}

// ms per sale of the tills, and sales per second of the whole run.
std::pair<double, double> runTills(const QString& folder, const QString& mode, int tills, int sales)
{
    // All tills are started before the first is waited for, which is what makes them post at the
    // same time.
    std::vector<std::unique_ptr<QProcess>> procs;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < tills; ++i) {
        auto p = std::make_unique<QProcess>();
        // Errors of a till show up on the bench's own error output, while its standard output is
        // kept for reading the time.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The values after --till are in the order of runTill's parameters: folder, mode, sales
        // and the till number as two digits.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--till"), tillFolder(folder, i + 1), mode,
                                                           QString::number(sales), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))});
        procs.push_back(std::move(p));
    }
    double ms = 0;
    for (auto& p : procs) {
        // Waits without a time limit. The order of waiting does not matter, as the wall time ends
        // with the slowest till.
        p->waitForFinished(-1);
        if (p->exitCode() != 0)
            std::fprintf(stderr, "a till failed (%d)\n", p->exitCode());
        ms += p->readAllStandardOutput().trimmed().toDouble();
    }
    // Four tills of 100 sales at 2,000 ms each give 8,000 / 400 = 20 ms per sale. If the whole run
    // took 2,500 ms, that is 160 sales per second. The wall time also holds the folder copies and
    // the start of each process, which the first figure does not.
    return {ms / (tills * sales), tills * sales * 1000.0 / double(wall.elapsed())};
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    // A till joins the bench's server; the tills started below use it.
    if (const std::optional<int> tillEnd = bench::startWithTills(argc, argv, runTill))
        return *tillEnd;
    // Text that is not a number reads as 0 and is raised to 1, which keeps the divisions by the
    // number of sales valid.
    const int sales = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    {
        TestHub hubHolder(QStringLiteral("benchlocacao"));
        shell::TFormDazivid& h = hubHolder.realHub();
        // Goes through the tables once before any till starts. The selects return no rows.
        for (const char* t : {"estoque", "os", "osdet", "recpag", "caixa", "contador", "vendedor", "unidade", "creditos",
                              "cliente"}) {
            db::Query q(&h.ZivaraRede);
            h.sql().OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"), false);
        }
        db::Query audit(&h.ZivaraRede);
        h.sql().OpenQueryRetrying(audit, h.ZivaraRede, QStringLiteral("select * from ") + h.auditLog().auditTableName() + QStringLiteral(" limit 0"), false);
        // Each sale takes one of every code, and the four runs below add up to ten tills, so 100
        // sales per till use 1,000 of the 1,000,000 in stock.
        for (int i = 0; i < kLines; ++i)
            h.ZivaraRede.execute(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Saldo,TipoProduto,Unidade) values (")
                                 + db::quote(code(i)) + QStringLiteral(",'LOJA','ITEM',1000000,")
                                 + (i < 5 ? QStringLiteral("'Locação'") : QStringLiteral("'Produto'")) + QStringLiteral(",'UN')"));
        std::printf("posting of a %d-line rental sale (cash and 3 instalments), %d sales per till\n", kLines, sales);
        const QString folder = hubHolder.folder().path();
        // The four runs go one after another on the same tables, which are not emptied in between,
        // so later runs work on larger tables than earlier ones.
        const auto post1 = runTills(folder, QStringLiteral("posting"), 1, sales);
        const auto floor1 = runTills(folder, QStringLiteral("floor"), 1, sales);
        const auto post4 = runTills(folder, QStringLiteral("posting"), 4, sales);
        const auto floor4 = runTills(folder, QStringLiteral("floor"), 4, sales);
        std::printf("%-22s %12s %12s %12s\n", "", "posting", "floor", "ratio");
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "1 till: ms/sale", post1.first, floor1.first, post1.first / floor1.first);
        std::printf("%-22s %12.2f %12.2f %12.2f\n", "4 tills: ms/sale", post4.first, floor4.first, post4.first / floor4.first);
        // The division is turned round for this row because more sales per second is better. A
        // ratio above 1 thus means a slower posting in all three rows.
        std::printf("%-22s %12.1f %12.1f %12.2f\n", "4 tills: sales/s", post4.second, floor4.second,
                    floor4.second / post4.second);
        // A sale is one row in os, so when every till finishes this shows ten times the sales per
        // till, 1,000 by default.
        std::printf("sales stored: %s\n",
                    qPrintable(serverValue(QStringLiteral("select count(*) as x from `") + hubHolder.folder().base()
                                           + QStringLiteral("`.os"))));
    }
    // Comes after the block above so that the hub and its connections are gone before the server
    // stops.
    stopTestServer();
    return 0;
}
