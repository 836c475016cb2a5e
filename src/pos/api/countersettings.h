#pragma once
// The counter's settings, taken at each opening of the counter: what its
// features read of the workstation, its options and the operator's rights.
#include <QString>
#include "shell/cfg.h"

namespace pos {

// The days of the six installments of the counter's terms, in order.
inline constexpr shell::cfg::TextSetting InstallmentDays[6] = {shell::cfg::Parcela1, shell::cfg::Parcela2,
                                                               shell::cfg::Parcela3, shell::cfg::Parcela4,
                                                               shell::cfg::Parcela5, shell::cfg::Parcela6};

// The counter's settings read at each opening (AssimilaConfiguracao), kept
// for the features that read them.
struct CounterSettings {
    bool SerieEmUso = false;
    bool caixanumeroenvelopeobriga = false, caixavendasemserial = true;
    QString codigopesagemautomatico;
    int caixaviasvenda = 1;
    QString caixapapel, balcaopapel, expedicaopapel;
    QString OrdemImpressao = QStringLiteral("recno"), OrdemProdutos = QStringLiteral("recno");
    QString LeitorPorta, LeitorBaudrate, LeitorDataBits, LeitorStopBits, LeitorSerial;
    QString TipoPrecoAplicar;
    int TipoPrecoEscolhido = 0;  // index of CbTipoPreco: the price choice of item entry
    QString PagamentoExcessao, ContaSangria, FormaPagamentoComprovante, FormaPagamentoDias, FormaPagamentoSenha,
        FormaPagamentoPessoaFisica;
    double PerLiberacaoLimiteCredito = 0;
    bool CaixaOperadorVendedor = false;
    bool caixaoff = false;
    QString ultimacarga;
    bool PromocaoDesconto = true, CaixaPedeCodFab = false,
         BalcaoVerOrcamentoCapturar = true, convorcsemapagar = true,
         convorcsemapagarprepedido = true, enviarcaixa = false, MostraValorRetirada = false,
         PagamentoPrecoPercentual = false, ExibirLimite = false, escrevaobs = false, EstoqueNegativoOrcamento = true,
         ImprimirNotaRetiradaCaixa = false, FormaPagamentoObrigatorio = false, BalcaoAlternaPreco = false,
         LancarAutomatico = true, ImprimeDadosClienteMI = true,
         caixavendaexibirempresa = false, BalcaoVerF7 = false, CorteVisivel = false, PagamentoDesconto = true,
         ImprimirDelivery = false, GerarRelatorio = true, CapturarOrdemServicoVisivel = false,
         CapturarPrePedidoVisivel = false, capturarorcamento = false, Delivery = true,
         EnviarPagamentosAvista = true, MouseVisivel = true, CalculadoraVisivel = true, ConverterUnidade = false,
         CaixaEmitirOrcamento = true, PerguntaImprimeSimples = true, CaixaAlternaPreco = false,
         FiguraRandomica = false, BalcaoImprimeNota = false, AlertaSaldoNegativo = true,
         integrarcupomtxt = false;
    QString titulobalcao, titulocaixa, tituloexpedicao, ObsOrcamento;
    QString CodigoFilizola, CodigoToledo;
    QString caixacliente, caixavendedor, balcaocliente, BalcaoVendedor;
    bool ImprimeNota = false;
    QString FormasComDias;          // "(" + name + ")" for each form with instalment days
    // The defaults of the last counter or cashier opening of the run (the
    // dispatch mode has none of its own).
    QString defaultCustomer, defaultSeller;
};

// The flags FormaAtende takes from the workstation's options.
struct CounterOptions {
    bool caixaexpedicaofiscal = false, caixaimprimetroco = false,
         caixabaixamateriaprima = false, imprimeassinaturaclientecaixa = false, ExpedicaoImprimeNota = false,
         mostrefotoproduto = false, SitTribVisivel = false, BalcaoVerDesconto = false;
};

// The rights taken at the opening.
struct CounterRights {
    bool BalcaoAlterarQtde = false, MovimentoVer = false, CaixaTrocaProduto = false, caixaeditacaixa = false,
         RelatorioCaixaTela = false, CaixaLiberaReimpressao = false, AutorizaPagamentoPessoaFisica = false,
         CaixaAdministrativaTef = false, BaixaPagamento = false, CaixaEstornar = false, ExcluirVenda = false,
         CaixaAbortarVenda = false, ExcluirItem = false, AlterarPreco = false, Supervisor = false;
};

} // namespace pos
