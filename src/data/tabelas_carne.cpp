// Table definitions: payment-booklet layouts.
//
// configcarne holds one row per workstation: the page and the place of the
// seven fields of each of the four coupons of a page (slot 1 top left, 2 top
// right, 3 bottom left, 4 bottom right), in layout pixels. impcarne holds the
// coupons waiting to be printed, one row per page.
#include "data/tabledef.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"

namespace data {

namespace {

struct CouponField {
    const char* prefix;
    int place[4][3];  // per slot: Left, Top, Width
};

const CouponField kCouponFields[] = {
    {"cli", {{14, 38, 339}, {380, 38, 339}, {14, 204, 339}, {382, 204, 339}}},
    {"End", {{14, 62, 339}, {380, 62, 339}, {14, 226, 339}, {380, 228, 339}}},
    {"Emi", {{14, 90, 177}, {380, 90, 177}, {14, 254, 177}, {380, 254, 177}}},
    {"Ven", {{220, 88, 133}, {586, 90, 133}, {220, 252, 133}, {586, 252, 133}}},
    {"Doc", {{14, 120, 177}, {380, 120, 177}, {14, 284, 177}, {380, 284, 177}}},
    {"Tot", {{14, 148, 177}, {380, 148, 177}, {14, 312, 177}, {380, 312, 177}}},
    {"Val", {{220, 152, 133}, {586, 152, 133}, {220, 316, 133}, {586, 316, 133}}},
};

const char* const kPlaceSuffix[3] = {"Left", "Top", "Width"};

QString carnetLayoutColumns()
{
    QString text = QStringLiteral("Recno int; PapelAlt double(10,4); PapelLargura int; Atualizado datetime");
    for (const CouponField& f : kCouponFields)
        for (int slot = 1; slot <= 4; ++slot)
            for (const char* suffix : kPlaceSuffix)
                text += QStringLiteral("; %1%2%3 int").arg(QLatin1String(f.prefix)).arg(slot).arg(QLatin1String(suffix));
    return text;
}

QString couponColumns()
{
    QString text = QStringLiteral("recno int");
    for (int slot = 1; slot <= 4; ++slot)
        text += QStringLiteral("; Cli%1 varchar(60); end%1 varchar(100); emi%1 date; ven%1 date; doc%1 varchar(40); "
                               "tot%1 double(16,4); val%1 double(16,4)")
                    .arg(slot);
    return text;
}

// The default layout, written once into an empty table; the working date
// marks when it was written.
void insertDefaultCarnetLayout(BuildContext& ctx)
{
    if (!ctx.isEmpty())
        return;
    QStringList columns{QStringLiteral("PapelAlt"), QStringLiteral("PapelLargura"), QStringLiteral("Atualizado")};
    QStringList values{db::quote(QStringLiteral("450")), db::quote(QStringLiteral("213")),
                       shell::FormatSqlDate(shell::cfg::get(ctx.hub.settings, shell::cfg::DataDisplay))};
    for (const CouponField& f : kCouponFields)
        for (int slot = 1; slot <= 4; ++slot)
            for (int i = 0; i < 3; ++i) {
                columns << QStringLiteral("%1%2%3").arg(QLatin1String(f.prefix)).arg(slot).arg(QLatin1String(kPlaceSuffix[i]));
                values << db::quote(QString::number(f.place[slot - 1][i]));
            }
    ctx.hub.sql().ExecLocalSql(QStringLiteral("insert into configcarne (") + columns.join(QLatin1Char(','))
                         + QStringLiteral(") values (") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

} // namespace

void registerBookletLayoutTables(TableCatalog& catalog)
{
    TableDef configcarne;
    configcarne.registryName = QStringLiteral("loc\\configcarne");
    configcarne.table = QStringLiteral("configcarne");
    configcarne.selector = QStringLiteral("Local");
    configcarne.columns = carnetLayoutColumns();
    configcarne.after = insertDefaultCarnetLayout;
    catalog.add(std::move(configcarne));

    TableDef impcarne;
    impcarne.registryName = QStringLiteral("loc\\impcarne");
    impcarne.table = QStringLiteral("impcarne");
    impcarne.selector = QStringLiteral("Local");
    impcarne.columns = couponColumns();
    catalog.add(std::move(impcarne));
}

} // namespace data
