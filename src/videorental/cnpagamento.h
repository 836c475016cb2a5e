#pragma once
// The payment of a rental sale: the plan of what is received now and later
// (cash, the forms of outras 2 to 4 and their instalments), the sale laid
// out as one service-order document (header, lines, stock, ticket credits,
// ledger and cash-book rows), and the pending mark that carries it across
// the close of the fiscal coupon, so that a sale is posted once or not at
// all whatever stops the program.
#include "data/record.h"
#include "pos/api/cashrows.h"
#include "pos/api/instalmentplan.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace shell {
class HubContext;
}

namespace videorental::internal {

using pos::PlanRow;

using pos::PaymentComposition;
using pos::PaymentSlot;
using pos::paymentPlan;
using pos::changeOf;

// Whether the fiscal printer model pays a slot only under the printer's code
// of its form: the cash (slot 1) on the models that need every form's code,
// on the Sweda models and on the IF 500 models; the other slots on all but
// the IF 500 models.
bool slotNeedsFormCode(const QString& model, int slot);

// What the payment key read of the counter: the sale as it is paid.
struct RentalSale {
    QString numero, empresa, operador, caixa, cliente, vendedor, cupom, observacao;
    QDate data;
    QDateTime momento;
    double totalProdutos = 0, totalDevolvido = 0, totalLocacao = 0, desconto = 0;
    std::array<double, 4> pagamentos{};
    double ticket = 0;                   // paid with the customer's electronic-ticket credit
    std::array<QString, 3> formas;
    std::array<QString, 4> rotulosFiscais;  // what the printer is paid under, slot by slot
    QString rotuloTicket;                   // ... and the ticket credit (empty: no ticket paid)
    std::vector<data::RowValues> itens;   // the lines sold and rented (not deleted from the coupon)
    std::vector<PlanRow> plano;
    bool lancarRecPag = false;           // the ledger rows are written
    bool detalhado = false;              // the split dialog writes the ledger and cash rows after the commit
    bool enviarAvista = false;           // ... including those received at once
    bool comissaoProduto = false;
    QString custoPrincipal, custoSecundario;
    // The titles brought back (return mode): the document is the customer's
    // return, its lines the returned titles, each closing one open rental
    // line of its rental.
    bool devolucao = false;
    // The rentals' payment left for their return: the rental is marked so,
    // without ledger rows, and the cash book takes the goods alone.
    bool pagamentoNaDevolucao = false;
    // The goods brought back in an exchange, posted with the sale as the
    // customer's return of this number (empty: none).
    QString numeroDevolucao;
    // The counter note or budget the sale was composed from (empty: none);
    // the sale names it when no coupon observation does.
    QString pendente;
};

// The mark a rental posted with its payment left for the return carries in
// its note.
inline constexpr QStringView kPagamentoNaDevolucao = u"(Pagamento na Devolução)";

// Whether a rental is payable on return: the payment on return posted it so
// (its mark in the header's note) and no ledger row paid it since.
bool payableOnReturn(const QString& observacao, bool hasLedgerRows);

// The open rental line a returned title closes: for each line of a return,
// in order, the first open line of its rental and title not taken by an
// earlier one; none when every such line is closed (the title came back
// already, at this counter or another). Read from the server now; throws
// db::Error when it cannot.
struct OpenRentalLine {
    qlonglong recno = 0;
    QDateTime planned;
};
std::vector<std::optional<OpenRentalLine>> openRentalLines(shell::HubContext& hub, const std::vector<data::RowValues>& itens);

// The sale as the document the one post writes (the return of titles: the
// customer's return in `venda`, the titles back into stock and their rental
// lines closed): `os` of the rental kind,
// `osdet`, stock out (titles and goods; services move none), the customer's
// electronic-ticket credit, the ledger rows of the plan and the cash-book
// rows of the outras with the change. Reads the products and units now;
// throws db::Error when it cannot.
data::DocumentRecord rentalSaleDocument(shell::HubContext& hub, const RentalSale& sale);

// A budget of the sale in progress: its lines (those not cancelled on the
// coupon), the goods total less the discount (rentals are no part of it).
struct RentalBudget {
    QString numero, empresa, operador, cliente, vendedor;
    QDate data;
    double totalProdutos = 0, desconto = 0;
    bool comissaoProduto = false;
    std::vector<data::RowValues> itens;
};
// The budget as the quote the one post writes (`os` of kind "3", no stock);
// reads the products' long descriptions now, throws db::Error when it cannot.
data::DocumentRecord rentalBudgetDocument(shell::HubContext& hub, const RentalBudget& budget);

// Where the rental counter keeps the sale whose coupon is being closed.
QString rentalPendingMarkPath(const shell::HubContext& hub);

} // namespace videorental::internal
