// The rules of the goods invoice: what the screen opens with, how the
// number is kept, how many pages the forms take and the figures printed.
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "printing/notafiscalvenda.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace printing::internal {

// Decides what the goods invoice shows and prints, through small functions that keep no state
// between calls. The opening's arguments become one record by position, an absent one reading as
// empty text, and that record chooses the table and query of the source document. The kind of
// document then sets the direction and the addressee. The remaining functions turn amounts,
// numbers, dates and descriptions into what the screen, the work data and the form carry.
InvoiceOpening InvoiceOpening::fromArgs(const QStringList& args)
{
    InvoiceOpening o;
    auto number = [&](int i) {
        const QString t = args.value(i).trimmed();
        // The callers hand the figures in the general format ("12,5").
        return shell::ParseFloatText(t);
    };
    o.proposed = args.value(0);
    o.company = args.value(1);
    o.origin = args.value(2);
    o.issRate = number(3);
    o.valorIcmsSubs = number(4);
    o.baseIcmsSubs = number(5);
    o.valorIpi = number(6);
    o.valorIcms = number(7);
    o.baseIcms = number(8);
    o.cfop = args.value(9);
    o.document = args.value(10);
    return o;
}

QString sourceDocumentTable(const InvoiceOpening& o)
{
    // The origin is tested before the document's prefix, so a production or moviment document
    // keeps its table even if its number starts like a service order's.
    if (o.origin == QStringLiteral("Produção"))
        return QStringLiteral("producao");
    if (o.origin == QStringLiteral("PetraxVenda") || o.origin == QStringLiteral("PetraxCompra"))
        return QStringLiteral("moviment");
    if (o.document.left(2) == data::kind::ServiceOrder)
        return QStringLiteral("os");
    return QStringLiteral("venda");
}

QString sourceDocumentSql(const InvoiceOpening& o)
{
    // producao takes the company's rows alone, moviment drops the company test when none was
    // given, and sales and service orders also accept rows without a company.
    const QString table = sourceDocumentTable(o);
    QString sql = QStringLiteral("select * from ") + table + QStringLiteral(" where Numero=") + db::quote(o.document);
    // The company is matched exactly: a like would take LOJA10 for LOJA1.
    if (table == QStringLiteral("producao"))
        sql += QStringLiteral(" and Empresa=") + db::quote(o.company);
    else if (table == QStringLiteral("moviment")) {
        if (!o.company.isEmpty())
            sql += QStringLiteral(" and Empresa=") + db::quote(o.company);
    } else
        sql += QStringLiteral(" and (Empresa=") + db::quote(o.company) + QStringLiteral(" or Empresa is null)");
    return sql;
}

bool isExit(const QString& tipo, const QString& origin)
{
    static const QStringList exitKinds{QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("D"),
                                       QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("5")};
    return exitKinds.contains(tipo) || origin == QStringLiteral("Produção") || origin == QStringLiteral("PetraxVenda")
           || origin == QStringLiteral("Ravodad");
}

bool addressedToSupplier(const QString& tipo, const QString& namedCustomer)
{
    // contains would also find a run such as 84, so the size test admits one character only; a
    // named customer always rules the supplier out.
    return !tipo.isEmpty() && QStringLiteral("8429S").contains(tipo) && tipo.size() == 1 && namedCustomer.isEmpty();
}

double openingTotal(double products, double substitution, double ipi, double services, double discount, double surcharge,
                    double freight)
{
    // Each amount to the cent as its box prints it: the total is the sum
    // of what the paper shows.
    const auto cents = [](double v) { return shell::RoundHalfAwayFromZero(v, 2); };
    // With products 1.006 and IPI 2.006 this gives 1.01 + 2.01 = 3.02, where rounding the sum
    // would give 3.01.
    return cents(products) + cents(substitution) + cents(ipi) + cents(services) - cents(discount) + cents(surcharge) + cents(freight);
}

QString invoiceNumber(const QString& typed)
{
    const QString digits = shell::KeepDigits(typed.trimmed());
    return shell::FormatZeroPadded(digits.isEmpty() ? 0 : digits.toLongLong(), 6);
}

QString printedNumber(const QString& nf)
{
    QString digits;
    for (const QChar c : nf)
        if (c.isDigit())
            digits += c;
    // The digits are padded to six and the rest follows them, so 12/A prints as 000012A.
    return shell::FormatZeroPadded(digits.isEmpty() ? 0 : digits.toLongLong(), 6) + shell::RemoveDigitsAndSlashes(nf);
}

bool changesSequence(qint64 counter, qint64 documentNumber, qint64 number)
{
    // With the counter at 100, numbers 95 to 105 pass and 94 or 106 count as a change. The
    // document's own number never does, nor does any number while the counter is 0.
    return counter > 0 && documentNumber != number && (number < counter - 5 || number > counter + 5);
}

int estimatedPages(int wrappedLines, int linesPerForm)
{
    // An invoice that fits one form gives 0, not 1; 21 lines on forms of 20 give 2.
    if (linesPerForm <= 0 || wrappedLines <= linesPerForm)
        return 0;
    return wrappedLines / linesPerForm + (wrappedLines % linesPerForm ? 1 : 0);
}

QStringList wrapDescription(const QString& text, const QString& fontName, int fontSize, int widthPixels)
{
    QFont font(fontName.isEmpty() ? QStringLiteral("Arial") : fontName);
    // Points become pixels at 96 per inch: the default 8 points give 10.67, rounded to 11. QFont
    // accepts no pixel size of zero, hence the floor of 1.
    font.setPixelSize(std::max(1, int(std::lround((fontSize > 0 ? fontSize : 8) * 96.0 / 72.0))));
    QStringList lines;
    for (QString paragraph : text.split(QLatin1Char('\n'))) {
        paragraph.remove(QLatin1Char('\r'));
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int here = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides where the line breaks, so it is set before the start and length
            // are read.
            line.setLineWidth(std::max(1, widthPixels));
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            ++here;
        }
        layout.endLayout();
        if (here == 0)
            lines << QString();
    }
    return lines;
}

int wrappedLines(const QString& text, const QString& fontName, int fontSize, int widthPixels)
{
    return int(wrapDescription(text, fontName, fontSize, widthPixels).size());
}

// The form has twenty item lines; a shop that never set its own count gets
// them all, not one item per page.
int itemLinesPerPage(int configured) { return configured <= 0 ? 20 : std::clamp(configured, 1, 20); }

int goodsAndServicesPages(int items, int services, int linesPerPage)
{
    const int l = itemLinesPerPage(linesPerPage);
    // Both divisions round up: 21 items at 20 a page need 2 pages, 9 services at 4 a page need 3,
    // so the invoice takes 3.
    const int itemPages = (items + l - 1) / l;
    const int servicePages = (services + 3) / 4;
    return std::max(itemPages, servicePages);
}

QString pageText(const QString& number, int page, int pages)
{
    return number + QLatin1Char('(') + QString::number(page) + QLatin1Char('/') + QString::number(pages) + QLatin1Char(')');
}

double printedUnitPrice(double price, double surchargePercent) { return price + price * surchargePercent / 100.0; }

double serviceFormLineTotal(double price, double surchargePercent, double unitDiscount, double quantity, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The unit price is rounded before it is multiplied: at two decimals 3.33 with 10% becomes
    // 3.66, so 100 units give 366 and not 366.30.
    const double unit = std::round(printedUnitPrice(price, surchargePercent) * scale) / scale;
    return (unit - unitDiscount) * quantity;
}

double grossedInstalment(double planned, double feePercent)
{
    // A planned 97 with a 3% fee becomes 100, of which the fee leaves 97. A fee of 100 or more
    // would divide by zero or turn the bill negative, so the planned amount stands.
    if (feePercent == 0 || feePercent >= 100)
        return planned;
    return 100.0 * planned / (100.0 - feePercent);
}

QString billNumber(const QString& ledgerNf, const QString& document, int instalment)
{
    // Instalment 2 of invoice 000123 is 000123-F02; a ledger row without an invoice number shows
    // its own document.
    if (ledgerNf.trimmed().isEmpty())
        return document;
    return ledgerNf + QStringLiteral("-F") + shell::FormatZeroPadded(instalment, 2);
}

namespace {
// Whether the CNPJ was filled: seven characters or more, digits among them
// (a blank mask is no number).
bool filledCgc(const QString& cgc)
{
    return cgc.trimmed().size() >= 7 && !shell::KeepDigits(cgc).isEmpty();
}
} // namespace

QString customerTaxNumber(const QString& cgc, const QString& cpf, const QString& identity)
{
    // The first number filled wins: CNPJ, then CPF, then identity. A CPF holding just its mask
    // counts as empty.
    if (filledCgc(cgc))
        return cgc;
    if (!cpf.trimmed().isEmpty() && cpf.trimmed() != QStringLiteral(".   .   -"))
        return cpf;
    return identity;
}

QString supplierTaxNumber(const QString& cgc, const QString& cpf)
{
    return shell::ParseIntegerText(cgc.left(5)) > 0 ? cgc : cpf;
}

QString customerName(const QString& name, const QString& fantasia, bool withFantasia)
{
    if (withFantasia && name.trimmed() != fantasia.trimmed())
        return name + QStringLiteral(" (") + fantasia + QLatin1Char(')');
    return name;
}

QString taxNumberRefusal(const QString& cgc, const QString& cpf)
{
    if (filledCgc(cgc))
        return shell::IsValidCnpj(cgc) ? QString() : QStringLiteral(", CNPJ incorreto. Verifique !!!");
    if (cpf.trimmed().isEmpty() || cpf.trimmed() == QStringLiteral(".   .   -"))
        return shell::IsValidCnpj(cgc) ? QString() : QStringLiteral(", CPF incorreto. Verifique !!!");
    return {};
}

QString invoiceMoney(double value, int decimals)
{
    // Passing through ten significant digits drops binary residue such as 0.30000000000000004
    // before the text is made.
    const double rounded = value == 0 ? 0 : QString::number(value, 'g', 10).toDouble();
    return shell::FormatNumberText(rounded, decimals);
}

QString printedDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace printing::internal

QString printing::streetAndNumber(const QString& street, const QString& number)
{
    const QString s = street.trimmed(), n = number.trimmed();
    // A street that already ends in the number is not given it twice; Rua A with 12 gives Rua A,
    // 12.
    if (n.isEmpty() || s.endsWith(n))
        return s;
    return s.isEmpty() ? n : s + QStringLiteral(", ") + n;
}
