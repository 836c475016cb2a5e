// The counter's configuration: what each opening reads from the workstation
// row, the option lines and the database, and where it keeps it.
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/saleround.h"
#include "pos/devices/leitor.h"
#include "pos/api/tilltools.h"
#include "pos/counter/balcao.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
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
QString orderColumnForChoice(const QString& word, const QString& previous)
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
    forgetCouponTables();
    const QString title = TipoAtendimento->text();
    namespace cfg = shell::cfg;
    shell::Settings& settings = hub_.settings;
    const bool fuel = cfg::get(settings, cfg::SistemaAtivo) == u"Petrax"_s;
    auto local = [this](cfg::LocalOption option) { return cfg::isOn(hub_, option); };
    auto network = [this](cfg::NetworkOption option) { return cfg::isOn(hub_, option); };

    // 1. Several companies: the company's texts for the printed documents.
    if (cfg::get(settings, cfg::MultiEmpresa))
        takeCompanyTexts(hub_, cfg::get(settings, cfg::EmpresaPadrao));

    // 2. Serial numbers.
    c.SerieEmUso = !hub_.sql().IsNetworkTableEmpty(u"serie"_s, u"recno"_s, QString());
    if (auto* serials = findChild<QWidget*>(u"PnExibirSerie"_s))
        serials->setVisible(c.SerieEmUso);
    c.caixanumeroenvelopeobriga = local(cfg::localOption::caixanumeroenvelopeobriga);
    c.caixavendasemserial = network(cfg::networkOption::caixavendasemserial);

    // 3. The workstation row.
    PnCarga->hide();
    db::Query q;
    hub_.sql().OpenQueryRetrying(
        q, hub_.ZivaraLocal,
        u"select LeitorPorta,LeitorBaudrate,LeitorDataBits,LeitorStopBits,CaixaVendedor,LeitorSerial,titulocaixa,"
        u"titulobalcao,tituloexpedicao,numerocaixa,CaixaCliente,CaixaVendedor,balcaopapel,caixapapel,"
        u"FormaPagamentoSenha,balcaocliente,BalcaoVendedor,expedicaopapel,ultimavenda,ObsOrcamento,OrdemImpressao,"
        u"OrdemProdutos,FormaPagamentoPessoaFisica,codigopesagemautomatico,FormaPagamentoDias,FormaPagamentoSenha,"
        u"FormaPagamentoComprovante,ultimacarga,PerLiberacaoLimiteCredito,ContaSangria,PagamentoExcessao,"
        u"TipoPrecoAplicar,CodigoFilizola,CodigoToledo,caixaviasvenda from configgrl"_s,
        true);
    namespace wc = cfg::workstation;
    auto col = [&q](auto column) { return cfg::read(q, column); };
    c.codigopesagemautomatico = col(wc::codigopesagemautomatico);
    c.caixaviasvenda = std::max<int>(1, int(col(wc::caixaviasvenda)));
    c.caixapapel = col(wc::caixapapel);
    c.balcaopapel = col(wc::balcaopapel);
    c.expedicaopapel = col(wc::expedicaopapel);
    c.OrdemImpressao = orderColumnForChoice(col(wc::OrdemImpressao), c.OrdemImpressao);
    c.OrdemProdutos = orderColumnForChoice(col(wc::OrdemProdutos), c.OrdemProdutos);
    c.LeitorPorta = col(wc::LeitorPorta);
    c.LeitorBaudrate = col(wc::LeitorBaudrate);
    c.LeitorDataBits = col(wc::LeitorDataBits);
    c.LeitorStopBits = col(wc::LeitorStopBits);
    c.LeitorSerial = col(wc::LeitorSerial);
    c.TipoPrecoAplicar = col(wc::TipoPrecoAplicar);
    c.PagamentoExcessao = col(wc::PagamentoExcessao);
    c.ContaSangria = col(wc::ContaSangria);
    c.FormaPagamentoComprovante = col(wc::FormaPagamentoComprovante);
    c.PerLiberacaoLimiteCredito = col(wc::PerLiberacaoLimiteCredito);
    c.FormaPagamentoDias = col(wc::FormaPagamentoDias);
    c.FormaPagamentoSenha = col(wc::FormaPagamentoSenha);
    NumCaixa->setText(col(wc::numerocaixa));
    c.FormaPagamentoPessoaFisica = col(wc::FormaPagamentoPessoaFisica);
    c.CaixaOperadorVendedor = local(cfg::localOption::CaixaOperadorVendedor);
    cfg::set(settings, cfg::LastBuy, col(wc::ultimavenda));
    c.caixaoff = local(cfg::localOption::caixaoff);
    c.ultimacarga = col(wc::ultimacarga);
    c.PromocaoDesconto = local(cfg::localOption::PromocaoDesconto);
    c.CaixaPedeCodFab = local(cfg::localOption::CaixaPedeCodFab);
    c.BalcaoVerOrcamentoCapturar = local(cfg::localOption::BalcaoVerOrcamentoCapturar);
    c.convorcsemapagar = local(cfg::localOption::convorcsemapagar);
    c.convorcsemapagarprepedido = local(cfg::localOption::convorcsemapagarprepedido);
    c.enviarcaixa = local(cfg::localOption::enviarcaixa);
    c.MostraValorRetirada = local(cfg::localOption::MostraValorRetirada);
    c.PagamentoPrecoPercentual = local(cfg::localOption::PagamentoPrecoPercentual);
    c.ExibirLimite = local(cfg::localOption::ExibirLimite);
    c.escrevaobs = local(cfg::localOption::escrevaobs);
    c.EstoqueNegativoOrcamento = network(cfg::networkOption::EstoqueNegativoOrcamento);
    c.ImprimirNotaRetiradaCaixa = local(cfg::localOption::ImprimirNotaRetiradaCaixa);
    c.FormaPagamentoObrigatorio = local(cfg::localOption::FormaPagamentoObrigatorio);
    c.BalcaoAlternaPreco = local(cfg::localOption::BalcaoAlternaPreco);
    onFeatureWidget(u"DescontoEspecial"_s, u"enabled"_s,
                    [on = c.BalcaoAlternaPreco](QWidget& special) { special.setEnabled(on); });
    c.LancarAutomatico = local(cfg::localOption::LancarAutomatico);
    c.ImprimeDadosClienteMI = local(cfg::localOption::ImprimeDadosClienteMI);
    c.caixavendaexibirempresa = network(cfg::networkOption::caixavendaexibirempresa);
    c.BalcaoVerF7 = local(cfg::localOption::BalcaoVerF7);
    c.titulobalcao = col(wc::titulobalcao);
    c.CorteVisivel = local(cfg::localOption::CorteVisivel);
    c.PagamentoDesconto = local(cfg::localOption::PagamentoDesconto);
    c.ImprimirDelivery = local(cfg::localOption::ImprimirDelivery);
    c.GerarRelatorio = local(cfg::localOption::GerarRelatorio);
    c.CapturarOrdemServicoVisivel = local(cfg::localOption::CapturarOrdemServicoVisivel);
    c.CapturarPrePedidoVisivel = local(cfg::localOption::CapturarPrePedidoVisivel);
    c.capturarorcamento = local(cfg::localOption::capturarorcamento);
    c.Delivery = local(cfg::localOption::Delivery);
    c.CodigoFilizola = col(wc::CodigoFilizola);
    c.CodigoToledo = col(wc::CodigoToledo);
    c.ObsOrcamento = col(wc::ObsOrcamento);
    c.EnviarPagamentosAvista = local(cfg::localOption::EnviarPagamentosAvista);
    c.MouseVisivel = local(cfg::localOption::MouseVisivel);
    if (!c.MouseVisivel)
        setCursor(Qt::BlankCursor);
    c.CalculadoraVisivel = local(cfg::localOption::CalculadoraVisivel);
    Calcular->setEnabled(c.CalculadoraVisivel);
    c.ConverterUnidade = local(cfg::localOption::ConverterUnidade);
    c.CaixaEmitirOrcamento = local(cfg::localOption::CaixaEmitirOrcamento);
    const bool fiscalPrinter = hasFiscalPrinter();
    const bool budget = !fiscalPrinter && c.CaixaEmitirOrcamento;
    onFeatureWidget(u"BtEmitirOrcamento"_s, u"visible"_s, [budget](QWidget& w) { w.setVisible(budget); });
    onFeatureWidget(u"BtEmitirOrcamento"_s, u"enabled"_s, [budget](QWidget& w) { w.setEnabled(budget); });
    c.PerguntaImprimeSimples = local(cfg::localOption::PerguntaImprimeSimples);
    c.CaixaAlternaPreco = local(cfg::localOption::CaixaAlternaPreco);
    onFeatureWidget(u"DescontoEspecialCaixa"_s, u"enabled"_s,
                    [on = c.CaixaAlternaPreco && !fiscalPrinter](QWidget& special) { special.setEnabled(on); });
    c.caixacliente = col(wc::CaixaCliente);
    c.caixavendedor = col(wc::CaixaVendedor);
    c.titulocaixa = col(wc::titulocaixa);
    c.tituloexpedicao = col(wc::tituloexpedicao);
    c.FiguraRandomica = local(cfg::localOption::FiguraRandomica);
    c.balcaocliente = col(wc::balcaocliente);
    c.BalcaoVendedor = col(wc::BalcaoVendedor);
    c.BalcaoImprimeNota = local(cfg::localOption::BalcaoImprimeNota);
    c.AlertaSaldoNegativo = local(cfg::localOption::AlertaSaldoNegativo);
    c.integrarcupomtxt = local(cfg::localOption::integrarcupomtxt);
    const QString mode = m.ModoAtendimento;
    c.ImprimeNota = mode == u"CAIXA"_s   ? !c.caixapapel.isEmpty()
                    : mode == u"BALCAO"_s ? c.BalcaoImprimeNota
                                          : options_.ExpedicaoImprimeNota;

    // 4. The price list.
    CbTipoPreco->clear();
    CbTipoPreco->addItem(u"Todos"_s);
    for (cfg::TextSetting name : {cfg::NomePrecoVenda, cfg::NomePrecoPromocao, cfg::NomePrecoRevenda,
                                  cfg::NomePrecoPromocaoRevenda})
        CbTipoPreco->addItem(cfg::get(settings, name));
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
            const bool online = !cfg::get(settings, cfg::IpServidor).isEmpty();
            PnCarga->setText(u"Carga: "_s + shell::FormatDayMonthTime(shell::TextToDateTimeOrZero(c.ultimacarga))
                             + (online ? u" [ ON ]"_s : u" [ OFF ]"_s));
            PnCarga->setStyleSheet(online ? u"background:green;color:white"_s : u"background:black;color:white"_s);
            PnCarga->show();
        }
        peopleBack();
    }
    const bool abnormal = cfg::get(settings, cfg::DesligadoAnormal);
    if (abnormal)
        peopleBack();

    // 7. One company while a company is still configured.
    dropStrayCompany(hub_, cfg::get(settings, cfg::EmpresaPadrao), u"update configgrl set empresalocal=''"_s);

    // 8. The card network of the TEF.
    if (caixaDb_) {
        db::Query tef;
        if (hub_.sql().OpenQueryRetrying(tef, *caixaDb_->FormaPag.connection(),
                                         u"select TefRedeCartao from formapag where Tefredecartao='REDECARD' or "
                                         u"Tefredecartao='VISANET' or Tefredecartao='AMEX'"_s,
                                         false)
            && !tef.isEmpty())
            if (fiscal::FiscalSession* session = fiscal::currentSession())
                session->state.EdNomeRede = tef.field(0).asString();
    }

    // 9. The mode blocks.
    if (title == u"Balcão"_s || title == u"Caixa"_s)
        setColumn(u"EMPRESABAIXA"_s, c.caixavendaexibirempresa, u"Empresa"_s);
    if (title == u"Balcão"_s) {
        BtCaixaCapturarOrcamento->setEnabled(!c.BalcaoVerF7);
    } else if (title == u"Caixa"_s) {
        BtCaixaCapturarOrcamento->setEnabled(!c.capturarorcamento);
    }
    if (fuel) {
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
        if (auto* serials = findChild<QWidget*>(u"PnExibirSerie"_s))
            serials->hide();
    }
    // The features' own buttons, by the mode and its settings.
    for (const InstalledFeature& f : features_)
        f.feature->configured();

    // 10. The scale and the barcode reader.
    applyDeviceSettings(*this);

    // 11. The record 60 capture, the calculator and the till report of the
    // utilities.
    if (auto* tools = dynamic_cast<TillTools*>(feature(QString::fromLatin1(kTillToolsFeature))))
        tools->applySettings(title);

    // 12. The observation fields.
    const bool observations = c.escrevaobs || c.Delivery;
    for (const QString& name : {u"LbObservacao"_s, u"ObservacaoCupom"_s, u"LbObsBalcao"_s, u"EdObsBalcao"_s})
        onFeatureWidget(name, u"visible"_s, [observations](QWidget& w) { w.setVisible(observations); });
    if (c.Delivery)
        for (const QString& name : {u"LbObservacao"_s, u"LbObsBalcao"_s})
            onFeatureWidget(name, u"text"_s, [](QWidget& w) {
                if (auto* caption = qobject_cast<QLabel*>(&w))
                    caption->setText(u"Referência:"_s);
            });

    // 13. The default customer and seller.
    if (!c.caixaoff && !abnormal)
        defaultCustomerAndSeller();

    // 14. The payment forms with instalment days.
    c.FormasComDias = termFormsWithoutFee(hub_);

    // 17.
    if (auto* timer = findChild<QTimer*>(u"TimerCupom"_s)) {
        if (c.integrarcupomtxt)
            timer->start();
        else
            timer->stop();
    }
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
        NomeVendedor->setText(u" "_s + (c.CaixaOperadorVendedor ? shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) : seller));
    store();
    // The sale the opening started before the defaults were known takes the
    // default customer's state rate now.
    takeCustomerStateRate(NomeCliente->text());
}

} // namespace pos::internal
