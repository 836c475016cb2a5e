// The counter's configuration: what each opening reads from the workstation
// row, the option lines and the database, and where it keeps it.
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/devices/balanca.h"
#include "pos/counter/balcao.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The ordering words of the configuration as item columns; any other text
// keeps the previous column.
QString orderColumn(const QString& word, const QString& previous)
{
    if (word.isEmpty() || word == u"CRONOLÓGICA"_s)
        return u"recno"_s;
    if (word == u"CÓDIGO INTERNO"_s)
        return u"codigo"_s;
    if (word == u"DESCRIÇÃO"_s)
        return u"descricao"_s;
    if (word == u"CÓDIGO DE FÁBRICA"_s)
        return u"codigofornecedor"_s;
    return previous;
}

} // namespace

void TBalcao::AssimilaConfiguracao()
{
    CounterModule& m = counterModule();
    CounterSettings& c = settings_;
    couponTables_.loaded = false;
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.CodigosFiscais.clear();
    const QString title = TipoAtendimento->text();
    const bool fuel = hub_.setting(u"SistemaAtivo"_s) == u"Petrax"_s;
    auto local = [this](const char* key) { return hub_.HasLocalOption(QString::fromLatin1(key)); };
    auto network = [this](const char* key) { return hub_.HasNetworkOption(QString::fromLatin1(key)); };

    // 1. Several companies: the company's texts for the printed documents.
    if (hub_.setting(u"MultiEmpresa"_s) == u"S"_s) {
        db::Query cfg, company;
        if (hub_.OpenQueryRetrying(cfg, hub_.ZivaraRede,
                                   u"select Empresa,EnderecoEmpresa2,EnderecoEmpresa1 from configgr limit 1"_s, false)
            && !cfg.isEmpty()) {
            hub_.OpenQueryRetrying(company, hub_.ZivaraRede,
                                   u"select empresanomecompleto,vendamensagem,vendadados from empresa where descricao="_s
                                       + hub_.ZivaraRede.quote(hub_.setting(u"EmpresaPadrao"_s)),
                                   false);
            auto pick = [&](const QString& col, const QString& fallback) {
                const QString v = company.isOpen() && !company.isEmpty() ? company.fieldByName(col).asString() : QString();
                return v.isEmpty() ? cfg.fieldByName(fallback).asString() : v;
            };
            hub_.setSetting(u"NomeEmpresa"_s, pick(u"empresanomecompleto"_s, u"Empresa"_s));
            hub_.setSetting(u"EnderecoEmpresa1"_s, pick(u"vendadados"_s, u"EnderecoEmpresa2"_s));
            hub_.setSetting(u"EnderecoEmpresa2"_s, pick(u"vendamensagem"_s, u"EnderecoEmpresa1"_s));
        }
    }

    // 2. Serial numbers.
    c.SerieEmUso = !hub_.IsNetworkTableEmpty(u"serie"_s, u"recno"_s, QString());
    PnExibirSerie->setVisible(c.SerieEmUso);
    c.caixanumeroenvelopeobriga = local("caixanumeroenvelopeobriga");
    c.caixavendasemserial = network("caixavendasemserial");

    // 3. The workstation row.
    PnCarga->hide();
    db::Query q;
    hub_.OpenQueryRetrying(
        q, hub_.ZivaraLocal,
        u"select LeitorPorta,LeitorBaudrate,LeitorDataBits,LeitorStopBits,CaixaVendedor,LeitorSerial,titulocaixa,"
        u"titulobalcao,tituloexpedicao,numerocaixa,CaixaCliente,CaixaVendedor,balcaopapel,caixapapel,"
        u"FormaPagamentoSenha,balcaocliente,BalcaoVendedor,expedicaopapel,ultimavenda,ObsOrcamento,OrdemImpressao,"
        u"OrdemProdutos,FormaPagamentoPessoaFisica,codigopesagemautomatico,FormaPagamentoDias,FormaPagamentoSenha,"
        u"FormaPagamentoComprovante,ultimacarga,PerLiberacaoLimiteCredito,ContaSangria,PagamentoExcessao,"
        u"TipoPrecoAplicar,CodigoFilizola,CodigoToledo,caixaviasvenda,codigosangria,codigosuprimento from configgrl"_s,
        true);
    auto col = [&q](const char* name) {
        return q.isOpen() && !q.isEmpty() && q.hasField(QString::fromLatin1(name))
                   ? q.fieldByName(QString::fromLatin1(name)).asString()
                   : QString();
    };
    c.codigosangria = col("codigosangria").isEmpty() ? u"01"_s : col("codigosangria");
    c.codigosuprimento = col("codigosuprimento").isEmpty() ? u"00"_s : col("codigosuprimento");
    c.codigopesagemautomatico = col("codigopesagemautomatico");
    if (!c.codigopesagemautomatico.isEmpty())
        TempoBalanca->start();
    c.caixaviasvenda = std::max<int>(1, int(shell::ParseIntegerText(col("caixaviasvenda"))));
    c.caixapapel = col("caixapapel");
    c.balcaopapel = col("balcaopapel");
    c.expedicaopapel = col("expedicaopapel");
    c.OrdemImpressao = orderColumn(col("OrdemImpressao"), c.OrdemImpressao);
    c.OrdemProdutos = orderColumn(col("OrdemProdutos"), c.OrdemProdutos);
    c.LeitorPorta = col("LeitorPorta");
    c.LeitorBaudrate = col("LeitorBaudrate");
    c.LeitorDataBits = col("LeitorDataBits");
    c.LeitorStopBits = col("LeitorStopBits");
    c.LeitorSerial = col("LeitorSerial");
    c.TipoPrecoAplicar = col("TipoPrecoAplicar");
    c.PagamentoExcessao = col("PagamentoExcessao");
    c.ContaSangria = col("ContaSangria");
    c.FormaPagamentoComprovante = col("FormaPagamentoComprovante");
    c.PerLiberacaoLimiteCredito = shell::ParseFloatText(col("PerLiberacaoLimiteCredito"));
    c.FormaPagamentoDias = col("FormaPagamentoDias");
    c.FormaPagamentoSenha = col("FormaPagamentoSenha");
    NumCaixa->setText(col("numerocaixa"));
    c.FormaPagamentoPessoaFisica = col("FormaPagamentoPessoaFisica");
    c.CaixaOperadorVendedor = local("CaixaOperadorVendedor");
    hub_.setSetting(u"LastBuy"_s, col("ultimavenda"));
    c.caixaoff = local("caixaoff");
    c.ultimacarga = col("ultimacarga");
    c.PromocaoDesconto = local("PromocaoDesconto");
    c.CaixaPedeCodFab = local("CaixaPedeCodFab");
    c.ExpedicaoPedeCodFab = local("ExpedicaoPedeCodFab");
    c.ExpedicaoVerVendasCapturar = local("ExpedicaoVerVendasCapturar");
    c.BalcaoVerOrcamentoCapturar = local("BalcaoVerOrcamentoCapturar");
    c.convorcsemapagar = local("convorcsemapagar");
    c.convorcsemapagarprepedido = local("convorcsemapagarprepedido");
    c.enviarcaixa = local("enviarcaixa");
    c.MostraValorRetirada = local("MostraValorRetirada");
    c.PagamentoPrecoPercentual = local("PagamentoPrecoPercentual");
    c.ExibirLimite = local("ExibirLimite");
    c.escrevaobs = local("escrevaobs");
    c.EstoqueNegativoOrcamento = network("EstoqueNegativoOrcamento");
    c.ImprimirNotaRetiradaCaixa = local("ImprimirNotaRetiradaCaixa");
    c.FormaPagamentoObrigatorio = local("FormaPagamentoObrigatorio");
    c.BalcaoAlternaPreco = local("BalcaoAlternaPreco");
    DescontoEspecial->setEnabled(c.BalcaoAlternaPreco);
    c.LancarAutomatico = local("LancarAutomatico");
    c.ImprimeDadosClienteMI = local("ImprimeDadosClienteMI");
    c.UsarMetroCubico = local("UsarMetroCubico");
    c.caixavendaexibirempresa = network("caixavendaexibirempresa");
    c.BalcaoVerF7 = local("BalcaoVerF7");
    c.titulobalcao = col("titulobalcao");
    c.CorteVisivel = local("CorteVisivel");
    c.PagamentoDesconto = local("PagamentoDesconto");
    c.ImprimirDelivery = local("ImprimirDelivery");
    c.GerarRelatorio = local("GerarRelatorio");
    c.CapturarOrdemServicoVisivel = local("CapturarOrdemServicoVisivel");
    c.CapturarPrePedidoVisivel = local("CapturarPrePedidoVisivel");
    c.capturarorcamento = local("capturarorcamento");
    c.Delivery = local("Delivery");
    c.CodigoFilizola = col("CodigoFilizola");
    c.CodigoToledo = col("CodigoToledo");
    c.ObsOrcamento = col("ObsOrcamento");
    c.EnviarPagamentosAvista = local("EnviarPagamentosAvista");
    c.MouseVisivel = local("MouseVisivel");
    if (!c.MouseVisivel)
        setCursor(Qt::BlankCursor);
    c.CalculadoraVisivel = local("CalculadoraVisivel");
    Calcular->setEnabled(c.CalculadoraVisivel);
    Maquina->setEnabled(c.CalculadoraVisivel);
    c.ConverterUnidade = local("ConverterUnidade");
    c.CaixaEmitirOrcamento = local("CaixaEmitirOrcamento");
    const bool fiscalPrinter = hasFiscalPrinter();
    BtEmitirOrcamento->setVisible(!fiscalPrinter && c.CaixaEmitirOrcamento);
    BtEmitirOrcamento->setEnabled(!fiscalPrinter && c.CaixaEmitirOrcamento);
    c.PerguntaImprimeSimples = local("PerguntaImprimeSimples");
    c.CaixaAlternaPreco = local("CaixaAlternaPreco");
    DescontoEspecialCaixa->setEnabled(c.CaixaAlternaPreco && !fiscalPrinter);
    c.caixacliente = col("CaixaCliente");
    c.caixavendedor = col("CaixaVendedor");
    c.titulocaixa = col("titulocaixa");
    c.tituloexpedicao = col("tituloexpedicao");
    c.FiguraRandomica = local("FiguraRandomica");
    c.balcaocliente = col("balcaocliente");
    c.BalcaoVendedor = col("BalcaoVendedor");
    c.BalcaoImprimeNota = local("BalcaoImprimeNota");
    c.AlertaSaldoNegativo = local("AlertaSaldoNegativo");
    c.ImprimeRazaoSocial = network("ImprimeRazaoSocial");
    c.integrarcupomtxt = local("integrarcupomtxt");
    const QString mode = m.ModoAtendimento;
    c.ImprimeNota = mode == u"CAIXA"_s   ? !c.caixapapel.isEmpty()
                    : mode == u"BALCAO"_s ? c.BalcaoImprimeNota
                                          : options_.ExpedicaoImprimeNota;

    // 4. The price list.
    CbTipoPreco->clear();
    CbTipoPreco->addItem(u"Todos"_s);
    for (const char* name : {"NomePrecoVenda", "NomePrecoPromocao", "NomePrecoRevenda", "NomePrecoPromocaoRevenda"})
        CbTipoPreco->addItem(hub_.setting(QString::fromLatin1(name)));
    if (c.TipoPrecoAplicar.isEmpty() || c.TipoPrecoAplicar == u"1"_s) {
        CbTipoPreco->setCurrentIndex(0);
        CbTipoPreco->setEnabled(true);
    }
    const struct {
        QChar digit;
        int index;
    } digits[] = {{u'5', 4}, {u'4', 3}, {u'3', 2}, {u'2', 1}};
    for (const auto& dgt : digits)
        if (c.TipoPrecoAplicar.contains(dgt.digit)) {
            CbTipoPreco->setCurrentIndex(dgt.index);
            CbTipoPreco->setEnabled(false);
        }
    c.TipoPrecoEscolhido = CbTipoPreco->currentIndex();

    // 5. 6. The offline till's load stamp; the sale's people back after an
    // offline run or an abnormal end.
    auto peopleBack = [this] {
        if (!caixaDb_ || !caixaDb_->CfBalcao.isOpen() || caixaDb_->CfBalcao.isEmpty())
            return;
        NomeVendedor->setText(u" "_s + caixaDb_->CfBalcao.fieldByName(u"Vendedor"_s).asString());
        NomeCliente->setText(u" "_s + caixaDb_->CfBalcao.fieldByName(u"Cliente"_s).asString());
    };
    if (c.caixaoff) {
        if (!c.ultimacarga.isEmpty()) {
            const bool online = !hub_.setting(u"IpServidor"_s).isEmpty();
            PnCarga->setText(u"Carga: "_s + shell::FormatDayMonthTime(shell::TextToDateTimeOrZero(c.ultimacarga))
                             + (online ? u" [ ON ]"_s : u" [ OFF ]"_s));
            PnCarga->setStyleSheet(online ? u"background:green;color:white"_s : u"background:black;color:white"_s);
            PnCarga->show();
        }
        peopleBack();
    }
    const bool abnormal = hub_.setting(u"DesligadoAnormal"_s) == u"S"_s;
    if (abnormal)
        peopleBack();

    // 7. The product dataset's price labels.
    c.NomePrecoVenda = hub_.setting(u"NomePrecoVenda"_s);
    c.NomePrecoPromocao = hub_.setting(u"NomePrecoPromocao"_s);

    // 8. One company while a company is still configured.
    if (hub_.setting(u"MultiEmpresa"_s) == u"N"_s && !hub_.setting(u"EmpresaPadrao"_s).isEmpty()) {
        ui::ShowMessageBox(nick(u", Você estava usando o Sistema no modo Multi-Empresa porém aparentemente a Tabela de Empresa está vazia Verifique "_s
                                + u"com o Supervisor se isto está correto. Pois foi encontrado no Arquivo de Configuração a Empresa de Nome ["_s
                                + hub_.setting(u"EmpresaPadrao"_s) + u"] "_s
                                + u"o sistema irá apagar está informação já que a tabela de Empresa está Vazia."_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        hub_.ExecLocalSql(u"update configgrl set empresalocal=''"_s);
    }

    // 9. The card network of the TEF.
    if (caixaDb_) {
        db::Query tef;
        if (hub_.OpenQueryRetrying(tef, *caixaDb_->FormaPag.connection(),
                                   u"select TefRedeCartao from formapag where Tefredecartao='REDECARD' or "
                                   u"Tefredecartao='VISANET' or Tefredecartao='AMEX'"_s,
                                   false)
            && !tef.isEmpty())
            if (fiscal::FiscalSession* session = fiscal::currentSession())
                session->state.EdNomeRede = tef.field(0).asString();
    }

    // 10. The mode blocks.
    if (title == u"Balcão"_s || title == u"Caixa"_s)
        setColumn(u"EMPRESABAIXA"_s, c.caixavendaexibirempresa, u"Empresa"_s);
    BtVidro->setEnabled(false);
    if (title == u"Balcão"_s) {
        BtCaixaCapturarOrcamento->setEnabled(!c.BalcaoVerF7);
        BtVidro->setEnabled(c.CorteVisivel);
        BtCapturarOrdemServico->setEnabled(false);
        BtCapturarPrePedido->setEnabled(false);
    } else if (title == u"Caixa"_s) {
        Sangria->setEnabled(c.GerarRelatorio);
        BtVidro->setEnabled(c.CorteVisivel);
        BtCapturarOrdemServico->setEnabled(c.CapturarOrdemServicoVisivel);
        BtCapturarPrePedido->setEnabled(c.CapturarPrePedidoVisivel);
        BtCaixaCapturarOrcamento->setEnabled(!c.capturarorcamento);
    } else if (title == u"Expedição"_s) {
        BtCapturarOrdemServico->setEnabled(false);
        BtCapturarPrePedido->setEnabled(false);
    }
    if (fuel) {
        PnPetrax->show();
        const QString dark = u"background:black;color:yellow;font-weight:bold;padding:2px 6px"_s;
        for (QLabel* l : {LbOperador, DataNow, HoraNow, LbVendedor, LbCaixa, LbCliente, TipoAtendimento, LbItens,
                          LbCodFab, LbProduto, LbQtde, QtdeDisplay})
            l->setStyleSheet(dark);
        TipoAtendimento->setStyleSheet(dark + u";font-size:20px"_s);
        TotalDisplay->setStyleSheet(TotalDisplay->styleSheet() + u";color:yellow"_s);
        LbTipoPreco->hide();
        LbUsar->hide();
        CbTipoPreco->hide();
        CapturarBalcao->setEnabled(false);
        BtCaixaCapturarOrcamento->setEnabled(false);
        BtVidro->setEnabled(false);
        BtCapturarOrdemServico->setEnabled(false);
        BtCapturarPrePedido->setEnabled(false);
        PnExibirSerie->hide();
    }
    PnExibirVidro->setVisible(BtVidro->isEnabled());
    BtCapturarOrdemServico->setVisible(BtCapturarOrdemServico->isEnabled());
    BtCapturarPrePedido->setVisible(BtCapturarPrePedido->isEnabled());
    PnCapturarOrdemServico->setVisible(BtCapturarOrdemServico->isEnabled());
    PnCapturarPrePedido->setVisible(BtCapturarPrePedido->isEnabled());

    // 11. The scale and the barcode reader.
    applyDeviceSettings(*this);

    // 12. The port text of the Daruma models.
    const QString model = hub_.setting(u"ImpressoraFiscal"_s);
    if (fiscal::printerTraits(model).family == fiscal::PrinterFamily::Daruma)
        c.PortaDaruma = u"COM"_s + hub_.setting(u"PortaFiscal"_s) + u":9600,n,8,1"_s;

    // 13. The record 60 capture.
    Sintegra60->setEnabled(fiscal::printerTraits(model).capturesRecord60);

    // 14. The observation fields.
    const bool observations = c.escrevaobs || c.Delivery;
    for (QWidget* w : {static_cast<QWidget*>(LbObservacao), static_cast<QWidget*>(ObservacaoCupom),
                       static_cast<QWidget*>(LbObsBalcao), static_cast<QWidget*>(EdObsBalcao)})
        w->setVisible(observations);
    if (c.Delivery) {
        LbObservacao->setText(u"Referência:"_s);
        LbObsBalcao->setText(u"Referência:"_s);
    }

    // 15. The default customer and seller.
    if (!c.caixaoff && !abnormal)
        defaultCustomerAndSeller();

    // 16. The payment forms with instalment days.
    c.FormasComDias.clear();
    {
        db::Query days;
        if (hub_.OpenQueryRetrying(days, hub_.ZivaraLocal,
                                   u"select Descricao from formapag where dias>0 and (Administracao=0 or Administracao is null)"_s,
                                   false))
            for (days.first(); !days.eof(); days.next())
                c.FormasComDias += u"("_s + days.field(0).asString() + u")"_s;
    }

    // 17.
    if (c.integrarcupomtxt)
        TimerCupom->start();
    else
        TimerCupom->stop();
}

void TBalcao::defaultCustomerAndSeller()
{
    CounterSettings& c = settings_;
    const QString mode = counterModule().ModoAtendimento;
    TCaixaDb* d = caixaDb_.get();
    auto store = [&] {
        if (!d || !d->CfBalcao.isOpen() || d->CfBalcao.isEmpty())
            return;
        d->CfBalcao.edit();
        d->CfBalcao.fieldByName(u"vendedor"_s).setAsString(NomeVendedor->text().trimmed());
        d->CfBalcao.fieldByName(u"cliente"_s).setAsString(NomeCliente->text().trimmed());
        d->CfBalcao.post();
    };
    if (mode == u"BALCAO"_s) {
        NomeVendedor->setText(u" "_s);
        NomeCliente->setText(u" "_s);
        store();
    }
    QString customer = c.defaultCustomer, seller = c.defaultSeller;
    if (mode == u"BALCAO"_s) {
        customer = c.balcaocliente;
        seller = c.BalcaoVendedor;
    } else if (mode == u"CAIXA"_s) {
        customer = c.caixacliente;
        seller = c.caixavendedor;
    }
    if (mode != u"EXPEDICAO"_s) {
        c.defaultCustomer = customer;
        c.defaultSeller = seller;
    }
    if (NomeCliente->text().trimmed().isEmpty())
        NomeCliente->setText(u" "_s + customer);
    if (NomeVendedor->text().trimmed().isEmpty())
        NomeVendedor->setText(u" "_s + (c.CaixaOperadorVendedor ? hub_.setting(u"ApelidoUsuario"_s) : seller));
    store();
}

} // namespace pos::internal
