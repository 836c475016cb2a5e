#pragma once
// The counter note (`transito` and `ittrans`): the sale a counter sends to
// a cashier, with the payment the counter composed for it. Every counter
// stores it in these rows.
#include "platform/db/transaction.h"
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace pos {

struct CounterNote {
    QString numero, empresa, cliente, vendedor, observacoes, banco, agencia, cartao;
    // The payment plan as the preview wrote it.
    QString formaPagamento;
    QDate data;
    double total = 0, desconto = 0;
    std::optional<int> cheque;
    // Slots 1 to 4, and the forms, first dates and instalments of 2 to 4.
    std::array<double, 4> pagamentos{};
    std::array<QString, 3> formas;
    std::array<QDate, 3> datas;
    std::array<int, 3> parcelas{};
    // The days of the days form (P1 to P10), blank when not given.
    std::array<QString, 10> dias;
};

// The note's header row.
db::RowValues counterNoteHeader(const CounterNote& note);
// The note's lines: one for each row of `items` (open on `itbalcao`).
std::vector<db::RowValues> counterNoteLines(db::Query& items, const QString& numero);

// A number for a note of `kind` drawn in `transito`, one no budget of the
// company holds (a hundred tries); empty when none was found.
QString freeCounterNoteNumber(shell::HubContext& hub, const QString& company, const QString& kind, const QString& till);

} // namespace pos
