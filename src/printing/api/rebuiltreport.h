#pragma once
// A page report printed through a banded report built from its own fields:
// built again each time its pages are counted (the caller, or the preview
// fitting the paper to the printer, may have changed them since) and before
// its first page is drawn.
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include <memory>

namespace printing {

class RebuiltReport : public print::PageReport {
public:
    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

protected:
    // The banded report of the fields as they stand.
    virtual std::shared_ptr<report::BandedReport> rebuild() const = 0;
    // Nothing to print: no pages and nothing built.
    virtual bool nothingToPrint() const { return false; }

private:
    mutable std::shared_ptr<report::BandedReport> built_;
};

} // namespace printing
