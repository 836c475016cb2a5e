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
#include "shell/hub/networklocation.h"
#include "shell/routines/secrets.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QRegularExpression>
#include <QTimer>
#include <initializer_list>
#include <utility>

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

// A rate of the configuration (interest a day, fine), as the amounts but
// with the places of its own column (four) where it holds more than the
// money's: 0,0333 % a day is not 0,03 %, nor 0 where money has no places.
QString rateText(shell::HubContext& hub, double value)
{
    return shell::FormatRateText(value, shell::cfg::get(hub.settings, shell::cfg::Decimais));
}

// Columns of the row taken into the settings of their names as they stand.
void copyColumns(shell::Settings& store, const RowReader& row, std::initializer_list<shell::cfg::TextSetting> settings)
{
    for (const shell::cfg::TextSetting setting : settings)
        shell::cfg::set(store, setting, row.text(QString::fromUtf16(setting.name)));
}

// Options of a list kept in the store as "T" or "F".
template <typename Option>
void keepFlags(shell::HubContext& hub, std::initializer_list<std::pair<Option, shell::cfg::TrueFalseSetting>> flags)
{
    for (const auto& [option, setting] : flags)
        shell::cfg::set(hub.settings, setting, shell::cfg::isOn(hub, option));
}
void keepOptionFlags(shell::HubContext& hub,
                     std::initializer_list<std::pair<shell::cfg::LocalOption, shell::cfg::TrueFalseSetting>> flags)
{
    keepFlags(hub, flags);
}
void keepOptionFlags(shell::HubContext& hub,
                     std::initializer_list<std::pair<shell::cfg::NetworkOption, shell::cfg::TrueFalseSetting>> flags)
{
    keepFlags(hub, flags);
}

// A password column stored as typed by an older version is sealed in place,
// so that its rows, dumps and the SQL console no longer show it.
void sealStoredSecrets(shell::HubContext& hub, db::Connection& connection, const QString& table, const QString& column)
{
    db::Query q(&connection);
    if (!q.open(u"select recno,"_s + column + u" from "_s + table))
        return;
    const QString key = hub.networkLocation().databasePassword();
    for (q.first(); !q.eof(); q.next()) {
        const QString stored = q.field(1).asString();
        if (stored.isEmpty() || shell::IsSealedSecret(stored))
            continue;
        const QString sealed = shell::SealSecret(stored, key);
        if (!sealed.isEmpty())
            connection.execute(u"update "_s + table + u" set "_s + column + u"="_s + db::quote(sealed) + u" where recno="_s
                               + q.field(0).asString() + u" and "_s + column + u"="_s + db::quote(stored));
    }
}

} // namespace

void TGenericoDb::CarregaConfiguracaoLocal()
{
    namespace cfg = shell::cfg;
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

    copyColumns(hub.settings, row, {cfg::ConcentradorModelo, cfg::ConcentradorPorta});
    shell::cfg::set(hub.settings, shell::cfg::ChaveAssinatura1, QString::fromUtf16(kSigningKey1));
    shell::cfg::set(hub.settings, shell::cfg::ChaveAssinatura2, QString::fromUtf16(kSigningKey2));
    copyColumns(hub.settings, row, {cfg::Numero_Usuario, cfg::mf_adicional, cfg::Modelo_Ecf, cfg::Marca_Ecf, cfg::Tipo_Ecf, cfg::FormaPagamentoValeTroco, cfg::leitorporta, cfg::leitorserial, cfg::RuzavirPerfil, cfg::MicroTerminal, cfg::MicroTerminalTimeOut});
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
    copyColumns(hub.settings, row, {cfg::CaixaForma2, cfg::CaixaForma3, cfg::CaixaForma4});
    shell::cfg::set(hub.settings, shell::cfg::MatrizFtp, row.text(u"MatrizFTP"_s).left(8));
    // The branch's company whole: its rows are found by it, and only the
    // package's file is named by its first characters.
    shell::cfg::set(hub.settings, shell::cfg::FilialFTP, row.text(u"FilialFTP"_s).trimmed());
    shell::cfg::set(hub.settings, shell::cfg::EnderecoFtp, row.text(u"EnderecoFTP"_s));
    shell::cfg::set(hub.settings, shell::cfg::UsuarioFtp, row.text(u"UsuarioFTP"_s));
    shell::cfg::set(hub.settings, shell::cfg::SenhaFTP,
                    shell::OpenSecret(row.text(u"SenhaFTP"_s), hub.networkLocation().databasePassword()));
    shell::cfg::set(hub.settings, shell::cfg::FormaPagamentoTroca, row.text(u"FormaPagamentoTroca"_s));
    const QString fiscalPrinter = row.text(u"ImpressoraFiscal"_s);
    shell::cfg::set(hub.settings, shell::cfg::ImpressoraFiscal, fiscalPrinter);
    shell::cfg::set(hub.settings, shell::cfg::identificacaofiscal, row.text(u"identificacaofiscal"_s).trimmed());
    const QString port = row.text(u"PortaFiscal"_s);
    shell::cfg::set(hub.settings, shell::cfg::PortaFiscal, port);
    shell::cfg::set(hub.settings, shell::cfg::PortaEcf, port == u"-1"_s ? u"Emul"_s : u"COM"_s + port);
    copyColumns(hub.settings, row, {cfg::Fiscal01, cfg::Fiscal02, cfg::Fiscal03});
    shell::cfg::set(hub.settings, shell::cfg::Fiscal04, QString());
    shell::cfg::set(hub.settings, shell::cfg::BaseFormaPagamento, fiscalPrinter.isEmpty() ? QString() : u"local"_s);
    shell::cfg::set(hub.settings, shell::cfg::TipoTef, row.text(u"TipoTef"_s));
    shell::cfg::set(hub.settings, shell::cfg::ViaTef, QString::number(row.integer(u"ViaTef"_s)));

    // The workstation options that are on.
    hub.MemoApoio = textLines(row.text(u"configuracaolocal"_s));
    hub.ListaConfigLocal = optionsOn(hub.MemoApoio);
    q.close();
    sealStoredSecrets(hub, hub.ZivaraLocal, u"configgrl"_s, u"SenhaFTP"_s);

    // The messenger stays on unless its option line says otherwise.
    const bool messengerMentioned = hub.MemoApoio.join(u"\r\n"_s).contains(u"sinaloativo"_s);
    shell::cfg::set(hub.settings, shell::cfg::sinaloativo, !messengerMentioned || shell::cfg::isOn(hub, shell::cfg::localOption::sinaloativo));
    keepOptionFlags(hub, {{cfg::localOption::displaytorregertec, cfg::displaytorregertec}, {cfg::localOption::UsoTouchScreen, cfg::UsoTouchScreen}, {cfg::localOption::ComissaoProduto, cfg::ComissaoProduto}, {cfg::localOption::backupautomatico, cfg::backupautomatico}, {cfg::localOption::ImprimeAmarelo, cfg::ImprimeAmarelo}, {cfg::localOption::ExisteGaveta, cfg::ExisteGaveta}, {cfg::localOption::ImprimeNumVenCupom, cfg::ImprimeNumVenCupom}});
}

void TGenericoDb::CarregaConfiguracao()
{
    namespace cfg = shell::cfg;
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
            u"CartaoPrincipal,CartaoSecundario,Empresa,TipoClinica,MetodoCalculoPercentual,RuzavirQtdeMaximaItens,EnderecoEmpresa1,"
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
    sealStoredSecrets(hub, hub.ZivaraRede, u"configgr"_s, u"Senha"_s);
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
            hub.clock().setPacedInterval(activator, int(alertMinutes * 60000));
    shell::cfg::set(hub.settings, shell::cfg::TipoOficina, row.text(u"TipoOficina"_s).toUpper());
    shell::cfg::set(hub.settings, shell::cfg::percentualdevolucaoconsignacao, numberText(row.number(u"percentualdevolucaoconsignacao"_s)));
    shell::cfg::set(hub.settings, shell::cfg::CartaoPrincipal, row.text(u"CartaoPrincipal"_s));
    shell::cfg::set(hub.settings, shell::cfg::CartaoSecundario, row.text(u"CartaoSecundario"_s));
    shell::cfg::set(hub.settings, shell::cfg::NomeEmpresa, row.text(u"Empresa"_s));
    shell::cfg::set(hub.settings, shell::cfg::TipoClinica, shell::UseDefaultIfBlank(row.text(u"TipoClinica"_s), u"Dentária"_s));
    shell::cfg::set(hub.settings, shell::cfg::MetodoCalculoPercentual,
                    shell::UseDefaultIfBlank(row.text(u"MetodoCalculoPercentual"_s).trimmed(), u"1"_s));
    shell::cfg::set(hub.settings, shell::cfg::RuzavirQtdeMaximaItens, QString::number(row.integer(u"RuzavirQtdeMaximaItens"_s)));
    // Crosswise, as the documents expect them.
    shell::cfg::set(hub.settings, shell::cfg::EnderecoEmpresa1, row.text(u"EnderecoEmpresa2"_s));
    shell::cfg::set(hub.settings, shell::cfg::EnderecoEmpresa2, row.text(u"EnderecoEmpresa1"_s));
    shell::cfg::set(hub.settings, shell::cfg::FormatoData, row.text(u"FormatoData"_s));
    shell::cfg::set(hub.settings, shell::cfg::EstadoEmpresa, row.text(u"EstadoEmpresa"_s));
    shell::cfg::set(hub.settings, shell::cfg::Juros, rateText(hub, row.number(u"JurosMora"_s)));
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
    copyColumns(hub.settings, row, {cfg::ClienteExtra1, cfg::ClienteExtra2, cfg::UnidadeInteira, cfg::TipoOrdenacao, cfg::TipoImpressao, cfg::TipoConversao, cfg::Pop3Servidor, cfg::Pop3Conta, cfg::Pop3Senha, cfg::Pop3Email, cfg::Pop3Porta, cfg::SmtpServidor, cfg::SmtpConta, cfg::SmtpSenha, cfg::SmtpTipoLogin, cfg::SmtpPorta});
    shell::cfg::set(hub.settings, shell::cfg::PercentualMenorPreco, numberText(row.number(u"PercentualMenorPreco"_s)));
    shell::cfg::set(hub.settings, shell::cfg::BoletoValor, numberText(row.number(u"BoletoValor"_s)));
    copyColumns(hub.settings, row, {cfg::Natureza, cfg::FormulaCalculo, cfg::FormulaCalculoPro, cfg::FormulaCalculoProRev, cfg::ServicoMemo, cfg::PedidoMemo, cfg::OrcamentoMemo, cfg::PrePedidoMemo});
    shell::cfg::set(hub.settings, shell::cfg::DescartarDigitos, QString::number(row.integer(u"DescartarDigitos"_s)));
    shell::cfg::set(hub.settings, shell::cfg::NotaFiscalQtdeItens, QString::number(std::max<qint64>(1, row.integer(u"NotaFiscalQtdeItens"_s))));
    shell::cfg::set(hub.settings, shell::cfg::DiasAtrasoBloqueio, QString::number(row.integer(u"DiasAtrasoBloqueio"_s)));
    copyColumns(hub.settings, row, {cfg::VendaClientePadrao, cfg::VendaMemo, cfg::VendaCustoPrincipal, cfg::VendaCustoSecundario, cfg::VendaFormaPagamento, cfg::VendaContaCliente, cfg::VendaVendedor, cfg::CompraMensagem, cfg::CompraDados, cfg::CompraCustoPrincipal, cfg::CompraCustoSecundario, cfg::CompraFormaPagamento, cfg::CompraContaCliente, cfg::CompraVendedor, cfg::AtividadeBloqueio, cfg::Obs1, cfg::Obs2, cfg::Obs3, cfg::Obs4, cfg::Obs5, cfg::Obs6, cfg::Parcela1, cfg::Parcela2, cfg::Parcela3, cfg::Parcela4, cfg::Parcela5, cfg::Parcela6});
    shell::cfg::set(hub.settings, shell::cfg::MultaAtraso, rateText(hub, row.number(u"MultaAtraso"_s)));
    // The logged user's own limit, when he has one, stands above the company's.
    shell::cfg::set(hub.settings, shell::cfg::DescontoMaximo, numberText(shell::PickFirstPositiveAmount(shell::cfg::get(hub.settings, shell::cfg::DescontoMaximoUsuario),
                                                                                  row.text(u"DescontoMaximo"_s))));
    shell::cfg::set(hub.settings, shell::cfg::CnpjEmpresa, row.text(u"CnpjEmpresa"_s));
    copyColumns(hub.settings, row, {cfg::TituloVenda, cfg::TituloCompra, cfg::TituloOrcamento, cfg::TituloEntInterna, cfg::TituloPedido, cfg::TituloSaiInterna, cfg::TituloDevCliente, cfg::TituloDevFornecedor, cfg::TituloOrdemServico});
    shell::cfg::set(hub.settings, shell::cfg::lucrominimovenda, numberText(row.number(u"lucrominimovenda"_s)));
    QString iss = amountText(hub, row.number(u"IssPadrao"_s));
    if (shell::ParseFloatText(iss) == 0)
        iss = u"5,00"_s;
    shell::cfg::set(hub.settings, shell::cfg::IssPadrao, iss);
    shell::cfg::set(hub.settings, shell::cfg::TempoRefreshPocket, row.text(u"temporefreshpocket"_s));
    shell::cfg::set(hub.settings, shell::cfg::ExibirTipoCliente, row.text(u"VidaExibirTipoCliente"_s));
    copyColumns(hub.settings, row, {cfg::NomeExtra1, cfg::NomeExtra2, cfg::NomeExtra3});
    const QString currency = shell::cfg::get(hub.settings, shell::cfg::GlobalMoeda);
    const struct {
        cfg::TextSetting column;
        QString fallback;
    } priceNames[] = {{cfg::NomePrecoVenda, u" Venda"_s},
                      {cfg::NomePrecoPromocao, u" Promoção"_s},
                      {cfg::NomePrecoRevenda, u" Revenda"_s},
                      {cfg::NomePrecoPromocaoRevenda, u" Prom Revenda"_s}};
    for (const auto& p : priceNames) {
        const QString name = row.text(QString::fromUtf16(p.column.name));
        cfg::set(hub.settings, p.column, name.isEmpty() ? currency + p.fallback : name);
    }
    QStringList serials = textLines(row.text(u"PontoSerial"_s));
    serials.sort();
    shell::cfg::set(hub.settings, shell::cfg::MemoSerial, serials.join(u"\r\n"_s));

    // The network options that are on.
    hub.MemoApoio = textLines(row.text(u"configuracao"_s));
    hub.ListaConfigRede = optionsOn(hub.MemoApoio);
    q.close();

    CarregaConfiguracaoLocal();

    keepOptionFlags(hub, {{cfg::networkOption::terminalimpautomatica, cfg::terminalimpautomatica}, {cfg::networkOption::notafiscalunificada, cfg::notafiscalunificada}, {cfg::networkOption::CalcularIcmsRetido, cfg::CalcularIcmsRetido}, {cfg::networkOption::PrincipalObrigaR, cfg::PrincipalObrigaR}, {cfg::networkOption::SecundarioObrigaR, cfg::SecundarioObrigaR}, {cfg::networkOption::ClienteObrigatorioR, cfg::ClienteObrigatorioR}, {cfg::networkOption::NumeroChequeObrigatorioR, cfg::NumeroChequeObrigatorioR}, {cfg::networkOption::DocumentoObrigatorioR, cfg::DocumentoObrigatorioR}, {cfg::networkOption::DataDocumentoObrigatorioR, cfg::DataDocumentoObrigatorioR}, {cfg::networkOption::HistoricoObrigatorioR, cfg::HistoricoObrigatorioR}, {cfg::networkOption::FormaObrigatorioR, cfg::FormaObrigatorioR}, {cfg::networkOption::ContaObrigatorioR, cfg::ContaObrigatorioR}, {cfg::networkOption::clienteobrigatoriop, cfg::clienteobrigatoriop}, {cfg::networkOption::numerochequeobrigatoriop, cfg::numerochequeobrigatoriop}, {cfg::networkOption::documentoobrigatoriop, cfg::documentoobrigatoriop}, {cfg::networkOption::datadocumentoobrigatoriop, cfg::datadocumentoobrigatoriop}, {cfg::networkOption::historicoobrigatoriop, cfg::historicoobrigatoriop}, {cfg::networkOption::formaobrigatoriop, cfg::formaobrigatoriop}, {cfg::networkOption::contaobrigatoriop, cfg::contaobrigatoriop}, {cfg::networkOption::principalobrigap, cfg::principalobrigap}, {cfg::networkOption::secundarioobrigap, cfg::secundarioobrigap}, {cfg::networkOption::ExibirSaldo, cfg::ExibirSaldo}, {cfg::networkOption::ExibirFornecedor, cfg::ExibirFornecedor}, {cfg::networkOption::ExibirPrecoCusto, cfg::ExibirPrecoCusto}, {cfg::networkOption::ExibirPrecoRevenda, cfg::ExibirPrecoRevenda}, {cfg::networkOption::ExibirPrecoPromocaoRevenda, cfg::ExibirPrecoPromocaoRevenda}, {cfg::networkOption::confirmaexclusao, cfg::confirmaexclusao}, {cfg::networkOption::confirmaexclusaocomsenha, cfg::confirmaexclusaocomsenha}, {cfg::networkOption::NumeracaoAutomatica, cfg::NumeracaoAutomatica}, {cfg::networkOption::ObrigatorioLancarDiferenca, cfg::ObrigatorioLancarDiferenca}, {cfg::networkOption::mudadiautil, cfg::mudadiautil}, {cfg::networkOption::saidainternaprecocusto, cfg::saidainternaprecocusto}, {cfg::networkOption::pedidoimprimeemissao, cfg::pedidoimprimeemissao}, {cfg::networkOption::EstoqueGrupoObrigatorio, cfg::EstoqueGrupoObrigatorio}, {cfg::networkOption::EstoqueSubGrupoObrigatorio, cfg::EstoqueSubGrupoObrigatorio}, {cfg::networkOption::AbateDescontoComissao, cfg::AbateDescontoComissao}, {cfg::networkOption::ultimoprecovenda, cfg::ultimoprecovenda}, {cfg::networkOption::clientevendaobrigacadastro, cfg::clientevendaobrigacadastro}, {cfg::networkOption::ConverterDolar, cfg::ConverterDolar}, {cfg::networkOption::visiveldestinatario, cfg::visiveldestinatario}, {cfg::networkOption::NotaFiscalComFantasia, cfg::NotaFiscalComFantasia}, {cfg::networkOption::NotaFiscalCodigoBarra, cfg::NotaFiscalCodigoBarra}, {cfg::networkOption::EstoqueAvisoSaldo, cfg::EstoqueAvisoSaldo}, {cfg::networkOption::EstoqueNegativo, cfg::EstoqueNegativo}, {cfg::networkOption::UsoNaturezaProduto, cfg::UsoNaturezaProduto}, {cfg::networkOption::EstoqueAvisoAbaixoMinimo, cfg::EstoqueAvisoAbaixoMinimo}, {cfg::networkOption::metodocalculocustomedio, cfg::metodocalculocustomedio}, {cfg::networkOption::referenciarodape, cfg::referenciarodape}, {cfg::networkOption::EstoqueIcmsSubstituicao, cfg::EstoqueIcmsSubstituicao}, {cfg::networkOption::CustoMudaValor, cfg::CustoMudaValor}, {cfg::networkOption::compramudavalor, cfg::compramudavalor}, {cfg::networkOption::VisivelPrecoVenda, cfg::VisivelPrecoVenda}, {cfg::networkOption::VisivelPrecoCompra, cfg::VisivelPrecoCompra}, {cfg::networkOption::VisivelPrecoCusto, cfg::VisivelPrecoCusto}, {cfg::networkOption::VisivelPrecoRevenda, cfg::VisivelPrecoRevenda}, {cfg::networkOption::VisivelPrecoPromocao, cfg::VisivelPrecoPromocao}, {cfg::networkOption::VisivelPrecoPromocaoRevenda, cfg::VisivelPrecoPromocaoRevenda}, {cfg::networkOption::AgilizaImpressaoECF, cfg::AgilizaImpressaoECF}});

    hub.panels().ShowStatusPanel(QString());
}

} // namespace data
