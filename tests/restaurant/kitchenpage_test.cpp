// The kitchen ticket of a shop whose tickets go to a page printer: the plain
// lines on the second page of the document, read back from the printed PDF.
#include "frontfixture.h"
#include <QProcess>

using namespace restaurant_tests;
using namespace Qt::StringLiterals;

// "Procomp" (any case) sends the group to the page printer: no control byte,
// the header and items as the raw ticket words them, the first page empty,
// the lines marked sent; the raw layouts stay with the other paper kinds.
TEST_F(FrontScreenTest, APagePrinterTicketIsReadBackFromItsSecondPage)
{
    if (QProcess::execute(u"pdftotext"_s, {u"-v"_s}) < 0)
        GTEST_SKIP() << "pdftotext is not installed";
    using namespace restaurant::internal;
    EXPECT_EQ(ticketLayoutOf(u" procomp "_s), TicketLayout::Page);
    for (const char* raw : {"Procomp DOS", "", "Genérica"})
        EXPECT_EQ(ticketLayoutOf(QString::fromUtf8(raw)), TicketLayout::Raw) << raw;
    EXPECT_EQ(ticketLayoutOf(u"lx 300"_s), TicketLayout::Lx300);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"cozinha.pdf"_s);
    print::setLocalPrinters({{u"COZINHA"_s, pdf}});
    hub().printers().LoadPrinterNames();
    local(u"update configgrl set precontapapel='Procomp'"_s);
    product("888", "PICANHA NA CHAPA GRANDE", 50, 10);
    net(u"update estoque set impressoraruzavir='COZINHA'"_s);
    sale("005", "VN-00000001/01", "F", {{"777", 2, 8}, {"888", 1, 50}});
    net(u"update vendadet set descricao=(select descricao from estoque e where e.codigo=vendadet.codigo),vendedor='JOAO'"_s);
    net(u"update vendadet set detalhada='PICANHA NA CHAPA GRANDE { bem passada }' where codigo='888'"_s);
    net(u"update mesas set setor='VARANDA' where mesa='005'"_s);
    TRestaurante* s = open();
    auto& db = TRuzavirDb::of(hub());
    db.loadScreenSettings();
    s->focusTable(u"005"_s);
    db.Scroll();
    QTest::keyClick(s->DbMesa, Qt::Key_F12);
    settle();

    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2) << "no PDF read back from " << pdf.toStdString();
    EXPECT_TRUE(pages.at(0).trimmed().isEmpty()) << pages.at(0).toStdString();
    QStringList lines;
    for (const QString& l : pages.at(1).split(u'\n'))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    const QString dashes(48, u'-');
    const QStringList expected = {dashes, u"Setor:VARANDA"_s, u"Mesa:005 Garcom:JOAO"_s, u"Pedido:VN-00000001/01"_s,
                                  u"Data :"_s + now.toString(u"dd/MM/yyyy"_s), u"Hora :"_s + now.toString(u"hh:mm:"_s),
                                  u"Operador:JOAO"_s, dashes, u"2    - CHOPP"_s, u"1    - PICANHA NA CHAPA GR"_s, u"ANDE"_s,
                                  u"bem passada"_s, dashes};
    EXPECT_EQ(lines, expected) << pages.at(1).toStdString();
    for (QChar control : {QChar(0x0E), QChar(0x0F), QChar(0x12), QChar(0x14)})
        EXPECT_FALSE(pages.at(1).contains(control)) << "no control byte on the page";
    EXPECT_EQ(value(u"select group_concat(codigo order by codigo) from vendadet where converte='C'"_s), u"777,888"_s);

    local(u"update configgrl set precontapapel=''"_s);
    db.loadScreenSettings();
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}
