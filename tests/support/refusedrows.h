#pragma once
// A table whose reads the server refuses on the rows a condition picks:
// while it lives, the table is a view over its rows whose one more column
// signals an error on those rows, so a read that meets them fails and any
// other read of the table succeeds. The table comes back when it ends.
#include "fixtures.h"
#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

class RefusedRows {
public:
    // `base` the database, `table` the table, `where` the SQL condition of
    // the rows refused ("true" for every row).
    RefusedRows(const QString& base, const QString& table, const QString& where) : base_(base), table_(table)
    {
        EXPECT_TRUE(serverExec(QStringLiteral("create function if not exists `%1`.leiturarecusada() returns int "
                                              "begin signal sqlstate '45000' set message_text='leitura recusada'; "
                                              "return 0; end")
                                   .arg(base_)));
        EXPECT_TRUE(serverExec(QStringLiteral("rename table `%1`.`%2` to `%1`.`%2_recusada`").arg(base_, table_)));
        EXPECT_TRUE(serverExec(QStringLiteral("create view `%1`.`%2` as select *, case when %3 then "
                                              "`%1`.leiturarecusada() else 0 end recusada from `%1`.`%2_recusada`")
                                   .arg(base_, table_, where)));
    }
    ~RefusedRows()
    {
        serverExec(QStringLiteral("drop view if exists `%1`.`%2`").arg(base_, table_));
        serverExec(QStringLiteral("rename table `%1`.`%2_recusada` to `%1`.`%2`").arg(base_, table_));
    }
    RefusedRows(const RefusedRows&) = delete;
    RefusedRows& operator=(const RefusedRows&) = delete;

private:
    QString base_, table_;
};

} // namespace testing_support
