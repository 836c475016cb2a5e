// The accounting offices' files: the fixed-width books and registers and
// the ";" separated customers, ledger and service orders.
#include "fiscal/exports/fields.h"

using namespace Qt::StringLiterals;

namespace fiscal::exports {

namespace {

namespace f = fields;

// Fourteen characters: eleven digits, the point and two decimals. It fills amount columns these
// records leave at zero, so changing its length shifts the columns after it.
const QString kZeroAmount = u"00000000000.00"_s;

QString amount(double v) { return f::fixed(v, 11, 2, 2); }
QString blanks(int n) { return QString(n, u' '); }
QString nf6(const QString& nf) { return f::zeros(f::wholeNumber(nf), 6); }

// The party of a document: its document number, UF, city and state
// registration, blank when the party is not found.
struct Party {
    QString document, uf, city, inscricao;
};

// Strips the punctuation before cutting, so 12.345.678/0001-90 becomes 12345678000190; cutting
// first would lose the last digits.
QString cgcDigits(const Row& r) { return f::digits(str(r, u"CGC"_s)).left(14); }

// Picks the table from the document type, then looks the party up by the name in CLIENTE. Among
// sales, type 8 is sought in the suppliers and the others in the customers; among purchases, type
// 7 is sought in the customers and the others in the suppliers.
Party partyOf(const DocumentSet& set, const Row& doc, bool sales)
{
    const QString tipo = str(doc, u"TIPO"_s).trimmed();
    const bool customer = sales ? tipo != u"8"_s : tipo == u"7"_s;
    const QString name = str(doc, u"CLIENTE"_s);
    const auto& table = customer ? set.customers : set.suppliers;
    const auto it = table.find(name);
    if (it == table.end())
        return {};
    const Row& r = *it;
    Party p;
    if (sales && customer) {
        // The first eight raw characters decide between CNPJ and CPF: 12.345.6 gives 123456 and
        // the CNPJ is used, while 00.000.0 gives zero and the CPF is taken, so 123.456.789-09 is
        // written as 00012345678909.
        const bool hasCnpj = f::wholeNumber(f::digits(str(r, u"CGC"_s).left(8))) > 0;
        p.document = hasCnpj ? cgcDigits(r) : f::digits(str(r, u"CPF"_s)).left(14).rightJustified(14, u'0');
    } else {
        p.document = cgcDigits(r);
    }
    p.uf = f::left(str(r, u"UF"_s), 2);
    p.city = f::left(str(r, u"CIDADE"_s).trimmed(), 10);
    p.inscricao = f::left(f::digits(str(r, u"INSCRICAOESTADUAL"_s)).left(18), 18);
    return p;
}

// Running sums of one document, filled by itemLine and read by the header once the lines are done.
// A line's total goes to base or to exempt, so the two add up to lines; lastRate keeps the rate of
// the last taxed line and stays 0 if there is none.
struct Totals {
    double lines = 0, base = 0, icms = 0, exempt = 0, lastRate = 0;
};

// Builds one fixed-width item record and, as a side effect, adds the line to t. The fields have no
// separator, so their order and widths are the layout itself; sales and purchases differ in
// several of them.
QString itemLine(const Row& doc, const Row& line, const Party& party, bool sales, const QString& cfop, int number,
                 Totals& t)
{
    const double total = num(line, u"TOTAL"_s);
    const double icmsRate = num(line, u"ICMS"_s);
    const double stRate = num(line, u"ICMSSUBSTITUICAO"_s);
    const bool taxed = icmsRate > 0;
    // Both taxes are worked on the line's total: with 200.00, ICMS at 18 and substitution at 10,
    // icms is 36.00, stBase 200.00 and st 20.00.
    const double icms = taxed ? total * icmsRate / 100 : 0;
    const double stBase = stRate > 0 ? total : 0;
    const double st = stRate > 0 ? total * stRate / 100 : 0;
    const QString code = str(line, u"CODIGO"_s).left(14).trimmed();
    const QString sit = f::left(str(line, u"SITTRIB"_s), 3);
    const QString ipi = f::rate(num(line, u"IPI"_s));
    t.lines += total;
    if (taxed) {
        t.base += total;
        t.icms += icms;
        t.lastRate = icmsRate;
    } else {
        t.exempt += total;
    }
    QString s;
    s += sales ? blanks(14) : f::left(party.document, 14);
    s += date(doc, u"DATA"_s).toString(u"yyyyMMdd"_s).leftJustified(8, u' ', true);
    s += nf6(str(doc, u"NF"_s)) + u"U  "_s + u"0"_s + u"00"_s;
    // Both forms fill twenty columns: a sale puts code 123 at the left with blanks after it, a
    // purchase writes 00000000000123 and six blanks.
    s += sales ? f::left(code, 20) : f::right(code, 14, u'0') + blanks(6);
    s += f::left(cfop, 4) + f::left(str(line, u"UNIDADE"_s), 3) + sit;
    s += f::fixed(num(line, u"QTDE"_s), 10, 3, 3);
    if (sales) {
        s += u'0' + f::fixed(num(line, u"PRECOVENDA"_s), 10, 2, 2);
        s += u'0' + f::fixed(num(line, u"VLDESCONTO"_s), 10, 3, 3);
        s += f::fixed(total, 10, 2, 2);
    } else {
        s += u"00"_s + f::fixed(num(line, u"PRECOVENDA"_s), 9, 4, 4);
        s += f::fixed(num(line, u"VLDESCONTO"_s), 10, 3, 2).mid(1);
        s += u'0' + f::fixed(total, 10, 2, 2);
    }
    s += ipi + u'0' + f::fixed(num(line, u"VLIPI"_s), 10, 2, 2);
    s += u'0' + f::fixed(total, 10, 2, 2) + u'0' + f::fixed(total, 10, 2, 2);
    s += f::left(str(line, u"DESCRICAO"_s), 80) + u"00"_s + u"0000000000"_s + u"00"_s;
    s += f::rate(icmsRate) + u"00.00"_s + amount(stBase) + ipi + u"99"_s + sit + blanks(30);
    s += f::zeros(number, 3) + u'S' + amount(total) + u'I' + f::rate(icmsRate) + amount(icms);
    s += (taxed ? u"T"_s : u"I"_s) + amount(st);
    for (int i = 0; i < 5; ++i)
        s += kZeroAmount;
    return s + u"000"_s;
}

// Needs t complete, so it is called after the document's last itemLine. Columns for which it has
// no value are filled with zeros or blanks to hold the positions.
QString salesHeader(const Row& doc, const Party& p, const QString& cfop, const Totals& t)
{
    const QString nf = nf6(str(doc, u"NF"_s));
    QString s = u"NF U  "_s + nf + nf + u'0' + date(doc, u"DATA"_s).toString(u"ddMMyy"_s).leftJustified(6, u' ', true);
    // The short code skips the first digit, so 5102 gives 102; the four digits together close the
    // record.
    s += u"00001"_s + f::left(cfop.mid(1, 3), 3) + amount(num(doc, u"TOTAL"_s)) + amount(t.lines) + amount(t.base);
    s += amount(t.icms) + amount(t.exempt);
    for (int i = 0; i < 6; ++i)
        s += kZeroAmount;
    s += f::rate(t.lastRate) + u"00"_s + u"000"_s;
    for (int i = 0; i < 4; ++i)
        s += kZeroAmount;
    s += f::left(p.document, 14) + u"00001"_s + f::left(p.uf, 2) + f::left(p.city, 10) + blanks(110) + blanks(33);
    s += f::left(p.uf, 2) + blanks(66) + f::left(p.uf, 2) + blanks(34) + u'1' + blanks(9) + u"NF"_s + blanks(9);
    s += u"10"_s + kZeroAmount + u'1' + kZeroAmount;
    for (int i = 0; i < 6; ++i)
        s += u"      "_s + kZeroAmount;
    return s + blanks(7) + u"00000000.00"_s + u'1' + blanks(11) + f::left(cfop, 4);
}

// The purchase record has its own column order: the date goes in twice running, the document total
// comes again after the zero columns, and of the sums it takes base, exempt and the last rate.
QString purchaseHeader(const Row& doc, const Party& p, const QString& cfop, const Totals& t)
{
    const QString day = date(doc, u"DATA"_s).toString(u"ddMMyy"_s).leftJustified(6, u' ', true);
    QString s = blanks(4) + f::left(p.document, 14) + day + day + nf6(str(doc, u"NF"_s)) + u"NF U  0"_s + u"00000"_s;
    s += f::left(cfop.left(3), 3) + amount(num(doc, u"TOTAL"_s)) + amount(t.base) + kZeroAmount + amount(t.exempt);
    s += kZeroAmount + kZeroAmount + f::rate(t.lastRate);
    for (int i = 0; i < 5; ++i)
        s += kZeroAmount;
    s += amount(num(doc, u"TOTAL"_s)) + u'0' + u"00"_s + u"000"_s;
    // These zeros are twelve characters wide, not fourteen, so kZeroAmount can't replace them.
    for (int i = 0; i < 4; ++i)
        s += u"000000000.00"_s;
    s += blanks(100);
    for (int i = 0; i < 6; ++i)
        s += u"      "_s + kZeroAmount;
    s += p.inscricao + f::left(p.uf, 2) + u'1' + blanks(5) + kZeroAmount + blanks(1) + blanks(5) + kZeroAmount;
    s += blanks(5) + kZeroAmount + blanks(5) + kZeroAmount + kZeroAmount + blanks(3) + blanks(4) + blanks(6);
    return s + f::left(cfop, 4) + blanks(10);
}

// Makes the item and header records in one pass. Document types 1, 6 and 8 count as sales, 2 and 7
// as purchases; a document of another type, without an invoice number or without lines gives no
// record in either list.
ProSoftDocuments proSoftDocuments(const DocumentSet& set, bool sales)
{
    const QStringList kinds = sales ? QStringList{u"1"_s, u"6"_s, u"8"_s} : QStringList{u"2"_s, u"7"_s};
    ProSoftDocuments out;
    for (const Row& doc : set.documents) {
        if (!kinds.contains(str(doc, u"TIPO"_s).trimmed()) || str(doc, u"NF"_s).trimmed().isEmpty())
            continue;
        const auto lines = set.lines.value(linesKey(str(doc, u"NUMERO"_s), str(doc, u"EMPRESA"_s)));
        if (lines.isEmpty())
            continue;
        const Party party = partyOf(set, doc, sales);
        const QString docCfop = f::digits(str(doc, u"NATUREZA"_s)).left(4);
        QString cfop = docCfop;
        Totals t;
        int number = 0;
        for (const Row& line : lines) {
            // A line's own NATUREZA sets the code for itself and for the lines after it that have
            // none: with document code 5102 and lines blank, 5405, blank, the items carry 5102,
            // 5405 and 5405. The header keeps docCfop.
            const QString own = str(line, u"NATUREZA"_s);
            if (!own.trimmed().isEmpty())
                cfop = f::digits(own).left(4);
            out.items << itemLine(doc, line, party, sales, cfop, ++number, t);
        }
        out.documents << (sales ? salesHeader(doc, party, docCfop, t) : purchaseHeader(doc, party, docCfop, t));
    }
    return out;
}

// Serves customers and suppliers with one layout. The flag in the last column can be 1 for
// customers alone, as suppliers leave cpf false.
QString registerLine(const Row& r, bool customers)
{
    QString document;
    bool cpf = false;
    if (customers) {
        // The first six raw characters of CGC decide: 12.345 gives 12345 and keeps the CNPJ,
        // 00.000 gives zero and turns to the CPF.
        cpf = f::wholeNumber(f::digits(str(r, u"CGC"_s).left(6))) == 0;
        document = f::right(cpf ? f::digits(str(r, u"CPF"_s)).left(14) : cgcDigits(r), 14, u'0');
    } else {
        document = f::left(cgcDigits(r), 14);
    }
    QString s = document + f::left(str(r, u"FANTASIA"_s), 38) + f::left(str(r, u"ENDERECO"_s), 30);
    s += f::left(str(r, u"BAIRRO"_s), 15) + f::left(f::digits(str(r, u"CEP"_s)), 8) + f::left(str(r, u"CIDADE"_s), 15);
    s += f::left(str(r, u"UF"_s), 2) + f::left(f::digits(str(r, u"FONECOMERCIAL"_s)), 15);
    s += f::left(f::digits(str(r, u"INSCRICAOESTADUAL"_s)), 14);
    s += customers ? f::left(f::digits(str(r, u"INSCRICAOMUNICIPAL"_s)), 14) : blanks(14);
    s += blanks(5) + blanks(3) + u"000000"_s + u"000000"_s + blanks(10) + blanks(2);
    return s + (cpf ? u"1"_s : u"0"_s);
}

// A ";" separated record: each value cut to its maximum, ";" inside it
// replaced.
QString cut(const Row& r, const QString& column, int max) { return f::field(str(r, column)).left(max); }

} // namespace

ProSoftDocuments proSoftSales(const DocumentSet& set) { return proSoftDocuments(set, true); }
ProSoftDocuments proSoftPurchases(const DocumentSet& set) { return proSoftDocuments(set, false); }

QStringList proSoftCustomers(const QList<Row>& customers)
{
    QStringList out;
    for (const Row& r : customers)
        out << registerLine(r, true);
    return out;
}

QStringList proSoftSuppliers(const QList<Row>& suppliers)
{
    QStringList out;
    for (const Row& r : suppliers)
        out << registerLine(r, false);
    return out;
}

QStringList conttrollerCustomers(const QList<Row>& customers)
{
    QStringList out;
    for (const Row& r : customers) {
        QString ie = str(r, u"INSCRICAOESTADUAL"_s);
        ie = f::field(ie.remove(u'.').trimmed()).left(14);
        out << QStringList{cut(r, u"EXTRA1"_s, 5), cut(r, u"NOME"_s, 43), cut(r, u"FANTASIA"_s, 20),
                           f::digits(str(r, u"CGC"_s)).left(14), ie, cut(r, u"UF"_s, 2),
                           f::field(f::digits(str(r, u"CPF"_s))).left(14), cut(r, u"EXTRA2"_s, 2),
                           cut(r, u"ENDERECO"_s, 40), cut(r, u"REFERENCIA"_s, 20), cut(r, u"BAIRRO"_s, 20),
                           cut(r, u"CIDADE"_s, 22), f::digits(str(r, u"CEP"_s)).left(8),
                           f::digits(str(r, u"FONECOMERCIAL"_s)).left(14), cut(r, u"HISTORICO"_s, 60)}
                   .join(u';');
    }
    return out;
}

QStringList conttrollerLedger(const QList<Row>& ledger, const QDate& working)
{
    QStringList out;
    int n = 0;
    for (const Row& r : ledger) {
        const QDate due = date(r, u"DATAVENCIMENTO"_s);
        // The working date repeats on each row and n numbers the rows from 1. The last three
        // values are empty, so a row ends in three separators.
        out << QStringList{working.toString(u"ddMMyyyy"_s), QString::number(++n), cut(r, u"CUSTOPRINCIPAL"_s, 6),
                           u"000"_s, date(r, u"DATAPAGAMENTO"_s).toString(u"dd/MM/yyyy"_s),
                           due.isValid() ? due.toString(u"dd/MM/yyyy"_s) : QString(), cut(r, u"HISTORICO"_s, 100),
                           QString(), QString(), QString()}
                   .join(u';');
    }
    return out;
}

ConttrollerOrders conttrollerOrders(const QList<Row>& orders, const QHash<QString, Row>& customers,
                                    const QDate& working)
{
    ConttrollerOrders out;
    int n = 0;
    for (const Row& r : orders) {
        const auto it = customers.find(str(r, u"CLIENTE"_s));
        const QString code = it == customers.end() ? u"    "_s : f::field(str(*it, u"EXTRA1"_s));
        const double total = num(r, u"TOTAL"_s);
        const double rate = num(r, u"ICMSFRETE"_s);
        // With a total of 500.00 and a rate of 5 the tax is 25.00. A zero rate gives no tax, and
        // lis then shows the whole total in its eighth column.
        const double tax = total * rate / 100;
        const QString nf = f::field(str(r, u"NF"_s).trimmed());
        out.lis << QStringList{QString::number(++n), code, u"0004"_s, f::digits(str(r, u"NATUREZA"_s)),
                               f::comma2(total), f::comma2(rate), f::comma2(tax), f::comma2(rate == 0 ? total : 0),
                               u" "_s, u" "_s, QString()}
                       .join(u';');
        out.iss << QStringList{u"NF"_s, u"U"_s, nf, code, nf, date(r, u"DATA"_s).toString(u"dd/MM/yyyy"_s),
                               f::comma2(total), code, f::comma2(tax), u"0,00"_s, u"0,00"_s, u"P"_s,
                               working.toString(u"dd/MM/yyyy"_s), QString()}
                       .join(u';');
    }
    return out;
}

} // namespace fiscal::exports
