// tefsim: stands in for the TEF card managers. It polls the request folders
// below a drive root, logs every request it takes to a JSONL file and answers
// by the first rule of a scenario file that matches.
//
//   tefsim --root <drive root> [--scenario <file.json>] [--log <file.jsonl>]
//
// Scenario: {"rules": [ {rule}, ... ]}, each rule with
//   "kind"      request kind it matches (CRT, CHQ, ADM, ATV, SP ...; "" any)
//   "folder"    dial | hiper | hiperlink | tecban | banese ("" any)
//   "times"     how often the rule may match (0: always)
//   "action"    approve | decline | noanswer | ignore (leave the file) |
//               status (BANESE: answer the status file only)
//   "status"    field 009 (approve: "0"), or the BANESE status / answer code
//   "network", "nsu", "lines", "operator", "customer", "delayMs",
//   "foreignFirst" (an answer with another 001 first),
//   "secondary"  (answer in HiperLink\resp or tecban\resp)
// Without a matching rule CRT, CHQ and ADM are approved with a voucher of
// four lines (a rule without "lines" approves with it too), ATV, CNF and NCN
// are taken without an answer, and a BANESE sale, closing report, card-data
// request or cancellation is answered "00" and approved ("card": the card
// data a BANESE card-data request answers).
#include "platform/ui/pacing.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <unistd.h>

namespace {

QString root;
QString logPath;
QJsonArray rules;
QList<int> used;

// A path below the root whose components match existing entries without
// regard to case; missing components keep the spelling given.
QString resolve(const QString& relative)
{
    QString path = root;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString chosen = part;
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                chosen = e;
                break;
            }
        path += QLatin1Char('/') + chosen;
    }
    return path;
}

void writeAtomically(const QString& relative, const QStringList& lines)
{
    const QString path = resolve(relative);
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const QString& l : lines)
        f.write(l.toLatin1() + "\r\n");
    f.commit();
}

void logLine(const QJsonObject& o)
{
    QFile f(logPath);
    if (logPath.isEmpty() || !f.open(QIODevice::Append))
        return;
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n");
}

QJsonObject ruleFor(const QString& kind, const QString& folder)
{
    for (int i = 0; i < rules.size(); ++i) {
        const QJsonObject r = rules[i].toObject();
        const QString k = r[QStringLiteral("kind")].toString();
        const QString fo = r[QStringLiteral("folder")].toString();
        if ((!k.isEmpty() && k != kind) || (!fo.isEmpty() && fo != folder))
            continue;
        const int times = r[QStringLiteral("times")].toInt();
        if (times > 0 && used[i] >= times)
            continue;
        ++used[i];
        return r;
    }
    return {};
}

QString field(const QStringList& lines, const QString& number)
{
    for (const QString& l : lines)
        if (l.startsWith(number))
            return l.mid(10);
    return {};
}

struct Folder {
    const char* name;
    const char* request;
    const char* response;
    const char* secondary;
};

const Folder folders[] = {
    {"dial", "tef_dial/req/intpos.001", "tef_dial/resp/intpos.001", "tef_dial/resp/intpos.001"},
    {"hiper", "HiperTEF/req/intpos.001", "HiperTEF/resp/intpos.001", "HiperTEF/HiperLink/resp/intpos.001"},
    {"hiperlink", "HiperTEF/HiperLink/req/intpos.001", "HiperTEF/HiperLink/resp/intpos.001",
     "HiperTEF/resp/intpos.001"},
    {"tecban", "tef_disc/req/intpos.001", "tef_disc/resp/intpos.001", "tef_disc/tecban/resp/intpos.001"},
};

void answer(const Folder& folder, const QStringList& request, const QJsonObject& rule)
{
    const QString kind = field(request, QStringLiteral("000"));
    const QString id = field(request, QStringLiteral("001"));
    const QString action = rule[QStringLiteral("action")].toString(QStringLiteral("approve"));
    if (action == QLatin1String("noanswer"))
        return;
    ui::pause(rule[QStringLiteral("delayMs")].toInt());
    const QString where = QLatin1String(rule[QStringLiteral("secondary")].toBool() ? folder.secondary : folder.response);
    auto build = [&](const QString& identification) {
        QStringList out{QStringLiteral("000-000 = ") + kind, QStringLiteral("001-000 = ") + identification};
        if (!field(request, QStringLiteral("002")).isEmpty())
            out << QStringLiteral("002-000 = ") + field(request, QStringLiteral("002"));
        if (!field(request, QStringLiteral("003")).isEmpty())
            out << QStringLiteral("003-000 = ") + field(request, QStringLiteral("003"));
        const QString status =
            rule[QStringLiteral("status")].toString(action == QLatin1String("decline") ? QStringLiteral("5")
                                                                                         : QStringLiteral("0"));
        out << QStringLiteral("009-000 = ") + status;
        const QString defaultNetwork = QLatin1String(folder.name) == QLatin1String("dial") ? QStringLiteral("REDECARD")
                                       : QLatin1String(folder.name) == QLatin1String("tecban") ? QStringLiteral("TECBAN")
                                                                                               : QStringLiteral("HIPERCARD");
        const QString network = rule[QStringLiteral("network")].toString(defaultNetwork);
        out << QStringLiteral("010-000 = ") + network;
        out << QStringLiteral("012-000 = ") + rule[QStringLiteral("nsu")].toString(QStringLiteral("123456"));
        out << QStringLiteral("022-000 = ") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
        out << QStringLiteral("027-000 = ") + rule[QStringLiteral("control")].toString(QStringLiteral("99887766"));
        // An approval carries a voucher unless the rule gives its lines.
        const QString cents = field(request, QStringLiteral("003"));
        const QString amount = cents.isEmpty() ? QString()
                                               : QString::number(cents.toLongLong() / 100) + QLatin1Char(',')
                                                     + QStringLiteral("%1").arg(cents.toLongLong() % 100, 2, 10, QLatin1Char('0'));
        const QJsonArray lines = rule.contains(QStringLiteral("lines"))
                                     ? rule[QStringLiteral("lines")].toArray()
                                     : QJsonArray{QStringLiteral("  COMPROVANTE DE VENDA - ") + network,
                                                  QStringLiteral("  VALOR: R$ ") + amount,
                                                  QStringLiteral("  NSU: ") + rule[QStringLiteral("nsu")].toString(QStringLiteral("123456")),
                                                  QStringLiteral("  TRANSACAO APROVADA")};
        if (action == QLatin1String("approve") && !lines.isEmpty()) {
            out << QStringLiteral("028-000 = %1").arg(lines.size());
            for (int i = 0; i < lines.size(); ++i)
                out << QStringLiteral("029-%1 = \"%2\"").arg(i + 1, 3, 10, QLatin1Char('0')).arg(lines[i].toString());
        }
        if (rule.contains(QStringLiteral("operator")))
            out << QStringLiteral("030-000 = ") + rule[QStringLiteral("operator")].toString();
        if (rule.contains(QStringLiteral("customer")))
            out << QStringLiteral("031-000 = ") + rule[QStringLiteral("customer")].toString();
        out << QStringLiteral("999-999 = 0");
        return out;
    };
    if (rule[QStringLiteral("foreignFirst")].toBool()) {
        writeAtomically(where, build(QString::number(id.toLongLong() + 1000)));
        logLine({{QStringLiteral("answer"), where}, {QStringLiteral("foreign"), true}});
        // The foreign answer stays until the program removes it, or for a while.
        for (int i = 0; i < 50 && QFile::exists(resolve(where)); ++i)
            ui::waitBetweenLooks(20);
        QFile::remove(resolve(where));
    }
    writeAtomically(where, build(id));
    logLine({{QStringLiteral("answer"), where}, {QStringLiteral("id"), id}});
}

void banese(const QStringList& request)
{
    const QString record = request.value(0);
    const QString kind = record.left(2);
    const QJsonObject rule = ruleFor(kind, QStringLiteral("banese"));
    const QString action = rule[QStringLiteral("action")].toString(QStringLiteral("approve"));
    // SP a sale or the closing report, OD the card data of a cancellation,
    // CP the cancellation; CF confirms and takes no answer.
    if ((kind != QLatin1String("SP") && kind != QLatin1String("OD") && kind != QLatin1String("CP")) ||
        action == QLatin1String("noanswer"))
        return;
    ui::pause(rule[QStringLiteral("delayMs")].toInt());
    if (action == QLatin1String("status")) {
        writeAtomically(QStringLiteral("bcard/resp/status.txt"), {rule[QStringLiteral("status")].toString()});
        return;
    }
    writeAtomically(QStringLiteral("bcard/resp/status.txt"), {QStringLiteral("00")});
    ui::pause(50);
    if (kind == QLatin1String("OD")) {
        // The card data from character 18 on.
        writeAtomically(QStringLiteral("bcard/resp/resposta.txt"),
                        {QStringLiteral("RS000000000000000") + rule[QStringLiteral("card")].toString(QStringLiteral("6034000011112222"))});
        return;
    }
    QString voucher;
    for (const QJsonValue& l : rule[QStringLiteral("lines")].toArray())
        voucher += l.toString().leftJustified(40, QLatin1Char(' '), true);
    if (voucher.isEmpty())
        voucher = kind == QLatin1String("CP")
                      ? QStringLiteral("BANESE CARD").leftJustified(40) + QStringLiteral("CANCELAMENTO NSU ") + record.mid(53, 15)
                      : QStringLiteral("BANESE CARD").leftJustified(40) + QStringLiteral("VALOR ") + record.mid(11);
    const QString code = rule[QStringLiteral("status")].toString(QStringLiteral("00"));
    // Characters 19 and 20 carry the answer code; the voucher starts at 25.
    writeAtomically(QStringLiteral("bcard/resp/resposta.txt"),
                    {QStringLiteral("RS000000000000000") + QLatin1Char('0') + code + QStringLiteral("0000") + voucher});
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty())
            lines << QString::fromLatin1(l).remove(QLatin1Char('\r'));
    return lines;
}

void poll()
{
    for (const Folder& folder : folders) {
        const QString path = resolve(QLatin1String(folder.request));
        if (!QFile::exists(path))
            continue;
        const QStringList request = readLines(path);
        // A request still being copied: take it at the next poll.
        if (request.isEmpty() || request.last() != QLatin1String("999-999 = 0"))
            continue;
        const QString kind = field(request, QStringLiteral("000"));
        const QJsonObject rule = ruleFor(kind, QLatin1String(folder.name));
        if (rule[QStringLiteral("action")].toString() == QLatin1String("ignore"))
            continue;
        QFile::remove(path);
        logLine({{QStringLiteral("folder"), QLatin1String(folder.name)},
                 {QStringLiteral("kind"), kind},
                 {QStringLiteral("lines"), QJsonArray::fromStringList(request)}});
        const bool answers = kind == QLatin1String("CRT") || kind == QLatin1String("CHQ") ||
                             kind == QLatin1String("ADM") || !rule.isEmpty();
        if (answers && kind != QLatin1String("CNF") && kind != QLatin1String("NCN"))
            answer(folder, request, rule);
    }
    const QString bcard = resolve(QStringLiteral("bcard/req/pergunta.txt"));
    if (QFile::exists(bcard)) {
        const QStringList request = readLines(bcard);
        if (!request.isEmpty()) {
            QFile::remove(bcard);
            logLine({{QStringLiteral("folder"), QStringLiteral("banese")},
                     {QStringLiteral("kind"), request.first().left(2)},
                     {QStringLiteral("lines"), QJsonArray::fromStringList(request)}});
            banese(request);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name) {
        const int i = args.indexOf(QLatin1String(name));
        return i >= 0 ? args.value(i + 1) : QString();
    };
    root = option("--root");
    logPath = option("--log");
    if (root.isEmpty()) {
        fprintf(stderr, "usage: tefsim --root <drive root> [--scenario <file.json>] [--log <file.jsonl>]\n");
        return 2;
    }
    const QString scenario = option("--scenario");
    if (!scenario.isEmpty()) {
        QFile f(scenario);
        if (f.open(QIODevice::ReadOnly))
            rules = QJsonDocument::fromJson(f.readAll()).object()[QStringLiteral("rules")].toArray();
    }
    for (int i = 0; i < rules.size(); ++i)
        used << 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &poll);
    // Started by a test, it ends with the test, however that ends: a test
    // killed in the middle of a sale leaves no manager behind. Its parent
    // gone, it is given to another process.
    const pid_t parent = ::getppid();
    if (parent > 1)
        QObject::connect(&timer, &QTimer::timeout, [&app, parent] {
            if (::getppid() != parent)
                app.quit();
        });
    timer.start(15);
    return app.exec();
}
