// The municipal services declaration, the product file of the ICMS
// agreement and the sales text file.
#include "fiscal/exports/fields.h"
#include <cmath>

using namespace Qt::StringLiterals;

namespace fiscal::exports {

namespace {

namespace f = fields;

QString dmsBlanks(int n) { return QString(n, u' '); }

// The declaration's amounts: in cents, without a decimal mark, zero-padded
// to 15 (1500,00 is 150000 and 1500,50 is 150050).
QString dmsAmount(double value) { return f::zeros(std::llround(value * 100.0), 15); }

// The ISS rate as typed, "5,00" when none is configured.
QString issText(const DmsInput& in)
{
    // Dots are dropped as thousands marks and the comma becomes the decimal mark, so "1.234,5"
    // reads as 1234.5. Text that is no number reads as 0 and falls back to "5,00", just like an
    // empty setting.
    const double r = QString(in.issRate).remove(u'.').replace(u',', u'.').toDouble();
    return r == 0 ? u"5,00"_s : in.issRate;
}

double issRateOf(const DmsInput& in) { return issText(in).remove(u'.').replace(u',', u'.').toDouble(); }

// The digits go in as typed, so the slot relies on two decimals in the text: "5,00" gives 500,
// then "0500".
QString issRateDigits(const DmsInput& in) { return f::zeros(f::digits(issText(in)).toLongLong(), 4); }

// Finds the row's CLIENTE among the customers and builds a number of 15 digits; an unknown
// customer gives 15 zeros.
QString partyNumber(const DmsInput& in, const Row& row)
{
    const auto it = in.customers.find(str(row, u"CLIENTE"_s));
    if (it == in.customers.end())
        return QString(15, u'0');
    // A CGC without digits, or one holding "ISENTO", reads as 0 and sends the customer on to the
    // CPF.
    const qint64 cgc = f::digits(str(*it, u"CGC"_s)).left(14).toLongLong();
    if (cgc > 0)
        return f::zeros(cgc, 15);
    const QString cpf = f::digits(str(*it, u"CPF"_s));
    // Nine digits, four zeros and the two check digits fill the same 15 places as a CNPJ:
    // 123.456.789-09 becomes 123456789000009.
    return f::zeros(cpf.left(9).toLongLong(), 9) + u"0000"_s + f::zeros(cpf.mid(9, 2).toLongLong(), 2);
}

QString declarantCnpj(const DmsInput& in)
{
    const QString d = f::digits(in.cnpj);
    return d.isEmpty() ? QString(14, u'0') : f::left(d, 14);
}

QString declarantIm(const DmsInput& in)
{
    const QString d = f::digits(in.inscricaoMunicipal);
    return d.isEmpty() ? QString(11, u'0') : f::left(d, 11);
}

QString dmsDetail(const DmsInput& in, const Row& r)
{
    const QString rate = issRateDigits(in);
    // Coupon rows have their own columns, so they are finished here, before DATA, NF, TOTAL or
    // CLIENTE is read. A missing date leaves ten blanks, which keeps the later slots in place.
    if (in.kind == DmsKind::Coupons) {
        const QDate day = date(r, u"EMISSAO"_s);
        return u"L03"_s + f::zeros(f::digits(str(r, u"NUMEROSERIE"_s)).right(14).toLongLong(), 14) +
               f::right(day.toString(u"dd/MM/yyyy"_s), 10) + f::zeros(qint64(num(r, u"CONTADORZ"_s)), 14) +
               f::zeros(qint64(num(r, u"PRIMEIROCUPOM"_s)), 14) + f::zeros(qint64(num(r, u"ULTIMOCUPOM"_s)), 14) +
               QString(15, u'0') + rate + u'O';
    }
    const double total = num(r, u"TOTAL"_s);
    // The part shared by issued and received notes. The note number is cut to its last 18 digits
    // because that many still fit a qint64; `zeros` then keeps the last nine.
    const QString head = u"L0"_s + (in.kind == DmsKind::Issued ? u'1' : u'2') +
                         date(r, u"DATA"_s).toString(u"dd/MM/yyyy"_s).leftJustified(10, u' ', true) +
                         f::right(str(r, u"SERIE"_s).trimmed(), 5) + dmsBlanks(5) +
                         f::zeros(f::digits(str(r, u"NF"_s)).right(18).toLongLong(), 9) + u"01"_s;
    // The rate is a percentage: 1500,00 at "5,00" gives 75,00, written as 7500 padded to 15
    // digits.
    const QString iss = dmsAmount(issRateOf(in) * total / 100);
    if (in.kind == DmsKind::Received)
        return head + dmsAmount(total) + u'N' + rate + iss + partyNumber(in, r) + f::left(in.municipio, 3) +
               dmsBlanks(10);
    return head + u'P' + dmsAmount(total) + rate + iss + f::right(in.atividade.trimmed(), 7) + partyNumber(in, r) +
           u"000000008"_s + dmsBlanks(10) + u"ABCDE"_s + u"ABCDE"_s + QString(9, u'0') + dmsBlanks(2) +
           dmsBlanks(10) + dmsBlanks(10) + dmsBlanks(100) + QString(42, u'0');
}

// The legal name of P1: upper case, without the characters the layout
// refuses, exactly 50 wide.
QString legalName(const QString& name)
{
    // The cut to 50 comes before the removal, so a dropped character is made up with a blank at
    // the end and not with later text. Upper case can lengthen a text ("ß" becomes "SS"), hence
    // the second cut below.
    QString s = name.left(50).toUpper();
    for (QChar c : {u'\'', u'"', u'%', u';', u'\\', u'`'})
        s.remove(c);
    return f::left(s.trimmed(), 50);
}

} // namespace

QString dmsMunicipio(const QString& city)
{
    QString code;
    // Decomposing splits an accented letter into its base letter and a mark, and the ASCII test
    // drops the mark: "São Paulo" becomes "SAOPAULO", then "SAO".
    for (QChar c : city.normalized(QString::NormalizationForm_D))
        if (c.isLetter() && c.unicode() < 128)
            code += c.toUpper();
    return code.length() >= 3 ? code.left(3) : u"OUT"_s;
}

QString dmsFileName(const DmsInput& in)
{
    return declarantIm(in) + u'_' + in.start.toString(u"MMyyyy"_s) + u'_' + in.tipoServico + u".DFI"_s;
}

QStringList dmsLines(const DmsInput& in)
{
    const QString count = in.kind == DmsKind::Issued ? u"H01"_s : in.kind == DmsKind::Received ? u"H02"_s : u"H03"_s;
    // The count line can take the number of rows because `dmsDetail` makes exactly one line of
    // each.
    QStringList out{u"IN"_s + in.start.toString(u"MMyyyy"_s) + declarantCnpj(in) + declarantIm(in) + in.tipoServico,
                    count + f::zeros(in.rows.size(), 5)};
    for (const Row& r : in.rows)
        out << dmsDetail(in, r);
    // The size is read before the trailer is added, so the trailer does not count itself: three
    // rows give IN, the count line and three details, hence "F00005".
    out << u'F' + f::zeros(out.size(), 5);
    return out;
}

Layout productFile(const ProductFileInput& in)
{
    Layout out;
    const QString configCnpj = f::left(f::digits(in.configCnpj), 14);
    out.lines << u"P1"_s + f::left(f::digits(in.cnpj), 14) + f::left(f::digits(in.inscricaoEstadual), 14) +
                     f::left(f::digits(in.inscricaoMunicipal), 14) + legalName(in.razaoSocial);
    int count = 0;
    for (const Row& p : in.products) {
        const QString price = f::cents(num(p, u"PRECOVENDA"_s), 6);
        // A price that does not fit leaves the product out and names it in the memo. Skipping
        // before the counter moves keeps the P9 total equal to the P2 lines written.
        if (price.isEmpty()) {
            out.memo << u"Produto %1 fora do arquivo: preço maior que o campo"_s.arg(str(p, u"CODIGO"_s).trimmed());
            continue;
        }
        // Substitution is tested first, so a product with both columns at "T" gets "F".
        const QString flag = str(p, u"COBRARICMSSUBSTITUICAO"_s) == u"T"_s ? u"F"_s
                             : str(p, u"COBRARICMS"_s) == u"T"_s          ? u"T"_s
                                                                          : u"I"_s;
        const auto tax = in.icmsByTributo.find(str(p, u"TRIBUTARIA"_s).trimmed());
        // The rate's whole part takes two digits and "00" follows: 17 becomes "1700". A tax code
        // missing from the table gives "0000".
        const QString icms = tax == in.icmsByTributo.end() ? u"0000"_s : f::zeros(qint64(*tax), 2) + u"00"_s;
        out.lines << u"P2"_s + configCnpj + f::left(str(p, u"CODIGO"_s), 14) + f::left(str(p, u"DESCRICAO"_s), 50) +
                         f::left(str(p, u"UNIDADE"_s), 6) + flag + icms + u"0000"_s + price;
        ++count;
    }
    out.lines << u"P9"_s + configCnpj + f::left(f::digits(in.configInscricaoEstadual), 14) + f::zeros(count, 6);
    return out;
}

QStringList salesText(const DocumentSet& set)
{
    QStringList out;
    for (const Row& doc : set.documents) {
        const QString cliente = str(doc, u"CLIENTE"_s);
        // The customer's code is the sum of the name's Latin-1 byte values: "AB" is 65 + 66 = 131,
        // written "00131". Names with the same letters in another order share a code.
        int code = 0;
        for (char c : cliente.toLatin1())
            code += static_cast<unsigned char>(c);
        const QDate day = date(doc, u"DATA"_s);
        const QString head = f::zeros(code, 5) + u';' + f::field(cliente.left(100)) + u';' +
                             f::zeros(f::wholeNumber(str(doc, u"NF"_s)), 5) + u';';
        // A document without lines under its key gets an empty list here and so adds nothing to
        // the file.
        for (const Row& line : set.lines.value(linesKey(str(doc, u"NUMERO"_s), str(doc, u"EMPRESA"_s))))
            out << head + f::field(str(line, u"CODIGO"_s)) + u';' + f::plain(num(line, u"QTDE"_s)) + u';' +
                       day.toString(u"yyyy;MM;dd"_s);
    }
    return out;
}

} // namespace fiscal::exports
