// The network configuration row `configgr`: its table, default row, the
// catalogues of options and rights compiled into the program, the upkeep of
// the stored option lines, and the carrying of the older configuration
// tables into the row.
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include <QFile>
#include <QRegularExpression>

// The resource initialiser lives outside every namespace.
static void initCatalogueResources()
{
    // The static local makes the registration run once, however often a catalogue file is asked
    // for. The value itself carries nothing.
    static const bool done = [] {
        // The macro declares a function in the scope where it stands. Inside namespace data it
        // would name a function of that namespace, and the link would fail.
        Q_INIT_RESOURCE(catalogos);
        return true;
    }();
    (void)done;
}

namespace data {

using namespace Qt::StringLiterals;

void registerWorkstationConfigurationTable(TableCatalog& catalog);

namespace {

// Stored lines of a text column (CR LF between lines; a final line end
// gives no extra line).
QStringList storedLines(const QString& text)
{
    // The pair CR LF has to come first among the alternatives. With a lone CR tried before it, the
    // pair would count as two breaks and put an empty line between any two stored lines.
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(lineEnd);
    // Text ending in a line break leaves an empty last piece: "a CR LF b CR LF" splits into "a",
    // "b" and "", and the last is dropped. Just one piece goes, so blank lines inside the text
    // survive. Empty text splits into one empty piece and so ends as an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The stored form of the lines: each followed by CR LF.
QString storedText(const QStringList& lines)
{
    // Reverses storedLines: "a" and "b" become "a CR LF b CR LF", which reads back as the same two
    // lines. Text that came in with lone LF or CR breaks leaves with CR LF. An empty list gives
    // empty text.
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

// Reads a catalogue compiled into the program as UTF-8 text. A file that can't be opened gives an
// empty string rather than an error, so callers see it as a catalogue without lines.
QString catalogueFile(const QString& name)
{
    // Must come before the open, because the path below resolves only once the resource is
    // registered.
    initCatalogueResources();
    QFile f(u":/catalogos/"_s + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The builder's after-step: the default row when the table is empty, the
// option lines, then the older tables.
void addNetworkConfigurationRow(BuildContext& ctx)
{
    // Only an empty table gets the default row, so values already set by the shop are left alone.
    // The row has to exist before the steps after this block: they write to the stored option
    // lines, and an update of a table without rows changes nothing.
    if (ctx.isEmpty()) {
        // Goes in front of the four price names. With "R$" as the setting, nomeprecovenda becomes
        // "R$ Venda" and nomeprecopromocaorevenda becomes "R$ Prom Revenda". The text is fixed
        // when the row is inserted; a later change of the setting does not alter it here.
        const QString currency = shell::cfg::get(ctx.hub.settings, shell::cfg::GlobalMoeda);
        // Names and values are matched by position, 53 of each, so a column added to or removed
        // from the list needs the same change at the same place among the values. For example, the
        // fourth name, decimais, takes the fourth value, "2".
        ctx.insertRows(
            u"empresa,enderecoempresa1,enderecoempresa2,decimais,cidadeempresa,formatodata,ClienteExtra1,clienteextra2,"
            u"nomeprecovenda,nomeprecorevenda,nomeprecopromocao,nomeprecopromocaorevenda,nomeextra1,nomeextra2,nomeextra3,"
            u"titulovenda,titulocompra,tituloorcamento,tituloordemservico,tituloentinterna,titulosaiinterna,titulopedido,"
            u"titulodevcliente,titulodevfornecedor,Rodape1,Rodape2,DiasValidade,titulo01,titulo02,titulo03,titulo04,"
            u"titulo05,titulo06,titulo07,titulo08,titulo09,titulo10,titulo11,titulo12,NomeLabelPlaca,NomeLabelMarca,"
            u"NomeLabelModelo,NomeLabelAno,NomeLabelCor,NomeLabelChassi,NomeLabelDescricao,tipooficina,OrcamentoTitulo,"
            u"servicotitulo,MetodoCalculoPercentual,VendaContaCliente,VendaCustoPrincipal,VendaCustoSecundario"_s,
            {{companyNamePlaceholder(), u"Configure Endereço da sua Empresa"_s,
              u"Configure Endereço da sua Empresa"_s, u"2"_s, u"SÃO PAULO"_s, u"dd/mm/yyyy"_s, u"Extra1 Configure"_s,
              u"Extra2 Configure"_s, currency + u" Venda"_s, currency + u" Revenda"_s, currency + u" Promoção"_s,
              currency + u" Prom Revenda"_s, u"Extra 1"_s, u"Extra 2"_s, u"Extra 3"_s, u"Nota de Venda"_s,
              u"Nota de Compra"_s, u"Orçamento"_s, u"Ordem de Serviço"_s, u"Entrada Interna"_s, u"Saída Interna"_s,
              u"Pedido de Cliente"_s, u"Devolução do Cliente"_s, u"Devolução pro Fornecedor"_s,
              u"Configure dados para o Rodapé (1)"_s, u"Configure dados para o Rodapé (2)"_s, u"30"_s, u"Titulo 01"_s,
              u"Titulo 02"_s, u"Titulo 03"_s, u"Titulo 04"_s, u"Titulo 05"_s, u"Titulo 06"_s, u"Titulo 07"_s,
              u"Titulo 08"_s, u"Titulo 09"_s, u"Titulo 10"_s, u"Titulo 11"_s, u"Titulo 12"_s, u"Placa"_s, u"Marca"_s,
              u"Modelo"_s, u"Ano"_s, u"Cor"_s, u"Chassi"_s, u"Descrição"_s, u"VEICULO"_s, u"Orçamento"_s,
              u"Nota de Serviço"_s, u"P"_s,
              // A sale's payment goes to the seeded cash account, centre and
              // plan until the shop configures its own.
              u"CAIXA"_s, u"VENDAS"_s, u"VENDA DE PRODUTOS"_s}});
    }
    // Runs before the older tables are carried over, because that step only changes the state of
    // option lines already stored and adds none. A flag whose line were still absent would find
    // nothing to set, and its table would then be dropped.
    ctx.dataModule.VerificaConfiguracaoRedeNova();
    // The order of the names counts: tables are carried over from first to last, so where two of
    // them fill the same column or option, the later one wins.
    ctx.dataModule.MigraConfiguracaoAntiga(ctx.hub.ZivaraRede,
                                           {u"config"_s, u"confest"_s, u"configemail"_s, u"configrl"_s, u"configdt"_s,
                                            u"configpt"_s, u"configof"_s, u"configpd"_s, u"configsq"_s},
                                           u"configgr"_s, u"configuracao"_s);
}

} // namespace

// The text that addNetworkConfigurationRow puts into the column empresa.
QString companyNamePlaceholder() { return u"Configure Nome da Sua Empresa"_s; }

// ------------------------------------------------------------------ catalogues

void TGenericoDb::CarregaCatalogos()
{
    // Pairs each setting with the resource file that supplies its text. A further catalogue needs
    // one more entry here and its file in the resource.
    static const struct {
        shell::cfg::TextSetting setting;
        const char16_t* file;
    } catalogues[] = {{shell::cfg::ConfigBase, u"configbase.txt"},
                      {shell::cfg::ConfigBaseLocal, u"configbaselocal.txt"},
                      {shell::cfg::SenhaBase, u"senhabase.txt"}};
    // A setting that already holds a text is skipped and its file not read. This makes the method
    // cheap to repeat, which matters because both upkeep methods below call it first, and it keeps
    // a text set earlier from being replaced.
    for (const auto& c : catalogues)
        if (!shell::cfg::holds(hub_.settings, c.setting))
            shell::cfg::declare(hub_.settings, c.setting, catalogueFile(QString::fromUtf16(c.file)));
}

// Gives the lines of a catalogue trimmed and without blank ones, unlike storedLines, which keeps
// both spaces and blank lines. A missing file or one with nothing but white space therefore yields
// an empty list, the sign by which the upkeep methods know to stop.
QStringList TGenericoDb::catalogueLines(shell::cfg::TextSetting catalogue) const
{
    QStringList lines;
    for (const QString& line : storedLines(shell::cfg::get(hub_.settings, catalogue)))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

// ------------------------------------------------------------------ option upkeep

// The stored option lines brought in line with the catalogues compiled into
// the program. Without its catalogue the program would take every stored
// option for withdrawn: then nothing is done.
void TGenericoDb::VerificaConfiguracaoRedeNova()
{
    // The catalogues have to be loaded before catalogueLines reads the setting; otherwise the list
    // could be empty and the upkeep would be skipped.
    CarregaCatalogos();
    const QStringList catalogue = catalogueLines(shell::cfg::ConfigBase);
    // Calls the overload that takes the lines, which does the actual comparison; this one just
    // finds the catalogue and guards against an empty one.
    if (!catalogue.isEmpty())
        VerificaConfiguracaoRedeNova(catalogue);
}

// The counterpart for the options of the workstation. It works from ConfigBaseLocal and has the
// same guard: without catalogue lines the stored options stay untouched.
void TGenericoDb::VerificaConfiguracaoLocalNova()
{
    CarregaCatalogos();
    const QStringList catalogue = catalogueLines(shell::cfg::ConfigBaseLocal);
    if (!catalogue.isEmpty())
        VerificaConfiguracaoLocalNova(catalogue);
}

// ------------------------------------------------------------------ older configuration tables

void TGenericoDb::MigraConfiguracaoAntiga(db::Connection& connection, const QStringList& tables, const QString& target,
                                          const QString& optionColumn)
{
    // Carries each older table into the single row of the target and then drops it. One-character
    // flags go into the option lines held in optionColumn, other values into the target column of
    // the same name. The connection is recognised by its address, so the network case needs
    // hub_.ZivaraRede itself to be passed; any other connection is treated as local.
    const bool network = &connection == &hub_.ZivaraRede;
    // Sends a statement the way that suits the connection and hands back whether it worked, which
    // decides below whether the older table may be dropped.
    auto exec = [&](const QString& sql) { return network ? hub_.sql().ExecNetworkSql(sql) : hub_.sql().ExecLocalSql(sql); };
    // The try surrounds the whole loop, so a database error also ends the work for the tables
    // after the failing one. Tables finished earlier have already been dropped.
    try {
        db::Query old(&connection);
        // Most installations have none of them: one look at the catalogue
        // of the database spares a failing select per table.
        const QStringList present = db::existingTables(connection);

        // The option lines are read from the target once and then kept in memory across all the
        // tables. Each table adds its changes to the same list, and the whole list is written back
        // after each one.
        QStringList lines;
        bool linesRead = false;
        QStringList targetColumns;
        for (const QString& table : tables) {
            // The list of present tables is searched with the lower-case name, while the
            // statements use the name as passed.
            if (!present.contains(table.toLower()))
                continue;
            if (!old.open(u"select * from "_s + table + u" limit 0,1"_s))
                continue;
            // Put off until an older table has been found, so that an installation without any
            // does not read the target at all. If the target can't be read, the method leaves
            // before anything has been changed or dropped.
            if (!linesRead) {
                db::Query row(&connection);
                if (!row.open(u"select * from "_s + target + u" limit 0,1"_s))
                    return;
                targetColumns = row.fieldNames();
                // Lower case on both sides: the names of the older fields are lowered too, so
                // "Rodape1" in one table meets "rodape1" in the other.
                for (QString& c : targetColumns)
                    c = c.toLower();
                lines = storedLines(row.isEmpty() ? QString() : row.fieldByName(optionColumn).asString());
                linesRead = true;
            }
            // An older table without a row has nothing to carry, but still reaches the write and
            // the drop below.
            if (!old.isEmpty()) {
                for (int i = 0; i < old.fieldCount(); ++i) {
                    const db::FieldDef& def = old.fieldDef(i);
                    const QString name = def.name.toLower();
                    const db::Field field = old.field(i);
                    const QString value = field.asString();
                    // The kind and size of the column decide, not its name: a one-character text
                    // column goes to the option lines and never on to the column copy further
                    // down.
                    if (def.kind == db::FieldKind::String && def.size == 1) {
                        // An option flag of the older table ("T" or "F").
                        const QString state = value.trimmed().toUpper();
                        // After trimming and upper-casing, "t" counts as "T". Any other content,
                        // such as an empty flag, leaves the option line in its present state.
                        if (state != u"T"_s && state != u"F"_s)
                            continue;
                        // The braces make the search match a whole name: {aviso} is not found in a
                        // line that holds {avisos}. Upper and lower case are treated alike, and
                        // only the first matching line is changed.
                        for (QString& line : lines) {
                            if (!line.contains(u"{"_s + name + u"}"_s, Qt::CaseInsensitive))
                                continue;
                            // The mark is looked for as [T] first and as [F] only when there is no
                            // [T]. For a column aviso holding "F", a line with {aviso} and [T]
                            // gets [F] in its place; the rest of the line stays as it was.
                            qsizetype at = line.indexOf(u"[T]"_s);
                            if (at < 0)
                                at = line.indexOf(u"[F]"_s);
                            // A line without either mark is left unchanged, since indexOf gives -1
                            // and there is no position to replace at.
                            if (at >= 0)
                                line.replace(at, 3, u"["_s + state + u"]"_s);
                            break;
                        }
                        // The flag is dealt with, whether or not a line was found for it, so the
                        // column copy is skipped.
                        continue;
                    }
                    // The target keeps its own recno. Null and empty values are passed over so
                    // that they don't wipe out what the row already holds: an empty rodape1 leaves
                    // the default footer text standing. A column unknown to the target is not
                    // carried.
                    if (name == u"recno"_s || field.isNull() || value.isEmpty() || !targetColumns.contains(name))
                        continue;
                    // Reads just recno and the one column, so the large blobs of the row aren't
                    // fetched for each value. Leaving on failure keeps the older table, and a
                    // later run copies its values again from the start.
                    db::Query row(&connection);
                    if (!row.open(u"select recno,"_s + name + u" from "_s + target + u" limit 0,1"_s))
                        return;
                    row.edit();
                    // Hands over the field itself; its text form in value served only for the
                    // emptiness test.
                    row.fieldByName(name).assign(field);
                    row.post();
                }
            }
            // Ends the reading of the older table before the statement that drops it.
            old.close();
            // The lines are written before the drop, and a failed write leaves the method with the
            // older table still in place. In the other order, a failure here would lose the flags.
            // No where clause is needed, as the target has a single row.
            if (!exec(u"update "_s + target + u" set "_s + optionColumn + u"="_s + db::quote(storedText(lines))))
                return;
            // The helper exec is not used here because a local drop goes through the quiet
            // variant.
            if (network)
                hub_.sql().ExecNetworkSql(u"drop table "_s + table);
            else
                hub_.sql().ExecLocalSqlQuietly(u"drop table "_s + table);
            // The set of tables has just changed, so what the schema engine remembers about the
            // database is discarded after each drop.
            hub_.schema().forgetSchemaCache();
        }
    } catch (const db::Error&) {
        // The tables not yet carried over stay for the next build.
    }
}

// ------------------------------------------------------------------ the table

void registerConfigurationTables(TableCatalog& catalog)
{
    // The company-wide settings, one row; the network option lines in
    // Configuracao.
    catalog.add({.registryName = u"configgr"_s,
                 .table = u"configgr"_s,
                 .selector = u"Rede"_s,
                 .columns =
                     u"Recno int; Versao varchar(15); VersaoDentalzivara varchar(15); VersaoQuorex varchar(15); "
                     u"VersaoEstoque varchar(15); VersaoZendaro varchar(15); VersaoProducao varchar(15); "
                     u"VersaoRuzavir varchar(15); VersaoFrenteDeCaixa varchar(15); VersaoOficina varchar(15); "
                     u"VersaoCinelar varchar(15); VersaoSeletor varchar(15); VersaoCobranca varchar(15); "
                     u"VersaoPetrax varchar(15); VersaoSindicato varchar(15); VersaoBens varchar(15); "
                     u"VersaoZivara varchar(15); VersaoZivaraErp varchar(15); VersaoZivaraFi varchar(15); "
                     u"VersaoMorvekErp varchar(15); VersaoMorvekFi varchar(15); VersaoTelmora varchar(15); "
                     u"VersaoTirnaval varchar(15); VersaoRelato varchar(15); VersaoSaude varchar(15); "
                     u"VersaoMigrador varchar(15); VersaoSinalo varchar(15); VersaoDevezi varchar(15); "
                     u"VersaoXolt varchar(15); VersaoTelemarketing varchar(15); ExtratoEmpresa varchar(15); "
                     u"ExtratoContaDeposito varchar(20); ExtratoContaSaque varchar(20); ExtratoCustoPrincipal varchar(30); "
                     u"ExtratoCustoSecundario varchar(30); AjusteCustoSecundario varchar(30); "
                     u"AjusteCustoPrincipal varchar(30); AjusteContaCorrente varchar(20); "
                     u"AjusteFormaPagamento varchar(30); MetodoCalculoPercentual char(1); VendaFormaPagamento varchar(30); "
                     u"VendaContaCliente varchar(20); VendaCustoPrincipal varchar(30); VendaCustoSecundario varchar(30); "
                     u"VendaVendedor varchar(40); VendaMemo blob; VendaClientePadrao varchar(60); "
                     u"MultaAtraso double(12,4); JurosMora double(12,4); DiasAtrasoBloqueio int; "
                     u"DescontoMaximo double(10,4); TituloVenda varchar(25); TituloCompra varchar(25); "
                     u"TituloOrcamento varchar(25); TituloOrdemServico varchar(25); TituloEntInterna varchar(25); "
                     u"TituloSaiInterna varchar(25); TituloPedido varchar(25); TituloDevCliente varchar(25); "
                     u"TituloDevFornecedor varchar(25); ProjetoAlertaOcorrencia int; CobEndereco varchar(90); "
                     u"CobCidadeEstado varchar(60); CobCep varchar(20); CobMensagemCarta varchar(120); "
                     u"Cobemail varchar(120); Cobtelefone varchar(80); CobEncargos double(12,4); "
                     u"ruzavirqtdelinhastopo int; ruzavirqtdelinhasrodape int; ruzavirtemposempedido int; "
                     u"ruzavirqtdemaximaitens int; BaixaCentroResultadoTarifa varchar(30); "
                     u"BaixaPlanoContaTarifa varchar(30); BaixaCentroResultadoJuros varchar(30); "
                     u"BaixaPlanoContaJuros varchar(30); CustoPrincipaldefaultP varchar(30); "
                     u"CustoSecundariodefaultP varchar(30); FormaPagamentodefaultP varchar(30); "
                     u"HistoricodefaultC varchar(90); HistoricodefaultP varchar(90); ContaClientedefaultP varchar(20); "
                     u"ClientedefaultP varchar(60); LancamentodefaultP varchar(15); CustoPrincipaldefaultR varchar(30); "
                     u"CustoSecundariodefaultR varchar(30); FormaPagamentodefaultR varchar(30); "
                     u"HistoricodefaultR varchar(90); ContaClientedefaultR varchar(20); ClientedefaultR varchar(60); "
                     u"LancamentodefaultR varchar(15); ComissaoPrincipal varchar(30); ComissaoSecundario varchar(30); "
                     u"ComissaoForma varchar(30); ComissaoConta varchar(20); ComissaoLancamento varchar(15); "
                     u"Parcela1 .. Parcela6 int; PerINSS double(16,4); PerPIS double(16,4); PerCOFINS double(16,4); "
                     u"PerCSLL double(16,4); PerIrrf double(16,4); IssPadrao double(10,4); NotaFiscalQtdeItens int; "
                     u"Obs1 .. Obs6 varchar(50); SindicatoLogoTop longblob; SindicatoLogoBot longblob; "
                     u"FidelidadeLogoTop longblob; FidelidadeLogoBot longblob; FormaPagFidelidade varchar(30); "
                     u"FormaPagBonusFidelidade varchar(30); ConversaoFidelidade double(16,4); DiasContarFidelidade int; "
                     u"ModeloContrato1 longblob; LogoContrato1 longblob; Contrato1Nome varchar(20); "
                     u"Contrato1TipoCabecalho varchar(1); ModeloContrato2 longblob; LogoContrato2 longblob; "
                     u"Contrato2Nome varchar(20); ModeloContrato3 longblob; LogoContrato3 longblob; "
                     u"Contrato3Nome varchar(20); ClienteExtra1 varchar(20); ClienteExtra2 varchar(20); "
                     u"LucroMinimoVenda double(16,4); NomePrecoVenda varchar(30); NomePrecoRevenda varchar(30); "
                     u"NomePrecoPromocao varchar(30); NomePrecoPromocaoRevenda varchar(30); "
                     u"NomeExtra1 .. NomeExtra3 varchar(10); CompraMensagem varchar(90); CompraDados varchar(90); "
                     u"CompraFormaPagamento varchar(30); CompraContaCliente varchar(20); CompraCustoPrincipal varchar(30); "
                     u"CompraCustoSecundario varchar(30); CompraVendedor varchar(40); "
                     u"SincronismoRedeIpServidor varchar(50); ServicoFuncionario varchar(20); ClientePadrao varchar(60); "
                     u"Titulo01 .. Titulo12 varchar(25); ObservacaoProducao blob; ObservacaoOrcamentoProducao blob; "
                     u"TipoServicoPadraoProducao varchar(20); TempoEntregaPadraoProducao int; "
                     u"PagamentoClienteProducao varchar(60); PagamentoPrincipalProducao varchar(30); "
                     u"PagamentoSecundarioProducao varchar(30); PagamentoFormaProducao varchar(30); "
                     u"FantasiaEmpresa varchar(60); CnpjEmpresa varchar(30); InscricaoEstadualEmpresa varchar(30); "
                     u"InscricaoMunicipal varchar(20); Atividade varchar(20); RazaoSocial varchar(35); "
                     u"SiglaEstado varchar(2); FaxEstado varchar(20); Endereco varchar(34); Numero varchar(5); "
                     u"Complemento varchar(22); Bairro varchar(15); Cep varchar(10); Contato varchar(28); "
                     u"Telefone varchar(20); FormulaCalculo blob; FormulaCalculoPro text; FormulaCalculoProRev text; "
                     u"Natureza varchar(40); CodigoConvenio varchar(1); CodigoNatureza varchar(1); "
                     u"CodigoArquivo varchar(1); PosVendaDias1 .. PosVendaDias6 int; Configuracao longblob; "
                     u"BoletoValor double(16,4); Conta varchar(60); Senha varchar(200); Servidor varchar(60); PortaEmail int; "
                     u"SegurancaEmail varchar(10); "
                     u"TempoRefreshPocket int; Livre1 varchar(130); Rodape1 varchar(100); Rodape2 varchar(100); "
                     u"DiasValidade int; TipoClinica varchar(50); LogomarcaOficina longblob; TipoImpressaoOficina blob; "
                     u"NumeroOrcamentoInicial int; NumeroOsInicial int; OrcamentoTitulo varchar(20); "
                     u"ServicoTitulo varchar(20); NomeLabelPlaca varchar(20); NomeLabelMarca varchar(30); "
                     u"NomeLabelModelo varchar(20); NomeLabelAno varchar(20); NomeLabelCor varchar(20); "
                     u"NomeLabelChassi varchar(30); NomeLabelDescricao varchar(30); TipoOficina varchar(20); "
                     u"AtividadeBloqueio varchar(20); PontoSerial longblob; VidaExibirTipoCliente varchar(10); "
                     u"PercentualMenorPreco double(10,4); Empresa varchar(50); CidadeEmpresa varchar(40); "
                     u"EnderecoEmpresa1 varchar(90); EnderecoEmpresa2 varchar(90); EstadoEmpresa varchar(40); "
                     u"Decimais int; FormatoData varchar(10); Logomarca longblob; logodefinida varchar(1); "
                     u"UnidadeInteira varchar(50); CaminhoFotoEstoque varchar(40); "
                     u"percentualdevolucaoconsignacao double(10,4); DescartarDigitos int; ServicoMemo blob; "
                     u"OrcamentoMemo blob; PrePedidoMemo blob; PedidoMemo blob; TipoImpressao blob; TipoConversao blob; "
                     u"TipoOrdenacao varchar(80); Pop3Servidor varchar(50); Pop3Conta varchar(50); Pop3Senha varchar(50); "
                     u"Pop3Email varchar(100); Pop3Porta varchar(10); SmtpServidor varchar(50); SmtpConta varchar(50); "
                     u"SmtpSenha varchar(50); SmtpTipoLogin varchar(30); SmtpPorta varchar(10); "
                     u"TelmoraPagamentoCliente varchar(60); TelmoraServicoMemo blob; TelmoraOrcamentoMemo blob; "
                     u"FtpUsuario varchar(50); FTPSenha varchar(50); CartaoPrincipal varchar(30); "
                     u"CartaoSecundario varchar(30)"_s,
                 .after = addNetworkConfigurationRow});
    // The workstation's table is registered from here, after configgr, which is why catalog() has
    // no separate call for it. Without this line it would be missing from what catalog()
    // assembles.
    registerWorkstationConfigurationTable(catalog);
}

} // namespace data
