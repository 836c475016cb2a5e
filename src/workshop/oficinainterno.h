#pragma once
// The workshop's rules that answer a refusal, and what a line moves.
#include "workshop/oficinadb.h"
#include "shell/components/refusal.h"
#include "shell/routines/conversions.h"
#include <QJsonArray>
#include <optional>
#include <vector>

namespace workshop::internal {

// A column of a row read as values, as text and as a number.
inline QString txt(const data::RowValues& r, const QString& key)
{
    const QJsonValue v = r.value(key.toUpper());
    return v.isDouble() ? shell::FormatGeneral(v.toDouble()) : v.toString();
}

inline double num(const data::RowValues& r, const QString& key)
{
    const QJsonValue v = r.value(key.toUpper());
    return v.isDouble() ? v.toDouble() : shell::ParseFloatText(v.toString());
}

// An amount cut to the configured decimals.
inline double T(double v) { return shell::TruncateToDecimals(v); }

// Only products and raw materials hold stock for the item rules.
inline bool holdsStock(const QString& tipoProduto)
{
    return tipoProduto == QStringLiteral("Produto") || tipoProduto == QStringLiteral("Matéria Prima");
}

// The checks of a workshop document: each answers its refusal (the text
// after the user's nickname) or nothing.
class OficinaRules {
public:
    explicit OficinaRules(const OficinaTela& tela) : tela_(tela) {}
    // Whether the user may change a header (or a line) of the kind `tipo`.
    std::optional<shell::Refusal> podeAlterarCabecalho(const QString& tipo) const;
    // A percent typed for a discount or an increase: 0 to 99.
    static bool percentualValido(double v) { return v >= 0 && v <= 99; }
    // A line's surcharge on each unit, the value the coupon sells it by: its
    // percent of the price, cut to the configured decimals as the line's
    // total is.
    static double acrescimoPorUnidade(double preco, double percentual) { return T(percentual / 100 * preco); }
    // A line's discount on each unit, to the cent, as the coupon takes it:
    // its percent of the price with the surcharge.
    static double descontoPorUnidade(double precoComAcrescimo, double percentual)
    {
        return shell::RoundByPrecision(2, precoComAcrescimo * percentual / 100);
    }
    // What a line comes to, as the coupon prints its item: the units at
    // their price with the surcharge, cut to the decimals, less the units'
    // discount to the cent (1,00 less 12,4 % is 0,88).
    static double totalDaLinha(double qtde, double precoComAcrescimo, double descontoUnidade)
    {
        return shell::RoundByPrecision(2, T(qtde * precoComAcrescimo) - shell::RoundByPrecision(2, descontoUnidade * qtde));
    }
    // What a line's mechanic earns: the line's percent of its amount.
    static double comissaoDaLinha(double total, double percentual) { return total * percentual / 100; }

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
