#pragma once
// The records a posting lays out before its transaction, and the one way
// they are kept as JSON (the pending marks, the cards not yet confirmed).
//
// A record type declares its fields once, key and member, and the codec
// writes and reads every record of it the same way. A key absent from what
// is read leaves the member at its default, so that a file written by an
// older run (fewer fields) is still read; the keys are those the files have
// always carried, and never change.
//
//   const data::JsonField<Card> cardFields[] = {{"rede", &Card::rede}, {"valor", &Card::amount}};
//   QJsonObject o = data::toJson(card, std::span(cardFields));
//   Card back = data::fromJson<Card>(o, std::span(cardFields));
#include "platform/db/transaction.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

namespace data {

using RowValues = db::RowValues;

// One field of a record type T: its key and its member. A member of a type
// the codec does not know (a nested record, a fixed array) gives a pair of
// plain functions instead.
template <class T>
struct JsonField {
    struct Custom {
        QJsonValue (*write)(const T&);
        void (*read)(T&, const QJsonValue&);
    };
    using Member = std::variant<QString T::*, bool T::*, double T::*, int T::*, RowValues T::*, QJsonArray T::*,
                                QStringList T::*, std::vector<RowValues> T::*, Custom>;
    const char* key;
    Member member;
};

namespace jsoncodec {

inline QJsonArray rowsToJson(const std::vector<RowValues>& rows)
{
    QJsonArray a;
    for (const RowValues& r : rows)
        a.append(r);
    return a;
}

inline std::vector<RowValues> rowsFromJson(const QJsonValue& v)
{
    std::vector<RowValues> rows;
    for (const QJsonValue& r : v.toArray())
        rows.push_back(r.toObject());
    return rows;
}

inline QStringList textsFromJson(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& t : v.toArray())
        out << t.toString();
    return out;
}

template <class... F>
struct Visit : F... {
    using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

} // namespace jsoncodec

// The record as JSON: every field of the table under its key.
template <class T>
QJsonObject toJson(const T& record, std::span<const JsonField<std::type_identity_t<T>>> fields)
{
    QJsonObject o;
    for (const JsonField<T>& f : fields) {
        const QString key = QString::fromLatin1(f.key);
        std::visit(jsoncodec::Visit{
                       [&](QStringList T::*m) { o.insert(key, QJsonArray::fromStringList(record.*m)); },
                       [&](std::vector<RowValues> T::*m) { o.insert(key, jsoncodec::rowsToJson(record.*m)); },
                       [&](const typename JsonField<T>::Custom& c) { o.insert(key, c.write(record)); },
                       [&](auto m) { o.insert(key, QJsonValue(record.*m)); },
                   },
                   f.member);
    }
    return o;
}

// The record read back; an absent or mistyped key leaves its default.
template <class T>
void fromJson(const QJsonObject& o, T& record, std::span<const JsonField<std::type_identity_t<T>>> fields)
{
    for (const JsonField<T>& f : fields) {
        const QJsonValue v = o.value(QString::fromLatin1(f.key));
        std::visit(jsoncodec::Visit{
                       [&](QString T::*m) { record.*m = v.toString(); },
                       [&](bool T::*m) { record.*m = v.toBool(); },
                       [&](double T::*m) { record.*m = v.toDouble(); },
                       [&](int T::*m) { record.*m = v.toInt(); },
                       [&](RowValues T::*m) { record.*m = v.toObject(); },
                       [&](QJsonArray T::*m) { record.*m = v.toArray(); },
                       [&](QStringList T::*m) { record.*m = jsoncodec::textsFromJson(v); },
                       [&](std::vector<RowValues> T::*m) { record.*m = jsoncodec::rowsFromJson(v); },
                       [&](const typename JsonField<T>::Custom& c) { c.read(record, v); },
                   },
                   f.member);
    }
}

template <class T>
T fromJson(const QJsonObject& o, std::span<const JsonField<std::type_identity_t<T>>> fields)
{
    T record;
    fromJson(o, record, fields);
    return record;
}

// ------------------------------------------------------------ documents

// One line posted on its own: its row and what it moves.
struct LineRecord {
    QString table;                    // the line table ("vendadet", "osdet")
    RowValues row;                    // the line row
    // Stock: {codigo, empresa (empty: any), qtde}; batches: {empresa,
    // codigo, lote, qtde}; the serials leaving (or entering) `serie`.
    QJsonArray estoque;
    QJsonArray lotes;
    QStringList series;
    // Cost updates: {codigo, empresa, custo, ...} as the product rules write them.
    std::vector<RowValues> custos;
};

// A whole document: its header, lines and everything its posting writes.
struct DocumentRecord {
    QString kind;                     // the number kind ("VN")
    QString numero;
    QString empresa;
    RowValues header;
    std::vector<RowValues> lines;
    QJsonArray estoque;
    QJsonArray lotes;
    QStringList series;
    std::vector<RowValues> recpag;    // ledger rows
    std::vector<RowValues> caixa;     // cash-book rows
    std::vector<RowValues> custos;
};

QJsonObject toJson(const LineRecord& record);
LineRecord lineRecordFromJson(const QJsonObject& json);
QJsonObject toJson(const DocumentRecord& record);
DocumentRecord documentRecordFromJson(const QJsonObject& json);

} // namespace data
