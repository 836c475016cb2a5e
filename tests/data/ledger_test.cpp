// The ledger's vocabulary: how a row's type moves through its life, and the
// forms a ledger document takes, made and read back.
#include "data/ledger.h"
#include <gtest/gtest.h>

namespace ledger = data::ledger;

namespace {

// Paid means an amount above zero: type 3 with -5 goes back to 1 just as it does with 0. Losing
// touches the open revenue type 2 alone, so a received 4 or a payable 1 passes through unchanged,
// and reactivating acts on 8 alone of the types tried.
TEST(LedgerVocabulary, TypesMoveThroughTheirLife)
{
    const struct {
        const char* change;
        const char* from;
        // Handed to afterPosting and reactivate; lose takes no amount, so its rows carry 0.
        double paid;
        const char* to;
    } cases[] = {
        // a posting with a paid amount realises, one without undoes
        {"post", "1", 10, "3"}, {"post", "2", 10, "4"}, {"post", "5", 10, "6"}, {"post", "8", 10, "4"},
        {"post", "3", 0, "1"},  {"post", "4", 0, "2"},  {"post", "6", 0, "5"},  {"post", "3", -5, "1"},
        // realised rows stay realised, open ones open
        {"post", "3", 10, "3"}, {"post", "4", 10, "4"}, {"post", "1", 0, "1"},  {"post", "2", 0, "2"},
        // the instalments of a quote are never realised
        {"post", "0", 10, "0"}, {"post", "0", 0, "0"},
        {"lose", "2", 0, "8"},  {"lose", "4", 0, "4"},  {"lose", "1", 0, "1"},
        {"reactivate", "8", 10, "4"}, {"reactivate", "8", 0, "2"}, {"reactivate", "2", 10, "2"},
    };
    for (const auto& c : cases) {
        const QString from = QString::fromLatin1(c.from);
        // Made a std::string so that == compares the text and not two pointers.
        const std::string change = c.change;
        // Whatever is neither post nor lose goes to reactivate, so a new kind of change in the
        // table needs a branch of its own here.
        const QString to = change == "post" ? ledger::afterPosting(from, c.paid)
            : change == "lose"              ? ledger::lose(from)
                                            : ledger::reactivate(from, c.paid);
        EXPECT_EQ(to, QString::fromLatin1(c.to)) << c.change << " " << c.from << " paid " << c.paid;
    }
}

TEST(LedgerVocabulary, TypesHaveTheirSideAndTheirOldLetter)
{
    // Both questions are put for each type, so one that landed on both sides would fail as well.
    for (const char* expense : {"1", "3", "5", "6"})
        EXPECT_TRUE(ledger::isExpense(QString::fromLatin1(expense)) && !ledger::isRevenue(QString::fromLatin1(expense))) << expense;
    for (const char* revenue : {"2", "4", "8"})
        EXPECT_TRUE(ledger::isRevenue(QString::fromLatin1(revenue)) && !ledger::isExpense(QString::fromLatin1(revenue))) << revenue;
    // The old letter A has no side until typeCode has turned it into 1, and 12 shows that the
    // whole text is compared and not its first character.
    for (const char* neither : {"0", "7", "", "A", "12"})
        EXPECT_FALSE(ledger::isExpense(QString::fromLatin1(neither)) || ledger::isRevenue(QString::fromLatin1(neither))) << neither;

    // The lists still accept the old letters; anything else has no code.
    const struct {
        const char* given;
        // Empty means that the given text has no code. Small letters are accepted like capitals,
        // and a code that is already a digit comes back as it is.
        const char* code;
    } codes[] = {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}, {"X", "5"}, {"Y", "6"}, {"P", "8"},
                 {"a", "1"}, {"4", "4"}, {"0", "0"}, {"7", ""},  {"Z", ""},  {"", ""},   {"33", ""}};
    for (const auto& c : codes)
        EXPECT_EQ(ledger::typeCode(QString::fromLatin1(c.given)), QLatin1String(c.code)) << c.given;
    // 8 is the lost revenue that reactivate brings back; 5 is the open commission that a paid
    // posting turns into 6.
    EXPECT_EQ(ledger::rowType(u"8")->title, u"Contas não Recebidas");
    EXPECT_EQ(ledger::rowType(u"5")->name, u"Comissão a Pagar");
}

TEST(LedgerVocabulary, DocumentFormsAreMadeAndReadBack)
{
    const struct {
        const char* documento;
        const char* origin;
        // 0 marks a document that is no instalment, and its origin is then the whole text
        // unchanged.
        int instalment;
    } read[] = {
        {"VN-00000012/25-F03", "VN-00000012/25", 3},
        {"VN-00000012/25", "VN-00000012/25", 0},
        {"PF-10-F01", "PF-10", 1},
        {"VN-00000012/25-F", "VN-00000012/25-F", 0},       // no instalment number
        {"VN-00000012/25-FX1", "VN-00000012/25-FX1", 0},   // not digits
        {"C.CLIENTE", "C.CLIENTE", 0},
        {"-F02", "-F02", 0},                               // nothing before the mark
    };
    for (const auto& r : read) {
        const QString d = QString::fromLatin1(r.documento);
        EXPECT_EQ(ledger::originOf(d), QString::fromLatin1(r.origin)) << r.documento;
        EXPECT_EQ(ledger::instalmentOf(d), r.instalment) << r.documento;
    }
    // The number is padded to two digits, so 3 gives F03 and 12 stays F12.
    EXPECT_EQ(ledger::instalment(u"VN-00000012/25", 3), QStringLiteral("VN-00000012/25-F03"));
    EXPECT_EQ(ledger::instalment(u"VN-00000012/25", 12), QStringLiteral("VN-00000012/25-F12"));
    EXPECT_TRUE(ledger::isInstalmentOf(u"PF-10-F01", u"PF-10"));
    // PF-1 is a prefix of PF-10-F01 but not its origin: the text before the mark has to match in
    // full.
    EXPECT_FALSE(ledger::isInstalmentOf(u"PF-10-F01", u"PF-1"));
    EXPECT_FALSE(ledger::isInstalmentOf(u"PF-10", u"PF-10"));
    // In a LIKE pattern _ and % are wildcards. The ones that belong to the document are escaped,
    // which leaves the closing % as the sole free part; unescaped, VN_1 would also match VNX1.
    EXPECT_EQ(ledger::instalmentsPattern(u"VN_1%"), QStringLiteral("VN\\_1\\%-F%"));

    EXPECT_TRUE(ledger::isOwnNumber(u"DC-00000008/24"));
    // The dash is part of the prefix, so starting with DC is not enough.
    EXPECT_FALSE(ledger::isOwnNumber(u"DCX-1"));
    EXPECT_EQ(ledger::apportionmentCopy(u"00000008"), QStringLiteral("RT-00000008"));
    // The document is cut to 17 characters, which makes 20 with -D2. The cut falls inside the
    // instalment mark here and leaves F0 of F03.
    EXPECT_EQ(ledger::distributionPart(u"VN-00000012/25-F03-EXTRA", 2), QStringLiteral("VN-00000012/25-F0-D2"));
    // The long gap pushes CD behind the cut, and the blanks left at the end are trimmed before -D
    // is added.
    EXPECT_EQ(ledger::differenceRows(u"AB                  CD"), QStringLiteral("AB-D"));
    EXPECT_EQ(ledger::chequeRow(u"DC-00000008/24"), QStringLiteral("DC-00000008/24-D"));
    // The document is kept whole here, instalment mark included, and the copy number gets two
    // digits.
    EXPECT_EQ(ledger::clone(u"VN-00000012/25-F03", 1), QStringLiteral("VN-00000012/25-F03-C01"));
    // Part 0 is a valid part and is written as 00.
    EXPECT_EQ(ledger::agreementPart(0, u"123"), QStringLiteral("NP-00/123"));
    EXPECT_EQ(ledger::agreementPart(2, u"123"), QStringLiteral("NP-02/123"));
}

} // namespace
