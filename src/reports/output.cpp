#include "reports/output.h"
#include "platform/db/query.h"
#include "printing/printing_api.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

std::shared_ptr<report::BandedReport> genericList(shell::HubContext& hub, const QString& title,
                                                  const QString& subtitle, db::Query& rows,
                                                  const QList<ListColumn>& columns)
{
    printing::TGenerico01 form(hub);
    form.TituloPrincipal = title;
    form.TituloSecundario = subtitle;
    // The slots from the left; some name their field by hint, so both
    // are given.
    int slot = 0;
    for (const ListColumn& col : columns) {
        if (slot >= 14)
            break;
        form.Lb[size_t(slot)] = {col.caption, 0, col.width};
        printing::TemplateValue& v = form.Db[size_t(slot)];
        v.field = col.field;
        v.hint = col.field;
        if (col.amount)
            v.helpKeyword = u"#,##0.00"_s;
        ++slot;
    }
    return form.PrGenerico(rows);
}

void showReport(QWidget* owner, std::shared_ptr<report::BandedReport> report, const QString& mode)
{
    printing::PreVisualizaNovo(owner, std::move(report), mode);
}

} // namespace reports::internal
