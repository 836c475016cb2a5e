// The movement data module itself: handlers by name that the screen rewires
// and that are taken off and put back, the shared field handlers and the
// tidy-up after a cancel.
#include "movement_fixture.h"

namespace movement_test {

using Module = MovementTest;
using stock::Kind;

TEST_F(Module, HandlersAreRewiredByNameAndSuspendedUntilTheGuardGoes)
{
    // The lookup in lower case and the rewiring in upper case reach the same column, so field
    // names are matched without regard to case.
    db::Query& v = venda();
    EXPECT_EQ(module->onValidate(v, QStringLiteral("cliente")), QStringLiteral("VendaClienteValidate"));
    module->setOnValidate(v, QStringLiteral("CLIENTE"), QStringLiteral("CompraFornecedorValidate"));
    EXPECT_EQ(module->onValidate(v, QStringLiteral("CLIENTE")), QStringLiteral("CompraFornecedorValidate"));
    // An unknown handler name is refused at the moment of rewiring, not when the field is next
    // typed into.
    EXPECT_THROW(module->setOnValidate(v, QStringLiteral("CLIENTE"), QStringLiteral("NoSuchRule")), db::Error);

    // The supplier rule now runs on the customer column.
    newHeader(Kind::Compra);
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("NINGUEM")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Fornecedor não Cadastrado, Verifique !!!"));
    EXPECT_EQ(field(v, "CLIENTE"), QString());

    {
        // The guard works on one dataset for the length of this block. Inside it the handler name
        // reads as empty and events.afterCancel is unset, so the name refused above is now
        // accepted.
        stock::TEstoqueArq::Suspended quiet(*module, v);
        EXPECT_EQ(module->onValidate(v, QStringLiteral("CLIENTE")), QString());
        EXPECT_FALSE(v.events.afterCancel);
        // Drops the supplier message left by the refusal above, which would otherwise make the
        // emptiness check below fail.
        ui::MessageBoxScript::clear();
        EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("NINGUEM")); }));
        EXPECT_TRUE(messages().isEmpty());
    }
    // What comes back is the rewired rule, not the default VendaClienteValidate: the guard
    // restores the state it found.
    EXPECT_EQ(module->onValidate(v, QStringLiteral("CLIENTE")), QStringLiteral("CompraFornecedorValidate"));
    EXPECT_EQ(module->onSetText(v, QStringLiteral("CLIENTE")), QStringLiteral("Maiusculas"));
    EXPECT_TRUE(v.events.afterCancel);
}

TEST_F(Module, TypedNamesLoseTheCharactersThatBreakStatementsAndWaitForTheCompany)
{
    exec(QStringLiteral("insert into fornec (Fantasia,Estado) values ('DAGUA SA','SAO PAULO')"));
    newHeader(Kind::Compra);
    db::Query& v = venda();
    // Quote, percent, semicolon, double quote, backslash and backtick are dropped and the outer
    // spaces trimmed, while the inner space stays. The text comes down to DAGUA SA, the supplier
    // inserted above.
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral(" D'A%G;U\"A\\ `SA ")); }));
    EXPECT_EQ(field(v, "CLIENTE"), QStringLiteral("DAGUA SA"));

    // The company column shown and empty: the customer waits; hidden, it goes.
    v.fieldByName(QStringLiteral("EMPRESA")).setNull();
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("OUTRO")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO defina primeiro a Empresa !!!"));
    // A refused entry leaves the earlier value in place instead of clearing it.
    EXPECT_EQ(field(v, "CLIENTE"), QStringLiteral("DAGUA SA"));
    view.hide(v, QStringLiteral("EMPRESA"));
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("DAGUA SA")); }));
}

TEST_F(Module, ReadOnlyDatesAndPaymentDates)
{
    newHeader(Kind::Venda);
    db::Query& v = venda();
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("TOTAL"), QStringLiteral("10")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO os Campos em Cinza não podem ser Alterados !!!"));

    // A bad DATA does not abort: the call runs through, shows the message and leaves the field
    // empty. The bad payment date further down does abort.
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("DATA"), QStringLiteral("31/02/2026")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Data Invalida !!!"));
    EXPECT_EQ(field(v, "DATA"), QString());
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("DATA"), QStringLiteral("05/03/2026")); }));
    EXPECT_EQ(field(v, "DATA"), QStringLiteral("05/03/26"));

    // Outside an insert, without either right, the date cancels the edit.
    v.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLI"));
    v.post();
    v.edit();
    module->state.DireitoAlterar = module->state.DireitoMudarAntigo = false;
    module->state.TabelaAtiva = &v;
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("DATA"), QStringLiteral("06/03/2026")); }));
    EXPECT_EQ(view.calls.last(), QStringLiteral("cancel"));
    // One of the two rights is enough: DireitoAlterar is still false here.
    module->state.DireitoMudarAntigo = true;
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("DATA"), QStringLiteral("06/03/2026")); }));
    v.cancel();

    // A payment date that is no date is said and stores nothing.
    db::Query& recpag = module->dataset(QStringLiteral("RecPag"));
    // The condition is never true, so the dataset has its columns but no rows, whatever the table
    // holds.
    ASSERT_TRUE(recpag.open(QStringLiteral("select * from recpag where 1=0")));
    recpag.append();
    // The expected amount feeds the paid one: a valid payment date puts 80 into VALORREAL, and the
    // blank date mask, which counts as clearing the date, sets it back to 0.
    recpag.fieldByName(QStringLiteral("VALORPREVISTO")).setAsFloat(80);
    EXPECT_FALSE(runs([&] { module->setFieldText(recpag, QStringLiteral("DATAPAGAMENTO"), QStringLiteral("40/13/26")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Data Invalida !!!"));
    EXPECT_EQ(field(recpag, "DATAPAGAMENTO"), QString());
    EXPECT_TRUE(runs([&] { module->setFieldText(recpag, QStringLiteral("DATAPAGAMENTO"), QStringLiteral("10/03/26")); }));
    EXPECT_EQ(field(recpag, "VALORREAL"), QStringLiteral("80"));
    EXPECT_TRUE(runs([&] { module->setFieldText(recpag, QStringLiteral("DATAPAGAMENTO"), QStringLiteral("  /  /  ")); }));
    EXPECT_EQ(field(recpag, "VALORREAL"), QStringLiteral("0"));
    recpag.cancel();
}

TEST_F(Module, InsertsNeedTheIncludeButtonAndACancelCountsTheItemsAgain)
{
    newHeader(Kind::Venda);
    venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLI"));
    newLine();
    db::Query& d = items();
    d.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("A"));
    {
        // SetUp empties estoque and no product A is added, so the line is posted with the handlers
        // taken off.
        stock::TEstoqueArq::Suspended unchecked(*module, d);
        d.post();
    }
    // With the handlers back, the cancelled line is not counted: the caption goes from 0 to 1, for
    // the posted line alone.
    d.append();
    d.cancel();
    EXPECT_EQ(view.title, QStringLiteral("Movimento (Qtde Itens=1)"));
    view.history = true;
    module->Cancel(d);
    EXPECT_EQ(view.title, QStringLiteral("Movimento (Qtde Itens=1) [ Histórico ]"));

    view.include = false;
    EXPECT_FALSE(runs([&] { d.append(); }));
    EXPECT_EQ(d.state(), db::DatasetState::Browse);
    // A grid past its last row appends only to an empty list.
    view.include = true;
    // Takes the place of the dataset's before-insert handler. The list still holds the posted
    // line, so the append is refused although the button is visible; once reopened without rows,
    // it still needs the button enabled.
    d.events.beforeInsert = module->bound(&stock::TEstoqueArq::AborteInclusao);
    EXPECT_FALSE(runs([&] { d.append(); }));
    ASSERT_TRUE(d.open(QStringLiteral("select * from vendadet where 1=0")));
    view.includeOn = false;
    EXPECT_FALSE(runs([&] { d.append(); }));
    view.includeOn = true;
    EXPECT_TRUE(runs([&] { d.append(); }));
    d.cancel();
}

} // namespace movement_test
