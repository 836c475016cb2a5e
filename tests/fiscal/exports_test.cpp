// The Especial tab's text files laid out from small typed rows: each
// record field by field where it matters, and the invariants every file
// keeps (one length per fixed-width file, one ";" count per line).
#include "fiscal/api/txtexports.h"
#include "fiscal/exports/fields.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace fx = fiscal::exports;
using fx::Row;

namespace {

// Positions as the layouts count them: from 1, inclusive.
QString txtSlice(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

void expectTxtWidth(const QStringList& lines, int width)
{
    for (const QString& l : lines)
        EXPECT_EQ(l.length(), width) << l.toStdString();
}

void expectTxtSemicolons(const QStringList& lines, int count)
{
    for (const QString& l : lines)
        EXPECT_EQ(l.count(u';'), count) << l.toStdString();
}

fx::DocumentSet txtDocuments()
{
    fx::DocumentSet set;
    set.documents = {
        {{u"numero"_s, u"V1"_s}, {u"empresa"_s, u"Loja"_s}, {u"tipo"_s, u"1"_s}, {u"nf"_s, u"1.234"_s},
         {u"cliente"_s, u"JOSE"_s}, {u"natureza"_s, u"6.102"_s}, {u"data"_s, QDate(2007, 3, 5)}, {u"total"_s, 300.0}},
        // An order with an NF goes, one without does not; a purchase is
        // not a sale.
        {{u"numero"_s, u"V2"_s}, {u"empresa"_s, u"Loja"_s}, {u"tipo"_s, u"6"_s}, {u"nf"_s, u""_s},
         {u"cliente"_s, u"JOSE"_s}, {u"data"_s, QDate(2007, 3, 5)}},
        {{u"numero"_s, u"V3"_s}, {u"empresa"_s, u"Loja"_s}, {u"tipo"_s, u"2"_s}, {u"nf"_s, u"9"_s},
         {u"cliente"_s, u"FORN"_s}, {u"data"_s, QDate(2007, 3, 5)}},
    };
    const Row taxed{{u"codigo"_s, u"789"_s}, {u"descricao"_s, u"OLEO"_s}, {u"unidade"_s, u"UN"_s},
                    {u"qtde"_s, 2.0}, {u"precovenda"_s, 100.0}, {u"total"_s, 200.0}, {u"icms"_s, 17.0},
                    {u"natureza"_s, u"5102"_s}, {u"sittrib"_s, u"000"_s}};
    Row exempt = taxed;
    exempt[u"icms"_s] = 0.0;
    exempt[u"natureza"_s] = u""_s;
    exempt[u"total"_s] = 100.0;
    exempt[u"icmssubstituicao"_s] = 10.0;
    for (const char* n : {"V1", "V2", "V3"})
        set.lines.insert(fx::linesKey(QString::fromLatin1(n), u"Loja"_s), {taxed, exempt});
    // A CGC without a company number: the CPF stands for it.
    set.customers.insert(u"JOSE"_s, {{u"cgc"_s, u"00000000/0000-00"_s}, {u"cpf"_s, u"123.456.789-09"_s},
                                     {u"uf"_s, u"SP"_s}, {u"cidade"_s, u"  Campinas do Sul "_s}});
    set.suppliers.insert(u"FORN"_s, {{u"cgc"_s, u"33.444.555/0001-81"_s}, {u"inscricaoestadual"_s, u"110.042"_s},
                                     {u"uf"_s, u"PR"_s}});
    return set;
}

} // namespace

TEST(TxtFields, RatesAndInvoiceNumbers)
{
    const std::pair<double, const char*> rates[] = {{4.5, "04.00"}, {12, "12.00"}, {17, "17.00"}, {7, "07.00"},
                                                    {0, "00.00"}, {-1, "00.00"}, {250, "99.00"}};
    for (const auto& [rate, text] : rates)
        EXPECT_EQ(fx::fields::rate(rate), QString::fromLatin1(text)) << rate;
    const std::pair<const char*, qint64> numbers[] = {{"1.234", 1234}, {"12/3", 123}, {"abc", 0}, {"", 0}, {"007", 7}};
    for (const auto& [text, n] : numbers)
        EXPECT_EQ(fx::fields::wholeNumber(QString::fromLatin1(text)), n) << text;
    EXPECT_EQ(fx::fields::digits(u"12.345.678/0001-95"_s), u"12345678000195"_s);
    EXPECT_EQ(fx::fields::digits(u"Isento"_s), u"Isento"_s);
    EXPECT_EQ(fx::fields::fixed(1234.5, 11, 2, 2), u"00000001234.50"_s);
    // The third decimal is cut, not rounded.
    EXPECT_EQ(fx::fields::fixed(1.239, 10, 3, 2), u"0000000001.23"_s);
}

TEST(ProSoft, SalesLinesCarryTheirCfopAndTaxAndTheDocumentItsTotals)
{
    const fx::ProSoftDocuments out = fx::proSoftSales(txtDocuments());
    ASSERT_EQ(out.items.size(), 2);
    ASSERT_EQ(out.documents.size(), 1);
    expectTxtWidth(out.items, 451);
    expectTxtWidth(out.documents, 737);

    const QString first = out.items.at(0), second = out.items.at(1);
    EXPECT_EQ(txtSlice(first, 15, 22), u"20070305"_s);
    EXPECT_EQ(txtSlice(first, 23, 28), u"001234"_s);
    EXPECT_EQ(txtSlice(first, 35, 54), u"789                 "_s);
    EXPECT_EQ(txtSlice(first, 55, 58), u"5102"_s);
    EXPECT_EQ(txtSlice(first, 262, 266), u"17.00"_s);
    EXPECT_EQ(txtSlice(first, 326, 328), u"001"_s);
    EXPECT_EQ(txtSlice(first, 350, 363), u"00000000034.00"_s);
    EXPECT_EQ(txtSlice(first, 364, 364), u"T"_s);
    // The exempt line after one at 17 %: its own flag, rate and amount,
    // the CFOP of the line before, its ST base and amount.
    EXPECT_EQ(txtSlice(second, 55, 58), u"5102"_s);
    EXPECT_EQ(txtSlice(second, 345, 349), u"00.00"_s);
    EXPECT_EQ(txtSlice(second, 350, 363), u"00000000000.00"_s);
    EXPECT_EQ(txtSlice(second, 364, 364), u"I"_s);
    EXPECT_EQ(txtSlice(second, 272, 285), u"00000000100.00"_s);
    EXPECT_EQ(txtSlice(second, 365, 378), u"00000000010.00"_s);
    EXPECT_EQ(txtSlice(second, 326, 328), u"002"_s);

    const QString doc = out.documents.first();
    EXPECT_EQ(txtSlice(doc, 1, 12), u"NF U  001234"_s);
    EXPECT_EQ(txtSlice(doc, 20, 25), u"050307"_s);
    EXPECT_EQ(txtSlice(doc, 31, 33), u"102"_s);
    EXPECT_EQ(txtSlice(doc, 34, 47), u"00000000300.00"_s);
    EXPECT_EQ(txtSlice(doc, 62, 75), u"00000000200.00"_s);   // the ICMS base
    EXPECT_EQ(txtSlice(doc, 76, 89), u"00000000034.00"_s);
    EXPECT_EQ(txtSlice(doc, 90, 103), u"00000000100.00"_s);  // without ICMS
    EXPECT_EQ(txtSlice(doc, 188, 192), u"17.00"_s);
    EXPECT_EQ(txtSlice(doc, 254, 267), u"00012345678909"_s);
    EXPECT_EQ(txtSlice(doc, 273, 284), u"SPCampinas d"_s);
    EXPECT_EQ(txtSlice(doc, 734, 737), u"6102"_s);
}

TEST(ProSoft, PurchasesAndRegisters)
{
    const fx::ProSoftDocuments out = fx::proSoftPurchases(txtDocuments());
    ASSERT_EQ(out.items.size(), 2);
    expectTxtWidth(out.items, 451);
    expectTxtWidth(out.documents, 637);
    EXPECT_EQ(txtSlice(out.items.first(), 1, 14), u"33444555000181"_s);
    EXPECT_EQ(txtSlice(out.items.first(), 35, 54), u"00000000000789      "_s);
    EXPECT_EQ(txtSlice(out.items.first(), 79, 94), u"00000000100.0000"_s);
    EXPECT_EQ(txtSlice(out.documents.first(), 499, 518), u"110042            PR"_s);

    const QList<Row> parties{
        {{u"cgc"_s, u"11.222.333/0001-81"_s}, {u"fantasia"_s, u"ACME"_s}, {u"cep"_s, u"01310-100"_s}},
        {{u"cgc"_s, u"000000"_s}, {u"cpf"_s, u"123.456.789-09"_s}, {u"fantasia"_s, u"JOSE"_s}},
    };
    const QStringList customers = fx::proSoftCustomers(parties);
    const QStringList suppliers = fx::proSoftSuppliers(parties);
    expectTxtWidth(customers + suppliers, 198);
    EXPECT_EQ(txtSlice(customers.at(0), 1, 14), u"11222333000181"_s);
    EXPECT_EQ(txtSlice(customers.at(1), 1, 14), u"00012345678909"_s);
    EXPECT_EQ(txtSlice(customers.at(0), 98, 105), u"01310100"_s);
    EXPECT_EQ(customers.at(0).right(1), u"0"_s);
    EXPECT_EQ(customers.at(1).right(1), u"1"_s);
    EXPECT_EQ(suppliers.at(1).right(1), u"0"_s);
}

TEST(Conttroller, OrdersCustomersAndLedger)
{
    const QHash<QString, Row> customers{{u"ACME"_s, {{u"extra1"_s, u"00057"_s}}}};
    const QList<Row> orders{
        {{u"cliente"_s, u"ACME"_s}, {u"natureza"_s, u"5.933"_s}, {u"total"_s, 1500.0}, {u"icmsfrete"_s, 5.0},
         {u"nf"_s, u" 77 "_s}, {u"data"_s, QDate(2007, 3, 5)}},
        {{u"cliente"_s, u"NINGUEM"_s}, {u"total"_s, 1500.0}, {u"icmsfrete"_s, 0.0}, {u"nf"_s, u"78"_s}},
    };
    const fx::ConttrollerOrders out = fx::conttrollerOrders(orders, customers, QDate(2007, 4, 1));
    ASSERT_EQ(out.lis.size(), 2);
    EXPECT_EQ(out.lis.at(0), u"1;00057;0004;5933;1500,00;5,00;75,00;0,00; ; ;"_s);
    EXPECT_EQ(out.lis.at(1), u"2;    ;0004;;1500,00;0,00;0,00;1500,00; ; ;"_s);
    EXPECT_EQ(out.iss.at(0), u"NF;U;77;00057;77;05/03/2007;1500,00;00057;75,00;0,00;0,00;P;01/04/2007;"_s);
    expectTxtSemicolons(out.iss, 13);

    // A ";" inside a value does not add a field.
    const QStringList cli = fx::conttrollerCustomers(
        {{{u"extra1"_s, u"1"_s}, {u"nome"_s, u"Silva; Filhos"_s}, {u"cgc"_s, u"11.222.333/0001-81"_s},
          {u"inscricaoestadual"_s, u"110.042-49/1"_s}}});
    expectTxtSemicolons(cli, 14);
    EXPECT_EQ(cli.first().section(u';', 3, 4), u"11222333000181;110042-49/1"_s);

    const QStringList ledger = fx::conttrollerLedger(
        {{{u"custoprincipal"_s, u"CAIXA GERAL"_s}, {u"datapagamento"_s, QDate(2007, 3, 9)},
          {u"datavencimento"_s, QDate(2007, 3, 1)}, {u"historico"_s, u"Aluguel"_s}}},
        QDate(2007, 4, 1));
    EXPECT_EQ(ledger, QStringList{u"01042007;1;CAIXA ;000;09/03/2007;01/03/2007;Aluguel;;;"_s});
}

TEST(Dms, RecordsCountsAndParties)
{
    fx::DmsInput in;
    in.cnpj = u"12.345.678/0001-95"_s;
    in.inscricaoMunicipal = u"1.234.567"_s;
    in.atividade = u"0107"_s;
    in.tipoServico = u"SG"_s;
    in.issRate = u"5,00"_s;
    in.municipio = fx::dmsMunicipio(u"São Paulo"_s);
    in.start = QDate(2007, 3, 1);
    EXPECT_EQ(fx::dmsFileName(in), u"1234567    _032007_SG.DFI"_s);
    EXPECT_EQ(fx::dmsLines(in), (QStringList{u"IN032007123456780001951234567    SG"_s, u"H0100000"_s, u"F00002"_s}));

    in.customers.insert(u"JOSE"_s, {{u"cpf"_s, u"123.456.789-09"_s}});
    in.customers.insert(u"ACME"_s, {{u"cgc"_s, u"11.222.333/0001-81"_s}});
    for (const char* who : {"JOSE", "ACME", "NINGUEM"})
        in.rows << Row{{u"cliente"_s, QString::fromLatin1(who)}, {u"serie"_s, u"1"_s}, {u"nf"_s, u"12"_s},
                       {u"data"_s, QDate(2007, 3, 5)}, {u"total"_s, 200.0}};
    in.rows[1].insert(u"total"_s, 1500.4);
    const QStringList issued = fx::dmsLines(in);
    ASSERT_EQ(issued.size(), 6);
    EXPECT_EQ(issued.last(), u"F00005"_s);
    const QString l = issued.at(2);
    EXPECT_EQ(txtSlice(l, 1, 23), u"L0105/03/2007    1     "_s);
    EXPECT_EQ(txtSlice(l, 24, 35), u"00000001201P"_s);
    // Amounts in cents, whatever decimals the value has.
    EXPECT_EQ(txtSlice(l, 36, 50), u"000000000020000"_s);
    EXPECT_EQ(txtSlice(l, 51, 54), u"0500"_s);
    EXPECT_EQ(txtSlice(l, 55, 69), u"000000000001000"_s);
    EXPECT_EQ(txtSlice(issued.at(3), 36, 50), u"000000000150040"_s);
    EXPECT_EQ(txtSlice(issued.at(3), 55, 69), u"000000000007502"_s);
    EXPECT_EQ(txtSlice(l, 70, 76), u"   0107"_s);
    EXPECT_EQ(txtSlice(l, 77, 91), u"123456789000009"_s);
    EXPECT_EQ(txtSlice(issued.at(3), 77, 91), u"011222333000181"_s);
    EXPECT_EQ(txtSlice(issued.at(4), 77, 91), QString(15, u'0'));
    expectTxtWidth(issued.mid(2, 3), issued.at(2).length());

    in.kind = fx::DmsKind::Received;
    const QStringList received = fx::dmsLines(in);
    EXPECT_EQ(received.at(1), u"H0200003"_s);
    EXPECT_TRUE(received.at(2).endsWith(u"SAO          "_s)) << received.at(2).toStdString();
    // No ISS rate configured reads as 5 %.
    in.issRate.clear();
    EXPECT_EQ(txtSlice(fx::dmsLines(in).at(2), 51, 54), u"0500"_s);
}

TEST(ProductFile, DeclarantProductsAndTrailer)
{
    fx::ProductFileInput in;
    in.cnpj = u"12.345.678/0001-95"_s;
    in.razaoSocial = u"Loja d'Água; Ltda"_s;
    in.configCnpj = u"99.888.777/0001-00"_s;
    in.configInscricaoEstadual = u"110.042"_s;
    EXPECT_EQ(fx::productFile(in).lines.last(), u"P999888777000100110042        000000"_s);

    in.icmsByTributo.insert(u"T18"_s, 18);
    in.products = {
        {{u"codigo"_s, u"A1"_s}, {u"descricao"_s, u"Óleo"_s}, {u"unidade"_s, u"UN"_s}, {u"precovenda"_s, 1234.56},
         {u"cobraricms"_s, u"T"_s}, {u"cobraricmssubstituicao"_s, u"T"_s}, {u"tributaria"_s, u"T18"_s}},
        {{u"codigo"_s, u"A2"_s}, {u"precovenda"_s, 0.0}, {u"cobraricms"_s, u"T"_s}, {u"tributaria"_s, u"X"_s}},
        // Too dear for its eight digits: left out and named.
        {{u"codigo"_s, u"A3"_s}, {u"precovenda"_s, 1234567.0}},
    };
    const fx::Layout out = fx::productFile(in);
    ASSERT_EQ(out.lines.size(), 4);
    EXPECT_EQ(out.lines.first(), u"P112345678000195                            LOJA DÁGUA LTDA"_s + QString(35, u' '));
    expectTxtWidth(out.lines.mid(1, 2), 2 + 14 + 14 + 50 + 6 + 1 + 4 + 4 + 8);
    EXPECT_EQ(out.lines.at(1).right(17), u"F18000000"_s.prepend(QString()) + u"00123456"_s);
    EXPECT_EQ(out.lines.at(2).right(17), u"T0000000000000000"_s);
    EXPECT_EQ(out.lines.last().right(6), u"000002"_s);
    EXPECT_EQ(out.memo.size(), 1);
}

TEST(SalesText, CustomerCodeInvoiceAndFields)
{
    fx::DocumentSet set;
    set.documents = {{{u"numero"_s, u"1"_s}, {u"empresa"_s, u"L"_s}, {u"cliente"_s, u"AB"_s}, {u"nf"_s, u""_s},
                      {u"data"_s, QDate(2007, 3, 5)}},
                     {{u"numero"_s, u"2"_s}, {u"empresa"_s, u"L"_s}, {u"cliente"_s, u"X;Y"_s}, {u"nf"_s, u"45"_s},
                      {u"data"_s, QDate(2007, 3, 6)}}};
    set.lines.insert(fx::linesKey(u"1"_s, u"L"_s), {{{u"codigo"_s, u"789"_s}, {u"qtde"_s, 2.5}}});
    set.lines.insert(fx::linesKey(u"2"_s, u"L"_s), {{{u"codigo"_s, u"790"_s}, {u"qtde"_s, 3.0}}});
    const QStringList lines = fx::salesText(set);
    EXPECT_EQ(lines.first(), u"00131;AB;00000;789;2,5;2007;03;05"_s);
    expectTxtSemicolons(lines, 7);
    EXPECT_TRUE(lines.last().startsWith(u"00236;X,Y;00045;790;3;"_s)) << lines.last().toStdString();
}

TEST(Scales, PlatinaAndToledoLinesKeepTheirWidth)
{
    const QList<Row> products{
        {{u"codigo"_s, u"45"_s}, {u"descricao"_s, u"QUEIJO MINAS"_s}, {u"precovenda"_s, 12.9}},
        {{u"codigo"_s, u"1234567"_s}, {u"descricao"_s, u"PRESUNTO"_s}, {u"precovenda"_s, 10000.0}},
    };
    const fx::Layout plat = fx::platina(products);
    ASSERT_EQ(plat.lines.size(), 2);
    EXPECT_EQ(plat.lines.first(), u"000045PQUEIJO MINAS          0001290000"_s);
    EXPECT_TRUE(plat.lines.last().startsWith(u"123456P"_s));
    expectTxtWidth(plat.lines, 39);

    // 10.000,00 does not fit Toledo's four digits: left out and listed.
    for (const fx::Layout& toledo : {fx::toledoCadastro(products), fx::toledoTxItens(products)}) {
        ASSERT_EQ(toledo.lines.size(), 1);
        ASSERT_EQ(toledo.memo.size(), 1);
        EXPECT_TRUE(toledo.memo.first().contains(u"1234567"_s));
    }
    EXPECT_EQ(fx::toledoCadastro(products).lines.first().left(43), u"010000045001290000QUEIJO MINAS             "_s.left(43));
    expectTxtWidth(fx::toledoCadastro(products).lines, 83);
    expectTxtWidth(fx::toledoTxItens(products).lines, 320);
}

TEST(Yanco, LoadAndSalesFile)
{
    const QString fifty = u"ABCDEFGHIJ"_s.repeated(5);
    const fx::Layout load = fx::yancoLoad(
        {{{u"codigofornecedor"_s, u"7891"_s}, {u"descricao"_s, fifty}, {u"tributaria"_s, u"T18"_s},
          {u"precovenda"_s, 1234.56}}},
        QDate(2007, 3, 5));
    ASSERT_EQ(load.lines.size(), 1);
    const QStringList f = load.lines.first().split(u',');
    ASSERT_EQ(f.size(), 8);
    EXPECT_EQ(f.mid(0, 3), (QStringList{u"070305"_s, u"2"_s, u"000000007891"_s}));
    EXPECT_EQ(f.at(3), fifty.left(40));
    EXPECT_EQ(f.at(4), fifty.left(20));
    EXPECT_EQ(f.at(5), u"18"_s);
    EXPECT_EQ(f.at(7), u"00123456"_s);

    // Other records and empty lines are passed over, not the end; a
    // number without "." is whole.
    const QList<fx::YancoSale> sales =
        fx::parseYancoSales({u"061,XX"_s, u"062,789,2.50,3.000"_s, u""_s, u"062,790,10,3"_s});
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(sales.at(0).code, u"789"_s);
    EXPECT_DOUBLE_EQ(sales.at(0).price, 2.5);
    EXPECT_DOUBLE_EQ(sales.at(0).quantity, 3.0);
    EXPECT_DOUBLE_EQ(sales.at(1).price, 10.0);
    EXPECT_DOUBLE_EQ(sales.at(1).quantity, 3.0);
    EXPECT_EQ(sales.at(1).quantityText, u"3"_s);
}

TEST(Distributors, CunoAndMobil)
{
    fx::DocumentSet set;
    set.documents = {
        {{u"numero"_s, u"1"_s}, {u"empresa"_s, u"L"_s}, {u"cliente"_s, u"POSTO"_s}, {u"nf"_s, u"456"_s},
         {u"data"_s, QDate(2007, 3, 5)}, {u"placa"_s, u" XYZ9K88 "_s}},
        {{u"numero"_s, u"2"_s}, {u"empresa"_s, u"L"_s}, {u"cliente"_s, u"POSTO"_s}, {u"nf"_s, u"457"_s},
         {u"data"_s, QDate(2007, 3, 6)}},
        {{u"numero"_s, u"3"_s}, {u"empresa"_s, u"L"_s}, {u"cliente"_s, u"POSTO"_s}},   // no items
    };
    set.lines.insert(fx::linesKey(u"1"_s, u"L"_s), {{{u"codigo"_s, u"77"_s}, {u"qtde"_s, 2.0}, {u"total"_s, 25.0}}});
    set.lines.insert(fx::linesKey(u"2"_s, u"L"_s), {{{u"codigo"_s, u"77"_s}, {u"qtde"_s, 2.5}, {u"total"_s, 30.0}}});
    set.customers.insert(u"POSTO"_s, {{u"extra1"_s, u"BB11222333000181"_s}, {u"extra2"_s, u"M1"_s},
                                      {u"cgc"_s, u"11222333/0001-81"_s}, {u"nome"_s, u"Posto Bom"_s}});
    set.products.insert(u"77"_s, {{u"peso"_s, 0.8}});

    const fx::Layout c = fx::cuno(set);
    ASSERT_EQ(c.lines.size(), 2);
    expectTxtWidth(c.lines, 251);
    EXPECT_EQ(txtSlice(c.lines.at(0), 59, 72), u"11222333000181"_s);
    EXPECT_EQ(txtSlice(c.lines.at(0), 242, 251), u"0000200456"_s);
    EXPECT_EQ(txtSlice(c.lines.at(1), 242, 246), u"00002"_s);   // 2,5 to the even number
    set.lines[fx::linesKey(u"2"_s, u"L"_s)].first()[u"qtde"_s] = 2.6;
    EXPECT_EQ(txtSlice(fx::cuno(set).lines.at(1), 242, 246), u"00003"_s);

    set.lines[fx::linesKey(u"2"_s, u"L"_s)].first()[u"qtde"_s] = 2.5;
    const fx::Layout m = fx::mobil(set, u"123"_s);
    ASSERT_EQ(m.lines.size(), 4);
    EXPECT_EQ(m.lines.at(0), u"123;M1;77;05/03/07;;2;1,60;25,00;XYZ9K88;P;"_s);
    EXPECT_EQ(m.lines.at(1), u"123;M1;77;05/03/07;05/03/07;2;1,60;25,00;XYZ9K88;F;456"_s);
    EXPECT_EQ(fx::mobilFileName(u"LOJA"_s, u"123"_s, QDate(2007, 3, 5), u".txt"_s), u"LOJA_123_05032007.txt"_s);

    // Two sales of one product to one customer make one line.
    const fx::Layout mco = fx::mobilTotals(set, u"123"_s, u"BB11222333000181"_s, fx::MobilTotals::Mco);
    EXPECT_EQ(mco.lines, QStringList{u"123;11222333000181;77;03;2007;3,60;55,00"_s});
    const fx::Layout bb = fx::mobilTotals(set, u"123"_s, u"BBX"_s, fx::MobilTotals::Bb);
    EXPECT_EQ(bb.lines, QStringList{u"123;11222333000181;77;03;2007;3,60;55,00"_s});
    EXPECT_TRUE(fx::mobilTotals(set, u"123"_s, u"OUTRO"_s, fx::MobilTotals::Mco).lines.isEmpty());
}

TEST(Yanco, SalesFindTheirProductByCodeOrByOneSupplierCode)
{
    const QList<Row> products{
        {{u"codigo"_s, u"789"_s}, {u"codigofornecedor"_s, u""_s}},
        {{u"codigo"_s, u"000120"_s}, {u"codigofornecedor"_s, u"4561"_s}},
        {{u"codigo"_s, u"000121"_s}, {u"codigofornecedor"_s, u"7901"_s}},
        {{u"codigo"_s, u"000122"_s}, {u"codigofornecedor"_s, u"7905"_s}},
    };
    const fx::YancoMatch m = fx::matchYancoSales(
        fx::parseYancoSales({u"062,789,2.50,3.000"_s, u"062,456,1.00,1"_s, u"062,790,1.00,1"_s, u"062,999,1.00,2"_s}),
        products);
    ASSERT_EQ(m.booked.size(), 2);
    EXPECT_EQ(fx::str(m.booked.at(0).second, u"CODIGO"_s), u"789"_s);
    EXPECT_EQ(fx::str(m.booked.at(1).second, u"CODIGO"_s), u"000120"_s);
    // Two supplier codes answer 790: listed, not booked twice.
    EXPECT_EQ(m.unmatched, (QStringList{u"790 / 1.00 / 1"_s, u"999 / 1.00 / 2"_s}));
}

TEST(PriceTables, FieldsAtTheirPlaces)
{
    auto place = [](QString& line, int from, const QString& text) {
        if (line.length() < from - 1 + text.length())
            line = line.leftJustified(from - 1 + text.length(), u' ');
        line.replace(from - 1, text.length(), text);
    };
    QString car;
    place(car, 1, u"99000-M6810"_s);
    place(car, 41, u"PASTILHA FREIO"_s);
    place(car, 98, u"  100.50"_s);
    place(car, 114, u"   150.75"_s);
    place(car, 135, u"10"_s);
    const QList<fx::PricePart> cars = fx::parsePriceTable(fx::PriceTable::Cars, {car, u""_s});
    ASSERT_EQ(cars.size(), 1);
    EXPECT_EQ(cars.first().code, u"99000-M6810"_s);
    EXPECT_EQ(cars.first().description, u"PASTILHA FREIO"_s);
    EXPECT_DOUBLE_EQ(cars.first().purchase, 100.5);
    EXPECT_DOUBLE_EQ(cars.first().sale, 150.75);
    EXPECT_DOUBLE_EQ(cars.first().ipi, 10);

    QString moto;
    place(moto, 1, u"09101-06055"_s);
    place(moto, 16, u"PARAFUSO"_s);
    place(moto, 127, u"  12.50"_s);
    place(moto, 166, u"  5.5"_s);
    const QList<fx::PricePart> motos = fx::parsePriceTable(fx::PriceTable::Motorcycles, {moto}, 3.10);
    ASSERT_EQ(motos.size(), 1);
    EXPECT_DOUBLE_EQ(motos.first().sale, 38.75);
    EXPECT_DOUBLE_EQ(motos.first().ipi, 5.5);
}
