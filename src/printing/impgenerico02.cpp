#include "platform/db/query.h"
#include "printing/api/impgenerico02.h"
#include "printing/reportheader.h"
#include "shell/hub/context.h"

namespace printing {

TImpGenerico02::TImpGenerico02(shell::HubContext& hub) : hub_(hub) {}

std::shared_ptr<report::BandedReport> TImpGenerico02::PrImpGenerico(
    db::Query& master, db::Query& detail, const std::function<void(db::Query& master)>& openDetail) const
{
    return PrImpGenerico(master, detail, openDetail, false);
}

std::shared_ptr<report::BandedReport> TImpGenerico02::PrImpGenerico(db::Query& master, db::Query& detail,
                                                                    const std::function<void(db::Query& master)>& openDetail,
                                                                    bool partialSumsEndThePage) const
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
    if (MasterLeft > 0)
        r->groups.keyLeft = MasterLeft * kUnit;
    r->groups.subtotalField = DbSubTotal1;
    if (!SomaParcial.isEmpty())
        r->groups.blockSum = report::expression(SomaParcial);
    r->groups.pageBreak = QuebraPagina;
    r->groups.footer = Rodape;
    // The second engine's grouped listing: a group's partial sum ends its
    // page, and a group without rows prints its name line alone.
    if (partialSumsEndThePage) {
        r->groups.pageAfterFooter = !SomaParcial.isEmpty() || RodapeEndsThePage;
        r->groups.footerOnlyWithRows = true;
    }
    // The subtotal closes the group under the last column.
    if (last) {
        r->groups.subtotalLeft = last->left * kUnit;
        r->groups.subtotalWidth = last->width * kUnit;
    }
    if (SomaParcialLeft >= 0) {
        r->groups.subtotalLeft = SomaParcialLeft * kUnit;
        r->groups.subtotalWidth = SomaParcialWidth * kUnit;
    }
    if (!Soma1.isEmpty())
        r->sums.push_back({Soma1, {}, Soma1Left * kUnit, Soma1Width * kUnit, report::Align::Right});
    double left = SomaLabelLeft * kUnit;
    for (const QString& caption : SomaLabel) {
        if (!caption.isEmpty())
            r->sumLabels.push_back({caption, left, 30});
        left += 32;
    }
    // The totals stay inside the page.
    const double page = r->pageWidth() - r->margins.left() - r->margins.right();
    for (const Total& t : Somas) {
        if (!t.label.isEmpty())
            r->sumLabels.push_back({t.label, t.labelLeft * kUnit, std::max(0.0, t.left - t.labelLeft) * kUnit, t.top * kUnit});
        if (t.expression.isEmpty())
            continue;
        report::Sum sum;
        sum.formula = report::expression(t.expression);
        sum.width = t.width * kUnit;
        sum.left = std::min(t.left * kUnit, page - sum.width);
        sum.top = t.top * kUnit;
        sum.plain = t.plain;
        r->sums.push_back(sum);
    }
    r->loadGroups(master, detail, openDetail);
    return r;
}

TGenerico02::TGenerico02(shell::HubContext& hub) : TImpGenerico02(hub) {}

std::shared_ptr<report::BandedReport> TGenerico02::PrGenerico02(db::Query& master, db::Query& detail,
                                                                const std::function<void(db::Query& master)>& openDetail)
{
    double left = 4;
    for (size_t i = 0; i < Flow.size(); ++i) {
        Col[i] = Flow[i];
        if (Flow[i].field.isEmpty())
            continue;
        Col[i].left = left;
        left += Flow[i].width + 2;
    }
    return PrImpGenerico(master, detail, openDetail, true);
}

} // namespace printing
