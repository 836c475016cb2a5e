// The posting of a till sale of ten lines paid in cash and three
// instalments: ms per sale and sales per second with one till and with four
// tills posting at once on one server, beside the floor (the same rows by one
// batched statement set in one transaction), in the same run. The posting is
// the kill-safe one of the till: the pending mark kept before the coupon
// close and after it, the transaction, the mark removed.
//   build/bench/bench_posting [sales per till]
// Each till is a process of its own (this program started again with
// --till), with its own connections, as the shop's tills are.
#include "fixtures.h"
#include "data/genericodb.h"
#include "data/joinedtransaction.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "pos/lancamento.h"
#include "shell/hub/dazivid.h"
#include "testserver.h"
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <memory>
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
    s.venda = {{QStringLiteral("Empresa"), kCompany}, {QStringLiteral("Numero"), numero},
               {QStringLiteral("Tipo"), QStringLiteral("1")}, {QStringLiteral("Data"), day},
               {QStringLiteral("Cliente"), QStringLiteral("CONSUMIDOR")}, {QStringLiteral("Total"), 100.0}};
    for (int i = 0; i < kLines; ++i) {
        s.vendadet.push_back({{QStringLiteral("Numero"), numero}, {QStringLiteral("Empresa"), kCompany},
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
    s.caixa.kind = QStringLiteral("PRODUTO");
    s.caixa.total = 100;
    s.caixa.pagamentos = {40, 60, 0, 0};
    s.caixa.formas = {QStringLiteral("PRAZO"), QString(), QString()};
    s.caixa.saleNumber = numero;
    s.caixa.tillNumber = till;
    return s;
}

QString values(const QStringList& v) { return QStringLiteral("(") + v.join(u',') + QStringLiteral(")"); }

// The same rows in one statement per table, in one transaction.
bool floorPosting(shell::TFormDazivid& hub, const SalePosting& s)
{
    return data::internal::runWrite(*data::GenericoDb, QStringLiteral("VENDA"), [&](data::internal::WriteStatements& w) {
        const QString day = db::quote(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        const QString now = db::sqlDateTime(QDateTime::currentDateTime());
        w.exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Total) values ")
               + values({db::quote(kCompany), db::quote(s.numero), QStringLiteral("'1'"), day,
                         QStringLiteral("'CONSUMIDOR'"), QStringLiteral("100")}));
        QStringList lines, cases, codes;
        for (int i = 0; i < kLines; ++i) {
            lines << values({db::quote(s.numero), db::quote(kCompany), day, db::quote(code(i)), QStringLiteral("'1'"),
                             QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10")});
            cases << QStringLiteral("when ") + db::quote(code(i)) + QStringLiteral(" then 1");
            codes << db::quote(code(i));
        }
        w.exec(QStringLiteral("insert into vendadet (Numero,Empresa,Data,Codigo,Tipo,Qtde,PrecoVenda,Total) values ")
               + lines.join(u','));
        w.exec(QStringLiteral("update estoque set saldo=saldo-(case codigo ") + cases.join(u' ')
               + QStringLiteral(" else 0 end) where codigo in (") + codes.join(u',') + QStringLiteral(")"));
        QStringList ledger;
        for (int i = 0; i < 3; ++i)
            ledger << values({db::quote(s.numero + QStringLiteral("-F0%1").arg(i + 2)), db::quote(kCompany),
                              QStringLiteral("'2'"), QStringLiteral("'PRAZO'"),
                              db::quote(QDate::currentDate().addDays(30 * (i + 1)).toString(Qt::ISODate)),
                              QStringLiteral("20")});
        w.exec(QStringLiteral("insert into recpag (Documento,Empresa,Tipo,FormaPagamento,Datavencimento,ValorPrevisto) values ")
               + ledger.join(u','));
        w.exec(QStringLiteral("insert into caixapaf (Documento,FormaPagamento,Valor) values ")
               + values({db::quote(s.numero), QStringLiteral("'DINHEIRO'"), QStringLiteral("40")}) + QStringLiteral(",")
               + values({db::quote(s.numero), QStringLiteral("'PRAZO'"), QStringLiteral("60")}));
        w.exec(QStringLiteral("insert into caixa (NumeroCaixa,NumeroDocumento,DataEmissao,Empresa,Documento,Valor,"
                              "DataHoraEmissao,FormaPagamento) values ")
               + values({db::quote(s.caixa.tillNumber), QStringLiteral("'PRODUTO'"), day, db::quote(kCompany),
                         db::quote(s.numero + QStringLiteral("-F01")), QStringLiteral("40"), now,
                         QStringLiteral("'DINHEIRO'")})
               + QStringLiteral(",")
               + values({db::quote(s.caixa.tillNumber), QStringLiteral("'PRODUTO'"), day, db::quote(kCompany),
                         db::quote(s.numero + QStringLiteral("-F02")), QStringLiteral("60"), now,
                         QStringLiteral("'PRAZO'")}));
        hub.WriteAuditLog(QStringLiteral("VENDA"), QStringLiteral("Gerou Venda [") + s.numero + QStringLiteral("]"));
    });
}

// One till: `sales` sales, the number drawn before each posting. Prints the
// elapsed milliseconds.
int runTill(const QString& folder, const QString& mode, int sales, const QString& till)
{
    shell::TFormDazivid hub(folder);
    if (!hub.FormCreate())
        return 3;
    data::TGenericoDb dm(hub);
    hub.setSetting(QStringLiteral("EmpresaPadrao"), kCompany);
    hub.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < sales; ++i) {
        const QString numero = dm.GeraNumero(kCompany, QStringLiteral("VN"), QStringLiteral("Venda"), till);
        const SalePosting s = saleRecord(numero, till);
        if (mode == QLatin1String("floor")) {
            if (!floorPosting(hub, s))
                return 4;
            continue;
        }
        if (!pos::internal::writePendingMark(hub, s, QStringLiteral("closing"))
            || !pos::internal::writePendingMark(hub, s, QStringLiteral("posting")))
            return 5;
        if (!pos::internal::postSale(hub, s))
            return 4;
        pos::internal::removePendingMark(hub);
    }
    std::printf("%lld\n", static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
    return 0;
}

struct Figures {
    double msPerSale = 0;
    double salesPerSecond = 0;
};

Figures runTills(const QString& folder, const QString& mode, int tills, int sales)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < tills; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--till"), folder, mode, QString::number(sales), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))});
        procs.push_back(std::move(p));
    }
    double ms = 0;
    for (auto& p : procs) {
        p->waitForFinished(-1);
        if (p->exitCode() != 0)
            std::fprintf(stderr, "a till failed (%d)\n", p->exitCode());
        ms += p->readAllStandardOutput().trimmed().toDouble();
    }
    const double elapsed = double(wall.elapsed());
    return {ms / (tills * sales), tills * sales * 1000.0 / elapsed};
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);
    ui::MessageBoxScript::setActive(true);
    ui::setPacingScale(0);
    if (!startTestServer())
        return 2;
    // The tills started below use this server.
    qputenv("ZIVARA_TEST_PORT", QByteArray::number(testServerPort()));
    if (argc >= 6 && std::strcmp(argv[1], "--till") == 0)
        return runTill(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]), std::atoi(argv[4]),
                       QString::fromLatin1(argv[5]));
    const int sales = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    {
        TestHub hubHolder(QStringLiteral("benchposting"));
        shell::TFormDazivid& h = *hubHolder;
        for (const char* t : {"estoque", "venda", "vendadet", "recpag", "caixa", "caixapaf", "contador"}) {
            db::Query q(&h.ZivaraRede);
            h.OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"), false);
        }
        for (int i = 0; i < kLines; ++i)
            h.ZivaraRede.execute(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Saldo,TipoProduto) values (")
                                 + db::quote(code(i)) + QStringLiteral(",'LOJA','PRODUTO',1000000,'Produto')"));
        std::printf("posting of a %d-line sale (cash and 3 instalments), %d sales per till\n", kLines, sales);
        std::printf("%-28s %12s %12s\n", "", "ms/sale", "sales/s");
        for (const char* mode : {"posting", "floor"})
            for (int tills : {1, 4}) {
                const Figures f = runTills(hubHolder.folder().path(), QLatin1String(mode), tills, sales);
                std::printf("%-8s %d till%-17s %12.2f %12.1f\n", mode, tills, tills > 1 ? "s at once" : "",
                            f.msPerSale, f.salesPerSecond);
            }
        const QString venda = serverValue(QStringLiteral("select count(*) as x from `") + hubHolder.folder().base()
                                          + QStringLiteral("`.venda"));
        std::printf("sales stored: %s\n", qPrintable(venda));
    }
    stopTestServer();
    return 0;
}
