#pragma once
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace shell {

class TFormDazivid;

// Copies between tables, field lists, lists filled from a column, and the
// plain routines on datasets, lists, memos and open forms.
class DatasetLists {
public:
    explicit DatasetLists(TFormDazivid& hub);
    ~DatasetLists();
    DatasetLists(const DatasetLists&) = delete;
    DatasetLists& operator=(const DatasetLists&) = delete;

    // Copies: one row into the row that Condition selects (a new row when
    // none); a scratch table appended to a network table; the current record
    // (Mode "1") or every record of Source into Table, Field1/Field2 set to
    // Value1/Value2, `recno` copied only with Mode "0".
    void CopyRowToConnection(db::Query& source, db::Connection& connection, const QString& table,
                             const QString& condition);
    void AppendTmpTableToNetwork(const QString& scratchTable, const QString& networkTable, const QString& condition);
    void CopyRecordsToTable(db::Query& source, db::Connection& connection, const QString& table, const QString& field1,
                            const QString& value1, const QString& field2, const QString& value2, const QString& mode);
    // The field names of a table joined by ","; ForCopy writes null for
    // `recno` (for insert ... select between tables of one layout).
    QString FieldList(const QString& table, const QString& database);
    QString FieldListForCopy(const QString& table, const QString& database);
    // Lists filled from a column. Where "Primeira Maiuscula" in
    // FillComboDistinct means no filter and capitalised items.
    void FillComboDistinct(QComboBox* box, db::Connection& connection, const QString& table, const QString& field,
                           const QString& where, bool clearFirst);
    // The items FillComboDistinct lists, read once for several lists.
    QStringList DistinctValues(db::Connection& connection, const QString& table, const QString& field,
                               const QString& where);
    void FillCheckListDistinct(QListWidget* box, db::Connection& connection, const QString& table,
                               const QString& field, const QString& where, bool checked);
    void FillComboFromTable(QComboBox* box, db::Connection& connection, const QString& table, const QString& field,
                            const QString& where, const QString& orderSuffix, bool addBlankItem, bool clearFirst);
    // Plain routines on datasets, lists, memos and open forms.
    static QString PrefixedFieldList(const db::Query& query, bool includeRecno, const QString& prefix);
    static double SumFieldValues(db::Query& query, const QString& field);
    static int CountRecords(db::Query& dataset);
    // Takes the handlers of a query off (one query at a time) and puts them
    // back; the new-record handler stays.
    static void SuspendQueryEvents(db::Query& query);
    static void RestoreQueryEvents(db::Query& query);
    static bool HasCheckedItem(const QListWidget* list);
    static void SelectListItemByPrefix(QListWidget* list, const QString& text);
    static bool ContainsListItem(const QListWidget* list, const QString& text);
    static int FindListBoxItem(const QListWidget* list, const QString& text);
    static int FindMemoLine(const QStringList& lines, const QString& text);
    static int FindMemoLine(const QPlainTextEdit* memo, const QString& text);
    static bool MemoTextRepeats(const QStringList& lines, const QString& text);
    static bool MemoTextRepeats(const QPlainTextEdit* memo, const QString& text);
    static bool IsFormCaptionOpen(const QString& caption);
    static int IndexOfTextIgnoreCase(const QString& text, const QStringList& items);
    static void FocusControlSafely(QWidget* control);
    // @@DECLS

    // The queries of the copies and field lists (bound per call).
    db::Query Query1;
    db::Query Query2;

private:
    TFormDazivid& hub_;
};

} // namespace shell
