#include "platform/db/query.h"
#include "printing/api/registerforms.h"
#include "printing/reportheader.h"
#include "shell/hub/context.h"

namespace printing {

TImpGenerico03::TImpGenerico03(shell::HubContext& hub) : hub_(hub) { Lb[0].caption = QStringLiteral("Cli/For"); }

std::shared_ptr<report::BandedReport> TImpGenerico03::PrImpGenerico(db::Query& rows) const
{
    auto r = std::make_shared<report::BandedReport>();
    r->orientation = QPageLayout::Landscape;
    internal::fillReportHeader(*r, hub_, TituloPrincipal, TituloSecundario, TituloTerciario, Imagem);
    r->bandHeight = BandaDados * kUnit;
    r->bandBottomRule = QStringLiteral("QrLinha");
    for (size_t i = 0; i < Db.size(); ++i) {
        const BandValue& v = Db[i];
        if (v.field.trimmed().isEmpty()
            || v.field.compare(QStringLiteral("Db%1").arg(i + 1, 2, 10, QLatin1Char('0')), Qt::CaseInsensitive) == 0)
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
    if (QrSumarioVisivel) {
        report::Band& band = r->summary;
        band.scale = kUnit;
        band.height = QrSumarioAltura;
        band.background = QColor(0xFF, 0xFF, 0xF2);
        for (const BandLabel& l : QrTotal) {
            if (l.caption.trimmed().isEmpty())
                continue;
            report::BandField f;
            f.text = l.caption;
            f.top = l.top;
            f.left = l.left;
            f.width = 200;
            f.autoSize = true;
            f.bold = true;
            band.fields.push_back(f);
        }
        for (const BandTotal& t : QrExpressao) {
            const report::Formula formula = report::expression(t.expression);
            if (!formula)
                continue;
            double total = 0;
            for (rows.first(); !rows.eof(); rows.next())
                total += formula(rows).toDouble();  // a formula writes its number plainly
            report::BandField f;
            f.text = report::BandedReport::formatNumber(total, r->decimals);
            f.top = t.top;
            f.left = t.left;
            f.width = t.width;
            f.align = report::Align::Right;
            band.fields.push_back(f);
        }
    }
    r->load(rows);
    return r;
}

} // namespace printing
