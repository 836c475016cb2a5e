#include "restaurant/terminals/handhelds.h"
#include "restaurant/terminals/handheldfiles.h"
#include "restaurant/terminals/requestlines.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "restaurant/itemcancel.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/preaccount.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/transfers.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

QString handheldCleanText(const QString& text)
{
    return shell::RemoveAccents(shell::RemoveAllOccurrences(text, u"/"_s).trimmed());
}

QString handheldAmount(double value, int significant)
{
    return shell::FormatNumberText(QString::number(value, 'g', significant).toDouble(), 2);
}

namespace {

// The company of the last product list or stock query, for the run.
QString& rememberedCompany()
{
    static QString company;
    return company;
}

struct HandheldExchange : HandheldFolder {
    TRuzavirDb& db;
    shell::HubContext& hub;

    void audit(const QString& detail) const { hub.auditLog().WriteAuditLog(u"Ruzavir"_s, detail); }
    bool row(db::Query& q, const QString& sql) const
    {
        return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false) && !q.isEmpty();
    }
    QString defaultCompany() const { return shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao); }
};

void PostHandheldItems(const HandheldExchange& x, const QStringList& request)
{
    const QList<HandheldItemLine> lines = readHandheldOrder(request);
    if (lines.isEmpty())
        return x.answer(u"rii"_s, {});
    const QString table = lines.first().table;
    const QString waiter = lines.first().waiter;
    const QString code = lines.first().code;
    db::Query q;
    if (!x.row(q, u"select mesa,empresa,garcompadrao,situacao from mesas where mesa="_s + db::quote(table) + u" limit 1"_s))
        return x.answer(u"rii"_s, {u"Mesa ["_s + table + u"] nao Existe !!!"_s});
    const QString company = q.field(1).asString().trimmed();
    const QString standing = q.field(2).asString().trimmed();   // the table's own waiter
    QString reply;
    const auto finish = [&] {
        x.answer(u"rii"_s, {reply});
        ImprimirProdutoTerminal(x.db, table, company.isEmpty() ? x.defaultCompany() : company);
    };
    if (!standing.isEmpty() && standing != waiter) {
        reply = u"Mesa fora do setor do Garcom!!!"_s;
        x.audit(u"Pocket Incluir Item, Garçom "_s + waiter + u" lançando para mesa ["_s + table + u"]  fora de seu setor !!!"_s);
        return finish();
    }
    const auto billed = [&] {
        db::Query s;
        return x.row(s, u"select situacao from mesas where mesa="_s + db::quote(table)
                            + (company.isEmpty() ? QString() : u" and empresa="_s + db::quote(company)) + u" limit 1"_s)
            && s.field(0).asString().trimmed().toUpper() == tableState::Bill;
    };
    const QString billedText = (company.isEmpty() ? QString() : u"Empresa "_s + company + u" "_s) + u"Mesa "_s + table
        + u" pedindo conta !!!"_s;
    if (!company.isEmpty() && billed()) {
        reply = u"Mesa "_s + table + u" pedindo conta !!!"_s;
        return finish();
    }
    if (!x.row(q, u"select codigo from estoque where codigo="_s + db::quote(code)
                      + (company.isEmpty() ? QString() : u" and empresa="_s + db::quote(company)) + u" limit 1"_s)) {
        reply = u"Produto "_s + code + u" inexistente !!!"_s;
        x.audit(company.isEmpty() ? u"Pocket Incluir Item Produto ["_s + code + u"] não encontrado"_s
                                  : u"Pocket Incluir Item Empresa ["_s + company + u"] Produto ["_s + code + u"] não encontrado"_s);
        return finish();
    }
    // A quantity over the most a line may take refuses the order, naming
    // its line: nothing of it is posted.
    const double most = double(shell::ParseIntegerText(shell::cfg::text(x.hub.settings, shell::cfg::RuzavirQtdeMaximaItens)));
    for (const HandheldItemLine& line : lines)
        if (const QString over = quantityOverMost(line.quantity, most); !over.isEmpty()) {
            reply = u"Produto "_s + line.code + u" "_s + over + u": nada lancado !!!"_s;
            x.audit(u"Pocket Incluir Item Mesa ["_s + table + u"] Produto ["_s + line.code + u"] "_s + over);
            return finish();
        }
    x.audit(u"Pocket Lançar Item Mesa "_s + table);
    reply = u"Nao Concluido !!!"_s;
    const QString postingCompany = company.isEmpty() ? x.defaultCompany() : company;
    bool opened = false, failed = false;
    for (const HandheldItemLine& line : lines) {
        if (billed()) {
            reply = billedText;
            continue;
        }
        reply = u"Feito !!!"_s;
        if (!opened) {
            QString numero;
            x.db.CriaVendaPocket(line.waiter, table, line.customer, postingCompany, numero);
            opened = true;
        }
        failed = x.db.LancarVendaTerminal(line.waiter, table, line.code, line.quantity, line.note, postingCompany, 0) == 0 || failed;
    }
    // A line the database did not take is told, not answered as done.
    if (failed)
        reply = u"Nao Concluido !!!"_s;
    finish();
}

void PrintHandheldPreAccount(const HandheldExchange& x, const QStringList& request)
{
    const auto [table, people] = readHandheldPreAccount(request);
    if (!shell::cfg::isOn(x.hub, shell::cfg::networkOption::QtdePessoasObrigatorio) && people == 0) {
        x.audit(u"Pocket falta quantidade de pessoas na Pré Conta Mesa "_s + table);
        return x.answer(u"rpc"_s, {u"Falta Quantidade de Pessoas !!!"_s});
    }
    x.audit(u"Pocket Pré Conta Mesa "_s + table);
    db::Query q;
    if (!x.row(q, u"select numerovenda from mesas where mesa="_s + db::quote(table) + u" limit 1"_s))
        return x.answer(u"rpc"_s, {u"Mesa ["_s + table + u"] nao Existe !!!"_s});
    const QString numero = q.field(0).asString();
    if (numero.trimmed().isEmpty())
        return x.answer(u"rpc"_s, {u"Nao encontrado venda Mesa ["_s + table + u"] !!!"_s});
    if (!x.row(q, u"select coalesce(sum(total),0) from vendadet where numero="_s + db::quote(numero) + u" and codigo<>"_s
                      + db::quote(specialCode::ServiceCharge) + u" and coalesce(tipo,'')<>"_s + db::quote(lineType::Removed))
        || q.field(0).asFloat() == 0)
        return x.answer(u"rpc"_s, {u"Conta ["_s + table + u"] Mesa sem produtos !!!"_s});
    x.answer(u"rpc"_s, {u"Feito"_s});
    // The service line replaced, the bill printed, the table asking for its bill.
    // None printed (the cashier told): the table is not left asking for the bill.
    if (!CriarPreContaTerminal(x.db, table, QString::number(people), QString(), QString()))
        return;
    data::DocumentRecord r;
    r.kind = data::kind::Sale;
    r.numero = numero;
    r.changes.push_back({.table = u"mesas"_s, .key = {{u"mesa"_s, table}}, .set = {{u"situacao"_s, tableState::Bill}}});
    data::post(data::moduleOf(x.hub), saleKind(), r, nullptr, {.audit = u"Ruzavir"_s, .subject = u"Pré-conta da mesa "_s + table});
}

void AnswerTableItems(const HandheldExchange& x, const QStringList& request)
{
    const QString table = request.value(0);
    db::Query q;
    const bool found = x.row(q, u"select numerovenda,situacao from mesas where mesa="_s + db::quote(table) + u" limit 1"_s);
    const QString numero = found ? q.field(0).asString() : QString();
    x.audit(u"Pocket Total Mesa Venda "_s + numero);
    // A free table, or one whose sale has no line left, has nothing to list.
    const QString freeTable = u" Mesa Livre "_s;
    if (numero.trimmed().isEmpty() || q.field(1).asString().trimmed().toUpper() == tableState::Free)
        return x.answer(u"rtv"_s, {freeTable});
    QStringList records;
    x.hub.sql().OpenQueryRetrying(q, x.hub.ZivaraRede,
                                  u"select descricao,qtde,total from vendadet where numero="_s + db::quote(numero)
                                      + (rememberedCompany().isEmpty() ? QString() : u" and empresa="_s + db::quote(rememberedCompany()))
                                      + u" order by descricao"_s,
                                  false);
    for (q.first(); !q.eof(); q.next())
        records << handheldCleanText(q.field(0).asString()).left(60).leftJustified(60)
                       + q.field(1).asString().leftJustified(4) + handheldAmount(q.field(2).asFloat(), 6).leftJustified(10);
    x.answer(u"rtv"_s, records.isEmpty() ? QStringList{freeTable} : records);
}

// A table as a handheld names it (its number unchanged): its state, sale and company.
struct HandheldTable {
    bool found = false;
    QString state, sale, company;
};
HandheldTable handheldTable(const HandheldExchange& x, const QString& mesa)
{
    db::Query q;
    if (!x.row(q, u"select situacao,numerovenda,empresa from mesas where mesa="_s + db::quote(mesa) + u" limit 1"_s))
        return {};
    return {true, q.field(0).asString().trimmed().toUpper(), q.field(1).asString().trimmed(), q.field(2).asString().trimmed()};
}

// Why two tables cannot take part in a move, empty when they can.
QString moveRefusal(const QString& origem, const HandheldTable& from, const QString& destino, const HandheldTable& to)
{
    for (const auto& [mesa, t] : {std::pair{origem, from}, std::pair{destino, to}}) {
        if (!t.found)
            return u"Mesa "_s + mesa + u" Inexistente !!!"_s;
        if (t.state == tableState::Bill)
            return u"Mesa "_s + mesa + u" em Pre Conta !!!"_s;
    }
    return origem == destino ? u"Mesa origem = Mesa Destino !!!"_s : QString();
}

// The sale a move takes from: its customer, company and waiter.
struct MovedSale {
    QString cliente, empresa, vendedor;
    double total = 0;
};
MovedSale movedSale(const HandheldExchange& x, const QString& numero)
{
    db::Query q;
    if (!x.row(q, u"select cliente,empresa,vendedor,total from venda where numero="_s + db::quote(numero) + u" limit 1"_s))
        return {{}, x.defaultCompany(), {}, 0};
    const QString company = q.field(1).asString().trimmed();
    return {q.field(0).asString(), company.isEmpty() ? x.defaultCompany() : company, q.field(2).asString(), q.field(3).asFloat()};
}

void CancelHandheldItem(const HandheldExchange& x, const QStringList& request)
{
    const auto [table, quantity, code] = readHandheldItemCancel(request);
    x.audit(u"Pocket Cancelar Item "_s + code + u" Mesa "_s + table);
    if (table.trimmed().isEmpty())
        return x.answer(u"rei"_s, {QString()});
    const HandheldTable t = handheldTable(x, table);
    if (t.state == tableState::Bill)
        return x.answer(u"rei"_s, {u"Mesa "_s + table + u" pedindo conta !!!"_s});
    if (t.sale.isEmpty())
        return x.answer(u"rei"_s, {u"Mesa ["_s + table + u"] sem produtos "_s});
    // A line already taken off (kept as removed) is not cancelled twice.
    db::Query q;
    if (!x.row(q, u"select recno,qtde,total,descricao from vendadet where numero="_s + db::quote(t.sale) + u" and codigo="_s
                      + db::quote(code) + u" and coalesce(tipo,'')<>"_s + db::quote(lineType::Removed) + u" order by recno limit 1"_s))
        return x.answer(u"rei"_s, {u" Produto Inexistente "_s});
    if (quantity > q.field(1).asFloat())
        return x.answer(u"rei"_s, {u"Qtde Maior que o lançado na Mesa"_s});
    CancelRequest rq;
    rq.recno = q.field(0).asString();
    rq.quantity = quantity;
    rq.mesaLabel = table + u" "_s + t.sale;
    rq.deviceTable = table;
    rq.auditDetail = u"Pocket Ítem="_s + q.field(3).asString() + u"  Valor="_s + shell::FormatNumberText(q.field(2).asFloat(), 2)
        + u" "_s + table;
    // A refusal or a failed write (audited by the post) leaves the line as it was.
    if (!cancelItem(x.db, rq, nullptr))
        return x.answer(u"rei"_s, {u"Nao Concluido !!!"_s});
    x.answer(u"rei"_s, {u"Sucesso na Exclusao !!!"_s});
    const TicketMargins margins = configuredTicketMargins(x.hub);
    CancelarProdutoCozinhaTerminal(x.db, table, code, margins.top, margins.bottom);
}

void MoveHandheldTable(const HandheldExchange& x, const QStringList& request)
{
    if (!shell::cfg::isOn(x.hub, shell::cfg::localOption::ruzavirpockettransferenciamesa))
        return x.answer(u"rtm"_s, {u"Trocar Mesa Bloqueado !!!"_s});
    const HandheldMove move = readHandheldMove(request);
    const QString &origem = move.origem, &destino = move.destino;
    x.audit(u"Pocket Troca Mesa Origem="_s + origem + u" Destino="_s + destino);
    const HandheldTable from = handheldTable(x, origem), to = handheldTable(x, destino);
    if (const QString refusal = moveRefusal(origem, from, destino, to); !refusal.isEmpty())
        return x.answer(u"rtm"_s, {refusal});
    if (from.sale.isEmpty())
        return x.answer(u"rtm"_s, {u"Mesa "_s + origem + u" Livre !!!"_s});
    const MovedSale sale = movedSale(x, from.sale);
    if (sale.total == 0)
        return x.answer(u"rtm"_s, {u"Mesa "_s + origem + u" sem Itens !!!"_s});
    if (!to.sale.isEmpty() && !shell::cfg::isOn(x.hub, shell::cfg::localOption::transferirmesaocupada))
        return x.answer(u"rtm"_s, {u"Mesa "_s + destino + u" ocupada. configurado para nao transferir !!!"_s});
    // The origin's bill, naming the table it goes to (found by the table, so
    // that a sale of another company shows no box on this workstation).
    ImprimirPreContaNova(x.db, {.mesa = origem.trimmed(), .operador = sale.vendedor,
                                .destino = destino.trimmed(), .papel = x.db.settings().precontaPapel});
    const bool moved = transferTable(x.hub, {.origem = origem, .destino = destino, .origemCompany = from.company,
                                             .destinoCompany = to.company, .saleCompany = sale.empresa, .saleFrom = from.sale,
                                             .saleTo = to.sale,
                                             .multiEmpresa = shell::cfg::get(x.hub.settings, shell::cfg::MultiEmpresa)});
    x.answer(u"rtm"_s, {moved ? u"Efetivado !!!"_s : u"Nao Concluido !!!"_s});
}

void MoveHandheldItem(const HandheldExchange& x, const QStringList& request)
{
    const HandheldMove move = readHandheldMove(request);
    const QString &origem = move.origem, &destino = move.destino, &code = move.code, &waiter = move.waiter;
    double quantity = move.quantity;
    x.audit(u"Pocket Troca Item Código "_s + code + u" Mesa Origem="_s + origem + u" Destino="_s + destino);
    const HandheldTable from = handheldTable(x, origem), to = handheldTable(x, destino);
    if (const QString refusal = moveRefusal(origem, from, destino, to); !refusal.isEmpty())
        return x.answer(u"rti"_s, {refusal});
    if (from.sale.isEmpty())
        return x.answer(u"rti"_s, {u"Mesa Origem Livre !!!"_s});
    db::Query q;
    if (!x.row(q, u"select recno,qtde from vendadet where numero="_s + db::quote(from.sale) + u" and codigo="_s + db::quote(code)
                      + u" and coalesce(tipo,'')<>"_s + db::quote(lineType::Removed) + u" order by recno limit 1"_s))
        return x.answer(u"rti"_s, {u"Produto ["_s + code + u"] Inexistente na Mesa ["_s + origem + u"] !!!"_s});
    const double lineQuantity = q.field(1).asFloat();
    if (quantity > lineQuantity)
        return x.answer(u"rti"_s, {u"Quantidade maior que quantidade da Mesa ["_s + origem + u"] !!!"_s});
    // No quantity moves the whole line.
    if (quantity <= 0)
        quantity = lineQuantity;
    const MovedSale sale = movedSale(x, from.sale);
    QString saleTo = to.sale;
    if (saleTo.isEmpty())
        x.db.CriaVendaPocket(waiter.isEmpty() ? sale.vendedor : waiter, destino, sale.cliente, sale.empresa, saleTo);
    const QDate working = shell::ParseDateText(shell::cfg::text(x.hub.settings, shell::cfg::DataDisplay));
    const bool moved = !saleTo.trimmed().isEmpty()
        && transferItem(x.hub, {.recno = q.field(0).asString(), .quantity = quantity, .lineQuantity = lineQuantity, .origem = origem,
                                .origemCompany = from.company, .saleFrom = from.sale, .saleTo = saleTo.trimmed(),
                                .saleCompany = sale.empresa,
                                .date = (working.isValid() ? working : QDate::currentDate()).toString(Qt::ISODate)});
    x.answer(u"rti"_s, {moved ? u"Efetivado !!!"_s : u"Nao Concluido !!!"_s});
}

void AnswerRestaurantStockQuery(const HandheldExchange& x, const QStringList& request)
{
    rememberedCompany() = request.value(0).trimmed();
    const QString code = request.value(1).trimmed();
    x.audit(u"Pocket Consulta Saldo "_s + code);
    db::Query q;
    const bool found = x.row(q, u"select codigo,descricao,unidade,saldo,precovenda from estoque where codigo="_s + db::quote(code)
                                    + (rememberedCompany().isEmpty() ? QString() : u" and empresa="_s + db::quote(rememberedCompany()))
                                    + u" limit 1"_s);
    const auto text = [&](int i) { return found ? q.field(i).asString() : QString(); };
    x.answer(u"rpp"_s, {text(0).leftJustified(11) + handheldCleanText(text(1)).leftJustified(80) + text(2).leftJustified(3)
                        + text(3).leftJustified(6) + handheldAmount(found ? q.field(4).asFloat() : 0, 10).leftJustified(10)});
}

void SendRestaurantProductList(const HandheldExchange& x, const QStringList& request)
{
    x.audit(u"Pocket Carga Produto"_s);
    rememberedCompany() = request.value(0).trimmed();
    db::Query q;
    x.hub.sql().OpenQueryRetrying(q, x.hub.ZivaraRede,
                                  u"select distinct codigo,descricao,unidade,precovenda from estoque where coalesce(tipoproduto,'')<>"_s
                                      + db::quote(u"Matéria Prima"_s) + u" and precovenda>0 and ativo='S' order by codigo"_s,
                                  false);
    QStringList records;
    for (q.first(); !q.eof(); q.next()) {
        const QString description = handheldCleanText(q.field(1).asString());
        if (description.isEmpty())
            continue;
        records << q.field(0).asString().leftJustified(11) + description.left(80).leftJustified(80)
                       + q.field(2).asString().left(3).leftJustified(3) + u"0"_s + QString(5, u' ')
                       + handheldAmount(q.field(3).asFloat(), 6).leftJustified(6);
    }
    x.answer(u"rcp"_s, records);
}

void SendRestaurantCustomerList(const HandheldExchange& x)
{
    x.audit(u"Pocket Carga Cliente"_s);
    db::Query q;
    x.hub.sql().OpenQueryRetrying(q, x.hub.ZivaraRede,
                                  u"select fantasia from cliente where char_length(fantasia)>3 order by fantasia"_s, false);
    QStringList records;
    for (q.first(); !q.eof(); q.next())
        records << shell::RemoveAccents(q.field(0).asString()).leftJustified(60);
    x.answer(u"rcc"_s, records);
}

void SendWaiterList(const HandheldExchange& x)
{
    x.audit(u"Pocket Carga Funcionário"_s);
    db::Query q;
    x.hub.sql().OpenQueryRetrying(q, x.hub.ZivaraRede,
                                  u"select nome from vendedor where coalesce(senha,'')<>'' and tipo="_s
                                      + db::quote(u"GARÇOM"_s) + u" and demissao is null and coalesce(nome,'')<>'' order by nome"_s,
                                  false);
    // The passwords are kept as hashes, which no handheld could compare and
    // no file in the exchange folder should hold: the field goes blank.
    QStringList records;
    for (q.first(); !q.eof(); q.next())
        records << shell::RemoveAccents(q.field(0).asString()).leftJustified(40) + QString(10, u' ');
    x.answer(u"rcf"_s, records);
}

} // namespace

void PollRestaurantHandhelds(TRuzavirDb& db)
{
    // A pass that shows a message (a printer gone) lets the timer tick
    // again inside it: that tick finds the pass running and leaves.
    static bool running = false;
    if (running)
        return;
    const QScopedValueRollback pass(running, true);
    shell::HubContext& hub = db.hub();
    const bool cancelling = shell::cfg::isOn(hub, shell::cfg::localOption::ruzavirpocketcancelamentoitem);
    const bool movingItems = shell::cfg::isOn(hub, shell::cfg::localOption::ruzavirpockettransferenciaitem);
    const QString folder = hub.inProgramFolder(u"txt"_s);
    for (const QString& device : handheldDevices(hub)) {
        const HandheldExchange x{{folder, device}, db, hub};
        if (auto r = x.claim(u"pii"_s))
            PostHandheldItems(x, *r);
        if (x.claim(u"pcc"_s))
            SendRestaurantCustomerList(x);
        if (auto r = x.claim(u"pcp"_s))
            SendRestaurantProductList(x, *r);
        if (x.claim(u"pcf"_s))
            SendWaiterList(x);
        if (auto r = x.claim(u"ppc"_s))
            PrintHandheldPreAccount(x, *r);
        if (auto r = x.claim(u"ptv"_s))
            AnswerTableItems(x, *r);
        // A blocked cancellation or item move leaves its request for the next pass.
        if (!x.present(u"pei"_s).isEmpty() && !cancelling)
            x.answer(u"rei"_s, {u"Cancelar Item Bloqueado"_s});
        else if (auto r = x.claim(u"pei"_s))
            CancelHandheldItem(x, *r);
        if (auto r = x.claim(u"ptm"_s))
            MoveHandheldTable(x, *r);
        if (auto r = x.claim(u"ppp"_s))
            AnswerRestaurantStockQuery(x, *r);
        if (!x.present(u"pti"_s).isEmpty() && !movingItems)
            x.answer(u"rti"_s, {u"Trocar Item Bloqueado !!!"_s});
        else if (auto r = x.claim(u"pti"_s))
            MoveHandheldItem(x, *r);
    }
}

} // namespace restaurant::internal
