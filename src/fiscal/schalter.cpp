/*
 * Sells, cancels and closes coupons on a Schalter printer through the function table in lib_. A
 * sale runs from AbrirCupom through ImprimaItem for its lines to closeCoupon, which chooses where
 * the payments come from and hands over to FecharCupom. The deciding library code is left in
 * RetornoSchalter, zero meaning success, because several overrides in the header read it right
 * after the call. Coupon number, payment slots, item totals and printer clock are shared with the
 * front through state_.
 */
#include "fiscal/schalter.h"
#include "fiscal/elgintermica.h"
#include <algorithm>
#include <QDir>
#include <numeric>
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

TSchalterImp::TSchalterImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                           const ecf::Dll32Phi& library)
    : BasicDriver(hub, state, front), lib_(library)
{
}

// The serial is nine characters from position 29, counted from zero, of the equipment status; a
// shorter answer gives a shorter or empty serial.
void TSchalterImp::Serial(QString& serial)
{
    serial = QString::fromLatin1(lib_.ecfStatusEquipo()).mid(29, 9);
}

// Rebuilds the clock from the coupon status of kind 1: day and month at position 17, year at 23,
// hour at 11, minute at 13. With 1435 at 11 and 05/03/24 at 17 the result is 05/03/202414:35.
void TSchalterImp::DataHora(QString& moment)
{
    int kind = 1;
    const QString s = QString::fromLatin1(lib_.ecfStatusCupom(kind));
    moment = s.mid(17, 5) + u"/20"_s + s.mid(23, 2) + s.mid(11, 2) + u":"_s + s.mid(13, 2);
}

// Cuts DataHora's text by position, skipping the century, so it depends on that exact layout:
// 05/03/202414:35 becomes date 050324 and time 143500. The seconds are a fixed 00 because that
// text carries none.
void TSchalterImp::readDateTime()
{
    QString m;
    DataHora(m);
    state_.DataImpressora = m.mid(0, 2) + m.mid(3, 2) + m.mid(8, 2);
    state_.HoraImpressora = m.mid(10, 2) + m.mid(13, 2) + u"00"_s;
}

// Only a header accepted with code 0 counts as an open coupon. NumeroCupom is set before the
// readiness and header checks, so it has changed even when they fail.
bool TSchalterImp::AbrirCupom()
{
    if (!front_.AbrePortaFiscal(u"Abrir Cupom"_s))
        return false;
    int kind = 0;
    const QString status = QString::fromLatin1(lib_.ecfStatusCupom(kind));
    if (status.contains(u"Erro"_s)) {
        ui::ShowMessageBox(nickname(u", Ocorreu o erro de número "_s + status.mid(6, 3) + u" !!!"_s), u"Atenção"_s);
        return false;
    }
    state_.NumeroCupom = status.mid(5, 6);
    // Values 0 and 100 let the opening go on; any other stops it without a message.
    const qint64 ready = shell::ParseIntegerText(QString::fromLatin1(lib_.ecfStatusImp()).mid(2, 3));
    if (ready != 0 && ready != 100)
        return false;
    RetornoSchalter = lib_.ecfImpCab(0);
    if (RetornoSchalter != 0) {
        ui::ShowMessageBox(nickname(u", Retorno Abrindo Cupom: "_s + QString::number(RetornoSchalter) + u" !!!"_s),
                           u"Atenção"_s);
        return false;
    }
    return true;
}

// Sells one line, then sends its discount if the line was accepted. Below 1000 the quantity goes
// as two texts, from 1000 on as one: 2.5 becomes 0002 and 500, 1234.5 becomes 1234,50.
bool TSchalterImp::ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                               const QString& forcedRegister, const QString& taxCode, const QString& unit,
                               double quantity, double unitPrice, double discountPerUnit, double surchargePerUnit)
{
    const QString item = itemCode(code, manufacturerCode);
    // The larger number wins, so a forced register counts only when it is the higher one: forced 5
    // with tax register 2 gives 5, forced 1 gives 2.
    const int taxIndex = int(shell::MaxInt64(shell::ParseIntegerText(forcedRegister),
                                             shell::ParseIntegerText(taxRegister(taxCode))));
    // The quantity as the general conversion writes it: its integer part,
    // and up to three decimal digits.
    const QString general = shell::FormatGeneral(quantity);
    const QString whole = shell::FormatZeroPadded(shell::ParseIntegerPart(general), 4);
    const qsizetype comma = general.indexOf(QLatin1Char(','));
    const QString fraction = (comma < 0 ? QString() : general.mid(comma + 1, 3))
                                 .leftJustified(quantity < 1000 ? 3 : 2, QLatin1Char('0'));
    // The library reads the price in cents: a third decimal would be taken
    // for a tenfold price. The item's discount is the line's, in cents, as
    // the other models take it, with what the price's cent adds.
    const CentsItem cents = centsItem(quantity, unitPrice + surchargePerUnit, discountPerUnit);
    // Dropping the separator and parsing the digits leaves plain cents without leading zeros:
    // 12.50 becomes 1250 and 0.05 becomes 5.
    const QString price = QString::number(shell::KeepDigits(shell::FormatNumberText(cents.price, 2)).toLongLong());
    const QString discount = QString::number(shell::KeepDigits(shell::FormatNumberText(cents.discount, 2)).toLongLong());
    const QByteArray c = libraryText(item), d = libraryText(description);
    if (quantity < 1000)
        RetornoSchalter = lib_.ecfVenda_Item(c.constData(), d.constData(), whole.toLatin1().constData(),
                                             fraction.toLatin1().constData(), price.toLatin1().constData(), taxIndex);
    else
        RetornoSchalter = lib_.ecfVendaItem3d(c.constData(), d.constData(), (whole + u","_s + fraction).toLatin1().constData(),
                                              price.toLatin1().constData(), taxIndex, libraryText(unit.left(2)).constData(),
                                              "2");
    const bool sold = RetornoSchalter == 0;
    if (sold && cents.discount > 0)
        lib_.ecfDescItem(0, "Desconto", discount.toLatin1().constData());
    return sold;
}

void TSchalterImp::CancelaItem(const QString& number, const QString& productCode, QWidget* grid)
{
    const QString item = shell::FormatZeroPadded(shell::ParseIntegerText(number), 4);
    RetornoSchalter = lib_.ecfCancItemDef(item.toLatin1().constData(), libraryText(productCode).constData());
    if (RetornoSchalter != 0)
        failureF(grid);
}

bool TSchalterImp::cancelCoupon()
{
    const QByteArray operatorName = libraryText(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario));
    RetornoSchalter = lib_.ecfCancVenda(operatorName.constData());
    if (RetornoSchalter != 0)
        RetornoSchalter = lib_.ecfCancDoc(operatorName.constData());
    // The second attempt overwrote the code, so the message shows ecfCancDoc's answer and not the
    // first refusal.
    if (RetornoSchalter != 0) {
        ui::ShowMessageBox(nickname(u", Retorno Cancelando Cupom: "_s + QString::number(RetornoSchalter)),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    lib_.ecfLineFeed(1, 8);
    return true;
}

QString TSchalterImp::amountDigits(double amount) const
{
    return shell::KeepDigits(shell::FormatNumberText(amount, decimals()), 10);
}

// The payment code is the digit in second place of the form's name, padded to the width: a name
// starting with A3 gives 03 at width 2. A shorter name, or one without a digit there, goes as code
// 0.
void TSchalterImp::payLine(const QString& name, double amount, int width, QWidget* grid)
{
    const QChar second = name.size() > 1 ? name[1] : QChar();
    const QString code = shell::FormatZeroPadded(second.isDigit() ? second.digitValue() : 0, width);
    RetornoSchalter = lib_.ecfPagamento(0, code.toLatin1().constData(), amountDigits(amount).toLatin1().constData(), 3);
    if (RetornoSchalter != 0)
        failureF(grid);
}

void TSchalterImp::closeCoupon(const CouponClose& given)
{
    const CouponClose c = given.netted();
    const bool formGiven = c.namesAForm();
    // A named form takes the payment block's way even when ledger rows exist.
    if (formGiven || !c.ledgerRows) {
        FecharCupom(c.customer, c.seller, c.forms, c.discountPercent, c.discountValue, c.surchargeValue, c.saleGrid);
        return;
    }
    const std::vector<LedgerPayment> paid = ledgerPayments(hub_, *c.ledgerRows);
    FecharCupom(c.customer, c.seller, c.forms, c.discountPercent, c.discountValue, c.surchargeValue, c.saleGrid, &paid);
}

// Adjusts the subtotal, registers the payments, prints the closing lines, opens the drawer and
// ends the coupon, in that order. Customer, seller and percentage are not used, so a discount
// reaches the printer only as an amount.
void TSchalterImp::FecharCupom(const QString&, const QString&, const QStringList& forms, double,
                               double discountValue, double surchargeValue, QWidget* grid,
                               const std::vector<LedgerPayment>* ledger)
{
    if (!ledger)
        front_.PegaPagamentos();
    const auto& slot = state_.ValoresPagamento;
    // Past the fourth slot the block names a form (the ticket credit) only
    // while it pays.
    QStringList f = forms.mid(0, int(slot.size()));
    // Names and slots are read by the same index, so the list is cut to the slot count above and
    // filled up to four here; a blank name is paid under code 0.
    while (f.size() < 4)
        f << QString();
    QString exchange;
    // Returned goods are paid under a form of their own: the description of TROCA, or that of
    // DINHEIRO when the first is empty.
    if (state_.TotalItensTroca > 0) {
        exchange = hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraLocal, u"CodigoFormaPagamento"_s, u"TROCA"_s,
                                               u"descricao"_s);
        if (exchange.isEmpty())
            exchange = hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraLocal, u"CodigoFormaPagamento"_s,
                                                   u"DINHEIRO"_s, u"descricao"_s);
    }
    const int d = decimals();
    const double paid = ledger ? std::accumulate(ledger->begin(), ledger->end(), 0.0,
                                                 [](double sum, const LedgerPayment& p) { return sum + p.amount; })
                               : std::accumulate(slot.begin(), slot.end(), 0.0);
    if (paid > 0) {
        // The subtotal's discount (kind 0) or surcharge (kind 1).
        if (discountValue > 0 || surchargeValue > 0) {
            // At most one adjustment is sent and the surcharge takes precedence: discount 5 with
            // surcharge 2 sends only the surcharge of 2.
            const bool surcharge = surchargeValue > 0;
            RetornoSchalter = lib_.ecfCancAcresDescSubTotal(
                0, surcharge ? 1 : 0, surcharge ? "ACRESCIMO" : "DESCONTO",
                amountDigits(surcharge ? surchargeValue : discountValue).toLatin1().constData());
            if (RetornoSchalter != 0)
                failureF(grid);
        }
        if (ledger) {
            // Each row under its form's code, as the slots are paid: the
            // first at the decimals' width, the others at two.
            for (size_t n = 0; n < ledger->size(); ++n)
                payLine((*ledger)[n].code, (*ledger)[n].amount, n == 0 ? d : 2, grid);
        } else {
            if (state_.TotalItensTroca > 0)
                payLine(exchange, state_.TotalItensTroca, d, grid);
            if (slot[0] > 0)
                payLine(f[0], slot[0], d, grid);
            for (int n = 1; n < f.size(); ++n)
                if (slot[size_t(n)] > 0)
                    payLine(f[n], slot[size_t(n)], 2, grid);
        }
    } else {
        // The goods returned pay the coupon: all of their value when change
        // is given, so that the difference comes back as change.
        const double amount = !state_.ForneceTroco || state_.TotalItensVenda - state_.TotalItensTroca == 0
                                  ? state_.TotalItensVenda
                                  : state_.TotalItensTroca;
        // Sale 50 against returns 80 sends 80 when change is given, leaving 30 as change; when it
        // is not, 50 is sent.
        payLine(exchange, amount, d, grid);
    }
    for (const QString& line : {state_.Fiscal01, state_.Fiscal02, u"Zivara - Automação de Negócios"_s,
                                u"Rezoru ro Zoved Versao 4.50         "_s}) {
        RetornoSchalter = lib_.ecfImpLinha(libraryText(line).constData());
        if (RetornoSchalter != 0)
            failureF(grid);
    }
    if (option(shell::cfg::ExisteGaveta)) {
        RetornoSchalter = lib_.ecfAbreGaveta();
        if (RetornoSchalter != 0)
            failureF(grid);
    }
    // A coupon the printer did not end is still open: the sale must not go
    // on to be posted.
    RetornoSchalter = lib_.ecfFimTrans(libraryText(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)).constData());
    if (RetornoSchalter != 0) {
        ui::ShowMessageBox(u"Retorno Fechando Cupom: "_s + QString::number(RetornoSchalter), u"Atenção"_s);
        ui::quietAbort();
    }
    // The coupon has already ended here, so a failed feed is only reported.
    RetornoSchalter = lib_.ecfLineFeed(1, 8);
    if (RetornoSchalter != 0)
        ui::ShowMessageBox(u"Retorno Avançando Linha: "_s + QString::number(RetornoSchalter), u"Atenção"_s);
}

// Shared by supply and withdrawal, which the header's overrides tell apart by `kind`, 0 and 1. The
// code kept for them to test is the item's, not that of the heading printed before it.
void TSchalterImp::cashDocument(const QString& purpose, const QString& value, int kind)
{
    lib_.ecfImpCab(0);
    RetornoSchalter = lib_.ecfVendaItem78(libraryText(purpose).constData(), libraryText(value).constData(), kind);
    if (RetornoSchalter != 0)
        ui::ShowMessageBox(nickname(u", Comprovante não prograado ou taxa invalida !!!"_s), u"Atenção"_s);
}

void TSchalterImp::SuprimentoCaixa(const QString& purpose, const QString& value, int kind)
{
    cashDocument(purpose, value, kind);
}

void TSchalterImp::SangriaCaixa(const QString& purpose, const QString& value, int kind)
{
    cashDocument(purpose, value, kind);
}

bool TSchalterImp::fiscalMemoryByDate(const QString& first, const QString& last)
{
    // Cuts dd/mm/yyyy by position and drops the century: 05/03/2024 becomes 050324.
    const auto ddmmyy = [](const QString& date) { return (date.mid(0, 2) + date.mid(3, 2) + date.mid(8, 2)).toLatin1(); };
    const QString folder = hub_.inProgramFolder(u"txt"_s);
    // The folder is made first because the library is given a file path inside it. The file name
    // is fixed, so every reading is directed to the same file.
    QDir().mkpath(folder);
    const QByteArray file = (folder + u"/LMF-Schalter.txt"_s).toLatin1();
    RetornoSchalter = lib_.ecfLeitMemFisc(1, ddmmyy(first).constData(), ddmmyy(last).constData(), 1, 10, file.constData());
    if (RetornoSchalter != 0)
        ui::ShowMessageBox(u"ecfLeitMemFisc retornou "_s + QString::number(RetornoSchalter), u"Atenção"_s, u"OK"_s, 0,
                           ui::clYellow);
    return RetornoSchalter == 0;
}

} // namespace fiscal::internal
