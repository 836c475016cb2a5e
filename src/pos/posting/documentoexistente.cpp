// The endings of the pay key for documents stored before the payment: the
// forecourt sale of a nozzle and captured service orders.
#include "pos/posting/documentoexistente.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/capture/capturar.h"
#include "pos/posting/finalizar.h"
#include "pos/posting/lancamento.h"
#include "pos/payment/pagamento.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The record writes no sale: only the ending's rows, under the documents'
// own number. A nozzle's fuellings moved their tank, stock and meters and
// wrote their movement rows as each was posted: the payment moves no litre
// again.
void markExisting(SalePosting& s, const QString& table, const QStringList& documents)
{
    s.documentoExistente = true;
    s.tabelaDocumento = table;
    s.documentos = documents;
    s.header = {};
    s.lines.clear();
    s.estoque = {};
    s.series.clear();
    s.combustivel = {};
    s.moviment = {};
    s.internos = {};
}

// A table is built by its first open, which would end the posting's
// transaction: it is opened once before.
void ensureTable(shell::HubContext& hub, const QString& table)
{
    db::Query q;
    hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select * from "_s + table + u" limit 0"_s, false);
}

} // namespace

SalePosting prepareForecourtPosting(CounterContext& b, const FinishingRun& run)
{
    shell::HubContext& hub = b.hub();
    // The sale's header and lines are stored: the record holds the
    // receivables and the cash book of its payment.
    SalePosting s;
    s.lido = readCounter(b);
    const CounterReading& r = s.lido;
    s.numero = run.numero;
    s.empresa = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    s.operador = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed();
    s.cliente = r.cliente.trimmed();
    s.vendedor = r.vendedor.trimmed();
    s.tillNumber = r.tillNumber.trimmed();
    markExisting(s, u"venda"_s, {s.numero});
    ensureTable(hub, u"moviment"_s);
    s.detalhado = r.detalhado;
    const double net = r.totalProdutos - r.totalDevolucao;
    if (!s.detalhado && net > 0 && r.lancarAutomatico)
        LancarRecPag(hub, s);
    s.lancarCaixa = !s.detalhado && std::abs(net) > 0.0000001;
    if (s.lancarCaixa)
        s.caixaBloco = cashBookPosting(s, u"PRODUTO"_s, r.totalProdutos, 0);
    s.valeTroca = run.ValeTroca > 0;
    if (s.valeTroca) {
        s.vale = cashBookPosting(s, u"VALE TROCA"_s, run.ValeTroca, run.ValeTroca);
        s.vale.desconto = 0;
    }
    return s;
}

void asCapturedOrdersEnding(CounterContext& b, SalePosting& s)
{
    shell::HubContext& hub = b.hub();
    // The orders the sale's lines came from (a capture by customer gathers
    // several); the capture marked them "OK", so its query finds them no more.
    QStringList orders;
    db::Query q(&hub.ZivaraLocal);
    if (q.open(u"select distinct Numero from itbalcao where "_s + data::numberOfKind(data::MovementKind::OS, u"upper(Numero)")
               + u" order by Numero"_s))
        for (q.first(); !q.eof(); q.next())
            orders << q.field(0).asString().trimmed();
    if (!orders.contains(s.numero, Qt::CaseInsensitive))
        orders << s.numero;
    markExisting(s, u"os"_s, orders);
    ensureTable(hub, u"os"_s);
}

QString existingDocumentEndingProbe(const SalePosting& s)
{
    const QString company = db::quote(s.empresa);
    if (s.lancarCaixa || s.valeTroca)
        return u"select recno from caixa where Empresa="_s + company + u" and Documento like "_s
               + db::quote(db::likeText(s.numero) + u"-F%"_s) + u" limit 1"_s;
    if (!s.recpag.empty())
        return u"select recno from recpag where Empresa="_s + company + u" and Documento like "_s
               + db::quote(db::likeText(s.numero) + u"%"_s) + u" limit 1"_s;
    return {};
}

void existingDocumentEnding(data::DocumentRecord& d, const SalePosting& s)
{
    // A retry after a commit the program did not see through: the cash rows
    // of the document, or its ledger rows when it has no cash row, are there.
    const RowValues company{{u"Empresa"_s, s.empresa}};
    if (s.lancarCaixa || s.valeTroca)
        d.guards.push_back({u"caixa"_s, company, {{u"Documento"_s, db::likeText(s.numero) + u"-F%"_s}}, true});
    else if (!s.recpag.empty())
        d.guards.push_back({u"recpag"_s, company, {{u"Documento"_s, db::likeText(s.numero) + u"%"_s}}, true});

    // The coupon number into the documents the sale paid, and into no other.
    const QString coupon = s.cupom.trimmed();
    if (s.tabelaDocumento == u"os"_s) {
        const data::DocumentKind& order = data::documentKind(data::MovementKind::OS);
        for (const QString& number : s.documentos)
            if (!number.isEmpty())
                d.changes.push_back({order.header.toString(), {{u"Tipo"_s, order.tipo.toString()}, {u"Numero"_s, number}}, {},
                                     {{u"CupomFiscal"_s, coupon.isEmpty() ? u"OK"_s : coupon}}});
    } else if (!s.numero.isEmpty()) {
        if (!coupon.isEmpty()) {
            d.changes.push_back({u"venda"_s, {{u"Empresa"_s, s.empresa}, {u"Numero"_s, s.numero}}, {}, {{u"CupomFiscal"_s, coupon}}});
            // The fuellings' movement rows take the coupon that paid them.
            d.changes.push_back({u"moviment"_s, {{u"Empresa"_s, s.empresa}, {u"Numero"_s, s.numero}}, {}, {{u"Cupom"_s, coupon}}});
        }
        // The nozzle that holds the sale is free again; a nozzle that holds
        // another sale is left alone.
        d.changes.push_back({u"bomba"_s, {{u"numerovenda"_s, s.numero}}, {}, {{u"status"_s, u"L"_s}, {u"numerovenda"_s, QString()}}});
    }
}

} // namespace pos::internal
