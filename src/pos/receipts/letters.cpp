/*
 * Turns a loaded ReceiptDocument into fixed-width text for a raw printer. The two letter layouts
 * collect their whole page in one QStringList and hand it to the printer in a single print call at
 * the end, so nothing is sent while the page is still being built. Both choose their source by
 * modeTitle: "Balcão" prints saleInProgress with the displayed total, while the other modes print
 * the stored items, total and ledger. The direct roll is passed on to printDirectRoll unchanged.
 * The document is only read here, so ledgers and customer fields must be loaded before the call.
 */
#include "pos/receipts/letters.h"
#include "pos/api/directroll.h"
#include "pos/api/rollprinter.h"
#include "pos/api/receiptdocument.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

using namespace receipt;

void ImprimirBobinaDiretoImpressora(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title)
{
    printDirectRoll(printer, d, title);
}

} // namespace pos::internal

namespace pos::internal {

namespace {

// Adds the blanks missing up to n characters: "UN" with n = 3 gets one. Longer text is not cut, so
// it pushes the rest of its row to the right.
QString Lf(const QString& text, int n) { return text + blanks(n - int(text.size())); }

// Splits at CR LF only; a lone line feed stays inside its line. The plainText switch decides
// whether each line goes through plain() or is printed as it came.
QStringList previewLines(const QString& previa, const QString& indent, bool plainText)
{
    QStringList out;
    // Splitting an empty string would still give one empty entry, and so a line holding only the
    // indent; the early return adds no line at all.
    if (previa.isEmpty())
        return out;
    for (const QString& line : previa.split(u"\r\n"_s))
        out << indent + (plainText ? plain(line) : line);
    return out;
}

} // namespace

// Each item row is built from widths 11, 6, 35, 3, 8 and 10, which make 73, plus seven bars: the
// 80 columns of the rule. A change to one width has to be balanced in another and repeated in the
// heading text of both modes.
void ImprimirCartaRapido(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title)
{
    printer.takeDefaultPrinter();
    const QString r = rule(80);
    QStringList out{QChar(SI) + u" "_s, u" "_s, u" "_s, CU(d.nomeEmpresa, 80), CU(d.endereco1, 80),
                    CU(d.endereco2, 80), u" "_s, CU(title, 80), u" "_s};
    if (d.modeTitle == u"Balcão"_s) {
        out << r
            << u"| Data: "_s + d.data + u" Hora:"_s + d.hora + u"  Numero:"_s + d.numeroDocumentoImpresso + u" Vendedor:"_s
                   + d.nomeVendedor
            << r << u"|   Codigo  | Qtde |            Descricao              |Und|Preco "_s + d.moeda + u"| Total "_s + d.moeda
                        + u" |"_s
            << r;
        for (const ReceiptItem& it : d.saleInProgress)
            out << u"|"_s + L(it.codigo, 11) + u"|"_s + R(Q(it.qtde).left(6), 6) + u"|"_s + plain(L(it.descricao, 35))
                       + u"|"_s + Lf(it.unidade, 3) + u"|"_s + R(N(it.precoLiquido()), 8) + u"|"_s + R(N(it.total), 10)
                       + u"|"_s;
        out << r << R(u"Total da Nota: "_s + d.totalDisplay, 80);
        // The counter's total is kept as display text, so it is parsed before the discount is
        // taken off: a total of 100 with a discount of 10 prints 90 to pay. Without a discount the
        // text is printed as it stands.
        if (d.descontoBalcao > 0)
            out << R(u"  Desconto: "_s + N(d.descontoBalcao) + u"  Total a  Pagar: "_s
                         + N(shell::ParseFloatText(d.totalDisplay) - d.descontoBalcao),
                     80);
        else
            out << R(u"Total a Pagar: "_s + d.totalDisplay, 80);
        out << u"   Cliente  :"_s + plain(d.nomeCliente) << QString() << previewLines(d.previa, u"   "_s, true);
    } else {
        out << r
            << u"| Data: "_s + d.data + u" Hora:"_s + d.hora + u"  Numero:"_s + d.number() + u" Vendedor:"_s + d.nomeVendedor
            << r << u"|  Codigo   | Qtde |            Descricao              |Und|Preco "_s + d.moeda + u"| Total "_s + d.moeda
                        + u"  |"_s
            << r;
        for (const ReceiptItem& it : d.items)
            out << u"|"_s + Lf(it.codigo, 11) + u"|"_s + Lf(Q(it.qtde).left(6), 6) + u"|"_s + plain(L(it.descricao, 35))
                       + u"|"_s + Lf(it.unidade, 3) + u"|"_s + R(N(it.precoLiquido()), 8) + u"|"_s + R(N(it.total), 10)
                       + u"|"_s;
        out << r;
        if (d.descontoTotal > 0)
            out << R(u"Desconto: "_s + N(d.descontoTotal) + u" Total a  Pagar: "_s + N(d.total), 80);
        else
            out << R(u"Total a Pagar: "_s + N(d.total), 80);
        out << u"    Cliente     :"_s + plain(d.nomeCliente) << QString();
        // customerLedger is filled by NotaVenda for this layout before it runs. When it is empty,
        // the payment slots of the document stand in for the ledger rows.
        if (d.customerLedger.empty())
            out << paymentSlots(d, 4, true, u"Em Dinheiro  "_s);
        for (const ReceiptLedgerRow& row : d.customerLedger)
            out << u"  Em "_s + plain(row.forma) + u" "_s + d.moeda + u":"_s + N(row.valorPrevisto);
    }
    out << QString() << r;
    if (!d.obsOrcamento.isEmpty())
        out << d.obsOrcamento.split(u"\r\n"_s);
    // The empty lines move the paper on beyond the last printed text.
    for (int i = 0; i < 5; ++i)
        out << QString();
    printer.print(out);
}

// The number is a parameter of its own and is printed as passed, while everything else comes from
// the document. Unlike the 80 column layout, this one takes its payments from ledger, not
// customerLedger.
void ImprimirCartaRapidoComprimida(RawReceiptPrinter& printer, const ReceiptDocument& d, const QString& title,
                                   const QString& number)
{
    printer.takeDefaultPrinter();
    const QChar si(SI);
    const QString r = rule(135);
    // Half of the free width goes in front: a name of 35 characters gets (135 - 35) / 2 = 50
    // blanks. The length is measured before plain() is applied.
    auto centre = [](const QString& x) { return blanks((135 - int(x.size())) / 2) + plain(x); };
    auto cf = [&](const char16_t* name) { return d.customerField(QString::fromUtf16(name)); };
    QStringList out{si + u" "_s, u" "_s, u" "_s, si + centre(d.nomeEmpresa), si + centre(d.endereco1),
                    si + centre(d.endereco2), u" "_s};
    const QString dated = title + u" - "_s + d.data;
    // The blanks are counted from title and date together, though only the title passes through
    // plain(). "Orçamento", the separator and a date of 10 characters make 22, so 56 blanks come
    // first.
    out << si + blanks((135 - int(dated.size())) / 2) + plain(title) + u" - "_s + d.data << u" "_s << si + r;
    out << si + u"Numero     :"_s + number << si + u"Cliente    :"_s + trim(plain(d.nomeCliente)).left(43)
        << si + u"Endereco   :"_s + trim(plain(cf(u"Endereco"))).left(43)
        << si + u"Complemeto :"_s + trim(plain(cf(u"Referencia"))).left(43)
        << si + u"Bairro     :"_s + trim(plain(cf(u"Bairro"))).left(43)
        << si + u"Cidade     :"_s + plain(cf(u"Cidade")) + u"   UF.:"_s + cf(u"Estado")
        << si + u"Telefones  :"_s + cf(u"FoneResidencial") + u" / "_s + cf(u"FoneComercial")
        << si + u"Contato    :"_s + plain(cf(u"Apelido")) + u"      Vendedor:"_s + trim(d.nomeVendedor);
    out << si + r
        << si + blanks(18) + u"Descricao do Produto"_s + blanks(18)
               + u"|  UND  |   IPI   | Referencia  | Quantidade | Valor Unitario |   Valor Total  "_s
        << si + r;
    auto quantity = [](double q) { return shell::FormatNumberText(q, 3); };
    // Both branches fill the same 135 columns under one heading. The IPI column is 9 wide in each:
    // here a number in 9 places, in the other branch ipiText padded to 3 between two groups of
    // three blanks.
    if (d.modeTitle == u"Balcão"_s) {
        for (const ReceiptItem& it : d.saleInProgress)
            out << L(it.descricao, 56) + u"|  "_s + L(it.unidade, 3) + u"  |"_s + R(N(it.ipi), 9) + u"|"_s + L(it.codigo, 13)
                       + u"|"_s + R(quantity(it.qtde), 12) + u"|"_s + R(N(it.precoLiquido()), 16) + u"|"_s
                       + R(N(it.total), 16);
        out << r;
        // The 100 blanks, the 19 characters of the label and the 16 of the amount make 135, so the
        // amounts end under the last column of the items.
        if (d.descontoBalcao > 0)
            out << blanks(100) + u"         Total....:"_s + R(d.totalDisplay, 16)
                << blanks(100) + u"         Desconto.:"_s + R(N(d.descontoBalcao), 16)
                << blanks(100) + u"         Liquido..:"_s
                       + R(N(shell::ParseFloatText(d.totalDisplay) - d.descontoBalcao), 16);
        else
            out << blanks(100) + u"         Total....:"_s + R(d.totalDisplay, 16);
        out << QString() << u"--- Forma de Pagamento "_s.leftJustified(135, u'-') << QString();
        if (!d.observacoes.isEmpty())
            out << u"   "_s + d.observacoes;
        out << previewLines(d.previa, u"   "_s, false);
    } else {
        for (const ReceiptItem& it : d.items)
            out << L(it.descricao, 56) + u"|  "_s + Lf(it.unidade, 3) + u"  |   "_s + Lf(it.ipiText, 3) + u"   |"_s
                       + Lf(it.codigo, 13) + u"|"_s + R(quantity(it.qtde), 12) + u"|"_s + R(N(it.precoLiquido()), 16)
                       + u"|"_s + R(N(it.total), 16);
        out << r;
        if (d.descontoTotal > 0)
            out << blanks(65) + u"  Desconto: "_s + N(d.descontoTotal) + u" Total a  Pagar: "_s + N(d.total);
        else
            out << blanks(75) + u"Total a Pagar: "_s + N(d.total);
        out << QString();
        // With no ledger rows the payment slots are printed and the loop below adds nothing.
        if (d.ledger.empty())
            out << paymentSlots(d, 4, true, u"Em Dinheiro  "_s);
        for (const ReceiptLedgerRow& row : d.ledger) {
            QString line = u"Pag Doc:"_s + row.documento + u"  Venc:"_s + row.vencimento.toString(u"dd/MM/yyyy"_s)
                           + u"  "_s + d.moeda + u":"_s + N(row.valorPrevisto) + u"  "_s + row.forma;
            // The amount due is printed for each row; the paid date and amount follow only when
            // the row has a valid payment date, so open instalments end after the payment form.
            if (row.pagamento.isValid())
                line += u"  Pago:"_s + row.pagamento.toString(u"dd/MM/yyyy"_s) + u"  "_s + d.moeda + u":"_s + N(row.valorReal);
            out << line;
        }
    }
    out << QString() << r;
    for (int i = 0; i < 5; ++i)
        out << QString();
    // The signature line has as many underscores as the trimmed customer name has characters, so
    // an empty name gives no line to sign on.
    if (d.assinaturaCliente) {
        out << si + blanks(15) + QString(trim(d.nomeCliente).size(), u'_')
            << si + u"Assinatura    :"_s + trim(plain(d.nomeCliente));
    }
    for (int i = 0; i < 3; ++i)
        out << QString();
    printer.print(out);
}

} // namespace pos::internal
