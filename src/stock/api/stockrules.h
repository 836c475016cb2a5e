#pragma once
// The stock rules that postings of other areas call: a document line taken
// back into stock, a movement line counted in its product's balance, and the
// raw materials of kit products leaving stock.
#include "data/record.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace shell {
class HubContext;
}

namespace stock {

// The staff row the raw materials' exits are made out to: kept for those
// exits, no person to list among waiters or sellers.
QString rawMaterialExitStaff();

// What a line is told when its unit is not on the unit table, or holds
// there another unit than its product's: the unit, and where to relate it.
QString unitNotRegisteredText(const QString& unit);
QString unitConflictText(const QString& unit, const QString& related, const QString& productUnit);

class StockRules {
public:
    explicit StockRules(shell::HubContext& hub) : hub_(hub) {}

    // Gives a document line's quantity back to stock and releases its
    // product's serials on the document, in one transaction (the caller's
    // when there is one). True when nothing failed (an unknown line changes
    // nothing and is no failure).
    bool DevolverEstoque(const QString& tabela, const QString& recno) const;

    // Adds (entry kinds "27BZF") or subtracts one movement line, in its own
    // unit, to a product's stock balance by a relative update; an unknown
    // product or unit changes nothing.
    void ContarEstoque(const QString& company, const QString& code, const QString& quantity, const QString& unit,
                       const QString& kind) const;

    // The raw materials of a sale's kit products leave stock as internal
    // exits, one document per sale line that moved stock (a returned or
    // cancelled line takes none), written in one posting: all of them or,
    // when one fails, none; false then (the reason left in the data
    // module's lastWriteError).
    // The till's issue after a sale (`tillSale`) keeps the sale's number in
    // the exit's Placa, names the operator and prices the lines at purchase
    // price; the stock report's issue marks the sale line in Placa.
    // `drawn`, when given, holds the exit numbers drawn before the caller's
    // transaction (NumerosMateriaPrima), taken in order.
    bool BaixaMateriaPrima(const QString& numero, const QString& empresa, const QString& data, bool tillSale = false,
                           QStringList* drawn = nullptr) const;
    // The exit numbers the raw materials of a sale's lines (company and code
    // of each, in line order) will take, drawn now: one per line whose
    // product has raw materials. Empty when none has; throws db::Error when
    // a number cannot be drawn.
    QStringList NumerosMateriaPrima(const QList<std::pair<QString, QString>>& lines) const;
    // The same exits laid out for a posting that writes them with the sale
    // (the till's): one "SI" record per line whose product has raw
    // materials, its number taken from `drawn` in order (drawn now when
    // none is left), the exits' party and seller made with the first. The
    // recipes and the materials are read now; throws db::Error when they
    // cannot be, or when no number can be drawn.
    struct RecipeLine {
        QString recno, empresa, codigo, descricao;
        double qtde = 0;
    };
    std::vector<data::DocumentRecord> rawMaterialExits(const QString& numero, const QString& empresa, const QString& data,
                                                       const std::vector<RecipeLine>& lines, bool tillSale,
                                                       QStringList drawn) const;

private:
    shell::HubContext& hub_;
};

} // namespace stock
