#pragma once
// What the restaurant prints on its non-fiscal printer once a sale is paid:
// the payment receipt (raw roll layout, or the "Procomp" page printer), the
// counter's tickets (a product voucher "V A L E" or an entry ticket
// "I N G R E S S O" per unit sold; the entry ticket also on the MP-2100 TH
// through its roll library, with its logos and a Code 39 barcode) and the
// counter voucher ("Contra Vale") given instead of change.
#include <QString>
#include <QStringList>
#include <vector>

namespace restaurant::internal {

struct ReceiptHeader {
    QString mesa, garcom, operador, numero, total;  // total: already formatted
    QString date, time;
};
struct ReceiptPayment {
    QString forma;
    double valor = 0;  // grossed up by the form's administration fee
};
struct ReceiptFooter {
    QString repique;        // the tip as typed
    double troco = 0, contraVale = 0;
};
// The receipt's raw lines, top and bottom blank lines included (each count + 1).
QStringList paymentReceiptLines(const ReceiptHeader& h, const std::vector<ReceiptPayment>& payments, const ReceiptFooter& f,
                                int topLines, int bottomLines);
// The same receipt for the page printer ("Procomp"): plain lines, no
// blank feed.
QStringList paymentReceiptPageLines(const ReceiptHeader& h, const std::vector<ReceiptPayment>& payments,
                                    const ReceiptFooter& f);

// A sold line as the counter tickets read it.
struct TicketLine {
    QString descricao;
    double qtde = 0;
};
// Units of a line: its whole quantity; a quantity with decimals prints none.
int ticketUnits(double qtde);
struct CounterTicketHeader {
    QString empresa, numero, momento;  // company name, sale number, working date-time
    QString fiscal01, fiscal02;        // the entry ticket's two free lines
};
// One document of vouchers ("V A L E"), or of raw entry tickets, one per unit.
QStringList productVoucherLines(const CounterTicketHeader& h, const std::vector<TicketLine>& lines, int topLines,
                                int bottomLines);
QStringList entryTicketLines(const CounterTicketHeader& h, const std::vector<TicketLine>& lines, int topLines,
                             int bottomLines);

// The entry tickets on the MP-2100 TH through its library, on `port`;
// `bmpFolder` holds "logotipo.bmp" and "logoingresso.bmp"; `address` the
// company's two address lines. False when the library refused the model
// (after the operator was told), the tickets being printed all the same.
struct Mp2100Ticket {
    CounterTicketHeader header;
    QStringList address;
    QString port, bmpFolder;
    int topLines = 3, bottomLines = 3;
};
bool printEntryTicketsMp2100(const Mp2100Ticket& t, const std::vector<TicketLine>& lines);

// The counter voucher given in place of change.
struct VoucherHeader {
    QString empresa, operador, numero, date, time;
    QStringList address;  // the company's two address lines
};
QStringList counterVoucherLines(const VoucherHeader& h, double amount, int topLines, int bottomLines);

} // namespace restaurant::internal
