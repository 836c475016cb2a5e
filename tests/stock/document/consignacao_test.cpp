// Consignments on the document screen: the link to their returns, the
// sale filled from them, their conversions, their returns' conversions,
// and the bills of a document's ledger rows.
#include "document_fixture.h"
#include "stock/movement/screen/invoicing.h"
#include "platform/print/pages.h"
#include "platform/ui/quietabort.h"
#include "printing/api/fatura.h"
#include "printing/printing_api.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/auditlog.h"
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QTimer>

namespace document_test {

// Fixture for the consignment tests. Documents are told apart by `tipo`: A is a consignment, B its
// return, 1 a sale, 4 an internal entry, 5 an internal exit and 6 an order. Two links hold them
// together: a return's `placa` names the consignment, and each return line's `classificacaofiscal`
// holds the recno of the consigned line it gives back. The tests write these rows by SQL, run a
// conversion through the panel and read the tables again.
class Consignment : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        hub().ListaDireitos << u"consignacaover"_s << u"DevConsignacaoVer"_s << u"consignacaoincluir"_s << u"consignacaoalterar"_s
                            << u"vendaimprimir"_s << u"DevConsignacaoIncluir"_s << u"devconsignacaoalterar"_s;
    }
    void TearDown() override
    {
        // Previews are windows of their own, so they are closed before the base class tears the
        // rest down.
        for (QDialog* d : printing::openPreviews())
            d->close();
        DocumentTest::TearDown();
    }
    // A consignment line: code, quantity, price (total = qtde × price).
    static void consigned(const QString& number, const QString& code, double qtde, double price, const QString& tipo = u"A"_s,
                          const QStringList& more = {})
    {
        // The caller's extra assignments go after the type and unit, then the update below sets
        // quantity, price and total.
        line(number, code,
             QStringList{u"tipo="_s + db::quote(tipo), u"unidade='UN'"_s} + more);
        // Matches on number and code, so a code may appear only once per document or both lines
        // would get these values. QString::number() writes a decimal point whatever the locale, as
        // SQL expects.
        exec(u"update vendadet set qtde="_s + QString::number(qtde) + u",precovenda="_s + QString::number(price) + u",total="_s
             + QString::number(qtde * price) + u" where numero="_s + db::quote(number) + u" and codigo="_s + db::quote(code));
    }
    // The result is what a return line stores in `classificacaofiscal`, so the consigned line has
    // to exist before the return is written.
    static QString recnoOf(const QString& number, const QString& code)
    {
        return value(u"select recno from vendadet where numero="_s + db::quote(number) + u" and codigo="_s + db::quote(code));
    }
    // Turns each record into one string with its fields parted by spaces, so a whole result
    // compares in one line. An empty field leaves just its separator, which is why some expected
    // texts start or end with a blank. The queries add +0 to amounts so that they read as plain
    // numbers.
    static QStringList rows(const QString& sql)
    {
        // A query of its own, so it shows what reached the tables and not what the screen's
        // datasets hold.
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
    // Opens the panel on the current document and runs the conversion.
    void convert(const QString& choice)
    {
        click(u"Converter"_s);
        // If the panel did not open, the last message usually tells why, so it goes with the
        // failure. The assertions leave this helper only; the calling test goes on.
        ASSERT_TRUE(shown(u"PnConverter"_s)) << qPrintable(lastMessage());
        // The choice is found by its full text, so renaming a conversion shows up here as a
        // missing entry.
        const int at = conversionOf(*screen).choices().findText(choice);
        ASSERT_GE(at, 0) << qPrintable(choice);
        conversionOf(*screen).choices().setCurrentIndex(at);
        screen->findChild<QPushButton*>(u"SigaConverter"_s)->click();
    }
    // The first page of a bill as a picture, when pictures are asked for.
    static void shot(print::PageReport& report, const QString& name)
    {
        // Without ZIVARA_SHOTS in the environment nothing is drawn or written, so the pictures
        // never decide a result.
        const QString folder = qEnvironmentVariable("ZIVARA_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QSizeF mm = report.pageSize.size(QPageSize::Millimeter);
        // Four pixels per millimetre: an A4 page of 210 × 297 mm becomes 840 × 1188. The painter
        // is scaled by the same 4, so the report goes on drawing in millimetres.
        QImage page(int(mm.width() * 4), int(mm.height() * 4), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        p.scale(4, 4);
        // The drawing area is the page less its margins on each side.
        report.paintPage(0, p, QRectF(report.margins.left(), report.margins.top(), mm.width() - report.margins.left() - report.margins.right(),
                                      mm.height() - report.margins.top() - report.margins.bottom()));
        // The painter has to let go of the image before it is saved.
        p.end();
        page.save(folder + u'/' + name + u".png"_s);
    }
    // Grabs the whole window around the panel, not the panel alone.
    static void shot(QWidget* panel, const QString& name)
    {
        const QString folder = qEnvironmentVariable("ZIVARA_SHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            panel->window()->grab().save(folder + u'/' + name + u".png"_s);
    }
    // Moves the screen to a document already in its list, so the kind has to be chosen first.
    // ScrollVenda() is called by hand after the move.
    void goTo(const QString& number)
    {
        db::Query& v = screen->documentModule().Venda();
        ASSERT_TRUE(v.locate(u"NUMERO"_s, {number})) << qPrintable(number);
        screen->ScrollVenda();
    }
};

TEST_F(Consignment, TheLinkToItsReturnsSumsEveryReturn)
{
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s);
    consigned(u"VC-1"_s, u"P1"_s, 5, 10);
    consigned(u"VC-1"_s, u"P2"_s, 2, 4);
    const QString p1 = recnoOf(u"VC-1"_s, u"P1"_s);
    // Two returns give back 2 and 1 of P1, so the link has to add them up and not stop at the
    // first.
    for (const auto& [number, qtde] : {std::pair{u"CD-1"_s, 2}, std::pair{u"CD-2"_s, 1}}) {
        document(number, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s});
        line(number, u"P1"_s, {u"tipo='B'"_s, u"classificacaofiscal="_s + db::quote(p1)});
        // Each return has a single line, so the update by number alone is enough.
        exec(u"update vendadet set qtde="_s + QString::number(qtde) + u",total="_s + QString::number(qtde * 10) + u" where numero="_s
             + db::quote(number));
    }
    // A sale of the same customer naming an unrelated fiscal class is no
    // return.
    document(u"VN-9"_s, u"1"_s, u"2026-12-14"_s);
    line(u"VN-9"_s, u"P1"_s, {u"tipo='1'"_s, u"classificacaofiscal="_s + db::quote(p1)});
    open();
    // Choosing the kind is enough to have the link worked out; nothing else is called before the
    // tables are read.
    choose(Kind::VendaConsignada);
    // `reducaobase` holds what is still out: P1 has 5 − 2 − 1 = 2, and P2 keeps its 2 as nothing
    // came back.
    EXPECT_EQ(rows(u"select codigo,reducaobase+0 from vendadet where numero='VC-1' order by codigo"_s),
              (QStringList{u"P1 2"_s, u"P2 2"_s}));
    // The header lists both returns, their value 2 × 10 + 1 × 10 = 30, and what is still out, 2 ×
    // 10 + 2 × 4 = 28. Counting VN-9 would have changed all three.
    EXPECT_EQ(rows(u"select destinatario,icmsfrete+0,total+0 from venda where numero='VC-1'"_s), QStringList{u"[CD-1][CD-2] 30 28"_s});
    // What can still come back, as the return's item picker lists it.
    db::Query detx(&hub().Tmp);
    // detx is read on the Tmp connection. Its first row is P1 with the 2 still out and the recno a
    // return line would store.
    ASSERT_TRUE(detx.open(u"select codigo,qtde+0,classificacaofiscal from detx order by codigo"_s));
    EXPECT_EQ(detx.recordCount(), 2);
    EXPECT_EQ(detx.field(2).asString(), p1);
    EXPECT_EQ(detx.field(1).asString(), u"2"_s);
    // Without returns: everything is still out.
    exec(u"delete from venda where tipo='B'"_s);
    // The deletion went past the screen, so the link is worked out again by hand for this one
    // document.
    screen->CriaRelacaoDevolucaoConsignacao(u"LOJA"_s, u"VC-1"_s, u"x"_s);
    // Only the return headers were deleted; their lines are still in vendadet and must no longer
    // count. So 5 and 2 are out again, worth 5 × 10 + 2 × 4 = 58.
    EXPECT_EQ(rows(u"select codigo,reducaobase+0 from vendadet where numero='VC-1' order by codigo"_s),
              (QStringList{u"P1 5"_s, u"P2 2"_s}));
    EXPECT_EQ(rows(u"select destinatario,icmsfrete+0,total+0 from venda where numero='VC-1'"_s), QStringList{u" 0 58"_s});
}

TEST_F(Consignment, TheSaleTakesTheSoldQuantitiesFromTheCustomersConsignments)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    // A line already on the sale, there to have the first attempt refused.
    line(u"VN-1"_s, u"X"_s, {u"tipo='1'"_s});
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=66"_s});
    consigned(u"VC-1"_s, u"P1"_s, 5, 10);
    consigned(u"VC-1"_s, u"P2"_s, 4, 4);
    document(u"VC-2"_s, u"A"_s, u"2026-12-14"_s, {u"total=30"_s});
    consigned(u"VC-2"_s, u"P3"_s, 3, 10);
    // Another company's and another customer's consignments stay out.
    document(u"VC-3"_s, u"A"_s, u"2026-12-14"_s, {u"empresa='OUTRA'"_s});
    line(u"VC-3"_s, u"P4"_s, {u"tipo='A'"_s});
    // Lines carry a company of their own, so the header's alone would not set this consignment
    // apart.
    exec(u"update vendadet set empresa='OUTRA' where numero='VC-3'"_s);
    document(u"VC-4"_s, u"A"_s, u"2026-12-14"_s, {u"cliente='CLIENTE B'"_s});
    consigned(u"VC-4"_s, u"P5"_s, 1, 1);
    TEstoqueSaida& s = open();
    goTo(u"VN-1"_s);
    convert(u"Consignação -> Venda"_s);
    EXPECT_EQ(lastMessage(), u"JOAO já existem itens na Venda. Só é possível Converter sem itens Lançados !!!"_s);
    // The refusal comes before the panel, so the user is not asked for quantities that could not
    // be used.
    EXPECT_FALSE(shown(u"PnFaturamento"_s));

    // With its only line gone the sale may be filled, and the same conversion is tried again.
    exec(u"delete from vendadet where numero='VN-1'"_s);
    // Called between two attempts, since convert() begins by clicking Converter and expects the
    // panel to show.
    s.SaidaConverterClick();
    convert(u"Consignação -> Venda"_s);
    ASSERT_TRUE(shown(u"PnFaturamento"_s)) << qPrintable(lastMessage());
    const stock::internal::ConsignmentInvoicing& invoicing = *stock::internal::featureOf<stock::internal::ConsignmentInvoicing>(s);
    ui::QueryGridModel* m = &invoicing.model();
    shot(&invoicing.panel(), u"faturamento-consignacao"_s);
    // P1 and P2 of VC-1 and P3 of VC-2: one panel gathers the open lines of several consignments.
    ASSERT_EQ(m->rowCount(), 3);
    const int sold = m->columnOf(u"VLIPI"_s);
    // The cursor waits in the column where the sold quantity is typed, which is kept in the VLIPI
    // field.
    EXPECT_EQ(invoicing.grid().currentIndex().column(), sold);
    QStringList listed;
    for (int r = 0; r < 3; ++r)
        listed << m->data(m->index(r, m->columnOf(u"CODIGO"_s)), Qt::DisplayRole).toString();
    EXPECT_EQ(listed, (QStringList{u"P1"_s, u"P2"_s, u"P3"_s}));
    // Typed: all of P1, one of P2, two of P3; more than held is refused.
    m->setData(m->index(2, sold), u"9"_s, Qt::EditRole);
    // Only 3 of P3 are held, so 9 is turned down at the cell, before anything is written.
    EXPECT_TRUE(lastMessage().contains(u"maior que a Qtde Consignada"_s)) << qPrintable(lastMessage());
    // Typed over the refused value too, so the run starts from 5, 1 and 2.
    for (const auto& [row, typed] : {std::pair{0, u"5"_s}, std::pair{1, u"1"_s}, std::pair{2, u"2"_s}})
        m->setData(m->index(row, sold), typed, Qt::EditRole);
    s.findChild<QPushButton*>(u"FaturamentoSiga"_s)->click();
    EXPECT_FALSE(shown(u"PnFaturamento"_s));
    // The lines arrive as sale lines with totals worked out again: 5 × 10, 1 × 4 and 2 × 10, which
    // make the sale's 74.
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0,tipo from vendadet where numero='VN-1' order by codigo"_s),
              (QStringList{u"P1 5 50 1"_s, u"P2 1 4 1"_s, u"P3 2 20 1"_s}));
    EXPECT_EQ(value(u"select total+0 from venda where numero='VN-1'"_s), u"74"_s);
    // What was sold leaves the consignments: P1 is used up and its line is gone, P2 keeps 4 − 1 =
    // 3 worth 12, and P3 keeps 3 − 2 = 1 worth 10.
    EXPECT_EQ(rows(u"select numero,codigo,qtde+0,total+0 from vendadet where tipo='A' and numero in ('VC-1','VC-2') order by codigo"_s),
              (QStringList{u"VC-1 P2 3 12"_s, u"VC-2 P3 1 10"_s}));
    // Both consignments touched have their totals again.
    EXPECT_EQ(rows(u"select numero,total+0 from venda where numero in ('VC-1','VC-2') order by numero"_s),
              (QStringList{u"VC-1 12"_s, u"VC-2 10"_s}));
}

// What came back of a consignment is no longer the customer's to buy: the
// panel lists what is still out, and no more is sold.
TEST_F(Consignment, TheSaleTakesOnlyWhatTheReturnsLeftOut)
{
    // No lines on this sale, as one would have the conversion refused.
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=60"_s});
    consigned(u"VC-1"_s, u"P1"_s, 5, 10);
    consigned(u"VC-1"_s, u"P2"_s, 1, 10);
    document(u"CD-1"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s, u"total=40"_s});
    const QString p1 = recnoOf(u"VC-1"_s, u"P1"_s), p2 = recnoOf(u"VC-1"_s, u"P2"_s);
    // CD-1 gives back 3 of the 5 P1 and the only P2, each line tied to its consigned line by
    // recno.
    consigned(u"CD-1"_s, u"P1"_s, 3, 10, u"B"_s, {u"classificacaofiscal="_s + db::quote(p1)});
    consigned(u"CD-1"_s, u"P2"_s, 1, 10, u"B"_s, {u"classificacaofiscal="_s + db::quote(p2)});
    TEstoqueSaida& s = open();
    goTo(u"VN-1"_s);
    convert(u"Consignação -> Venda"_s);
    ASSERT_TRUE(shown(u"PnFaturamento"_s)) << qPrintable(lastMessage());
    ui::QueryGridModel* m = &stock::internal::featureOf<stock::internal::ConsignmentInvoicing>(s)->model();
    // P2 all back: not listed; P1: 2 of its 5.
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->data(m->index(0, m->columnOf(u"CODIGO"_s)), Qt::DisplayRole).toString(), u"P1"_s);
    // QTDE shows what is left to sell, 5 − 3 = 2, and not the 5 on the consignment's line.
    EXPECT_EQ(m->data(m->index(0, m->columnOf(u"QTDE"_s)), Qt::DisplayRole).toString().toDouble(), 2);
    const int sold = m->columnOf(u"VLIPI"_s);
    // 3 is within the 5 consigned but above the 2 still out, so it shows which of the two limits
    // applies.
    m->setData(m->index(0, sold), u"3"_s, Qt::EditRole);
    EXPECT_TRUE(lastMessage().contains(u"maior que a Qtde Consignada"_s)) << qPrintable(lastMessage());
    // A point typed is the decimal comma, as in the other grids.
    m->setData(m->index(0, sold), u"1.5"_s, Qt::EditRole);
    // Read from the dataset and not the cell, so a point dropped on the way, giving 15, would be
    // noticed.
    EXPECT_EQ(s.documentModule().dataset(u"ImpTmp"_s).fieldByName(u"VLIPI"_s).asFloat(), 1.5);
    // Replaces the 1.5 just tried, so the sale takes both units that are left.
    m->setData(m->index(0, sold), u"2"_s, Qt::EditRole);
    s.findChild<QPushButton*>(u"FaturamentoSiga"_s)->click();
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0 from vendadet where numero='VN-1' order by codigo"_s), QStringList{u"P1 2 20"_s});
    // The consignment's line keeps the 3 its return names.
    EXPECT_EQ(rows(u"select codigo,qtde+0 from vendadet where numero='VC-1' order by codigo"_s),
              (QStringList{u"P1 3"_s, u"P2 1"_s}));
}

TEST_F(Consignment, NoConsignmentAtAllIsRefused)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s);
    open();
    convert(u"Consignação -> Venda"_s);
    // Without anything to list, the user gets a message and the quantity panel stays closed.
    EXPECT_EQ(lastMessage(), u"JOAO não existem itens Consignados para Este Cliente !!!"_s);
    EXPECT_FALSE(shown(u"PnFaturamento"_s));
}

TEST_F(Consignment, MarkedLinesBecomeAnOrderAndAWholeConsignmentASale)
{
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=60"_s});
    consigned(u"VC-1"_s, u"P1"_s, 1, 10);
    // The '*' in `converte` marks this line alone, so the first conversion takes P2 and leaves P1
    // and P3.
    consigned(u"VC-1"_s, u"P2"_s, 1, 20, u"A"_s, {u"converte='*'"_s});
    consigned(u"VC-1"_s, u"P3"_s, 1, 30);
    open();
    choose(Kind::VendaConsignada);
    goTo(u"VC-1"_s);
    convert(u"Venda Consignada -> Pedido"_s);
    // The number is made during the conversion, so the new document is found by its type.
    const QString order = value(u"select numero from venda where tipo='6'"_s);
    EXPECT_TRUE(order.startsWith(u"PD-"_s)) << qPrintable(order);
    EXPECT_EQ(lastMessage(), u"Gerado Pedido Número ("_s + order + u") "_s);
    // The trailing blank is the emptied `converte`: the mark must not travel to the order, where
    // it would select the line again.
    EXPECT_EQ(rows(u"select codigo,tipo,coalesce(converte,'') from vendadet where numero="_s + db::quote(order)),
              QStringList{u"P2 6 "_s});
    // The order is worth the moved line alone and names in `placa` the consignment it came from.
    EXPECT_EQ(rows(u"select total+0,placa,cliente from venda where numero="_s + db::quote(order)), QStringList{u"20 VC-1 CLIENTE A"_s});
    // The marked line was moved, not copied, and the consignment's total drops from 60 to 10 + 30
    // = 40.
    EXPECT_EQ(rows(u"select codigo from vendadet where numero='VC-1' order by codigo"_s), (QStringList{u"P1"_s, u"P3"_s}));
    EXPECT_EQ(value(u"select total+0 from venda where numero='VC-1'"_s), u"40"_s);

    // Nothing marked: the consignment itself becomes the sale, its ledger
    // rows renumbered with their instalment marks.
    exec(u"insert into recpag (documento,cliente,empresa,tipo,valorprevisto) values ('VC-1-F01','CLIENTE A','LOJA','2',20),"
         "('VC-1-F02','CLIENTE A','LOJA','2',20)"_s);
    // The ledger rows were written behind the screen, so it is put on the consignment again before
    // converting.
    goTo(u"VC-1"_s);
    convert(u"Venda Consignada -> Venda"_s);
    const QString sale = value(u"select numero from venda where tipo='1'"_s);
    EXPECT_TRUE(sale.startsWith(u"VN-"_s)) << qPrintable(sale);
    EXPECT_EQ(lastMessage(), u"Gerado Venda Número ("_s + sale + u") "_s);
    // This time the header itself turns into the sale. Its old number lives on only in the sale's
    // `placa`.
    EXPECT_EQ(value(u"select count(*) from venda where numero='VC-1'"_s), u"0"_s);
    EXPECT_EQ(value(u"select placa from venda where numero="_s + db::quote(sale)), u"VC-1"_s);
    EXPECT_EQ(rows(u"select codigo,tipo from vendadet where numero="_s + db::quote(sale) + u" order by codigo"_s),
              (QStringList{u"P1 1"_s, u"P3 1"_s}));
    // Only the document part changes: VC-1-F01 becomes the sale's number followed by -F01, so the
    // instalments keep their order.
    EXPECT_EQ(rows(u"select documento from recpag order by documento"_s), (QStringList{sale + u"-F01"_s, sale + u"-F02"_s}));
}

// Another workstation converted or deleted the consignment after this one
// listed it: the conversion is refused whole, its lines keep their number.
TEST_F(Consignment, AConsignmentGoneMeanwhileConvertsNothing)
{
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=30"_s});
    consigned(u"VC-1"_s, u"P1"_s, 1, 10);
    consigned(u"VC-1"_s, u"P2"_s, 2, 10);
    exec(u"insert into recpag (documento,cliente,empresa,tipo,valorprevisto) values ('VC-1-F01','CLIENTE A','LOJA','2',30)"_s);
    open();
    choose(Kind::VendaConsignada);
    goTo(u"VC-1"_s);
    // Deleted after goTo(), so the screen still holds a record that the table no longer has.
    // Before it, the record could not have been found.
    exec(u"delete from venda where numero='VC-1'"_s);
    // One choice turns the consignment into the sale and the other copies it, so both ways of
    // writing are tried.
    for (const QString& choice : {u"Venda Consignada -> Venda"_s, u"Venda Consignada -> Venda e Entrada Interna"_s}) {
        SCOPED_TRACE(qPrintable(choice));
        convert(choice);
        EXPECT_TRUE(lastMessage().contains(u"o documento [VC-1] já foi convertido ou excluído em outra estação"_s))
            << qPrintable(lastMessage());
        // No header may appear, and the line and ledger checks below show that nothing was
        // renumbered before the refusal.
        EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
        EXPECT_EQ(rows(u"select numero,count(*) from vendadet group by numero"_s), QStringList{u"VC-1 2"_s});
        EXPECT_EQ(rows(u"select documento from recpag"_s), QStringList{u"VC-1-F01"_s});
        // Called before the next choice, as convert() clicks Converter anew each time.
        screen->SaidaConverterClick();
    }
}

TEST_F(Consignment, ASaleAndAnInternalEntryCopyTheConsignment)
{
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=30"_s});
    consigned(u"VC-1"_s, u"P1"_s, 1, 10);
    consigned(u"VC-1"_s, u"P2"_s, 2, 10);
    open();
    choose(Kind::VendaConsignada);
    goTo(u"VC-1"_s);
    convert(u"Venda Consignada -> Venda e Entrada Interna"_s);
    // Two documents come from one conversion, so each is looked up by its own type.
    const QString sale = value(u"select numero from venda where tipo='1'"_s);
    const QString entry = value(u"select numero from venda where tipo='4'"_s);
    EXPECT_EQ(lastMessage(), u"Gerado Venda Número ("_s + sale + u") Entrada Interna ("_s + entry + u")"_s);
    EXPECT_TRUE(entry.startsWith(u"EI-"_s)) << qPrintable(entry);
    // Both copies carry the full 1 × 10 + 2 × 10 = 30 and point back to the consignment.
    EXPECT_EQ(rows(u"select tipo,placa,total+0 from venda where tipo in ('1','4') order by tipo"_s),
              (QStringList{u"1 VC-1 30"_s, u"4 VC-1 30"_s}));
    EXPECT_EQ(rows(u"select tipo,codigo,qtde+0 from vendadet where tipo in ('1','4') order by tipo,codigo"_s),
              (QStringList{u"1 P1 1"_s, u"1 P2 2"_s, u"4 P1 1"_s, u"4 P2 2"_s}));
    // Here the lines are copied, so the consignment keeps its own with their type unchanged.
    EXPECT_EQ(rows(u"select codigo,qtde+0,tipo from vendadet where numero='VC-1' order by codigo"_s),
              (QStringList{u"P1 1 A"_s, u"P2 2 A"_s}));
    // The link runs both ways: the consignment now names the sale made from it, not the internal
    // entry.
    EXPECT_EQ(value(u"select placa from venda where numero='VC-1'"_s), sale);
}

// A consignment of P1 × 5 and P2 × 1 with a return of some P1.
class ConsignmentReturn : public Consignment {
protected:
    // The consignment is written first because the return line needs the recno of its P1 line. A
    // return of 2 is worth 20. A quantity above the 5 consigned is accepted as well, and one test
    // relies on that.
    void consignmentWithReturn(double returned)
    {
        document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=60"_s});
        consigned(u"VC-1"_s, u"P1"_s, 5, 10);
        consigned(u"VC-1"_s, u"P2"_s, 1, 10);
        document(u"CD-1"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s, u"total="_s + QString::number(returned * 10)});
        consigned(u"CD-1"_s, u"P1"_s, returned, 10, u"B"_s, {u"classificacaofiscal="_s + db::quote(recnoOf(u"VC-1"_s, u"P1"_s))});
    }
    // Opens the returns on one and converts it into a sale: the sale's number.
    QString returnIntoSale(const QString& ret)
    {
        open();
        choose(Kind::DevolucaoConsignada);
        goTo(ret);
        convert(u"Devolução de Venda Consignada -> Venda"_s);
        // Looks the sale up by type alone, so it names the new one only while no other sale
        // exists.
        return value(u"select numero from venda where tipo='1'"_s);
    }
};

TEST_F(ConsignmentReturn, WhatDidNotComeBackIsSold)
{
    // The quantity given back and the sale lines that must come of it, as code, quantity and
    // total.
    struct Case {
        double returned;
        QStringList sold;
    };
    // More returned than consigned sells nothing of that line.
    for (const Case& c : {Case{2, {u"P1 3 30"_s, u"P2 1 10"_s}}, Case{7, {u"P2 1 10"_s}}}) {
        SCOPED_TRACE(c.returned);
        // The screen's tables are emptied by hand, since both cases run in one fixture and use the
        // same numbers.
        exec(u"delete from venda"_s);
        exec(u"delete from vendadet"_s);
        consignmentWithReturn(c.returned);
        const QString sale = returnIntoSale(u"CD-1"_s);
        EXPECT_EQ(lastMessage(), u"Gerado Venda Número ("_s + sale + u") "_s);
        // With 2 back, P1 sells 5 − 2 = 3 for 30. With 7 back the remainder is −2, so P1 gets no
        // line at all, not one with a negative quantity.
        EXPECT_EQ(rows(u"select codigo,qtde+0,total+0 from vendadet where numero="_s + db::quote(sale) + u" order by codigo"_s), c.sold);
        // The consignment and the return are both used up; the sale is the only header left, and
        // the next checks show no lines stay behind under the old numbers.
        EXPECT_EQ(rows(u"select numero from venda"_s), QStringList{sale});
        EXPECT_EQ(value(u"select placa from venda"_s), u"VC-1"_s);
        EXPECT_EQ(value(u"select count(*) from vendadet where numero in ('VC-1','CD-1')"_s), u"0"_s);
        // Drops the window so that the next case opens one on its own data.
        screen.reset();
    }
    db::Query audit(&hub().ZivaraRede);
    ASSERT_TRUE(audit.open(u"select detalhe from "_s + hub().auditLog().auditTableName() + u" where operacao like 'Conversão%' order by 1"_s));
    ASSERT_FALSE(audit.isEmpty());
    // The compared text stops before the return's amount, because that differs between the two
    // cases.
    EXPECT_TRUE(audit.field(0).asString().contains(u"Convertido VC-1  R$ 60,00\r\nDevolução Associada CD-1  R$ "_s))
        << qPrintable(audit.field(0).asString());
}

// The consignment itself converted while a return names it would sell the
// goods given back and leave the return pointing at nothing: it is refused,
// and the return's own conversion sells what stayed out.
TEST_F(ConsignmentReturn, AConsignmentWithAReturnIsConvertedOnlyThroughTheReturn)
{
    // 2 of P1 are back, so converting the consignment as it stands would sell all 5.
    consignmentWithReturn(2);
    open();
    choose(Kind::VendaConsignada);
    goTo(u"VC-1"_s);
    // Both a sale and an order would take the lines away from under the return, so each must be
    // refused.
    for (const QString& choice : {u"Venda Consignada -> Venda"_s, u"Venda Consignada -> Pedido"_s}) {
        SCOPED_TRACE(qPrintable(choice));
        convert(choice);
        EXPECT_EQ(lastMessage(), u"JOAO, a Venda Consignada [VC-1] tem a devolução [CD-1], converta pela devolução "
                                 "(Devolução de Venda Consignada -> Venda) !!!"_s);
        // The refusal must leave both documents and, below, their line counts as they were.
        EXPECT_EQ(rows(u"select numero,tipo from venda order by numero"_s), (QStringList{u"CD-1 B"_s, u"VC-1 A"_s}));
        EXPECT_EQ(rows(u"select numero,count(*) from vendadet group by numero order by numero"_s), (QStringList{u"CD-1 1"_s, u"VC-1 2"_s}));
        screen->SaidaConverterClick();
    }
}

// A second return of the same consignment keeps a consignment to point at:
// the converted one stays, emptied and naming the sale, and converting the
// second return as well is refused, for nothing is left to sell.
TEST_F(ConsignmentReturn, AnotherReturnKeepsItsConsignment)
{
    consignmentWithReturn(2);
    document(u"CD-2"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s, u"total=10"_s});
    // Tied to the same consigned line as CD-1's, so both returns count against the 5 of P1.
    consigned(u"CD-2"_s, u"P1"_s, 1, 10, u"B"_s, {u"classificacaofiscal="_s + db::quote(recnoOf(u"VC-1"_s, u"P1"_s))});
    const QString sale = returnIntoSale(u"CD-1"_s);
    EXPECT_EQ(lastMessage(), u"Gerado Venda Número ("_s + sale + u") "_s);
    // Both returns came back out of the five.
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0 from vendadet where numero="_s + db::quote(sale) + u" order by codigo"_s),
              (QStringList{u"P1 2 20"_s, u"P2 1 10"_s}));
    // CD-1 is gone. CD-2 still points to VC-1, which stays with a total of 0 and the sale's number
    // in `placa`. The sale is worth 2 × 10 + 1 × 10 = 30.
    EXPECT_EQ(rows(u"select numero,placa,total+0 from venda order by numero"_s),
              (QStringList{u"CD-2 VC-1 10"_s, u"VC-1 "_s + sale + u" 0"_s, sale + u" VC-1 30"_s}));
    EXPECT_EQ(value(u"select count(*) from vendadet where numero='VC-1'"_s), u"0"_s);

    // The screen is dropped because returnIntoSale() opens one itself.
    screen.reset();
    // The returned number is not used: the sale it would find is the first one.
    returnIntoSale(u"CD-2"_s);
    EXPECT_EQ(lastMessage(), u"JOAO a Venda Consignada [VC-1] já foi convertida na Venda ["_s + sale
                                 + u"], não há mais itens a converter !!!"_s);
    // The same three headers as before, and still a single sale.
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"3"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='1'"_s), u"1"_s);
}

// A return line brings back at most what is still out of the consignment's
// line: its quantity less every other return line naming it.
TEST_F(ConsignmentReturn, AReturnLineBringsBackOnlyWhatIsStillOut)
{
    exec(u"insert into estoque (codigo,empresa,descricao,precovenda,ativo,unidade,saldo,tipoproduto) "
         "values ('P1','LOJA','PRODUTO P1',10,'S','UN',0,'Produto')"_s);
    consignmentWithReturn(3);  // 5 of P1 consigned, 3 back
    document(u"CD-2"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s, u"total=10"_s});
    consigned(u"CD-2"_s, u"P1"_s, 1, 10, u"B"_s, {u"classificacaofiscal="_s + db::quote(recnoOf(u"VC-1"_s, u"P1"_s))});
    TEstoqueSaida& s = open();
    choose(Kind::DevolucaoConsignada);
    goTo(u"CD-2"_s);
    db::Query& d = s.documentModule().Detalhe();
    // Makes sure the screen stands on CD-2's line before quantities are typed into it.
    ASSERT_EQ(d.textOf(u"CODIGO"_s), u"P1"_s);
    // Types a quantity the way a grid would, through setFieldText() and so through the field's own
    // rules, and answers what the field then holds. The guard lets a refusal end the typing
    // without ending the test. cancel() puts the stored 1 back, so the second try does not build
    // on the first.
    const auto typed = [&](const QString& text) {
        ui::runGuarded([&] {
            d.edit();
            s.documentModule().setFieldText(d, u"QTDE"_s, text);
        });
        const double qtde = d.numberOf(u"QTDE"_s);
        d.cancel();
        return qtde;
    };
    // Its own 1 is no other line's: 2 may come back, not 3.
    EXPECT_EQ(typed(u"2"_s), 2);
    // 5 consigned less CD-1's 3 leaves 2. The excess is cut down to that limit, not just refused,
    // and the message names it.
    EXPECT_EQ(typed(u"3"_s), 2);
    EXPECT_EQ(lastMessage(), u"Quantidade Devolvida maior que a Quantidade Consignada=2 !!!"_s);
}

// An internal exit that empties the consignment keeps its header while
// another return names it, and drops it when none does.
TEST_F(ConsignmentReturn, AnEmptiedConsignmentStaysWhileAReturnNamesIt)
{
    // The same conversion twice, with the second return as the only difference.
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another);
        exec(u"delete from venda"_s);
        exec(u"delete from vendadet"_s);
        document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=50"_s});
        consigned(u"VC-1"_s, u"P1"_s, 5, 10);
        // This text hides the line() helper inside the loop; both returns use it to name the same
        // consigned line.
        const QString line = u"classificacaofiscal="_s + db::quote(recnoOf(u"VC-1"_s, u"P1"_s));
        document(u"CD-1"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s, u"total=50"_s});
        consigned(u"CD-1"_s, u"P1"_s, 5, 10, u"B"_s, {line});
        if (another) {
            // All 5 are already back with CD-1, so this return adds nothing to sell. It matters
            // only because its `placa` names VC-1.
            document(u"CD-2"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s, u"total=10"_s});
            consigned(u"CD-2"_s, u"P1"_s, 1, 10, u"B"_s, {line});
        }
        open();
        choose(Kind::DevolucaoConsignada);
        goTo(u"CD-1"_s);
        convert(u"Devolução de Venda Consignada -> Saída Interna"_s);
        EXPECT_TRUE(lastMessage().startsWith(u"Gerado Saída Interna Número ("_s)) << qPrintable(lastMessage());
        // The lines are gone in both cases; only the fate of the header differs.
        EXPECT_EQ(value(u"select count(*) from vendadet where numero='VC-1'"_s), u"0"_s);
        EXPECT_EQ(value(u"select count(*) from venda where numero='VC-1'"_s), another ? u"1"_s : u"0"_s);
        screen.reset();
    }
}

TEST_F(ConsignmentReturn, TheReturnedGoodsMoveIntoAnInternalExit)
{
    consignmentWithReturn(2);
    // Set on the return, so the exit has to take discount and surcharge over from it.
    exec(u"update venda set descontototal=1,acrescimototal=3 where numero='CD-1'"_s);
    open();
    choose(Kind::DevolucaoConsignada);
    goTo(u"CD-1"_s);
    convert(u"Devolução de Venda Consignada -> Saída Interna"_s);
    const QString exit = value(u"select numero from venda where tipo='5'"_s);
    EXPECT_EQ(lastMessage(), u"Gerado Saída Interna Número ("_s + exit + u") "_s);
    // The exit takes what came back, the 2 of P1, whereas a sale made from the return takes what
    // did not.
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0 from vendadet where numero="_s + db::quote(exit)), QStringList{u"P1 2 20"_s});
    // The moved goods leave the consignment: P1 drops from 5 to 3 and P2 is untouched.
    EXPECT_EQ(rows(u"select codigo,qtde+0,total+0 from vendadet where numero='VC-1' order by codigo"_s),
              (QStringList{u"P1 3 30"_s, u"P2 1 10"_s}));
    // The exit totals its lines less discount plus surcharge and points to
    // the return, which points to it.
    EXPECT_EQ(rows(u"select placa,total+0 from venda where numero="_s + db::quote(exit)), QStringList{u"CD-1 22"_s});
    EXPECT_EQ(value(u"select placa from venda where numero='CD-1'"_s), exit);
    // 3 × 10 + 1 × 10 is left on the consignment, down from 60.
    EXPECT_EQ(value(u"select total+0 from venda where numero='VC-1'"_s), u"40"_s);
}

TEST_F(ConsignmentReturn, AReturnWithoutItsConsignmentIsRefused)
{
    // `placa` names a consignment that was never written.
    document(u"CD-1"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-9'"_s});
    open();
    choose(Kind::DevolucaoConsignada);
    convert(u"Devolução de Venda Consignada -> Venda"_s);
    EXPECT_EQ(lastMessage(), u"JOAO a Venda Consignada [VC-9] não foi encontrada Verifique !!!"_s);
    // The return is still there and nothing was added beside it.
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
}

TEST_F(ConsignmentReturn, F3OnTheObjectChoosesTheConsignment)
{
    consignmentWithReturn(2);
    // A return that names no consignment yet, so the value checked at the end can only come from
    // the choice.
    document(u"CD-2"_s, u"B"_s, u"2026-12-14"_s);
    TEstoqueSaida& s = open();
    choose(Kind::DevolucaoConsignada);
    goTo(u"CD-2"_s);
    // The timer is set up before the key is sent, because the help window opens while the key
    // press is still being handled and something has to answer it from inside.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        // Until the window exists and shows, each tick just waits for the next.
        if (!shell::F3AjudaSql || !shell::F3AjudaSql->isVisible())
            return;
        // Stopped before the choice is made, so a later tick cannot choose a second time.
        // deleteLater() is used because the timer is still running this very slot.
        poll->stop();
        poll->deleteLater();
        ui::runGuarded([] { shell::F3AjudaSql->DbgF3DblClick(); });
    });
    poll->start();
    // F3 acts on the selected column, so PLACA is chosen first.
    selectListColumn(u"PLACA"_s);
    QTest::keyClick(listGrid(s), Qt::Key_F3);
    // Read from the table, so the choice has to be stored and not just shown.
    EXPECT_EQ(value(u"select placa from venda where numero='CD-2'"_s), u"VC-1"_s) << qPrintable(lastMessage());
    // Storing the choice must not move the screen to another document.
    EXPECT_EQ(s.documentModule().Venda().textOf(u"NUMERO"_s), u"CD-2"_s);
}

TEST_F(ConsignmentReturn, F3OnTheCodeListsWhatIsStillOutAndFillsTheLine)
{
    consignmentWithReturn(2);
    // Already names its consignment but has no line written, so the help has something to list and
    // the line is still to be filled.
    document(u"CD-2"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s});
    TEstoqueSaida& s = open();
    choose(Kind::DevolucaoConsignada);
    goTo(u"CD-2"_s);
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    // Answers the help window as in the test above, by a double click on the row it stands on.
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (!shell::F3AjudaSql || !shell::F3AjudaSql->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        ui::runGuarded([] { shell::F3AjudaSql->DbgF3DblClick(); });
    });
    poll->start();
    linesGrid(s)->setFocus();
    const ui::QueryGridModel* items = linesModel(s);
    // F3 needs a cell to stand on, so an empty grid gets a new line first.
    if (items->rowCount() == 0)
        s.IncluirClick();
    linesGrid(s)->setCurrentIndex(items->index(0, items->columnOf(u"CODIGO"_s)));
    QTest::keyClick(linesGrid(s), Qt::Key_F3);
    db::Query& d = s.documentModule().Detalhe();
    EXPECT_EQ(d.textOf(u"CODIGO"_s), u"P1"_s);
    // The code alone would not tie the line to the consignment; the recno does, and later quantity
    // checks rest on it.
    EXPECT_EQ(d.textOf(u"CLASSIFICACAOFISCAL"_s), recnoOf(u"VC-1"_s, u"P1"_s));
    // 5 consigned less CD-1's 2: the whole remainder is offered as the quantity.
    EXPECT_EQ(d.fieldByName(u"QTDE"_s).asFloat(), 3);
    // The cursor goes on to the quantity, the one value the user may still want to lower.
    EXPECT_EQ(s.selectedColumn(TEstoqueSaida::Grid::Items), u"QTDE"_s);
}

TEST_F(Consignment, BillsComeFromTheLedgerRows)
{
    document(u"VN-00000001/26"_s, u"1"_s, u"2026-12-14"_s, {u"total=100"_s, u"icmsfrete=10"_s});
    line(u"VN-00000001/26"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s});
    // Marked 'R', this line is struck out; it is here to be left off the full bill.
    line(u"VN-00000001/26"_s, u"P1"_s, {u"detalhada='RISCADO'"_s, u"tipo='R'"_s});
    // Has a CPF of zeros beside a real-looking CNPJ and no separate collection address, so the
    // bill has to fall back on the other values.
    exec(u"insert into cliente (fantasia,nome,empresa,cpf,cgc,logradouro,endereco,numero,bairro,cidade,uf) values "
         "('CLIENTE A','CLIENTE A LTDA','LOJA','000.000.000-00','11.222.333/0001-81','RUA','DAS FLORES','12','CENTRO','RECIFE','PE')"_s);
    TEstoqueSaida& s = open();
    // Without ledger rows neither bill prints.
    for (const QString& layout : {u"Fatura Completa"_s, u"Fatura Pré Impressa"_s}) {
        // A combo box that is not editable selects by text only among its entries, so the layout
        // is added before it is chosen.
        named<QComboBox>(s, u"CbTipoListagem"_s)->addItem(layout);
        named<QComboBox>(s, u"CbTipoListagem"_s)->setCurrentText(layout);
        // Cleared so that the message checked belongs to this layout and not to the one before.
        ui::MessageBoxScript::clear();
        ui::runGuarded([&] { s.SigaImprimirClick(false); });
        EXPECT_EQ(lastMessage(), u"JOAO, Não existe Pagamentos Associados Impossível Imprimir Fatura."_s) << qPrintable(layout);
        EXPECT_FALSE(s.lastBill);
    }
    // One row ends in an instalment mark and one carries the bare document number; both belong to
    // the same document.
    exec(u"insert into recpag (documento,cliente,empresa,tipo,valorprevisto,datadocumento,datavencimento) values "
         "('VN-00000001/26-F01','CLIENTE A','LOJA','2',50,'2026-12-14','2027-01-14'),"
         "('VN-00000001/26','CLIENTE A','LOJA','2',50,'2026-12-14','2027-02-14')"_s);
    // The rows were written behind the screen, so it is refreshed before printing.
    s.ScrollVenda();
    named<QComboBox>(s, u"CbTipoListagem"_s)->setCurrentText(u"Fatura Pré Impressa"_s);
    ui::runGuarded([&] { s.SigaImprimirClick(false); });
    // Keeps the first bill alive: lastBill is replaced by the second printing, while `dup` is
    // still used at the end of the test.
    const std::shared_ptr<print::PageReport> preprinted = s.lastBill;
    auto* dup = dynamic_cast<printing::TQrNotaFatura*>(preprinted.get());
    ASSERT_TRUE(dup) << qPrintable(lastMessage());
    ASSERT_EQ(dup->rows.size(), 2u);
    std::vector<std::pair<QString, QString>> numbers;
    for (const printing::Duplicata& d : dup->rows)
        numbers.push_back({d.Fatura, d.Duplicata});
    // Sorted so the check does not depend on the order of the ledger. The bare number comes first,
    // being the beginning of the other.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers[0], (std::pair{u"VN-00000001/26"_s, u"VN-00000001/26"_s}));
    // Fatura is the document's number on both rows, while Duplicata is the ledger row's own.
    EXPECT_EQ(numbers[1], (std::pair{u"VN-00000001/26"_s, u"VN-00000001/26-F01"_s}));
    // No collection address: the main one, street and number joined.
    EXPECT_EQ(dup->rows[0].Endereco, u"RUA DAS FLORES 12"_s);
    EXPECT_EQ(dup->rows[0].Cliente, u"CLIENTE A LTDA"_s);
    EXPECT_EQ(dup->rows[0].CPFCGC, u"11.222.333/0001-81"_s);
    EXPECT_FALSE(dup->rows[0].Extenso.isEmpty());

    named<QComboBox>(s, u"CbTipoListagem"_s)->setCurrentText(u"Fatura Completa"_s);
    // The three amounts are typed as text with a decimal comma, before printing, and must reach
    // the bill as written.
    named<QLineEdit>(s, u"EdCsll"_s)->setText(u"1,00"_s);
    named<QLineEdit>(s, u"EdPis"_s)->setText(u"0,65"_s);
    named<QLineEdit>(s, u"EdCofins"_s)->setText(u"3,00"_s);
    ui::runGuarded([&] { s.SigaImprimirClick(false); });
    // The cast tells the two layouts apart; a null result means that the other bill, or none, was
    // made.
    auto* full = dynamic_cast<printing::TFaturaEspecial*>(s.lastBill.get());
    ASSERT_TRUE(full) << qPrintable(lastMessage());
    EXPECT_EQ(full->QrExtenso.size(), 2);
    EXPECT_EQ(full->QrFatura, u"VN-00000001/26"_s);
    // A CPF of zeros gives way to the CNPJ.
    EXPECT_EQ(full->CpfCnpj, u"11.222.333/0001-81"_s);
    EXPECT_EQ(full->QrCSLL, u"1,00"_s);
    EXPECT_EQ(full->QrPIS, u"0,65"_s);
    EXPECT_EQ(full->QrCOFINS, u"3,00"_s);
    // The total of 100 less the 10 in `icmsfrete`, less 1,00 + 0,65 + 3,00 = 4,65, leaves 85,35.
    EXPECT_EQ(full->QrLiquido, u"85,35"_s);
    // The struck line is not billed beside a total that leaves it out.
    ASSERT_EQ(full->lines.size(), 1u);
    EXPECT_EQ(full->lines[0].Detalhada, u"PARAFUSO"_s);
    shot(*full, u"fatura-completa"_s);
    shot(*dup, u"fatura-pre-impressa"_s);
}

} // namespace document_test
