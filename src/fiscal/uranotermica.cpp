/*
 * Drives a thermal fiscal printer by sending named commands with typed parameters through the
 * library table lib_, and cuts the answers out of fixed places in the returned text. Coupon,
 * payment, cash and report methods go mostly through sendDirect, which returns the raw result; the
 * value readers go through ExecuteCommand, which turns it into an error code. StartDriver must
 * have filled handle before the coupon commands, and ShowDriverError asks the library for the
 * error left on that handle. The day and reduction readers use handle 0 instead. A coupon runs in
 * order: opening, items, subtotal change, payments, then the closing of the document.
 */
#include "fiscal/uranotermica.h"
#include "fiscal/elgintermica.h"
#include <algorithm>
#include "platform/devices/ecf/extcodes.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// Shortens the parameter lists below. The number is the type handed to DLLG2_AdicionaParam with
// the value, so it has to suit the named parameter, not the C++ type.
tipo_parametro p(const char* name, const QString& value, qint32 type) { return {QLatin1String(name), value, type}; }
// Keeps at most 8 characters after the first "=", so "COO=001234" gives "001234". An answer
// without "=" gives its own first 8 characters.
QString afterEquals(const QString& answer)
{
    const qsizetype at = answer.indexOf(u'=');
    return at < 0 ? answer.left(8) : answer.mid(at + 1, 8);
}

} // namespace

// The library table is held by reference, so it has to outlive the driver.
TUranoTermicaImp::TUranoTermicaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front,
                                   const ecf::DllG2& library)
    : BasicDriver(hub, state, front), lib_(library)
{
}

// Raises three flags; the others keep the defaults of DriverCapabilities.
DriverCapabilities TUranoTermicaImp::capabilities() const
{
    DriverCapabilities c;
    c.linkedVoucher = c.managementReport = c.taxRateTable = true;
    return c;
}

// Removes the dots that group thousands and leaves the decimal comma: 1.234,50 is sent as 1234,50.
QString TUranoTermicaImp::amount(double value, int decimals) const
{
    return shell::FormatNumberText(value, decimals).remove(u'.');
}

// ==================================================================== the protocol

bool TUranoTermicaImp::StartDriver(const QString&)
{
    // The port name comes from the shared state; the method's argument is not used. The result is
    // stored even when negative, so handle holds a usable value only after a true return.
    handle = lib_.DLLG2_IniciaDriver(libraryText(state_.PortaFiscalNome).constData());
    if (handle >= 0)
        return true;
    ui::ShowMessageBox(nickname(u", Erro número ["_s + QString::number(handle) + u"] de Execução na Função. Verifique !!!"_s),
                       u"Atenção"_s);
    return false;
}

// Clears the library's parameter list, fills it, runs the command and returns an error code rather
// than the raw result. The code is asked for only when the raw result is 1 or more; otherwise 0 is
// returned.
int TUranoTermicaImp::ExecuteCommand(const QString& command, const std::vector<tipo_parametro>& params)
{
    lib_.DLLG2_LimpaParams(handle);
    // Empty values are left out here, unlike in sendDirect, so a caller may pass {} for a
    // parameter that does not apply. ReadTaxRate relies on this to ask by code alone.
    for (const tipo_parametro& param : params)
        if (!param.value.isEmpty())
            lib_.DLLG2_AdicionaParam(handle, libraryText(param.name).constData(), libraryText(param.value).constData(), param.type);
    int code = 0;
    ReadErrorCode(lib_.DLLG2_ExecutaComando(handle, libraryText(command).constData()), code);
    return code;
}

// Unlike ExecuteCommand it also sends parameters with an empty value and gives back the raw
// result, so callers that need the error ask ShowDriverError afterwards.
int TUranoTermicaImp::sendDirect(int handleValue, const QString& command, const std::vector<tipo_parametro>& params,
                                 bool keep)
{
    // With keep, the parameters still in the library's list stay there and the new ones are added
    // after them.
    if (!keep)
        lib_.DLLG2_LimpaParams(handleValue);
    for (const tipo_parametro& param : params)
        lib_.DLLG2_AdicionaParam(handleValue, libraryText(param.name).constData(), libraryText(param.value).constData(), param.type);
    return lib_.DLLG2_ExecutaComando(handleValue, libraryText(command).constData());
}

// Sets code to 0 first, so a result below 1 reads as no error. The return is true when there is an
// error; the callers here use code instead.
bool TUranoTermicaImp::ReadErrorCode(int result, int& code)
{
    code = 0;
    if (result >= 1) {
        // The number passed is made of the digits in the port name, in their order: "COM3" gives
        // 3, and a name without digits gives 0.
        QString digits;
        for (const QChar c : state_.PortaFiscalNome)
            if (c.isDigit())
                digits += c;
        code = lib_.DLLG2_ObtemCodErro(digits.toInt());
    }
    return code > 0;
}

// Returns true when there is no error and false after showing one, so callers can return its
// answer as their own success. It asks under the member handle, whatever handle the command before
// it used.
bool TUranoTermicaImp::ShowDriverError()
{
    const int code = lib_.DLLG2_ObtemCodErro(handle);
    if (code == 0)
        return true;
    // The two texts arrive differently: the error name is taken from the pointer the call returns,
    // the circumstance from the buffer filled. The 200 passed for the latter stays well inside the
    // 1024 bytes.
    QByteArray nameField(1024, ' '), circumstanceField(1024, ' ');
    const QString name = QString::fromLatin1(lib_.DLLG2_ObtemNomeErro(handle, nameField.data(), 0));
    lib_.DLLG2_ObtemCircunstancia(handle, circumstanceField.data(), 200);
    QString circumstance = fromLibrary(circumstanceField);
    // Only this exact text is replaced, by one that tells the operator to check the printer's
    // power and cables.
    if (circumstance == u"Sem sinal de CTS"_s)
        circumstance = u"Impressora fiscal desligada, favor verificar os cabos e tentar novamente"_s;
    ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u" "_s + circumstance + u" Erro Nº "_s +
                           QString::number(code) + u" - "_s + name,
                       u"Atenção"_s);
    return false;
}

// The size of value is passed as the room available, so the caller must size the array before the
// call; an empty one offers no room.
int TUranoTermicaImp::ReadReturn(int handleValue, int index, const QString& name, QByteArray& value)
{
    int code = 0;
    ReadErrorCode(lib_.DLLG2_Retorno(handleValue, index, libraryText(name).constData(), 0, value.data(), int(value.size())),
                  code);
    return code;
}

// A code with no known message leaves the text as it was, so callers should pass in an empty
// string.
void TUranoTermicaImp::DescribeErrorCode(int code, QString& message) const
{
    switch (code) {
    case 0: message = u"Retorno OK."_s; return;
    case 1: message = u"Não foi possível alocar mais memória."_s; return;
    case 2: message = u"Memória RAM foi corrompida."_s; return;
    default:
        if (const QString m = ecf::extendedCodeMessage(code); !m.isEmpty())
            message = m;
    }
}

// The flag ownField, not size, picks the source: a buffer made here, or the text the library
// returns by pointer. In the second case size is merely handed on.
QString TUranoTermicaImp::answers(int handleValue, int size, bool ownField)
{
    if (!ownField)
        return QString::fromLatin1(lib_.DLLG2_ObtemRetornos(handleValue, nullptr, size));
    QByteArray field(size, ' ');
    // One byte beyond the size told to the library, so the text stays terminated even if all of
    // the field is filled.
    field.append('\0');
    lib_.DLLG2_ObtemRetornos(handleValue, field.data(), size);
    return fromLibrary(field);
}

// ==================================================================== coupon

bool TUranoTermicaImp::OpenCoupon(const QString&, const QString& address, const QString& document,
                                  const QString& name)
{
    if (!front_.AbrePortaFiscal(u"Abrir Cupom"_s))
        return false;
    // A consumer field left blank is not sent at all, since ExecuteCommand skips empty values.
    const int code = ExecuteCommand(u"AbreCupomFiscal"_s, {p("EnderecoConsumidor", address, 7),
                                                           p("IdConsumidor", document, 7), p("NomeConsumidor", name, 7)});
    // The coupon number is read back whether or not the opening worked, so NumeroCupom changes
    // even when the method returns false.
    QString coo;
    ReadIntegerValue(handle, u"COO"_s, coo);
    state_.NumeroCupom = shell::FormatFixedDigits(coo.trimmed(), 6, 0);
    // Any error of the opening leaves no coupon open.
    if (code != 0) {
        ShowDriverError();
        return false;
    }
    return true;
}

// Sells with one command and, if there is a discount, sends a second one for it. The surcharge is
// added to the unit price, while the discount is multiplied by the quantity: 3 units with 0.50 off
// each give a separate value of -1,50.
bool TUranoTermicaImp::SellItem(const QString& code, const QString& manufacturerCode, const QString& description,
                                const QString& forcedRegister, const QString& taxCode, const QString& unit,
                                double quantity, double unitPrice, double discountPerUnit, double surchargePerUnit)
{
    const double discount = discountPerUnit * quantity;
    // A forced register wins over the one derived from the tax code. The registers FF, II and NN
    // are sent as the negative codes -2, -3 and -4; others go unchanged.
    QString reg = forcedRegister.trimmed().isEmpty() ? taxRegister(taxCode) : forcedRegister;
    if (reg == u"FF"_s)
        reg = u"-2"_s;
    else if (reg == u"II"_s)
        reg = u"-3"_s;
    else if (reg == u"NN"_s)
        reg = u"-4"_s;
    // The number of decimals is chosen from the price with its surcharge, the same sum that is
    // sent.
    sendDirect(handle, u"VendeItem"_s,
               {p("CodAliquota", reg, 4), p("CodProduto", itemCode(code, manufacturerCode), 7),
                p("NomeProduto", description, 7), p("PrecoUnitario", amount(unitPrice + surchargePerUnit, priceDecimals(unitPrice + surchargePerUnit, decimals())), 6),
                p("Quantidade", shell::FormatGeneral(quantity), 6), p("Unidade", unit, 7)});
    // The error is read before the next command is sent, and it decides the answer of an item
    // without a discount.
    const bool sold = ShowDriverError();
    if (discount == 0)
        return sold;
    // The discount is a surcharge with a minus sign. The parameter list is not cleared before this
    // command.
    sendDirect(handle, u"AcresceItemFiscal"_s,
               {p("Cancelar", u"f"_s, 0), p("ValorAcrescimo", u"-"_s + amount(discount, 2), 6)}, true);
    return ShowDriverError();
}

// The raw result is not used; success is what ShowDriverError finds on the handle.
bool TUranoTermicaImp::CancelItem(int number)
{
    sendDirect(handle, u"CancelaItemFiscal"_s, {p("NumItem", QString::number(number), 4)});
    return ShowDriverError();
}

// Turns the general closing request into this printer's terms. The exchange form is stored as a
// description, DINHEIRO when blank, and has to be looked up as a payment code before it can be
// sent.
void TUranoTermicaImp::closeCoupon(const CouponClose& given)
{
    const CouponClose c = given.netted();
    const QString troca = shell::UseDefaultIfBlank(state_.FormaPagamentoTroca, u"DINHEIRO"_s);
    const QString exchange = hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraLocal, u"descricao"_s, troca,
                                                         u"CodigoFormaPagamento"_s);
    CloseCoupon(c.customer, c.seller, c.forms, c.discountValue, c.surchargeValue, c.saleGrid, exchange, c.ledgerRows);
}

// Sends the subtotal change, then the payments, then the closing, and asks for the error once,
// after the last command; a failure ends in quietAbort. One subtotal change is sent at most: a
// surcharge above zero comes first, otherwise a discount of 3 goes out as -3,00.
void TUranoTermicaImp::CloseCoupon(const QString&, const QString&, const QStringList& codes, double discountValue,
                                   double surchargeValue, QWidget*, const QString& exchangeCode,
                                   const std::vector<LedgerPaid>* ledgerRows)
{
    // Code n belongs to payment slot n, so the order of the codes must match ValoresPagamento.
    const QStringList f = fourForms(codes);
    const auto& slot = state_.ValoresPagamento;
    // A stored document's coupon, closed with no code, is paid by its
    // ledger rows.
    const bool fromLedger = ledgerRows && std::all_of(f.begin(), f.end(), [](const QString& c) { return c.isEmpty(); });
    // The subtotal's surcharge, or its discount as a negative surcharge.
    if (surchargeValue > 0 || discountValue > 0)
        sendDirect(handle, u"AcresceSubtotal"_s,
                   {p("Cancelar", u"f"_s, 0),
                    p("ValorAcrescimo", amount(surchargeValue > 0 ? surchargeValue : -discountValue, 2), 6)});
    // Ledger rows count only when all the codes are blank; a single code given sends the closing
    // through the slots.
    if (fromLedger) {
        for (const LedgerPayment& paid : ledgerPayments(hub_, *ledgerRows))
            sendDirect(handle, u"PagaCupom"_s,
                       {p("CodMeioPagamento", paid.code, 4), p("Valor", amount(paid.amount, 2), 6)});
    } else {
        // Returned goods are paid first, as a payment of their own under the exchange code, apart
        // from the four slots.
        if (state_.TotalItensTroca > 0)
            sendDirect(handle, u"PagaCupom"_s,
                       {p("CodMeioPagamento", exchangeCode, 4), p("Valor", amount(state_.TotalItensTroca, 2), 6)});
        // Slots at zero or below are skipped without shifting the rest: with 20 in the first and 5
        // in the third, the codes sent are f[0] and f[2].
        for (int n = 0; n < 4; ++n)
            if (slot[size_t(n)] > 0)
                sendDirect(handle, u"PagaCupom"_s,
                           {p("CodMeioPagamento", f[n], 4), p("Valor", amount(slot[size_t(n)], 2), 6)});
    }
    // The closing text is one string without line breaks. Its pieces are built by the 48-column
    // helpers so that each starts on a new printed line; a piece of another width would shift
    // those after it.
    const QString closing = line48(state_.Fiscal01) + line48(state_.Fiscal02) + line48(state_.Fiscal03) +
                            line48(state_.MensagemCupom4) + promotionLine() +
                            pad48(u"Rezoru ro Zoved - Versao 4.50"_s);
    sendDirect(handle, u"EncerraDocumento"_s,
               {p("Operador", shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario), 7), p("TextoPromocional", closing, 7)});
    if (!ShowDriverError())
        ui::quietAbort();
}

// Starts the driver again first, which renews handle, so a cancellation does not depend on an
// earlier openPort.
bool TUranoTermicaImp::CancelCoupon()
{
    StartDriver();
    sendDirect(handle, u"CancelaCupom"_s, {p("Operador", shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario), 7)});
    return ShowDriverError();
}

// Goes through ExecuteCommand, so a blank operator or text is left out and the caller gets an
// error code, 0 for none.
int TUranoTermicaImp::EndDocument(const QString& operatorName, const QString& promotionalText)
{
    return ExecuteCommand(u"EncerraDocumento"_s,
                          {p("Operador", operatorName, 7), p("TextoPromocional", promotionalText, 7)});
}

// ==================================================================== documents and readings

bool TUranoTermicaImp::OpenLinkedVoucher(const QString&, const QString& code, const QString& value)
{
    // The value is sent as given, so the caller must already have written it in the form that
    // amount produces.
    return ExecuteCommand(u"AbreCreditoDebito"_s, {p("CodMeioPagamento", code, 4), p("Valor", value, 6)}) <= 0;
}

// Sends one command per line of text. An error is shown to the operator but not returned.
void TUranoTermicaImp::PrintText(const QString& line)
{
    sendDirect(handle, u"ImprimeTexto"_s, {p("TextoLivre", line, 7)});
    ShowDriverError();
}

bool TUranoTermicaImp::CloseLinkedVoucher()
{
    EndDocument(u"1"_s, u"1"_s);
    return true;
}

// Returns true even after showing an error, so the answer does not tell whether the report opened.
bool TUranoTermicaImp::OpenManagementReport(const QString& code)
{
    sendDirect(handle, u"AbreGerencial"_s, {p("CodGerencial", code, 4)});
    ShowDriverError();
    return true;
}

// A supply is a non-fiscal document of three steps, whose order matters: the item, its payment,
// the closing. The payment is added without clearing the list. None of the results is read, and
// the return is true in every case.
bool TUranoTermicaImp::RegisterCashSupply(const QString& nonFiscalCode, const QString& value,
                                          const QString& operatorName, const QString& promotionalText,
                                          const QString& paymentCode)
{
    sendDirect(handle, u"EmiteItemNaoFiscal"_s, {p("CodNaoFiscal", nonFiscalCode, 10), p("Valor", value, 6)});
    sendDirect(handle, u"PagaCupom"_s, {p("CodMeioPagamento", paymentCode, 4), p("Valor", value, 6)}, true);
    sendDirect(handle, u"EncerraDocumento"_s,
               {p("Operador", operatorName, 7), p("TextoPromocional", promotionalText, 7)});
    return true;
}

// Like the supply but with no payment step, so no payment code is needed.
bool TUranoTermicaImp::RegisterCashWithdrawal(const QString& nonFiscalCode, const QString& value,
                                              const QString& operatorName, const QString& promotionalText)
{
    sendDirect(handle, u"EmiteItemNaoFiscal"_s, {p("CodNaoFiscal", nonFiscalCode, 10), p("Valor", value, 6)});
    sendDirect(handle, u"EncerraDocumento"_s,
               {p("Operador", operatorName, 7), p("TextoPromocional", promotionalText, 7)});
    return true;
}

// The non-fiscal item code comes from the settings, or 01 when none is set.
bool TUranoTermicaImp::withdrawCash(const QString& value)
{
    return RegisterCashWithdrawal(shell::UseDefaultIfBlank(shell::cfg::text(hub_.settings, shell::cfg::codigosangria), u"01"_s), value,
                                  u"Operador"_s, {});
}

// The form arrives as a description and is looked up as a payment code. The item code falls back
// to 00, not the 01 of a withdrawal.
bool TUranoTermicaImp::supplyCash(const QString& value, const QString& form)
{
    const QString code =
        hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraLocal, u"descricao"_s, form, u"CodigoFormaPagamento"_s);
    return RegisterCashSupply(shell::UseDefaultIfBlank(shell::cfg::text(hub_.settings, shell::cfg::codigosuprimento), u"00"_s), value,
                              u"Operador"_s, {}, code);
}

// Takes the raw result of sendDirect, where 0, 1 and 2 count as issued. From 3 on the reason is
// looked up, and the brackets stay empty if the code has no message.
bool TUranoTermicaImp::reportIssued(int result, const QString& report)
{
    if (result < 3)
        return true;
    QString reason;
    DescribeErrorCode(result, reason);
    ui::ShowMessageBox(u"Não Foi possível emitir a "_s + report + u", motivo [ "_s + reason + u" ] !!!"_s, u"Atenção"_s);
    return false;
}

bool TUranoTermicaImp::PrintXReading()
{
    const QString nick = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    // The raw result is kept in the public field before it is judged, so it can still be read
    // after a refusal.
    xReadingResult = sendDirect(handle, u"EmiteLeituraX"_s, {p("Destino", nick, 7), p("Operador", nick, 7)});
    return reportIssued(xReadingResult, u"Leitura X"_s);
}

bool TUranoTermicaImp::PrintZReduction()
{
    return reportIssued(
        sendDirect(handle, u"EmiteReducaoZ"_s, {p("Operador", shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario), 7)}),
        u"Redução Z"_s);
}

// The range goes in as dates, where the next method uses reduction numbers for the same command.
// The empty operator is sent too, since sendDirect skips nothing, and no error is asked for
// afterwards.
void TUranoTermicaImp::PrintFiscalMemoryByDate(const QString& first, const QString& last)
{
    sendDirect(handle, u"EmiteLeituraMF"_s,
               {p("DataInicial", first, 3), p("DataFinal", last, 3), p("Destino", u"I"_s, 7),
                p("LeituraSimplificada", u"N"_s, 0), p("Operador", {}, 7)});
}

void TUranoTermicaImp::PrintFiscalMemoryByReduction(int first, int last)
{
    sendDirect(handle, u"EmiteLeituraMF"_s,
               {p("ReducaoInicial", QString::number(first), 4), p("ReducaoFinal", QString::number(last), 4),
                p("Destino", u"I"_s, 7), p("LeituraSimplificada", u"N"_s, 0), p("Operador", {}, 7)});
}

// ==================================================================== reads

void TUranoTermicaImp::ReadDate(QString& date)
{
    sendDirect(handle, u"LeData"_s, {p("NomeData", u"Data"_s, 7)});
    ShowDriverError();
    // The date is taken by position: 11 characters are skipped and 10 kept, so any change in the
    // answer's prefix would break it.
    date = answers(handle, 100, true).mid(11, 10);
}

void TUranoTermicaImp::ReadTime(QString& time)
{
    sendDirect(handle, u"LeHora"_s, {p("NomeHora", u"Hora"_s, 7)});
    ShowDriverError();
    // The same 11 characters are skipped as for the date, then 8 kept for hours, minutes, seconds
    // and their separators.
    time = answers(handle, 100, true).mid(11, 8);
}

// Drops the separators and the century: 31/12/2024 becomes 311224, and 14:05:09 becomes 140509.
// The fixed positions need a day-first date with a four-digit year.
void TUranoTermicaImp::readDateTime()
{
    QString d, t;
    ReadDate(d);
    ReadTime(t);
    state_.DataImpressora = d.mid(0, 2) + d.mid(3, 2) + d.mid(8, 2);
    state_.HoraImpressora = t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 2);
}

// Works in two steps: the command runs on the member handle, then its answer is fetched from
// handleValue, so both must be the same handle. If the command fails the fetch is skipped and the
// value is made from the zeros filling the field, so check the code before using it.
int TUranoTermicaImp::ReadTextValue(int handleValue, const QString& name, QString& value)
{
    QByteArray field(4000, '0');
    int code = ExecuteCommand(u"LeTexto"_s, {p("NomeTexto", name, 7)});
    if (code == 0)
        code = ReadReturn(handleValue, 0, u"ValorTexto"_s, field);
    value = fromLibrary(field);
    return code;
}

// The same two steps as ReadTextValue, with a field of 20 bytes. After a failed command the text
// comes from the zeros, not from the printer.
int TUranoTermicaImp::ReadIntegerValue(int handleValue, const QString& name, QString& value)
{
    QByteArray field(20, '0');
    int code = ExecuteCommand(u"LeInteiro"_s, {p("NomeInteiro", name, 7)});
    if (code == 0)
        code = ReadReturn(handleValue, 0, u"ValorInteiro"_s, field);
    value = fromLibrary(field);
    return code;
}

// Starts the driver itself, without the message StartDriver shows, and replaces handle. Any error
// found after the read makes the serial empty.
void TUranoTermicaImp::ReadSerialNumber(QString& serial)
{
    handle = lib_.DLLG2_IniciaDriver(libraryText(state_.PortaFiscalNome).constData());
    QString value;
    ReadTextValue(handle, u"NumeroSerieECF"_s, value);
    serial = ShowDriverError() ? value : QString();
}

// A failed read hands an empty serial to storeSerialNumber, whose answer is returned.
bool TUranoTermicaImp::StoreSerialNumber()
{
    QString serial;
    ReadSerialNumber(serial);
    return storeSerialNumber(serial);
}

// The selectors left empty are not sent, so a rate can be asked for by code alone. On an error the
// result is empty, never the text of an earlier answer.
int TUranoTermicaImp::ReadTaxRate(int handleValue, const QString& icms, const QString& code, const QString& percent,
                                  QString& result)
{
    const int error = ExecuteCommand(u"LeAliquota"_s, {p("AliquotaICMS", icms, 0), p("CodAliquotaProgramavel", code, 4),
                                                       p("PercentualAliquota", percent, 6)});
    result = error == 0 ? QString::fromLatin1(lib_.DLLG2_ObtemRetornos(handleValue, nullptr, 0)) : QString();
    return error;
}

// Asks for the codes 0 to 15 in turn and joins the rates found. Two rates give "18,00;12,00;" and
// none gives ";", so the list always ends in a semicolon.
void TUranoTermicaImp::ReadTaxRateList(QString& list)
{
    list.clear();
    ui::pause(1000);
    front_.AbrePortaFiscal(QString());
    bool error = false;
    for (int code = 0; code <= 15; ++code) {
        QString answer;
        const int result = ReadTaxRate(handle, {}, QString::number(code), {}, answer);
        // Code 8005 adds no rate and does not count as an error; other codes are remembered while
        // the loop goes on.
        if (result != 0 && result != 8005)
            error = true;
        const qsizetype at = answer.indexOf(u"PercentualAliquota="_s);
        if (result == 0 && at >= 0) {
            if (!list.isEmpty())
                list += u";"_s;
            // 19 is the length of "PercentualAliquota=", and the five characters after it are the
            // rate, such as 18,00.
            list += answer.mid(at + 19, 5);
        }
    }
    // The front closes no port of this model.
    list += u";"_s;
    // Shown once after the loop, so that several failing codes do not open a message each.
    if (error)
        ShowDriverError();
}

// Sends under handle 0, not the member handle, and uses the library's own text rather than a local
// field. No error is checked, so a failed read cannot be told from the value.
QString TUranoTermicaImp::dayTotal(const QString& command, const QString& nameParam, const QString& name, int size)
{
    sendDirect(0, command, {{nameParam, name, 7}});
    return afterEquals(answers(0, size, false));
}

void TUranoTermicaImp::ReadReductionCounter(QString& value)
{
    // The blanks around the counter are cut off here; the other text readers of this group return
    // them.
    value = dayTotal(u"LeInteiro"_s, u"NomeInteiro"_s, u"CRZ"_s, 0).trimmed();
}
void TUranoTermicaImp::ReadRestartCounter(QString& value)
{
    value = dayTotal(u"LeInteiro"_s, u"NomeInteiro"_s, u"CRO"_s, 0);
}
void TUranoTermicaImp::ReadFirstCouponOfDay(QString& value)
{
    value = dayTotal(u"LeInteiro"_s, u"NomeInteiro"_s, u"COOInicioDia"_s, 1000);
}
void TUranoTermicaImp::ReadCouponCounter(QString& value)
{
    value = dayTotal(u"LeInteiro"_s, u"NomeInteiro"_s, u"COO"_s, 1000);
}
// The only reader of this group that returns a number; it parses the 8 characters kept by
// dayTotal.
double TUranoTermicaImp::ReadGrandTotal()
{
    return shell::ParseFloatText(dayTotal(u"LeMoeda"_s, u"NomeDadoMonetario"_s, u"GT"_s, 100));
}
void TUranoTermicaImp::ReadDayGrossSales(QString& value)
{
    value = dayTotal(u"LeMoeda"_s, u"NomeDadoMonetario"_s, u"totaldiavendabruta"_s, 100);
}
void TUranoTermicaImp::ReadDayDiscounts(QString& value)
{
    value = dayTotal(u"LeMoeda"_s, u"NomeDadoMonetario"_s, u"TotalDiaDescontos"_s, 100);
}
void TUranoTermicaImp::ReadDayTaxSubstitution(QString& value)
{
    value = dayTotal(u"LeMoeda"_s, u"NomeDadoMonetario"_s, u"totaldiasubstituicaotributariaicms"_s, 100);
}
void TUranoTermicaImp::ReadDayTaxExempt(QString& value)
{
    value = dayTotal(u"LeMoeda"_s, u"NomeDadoMonetario"_s, u"totaldiaisencaoicms"_s, 1000);
}
void TUranoTermicaImp::ReadDayNonTaxed(QString& value)
{
    value = dayTotal(u"LeMoeda"_s, u"NomeDadoMonetario"_s, u"TotalDiaNaoTributadoICMS"_s, 1000);
}
void TUranoTermicaImp::ReadIssTotalOfReduction(const QString& reduction, QString& value)
{
    // The reduction goes inside the name as an index: 12 asks for AliquotaISReducao[12].
    value = dayTotal(u"LeMoeda"_s, u"NomeDadoMonetario"_s, u"AliquotaISReducao["_s + reduction + u"]"_s, 100);
}

void TUranoTermicaImp::ReadReductionDate(const QString& reduction, QString& date)
{
    sendDirect(0, u"LeData"_s, {p("NomeData", u"DataReducao["_s + reduction + u"]"_s, 7)});
    ShowDriverError();
    const QString a = answers(0, 100, true);
    // Takes the 10 characters after the first "#". Without one, indexOf gives -1 and the cut
    // starts at the beginning of the answer.
    date = a.mid(a.indexOf(u'#') + 1, 10);
}

void TUranoTermicaImp::ReadReductionTime(const QString& reduction, QString& time)
{
    sendDirect(0, u"LeHora"_s, {p("NomeHora", u"HoraReducao["_s + reduction + u"]"_s, 7)});
    ShowDriverError();
    const QString a = answers(0, 100, true);
    // Found by "#" like the date, but 5 characters are kept: hours and minutes, no seconds.
    time = a.mid(a.indexOf(u'#') + 1, 5);
}

// Cuts 13 characters out of the reduction's data and puts a comma before the last two:
// 0000001234567 becomes 00000012345,67. A text too short for the cut leaves just the comma.
QString TUranoTermicaImp::ReadLastReductionData()
{
    QString value;
    ReadTextValue(handle, u"DadosUltimaReducaoZ"_s, value);
    return value.mid(21, 11) + u","_s + value.mid(32, 2);
}

// Searches the codes 00 to 14 for the one whose rate matches, then reads the total under that
// code. The first match ends the search; without a match total keeps what the caller had in it.
void TUranoTermicaImp::ReadRateTotalOfReduction(const QString& reduction, const QString& rate, QString& total)
{
    const QString suffix = u"Reducao["_s + reduction + u"]"_s;
    for (int n = 0; n <= 14; ++n) {
        // For code 2 and reduction 12 the names are Aliquota02Reducao[12] and
        // TotalAliquota02Reducao[12].
        const QString code = shell::FormatZeroPadded(n, 2);
        sendDirect(0, u"LeMoeda"_s, {p("NomeDadoMonetario", u"Aliquota"_s + code + suffix, 7)});
        const QString answer = answers(0, 100, false).mid(11, 8);
        double value = 0;
        // A rate that is no number matches none.
        if (!shell::TryTextToFloat(answer.trimmed(), value))
            continue;
        // Rates are compared as text, so the number is rewritten with two decimals and two digits
        // before the comma: 7 becomes 7,00 and then 07,00. The caller's rate must be written the
        // same way; "7,00" would not match.
        QString written = shell::FormatNumberText(value, 2);
        if (written.indexOf(u',') < 2)
            written.prepend(u'0');
        if (written.trimmed() != rate.trimmed())
            continue;
        sendDirect(0, u"LeMoeda"_s, {p("NomeDadoMonetario", u"TotalAliquota"_s + code + suffix, 7)});
        total = answers(0, 100, false).mid(11, 8);
        return;
    }
}

} // namespace fiscal::internal
