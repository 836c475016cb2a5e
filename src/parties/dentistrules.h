#pragma once
// The rules of the dentist register (table `dentista`): the checks before a
// save, the rename carried into the appointment tables, the deletion guard,
// and the weekly hours of attendance from which the appointment slots of a
// range of dates are generated into the weekday tables.
#include "parties/cascade.h"
#include "parties/rules.h"
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Query;
}

namespace parties::internal {

// The weekday tables, Monday first, with their column prefixes and captions.
struct Weekday {
    const char* table;
    const char* prefix;
    const char16_t* caption;      // the agenda page
    const char16_t* messageName;  // in the schedule messages
};
extern const std::array<Weekday, 7> kWeekdays;
// The periods of a day: prefix and caption.
extern const std::array<std::pair<const char*, const char16_t*>, 3> kPeriods;
// The weekday of a date as an index of kWeekdays.
int weekdayIndex(const QDate& date);

// One period of a day: times in minutes after midnight, 0 when not set.
struct Period {
    int start = 0, end = 0, interval = 0, chairs = 0;
    bool set() const { return start > 0; }
};
// The 21 periods, [weekday][period].
using WeekSchedule = std::array<std::array<Period, 3>, 7>;
// The schedule columns of a dentist row.
WeekSchedule scheduleOf(const db::Query& row);
// "SEGMANCAD" ...
QString scheduleColumn(int day, int period, const char* suffix);

// Minutes after midnight of a typed time ("08:30", "08:30:00"); 0 when its
// hour reads 0 or it is no time.
int minutesOf(const QString& time);

class DentistRules {
public:
    explicit DentistRules(shell::HubContext& hub) : hub_(hub) {}

    // The checks before a save; the last failing one is reported.
    std::optional<Refusal> checkBeforeSave(const db::Query& row) const;
    std::vector<RenameStep> renameSteps(const QString& oldName, const QString& newName) const;
    // The message refusing the deletion, empty when the dentist has no slot.
    QString deletionRefusal(const QString& name) const;

    // Why the slots cannot be generated: a period with a start and no
    // chairs (the last one in the order mornings, afternoons, nights), then
    // a period that would produce slots with no interval. The field is the
    // schedule column to correct.
    std::optional<Refusal> checkSchedule(const WeekSchedule& s) const;
    // Removes the free slots of the dentist in the range and tops every
    // slot time of the range up to its chairs, booked slots counting, in
    // one transaction; `progress` is told each date. Empty on success,
    // otherwise the failure (nothing changed).
    QString generateSlots(const QString& name, const WeekSchedule& s, const QDate& from, const QDate& to,
                          const std::function<void(const QDate&)>& progress = {}) const;

private:
    QString nick() const;
    shell::HubContext& hub_;
};

} // namespace parties::internal
