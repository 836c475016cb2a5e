// What a cashier waits for at the end of a sale of three items on the
// simulated fiscal printer: F5 until the payment panel shows, F2 until the
// sale is posted and its coupon closed, and the programming of the shop's
// eleven payment forms into the printer. Each beside its floor in the same
// run:
//   - F5: the panel's own reads, the statements it sent replayed raw on the
//     sessions they went to;
//   - F2: the posting's statements replayed raw, plus the time the printer
//     took over the calls the sale made of it;
//   - the forms: the time the printer took over the calls the programming
//     made of it.
//   build/bench/bench_pagamento
#include "common/start.h"
#include "benchfixture.h"
#include "fixtures.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "pos/counter/balcao.h"
#include "pos/payment/pagamento.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "testserver.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace testing_support;

namespace {

// Unset, unreadable, zero or negative values all fall back to 12. The loop in main runs one sale
// more than this, as a warm-up.
const int kSales = qEnvironmentVariableIntValue("ZIVARA_BENCH_SALES") > 0 ? qEnvironmentVariableIntValue("ZIVARA_BENCH_SALES") : 12;

// The CPU time this thread has used, in ms.
double threadCpuMs()
{
    // The thread's clock stands still while the thread waits, so time spent blocked on the
    // database server is left out, as is the work of other threads.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values:
// of 12 figures, index 6, the seventh smallest. An empty list gives 0.
double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

// Reports a failure with its statement and returns false, so that the setup below can chain calls
// with && and stop at the first that fails.
bool exec(shell::HubContext& h, const QString& sql)
{
    if (h.ZivaraRede.execute(sql).ok)
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(h.ZivaraRede.lastErrorText()));
    return false;
}

// The statements sent while something runs, with the session each went to.
struct Sent {
    // Used only as an identity: replay compares it with the hub's own connections and sends
    // through those.
    const db::Connection* connection;
    QString sql;
};

// Collects statements through the observer shared by all connections, but only while on is true.
// The observer holds this object's address, so a Recorder must stay where it was made and must not
// be copied.
struct Recorder {
    std::vector<Sent> sent;
    bool on = false;
    Recorder()
    {
        db::Connection::setStatementObserver([this](const db::Connection& c, const QString& sql) {
            if (on)
                sent.push_back({&c, sql});
        });
    }
    // Without this the observer would go on pointing at a destroyed object when a later statement
    // is sent.
    ~Recorder() { db::Connection::setStatementObserver({}); }
};

} // namespace

int main(int argc, char** argv)
{
    bench::Start start(argc, argv);
    if (!startBenchServer())
        return 2;
    // Kept outside the block so that the hub and the temporary folders are destroyed at its end,
    // before the server is stopped, while the exit code survives.
    int result = 0;
    {
        TestHub hubHolder(QStringLiteral("benchpagamento"));
        shell::HubContext& h = *hubHolder;
        // Points the program's folders into the hub's own folder before a screen is opened; both
        // variables are unset again at the end of the block.
        qputenv("ZIVARA_PASTA", hubHolder.folder().path().toUtf8());
        qputenv("ZIVARA_DRIVE", (hubHolder.folder().path() + QStringLiteral("/drive")).toUtf8());
        QDir().mkpath(hubHolder.folder().file(QStringLiteral("txt")));
        QTemporaryDir root;
        ecf::simulator().setRoot(root.path());
        // Screens are opened by name further down, so both modules register theirs first.
        pos::registerScreens();
        fiscal::registerScreens();
        bench::makeTables(h, {"itbalcao", "cfbalcao", "configgrl", "tributo", "formapag", "empresa", "caixa", "venda",
                              "vendadet", "recpag", "contador", "senhagr", "cliente", "estado", "grupo", "subgrupo",
                              "serie", "estoque", "kit", "vendedor", "dolar", "unidade", "impfiscal", "caixapaf"});
        const QString model = QStringLiteral("Bematech - MP2100 TH FI");
        // Cut to the width this model uses. The same serial goes to the simulator, the setting and
        // the configgrl row, and the three must agree.
        const QString serial = QStringLiteral("BE0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
        ecf::simulator().reset(serial, model);
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        h.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        h.setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
        h.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        h.setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h.setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        h.setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h.setSetting(QStringLiteral("identificacaofiscal"), serial);
        h.setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Rezoru ro Zoved"));
        // A new install's options: "agilizaimpressaoecf" off.
        h.ListaConfigRede = {};
        // Clears whatever rows making the tables may have left, so that the shop consists of the
        // rows inserted below.
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "tributo", "empresa", "estoque", "vendedor", "formapag"})
            exec(h, QStringLiteral("delete from ") + QLatin1String(t));
        bool ok = exec(h, QStringLiteral("insert into empresa (descricao) values ('LOJA')"))
                  && exec(h, QStringLiteral("insert into configgrl (numerocaixa,identificacaofiscal,caixacliente,"
                                            "caixavendedor) values ('01','")
                                 + serial + QStringLiteral("','CONSUMIDOR','PEDRO')"))
                  && exec(h, QStringLiteral("insert into tributo (codigo, codigofiscal) values ('00', '01')"))
                  && exec(h, QStringLiteral("insert into vendedor (Empresa,Nome,PERCENTUAL) values ('LOJA','PEDRO',0)"));
        // The shop's eleven payment forms.
        const QStringList forms = {QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"),   QStringLiteral("VISA"),
                                   QStringLiteral("MASTERCARD"), QStringLiteral("ELO"),    QStringLiteral("AMEX"),
                                   QStringLiteral("HIPERCARD"), QStringLiteral("PRAZO"),   QStringLiteral("BOLETO"),
                                   QStringLiteral("VALE"),      QStringLiteral("PIX")};
        for (const QString& f : forms)
            ok = ok && exec(h, QStringLiteral("insert into formapag (Descricao,Administracao,Dias,MaxDias,Avista,Promocao) "
                                              "values ('%1',0,0,0,'S','S')")
                                   .arg(f));
        // Fifty products with codes padded to five digits and prices of 1.5 + i: i = 3 gives code
        // 00003 at 4.5. The large balance outlasts any reasonable number of sales.
        for (int i = 0; ok && i < 50; ++i)
            ok = exec(h, QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,"
                                        "TipoProduto,Ativo,Tributaria,CodigoFornecedor) values ('%1','LOJA',"
                                        "'PRODUTO %1','UN',%2,100000,'Produto','S','00','')")
                                 .arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(1.5 + i));
        // The printer is activated before the forms are programmed into it and before the till
        // opens; a failure here clears ok and stops both measures.
        ok = ok && shell::Screens::openIfPublished(h, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal"));

        // The forms programmed into the printer, as the configuration's
        // button does it.
        const double printerBefore = ecf::simulator().callNanos();
        QElapsedTimer t;
        t.start();
        // Nothing is programmed if the setup failed. Success means that as many forms came back as
        // were sent, eleven.
        const bool programmed = ok && fiscal::ProgramaFormasPagamento(h, forms).size() == forms.size();
        const double formsMs = double(t.nsecsElapsed()) / 1e6;
        const double formsPrinterMs = (ecf::simulator().callNanos() - printerBefore) / 1e6;

        // Queued before the till opens, so that a question asked during the opening finds its
        // answer ready instead of waiting for a user.
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        shell::Screens::open(h, QStringLiteral("TBalcao.FormaAtende"),
                             {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
        pos::internal::TBalcao* b = pos::internal::Balcao();
        if (!ok || !b || !programmed) {
            std::fprintf(stderr, "the cashier did not open (or the forms were not programmed)\n");
            result = 1;
        } else {
            auto* entry = b->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
            Recorder rec;
            std::vector<double> f5, f5Click, f5Paint, f5Grid, f5Printer, f2, f2Printer, f2Cpu;
            auto* grid = b->findChild<QWidget*>(QStringLiteral("DbgVenda"));
            std::vector<std::vector<Sent>> f5Sent, f2Sent;
            // Sale -1 is the warm-up: with kSales at 12, thirteen sales run and twelve are kept.
            for (int s = -1; s < kSales; ++s) {
                ui::MessageBoxScript::clear();
                for (int i = 0; i < 3; ++i) {
                    // Types 3, 10 and 17, codes that lie within the fifty products seeded above,
                    // so each sale has the same three items.
                    QTest::keyClicks(entry, QString::number(i * 7 + 3));
                    QTest::keyClick(entry, Qt::Key_Return);
                }
                // Recording starts only now, so the statements sent while the items were typed do
                // not count towards F5.
                rec.sent.clear();
                rec.on = true;
                const double printerF5 = ecf::simulator().callNanos();
                t.start();
                b->findChild<QPushButton*>(QStringLiteral("ComoPagar"))->click();
                // click() returns once its handlers have run, so this is the key's own work. The
                // events processed next add the pending drawing: 20 ms here and 35 ms after them
                // would give 15 ms for the events.
                const double clickMs = double(t.nsecsElapsed()) / 1e6;
                QApplication::processEvents();
                const double f5ms = double(t.nsecsElapsed()) / 1e6;
                const double f5PrinterMs = (ecf::simulator().callNanos() - printerF5) / 1e6;
                rec.on = false;
                // Copied because the recorder is emptied and used again for F2 in the same sale.
                std::vector<Sent> panelSent = rec.sent;
                pos::internal::PaymentPanel* p = pos::internal::PaymentPanel::made(*b);
                // A panel that is missing or hidden ends the run; with result at 1 the floors and
                // the report are skipped too.
                if (!p || !p->PnForma->isVisible()) {
                    std::fprintf(stderr, "sale %d: the payment panel did not show\n", s);
                    result = 1;
                    break;
                }
                // The panel drawn once more, as the screen draws it.
                t.start();
                // repaint() draws at once, where update() would only queue the drawing, so the
                // timer covers it whole. Recording is already off.
                p->PnForma->repaint();
                const double paintMs = double(t.nsecsElapsed()) / 1e6;
                // The sale grid, held while the panel is open, drawn again
                // as holding it draws it.
                t.start();
                grid->repaint();
                const double gridMs = double(t.nsecsElapsed()) / 1e6;
                rec.sent.clear();
                rec.on = true;
                const double printerAt = ecf::simulator().callNanos();
                const double cpuAt = threadCpuMs();
                t.start();
                // keyClick delivers the key before it returns, and the events processed after it
                // bring in work the posting left queued, so the time runs until both are done.
                QTest::keyClick(b->findChild<QLineEdit*>(QStringLiteral("Valor1")), Qt::Key_F2);
                QApplication::processEvents();
                const double f2ms = double(t.nsecsElapsed()) / 1e6;
                const double f2CpuMs = threadCpuMs() - cpuAt;
                rec.on = false;
                // An open and empty ItBalcao is taken as the sign that the sale went through. The
                // warm-up sale is checked as well, before it is dropped.
                if (!b->CaixaDb()->ItBalcao.isOpen() || !b->CaixaDb()->ItBalcao.isEmpty()) {
                    std::fprintf(stderr, "sale %d was not posted: %s\n", s,
                                 qPrintable(ui::MessageBoxScript::shown().empty() ? QString()
                                                                                  : ui::MessageBoxScript::shown().back().text));
                    result = 1;
                    break;
                }
                if (s < 0)
                    continue;  // the screen's first sale reads what it keeps
                f5.push_back(f5ms);
                f5Printer.push_back(f5PrinterMs);
                f5Click.push_back(clickMs);
                f5Paint.push_back(paintMs);
                f5Grid.push_back(gridMs);
                f2.push_back(f2ms);
                f2Cpu.push_back(f2CpuMs);
                // The vectors are filled together, once per kept sale, so index i means the same
                // sale in each; the F2 floor relies on this when it pairs f2Sent with f2Printer.
                f2Printer.push_back((ecf::simulator().callNanos() - printerAt) / 1e6);
                f5Sent.push_back(panelSent);
                f2Sent.push_back(rec.sent);
            }
            // The floors: the statements sent again, raw, on their sessions.
            const auto session = [&h](const db::Connection* c) -> db::Connection* {
                // Turns the recorded address into a connection that can be sent to. An address
                // that is none of the hub's four gives null, and replay passes over that
                // statement.
                for (db::Connection* own : {&h.ZivaraLocal, &h.ZivaraRede, &h.Tmp, &h.TmpRede})
                    if (own == c)
                        return own;
                return nullptr;
            };
            // With readsOnly, only statements beginning with select or show are sent, so replaying
            // F5 does not repeat writes. The time returned is for the whole list.
            const auto replay = [&](const std::vector<Sent>& sent, bool readsOnly) {
                t.start();
                for (const Sent& s : sent)
                    if (db::Connection* c = session(s.connection);
                        c && (!readsOnly || s.sql.startsWith(u"select", Qt::CaseInsensitive)
                              || s.sql.startsWith(u"show", Qt::CaseInsensitive)))
                        c->execute(s.sql);
                return double(t.nsecsElapsed()) / 1e6;
            };
            // Reached only when no sale failed, so the medians, the divisions and the front()
            // calls below have at least one sale to work on.
            if (result == 0 && !f5.empty()) {
                std::vector<double> f5Floor, f2Floor;
                size_t f5Statements = 0, f2Statements = 0;
                for (const auto& sent : f5Sent) {
                    f5Floor.push_back(replay(sent, true));
                    // Counts what F5 sent, including statements the read-only replay leaves out.
                    f5Statements += sent.size();
                }
                for (size_t i = 0; i < f2Sent.size(); ++i) {
                    // The posting's writes land again on rows of their own
                    // numbers: the reads and the writes both go, as sent.
                    f2Floor.push_back(replay(f2Sent[i], false) + f2Printer[i]);
                    f2Statements += f2Sent[i].size();
                }
                // Each ratio printed below divides the measured median by the floor's: 30 ms over
                // 12 ms gives 2.50. The limits are only printed beside them; exceeding one does
                // not change the exit code.
                const double f5m = median(f5), f5f = median(f5Floor), f2m = median(f2), f2f = median(f2Floor);
                std::printf("F5 on a sale of three items                median %8.2f ms   (%zu sales, %.1f statements)\n", f5m,
                            f5.size(), double(f5Statements) / double(f5Sent.size()));
                std::printf("floor: the panel's own reads sent raw      median %8.2f ms   ratio %.2f (limit 3)\n", f5f,
                            f5m / f5f);
                std::printf("  of which the key's own work              median %8.2f ms   (the printer's calls %.2f ms)\n",
                            median(f5Click), median(f5Printer));
                // A second, higher floor: drawing the panel once cannot be avoided, so its median
                // is added to that of the reads.
                std::printf("floor: the reads and the panel drawn once  median %8.2f ms   ratio %.2f\n", f5f + median(f5Paint),
                            f5m / (f5f + median(f5Paint)));
                std::printf("  the sale grid drawn again as it is held  median %8.2f ms\n", median(f5Grid));
                std::printf("F2 posting the sale and closing its coupon median %8.2f ms   (%.1f statements)\n", f2m,
                            double(f2Statements) / double(f2Sent.size()));
                std::printf("  of which the program's own CPU           median %8.2f ms\n", median(f2Cpu));
                std::printf("floor: its statements raw + printer calls  median %8.2f ms   (printer %.2f ms)   ratio %.2f (limit 2)\n",
                            f2f, median(f2Printer), f2m / f2f);
                std::printf("eleven forms programmed                           %8.2f ms\n", formsMs);
                std::printf("floor: the printer's calls of the programming     %8.2f ms   ratio %.2f (limit 2)\n",
                            formsPrinterMs, formsMs / formsPrinterMs);
                if (qEnvironmentVariableIsSet("ZIVARA_BENCH_STATEMENTS")) {
                    std::printf("F5's statements:\n");
                    // Shows the first kept sale, not the warm-up, each statement cut to 160
                    // characters.
                    for (const Sent& s : f5Sent.front())
                        std::printf("  %s\n", qPrintable(s.sql.left(160)));
                    std::printf("F2's statements:\n");
                    for (const Sent& s : f2Sent.front())
                        std::printf("  %s\n", qPrintable(s.sql.left(160)));
                }
            }
            // The till is deleted here, while the hub it was opened on still exists.
            delete b;
        }
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
    }
    // Comes after the block, when the hub's destructor has already run against a live server.
    stopTestServer();
    return result;
}
