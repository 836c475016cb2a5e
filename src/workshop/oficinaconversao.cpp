// A budget becomes a service order: its questions and checks, then one
// write that leaves either the budget whole or the order whole.
#include "workshop/oficinadb.h"
#include "workshop/oficinainterno.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "data/workshopnumber.h"
#include "finance/api/paymentlayout.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"

namespace workshop::internal {

using namespace Qt::StringLiterals;

// Returns the number of the new order. Everything that asks, checks or reads comes first and
// leaves through stop(), so a refusal happens before data::post() starts. What the write needs is
// gathered in locals, and the lambda given to post() turns them into one record. The code after
// each stop() counts on it not returning.
QString TOficinaDb::ConverterOrcamento()
{
    namespace cfg = shell::cfg;
    // A header still being edited is saved first, so the number and values read below are those of
    // the stored row that the write later removes.
    if (db::editing(Os))
        Os.post();
    const QString orcamento = Os.textOf(u"NUMERO"_s);
    const QString empresa = Os.textOf(u"EMPRESA"_s);
    const QString cliente = Os.textOf(u"CLIENTE"_s);
    // The working date from the settings, not the system clock: it decides what is overdue and may
    // become the order's date.
    const QDate hoje = shell::ParseDateText(cfg::get(hub_.settings, cfg::DataDisplay));

    // Overdue debts of the customer: a release, unless one was given here.
    db::Query q(&hub_.ZivaraRede);
    // The cheap tests stand first, so the ledger is not queried once a release was given or when
    // the option is off. One row is enough, and a debt due on the working date itself does not
    // count as overdue.
    if (!PendenciaLiberada && tela_.opcoes().liberaPendenciaFin
        && q.open(u"select recno from recpag where tipo='2' and cliente="_s + db::quote(cliente) + u" and datavencimento<"_s
                  + db::quote(hoje.toString(u"yyyy-MM-dd"_s)) + u" limit 1"_s)
        && !q.isEmpty()) {
        if (!ask(nick() + u", Cliente com Pendência Financeira Deseja entrar com senha de Liberação ? Depois de Liberar a Senha "_s
                     + u"Volte a fazer a conversão !!!"_s,
                 u"Responda-me..."_s))
            stop();
        if (!tela_.liberar(u"Liberação de Pendência"_s, u"LiberaPendenciaFinanceira"_s,
                           u"Liberação de Ordem de Serviço com Pendência Financeira ["_s + cliente + u"] Documento ["_s + orcamento + u"]"_s))
            stop();
        // Kept beyond this call, so a conversion stopped further down, by the total or the stock,
        // does not ask for the password again.
        PendenciaLiberada = true;
    }

    // A budget whose discount passes its lines would be an order owing the
    // customer: it is mended before it converts.
    const double total = somaItens() - Os.numberOf(u"DESCONTOTOTAL"_s) + Os.numberOf(u"acrescimototal"_s);
    // Rounded to two places first, so a floating remainder such as -0.001 does not refuse the
    // budget. Lines of 100, a discount of 120 and a surcharge of 10 give -10 and stop here; a
    // discount of 110 gives 0 and passes.
    if (shell::RoundByPrecision(2, total) < 0) {
        say(nick() + u", o Orçamento ["_s + orcamento + u"] está com o Total negativo ("_s + shell::FormatNumberText(total, 2)
                + u"): diminua o Desconto em \"+ Descontos\" e converta de novo."_s,
            u"Atenção"_s, ui::clYellow);
        tela_.focar(u"DbDescontoTotal"_s);
        stop();
    }

    // The lines as they move out of stock (in the product's unit).
    MontaDetalhe(0, u"recno"_s);
    // Each line's record number with its movement, kept so that the write can go through them
    // without moving the detail cursor.
    std::vector<std::pair<qint64, Movimento>> linhas;
    const bool negativo = cfg::get(hub_.settings, cfg::EstoqueNegativo);
    for (OsDetalhe.first(); !OsDetalhe.eof(); OsDetalhe.next()) {
        const Movimento m = movimentoDe(OsDetalhe, OsDetalhe.numberOf(u"QTDE"_s), true);
        // The balance is read only for a line that moves stock, and only when negative stock is
        // forbidden. It is looked up by the movement's own company and code. With a balance of 5,
        // a line of 5 passes and a line of 6 stops the conversion.
        if (m.estoque && !negativo
            && q.open(u"select saldo from estoque where empresa="_s + db::quote(m.empresa) + u" and codigo="_s + db::quote(m.codigo)
                      + u" limit 1"_s)
            && !q.isEmpty() && m.quantidade > q.field(0).asFloat()) {
            say(u"Produto / Matéria Prima ["_s + OsDetalhe.textOf(u"DESCRICAO"_s) + u"] vai ficar com Saldo Negativo impossível "_s
                    + u"Continuar pois na Configuração foi definido que não é permitido estoque Negativo. Operação Abortada !!!"_s,
                u"Atenção"_s, ui::clRed);
            tela_.focar(u"DbgVenda"_s);
            stop();
        }
        linhas.emplace_back(OsDetalhe.fieldByName(u"RECNO"_s).asInteger(), m);
    }
    // Asked after the checks, so the user confirms only a budget that has passed them.
    if (!ask(nick() + u", Deseja Converter o Orçamento [ "_s + tela_.numero() + u" ] em Ordem de Serviço ?"_s, u"Responda-me"_s))
        stop();

    // The budget's ledger rows (its number or its instalments) follow the order.
    // Unread, they would stay with the budget's number: nothing is converted.
    std::vector<std::pair<qint64, QString>> ledger;
    // For budget X123 this finds X123 and X123-F1 but not X1234, because the longer form must go
    // on with "-F".
    if (!q.open(u"select recno,documento from recpag where empresa="_s + db::quote(empresa) + u" and cliente="_s + db::quote(cliente)
                + u" and (documento="_s + db::quote(orcamento) + u" or documento like "_s
                + db::quote(db::likeText(orcamento) + u"-F%"_s) + u")"_s)) {
        say(nick() + u", não foi possível converter ["_s + orcamento + u"], nada foi alterado: recpag: "_s + q.lastErrorText(),
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        stop();
    }
    // The old document text is kept beside the key, since its ending is needed to build the new
    // one.
    for (q.first(); !q.eof(); q.next())
        ledger.emplace_back(q.field(0).asInteger(), q.field(1).asString());

    // The mark naming the budget goes on a line of its own below an existing remark, or stands
    // alone when there is none.
    const QString observacao = Os.textOf(u"OBSERVACAO"_s);
    const QString marca = u"[Ordem de Serviço Convertida de Orçamento Número:"_s + orcamento + u"]"_s;
    // NUMERO is absent on purpose: the number is known only once the counter is locked, and the
    // lambda adds it to its own copy.
    data::RowValues header{
        {u"EMPRESA"_s, empresa},
        {u"CLIENTE"_s, cliente},
        {u"TIPO"_s, data::documentKind(data::MovementKind::OS).tipo.toString()},
        {u"OPERADOR"_s, nick()},
        {u"OBSERVACAO"_s, observacao.isEmpty() ? marca : observacao + u"\r\n"_s + marca},
        {u"DATA"_s, (tela_.opcoes().manterDataNaConversao ? Os.fieldByName(u"DATA"_s).asDate() : hoje).toString(u"yyyy-MM-dd"_s)},
        {u"TOTAL"_s, total},
    };
    // A null field is left out of the new header instead of being written with a value.
    for (const char* f : {"PREVISAOSERVICO", "NATUREZA", "TIPOSERVICO", "DEFEITORECLAMADO", "VENDEDOR", "PLACA"}) {
        const QString campo = QString::fromLatin1(f);
        if (!Os.fieldByName(campo).isNull())
            header.insert(campo, data::rowValues(Os).value(campo));
    }
    // These go over without a null test, as numbers; the discount and the surcharge are the same
    // ones that entered TOTAL.
    for (const char* f : {"DESCONTOTOTAL", "ACRESCIMOTOTAL", "COMISSAO", "VLCOMISSAO"})
        header.insert(QString::fromLatin1(f), Os.numberOf(QString::fromLatin1(f)));
    const qint64 recnoOrcamento = Os.fieldByName(u"RECNO"_s).asInteger();

    data::TGenericoDb& dm = data::moduleOf(hub_);
    const data::DocumentKind& k = data::documentKind(data::MovementKind::OS);
    // With similar numbering the proposal swaps the budget's first two characters for the order's
    // code: with code AB, XY000123 proposes AB000123. Otherwise the proposal is empty.
    const data::WorkshopNumbering n{.kind = k.code.toString(),
                                    .proposed = tela_.opcoes().numeracaoSimilar ? k.code.toString() + orcamento.mid(2) : QString(),
                                    .company = empresa,
                                    .similar = tela_.opcoes().numeracaoSimilar,
                                    .initial = tela_.opcoes().numeroOsInicial,
                                    .perCompany = cfg::get(hub_.settings, cfg::MultiEmpresa)};
    // The customer's account row the budget was paid into names it: it
    // names the order from now on.
    const data::RowLock conta{.table = u"recpag"_s,
                              .key = {{u"Empresa"_s, empresa}, {u"Cliente"_s, cliente}, {u"Documento"_s, data::ledger::CustomerAccount}},
                              .columns = u"Recno, Historico"_s,
                              .also = finance::accountReferenceSql(orcamento),
                              .order = u"Recno desc"_s};
    // Declared outside the lambda, which fills it by reference, because it is also the return
    // value.
    QString numero;
    // The lambda finds the locked rows by position: the counter with front() and the customer's
    // account with back(). A further lock may go between them, but not at either end.
    const bool ok = data::post(
        dm, k, {data::workshopCounterLock(dm, n), conta},
        std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
            const data::DrawnNumber drawn = data::workshopNumber(dm, n, locked.front());
            numero = drawn.number;
            data::DocumentRecord r;
            r.kind = n.kind;
            r.numero = numero;
            r.empresa = empresa;
            r.header = header;
            r.header.insert(u"NUMERO"_s, numero);
            // The counter's change travels in the same record as the order, so a number is not
            // used up by a conversion that fails.
            r.changes.push_back(drawn.counter);
            for (const auto& [recno, m] : linhas) {
                // The lines are not inserted again: the existing rows are found by record number
                // and given the order's number and type.
                r.changes.push_back({.table = u"osdet"_s,
                                     .key = {{u"recno"_s, recno}},
                                     .set = {{u"NUMERO"_s, numero}, {u"TIPO"_s, header.value(u"TIPO"_s)}}});
                m.addTo(r.estoque, r.inserts);
            }
            // Only the number at the front is replaced. From budget X123 to order Y045, X123-F2
            // keeps "-F2" and becomes Y045-F2, and a plain X123 becomes Y045.
            for (const auto& [recno, documento] : ledger)
                r.changes.push_back({.table = u"recpag"_s,
                                     .key = {{u"recno"_s, recno}},
                                     .set = {{u"DOCUMENTO"_s, numero + documento.mid(orcamento.size())}}});
            const QJsonValue contaRecno = locked.back().value(u"RECNO"_s);
            // Without a record number there is no account row to rename, and the order goes on
            // without this change.
            if (!contaRecno.isUndefined() && !contaRecno.isNull())
                r.changes.push_back({.table = u"recpag"_s,
                                     .key = {{u"recno"_s, contaRecno}},
                                     .set = {{u"Historico"_s, finance::renamedAccountReference(
                                                                   locked.back().value(u"HISTORICO"_s).toString(), orcamento, numero)}}});
            // kind() is the kind of the document being converted, not k, so this removes the
            // budget's header. It must stay in this record, or budget and order could both exist.
            r.changes.push_back({.table = kind().header.toString(), .key = {{u"recno"_s, recnoOrcamento}}, .remove = true});
            return r;
        }),
        {.audit = u"Oficina"_s,
         .subject = u"Falha ao converter "_s + orcamento,
         .steps = "oficina.conversao",
         .doneAudit = u"Inclusão O.S."_s,
         .doneDetail = u"Conversão do Orçamento "_s + orcamento + u" Cliente="_s + cliente});
    if (!ok) {
        say(nick() + u", não foi possível converter ["_s + orcamento + u"], nada foi alterado: "_s + dm.lastWriteError, u"Atenção"_s,
            ui::clRed, u"ERRO"_s);
        stop();
    }
    db::crashPoint("oficina.conversao.committed");
    return numero;
}

} // namespace workshop::internal
