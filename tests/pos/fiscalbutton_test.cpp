// The counter's fiscal button reaches the fiscal screens: the fiscal menu in
// the fiscal edition, the printer's fiscal functions otherwise.
#include "counter_fixture.h"
#include "pos/utilities/cartaobanese.h"
#include "shell/menu/screens.h"

using namespace pos_testing;

namespace {

class FiscalButton : public CounterTest {};

TEST_F(FiscalButton, OpensTheFiscalMenuOrTheFiscalFunctions)
{
    QStringList reached;
    for (const char* screen : {"TMenuFiscalPAF", "TGrRotinaFiscal.EditarFuncoesFiscais"})
        shell::Screens::registerOpener(QLatin1String(screen), [&reached, screen](const shell::ScreenRequest&) {
            reached << QLatin1String(screen);
        });
    // The fiscal menu opens from a counter without a sale in progress.
    ASSERT_NE(open(QStringLiteral("CAIXA")), nullptr);
    shell::Screens::open(h(), QStringLiteral("TBalcao.BtPafClick"));
    shell::Screens::open(h(), QStringLiteral("TBalcao.BtFuncoesImpressoraFiscalClick"));
    fiscal::registerScreens();
    EXPECT_EQ(reached, (QStringList{QStringLiteral("TMenuFiscalPAF"), QStringLiteral("TGrRotinaFiscal.EditarFuncoesFiscais")}));
}

// The BANESE cancellation's NSU panel: a number of zero is refused, a
// number is shown in six digits before the question.
TEST_F(FiscalButton, BaneseNsuPanelTakesAPositiveNumber)
{
    TBalcao* b = open(QStringLiteral("CAIXA"));
    ASSERT_NE(b, nullptr);
    pos::internal::CancelaBaneseClick(*b);
    auto* nsu = w<QFrame>(b, "PnCancelaBanese")->findChild<QLineEdit*>(QStringLiteral("NumeroNsu"));
    ASSERT_NE(nsu, nullptr);
    EXPECT_TRUE(w<QFrame>(b, "PnCancelaBanese")->isVisible());
    EXPECT_EQ(nsu->text(), QStringLiteral("00000"));
    ui::MessageBoxScript::clear();
    QTest::keyClick(nsu, Qt::Key_Return);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text,
              h().setting(QStringLiteral("ApelidoUsuario")) +
                  u8(", o Número do NSU tem que ser maior que zero. Tecle (Enter) !!!"));
    nsu->setText(QStringLiteral("123"));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    QTest::keyClick(nsu, Qt::Key_Return);
    EXPECT_EQ(nsu->text(), QStringLiteral("000123"));
    EXPECT_FALSE(w<QFrame>(b, "PnCancelaBanese")->isVisible());
    closeCounter();
}

} // namespace
