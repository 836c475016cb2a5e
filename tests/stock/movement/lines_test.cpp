// The item lines of a movement document: the product found from what is
// typed and the line filled from it, its tax rates, its values against the
// stock and the discount limit, and its salesperson's commission.
#include "movement_fixture.h"

namespace movement_test {

using stock::Kind;

// Set-up shared by the item line tests. document() opens a header and a new line, type() enters
// text through the module as a user would, and line() reads the current line back, while lines()
// reads what has reached the table. Products are created by each test.
class Lines : public MovementTest {
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        // The two states have different sale rates, and only PARANA has a purchase rate, so an
        // expected rate can be traced to the state. CLI is in SAO PAULO and FOR in PARANA.
        exec(QStringLiteral("insert into estado (Codigo,Descricao,IcmsVenda,IcmsCompra,IcmsSubstituicao) values "
                            "('SP','SAO PAULO',17,0,0),('PR','PARANA',18,12,0)"));
        customer(QStringLiteral("CLI"), QStringLiteral("Estado|'SAO PAULO'"));
        exec(QStringLiteral("insert into fornec (Fantasia,Estado) values ('FOR','PARANA')"));
        view.hide(items(), QStringLiteral("IcmsSubstituicao"));
    }
    // A document of the kind for CLI (FOR on supplier kinds) with a new line.
    void document(Kind kind, const QString& number = QStringLiteral("VN1"))
    {
        newHeader(kind, number);
        // The party is filled in before the line is opened, since the rates and the last price of
        // a line depend on it.
        venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(stock::isCustomerKind(kind) ? QStringLiteral("CLI") : QStringLiteral("FOR"));
        newLine();
    }
    // True does not mean that the text was accepted: a quantity above the stock is answered with a
    // message and set back, and still gives true. Tests therefore check the field and the last
    // message as well.
    bool type(const char* column, const QString& text)
    {
        return runs([&] { module->setFieldText(items(), QLatin1String(column), text); });
    }
    QString line(const char* column) { return field(items(), column); }
    // Uses a query of its own on the table, so a line still being edited does not show. A query
    // that fails to open gives the same empty list as a document without lines.
    QStringList lines()
    {
        QStringList out;
        db::Query q(&hub().ZivaraRede);
        if (q.open(QStringLiteral("select codigo,codigofornecedor,qtde,total from vendadet order by recno")))
            for (q.first(); !q.eof(); q.next())
                out << q.textOf(QStringLiteral("codigo")) + QLatin1Char('|') + q.textOf(QStringLiteral("codigofornecedor")) + QLatin1Char('|')
                           + q.textOf(QStringLiteral("qtde")) + QLatin1Char('|') + q.textOf(QStringLiteral("total"));
        return out;
    }
};

TEST_F(Lines, TheIcmsRateComesFromTheProductItsTaxCodeOrTheState)
{
    exec(QStringLiteral("insert into tributo (Codigo,Icms,Reducao) values ('T12',12,20),('T0',0,0)"));
    // P7 has both a rate of its own and a tax code, PT only the tax code, and PN a tax code whose
    // rate is 0, so each leaves a different source to supply the rate.
    product(QStringLiteral("P7"), 5, 10, {QStringLiteral("CobrarIcms='T'"), QStringLiteral("Icms=7"), QStringLiteral("Tributaria='T12'")});
    product(QStringLiteral("PT"), 5, 10, {QStringLiteral("CobrarIcms='T'"), QStringLiteral("Tributaria='T12'")});
    product(QStringLiteral("PN"), 5, 10, {QStringLiteral("CobrarIcms='T'"), QStringLiteral("Tributaria='T0'")});
    product(QStringLiteral("PM"), 5, 10, {QStringLiteral("CobrarIcms='T'"), QStringLiteral("Icms=7"), QStringLiteral("Mva=40"),
                                          QStringLiteral("Tributaria='T12'")});
    // On a sale the product's own 7 wins, then the 12 of T12, then the state's 17 when the code
    // gives 0. P7 still takes its reduction of 20 from T12. On purchases the 7 of PM is passed
    // over, and the consigned one takes neither the MVA nor the reduction.
    const struct {
        Kind kind;
        const char* code;
        const char* icms;
        const char* mva;
        const char* reduction;
    } cases[] = {
        {Kind::Venda, "P7", "7", "0", "20"},        {Kind::Venda, "PT", "12", "0", "20"},
        {Kind::Venda, "PN", "17", "0", "0"},        {Kind::OS, "PN", "17", "0", "0"},
        {Kind::Compra, "PM", "12", "40", "20"},     {Kind::CompraConsignada, "PM", "12", "", "0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case gets its own document number, D1 to D6.
        document(c.kind, QStringLiteral("D") + QString::number(++n));
        ASSERT_TRUE(type("CODIGO", QLatin1String(c.code))) << qPrintable(lastMessage());
        EXPECT_EQ(line("ICMS"), QLatin1String(c.icms));
        EXPECT_EQ(line("MVA"), QLatin1String(c.mva));
        EXPECT_EQ(line("REDUCAOBASE"), QLatin1String(c.reduction));
        // The line is dropped unposted, so no case leaves an item behind for the next.
        items().cancel();
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(u'\n'));

    // The CFOP must be registered; an empty one passes.
    exec(QStringLiteral("insert into natureza (Codigo,Descricao) values ('5102','VENDA')"));
    document(Kind::Venda, QStringLiteral("D9"));
    EXPECT_FALSE(type("NATUREZA", QStringLiteral("5999")));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, Natureza da Operação não existe, Verifique !!!"));
    // The refused code must not stay in the field. Further down, the empty text is accepted even
    // though 5102 is there to be replaced.
    EXPECT_EQ(line("NATUREZA"), QString());
    EXPECT_TRUE(type("NATUREZA", QStringLiteral("5102")));
    EXPECT_TRUE(type("NATUREZA", QString()));
}

TEST_F(Lines, AProductIsRefusedWhenInactiveOrOutOfStockOnALeavingKind)
{
    product(QStringLiteral("INA"), 5, 10, {QStringLiteral("Ativo='N'")});
    product(QStringLiteral("ZERO"), 0, 10);
    product(QStringLiteral("SERV"), 0, 50, {QStringLiteral("TipoProduto='Serviço'")});
    document(Kind::Venda);
    // Typed in lower case, the code still finds the product INA.
    EXPECT_FALSE(type("CODIGO", QStringLiteral("ina")));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, Produto [INA] Inativo. Verifique no Cadastro de Estoque !!!"));
    EXPECT_FALSE(type("CODIGO", QStringLiteral("ZERO")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Produto com Saldo Insuficiente = 0 !!!"));
    // Neither refusal leaves its code behind, so the same new line can take the next product.
    EXPECT_EQ(line("CODIGO"), QString());
    // A service passes with a balance of 0. The line starts with a quantity of 1, hence a total of
    // 1 x 50.
    EXPECT_TRUE(type("CODIGO", QStringLiteral("SERV")));
    EXPECT_EQ(line("PRECOVENDA"), QStringLiteral("50"));
    EXPECT_EQ(line("QTDE"), QStringLiteral("1"));
    EXPECT_EQ(line("TOTAL"), QStringLiteral("50"));
    items().cancel();
    // Only the kind shown by the view changes, not the header, and that is enough to lift the
    // stock check for ZERO.
    view.shownKind = Kind::Orcamento;
    items().append();
    EXPECT_TRUE(type("CODIGO", QStringLiteral("ZERO")));
    EXPECT_EQ(line("DESCRICAO"), QStringLiteral("PRODUTO ZERO"));
    // An unknown code brings a message but does not stop the entry, unlike the inactive and out of
    // stock products above.
    EXPECT_TRUE(type("CODIGO", QStringLiteral("NADA")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Código de Produto não Existe !!!"));
    items().cancel();
}

TEST_F(Lines, AKitCodeBecomesItsComponentsMergedWithTheLinesThere)
{
    product(QStringLiteral("A"), 10, 4);
    product(QStringLiteral("B"), 10, 8, {QStringLiteral("PrecoPromocao=6")});
    // The three components cover a value set by the kit, a value of 0 with a price type that
    // points to the promotion price, and a code that has no product.
    exec(QStringLiteral("insert into kit (KitCodigo,CodigoProduto,KitQtde,Valor,TipoPreco) values "
                        "('KT','A',2,5,''),('KT','B',1,0,'2 Promoção'),('KT','FALTA',1,1,'')"));
    document(Kind::Venda);
    ASSERT_TRUE(type("CODIGO", QStringLiteral("A")));
    // The line must be posted for the kit to find it in the table and merge with it.
    items().post();

    // Without the day's dollar rate nothing of the kit is written.
    hub().ListaConfigRede.removeAll(QStringLiteral("converterdolar"));
    items().append();
    EXPECT_FALSE(type("CODIGO", QStringLiteral("KT")));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("JOAO não foi encontrada a Data [")));
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("] na Tabela de Conversão do Dolar Operação Abortada !!!")));
    // The line posted earlier is unchanged, so the missing rate was noticed before any component
    // was written.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("A|FA|1|4")});

    // With this entry in the list prices are used as stored and no rate for the day is needed.
    hub().ListaConfigRede << QStringLiteral("converterdolar");
    items().cancel();
    items().append();
    EXPECT_TRUE(type("CODIGO", QStringLiteral("KT")));
    // A grows from 1 to 3 at the price of 4 already on its line, giving 12, and not at the kit's
    // 5. B enters at its promotion price of 6. FALTA, having no product, adds no line.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("A|FA|3|12"), QStringLiteral("B|FB|1|6")}));
    // Each component's stock moves by the kit's quantity: A by 1 and 2.
    EXPECT_EQ(value(QStringLiteral("select saldo from estoque where codigo='A'")), QStringLiteral("7"));
    EXPECT_EQ(value(QStringLiteral("select saldo from estoque where codigo='B'")), QStringLiteral("9"));
    // The header's total follows the merged lines: 12 + 6 = 18.
    EXPECT_EQ(value(QStringLiteral("select total from venda where numero='VN1'")), QStringLiteral("18"));
    EXPECT_TRUE(view.calls.contains(QStringLiteral("item list")));
}

TEST_F(Lines, AKitIsWrittenWholeOrNotAtAll)
{
    product(QStringLiteral("A"), 10, 4);
    product(QStringLiteral("B"), 10, 8);
    // A appears on both sides of B, so its second quantity has to be merged with a line that is
    // not the latest one.
    exec(QStringLiteral("insert into kit (KitCodigo,CodigoProduto,KitQtde,Valor,TipoPreco) values "
                        "('KT','A',1,5,''),('KT','B',1,3,''),('KT','A',2,5,'')"));
    document(Kind::Venda);
    // The second component's stock refused: not even the first is written.
    exec(QStringLiteral("create trigger kit_falha before update on estoque for each row begin "
                        "if new.codigo='B' then signal sqlstate '45000' set message_text='estoque travado'; end if; end"));
    // A's stock can be updated and B's cannot, so the failure comes after work on the kit has
    // begun and A's part has to be undone too.
    EXPECT_FALSE(type("CODIGO", QStringLiteral("KT")));
    // Dropped before the second attempt, which needs to update the stock of B.
    exec(QStringLiteral("drop trigger kit_falha"));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não foi possível gravar o Kit, nada foi alterado: estoque travado"));
    EXPECT_EQ(lines(), QStringList());
    // The cast to double gives whole balances without trailing decimals, so the text can be
    // compared. Both still stand at 10.
    EXPECT_EQ(value(QStringLiteral("select group_concat(cast(saldo as double) order by codigo) from estoque")), QStringLiteral("10,10"));

    // Written, a component met twice is one line of both quantities.
    items().cancel();
    items().append();
    ASSERT_TRUE(type("CODIGO", QStringLiteral("KT"))) << qPrintable(lastMessage());
    // A's quantities of 1 and 2 make one line of 3 at the kit's 5, which is 15. With B's 3 the
    // header comes to 18, and the stocks fall to 7 and 9.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("A|FA|3|15"), QStringLiteral("B|FB|1|3")}));
    EXPECT_EQ(value(QStringLiteral("select group_concat(cast(saldo as double) order by codigo) from estoque")), QStringLiteral("7,9"));
    EXPECT_EQ(value(QStringLiteral("select total+0 from venda where numero='VN1'")), QStringLiteral("18"));
}

// The manufacturer code column takes two kinds of input: a code that leads to a product, and on a
// posted line the serial number of one unit.
TEST_F(Lines, ManufacturerCodesDiscardDigitsAndSerialsSplitALine)
{
    hub().setSetting(QStringLiteral("DescartarDigitos"), QStringLiteral("2"));
    product(QStringLiteral("C"), 10, 7, {QStringLiteral("CodigoFornecedor='123'")});
    document(Kind::Venda);
    // With two digits to discard, 99123 is looked up as 123 and finds C, but the line keeps the
    // text as typed. 99777 becomes 777, which no product has.
    EXPECT_TRUE(type("CODIGOFORNECEDOR", QStringLiteral("99123")));
    EXPECT_EQ(line("CODIGO"), QStringLiteral("C"));
    EXPECT_EQ(line("CODIGOFORNECEDOR"), QStringLiteral("99123"));
    EXPECT_FALSE(type("CODIGOFORNECEDOR", QStringLiteral("99777")));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO Código do Produto do Fabricante não Existe"));
    items().cancel();

    // A serial read on a posted line of three units: three lines of one.
    hub().setSetting(QStringLiteral("DescartarDigitos"), QStringLiteral("0"));
    // The serial is entered in two tables, and only its row in serie is expected to go once the
    // unit is sold.
    exec(QStringLiteral("insert into seriecp (Empresa,Codigo,CodigoBarra) values ('LOJA','C','SN1')"));
    exec(QStringLiteral("insert into serie (Empresa,Codigo,CodigoBarra) values ('LOJA','C','SN1')"));
    items().append();
    ASSERT_TRUE(type("CODIGO", QStringLiteral("C")));
    items().fieldByName(QStringLiteral("QTDE")).setAsFloat(3);
    // Setting a field directly does not go through the typed entry, so the total of 3 x 7 has to
    // be given by hand.
    items().fieldByName(QStringLiteral("TOTAL")).setAsFloat(21);
    items().post();
    // The serial is typed into a line that has been posted and reopened, which is the state in
    // which it splits the line.
    items().edit();
    EXPECT_FALSE(type("CODIGOFORNECEDOR", QStringLiteral("SN9")));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO Número de Série não Encontrado !!!"));
    // The line's write refused: the serial stays in stock with the line.
    exec(QStringLiteral("create trigger serie_falha before update on vendadet for each row "
                        "signal sqlstate '45000' set message_text='item travado'"));
    EXPECT_FALSE(type("CODIGOFORNECEDOR", QStringLiteral("SN1")));
    exec(QStringLiteral("drop trigger serie_falha"));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, não foi possível gravar o Ítem, nada foi alterado: item travado"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("C|123|3|21")}));
    // The removal of the serial and the change of the line stand or fall together. A serial gone
    // from stock with no line carrying it would be a lost unit.
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("1"));
    // Cancelling and editing again brings back the posted values after the failed attempt.
    items().cancel();
    items().edit();
    EXPECT_TRUE(type("CODIGOFORNECEDOR", QStringLiteral("SN1")));
    // The 3 units at 21 become three lines of 1 at 7. The edited line takes the serial, and the
    // other two have an empty code, ready for serials of their own.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("C|SN1|1|7"), QStringLiteral("C||1|7"), QStringLiteral("C||1|7")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("0"));
    // The split writes lines from code, so the validation handler and the insert event must be in
    // place again afterwards for the next line typed.
    EXPECT_EQ(module->onValidate(items(), QStringLiteral("CODIGO")), QStringLiteral("VendaDetCODIGOValidate"));
    EXPECT_TRUE(items().events.afterInsert);
}

TEST_F(Lines, ALineIsFilledFromItsProductWithTheChecksAndOffers)
{
    // The sale price of 10, the resale price of 9 and the earlier sale at 9,5 all differ, so the
    // price on the line shows which one was used.
    product(QStringLiteral("A"), 10, 10, {QStringLiteral("PrecoRevenda=9"), QStringLiteral("Detalhada='Caixa com 12'")});
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Data,Tipo) values ('VN0','LOJA','CLI','2026-01-05','1')"));
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Codigo,PrecoVenda,Qtde,Total) values ('VN0','LOJA','A',9.5,1,9.5)"));
    hub().ListaConfigRede << QStringLiteral("ultimoprecovenda");
    document(Kind::Venda);
    answer({"SIM"});
    EXPECT_TRUE(type("CODIGO", QStringLiteral("A")));
    // The whole list is compared, so this must be the only question asked while the line is
    // filled.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO, o último Preço de Venda para CLI foi 9,50 deseja usar este ?")});
    EXPECT_EQ(line("PRECOVENDA"), QStringLiteral("9,5"));
    EXPECT_EQ(line("TOTAL"), QStringLiteral("9,5"));
    EXPECT_EQ(line("DETALHADA"), QStringLiteral("Caixa com 12"));
    EXPECT_EQ(line("UNIDADE"), QStringLiteral("UN"));
    EXPECT_TRUE(view.calls.contains(QStringLiteral("price chooser")));
    items().post();

    // A code already in the document is asked again; refused, the line goes.
    items().append();
    // Earlier messages are cleared so that the list compared below holds the new question alone.
    ui::MessageBoxScript::clear();
    answer({"NAO"});
    EXPECT_FALSE(type("CODIGO", QStringLiteral("A")));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("JOAO, código [A] já lançado, deseja lançar outra vez ?")});
    // Browse shows that the refused line was cancelled, not left open and empty.
    EXPECT_EQ(items().state(), db::DatasetState::Browse);

    // Stored dollar prices are converted at the document day's rate.
    hub().ListaConfigRede.removeAll(QStringLiteral("converterdolar"));
    // Without these two entries neither the repeated code nor the last price is asked about, so A
    // can be typed again with no answer queued.
    hub().ListaConfigRede.removeAll(QStringLiteral("movimentoitemjalancado"));
    hub().ListaConfigRede.removeAll(QStringLiteral("ultimoprecovenda"));
    exec(QStringLiteral("insert into dolar (Data,Valor) values (%1,5)").arg(db::sqlDate(QDate::currentDate())));
    items().append();
    EXPECT_TRUE(type("CODIGO", QStringLiteral("A")));
    // The stored 10 at a rate of 5 gives 50.
    EXPECT_EQ(line("PRECOVENDA"), QStringLiteral("50"));
}

TEST_F(Lines, QuantitiesFollowTheStockAndTotalsTheTypedValues)
{
    // A stock of 2 lies between the starting quantity of 1 and the 5 typed below.
    product(QStringLiteral("D"), 2, 10);
    document(Kind::Venda);
    ASSERT_TRUE(type("CODIGO", QStringLiteral("D")));
    // Asking for more than the stock goes back to the former 1, with a message, and the total
    // stays at 10. Text that is no number and a zero leave the 1 in place too.
    EXPECT_TRUE(type("QTDE", QStringLiteral("5")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Saldo de Estoque Insuficiente. Disponível apenas: 2"));
    EXPECT_EQ(line("QTDE"), QStringLiteral("1"));
    EXPECT_EQ(line("TOTAL"), QStringLiteral("10"));
    EXPECT_FALSE(type("QTDE", QStringLiteral("dois")));
    EXPECT_EQ(line("QTDE"), QStringLiteral("1"));
    EXPECT_TRUE(type("QTDE", QStringLiteral("0")));
    EXPECT_EQ(line("QTDE"), QStringLiteral("1"));
    // This kind does not check the stock, so the same 5 is now taken and the total becomes 5 x 10.
    view.shownKind = Kind::Orcamento;
    EXPECT_TRUE(type("QTDE", QStringLiteral("5")));
    EXPECT_EQ(line("QTDE"), QStringLiteral("5"));
    EXPECT_EQ(line("TOTAL"), QStringLiteral("50"));

    // A total typed fixes the unit price, cut to the decimals.
    view.hide(items(), QStringLiteral("margem"));
    module->setOnSetText(items(), QStringLiteral("TOTAL"), QStringLiteral("TotalInvertido"));
    EXPECT_TRUE(type("QTDE", QStringLiteral("3")));
    EXPECT_TRUE(type("TOTAL", QStringLiteral("100")));
    // 100 / 3 is cut to 33,33. The typed total stays at 100 and is not worked out again as 99,99.
    EXPECT_EQ(line("PRECOVENDA"), QStringLiteral("33,33"));
    EXPECT_EQ(line("TOTAL"), QStringLiteral("100"));
    // The unit price is the total divided by the quantity, so a quantity of 0 has to be refused
    // first.
    items().fieldByName(QStringLiteral("QTDE")).setAsFloat(0);
    view.hidden.clear();   // margin mode refuses a zero quantity alike
    EXPECT_FALSE(type("TOTAL", QStringLiteral("100")));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO é necessário definir a Quantidade Primeiro !!!"));

    // A bought price is kept as typed, four decimals included; the total
    // follows at the surcharge and discount; a negative one is refused
    // without a word.
    module->setOnSetText(items(), QStringLiteral("PRECOVENDA"), QStringLiteral("CompraPrecoVendaSetText"));
    items().fieldByName(QStringLiteral("QTDE")).setAsFloat(4);
    items().fieldByName(QStringLiteral("DESCONTO")).setAsFloat(10);
    items().fieldByName(QStringLiteral("ACRESCIMO")).setAsFloat(5);
    // Kept to show that the refusal below adds no message of its own.
    const QString before = lastMessage();
    EXPECT_TRUE(type("PRECOVENDA", QStringLiteral("2,5125")));
    EXPECT_EQ(line("PRECOVENDA"), QStringLiteral("2,5125"));
    // 4 x 2,5125 is 10,05. The surcharge of 5 and the discount of 10 are netted to -5 percent of
    // that, giving 9,5475. Applied one after the other they would give 9,49725.
    EXPECT_EQ(line("TOTAL"), QStringLiteral("9,5475"));
    EXPECT_FALSE(type("PRECOVENDA", QStringLiteral("-1")));
    EXPECT_EQ(line("PRECOVENDA"), QStringLiteral("2,5125"));
    EXPECT_EQ(lastMessage(), before);
    // Both percentages are cleared so that the tax figures below rest on the total alone.
    items().fieldByName(QStringLiteral("DESCONTO")).setAsFloat(0);
    items().fieldByName(QStringLiteral("ACRESCIMO")).setAsFloat(0);

    // IPI rate and value.
    items().fieldByName(QStringLiteral("TOTAL")).setAsFloat(200);
    // 10 percent of 200 is 20. A rate above 100 is not stopped but empties both the rate and the
    // value.
    EXPECT_TRUE(type("IPI", QStringLiteral("10")));
    EXPECT_EQ(line("VLIPI"), QStringLiteral("20"));
    EXPECT_TRUE(type("IPI", QStringLiteral("150")));
    EXPECT_EQ(line("IPI") + line("VLIPI"), QString());

    // A posted line keeps its unit.
    items().fieldByName(QStringLiteral("QTDE")).setAsFloat(1);
    EXPECT_TRUE(type("UNIDADE", QStringLiteral("cx")));
    EXPECT_EQ(line("UNIDADE"), QStringLiteral("CX"));
    items().post();
    items().edit();
    // The unit can be typed freely, and is put in capitals, only until the line is first posted.
    EXPECT_FALSE(type("UNIDADE", QStringLiteral("KG")));
    EXPECT_EQ(line("UNIDADE"), QStringLiteral("CX"));
}

TEST_F(Lines, ADiscountAboveTheMaximumNeedsTheSupervisorOnSales)
{
    hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    product(QStringLiteral("E"), 50, 20);
    // Stands in for the supervisor: it hands out queued answers and counts the requests. It lives
    // across both passes, so the count carries over.
    Releases releases;
    for (const Kind kind : {Kind::Venda, Kind::Compra}) {
        document(kind, kind == Kind::Venda ? QStringLiteral("VN1") : QStringLiteral("CP1"));
        ASSERT_TRUE(type("CODIGO", QStringLiteral("E")));
        // Price, quantity and surcharge are set directly, so both kinds start from the same 2 x 20
        // = 40 plus 10 percent, which is 44.
        items().fieldByName(QStringLiteral("PRECOVENDA")).setAsFloat(20);
        items().fieldByName(QStringLiteral("QTDE")).setAsFloat(2);
        items().fieldByName(QStringLiteral("ACRESCIMO")).setAsFloat(10);
        releases.queue({false});
        EXPECT_TRUE(type("DESCONTO", QStringLiteral("15")));
        if (kind == Kind::Venda) {
            // The refused release takes the discount off again and leaves the surcharge, hence 44.
            EXPECT_EQ(releases.asked, 1);
            EXPECT_EQ(line("DESCONTO"), QString());
            EXPECT_EQ(line("TOTAL"), QStringLiteral("44"));
        } else {
            // Still 1 from the sale: a purchase does not ask. The answer queued for this pass was
            // not used and is cleared. The total is 40 x (1 + 0,10 - 0,15) = 38.
            EXPECT_EQ(releases.asked, 1);
            releases.answers.clear();
            EXPECT_EQ(line("DESCONTO"), QStringLiteral("15"));
            EXPECT_EQ(line("TOTAL"), QStringLiteral("38"));
        }
        // A value discount above the line total is refused; the percentage
        // went first.
        EXPECT_FALSE(type("VLDESCONTO", QStringLiteral("50")));
        EXPECT_EQ(line("DESCONTO"), QString());
        EXPECT_TRUE(type("VLDESCONTO", QStringLiteral("1")));
        // The value of 1 takes 2 off the 44, as 1 on each of the two units would.
        EXPECT_EQ(line("TOTAL"), QStringLiteral("42"));
        items().cancel();
    }
}

TEST_F(Lines, TheCommissionOfALine)
{
    exec(QStringLiteral("insert into vendedor (Nome,Percentual) values ('ANA',3),('BIA',0)"));
    exec(QStringLiteral("insert into vendedor (Nome,Percentual,Demissao) values ('SAIU',3,'2026-01-01')"));
    // BIA's general rate is 0, so the 7 expected at the end can only come from this row for
    // product G.
    exec(QStringLiteral("insert into vendedorcom (Nome,Codigo,Empresa,ComPer) values ('BIA','G',null,7)"));
    // The -1 on the product turns its commission off: the line gets 0 in spite of ANA's 3 percent.
    product(QStringLiteral("F"), 50, 100, {QStringLiteral("ComissaoProduto=-1")});
    product(QStringLiteral("G"), 50, 100);
    product(QStringLiteral("H"), 50, 200);
    document(Kind::Venda);
    module->remembered.UltimoVendedor = QStringLiteral("ANA");
    EXPECT_TRUE(type("CODIGO", QStringLiteral("F")));
    // A new line takes the remembered salesperson without anything being typed.
    EXPECT_EQ(line("VENDEDOR"), QStringLiteral("ANA"));
    EXPECT_EQ(line("COMISSAO"), QStringLiteral("0"));
    items().cancel();

    items().append();
    EXPECT_TRUE(type("CODIGO", QStringLiteral("H")));
    EXPECT_EQ(line("COMISSAO"), QStringLiteral("3"));
    // 3 percent of 200 is 6. Typing the value works the other way round: 5 of 200 gives 2,5
    // percent.
    EXPECT_EQ(line("VLCOMISSAO"), QStringLiteral("6"));
    EXPECT_TRUE(type("VLCOMISSAO", QStringLiteral("5")));
    EXPECT_EQ(line("COMISSAO"), QStringLiteral("2,5"));
    EXPECT_FALSE(type("VENDEDOR", QStringLiteral("saiu")));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, Funcionário/Vendedor foi demitido não será possível usar esse nome !!!"));
    // The refusal leaves the former salesperson on the line.
    EXPECT_EQ(line("VENDEDOR"), QStringLiteral("ANA"));
    EXPECT_TRUE(type("VENDEDOR", QString()));
    // Clearing the name clears the percentage and the value too. The three are joined, so one
    // comparison shows that they are all empty.
    EXPECT_EQ(line("VENDEDOR") + line("COMISSAO") + line("VLCOMISSAO"), QString());
    items().cancel();

    // A commission row without company applies in every company.
    module->remembered.UltimoVendedor.clear();
    exec(QStringLiteral("update estoque set Empresa='FILIAL' where Codigo='G'"));
    // The product and the current company both move to FILIAL, so a match tied to the first
    // company could not explain the result.
    hub().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("FILIAL"));
    document(Kind::Venda, QStringLiteral("VN2"));
    EXPECT_TRUE(type("CODIGO", QStringLiteral("G")));
    EXPECT_TRUE(type("VENDEDOR", QStringLiteral("bia")));
    EXPECT_EQ(line("COMISSAO"), QStringLiteral("7"));
    // 7 percent of the price of 100.
    EXPECT_EQ(line("VLCOMISSAO"), QStringLiteral("7"));
}

// Covers two quantities bounded by the line's own: the one to convert, typed into ALTURA, and the
// one dispatched, typed into LUCROPRESUMIDO.
TEST_F(Lines, QuantitiesToConvertOrDispatchStayWithinTheLine)
{
    newHeader(Kind::Orcamento, QStringLiteral("OR1"));
    venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLI"));
    venda().post();
    db::Query& os = module->dataset(QStringLiteral("OsDet"));
    // The condition is false for every row, which gives an empty dataset with the table's columns,
    // ready for append.
    ASSERT_TRUE(os.open(QStringLiteral("select * from osdet where 1=0")));
    module->state.DetalheAtual = &os;
    const auto typeOs = [&](const char* column, const char* text) {
        return runs([&] { module->setFieldText(os, QLatin1String(column), QLatin1String(text)); });
    };
    for (const auto& [typed, message] :
         {std::pair{"3", ", a quantidade a ser convertida não pode ser maior que a quantidade orçada !!!"},
          std::pair{"-1", ", a quantidade a ser convertida não pode ser negativo !!!"}}) {
        // Each refusal cancels the line, as the Browse state below shows, so every pass needs a
        // new one.
        os.append();
        os.fieldByName(QStringLiteral("QTDE")).setAsFloat(2);
        EXPECT_FALSE(typeOs("ALTURA", typed));
        EXPECT_EQ(lastMessage(), QStringLiteral("JOAO") + QString::fromUtf8(message));
        EXPECT_EQ(os.state(), db::DatasetState::Browse);
    }
    os.append();
    os.fieldByName(QStringLiteral("QTDE")).setAsFloat(2);
    // The limit is inclusive: converting all of the 2 is allowed.
    EXPECT_TRUE(typeOs("ALTURA", "2"));
    // An impossible date gives a message without stopping the entry. The valid one is read day
    // first, with 26 taken as 2026.
    EXPECT_TRUE(typeOs("TERMINOSERVICO", "99/99/99 99:99"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Data Hora Invalida !!!"));
    EXPECT_TRUE(typeOs("TERMINOSERVICO", "05/03/26 10:30"));
    EXPECT_EQ(os.fieldByName(QStringLiteral("TERMINOSERVICO")).asDateTime(), QDateTime(QDate(2026, 3, 5), QTime(10, 30)));
    // An entry mask with nothing but its separators counts as empty and sets the field to null.
    EXPECT_TRUE(typeOs("TERMINOSERVICO", "  /  /     :  "));
    EXPECT_TRUE(os.fieldByName(QStringLiteral("TERMINOSERVICO")).isNull());
    os.cancel();

    document(Kind::Expedicao, QStringLiteral("EX1"));
    items().fieldByName(QStringLiteral("QTDE")).setAsFloat(2);
    // The bound is again the line's quantity: 3 of 2 is refused and exactly 2 is accepted.
    EXPECT_FALSE(type("LUCROPRESUMIDO", QStringLiteral("3")));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO a quantidade expedida não pode ser maior que a Vendida !!!"));
    EXPECT_TRUE(type("LUCROPRESUMIDO", QStringLiteral("2")));
}

} // namespace movement_test
