#pragma once
// The rental counter's settings: what its opening reads from the row of
// `configcn` (AssimilaConfiguracao) and from the workstation, kept for the
// screen and its panels; and the program-wide settings the counter puts its
// own values into while it is open, given back when it closes.
#include <QHash>
#include <QString>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace videorental::internal {

struct RentalSettings {
    QString NumeroCaixa, TipoTef, EmpresaNomeCompleto, UnidadeInteira, BalcaoPapel, CaixaPapel, BalcaoVendedor,
        CaixaVendedor, BalcaoCliente, CaixaCliente, TituloBalcao, TituloCaixa, ObsOrcamento, FormaPagamentoSenha,
        FormaPagamentoDias, FormaPagamentoPessoaFisica, CaixaEmpresa, CodigoFilizola, CodigoToledo, UltimaVenda,
        PagamentoExcessao, ImpressoraFiscal, Balanca;
    double DescontoMaximo = 0;
    int PortaBalanca = 0, PortaFiscal = 0;
    bool MouseVisivel = false, GerarRelatorio = false, ImprimeDadosClienteMI = false, BalcaoVerOrcamentoCapturar = false,
         BalcaoImprimeNota = false, CaixaImprimeNota = false, EnviarCaixa = false, CaixaPedeCodFab = false,
         LancarAutomatico = false, EscrevaObs = false, CalculadoraVisivel = false, FiguraRandomica = false,
         ConvOrcSemApagar = false, AlertaSaldoNegativo = false, CaixaEmitirOrcamento = false,
         PerguntaImprimeSimples = false, Delivery = false, ImprimaNumVenCupom = false, EnviarPagamentosAvista = false,
         ExibirFornecedor = false, ComissaoProduto = false, ExisteGaveta = false, PagamentoDesconto = false,
         PromocaoDesconto = false, PagamentoPrecoPercentual = false, ImprimirNotaRetiradaCaixa = false,
         PagamentoDevolucao = false;
    // Derived at the opening.
    bool UsaNumeroSerie = false, MostraValorRetirada = false;
    QString ContaSangria, FormasPrazoSemTaxa;
    // The defaults of the mode: ClientePadrao, VendedorPadrao, ImprimeNota.
    QString ClientePadrao, VendedorPadrao;
    bool ImprimeNota = false;
};

// The columns of the settings row (a missing row leaves every setting empty
// and every yes/no off).
RentalSettings readRentalSettings(const db::Query& row);

// The program-wide settings the counter replaces while it is open (the
// fiscal printer and its port, TEF, the scale, the discount, the units, the
// options, the company): taken when it opens, put back when it closes.
class ReplacedSettings {
public:
    void take(const shell::HubContext& hub);
    void giveBack(shell::HubContext& hub);
    bool taken() const { return !values_.isEmpty(); }

private:
    QHash<QString, QString> values_;
};

// The fiscal port text of the model and port number ("COM2", or
// "COM2:9600,n,8,1" for the models whose driver takes the line settings).
QString fiscalPortText(const QString& model, int port);

} // namespace videorental::internal
