// The workshop's data module: the datasets of the document on the screen,
// the header's rules, its number, its write and its deletion.
#include "workshop/oficinadb.h"
#include "workshop/oficinainterno.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "data/workshopnumber.h"
#include "finance/api/paymentlayout.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/refusal.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <algorithm>

namespace workshop::internal {

using namespace Qt::StringLiterals;

// Keeps a workshop document as three datasets on one connection: the header, its item lines and
// its ledger rows. Opening a document reads the header, then the lines and ledger rows under the
// number shown on the screen. User edits pass through the hooks set in wire(): the before-hooks
// apply the rules and break off through stop(), and the write hooks turn the row into a record for
// data::post. Deletion builds its record from the line and ledger rows already loaded, so those
// must belong to the current header. The two-letter prefix of the screen's number tells an order
// from a quote.
TOficinaDb::TOficinaDb(shell::HubContext& hub, OficinaTela& tela)
    : Os(&hub.ZivaraRede), OsDetalhe(&hub.ZivaraRede), RecPag(&hub.ZivaraRede), hub_(hub), tela_(tela)
{
    wire();
    // A new shop's folder has none of the screen's tables yet: each is
    // built by its first open, here, and not by the first order's post.
    hub_.sql().MakeMissingTables(hub_.ZivaraRede, {"os", "osdet", "recpag", "hstconta", "veiculos", "caixa"});
}

TOficinaDb::~TOficinaDb() = default;

// The handlers capture this, so they hold only while the object stays at its address; a copy or a
// move would leave them calling the old one.
void TOficinaDb::wire()
{
    Os.events.beforeInsert = [this](db::Query& d) { OSBeforeInsert(d); };
    Os.events.afterInsert = [this](db::Query& d) { OSAfterInsert(d); };
    Os.events.beforeEdit = [this](db::Query& d) { OsBeforeEdit(d); };
    Os.events.beforePost = [this](db::Query& d) { OSBeforePost(d); };
    Os.events.writeRow = [this](db::Query& d, const QString&) { return writeHeader(d); };
    Os.events.afterPost = [this](db::Query& d) { AfterPost(d); };
    Os.events.beforeDelete = [this](db::Query& d) { OSBeforeDelete(d); };
    Os.events.deleteRow = [this](db::Query& d, const QString&) { writeHeaderDeletion(d); };

    OsDetalhe.events.beforeInsert = [this](db::Query& d) { OsDetalheBeforeInsert(d); };
    OsDetalhe.events.afterInsert = [this](db::Query& d) { OsDetalheAfterInsert(d); };
    OsDetalhe.events.beforeEdit = [this](db::Query& d) { OsDetalheBeforeEdit(d); };
    OsDetalhe.events.afterEdit = [this](db::Query& d) { OsDetalheAfterEdit(d); };
    OsDetalhe.events.beforePost = [this](db::Query& d) { OsDetalheBeforePost(d); };
    OsDetalhe.events.writeRow = [this](db::Query& d, const QString&) { return writeLine(d); };
    OsDetalhe.events.afterPost = [this](db::Query& d) { OsDetalheAfterPost(d); };
    OsDetalhe.events.beforeDelete = [this](db::Query& d) { OsDetalheBeforeDelete(d); };
    OsDetalhe.events.deleteRow = [this](db::Query& d, const QString&) { writeLineDeletion(d); };
    OsDetalhe.events.afterDelete = [this](db::Query& d) { OsDetalheAfterDelete(d); };
}

// ------------------------------------------------------------------ helpers

bool TOficinaDb::ordem() const { return tela_.numero().startsWith(data::kind::ServiceOrder); }

// Read from the screen's number and not from the header's TIPO: whatever does not start with the
// order prefix, a blank number included, counts as a quote.
const data::DocumentKind& TOficinaDb::kind() const
{
    return data::documentKind(ordem() ? data::MovementKind::OS : data::MovementKind::Orcamento);
}

QString TOficinaDb::nick() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

void TOficinaDb::say(const QString& text, const QString& caption, int colour, const QString& kind) const
{
    ui::ShowMessageBox(text, caption, kind, 0, ui::TColor(colour));
}

// Only the answer SIM is a yes; any other result of the box is a no.
bool TOficinaDb::ask(const QString& text, const QString& caption, const QString& kind) const
{
    return ui::ShowMessageBox(text, caption, kind, 0, ui::clYellow) == u"SIM"_s;
}

// Callers count on control not coming back from here: somaLinhas, for one, dereferences an empty
// result if it does.
void TOficinaDb::stop() const { ui::quietAbort(); }

// The message comes before the focus moves, and is left out when the refusal was already shown.
// With both a field and a page given, the page is focused last.
void TOficinaDb::refuse(const shell::Refusal& r) const
{
    if (!r.shown)
        say(r.text, r.title, int(r.colour), r.kind);
    if (!r.field.isEmpty())
        tela_.focarColuna(r.field);
    if (!r.page.isEmpty())
        tela_.focar(r.page);
    stop();
}

// The user's right is tested first, so a user who may alter paid documents never runs the ledger
// queries and is not held up when they cannot be read.
bool TOficinaDb::pagamentosBloqueiam() const
{
    // Every payment counts, the customer's account raised by it included.
    return !tela_.direitos().alterarComPagamento && !pagamentos().empty();
}

// Only shows the message; the caller must still call stop() to break off the edit.
void TOficinaDb::mensagemPagamentos() const
{
    say(nick() + u" não é possível "_s + u"alterar uma Ordem de Serviço / Orçamento que já tenha pagamentos associados a ela, "_s
            + u"para tal é necessário excluir todos os pagamentos referentes a ["_s + Os.textOf(u"NUMERO"_s)
            + u"] no Módulo Financeiro."_s,
        u"Atenção"_s, ui::clRed, u"ERRO"_s);
}

// ------------------------------------------------------------------ loading

bool TOficinaDb::AbrirDocumento(const QString& empresa, const QString& numero)
{
    // With several companies the same number may exist in more than one, so the company joins the
    // search. Otherwise the empresa argument is ignored.
    const bool multi = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    const bool ok = Os.open(u"select * from os where numero="_s + db::quote(numero)
                            + (multi ? u" and empresa="_s + db::quote(empresa) : QString()) + u" limit 1"_s);
    // Runs even when no header was found, so the lines and ledger rows are queried afresh and not
    // kept from the previous document. It reads the number from the screen and not from the
    // argument, so the screen must already show numero.
    MontaDetalhe(tela_.colunaOrdem(), tela_.ordem());
    // False both for a failed read and for a number that does not exist.
    return ok && !Os.isEmpty();
}

void TOficinaDb::MontaDetalhe(int, const QString& ordemItens)
{
    // The company comes from the open header, so Os must be opened before this method runs.
    const QString empresa = Os.textOf(u"EMPRESA"_s);
    const QString numero = tela_.numero();
    // The sort is one of the item columns, as the grid's titles give it.
    QString by = ordemItens.trimmed();
    // The sort goes into the SQL unquoted, so it must pass as a plain name once blanks and "desc"
    // are taken off. Only a copy is stripped for the test: "descricao desc" is tested as "ricao"
    // but sorts as given. Anything else falls back to recno.
    if (by.isEmpty() || !db::isPlainTableName(QString(by).remove(u' ').remove(u"desc"_s, Qt::CaseInsensitive)))
        by = u"recno"_s;
    OsDetalhe.open(u"select * from osdet where empresa="_s + db::quote(empresa) + u" and numero="_s + db::quote(numero)
                   + u" order by "_s + by);
    // The ledger rows of the document: the live ledger first, its history
    // when it has none.
    for (const char* table : {"recpag", "hstconta"}) {
        // RecPag ends on one table only, the first with rows, or on hstconta when both are empty.
        // writeHeaderDeletion later tells which one from RecPag's SQL text, so the table name must
        // stay in it. A blank number stops after recpag.
        RecPag.open(linhasDoDocumento(QString::fromLatin1(table)) + u" order by documento"_s);
        if (!RecPag.isEmpty() || numero.trimmed().isEmpty())
            break;
    }
}

// Gives a select without an order, so that callers can append their own. It reads the header's NF
// and CLIENTE, so it answers for the header now open in Os.
QString TOficinaDb::linhasDoDocumento(const QString& tabela) const
{
    // Its instalments, or those of its invoice.
    const QString empresa = Os.textOf(u"EMPRESA"_s);
    const QString numero = tela_.numero();
    const QString nf = Os.textOf(u"NF"_s).trimmed();
    QString which = u"(documento="_s + db::quote(numero) + u" or documento like "_s
        + db::quote(data::ledger::instalmentsPattern(numero)) + u")"_s;
    // An invoice numbered 123 adds the documents 123 and 123-1, 123-2 and so on; the dash keeps
    // 1234 out. The outer parentheses keep the alternatives under the company and customer
    // conditions that follow.
    if (!nf.isEmpty())
        which = u"("_s + which + u" or documento="_s + db::quote(nf) + u" or documento like "_s
            + db::quote(db::likeText(nf) + u"-%"_s) + u")"_s;
    // Without an invoice number the company is the screen's; with one it is the header's.
    return u"select * from "_s + tabela + u" where empresa="_s + db::quote(nf.isEmpty() ? tela_.empresa() : empresa)
        + u" and cliente="_s + db::quote(Os.textOf(u"CLIENTE"_s)) + u" and "_s + which;
}

// What the ledger rows leave of the total was charged to the customer's account. A total of 500
// with 300 in rows gives 200; with 600 in rows it gives 0, never a negative share. pagamentos and
// writeHeaderDeletion both use it and must agree on it.
double TOficinaDb::parteDaConta(double pagoNasLinhas) const { return std::max(0.0, Os.numberOf(u"TOTAL"_s) - pagoNasLinhas); }

std::vector<fiscal::LedgerPaid> TOficinaDb::pagamentos() const
{
    std::vector<fiscal::LedgerPaid> pagos;
    const QString numero = tela_.numero();
    // Without a number or a loaded header there is nothing to look up, and the empty list reads as
    // no payments.
    if (numero.trimmed().isEmpty() || !Os.isOpen() || Os.isEmpty())
        return pagos;
    // Its rows, live and archived alike. Rows that cannot be read may be
    // payments: the document stays as it is, the table named.
    const auto recusada = [&](const QString& tabela, const db::Query& q) {
        say(nick() + u", não foi possível ler os Pagamentos de ["_s + numero + u"] na tabela "_s + tabela + u" ("_s + q.lastErrorText()
                + u"): o documento fica bloqueado e nada foi alterado. Verifique a conexão com o servidor e tente de novo."_s,
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        // Breaking off here keeps the loops below from taking an unreadable table for an empty
        // one, which would let a paid document be altered.
        stop();
    };
    double pagoNasLinhas = 0;
    db::Query q(&hub_.ZivaraRede);
    // Both tables are read to the end, unlike MontaDetalhe, which stops at the first with rows.
    // The sum must be complete before the account's share is worked out from it below.
    for (const QString& tabela : {u"recpag"_s, u"hstconta"_s}) {
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, linhasDoDocumento(tabela) + u" order by documento"_s, false))
            recusada(tabela, q);
        for (q.first(); !q.eof(); q.next()) {
            pagos.push_back({q.textOf(u"FORMAPAGAMENTO"_s), q.numberOf(u"VALORPREVISTO"_s)});
            pagoNasLinhas += pagos.back().amount;
        }
    }
    // The customer's account row raised by it, found as the payment dialog
    // finds it: its amount is the account's balance, the document paid the
    // rest of its total into it.
    for (const QString& tabela : {u"recpag"_s, u"hstconta"_s}) {
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                          u"select formapagamento from "_s + tabela + u" where empresa="_s
                                              + db::quote(Os.textOf(u"EMPRESA"_s)) + u" and cliente="_s
                                              + db::quote(Os.textOf(u"CLIENTE"_s)) + u" and documento="_s
                                              + db::quote(data::ledger::CustomerAccount) + u" and "_s
                                              + finance::accountReferenceSql(numero) + u" limit 1"_s,
                                          false))
            recusada(tabela, q);
        // The archive is searched only when the live ledger has no account row, and the break
        // after a hit keeps the share from being counted twice.
        if (q.isEmpty())
            continue;
        // The entry is added even when the share comes to 0, so a document that raised an account
        // row still counts as having payments.
        pagos.push_back({q.textOf(u"FORMAPAGAMENTO"_s), parteDaConta(pagoNasLinhas)});
        break;
    }
    return pagos;
}

// ------------------------------------------------------------------ a new header

void TOficinaDb::OSBeforeInsert(db::Query&)
{
    // The prefix must be right before the row exists: the new header's TIPO and the counter its
    // number is drawn from both follow it.
    const QString k = tela_.numero().left(2);
    if (k != data::kind::ServiceOrder && k != data::kind::Quote) {
        say(nick() + u", Para Incluir uma nova Ordem de Serviço é necessário que "_s
                + u"os dois primeiros digitos do Número seja [OS], no caso de Orçamento deve ser [OR] !!!"_s,
            u"Atenção"_s, ui::clRed);
        stop();
    }
}

void TOficinaDb::OSAfterInsert(db::Query& d)
{
    // A release is given for one document; a new header must ask for its own.
    PendenciaLiberada = false;
    // Only the prefix is kept, with blanks in place of the number. The real number is drawn in
    // writeHeader when the header is stored, so an abandoned insert uses none up.
    tela_.setNumero(tela_.numero().left(2) + u"-________/__"_s);
    tela_.focar(u"OsData"_s);
    d.fieldByName(u"VENDEDOR"_s).setAsString(shell::cfg::get(hub_.settings, shell::cfg::VendaVendedor));
    d.fieldByName(u"EMPRESA"_s).setAsString(shell::cfg::get(hub_.settings, shell::cfg::EmpresaPadrao));
    d.fieldByName(u"operador"_s).setAsString(nick());
    if (d.fieldByName(u"DATA"_s).isNull())
        d.fieldByName(u"DATA"_s).setAsDate(shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)));
    // OSBeforePost reads this TIPO to tell a quote from an order and does not set it on an insert,
    // so it has to be filled here.
    d.fieldByName(u"TIPO"_s).setAsString(data::documentKind(ordem() ? data::MovementKind::OS : data::MovementKind::Orcamento)
                                              .tipo.toString());
}

// ------------------------------------------------------------------ editing the header

void TOficinaDb::OsBeforeEdit(db::Query&)
{
    // With the flag off, neither the rule on the document's kind nor the payments check is
    // applied.
    if (!regraDeEdicao_)
        return;
    if (const auto r = OficinaRules(tela_).podeAlterarCabecalho(Os.textOf(u"TIPO"_s))) {
        say(nick() + r->text, r->title, int(r->colour), r->kind);
        tela_.focar(u"DbgVenda"_s);
        stop();
    }
    // Comes after the header rule, which needs no query, while this check may read the ledger
    // several times.
    if (pagamentosBloqueiam()) {
        mensagemPagamentos();
        stop();
    }
}

// The checks run in order and the first that fails breaks off the post, so nothing is written. The
// total and the commission are set only once the customer and the invoice have passed.
void TOficinaDb::OSBeforePost(db::Query& d)
{
    const QString cliente = d.textOf(u"CLIENTE"_s);
    const bool inserting = d.state() == db::DatasetState::Insert;
    const bool orcamento = d.textOf(u"TIPO"_s) == data::documentKind(data::MovementKind::Orcamento).tipo;
    // 1. Company, 2. customer.
    if (tela_.empresaVisivel() && d.textOf(u"EMPRESA"_s).trimmed().isEmpty()) {
        say(nick() + u", Empresa não pode Ficar em Branco !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        tela_.focar(u"CbEmpresa"_s);
        stop();
    }
    if (cliente.trimmed().isEmpty()) {
        say(u"Nome do Cliente não pode Ficar em Branco !!!"_s, u"Atenção"_s, ui::clRed);
        tela_.focar(u"DbNomeCliente"_s);
        stop();
    }
    // 3. A known customer; an order's overdue receivables released.
    db::Query row(&hub_.ZivaraRede);
    if (row.open(u"select recno from cliente where fantasia="_s + db::quote(cliente) + u" limit 1"_s) && !row.isEmpty()) {
        // Asked only for orders, only with the option on, and once per release. The receivables
        // are searched by customer alone, whatever the company, and one due on the working date
        // itself is not overdue. The query reuses row, so the customer's recno is gone after it.
        if (!orcamento && !PendenciaLiberada && tela_.opcoes().liberaPendenciaFin
            && row.open(u"select recno from recpag where tipo="_s + db::quote(data::ledger::Receivable) + u" and cliente="_s
                        + db::quote(cliente) + u" and datavencimento<"_s
                        + db::quote(shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)).toString(u"yyyy-MM-dd"_s))
                        + u" limit 1"_s)
            && !row.isEmpty()) {
            if (!ask(nick() + u", Cliente com Pendência Financeira Deseja entrar com senha de Liberação ?"_s, u"Responda-me..."_s)) {
                tela_.focar(u"DbNomeCliente"_s);
                stop();
            }
            if (!tela_.liberar(u"Liberação de Pendência"_s, u"LiberaPendenciaFinanceira"_s,
                               u"Liberação de Ordem de Serviço com Pendência Financeira ["_s + cliente + u"] Documento ["_s
                                   + d.textOf(u"NUMERO"_s) + u"]"_s))
                stop();
            // Remembered so that a later check failing, and the user posting again, does not ask
            // for the password a second time.
            PendenciaLiberada = true;
        }
    } else {
        if (ask(nick() + u", Cliente não Encontrado. Deseja Cadastra-lo ?"_s, u"Responda-me"_s)) {
            shell::Screens::openIfPublished(hub_, QString(parties::screens::GerClienteEditarCliente),
                                            {cliente, d.textOf(u"EMPRESA"_s), QString(), QString()});
            // The post is broken off even though the customer screen was opened; the user posts
            // again once the customer is registered.
            stop();
        }
        // A quote may go to a customer who is not registered; an order may not.
        if (!tela_.numero().startsWith(data::kind::Quote)) {
            tela_.focar(u"DbNomeCliente"_s);
            say(u"Nome do Cliente não Cadastrado !!!"_s, u"Atenção"_s, ui::clRed);
            stop();
        }
    }
    // 4. An invoice number another header holds.
    const QString nf = d.textOf(u"NF"_s).trimmed();
    // Looks only when the screen shows the invoice field and it is filled. The recno condition
    // keeps the header from being found as its own duplicate.
    if (!nf.isEmpty() && tela_.notaVisivel()
        && row.open(u"select numero from os where empresa="_s + db::quote(d.textOf(u"EMPRESA"_s)) + u" and nf="_s + db::quote(nf)
                    + u" and recno<>"_s + QString::number(d.fieldByName(u"RECNO"_s).asInteger()) + u" limit 1"_s)
        && !row.isEmpty()) {
        // The reverse of ask(): only NAO breaks off, and any other answer keeps the duplicate
        // number.
        if (ui::ShowMessageBox(u"Número da Nota Fiscal já Existe no Documento ["_s + row.textOf(u"numero"_s) + u"], Deseja Duplicar ?"_s,
                               u"Atenção !!!"_s, u"?"_s, 0, ui::clYellow)
            == u"NAO"_s) {
            tela_.focar(u"OsFiscal"_s);
            stop();
        }
    }
    // 5. The total from the items; 6. the commission.
    {
        // A header without a number has no lines yet, so its items sum to 0. The sum is taken
        // before validando_ is lowered, because it may break off and would leave the flag down.
        const double total = d.textOf(u"NUMERO"_s).isEmpty() ? 0.0 : somaItens();
        const bool was = std::exchange(validando_, false);
        // Items of 1000 with a discount of 50 and a surcharge of 20 give 970.
        d.fieldByName(u"TOTAL"_s).setAsFloat(total - d.numberOf(u"DESCONTOTOTAL"_s) + d.numberOf(u"acrescimototal"_s));
        const QString vendedor = d.textOf(u"VENDEDOR"_s);
        if (!vendedor.isEmpty()
            && (!row.open(u"select recno from vendedor where nome="_s + db::quote(vendedor) + u" limit 1"_s) || row.isEmpty())) {
            // The flag is put back by hand before breaking off, as at the end of the block; any
            // new exit added in between must do the same.
            validando_ = was;
            say(u"Funcionário não Cadastrado !!!"_s, u"Atenção"_s, ui::clRed);
            tela_.focar(u"DbNomeVendedor"_s);
            stop();
        }
        // Worked out from the TOTAL just set, so it must stay after it.
        d.fieldByName(u"VLCOMISSAO"_s).setAsFloat(OficinaRules::comissaoDaLinha(d.numberOf(u"TOTAL"_s), d.numberOf(u"COMISSAO"_s)));
        validando_ = was;
    }
    // 8. The kind follows the number (a new one's is drawn with its write).
    if (!inserting)
        d.fieldByName(u"TIPO"_s).setAsString(
            data::documentKind(d.textOf(u"NUMERO"_s).startsWith(data::kind::ServiceOrder) ? data::MovementKind::OS
                                                                                       : data::MovementKind::Orcamento)
                .tipo.toString());
}

// A header without a number goes through the counter and is stored whole; one with a number stores
// only its changed fields. Returns the new row's recno on an insert and 0 otherwise.
std::uint64_t TOficinaDb::writeHeader(db::Query& d)
{
    const bool inserting = d.state() == db::DatasetState::Insert;
    data::RowValues row = data::rowValues(d);
    // The key is not stored as a field; an existing row is named through headerRecno instead.
    row.remove(u"RECNO"_s);
    const QString cliente = d.textOf(u"CLIENTE"_s);
    data::PostResult result;
    QString numero = d.textOf(u"NUMERO"_s);
    bool written = false;
    // An existing header may also lack a number. It takes the same path, but with its recno set,
    // so that its own row is named and not a new one.
    if (inserting || numero.isEmpty()) {
        // The number drawn under the counter's lock, and the header inserted
        // with it: no two headers share a number.
        const data::WorkshopNumbering n{.kind = tela_.numero().left(2),
                                        .proposed = tela_.numero(),
                                        .company = tela_.empresa().isEmpty() ? d.textOf(u"EMPRESA"_s) : tela_.empresa(),
                                        .similar = tela_.opcoes().numeracaoSimilar,
                                        .initial = tela_.opcoes().numeroOsInicial,
                                        .perCompany = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa)};
        data::TGenericoDb& dm = data::moduleOf(hub_);
        const data::DocumentKind& k = data::documentKind(n.kind == data::kind::ServiceOrder ? data::MovementKind::OS
                                                                                         : data::MovementKind::Orcamento);
        written = data::post(
            dm, k, {data::workshopCounterLock(dm, n)},
            std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>(
                [&](const std::vector<data::RowValues>& locked) {
                    // One lock was asked for, so the first locked row is the counter. The number
                    // is drawn from that row and not from an earlier read.
                    const data::DrawnNumber drawn = data::workshopNumber(dm, n, locked.front());
                    numero = drawn.number;
                    data::DocumentRecord r;
                    r.kind = n.kind;
                    r.numero = numero;
                    r.header = row;
                    r.header.insert(u"NUMERO"_s, numero);
                    r.header.insert(u"TIPO"_s, k.tipo.toString());
                    // The counter's new value travels in the same record as the header, so the two
                    // are written together.
                    r.changes.push_back(drawn.counter);
                    if (!inserting)
                        r.headerRecno = QString::number(d.fieldByName(u"RECNO"_s).asInteger());
                    return r;
                }),
            {.audit = u"Oficina"_s, .subject = u"Falha ao gravar "_s + tela_.numero()}, &result);
        // A failed write leaves the header without a number, and the next attempt draws afresh.
        if (written)
            d.showStored(u"NUMERO"_s, numero);
    } else {
        data::RowValues changed;
        for (const QString& f : d.changedFields())
            changed.insert(f.toUpper(), row.value(f.toUpper()));
        data::DocumentRecord r;
        r.kind = kind().code.toString();
        r.numero = numero;
        r.header = changed;
        r.headerRecno = QString::number(d.fieldByName(u"RECNO"_s).asInteger());
        // With nothing changed the post is skipped and counts as written, so the audit entry below
        // is still made.
        written = changed.isEmpty() || data::post(data::moduleOf(hub_), kind(), r, nullptr,
                                                  {.audit = u"Oficina"_s, .subject = u"Falha ao gravar "_s + numero});
    }
    if (!written) {
        say(nick() + u", não foi possível gravar a Ordem de Serviço / Orçamento, nada foi alterado: "_s
                + data::moduleOf(hub_).lastWriteError,
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        stop();
    }
    const bool os = numero.startsWith(data::kind::ServiceOrder);
    const QString what = inserting ? u"Inclusão"_s : u"Alteração"_s;
    // Reached only after a successful write, since a failure has broken off above.
    hub_.auditLog().WriteAuditLog(what + (os ? u" O.S."_s : u" Orçamento"_s),
                                  what + (os ? u" de O.S. Número="_s : u" de Orçamento Número="_s) + numero + u" Cliente="_s + cliente);
    return inserting ? result.headerRecno : 0;
}

void TOficinaDb::AfterPost(db::Query& d)
{
    const QString placa = d.textOf(u"PLACA"_s).trimmed();
    // The number drawn by the write replaces the blank one on the screen before anything else can
    // return.
    tela_.setNumero(d.textOf(u"NUMERO"_s));
    if (placa.isEmpty())
        return;
    db::Query row(&hub_.ZivaraRede);
    if (row.open(u"select recno from veiculos where placa="_s + db::quote(placa) + u" limit 1"_s) && !row.isEmpty())
        return;
    // The header is already stored at this point, so the answer decides only about the vehicle:
    // yes registers the plate under this customer, no clears it from the header.
    if (ask(nick() + u", ["_s + tela_.legendaPlaca() + u"="_s + placa + u"] não encontrado deseja Criar ?"_s, u"Responda-me..."_s)) {
        data::run(data::moduleOf(hub_), u"Veiculos"_s, [&](db::WriteStatements& w) {
            w.insertRows(u"veiculos"_s, {data::RowValues{{u"Placa"_s, placa}, {u"Cliente"_s, d.textOf(u"CLIENTE"_s)}}});
        });
        return;
    }
    // Lives to the end of the method, so it covers both the edit and the post. That post comes
    // back through AfterPost with an empty plate and ends at its early return.
    SemRegraDeEdicao semRegra(*this);
    d.edit();
    d.fieldByName(u"PLACA"_s).setAsString(QString());
    d.post();
}

// ------------------------------------------------------------------ deleting a header

void TOficinaDb::OSBeforeDelete(db::Query&)
{
    QString lista;
    // Lists the rows MontaDetalhe loaded, which come from one ledger table only, and leaves RecPag
    // past its last row.
    for (RecPag.first(); !RecPag.eof(); RecPag.next())
        lista += u" ( Documento:"_s + RecPag.textOf(u"Documento"_s) + u" Valor: "_s
            + shell::FormatNumberText(RecPag.numberOf(u"ValorPrevisto"_s), 2) + u" ) "_s;
    if (ui::ShowMessageBox(u" Você está prestes a Excluir um Orçamento/Ordem de Serviço, isso Fará com que todos os "_s
                               + u"produtos abaixo relacionados e os lançamentos em Contas "_s + lista
                               + u"referentes a este, Sejam Excluidos, Confirma ?"_s,
                           u"Operação Perigosa"_s, u"ERRO1"_s, 0, ui::clYellow)
        != u"SIM"_s)
        stop();
}

void TOficinaDb::writeHeaderDeletion(db::Query& d)
{
    // The header, its lines (their stock and serials back) and its ledger
    // rows go in one transaction.
    const data::DocumentKind& k = kind();
    data::DocumentRecord r;
    r.kind = k.code.toString();
    r.numero = d.textOf(u"NUMERO"_s);
    r.empresa = d.textOf(u"EMPRESA"_s);
    // The rows must be removed from the table they were read from, and RecPag's SQL is where that
    // is known.
    const QString ledgerTable = RecPag.sql.contains(u"hstconta"_s) ? u"hstconta"_s : u"recpag"_s;
    // Its instalments go with their rows in the cash book.
    double pagoNasLinhas = 0;
    for (RecPag.first(); !RecPag.eof(); RecPag.next()) {
        // Changes are only collected here; nothing reaches the database before the post below.
        r.changes.push_back({.table = ledgerTable, .key = {{u"recno"_s, RecPag.numberOf(u"RECNO"_s)}}, .remove = true});
        if (k.cashBook)
            r.changes.push_back({.table = u"caixa"_s,
                                 .key = {{u"Empresa"_s, r.empresa}, {u"Documento"_s, RecPag.textOf(u"DOCUMENTO"_s)}},
                                 .remove = true});
        pagoNasLinhas += RecPag.numberOf(u"VALORPREVISTO"_s);
    }
    // Its rows already archived were paid too: the account holds none of them.
    if (ledgerTable == u"recpag"_s) {
        // Archived rows are only summed, not removed. When RecPag already stands on hstconta they
        // were counted in the loop above, and reading them again would count them twice.
        db::Query archived(&hub_.ZivaraRede);
        // Taking a failed read for zero would overstate the account's share. With a total of 500,
        // 200 in live rows and 100 archived, the share is 200; without the archive it would be
        // 300.
        if (!hub_.sql().OpenQueryRetrying(archived, hub_.ZivaraRede, linhasDoDocumento(u"hstconta"_s), true))
            throw db::Error("hstconta: the order's archived rows cannot be read");
        for (archived.first(); !archived.eof(); archived.next())
            pagoNasLinhas += archived.numberOf(u"VALORPREVISTO"_s);
    }
    for (OsDetalhe.first(); !OsDetalhe.eof(); OsDetalhe.next()) {
        r.changes.push_back({.table = u"osdet"_s, .key = {{u"recno"_s, OsDetalhe.numberOf(u"RECNO"_s)}}, .remove = true});
        // The line's return goes into the same record as its removal, so stock cannot come back
        // for a line that stays.
        linhaQueVolta(OsDetalhe).addTo(r.estoque, r.inserts);
    }
    r.changes.push_back({.table = k.header.toString(), .key = {{u"recno"_s, d.numberOf(u"RECNO"_s)}}, .remove = true});
    // The customer's open account row the order raised loses the part of
    // the total charged to it, and the order's reference; a row left with
    // nothing goes.
    const double naConta = parteDaConta(pagoNasLinhas);
    std::vector<data::RowLock> conta;
    // Nothing charged to the account means nothing to lock, and the builder below then receives an
    // empty list.
    if (naConta > 0)
        conta.push_back(finance::accountRowLock(r.empresa, d.textOf(u"CLIENTE"_s), r.numero));
    const QString detail = u"Exclusão Número="_s + r.numero + u" Cliente="_s + d.textOf(u"CLIENTE"_s);
    if (!data::post(data::moduleOf(hub_), k, conta,
                    std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>(
                        [&](const std::vector<data::RowValues>& locked) {
                            // Works on a copy, so the collected record stays as it was.
                            data::DocumentRecord laid = r;
                            const QJsonValue recno = locked.empty() ? QJsonValue() : locked.front().value(u"RECNO"_s);
                            // The account row may not exist, or was not asked for; the document is
                            // then deleted without touching the account.
                            if (recno.isUndefined() || recno.isNull())
                                return laid;
                            laid.changes.push_back(finance::accountShareTaken(locked.front(), r.numero, naConta));
                            return laid;
                        }),
                    {.audit = u"Exclusão"_s, .subject = u"Falha ao excluir "_s + r.numero, .doneAudit = u"Exclusão"_s, .doneDetail = detail})) {
        say(nick() + u", não foi possível excluir ["_s + r.numero + u"], nada foi alterado: "_s + data::moduleOf(hub_).lastWriteError,
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        stop();
    }
    // Closed only after the deletion succeeded; on a failure the rows stay on the screen.
    RecPag.close();
    OsDetalhe.close();
    tela_.focar(u"OsNumero"_s);
}

// Adds up the stored lines of the open header, leaving out the one whose recno is excluido. An
// empty optional means the read failed, which a sum of zero must not be mistaken for.
std::optional<TOficinaDb::SomaLinhas> TOficinaDb::lerSomaLinhas(const QString& excluido, QString& erro) const
{
    // The lines of products that still exist, raw materials left out.
    db::Query sum(&hub_.ZivaraRede);
    // The discount is per unit, so 2.50 on 4 units counts 10. The inner join drops lines whose
    // product is gone from the company's stock, and the last condition also drops products with a
    // null type. coalesce turns a document without lines into 0.
    if (!sum.open(u"select coalesce(sum(d.vldesconto*d.qtde),0),coalesce(sum(d.total),0) from osdet d inner join estoque e on e.codigo=d.codigo "
                  u"and e.empresa=d.empresa where d.empresa="_s + db::quote(Os.textOf(u"EMPRESA"_s)) + u" and d.numero="_s
                  + db::quote(Os.textOf(u"NUMERO"_s)) + u" and e.tipoproduto<>'Matéria Prima'"_s
                  + (excluido.isEmpty() ? QString() : u" and d.recno<>"_s + db::quote(excluido)))) {
        erro = u"osdet: "_s + sum.lastErrorText();
        return std::nullopt;
    }
    if (sum.isEmpty())
        return SomaLinhas{};
    return SomaLinhas{.descontos = sum.field(0).asFloat(), .total = sum.field(1).asFloat()};
}

// The form for callers that cannot go on without the sum: a failed read is shown and breaks off,
// so a returned value was really read.
TOficinaDb::SomaLinhas TOficinaDb::somaLinhas(const QString& excluido) const
{
    QString erro;
    const auto s = lerSomaLinhas(excluido, erro);
    if (!s) {
        say(nick() + u", não foi possível somar os Ítens, nada foi alterado: "_s + erro, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        stop();
    }
    return *s;
}

// Excluding a line and passing its new value as extra gives the total as it will be: 300 without a
// line of 80, plus its new 95, is 315.
double TOficinaDb::somaItens(const QString& excluido, double extra) const { return somaLinhas(excluido).total + extra; }

} // namespace workshop::internal
