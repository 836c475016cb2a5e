// The exchange files without a manager: the field values, the BANESE
// records, the voucher lines of each network group, and the reader.
#include "teffixture.h"
#include "helpers.h"
#include <gtest/gtest.h>
#include <functional>

using namespace tef::internal;
using namespace tef_testing;

namespace {

using testing_support::u;

TEST(TefRecords, AmountsAndBaneseRecords)
{
    // The field is the amount in cents with at least three digits, so 0.50 gives "050". The BANESE
    // record pads the same cents to twelve digits: 1234.50 ends in 000000123450.
    const struct {
        double value;
        const char* field;
        const char* banese;
    } cases[] = {
        {12.34, "1234", "SPOOOOTTTTC000000001234"},
        {1234.50, "123450", "SPOOOOTTTTC000000123450"},
        {0.50, "050", "SPOOOOTTTTC000000000050"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(amountField(c.value), QLatin1String(c.field)) << c.value;
        EXPECT_EQ(baneseSaleRecord(c.value), QLatin1String(c.banese)) << c.value;
    }
}

TEST(TefRecords, VoucherLineOfEachGroup)
{
    // The blanks inside the quotes centre or indent the text on paper: Dial and Tecban keep them,
    // Hiper trims them.
    const QString line = u("029-001 = \"  TOTAL  \"");
    EXPECT_EQ(voucherLineText(line, Group::Dial), u("  TOTAL  "));
    EXPECT_EQ(voucherLineText(line, Group::Tecban), u("  TOTAL  "));
    EXPECT_EQ(voucherLineText(line, Group::Hiper), u("TOTAL"));

    // The first 24 characters are the answer's head and give no voucher line. The rest is cut
    // every 40 characters, and a shorter last piece keeps its trailing blanks.
    const QString answer = u("RS0000000000000000000000") + u("A").repeated(40) + u("B").repeated(40) + u("CC   ");
    EXPECT_EQ(baneseVoucher(answer), (QStringList{u("A").repeated(40), u("B").repeated(40), u("CC   ")}));
}

// Adds nothing to TefTest but a suite name. These tests start no manager: they write answers
// themselves, or hand lines to parseResponse, and read the requests straight from the drive
// folder.
class Reader : public TefTest {};

TEST_F(Reader, KeepsTheFieldsAndOnlyTheCountedVoucherLines)
{
    routines().campos.EdNomeRede = u("REDECARD");
    // The folders exist in another spelling: the names are matched without regard to case.
    QDir(os::driveRoot() + u("/tef_dial")).removeRecursively();
    QDir().mkpath(os::driveRoot() + u("/TEF_DIAL/RESP"));
    os::writeLines(os::driveRoot() + u("/TEF_DIAL/RESP/INTPOS.001"),
                   {u("000-000 = CRT"), u("001-000 = 77"), u("002-000 = 000123"), u("003-000 = 1.230"),
                    u("009-000 = 0"), u("010-000 = visanet"), u("012-000 = 555"), u("028-000 = 3"),
                    u("029-001 = \"LINHA 1\""), u("030-000 = ignorada?"), u("029-003 = \"LINHA 3\""),
                    u("029-004 = \"FORA\""), u("999-999 = 0")});
    ASSERT_TRUE(routines().LeRespostaTEF());
    EXPECT_EQ(sessao().IdentificacaoRetorno, u("77"));
    EXPECT_EQ(sessao().DocumentoRetorno, u("000123"));
    // "1.230" loses its dot and is read as 1230 cents; the amount comes out without its trailing
    // zero, as "12,3".
    EXPECT_EQ(campos().ValorVenda, u("12,3"));
    EXPECT_EQ(campos().EdNomeRede, u("VISANET"));
    EXPECT_EQ(sessao().NsuRetorno, u("555"));
    // The count stays as the answer gave it, even though only two lines were found.
    EXPECT_EQ(sessao().QuantidadeLinhasComprovante, 3);
    EXPECT_EQ(routines().TEFCupom, (QStringList{u("LINHA 1"), u("LINHA 3")}));
    // The copy in the program folder answers when the file is gone.
    QFile::remove(tefPath(u("\\tef_dial\\resp\\intpos.001")));
    // Emptied so that the two lines expected below can only come from the second reading.
    routines().TEFCupom.clear();
    campos().EdNomeRede = u("VISANET");
    routines().LeRespostaTEF();
    EXPECT_EQ(routines().TEFCupom.size(), 2);
}

TEST_F(Reader, TecbanReadsTheSecondFolderLastAndKeepsTheQuotedText)
{
    // Both folders hold an answer, and the values of the one read last stay: 2 over 1 and 222 over
    // 111.
    campos().EdNomeRede = u("TECBAN");
    managerWrites(u("\\tef_disc\\resp\\intpos.001"), {u("001-000 = 1"), u("012-000 = 111")});
    managerWrites(u("\\tef_disc\\tecban\\resp\\intpos.001"),
                   {u("001-000 = 2"), u("012-000 = 222"), u("028-000 = 1"), u("029-001 = \"  TOTAL  \"")});
    routines().LeRespostaTEF();
    EXPECT_EQ(sessao().IdentificacaoRetorno, u("2"));
    EXPECT_EQ(sessao().NsuRetorno, u("222"));
    EXPECT_EQ(routines().TEFCupom, QStringList{u("  TOTAL  ")});
}

// Answers a damaged manager or disk may leave: a voucher count past the end
// of the file, or beyond any number, reads the voucher lines there are.
TEST_F(Reader, AVoucherCountPastTheAnswerReadsTheLinesThereAre)
{
    for (const char* count : {"5", "2147483647", "99999999999", "-3"}) {
        // The same routines object serves all four rounds, so lines of the round before must not
        // be taken for this one's.
        routines().TEFCupom.clear();
        routines().parseResponse({u("001-000 = 9"), u("028-000 = ") + u(count), u("029-001 = \"A\""),
                                  u("029-002 = \"B\"")},
                                 Group::Dial);
        // 5 and 2147483647 fit an int and give both lines. 99999999999 does not fit and -3 is
        // negative, so neither gives any.
        const QStringList expected = QByteArray(count).startsWith('-') || QByteArray(count) == "99999999999"
                                         ? QStringList{}
                                         : QStringList{u("A"), u("B")};
        EXPECT_EQ(routines().TEFCupom, expected) << count;
    }
}

TEST_F(Reader, TransactionNumbersFollowEachOtherFromABlankCounter)
{
    // Replaces the 122 that SetUp stored. A null counts as zero, so the first number drawn is 1,
    // and the table keeps the last one drawn.
    testing_support::serverExec(QStringLiteral("update %1.contador set Tef=null").arg(db));
    EXPECT_EQ(routines().drawIdentification(), u("1"));
    EXPECT_EQ(routines().drawIdentification(), u("2"));
    EXPECT_EQ(contador(), u("2"));
}

// Field 003 of every request that carries it is the amount in cents, whether
// the amount was set by the sale or read back from the manager's answer.
TEST_F(Reader, EveryRequestCarriesTheAmountInCents)
{
    const struct {
        double value;
        const char* cents;
    } amounts[] = {{0.01, "001"}, {0.10, "010"}, {15.90, "1590"}, {1234.50, "123450"}};
    // `rede` selects the network, `request` is the file its request is expected in, and `send` is
    // the call that writes it.
    const struct {
        const char* rede;
        const char* request;
        std::function<void(TefRoutines&)> send;
    } requests[] = {
        {"REDECARD", "\\tef_dial\\req\\intpos.001", [](TefRoutines& r) { r.RequisitaVendaTEF(); }},
        {"REDECARD", "\\tef_dial\\req\\intpos.001", [](TefRoutines& r) { r.RequestTefCheque(); }},
        {"HIPERCARD", "\\HiperTEF\\req\\intpos.001", [](TefRoutines& r) { r.RequisitaVendaTEF(); }},
        {"HCARD", "\\HiperTEF\\req\\intpos.001", [](TefRoutines& r) { r.SendTefNonConfirmation(); }},
        {"TECBAN", "\\tef_disc\\req\\intpos.001", [](TefRoutines& r) { r.SendTefNonConfirmation(); }},
        {"TECBAN", "\\tef_disc\\req\\intpos.001", [](TefRoutines& r) { r.RequestTefChequeHiperTecban(); }},
    };
    for (const auto& a : amounts) {
        // The width of 8 leaves leading blanks, so 0.10 is set as "    0,10" and the request must
        // still carry ten cents.
        const QString asSet = QString::asprintf("%8.2f", a.value).replace(u'.', u',');
        for (const auto& req : requests)
            for (const bool fromAnswer : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(a.value).arg(QLatin1String(req.rede)).arg(fromAnswer).toStdString());
                campos().EdNomeRede = QLatin1String(req.rede);
                if (fromAnswer)
                    routines().parseResponse({u("003-000 = ") + QLatin1String(a.cents)}, Group::Hiper);
                else
                    campos().ValorVenda = asSet;
                // Named again after the parse, so that the request goes to this round's network
                // whatever the answer did to the field.
                campos().EdNomeRede = QLatin1String(req.rede);
                // Several rounds share one path; a request left from the round before could
                // otherwise be read as this one's.
                QFile::remove(tefPath(QLatin1String(req.request)));
                req.send(routines());
                QString sent;
                // The prefix "003-000 = " is ten characters long. If the field is missing, `sent`
                // stays empty and reads as 0, which fails since the smallest amount is one cent.
                for (const QString& l : os::readLines(tefPath(QLatin1String(req.request))))
                    if (l.startsWith(u("003-000 = ")))
                        sent = l.mid(10);
                // Compared as numbers, so leading zeros do not matter here: "001" and "1" are both
                // one cent.
                EXPECT_EQ(sent.toLongLong(), QString::fromLatin1(a.cents).toLongLong());
            }
    }
}

// Zeros with a leading blank still approve, but an empty status does not, nor does a signed zero,
// a zero followed by a letter, or the letter O.
TEST(TefRecords, OnlyANumericZeroStatusApproves)
{
    for (const char* yes : {"0", "00", " 0"})
        EXPECT_TRUE(approvingStatus(QLatin1String(yes))) << yes;
    for (const char* no : {"", " ", "5", "X", "0X", "-0", "O"})
        EXPECT_FALSE(approvingStatus(QLatin1String(no))) << no;
}

// Sets an amount and an identification but no coupon number. Field 002 must then be left out
// altogether rather than sent empty, which puts the amount, 1230 for "12,30", third in the
// request.
TEST_F(Reader, HipercardNonConfirmationWithoutCouponHasNoCouponLine)
{
    campos().EdNomeRede = u("HCARD");
    campos().ValorVenda = u("12,30");
    sessao().IdentificacaoTef = u("9");
    routines().SendTefNonConfirmation();
    const QStringList lines = os::readLines(tefPath(u("\\HiperTEF\\req\\intpos.001")));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), u("000-000 = NCN"));
    EXPECT_EQ(lines[2], u("003-000 = 1230"));
    for (const QString& l : lines)
        EXPECT_FALSE(l.startsWith(u("002-000")));
}

} // namespace
