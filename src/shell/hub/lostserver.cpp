#include "shell/hub/lostserver.h"
#include "shell/hub/dazivid.h"
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/text.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>

namespace shell {

namespace {
// The watches of the hubs alive, the newest last: it takes the reports.
std::vector<LostServerWatch*>& watches()
{
    static std::vector<LostServerWatch*> list;
    return list;
}
} // namespace

LostServerWatch::LostServerWatch(TFormDazivid& hub) : QObject(&hub), hub_(hub), timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("TempoReconexao"));
    timer_->setInterval(10000);
    connect(timer_, &QTimer::timeout, this, ui::guarded([this] { retry(); }));
    watches().push_back(this);
    db::Connection::setLostServerHandler([](db::Connection& c) {
        if (!watches().empty())
            watches().back()->noteLost(c);
    });
}

LostServerWatch::~LostServerWatch()
{
    std::erase(watches(), this);
    if (watches().empty())
        db::Connection::setLostServerHandler({});
}

void LostServerWatch::setRetryInterval(int ms) { timer_->setInterval(ms); }
int LostServerWatch::retryInterval() const { return timer_->interval(); }

QString LostServerWatch::noticeText(int retrySeconds)
{
    return QStringLiteral("não foi possível acessar o servidor de banco de dados. O sistema vai tentar reconectar "
                          "sozinho a cada %1 segundos e continua de onde parou assim que o servidor voltar a responder; "
                          "enquanto isso, o que depender do banco de dados não poderá ser gravado nem consultado.")
        .arg(std::max(1, retrySeconds));
}

void LostServerWatch::noteLost(const db::Connection& connection)
{
    const Address server{connection.host, connection.port, connection.user, connection.password};
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, server] { begin(server); }, Qt::QueuedConnection);
        return;
    }
    begin(server);
}

void LostServerWatch::begin(const Address& server)
{
    if (away_)
        return;
    // Only the program's own servers count: the network one and this
    // machine's.
    auto same = [&](const db::Connection& c) {
        return db::tcpHost(c.host) == db::tcpHost(server.host)
            && db::hostPort(c.host, c.port) == db::hostPort(server.host, server.port);
    };
    if (!same(hub_.ZivaraRede) && !same(hub_.ZivaraLocal))
        return;
    away_ = true;
    server_ = server;
    timer_->start();
    // The notice waits for the event loop: the statement that failed is
    // still on its way back to its caller, which must find its connection
    // as it left it.
    QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { showNotice(); }); });
}

void LostServerWatch::showNotice()
{
    if (!away_ || noticeShown_)
        return;
    noticeShown_ = true;
    ui::ShowMessageBox(withNickname(noticeText(retryInterval() / 1000)),
                       QStringLiteral("Servidor de Banco de Dados Inacessível"), QStringLiteral("OK"), 0, ui::clYellow);
}

bool LostServerWatch::keepAuditRow(const QString& operation, const QString& detail, const QString& user)
{
    if (!away_)
        return false;
    if (keptRows_.size() >= 1000)
        return true;  // a long outage keeps its first rows
    keptRows_.push_back({operation,
                         detail + QStringLiteral("\r\n(com o servidor de banco de dados fora do ar, às ")
                             + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                             + QStringLiteral(" deste micro)"),
                         user});
    return true;
}

bool LostServerWatch::keepStatement(bool network, const QString& sql)
{
    if (!away_)
        return false;
    // Only the rows written are kept: a lock, a transaction's end or a
    // session setting means nothing in a later session.
    static const QStringList writes{QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete"),
                                    QStringLiteral("replace")};
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    if (writes.contains(verb))
        keptStatements_.push_back({network, sql});
    return true;
}

bool LostServerWatch::retry()
{
    if (!away_)
        return true;
    db::Connection probe(QStringLiteral("retry"));
    probe.host = server_.host;
    probe.port = server_.port;
    probe.user = server_.user;
    probe.password = server_.password;
    probe.connectTimeoutSeconds = 3;
    if (!probe.connect() && probe.lastErrorIsLostServer())
        return false;
    // It answers (a refused log-in is an answer too): the outage is over.
    timer_->stop();
    away_ = false;
    noticeShown_ = false;
    hub_.ReadServerDate();
    std::vector<AuditRow> rows;
    rows.swap(keptRows_);
    for (const AuditRow& row : rows)
        hub_.WriteAuditLog(row.operation, row.detail, row.user);
    // What the program wrote while the server was away goes now, in its
    // order; a statement that the server refuses now is named to the user.
    std::vector<Statement> statements;
    statements.swap(keptStatements_);
    QStringList failed;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& s = statements[i];
        if (away_) {
            // Lost again on the way: the rest waits for the next return.
            keptStatements_.insert(keptStatements_.end(), statements.begin() + qsizetype(i), statements.end());
            break;
        }
        const bool ok = s.network ? hub_.ExecNetworkSql(s.sql) : hub_.ExecLocalSql(s.sql);
        if (!ok && !away_)
            failed << s.sql;
    }
    if (!failed.isEmpty())
        ui::ShowMessageBox(withNickname(QStringLiteral("com o servidor de banco de dados de volta, não foi possível gravar o "
                                                       "que ficou pendente durante a queda:\r\n"))
                               + failed.join(QStringLiteral("\r\n")),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    return true;
}

} // namespace shell
