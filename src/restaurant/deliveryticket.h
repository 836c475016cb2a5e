#pragma once
// The delivery ticket the moto-boy carries: the restaurant, the customer's
// name, phones and address, the moto-boy, the items with their prices, the
// total to pay, the payments and the change to take along. Raw text of 48
// columns, for the roll printers ("DC4" resets) or the "Lx 300" ("SI").
#include <QString>
#include <QStringList>
#include <vector>

namespace restaurant::internal {

struct DeliveryCustomer {
    QString fantasia, foneResidencial, foneComercial, endereco, enderecoCob, bairro, referencia, historico;
};
struct DeliveryItem {
    QString descricao;   // the name printed (a pizza's master line: its sub-group, when set)
    QString qtde;        // the quantity as the field reads
    double precoVenda = 0, total = 0;
    QString detalhada;   // the long text, with its kitchen note after "{"
};
struct DeliveryPayment {
    double valor = 0;
    QString forma;
};
struct DeliveryTicket {
    QString paper;                       // "Lx 300" or any other
    QString empresa;
    QStringList address;                 // the company's two address lines
    DeliveryCustomer customer;
    QString motoboy, date, time, operador, numero;
    int minutesNow = 0, tempoEntrega = 0;  // the forecast: none when tempoEntrega is not above 0
    std::vector<DeliveryItem> items;
    double total = 0;
    int decimals = 2;
    std::vector<DeliveryPayment> cashRows;  // the cash book's rows of the order
    QString forma1, forma2;              // the panel's
    double valor1 = 0, valor2 = 0, troco = 0;
    double storedChange = 0;             // the sale's ICMSFRETE
    bool maiorValorPizza = false, fracaoPizza = false;
    QStringList messages;                // Fiscal01 to Fiscal03
    int copies = 1;
    int topLines = 3, bottomLines = 3;
};

// A slice's quantity as a fraction ("1/4") where it is one, else as given.
QString sliceQuantityText(const QString& qtde, bool fractions);
// The arrival forecast "hh:mm" of `minutes` after `minutesNow`, on the clock
// (past midnight it starts again at 00:00).
QString arrivalForecast(int minutesNow, int minutes);
// The ticket's lines for copy `copy` (from 1).
QStringList deliveryTicketLines(const DeliveryTicket& t, int copy);

} // namespace restaurant::internal
