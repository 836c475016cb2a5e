// The process's resident memory with the document screen open (its first
// kind listed over 3,000 documents of 2 lines each), beside the floor of
// the same run: the program's hub with its tables read, no screen open.
//   build/bench/bench_memoria
#include "common/start.h"
#include "benchfixture.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "stock/movement/screen/estoquesaida.h"
#include <QApplication>
#include <cstdio>
#include <memory>

using namespace testing_support;

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // Kept in a variable instead of returned at once, so that a failure still passes through the
    // release of the screen and the stop of the server. Exit code 2 is for a server that did not
    // start, 1 for a failed fill or reading.
    int result = 0;
    {
        TestHub hubHolder(QStringLiteral("benchmemoria"));
        shell::HubContext& h = *hubHolder;
        // The tables have to exist before the inserts below, and reading them ahead of the first
        // measurement puts their cost in the floor.
        bench::makeTables(h, {"venda", "vendadet", "os", "osdet", "movihst", "dethst", "oshst", "osdethst", "recpag", "hstconta",
                              "seriecp", "clipot", "validade", "vendedor", "revenda", "natureza", "estoque", "cliente", "fornec",
                              "kitprima", "configgr"});
        // Settings and rights are in place before the screen is constructed, so it starts with
        // them.
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ApelidoUsuario", "JOAO"}, {"MultiEmpresa", "N"}, {"DataDisplay", "14/12/2026"}, {"GlobalMoeda", "R$"},
                 {"NomeModulo", "ZIVARA"}, {"Decimais", "2"}, {"EmpresaPadrao", "LOJA"}})
            h.setSetting(QString::fromLatin1(name), QString::fromLatin1(value));
        h.ListaDireitos = {QStringLiteral("vendaver"), QStringLiteral("orcamentover"), QStringLiteral("compraver"),
                           QStringLiteral("vendaincluir"), QStringLiteral("vendaalterar")};
        shell::Screens::modalStandIns() = false;
        // Two detail rows share a document through n div 2: 10 and 11 both belong to
        // VN-00000005/01. Their totals of 10 add up to the 20 in the header row. If the first
        // insert fails the second is not tried.
        const bool ok = bench::insertGenerated(h.ZivaraRede, QStringLiteral("venda (numero,tipo,data,empresa,cliente,operador,total)"),
                                               3000, QStringLiteral("concat('VN-',lpad(n,8,'0'),'/01'),'1','2026-12-14','LOJA',"
                                                                    "'CLIENTE A','JOAO',20"))
                        && bench::insertGenerated(h.ZivaraRede,
                                                  QStringLiteral("vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total)"),
                                                  6000, QStringLiteral("concat('VN-',lpad(n div 2,8,'0'),'/01'),'LOJA',"
                                                                       "lpad(n mod 200,5,'0'),'PRODUTO',1,10,10"));
        // Taken after the fill and just before the screen is created, so the difference between
        // the two readings is the screen with its data.
        const double floor = bench::residentMegabytes();
        auto screen = std::make_unique<stock::internal::TEstoqueSaida>(h);
        screen->FormShow();
        screen->resize(1024, 740);
        screen->show();
        // No event loop runs here, so the pending layout and paint events are handled by this
        // call. Without it the second reading would miss what they allocate.
        QApplication::processEvents();
        const double open = bench::residentMegabytes();
        std::printf("resident memory, the document screen open  %7.1f MB\n", open);
        std::printf("floor: the hub alone, no screen open       %7.1f MB   (the screen adds %.1f MB)\n", floor, open - floor);
        // Checked after printing, so the figures appear even when the run counts as failed.
        if (!ok || open <= 0)
            result = 1;
        // The screen was built on the hub, so it is destroyed while the hub still exists.
        screen.reset();
    }
    stopTestServer();
    return result;
}
