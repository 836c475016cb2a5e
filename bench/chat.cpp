// A chat opened on 5,000 unread messages of 4,000 characters each: the
// window's first read (the oldest fifty shown, stamped received, moved to
// the history) beside the floor of the same run, the bare read of the same
// fifty rows, and beside the same window opened on those fifty alone and on
// none; and the process's resident memory before the first opening and
// after the last.
//   build/bench/bench_chat [rounds]
#include "common/start.h"
#include "benchfixture.h"
#include "comms/messenger/sinalodialogo.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace testing_support;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!startBenchServer())
        return 2;
    int result = 0;
    {
        TestHub hubHolder(QStringLiteral("benchchat"));
        shell::HubContext& h = *hubHolder;
        for (const char* t : {"usuario", "conversa", "conversahst", "senhagr"})
            h.schema().RebuildTable(QLatin1String(t), false);
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        h.setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("10/06/2024 10:00"));
        const QString unread = QStringLiteral(" from conversa where usuariodestino='ANA' and usuarioorigem='BETO' and datahorarecebido is null");
        std::vector<double> reads, opens, fifties, empties;
        const auto fill = [&](int rows) {
            h.ZivaraRede.execute(QStringLiteral("delete from conversa"));
            h.ZivaraRede.execute(QStringLiteral("delete from conversahst"));
            if (rows > 0
                && !bench::insertGenerated(h.ZivaraRede, QStringLiteral("conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto)"),
                                           rows, QStringLiteral("'BETO','ANA',date_add('2024-06-10 08:00:00',interval n second),"
                                                                "concat(lpad(n,5,'0'),' ',repeat('ç',3994))")))
                result = 1;
        };
        // The same opening on only the rows it shows, and on none: what the
        // window costs whatever waits.
        const auto openOn = [&](int rows) {
            fill(rows);
            QElapsedTimer t;
            t.start();
            delete comms::internal::openChat(h, QStringLiteral("BETO"));
            return double(t.nsecsElapsed()) / 1e6;
        };
        const double before = bench::residentMegabytes();
        for (int round = 0; round < rounds; ++round) {
            fifties.push_back(openOn(comms::internal::TSinaloDialogo::rowsPerRead));
            empties.push_back(openOn(0));
            fill(5000);
            // The floor: the rows the window shows, read bare.
            QElapsedTimer t;
            t.start();
            {
                db::Query q(&h.ZivaraRede);
                q.open(QStringLiteral("select recno,usuarioorigem,left(assunto,16000) as assunto,datahoraenviado,length(assunto)")
                       + unread + QStringLiteral(" order by datahoraenviado,recno limit ")
                       + QString::number(comms::internal::TSinaloDialogo::rowsPerRead));
                qint64 bytes = 0;
                for (q.first(); !q.eof(); q.next())
                    bytes += q.field(2).asBytes().size();
                if (bytes == 0)
                    result = 1;
            }
            reads.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            comms::internal::TSinaloDialogo* chat = comms::internal::openChat(h, QStringLiteral("BETO"));
            opens.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!chat->Conversa->toPlainText().contains(QStringLiteral("00050 ")))
                result = 1;
            delete chat;
        }
        const double after = bench::residentMegabytes();
        const double read = median(reads), open = median(opens);
        std::printf("chat opened on 5,000 unread rows: %.1f ms (median of %d)\n", open, rounds);
        std::printf("floor: the bare read of the %d rows it shows: %.1f ms; %.2f x (bound 2)\n",
                    comms::internal::TSinaloDialogo::rowsPerRead, read, read > 0 ? open / read : 0.0);
        std::printf("the same window on only the %d rows it shows: %.1f ms; on none: %.1f ms\n",
                    comms::internal::TSinaloDialogo::rowsPerRead, median(fifties), median(empties));
        std::printf("resident memory: %.1f MB before the first opening, %.1f MB after the last\n", before, after);
    }
    stopTestServer();
    return result;
}
