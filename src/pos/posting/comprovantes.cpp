// What is printed after a till sale is posted: the credit-sale vouchers,
// the receipt and the delivery ticket (the expedition note is in
// notaexpedicao.cpp).
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/posting/finalizar.h"
#include "pos/receipts/notavenda.h"
#include "pos/api/rollprinter.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "platform/db/sqltext.h"
#include <QLabel>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Prints on the default printer without going through the fiscal driver. The delivery ticket and
// the vouchers of the MP20MI model use it.
void printRaw(shell::HubContext& hub, const QStringList& lines)
{
    RawReceiptPrinter printer(hub);
    printer.takeDefaultPrinter();
    printer.print(lines);
}

// One debt acknowledgement of an instalment.
struct Voucher {
    // Values already formatted for paper. creditoRestante is what is left after this instalment,
    // not before it, and forma is not printed by either layout: it only opens the linked voucher.
    QString numero, cliente, vencimento, valor, creditoRestante, forma;
};

// The text for a voucher linked to the fiscal coupon, sent to the driver line by line. The
// customer's code and activity come from the current settings, not from the voucher, so they must
// still be those of this sale's customer.
QStringList fiscalVoucherLines(const shell::HubContext& hub, const Voucher& v)
{
    const QString blank = u"  "_s;
    return {u"Numero:"_s + v.numero,
            blank,
            u"  Declaro reconhecer o Debito deste cupom como "_s,
            u"Liquido e certo referente a aquisicao de merca-"_s,
            u"dorias e/ou servicos recebidos."_s,
            blank,
            blank,
            u"Credito Restante..: "_s + v.creditoRestante,
            u"Vencimento........: "_s + v.vencimento,
            u"Valor.............: "_s + v.valor,
            blank,
            blank,
            blank,
            u"ASS:--------------------------------------------"_s,
            u"   "_s + v.cliente,
            u"   "_s + shell::cfg::text(hub.settings, shell::cfg::ClienteCodigo),
            u"   "_s + shell::cfg::text(hub.settings, shell::cfg::AtividadeCliente),
            blank};
}

// The same acknowledgement laid out for the roll printer, returned as one block for printRaw.
QStringList rollVoucherLines(const shell::HubContext& hub, const Voucher& v)
{
    const QString indent(7, u' ');
    QStringList lines{u" "_s,
                      QChar(18) + u"  Declaro reconhecer o Debito deste cupom como  "_s,
                      u" Liquido e certo referente a aquisicao de mercadorias "_s,
                      u" e/ou servicos recebidos."_s,
                      u" "_s,
                      u"Numero: "_s + v.numero,
                      u" CREDITO RESTANTE..: "_s + v.creditoRestante,
                      u" VENCIMENTO........: "_s + v.vencimento,
                      u" VALOR.............: "_s + v.valor,
                      u" "_s,
                      u" "_s,
                      u" "_s,
                      u"ASS:--------------------------------------------"_s,
                      indent + v.cliente,
                      indent + shell::cfg::text(hub.settings, shell::cfg::ClienteCodigo),
                      indent + shell::cfg::text(hub.settings, shell::cfg::AtividadeCliente)};
    // The blank lines feed the paper so that the signature line comes out of the printer.
    for (int i = 0; i < 11; ++i)
        lines << u" "_s;
    return lines;
}

// One voucher on the device the model names; false when the printer refused
// it (a model that prints none refuses nothing).
bool PagamentoComprovante(CounterContext& counter, const Voucher& v, const QString& model)
{
    shell::HubContext& hub = counter.hub();
    // This model is matched by its exact name and prints raw, so it needs neither a fiscal session
    // nor a driver.
    if (model == u"BEMATECH - MP20MI"_s) {
        printRaw(hub, rollVoucherLines(hub, v));
        return true;
    }
    const bool linked = fiscal::printerTraits(model).printsPaymentVouchers;
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    // Nothing to print on counts as done. A false here would make the caller ask the cashier to
    // try again for a voucher that cannot come out.
    if (!linked || !driver)
        return true;
    ui::pause(300);
    // A port that does not open ends the whole printing through quietAbort instead of returning
    // false, so the caller's question about trying again is not reached.
    if (fiscal::printerTraits(model).isMp20() && !driver->openPort()) {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", Erro de Comunicação Física com a Impressora !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        // The abort skips the code that follows, so the cursor is restored before it.
        counter.counterWindow().unsetCursor();
        ui::quietAbort();
    }
    // The voucher is opened against the form of payment. A refusal here is what the caller hears
    // as false, and no line has been sent yet, so the whole voucher can be tried again.
    if (!driver->openLinkedVoucher(v.forma, {}, u"0"_s))
        return false;
    for (const QString& line : fiscalVoucherLines(hub, v))
        driver->printLinkedVoucherLine(line);
    driver->closeLinkedVoucher();
    return true;
}

} // namespace

// Goes through the instalments in pagartmp and prints a voucher for those whose form is listed in
// the settings. With no form listed, or when the table cannot be read, it prints nothing.
void ComprovanteImpressao(CounterContext& counter, FinishingRun& run)
{
    shell::HubContext& hub = counter.hub();
    const QString forms = counter.settings().FormaPagamentoComprovante;
    if (forms.isEmpty())
        return;
    // A negative setting is taken as no decimals.
    const int decimals = std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais));
    const double available = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::LimiteDisponivel));
    // A workstation without a fiscal printer falls back to the paper model of the counter's
    // settings, which is how a roll printer gets its vouchers.
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).isEmpty() ? counter.settings().caixapapel
                                                                       : shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.Tmp, u"select * from pagartmp"_s, false))
        return;
    QStringList missed;
    // Each voucher's credit left is what its instalment and those before
    // it leave.
    double left = available;
    for (q.first(); !q.eof(); q.next()) {
        const QString form = q.fieldByName(u"FormaPagamento"_s).asString();
        // Left out are rows that already have a real value and forms that are not listed. The
        // empty form is tested by itself because any text contains the empty one. Rows skipped
        // here do not lower the credit left.
        if (q.fieldByName(u"ValorReal"_s).asFloat() != 0 || form.isEmpty() || !forms.contains(form))
            continue;
        const double value = q.fieldByName(u"ValorPrevisto"_s).asFloat();
        // Taken off before the voucher is filled in: with 500 available and three instalments of
        // 100, the vouchers show 400, 300 and 200.
        left -= value;
        Voucher v;
        v.numero = run.numero;
        v.cliente = counter.customerName().trimmed();
        v.vencimento = q.fieldByName(u"DataVencimento"_s).asDate().toString(u"dd/MM/yyyy"_s);
        v.valor = shell::FormatNumberText(value, decimals);
        v.creditoRestante = shell::FormatNumberText(left, decimals);
        v.forma = form;
        // A voucher the printer refuses is tried again at the cashier's word;
        // the ones left unprinted are named at the end.
        while (!PagamentoComprovante(counter, v, model)) {
            // Any answer other than SIM gives this voucher up and goes on to the next instalment;
            // SIM sends the same voucher again, with no limit on the attempts.
            if (ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", a Impressora não imprimiu o Comprovante da "_s
                                       + u"parcela de "_s + v.vencimento + u" no valor de "_s + v.valor
                                       + u", Tentar outra Vez ?"_s,
                                   u"Responda-me"_s, u"?"_s)
                != u"SIM"_s) {
                missed << v.vencimento + u" - "_s + v.valor;
                break;
            }
        }
    }
    if (!missed.isEmpty())
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", não foram impressos os Comprovantes das parcelas: "_s
                               + missed.join(u"; "_s) + u" !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

// Decides whether the sale's receipt is printed and then calls the overload that prints it. The
// run is not needed, so the parameter has no name.
void NotaVenda(CounterContext& counter, FinishingRun&)
{
    shell::HubContext& hub = counter.hub();
    // Expedition has its own option; every other mode follows the counter's setting. A workstation
    // with a fiscal printer prints no receipt here, whatever the option says.
    const bool prints = counter.serviceMode() == u"EXPEDICAO"_s ? counter.options().ExpedicaoImprimeNota : counter.settings().BalcaoImprimeNota;
    if (!prints || !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).isEmpty())
        return;
    if (counter.settings().PerguntaImprimeSimples
        && ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", Deseja Imprimir "_s + counter.settings().caixapapel + u" ?"_s,
                              u"Responda-me"_s, u"?"_s)
               != u"SIM"_s)
        return;
    NotaVenda(counter, counter.settings().caixapapel, receiptTitle(counter), u"venda"_s, u"vendadet"_s);
}

// Builds the delivery ticket from what was stored, so the sale must already be in venda and
// vendadet under run.numero.
void ImpDelivery(CounterContext& counter, FinishingRun& run)
{
    if (!counter.settings().ImprimirDelivery)
        return;
    shell::HubContext& hub = counter.hub();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    auto plain = [](const QString& t) { return shell::RemoveAccents(t); };
    // Cuts to the 48 columns of the ticket and pads on the left only: a text of 20 characters gets
    // 14 spaces before it.
    auto centred = [&](const QString& t) {
        const QString c = t.left(48);
        return QString(std::max(0, (48 - int(c.size())) / 2), u' ') + plain(c);
    };
    const QString rule(48, u'-');
    db::Query sale, customer, lines;
    hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede,
                                u"select * from venda where Empresa="_s + db::quote(company) + u" and Numero="_s
                                    + db::quote(run.numero) + u" limit 1"_s,
                                false);
    // The customer is the one stored with the sale, not the one on the screen. If the sale is not
    // found the name is empty.
    const QString customerName = sale.isOpen() && !sale.isEmpty() ? sale.fieldByName(u"Cliente"_s).asString() : QString();
    hub.sql().OpenQueryRetrying(customer, hub.ZivaraRede,
                                u"select * from cliente where fantasia="_s + db::quote(customerName) + u" limit 1"_s, false);
    // Without a customer record each field comes back empty, so the ticket still prints with its
    // labels.
    auto c = [&customer](const char* n) {
        return customer.isOpen() && !customer.isEmpty() ? customer.fieldByName(QString::fromLatin1(n)).asString()
                                                        : QString();
    };
    QStringList out{u" "_s, u" "_s, u" "_s, QChar(0x14) + centred(shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa)),
                    centred(shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1)), centred(shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2)), rule,
                    u"                D E L I V E R Y                 "_s, rule,
                    QChar(0x14) + u"Data    :"_s + shell::cfg::text(hub.settings, shell::cfg::DataDisplay) + u"  Hora : "_s + counter.clockText(),
                    u"Operador:"_s + shell::TrimText(plain(counter.operatorName())).left(43),
                    u"Numero :"_s + run.numero, rule,
                    u"Cliente :"_s + plain(c("Nome").left(43)), u"End:"_s + plain(c("EnderecoCob").left(48)),
                    u"Cpl:"_s + plain(c("ComplementoCobranca").left(48)), u"Bairro:"_s + plain(c("BairroCob").left(44)),
                    u"Cidade:"_s + plain(c("CidadeCob").left(44)),
                    u"Estado:"_s + plain(c("UFCob")) + u" Cep:"_s + c("CEPCob") + u" Fon:"_s + c("FoneCobranca"), rule,
                    u"QTDE                  DESCRICAO                 "_s, rule};
    if (hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                    u"select Qtde, Descricao from vendadet where Empresa="_s + db::quote(company)
                                        + u" and Numero="_s + db::quote(run.numero) + u" order by recno"_s,
                                    false))
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString description = lines.fieldByName(u"Descricao"_s).asString().left(40);
            const QString quantity = shell::FormatGeneral(lines.fieldByName(u"Qtde"_s).asFloat()).left(4);
            // Four columns for the quantity, a space and 40 for the description: a description of
            // 4 characters is followed by 36 spaces.
            out << quantity.leftJustified(4) + u" "_s + plain(description)
                       + QString(std::max(0, 40 - int(shell::TrimText(description).size())), u' ');
        }
    // These lines come from the workstation's settings, not from the fiscal session, so the
    // customer data put on a fuel coupon does not appear here.
    out << rule << plain(shell::cfg::text(hub.settings, shell::cfg::Fiscal01)) << plain(shell::cfg::text(hub.settings, shell::cfg::Fiscal02))
        << plain(shell::cfg::text(hub.settings, shell::cfg::Fiscal03)) << rule << u"----> Zivara - Automacao de Negocios        <---"_s;
    for (int i = 0; i < 11; ++i)
        out << QString();
    printRaw(hub, out);
}

} // namespace pos::internal
