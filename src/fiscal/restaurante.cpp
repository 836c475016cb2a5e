// The restaurant's own routines for the printer that keeps table accounts:
// each order line is mirrored into its table's account, the conference
// printed from it, and the coupon of a table opened from the account and
// closed with the payments.
#include "fiscal/fiscal_api.h"
#include "fiscal/basicdriver.h"
#include "fiscal/grfiscal.h"
#include "platform/db/sqltext.h"
#include "platform/devices/ecf/bemafi32.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

namespace fiscal {

using namespace Qt::StringLiterals;

namespace {

using internal::libraryText;
using internal::numberText;


// The advertising lines: the restaurant system, and the business product.
const QString kRestaurantLine = u"Zivara Restaurante www.zivara.com.br"_s;
QString productLine() { return internal::promotionLine().trimmed(); }

// Reads CODIGOFISCAL for the tax code from the local tributo table and accepts it only when it is
// in the list. An empty or unlisted value becomes II, so the library is given a listed register in
// every case: 07 turns into II, 03 stays.
QString taxRegister(shell::HubContext& hub, const QString& taxCode)
{
    static const QStringList known{u"FF"_s, u"II"_s, u"NN"_s, u"SF"_s, u"01"_s, u"02"_s,
                                   u"03"_s, u"04"_s, u"05"_s, u"06"_s};
    const QString reg =
        hub.sql().LookupFieldValue(u"tributo"_s, hub.ZivaraLocal, u"Codigo"_s, taxCode, u"CODIGOFISCAL"_s).trimmed();
    return known.contains(reg) ? reg : u"II"_s;
}

// Registering and cancelling take the same eight arguments, so `cancel` only picks the function.
// The surcharge travels inside the price and just the discount has its own field: price 10.00,
// surcharge 0.50 and discount 2.00 go out as 10.50, flag D, 2.00. With no discount the flag is A
// and the amount zero.
bool itemCall(shell::HubContext& hub, const QString& table, const RestaurantLine& line, bool cancel)
{
    const auto& lib = ecf::bemafi32Restaurant();
    // The converted texts stay in named arrays because the call takes bare pointers into them.
    const QByteArray t = libraryText(table), code = libraryText(line.code), description = libraryText(line.description.left(17)),
                     reg = libraryText(taxRegister(hub, line.taxCode)), quantity = libraryText(numberText(line.quantity, 3)),
                     price = libraryText(numberText(line.price + line.surcharge, 2)),
                     flag = line.discount > 0 ? QByteArray("D") : QByteArray("A"),
                     discount = libraryText(numberText(line.discount, 2));
    const int code_ = (cancel ? lib.Bematech_FIR_CancelaVenda : lib.Bematech_FIR_RegistraVenda)(
        t.constData(), code.constData(), description.constData(), reg.constData(), quantity.constData(),
        price.constData(), flag.constData(), discount.constData());
    return ShowBemaRestError(hub, code_) && BemaRestCheckPrinterReturn();
}

FiscalState* frontState()
{
    auto* front = internal::TGrRotinaFiscal::instance();
    return front ? &front->routines().state() : nullptr;
}

// Opens the table's coupon, reads its number and stores the last sale.
bool openTableCoupon(shell::HubContext& hub, const QString& table)
{
    const QByteArray t = libraryText(table);
    const int code = ecf::bemafi32Restaurant().Bematech_FIR_AbreCupomRestaurante(t.constData(), nullptr);
    if (!ShowBemaRestError(hub, code) || !BemaRestCheckPrinterReturn())
        return false;
    BemaRestReadCouponNumber(hub);
    // What is stored is the LastBuy setting; the coupon number just read goes to the front's state
    // instead.
    hub.sql().ExecLocalSql(u"update configgrl set ultimavenda="_s + db::quote(shell::cfg::text(hub.settings, shell::cfg::LastBuy)));
    return true;
}

} // namespace

// Turns a library code into success or failure and, for the codes listed, tells the cashier why.
// The texts start with a comma because the user's nickname is put before them. Code -6 shows its
// text and gives false; 0 gives true without a message.
bool ShowBemaRestError(shell::HubContext& hub, int code)
{
    static const std::pair<int, const char*> texts[] = {
        {-1, ", Erro de Execução na Função. Verifique !!!"},
        {-2, ", Parâmetro Inválido. Verifique !!!"},
        {-3, ", Alíquota não programada. Verifique !!!"},
        {-4, ", Arquivo BemaFI32.INI não encontrado, ele deve ficar no System do windows. Verifique !!!"},
        {-5, ", Erro ao Abrir a Porta de Comunicação !!!"},
        {-6, ", Impressora Desligada ou Desconectada !!!"},
        {-7, ", Banco Não Cadastrado no Arquivo BemaFI32.ini !!!"},
        {-8, ", Erro ao Criar ou Gravar no Arquivo Retorno.txt ou status.txt !!!"},
        {-18, ", Não foi possível abrir arquivo intpos.001 !!!"},
        {-19, ", Parâmetro diferente !!!"},
        {-20, ", Transação cancelada pelo Operador !!!"},
        {-21, ", A Transação não foi aprovada !!!"},
        {-22, ", Não foi possível terminal a Impressão !!!"},
        {-23, ", Não foi possível terminal a Impressão !!!"},
        {-24, ", Forma de pagamento não programada !!!"},
        {-25, ", Totalizador não fiscal não programado !!!"},
        {-26, ", Transação já Efetuada !!!"},
        {-28, ", Não há Informações para serem Impressas !!!"},
    };
    for (const auto& [c, t] : texts)
        if (c == code) {
            ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + QString::fromUtf8(t), u"Atenção"_s, u"OK"_s, 0,
                               ui::clBlack);
            break;
        }
    // The sign alone decides: a negative code missing from the table, such as -9, shows nothing
    // and still counts as failure.
    return code >= 0;
}

// Asks for the printer's own answer, which is checked besides the library's code. False only for
// ack 6 with a non-zero st2: 6, 0, 1 fails, while 6, 64, 0 passes because st1 has no part in the
// result.
bool BemaRestCheckPrinterReturn()
{
    int ack = 0, st1 = 0, st2 = 0;
    ecf::bemafi32().Bematech_FI_RetornoImpressora(ack, st1, st2);
    return !(ack == 6 && st2 != 0);
}

bool BemaRestRegisterTableItem(shell::HubContext& hub, const QString& table, const RestaurantLine& line)
{
    return itemCall(hub, table, line, false);
}

bool BemaRestCancelTableItem(shell::HubContext& hub, const QString& table, const RestaurantLine& line)
{
    return itemCall(hub, table, line, true);
}

// The discount goes as an amount ("$"), while the table coupon's close sends a percentage. Zero is
// sent as flag A with a zero amount.
bool BemaRestPrintTableCheck(shell::HubContext& hub, const QString& table, double descontoTotal)
{
    const QByteArray t = libraryText(table), amount = libraryText(numberText(descontoTotal, 2));
    const int code = ecf::bemafi32Restaurant().Bematech_FIR_ConferenciaMesa(
        t.constData(), descontoTotal > 0 ? "D" : "A", "$", amount.constData());
    return ShowBemaRestError(hub, code) && BemaRestCheckPrinterReturn();
}

bool BemaRestTransferTable(shell::HubContext& hub, const QString& from, const QString& to)
{
    const QByteArray f = libraryText(from), t = libraryText(to);
    return ShowBemaRestError(hub, ecf::bemafi32Restaurant().Bematech_FIR_TransferenciaMesa(f.constData(), t.constData()));
}

bool BemaRestSupply(shell::HubContext& hub, const QString& value, const QString& form)
{
    const QByteArray v = libraryText(value), f = libraryText(form);
    return ShowBemaRestError(hub, ecf::bemafi32().Bematech_FI_Suprimento(v.constData(), f.constData()));
}

bool BemaRestWithdraw(shell::HubContext& hub, const QString& value)
{
    const QByteArray v = libraryText(value);
    return ShowBemaRestError(hub, ecf::bemafi32().Bematech_FI_Sangria(v.constData()));
}

// Refreshes the front's NumeroCupom from the printer. Without a front the number is read and
// dropped.
void BemaRestReadCouponNumber(shell::HubContext& hub)
{
    FiscalState* state = frontState();
    QString current = state ? state->NumeroCupom : QString();
    // The library writes into this buffer, so the room must exist beforehand: six blanks after the
    // current number leave at least six characters even when no number is known yet.
    QByteArray buffer = libraryText(current + u"      "_s);
    buffer.append('\0');
    ShowBemaRestError(hub, ecf::bemafi32().Bematech_FI_NumeroCupom(buffer.data()));
    const QString read = internal::fromLibrary(buffer).trimmed();
    bool ok = false;
    // Text that is not a number is stored as 000000; 123 is stored as 000123.
    const qint64 n = read.toLongLong(&ok);
    if (state)
        state->NumeroCupom = shell::FormatZeroPadded(ok ? n : 0, 6);
}

// Opens the coupon from the table's account, starts the closing with the discount, sends the
// payments and ends with the message. The first refusal returns false and the steps already made
// are not undone here, so the coupon may still stand open on the printer.
bool BemaRestCloseTableCoupon(shell::HubContext& hub, const QString& table, RestaurantClose& close)
{
    if (!openTableCoupon(hub, table))
        return false;
    const auto& lib = ecf::bemafi32();
    // `close` is the caller's object, so a blank percentage is replaced there too.
    if (close.DescontoPercentual.trimmed().isEmpty())
        close.DescontoPercentual = u"0,00"_s;
    const QByteArray percent = libraryText(close.DescontoPercentual);
    if (!ShowBemaRestError(hub, lib.Bematech_FI_IniciaFechamentoCupomMFD("D", "%", "00,00", percent.constData())))
        return false;
    for (int n = 0; n < 4; ++n) {
        if (close.amounts[size_t(n)] <= 0)
            continue;
        const QByteArray form = libraryText(close.formNames[size_t(n)].left(16)),
                         amount = libraryText(numberText(close.amounts[size_t(n)], 2));
        if (!ShowBemaRestError(hub, lib.Bematech_FI_EfetuaFormaPagamento(form.constData(), amount.constData())))
            return false;
    }
    const FiscalState* state = frontState();
    // The seller's part fills a 48-column line, 9 for "Vendedor:" and 39 for the name: "Ana" gets
    // 36 blanks, and 9 + 3 + 36 = 48. A name over 39 characters is cut.
    const QString seller = close.seller.left(39).trimmed();
    const int blanks = 39 - int(close.seller.trimmed().size());
    QString message = u"Vendedor:"_s + seller + QString(std::max(0, blanks), u' ');
    for (const QString& l : {state ? state->Fiscal01 : QString(), state ? state->Fiscal02 : QString(),
                             state ? state->Fiscal03 : QString()})
        message += l.left(48).leftJustified(48);
    message += productLine();
    const QByteArray m = libraryText(message);
    return ShowBemaRestError(hub, lib.Bematech_FI_TerminaFechamentoCupom(m.constData()));
}

// Sends the payments as lists joined by semicolons, named from formFields and not formNames.
// Amounts 30, 0, 20, 0 give the first and third fields, 30.00 and 20.00, with a count of 2. The
// percentage in `close` is not read: the divided call gets a fixed 0,00.
bool BemaRestCloseTableCouponSplit(shell::HubContext& hub, const QString& table, const RestaurantClose& close)
{
    if (!openTableCoupon(hub, table))
        return false;
    QStringList names, amounts;
    for (int n = 0; n < 4; ++n)
        if (close.amounts[size_t(n)] > 0) {
            names << close.formFields[size_t(n)];
            amounts << numberText(close.amounts[size_t(n)], 2);
        }
    const QByteArray nameList = libraryText(names.join(u';')), amountList = libraryText(amounts.join(u';'));
    // Exactly one payment takes the summary closing, which is given just the form and the
    // restaurant's line.
    if (names.size() == 1) {
        const QByteArray line = libraryText(kRestaurantLine);
        return ShowBemaRestError(hub, ecf::bemafi32Restaurant().Bematech_FI_FechaCupomResumido(nameList.constData(),
                                                                                              line.constData()));
    }
    const QByteArray count = QByteArray::number(names.size());
    return ShowBemaRestError(hub, ecf::bemafi32Restaurant().Bematech_FIR_FechaCupomContaDividida(
                                      count.constData(), "D", "%", "0,00", nameList.constData(),
                                      amountList.constData(), amountList.constData(), nullptr));
}

// ------------------------------------------------------------ the table payment
// The lists are compared as the restaurant always compared them: the
// configured name found inside the list's text (an empty name in none).

bool RestaurantNeedsFormCode(const QString& model)
{
    // The empty test is needed because Qt finds an empty string inside any text. The match is a
    // case-sensitive substring: "Daruma" alone gives true, "elgin" gives false.
    static const QString list = QStringLiteral("Elgin,Schalter 5SFI 1E,Yanco 8000,Daruma FS600,Daruma FS345");
    return !model.isEmpty() && list.contains(model);
}

} // namespace fiscal
