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
        // What `write` gives, as its compact JSON text (data/recordtext.h); none: made of it.
        void (*text)(QByteArray&, const T&) = nullptr;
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
//
// What a posting writes, laid out before its transaction: the rows of the
// document and every row it moves, each part in the form `data::post`
// writes it (src/data/posting.h). A part the document's kind does not allow
// (stock of a kind that moves none, ledger rows of a kind without them) is
// refused by the post, nothing written.

// A change to rows beside the document's own, found by their key.
struct RowChange {
    QString table;
    RowValues key;        // column = value ("recno" for one row)
    RowValues like;       // column like text ("VN-00000012/26%")
    RowValues set;        // columns given these values
    RowValues add;        // number columns moved by these amounts, relatively
    RowValues append;     // text columns extended by these texts
    bool remove = false;  // the rows deleted
};

// Rows inserted beside the document's own; with `unlessFound`, each row
// only when no row of the table holds its values of those columns.
struct RowInsert {
    QString table;
    std::vector<RowValues> rows;
    QStringList unlessFound;
};

// A meter read under its lock and moved by `amount` (a pump's litres), with
// the row that records the reading: `row` inserted into `rowTable` with the
// meter before the move in `fromColumn` and after it in `toColumn`.
struct MeterReading {
    QString table;
    RowValues key;
    QString column;
    double amount = 0;
    QString rowTable;
    RowValues row;
    QString fromColumn, toColumn;
};

// A row the post reads before it writes. `postedWhenFound`: the row there
// means the document was posted by an earlier attempt whose commit was not
// seen, and nothing is written again. `refusal`: the row missing refuses the
// post with that text (`lock` reads it for update, holding it to the commit).
struct RowGuard {
    QString table;
    RowValues key;
    RowValues like;
    bool postedWhenFound = false;
    QString refusal;
    bool lock = false;
};

// Stock moves are {codigo, empresa (empty: the rows of every company), qtde,
// casas (when given, the balance cut to those decimals)}, qtde as the line
// moves it: `post` signs it by the kind (into stock for +1, out of it for -1).
// Batches are {empresa, codigo, lote, qtde, cria (true: the row made when
// missing)}, signed the same way. A cost update is {codigo, empresa} and the
// product columns it sets (PrecoCusto, CustoMedio ...), with `kitprima` the
// cost the product's recipes take; written in one statement with the
// product's stock move when there is one.

// One line posted on its own: its row and what it moves.
struct LineRecord {
    QString table;                    // the line table ("vendadet", "osdet")
    RowValues row;                    // the line row: every column of a new one, the changed ones of a stored one
    QString recno;                    // the stored line changed (empty: a new line)
    QJsonArray estoque;
    QJsonArray lotes;
    QStringList series;               // serials leaving `serie` (of any company)
    std::vector<RowValues> custos;
    std::vector<RowInsert> inserts;   // rows beside it (a serial brought back ...)
    std::vector<RowChange> changes;   // the header's new totals, the product's columns ...
};

// A whole document: its header, lines and everything its posting writes.
struct DocumentRecord {
    QString kind;                     // the number kind ("VN")
    QString numero;
    QString empresa;
    RowValues header;                 // a new header's row, or the changed columns of `headerRecno`
    QString headerRecno;
    std::vector<RowValues> lines;     // new lines
    // The header and line tables when the document is kept apart from its
    // kind's own (a quote shown with the sales, the archive twins); empty:
    // the kind's.
    QString headerTable, lineTable;
    QJsonArray estoque;
    QJsonArray lotes;
    QStringList series;
    std::vector<RowValues> recpag;    // ledger rows
    std::vector<RowValues> caixa;     // cash-book rows
    std::vector<RowValues> custos;
    std::vector<RowInsert> inserts;
    std::vector<RowChange> changes;
    std::vector<MeterReading> meters;
    std::vector<RowGuard> guards;
    // Documents of other kinds written with this one (inter-company
    // entries, raw materials' exits, a customer's return), each by its kind.
    std::vector<DocumentRecord> linked;
};

// The rows of a document's payments, removed with it or with its
// cancellation: its cash-book rows (`caixa`), its fiscal cash records
// (`caixapaf`) and its ledger rows (`recpag`), those of the company whose
// Documento begins with the document's number.
void removePaymentRows(DocumentRecord& r, const QString& empresa, const QString& numero);

QJsonObject toJson(const LineRecord& record);
LineRecord lineRecordFromJson(const QJsonObject& json);
QJsonObject toJson(const DocumentRecord& record);
DocumentRecord documentRecordFromJson(const QJsonObject& json);

} // namespace data
