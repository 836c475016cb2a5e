// The main menu's buttons name the screens they open by their keys in the
// screen table: every key must be one an area publishes, or the button shows
// the stand-in for good.
#include "admin/admin_api.h"
#include "comms/comms_api.h"
#include "finance/finance_api.h"
#include "fiscal/fiscal_api.h"
#include "lookup/lookup_api.h"
#include "parties/parties_api.h"
#include "pos/pos_api.h"
#include "stock/stock_api.h"
#include "shell/components/calculadora.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LaunchTable, EveryScreenItOpensIsPublished)
{
    admin::registerScreens();
    comms::registerScreens();
    finance::registerScreens();
    fiscal::registerScreens();
    lookup::registerScreens();
    pos::registerScreens();
    stock::registerScreens();
    parties::registerScreens();
    shell::registerCalculatorScreen();

    // Screens of areas still to be written: their buttons show the stand-in
    // until then. The special buttons run their own routine.
    const QSet<QString> notYetWritten = {
        u"TAgenda"_s, u"TAtendimento.MostraTela"_s, u"TAutoria.MostraRivuna"_s, u"TCnBalcao.FormaAtende"_s,
        u"TCompraCombustivel"_s, u"TEncerrante"_s, u"TFormDazivid.ShowNetworkSetup"_s, u"TFormDazivid.ShowStockCount"_s,
        u"TGraficos"_s, u"THelpZivara"_s, u"TListaVeiculos"_s, u"TListaVeiculos.MostraVeiculo"_s, u"TMenuRelatorio"_s,
        u"TOficinaServico.FormaAtende"_s, u"TPistaMovimento"_s, u"TPontoEletronico"_s, u"TProfessor.Mostrar"_s,
        u"TRelatorioPetrax.DefineForm"_s, u"TRelatoriosOficina.DefineForm"_s, u"TRestaurante.AtendimentoFastFood"_s,
        u"TRestaurante.AtendimentoMesas"_s, u"TTabelasPetrax.EditarAfericao"_s,
        u"TTabelasPetrax.EditarPrecoCliente"_s, u"TTabelasPetrax.Editartanque"_s, u"TWebZivara"_s,
    };
    for (const shell::LaunchEntry& e : shell::launchTable()) {
        const QString key = QString::fromUtf8(e.target);
        if (e.pattern == '-' || e.pattern == 'F' || key.isEmpty() || notYetWritten.contains(key))
            continue;
        EXPECT_TRUE(shell::Screens::has(key)) << e.button << ": " << e.target;
    }
}

} // namespace
