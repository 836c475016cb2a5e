// The time a cashier waits for one item: the code typed into the entry
// line and Enter, through the product's checks, the posting, the printing
// on the simulated fiscal printer (agilizaimpressaoecf on, fixed waits at
// zero), the totals and the grid.
//   build/bench/bench_balcao
#include "fixtures.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "pos/counter/balcao.h"
#include "pos/pos_api.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/screens.h"
#include "statementlog.h"
#include "testserver.h"
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace testing_support;

namespace {

constexpr int kCoupons = 10;
constexpr int kItemsPerCoupon = 30;

bool exec(shell::TFormDazivid& h, const QString& sql)
{
    if (h.ZivaraRede.execute(sql).ok)
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(h.ZivaraRede.lastErrorText()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);
    ui::MessageBoxScript::setActive(true);
    ui::setPacingScale(0);
    if (!startBenchServer())
        return 2;
    int result = 0;
    {
        TestHub hubHolder(QStringLiteral("benchbalcao"));
        shell::TFormDazivid& h = *hubHolder;
        qputenv("ZIVARA_PASTA", hubHolder.folder().path().toUtf8());
        qputenv("ZIVARA_DRIVE", (hubHolder.folder().path() + QStringLiteral("/drive")).toUtf8());
        QDir().mkpath(hubHolder.folder().file(QStringLiteral("txt")));
        QTemporaryDir root;
        ecf::simulator().setRoot(root.path());
        pos::registerScreens();
        fiscal::registerScreens();
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "tributo", "formapag", "empresa", "caixa", "venda",
                              "contador", "senhagr", "cliente", "estado", "grupo", "subgrupo", "serie", "estoque", "kit",
                              "vendedor", "dolar", "unidade", "impfiscal"}) {
            db::Query q;
            h.OpenQueryRetrying(q, h.ZivaraRede, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"),
                                false);
        }
        const QString model = QStringLiteral("Bematech - MP2100 TH FI");
        const QString serial = QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
        ecf::simulator().reset(serial, model);
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        h.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        h.setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
        h.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        h.setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h.setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h.setSetting(QStringLiteral("identificacaofiscal"), serial);
        h.setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Rezoru ro Zoved"));
        h.ListaConfigRede = {QStringLiteral("agilizaimpressaoecf"), QStringLiteral("converterdolar")};
        // As the configuration's load sets it from the option list.
        h.setSetting(QStringLiteral("AgilizaImpressaoECF"), QStringLiteral("T"));
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "tributo", "empresa", "estoque", "vendedor"})
            exec(h, QStringLiteral("delete from ") + QLatin1String(t));
        bool ok = exec(h, QStringLiteral("insert into empresa (descricao) values ('LOJA')"))
                  && exec(h, QStringLiteral("insert into configgrl (numerocaixa,identificacaofiscal,caixacliente,"
                                            "caixavendedor) values ('01','")
                                 + serial + QStringLiteral("','CONSUMIDOR','PEDRO')"))
                  && exec(h, QStringLiteral("insert into tributo (codigo, codigofiscal) values ('00', '01')"))
                  && exec(h, QStringLiteral("insert into vendedor (Empresa,Nome,PERCENTUAL) values ('LOJA','PEDRO',0)"));
        for (int i = 0; ok && i < 200; ++i)
            ok = exec(h, QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,"
                                        "TipoProduto,Ativo,Tributaria,CodigoFornecedor) values ('%1','LOJA',"
                                        "'PRODUTO %1','UN',%2,100000,'Produto','S','00','')")
                                 .arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(1.5 + i));
        ok = ok && shell::Screens::openIfPublished(h, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal"));
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        shell::Screens::open(h, QStringLiteral("TBalcao.FormaAtende"),
                             {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
        pos::internal::TBalcao* b = pos::internal::Balcao();
        if (!ok || !b) {
            std::fprintf(stderr, "the cashier did not open\n");
            result = 1;
        } else {
            std::vector<double> ms;
            QElapsedTimer t;
            // The statements of the items (the coupon's cancel and clearing
            // left out); each kind printed once with its count when asked.
            StatementLog log;
            qsizetype itemStatements = 0;
            for (int c = 0; c < kCoupons; ++c) {
                for (int i = 0; i < kItemsPerCoupon; ++i) {
                    ui::MessageBoxScript::clear();
                    t.start();
                    QTest::keyClicks(b->findChild<QLineEdit*>(QStringLiteral("DEntrada")), QString::number(i * 3 + 7));
                    QTest::keyClick(b->findChild<QLineEdit*>(QStringLiteral("DEntrada")), Qt::Key_Return);
                    ms.push_back(double(t.nsecsElapsed()) / 1e6);
                }
                itemStatements += log.statements.size();
                if (c == 0 && qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS"))
                    for (const QString& sql : log.statements)
                        std::printf("  %s\n", qPrintable(sql.left(160)));
                log.statements.clear();
                if (ecf::simulator().state().doc.items.size() != size_t(kItemsPerCoupon)) {
                    std::fprintf(stderr, "coupon %d holds %zu items\n", c, ecf::simulator().state().doc.items.size());
                    result = 1;
                }
                fiscal::currentSession()->driver()->cancelCoupon();
                b->LimparDados();
                log.statements.clear();
            }
            std::sort(ms.begin(), ms.end());
            std::printf("one item typed and posted at the cashier   median %7.2f ms   p95 %7.2f ms   (%zu items)\n",
                        ms[ms.size() / 2], ms[size_t(double(ms.size()) * 0.95)], ms.size());
            std::printf("statements per item                        %7.1f\n", double(itemStatements) / double(ms.size()));
            delete b;
        }
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
    }
    stopTestServer();
    return result;
}
