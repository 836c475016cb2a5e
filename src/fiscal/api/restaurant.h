#pragma once
// The restaurant's table accounts on the printer that keeps them.
#include <QString>
#include <array>

namespace shell {
class HubContext;
}

namespace fiscal {

// ------------------------------------------------------------ the restaurant's table accounts
// For the printer model that keeps an account per table ("Bematech - MP20-FI
// 2 R"): the restaurant mirrors its order lines into the table's account,
// prints the table's conference from it, and opens and closes the table's
// coupon from it. Each answers false at the first failed step, after its
// message.
struct RestaurantLine {
    QString code, description, taxCode;  // CODIGO, DESCRICAO, SITTRIB
    // QTDE, PRECOVENDA, the surcharge on each unit (the line's VLACRESCIMO
    // over its quantity), VLDESCONTO
    double quantity = 0, price = 0, surcharge = 0, discount = 0;
};
struct RestaurantClose {
    std::array<QString, 4> formFields;  // the texts of the payment form fields
    std::array<QString, 4> formNames;   // the prepared payment-form names
    std::array<double, 4> amounts{};    // PAGAMENTO1 to PAGAMENTO4
    QString DescontoPercentual;         // "0,00" when left empty
    QString seller;
};
bool BemaRestRegisterTableItem(shell::HubContext& hub, const QString& table, const RestaurantLine& line);
bool BemaRestCancelTableItem(shell::HubContext& hub, const QString& table, const RestaurantLine& line);
bool BemaRestPrintTableCheck(shell::HubContext& hub, const QString& table, double descontoTotal);
// The table's account moved to another table; its result shown when it failed.
bool BemaRestTransferTable(shell::HubContext& hub, const QString& from, const QString& to);
bool BemaRestCloseTableCoupon(shell::HubContext& hub, const QString& table, RestaurantClose& close);
bool BemaRestCloseTableCouponSplit(shell::HubContext& hub, const QString& table, const RestaurantClose& close);
// The till's cash supply and withdrawal on that printer, through its
// maker's library; false after the message of a refused call.
bool BemaRestSupply(shell::HubContext& hub, const QString& value, const QString& form);
bool BemaRestWithdraw(shell::HubContext& hub, const QString& value);
// The coupon number into the fiscal front's NumeroCupom, six digits.
void BemaRestReadCouponNumber(shell::HubContext& hub);
// The message of a failed return code; true when the code is 0 or more.
bool ShowBemaRestError(shell::HubContext& hub, int code);
// False only when the printer acknowledged and reported an error.
bool BemaRestCheckPrinterReturn();

// ------------------------------------------------------------ the table payment
// Whether every payment form of a restaurant payment needs its code in the
// model (the others take the form's name when it has none).
bool RestaurantNeedsFormCode(const QString& model);

} // namespace fiscal
