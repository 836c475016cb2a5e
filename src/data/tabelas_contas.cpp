// Table definitions: accounts, cost centres and finance work tables.
#include "data/tabledef.h"

namespace data {

namespace {


} // namespace

// Adds to the catalog the network tables for accounts and cost centres, then the scratch tables
// used for ledger, report and chart work. Each entry is filled by position: registry name, table
// name, selector, column list, indexes, and a last step that may be empty, so swapping two
// neighbouring strings still compiles. Network entries carry the selector Rede and a last step
// that seeds starting rows through the BuildContext it is given. Scratch entries carry Tmp, a
// registry name with the tmp prefix, and no last step. Cost centres are tied together by their
// descriptions as text, so a changed seed name must be changed in every list that repeats it.
void registerAccountTables(TableCatalog& catalog)
{
    // ---------------------------------------------------------- accounts and cost centres (network)
    catalog.add({QStringLiteral("conta"), QStringLiteral("conta"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; ClienteConta varchar(20); NomeBanco varchar(25); NumeroConta varchar(20); "
                                "Agencia varchar(20); Limite double(16,2); Tipo varchar(20); TipoConta varchar(2); "
                                "PodeRealizar varchar(1); NomeCedente varchar(60); CodigoCedente varchar(30); "
                                "DigitoCodigoCedente varchar(3); NossoNumero varchar(30); NossoNumeroProtesto varchar(30); "
                                "Carteira varchar(30); CarteiraProtesto varchar(30); CarteiraProtestoCodigo varchar(1); "
                                "JurosMora double(16,2); multa double(16,2); especie varchar(2); Convenio varchar(30); "
                                "ConvenioProtesto varchar(30); TipoInscricao varchar(1); NumeroLote int(0); aceite varchar(1); "
                                "Cip varchar(4); diasprotesto varchar(2); CpfCnpj varchar(20); SacadorAvalista varchar(60); "
                                "EmpresaAvalista varchar(60); DirecionamentoCobranca varchar(1); "
                                "ModalidadeCobrancaoutros varchar(3); ModalidadeCobrancaCedente varchar(3); "
                                "Empresa varchar(15)"),
                 {primaryKey(QStringLiteral("ClienteConta"))}, [](BuildContext& ctx) {
                     // The cash account.
                     ctx.insertRowsIfEmpty(QStringLiteral("clienteconta,tipo,limite"),
                                       {{QStringLiteral("CAIXA"), QStringLiteral("C"), QStringLiteral("0")}});
                 }});

    // The description itself is the primary key, so two principal centres can't share a name, and
    // a rename changes the key that other tables repeat as text. Names are limited to 30
    // characters, the width most of the work tables below give CustoPrincipal.
    catalog.add({QStringLiteral("ccustop"), QStringLiteral("ccustop"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; descricao varchar(30); Tipox varchar(1); Master varchar(15); Codigo varchar(15)"),
                 {primaryKey(QStringLiteral("Descricao"))}, [](BuildContext& ctx) {
                     // Each row gives its values in the order of the column list: description
                     // first, then tipox. Recno, Master and Codigo aren't named, so the seed gives
                     // them no value. Descriptions must stay distinct, as a repeated one would
                     // break the primary key. The first four rows are typed D, COMERCIAL and
                     // VENDAS R.
                     ctx.insertRowsIfEmpty(QStringLiteral("descricao,tipox"),
                                       {{QStringLiteral("ADMINISTRATIVO"), QStringLiteral("D")},
                                        {QStringLiteral("PESSOAL"), QStringLiteral("D")},
                                        {QStringLiteral("DESPESAS"), QStringLiteral("D")},
                                        {QStringLiteral("COMPRAS"), QStringLiteral("D")},
                                        {QStringLiteral("COMERCIAL"), QStringLiteral("R")},
                                        {QStringLiteral("VENDAS"), QStringLiteral("R")}});
                 }});

    // Same shape as ccustop but without Master: a secondary centre doesn't name its parent here.
    // The link is kept in prisec, which lets one secondary centre stand under several principal
    // ones.
    catalog.add({QStringLiteral("ccustos"), QStringLiteral("ccustos"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; descricao varchar(30); Tipox varchar(1); Codigo varchar(15)"),
                 {primaryKey(QStringLiteral("Descricao"))}, [](BuildContext& ctx) {
                     // COMPRA here and COMPRAS among the principal centres are two different
                     // texts, so a comparison never matches them. SERVICOS PRESTADOS is the one
                     // row typed A; code that tests tipox for D or R alone would pass over it.
                     ctx.insertRowsIfEmpty(QStringLiteral("descricao,tipox"),
                                       {{QStringLiteral("ALUGUEL"), QStringLiteral("D")},
                                        {QStringLiteral("COMPRA"), QStringLiteral("D")},
                                        {QStringLiteral("FRETE"), QStringLiteral("D")},
                                        {QStringLiteral("TELEFONE"), QStringLiteral("D")},
                                        {QStringLiteral("ELETRICIDADE"), QStringLiteral("D")},
                                        {QStringLiteral("FGTS"), QStringLiteral("D")},
                                        {QStringLiteral("INSS"), QStringLiteral("D")},
                                        {QStringLiteral("FERIAS"), QStringLiteral("D")},
                                        {QStringLiteral("SALARIO"), QStringLiteral("D")},
                                        {QStringLiteral("VENDA DE PRODUTOS"), QStringLiteral("R")},
                                        {QStringLiteral("SERVICOS PRESTADOS"), QStringLiteral("A")}});
                 }});

    // One row is one principal and secondary pair. Neither column is a primary key, because both
    // repeat: ADMINISTRATIVO appears in three of the seeded pairs. Each column has its own index,
    // so the pairs can be looked up from either side. No foreign key is declared, so renaming or
    // deleting a centre in ccustop or ccustos leaves its pairs here as they were.
    catalog.add({QStringLiteral("prisec"), QStringLiteral("prisec"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Principal varchar(30); Secundario varchar(30)"),
                 {indexOn(QStringLiteral("Principal"), QStringLiteral("Principal")),
                  indexOn(QStringLiteral("Secundario"), QStringLiteral("Secundario"))},
                 [](BuildContext& ctx) {
                     // Every name must be spelled exactly as in the two seeds above, since the
                     // text is the only link. Of the eleven secondary centres, nine get a pair;
                     // COMPRA and FRETE start without one, as do the principal centres DESPESAS
                     // and COMPRAS. The two sides of a pair may differ in type: SERVICOS PRESTADOS
                     // is A, its principal COMERCIAL is R.
                     ctx.insertRowsIfEmpty(QStringLiteral("Principal,Secundario"),
                                       {{QStringLiteral("ADMINISTRATIVO"), QStringLiteral("ALUGUEL")},
                                        {QStringLiteral("ADMINISTRATIVO"), QStringLiteral("TELEFONE")},
                                        {QStringLiteral("ADMINISTRATIVO"), QStringLiteral("ELETRICIDADE")},
                                        {QStringLiteral("PESSOAL"), QStringLiteral("FGTS")},
                                        {QStringLiteral("PESSOAL"), QStringLiteral("INSS")},
                                        {QStringLiteral("PESSOAL"), QStringLiteral("FERIAS")},
                                        {QStringLiteral("PESSOAL"), QStringLiteral("SALARIO")},
                                        {QStringLiteral("VENDAS"), QStringLiteral("VENDA DE PRODUTOS")},
                                        {QStringLiteral("COMERCIAL"), QStringLiteral("SERVICOS PRESTADOS")}});
                 }});

    // The occurrence types of the collection screens.
    catalog.add({QStringLiteral("taboco"), QStringLiteral("tabOco"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Ocorrencia varchar(40)"),
                 {indexOn(QStringLiteral("Ocorrencia"), QStringLiteral("Ocorrencia"))}, [](BuildContext& ctx) {
                     // The seed call takes a list of rows, each itself a list of values. With a
                     // single column, every text has to be wrapped in a list of its own, so the
                     // rows are built first from a flat list.
                     QList<QStringList> rows;
                     // The temporary list lives until the loop ends, so holding each text by
                     // reference is sound. A new text must fit the 40 characters of Ocorrencia;
                     // the longest now, TELEFONE NÃO PERTENCE AO DEVEDOR, takes 32. The accented
                     // letters come out right only if the compiler reads the source in the
                     // encoding it was saved in.
                     for (const QString& o :
                          {QStringLiteral("CARTA VOLTOU"), QStringLiteral("CARTEIRA EXTERNA"),
                           QStringLiteral("CLIENTE RETORNOU A LIGAÇÃO"), QStringLiteral("DEIXAMOS RECADO"),
                           QStringLiteral("DEVEDOR ALEGA"), QStringLiteral("DEVEDOR DESEMPREGADO"),
                           QStringLiteral("DEVEDOR PEDE PRAZO"), QStringLiteral("DEVEDOR PROPÕE"),
                           QStringLiteral("EMITIDA CARTA 1. AVISO"), QStringLiteral("EMITIDA CARTA 2. AVISO"),
                           QStringLiteral("EMITIDA CARTA 3. AVISO"), QStringLiteral("EMITIDA CARTA 4. AVISO"),
                           QStringLiteral("EMPRESA EM CONCORDATA"), QStringLiteral("EM NEGOCIAÇÃO"), QStringLiteral("JUDICIAL"),
                           QStringLiteral("NEGA DÉBITO"), QStringLiteral("NEGOCIADO"),
                           QStringLiteral("SEM PREVISÃO DE NEGOCIAÇÃO"), QStringLiteral("SEM CONTATO"),
                           QStringLiteral("TELEFONE FORA DE SERVIÇO"), QStringLiteral("TELEFONE NÃO ATENDE"),
                           QStringLiteral("TELEFONE NÃO PERTENCE AO DEVEDOR"), QStringLiteral("PAGAMENTO PARCIAL"),
                           QStringLiteral("PROPOSTA NEGADA"), QStringLiteral("TÍTULO PAGO"),
                           QStringLiteral("TÍTULO RENEGOCIADO")})
                         rows << QStringList{o};
                     // One column is named, so each row must hold exactly one value; Recno is
                     // given none.
                     ctx.insertRowsIfEmpty(QStringLiteral("Ocorrencia"), rows);
                 }});

    // ---------------------------------------------------------- ledger work tables (scratch)
    const QString tmp = QStringLiteral("Tmp");
    // By their names the day bands meet without overlapping: 15 days belongs to De8a15 and 16 to
    // De16a30. Amounts are double(14,4), ten digits before the point, while pagartmp below allows
    // twelve, so a very large amount can fit there and not here. DaTaVencimento and the
    // DataVencimento of the index are the same column, as MySQL ignores case in column names.
    catalog.add({QStringLiteral("tmp\\recpagtp"), QStringLiteral("recpagtp"), tmp,
                 QStringLiteral("Recno int; Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(30); "
                                "CustoPrincipal varchar(30); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
                                "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
                                "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); "
                                "NumeroDocumento varchar(30); TipoLancamento varchar(15); Conciliado varchar(3); "
                                "Telefone varchar(40); Endereco varchar(250); Ate7 double(14,4); De8a15 double(14,4); "
                                "De16a30 double(14,4); Maisde30 double(14,4); AVencer double(14,4); nf varchar(10)"),
                 {indexOn(QStringLiteral("Cliente"), QStringLiteral("Cliente")),
                  indexOn(QStringLiteral("CliData"), QStringLiteral("Cliente,DataVencimento"))},
                 {}});
    // The two empty braces are the index list and the last step, in that order. There is no
    // Empresa or Tipo column here, so rows of several companies, or of both types, can't be told
    // apart once they are in this table.
    catalog.add({QStringLiteral("tmp\\pagartmp"), QStringLiteral("pagartmp"), tmp,
                 QStringLiteral("Recno int; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(16,4); "
                                "DataPagamento date; ValorReal double(16,4); FormaPagamento varchar(30); Documento varchar(20); "
                                "ClienteConta varchar(20); NumeroDocumento varchar(30); Historico blob; Conciliado varchar(3); "
                                "CustoSecundario varchar(30); CustoPrincipal varchar(30); TipoLancamento varchar(15); "
                                "taxacartao double(16,4); nf varchar(10)"),
                 {}, {}});
    // The due date is indexed but isn't a key, so two instalments may fall on the same day. The
    // amount is held twice, as Valor and as ValorSemEncargos, and whoever changes one has to see
    // to the other.
    catalog.add({QStringLiteral("tmp\\parcela"), QStringLiteral("parcela"), tmp,
                 QStringLiteral("Recno int; Documento varchar(20); Vencimento date; Valor double(16,4); "
                                "ValorSemEncargos double(16,4); Cheque varchar(10); Banco varchar(20)"),
                 {indexOn(QStringLiteral("Vencimento"), QStringLiteral("Vencimento"))}, {}});
    // Repeats the columns of recpagtp, in the same order, up to Conciliado, but gives the cost
    // centres 40 characters instead of 30. A name of 35 characters fits here, yet would be refused
    // or cut by MySQL, depending on its mode, when copied to a 30-character column.
    catalog.add({QStringLiteral("tmp\\arqdistr"), QStringLiteral("arqdistr"), tmp,
                 QStringLiteral("Recno int; Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(40); "
                                "CustoPrincipal varchar(40); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
                                "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
                                "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); "
                                "NumeroDocumento varchar(30); TipoLancamento varchar(15); Conciliado varchar(3)"),
                 {}, {}});
    // Not to be confused with extrate further down, whose name differs by one letter and whose
    // columns are others. With no index and no key, a reader that depends on the order of the
    // rows, as a stored balance does, must ask for that order in its query.
    catalog.add({QStringLiteral("tmp\\extrat"), QStringLiteral("extrat"), tmp,
                 QStringLiteral("Recno int; Data date; CustoPrincipal varchar(30); CustoSecundario varchar(30); "
                                "Historico varchar(70); NumeroDocumento varchar(30); Entrada double(16,4); Saida double(16,4); "
                                "Valor double(16,4); Conciliado varchar(3); Saldo double(16,4)"),
                 {}, {}});
    // The text is the whole row and also its primary key, so each value can be present once and a
    // plain insert of a repeated one fails. MySQL limits a key in bytes, not characters: 200
    // characters can take 800 bytes in a four-byte character set, so check that limit before
    // widening the column.
    catalog.add({QStringLiteral("tmp\\marca"), QStringLiteral("marca"), tmp, QStringLiteral("Marca varchar(200)"),
                 {primaryKey(QStringLiteral("marca"))}, {}});
    catalog.add({QStringLiteral("tmp\\imptab"), QStringLiteral("imptab"), tmp,
                 QStringLiteral("Recno int; CustoSecundario1 .. CustoSecundario4 varchar(35)"), {}, {}});

    // ---------------------------------------------------------- finance report and chart work tables (scratch)
    // Field lists that were written with ";" between the fields are given
    // with commas, so that the index is made at all.
    catalog.add({QStringLiteral("tmp\\recetmp"), QStringLiteral("recetmp"), tmp,
                 QStringLiteral("Recno int; Tipo varchar(1); CustoSecundario varchar(30); CustoPrincipal varchar(30); "
                                "PrincipalSecundario varchar(60); Historico blob; FormaPagamento varchar(30); "
                                "Documento varchar(20); DataDocumento date; Cliente varchar(60); DaTaVencimento date; "
                                "ValorPrevisto double(16,4); DataPagamento date; ValorReal double(16,4); "
                                "ClienteConta varchar(20); NumeroDocumento varchar(30); TipoLancamento varchar(15); "
                                "AnoMes varchar(7); Data date; EntradaPrevista double(16,4); EntradaRealizada double(16,4); "
                                "SaidaPrevista double(16,4); SaidaRealizada double(16,4); SaldoPrevisto double(16,4); "
                                "SaldoData double(16,4); SaldoAcumulado double(16,4); MesAno varchar(7); Conciliado varchar(3); "
                                "DiasAtraso int; Multa double(16,4); Empresa varchar(15); Ate7 double(16,4); "
                                "De8a15 double(16,4); De16a30 double(16,4); Maisde30 double(16,4); AVencer double(16,4); "
                                "nf varchar(10); Codigo varchar(10)"),
                 {indexOn(QStringLiteral("PrincipalSecundario"), QStringLiteral("PrincipalSecundario")),
                  indexOn(QStringLiteral("AnoMes"), QStringLiteral("AnoMes")), indexOn(QStringLiteral("Data"), QStringLiteral("Data")),
                  indexOn(QStringLiteral("DataCliente"), QStringLiteral("Data,Cliente")),
                  indexOn(QStringLiteral("Cliente"), QStringLiteral("Cliente")),
                  indexOn(QStringLiteral("ClienteData"), QStringLiteral("Cliente,DataVencimento")),
                  indexOn(QStringLiteral("Custoprincipal"), QStringLiteral("CustoPrincipal")),
                  indexOn(QStringLiteral("ValorPrevisto"), QStringLiteral("ValorPrevisto"))},
                 {}});
    // PrincipalSecundario has room for two full 30-character names and nothing between them; a
    // separator only fits when the names are shorter. The index CustoPrincipal spans both cost
    // columns, so it serves a search by principal, or by principal and secondary, but not by
    // secondary alone. AnoMes is the indexed month text: written year first it sorts by time,
    // 2023/12 before 2024/01, while month first would put 01/2024 before 12/2023.
    catalog.add({QStringLiteral("tmp\\custos"), QStringLiteral("custos"), tmp,
                 QStringLiteral("Recno int; CustoPrincipal varchar(30); CustoSecundario varchar(30); "
                                "PrincipalSecundario varchar(60); AnoMes varchar(7); MesAno varchar(7); "
                                "ValorPrevisto double(16,4); ValorReal double(16,4); Conciliado varchar(3); Data date; "
                                "Pagar double(16,4); Pago double(16,4); Receber double(16,4); Recebido double(16,4); "
                                "Acumulado double(16,4); Multa double(16,4)"),
                 {indexOn(QStringLiteral("CustoPrincipal"), QStringLiteral("CustoPrincipal,CustoSecundario")),
                  indexOn(QStringLiteral("PrincipalSecundario"), QStringLiteral("PrincipalSecundario")),
                  indexOn(QStringLiteral("Data"), QStringLiteral("Data")), indexOn(QStringLiteral("AnoMes"), QStringLiteral("AnoMes"))},
                 {}});
    // Carries the same ValorPrevisto and ValorReal pair as custos, with a Master beside each
    // principal centre. CustoPrincipal is only indexed, so the table itself doesn't stop a second
    // row for the same centre.
    catalog.add({QStringLiteral("tmp\\totpri"), QStringLiteral("totpri"), tmp,
                 QStringLiteral("Recno int; CustoPrincipal varchar(30); ValorPrevisto double(16,4); ValorReal double(16,4); "
                                "Master varchar(30)"),
                 {indexOn(QStringLiteral("CustoPrincipal"), QStringLiteral("CustoPrincipal"))}, {}});
    // The same pair of amounts one level up, by Master alone. Master is 30 characters wide here
    // and in totpri but 15 in ccustop, so text taken from there fits, and not always the other way
    // round.
    catalog.add({QStringLiteral("tmp\\master"), QStringLiteral("master"), tmp,
                 QStringLiteral("Recno int; Master varchar(30); ValorPrevisto double(16,4); ValorReal double(16,4)"),
                 {indexOn(QStringLiteral("Master"), QStringLiteral("Master"))}, {}});
    // Custo is the primary key, so a cost has a single row, with one date and one amount; a second
    // entry must update that row or it is refused. The index on Valor lets the rows be read in
    // order of amount.
    catalog.add({QStringLiteral("tmp\\preexec"), QStringLiteral("preexec"), tmp,
                 QStringLiteral("Recno int; Custo varchar(30); Data date; Valor double(16,4)"),
                 {primaryKey(QStringLiteral("Custo")), indexOn(QStringLiteral("Valor"), QStringLiteral("Valor"))}, {}});
    // Again one row per Custo. Posicao is stored, not computed on reading, so it goes stale if
    // Valor changes after the positions are given. Both are indexed, which allows reading by
    // amount or by position.
    catalog.add({QStringLiteral("tmp\\totexec"), QStringLiteral("totexec"), tmp,
                 QStringLiteral("Recno int; Custo varchar(30); ValorReal double(16,4); Valor double(16,4); Posicao int"),
                 {primaryKey(QStringLiteral("Custo")), indexOn(QStringLiteral("Valor"), QStringLiteral("Valor")),
                  indexOn(QStringLiteral("Posicao"), QStringLiteral("Posicao"))},
                 {}});
    // Mes is an amount here, double(16,4), and not a month; the month text goes in MesAno.
    // CustoSecundario is 90 characters wide, three times its usual width, so its text may not fit
    // the column of the same name in other tables.
    catalog.add({QStringLiteral("tmp\\extrate"), QStringLiteral("extrate"), tmp,
                 QStringLiteral("recno int; MesAno varchar(7); Entrada double(16,4); Saida double(16,4); Mes double(16,4); "
                                "CustoPrincipal varchar(30); CustoSecundario varchar(90); Saldo double(16,4); "
                                "MediaEntrada double(16,4); MediaSaida double(16,4); Registro varchar(10)"),
                 {indexOn(QStringLiteral("CustoSecundario"), QStringLiteral("CustoSecundario")),
                  indexOn(QStringLiteral("Saldo"), QStringLiteral("Saldo"))},
                 {}});
    // Shares many column names with extrate, but CustoSecundario is back to 30 characters: a text
    // of 45 fits there and not here. Month, like Mes there, is a number. There is no key, so the
    // same month and company may appear in several rows.
    catalog.add({QStringLiteral("tmp\\grafico"), QStringLiteral("grafico"), tmp,
                 QStringLiteral("recno int; MesAno varchar(7); Empresa varchar(15); Entrada double(16,4); Saida double(16,4); "
                                "Month double(16,4); Data date; CustoPrincipal varchar(30); Indicacao varchar(60); "
                                "CustoSecundario varchar(30); Percentual double(16,4); Percentual1 double(16,4); "
                                "Exclui double(16,4); Saldo double(16,4); MediaEntrada double(16,4); MediaSaida double(16,4); "
                                "ReceitaBruta double(16,4); Despesas double(16,4); Comissoes double(16,4); "
                                "ReceitaLiquida double(16,4)"),
                 {}, {}});
    // The only table of this function keyed by Recno, so every row needs a distinct number.
    // Documento is merely indexed and may repeat, as when one document has several movements.
    // Historico is varchar(90) here but a blob in recpagtp, so a long text copied from there may
    // not fit.
    catalog.add({QStringLiteral("tmp\\fluxo"), QStringLiteral("fluxo"), tmp,
                 QStringLiteral("Recno int; Documento varchar(20); FormaPagamento varchar(30); DataVencimento date; "
                                "DataPagamento date; Historico varchar(90); Entrada double(16,4); Saida double(16,4); "
                                "PreDatado double(16,4)"),
                 {primaryKey(QStringLiteral("Recno")), indexOn(QStringLiteral("documento"), QStringLiteral("documento"))}, {}});
    // Holds payment columns and product columns side by side in one row layout. Codigo, Descricao,
    // PrecoVenda, Qtde and Unidade have the same types and widths as in the sale lines, so values
    // copied from those fit; keep them in step when one side is widened.
    catalog.add({QStringLiteral("tmp\\fpagar"), QStringLiteral("fpagar"), tmp,
                 QStringLiteral("Recno int; FormaPagamento varchar(30); Entrada double(16,4); Saida double(16,4); "
                                "Codigo varchar(11); Descricao varchar(80); PrecoVenda double(16,4); Qtde double(16,4); "
                                "Unidade varchar(3)"),
                 {}, {}});
}

} // namespace data
