/*
 * Turns the till's operations into pipe-separated command texts for the printer and reads back how
 * each was answered. Commands go through transmit, which leaves the answer in lastCode_ and in the
 * shared FiscalState; 0 means taken, 1 a communication failure, and other values a refusal. Coupon
 * lines and closing steps go through couponCommand, which also refreshes the status variables and
 * accepts nothing but 0. The port must be open before a command is sent: some routines open it
 * themselves, others rely on the caller having done so. Commands that return data leave it in a
 * file in the current directory, read right after the command. A sale runs as opening, items, then
 * the closing with its subtotal, payments and message.
 */
#include "fiscal/mp20.h"
#include <numeric>
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <cmath>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// Cut to n and filled with blanks to n.
QString fitTo(const QString& text, int n) { return text.left(n).leftJustified(n); }
// Filled with blanks to n, never cut.
QString padTo(const QString& text, int n) { return text.leftJustified(n); }
// Blanks go on the left. Like padTo it never cuts, so a text longer than n comes back whole and
// pushes the columns after it to the right.
QString rightTo(const QString& text, int n) { return text.rightJustified(n); }

} // namespace

// The library is kept by reference, so an object passed here must outlive the driver.
TMp20Imp::TMp20Imp(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const ecf::Mp20fi32& library)
    : BasicDriver(hub, state, front), lib_(library)
{
}

// Sets only the abilities this driver has; the other flags keep the defaults of
// DriverCapabilities.
DriverCapabilities TMp20Imp::capabilities() const
{
    DriverCapabilities c;
    c.linkedVoucher = true;
    c.managementReport = true;
    c.authentication = true;
    c.memoryReadingToFile = true;
    return c;
}

// ------------------------------------------------------------------ port and sending

bool TMp20Imp::Mp20OpenPort(const QString& port)
{
    // The library answers 0 when the port did not open. The converted text is a temporary that
    // lives until the call returns, so its pointer must not be kept.
    return lib_.IniPortaStr(libraryText(port).constData()) != 0;
}

// Gives the library's raw answer, where 0 is the failure, the reverse of the command answers from
// transmit.
int TMp20Imp::Mp20ClosePort() { return lib_.FechaPorta(); }

// The one place where lastCode_ is set. Each call overwrites it, so a routine that sends a second
// command must save the first answer before doing so.
int TMp20Imp::transmit(const QString& text)
{
    QByteArray command = libraryText(text);
    command.prepend('\x1b');
    command.append('\x1b');
    lastCode_ = lib_.FormataTX(command.constData());
    state_.RetornoFiscal = lastCode_;
    return lastCode_;
}

void TMp20Imp::communicationError() const
{
    ui::ShowMessageBox(nickname(u", Erro de Comunicação !!!"_s), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

// Only the answer 1 gives false; a refusal still returns true and is left in lastCode_. The status
// reading calls the library directly and not through transmit, so lastCode_ still holds this
// command's answer afterwards, which couponCommand depends on.
bool TMp20Imp::Mp20SendCommand(const QString& text)
{
    if (transmit(text) == 1) {
        communicationError();
        return false;
    }
    Mp20ReadStatusVariables();
    return true;
}

bool TMp20Imp::couponCommand(const QString& text)
{
    // A refusal of a coupon command leaves the coupon other than the sale
    // believes: it fails like a lost line.
    return Mp20SendCommand(text) && lastCode_ == 0;
}

void TMp20Imp::Mp20ReadStatusVariables()
{
    // The old values are wiped first, so a reading that fills nothing in does not leave the
    // figures of the previous command.
    for (int& s : status_)
        s = 0;
    // The library writes through a raw pointer, so the buffer must have its full size before the
    // call.
    variables_ = QByteArray(3001, ' ');
    lib_.Status_Mp20FI(status_[0], status_[1], status_[2], status_[3]);
    lib_.Le_Variaveis(variables_.data());
}

// The name is resolved against the process's current directory, so a change of directory between
// command and reading would miss the file. Only the first line counts, and a file that cannot be
// opened gives an empty text.
QString TMp20Imp::answerLine() const
{
    QFile f(QDir::current().filePath(u"mp20fi.ret"_s));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readLine()).trimmed();
}

// ------------------------------------------------------------------ fields

QString TMp20Imp::quantityField(double quantity)
{
    // A whole quantity other than zero goes as four digits, so 3 becomes "0003". Zero and
    // fractions take the decimal form below.
    const double whole = std::trunc(quantity);
    if (whole != 0 && quantity == whole)
        return shell::FormatZeroPadded(qint64(whole), 4);
    // Fifteen significant digits drop the binary noise of a sum: 0.1 + 0.2 gives "0.3" and not
    // 0.30000000000000004. The comma is put in before the digits are laid out as four whole and
    // three decimal.
    QString text = QString::number(quantity, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return shell::FormatFixedDigits(text, 4, 3);
}

// The printer's amounts are in cents, whatever the shop's decimals: a third
// decimal would be read as ten times the amount.
QString TMp20Imp::amountField(double amount, int integerDigits) const
{
    // The amount is first brought to two decimals, then laid out without regard to the shop's
    // setting. Callers pass 6 whole digits for items and cash movements, and 12 for the closing's
    // subtotal and payments.
    return shell::FormatFixedDigits(shell::FormatNumberText(amount, 2), integerDigits, 2);
}

// ------------------------------------------------------------------ coupon

bool TMp20Imp::Mp20OpenCoupon()
{
    if (!front_.AbrePortaFiscal(u"Abrir Cupom"_s)) {
        ui::ShowMessageBox(nickname(u", não foi possível estabelecer comunicação com a impressora Fiscal "_s +
                                    u"verifique se ela está ligada, se os cabos estão corretamente Conectados. "_s),
                           u"Erro de Comunicação com Impressora"_s, u"OK"_s, 0, ui::clRed);
        QApplication::restoreOverrideCursor();
        return false;
    }
    if (transmit(u"|00|"_s) == 1) {
        ui::ShowMessageBox(u"Erro de Comunicação Física com a Impressora !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    // Kept now because reading the coupon number below sends another command and overwrites
    // lastCode_.
    const bool opened = lastCode_ == 0;
    // The port is released before the number is read, since Mp20ReadCouponNumber opens and closes
    // it on its own. A failure to release shows a message but does not change the result.
    if (Mp20ClosePort() == 0)
        ui::ShowMessageBox(nickname(u", Erro ao tentar liberar porta !!!"_s), u"Atenção"_s);
    Mp20ReadCouponNumber();
    return opened;
}

void TMp20Imp::Mp20ReadCouponNumber()
{
    // Without a port the routine ends silently and NumeroCupom keeps its earlier value.
    if (!Mp20OpenPort(state_.PortaFiscalNome))
        return;
    if (transmit(u"|30|"_s) == 1)
        communicationError();
    Mp20ClosePort();
    // With no answer file the earlier number stays.
    if (QFile::exists(QDir::current().filePath(u"mp20fi.ret"_s)))
        state_.NumeroCupom = answerLine();
}

QString TMp20Imp::Mp20ReadFiscalIdentification()
{
    front_.AbrePortaFiscal(u"Identificacao Fiscal"_s);
    transmit(u"|35|00|"_s);
    const QString line = answerLine();
    Mp20ClosePort();
    return line;
}

bool TMp20Imp::Mp20SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                            const QString& productRegister, const QString& taxCode, double quantity, double unitPrice,
                            double discountPerUnit, double surchargePerUnit)
{
    front_.AbrePortaFiscal(u"Lancar Item Bematech"_s);
    // The tax register is chosen in three steps: the one forced by the caller, then the one found
    // for the tax code, then "II" when both are blank.
    QString reg = productRegister.trimmed();
    if (reg.isEmpty())
        reg = taxRegister(taxCode).trimmed();
    if (reg.isEmpty())
        reg = u"II"_s;
    // The price and the discount in cents (six and two digits), whichever
    // code the item is sold by.
    const QString discount = discountPerUnit != 0 ? amountField(discountPerUnit * quantity, 6) : u"00000000"_s;
    // Accents are removed before the cut, so the 29 positions are counted on the text that is
    // really sent.
    const QString text = fitTo(shell::RemoveAccents(description), 29);
    // The line's surcharge goes in its price: the command has no surcharge
    // of its own on an item.
    const QString codeField = !manufacturerCode.isEmpty() && state_.UseCodigoFabricante
                                  ? manufacturerCode.left(13).rightJustified(13, QLatin1Char('0'))
                                  : code.rightJustified(13, QLatin1Char('0'));
    // The discount is for the whole line but the price is per unit. For 3 units at 2.50 with 0.10
    // surcharge and 0.20 discount each, the price field carries 2.60 and the discount field 0.60.
    const QString price = amountField(unitPrice + surchargePerUnit, 6);
    return couponCommand(u"|09|"_s + codeField + u"|"_s + text + u"|"_s + reg + u"|"_s + quantityField(quantity) +
                         u"|"_s + price + u"|"_s + discount + u"|"_s);
}

bool TMp20Imp::sellItem(const SaleItem& i)
{
    // The item's forced register takes the place of the product register, so it wins over the tax
    // code.
    return Mp20SellItem(i.code, i.manufacturerCode, i.description, i.forcedRegister, i.taxCode, i.quantity,
                        i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
}

// False comes only from the port step; a command that fails shows its message and leaves through
// quietAbort.
bool TMp20Imp::Mp20CancelItem(const QString& item)
{
    if (!front_.AbrePortaFiscal(u"Cancela Item"_s)) {
        ui::ShowMessageBox(nickname(u", Erro ao Inicializar Porta da Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        QApplication::restoreOverrideCursor();
        return false;
    }
    // A zero is put before the item number as given, so "012" is sent as "0012"; the caller must
    // supply the remaining digits.
    if (transmit(u"|31|0"_s + item + u"|"_s) == 1 || lastCode_ != 0) {
        ui::ShowMessageBox(nickname(lastCode_ == 1 ? u", Erro de Comunicação Física com a Impressora !!!"_s
                                                   : u", Erro de Comunicação Física com a Impressora !!! ("_s +
                                                         QString::number(lastCode_) + u")"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    return true;
}

// Sends on a port that is already open, and any answer other than 0 is a failure.
// Mp20CancelCouponChecked is the form that opens the port first.
bool TMp20Imp::Mp20CancelCoupon() { return transmit(u"|14|"_s) == 0; }

bool TMp20Imp::Mp20CancelCouponChecked()
{
    if (!front_.AbrePortaFiscal(u"Cancela Cupom"_s)) {
        ui::ShowMessageBox(u"Erro ao Inicializar Porta da Impressora."_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    return Mp20CancelCoupon();
}

void TMp20Imp::closingFailure(QWidget* grid) const { communicationFailure(hub_, grid); }

// Builds the message as a run of fixed-width pieces with no line breaks, mostly 48 characters
// wide, so the printed lines depend on the padding. For example, "Vendedor:" takes 9 positions and
// the name 39. Changing a label means changing the width beside it.
QString TMp20Imp::closingMessage(const QString& customer, const QString& seller, const QString& extra) const
{
    db::Query q;
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 u"select endereco,bairro,uf,cidade,cgc,cpf from cliente where Fantasia="_s +
                                     db::quote(customer) + u" limit 0,1"_s,
                                 false);
    // The customer is looked up by name. When the query fails or finds nobody, the values are
    // empty and the labels are still printed.
    const bool found = q.isOpen() && !q.isEmpty();
    auto value = [&](const QString& name) { return found ? q.textOf(name) : QString(); };
    const QString address = fitTo(u"End:"_s + value(u"endereco"_s).trimmed(), 48);
    const QString district = fitTo(u"Bai:"_s + value(u"bairro"_s).trimmed(), 48);
    const QString city = value(u"cidade"_s).trimmed(), uf = value(u"uf"_s);
    const QString cnpj = value(u"cgc"_s).trimmed(), cpf = value(u"cpf"_s).trimmed();
    const bool hasCnpj = !cnpj.isEmpty();

    const QString observation = state_.MensagemCupom4;
    // A non-blank observation replaces the first configured line, and it is also printed again as
    // the last one. These texts are padded but not cut, so one longer than 48 shifts what follows.
    const QString l1 = padTo(observation.trimmed().isEmpty() ? state_.Fiscal01 : observation, 48);
    const QString l2 = padTo(state_.Fiscal02, 48), l3 = padTo(state_.Fiscal03, 48), l4 = padTo(observation, 48);
    const QString id = promotionLine() + padTo(applicationName(), 48);
    const QString customerPart = u"Cliente:"_s + padTo(customer.left(40), 40);
    const QString seller39 = u"Vendedor:"_s + padTo(seller.left(39), 39);
    // The number is aligned to the right within 14 positions and then filled to 32, leaving at
    // least 18 blanks after a number of up to 14 characters.
    const QString cpf32 = padTo(rightTo(cpf, 14), 32);

    // This module has its own layout: it adds the city line, puts the application lines before the
    // configured texts, and prints extra where the other layouts print the plate.
    if (shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"PETRAX"_s) {
        const QString cityLine = u"CID.:"_s + padTo(city.left(40), 40) + u"-"_s + uf;
        const QString document = hasCnpj ? u"CNPJ:"_s + padTo(cnpj, 43)
                                         : u"CPF:"_s + cpf32 + u" "_s + rightTo(extra, 11);
        return seller39 + customerPart + document + address + district + cityLine + id + l1 + l2 + l3 + l4;
    }
    QString head;
    // With this option the last sale's number text shares the line with the seller, whose name is
    // therefore cut to 24 and trimmed before padding.
    if (option(shell::cfg::ImprimeNumVenCupom)) {
        head = shell::cfg::text(hub_.settings, shell::cfg::LastBuy) + u"  Vendedor:"_s + padTo(seller.left(24).trimmed(), 23) + customerPart;
        head += hasCnpj ? u"CNPJ:"_s + padTo(cnpj, 31) + u" "_s + rightTo(plate, 11)
                        : padTo(u"CPF: "_s + cpf + u" "_s + plate, 48);
    } else {
        head = seller39 + customerPart;
        head += hasCnpj ? u"CNPJ:"_s + padTo(cnpj, 31) + u" "_s + rightTo(plate, 11)
                        : u"CPF: "_s + cpf32 + u" "_s + rightTo(plate, 11);
    }
    return head + address + district + l1 + l2 + id + l3 + l4;
}

// The order of commands matters: 32 starts the closing, 33 records each payment and 34 ends it
// with the message. With neither surcharge nor discount, a discount of zero is still sent, because
// command 32 has to come before the payments. When both are given, the surcharge wins.
void TMp20Imp::Mp20CloseCoupon(const QString& customer, const QString& seller, QWidget* saleGrid, double discount,
                               double surcharge, const QString& extra, const QStringList& givenForms,
                               const std::vector<LedgerPaid>* ledgerRows)
{
    // Past the fourth slot the block names a form (the ticket credit) only
    // while it pays.
    QStringList forms = givenForms.mid(0, int(state_.ValoresPagamento.size()));
    // The list is cut to the number of payment slots and filled up to four, so each index below
    // has both a name and an amount.
    while (forms.size() < 4)
        forms << QString();
    // One non-empty form name is enough to take the payments from the slots; otherwise the ledger
    // rows are used, if given.
    bool named = false;
    for (const QString& f : forms)
        named = named || !f.isEmpty();
    if (named)
        front_.PegaPagamentos();
    front_.AbrePortaFiscal(u"Fechar Cupom Bematech"_s);
    // A drawer that does not open must not stop the closing, so a communication failure only shows
    // a message and a refusal passes unnoticed.
    if (option(shell::cfg::ExisteGaveta) && transmit(u"|22|200|"_s) == 1)
        ui::ShowMessageBox(nickname(u", Erro de Comunicação Física com a Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
    // The closing starts with the subtotal's surcharge ("a") or discount
    // ("d"), by value.
    if (!couponCommand(surcharge > 0 ? u"|32|a|"_s + amountField(surcharge, 12) + u"|"_s
                                     : u"|32|d|"_s + amountField(discount, 12) + u"|"_s))
        closingFailure(saleGrid);

    // The form's name takes exactly 22 positions, cut or filled. A payment that is not accepted
    // goes to closingFailure, as do the opening and ending steps of the closing.
    auto pay = [&](const QString& name, double amount) {
        if (!couponCommand(u"|33|"_s + fitTo(name, 22) + u"|"_s + amountField(amount, 12) + u"|"_s))
            closingFailure(saleGrid);
    };
    const auto& slot = state_.ValoresPagamento;
    const double sale = state_.TotalItensVenda, exchange = state_.TotalItensTroca;
    const QString exchangeName = u"TROCA DE PRODUTOS"_s;
    if (named && std::accumulate(slot.begin(), slot.end(), 0.0) > 0) {
        if (exchange > 0)
            pay(exchangeName, exchange);
        // With change to give out of the cash, the other form goes first.
        if (slot[0] > sale && slot[1] > 0 && sale > 0) {
            // For a sale of 50 with 60 in the first slot and 20 in the second, the 20 is sent
            // first and the 60 after it. Slots from the third on follow in their own order.
            pay(forms[1], slot[1]);
            pay(forms[0], slot[0]);
            for (int n = 2; n < forms.size(); ++n)
                if (slot[size_t(n)] > 0)
                    pay(forms[n], slot[size_t(n)]);
        } else {
            for (int n = 0; n < forms.size(); ++n)
                if (slot[size_t(n)] > 0)
                    pay(forms[n], slot[size_t(n)]);
        }
    } else if (named) {
        // Forms were named but no slot adds up to an amount, so the exchange is recorded as the
        // single payment.
        pay(exchangeName, state_.ForneceTroco && exchange != sale ? exchange - sale : sale);
    } else if (ledgerRows) {
        // Rows of zero or less are skipped, so they send no payment line.
        for (const LedgerPaid& row : *ledgerRows) {
            const double amount = row.amount;
            if (amount <= 0)
                continue;
            const QString& code = row.form;
            QString name = hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraLocal, u"CodigoFormaPagamento"_s, code,
                                                       u"Descricao"_s);
            // A form code without a description is printed as the code itself, so the payment line
            // still has a name.
            if (name.trimmed().isEmpty())
                name = code;
            pay(name, amount);
        }
    }
    if (!couponCommand(u"|34|"_s + closingMessage(customer, seller, extra) + u"\r\n|"_s))
        closingFailure(saleGrid);
    // Cleared only after closingMessage has used it, so the plate is not printed on the next sale.
    plate.clear();
}

void TMp20Imp::closeCoupon(const CouponClose& given)
{
    // The values are netted before use, so the routine receives the discount and surcharge from
    // the netted copy. The extra text is empty here.
    const CouponClose close = given.netted();
    Mp20CloseCoupon(close.customer, close.seller, close.saleGrid, close.discountValue, close.surchargeValue, QString(),
                    close.forms, close.ledgerRows);
}

// ------------------------------------------------------------------ readings

bool TMp20Imp::Mp20PrintXReading()
{
    // The port is closed only after the reading was accepted; on false it is still open for the
    // caller to deal with.
    if (transmit(u"|06|"_s) != 0)
        return false;
    Mp20ClosePort();
    return true;
}

bool TMp20Imp::Mp20PrintZReduction()
{
    // Only the answer 1 counts as a failure here, and the port is then closed. On true it stays
    // open.
    if (transmit(u"|05|"_s) == 1) {
        Mp20ClosePort();
        return false;
    }
    return true;
}

bool TMp20Imp::Mp20PrintFiscalMemoryByReduction(const QString& first, const QString& last, bool toFile)
{
    // Each reduction number is filled to four digits after a fixed "00", so "12" is sent as
    // "000012", the same six positions the dates take. "R" sends the reading to a file and "I"
    // prints it.
    return transmit(u"|08|00"_s + shell::FormatZeroPadded(shell::ParseIntegerText(first), 4) + u"|00"_s +
                    shell::FormatZeroPadded(shell::ParseIntegerText(last), 4) + u"|"_s + (toFile ? u"R"_s : u"I"_s) +
                    u"|"_s) == 0;
}

bool TMp20Imp::Mp20PrintFiscalMemoryByDate(const QString& first, const QString& last, bool toFile)
{
    // The date must have two-digit day and month and a four-digit year, with one separator between
    // them: "05/03/2024" becomes "050324". The pieces are taken by position and not checked.
    auto ddmmyy = [](const QString& d) { return d.mid(0, 2) + d.mid(3, 2) + d.mid(8, 2); };
    return transmit(u"|08|"_s + ddmmyy(first) + u"|"_s + ddmmyy(last) + u"|"_s + (toFile ? u"R"_s : u"I"_s) +
                    u"|"_s) == 0;
}

// ------------------------------------------------------------------ vouchers, reports, cash

bool TMp20Imp::Mp20OpenLinkedVoucher(const QString& form)
{
    // The form's name is cut to 16 characters. Any answer other than 0, a communication failure
    // included, shows the message with its code.
    if (transmit(u"|66|"_s + form.left(16)) == 0)
        return true;
    ui::ShowMessageBox(nickname(u", Não Consegui Abrir o Cupom Fiscal Vinculado. Informe a Zivara, Código de Retorno ("_s +
                                QString::number(lastCode_) + u") !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    return false;
}

int TMp20Imp::Mp20PrintLinkedVoucherLine(const QString& text) { return transmit(u"|20|"_s + text + u"\n|"_s); }

int TMp20Imp::Mp20CloseLinkedVoucher() { return transmit(u"|21|"_s); }

// Prints the text and also finishes the report: it sends the closing command three times without
// looking at the answers, then releases the port. It is therefore not for printing one line among
// several.
void TMp20Imp::Mp20PrintReportLine(const QString& text)
{
    if (transmit(u"|20|"_s + text + u"|"_s) == 1) {
        ui::ShowMessageBox(nickname(u", Erro de Comunicação Física com a Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        QApplication::restoreOverrideCursor();
        ui::quietAbort();
    }
    for (int i = 0; i < 3; ++i)
        transmit(u"|21|"_s);
    if (Mp20ClosePort() == 0)
        ui::ShowMessageBox(u"Erro ao tentar liberar porta."_s, u"Atenção"_s);
}

void TMp20Imp::Mp20WithdrawCash(const QString& value, const QString& form)
{
    if (!front_.AbrePortaFiscal(u"Retirada"_s)) {
        ui::ShowMessageBox(nickname(u", Erro ao Inicializar Porta da Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        QApplication::restoreOverrideCursor();
        return;
    }
    // The typed value is parsed and sent in cents; the form's name below is cut to 14 characters.
    const QString amount = amountField(shell::ParseFloatText(value), 6);
    if (transmit(u"|25|SA|"_s + amount + u"|"_s + form.left(14) + u"|"_s) == 1) {
        ui::ShowMessageBox(nickname(u", Erro de Comunicação Física com a Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        QApplication::restoreOverrideCursor();
        ui::quietAbort();
    }
}

// A withdrawal without a named form is taken as cash.
bool TMp20Imp::withdrawCash(const QString& value) { return withdrawCashOf(value, u"DINHEIRO"_s); }

bool TMp20Imp::withdrawCashOf(const QString& value, const QString& form)
{
    Mp20WithdrawCash(value, form);
    return lastCode_ == 0;
}

// Unlike the withdrawal, this does not open the port, so the caller must have done so. A failed
// send returns false here and does not abort.
bool TMp20Imp::supplyCash(const QString& value, const QString& form)
{
    const QString amount = amountField(shell::ParseFloatText(value), 6);
    if (transmit(u"|25|SU|"_s + amount + u"|"_s + form.left(14) + u"|"_s) == 1) {
        ui::ShowMessageBox(nickname(u", Erro de Comunicação Física com a Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        QApplication::restoreOverrideCursor();
        return false;
    }
    // Only a send that failed stops the entry: the printer's answer to the
    // supply (it refuses one of nothing) is not the till's concern.
    return true;
}

// Only a communication failure gives false; a refusal by the printer still counts as done. The
// port must already be open.
bool TMp20Imp::Mp20OpenDrawer() { return transmit(u"|22|200|"_s) != 1; }

bool TMp20Imp::Mp20AuthenticateDocument() { return transmit(u"|16|"_s) != 1; }

} // namespace fiscal::internal
