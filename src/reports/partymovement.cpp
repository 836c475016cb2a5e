// Movement by supplier, by customer and by seller: the qualifying lines of
// the six sources grouped per party, and one total row per party.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/printing_api.h"
#include "reports/financeforms.h"
#include "reports/genericoutput.h"
#include "reports/menurelatorio.h"
#include "reports/productmovement.h"
#include "reports/relarquivos.h"
#include "reports/runtables.h"
#include "reports/stockanalysis.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Both seller groupings take the seller from the document header, not from the item line.
// Customers and suppliers share one column: the header's Cliente holds the other party of the
// document, whichever it is.
QString partyColumn(PartyGrouping g)
{
    return g == PartyGrouping::VendedorTotal || g == PartyGrouping::VendedorProduto ? u"h.Vendedor"_s : u"h.Cliente"_s;
}

// The columns one grouped `moviment` row is keyed by.
QString partyLineKeys(PartyGrouping g, PartyModel m, bool perLot)
{
    const bool analytic = m == PartyModel::Analitico;
    switch (g) {
    case PartyGrouping::VendedorTotal:
        // The analytic model keeps one row per product and document. Src, the index of the source
        // table, is part of the key because the same number may occur in two sources.
        return analytic ? u"Codigo,Party,Src,Empresa,Numero"_s : u"Codigo,Party"_s;
    case PartyGrouping::VendedorProduto:
        // Seller by product gives one row per product and seller whatever the model.
        return u"Codigo,Party"_s;
    default:
        // Customers and suppliers are kept apart by company as well. With `perLot`, two lots of
        // one product bought by the same party stay two rows, so each can carry its own lot.
        return u"Codigo,Party,Empresa"_s + (analytic ? u",Src,Numero"_s : QString()) + (perLot ? u",Lote"_s : QString());
    }
}

// A total row's value: a seller's documents lose their discount once each.
QString partyDiscounts(const QString& lines)
{
    // DescontoDoc is the document's discount repeated on each of its lines. The inner distinct
    // reduces them to one row per document before the sum: a document of three lines with a
    // discount of 10 takes off 10, not 30.
    return u"(select Party,sum(coalesce(DescontoDoc,0)) as desconto from (select distinct Party,Src,Empresa,Numero,"
           u"DescontoDoc from "_s
           + lines + u") x group by Party)"_s;
}

} // namespace

// Customers and suppliers in the super-synthetic model are totalled straight from the document
// headers. Otherwise the lines are first gathered in `partylines`, then pruned and weighed there,
// and only then grouped into `moviment` and `movitot`. Both results read the same lines, so a step
// that changes the lines must come before the first grouping.
void fillPartyMovement(shell::HubContext& hub, RunTables& run, const PartySelection& sel, PartyGrouping grouping,
                       PartyModel model)
{
    auto& sql = hub.sql();
    const QString moviment = run.create(u"moviment"_s);
    const QString movitot = run.create(u"movitot"_s);
    const bool super = model == PartyModel::SuperSintetico;
    const QList<MovementSource> sources = superSyntheticSources();

    // This path leaves `moviment` empty and fills `movitot` alone.
    if (super && (grouping == PartyGrouping::Cliente || grouping == PartyGrouping::Fornecedor)) {
        // The documents alone: how many per party, and their total.
        const QString docs = run.createAs(u"partydocs"_s, u"select cast(null as char(70)) as Nome,cast(null as double) "
                                                          u"as Total from dual where 1=0"_s);
        for (const MovementSource& s : sources) {
            // `whereMovimento` is appended directly after the table name, so it must bring its own
            // "where" or be empty.
            const QString header = QString::fromLatin1(s.header);
            if (networkTableExists(hub, header))
                sql.ExecNetworkSql(u"insert into "_s + docs + u" (Nome,Total) select Cliente,coalesce(Total,0) from "_s
                                   + header + sel.whereMovimento);
        }
        // QtdeEntrada holds the number of documents here, not a quantity of goods. Documents
        // without a party name are left out.
        sql.ExecNetworkSql(u"insert into "_s + movitot
                           + u" (Descricao,QtdeEntrada,ValorSaida) select left(Nome,70),count(*),sum(Total) from "_s + docs
                           + u" where coalesce(Nome,'')<>'' group by Nome"_s);
        // Saldo becomes the average value of a document: 3 documents totalling 300 give 100.
        sql.ExecNetworkSql(u"update "_s + movitot + u" set Saldo=ValorSaida/QtdeEntrada where QtdeEntrada>0"_s);
        return;
    }

    // The select from dual returns no row; it serves only to give the work table its columns, with
    // the types and widths of the casts.
    const QString lines = run.createAs(
        u"partylines"_s,
        u"select cast(null as char(70)) as Party,cast(null as char(11)) as Codigo,cast(null as char(60)) as "
        u"CodigoFornecedor,cast(null as char(80)) as Descricao,cast(null as date) as Data,cast(null as char(15)) as "
        u"Numero,cast(null as char(15)) as Empresa,cast(null as double) as Qtde,cast(null as double) as Total,"
        u"cast(null as char(20)) as Lote,cast(null as char(25)) as NF,cast(null as char(70)) as Cliente,"
        u"cast(null as double) as DescontoDoc,0 as Src from dual where 1=0"_s);
    // Without a work table name there is nowhere to gather lines, so both result tables stay
    // empty.
    if (lines.isEmpty())
        return;
    // The loop index is stored as Src and tells the sources apart in the keys and in the discount
    // sum. The headers are joined inside, so a line whose document fails `whereMovimento` drops
    // out. NF takes the coupon number, unless that is empty or 'OK', in which case it takes the
    // invoice number.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString header = QString::fromLatin1(sources[i].header), detail = QString::fromLatin1(sources[i].lines);
        // A source needs both of its tables; one that lacks either is passed over and the others
        // still count. `filtroDetalhe` is placed after a written "where", so unlike
        // `whereMovimento` it must be a bare condition and not empty.
        if (!networkTableExists(hub, header) || !networkTableExists(hub, detail))
            continue;
        // Each condition reads its own table: the lines', and the headers'.
        sql.ExecNetworkSql(
            u"insert into "_s + lines
            + u" (Party,Codigo,CodigoFornecedor,Descricao,Data,Numero,Empresa,Qtde,Total,Lote,NF,Cliente,DescontoDoc,Src) "
              u"select "_s
            + partyColumn(grouping)
            + u",d.Codigo,d.CodigoFornecedor,d.Descricao,d.Data,d.Numero,d.Empresa,coalesce(d.Qtde,0),coalesce(d.Total,0),"
              u"d.Lote,case when coalesce(h.CupomFiscal,'') not in ('','OK') then h.CupomFiscal else h.NF end,h.Cliente,"
              u"h.DescontoTotal,"_s
            + QString::number(i) + u" from (select * from "_s + detail + u" where "_s + sel.filtroDetalhe
            + u") d join (select Numero,Empresa,Cliente,Vendedor,NF,CupomFiscal,DescontoTotal from "_s + header
            + sel.whereMovimento + u") h on d.Numero=h.Numero and d.Empresa=h.Empresa"_s);
    }
    // Lines without a seller are kept in the seller groupings and form a party of their own, which
    // may be null.
    if (grouping == PartyGrouping::Cliente || grouping == PartyGrouping::Fornecedor)
        sql.ExecNetworkSql(u"delete from "_s + lines + u" where coalesce(Party,'')=''"_s);
    // Only products registered in the line's company under the product conditions.
    const QString stock = sel.whereEstoqueSemOrdem.trimmed().isEmpty() ? u" where "_s
                                                                      : sel.whereEstoqueSemOrdem + u" and "_s;
    // The stock clause ends in "where " or "and ", so the match on code and company can follow it
    // in either case. After this, each remaining line has a product row in its own company, which
    // the weight step below relies on.
    sql.ExecNetworkSql(u"delete l from "_s + lines + u" l where not exists (select 1 from estoque"_s + stock
                       + u"estoque.Codigo=l.Codigo and estoque.Empresa=l.Empresa)"_s);
    // The weight option has no effect for customers and suppliers, and for the seller's total it
    // counts only in the super-synthetic model.
    const bool byWeight = sel.weight
                          && (grouping == PartyGrouping::VendedorProduto
                              || (grouping == PartyGrouping::VendedorTotal && super));
    // Quantities become weight in the lines themselves, so the groupings below need not know of
    // it: 3 units of weight 2.5 become 7.5. A product with no weight registered gets quantity 0.
    if (byWeight)
        sql.ExecNetworkSql(u"update "_s + lines
                           + u" l join (select Codigo,Empresa,max(coalesce(Peso,0)) as Peso from estoque group by "
                             u"Codigo,Empresa) e on e.Codigo=l.Codigo and e.Empresa=l.Empresa set l.Qtde=l.Qtde*e.Peso"_s);

    // The grouped lines, each under its party.
    const QString keys = partyLineKeys(grouping, model, sel.pricePerLot);
    // The columns of `moviment` are reused: Descricao holds the party, Nome the product's
    // description and Tipo the lot. Fields outside the key are represented by their smallest value
    // in the group, so in the synthetic models the date and document are just one of several. The
    // left() calls cut the texts to 70, 60 and 10 characters.
    sql.ExecNetworkSql(u"insert into "_s + moviment
                       + u" (Codigo,CodigoFornecedor,NF,Data,Documento,Empresa,QtdeEntrada,TotalVenda,Descricao,Nome,Tipo) "
                         u"select min(Codigo),min(CodigoFornecedor),min(NF),min(Data),min(Numero),min(Empresa),sum(Qtde),"
                         u"sum(Total),left(Party,70),left(min(Descricao),60),left(min(Lote),10) from "_s
                       + lines + u" group by "_s + keys + u" order by Party,Codigo"_s);
    // TotalCustoMedio holds the average unit price of the group, not a cost: 200 sold over 8 units
    // gives 25. Rows without a positive quantity are skipped to avoid dividing by zero.
    sql.ExecNetworkSql(u"update "_s + moviment + u" set TotalCustoMedio=TotalVenda/QtdeEntrada where QtdeEntrada>0"_s);
    // A product name the lines lack comes from the register.
    sql.ExecNetworkSql(u"update "_s + moviment
                       + u" m join (select Codigo,min(Descricao) as Descricao from estoque group by Codigo) e on "
                         u"e.Codigo=m.Codigo set m.Nome=left(e.Descricao,60) where coalesce(m.Nome,'')=''"_s);

    // One total row per party.
    const bool sellerTotal = grouping == PartyGrouping::VendedorTotal;
    // In the super-synthetic seller's total the quantity is the number of different pairs of day
    // and customer: two sales to one customer on the same day count once. The count passes over
    // pairs in which either part is null.
    const QString quantity = sellerTotal && super ? u"count(distinct cast(l.Data as date),l.Cliente)"_s : u"sum(l.Qtde)"_s;
    // The joined discount is one figure per seller, repeated on each of his lines. min() takes it
    // once, where a sum would multiply it by the number of lines; coalesce covers a seller with no
    // discount row.
    const QString discount = sellerTotal ? u"-coalesce(min(x.desconto),0)"_s : QString();
    // The null-safe `<=>` lets lines with a null seller find their discount row, which a plain "="
    // would miss.
    sql.ExecNetworkSql(u"insert into "_s + movitot + u" (Descricao,QtdeEntrada,ValorSaida) select left(l.Party,70),"_s
                       + quantity + u",sum(l.Total)"_s + discount + u" from "_s + lines + u" l"_s
                       + (sellerTotal ? u" left join "_s + partyDiscounts(lines) + u" x on x.Party<=>l.Party"_s : QString())
                       + u" group by l.Party"_s);
    // Saldo is the value per unit of QtdeEntrada, so in the super-synthetic seller's total it is
    // the average per day and customer.
    sql.ExecNetworkSql(u"update "_s + movitot + u" set Saldo=ValorSaida/QtdeEntrada where QtdeEntrada>0"_s);
    // Only the seller groupings get here with this model, as the others returned above. The grand
    // total sits in a derived table because MySQL does not let an update read its own target in a
    // plain subquery. A seller with 250 of 1000 gets 25.
    if (super) {
        // Each seller's share of the grand total.
        sql.ExecNetworkSql(u"update "_s + movitot + u" m join (select sum(ValorSaida) as g from "_s + movitot
                           + u") t set m.Minimo=if(t.g<>0,m.ValorSaida/t.g*100,0)"_s);
    }
    // The customer's phone goes into Grupo, matched by Fantasia against the party name. Several
    // customers may share that name, so min() settles on one phone.
    if (grouping == PartyGrouping::Cliente && model == PartyModel::Analitico) {
        sql.ExecNetworkSql(u"update "_s + movitot
                           + u" m join (select Fantasia,min(FoneComercial) as fone from cliente group by Fantasia) c on "
                             u"c.Fantasia=m.Descricao set m.Grupo=left(c.fone,30)"_s);
        // The validity of what was sold: with the purchase price it takes the
        // code column (found by serial, else by lot, whose number then takes
        // the serial's column); otherwise it follows the product's name.
        const QString validity = u"(select NumeroSerie,Lote,min(Validade) as Validade from validade group by NumeroSerie,Lote)"_s;
        // The three updates below depend on their order: serial first, then lot, then clearing.
        if (sel.pricePerLot) {
            sql.ExecNetworkSql(u"update "_s + moviment + u" m join "_s + validity
                               + u" v on v.NumeroSerie=m.CodigoFornecedor set m.Codigo=date_format(v.Validade,'%d/%m/%y') "
                                 u"where coalesce(m.CodigoFornecedor,'')<>''"_s);
            // Only rows without a serial are looked up by lot, which the grouping put in Tipo.
            // Writing the lot into CodigoFornecedor also marks the row as found for the next
            // update.
            sql.ExecNetworkSql(u"update "_s + moviment + u" m join "_s + validity
                               + u" v on v.Lote=m.Tipo set m.Codigo=date_format(v.Validade,'%d/%m/%y'),"
                                 u"m.CodigoFornecedor=v.Lote where coalesce(m.CodigoFornecedor,'')='' and coalesce(m.Tipo,'')<>''"_s);
            // Rows whose CodigoFornecedor is still empty were found neither way; their product
            // code is cleared so that it is not read as a validity date.
            sql.ExecNetworkSql(u"update "_s + moviment + u" set Codigo='' where coalesce(CodigoFornecedor,'')=''"_s);
        } else {
            // A product "Leite" valid to 31 December 2025 becomes "Leite Vl=31/12/25", cut at 60
            // characters.
            sql.ExecNetworkSql(u"update "_s + moviment + u" m join "_s + validity
                               + u" v on v.NumeroSerie=m.CodigoFornecedor set m.Nome=left(concat(m.Nome,' Vl=',"
                                 u"date_format(v.Validade,'%d/%m/%y')),60) where coalesce(m.CodigoFornecedor,'')<>''"_s);
        }
    }
}

namespace {

// Reads the filter as it stands, so FiltroEstoque must have run before. The style texts are
// compared whole and must match the entries of `CbEstilo` letter for letter, spelling included.
PartySelection partySelectionOf(TMenuRelatorio& centre)
{
    PartySelection sel;
    sel.whereMovimento = centre.filter().whereMovimento;
    sel.filtroDetalhe = centre.filter().filtroDetalhe;
    sel.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    const QStringList estilo = checkedItemsOf(centre, u"CbEstilo"_s);
    sel.pricePerLot = estilo.contains(u"Preço de Compra"_s);
    sel.weight = estilo.contains(u"em funcão do Peso do Estoque"_s);
    return sel;
}

// The super-synthetic button is tested first and wins over the analytic one; with neither checked
// the model is the synthetic one.
PartyModel partyModelOf(const TMenuRelatorio& centre)
{
    if (isChecked(centre, u"RdSuperSintetico"_s))
        return PartyModel::SuperSintetico;
    if (isChecked(centre, u"RdEstoqueAnalitico"_s))
        return PartyModel::Analitico;
    return PartyModel::Sintetico;
}

// The party form: each party's lines under its name, its totals after them.
void printPartyForm(TMenuRelatorio& centre, const QString& title, const ClienteAnaliticoStyle& style,
                    const QString& subtitle)
{
    shell::HubContext& hub = centre.hub();
    TRelArquivos& data = centre.data();
    // The ordering is compared with the caption of the order box; any text other than "Descrição"
    // sorts by code.
    const QString order = data.ordering == u"Descrição"_s ? u" order by Nome,Data,Documento"_s : u" order by Codigo,Data"_s;
    std::vector<FormGroup> parties;
    db::Query* totals = data.dataset(u"MoviTot"_s);
    // Walks the `MoviTot` dataset, which the caller must have opened, and runs one query per
    // party. If it is not open the loop ends at once and the form has no parties.
    for (totals->first(); totals->isOpen() && !totals->eof(); totals->next()) {
        db::Query lines(&hub.ZivaraRede);
        // Descricao is the party name in both work tables, cut to 70 characters in each, so the
        // two still match for a long name.
        lines.open(u"select * from "_s + centre.run().table(u"moviment"_s) + u" where Descricao="_s
                   + db::quote(totals->textOf(u"Descricao"_s)) + order);
        parties.push_back({FormRow::of(*totals), rowsOf(&lines)});
    }
    LineForm f = clienteAnalitico(parties, stockFormShading(hub), style);
    f.title = title;
    centre.DuracaoRelatorio();
    previewStockForm(centre, f, subtitle);
}

void runPartyMovement(TMenuRelatorio& centre, PartyGrouping grouping, const QString& word)
{
    shell::HubContext& hub = centre.hub();
    centre.MudaTitulo(u"Gerando Lucro de Venda por Produto"_s);
    centre.setSteps(0, 8);
    // The filter has to be worked out before partySelectionOf copies its conditions.
    centre.FiltroEstoque(u"nao abrir"_s, {});
    const PartyModel model = partyModelOf(centre);
    const PartySelection sel = partySelectionOf(centre);
    centre.MudaTitulo(u"Gerando Lucro de Venda por Produto - [ Totalizando Itens ]"_s);
    fillPartyMovement(hub, centre.run(), sel, grouping, model);
    centre.setSteps(6, 8);
    // This model has no lines per party to show: the totals go to the generic output and the party
    // form below is skipped.
    if (model == PartyModel::SuperSintetico) {
        openDatasetOrdered(centre, u"MoviTot"_s, u"Descricao"_s);
        centre.DuracaoRelatorio();
        // The two seller titles are told apart by the title selected in the menu, not by the
        // grouping.
        const QString title =
            grouping == PartyGrouping::Fornecedor ? u"Movimentação por Fornecedor Super Sintética"_s
            : grouping == PartyGrouping::Cliente  ? u"Movimentação por Cliente Super Sintética"_s
            : centre.selectedTitle() == u"Movimentação por Vendedor no Total"_s
                ? u"Movimentação por Vendedor Total Super Sintética"_s
                : u"Movimentação por Vendedor Produto Super Sintética"_s;
        ImpressaoGenerica(centre, title, u"1N"_s);
        centre.Restaurar();
        return;
    }
    TRelArquivos& data = centre.data();
    data.title = centre.selectedTitle();
    // Set before printPartyForm, which sorts each party's lines by it; the subtitle below names
    // the same order.
    data.ordering = boxText(centre, u"CbOrdem"_s);
    openDatasetOrdered(centre, u"MoviTot"_s, u"Descricao"_s);
    QString subtitle = centre.filter().textoFiltro
                       + (data.ordering == u"Descrição"_s ? u" Ordem de Descrição"_s : u" Ordem de Código"_s);
    if (sel.weight)
        subtitle += u"(Função Peso/Litro)"_s;
    // Suppliers have only a synthetic title, so for them this stays false even when the analytic
    // model filled the tables.
    const bool analytic = model == PartyModel::Analitico && grouping != PartyGrouping::Fornecedor;
    const QString title = grouping == PartyGrouping::Fornecedor ? u"Movimentação de Produtos por Fornecedor Sintético"_s
                          : grouping == PartyGrouping::Cliente
                              ? (analytic ? u"Movimentação de Produtos por Cliente Analítico"_s
                                          : u"Movimentação de Produtos por Cliente Sintético"_s)
                              : u"Movimentação de Produtos por "_s
                                    + (grouping == PartyGrouping::VendedorTotal ? u"Vendedor Total"_s
                                                                                : u"Vendedor Produto"_s);
    // The caller's word is used only for suppliers; customers and sellers have fixed captions.
    const QString caption = grouping == PartyGrouping::Fornecedor ? word
                            : grouping == PartyGrouping::Cliente  ? u"Cliente"_s
                                                                  : u"Vendedor"_s;
    const QStringList estilo = checkedItemsOf(centre, u"CbEstilo"_s);
    ClienteAnaliticoStyle style;
    style.semPreco = estilo.contains(u"Sem Preço"_s);
    // The purchase price style applies only where fillPartyMovement also put the validity in the
    // code column: customers, in the analytic model, with that style ticked.
    style.precoCompra = analytic && grouping == PartyGrouping::Cliente && sel.pricePerLot;
    style.pularPagina = estilo.contains(u"Pular Pagina por Cliente"_s);
    style.sintetico = grouping == PartyGrouping::Cliente && model == PartyModel::Sintetico;
    style.partyCaption = caption;
    printPartyForm(centre, title, style, subtitle);
    centre.Restaurar();
}

} // namespace

void RelMovimentoFornecedor(TMenuRelatorio& centre, const QString& party)
{
    // The argument is only the caption under which the parties are printed; the grouping is by
    // supplier in any case.
    runPartyMovement(centre, PartyGrouping::Fornecedor, party.isEmpty() ? u"Fornecedor"_s : party);
}

void RelMovimentoProdutoCliente(TMenuRelatorio& centre, const QString& grouping)
{
    // Any text other than the two seller names, an empty one included, falls to the customer
    // grouping.
    const PartyGrouping g = grouping == u"Vendedor Total"_s     ? PartyGrouping::VendedorTotal
                            : grouping == u"Vendedor Produto"_s ? PartyGrouping::VendedorProduto
                                                                 : PartyGrouping::Cliente;
    runPartyMovement(centre, g, grouping);
}

} // namespace reports::internal
