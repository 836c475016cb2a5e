/*
 * Drives the printer through Epson's library with one recurring pattern: the code of a call is
 * stored in the shared state, and CheckPrinterState then combines it with a fresh status query.
 * The store must therefore come before the check, with no other library call in between. Amounts
 * travel as bare digits with the count of decimals beside them. Failures come back as false
 * without a message, and the close of a coupon abandons the sale when a slot payment or the final
 * step fails. Ledger payments and closing text are shared with the Elgin thermal driver.
 */
#include "fiscal/epsontermica.h"
#include "fiscal/basicdriver.h"
#include "fiscal/elgintermica.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// Formats first and then strips everything but digits: 12.5 with 2 decimals becomes "1250". The
// receiver can't see where the point was, so the same count of decimals must be passed along with
// the text.
QString digits(double value, int decimals) { return shell::KeepDigits(shell::FormatNumberText(value, decimals)); }
QByteArray blanks(int width)
{
    // The buffer is one byte longer than width, which leaves room for the terminator behind a
    // full-width answer.
    QByteArray b(width, ' ');
    b.append('\0');
    return b;
}
// A date of eight digits ddmmyyyy; invalid when it is none.
QDate dayDate(const QString& text) { return QDate::fromString(text, u"ddMMyyyy"_s); }

} // namespace

TEpsonTermicaImp::TEpsonTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                                   const ecf::InterfaceEpson& library)
    : BasicDriver(hub, state, front), lib_(library)
{
}

DriverCapabilities TEpsonTermicaImp::capabilities() const
{
    // Switches on the same five abilities as the Elgin thermal driver; other members keep their
    // defaults.
    DriverCapabilities c;
    c.linkedVoucher = c.managementReport = c.fiscalDay = c.authentication = c.taxRateTable = true;
    return c;
}

// Goes through a number so that the decimals are filled up: an amount of twelve and a half written
// with one decimal gives "1250", where stripping its text alone would give "125".
QString TEpsonTermicaImp::digitsOf(const QString& amountText) { return digits(shell::ParseFloatText(amountText), 2); }

bool TEpsonTermicaImp::CheckPrinterState(const QString&)
{
    // The status text is fetched because the call needs a buffer, but only the return code is
    // used. Both that code and the one stored by the preceding operation must be 0, so a stale
    // value in the state makes this fail as well.
    QByteArray s = blanks(20);
    const int ret = lib_.EPSON_Obter_Estado_Impressora(s.data());
    return ret == 0 && state_.RetornoFiscal == 0;
}

// ==================================================================== port, identity, clock

bool TEpsonTermicaImp::OpenPort(const QString& port)
{
    // An empty argument means the configured port. Only the fourth character of the name is looked
    // at: "COM3" opens port 3, and a name shorter than four characters ends up as port 0.
    const QString name = port.isEmpty() ? state_.PortaFiscalNome : port;
    // A name without a port digit ("Emul") is the printer emulator,
    // reached as port 0.
    const QChar fourth = name.size() > 3 ? name[3] : QChar();
    state_.RetornoFiscal = lib_.EPSON_Serial_Abrir_Porta(38400, fourth.isDigit() ? fourth.digitValue() : 0);
    return CheckPrinterState();
}

void TEpsonTermicaImp::ClosePort() { state_.RetornoFiscal = lib_.EPSON_Serial_Fechar_Porta(); }

QString TEpsonTermicaImp::clockAnswer()
{
    // Fifteen characters: eight of date, then seven of time, cut apart by ReadDate and ReadTime.
    QByteArray c = blanks(15);
    state_.RetornoFiscal = lib_.EPSON_Obter_Hora_Relogio(c.data());
    CheckPrinterState();
    return fromLibrary(c);
}

void TEpsonTermicaImp::ReadDate(QString& date) { date = clockAnswer().mid(0, 8); }

void TEpsonTermicaImp::ReadTime(QString& time) { time = clockAnswer().mid(8, 7); }

void TEpsonTermicaImp::readDateTime()
{
    QString d, t;
    ReadDate(d);
    ReadTime(t);
    // Drops the century to match the six-digit date of the Elgin thermal driver: "25122023" gives
    // "2512" and "23", stored as "251223".
    state_.DataImpressora = d.mid(0, 4) + d.mid(6, 2);
    state_.HoraImpressora = t.trimmed();
}

void TEpsonTermicaImp::ReadSerialNumber(QString& serial)
{
    // The printer's data arrive as one block of 110 characters, of which the first 20 are taken as
    // the serial number.
    QByteArray d = blanks(110);
    state_.RetornoFiscal = lib_.EPSON_Obter_Dados_Impressora(d.data());
    CheckPrinterState();
    serial = fromLibrary(d).left(20);
}

bool TEpsonTermicaImp::StoreSerialNumber()
{
    // The port is opened before anything is read, so this can run without an earlier OpenPort.
    front_.AbrePortaFiscal(state_.PortaFiscalNome);
    QString serial;
    ReadSerialNumber(serial);
    return storeSerialNumber(serial);
}

// ==================================================================== coupon

bool TEpsonTermicaImp::OpenCoupon(const QString& document, const QString& name, const QString& address)
{
    // The address is padded to 79 characters once and then split into two lines of 40 and 39, so
    // the second part is filled even for a short address.
    const QByteArray a = padded(address, 79);
    state_.RetornoFiscal = lib_.EPSON_Fiscal_Abrir_Cupom(padded(document, 20).constData(), padded(name, 30).constData(),
                                                         a.left(40).constData(), a.mid(40, 39).constData(), 2);
    return CheckPrinterState();
}

bool TEpsonTermicaImp::SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                                const QString&, const QString& forcedRegister, const QString& taxCode,
                                const QString& unit, double quantity, double unitPrice, double discountPerUnit,
                                double surchargePerUnit)
{
    // The count of decimals is worked out first and used both for the digits and as the argument
    // beside them; 1.5 sent as "150" is right only together with 2.
    const int quantityDigits = priceDecimals(quantity, 2);
    const QString q = digits(quantity, quantityDigits);
    // The price at its own decimals: the library takes up to three.
    const int priceDigits = priceDecimals(unitPrice + surchargePerUnit, decimals());
    const QString price = digits(unitPrice + surchargePerUnit, priceDigits);
    // The discount per unit is rounded before it is multiplied, and the product covers the whole
    // line: 0.25 on 4 units gives "100".
    const QString discount = digits(shell::RoundToDecimals(discountPerUnit) * quantity, 2);
    // A forced register wins over the one found by tax code; with neither, "Ta" is sent.
    QString reg = forcedRegister;
    if (reg.isEmpty())
        reg = !taxCode.isEmpty() ? taxRegister(taxCode) : u"Ta"_s;
    state_.RetornoFiscal = lib_.EPSON_Fiscal_Vender_Item(
        libraryText(itemCode(code, manufacturerCode)).constData(), libraryText(description).constData(),
        q.toLatin1().constData(), quantityDigits, libraryText(unit).constData(), price.toLatin1().constData(), priceDigits,
        libraryText(reg).constData(), 1);
    // Taken before the discount is sent, because that call overwrites the stored code. The return
    // value speaks of the item alone.
    const bool sold = CheckPrinterState();
    // Compared as an integer, since the text of no discount is made of zeros and is not empty.
    if (discount.toLongLong() > 0)
        ApplyItemDiscount(discount);
    return sold;
}

bool TEpsonTermicaImp::ApplyItemDiscount(const QString& value)
{
    // Expects bare digits with two implied decimals, as digits() makes them, which the first 2 in
    // the call declares.
    state_.RetornoFiscal = lib_.EPSON_Fiscal_Desconto_Acrescimo_Item(value.toLatin1().constData(), 2, 1, 0);
    return CheckPrinterState();
}

bool TEpsonTermicaImp::CancelItem(const QString& number)
{
    state_.RetornoFiscal = lib_.EPSON_Fiscal_Cancelar_Item(libraryText(number.left(3)).constData());
    return CheckPrinterState();
}

void TEpsonTermicaImp::CloseCoupon(const QString&, const QString& seller, const QStringList& forms,
                                   const QString& saleNumber, double discountValue, double surchargeValue, QWidget*,
                                   const QString& exchangeForm, const std::vector<LedgerPaid>* ledgerRows)
{
    QStringList f = fourForms(forms);
    // Refers to the shared state, so the exchange total added below stays in it after the close.
    auto& slot = state_.ValoresPagamento;
    // Remembers whether the caller named a form, before the exchange branch may fill one in.
    const bool anyForm = !(f[0].isEmpty() && f[1].isEmpty() && f[2].isEmpty() && f[3].isEmpty());
    if (anyForm) {
        if (state_.TotalItensTroca > 0)
            for (int n = 0; n < 3; ++n)
                if (slot[size_t(n)] > 0) {
                    // The exchange total joins the first slot that pays, and the break keeps it
                    // from being counted again: slots 0, 30, 0 with 20 returned become 0, 50, 0.
                    // The form of that slot stays as it was.
                    slot[size_t(n)] += state_.TotalItensTroca;
                    break;
                }
    } else if (state_.TotalItensTroca > 0 && state_.TotalItensVenda - state_.TotalItensTroca == 0) {
        // The goods returned pay the whole sale; a coupon with none
        // returned (a stored document's) is paid by its ledger rows below.
        slot[0] = state_.TotalItensVenda;
        // Naming a form here makes the later test take the slots, so ledger rows are not paid on
        // top.
        f[0] = exchangeForm.isEmpty() ? u"-2"_s : exchangeForm;
    }
    // The subtotal's discount (flag 1) or surcharge (flag 0), by value.
    if (discountValue > 0 || surchargeValue > 0) {
        // With both values positive the surcharge is the one sent.
        const bool surcharge = surchargeValue > 0;
        state_.RetornoFiscal = lib_.EPSON_Fiscal_Desconto_Acrescimo_Subtotal(
            digits(surcharge ? surchargeValue : discountValue, 2).toLatin1().constData(), 2, surcharge ? 0 : 1, 0);
        CheckPrinterState();
    }
    // Both payment sources go through this, so form, digits and decimals are sent the same way for
    // slots and ledger rows.
    auto pay = [&](const QString& form, double amount) {
        state_.RetornoFiscal = lib_.EPSON_Fiscal_Pagamento(libraryText(form).constData(),
                                                           digits(amount, 2).toLatin1().constData(), 2, "", "");
        return CheckPrinterState();
    };
    // Tested afresh instead of using anyForm, because the exchange branch may have filled f[0]
    // since.
    if (!(f[0].isEmpty() && f[1].isEmpty() && f[2].isEmpty() && f[3].isEmpty())) {
        for (int n = 0; n < 4; ++n)
            if (slot[size_t(n)] > 0 && !pay(f[n], slot[size_t(n)]))
                ui::quietAbort();
    } else if (ledgerRows) {
        // Reached only when all four forms are empty; the fee is already in each amount.
        for (const LedgerPayment& p : ledgerPayments(hub_, *ledgerRows))
            pay(p.code, p.amount);
    }

    // The version is padded to 39 characters, and as the last piece it needs no full line of 48.
    const QString text =
        thermalClosingText(state_, seller, saleNumber, u"Rezoru ro Zoved - Versao 4.50"_s.leftJustified(39));
    QList<QByteArray> lines;
    // The library takes exactly eight lines, so the text is cut into 8 times 48, or 384
    // characters, and anything beyond is not printed. Slices past the end come out empty, and the
    // list keeps the bytes alive while their pointers are in use.
    for (int i = 0; i < 8; ++i)
        lines << libraryText(text.mid(i * 48, 48));
    state_.RetornoFiscal = lib_.EPSON_Fiscal_Imprimir_Mensagem(
        lines[0].constData(), lines[1].constData(), lines[2].constData(), lines[3].constData(), lines[4].constData(),
        lines[5].constData(), lines[6].constData(), lines[7].constData());
    CheckPrinterState();
    // A coupon the printer did not end is still open: the sale must not go
    // on to be posted.
    state_.RetornoFiscal = lib_.EPSON_Fiscal_Fechar_Cupom(1, 0);
    if (!CheckPrinterState())
        ui::quietAbort();
    // Read last, when the printer has confirmed the end of the coupon.
    ReadCouponNumber();
}

bool TEpsonTermicaImp::CancelCoupon()
{
    state_.RetornoFiscal = lib_.EPSON_Fiscal_Cancelar_Cupom();
    return CheckPrinterState();
}

void TEpsonTermicaImp::ReadCouponNumber()
{
    // The counters come as one block of 100 characters; the coupon number is its first six, so a
    // block starting "000123" is stored as "000123".
    QByteArray c = blanks(100);
    state_.RetornoFiscal = lib_.EPSON_Obter_Contadores(c.data());
    CheckPrinterState();
    state_.NumeroCupom = shell::FormatZeroPadded(shell::ParseIntegerText(fromLibrary(c).left(6)), 6);
}

// ==================================================================== the fiscal day and readings

QString TEpsonTermicaImp::fiscalDay()
{
    // A block of 70 characters read by fixed positions: a date at 0, another at 14 and a
    // two-character status at 64.
    QByteArray d = blanks(70);
    state_.RetornoFiscal = lib_.EPSON_Obter_Dados_Jornada(d.data());
    CheckPrinterState();
    return fromLibrary(d);
}

// True means the day still has to be opened. Only "10" gives false; other text, blanks included,
// gives true.
bool TEpsonTermicaImp::CheckFiscalDayStatus() { return fiscalDay().mid(64, 2) != u"10"_s; }

bool TEpsonTermicaImp::OpenFiscalDay()
{
    // Nothing to do counts as success, so calling this again on an open day sends no second
    // command.
    if (!CheckFiscalDayStatus())
        return true;
    state_.RetornoFiscal = lib_.EPSON_RelatorioFiscal_Abrir_Dia();
    return CheckPrinterState();
}

bool TEpsonTermicaImp::IsZReductionPending()
{
    // One reading serves both dates, so they belong to the same answer.
    const QString day = fiscalDay();
    // Compared as dates and not as text: "01052024" sorts before "30042024" although it is the
    // later day. A printer date of 1 May with a day opened on 30 April is therefore pending, while
    // equal dates are not.
    const QDate today = dayDate(day.mid(0, 8)), open = dayDate(day.mid(14, 8));
    // Positions that hold no date tell of no pending reduction.
    return today.isValid() && open.isValid() && today > open;
}

bool TEpsonTermicaImp::PrintXReading()
{
    state_.RetornoFiscal = lib_.EPSON_RelatorioFiscal_LeituraX();
    return CheckPrinterState();
}

bool TEpsonTermicaImp::PrintZReduction()
{
    // Receives the reduction's number, which is shown only after the check has passed.
    QByteArray number = blanks(20);
    state_.RetornoFiscal = lib_.EPSON_RelatorioFiscal_RZ("", "", 2, number.data());
    const bool ok = CheckPrinterState();
    // The number of the reduction made; a refused one has none.
    if (ok)
        ui::ShowMessageBox(u"Redução Z número: "_s + fromLibrary(number), u"Informação"_s);
    return ok;
}

bool TEpsonTermicaImp::WithdrawCash(const QString& value)
{
    // The value is sent as given with two decimals declared, so the caller must pass digits only:
    // "1250" for 12.50. The cash supply below has the same rule.
    state_.RetornoFiscal = lib_.EPSON_NaoFiscal_Sangria(value.toLatin1().constData(), 2);
    return CheckPrinterState();
}

bool TEpsonTermicaImp::SupplyCash(const QString& value)
{
    state_.RetornoFiscal = lib_.EPSON_NaoFiscal_Fundo_Troco(value.toLatin1().constData(), 2);
    return CheckPrinterState();
}

bool TEpsonTermicaImp::OpenDrawer()
{
    state_.RetornoFiscal = lib_.EPSON_Impressora_Abrir_Gaveta();
    return CheckPrinterState();
}

bool TEpsonTermicaImp::AuthenticateDocument()
{
    state_.RetornoFiscal = lib_.EPSON_Autenticar_Imprimir("");
    return CheckPrinterState();
}

bool TEpsonTermicaImp::OpenLinkedVoucher(const QString& form, const QString& value)
{
    // Unlike the cash movements, the value here may be an ordinary amount text, because digitsOf
    // converts it.
    state_.RetornoFiscal =
        lib_.EPSON_NaoFiscal_Abrir_CCD(libraryText(form).constData(), digitsOf(value).toLatin1().constData(), 2, "1");
    // Open only when the printer took it.
    VinculadoAberto = CheckPrinterState();
    // Cleared whatever the answer was, so voucher and report are never both marked open.
    GerencialAberto = false;
    return VinculadoAberto;
}

bool TEpsonTermicaImp::PrintNonFiscalLine(const QString& text)
{
    state_.RetornoFiscal = lib_.EPSON_NaoFiscal_Imprimir_Linha(libraryText(text).constData());
    return CheckPrinterState();
}

bool TEpsonTermicaImp::CloseLinkedVoucher()
{
    state_.RetornoFiscal = lib_.EPSON_NaoFiscal_Fechar_CCD(1);
    // The flags are cleared even if the printer refuses; the check afterwards still judges the
    // close, as nothing has overwritten its code.
    VinculadoAberto = false;
    GerencialAberto = false;
    return CheckPrinterState();
}

bool TEpsonTermicaImp::OpenManagementReport(const QString& code)
{
    state_.RetornoFiscal = lib_.EPSON_NaoFiscal_Abrir_Relatorio_Gerencial(libraryText(code).constData());
    VinculadoAberto = false;
    GerencialAberto = true;
    return CheckPrinterState();
}

bool TEpsonTermicaImp::CloseManagementReport(int cut)
{
    // cut is forwarded untouched, and the flags are cleared whatever the result.
    state_.RetornoFiscal = lib_.EPSON_NaoFiscal_Fechar_Relatorio_Gerencial(cut);
    VinculadoAberto = false;
    GerencialAberto = false;
    return CheckPrinterState();
}

bool TEpsonTermicaImp::ReadFiscalMemory(const QString& first, const QString& last, int kind, const QString&)
{
    // Only kinds 0 and 1 are known; with another value the printer is not contacted.
    if (kind != 0 && kind != 1)
        return false;
    // For kind 0 the slashes are removed, so "01/05/2024" goes out as "01052024"; for kind 1 the
    // limits are sent as they came.
    const QString f = kind == 0 ? QString(first).remove(u'/') : first;
    const QString l = kind == 0 ? QString(last).remove(u'/') : last;
    // The 1024 characters must match the size given as the last argument of the call; the
    // terminator comes on top.
    QByteArray reply(1024, ' ');
    reply.append('\0');
    int size = 0;
    const QString file = shell::cfg::text(hub_.settings, shell::cfg::DriveLocal) + u"\\retorno.txt"_s;
    state_.RetornoFiscal = lib_.EPSON_RelatorioFiscal_Leitura_MF(libraryText(f).constData(), libraryText(l).constData(),
                                                                 kind == 0 ? 5 : 4, reply.data(),
                                                                 libraryText(file).constData(), size, 1024);
    return false;
}

QString TEpsonTermicaImp::ReadTaxRates(QString& rates)
{
    // Holds 24 entries of 23 characters, 552 in all, and one character more.
    QByteArray table = blanks(553);
    state_.RetornoFiscal = lib_.EPSON_Obter_Tabela_Aliquotas(table.data());
    CheckPrinterState();
    const QString t = fromLibrary(table);
    // Registers with these names are left out of the result. The comparison trims the first two
    // characters of an entry, so "F " matches "F".
    static const QStringList fixed{u"F"_s, u"I"_s, u"N"_s, u"FS"_s, u"IS"_s, u"NS"_s};
    // Runs only while a whole entry of 23 characters is left, so a remainder at the end is never
    // read as an entry.
    for (qsizetype at = 0; at + 23 <= t.size(); at += 23) {
        const QString entry = t.mid(at, 23);
        if (entry.trimmed().isEmpty() || fixed.contains(entry.left(2).trimmed()))
            continue;
        // Appends the first six characters of each entry kept. rates is not cleared beforehand, so
        // the caller should start with an empty text.
        rates += entry.left(6);
    }
    return rates;
}

} // namespace fiscal::internal
