// The header of a movement document: defaults by kind, the customer,
// supplier and salesperson checks, the credit limit, and the amounts typed
// into it.
#include "movement_fixture.h"

namespace movement_test {

using Header = MovementTest;
using stock::Kind;

namespace {

// The result goes into the statements with no quotes around it, so it already is a complete SQL
// literal. A larger number of days gives an earlier date.
QString daysAgo(int days) { return db::sqlDate(QDate::currentDate().addDays(-days)); }

} // namespace

// A header of each listed kind is started and dropped again without being posted, so the cases do
// not affect each other through stored rows.
TEST_F(Header, ANewDocumentTakesTheDefaultsOfItsKind)
{
    const struct {
        Kind kind;
        const char* tipo;
        const char* memo;   // the configuration text it starts its observation with
    } cases[] = {
        {Kind::Venda, "1", "VendaMemo"},          {Kind::VendaConsignada, "A", "VendaMemo"},
        {Kind::Compra, "2", ""},                  {Kind::Frete, "S", ""},
        {Kind::Transporte, "T", ""},              {Kind::CompraConsignada, "F", ""},
        {Kind::OS, "0", "ServicoMemo"},           {Kind::PedidoFornecedor, "9", ""},
        {Kind::Consumo, "U", ""},                 {Kind::Orcamento, "3", "OrcamentoMemo"},
        {Kind::PrePedido, "D", "PrePedidoMemo"},  {Kind::EntradaInterno, "4", ""},
        {Kind::SaidaInterno, "5", ""},            {Kind::DevolucaoCliente, "7", ""},
        {Kind::DevolucaoConsignada, "B", ""},     {Kind::DevolucaoFornecedor, "8", ""},
        {Kind::Expedicao, "E", ""},               {Kind::Pedido, "6", "PedidoMemo"},
    };
    // Each setting gets a text holding its own name, so an observation taken from the wrong
    // setting shows in the comparison.
    for (const char* memo : {"VendaMemo", "ServicoMemo", "OrcamentoMemo", "PrePedidoMemo", "PedidoMemo"})
        hub().setSetting(QLatin1String(memo), QStringLiteral("texto ") + QLatin1String(memo));
    module->remembered.UltimaSerie = QStringLiteral("D1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipo);
        // Set again on every pass, so that finding it empty afterwards proves that this new header
        // cleared it.
        module->remembered.UltimoVendedor = QStringLiteral("X");
        newHeader(c.kind);
        db::Query& v = venda();
        EXPECT_EQ(field(v, "TIPO"), QLatin1String(c.tipo));
        // An empty memo name in the table means that the kind starts with no observation.
        EXPECT_EQ(field(v, "OBSERVACAO"), *c.memo ? QStringLiteral("texto ") + QLatin1String(c.memo) : QString());
        // The remembered series is offered to the other kinds, but a purchase starts without one.
        EXPECT_EQ(field(v, "SERIE"), c.kind == Kind::Compra ? QString() : QStringLiteral("D1"));
        EXPECT_EQ(field(v, "EMPRESA"), QStringLiteral("LOJA"));
        EXPECT_EQ(field(v, "OPERADOR"), QStringLiteral("JOAO"));
        EXPECT_EQ(v.fieldByName(QStringLiteral("DATA")).asDate(), QDate::currentDate());
        EXPECT_EQ(module->remembered.UltimoVendedor, QString());
        EXPECT_EQ(view.status[0], QStringLiteral("Inclusão"));
        // Ends the insertion, so that the next pass starts its header from a dataset with nothing
        // pending.
        v.cancel();
    }
}

TEST_F(Header, TheDefaultCustomerIsCheckedAsIfTyped)
{
    exec(QStringLiteral("insert into vendedor (Nome,Percentual) values ('ANA',3)"));
    // The second argument has column names before the bar and values after it. The salesperson and
    // the zone set here are what the header should pick up.
    customer(QStringLiteral("BALCAO"), QStringLiteral("Vendedor,Zona|'ANA','CENTRO'"));
    // A credit limit of -1 marks the customer as blocked.
    customer(QStringLiteral("CALOTEIRO"), QStringLiteral("LimiteCredito|-1"));
    hub().setSetting(QStringLiteral("VendaClientePadrao"), QStringLiteral("BALCAO"));
    newHeader(Kind::Venda);
    EXPECT_EQ(field(venda(), "CLIENTE"), QStringLiteral("BALCAO"));
    // The default customer brings the same data as a typed one: the salesperson from its record,
    // the commission of 3 from the salesperson's, and its zone in PLACA.
    EXPECT_EQ(field(venda(), "VENDEDOR"), QStringLiteral("ANA"));
    EXPECT_EQ(field(venda(), "COMISSAO"), QStringLiteral("3"));
    EXPECT_EQ(field(venda(), "PLACA"), QStringLiteral("CENTRO"));
    venda().cancel();

    // A blocked default customer stops the defaults at the customer.
    hub().setSetting(QStringLiteral("VendaClientePadrao"), QStringLiteral("CALOTEIRO"));
    // The refusal comes out of the new header itself, since no customer has been typed.
    EXPECT_FALSE(runs([&] { newHeader(Kind::Venda); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO Cliente Bloqueado !!!"));
}

// Three outcomes for a name not on file: declined while registration is mandatory, declined while
// it is optional, and accepted.
TEST_F(Header, AnUnknownCustomerIsRegisteredRefusedOrLetThroughByTheOption)
{
    newHeader(Kind::Venda);
    db::Query& v = venda();
    const QString mandatory = QStringLiteral(
        "Cadastro do Cliente é Obrigatório, você pode definir na configuração se deve continuar sendo obrigatório, porém a "
        "operação não pode ser continuada até que você realize o cadastro do Cliente !!!");

    answer({"NAO"});
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("NOVO")); }));
    // Both messages are compared in order: the question first, and after the no the refusal, which
    // leaves the field empty.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("JOAO, Cliente [NOVO] não Encontrado. Deseja Cadastra-lo "), mandatory}));
    EXPECT_EQ(field(v, "CLIENTE"), QString());

    // The option is on until it is removed here. From now on a no lets the unregistered name stay
    // in the document.
    hub().ListaConfigRede.removeAll(QStringLiteral("clientevendaobrigacadastro"));
    answer({"NAO"});
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("NOVO")); }));
    EXPECT_EQ(field(v, "CLIENTE"), QStringLiteral("NOVO"));
    // The list has exactly one entry, so the refused attempt above wrote no such warning; it
    // belongs to the name let through.
    EXPECT_EQ(auditDetails(QStringLiteral("Aviso")),
              QStringList{QStringLiteral("Foi informado para o usuário que deveria ser cadastrado o clien [NOVO] porém ele não fez o cadastro !!!")});

    answer({"SIM"});
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("OUTRO NOVO")); }));
    // The new customer takes the typed name as both its name and its trade name, and the
    // document's company; its rating and state are filled in as well.
    EXPECT_EQ(value(QStringLiteral("select concat(nome,'|',tipocli,'|',empresa,'|',estado) from cliente where fantasia='OUTRO NOVO'")),
              QStringLiteral("OUTRO NOVO|BOM|LOJA|SAO PAULO"));
}

TEST_F(Header, OverdueReceivablesAskTheSupervisorOncePerRow)
{
    hub().setSetting(QStringLiteral("DiasAtrasoBloqueio"), QStringLiteral("10"));
    customer(QStringLiteral("DEVEDOR"));
    customer(QStringLiteral("QUASE"));
    // With a limit of 10 days, DEVEDOR has a row exactly 10 days late and another 30 days late,
    // while QUASE is at 9. So the tenth day already asks and the ninth does not.
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,DataVencimento,ValorPrevisto) values ('DEVEDOR','2',%1,10),"
                        "('DEVEDOR','8',%2,10),('QUASE','2',%3,10)")
             .arg(daysAgo(10), daysAgo(30), daysAgo(9)));
    newHeader(Kind::Venda);
    db::Query& v = venda();

    Releases releases;
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("QUASE")); }));
    EXPECT_EQ(releases.asked, 0);

    // One answer for each of DEVEDOR's two rows. The first is released and the second refused, and
    // one refusal is enough to reject the customer and keep QUASE.
    releases.queue({true, false});
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("DEVEDOR")); }));
    EXPECT_EQ(releases.asked, 2);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("JOAO Cliente com pendência Finançeira em aberto maior que a qtde de dias Suportavel que é = 10.")));
    EXPECT_EQ(field(v, "CLIENTE"), QStringLiteral("QUASE"));

    // Released: the rest of the document goes on without asking again.
    hub().setSetting(QStringLiteral("ClienteLiberado"), QStringLiteral("F"));
    releases.queue({true, true});
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("DEVEDOR")); }));
    // The counter runs through the whole test: two questions in the refused attempt and two in
    // this one.
    EXPECT_EQ(releases.asked, 4);
    EXPECT_EQ(hub().setting(QStringLiteral("ClienteLiberado")), QStringLiteral("T"));

    // Released, the document does not scan again; a quote never does.
    customer(QStringLiteral("ATRASADO"));
    // ATRASADO is 20 days late and would ask if it were scanned. No answer is queued for it, and
    // the counter must stay at 4.
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,DataVencimento,ValorPrevisto) values ('ATRASADO','2',%1,10)").arg(daysAgo(20)));
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("ATRASADO")); }));
    // The flag is taken back so that the quote alone explains why nothing is asked this time.
    hub().setSetting(QStringLiteral("ClienteLiberado"), QStringLiteral("F"));
    view.shownKind = Kind::Orcamento;
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("ATRASADO")); }));
    EXPECT_EQ(releases.asked, 4);
}

TEST_F(Header, LostFundsAskTheirOwnRelease)
{
    customer(QStringLiteral("PERDIDO"));
    // One day late is enough for a row of type 8 to ask in this test.
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,DataVencimento,ValorPrevisto) values ('PERDIDO','8',%1,10)").arg(daysAgo(1)));
    newHeader(Kind::Venda);
    Releases releases;
    releases.queue({true});
    EXPECT_TRUE(runs([&] { module->setFieldText(venda(), QStringLiteral("CLIENTE"), QStringLiteral("PERDIDO")); }));
    EXPECT_EQ(releases.asked, 1);
    ASSERT_FALSE(auditDetails(QStringLiteral("Liberação de Cliente")).isEmpty());
    // The entries are joined with line feeds, character 10, so that the text may be found in
    // whichever of them holds it.
    EXPECT_TRUE(auditDetails(QStringLiteral("Liberação de Cliente")).join(QLatin1Char(10)).contains(
        QStringLiteral("Liberada Venda / Pedido para o Cliente(a) PERDIDO Fundos Perdidos !!!")));
    // The same customer typed again asks again: the release just given was not carried over to
    // this entry.
    releases.queue({false});
    EXPECT_FALSE(runs([&] { module->setFieldText(venda(), QStringLiteral("CLIENTE"), QStringLiteral("PERDIDO")); }));
    EXPECT_EQ(hub().setting(QStringLiteral("ClienteLiberado")), QStringLiteral("F"));
}

// INTERESSADO exists in clipot and not in cliente. A quote accepts it from there, so the question
// about registering an unknown customer must not appear.
TEST_F(Header, AQuoteToAProspectTakesItsSalespersonWithoutChecks)
{
    exec(QStringLiteral("insert into clipot (Fantasia,Vendedor) values ('INTERESSADO','BETO')"));
    exec(QStringLiteral("insert into vendedor (Nome,Percentual) values ('BETO',2)"));
    newHeader(Kind::Orcamento);
    EXPECT_TRUE(runs([&] { module->setFieldText(venda(), QStringLiteral("CLIENTE"), QStringLiteral("INTERESSADO")); }));
    EXPECT_EQ(field(venda(), "VENDEDOR"), QStringLiteral("BETO"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Header, TheCreditLimitStopsTheCentAboveIt)
{
    customer(QStringLiteral("LIMITADO"), QStringLiteral("LimiteCredito,Preco|1000,'2'"));
    customer(QStringLiteral("LIVRE"), QStringLiteral("LimiteCredito|0"));
    // Rows of types 2 and 8 count as debt, 500 + 300 = 800. The 999 of type 1 does not, and would
    // break the limit on its own if it did.
    exec(QStringLiteral("insert into recpag (Cliente,Tipo,ValorPrevisto) values ('LIMITADO','2',500),('LIMITADO','8',300),"
                        "('LIMITADO','1',999),('LIVRE','2',5000)"));
    // 800 + 200 reaches the limit of 1000 exactly and passes; one cent more, in the next call, is
    // refused.
    EXPECT_TRUE(runs([&] { module->DividaPendente(QStringLiteral("LIMITADO"), 200); }));
    // The check also leaves the customer's price table in the settings.
    EXPECT_EQ(hub().setting(QStringLiteral("PrecoCliente")), QStringLiteral("2"));
    EXPECT_FALSE(runs([&] { module->DividaPendente(QStringLiteral("LIMITADO"), 200.01); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, este cliente está com Limite de Crédito Estourado Será necessário quitar os "
                                            "débitos ou aumentar o Limite !!!"));
    EXPECT_EQ(view.calls.last(), QStringLiteral("focus Items"));
    // A limit of 0 means no limit: 5000 owed and a million more still pass.
    EXPECT_TRUE(runs([&] { module->DividaPendente(QStringLiteral("LIVRE"), 1e6); }));
}

TEST_F(Header, SuppliersAndSalespeopleMustBeRegisteredAndActive)
{
    exec(QStringLiteral("insert into fornec (Fantasia,Estado) values ('ATACADO','MINAS GERAIS')"));
    // SAIU has a dismissal date and RITA none, which is the difference between refused and
    // accepted below.
    exec(QStringLiteral("insert into vendedor (Nome,Percentual,Demissao) values ('SAIU',4,'2026-01-01'),('RITA',4,null)"));
    exec(QStringLiteral("insert into revenda (Fantasia) values ('REVENDA SUL')"));
    hub().setSetting(QStringLiteral("CompraVendedor"), QStringLiteral("RITA"));
    db::Query& v = venda();
    // In a purchase CLIENTE holds a supplier. The field is therefore given the supplier's check,
    // and this is done before the header is started.
    module->setOnValidate(v, QStringLiteral("CLIENTE"), QStringLiteral("CompraFornecedorValidate"));
    newHeader(Kind::Compra);
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("ATACADO")); }));
    EXPECT_EQ(module->state.EstadoCliente, QStringLiteral("MINAS GERAIS"));
    // RITA comes from the CompraVendedor setting, as the supplier's row names no salesperson.
    EXPECT_EQ(field(v, "VENDEDOR"), QStringLiteral("RITA"));

    // Typed in lower case, the name still finds SAIU, so the message is about the dismissal and
    // not about an unknown name. The earlier RITA stays.
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("VENDEDOR"), QStringLiteral("saiu")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, Funcionário/Vendedor foi demitido não será possível usar esse nome !!!"));
    EXPECT_EQ(field(v, "VENDEDOR"), QStringLiteral("RITA"));
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("VENDEDOR"), QStringLiteral("FULANO")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, Funcionário/Vendedor não Cadastrado !!!"));
    // A reseller is accepted in place of a salesperson. The stored spelling replaces the typed
    // one, and the commission becomes 0.
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("VENDEDOR"), QStringLiteral("revenda sul")); }));
    EXPECT_EQ(field(v, "VENDEDOR"), QStringLiteral("REVENDA SUL"));
    EXPECT_EQ(field(v, "COMISSAO"), QStringLiteral("0"));
}

TEST_F(Header, AHeaderDiscountAboveTheMaximumNeedsAReleaseOnSalesOnly)
{
    hub().setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("10"));
    // The line without a company counts as the document's own, and the line of OUTRA does not,
    // which makes 1000 of goods with 50 already discounted on the lines.
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Total,VlDesconto) values ('VN1','LOJA',600,20),('VN1',null,400,30),"
                        "('VN1','OUTRA',5000,0)"));
    Releases releases;
    for (const Kind kind : {Kind::Venda, Kind::Compra}) {
        newHeader(kind);
        db::Query& v = venda();
        ui::MessageBoxScript::clear();
        releases.queue({false});
        // The discount of 60 is judged together with the lines' 50, on the goods before discount:
        // 110 / 1050 = 10.48 percent, above the maximum of 10. The 60 alone would be 6 percent of
        // 1000 and would pass.
        const bool stored = runs([&] { module->setFieldText(v, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("60")); });
        EXPECT_EQ(stored, kind == Kind::Compra);
        if (kind == Kind::Venda) {
            EXPECT_EQ(releases.asked, 1);
            EXPECT_EQ(field(v, "DESCONTOTOTAL"), QString());
            releases.queue({true});
            EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("60")); }));
            EXPECT_TRUE(auditDetails(QStringLiteral("Liberação de Desconto")).join(QLatin1Char(10)).contains(
                QStringLiteral("Liberada Desconto superior ao Configurado o Cliente(a)  Número:VN1 Desconto de 10,48")));
        } else {
            // Still the two questions of the sale: the purchase took the discount without asking.
            // The answer queued for it was not used and is removed.
            EXPECT_EQ(releases.asked, 2);
            releases.answers.clear();
        }
        // 1000 - 60 = 940 for both kinds. The discounts on the lines are already out of their
        // totals and are not taken off again.
        EXPECT_EQ(field(v, "TOTAL"), QStringLiteral("940"));
        // Text that is no amount is refused and the discount kept.
        EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("6o")); }));
        EXPECT_EQ(field(v, "DESCONTOTOTAL"), QStringLiteral("60"));
        v.cancel();
    }
}

TEST_F(Header, SurchargeFreightAndCommissionRecomputeTheTotal)
{
    exec(QStringLiteral("insert into vendadet (Numero,Empresa,Total,VlIpi,IcmsSubstituicao) values ('VN1','LOJA',200,20,10)"));
    // The same amounts go through both kinds, whose totals are composed differently.
    for (const auto& [kind, total] : {std::pair{Kind::Venda, "250"}, std::pair{Kind::DevolucaoFornecedor, "230"}}) {
        newHeader(kind);
        db::Query& v = venda();
        v.fieldByName(QStringLiteral("DESCONTOTOTAL")).setAsFloat(5);
        EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("ACRESCIMOTOTAL"), QStringLiteral("15")); }));
        EXPECT_EQ(field(v, "TOTAL"), QLatin1String(total));
        // A negative surcharge is refused, and the 15 typed before it is kept.
        EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("ACRESCIMOTOTAL"), QStringLiteral("-1")); }));
        EXPECT_EQ(field(v, "ACRESCIMOTOTAL"), QStringLiteral("15"));
        v.cancel();
    }
    // FRETE has a handler of its own, connected by name. Without this line the text typed below
    // would not go through VendaFRETESetText.
    module->setOnSetText(venda(), QStringLiteral("FRETE"), QStringLiteral("VendaFRETESetText"));
    newHeader(Kind::DevolucaoFornecedor);
    venda().fieldByName(QStringLiteral("ACRESCIMOTOTAL")).setAsFloat(15);
    venda().fieldByName(QStringLiteral("DESCONTOTOTAL")).setAsFloat(5);
    EXPECT_TRUE(runs([&] { module->setFieldText(venda(), QStringLiteral("FRETE"), QStringLiteral("7,5")); }));
    // The 230 this kind reached above with the same surcharge and discount, plus the freight: 230
    // + 7.5 = 237.5.
    EXPECT_EQ(field(venda(), "TOTAL"), QStringLiteral("237,5"));
    venda().cancel();

    // Commission on the total without IPI, typed as percentage or amount.
    exec(QStringLiteral("update vendadet set Total=1000,VlIpi=100,IcmsSubstituicao=0"));
    newHeader(Kind::Venda);
    db::Query& v = venda();
    v.fieldByName(QStringLiteral("TOTAL")).setAsFloat(1100);
    module->setFieldText(v, QStringLiteral("COMISSAO"), QStringLiteral("5"));
    // The base is 1100 - 100 of IPI = 1000, and 5 percent of it is 50.
    EXPECT_EQ(field(v, "VLCOMISSAO"), QStringLiteral("50"));
    // The typed 55 does not stay. It is 5 percent of the 1100 with IPI, and 5 percent of the 1000
    // without it is 50 again.
    module->setFieldText(v, QStringLiteral("VLCOMISSAO"), QStringLiteral("55"));
    EXPECT_EQ(field(v, "COMISSAO"), QStringLiteral("5"));
    EXPECT_EQ(field(v, "VLCOMISSAO"), QStringLiteral("50"));
}

TEST_F(Header, ATypedInvoiceNumberIsPaddedAndARepeatAsked)
{
    // 000077 is taken in the document's own company and 000078 in another one, so only the first
    // may raise the question.
    exec(QStringLiteral("insert into venda (Numero,Empresa,NF,Tipo) values ('VN9','LOJA','000077','1'),('VN8','OUTRA','000078','1')"));
    newHeader(Kind::Venda);
    db::Query& v = venda();
    answer({"NAO"});
    // The number is padded to six digits before the search; the text 77 as typed would match no
    // stored number.
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("NF"), QStringLiteral("77")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO, número da Nota Fiscal já Existe no Documento [VN9], tem certeza que quer repetir ?"));
    EXPECT_EQ(field(v, "NF"), QString());
    answer({"SIM"});
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("NF"), QStringLiteral("77")); }));
    EXPECT_EQ(field(v, "NF"), QStringLiteral("000077"));
    // Another company's number is no clash; digits only are kept.
    ui::MessageBoxScript::clear();
    // The dash is dropped, and 78 becomes 000078, which exists for OUTRA alone.
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("NF"), QStringLiteral("7-8")); }));
    EXPECT_EQ(field(v, "NF"), QStringLiteral("000078"));
    EXPECT_TRUE(messages().isEmpty());
    v.cancel();

    newHeader(Kind::DevolucaoCliente);
    // In a customer's return the number stays as typed, without padding. No answer is scripted for
    // a question about the repeated 77.
    EXPECT_TRUE(runs([&] { module->setFieldText(venda(), QStringLiteral("NF"), QStringLiteral("77")); }));
    EXPECT_EQ(field(venda(), "NF"), QStringLiteral("77"));
}

} // namespace movement_test

namespace movement_test {

TEST_F(Header, AConsignedSaleReturnCopiesItsPartiesAndThenLocksThem)
{
    // The consigned sale, type A, whose company, customer and salesperson the return should copy.
    exec(QStringLiteral("insert into venda (Numero,Empresa,Cliente,Vendedor,Tipo) values ('VC5','FILIAL','CLI X','RITA','A')"));
    db::Query& v = venda();
    module->setOnValidate(v, QStringLiteral("PLACA"), QStringLiteral("VendaPlacaValidate"));
    // The company and the customer get the check that locks them. Copying from the consigned sale
    // must still get through it, while typing must not.
    for (const char* f : {"EMPRESA", "CLIENTE"})
        module->setOnValidate(v, QLatin1String(f), QStringLiteral("VendaEmpresaValidate"));
    newHeader(Kind::DevolucaoConsignada, QStringLiteral("CD1"));
    // An unknown number brings a message but does not stop the entry, so the call counts as having
    // run.
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("PLACA"), QStringLiteral("VC9")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO A Venda Consignada de Número [VC9] não Existe. Verifique !!!"));
    EXPECT_TRUE(runs([&] { module->setFieldText(v, QStringLiteral("PLACA"), QStringLiteral("VC5")); }));
    EXPECT_EQ(field(v, "EMPRESA") + QLatin1Char('|') + field(v, "CLIENTE") + QLatin1Char('|') + field(v, "VENDEDOR"),
              QStringLiteral("FILIAL|CLI X|RITA"));
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("CLIENTE"), QStringLiteral("OUTRO")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO Não é Permitido alterar a Empresa nem o Cliente, Digite a Venda Consignada "
                                            "Associada a esta Devolução !!!"));
    EXPECT_EQ(field(v, "CLIENTE"), QStringLiteral("CLI X"));

    // Once an item is there, the consigned sale stays.
    db::Query& d = items();
    // The condition 1=0 returns the columns without rows, which gives an empty detail to append
    // to.
    ASSERT_TRUE(d.open(QStringLiteral("select * from vendadet where 1=0")));
    module->state.DetalheAtual = &d;
    // The line is never posted: an item still being typed is already enough to hold the consigned
    // sale in place.
    d.append();
    d.fieldByName(QStringLiteral("CODIGO")).setAsString(QStringLiteral("A"));
    EXPECT_FALSE(runs([&] { module->setFieldText(v, QStringLiteral("PLACA"), QStringLiteral("VC9")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO Não é possível alterar o Número da Venda Consignada com Produtos Lançados !!!"));
    EXPECT_EQ(field(v, "PLACA"), QStringLiteral("VC5"));
}

TEST_F(Header, TheObservationOfASaleIsNotTypedHere)
{
    newHeader(Kind::OS);
    // A service order takes its observation from the field like any other text; for the sale
    // further down, the same entry is refused.
    EXPECT_TRUE(runs([&] { module->setFieldText(venda(), QStringLiteral("OBSERVACAO"), QStringLiteral("troca de tela")); }));
    EXPECT_EQ(field(venda(), "OBSERVACAO"), QStringLiteral("troca de tela"));
    venda().cancel();
    newHeader(Kind::Venda);
    EXPECT_FALSE(runs([&] { module->setFieldText(venda(), QStringLiteral("OBSERVACAO"), QStringLiteral("outra")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("você não tem direito a alterar esse campo !!!"));
    // The sale must be posted before edit can be called on it as an existing row.
    venda().fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLI"));
    venda().post();

    // Changed in the screen's memo while the sale is edited: the edit goes,
    // unless the user holds the right.
    venda().edit();
    module->VendaOBSERVACAOChange(venda());
    EXPECT_EQ(venda().state(), db::DatasetState::Browse);
    // The assignment replaces the user's whole list of rights, leaving this single one.
    hub().ListaDireitos = {QStringLiteral("vendaalteralivre")};
    venda().edit();
    module->VendaOBSERVACAOChange(venda());
    // With the right held, the same call leaves the edit open, so the memo's change can still be
    // posted.
    EXPECT_EQ(venda().state(), db::DatasetState::Edit);
    venda().cancel();
}

} // namespace movement_test
