/*
 * Lays out a non-fiscal sale receipt as plain text lines and sends them to the roll printer on
 * LPT1. The layout is built in full as a string list before printing starts, from the document, a
 * title and the rules that choose the unit price and the totals wording. No state is kept between
 * calls.
 */
#include "pos/api/directroll.h"
#include "pos/api/receiptdocument.h"
#include "pos/api/rollprinter.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

using namespace receipt;

QStringList directRollLines(const ReceiptDocument& d, const QString& title, const DirectRollRules& rules)
{
    const QString m = blanks(15);
    const QString ruleLine = m + rule(46);
    QStringList out{u" "_s, u" "_s, u" "_s, m + CU(d.nomeEmpresa, 46), m + CU(d.endereco1, 46), m + CU(d.endereco2, 46),
                    u" "_s, m + CU(title, 46), u" "_s, u" "_s, ruleLine};
    out << m + u"Data   : "_s + d.data + u"       Hora     : "_s + d.hora
        << m + u"Numero : "_s + d.number() + u"    Vendedor :"_s + d.nomeVendedor << ruleLine
        << m + u"Qtde|Codigo|     Descricao      |Und| Valor "_s + d.moeda << ruleLine;
    // The numbers 4, 6, 20 and 3 repeat the column widths of the heading above, so change both
    // together. A two-letter unit gets one blank to fill its three.
    for (const ReceiptItem& it : d.items)
        out << m + L(Q(it.qtde), 4) + u"|"_s + L(it.codigo, 6) + u"|"_s + L(it.descricao, 20) + u"|"_s
                   + it.unidade + blanks(3 - int(it.unidade.size())) + u"|"_s
                   + R(N(rules.netUnitPrice ? it.precoLiquido() : it.precoVenda), 8);
    out << ruleLine;
    // The total is already net of the discount: with total 90 and discount 10, this form shows
    // 100, 10 and 90. A zero discount takes the last branch under either rule.
    if (d.descontoTotal > 0 && rules.grossWithDiscount)
        out << m + u"Total: "_s + N(d.total + d.descontoTotal) + u"  Desconto: "_s + N(d.descontoTotal)
                   + u"  Total a Pagar: "_s + N(d.total);
    else if (d.descontoTotal > 0)
        out << blanks(18) + u"Desconto: "_s + N(d.descontoTotal) + u"        Total a Pagar: "_s + N(d.total);
    else
        out << blanks(42) + u"Total a Pagar: "_s + N(d.total);
    out << m + u"Cli:"_s + d.nomeCliente << m + u"End:"_s + d.customerField(u"Endereco"_s)
        << m + u"Ref:"_s + d.customerField(u"Referencia"_s)
        << m + u"Bai:"_s + d.customerField(u"Bairro"_s) + u"   Tel:"_s + d.customerField(u"FoneResidencial"_s)
        << m + u"Cid:"_s + d.customerField(u"Cidade"_s) + u"   UF:"_s + d.customerField(u"UF"_s)
        << m + u"CEP:"_s + d.customerField(u"CEP"_s) << QString();
    out << paymentSlots(d, 15, false, u"Em Dinheiro  "_s);
    out << QString() << blanks(20) + u"Este Cupom nao tem validade Fiscal"_s << QString() << m + rule(46, u'*');
    // Eleven empty lines move the paper on past the closing rule.
    for (int i = 0; i < 11; ++i)
        out << QString();
    return out;
}

// Returns the printer's own result unchanged.
bool printDirectRoll(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title, const DirectRollRules& rules)
{
    return printer.printOn(u"LPT1"_s, directRollLines(d, title, rules), RawReceiptPrinter::LineEnd::CrLf);
}

} // namespace pos::internal
