// ecfsim: looks at and drives the simulated fiscal printer that the program
// prints to (the same files the program and the tests read).
#include "platform/devices/ecf/daruma32.h"
#include "platform/devices/ecf/engine.h"
#include "platform/os/programfolder.h"
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cstdio>

namespace {

// Turns one command line into one action on the simulated printer and ends with an exit code. The
// first word picks a branch of run(), which loads a printer through needPrinter() when the command
// works on an existing one, then reads or changes it through the engine. Errors go through fail(),
// so they reach standard error and give exit code 2, while results go to standard output. Nothing
// is kept in memory between two runs: a later command sees an earlier one's effect only through
// what the engine stored.
const char* const kHelp = R"(ecfsim: the simulated fiscal printer

usage: ecfsim [--root DIR] COMMAND ...

  show [SERIAL]                  the printer's state (the connected one by default)
  journal [SERIAL]               the paper: every document printed
  reset SERIAL --model NAME      a new printer with that serial, connected
                                 (a serial holds letters, digits and "-")
  connect SERIAL                 connects an existing printer to this workstation
  program rate 18,00 [--iss]     programs a tax rate (next free register)
  program form NAME [--linkable] programs a payment form
  clock +15m | -1d | +2h | "dd/mm/yyyy hh:mm[:ss]"
                                 moves the printer's clock (from the host clock)
  fault off | paper-out | paper-low | silent N | z-pending | mf-full
        | foreign-serial S | fail FUNCTION N CODE | clear
                                 injects a fault (clear removes them all)
  key [PATH]                     writes a test signing key (RSA, PEM) for the
                                 Daruma library, by default daruma.key of the
                                 program folder

Root: --root, else $ZIVARA_ECFSIM, else <program folder>/ecfsim.
Files:
  connected            the serial of the printer on this workstation's port
  SERIAL/state.json    serial, seq, model, brand, modelCode, type, firmware,
                       mfAdicional, userNumber, cnpj, ie, application,
                       clockOffset (s), coo, ccf, gnf, grg, cdc, crz, cro, gt,
                       day {state none|open|closed, date, lastZ, gross,
                       discounts, surcharges, cancellations, registers},
                       document {kind coupon|linked|report, coo, ccf, items
                       [number, code, description, register, unit, quantity,
                       unitPrice, discount, total, cancelled], closing,
                       adjustment, payments [form, amount], lines, total},
                       lastCoupon, rates [register, rate, iss],
                       forms [name, linkable], reductions [crz, coo, date, gt, gross]
  SERIAL/changes.jsonl the calls inside the open document since state.json
                       was written whole: seq, core (state.json without the
                       items, rates, forms, reductions and tables) and the
                       items the call changed; a line cut by a kill is skipped
  SERIAL/journal.txt   the paper, 48 columns, one framed block per document
  SERIAL/calls.jsonl   one line per library call: fn, args, ret, ack, st1, st2, st3[, out]
  SERIAL/faults.json   off, paperOut, paperLow, silent, zPending, memoryFull,
                       foreignSerial, fail [fn, n, code, seen]
  SERIAL/mfd.jsonl     the detail memory: one line per document
)";

// Writes UTF-8 whatever the console's locale and adds no line break, so callers put their own at
// the end.
void out(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }
// Returns the exit code as well as printing, so that a branch can report and leave in a single
// return statement.
int fail(const QString& text)
{
    std::fputs((QStringLiteral("ecfsim: ") + text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return 2;
}

// Quotes the serial in the message, so that an empty one or a stray space shows.
int badSerial(const QString& serial)
{
    return fail(QStringLiteral("a serial holds only letters, digits and \"-\": \"") + serial + QLatin1Char('"'));
}

// Loads the printer a command works on; on failure the exit code and
// message, else 0.
int needPrinter(ecf::Engine& engine, const QString& serial = {})
{
    // An empty serial skips the check because it stands for the connected printer; a given one
    // must pass before the engine looks for it.
    if (!serial.isEmpty() && !ecf::Engine::validSerial(serial))
        return badSerial(serial);
    if (engine.load(serial))
        return 0;
    // Asked only after a failed load, to tell a state that exists but cannot be read from a
    // printer that is not there. The message gives the path so that the user can look at the file.
    if (engine.damaged())
        return fail(QStringLiteral("the state cannot be read, kept as it is: ") + engine.statePath());
    return fail(QStringLiteral("no printer"));
}

// "+15m", "-1d", "+2h", "+30s", or a date and time: the seconds from the
// host clock; false when the text is neither.
bool clockOffset(const QString& text, qint64& seconds)
{
    // Sign and unit are both required and the anchors take in the whole text: "15m" and "+15" do
    // not match, and fail as dates too.
    static const QRegularExpression relative(QStringLiteral("^([+-])(\\d+)([smhd])$"));
    const QRegularExpressionMatch m = relative.match(text.trimmed());
    if (m.hasMatch()) {
        qint64 n = m.captured(2).toLongLong();
        const QChar unit = m.captured(3).at(0);
        // Seconds are the last case, with factor 1. "+15m" gives 15 * 60 = 900, and "-1d" gives
        // 86400, negated on the next line.
        n *= unit == QLatin1Char('m') ? 60 : unit == QLatin1Char('h') ? 3600 : unit == QLatin1Char('d') ? 86400 : 1;
        seconds = m.captured(1) == QLatin1String("-") ? -n : n;
        return true;
    }
    // Each format must fit the whole text, so their order does not change the result. Parts left
    // out count as zero: "05/03/2024" alone means midnight of that day.
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime when = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (when.isValid()) {
            // Negative for a moment in the past. The distance is taken from the host clock now, so
            // the printer's clock goes on running from the date given instead of standing still at
            // it.
            seconds = QDateTime::currentDateTime().secsTo(when);
            return true;
        }
    }
    return false;
}

// Works on its own copy of the arguments, taking off the front what has been read. After the verb
// is taken, args[0] is the command's first operand in every branch.
int run(QStringList args)
{
    ecf::Engine engine;
    // "--root" counts only in front of the command; further back it is an ordinary argument of
    // that command.
    if (args.size() >= 2 && args[0] == QLatin1String("--root")) {
        engine.setRoot(args[1]);
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        out(QString::fromUtf8(kHelp));
        // Help that was asked for is a success; a call without a command prints the same text but
        // ends with 2, as a usage error does.
        return args.isEmpty() ? 2 : 0;
    }
    const QString verb = args.takeFirst();

    if (verb == QLatin1String("key")) {
        // Needs no printer, so this branch runs without loading one. The path is printed
        // afterwards, which shows where the default went.
        const QString path = args.value(0, os::programFolder() + QStringLiteral("/daruma.key"));
        if (!ecf::writeSigningKey(path))
            return fail(QStringLiteral("cannot write ") + path);
        out(path + QLatin1Char('\n'));
        return 0;
    }

    if (verb == QLatin1String("show")) {
        // needPrinter() gives 0 on success, so the condition holds only on failure and passes its
        // exit code on. A missing argument reads as an empty string and so selects the connected
        // printer.
        if (const int failed = needPrinter(engine, args.value(0)))
            return failed;
        out(QString::fromUtf8(QJsonDocument(engine.state().toJson()).toJson(QJsonDocument::Indented)));
        if (engine.faults().any())
            out(QStringLiteral("faults: ") +
                QString::fromUtf8(QJsonDocument(engine.faults().toJson()).toJson(QJsonDocument::Compact)) +
                QLatin1Char('\n'));
        return 0;
    }
    if (verb == QLatin1String("journal")) {
        if (const int failed = needPrinter(engine, args.value(0)))
            return failed;
        QFile f(engine.journalPath());
        // A journal that cannot be opened prints nothing and still ends with 0.
        if (f.open(QIODevice::ReadOnly))
            out(QString::fromUtf8(f.readAll()));
        return 0;
    }
    if (verb == QLatin1String("reset")) {
        const qsizetype m = args.indexOf(QStringLiteral("--model"));
        // The serial must come first: in "reset --model X" args[0] is the option itself and is
        // refused. The last test makes sure a name follows "--model" before args[m + 1] is read.
        if (args.isEmpty() || args[0].startsWith(QLatin1String("--")) || m < 0 || m + 1 >= args.size())
            return fail(QStringLiteral("usage: reset SERIAL --model NAME"));
        if (!engine.reset(args[0], args[m + 1]))
            return badSerial(args[0]);
        out(QStringLiteral("%1 %2 connected\n").arg(args[0], args[m + 1]));
        return 0;
    }
    if (verb == QLatin1String("connect")) {
        if (args.isEmpty())
            return fail(QStringLiteral("usage: connect SERIAL"));
        // Checked before the serial becomes part of a path, so a separator or ".." cannot lead out
        // of the root.
        if (!ecf::Engine::validSerial(args[0]))
            return badSerial(args[0]);
        // The state file is what shows that a printer exists; without this test a mistyped serial
        // would be connected.
        if (!QFile::exists(engine.root() + QLatin1Char('/') + args[0] + QStringLiteral("/state.json")))
            return fail(QStringLiteral("no printer ") + args[0]);
        engine.connect(args[0]);
        return 0;
    }
    if (verb == QLatin1String("program")) {
        if (const int failed = needPrinter(engine))
            return failed;
        // The rate must directly follow the word "rate", while "--iss" is found anywhere in the
        // arguments. Too few operands fall through to the usage line below.
        if (args.size() >= 2 && args[0] == QLatin1String("rate"))
            return engine.programRate(args[1], args.contains(QStringLiteral("--iss"))) ? 0 : fail(QStringLiteral("bad rate"));
        if (args.size() >= 2 && args[0] == QLatin1String("form"))
            return engine.programForm(args[1], args.contains(QStringLiteral("--linkable"))) ? 0
                                                                                          : fail(QStringLiteral("bad form"));
        return fail(QStringLiteral("usage: program rate 18,00 | program form NAME [--linkable]"));
    }
    if (verb == QLatin1String("clock")) {
        if (const int failed = needPrinter(engine))
            return failed;
        qint64 seconds = 0;
        // Joining the arguments lets a date and time be typed without quotes: 05/03/2024 and 14:30
        // arrive as two arguments and are parsed as one text.
        if (args.isEmpty() || !clockOffset(args.join(QLatin1Char(' ')), seconds))
            return fail(QStringLiteral("usage: clock +15m | -1d | \"dd/mm/yyyy hh:mm\""));
        // The offset handed over does not build on an earlier one: "+15m" given twice passes 900
        // both times, not 1800.
        engine.setClockOffset(seconds);
        return 0;
    }
    if (verb == QLatin1String("fault")) {
        if (const int failed = needPrinter(engine))
            return failed;
        // Starts from the faults already set, so successive commands add up; only "clear" empties
        // the whole set. The changes stay in this copy until setFaults(), so a refused command
        // leaves the stored faults as they were.
        ecf::Faults f = engine.faults();
        const QString what = args.value(0);
        if (what == QLatin1String("off"))
            f.off = true;
        else if (what == QLatin1String("paper-out"))
            f.paperOut = true;
        else if (what == QLatin1String("paper-low"))
            f.paperLow = true;
        else if (what == QLatin1String("z-pending"))
            f.zPending = true;
        else if (what == QLatin1String("mf-full"))
            f.memoryFull = true;
        else if (what == QLatin1String("clear"))
            f = {};
        else if (what == QLatin1String("silent") && args.size() == 2 && args[1].toInt() > 0)
            f.silent = args[1].toInt();
        else if (what == QLatin1String("foreign-serial") && args.size() == 2)
            f.foreignSerial = args[1];
        else if (what == QLatin1String("fail") && args.size() == 4 && args[2].toInt() > 0) {
            // A plain toInt() gives 0 for text that is no number, which is enough for the counts
            // above because they must be positive. A code may be 0 or negative, so only the flag
            // can tell "0" from "abc".
            bool ok = false;
            const int code = args[3].toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("bad code"));
            // Appended, so several failures can be set side by side; the last 0 starts the entry's
            // "seen" count.
            f.fails.push_back({args[1], args[2].toInt(), code, 0});
        } else
            return fail(QStringLiteral("usage: fault off|paper-out|paper-low|silent N|z-pending|mf-full|"
                                       "foreign-serial S|fail FUNCTION N CODE|clear"));
        engine.setFaults(f);
        return 0;
    }
    // Each branch above returns, so only a verb that matched none gets here.
    return fail(QStringLiteral("unknown command ") + verb + QStringLiteral(" (see --help)"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program's own name, so that run() finds "--root" or the command in front. No event
    // loop is started: the process ends as soon as run() returns.
    args.removeFirst();
    return run(args);
}
