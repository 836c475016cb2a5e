// The front screen's kitchen printing: the print command (F12, "Imprimir",
// the reprint of one sent item) and the ticket of the item just posted.
#include "restaurant/salao.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/orderrules.h"
#include "shell/hub/sqlhelpers.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowqueries.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// The lines found by `key` (one line's recno, or a sale's number) are no
// longer marked as sent to the kitchen.
void clearSentMark(shell::HubContext& hub, const data::RowValues& key)
{
    // The key decides the reach: a `recno` unmarks one line, a `numero` the whole sale. The mark
    // is `converte`: 'C' is what the print command tests for, and an empty value puts the line
    // back to unsent.
    data::DocumentRecord r = saleRecord();
    r.changes.push_back({.table = u"vendadet"_s, .key = key, .set = {{u"converte"_s, QString()}}});
    data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = u"Impressão Ruzavir"_s});
}

} // namespace

int TRestaurante::printKitchen(const QString& tipo, const QString& numero)
{
    return CriaGrupoImpressao(db_, {.tipo = tipo, .mesa = mesaFocada_, .numero = numero, .delivery = onDeliveryPage(),
                                    .topLines = cfg_.linhasTopo, .footerLines = cfg_.linhasRodape});
}

// Takes one of three routes: a sent item on a table is confirmed and reprinted alone, a delivery
// order goes whole, and other table sales print under "Salao" or, with `reprintKitchen`,
// "Reimpressao".
void TRestaurante::ImpClick(bool fromButton, bool reprintKitchen)
{
    db::Query& d = db_.VendaDet;
    const bool any = d.isOpen() && !d.isEmpty();
    // A table asks before one sent item goes again; a delivery order goes
    // again whole, sent or not (below).
    if (any && !onDeliveryPage() && d.textOf(u"CONVERTE"_s) == u"C"_s) {
        const QString descricao = d.textOf(u"DESCRICAO"_s);
        if (ui::ShowMessageBox(shell::withNickname(u"["_s + descricao + u"] já foi impresso deseja Reiprimir ?"_s), u"Responda-me"_s,
                               u"?"_s, 0, ui::clYellow)
            != u"SIM"_s) {
            DbgVenda->setFocus();
            // Declining relies on this call not returning; otherwise the lines below would clear
            // the mark and reprint the item.
            ui::quietAbort();
        }
        clearSentMark(hub_, {{u"recno"_s, d.textOf(u"RECNO"_s)}});
        printKitchen(u"Reimpressao"_s, d.textOf(u"NUMERO"_s));
        hub_.auditLog().WriteAuditLog(u"Reimpressão de Produto"_s, u"Ítem="_s + descricao + u" "_s + NumeroVenda->text());
        DbgVenda->setFocus();
        return;
    }
    // The entry fields are reset even when there turns out to be nothing to print; only the
    // single-item reprint above leaves them alone.
    QtdeProdutos->setText(u"1"_s);
    DEntrada->clear();
    if (!any) {
        // Called without the button, an empty sale is passed over silently.
        if (fromButton) {
            ui::ShowMessageBox(shell::withNickname(u"não existem ítens para Imprimir. Verifique !!!"_s), u"Atenção"_s, u"ERRO"_s,
                               0, ui::clYellow);
            refocus(DbMesa);
        }
        return;
    }
    const QString numero = d.textOf(u"NUMERO"_s);
    if (onDeliveryPage()) {
        // A line with a blank number falls back to the sale number shown on screen.
        const QString sale = numero.trimmed().isEmpty() ? NumeroVenda->text() : numero;
        // An order sent already goes again marked as a reprint.
        const bool sent = data::anyNetworkRow(hub_, u"select recno from vendadet where numero="_s + db::quote(sale) + u" and empresa="_s
                                                        + db::quote(d.textOf(u"EMPRESA"_s)) + u" and converte='C' limit 1"_s);
        clearSentMark(hub_, {{u"numero"_s, sale}});
        printKitchen(sent ? u"Reimpressao"_s : u"Delivery"_s, numero);
    } else
        printKitchen(reprintKitchen ? u"Reimpressao"_s : u"Salao"_s, numero);
    db_.Scroll();
    if (fromButton || PnPreConta->isVisible())
        tableField()->setFocus();
}

// Prints the current line of `VendaDet` on one printer, with the note typed in `EdObsCozinha`, and
// marks the line as sent only if the printing succeeded.
void TRestaurante::ImprimirProduto(const QString& impressora, const QString& impressoraRede)
{
    shell::Printers& printers = hub_.printers();
    // The network name replaces the first only when the first is not found and the second is. With
    // neither found, the first name goes on to the check below.
    QString printer = impressora;
    if (!printers.PrinterExists(impressora, {}) && !impressoraRede.isEmpty() && printers.PrinterExists(impressoraRede, {}))
        printer = impressoraRede;
    // Leaving here keeps the typed note and leaves the line unmarked.
    if (!printers.PrinterExists(printer, u"S"_s))
        return;
    db::Query& d = db_.VendaDet;
    db::Query& v = db_.VendaX;
    using namespace shell::cfg;
    TicketHeader h;
    h.delivery = onDeliveryPage();
    h.mesa = mesaFocada_;
    h.numero = v.textOf(u"NUMERO"_s);
    h.garcom = v.textOf(u"VENDEDOR"_s);
    // The sector comes from the table holding this sale; a failed query or no row leaves it empty.
    h.setor = hub_.sql().OpenQueryRetrying(setor_, hub_.ZivaraRede,
                                           u"select setor from mesas where numerovenda="_s + db::quote(h.numero) + u" limit 1"_s, false)
                      && !setor_.isEmpty()
                  ? setor_.field(0).asString()
                  : QString();
    h.date = text(hub_.settings, DataDisplay);
    // Keeps hours and minutes: "12:34:56" becomes "12:34".
    h.time = HoraNow->text().left(5);
    h.operador = NomeUsuario->text();
    // The waiter on the line itself wins; the sale's waiter stands in when that is blank.
    const QString waiter = d.textOf(u"VENDEDOR"_s).trimmed().isEmpty() ? h.garcom : d.textOf(u"VENDEDOR"_s);
    const QString note = EdObsCozinha ? EdObsCozinha->text() : QString();
    const TicketItem item{d.textOf(u"QTDE"_s), d.textOf(u"DESCRICAO"_s), note};
    const bool printed = shell::rawtext::printLinesTo(
        hub_, printer, u"Cozinha"_s, itemTicket(h, item, waiter, db_.settings().precontaPapel, cfg_.linhasTopo, cfg_.linhasRodape));
    // Cleared even when printing failed, so the note does not carry over to the next item's
    // ticket.
    if (EdObsCozinha)
        EdObsCozinha->clear();
    if (printed)
        markLinesSent(hub_, {d.textOf(u"RECNO"_s)});
}

} // namespace restaurant::internal

namespace restaurant::internal {

void TRestaurante::BtObsCozinhaClick() { showCentred(PnObservacaoCozinha, EdObsCozinha); }

void TRestaurante::AltD()
{
    EdObsCozinha->clear();
    // With automatic printing the panel opens blank; otherwise it opens with the note already
    // stored on the current line.
    if (!db_.settings().impressaoAutomatica) {
        const db::Query& d = db_.VendaDet;
        if (!d.isOpen() || d.isEmpty())
            refuse(u"Não existem ítens Lançados. Verifique !!!"_s, DbMesa);
        EdObsCozinha->setText(kitchenNote(d.textOf(u"DETALHADA"_s)));
    }
    showCentred(PnObservacaoCozinha, EdObsCozinha);
}

void TRestaurante::DbgVendaCellClick(int row)
{
    db::Query& d = db_.VendaDet;
    // Grid rows count from 0 and `moveTo` from 1, so row 0 becomes record 1. The move also makes
    // the clicked line the one `ObservacaoSigaClick` writes to.
    if (!d.isOpen() || !d.moveTo(row + 1))
        return;
    const QString detalhada = d.textOf(u"DETALHADA"_s);
    if (!detalhada.contains(u'{'))
        return;
    EdObsCozinha->setText(kitchenNote(detalhada));
    if (!EdObsCozinha->text().trimmed().isEmpty())
        showCentred(PnObservacaoCozinha, EdObsCozinha);
}

void TRestaurante::ObservacaoSaidaClick()
{
    // Leaving the panel discards the text and writes nothing to the line.
    EdObsCozinha->clear();
    PnObservacaoCozinha->hide();
    DbMesa->setFocus();
}

void TRestaurante::ObservacaoSigaClick()
{
    PnObservacaoCozinha->hide();
    db::Query& d = db_.VendaDet;
    const QString note = EdObsCozinha->text().trimmed();
    if (d.isOpen() && !d.isEmpty()) {
        // A non-empty answer is the reason for refusal, shown with the panel already hidden.
        if (const QString refusal = writeKitchenNote(hub_, d.textOf(u"RECNO"_s), d.textOf(u"NUMERO"_s), d.textOf(u"DESCRICAO"_s), note);
            !refusal.isEmpty())
            refuse(refusal, DbMesa);
        db_.Scroll();
    }
    // The text stays in the field here because `ImprimirProduto` reads it for the next ticket and
    // then clears it.
    if (db_.settings().impressaoAutomatica) {
        DEntrada->setFocus();
        return;
    }
    EdObsCozinha->clear();
    tableField()->setFocus();
}

} // namespace restaurant::internal
