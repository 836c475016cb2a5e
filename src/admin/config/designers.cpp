/*
 * Forwards every request to open a layout designer to the screen table: each function passes a
 * screen key, the owner window and a Portuguese title to shell::Screens::open and keeps no state
 * of its own. The five invoice, bill and booklet designers are opened without arguments. The
 * cheque and bank-slip designers pass one argument, the account or the bank, and an empty text is
 * handed on unchanged.
 */
#include "admin/config/designers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"

namespace admin::internal {

using namespace Qt::StringLiterals;

void TDefineFiscal(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineFiscal, {}, owner, u"Configurar Nota Fiscal Venda e Serviço"_s);
}

void TDefineServico(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineServico, {}, owner, u"Configurar Nota Fiscal de Serviço"_s);
}

void TDefineServicoFatura(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineServicoFatura, {}, owner,
                         u"Configurar Nota Fiscal de Serviço e Fatura"_s);
}

void TDefineFatura(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineFatura, {}, owner, u"Configurar Fatura / Duplicata"_s);
}

void TDefineCarne(shell::HubContext& hub, QWidget* owner)
{
    shell::Screens::open(hub, printing::screens::TDefineCarne, {}, owner, u"Configurar Carnê"_s);
}

void TDefineChequeMostraConfiguracaoCheque(shell::HubContext& hub, QWidget* owner, const QString& account)
{
    // The account is the screen's single argument; the designer's own code turns it into a bank.
    shell::Screens::open(hub, finance::screens::MostraConfiguracaoCheque, {account}, owner, u"Configurar Impressão Cheque"_s);
}

void TDefineBoletoTestaBoleto(shell::HubContext& hub, QWidget* owner, const QString& bank)
{
    shell::Screens::open(hub, finance::screens::TestaBoleto, {bank}, owner, u"Configurar Boleto Bancário"_s);
}

} // namespace admin::internal
