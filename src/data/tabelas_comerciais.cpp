// Table definitions: commercial documents.
#include "data/tabledef.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

namespace data {

namespace {

// The first columns shared by every document header, up to the freight tax.
#define ZIVARA_HEADER_START                                                                                              \
    "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); Total double(16,4); "        \
    "Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); AcrescimoTotal double(14,4); NF varchar(25); " \
    "Observacao blob; Comissao double(6,2); VlComissao double(12,4); Placa varchar(25); Frete double(14,4); "        \
    "IcmsFrete double(10,4); "

// The fiscal printer that issued a document's coupon.
#define ZIVARA_PRINTER_COLUMNS                                                                                           \
    "NumeroFabricacao varchar(20); Numero_Usuario varchar(20); mf_adicional varchar(1); Modelo_Ecf varchar(20); "      \
    "ccf_cvc_cbp varchar(20); coo varchar(10)"

// The first columns shared by every document line, up to `Converte`.
#define ZIVARA_LINE_START                                                                                                \
    "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); PrecoVenda double(16,4); "              \
    "CodigoFornecedor varchar(22); ICMS double(16,4); IcmsSubstituicao double(16,4); Mva double(16,4); "             \
    "LucroPresumido double(16,4); IPI double(16,4); VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); "   \
    "VlDesconto double(16,4); Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); "                \
    "SitTrib varchar(4); Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "  \
    "Detalhada blob; Empresa varchar(15); Tipo varchar(1); Converte varchar(1); "

// The fiscal-printer data of an item line.
#define ZIVARA_ITEM_PRINTER_COLUMNS                                                                                      \
    "totalizador varchar(7); indicador_cancelado varchar(1); qtd_cancelado double(10,2); valor_cancelado double(10,2); " \
    "canc_acres_item double(10,2); indic_arrend_truc varchar(1); indic_producao varchar(1); mesaorigem varchar(4)"

// A service line: times, measures and unit price after `Converte`.
#define ZIVARA_SERVICE_LINE                                                                                              \
    ZIVARA_LINE_START                                                                                                    \
    "InicioServico datetime; TerminoServico datetime; Altura double(16,4); Largura double(16,4); "                    \
    "MetroQuadrado double(12,4); PrecoUnitario double(12,4); Lote varchar(10); Data date; Natureza varchar(5); "      \
    "EmpresaBaixa varchar(15); ClassificacaoFiscal varchar(10); ReducaoBase double(16,4); Contagem varchar(1)"

// A line table is read by date, and by product over a period.
const std::vector<IndexSpec> kLineIndexes = {{QStringLiteral("NumEmp"), QStringLiteral("Numero,Empresa")},
                                             {QStringLiteral("Data"), QStringLiteral("Data")},
                                             {QStringLiteral("CodData"), QStringLiteral("Codigo,Data")}};

const char* const kServiceHeader = ZIVARA_HEADER_START
    "PrevisaoServico datetime; ConclusaoServico datetime; CupomFiscal varchar(10); DefeitoReclamado varchar(50); "
    "Serie varchar(5); Natureza varchar(5); TipoServico varchar(20); Operador varchar(40); Destinatario varchar(60); "
    "Km int; Emissao datetime; " ZIVARA_PRINTER_COLUMNS;

} // namespace

// A document without an issue time takes that of its cash-book row: the
// first 14 characters of the cash-book document are the document number.
// Always on the network table, whichever side was built. Nothing is updated
// when every sale has one (most databases); the join reads the cash book
// once and finds each sale by its company and number, never the cash book
// once per sale.
void fillSaleIssueTimes(BuildContext& ctx)
{
    if (!ctx.networkTablesExist({QStringLiteral("venda"), QStringLiteral("caixa")}))
        return;
    db::Query q(&ctx.hub.ZivaraRede);
    if (q.open(QStringLiteral("select 1 from venda where emissao is null limit 1")) && q.isEmpty())
        return;
    ctx.hub.sql().ExecNetworkSql(QStringLiteral(
        "update caixa straight_join venda on venda.empresa=caixa.empresa and venda.numero=substring(caixa.documento,1,14) "
        "set venda.emissao=caixa.datahoraemissao where venda.emissao is null"));
}

void registerCommercialTables(TableCatalog& catalog)
{
    // Headers.
    catalog.add({.registryName = QStringLiteral("venda"),
                 .table = QStringLiteral("venda"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(ZIVARA_HEADER_START
                                           "CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); "
                                           "operador varchar(40); emissao datetime; destinatario varchar(60); " ZIVARA_PRINTER_COLUMNS),
                 .indexes = {{QStringLiteral("EmpNum"), QStringLiteral("Empresa,Numero")},
                             {QStringLiteral("EmpNF"), QStringLiteral("Empresa,NF")},
                             {QStringLiteral("Data"), QStringLiteral("Data")},
                             {QStringLiteral("CliData"), QStringLiteral("Cliente,Data")},
                             // The restaurant's search for a reusable empty sale: no
                             // plate and no total, so the tables' sales and the till's
                             // are left out by the index itself.
                             {QStringLiteral("PlacaTotal"), QStringLiteral("Placa,Total")}},
                 .after = fillSaleIssueTimes});
    for (const QString& name : {QStringLiteral("os"), QStringLiteral("dav")})
        catalog.add({.registryName = name,
                     .table = name,
                     .selector = QStringLiteral("*"),
                     .columns = QString::fromLatin1(kServiceHeader),
                     .indexes = {{QStringLiteral("empnum"), QStringLiteral("Empresa,Numero")},
                                 {QStringLiteral("EmpNF"), QStringLiteral("Empresa,NF")},
                                 {QStringLiteral("Data"), QStringLiteral("Data")}}});
    catalog.add({.registryName = QStringLiteral("tmp\\venda"),
                 .table = QStringLiteral("venda"),
                 .selector = QStringLiteral("Tmp"),
                 .columns = QStringLiteral(ZIVARA_HEADER_START
                                           "CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); "
                                           "Destinatario varchar(60); operador varchar(40); emissao datetime")});

    // Lines.
    catalog.add({.registryName = QStringLiteral("vendadet"),
                 .table = QStringLiteral("vendadet"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(ZIVARA_LINE_START
                                           "Lote varchar(10); Data date; Natureza varchar(5); EmpresaBaixa varchar(15); "
                                           "ClassificacaoFiscal varchar(10); ReducaoBase double(16,4); prazo datetime; "
                                           "Contagem varchar(1); " ZIVARA_ITEM_PRINTER_COLUMNS),
                 .indexes = kLineIndexes});
    // The documents that came in as new from another installation's
    // package (a head office's, a branch's, a capture): only these, or a
    // copy equal to the one received, may be replaced by a later package.
    catalog.add({.registryName = QStringLiteral("docrecebido"),
                 .table = QStringLiteral("docrecebido"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral("Recno int; Tabela varchar(15); Empresa varchar(15); Numero varchar(15)"),
                 .indexes = {{QStringLiteral("TabEmpNum"), QStringLiteral("Tabela,Empresa,Numero")}}});
    catalog.add({.registryName = QStringLiteral("osdet"),
                 .table = QStringLiteral("osdet"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(ZIVARA_SERVICE_LINE "; " ZIVARA_ITEM_PRINTER_COLUMNS),
                 .indexes = kLineIndexes});
    catalog.add({.registryName = QStringLiteral("davdet"),
                 .table = QStringLiteral("davdet"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(ZIVARA_SERVICE_LINE),
                 .indexes = kLineIndexes});

    // The lines of one document prepared for printing.
    catalog.add({.registryName = QStringLiteral("tmp\\detalhe"),
                 .table = QStringLiteral("detalhe"),
                 .selector = QStringLiteral("Tmp"),
                 .columns = QStringLiteral(
                     "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(22); PrecoVenda double(16,4); "
                     "PrecoUnitario double(16,4); ICMS double(16,4); IPI double(16,4); VLIPI double(16,4); Qtde double(16,4); "
                     "Desconto double(16,4); Acrescimo double(16,4); mva double(16,4); Total double(16,4); SitTrib varchar(4); "
                     "Unidade varchar(3); ClassificacaoFiscal varchar(15); Detalhada blob; Descricao varchar(80); "
                     "CodigoFornecedor varchar(22); ReducaoBase double(16,4); Lote varchar(10); Local varchar(15); "
                     "Fantasia varchar(70); extra1 varchar(70); extra2 varchar(70)")});
}

} // namespace data
