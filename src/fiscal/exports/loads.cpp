// The product loads of the scales and the cash register, the register's
// sales file, and the fuel distributors' sales files.
#include "fiscal/exports/fields.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace fiscal::exports {

namespace {

namespace f = fields;

// The product code of the scales: its first six characters, zeros before.
QString scaleCode(const Row& p) { return f::right(str(p, u"CODIGO"_s).trimmed(), 6, u'0'); }

QString tooWide(const Row& p)
{
    // Both texts go into a single `arg` call, so a "%1" or "%2" inside a product's code or
    // description is not taken for a place to fill.
    return u"Produto %1 - %2: preço maior que o campo do arquivo"_s.arg(str(p, u"CODIGO"_s).trimmed(),
                                                                     str(p, u"DESCRICAO"_s).trimmed());
}

// The loop shared by the scale and register loads. `make` receives the product and its ready
// price, and runs only when the price fits; otherwise the product goes to the memo and the load
// carries on without it.
template <class Make>
Layout eachProduct(const QList<Row>& products, int priceDigits, Make make)
{
    Layout out;
    for (const Row& p : products) {
        // The price takes `priceDigits` + 2 characters: with four digits 9999.99 is "999999",
        // while 10000 comes back empty.
        const QString price = f::cents(num(p, u"PRECOVENDA"_s), priceDigits);
        if (price.isEmpty())
            out.memo << tooWide(p);
        else
            out.lines << make(p, price);
    }
    return out;
}

// A comma-separated field of the register: no comma inside.
QString noComma(const QString& text)
{
    QString t = text;
    return t.replace(u',', u' ');
}

// The register's numbers: "." the decimal mark, a number without it whole.
double registerNumber(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    if (dot < 0)
        return t.toDouble();
    // Up to ten characters after the first dot are read as decimals, so "12.5" is 12.5. A second
    // dot within them makes the text unreadable and the result 0.
    return (t.left(dot) + u'.' + t.mid(dot + 1, 10)).toDouble();
}

// An unknown customer gives an empty row, so its fields read as blanks and the document is still
// exported.
Row customerOf(const DocumentSet& set, const Row& doc) { return set.customers.value(str(doc, u"CLIENTE"_s)); }

QList<Row> linesOf(const DocumentSet& set, const Row& doc)
{
    return set.lines.value(linesKey(str(doc, u"NUMERO"_s), str(doc, u"EMPRESA"_s)));
}

// The product's PESO times the quantity sold: 0.5 by 10 is 5. A product absent from the set weighs
// 0, so `set.products` must be filled before the Mobil routines run.
double weightOf(const DocumentSet& set, const Row& line)
{
    return num(set.products.value(str(line, u"CODIGO"_s)), u"PESO"_s) * num(line, u"QTDE"_s);
}

// The CNPJ of a customer as the distributor reads it: the digits at the
// places of the mask 99999999/9999-99.
QString maskedCnpj(const QString& cgc) { return cgc.mid(0, 8) + cgc.mid(9, 4) + cgc.mid(14, 2); }

} // namespace

Layout platina(const QList<Row>& products)
{
    // The slots add up to 39 characters: 6 for the code, 1 for the "P", 22 for the description, 7
    // for the price and 3 zeros.
    return eachProduct(products, 5, [](const Row& p, const QString& price) {
        return scaleCode(p) + u'P' + f::left(str(p, u"DESCRICAO"_s).trimmed(), 22) + price + u"000"_s;
    });
}

Layout toledoCadastro(const QList<Row>& products)
{
    // Four whole digits make a price of six characters, and the line is 83 wide with its 40
    // closing blanks.
    return eachProduct(products, 4, [](const Row& p, const QString& price) {
        return u"010"_s + scaleCode(p) + price + u"000"_s + f::left(str(p, u"DESCRICAO"_s).trimmed(), 25) +
               QString(40, u' ');
    });
}

Layout toledoTxItens(const QList<Row>& products)
{
    // Laid out like the other Toledo load, but with a five-character prefix and 275 closing
    // blanks, 320 characters in all.
    return eachProduct(products, 4, [](const Row& p, const QString& price) {
        return u"01000"_s + scaleCode(p) + price + u"000"_s + f::left(str(p, u"DESCRICAO"_s).trimmed(), 25) +
               QString(275, u' ');
    });
}

Layout yancoLoad(const QList<Row>& products, const QDate& working)
{
    const QString day = working.toString(u"yyMMdd"_s);
    return eachProduct(products, 6, [&](const Row& p, const QString& price) {
        // A comma inside a text would shift all the columns after it, so the free texts lose
        // theirs before the join.
        const QString description = noComma(str(p, u"DESCRICAO"_s).trimmed());
        return QStringList{day,
                           u"2"_s,
                           f::right(noComma(str(p, u"CODIGOFORNECEDOR"_s).trimmed()), 12, u'0'),
                           f::left(description, 40),
                           f::left(description, 20),
                           f::left(str(p, u"TRIBUTARIA"_s).mid(1, 2), 2),
                           u"01"_s,
                           price}
            .join(u',');
    });
}

// Reads back the register's sales, taking lines that start with "062" and passing over the rest.
// "062,123,12.50,3" gives code "123", price 12.5 and quantity 3; a missing column gives an empty
// text and the number 0.
QList<YancoSale> parseYancoSales(const QStringList& lines)
{
    QList<YancoSale> out;
    for (const QString& line : lines) {
        if (!line.startsWith(u"062"_s))
            continue;
        const QString rest = line.left(100);
        YancoSale s;
        s.code = rest.section(u',', 1, 1).trimmed();
        s.priceText = rest.section(u',', 2, 2).trimmed();
        s.quantityText = rest.section(u',', 3, 3).trimmed();
        s.price = registerNumber(s.priceText);
        s.quantity = registerNumber(s.quantityText);
        out << s;
    }
    return out;
}

Layout cuno(const DocumentSet& set)
{
    Layout out;
    for (const Row& doc : set.documents) {
        const Row c = customerOf(set, doc);
        // Built once per document and repeated on each of its item lines. The slots have fixed
        // widths that add up to 179 characters, and the item part adds 72, so changing one width
        // moves everything behind it.
        const QString head =
            f::zeros(f::wholeNumber(str(c, u"EXTRA1"_s)), 4) +
            date(doc, u"DATA"_s).toString(u"yyyyMMdd"_s).leftJustified(8, u' ', true) + QString(6, u' ') +
            f::left(str(c, u"NOME"_s), 40) + f::right(maskedCnpj(str(c, u"CGC"_s)), 14) +
            f::left(str(c, u"INSCRICAOESTADUAL"_s), 16) + f::left(str(c, u"ENDERECO"_s), 41) +
            f::left(f::digits(str(c, u"CEP"_s)), 8) + f::left(str(c, u"BAIRRO"_s), 20) +
            f::left(str(c, u"CIDADE"_s), 20) + f::left(str(c, u"UF"_s), 2);
        const QString nf = f::zeros(f::wholeNumber(str(doc, u"NF"_s)), 5);
        // Quantities become whole numbers; under the default rounding mode a half goes to the even
        // neighbour, so 2.5 is written as 2 and 3.5 as 4.
        for (const Row& line : linesOf(set, doc))
            out.lines << head + f::left(str(line, u"CODIGO"_s), 5) + f::left(str(line, u"DESCRICAO"_s), 57) +
                             f::zeros(qint64(std::nearbyint(num(line, u"QTDE"_s))), 5) + nf;
    }
    return out;
}

// Each item gives two lines of eleven columns, a "P" line and an "F" line. The "P" line leaves the
// fifth and the last column empty, where the "F" line has the day and the document number. The
// memo receives the "P" lines alone.
Layout mobil(const DocumentSet& set, const QString& ship)
{
    Layout out;
    for (const Row& doc : set.documents) {
        const Row c = customerOf(set, doc);
        const QString day = date(doc, u"DATA"_s).toString(u"dd/MM/yy"_s);
        for (const Row& line : linesOf(set, doc)) {
            const QStringList common{f::field(ship), f::field(str(c, u"EXTRA2"_s)), f::field(str(line, u"CODIGO"_s)),
                                     day};
            const QStringList values{f::plain(num(line, u"QTDE"_s)), f::comma2(weightOf(set, line)),
                                     f::comma2(num(line, u"TOTAL"_s)), f::field(str(doc, u"PLACA"_s).trimmed())};
            const QString product = (common + QStringList{QString()} + values + QStringList{u"P"_s, QString()}).join(u';');
            out.lines << product;
            out.lines << (common + QStringList{day} + values +
                          QStringList{u"F"_s, f::field(str(doc, u"NF"_s).trimmed())})
                             .join(u';');
            out.memo << product;
        }
    }
    return out;
}

// Adds up weight and value per customer key and product, in the order in which the pairs first
// appear. `Mco` takes customers whose EXTRA1 equals `extra1` and groups them by CNPJ; the other
// kind compares the first two characters and groups by the text after them.
Layout mobilTotals(const DocumentSet& set, const QString& ship, const QString& extra1, MobilTotals kind)
{
    struct Total {
        QString key, codigo;
        QDate day;
        double weight = 0, value = 0;
    };
    QList<Total> totals;
    // Holds positions in `totals` and not pointers, since an append may move the elements.
    QHash<QString, int> at;
    QDate lastSale;
    for (const Row& doc : set.documents) {
        // Runs before the customer filter, so documents of customers left out also set this date.
        // It is the last valid one in document order, not the latest on the calendar.
        if (date(doc, u"DATA"_s).isValid())
            lastSale = date(doc, u"DATA"_s);
        const auto it = set.customers.find(str(doc, u"CLIENTE"_s));
        if (it == set.customers.end())
            continue;
        const QString e1 = str(*it, u"EXTRA1"_s);
        const bool taken = kind == MobilTotals::Mco ? e1 == extra1 : e1.startsWith(extra1.left(2));
        if (!taken)
            continue;
        const QString key = kind == MobilTotals::Mco ? f::left(f::digits(str(*it, u"CGC"_s)), 14) : e1.mid(2, 20);
        for (const Row& line : linesOf(set, doc)) {
            const QString codigo = str(line, u"CODIGO"_s);
            const QString k = key + u'\x1f' + codigo;
            if (!at.contains(k)) {
                at.insert(k, int(totals.size()));
                const QDate d = date(line, u"DATA"_s);
                // A pair keeps the date of its first line; when that is not valid it takes the
                // last sale date seen up to here.
                totals.append({key, codigo, d.isValid() ? d : lastSale});
            }
            Total& t = totals[at.value(k)];
            t.weight += weightOf(set, line);
            t.value += num(line, u"TOTAL"_s);
        }
    }
    Layout out;
    for (const Total& t : totals)
        out.lines << QStringList{f::field(ship), f::field(t.key), f::field(t.codigo), lastSale.toString(u"MM"_s),
                                 t.day.toString(u"yyyy"_s), f::comma2(t.weight), f::comma2(t.value)}
                         .join(u';');
    out.memo = out.lines;
    return out;
}

QString mobilFileName(const QString& folder, const QString& ship, const QDate& start, const QString& suffix)
{
    return folder.trimmed() + u'_' + ship.trimmed() + u'_' + start.toString(u"ddMMyyyy"_s) + suffix;
}

} // namespace fiscal::exports
