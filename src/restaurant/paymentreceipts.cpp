// The raw layouts printed after a restaurant payment, and the entry ticket
// on the MP-2100 TH's library.
#include "restaurant/paymentreceipts.h"
#include "restaurant/kitchentickets.h"
#include "platform/devices/mp2032/mp2032.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include <QDir>
#include <cmath>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

using namespace controlByte;
using shell::rawtext::blanks;

// Builds the texts of a paid sale's receipt, tickets and counter voucher as lists of lines, which
// the payment screen then sends to a printer. The payment receipt has a raw and a page layout that
// share their header and footer helpers. Vouchers and entry tickets come from one routine,
// repeated for each whole unit sold. The MP-2100 path is the exception: it returns no lines but
// drives the printer library call by call, so its order of calls matters. Nothing is kept between
// calls; the only shared data are the constant rules, box edges and width codes below.
const QString kReceiptDashes = shell::rawtext::rule(48);
// The edges are 49 characters wide, 47 between two end characters, so text set between bars must
// be exactly 47 long to meet them.
const QString kReceiptBoxTop = u" "_s + QString(47, u'_') + u" "_s;
const QString kReceiptBoxBottom = u"|"_s + QString(47, u'_') + u"|"_s;
const QString kReceiptBig = ESC + SI + ESC + SO;  // condensed and double width
// Ends what kReceiptBig began: DC2 cancels condensed, DC4 cancels double width. A line that opens
// with the one must close with the other, or the following lines keep the large type.
const QString kReceiptNormal = DC2 + DC4;

QString receiptMoney(double v) { return shell::FormatNumberText(v, 2); }
QString receiptPlain(const QString& text) { return shell::RemoveAccents(text); }

// The loop bound is inclusive: a count of 0 still gives one line, and only a negative count gives
// none.
void receiptFeed(QStringList& out, int count)
{
    for (int i = 0; i <= count; ++i)
        out << u" "_s;
}

// The tip, change and voucher blocks under the payments: dashes alone when
// none of them is there.
void receiptFooter(QStringList& out, const ReceiptFooter& f)
{
    // The tip arrives as text, so it is parsed only for this test and printed as it was typed; an
    // empty or zero tip leaves a single rule.
    if (shell::ParseFloatText(f.repique) > 0)
        out << kReceiptDashes << u"Repique:"_s + f.repique << kReceiptDashes;
    else
        out << kReceiptDashes;
    // Each further block brings its own rule above and below. With no tip and 5,00 of change the
    // footer is rule, rule, change, rule.
    if (f.troco > 0)
        out << kReceiptDashes << u"Troco:"_s + receiptMoney(f.troco) << kReceiptDashes;
    if (f.contraVale > 0)
        out << kReceiptDashes << u"Contra Vale:"_s + receiptMoney(f.contraVale) << kReceiptDashes;
}

QStringList receiptHeaderLines(const ReceiptHeader& h, bool raw)
{
    // For the page printer both codes become empty strings, so one set of lines serves both
    // layouts. In the raw one the DC4 after the table number ends the double width before the
    // waiter's name.
    const QString dc4 = raw ? DC4 : QString(), so = raw ? SO : QString();
    return {dc4 + u"Data    :"_s + h.date + u"  Hora : "_s + h.time,
            so + u"Mesa:"_s + h.mesa + dc4 + u"        Garcom:"_s + receiptPlain(h.garcom).left(18),
            u"Operador:"_s + receiptPlain(h.operador).trimmed().left(43),
            u"Numero Venda:"_s + h.numero,
            u"Total da Mesa :"_s + h.total};
}

} // namespace

QStringList paymentReceiptLines(const ReceiptHeader& h, const std::vector<ReceiptPayment>& payments, const ReceiptFooter& f,
                                int topLines, int bottomLines)
{
    QStringList out;
    receiptFeed(out, topLines);
    out << SI + u" "_s << kReceiptDashes << receiptHeaderLines(h, true) << kReceiptDashes;
    out << u"Forma de Pagamento                 R$ Valor     "_s << kReceiptDashes;
    for (const ReceiptPayment& p : payments) {
        const QString name = receiptPlain(p.forma);
        // Pads the form's name to 30 columns: "Dinheiro" has 8 letters, so 22 blanks and one space
        // put its amount at column 32. DC4 takes no column.
        out << DC4 + name + blanks(30 - int(name.trimmed().length())) + u" "_s + receiptMoney(p.valor);
    }
    receiptFooter(out, f);
    receiptFeed(out, bottomLines);
    return out;
}

QStringList paymentReceiptPageLines(const ReceiptHeader& h, const std::vector<ReceiptPayment>& payments,
                                    const ReceiptFooter& f)
{
    QStringList out;
    out << kReceiptDashes << receiptHeaderLines(h, false) << kReceiptDashes;
    out << u"Forma de Pagamento                 R$ Valor     "_s << kReceiptDashes << QString();
    for (const ReceiptPayment& p : payments) {
        const QString name = receiptPlain(p.forma);
        // The name column is 20 wide here and no control byte is added: after "Dinheiro" come 12
        // blanks and a space.
        out << name + blanks(20 - int(name.length())) + u" "_s + receiptMoney(p.valor);
    }
    out << QString();
    receiptFooter(out, f);
    out << QString() << QString();
    return out;
}

int ticketUnits(double qtde)
{
    // The tolerance absorbs floating-point noise: 3.0000000001 counts as 3, while 1.5, zero and
    // negative quantities give 0 and so print no ticket.
    if (qtde <= 0 || std::abs(qtde - std::round(qtde)) > 1e-9)
        return 0;
    return int(std::lround(qtde));
}

namespace {

// A voucher and an entry ticket share their frame: the company, the sale
// and its moment boxed, the title, the description; the entry ticket adds
// its two free lines.
QStringList counterTicketLines(const CounterTicketHeader& h, const std::vector<TicketLine>& lines, int topLines,
                               int bottomLines, bool entry)
{
    // Every unit gets a complete ticket with its own feeds, all in one list. When no line has a
    // whole quantity the list comes back empty.
    QStringList out;
    for (const TicketLine& l : lines)
        for (int unit = 0; unit < ticketUnits(l.qtde); ++unit) {
            receiptFeed(out, topLines);
            out << u" "_s;
            out << u" "_s + kReceiptBig + receiptPlain(h.empresa).left(30) + kReceiptNormal;
            out << (entry ? kReceiptBoxBottom : kReceiptBoxTop);
            out << u"|    "_s + h.numero + u" - "_s + h.momento + u"          |"_s;
            out << kReceiptBoxBottom;
            out << (entry ? u"             "_s + kReceiptBig + u"I N G R E S S O"_s : u"          "_s + kReceiptBig + u"V A L E"_s)
                       + kReceiptNormal;
            out << blanks(50);
            out << u" "_s + kReceiptBig + receiptPlain(l.descricao).left(30) + kReceiptNormal;
            out << kReceiptBoxTop;
            // Each free line is cut to 47 and then padded to 47, so that the right bar stays in
            // place whether the text is empty or too long.
            if (entry)
                out << u"|"_s + h.fiscal01.left(47).leftJustified(47) + u"|"_s << u"|"_s + h.fiscal02.left(47).leftJustified(47) + u"|"_s
                    << kReceiptBoxBottom;
            out << kReceiptBoxBottom;
            receiptFeed(out, bottomLines);
        }
    return out;
}

} // namespace

QStringList productVoucherLines(const CounterTicketHeader& h, const std::vector<TicketLine>& lines, int topLines,
                                int bottomLines)
{
    return counterTicketLines(h, lines, topLines, bottomLines, false);
}

QStringList entryTicketLines(const CounterTicketHeader& h, const std::vector<TicketLine>& lines, int topLines,
                             int bottomLines)
{
    return counterTicketLines(h, lines, topLines, bottomLines, true);
}

bool printEntryTicketsMp2100(const Mp2100Ticket& t, const std::vector<TicketLine>& lines)
{
    namespace lib = devices::mp2032;
    bool accepted = true;
    // A return of 0 is taken as the model being refused. It only sets the result and warns the
    // operator; the run goes on to open the port.
    if (lib::ConfiguraModeloImpressora(0) == 0) {
        accepted = false;
        ui::ShowMessageBox(shell::withNickname(u"ocorreu erro ao tentar imprimir !!!"_s), u"Operação Incorreta"_s, u"ERRO"_s, 0,
                           ui::clRed);
    }
    // The port is closed before it is opened, and closed again after the last ticket. Any early
    // return added between the two must close it as well.
    lib::FechaPorta();
    lib::IniciaPorta(t.port);
    // Text sent through the library carries its own line end, unlike the raw layouts, where each
    // list entry is a line.
    const QString dashes = QString(59, u'-') + u"\r\n"_s;
    const QString feed = u" \r\n"_s;
    const auto plainLine = [](const QString& text) { lib::FormataTX(text, 1, 0, 0, 0, 0); };
    for (const TicketLine& l : lines)
        for (int unit = 0; unit < ticketUnits(l.qtde); ++unit) {
            // Inclusive like receiptFeed, so topLines of 3 feeds four lines; the bottom loop
            // counts the same way.
            for (int i = 0; i <= t.topLines; ++i)
                plainLine(feed);
            lib::ImprimeBmpEspecial(QDir(t.bmpFolder).filePath(u"logotipo.bmp"_s), 40, 50, 0);
            lib::FormataTX(receiptPlain(t.header.empresa) + u"\r\n"_s, 3, 0, 0, 1, 1);
            for (const QString& a : t.address)
                plainLine(receiptPlain(a) + u"\r\n"_s);
            plainLine(dashes);
            lib::FormataTX(t.header.numero + u" "_s + t.header.momento + u"\r\n"_s, 3, 0, 0, 0, 0);
            plainLine(dashes);
            lib::FormataTX(u"   I N G R E S S O\r\n"_s, 3, 0, 0, 1, 1);
            plainLine(dashes);
            plainLine(feed);
            lib::FormataTX(receiptPlain(l.descricao) + u"\r\n"_s, 3, 0, 0, 1, 1);
            plainLine(feed);
            lib::ConfiguraCodigoBarras(90, 1, 0, 1, 0);
            lib::ImprimeCodigoBarrasCODE39(u"012457875"_s);
            for (const QString& s : {feed, dashes, feed, feed, dashes})
                plainLine(s);
            lib::ImprimeBmpEspecial(QDir(t.bmpFolder).filePath(u"logoingresso.bmp"_s), -1, -1, 0);
            for (int i = 0; i <= t.bottomLines; ++i)
                plainLine(feed);
            // The cut waits for the paper; the library's call returns when it is done.
            lib::AcionaGuilhotina(1);
        }
    lib::FechaPorta();
    return accepted;
}

QStringList counterVoucherLines(const VoucherHeader& h, double amount, int topLines, int bottomLines)
{
    QStringList out;
    receiptFeed(out, topLines);
    // Leaves condensed and double width before the company name, whose line sets and ends its own
    // large type.
    out << SI + u" "_s << DC2 + DC4;
    out << kReceiptBig + receiptPlain(h.empresa).left(25) + kReceiptNormal;
    // An address line is cut to 48 before being centred in 48, the width of the rules around it.
    for (const QString& a : h.address)
        out << shell::rawtext::centred(receiptPlain(a).left(48), 48);
    out << kReceiptDashes;
    out << DC4 + u"Data    :"_s + h.date + u"  Hora : "_s + h.time;
    out << u"Operador:"_s + receiptPlain(h.operador).trimmed().left(43);
    out << u"Numero Venda:"_s + h.numero;
    out << kReceiptDashes;
    out << SO + u"  Contra Vale R$ "_s + receiptMoney(amount);
    // The amount's line turns double width on with SO and does not end it, so DC4 must come before
    // this rule.
    out << DC4 + kReceiptDashes;
    receiptFeed(out, bottomLines);
    return out;
}

} // namespace restaurant::internal
