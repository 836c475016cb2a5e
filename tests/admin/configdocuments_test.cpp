// The document pages of the configuration screen, driven by keys: the print
// types and conversions each movement kind offers (stored at once), the
// counters (stored by "Salvar" only), the invoice printer list and the
// layout designers.
#include "configscreen.h"
#include "admin/config/designers.h"
#include "admin/config/printtypes.h"
#include "platform/print/systemprinters.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QImage>

namespace {

using namespace config_testing;
using namespace admin::internal;
using namespace Qt::StringLiterals;

// The print page's ticks are kept as text lines of the form "[Kind] Name" in a column of configgr,
// and these tests follow them both ways. PrintTypes calls the conversion functions directly, while
// ConfigDocuments walks the page by keys: kind() picks the movement kind, flip() changes one tick
// and storedLines() reads the column back at once, with no save between. Expected lists are built
// from the full catalogue with without() and sorted(). The counters, by contrast, need save().
// Replaced printers and screen openers are program-wide, so the tests that set them also undo
// them.
QStringList without(QStringList lines, const QString& line)
{
    lines.removeAll(line);
    return lines;
}

// Stored lines are compared in this order, which ignores case. The sort is stable, so lines that
// differ only in case keep their places.
QStringList sorted(QStringList lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return lines;
}

TEST(PrintTypes, CataloguesAndTicksOfAKind)
{
    EXPECT_EQ(TotalImpressao().size(), 152);
    // One catalogue entry is an empty line. It is stored along with the others, as the print page
    // test checks.
    EXPECT_EQ(TotalImpressao().count(QString()), 1);
    EXPECT_EQ(TotalConversao().size(), 21);

    // "[Compra]" is not contained in "[Compra Consignada]".
    const QStringList catalogue{QStringLiteral("[Compra] Recibo"), QStringLiteral("[Compra Consignada] Recibo"),
                                QStringLiteral("[Compra] Bobina")};
    // Turns each entry into its name with "+" for ticked and "-" for not, so that order and state
    // are compared together.
    const auto names = [](const QList<KindEntry>& entries) {
        QStringList out;
        for (const KindEntry& e : entries)
            out << e.name + (e.on ? QStringLiteral("+") : QStringLiteral("-"));
        return out;
    };
    // An empty stored text means every entry of the kind is ticked, and only the entries of
    // "[Compra]" are returned.
    EXPECT_EQ(names(KindEntries(catalogue, QString(), QStringLiteral("Compra"))),
              (QStringList{"Recibo+", "Bobina+"}));
    // Stored lines match whatever their case, quotes and outer blanks.
    EXPECT_EQ(names(KindEntries(catalogue, QStringLiteral("  [COMPRA] \"recibo\"\r\n"), QStringLiteral("Compra"))),
              (QStringList{"Recibo+", "Bobina-"}));

    struct Case {
        const char* stored;
        QStringList ticked;
        const char* expected;
    };
    // In the first case the empty text stands for all three catalogue lines; the two of Compra are
    // replaced by the one ticked, "Bobina". The result is sorted, and "[Compra Consignada]" comes
    // before "[Compra]" because a blank sorts before a bracket. In the second case "Bobina"
    // likewise moves ahead of "Recibo".
    const Case cases[] = {
        // Empty: the whole catalogue first, then the kind's ticks.
        {"", {"Bobina"}, "[Compra Consignada] Recibo\r\n[Compra] Bobina\r\n"},
        // Other kinds' lines are kept as stored.
        {"[Compra] Recibo\r\n", {"Recibo", "Bobina"}, "[Compra] Bobina\r\n[Compra] Recibo\r\n"},
        // Nothing ticked at all stays "nothing", not "everything".
        {"[Compra] Recibo\r\n", {}, "\r\n"},
    };
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        SCOPED_TRACE(c.stored);
        const QString text = StoreKindTicks(catalogue, stored, QStringLiteral("Compra"), c.ticked);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        // The result may never be empty, even with nothing ticked, because an empty column is read
        // back as everything ticked.
        EXPECT_FALSE(text.isEmpty());
    }
}

class ConfigDocuments : public ConfigScreen {
protected:
    // The movement kind chosen by keys on the print page.
    void kind(const QString& name)
    {
        go(QStringLiteral("Movimentação de Estoque"));
        QListWidget* kinds = screen_->TipoMovimentacao;
        const int row = MovementKinds().indexOf(name);
        // An unknown name gives -1, a row the key loop below could never reach.
        ASSERT_GE(row, 0);
        kinds->setFocus();
        while (kinds->currentRow() != row)
            QTest::keyClick(kinds, kinds->currentRow() < row ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(kinds->currentRow(), row);
    }
    // A tick flipped by keys: the entry walked to and Space pressed.
    static void flip(QListWidget* list, const QString& entry)
    {
        // The text must match exactly one entry: with none there is nothing to walk to, and with
        // two the wrong one could be flipped.
        const auto found = list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        list->setFocus();
        list->setCurrentRow(0);
        while (list->currentItem() != found[0])
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
    }
    // Returns the entries in the given state in list order, so callers compare order as well as
    // content.
    static QStringList ticks(QListWidget* list, Qt::CheckState state)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == state)
                out << list->item(i)->text();
        return out;
    }
    static QStringList storedLines(const char* column)
    {
        return StoredLines(value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from configgr")));
    }
};

// A tick rewrites the whole column, including the lines of kinds not on display. The test
// therefore checks after each flip that the other kinds' lines are still there.
TEST_F(ConfigDocuments, PrintTicksAreStoredAtOnceKeepingOtherKinds)
{
    // Both columns start empty, which the page shows as every print type ticked.
    exec(QStringLiteral("update configgr set tipoimpressao='', tipoconversao=''"));
    open();
    kind(QStringLiteral("Venda"));
    EXPECT_EQ(screen_->TipoImpressao->count(), 16);
    EXPECT_TRUE(ticks(screen_->TipoImpressao, Qt::Unchecked).isEmpty());
    EXPECT_EQ(ticks(screen_->TipoConversao, Qt::Checked),
              (QStringList{"Consignação -> Venda", "Venda -> Simples Remessa"}));

    flip(screen_->TipoImpressao, QStringLiteral("Recibo"));
    // The first flip turns the empty column into the full catalogue less the one line unticked.
    const QStringList allButReceipt = sorted(without(TotalImpressao(), QStringLiteral("[Venda] Recibo")));
    EXPECT_EQ(storedLines("tipoimpressao"), allButReceipt);
    EXPECT_TRUE(storedLines("tipoimpressao").contains(QString()));
    EXPECT_TRUE(storedLines("tipoimpressao").contains(QStringLiteral("[Consumo] Nota Simples A4")));
    // Flipping a print type leaves the conversions column alone: it is still empty and not filled
    // with its catalogue.
    EXPECT_EQ(value(QStringLiteral("select tipoconversao from configgr")), QString());

    // Another workstation disables a print type of another kind meanwhile:
    // the next tick keeps that.
    exec(QStringLiteral("update configgr set tipoimpressao=replace(tipoimpressao, "
                        "'[Compra Consignada] Recibo\\r\\n', '')"));
    kind(QStringLiteral("Compra"));
    // The column was changed behind the open screen, so this flip has to start from the stored
    // text of this moment; working from the text read at opening would bring the removed line
    // back.
    flip(screen_->TipoImpressao, QStringLiteral("Bobina 10 cm"));
    QStringList expected = without(allButReceipt, QStringLiteral("[Compra Consignada] Recibo"));
    expected.removeAll(QStringLiteral("[Compra] Bobina 10 cm"));
    EXPECT_EQ(storedLines("tipoimpressao"), expected);
    // The lines of "[Compra Consignada]" begin much like those of "[Compra]" and must not be taken
    // for them when Compra's are rewritten.
    for (const QString& line : TotalImpressao()) {
        if (line.startsWith(QStringLiteral("[Compra Consignada]")) && !line.endsWith(QStringLiteral("Recibo"))) {
            EXPECT_TRUE(storedLines("tipoimpressao").contains(line)) << line.toStdString();
        }
    }

    // Reopened, the page shows what is stored; conversions are their own column.
    screen_->close();
    open();
    kind(QStringLiteral("Venda"));
    EXPECT_EQ(ticks(screen_->TipoImpressao, Qt::Unchecked), QStringList{"Recibo"});
    flip(screen_->TipoConversao, QStringLiteral("Venda -> Simples Remessa"));
    EXPECT_EQ(storedLines("tipoconversao"),
              sorted(without(TotalConversao(), QStringLiteral("[Venda] Venda -> Simples Remessa"))));
    EXPECT_EQ(ticks(screen_->TipoImpressao, Qt::Unchecked), QStringList{"Recibo"});
}

// The first half closes the screen without saving and expects the seeded 10/4/30. The second half
// makes the same edits and saves them.
TEST_F(ConfigDocuments, CountersAreStoredBySaveOnly)
{
    exec(QStringLiteral("update contador set NUMNOTAFISCAL=10, Compra=4, Venda=30"));
    open();
    go(QStringLiteral("Numeração do Contador"));
    type(screen_->EdNotaFiscal, QStringLiteral("150"));
    type(edit(QStringLiteral("Compra")), QStringLiteral("77"));
    screen_->close();
    EXPECT_EQ(value(QStringLiteral("select concat(NUMNOTAFISCAL,'/',Compra,'/',Venda) from contador")),
              QStringLiteral("10/4/30"));

    open();
    go(QStringLiteral("Numeração do Contador"));
    type(screen_->EdNotaFiscal, QStringLiteral("150"));
    type(edit(QStringLiteral("Compra")), QStringLiteral("77"));
    // A sale drawn meanwhile on another workstation is not undone.
    exec(QStringLiteral("update contador set Venda=31"));
    // The screen was opened with Venda at 30 and the row now holds 31. The save must write only
    // the counters that were edited, or the 31 would fall back to 30.
    save();
    EXPECT_EQ(value(QStringLiteral("select concat(NUMNOTAFISCAL,'/',Compra,'/',Venda) from contador")),
              QStringLiteral("150/77/31"));
}

TEST_F(ConfigDocuments, InvoicePrinterListShowsTheInstalledPrinters)
{
    // Replaces the machine's printers with a single one, so the counts and positions below do not
    // depend on where the test runs.
    print::overrideSystemPrinters(true, {QStringLiteral("LASER")}, QStringLiteral("LASER"));
    print::setLocalPrinters({});
    for (const auto& [stored, shown] : {std::pair{"LASER", 1}, std::pair{"SUMIU", -1}}) {
        SCOPED_TRACE(stored);
        exec(QStringLiteral("update configgrl set impressoranotafiscal='") + QLatin1String(stored)
             + QStringLiteral("'"));
        open();
        go(QStringLiteral("Nota Fiscal"));
        QComboBox* printers = screen_->DbImpressoraNotaFiscal;
        // A blank entry and the one printer. LASER is therefore at index 1, while a stored printer
        // that is not installed selects nothing, -1.
        EXPECT_EQ(printers->count(), 2);
        EXPECT_EQ(printers->itemText(0), QStringLiteral("    "));
        EXPECT_EQ(printers->currentIndex(), shown);
        screen_->close();
    }
    print::overrideSystemPrinters(false);
}

TEST_F(ConfigDocuments, TheFormButtonsOpenTheirDesignersFromTheScreenTable)
{
    open();
    QStringList asked;
    // The order is also the order of the clicks: the last two buttons are reached through another
    // page, which the loop opens when it comes to BtDefineFatura.
    const std::pair<const char*, QLatin1String> buttons[] = {
        {"BtDefineFiscal", printing::screens::TDefineFiscal},
        {"BtDefineServico", printing::screens::TDefineServico},
        {"BtDefineServicoFatura", printing::screens::TDefineServicoFatura},
        {"BtDefineFatura", printing::screens::TDefineFatura},
        {"BtDefineCarne", printing::screens::TDefineCarne},
    };
    // Each opener only records the key it was asked for, so no designer is opened. It refers to
    // the local list, so it must be unregistered before the test ends.
    for (const auto& [name, key] : buttons)
        shell::Screens::registerOpener(key, [&asked](const shell::ScreenRequest& r) { asked << r.key; });
    go(QStringLiteral("Nota Fiscal"));
    for (const auto& [name, key] : buttons) {
        if (QLatin1String(name) == QLatin1String("BtDefineFatura"))
            go(QStringLiteral("Configuração de Formulário"));
        auto* button = screen_->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    for (const auto& [name, key] : buttons)
        shell::Screens::unregisterOpener(key);
    EXPECT_EQ(asked, (QStringList{u"TDefineFiscal"_s, u"TDefineServico"_s, u"TDefineServicoFatura"_s, u"TDefineFatura"_s,
                                  u"TDefineCarne"_s}));
}

} // namespace

namespace {

using namespace config_testing;

class ConfigRenders : public ConfigScreen {};

// Every page this screen shows, rendered for a look (no wider than the
// smallest display the program supports).
TEST_F(ConfigRenders, PagesFitTheDisplay)
{
    open();
    for (const QString& entry : TConfiguracaoGlobal::navigationEntries()) {
        go(entry);
        const QImage shot = screen_->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_LE(shot.width(), 1280) << entry.toStdString();
        EXPECT_LE(shot.height(), 800) << entry.toStdString();
        QString name = TConfiguracaoGlobal::pageNameFor(entry).toLower();
        // Comes after the size checks, so this entry is still measured and only its picture is
        // left out.
        if (entry == QStringLiteral("Petrax"))
            continue;
        testing_support::keepPicture(shot, QStringLiteral("config_") + name + QStringLiteral(".png"));
    }
}

} // namespace
