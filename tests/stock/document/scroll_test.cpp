// The cursor moving through the document list takes the ledger rows, the
// items and the caption's count along.
#include "document_fixture.h"

namespace document_test {

TEST_F(DocumentTest, TheLedgerAndTheItemsFollowTheCursor)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    document(u"VN-2"_s, u"1"_s, u"2026-12-14"_s);
    line(u"VN-1"_s, u"P1"_s);
    line(u"VN-1"_s, u"P2"_s);
    line(u"VN-2"_s, u"P3"_s);
    exec(u"insert into recpag (recno,documento,cliente,empresa,tipo,valorprevisto) values (1,'VN-1-F1','CLIENTE A','LOJA','2',10),"
         "(2,'VN-1-F2','CLIENTE A','LOJA','2',10)"_s);
    TEstoqueSaida& s = open();
    ASSERT_EQ(listed(), (QStringList{u"VN-2"_s, u"VN-1"_s}));
    EXPECT_EQ(ledgerModel(s)->rowCount(), 0);
    EXPECT_TRUE(s.windowTitle().endsWith(u"(Qtde Itens=1)"_s)) << qPrintable(s.windowTitle());
    hub().setSetting(u"ClienteLiberado"_s, u"T"_s);
    selectListColumn(u"CLIENTE"_s);
    QTest::keyClick(listGrid(s), Qt::Key_Down);
    ASSERT_EQ(s.documentModule().Venda().textOf(u"NUMERO"_s), u"VN-1"_s);
    EXPECT_EQ(ledgerModel(s)->rowCount(), 2);
    EXPECT_EQ(linesModel(s)->rowCount(), 2);
    EXPECT_TRUE(s.windowTitle().endsWith(u"(Qtde Itens=2)"_s)) << qPrintable(s.windowTitle());
    EXPECT_EQ(hub().setting(u"ClienteLiberado"_s), u"F"_s);
    QTest::keyClick(listGrid(s), Qt::Key_Up);
    EXPECT_EQ(ledgerModel(s)->rowCount(), 0);
    EXPECT_EQ(linesModel(s)->rowCount(), 1);
}

}  // namespace document_test
