#pragma once
// Issuing bank slips from the work table `boleto`: each row becomes a title
// filled from the customer, the bank account and the bank; complete slips
// draw their nosso número from the account's counter, and the day batch
// writes the remittance file of one account. The screen shows what these
// rules refuse.
#include "finance/slips/laserslip.h"
#include "finance/slips/slipmodel.h"
#include <functional>
#include <optional>

namespace shell {
class HubContext;
}

namespace finance::internal {

// Why an issuing run stopped: the message and its box.
struct SlipRefusal {
    QString text;
    QString kind = QStringLiteral("OK");
};

// The nosso-número digit of bank 237 (and 453 outside a batch): wallet to
// 2, agreement to 4 and the number to 7, weighted 2765432765432; remainder
// 1 is "P", 0 is "0", else 11 minus it.
QString bradescoNossoNumeroDigit(const QString& carteira, const QString& convenio, const QString& nossoNumero);
// The batch digit of bank 453: the prefix and the number to 7, without "-",
// weighted 019731973... (positions past 21 weigh 0), modulo 10.
QString ruralLotDigit(const QString& prefix, const QString& nossoNumero);
// "1234-5" into agency and digit ("1234" alone: no digit).
std::pair<QString, QString> splitDigit(const QString& text);

// The matrix slip's placement: the bank's positions and texts.
struct MatrixLayout {
    QString bank;  // description
    bool emitirLocal = false;
    QString instrucao;
    struct Pos {
        int top = 0, left = 0;
    };
    Pos localPagamento, vencimento, dataEmissao, documento, valor, instrucaoPos, complemento;
};
// The layout of a bank by description (case ignored); nullopt when none.
std::optional<MatrixLayout> readMatrixLayout(shell::HubContext& hub, const QString& bankDescription);

class SlipIssuer {
public:
    explicit SlipIssuer(shell::HubContext& hub) : hub_(hub) {}

    // The working date (the server's date the login read).
    QDate workingDate() const;

    // Fills one title per row of `boleto` into `remessa` (and into `print`
    // when given). Complete slips (`laser`) draw a missing nosso número;
    // a batch run needs every row to have one. `progress` sees each row.
    std::optional<SlipRefusal> fillTitles(bool laser, bool batch, TLayoutBoleto* print, TRLBRemessa& remessa,
                                          const std::function<void(int done, int total)>& progress = {});

    // The day's remittance of the rows of `boleto`: one account, a bank
    // that has a file, one file per bank and day. `written` gets the path.
    std::optional<SlipRefusal> dayBatch(QString* written);

    // The matrix slip: with `unico` the amounts summed into the first row,
    // each row's instruction its own invoice number and the bank's text.
    void prepareMatrixRows(const MatrixLayout& layout, bool unico);

private:
    std::optional<SlipRefusal> drawNossoNumero(const QString& account, bool protest, const QString& documento,
                                               QString& number);

    shell::HubContext& hub_;
};

} // namespace finance::internal
