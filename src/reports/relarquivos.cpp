#include "reports/relarquivos.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "reports/runtables.h"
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

struct DatasetDef {
    const char* name;
    const char* sql;
    const char* workTable;
};

// The network side.
const DatasetDef networkSets[] = {
    {"Cliente", "select * from cliente order by fantasia", ""},
    {"Estoque", "select * from estoque", ""},
    {"Fornec", "select * from fornec order by fantasia", ""},
    {"Vendedor", "select * from vendedor order by nome", ""},
    {"RecPag", "select * from recpag", ""},
    {"Movimento", "select * from venda", ""},
    {"Detalhe", "select * from prodthst", ""},
    {"Grupo", "select * from grupo order by descricao", ""},
    {"SubGrupo", "select * from subgrupo order by descricao", ""},
    {"TipoCli", "select * from tipocli", ""},
    {"Principal", "select * from ccustop order by descricao", ""},
    {"Secundario", "select * from ccustos order by descricao", ""},
    {"Tributo", "select * from tributo", ""},
    {"Serie", "select * from serie", ""},
    {"SerieCp", "select * from seriecp", ""},
    {"Validade", "select * from validade", ""},
};

// The work tables.
const DatasetDef scratchSets[] = {
    {"MoviTot", "select * from %1", "movitot"},
    {"Moviment", "select * from %1", "moviment"},
    {"TotAnali", "select * from %1 order by vendedor", "totanali"},
    {"Analitic", "select * from %1", "analitic"},
    {"Sangria", "select * from %1", "sangria"},
    {"ReceTmp", "select * from %1", "recetmp"},
    {"FPagar", "select * from %1", "fpagar"},
    {"RecPagTp", "select * from %1", "recpagtp"},
    {"Master", "select * from %1 order by master", "master"},
    {"TotPri", "select * from %1", "totpri"},
    {"Custos", "select * from %1", "custos"},
    {"Giro", "select * from %1 order by descricao", "giro"},
    {"EntSint", "select * from %1", "entsint"},
    {"Inventario", "select * from %1", "inventario"},
    {"EmpresaV", "select * from empresav", ""},
    {"EstoqueTmp", "select * from %1", "estoquetmp"},
    {"Ultima", "select * from %1", "ultima"},
    {"TotLucro", "select * from %1", "tabelatemp6"},
    {"Lucro", "select * from %1", "tabelatemp5"},
};

// Amount columns of the work tables and ledger: shown as "#,##0.00".
const QStringList& amountFields()
{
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

TRelArquivos::TRelArquivos(shell::HubContext& hub, RunTables& run, QObject* parent)
    : QObject(parent), hub_(hub), run_(run)
{
    setObjectName(u"RelArquivos"_s);
    for (const DatasetDef& d : networkSets)
        datasets_.push_back({QString::fromLatin1(d.name), QString::fromLatin1(d.sql), {}, false,
                             std::make_unique<db::Query>(&hub_.ZivaraRede)});
    // The work tables are the run's, in the network server's scratch
    // database: they are read on the network connection.
    for (const DatasetDef& d : scratchSets)
        datasets_.push_back({QString::fromLatin1(d.name), QString::fromLatin1(d.sql), QString::fromLatin1(d.workTable),
                             true, std::make_unique<db::Query>(d.workTable[0] ? &hub_.ZivaraRede : &hub_.Tmp)});
}

TRelArquivos::~TRelArquivos() = default;

const TRelArquivos::Dataset* TRelArquivos::find(const QString& name) const
{
    for (const Dataset& d : datasets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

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

QString TRelArquivos::sqlOf(const QString& name) const
{
    const Dataset* d = find(name);
    if (!d)
        return {};
    return d->workTable.isEmpty() ? d->designSql : d->designSql.arg(run_.table(d->workTable));
}

bool TRelArquivos::open(const QString& name)
{
    const Dataset* d = find(name);
    if (!d)
        return false;
    return hub_.sql().OpenQueryRetrying(*d->query, *d->query->connection(), sqlOf(name), false);
}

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

int TRelArquivos::decimalsOf(const QString& mask)
{
    const int dot = int(mask.lastIndexOf(u'.'));
    return dot < 0 ? 0 : int(mask.size()) - dot - 1;
}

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

QString TRelArquivos::detailSql(const QString& master) const
{
    const db::Query* m = dataset(master);
    if (!m || !m->isOpen() || m->isEmpty())
        return {};
    const QString moviment = run_.table(u"moviment"_s);
    const QString m_ = master.toLower();
    if (m_ == u"movitot"_s) {
        if (title == u"Movimentação de Produtos"_s && analytic)
            return u"select * from "_s + moviment + u" where codigo="_s + db::quote(m->textOf(u"Codigo"_s))
                   + u" order by "_s + shell::RemoveAccents(ordering);
        if (title == u"Movimentação por Cliente"_s || title == u"Movimentação por Vendedor no Total"_s
            || title == u"Movimentação por Vendedor no Produto"_s) {
            QString order = u" order by Data"_s;
            if (orderingVisible)
                order = ordering == u"Descrição"_s ? u" order by Descricao,Nome,Data,Documento"_s
                                                   : u" order by Descricao,codigo,Data"_s;
            return u"Select * from "_s + moviment + u" where Descricao="_s + db::quote(m->textOf(u"DESCRICAO"_s)) + order;
        }
        if (title == u"Comparativo de Venda por Grupo"_s)
            return u"Select * from "_s + moviment + u" where Grupo="_s + db::quote(m->textOf(u"DESCRICAO"_s))
                   + u" order by Nome,Descricao"_s;
        if (title == u"Fatura Cartão Fidelidade"_s)
            return u"select * from "_s + moviment + u" where Descricao="_s + db::quote(m->textOf(u"Descricao"_s))
                   + u" order by Data"_s;
        if (title == u"Análise de Vendas entre Empresas"_s)
            return u"select * from "_s + moviment + u" where Grupo="_s + db::quote(m->textOf(u"Grupo"_s))
                   + u" order by Descricao,Empresa"_s;
        if (title == u"Apuração de Tributos por Produto"_s)
            return u"select * from "_s + moviment + u" where codigo="_s + db::quote(m->textOf(u"Codigo"_s));
        return {};
    }
    if (m_ == u"custos"_s) {
        const QString recetmp = run_.table(u"recetmp"_s);
        if (title == u"Principal / Secundário"_s || title == u"Pagamento de Funcionário"_s
            || title == u"Forma de Pagamento"_s)
            return u"Select * from "_s + recetmp + u" where PrincipalSecundario="_s
                   + db::quote(m->textOf(u"PrincipalSecundario"_s)) + u" order by Documento"_s;
        return u"Select * from "_s + recetmp + u" where Data="_s
               + shell::FormatSqlDate(m->fieldByName(u"Data"_s).asDate().toString(u"dd/MM/yyyy"_s))
               + u" order by Cliente,DataPagamento"_s;
    }
    if (m_ == u"recetmp"_s && title != u"Principal / Secundário"_s)
        return u"Select * from "_s + run_.table(u"recpagtp"_s) + u" where Cliente="_s + db::quote(m->textOf(u"Cliente"_s))
               + (title == u"Faixa de Data"_s && analytic ? u" order by Cliente,DataVencimento"_s : u" order by DataVencimento"_s);
    if (m_ == u"master"_s)
        return u"Select * from "_s + run_.table(u"totpri"_s) + u" where Master="_s + db::quote(m->textOf(u"Master"_s))
               + u" order by CustoPrincipal"_s;
    if (m_ == u"totpri"_s)
        return u"Select * from "_s + run_.table(u"custos"_s) + u" where CustoPrincipal="_s
               + db::quote(m->textOf(u"CustoPrincipal"_s)) + u" order by CustoSecundario"_s;
    if (m_ == u"sangria"_s)
        return u"Select * from "_s + moviment + u" where Documento="_s + db::quote(m->textOf(u"Documento"_s))
               + (title == u"Listagem Para Atualização de Preços"_s ? u" order by Descricao"_s : u" order by Codigo"_s);
    if (m_ == u"totanali"_s)
        return u"select * from "_s + run_.table(u"analitic"_s) + u" where Vendedor="_s
               + db::quote(m->textOf(u"VENDEDOR"_s))
               + (title == u"Lucro por Empresa"_s && analytic ? u" order by placa"_s : u" order by DataVencimento"_s);
    return {};
}

QString TRelArquivos::NumeroDocumento() { return data::moduleOf(hub_).NumeroDocumentoAnual(); }

void TRelArquivos::RelacaoImpressao(const QString& master)
{
    const QString sql = detailSql(master);
    if (sql.isEmpty())
        return;
    const QString m_ = master.toLower();
    const QString detail = m_ == u"totpri"_s     ? u"Custos"_s
                           : m_ == u"totanali"_s ? u"Analitic"_s
                           : m_ == u"custos"_s   ? u"ReceTmp"_s
                           : m_ == u"recetmp"_s  ? u"RecPagTp"_s
                           : m_ == u"master"_s   ? u"TotPri"_s
                                                 : u"Moviment"_s;
    db::Query* q = dataset(detail);
    hub_.sql().OpenQueryRetrying(*q, hub_.ZivaraRede, sql, false);
    if (m_ == u"sangria"_s && title != u"Listagem Para Atualização de Preços"_s) {
        const db::Query* s = dataset(master);
        hub_.sql().OpenQueryRetrying(*dataset(u"ReceTmp"_s), hub_.ZivaraRede,
                                     u"Select * from "_s + run_.table(u"recetmp"_s) + u" where CustoPrincipal="_s
                                         + db::quote(s->textOf(u"Documento"_s)) + u" order by DataVencimento"_s,
                                     false);
    }
}

} // namespace reports::internal
