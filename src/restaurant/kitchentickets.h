#pragma once
// Kitchen and bar tickets: the items of a sale not yet sent go, grouped by
// the printer of their preparation place, one raw ticket per printer, and
// are marked sent ("C" in `converte`) once their ticket printed. Also the
// ticket of one item as it is posted.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace restaurant::internal {

class TRuzavirDb;

// The lines whose ticket printed, by recno, marked sent ("C" in `converte`):
// a change of the sale's lines, posted by the sale's kind.
void markLinesSent(shell::HubContext& hub, const QStringList& recnos);

// The control bytes of the raw tickets and bills.
namespace controlByte {
inline const QString SO = QString(QChar(0x0E));   // double width for the rest of the line
inline const QString SI = QString(QChar(0x0F));   // condensed
inline const QString DC2 = QString(QChar(0x12));  // condensed off
inline const QString DC4 = QString(QChar(0x14));  // double width off
inline const QString ESC = QString(QChar(0x1B));
} // namespace controlByte

// The kitchen note of a line's long text: what follows its first "{" (at
// most 500 characters), without "}", trimmed; empty without "{".
QString kitchenNote(const QString& detalhada);
// A long text carrying a kitchen note: "X-SALADA { sem cebola }"; without
// a note, the description alone.
QString withKitchenNote(const QString& descricao, const QString& note);
// The kitchen note of the sale's line `recno` written in its long text: a
// change of the sale's lines, posted by the sale's kind. Empty when written,
// else the refusal to show.
QString writeKitchenNote(shell::HubContext& hub, const QString& recno, const QString& numero, const QString& descricao,
                         const QString& note);

// ------------------------------------------------------------ layouts

struct TicketHeader {
    bool reprint = false;
    bool delivery = false;   // the front screen on its delivery page
    QString mesa, numero, setor, garcom, date, time, operador;
};
struct TicketItem {
    QString qtde;            // the quantity column as printed
    QString descricao, note;
};
// The slice lines of the pizzas among a sale's lines (`lines`: its columns
// recno, qtde and lote), by recno: the master line the slice hangs on, its
// share as slices of the pizza ("5/8") and the line that names the pizza.
struct PizzaSlice {
    QString master, share, pizza;
};
struct PizzaTicketLines {
    QHash<QString, PizzaSlice> slices;
};
PizzaTicketLines pizzaTicketLines(db::Query& lines);

// The layouts of the front screen's road, chosen by the paper kind of the
// workstation (`PreContaPapel`, case ignored): "PROCOMP" the page printer,
// "LX 300" the condensed raw one, any other the 48-column raw one.
enum class TicketLayout { Raw, Lx300, Page };
TicketLayout ticketLayoutOf(const QString& paper);
// The ticket of a group on the front screen's road: Raw (48 columns,
// SO/DC2/DC4), Lx300 (SI before each line), or Page: the plain lines drawn
// on a page printer (no control bytes, no top lines, the footer six blank
// lines).
QStringList groupTicket(const TicketHeader& h, const std::vector<TicketItem>& items, TicketLayout layout, int topLines,
                        int footerLines);
// Prints a Page ticket on a page printer: Courier 6 points bold, a line every
// 15 printer dots (150 to the inch) from the top, 10 dots in from the left;
// the document's first page stays empty and the ticket is on its second, as
// the shops' page printers feed. False when nothing was printed.
bool printPageTicket(const QString& printer, const QStringList& lines);
// The quantity column of the front screen's road: the plain number cut and
// padded to 4; with `fractions`, below 1 the fraction itself ("1/2").
QString ticketQuantity(double qtde, bool fractions);

// The ticket of one item as it is posted: `paper` chooses the layout
// ("LX 300", "PROCOMP DOS", else the generic one; case ignored).
QStringList itemTicket(const TicketHeader& h, const TicketItem& item, const QString& waiter, const QString& paper,
                       int topLines, int footerLines);

// ------------------------------------------------------------ the roads

struct KitchenRun {
    QString tipo;            // "Salao", "Delivery", "Fast", "Reimpressao"
    QString mesa, numero;    // numero empty: the table's open sale
    bool delivery = false;
    int topLines = 0, footerLines = 0;
};
// The front screen's road: the items not yet sent, a ticket per printer
// (names compared whole, case ignored); a group whose printer is gone is
// left unsent. Answers the tickets printed.
int CriaGrupoImpressao(TRuzavirDb& db, const KitchenRun& run);

// The terminals' ticket of a waiter's group: "PROCOMP"/"PROCOMP DOS" gives the
// 40 columns without control bytes, "LX 300" the condensed one, any other
// the 48 columns (case ignored).
QStringList terminalTicket(const TicketHeader& h, const std::vector<TicketItem>& items, const QString& paper, int topLines,
                           int footerLines);
// The terminals' road: the table's unsent items, one ticket per waiter and
// printer; a printer not installed is named and its items stay unsent for
// the next run, the other groups print. Answers the tickets printed.
int ImprimirProdutoTerminal(TRuzavirDb& db, const QString& mesa, const QString& empresa, int topLines = 0, int footerLines = 0);

// The blank lines the shop sets above and below a printed ticket
// (Configuração › Ruzavir), fewer than one taken as three.
struct TicketMargins {
    int top = 3, bottom = 3;
};
TicketMargins configuredTicketMargins(shell::HubContext& hub);

// The notice that stops the preparation of a cancelled item: the table and
// the product, no quantity nor waiter.
QStringList kitchenCancelNotice(const QString& mesa, const QString& descricao, int topLines, int footerLines);
// Sends the notice to the product's printer: its local printer when
// installed, else its network name as it stands, and the default printer
// when the product names none. False (nothing printed) for a product not
// found, or one whose local printer is missing with no network name.
bool CancelarProdutoCozinhaTerminal(TRuzavirDb& db, const QString& mesa, const QString& codigo, int topLines = 0,
                                    int footerLines = 0);

} // namespace restaurant::internal
