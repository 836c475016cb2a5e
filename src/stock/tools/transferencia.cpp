/*
 * Builds a list of products that one company can send to another, held in the database table
 * transfere, and turns that list into two linked stock documents. The capture rebuilds the table
 * and works out a suggested quantity for each product; the weight and the pair of companies are
 * read back from it. The confirmation checks the companies, reads the marked rows, draws two
 * document numbers and posts entry and exit together. While posting, the rows are locked and
 * compared with what was read, and the marked list rows are removed in the same write. A capture
 * must come before a confirmation, and a new one replaces the former list.
 */
#include "stock/tools/transferencia.h"
#include "data/documentkinds.h"
#include "stock/tools/ajuste.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include <QDate>
#include <QJsonObject>
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <vector>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// " and (estoque.column='a' or estoque.column='b')"; nothing when every
// value is checked; a condition no row meets when none is.
QString checkedCondition(const CheckedValues& values, const QString& column)
{
    // Unset and empty are opposites here: unset means no restriction, empty means that nothing was
    // chosen.
    if (!values)
        return {};
    if (values->isEmpty())
        return u" and 1=0"_s;
    QStringList parts;
    for (const QString& v : *values)
        parts << u"estoque."_s + column + u"="_s + db::quote(v);
    return u" and ("_s + parts.join(u" or "_s) + u")"_s;
}

} // namespace

void Transfer::capture(const QString& origin, const QString& destination, const CheckedValues& suppliers,
                       const CheckedValues& groups, const CheckedValues& subgroups)
{
    // The company comes first and without an "and", so each condition after it can begin with one.
    // Values of one list are alternatives, while the three lists must all be met.
    const QString where = u" where estoque.empresa="_s + db::quote(origin) + checkedCondition(suppliers, u"fornecedor"_s)
                          + checkedCondition(groups, u"grupo"_s) + checkedCondition(subgroups, u"subgrupo"_s);
    hub_.panels().ShowStatusPanel(u"Criando Arquivo de Transferência"_s);
    // From here on the former list is gone, even if one of the later steps fails.
    hub_.sql().ExecNetworkSql(u"drop table if exists transfere"_s);
    // The new table takes its column types from this select. The balance is therefore selected
    // under several names just to create numeric columns, whose real values the updates below fill
    // in. The product's ativo column becomes the initial transfer mark.
    hub_.sql().ExecNetworkSql(u"create table transfere engine=InnoDB select recno,codigo,ativo as transfere,codigofornecedor,descricao,"
                              "unidade,fornecedor,precocusto,minimo as minimoorigem,saldo as saldoorigem,saldo as disponivelorigem,"
                              "saldo as minimodestino,saldo as saldodestino,saldo as sugestao,peso,"_s
                              + db::quote(origin) + u" as empresaorigem,"_s + db::quote(destination)
                              + u" as empresadestino from estoque"_s + where);
    hub_.sql().ExecNetworkSql(u"update transfere set disponivelorigem=saldoorigem-minimoorigem,saldodestino=0,sugestao=0"_s);
    // In SQL a comparison with null is not true, so a row with a null balance would slip past the
    // "saldoorigem<=0" delete below if it were not set to 0 first.
    hub_.sql().ExecNetworkSql(u"update transfere set saldoorigem=0 where saldoorigem is null"_s);
    hub_.sql().ExecNetworkSql(u"update transfere set minimoorigem=0 where minimoorigem is null"_s);
    hub_.sql().ExecNetworkSql(u"update transfere set disponivelorigem=0 where disponivelorigem is null"_s);
    hub_.panels().ShowStatusPanel(u"Excluindo não Disponível"_s);
    hub_.sql().ExecNetworkSql(u"delete from transfere where saldoorigem<=0"_s);
    hub_.panels().ShowStatusPanel(u"Ajustando Saldo"_s);
    // Until now minimodestino still holds the origin's balance from the create. The join below
    // touches only products the destination has, so the others must start from 0: their suggestion
    // is then 0 - 0 = 0 and the last delete drops them.
    hub_.sql().ExecNetworkSql(u"update transfere set saldodestino=0,minimodestino=0,sugestao=0"_s);
    hub_.sql().ExecNetworkSql(u"update transfere inner join estoque on transfere.codigo=estoque.codigo set "
                              "transfere.saldodestino=estoque.saldo,transfere.minimodestino=estoque.minimo where estoque.empresa="_s
                              + db::quote(destination));
    // The suggestion fills the destination up to its minimum. With a minimum of 20 and a balance
    // of 5 it is 15; if the origin holds 12, the next update cuts it to 12.
    hub_.sql().ExecNetworkSql(u"update transfere set sugestao=minimodestino-saldodestino"_s);
    hub_.sql().ExecNetworkSql(u"update transfere set sugestao=saldoorigem where sugestao>saldoorigem"_s);
    // A destination already above its minimum needs nothing: minimum 5 and balance 8 give -3, and
    // the row goes. A null minimum is named separately because the suggestion it yields is null as
    // well and would not count as <=0.
    hub_.sql().ExecNetworkSql(u"delete from transfere where sugestao<=0 or minimodestino is null"_s);
    // A product the origin holds below its own minimum stays listed but starts unmarked: balance
    // 12 and minimum 15 give -3 available.
    hub_.sql().ExecNetworkSql(u"update transfere set transfere='N' where disponivelorigem<0 or sugestao<=0"_s);
    hub_.panels().ShowStatusPanel(QString());
}

double Transfer::weight() const
{
    // Only marked rows count: 4 pieces of 2.5 and 3 pieces of 1 give 13.
    return hub_.sql().SumField(u"transfere"_s, u"peso*sugestao"_s, u"transfere='S'"_s, u"rede"_s);
}

std::optional<std::pair<QString, QString>> Transfer::companies() const
{
    db::Query q(&hub_.ZivaraRede);
    // One row is enough, since the capture writes the same two companies into each row. A table
    // that cannot be read is treated like an empty list.
    if (!q.open(u"select empresaorigem,empresadestino from transfere limit 1"_s) || q.isEmpty())
        return std::nullopt;
    return std::pair{q.field(0).asString(), q.field(1).asString()};
}

namespace {

// A list row as read before the write. Quantity and cost are kept to be compared later with the
// locked row.
struct TransferRow {
    QString code, description, supplierCode, unit;
    double quantity = 0, cost = 0;
};

// A product's rows in both companies as found: whether each is there, and
// the origin's balance.
struct HeldRows {
    // Filled twice for each product, from the first reading and from the locked rows, so that
    // shortOf applies one rule to both.
    bool origin = false, destination = false;
    double originBalance = 0;
};

// Why the row cannot go from `origin` to `destination` (empty: it can).
QString shortOf(const TransferRow& r, const HeldRows& held, const QString& origin, const QString& destination, bool negativeAllowed)
{
    const QString product = u"o produto ["_s + r.code + u"] "_s + r.description;
    if (!held.origin)
        return product + u" não está cadastrado na Empresa Origem ["_s + origin
               + u"]: clique em Capturar para refazer a lista !!!"_s;
    if (!held.destination)
        return product + u" não está cadastrado na Empresa Destino ["_s + destination
               + u"]: cadastre-o nessa empresa no Cadastro de Estoque (menu Estoque) ou exclua a linha da lista (Excluir) !!!"_s;
    // The small tolerance keeps rounding in floating point from refusing an exact match: a balance
    // of 10 covers 10, but not 11. Where the network option allows negative stock, the balance is
    // not tested at all.
    if (!negativeAllowed && held.originBalance - r.quantity < -1e-9)
        return product + u" tem agora saldo "_s + shell::FormatGeneral(held.originBalance) + u" na Empresa Origem ["_s + origin
               + u"], menor que os "_s + shell::FormatGeneral(r.quantity)
               + u" a transferir: diminua a Sugestão da linha, exclua-a (Excluir) ou clique em Capturar para refazer a lista !!!"_s;
    return {};
}

} // namespace

TransferPosting Transfer::confirm(const QString& origin, const QString& destination)
{
    TransferPosting result;
    using Field = TransferPosting::Field;
    // Marks an obstacle the user can remove, and names the field to go to. Failures of the
    // database set the error text without this mark, and the form words its message by the
    // difference.
    const auto refuse = [&](Field field, const QString& text) {
        result.refused = true;
        result.field = field;
        result.error = text;
        return result;
    };
    // Only between the two companies the list was captured for.
    if (origin.isEmpty())
        return refuse(Field::Origin, u"defina a Empresa Origem para transferir !!!"_s);
    if (destination.isEmpty())
        return refuse(Field::Destination, u"defina a Empresa Destino para transferir !!!"_s);
    if (origin == destination)
        return refuse(Field::Destination, u"Empresa Destino não pode ser igual a Origem !!!"_s);
    const auto captured = companies();
    if (!captured)
        return refuse(Field::None, u"não há lista a transferir: clique em Capturar e escolha as Empresas Origem e Destino !!!"_s);
    if (captured->first != origin || captured->second != destination)
        return refuse(captured->first != origin ? Field::Origin : Field::Destination,
                      u"a lista foi capturada da Empresa Origem ["_s + captured->first + u"] para a Empresa Destino ["_s
                          + captured->second + u"]: escolha essas empresas ou clique em Capturar para refazer a lista !!!"_s);
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const bool negativeAllowed = shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo);
    // The rows in code order, the order every writer of stock locks them in,
    // each checked against both companies' rows as they stand.
    std::vector<TransferRow> rows;
    {
        db::Query q(&hub_.ZivaraRede);
        // The coalesce turns a null balance into 0, so a null in this column can only mean that
        // the origin has no row for the product. That is how the loop below tells a missing
        // product from an empty stock.
        if (!hub_.sql().OpenQueryRetrying(
                q, hub_.ZivaraRede,
                u"select t.codigo,t.descricao,t.codigofornecedor,t.unidade,t.sugestao,t.precocusto,"
                "(select coalesce(o.saldo,0) from estoque o where o.codigo=t.codigo and o.empresa="_s
                    + db::quote(origin) + u" limit 1),exists(select 1 from estoque d where d.codigo=t.codigo and d.empresa="_s
                    + db::quote(destination) + u") from transfere t where t.transfere='S' and t.sugestao>0 order by t.codigo"_s,
                false)) {
            result.error = q.lastErrorText();
            return result;
        }
        for (q.first(); !q.eof(); q.next()) {
            rows.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString(),
                            q.field(4).asFloat(), q.field(5).asFloat()});
            const HeldRows held{!q.field(6).isNull(), q.field(7).asInteger() != 0, q.field(6).asFloat()};
            // The first product that cannot go stops the whole list; at this point no number has
            // been drawn and nothing written.
            if (const QString why = shortOf(rows.back(), held, origin, destination, negativeAllowed); !why.isEmpty())
                return refuse(Field::None, why);
        }
    }
    if (rows.empty())
        return refuse(Field::None, u"nenhum produto da lista está marcado com Sugestão acima de 0: marque os que vão "
                                   "(barra de espaço) ou clique em Capturar para refazer a lista !!!"_s);
    // The list's rows read again for update in the write, so that a list
    // changed at another workstation since (transferred and captured anew,
    // a suggestion changed, a row excluded) is not transferred as it was
    // read; then each product's rows in both companies, the lower company
    // name first.
    const bool originFirst = origin < destination;
    // The order of the locks is the order of the locked rows handed back below: first n list rows,
    // then two stock rows for each product. Three products make nine locks, and the stock rows of
    // the second are at 5 and 6.
    std::vector<data::RowLock> locks;
    locks.reserve(rows.size() * 3);
    for (const TransferRow& r : rows)
        locks.push_back({u"transfere"_s, {{u"codigo"_s, r.code}, {u"transfere"_s, u"S"_s}}, u"sugestao,precocusto"_s, {},
                         u"sugestao>0"_s});
    // Taking the companies by name and not by role makes a transfer from A to B and one from B to
    // A lock in the same order, so neither waits for the other in a circle.
    for (const TransferRow& r : rows)
        for (const QString& company : originFirst ? QStringList{origin, destination} : QStringList{destination, origin})
            locks.push_back({u"estoque"_s, {{u"codigo"_s, r.code}, {u"empresa"_s, company}}, u"recno,saldo"_s});
    try {
        // Both numbers are needed before either document is built, because each one cites the
        // other's number in its note and in PLACA.
        result.exitNumber = dm.GeraNumero(origin, data::kind::InternalExit, u"Venda"_s);
        result.entryNumber = dm.GeraNumero(destination, data::kind::InternalEntry, u"Venda"_s);
    } catch (const db::Error& e) {
        result.error = QString::fromUtf8(e.what());
        hub_.auditLog().WriteAuditLog(u"Transferência"_s, result.error);
        return result;
    }
    if (result.exitNumber.isEmpty() || result.entryNumber.isEmpty()) {
        result.error = u"Número do documento não gerado"_s;
        return result;
    }
    // Both documents carry this same total, at cost: 4 pieces at 2.50 and 3 at 10.00 give 40.00.
    for (const TransferRow& r : rows)
        result.total += r.quantity * r.cost;
    const QString when = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDateTime::currentDateTime(), u"dd/MM/yyyy hh:mm:ss"_s);
    const QString operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    // The entry into the destination, with the exit from the origin linked:
    // one post, each document's lines and balances by its kind.
    const QString today = toolDocumentDate(hub_);
    // Builds either side of the transfer. Quantities are positive in both; the kind decides
    // whether they enter or leave the company's stock.
    const auto document = [&](data::MovementKind k, const QString& number, const QString& company, const QString& other,
                              const QString& note) {
        const data::DocumentKind& kind = data::documentKind(k);
        const QString tipo = kind.tipo.toString();
        data::DocumentRecord r;
        r.kind = kind.code.toString();
        r.numero = number;
        r.empresa = company;
        r.header = {{u"NUMERO"_s, number},       {u"TIPO"_s, tipo},     {u"EMPRESA"_s, company},   {u"PLACA"_s, other},
                    {u"DATA"_s, today},          {u"CLIENTE"_s, data::StockAdjustmentParty}, {u"VENDEDOR"_s, u"Zivara"_s},
                    {u"operador"_s, operador},   {u"OBSERVACAO"_s, note}, {u"total"_s, result.total}};
        for (const TransferRow& row : rows) {
            data::RowValues line =
                toolDocumentLine(number, company, tipo, row.code, row.description, row.supplierCode, row.unit, row.quantity, today);
            // The goods stay within the network, so the line's price is the product's cost, which
            // makes the lines add up to the header's total.
            line.insert(u"PRECOVENDA"_s, row.cost);
            line.insert(u"TOTAL"_s, row.quantity * row.cost);
            r.lines.push_back(line);
            r.estoque.append(QJsonObject{{u"codigo"_s, row.code}, {u"empresa"_s, company}, {u"qtde"_s, row.quantity}});
        }
        return r;
    };
    result.ok = data::post(
        dm, data::documentKind(data::MovementKind::EntradaInterno), locks,
        std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
            data::DocumentRecord entry = document(data::MovementKind::EntradaInterno, result.entryNumber, destination,
                                                  result.exitNumber, u"Transferido de ["_s + result.exitNumber + u"] em "_s + when);
            entry.linked.push_back(document(data::MovementKind::SaidaInterno, result.exitNumber, origin, result.entryNumber,
                                            u"Transferido Para ["_s + result.entryNumber + u"] em "_s + when));
            // The list's rows go with the transfer they made, so that a list
            // already transferred (here or at another workstation, or where
            // the clearing after it did not run) is never transferred again.
            entry.guards.push_back({.table = u"transfere"_s,
                                    .key = {{u"transfere"_s, u"S"_s}},
                                    .refusal = u"esta lista já foi transferida: clique em Capturar para fazer uma nova lista !!!"_s,
                                    .lock = true});
            entry.changes.push_back({.table = u"transfere"_s, .key = {{u"transfere"_s, u"S"_s}}, .remove = true});
            // A list row changed, a product row gone or a balance sold since
            // the list was read refuses the whole write, before its first row.
            const size_t n = rows.size();
            for (size_t i = 0; i < n; ++i) {
                const data::RowValues& listed = locked[i];
                // An empty row means that the lock found no marked row with a suggestion above 0
                // for this code. Otherwise quantity and cost must still equal those read, since
                // the numbers and the total in the documents come from the first reading.
                if (listed.isEmpty() || std::abs(listed.value(u"SUGESTAO"_s).toDouble() - rows[i].quantity) > 1e-9
                    || std::abs(listed.value(u"PRECOCUSTO"_s).toDouble() - rows[i].cost) > 1e-9) {
                    // The callback can only return a record, so it refuses by adding a guard with
                    // its own message, keyed on recno -1.
                    entry.guards.push_back({u"transfere"_s, {{u"recno"_s, -1}}, {}, false,
                                            u"a lista foi alterada em outra estação depois de lida: confira-a e clique em "
                                            "Siga de novo !!!"_s,
                                            false});
                    return entry;
                }
            }
            for (size_t i = 0; i < n; ++i) {
                // With n = 3 and i = 1 the pair is at 5 and 6: the origin at 5 when its name sorts
                // first, otherwise at 6. This must follow the order in which the locks were added.
                const data::RowValues& o = locked[n + 2 * i + (originFirst ? 0 : 1)];
                const data::RowValues& d = locked[n + 2 * i + (originFirst ? 1 : 0)];
                // A product row that no longer exists comes back empty, and its missing balance
                // reads as 0.
                const HeldRows held{!o.isEmpty(), !d.isEmpty(), o.value(u"SALDO"_s).toDouble()};
                if (const QString why = shortOf(rows[i], held, origin, destination, negativeAllowed); !why.isEmpty()) {
                    entry.guards.push_back({u"estoque"_s, {{u"recno"_s, -1}}, {}, false, why, false});
                    break;
                }
            }
            return entry;
        }),
        {.audit = u"Transferência"_s, .subject = result.exitNumber + u" -> "_s + result.entryNumber});
    // The two numbers stay in the result although no document was posted under them; callers must
    // go by ok.
    if (!result.ok) {
        result.error = dm.lastWriteError;
        return result;
    }
    // The post has already removed the marked rows; this clears the unmarked ones, so that the
    // list is empty until the next capture.
    hub_.sql().ExecNetworkSql(u"delete from transfere"_s);
    return result;
}

} // namespace stock::internal
