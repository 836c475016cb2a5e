/*
 * Helps a counter while it opens: it shows the date and hour, warns about incomplete settings,
 * drops a company left over in a single-company shop and tells whether payment forms restrict
 * prices. The functions are independent of each other and share only the hub, through its
 * settings, clock and database access. Warnings go to the operator as messages, and the two checks
 * that return a bool leave the consequence to the caller.
 */
#include "pos/api/counteropening.h"
#include "pos/api/incompletesettings.h"
#include "pos/api/saleround.h"
#include "pos/common/counterhelpers.h"
#include "pos/common/counterstate.h"
#include "platform/ui/messagebox.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QTime>

using namespace Qt::StringLiterals;

namespace pos {

void showCounterClock(shell::HubContext& hub, QLabel& date, QLabel& hour, bool readServer)
{
    // Done first, as the date and the stamp below are read afterwards.
    if (readServer)
        hub.clock().ReadServerDate();
    date.setText(u" "_s + shell::FormatDateWithWeekday(internal::serverDate(hub)));
    const QString stamp = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay);
    const qsizetype blank = stamp.indexOf(u' ');
    // The six characters start at the blank itself: "05/03/2024 14:37:20" has it at 10 and gives "
    // 14:37". A stamp without a blank falls back to this machine's time, with the same leading
    // blank.
    hour.setText(blank >= 0 ? stamp.mid(blank, 6) : u" "_s + QTime::currentTime().toString(u"hh:mm"_s));
}

void tellIncompleteCounterSettings(const shell::HubContext& hub, const QString& till,
                                   const OpeningSettingsPlaces& places, bool fiscalCoupon)
{
    const bool several = shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa);
    // The address and message places change position depending on whether the shop has several
    // companies.
    CounterSettingsCheck check{
        .till = till,
        .tillWhere = places.till,
        .printed = companyHeading(hub, places.name, several ? places.address : places.message,
                                  several ? places.message : places.address)};
    if (fiscalCoupon)
        for (SettingPlace& line : couponFooterLines(hub))
            check.printed.push_back(std::move(line));
    tellIncompleteSettings(hub, check);
}

bool dropStrayCompany(shell::HubContext& hub, const QString& company, const QString& clearSql)
{
    // True is returned only when a company was really dropped; a multi-company shop or a blank
    // company changes nothing.
    if (shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa) || company.trimmed().isEmpty())
        return false;
    ui::ShowMessageBox(internal::nick(hub, strayCompanyWarning(company)), u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    hub.sql().ExecLocalSql(clearSql);
    return true;
}

bool paymentFormsRestrictPrices(shell::HubContext& hub, db::Connection& forms)
{
    db::Query q;
    // One matching form is enough. A failed query answers false, as if no form restricted prices.
    return hub.sql().OpenQueryRetrying(q, forms,
                                       u"select descricao from formapag where Avista='S' or Avista='N' or Promocao='N' or "
                                       u"Revenda='N' or PromocaoRevenda='N' limit 1"_s,
                                       false)
           && !q.isEmpty();
}

} // namespace pos
