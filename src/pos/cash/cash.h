#pragma once
// Money taken out of the till and put into it at the counter: the
// withdrawal panel, the entry panel (also the day's opening balance), their
// receipts on the roll printer and the till's content per payment form.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace shell {
class HubContext;
}

namespace pos {
class CounterContext;
}

namespace pos::internal {

class TillPanels;

// An amount as the till's closing screens show it: Brazilian, two decimals
// ("1.234,50").
inline QString money(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// The payment form a cash-book row counts under: its own form; the form of
// an entry or a withdrawal ("( + ) ..." and "( - ) ..." keep it in
// Vendedor); "$TROCA$" for a goods exchange ("( # ..."); "DINHEIRO" for the
// opening balance.
QString tillFormOf(const QString& formaPagamento, const QString& vendedor);

// What one till of one operator holds on a day, summed per form; none when
// the cash book could not be read.
std::optional<std::map<QString, double>> tillContent(shell::HubContext& hub, const QDate& day, const QString& operador,
                                                     const QString& numeroCaixa);

// The withdrawal and entry panels' fields and keys (once, when the counter
// is built).
void buildCashPanels(TillPanels& counter);

// "&Retirada" and "&Entrada" of the utilities panel.
void BtRetiradaClick(CounterContext& counter);
void BtRecebimentoClick(CounterContext& counter);

// The withdrawal's Enter.
void RetiradaSigaClick(CounterContext& counter);

// The entry's Enter (the opening balance's while the panel asks for it).
void ReceberSigaClick(CounterContext& counter);

// A withdrawal or entry that the printer registered and a kill kept from
// its rows: written now (the counter's start).
void retryCashMovement(shell::HubContext& hub);

// The receipt lines of a withdrawal or an entry (52 columns).
struct CashReceipt {
    bool withdrawal = true;
    QString company, date, time, value, till, form, operador, purpose;
};
QStringList cashReceiptLines(const CashReceipt& r);

} // namespace pos::internal
