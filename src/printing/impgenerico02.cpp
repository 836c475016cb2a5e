#include "platform/db/query.h"
#include "printing/api/impgenerico02.h"
#include "printing/reportheader.h"
#include "shell/hub/dazivid.h"

namespace printing {

TImpGenerico02::TImpGenerico02(shell::TFormDazivid& hub) : hub_(hub) {}

std::shared_ptr<report::BandedReport> TImpGenerico02::PrImpGenerico(
    db::Query& master, db::Query& detail, const std::function<void(db::Query& master)>& openDetail) const
{
    auto r = std::make_shared<report::BandedReport>();
    // The band runs a little wider than the listings' margins allow.
    r->margins = QMarginsF(6, 10, 6, 10);
    internal::fillReportHeader(*r, hub_, TituloPrincipal, TituloSecundario, TituloTerciario, Imagem);
    const DetailColumn* last = nullptr;
    for (const DetailColumn& d : Col) {
        if (d.field.isEmpty())
            continue;
        report::Column c;
        c.caption = d.caption;
        c.field = d.field;
        c.left = d.left * kUnit;
        c.width = d.width * kUnit;
        c.align = d.align;
        c.format = d.format;
        c.fontSize = d.fontSize;
        if (c.format == report::Format::Number)
            c.align = report::Align::Right;
        r->columns.push_back(c);
        last = &d;
    }
    r->groups.caption = MasterLabel;
    r->groups.keyField = MasterDb;
    r->groups.subtotalField = DbSubTotal1;
    // The subtotal closes the group under the last column.
    if (last) {
        r->groups.subtotalLeft = last->left * kUnit;
        r->groups.subtotalWidth = last->width * kUnit;
    }
    if (!Soma1.isEmpty())
        r->sums.push_back({Soma1, {}, Soma1Left * kUnit, Soma1Width * kUnit, report::Align::Right});
    double left = SomaLabelLeft * kUnit;
    for (const QString& caption : SomaLabel) {
        if (!caption.isEmpty())
            r->sumLabels.push_back({caption, left, 30});
        left += 32;
    }
    r->loadGroups(master, detail, openDetail);
    return r;
}

} // namespace printing
