#include <algorithm>
#include "fixtures.h"
#include "realhub.h"
#include <QRegularExpression>
#include <QProcess>
#include "testserver.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/storedtext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace testing_support {

namespace {
// The databases of the program folders alive, for clearAuditLogs.
std::set<QString>& liveBases()
{
    static std::set<QString> bases;
    return bases;
}

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 8; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return s;
}

} // namespace

db::Connection& rootConnection()
{
    static db::Connection c(QStringLiteral("test-root"));
    if (!c.connected()) {
        c.host = testServerHost();
        c.port = testServerPort();
        c.connect();
    }
    return c;
}

TestProgramFolder::TestProgramFolder(const QString& prefix)
    : parent_(QDir::tempPath() + QStringLiteral("/zivara-test-XXXXXX"))
{
    base_ = (prefix + randomSuffix()).toLower().left(20);
    path_ = parent_.path() + QLatin1Char('/') + base_;
    QDir().mkpath(path_);
    liveBases().insert(base_);
}

TestProgramFolder::~TestProgramFolder()
{
    liveBases().erase(base_);
    serverExec(QStringLiteral("DROP DATABASE IF EXISTS `") + base_ + QStringLiteral("`"));
    serverExec(QStringLiteral("DROP DATABASE IF EXISTS `") + base_ + QStringLiteral("tmp`"));
}

void clearAuditLogs()
{
    if (liveBases().empty())
        return;
    QStringList bases;
    for (const QString& base : liveBases())
        bases << db::quote(base);
    const QStringList tables = serverRows(
        QStringLiteral("select concat('`', table_schema, '`.`', table_name, '`') x from information_schema.tables "
                       "where table_schema in (%1) and table_name regexp '^lg[0-9]{6}$'")
            .arg(bases.join(QLatin1Char(','))));
    for (const QString& table : tables)
        serverExec(QStringLiteral("delete from ") + table);
}

void TestProgramFolder::writeFile(const QString& name, const QByteArray& content) const
{
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

void TestProgramFolder::writeLocation(const QString& line) const
{
    writeFile(QStringLiteral("Zivara.ini"), line.toLatin1() + "\r\n");
}

// A hub that cannot be created throws std::runtime_error with the reason:
// the set-up or test that asked for it stops there.
TestHub::TestHub(const QString& prefix, bool withDataModule) : folder_(prefix)
{
    folder_.writeLocation(QStringLiteral("LOCAL IP"));
    // The fiscal edition's identification files, installed with the program.
    for (const char* name : {"Md5Zivara.ini", "Md5Zivara2.ini", "LaudoZivara.ini"}) {
        QFile ini(QDir(folder_.path()).filePath(QLatin1String(name)));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("0123456789abcdef0123456789abcdef\r\n");
    }
    hub_ = std::make_unique<shell::TFormDazivid>(folder_.path());
    context_ = hub_.get();
    // No status window at each single table creation.
    hub_->schema().statusPanelOnCreate = false;
    bool created = false;
    try {
        created = hub_->FormCreate();
    } catch (const ui::EndProgram&) {
        created = false;
    }
    if (!created) {
        // Nothing of a suite may go on with a hub without its connections:
        // the failure ends the set-up that asked for it (a suite's tests are
        // then skipped, a test fails), with the reason the hub gave.
        QString reason = QStringLiteral("the hub could not be created in ") + folder_.path();
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            reason += QStringLiteral("\n") + b.caption + QStringLiteral(": ") + b.text;
        throw std::runtime_error(reason.toStdString());
    }
    if (withDataModule) {
        data_ = std::make_unique<data::TGenericoDb>(*hub_);
        data_->CadastrosCreate();
    }
}

TestHub::~TestHub()
{
    data_.reset();
    hub_.reset();
}

namespace {
const QString& keptPicturesFolder()
{
    static const QString kept = qEnvironmentVariable("ZIVARA_SHOTS");
    return kept;
}
} // namespace

QString screenshotPath(const QString& fileName)
{
    static QTemporaryDir temporary;
    const QString folder = keptPicturesFolder().isEmpty() ? temporary.path() : keptPicturesFolder();
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

bool keepPicture(const QPixmap& picture, const QString& fileName)
{
    return keptPicturesFolder().isEmpty() || picture.save(screenshotPath(fileName));
}

bool keepPicture(const QImage& picture, const QString& fileName)
{
    return keptPicturesFolder().isEmpty() || picture.save(screenshotPath(fileName));
}

bool keepPicture(QWidget* widget, const QString& fileName)
{
    return keptPicturesFolder().isEmpty() || (widget && widget->grab().save(screenshotPath(fileName)));
}

bool runs(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const ui::QuietAbort&) {
        return false;
    }
}

QStringList messages()
{
    QStringList out;
    for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
        out << b.text;
    return out;
}

QString lastMessage()
{
    const auto& shown = ui::MessageBoxScript::shown();
    return shown.empty() ? QString() : shown.back().text;
}

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool serverExec(const QString& sql)
{
    // A test's own rows are its fixture: a value the server changes in them
    // is the test's business, never a message box waiting for a user.
    db::ChangedValueHandler program = db::setChangedValueHandler({});
    const bool ok = rootConnection().execute(sql).ok;
    db::setChangedValueHandler(std::move(program));
    return ok;
}

QString serverValue(const QString& sql)
{
    db::Query q(&rootConnection());
    if (!q.open(sql) || q.isEmpty())
        return {};
    return q.field(0).asString();
}

QStringList serverRows(const QString& sql)
{
    // The rows in the order the query gives them (a server may drop the
    // order of a query read as a derived table), their column x joined as
    // lines: a null is no line, a value of several lines gives each.
    db::Query q(&rootConnection());
    if (!q.open(sql) || q.isEmpty())
        return {};
    const int column = std::max(0, q.fieldIndex(QStringLiteral("x")));
    QStringList values;
    // Numbers, dates and times in the server's own text, as it joins them.
    const db::FieldKind kind = q.field(column).kind();
    const bool serverText = kind == db::FieldKind::Float || kind == db::FieldKind::Date || kind == db::FieldKind::DateTime
                            || kind == db::FieldKind::Time;
    for (q.first(); !q.eof(); q.next())
        if (!q.field(column).isNull())
            values << (serverText ? QString::fromLatin1(q.field(column).asBytes()) : q.field(column).asString());
    const QString text = values.join(QLatin1Char('\n'));
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool connectLike(db::Connection& session, const db::Connection& like)
{
    db::copyAccount(like, session, like.database);
    return session.connect();
}

QStringList queryRows(db::Connection& connection, const QString& sql)
{
    db::Query q(&connection);
    if (!q.open(sql))
        return {q.lastErrorText()};
    QStringList list;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << q.field(i).asString();
        list << cells.join(QLatin1Char('|'));
    }
    return list;
}

int pdfPageCount(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(-1) || info.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                                          .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void whenShown(std::function<void()> action, int delayMs)
{
    QTimer::singleShot(delayMs, [action = std::move(action)] { ui::runGuarded(action); });
}

} // namespace testing_support
