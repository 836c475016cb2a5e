// The Sintegra file of the 2002 layout made from laid-out data: the records
// of the company, the invoices, the items, the fiscal-printer days and the
// consumer notes, and the totals. Every file made here must pass the
// checker written from the manual.
#include "fiscal/sintegra2002.h"
#include "data/documentkinds.h"
#include "sintegracheck.h"
#include "sourcedir.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace fs = fiscal::sintegra;
using fiscal::internal::sintegraLayout;
using fiscal::internal::sintegraLayoutTypes;
using fiscal::internal::totalsRecords;

namespace {

// Builds the starting input that the tests change and pass to made(): a São Paulo company, the
// period of March 2006 and four parties. The parties differ on purpose: ACME and BETA have a CNPJ
// and a state registration in different states, JOSE has just a CPF, and FORN is a supplier. Their
// check digits have to be right, because made() fails on any refusal. The documents, printer days
// and stock start empty, so each test adds what its records need.
fs::Input base()
{
    fs::Input in;
    in.company.cnpj = u"12.345.678/0001-95"_s;
    in.company.inscricaoEstadual = u"110.042.490.114"_s;
    in.company.razaoSocial = u"Loja Centro Ltda"_s;
    in.company.cidade = u"São Paulo"_s;
    in.company.uf = u"SP"_s;
    in.company.codigoNatureza = u"3"_s;
    in.company.codigoArquivo = u"1"_s;
    in.start = QDate(2006, 3, 1);
    in.end = QDate(2006, 3, 31);
    in.customers.insert(u"ACME"_s, {u"11.222.333/0001-81"_s, {}, u"123456789"_s, u"SP"_s});
    in.customers.insert(u"JOSE"_s, {{}, u"123.456.789-09"_s, {}, u"RJ"_s});
    in.customers.insert(u"BETA"_s, {u"22.333.444/0001-81"_s, {}, u"987654"_s, u"MG"_s});
    in.suppliers.insert(u"FORN"_s, {u"33.444.555/0001-81"_s, {}, u"555"_s, u"PR"_s});
    return in;
}

// Totals are in cents and quantities in thousandths, so the fixed 1000 is one unit. The tax
// situation is empty by default, which means no base reduction even if a percentage is given.
fs::Item item(const QString& code, fs::Cents total, double icms, const QString& sittrib = {}, double reduction = 0)
{
    fs::Item i;
    i.codigo = code;
    i.total = total;
    i.icms = icms;
    i.sittrib = sittrib;
    i.reducaoBase = reduction;
    i.quantity = 1000;
    i.natureza = u"5102"_s;
    return i;
}

// Dates the document inside the period of base(), on the 10th unless told. The header total,
// coupon number, discount and surcharge are left alone, so a test that depends on one of them sets
// it afterwards.
fs::Document doc(const QString& numero, const QString& tipo, const QString& cliente, const QString& nf,
             QList<fs::Item> items, int day = 10)
{
    fs::Document d;
    d.numero = numero;
    d.tipo = tipo;
    d.cliente = cliente;
    d.nf = nf;
    d.serie = u"1"_s;
    d.empresa = u"LOJA"_s;
    d.natureza = u"5102"_s;
    d.data = QDate(2006, 3, day);
    d.items = std::move(items);
    return d;
}

// A two-digit type leaves out the 60 and 61R lines, so "61" gives just the daily note records and
// "60" gives nothing. The 60 and 61R records are asked for by their three characters, or picked
// from out.lines directly.
QStringList linesOf(const fs::Output& out, const QString& type)
{
    QStringList found;
    for (const QByteArray& l : out.lines)
        if (l.startsWith(type.toLatin1()) && (type.size() == 3 || !(l.startsWith("60") || l.startsWith("61R"))))
            found << QString::fromLatin1(l);
    return found;
}

// Positions count from 1, as the record layouts and the refusal messages do; the raw QByteArray
// indexes used elsewhere in these tests are one lower.
QString at(const QString& line, int start, int width) { return line.mid(start - 1, width); }

// Takes the checker's layout from the same option that the builder reads, so a test that switches
// options.current is checked against the matching rules.
sintegra_check::Layout layoutOf(const fs::Input& in)
{
    return in.options.current ? sintegra_check::Layout::Atual : sintegra_check::Layout::Modelo2002;
}

// Builds the file and has it judged twice, by the independent checker and by the program's own
// refusals. These are EXPECTs, so a test goes on and shows its own differences too. The memo is
// not looked at, and input that must be refused has to go to buildSintegra2002 directly.
fs::Output made(const fs::Input& in)
{
    const fs::Output out = fs::buildSintegra2002(in);
    const QStringList faults = sintegra_check::faults(out.fileText(), layoutOf(in));
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
    EXPECT_TRUE(out.refused.isEmpty()) << qPrintable(out.refused.join(u'\n'));
    return out;
}

// A fiscal-printer day of its reduction: the totalisers by their codes in
// 60A, the gross their sum unless told, its counters set.
fs::PrinterDay printerDay(const QDate& day, const QList<std::pair<QString, fs::Cents>>& totals, fs::Cents gross = -1)
{
    fs::PrinterDay d;
    d.emissao = day;
    d.numeroSerie = u"BE0123"_s;
    d.numeroSequencial = u"1"_s;
    d.primeiroCupom = u"101"_s;
    d.ultimoCupom = u"140"_s;
    d.contadorZ = u"12"_s;
    d.contadorReinicio = u"1"_s;
    // One place per totaliser in the order of printerTotalisers(), zero where the day has none.
    // The values are set by index, so the order in which a test names its codes does not matter.
    d.totals = QList<fs::Cents>(fs::printerTotalisers().size(), 0);
    fs::Cents sum = 0;
    for (const auto& [code, value] : totals) {
        for (int i = 0; i < fs::printerTotalisers().size(); ++i)
            if (fs::printerTotalisers().at(i).code.trimmed() == code)
                d.totals[i] = value;
        // The value is added even when its code matches no totaliser. A mistyped code therefore
        // gives a gross above the stored totals, and made() reports the day.
        sum += value;
    }
    d.vendaBruta = gross < 0 ? sum : gross;
    d.totalizadorGeral = 9000000 + d.vendaBruta;
    return d;
}

TEST(Sintegra2002Layouts, EveryRecordTilesItsWholeLine)
{
    for (const QString& type : sintegraLayoutTypes()) {
        // Each field has to start where the one before ended, so a gap or an overlap fails at the
        // field that causes it. The end at 127 means that the widths add up to 126 characters.
        int next = 1;
        for (const auto& f : sintegraLayout(type).fields) {
            EXPECT_EQ(f.start, next) << qPrintable(type) << " " << f.name;
            next = f.start + f.width;
        }
        EXPECT_EQ(next, 127) << qPrintable(type);
    }
}

TEST(Sintegra2002Totals, PairsInTheirOrderThenAllLinesAndTheRecordCount)
{
    // The type, the CNPJ and the registration filled to 14 make 30 characters. The total pair
    // brings 10, the blanks 85 and the record count 1, which is 126.
    const QString head = u"90"_s + u"12345678000195"_s + u"110042490114  "_s;
    const QList<QByteArray> none = totalsRecords({}, u"12345678000195"_s, u"110042490114"_s);
    ASSERT_EQ(none.size(), 1);
    // With no detail records the count is still 3: records 10 and 11 and this record 90 itself.
    EXPECT_EQ(QString::fromLatin1(none.first()), head + u"9900000003"_s + QString(85, u' ') + u"1"_s);

    const QList<QByteArray> some =
        totalsRecords({{u"50"_s, 3}, {u"54"_s, 7}, {u"60"_s, 5}, {u"75"_s, 4}}, u"12345678000195"_s, u"110042490114"_s);
    ASSERT_EQ(some.size(), 1);
    // The pairs are not in numeric order: 60 comes before 54. The input is a hash without an order
    // of its own, so the function has to impose this one. The line count is 3 + 7 + 5 + 4 = 19,
    // plus records 10, 11 and 90, which is 22.
    EXPECT_EQ(QString::fromLatin1(some.first()),
              head + u"5000000003600000000554000000077500000004"_s + u"9900000022"_s + QString(45, u' ') + u"1"_s);

    // Ten kinds do not fit one record: the totals go on over a second,
    // both saying there are two, the lines counting both.
    QHash<QString, int> many;
    // Between the 30 characters of the head and the last digit there are 95 places, enough for
    // nine pairs of ten. Nine kinds and the total of all lines make ten pairs, one too many.
    for (const char* k : {"50", "51", "60", "61", "53", "54", "70", "74", "75"})
        many.insert(QString::fromLatin1(k), 1);
    const QList<QByteArray> two = totalsRecords(many, u"1"_s, u"2"_s);
    ASSERT_EQ(two.size(), 2);
    for (const QByteArray& l : two) {
        EXPECT_EQ(l.size(), 126);
        EXPECT_EQ(l.at(125), '2');
    }
    // Nine detail lines, records 10 and 11 and two records 90 make 13. The total pair is the one
    // that moved, so it opens the second record.
    EXPECT_EQ(two.at(1).mid(30, 10), "9900000013");
}

TEST(Sintegra2002File, APeriodWithoutDocumentsIsThreeLinesAndNamesAMissingCnpj)
{
    fs::Input in = base();
    fs::Output out = made(in);
    // The three lines are records 10, 11 and 90.
    ASSERT_EQ(out.lines.size(), 3);
    EXPECT_TRUE(out.memo.isEmpty());
    EXPECT_TRUE(out.fileText().endsWith("9900000003" + QByteArray(85, ' ') + "1\r\n"));

    in.company.cnpj.clear();
    // Built without made(), because a blank company CNPJ is also a refusal. The memo is the
    // warning to the user and is checked by itself here.
    out = fs::buildSintegra2002(in);
    EXPECT_TRUE(out.memo.contains(u"Falta definir na Configuração/Tabela de Empresas o Número do CNPJ da sua Empresa!!!"_s));
}

TEST(Sintegra2002File, CompanyRecordsCutTextsAndKeepDigits)
{
    fs::Input in = base();
    // Accents are dropped and letters raised before the cut, so the 40 characters end after
    // CONSTRUCAO, exactly at 35.
    in.company.razaoSocial = u"Comércio de Materiais de Construção Ltda"_s;   // 40 characters
    in.company.numero = u"12-A"_s;
    in.company.telefone = u"(11) 2345-6789"_s;
    in.company.fax = u"(11) 2345-6780"_s;
    in.company.endereco = u"Rua São João"_s;
    const fs::Output out = made(in);
    const QString r10 = linesOf(out, u"10"_s).value(0), r11 = linesOf(out, u"11"_s).value(0);
    EXPECT_EQ(at(r10, 3, 14), u"12345678000195"_s);
    EXPECT_EQ(at(r10, 31, 35), u"COMERCIO DE MATERIAIS DE CONSTRUCAO"_s);
    EXPECT_EQ(at(r10, 66, 30), u"SAO PAULO"_s.leftJustified(30));
    EXPECT_EQ(at(r10, 98, 10), u"1123456780"_s);
    EXPECT_EQ(at(r10, 108, 16), u"2006030120060331"_s);
    EXPECT_EQ(at(r11, 3, 34), u"RUA SAO JOAO"_s.leftJustified(34));
    // Only the digits of 12-A remain, filled to five. The telephone of ten digits is filled to
    // twelve in the same way, while the fax field is ten wide and takes its number as it is.
    EXPECT_EQ(at(r11, 37, 5), u"00012"_s);
    EXPECT_EQ(at(r11, 115, 12), u"001123456789"_s);
}

TEST(Sintegra2002File, InvoicesGroupByRateWithTheirReducedBases)
{
    fs::Input in = base();
    // The situation has 10 % in the table while item A carries 33,33 % of its own. The expected
    // base of 66,67 shows that the item's percentage is the one used.
    in.reductions.insert(u"020"_s, 10);
    in.documents << doc(u"1"_s, u"1"_s, u"ACME"_s, u"100"_s,
                        {item(u"A"_s, 10000, 18, u"020"_s, 33.33), item(u"B"_s, 10000, 7), item(u"C"_s, 10000, 18)});
    // An empty situation: no reduction even with the item's percentage.
    in.documents << doc(u"2"_s, u"1"_s, u"ACME"_s, u"101"_s, {item(u"A"_s, 10000, 18, {}, 33.33)});
    const fs::Output out = made(in);
    const QStringList r50 = linesOf(out, u"50"_s);
    // Two records for invoice 100, whose items at 18 % share one although an item at 7 % stands
    // between them, and one record for invoice 101.
    ASSERT_EQ(r50.size(), 3);
    EXPECT_EQ(at(r50[0], 122, 4), u"1800"_s);
    EXPECT_EQ(at(r50[0], 57, 13), u"0000000020000"_s);
    EXPECT_EQ(at(r50[0], 70, 13), u"0000000016667"_s);   // 66,67 + 100,00
    EXPECT_EQ(at(r50[0], 83, 13), u"0000000003000"_s);   // 12,00 + 18,00
    EXPECT_EQ(at(r50[1], 122, 4), u"0700"_s);
    EXPECT_EQ(at(r50[1], 83, 13), u"0000000000700"_s);
    // Base 100,00 and ICMS 18,00 in full, since the item's 33,33 % has no situation to apply to.
    EXPECT_EQ(at(r50[2], 70, 26), u"00000000100000000000001800"_s);
    EXPECT_EQ(at(r50[0], 3, 14), u"11222333000181"_s);
    // The CFOP followed by the emitter: P for the company's own document, where a received one has
    // T.
    EXPECT_EQ(at(r50[0], 52, 5), u"5102P"_s);
    EXPECT_EQ(at(r50[0], 126, 1), u"N"_s);
}

TEST(Sintegra2002File, PartiesEmittersAndSituations)
{
    fs::Input in = base();
    // Five documents that differ in kind and party. FORN is found among the suppliers even for the
    // cancelled one, while NINGUEM is registered nowhere.
    fs::Document cancelled = doc(u"1"_s, u"C"_s, u"FORN"_s, u"200"_s, {item(u"A"_s, 500, 0)});
    cancelled.placa = u"DF1"_s;
    in.documents << cancelled << doc(u"2"_s, u"2"_s, u"FORN"_s, u"201"_s, {item(u"A"_s, 500, 0)})
                 << doc(u"3"_s, u"8"_s, u"FORN"_s, u"202"_s, {item(u"A"_s, 500, 0)})
                 << doc(u"4"_s, u"1"_s, u"JOSE"_s, u"203"_s, {item(u"A"_s, 500, 0)})
                 << doc(u"5"_s, u"1"_s, u"NINGUEM"_s, u"204"_s, {item(u"A"_s, 500, 0)});
    const fs::Output out = made(in);
    const QStringList r50 = linesOf(out, u"50"_s);
    ASSERT_EQ(r50.size(), 5);
    // Looks a record up by its invoice number, so the checks do not depend on the order of the
    // records. A missing number gives an empty string, which fails the comparison.
    auto byNf = [&](const QString& nf) {
        for (const QString& l : r50)
            if (at(l, 46, 6) == nf)
                return l;
        return QString();
    };
    EXPECT_EQ(at(byNf(u"000200"_s), 126, 1), u"S"_s);
    EXPECT_EQ(at(byNf(u"000200"_s), 3, 14), u"33444555000181"_s);
    EXPECT_EQ(at(byNf(u"000201"_s), 56, 1), u"T"_s);
    EXPECT_EQ(at(byNf(u"000202"_s), 56, 1), u"P"_s);
    const QString cpf = byNf(u"000203"_s);
    // A CPF is filled with zeros to the 14 places of a CNPJ, and a party without a state
    // registration is written as ISENTO.
    EXPECT_EQ(at(cpf, 3, 28), u"00012345678909ISENTO        "_s);
    EXPECT_EQ(at(cpf, 39, 2), u"RJ"_s);
    // An unknown customer does not stop the file: the record goes out with a zero number, which
    // made() accepts, and the memo names the document.
    EXPECT_EQ(at(byNf(u"000204"_s), 3, 14), u"00000000000000"_s);
    EXPECT_TRUE(out.memo.contains(u"Doc=5  Cliente não existe = NINGUEM !!!"_s));
    for (const QString& l : linesOf(out, u"54"_s)) {
        if (at(l, 22, 6) == u"000203"_s) {
            EXPECT_EQ(at(l, 3, 14), u"00012345678909"_s);
        }
    }
}

TEST(Sintegra2002File, ItemsNumberPerInvoiceWithTheirDiscounts)
{
    fs::Input in = base();
    // 3 x 20,00 at 10 %: a line of 54,00 with 6,00 off.
    fs::Item discounted = item(u"B"_s, 5400, 18, u"000"_s);
    // The item's total is already net, so the builder has to add the discount back for record 54:
    // 5400 + 600 = 6000.
    discounted.desconto = 600;
    discounted.quantity = 3000;
    in.documents << doc(u"1"_s, u"1"_s, u"ACME"_s, u"300"_s, {item(u"A"_s, 1000, 18), discounted})
                 << doc(u"2"_s, u"1"_s, u"ACME"_s, u"301"_s, {item(u"A"_s, 1000, 18)})
                 // An internal entry gives its record 50 and no items.
                 << doc(u"3"_s, u"4"_s, u"FORN"_s, u"302"_s, {item(u"A"_s, 1000, 0)});
    const fs::Output out = made(in);
    const QStringList r54 = linesOf(out, u"54"_s);
    ASSERT_EQ(r54.size(), 3);
    // The item number starts again with each invoice: 1 and 2 for invoice 300, then 1 for invoice
    // 301.
    EXPECT_EQ(at(r54[0], 35, 3), u"001"_s);
    EXPECT_EQ(at(r54[1], 35, 3), u"002"_s);
    EXPECT_EQ(at(r54[2], 35, 3), u"001"_s);
    EXPECT_EQ(at(r54[1], 32, 3), u"000"_s);
    EXPECT_EQ(at(r54[1], 38, 14), u"0000000000000B"_s);
    EXPECT_EQ(at(r54[1], 52, 11), u"00000003000"_s);
    // The value before the discount, the discount in money.
    EXPECT_EQ(at(r54[1], 63, 24), u"000000006000000000000600"_s);
    const QStringList r50 = linesOf(out, u"50"_s);
    ASSERT_EQ(r50.size(), 3);
    // Record 50 takes the net values, 10,00 + 54,00 = 64,00, and not the 60,00 that record 54
    // shows before the discount.
    EXPECT_EQ(at(r50[0], 57, 13), u"0000000006400"_s);
}

// Record 50 totals what the invoice charges: its items less the document's
// discount, plus its surcharge; the records 54 carry the discount in the
// items' shares and the surcharge as the item of other expenses (999).
TEST(Sintegra2002File, InvoiceDiscountAndSurchargeAgreeAcrossItsRecords)
{
    // Items of 60,00 and 40,00 share a discount of 10,00 as 6,00 and 4,00, leaving 90,00. A
    // surcharge of 5,00 gives 105,00 and a third record 54 of value zero. One cent cannot be
    // divided, so the first item takes it whole.
    const struct {
        fs::Cents desconto, acrescimo;
        const char* total50;
        QStringList discounts54;   // value and discount of each record 54
    } cases[] = {
        {1000, 0, "0000000009000", {u"000000006000000000000600"_s, u"000000004000000000000400"_s}},
        {0, 500, "0000000010500",
         {u"000000006000000000000000"_s, u"000000004000000000000000"_s, u"000000000000000000000500"_s}},
        // A discount that does not split evenly: the shares still add up
        // to it.
        {1, 0, "0000000009999", {u"000000006000000000000001"_s, u"000000004000000000000000"_s}},
    };
    for (const auto& c : cases) {
        // A new input for each case, so that the invoice of one case does not stay in the next
        // file.
        fs::Input in = base();
        fs::Document d = doc(u"1"_s, u"1"_s, u"ACME"_s, u"400"_s, {item(u"A"_s, 6000, 18), item(u"B"_s, 4000, 18)});
        d.desconto = c.desconto;
        d.acrescimo = c.acrescimo;
        in.documents << d;
        const fs::Output out = made(in);
        const QStringList r50 = linesOf(out, u"50"_s);
        ASSERT_EQ(r50.size(), 1);
        EXPECT_EQ(at(r50[0], 57, 13), QString::fromLatin1(c.total50)) << c.desconto << " " << c.acrescimo;
        QStringList r54;
        for (const QString& l : linesOf(out, u"54"_s))
            r54 << at(l, 63, 24);
        EXPECT_EQ(r54, c.discounts54) << c.desconto << " " << c.acrescimo;
    }
}

// The ICMS base is what the invoice charges for its items: their bases less
// their shares of the document's discount, in record 50 and in each 54.
TEST(Sintegra2002File, TheIcmsBaseIsLessTheDocumentsDiscount)
{
    fs::Input in = base();
    fs::Document d = doc(u"1"_s, u"1"_s, u"ACME"_s, u"500"_s, {item(u"A"_s, 10000, 18)});
    // The item of 100,00 less 10,00 leaves a base of 90,00, and 18 % of that is 16,20. Record 54
    // still shows the value of 100,00 beside the discount and the reduced base.
    d.desconto = 1000;
    in.documents << d;
    const fs::Output out = made(in);
    const QStringList r50 = linesOf(out, u"50"_s);
    ASSERT_EQ(r50.size(), 1);
    // Total, base and ICMS.
    EXPECT_EQ(at(r50[0], 57, 39), u"000000000900000000000090000000000001620"_s);
    const QStringList r54 = linesOf(out, u"54"_s);
    ASSERT_EQ(r54.size(), 1);
    // Value, discount and base.
    EXPECT_EQ(at(r54[0], 63, 36), u"000000010000000000001000000000009000"_s);
}

TEST(Sintegra2002File, ValuesThatDoNotFitAndGroupsThatMustStayApart)
{
    fs::Input in = base();
    // Seven digits do not fit the six places of the number. The last six are kept and the memo
    // reports the full number, so the cut does not pass unnoticed.
    fs::Document big = doc(u"1"_s, u"1"_s, u"ACME"_s, u"1234567"_s, {item(u"A"_s, 1000, 12.5)});
    fs::Document surcharged = doc(u"2"_s, u"1"_s, u"ACME"_s, u"123"_s, {item(u"A"_s, 1000, 18), item(u"B"_s, 1000, 7)});
    surcharged.acrescimo = 500;
    // BETA's invoice has the same number, 123, as the surcharged one of ACME. Grouping by number
    // alone would merge the two, so the last record is checked for BETA's CNPJ.
    in.documents << big << surcharged << doc(u"3"_s, u"1"_s, u"BETA"_s, u"123"_s, {item(u"A"_s, 1000, 18)})
                 << doc(u"4"_s, u"6"_s, u"ACME"_s, u"124"_s, {item(u"A"_s, 1000, 18)});
    const fs::Output out = made(in);
    const QStringList r50 = linesOf(out, u"50"_s);
    ASSERT_EQ(r50.size(), 4);   // the order (kind 6) gives none
    EXPECT_EQ(at(r50[0], 46, 6), u"234567"_s);
    EXPECT_EQ(at(r50[0], 122, 4), u"1250"_s);
    EXPECT_TRUE(out.memo.filter(u"Doc=1 Registro 50: Número (1234567)"_s).size() == 1) << qPrintable(out.memo.join(u'\n'));
    // The surcharge counts once: in the first group of its invoice.
    EXPECT_EQ(at(r50[1], 57, 13), u"0000000001500"_s);
    EXPECT_EQ(at(r50[1], 109, 13), u"0000000000500"_s);
    EXPECT_EQ(at(r50[2], 57, 13), u"0000000001000"_s);
    EXPECT_EQ(at(r50[3], 3, 14), u"22333444000181"_s);
}

TEST(Sintegra2002File, PrinterDaysAndConsumerNotes)
{
    fs::Input in = base();
    in.printerDays << printerDay(QDate(2006, 3, 5), {{u"1800"_s, 10000}, {u"I"_s, 2000}});
    fs::Document n15 = doc(u"10"_s, u"1"_s, u"ACME"_s, u"15"_s, {item(u"X"_s, 10000, 17), item(u"Y"_s, 5000, 0)}, 7);
    // Note 9 is added after note 15, and as text "15" would sort before "9". The range expected
    // below, 000009 to 000015, needs the numbers compared as numbers.
    fs::Document n9 = doc(u"11"_s, u"1"_s, u"ACME"_s, u"9"_s, {item(u"X"_s, 1000, 7)}, 7);
    // A cancelled note and a purchase on a D1 note of the day sold nothing.
    fs::Document cancelled = doc(u"13"_s, u"C"_s, u"ACME"_s, u"3"_s, {item(u"X"_s, 700, 7)}, 7);
    fs::Document bought = doc(u"14"_s, u"2"_s, u"FORN"_s, u"400"_s, {item(u"Z"_s, 900, 12)}, 7);
    n15.serie = n9.serie = cancelled.serie = bought.serie = u"D1"_s;
    // A document without an invoice number but with a coupon number goes to the monthly summary
    // 60R, where its two lines of X add up to 5,00.
    fs::Document coupon = doc(u"12"_s, u"1"_s, u"ACME"_s, {}, {item(u"X"_s, 300, 18), item(u"X"_s, 200, 18)});
    coupon.cupomFiscal = u"55"_s;
    in.documents << n15 << n9 << cancelled << bought << coupon;
    const fs::Output out = made(in);

    QStringList sixty;
    for (const QByteArray& l : out.lines)
        if (l.startsWith("60"))
            sixty << QString::fromLatin1(l);
    // The day's 60M and its two 60A, then the month's 60R. The totalisers left at zero give no
    // record.
    ASSERT_EQ(sixty.size(), 4);
    EXPECT_EQ(at(sixty[0], 1, 11), u"60M20060305"_s);
    // The printer's sequential number 001 followed by 2D, not a four-digit counter.
    EXPECT_EQ(at(sixty[0], 32, 5), u"0012D"_s);
    EXPECT_EQ(at(sixty[1], 32, 16), u"1800000000010000"_s);
    EXPECT_EQ(at(sixty[2], 32, 16), u"I   000000002000"_s);
    EXPECT_EQ(at(sixty[3], 1, 23), u"60R032006"_s + u"0000000000000X"_s);
    EXPECT_EQ(at(sixty[3], 37, 16), u"0000000000000500"_s);

    // D1 notes never reach records 50 to 54.
    EXPECT_TRUE(linesOf(out, u"50"_s).isEmpty());
    const QStringList r61 = linesOf(out, u"61"_s);
    ASSERT_EQ(r61.size(), 2);   // 7 % and 17 % on one day: one record per rate
    // Both rates carry the day's whole range of numbers. The cancelled note 3 and the purchase 400
    // do not widen it.
    for (const QString& l : r61)
        EXPECT_EQ(at(l, 46, 12), u"000009000015"_s);
    // The day's exempt value goes with its first rate.
    EXPECT_EQ(at(r61[0], 58, 69), u"0000000006000"_s + u"0000000001000"_s + u"000000000070"_s + u"0000000005000"_s
                                      + u"0000000000000"_s + u"0700"_s + u" "_s);
    EXPECT_EQ(at(r61[1], 58, 69), u"0000000010000"_s + u"0000000010000"_s + u"000000001700"_s + u"0000000000000"_s
                                      + u"0000000000000"_s + u"1700"_s + u" "_s);
    // X at 17 %, X at 7 % and Y. The purchased Z would have made a fourth.
    EXPECT_EQ(linesOf(out, u"61R"_s).size(), 3);
}

TEST(Sintegra2002File, EveryTotaliserTheCaptureKeepsReachesItsDay)
{
    // 13 % and 19 % are kept by the capture like the others: a day whose
    // 60A lines left them out would not add up to its gross.
    fs::Input in = base();
    // The four totals add up to the stated gross: 3000 + 500 + 5000 + 5000 = 13500. The
    // cancellations are part of that sum.
    in.printerDays << printerDay(QDate(2006, 3, 5),
                                 {{u"1800"_s, 3000}, {u"I"_s, 500}, {u"CANC"_s, 5000}, {u"1900"_s, 5000}}, 13500)
                   << printerDay(QDate(2006, 3, 6), {{u"1300"_s, 4000}, {u"0700"_s, 1000}}, 5000);
    const fs::Output out = made(in);
    QStringList days;
    for (const QByteArray& l : out.lines)
        if (l.startsWith("60M"))
            days << QString::fromLatin1(l.mid(3, 8)) + u' ' + QString::fromLatin1(l.mid(57, 16));
        else if (l.startsWith("60A"))
            days.last() += u' ' + QString::fromLatin1(l.mid(31, 4)).trimmed() + u'=' + QString::number(l.mid(35, 12).toLongLong());
    // The codes come out in the order of printerTotalisers(), not as the test gave them: 1900
    // before I, and 0700 before 1300.
    EXPECT_EQ(days, (QStringList{u"20060305 0000000000013500 1800=3000 1900=5000 I=500 CANC=5000"_s,
                                 u"20060306 0000000000005000 0700=1000 1300=4000"_s}));
}

TEST(Sintegra2002Refusals, EachFaultTheValidatorRefusesIsListedWithItsLine)
{
    const struct {
        const char* name;
        std::function<void(fs::Input&)> spoil;
        QString refused;   // what the program lists
        QString checker;   // what the tests' checker says
    } cases[] = {
        {"a day whose gross is not its totalisers'",
         [](fs::Input& in) { in.printerDays << printerDay(QDate(2006, 3, 5), {{u"1800"_s, 10000}, {u"I"_s, 2000}}, 0); },
         u"Linha 3 (registro 60M de 05/03/2006, ECF BE0123): a venda bruta 0,00 difere da soma dos registros 60A (120,00)"_s,
         u"gross 0 is not its 60A lines' 12000"_s},
        {"a day copied without its counters",
         [](fs::Input& in) {
             fs::PrinterDay d = printerDay(QDate(2006, 3, 5), {{u"1800"_s, 12000}});
             // The day keeps its totals, so its gross still agrees and the blank counters are the
             // fault under test.
             d.numeroSequencial = d.primeiroCupom = d.ultimoCupom = d.contadorZ = d.contadorReinicio = QString();
             in.printerDays << d;
         },
         u"número de ordem do equipamento, COO inicial, COO final, CRZ, CRO zerado(s)"_s, u"positions 49-54 are zero"_s},
        {"no state", [](fs::Input& in) { in.company.uf.clear(); },
         u"Linha 1 (registro 10): a UF da empresa (posição 96) está em branco; defina a Sigla do Estado em "
         u"Configuração › Sintegra e DMS"_s,
         u"line 1 (10) UF \"  \" is no state"_s},
        {"a state that is none, of a company of the company table",
         [](fs::Input& in) {
             in.company.uf = u"XX"_s;
             // The hint of where to set the state is supplied with the input and ends the message.
             // The case before, with no hint, gets the default text about the Sintegra settings.
             in.stateWhere = u"defina o Estado da empresa [Loja Centro] na Tabela de Empresas do Grupo"_s;
         },
         u"Linha 1 (registro 10): a UF da empresa \"XX\" não é a sigla de um estado; defina o Estado da empresa "
         u"[Loja Centro] na Tabela de Empresas do Grupo"_s,
         u"line 1 (10) UF \"XX\" is no state"_s},
        {"a purpose that is none", [](fs::Input& in) { in.company.codigoArquivo = u"4"_s; },
         u"Código da Finalidade do Arquivo \"4\" não é um dos aceitos (1, 2, 3 ou 5)"_s, u"codes at 125-126"_s},
        {"no company CNPJ", [](fs::Input& in) { in.company.cnpj.clear(); },
         u"Linha 1 (registro 10): o CNPJ da empresa está em branco"_s, u"line 1 (10) carries 00000000000000"_s},
        {"a customer's CNPJ with wrong digits",
         [](fs::Input& in) {
             // The same number with the digits 81 is FORN's valid CNPJ, so just the last two
             // digits are at fault.
             in.customers[u"ACME"_s].cgc = u"33.444.555/0001-00"_s;
             in.documents << doc(u"1"_s, u"1"_s, u"ACME"_s, u"100"_s, {item(u"A"_s, 1000, 18)});
         },
         u"Linha 3 (registro 50, nota 000100): o CNPJ/CPF 33444555000100 tem dígito verificador errado"_s,
         u"line 3 (50) carries 33444555000100"_s},
        {"a customer's CPF with wrong digits",
         [](fs::Input& in) {
             in.customers[u"JOSE"_s].cpf = u"123.456.789-00"_s;
             in.documents << doc(u"1"_s, u"1"_s, u"JOSE"_s, u"100"_s, {item(u"A"_s, 1000, 18)});
         },
         u"(registro 54, nota 000100): o CNPJ/CPF 00012345678900 tem dígito verificador errado"_s,
         u"(54) carries 00012345678900"_s},
        {"an invoice without its operation nature",
         [](fs::Input& in) {
             fs::Item i = item(u"A"_s, 1000, 18);
             // Both item() and doc() fill in 5102, so both are emptied to leave no CFOP for the
             // record, which then reads 0000.
             i.natureza.clear();
             fs::Document d = doc(u"1"_s, u"1"_s, u"ACME"_s, u"100"_s, {i});
             d.natureza.clear();
             in.documents << d;
         },
         u"Linha 3 (registro 50, nota 000100): o CFOP 0000 não é válido"_s, u"line 3 (50) CFOP 0000 is none"_s},
        {"a carrier's CNPJ with wrong digits",
         [](fs::Input& in) {
             // Carriers are looked up among the suppliers, and a document of kind S gives the
             // record 70 in which the wrong number shows.
             in.suppliers.insert(u"TRANSP"_s, {u"44.555.666/0001-77"_s, {}, u"12345"_s, u"SC"_s});
             in.documents << doc(u"F1"_s, u"S"_s, u"TRANSP"_s, u"77"_s, {item(u"A"_s, 1000, 12)});
         },
         u"(registro 70, nota 000077): o CNPJ/CPF 44555666000177"_s, u"(70) carries 44555666000177"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::Input in = base();
        c.spoil(in);
        // Not through made(), which would report the very refusals that the case expects.
        const fs::Output out = fs::buildSintegra2002(in);
        // Exactly one entry may hold the text: a fault that is missed gives none, and one that is
        // listed twice also fails.
        EXPECT_TRUE(out.refused.filter(c.refused).size() == 1) << qPrintable(out.refused.join(u'\n'));
        const QString faults = sintegra_check::faults(out.fileText(), layoutOf(in)).join(u'\n');
        EXPECT_TRUE(faults.contains(c.checker)) << faults.toStdString();
    }

    // Faults the writer does not make, typed into a good file's lines.
    fs::Input in = base();
    in.documents << doc(u"1"_s, u"1"_s, u"ACME"_s, u"100"_s, {item(u"A"_s, 1000, 18)});
    const fs::Output good = made(in);
    QList<QByteArray> twice = good.lines;
    twice.insert(twice.size() - 1, twice.at(twice.size() - 2));   // its record 75 again
    // The first value of the second argument is the structure code that the file must carry, 2 for
    // this layout and 3 for the current one.
    const QStringList refused = fs::sintegraRefusals(twice, {u"2"_s, {}});
    EXPECT_EQ(refused.filter(u"Linhas 5, 6 (registro 75): o produto 0000000000000A é descrito 2 vezes"_s).size(), 1)
        << qPrintable(refused.join(u'\n'));
    EXPECT_EQ(refused.filter(u"Registro 90: conta 1 registro(s) 75, o arquivo tem 2"_s).size(), 1);
    EXPECT_EQ(refused.filter(u"conta 6 linhas, o arquivo tem 7"_s).size(), 1);
    QByteArray text;
    for (const QByteArray& l : twice)
        text += l + "\r\n";
    EXPECT_TRUE(sintegra_check::faults(text, sintegra_check::Layout::Modelo2002)
                    .join(u'\n')
                    .contains(u"describes product 0000000000000A a second time"_s));

    // The structure of the other layout in a 2002 file.
    QList<QByteArray> other = good.lines;
    // Index 123 is position 124 of record 10. Nothing else changes, so each side must list exactly
    // this one fault, and the same text passes once it is judged as the current layout.
    other[0][123] = '3';
    EXPECT_EQ(fs::sintegraRefusals(other, {u"2"_s, {}}),
              QStringList{u"Linha 1 (registro 10): o código da estrutura do arquivo (posição 124) é \"3\"; o arquivo "
                          u"deste modelo leva \"2\""_s});
    text.clear();
    for (const QByteArray& l : other)
        text += l + "\r\n";
    EXPECT_EQ(sintegra_check::faults(text, sintegra_check::Layout::Modelo2002),
              QStringList{u"line 1 (10) structure code \"3\" at 124 is not its layout's 2"_s});
    EXPECT_TRUE(sintegra_check::faults(text, sintegra_check::Layout::Atual).isEmpty());
}

TEST(Sintegra2002File, ExemptNotesStayOnTheirDaysOnlyRate)
{
    fs::Input in = base();
    // With 17 % as the day's one taxed rate, the exempt 50,00 joins its record: total 150,00, base
    // 100,00, ICMS 17,00. A zero rate gets no record of its own.
    fs::Document n = doc(u"1"_s, u"1"_s, u"ACME"_s, u"1"_s, {item(u"X"_s, 10000, 17), item(u"Y"_s, 5000, 0)});
    n.serie = u"D1"_s;
    in.documents << n;
    const QStringList r61 = linesOf(made(in), u"61"_s);
    ASSERT_EQ(r61.size(), 1);
    EXPECT_EQ(at(r61[0], 58, 68), u"0000000015000"_s + u"0000000010000"_s + u"000000001700"_s + u"0000000005000"_s
                                      + u"0000000000000"_s + u"1700"_s);
}

TEST(Sintegra2002File, FreightDocumentsSumTheirItemsByRate)
{
    fs::Input in = base();
    in.suppliers.insert(u"TRANSP"_s, {u"44.555.666/0001-81"_s, {}, u"12.345"_s, u"SC"_s});
    fs::Document f = doc(u"F1"_s, u"S"_s, u"TRANSP"_s, u"77"_s, {item(u"A"_s, 10000, 12), item(u"B"_s, 5000, 0)});
    // doc() leaves the header total unset, and record 70 needs it here: 150,00, of which 100,00 is
    // the base at 12 % and 50,00 is exempt.
    f.total = 15000;
    f.natureza = u"1.352"_s;
    // In a freight document placa holds the modality digit, which is written just before the final
    // N.
    f.placa = u"2"_s;
    fs::Document unknown = doc(u"F2"_s, u"S"_s, u"NINGUEM"_s, u"78"_s, {item(u"A"_s, 1000, 0)});
    unknown.placa = u"FOB"_s;
    in.documents << f << unknown << doc(u"F3"_s, u"S"_s, u"TRANSP"_s, {}, {item(u"A"_s, 1000, 12)});
    const QStringList r70 = linesOf(made(in), u"70"_s);
    // The third document has no invoice number and gives no record.
    ASSERT_EQ(r70.size(), 2);   // none without an NF
    EXPECT_EQ(r70[0], u"70"_s + u"44555666000181"_s + u"12345         "_s + u"20060310"_s + u"SC"_s + u"07"_s
                          + u"1  "_s + u"000077"_s + u"1352"_s + u"0000000015000"_s + u"00000000010000"_s
                          + u"00000000001200"_s + u"00000000005000"_s + u"00000000000000"_s + u"2"_s + u"N"_s);
    // A carrier not registered: zeros for its number, blanks for the rest,
    // and a modality that is none of the three digits is "0".
    EXPECT_EQ(at(r70[1], 3, 14), u"00000000000000"_s);
    EXPECT_EQ(at(r70[1], 17, 14), QString(14, u' '));
    EXPECT_EQ(at(r70[1], 39, 2), u"  "_s);
    EXPECT_EQ(at(r70[1], 125, 2), u"0N"_s);
}

TEST(Sintegra2002File, InventoryRecordsCarryTheInventoryDateAndPositiveBalances)
{
    fs::Input in = base();
    in.inventory = true;
    in.inventoryDate = QDate(2005, 12, 31);
    // Quantities are in thousandths and the last figure is the unit price: 2500 at 10.0 is 2,5 x
    // 10,00 = 25,00, so the quantity and the value happen to show the same digits.
    in.stock = {{u"LOJA"_s, u"789"_s, u"Parafuso"_s, u"UN"_s, u"1700"_s, 2500, 10.0},
                {u"LOJA"_s, u"790"_s, u"Porca"_s, u"UN"_s, {}, 0, 3.0},
                {u"LOJA"_s, u"791"_s, u"Arruela"_s, u"UN"_s, {}, -1000, 3.0}};
    const fs::Output out = made(in);
    const QStringList r74 = linesOf(out, u"74"_s);
    // The zero and the negative balance give no record 74. Its date is the inventory's,
    // 31/12/2005, although that lies before the period.
    ASSERT_EQ(r74.size(), 1);
    EXPECT_EQ(r74[0], u"74"_s + u"20051231"_s + u"00000000000789"_s + u"0000000002500"_s + u"0000000002500"_s + u"1"_s
                          + u"00000000000000"_s + QString(61, u' '));
    // Every product of the inventory is described, whatever its balance.
    const QStringList r75 = linesOf(out, u"75"_s);
    ASSERT_EQ(r75.size(), 3);
    EXPECT_EQ(at(r75[0], 105, 4), u"1700"_s);
    EXPECT_EQ(at(r75[1], 105, 4), u"0000"_s);
}

TEST(Sintegra2002File, ProductRecordsOnePerCodeByCode)
{
    fs::Input in = base();
    // The first item of product 20 decides its record 75: the description cut to 53 characters,
    // the unit, and the IPI of 10 % as 01000.
    fs::Item longName = item(u"20"_s, 1000, 18, u"020"_s);
    longName.descricao = QString(60, u'D');
    longName.unidade = u"UN"_s;
    longName.ipi = 10;
    fs::Item reduced = item(u"3"_s, 1000, 12, u"020"_s);
    reduced.unidade = u"CAIXA12"_s;
    // The same code as the item before, so both feed one record. This line adds the substitution
    // base of 20,00, while the unit and the reduction come from the other.
    fs::Item st = item(u"3"_s, 2000, 0);
    st.icmsSubstituicao = 18;
    in.reductions.insert(u"020"_s, 33.33);
    // The same product sold by a second company of the run: the validator
    // takes one record 75 of a code, with the first company's data.
    fs::Item sameProduct = item(u"20"_s, 500, 18);
    sameProduct.descricao = u"Outra descrição"_s;
    sameProduct.ipi = 10;
    fs::Document other = doc(u"2"_s, u"1"_s, u"ACME"_s, u"101"_s, {sameProduct});
    other.empresa = u"FILIAL"_s;
    fs::Document coupon = doc(u"3"_s, u"1"_s, u"ACME"_s, {}, {item(u"40"_s, 500, 0)});
    coupon.cupomFiscal = u"123"_s;
    in.documents << doc(u"1"_s, u"1"_s, u"ACME"_s, u"100"_s, {longName, reduced, st}) << other << coupon
                 << doc(u"4"_s, u"4"_s, u"FORN"_s, u"9"_s, {item(u"50"_s, 500, 0)})   // an internal entry: none
                 << doc(u"5"_s, u"1"_s, u"ACME"_s, {}, {item(u"60"_s, 500, 0)});      // no NF, no coupon: none
    const QStringList r75 = linesOf(made(in), u"75"_s);
    QStringList codes;
    for (const QString& l : r75)
        codes << at(l, 19, 14);
    // The order is that of the zero-filled codes, so 3 comes before 20; the bare texts would sort
    // the other way. Product 40 is there because it was sold on a coupon.
    EXPECT_EQ(codes, (QStringList{u"00000000000003"_s, u"00000000000020"_s, u"00000000000040"_s}));
    const QString three = r75[0], twenty = r75[1];
    EXPECT_EQ(at(three, 3, 16), u"2006030120060331"_s);
    // The unit is cut to six; the reduction of the situation is five digits
    // with two decimals; a substitution line adds its total to the base.
    EXPECT_EQ(at(three, 94, 6), u"CAIXA1"_s);
    EXPECT_EQ(at(three, 109, 5), u"03333"_s);
    EXPECT_EQ(at(three, 114, 13), u"0000000002000"_s);
    EXPECT_EQ(at(twenty, 41, 53), QString(53, u'D'));
    EXPECT_EQ(at(twenty, 94, 6), u"UN    "_s);
    EXPECT_EQ(at(twenty, 100, 9), u"01000"_s + u"1800"_s);
}

TEST(Sintegra2002Checker, RejectsHandTypedFaults)
{
    fs::Input in = base();
    in.documents << doc(u"1"_s, u"1"_s, u"ACME"_s, u"100"_s, {item(u"A"_s, 1000, 18)});
    const fs::Output good = made(in);
    // Changes the first line of the type in a copy of the good file, so the faults do not add up
    // from one call to the next. The checker runs directly, since made() would take the fault for
    // a failure.
    auto withLine = [&](const QString& type, const std::function<void(QByteArray&)>& change) {
        fs::Output o = good;
        for (QByteArray& l : o.lines)
            if (l.startsWith(type.toLatin1())) {
                change(l);
                break;
            }
        return sintegra_check::faults(o.fileText(), sintegra_check::Layout::Modelo2002).join(u'\n');
    };
    EXPECT_TRUE(withLine(u"50"_s, [](QByteArray& l) { l.chop(1); }).contains(u"125 characters"_s));
    EXPECT_TRUE(withLine(u"54"_s, [](QByteArray& l) { l[70] = 'x'; }).contains(u"are not digits"_s));
    // Positions 22 to 27 of record 54 are its invoice number. Changing it leaves the item without
    // a record 50 to belong to.
    EXPECT_TRUE(withLine(u"54"_s, [](QByteArray& l) { l.replace(21, 6, "000999"); }).contains(u"no record 50"_s));
    // Three pairs, for 50, 54 and 75, follow the 30 characters of the head, so the total of all
    // lines starts at index 60.
    const QString recount = withLine(u"90"_s, [](QByteArray& l) { l.replace(60, 10, "9900000009"); });
    EXPECT_TRUE(recount.contains(u"counts 9 lines, the file has 6"_s)) << recount.toStdString();
    // The date is one day after the end of the period.
    EXPECT_TRUE(withLine(u"50"_s, [](QByteArray& l) { l.replace(30, 8, "20060401"); }).contains(u"outside the period"_s));
    // Renames the product described, which leaves the A of record 54 without its description.
    const QString undescribed = withLine(u"75"_s, [](QByteArray& l) { l.replace(18, 14, "00000000000009"); });
    EXPECT_TRUE(undescribed.contains(u"product 0000000000000A has no record 75"_s)) << undescribed.toStdString();
}

} // namespace

// ------------------------------------------------------------ current layout

namespace {

// The same data as base() with just the layout switched, so differences between the two kinds of
// test come from the options they set.
fs::Input current()
{
    fs::Input in = base();
    in.options.current = true;
    return in;
}

// Matches by prefix, so "60" finds any of the 60 records. That is the opposite of linesOf(), which
// leaves them out for two digits.
bool hasType(const fs::Output& out, const QByteArray& type)
{
    for (const QByteArray& l : out.lines)
        if (l.startsWith(type))
            return true;
    return false;
}

} // namespace

TEST(SintegraAtualFile, MatchesItsGoldenFileByteForByte)
{
    fs::Input in = current();
    in.options.zeroLeft = false;
    in.company.endereco = u"Rua São João"_s;
    in.company.numero = u"120"_s;
    in.company.cep = u"01010-000"_s;
    in.company.contato = u"Maria"_s;
    in.company.telefone = u"(11) 2345-6789"_s;
    // Sale, consumer note and printer day together bring invoice, note and printer records into
    // one file, so a change in their layout shows here and calls for a new golden file.
    fs::Document sale = doc(u"V1"_s, u"1"_s, u"ACME"_s, u"1234"_s, {item(u"P1"_s, 6000, 18), item(u"P2"_s, 4000, 18)});
    sale.items[1].quantity = 2000;
    fs::Document note = doc(u"N1"_s, u"1"_s, u"ACME"_s, u"15"_s, {item(u"P3"_s, 2500, 0)}, 12);
    note.serie = u"D1"_s;
    in.documents << sale << note;
    in.printerDays << printerDay(QDate(2006, 3, 5), {{u"1800"_s, 10000}, {u"I"_s, 2000}});
    const fs::Output out = made(in);
    QFile golden(testing_support::testSourceDir() + u"/fiscal/sintegra_atual.txt"_s);
    // Opened without text mode, so the line ends are compared as bytes and the file has to be kept
    // with CR LF.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.fileText(), golden.readAll());
}

TEST(SintegraAtualFile, ProductCodesAndRates)
{
    // The rate in hundredths of a percent, filled to four digits: 12.5 becomes 1250.
    EXPECT_EQ(fiscal::internal::rateCode(7), u"0700"_s);
    EXPECT_EQ(fiscal::internal::rateCode(12.5), u"1250"_s);
    EXPECT_EQ(fiscal::internal::rateCode(0), u"0000"_s);
    for (const bool zeroLeft : {true, false}) {
        fs::Input in = current();
        // The option decides how record 54 fills a product code to 14 places: zeros on the left,
        // or blanks on the right as in the golden file.
        in.options.zeroLeft = zeroLeft;
        fs::Document note = doc(u"N1"_s, u"1"_s, u"ACME"_s, u"15"_s, {item(u"123456"_s, 100, 0)});
        note.serie = u"D1"_s;
        in.documents << doc(u"V1"_s, u"1"_s, u"ACME"_s, u"9"_s, {item(u"12345"_s, 100, 7)}) << note;
        const fs::Output out = made(in);
        EXPECT_EQ(at(linesOf(out, u"54"_s).value(0), 38, 14),
                  zeroLeft ? u"00000000012345"_s : u"12345"_s + QString(9, u' '));
        // The consumer notes' products are zero-filled either way.
        EXPECT_EQ(at(linesOf(out, u"61R"_s).value(0), 10, 14), u"00000000123456"_s);
    }
}

TEST(SintegraAtualFile, DocumentRecordsFollowTheOptions)
{
    fs::Input in = current();
    // The item gives no percentage of its own, so the situation's 33,33 % applies: a base of 66,67
    // and ICMS 12,00.
    in.reductions.insert(u"020"_s, 33.33);
    // The key is the company and the product code joined by the control character 0x1F. Another
    // separator would not be found, and the item would keep its full base.
    in.fixedBases.insert(u"LOJA"_s + QChar(0x1f) + u"FX"_s, 1000);
    fs::Item fixed = item(u"FX"_s, 6000, 18);
    // Three units, so a fixed base taken per unit would show 30,00 instead of the expected 10,00.
    fixed.quantity = 3000;
    fs::Document used = doc(u"US1"_s, u"U"_s, u"ACME"_s, u"300"_s, {item(u"U1"_s, 500, 0)});
    in.documents << doc(u"V1"_s, u"1"_s, u"ACME"_s, u"100"_s, {item(u"A"_s, 10000, 18, u"020"_s)})
                 << doc(u"V2"_s, u"1"_s, u"ACME"_s, u"101"_s, {fixed})
                 << doc(u"V3"_s, u"1"_s, u"JOSE"_s, u"102"_s, {item(u"A"_s, 500, 0)}) << used;
    fs::Output out = made(in);
    const QStringList r50 = linesOf(out, u"50"_s);
    ASSERT_EQ(r50.size(), 4);
    EXPECT_EQ(at(r50[0], 70, 26), u"0000000006667"_s + u"0000000001200"_s);
    EXPECT_EQ(at(r50[1], 70, 13), u"0000000001000"_s);   // the fixed base once, not per unit
    EXPECT_EQ(at(r50[2], 3, 28), u"00012345678909ISENTO        "_s);
    // A used-goods document gives its 51 without IPI.
    const QStringList r51 = linesOf(out, u"51"_s);
    ASSERT_EQ(r51.size(), 1);
    EXPECT_EQ(at(r51[0], 44, 6), u"000300"_s);
    EXPECT_EQ(at(r51[0], 67, 13), u"0000000000000"_s);
    EXPECT_EQ(at(linesOf(out, u"54"_s).value(0), 87, 12), u"000000006667"_s);

    // This option turns the reduction off: the base of V1 goes back to 100,00 in both record 50
    // and record 54.
    in.options.normal = true;
    out = made(in);
    EXPECT_EQ(at(linesOf(out, u"50"_s).value(0), 70, 13), u"0000000010000"_s);
    EXPECT_EQ(at(linesOf(out, u"54"_s).value(0), 87, 12), u"000000010000"_s);

    // Sales left out of 50 say nothing of their parties; their items stay
    // in 54, and the used-goods document keeps its records.
    in.documents << doc(u"V4"_s, u"1"_s, u"NINGUEM"_s, u"103"_s, {item(u"A"_s, 500, 0)});
    in.options.noExit50 = true;
    // Not through made(), because the checker wants a record 50 for each 54 and these sales no
    // longer have theirs.
    out = fs::buildSintegra2002(in);
    EXPECT_TRUE(out.memo.isEmpty()) << qPrintable(out.memo.join(u'\n'));
    // The one left is the used-goods document. The five records 54 are one item for each document,
    // V4 included.
    EXPECT_EQ(linesOf(out, u"50"_s).size(), 1);
    EXPECT_EQ(linesOf(out, u"54"_s).size(), 5);

    in.options = {};
    // Resetting the options also cleared the current layout, so it has to be set again before the
    // next build.
    in.options.current = true;
    in.options.no51 = in.options.no54 = in.options.no75 = true;
    out = made(in);
    EXPECT_FALSE(hasType(out, "51") || hasType(out, "54") || hasType(out, "75"));
    // V4 is back in record 50 now that the option is gone, with zeros for its unknown customer.
    EXPECT_EQ(linesOf(out, u"50"_s).size(), 5);
}

// The current layout lists the items of pre-orders, orders, consignment
// returns, internal entries and used goods too (the 2002 layout none of
// them); a quote stays out of both.
TEST(SintegraAtualFile, ItemRecordsForEveryKindTheLayoutLists)
{
    using K = data::MovementKind;
    // Takes the stored code of a kind from the program's own table instead of repeating the
    // letters here.
    const auto tipo = [](K k) { return data::documentKind(k).tipo.toString(); };
    fs::Input in = current();
    in.documents << doc(u"PP1"_s, tipo(K::PrePedido), u"ACME"_s, u"201"_s, {item(u"A"_s, 1000, 18)})
                 << doc(u"PD1"_s, tipo(K::Pedido), u"BETA"_s, u"202"_s, {item(u"B"_s, 2000, 7), item(u"C"_s, 500, 0)})
                 << doc(u"CD1"_s, tipo(K::DevolucaoConsignada), u"ACME"_s, u"203"_s, {item(u"A"_s, 300, 18)})
                 << doc(u"EI1"_s, tipo(K::EntradaInterno), u"FORN"_s, u"204"_s, {item(u"D"_s, 400, 18)})
                 << doc(u"US1"_s, tipo(K::Consumo), u"ACME"_s, u"205"_s, {item(u"E"_s, 100, 0)})
                 << doc(u"OR1"_s, tipo(K::Orcamento), u"ACME"_s, u"206"_s, {item(u"F"_s, 100, 18)});
    fs::Output out = made(in);   // the checker: every 54 has its 50 and 75, 90 counts them
    QStringList items;
    for (const QString& l : linesOf(out, u"54"_s))
        items << at(l, 22, 6) + u' ' + at(l, 3, 14) + u' ' + at(l, 35, 3);
    // Sorted so that the check is about which items are listed and not about the order of the
    // documents.
    items.sort();
    // Pre-order 201 to used goods 205 are listed, the order 202 with its two items numbered 1 and
    // 2. Quote 206 is missing. FORN's CNPJ on 204 shows that an internal entry looks its party up
    // among the suppliers.
    EXPECT_EQ(items, (QStringList{u"000201 11222333000181 001"_s, u"000202 22333444000181 001"_s,
                                  u"000202 22333444000181 002"_s, u"000203 11222333000181 001"_s,
                                  u"000204 33444555000181 001"_s, u"000205 11222333000181 001"_s}));
    EXPECT_TRUE(out.memo.isEmpty()) << qPrintable(out.memo.join(u'\n'));

    in.options.current = false;
    out = made(in);
    EXPECT_TRUE(linesOf(out, u"54"_s).isEmpty());
}

// Consigned purchases come from their suppliers; quotes, dispatches and
// supplier orders have no party: each gets its records 50 but lists no items.
TEST(SintegraAtualFile, DocumentRecordsOfConsignedPurchasesAndOfNoParty)
{
    using K = data::MovementKind;
    const auto tipo = [](K k) { return data::documentKind(k).tipo.toString(); };
    fs::Input in = current();
    in.documents << doc(u"CC1"_s, tipo(K::CompraConsignada), u"FORN"_s, u"301"_s, {item(u"A"_s, 1000, 18)})
                 << doc(u"OR1"_s, tipo(K::Orcamento), u"ACME"_s, u"302"_s, {item(u"B"_s, 200, 7)})
                 << doc(u"EX1"_s, tipo(K::Expedicao), u"NINGUEM"_s, u"303"_s, {item(u"C"_s, 300, 0)})
                 << doc(u"PF1"_s, tipo(K::PedidoFornecedor), u"FORN"_s, u"304"_s, {item(u"D"_s, 400, 18)})
                 << doc(u"FR1"_s, tipo(K::Frete), u"FORN"_s, u"305"_s, {item(u"E"_s, 500, 18)});
    fs::Output out = made(in);   // the checker: 90 counts the records 50
    QStringList rows;
    for (const QString& l : linesOf(out, u"50"_s))
        rows << at(l, 46, 6) + u' ' + at(l, 3, 14) + u' ' + at(l, 39, 2) + u' ' + at(l, 56, 1);
    rows.sort();
    // Five documents give four rows, since freight 305 belongs to another record. The supplier
    // order shows zeros although FORN is registered, and NINGUEM on the dispatch raises no memo:
    // the party is not looked up for these kinds.
    EXPECT_EQ(rows, (QStringList{u"000301 33444555000181 PR T"_s, u"000302 00000000000000    P"_s,
                                 u"000303 00000000000000    P"_s, u"000304 00000000000000    P"_s}));
    EXPECT_TRUE(linesOf(out, u"54"_s).isEmpty());
    EXPECT_TRUE(out.memo.isEmpty()) << qPrintable(out.memo.join(u'\n'));

    in.options.current = false;
    out = made(in);
    EXPECT_TRUE(linesOf(out, u"50"_s).isEmpty());
}

// Records 53 take the substitution the tax rules worked out for the whole
// document once, on its first row with substitution items; a document the
// rules did not work out keeps the items' own sum.
TEST(SintegraAtualFile, SubstitutionOfTheWorkedOutDocumentIn53SharedIn54And75)
{
    fs::Input in = current();
    auto st = [](const QString& code, fs::Cents total, double icms) {
        fs::Item i = item(code, total, icms);
        i.icmsSubstituicao = 18;
        return i;
    };
    fs::Document worked = doc(u"V1"_s, u"1"_s, u"ACME"_s, u"401"_s,
                              {item(u"A"_s, 5000, 18), st(u"B"_s, 10000, 18), st(u"C"_s, 2000, 7)});
    // Without this flag the two figures below would not be used and record 53 would sum the items,
    // as it does for V2.
    worked.substitutionWorked = true;
    // 120,00 plus 40 % is 168,00, and 18 % of that is 30,24. Item A has no substitution and stays
    // out of the 120,00.
    worked.stBase = 16800;   // (100,00 + 20,00) with an MVA of 40 %
    worked.stIcms = 3024;
    in.documents << worked << doc(u"V2"_s, u"1"_s, u"ACME"_s, u"402"_s, {st(u"B"_s, 10000, 18)});
    const fs::Output out = made(in);
    const QStringList r53 = linesOf(out, u"53"_s);
    // V1 has substitution items at 18 % and at 7 % but gives a single record. One for each rate
    // would repeat the document's base.
    ASSERT_EQ(r53.size(), 2);
    EXPECT_EQ(at(r53[0], 46, 6) + at(r53[0], 57, 26), u"000401"_s + u"0000000016800"_s + u"0000000003024"_s);
    EXPECT_EQ(at(r53[1], 46, 6) + at(r53[1], 57, 26), u"000402"_s + u"0000000010000"_s + u"0000000001800"_s);

    // Records 54 share the worked-out base by the items' totals; records
    // 75 add up their product's shares.
    QStringList r54;
    for (const QString& l : linesOf(out, u"54"_s))
        r54 << at(l, 22, 6) + u' ' + at(l, 38, 14).right(1) + u' ' + at(l, 99, 12);
    r54.sort();
    // 168,00 is shared in the proportion 100 to 20: B gets 140,00 and C 28,00. Record 75 of B then
    // adds V2, 140,00 + 100,00 = 240,00.
    EXPECT_EQ(r54, (QStringList{u"000401 A 000000000000"_s, u"000401 B 000000014000"_s, u"000401 C 000000002800"_s,
                                u"000402 B 000000010000"_s}));
    QStringList r75;
    for (const QString& l : linesOf(out, u"75"_s))
        r75 << at(l, 19, 14).right(1) + u' ' + at(l, 114, 13);
    r75.sort();
    EXPECT_EQ(r75, (QStringList{u"A 0000000000000"_s, u"B 0000000024000"_s, u"C 0000000002800"_s}));
}

// A March of counter sales of a company in Minas Gerais, its tax code
// "000" at 18 % while the items carry their own rates: each printer day
// summarises each product once, at the item's rate, and its 60D add up to
// its 60A situation by situation; 60R keeps a product's rates apart.
TEST(SintegraAtualFile, CouponItemsOfAMinasGeraisCompany)
{
    fs::Input in = current();
    in.company.uf = u"MG"_s;
    in.company.cidade = u"Belo Horizonte"_s;
    in.company.inscricaoEstadual = u"062.307.904/0081"_s;
    in.start = QDate(2025, 3, 1);
    in.end = QDate(2025, 3, 31);
    // Makes situation 000 a known one with no reduction. The 020 used by P5 is left out of the
    // table on purpose.
    in.reductions.insert(u"000"_s, 0);
    const QString ecf = u"BE0123456789"_s;
    auto priced = [](const QString& code, fs::Cents total, double icms, qint64 quantity, const QString& sittrib) {
        fs::Item i = item(code, total, icms, sittrib);
        i.quantity = quantity;
        return i;
    };
    auto coupon = [&](const QString& number, int day, QList<fs::Item> items, bool marked = true) {
        fs::Document d = doc(u"C"_s + number, u"1"_s, u"ACME"_s, {}, std::move(items), day);
        // doc() dates in March 2006, outside the period of this test, so the date is set again.
        d.data = QDate(2025, 3, day);
        d.cupomFiscal = number;
        // The note on the coupon is what names its printer. Without it the coupon has to be
        // matched to the printer of its day.
        if (marked)
            d.observacao = u"ECF ["_s + ecf + u"]"_s;
        return d;
    };
    auto printer = [&](int day, const QList<std::pair<QString, fs::Cents>>& totals) {
        fs::PrinterDay p = printerDay(QDate(2025, 3, day), totals);
        p.numeroSerie = ecf;
        return p;
    };
    // P1 on two coupons of the 10th (the second naming no printer goes with
    // the day's), P3 at 7 %, P2 at 12 %, a substituted P4 and P5 of a
    // situation the tax-code table lacks; rice at 18 % and at 12 %.
    in.documents << coupon(u"101"_s, 10,
                           {priced(u"P1"_s, 1200, 18, 3000, u"000"_s), priced(u"P3"_s, 1000, 7, 1000, u"000"_s),
                            priced(u"P4"_s, 500, 0, 1000, u"060"_s)})
                 << coupon(u"102"_s, 10,
                           {priced(u"P1"_s, 800, 18, 2000, u"000"_s), priced(u"P2"_s, 1500, 12, 1000, u"000"_s),
                            priced(u"P5"_s, 400, 18, 1000, u"020"_s)},
                           false)
                 << coupon(u"103"_s, 11, {priced(u"00101"_s, 2590, 18, 1000, u"000"_s)})
                 << coupon(u"104"_s, 20, {priced(u"00101"_s, 5180, 12, 2000, u"000"_s)});
    // Each total is the sum of the coupon items at that rate. On the 10th, 1800 is P1's 12,00 +
    // 8,00 and P5's 4,00, which is 24,00; any other figure would make the file refused.
    in.printerDays << printer(10, {{u"0700"_s, 1000}, {u"1200"_s, 1500}, {u"1800"_s, 2400}, {u"F"_s, 500}})
                   << printer(11, {{u"1800"_s, 2590}}) << printer(20, {{u"1200"_s, 5180}});

    EXPECT_FALSE(hasType(made(in), "60D"));   // outside Minas Gerais: none
    in.options.minas = true;
    fs::Output out = made(in);   // the checker: one per product, the sums of each day its 60A
    QStringList d;
    for (const QString& l : linesOf(out, u"60D"_s)) {
        EXPECT_EQ(at(l, 12, 20), ecf.leftJustified(20));
        // The base is the value under a rate, none under F, I or N.
        EXPECT_EQ(at(l, 75, 16), at(l, 91, 1).at(0).isDigit() ? at(l, 59, 16) : u"0000000000000000"_s) << qPrintable(l);
        d << at(l, 4, 8) + u' ' + at(l, 32, 14).trimmed() + u' ' + at(l, 46, 13) + u' ' + at(l, 59, 16) + u' '
                 + at(l, 91, 4) + u' ' + at(l, 95, 13);
    }
    // Products stand in the order of their first sale in the day. P1 joins its two coupons: 3 + 2
    // units, 20,00, ICMS 3,60. The ICMS is rounded to the cent: 18 % of 25,90 is 4,662, written
    // 466, and 12 % of 51,80 is 6,216, written 622.
    EXPECT_EQ(d, (QStringList{
                     u"20250310 000000000000P1 0000000005000 0000000000002000 1800 0000000000360"_s,
                     u"20250310 000000000000P3 0000000001000 0000000000001000 0700 0000000000070"_s,
                     u"20250310 000000000000P4 0000000001000 0000000000000500 F    0000000000000"_s,
                     u"20250310 000000000000P2 0000000001000 0000000000001500 1200 0000000000180"_s,
                     u"20250310 000000000000P5 0000000001000 0000000000000400 1800 0000000000072"_s,
                     u"20250311 00000000000101 0000000001000 0000000000002590 1800 0000000000466"_s,
                     u"20250320 00000000000101 0000000002000 0000000000005180 1200 0000000000622"_s,
                 }));
    auto monthly = [](const fs::Output& o) {
        QStringList r;
        for (const QString& l : linesOf(o, u"60R"_s))
            r << at(l, 4, 6) + u' ' + at(l, 10, 14).trimmed() + u' ' + at(l, 24, 13) + u' ' + at(l, 37, 16) + u' '
                     + at(l, 53, 16) + u' ' + at(l, 69, 4);
        return r;
    };
    const QStringList r = monthly(out);
    // Sorted by product code and then by situation, so the rice at 1200 comes before its 1800
    // although it was sold later. P4, under F, shows a value but a zero base.
    EXPECT_EQ(r, (QStringList{
                     u"032025 00000000000101 0000000002000 0000000000005180 0000000000005180 1200"_s,
                     u"032025 00000000000101 0000000001000 0000000000002590 0000000000002590 1800"_s,
                     u"032025 000000000000P1 0000000005000 0000000000002000 0000000000002000 1800"_s,
                     u"032025 000000000000P2 0000000001000 0000000000001500 0000000000001500 1200"_s,
                     u"032025 000000000000P3 0000000001000 0000000000001000 0000000000001000 0700"_s,
                     u"032025 000000000000P4 0000000001000 0000000000000500 0000000000000000 F   "_s,
                     u"032025 000000000000P5 0000000001000 0000000000000400 0000000000000400 1800"_s,
                 }));
    EXPECT_TRUE(out.memo.isEmpty()) << qPrintable(out.memo.join(u'\n'));
    EXPECT_EQ(at(linesOf(out, u"10"_s).value(0), 124, 1), u"3"_s);
    // The 2002 layout: the same monthly summaries, no daily ones, its own
    // structure.
    in.options.current = false;
    const fs::Output old = made(in);
    EXPECT_EQ(monthly(old), r);
    EXPECT_FALSE(hasType(old, "60D"));
    EXPECT_EQ(at(linesOf(old, u"10"_s).value(0), 124, 1), u"2"_s);
    in.options.current = true;

    // A file whose 60D or 60R name a product twice, or whose day's 60D do
    // not add up to its 60A, is refused by both.
    auto typed = [&](const std::function<void(QList<QByteArray>&)>& change) {
        // Works on a copy of out.lines, and out is captured by reference: after the later rebuild
        // of out, the same lambda spoils the new file.
        QList<QByteArray> lines = out.lines;
        change(lines);
        QByteArray text;
        for (const QByteArray& l : lines)
            text += l + "\r\n";
        return std::make_pair(fs::sintegraRefusals(lines, {u"3"_s, {}}).join(u'\n'),
                              sintegra_check::faults(text, sintegra_check::Layout::Atual).join(u'\n'));
    };
    auto index = [&](const QByteArray& start) {
        for (int i = 0; i < out.lines.size(); ++i)
            if (out.lines.at(i).startsWith(start))
                return i;
        return -1;
    };
    const int p1 = index("60D20250310" + ecf.toLatin1().leftJustified(20) + "000000000000P1");
    const int rice = index("60R032025");
    ASSERT_TRUE(p1 > 0 && rice > 0);
    // The doubled P1 brings a second fault with it: the day's 1800 now sums 24,00 + 20,00 = 44,00
    // against the 24,00 of its 60A.
    const auto [refusedD, faultsD] = typed([&](QList<QByteArray>& l) { l.insert(p1 + 1, l.at(p1)); });
    EXPECT_TRUE(refusedD.contains(u"(registro 60D de 10/03/2025, ECF BE0123456789): o produto 000000000000P1 tem 2 "
                                  u"registros no dia"_s))
        << refusedD.toStdString();
    EXPECT_TRUE(refusedD.contains(u"Registros 60D de 10/03/2025, ECF BE0123456789: a situação 1800 soma 44,00, o "
                                  u"registro 60A diz 24,00"_s))
        << refusedD.toStdString();
    EXPECT_TRUE(faultsD.contains(u"summarises product 000000000000P1 at 1800 of the day again"_s)) << faultsD.toStdString();
    EXPECT_TRUE(faultsD.contains(u"printer day 20250310 BE0123456789: 60D at 1800 sum 4400, its 60A 2400"_s))
        << faultsD.toStdString();
    const auto [refusedR, faultsR] = typed([&](QList<QByteArray>& l) { l.insert(rice + 1, l.at(rice)); });
    EXPECT_TRUE(refusedR.contains(u"(registro 60R de 03/2025): o produto 00000000000101 tem 2 registros na situação "
                                  u"1200"_s))
        << refusedR.toStdString();
    EXPECT_TRUE(faultsR.contains(u"summarises product 00000000000101 at 1200 of the month again"_s))
        << faultsR.toStdString();

    // A product sold at two rates on a day: a 60D at each, each with its own
    // base and its rate's ICMS, and the day still adds up situation by
    // situation; a 60D whose ICMS is not its rate over its base is refused.
    in.documents[1].items << priced(u"P1"_s, 1000, 12, 1000, u"000"_s);
    // The new item of 10,00 at 12 % needs the same amount in the printer's totaliser and in its
    // gross. Missing either, the day would no longer agree and made() would fail.
    in.printerDays[0].totals[2] += 1000;   // 1200
    in.printerDays[0].vendaBruta += 1000;
    out = made(in);
    QStringList twoRates;
    for (const QString& l : linesOf(out, u"60D"_s).filter(u"000000000000P1"_s))
        twoRates << at(l, 46, 13) + u' ' + at(l, 59, 16) + u' ' + at(l, 75, 16) + u' ' + at(l, 91, 4) + u' '
                        + at(l, 95, 13);
    EXPECT_EQ(twoRates, (QStringList{
                            u"0000000005000 0000000000002000 0000000000002000 1800 0000000000360"_s,
                            u"0000000001000 0000000000001000 0000000000001000 1200 0000000000120"_s,
                        }));
    EXPECT_TRUE(out.memo.isEmpty()) << qPrintable(out.memo.join(u'\n'));
    // Finds the first of P1's two records of the day, the one at 18 %, whose correct ICMS is 3,60.
    const int p1at12 = index("60D20250310" + ecf.toLatin1().leftJustified(20) + "000000000000P1");
    const auto [refusedI, faultsI] = typed([&](QList<QByteArray>& l) {
        QByteArray& r = l[p1at12];
        // Index 94 is position 95, the start of the 13 digits of ICMS. The value and the base
        // stay, so the sums against the 60A still agree and the ICMS is what both must report.
        r.replace(94, 13, "0000000000300");   // 3,00 on 20,00 at 18 %
    });
    EXPECT_TRUE(refusedI.contains(u"o ICMS 3,00 não é 18,00 % da base 20,00 (3,60)"_s)) << refusedI.toStdString();
    EXPECT_TRUE(faultsI.contains(u"ICMS 300 is not 1800 of its base 2000"_s)) << faultsI.toStdString();

    in.options.no60 = true;
    EXPECT_FALSE(hasType(made(in), "60"));
}

TEST(SintegraAtualFile, TransportServicesAndTheInvoicesTheyCarried)
{
    fs::Input in = current();
    in.customers.insert(u"DEST"_s, {u"22.333.444/0001-81"_s, {}, u"4455"_s, u"PR"_s});
    fs::Item carried = item(u"FRETE"_s, 10000, 12);
    // This classification matters in the last part of the test, where it becomes the number of the
    // carried invoice. SEGURO has none.
    carried.classificacaoFiscal = u"777"_s;
    fs::Document t = doc(u"T1"_s, u"T"_s, u"ACME"_s, u"55"_s, {carried, item(u"SEGURO"_s, 5000, 0)});
    t.total = 15000;
    t.natureza = u"5.353"_s;
    t.placa = u"08/U01/000055"_s;
    t.serie = u"2"_s;
    t.destinatario = u"DEST"_s;
    // Gives the model and the series of the carried invoices: 01 and 1 filled with blanks to three
    // places.
    t.cupomFiscal = u"01/1  "_s;
    // One invoice per line as number, date and value in brackets; the third line has no brackets
    // and gives no record. The value 1.234,56 becomes 123456 cents, and the date of 15/02 is
    // accepted although it lies before the period.
    t.observacao = u"[NF 000123][15/02/2006][1.234,56]\n[NF 124][16/03/2006][10,00]\nsem colchete"_s;
    in.documents << t;
    fs::Output out = made(in);
    const QStringList r70 = linesOf(out, u"70"_s);
    ASSERT_EQ(r70.size(), 1);
    EXPECT_EQ(r70[0], u"70"_s + u"11222333000181"_s + u"123456789     "_s + u"20060310"_s + u"SP"_s + u"08U01000055"_s
                          + u"5353"_s + u"0000000015000"_s + u"00000000010000"_s + u"00000000001200"_s
                          + u"00000000005000"_s + u"00000000000000"_s + u"2"_s + u"N"_s);
    const QStringList r71 = linesOf(out, u"71"_s);
    ASSERT_EQ(r71.size(), 2);
    EXPECT_EQ(r71[0], u"71"_s + u"11222333000181"_s + u"123456789     "_s + u"20060310"_s + u"SP"_s + u"08U01000055"_s
                          + u"PR"_s + u"22333444000181"_s + u"4455          "_s + u"20060215"_s + u"01"_s + u"1  "_s
                          + u"000123"_s + u"00000000123456"_s + QString(12, u' '));
    EXPECT_EQ(at(r71[1], 82, 8), u"20060316"_s);
    EXPECT_EQ(at(r71[1], 95, 20), u"000124"_s + u"00000000001000"_s);
    // One record 70 and two records 71, as neighbouring pairs in the totals of record 90.
    EXPECT_TRUE(out.fileText().contains("7000000001" "7100000002"));

    // Without bracketed lines each carrying item is one invoice.
    in.documents[0].observacao.clear();
    out = made(in);
    ASSERT_EQ(linesOf(out, u"71"_s).size(), 1);
    // The invoice takes its number from the item's classification 777, its date from the transport
    // document and its value from the item's total. SEGURO, without a classification, gives no
    // second record.
    EXPECT_EQ(at(linesOf(out, u"71"_s)[0], 82, 33), u"20060310"_s + u"01"_s + u"1  "_s + u"000777"_s + u"00000000010000"_s);

    in.options.no70 = in.options.no71 = true;
    out = made(in);
    EXPECT_FALSE(hasType(out, "70") || hasType(out, "71"));
}

TEST(SintegraAtualChecker, PlacesAndChecksTheNewRecords)
{
    fs::Input in = current();
    in.options.minas = true;
    in.printerDays << printerDay(QDate(2006, 3, 5), {{u"1800"_s, 300}});
    // On the printer's day and for its exact total, so the file is good before the move and the
    // order of the records is what the checker has to object to.
    fs::Document c = doc(u"C1"_s, u"1"_s, u"ACME"_s, {}, {item(u"X"_s, 300, 18)}, 5);
    c.cupomFiscal = u"101"_s;
    in.documents << c;
    QList<QByteArray> lines = made(in).lines;
    // A 60D moved after the 60R is out of its place.
    int d = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("60D"))
            d = i;
    ASSERT_GE(d, 0);
    // Swaps the record with the one after it, the month's 60R. The lines and their counts stay the
    // same, so record 90 is still right.
    lines.move(d, d + 1);
    QByteArray text;
    for (const QByteArray& l : lines)
        text += l + "\r\n";
    EXPECT_FALSE(sintegra_check::faults(text, sintegra_check::Layout::Atual).isEmpty());
}
