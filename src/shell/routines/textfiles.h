#pragma once
// The hub's text-file services (reading, one-line files, rewriting with a
// signature on the last line) and the encoding that keeps the fiscal
// printer's grand total unreadable while nobody is logged in.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace shell {

class HubContext;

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

// The hub's text files, a part of the hub (HubContext::textFiles()): file
// names are resolved against the program folder.
class TextFiles {
public:
    explicit TextFiles(HubContext& hub) : hub_(hub) {}
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;

    // Mode "N": every line into the hub's `MemoApoio`, the last line
    // returned; any other mode: the first line. A file that cannot be read
    // throws FileError.
    QString LerTxt(const QString& fileName, const QString& mode);
    // Rewrites the file with the text as its only line.
    void EscreveTxt(const QString& fileName, const QString& text);
    // Rewrites the file with the lines of `MemoApoio`.
    void EscreveTxtMemoApoio(const QString& fileName);
    // Rewrites the file with the two texts appended to its trimmed last
    // line (the signature line of fiscal files).
    void ReEscreveTxt(const QString& fileName, const QString& first, const QString& second);
    // The same without a line break after the last line, with a pause of
    // half a second before and after.
    void ReEscreveTxtSemFinal(const QString& fileName, const QString& first, const QString& second);
    // Mode "1" encodes the fiscal printer's grand total and serial in table
    // impfiscal; any other mode restores them.
    void ProtectFiscalTotals(const QString& mode);

private:
    HubContext& hub_;
};

} // namespace shell
