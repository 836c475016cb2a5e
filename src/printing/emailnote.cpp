/*
 * Builds the HTML bodies of the e-mail window as lists of page lines. documentNote finds the item
 * table from the header table, does its four reads before it writes a line, then appends one table
 * after another in page order. directNote wraps typed text in the same frame and reads nothing.
 * The small helpers return finished fragments and nothing is kept between calls. Text from fields
 * goes through html(), while captions are written as markup already.
 */
#include "printing/emailnote.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QRegularExpression>

namespace printing::internal {

using namespace Qt::StringLiterals;

namespace {

// A field's text as a page shows it: its marks escaped, its lines kept.
QString html(const QString& text)
{
    // Escaping comes first: done after the replacements, it would turn each inserted <br> into
    // visible text.
    QString out = text.toHtmlEscaped();
    // The pair goes before the lone newline, otherwise "a\r\nb" would keep a stray carriage return
    // in front of its <br>.
    out.replace(u"\r\n"_s, u"<br>"_s);
    out.replace(u'\n', u"<br>"_s);
    return out;
}

// Opens html and body, which only ending() closes, so a page takes this first and ending() last.
QStringList head()
{
    return {u"<html>"_s,
            u"<head>"_s,
            u"<title>Nota Simples</title>"_s,
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"_s,
            u"</head>"_s,
            u"<body bgcolor=\"#FFFFFF\" text=\"#000000\">"_s};
}

// A table of one row of one cell.
QStringList oneCell(const QString& tableAttributes, const QString& size, const QString& content)
{
    // The content goes in as markup, so callers escape field text before they pass it.
    return {u"<table "_s + tableAttributes + u">"_s, u"<tr>"_s,
            u"<td><font face=\"Arial\" size=\""_s + size + u"\">"_s + content + u"</font></td>"_s, u"</tr>"_s,
            u"</table>"_s};
}

// Closes the body and html tags that head() opened; no further table may follow it.
QStringList ending()
{
    QStringList lines = oneCell(u"width=\"632\" border=\"1\""_s, u"1"_s,
                                u"<b>Enviado pelo Zivara &reg; - <a href=\"http://www.zivara.com.br\">www.zivara.com.br</a></b>"_s);
    lines << u"</body>"_s << u"</html>"_s;
    return lines;
}

// Gives only the td, so the caller supplies the table and row around it. Like oneCell, it takes
// its content as markup.
QString cell(int width, const QString& align, const QString& size, const QString& content)
{
    return u"<td width=\""_s + QString::number(width) + u"\" align=\""_s + align + u"\"><font face=\"Arial\" size=\""_s
           + size + u"\">"_s + content + u"</font></td>"_s;
}

// A plain column name (the items' order column).
bool plainName(const QString& name)
{
    // "ORDEM" passes; "ORDEM desc", "p.ORDEM" and an empty name do not, and documentNote then
    // leaves the items unordered.
    static const QRegularExpression word(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return word.match(name).hasMatch();
}

} // namespace

// Pairs a header table with the table of its lines; documentNote uses the answer both as the
// items' source and as the test that the header table is a known one.
QString itemTableOf(const QString& headerTable)
{
    // The kinds' names are compared exactly with this lower-case text, so a kind is found only
    // when its table names are in lower case.
    const QString table = headerTable.trimmed().toLower();
    if (table == u"producao")
        return u"produtos"_s;
    // A kind has a current pair and a history pair. A history header must give the history lines,
    // or the note would look for an archived document's items in the current table.
    for (const data::DocumentKind& k : data::documentKinds()) {
        if (k.header == table)
            return k.lines.toString();
        if (k.historyHeader == table)
            return k.historyLines.toString();
    }
    // The empty answer makes documentNote stop before the name becomes part of a query.
    return {};
}

QStringList documentNote(shell::HubContext& hub, const NoteDocument& d, QString* unread)
{
    // The same trimming and lower case as in itemTableOf, so the name put into the SQL is the one
    // that was matched there. It stands there as an identifier, without quotes, so the lookup must
    // stay ahead of the first query.
    const QString headerTable = d.headerTable.trimmed().toLower();
    const QString itemTable = itemTableOf(headerTable);
    // Here unread stays as it was. A caller that wants to tell an unknown table from a refused
    // read has to pass it in empty.
    if (itemTable.isEmpty())
        return {};
    const int decimals = shell::cfg::get(hub.settings, shell::cfg::Decimais);
    const QString money = shell::cfg::get(hub.settings, shell::cfg::GlobalMoeda).toHtmlEscaped();
    auto amount = [decimals](double value) { return shell::FormatNumberText(value, decimals); };
    // Shared by the header and the items, which are both keyed by company and number. The leading
    // space parts it from the table name.
    const QString where = u" where Empresa="_s + db::quote(d.company) + u" and Numero="_s + db::quote(d.number);

    // A note missing what the server would not give is no note: a blank
    // customer, no payments or totals of 0,00 would go as if they were so.
    const auto read = [&](db::Query& q, const QString& table, const QString& sql) {
        // True means the query ran, not that it found rows: the customer and the ledger are tested
        // for emptiness further down.
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false))
            return true;
        if (unread)
            *unread = shell::TableUnread(table, q.lastErrorText());
        return false;
    };
    // The header has to be read first, since its CLIENTE is the key for both the customer and the
    // ledger.
    db::Query header(&hub.ZivaraRede);
    if (!read(header, headerTable, u"select * from "_s + headerTable + where))
        return {};
    db::Query customer(&hub.ZivaraRede);
    if (!read(customer, u"cliente"_s,
              u"select fantasia,nome from cliente where fantasia="_s + db::quote(header.textOf(u"CLIENTE"_s))))
        return {};
    db::Query items(&hub.ZivaraRede);
    // The extra condition lands after a complete where clause, so it must bring its own "and", as
    // in "and QTDE>0". The order clause has to come last.
    if (!read(items, itemTable,
              u"select * from "_s + itemTable + where + u" "_s + d.extraCondition + u" "_s
                  + (plainName(d.itemOrder) ? u" order by "_s + d.itemOrder : QString())))
        return {};
    db::Query ledger(&hub.ZivaraRede);
    if (!read(ledger, u"recpag"_s,
              u"select * from recpag where Empresa="_s + db::quote(d.company) + u" and Cliente="_s
                  + db::quote(header.textOf(u"CLIENTE"_s)) + u" and "_s + data::ledger::documentCondition(d.number)))
        return {};

    // All reads are done by now; what follows only assembles text and cannot end the note early.
    QStringList lines = head();
    // The company and the document.
    lines << u"<table width=\"631\" border=\"1\">"_s << u"<tr>"_s
          << u"<td width=\"416\" align=\"center\"><font face=\"Arial\" size=\"3\">"_s
                 + html(shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa)) + u"<br>"_s
                 + html(shell::cfg::get(hub.settings, shell::cfg::EnderecoEmpresa1)) + u"<br>"_s
                 + html(shell::cfg::get(hub.settings, shell::cfg::EnderecoEmpresa2)) + u"</font></td>"_s
          << u"<td width=\"199\" align=\"center\"><font face=\"Arial\" size=\"2\">"_s + html(d.title) + u" <br> "_s
                 + html(d.number) + u"<br>      Data:"_s + html(header.textOf(u"DATA"_s)) + u"</font></td>"_s
          << u"</tr>"_s << u"</table>"_s;

    // The customer.
    const bool found = !customer.isEmpty();
    // Without a customer row the header's CLIENTE serves as both names. They are then equal, and
    // the short one-line table below is chosen.
    const QString fantasia = found ? customer.textOf(u"fantasia"_s) : header.textOf(u"CLIENTE"_s);
    const QString nome = found ? customer.textOf(u"nome"_s) : fantasia;
    const QString att = u"<b>ATT:</b>"_s + html(d.attention);
    // The legal name gets its own line only when it differs: "Loja Sol" with "Sol Comercio Ltda"
    // prints both, equal names print once. The comparison heeds case.
    if (fantasia != nome) {
        lines << u"<table border=\"1\" height=\"47\">"_s << u"<tr>"_s
              << u"<td width=\"416\" height=\"48\"><font face=\"Arial\" size=\"2\"><b>Nome:</b>"_s + html(fantasia)
                     + u"<br><b>Raz&atilde;o Social : </b>"_s + html(nome) + u"</font></td>"_s
              << u"<td width=\"200\" height=\"48\"><font face=\"Arial\" size=\"2\">"_s + att + u"</font></td>"_s
              << u"</tr>"_s << u"</table>"_s;
    } else {
        lines << u"<table border=\"1\" height=\"30\">"_s << u"<tr>"_s
              << u"<td width=\"416\" height=\"30\"><font face=\"Arial\" size=\"2\"><b>Nome:</b>"_s + html(fantasia)
                     + u"</font></td>"_s
              << u"<td width=\"200\" height=\"30\"><font face=\"Arial\" size=\"2\">"_s + att + u"</font></td>"_s
              << u"</tr>"_s << u"</table>"_s;
    }

    // The items.
    lines << u"<table width=\"632\" border=\"1\">"_s << u"<tr>"_s;
    // The titles and each item are separate tables, so the columns line up only because both use
    // the same widths (65, 260, 28, 40, 65, 45, 83). Change a width here and in the item rows
    // together.
    const std::pair<int, QString> titles[] = {{65, u"C&oacute;d"_s},         {260, u"Descri&ccedil;&atilde;o"_s},
                                              {28, u"UN"_s},                  {40, u"Qtde"_s},
                                              {65, u"Pre&ccedil;o"_s + money}, {45, u"%Desc"_s},
                                              {83, u"Pagar "_s + money}};
    for (const auto& [width, title] : titles)
        lines << cell(width, u"center"_s, u"2"_s, u"<b>"_s + title + u"</b>"_s);
    lines << u"</tr>"_s << u"</table>"_s;
    for (items.first(); !items.eof(); items.next()) {
        QString description = html(items.textOf(u"DETALHADA"_s));
        const QString term = items.textOf(u"LOTE"_s).trimmed();
        // Only on a quote is LOTE printed, as the term in brackets; on other documents it stays
        // off the page.
        if (items.textOf(u"NUMERO"_s).startsWith(data::kind::Quote) && !term.isEmpty())
            description += u"( Prazo:"_s + html(term) + u" )"_s;
        lines << u"<table width=\"632\">"_s << u"<tr>"_s << cell(65, u"left"_s, u"2"_s, html(items.textOf(u"CODIGO"_s)))
              << cell(260, u"left"_s, u"2"_s, description) << cell(28, u"left"_s, u"2"_s, html(items.textOf(u"UNIDADE"_s)))
              << cell(40, u"right"_s, u"2"_s, html(items.textOf(u"QTDE"_s)))
              << cell(65, u"right"_s, u"2"_s, amount(items.numberOf(u"PRECOVENDA"_s)))
              << cell(45, u"right"_s, u"2"_s, html(items.textOf(u"DESCONTO"_s)))
              << cell(83, u"right"_s, u"2"_s, amount(items.numberOf(u"TOTAL"_s))) << u"</tr>"_s << u"</table>"_s;
    }

    // The observation.
    const QString observation = header.textOf(u"OBSERVACAO"_s);
    // An observation of blanks alone gives no table; any other is printed with its own spacing and
    // line breaks.
    if (!observation.trimmed().isEmpty())
        lines << oneCell(u"width=\"632\" border=\"1\""_s, u"2"_s, u"<b>Observa&ccedil;&atilde;o:</b>"_s + html(observation));

    // The payments.
    if (!ledger.isEmpty()) {
        lines << oneCell(u"width=\"632\" border=\"1\""_s, u"2"_s, u"<b>Pagamento:</b>"_s);
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            const QString form = ledger.textOf(u"FormaPagamento"_s);
            const QString expected = amount(ledger.numberOf(u"ValorPrevisto"_s));
            // NULL has to be told from zero here, because numberOf reads both as 0. A row with
            // ValorReal 0,00 counts as paid, a NULL one as still due.
            const int paid = ledger.fieldIndex(u"ValorReal"_s);
            QString text;
            if (paid >= 0 && !ledger.field(paid).isNull()) {
                // A card's payment shows what was expected of it.
                const bool card = form.toUpper().contains(u"CARTÃO"_s);
                // With ValorPrevisto 100 and ValorReal 97, a card's line shows 100 twice and any
                // other form shows 100 and 97.
                text = u"Pag Efetivado :"_s + ledger.textOf(u"Documento"_s) + u"  Venc:"_s
                       + ledger.textOf(u"DataVencimento"_s) + u"  "_s + money + u":"_s + expected + u"  Pago:"_s
                       + ledger.textOf(u"DataPagamento"_s) + u"  "_s + money + u":"_s
                       + (card ? expected : amount(ledger.numberOf(u"ValorReal"_s))) + u"  "_s + form + u"  Num Doc.:"_s
                       + ledger.textOf(u"NumeroDocumento"_s);
            } else {
                text = u"Pag a Vencer  :"_s + ledger.textOf(u"Documento"_s) + u"  Venc:"_s
                       + ledger.textOf(u"DataVencimento"_s) + u"  "_s + money + u":"_s + expected + u"  "_s + form
                       + u"  Doc.:"_s + ledger.textOf(u"NumeroDocumento"_s);
            }
            lines << oneCell(u"width=\"632\" border=\"1\""_s, u"1"_s, html(text));
        }
    }

    // The totals.
    const double total = header.numberOf(u"TOTAL"_s);
    // TOTAL is treated as already net of the discount: 90 with a discount of 10 prints 100, 10 and
    // 90.
    const double discount = header.numberOf(u"DESCONTOTOTAL"_s);
    // The three captions and the three amounts sit in two cells and pair up only by their <br>
    // count, so a line added to one needs its partner in the other.
    lines << u"<table border=\"1\">"_s << u"<tr>"_s
          << cell(250, u"left"_s, u"3"_s, u"Vendedor........:"_s + html(header.textOf(u"VENDEDOR"_s)))
          << cell(150, u"left"_s, u"3"_s, u"Total da Nota..........:<br>Outros Descontos...:<br>Total a Pagar..........:"_s)
          << cell(210, u"right"_s, u"3"_s, amount(total + discount) + u"<br>"_s + amount(discount) + u"<br>"_s + amount(total))
          << u"</tr>"_s << u"</table>"_s;
    lines << ending();
    return lines;
}

// The hub is not used, so this has no failing case and the list is never empty; empty text still
// gives a page with the "--".
QStringList directNote(shell::HubContext&, const QString& text)
{
    QStringList lines = head();
    lines << oneCell(u"width=\"632\" border=\"1\""_s, u"2"_s, u"<b>--</b>"_s + html(text));
    lines << ending();
    return lines;
}

} // namespace printing::internal
