#pragma once
// A table whose reads the server refuses on the rows a condition picks:
// while it lives, the table is a view over its rows whose one more column
// (and, for any read, its filter) signals an error on those rows, so a read
// that meets them fails and any other read of the table succeeds. The table
// comes back when it ends.
#include "boxanswers.h"
#include "fixtures.h"
#include "platform/db/connection.h"
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

class RefusedRows {
public:
    // `base` the database, `table` the table, `where` the SQL condition of
    // the rows refused ("true" for every row). The rows are refused to a
    // read of all the columns ("select *"); with `whateverColumns` to any
    // read that meets them, whatever columns it names.
    RefusedRows(const QString& base, const QString& table, const QString& where, bool whateverColumns = false)
        : base_(base), table_(table)
    {
        EXPECT_TRUE(serverExec(QStringLiteral("create function if not exists `%1`.leiturarecusada() returns int "
                                              "begin signal sqlstate '45000' set message_text='leitura recusada'; "
                                              "return 0; end")
                                   .arg(base_)));
        EXPECT_TRUE(serverExec(QStringLiteral("rename table `%1`.`%2` to `%1`.`%2_recusada`").arg(base_, table_)));
        const QString refused = QStringLiteral("case when %1 then `%2`.leiturarecusada() else 0 end").arg(where, base_);
        EXPECT_TRUE(serverExec(QStringLiteral("create view `%1`.`%2` as select *, %3 recusada from `%1`.`%2_recusada`%4")
                                   .arg(base_, table_, refused,
                                        whateverColumns ? QStringLiteral(" where ") + refused + QStringLiteral("=0") : QString())));
    }
    // The table back as it was (a repair that put a table of its own in
    // the view's place fails here).
    ~RefusedRows()
    {
        EXPECT_TRUE(serverExec(QStringLiteral("drop view `%1`.`%2`").arg(base_, table_))) << table_.toStdString();
        EXPECT_TRUE(serverExec(QStringLiteral("rename table `%1`.`%2_recusada` to `%1`.`%2`").arg(base_, table_)));
    }
    RefusedRows(const RefusedRows&) = delete;
    RefusedRows& operator=(const RefusedRows&) = delete;

private:
    QString base_, table_;
};

// A table no read of which the server answers while it lives, whatever the
// read selects: a view over the table moved away from under it. The table
// comes back when it ends.
class UnreadTable {
public:
    UnreadTable(const QString& base, const QString& table) : base_(base), table_(table)
    {
        EXPECT_TRUE(serverExec(QStringLiteral("rename table `%1`.`%2` to `%1`.`%2_recusada`").arg(base_, table_)));
        EXPECT_TRUE(serverExec(QStringLiteral("create view `%1`.`%2` as select * from `%1`.`%2_recusada`").arg(base_, table_)));
        EXPECT_TRUE(serverExec(QStringLiteral("rename table `%1`.`%2_recusada` to `%1`.`%2_ausente`").arg(base_, table_)));
    }
    ~UnreadTable()
    {
        EXPECT_TRUE(serverExec(QStringLiteral("drop view `%1`.`%2`").arg(base_, table_))) << table_.toStdString();
        EXPECT_TRUE(serverExec(QStringLiteral("rename table `%1`.`%2_ausente` to `%1`.`%2`").arg(base_, table_)));
    }
    UnreadTable(const UnreadTable&) = delete;
    UnreadTable& operator=(const UnreadTable&) = delete;

private:
    QString base_, table_;
};

// A table whose changes of one kind the server refuses while it lives (a
// trigger that signals `message()` before each row's insert, update or
// deletion; with a condition, only on the rows it picks, written of new.
// or old. as a trigger reads them). `lift()` lets the changes through again
// before its end; a test that stops early leaves no trigger behind.
class RefusedChanges {
public:
    enum Change { Insert, Update, Delete };

    RefusedChanges(const QString& base, const QString& table, Change change = Update, const QString& when = QString())
        : base_(base),
          trigger_(QStringLiteral("recusa_%1_%2").arg(table, QString::number(change)))
    {
        static const char* const events[] = {"insert", "update", "delete"};
        const QString signal = QStringLiteral("signal sqlstate '45000' set message_text='%1'").arg(message());
        live_ = serverExec(QStringLiteral("create trigger `%1`.`%2` before %3 on `%1`.`%4` for each row %5")
                               .arg(base_, trigger_, QLatin1String(events[change]), table,
                                    when.isEmpty() ? signal
                                                   : QStringLiteral("begin if %1 then %2; end if; end").arg(when, signal)));
        EXPECT_TRUE(live_) << trigger_.toStdString();
    }
    // The table on the database of one of the program's connections.
    RefusedChanges(const db::Connection& connection, const QString& table, Change change = Update, const QString& when = QString())
        : RefusedChanges(connection.database, table, change, when)
    {
    }
    ~RefusedChanges() { lift(); }
    RefusedChanges(const RefusedChanges&) = delete;
    RefusedChanges& operator=(const RefusedChanges&) = delete;

    // The changes are taken again.
    void lift()
    {
        if (live_)
            EXPECT_TRUE(serverExec(QStringLiteral("drop trigger `%1`.`%2`").arg(base_, trigger_)));
        live_ = false;
    }
    // The server's answer to a refused change.
    static QString message() { return QStringLiteral("alteração recusada"); }

private:
    QString base_, trigger_;
    bool live_ = false;
};

// The boxes of a run a refused read of `table` stopped: no success, the last
// one the error naming the table (the repairs the failed read tries on the
// table may say their own word first).
inline void expectReadRefused(const BoxAnswers& boxes, const QString& table)
{
    ASSERT_FALSE(boxes.captions.isEmpty());
    EXPECT_FALSE(boxes.captions.contains(QStringLiteral("Sucesso"))) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(boxes.captions.last(), QStringLiteral("Erro"));
    EXPECT_TRUE(boxes.texts.last().startsWith(QStringLiteral("Não foi possível ler a tabela (") + table
                                              + QStringLiteral(") do servidor: ")))
        << boxes.texts.last().toStdString();
}

} // namespace testing_support
