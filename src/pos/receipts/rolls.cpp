// The roll receipts of 12, 15 and 16 cm and the plain roll.
#include "pos/api/rolls.h"
#include "pos/api/rollprinter.h"
#include "pos/api/receiptdocument.h"
#include "platform/ui/messagebox.h"
#include "shell/routines/conversions.h"
#include "data/posting.h"
#include <algorithm>

using namespace Qt::StringLiterals;

namespace pos::internal {

using namespace receipt;

namespace {

// Appending the result with << adds `n` separate empty lines. The max() turns a negative count
// into an empty list, since a list can't be built with a negative size.
QStringList empties(int n) { return QStringList(std::max(0, n), QString()); }

// The sale memo between two rules, in up to 11 segments of `width`; a
// segment starting with a blank or a control character is left out.
QStringList saleMemo(const QString& memo, int width, int ruleWidth)
{
    // An empty memo returns nothing at all, not even the two rules, so callers can append the
    // result without testing the memo first.
    if (memo.isEmpty())
        return {};
    QStringList out{rule(ruleWidth)};
    // The segments are cut by position, not at words or line breaks. With a width of 52 they start
    // at 0, 52, 104 and so on up to 520, so text from position 572 on is not printed.
    for (int k = 0; k < 11; ++k) {
        // Past the end of the memo mid() gives an empty string. The isEmpty() test has to come
        // first, because front() may not be called on one.
        const QString segment = memo.mid(k * width, width);
        if (!segment.isEmpty() && segment.front() > u' ')
            out << segment;
    }
    out << rule(ruleWidth);
    return out;
}

// The total to pay: with a discount, the discount and the total; without
// one, the total right-aligned after `indent` blanks.
QString toPay(const ReceiptDocument& d, int indent)
{
    // `descontoTotal` is already taken off `total`, so both are printed as stored. `indent` counts
    // only in the case without a discount: an indent of 52, the 15 characters of the label and a
    // 9-wide amount end at column 76, inside a 79-column rule.
    if (d.descontoTotal > 0)
        return u"Desconto: "_s + N(d.descontoTotal) + u"  Total a Pagar: "_s + N(d.total);
    return blanks(indent) + u"Total a Pagar: "_s + R(N(d.total), 9);
}

// The observation line: the coupon's note, else the counter's.
QString observation(const ReceiptDocument& d, const QString& label) { return label + plain(d.note()); }

} // namespace

// ------------------------------------------------------------------ BOBINA

namespace {

// Holds what differs between the two papers that share plainRoll. It is filled by position, as in
// {15, 46, 57, false}, so reordering the fields would silently swap the three numbers.
struct PlainRoll {
    int margin;   // blanks before every head line
    int width;    // centring width
    int ruleWidth;
    bool wide;    // the 16-cm lines
};

// One layout with two bodies, chosen by the marker, and two sets of labels and column widths,
// chosen by `wide`. Unlike the functions that test a list of markers, it prints for whatever
// marker it gets.
void plainRoll(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker, const PlainRoll& r)
{
    printer.takeDefaultPrinter();
    const QString m = blanks(r.margin);
    const QString ruleLine = blanks(r.margin) + rule(r.ruleWidth);
    const QString in = blanks(15);
    QStringList out{u" "_s, u" "_s, u" "_s,
                    QChar(SI) + m + CU(d.nomeEmpresa, r.width), m + CU(d.endereco1, r.width),
                    m + CU(d.endereco2, r.width), u" "_s, m + CU(d.title, r.width), u" "_s, ruleLine};
    // Only the exact text "Balcão" selects the pre-sale body. Another marker, or an empty one,
    // gives the body with the document number, unit price and line total.
    const bool preSale = marker == u"Balcão"_s;
    if (preSale) {
        out << (r.wide ? u" Data     : "_s : in + u"Data   : "_s) + d.data + u"       Hora     : "_s + d.hora
            << (r.wide ? u" Vendedor :"_s : in + u"Vendedor :"_s) + plain(d.nomeVendedor)
            << (r.wide ? u" Cliente  :"_s : in + u"Cliente  :"_s) + plain(d.nomeCliente) << ruleLine
            << (r.wide ? u" Qtde | Codigo |          Descricao           |Und| Valor "_s
                       : in + u"Qtde|Codigo|     Descricao      |Und| Valor "_s)
                   + d.moeda
            << ruleLine;
        // Pre-sale lines carry just the net price, while the numbered document below adds the line
        // total in a further column. A change to a width here has to be made in the column heading
        // above as well, which is a fixed text.
        for (const ReceiptItem& it : d.items)
            out << (r.wide ? R(N(it.qtde), 6) + u"|"_s + L(it.codigo, 9) + u"|"_s + plain(L(it.descricao, 40))
                           : in + L(Q(it.qtde), 4) + u"|"_s + L(it.codigo, 6) + u"|"_s + L(it.descricao, 20))
                       + u"|"_s + L(it.unidade, 3) + u"|"_s + R(N(it.precoLiquido()), 8);
        out << ruleLine;
        // The amount before the discount is not stored, so it is rebuilt from the two that are: a
        // total of 90 and a discount of 10 print as Total 100, Desconto 10, Total a Pagar 90.
        if (d.descontoTotal > 0)
            out << in + u"Total: "_s + N(d.descontoTotal + d.total) + u"  Desconto: "_s + N(d.descontoTotal)
                       + u"  Total a Pagar: "_s + N(d.total);
        else
            out << blanks(47) + u"Total a Pagar: "_s + N(d.total);
        out << ruleLine;
        if (!d.obsBalcao.isEmpty())
            out << (r.wide ? u"  Obs.    : "_s : in + u"Obs.    : "_s) + plain(d.obsBalcao) << ruleLine;
        // `previa` is one string with CR LF breaks inside, so the whole payment plan goes in as a
        // single entry of the list. Code that counts entries does not count printed lines from
        // here on.
        out << in + d.previa;
    } else {
        out << (r.wide ? u" Data   : "_s : in + u"Data   : "_s) + d.data + u"       Hora     : "_s + d.hora
            << (r.wide ? u" Numero : "_s : in + u"Numero : "_s) + d.number() + u"    Vendedor :"_s + plain(d.nomeVendedor)
            << (r.wide ? u" Cliente:"_s : in + u"Cliente:"_s) + d.nomeCliente << ruleLine
            << (r.wide ? u" Qtde | Codigo |               Descricao                |Und| "_s
                       : in + u"Qtde|Codigo|     Descricao      |Und| "_s)
                   + d.moeda + u" Unit | "_s + d.moeda + u" Total "_s
            << ruleLine;
        for (const ReceiptItem& it : d.items)
            out << (r.wide ? R(N(it.qtde), 6) + u"|"_s + L(it.codigo, 8) + u"|"_s + plain(L(it.descricao, 40))
                           : in + L(Q(it.qtde), 4) + u"|"_s + L(it.codigo, 6) + u"|"_s + L(it.descricao, 20))
                       + u"|"_s + L(it.unidade, 3) + u"|"_s + R(N(it.precoLiquido()), 9) + u"|"_s + R(N(it.total), 8);
        out << ruleLine;
        if (!d.obsBalcao.isEmpty())
            out << (r.wide ? u" Obs.    : "_s : in + u"Obs.    : "_s) + plain(d.obsBalcao) << ruleLine;
        if (d.descontoTotal > 0)
            out << in + u"Total: "_s + N(d.total + d.descontoTotal) + u"  Desconto: "_s + N(d.descontoTotal)
                       + u"  Total Pagar: "_s + N(d.total);
        else
            out << blanks(47) + u"Total: "_s + N(d.total);
        // The numbered document closes with the payment slots, where the pre-sale above shows the
        // payment plan of the counter's preview.
        out << paymentSlots(d, 15, false, u"Em Dinheiro  "_s);
    }
    out << QString() << blanks(20) + u"Este Cupom não tem validade Fiscal"_s << QString()
        << in + rule(46, u'*') << empties(5);
    printer.print(out);
}

} // namespace

// Narrow variant: lines are pushed in by 15 blanks and ruled over 57 columns, which ends at column
// 72.
void ImprimirBobina(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker)
{
    plainRoll(printer, d, marker, {15, 46, 57, false});
}

// Wide variant: no margin, a 79-column rule and the labels and item widths of the `wide` branches.
void ImprimirBobina16(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker)
{
    plainRoll(printer, d, marker, {0, 80, 79, true});
}

// ------------------------------------------------------------------ 12 cm

namespace {

// The widths asked for in the 12 cm item lines add up to 4 + 10 + 16 + 3 + 32 + 8 = 73, and five
// bars make 78, which fits the 79 columns.
const int W12 = 79;

// The rule must stay the last entry of the list: counterDocumentNoBarcode replaces the last entry
// with a shorter rule and would otherwise overwrite a heading.
QStringList head12(const ReceiptDocument& d, const QString& title)
{
    return {u" "_s, u" "_s, u" "_s, QChar(SI) + C(d.nomeEmpresa, W12), C(d.endereco1, W12), C(d.endereco2, W12),
            u" "_s, C(title, W12), u" "_s, rule(W12)};
}

// The spacing inside the text is what lines it up with the items: the cells are 4, 10, 16, 3 and
// 32 characters wide, like the widths in the item lines of the three layouts that use it.
QString header12(const ReceiptDocument& d)
{
    return u"Qtde|  Codigo  |  Codigo Barra  |Und|            Descricao           | Valor "_s + d.moeda;
}

// The budget note (numbers "OR...") and the sale memo (numbers "VN...").
QStringList notes12(const ReceiptDocument& d)
{
    // The kind is read off the start of the document number. Since a number can't start with both
    // prefixes, at most one of the two notes is printed, and other kinds get none.
    QStringList out;
    const QString number = d.number();
    if (!d.obsOrcamento.isEmpty() && number.startsWith(data::kind::Quote))
        out << rule(W12) << d.obsOrcamento << rule(W12);
    if (number.startsWith(data::kind::Sale))
        out << saleMemo(d.vendaMemo, 80, W12);
    return out;
}

// The pre-sale slip shows date and time but no document number, and it has no part of notes12,
// which depends on the number.
QStringList preSale12(const ReceiptDocument& d)
{
    QStringList out = head12(d, d.title);
    out << u"Data    : "_s + d.data + u"  Hora : "_s + d.hora << u"Vendedor: "_s + trim(plain(d.nomeVendedor))
        << u"Cliente : "_s + trim(plain(d.nomeCliente)) << observation(d, u"Obs.    : "_s) << rule(W12) << header12(d)
        << rule(W12);
    for (const ReceiptItem& it : d.items)
        out << L(Q(it.qtde), 4) + u"|"_s + plain(L(it.codigo, 10)) + u"|"_s + L(plain(it.codigoFornecedor), 16) + u"|"_s
                   + L(plain(it.unidade), 3) + u"|"_s + plain(L(it.descricao, 32)) + u"|"_s + R(N(it.precoLiquido()), 8);
    out << rule(W12);
    out << toPay(d, 52);
    out << rule(W12) << plain(d.previa) << QString() << blanks(28) + u"Este Cupom nao tem validade Fiscal"_s << QString()
        << blanks(24) + rule(45, u'*') << empties(5);
    return out;
}

// Takes the seller's and customer's names as the counter shows them. The notes follow the payment
// plan and vanish without a trace when neither applies, because notes12 then returns an empty
// list.
QStringList counterDocument12(const ReceiptDocument& d)
{
    QStringList out = head12(d, d.title);
    out << u"Numero : "_s + d.number() + u"  Vendedor:"_s + plain(d.nomeVendedor)
        << u"Cliente: "_s + trim(plain(d.nomeCliente)) << observation(d, u"Obs.   : "_s) << rule(W12) << header12(d)
        << rule(W12);
    for (const ReceiptItem& it : d.items)
        out << L(Q(it.qtde), 4) + u"|"_s + L(it.codigo, 10) + u"|"_s + L(it.codigoFornecedor, 16) + u"|"_s
                   + L(plain(it.unidade), 3) + u"|"_s + plain(L(it.descricao, 32)) + u"|"_s + R(N(it.precoLiquido()), 8);
    out << rule(W12);
    out << toPay(d, 36);
    out << rule(W12) << d.previa << QString() << notes12(d) << blanks(25) + u"Este Cupom nao tem validade Fiscal"_s
        << QString() << blanks(19) + rule(45, u'*') << empties(5);
    return out;
}

// Unlike the two counter layouts above, it prints `vendedor` and `cliente` from the stored header
// row, not the names shown at the counter.
QStringList tillSale12(const ReceiptDocument& d)
{
    // The title is cut to 45 characters before it is centred in the 79 columns, so a long one
    // loses its end instead of running over the line.
    QStringList out = head12(d, plain(d.title).left(45));
    out << u"Numero :"_s + d.number() + u" Vendedor:"_s + plain(d.vendedor) << u"Cliente:"_s + trim(plain(d.cliente))
        << observation(d, u"Obs.   :"_s) << rule(W12) << header12(d) << rule(W12);
    for (const ReceiptItem& it : d.items)
        out << L(Q(it.qtde), 4) + u"|"_s + L(it.codigo, 10) + u"|"_s + L(it.codigoFornecedor, 16) + u"|"_s
                   + L(plain(it.unidade), 3) + u"|"_s + L(it.descricao, 32) + u"|"_s + R(N(it.precoLiquido()), 8);
    out << rule(W12);
    out << toPay(d, 39);
    out << paymentSlots(d, 13, true, u"Em Dinheiro  "_s) << notes12(d) << QString()
        << blanks(20) + u"Este Cupom nao tem validade Fiscal"_s << QString() << blanks(15) + rule(45, u'*') << empties(5);
    return out;
}

// The two located layouts (65 columns): two lines per item, the count of
// items and the maker banner.
const int W65 = 65;

QString banner(int width)
{
    // The blanks fill what the two ends leave over: 65 - 36 - 4 = 25 at the width used here. A
    // longer text on the left needs no other change as long as both ends still fit in `width`.
    const QString left = u"----> Zivara - Automacao de Negocios"_s;
    const QString right = u"<---"_s;
    return left + blanks(width - int(left.size()) - int(right.size())) + right;
}

// Prints `localizacao`, which the loaders leave unset, so fillLocations must have run on the
// document or the column comes out empty. `preSale` switches the number, the first two columns and
// the closing part.
QStringList located(const ReceiptDocument& d, bool preSale)
{
    QStringList out{u" "_s, u" "_s, u" "_s, QChar(SI) + C(d.nomeEmpresa, W65), C(d.endereco1, W65),
                    C(d.endereco2, W65), u" "_s, C(d.title, W65), u" "_s};
    out << (preSale ? rule(45) : rule(W65)) << u"Data   : "_s + d.data
        << u"Numero : "_s + (preSale ? d.numero : d.number()) + u"  Vendedor:"_s + plain(d.nomeVendedor)
        << u"Cliente: "_s + trim(plain(d.nomeCliente)) << observation(d, preSale ? u"Obs.    : "_s : u"Obs.   : "_s)
        << rule(W65)
        << (preSale ? u"Codigo|Codigo Fabrica|  Localizacao   | Qtde |"_s : u"    Codigo   |Unidade|  Localizacao   | Qtde |"_s)
               + d.moeda + u" Unit| "_s + d.moeda + u" Total  "_s
        << rule(W65);
    // Counts item lines, not pieces: one line with a quantity of 12 adds 1 to the figure printed
    // as Qtde Itens.
    int count = 0;
    for (const ReceiptItem& it : d.items) {
        // Both variants use 21 columns for the first two cells, 6 + 1 + 14 or 13 + 1 + 7, so the
        // shared rest lines up either way. The whole line comes to 21 + 1 + 16 + 1 + 6 + 1 + 7 + 1
        // + 11 = 65, exactly the rule's width, leaving no room to widen one cell alone.
        out << (preSale ? L(it.codigo, 6) + u"|"_s + L(it.codigoFornecedor, 14)
                        : L(it.codigo, 13) + u"|"_s + L(it.unidade, 7))
                   + u"|"_s + L(it.localizacao, 16) + u"|"_s + L(Q(it.qtde), 6) + u"|"_s + R(N(it.precoVenda), 7) + u"|"_s
                   + R(N(it.total), 11)
            << plain(it.descricao.left(W65));
        ++count;
    }
    out << rule(W65) << blanks(44) + u"Qtde Itens: "_s + QString::number(count);
    if (preSale) {
        out << toPay(d, 52);
        out << rule(79) << plain(d.previa);
    } else {
        if (d.descontoTotal > 0)
            out << u"    Desconto: "_s + N(d.descontoTotal) + u"     Total a Pagar: "_s + N(d.total);
        else
            out << blanks(33) + u"Total a Pagar: "_s + R(N(d.total), 9);
        out << d.previa;
    }
    out << empties(2) << blanks(16) + u"Este Cupom nao tem validade Fiscal"_s << blanks(16) + rule(34) << empties(3)
        << rule(W65) << banner(W65) << empties(14);
    return out;
}

// ------------------------------------------------------------------ 15 cm

const int W15 = 52;

// Shared by the till and the counter on the 15 cm paper. `tillSale` adds the city, prints the net
// price instead of `precoVenda`, and closes with payments and the exchange notice.
QStringList roll15(const ReceiptDocument& d, bool tillSale)
{
    // The reprint mark depends on `estornarCaption` holding "Reimprimir Venda" at this moment.
    // With another caption the line stays blank but is still there, so the head has the same
    // number of lines in both cases.
    QStringList out{u" "_s,
                    u" "_s,
                    u" "_s,
                    C(d.nomeEmpresa, W15),
                    C(d.endereco1, W15),
                    C(d.endereco2, W15),
                    u" "_s,
                    C(d.title + u" Numero :"_s + d.number(), W15),
                    d.estornarCaption == u"Reimprimir Venda"_s ? u" Reimpressao"_s : u" "_s,
                    rule(W15),
                    u"Vendedor:"_s + plain(d.nomeVendedor) + u"  Data:"_s + d.dataHora,
                    u"Cliente:"_s + trim(plain(d.nomeCliente.left(43)))};
    const QString cpf = d.customerField(u"CPF"_s), cgc = d.customerField(u"CGC"_s);
    const QString apelido = d.customerField(u"Apelido"_s);
    // A CPF that holds nothing but the points and dash of its input mask counts as missing. The
    // CNPJ is tested on its own, so a customer with both gets two contact lines.
    if (!cpf.isEmpty() && cpf != u".   .  -"_s)
        out << u"Contato :"_s + apelido + u" ( CPF:"_s + cpf + u" )"_s;
    if (!cgc.isEmpty())
        out << u"Contato :"_s + apelido + (tillSale ? u" (CNPJ:"_s : u" ( CNPJ:"_s) + cgc + u") (Insc:"_s
                   + d.customerField(u"InscricaoEstadual"_s) + u")"_s;
    // Each label is 9 characters long, so a value cut to 43 fills the line to exactly 52. An empty
    // value still prints its label, which keeps the block at a fixed height for each variant.
    auto address = [&](const QString& label, const QString& value) {
        out << label + trim(plain(value)).left(43);
    };
    if (tillSale)
        address(u"Cidade  :"_s, d.customerField(u"Cidade"_s));
    address(u"Endereco:"_s, d.customerField(u"Endereco"_s));
    address(u"Compleme:"_s, d.customerField(u"Referencia"_s));
    address(u"Bairro  :"_s, d.customerField(u"Bairro"_s));
    address(u"Telefone:"_s, d.customerField(u"FoneComercial"_s) + u"/"_s + d.customerField(u"FoneResidencial"_s));
    // The note is left out when it merely repeats the customer's Referencia, which is already
    // printed above as Compleme.
    if (!d.obsCupom.isEmpty() && d.obsCupom != d.customerField(u"Referencia"_s))
        out << u"Obs.   :"_s + plain(d.obsCupom);
    out << rule(W15) << u" Und |  Qtde  |   Codigo   |Preco Unit|   "_s + d.moeda + u" Total  "_s << rule(W15);
    // The cells add up to 5 + 8 + 12 + 10 + 13 = 48, and four bars make the full 52 columns. That
    // leaves no room for the description, so it gets a line of its own, cut to the same width.
    for (const ReceiptItem& it : d.items)
        out << Rc(it.unidade, 5) + u"|"_s + Rc(Q(it.qtde), 8) + u"|"_s + Rc(it.codigo, 12) + u"|"_s
                   + R(N(tillSale ? it.precoLiquido() : it.precoVenda), 10) + u"|"_s + R(N(it.total), 13)
            << plain(it.descricao).left(W15);
    out << rule(W15);
    if (d.descontoTotal > 0)
        out << u"Desconto: "_s + N(d.descontoTotal) + u" Total a Pagar: "_s + N(d.total);
    else
        out << u" Total a Pagar: "_s + R(N(d.total), 9);
    // Payments are printed at the till alone; the counter's slip goes from the total straight to
    // the sale memo. Both variants pass the memo through saleMemo with 52-character segments.
    if (tillSale) {
        out << paymentSlots(d, 13, true, u"Em Dinheiro  "_s) << saleMemo(d.vendaMemo, W15, W15) << QString()
            << blanks(10) + u"Troca de Mercadoria ate 48 horas"_s << blanks(9) + u"Este Cupom nao tem validade Fiscal"_s
            << blanks(16) + u"Exija sua Nota Fiscal"_s << QString() << rule(W15, u'*') << empties(17);
    } else {
        out << saleMemo(d.vendaMemo, W15, W15) << empties(4) << blanks(9) + u"Este Cupom nao tem validade Fiscal"_s
            << empties(2) << rule(W15, u'*') << empties(15);
    }
    return out;
}

} // namespace

// Picks the layout by an exact match of the marker, accents included; an unknown marker prints
// nothing and reports nothing. The document is taken by reference and not const because the
// caption is changed here, so the caller's copy changes too.
void ImprimirBobina12cm(RawReceiptPrinter& printer, ReceiptDocument& d, const QString& marker)
{
    printer.takeDefaultPrinter();
    if (marker == u"BalcãoVenda"_s)
        printer.print(preSale12(d));
    if (marker == u"BalcãoOrçamento"_s)
        printer.print(counterDocument12(d));
    if (marker == u"Caixa"_s)
        printer.print(tillSale12(d));
    if (marker == u"BOBINA 15 cm"_s) {
        printer.print(roll15(d, true));
        d.estornarCaption = u"Estornar Venda"_s;
    }
    if (marker == u"BalcaoBOBINA 15 cm"_s)
        printer.print(roll15(d, false));
    // Runs for each marker, also when nothing was printed, so a reprint caption lasts for one
    // call. It has to stay below the roll15 calls, which read the caption to mark a reprint; the
    // located layouts that follow do not use it.
    d.estornarCaption = u"Estornar Venda"_s;
    if (marker == u"BalcãoOrçamentoLocalização"_s)
        printer.print(located(d, false));
    if (marker == u"BalcãoVendaLocalização"_s)
        printer.print(located(d, true));
}

} // namespace pos::internal

// ------------------------------------------------------------------ 7 and 10 cm

namespace pos::internal {

namespace {

// Width for centring the heading of the 7 cm paper. The item table is wider than this, so the
// layouts draw their own rules around it.
const int W7 = 42;

// Ends with a blank line and no rule, unlike head12, because the layouts open with rules of
// different lengths: 42 or 45 columns.
QStringList head7(const ReceiptDocument& d)
{
    return {u" "_s, u" "_s, u" "_s, QChar(DC2) + C(d.nomeEmpresa, W7), C(d.endereco1, W7), C(d.endereco2, W7),
            u" "_s, C(d.title, W7), u" "_s};
}

// With a two-letter currency the heading is 4 + 5 + 22 + 7 + 8 = 46 characters plus four bars, 50
// in all. That matches the widths in item7 and the rule(50) around it; a longer currency sign
// would shift the last cell.
QString header7(const ReceiptDocument& d)
{
    return u"Qtde| Cod |      Descricao       |Uni "_s + d.moeda + u" |Valor "_s + d.moeda;
}

// Shared by the counter document and the till sale. The pre-sale builds its own line, since it
// shows the unit and leaves out the line total.
QString item7(const ReceiptItem& it)
{
    return L(Q(it.qtde), 4) + u"|"_s + L(it.codigo, 5) + u"|"_s + L(it.descricao, 22) + u"|"_s
           + R(N(it.precoLiquido()), 7) + u"|"_s + R(N(it.total), 8);
}

QStringList preSale7(const ReceiptDocument& d)
{
    QStringList out = head7(d);
    out << rule(W7) << u"Data    : "_s + d.data + u"  Hora : "_s + d.hora << u"Vendedor: "_s + trim(plain(d.nomeVendedor))
        << u"Cliente : "_s + trim(plain(d.nomeCliente)) << observation(d, u"Obs.    : "_s) << rule(W7)
        << u"Qtde| Cod |      Descricao       |Valor "_s + d.moeda << rule(W7);
    for (const ReceiptItem& it : d.items)
        out << L(Q(it.qtde), 4) + u"|"_s + plain(L(it.codigo, 5)) + u"|"_s + L(plain(it.unidade), 3) + u"|"_s
                   + plain(L(it.descricao, 22)) + u"|"_s + R(N(it.precoLiquido()), 8);
    out << rule(79);
    out << toPay(d, 52);
    out << rule(79) << plain(d.previa) << QString() << blanks(28) + u"Este Cupom nao tem validade Fiscal"_s << QString()
        << blanks(24) + rule(45, u'*') << empties(5);
    return out;
}

QStringList counterDocument7(const ReceiptDocument& d)
{
    QStringList out = head7(d);
    out << rule(45) << u"Data   : "_s + d.data + u"  Hora : "_s + d.hora
        << u"Numero : "_s + d.number() + u"  Vendedor:"_s + plain(d.nomeVendedor)
        << u"Cliente: "_s + trim(plain(d.nomeCliente)) << observation(d, u"Obs.   : "_s) << rule(50) << header7(d)
        << rule(50);
    for (const ReceiptItem& it : d.items)
        out << item7(it);
    out << rule(50);
    out << toPay(d, 36);
    out << rule(50) << d.previa << QString() << blanks(8) + u"Este Cupom nao tem validade Fiscal"_s + blanks(4)
        << QString() << rule(49, u'*') << empties(7);
    return out;
}

// The payments come from `customerLedger`, which neither readReceiptRows nor loadReceiptDocument
// fills. A caller who wants the customer's ledger rows on the slip must set it before printing.
QStringList tillSale7(const ReceiptDocument& d)
{
    QStringList out = head7(d);
    out << rule(W7) << u"Data   : "_s + d.data + u"  Hora : "_s + d.hora
        << u"Numero :"_s + d.number() + u" Vendedor:"_s + plain(d.nomeVendedor)
        << u"Cliente:"_s + trim(plain(d.nomeCliente)) << observation(d, u"Obs.   :"_s) << rule(50) << header7(d)
        << rule(50);
    for (const ReceiptItem& it : d.items)
        out << item7(it);
    out << rule(50);
    out << toPay(d, 20);
    // With no ledger rows the slip falls back to the counter's payment slots, so the two sources
    // are not printed together.
    if (d.customerLedger.empty()) {
        out << paymentSlots(d, 13, true, u"Em Dinheiro  "_s);
    } else {
        // `valorReal` serves as the mark of a paid row: above zero the line just says "Em" and the
        // form, otherwise it names the due date. The amount shown is `valorPrevisto` in both
        // cases.
        for (const ReceiptLedgerRow& r : d.customerLedger)
            out << (r.valorReal > 0 ? blanks(13) + u"Em "_s
                                    : u" Venc:"_s + r.vencimento.toString(u"dd/MM/yyyy"_s) + u"  Em "_s)
                       + plain(r.forma) + u" "_s + d.moeda + u":"_s + N(r.valorPrevisto);
    }
    out << QString() << blanks(8) + u"Este Cupom nao tem validade Fiscal"_s + blanks(8) << QString() << rule(50, u'*')
        << empties(7);
    return out;
}

QStringList tillSale10(const ReceiptDocument& d)
{
    QStringList out{u" "_s, u" "_s, u" "_s, QChar(SI) + C(d.nomeEmpresa, W65), C(d.endereco1, W65),
                    C(d.endereco2, W65), u" "_s, C(d.title, W65), u" "_s, rule(W65)};
    // The sale date is taken from the first item, as ReceiptDocument gets no date from the header
    // row. The test for an empty list guards front(), and a document without items prints an empty
    // date.
    const QString date = d.items.empty() ? QString() : d.items.front().data.toString(u"dd/MM/yyyy"_s);
    out << u"Numero  :"_s + d.number() + u" Data:"_s + date + u" "_s + d.dataHora
        << u"Cliente:"_s + trim(plain(d.cliente)) << u"Vendedor:"_s + plain(d.vendedor);
    // Without a customer row the whole block is skipped. Inside it most lines depend on their own
    // value, so the height of the receipt varies with the customer.
    if (!d.customer.isEmpty()) {
        auto f = [&](const char16_t* name) { return d.customerField(QString::fromUtf16(name)); };
        // The legal name is printed only when it differs from the trade name. Both go through
        // plain() first, so the comparison is made on the text in its printable form.
        if (plain(f(u"Nome")) != plain(f(u"Fantasia")))
            out << u"Razao Social:"_s + f(u"Nome");
        // Stripping all but digits lets a mask without numbers, or one of zeros, count as no CPF:
        // "000.000.000-00" becomes 0 and the CNPJ branch is taken, while "123.456.789-09" becomes
        // 12345678909. Empty text also converts to 0, and the cut to 15 digits keeps the number
        // within 64 bits.
        QString digits = f(u"CPF");
        digits.removeIf([](QChar c) { return !c.isDigit(); });
        if (digits.left(15).toLongLong() > 0) {
            out << u"CPF:"_s + trim(f(u"CPF"));
        } else {
            // Reached only without a usable CPF, so a customer with both documents shows just the
            // CPF here, unlike on the 15 cm roll, which prints both.
            if (!trim(f(u"CGC")).isEmpty())
                out << u"CNPJ:"_s + trim(f(u"CGC"));
            if (!trim(f(u"InscricaoEstadual")).isEmpty())
                out << u"INSC:"_s + trim(f(u"InscricaoEstadual"));
        }
        if (!trim(f(u"FoneResidencial")).isEmpty())
            out << u"Telefone Residencial:"_s + trim(f(u"FoneResidencial"));
        if (!trim(f(u"FoneComercial")).isEmpty())
            out << u"Telefone Comercial:"_s + trim(f(u"FoneComercial"));
        if (!trim(f(u"Endereco")).isEmpty())
            out << u"Endereco:"_s + trim(plain(f(u"Endereco")));
        if (!trim(f(u"Bairro")).isEmpty())
            out << u"Bairro:"_s + trim(plain(f(u"Bairro"))) + u"  CEP:"_s + f(u"CEP");
        if (!f(u"Referencia").isEmpty() || !f(u"Cidade").isEmpty())
            out << u"Referencia:"_s + trim(plain(f(u"Referencia"))) + u"  - "_s + f(u"Cidade");
    }
    out << rule(W65) << u"Codigo|Codigo Fabrica|  Localizacao   | Qtde |"_s + d.moeda + u" Unit| "_s + d.moeda + u" Total  "_s
        << rule(W65);
    // Two entries per item. With a three-letter unit the second one takes 5 characters for the
    // unit in brackets and up to 60 for the description, 65 in all.
    for (const ReceiptItem& it : d.items)
        out << L(it.codigo, 6) + u"|"_s + L(it.codigoFornecedor, 14) + u"|"_s + it.localizacao.leftJustified(17) + u"|"_s
                   + L(Q(it.qtde), 6) + u"|"_s + R(N(it.precoVenda), 7) + u"|"_s + R(N(it.total), 11)
            << u"("_s + it.unidade + u")"_s + plain(it.descricao).left(60);
    out << rule(W65) << observation(d, u"Obs.   :"_s) << blanks(44) + u"Qtde Itens: "_s + QString::number(d.items.size());
    if (d.descontoTotal > 0)
        out << u"    Desconto: "_s + N(d.descontoTotal) + u"     Total a Pagar: "_s + N(d.total);
    else
        out << blanks(33) + u"Total a Pagar: "_s + R(N(d.total), 9);
    if (!d.customerLedger.empty()) {
        out << u"--------------------------- Pagamentos --------------------------"_s;
        // `customerLedgerWithFee` runs parallel to `customerLedger` by index and may be shorter or
        // empty. With three rows and two fee amounts, the third row prints its own
        // `valorPrevisto`. Sorting or filtering one list without the other would pair amounts with
        // the wrong rows.
        for (size_t i = 0; i < d.customerLedger.size(); ++i) {
            const ReceiptLedgerRow& r = d.customerLedger[i];
            const double amount = i < d.customerLedgerWithFee.size() ? d.customerLedgerWithFee[i] : r.valorPrevisto;
            out << (r.valorReal > 0 ? u"    Pago em "_s
                                    : u" Vencimento:"_s + r.vencimento.toString(u"dd/MM/yyyy"_s) + u"  Em "_s)
                       + plain(r.forma) + u" "_s + d.moeda + u":"_s + N(amount);
        }
        out << rule(W65);
    }
    out << empties(2) << blanks(16) + u"Este Cupom nao tem validade Fiscal"_s << blanks(16) + rule(34) << empties(3)
        << rule(W65) << banner(W65) << empties(14);
    return out;
}

} // namespace

// Knows the three plain markers only; the located and 15 cm markers of ImprimirBobina12cm print
// nothing here.
void ImprimirBobina7cm(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker)
{
    printer.takeDefaultPrinter();
    if (marker == u"BalcãoVenda"_s)
        printer.print(preSale7(d));
    if (marker == u"BalcãoOrçamento"_s)
        printer.print(counterDocument7(d));
    if (marker == u"Caixa"_s)
        printer.print(tillSale7(d));
}

// The 10 cm paper has a till layout only, so the counter's markers pass through without printing.
void ImprimirBobina10cm(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker)
{
    if (marker == u"Caixa"_s)
        printer.print(tillSale10(d));
}

} // namespace pos::internal

// ------------------------------------------------------------------ 12 cm without barcode, narrow printers

namespace pos::internal {

namespace {

// Leaving out the 16-column barcode cell gives its room to the description, which grows from 32 to
// 48. The line asks for 4 + 10 + 3 + 48 + 8 = 73 columns and four bars, 77 of the 79. The sale
// memo is printed here without looking at the number, because a pre-sale slip shows none.
QStringList preSaleNoBarcode(const ReceiptDocument& d)
{
    QStringList out = head12(d, d.title);
    out << u"Data    : "_s + d.data + u"  Hora : "_s + d.hora << u"Vendedor: "_s + trim(plain(d.nomeVendedor))
        << u"Cliente : "_s + trim(plain(d.nomeCliente)) << observation(d, u"Obs.    : "_s) << rule(W12)
        << u"Qtde|  Codigo  |Und|                    Descricao                   | Valor "_s + d.moeda << rule(W12);
    for (const ReceiptItem& it : d.items)
        out << L(Q(it.qtde), 4) + u"|"_s + plain(L(it.codigo, 10)) + u"|"_s + L(plain(it.unidade), 3) + u"|"_s
                   + plain(L(it.descricao, 48)) + u"|"_s + R(N(it.precoLiquido()), 8);
    out << rule(W12);
    out << toPay(d, 52);
    out << rule(W12) << plain(d.previa) << saleMemo(d.vendaMemo, 80, W12) << QString()
        << blanks(28) + u"Este Cupom nao tem validade Fiscal"_s << QString() << blanks(24) + rule(45, u'*') << empties(5);
    return out;
}

QStringList counterDocumentNoBarcode(const ReceiptDocument& d)
{
    QStringList out = head12(d, d.title);
    // Replaces the closing 79-column rule of head12 with one of 45. This relies on the rule being
    // the last entry of that list.
    out.last() = rule(45);
    out << u"Data   : "_s + d.data << u"Numero : "_s + d.number() + u"  Vendedor:"_s + plain(d.nomeVendedor)
        << u"Cliente: "_s + trim(plain(d.nomeCliente)) << observation(d, u"Obs.   : "_s) << rule(W12)
        << u"Qtde|  Codigo  |Und|                    Descricao                   | Valor "_s + d.moeda + u" "_s
        << rule(W12);
    for (const ReceiptItem& it : d.items)
        out << L(Q(it.qtde), 4) + u"|"_s + L(it.codigo, 10) + u"|"_s + L(plain(it.unidade), 3) + u"|"_s
                   + plain(L(it.descricao, 48)) + u"|"_s + R(N(it.precoLiquido()), 8);
    out << rule(W12);
    out << toPay(d, 36);
    out << rule(W12) << d.previa << QString() << blanks(25) + u"Este Cupom nao tem validade Fiscal"_s << QString()
        << blanks(19) + rule(45, u'*') << empties(5);
    return out;
}

// The customer block of the narrow layouts, each value cut to k.
QStringList customerBlock(const ReceiptDocument& d, int k)
{
    // With the setting off nothing is returned, so callers append the result without a test. The
    // labels are 9 characters long and `k` is the paper's width less 9: 43 for 52 columns, 39 for
    // 48 and 31 for 40. A layout of another width must pass its own value.
    if (!d.imprimeDadosCliente)
        return {};
    auto v = [&](const QString& x) { return trim(plain(x)).left(k); };
    auto f = [&](const char16_t* name) { return v(d.customerField(QString::fromUtf16(name))); };
    return {u"Cliente :"_s + v(d.nomeCliente), u"Endereco:"_s + f(u"Endereco"), u"Compleme:"_s + f(u"Referencia"),
            u"Bairro  :"_s + f(u"Bairro"),    u"Cidade  :"_s + f(u"Cidade"),    u"Estado  :"_s + f(u"Estado"),
            u"Fone Res:"_s + f(u"FoneResidencial"), u"Fone Com:"_s + f(u"FoneComercial"),
            u"Contato :"_s + f(u"Apelido")};
}

const int W52 = 52;

// Goes one line further than head12: after the rule it also prints date and time, so the layouts
// built on it start with the seller or the number.
QStringList head52(const ReceiptDocument& d)
{
    return {u" "_s, u" "_s, u" "_s, QChar(SI) + C(d.nomeEmpresa, W52), C(d.endereco1, W52), C(d.endereco2, W52),
            u" "_s, C(d.title, W52), u" "_s, rule(W52), u"Data    :"_s + d.data + u"  Hora : "_s + d.hora};
}

// Nothing here pads the price, so `gap` is the distance between price and total and not a column
// position. With the unit, 5 + 1 + 10 + 1 + 3 + 1 = 21 characters come before the price; on 40
// columns with a gap of 6 that leaves 13 for both amounts, which is why the thermal layout can't
// use the gap of 18.
QString narrowItem(const ReceiptItem& it, int gap, bool unit)
{
    return L(Q(it.qtde), 5) + u" "_s + plain(L(it.codigo, 10)) + u" "_s + (unit ? L(plain(it.unidade), 3) + u" "_s : QString())
           + N(it.precoLiquido()) + blanks(gap) + N(it.total);
}

// Shared ending of the two 52-column layouts; the eleven blank lines are part of it, so callers
// append nothing after it.
QStringList closing52()
{
    QStringList out{QString(), blanks(8) + u"Este Cupom nao tem validade Fiscal"_s, QString(), rule(W52, u'*')};
    return out << empties(11);
}

QStringList preSaleMI(const ReceiptDocument& d)
{
    QStringList out = head52(d);
    out << u"Vendedor:"_s + trim(plain(d.nomeVendedor)).left(43) << u"Numero  :"_s + d.numero
        << observation(d, u"Obs.    : "_s) << rule(W52)
        << u"ITEM    CODIGO     P.UNIT     DESCRI.  "_s + d.moeda + u"      TOTAL"_s << rule(W52);
    // The figures come first and the description below them. counterDocumentMI and tillSaleMI
    // print the two the other way round.
    for (const ReceiptItem& it : d.items)
        out << narrowItem(it, 18, true) << plain(it.descricao).left(W52);
    out << rule(W52);
    if (d.descontoTotal > 0)
        out << u"Total:"_s + N(d.descontoTotal + d.total) + u"    Desconto: "_s + N(d.descontoTotal) + u"   A Pagar: "_s
                   + N(d.total);
    else
        out << u" Total a Pagar: "_s + R(N(d.total), 9);
    out << rule(W52) << customerBlock(d, 43) << plain(d.previa) << closing52();
    return out;
}

QStringList counterDocumentMI(const ReceiptDocument& d)
{
    QStringList out = head52(d);
    out << u"Numero : "_s + d.number() + u"  Vendedor:"_s + plain(d.nomeVendedor) << observation(d, u"Obs.   : "_s)
        << rule(W52) << u"ITEM    CODIGO     P.UNIT     DESC.    "_s + d.moeda + u"      TOTAL"_s << rule(W52);
    // An item with a location gets its description cut to 41 characters, which with the dash
    // leaves 10 of the 52 columns for the location. Without one the description may use the full
    // width. The location is there only if fillLocations found it.
    for (const ReceiptItem& it : d.items)
        out << (it.localizacao.isEmpty() ? plain(it.descricao.left(W52))
                                         : plain(it.descricao.left(41)) + u"-"_s + it.localizacao)
            << narrowItem(it, 18, false);
    out << rule(W52);
    if (d.descontoTotal > 0)
        out << u"Total: "_s + N(d.descontoTotal + d.total) + u"   Desconto: "_s + N(d.descontoTotal) + u" A Pagar: "_s
                   + N(d.total);
    else
        out << u" Total a Pagar: "_s + R(N(d.total), 9);
    out << rule(W52) << d.previa << rule(W52) << customerBlock(d, 43) << plain(d.previa) << closing52();
    return out;
}

// The payments of the narrow till layouts: the ledger rows, else the slots.
QStringList narrowPayments(const ReceiptDocument& d)
{
    QStringList out;
    if (d.customerLedger.empty())
        return paymentSlots(d, 2, true, u"Em Dinheiro  "_s);
    for (const ReceiptLedgerRow& r : d.customerLedger)
        out << (r.valorReal > 0 ? u" Em "_s : u" Venc:"_s + r.vencimento.toString(u"dd/MM/yyyy"_s) + u"  Em "_s)
                   + plain(r.forma) + u" "_s + d.moeda + u":"_s + N(r.valorPrevisto);
    return out;
}

// An empty form is turned down before the lookup, so a payment slot left unused can't ask for a
// second copy.
bool namedForVoucher(const ReceiptDocument& d, const QString& form)
{
    return !form.isEmpty() && d.formasComprovante.contains(form);
}

// Prints by itself instead of returning lines, because it may print twice with a pause in between.
// The lines are built anew for each copy from the same document, so the copies differ only in the
// blank feed at the end.
void tillSaleMI(RawReceiptPrinter& printer, const ReceiptDocument& d)
{
    const int W48 = 48;
    // Only the first of the three forms, Forma2 at the counter, decides about the second copy,
    // while `anyVoucher` looks at all three and decides about the feed.
    const int copies = namedForVoucher(d, d.formas[0]) ? 2 : 1;
    const bool anyVoucher = std::any_of(d.formas.begin(), d.formas.end(), [&](const QString& f) { return namedForVoucher(d, f); });
    for (int copy = 1; copy <= copies; ++copy) {
        QStringList out{u" "_s, u" "_s, u" "_s, QChar(SI) + C(d.nomeEmpresa, W48), C(d.endereco1, W48),
                        C(d.endereco2, W48), u" "_s, C(d.title, W48), u" "_s, rule(W48)};
        out << u"Data    :"_s + d.data + u"  Hora : "_s + d.hora << u"Vendedor:"_s + trim(plain(d.nomeVendedor)).left(39)
            << u"Numero :"_s + d.number() << u"Cliente:"_s + trim(plain(d.nomeCliente))
            << observation(d, u"Obs.    : "_s) << rule(W48)
            << u"ITEM    CODIGO     P.UNIT     DESCRI.  "_s + d.moeda + u"      TOTAL"_s << rule(W48);
        for (const ReceiptItem& it : d.items)
            out << plain(it.descricao.left(52)) << narrowItem(it, 18, true);
        out << rule(W48);
        if (d.descontoTotal > 0)
            out << u"Total:"_s + N(d.descontoTotal + d.total) + u"   Desconto: "_s + N(d.descontoTotal) + u" A Pagar: "_s
                       + N(d.total);
        else
            out << u" Total a Pagar: "_s + R(N(d.total), 9);
        out << rule(W48) << customerBlock(d, 39) << narrowPayments(d) << QString()
            << blanks(6) + u"Este Cupom nao tem validade Fiscal"_s << QString() << rule(W48, u'*');
        // The feed has three cases. Without a voucher form the single copy gets 10 blank lines.
        // With two copies the first gets its 10 from the test below and the second none. With a
        // voucher form only in the second or third place, the single copy gets none. Two copies
        // imply `anyVoucher`, so the feed is not added twice.
        if (!anyVoucher)
            out << empties(10);
        const bool first = copy == 1 && copies == 2;
        if (first)
            out << empties(10);
        // A failed print ends the function, so neither the message nor the second copy follows a
        // receipt that did not come out.
        if (!printer.print(out))
            return;
        // Shown between the two copies only, so the first can be taken from the printer before the
        // second is sent.
        if (first)
            ui::ShowMessageBox(u"Pausa para Retirar Documento !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    }
}

// Besides the lines it hands the printer a list of waits, matched to the lines by index. The
// indexes are noted while the lines are being built, so entries may be added before or after these
// points, but not between the note and the column heading.
void tillSaleThermal(RawReceiptPrinter& printer, const ReceiptDocument& d)
{
    const int W40 = 40;
    QStringList out{u" "_s, u" "_s, u" "_s, C(d.nomeEmpresa, W40), C(d.endereco1, W40), C(d.endereco2, W40),
                    u" "_s, C(d.title, W40), u" "_s, rule(W40)};
    // The cuts follow from the 40 columns less the label: 31 after "Vendedor:", 32 after
    // "Cliente:" and 36 after "Obs:".
    out << u"Dt:"_s + d.data + u" Hora:"_s + d.hora << u"Vendedor:"_s + trim(d.nomeVendedor).left(31)
        << u"Numero:"_s + d.number() + u" Vend:"_s + plain(d.nomeVendedor.left(17))
        << u"Cliente:"_s + trim(d.nomeCliente).left(32)
        << u"Obs:"_s + plain(d.note()).left(36);
    // Must follow the note directly, as it takes the index of the last entry. Ten heading entries
    // and five of sale data put it at 14.
    const int observationLine = int(out.size()) - 1;
    out << rule(W40) << u"ITEM    CODIGO    P.UNIT   DESCRI. TOTAL"_s << rule(W40);
    for (const ReceiptItem& it : d.items)
        out << narrowItem(it, 6, true) << plain(it.descricao.left(W40));
    out << rule(W40);
    if (d.descontoTotal > 0)
        out << u"Total:"_s + N(d.descontoTotal + d.total) + u" Desconto: "_s + N(d.descontoTotal) + u" A Pagar: "_s
                   + N(d.total);
    else
        out << u" Total a Pagar: "_s + R(N(d.total), 9);
    out << rule(W40) << customerBlock(d, 31) << paymentSlots(d, 2, true, u"Em Dinheiro  "_s) << QString()
        << blanks(2) + u"Este Cupom nao tem validade Fiscal"_s << QString() << rule(W40, u'*');
    // Taken before the feed is added, so the entries behind this index are exactly the eleven
    // blank lines.
    const int closingStars = int(out.size()) - 1;
    out << empties(11);
    // The thermal printer takes its lines slowly: 100 ms after each, 200
    // after the note and the column header's lines, none in the feed.
    std::vector<int> waits(size_t(out.size()), 100);
    // Covers four entries, 14 to 17: the note, the rule, the column heading and the second rule.
    // They are appended unconditionally, so the index stays in range even without items.
    for (int i = observationLine; i <= observationLine + 3; ++i)
        waits[size_t(i)] = 200;
    for (int i = closingStars + 1; i < int(out.size()); ++i)
        waits[size_t(i)] = 0;
    printer.print(out, waits);
}

} // namespace

// The two till layouts receive the printer because one sends waits with its lines and the other
// may print twice; the remaining ones just return lines. As in the other functions of this kind,
// the markers exclude each other and an unknown one prints nothing.
void ImprimirBobina12cmSemBarra(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& marker)
{
    printer.takeDefaultPrinter();
    if (marker == u"BalcãoVenda"_s)
        printer.print(preSaleNoBarcode(d));
    if (marker == u"BalcãoVendaMI"_s)
        printer.print(preSaleMI(d));
    if (marker == u"BalcãoOrçamento"_s)
        printer.print(counterDocumentNoBarcode(d));
    if (marker == u"BalcãoOrçamentoMI"_s)
        printer.print(counterDocumentMI(d));
    if (marker == u"CaixaTermica"_s)
        tillSaleThermal(printer, d);
    if (marker == u"CaixaMI"_s)
        tillSaleMI(printer, d);
}

} // namespace pos::internal
