/*
 * Prints two reports of product movement over a period, one row per document line or one row per
 * product. Both first copy the qualifying lines of six header and detail table pairs into a
 * numbered line table of the run, then fill the work table "moviment" from it. The per-product
 * report sums each ticked kind into its own pair of columns, works out a balance and lays out its
 * columns to fit the kinds shown. The same ticked items drive both the sums and the layout, so the
 * column names in the two kind lists must agree. The dataset is opened only after the work table
 * is complete, since the printed page is loaded from it.
 */
#include "reports/productmovement.h"
#include "reports/output.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "reports/genericoutput.h"
#include "reports/menurelatorio.h"
#include "reports/relarquivos.h"
#include "reports/runtables.h"
#include "reports/stockanalysis.h"
#include "reports/stockreports.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

using K = data::MovementKind;

// The code a document line carries in `tipo`, used in the SQL tests; codeOf below gives the one
// that names the kind's quantity column in the work table.
QString tipoOf(K kind) { return data::documentKind(kind).tipo.toString(); }
QString codeOf(K kind) { return data::documentKind(kind).code.toString(); }

// Builds the bracketed list that follows an SQL `in`, each code quoted. Codes A and B with extra Z
// give ('A','B','Z'). At least one code is needed, because empty brackets are not valid SQL.
QString tipoList(std::initializer_list<K> kinds, const QString& extra = {})
{
    QStringList codes;
    for (K k : kinds)
        codes << db::quote(tipoOf(k));
    if (!extra.isEmpty())
        codes << db::quote(extra);
    return u"("_s + codes.join(u","_s) + u")"_s;
}

// A production order's lines carry this kind.
const QString kProducao = u"Z"_s;

// The kinds that takeMovementLines also tests against the company chosen for the stock exit. A
// kind found neither here nor in entryKinds is not copied at all.
QString exitKinds()
{
    return tipoList({K::OS, K::VendaConsignada, K::Venda, K::SaidaInterno, K::Pedido, K::DevolucaoFornecedor});
}

// The kinds taken whatever exit company is chosen. Production lines have no MovementKind in this
// list, so their code goes in as the extra one.
QString entryKinds()
{
    return tipoList({K::Compra, K::EntradaInterno, K::DevolucaoCliente, K::PedidoFornecedor, K::DevolucaoConsignada,
                     K::VendaCancelada, K::PrePedido, K::CompraConsignada},
                    kProducao);
}

// How a line's kind adds to the synthetic row: its `tipo` codes and the
// items that tick it, into a quantity and a value column.
struct KindSum {
    // Lines with any of these codes add to the same pair of columns.
    QStringList tipos;
    // One ticked item is enough to include the kind; the names are compared without regard to
    // case.
    QStringList items;
    // The quantity column; the value column has the same name with a P added, so DC goes with DCP.
    QString quantity;
};

// Ticking "Compra Consignada" brings in both the plain and the consigned purchases, each in its
// own columns. Pre-orders and production orders share one pair, so either item ticked sums both
// kinds. The column names must be those that kindSlots reads when the page is laid out.
QList<KindSum> kindSums()
{
    return {
        {{tipoOf(K::OS)}, {u"Ordem de Serviço"_s}, codeOf(K::OS)},
        {{tipoOf(K::Venda)}, {u"venda"_s}, codeOf(K::Venda)},
        {{tipoOf(K::Compra)}, {u"Compra"_s, u"Compra Consignada"_s}, codeOf(K::Compra)},
        {{tipoOf(K::EntradaInterno)}, {u"Entrada Interna"_s}, codeOf(K::EntradaInterno)},
        {{tipoOf(K::SaidaInterno)}, {u"Saída Interna"_s}, codeOf(K::SaidaInterno)},
        {{tipoOf(K::Pedido)}, {u"Pedido Cliente"_s}, codeOf(K::Pedido)},
        {{tipoOf(K::DevolucaoCliente)}, {u"Devolução Cliente"_s}, u"DC"_s},
        {{tipoOf(K::DevolucaoFornecedor)}, {u"Devolução Fornecedor"_s}, codeOf(K::DevolucaoFornecedor)},
        {{tipoOf(K::PedidoFornecedor)}, {u"Pedido Fornecedor"_s}, codeOf(K::PedidoFornecedor)},
        {{tipoOf(K::VendaConsignada)}, {u"Venda Consignada"_s}, codeOf(K::VendaConsignada)},
        {{tipoOf(K::DevolucaoConsignada)}, {u"Dev. Venda Consignada"_s}, u"DV"_s},
        {{tipoOf(K::CompraConsignada)}, {u"Compra Consignada"_s}, codeOf(K::CompraConsignada)},
        {{tipoOf(K::PrePedido), kProducao}, {u"Pré-Pedido"_s, u"Ordem de Produção"_s}, codeOf(K::PrePedido)},
    };
}

// Ignores case, so the item "venda" also matches a list entry written "Venda". An empty list on
// either side gives false.
bool anyTicked(const QStringList& ticked, const QStringList& items)
{
    for (const QString& item : items)
        if (ticked.contains(item, Qt::CaseInsensitive))
            return true;
    return false;
}

// Without the exit company's combo box the company stays empty, and takeMovementLines then leaves
// out its company test.
MovementSelection selectionOf(TMenuRelatorio& centre)
{
    MovementSelection sel;
    sel.whereMovimento = centre.filter().whereMovimento;
    sel.whereEstoqueSemOrdem = centre.filter().whereEstoqueSemOrdem;
    if (const auto* baixa = centre.findChild<QComboBox*>(u"CbEmpresaBaixa"_s))
        sel.empresaBaixa = baixa->currentText();
    return sel;
}

} // namespace

// The order matters twice: the first line copied of a product names its row in fillSynthetic, and
// the progress captions in RelMovimentoProdutoSintetico are picked by position in this list.
QList<MovementSource> syntheticSources()
{
    return {{"movihst", "dethst"}, {"oshst", "osdethst"}, {"os", "osdet"},
            {"venda", "vendadet"}, {"producao", "produtos"}, {"prodhst", "prodthst"}};
}

// The same six pairs in another order, which becomes the order in which the rows enter the work
// table.
QList<MovementSource> superSyntheticSources()
{
    return {{"venda", "vendadet"}, {"oshst", "osdethst"}, {"movihst", "dethst"},
            {"os", "osdet"},       {"producao", "produtos"}, {"prodhst", "prodthst"}};
}

// `columns` must include Codigo, because an index is put on it; fillSynthetic looks up the first
// line of each product through that column. Returns an empty name when the table could not be
// created, and callers must test for it.
QString createLineTable(shell::HubContext& hub, RunTables& run, const QString& logical, const QString& columns)
{
    // The condition is never true, so the select brings no rows and only fixes the column names
    // and types. The constant seq column becomes the auto-increment key just below, which numbers
    // the lines as they are inserted.
    const QString lines = run.createAs(logical, u"select 0 as seq,"_s + columns + u" from dual where 1=0"_s);
    if (!lines.isEmpty())
        hub.sql().ExecNetworkSql(u"alter table "_s + lines + u" modify seq int auto_increment primary key,add key codigo (Codigo)"_s);
    return lines;
}

// Limits the lines to products that pass the stock filter, matching both code and company. It
// refers to the detail table as `d`, so the query using it must give that alias. A filter that is
// not blank must bring its own `where`; a blank one is replaced by a bare `where`.
QString inRegister(const QString& whereEstoqueSemOrdem)
{
    const QString stock = whereEstoqueSemOrdem.trimmed().isEmpty() ? u" where "_s : whereEstoqueSemOrdem + u" and "_s;
    return u"exists (select 1 from estoque"_s + stock + u"estoque.Codigo=d.Codigo and estoque.Empresa=d.Empresa)"_s;
}

// Returns the name of the filled line table, or an empty string when it could not be created.
// `step` may be empty; otherwise it is called before each source, even one that is then skipped,
// so progress advances evenly.
QString takeMovementLines(shell::HubContext& hub, RunTables& run, const MovementSelection& sel,
                          const QList<MovementSource>& sources, const std::function<void(int source)>& step)
{
    // The columns must stay in the order of the insert list further down. A coupon number, where
    // there is one, takes the place of the invoice number in NF.
    const QString select =
        u"select d.Codigo,d.CodigoFornecedor,d.Descricao,d.Empresa,d.tipo,d.Qtde,d.Total,d.Unidade,d.PrecoVenda,"
        u"d.Numero,h.Data,case when coalesce(h.CupomFiscal,'')<>'' then h.CupomFiscal else h.NF end as NF from "_s;
    const QString lines = createLineTable(
        hub, run, u"linhasmovimento"_s,
        u"cast(null as char(11)) as Codigo,cast(null as char(60)) as CodigoFornecedor,"
        u"cast(null as char(70)) as Descricao,cast(null as char(15)) as Empresa,cast(null as char(1)) as tipo,"
        u"cast(null as double) as Qtde,cast(null as double) as Total,cast(null as char(3)) as Unidade,"
        u"cast(null as double) as PrecoVenda,cast(null as char(15)) as Numero,cast(null as date) as Data,"
        u"cast(null as char(25)) as NF"_s);
    if (lines.isEmpty())
        return {};
    const QString baixa = db::quote(sel.empresaBaixa);
    // With company X chosen, an exit line qualifies if either its EmpresaBaixa or its own Empresa
    // is X. With no company chosen, the kind alone decides.
    const QString exits = u"d.tipo in "_s + exitKinds()
                          + (sel.empresaBaixa.isEmpty() ? QString()
                                                        : u" and (d.EmpresaBaixa="_s + baixa + u" or d.Empresa="_s + baixa + u")"_s);
    // The outer brackets around the two alternatives are needed: without them the product
    // condition appended next would bind only to the entry kinds and exits would escape the stock
    // filter.
    const QString qualifies = u" where d.tipo<>'' and (("_s + exits + u") or d.tipo in "_s + entryKinds() + u")"_s;
    const QString product = u" and "_s + inRegister(sel.whereEstoqueSemOrdem);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const MovementSource& s = sources[i];
        if (step)
            step(int(i));
        const QString header = QString::fromLatin1(s.header), detail = QString::fromLatin1(s.lines);
        // A source whose tables this database lacks gives no lines.
        if (!hub.sql().TableExists(hub.ZivaraRede, u"select * from "_s + detail + u" limit 0,0"_s))
            continue;
        // The period filter runs inside a subselect on the header table alone, so its column names
        // cannot clash with those of the detail table. Ordering by both recno columns makes seq
        // follow the order of the documents and of the lines within them.
        hub.sql().ExecNetworkSql(u"insert into "_s + lines
                                 + u" (Codigo,CodigoFornecedor,Descricao,Empresa,tipo,Qtde,Total,Unidade,PrecoVenda,Numero,"
                                   u"Data,NF) "_s
                                 + select + u"(select * from "_s + header + sel.whereMovimento + u") h join "_s + detail
                                 + u" d on d.Numero=h.Numero and d.Empresa=h.Empresa"_s + qualifies + product
                                 + u" order by h.recno,d.recno"_s);
    }
    return lines;
}

// Copies line by line without grouping. The kind is not looked at, so the quantity and total of
// entries land in QtdeSaida and TotalVenda just as those of exits do.
void fillSuperSynthetic(shell::HubContext& hub, const QString& moviment, const QString& lines)
{
    hub.sql().ExecNetworkSql(u"insert into "_s + moviment
                             + u" (Codigo,CodigoFornecedor,Descricao,Unidade,PrecoVenda,Data,Documento,QtdeSaida,TotalVenda,NF) "
                               u"select Codigo,CodigoFornecedor,Descricao,Unidade,PrecoVenda,Data,Numero,Qtde,Total,NF from "_s
                             + lines + u" order by seq"_s);
}

// Each slot gives a heading, the items that show it, and its quantity and value fields. The order
// of the list decides which slots win when more than ten are ticked, and where they stand on the
// page.
const QList<KindSlot>& kindSlots()
{
    static const QList<KindSlot> slotList = {
        {u"venda"_s, {u"venda"_s}, codeOf(K::Venda), codeOf(K::Venda) + u"P"_s},
        {u"Compra"_s, {u"Compra"_s, u"Compra Consignada"_s}, codeOf(K::Compra), codeOf(K::Compra) + u"P"_s},
        {codeOf(K::Orcamento), {u"Orçamento"_s}, u"Orcamento"_s, u"ORP"_s},
        {u"P.Forne"_s, {u"Pedido Fornecedor"_s}, codeOf(K::PedidoFornecedor), codeOf(K::PedidoFornecedor) + u"P"_s},
        {u"Pedido"_s, {u"Pedido Cliente"_s}, codeOf(K::Pedido), codeOf(K::Pedido) + u"P"_s},
        {u"Ent.Int."_s, {u"Entrada Interna"_s}, codeOf(K::EntradaInterno), codeOf(K::EntradaInterno) + u"P"_s},
        {u"Sai.Int."_s, {u"Saída Interna"_s}, codeOf(K::SaidaInterno), codeOf(K::SaidaInterno) + u"P"_s},
        {u"Dev.Cli."_s, {u"Devolução Cliente"_s}, u"DC"_s, u"DCP"_s},
        {u"Dev.For."_s, {u"Devolução Fornecedor"_s}, codeOf(K::DevolucaoFornecedor), codeOf(K::DevolucaoFornecedor) + u"P"_s},
        {u"Consign"_s, {u"Venda Consignada"_s}, codeOf(K::VendaConsignada), codeOf(K::VendaConsignada) + u"P"_s},
        {u"Dev.Con"_s, {u"Dev. Venda Consignada"_s}, u"DV"_s, u"DVP"_s},
        {u"Pré Ped."_s, {u"Pré-Pedido"_s, u"Ordem de Produção"_s}, codeOf(K::PrePedido), codeOf(K::PrePedido) + u"P"_s},
        {u"Exped"_s, {u"Expedição"_s}, codeOf(K::Expedicao), codeOf(K::Expedicao) + u"P"_s},
        {codeOf(K::OS), {u"Ordem de Serviço"_s}, codeOf(K::OS), codeOf(K::OS) + u"P"_s},
        {u"C.Consig"_s, {u"Compra Consignada"_s}, codeOf(K::CompraConsignada), codeOf(K::CompraConsignada) + u"P"_s},
    };
    return slotList;
}

// Keeps the first ten ticked slots in list order. With everything ticked the last one kept is
// "Consign"; the kinds after it do not print, though fillSynthetic still sums them and they can
// still count in the balance.
QList<KindSlot> shownKindSlots(const QStringList& ticked)
{
    QList<KindSlot> shown;
    for (const KindSlot& s : kindSlots())
        if (shown.size() < 10 && anyTicked(ticked, s.items))
            shown << s;
    return shown;
}

// The description gives up room for each slot shown: 581 pixels with none, 437 with three. The
// clamp keeps the index inside the table's eleven entries.
int descriptionWidth(int shownSlots)
{
    static const int widths[] = {581, 533, 485, 437, 389, 341, 292, 254, 206, 156, 156};
    return widths[std::clamp(shownSlots, 0, 10)];
}

// Turns the lines into one row per product code, with a conditional sum for each ticked kind.
// Columns of kinds that are not ticked are left out of the insert. If nothing is ticked, the rows
// hold only the product's identification.
void fillSynthetic(shell::HubContext& hub, const QString& moviment, const QString& lines, const QStringList& ticked)
{
    QStringList columns, sums;
    for (const KindSum& k : kindSums()) {
        if (!anyTicked(ticked, k.items))
            continue;
        QStringList quoted;
        for (const QString& t : k.tipos)
            quoted << db::quote(t);
        const QString when = u"case when l.tipo in ("_s + quoted.join(u","_s) + u") then "_s;
        // Names and sums are added in matching pairs, quantity before value, because the insert
        // pairs the two lists by position.
        columns << k.quantity << k.quantity + u"P"_s;
        sums << u"sum("_s + when + u"coalesce(l.Qtde,0) else 0 end)"_s
             << u"sum("_s + when + u"coalesce(l.Total,0) else 0 end)"_s;
    }
    // The first line taken of each code names its row.
    hub.sql().ExecNetworkSql(u"insert into "_s + moviment + u" (Codigo,CodigoFornecedor,Descricao,Empresa"_s
                             + (columns.isEmpty() ? QString() : u","_s + columns.join(u","_s))
                             + u") select f.Codigo,f.CodigoFornecedor,f.Descricao,f.Empresa"_s
                             + (sums.isEmpty() ? QString() : u","_s + sums.join(u","_s)) + u" from "_s + lines
                             + u" l join "_s + lines + u" f on f.seq=(select min(x.seq) from "_s + lines
                             + u" x where x.Codigo=l.Codigo) group by f.seq order by f.seq"_s);
    // A null would turn the whole sum null, so each column counts as 0 when it was not filled.
    const auto add = [](std::initializer_list<QString> cols) {
        QStringList parts;
        for (const QString& c : cols)
            parts << u"coalesce("_s + c + u",0)"_s;
        return parts.join(u"+"_s);
    };
    // Entries less exits, from the quantity columns just filled: 10 bought and 4 sold give 6. A
    // kind left unticked has no part in it. Supplier orders and the shared pre-order and
    // production column are left out of the balance even when ticked.
    hub.sql().ExecNetworkSql(
        u"update "_s + moviment + u" set Saldo=("_s
        + add({codeOf(K::Compra), codeOf(K::CompraConsignada), codeOf(K::EntradaInterno), u"DV"_s, u"DC"_s}) + u")-("_s
        + add({codeOf(K::Venda), codeOf(K::Pedido), codeOf(K::VendaConsignada), codeOf(K::SaidaInterno),
               codeOf(K::DevolucaoFornecedor), codeOf(K::OS)})
        + u")"_s);
}

// Must run after fillSynthetic, whose last step writes Saldo in all rows. A product with no
// register entry for the row's company, or with a null balance there, keeps the balance worked out
// from the movement. The row's company is that of the product's first line.
void registerBalances(shell::HubContext& hub, const QString& moviment)
{
    hub.sql().ExecNetworkSql(u"update "_s + moviment
                             + u" m join estoque e on e.Codigo=m.Codigo and e.Empresa=m.Empresa set m.Saldo=e.Saldo"
                               u" where e.Saldo is not null"_s);
}

// Lays out the page and loads it from the "Moviment" dataset, which must already be filled, opened
// and ordered.
std::shared_ptr<report::BandedReport> movimentacaoSintetica(shell::HubContext& hub, TMenuRelatorio& centre,
                                                            const QStringList& ticked, bool saldo)
{
    auto r = std::make_shared<report::BandedReport>();
    GenericContext ctx = genericContext(centre);
    r->title = u"Movimentação de Produtos Sintética"_s;
    r->subtitle = ctx.companyName;
    r->thirdTitle = ctx.filterCaption;
    r->masks = {shell::FormatMaskedNumber, shell::FormatMaskedDate};
    bool ok = false;
    const int decimals = shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt(&ok);
    // A setting that is blank or not a whole number gives two decimals.
    r->decimals = ok ? decimals : 2;
    const double px = report::kPixel;
    const QList<KindSlot> shown = shownKindSlots(ticked);
    double left = 0;
    // Places each column to the right of the previous one, with a gap of one unit. Finish with the
    // returned reference before adding another column, since growing the list may move its
    // elements.
    const auto column = [&](const QString& caption, const QString& field, double widthPx, report::Align align,
                            report::Format format) -> report::Column& {
        report::Column c;
        c.caption = caption;
        c.field = field;
        c.left = left;
        c.width = widthPx * px;
        c.align = align;
        c.format = format;
        left += c.width + 1;
        r->columns.push_back(c);
        return r->columns.back();
    };
    column(u"Código"_s, u"Codigo"_s, 70, report::Align::Left, report::Format::Text);
    column(u"Produto"_s, u"Descricao"_s, descriptionWidth(int(shown.size())), report::Align::Left, report::Format::Text);
    // Slot 1 stands next to the balance, so the slots print from the last
    // shown; each holds its quantity over its value.
    const int places = r->decimals;
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        const KindSlot& s = shown[i];
        report::Column& c = column(s.heading, {}, 46, report::Align::Right, report::Format::Text);
        const QString quantity = s.quantity, value = s.value;
        // The field names and the decimals are captured by value, because the report calls this
        // long after the loop has ended.
        c.formula = [quantity, value, places](const db::Query& row) {
            return report::BandedReport::formatNumber(row.fieldByName(quantity).asFloat(), places) + u"\n"_s
                   + report::BandedReport::formatNumber(row.fieldByName(value).asFloat(), places);
        };
        c.multiLine = true;
        // Two totals under the same column, the value's set lower than the quantity's, to repeat
        // the stacking of the detail rows.
        for (const QString& field : {quantity, value}) {
            report::Sum sum;
            sum.field = field;
            sum.left = c.left;
            sum.width = c.width;
            sum.top = field == value ? 4 : 0;
            r->sums.push_back(sum);
        }
    }
    // The field is the same in both cases; only the heading tells the register's balance from the
    // one worked out of the movement.
    column(saldo ? u"Saldo"_s : u"Total"_s, u"Saldo"_s, 50, report::Align::Right, report::Format::Number);
    db::Query* rows = centre.data().dataset(u"Moviment"_s);
    db::Query none;
    r->load(rows ? *rows : none);
    return r;
}

// Progress runs from 1 to 6 over the sources and reaches 7 before the work table is filled. If the
// line table could not be created, the filling is skipped and the report goes on with what the
// work table holds.
void RelMovimentoProdutoSuperSintetico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const QString moviment = beginStockRun(centre, u"Gerando Movimentação por Produto Super Sintético"_s, u"moviment"_s);
    const QString lines = takeMovementLines(hub, centre.run(), selectionOf(centre), superSyntheticSources(),
                                            [&](int source) { centre.setSteps(source + 1, 8); });
    centre.setSteps(7, 8);
    if (!lines.isEmpty())
        fillSuperSynthetic(hub, moviment, lines);
    centre.data().open(u"Moviment"_s);
    centre.DuracaoRelatorio();
    ImpressaoGenerica(centre, u"Movimentação de Produtos Super Sintética"_s, u"1N"_s);
    centre.Restaurar();
}

void RelMovimentoProdutoSintetico(TMenuRelatorio& centre)
{
    shell::HubContext& hub = centre.hub();
    const QStringList ticked = checkedItemsOf(centre, u"CbEstoque"_s);
    centre.FiltroEstoque(u"abrir"_s, {});
    const QString moviment = centre.run().create(u"moviment"_s);
    static const char* const captions[] = {"Venda - Histórico", "Ordem de Serviço - Histórico", "Ordem de Serviço - Ativo",
                                           "Venda - Ativo", "Produção - Ativo", "Produção - Histórico"};
    // The caption is picked by the source's index, so the captions must match syntheticSources in
    // number and order.
    const QString lines = takeMovementLines(hub, centre.run(), selectionOf(centre), syntheticSources(), [&](int source) {
        centre.setSteps(source + 2, 8);
        centre.MudaTitulo(u"Movimentação de Produto Sintética "_s + QString::fromUtf8(captions[source]));
    });
    if (!lines.isEmpty())
        fillSynthetic(hub, moviment, lines, ticked);
    centre.setSteps(7, 8);
    const auto* outros = centre.findChild<QGroupBox*>(u"CbOutros"_s);
    const auto* ckSaldo = centre.findChild<QRadioButton*>(u"CkSaldo"_s);
    // Visibility is judged relative to the stock tab, so the choice still counts while the tab
    // itself is hidden behind another one.
    const bool saldo = outros && outros->isVisibleTo(centre.stockTab()) && ckSaldo && ckSaldo->isChecked();
    if (saldo)
        registerBalances(hub, moviment);
    TRelArquivos& data = centre.data();
    // Opened only now, so that the rows carry their final balances. The chosen order has to be set
    // before the layout below loads the rows.
    if (db::Query* rows = data.dataset(u"Moviment"_s)) {
        data.open(u"Moviment"_s);
        if (!data.ordering.isEmpty())
            centre.SetaOrdem(*rows, u"Moviment"_s, data.ordering);
    }
    auto form = movimentacaoSintetica(hub, centre, ticked, saldo);
    centre.DuracaoRelatorio();
    centre.lastGeneric = form;
    showReport(&centre, form, u"V"_s, &hub);
    centre.Restaurar();
}

} // namespace reports::internal
