// The printing of a TEF voucher on the fiscal printer, in the configured
// number of copies, with the input blocked, and the fate of the dial
// transaction: confirmed when printed, non-confirmed when the operator gives
// up. Also the reprint of the last BANESE voucher.
#include "tef/cardpanel.h"
#include "tef/routines.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/crashpoint.h"
#include "platform/devices/ecf/bemafi32.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCoreApplication>
#include <algorithm>
#include "shell/cfg.h"

namespace tef::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kSotechSeparator = u"\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/"_s;

QString configuredModel(shell::HubContext& hub)
{
    fiscal::FiscalSession* s = fiscal::currentSession();
    return s ? s->state.model : shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
}

} // namespace

// The printer's status before a voucher line: above 0 ready, -128 paper out.
int TefRoutines::CheckStatus()
{
    int status = fiscal::CheckFiscalPrinterStatus(hub_);
    if (fiscal::IsBematechLibraryModel(configuredModel(hub_))) {
        int ack = 0, st1 = 0, st2 = 0;
        ecf::bemafi32().Bematech_FI_VerificaEstadoImpressora(ack, st1, st2);
        if (st1 & 0x80)
            status = -128;
    }
    return status;
}

// The cashier is told of a paid card whose voucher did not print, and the
// audit log keeps it.
void TefRoutines::voucherNotPrinted(double valor)
{
    const QString card = u"Rede: "_s + sessao.RedeRetorno + u", NSU: "_s + sessao.NsuRetorno + u", Valor: R$ "_s
        + shell::FormatNumberText(valor, 2);
    hub_.auditLog().WriteAuditLog(u"TEF"_s, u"Comprovante não impresso, transação confirmada: "_s + card);
    message(nick(u", o comprovante do cartão ("_s + card
                 + u") não foi impresso. A transação foi confirmada e a Venda está paga com o cartão: reimprima o "
                   u"comprovante nas Administrativas de TEF !!!"_s),
            u"Atenção"_s, u"OK"_s, 255);
}

bool TefRoutines::ImprimeComprovanteTEF(const QString& formaPagamento, const QString& cupom, double valor,
                                        bool administrativo)
{
    if (sessao.QuantidadeLinhasComprovante <= 0)
        return false;
    while (!GerenciadorTEFAtivo()) {
    }
    if (administrativo) {
        hub_.panels().ShowStatusPanel(campos.msgoperador);
        QCoreApplication::processEvents();
    }
    bool result = true;
    VinculadoOk() = true;
    const QString model = configuredModel(hub_);
    const bool printing = fiscal::printerTraits(model).printsCardVouchers;
    if (printing) {
        InputBlock block;
        const QString form = shell::RemoveAccents(formaPagamento);
        auto open = [&] {
            if (administrativo)
                AbreGerencial(hub_);
            else
                AbreVinculado(hub_, form, cupom, valor);
        };
        open();
        // A voucher that does not open is not on paper.
        if (!VinculadoOk())
            result = false;
        if (VinculadoOk()) {
            bool report = administrativo;
            const QString rede = campos.EdNomeRede.toUpper();
            const Group group = confirmationGroupOf(rede);
            const bool visaFamily = rede == u"AMEX"_s || rede == u"VISANET"_s || rede == u"VISA"_s;
            const bool printed = group == Group::Dial || group == Group::Hiper || group == Group::Tecban;
            // No copies configured is one: a card is never confirmed by a
            // voucher nobody printed.
            const int copies = std::max(1, shell::cfg::text(hub_.settings, shell::cfg::ViaTef).toInt());
            const bool sotech = shell::cfg::text(hub_.settings, shell::cfg::TipoTef) == u"Sotech"_s;
            auto printLine = [&](const QString& text) {
                if (report)
                    ImprimeGerencial(hub_, text);
                else
                    ImprimeVinculado(hub_, text);
            };
            int copy = 1;
            int line = 0;
            const QStringList& lines = sessao.LinhasComprovante;
            bool stop = false;
            while (copy <= copies && !stop) {
                if (line < lines.size()) {
                    const int status = printerStatus();
                    if (printed) {
                        // A line the printer refuses is a printer failure,
                        // as a status that is not ready.
                        bool lineDone = false;
                        if (status > 0) {
                            if (!report) {
                                if (IsLinkedVoucherOpen(hub_) == 0)
                                    open();
                                lineDone = VinculadoOk() && ImprimeVinculado(hub_, lines[line]) > 0;
                            } else {
                                if (IsManagementReportOpen(hub_) != 1) {
                                    if (IsLinkedVoucherOpen(hub_) == 1)
                                        FechaVinculado(hub_);
                                    AbreGerencial(hub_);
                                }
                                lineDone = ImprimeGerencial(hub_, lines[line]);
                            }
                        }
                        if (!lineDone) {
                            block.lift();
                            QString question;
                            QString caption = u"FINAL DE PAPEL"_s;
                            if (visaFamily) {
                                question = u"Impressora não responde, tentar novamente ? SIM ou NÃO"_s;
                                caption = u"Final de Papel"_s;
                            } else if (status == -128) {
                                question = u"FIM DE PAPEL NA IMPRESSORA FISCAL. FAVOR TROCAR BOBINA E CONTINUAR. "
                                           u"TENTAR NOVAMENTE? SIM ou NÃO"_s;
                            } else {
                                question = u"IMPRESSORA NÃO RESPONDE, TENTAR NOVAMENTE? SIM ou NÃO"_s;
                            }
                            if (ui::ShowMessageBox(question, caption, u"?"_s, 0, 255) == u"SIM"_s) {
                                block.restore();
                                if (report) {
                                    if (IsManagementReportOpen(hub_) == 1)
                                        FechaGerencial(hub_);
                                } else if (IsLinkedVoucherOpen(hub_) == 1) {
                                    FechaVinculado(hub_);
                                }
                                report = true;
                                copy = 1;
                                line = 0;
                                continue;
                            }
                            // A sale's voucher prints after its coupon closed
                            // paid by the card: the card stays (confirmed
                            // below). An administrative receipt is undone.
                            if (administrativo) {
                                while (!GerenciadorTEFAtivo()) {
                                }
                                SendTefNonConfirmation();
                                ShowCancelledTransaction(false);
                            }
                            result = false;
                            stop = true;
                            break;
                        }
                    }
                    const QString handled = lines[line];
                    ++line;
                    if (sotech && handled.contains(kSotechSeparator))
                        for (int i = 0; i < 6; ++i)
                            printLine(u"  "_s);
                    continue;
                }
                // The end of a copy.
                if (copy >= copies)
                    break;
                for (int i = 0; i < 12; ++i)
                    printLine(u"  "_s);
                if (fiscal::printerTraits(model).lines.cutsBetweenCopies)
                    if (fiscal::FiscalSession* session = fiscal::currentSession(); session && session->driver())
                        session->driver()->cutPaper();
                ui::pause(5000);
                ++copy;
                line = 0;
            }
            if (IsLinkedVoucherOpen(hub_) == 1 && !FechaVinculado(hub_) && !report)
                result = false;
            if (IsManagementReportOpen(hub_) == 1)
                FechaGerencial(hub_);
        }
        block.lift();
    }
    // A sale's voucher follows its coupon, closed and paid by the card: the
    // card is paid whether the voucher reached the paper or not (and on a
    // printer that prints none). The record says so before its confirmation
    // goes out, so that a start after a kill confirms it; it stays kept
    // while the confirmation could not be written.
    if (printing || !administrativo) {
        const Group group = confirmationGroupOf(campos.EdNomeRede);
        if (!administrativo) {
            markCurrentCardPrinted();
            db::crashPoint("tef.printed");
        }
        while (!GerenciadorTEFAtivo()) {
        }
        bool confirmed = true;
        if ((result || !administrativo) && group == Group::Dial)
            confirmed = ConfirmaTEF();
        ApagaArquivosTEF();
        if (!administrativo && confirmed && group != Group::Dial)
            dropCurrentCard();
        if (panel_)
            panel_->hide();
        if (!result && !administrativo)
            voucherNotPrinted(valor);
    }
    if (administrativo) {
        hub_.panels().ShowStatusPanel(QString());
        QCoreApplication::processEvents();
    }
    return result;
}

} // namespace tef::internal
