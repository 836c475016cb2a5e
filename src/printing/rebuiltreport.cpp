#include "printing/api/rebuiltreport.h"

namespace printing {

int RebuiltReport::pageCount() const
{
    if (nothingToPrint())
        return 0;
    built_ = rebuild();
    return built_->pageCount();
}

void RebuiltReport::paintPage(int page, QPainter& painter, const QRectF& area)
{
    if (nothingToPrint())
        return;
    if (!built_ || page == 0)
        built_ = rebuild();
    built_->paintPage(page, painter, area);
}

} // namespace printing
