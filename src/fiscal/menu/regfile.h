#pragma once
// Fixed-width fields and the text files of the fiscal menu: Windows-1252,
// CR LF between records and no line break after the last one.
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Field;
class Query;
}

namespace fiscal::internal {

// The value cut to the width, upper-cased without quotes, blanks on the right.
QString FormatTextField(const QString& value, int width);
// The value's digits cut to the width, zeros on the left.
QString FormatNumberField(const QString& value, int width);
// Every ',' and '.' taken out.
QString RemoveDecimalMarks(const QString& text);
// An amount or quantity with that many decimals, as digits, zeros on the left.
QString FormatValueField(double value, int width, int decimals = 2);
QString FormatFileDate(const QDate& date);   // YYYYMMDD
QString FormatFileTime(const QString& time); // HHmmSS from any time text ("14:35" is "143500")
// A date column read as a date, whether the server gives a date or a text.
QDate fieldDate(const db::Field& field);
// A column of the current row as text.
QString text(const db::Query& q, const char* name);
bool textDate(const QString& text, QDate& date);

// The publisher's own data, written in the header records and printed in the
// identification report.
struct Publisher {
    static constexpr const char* companyName = "ZIVARA SISTEMAS DE GESTAO LTDA";
    static constexpr const char* cnpj = "11222333000181";
    static constexpr const char* stateRegistration = "9012345670";
    static constexpr const char* municipalRegistration = "00000000000000";
    static constexpr const char* street = "Rua das Palmeiras, 1500";
    static constexpr const char* district = "Centro";
    static constexpr const char* postalCode = "80010-000";
    static constexpr const char* city = "Curitiba";
    static constexpr const char* state = "PR";
    static constexpr const char* telephone = "(41) 3000-1000";
    static constexpr const char* contact = "Suporte Zivara";
    static constexpr const char* programName = "Zivara-Fi";
    static constexpr const char* programVersion = "4.50";
};

// The records of one file, written at once through a temporary name: a
// failure half-way leaves the file as it was.
bool writeRecords(const QString& path, const QStringList& records);

} // namespace fiscal::internal
