#pragma once
// What the drivers of several printer families share: the texts of the
// library return codes and the store of the printer's identity.
#include "fiscal/fiscal_api.h"

namespace shell {
class HubContext;
}

namespace fiscal::internal {

// Where the shop's payment forms are programmed in the printer, for the
// refusals of a form the printer lacks.
inline const QString kWhereFormsAreProgrammed = QStringLiteral(
    " Cadastre-a em [Utilitários + Config], página \"Impressora Fiscal\", botão \"Cadastrar na Impressora as Formas de "
    "Pagamento da Loja\".");

// The message of a library return code that the FI libraries share
// (", Parâmetro Inválido. Verifique !!!" ...); empty for a code without one.
// Code 0 is no communication: ", Erro de Comunicação !!!".
QString libraryReturnText(int code);

// The server's date read, then the printer's date and time (ddmmyy and
// hhmmss) through a library call into the state.
void readPrinterClock(shell::HubContext& hub, FiscalState& state, int (*call)(char* date, char* time));

// The customer a coupon names, by the display name (fantasia) as given; all
// blank when no customer has it.
struct CouponCustomer {
    QString endereco, bairro, cidade, cgc, cpf, uf;
};
CouponCustomer couponCustomer(shell::HubContext& hub, const QString& displayName);

// The printer's identity read through the front into the shared state and
// the workstation's configuration row; a serial that table impfiscal does
// not hold yet gets its row there, with the reduction counter and the grand
// total.
void storePrinterIdentity(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const QString& serial);
// Its parts: the identity read through the front into the state (the
// additional memory, brand, model, type and user number), answering the
// grand total as the program writes a number.
QString readPrinterIdentity(FiscalState& state, FiscalFront& front);
// The row of table impfiscal for a serial, with the reduction counter and
// the grand total; a failed insert is written to the audit log.
void insertPrinterRow(shell::HubContext& hub, const FiscalState& state, const QString& serial, const QString& crz,
                      const QString& gt);

} // namespace fiscal::internal
