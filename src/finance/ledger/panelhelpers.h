#pragma once
// Small helpers of the ledger's panels and of the screens beside it.
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDate>
#include <QLineEdit>

namespace finance::internal {

// A masked date field: no date while its day is blank.
inline QDate panelDate(const QLineEdit* edit)
{
    const QString t = edit->text();
    return shell::ParseIntegerText(t.left(2)) == 0 ? QDate() : shell::ParseDateText(t);
}

// A pick list refilled from the first column of a query, with a leading
// blank item unless `blank` is false.
inline void fillBox(QComboBox* box, db::Connection& connection, const QString& sql, bool blank = true)
{
    box->clear();
    if (blank)
        box->addItem(QString());
    db::Query q(&connection);
    if (q.open(sql))
        for (q.first(); !q.eof(); q.next())
            box->addItem(q.field(0).asString());
}

} // namespace finance::internal
