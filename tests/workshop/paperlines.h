#pragma once
// A report's first page as pdftotext reads it from its PDF, as a person
// reads the paper: its lines top to bottom, each line's words left to
// right, the lines joined by line breaks.
#include "fixtures.h"
#include "papercheck.h"
#include "platform/report/bandedreport.h"
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace workshop_testing {

inline QString paperLines(const std::shared_ptr<report::BandedReport>& r, const QString& name)
{
    const QString pdf = testing_support::screenshotPath(name);
    if (!r->exportPdf(pdf))
        return {};
    std::vector<testing_support::PdfWord> words;
    for (const testing_support::PdfWord& w : testing_support::pdfWords(pdf))
        if (w.page == 1)
            words.push_back(w);
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
    QStringList lines;
    std::vector<testing_support::PdfWord> line;
    const auto flush = [&] {
        std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.box.left() < b.box.left(); });
        QStringList t;
        for (const auto& w : line)
            t << w.text;
        if (!t.isEmpty())
            lines << t.join(u' ');
        line.clear();
    };
    for (const auto& w : words) {
        if (!line.empty() && w.box.top() - line.front().box.top() > 1.5)
            flush();
        line.push_back(w);
    }
    flush();
    return lines.join(u'\n');
}

} // namespace workshop_testing
