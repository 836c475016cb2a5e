#pragma once
// A hub and data module of their own for a suite of data-module routines
// (databases named by the suite's prefix), with the tables the suite names
// built once, and short helpers to write and
// read rows of the network (and workstation) database.
#include "hubtest.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/auditlog.h"
#include <gtest/gtest.h>
#include <QStringList>
#include <memory>

namespace testing_support {

template <typename Suite>
class RoutineTest : public HubTest {
public:
    static void SetUpTestSuite()
    {
        createHub(Suite::prefix());
        for (const QString& table : Suite::tables())
            dm().runBuilder(table, table.startsWith(QLatin1String("loc\\")) || table.startsWith(QLatin1String("tmp\\")));
        sessionOfTheSuite();
    }

protected:
    // Each test starts in the suite's session, whatever the test before did
    // to its user or day.
    void SetUp() override
    {
        HubTest::SetUp();
        sessionOfTheSuite();
    }
    static void sessionOfTheSuite()
    {
        hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ana"));
        hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("10/03/2024"));
        hub().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("10/03/2024 14:30:00"));
    }

    // Runs statements on the network database (the test fails on an error).
    static void run(const QString& sql) { exec(hub().ZivaraRede, sql); }
    static void runLocal(const QString& sql) { exec(hub().ZivaraLocal, sql); }
    static void exec(db::Connection& c, const QString& sql)
    {
        db::Query q(&c);
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastErrorText());
    }
    // The rows of a select, one text per row, fields joined by "|" (raw
    // server text: numbers with a decimal point).
    static QStringList rows(const QString& sql, bool local = false)
    {
        db::Query q(local ? &hub().ZivaraLocal : &hub().ZivaraRede);
        if (!q.open(sql))
            return {QStringLiteral("ERROR ") + q.lastErrorText()};
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList fields;
            for (int i = 0; i < q.fieldCount(); ++i)
                fields << q.field(i).asString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    static QString value(const QString& sql, bool local = false) { return rows(sql, local).value(0); }
    static void clear(const QStringList& tables)
    {
        for (const QString& t : tables)
            run(QStringLiteral("delete from ") + t);
    }
    static QStringList boxTexts()
    {
        QStringList texts;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            texts << b.text;
        return texts;
    }
    // The details of the audit rows of an operation (the detail's first line,
    // the machine header, left out).
    static QStringList audit(const QString& operation)
    {
        QStringList out;
        for (const QString& d : rows(QStringLiteral("select detalhe from ") + hub().auditLog().auditTableName()
                                     + QStringLiteral(" where operacao=") + hub().ZivaraRede.quote(operation)))
            out << d.section(QStringLiteral("\r\n"), 1, -1);
        return out;
    }

};

} // namespace testing_support
