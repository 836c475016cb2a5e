// The expedition note of a till sale on the fiscal printer, and the
// management report that carries it (or any text of the hub's MemoApoio).
#include "pos/posting/notaexpedicao.h"
#include "data/documentkinds.h"
#include "data/ledger.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/posting/finalizar.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"
#include <QLabel>
#include "pos/api/rollprinter.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

using receipt::plain;

// The first n characters, padded with blanks to exactly n.
QString column(const QString& text, int n) { return text.leftJustified(n, u' ', true); }

// Centred on the width: the blanks are counted on the text as stored, the
// accents removed afterwards.
QString centred(const QString& text, int width)
{
    // The cut comes first so that the blanks never go negative. A 10-character text on a width of
    // 48 gets (48 - 10) / 2 = 19 blanks before it; a text of 48 or more gets none.
    const QString cut = text.left(width);
    return QString(std::max(0, (width - int(cut.size())) / 2), u' ') + plain(cut);
}

} // namespace

// Prints the lines the caller left in the hub's MemoApoio as one management report. The model's
// report kind picks the road: the tef calls, or the driver of the current fiscal session. A model
// of another kind prints nothing.
void ImprimeDocumentoNaoFiscal(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    QStringList& memo = hub.MemoApoio;
    // Only reports the failure, in the audit log and to the user; each road below decides for
    // itself how to stop.
    auto portFailed = [&] {
        hub.auditLog().WriteAuditLog(u"Impressão"_s, u"Relatório gerencial não impresso: a porta da impressora "_s + model
                                                          + u" não abriu"_s);
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", Erro ao Inicializar Porta da Impressora !!!"_s,
                           u"Atenção"_s, u"OK"_s);
    };
    if (fiscal::printerTraits(model).report == fiscal::ReportKind::BematechCalls) {
        if (!fiscal::AbrePortaFiscal(hub, u"Tef"_s)) {
            portFailed();
            // Leaves before the clear below, so the text stays in MemoApoio when the port did not
            // open.
            return;
        }
        tef::AbreGerencial(hub);
        for (const QString& line : std::as_const(memo))
            tef::ImprimeGerencial(hub, line);
        tef::FechaGerencial(hub);
        // Emptied once the report is closed, so that a later report does not start with these
        // lines.
        memo.clear();
        return;
    }
    if (fiscal::printerTraits(model).report != fiscal::ReportKind::Thermal)
        return;
    if (!fiscal::AbrePortaFiscal(hub, {})) {
        portFailed();
        // This road ends through quietAbort where the one above returns; the steps below count on
        // an open port.
        ui::quietAbort();
    }
    // There may be no session, or a session without a driver; either way the report ends without a
    // message and the memo keeps its lines.
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    if (!driver)
        return;
    // Report "01"; the lines go as the model prints report text.
    driver->openManagementReport();
    // The lines must go between the opening and the closing of the report, in memo order.
    for (const QString& line : std::as_const(memo))
        driver->printManagementReportLine(line);
    driver->closeManagementReport();
}

// Lays the note out in MemoApoio from the stored sale, its lines and its ledger rows, then prints
// it at once. It reads the database and not the counter's grid, so the sale must be stored under
// the run's number before the call.
void ImpressaoNaoFiscalExpedicao(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    if (!fiscal::printerTraits(shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal)).printsDispatchNote)
        return;
    // The printer finishes the coupon's paper first.
    ui::pause(4000);
    QStringList& memo = hub.MemoApoio;
    // The list is shared through the hub; text left in it by another routine would print ahead of
    // the note.
    memo.clear();

    // A negative setting counts as 0 decimals.
    const int decimals = std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais));
    const QString currency = shell::UseDefaultIfBlank(shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda), u"R$"_s);
    // Amounts print whole, whatever their size.
    auto money = [decimals](double v) { return shell::FormatNumberText(v, decimals); };
    // 48 characters is also the width on which the company's heading is centred.
    const QString rule(48, u'-');

    db::Query sale;
    hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede,
                                u"select Numero, Vendedor, Cliente, Total from venda where Empresa="_s
                                    + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u" and Numero="_s + db::quote(run.numero)
                                    + u" limit 1"_s,
                                true);
    // When the sale cannot be read, the note still prints: the number comes from the run, the
    // seller and customer stay blank and the total is 0.
    const bool found = sale.isOpen() && !sale.isEmpty();
    auto header = [&](const char* name) {
        return found ? sale.fieldByName(QString::fromLatin1(name)).asString() : QString();
    };
    const QString numero = found ? header("Numero") : run.numero;
    const double total = found ? sale.fieldByName(u"Total"_s).asFloat() : 0;

    // The goods the sale sold (no returned or struck line) and what it was
    // paid with: its received and receivable rows, whoever the customer
    // (a card's fee is an expense of the shop, no payment).
    QStringList items, payments;
    db::Query lines;
    if (hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                    u"select * from vendadet where numero="_s + db::quote(numero) + u" and "_s
                                        + data::linesMovingStock() + u" order by recno"_s,
                                    true))
        for (lines.first(); !lines.eof(); lines.next()) {
            auto f = [&lines](const char* name) { return lines.fieldByName(QString::fromLatin1(name)); };
            // The unit price is shown after the discount: a PrecoVenda of 10.00 with a VlDesconto
            // of 1.50 prints 8.50. The line's total is the stored one, not worked out from this
            // price.
            const double net = f("PrecoVenda").asFloat() - f("VlDesconto").asFloat();
            // Each item takes two lines of the memo: the description, then the figures. Quantity
            // and code are cut or padded to exactly 5 and 10 characters to keep the columns in
            // place; the unit is padded to 3 but not cut.
            items << plain(f("Descricao").asString().left(52))
                  << column(shell::FormatGeneral(f("Qtde").asFloat()), 5) + u" "_s + plain(column(f("Codigo").asString(), 10)) + u" "_s
                         + plain(f("Unidade").asString()).leftJustified(3) + u" "_s + money(net) + u"   "_s
                         + money(f("Total").asFloat());
        }
    db::Query ledger;
    // The pattern is the number followed by anything, so ledger documents that add a suffix to the
    // sale's number are found too. If the query fails, the note goes out without payment lines.
    if (hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede,
                                    u"select * from recpag where documento like "_s + db::quote(numero + u"%"_s)
                                        + u" and Tipo in ("_s + db::quote(data::ledger::Receivable) + u","_s
                                        + db::quote(data::ledger::Received) + u") order by recno"_s,
                                    true))
        for (ledger.first(); !ledger.eof(); ledger.next())
            payments << u"  Em "_s + plain(ledger.fieldByName(u"FormaPagamento"_s).asString()) + u" "_s + currency
                            + u":"_s + money(ledger.fieldByName(u"ValorPrevisto"_s).asFloat());

    // Two copies in one report.
    for (int copy = 0; copy < 2; ++copy) {
        // Items and payments were gathered once before the loop, so both copies show the same
        // figures. The blank lines here and at the end of each pass keep the copies apart on the
        // paper.
        for (int i = 0; i < 6; ++i)
            memo << u" "_s;
        memo << centred(shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa), 48) << centred(shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1), 48)
             << centred(shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2), 48) << u" "_s;
        memo << QString(14, u' ') + u"Nota para Expedicao"_s << u" "_s << rule;
        memo << u"Data    :"_s + shell::cfg::text(hub.settings, shell::cfg::DataDisplay) + u"  Hora : "_s + counter.clockText();
        // The label's 9 characters and 39 of the name fill the 48 of the rule. The name is trimmed
        // before the cut, so outer blanks do not use up its room.
        memo << u"Vendedor:"_s + shell::TrimText(plain(header("Vendedor"))).left(39) << u"Numero :"_s + numero
             << u"Cliente:"_s + shell::TrimText(plain(header("Cliente"))) << rule;
        memo << u"ITEM    CODIGO     P.UNIT     DESCRI.  "_s + currency + u"  TOTAL"_s << rule;
        // Both lists are appended line by line; an empty one adds nothing, and the rules and the
        // total still print.
        memo << items << rule << payments;
        memo << u"   Total = "_s + currency + u":"_s + money(total);
        for (int i = 0; i < 9; ++i)
            memo << QString();
    }
    // Both copies are in the memo by now and go out as a single report, with one opening of the
    // port.
    ImprimeDocumentoNaoFiscal(counter);
}

} // namespace pos::internal
