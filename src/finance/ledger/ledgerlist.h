#pragma once
// The ledger screen's list: its modes (the row type each lists, its base
// condition, its default order and the rights of its buttons), the filter
// panel's condition, joins and caption, and the window title.
//
//   const LedgerMode* m = ledgerModeByName(u"Receber");        // type "2"
//   LedgerFilterFields f;  f.registro = u"123"_s;
//   const LedgerFilter lf = buildLedgerFilter(f, *m, false, u"R$"_s);
//   // lf.condition: " and (tipoLancamento='NORMAL' or ...) and Recno='123'"
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>

namespace finance::internal {

// One mode of the ledger screen: one row type.
struct LedgerMode {
    QStringView code;         // TipoContaAtual: "1".."6", "8"
    QStringView name;         // the item of the type box ("Pagar")
    QStringView viewRight;    // who sees the item
    QStringView orderColumn;  // the order it opens with
    QStringView liveCondition;
    QStringView historyCondition;  // empty: the mode has no history view
    QStringView keepsFilter;  // a switch from these types keeps the filter ("tipo=3,tipo=1")
    QStringView nomeTipo;     // "Contas a Pagar"
    QStringView titleWord;    // "Contas a Pagar => "
    QStringView partyTitle;   // the title of the Cliente column
    QStringView partyCaption; // the filter caption word of the party ("Fornecedor"); empty: none
    // The rights of the toolbar in this mode.
    QStringView excluir, incluir, imprimir, distribuir, alterar, conciliar, tipoLancamento;
    bool expectedAmounts;     // the filter's amount range compares ValorPrevisto (else ValorReal)
};

std::span<const LedgerMode> ledgerModes();
const LedgerMode* ledgerModeByCode(QStringView code);
const LedgerMode* ledgerModeByName(QStringView name);

// Whether switching from a list whose base condition is `currentCondition`
// into `mode` keeps the typed filter (related types: "Pagar" and "Pagas").
bool keepsFilter(const LedgerMode& mode, const QString& currentCondition);

// The texts of the filter panel, as typed (dates "dd/mm/yyyy", blank when
// their first character is blank; amounts with a decimal comma).
struct LedgerFilterFields {
    QString atualizadoInicio, atualizadoFim, operador, principal, secundario, cliente, forma, cheque, conta;
    QString vencimentoInicio, vencimentoFim, pagamentoInicio, pagamentoFim, historico;
    bool conciliadoSim = false, conciliadoNao = false, chequeBranco = false, chequePreenchido = false;
    bool normal = true, distribuido = true, distribuidor = true;
    QString empresa, documento, registro, nf, menorValor, maiorValor, emissaoInicio, emissaoFim;
    QString atividade, indicacao, vendedorVenda, vendedorCliente;
    bool customerFieldsShown = false;  // Atividade and the customer's fields (receivable modes)
    bool chequeVazio = false;          // the box beside the cheque field
    bool razaoSocial = false;          // "Cliente Razão Social"
};

// A field of the panel whose text is refused: the label of the message and
// the field's name, for the screen to show and focus.
struct LedgerFilterRefusal {
    enum Kind { Date, Amount } kind;
    QString text;
    QString label;
    QString field;
};

struct LedgerFilter {
    QString condition;  // empty, or beginning with " and "
    QString joins;
    QString caption;    // "Todo o Arquivo (...)"
    std::optional<LedgerFilterRefusal> refusal;  // nothing else is set when present
};

// The companies' trade names whose company name begins with a text (the
// "Cliente Razão Social" criterion), with the first company name.
using CustomersByName = std::function<QStringList(const QString& namePrefix, QString& firstName)>;

// Builds the condition, joins and caption of the filter panel. Every typed
// text enters through the database layer's quoting.
LedgerFilter buildLedgerFilter(const LedgerFilterFields& f, const LedgerMode& mode, bool history, const QString& currency,
                               const CustomersByName& customers = {}, QString* firstCompanyName = nullptr);

// The condition that keeps a list to the companies the user may see, when
// they are fewer than the group's (`groupSize`): "recpag.empresa in
// ('LOJA')" ("... in (null)" when none is visible); empty when the user
// sees every company.
QString visibleCompaniesCondition(const QString& column, const QStringList& visible, qsizetype groupSize);

// The window title: "Contas a Receber => 12 Eventos ( R$ 1.530,00 )".
QString ledgerTitle(const LedgerMode& mode, bool history, int total, double sum, bool first50, const QString& currency);
// The caption of the row's bank account: "Conta Saque" where money leaves
// (payables, commissions), "Conta Depósito" where it comes in.
QString accountCaption(QStringView code);

// The colours of a row of the list (invalid: the grid's own): lost funds
// among receivables, overdue, due today, due beyond 30 days, realised.
struct RowColours {
    QColor background, text;
};
RowColours rowColours(QStringView mode, QStringView tipo, const QDate& due, bool open, double valorReal, const QDate& today);

} // namespace finance::internal
