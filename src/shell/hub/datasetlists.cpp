// Copies of rows between tables and databases, field lists, lists filled
// from a column, sums and counts of datasets, the suspension of a query's
// handlers, and small questions about lists, memos and open forms.
#include "shell/hub/datasetlists.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace shell {

namespace {

// Compared without regard to case, so a row's own recno is recognised however the column is
// spelled.
bool isRecno(const QString& name) { return name.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0; }

// The value of the same-named field of Source; a field that Source lacks or
// whose value does not fit is left as it is.
void copyField(const db::Field& target, const db::Query& source)
{
    const int index = source.fieldIndex(target.name());
    if (index < 0)
        return;
    // Caught field by field, so that one value that does not fit costs only its own column and the
    // rest of the row is still copied. Errors other than db::Error pass on to the caller.
    try {
        target.assign(source.field(index));
    } catch (const db::Error&) {
    }
}

// The connection a database word of the field lists names; any other word
// keeps the query's connection.
void bindForFieldList(TFormDazivid& hub, db::Query& query, const QString& database)
{
    // " Rede " and "rede" name the same database. With any other word the query reads through
    // whichever connection an earlier call gave it, so callers should pass one of the three words
    // when the database matters.
    const QString word = database.trimmed().toLower();
    if (word == QLatin1String("tmp"))
        query.setConnection(&hub.Tmp);
    else if (word == QLatin1String("local"))
        query.setConnection(&hub.ZivaraLocal);
    else if (word == QLatin1String("rede"))
        query.setConnection(&hub.ZivaraRede);
}

// The one save area of SuspendQueryEvents.
db::QueryEvents& savedEvents()
{
    // Static, so there is one area for the whole program and not one for each query. A second
    // suspension before the restore replaces the handlers saved by the first; suspend and restore
    // must therefore come in pairs, one query at a time.
    static db::QueryEvents saved;
    return saved;
}

// A null memo gives no lines at all, while an empty memo gives one empty line.
QStringList memoLines(const QPlainTextEdit* memo)
{
    return memo ? memo->toPlainText().split(QLatin1Char('\n')) : QStringList();
}

} // namespace

// Both working queries start on the network connection, but the methods below rebind and reopen
// them. Neither the connection nor the rows one call leaves there can be relied on after another.
DatasetLists::DatasetLists(TFormDazivid& hub) : Query1(&hub.ZivaraRede), Query2(&hub.ZivaraRede), hub_(hub) {}
DatasetLists::~DatasetLists() = default;

// ------------------------------------------------------------------ copies

void DatasetLists::CopyRowToConnection(db::Query& source, db::Connection& connection, const QString& table,
                                       const QString& condition)
{
    // The condition goes into the statement as given and decides between update and insert. The
    // source is read at its current row and is not moved, so the caller must have placed it on the
    // row to copy.
    if (!hub_.OpenQueryRetrying(Query1, connection, QStringLiteral("select * from ") + table + QStringLiteral(" where ") + condition,
                           false))
        throw db::Error(Query1.lastErrorText().toStdString());
    // No matching row means a new one. When several match, only the first is overwritten and the
    // others stay as they are.
    if (Query1.isEmpty()) {
        Query1.append();
    } else {
        Query1.first();
        Query1.edit();
    }
    // The loop runs over the target's columns: one that the source lacks keeps its value, and one
    // that only the source has is ignored. Skipping recno lets an existing target row keep its own
    // number.
    for (int i = 0; i < Query1.fieldCount(); ++i)
        if (!isRecno(Query1.fieldDef(i).name))
            copyField(Query1.field(i), source);
    Query1.post();
}

void DatasetLists::AppendTmpTableToNetwork(const QString& scratchTable, const QString& networkTable,
                                           const QString& condition)
{
    const QString scratch = scratchTable.toLower();
    const QString network = networkTable.toLower();
    // Only the names are lower-cased: the values of the condition stay as given.
    QString sql = QStringLiteral("select * from ") + scratch;
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + condition;
    // Both queries are closed and bound again here because other methods may have left them open
    // on another database.
    Query1.close();
    Query1.setConnection(&hub_.Tmp);
    Query2.close();
    Query2.setConnection(&hub_.ZivaraRede);
    if (!Query1.open(sql))
        throw db::Error(Query1.lastErrorText().toStdString());
    // One row at most is read, since this query is opened for the table's columns and for
    // appending, not for its contents. Both queries open before the progress window appears, so a
    // failure in either throws without having shown it.
    if (!Query2.open(QStringLiteral("select * from ") + network + QStringLiteral(" limit 0,1")))
        throw db::Error(Query2.lastErrorText().toStdString());

    hub_.ShowProgressWindow(QStringLiteral("Adicionando ") + network, Query1.recordCount(), 0, 0);
    for (Query1.first(); !Query1.eof(); Query1.next()) {
        Query2.append();
        // The scratch table's recno is not carried over to the network row.
        for (int i = 0; i < Query2.fieldCount(); ++i)
            if (!isRecno(Query2.fieldDef(i).name))
                copyField(Query2.field(i), Query1);
        Query2.post();
        hub_.panels().setProgressPosition(Query1.recNo());
    }
    Query1.close();
    Query2.close();
}

// The mode decides what is copied: "0" takes every row with its recno, "1" takes only the source's
// current row without recno, and any other text takes every row without recno. field1 and field2
// name columns that receive value1 and value2 in place of the source's values; an empty name
// switches that replacement off. The source must not be Query1, which is closed and reused as the
// target.
void DatasetLists::CopyRecordsToTable(db::Query& source, db::Connection& connection, const QString& table,
                                      const QString& field1, const QString& value1, const QString& field2,
                                      const QString& value2, const QString& mode)
{
    Query1.close();
    if (!hub_.OpenQueryRetrying(Query1, connection, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0,1"), true))
        throw db::Error(Query1.lastErrorText().toStdString());
    const bool withRecno = mode == QLatin1String("0");

    auto copyRecord = [&](bool recno) {
        Query1.append();
        for (int i = 0; i < Query1.fieldCount(); ++i) {
            const db::Field target = Query1.field(i);
            // This comes before the replacements too, so a field1 or field2 naming recno has an
            // effect only in mode "0".
            if (isRecno(target.name()) && !recno)
                continue;
            copyField(target, source);
            // The fixed values are set after the copy so that they win: with field1 "codigo" and
            // value1 "7", each new row gets 7 whatever the source holds. A value that does not fit
            // is skipped, and the row is still posted.
            try {
                if (!field1.isEmpty() && target.name().compare(field1, Qt::CaseInsensitive) == 0)
                    target.setAsString(value1);
                if (!field2.isEmpty() && target.name().compare(field2, Qt::CaseInsensitive) == 0)
                    target.setAsString(value2);
            } catch (const db::Error&) {
            }
        }
        Query1.post();
    };

    // Handled before the loop, which would move the source away from the row the caller chose.
    if (mode == QLatin1String("1")) {
        copyRecord(false);
        return;
    }
    for (source.first(); !source.eof(); source.next()) {
        copyRecord(withRecno);
        // The window belongs to the caller; progress is reported only if it is already showing.
        if (hub_.panels().progressWindowShown())
            hub_.panels().setProgressPosition(source.recNo());
    }
    Query1.close();
}

// ------------------------------------------------------------------ field lists

QString DatasetLists::FieldList(const QString& table, const QString& database)
{
    Query2.close();
    bindForFieldList(hub_, Query2, database);
    QStringList names;
    // A single row is enough to learn the columns, and an empty table still gives its names. The
    // whole statement is lower-cased, the table name included. A table that cannot be opened gives
    // an empty text and no error.
    if (Query2.open((QStringLiteral("select * from ") + table + QStringLiteral(" limit 0,1")).toLower()))
        names = Query2.fieldNames();
    Query2.close();
    return names.join(QLatin1Char(','));
}

QString DatasetLists::FieldListForCopy(const QString& table, const QString& database)
{
    // Skipping empty parts turns the empty text of a failed FieldList into an empty list, not into
    // one nameless field.
    QStringList names = FieldList(table, database).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The column is replaced and not dropped, so that the others keep their positions:
    // "recno,nome,valor" becomes "null,nome,valor", which still lines up with the table's columns
    // in a select that feeds an insert.
    for (QString& name : names)
        if (isRecno(name))
            name = QStringLiteral("null");
    return names.join(QLatin1Char(','));
}

// Works from the query's own field definitions without opening anything. With the prefix "a.", the
// fields recno, nome and valor give "a.nome,a.valor" when includeRecno is false.
QString DatasetLists::PrefixedFieldList(const db::Query& query, bool includeRecno, const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < query.fieldCount(); ++i)
        if (includeRecno || !isRecno(query.fieldDef(i).name))
            names << prefix + query.fieldDef(i).name;
    return names.join(QLatin1Char(','));
}

// ------------------------------------------------------------------ lists filled from a column

void DatasetLists::FillComboDistinct(QComboBox* box, db::Connection& connection, const QString& table,
                                     const QString& field, const QString& where, bool clearFirst)
{
    // Without clearing, the new values go after the present items and are not compared with them.
    if (clearFirst)
        box->clear();
    // One insertion for the whole list, not a signal per item.
    box->addItems(DistinctValues(connection, table, field, where));
}

// Reads through the hub's shared QueryRede and closes it at the end, so the caller must not be
// walking that query at the time. A failed opening gives an empty list.
QStringList DatasetLists::DistinctValues(db::Connection& connection, const QString& table, const QString& field,
                                         const QString& where)
{
    // This one text in place of a condition is a switch: it asks for capitalised words and is kept
    // out of the SQL, so all the table's rows are read.
    const bool capitalise = where == QLatin1String("Primeira Maiuscula");
    // Names are lower-cased; the values of the condition stay as given.
    QString sql = (QStringLiteral("select distinct ") + field + QStringLiteral(" from ") + table).toLower();
    if (!where.isEmpty() && !capitalise)
        sql += QStringLiteral(" where ") + where;
    sql += QStringLiteral(" order by ") + field.toLower();
    QStringList values;
    if (hub_.OpenQueryRetrying(hub_.sql().QueryRede, connection, sql, true))
        for (hub_.sql().QueryRede.first(); !hub_.sql().QueryRede.eof(); hub_.sql().QueryRede.next()) {
            const QString value = hub_.sql().QueryRede.field(0).asString();
            values << (capitalise ? CapitalizeWords(value) : value);
        }
    hub_.sql().QueryRede.close();
    return values;
}

void DatasetLists::FillCheckListDistinct(QListWidget* box, db::Connection& connection, const QString& table,
                                         const QString& field, const QString& where, bool checked)
{
    try {
        QString sql = QStringLiteral("select distinct ") + field + QStringLiteral(" from ") + table.toLower();
        if (!where.isEmpty())
            sql += QStringLiteral("  where ") + where;
        // A failed opening leaves the box as it was.
        if (!hub_.OpenQueryRetrying(hub_.sql().QueryAs, connection, sql, true))
            return;
        int position = 0;
        for (hub_.sql().QueryAs.first(); !hub_.sql().QueryAs.eof(); hub_.sql().QueryAs.next(), ++position) {
            const QString value = hub_.sql().QueryAs.field(0).asString();
            // A value already in the box, compared exactly, is not added twice. The item is
            // created with the box as its parent, which both inserts it and makes the box its
            // owner.
            if (box->findItems(value, Qt::MatchExactly).isEmpty()) {
                auto* item = new QListWidgetItem(value, box);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            }
            if (QListWidgetItem* item = box->item(position))
                item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
        hub_.sql().QueryAs.close();
    } catch (...) {
        // Any failure ends the filling silently.
    }
}

void DatasetLists::FillComboFromTable(QComboBox* box, db::Connection& connection, const QString& table,
                                      const QString& field, const QString& where, const QString& orderSuffix,
                                      bool addBlankItem, bool clearFirst)
{
    QString sql = (QStringLiteral("select ") + field + QStringLiteral(" from ") + table).toLower();
    // The condition may come with or without its keyword: "ativo=1" gets " where " in front, while
    // a text that already contains "where" anywhere is only set off by a blank, which also lets a
    // join precede it.
    if (!where.isEmpty())
        sql += where.toLower().contains(QLatin1String("where")) ? QLatin1Char(' ') + where : QStringLiteral(" where ") + where;
    // The suffix follows the field directly, so "desc" reverses the order.
    sql += (QStringLiteral(" order by ") + field + QLatin1Char(' ') + orderSuffix).toLower();
    if (hub_.OpenQueryRetrying(hub_.sql().QueryAs, connection, sql, true)) {
        // Cleared only once the query has opened, so that a failure keeps the old items.
        if (clearFirst)
            box->clear();
        if (addBlankItem)
            box->addItem(QStringLiteral(" "));
        QString previous;
        bool first = true;
        for (hub_.sql().QueryAs.first(); !hub_.sql().QueryAs.eof(); hub_.sql().QueryAs.next()) {
            const QString value = hub_.sql().QueryAs.field(0).asString();
            // Rows come ordered by the field, so equal values are normally neighbours and the
            // comparison with the previous one spares a search of the box. The search still
            // catches items that were there before. The flag is needed for an empty first value,
            // which would otherwise equal the initial empty "previous" and be dropped.
            if ((first || value != previous) && box->findText(value, Qt::MatchExactly) < 0)
                box->addItem(value);
            previous = value;
            first = false;
        }
    }
    hub_.sql().QueryAs.close();
}

// ------------------------------------------------------------------ sums and counts

double DatasetLists::SumFieldValues(db::Query& query, const QString& field)
{
    // An open query is summed from its first row, wherever it stood. A closed one is opened here
    // and stays open afterwards.
    if (query.isOpen()) {
        query.first();
    } else {
        query.sql = query.sql.toLower();
        if (!query.open())
            throw db::Error(query.lastErrorText().toStdString());
    }
    const int index = query.fieldIndex(field);
    // A missing field throws, so that it cannot be mistaken for a sum of 0.
    if (index < 0)
        throw db::Error(("Field '" + field + "' not found").toStdString());
    double sum = 0;
    for (; !query.eof(); query.next())
        sum += query.field(index).asFloat();
    // The caller finds the query on its first row, not on the row it was at before.
    query.first();
    return sum;
}

int DatasetLists::CountRecords(db::Query& dataset)
{
    // Remembered so that the dataset is left open or closed as it came.
    const bool wasOpen = dataset.isOpen();
    if (!wasOpen && !dataset.open())
        throw db::Error(dataset.lastErrorText().toStdString());
    dataset.last();
    // The position of the last record is the count: with five rows, recNo is 5 after last(). An
    // empty dataset has no last record to ask, hence the separate 0.
    const int count = dataset.isEmpty() ? 0 : dataset.recNo();
    // An open dataset goes back to its first row; the earlier position is not kept.
    if (wasOpen)
        dataset.first();
    else
        dataset.close();
    return count;
}

// ------------------------------------------------------------------ handlers off and on

void DatasetLists::SuspendQueryEvents(db::Query& query)
{
    db::QueryEvents& saved = savedEvents();
    saved = {};
    db::QueryEvents& e = query.events;
    // RestoreQueryEvents walks the same list. A handler added to only one of the two would either
    // keep firing during the suspension or be lost after it.
    for (auto member : {&db::QueryEvents::afterCancel, &db::QueryEvents::afterClose, &db::QueryEvents::afterDelete,
                        &db::QueryEvents::afterEdit, &db::QueryEvents::afterInsert, &db::QueryEvents::afterOpen,
                        &db::QueryEvents::afterPost, &db::QueryEvents::afterScroll, &db::QueryEvents::beforeCancel,
                        &db::QueryEvents::beforeClose, &db::QueryEvents::beforeDelete, &db::QueryEvents::beforeEdit,
                        &db::QueryEvents::beforeInsert, &db::QueryEvents::beforeOpen, &db::QueryEvents::beforePost,
                        &db::QueryEvents::beforeScroll}) {
        saved.*member = std::move(e.*member);
        // Moving alone does not guarantee an empty handler, so each is cleared explicitly to be
        // sure that nothing fires.
        e.*member = nullptr;
    }
    saved.filterRecord = std::move(e.filterRecord);
    e.filterRecord = nullptr;
}

void DatasetLists::RestoreQueryEvents(db::Query& query)
{
    // The handlers are copied, not moved, and go to whichever query is passed, so it must be the
    // one that was suspended. Without an earlier suspension the area is empty and the query loses
    // the handlers it has.
    const db::QueryEvents& saved = savedEvents();
    db::QueryEvents& e = query.events;
    for (auto member : {&db::QueryEvents::afterCancel, &db::QueryEvents::afterClose, &db::QueryEvents::afterDelete,
                        &db::QueryEvents::afterEdit, &db::QueryEvents::afterInsert, &db::QueryEvents::afterOpen,
                        &db::QueryEvents::afterPost, &db::QueryEvents::afterScroll, &db::QueryEvents::beforeCancel,
                        &db::QueryEvents::beforeClose, &db::QueryEvents::beforeDelete, &db::QueryEvents::beforeEdit,
                        &db::QueryEvents::beforeInsert, &db::QueryEvents::beforeOpen, &db::QueryEvents::beforePost,
                        &db::QueryEvents::beforeScroll})
        e.*member = saved.*member;
    e.filterRecord = saved.filterRecord;
    // A filtered query shows its rows through the filter again.
    try {
        // This must follow the return of filterRecord, which the refiltering depends on. A failure
        // here is ignored, as the handlers are already back in place.
        if (query.filtered() && query.isOpen())
            query.refilter();
    } catch (...) {
    }
}

// ------------------------------------------------------------------ lists, memos and forms

bool DatasetLists::HasCheckedItem(const QListWidget* list)
{
    // The list is tested in the loop condition, so a null list answers false, as an empty one
    // does.
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void DatasetLists::SelectListItemByPrefix(QListWidget* list, const QString& text)
{
    if (!list || list->count() == 0)
        return;
    const QString prefix = UpperCaseNoQuotes(text).trimmed();
    // A blank search goes to the first row. A text that no item starts with leaves the selection
    // where it was.
    if (prefix.isEmpty()) {
        list->setCurrentRow(0);
        return;
    }
    // The first match in list order wins. Only the searched text was converted; the items are
    // compared as they stand, with regard to case.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(prefix)) {
            list->setCurrentRow(i);
            return;
        }
}

bool DatasetLists::ContainsListItem(const QListWidget* list, const QString& text)
{
    // Both sides go through the same conversion and trimming, and the whole text must then be
    // equal; a part of an item is not enough.
    const QString wanted = UpperCaseNoQuotes(text).trimmed();
    for (int i = 0; list && i < list->count(); ++i)
        if (UpperCaseNoQuotes(list->item(i)->text()).trimmed() == wanted)
            return true;
    return false;
}

int DatasetLists::FindListBoxItem(const QListWidget* list, const QString& text)
{
    // Matches any part of an item, without regard to case: "ana" finds "Mariana". An empty text is
    // contained in every item and so gives row 0 of a list that has rows. No match or a null list
    // gives -1.
    const QString wanted = text.toLower();
    for (int i = 0; list && i < list->count(); ++i)
        if (list->item(i)->text().toLower().contains(wanted))
            return i;
    return -1;
}

// Gives the zero-based number of the first line containing the text, without regard to case, or
// -1. MemoTextRepeats builds on both the position and the -1.
int DatasetLists::FindMemoLine(const QStringList& lines, const QString& text)
{
    const QString wanted = text.toLower();
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].toLower().contains(wanted))
            return i;
    return -1;
}

int DatasetLists::FindMemoLine(const QPlainTextEdit* memo, const QString& text)
{
    // A null memo has no lines, so the answer is -1.
    return FindMemoLine(memoLines(memo), text);
}

bool DatasetLists::MemoTextRepeats(const QStringList& lines, const QString& text)
{
    const int first = FindMemoLine(lines, text);
    // The second search starts on the line after the first hit. For "x" in the lines "a x", "b",
    // "c x" the first hit is 0, and the remaining "b", "c x" hold another, so the answer is true.
    // Two occurrences within one line count as one.
    return first >= 0 && FindMemoLine(lines.mid(first + 1), text) >= 0;
}

bool DatasetLists::MemoTextRepeats(const QPlainTextEdit* memo, const QString& text)
{
    return MemoTextRepeats(memoLines(memo), text);
}

bool DatasetLists::IsFormCaptionOpen(const QString& caption)
{
    // Only visible top-level windows count, so a form that was created but is hidden is not open.
    // The caption must match exactly, including case.
    for (QWidget* form : QApplication::topLevelWidgets())
        if (form && form->isVisible() && form->windowTitle() == caption)
            return true;
    return false;
}

int DatasetLists::IndexOfTextIgnoreCase(const QString& text, const QStringList& items)
{
    const QString wanted = text.toLower();
    for (int i = 0; i < items.size(); ++i) {
        // An empty item marks the end of the list: in "A", "", "B" the text "b" gives -1, because
        // the search stops at position 1. An empty text is therefore never found.
        if (items[i].isEmpty())
            return -1;
        if (items[i].toLower() == wanted)
            return i;
    }
    return -1;
}

void DatasetLists::FocusControlSafely(QWidget* control)
{
    // isVisible is also false while a parent is hidden, so a control on a page not showing is
    // passed over, as are null and disabled ones.
    if (control && control->isVisible() && control->isEnabled())
        control->setFocus();
}

} // namespace shell
