#pragma once
// The TEF manager stand-in (tools/tefsim) for a test: started under the
// process name a till looks for, on the drive root of the run, with the
// rules of its scenario; and the requests it took, read from its log.
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace testing_support {

// "kind|001" of each request a manager took, in order, as its log
// (`tefsim --log <file>`) records them.
inline QStringList loggedRequests(const QString& log)
{
    QStringList list;
    for (const QString& line : os::readLines(log)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (!o.contains(QStringLiteral("kind")))
            continue;
        QString id;
        for (const QJsonValue& v : o[QStringLiteral("lines")].toArray())
            if (v.toString().startsWith(QLatin1String("001-000")))
                id = v.toString().mid(10);
        list << o[QStringLiteral("kind")].toString() + QLatin1Char('|') + id;
    }
    return list;
}

class TefManagerStandIn {
public:
    ~TefManagerStandIn() { stop(); }
    // Starts "tef_dial.exe" with `rules` (see tools/tefsim); false when it
    // did not start. A manager this one started before is stopped first,
    // and the new one logs from an empty log.
    bool start(const QJsonArray& rules)
    {
        const QString scenario = folder_.filePath(QStringLiteral("scenario.json"));
        QFile f(scenario);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("rules"), rules}}).toJson());
        f.close();
        return launch(qEnvironmentVariable("ZIVARA_TEFSIM_DIR") + QStringLiteral("/tef_dial.exe"),
                      {QStringLiteral("--root"), os::driveRoot(), QStringLiteral("--scenario"), scenario});
    }
    // Started as the README tells a technician, on the drive folder of the
    // program folder: `tefsim --root <folder>/drive --log <file>`, with no
    // scenario (every card approved with its voucher).
    bool startOn(const QString& programFolder)
    {
        return launch(QFileInfo(qEnvironmentVariable("ZIVARA_TEFSIM_DIR")).dir().filePath(QStringLiteral("tefsim")),
                      {QStringLiteral("--root"), QDir(programFolder).filePath(QStringLiteral("drive"))});
    }
    void stop()
    {
        if (process_) {
            process_->kill();
            process_->waitForFinished(3000);
            process_.reset();
        }
    }
    QString logPath() const { return folder_.filePath(QStringLiteral("tefsim.jsonl")); }
    // "kind|001" of each request taken, in order, once at least `atLeast`
    // were logged (or the wait gave up).
    QStringList taken(int atLeast) const
    {
        QStringList list;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            list = loggedRequests(logPath());
            if (list.size() >= atLeast)
                break;
            QThread::msleep(10);
        }
        return list;
    }
    // A card-sale rule: "approve" or "decline", matching `times` requests
    // (0: every one); `message`, when given, is the operator's message.
    static QJsonObject card(const char* action, int times = 0, const char* message = nullptr)
    {
        QJsonObject rule{{QStringLiteral("kind"), QStringLiteral("CRT")},
                         {QStringLiteral("action"), QLatin1String(action)},
                         {QStringLiteral("times"), times},
                         {QStringLiteral("network"), QStringLiteral("REDECARD")},
                         {QStringLiteral("nsu"), QStringLiteral("778899")},
                         {QStringLiteral("lines"), QJsonArray{QStringLiteral("COMPROVANTE"), QStringLiteral("VIA CLIENTE")}}};
        if (message)
            rule.insert(QStringLiteral("operator"), QLatin1String(message));
        return rule;
    }

private:
    bool launch(const QString& program, QStringList args)
    {
        stop();
        QFile::remove(logPath());
        clearExchange();
        process_ = std::make_unique<QProcess>();
        process_->start(program, args << QStringLiteral("--log") << logPath());
        return process_->waitForStarted(5000);
    }
    // A request a manager of an earlier test was stopped before taking (a
    // confirmation written as its test ended) would be this one's first:
    // the exchange folders start empty, as a till's first request finds them.
    static void clearExchange()
    {
        const QDir root(os::driveRoot());
        for (const QFileInfo& top : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString name = top.fileName().toLower();
            if (name != QLatin1String("tef_dial") && name != QLatin1String("hipertef") &&
                name != QLatin1String("tef_disc") && name != QLatin1String("bcard"))
                continue;
            QDirIterator it(top.filePath(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                QFile::remove(it.next());
        }
    }

    QTemporaryDir folder_;
    std::unique_ptr<QProcess> process_;
};

} // namespace testing_support
