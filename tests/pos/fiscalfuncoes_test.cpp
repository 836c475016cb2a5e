// The counter's fiscal functions: the fiscal menu from the mode bar and the
// CAT-52 output through the simulated printers.
#include "sale_fixture.h"
#include "fixtures.h"
#include "screenstate.h"
#include "shell/hub/auditlog.h"
#include <QFrame>
#include <QPushButton>

using namespace pos_testing;

namespace {

// The fixture gives each test a counter with one product and a simulated printer, and its static
// helpers read back what a key press left behind: the fiscal menus on screen, the printer's
// journal and the audit rows. TearDown matters as much as SetUp, because the settings, printer
// faults and top-level windows a test leaves would otherwise reach the next one.
class CounterFiscalFunctions : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 10);
        h().ListaConfigRede = {QStringLiteral("converterdolar")};
    }
    void TearDown() override
    {
        SaleTest::TearDown();
        // The menu is a window of its own, so it can outlast the counter, and fiscalMenus would
        // count a visible leftover in the next test. topLevelWidgets returns a list by value, so
        // deleting inside the loop does not disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TMenuFiscalPAF"))
                delete w;
        h().ListaConfigRede.clear();
        h().setSetting(QStringLiteral("VersaoEspecial"), QString());
        // Cat52 clears its faults at the end of each round, but a failed ASSERT leaves the test
        // before that, so they are cleared here too.
        ecf::simulator().setFaults({});
    }
    static int fiscalMenus()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->objectName() == QLatin1String("TMenuFiscalPAF") && w->isVisible();
        return n;
    }
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    static QStringList audit()
    {
        // substring_index with -1 keeps what follows the last newline of Detalhe, so a detail of
        // several lines is compared by its last line alone, giving rows such as Fiscal|Cat52.
        return rows(QStringLiteral("select concat(Operacao,'|',substring_index(Detalhe, '\\n', -1)) from ")
                    + h().auditLog().auditTableName() + QStringLiteral(" where Operacao='Fiscal'"));
    }
    // The utilities' "Gerar Arquivo Nota Fiscal Paulista", the period typed
    // and Enter on the folder.
    static void cat52(TBalcao* b)
    {
        key(b, Qt::Key_F11);
        auto* button = w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QStringLiteral("BtNotaFiscalPaulista"));
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_NE(button, nullptr);
        button->click();
        QApplication::processEvents();
        ASSERT_TRUE(w<QFrame>(b, "pnCat52")->isVisible());
        auto* first = w<QFrame>(b, "pnCat52")->findChild<QLineEdit*>(QStringLiteral("edtDataInicio"));
        // The keys after the first date go to whatever widget has the focus, so the starting point
        // is pinned here. Each Return must then move the focus on by one field.
        ASSERT_EQ(QApplication::focusWidget(), first);
        QTest::keyClicks(first, QStringLiteral("01122026"));
        QTest::keyClick(first, Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10122026"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c:\\cat52"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(CounterFiscalFunctions, F12OpensTheFiscalMenuOnlyWithoutASaleInProgress)
{
    h().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    TBalcao* b = cashierPrintingOn(QStringLiteral("Elgin FIT"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    // A row put straight into itbalcao is enough to count as a sale in progress, and deleting it
    // further down is enough to let F12 through.
    exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu) values "
                        "('00123','PARAFUSO','UN',1,10,10,'C','N')"));
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F12);
    EXPECT_EQ(texts(), QStringList{u8("ANA, Nao e possivel abrir o Menu Fiscal pois existe um cupom em andamento !!!")});
    EXPECT_EQ(fiscalMenus(), 0);

    // The fiscal functions it showed are left with their Esc: shown, F12 is
    // their own key.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* panel = top->findChild<QFrame*>(QStringLiteral("PnCupom")); panel && top->isVisible())
            QTest::keyClick(top, Qt::Key_Escape);
    exec(QStringLiteral("delete from itbalcao"));
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F12);
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(fiscalMenus(), 1);
    testing_support::keepDisplay(u8("balcao-f12-menu-fiscal.png"));
}

TEST_F(CounterFiscalFunctions, Cat52PrintsWhatTheModelMakesAndIsAuditedWhateverThePort)
{
    const struct {
        const char* model;
        bool portFails;
        bool xReading;
        const char* message;
    } cases[] = {{"Elgin FIT", false, true, nullptr},
                 {"Epson TM-T81FII", false, false, nullptr},
                 {"Epson TM-T81FII", true, false, "ANA, Erro ao Inicializar Porta da Impressora !!!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.portFails ? " port fails" : ""));
        // The audit table is emptied in each round, so the single row expected below can only come
        // from this one.
        exec(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QStringLiteral("TA"));
        ASSERT_NE(b, nullptr);
        if (c.portFails) {
            ecf::Faults f;
            f.fails.push_back({QStringLiteral("EPSON_Serial_Abrir_Porta"), 1, 1, 0});
            ecf::simulator().setFaults(f);
        }
        // Only text added after this point is searched, so a LEITURA X already in the journal
        // cannot satisfy or spoil the check.
        const QString before = journal();
        ui::MessageBoxScript::clear();
        cat52(b);
        EXPECT_EQ(journal().mid(before.size()).contains(QStringLiteral("LEITURA X")), c.xReading);
        EXPECT_EQ(texts(), c.message ? QStringList{u8(c.message)} : QStringList());
        // The same single row is expected in all three cases, the one whose port fails to open
        // included.
        EXPECT_EQ(audit(), QStringList{QStringLiteral("Fiscal|Cat52")});
        EXPECT_FALSE(w<QFrame>(b, "pnCat52")->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
        ecf::simulator().setFaults({});
        closeCounter();
    }
}

} // namespace
