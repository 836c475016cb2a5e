// Kitchen and bar tickets of the front screen and of the posted item.
#include "restaurant/kitchentickets.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "data/record.h"
#include "restaurant/orderrules.h"
#include "restaurant/restaurant_api.h"
#include "restaurant/ruzavirdb.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include "platform/ui/messagebox.h"

using namespace Qt::StringLiterals;

namespace restaurant::internal {

// Sets `converte` to "C" on the given sale lines. Both printing runs below pass over lines so
// marked, so this belongs after a ticket has printed: marking earlier would lose the items of a
// failed print. An empty list writes nothing.
void markLinesSent(shell::HubContext& hub, const QStringList& recnos)
{
    if (recnos.isEmpty())
        return;
    // One record collects the changes of all the lines, so a ticket's lines go out in a single
    // post.
    data::DocumentRecord r = saleRecord();
    for (const QString& recno : recnos)
        r.changes.push_back({.table = u"vendadet"_s, .key = {{u"recno"_s, recno}}, .set = {{u"converte"_s, u"C"_s}}});
    data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = u"Impressão Ruzavir"_s});
}

namespace {

using namespace controlByte;
QString dashes(int n = 48) { return shell::rawtext::rule(n); }
QString plain(const QString& t) { return shell::RemoveAccents(t); }

// Adds `count` + 1 lines, because the loop includes `count` itself: 3 gives four lines and 0 gives
// one. Only a negative count gives none. Each line holds a space, not an empty string.
void blankLines(QStringList& out, int count)
{
    for (int i = 0; i <= count && count >= 0; ++i)
        out << u" "_s;
}

// The note in pieces of 24, a piece left out when it begins with a blank.
void notePieces(QStringList& out, const QString& lead, const QString& note)
{
    // Six pieces of 24 cover the first 144 characters; whatever follows is not printed. A note of
    // 30 characters gives a piece of 24 and one of 6, and the empty pieces after them are dropped.
    for (int i = 0; i < 6; ++i) {
        const QString piece = note.mid(24 * i, 24);
        if (!piece.isEmpty() && piece.at(0) != u' ')
            out << lead + piece;
    }
}

} // namespace

// Reads back what withKitchenNote wrote: the text after the first "{", at most 500 characters,
// with the closing braces removed and the ends trimmed. "PIZZA { sem cebola }" gives "sem cebola";
// a text without "{" gives an empty note.
QString kitchenNote(const QString& detalhada)
{
    const qsizetype at = detalhada.indexOf(u'{');
    if (at < 0)
        return {};
    return detalhada.mid(at + 1, 500).remove(u'}').trimmed();
}

// A blank note leaves the description without braces, so that kitchenNote finds no note in it
// later.
QString withKitchenNote(const QString& descricao, const QString& note)
{
    return note.trimmed().isEmpty() ? descricao : descricao + u" { "_s + note + u" }"_s;
}

// Replaces the whole `DETALHADA` of one line with the description and the new note, so an earlier
// note is overwritten and a blank one erases it. Returns an empty string on success and the
// message to show on failure.
QString writeKitchenNote(shell::HubContext& hub, const QString& recno, const QString& numero, const QString& descricao,
                         const QString& note)
{
    data::LineRecord r;
    r.table = u"vendadet"_s;
    r.recno = recno;
    r.row = {{u"DETALHADA"_s, withKitchenNote(descricao, note)}};
    if (data::post(data::moduleOf(hub), saleKind(), r, nullptr, {.audit = u"Restaurante"_s, .subject = numero}))
        return {};
    return u"não foi possível gravar a Observação: "_s + data::moduleOf(hub).lastWriteError;
}

// Gives the quantity in at most four characters. Whole and larger quantities are padded, 2
// becoming "2" and three blanks, so the descriptions line up. A quantity below 1 goes through
// `QuantidadeFracionada` when fractions are on, and is then cut but not padded.
QString ticketQuantity(double qtde, bool fractions)
{
    if (fractions && qtde < 1)
        return QuantidadeFracionada(qtde).left(4);
    const QString q = shell::FormatGeneral(qtde).left(4);
    return q + shell::rawtext::blanks(4 - q.length());
}

// Works out how each pizza flavour prints, keyed by the line's recno. It needs the shares of a
// pizza together, so it first groups the lines by `lote` and only then looks for the slice count.
// The query is left at its end; a caller that reads it again must start with `first()`.
PizzaTicketLines pizzaTicketLines(db::Query& lines)
{
    // The shares of each pizza, by its master's recno.
    QHash<QString, std::vector<std::pair<QString, double>>> byMaster;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString lote = lines.textOf(u"lote"_s).trimmed();
        if (!lote.isEmpty() && lote != PizzaMaster)
            byMaster[lote].push_back({lines.textOf(u"recno"_s), lines.numberOf(u"qtde"_s)});
    }
    PizzaTicketLines out;
    for (auto it = byMaster.constBegin(); it != byMaster.constEnd(); ++it) {
        // The fewest slices every share is a whole number of, the shares
        // adding up to them: a share is cut to the configured decimals
        // (5/8 is 0,62, the last flavour taking the rest), so each may miss
        // its slices by a hundredth of the pizza.
        int slices = 0;
        // With shares 0.62 and 0.38, the counts 1 to 7 fail. At 8 they give 4.96 and 3.04, which
        // round to 5 and 3, each 0.04 off against a tolerance of 0.0808, and add up to 8. The
        // lines then print as "5/8" and "3/8".
        for (int n = 1; n <= 24 && !slices; ++n) {
            bool whole = true;
            long sum = 0;
            for (const auto& [recno, share] : it.value()) {
                const long taken = std::lround(share * n);
                // The tolerance grows with `n` because the error of a share is multiplied along
                // with it. At least one slice is required: otherwise shares of 0.99 and 0.01 would
                // pass at `n` = 1 and the small one would print as "0/1".
                whole = whole && taken >= 1 && std::abs(share * n - double(taken)) < 0.0101 * n;
                sum += taken;
            }
            // The rounded slices must also fill the pizza. A lone share of 0.5 rounds cleanly to 1
            // at `n` = 2, but 1 is not 2, so no count is accepted.
            if (whole && sum == n)
                slices = n;
        }
        for (const auto& [recno, share] : it.value()) {
            PizzaSlice& s = out.slices[recno];
            s.master = it.key();
            // When no count up to 24 fits, the heading carries no number and the share prints as a
            // plain decimal instead of a fraction.
            s.pizza = slices ? u"PIZZA DE "_s + QString::number(slices) + u" FATIAS:"_s : u"PIZZA:"_s;
            s.share = slices ? QString::number(qRound(share * slices)) + u'/' + QString::number(slices) : shell::FormatGeneral(share);
        }
    }
    return out;
}

// Case and outer blanks do not matter, but the name must match whole. "PROCOMP DOS", an empty
// paper and unknown names all give `Raw`; itemTicket and terminalTicket test the paper name
// themselves and treat "PROCOMP DOS" separately.
TicketLayout ticketLayoutOf(const QString& paper)
{
    const QString kind = paper.trimmed().toUpper();
    return kind == u"PROCOMP"_s ? TicketLayout::Page : kind == u"LX 300"_s ? TicketLayout::Lx300 : TicketLayout::Raw;
}

// Builds the lines of one printer's ticket without printing them. The order is the optional
// reprint banner, the sale's heading, the items, and the closing rule with its paper feed. Blank
// quantities are not filled in here: `qtde` must arrive ready to print, as ticketQuantity or
// pizzaTicketLines made it.
QStringList groupTicket(const TicketHeader& h, const std::vector<TicketItem>& items, TicketLayout layout, int topLines,
                        int footerLines)
{
    // Lx300 puts SI in front of the lines and drops the trailing DC2 DC4; a
    // page printer takes no control byte at all.
    const bool lx300 = layout == TicketLayout::Lx300, page = layout == TicketLayout::Page;
    const QString rule = page ? dashes() : lx300 ? SI + dashes() : DC4 + dashes();
    const QString big = page ? QString() : lx300 ? SI + SO : SO;
    const QString so = page ? QString() : SO;
    const QString end = page || lx300 ? QString() : DC2 + DC4;
    // Accents go before the cut, so the nine characters are counted on the text that prints.
    const QString w9 = plain(h.garcom).left(9);
    QStringList out;
    if (!page)
        blankLines(out, topLines);
    if (h.reprint)
        out << rule << big + u"       REIMPRESSAO"_s;
    out << rule;
    if (h.delivery) {
        out << big + u"Pedido:"_s + h.numero + end << big + u"MotoBoy:"_s + w9 + end;
    } else {
        if (!h.setor.trimmed().isEmpty())
            out << big + u"Setor:"_s + h.setor;
        out << big + u"Mesa:"_s + h.mesa + u" Garcom:"_s + w9 + end << so + u"Pedido:"_s + h.numero;
    }
    out << big + u"Data :"_s + h.date << big + u"Hora :"_s + h.time;
    out << u"Operador:"_s + plain(h.operador).trimmed().left(43) << dashes();
    for (const TicketItem& i : items) {
        const QString d = plain(i.descricao);
        // The first 19 characters of the description share the line with the quantity and the next
        // 50 go on a second one. A description of 20 characters therefore puts a single character
        // on the second line.
        out << big + u" "_s + i.qtde + u" - "_s + d.left(19);
        if (d.length() >= 20)
            out << big + d.mid(19, 50);
        // An item without a note still takes a line here, which keeps it apart from the next item.
        out << (i.note.trimmed().isEmpty() ? u" "_s : big + i.note);
    }
    // The closing separator always prints.
    out << rule;
    // The page layout ends in exactly six blank lines, the number `PageTicket::paintPage` treats
    // as the feed; change both together. The other layouts follow `footerLines`, capped at 20,
    // which gives at most 21 lines.
    if (page)
        out << QStringList(6, u" "_s);
    else
        blankLines(out, std::min(footerLines, 20));
    return out;
}

namespace {

// Draws ready-made ticket lines on a page printer. The report has two pages: the first stays empty
// and the second takes the whole ticket, with no break to a further page however many lines there
// are.
class PageTicket : public print::PageReport {
public:
    PageTicket(const QString& printer, QStringList lines) : lines_(std::move(lines))
    {
        pageSize = print::paperSize(printer);
    }
    int pageCount() const override { return 2; }
    void paintPage(int page, QPainter& painter, const QRectF&) override
    {
        if (page == 0)
            return;
        // Positions are counted in dots of 1/150 inch. Fifteen dots a line make 2.54 mm, or ten
        // lines to the inch, and the left margin of ten dots is about 1.7 mm.
        constexpr double dot = 25.4 / 150;  // millimetres
        painter.save();
        // `unit` is the device's pixels per millimetre. Scaling by its inverse lets the font be
        // sized in pixels on a painter measured in millimetres: at 96 dpi a 6 point font is 8
        // pixels, and 8 / 3.78 gives about 2.1 mm. Positions are multiplied by `unit` below to
        // cancel the same scale.
        const double unit = (painter.device() ? painter.device()->logicalDpiY() : 96.0) / 25.4;
        painter.scale(1 / unit, 1 / unit);
        QFont font(u"Courier New"_s);
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSizeF(6);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // `drawText` places the baseline, so the ascent is added to keep the first line from
        // rising above the top edge. It is already in pixels and must not be multiplied by `unit`.
        const double ascent = QFontMetricsF(font, painter.device()).ascent();
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            // The blank feed at the end is drawn at the left edge.
            const double x = lines_.at(i).trimmed().isEmpty() && i + 6 >= lines_.size() ? 0 : 10 * dot;
            painter.drawText(QPointF(x * unit, i * 15 * dot * unit + ascent), lines_.at(i));
        }
        painter.restore();
    }

private:
    QStringList lines_;
};

} // namespace

// Returns the result of the print, on which CriaGrupoImpressao decides whether to mark the lines
// as sent.
bool printPageTicket(const QString& printer, const QStringList& lines)
{
    PageTicket ticket(printer.trimmed(), lines);
    return print::printReport(ticket, printer.trimmed());
}

// Lays out a ticket for a single item. Unlike groupTicket, it takes the waiter separately from the
// header, knows the 40-column "PROCOMP DOS" paper, and splits the note into pieces rather than
// printing it on one line.
QStringList itemTicket(const TicketHeader& h, const TicketItem& item, const QString& waiter, const QString& paper,
                       int topLines, int footerLines)
{
    const QString kind = paper.trimmed().toUpper();
    const bool lx = kind == u"LX 300"_s, procomp = kind == u"PROCOMP DOS"_s;
    const int width = procomp ? 40 : 48;
    const QString rule = (lx || procomp ? SI : DC4) + dashes(width);
    const QString big = lx || procomp ? SI + SO : SO;
    QStringList out;
    blankLines(out, topLines);
    out << rule;
    if (h.delivery) {
        // On a delivery only the "LX 300" paper prints `waiter`; the others print the name from
        // the header.
        out << big + u"Pedido:"_s + h.numero + u" MotoBoy:"_s + plain(lx ? waiter : h.garcom).left(9);
    } else {
        if (!h.setor.trimmed().isEmpty())
            out << big + u"Setor:"_s + h.setor;
        out << big + u"Mesa:"_s + h.mesa + u" Garcom:"_s + plain(waiter).left(procomp ? 20 : 9);
        out << big + u"Pedido:"_s + h.numero;
    }
    if (procomp)
        out << SI + u"Data: "_s + h.date + u"  Hora: "_s + h.time;
    else
        out << (lx ? SI : DC4) + u"Data    :"_s + h.date + u"  Hora : "_s + h.time;
    out << u"Operador:"_s + plain(h.operador).trimmed().left(43) << dashes(width);
    const QString d = plain(item.descricao);
    out << big + u" "_s + item.qtde.left(4) + u" - "_s + d.left(19);
    // On "LX 300" and "PROCOMP DOS" characters 20 to 24 alone decide whether the second line
    // prints, so a description padded with blanks adds no empty line. The other papers go by
    // length.
    if (lx || procomp ? !d.mid(19, 5).trimmed().isEmpty() : d.length() >= 20)
        out << big + d.mid(19, 50);
    if (!item.note.trimmed().isEmpty()) {
        out << u" "_s;
        notePieces(out, big, item.note);
    }
    out << rule;
    blankLines(out, footerLines);
    return out;
}

// Prints the unsent lines of a sale, one ticket per printer, and returns how many tickets printed.
// Lines are gathered with their printers into a scratch table, read back in printer order,
// grouped, printed and marked. It returns 0 when the sale has no lines or the scratch table cannot
// be created.
int CriaGrupoImpressao(TRuzavirDb& db, const KitchenRun& run)
{
    shell::HubContext& hub = db.hub();
    using namespace shell::cfg;
    const QString company = text(hub.settings, EmpresaPadrao);
    QString numero = run.numero, waiter;
    // Gives the first field of the first row, and an empty string both when the query fails and
    // when it finds nothing.
    const auto first = [&](db::Connection& c, const QString& sql) {
        db::Query q;
        return hub.sql().OpenQueryRetrying(q, c, sql, false) && !q.isEmpty() ? q.field(0).asString() : QString();
    };
    // A run given a sale number takes the waiter from the sale. A run given only a table finds the
    // number there, and its waiter stays empty until a line names one.
    if (!numero.isEmpty())
        waiter = first(hub.ZivaraRede, u"select vendedor from venda where numero="_s + db::quote(numero) + u" and empresa="_s
                                           + db::quote(company) + u" limit 1"_s);
    else
        numero = first(hub.ZivaraRede, u"select numerovenda from mesas where mesa="_s + db::quote(run.mesa) + u" limit 1"_s);
    db::Query lines;
    // `lote is null` has to be tested on its own, since in SQL a null compared with `<>` is not
    // true and ordinary lines would drop out. Lines already sent are read too, because the slice
    // count of a pizza needs all its shares.
    if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                     u"select descricao,converte,codigo,empresa,qtde,detalhada,vendedor,recno,lote from vendadet where numero="_s
                                         + db::quote(numero) + u" and (lote is null or lote<>"_s + db::quote(PizzaMaster)
                                         + u") and empresa="_s + db::quote(company) + u" order by recno"_s,
                                     true)
        || lines.isEmpty())
        return 0;

    // The work table of this run, in the scratch database.
    db::Query probe;
    hub.sql().OpenQueryRetrying(probe, hub.Tmp, u"select * from fimdia limit 0"_s, false);
    // The run type, the digits of the workstation's address and a random number padded to seven
    // digits (42 becomes "0000042") keep the tables of simultaneous runs apart.
    const QString table = run.tipo.trimmed() + shell::KeepDigits(text(hub.settings, IpLocal)).trimmed()
                          + QString::number(QRandomGenerator::global()->bounded(9999999)).rightJustified(7, u'0');
    // The name is joined unquoted into the statements below, and part of it comes from the caller,
    // so anything but a plain table name ends the run here.
    if (!db::isPlainTableName(table))
        return 0;
    hub.Tmp.execute(u"drop table if exists "_s + table);
    // Selecting no rows copies just the columns of `fimdia`, so the work table starts empty.
    if (!hub.Tmp.execute(u"create table "_s + table + u" ENGINE=MyISAM select * from fimdia limit 0,0"_s).ok)
        return 0;
    shell::Printers& printers = hub.printers();
    const bool fractions = isOn(hub, networkOption::fracaopizza);
    // A pizza's slice lines, by the master line they hang on: each printed
    // as its slices of the pizza ("5/8"), under one line naming the pizza.
    const PizzaTicketLines pizzas = pizzaTicketLines(lines);
    for (lines.first(); !lines.eof(); lines.next()) {
        // The service charge, the cover and the lines marked "C" get no ticket. The mark is
        // respected whatever `run.tipo` says, a reprint included.
        if (lines.textOf(u"descricao"_s) == u"TAXA DE SERVIÇOS"_s
            || lines.textOf(u"codigo"_s).trimmed().compare(specialCode::Cover, Qt::CaseInsensitive) == 0
            || lines.textOf(u"converte"_s) == u"C"_s)
            continue;
        db::Query product;
        hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                    u"select impressoraruzavir,impressoraruzavirrede from estoque where codigo="_s
                                        + db::quote(lines.textOf(u"codigo"_s)) + u" and empresa="_s
                                        + db::quote(lines.textOf(u"empresa"_s)) + u" limit 1"_s,
                                    false);
        // A line whose product is not registered, or whose printers are both absent, is left out
        // without being marked, so a later run can still pick it up.
        if (!product.isOpen() || product.isEmpty())
            continue;
        const QString local = product.field(0).asString().trimmed(), net = product.field(1).asString().trimmed();
        QString printer;
        // The product's local printer comes first; the network one is tried only when the local
        // one is blank or not found.
        if (!local.isEmpty() && printers.PrinterExists(local, {}))
            printer = local;
        else if (!net.isEmpty() && printers.PrinterExists(net, {}))
            printer = net;
        if (printer.isEmpty())
            continue;
        // A line without a waiter takes the last one named by a line before it, or the sale's when
        // there was none.
        if (!lines.textOf(u"vendedor"_s).trimmed().isEmpty())
            waiter = lines.textOf(u"vendedor"_s);
        // The work table borrows columns: `Totalizador` holds the printer and `Forma` the line's
        // recno. The loop that reads the table back depends on both.
        hub.Tmp.execute(db::insertSql(table, {{u"Descricao"_s, lines.textOf(u"descricao"_s)},
                                              {u"Codigo"_s, lines.textOf(u"codigo"_s)},
                                              {u"Vendedor"_s, waiter},
                                              {u"Qtde"_s, lines.numberOf(u"qtde"_s)},
                                              {u"Totalizador"_s, printer},
                                              {u"Forma"_s, lines.textOf(u"recno"_s)},
                                              {u"Detalhada"_s, kitchenNote(lines.textOf(u"detalhada"_s))}}));
    }

    struct Row {
        QString codigo, vendedor, printer, recno;
        TicketItem item;
    };
    std::vector<Row> rows;
    db::Query work;
    // The printer is part of the key because the flavours of one pizza may go to different
    // printers, and each of those tickets needs its own heading line. Upper case matches the
    // grouping below, which ignores case.
    QSet<QString> headed;  // printer and master of each pizza named already
    // The sort brings the rows of a printer together; the grouping further down joins neighbouring
    // rows only, so without it a printer could get several tickets.
    if (hub.sql().OpenQueryRetrying(work, hub.Tmp, u"select * from "_s + table + u" order by totalizador"_s, true))
        for (work.first(); !work.eof(); work.next()) {
            const QString recno = work.textOf(u"Forma"_s), printer = work.textOf(u"Totalizador"_s);
            const auto slice = pizzas.slices.constFind(recno);
            if (slice != pizzas.slices.constEnd()) {
                if (!headed.contains(printer.toUpper() + u'\x1f' + slice->master)) {
                    headed.insert(printer.toUpper() + u'\x1f' + slice->master);
                    // The heading stands for no sale line: its recno is empty, which keeps it out
                    // of the lines marked as sent.
                    rows.push_back({{}, work.textOf(u"Vendedor"_s), printer, {}, {u"1   "_s, slice->pizza, {}}});
                }
                rows.push_back({work.textOf(u"Codigo"_s), work.textOf(u"Vendedor"_s), printer, recno,
                                {slice->share, work.textOf(u"Descricao"_s), work.textOf(u"Detalhada"_s)}});
                continue;
            }
            rows.push_back({work.textOf(u"Codigo"_s), work.textOf(u"Vendedor"_s), printer, recno,
                            {ticketQuantity(work.numberOf(u"Qtde"_s), fractions), work.textOf(u"Descricao"_s),
                             work.textOf(u"Detalhada"_s)}});
        }
    work.close();
    // The rows are in memory by now, so the table goes before printing starts and a failed print
    // leaves nothing behind.
    hub.Tmp.execute(u"drop table if exists "_s + table);

    const QString dateTime = text(hub.settings, DataHoraDisplay);
    TicketHeader h;
    h.reprint = run.tipo.trimmed() == u"Reimpressao"_s;
    h.delivery = run.delivery;
    h.mesa = run.mesa;
    h.numero = numero;
    h.setor = first(hub.ZivaraRede, u"select setor from mesas where numerovenda="_s + db::quote(numero) + u" limit 1"_s);
    h.date = text(hub.settings, DataDisplay);
    // Takes six characters after the first space. Without a space `indexOf` gives -1 and the cut
    // starts at the beginning of the text.
    h.time = dateTime.mid(dateTime.indexOf(u' ') + 1, 6);
    h.operador = text(hub.settings, ApelidoUsuario);
    // One paper, from the pre-account setting, serves every group of the run;
    // ImprimirProdutoTerminal uses the paper of each product instead.
    const TicketLayout layout = ticketLayoutOf(db.settings().precontaPapel);
    int printed = 0;
    for (size_t at = 0; at < rows.size();) {
        // A group is the rows of one printer, its name compared whole.
        size_t end = at;
        while (end < rows.size() && rows[end].printer.compare(rows[at].printer, Qt::CaseInsensitive) == 0)
            ++end;
        // The printer may have gone since the gathering: the group stays unsent.
        if (printers.PrinterExists(rows[at].printer, u"S"_s)) {
            std::vector<TicketItem> items;
            QStringList recnos;
            for (size_t i = at; i < end; ++i) {
                items.push_back(rows[i].item);
                if (!rows[i].recno.isEmpty())
                    recnos << rows[i].recno;
            }
            // A ticket shows one waiter, the one on the group's first row, even when its rows came
            // from several.
            h.garcom = rows[at].vendedor;
            const QStringList ticket = groupTicket(h, items, layout, run.topLines, run.footerLines);
            // Only a ticket that printed is counted and has its lines marked; the lines of a
            // failed one remain for the next run.
            if (layout == TicketLayout::Page ? printPageTicket(rows[at].printer, ticket)
                                             : shell::rawtext::printLinesTo(hub, rows[at].printer, u"Cozinha"_s, ticket)) {
                ++printed;
                markLinesSent(hub, recnos);
            }
        }
        at = end;
    }
    if (db.VendaDet.isOpen())
        db.Scroll();
    return printed;
}

// Lays out a ticket for the paper registered with the product. Both "PROCOMP" names take a
// 40-column form without control bytes and with fixed feeds of three lines above and four below,
// ignoring `topLines` and `footerLines`. The other papers use 48 columns and the given margins.
QStringList terminalTicket(const TicketHeader& h, const std::vector<TicketItem>& items, const QString& paper, int topLines,
                           int footerLines)
{
    const QString kind = paper.trimmed().toUpper();
    const bool procomp = kind == u"PROCOMP"_s || kind == u"PROCOMP DOS"_s, lx = kind == u"LX 300"_s;
    QStringList out;
    if (procomp) {
        out << dashes(40) << u" "_s << u" "_s << u" "_s;
        if (h.delivery)
            out << u"Pedido:"_s + h.numero + u" MotoBoy:"_s + plain(h.garcom).left(9);
        else {
            if (!h.setor.trimmed().isEmpty())
                out << u"Setor:"_s + plain(h.setor);
            out << u"Mesa:"_s + h.mesa + u" Garcom:"_s + plain(h.garcom).left(9) << u"Pedido:"_s + h.numero;
        }
        out << u"Data    :"_s + h.date + u"  Hora : "_s + h.time << u"Operador:"_s + plain(h.operador).trimmed().left(33) << dashes(40);
        for (const TicketItem& i : items) {
            const QString d = plain(i.descricao);
            out << u" "_s + i.qtde + u" - "_s + d.left(19);
            if (d.length() >= 20)
                out << d.mid(19, 50);
            // The note is split into pieces here, while the wider form below prints it on a single
            // line.
            notePieces(out, QString(), i.note);
        }
        out << dashes(40) << u" "_s << u" "_s << u" "_s << u" "_s;
        return out;
    }
    const QString rule = (lx ? SI : DC4) + dashes(), big = lx ? SI + SO : SO;
    blankLines(out, topLines);
    out << rule;
    if (h.delivery)
        out << big + u"Pedido:"_s + h.numero + u" MotoBoy:"_s + plain(h.garcom).left(9);
    else {
        if (!h.setor.trimmed().isEmpty())
            out << big + u"Setor:"_s + h.setor;
        out << big + u"Mesa:"_s + h.mesa + u" Garcom:"_s + plain(h.garcom).left(8) << big + u"Pedido:"_s + h.numero;
    }
    out << big + u"Data :"_s + h.date << big + u"Hora :"_s + h.time;
    out << (lx ? SI : DC4) + u"Operador:"_s + plain(h.operador).trimmed().left(43) << dashes();
    for (const TicketItem& i : items) {
        const QString d = plain(i.descricao);
        out << big + u" "_s + i.qtde + u" - "_s + d.left(19);
        if (d.length() >= 20)
            out << big + d.mid(19, 50);
        out << (i.note.trimmed().isEmpty() ? u" "_s : big + i.note);
    }
    out << rule;
    blankLines(out, footerLines);
    return out;
}

// Prints a table's unsent lines from a terminal and returns the number of tickets printed. It
// differs from CriaGrupoImpressao in that it groups in memory, by waiter as well as printer, reads
// each product's own paper, and has no network printer to fall back on. A table without a sale
// returns 0.
int ImprimirProdutoTerminal(TRuzavirDb& db, const QString& mesa, const QString& empresa, int topLines, int footerLines)
{
    shell::HubContext& hub = db.hub();
    using namespace shell::cfg;
    const QString company = text(hub.settings, EmpresaPadrao);
    const auto first = [&](const QString& sql) {
        db::Query q;
        return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false) && !q.isEmpty() ? q.field(0).asString() : QString();
    };
    const QString setor = first(u"select setor from mesas where empresa="_s + db::quote(empresa) + u" and mesa="_s + db::quote(mesa) + u" limit 1"_s);
    const QString numero = first(u"select numerovenda from mesas where mesa="_s + db::quote(mesa) + u" limit 1"_s).trimmed();
    if (numero.isEmpty())
        return 0;
    QString waiter = first(u"select vendedor from venda where numero="_s + db::quote(numero) + u" limit 1"_s);
    db::Query lines;
    // Printer and paper come back as one text joined by character 1. In MySQL `concat` gives null
    // if any part is null, so the inner `coalesce` calls leave null to mean a single thing: no
    // such product. Only lines with an empty or null `converte` are read.
    if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                     u"select codigo,recno,vendedor,descricao,qtde,detalhada,"
                                     "(select concat(coalesce(impressoraruzavir,''),char(1),coalesce(impressoraruzavirpapel,'')) from estoque e"
                                     " where e.empresa=d.empresa and e.codigo=d.codigo limit 1) as impressao"
                                     " from vendadet d where numero="_s + db::quote(numero)
                                         + u" and empresa="_s + db::quote(company) + u" and coalesce(converte,'')='' order by recno"_s,
                                     false))
        return 0;
    struct Row {
        QString printer, paper, vendedor, recno;
        TicketItem item;
    };
    std::vector<Row> rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        // The product's printer and paper, read with the lines; none when
        // the product is not registered.
        const db::Field impressao = lines.fieldByName(u"impressao"_s);
        if (impressao.isNull())
            continue;
        const QStringList product = impressao.asString().split(QChar(1));
        // The printer is put in upper case so that the exact comparisons of the sort and the
        // grouping treat differently typed names as one.
        const QString printer = product.value(0).trimmed().toUpper(), paper = product.value(1).trimmed();
        // Written before the check for a blank printer, so the log also shows the lines that had
        // nowhere to print.
        hub.auditLog().WriteAuditLog(u"Impressão Ruzavir"_s, u"Venda:"_s + numero + u"\r\nCódigo:"_s + lines.textOf(u"codigo"_s)
                                                                 + u"\r\nDescrição:"_s + lines.textOf(u"descricao"_s) + u"\r\nImpressora:"_s
                                                                 + printer + u"\r\nPapel:"_s + paper);
        if (printer.isEmpty())
            continue;
        if (!lines.textOf(u"vendedor"_s).trimmed().isEmpty())
            waiter = lines.textOf(u"vendedor"_s);
        rows.push_back({printer, paper, waiter, lines.textOf(u"recno"_s),
                        {QuantidadeFracionada(lines.numberOf(u"qtde"_s)).left(4), lines.textOf(u"descricao"_s),
                         kitchenNote(lines.textOf(u"detalhada"_s))}});
    }
    // Neighbouring rows become one ticket, so the rows must be sorted by the same two fields the
    // grouping compares. A stable sort keeps the items of a ticket in recno order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.vendedor != b.vendedor ? a.vendedor < b.vendedor : a.printer < b.printer;
    });
    TicketHeader h;
    h.mesa = mesa;
    h.numero = numero;
    h.setor = setor;
    h.garcom = waiter;
    h.date = text(hub.settings, DataDisplay);
    h.time = text(hub.settings, HoraDisplay);
    h.operador = text(hub.settings, ApelidoUsuario);
    // There may be no front screen, in which case the ticket is headed as a table's.
    h.delivery = db.frontScreen() && db.frontScreen()->onDeliveryPage();
    int printed = 0;
    for (size_t at = 0; at < rows.size();) {
        size_t end = at;
        while (end < rows.size() && rows[end].printer == rows[at].printer && rows[end].vendedor == rows[at].vendedor)
            ++end;
        // A printer missing here leaves its items to the next run.
        if (!hub.printers().PrinterExists(rows[at].printer, {})) {
            ui::ShowMessageBox(shell::withNickname(u"a impressora associada ["_s + rows[at].printer + u"] "_s
                                                   + u"não foi encontrada na lista de impressoras disponiveis não será possível Imprimir !!!"_s),
                               u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
            // Moves past the group before `continue`; otherwise the loop would meet the same
            // missing printer again and never end.
            at = end;
            continue;
        }
        std::vector<TicketItem> items;
        QStringList recnos;
        for (size_t i = at; i < end; ++i) {
            items.push_back(rows[i].item);
            recnos << rows[i].recno;
        }
        if (shell::rawtext::printLinesTo(hub, rows[at].printer, u"Cozinha"_s,
                                         terminalTicket(h, items, rows[at].paper, topLines, footerLines))) {
            ++printed;
            markLinesSent(hub, recnos);
        }
        at = end;
    }
    return printed;
}

// Reads the blank lines above and below a ticket. A value below 1 counts as 3, so a configured 0
// does not remove the margin. When the query fails or finds no row, the defaults of
// `TicketMargins` stand.
TicketMargins configuredTicketMargins(shell::HubContext& hub)
{
    TicketMargins m;
    db::Query q;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select ruzavirqtdelinhastopo,ruzavirqtdelinhasrodape from configgr limit 1"_s, false)
        && !q.isEmpty()) {
        const auto lines = [&](int i) {
            const qint64 n = shell::ParseIntegerText(q.field(i).asString());
            return n < 1 ? 3 : int(n);
        };
        m = {lines(0), lines(1)};
    }
    return m;
}

// Takes no paper type: the control bytes are the same for every printer. The product name goes in
// as given, neither cut nor stripped of accents as on the tickets.
QStringList kitchenCancelNotice(const QString& mesa, const QString& descricao, int topLines, int footerLines)
{
    QStringList out;
    blankLines(out, topLines);
    out << DC4 + shell::rawtext::rule(48) << SO + u"  Cancelamento Item "_s << DC4 + QString(47, u'-') << SO + u"Mesa:"_s + mesa
        << SO + u"Produto:"_s + descricao << shell::rawtext::rule(48);
    blankLines(out, footerLines);
    return out;
}

// Sends the cancellation notice of a product to its kitchen printer. False means that the product
// was not found, or that its local printer is missing and no network one is registered. True means
// the notice was handed to the printing, whose result is not looked at.
bool CancelarProdutoCozinhaTerminal(TRuzavirDb& db, const QString& mesa, const QString& codigo, int topLines, int footerLines)
{
    shell::HubContext& hub = db.hub();
    db::Query product;
    if (!hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                     u"select descricao,impressoraruzavir,impressoraruzavirrede from estoque where codigo="_s + db::quote(codigo)
                                         + u" and empresa="_s + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao))
                                         + u" limit 1"_s,
                                     false)
        || product.isEmpty())
        return false;
    const QString local = product.field(1).asString().trimmed(), net = product.field(2).asString().trimmed();
    QString printer = local;
    if (!local.isEmpty() && !hub.printers().PrinterExists(local, {})) {
        if (net.isEmpty())
            return false;
        // The network printer's name is taken as registered; its presence is not checked here,
        // unlike in CriaGrupoImpressao.
        printer = net;
    }
    shell::rawtext::printLinesTo(hub, printer, u"Cancelamento Item"_s,
                                 kitchenCancelNotice(mesa, product.field(0).asString(), topLines, footerLines));
    return true;
}

} // namespace restaurant::internal
