// What the restaurant prints once a sale is paid, against the golden files
// of its layouts, and the MP-2100 TH's entry ticket as its library is called.
#include "platform/devices/mp2032/mp2032.h"
#include "restaurant/paymentreceipts.h"
#include "sourcedir.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace restaurant::internal;

namespace {

QStringList golden(const char* name)
{
    QFile f(testing_support::testSourceDir() + u"/restaurant/golden/"_s + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(u"\n\r"_s, Qt::SkipEmptyParts) : QStringList();
}

const ReceiptHeader kHeader{u"005"_s, QString::fromUtf8("JOÃO GARÇOM"), u"JOAO"_s, u"VN-00000001/01"_s, u"92,40"_s,
                            u"16/12/2026"_s, u"21:05:07"_s};

} // namespace

// The receipt lists the payments, then the tip, the change and the counter
// voucher each between dashes; without any of them a single line of dashes
// closes the payments.
TEST(PaymentReceipt, LaysOutPaymentsTipChangeAndVoucher)
{
    const std::vector<ReceiptPayment> payments{{u"DINHEIRO"_s, 40}, {QString::fromUtf8("CARTÃO VISA"), 1053.5}};
    EXPECT_EQ(paymentReceiptLines(kHeader, payments, {u"5,00"_s, 7.6, 2}, 3, 3), golden("comprovante.txt"));

    const QStringList plain = paymentReceiptLines(kHeader, payments, {u"0,00"_s, 0, 0}, 3, 3);
    const QStringList tail = plain.mid(plain.indexOf(u"\x14"_s + u"CARTAO VISA"_s + QString(19, u' ') + u" 1.053,50"_s) + 1);
    EXPECT_EQ(tail, (QStringList{QString(48, u'-'), u" "_s, u" "_s, u" "_s, u" "_s}));

    // The page printer's: no control bytes, the names in 20 columns.
    const QStringList page = paymentReceiptPageLines(kHeader, payments, {u"0,00"_s, 7.6, 0});
    EXPECT_EQ(page.value(1), u"Data    :16/12/2026  Hora : 21:05:07"_s);
    EXPECT_EQ(page.value(2), u"Mesa:005        Garcom:JOAO GARCOM"_s);
    EXPECT_TRUE(page.contains(u"CARTAO VISA          1.053,50"_s)) << page.join(u'|').toStdString();
    EXPECT_TRUE(page.contains(u"Troco:7,60"_s));
}

// One voucher or entry ticket per unit sold; a quantity with decimals prints none.
TEST(CounterTickets, OnePerUnitSold)
{
    const CounterTicketHeader h{QString::fromUtf8("CHURRASCARIA DO JOÃO"), u"VN-00000001/01"_s, u"16/12/2026 21:05:07"_s,
                                u"Show da noite"_s, QString(50, u'X')};
    const std::vector<TicketLine> lines{{QString::fromUtf8("CHOPP DE ÁGUA TÔNICA GELADA ABC"), 2}, {u"PICANHA"_s, 1.5}};
    EXPECT_EQ(productVoucherLines(h, lines, 3, 3), golden("vale.txt"));
    EXPECT_EQ(entryTicketLines(h, lines, 3, 3), golden("ingresso.txt"));
    for (const auto& [qtde, units] : {std::pair{3.0, 3}, {1.5, 0}, {1.0, 1}, {0.0, 0}, {-2.0, 0}})
        EXPECT_EQ(ticketUnits(qtde), units) << qtde;
    EXPECT_EQ(productVoucherLines(h, {{u"X"_s, 3}}, 3, 3).count(u"          \x1b\x0f\x1b\x0eV A L E\x12\x14"_s), 3);
}

TEST(CounterVoucher, LaysOutTheVoucher)
{
    const VoucherHeader h{QString::fromUtf8("CHURRASCARIA DO JOÃO MUITO BOM"), u"JOAO"_s, u"VN-00000001/01"_s, u"16/12/2026"_s,
                          u"21:05:07"_s, {u"RUA DAS FLORES"_s, u"CENTRO - X"_s}};
    EXPECT_EQ(counterVoucherLines(h, 1002.5, 3, 3), golden("contravale.txt"));
}

// The entry ticket on the MP-2100 TH: the library's calls in their order,
// the Code 39 bars of "012457875" on the paper, one cut per ticket.
TEST(CounterTickets, EntryTicketOnTheMp2100CallsItsLibraryInOrder)
{
    QTemporaryDir dir;
    const QString port = dir.filePath(u"mp4000"_s);
    QFile(port).open(QIODevice::WriteOnly);
    devices::mp2032::clearCallLog();
    Mp2100Ticket t{{u"BAR"_s, u"VN-00000001/01"_s, u"16/12/2026 21:05:07"_s, {}, {}}, {u"RUA A"_s, u"CENTRO"_s}, port, u"/bmp"_s, 0, 0};
    EXPECT_TRUE(printEntryTicketsMp2100(t, {{u"SHOW"_s, 2}, {u"MEIA"_s, 0.5}}));
    const QStringList calls = devices::mp2032::callLog();
    const QString feed = u"FormataTX( \r\n,1,0,0,0,0)"_s, dashes = u"FormataTX("_s + QString(59, u'-') + u"\r\n,1,0,0,0,0)"_s;
    const QStringList ticket{feed,
                             u"ImprimeBmpEspecial(/bmp/logotipo.bmp,40,50,0)"_s,
                             u"FormataTX(BAR\r\n,3,0,0,1,1)"_s,
                             u"FormataTX(RUA A\r\n,1,0,0,0,0)"_s,
                             u"FormataTX(CENTRO\r\n,1,0,0,0,0)"_s,
                             dashes,
                             u"FormataTX(VN-00000001/01 16/12/2026 21:05:07\r\n,3,0,0,0,0)"_s,
                             dashes,
                             u"FormataTX(   I N G R E S S O\r\n,3,0,0,1,1)"_s,
                             dashes,
                             feed,
                             u"FormataTX(SHOW\r\n,3,0,0,1,1)"_s,
                             feed,
                             u"ConfiguraCodigoBarras(90,1,0,1,0)"_s,
                             u"ImprimeCodigoBarrasCODE39(012457875)"_s,
                             feed, dashes, feed, feed, dashes,
                             u"ImprimeBmpEspecial(/bmp/logoingresso.bmp,-1,-1,0)"_s,
                             feed,
                             u"AcionaGuilhotina(1)"_s};
    QStringList expected{u"ConfiguraModeloImpressora(0)"_s, u"FechaPorta()"_s, u"IniciaPorta("_s + port + u")"_s};
    expected << ticket << ticket << u"FechaPorta()"_s;
    EXPECT_EQ(calls, expected);
    QFile paper(port);
    ASSERT_TRUE(paper.open(QIODevice::ReadOnly));
    const QByteArray printed = paper.readAll();
    EXPECT_EQ(printed.count("\x1bi"), 2) << "a cut per ticket";
    EXPECT_EQ(printed.count("   I N G R E S S O"), 2);
    // Code 39 of the nine digits: start, nine characters and stop, five bars each.
    const qsizetype bars = printed.lastIndexOf('\n', printed.indexOf("# #")) + 1;
    ASSERT_GT(bars, 0);
    const QByteArray symbol = printed.mid(bars, printed.indexOf("\r\n", bars) - bars);
    EXPECT_EQ(QString::fromLatin1(symbol).split(u' ', Qt::SkipEmptyParts).size(), 11 * 5) << symbol.toStdString();
}
