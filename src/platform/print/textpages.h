#pragma once
// Lines of fixed-width text on A4 pages, one monospace line after another:
// a letter typed as lines, or a roll receipt on paper or in a PDF file.
#include "platform/print/pages.h"
#include <QStringList>

namespace print {

class TextPages : public PageReport {
public:
    explicit TextPages(QStringList lines);
    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

private:
    static constexpr double kLineHeight = 4.5;  // millimetres
    int perPage() const;
    QStringList lines_;
};

} // namespace print
