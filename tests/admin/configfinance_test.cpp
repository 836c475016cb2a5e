// The financial pages of the configuration screen: the history choices of
// payables, receivables and commissions, and the lists of the financial
// tabs, filled once per opening.
#include "configscreen.h"
#include <QRadioButton>

namespace {

using namespace config_testing;

class ConfigFinance : public ConfigScreen {
protected:
    QRadioButton* radio(const char* name) const
    {
        return screen_->findChild<QRadioButton*>(QLatin1String(name));
    }
    // An inner tab of "Financeiro" chosen by keys on its tab bar.
    void financialTab(int index)
    {
        go(QStringLiteral("Financeiro"));
        auto* tabs = screen_->page(QStringLiteral("PgFinanceiro"))->findChild<QTabWidget*>(QStringLiteral("PgFinanceiroAbas"));
        ASSERT_TRUE(tabs);
        tabs->tabBar()->setFocus();
        while (tabs->currentIndex() < index)
            QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
        ASSERT_EQ(tabs->currentIndex(), index);
    }
    QComboBox* list(const char* column) const
    {
        return qobject_cast<QComboBox*>(screen_->controlOf(QLatin1String(column)));
    }
};

TEST_F(ConfigFinance, HistoryChoicesFollowTheStoredColumn)
{
    struct Case {
        const char* stored;
        const char* ticked;
    };
    const Case cases[] = {
        {"SECUNDARIO", "HistoricoSecundarioPagar"},
        {"PRINCIPAL", "HistoricoPrincipalPagar"},
        {"Pagamento a fornecedor", "HistoricoPagarBranco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        exec(QStringLiteral("update configgr set historicodefaultp='") + QString::fromUtf8(c.stored)
             + QStringLiteral("'"));
        open();
        go(QStringLiteral("Financeiro"));
        EXPECT_TRUE(radio(c.ticked)->isChecked());
        EXPECT_EQ(edit(QStringLiteral("historicodefaultp"))->text(), QString::fromUtf8(c.stored));
        save();
        EXPECT_EQ(value(QStringLiteral("select historicodefaultp from configgr")), QString::fromUtf8(c.stored));
        screen_->close();
    }
}

TEST_F(ConfigFinance, AHistoryChoiceIsStoredBySaveOnly)
{
    exec(QStringLiteral("update configgr set historicodefaultr='SECUNDARIO', historicodefaultc=''"));
    open();
    financialTab(1);
    EXPECT_TRUE(radio("HistoricoSecundarioReceber")->isChecked());
    QTest::mouseClick(radio("HistoricoPrincipalReceber"), Qt::LeftButton);
    screen_->close();
    EXPECT_EQ(value(QStringLiteral("select historicodefaultr from configgr")), QStringLiteral("SECUNDARIO"));

    open();
    financialTab(1);
    QTest::mouseClick(radio("HistoricoPrincipalReceber"), Qt::LeftButton);
    financialTab(2);
    // The text choice empties the column; the text typed beside it is stored.
    QTest::mouseClick(radio("HistoricoComissaoBranco"), Qt::LeftButton);
    QTest::keyClicks(edit(QStringLiteral("historicodefaultc")), QStringLiteral("Comissao do mes"));
    save();
    EXPECT_EQ(value(QStringLiteral("select concat(historicodefaultr,'|',historicodefaultc) from configgr")),
              QStringLiteral("PRINCIPAL|Comissao do mes"));
}

TEST_F(ConfigFinance, FinancialListsAreFilledOncePerOpening)
{
    exec(QStringLiteral("delete from ccustop"));
    exec(QStringLiteral("insert into ccustop (descricao) values ('VENDAS')"));
    exec(QStringLiteral("update configgr set custoprincipaldefaultp='ALUGUEL'"));
    open();
    go(QStringLiteral("Financeiro"));
    QComboBox* centre = list("custoprincipaldefaultp");
    EXPECT_EQ(centre->findText(QStringLiteral("VENDAS")), 0);
    // A value not listed is still shown.
    EXPECT_EQ(centre->currentText(), QStringLiteral("ALUGUEL"));
    exec(QStringLiteral("insert into ccustop (descricao) values ('FRETES')"));
    go(QStringLiteral("Cobrança"));
    go(QStringLiteral("Financeiro"));
    EXPECT_EQ(centre->findText(QStringLiteral("FRETES")), -1);
    screen_->close();
    open();
    go(QStringLiteral("Financeiro"));
    EXPECT_GE(list("custoprincipaldefaultp")->findText(QStringLiteral("FRETES")), 0);
    EXPECT_EQ(list("custoprincipaldefaultp")->currentText(), QStringLiteral("ALUGUEL"));
}

} // namespace
