// The shares, the price rule and the slice lines of a pizza of several flavours.
#include "restaurant/pizzaslices.h"
#include "restaurant/orderrules.h"
#include "restaurant/ruzavirdb.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QtMath>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

// Splits a pizza among its flavours and posts one sale line for each. sharePizza leaves the share
// in the flavour and postPizzaSlices reads it there, so the split comes first. LancarVendaTerminal
// hands back the new line's recno through the RecnoRuzavir setting, and a second post uses it to
// tie the line to its master.
void sharePizza(std::vector<PizzaFlavour>& flavours, double slices, int places)
{
    const qint64 whole = qint64(std::pow(10, std::clamp(places, 0, 6)));
    const qint64 total = qRound64(slices);
    if (flavours.empty() || total < 1)
        return;
    // In units of the last decimal kept, so that a cut is exact.
    qint64 given = 0;
    for (PizzaFlavour& f : flavours) {
        // Multiplied before the integer division, which drops the remainder: 1 slice of 3 at two
        // decimals is 100 / 3 = 33 units.
        const qint64 units = qRound64(f.fatias) * whole / total;
        f.share = double(units) / double(whole);
        given += units;
    }
    // Three such flavours give 99 units, so the last becomes 33 + 100 - 99 = 34, or 0.34.
    if (given < whole) {
        const qint64 last = qRound64(flavours.back().share * double(whole)) + whole - given;
        flavours.back().share = double(last) / double(whole);
    }
}

bool postPizzaSlices(TRuzavirDb& db, const std::vector<PizzaFlavour>& flavours, const PizzaSliceRules& rules)
{
    shell::HubContext& hub = db.hub();
    const bool linked = !rules.masterRecno.isEmpty();
    for (const PizzaFlavour& f : flavours) {
        // Emptied first, since a failed post leaves the setting alone and the previous flavour's
        // line would be changed instead.
        if (linked)
            shell::cfg::set(hub.settings, shell::cfg::RecnoRuzavir, QString());
        db.LancarVendaTerminal(rules.garcom, rules.destino, f.codigo, shell::FormatNumberText(f.share, 4), f.obs, rules.empresa,
                               rules.preco);
        if (!linked)
            continue;
        const QString recno = shell::cfg::text(hub.settings, shell::cfg::RecnoRuzavir);
        if (shell::ParseIntegerText(recno) <= 0)
            continue;
        data::DocumentRecord r = saleRecord(rules.numero);
        // The share is written again because LancarVendaTerminal turns a quantity of 0 into 1.
        r.changes.push_back({.table = u"vendadet"_s,
                             .key = {{u"recno"_s, recno}},
                             .set = {{u"lote"_s, rules.masterRecno},
                                     {u"qtde"_s, f.share},
                                     {u"vendedor"_s, QString()},
                                     {u"comissao"_s, 0},
                                     {u"vlcomissao"_s, 0},
                                     {u"precovenda"_s, 0},
                                     {u"total"_s, 0}}});
        const bool tied = data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = u"Pizza"_s, .subject = rules.numero});
        // Run before the result is checked, as the line exists even when tying it failed.
        if (rules.afterSlice)
            rules.afterSlice();
        if (!tied)
            return false;
    }
    return true;
}

} // namespace restaurant::internal
