/*
 * Fills a generic listing form and has it produce the report. Titles and logo come from the
 * settings, and the column descriptions go into the form's slots by position. The form is filled
 * first, because listRows takes it as const and only asks it to walk the rows.
 */
#include "parties/listing.h"
#include "parties/detached.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"

namespace parties::internal {

QImage companyLogo(shell::HubContext& hub)
{
    const QString file = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    return file.isEmpty() ? QImage() : QImage(file);
}

void setListingTitles(shell::HubContext& hub, printing::TGenerico01& form, const QString& title, const QString& third)
{
    form.TituloPrincipal = title;
    form.TituloSecundario = shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa);
    form.TituloTerciario = third;
    form.Imagem = companyLogo(hub);
}

void setListingColumns(printing::TGenerico01& form, std::span<const ListingColumn> columns, double fontSize)
{
    // Slot i of both Lb and Db belongs to column i; slots past the last column keep what they
    // held.
    for (size_t i = 0; i < columns.size(); ++i) {
        const ListingColumn& c = columns[i];
        form.Lb[i].caption = c.caption ? QString::fromUtf8(c.caption) : QString();
        form.Lb[i].width = c.width * kListingUnit;
        form.Db[i].field = form.Db[i].hint = QString::fromLatin1(c.field);
        form.Db[i].align = c.align;
        form.Db[i].autoSize = c.grows;
        // Set only for amounts and not cleared otherwise, so a form used again keeps an earlier
        // column's format.
        if (c.amount)
            form.Db[i].helpKeyword = QStringLiteral("#,##0.00");
        if (fontSize > 0)
            form.Db[i].fontSize = fontSize;
    }
}

std::shared_ptr<report::BandedReport> listRows(const printing::TGenerico01& form, db::Query& rows)
{
    // Held until the function returns, so it covers the whole of PrGenerico.
    const Detached detached(rows);
    return form.PrGenerico(rows);
}

} // namespace parties::internal
