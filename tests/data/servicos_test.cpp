// Account balances before a date and the next customer code.
#include "fixtures.h"
#include "data/genericodb.h"
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Checks two data module services against real server tables: account balances before a date, and
// the next free customer code. One hub is created for the whole suite and its tables are built
// once, so rows stay from one test to the next and each test first empties the ledger or register
// it fills. Tests write their SQL with the placeholders `db` and `tmp`, which sql() turns into
// this hub's own database names before run() or value() sends it. The balance call returns a
// figure and also leaves its working rows in `tmp`.saldo, which the test then reads.
class Servicos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(QStringLiteral("srv"));
        for (const char* name : {"recpag", "hstconta", "estoque", "unidade", "cliente"})
            dm()->runBuilder(QLatin1String(name), false);
        dm()->runBuilder(QStringLiteral("tmp\\saldo"), true);
    }
    static void TearDownTestSuite() { hub_.reset(); }

    static data::TGenericoDb* dm() { return hub_->dataModule(); }
    // The backticks belong to the search text, so only quoted placeholders change: with a base
    // name of b, `tmp`.saldo becomes `btmp`.saldo and `db`.recpag becomes `b`.recpag.
    static QString sql(const QString& text)
    {
        QString s = text;
        s.replace(QStringLiteral("`tmp`"), QLatin1Char('`') + hub_->folder().base() + QStringLiteral("tmp`"));
        return s.replace(QStringLiteral("`db`"), QLatin1Char('`') + hub_->folder().base() + QLatin1Char('`'));
    }
    // ASSERT_TRUE can only be used in a function returning void. A failed statement marks the test
    // as failed and leaves run(), but the test itself goes on with its next line.
    static void run(const QString& text) { ASSERT_TRUE(serverExec(sql(text))) << qPrintable(sql(text)); }
    static QString value(const QString& text) { return serverValue(sql(text)); }

    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> Servicos::hub_;

TEST_F(Servicos, BalancesBeforeADate)
{
    run(QStringLiteral("delete from `db`.recpag"));
    run(QStringLiteral("delete from `db`.hstconta"));
    // Both inserts share this column order. The rows cover one rule each: type 4 adds, 3 and 6
    // subtract, 1, 2, 5 and 8 do not count, and DISTRIBUIDO entries are left out while a null
    // tipolancamento counts.
    const QString columns = QStringLiteral(" (clienteconta,tipo,valorreal,conciliado,tipolancamento,datapagamento) values ");
    // The archive counts whatever the payment date.
    run(QStringLiteral("insert into `db`.hstconta") + columns
        + QStringLiteral("('BANCO','4',100,'SIM','NORMAL','2001-01-01'), ('BANCO','3',30,'NAO','NORMAL','2001-01-01'), "
                         "('BANCO','6',10,'SIM',null,'2030-01-01'), ('BANCO','4',1000,'SIM','DISTRIBUIDO','2001-01-01'), "
                         "('BANCO','1',7,'SIM','NORMAL','2001-01-01'), ('BANCO','2',7,'SIM','NORMAL','2001-01-01'), "
                         "('BANCO','5',7,'SIM','NORMAL','2001-01-01'), ('BANCO','8',7,'SIM','NORMAL','2001-01-01'), "
                         "('XXX-XXX-XXX-XXX','4',5,'SIM','NORMAL','2001-01-01')"));
    // The current ledger counts what was paid up to the day before.
    run(QStringLiteral("insert into `db`.recpag") + columns
        + QStringLiteral("('BANCO','4',50,'','NORMAL','2024-03-09'), ('BANCO','4',70,'SIM','NORMAL','2024-03-10'), "
                         "('BANCO','3',20,'SIM','NORMAL','2024-01-05'), ('BANCO','2',9,'SIM','NORMAL','2024-01-05'), "
                         "('BANCO','4',400,'SIM','DISTRIBUIDO','2024-01-05'), "
                         "('XXX-XXX-XXX-XXX','4',999,'SIM','NORMAL','2024-01-05'), ('NOVA','4',-15,'','NORMAL','2024-01-05')"));

    struct Case {
        const char* account;
        const char* mode;
        double balance;
    };
    // Only "SIM" filters; "NÃO" gives the same 90 as an empty mode. An empty account adds up all
    // accounts, 90 + 5 + 0 = 95, so the placeholder's 999 in the current ledger must not count.
    const Case cases[] = {
        {"BANCO", "", 90},      // 100 - 30 - 10 + 50 - 20
        {"BANCO", "NÃO", 90},
        {"BANCO", "SIM", 70},   // 100 - 10 - 20: only reconciled rows
        {"VAZIA", "", 0},
        {"", "", 95},           // BANCO, the archived placeholder 5, NOVA 0
    };
    // The queries after the loop read what the last case leaves in `tmp`.saldo, so the case with
    // the empty account has to stay last.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.mode);
        EXPECT_DOUBLE_EQ(dm()->CalculaSaldoAnterior(QString::fromUtf8(c.account), QStringLiteral("10/03/2024"),
                                                     QString::fromUtf8(c.mode)),
                         c.balance);
        EXPECT_EQ(value(QStringLiteral("select count(*) from `tmp`.saldo where entradaconciliada is null or saidaconciliada is null "
                                       "or entradanaoconciliada is null or saidanaoconciliada is null")),
                  QStringLiteral("0"));
    }
    // An account only in the current ledger whose entries sum to less than
    // zero starts from 0.00; the archived placeholder account has its row.
    EXPECT_EQ(value(QStringLiteral("select concat(entradanaoconciliada,'/',saidanaoconciliada) from `tmp`.saldo where clienteconta='NOVA'")),
              QStringLiteral("0.00/0.00"));
    EXPECT_EQ(value(QStringLiteral("select cast(saldo as char) from `tmp`.saldo where clienteconta='XXX-XXX-XXX-XXX'")), QStringLiteral("5.00"));

    // The archive alone, for the balance screen.
    dm()->CalculaSaldoHistorico(QStringLiteral("BANCO"), QString());
    // Outgoing amounts are stored as negatives: 100.00 + -40.00 = 60.00. Without a mode the
    // unreconciled 30 lands in saidaconciliada beside the 10. The query has no filter, so it also
    // shows that the rows of the earlier calls are gone.
    EXPECT_EQ(value(QStringLiteral("select group_concat(concat(clienteconta,':',entradaconciliada,':',saidaconciliada,':',saldo)) "
                                   "from `tmp`.saldo")),
              QStringLiteral("BANCO:100.00:-40.00:60.00"));
}

TEST_F(Servicos, NextCustomerCode)
{
    run(QStringLiteral("delete from `db`.cliente"));
    EXPECT_EQ(dm()->ProximoCodigoCliente(), QStringLiteral("0000000001"));
    run(QStringLiteral("insert into `db`.cliente (fantasia,codigo) values ('A','0000000099'), ('B','0000000007'), ('C',null)"));
    // The highest code counts, not the last row inserted: 99 + 1, padded to ten digits. The null
    // code is passed over.
    EXPECT_EQ(dm()->ProximoCodigoCliente(), QStringLiteral("0000000100"));
    run(QStringLiteral("insert into `db`.cliente (fantasia,codigo) values ('D','ABC')"));
    EXPECT_EQ(dm()->ProximoCodigoCliente(), QStringLiteral("0000000001"));
}

} // namespace
