/*
 * Keeps the named datasets that the reports read, builds their SQL and opens them, and decides how
 * their fields are shown. Each name stands for a fixed table or for a work table whose real name
 * is asked of the current run. For master and detail reports, detailOf picks the rows belonging to
 * the master's current row, guided by the report's title, ordering and analytic flag, which must
 * be set beforehand. RelacaoImpressao then opens that selection, so the master has to be open and
 * on the right row first.
 */
#include "reports/relarquivos.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "reports/runtables.h"
#include "reports/selectsql.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Each entry fills either `table` or `workTable`, not both; selectOf reads the table only when the
// work table is empty.
struct DatasetDef {
    const char* name;
    const char* table;      // the table read, or empty for the work table
    const char* order;      // the design order, or empty
    // The logical name, which RunTables turns into the real table of this run.
    const char* workTable;
};

// The network side.
const DatasetDef networkSets[] = {
    {"Cliente", "cliente", "fantasia", ""},
    {"Estoque", "estoque", "", ""},
    {"Fornec", "fornec", "fantasia", ""},
    {"Vendedor", "vendedor", "nome", ""},
    {"RecPag", "recpag", "", ""},
    {"Movimento", "venda", "", ""},
    {"Detalhe", "prodthst", "", ""},
    {"Grupo", "grupo", "descricao", ""},
    {"SubGrupo", "subgrupo", "descricao", ""},
    {"TipoCli", "tipocli", "", ""},
    {"Principal", "ccustop", "descricao", ""},
    {"Secundario", "ccustos", "descricao", ""},
    {"Tributo", "tributo", "", ""},
    {"Serie", "serie", "", ""},
    {"SerieCp", "seriecp", "", ""},
    {"Validade", "validade", "", ""},
};

// The work tables.
const DatasetDef scratchSets[] = {
    {"MoviTot", "", "", "movitot"},
    {"Moviment", "", "", "moviment"},
    {"TotAnali", "", "vendedor", "totanali"},
    {"Analitic", "", "", "analitic"},
    {"Sangria", "", "", "sangria"},
    {"ReceTmp", "", "", "recetmp"},
    {"FPagar", "", "", "fpagar"},
    {"RecPagTp", "", "", "recpagtp"},
    {"Master", "", "master", "master"},
    {"TotPri", "", "", "totpri"},
    {"Custos", "", "", "custos"},
    {"Giro", "", "descricao", "giro"},
    {"EntSint", "", "", "entsint"},
    {"Inventario", "", "", "inventario"},
    {"EmpresaV", "empresav", "", ""},
    {"EstoqueTmp", "", "", "estoquetmp"},
    {"Ultima", "", "", "ultima"},
    {"TotLucro", "", "", "tabelatemp6"},
    {"Lucro", "", "", "tabelatemp5"},
};

// Amount columns of the work tables and ledger: shown as "#,##0.00".
const QStringList& amountFields()
{
    // Names must be in lower case, because displayFormat lowers the field before looking it up.
    static const QStringList fields = {
        u"valorentrada"_s, u"valorsaida"_s,  u"descontoentrada"_s, u"descontosaida"_s, u"totalvenda"_s,
        u"totalcusto"_s,   u"totalcompra"_s, u"precovenda"_s,      u"precocusto"_s,    u"precocompra"_s,
        u"customedio"_s,   u"ultimocusto"_s, u"apagar"_s,          u"pago"_s,          u"comissao"_s,
        u"desconto"_s,     u"descontos"_s,   u"acrescimo"_s,       u"total"_s,         u"lucro"_s,
        u"valorprevisto"_s, u"valorreal"_s,  u"entrada"_s,         u"saida"_s,         u"vendas"_s,
        u"servicos"_s,     u"corrigido"_s,   u"totalpagar"_s,      u"valor"_s,         u"totalpagamentosprevisto"_s,
        u"totalpagamentosrealizado"_s, u"apagarservico"_s,
    };
    return fields;
}

} // namespace

// Creates one query per dataset but opens none. In the second list, an entry that names a plain
// table instead of a work table, such as EmpresaV, is read on the Tmp connection.
TRelArquivos::TRelArquivos(shell::HubContext& hub, RunTables& run, QObject* parent)
    : QObject(parent), hub_(hub), run_(run)
{
    setObjectName(u"RelArquivos"_s);
    for (const DatasetDef& d : networkSets)
        datasets_.push_back({QString::fromLatin1(d.name), QString::fromLatin1(d.table), QString::fromLatin1(d.order), {},
                             false, std::make_unique<db::Query>(&hub_.ZivaraRede)});
    // The work tables are the run's, in the network server's scratch
    // database: they are read on the network connection.
    for (const DatasetDef& d : scratchSets)
        datasets_.push_back({QString::fromLatin1(d.name), QString::fromLatin1(d.table), QString::fromLatin1(d.order),
                             QString::fromLatin1(d.workTable), true,
                             std::make_unique<db::Query>(d.workTable[0] ? &hub_.ZivaraRede : &hub_.Tmp)});
}

TRelArquivos::~TRelArquivos() = default;

// Ignores case and returns null for an unknown name. The result points into the list itself, which
// only the constructor fills.
const TRelArquivos::Dataset* TRelArquivos::find(const QString& name) const
{
    for (const Dataset& d : datasets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// The query stays owned by this object. Callers must allow for null when the name is unknown.
db::Query* TRelArquivos::dataset(const QString& name) const
{
    const Dataset* d = find(name);
    return d ? d->query.get() : nullptr;
}

QStringList TRelArquivos::datasetNames() const
{
    QStringList names;
    for (const Dataset& d : datasets_)
        names << d.name;
    return names;
}

// The work table's name is asked of the run at each call and not stored, so the select follows the
// table the run holds at that moment. An unknown name gives an empty select.
SelectSql TRelArquivos::selectOf(const QString& name) const
{
    const Dataset* d = find(name);
    if (!d)
        return {};
    SelectSql select;
    select.from = d->workTable.isEmpty() ? d->table : run_.table(d->workTable);
    select.orderBy = d->order;
    return select;
}

QString TRelArquivos::sqlOf(const QString& name) const { return find(name) ? selectOf(name).text() : QString(); }

// An empty order keeps the dataset's own one: "Giro" sorts by descricao unless another order is
// given. An unknown name gives an empty string.
QString TRelArquivos::sqlOf(const QString& name, const QString& order) const
{
    if (!find(name))
        return {};
    SelectSql select = selectOf(name);
    if (!order.isEmpty())
        select.orderBy = order;
    return select.text();
}

// Rebuilds the SQL each time and runs it on the query's own connection. Returns false for an
// unknown name without running anything.
bool TRelArquivos::open(const QString& name, const QString& order)
{
    const Dataset* d = find(name);
    if (!d)
        return false;
    return hub_.sql().OpenQueryRetrying(*d->query, *d->query->connection(), sqlOf(name, order), false);
}

// The dataset plays no part here, only the field name. Amounts are tested first, then names
// beginning with "data": DataVencimento gets the date mask, while Qtde gets an empty result,
// meaning no format.
QString TRelArquivos::displayFormat(const QString& dataset, const QString& field)
{
    Q_UNUSED(dataset);
    const QString f = field.toLower();
    if (amountFields().contains(f))
        return u"#,##0.00"_s;
    if (f == u"data"_s || f.startsWith(u"data"_s))
        return u"dd/mm/yy"_s;
    return {};
}

// The hub's mask wins for the listed fields when it is set. If it is blank the field falls back to
// displayFormat, where some of them, such as saldo, have no mask at all. Datasets and fields are
// listed in lower case to match the lowered lookup.
QString TRelArquivos::moneyMask(const QString& dataset, const QString& field) const
{
    // The fields that follow the hub's money mask.
    static const QHash<QString, QStringList> followers = {
        {u"recetmp"_s, {u"valorprevisto"_s, u"valorreal"_s}},
        {u"custos"_s, {u"valorprevisto"_s, u"valorreal"_s, u"pagar"_s, u"pago"_s, u"receber"_s, u"recebido"_s}},
        {u"totpri"_s, {u"valorprevisto"_s, u"valorreal"_s}},
        {u"analitic"_s, {u"apagar"_s, u"pago"_s}},
        {u"totanali"_s, {u"pago"_s, u"apagar"_s}},
        {u"entsint"_s, {u"desconto"_s, u"total"_s}},
        {u"moviment"_s, {u"valorentrada"_s, u"valorsaida"_s, u"desconto"_s, u"acrescimo"_s, u"saldo"_s, u"precocompra"_s,
                         u"totalcompra"_s, u"precovenda"_s, u"totalvenda"_s, u"lucro"_s, u"vnp"_s, u"cpp"_s, u"osp"_s,
                         u"pdp"_s, u"eip"_s, u"sip"_s, u"dcp"_s, u"dfp"_s}},
        {u"movitot"_s, {u"valorentrada"_s, u"valorsaida"_s}},
    };
    if (followers.value(dataset.toLower()).contains(field.toLower())) {
        const QString mask = shell::cfg::get(hub_.settings, shell::cfg::DisplayFinanceiro);
        if (!mask.isEmpty())
            return mask;
    }
    return displayFormat(dataset, field);
}

// Counts the characters after the last dot: "#,##0.00" has 8 characters with the dot at index 5,
// which gives 8 - 5 - 1 = 2. A mask without a dot gives 0.
int TRelArquivos::decimalsOf(const QString& mask)
{
    const int dot = int(mask.lastIndexOf(u'.'));
    return dot < 0 ? 0 : int(mask.size()) - dot - 1;
}

// Reads the current row, and gives an empty string when the dataset is unknown, closed or empty.
// Only masks beginning with "#,##0" are applied, in Brazilian style, so 1234.5 with two decimals
// becomes 1.234,50. Other fields, dates included, come as the query's own text.
QString TRelArquivos::formatted(const QString& dataset, const QString& field) const
{
    const db::Query* q = this->dataset(dataset);
    if (!q || !q->isOpen() || q->isEmpty())
        return {};
    const QString format = moneyMask(dataset, field);
    if (format.startsWith(u"#,##0"_s))
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q->numberOf(field), 'f', decimalsOf(format));
    return q->textOf(field);
}

// Only describes the selection and opens nothing. An empty Detail means that the master is not
// ready or that this report has no detail for it.
TRelArquivos::Detail TRelArquivos::detailOf(const QString& master) const
{
    const db::Query* m = dataset(master);
    if (!m || !m->isOpen() || m->isEmpty())
        return {};
    // The group's rows: the detail table's rows whose key column holds the
    // master row's key, in the order the title prints them.
    const auto rows = [&](const QString& detail, const QString& column, const QString& masterField,
                          const QString& order) {
        Detail d{detail, selectOf(detail)};
        // The key is taken from the master's current row, so the result goes stale as soon as the
        // master moves.
        d.select.andWhere(column + u"="_s + db::quote(m->textOf(masterField)));
        d.select.orderBy = order;
        return d;
    };
    const QString m_ = master.toLower();
    if (m_ == u"movitot"_s) {
        // The ordering is a caption that serves here as a column name, so its accents must go:
        // "Descrição" becomes Descricao.
        if (title == u"Movimentação de Produtos"_s && analytic)
            return rows(u"Moviment"_s, u"codigo"_s, u"Codigo"_s, shell::RemoveAccents(ordering));
        if (title == u"Movimentação por Cliente"_s || title == u"Movimentação por Vendedor no Total"_s
            || title == u"Movimentação por Vendedor no Produto"_s || title == u"Fatura Cartão Fidelidade"_s) {
            QString order = u"Data"_s;
            // All rows of a group share the same Descricao, so within it the order is in effect
            // Nome, Data and Documento, or codigo and Data. Without a visible ordering only the
            // date counts.
            if (orderingVisible)
                order = ordering == u"Descrição"_s ? u"Descricao,Nome,Data,Documento"_s : u"Descricao,codigo,Data"_s;
            // This report goes by date even when an ordering is visible.
            if (title == u"Fatura Cartão Fidelidade"_s)
                order = u"Data"_s;
            return rows(u"Moviment"_s, u"Descricao"_s, u"DESCRICAO"_s, order);
        }
        // Here the detail's Grupo is matched with the master's DESCRICAO, unlike the next case,
        // where both sides use Grupo.
        if (title == u"Comparativo de Venda por Grupo"_s)
            return rows(u"Moviment"_s, u"Grupo"_s, u"DESCRICAO"_s, u"Nome,Descricao"_s);
        if (title == u"Análise de Vendas entre Empresas"_s)
            return rows(u"Moviment"_s, u"Grupo"_s, u"Grupo"_s, u"Descricao,Empresa"_s);
        if (title == u"Apuração de Tributos por Produto"_s)
            return rows(u"Moviment"_s, u"codigo"_s, u"Codigo"_s, u"Codigo"_s);
        // Each product without exits lists its own documents.
        if (title == u"Produtos sem Saída"_s)
            return rows(u"Moviment"_s, u"codigo"_s, u"Codigo"_s, u"Data"_s);
        return {};
    }
    // Three titles group the receipts by PrincipalSecundario; under any other title a master row
    // stands for a day and lists that day's receipts.
    if (m_ == u"custos"_s) {
        if (title == u"Principal / Secundário"_s || title == u"Pagamento de Funcionário"_s
            || title == u"Forma de Pagamento"_s)
            return rows(u"ReceTmp"_s, u"PrincipalSecundario"_s, u"PrincipalSecundario"_s, u"Documento"_s);
        Detail d{u"ReceTmp"_s, selectOf(u"ReceTmp"_s)};
        d.select.andWhere(u"Data="_s
                          + shell::FormatSqlDate(m->fieldByName(u"Data"_s).asDate().toString(u"dd/MM/yyyy"_s)));
        d.select.orderBy = u"Cliente,DataPagamento"_s;
        return d;
    }
    // Under "Principal / Secundário" the chain ends at ReceTmp, which is itself the detail of
    // Custos there, so that title falls through to the empty result.
    if (m_ == u"recetmp"_s && title != u"Principal / Secundário"_s)
        return rows(u"RecPagTp"_s, u"Cliente"_s, u"Cliente"_s,
                    title == u"Faixa de Data"_s && analytic ? u"Cliente,DataVencimento"_s : u"DataVencimento"_s);
    // Master, TotPri and Custos form a chain, each level being the detail of the one before it.
    if (m_ == u"master"_s)
        return rows(u"TotPri"_s, u"Master"_s, u"Master"_s, u"CustoPrincipal"_s);
    if (m_ == u"totpri"_s)
        return rows(u"Custos"_s, u"CustoPrincipal"_s, u"CustoPrincipal"_s, u"CustoSecundario"_s);
    if (m_ == u"sangria"_s)
        return rows(u"Moviment"_s, u"Documento"_s, u"Documento"_s,
                    title == u"Listagem Para Atualização de Preços"_s ? u"Descricao"_s : u"Codigo"_s);
    if (m_ == u"totanali"_s)
        return rows(u"Analitic"_s, u"Vendedor"_s, u"VENDEDOR"_s,
                    title == u"Lucro por Empresa"_s && analytic ? u"placa"_s : u"DataVencimento"_s);
    return {};
}

// Gives the text without opening the dataset; empty when there is no detail.
QString TRelArquivos::detailSql(const QString& master) const
{
    const Detail d = detailOf(master);
    return d.dataset.isEmpty() ? QString() : d.select.text();
}

QString TRelArquivos::NumeroDocumento() { return data::moduleOf(hub_).NumeroDocumentoAnual(); }

// Has to be called again each time the master moves to another row. When there is no detail it
// returns early and leaves the open queries as they were.
void TRelArquivos::RelacaoImpressao(const QString& master)
{
    const Detail d = detailOf(master);
    if (d.dataset.isEmpty())
        return;
    // The datasets detailOf can name are all work tables, which is why the network connection is
    // given directly.
    hub_.sql().OpenQueryRetrying(*dataset(d.dataset), hub_.ZivaraRede, d.select.text(), false);
    // This master has two details at once: the items opened above in Moviment and the instalments
    // in ReceTmp. The price update listing needs only the items.
    if (master.compare(u"Sangria"_s, Qt::CaseInsensitive) == 0 && title != u"Listagem Para Atualização de Preços"_s) {
        // A document's instalments beside its items.
        Detail instalments{u"ReceTmp"_s, selectOf(u"ReceTmp"_s)};
        // In these rows CustoPrincipal holds the document number, so it is compared with the
        // master's Documento.
        instalments.select.andWhere(u"CustoPrincipal="_s + db::quote(dataset(master)->textOf(u"Documento"_s)));
        instalments.select.orderBy = u"DataVencimento"_s;
        hub_.sql().OpenQueryRetrying(*dataset(u"ReceTmp"_s), hub_.ZivaraRede, instalments.select.text(), false);
    }
}

} // namespace reports::internal
