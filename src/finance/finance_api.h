#pragma once
// Receivables and payables: what other areas may call. The payment-split
// dialog turns the total of a finished document into ledger rows of
// `recpag` (and cash-book rows of `caixa` for what is received).
#include "finance/api/paymentplan.h"
#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

namespace shell {
class HubContext;
}

namespace finance {

struct PaymentLayout;

// How a screen that finishes a document opens the payment-split dialog.
struct PagamentoChamada {
    // The statement that selects the document row ("select * from venda
    // where Numero='...' and Empresa='...'", or on os, moviment, atendcli);
    // build it with db::quote.
    QString documentSql;
    // The caption of the F8 button: "... Contas a Receber / Recebidas" or
    // "... Contas a Pagar / Pagas"; it takes part in choosing the mode.
    QString captionEnviar;
    // Tabs the caller hides outright ("PgContaCliente" on purchases).
    QStringList abasOcultas;

    QString empresa;          // company of the rows when the document is not found
    QString numero;           // document number (not used by the dialog)
    QString custoPrincipal;   // default cost centre
    QString custoSecundario;  // default plan of accounts
    QString contaCliente;     // default bank account
    QString formaPagamento;   // default payment form
    QString naoUsado;
    QString documentoUnico;   // any text: days-mode rows carry the bare number
    QString abas;             // "Vista", "Pre", "Cartao", "Conta" in any order; empty: all
    QString cliente;          // customer or supplier (its Fantasia)
    QString vendedor;         // salesperson, written to the cash-book rows
    QDate emissao;            // issue date
    double valor = 0;         // not used
    double descontoItens = 0; // discount already granted on the items
    // The counter's payment block is shown on "F6 - Múltipla Forma"; only the
    // counter has one, so the tab and its key are there for it alone.
    bool blocoBalcao = false;
    // Given: F8 lays its rows out here and writes nothing; the caller posts
    // them (finance/api/paymentlayout.h).
    PaymentLayout* layout = nullptr;
};

// Prepares the dialog and shows it modally; returns when it closes, with
// the plan F8 sent to the ledger (its rows' forms and amounts, checked by
// checkPlan), none after Esc. After F8 the hub setting PagamentoLancado is
// "S"; after Esc it is unchanged.
std::optional<PaymentPlan> PagamentoMostrar(shell::HubContext& hub, const PagamentoChamada& chamada, QWidget* parent = nullptr);

// Publishes the area's screens in the screen table: the ledger screen, and
// the bank-slip screens "TBoletoBancario.Mostrar" (argument "Lote" offers
// the day batch) and "TDefineBoleto.TestaBoleto" (argument: the bank's
// description).
void registerScreens();

} // namespace finance
