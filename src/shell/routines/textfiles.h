#pragma once
// The hub's text-file services (reading, one-line files, rewriting with a
// signature on the last line) and the encoding that keeps the fiscal
// printer's grand total unreadable while nobody is logged in.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace shell {

// A text file that could not be read or written. It ends the caller's
// event, which reports it.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The encoding of the fiscal totals: letters and digits are moved within
// the letters and digits by a shift that depends on their position; every
// other character stays. The length is kept (the columns are narrow), no
// apostrophe is produced, and every letter or digit changes.
QString EncodeFiscalText(const QString& text);
QString DecodeFiscalText(const QString& text);

// The lines of a file's bytes: line ends CR LF, LF or CR; a final line end
// does not start another line. An empty file has no lines.
QList<QByteArray> SplitFileLines(const QByteArray& bytes);

} // namespace shell
