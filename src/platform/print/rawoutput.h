#pragma once
// Raw text to a printer, without any driver formatting: the bytes of a
// receipt go to a CUPS queue as a raw job (`lp -d <queue> -o raw`) or are
// written to the file or device of a local printer. A job is handed over
// whole, once it is complete.
#include <QByteArray>
#include <QString>
#include <optional>

namespace print {

struct RawTarget {
    enum Kind { Queue, File };
    Kind kind = Queue;
    QString printer;  // the printer name as given
    QString where;    // the CUPS queue, or the path of the file or device
};

// Where raw jobs for a printer go: a local printer's file or device, else
// an installed CUPS queue; nothing when the printer is not known.
std::optional<RawTarget> openRawTarget(const QString& printer);

// Sends one job. A file or device receives the bytes appended in one write;
// a queue receives them through `lp`. False, with the reason in `error`,
// when the job could not be handed over.
bool submitRawJob(const RawTarget& target, const QString& title, const QByteArray& bytes, QString* error = nullptr);

} // namespace print
