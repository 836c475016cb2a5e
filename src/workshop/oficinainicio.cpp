// What a workshop's first order needs before it can be made, paid and
// billed: products, a customer, the payment forms and a bank account, the
// fiscal printer's page and, once a printer is chosen, the printer's
// registers of the tax codes. The screen opened on a folder that lacks any
// of them names each and opens its screen.
#include "workshop/oficinaservico.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {

bool impressoraEscolhida(shell::HubContext& hub)
{
    return !cfg::text(hub.settings, cfg::ImpressoraFiscal).trimmed().isEmpty();
}

// Without a printer no coupon is printed, and no register is asked for.
bool tributosNaImpressora(shell::HubContext& hub)
{
    return !impressoraEscolhida(hub) || fiscal::TaxRegistersNamed(hub);
}

// One thing the first order needs: whether the folder has it, the screen
// that makes it, and the button that opens that screen.
struct Cadastro {
    const char* nome;     // the button's object name
    const char* legenda;  // what the button says
    QLatin1String tela;
    const char* consulta;  // a row of it (none: `tem` says)
    const char* pagina = nullptr;  // the page the screen opens on
    bool (*tem)(shell::HubContext&) = nullptr;
};

const Cadastro kCadastros[] = {
    // The install's own rows sell nothing: its test product, its final
    // consumer and the stock adjustment's register.
    {"BtFaltaProdutos", "Produtos e Serviços: Cadastro de Estoque", stock::screens::TEstoqueCadastro,
     "select 1 from estoque where codigo<>'00001' and tipoproduto in ('Produto','Serviço') limit 1"},
    {"BtFaltaCliente", "Clientes: Cadastro de Clientes", parties::screens::GerClienteEditarCliente,
     "select 1 from cliente where fantasia not in ('CONSUMIDOR','AJUSTE DE ESTOQUE') limit 1"},
    {"BtFaltaImpressora", "Impressora Fiscal: Configuração Global, página Impressora Fiscal", admin::screens::MontaTela, nullptr, "Impressora Fiscal",
     impressoraEscolhida},
    {"BtFaltaTributo", "Código Fiscal das tributações, de acordo com a Leitura X: aba Estoque Tabelas, botão Tributo, coluna Código Fiscal",
     lookup::screens::EditarTributo, nullptr, nullptr, tributosNaImpressora},
    {"BtFaltaFormas", "Formas de Pagamento: Tabelas Gerais, Forma Pag", lookup::screens::EditarFormaPag,
     "select 1 from formapag limit 1"},
    {"BtFaltaConta", "Conta Corrente com Banco: Tabelas do Financeiro, Conta", lookup::screens::EditarContaCorrente,
     "select 1 from conta c inner join banco b on upper(b.descricao)=upper(c.nomebanco) limit 1"},
};

} // namespace

std::vector<shell::FirstDayNeed> TOficinaServico::faltaParaPrimeiraOrdem()
{
    std::vector<shell::FirstDayNeed> faltam;
    for (const Cadastro& c : kCadastros) {
        bool tem = false;
        if (c.consulta) {
            db::Query q(&hub_.ZivaraRede);
            ui::runGuarded([&] { tem = q.open(QString::fromLatin1(c.consulta)) && !q.isEmpty(); });
        } else {
            ui::runGuarded([&] { tem = c.tem(hub_); });
        }
        if (!tem)
            faltam.push_back({QString::fromLatin1(c.nome), QString::fromUtf8(c.legenda), {}, QString(c.tela),
                              c.pagina ? QStringList{QString::fromUtf8(c.pagina)} : QStringList{}});
    }
    // Each line of an order names its mechanic when the shop asks for it:
    // the option as Configuração has it now, turned on while the screen is
    // open as well.
    opcoes_.servicoFuncionarioExige = cfg::isOn(hub_, cfg::networkOption::ServicoFuncionarioExige);
    if (opcoes_.servicoFuncionarioExige) {
        bool tem = false;
        db::Query q(&hub_.ZivaraRede);
        ui::runGuarded([&] { tem = q.open(u"select 1 from vendedor where demissao is null or demissao='' limit 1"_s) && !q.isEmpty(); });
        if (!tem)
            faltam.push_back({u"BtFaltaFuncionario"_s,
                              u"Funcionário (mecânico) de cada serviço, exigido pela opção \"Exigir o funcionário no serviço\": "
                              "Cadastro de Funcionários"_s,
                              {}, QString(parties::screens::EditarFuncionario), {}});
    }
    return faltam;
}

void TOficinaServico::buildStartPanel()
{
    auto* painel = new shell::FirstDayNeeds(
        hub_, this, this,
        {u"PnPrimeiraOrdem"_s, u"LbPrimeiraOrdem"_s,
         u"Para a primeira Ordem de Serviço faltam os cadastros abaixo. Clique em cada um para abrir a sua tela:"_s,
         u"SaidaPrimeiraOrdem"_s, u"Esc"_s});
    painel->setFrameShape(QFrame::Box);
    painel->onOpened = [this] { mostrarFaltas(); };
    painel->onClose = [this] { fecharPainel(PnPrimeiraOrdem); };
    PnPrimeiraOrdem = painel;
    PnPrimeiraOrdem->hide();
}

void TOficinaServico::mostrarFaltas()
{
    const std::vector<shell::FirstDayNeed> faltam = faltaParaPrimeiraOrdem();
    // The fiscal printer alone does not stop a shop that sells without one.
    if (faltam.empty() || (faltam.size() == 1 && faltam.front().name == u"BtFaltaImpressora"_s)) {
        fecharPainel(PnPrimeiraOrdem);
        return;
    }
    PnPrimeiraOrdem->setNeeds(faltam);
    mostrarPainel(PnPrimeiraOrdem);
}

} // namespace workshop::internal
