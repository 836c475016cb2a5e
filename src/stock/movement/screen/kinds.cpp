/*
 * Describes each kind of stock document as one row of a constant table and answers questions from
 * it. A button name leads to a kind through kindOfButton, and the kind to its row through kindRow.
 * The right cells of a row are short texts, a right's name with an optional leading mark, which
 * grants weighs against the workstation, the edition and the user. kindRightKeys reads the same
 * cells to list the rights by name, so both must treat the marks alike. kindEntries stands apart:
 * it picks a kind's entries out of lines tagged with the kind's name.
 */
#include "stock/movement/screen/kinds.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include <QSet>

namespace stock::internal {

namespace {

// Captions and validation names that several rows share, so that one change reaches them all. Rows
// with a wording of their own, such as the one for Kind::Orcamento, write it in place.
constexpr const char* kCliente = "Cliente [ F3 ]";
constexpr const char* kFornecedor = "Fornecedor [ F3 ]";
constexpr const char* kVendaCliente = "VendaClienteValidate";
constexpr const char* kCompraFornecedor = "CompraFornecedorValidate";

}  // namespace

// clang-format off
const std::vector<KindRow>& kindTable()
{
    //   kind, option, name, view right, side label, caption,
    //   Excluir, Incluir, Historico, PreviewGeral, alter, price, date, all dates,
    //   delete key, cancel key, cancel hint, ComoPagar, Converter, receipt,
    //   customer label, customer validation, header fields, item fields, buttons, item order
    static const std::vector<KindRow> table = {
        {Kind::Venda, "CkVenda", "Venda", "VendaVer", "VENDAS", "Venda de Produtos (Qtde Itens=",
         "!VendaExcluir", "#VendaIncluir", "vendahistorico", "~vendaImprimir", "!vendaalterar", "VendaValor", "VendaMudaAntigo", "vendaretroativo",
         "VendaExcluir", "!vendacancelar", "Cancelar Venda", "#*", "!*", "R",
         kCliente, kVendaCliente, "CUPOMFISCAL;SERIE;PLACA",
         "Lote?;ReducaoBase;Natureza?;Icms;SitTrib;Ipi;Vendedor;ST;COM", "BtSerie;BtValidade", ""},
        {Kind::Compra, "CkCompra", "Compra", "compraver", "COMPRAS", "Compra de Produtos (Qtde Itens=",
         "compraexcluir", "compraincluir", "CompraHistorico", "compraimprimir", "compraalterar", "compravalor", "compramudaantigo", "=",
         "CompraExcluir", "", "=", "*", "", "H",
         kFornecedor, kCompraFornecedor, "SERIE;PLACA",
         "ReducaoBase;SitTrib;Natureza?;Ipi;VlIpi;Lote;IcmsSubstituicao;mva;Icms",
         "BtSerie;BtEtiqueta;CalcularPreco;BtValidade;Kit;Transfere;$FRETE", "Recno"},
        {Kind::OS, "CkOS", "O.S.", "OsVer", "SERVIÇO", "Ordem de Serviço (Qtde Itens=",
         "!osexcluir", "!osincluir", "*", "!osimprimir", "!osalterar", "osalteravalor", "osmudaantigo", "osretroativo",
         "OsExcluir", "!oscancelar", "Cancelar Ordem de Serviço", "!*", "", "R",
         kCliente, kVendaCliente, "SERIE;CUPOMFISCAL;PLACA",
         "ReducaoBase=% Iss;-Ipi;SitTrib=Trib;-Lote;-LucroPresumido;InicioServico=Inicio Serviço;TerminoServico=Fim Serviço;Vendedor;COM;Natureza?",
         "BtClonar!;$FRETE", ""},
        {Kind::Orcamento, "CkOrcamento", "Orçamento", "orcamentover", "ORÇAR", "Orçamento para Cliente (Qtde Itens=",
         "OrcamentoExcluir", "OrcamentoIncluir", "-", "!orcamentoimprimir", "OrcamentoAlterar", "orcamentovalor", "orcamentomudaantigo", "*",
         "OrcamentoExcluir", "", "=", "^orcamentolancarpagamento", "!orcamentoconverter", "!",
         "Cliente [ F3 ] Potencial [ F4 ]", kVendaCliente, "PLACA;NF",
         "Lote;SitTrib;Icms;Ipi;Vendedor=Comissionado [ F3 ];ClassificacaoFiscal;LucroPresumido=Ítem;-InicioServico;-TerminoServico;-EmpresaBaixa;Altura=Qtde Converter;COM",
         "BtClientePotencial;BtClonar;AtividadePotencial", "LucroPresumido"},
        {Kind::Expedicao, "CkExpedicao", "Expedição", "ExpedicaoVer", "EXPEDIR", "Expedição (Qtde Itens=",
         "expedicaoexcluir", "", "expedicaohistorico", "expedicaoimprimir", "expedicaoalterar", "", "=", "expedicaoretroativo",
         "ExpedicaoExcluir", "", "=", "", "", "H",
         "Cliente", "", "-NATUREZA;-TOTAL;PLACA",
         "-SitTrib;-Desconto;-Acrescimo;-PrecoVenda;-Total;LucroPresumido=Qtde Entregue", "", ""},
        {Kind::VendaCancelada, "CkVendaCancelada", "Cancelada", "canceladaver", "CANCEL", "Vendas Canceladas (Qtde Itens=",
         "canceladaexcluir", "", "*", "canceladaimprimir", "", "", "", "canceladaretroativo",
         "VendaExcluir", "", "=", "", "", "H",
         kCliente, kVendaCliente, "CUPOMFISCAL;SERIE;PLACA",
         "Lote?;Icms;SitTrib;Ipi;Vendedor;ST;COM", "-BtValidade", ""},
        {Kind::Pedido, "CkPedido", "Pedido Cliente", "PedidoVer", "PEDIDO", "Pedido de Cliente (Qtde Itens=",
         "!pedidoexcluir", "!pedidoincluir", "pedidohistorico", "pedidoimprimir", "!pedidoalterar", "pedidovalor", "pedidomudaantigo", "pedidoretroativo",
         "PedidoExcluir", "!pedidocancelar", "Cancelar Pedido de Cliente", "!*", "!*", "R",
         kCliente, kVendaCliente, "SERIE;CUPOMFISCAL;PLACA=Objeto",
         "Natureza?;ReducaoBase;ST;Lote?;Icms;SitTrib;Ipi;Vendedor;COM", "BtValidade", ""},
        {Kind::PedidoFornecedor, "CkPedidoFornecedor", "Pedido Fornec", "PedidoFornVer", "PED.FORN", "Pedido para Fornecedor (Qtde Itens=",
         "PedidoFornExcluir", "PedidoFornIncluir", "*", "PedidoFornImprimir", "pedidofornalterar", "pedidofornvalor", "pedidofornmudaantigo", "pedidofornretroativo",
         "PedidoFornExcluir", "", "=", "=", "*", "H",
         kFornecedor, kCompraFornecedor, "",
         "Ipi;Icms;ST-;Lote=Prazo", "BtClonar;$FRETE", ""},
        {Kind::PrePedido, "CkPrePedido", "Pré-Pedido", "prepedidover", "PRÉ-PEDIDO", "Pré-Pedido para Cliente (Qtde Itens=",
         "prepedidoexcluir", "!prepedidoincluir", "-", "!prepedidoimprimir", "!prepedidoalterar", "prepedidovalor", "prepedidodata", "=",
         "prepedidoexcluir", "!prepedidocancelar", "=", "!prepedidopagar", "*", "R",
         kCliente, kVendaCliente, "SERIE;PLACA;NF",
         "Lote=Prazo;ST-;SitTrib;Icms;Ipi;Natureza?;Vendedor;COM;LucroPresumido=Ítem", "", "LucroPresumido"},
        {Kind::EntradaInterno, "CkEntradaInterno", "Entrada Interna", "InternoEntVer", "INTERNO", "Entrada Interna (Qtde Itens=",
         "InternoEntExcluir", "InternoEntIncluir", "InternoEntHistorico", "InternoEntImprimir", "internoentalterar", "internoentvalor", "internoentmudaantigo", "internoentretroativo",
         "InternoEntExcluir", "", "=", "!*", "", "H",
         kFornecedor, kCompraFornecedor, "PLACA;SERIE",
         "Natureza?;Icms;Ipi;SitTrib;IcmsSubstituicao;mva", "BtSerie;Transfere;-Kit", ""},
        {Kind::SaidaInterno, "CkSaidaInterno", "Saída Interna", "InternoSaiVer", "INTERNO", "Saída Interna (Qtde Itens=",
         "InternoSaiExcluir", "InternoSaiIncluir", "InternoSaiHistorico", "InternoSaiImprimir", "internosaialterar", "internosaivalor", "internasaimudaantigo", "internosairetroativo",
         "InternoSaiExcluir", "InternaSaiCancelar", "Cancelar Saída Interna", "!*", "", "R",
         "Cliente [ F3 ] Destino", kVendaCliente, "SERIE;PLACA",
         "Natureza?;ST-;Icms;Ipi;SitTrib", "BtSerie;Transfere", ""},
        {Kind::DevolucaoFornecedor, "CkDevolucaoFornecedor", "Dev Fornec", "DevFornecedorVer", "DEVOLVE", "Devolução pro Fornecedor (Qtde Itens=",
         "DevFornecedorExcluir", "DevFornecedorIncluir", "DevFornecedorHistorico", "devfornecedorimprimir", "devfornecedoralterar", "*", "devfornecedormudaantigo", "devfornecedorretroativo",
         "DevFornecedorExcluir", "devfornecedorcancelar", "=", "*", "", "H",
         kFornecedor, kCompraFornecedor, "SERIE",
         "Lote?;ST-;Icms;Ipi;SitTrib;Natureza?;ReducaoBase", "$FRETE;BtValidade", ""},
        {Kind::CompraConsignada, "CkCompraConsignada", "Compra Consignada", "compraconsignadaver", "CONSIGNA", "Compra Consignada de Produtos (Qtde Itens=",
         "compraconsignadaexcluir", "compraconsignadaincluir", "*", "compraconsignadaimprimir", "compraconsignadaalterar", "compraconsignadavalor", "compraconsignadamudaantigo", "=",
         "compraconsignadaexcluir", "", "=", "*", "", "H",
         kFornecedor, kCompraFornecedor, "PLACA=Data Devolução",
         "Natureza?;Ipi;VlIpi;Lote;IcmsSubstituicao;mva;Icms", "$FRETE;BtValidade;-Kit", "Recno"},
        {Kind::DevolucaoConsignada, "CkDevolucaoConsignada", "Dev Venda Consignada", "DevConsignacaoVer", "DEVOLVE", "Devolução de Consignação (Qtde Itens=",
         "devconsignacaoexcluir", "DevConsignacaoIncluir", "*", "devconsignacaoimprimir", "devconsignacaoalterar", "devconsignacaovalor", "devconsignacaomudaantigo", "devconsignacaoretroativo",
         "devconsignacaoexcluir", "", "=", "", "*", "H",
         "Cliente", "VendaEmpresaValidate", "NATUREZA;NF;PLACA=Venda [F3]",
         "Descricao=Descrição Resumida do Produto;Icms;Ipi;ST-;Lote?", "", ""},
        {Kind::DevolucaoCliente, "CkDevolucaoCliente", "Devolução do Cliente", "DevClienteVer", "DEVOLVE", "Devolução do Cliente (Qtde Itens=",
         "DevClienteExcluir", "DevClienteIncluir", "DevClienteHistorico", "devclienteimprimir", "devclientealterar", "devclientevalor", "devclientemudaantigo", "devclienteretroativo",
         "DevClienteExcluir", "devclientecancelar", "=", "", "", "H",
         kCliente, kVendaCliente, "COMISSAO;VLCOMISSAO",
         "Lote?;ST-;Icms;Ipi;Vendedor;Comissao;VlComissao;SitTrib;Natureza?;ReducaoBase", "BtSerie;BtValidade", ""},
        {Kind::VendaConsignada, "CkVendaConsignada", "Consignação", "consignacaover", "CONSIGNA", "Venda Consignada de Produtos (Qtde Itens=",
         "consignacaoexcluir", "consignacaoincluir", "-", "consignacaoimprimir", "consignacaoalterar", "consignacaoalteravalor", "consignacaomudaantigo", "=",
         "VendaExcluir", "consignacaocancelar", "Cancelar Consignação", "*", "*", "R",
         kCliente, kVendaCliente, "destinatario=Devolução;NATUREZA;SERIE;PLACA",
         "Lote?;Vendedor;ST;Icms;SitTrib;Ipi;COM", "BtValidade;BtClonar", ""},
        {Kind::Frete, "CkFrete", "Frete/Remessa", "fretever", "FRETE", "Frete Sintegra (Qtde Itens=",
         "freteexcluir", "FreteIncluir", "*", "freteimprimir", "fretealterar", "fretevalor", "fretemudaantigo", "=",
         "freteexcluir", "", "=", "*", "", "H",
         kFornecedor, kCompraFornecedor, "SERIE;PLACA=1=CIF 2=FOB",
         "SitTrib;Natureza?;Icms", "-Kit", "Recno"},
        {Kind::Transporte, "CkTransporte", "Transportes", "transportesver", "TRANSPORTE", "Transportes (Qtde Itens=",
         "transportesexcluir", "transportesincluir", "*", "transportesimprimir", "transportesalterar", "transportesalteravalor", "transportesmudaantigo", "=",
         "transportesexcluir", "transportescancelar", "=", "*", "", "H",
         kCliente, kVendaCliente, "destinatario=Destinatário [ F3 ];SERIE=1=Cif 2=Fob 0=Out;PLACA=mm/s/ss/Conhec;CUPOMFISCAL=Modelo/Série NF",
         "SitTrib;Natureza?;Icms;ClassificacaoFiscal=Nota Fiscal", "-Kit", "Recno"},
        {Kind::Consumo, "CkConsumo", "Consumo", "consumover", "CONSUMO", "Consumo (Qtde Itens=",
         "consumoexcluir", "consumoincluir", "consumohistorico", "consumoImprimir", "consumoalterar", "consumovalor", "*", "consumoretroativo",
         "consumoexcluir", "", "=", "", "", "",
         "Cliente [ F3 ] Destino", kVendaCliente, "SERIE;PLACA",
         "Natureza?;ST-;Icms;SitTrib", "", ""},
    };
    // The table is built on the first call and lives until the program ends, so references to its
    // rows stay valid. Cells are matched to the fields of KindRow by position: one left out or
    // added in the middle shifts all that follow it. The first row has a second role, as the
    // fallback of kindRow.
    return table;
}
// clang-format on

const KindRow& kindRow(Kind kind)
{
    for (const KindRow& r : kindTable())
        if (r.kind == kind)
            return r;
    // A kind without a row gets the first one, Kind::Venda, so callers always receive a valid
    // reference. A new kind therefore needs its own row, or it would take on the captions and
    // rights of a sale.
    return kindTable().front();
}

// Finds the kind whose button name matches, ignoring case: "ckvenda" finds Kind::Venda.
std::optional<Kind> kindOfButton(const QString& button)
{
    for (const KindRow& r : kindTable())
        if (button.compare(QLatin1String(r.button), Qt::CaseInsensitive) == 0)
            return r.kind;
    // Unlike kindRow there is no fallback here, so the caller can tell a button that stands for no
    // kind.
    return std::nullopt;
}

// Has three answers: true or false when the cell decides, and nullopt when it leaves the matter to
// the caller. The order of the tests matters: the special cells first, then the mark, and the
// user's right last.
std::optional<bool> grants(shell::HubContext& hub, const QString& cell, const KindContext& where, bool* hidden)
{
    // Set before the first return, so a caller that passes hidden gets a value on every path. Only
    // "-" hides; an empty cell is refused as well but leaves hidden false.
    if (hidden)
        *hidden = cell == QLatin1String("-");
    // "=" is no refusal: the caller has to handle the empty result apart from false.
    if (cell == QLatin1String("="))
        return std::nullopt;
    // This also keeps empty text away from the look at the first character below, which needs at
    // least one.
    if (cell.isEmpty() || cell == QLatin1String("-"))
        return false;
    QString key = cell;
    bool refused = false;
    // Each mark names a place where the cell is refused: "!" a fiscal workstation, "#" a fiscal
    // workstation without the fiscal edition, "^" the fiscal edition and "~" the special edition.
    // So "#VendaIncluir" on a fiscal workstation is refused without the fiscal edition, and with
    // it goes on to the right VendaIncluir.
    switch (key.front().unicode()) {
    case '!': refused = where.fiscalWorkstation; break;
    case '#': refused = where.fiscalWorkstation && !where.fiscalEdition; break;
    case '^': refused = where.fiscalEdition; break;
    case '~': refused = where.specialEdition; break;
    default: break;
    }
    // One mark is taken off, so that "!VendaExcluir" is looked up as "VendaExcluir" and "!*"
    // becomes "*". The same four marks are stripped in kindRightKeys; a new one has to be added in
    // both places and in the switch above.
    if (QStringLiteral("!#^~").contains(key.front()))
        key.remove(0, 1);
    // The place counts before the user: a right the user holds does not lift this refusal.
    if (refused)
        return false;
    // "*" needs no right, so any user passes once the mark has let the cell through.
    return key == QLatin1String("*") || hub.rights().UserHasRight(key);
}

// Collects the names of the rights used in the table, without marks, in lower case, each once and
// sorted.
QStringList kindRightKeys()
{
    QSet<QString> keys;
    const auto add = [&](const char* cell) {
        QString k = QString::fromUtf8(cell);
        // The mark goes before the tests below, so that "!*" is recognised as "*" and not listed
        // as a right.
        if (!k.isEmpty() && QStringLiteral("!#^~").contains(k.front()))
            k.remove(0, 1);
        // Lower case makes spellings meet: "!VendaExcluir" and "VendaExcluir" in the sales row
        // both end as "vendaexcluir", and the set keeps one.
        if (!k.isEmpty() && k != QLatin1String("*") && k != QLatin1String("=") && k != QLatin1String("-"))
            keys.insert(k.toLower());
    };
    // Only cells that hold rights are listed; captions, hints and field lists stay out. A new
    // right column in KindRow has to be added here, or its names will be missing from the result.
    for (const KindRow& r : kindTable())
        for (const char* cell : {r.viewRight, r.excluir, r.incluir, r.historico, r.preview, r.alterar, r.valor, r.mudaAntigo,
                                 r.retroativo, r.deleteKey, r.cancelKey, r.pagamento, r.converter})
            add(cell);
    QStringList out(keys.begin(), keys.end());
    // A QSet has no fixed order, so sorting is what makes the result the same from run to run.
    out.sort();
    return out;
}

// Returns the names tagged for one kind, in the order of the lines and with duplicates kept. A
// kind that has no line gives an empty list.
QStringList kindEntries(const QStringList& configured, const QStringList& catalogue, const QString& kindName, bool fiscalOnly)
{
    // The choice is made for the whole list, not per kind: one configured line for any kind turns
    // the catalogue off, and a kind the configuration does not mention then gets nothing.
    const bool fromCatalogue = configured.isEmpty();
    const QStringList& lines = fromCatalogue ? catalogue : configured;
    // With the closing bracket and the space in the mark, "[Venda] " cannot match a line of a
    // longer kind name. For the kind "Venda", the line "[Venda] Cupom Fiscal" gives "Cupom
    // Fiscal". Case must match.
    const QString mark = QLatin1Char('[') + kindName + QStringLiteral("] ");
    QStringList out;
    for (const QString& line : lines) {
        if (!line.startsWith(mark))
            continue;
        const QString name = line.mid(mark.size());
        // The fiscal filter applies to the catalogue only; configured names pass as they are. The
        // search minds case, so a name with "fiscal" in lower case is dropped.
        if (fromCatalogue && fiscalOnly && !name.contains(QLatin1String("Fiscal")))
            continue;
        out << name;
    }
    return out;
}

}  // namespace stock::internal
