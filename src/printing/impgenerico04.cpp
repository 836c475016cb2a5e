#include "printing/api/impgenerico04.h"
#include "printing/reportheader.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"

namespace printing {

namespace {

// The band's lines: the master pairs, then the column titles under them.
constexpr double kPairTop = 2;
constexpr double kTitleTop = 20;
constexpr double kMasterHeight = 36;
constexpr double kDetailHeight = 17;

report::BandField bandText(const QString& name, double left, double top, double width)
{
    report::BandField f;
    f.name = name;
    f.left = left;
    f.top = top;
    f.width = width;
    return f;
}

// A vertical separator down the band, 5 units left of the title it stands before.
report::BandField separator(const QString& name, double titleLeft, double top, double height)
{
    report::BandField f = bandText(name, titleLeft - 5, top, 0);
    f.rule = true;
    f.height = height;
    return f;
}

} // namespace

TImpGenerico04::TImpGenerico04(shell::HubContext& hub) : hub_(hub)
{
    for (size_t k = 0; k < Db.size(); ++k)
        Db[k] = QStringLiteral("Db%1").arg(k + 1, 2, 10, QLatin1Char('0'));
}

TImpGenerico04::Arranged TImpGenerico04::arrange() const
{
    Arranged a;
    for (size_t k = 0; k < Db.size(); ++k)
        a.cell[k] = !Db[k].trimmed().isEmpty()
                    && Db[k].compare(QStringLiteral("Db%1").arg(k + 1, 2, 10, QLatin1Char('0')), Qt::CaseInsensitive) != 0;
    a.separator[0] = true;
    for (size_t k = 1; k < a.separator.size(); ++k)
        a.separator[k] = a.cell[k + 1];
    a.sum = !Soma1.trimmed().isEmpty();
    a.sumLabel = a.sum && !SomaLabel1.trimmed().isEmpty();
    return a;
}

std::shared_ptr<report::BandedReport> TImpGenerico04::PrImpGenerico04(
    db::Query& master, db::Query& detail,
    const std::function<void(const db::Query& master, db::Query& detail)>& openDetail) const
{
    const Arranged a = arrange();
    auto r = std::make_shared<report::BandedReport>();
    QImage logo = Imagem;
    if (!logo.isNull())
        logo = logo.scaledToHeight(48, Qt::SmoothTransformation);
    internal::fillReportHeader(*r, hub_, TituloPrincipal, TituloSecundario, TituloTerciario, logo);
    const double page = r->pageWidth() - r->margins.left() - r->margins.right();
    internal::addPageDateTimeVersion(*r, hub_, page, kUnit);

    // The master band: its pairs, then the sub-detail's titles.
    report::Band& band = r->detailBand;
    band.scale = kUnit;
    band.height = kMasterHeight;
    for (size_t m = 0; m < M.size(); ++m) {
        const MasterPair& p = M[m];
        if (m > 0 && p.field.trimmed().isEmpty())
            continue;
        const QString n = QString::number(m + 1).rightJustified(2, QLatin1Char('0'));
        report::BandField caption = bandText(QStringLiteral("MLb") + n, p.captionLeft, kPairTop, p.captionWidth);
        caption.text = p.caption;
        caption.bold = true;
        report::BandField value = bandText(QStringLiteral("MDb") + n, p.left, kPairTop, p.width);
        value.field = p.field;
        value.mask = p.mask;
        value.align = p.mask.isEmpty() ? report::Align::Left : report::Align::Right;
        band.fields.push_back(caption);
        band.fields.push_back(value);
    }
    report::SubDetail sub;
    sub.rows = &detail;
    sub.open = openDetail;
    sub.detail.scale = kUnit;
    sub.detail.height = kDetailHeight;
    for (size_t k = 0; k < Db.size(); ++k) {
        const QString n = QString::number(k + 1).rightJustified(2, QLatin1Char('0'));
        if (a.cell[k]) {
            report::BandField title = bandText(QStringLiteral("Lb") + n, Lb[k].left, kTitleTop, Lb[k].width);
            title.text = Lb[k].caption;
            title.bold = true;
            band.fields.push_back(title);
            report::BandField cell = bandText(QStringLiteral("Db") + n, Lb[k].left, 2, Lb[k].width);
            cell.field = Db[k];
            sub.detail.fields.push_back(cell);
        }
        // Separator k stands before title k+1.
        if (k + 1 < Db.size() && a.separator[k]) {
            band.fields.push_back(separator(QStringLiteral("Sh") + n, Lb[k + 1].left, kTitleTop, 14));
            sub.detail.fields.push_back(separator(QStringLiteral("Shd") + n, Lb[k + 1].left, 0, kDetailHeight));
        }
    }
    r->subDetails.push_back(std::move(sub));
    if (a.sum) {
        report::Sum s;
        s.formula = report::expression(Soma1);
        s.left = Soma1Left * kUnit;
        s.width = Soma1Width * kUnit;
        r->sums.push_back(s);
        if (a.sumLabel)
            r->sumLabels.push_back({SomaLabel1, std::max(0.0, Soma1Left - 80) * kUnit, 70 * kUnit});
    }
    r->load(master);
    return r;
}

} // namespace printing
