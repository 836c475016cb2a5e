#include "comms/messenger/sinalo.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include <cmath>

namespace comms::internal {

PollResult pollMessenger(db::Connection& connection, const QDateTime& now, const QString& nickname)
{
    PollResult result;
    if (!connection.connected() && !connection.connect())
        return result;
    // Expire the stamps of those who stopped stamping (errors ignored).
    const QDateTime threshold = now.addMSecs(-qint64(std::llround(kPresenceDays * 86400.0 * 1000.0)));
    connection.execute(QStringLiteral("update usuario set dataatividade=null where dataatividade<") + db::sqlDateTime(threshold));

    db::Query users(&connection);
    if (users.open(QStringLiteral("select usuario,dataatividade,sexo from usuario where usuario<>") + db::quote(nickname)
                   + QStringLiteral(" order by dataatividade desc,usuario"))) {
        result.listed = true;
        for (users.first(); !users.eof(); users.next()) {
            PollUser u;
            u.usuario = users.field(0).asString();
            if (users.field(1).isNull() || !users.field(1).asDateTime().isValid())
                u.icon = presenceIcon::Absent;
            else
                u.icon = users.field(2).asString().trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0
                             ? presenceIcon::PresentFemale
                             : presenceIcon::Present;
            result.users << u;
        }
    }
    users.close();

    // The oldest waiting message of someone the list shows: a sender who is
    // no longer a user would flag nobody and hide every later sender.
    db::Query unread(&connection);
    if (unread.open(QStringLiteral("select c.recno,c.usuarioorigem from conversa c join usuario u on u.usuario=c.usuarioorigem "
                                   "where c.usuariodestino=")
                    + db::quote(nickname) + QStringLiteral(" and u.usuario<>") + db::quote(nickname)
                    + QStringLiteral(" and c.datahorarecebido is null order by c.datahoraenviado,c.recno limit 0,1"))
        && !unread.isEmpty())
        result.sender = unread.field(1).asString();
    unread.close();
    return result;
}

TSinalo::TSinalo(db::Connection& connection, QDateTime now, QString nickname, QObject* receiver,
                 std::function<void(const PollResult&)> done)
    : connection_(connection), now_(std::move(now)), nickname_(std::move(nickname)), receiver_(receiver), done_(std::move(done))
{
}

void TSinalo::run()
{
    const PollResult result = pollMessenger(connection_, now_, nickname_);
    // Only the receiver's thread touches controls and timers; a call posted
    // to a receiver that is gone is dropped with it.
    QMetaObject::invokeMethod(receiver_, [done = done_, result] { done(result); }, Qt::QueuedConnection);
}

} // namespace comms::internal
