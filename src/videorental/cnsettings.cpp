// The rental counter's settings row and the program-wide settings it replaces.
#include "videorental/cnsettings.h"
#include "fiscal/api/traits.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include "shell/cfgrentalcounter.h"
#include "shell/hub/context.h"

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

namespace rc = shell::cfg::rentalCounter;

// Only a capital T counts as yes, with blanks around it ignored: "T " reads as true, while "t",
// "F" and an empty column all read as false.
bool on(const db::Query& row, shell::cfg::WorkstationColumn<shell::cfg::Type::Text> column)
{
    return shell::cfg::read(row, column).trimmed() == u"T"_s;
}

} // namespace

// Reads the row the query stands on and never moves it. The fields derived at the opening and the
// defaults of the mode are not filled here, so they keep their initial empty or false values until
// the opening sets them.
RentalSettings readRentalSettings(const db::Query& row)
{
    RentalSettings s;
    auto text = [&row](shell::cfg::WorkstationColumn<shell::cfg::Type::Text> column) {
        return shell::cfg::read(row, column);
    };
    // These texts are kept exactly as stored, blanks included; a caller that compares one of them
    // has to trim it first.
    s.NumeroCaixa = text(rc::NUMEROCAIXA);
    s.TipoTef = text(rc::TIPOTEF);
    s.EmpresaNomeCompleto = text(rc::EMPRESANOMECOMPLETO);
    s.UnidadeInteira = text(rc::UNIDADEINTEIRA);
    s.BalcaoPapel = text(rc::BALCAOPAPEL);
    s.CaixaPapel = text(rc::CAIXAPAPEL);
    s.BalcaoVendedor = text(rc::BALCAOVENDEDOR);
    s.CaixaVendedor = text(rc::CAIXAVENDEDOR);
    s.BalcaoCliente = text(rc::BALCAOCLIENTE);
    s.CaixaCliente = text(rc::CAIXACLIENTE);
    s.TituloBalcao = text(rc::TITULOBALCAO);
    s.TituloCaixa = text(rc::TITULOCAIXA);
    s.ObsOrcamento = text(rc::OBSORCAMENTO);
    s.FormaPagamentoSenha = text(rc::FORMAPAGAMENTOSENHA);
    s.FormaPagamentoDias = text(rc::FORMAPAGAMENTODIAS);
    s.FormaPagamentoPessoaFisica = text(rc::FORMAPAGAMENTOPESSOAFISICA);
    // The company, the two scale codes and the two device models are trimmed on reading, so
    // padding in the column does not reach later comparisons.
    s.CaixaEmpresa = text(rc::CAIXAEMPRESA).trimmed();
    s.CodigoFilizola = text(rc::CODIGOFILIZOLA).trimmed();
    s.CodigoToledo = text(rc::CODIGOTOLEDO).trimmed();
    s.UltimaVenda = text(rc::ULTIMAVENDA);
    s.PagamentoExcessao = text(rc::PAGAMENTOEXCESSAO);
    s.ImpressoraFiscal = text(rc::IMPRESSORAFISCAL).trimmed();
    s.Balanca = text(rc::BALANCA).trimmed();
    s.DescontoMaximo = shell::cfg::read(row, rc::DESCONTOMAXIMO);
    // Both ports are narrowed to int, the type fiscalPortText takes for its port number.
    s.PortaBalanca = int(shell::cfg::read(row, rc::PORTABALANCA));
    s.PortaFiscal = int(shell::cfg::read(row, rc::PORTAFISCAL));
    s.MouseVisivel = on(row, rc::MOUSEVISIVEL);
    s.GerarRelatorio = on(row, rc::GERARRELATORIO);
    s.ImprimeDadosClienteMI = on(row, rc::IMPRIMEDADOSCLIENTEMI);
    s.BalcaoVerOrcamentoCapturar = on(row, rc::BALCAOVERORCAMENTOCAPTURAR);
    s.BalcaoImprimeNota = on(row, rc::BALCAOIMPRIMENOTA);
    s.CaixaImprimeNota = on(row, rc::CAIXAIMPRIMENOTA);
    s.EnviarCaixa = on(row, rc::ENVIARCAIXA);
    s.CaixaPedeCodFab = on(row, rc::CAIXAPEDECODFAB);
    s.LancarAutomatico = on(row, rc::LANCARAUTOMATICO);
    s.EscrevaObs = on(row, rc::ESCREVAOBS);
    s.CalculadoraVisivel = on(row, rc::CALCULADORAVISIVEL);
    s.FiguraRandomica = on(row, rc::FIGURARANDOMICA);
    s.ConvOrcSemApagar = on(row, rc::CONVORCSEMAPAGAR);
    s.AlertaSaldoNegativo = on(row, rc::ALERTASALDONEGATIVO);
    s.CaixaEmitirOrcamento = on(row, rc::CAIXAEMITIRORCAMENTO);
    s.PerguntaImprimeSimples = on(row, rc::PERGUNTAIMPRIMESIMPLES);
    s.Delivery = on(row, rc::DELIVERY);
    s.ImprimaNumVenCupom = on(row, rc::IMPRIMANUMVENCUPOM);
    s.EnviarPagamentosAvista = on(row, rc::ENVIARPAGAMENTOSAVISTA);
    s.ExibirFornecedor = on(row, rc::EXIBIRFORNECEDOR);
    s.ComissaoProduto = on(row, rc::COMISSAOPRODUTO);
    s.ExisteGaveta = on(row, rc::EXISTEGAVETA);
    s.PagamentoDesconto = on(row, rc::PAGAMENTODESCONTO);
    s.PromocaoDesconto = on(row, rc::PROMOCAODESCONTO);
    s.PagamentoPrecoPercentual = on(row, rc::PAGAMENTOPRECOPERCENTUAL);
    s.ImprimirNotaRetiradaCaixa = on(row, rc::IMPRIMIRNOTARETIRADACAIXA);
    s.PagamentoDevolucao = on(row, rc::PAGAMENTODEVOLUCAO);
    return s;
}

namespace {

// Every program-wide setting the counter's opening writes.
template <class F>
void eachReplaced(F&& f)
{
    using namespace shell::cfg;
    // Taking and giving back both walk this one list, so a setting added here is saved and
    // restored together. One that the counter overwrites but that is absent here would keep the
    // counter's value after closing. The callable must be generic, since the entries need not
    // share one type.
    f(ImpressoraFiscal);
    f(PortaFiscal);
    f(TipoTef);
    f(Balanca);
    f(PortaBalanca);
    f(DescontoMaximo);
    f(UnidadeInteira);
    f(ImprimeNumVenCupom);
    f(ComissaoProduto);
    f(ExibirFornecedor);
    f(ExisteGaveta);
    f(NomeEmpresa);
    f(EmpresaPadrao);
    f(FilialFTP);
    f(EnderecoEmpresa1);
    f(EnderecoEmpresa2);
}

} // namespace

// Must run before the counter writes its own values. A second call while the counter is open would
// replace the snapshot with the counter's values, and the earlier ones would be lost.
void ReplacedSettings::take(const shell::HubContext& hub)
{
    values_.clear();
    // A setting with no text still gets its entry under its name, so the table is never empty
    // after this call; taken() relies on that.
    eachReplaced([&](auto setting) { values_.insert(QString::fromUtf16(setting.name), shell::cfg::text(hub.settings, setting)); });
}

void ReplacedSettings::giveBack(shell::HubContext& hub)
{
    // Without a snapshot every lookup below would yield an empty string and blank all the
    // settings, so a call with nothing taken does nothing.
    if (values_.isEmpty())
        return;
    eachReplaced([&](auto setting) { shell::cfg::setText(hub.settings, setting, values_.value(QString::fromUtf16(setting.name))); });
    // Emptying the table makes taken() false and turns a second call into a no-op, so settings
    // changed after the closing are not overwritten.
    values_.clear();
}

// The printer family found for the model decides the form, not the model text itself. The port is
// not range-checked: the default of 0 gives "COM0".
QString fiscalPortText(const QString& model, int port)
{
    const QString text = u"COM"_s + QString::number(port);
    return fiscal::printerTraits(model).family == fiscal::PrinterFamily::Daruma ? text + u":9600,n,8,1"_s : text;
}

} // namespace videorental::internal
