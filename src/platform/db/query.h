#pragma once
#include <QString>
#include <QHash>
#include <QByteArray>
#include <QStringList>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>
#include <stdexcept>
#include <functional>
#include <vector>

namespace db {

class Connection;
class Query;

// A programming fault in the use of a dataset (an unknown field name, a read
// past the rows). The application's event guard reports it.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FieldKind { String, Memo, Integer, Float, Date, DateTime, Time, Blob };

struct FieldDef {
    QString name;
    QString table;        // original table of the column, empty for expressions
    QString database;     // database of that table
    FieldKind kind = FieldKind::String;
    int size = 0;         // declared size: characters for texts, digits for numbers
    int decimals = 0;
    bool primaryKey = false;
    bool autoIncrement = false;
};

// One stored value of a row; a null byte array is SQL NULL.
struct Value {
    QByteArray bytes;
    bool null = true;
};
using Row = std::vector<Value>;

// A number's text with the seventeen digits that read back as it, exactly
// as QByteArray::number(value, 'g', 17) writes it: what a field set to a
// number stores, and what a row's guard compares with.
QByteArray exactNumberText(double value);

// A view of one column of the current row of a query (or, read only, of
// the row at a position of its view: Query::fieldAt).
class Field {
public:
    Field(const Query* query, int index, int position = -1) : query_(query), index_(index), position_(position) {}

    const QString& name() const;
    FieldKind kind() const;
    int size() const;
    int index() const { return index_; }
    const FieldDef& def() const;

    bool isNull() const;
    // Text as the program shows and parses it back: dates "dd/mm/yy",
    // date-times "dd/mm/yy hh:mm:ss" (the time left out at midnight),
    // numbers with a decimal comma and no thousands mark, NULL and zero
    // dates empty.
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QTime asTime() const;
    QByteArray asBytes() const;
    bool asBoolean() const;

    // Writing the current row of a query in edit or insert state. Texts are
    // read as the program writes them (decimal comma, "dd/mm/yy" dates).
    void setAsString(const QString& text) const;
    void setAsInteger(qint64 value) const;
    void setAsFloat(double value) const;
    void setAsDate(const QDate& value) const;
    void setAsDateTime(const QDateTime& value) const;
    void setAsTime(const QTime& value) const;
    void setAsBytes(const QByteArray& value) const;
    void setNull() const;
    // The same value as another field (a copy between datasets).
    void assign(const Field& other) const;

private:
    const Value& value() const;
    void store(Value v) const;
    // A date or time in its server text; an invalid one is stored as null.
    void storeOrNull(bool valid, const QString& text) const;
    const Query* query_;
    int index_;
    int position_;
};

// The handlers a screen hangs on a dataset.
struct QueryEvents {
    std::function<void(Query&)> afterCancel, afterClose, afterDelete, afterEdit, afterInsert, afterOpen, afterPost,
        afterScroll, beforeCancel, beforeClose, beforeDelete, beforeEdit, beforeInsert, beforeOpen, beforePost,
        beforeScroll, onNewRecord;
    // Every change of state (opened, closed, into edit or insert, back to
    // browse by a post or a cancel), before that step's after-handler: the
    // register frame follows its dataset by it.
    std::function<void(Query&)> stateChanged;
    // The record filter: a row is shown when it answers true.
    std::function<bool(const Query&)> filterRecord;
    // When set, a post hands its row statement (empty when an edit changed
    // no column) to this handler instead of running it: the handler writes
    // it together with whatever belongs in the same transaction and answers
    // the new row's auto-increment value (0 when none). A handler that
    // throws leaves the row in its edit state, as a failed statement does.
    // A handler that goes on after its write (what follows a written row)
    // first settles the row with Query::written: the dataset then stands as
    // written while the rest of the handler runs.
    std::function<std::uint64_t(Query&, const QString& statement)> writeRow;
    // The same for a handler that writes the row from its fields: no
    // statement is made for it. Taken before writeRow when both are set.
    std::function<std::uint64_t(Query&)> writeFields;
    // The same for a delete: the handler writes the row's delete statement
    // with what belongs with it; one that throws leaves the row in place.
    std::function<void(Query&, const QString& statement)> deleteRow;
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

// A dataset: SQL text, open with every row fetched at once, navigation and
// fields read by name (case-insensitive), row editing written back to the
// single table of the select (by `recno`, else by its primary key), filters
// and the handlers of QueryEvents.
class Query {
public:
    explicit Query(Connection* connection = nullptr);
    virtual ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setConnection(Connection* connection);
    Connection* connection() const { return connection_; }

    QString sql;

    bool open();                         // opens `sql`
    // Opens over rows given here, not read by a statement: read, navigated,
    // located and filtered as rows read are; there is no table to write
    // them to. Values as the server sends them: texts in UTF-8, numbers
    // with a point, dates "yyyy-mm-dd".
    void openRows(std::vector<FieldDef> fields, std::vector<Row> rows);
    bool open(const QString& text);      // sets `sql` and opens it
    void close();
    bool exec();                         // runs `sql` as a statement
    bool exec(const QString& text);
    bool isOpen() const { return open_; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return int(view_.size()); }
    int recNo() const { return view_.empty() ? 0 : current_ + 1; }
    bool moveTo(int recNo);              // 1-based

    int fieldCount() const { return int(fields_.size()); }
    const FieldDef& fieldDef(int index) const { return fields_.at(size_t(index)); }
    int fieldIndex(const QString& name) const;    // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(int index) const;
    Field fieldByName(const QString& name) const; // throws db::Error when absent
    // The current row's text of a field; empty when the query has no such field.
    QString textOf(const QString& name) const
    {
        const int i = fieldIndex(name);
        return i < 0 ? QString() : field(i).asString();
    }
    // The current row's number of a field; 0 when the query has no such field.
    double numberOf(const QString& name) const
    {
        const int i = fieldIndex(name);
        return i < 0 ? 0.0 : field(i).asFloat();
    }
    QStringList fieldNames() const;
    // A column of the row at `position` of the view (0-based), read without
    // moving to it; its value can only be read. db::Error when the field or
    // the position is unknown.
    Field fieldAt(int position, const QString& name) const;
    // The columns of the table written since the edit or insert began.
    QStringList changedFields() const;
    // The current row takes a value as the database holds it: no edit, no
    // handler, nothing marked to write (the row shows what another write
    // stored; while it is edited, its value before the edit follows too).
    void showStored(const QString& name, const QString& text, bool null = false);

    // Row editing. A failed post throws db::Error with the server's message
    // and leaves the row in its edit state.
    DatasetState state() const { return state_; }
    void edit();
    void append();   // a new row at the end
    void insert();   // a new row before the current one
    void post();
    // Inside a writeRow handler, once its write is committed: the row takes
    // its new auto-increment value (0 when none) and the dataset returns to
    // browse, so that what the handler does next sees the row as written.
    // The post that called the handler then settles nothing again; it only
    // fires afterPost. Outside a handler's write it does nothing.
    void written(std::uint64_t insertId);
    void cancel();
    void remove();   // deletes the current row from the table
    // Row search; `fields` separated by ";", one value each.
    bool locate(const QString& fields, const QStringList& values, bool caseInsensitive = true, bool partial = false);

    QueryEvents events;
    // Filtering by `events.filterRecord`; re-applied when switched on.
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void refilter();

    std::uint64_t rowsAffected() const { return rowsAffected_; }
    std::uint64_t lastInsertId() const { return lastInsertId_; }
    int lastErrorNumber() const { return lastErrorNumber_; }
    const QString& lastErrorText() const { return lastErrorText_; }

    // Row storage, for the field class and for row editing.
    const Row* currentRow() const;
    const Row* rowAt(int position) const;

private:
    friend class Field;
    void setError(int number, const QString& text);
    void fire(const std::function<void(Query&)>& handler) { if (handler) handler(*this); }
    void enterState(DatasetState state);
    // The row posted back to browse with its auto-increment value.
    void settle(std::uint64_t insertId);
    void rebuildView(int keepRow);
    Row* editableRow();
    void moveInView(int position);
    // One row on (+1) or back (-1); past the end or the start the pending
    // edit is posted and eof (bof) is set.
    void step(int by);
    // The opening and the close of append and insert: pending edits posted
    // before the new row, its insert state and events after.
    void beginInsert();
    void enterNewRow();
    QString writeTable() const;
    QString keyCondition(const Row& original) const;
    QString sqlValue(int column, const Value& v) const;

    Connection* connection_ = nullptr;
    std::vector<FieldDef> fields_;
    // Each field's index by its lower-case name (the first of a name wins):
    // screens look fields up by name thousands of times over hundreds of
    // columns, mostly in upper or mixed case. An open-addressed table over
    // the lower-case names, probed with the name as the caller wrote it,
    // folded while it is hashed and compared: no copy of the name per look-up.
    std::vector<QString> lowerNames_;   // beside fields_
    std::vector<int> nameSlots_;        // field index, -1 for a free slot
    void indexFieldNames();
    // The slot of a lower-case (or ASCII) name: its field's, or the free one
    // where it would go.
    size_t nameSlot(QStringView key) const;
    // The rows of the select, each read out of the client library's stored
    // result the first time it is asked for (rowOf): a grid over thousands of
    // rows converts those it shows, not every one. `unread_` runs beside
    // `rows_`: the place of a row not read yet in `result_`, null once read
    // and for a row added here. The result is kept until the query closes.
    mutable std::vector<Row> rows_;
    mutable std::vector<void*> unread_;
    void* result_ = nullptr;
    const Row& rowOf(size_t index) const;
    // The buffer rows read now are copied into, and its room left.
    mutable QByteArray chunk_;
    mutable char* chunkFree_ = nullptr;
    mutable qsizetype chunkLeft_ = 0;
    void freeResult();
    std::vector<int> view_;        // the rows shown, as indexes into rows_
    int current_ = 0;              // position in view_
    DatasetState state_ = DatasetState::Inactive;
    Row original_;                 // the row before an edit
    std::vector<bool> changed_;    // columns written since edit/insert
    int beforeInsert_ = 0;         // the row shown before an insert
    bool filtered_ = false;
    bool open_ = false;
    bool eof_ = true;
    bool bof_ = true;
    std::uint64_t rowsAffected_ = 0;
    std::uint64_t lastInsertId_ = 0;
    // The post whose writeRow handler runs (0: none), and the last one its
    // handler settled: a post nested in a handler's follow-ups is its own.
    std::uint64_t posts_ = 0;
    std::uint64_t writing_ = 0;
    std::uint64_t settled_ = 0;
    int lastErrorNumber_ = 0;
    QString lastErrorText_;
};

// Whether the dataset's row is being edited or inserted.
inline bool editing(const Query& q) { return q.state() == DatasetState::Edit || q.state() == DatasetState::Insert; }

// Field text rendering shared by Field::asString and the row editing code.
QString renderFieldText(FieldKind kind, const Value& value);

// The base tables of the connection's database, as the server lists them,
// in lower case; none when the list cannot be read.
QStringList existingTables(Connection& connection);
// The base tables of a database, the same way.
QStringList tableNames(Connection& connection, const QString& database);
// The same, false when the list cannot be read (`error` says why): a reader
// that must not take an unread list for an empty one.
bool readTableNames(Connection& connection, const QString& database, QStringList& names, QString& error);

} // namespace db
