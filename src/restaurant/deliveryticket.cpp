// The delivery ticket's layout.
#include "restaurant/deliveryticket.h"
#include "restaurant/kitchentickets.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

namespace raw = shell::rawtext;
using namespace controlByte;

QString ticketMoney(double v) { return shell::FormatNumberText(v, 2); }
// The text is cut to 48 characters before it is centred, so a long address cannot run past the
// ticket's width.
QString ticketCentred(const QString& text) { return raw::centred(raw::plain(text).left(48), 48); }

} // namespace

// Quantities of 1 or more, or of 0 or less, come back as given, and so does a fraction that no row
// covers: "0,34" lies between 0.33 and 0.35 and gives "1/3", while "0,4" stays "0,4".
QString sliceQuantityText(const QString& qtde, bool fractions)
{
    const double q = shell::ParseFloatText(qtde);
    if (!fractions || q >= 1 || q <= 0)
        return qtde;
    // The small margin lets rows with a single value, such as 0.2, match a parsed number that
    // binary rounding has moved slightly.
    const auto within = [q](double from, double to) { return q >= from - 1e-9 && q <= to + 1e-9; };
    // Later rows win: 0,09 is a ninth of a twelfth's range, and prints "1/11".
    const struct { double from, to; const char* text; } table[] = {
        {0.5, 0.5, "1/2"},   {0.33, 0.35, "1/3"}, {0.25, 0.25, "1/4"},  {0.2, 0.2, "1/5"},
        {0.16, 0.18, "1/6"}, {0.14, 0.15, "1/7"}, {0.125, 0.125, "1/8"}, {0.11, 0.12, "1/9"},
        {0.1, 0.1, "1/10"},  {0.08, 0.09, "1/12"}, {0.09, 0.09, "1/11"}};
    QString text = qtde;
    for (const auto& row : table)
        if (within(row.from, row.to))
            text = QString::fromLatin1(row.text);
    return text;
}

QString arrivalForecast(int minutesNow, int minutes)
{
    // The second remainder keeps the result between 0 and 1439 even for a negative sum. 1430
    // minutes plus 45 is 1475, which becomes 35 and reads "00:35".
    const int at = ((minutesNow + minutes) % 1440 + 1440) % 1440;
    return shell::MinutesToHoursText(at);
}

// The lines depend on `t` alone but for one: `copy` shows up in the "Via" line, and there only
// when more than one copy is asked for.
QStringList deliveryTicketLines(const DeliveryTicket& t, int copy)
{
    const bool lx = t.paper.trimmed().compare(u"Lx 300"_s, Qt::CaseInsensitive) == 0;
    const QString rule = raw::rule(48);
    const QString reset = lx ? SI : DC4;        // the lines that start normal print again
    const QString big = ESC + SI + ESC + SO, normal = DC2 + DC4;
    const DeliveryCustomer& c = t.customer;
    QStringList out;
    for (int i = 0; i <= t.topLines; ++i)
        out << u" "_s;
    out << (lx ? SI : DC2 + DC4);
    out << (lx ? SI + SO + raw::plain(t.empresa).left(25) : big + raw::plain(t.empresa).left(25) + normal);
    // `value(i)` gives an empty text past the end of the list, so two lines are printed even when
    // the company has fewer address lines.
    for (int i = 0; i < 2; ++i)
        out << ticketCentred(t.address.value(i));
    out << rule;
    const QString cliente = u"Cliente:"_s + raw::plain(c.fantasia).left(28);
    out << (lx ? cliente : big + cliente + normal);
    out << reset + u"Telefone: Res:"_s + (c.foneResidencial + u" Com:"_s + c.foneComercial).left(39);
    // A long text goes on in a second line of its characters 40 to 99.
    const auto goOn = [&out](const QString& text) {
        // The first line took 39 characters, so a text of 39 has nothing left and one of 40
        // carries its last character over.
        if (text.length() >= 40)
            out << text.mid(39, 60);
    };
    const QString endereco = raw::plain(c.endereco);
    out << u"Endereco:"_s + endereco.left(39);
    goOn(endereco);
    if (!c.enderecoCob.trimmed().isEmpty()) {
        const QString cobranca = raw::plain(c.enderecoCob);
        out << cobranca;
        goOn(cobranca);
    }
    out << u"Bairro  :"_s + raw::plain(c.bairro).left(39);
    const QString referencia = raw::plain(c.referencia);
    out << u"Complem.:"_s + referencia;
    goOn(referencia);
    if (!c.historico.trimmed().isEmpty())
        out << u" Observacao do Cliente -------------------------"_s << raw::plain(c.historico) << rule;
    out << rule;
    out << big + u"MOTOBOY :"_s + raw::plain(t.motoboy) + normal;
    out << reset + u"Data    :"_s + t.date + u"  Hora : "_s + t.time;
    out << u"Operador:"_s + raw::plain(t.operador).trimmed().left(39);
    if (t.tempoEntrega > 0)
        out << u"Chegada Prevista:"_s + arrivalForecast(t.minutesNow, t.tempoEntrega);
    out << big + u"NUMERO :"_s + t.numero + normal;
    out << reset + rule << u"DESCRICAO         QTDE     P.UNIT       R$ TOTAL"_s << rule;
    for (const DeliveryItem& item : t.items) {
        const QString name = raw::plain(item.descricao).left(17);
        // The columns add up to the paper's 48: 17 for the name, 4 for the quantity, 12 for each
        // of the two prices and 3 single blanks. A name of 5 letters gets 12 blanks. The longest
        // fraction, such as "1/10", just fills its 4 places.
        out << name + raw::blanks(17 - int(name.trimmed().length())) + u" "_s
                   + raw::left(sliceQuantityText(item.qtde, t.fracaoPizza).left(4), 4) + u" "_s
                   + raw::right(ticketMoney(item.precoVenda), 12) + u" "_s + raw::right(ticketMoney(item.total), 12);
        const QString note = kitchenNote(item.detalhada);
        if (!note.isEmpty())
            out << raw::plain(note);
    }
    out << rule;
    out << big + u" Total a Pagar: "_s + raw::right(shell::FormatNumberText(t.total, t.decimals), 9) + normal;
    out << reset + rule;
    if (!lx || !t.cashRows.empty())
        out << u"------------- Forma de Pagamento ---------------"_s;
    const auto payment = [&out](double valor, const QString& forma) {
        out << raw::right(ticketMoney(valor), 9) + u"  == > "_s + raw::plain(forma);
    };
    // The cash book's rows win. The panel's two forms are read only when there are none, and each
    // of them needs an amount above zero.
    if (!t.cashRows.empty()) {
        for (const DeliveryPayment& p : t.cashRows)
            payment(p.valor, p.forma);
    } else {
        if (t.valor1 > 0)
            payment(t.valor1, t.forma1);
        if (t.valor2 > 0)
            payment(t.valor2, t.forma2);
    }
    // Change is announced only when the first form is cash. With 50,00 and 0,00 paid and 12,00 of
    // change, the two lines read 50,00 and 12,00.
    if (t.troco > 0 && t.forma1.trimmed().toUpper() == u"DINHEIRO"_s) {
        out << rule;
        out << big + u"  Troco Para = "_s + ticketMoney(t.valor1 + t.valor2) + normal;
        out << big + u"  Troco = "_s + ticketMoney(t.troco) + normal;
        out << reset + rule;
    }
    // This depends on the stored change alone, so it can print with or without the block above.
    if (t.storedChange > 0)
        out << rule << big + u" Troco...:"_s + ticketMoney(t.storedChange) + normal;
    out << reset + rule;
    if (t.maiorValorPizza)
        out << u" Pizza varios sabores Prevalece o Valor da Maior"_s << rule;
    for (const QString& m : t.messages)
        if (!m.isEmpty())
            out << raw::plain(m);
    if (t.copies > 1)
        out << u"   Via "_s + QString::number(copy);
    out << reset + rule;
    for (int i = 0; i <= t.bottomLines; ++i)
        out << u" "_s;
    return out;
}

} // namespace restaurant::internal
