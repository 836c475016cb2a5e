// The hub's printers: receipts on the raw printer, the current printer and
// its choice, missing printers, the report text file, copies and zips.
#include "fixtures.h"
#include "helpers.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/textfiles.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace testing_support;

namespace {


using testing_support::writeFile;

// The printers here are plain files in a folder made for the test, so a print is checked by
// reading the bytes that arrived. The hub is shared by the suite while the printer list is rebuilt
// before each test, first in the print module and then in the hub. Settings and audit rows do
// carry over from one test to the next, so tests that depend on them reset or count them first.
class Impressao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub = new TestHub(QStringLiteral("imp")); }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
        // The printer list belongs to the print module, not to the hub, so deleting the hub does
        // not restore it; later suites would still see these files.
        print::overrideSystemPrinters(false);
        print::setLocalPrinters({});
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ui::MessageBoxScript::clear();
        // The order matters: the system's printers are hidden, the two local ones put in place,
        // and only then does the hub read the list. Asking it earlier would leave it with the
        // printers of the test before.
        print::overrideSystemPrinters(true, {}, {});
        // The position in this list is the index kept in ImpressoraAtual and ImpressoraNova: Cupom
        // is 0, Cozinha is 1. Cupom also serves as the default printer.
        print::setLocalPrinters({{QStringLiteral("Cupom"), cupom()}, {QStringLiteral("Cozinha"), cozinha()}});
        h().printers().CheckInstalledPrinters();
        h().printers().LoadPrinterNames();
    }
    void TearDown() override { ui::MessageBoxScript::clear(); }

    shell::HubContext& h() { return **hub; }
    QString cupom() const { return dir.filePath(QStringLiteral("cupom.prn")); }
    QString cozinha() const { return dir.filePath(QStringLiteral("cozinha.prn")); }
    // Gives the detail text of the audit rows for one operation. A failed query looks the same as
    // no rows, and the query sets no order, so callers should count or search the result and not
    // rely on positions.
    QStringList auditDetails(const QString& operation)
    {
        db::Query q(&h().ZivaraRede);
        QStringList out;
        if (!q.open(QStringLiteral("select detalhe from ") + h().auditLog().auditTableName() + QStringLiteral(" where operacao = ")
                    + db::quote(operation)))
            return out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    // One receipt as the counters print it.
    void printReceipt(const QStringList& lines)
    {
        // The printer has to be picked before the document begins, and the text goes out at
        // EndDoc. The ASSERTs leave only this helper, so a test carries on after a failed start
        // and fails again on the file's contents.
        shell::TRAWPrinter& p = *h().printers().PrintDos;
        ASSERT_TRUE(p.GetDefaultPrinter());
        ASSERT_TRUE(p.BeginDoc());
        for (const QString& line : lines)
            EXPECT_TRUE(p.WriteLn(line));
        EXPECT_TRUE(p.EndDoc());
    }

    static TestHub* hub;
    // Not static, unlike the hub: googletest builds a new fixture object for each test, so the
    // printer files do not exist when a test starts.
    QTemporaryDir dir;
};
TestHub* Impressao::hub = nullptr;

TEST_F(Impressao, ReceiptsGoToTheCurrentPrinterOneWholeJobEach)
{
    // SetUp alone has chosen this one; no test code selected a printer.
    EXPECT_EQ(h().setting(QStringLiteral("NomeImpressoraPadrao")), QStringLiteral("Cupom"));
    shell::TRAWPrinter& p = *h().printers().PrintDos;

    // Nothing reaches the printer before the receipt ends.
    ASSERT_TRUE(p.GetDefaultPrinter());
    ASSERT_TRUE(p.BeginDoc());
    EXPECT_EQ(p.state(), 3);
    EXPECT_TRUE(p.WriteLn(QStringLiteral("CAFÉ  1 x 3,50")));
    // The lines are held back until EndDoc, which is what lets AbortDoc drop a receipt without a
    // trace.
    EXPECT_FALSE(QFile::exists(cupom()));
    EXPECT_TRUE(p.EndDoc());
    EXPECT_EQ(p.state(), 0);
    EXPECT_TRUE(p.EndDoc()) << "a second end finds the printer closed";
    printReceipt({QStringLiteral("PÃO"), QString(), QStringLiteral("TOTAL R$ 2,00")});

    // Both receipts are in the file, so a second job adds to it. Accented letters go out as one
    // Latin-1 byte (É is C9, Ã is C3), lines end in \n\r in that order, and the empty line is just
    // that ending.
    EXPECT_EQ(testing_support::readFileBytes(cupom()), QByteArray("CAF\xC9  1 x 3,50\n\r"
                                           "P\xC3O\n\r\n\rTOTAL R$ 2,00\n\r"));

    // An aborted receipt prints nothing; writing outside a page takes nothing.
    ASSERT_TRUE(p.BeginDoc());
    p.WriteLn(QStringLiteral("CANCELADO"));
    EXPECT_TRUE(p.AbortDoc());
    // AbortDoc has closed the document, so zero bytes are accepted and WriteLn reports failure.
    EXPECT_EQ(p.WriteBuffer("x", 1), 0);
    EXPECT_FALSE(p.WriteLn(QStringLiteral("fora")));
    EXPECT_FALSE(testing_support::readFileBytes(cupom()).contains("CANCELADO"));

    // Kitchen tickets go where the named printer was selected.
    h().printers().SelectPrinterByName(QStringLiteral(" cozinha "));
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Cozinha"));
    EXPECT_FALSE(h().hubWindow().isVisible()) << "the status window is closed again";
    printReceipt({QStringLiteral("MESA 4")});
    EXPECT_EQ(testing_support::readFileBytes(cozinha()), QByteArray("MESA 4\n\r"));
    // Cupom's file still exists from the earlier receipts; the point is that the ticket was not
    // sent there as well.
    EXPECT_FALSE(testing_support::readFileBytes(cupom()).contains("MESA"));

    // An unknown name falls back to the machine's default printer, and the
    // configured printer comes back after a named-printer job.
    h().printers().SelectPrinterByName(QStringLiteral("BAR"));
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Cupom"));
    h().printers().SelectPrinterByName(QStringLiteral("COZINHA"));
    h().printers().RestoreConfiguredPrinter();
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Cupom"));
    // Both settings hold the index of the printer as text, and 0 is Cupom.
    EXPECT_EQ(h().setting(QStringLiteral("ImpressoraAtual")), QStringLiteral("0"));
    EXPECT_EQ(h().setting(QStringLiteral("ImpressoraNova")), QStringLiteral("0"));
}

TEST_F(Impressao, APrinterThatCannotTakeTheJobKeepsItsDocumentOpen)
{
    // The folders in this path do not exist, so the file cannot be created. BeginDoc and WriteLn
    // still work, because the target is first needed at EndDoc.
    print::setLocalPrinters({{QStringLiteral("Cupom"), dir.filePath(QStringLiteral("sem/pasta/cupom.prn"))}});
    shell::TRAWPrinter& p = *h().printers().PrintDos;
    ASSERT_TRUE(p.GetDefaultPrinter());
    ASSERT_TRUE(p.BeginDoc());
    p.WriteLn(QStringLiteral("TESTE"));
    EXPECT_FALSE(p.EndDoc());
    // After the failed end the state is neither 0 nor the 3 of an open page. The document is still
    // held, and AbortDoc is what brings the printer back to 0.
    EXPECT_EQ(p.state(), 2);
    EXPECT_FALSE(p.lastError().isEmpty());
    EXPECT_TRUE(p.AbortDoc());
    EXPECT_EQ(p.state(), 0);

    // Without any printer a document cannot begin.
    print::setLocalPrinters({});
    // The hub keeps its own view of the printers, so it must look again after the list was
    // emptied.
    h().printers().CheckInstalledPrinters();
    EXPECT_FALSE(p.GetDefaultPrinter());
    EXPECT_FALSE(p.BeginDoc());
    EXPECT_EQ(p.state(), 0);
    // Prints still go to a PDF file, so nothing is refused or told.
    EXPECT_TRUE(h().printers().CheckPrinterInstalled());
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

TEST_F(Impressao, AMissingPrinterIsLoggedAndWarnedWhenAsked)
{
    // A printer that is found gives no message even with "S", which asks for the warning.
    EXPECT_TRUE(h().printers().PrinterExists(QStringLiteral(" cupom "), QStringLiteral("S")));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());

    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    // The audit table is shared by the suite and may hold rows from other tests, so only the
    // growth from this count is checked.
    const int before = int(auditDetails(QStringLiteral("Impressora")).size());
    EXPECT_FALSE(h().printers().PrinterExists(QStringLiteral("Balcao 2"), QStringLiteral("S")));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    const ui::ShownMessageBox& box = ui::MessageBoxScript::shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("ANA, a impressora [Balcao 2] não foi encontrada na lista de impressoras "
                                       "disponiveis não será possível Imprimir !!!"));
    EXPECT_EQ(box.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(box.kind, QStringLiteral("ERRO"));
    EXPECT_EQ(box.colour, ui::clRed);
    EXPECT_EQ(box.timeout, 5);

    // Without the warning only the log row is written.
    EXPECT_FALSE(h().printers().PrinterExists(QString(), QStringLiteral("N")));
    EXPECT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    const QStringList rows = auditDetails(QStringLiteral("Impressora"));
    ASSERT_EQ(rows.size(), before + 2);
    // The rows are joined before searching because their order is not fixed.
    EXPECT_TRUE(rows.join(QLatin1Char('|')).contains(
        QStringLiteral("Impressora [Balcao 2] não encontrada na relação de impressoras disponiveis para o micro [")
        + h().setting(QStringLiteral("InfoMaquina")) + QStringLiteral("]")));
}

TEST_F(Impressao, ThePrinterChoiceWindowMakesTheChosenPrinterCurrent)
{
    // The hub's settings outlast a test, so the index is put back to 0 to make the later "1" come
    // from this choice.
    h().setSetting(QStringLiteral("ImpressoraNova"), QStringLiteral("0"));
    QStringList offered;
    int shownIndex = -1;
    // Registered before ShowPrinterChoice, which returns only once the window is closed. What the
    // window offers is copied out here and checked afterwards.
    whenShown([&] {
        for (int i = 0; i < h().hubWindow().findChild<QComboBox*>(QStringLiteral("NomeImpressora"))->count(); ++i)
            offered << h().hubWindow().findChild<QComboBox*>(QStringLiteral("NomeImpressora"))->itemText(i);
        shownIndex = h().hubWindow().findChild<QComboBox*>(QStringLiteral("NomeImpressora"))->currentIndex();
        h().hubWindow().findChild<QComboBox*>(QStringLiteral("NomeImpressora"))->setCurrentIndex(1);
        h().hubWindow().findChild<QPushButton*>(QStringLiteral("SigaDefineImpressora"))->click();
    });
    h().printers().ShowPrinterChoice();
    // The window shows the names in capitals and adds PDF after the two printers; the printer made
    // current keeps its own spelling, Cozinha.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("CUPOM"), QStringLiteral("COZINHA"), QStringLiteral("PDF")}));
    EXPECT_EQ(shownIndex, 0);
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Cozinha"));
    EXPECT_EQ(h().setting(QStringLiteral("ImpressoraNova")), QStringLiteral("1"));
    EXPECT_FALSE(h().hubWindow().isVisible());

    // Esc leaves the current printer as it was.
    whenShown([&] {
        // Another printer is picked before leaving, so that there is a choice to discard;
        // otherwise the check below would hold even if leaving applied the selection.
        h().hubWindow().findChild<QComboBox*>(QStringLiteral("NomeImpressora"))->setCurrentIndex(0);
        h().hubWindow().findChild<QPushButton*>(QStringLiteral("SaidaDefineImpressora"))->click();
    });
    h().printers().ShowPrinterChoice();
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("Cozinha"));
    EXPECT_TRUE(h().printers().CheckPrinterInstalled());
    // The index of the current printer, Cozinha, which the choice above made 1.
    EXPECT_EQ(h().setting(QStringLiteral("ImpressoraAtual")), QStringLiteral("1"));
    h().printers().StorePrinterPaperSize();
    EXPECT_EQ(h().setting(QStringLiteral("ComprimentoPapelImpressora")), QStringLiteral("210"));
    EXPECT_EQ(h().setting(QStringLiteral("AlturaPapelImpressora")), QStringLiteral("297"));
}

// The choice window names a roll of its own: it joins the list, replaces
// one of the same name and is kept in the program folder's printer list;
// a name the list could not keep is refused, saying which field to mend.
TEST_F(Impressao, TheChoiceWindowNamesARollOnAPortOrFile)
{
    // The list lies in the hub's folder, which the suite shares, so it is removed at both ends of
    // the test to keep these rolls out of others.
    const QString list = hub->folder().file(QStringLiteral("Impressoras.ini"));
    QFile::remove(list);
    const auto texts = [] {
        QStringList out;
        for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
            out << box.text;
        return out;
    };
    QString shownName, shownPort;
    // Runs the window once: notes what the two fields held on opening, types the new name and
    // port, and confirms.
    const auto name = [&](const QString& typedName, const QString& typedPort) {
        whenShown([&] {
            QWidget& w = h().hubWindow();
            auto* nameField = w.findChild<QLineEdit*>(QStringLiteral("NomeBobina"));
            auto* portField = w.findChild<QLineEdit*>(QStringLiteral("PortaBobina"));
            EXPECT_NE(nameField, nullptr) << "the window names no roll";
            // With a field missing, nothing is typed or confirmed, but the button below still
            // closes the window, so the test fails instead of hanging.
            if (nameField && portField) {
                shownName = nameField->text();
                shownPort = portField->text();
                nameField->setText(typedName);
                portField->setText(typedPort);
                w.findChild<QPushButton*>(QStringLiteral("SigaDefineImpressora"))->click();
            }
            // An accepted name has closed the window already, leaving the button hidden. A refused
            // one keeps it open, and ShowPrinterChoice would not return without this click.
            if (auto* esc = w.findChild<QPushButton*>(QStringLiteral("SaidaDefineImpressora")); esc->isVisible())
                esc->click();
        });
        h().printers().ShowPrinterChoice();
    };
    name(QStringLiteral(" bar "), dir.filePath(QStringLiteral("bar.txt")));
    // The typed name is trimmed and put in capitals: " bar " becomes BAR.
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("BAR"));
    EXPECT_EQ(print::localPrinterTarget(QStringLiteral("BAR")), dir.filePath(QStringLiteral("bar.txt")));
    // Known at once to the prints that name it, with no warning.
    EXPECT_TRUE(h().printers().PrinterExists(QStringLiteral("Bar"), QStringLiteral("S")));
    // The current roll shows by name and port; typed over, the same name
    // moves, with no second entry.
    name(QStringLiteral("cozinha"), QStringLiteral("cozinha.txt"));
    // These are the values from before typing, so they describe BAR, the roll made current by the
    // call before.
    EXPECT_EQ(shownName, QStringLiteral("BAR"));
    EXPECT_EQ(shownPort, dir.filePath(QStringLiteral("bar.txt")));
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("COZINHA"));
    // Cozinha from SetUp has given way to COZINHA, which now stands last, so replacing removes the
    // old entry and appends the new one. A port given as a bare file name is placed in the hub's
    // folder.
    EXPECT_EQ(QString::fromLatin1(readFileBytes(list)).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Cupom=") + cupom(), QStringLiteral("BAR=") + dir.filePath(QStringLiteral("bar.txt")),
                           QStringLiteral("COZINHA=") + hub->folder().file(QStringLiteral("cozinha.txt"))}));
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'|'));
    // Without a name the roll is BOBINA, as before.
    name(QString(), dir.filePath(QStringLiteral("rolo.txt")));
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("BOBINA"));
    EXPECT_EQ(print::localPrinterTarget(QStringLiteral("COZINHA")), hub->folder().file(QStringLiteral("cozinha.txt")));
    // Loading from the file replaces the list in memory, so the checks that follow show what was
    // really saved: Cupom, BAR, COZINHA and BOBINA.
    ASSERT_TRUE(print::loadLocalPrinters(list, hub->folder().path()));
    EXPECT_EQ(print::localPrinters().size(), 4);
    EXPECT_TRUE(h().printers().PrinterExists(QStringLiteral("Bar"), QStringLiteral("N")));

    ui::MessageBoxScript::clear();
    // The file keeps a roll as name=target, so a name with an equals sign in it could not be told
    // apart from its target when read back.
    name(QStringLiteral("BAR=2"), dir.filePath(QStringLiteral("bar2.txt")));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains(QStringLiteral("\"Nome da Bobina\""))) << qPrintable(texts()[0]);
    // A refusal changes neither the current printer nor the list.
    EXPECT_EQ(print::currentPrinter(), QStringLiteral("BOBINA"));
    EXPECT_EQ(print::localPrinters().size(), 4);
    QFile::remove(list);
}

TEST_F(Impressao, ReportLinesGoToTheTextFileOrTheRawPrinter)
{
    const QString file = dir.filePath(QStringLiteral("relato.txt"));
    // "F" sends the line to the report file, and with none open it throws instead of dropping the
    // line.
    EXPECT_THROW(h().printers().WriteOutputLine(QStringLiteral("F"), QStringLiteral("sem arquivo")), shell::FileError);
    ASSERT_TRUE(h().printers().OpenReportTextFile(file));
    h().printers().WriteOutputLine(QStringLiteral("F"), QStringLiteral("Relatório"));
    h().printers().WriteOutputLine(QStringLiteral("F"), QString());
    h().printers().CloseReportTextFile();
    // The report file ends its lines with \r\n, the reverse of the raw printer's \n\r, and the
    // empty line is kept. Text is Latin-1 here too, ó being F3.
    EXPECT_EQ(testing_support::readFileBytes(file), QByteArray("Relat\xF3rio\r\n\r\n"));

    ASSERT_TRUE(h().printers().PrintDos->GetDefaultPrinter());
    // "P" writes to the same raw printer as the receipts, so the caller has to begin and end the
    // document around the lines.
    ASSERT_TRUE(h().printers().PrintDos->BeginDoc());
    h().printers().WriteOutputLine(QStringLiteral("P"), QStringLiteral("linha"));
    ASSERT_TRUE(h().printers().PrintDos->EndDoc());
    EXPECT_EQ(testing_support::readFileBytes(cupom()), QByteArray("linha\n\r"));
}

TEST_F(Impressao, CaptionsMapToTheirFields)
{
    // Captions match whatever their case and outer spaces, and one that is not known gives an
    // empty field name. The literals are UTF-8, hence fromUtf8 for the accented ones.
    const std::pair<const char*, const char*> cases[] = {
        {"n. fiscal", "nf"}, {"Funcionário", "vendedor"}, {" CUPOM ", "cupomfiscal"},
        {"usuário", "operador"}, {"CLIENTES", ""}, {"", ""}};
    for (const auto& [caption, field] : cases)
        EXPECT_EQ(h().printers().GetFieldForCaption(QString::fromUtf8(caption)), QString::fromUtf8(field)) << caption;
}

TEST_F(Impressao, CopiesReplaceTheDestinationOrReportTheFailure)
{
    const QString source = dir.filePath(QStringLiteral("origem.txt"));
    const QString target = dir.filePath(QStringLiteral("destino.txt"));
    writeFile(source, "novo");
    // Longer than the new content on purpose: 19 bytes against 4, so a copy that wrote over the
    // old file without cutting it would leave a tail.
    writeFile(target, "antigo e mais longo");
    EXPECT_TRUE(h().printers().CopyFileReporting(source, target));
    EXPECT_EQ(testing_support::readFileBytes(target), QByteArray("novo"));
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());

    const QString missing = dir.filePath(QStringLiteral("falta.txt"));
    EXPECT_FALSE(h().printers().CopyFileReporting(missing, target));
    // A source that cannot be read must not cost the destination its content, so it still holds
    // what the first copy wrote.
    EXPECT_EQ(testing_support::readFileBytes(target), QByteArray("novo"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text, QStringLiteral("Não foi possível fazer a cópia do arquivo (") + missing
                                                         + QStringLiteral(") para (") + target + QStringLiteral(")"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].colour, ui::clRed);
}

TEST_F(Impressao, ZipsCollectTheirMasksAndExtractOverwriting)
{
    QDir(dir.path()).mkpath(QStringLiteral("dados"));
    writeFile(dir.filePath(QStringLiteral("dados/a.txt")), "A");
    // The capital extension checks that the *.txt mask ignores case; this file has to come out of
    // the archive later.
    writeFile(dir.filePath(QStringLiteral("dados/b.TXT")), "B");
    writeFile(dir.filePath(QStringLiteral("dados/c.sql")), "C");
    const QString zipPath = dir.filePath(QStringLiteral("dados/copia.zip"));
    ASSERT_TRUE(h().printers().AddToZip(dir.filePath(QStringLiteral("dados/*.txt")), zipPath));
    // Adding to the same archive again keeps its earlier entries, so copia.zip ends up with a.txt,
    // b.TXT and c.sql.
    ASSERT_TRUE(h().printers().AddToZip(dir.filePath(QStringLiteral("dados/c.sql")), zipPath));
    // A new zip starts its own list.
    ASSERT_TRUE(h().printers().AddToZip(dir.filePath(QStringLiteral("dados/c.sql")), dir.filePath(QStringLiteral("outro.zip"))));

    QDir(dir.path()).mkpath(QStringLiteral("destino"));
    // An older file under the same name, to show that extracting overwrites it without asking.
    writeFile(dir.filePath(QStringLiteral("destino/a.txt")), "velho");
    EXPECT_TRUE(h().printers().ExtractZip(dir.filePath(QStringLiteral("dados")), QStringLiteral("copia.zip"),
                               dir.filePath(QStringLiteral("destino"))));
    EXPECT_EQ(testing_support::readFileBytes(dir.filePath(QStringLiteral("destino/a.txt"))), QByteArray("A"));
    EXPECT_EQ(testing_support::readFileBytes(dir.filePath(QStringLiteral("destino/b.TXT"))), QByteArray("B"));
    EXPECT_EQ(testing_support::readFileBytes(dir.filePath(QStringLiteral("destino/c.sql"))), QByteArray("C"));
    EXPECT_FALSE(h().hubWindow().isVisible()) << "the status window is closed again";

    // The folder may end in a slash, and the destination "so" does not exist yet, so extracting
    // creates it.
    EXPECT_TRUE(h().printers().ExtractZip(dir.path() + QLatin1Char('/'), QStringLiteral("outro.zip"), dir.filePath(QStringLiteral("so"))));
    // Only c.sql: the entries gathered for copia.zip did not leak into the second archive.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("so"))).entryList(QDir::Files), QStringList{QStringLiteral("c.sql")});

    // An archive that cannot be read is a failure, not a success.
    writeFile(dir.filePath(QStringLiteral("ruim.zip")), "isto nao e um zip");
    EXPECT_FALSE(h().printers().ExtractZip(dir.path(), QStringLiteral("ruim.zip"), dir.filePath(QStringLiteral("destino"))));
    EXPECT_FALSE(h().printers().ExtractZip(dir.path(), QStringLiteral("falta.zip"), dir.filePath(QStringLiteral("destino"))));

    // An entry that would land outside the destination is refused.
    const QByteArray evil = QFile::encodeName(dir.filePath(QStringLiteral("mau.zip")));
    int error = 0;
    // Built with libzip directly, since an entry name that climbs out of its folder is needed and
    // AddToZip takes its names from files on disk.
    zip_t* z = zip_open(evil.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    // libzip does not copy this buffer; it reads it when zip_close writes the archive, so the
    // bytes must live until then. The 0 after the length tells it not to free them.
    static const char payload[] = "fora";
    zip_file_add(z, "../fora.txt", zip_source_buffer(z, payload, 4, 0), 0);
    zip_file_add(z, "dentro.txt", zip_source_buffer(z, payload, 4, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    // The destination sits one level down, so "../fora.txt" would land in caixa, where the test
    // can look for it and the temporary folder would still clean it up.
    QDir(dir.path()).mkpath(QStringLiteral("caixa/destino"));
    // The refused entry makes the result false, but the rest is still extracted: dentro.txt
    // arrives although it comes after the bad one.
    EXPECT_FALSE(h().printers().ExtractZip(dir.path(), QStringLiteral("mau.zip"), dir.filePath(QStringLiteral("caixa/destino"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("caixa/fora.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("caixa/destino/dentro.txt"))));
}

TEST_F(Impressao, TheDiskComponentReadsTheVolumeAndWatchesOnlyRemovableDisks)
{
    shell::TDiskCaps& disk = *h().printers().NumeroSerie;
    int changes = 0;
    // The disk component belongs to the shared hub and outlives this test, while the lambda refers
    // to a local counter. It has to be detached at the end, or a later change of drive would write
    // to a variable that is gone.
    disk.OnDriveChanged = [&](QObject*) { ++changes; };
    disk.setDrive(dir.path());
    // Setting the drive reads the volume and raises the event once.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(disk.FileSystem.isEmpty());
    EXPECT_EQ(disk.DiskSerial.size(), 8);
    // The serial is text: eight hexadecimal digits in capitals.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(disk.DiskSerial).hasMatch());
    EXPECT_GT(disk.ComponentLen, 0);
    // Which type the temporary folder's disk has depends on the machine. For types other than 2
    // and 5, the request to watch the serial is ignored and the property stays false; on those two
    // the check is skipped.
    if (disk.DriveType != 2 && disk.DriveType != 5) {
        disk.setCheckSNChange(true);
        EXPECT_FALSE(disk.CheckSNChange());
    }
    // A path that does not exist clears what the previous drive left, so no stale file system name
    // or type remains.
    disk.setDrive(dir.filePath(QStringLiteral("nao-existe")));
    EXPECT_TRUE(disk.FileSystem.isEmpty());
    EXPECT_EQ(disk.DriveType, 0);
    disk.OnDriveChanged = nullptr;
}

} // namespace
