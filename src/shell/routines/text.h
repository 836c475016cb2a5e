#pragma once
// Text, taxpayer-number and quiet file helpers shared by every screen.
// Texts are the program's single-byte Latin-1 texts held as QString: the
// accented letters below are the Latin-1 letters of Portuguese.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace shell {

// The logged user's nickname, and it followed by ", " and the text: the
// common start of the program's messages.
QString currentNickname();
QString withNickname(const QString& text);

// A line break of the program's text files and memos.
inline QString crlf() { return QStringLiteral("\r\n"); }
// '0' to '9' only (not the other scripts' digits).
inline bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// ------------------------------------------------------------ small text operations
// Trimming removes blanks and control characters (codes 0 to 32) at the ends.
QString TrimText(const QString& text);
// Text repeated Count times (empty for 0 or less).
QString RepeatText(const QString& text, int count);
// The last Count characters (the whole text when it is shorter).
QString RightText(const QString& text, int count);
// The text before the first blank; the trimmed text when there is none.
QString FirstWord(const QString& text);
// Up to six characters after the first blank; empty when there is none.
QString TextAfterFirstBlank(const QString& text);
// Text with its first occurrence of Old replaced by New.
QString ReplaceFirst(const QString& oldText, const QString& newText, const QString& text);
// Text without any occurrence of Part, trimmed.
QString RemoveAllOccurrences(const QString& text, const QString& part);
// Text (untrimmed), or Default when Text is blank.
QString UseDefaultIfBlank(const QString& text, const QString& defaultText);
// The decimal Windows-1252 codes of the characters, one after another
// ("AB" gives "6566").
QString CharacterCodesText(const QString& text);
// The printer serial number text, unchanged.
QString CopySerialNumberText(const QString& text);

// ------------------------------------------------------------ accents and case
// Apostrophes dropped, the Portuguese accented letters made plain, backtick
// and tilde made blanks, trimmed at the left.
QString RemoveAccents(const QString& text);
// Lower case including accented capitals, trimmed, without quotes and the
// characters StripSqlChars removes.
QString LowerCaseLatin(const QString& text);
// Upper case including accented small letters (à to ö, ù, ú), trimmed,
// without quotes and the characters StripSqlChars removes.
QString UpperCaseNoQuotes(const QString& text);
// Lower case with capital initials; words of one to three letters inside the
// text (de, da, dos, e) stay lower case: "Jose da Silva dos Santos".
QString CapitalizeWords(const QString& text);

// ------------------------------------------------------------ character filters
// Without apostrophes, percent signs, semicolons, double quotes,
// backslashes and backticks. A cleaning of typed text; values reach SQL only
// through db::quote.
QString StripSqlChars(const QString& text);
// Without the characters ' ª ° º ¼ ½ ¾ µ ´ Ñ ~ ^ | ¨, trimmed.
QString StripSpecialChars(const QString& text);
bool HasSpecialChars(const QString& text);
// The digits of Text (Text whole when it says "ISENTO"), blanks appended up
// to Width when Width is above 0.
QString KeepDigits(const QString& text, qint64 width = 0);
// Only the characters of "0123456789.,".
QString KeepNumberCharacters(const QString& text);
// Letters A-Z/a-z, digits, blank, "@", ".", "-" and "_" kept, every other
// character a blank; trimmed.
QString KeepEmailChars(const QString& text);
// Without digits, "/" and "\", trimmed.
QString RemoveDigitsAndSlashes(const QString& text);

// ------------------------------------------------------------ taxpayer numbers
// CPF and CNPJ check digits (modulo 11). Points, hyphens and slashes of the
// edit masks are allowed; the number must have its full length (11 or 14
// digits) and may not be one digit repeated.
bool IsValidCpf(const QString& text);
bool IsValidCnpj(const QString& text);
// A CNPJ or a CPF as printed, from its digits and letters whatever the
// punctuation it was typed with: 14 of them (the alphanumeric CNPJ's
// capitals included) as 99.999.999/9999-99, 11 as 999.999.999-99; any
// other text trimmed, as it was stored.
QString FormatCnpj(const QString& text);
QString FormatCpf(const QString& text);
// Accepts every address.
bool ValidateEmailAddress(const QString& address, const QString& label, const QString& ask);

// ------------------------------------------------------------ refusing characters
// True, after a message, when Text holds an apostrophe, a double quote, a
// slash, a backslash or a backtick.
bool RejectSpecialCharacters(const QString& text);
// True, after a message naming it, when Text holds a character of Forbidden.
bool RejectForbiddenChars(const QString& text, const QString& forbidden);

// ------------------------------------------------------------ quiet file helpers
// Where the file helpers report a failed operation (operation, detail): the
// hub sends it to its audit log while it lives.
using FileProblemLog = std::function<void(const QString& operation, const QString& detail)>;
void setFileProblemLog(FileProblemLog log);
// A relative path is taken in the program folder (never in the current
// directory); backslashes count as folder separators.
QString ResolveProgramPath(const QString& path);
void DeleteFileIfExists(const QString& path);
// Deletes every plain file matching the mask ("folder/*.txt"); the name part
// is matched without regard to letter case.
void DeleteFilesMatching(const QString& mask);
// Renames Source over Target (the target is replaced in one step). On
// failure writes "Renomear Arquivo" to the audit log and, when Ask is "S",
// shows a message; false then.
bool RenameFileReplacing(const QString& source, const QString& target, const QString& ask);
void CreateDirectoryQuietly(const QString& path);
void ChangeDirectoryQuietly(const QString& path);
// Size in bytes; 50 when the file does not exist.
qint64 GetFileSizeOrDefault(const QString& path);
// Saves the picture at Path as JPEG (quality 100) beside it, same name with
// the extension ".JPG". False when it cannot be loaded or saved.
bool ConvertBitmapToJpeg(const QString& path);
// The name of the current (default) printer, upper case and trimmed.
QString CurrentPrinterName();

} // namespace shell
