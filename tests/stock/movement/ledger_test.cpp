// The ledger rows of the document under the cursor, and what follows the
// cursor from one document to the next.
#include "movement_fixture.h"

namespace movement_test {
namespace {

// Set-up shared by the ledger tests. A test puts the cursor of venda() on one document with
// current(), then found() has the module look up the ledger rows and turns them into a single
// string to compare.
class LedgerRows : public MovementTest {
protected:
    // The base set-up comes first. The history table is ensured before it is emptied, because the
    // delete needs it to exist, and a row left there could turn an expected miss into a history
    // hit.
    void SetUp() override
    {
        MovementTest::SetUp();
        ensure(QStringLiteral("hstconta"));
        exec(QStringLiteral("delete from hstconta"));
        // Under this edition a row must also carry the document's customer. The end of the first
        // test switches the setting to show the difference.
        hub().setSetting(QStringLiteral("NomeModulo"), QStringLiteral("ZIVARA"));
    }
    // The header row of the number current in Venda.
    void current(const QString& number)
    {
        // A failed ASSERT in a void helper leaves only the helper, so the calling test goes on
        // with whatever Venda then holds.
        ASSERT_TRUE(venda().open(QStringLiteral("select * from venda where numero=") + db::quote(number)));
    }
    // The documents RecPag holds, in its order, "[h]" when from the history.
    QString found(const QString& order = QString())
    {
        // The lookup runs first because both the rows in RecPag and the history flag read below
        // are its results. An empty result outside the history gives an empty string.
        module->Debitos(order);
        db::Query& r = module->dataset(QStringLiteral("RecPag"));
        QStringList out;
        for (r.first(); !r.eof(); r.next())
            out << r.textOf(QStringLiteral("DOCUMENTO"));
        return out.join(QLatin1Char(',')) + (module->ledgerFromHistory() ? QStringLiteral(" [h]") : QString());
    }
};

TEST_F(LedgerRows, TheDocumentFindsItsOwnRows)
{
    // The sales differ in what can identify their rows: VN-12 and VN-14 carry an invoice number,
    // VN-10, VN-13 and VN-15 a total, VN-11 neither, and one row has an empty number, which must
    // match nothing.
    exec(QStringLiteral("insert into venda (numero,tipo,cliente,empresa,nf,total) values ('VN-10','1','ANA','LOJA','',150),"
                        "('VN-11','1','ANA','LOJA','',0),('VN-12','1','ANA','LOJA','000123',0),('VN-13','1','ANA','LOJA','',80),"
                        "('VN-14','1','ANA','LOJA','000124',0),('CP-7','2','FORN','LOJA','',0),('',   '1','ANA','LOJA','',0),"
                        "('OS-3','3','ANA','LOJA','',0),('VN-15','1','BIA','LOJA','',50)"));
    const QString ledger = QStringLiteral("insert into %1 (documento,cliente,empresa,tipo,valorprevisto) values ");
    // Near misses sit beside the right rows: VN-10-F3 has another customer, F4 another company and
    // F5 another tipo. Of ANA's two C.CLIENTE rows only the one of 80 equals the total of VN-13.
    exec(ledger.arg(QStringLiteral("recpag"))
         + QStringLiteral("('VN-10-F1','ANA','LOJA','2',100),('VN-10-F2','ANA','LOJA','2',50),('VN-10-F3','RUI','LOJA','2',10),"
                          "('VN-10-F4','ANA','FILIAL','2',10),('VN-10-F5','ANA','LOJA','1',10),"
                          "('000123-F1','ANA','LOJA','2',10),('C.CLIENTE','ANA','LOJA','2',80),('C.CLIENTE','ANA','LOJA','2',70),"
                          "('CP-7-F1','FORN','LOJA','1',10),('CP-7-F2','FORN','LOJA','2',10),('CP-7-FR','FORN','LOJA','3',10),"
                          "('OS-3-F1','ANA','LOJA','1',10),('OS-3-F2','ANA','LOJA','2',10)"));
    // VN-15 went on BIA's account, and the next sale on it grew the row.
    exec(QStringLiteral("insert into recpag (documento,cliente,empresa,tipo,valorprevisto,historico) values "
                        "('C.CLIENTE','BIA','LOJA','2',80,'Pag. Conta Cliente, Ref.:VN-15; Pag. Conta Cliente, Ref.:VN-16')"));
    // VN-11-F1 has no counterpart in recpag. 000124-F1 is filed under the invoice of VN-14, while
    // VN-12-F9 is filed under the sale's number although VN-12 has an invoice.
    exec(ledger.arg(QStringLiteral("hstconta"))
         + QStringLiteral("('VN-11-F1','ANA','LOJA','2',10),('000124-F1','ANA','LOJA','2',10),('VN-12-F9','ANA','LOJA','2',10)"));

    struct Case {
        const char* number;
        bool history;
        // Column to sort by, or empty for the module's own order. With valorprevisto the 50 of
        // VN-10-F2 comes before the 100 of VN-10-F1.
        const char* order;
        const char* rows;
    };
    const Case cases[] = {
        {"VN-10", false, "", "VN-10-F1,VN-10-F2"},
        {"VN-10", false, "valorprevisto", "VN-10-F2,VN-10-F1"},
        // Archived: from the history table while the sale has no invoice.
        {"VN-11", false, "", "VN-11-F1 [h]"},
        // With an invoice: by its number, never from the history.
        {"VN-12", false, "", "000123-F1"},
        {"VN-14", false, "", ""},
        {"VN-13", false, "", "C.CLIENTE"},
        {"VN-15", false, "", "C.CLIENTE"},
        {"CP-7", false, "", "CP-7-F1,CP-7-FR"},
        {"OS-3", false, "", "OS-3-F1,OS-3-F2"},
        {"", false, "", ""},
        {"VN-14", true, "", "000124-F1 [h]"},
        {"VN-12", true, "", "VN-12-F9 [h]"},
        {"VN-10", true, "", "VN-10-F1,VN-10-F2"},
    };
    // With history on, the archive is tried under the invoice or the sale's number, and VN-10,
    // which has no row there, still gets its recpag rows without the mark.
    for (const Case& c : cases) {
        view.history = c.history;
        current(QLatin1String(c.number));
        EXPECT_EQ(found(QLatin1String(c.order)), QLatin1String(c.rows)) << c.number << (c.history ? " history" : "");
    }
    view.history = false;
    // The in-house edition finds the document's rows whoever they are made out to.
    hub().setSetting(QStringLiteral("NomeModulo"), QStringLiteral("MORVEKHAUS"));
    current(QStringLiteral("VN-10"));
    // Only the customer condition is dropped: F3, made out to RUI, joins in, while F4 of the other
    // company and F5 of the other tipo stay out.
    EXPECT_EQ(found(), QStringLiteral("VN-10-F1,VN-10-F2,VN-10-F3"));
    EXPECT_TRUE(view.calls.contains(QStringLiteral("ledger opened")));
}

// ScrollVenda is run twice on the same document, outside and inside the history, to check the
// customer release it withdraws and the title it builds.
TEST_F(LedgerRows, MovingToAnotherDocumentEndsTheReleaseAndCountsItsItems)
{
    exec(QStringLiteral("insert into venda (numero,tipo,cliente,empresa) values ('VN-20','1','ANA','LOJA')"));
    exec(QStringLiteral("insert into vendadet (numero,empresa,codigo) values ('VN-20','LOJA','A'),('VN-20','LOJA','B')"));
    current(QStringLiteral("VN-20"));
    db::Query& items = module->dataset(QStringLiteral("VendaDet"));
    ASSERT_TRUE(items.open(QStringLiteral("select * from vendadet where numero='VN-20'")));
    // The two rows opened here are what the title's count of 2 is checked against.
    module->state.DetalheAtual = &items;
    for (const bool history : {false, true}) {
        view.history = history;
        view.itemGrid = !history;
        // Cleared on each pass, or the "item list" call of the first would still be found in the
        // second, where it must be absent.
        view.calls.clear();
        // Both settings are put back on each pass because the scroll resets them: the price to
        // empty and the release to F.
        hub().setSetting(QStringLiteral("PrecoCliente"), QStringLiteral("Revenda"));
        hub().setSetting(QStringLiteral("ClienteLiberado"), QStringLiteral("T"));
        module->ScrollVenda(venda());
        EXPECT_EQ(hub().setting(QStringLiteral("PrecoCliente")), QString());
        EXPECT_EQ(hub().setting(QStringLiteral("ClienteLiberado")), QStringLiteral("F"));
        EXPECT_EQ(view.calls.contains(QStringLiteral("item list")), !history);
        EXPECT_EQ(view.title, history ? QStringLiteral("Movimento (Qtde Itens=2) [ Histórico ]") : QStringLiteral("Movimento (Qtde Itens=2)"));
    }
}

} // namespace
} // namespace movement_test
