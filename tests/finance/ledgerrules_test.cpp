// The ledger rows of a card payment.
#include "routine_fixture.h"
#include "finance/api/ledgerrules.h"

using namespace testing_support;

namespace {

// Each test starts with recpag empty, books payments through pay and compares the whole table as
// text, so an extra or reordered row fails it too.
class CardLedger : public RoutineTest<CardLedger> {
public:
    static QString prefix() { return QStringLiteral("card"); }
    static QStringList tables() { return {QStringLiteral("recpag")}; }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        clear({QStringLiteral("recpag")});
        // The two settings come back in custoprincipal and custosecundario of the rows, as VENDAS
        // and TAXAS.
        hub().setSetting(QStringLiteral("CartaoPrincipal"), QStringLiteral("VENDAS"));
        hub().setSetting(QStringLiteral("CartaoSecundario"), QStringLiteral("TAXAS"));
    }
    // The option list belongs to the hub, so it is emptied here; the fee-only test relies on
    // finding no option in it.
    void TearDown() override { hub().ListaConfigRede.clear(); }
    // Document and fee vary, the rest is fixed. The apostrophe in D'Ávila must come back unchanged
    // from the table, which exercises quoting.
    static bool pay(const QString& document, const QString& fee)
    {
        return finance::LedgerRules(hub()).LancaTransacaoCartao(document, QStringLiteral("LOJA"), QStringLiteral("D'Ávila"), QStringLiteral("VISA"),
                                         QStringLiteral("10/04/2024"), QStringLiteral("BANCO 1"), fee,
                                         QStringLiteral("100,50"));
    }
    static QStringList ledger()
    {
        return rows(QStringLiteral("select documento,tipo,tipolancamento,clienteconta,valorprevisto,valorreal,datapagamento,"
                                   "datavencimento,cliente,custoprincipal,custosecundario,historico,conciliado,operador "
                                   "from recpag order by recno"));
    }
};

TEST_F(CardLedger, FeeRowOnlyWithoutTheFullValueOption)
{
    EXPECT_TRUE(pay(QStringLiteral("VN-00000001/24"), QStringLiteral("2,35")));
    EXPECT_TRUE(pay(QStringLiteral("VN-00000002/24"), QStringLiteral("0")));
    // A fee of 0 still gets its row, and the transaction value 100,50 appears in neither.
    EXPECT_EQ(ledger(), (QStringList{
                            QStringLiteral("VN-00000001/24|3|DISTRIBUIDO|BANCO 1|2,35|2,35|10/04/24|10/04/24|D'Ávila|VENDAS|TAXAS|"
                                           "taxa de administração de cartao de crédito|SIM|ana"),
                            QStringLiteral("VN-00000002/24|3|DISTRIBUIDO|BANCO 1|0|0|10/04/24|10/04/24|D'Ávila|VENDAS|TAXAS|"
                                           "taxa de administração de cartao de crédito|SIM|ana")}));
}

TEST_F(CardLedger, FullValueRowWhileTheDocumentHasNoLedgerRow)
{
    hub().ListaConfigRede = {QStringLiteral("vidaclientebaixacartaovalorcheio")};
    EXPECT_TRUE(pay(QStringLiteral("VN-00000001/24"), QStringLiteral("2,35")));
    // The document now has ledger rows, so this second payment adds its fee row of 1 but no second
    // full-value row.
    EXPECT_TRUE(pay(QStringLiteral("VN-00000001/24"), QStringLiteral("1")));
    // The full-value row is written first, with tipo 4 and a payment date one month before the due
    // date: 10/03/24 against 10/04/24.
    EXPECT_EQ(ledger(), (QStringList{
                            QStringLiteral("VN-00000001/24|4|NORMAL|XXX-XXX-XXX-XXX|100,5|100,5|10/03/24|10/04/24|D'Ávila|VENDAS|"
                                           "TAXAS|Valor total da transação do Cartão|SIM|ana"),
                            QStringLiteral("VN-00000001/24|3|DISTRIBUIDO|BANCO 1|2,35|2,35|10/04/24|10/04/24|D'Ávila|VENDAS|TAXAS|"
                                           "taxa de administração de cartao de crédito|SIM|ana"),
                            QStringLiteral("VN-00000001/24|3|DISTRIBUIDO|BANCO 1|1|1|10/04/24|10/04/24|D'Ávila|VENDAS|TAXAS|"
                                           "taxa de administração de cartao de crédito|SIM|ana")}));
}

TEST_F(CardLedger, BothRowsOrNone)
{
    hub().ListaConfigRede = {QStringLiteral("vidaclientebaixacartaovalorcheio")};
    // The caller's transaction: the rows are its own to keep or undo.
    run(QStringLiteral("start transaction"));
    // Success here must not commit: the caller's rollback has to remove both rows.
    EXPECT_TRUE(pay(QStringLiteral("VN-00000001/24"), QStringLiteral("2")));
    run(QStringLiteral("rollback"));
    EXPECT_TRUE(ledger().isEmpty());

    // The fee row refused by the server: the full-value row is undone too.
    run(QStringLiteral("alter table recpag add constraint semtaxa check (tipo<>'3')"));
    // The constraint lets tipo 4 in and refuses tipo 3, so the failure comes after the first
    // insert has succeeded.
    EXPECT_FALSE(pay(QStringLiteral("VN-00000001/24"), QStringLiteral("2")));
    // The checks before this drop are EXPECTs, which carry on after a failure, so the constraint
    // does not stay on the table.
    run(QStringLiteral("alter table recpag drop constraint semtaxa"));
    EXPECT_TRUE(ledger().isEmpty());
    // The undo must not wipe out the reason: the write error is still set, and the audit names the
    // constraint.
    EXPECT_FALSE(dm().lastWriteError.isEmpty());
    EXPECT_TRUE(audit(QStringLiteral("Executa Sql Rede")).join(QLatin1Char('\n')).contains(QLatin1String("semtaxa")))
        << "logged after the rollback";
}

} // namespace
