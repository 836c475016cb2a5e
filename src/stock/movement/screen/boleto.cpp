// The bank slips of the current document: one row of the scratch table
// `boleto` per ledger row (only the marked ones when the user marked any),
// each with its payer block, for the bank-slip form.
#include "stock/movement/internal.h"
#include "finance/api/slippayer.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QDate>
#include <QFrame>
#include <QSet>
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

void TEstoqueSaida::BtBoletoClick()
{
    printChoice().hide();
    db::Query& ledger = module->dataset(u"RecPag"_s);
    if (!ledger.isOpen() || ledger.isEmpty())
        refuse(nick() + u", Não existe Pagamentos Associados Impossível emitir Boleto."_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);

    {
        const TEstoqueArq::Suspended quiet(*module, ledger);
        finance::fillSlipTable(hub_, ledger, finance::markedRecnos(hub_), finance::SlipPayerForm::Document,
                               finance::UnknownPayer::NoSlip);
    }

    showMinimized();
    shell::Screens::open(hub_, finance::screens::BoletoMostrar, {}, this, u"Emitir Boleto Bancário"_s);
    showMaximized();
    DbgRecPag->setFocus();
}

} // namespace stock::internal
