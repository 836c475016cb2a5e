// The configuration loads of the login: the network row `configgr` and the
// workstation row `configgrl` spread over the program-wide settings, the
// lists of the options that are on, and the flags cached from them.
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QRegularExpression>
#include <QTimer>

namespace data {

using namespace Qt::StringLiterals;

namespace {

// The signing key pair of the files of the fiscal menu: the modulus and the
// private exponent of a 1024-bit RSA key, in hexadecimal.
constexpr char16_t kSigningKey1[] =
    u"C19E4E078A225EEE58BA05B221CECF9B6DF6D6D7EBB61439D0B526EF9C587641"
    u"EEC3C729D3056895F14DD2F7DA22A01170B6F9A64219A61B91C3ECCBF13CEAC6"
    u"B599C54D15D5F6EB0A70D9CC184ACEF47E02881BDB1EEFFCE7C81B8D117E00A8"
    u"2C0899F322077A88E2C4BD3AF082A5583AF63BF272FA167D9EF42CD8F18E6BD1";
constexpr char16_t kSigningKey2[] =
    u"B895821040099A7522135E40BF685995F554C0E7A268B88991C651F3571B22CA"
    u"A2A4F4A793ECF11319B436EF617F6718995B674FB06EA1646127E7055ADBD779"
    u"A6BCD2CA4DB4F030867B213958E36E3D72C9810AC5E422BEF49C753F0BF841E2"
    u"99AF261B266E9AFB97F2903D6875201066C9A1514513DBDD5C8367B05DEC8011";

// The single row of a configuration table, read by column name; an absent
// row reads as empty texts.
class RowReader {
public:
    explicit RowReader(const db::Query& q) : q_(q) {}
    QString text(const QString& column) const
    {
        if (q_.isEmpty())
            return {};
        const int i = q_.fieldIndex(column);
        return i < 0 ? QString() : q_.field(i).asString();
    }
    qint64 integer(const QString& column) const { return shell::ParseIntegerText(text(column)); }
    double number(const QString& column) const { return shell::ParseFloatText(text(column)); }

private:
    const db::Query& q_;
};

QString flag(bool on) { return on ? u"T"_s : u"F"_s; }

// The first character of a text as a number ("3 - br9600" gives 3).
QString firstDigit(const QString& text) { return QString::number(shell::ParseIntegerText(text.left(1))); }

// The options that are on: the lower-cased keys of the lines holding "[T]".
QStringList optionsOn(const QStringList& lines)
{
    QStringList keys;
    for (const QString& line : lines) {
        if (!line.contains(u"[T]"_s))
            continue;
        const qsizetype open = line.indexOf(u'{');
        const qsizetype close = open < 0 ? -1 : line.indexOf(u'}', open + 1);
        keys << (close < 0 ? QString() : line.mid(open + 1, close - open - 1).toLower());
    }
    return keys;
}

QStringList textLines(const QString& text)
{
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The number text of the amounts of the configuration: thousands marks and
// as many decimals as `Decimais` says.
QString amountText(shell::HubContext& hub, double value)
{
    return shell::FormatNumberText(value, std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais)));
}

QString numberText(double value) { return shell::FormatGeneral(value); }

} // namespace

void TGenericoDb::CarregaConfiguracaoLocal()
{
    shell::HubContext& hub = hub_;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(
            q, hub.ZivaraLocal,
            u"select ConcentradorModelo,ConcentradorPorta,Numero_Usuario,mf_adicional,Modelo_Ecf,Marca_Ecf,Tipo_Ecf,"
            u"FormaPagamentoValeTroco,leitorporta,leitorserial,RuzavirPerfil,MicroTerminal,MicroTerminalTimeOut,"
            u"MicroTerminalQtde,ImpressoraPadraoLocal,ImpressoraPadraoPreConta,PontoBiometrico,NumeroCaixa,"
            u"DuracaoTelaInatividade,PortaBalanca,Balanca,BalancaBaudrate,BalancaDataBits,BalancaParity,"
            u"metodoaproximacao,pagamentoforma,EmpresaLocal,impressoranotafiscal,CaixaForma2,CaixaForma3,CaixaForma4,"
            u"MatrizFTP,FilialFTP,EnderecoFTP,UsuarioFTP,SenhaFTP,FormaPagamentoTroca,ImpressoraFiscal,"
            u"identificacaofiscal,PortaFiscal,Fiscal01,Fiscal02,Fiscal03,TipoTef,ViaTef,configuracaolocal,"
            u"UltimoBackup,BackupProgramado,TempoEntrega from configgrl limit 0,1"_s,
            true))
        return;
    const RowReader row(q);

    for (const QString& column : {u"ConcentradorModelo"_s, u"ConcentradorPorta"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::ChaveAssinatura1, QString::fromUtf16(kSigningKey1));
    shell::cfg::set(hub.settings, shell::cfg::ChaveAssinatura2, QString::fromUtf16(kSigningKey2));
    for (const QString& column : {u"Numero_Usuario"_s, u"mf_adicional"_s, u"Modelo_Ecf"_s, u"Marca_Ecf"_s, u"Tipo_Ecf"_s,
                                  u"FormaPagamentoValeTroco"_s, u"leitorporta"_s, u"leitorserial"_s, u"RuzavirPerfil"_s,
                                  u"MicroTerminal"_s, u"MicroTerminalTimeOut"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::MicroTerminalQtde, QString::number(row.integer(u"MicroTerminalQtde"_s)));
    shell::cfg::set(hub.settings, shell::cfg::ImpressoraPadraoLocal, row.text(u"ImpressoraPadraoLocal"_s).trimmed());
    shell::cfg::set(hub.settings, shell::cfg::ImpressoraPadraoPreConta, row.text(u"ImpressoraPadraoPreConta"_s).trimmed());
    shell::cfg::set(hub.settings, shell::cfg::PontoBiometrico, row.text(u"PontoBiometrico"_s).toUpper());
    shell::cfg::set(hub.settings, shell::cfg::NumeroCaixa, row.text(u"NumeroCaixa"_s));
    if (hub.clock().TempoFilme)
        hub.clock().TempoFilme->setInterval(int(row.integer(u"DuracaoTelaInatividade"_s) * 1000));
    shell::cfg::set(hub.settings, shell::cfg::PortaBalanca, QString::number(row.integer(u"PortaBalanca"_s)));
    shell::cfg::set(hub.settings, shell::cfg::Balanca, row.text(u"Balanca"_s));
    shell::cfg::set(hub.settings, shell::cfg::PortaBalancaP05, QString::number(row.integer(u"PortaBalanca"_s)));
    shell::cfg::set(hub.settings, shell::cfg::BalancaBaudrate, firstDigit(row.text(u"BalancaBaudrate"_s)));
    shell::cfg::set(hub.settings, shell::cfg::BalancaDataBits, firstDigit(row.text(u"BalancaDataBits"_s)));
    shell::cfg::set(hub.settings, shell::cfg::BalancaParity, firstDigit(row.text(u"BalancaParity"_s)));
    shell::cfg::set(hub.settings, shell::cfg::metodoaproximacao, row.text(u"metodoaproximacao"_s));
    shell::cfg::set(hub.settings, shell::cfg::pagamentoforma, flag(!row.text(u"pagamentoforma"_s).isEmpty()));

    // The company of this workstation, where the installation keeps several.
    const QString company = row.text(u"EmpresaLocal"_s);
    if (shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) != u"N"_s)
        shell::cfg::set(hub.settings, shell::cfg::EmpresaPadrao, company);
    else if (!company.isEmpty())
        hub.sql().ExecLocalSql(u"update configgrl set empresalocal=''"_s);

    shell::cfg::set(hub.settings, shell::cfg::ImpressoraNotaFiscal, row.text(u"impressoranotafiscal"_s));
    for (const QString& column : {u"CaixaForma2"_s, u"CaixaForma3"_s, u"CaixaForma4"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::MatrizFtp, row.text(u"MatrizFTP"_s).left(8));
    shell::cfg::set(hub.settings, shell::cfg::FilialFTP, row.text(u"FilialFTP"_s).left(8));
    shell::cfg::set(hub.settings, shell::cfg::EnderecoFtp, row.text(u"EnderecoFTP"_s));
    shell::cfg::set(hub.settings, shell::cfg::UsuarioFtp, row.text(u"UsuarioFTP"_s));
    shell::cfg::set(hub.settings, shell::cfg::SenhaFTP, row.text(u"SenhaFTP"_s));
    shell::cfg::set(hub.settings, shell::cfg::FormaPagamentoTroca, row.text(u"FormaPagamentoTroca"_s));
    const QString fiscalPrinter = row.text(u"ImpressoraFiscal"_s);
    shell::cfg::set(hub.settings, shell::cfg::ImpressoraFiscal, fiscalPrinter);
    shell::cfg::set(hub.settings, shell::cfg::identificacaofiscal, row.text(u"identificacaofiscal"_s).trimmed());
    const QString port = row.text(u"PortaFiscal"_s);
    shell::cfg::set(hub.settings, shell::cfg::PortaFiscal, port);
    shell::cfg::set(hub.settings, shell::cfg::PortaEcf, port == u"-1"_s ? u"Emul"_s : u"COM"_s + port);
    for (const QString& column : {u"Fiscal01"_s, u"Fiscal02"_s, u"Fiscal03"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::Fiscal04, QString());
    shell::cfg::set(hub.settings, shell::cfg::BaseFormaPagamento, fiscalPrinter.isEmpty() ? QString() : u"local"_s);
    shell::cfg::set(hub.settings, shell::cfg::TipoTef, row.text(u"TipoTef"_s));
    shell::cfg::set(hub.settings, shell::cfg::ViaTef, QString::number(row.integer(u"ViaTef"_s)));

    // The workstation options that are on.
    hub.MemoApoio = textLines(row.text(u"configuracaolocal"_s));
    hub.ListaConfigLocal = optionsOn(hub.MemoApoio);
    q.close();

    // The messenger stays on unless its option line says otherwise.
    const bool messengerMentioned = hub.MemoApoio.join(u"\r\n"_s).contains(u"sinaloativo"_s);
    shell::cfg::setText(hub.settings, shell::cfg::sinaloativo, flag(!messengerMentioned || hub.HasLocalOption(u"sinaloativo"_s)));
    for (const QString& key : {u"displaytorregertec"_s, u"UsoTouchScreen"_s, u"ComissaoProduto"_s, u"backupautomatico"_s,
                               u"ImprimeAmarelo"_s, u"ExisteGaveta"_s, u"ImprimeNumVenCupom"_s})
        hub.setSetting(key, flag(hub.HasLocalOption(key)));
}

void TGenericoDb::CarregaConfiguracao()
{
    shell::HubContext& hub = hub_;
    hub.panels().ShowStatusPanel(u"Fazendo Carga de Configuração"_s);
    shell::cfg::set(hub.settings, shell::cfg::VerificarSerieEcf, u"T"_s);
    // The accounts of the server share the password of its local root
    // already: the server's start grants the network root with it.
    shell::cfg::set(hub.settings, shell::cfg::CampoSenhaLiberacao, u"Supervisor"_s);

    db::Query q;
    if (!hub.sql().OpenQueryRetrying(
            q, hub.ZivaraRede,
            u"select SincronismoRedeIpServidor,Decimais,projetoalertaocorrencia,TipoOficina,percentualdevolucaoconsignacao,"
            u"CartaoPrincipal,CartaoSecundario,Empresa,TipoClinica,RuzavirQtdeMaximaItens,EnderecoEmpresa1,"
            u"EnderecoEmpresa2,FormatoData,EstadoEmpresa,JurosMora,FormaPagFidelidade,DiasContarFidelidade,"
            u"CidadeEmpresa,ClienteExtra1,ClienteExtra2,UnidadeInteira,TipoOrdenacao,TipoImpressao,TipoConversao,"
            u"Pop3Servidor,Pop3Conta,Pop3Senha,Pop3Email,Pop3Porta,SmtpServidor,SmtpConta,SmtpSenha,SmtpTipoLogin,"
            u"SmtpPorta,PercentualMenorPreco,BoletoValor,Natureza,FormulaCalculo,FormulaCalculoPro,"
            u"FormulaCalculoProRev,ServicoMemo,PedidoMemo,OrcamentoMemo,PrePedidoMemo,DescartarDigitos,"
            u"NotaFiscalQtdeItens,DiasAtrasoBloqueio,VendaClientePadrao,VendaMemo,VendaCustoPrincipal,"
            u"VendaCustoSecundario,VendaFormaPagamento,VendaContaCliente,VendaVendedor,CompraMensagem,CompraDados,"
            u"CompraCustoPrincipal,CompraCustoSecundario,CompraFormaPagamento,CompraContaCliente,CompraVendedor,"
            u"AtividadeBloqueio,Obs1,Obs2,Obs3,Obs4,Obs5,Obs6,Parcela1,Parcela2,Parcela3,Parcela4,Parcela5,Parcela6,"
            u"MultaAtraso,DescontoMaximo,CnpjEmpresa,TituloVenda,TituloCompra,TituloOrcamento,TituloEntInterna,"
            u"TituloPedido,TituloSaiInterna,TituloDevCliente,TituloDevFornecedor,TituloOrdemServico,"
            u"lucrominimovenda,IssPadrao,temporefreshpocket,VidaExibirTipoCliente,NomeExtra1,NomeExtra2,NomeExtra3,"
            u"NomePrecoVenda,NomePrecoPromocao,NomePrecoRevenda,NomePrecoPromocaoRevenda,PontoSerial,configuracao,"
            u"FtpUsuario,FTPSenha from configgr limit 0,1"_s,
            true)) {
        hub.panels().ShowStatusPanel(QString());
        return;
    }
    const RowReader row(q);

    if (!row.text(u"SincronismoRedeIpServidor"_s).isEmpty())
        shell::cfg::set(hub.settings, shell::cfg::SincronismoRedeIpServidor, row.text(u"SincronismoRedeIpServidor"_s));
    shell::cfg::set(hub.settings, shell::cfg::ContadorEstoque, QString::number(shell::ParseIntegerText(hub.sql().LookupFieldValue(u"contador"_s, hub.ZivaraRede, QString(),
                                                                                      QString(), u"estoque"_s))));
    if (!row.text(u"Decimais"_s).isEmpty())
        shell::cfg::setText(hub.settings, shell::cfg::Decimais, row.text(u"Decimais"_s));
    const qint64 alertMinutes = row.integer(u"projetoalertaocorrencia"_s);
    if (alertMinutes > 0)
        if (auto* activator = hub.hubWindow().findChild<QTimer*>(u"Ativador"_s))
            activator->setInterval(int(alertMinutes * 60000));
    shell::cfg::set(hub.settings, shell::cfg::TipoOficina, row.text(u"TipoOficina"_s).toUpper());
    shell::cfg::set(hub.settings, shell::cfg::percentualdevolucaoconsignacao, numberText(row.number(u"percentualdevolucaoconsignacao"_s)));
    shell::cfg::set(hub.settings, shell::cfg::CartaoPrincipal, row.text(u"CartaoPrincipal"_s));
    shell::cfg::set(hub.settings, shell::cfg::CartaoSecundario, row.text(u"CartaoSecundario"_s));
    shell::cfg::set(hub.settings, shell::cfg::NomeEmpresa, row.text(u"Empresa"_s));
    shell::cfg::set(hub.settings, shell::cfg::TipoClinica, shell::UseDefaultIfBlank(row.text(u"TipoClinica"_s), u"Dentária"_s));
    shell::cfg::set(hub.settings, shell::cfg::RuzavirQtdeMaximaItens, QString::number(row.integer(u"RuzavirQtdeMaximaItens"_s)));
    // Crosswise, as the documents expect them.
    shell::cfg::set(hub.settings, shell::cfg::EnderecoEmpresa1, row.text(u"EnderecoEmpresa2"_s));
    shell::cfg::set(hub.settings, shell::cfg::EnderecoEmpresa2, row.text(u"EnderecoEmpresa1"_s));
    shell::cfg::set(hub.settings, shell::cfg::FormatoData, row.text(u"FormatoData"_s));
    shell::cfg::set(hub.settings, shell::cfg::EstadoEmpresa, row.text(u"EstadoEmpresa"_s));
    shell::cfg::set(hub.settings, shell::cfg::Juros, amountText(hub, row.number(u"JurosMora"_s)));
    shell::cfg::set(hub.settings, shell::cfg::FormaPagFidelidade, row.text(u"FormaPagFidelidade"_s));
    shell::cfg::set(hub.settings, shell::cfg::DiasContarFidelidade, QString::number(row.integer(u"DiasContarFidelidade"_s)));
    shell::cfg::set(hub.settings, shell::cfg::CidadePadrao, row.text(u"CidadeEmpresa"_s));
    switch (row.integer(u"Decimais"_s)) {
    case 0:
        shell::cfg::set(hub.settings, shell::cfg::DisplayFinanceiro, u"#,##0"_s);
        break;
    case 2:
        shell::cfg::set(hub.settings, shell::cfg::DisplayFinanceiro, u"#,##0.00"_s);
        break;
    case 3:
        shell::cfg::set(hub.settings, shell::cfg::DisplayFinanceiro, u"#,##0.000"_s);
        break;
    case 4:
        shell::cfg::set(hub.settings, shell::cfg::DisplayFinanceiro, u"#,##0.0000"_s);
        break;
    default:
        break;
    }
    for (const QString& column :
         {u"ClienteExtra1"_s, u"ClienteExtra2"_s, u"UnidadeInteira"_s, u"TipoOrdenacao"_s, u"TipoImpressao"_s,
          u"TipoConversao"_s, u"Pop3Servidor"_s, u"Pop3Conta"_s, u"Pop3Senha"_s, u"Pop3Email"_s, u"Pop3Porta"_s,
          u"SmtpServidor"_s, u"SmtpConta"_s, u"SmtpSenha"_s, u"SmtpTipoLogin"_s, u"SmtpPorta"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::PercentualMenorPreco, numberText(row.number(u"PercentualMenorPreco"_s)));
    shell::cfg::set(hub.settings, shell::cfg::BoletoValor, numberText(row.number(u"BoletoValor"_s)));
    for (const QString& column : {u"Natureza"_s, u"FormulaCalculo"_s, u"FormulaCalculoPro"_s, u"FormulaCalculoProRev"_s,
                                  u"ServicoMemo"_s, u"PedidoMemo"_s, u"OrcamentoMemo"_s, u"PrePedidoMemo"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::DescartarDigitos, QString::number(row.integer(u"DescartarDigitos"_s)));
    shell::cfg::set(hub.settings, shell::cfg::NotaFiscalQtdeItens, QString::number(std::max<qint64>(1, row.integer(u"NotaFiscalQtdeItens"_s))));
    shell::cfg::set(hub.settings, shell::cfg::DiasAtrasoBloqueio, QString::number(row.integer(u"DiasAtrasoBloqueio"_s)));
    for (const QString& column :
         {u"VendaClientePadrao"_s, u"VendaMemo"_s, u"VendaCustoPrincipal"_s, u"VendaCustoSecundario"_s,
          u"VendaFormaPagamento"_s, u"VendaContaCliente"_s, u"VendaVendedor"_s, u"CompraMensagem"_s, u"CompraDados"_s,
          u"CompraCustoPrincipal"_s, u"CompraCustoSecundario"_s, u"CompraFormaPagamento"_s, u"CompraContaCliente"_s,
          u"CompraVendedor"_s, u"AtividadeBloqueio"_s, u"Obs1"_s, u"Obs2"_s, u"Obs3"_s, u"Obs4"_s, u"Obs5"_s, u"Obs6"_s,
          u"Parcela1"_s, u"Parcela2"_s, u"Parcela3"_s, u"Parcela4"_s, u"Parcela5"_s, u"Parcela6"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::MultaAtraso, amountText(hub, row.number(u"MultaAtraso"_s)));
    // The logged user's own limit, when he has one, stands above the company's.
    shell::cfg::set(hub.settings, shell::cfg::DescontoMaximo, numberText(shell::PickFirstPositiveAmount(shell::cfg::get(hub.settings, shell::cfg::DescontoMaximoUsuario),
                                                                                  row.text(u"DescontoMaximo"_s))));
    shell::cfg::set(hub.settings, shell::cfg::CnpjEmpresa, row.text(u"CnpjEmpresa"_s));
    for (const QString& column : {u"TituloVenda"_s, u"TituloCompra"_s, u"TituloOrcamento"_s, u"TituloEntInterna"_s,
                                  u"TituloPedido"_s, u"TituloSaiInterna"_s, u"TituloDevCliente"_s,
                                  u"TituloDevFornecedor"_s, u"TituloOrdemServico"_s})
        hub.setSetting(column, row.text(column));
    shell::cfg::set(hub.settings, shell::cfg::lucrominimovenda, numberText(row.number(u"lucrominimovenda"_s)));
    QString iss = amountText(hub, row.number(u"IssPadrao"_s));
    if (shell::ParseFloatText(iss) == 0)
        iss = u"5,00"_s;
    shell::cfg::set(hub.settings, shell::cfg::IssPadrao, iss);
    shell::cfg::set(hub.settings, shell::cfg::TempoRefreshPocket, row.text(u"temporefreshpocket"_s));
    shell::cfg::set(hub.settings, shell::cfg::ExibirTipoCliente, row.text(u"VidaExibirTipoCliente"_s));
    for (const QString& column : {u"NomeExtra1"_s, u"NomeExtra2"_s, u"NomeExtra3"_s})
        hub.setSetting(column, row.text(column));
    const QString currency = shell::cfg::get(hub.settings, shell::cfg::GlobalMoeda);
    const struct {
        QString column;
        QString fallback;
    } priceNames[] = {{u"NomePrecoVenda"_s, u" Venda"_s},
                      {u"NomePrecoPromocao"_s, u" Promoção"_s},
                      {u"NomePrecoRevenda"_s, u" Revenda"_s},
                      {u"NomePrecoPromocaoRevenda"_s, u" Prom Revenda"_s}};
    for (const auto& p : priceNames) {
        const QString name = row.text(p.column);
        hub.setSetting(p.column, name.isEmpty() ? currency + p.fallback : name);
    }
    QStringList serials = textLines(row.text(u"PontoSerial"_s));
    serials.sort();
    shell::cfg::set(hub.settings, shell::cfg::MemoSerial, serials.join(u"\r\n"_s));

    // The network options that are on.
    hub.MemoApoio = textLines(row.text(u"configuracao"_s));
    hub.ListaConfigRede = optionsOn(hub.MemoApoio);
    q.close();

    CarregaConfiguracaoLocal();

    for (const QString& key :
         {u"terminalimpautomatica"_s, u"notafiscalunificada"_s, u"CalcularIcmsRetido"_s, u"PrincipalObrigaR"_s,
          u"SecundarioObrigaR"_s, u"ClienteObrigatorioR"_s, u"NumeroChequeObrigatorioR"_s, u"DocumentoObrigatorioR"_s,
          u"DataDocumentoObrigatorioR"_s, u"HistoricoObrigatorioR"_s, u"FormaObrigatorioR"_s, u"ContaObrigatorioR"_s,
          u"clienteobrigatoriop"_s, u"numerochequeobrigatoriop"_s, u"documentoobrigatoriop"_s,
          u"datadocumentoobrigatoriop"_s, u"historicoobrigatoriop"_s, u"formaobrigatoriop"_s, u"contaobrigatoriop"_s,
          u"principalobrigap"_s, u"secundarioobrigap"_s, u"ExibirSaldo"_s, u"ExibirFornecedor"_s, u"ExibirPrecoCusto"_s,
          u"ExibirPrecoRevenda"_s, u"ExibirPrecoPromocaoRevenda"_s, u"confirmaexclusao"_s, u"confirmaexclusaocomsenha"_s,
          u"NumeracaoAutomatica"_s, u"ObrigatorioLancarDiferenca"_s, u"mudadiautil"_s, u"saidainternaprecocusto"_s,
          u"pedidoimprimeemissao"_s, u"EstoqueGrupoObrigatorio"_s, u"EstoqueSubGrupoObrigatorio"_s,
          u"AbateDescontoComissao"_s, u"ultimoprecovenda"_s, u"clientevendaobrigacadastro"_s, u"ConverterDolar"_s,
          u"visiveldestinatario"_s, u"NotaFiscalComFantasia"_s, u"NotaFiscalCodigoBarra"_s, u"EstoqueAvisoSaldo"_s,
          u"EstoqueNegativo"_s, u"UsoNaturezaProduto"_s, u"EstoqueAvisoAbaixoMinimo"_s, u"metodocalculocustomedio"_s,
          u"referenciarodape"_s, u"EstoqueIcmsSubstituicao"_s, u"CustoMudaValor"_s, u"compramudavalor"_s,
          u"VisivelPrecoVenda"_s, u"VisivelPrecoCompra"_s, u"VisivelPrecoCusto"_s, u"VisivelPrecoRevenda"_s,
          u"VisivelPrecoPromocao"_s, u"VisivelPrecoPromocaoRevenda"_s, u"AgilizaImpressaoECF"_s})
        hub.setSetting(key, flag(hub.HasNetworkOption(key)));

    hub.panels().ShowStatusPanel(QString());
}

} // namespace data
