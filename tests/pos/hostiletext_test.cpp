// The hostile texts at the counter: typed into the entry line, into the
// seller list's search and given as the customer's name. A code that is no
// product adds no item, the seller list finds nobody, the customer is
// stored as the counter shows it; no statement fails and nothing else
// changes.
#include "sale_fixture.h"
#include "hostiletexts.h"
#include "platform/ui/textguard.h"
#include "shell/dialogs/f3sql.h"
#include "counterwidgets.h"

using namespace pos_testing;
using namespace testing_support;

namespace {

class CounterHostileText : public SaleTest {
protected:
    void TearDown() override
    {
        shell::Screens::unregisterOpener(QStringLiteral("TVidaCliente.VidaMostrar"));
        SaleTest::TearDown();
    }
    static QString itemRows() { return value(QStringLiteral("select count(*) from itbalcao")); }
};

} // namespace

TEST_F(CounterHostileText, TheEntryLineAndTheSellerSearchTakeThemWithoutHarm)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 250);
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    const QString itemsBefore = itemRows();
    for (const HostileText& t : hostileTexts()) {
        SCOPED_TRACE(t.name);
        ui::MessageBoxScript::clear();
        // Whatever window the entry opens is left with Esc.
        w<QLineEdit>(*b, "DEntrada")->setFocus();
        typeByKeys(w<QLineEdit>(*b, "DEntrada"), t.typed);
        whenShown([] {
            if (QWidget* w = QApplication::activeModalWidget())
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        });
        QTest::keyClick(w<QLineEdit>(*b, "DEntrada"), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(itemRows(), itemsBefore);
        w<QLineEdit>(*b, "DEntrada")->clear();

        // The seller list searched for the text finds nobody and keeps the seller.
        whenShown([&] {
            ASSERT_NE(shell::F3AjudaSql, nullptr);
            shell::F3AjudaSql->EditF2->setFocus();
            typeByKeys(shell::F3AjudaSql->EditF2, t.typed);
            EXPECT_EQ(shell::F3AjudaSql->DsQuery->rowCount(), 0);
            QTest::keyClick(shell::F3AjudaSql->EditF2, Qt::Key_Escape);
        });
        key(b, Qt::Key_F8);
        EXPECT_EQ(w<QLabel>(*b, "NomeVendedor")->text(), QStringLiteral(" PEDRO"));
        EXPECT_EQ(value(QStringLiteral("select vendedor from cfbalcao")), QStringLiteral("PEDRO"));
    }
    // The counter still sells.
    type(b, QStringLiteral("123"));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("250,00"));
}

TEST_F(CounterHostileText, ACustomerNameIsStoredAsTheCounterShowsIt)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    for (const HostileText& t : hostileTexts()) {
        SCOPED_TRACE(t.name);
        ui::MessageBoxScript::clear();
        const QString name = t.kept;
        shell::Screens::registerOpener(QStringLiteral("TVidaCliente.VidaMostrar"), [name](const shell::ScreenRequest& r) {
            r.hub.setSetting(QStringLiteral("VidaCliente"), name);
            r.hub.setSetting(QStringLiteral("LimiteDisponivel"), QStringLiteral("0"));
            r.hub.setSetting(QStringLiteral("LimiteRestante"), QStringLiteral("0"));
        });
        key(b, Qt::Key_F3);
        const QString stored = value(QStringLiteral("select cliente from cfbalcao"));
        EXPECT_EQ(stored.trimmed(), w<QLabel>(*b, "NomeCliente")->text().mid(1).trimmed());
        EXPECT_FALSE(stored.contains(u'?'));
        if (stored.size() < name.trimmed().size()) {
            EXPECT_TRUE(shownMessages().contains(ui::textCutMessage(int(stored.size()))))
                << shownMessages().join(u'|').left(300).toStdString();
        }
    }
}
