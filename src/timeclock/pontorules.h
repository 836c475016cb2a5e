#pragma once
// The time clock's rules: the hours a day's row counts, the corrections an
// administrator types, the password of a punch, the slot a punch fills and
// the checks of a saved row. The screen shows what they answer.
#include "shell/components/refusal.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace timeclock::internal {

// The punched, corrected and planned columns of a row, shift by shift.
inline constexpr std::array<const char*, 4> kPunched = {"Entradaturnoum", "Saidaturnoum", "Entradaturnodois",
                                                        "Saidaturnodois"};
inline constexpr std::array<const char*, 4> kCorrected = {"CorrecaoEntradaturnoum", "CorrecaoSaidaturnoum",
                                                          "CorrecaoEntradaturnodois", "CorrecaoSaidaturnodois"};
inline constexpr std::array<const char*, 4> kPlanned = {"EntradaPrevistaturnoum", "SaidaPrevistaturnoum",
                                                        "EntradaPrevistaturnodois", "SaidaPrevistaturnodois"};

// Minutes of a time text ("hh:mm" or "hh:mm:ss"); -1 when empty or no time.
int minutesOf(const QString& time);
// The minutes from entry to exit; an exit earlier than the entry crosses
// midnight. -1 when either is unknown.
int shiftMinutes(int entry, int exit);

// What a row counts: planned and worked minutes (0 when none).
struct DayHours {
    int planned = 0;
    int worked = 0;
};
// From the row's time texts by column name (a correction set takes the
// place of the punched time).
template <class Text>
DayHours dayHoursOf(Text&& text)
{
    DayHours h;
    for (int shift = 0; shift < 2; ++shift) {
        const int p = shiftMinutes(minutesOf(text(kPlanned[size_t(shift * 2)])), minutesOf(text(kPlanned[size_t(shift * 2 + 1)])));
        if (p > 0)
            h.planned += p;
        auto taken = [&](size_t i) {
            const int corrected = minutesOf(text(kCorrected[i]));
            return corrected >= 0 ? corrected : minutesOf(text(kPunched[i]));
        };
        const int w = shiftMinutes(taken(size_t(shift * 2)), taken(size_t(shift * 2 + 1)));
        if (w > 0)
            h.worked += w;
    }
    return h;
}
DayHours dayHours(const db::Query& row);

// A correction as typed: cleared when its hours do not read as a number
// above zero ("", "  ", "00:30"), refused when it is no time, else kept as
// "hh:mm".
struct Correction {
    enum Kind { Cleared, Invalid, Kept } kind = Cleared;
    QString time;
};
Correction readCorrection(const QString& typed);

// The month's days: each day's planned and worked minutes and its balance
// text, and the totals of the days counted.
struct DaySlots {
    std::array<int, 32> planned{};
    std::array<int, 32> worked{};
    std::array<QString, 32> balance{};
    void clear() { *this = DaySlots{}; }
};
struct Totals {
    QString previsto, realizado, debito, credito;
    int planned = 0, worked = 0;
};
// The days 1 to the working day in the working month, else every day.
Totals totalsOf(const DaySlots& days, int month, int year, const QDate& working);

class TimeClockRules {
public:
    explicit TimeClockRules(shell::HubContext& hub);

    // The time-clock employees in alphabetical order, each once.
    QStringList employees() const;
    // Whether this workstation may punch (an empty list allows every one).
    bool workstationAllowed() const;
    // The typed password of an employee: his time-clock password, else the
    // password of his login. A refusal names why.
    std::optional<shell::Refusal> checkPassword(const QString& name, const QString& typed) const;
    // The punched slot a punch fills (0..3), -1 when all four are filled.
    static int freeSlot(const db::Query& row);
    // The planned exit of a shift left empty while its entry is set.
    static std::optional<shell::Refusal> checkPlanned(const db::Query& row);
    // The checks of a saved adjustment (the question when no correction is
    // set is the screen's); the logged user's nickname before each text.
    std::optional<shell::Refusal> checkAdjustment(const db::Query& row) const;

private:
    shell::HubContext& hub_;
};

} // namespace timeclock::internal
