/*
 * Builds the plain-text receipts of a customer account as lists of lines. receiptHeader gathers
 * the values from the hub first; paymentReceipt and extensionReceipt then work from that header
 * and the receipt lines alone, stacking a common head, their own wording, blocks of instalments
 * and a blank tail. Which block a line falls into is decided by its tipolancamento, so the lines
 * must arrive with the kind their posting gave them.
 */
#include "finance/account/accountreceipts.h"
#include "data/ledger.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include <QTime>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

// The rules with two leading blanks belong to the head and the blocks; kReceiptE0 starts at the
// left edge and frames the title of an extension copy.
const QString kReceiptE = u"  =============================================="_s;
const QString kReceiptS = u"  ----------------------------------------------"_s;
const QString kReceiptE0 = u"=============================================="_s;
const QString kReceiptColumns = u"  Fatura             Emissao  Vencto.    Valor  "_s;

QString receiptMoney(double v) { return shell::rawtext::amount(v); }

// A short documento is filled up to 15 places; a longer one is not cut and pushes the dates and
// the value to the right of their headings.
QString receiptLine(const ReceiptLine& l)
{
    return u" "_s + l.documento.leftJustified(15, u' ') + u" "_s + shell::FormatDateShortYear(l.datadocumento) + u" "_s
           + shell::FormatDateShortYear(l.datavencimento) + u" "_s + shell::rawtext::right(receiptMoney(l.valor), 8);
}

// The vector is taken by value, so sorting it leaves the caller's order alone. `payments` picks
// the Distributor lines or else the remaining ones; with `all` it has no effect.
QStringList receiptLinesOf(std::vector<ReceiptLine> lines, bool payments, bool all)
{
    // The stable sort keeps lines due on the same day in the order the posting produced them.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ReceiptLine& a, const ReceiptLine& b) { return a.datavencimento < b.datavencimento; });
    QStringList out;
    for (const ReceiptLine& l : lines)
        if (all || (l.tipolancamento == data::ledger::Distributor) == payments)
            out << receiptLine(l);
    return out;
}

QStringList receiptHead(const ReceiptHeader& h, bool payment, bool shortName)
{
    // A name of 20 characters gets (46 - 20) / 2 = 13 blanks after the leading one and so starts
    // in column 15.
    const auto centre = [](const QString& text) {
        return u" "_s + shell::rawtext::blanks((46 - int(text.size())) / 2) + shell::rawtext::plain(text);
    };
    return {u" "_s,
            u" "_s,
            centre(h.company),
            centre(h.address),
            kReceiptE,
            payment ? u" "_s + shell::rawtext::blanks(8) + u"Recibo de Pagamento de Faturas"_s
                    : u" "_s + shell::rawtext::blanks(6) + u"Recibo de Prorrogacao de Pagamento"_s,
            kReceiptS,
            u"  Caixa...:"_s + h.nickname + u" ("_s + h.till + u")"_s,
            u"  Emissao : "_s + h.date + u"      Hora  : "_s + h.time,
            u"  Cliente : "_s + (shortName ? h.customer.left(35) : h.customer)};
}

QStringList receiptBlock(const QString& title, const QStringList& lines)
{
    return QStringList{kReceiptS, title, kReceiptS, kReceiptColumns, kReceiptS} + lines;
}

// The empty lines also keep the two copies of an extension receipt apart, as they are joined into
// one list.
QStringList receiptEnd()
{
    QStringList out{kReceiptS};
    for (int i = 0; i < 17; ++i)
        out << QString();
    return out;
}

} // namespace

// The date is the one in the settings but the time is the clock's at this call, so the header
// belongs right after the operation it documents.
ReceiptHeader receiptHeader(shell::HubContext& hub, const QString& customer, double balance, double limit)
{
    ReceiptHeader h;
    h.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    h.address = shell::cfg::get(hub.settings, shell::cfg::EnderecoEmpresa1);
    h.nickname = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    h.till = shell::cfg::get(hub.settings, shell::cfg::NumeroCaixa).trimmed();
    h.date = shell::cfg::get(hub.settings, shell::cfg::DataDisplay);
    h.time = QTime::currentTime().toString(u"HH:mm:ss"_s);
    h.currency = shell::cfg::get(hub.settings, shell::cfg::GlobalMoeda);
    h.city = shell::cfg::get(hub.settings, shell::cfg::CidadePadrao);
    h.customer = customer;
    h.balance = balance;
    h.limit = limit;
    return h;
}

QStringList paymentReceipt(const ReceiptHeader& h, const std::vector<ReceiptLine>& lines, double paid, double markedTotal)
{
    QStringList out = receiptHead(h, true, false);
    out << kReceiptE;
    const QString value = receiptMoney(paid);
    // Compared in whole cents, so a trace of binary rounding does not make a full payment partial.
    // 150.00 marked and 100.00 paid gives 15000 against 10000, the partial wording; a marked total
    // of 0 means none was given and takes the full wording.
    const bool partial = markedTotal != 0 && std::llround(markedTotal * 100) != std::llround(paid * 100);
    const QString balance = receiptMoney(h.balance) + u" "_s;
    out << u"  Valor Pago : "_s + value << u" "_s << u"    Recebemos do cliente acima citado a Impor-"_s;
    if (!partial) {
        out << u"  tancia de "_s + h.currency + u" "_s + value + u", referente ao Pagamento de"_s
            << u"  faturas descriminadas abaixo."_s << u"    Pelo que dou plena e total quitacao do refe-"_s
            << u"  rido pagamento."_s << QString();
        // The full wording mentions a balance only above zero, while the partial wording prints it
        // whatever it is.
        if (h.balance > 0)
            out << u"    Ficando ainda pendente um saldo devedor de"_s << u"  "_s + h.currency + u" "_s + balance;
        out << QString() << u"   "_s + h.city + u"  "_s + h.date << QString() << QString() << QString()
            << u"     ---------------------------------------  "_s << u"    "_s + h.nickname << QString();
    } else {
        out << u"  tancia de "_s + h.currency + u" "_s + value + u", referente ao Pagamento "_s
            << u"  Parcial das Faturas listadas abaixo."_s << u"    Ficando ainda pendente um saldo devedor de"_s
            << u"  "_s + h.currency + u" "_s + balance << QString() << QString() << u"   "_s + h.city + u"  "_s + h.date
            << QString() << QString() << QString() << u"     ---------------------------------------  "_s
            << u"    "_s + h.nickname << QString() << QString() << kReceiptS
            << u"  Saldo Devedor...............: "_s + balance;
    }
    if (h.limit > 0)
        out << kReceiptS << u"  Limite de Credito...........: "_s + receiptMoney(h.limit);
    // Both blocks are printed even when one has no lines, unlike in a distributed extension
    // receipt.
    out << receiptBlock(u"                Parcelas Baixadas               "_s, receiptLinesOf(lines, false, false));
    out << receiptBlock(u"              Documento do Pagamento            "_s, receiptLinesOf(lines, true, false));
    out << receiptEnd();
    return out;
}

QStringList extensionReceipt(const ReceiptHeader& h, const std::vector<ReceiptLine>& lines, bool distributed)
{
    QStringList out;
    // Copy 1 is the customer's and carries the user's name under the signature rule; copy 2 stays
    // at the till and carries the customer's. The rest is the same.
    for (int copy = 1; copy <= 2; ++copy) {
        out << receiptHead(h, false, true);
        out << kReceiptE0 << (copy == 1 ? u"               Via do Cliente "_s : u"                Via do Caixa  "_s) << kReceiptE0;
        out << u"  Fora(m) Prorrogado(s) o(s) valor(es) abaixo "_s << u"  Descriminados."_s << QString();
        if (h.balance > 0)
            out << u"    Totalizando saldo devedor de "_s + h.currency + u" "_s + receiptMoney(h.balance) + u" "_s;
        out << QString() << u"   "_s + h.city + u"  "_s + h.date << QString() << QString() << QString()
            << u"     ---------------------------------------  "_s
            << u"    "_s + (copy == 1 ? h.nickname : h.customer.left(35)) << QString();
        if (h.limit > 0)
            out << kReceiptS << u"  Limite de Credito...........: "_s + receiptMoney(h.limit);
        const QString title = u"               Parcelas Prorrogadas             "_s;
        if (!distributed) {
            out << receiptBlock(title, receiptLinesOf(lines, false, true));
        } else {
            // After a distribution the Distributor lines are the parts received and the others the
            // debts they settled. Distributing a single debt yields no debt lines, so its block
            // would stand empty and is left out.
            const QStringList debts = receiptLinesOf(lines, false, false), payments = receiptLinesOf(lines, true, false);
            if (!debts.isEmpty())
                out << receiptBlock(title, debts);
            if (!payments.isEmpty())
                out << receiptBlock(u"              Documento do Pagamento            "_s, payments);
        }
        out << receiptEnd();
    }
    return out;
}

} // namespace finance::internal
