// The trade-module pages of the configuration screen: the workshop print
// list (stored at each tick, read by containment), its icon, and the
// discount the clinic shares with sales.
#include "configscreen.h"
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using namespace config_testing;

// ticked() and untick() read the print list of the open screen, so open() and printTab() come
// first.
class ConfigTrade : public ConfigScreen {
protected:
    void printTab()
    {
        go(QStringLiteral("Oficina"));
        auto* tabs = screen_->page(QStringLiteral("PgOficina"))->findChild<QTabWidget*>(QStringLiteral("PgOficinaAbas"));
        ASSERT_TRUE(tabs);
        tabs->tabBar()->setFocus();
        // The print list is on the third tab, index 2; from the first tab that is two Right keys.
        while (tabs->currentIndex() < 2)
            QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    }
    QStringList ticked() const
    {
        QStringList out;
        for (int i = 0; i < screen_->CkImp->count(); ++i)
            if (screen_->CkImp->item(i)->checkState() == Qt::Checked)
                out << screen_->CkImp->item(i)->text();
        return out;
    }
    void untick(const QString& entry)
    {
        QListWidget* list = screen_->CkImp;
        list->setFocus();
        list->setCurrentRow(0);
        // The walk ends on a match, so the entry must be in the list. Space flips the box, so it
        // must be ticked beforehand.
        while (list->currentItem()->text() != entry)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
    }
    static QString stored() { return value(QStringLiteral("select tipoimpressaooficina from configgr")); }
};

TEST_F(ConfigTrade, WorkshopPrintListIsStoredAtEachTick)
{
    const QStringList all = TConfiguracaoGlobal::workshopPrintTypes();
    ASSERT_EQ(all.size(), 24);
    exec(QStringLiteral("update configgr set tipoimpressaooficina=''"));
    open();
    printTab();
    // An empty column shows all 24 entries ticked, and opening the page writes nothing: the column
    // is still empty.
    EXPECT_EQ(ticked(), all);
    EXPECT_EQ(stored(), QString());
    untick(QStringLiteral("Recibo de Entrega"));
    QStringList rest = all;
    rest.removeAll(QStringLiteral("Recibo de Entrega"));
    // No save() was called: the untick alone stored the 23 names left.
    EXPECT_EQ(stored(), rest.join(QStringLiteral("\r\n")));
    // 24 entries less one are 23 lines, parted by 22 line breaks.
    EXPECT_EQ(screen_->MemoImp->toPlainText().count(u'\n'), 22);
    screen_->close();

    // Stored text is read by containment: "Certificado de Garantia" is in
    // "Certificado de Garantia CCE".
    exec(QStringLiteral("update configgr set tipoimpressaooficina='Certificado de Garantia CCE\\r\\nServiço Concluído'"));
    open();
    printTab();
    // Two stored names tick three entries, since the shorter certificate name is found inside the
    // longer one.
    EXPECT_EQ(ticked(), (QStringList{"Certificado de Garantia", "Certificado de Garantia CCE", "Serviço Concluído"}));
    untick(QStringLiteral("Serviço Concluído"));
    // The tick stores what the list shows, so the shorter name, never stored by itself, is now
    // written as a line of its own.
    EXPECT_EQ(stored(), QStringLiteral("Certificado de Garantia\r\nCertificado de Garantia CCE"));
}

TEST_F(ConfigTrade, WorkshopIconAndClinicDiscountAreStoredBySave)
{
    exec(QStringLiteral("update configgr set tipooficina='MOTO', descontomaximo='5'"));
    open();
    go(QStringLiteral("Oficina"));
    EXPECT_TRUE(screen_->findChild<QRadioButton*>(QStringLiteral("CkMOTO"))->isChecked());
    // A click on the choice's mark.
    auto* phone = screen_->findChild<QRadioButton*>(QStringLiteral("CkCELULAR"));
    QTest::mouseClick(phone, Qt::LeftButton, {}, QPoint(6, phone->height() / 2));
    // Unlike the print list, the icon waits for the save: the row still holds MOTO after the
    // click.
    EXPECT_EQ(value(QStringLiteral("select tipooficina from configgr")), QStringLiteral("MOTO"));
    go(QStringLiteral("Clínica"));
    type(screen_->findChild<QLineEdit*>(QStringLiteral("DbClinicaDesconto")), QStringLiteral("12"));
    go(QStringLiteral("Vendas"));
    // Two edits on different pages share one column, so the 12 typed on the clinic's page shows on
    // the sales page before anything is saved.
    EXPECT_EQ(edit(QStringLiteral("descontomaximo"))->text(), QStringLiteral("12"));
    save();
    // The database gives the discount with four decimals, hence 12 comes back as 12.0000.
    EXPECT_EQ(value(QStringLiteral("select concat(tipooficina,'|',descontomaximo) from configgr")),
              QStringLiteral("CELULAR|12.0000"));
}

} // namespace
