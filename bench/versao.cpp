// A version change on a shop with a million sale lines: the tables compared,
// the catalogues brought up to date and the fix-ups of old data, right after
// the rows were loaded. Beside it the floor: the same table comparison with
// nothing else.
//   build/bench/bench_versao [lines]
#include "common/start.h"
#include "fixtures.h"
#include "testserver.h"
#include "admin/admin_api.h"
#include "data/genericodb.h"
#include "realhub.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screens.h"
#include "shell/hub/clock.h"
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

using namespace testing_support;

namespace {

const QString kOld = QStringLiteral("4.50.000-110");
const QString kNew = QStringLiteral("4.50.001-001");

bool exec(shell::TFormDazivid& h, const QString& sql)
{
    if (h.ZivaraRede.execute(sql).ok)
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(200)), qPrintable(h.ZivaraRede.lastErrorText()));
    return false;
}

// `count` rows of `values(i)` in statements of a few thousand rows.
bool insertRows(shell::TFormDazivid& h, const QString& head, int count, const std::function<QString(int)>& values)
{
    constexpr int kBatch = 5000;
    for (int from = 0; from < count; from += kBatch) {
        QStringList rows;
        for (int i = from; i < std::min(count, from + kBatch); ++i)
            rows << values(i);
        if (!exec(h, head + rows.join(QLatin1Char(','))))
            return false;
    }
    return true;
}

// The sale number of sale i, as the program writes it.
QString number(int i) { return QStringLiteral("001-%1/26").arg(i, 8, 10, QLatin1Char('0')); }

qint64 versionChange(data::TGenericoDb& dm)
{
    QElapsedTimer t;
    t.start();
    dm.AtualizaVersao(QStringLiteral("ZivaraFi"), kNew, QStringLiteral("configgrl"), QStringLiteral("VersaoZivaraFi"),
                      QStringLiteral("configgr"), QStringLiteral("VersaoZivaraFi"));
    return t.elapsed();
}

void recordOldVersion(shell::TFormDazivid& h)
{
    exec(h, QStringLiteral("update configgrl set VersaoZivaraFi='") + kOld + QStringLiteral("'"));
    exec(h, QStringLiteral("update configgr set VersaoZivaraFi='") + kOld + QStringLiteral("'"));
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 1000000;
    const int sales = std::max(1, lines / 10);
    if (!startBenchServer())
        return 2;
    admin::registerScreens();
    shell::Screens::modalStandIns() = false;
    int result = 0;
    {
        TestProgramFolder folder(QStringLiteral("versao"));
        folder.writeLocation(QStringLiteral("LOCAL IP"));
        shell::TFormDazivid hub(folder.path());
        hub.schema().statusPanelOnCreate = false;
        hub.FormCreate();
        data::TGenericoDb dm(hub);
        dm.CadastrosCreate();
        dm.AtualizaVersao(QStringLiteral("ZivaraFi"), kOld, QStringLiteral("configgrl"), QStringLiteral("VersaoZivaraFi"),
                          QStringLiteral("configgr"), QStringLiteral("VersaoZivaraFi"));

        // The shop: a tenth as many sales as lines, one cash-book row each.
        const QString day = QStringLiteral("'") + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("'");
        QElapsedTimer load;
        load.start();
        bool ok = true;
        for (const char* t : {"venda", "vendadet", "caixa"})
            ok = ok && exec(hub, QStringLiteral("delete from ") + QLatin1String(t));
        ok = ok && insertRows(hub, QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Total,emissao) values "), sales,
                              [&](int i) {
                                  return QStringLiteral("('LOJA','") + number(i) + QStringLiteral("','1',") + day
                                      + QStringLiteral(",'CONSUMIDOR',10,now())");
                              })
             && insertRows(hub, QStringLiteral("insert into vendadet (Numero,Empresa,Data,Codigo,Tipo,Qtde,PrecoVenda,Total) values "),
                           lines,
                           [&](int i) {
                               return QStringLiteral("('") + number(i / 10) + QStringLiteral("','LOJA',") + day
                                   + QStringLiteral(",'") + QString::number(i % 500) + QStringLiteral("','1',1,1,1)");
                           })
             && insertRows(hub, QStringLiteral("insert into caixa (NumeroCaixa,NumeroDocumento,DataEmissao,Empresa,Documento,Valor,"
                                               "DataHoraEmissao,FormaPagamento) values "),
                           sales, [&](int i) {
                               return QStringLiteral("('01','PRODUTO',") + day + QStringLiteral(",'LOJA','") + number(i)
                                   + QStringLiteral("-F01',10,now(),'DINHEIRO')");
                           });
        if (!ok) {
            result = 1;
        } else {
            std::printf("%d sale lines, %d sales and cash-book rows loaded in %lld ms\n", lines, sales,
                        static_cast<long long>(load.elapsed()));
            // Right after the load, with the old data's fix-ups not yet
            // recorded on this database (as the first change with this
            // program finds it).
            recordOldVersion(hub);
            std::printf("version change right after the load:        %6lld ms\n", static_cast<long long>(versionChange(dm)));
            for (int i = 0; i < 2; ++i) {
                recordOldVersion(hub);
                std::printf("version change again:                      %6lld ms\n", static_cast<long long>(versionChange(dm)));
            }
            // The floor: the tables compared, nothing else.
            for (int i = 0; i < 2; ++i) {
                hub.schema().forgetSchemaCache();
                QElapsedTimer t;
                t.start();
                dm.CriaTodosArquivos();
                std::printf("floor: every table compared:                %6lld ms\n", static_cast<long long>(t.elapsed()));
            }
        }
        hub.clock().StopAllTimers();
    }
    stopTestServer();
    return result;
}
