// Converting quotes and supplier orders into other documents from the
// document screen's conversion panel.
#include "document_fixture.h"
#include "platform/db/crashpoint.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/sqlhelpers.h"
#include "refusedrows.h"
#include "spawnself.h"
#include <QFile>
#include <csignal>
#include <string_view>
#include <QCheckBox>
#include <QComboBox>

namespace document_test {

class DocumentConversion : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        for (const char* t : {"unidade", "serie", "contador"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QString::fromLatin1(t) + u" limit 0"_s, false));
        }
        exec(u"delete from unidade"_s);
        exec(u"insert into unidade (descricao,relacao) values ('UN',1)"_s);
        exec(u"insert into cliente (fantasia,nome,empresa,limitecredito) values ('CLIENTE A','CLIENTE A','LOJA',0)"_s);
        hub().ListaDireitos << u"orcamentoconverter"_s << u"pedidofornver"_s;
    }
    void TearDown() override
    {
        hub().ZivaraLocal.execute(u"update configgrl set PagamentoForma=null"_s);
        DocumentTest::TearDown();
    }
    static void product(const QString& code, double balance)
    {
        exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto,unidade,saldo) values ("_s + db::quote(code)
             + u",'LOJA',"_s + db::quote(u"PRODUTO "_s + code) + u",'Produto','UN',"_s + QString::number(balance) + u')');
    }
    static QString balance(const QString& code) { return QString::number(value(u"select saldo from estoque where codigo="_s + db::quote(code)).toDouble()); }
    static QString today(int days = 0) { return QDate::currentDate().addDays(days).toString(u"yyyy-MM-dd"_s); }
    // A quote of the lines "code qtde price [altura]".
    static void quote(const QString& number, const QStringList& lines)
    {
        document(number, u"3"_s, u"2026-12-14"_s, {u"total=100"_s}, u"os"_s);
        for (const QString& l : lines) {
            const QStringList p = l.split(u' ');
            line(number, p[0], {u"unidade='UN'"_s, u"altura="_s + p.value(3, u"0"_s)}, u"osdet"_s);
            exec(u"update osdet set qtde="_s + p[1] + u",precovenda="_s + p[2] + u",total="_s + p[1] + u'*' + p[2]
                 + u" where numero="_s + db::quote(number) + u" and codigo="_s + db::quote(p[0]));
        }
    }
    // Ledger rows of a party, each "documento tipo valorprevisto" with its
    // document and due dates that many days from today.
    struct LedgerRow {
        const char* row;
        int issued, due;
    };
    static void ledgerRows(const QString& party, std::initializer_list<LedgerRow> rows)
    {
        for (const LedgerRow& r : rows) {
            const QStringList p = QString::fromLatin1(r.row).split(u' ');
            exec(u"insert into recpag (documento,cliente,empresa,tipo,valorprevisto,datadocumento,datavencimento) values ("_s
                 + db::quote(p[0]) + u","_s + db::quote(party) + u",'LOJA',"_s + db::quote(p[1]) + u","_s + p[2] + u",'"_s
                 + today(r.issued) + u"','"_s + today(r.due) + u"')"_s);
        }
    }
    // Opens the panel on the current document and runs the conversion.
    void convert(const QString& choice, bool keep = false)
    {
        click(u"Converter"_s);
        ASSERT_TRUE(shown(u"PnConverter"_s)) << qPrintable(lastMessage());
        const int at = conversionOf(*screen).choices().findText(choice);
        ASSERT_GE(at, 0) << qPrintable(choice);
        conversionOf(*screen).choices().setCurrentIndex(at);
        conversionOf(*screen).keepQuote().setChecked(keep);
        screen->findChild<QPushButton*>(u"SigaConverter"_s)->click();
    }
    // The current quote converted into a sale: the sale's number.
    QString convertedToSale()
    {
        open();
        choose(Kind::Orcamento);
        convert(u"Orçamento -> Venda"_s);
        return value(u"select numero from venda"_s);
    }
    static QStringList rows(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        EXPECT_TRUE(q.open(sql)) << qPrintable(sql);
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList r;
            for (int i = 0; i < q.fieldCount(); ++i)
                r << (q.fieldDef(i).name.contains(u"DATA"_s, Qt::CaseInsensitive) ? q.field(i).asDate().toString(u"yyyy-MM-dd"_s)
                                                                                   : q.field(i).asString());
            out << r.join(u' ');
        }
        return out;
    }
};

TEST_F(DocumentConversion, AQuoteBecomesASaleWithItsStockAndLedgerRows)
{
    quote(u"OR-1"_s, {u"P1 2 10"_s, u"P2 1 5"_s});
    product(u"P1"_s, 10);
    product(u"P2"_s, 5);
    ledgerRows(u"CLIENTE A"_s, {{"OR-1-F01 2 25", -10, -7}});
    open();
    choose(Kind::Orcamento);
    convert(u"Orçamento -> Venda"_s);
    const QString sale = value(u"select numero from venda"_s);
    EXPECT_TRUE(sale.startsWith(u"VN-"_s)) << qPrintable(sale);
    EXPECT_EQ(lastMessage(), u"Orçamento (OR-1) Convertido para ("_s + sale + u")"_s);
    // The copies' tax warning (the customer has no state) is said once,
    // after the write, not once per line while it stood open.
    EXPECT_EQ(messages().filter(u"não está Cadastrado"_s).size(), 1) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(rows(u"select tipo,cliente,total+0 from venda"_s), QStringList{u"1 CLIENTE A 25"_s});
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0,tipo from vendadet order by codigo"_s),
              (QStringList{u"P1 2 20 1"_s, u"P2 1 5 1"_s}));
    EXPECT_EQ(balance(u"P1"_s), u"8"_s);
    EXPECT_EQ(balance(u"P2"_s), u"4"_s);
    EXPECT_EQ(value(u"select count(*) from os"_s) + value(u"select count(*) from osdet"_s), u"00"_s);
    // The instalment is renumbered and due as long after today as it was
    // after its document date; no second receivable is added.
    EXPECT_EQ(rows(u"select documento,tipo,datadocumento,datavencimento from recpag"_s),
              QStringList{sale + u"-F01 2 "_s + today() + u' ' + today(3)});
    EXPECT_FALSE(shown(u"PnConverter"_s));
}

TEST_F(DocumentConversion, PartOfALineOrAKeptQuoteLeavesTheQuote)
{
    quote(u"OR-1"_s, {u"P1 10 3 4"_s, u"P2 1 5"_s});
    product(u"P1"_s, 100);
    product(u"P2"_s, 100);
    open();
    choose(Kind::Orcamento);
    convert(u"Orçamento -> Venda"_s);
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0 from vendadet"_s), QStringList{u"P1 4 12"_s});
    EXPECT_EQ(rows(u"select codigo,qtde+0,altura+0 from osdet order by codigo"_s), (QStringList{u"P1 6 0"_s, u"P2 1 0"_s}));
    EXPECT_EQ(value(u"select count(*) from os"_s), u"1"_s);
    EXPECT_EQ(balance(u"P1"_s), u"96"_s);
    // Kept whole: the quote stands as it was, each line copied once.
    convert(u"Orçamento -> Pedido"_s, true);
    EXPECT_EQ(rows(u"select codigo,qtde+0 from vendadet where numero like 'PD-%' order by codigo"_s),
              (QStringList{u"P1 6"_s, u"P2 1"_s}));
    EXPECT_EQ(rows(u"select codigo,qtde+0,altura+0 from osdet order by codigo"_s), (QStringList{u"P1 6 0"_s, u"P2 1 0"_s}));
    EXPECT_EQ(value(u"select count(*) from os"_s), u"1"_s);
}

// Converted in part, a quote gives the new document the converted lines'
// money, with its share of the discount, the surcharge and the instalments,
// and the batch of each line; the quote keeps the rest.
TEST_F(DocumentConversion, APartConvertedTakesItsShareOfTheMoneyAndLeavesTheRest)
{
    quote(u"OR-1"_s, {u"P1 10 3 4"_s, u"P2 1 10"_s});
    exec(u"update os set total=38,descontototal=4,acrescimototal=2"_s);
    exec(u"update osdet set lote='L1' where codigo='P1'"_s);
    product(u"P1"_s, 100);
    product(u"P2"_s, 100);
    exec(u"insert into validade (Empresa,Codigo,Lote,Saldo) values ('LOJA','P1','L1',10)"_s);
    ledgerRows(u"CLIENTE A"_s, {{"OR-1-F01 2 12.67", -10, -7}, {"OR-1-F02 2 12.67", -10, 20}, {"OR-1-F03 2 12.66", -10, 50}});
    const QString sale = convertedToSale();
    ASSERT_TRUE(sale.startsWith(u"VN-"_s)) << qPrintable(lastMessage());
    // 12 of the 40 in goods: 30% of the discount and of the surcharge.
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0,lote from vendadet"_s), QStringList{u"P1 4 12 L1"_s});
    EXPECT_EQ(rows(u"select total+0,descontototal+0,acrescimototal+0 from venda"_s), QStringList{u"11,4 1,2 0,6"_s});
    EXPECT_EQ(rows(u"select total+0,descontototal+0,acrescimototal+0 from os"_s), QStringList{u"26,6 2,8 1,4"_s});
    EXPECT_EQ(rows(u"select codigo,qtde+0,altura+0,total+0 from osdet order by codigo"_s),
              (QStringList{u"P1 6 0 18"_s, u"P2 1 0 10"_s}));
    EXPECT_EQ(value(u"select saldo+0 from validade"_s), u"6"_s);
    // Each instalment gives the sale its share, moved to today as a whole
    // one would be; the last share takes what the rounding left.
    EXPECT_EQ(rows(u"select documento,tipo,valorprevisto+0,datavencimento from recpag order by documento"_s),
              (QStringList{u"OR-1-F01 2 8,87 "_s + today(-7), u"OR-1-F02 2 8,87 "_s + today(20), u"OR-1-F03 2 8,86 "_s + today(50),
                           sale + u"-F01 2 3,8 "_s + today(3), sale + u"-F02 2 3,8 "_s + today(30),
                           sale + u"-F03 2 3,8 "_s + today(60)}));
}

// Where the earlier shares rounded up and the last instalment holds little
// or nothing, what the rounding leaves goes to the last row that can take
// it: no share is below nothing nor above its own row, and they still add
// up to the part converted.
TEST_F(DocumentConversion, ThePartsOfTheInstalmentsStayWithinTheirRows)
{
    quote(u"OR-1"_s, {u"P1 2 1.01 1"_s});
    exec(u"update os set total=2.02"_s);
    product(u"P1"_s, 100);
    ledgerRows(u"CLIENTE A"_s, {{"OR-1-F01 2 1.01", -10, -7}, {"OR-1-F02 2 1.01", -10, 20}, {"OR-1-F03 2 0", -10, 50}});
    const QString sale = convertedToSale();
    ASSERT_TRUE(sale.startsWith(u"VN-"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(rows(u"select total+0 from venda"_s), QStringList{u"1,01"_s});
    EXPECT_EQ(rows(u"select documento,valorprevisto+0 from recpag order by documento"_s),
              (QStringList{u"OR-1-F01 0,5"_s, u"OR-1-F02 0,51"_s, u"OR-1-F03 0"_s, sale + u"-F01 0,51"_s, sale + u"-F02 0,5"_s}));
}

// Two workstations converting the same quote: the one that writes second
// finds its lines changed and converts nothing, whether the other took the
// same part or a line whose rest the totals left on the quote are made of.
TEST_F(DocumentConversion, AQuoteConvertedMeanwhileAtAnotherWorkstationIsNotConvertedAgain)
{
    const struct {
        const char* other;  // what the other workstation wrote meanwhile
        QStringList left;
    } cases[] = {{"update osdet set qtde=6,altura=0 where codigo='P1'", {u"P1 6 0"_s, u"P2 1 0"_s}},
                 {"delete from osdet where codigo='P2'", {u"P1 10 4"_s}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        for (const char* t : {"os", "osdet", "venda", "vendadet", "estoque"})
            exec(u"delete from "_s + QString::fromLatin1(t));
        quote(u"OR-1"_s, {u"P1 10 3 4"_s, u"P2 1 5"_s});
        product(u"P1"_s, 100);
        product(u"P2"_s, 100);
        open();
        choose(Kind::Orcamento);
        // Written while this workstation lays out its conversion.
        const QString other = QString::fromLatin1(c.other);
        db::setStepHook([other](const char* step) {
            if (std::string_view(step) == "conversao.inicio")
                exec(other);
        });
        convert(u"Orçamento -> Venda"_s);
        db::setStepHook({});
        EXPECT_TRUE(lastMessage().contains(u"convertidos ou alterados em outra estação"_s)) << qPrintable(lastMessage());
        EXPECT_EQ(value(u"select count(*) from venda"_s) + value(u"select count(*) from vendadet"_s), u"00"_s);
        EXPECT_EQ(rows(u"select codigo,qtde+0,altura+0 from osdet order by codigo"_s), c.left);
        EXPECT_EQ(balance(u"P1"_s), u"100"_s);
    }
}

TEST_F(DocumentConversion, ARefusedConversionWritesNothing)
{
    quote(u"OR-1"_s, {u"P1 2 10"_s, u"P2 1 5"_s});
    product(u"P1"_s, 1);
    product(u"P2"_s, 5);
    open();
    choose(Kind::Orcamento);
    // Short stock.
    convert(u"Orçamento -> Venda"_s);
    EXPECT_EQ(lastMessage(), u"O Produto [PRODUTO P1] não tem saldo suficiente em Estoque Conversão Abortada."_s);
    // A unit the table does not know rolls every line back.
    exec(u"update estoque set saldo=10"_s);
    exec(u"update osdet set unidade='CX' where codigo='P2'"_s);
    convert(u"Orçamento -> Venda"_s);
    EXPECT_TRUE(lastMessage().contains(u"não está Cadastrada na Tabela de Unidades: cadastre-a em Estoque Tabelas › Unidade"_s))
        << qPrintable(lastMessage());
    EXPECT_EQ(value(u"select count(*) from venda"_s) + value(u"select count(*) from vendadet"_s), u"00"_s);
    EXPECT_EQ(balance(u"P1"_s), u"10"_s);
    EXPECT_EQ(value(u"select count(*) from osdet"_s), u"2"_s);
    // Converted meanwhile at another workstation: refused under the lock.
    exec(u"update osdet set unidade='UN'"_s);
    screen->SaidaConverterClick();
    click(u"Converter"_s);
    exec(u"delete from os"_s);
    conversionOf(*screen).choices().setCurrentIndex(conversionOf(*screen).choices().findText(u"Orçamento -> Venda"_s));
    screen->findChild<QPushButton*>(u"SigaConverter"_s)->click();
    EXPECT_TRUE(lastMessage().contains(u"já foi convertido"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_EQ(balance(u"P1"_s), u"10"_s);
}

// A second run of this binary converts a quote of two lines into a sale and
// is killed at the step its parent names.
TEST_F(DocumentConversion, DISABLED_KilledConversionChild)
{
    const QString out = qEnvironmentVariable("ZIVARA_CONVERSION_CHILD");
    if (out.isEmpty())
        GTEST_SKIP() << "run by DocumentConversion.AKilledConversionLeavesTheQuoteOrTheSaleWhole";
    {
        QFile f(out + u"/base"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base().toUtf8());
    }
    quote(u"OR-1"_s, {u"P1 2 10"_s, u"P2 1 5"_s});
    product(u"P1"_s, 10);
    product(u"P2"_s, 5);
    open();
    choose(Kind::Orcamento);
    const QByteArray wanted = qgetenv("ZIVARA_CONVERSION_KILL_AT");
    db::setStepHook([wanted](const char* step) {
        if (wanted == step)
            ::raise(SIGKILL);
    });
    convert(u"Orçamento -> Venda"_s);
    db::setStepHook({});
    // The conversion ended: the parent counts a child that got here as one
    // killed after the commit.
    ::raise(SIGKILL);
}

// Killed at any step of its write, a conversion leaves the quote as it was
// or the sale with its lines and stock and no quote: never a part of each.
TEST_F(DocumentConversion, AKilledConversionLeavesTheQuoteOrTheSaleWhole)
{
    const struct {
        const char* step;
        bool stored;
    } steps[] = {{"conversao.header", false},   {"conversao.lines", false}, {"conversao.ledger", false},
                 {"conversao.cashbook", false}, {"conversao.stock", false}, {"conversao.commit", false},
                 {"conversao.committed", true}, {"", true}};
    // The children run side by side, each on databases of its own.
    const std::vector<QStringList> children = testing_support::killedChildrenOf(
        u"DocumentConversion.DISABLED_KilledConversionChild"_s, u"ZIVARA_CONVERSION"_s, steps);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& c = steps[i];
        SCOPED_TRACE(c.step);
        const QStringList& written = children[i];
        ASSERT_EQ(written.size(), 1) << "the child did not end by the kill";
        const QString in = u" from `"_s + written[0] + u"`."_s;
        EXPECT_EQ(value(u"select concat((select count(*)"_s + in + u"venda where tipo='1'),'|',(select count(*)"_s + in
                        + u"vendadet),'|',(select count(*)"_s + in + u"os),'|',(select count(*)"_s + in + u"osdet))"_s),
                  c.stored ? u"1|2|0|0"_s : u"0|0|1|2"_s);
        EXPECT_EQ(value(u"select group_concat(cast(saldo as double) order by codigo)"_s + in + u"estoque"_s),
                  c.stored ? u"8,4"_s : u"10,5"_s);
        exec(u"drop database `"_s + written[0] + u"`"_s);
        exec(u"drop database if exists `"_s + written[0] + u"tmp`"_s);
    }
}

TEST_F(DocumentConversion, AnUnknownCustomerIsMadeFromItsProspectOrStopsTheConversion)
{
    quote(u"OR-1"_s, {u"P1 1 10"_s});
    exec(u"update os set cliente='NOVO'"_s);
    product(u"P1"_s, 10);
    open();
    choose(Kind::Orcamento);
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"Converter"_s);
    EXPECT_TRUE(lastMessage().contains(u"O cliente [NOVO] não existe no cadastro de Clientes Potencial"_s)) << qPrintable(lastMessage());
    EXPECT_FALSE(shown(u"PnConverter"_s));
    exec(u"insert into clipot (fantasia,nome) values ('NOVO','NOVO LTDA')"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    click(u"Converter"_s);
    EXPECT_TRUE(shown(u"PnConverter"_s)) << qPrintable(lastMessage());
    testing_support::keepPicture(screen.get(), u"estoquesaida-converter.png"_s);
    EXPECT_EQ(value(u"select count(*) from cliente where fantasia='NOVO'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from clipot"_s), u"0"_s);
}

TEST_F(DocumentConversion, ASupplierOrderBecomesAPurchaseWithItsPayable)
{
    document(u"PF-1"_s, u"9"_s, u"2026-12-14"_s, {u"total=20"_s, u"cliente='ATACADO'"_s});
    line(u"PF-1"_s, u"P1"_s, {u"unidade='UN'"_s});
    exec(u"update vendadet set qtde=2,precovenda=10,total=20"_s);
    exec(u"insert into fornec (fantasia) values ('ATACADO')"_s);
    product(u"P1"_s, 1);
    ledgerRows(u"ATACADO"_s, {{"PF-1-F01 1 20", -2, 5}, {"PF-10-F01 1 20", -2, 5}});
    open();
    choose(Kind::PedidoFornecedor);
    convert(u"Pedido Fornecedor -> Compra"_s);
    const QString purchase = value(u"select numero from venda where tipo='2'"_s);
    EXPECT_TRUE(purchase.startsWith(u"CP-"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(lastMessage(), u"Pedido para Fornecedor (PF-1) Convertido para ("_s + purchase + u")"_s);
    EXPECT_EQ(balance(u"P1"_s), u"3"_s);
    EXPECT_EQ(rows(u"select documento,tipo,datavencimento from recpag order by recno"_s),
              (QStringList{purchase + u"-F01 1 "_s + today(5), u"PF-10-F01 1 "_s + today(5)}));
}

TEST_F(DocumentConversion, ARangeConvertsTheListedQuotesByTheirCounter)
{
    for (const char* n : {"OR-00000003/26", "OR-00000004/26", "OR-00000005/26"})
        quote(QString::fromLatin1(n), {u"P1 1 10"_s});
    product(u"P1"_s, 10);
    open();
    choose(Kind::Orcamento);
    click(u"Converter"_s);
    ASSERT_TRUE(shown(u"PnConverter"_s));
    conversionOf(*screen).choices().setCurrentIndex(conversionOf(*screen).choices().findText(u"Orçamento -> Pedido"_s));
    // Backwards: nothing at all.
    conversionOf(*screen).rangeStart().setText(u"5"_s);
    conversionOf(*screen).rangeEnd().setText(u"3"_s);
    screen->findChild<QPushButton*>(u"SigaConverter"_s)->click();
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_TRUE(messages().isEmpty());
    conversionOf(*screen).rangeStart().setText(u"003"_s);
    conversionOf(*screen).rangeEnd().setText(u"4"_s);
    screen->findChild<QPushButton*>(u"SigaConverter"_s)->click();
    EXPECT_EQ(rows(u"select numero from os"_s), QStringList{u"OR-00000005/26"_s});
    EXPECT_EQ(value(u"select count(*) from venda where numero like 'PD-%'"_s), u"2"_s);
    EXPECT_EQ(conversionOf(*screen).rangeStart().text(), u"3"_s);
    // The range shows no quote message.
    EXPECT_FALSE(messages().join(u'|').contains(u"Convertido"_s)) << qPrintable(messages().join(u'|'));
}

// The quote's ledger rows that cannot be read stop the conversion: the quote
// stays whole with its rows, and no sale nor receivable is written.
TEST_F(DocumentConversion, UnreadLedgerRowsStopTheConversion)
{
    quote(u"OR-1"_s, {u"P1 2 10"_s});
    product(u"P1"_s, 10);
    ledgerRows(u"CLIENTE A"_s, {{"OR-1-F01 2 20", 0, 0}});
    open();
    choose(Kind::Orcamento);
    {
        const testing_support::RefusedRows refused(base(), u"recpag"_s, u"documento like 'OR-1%'"_s, true);
        convert(u"Orçamento -> Venda"_s);
    }
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_EQ(rows(u"select numero from os"_s), QStringList{u"OR-1"_s});
    EXPECT_EQ(rows(u"select documento from recpag"_s), QStringList{u"OR-1-F01"_s});
    EXPECT_EQ(balance(u"P1"_s), u"10"_s);
}

TEST_F(DocumentConversion, AQuoteWithoutInstalmentsGetsOneReceivable)
{
    db::Query local(&hub().ZivaraLocal);
    ASSERT_TRUE(hub().sql().OpenQueryRetrying(local, hub().ZivaraLocal, u"select * from configgrl limit 0,1"_s, false));
    if (local.isEmpty()) {
        ASSERT_TRUE(hub().ZivaraLocal.execute(u"insert into configgrl (PagamentoForma) values (null)"_s).ok);
    }
    ASSERT_TRUE(hub().ZivaraLocal.execute(u"update configgrl set PagamentoForma='DINHEIRO',PagamentoPrincipal='VENDAS',"
                                          "PagamentoSecundario='BALCAO'"_s).ok);
    quote(u"OR-1"_s, {u"P1 2 10"_s});
    exec(u"update os set total=18,descontototal=2 where numero='OR-1'"_s);
    quote(u"OR-2"_s, {u"P1 1 10"_s});
    product(u"P1"_s, 10);
    ledgerRows(u"CLIENTE A"_s, {{"OR-2-F01 2 10", 0, 0}});
    open();
    choose(Kind::Orcamento);
    ASSERT_TRUE(screen->documentModule().Venda().locate(u"NUMERO"_s, {u"OR-1"_s}));
    convert(u"Orçamento -> Venda"_s);
    const QString first = value(u"select numero from venda"_s);
    EXPECT_EQ(rows(u"select documento,tipo,valorprevisto+0,formapagamento,custoprincipal,custosecundario from recpag "
                   "where documento like 'VN-%'"_s),
              QStringList{first + u"-F0 2 18 DINHEIRO VENDAS BALCAO"_s});
    // Its instalment moved along: no second receivable, nothing owed twice.
    ASSERT_TRUE(screen->documentModule().Venda().locate(u"NUMERO"_s, {u"OR-2"_s}));
    convert(u"Orçamento -> Venda"_s);
    EXPECT_EQ(value(u"select count(*) from recpag where documento like '%-F0'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from recpag where documento like 'VN-%-F01'"_s), u"1"_s);
}

TEST_F(DocumentConversion, PreOrdersMergeIntoOneSaleOnce)
{
    for (const char* n : {"PP-1", "PP-2", "PP-3"}) {
        const QString number = QString::fromLatin1(n);
        document(number, u"D"_s, u"2026-12-14"_s, {u"total=10"_s, u"descontototal=1"_s});
        line(number, u"P1"_s, {u"unidade='UN'"_s});
    }
    exec(u"update venda set nf='123' where numero='PP-2'"_s);
    product(u"P1"_s, 10);
    hub().ListaDireitos << u"prepedidover"_s << u"prepedidoconverter"_s;
    open();
    choose(Kind::PrePedido);
    ASSERT_TRUE(screen->documentModule().Venda().locate(u"NUMERO"_s, {u"PP-1"_s}));
    convert(u"Pré-Pedido -> Venda Única"_s);
    const QString sale = value(u"select numero from venda where tipo='1'"_s);
    ASSERT_TRUE(sale.startsWith(u"VN-"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(rows(u"select numero,nf from venda where tipo='D' order by numero"_s),
              (QStringList{u"PP-1 "_s + sale, u"PP-2 123"_s, u"PP-3 "_s + sale}));
    EXPECT_EQ(value(u"select count(*) from vendadet where numero="_s + db::quote(sale)), u"2"_s);
    EXPECT_EQ(rows(u"select total+0,descontototal+0 from venda where tipo='1'"_s), QStringList{u"20 2"_s});
    EXPECT_EQ(balance(u"P1"_s), u"8"_s);
    // Merged once: the pre-order refuses a second merge.
    ASSERT_TRUE(screen->documentModule().Venda().locate(u"NUMERO"_s, {u"PP-1"_s}));
    convert(u"Pré-Pedido -> Venda Única"_s);
    EXPECT_EQ(lastMessage(), u"Este Pré-Pedido ja foi convertido !!!"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='1'"_s), u"1"_s);
}

} // namespace document_test
