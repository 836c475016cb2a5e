// The counter, sales and restaurant pages of the configuration screen: the
// till and the restaurant edit the same workstation columns, and a paper
// typed in the till's list is stored as typed.
#include "configscreen.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "shell/dialogs/f3sql.h"
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace config_testing;

class ConfigCounter : public ConfigScreen {};

// The staff list a configuration field offers: the raw materials' exits'
// own row is no waiter, moto-boy or seller to choose.
TEST_F(ConfigCounter, TheStaffListsLeaveOutTheRawMaterialsRow)
{
    exec(QStringLiteral("delete from vendedor"));
    exec(QStringLiteral("insert into vendedor (nome,apelido) values ('JOAO','JOAO'),(%1,%1)").arg(db::quote(data::RawMaterialExitStaff)));
    open();
    go(QStringLiteral("Ruzavir"));
    QLineEdit* waiter = edit(QStringLiteral("motoboypadrao"));
    ASSERT_TRUE(waiter);
    QStringList listed;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<shell::TF3AjudaSql*>(top); list && list->isVisible()) {
                for (int row = 0; row < list->DbgF3->model()->rowCount(); ++row)
                    listed << list->DbgF3->model()->index(row, 0).data().toString();
                list->close();
            }
    });
    QToolButton* search = nullptr;
    for (auto* b : waiter->parentWidget()->findChildren<QToolButton*>())
        if (b->objectName().startsWith(QStringLiteral("Immotoboypadrao")))
            search = b;
    ASSERT_TRUE(search);
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_EQ(listed, QStringList{QStringLiteral("JOAO")});
}

TEST_F(ConfigCounter, TillAndRestaurantShareTheirColumns)
{
    exec(QStringLiteral("delete from cliente"));
    exec(QStringLiteral("insert into cliente (fantasia) values ('MARIA')"));
    exec(QStringLiteral("update configgrl set caixacliente='', numerocaixa='', caixapapel='A4'"));
    open();
    go(QStringLiteral("Ruzavir"));
    auto* tillNumber = screen_->findChild<QComboBox*>(QStringLiteral("DbRuzavirNumeroCaixa"));
    ASSERT_TRUE(tillNumber);
    // The restaurant offers no empty till number.
    EXPECT_EQ(tillNumber->count(), 36);
    EXPECT_EQ(tillNumber->itemText(0), QStringLiteral("A1"));
    choose(tillNumber, QStringLiteral("B2"));
    type(screen_->findChild<QLineEdit*>(QStringLiteral("DbRuzavirCliente")), QStringLiteral("MARIA"));

    go(QStringLiteral("Rezoru ro Zoved"));
    auto* till = qobject_cast<QComboBox*>(screen_->controlOf(QStringLiteral("numerocaixa")));
    EXPECT_EQ(till->count(), 37);
    EXPECT_EQ(till->currentText(), QStringLiteral("B2"));
    EXPECT_EQ(edit(QStringLiteral("caixacliente"))->text(), QStringLiteral("MARIA"));
    auto* paper = qobject_cast<QComboBox*>(screen_->controlOf(QStringLiteral("caixapapel")));
    paper->setFocus();
    paper->lineEdit()->selectAll();
    QTest::keyClicks(paper, QStringLiteral("BOBINA 9 cm"));
    QTest::keyClick(paper, Qt::Key_Tab);
    save();
    EXPECT_EQ(value(QStringLiteral("select concat(caixacliente,'|',numerocaixa,'|',caixapapel) from configgrl")),
              QStringLiteral("MARIA|B2|BOBINA 9 cm"));
    // The till tab may clear the number; the restaurant then shows none.
    choose(till, QString());
    save();
    EXPECT_EQ(value(QStringLiteral("select numerocaixa from configgrl")), QString());
    EXPECT_EQ(tillNumber->currentIndex(), -1);
}

} // namespace
