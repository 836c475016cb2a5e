#include "fuel/firstday.h"
#include "data/rowqueries.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace fuel::internal {

namespace {

// The units a fuel is sold by.
const QString kLitres = u"upper(trim(Unidade)) in ('L','LT','LTS','LITRO','LITROS')"_s;

} // namespace

std::vector<shell::FirstDayNeed> firstDayNeeds(shell::HubContext& hub)
{
    const bool product = data::anyNetworkRow(hub, u"select 1 from estoque where "_s + kLitres + u" limit 1"_s);
    const bool tank = data::anyNetworkRow(hub, u"select 1 from tanque limit 1"_s);
    const bool nozzle = data::anyNetworkRow(hub, u"select 1 from bomba limit 1"_s);
    if (product && tank && nozzle)
        return {};
    std::vector<shell::FirstDayNeed> needs;
    if (!product)
        needs.push_back({{}, u"O produto combustível, com a Unidade \"L\": menu Estoque, Cadastro de Produto"_s, u"Produto"_s,
                         QString(stock::screens::TEstoqueCadastro), {}});
    if (!data::anyNetworkRow(hub, u"select 1 from fornec limit 1"_s))
        needs.push_back({{}, u"O fornecedor do combustível: menu Tabelas Gerais, Fornecedor"_s, u"Fornecedor"_s,
                         QString(parties::screens::EditarFornecedor), {}});
    if (!data::anyNetworkRow(hub, u"select 1 from vendedor limit 1"_s))
        needs.push_back({{}, u"O frentista que abastece: menu Tabelas Gerais, Funcionário"_s, u"Frentista"_s,
                         QString(parties::screens::EditarFuncionario), {}});
    if (!tank)
        needs.push_back({{}, u"O tanque, com o código do produto combustível: menu Petrax, Tanques"_s, u"Tanque"_s,
                         QString(fuel::screens::Editartanque), {}});
    if (!nozzle)
        needs.push_back({{}, u"O bico, no tanque, com o encerrante da bomba em \"Encerrante Inicial\": menu Petrax, Bico"_s,
                         u"Bico"_s, QString(lookup::screens::EditarBomba), {}});
    if (shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty())
        needs.push_back({{}, u"O modelo da impressora fiscal do caixa: menu Utilitários, Config, página Impressora Fiscal"_s,
                         u"Impressora Fiscal"_s, QString(admin::screens::MontaTela), {u"Impressora Fiscal"_s}});
    for (std::size_t i = 0; i < needs.size(); ++i)
        needs[i].name = u"BtFalta"_s + QString::number(i);
    return needs;
}

void showFirstDayNeeds(shell::HubContext& hub, QWidget* parent)
{
    const std::vector<shell::FirstDayNeed> needs = firstDayNeeds(hub);
    static QPointer<QDialog> shown;
    if (shown)
        shown->close();
    if (needs.empty() || !parent)
        return;
    auto* panel = new QDialog(parent);
    shown = panel;
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setObjectName(u"PnPrimeiroDia"_s);
    panel->setWindowTitle(u"Primeiro dia do posto"_s);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new shell::FirstDayNeeds(hub, panel, parent,
                                          {u"PnPrimeiroDiaFaltas"_s, u"LbPrimeiroDia"_s,
                                           u"Para o primeiro dia do posto falta cadastrar (clique em cada botão, na ordem):"_s,
                                           u"BtFechar"_s, u"Fechar"_s});
    list->onClose = [panel] { panel->close(); };
    list->setNeeds(needs);
    column->addWidget(list);
    panel->setMaximumWidth(900);
    panel->show();
    panel->raise();
}

} // namespace fuel::internal
