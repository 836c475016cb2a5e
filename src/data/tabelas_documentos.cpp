// Table definitions: documents, history twins and production.
#include "data/tabledef.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/cfg.h"
#include <QDate>

namespace data {

namespace {

// The counters row: the current two-digit year and the first two counters
// at zero, the others empty.
void addCounterRow(BuildContext& ctx)
{
    // The date comes from the settings as text, day first. Text that does not match the pattern,
    // an empty one included, gives an invalid date instead of an error, which the next test
    // catches.
    QDate today = QDate::fromString(shell::cfg::get(ctx.hub.settings, shell::cfg::DataDisplay), QStringLiteral("dd/MM/yyyy"));
    // Without a usable date in the settings the clock of this machine decides the year, so the row
    // is never written with a year taken from an invalid date.
    if (!today.isValid())
        today = QDate::currentDate();
    // Taking the last two characters keeps a leading zero: 2005 gives "05", where a remainder by
    // 100 would give "5". The result fills the two characters of AnoAtual exactly.
    const QString year = QString::number(today.year()).right(2);
    // The values follow the order of the column names, so a counter added to one list needs its
    // place in the other. All are passed as text, the numbers too.
    ctx.insertRowsIfEmpty(QStringLiteral("AnoAtual,NumDocumento,NumNotaFiscal"), {{year, QStringLiteral("0"), QStringLiteral("0")}});
}

// Production items: lines without a number go, the old kinds "2" and "0"
// become "Z" and "3". Always on the network table, whichever side was built.
void cleanProductionItems(BuildContext& ctx)
{
    // The delete comes first so that the updates have fewer lines to visit. It matches an empty
    // text; a null Numero is not equal to '' in SQL and such a line stays. The statements go
    // through the hub and not through ctx.exec, which is what ties them to the network table
    // although produtos is registered with the selector "*".
    ctx.hub.sql().ExecNetworkSql(QStringLiteral("delete from produtos where Numero=''"));
    // The two kind changes do not feed each other: neither "Z" nor "3" is an old kind that a
    // statement here looks for. They can therefore run in either order, and running them again at
    // a later build finds nothing left to change.
    ctx.hub.sql().ExecNetworkSql(QStringLiteral("update produtos Set Tipo='Z' where Tipo='2'"));
    // After this line "3" covers both the lines that had it before and those that had "0"; the two
    // can no longer be told apart.
    ctx.hub.sql().ExecNetworkSql(QStringLiteral("update produtos Set Tipo='3' where Tipo='0'"));
}

// Raw materials: lines without a number go, the old kind "2" becomes "Z".
void cleanRawMaterials(BuildContext& ctx)
{
    // Same rule as for the production items: an empty text goes, a null stays. The deleted lines
    // are not copied to matphst by this step.
    ctx.hub.sql().ExecNetworkSql(QStringLiteral("delete from matprima where Numero=''"));
    // Unlike in produtos, a kind "0" is left alone here. Code that compares the kinds of the two
    // tables must not expect "0" to have become "3" in both.
    ctx.hub.sql().ExecNetworkSql(QStringLiteral("update matprima Set Tipo='Z' where Tipo='2'"));
}

} // namespace

// Each definition is written with named fields. C++ requires them in the order in which TableDef
// declares them, so a field added to an entry goes in its declared place and not simply at the
// end; fields left out keep their defaults. The steps named in .after are passed as functions and
// are not called here. A history table repeats its column text instead of sharing it, so a column
// added to a live table has to be added to its twin by hand.
void registerDocumentTables(TableCatalog& catalog)
{
    // Counter notes and pre-sales.
    catalog.add({.registryName = QStringLiteral("transito"),
                 .table = QStringLiteral("transito"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
                              "Total double(16,4); Origem varchar(1); Empresa varchar(15); Forma2 .. Forma4 varchar(30); "
                              "Pagamento1 .. Pagamento4 double(16,4); Data2 .. Data4 date; Q2 .. Q4 int; Banco varchar(15); "
                              "Agencia varchar(15); NumeroCheque int; NumeroCartao varchar(30); DescontoTotal double(16,4); "
                              "Observacoes varchar(80); TipoVenda varchar(20); Desconto double(16,4); FormaPagamento blob; "
                              "P1 .. P10 int; CupomFiscal varchar(10)")});
    // Numero and Empresa have the same types as in transito, so a line can carry the number and
    // company of its note in full. Discount, surcharge and commission are each held twice, once
    // under the plain name and once with the prefix Vl, and code that changes one has to keep the
    // other in step.
    catalog.add({.registryName = QStringLiteral("ittrans"),
                 .table = QStringLiteral("ittrans"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(70); "
                              "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); Qtde double(16,4); "
                              "Total double(16,4); Unidade varchar(3); Desconto double(16,4); VlDesconto double(16,4); "
                              "Acrescimo double(16,4); VlAcrescimo double(16,4); SitTrib varchar(4); Comissao double(16,4); "
                              "VlComissao double(16,4); Vendedor varchar(40); Checado varchar(2); TipoProduto varchar(1); "
                              "TipoPreco varchar(1); EmpresaBaixa varchar(15); FormaPagamento varchar(30); "
                              "Empresa varchar(15); ClassificacaoFiscal varchar(10); BaseReducao double(16,4); Detalhada blob; "
                              "Relacao double(16,4)")});
    // A shorter form of transito: its ten columns all exist there with the same types, so values
    // can pass between the two tables without being cut. What transito adds, such as the payment
    // parts and the cheque fields, has no place here.
    catalog.add({.registryName = QStringLiteral("pv"),
                 .table = QStringLiteral("pv"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
                              "Total double(16,4); Empresa varchar(15); DescontoTotal double(16,4); FormaPagamento blob; "
                              "CupomFiscal varchar(10)")});
    // Stands to pv as ittrans stands to transito, and its columns all occur in ittrans with the
    // same types. Of discount and surcharge it keeps just VlDesconto and VlAcrescimo, so the plain
    // Desconto and Acrescimo of an ittrans line cannot be stored here.
    catalog.add({.registryName = QStringLiteral("pvdet"),
                 .table = QStringLiteral("pvdet"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(70); "
                              "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); Qtde double(16,4); "
                              "Total double(16,4); Unidade varchar(3); VlDesconto double(16,4); VlAcrescimo double(16,4); "
                              "SitTrib varchar(4); Vendedor varchar(40); Empresa varchar(15); ClassificacaoFiscal varchar(10); "
                              "BaseReducao double(16,4)")});
    // The only builder that shows no progress.
    catalog.add({.registryName = QStringLiteral("envelope"),
                 .table = QStringLiteral("envelope"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero int; Usado varchar(1); NumeroOrcamento varchar(15); NumeroVenda varchar(15)"),
                 .progress = false});

    // The single row of document counters.
    catalog.add({.registryName = QStringLiteral("contador"),
                 .table = QStringLiteral("contador"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; AnoAtual varchar(2); NumDocumento int; NumNotaFiscal int; NumNotaFiscalServico int; "
                              "OS int; Venda int; VendaConsignada int; VendaCancelada int; Compra int; "
                              "CompraConsignada int(0); Orcamento int; PrePedido int; EntradaInterna int; Saidainterna int; "
                              "Pedido int; PreVendaPaf int; DavPaf int; PedidoFornecedor int; DevolucaoFornecedor int; "
                              "DevolucaoCliente int; DevolucaoConsignacao int; Expedicao int; Tef int; Cobranca int; "
                              "Producao int; Atendimento int; Devezi int; Seletor int; Consumo int; ProducaoOrcamento int; "
                              "Bens int; estoque int; Atendido int; Pendente int; ClienteAtendendo int; ServicoAtendendo int"),
                 .after = addCounterRow});

    // History twins of the documents.
    catalog.add({.registryName = QStringLiteral("movihst"),
                 .table = QStringLiteral("movihst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
                              "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
                              "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
                              "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
                              "CupomFiscal varchar(10); Serie varchar(5); Natureza varchar(5); Operador varchar(40); "
                              "Destinatario varchar(60); Emissao datetime; NumeroFabricacao varchar(20); "
                              "Numero_Usuario varchar(20); mf_adicional varchar(1); Modelo_Ecf varchar(20); "
                              "ccf_cvc_cbp varchar(20); coo varchar(10)"),
                 .indexes = {{QStringLiteral("EmpNum"), QStringLiteral("Empresa,Numero")}, {QStringLiteral("EmpNF"), QStringLiteral("Empresa,NF")}},
                 .after = fillSaleIssueTimes});
    // The index starts with Numero, while those of movihst start with Empresa. A search by number
    // alone can therefore use this index, and one by company alone cannot, because an index serves
    // searches from its first column on. Descricao takes 80 characters, ten more than in ittrans
    // and pvdet.
    catalog.add({.registryName = QStringLiteral("dethst"),
                 .table = QStringLiteral("dethst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
                              "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
                              "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
                              "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
                              "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
                              "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
                              "Detalhada blob; Empresa varchar(15); Tipo varchar(1); Converte varchar(1); Lote varchar(10); "
                              "Data date; Natureza varchar(5); EmpresaBaixa varchar(15); ClassificacaoFiscal varchar(10); "
                              "ReducaoBase double(16,4); prazo datetime; Contagem varchar(1); totalizador varchar(7); "
                              "indicador_cancelado varchar(1); qtd_cancelado double(10,2); valor_cancelado double(10,2); "
                              "canc_acres_item double(10,2); indic_arrend_truc varchar(1); indic_producao varchar(1); "
                              "mesaorigem varchar(4)"),
                 .indexes = {{QStringLiteral("NumEmp"), QStringLiteral("Numero,Empresa")}}});
    // Holds all the columns of movihst and five more: PrevisaoServico, ConclusaoServico,
    // DefeitoReclamado, TipoServico and Km. A column added to one of the two usually has to be
    // considered for the other. The index names are the same as in movihst, which is allowed
    // because they count per table. It has an Emissao column too, but no step after the build.
    catalog.add({.registryName = QStringLiteral("oshst"),
                 .table = QStringLiteral("oshst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Cliente varchar(60); Data date; Vendedor varchar(40); "
                              "Total double(16,4); Tipo varchar(1); Empresa varchar(15); DescontoTotal double(14,4); "
                              "AcrescimoTotal double(14,4); NF varchar(25); Observacao blob; Comissao double(6,2); "
                              "VlComissao double(12,4); Placa varchar(25); Frete double(14,4); IcmsFrete double(10,4); "
                              "PrevisaoServico datetime; ConclusaoServico datetime; CupomFiscal varchar(10); "
                              "DefeitoReclamado varchar(50); Serie varchar(5); Natureza varchar(5); TipoServico varchar(20); "
                              "Operador varchar(40); Destinatario varchar(60); Km int; Emissao datetime; "
                              "NumeroFabricacao varchar(20); Numero_Usuario varchar(20); mf_adicional varchar(1); "
                              "Modelo_Ecf varchar(20); ccf_cvc_cbp varchar(20); coo varchar(10)"),
                 .indexes = {{QStringLiteral("EmpNum"), QStringLiteral("Empresa,Numero")}, {QStringLiteral("EmpNF"), QStringLiteral("Empresa,NF")}}});
    // Close to dethst but not equal. It adds the start and end of the service, the measures
    // Altura, Largura and MetroQuadrado, and PrecoUnitario; it lacks prazo. Lote and Converte also
    // stand in the opposite order, so code serving both tables must address the columns by name
    // and must not ask this one for prazo.
    catalog.add({.registryName = QStringLiteral("osdethst"),
                 .table = QStringLiteral("osdethst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Numero varchar(15); Codigo varchar(11); Descricao varchar(80); "
                              "PrecoVenda double(16,4); CodigoFornecedor varchar(22); ICMS double(16,4); "
                              "IcmsSubstituicao double(16,4); Mva double(16,4); LucroPresumido double(16,4); IPI double(16,4); "
                              "VLIPI double(16,4); Qtde double(16,4); Desconto double(16,4); VlDesconto double(16,4); "
                              "Acrescimo double(16,4); VlAcrescimo double(16,4); Total double(16,4); SitTrib varchar(4); "
                              "Unidade varchar(3); Vendedor varchar(40); Comissao double(16,4); VlComissao double(16,4); "
                              "Detalhada blob; Empresa varchar(15); Tipo varchar(1); InicioServico datetime; "
                              "TerminoServico datetime; Altura double(16,4); Largura double(16,4); MetroQuadrado double(16,4); "
                              "PrecoUnitario double(16,4); Lote varchar(10); Converte varchar(1); Data date; "
                              "Natureza varchar(5); EmpresaBaixa varchar(15); ClassificacaoFiscal varchar(10); "
                              "ReducaoBase double(16,4); Contagem varchar(1); totalizador varchar(7); "
                              "indicador_cancelado varchar(1); qtd_cancelado double(10,2); valor_cancelado double(10,2); "
                              "canc_acres_item double(10,2); indic_arrend_truc varchar(1); indic_producao varchar(1); "
                              "mesaorigem varchar(4)"),
                 .indexes = {{QStringLiteral("NumEmp"), QStringLiteral("Numero,Empresa")}}});

    // Production.
    catalog.add({.registryName = QStringLiteral("produtos"),
                 .table = QStringLiteral("produtos"),
                 .selector = QStringLiteral("*"),
                 .columns = QStringLiteral(
                              "Recno int; Item varchar(6); Empresa varchar(15); Numero varchar(15); Tipo varchar(1); "
                              "Data date; Codigo varchar(11); Descricao varchar(80); Detalhada blob; Unidade varchar(3); "
                              "Qtde double(16,4); QtdeUn double(16,4); Altura double(16,4); Largura double(16,4); "
                              "DataEntrega datetime; DataConclusao datetime; ProducaoHora double(16,4); Ipi double(16,4); "
                              "Icms double(16,4); PrecoVenda double(16,4); PrecoCusto double(16,4); Desconto double(16,4); "
                              "Acrescimo double(16,4); Total double(16,4); Caracteristica01 .. Caracteristica12 varchar(20); "
                              "Marca varchar(1); Vendedor varchar(40); CodigoFornecedor varchar(22); VLIPI double(16,4); "
                              "VlDesconto double(16,4); VlAcrescimo double(16,4); Comissao double(16,4); "
                              "VlComissao double(16,4); IcmsSubstituicao double(16,4); Mva double(16,4); "
                              "LucroPresumido double(16,4); Lote varchar(10); Natureza varchar(5); SitTrib varchar(4); "
                              "EmpresaBaixa varchar(15); ReducaoBase double(16,4); FotoProduto longblob; "
                              "CaminhoFoto varchar(150); ClassificacaoFiscal varchar(10)"),
                 .indexes = {{QStringLiteral("empnum"), QStringLiteral("Empresa,Numero")}},
                 .after = cleanProductionItems});
    // Sequencia and Item are texts of six characters, so they sort as text: "10" comes before "9"
    // unless the numbers are padded. The cleaning step removes lines with an empty Numero at the
    // build, so a line meant to last needs its number by then.
    catalog.add({.registryName = QStringLiteral("matprima"),
                 .table = QStringLiteral("matprima"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Sequencia varchar(6); Item varchar(6); Tipo varchar(1); Empresa varchar(15); "
                              "Numero varchar(15); CodigoRelacao varchar(11); Codigo varchar(11); Data date; "
                              "Descricao varchar(80); Unidade varchar(3); Qtde double(16,4); QtdeUnitaria double(16,4); "
                              "PrecoVenda double(16,4); PrecoUnitario double(16,4); Altura double(16,4); Largura double(16,4); "
                              "MetroQuadrado double(12,4); Observacao blob; Total double(16,4); EmpresaBaixa varchar(15); "
                              "DataConclusao datetime; Vendedor varchar(40); Operador varchar(40); Datahoraalteracao datetime; "
                              "Contagem varchar(1)"),
                 .indexes = {{QStringLiteral("empnum"), QStringLiteral("Empresa,Numero")}},
                 .after = cleanRawMaterials});
    // Differs from matprima in two ways: it has no Contagem, and DataConclusao stands before
    // EmpresaBaixa. A copy by position would put a company into the date column, so rows have to
    // be moved by column name with Contagem left out. No cleaning step runs here, so a kind "2"
    // already in the history is not turned into "Z".
    catalog.add({.registryName = QStringLiteral("matphst"),
                 .table = QStringLiteral("matphst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Sequencia varchar(6); Item varchar(6); Tipo varchar(1); Empresa varchar(15); "
                              "Numero varchar(15); CodigoRelacao varchar(11); Codigo varchar(11); Data date; "
                              "Descricao varchar(80); Unidade varchar(3); Qtde double(16,4); QtdeUnitaria double(16,4); "
                              "PrecoVenda double(16,4); PrecoUnitario double(16,4); Altura double(16,4); Largura double(16,4); "
                              "MetroQuadrado double(12,4); Observacao blob; Total double(16,4); DataConclusao datetime; "
                              "EmpresaBaixa varchar(15); Vendedor varchar(40); Operador varchar(40); "
                              "Datahoraalteracao datetime"),
                 .indexes = {{QStringLiteral("EmpNum"), QStringLiteral("Empresa,Numero")}}});
    // Operador takes 20 characters here but 40 in matprima, so a longer name does not fit when it
    // is carried over. The table has no index of its own, although it holds the Empresa and Numero
    // by which the other production tables are indexed.
    catalog.add({.registryName = QStringLiteral("processo"),
                 .table = QStringLiteral("processo"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); Atividade varchar(30); "
                              "Maquina varchar(30); Operador varchar(20); Previsao datetime; Inicio datetime; Fim datetime; "
                              "Observacao blob; Qtde double(16,4)")});
    // The history of the process steps has the same columns.
    catalog.add({.registryName = QStringLiteral("prochst"),
                 .table = QStringLiteral("prochst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Numero varchar(15); Codigo varchar(11); Atividade varchar(30); "
                              "Maquina varchar(30); Operador varchar(20); Previsao datetime; Inicio datetime; Fim datetime; "
                              "Observacao blob; Qtde double(16,4)")});
    // A row ties two codes together, CodigoProduto and Codigo, with one quantity. Both have 11
    // characters like the Codigo of the document lines, so a code from there fits either column.
    catalog.add({.registryName = QStringLiteral("kitprima"),
                 .table = QStringLiteral("kitprima"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); CodigoProduto varchar(11); Codigo varchar(11); "
                              "Descricao varchar(80); Qtde double(16,4); EmpresaBaixa varchar(15); PrecoCusto double(16,4)")});
    // CodigoProduto takes 60 characters here against 11 in kitprima, so a value from this table
    // may not fit there. KitQtde is a whole number, unlike the Qtde columns with four decimals, so
    // a fraction such as 0.5 cannot be kept. The index is not unique by its name or columns alone:
    // several rows may be meant to share one KitCodigo, told apart by Sequencia.
    catalog.add({.registryName = QStringLiteral("kit"),
                 .table = QStringLiteral("kit"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; KitCodigo varchar(10); CodigoProduto varchar(60); KitQtde int; "
                              "TipoPreco varchar(30); Descricao varchar(30); Valor double(16,4); Empresa varchar(15); "
                              "Sequencia varchar(10)"),
                 .indexes = {{QStringLiteral("kitcodigo"), QStringLiteral("KitCodigo")}}});
    // Two separate indexes, one on the record number and one on the code. They name the columns in
    // lower case, which works because MySQL compares column names without regard to case.
    // Fornecedor and Data are in neither index, so a search by supplier or date reads the whole
    // table.
    catalog.add({.registryName = QStringLiteral("cotacao"),
                 .table = QStringLiteral("cotacao"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Codigo varchar(11); Fornecedor varchar(60); Data date; Peso double(16,4); "
                              "PrecoVenda double(16,4); Nota varchar(10); Tamanho varchar(10); PrecoTonelada double(16,4); "
                              "Qtde double(16,4); CustoLiquido double(16,4); CustoBruto double(16,4)"),
                 .indexes = {{QStringLiteral("codrec"), QStringLiteral("recno")}, {QStringLiteral("codigo"), QStringLiteral("codigo")}}});
    // Despite its name the first index covers Empresa, Codigo and Lote, and NumeroSerie is not in
    // it. It serves searches by company, by company and code, or by all three, but not by lot
    // alone. The expiry date has an index of its own because it is not part of the first one, so
    // finding what expires before a given day does not need a company or a code.
    catalog.add({.registryName = QStringLiteral("validade"),
                 .table = QStringLiteral("validade"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Codigo varchar(11); NumeroSerie varchar(22); Lote varchar(10); "
                              "Validade date; Saldo double(16,4)"),
                 .indexes = {{QStringLiteral("EmpNumeroCodigo"), QStringLiteral("Empresa,Codigo,Lote")},
                             {QStringLiteral("Validade"), QStringLiteral("Validade")}}});
}

} // namespace data
