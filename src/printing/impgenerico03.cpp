#include "platform/db/query.h"
#include "printing/api/registerforms.h"
#include "printing/reportheader.h"
#include "shell/hub/context.h"

namespace printing {

TImpGenerico03::TImpGenerico03(shell::HubContext& hub) : hub_(hub) {}

std::shared_ptr<report::BandedReport> TImpGenerico03::PrImpGenerico(db::Query& rows) const
{
    auto r = std::make_shared<report::BandedReport>();
    r->orientation = QPageLayout::Landscape;
    internal::fillReportHeader(*r, hub_, TituloPrincipal, TituloSecundario, TituloTerciario, Imagem);
    r->bandHeight = BandaDados * kUnit;
    for (size_t i = 0; i < Db.size(); ++i) {
        const BandValue& v = Db[i];
        if (v.field.isEmpty())
            continue;
        report::Column c;
        c.caption = Lb[i].caption;
        c.captionLeft = Lb[i].left * kUnit;
        c.field = v.field;
        c.top = v.top * kUnit;
        c.left = v.left * kUnit;
        c.width = v.width * kUnit;
        c.format = v.format;
        c.align = v.format == report::Format::Number ? report::Align::Right : report::Align::Left;
        r->columns.push_back(c);
    }
    r->load(rows);
    return r;
}

} // namespace printing
