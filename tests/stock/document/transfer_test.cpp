// Moving a document to another company, cloning it, its freight payable,
// and a sale's simple remittance and dispatch, from the document screen.
#include "document_fixture.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace document_test {

// Runs the document screen's actions by clicks and keys, then reads the database back to see what
// they wrote. The fixture supplies two companies, LOJA and FILIAL, and the rights the actions
// need; document(), line() and product() lay the starting rows. Four of the actions (transfer,
// remittance, dispatch, and their refusal to run twice) turn on the source document's placa
// column, which receives the number of the document made from it.
class DocumentTransfer : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // A select with limit 0 brings no rows, so this loop only demands that the tables can be
        // opened before the deletes and inserts below, and those of the tests, touch them.
        for (const char* t : {"unidade", "serie", "serievn", "contador", "conta", "formapag", "ccustop", "ccustos"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QString::fromLatin1(t) + u" limit 0"_s, false));
        }
        // The serial tables are later compared row for row, so rows left by an earlier test would
        // break those comparisons.
        for (const char* t : {"serie", "serievn", "formapag"})
            exec(u"delete from "_s + QString::fromLatin1(t));
        // The company list lives on the Tmp connection and may already exist, hence the create
        // followed by a delete. Its two names are the ones the tests pick as source and
        // destination.
        ASSERT_TRUE(hub().Tmp.execute(u"create table if not exists empresav (recno int auto_increment primary key, descricao varchar(60))"_s).ok);
        ASSERT_TRUE(hub().Tmp.execute(u"delete from empresav"_s).ok);
        ASSERT_TRUE(hub().Tmp.execute(u"insert into empresav (descricao) values ('FILIAL'),('LOJA')"_s).ok);
        // ATACADO is entered both as customer and as supplier, because a transferred purchase is
        // expected to carry that one name on its exit document and on its entry document.
        exec(u"insert into cliente (fantasia,nome,empresa,limitecredito) values ('CLIENTE A','CLIENTE A','LOJA',0),"
             "('ATACADO','ATACADO','LOJA',0)"_s);
        exec(u"insert into fornec (fantasia) values ('ATACADO')"_s);
        exec(u"insert into natureza (codigo) values ('5949')"_s);
        exec(u"insert into formapag (descricao) values ('DINHEIRO')"_s);
        // The transfer is refused while this setting is N. TearDown puts N back, so the choice
        // does not outlast the test.
        hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
        hub().ListaDireitos << u"entradainternover"_s << u"pedidover"_s << u"pedidofornver"_s << u"consignacaover"_s
                            << u"vendaexpedicao"_s << u"vendaconverter"_s << u"pedidoconverter"_s;
    }
    void TearDown() override
    {
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        DocumentTest::TearDown();
    }
    // A product of a company: balance, cost and average cost.
    static void product(const QString& code, const QString& company, double balance, double cost = 0, double average = 0)
    {
        // Stock is held per code and company, so the same code may be laid once for LOJA and once
        // for FILIAL. QString::number writes a decimal point whatever the locale, which keeps the
        // SQL valid.
        exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto,unidade,saldo,precocusto,customedio) values ("_s
             + db::quote(code) + u',' + db::quote(company) + u',' + db::quote(u"PRODUTO "_s + code) + u",'Produto','UN',"_s
             + QString::number(balance) + u',' + QString::number(cost) + u',' + QString::number(average) + u')');
    }
    // Gives one string per row with the fields joined by a blank. An empty field still keeps its
    // separators: an empty tipo and an empty lote turn a line into VN-1 P1, three blanks, 1.
    // Fractions come back with a decimal comma, as in 0,5.
    static QStringList rows(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        EXPECT_TRUE(q.open(sql)) << qPrintable(sql);
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList r;
            for (int i = 0; i < q.fieldCount(); ++i)
                r << q.field(i).asString();
            out << r.join(u' ');
        }
        return out;
    }
    // The screen opened on the kind and its only document cloned: the
    // copy's number.
    QString cloned(Kind kind, const QString& table, const QString& source)
    {
        open();
        choose(kind);
        // The answer is queued before the click because the question is asked, and must be
        // answered, while the click is still running.
        ui::MessageBoxScript::queue(u"SIM"_s);
        click(u"BtClonar"_s);
        // Excluding the source identifies the copy only while the table holds these two documents.
        // A second copy of the same source therefore has to be checked another way, as the quote
        // test does.
        return value(u"select numero from "_s + table + u" where numero<>"_s + db::quote(source));
    }
    QWidget* panelOf(const QString& name) { return screen->findChild<QWidget*>(name); }
    template <class T>
    T* in(const QString& panel, const QString& name)
    {
        // The search is limited to the panel's own descendants, so a widget of the same name
        // elsewhere on the screen is not taken by mistake. The panel must exist, as its pointer is
        // used at once.
        T* w = panelOf(panel)->findChild<T*>(name);
        EXPECT_TRUE(w) << qPrintable(name);
        return w;
    }
    void typeInto(QWidget* w, const QString& text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    // Chooses an entry of a list by its arrow keys, from the top.
    void pick(QComboBox* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        // The count bounds the loop, so a text missing from the list ends at the last entry
        // instead of looping on. The assertion below then fails, but it leaves only this helper;
        // the calling test goes on.
        for (int i = 0; i < box->count() && box->currentText() != text; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text);
    }
    void shot(const QString& file) { testing_support::keepPicture(screen.get(), file); }
};

TEST_F(DocumentTransfer, APurchaseMovesToTheEntryCompanyOnce)
{
    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s, {u"cliente='ATACADO'"_s, u"total=50"_s});
    line(u"CP-1"_s, u"P1"_s, {u"unidade='UN'"_s});
    line(u"CP-1"_s, u"P2"_s, {u"unidade='UN'"_s});
    // Different quantities, 3 and 2, let the stock check further down tell which line moved which
    // product.
    exec(u"update vendadet set qtde=3 where codigo='P1'"_s);
    exec(u"update vendadet set qtde=2 where codigo='P2'"_s);
    product(u"P1"_s, u"LOJA"_s, 10, 4, 4);
    product(u"P2"_s, u"LOJA"_s, 5, 8, 8);
    // FILIAL's cost of 2 and average of 6 differ on purpose, so the result shows which of the two
    // enters the new average. P2 is left out here and added after the refusal.
    product(u"P1"_s, u"FILIAL"_s, 1, 2, 6);
    open();
    choose(Kind::Compra);

    // A single-company installation has no transfer.
    hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
    click(u"Transfere"_s);
    EXPECT_EQ(lastMessage(), u"JOAO esta opção só pode ser usada se você usar Multi-Empresa."_s);
    EXPECT_FALSE(shown(u"PnTransfere"_s));
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);

    click(u"Transfere"_s);
    ASSERT_TRUE(shown(u"PnTransfere"_s)) << qPrintable(lastMessage());
    // For a purchase the exit company is the document's own and is locked, while the entry company
    // is picked. The sale test has this same box enabled, and there it names the destination.
    auto* exitCompany = in<QComboBox>(u"PnTransfere"_s, u"CbEmpresaTransfere"_s);
    EXPECT_EQ(exitCompany->currentText(), u"LOJA"_s);
    EXPECT_FALSE(exitCompany->isEnabled());
    EXPECT_EQ(in<QLineEdit>(u"PnTransfere"_s, u"EdFornecedorEntrada"_s)->text(), u"ATACADO"_s);
    pick(in<QComboBox>(u"PnTransfere"_s, u"CbEmpresaEntrada"_s), u"FILIAL"_s);
    typeInto(in<QComboBox>(u"PnTransfere"_s, u"CfopTransfere"_s), u"5949"_s);
    shot(u"estoquesaida-transfere.png"_s);

    // The entry company lacks P2: nothing moves.
    in<QPushButton>(u"PnTransfere"_s, u"TransfereSiga"_s)->click();
    EXPECT_EQ(lastMessage(), u"O Produto de Código=P2 não existe para a Empresa FILIAL"_s);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"2"_s);

    // A zero balance is enough: the transfer asks that the product exist in the entry company, not
    // that it have stock there. The button is pressed by the Return key this time.
    product(u"P2"_s, u"FILIAL"_s, 0, 0, 0);
    QTest::keyClick(in<QPushButton>(u"PnTransfere"_s, u"TransfereSiga"_s), Qt::Key_Return);
    // One transfer writes two documents, an exit of type 5 in LOJA and an entry of type 4 in
    // FILIAL, told apart here by type because their numbers are not known beforehand.
    const QString exitNumber = value(u"select numero from venda where tipo='5'"_s);
    const QString entryNumber = value(u"select numero from venda where tipo='4'"_s);
    EXPECT_TRUE(exitNumber.startsWith(u"SI-"_s)) << qPrintable(lastMessage());
    EXPECT_TRUE(entryNumber.startsWith(u"EI-"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(lastMessage(), u"Transferência Efetivada com Sucesso Saída Interna Gerada com Número ("_s + exitNumber + u")"_s);
    EXPECT_FALSE(shown(u"PnTransfere"_s));
    EXPECT_EQ(rows(u"select tipo,empresa,cliente,natureza,total+0,operador from venda where numero<>'CP-1' order by tipo"_s),
              (QStringList{u"4 FILIAL ATACADO 5949 50 JOAO"_s, u"5 LOJA ATACADO 5949 50 JOAO"_s}));
    // The purchase keeps the exit's number, not the entry's. The refusal at the end of the test
    // quotes this same number.
    EXPECT_EQ(value(u"select placa from venda where numero='CP-1'"_s), exitNumber);
    EXPECT_TRUE(value(u"select observacao from venda where numero='CP-1'"_s).startsWith(u"Transferido Para [FILIAL "_s + exitNumber));
    EXPECT_EQ(rows(u"select numero,empresa,tipo,codigo,qtde+0 from vendadet where numero<>'CP-1' order by tipo,codigo"_s),
              (QStringList{entryNumber + u" FILIAL 4 P1 3"_s, entryNumber + u" FILIAL 4 P2 2"_s, exitNumber + u" LOJA 5 P1 3"_s,
                           exitNumber + u" LOJA 5 P2 2"_s}));
    // Each quantity leaves one company and enters the other, at the first
    // one's cost; the average is the mean of that cost and the old one.
    EXPECT_EQ(rows(u"select codigo,empresa,saldo+0,precocusto+0,customedio+0 from estoque order by codigo,empresa"_s),
              (QStringList{u"P1 FILIAL 4 4 5"_s, u"P1 LOJA 7 4 4"_s, u"P2 FILIAL 2 8 4"_s, u"P2 LOJA 3 8 8"_s}));

    // Once only.
    click(u"Transfere"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, esta Saída Interna já Gerou uma Entrada Interna = "_s + exitNumber + u" !!!"_s);
    EXPECT_FALSE(shown(u"PnTransfere"_s));
}

TEST_F(DocumentTransfer, ASaleEntersTheChosenCompanyWithItsSerials)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=20"_s, u"nf='123'"_s});
    // The product on two lines: its serials enter once.
    for (int i = 0; i < 2; ++i)
        line(u"VN-1"_s, u"P1"_s, {u"unidade='UN'"_s, u"acrescimo=5"_s, u"vlacrescimo=0.5"_s, u"sittrib='060'"_s});
    exec(u"update vendadet set qtde=2,total=20"_s);
    // S3 belongs to another sale, VN-2, and must stay out of the entry although its product and
    // company are the same.
    exec(u"insert into serievn (empresa,numero,codigo,codigobarra) values ('LOJA','VN-1','P1','S1'),('LOJA','VN-1','P1','S2'),"
         "('LOJA','VN-2','P1','S3')"_s);
    product(u"P1"_s, u"LOJA"_s, 10);
    open();
    choose(Kind::Venda);
    click(u"Transfere"_s);
    ASSERT_TRUE(shown(u"PnTransfere"_s)) << qPrintable(lastMessage());
    auto* company = in<QComboBox>(u"PnTransfere"_s, u"CbEmpresaTransfere"_s);
    EXPECT_TRUE(company->isEnabled());
    EXPECT_FALSE(shown(u"EdFornecedorEntrada"_s));
    EXPECT_EQ(in<QLineEdit>(u"PnTransfere"_s, u"EdClienteSaida"_s)->text(), u"CLIENTE A"_s);
    auto* go = in<QPushButton>(u"PnTransfere"_s, u"TransfereSiga"_s);

    // The refusals come in order: first the destination equal to the origin, then the product
    // missing from the destination. Each is cleared before the next attempt, with the panel still
    // open.
    pick(company, u"LOJA"_s);
    go->click();
    EXPECT_EQ(lastMessage(), u"JOAO a Empresa destino não pode ser igual a Empresa Origem."_s);
    pick(company, u"FILIAL"_s);
    go->click();
    EXPECT_EQ(lastMessage(), u"O Produto de Código=P1 não existe para a Empresa FILIAL"_s);
    product(u"P1"_s, u"FILIAL"_s, 1);
    // A statement that fails midway leaves nothing behind.
    exec(u"create trigger serie_fora before insert on serie for each row signal sqlstate '45000' set message_text='fora'"_s);
    go->click();
    exec(u"drop trigger serie_fora"_s);
    EXPECT_TRUE(lastMessage().startsWith(u"JOAO, a transferência não foi gravada, nada foi alterado"_s)) << qPrintable(lastMessage());
    // These are strings joined, not numbers added: 1 sale, 2 lines, 0 purchase serials and an
    // empty placa read as 120. An entry left half written would change one of the digits, and a
    // link left on the sale would lengthen the text.
    EXPECT_EQ(value(u"select count(*) from venda"_s) + value(u"select count(*) from vendadet"_s)
                  + value(u"select count(*) from seriecp"_s) + value(u"select coalesce(placa,'') from venda"_s),
              u"120"_s);
    EXPECT_EQ(value(u"select saldo+0 from estoque where empresa='FILIAL'"_s), u"1"_s);
    // The trigger is gone by now, so the same button with the same choices goes through. A failed
    // attempt must leave the panel fit for another try.
    go->click();
    const QString entry = value(u"select numero from venda where tipo='4'"_s);
    EXPECT_EQ(lastMessage(), u"Transferência Efetivada com Sucesso Entrada Interna Gerada com Número ("_s + entry + u")"_s);
    EXPECT_EQ(rows(u"select empresa,cliente,nf from venda where tipo='4'"_s), QStringList{u"FILIAL CLIENTE A 123"_s});
    // The two lines of P1 are copied as two lines, not merged into one of 4, and keep their
    // surcharge and tax code.
    EXPECT_EQ(rows(u"select empresa,tipo,qtde+0,total+0,acrescimo+0,vlacrescimo+0,sittrib from vendadet where numero="_s + db::quote(entry)),
              (QStringList{u"FILIAL 4 2 20 5 0,5 060"_s, u"FILIAL 4 2 20 5 0,5 060"_s}));
    for (const char* table : {"seriecp", "serie"})
        EXPECT_EQ(rows(u"select empresa,numero,codigo,codigobarra from "_s + QString::fromLatin1(table) + u" order by codigobarra"_s),
                  (QStringList{u"FILIAL "_s + entry + u" P1 S1"_s, u"FILIAL "_s + entry + u" P1 S2"_s}))
            << table;
    // The sale's own company keeps its stock.
    EXPECT_EQ(rows(u"select empresa,saldo+0 from estoque order by empresa"_s), (QStringList{u"FILIAL 5"_s, u"LOJA 10"_s}));
    EXPECT_EQ(value(u"select placa from venda where numero='VN-1'"_s), entry);
}

TEST_F(DocumentTransfer, AClonedQuoteKeepsItsLinesWholeAndItsTotal)
{
    // Quotes are kept in os and osdet, not in venda and vendadet. The total fits the lines set
    // below: 100+50-15=135.
    document(u"OR-1"_s, u"3"_s, u"2026-12-14"_s, {u"total=135"_s, u"descontototal=15"_s}, u"os"_s);
    line(u"OR-1"_s, u"P1"_s, {u"tipo='3'"_s}, u"osdet"_s);
    line(u"OR-1"_s, u"P2"_s, {u"tipo='3'"_s}, u"osdet"_s);
    // The doubled apostrophe stores a single one, so copying the description fails if its text is
    // put into SQL unquoted.
    exec(u"update osdet set total=100,descricao='CAIXA D''AGUA' where codigo='P1'"_s);
    exec(u"update osdet set total=50 where codigo='P2'"_s);
    const QString copy = cloned(Kind::Orcamento, u"os"_s, u"OR-1"_s);
    EXPECT_TRUE(copy.startsWith(u"OR-"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(lastMessage(), u"Orçamento (OR-1) Clonado para ("_s + copy + u")"_s);
    EXPECT_EQ(rows(u"select cliente,total+0,descontototal+0,operador from os where numero="_s + db::quote(copy)),
              QStringList{u"CLIENTE A 135 15 JOAO"_s});
    EXPECT_EQ(rows(u"select codigo,descricao,total+0,empresa,tipo from osdet where numero="_s + db::quote(copy) + u" order by codigo"_s),
              (QStringList{u"P1 CAIXA D'AGUA 100 LOJA 3"_s, u"P2 PRODUTO P2 50 LOJA 3"_s}));
    // A surcharge stays in the copy's total; "NAO" copies nothing.
    exec(u"update os set acrescimototal=10 where numero='OR-1'"_s);
    // The row was changed directly in the database, so the list is reopened to read it. It now
    // holds two quotes, and OR-1 has to be made the current one before cloning.
    screen->AbrirSql(screen->listOrder);
    screen->documentModule().Venda().locate(u"NUMERO"_s, {u"OR-1"_s});
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"BtClonar"_s);
    // The source's stored total is still 135, so 145 can come only from the new copy:
    // 100+50-15+10.
    EXPECT_EQ(value(u"select max(total+0) from os"_s), u"145"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    click(u"BtClonar"_s);
    EXPECT_EQ(value(u"select count(*) from os"_s), u"3"_s);
}

// A consignment's copy is goods out at the customer as much as its source:
// it takes them from stock as its lines hold them, so that deleting it
// gives back what it took and no more.
TEST_F(DocumentTransfer, AClonedConsignmentTakesItsGoodsFromStock)
{
    exec(u"delete from unidade"_s);
    // One CX stands for 12 UN, so a line's quantity has to be multiplied by its unit's relation
    // before it leaves stock.
    exec(u"insert into unidade (descricao,relacao) values ('UN',1),('CX',12)"_s);
    product(u"P1"_s, u"LOJA"_s, 8);
    product(u"P2"_s, u"LOJA"_s, 30);
    product(u"S"_s, u"LOJA"_s, 0);
    // A service has no stock to take: its balance must stay at 0 where a product's would drop to
    // -1.
    exec(u"update estoque set tipoproduto='Serviço' where codigo='S'"_s);
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=40"_s});
    line(u"VC-1"_s, u"P1"_s, {u"tipo='A'"_s, u"unidade='UN'"_s});
    line(u"VC-1"_s, u"P2"_s, {u"tipo='A'"_s, u"unidade='CX'"_s});
    line(u"VC-1"_s, u"S"_s, {u"tipo='A'"_s, u"unidade='UN'"_s});
    exec(u"update vendadet set qtde=2 where codigo='P1'"_s);
    const QString copy = cloned(Kind::VendaConsignada, u"venda"_s, u"VC-1"_s);
    EXPECT_EQ(lastMessage(), u"Venda Consignada (VC-1) Clonada para ("_s + copy + u")"_s);
    EXPECT_EQ(rows(u"select codigo,qtde+0 from vendadet where numero="_s + db::quote(copy) + u" order by codigo"_s),
              (QStringList{u"P1 2"_s, u"P2 1"_s, u"S 1"_s}));
    // P1 gives 8-2=6 and P2 gives 30-1*12=18, although the copied line of P2 still says 1, in its
    // own unit.
    EXPECT_EQ(rows(u"select codigo,saldo+0 from estoque order by codigo"_s), (QStringList{u"P1 6"_s, u"P2 18"_s, u"S 0"_s}));
}

TEST_F(DocumentTransfer, TheFreightBecomesAPaidOrAPayableRow)
{
    document(u"CP-1"_s, u"2"_s, u"2026-12-14"_s, {u"cliente='ATACADO'"_s});
    // The rights are added before the screen opens, since this test edits and saves the purchase,
    // which the fixture's own list does not cover.
    hub().ListaDireitos << u"compraalterar"_s << u"compravalor"_s << u"compramudaantigo"_s << u"compraincluir"_s;
    open();
    choose(Kind::Compra);
    // Saving a freight on the document offers the panel.
    QLineEdit* freight = totalEdit(*screen, u"DbFrete"_s);
    freight->setFocus();
    freight->selectAll();
    QTest::keyClicks(freight, u"30"_s);
    QTest::keyClick(freight, Qt::Key_Return);
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"Gravar"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Deseja Lançar o valor do Frete para Contas a Pagar ?"_s);
    EXPECT_TRUE(shown(u"PnFrete"_s));
    EXPECT_EQ(in<QLineEdit>(u"PnFrete"_s, u"Valor"_s)->text(), u"30,00"_s);
    QTest::keyClick(in<QLineEdit>(u"PnFrete"_s, u"Valor"_s), Qt::Key_Escape);
    EXPECT_FALSE(shown(u"PnFrete"_s));
    const struct {
        // Digits typed into the payment date; empty means the freight is not yet paid.
        const char* paidOn;
        const char* account;
        const char* expected;  // the row written, or the message
    } cases[] = {
        {"14122026", "", "A Conta de Saque não pode ficar em Branco."},
        {"14122026", "CAIXA", "3 30 30 14/12/26 CAIXA SIM"},
        {"", "", "1 30     NÃO"},
    };
    for (const auto& c : cases) {
        // Cases share one document number, so the row of the case before has to go first. The
        // panel is then opened by calling FretePagar directly, without saving the purchase again.
        exec(u"delete from recpag"_s);
        screen->FretePagar(30, u"Pagamento Frete Doc.: CP-1"_s);
        ASSERT_TRUE(shown(u"PnFrete"_s));
        EXPECT_EQ(in<QComboBox>(u"PnFrete"_s, u"FornecedorFrete"_s)->currentText(), u"ATACADO"_s);
        EXPECT_EQ(in<QLineEdit>(u"PnFrete"_s, u"HistoricoFrete"_s)->text(), u"Pagamento Frete Doc.: CP-1"_s);
        EXPECT_EQ(in<QLineEdit>(u"PnFrete"_s, u"Valor"_s)->text(), u"30,00"_s);
        auto* paid = in<QLineEdit>(u"PnFrete"_s, u"PagamentoFrete"_s);
        paid->setFocus();
        paid->setCursorPosition(0);
        QTest::keyClicks(paid, QString::fromLatin1(c.paidOn));
        if (*c.account)
            pick(in<QComboBox>(u"PnFrete"_s, u"ContaFrete"_s), QString::fromLatin1(c.account));
        // Checked in each case, yet the unpaid one is expected to be written as NÃO: without a
        // payment date the row is of type 1, whatever this button says.
        in<QRadioButton>(u"PnFrete"_s, u"ConciliadoFrete"_s)->setChecked(true);
        // string_view compares the characters; a plain == between two char pointers would compare
        // addresses.
        if (c.paidOn == std::string_view("14122026") && !*c.account)
            shot(u"estoquesaida-frete.png"_s);
        in<QPushButton>(u"PnFrete"_s, u"SigaFrete"_s)->click();
        const QStringList written = rows(u"select tipo,valorprevisto+0,valorreal+0,datapagamento,"
                                         "clienteconta,conciliado from recpag where documento='CP-1-FR' and cliente='ATACADO'"_s);
        // The word Conta marks an expected message; the expected rows do not contain it. A refusal
        // writes nothing and leaves the panel open for correction.
        if (QString::fromUtf8(c.expected).contains(u"Conta"_s)) {
            EXPECT_EQ(lastMessage(), QString::fromUtf8(c.expected));
            EXPECT_TRUE(written.isEmpty());
            EXPECT_TRUE(shown(u"PnFrete"_s));
            continue;
        }
        EXPECT_EQ(written.join(u'|'), QString::fromUtf8(c.expected)) << c.paidOn;
        EXPECT_FALSE(shown(u"PnFrete"_s));
    }
    // The amount typed with a point: the point is the decimal comma.
    exec(u"delete from recpag"_s);
    screen->FretePagar(30, u"Pagamento Frete Doc.: CP-1"_s);
    ASSERT_TRUE(shown(u"PnFrete"_s));
    // Read as 50 and a half, not 505. The expected text shows a comma because that is how a
    // fraction is read back.
    in<QLineEdit>(u"PnFrete"_s, u"Valor"_s)->setText(u"50.5"_s);
    in<QPushButton>(u"PnFrete"_s, u"SigaFrete"_s)->click();
    EXPECT_EQ(rows(u"select valorprevisto+0 from recpag where documento='CP-1-FR'"_s), QStringList{u"50,5"_s});
}

TEST_F(DocumentTransfer, ARemittanceCopiesEveryLineOnce)
{
    // The preset placa makes the sale look already remitted, which the second refusal needs. The
    // converte mark on P1 must not keep that line out of the remittance.
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s, u"placa='X'"_s});
    line(u"VN-1"_s, u"P1"_s, {u"converte='*'"_s});
    line(u"VN-1"_s, u"P2"_s, {u"lote='L1'"_s});
    open();
    choose(Kind::Venda);
    const auto remit = [&] {
        click(u"Converter"_s);
        ASSERT_TRUE(shown(u"PnConverter"_s)) << qPrintable(lastMessage());
        // findText gives -1 for an unknown text, which would leave no choice selected; the
        // assertion after it catches that.
        conversionOf(*screen).choices().setCurrentIndex(conversionOf(*screen).choices().findText(u"Venda -> Simples Remessa"_s));
        ASSERT_EQ(conversionOf(*screen).choices().currentText(), u"Venda -> Simples Remessa"_s);
        screen->findChild<QPushButton*>(u"SigaConverter"_s)->click();
    };
    // The CFOP comes first, before the document's own link is looked at.
    remit();
    EXPECT_EQ(lastMessage(), u"JOAO, CFOP da nota destino tem que ser Preenchido !!!"_s);
    pick(&conversionOf(*screen).cfop(), u"5949"_s);
    shot(u"estoquesaida-remessa.png"_s);
    screen->findChild<QPushButton*>(u"SigaConverter"_s)->click();
    EXPECT_EQ(lastMessage(), u"JOAO, já existe uma Nota de Remessa emitida para Esta Nota !!! veja o Número do Objeto !!!"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"2"_s);
    // Clearing the link allows the remittance, but the open list still holds the old value until
    // AbrirSql reads it again. No CFOP is picked this time, and 5949 is still expected from the
    // earlier choice.
    exec(u"update venda set placa=null"_s);
    screen->AbrirSql(screen->listOrder);
    remit();
    const QString number = value(u"select numero from venda where tipo='S'"_s);
    EXPECT_EQ(lastMessage(), u"Gerado Simples Remessa ("_s + number + u") "_s);
    EXPECT_EQ(rows(u"select empresa,cliente,natureza,total+0,operador from venda where tipo='S'"_s),
              QStringList{u"LOJA CLIENTE A 5949 30 JOAO"_s});
    // The copies take type S and keep the lot, while the sale's own lines stay as they were, with
    // an empty type.
    EXPECT_EQ(rows(u"select numero,codigo,tipo,coalesce(lote,''),qtde+0 from vendadet order by numero,codigo"_s),
              (QStringList{number + u" P1 S  1"_s, number + u" P2 S L1 1"_s, u"VN-1 P1   1"_s, u"VN-1 P2  L1 1"_s}));
    EXPECT_EQ(value(u"select placa from venda where numero='VN-1'"_s), number);
    EXPECT_FALSE(shown(u"PnConverter"_s));
}

TEST_F(DocumentTransfer, ASaleIsDispatchedOnce)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=30"_s, u"nf='55'"_s});
    for (const char* code : {"P1", "P2", "P3"})
        line(u"VN-1"_s, QString::fromLatin1(code), {u"unidade='UN'"_s, u"data='2026-12-14'"_s});
    open();
    choose(Kind::Venda);
    ASSERT_TRUE(shown(u"BtExpedicao"_s));
    ui::MessageBoxScript::queue(u"NAO"_s);
    click(u"BtExpedicao"_s);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"BtExpedicao"_s);
    const QString number = value(u"select numero from venda where tipo='E'"_s);
    EXPECT_TRUE(number.startsWith(u"EX-"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(lastMessage(), u"JOAO A Venda Foi Enviada para Expedição com Sucesso !!!"_s);
    // The dispatch has a total of 0 although its three lines keep 10 each. Its placa holds the
    // sale's number and the sale's placa holds the dispatch's, so the link runs both ways.
    EXPECT_EQ(rows(u"select total+0,placa,nf,cliente,empresa,data from venda where tipo='E'"_s),
              QStringList{u"0 VN-1 55 CLIENTE A LOJA 14/12/26"_s});
    EXPECT_EQ(rows(u"select codigo,tipo,qtde+0,total+0,unidade from vendadet where numero="_s + db::quote(number) + u" order by codigo"_s),
              (QStringList{u"P1 E 1 10 UN"_s, u"P2 E 1 10 UN"_s, u"P3 E 1 10 UN"_s}));
    EXPECT_EQ(value(u"select placa from venda where numero='VN-1'"_s), number);
    // No answer is queued for this click: the link found on the sale is expected to stop it with a
    // message.
    click(u"BtExpedicao"_s);
    EXPECT_EQ(lastMessage(), u"JOAO esta Venda já foi Eviada para a Expedição !!!"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='E'"_s), u"1"_s);
}

}  // namespace document_test
