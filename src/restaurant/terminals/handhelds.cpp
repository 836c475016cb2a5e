#include "restaurant/terminals/handhelds.h"
#include "restaurant/terminals/handheldfiles.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/preaccount.h"
#include "restaurant/ruzavirdb.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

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

QString requestField(const QString& line, int from, int to)
{
    return line.mid(from - 1, to - from + 1);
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
    QStringList lines;
    for (const QString& line : request) {
        if (line.trimmed().isEmpty())
            break;
        lines << line;
    }
    if (lines.isEmpty())
        return x.answer(u"rii"_s, {});
    const QString first = lines.first();
    const QString table = shell::FormatZeroPadded(shell::ParseIntegerText(requestField(first, 1, 3)), 3);
    const QString waiter = requestField(first, 4, 43).trimmed();
    const QString code = requestField(first, 50, 60).trimmed();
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
    x.audit(u"Pocket Lançar Item Mesa "_s + table);
    reply = u"Nao Concluido !!!"_s;
    const QString postingCompany = company.isEmpty() ? x.defaultCompany() : company;
    bool opened = false;
    for (const QString& line : lines) {
        if (billed()) {
            reply = billedText;
            continue;
        }
        reply = u"Feito !!!"_s;
        const QString lineWaiter = requestField(line, 4, 43).trimmed();
        if (!opened) {
            QString numero;
            x.db.CriaVendaPocket(lineWaiter, table, requestField(line, 61, 120).trimmed(), postingCompany, numero);
            opened = true;
        }
        x.db.LancarVendaTerminal(lineWaiter, table, requestField(line, 50, 60).trimmed(), requestField(line, 44, 49).trimmed(),
                                 requestField(line, 121, 220).trimmed(), postingCompany, 0);
    }
    finish();
}

void PrintHandheldPreAccount(const HandheldExchange& x, const QStringList& request)
{
    const QString line = request.value(0);
    const QString table = shell::FormatZeroPadded(shell::ParseIntegerText(requestField(line, 1, 3)), 3);
    const qint64 people = shell::ParseIntegerText(requestField(line, 44, 46));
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
    CriarPreContaTerminal(x.db, table, QString::number(people), QString(), QString());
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
    const QString numero = x.row(q, u"select numerovenda from mesas where mesa="_s + db::quote(table) + u" limit 1"_s)
        ? q.field(0).asString()
        : QString();
    x.audit(u"Pocket Total Mesa Venda "_s + numero);
    if (numero.trimmed().isEmpty())
        return x.answer(u"rtv"_s, {u" Mesa Livre "_s});
    QStringList records;
    x.hub.sql().OpenQueryRetrying(q, x.hub.ZivaraRede,
                                  u"select descricao,qtde,total from vendadet where numero="_s + db::quote(numero)
                                      + (rememberedCompany().isEmpty() ? QString() : u" and empresa="_s + db::quote(rememberedCompany()))
                                      + u" order by descricao"_s,
                                  false);
    for (q.first(); !q.eof(); q.next())
        records << handheldCleanText(q.field(0).asString()).left(60).leftJustified(60)
                       + q.field(1).asString().leftJustified(4) + handheldAmount(q.field(2).asFloat(), 6).leftJustified(10);
    x.answer(u"rtv"_s, records);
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
                                  u"select nome,senha from vendedor where coalesce(senha,'')<>'' and tipo="_s
                                      + db::quote(u"GARÇOM"_s) + u" and demissao is null and coalesce(nome,'')<>'' order by nome"_s,
                                  false);
    QStringList records;
    for (q.first(); !q.eof(); q.next())
        records << shell::RemoveAccents(q.field(0).asString()).leftJustified(40)
                       + shell::RemoveAccents(q.field(1).asString()).leftJustified(10);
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
    struct Running {
        Running() { running = true; }
        ~Running() { running = false; }
    } pass;
    shell::HubContext& hub = db.hub();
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
        if (auto r = x.claim(u"ppp"_s))
            AnswerRestaurantStockQuery(x, *r);
    }
}

} // namespace restaurant::internal
