// The place and payment lookups: the states, payment forms and ways of hearing
// of the shop a new database starts with.
#include "hubtest.h"
#include "schema_check.h"
#include "tabledefs/reference_table.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Reads the default rows back from the server and compares them as plain text. The suite creates
// its hub and builds the tables once, and the test only queries them, so nothing has to be reset
// between checks. Each check goes through value(), which has the server fold several columns or
// rows into one string.
class TabelasLugares : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("tlug"));
        buildTables(testHub(), tabelasLugaresTables());
    }
    static std::string value(const char* table, const char* expression, const char* where)
    {
        // The last argument carries its own "where" keyword, so an empty text reads the whole
        // table.
        return serverValue(QStringLiteral("select %1 from `%2`.`%3` %4")
                               .arg(QString::fromUtf8(expression), base(), QString::fromLatin1(table), QString::fromLatin1(where)))
            .toStdString();
    }
};

TEST_F(TabelasLugares, DefaultRows)
{
    EXPECT_EQ(value("estado", "concat(descricao,'/',icmsvenda,'/',icmscompra)", "where codigo='SP'"), "SÃO PAULO/12.00/7.00");
    EXPECT_EQ(value("estado", "concat(descricao,'/',icmsvenda,'/',icmscompra)", "where codigo='GO'"), "GOIÁS/12.00/7.00");
    EXPECT_EQ(value("estado", "concat(descricao,'/',icmsvenda)", "where codigo='BA'"), "BAHIA/17.00");
    // Ordering by recno pins the sequence of the states as well as the set: a missing, extra or
    // swapped row changes the text.
    EXPECT_EQ(value("estado", "group_concat(codigo order by recno)", ""),
              "AM,PA,AC,RO,RR,AP,MA,PI,CE,RN,PB,PE,AL,FN,SE,BA,TO,RJ,SP,MG,ES,PR,SC,RS,DF,GO,MT,MS,EX");
    EXPECT_EQ(value("formapag", "group_concat(descricao order by recno)", ""),
              "DINHEIRO,CHEQUE,VISA,CREDICARD,TROCA,AMERICAN,DINNER,BOLETO,MASTERCARDD,VISA ELETRON,HIPERCARD,"
              "TICKET ELETRONICO");
    EXPECT_EQ(value("formapag", "concat(administracao,'/',tarifa,'/',dias)", "where descricao='VISA ELETRON'"),
              "3.50/0.00/30");
    EXPECT_EQ(value("ciente", "group_concat(descricao order by recno)", ""),
              "JORNAL,OUTDOOR,REVISTA,AMIGO,BUSDOOR,FOLDER,CONGRESSO");
}

} // namespace
