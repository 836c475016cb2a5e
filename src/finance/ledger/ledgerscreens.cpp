#include "finance/finance_api.h"
#include "finance/ledger/cprcontas.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace finance {

namespace internal {
void registerSlipScreens();  // slips/slipscreens.cpp
void registerAccountScreens();  // account/vidacliente.cpp
void registerCollectionScreens();  // collection/cobranca.cpp
void registerBankStatementScreens();  // ledger/bankstatement.cpp
void registerChequeScreens();  // ledger/cheques.cpp
void registerReceiptScreens();  // ledger/receipts.cpp
void registerCustodyScreens();  // ledger/custody.cpp
void registerLedgerBillScreens();  // ledger/ledgerbills.cpp
}

void registerScreens()
{
    internal::registerSlipScreens();
    internal::registerAccountScreens();
    internal::registerCollectionScreens();
    internal::registerBankStatementScreens();
    internal::registerChequeScreens();
    internal::registerReceiptScreens();
    internal::registerCustodyScreens();
    internal::registerLedgerBillScreens();
    // The ledger screen in a mode ("Pagar" ... "Perdido"), or on one row by
    // its record number.
    shell::Screens::registerOpener(finance::screens::TCprContas, [](const shell::ScreenRequest& r) {
        bool created = false;
        internal::TCprContas* screen = shell::Screens::openSingle<internal::TCprContas>(
            [&] { return new internal::TCprContas(r.hub, r.parent); }, &created);
        if (r.args.size() > 1)
            screen->abrirRegistro(r.args.at(0), r.args.at(1));
        else if (!screen->abrirModo(r.args.value(0)) && created)
            screen->deleteLater();  // a type the user may not see opens nothing
    });
}

} // namespace finance
