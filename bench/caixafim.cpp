// The till movement report of a month: 20,000 cash-book rows and 3,000
// sales with their lines, products shown. Measured: the seconds from Enter
// on the report options to the report laid out for the preview, beside
// the floor of the same run: reading the month's cash-book rows, sales and
// lines with three set-based statements and nothing done with them, the
// two in turns over seven rounds and each figure their median; the
// report's statement count; then the rental counter's till report and
// sales statement of the same month; then the report again with nine
// earlier months of the same size outside the month, beside its own time
// without them and its floor's. Each report's work rows and text are
// printed as digests, to compare two builds' reports; ZIVARA_BENCH_DIGEST=1
// adds a digest of every text and rule as painted on the pages (the time
// of the printing left out), ZIVARA_BENCH_PAINTED=<file> their lines.
// ZIVARA_BENCH_PDF=<file> also prints the report to that PDF file, and the
// rental's to <file>.locacao.pdf.
//   build/bench/bench_caixafim
#include "benchfixture.h"
#include "fixtures.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "pos/api/tillreports.h"
#include "pos/counter/balcao.h"
#include "pos/pos_api.h"
#include "pos/reports/tillreports.h"
#include "shell/menu/screens.h"
#include "statementlog.h"
#include "testserver.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <ctime>

using namespace testing_support;

namespace {

constexpr int kCashRows = 20000;
constexpr int kSales = 3000;

// The CPU time this thread has used: the program's own work, apart from
// the waits on the server.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

bool exec(shell::HubContext& h, const QString& sql)
{
    if (h.ZivaraRede.execute(sql).ok)
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(200)), qPrintable(h.ZivaraRede.lastErrorText()));
    return false;
}

bool insertMany(shell::HubContext& h, const QString& head, const QStringList& values)
{
    for (qsizetype at = 0; at < values.size(); at += 1000)
        if (!exec(h, head + values.mid(at, 1000).join(QLatin1Char(','))))
            return false;
    return true;
}

QByteArray shortDigest(const QCryptographicHash& hash) { return hash.result().toHex().left(16); }

// The digests of a report: its work rows, column by column; its text; with
// ZIVARA_BENCH_DIGEST=1, every text, rule and box as painted on its pages.
QByteArray reportDigest(const pos::TillFigures& f, report::BandedReport& r)
{
    QCryptographicHash rows(QCryptographicHash::Sha1);
    if (f.lines) {
        for (const db::FieldDef& d : f.lines->fields)
            rows.addData(QStringLiteral("%1:%2:%3:%4;").arg(d.name).arg(int(d.kind)).arg(d.size).arg(d.decimals).toUtf8());
        for (const db::Row& row : f.lines->rows) {
            for (const db::Value& v : row) {
                rows.addData(v.null ? QByteArrayView("\x01") : QByteArrayView(v.bytes));
                rows.addData(QByteArrayView("\x1f"));
            }
            rows.addData(QByteArrayView("\x1e"));
        }
    }
    QCryptographicHash text(QCryptographicHash::Sha1);
    text.addData(r.text().toUtf8());
    QByteArray out = "rows " + shortDigest(rows) + " text " + shortDigest(text);
    if (qEnvironmentVariableIntValue("ZIVARA_BENCH_DIGEST") == 1) {
        std::vector<report::BandedReport::Painted> painted;
        QBuffer pdfOut;
        pdfOut.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&pdfOut);
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(r.pageSize, r.orientation, QMarginsF()));
        r.painted = &painted;
        print::renderPages(r, pdf, pdf.resolution());
        r.painted = nullptr;
        // The time of the printing, in each page's header, is left out.
        const QRegularExpression printedAt(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
        QCryptographicHash pages(QCryptographicHash::Sha1);
        // ZIVARA_BENCH_PAINTED=<file> adds the painted lines to that file,
        // to compare two builds' line by line.
        QFile dump(qEnvironmentVariable("ZIVARA_BENCH_PAINTED"));
        if (!dump.fileName().isEmpty())
            dump.open(QIODevice::WriteOnly | QIODevice::Append);
        for (const auto& p : painted) {
            const QByteArray line = QStringLiteral("%1|%2|%3,%4,%5,%6|%7|%8\n")
                                        .arg(p.page)
                                        .arg(int(p.kind))
                                        .arg(p.box.left(), 0, 'f', 2)
                                        .arg(p.box.top(), 0, 'f', 2)
                                        .arg(p.box.width(), 0, 'f', 2)
                                        .arg(p.box.height(), 0, 'f', 2)
                                        .arg(printedAt.match(p.text).hasMatch() ? QStringLiteral("(printed at)") : p.text)
                                        .arg(p.font.bold() ? 1 : 0)
                                        .toUtf8();
            pages.addData(line);
            if (dump.isOpen())
                dump.write(line);
        }
        out += " pages " + shortDigest(pages) + " (" + QByteArray::number(qulonglong(painted.size())) + " painted)";
    }
    return out;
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
        TestHub hubHolder(QStringLiteral("benchcaixafim"));
        shell::HubContext& h = *hubHolder;
        qputenv("ZIVARA_PASTA", hubHolder.folder().path().toUtf8());
        qputenv("ZIVARA_DRIVE", (hubHolder.folder().path() + QStringLiteral("/drive")).toUtf8());
        QDir().mkpath(hubHolder.folder().file(QStringLiteral("txt")));
        pos::registerScreens();
        fiscal::registerScreens();
        bench::makeTables(h, {"itbalcao", "cfbalcao", "configgrl", "tributo", "formapag", "empresa", "caixa", "venda",
                              "vendadet", "contador", "senhagr", "cliente", "estado", "grupo", "subgrupo", "serie",
                              "estoque", "kit", "vendedor", "dolar", "unidade", "impfiscal"});
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        h.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        h.setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
        h.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        h.setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h.setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Rezoru ro Zoved"));
        h.ListaDireitos = {QStringLiteral("relatoriocaixatela")};
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "tributo", "empresa", "estoque", "vendedor", "caixa", "venda",
                              "vendadet"})
            exec(h, QStringLiteral("delete from ") + QLatin1String(t));
        bool ok = exec(h, QStringLiteral("insert into empresa (descricao) values ('LOJA')"))
                  && exec(h, QStringLiteral("insert into configgrl (numerocaixa,caixacliente,caixavendedor) values "
                                            "('01','CONSUMIDOR','PEDRO')"))
                  && exec(h, QStringLiteral("insert into tributo (codigo, codigofiscal) values ('00', '')"));
        // A month: the cash book, the sales and their lines. `tag`, after
        // the till in the documents' numbers, keeps another month's apart.
        const QDate first(2026, 11, 1);
        const auto month = [&h](const QDate& from, const QString& tag) {
            const char* forms[] = {"DINHEIRO", "CHEQUE", "CARTAO", "PRAZO"};
            const char* sellers[] = {"PEDRO", "PAULO", "MARIA"};
            QStringList cash, sales, lines;
            for (int i = 0; i < kCashRows; ++i) {
                const QDate day = from.addDays(i % 30);
                const bool movement = i % 10 == 0;
                const QString form = movement ? (i % 20 == 0 ? QStringLiteral("( - ) Retirada") : QStringLiteral("( + ) Reforco"))
                                              : QLatin1String(forms[i % 4]);
                cash << QStringLiteral("('LOJA','01','%1',%2,%3,%4,%5,'VN-%6/01-F01%7','ANA')")
                            .arg(day.toString(Qt::ISODate), db::quote(form), QString::number(movement && i % 20 == 0 ? -25 : 12.5 + i % 50),
                                 db::quote(movement ? QLatin1String(forms[0]) : QLatin1String(sellers[i % 3])),
                                 db::quote(movement ? QStringLiteral("Quorex") : QStringLiteral("CLIENTE")))
                            .arg(i, 8, 10, QLatin1Char('0'))
                            .arg(tag);
            }
            for (int s = 0; s < kSales; ++s) {
                const QString number = QStringLiteral("VN-%1/01").arg(s, 8, 10, QLatin1Char('0')) + tag;
                sales << QStringLiteral("('LOJA','%1','1','%2','CLIENTE','%3',1,50,'','ANA')")
                             .arg(number, from.addDays(s % 30).toString(Qt::ISODate), QLatin1String(sellers[s % 3]));
                for (int l = 0; l < 2; ++l)
                    lines << QStringLiteral("('LOJA','%1','%2','PRODUTO','UN',2,10,20,0,0,'1')")
                                 .arg(number)
                                 .arg((s * 2 + l) % 200, 5, 10, QLatin1Char('0'));
            }
            return insertMany(h, QStringLiteral("insert into caixa (Empresa,NumeroCaixa,DataEmissao,FormaPagamento,Valor,Vendedor,"
                                                "Cliente,Documento,Operador) values "),
                              cash)
                   && insertMany(h, QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,"
                                                   "CupomFiscal,Operador) values "),
                                 sales)
                   && insertMany(h, QStringLiteral("insert into vendadet (Empresa,Numero,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,"
                                                   "VlDesconto,VlAcrescimo,Tipo) values "),
                                 lines);
        };
        QStringList products;
        for (int p = 0; p < 200; ++p)
            products << QStringLiteral("('%1','LOJA','PRODUTO %1','UN',10,100,'%2','S','00')")
                            .arg(p, 5, 10, QLatin1Char('0'))
                            .arg(p % 10 == 0 ? QStringLiteral("Serviço") : QStringLiteral("Produto"));
        ok = ok
             && insertMany(h, QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,"
                                             "Ativo,Tributaria) values "),
                           products)
             && month(first, QString());
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        shell::Screens::open(h, QStringLiteral("TBalcao.FormaAtende"),
                             {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
        pos::internal::TBalcao* b = pos::internal::Balcao();
        if (!ok || !b) {
            std::fprintf(stderr, "the cashier did not open\n");
            result = 1;
        } else {
            pos::internal::TillReportOptions o;
            o.start = QStringLiteral("01/11/2026");
            o.end = QStringLiteral("30/11/2026");
            o.till = QStringLiteral("01");
            o.company = QStringLiteral("LOJA");
            o.sales = true;
            o.products = true;
            pos::internal::tillReports(*b);  // the panel's controls made
            QElapsedTimer t;
            // The report beside its floor: the month's rows read with three
            // set-based statements, nothing built.
            struct Measured {
                double total = 0, floor = 0;
            };
            // The floor's reads, timed; their rows counted.
            const auto readFloor = [&](qint64& read) {
                t.start();
                read = 0;
                db::Query q;
                h.sql().OpenQueryRetrying(q, h.ZivaraRede,
                                          QStringLiteral("select * from caixa where DataEmissao>='2026-11-01' and "
                                                         "DataEmissao<='2026-11-30' order by DataEmissao,Documento"),
                                          false);
                read += q.recordCount();
                const QString period = QStringLiteral("(Tipo=1 or Tipo=7 or tipo='E') and Data>='2026-11-01' and Data<='2026-11-30'");
                db::Query v;
                h.sql().OpenQueryRetrying(v, h.ZivaraRede,
                                          QStringLiteral("select * from venda where ") + period + QStringLiteral(" order by Data,Numero"),
                                          false);
                read += v.recordCount();
                db::Query d;
                h.sql().OpenQueryRetrying(d, h.ZivaraRede,
                                          QStringLiteral("select * from vendadet where (Numero,Empresa) in (select Numero,Empresa from venda where ")
                                              + period + QStringLiteral(") order by Recno"),
                                          false);
                read += d.recordCount();
                return double(t.nsecsElapsed()) / 1e9;
            };
            // One report, to the preview: its times, statements and digest.
            struct Report {
                double total = 0, built = 0, totalCpu = 0, builtCpu = 0;
                int pages = 0, rows = 0;
                qsizetype statements = 0;
                QByteArray digest;
            };
            const auto runReport = [&](bool last) {
                Report r;
                StatementLog log;
                t.start();
                const double cpuStart = threadCpuSeconds();
                const pos::internal::TillFigures f = pos::internal::buildMovement(b->hub(), o, {});
                r.built = double(t.nsecsElapsed()) / 1e9;
                r.builtCpu = threadCpuSeconds() - cpuStart;
                const auto report = pos::internal::movementReport(b->hub(), o, f);
                r.pages = report->pageCount();
                r.total = double(t.nsecsElapsed()) / 1e9;
                r.totalCpu = threadCpuSeconds() - cpuStart;
                r.statements = log.statements.size();
                r.rows = report->rowCount();
                r.digest = reportDigest(f, *report);
                // The paper itself, to compare two builds' reports page by page.
                if (const QByteArray pdf = qgetenv("ZIVARA_BENCH_PDF");
                    last && !pdf.isEmpty() && !report->exportPdf(QString::fromLocal8Bit(pdf)))
                    std::fprintf(stderr, "the report was not written to %s\n", pdf.constData());
                return r;
            };
            const auto median = [](std::vector<double> v) {
                std::sort(v.begin(), v.end());
                return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
            };
            // The report beside its floor in turns, the floor first in one
            // round and second in the next, so that neither takes the
            // server's warm caches alone; each figure is the median of the
            // rounds.
            constexpr int kRounds = 7;
            const auto measure = [&](const char* form) {
                Measured m;
                std::vector<double> floors, totals, builts, totalCpus, builtCpus, ratios;
                qint64 read = 0;
                Report r;
                bool sameDigest = true;
                for (int round = 0; round < kRounds; ++round) {
                    double floor = 0;
                    if (round % 2 == 0)
                        floor = readFloor(read);
                    const Report now = runReport(round == kRounds - 1);
                    if (round % 2 == 1)
                        floor = readFloor(read);
                    sameDigest = sameDigest && (round == 0 || now.digest == r.digest);
                    r = now;
                    floors.push_back(floor);
                    totals.push_back(r.total);
                    builts.push_back(r.built);
                    totalCpus.push_back(r.totalCpu);
                    builtCpus.push_back(r.builtCpu);
                    ratios.push_back(r.total / floor);
                }
                m.floor = median(floors);
                m.total = median(totals);
                std::printf("%s (medians of %d rounds, the report and its floor in turns)\n", form, kRounds);
                std::printf("movement report of a month to the preview    %7.2f s   (work table %5.2f s, %d pages, %d rows)\n",
                            m.total, median(builts), r.pages, r.rows);
                std::printf("  of which the program's own CPU             %7.2f s   (work table %5.2f s)\n", median(totalCpus),
                            median(builtCpus));
                std::printf("floor: the same rows read, 3 statements      %7.2f s   (%lld rows)\n", m.floor, read);
                std::printf("ratio %.2f (rounds %.2f-%.2f), %lld statements\n", m.total / m.floor,
                            *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                            static_cast<long long>(r.statements));
                std::printf("digest of the report: %s%s\n", r.digest.constData(),
                            sameDigest ? "" : " (the rounds' digests differ)");
                if (r.pages < 2 || !sameDigest)
                    result = 1;
                return m;
            };
            const Measured alone = measure("the month alone:");
            // The rental counter's way of counting over the same month: its
            // till report (every sale listed with its lines) and its sales
            // statement, through the published reports.
            pos::TillReportOptions rental = o;
            rental.rentalCounting = true;
            t.start();
            const pos::TillFigures rf = pos::buildMovement(h, rental);
            const auto rentalPaper = pos::movementReport(h, rental, rf);
            const int rentalPages = rentalPaper->pageCount();
            const double rentalReport = double(t.nsecsElapsed()) / 1e9;
            if (const QByteArray pdf = qgetenv("ZIVARA_BENCH_PDF");
                !pdf.isEmpty() && !rentalPaper->exportPdf(QString::fromLocal8Bit(pdf) + QStringLiteral(".locacao.pdf")))
                std::fprintf(stderr, "the rental report was not written beside %s\n", pdf.constData());
            t.start();
            pos::buildStatement(h, rental);
            const double statement = double(t.nsecsElapsed()) / 1e9;
            std::printf("rental till report of the month              %7.2f s   (%d pages)\n", rentalReport, rentalPages);
            std::printf("rental sales statement of the month          %7.2f s\n", statement);
            std::printf("ratios to the floor %.2f and %.2f\n", rentalReport / alone.floor, statement / alone.floor);
            std::printf("digest of the rental report: %s\n", reportDigest(rf, *rentalPaper).constData());
            if (rentalPages < 2)
                result = 1;

            // Nine earlier months of the same size outside the month: the
            // report follows its month, not the shop's history.
            bool history = true;
            for (int back = 1; back <= 9 && history; ++back)
                history = month(first.addMonths(-back), QStringLiteral("H%1").arg(back));
            if (!history) {
                std::fprintf(stderr, "the earlier months were not written\n");
                result = 1;
            }
            // The server's figures of the tables as a shop's are, long after
            // its months were written.
            db::Query analyze;
            analyze.setConnection(&h.ZivaraRede);
            analyze.open(QStringLiteral("analyze table caixa, venda, vendadet"));
            analyze.close();
            const Measured grown = measure("with nine earlier months outside it:");
            std::printf("with nine earlier months %.2fx the month alone (floor %.2fx)\n", grown.total / alone.total,
                        grown.floor / alone.floor);
            delete b;
        }
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
    }
    stopTestServer();
    return result;
}
