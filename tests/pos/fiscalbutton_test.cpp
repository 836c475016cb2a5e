// The counter's fiscal button reaches the fiscal screens: the fiscal menu in
// the fiscal edition, the printer's fiscal functions otherwise.
#include "counter_fixture.h"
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
    shell::Screens::open(h(), QStringLiteral("TBalcao.BtPafClick"));
    shell::Screens::open(h(), QStringLiteral("TBalcao.BtFuncoesImpressoraFiscalClick"));
    fiscal::registerScreens();
    EXPECT_EQ(reached, (QStringList{QStringLiteral("TMenuFiscalPAF"), QStringLiteral("TGrRotinaFiscal.EditarFuncoesFiscais")}));
}

} // namespace
