#include "printing/api/impgenerico01.h"
#include "printing/reportheader.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include <QFontMetricsF>

namespace printing {

namespace {

// The striping of this template's rows goes on from print to print.
bool& impGenerico01Stripe()
{
    static bool stripe = false;
    return stripe;
}

} // namespace

TImpGenerico01::TImpGenerico01(shell::HubContext& hub) : hub_(hub) {}

TImpGenerico01::Arranged TImpGenerico01::arrange() const
{
    Arranged a;
    for (size_t k = 0; k < Db.size(); ++k)
        a.cell[k] = !Db[k].trimmed().isEmpty() && Db[k].compare(QStringLiteral("Db%1").arg(k + 1, 2, 10, QLatin1Char('0')), Qt::CaseInsensitive) != 0;
    a.separator[0] = true;
    for (size_t k = 1; k < a.separator.size(); ++k)
        a.separator[k] = a.cell[k + 1];
    for (size_t s = 0; s < Soma.size(); ++s)
        a.sum[s] = !Soma[s].expression.trimmed().isEmpty();
    a.totals = a.sum[0];
    for (size_t l = 0; l < 3; ++l)
        a.sumLabel[l] = !SomaLabel[l].trimmed().isEmpty();
    a.expression = !F01.trimmed().isEmpty();
    return a;
}

std::shared_ptr<report::BandedReport> TImpGenerico01::PrImpGenerico01(db::Query& rows) const
{
    const Arranged a = arrange();
    auto r = std::make_shared<report::BandedReport>();
    internal::fillReportHeader(*r, hub_, TituloPrincipal, TituloSecundario, TituloTerciario, Imagem);
    const double page = r->pageWidth() - r->margins.left() - r->margins.right();
    internal::addPageDateTimeVersion(*r, hub_, page, kUnit);
    for (size_t k = 0; k < Db.size(); ++k) {
        // Separator k-1 stands before column k; separator 1 prints even
        // when column 2 is unbound, before its empty place.
        const bool rule = k >= 1 && a.separator[k - 1];
        if (!a.cell[k] && !rule)
            continue;
        report::Column c;
        if (a.cell[k]) {
            c.caption = Lb[k].caption;
            c.field = Db[k];
        }
        c.left = Lb[k].left * kUnit;
        c.width = a.cell[k] ? Lb[k].width * kUnit : 0;
        if (rule)
            c.ruleBefore = QStringLiteral("Sh%1").arg(k, 2, 10, QLatin1Char('0'));
        r->columns.push_back(c);
    }
    if (a.expression) {
        report::Column f;
        f.formula = report::expression(F01);
        f.width = F01Width * kUnit;
        f.left = page - f.width;
        f.align = report::Align::Right;
        r->columns.push_back(f);
    }
    for (size_t s = 0; s < Soma.size(); ++s) {
        if (!a.sum[s] || !a.totals)
            continue;
        report::Sum sum;
        sum.formula = report::expression(Soma[s].expression);
        sum.width = Soma[s].width * kUnit;
        sum.left = std::min(Soma[s].left * kUnit, page - sum.width);
        r->sums.push_back(sum);
    }
    double left = 0;
    for (size_t l = 0; l < a.sumLabel.size(); ++l) {
        if (a.totals && a.sumLabel[l])
            r->sumLabels.push_back({SomaLabel[l], left, 30});
        left += 32;
    }
    if (ObservacaoVisivel && !Observacao.trimmed().isEmpty()) {
        // Laid out in the report's body face (3 mm): the band grows to the
        // lines its text wraps to.
        const double width = page - 15 * kUnit;
        QFont face(QStringLiteral("DejaVu Sans"));
        face.setPixelSize(30);
        const QRectF needed = QFontMetricsF(face).boundingRect(QRectF(0, 0, width * 10, 1e6), Qt::TextWordWrap, Observacao);
        report::BandField memo;
        memo.name = QStringLiteral("Observacao");
        memo.text = Observacao;
        memo.width = width;
        memo.height = needed.height() / 10 + 0.5;
        memo.wrap = true;
        r->summaryChild.height = memo.height + 1;
        r->summaryChild.fields.push_back(memo);
    }
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::ImprimeAmarelo))
        r->stripeState = &impGenerico01Stripe();
    r->load(rows);
    r->stripeState = nullptr;
    return r;
}

} // namespace printing
