// The order entry of the devices that never show the front screen:
// micro-terminals, handhelds and the pizza assembler. A free table is
// claimed by a conditional change of its row, so that two devices ordering
// for it at once end on one sale.
#include "restaurant/ruzavirdb.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/crashpoint.h"
#include "pos/api/productentry.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <optional>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

QDate workingDate(shell::HubContext& hub)
{
    const QDate d = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    return d.isValid() ? d : QDate::currentDate();
}

QString workingMoment(shell::HubContext& hub)
{
    const QString sql = shell::DateTimeTextToSql(shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay));
    return sql.isEmpty() ? QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) : sql;
}

QString entryStamp(shell::HubContext& hub)
{
    return u"Entrada:["_s + shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay) + u"]"_s;
}

bool postRecord(shell::HubContext& hub, const data::DocumentRecord& r, data::PostResult* result = nullptr)
{
    return data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = u"Restaurante"_s, .subject = r.numero}, result);
}

// The first row of a query on the network database, empty when none.
bool firstRow(shell::HubContext& hub, db::Query& q, const QString& sql)
{
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql + u" limit 1"_s, false) && !q.isEmpty();
}

// Whose sale a table holds now.
QString tableSale(shell::HubContext& hub, const QString& mesa)
{
    db::Query q(&hub.ZivaraRede);
    return firstRow(hub, q, u"select numerovenda from mesas where mesa="_s + db::quote(mesa)) ? q.field(0).asString() : QString();
}

// The row of `key` takes `set` only while its `column` is empty (a null one
// made empty first, in the same transaction): whoever changed it first keeps it.
void claimWhileEmpty(data::DocumentRecord& r, const QString& table, data::RowValues key, const QString& column,
                     const data::RowValues& set)
{
    data::RowValues isNull = key, isEmpty = key;
    isNull.insert(column, QJsonValue::Null);
    isEmpty.insert(column, u""_s);
    r.changes.push_back({.table = table, .key = isNull, .set = {{column, u""_s}}});
    r.changes.push_back({.table = table, .key = isEmpty, .set = set});
}

// The tables of a join or a transaction, made when missing, once a run: a
// join's error names only its first missing table, and a table's making
// would end a transaction.
void makeTables(shell::HubContext& hub, std::initializer_list<const char*> tables)
{
    static QSet<QString> ready;
    for (const char* t : tables) {
        const QString key = hub.ZivaraRede.database + u'.' + QLatin1String(t);
        db::Query made(&hub.ZivaraRede);
        if (!ready.contains(key)
            && hub.sql().OpenQueryRetrying(made, hub.ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false))
            ready.insert(key);
    }
}

// The first reusable empty sale as "recno/number" (of `empresa`, one
// without a company, or any company's), as two columns of another select,
// one for an empty plate and one for none: each found through the index on
// the plate and the total, which holds neither a table's sale nor a till's
// (both plates in one condition would read every till sale without a
// plate). The sale's lines are looked for by its number; its date, compared
// through coalesce, never picks the index of the dates, which holds every
// line of the day.
QString reusableSaleColumns(const QString& empresa, bool anyCompany)
{
    const QString companies = anyCompany ? QString()
                                         : u" and (v.empresa="_s + db::quote(empresa) + u" or v.empresa='' or v.empresa is null)"_s;
    const auto first = [&](const QString& plate, const QString& name) {
        return u"(select concat(v.recno,'/',v.numero) from venda v where "_s + data::kindIn({data::MovementKind::Venda}, u"v.tipo")
            + u" and "_s + plate + u" and (v.total=0 or v.total is null)"_s + companies
            + u" and not exists (select 1 from vendadet d where d.numero=v.numero and d.empresa=v.empresa and coalesce(d.data,0)=v.data)"_s
              u" order by v.recno limit 1) as "_s
            + name;
    };
    return first(u"v.placa=''"_s, u"reusavel"_s) + u","_s + first(u"v.placa is null"_s, u"reusavelsemplaca"_s);
}

// The recno and number of the first of the reusable sales read by those columns.
std::pair<QString, QString> firstReusable(const data::RowValues& row)
{
    std::pair<QString, QString> found;
    for (const QString& column : {u"REUSAVEL"_s, u"REUSAVELSEMPLACA"_s}) {
        const QString text = row.value(column).toString();
        const qsizetype slash = text.indexOf(u'/');
        if (slash > 0 && (found.first.isEmpty() || text.left(slash).toLongLong() < found.first.toLongLong()))
            found = {text.left(slash), text.mid(slash + 1)};
    }
    return found;
}

} // namespace

// A table without a sale gets one: the first reusable empty sale (no lines of
// its date, so no total: the till's sales, which all have lines, are left
// out before their lines are looked for), else a new number, whose header
// is written with the table's claim; the table is claimed only while it still
// has none. A device
// that lost the claim to another joins the other's sale, and the header it
// made is left as a reusable empty sale.
// The table's row is read for update first, the reusable sale beside it in
// the same read (a plain read: no sale is locked), so the transaction itself
// knows whether the table is still free: a table another device claimed
// meanwhile keeps its sale.
QString TRuzavirDb::saleOfTable(const QString& mesa, const QString& empresa, const QString& garcom, const QString& cliente,
                                bool anyCompanyReusable, bool openingOnTakeOver, bool holdersHeader, QString* saleDate,
                                std::optional<int> people)
{
    const QString plate = plateOf(mesa);
    const QString date = workingDate(hub_).toString(Qt::ISODate);
    const QString moment = workingMoment(hub_);
    QString numero, recno;
    bool tookOver = false;
    db::Query q(&hub_.ZivaraRede);
    const auto claimTable = [&](data::DocumentRecord& r) {
        data::RowValues claimed{{u"numerovenda"_s, numero},
                                {u"ultimopedido"_s, moment},
                                {u"situacao"_s, tableState::Busy},
                                {u"garcom"_s, garcom}};
        if (!tookOver || openingOnTakeOver)
            claimed.insert(u"abertura"_s, moment);
        claimWhileEmpty(r, u"mesas"_s, {{u"mesa"_s, mesa}}, u"numerovenda"_s, claimed);
    };
    // The idle header taken over while its plate is still empty.
    const auto takeOver = [&](const std::pair<QString, QString>& idle) {
        data::DocumentRecord r;
        r.kind = data::kind::Sale;
        r.numero = idle.second;
        data::RowValues header{{u"placa"_s, plate},
                               {u"data"_s, date},
                               {u"vendedor"_s, garcom},
                               {u"cliente"_s, cliente},
                               {u"operador"_s, shell::currentNickname()},
                               {u"observacao"_s, entryStamp(hub_)}};
        if (people)
            header.insert(u"frete"_s, double(*people));
        claimWhileEmpty(r, u"venda"_s, {{u"recno"_s, idle.first}}, u"placa"_s, header);
        if (postRecord(hub_, r) && firstRow(hub_, q, u"select placa from venda where recno="_s + db::quote(idle.first))
            && q.field(0).asString() == plate) {
            numero = r.numero;
            recno = idle.first;
            tookOver = true;
        }
        return tookOver;
    };
    // A new header and the table's claim in one transaction, its number
    // drawn inside it: one commit. A table found taken keeps its sale, and
    // the header made here is written as a reusable empty sale (or, with
    // `holdersHeader`, the holder's header is made when missing and nothing
    // is drawn). A free table with a reusable sale writes nothing here: that
    // sale is taken over after, and a new number drawn only when another
    // device took it first.
    // The tables it reads and writes are made before it begins (a table's
    // making would end it).
    for (bool searchIdle = true; !tookOver;) {
        makeTables(hub_, {"contador", "venda", "vendadet", "mesas"});
        db::crashPoint("restaurante.mesa");
        data::PostResult result;
        QString holder;
        std::pair<QString, QString> idle;
        const auto layout = [&](const std::vector<data::RowValues>& locked) {
            const data::RowValues table = locked.empty() ? data::RowValues() : locked.front();
            const QJsonValue held = table.value(u"NUMEROVENDA"_s);
            holder = held.isString() ? held.toString() : QString();
            idle = {};
            numero.clear();
            data::DocumentRecord r;
            r.kind = data::kind::Sale;
            r.empresa = empresa;
            if (holdersHeader && !holder.trimmed().isEmpty()) {
                holder = holder.trimmed();
                r.numero = holder;
                r.guards.push_back({.table = u"venda"_s, .key = {{u"empresa"_s, empresa}, {u"numero"_s, holder}}, .postedWhenFound = true});
                r.header = {{u"EMPRESA"_s, empresa},      {u"OPERADOR"_s, shell::currentNickname()},
                            {u"TIPO"_s, saleKind().tipo.toString()},
                            {u"DATA"_s, date},            {u"NUMERO"_s, holder},
                            {u"PLACA"_s, plate},          {u"CLIENTE"_s, cliente},
                            {u"VENDEDOR"_s, garcom},      {u"OBSERVACAO"_s, entryStamp(hub_)}};
                return r;
            }
            if (!table.isEmpty() && holder.isEmpty())
                if (idle = firstReusable(table); !idle.first.isEmpty())
                    return r;
            numero = data::moduleOf(hub_).GeraNumero(empresa, data::kind::Sale, u"venda"_s, settings_.numeroCaixa);
            r.numero = numero;
            const bool lost = !holder.isEmpty();
            r.header = {{u"EMPRESA"_s, empresa},      {u"OPERADOR"_s, shell::currentNickname()},
                        {u"TIPO"_s, saleKind().tipo.toString()},
                        {u"DATA"_s, date},            {u"NUMERO"_s, numero},
                        {u"PLACA"_s, lost ? u""_s : plate},
                        {u"CLIENTE"_s, lost ? u""_s : cliente},
                        {u"VENDEDOR"_s, lost ? u""_s : garcom},
                        {u"OBSERVACAO"_s, entryStamp(hub_)}};
            if (people && !lost)
                r.header.insert(u"FRETE"_s, double(*people));
            if (lost || table.isEmpty())
                return r;
            if (held.isString()) {
                // Free with an empty number: one conditional change.
                data::DocumentRecord claim;
                claimTable(claim);
                r.changes.push_back(claim.changes.back());
            } else
                claimTable(r);
            return r;
        };
        const QString columns = searchIdle ? u"numerovenda,"_s + reusableSaleColumns(empresa, anyCompanyReusable) : u"numerovenda"_s;
        if (!data::post(data::moduleOf(hub_), saleKind(), {{.table = u"mesas"_s, .key = {{u"mesa"_s, mesa}}, .columns = columns}},
                        std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>(layout),
                        {.audit = u"Restaurante"_s, .subject = plate}, &result))
            return {};
        if (!idle.first.isEmpty()) {
            // Taken over, or taken by another device first: a new number then.
            searchIdle = false;
            takeOver(idle);
            continue;
        }
        // Another device claimed the table first: its sale is the table's.
        if (!holder.isEmpty())
            return holder;
        if (numero.isEmpty())
            return {};
        if (saleDate)
            *saleDate = date;
        return numero;
    }
    db::crashPoint("restaurante.mesa");
    data::DocumentRecord claim;
    claim.kind = data::kind::Sale;
    claim.numero = numero;
    claimTable(claim);
    postRecord(hub_, claim);
    const QString holder = tableSale(hub_, mesa);
    if (holder.isEmpty() || holder == numero) {
        if (saleDate)
            *saleDate = date;
        return numero;
    }
    // Another device claimed the table first: its sale is the table's.
    data::DocumentRecord back;
    back.kind = data::kind::Sale;
    back.numero = numero;
    back.headerRecno = recno;
    back.header = {{u"PLACA"_s, u""_s}, {u"CLIENTE"_s, u""_s}, {u"VENDEDOR"_s, u""_s}};
    if (people)
        back.header.insert(u"FRETE"_s, 0.0);  // the people typed went with the table
    postRecord(hub_, back);
    return holder;
}

// The table's sale, or a new one (its header made when the table holds a
// number without one), in one transaction with the table read for update.
void TRuzavirDb::CriaVendaPocket(const QString& garcom, const QString& mesa, const QString& cliente, const QString& empresa,
                                 QString& numero)
{
    numero = saleOfTable(tableKey(mesa), empresa, garcom, cliente, false, true, true);
}

int TRuzavirDb::LancarVendaTerminal(const QString& garcom, const QString& destino, const QString& produto, const QString& qtde,
                                    const QString& obs, const QString& empresa, double preco)
{
    const QString company = empresa.trimmed().isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao) : empresa;
    const double quantity = shell::ParseFloatText(qtde) > 0 ? shell::ParseFloatText(qtde) : 1;
    const bool delivery = destino.left(2) == data::kind::CustomerOrder;
    QString numero = destino, saleDate = workingDate(hub_).toString(Qt::ISODate);
    std::vector<data::RowChange> withLine;
    std::optional<data::RowChange> headerChange;
    // The product, by its code or its maker's code, with the rate of its tax
    // code and the waiter's commission.
    makeLineTables();
    const bool commission = !delivery && !garcom.isEmpty();
    const QString productColumns =
        u"e.saldo,e.tipoproduto,e.detalhada,e.empresa,e.unidade,e.precovenda,e.tributaria,e.codigo,e.codigofornecedor,"
        "e.descricao,t.icms as icmstributo,t.reducao as reducaotributo"_s
        + (commission ? u",("_s + pos::sellerPercentSelect(garcom, company) + u") as comissaogarcom"_s
                      : QString());
    const QString taxJoin = u" left join tributo t on t.codigo=coalesce(e.tributaria,'')"_s;
    const QString byMaker = u"select "_s + productColumns + u" from estoque e"_s + taxJoin + u" where e.empresa="_s
        + db::quote(company) + u" and e.codigofornecedor="_s + db::quote(produto);
    db::Query q(&hub_.ZivaraRede), p(&hub_.ZivaraRede);
    // The row the product is read from: the table's read, or its own.
    const db::Query* product = &p;
    if (!delivery) {
        // The table, its sale and the product by its code, in one read; a
        // product found by its maker's code only is read before anything is
        // written.
        if (!firstRow(hub_, q,
                      u"select m.recno,m.mesa,m.numerovenda,v.recno as recnovenda,v.vendedor,v.data,v.cliente,"_s + productColumns
                          + u" from mesas m left join venda v on v.empresa="_s + db::quote(company)
                          + u" and v.numero=m.numerovenda left join estoque e on e.empresa="_s + db::quote(company)
                          + u" and e.codigo="_s + db::quote(produto) + taxJoin + u" where m.mesa="_s + db::quote(destino)
                          + u" and (m.empresa="_s + db::quote(company) + u" or m.empresa='' or m.empresa is null)"_s)
            || q.textOf(u"MESA"_s) != destino)
            return 1;
        if (!q.field(q.fieldIndex(u"CODIGO"_s)).isNull())
            product = &q;
        else if (!firstRow(hub_, p, byMaker))
            return 1;
        const QString tableRecno = q.textOf(u"RECNO"_s);
        numero = q.textOf(u"NUMEROVENDA"_s);
        const bool held = !numero.trimmed().isEmpty() && !q.field(q.fieldIndex(u"RECNOVENDA"_s)).isNull();
        if (held) {
            // The header's and the table's changes go with the line, in its transaction.
            data::RowValues header{{u"OBSERVACAO"_s, entryStamp(hub_)}};
            // A customer named at the table (front screen, handheld) stays.
            if (q.textOf(u"CLIENTE"_s).trimmed().isEmpty())
                header.insert(u"CLIENTE"_s, settings_.caixaCliente);
            if (q.textOf(u"VENDEDOR"_s).isEmpty())
                header.insert(u"VENDEDOR"_s, garcom);
            headerChange = {.table = u"venda"_s, .key = {{u"recno"_s, q.textOf(u"RECNOVENDA"_s)}}, .set = header};
            withLine.push_back({.table = u"mesas"_s,
                                .key = {{u"recno"_s, tableRecno}},
                                .set = {{u"situacao"_s, tableState::Busy},
                                        {u"garcom"_s, q.textOf(u"VENDEDOR"_s).isEmpty() ? garcom : q.textOf(u"VENDEDOR"_s)},
                                        {u"ultimopedido"_s, workingMoment(hub_)}}});
            saleDate = q.field(q.fieldIndex(u"DATA"_s)).asDate().toString(Qt::ISODate);
        } else {
            // No sale, or a number whose sale is missing: the table starts afresh.
            if (!numero.trimmed().isEmpty()) {
                data::DocumentRecord clear;
                clear.kind = data::kind::Sale;
                clear.changes.push_back({.table = u"mesas"_s, .key = {{u"recno"_s, tableRecno}, {u"numerovenda"_s, numero}}, .set = {{u"numerovenda"_s, u""_s}}});
                postRecord(hub_, clear);
            }
            // The date the sale was written with; another device's sale's is read.
            QString written;
            numero = saleOfTable(destino, company, garcom, settings_.caixaCliente, false, true, false, &written);
            if (numero.isEmpty())
                return 0;
            db::Query date(&hub_.ZivaraRede);
            if (!written.isEmpty())
                saleDate = written;
            else if (firstRow(hub_, date, u"select data from venda where numero="_s + db::quote(numero)))
                saleDate = date.field(0).asDate().toString(Qt::ISODate);
        }
    } else if (!firstRow(hub_, p,
                         u"select "_s + productColumns + u" from estoque e"_s + taxJoin + u" where e.empresa="_s + db::quote(company)
                             + u" and e.codigo="_s + db::quote(produto))
               && !firstRow(hub_, p, byMaker))
        return 1;
    const db::Query& pr = *product;
    const double icms = pr.field(pr.fieldIndex(u"ICMSTRIBUTO"_s)).isNull()
                            ? 0
                            : icmsRate(pr.numberOf(u"ICMSTRIBUTO"_s), pr.numberOf(u"REDUCAOTRIBUTO"_s));
    const double own = shell::TruncateToDecimals(pr.numberOf(u"PRECOVENDA"_s));
    double price = own;
    if (delivery && settings_.maiorValorPizza && screen_)
        price = shell::TruncateToDecimals(std::max(pr.numberOf(u"PRECOVENDA"_s), shell::ParseFloatText(screen_->PizzaValor())));
    else if (!delivery && settings_.maiorValorPizza && preco > 0)
        price = preco;
    const double total = quantity * price;
    const double comissao = commission ? pr.numberOf(u"COMISSAOGARCOM"_s) : 0;
    QString detalhada = pr.textOf(u"DETALHADA"_s);
    if (!obs.isEmpty())
        detalhada += u" { "_s + obs + u" }"_s;
    LineLayout in;
    in.row = {{u"EMPRESA"_s, company},
              {u"NUMERO"_s, numero},
              {u"DATA"_s, saleDate},
              {u"CODIGO"_s, pr.textOf(u"CODIGO"_s)},
              {u"CODIGOFORNECEDOR"_s, pr.textOf(u"CODIGOFORNECEDOR"_s)},
              {u"DESCRICAO"_s, pr.textOf(u"DESCRICAO"_s)},
              {u"ICMS"_s, icms},
              {u"PRECOVENDA"_s, price},
              {u"QTDE"_s, quantity},
              {u"TOTAL"_s, total},
              {u"SITTRIB"_s, pr.textOf(u"TRIBUTARIA"_s)},
              {u"UNIDADE"_s, pr.textOf(u"UNIDADE"_s)},
              {u"TIPO"_s, lineType::Item},
              {u"VENDEDOR"_s, garcom},
              {u"EMPRESABAIXA"_s, pr.textOf(u"EMPRESA"_s)},
              {u"DETALHADA"_s, detalhada}};
    if (!delivery) {
        in.row.insert(u"COMISSAO"_s, comissao);
        in.row.insert(u"VLCOMISSAO"_s, comissao / 100 * total);
    }
    in.codigo = pr.textOf(u"CODIGO"_s);
    in.stockCompany = pr.textOf(u"EMPRESA"_s);
    in.qtde = quantity;
    in.total = total;
    in.movesStock = !delivery;
    in.countsInTotal = !delivery;
    in.numero = numero;
    in.empresa = company;
    in.decimals = settings_.decimals;
    data::LineRecord record = layOutLine(in);
    // The header's columns go with the move of its total, in one change.
    if (headerChange) {
        const auto total = std::find_if(record.changes.begin(), record.changes.end(),
                                        [](const data::RowChange& c) { return c.table == u"venda"_s; });
        if (total != record.changes.end())
            total->set = headerChange->set;
        else
            record.changes.push_back(*headerChange);
    }
    for (data::RowChange& change : withLine)
        record.changes.push_back(std::move(change));
    data::PostResult result;
    if (!data::post(data::moduleOf(hub_), saleKind(), record, nullptr,
                    {.audit = u"Restaurante"_s, .subject = u"Falha ao gravar o item da venda "_s + numero}, &result))
        return 0;
    // The line's post moved the sale's total.
    shell::cfg::set(hub_.settings, shell::cfg::RecnoRuzavir, QString::number(result.lineRecno));
    return 1;
}

bool TRuzavirDb::SomaTotalTerminal(const QString& numero, const QString& empresa)
{
    db::Query v(&hub_.ZivaraRede);
    if (!firstRow(hub_, v,
                  u"select recno,total,descontototal from venda where numero="_s + db::quote(numero) + u" and empresa="_s
                      + db::quote(empresa)))
        return true;
    const double soma = lineSum(hub_, LineSum::Total, numero, empresa);
    const double desconto = v.numberOf(u"DESCONTOTOTAL"_s);
    if (v.numberOf(u"TOTAL"_s) == soma - desconto)
        return true;
    data::DocumentRecord r;
    r.kind = data::kind::Sale;
    r.numero = numero;
    r.headerRecno = v.textOf(u"RECNO"_s);
    r.header = {{u"TOTAL"_s, saleTotalOf(soma, desconto)}};
    return postRecord(hub_, r);
}

} // namespace restaurant::internal
