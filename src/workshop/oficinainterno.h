#pragma once
// The workshop's rules that answer a refusal, and what a line moves.
#include "workshop/oficinadb.h"
#include "shell/components/refusal.h"
#include <QJsonArray>
#include <optional>
#include <vector>

namespace workshop::internal {

// The checks of a workshop document: each answers its refusal (the text
// after the user's nickname) or nothing.
class OficinaRules {
public:
    explicit OficinaRules(const OficinaTela& tela) : tela_(tela) {}
    // Whether the user may change a header (or a line) of the kind `tipo`.
    std::optional<shell::Refusal> podeAlterarCabecalho(const QString& tipo) const;
    // A percent typed for a discount or an increase: 0 to 99.
    static bool percentualValido(double v) { return v >= 0 && v <= 99; }

private:
    const OficinaTela& tela_;
};

// What a line moves when it is written or deleted: its product's stock (in
// the product's unit, by the relation of the line's unit) and its serial.
struct TOficinaDb::Movimento {
    QString codigo, empresa;
    double quantidade = 0;   // as the line moves it (negative: back into stock)
    bool estoque = false;    // a product or raw material of an order
    int casas = 2;
    QString serialSai;       // the serial leaving `serie`
    QString serialVolta;     // the serial coming back
    void addTo(QJsonArray& moves, std::vector<data::RowInsert>& inserts) const;
};

} // namespace workshop::internal
