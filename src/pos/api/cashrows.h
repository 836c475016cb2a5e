#pragma once
// The cash-book (`caixa`) rows a till sale writes the same way at every
// counter.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace pos {

// The document suffix of the change handed back (the sale's number, then it).
inline const QString changeSuffix = QStringLiteral("-T0");
// The document suffix of a payment's slot or instalment `n`, its number
// `width` digits wide: "-F01" (the ledger, the shop's cash book), "-F1"
// (the rental's cash book), "-F00" (the restaurant's tip and its cash).
inline QString slotSuffix(int n, int width = 2)
{
    return QStringLiteral("-F") + QString::number(n).rightJustified(width, QLatin1Char('0'));
}

// The change handed back when the customer paid with cash beside another
// form: the cash tendered is booked whole in its own row and this row takes
// the change off it.
struct ChangeGiven {
    QString till;        // the till's number
    QString company;
    QString saleNumber;  // the document is the number and `changeSuffix`
    QString operador;
    QJsonValue day;      // the working date, yyyy-MM-dd (null when unknown)
    QString moment;      // yyyy-MM-dd HH:mm:ss
    double change = 0;   // positive; the row holds it negative
};
QJsonObject changeRow(const ChangeGiven& given);

// One cash-book row of a till sale's payment slot.
struct CashRow {
    QString till;
    QString kind;        // what was sold: "PRODUTO", "VALE TROCA"
    QJsonValue day;      // the working date, yyyy-MM-dd (null when unknown)
    QString company, customer;
    QString document;    // the sale's number and the slot's suffix
    double value = 0;
    QString operador;
    QString moment;      // yyyy-MM-dd HH:mm:ss
    QString form, seller;
    double discount = 0; // the sale's discount
};
QJsonObject cashRow(const CashRow& row);

} // namespace pos
