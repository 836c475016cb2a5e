#include "fuel/firstday.h"
#include "data/rowqueries.h"
#include "fiscal/api/session.h"
#include "pos/api/customerpick.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/settingkeys.h"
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

// The till's own default customer and seller (its page "Caixa"), blank
// when none is set.
std::pair<QString, QString> tillDefaults(shell::HubContext& hub)
{
    db::Query q(&hub.ZivaraLocal);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, u"select CaixaCliente,CaixaVendedor from configgrl limit 1"_s, false) || q.isEmpty())
        return {};
    return {q.field(0).asString().trimmed(), q.field(1).asString().trimmed()};
}

} // namespace

std::vector<shell::FirstDayNeed> firstDayNeeds(shell::HubContext& hub)
{
    const bool product = data::anyNetworkRow(hub, u"select 1 from estoque where "_s + kLitres + u" limit 1"_s);
    const bool tank = data::anyNetworkRow(hub, u"select 1 from tanque limit 1"_s);
    const bool nozzle = data::anyNetworkRow(hub, u"select 1 from bomba limit 1"_s);
    const bool printer = !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    // The till opens only with the printer's tax registers named.
    const bool registers = !printer || fiscal::TaxRegistersNamed(hub);
    // An attendant the till's seller choice lists.
    const bool attendant = !pos::activeSellers(hub, shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)).isEmpty();
    const auto [customer, seller] = tillDefaults(hub);
    const bool operatorSells = shell::cfg::isOn(hub, shell::cfg::localOption::CaixaOperadorVendedor);
    const bool defaults = !customer.isEmpty() && (operatorSells || !seller.isEmpty());
    // Cards through the TEF manager: its kind, and a form with its network.
    const bool tef = !shell::cfg::text(hub.settings, shell::cfg::TipoTef).trimmed().isEmpty();
    const bool cardForm = data::anyNetworkRow(hub, u"select 1 from formapag where coalesce(TefRedeCartao,'')<>'' limit 1"_s);
    // Cards are a station's choice: named with the rest, they hold no
    // first day up by themselves.
    if (product && tank && nozzle && registers && attendant && defaults)
        return {};
    std::vector<shell::FirstDayNeed> needs;
    if (!product)
        needs.push_back({{}, u"O produto combustível, com a Unidade \"L\": menu Estoque, Cadastro de Produto"_s, u"Produto"_s,
                         QString(stock::screens::TEstoqueCadastro), {}});
    if (!data::anyNetworkRow(hub, u"select 1 from fornec limit 1"_s))
        needs.push_back({{}, u"O fornecedor do combustível: menu Tabelas Gerais, Fornecedor"_s, u"Fornecedor"_s,
                         QString(parties::screens::EditarFornecedor), {}});
    if (!attendant)
        needs.push_back({{}, u"O frentista que abastece, sem Demissão e da empresa do caixa: menu Tabelas Gerais, Funcionário"_s,
                         u"Frentista"_s, QString(parties::screens::EditarFuncionario), {}});
    if (!tank)
        needs.push_back({{}, u"O tanque, com o código do produto combustível: menu Petrax, Tanques"_s, u"Tanque"_s,
                         QString(fuel::screens::Editartanque), {}});
    if (!nozzle)
        needs.push_back({{}, u"O bico, no tanque, com o encerrante da bomba em \"Encerrante Inicial\": menu Petrax, Bico"_s,
                         u"Bico"_s, QString(lookup::screens::EditarBomba), {}});
    if (!printer)
        needs.push_back({{}, u"O modelo da impressora fiscal do caixa: menu Utilitários, Config, página Impressora Fiscal"_s,
                         u"Impressora Fiscal"_s, QString(admin::screens::MontaTela), {u"Impressora Fiscal"_s}});
    if (!registers)
        needs.push_back({{}, u"O Código Fiscal das tributações, de acordo com a Leitura X: aba Estoque Tabelas, botão Tributo, "
                             "coluna Código Fiscal"_s,
                         u"Tributo"_s, QString(lookup::screens::EditarTributo), {}});
    if (!defaults)
        needs.push_back({{}, u"O Cliente e o Vendedor Padrão do caixa: menu Utilitários, Config, página Rezoru ro Zoved + Petrax, "
                             "aba Caixa, campos \"Cliente Padrão na Venda do Caixa\" e \"Vendedor Padrão na Venda do Caixa\""_s,
                         u"Caixa"_s, QString(admin::screens::MontaTela), {u"Petrax"_s}});
    if (!tef)
        needs.push_back({{}, u"Para os cartões, o Tipo de TEF: menu Utilitários, Config, página TEF, campo Tipo de TEF"_s, u"TEF"_s,
                         QString(admin::screens::MontaTela), {u"TEF"_s}});
    if (!cardForm)
        needs.push_back({{}, u"Para os cartões, a Rede do Cartão da forma de pagamento: menu Tabelas Gerais, Forma Pag, coluna "
                             "Rede do Cartão"_s,
                         u"Forma Pag"_s, QString(lookup::screens::EditarFormaPag), {}});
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
