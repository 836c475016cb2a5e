/*
 * Checks the shell's text and file routines by comparing their results with fixed expected values,
 * mostly from tables whose failures name the input. The string tests are plain calls that share
 * nothing. Routines that refuse input or fail on a file may show a message box; MessageBoxScript
 * keeps these in a list shared between tests, so the fixtures empty it before and after each one.
 * The file tests work in a temporary folder made for each test, and those about relative names or
 * the audit log first build a hub.
 */
#include "fixtures.h"
#include "helpers.h"
#include "qtvalues.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "realhub.h"
#include "shell/routines/text.h"
#include "shell/hub/auditlog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace shell;
using testing_support::TestProgramFolder;

namespace {

using testing_support::u;

using testing_support::writeFile;

// A file that can't be opened gives an empty array, just as an empty file does, so callers must
// compare with content that isn't empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ------------------------------------------------------------ small text operations

TEST(TextoSmall, CuttingAndReplacing)
{
    EXPECT_EQ(TrimText(u(" \t ab c \r\n")), u("ab c"));
    EXPECT_EQ(TrimText(u("\u00A0x")), u("\u00A0x"));  // only codes up to 32 are trimmed
    EXPECT_EQ(RepeatText(u("ab"), 3), u("ababab"));
    // A negative count gives an empty text, not an error.
    EXPECT_EQ(RepeatText(u("ab"), -1), QString());
    EXPECT_EQ(RightText(u("abcdef"), 2), u("ef"));
    // Asking for more characters than there are returns the whole text.
    EXPECT_EQ(RightText(u("ab"), 5), u("ab"));
    EXPECT_EQ(FirstWord(u("JOSE DA SILVA")), u("JOSE"));
    // The word ends at the first blank, so a leading blank leaves an empty word; the text is not
    // trimmed first.
    EXPECT_EQ(FirstWord(u(" JOSE ")), u(""));
    EXPECT_EQ(FirstWord(u("JOSE\t")), u("JOSE"));
    // Only six characters after the blank come back: \"14:30:00\" is cut to \"14:30:\", with its
    // second colon.
    EXPECT_EQ(TextAfterFirstBlank(u("07/03/2005 14:30:00")), u("14:30:"));
    EXPECT_EQ(TextAfterFirstBlank(u("07/03/2005")), QString());
    EXPECT_EQ(ReplaceFirst(u("a"), u("X"), u("banana")), u("bXnana"));
    EXPECT_EQ(ReplaceFirst(u("z"), u("X"), u("banana")), u("banana"));
    // An empty search text matches nothing; the replacement must not be put in front.
    EXPECT_EQ(ReplaceFirst(QString(), u("X"), u("banana")), u("banana"));
    // The rest of a long text is kept whole.
    const QString tail(5000, QLatin1Char('x'));
    EXPECT_EQ(ReplaceFirst(u("#"), u("1"), u("#") + tail), u("1") + tail);
    // The blanks at both ends go as well as the dashes.
    EXPECT_EQ(RemoveAllOccurrences(u(" a--b--c-- "), u("--")), u("abc"));
    EXPECT_EQ(RemoveAllOccurrences(u("aaa"), QString()), u("aaa"));
    // Removal goes on until no match is left: \"xaabb\" becomes \"xab\", and the \"ab\" formed by
    // that cut is removed too, which leaves \"x\".
    EXPECT_EQ(RemoveAllOccurrences(u("xaabb"), u("ab")), u("x"));
    EXPECT_EQ(UseDefaultIfBlank(u("  "), u("N")), u("N"));
    // The blanks count only for the decision; a text that is not blank comes back untrimmed.
    EXPECT_EQ(UseDefaultIfBlank(u(" a "), u("N")), u(" a "));
    EXPECT_EQ(CharacterCodesText(u("AB")), u("6566"));
    // The decimal codes are joined without a separator. The euro sign shows which code page is
    // used: it is 128 here, but 8364 in Unicode.
    EXPECT_EQ(CharacterCodesText(u("é€")), u("233128"));  // Windows-1252 codes
    EXPECT_EQ(CopySerialNumberText(u("BE0123")), u("BE0123"));
}

// ------------------------------------------------------------ accents and case

TEST(TextoCase, AccentsAndCase)
{
    // Not every accented letter has a plain form here: Î and ì lose the accent while î and Ì keep
    // it, and è and ñ stay as they are. Apostrophes vanish, but a tilde or backtick standing alone
    // becomes a blank. A leading blank is dropped and a trailing one is kept.
    const struct {
        const char* text;
        const char* plain;
    } accents[] = {
        {" Ação Única", "Acao Unica"}, {"d'Ávila", "dAvila"}, {"ÍNDIO índio", "INDIO indio"},
        {"Îî Ìì", "Iî Ìi"},            {"a~b`c ", "a b c "}, {"è È ñ Ñ ü Ü", "è È ñ Ñ u U"},
    };
    for (const auto& c : accents)
        EXPECT_EQ(RemoveAccents(u(c.text)), u(c.plain)) << c.text;

    // Case is changed for a fixed set of letters, and the two directions differ: î is raised to Î,
    // but Î is not lowered, and ü and Ü stay as they are both ways. Quotes, semicolon, percent,
    // backslash and backtick are dropped in both.
    const struct {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"ação", "AÇÃO", "ação"},
        {"über", "üBER", "über"},
        {" d'Ávila; 50% \"x\" ", "DÁVILA 50 X", "dávila 50 x"},
        {"ÀÉÎÕÜÇ àéîõüç", "ÀÉÎÕÜÇ ÀÉÎÕüÇ", "àéÎõÜç àéîõüç"},
        {"÷øÿ", "÷øÿ", "÷øÿ"},
        {"C:\\pasta`x", "C:PASTAX", "c:pastax"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpperCaseNoQuotes(u(c.text)), u(c.upper)) << c.text;
        EXPECT_EQ(LowerCaseLatin(u(c.text)), u(c.lower)) << c.text;
    }
}

TEST(TextoCase, CapitalizeWordsKeepsShortWordsInsideLowerCase)
{
    // The words da, das, de, dos and e stay lower case between other words, even when the input is
    // all capitals. A single letter that starts the text is still raised, as in \"x\". Quotes and
    // the leading blank are removed, so they do not hide the first letter of a word.
    const struct {
        const char* text;
        const char* capitalized;
    } cases[] = {
        {"JOSE DA SILVA DOS SANTOS", "Jose da Silva dos Santos"},
        {"rua das flores", "Rua das Flores"},
        {"maria de souza e silva", "Maria de Souza e Silva"},
        {"ana e bia", "Ana e Bia"},
        {"ÂNGELA DA CONCEIÇÃO", "Ângela da Conceição"},
        {" 'ana' paula", "Ana Paula"},
        {"x", "X"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapitalizeWords(u(c.text)), u(c.capitalized)) << c.text;
    // Long texts are not cut.
    const QString longText = RepeatText(u("palavra "), 100) + u("fim");
    // One hundred times eight characters plus three makes 803. Equal sizes show that nothing was
    // cut, and the ending shows that the last words were still capitalized.
    EXPECT_EQ(CapitalizeWords(longText).size(), longText.size());
    EXPECT_TRUE(CapitalizeWords(longText).endsWith(u("Palavra Fim")));
}

// ------------------------------------------------------------ character filters

TEST(TextoFilters, CharacterFilters)
{
    EXPECT_EQ(StripSqlChars(u("a'b%c;d\"e\\f`g")), u("abcdefg"));
    // Removed characters leave nothing in their place, but the blanks around them stay: three
    // blanks remain between 5 and ANDU. Blanks at the ends are trimmed.
    EXPECT_EQ(StripSpecialChars(u(" 1ª Nº 5° ½ µ´ ÑANDU ~^|¨ ")), u("1 N 5   ANDU"));
    EXPECT_TRUE(HasSpecialChars(u("NIÑO")));
    EXPECT_TRUE(HasSpecialChars(u("a|b")));
    // Only the capital Ñ counts as special; the small ñ and the accented letters of Ação pass.
    EXPECT_FALSE(HasSpecialChars(u("niño Ação")));

    EXPECT_EQ(KeepDigits(u("12.345-6")), u("123456"));
    // Neither this text nor the next has a digit, and both come back whole instead of empty.
    EXPECT_EQ(KeepDigits(u("isento")), u("isento"));
    EXPECT_EQ(KeepDigits(u("Inscrição: ISENTO")), u("Inscrição: ISENTO"));
    // The second argument is a least width: two digits are filled up with six blanks, while the
    // ten digits in the next check are not cut to four.
    EXPECT_EQ(KeepDigits(u("12"), 8), u("12      "));
    EXPECT_EQ(KeepDigits(u("1234567890"), 4), u("1234567890"));
    // Digits, points and commas stay; the minus at the end goes with the currency sign.
    EXPECT_EQ(KeepNumberCharacters(u("R$ 1.234,56-")), u("1.234,56"));
    // The ã leaves a blank in its place, so the text keeps its length there; the blanks and the
    // semicolon at the ends leave nothing.
    EXPECT_EQ(KeepEmailChars(u(" jo\u00e3o.silva_1@loja-x.com.br; ")), u("jo o.silva_1@loja-x.com.br"));
    EXPECT_EQ(RemoveDigitsAndSlashes(u("123/AB\\4 ")), u("AB"));
}

// ------------------------------------------------------------ taxpayer numbers

TEST(TextoTaxpayer, CpfCheckDigitsAgreeWithPublishedExamples)
{
    // For 529982247 the weights 10 down to 2 give 295, remainder 9 by 11, so the first digit is 11
    // - 9 = 2; with it, weights 11 down to 2 give 347, remainder 6, so the second is 5. The false
    // cases change one check digit, then the other, then the body. 111.111.111-11 satisfies the
    // sums and has to be refused as a repeated digit. Blanks are not accepted as punctuation.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"529.982.247-25", true},  {"52998224725", true},     {"111.444.777-35", true},
        {"529.982.247-24", false}, {"529.982.247-35", false}, {"529.982.248-25", false},
        {"000.000.000-00", false}, {"111.111.111-11", false}, {"5299822472", false},
        {"529.982.247-2X", false}, {"529 982 247 25", false}, {"", false},
        {"0529.982.247-25", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCpf(u(c.text)), c.valid) << c.text;
}

TEST(TextoTaxpayer, CnpjCheckDigitsAgreeWithPublishedExamples)
{
    // For 112223330001 the weighted sum is 102, remainder 3 by 11, which gives 8; the second sum
    // is 120, remainder 10, which gives 1. A letter counts as its character code minus 48, so A is
    // 17: 12ABC34501DE sums to 459 and then 424, which gives 3 and 5. Small letters are taken as
    // capitals, while Ç is refused.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"11.222.333/0001-81", true},  {"11222333000181", true},      {"11222333/0001-81", true},
        {"11.222.333/0001-82", false}, {"11.222.333/0001-91", false}, {"11.222.334/0001-81", false},
        {"00.000.000/0000-00", false}, {"99.999.999/9999-99", false}, {"1122233300018", false},
        {"529.982.247-25", false},     {"", false},
        // Alphanumeric: letters before the check digits, which stay numeric.
        {"12.ABC.345/01DE-35", true},  {"12abc34501de35", true},      {"12.ABC.345/01DE-36", false},
        {"12.ABC.345/01DE-3A", false}, {"12.ABÇ.345/01DE-35", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCnpj(u(c.text)), c.valid) << c.text;
    EXPECT_TRUE(ValidateEmailAddress(u("not an address"), u("E-mail"), u("S")));
}

// Printed from the digits and letters, whatever punctuation was stored.
TEST(TextoTaxpayer, CnpjAndCpfArePrintedFromTheirDigitsAndLetters)
{
    // Each routine formats only a text of its own length, 14 characters for a CNPJ and 11 for a
    // CPF, and otherwise returns what was stored without the blanks at its ends. FormatCpf
    // therefore leaves 12abc34501de35 in small letters, while FormatCnpj raises and punctuates it.
    const struct {
        const char* stored;
        const char* cnpj;
        const char* cpf;
    } cases[] = {
        {"11.222.333/0001-81", "11.222.333/0001-81", "11.222.333/0001-81"},
        {"11222333/0001-81", "11.222.333/0001-81", "11222333/0001-81"},
        {"11222333000181", "11.222.333/0001-81", "11222333000181"},
        {"12.ABC.345/01DE-35", "12.ABC.345/01DE-35", "12.ABC.345/01DE-35"},
        {" 12abc34501de35 ", "12.ABC.345/01DE-35", "12abc34501de35"},
        {"123.456.789-09", "123.456.789-09", "123.456.789-09"},
        {"12345678909", "12345678909", "123.456.789-09"},
        {"1234", "1234", "1234"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCnpj(u(c.stored)), u(c.cnpj)) << c.stored;
        EXPECT_EQ(FormatCpf(u(c.stored)), u(c.cpf)) << c.stored;
    }
}

// ------------------------------------------------------------ refusing characters

class TextoRefusal : public ::testing::Test {
protected:
    // The recorded boxes outlive a test; one left by an earlier test would upset the counts and
    // the indexes used below.
    void SetUp() override { ui::MessageBoxScript::clear(); }
    void TearDown() override { ui::MessageBoxScript::clear(); }
};

TEST_F(TextoRefusal, SpecialCharactersAreRefusedWithAMessage)
{
    EXPECT_FALSE(RejectSpecialCharacters(u("Rua das Flores, 10")));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    // One text for each refused character, so that dropping any of them from the routine fails
    // with its own label.
    for (const char* text : {"O'Brien", "a\"b", "a/b", "a\\b", "a`b"})
        EXPECT_TRUE(RejectSpecialCharacters(u(text))) << text;
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 5u);
    const auto& box = ui::MessageBoxScript::shown()[0];
    EXPECT_EQ(box.text, u(" não são permitidos Caracteres Especiais (\"\\/`) , Por Favor Verifique !!!"));
    EXPECT_EQ(box.caption, u("Atenção"));
    EXPECT_EQ(box.colour, ui::clBlack);
}

TEST_F(TextoRefusal, ForbiddenCharactersNameTheLastOneFound)
{
    EXPECT_FALSE(RejectForbiddenChars(u("abc"), u("'")));
    EXPECT_TRUE(RejectForbiddenChars(u("abc d'x"), u("'")));  // anywhere in the text
    // Both $ and # are forbidden, yet one box is shown and it names #, the later of the two in the
    // text and in the list.
    EXPECT_TRUE(RejectForbiddenChars(u("a$b#c"), u("/$#!$%^&*()+=|{}[]~?<>,'")));
    const auto& shown = ui::MessageBoxScript::shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u(" não é permitido usar ' por favor verifique !!!"));
    EXPECT_EQ(shown[1].text, u(" não é permitido usar # por favor verifique !!!"));
    EXPECT_EQ(shown[1].colour, ui::clYellow);
}

// ------------------------------------------------------------ quiet file helpers

class TextoFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not made.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ui::MessageBoxScript::clear(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder,
    // which is removed with the fixture.
    QTemporaryDir dir;
};

TEST_F(TextoFiles, RenameReplacesTheTarget)
{
    writeFile(path(u("novo.tmp")), "new");
    // The target exists beforehand, a case in which QFile::rename alone would refuse.
    writeFile(path(u("dados.txt")), "old");
    EXPECT_TRUE(RenameFileReplacing(path(u("novo.tmp")), path(u("dados.txt")), u("S")));
    EXPECT_EQ(readFile(path(u("dados.txt"))), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(path(u("novo.tmp"))));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

TEST_F(TextoFiles, AFailedRenameKeepsTheTargetAndAsksOnlyWhenTold)
{
    writeFile(path(u("dados.txt")), "old");
    // The source is missing. The old target must survive, so it may not be given up before the new
    // file is known to be there.
    EXPECT_FALSE(RenameFileReplacing(path(u("falta.tmp")), path(u("dados.txt")), u("N")));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(readFile(path(u("dados.txt"))), QByteArray("old"));

    EXPECT_FALSE(RenameFileReplacing(path(u("falta.tmp")), path(u("dados.txt")), u("S")));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    const auto& box = ui::MessageBoxScript::shown()[0];
    EXPECT_EQ(box.text, u("Não foi possível Renomear o arquivo (") + path(u("falta.tmp")) + u(") para (")
                            + path(u("dados.txt")) + u(")"));
    EXPECT_EQ(box.kind, u("ERRO"));
    EXPECT_EQ(box.colour, ui::clRed);
}

TEST_F(TextoFiles, AFailedRenameIsWrittenToTheAuditLog)
{
    // The hub must exist before the rename fails, since the failure is recorded in its audit log
    // even when \"N\" keeps the box away.
    testing_support::TestHub hub(QStringLiteral("tr"));
    EXPECT_FALSE(RenameFileReplacing(u("falta.tmp"), u("destino.txt"), u("N")));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
    db::Query q(&hub->ZivaraRede);
    ASSERT_TRUE(q.open(QStringLiteral("select detalhe from ") + hub->auditLog().auditTableName()
                       + QStringLiteral(" where operacao = 'Renomear Arquivo'")));
    ASSERT_EQ(q.recordCount(), 1);
    // Only the end of the detail is compared; the names appear as they were passed, not as full
    // paths.
    EXPECT_TRUE(q.field(0).asString().endsWith(
        u("não foi possível Renomear o arquivo \r\n Origem = falta.tmp\r\nDestino = destino.txt")))
        << q.field(0).asString().toStdString();
}

TEST_F(TextoFiles, DeletingSizesAndFolders)
{
    writeFile(path(u("a.txt")), "");
    writeFile(path(u("B.Txt")), "abc");
    writeFile(path(u("c.dat")), "x");
    EXPECT_EQ(GetFileSizeOrDefault(path(u("a.txt"))), 0);
    EXPECT_EQ(GetFileSizeOrDefault(path(u("B.Txt"))), 3);
    // A missing file counts as 50 bytes, which keeps it apart from an empty one, whose size is 0.
    EXPECT_EQ(GetFileSizeOrDefault(path(u("falta.txt"))), 50);

    // The pattern ignores case: a.txt and B.Txt both match *.TXT, even where the file system tells
    // the names apart.
    DeleteFilesMatching(path(u("*.TXT")));
    EXPECT_FALSE(QFileInfo::exists(path(u("a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(u("B.Txt"))));
    EXPECT_TRUE(QFileInfo::exists(path(u("c.dat"))));

    DeleteFileIfExists(path(u("c.dat")));
    // The second call finds no file and must pass quietly.
    DeleteFileIfExists(path(u("c.dat")));
    EXPECT_FALSE(QFileInfo::exists(path(u("c.dat"))));

    // Both levels are missing and both are made.
    CreateDirectoryQuietly(path(u("Backup/2005")));
    EXPECT_TRUE(QFileInfo(path(u("Backup/2005"))).isDir());
    CreateDirectoryQuietly(path(u("c.dat/x")));  // a failure is ignored
}

TEST_F(TextoFiles, RelativePathsAreInTheProgramFolder)
{
    TestProgramFolder folder(QStringLiteral("tx"));
    TFormDazivid hub(folder.path());
    // The backslash separates folders here too; taken literally on Linux it would make one folder
    // with a backslash in its name.
    CreateDirectoryQuietly(u("txt\\pedidos"));
    EXPECT_TRUE(QFileInfo(folder.file(u("txt/pedidos"))).isDir());
    writeFile(folder.file(u("txt/pedidos/p1.txt")), "12345");
    EXPECT_EQ(GetFileSizeOrDefault(u("txt/pedidos/p1.txt")), 5);
    // Both names of a rename are resolved against the program folder, the target as well as the
    // source.
    EXPECT_TRUE(RenameFileReplacing(u("txt/pedidos/p1.txt"), u("txt/p1.ok"), u("N")));
    EXPECT_TRUE(QFileInfo::exists(folder.file(u("txt/p1.ok"))));
    DeleteFileIfExists(u("txt/p1.ok"));
    EXPECT_FALSE(QFileInfo::exists(folder.file(u("txt/p1.ok"))));
}

TEST_F(TextoFiles, BitmapToJpeg)
{
    // The sides differ, so a picture turned or squared on the way would show in the size.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path(u("logo.bmp")), "BMP"));
    EXPECT_TRUE(ConvertBitmapToJpeg(path(u("logo.bmp"))));
    QImage jpeg;
    // The JPEG lands beside the bitmap with its extension in capitals, which matters on a file
    // system that tells case apart.
    ASSERT_TRUE(jpeg.load(path(u("logo.JPG")), "JPG"));
    EXPECT_EQ(jpeg.size(), QSize(16, 8));
    EXPECT_FALSE(ConvertBitmapToJpeg(path(u("falta.bmp"))));
}

} // namespace
