// The linked vouchers and management reports of the fiscal front on the
// configured model: opened, filled and closed through the model's driver.
#include "tef/tef_api.h"
#include "fiscal/fiscal_api.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <algorithm>
#include <initializer_list>

namespace tef {

using namespace Qt::StringLiterals;

namespace {

// How a model serves these documents: its voucher kind.
using Doc = fiscal::VoucherKind;

Doc docOf(const QString& model) { return fiscal::printerTraits(model).voucher; }

struct Target {
    Doc doc = Doc::None;
    fiscal::FiscalDriver* driver = nullptr;
};

// doc leaves None only when the current session has a driver, so a caller that has ruled out None
// can use driver without a null test. Without a session the configured model is read, but doc
// stays None.
Target target(shell::HubContext& hub)
{
    Target t;
    fiscal::FiscalSession* s = fiscal::currentSession();
    const QString model = s ? s->state.model : shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    t.driver = s ? s->driver() : nullptr;
    t.doc = t.driver ? docOf(model) : Doc::None;
    return t;
}

QString nick(shell::HubContext& hub, const QString& text) { return shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + text; }

// Whether a document of the printer is open: 0 without a printer, 1 for the
// models that keep no record of it, else the driver's flag.
int openAnswer(shell::HubContext& hub, std::initializer_list<Doc> unrecorded, bool fiscal::FiscalDriver::*flag)
{
    const Target t = target(hub);
    if (t.doc == Doc::None)
        return 0;
    // An ElginFit, for example, is listed for the voucher and answers 1, but it is missing from
    // the management report's list, so there its GerencialAberto flag decides.
    if (std::find(unrecorded.begin(), unrecorded.end(), t.doc) != unrecorded.end())
        return 1;
    return (t.driver->*flag) ? 1 : 0;
}

// Sweda prints a blank line as ten blanks.
QString swedaLine(const QString& linha) { return linha.trimmed().isEmpty() ? QString(10, u' ') : linha; }

// Closes through the driver and reads its number by model. The flag behind VinculadoOk is cleared
// on a failure and left as it was on success, so a true result here does not mean that the flag is
// true.
bool closeVoucher(shell::HubContext& hub, bool epsonToo)
{
    const Target t = target(hub);
    bool answer = true;
    switch (t.doc) {
    case Doc::Yanco:
    case Doc::Mp25:
    case Doc::Bema2:
    case Doc::Sweda:
    case Doc::Daruma:
        // These models fail on a negative number alone: 0 counts as closed here, while the group
        // below takes 0 as a failure.
        if (t.driver->closeLinkedVoucher() < 0)
            answer = false;
        break;
    case Doc::Mp20:
    case Doc::UranoFit:
    case Doc::ElginFit:
        answer = t.driver->closeLinkedVoucher() > 0;
        break;
    case Doc::Epson:
        // The driver's number is not looked at for this kind, so the result stays true.
        if (epsonToo)
            t.driver->closeLinkedVoucher();
        break;
    case Doc::None:
        break;
    }
    if (!answer)
        VinculadoOk() = false;
    return answer;
}

} // namespace

bool& VinculadoOk()
{
    // One flag for the whole process, handed out by reference so that callers can set it as well
    // as read it. It starts false and outlives the voucher it was set for.
    static bool ok = false;
    return ok;
}

void AbreVinculado(shell::HubContext& hub, const QString& formaPagamento, const QString& numeroCupom, double valor)
{
    if (!fiscal::AbrePortaFiscal(hub, u"Tef"_s))
        ui::ShowMessageBox(nick(hub, u", Erro ao Inicializar Porta da Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
    const Target t = target(hub);
    const QString value = shell::FormatNumberText(valor, 2);
    // Shared by the kinds that tell the operator about a failed opening. It also clears the flag,
    // so that the success of an earlier voucher is not carried over.
    auto v1 = [&] {
        ui::ShowMessageBox(nick(hub, u", Não Consegui Abrir o Cupom não Fiscal Vinculado "_s + formaPagamento + u" !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        VinculadoOk() = false;
    };
    switch (t.doc) {
    case Doc::Yanco:
    case Doc::Mp25:
    case Doc::Bema2:
    case Doc::Sweda:
        // The voucher names the coupon it belongs to and the amount paid in
        // the form, as the printer prints them.
        if (t.driver->openLinkedVoucher(formaPagamento, value, numeroCupom))
            VinculadoOk() = true;
        else
            v1();
        break;
    case Doc::Daruma:
        // Up to four attempts, with a message after each of the first three so that the cables can
        // be checked before the next one. The fourth failure goes straight to v1, which shows its
        // own message.
        for (int attempt = 1; attempt <= 4; ++attempt) {
            if (t.driver->openLinkedVoucher(formaPagamento, value, numeroCupom))
                return;
            if (attempt < 4)
                ui::ShowMessageBox(u"IMPRESSORA NÃO RESPONDE, VERIFIQUE OS CABOS E TENTE NOVAMENTE"_s,
                                   u"ERRO DE COMUNICAÇÃO"_s, u"OK"_s, 0, ui::clRed);
        }
        v1();
        break;
    case Doc::Mp20:
        VinculadoOk() = t.driver->openLinkedVoucher(formaPagamento, QString(), QString());
        break;
    case Doc::UranoFit:
    case Doc::ElginFit:
    case Doc::Epson:
        VinculadoOk() = t.driver->openLinkedVoucher(formaPagamento, value, numeroCupom);
        break;
    case Doc::None:
        // A model without linked vouchers: none is open.
        VinculadoOk() = false;
        break;
    }
}

// Hands back the driver's own number, unlike ImprimeGerencial, which turns it into true or false.
// Without a document the answer is 0.
int ImprimeVinculado(shell::HubContext& hub, const QString& linha)
{
    const Target t = target(hub);
    switch (t.doc) {
    case Doc::None:
        return 0;
    case Doc::Sweda:
        return t.driver->printLinkedVoucherLine(swedaLine(linha));
    default:
        return t.driver->printLinkedVoucherLine(linha);
    }
}

bool FechaVinculado(shell::HubContext& hub) { return closeVoucher(hub, true); }

bool CloseLinkedVoucherIfFlagged(shell::HubContext& hub, const QString& marca)
{
    // The comparison is exact: a lower-case s or an empty mark leaves the printer alone and
    // answers true, as nothing had to be closed.
    return marca == u"S"_s ? closeVoucher(hub, true) : true;
}

void AbreGerencial(shell::HubContext& hub)
{
    const Target t = target(hub);
    if (t.doc == Doc::None)
        return;
    // On the Urano thermal model a management report follows an X reading.
    if (t.doc == Doc::UranoFit)
        t.driver->xReading();
    t.driver->openManagementReport();
}

bool ImprimeGerencial(shell::HubContext& hub, const QString& linha)
{
    const Target t = target(hub);
    switch (t.doc) {
    case Doc::None:
        return false;
    case Doc::Sweda:
        // Sweda and the four kinds below must answer exactly 1, the remaining kinds anything above
        // 0: an answer of 2 is a failure here and a success in the default case.
        return t.driver->printManagementReportLine(swedaLine(linha)) == 1;
    case Doc::Yanco:
    case Doc::Mp25:
    case Doc::Mp20:
    case Doc::Bema2:
        return t.driver->printManagementReportLine(linha) == 1;
    default:
        return t.driver->printManagementReportLine(linha) > 0;
    }
}

void FechaGerencial(shell::HubContext& hub)
{
    const Target t = target(hub);
    if (t.doc != Doc::None)
        t.driver->closeManagementReport();
}

int IsLinkedVoucherOpen(shell::HubContext& hub)
{
    return openAnswer(hub, {Doc::ElginFit, Doc::Mp20, Doc::Mp25, Doc::Bema2, Doc::UranoFit},
                      &fiscal::FiscalDriver::VinculadoAberto);
}

int IsManagementReportOpen(shell::HubContext& hub)
{
    return openAnswer(hub, {Doc::Mp20, Doc::Mp25, Doc::Bema2, Doc::UranoFit}, &fiscal::FiscalDriver::GerencialAberto);
}

} // namespace tef
