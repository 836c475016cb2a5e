#pragma once
// Compact JSON text made straight from values, the text QJsonDocument's
// compact form gives them (the same keys in the same order, no spaces,
// numbers that read back as the same doubles), so that a record kept as
// text reads back as the values it was made of.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>

class QJsonArray;

namespace data {

void appendJson(QByteArray& out, const QJsonObject& o);
void appendJson(QByteArray& out, const QJsonArray& a);
void appendJson(QByteArray& out, const QJsonValue& v);
// A text as a JSON string; a number as JSON writes it (null when it is not finite).
void appendJson(QByteArray& out, QStringView text);
void appendJson(QByteArray& out, double number);
QByteArray compactJson(const QJsonObject& o);

} // namespace data
