// What the Sintegra validator refuses in a written file, read back from its
// lines: the company's CNPJ, state and codes in record 10, the parties' CNPJ
// or CPF and the operation codes of the documents, each printer day's gross
// against its totalisers and its counters, its daily summaries against its
// totalisers, a product summarised twice in a day or a month, a product
// described twice, and the counts of record 90.
#include "fiscal/api/sintegra2002.h"
#include "shell/routines/text.h"
#include <QHash>
#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;

namespace fiscal::sintegra {

namespace {

// Reads a finished Sintegra file back as fixed-width lines and gathers, as messages for the user,
// what a validator would turn away. sintegraRefusals makes one pass that checks each line by
// itself while filling maps keyed by day, product and situation. It then searches those maps for
// duplicates and for totals that disagree, and last walks the records 90 against the counts of the
// first pass. The helpers cut fields by position and turn them into numbers, so the checks depend
// on typeOf, field and number. An empty result means that nothing was refused.
QString typeOf(const QByteArray& line)
{
    // Records 60 and 61R keep their third character: a line starting with 60M gives "60M", while a
    // plain 61 falls through to "61". The tests for 60M, 60A, 60D and 60R below need that letter.
    if (line.startsWith("60") || line.startsWith("61R"))
        return QString::fromLatin1(line.left(3));
    return QString::fromLatin1(line.left(2));
}

// Positions count from 1, as the agreement's manual counts them.
QString field(const QByteArray& line, int first, int width)
{
    // mid counts from 0, hence first - 1: field(l, 4, 8) takes bytes 3 to 10. On a line that is
    // too short the result is narrower than asked, or empty. Latin-1 gives one character per byte,
    // so the widths hold.
    return QString::fromLatin1(line.mid(first - 1, width));
}

// An empty text counts as zeros too, so a blank company CNPJ, once trimmed, is told as missing and
// not as a wrong check digit.
bool onlyZeros(const QString& digits)
{
    for (QChar c : digits)
        if (c != u'0')
            return false;
    return true;
}

// Blank or unreadable digits count as 0, so a damaged amount shows up as a difference in the sums
// that use it, not as an error of its own.
qint64 number(const QString& digits)
{
    bool ok = false;
    const qint64 n = digits.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Whole and cents parts are made apart, the cents filled to two digits: 12345 gives "123,45" and 5
// gives "0,05". Rates in hundredths of a percent print the same way, 1800 as "18,00".
QString money(qint64 cents)
{
    return QString::number(cents / 100) + u',' + QString::number(qAbs(cents) % 100).rightJustified(2, u'0');
}

// A party's number: a CNPJ, or a CPF after three zeros; all zeros for a
// party without one (abroad).
bool validParty(const QString& number)
{
    if (onlyZeros(number))
        return true;
    // A CPF has 11 digits and so fills the 14-wide field after three zeros. The prefix test keeps
    // a wrong CNPJ from passing because its last 11 digits happen to form a valid CPF.
    return shell::IsValidCnpj(number) || (number.startsWith(u"000"_s) && shell::IsValidCpf(number.mid(3)));
}

bool validCfop(const QString& cfop)
{
    static const QString firsts = u"123567"_s;
    // The size is tested first, so at(0) is not reached on an empty text. 5102 passes; 4102 and
    // 0000 stop here on their first digit.
    if (cfop.size() != 4 || !firsts.contains(cfop.at(0)))
        return false;
    for (QChar c : cfop)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

struct DocumentFields {
    int nf;       // the invoice number's position (6 wide)
    int cfop;     // the operation code's (4 wide), 0 when the record has none
};

// A record type missing from this table gets no check of its party or operation code. Positions
// count from 1, as field expects them.
const QHash<QString, DocumentFields>& documentRecords()
{
    static const QHash<QString, DocumentFields> d = {
        {u"50"_s, {46, 52}}, {u"51"_s, {44, 50}}, {u"53"_s, {46, 52}},
        {u"54"_s, {22, 28}}, {u"70"_s, {46, 52}}, {u"71"_s, {95, 0}},
    };
    return d;
}

// The states' two letters.
const QSet<QString>& states()
{
    static const QSet<QString> s = {u"AC"_s, u"AL"_s, u"AP"_s, u"AM"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                                    u"MA"_s, u"MT"_s, u"MS"_s, u"MG"_s, u"PA"_s, u"PB"_s, u"PR"_s, u"PE"_s, u"PI"_s,
                                    u"RJ"_s, u"RN"_s, u"RS"_s, u"RO"_s, u"RR"_s, u"SC"_s, u"SP"_s, u"SE"_s, u"TO"_s};
    return s;
}

// Each character of codes is one accepted code, so "1235" stands for 1, 2, 3 or 5. The name holds
// accented UTF-8 text and must be read with fromUtf8.
struct CompanyCode {
    int position;
    const char* name;
    const char* codes;    // the codes the validator takes
    const char* told;     // as the message lists them
};

} // namespace

// Messages come in the order of the checks: first those of single lines, then duplicated
// summaries, daily totals, duplicated products and record 90. Checks across lines wait for the end
// of the first pass, since a later line can still add to a sum or a key.
QStringList sintegraRefusals(const QList<QByteArray>& lines, const FileTerms& terms)
{
    QStringList out;
    // The bracket is left open on purpose: each caller closes it, some after adding the invoice,
    // the day or the product. The line number is made 1-based here.
    auto where = [](int i, const QString& type) { return u"Linha %1 (registro %2"_s.arg(i + 1).arg(type); };

    QHash<QString, int> counts;   // kind ("50", "60" ...) -> lines
    QMap<QString, QList<int>> products;   // record 75 code -> its lines
    QMap<QString, QList<int>> daySummaries, monthSummaries;   // 60D and 60R by their keys -> lines
    // Each printer day (date and serial) -> situation -> value, of its 60A
    // and of its 60D; the days in the order of their 60M.
    QMap<QString, QMap<QString, qint64>> analytic, daily;
    QStringList printerDays;
    bool anyDaily = false;
    int records90 = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& l = lines.at(i);
        const QString type = typeOf(l);
        if (type == u"90"_s) {
            // Records 90 are counted apart and skip the other checks; their contents are read in
            // the last pass, once the counts they state are known.
            ++records90;
            continue;
        }
        // The subtypes share one count: a 60M, two 60A and a 60D make four records of kind "60",
        // the way the pairs in record 90 are compared.
        counts[type.left(2)] += 1;

        if (type == u"10"_s) {
            const QString cnpj = field(l, 3, 14).trimmed();
            if (onlyZeros(cnpj))
                out << where(i, type) + u"): o CNPJ da empresa está em branco"_s;
            else if (!shell::IsValidCnpj(cnpj))
                out << where(i, type) + u"): o CNPJ da empresa %1 tem dígito verificador errado"_s.arg(cnpj);
            const QString uf = field(l, 96, 2);
            // The caller may say where its user sets the state; without that the general
            // configuration screen is named.
            const QString stateWhere = terms.stateWhere.isEmpty()
                                           ? u"defina a Sigla do Estado em Configuração › Sintegra e DMS"_s
                                           : terms.stateWhere;
            if (uf.trimmed().isEmpty())
                out << where(i, type) + u"): a UF da empresa (posição 96) está em branco; "_s + stateWhere;
            else if (!states().contains(uf))
                out << where(i, type) + u"): a UF da empresa \"%1\" não é a sigla de um estado; "_s.arg(uf) + stateWhere;
            const QString structure = field(l, 124, 1);
            if (structure != terms.structure)
                out << where(i, type)
                           + u"): o código da estrutura do arquivo (posição 124) é \"%1\"; o arquivo deste modelo leva \"%2\""_s
                                 .arg(structure, terms.structure);
            static const CompanyCode codes[] = {{125, "Código da Natureza das Operações", "123", "1, 2 ou 3"},
                                                {126, "Código da Finalidade do Arquivo", "1235", "1, 2, 3 ou 5"}};
            // A blank code and an unknown one get different messages. The blank test must come
            // first, because a QString contains the empty text, and a line too short for the
            // position would then pass as accepted.
            for (const CompanyCode& c : codes) {
                const QString code = field(l, c.position, 1);
                const QString told = QString::fromLatin1(c.told);
                if (code.trimmed().isEmpty())
                    out << where(i, type)
                               + u"): %1 (posição %2) em branco; defina %3 na Configuração/Tabela de Empresas"_s.arg(
                                   QString::fromUtf8(c.name), QString::number(c.position), told);
                else if (!QString::fromLatin1(c.codes).contains(code))
                    out << where(i, type)
                               + u"): %1 \"%2\" não é um dos aceitos (%3)"_s.arg(QString::fromUtf8(c.name), code, told);
            }
        }

        if (type == u"60M"_s) {
            // Date (8) and serial (20) form a key of 28 characters. The serial is kept untrimmed,
            // so that the keys built on this one can be cut again at fixed offsets.
            const QString day = field(l, 4, 8) + field(l, 12, 20);
            printerDays << day;
            // Naming the key creates an empty entry, which tells a later 60D of this day that its
            // reduction is already listed.
            analytic[day];
        }
        if (type == u"60A"_s) {
            // Only the comparison with the daily summaries leaves these two out; the gross sale
            // check further down adds up every 60A line, cancellations and discounts included.
            const QString situation = field(l, 32, 4).trimmed();
            // Cancellations and discounts are no product's sale.
            if (situation != u"CANC"_s && situation != u"DESC"_s)
                analytic[field(l, 4, 8) + field(l, 12, 20)][situation] += number(field(l, 36, 12));
        }
        if (type == u"60D"_s) {
            anyDaily = true;
            const QString day = field(l, 4, 8) + field(l, 12, 20);
            const QString situation = field(l, 91, 4);
            daily[day][situation.trimmed()] += number(field(l, 59, 16));
            // Day (28), product (14) and situation (4) go in at full width, so the message can
            // take the product from offset 28 and the situation from 42. Two lines under one key
            // are a duplicate.
            daySummaries[day + field(l, 32, 14) + situation] << i + 1;
            // At a rate, the ICMS is that rate over the record's base.
            bool rated = false;
            // A rate is written in hundredths of a percent, "1800" for 18,00 %. Letter situations
            // do not convert and a zero rate has nothing to work out, so both skip the ICMS check.
            const int rate = situation.toInt(&rated);
            if (rated && rate > 0) {
                const qint64 base = number(field(l, 75, 16)), icms = number(field(l, 95, 13));
                // Base in cents times hundredths of a percent is divided by 10000, and the 5000
                // rounds half up. A base of 3,33 at 18 % gives 333 * 1800 + 5000 = 604400, so 60
                // cents are due. A difference of one cent is reported.
                const qint64 due = (base * rate + 5000) / 10000;
                if (icms != due)
                    out << where(i, type)
                               + u" de %1, produto %2): o ICMS %3 não é %4 % da base %5 (%6)"_s.arg(
                                   field(l, 10, 2) + u'/' + field(l, 8, 2) + u'/' + field(l, 4, 4),
                                   field(l, 32, 14).trimmed(), money(icms), money(rate), money(base), money(due));
            }
            // A summary of a day without its printer's reduction.
            if (!analytic.contains(day)) {
                // The day joins the final comparison with no totalisers, so each situation with a
                // value in its 60D is reported against 0,00. The empty entry keeps the day from
                // being listed again by its next 60D.
                printerDays << day;
                analytic[day];
            }
        }
        // Month and year (6), product (14) and situation (4): the message below cuts this key at
        // offsets 2, 6 and 20.
        if (type == u"60R"_s)
            monthSummaries[field(l, 4, 6) + field(l, 10, 14) + field(l, 69, 4)] << i + 1;

        if (documentRecords().contains(type)) {
            const DocumentFields f = documentRecords().value(type);
            const QString at = where(i, type) + u", nota "_s + field(l, f.nf, 6) + u"): "_s;
            const QString party = field(l, 3, 14);
            if (!validParty(party))
                out << at + u"o CNPJ/CPF %1 tem dígito verificador errado"_s.arg(party);
            // A position of 0 marks a record without an operation code, as 71, and skips the test.
            if (f.cfop && !validCfop(field(l, f.cfop, 4)))
                out << at + u"o CFOP %1 não é válido"_s.arg(field(l, f.cfop, 4));
        }

        if (type == u"60M"_s) {
            const QString at = where(i, type) + u" de "_s + field(l, 10, 2) + u'/' + field(l, 8, 2) + u'/' + field(l, 4, 4)
                               + u", ECF "_s + field(l, 12, 20).trimmed() + u"): "_s;
            qint64 sum = 0;
            int totalisers = 0;
            // Only the 60A lines directly after this 60M belong to it; the first line of another
            // type ends the sum. The writer must therefore keep each day's totalisers right behind
            // their master record.
            for (int k = i + 1; k < lines.size() && typeOf(lines.at(k)) == u"60A"_s; ++k, ++totalisers)
                sum += number(field(lines.at(k), 36, 12));
            const qint64 gross = number(field(l, 58, 16));
            if (gross != sum)
                out << at + u"a venda bruta %1 difere da soma dos registros 60A (%2)"_s.arg(money(gross), money(sum));
            const struct {
                int position, width;
                const char* name;
            } counters[] = {{32, 3, "número de ordem do equipamento"}, {37, 6, "COO inicial"}, {43, 6, "COO final"},
                            {49, 6, "CRZ"}, {55, 3, "CRO"}};
            QStringList zero;
            // All the zero counters are collected first, so the user gets one message that names
            // them together.
            for (const auto& c : counters)
                if (number(field(l, c.position, c.width)) == 0)
                    zero << QString::fromUtf8(c.name);
            // The order of the two coupon numbers is compared only when no counter is zero, since
            // a missing final number would otherwise be told as smaller than the initial one.
            if (!zero.isEmpty())
                out << at + zero.join(u", "_s) + u" zerado(s); corrija a redução em Sintegra Arquivo 60"_s;
            else if (number(field(l, 43, 6)) < number(field(l, 37, 6)))
                out << at + u"o COO final é menor que o inicial"_s;
        }

        if (type == u"75"_s)
            products[field(l, 19, 14)] << i + 1;
    }

    auto lineNumbers = [](const QList<int>& at) {
        QStringList numbers;
        for (int n : at)
            numbers << QString::number(n);
        return numbers.join(u", "_s);
    };
    auto dayText = [](const QString& key) {
        // The key starts with the date as yyyymmdd: "20020131" is shown as 31/01/2002, followed by
        // the serial from offset 8.
        return key.mid(6, 2) + u'/' + key.mid(4, 2) + u'/' + key.left(4) + u", ECF "_s + key.mid(8).trimmed();
    };
    for (auto it = daySummaries.cbegin(); it != daySummaries.cend(); ++it)
        if (it.value().size() > 1)
            out << u"Linhas %1 (registro 60D de %2): o produto %3 tem %4 registros no dia na situação %5; o validador aceita um"_s
                       .arg(lineNumbers(it.value()), dayText(it.key().left(28)), it.key().mid(28, 14).trimmed())
                       .arg(it.value().size())
                       .arg(it.key().mid(42).trimmed());
    for (auto it = monthSummaries.cbegin(); it != monthSummaries.cend(); ++it)
        if (it.value().size() > 1)
            out << u"Linhas %1 (registro 60R de %2/%3): o produto %4 tem %5 registros na situação %6; o validador aceita um"_s
                       .arg(lineNumbers(it.value()), it.key().left(2), it.key().mid(2, 4), it.key().mid(6, 14).trimmed())
                       .arg(it.value().size())
                       .arg(it.key().mid(20).trimmed());
    // A file with the daily summaries gives them for every printer day,
    // adding up, situation by situation, to the day's totalisers.
    if (anyDaily)
        for (const QString& day : std::as_const(printerDays)) {
            // value returns an empty map for a day with no entry, so a printer day without any 60D
            // is still compared, against zeros.
            const QMap<QString, qint64> a = analytic.value(day), d = daily.value(day);
            // The situations of both sides are joined, because one found only in the 60D lines
            // would be missed by walking the totalisers alone.
            QStringList situations = a.keys();
            for (const QString& s : d.keys())
                if (!situations.contains(s))
                    situations << s;
            situations.sort();
            // A situation missing on one side counts as 0, so a totaliser of zero needs no 60D
            // line.
            for (const QString& s : std::as_const(situations))
                if (a.value(s) != d.value(s))
                    out << u"Registros 60D de %1: a situação %2 soma %3, o registro 60A diz %4"_s.arg(
                        dayText(day), s, money(d.value(s)), money(a.value(s)));
        }

    for (auto it = products.cbegin(); it != products.cend(); ++it)
        if (it.value().size() > 1)
            out << u"Linhas %1 (registro 75): o produto %2 é descrito %3 vezes"_s.arg(lineNumbers(it.value()),
                                                                                       it.key().trimmed())
                       .arg(it.value().size());

    // Record 90: each kind's count, the total of lines and how many records
    // 90 there are.
    QHash<QString, int> stated;
    bool total = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& l = lines.at(i);
        if (typeOf(l) != u"90"_s)
            continue;
        // The last position of each record 90 states how many of them the file has, so every one
        // is checked against the same number.
        if (number(field(l, 126, 1)) != records90)
            out << where(i, u"90"_s) + u"): diz %1 registro(s) 90, o arquivo tem %2"_s.arg(field(l, 126, 1)).arg(records90);
        const QString part = field(l, 31, 95);
        // Each pair takes 10 characters, a kind (2) and a count (8), so the 95 positions hold nine
        // pairs and the 5 left over are not read. "5000000012" states 12 records of kind 50.
        for (int p = 0; p + 10 <= part.size(); p += 10) {
            const QString pair = part.mid(p, 10);
            if (pair.trimmed().isEmpty())
                break;
            const QString kind = pair.left(2);
            const int n = int(number(pair.mid(2)));
            // Kind 99 is the count of all lines of the file, the company's records and the records
            // 90 among them, hence lines.size().
            if (kind == u"99"_s) {
                total = true;
                if (n != lines.size())
                    out << where(i, u"90"_s) + u"): conta %1 linhas, o arquivo tem %2"_s.arg(n).arg(lines.size());
            } else {
                // Counts are added up, so a kind stated in more than one record 90 is compared by
                // its sum.
                stated[kind] += n;
            }
        }
    }
    if (records90 == 0)
        out << u"O arquivo não tem o registro 90"_s;
    else if (!total)
        out << u"O registro 90 não tem o total de linhas (99)"_s;
    // Kinds found in the file and kinds only stated are joined, so both a record left out of the
    // counts and a count without records are reported.
    QStringList kinds = counts.keys();
    for (auto it = stated.cbegin(); it != stated.cend(); ++it)
        if (!kinds.contains(it.key()))
            kinds << it.key();
    kinds.sort();
    for (const QString& kind : std::as_const(kinds)) {
        // Records 10 and 11 are not compared by kind. Without any record 90 the one message above
        // is enough, and a line for each kind would only repeat it.
        if (kind == u"10"_s || kind == u"11"_s || records90 == 0)
            continue;
        if (stated.value(kind) != counts.value(kind))
            out << u"Registro 90: conta %1 registro(s) %2, o arquivo tem %3"_s.arg(stated.value(kind)).arg(kind).arg(
                counts.value(kind));
    }
    return out;
}

} // namespace fiscal::sintegra
