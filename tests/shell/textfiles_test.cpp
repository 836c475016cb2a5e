// The hub's text files (reading, rewriting with a signature line) and the
// protection of the fiscal printer's grand total between sessions.
#include "fixtures.h"
#include "helpers.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/routines/textfiles.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {


using testing_support::writeFile;

// Tests of the hub's text files and fiscal totals. One hub serves the whole suite, so its
// settings, its MemoApoio and its database rows pass from one test to the next; only the folder is
// new each time.
class ArquivoTexto : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub = new TestHub(QStringLiteral("txt")); }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Clears both printer settings on the shared hub; otherwise a later test would run as if this
    // workstation had a fiscal printer.
    void TearDown() override
    {
        h().setSetting(QStringLiteral("ImpressoraFiscal"), QString());
        h().setSetting(QStringLiteral("identificacaofiscal"), QString());
    }
    // The first star follows the pointer, the second is TestHub's own operator, which gives the
    // hub inside it.
    shell::HubContext& h() { return **hub; }
    QString file(const QString& name) const { return dir.filePath(name); }

    // The impfiscal rows as "serie|fabricacao|gt", in recno order.
    QStringList printerRows()
    {
        db::Query q;
        // EXPECT is used because an ASSERT can't stand in a function that returns a value; after a
        // failure the loop still runs.
        EXPECT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraRede,
                                          QStringLiteral("select numeroserie, numerofabricacao, gt from impfiscal order by recno"),
                                          false));
        // A null column shows as an empty part, just as an empty text would, so telling them apart
        // takes a separate query.
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << q.field(0).asString() + QLatin1Char('|') + q.field(1).asString() + QLatin1Char('|') + q.field(2).asString();
        return rows;
    }

    static TestHub* hub;
    QTemporaryDir dir;
};
TestHub* ArquivoTexto::hub = nullptr;

TEST_F(ArquivoTexto, ASignatureIsAppendedToTheTrimmedLastLine)
{
    // Windows-1252 bytes and mixed line ends; the other lines keep their bytes.
    const QString path = file(QStringLiteral("arquivo.txt"));
    // The byte C9 is É in Windows-1252. As UTF-8 it would be invalid here, so a wrong decoding
    // would change the first line.
    writeFile(path, "E01 CAF\xC9  \r\nE02\nE03 fim   \t\r\n");
    h().textFiles().ReEscreveTxt(path, QStringLiteral("EAD"), QStringLiteral(" ASSINATURA-É"));
    // Only the last line loses its trailing blanks and tab; the first keeps its two. The lone line
    // feed after E02 becomes a full CR LF, and both parts of the signature follow \"fim\"
    // directly, with É written as one byte.
    EXPECT_EQ(testing_support::readFileBytes(path), QByteArray("E01 CAF\xC9  \r\nE02\r\nE03 fimEAD ASSINATURA-\xC9\r\n"));

    // \"N\" returns the last line and \"S\" the first. The reading also leaves all the lines in
    // MemoApoio, without their breaks.
    EXPECT_EQ(h().textFiles().LerTxt(path, QStringLiteral("N")), QStringLiteral("E03 fimEAD ASSINATURA-É"));
    EXPECT_EQ(h().MemoApoio, (QStringList{QStringLiteral("E01 CAFÉ  "), QStringLiteral("E02"),
                                          QStringLiteral("E03 fimEAD ASSINATURA-É")}));
    EXPECT_EQ(h().textFiles().LerTxt(path, QStringLiteral("S")), QStringLiteral("E01 CAFÉ  "));

    // Without the final line break; a file without a final break at all.
    const QString open = file(QStringLiteral("sem_final.txt"));
    writeFile(open, "A\r\nB  ");
    h().textFiles().ReEscreveTxtSemFinal(open, QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(testing_support::readFileBytes(open), QByteArray("A\r\nB12"));

    // An empty file takes the signature as its only line.
    const QString empty = file(QStringLiteral("vazio.txt"));
    writeFile(empty, "");
    h().textFiles().ReEscreveTxt(empty, QStringLiteral("EAD"), QString());
    EXPECT_EQ(testing_support::readFileBytes(empty), QByteArray("EAD\r\n"));
}

TEST_F(ArquivoTexto, OneLineFilesTheWorkMemoAndMissingFiles)
{
    const QString one = file(QStringLiteral("um.ini"));
    h().textFiles().EscreveTxt(one, QStringLiteral("Pais=(JAPÃO)"));
    // The hex escape ends at the letter O, which is no hex digit; a letter from A to F there would
    // be read as part of the byte.
    EXPECT_EQ(testing_support::readFileBytes(one), QByteArray("Pais=(JAP\xC3O)\r\n"));
    EXPECT_EQ(h().textFiles().LerTxt(one, QStringLiteral("S")), QStringLiteral("Pais=(JAPÃO)"));

    h().MemoApoio = {QStringLiteral("a"), QString(), QStringLiteral("c")};
    const QString memo = file(QStringLiteral("memo.txt"));
    h().textFiles().EscreveTxtMemoApoio(memo);
    EXPECT_EQ(testing_support::readFileBytes(memo), QByteArray("a\r\n\r\nc\r\n"));
    EXPECT_EQ(h().textFiles().LerTxt(memo, QStringLiteral("N")), QStringLiteral("c"));
    // The empty line in the middle counts, but the break at the end does not start a fourth line.
    EXPECT_EQ(h().MemoApoio.size(), 3);

    const QString missing = file(QStringLiteral("falta.txt"));
    EXPECT_THROW(h().textFiles().LerTxt(missing, QStringLiteral("N")), shell::FileError);
    EXPECT_THROW(h().textFiles().ReEscreveTxt(missing, QStringLiteral("x"), QString()), shell::FileError);
    // The failed rewrite must not leave a new file behind.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_THROW(h().textFiles().EscreveTxt(file(QStringLiteral("sem/pasta.txt")), QStringLiteral("x")), shell::FileError);
}

TEST_F(ArquivoTexto, TheFiscalEncodingKeepsTheLengthAndChangesEveryLetterAndDigit)
{
    // The samples cover letters and digits at the end of their ranges, punctuation, blanks and an
    // empty text.
    for (const QString& text : {QStringLiteral("BE050875600000012345"), QStringLiteral("123456789,01"),
                                QStringLiteral("zzZZ99 -.,"), QString()}) {
        const QString coded = shell::EncodeFiscalText(text);
        EXPECT_EQ(coded.size(), text.size());
        // An apostrophe would end a quoted SQL literal, and these values are kept in a table.
        EXPECT_FALSE(coded.contains(QLatin1Char('\'')));
        // At each position the character must differ if it is a letter or digit and be the same if
        // it is not.
        for (qsizetype i = 0; i < text.size(); ++i)
            EXPECT_EQ(coded[i] == text[i], !text[i].isLetterOrNumber()) << qPrintable(text) << " at " << i;
        EXPECT_EQ(shell::DecodeFiscalText(coded), text);
    }
}

TEST_F(ArquivoTexto, TheGrandTotalIsEncodedBetweenSessionsAndRestoredAtLogin)
{
    const QString serial = QStringLiteral("BE0508756000000123");
    printerRows();  // builds the table
    // The hub is shared, so rows may already be there; the checks below rely on these three being
    // rows 0, 1 and 2.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from impfiscal")));
    // Two rows share the serial under different companies, one of them without a manufacturing
    // number; the third belongs to another printer.
    ASSERT_TRUE(h().sql().ExecNetworkSql(
        QStringLiteral("insert into impfiscal (empresa, numeroserie, numerofabricacao, gt) values "
                       "('LOJA', %1, 'FAB-77', '1234567,89'), ('FILIAL', %1, null, '10,00'), "
                       "('LOJA', 'OUTRA0001', 'OUTRA0001', '5,00')")
            .arg(db::quote(serial))));
    const QStringList plain = printerRows();

    // No fiscal printer on this workstation: nothing changes.
    h().setSetting(QStringLiteral("identificacaofiscal"), serial);
    // The serial is set but the printer is not, so the call must leave the rows alone.
    h().textFiles().ProtectFiscalTotals(QStringLiteral("1"));
    EXPECT_EQ(printerRows(), plain);

    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("BEMATECH"));
    // \"1\" encodes the rows and \"0\" restores them.
    h().textFiles().ProtectFiscalTotals(QStringLiteral("1"));
    const QStringList coded = printerRows();
    const QString codedSerial = shell::EncodeFiscalText(serial);
    EXPECT_EQ(coded[0], codedSerial + QLatin1Char('|') + shell::EncodeFiscalText(QStringLiteral("FAB-77")) + QLatin1Char('|')
                            + shell::EncodeFiscalText(QStringLiteral("1234567,89")));
    EXPECT_EQ(coded[1], codedSerial + QStringLiteral("||") + shell::EncodeFiscalText(QStringLiteral("10,00")));
    EXPECT_EQ(coded[2], plain[2]) << "another printer's row is not touched";
    // Encoding must keep a null as null. The listing above can't show that, so the server is
    // asked; only the second row has one.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.impfiscal where numerofabricacao is null")
                              .arg(hub->folder().base())),
              QStringLiteral("1"));

    // Encoding twice, and restoring twice, change nothing the second time.
    h().textFiles().ProtectFiscalTotals(QStringLiteral("1"));
    EXPECT_EQ(printerRows(), coded);
    // The setting still holds the plain serial while the rows hold the coded one, so a direct
    // comparison of the two would find nothing to restore.
    h().textFiles().ProtectFiscalTotals(QStringLiteral("0"));
    EXPECT_EQ(printerRows(), plain);
    h().textFiles().ProtectFiscalTotals(QStringLiteral("0"));
    EXPECT_EQ(printerRows(), plain);
}

} // namespace
