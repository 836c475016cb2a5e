#pragma once
#include "platform/ui/color.h"
#include <QString>
#include <QStringList>

namespace shell {

class TFormDazivid;

// User rights, the supervisor release of a refused operation and the
// users' password look-up.
class Rights {
public:
    explicit Rights(TFormDazivid& hub);
    ~Rights();
    Rights(const Rights&) = delete;
    Rights& operator=(const Rights&) = delete;

    // Whether the logged user holds the right key (any letter case).
    bool UserHasRight(const QString& key) const;
    // Whether the user of that nickname holds the right key (a release
    // typed by another user is decided by the releaser's own rights).
    bool NicknameHasRight(const QString& nickname, const QString& key) const;
    // The nicknames of the users who hold the right key.
    QStringList UsersWithRight(const QString& key) const;
    // Lets another user who holds the right key (supervisors only for the
    // key "Supervisor") release an action on the spot, by his password or by
    // his formula's answer to a random challenge. True when released; every
    // release, failed attempt and insufficient discount limit is logged.
    bool AuthorizeBySupervisor(const QString& caption, const QString& rightKey, const QString& logText,
                               bool showReason, ui::TColor colour, double discount);
    // `value` := the result column of the row of `table` (network database)
    // whose key column equals the key value; empty when there is none. The
    // database word is not used.
    void LookupPasswordByKey(const QString& table, const QString& database, const QString& keyColumn, QString& value,
                             const QString& resultColumn, const QString& keyValue);
    // @@DECLS

private:
    TFormDazivid& hub_;
};

} // namespace shell
