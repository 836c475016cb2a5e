// A listing of 100 pages (60 rows a page, a rule under each row, a sum and
// "Página n de N") run once into its prepared pages and written to PDF,
// beside Qt's floor: the same texts and rules drawn straight to a
// QPdfWriter. Prints the milliseconds per page of each and their ratio.
//   build/bench/bench_report100
#include "platform/report/bandedreport.h"
#include "platform/report/prepared.h"
#include "platform/ui/application.h"
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kPages = 100;
constexpr int kRowsPerPage = 60;

QTemporaryDir* folder = nullptr;
double reportMsPerPage = 0;
double floorMsPerPage = 0;

std::unique_ptr<report::BandedReport> listing()
{
    auto r = std::make_unique<report::BandedReport>();
    r->title = QStringLiteral("Listagem de Teste");
    r->printedAt = QDateTime(QDate(2025, 3, 5), QTime(9, 30));
    r->columns = {{QStringLiteral("Nome"), QStringLiteral("nome"), {}, 0, 60},
                  {QStringLiteral("Valor"), QStringLiteral("valor"), {}, 100, 30, report::Align::Right, report::Format::Number}};
    r->sums = {{QStringLiteral("valor"), {}, 100, 30}};
    r->sumLabels = {{QStringLiteral("Total:"), 0, 30}};
    // A rule under each row: the band between rows draws it.
    report::BandField rule;
    rule.rule = true;
    rule.width = 180;
    r->betweenRows.height = 0.01;
    r->betweenRows.fields = {rule};
    // The last page leaves room for the totals.
    for (int i = 0; i < kPages * kRowsPerPage - 3; ++i)
        r->addRow({QStringLiteral("Linha %1").arg(i + 1), QString::number(i * 1.25, 'f', 2)}, {}, {i * 1.25});
    return r;
}

void PreparedTo100PagePdf(benchmark::State& state)
{
    int pages = 0;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        timer.start();
        auto r = listing();
        const report::Prepared p = report::prepare(*r);
        if (!report::exportPdf(p, folder->filePath(QStringLiteral("rel.pdf"))))
            state.SkipWithError("the PDF was not written");
        pages = p.pageCount;
        total += timer.elapsed();
    }
    reportMsPerPage = double(total) / double(state.iterations()) / std::max(1, pages);
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = reportMsPerPage;
}
BENCHMARK(PreparedTo100PagePdf)->Iterations(3)->Unit(benchmark::kMillisecond);

// The floor: the same texts and rules drawn straight to the PDF writer.
void QtFloor100PagePdf(benchmark::State& state)
{
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        timer.start();
        QPdfWriter pdf(folder->filePath(QStringLiteral("floor.pdf")));
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        painter.scale(1200 / 254.0, 1200 / 254.0);  // tenths of a millimetre
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        double sum = 0;
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                pdf.newPage();
            painter.drawText(QRectF(100, 100, 1900, 60), Qt::AlignHCenter, QStringLiteral("Listagem de Teste"));
            for (int row = 0; row < kRowsPerPage; ++row) {
                const int i = page * kRowsPerPage + row;
                const double y = 250 + row * 42;
                sum += i * 1.25;
                painter.drawText(QRectF(100, y, 600, 40), Qt::AlignLeft, QStringLiteral("Linha %1").arg(i + 1));
                painter.drawText(QRectF(1100, y, 300, 40), Qt::AlignRight, QString::number(i * 1.25, 'f', 2));
                painter.drawLine(QPointF(100, y + 41), QPointF(1900, y + 41));
            }
            painter.drawText(QRectF(100, 2800, 1900, 40), Qt::AlignRight,
                             QStringLiteral("Página %1 de %2").arg(page + 1).arg(kPages));
        }
        painter.drawText(QRectF(1100, 2750, 300, 40), Qt::AlignRight, QString::number(sum, 'f', 2));
        painter.end();
        total += timer.elapsed();
    }
    floorMsPerPage = double(total) / double(state.iterations()) / kPages;
    state.counters["ms_per_page"] = floorMsPerPage;
}
BENCHMARK(QtFloor100PagePdf)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (floorMsPerPage > 0)
        std::printf("report %.2f ms/page, floor %.2f ms/page, ratio %.2f\n", reportMsPerPage, floorMsPerPage,
                    reportMsPerPage / floorMsPerPage);
    return 0;
}
