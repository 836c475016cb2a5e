/*
 * Builds a Sintegra file, a list of fixed-width records, from the documents, printer days, stock
 * and registers of a period. buildSintegra2002 runs the steps of a Builder; they turn parts of the
 * input into rows of strings, which add() lays out through writeRecord and the layout table and
 * counts by kind. The steps share one Output, which gathers the lines, the counts and the memo of
 * findings. Amounts are handled as whole cents, and the shares and roundings are arranged so that
 * the records of one invoice agree with each other. The totals come last because they write the
 * counts the other steps left.
 */
#include "fiscal/sintegra2002.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "platform/report/prepared.h"
#include "shell/routines/text.h"
#include <QMap>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace fiscal::internal {

namespace {

using SF = FieldKind;

// Each field gives its first column, its width, its kind (N for digits filled with zeros on the
// left, X for text filled with blanks on the right) and the name used in findings. Each field
// starts where the one before it ends, and each layout ends at column 126. writeRecord places the
// fields by order and width alone, so a changed width moves everything after it, whatever the
// start columns say. The Builder's steps list their values in this same order.
const QList<RecordLayout>& layouts()
{
    // Typed from the layout tables of the agreement's manual.
    static const QList<RecordLayout> all = {
        {"10", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 14, SF::X, "Inscrição Estadual"},
                {31, 35, SF::X, "Razão Social"}, {66, 30, SF::X, "Município"}, {96, 2, SF::X, "UF"},
                {98, 10, SF::N, "Fax"}, {108, 8, SF::N, "Data Inicial"}, {116, 8, SF::N, "Data Final"},
                {124, 1, SF::X, "Convênio"}, {125, 1, SF::X, "Natureza"}, {126, 1, SF::X, "Finalidade"}}},
        {"11", {{1, 2, SF::X, "tipo"}, {3, 34, SF::X, "Logradouro"}, {37, 5, SF::N, "Número"},
                {42, 22, SF::X, "Complemento"}, {64, 15, SF::X, "Bairro"}, {79, 8, SF::N, "CEP"},
                {87, 28, SF::X, "Contato"}, {115, 12, SF::N, "Telefone"}}},
        {"50", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 14, SF::X, "Inscrição Estadual"},
                {31, 8, SF::N, "Data"}, {39, 2, SF::X, "UF"}, {41, 2, SF::N, "Modelo"}, {43, 3, SF::X, "Série"},
                {46, 6, SF::N, "Número"}, {52, 4, SF::N, "CFOP"}, {56, 1, SF::X, "Emitente"},
                {57, 13, SF::N, "Valor Total"}, {70, 13, SF::N, "Base ICMS"}, {83, 13, SF::N, "Valor ICMS"},
                {96, 13, SF::N, "Isenta"}, {109, 13, SF::N, "Outras"}, {122, 4, SF::N, "Alíquota"},
                {126, 1, SF::X, "Situação"}}},
        {"51", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 14, SF::X, "Inscrição Estadual"},
                {31, 8, SF::N, "Data"}, {39, 2, SF::X, "UF"}, {41, 3, SF::X, "Série"}, {44, 6, SF::N, "Número"},
                {50, 4, SF::N, "CFOP"}, {54, 13, SF::N, "Valor Total"}, {67, 13, SF::N, "Valor IPI"},
                {80, 13, SF::N, "Isenta IPI"}, {93, 13, SF::N, "Outras IPI"}, {106, 20, SF::X, "brancos"},
                {126, 1, SF::X, "Situação"}}},
        {"53", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 14, SF::X, "Inscrição Estadual"},
                {31, 8, SF::N, "Data"}, {39, 2, SF::X, "UF"}, {41, 2, SF::N, "Modelo"}, {43, 3, SF::X, "Série"},
                {46, 6, SF::N, "Número"}, {52, 4, SF::N, "CFOP"}, {56, 1, SF::X, "Emitente"},
                {57, 13, SF::N, "Base ICMS ST"}, {70, 13, SF::N, "ICMS Retido"}, {83, 13, SF::N, "Despesas"},
                {96, 1, SF::X, "Situação"}, {97, 1, SF::X, "Antecipação"}, {98, 29, SF::X, "brancos"}}},
        {"54", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 2, SF::N, "Modelo"}, {19, 3, SF::X, "Série"},
                {22, 6, SF::N, "Número"}, {28, 4, SF::N, "CFOP"}, {32, 3, SF::X, "CST"}, {35, 3, SF::N, "Item"},
                {38, 14, SF::X, "Código"}, {52, 11, SF::N, "Quantidade"}, {63, 12, SF::N, "Valor"},
                {75, 12, SF::N, "Desconto"}, {87, 12, SF::N, "Base ICMS"}, {99, 12, SF::N, "Base ST"},
                {111, 12, SF::N, "Valor IPI"}, {123, 4, SF::N, "Alíquota"}}},
        {"60M", {{1, 3, SF::X, "tipo"}, {4, 8, SF::N, "Data"}, {12, 20, SF::X, "Número de Série"},
                 {32, 3, SF::N, "Número de Ordem"}, {35, 2, SF::X, "Modelo"}, {37, 6, SF::N, "COO Inicial"},
                 {43, 6, SF::N, "COO Final"}, {49, 6, SF::N, "CRZ"}, {55, 3, SF::N, "CRO"},
                 {58, 16, SF::N, "Venda Bruta"}, {74, 16, SF::N, "Totalizador Geral"}, {90, 37, SF::X, "brancos"}}},
        {"60A", {{1, 3, SF::X, "tipo"}, {4, 8, SF::N, "Data"}, {12, 20, SF::X, "Número de Série"},
                 {32, 4, SF::X, "Situação Tributária"}, {36, 12, SF::N, "Valor"}, {48, 79, SF::X, "brancos"}}},
        {"60D", {{1, 3, SF::X, "tipo"}, {4, 8, SF::N, "Data"}, {12, 20, SF::X, "Número de Série"},
                 {32, 14, SF::X, "Código"}, {46, 13, SF::N, "Quantidade"}, {59, 16, SF::N, "Valor"},
                 {75, 16, SF::N, "Base ICMS"}, {91, 4, SF::X, "Situação Tributária"}, {95, 13, SF::N, "Valor ICMS"},
                 {108, 19, SF::X, "brancos"}}},
        {"60R", {{1, 3, SF::X, "tipo"}, {4, 6, SF::N, "Mês/Ano"}, {10, 14, SF::X, "Código"},
                 {24, 13, SF::N, "Quantidade"}, {37, 16, SF::N, "Valor"}, {53, 16, SF::N, "Base ICMS"},
                 {69, 4, SF::X, "Situação Tributária"}, {73, 54, SF::X, "brancos"}}},
        {"61", {{1, 2, SF::X, "tipo"}, {3, 14, SF::X, "brancos"}, {17, 14, SF::X, "brancos"}, {31, 8, SF::N, "Data"},
                {39, 2, SF::N, "Modelo"}, {41, 3, SF::X, "Série"}, {44, 2, SF::X, "Subsérie"},
                {46, 6, SF::N, "Número Inicial"}, {52, 6, SF::N, "Número Final"}, {58, 13, SF::N, "Valor Total"},
                {71, 13, SF::N, "Base ICMS"}, {84, 12, SF::N, "Valor ICMS"}, {96, 13, SF::N, "Isenta"},
                {109, 13, SF::N, "Outras"}, {122, 4, SF::N, "Alíquota"}, {126, 1, SF::X, "brancos"}}},
        {"61R", {{1, 3, SF::X, "tipo"}, {4, 6, SF::N, "Mês/Ano"}, {10, 14, SF::X, "Código"},
                 {24, 13, SF::N, "Quantidade"}, {37, 16, SF::N, "Valor"}, {53, 16, SF::N, "Base ICMS"},
                 {69, 4, SF::N, "Alíquota"}, {73, 54, SF::X, "brancos"}}},
        {"70", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 14, SF::X, "Inscrição Estadual"},
                {31, 8, SF::N, "Data"}, {39, 2, SF::X, "UF"}, {41, 2, SF::N, "Modelo"}, {43, 3, SF::X, "Série"},
                {46, 6, SF::N, "Número"}, {52, 4, SF::N, "CFOP"}, {56, 13, SF::N, "Valor Total"},
                {69, 14, SF::N, "Base ICMS"}, {83, 14, SF::N, "Valor ICMS"}, {97, 14, SF::N, "Isenta"},
                {111, 14, SF::N, "Outras"}, {125, 1, SF::N, "Modalidade"}, {126, 1, SF::X, "Situação"}}},
        // A transport service: its own identification (model, series,
        // subseries and number run together) in place of 41-51.
        {"70T", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 14, SF::X, "Inscrição Estadual"},
                 {31, 8, SF::N, "Data"}, {39, 2, SF::X, "UF"}, {41, 11, SF::X, "Conhecimento"},
                 {52, 4, SF::N, "CFOP"}, {56, 13, SF::N, "Valor Total"}, {69, 14, SF::N, "Base ICMS"},
                 {83, 14, SF::N, "Valor ICMS"}, {97, 14, SF::N, "Isenta"}, {111, 14, SF::N, "Outras"},
                 {125, 1, SF::N, "Modalidade"}, {126, 1, SF::X, "Situação"}}},
        {"71", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ do Tomador"}, {17, 14, SF::X, "Inscrição do Tomador"},
                {31, 8, SF::N, "Data"}, {39, 2, SF::X, "UF do Tomador"}, {41, 11, SF::X, "Conhecimento"},
                {52, 2, SF::X, "UF da Nota"}, {54, 14, SF::N, "CNPJ da Nota"}, {68, 14, SF::X, "Inscrição da Nota"},
                {82, 8, SF::N, "Data da Nota"}, {90, 2, SF::X, "Modelo da Nota"}, {92, 3, SF::X, "Série da Nota"},
                {95, 6, SF::N, "Número da Nota"}, {101, 14, SF::N, "Valor da Nota"}, {115, 12, SF::X, "brancos"}}},
        {"74", {{1, 2, SF::X, "tipo"}, {3, 8, SF::N, "Data do Inventário"}, {11, 14, SF::X, "Código"},
                {25, 13, SF::N, "Quantidade"}, {38, 13, SF::N, "Valor"}, {51, 1, SF::X, "Posse"},
                {52, 14, SF::N, "CNPJ do Possuidor"}, {66, 14, SF::X, "Inscrição do Possuidor"},
                {80, 2, SF::X, "UF do Possuidor"}, {82, 45, SF::X, "brancos"}}},
        {"75", {{1, 2, SF::X, "tipo"}, {3, 8, SF::N, "Data Inicial"}, {11, 8, SF::N, "Data Final"},
                {19, 14, SF::X, "Código"}, {33, 8, SF::X, "NCM"}, {41, 53, SF::X, "Descrição"},
                {94, 6, SF::X, "Unidade"}, {100, 5, SF::N, "Alíquota IPI"}, {105, 4, SF::N, "Alíquota ICMS"},
                {109, 5, SF::N, "Redução da Base"}, {114, 13, SF::N, "Base ICMS ST"}}},
        {"90", {{1, 2, SF::X, "tipo"}, {3, 14, SF::N, "CNPJ"}, {17, 14, SF::X, "Inscrição Estadual"},
                {31, 95, SF::X, "Totais"}, {126, 1, SF::N, "Registros 90"}}},
    };
    return all;
}

} // namespace

// The reference points into the static table, so callers may keep it. A type the table lacks
// throws instead of giving an empty layout, so a new record needs its entry there before add() can
// write it.
const RecordLayout& sintegraLayout(const QString& type)
{
    for (const RecordLayout& l : layouts())
        if (QLatin1String(l.type) == type)
            return l;
    throw std::out_of_range("Sintegra record type");
}

// The names come in table order and include the variants with a letter, such as 60M or 70T, which
// select a layout and are not all written to the file as they stand.
QStringList sintegraLayoutTypes()
{
    QStringList types;
    for (const RecordLayout& l : layouts())
        types << QString::fromLatin1(l.type);
    return types;
}

// Pads or cuts each value to the width of its field, so the line has the layout's full length
// whatever the values hold. A number that is cut is reported in the memo, if one is given, with
// `where` telling which document or product it belongs to; a text is cut without a finding.
QByteArray writeRecord(const RecordLayout& layout, const QStringList& values, QStringList* memo, const QString& where)
{
    QString line;
    line.reserve(kRecordLength);
    for (int i = 0; i < layout.fields.size(); ++i) {
        const RecordField& f = layout.fields.at(i);
        // A list shorter than the layout is allowed: the missing values count as empty and come
        // out as zeros or blanks.
        const QString value = i < values.size() ? values.at(i) : QString();
        if (f.kind == FieldKind::N) {
            // Signs, points and commas drop out here, so callers must pass amounts already scaled,
            // such as cents for money. The text -12,50 would be written as 1250.
            QString digits;
            for (QChar ch : value)
                if (ch >= u'0' && ch <= u'9')
                    digits += ch;
            // Leading zeros go before the width is tested, so 000000123 fits a field of six
            // without a finding. One digit is kept, so a zero stays a zero.
            while (digits.size() > 1 && digits.startsWith(u'0'))
                digits.remove(0, 1);
            if (digits.size() > f.width) {
                if (memo)
                    memo->append(u"%1 Registro %2: %3 (%4) maior que %5 posições, gravado %6 !!!"_s.arg(
                        where, QString::fromLatin1(layout.type), QString::fromUtf8(f.name), value)
                                     .arg(f.width)
                                     .arg(digits.right(f.width))
                                     .trimmed());
                // The last digits are the ones kept: 123456789 in a field of six becomes 456789.
                digits = digits.right(f.width);
            }
            line += digits.rightJustified(f.width, u'0');
        } else {
            // An over-long text loses its end, while a number loses its beginning.
            line += report::withoutAccents(value).left(f.width).leftJustified(f.width, u' ');
        }
    }
    return line.toLatin1();
}

// Writes the closing records 90: pairs of a kind and its count in eight digits, then the pair 99
// with the number of records in the file. Three records 50 and two records 75 give 5000000003,
// 7500000002 and 9900000008, the 8 being those five, the records 10 and 11, and the one record 90.
QList<QByteArray> totalsRecords(const QHash<QString, int>& counts, const QString& cnpj, const QString& ie)
{
    static const char* const order[] = {"50", "51", "60", "61", "53", "54", "55", "70", "71", "74", "75"};
    QStringList pairs;
    // Starts at 2 for the records 10 and 11, which header() writes without counting them.
    int written = 2;
    for (const char* k : order) {
        // A kind absent from the hash reads as 0 and gets no pair. A kind counted by add() but not
        // named in `order` would be missing from both the pairs and the sum.
        const int n = counts.value(QString::fromLatin1(k));
        if (n <= 0)
            continue;
        written += n;
        pairs << QString::fromLatin1(k) + QString::number(n).rightJustified(8, u'0');
    }
    // Nine pairs fit a record; the totals go on over further records, each
    // ending with how many there are.
    const int records = int(pairs.size()) / 9 + 1;
    // The sum covers the records 90 themselves, so their number has to be known before this pair
    // is built. That number allows for this pair too: eight kinds make nine pairs and one record,
    // nine kinds make ten pairs and two records.
    pairs << u"99"_s + QString::number(written + records).rightJustified(8, u'0');
    QList<QByteArray> lines;
    // mid() gives the last record whatever pairs remain, and the X field fills the rest with
    // blanks. Each record repeats the company's identification and the number of records 90.
    for (int r = 0; r < records; ++r)
        lines << writeRecord(sintegraLayout(u"90"_s), {u"90"_s, cnpj, ie, pairs.mid(r * 9, 9).join(QString()),
                                                       QString::number(records)});
    return lines;
}

// A rate in percent as four digits with two decimals: 18 gives 1800 and 7.5 gives 0750. Testing
// for not greater than zero also sends a NaN to 0000.
QString rateCode(double rate)
{
    if (!(rate > 0))
        return u"0000"_s;
    return QString::number(std::llround(rate * 100)).rightJustified(4, u'0').right(4);
}

// Works as rateCode does but with a fifth digit, so that 100 percent fits as 10000; 33.33 gives
// 03333.
QString percentCode5(double rate)
{
    if (!(rate > 0))
        return u"00000"_s;
    return QString::number(std::llround(rate * 100)).rightJustified(5, u'0').right(5);
}

} // namespace fiscal::internal

namespace fiscal::sintegra {

using fiscal::internal::percentCode5;
using fiscal::internal::rateCode;
using fiscal::internal::sintegraLayout;
using fiscal::internal::writeRecord;

// printerDays() pairs this list with the totals of a day by position, so the order here must be
// the order in which those totals are filled. The codes are four characters wide, the letters
// padded with blanks, as the field of record 60A is.
const QList<Totaliser>& printerTotalisers()
{
    static const QList<Totaliser> all = {
        {u"imp5"_s, u"0500"_s},          {u"IMP7"_s, u"0700"_s},           {u"IMP12"_s, u"1200"_s},
        {u"imp13"_s, u"1300"_s},         {u"IMP17"_s, u"1700"_s},          {u"imp18"_s, u"1800"_s},
        {u"imp19"_s, u"1900"_s},         {u"imp25"_s, u"2500"_s},          {u"imp27"_s, u"2700"_s},
        {u"IMPSUBS"_s, u"F   "_s},       {u"IMPISENTO"_s, u"I   "_s},
        {u"IMPNAOINCIDENTE"_s, u"N   "_s}, {u"IMPDESCONTO"_s, u"DESC"_s},  {u"IMPISS"_s, u"ISS "_s},
        {u"IMPCANCELAMENTO"_s, u"CANC"_s},
    };
    return all;
}

// The last record gets its line end too, so the text closes with CR LF; with no lines the text is
// empty.
QByteArray Output::fileText() const
{
    QByteArray text;
    for (const QByteArray& l : lines)
        text += l + "\r\n";
    return text;
}

namespace {

// The codes are compared as they stand with a document's tipo. C is one of them although
// documents() marks it as cancelled, so code that looks for real sales has to leave it out itself,
// as consumerNoteSold does.
const QSet<QString>& exitKinds()
{
    static const QSet<QString> s = {u"1"_s, u"5"_s, u"A"_s, u"C"_s, u"7"_s, u"0"_s, u"U"_s};
    return s;
}
const QSet<QString>& entryKinds()
{
    static const QSet<QString> s = {u"2"_s, u"8"_s, u"4"_s};
    return s;
}
// Goes through data::documentKind for the code of each kind, so the callers can name kinds without
// spelling their codes.
bool ofKind(const QString& tipo, std::initializer_list<data::MovementKind> kinds)
{
    for (data::MovementKind k : kinds)
        if (data::documentKind(k).tipo == tipo)
            return true;
    return false;
}
// The current layout also takes the pre-orders, the orders and the
// consignment returns: their parties are customers.
bool customerSide(const QString& tipo, bool current)
{
    using K = data::MovementKind;
    // The answer has two effects: partyOf reads the customers instead of the suppliers, and
    // documents() writes P as the emitter.
    return exitKinds().contains(tipo)
           || (current && ofKind(tipo, {K::PrePedido, K::Pedido, K::DevolucaoConsignada}));
}
// The current layout also summarises consigned purchases, from suppliers,
// and the documents of no party: quotes, dispatches and supplier orders.
bool consignedPurchase(const QString& tipo, bool current)
{
    return current && ofKind(tipo, {data::MovementKind::CompraConsignada});
}
bool withoutParty(const QString& tipo, bool current)
{
    using K = data::MovementKind;
    return current && ofKind(tipo, {K::Orcamento, K::Expedicao, K::PedidoFornecedor});
}
// The kinds whose invoices list their items in records 54.
bool listsItems(const QString& tipo, bool current)
{
    using K = data::MovementKind;
    // The current layout adds PrePedido, DevolucaoConsignada, Pedido, EntradaInterno and Consumo
    // to the older list. products() asks the same question, so a change here must suit the records
    // 75 as well as the records 54.
    if (current)
        return ofKind(tipo, {K::Venda, K::SaidaInterno, K::PrePedido, K::DevolucaoFornecedor, K::Compra,
                             K::DevolucaoConsignada, K::DevolucaoCliente, K::VendaConsignada, K::Pedido, K::OS,
                             K::EntradaInterno, K::Consumo});
    return ofKind(tipo, {K::Venda, K::SaidaInterno, K::DevolucaoFornecedor, K::Compra, K::DevolucaoCliente,
                         K::VendaConsignada, K::OS});
}

// The sign is dropped on purpose at this last step, as the numeric fields hold digits only; sums
// have to be finished before an amount comes here.
QString cents(Cents v) { return QString::number(v < 0 ? -v : v); }
// An invalid date gives an empty text, which a numeric field turns into zeros.
QString ymd(const QDate& d) { return d.isValid() ? d.toString(u"yyyyMMdd"_s) : QString(); }
QString monthYear(const QDate& d) { return d.isValid() ? d.toString(u"MMyyyy"_s) : QString(); }
QString digitsOf(const QString& text) { return shell::KeepDigits(text); }
// Expects a text already reduced to digits. An empty text and one of zeros both give false, so a
// tax number filled in as 00000000000000 counts as missing.
bool nonZero(const QString& digits)
{
    for (QChar c : digits)
        if (c != u'0')
            return true;
    return false;
}
// A party with no digits in its registration is taken as exempt, so this never returns an empty
// text.
QString stateRegistration(const QString& text)
{
    if (text.contains(u"ISENTO"_s, Qt::CaseInsensitive))
        return u"ISENTO"_s;
    const QString d = digitsOf(text);
    return d.isEmpty() ? u"ISENTO"_s : d;
}
// The company's own registration: its digits, or the word when exempt.
QString companyRegistration(const QString& text)
{
    // Unlike stateRegistration, a text with neither the word nor digits stays empty here and
    // leaves the field blank.
    return text.contains(u"ISENTO"_s, Qt::CaseInsensitive) ? u"ISENTO"_s : digitsOf(text);
}
// rightJustified pads but does not cut, so 123 becomes 00000000000123 while a code longer than 14
// comes back whole. documents() relies on that to detect codes that are too long.
QString productCode(const QString& code) { return code.trimmed().rightJustified(14, u'0'); }
QString cfopOf(const Item& item, const Document& doc)
{
    // The item's own operation code goes before the document's, so one invoice can spread over
    // several records 50.
    const QString own = digitsOf(item.natureza);
    return own.isEmpty() ? digitsOf(doc.natureza) : own;
}
// Rounds to the nearest cent, halves away from zero: 18 percent of 1999 is 359.82 and gives 360.
Cents percentOf(Cents value, double rate) { return std::llround(double(value) * rate / 100.0); }

// `amount` shared out by the weights, the last weighted place taking what
// rounding leaves so that the shares add up to it; none when no place
// weighs anything.
QList<Cents> sharedOut(Cents amount, const QList<Cents>& weights)
{
    // Sharing 100 by the weights 1, 1 and 1 gives 33, 33 and 34. The result has one place per
    // weight, which lets callers index it with the item's own index.
    QList<Cents> shares(weights.size(), 0);
    Cents weight = 0;
    int last = -1;
    for (int i = 0; i < weights.size(); ++i)
        if (weights.at(i) != 0) {
            // The last place with a weight is remembered, not the last place of the list, so that
            // the remainder never falls on an item that weighs nothing.
            weight += weights.at(i);
            last = i;
        }
    // The sum can be 0 even with weights present, when negative ones cancel the others; this keeps
    // the division below from running on zero.
    if (last < 0 || weight == 0)
        return shares;
    Cents given = 0;
    for (int i = 0; i < last; ++i) {
        shares[i] = std::llround(double(amount) * double(weights.at(i)) / double(weight));
        given += shares[i];
    }
    // The remainder is a subtraction, not a rounding, and that is what makes the shares add up to
    // the amount.
    shares[last] = amount - given;
    return shares;
}

// The substitution base of each item: the share, by the items' totals, of
// the base the tax rules worked out for the document (so the items add up
// to record 53), or the item's own total when the rules did not work the
// document out.
QList<Cents> substitutionBases(const Document& d)
{
    // Items without substitution keep a weight of 0, so the share of the document's base goes only
    // to those that have it.
    QList<Cents> bases(d.items.size(), 0);
    for (int i = 0; i < d.items.size(); ++i)
        if (d.items.at(i).icmsSubstituicao > 0)
            bases[i] = d.items.at(i).total;
    return d.substitutionWorked ? sharedOut(d.stBase, bases) : bases;
}

// The document's own discount given to its items by their totals: the
// records 54 carry it in their discounts, and each record 50 the share of
// its items, so that the records add up to the invoice.
QList<Cents> documentDiscounts(const Document& d)
{
    // There is one total per item, in item order, so the result can be read by item index. Items
    // with a total of 0 get no share.
    QList<Cents> totals;
    for (const Item& item : d.items)
        totals << item.total;
    return sharedOut(d.desconto, totals);
}

// An item as the invoice charges it: its total less its share of the
// document's discount.
Item chargedItem(const Item& item, Cents discountShare)
{
    // Only the total changes in the copy; rate, situation and reduction stay, so the copy can go
    // through icmsBase like the item itself.
    Item charged = item;
    charged.total -= discountShare;
    return charged;
}

// The ICMS base of an item: its total less the reduction of its tax
// situation (the item's own reduction first, then the situation's); an
// item without a situation has none.
Cents reducedBase(const Item& item, const QHash<QString, double>& reductions)
{
    if (item.sittrib.trimmed().isEmpty())
        return item.total;
    // A total of 100.00 with a reduction of 33.33 percent gives 10000 - 3333 = 6667 cents.
    double r = 0;
    if (item.reducaoBase > 0)
        r = item.reducaoBase;
    else if (reductions.value(item.sittrib.trimmed()) > 0)
        r = reductions.value(item.sittrib.trimmed());
    return item.total - percentOf(item.total, r);
}

// `found` tells a registered party without a tax number from one that is not registered, as the
// two lead to different findings.
struct PartyData {
    QString taxNumber, ie, uf = u"  "_s;
    bool found = false;
};

// Looks up the party of a document and writes to the memo what is wrong with it. It still returns
// blanks when nothing is found, so the records are written all the same. The caller chooses the
// memo, and documents() passes a throwaway list when the findings are not wanted.
PartyData partyOf(const Document& doc, const Input& in, QStringList& memo)
{
    PartyData p;
    const QString where = u"Doc="_s + doc.numero;
    const bool lookedUp = !withoutParty(doc.tipo, in.options.current);
    const bool exit = customerSide(doc.tipo, in.options.current);
    // A document of kind C is on the customer side by its code, but when it cancels a return to a
    // supplier, told by the start of placa, its party is among the suppliers.
    const bool fromSuppliers = !exit || (doc.tipo == u"C"_s && doc.placa.startsWith(data::kind::SupplierReturn));
    const QHash<QString, Party>& reg = fromSuppliers ? in.suppliers : in.customers;
    const auto it = lookedUp ? reg.constFind(doc.cliente) : reg.constEnd();
    if (it != reg.constEnd()) {
        p.found = true;
        const QString cgc = digitsOf(it->cgc), cpf = digitsOf(it->cpf);
        // The company number goes first. The personal number is taken only on the customer side,
        // with three zeros in front that bring its eleven digits to the fourteen of the field; a
        // supplier that has no other number therefore ends up without one and is reported below.
        if (nonZero(cgc))
            p.taxNumber = cgc;
        else if (exit && nonZero(cpf))
            p.taxNumber = u"000"_s + cpf;
        // A person has no state registration.
        p.ie = p.taxNumber.startsWith(u"000"_s) && !nonZero(cgc) ? u"ISENTO"_s : stateRegistration(it->inscricaoEstadual);
        p.uf = it->uf.isEmpty() ? u"  "_s : it->uf;
    } else if (!lookedUp) {
        // Kinds without a party are kept apart from a failed lookup, so they raise no finding.
        p.uf = u"  "_s;
    } else if (exit) {
        memo << where + u"  Cliente não existe = "_s + doc.cliente + u" !!!"_s;
    } else {
        memo << where + u"  Fornecedor não existe = "_s + doc.cliente + u" !!!"_s;
    }
    if (doc.natureza.trimmed().isEmpty()) {
        // A blank operation code on the document is accepted only when each of its items has its
        // own. A document with no items has nothing to fall back on and is reported.
        bool itemsHaveIt = !doc.items.isEmpty();
        for (const Item& i : doc.items)
            itemsHaveIt = itemsHaveIt && !i.natureza.trimmed().isEmpty();
        if (!itemsHaveIt)
            memo << where + u"  Natureza da Operação não pode ficar em Branco !!!"_s;
    }
    if (p.found && p.taxNumber.isEmpty())
        memo << where + (exit ? u" Cliente="_s + doc.cliente + u" sem CPF ou CNPJ !!!"_s
                              : u" Fornecedor="_s + doc.cliente + u" sem CNPJ !!!"_s);
    return p;
}

// One row of the invoice records: the items of an invoice that share an operation code and a rate.
// The texts come from the first item that opens the row and the amounts are summed. Records 50, 51
// and 53 are all written from the same rows, which keeps their keys equal.
struct Group {
    QString taxNumber, ie, uf, serie, nf, cfop, rate, emitter, situation, numero;
    QDate data;
    Cents total = 0, vn = 0, base = 0, icms = 0, stBase = 0, stIcms = 0, isento = 0, outras = 0;
};

// The number, registration and state of a party of the registers (zeros
// and blanks when it is not there).
struct Holder {
    QString taxNumber, ie, uf = u"  "_s;
};

Holder holderOf(const QHash<QString, Party>& reg, const QString& name)
{
    // A plainer lookup than partyOf: it adds no finding, and it takes the personal number without
    // leading zeros, as the numeric field fills them in. A registration without digits, such as
    // the word for exempt, ends up blank.
    Holder h;
    const auto it = reg.constFind(name);
    if (it == reg.constEnd())
        return h;
    const QString cgc = digitsOf(it->cgc);
    h.taxNumber = nonZero(cgc) ? cgc : digitsOf(it->cpf);
    h.ie = digitsOf(it->inscricaoEstadual);
    if (!it->uf.isEmpty())
        h.uf = it->uf;
    return h;
}

// The text between the first "[" and the following "]".
QString bracketed(const QString& text)
{
    // "ECF [ABC123] loja" gives ABC123. A text with no opening bracket, or none closed after it,
    // gives an empty text, and at most 50 characters are taken.
    const int open = int(text.indexOf(u'['));
    const int close = open < 0 ? -1 : int(text.indexOf(u']', open + 1));
    return close < 0 ? QString() : text.mid(open + 1, close - open - 1).left(50).trimmed();
}

// A consumer note sold: of series D1 and of a kind that leaves the shop,
// not cancelled (a purchase or a cancelled note on a D1 pad sold nothing).
bool consumerNoteSold(const Document& d)
{
    // C has to be ruled out separately, because exitKinds contains it.
    return d.serie.trimmed() == u"D1"_s && exitKinds().contains(d.tipo) && d.tipo != u"C"_s;
}

bool couponSale(const Document& d)
{
    // A coupon number that is not a number reads as 0 and so does not count as a sale. Kind T is
    // left out because it uses this field for something else.
    return d.cupomFiscal.trimmed().toLongLong() > 0 && d.tipo != u"C"_s && d.tipo != u"T"_s;
}

// Holds the input by reference, so the input must outlive the builder. Each step reads the input
// and appends to `out`; what the steps have in common passes through the input and not through the
// lines already written.
struct Builder {
    const Input& in;
    Output out;
    // Kept as a member so that reductions() can return a reference to it.
    const QHash<QString, double> noReductions{};

    const Options& opt() const { return in.options; }
    // The reductions of the tax situations; a company in the normal regime
    // applies none.
    const QHash<QString, double>& reductions() const { return opt().normal ? noReductions : in.reductions; }
    QString code(const QString& c) const
    {
        // Both forms are at least 14 wide. Records that name a product and the record 75 that
        // describes it must use the same form, or the two codes would not match in the file.
        return opt().zeroLeft ? productCode(c) : c.trimmed().leftJustified(14, u' ');
    }
    // The ICMS base of an item with a rate: the product's fixed base, once
    // whatever the quantity, or its total less its reduction.
    Cents icmsBase(const Item& item, const QString& empresa) const
    {
        // The key joins company and code with a separator character so that two different pairs
        // cannot run together into one text. A product without a fixed base reads as 0 and falls
        // to the reduced total.
        const Cents fixed = in.fixedBases.value(empresa + u'\x1f' + item.codigo.trimmed());
        return fixed > 0 ? fixed : reducedBase(item, reductions());
    }

    // `type` selects the layout while `kind` is the number counted for the totals: 60M, 60A, 60D
    // and 60R all count as 60. An empty kind leaves the record uncounted, as for 10 and 11. A
    // layout that cuts a number reports it in the memo under `where`.
    void add(const QString& type, const QStringList& values, const QString& where, const QString& kind)
    {
        out.lines << writeRecord(sintegraLayout(type), values, &out.memo, where);
        if (!kind.isEmpty())
            out.counts[kind] += 1;
    }

    void header()
    {
        // The order of the values here is the order of the fields in layouts 10 and 11. Neither
        // record is counted, since totalsRecords starts from 2 to allow for them.
        const Company& c = in.company;
        const QString cnpj = digitsOf(c.cnpj);
        const QString ie = companyRegistration(c.inscricaoEstadual);
        add(u"10"_s,
            {u"10"_s, cnpj, ie, shell::UpperCaseNoQuotes(c.razaoSocial),
             shell::UpperCaseNoQuotes(c.cidade), shell::UpperCaseNoQuotes(c.uf), digitsOf(c.fax), ymd(in.start),
             ymd(in.end), structureCode(opt()), c.codigoNatureza, c.codigoArquivo},
            u"Empresa"_s, {});
        add(u"11"_s,
            {u"11"_s, shell::UpperCaseNoQuotes(c.endereco.left(34)), digitsOf(c.numero),
             shell::UpperCaseNoQuotes(c.complemento), shell::UpperCaseNoQuotes(c.bairro), digitsOf(c.cep),
             shell::UpperCaseNoQuotes(c.contato), digitsOf(c.telefone)},
            u"Empresa"_s, {});
    }

    bool invoiced(const Document& d) const
    {
        // Series D1 is left to consumerNotes(), and a document without an invoice number gives no
        // invoice records at all.
        return d.serie.trimmed() != u"D1"_s && !d.nf.trimmed().isEmpty()
               && (customerSide(d.tipo, opt().current) || entryKinds().contains(d.tipo)
                   || consignedPurchase(d.tipo, opt().current) || withoutParty(d.tipo, opt().current));
    }

    // Gathers the items into rows first and writes afterwards, because a row is complete only when
    // the whole input has been read. The rows then give all records 50, then all 51, then all 53,
    // and a second pass over the documents gives the records 54. Rows keep the order in which they
    // first appear.
    void documents()
    {
        QList<Group> groups;
        // Maps a row's key to its index and not to its address, as the list may move its rows when
        // it grows.
        QHash<QString, int> byKey;
        QHash<int, PartyData> parties;   // document index -> its party
        for (int di = 0; di < in.documents.size(); ++di) {
            const Document& d = in.documents.at(di);
            if (!invoiced(d))
                continue;
            // With the option, sales make no records 50 to 53 and no
            // findings; their items still go to records 54.
            const bool quiet = opt().noExit50 && exitKinds().contains(d.tipo) && d.tipo != u"U"_s;
            // The party is looked up even for a quiet document, because records 54 need it later;
            // only its findings are thrown away.
            QStringList unheard;
            const PartyData p = partyOf(d, in, quiet ? unheard : out.memo);
            // This must stay before the skip below: being present in `parties` is what admits a
            // document to the records 54.
            parties.insert(di, p);
            if (quiet)
                continue;
            const QString emitter = d.tipo == u"8"_s || customerSide(d.tipo, opt().current)
                                            || withoutParty(d.tipo, opt().current)
                                        ? u"P"_s
                                        : u"T"_s;
            // Both flags belong to one document. They make sure that amounts known only for the
            // document as a whole enter one row, even when its items spread over several.
            bool surchargeGiven = false, substitutionGiven = false;
            const QList<Cents> discounts = documentDiscounts(d);
            for (int ii = 0; ii < d.items.size(); ++ii) {
                const Item& item = d.items.at(ii);
                const QString cfop = cfopOf(item, d);
                const QString rate = rateCode(item.icms);
                // The rate enters as its four-digit code, so rates that are written alike share a
                // row. Company, series and number keep different invoices apart, and the separator
                // keeps the parts from running together.
                const QString key = QStringList{p.taxNumber, d.cliente, d.empresa, d.serie, d.nf, cfop, rate}.join(u'\x1f');
                int gi = byKey.value(key, -1);
                if (gi < 0) {
                    Group g;
                    g.taxNumber = p.taxNumber;
                    g.ie = p.ie;
                    g.uf = p.uf;
                    g.serie = d.serie.trimmed();
                    g.nf = d.nf.trimmed();
                    g.numero = d.numero;
                    g.cfop = cfop;
                    g.rate = rate;
                    g.emitter = emitter;
                    g.situation = d.tipo == u"C"_s ? u"S"_s : u"N"_s;
                    g.data = d.data;
                    groups << g;
                    gi = int(groups.size()) - 1;
                    byKey.insert(key, gi);
                }
                // Taken after the append above, which could have moved the rows. Two items of
                // 100.00 at 18 percent and 50.00 at 12 percent with a document discount of 15.00
                // get shares of 10.00 and 5.00, so the rows total 90.00 and 45.00, with ICMS of
                // 16.20 and 5.40 when no reduction or fixed base applies.
                Group& g = groups[gi];
                g.total += item.total + item.vlIpi - discounts.at(ii);
                if (item.vlIpi > 0)
                    g.vn += item.vlIpi;
                // A document whose substitution the tax rules worked out
                // gives it once, to its first row with substitution items.
                if (item.icmsSubstituicao > 0 && !d.substitutionWorked) {
                    // Without worked-out figures each item adds its own total as base and its own
                    // percentage of it as tax.
                    g.stBase += item.total;
                    g.stIcms += percentOf(item.total, item.icmsSubstituicao);
                } else if (item.icmsSubstituicao > 0 && !substitutionGiven) {
                    g.stBase += d.stBase;
                    g.stIcms += d.stIcms;
                    substitutionGiven = true;
                }
                // The item's base, exempt or other amount is what the invoice
                // charges for it: its total less its share of the discount.
                const Item charged = chargedItem(item, discounts.at(ii));
                // An item goes to one column at most: base and tax when it has a rate, others for
                // situation 090, exempt for the rest. An item without a rate that is under
                // substitution goes to none of them and shows in the row's total and its
                // substitution sums.
                if (item.icms > 0) {
                    const Cents base = icmsBase(charged, d.empresa);
                    g.base += base;
                    g.icms += percentOf(base, item.icms);
                } else if (item.sittrib.trimmed() == u"090"_s) {
                    g.outras += charged.total;
                } else if (!(item.icmsSubstituicao > 0)) {
                    g.isento += charged.total;
                }
                // The surcharge goes to the row of the first item, in the total and in the others
                // column alike. The item 999 among the records 54 uses the same first item, so
                // both name the same operation code and rate.
                if (!surchargeGiven) {
                    g.total += d.acrescimo;
                    g.outras += d.acrescimo;
                    surchargeGiven = true;
                }
            }
        }
        for (const Group& g : groups)
            add(u"50"_s,
                {u"50"_s, g.taxNumber, g.ie, ymd(g.data), g.uf, u"01"_s, g.serie, g.nf, g.cfop, g.emitter, cents(g.total),
                 cents(g.base), cents(g.icms), cents(g.isento), cents(g.outras), g.rate, g.situation},
                u"Doc="_s + g.numero, u"50"_s);
        // A row without IPI makes no record 51, except consumption documents in the current
        // layout, which get one with a value of zero. The total written is the same one as in
        // record 50.
        for (const Group& g : groups)
            if (!opt().no51 && (g.vn > 0 || (opt().current && g.numero.startsWith(data::kind::Consumption))))
                add(u"51"_s,
                    {u"51"_s, g.taxNumber, g.ie, ymd(g.data), g.uf, g.serie, g.nf, g.cfop, cents(g.total), cents(g.vn),
                     u"0"_s, u"0"_s, QString(), g.situation},
                    u"Doc="_s + g.numero, u"51"_s);
        for (const Group& g : groups)
            if (g.stBase > 0)
                add(u"53"_s,
                    {u"53"_s, g.taxNumber, g.ie, ymd(g.data), g.uf, u"01"_s, g.serie, g.nf, g.cfop, g.emitter,
                     cents(g.stBase), cents(g.stIcms), u"0"_s, g.situation, QString(), QString()},
                    u"Doc="_s + g.numero, u"53"_s);

        // The items, by kind and invoice number, numbered from 1 per invoice.
        if (opt().no54)
            return;
        // Holds document indexes and not copies, so that the party stored under the same index can
        // be found again after sorting.
        QList<int> order;
        for (int di = 0; di < in.documents.size(); ++di)
            if (parties.contains(di) && listsItems(in.documents.at(di).tipo, opt().current))
                order << di;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const Document &x = in.documents.at(a), &y = in.documents.at(b);
            if (x.tipo != y.tipo)
                return x.tipo < y.tipo;
            // Padding with zeros makes the text order follow the numbers: 9 comes before 10.
            // Documents equal in kind and number keep their input order, as the sort is stable.
            return x.nf.trimmed().rightJustified(20, u'0') < y.nf.trimmed().rightJustified(20, u'0');
        });
        for (int di : order) {
            const Document& d = in.documents.at(di);
            const PartyData& p = parties[di];
            int number = 0;
            // Both lists have one entry per item, read below at number - 1, so the counter has to
            // advance for each item.
            const QList<Cents> stBases = substitutionBases(d);
            const QList<Cents> discounts = documentDiscounts(d);
            for (const Item& item : d.items) {
                ++number;
                // The value before the item's own discount; the discount,
                // its own and its share of the document's: value less
                // discount is what the invoice charges for the item.
                const Cents discount = item.desconto + discounts.at(number - 1);
                const QString where = u"Doc="_s + d.numero;
                // The code is padded to 14 here, so anything longer was too long to begin with.
                // The record is still written, with the code cut to its first 14 characters.
                if (productCode(item.codigo).size() > 14)
                    out.memo << where + u" Produto="_s + item.codigo + u" código maior que 14 posições !!!"_s;
                // The base is worked out from the charged amount, as for record 50, so that the
                // two agree.
                const Cents base = item.icms > 0 ? icmsBase(chargedItem(item, discounts.at(number - 1)), d.empresa) : 0;
                const Cents stBase = stBases.at(number - 1);
                add(u"54"_s,
                    {u"54"_s, p.taxNumber, u"01"_s, d.serie.trimmed(), d.nf.trimmed(), cfopOf(item, d),
                     item.sittrib.trimmed(), QString::number(number), code(item.codigo),
                     QString::number(qAbs(item.quantity)), cents(item.total + item.desconto), cents(discount),
                     cents(base), cents(stBase), cents(item.vlIpi), rateCode(item.icms)},
                    where, u"54"_s);
            }
            // The document's surcharge, an accessory expense its record 50
            // counts, as the item of other accessory expenses.
            if (d.acrescimo > 0 && !d.items.isEmpty()) {
                // The amount goes in the discount column, with quantity and value at zero. The
                // product code stays blank, so no record 75 has to describe it.
                const Item& first = d.items.first();
                add(u"54"_s,
                    {u"54"_s, p.taxNumber, u"01"_s, d.serie.trimmed(), d.nf.trimmed(), cfopOf(first, d),
                     first.sittrib.trimmed(), u"999"_s, QString(), u"0"_s, u"0"_s, cents(d.acrescimo), u"0"_s, u"0"_s,
                     u"0"_s, rateCode(first.icms)},
                    u"Doc="_s + d.numero, u"54"_s);
            }
        }
    }

    // Writes for each day and printer its record 60M, directly followed by the records 60A and, in
    // the current layout with the minas option, the records 60D that detail it.
    void printerDays()
    {
        if (opt().no60)
            return;
        const QList<Totaliser>& t = printerTotalisers();
        // The dates that have already had a printer. Only the first printer of a date takes the
        // coupons that name none, so that they are not summarised twice.
        QSet<QDate> unmarkedGiven;
        for (const PrinterDay& day : in.printerDays) {
            const QString where = u"Redução Z "_s + day.emissao.toString(u"dd/MM/yyyy"_s);
            add(u"60M"_s,
                {u"60M"_s, ymd(day.emissao), day.numeroSerie, day.numeroSequencial, u"2D"_s, day.primeiroCupom,
                 day.ultimoCupom, day.contadorZ, day.contadorReinicio, cents(day.vendaBruta),
                 cents(day.totalizadorGeral), QString()},
                where, u"60"_s);
            // Stops at the shorter of the two lists, so a day with fewer totals is accepted.
            // Totals of zero make no record.
            for (int i = 0; i < t.size() && i < day.totals.size(); ++i)
                if (day.totals.at(i) > 0)
                    add(u"60A"_s, {u"60A"_s, ymd(day.emissao), day.numeroSerie, t.at(i).code, cents(day.totals.at(i)), QString()},
                        where, u"60"_s);
            if (opt().current && opt().minas)
                couponItems(day, !unmarkedGiven.contains(day.emissao), where);
            // Has to follow the call above, which asks whether the date is still new.
            unmarkedGiven.insert(day.emissao);
        }
    }

    // A running sum for one product. `rate` holds the code that will be written, which is a rate
    // in digits or, for coupons, also a letter code; `first` is the date that gives the record its
    // day or month.
    struct ProductSum {
        QDate first;
        QString code, rate;
        qint64 quantity = 0;
        Cents value = 0, base = 0, icms = 0;
    };

    // The situation of a coupon item as the printer registered it: "F" for
    // the substituted, "I" for the exempt, else the item's own rate.
    static QString couponSituation(const Item& item)
    {
        // The codes are four characters wide, so the first character is enough to tell a rate from
        // a letter, and couponItems() relies on that.
        const QString s = item.sittrib.trimmed();
        if (s == u"060"_s || s == u"010"_s || s == u"070"_s)
            return u"F   "_s;
        if (s == u"040"_s)
            return u"I   "_s;
        return rateCode(item.icms);
    }

    // Records 60D: the day's summary of this printer, one per product and
    // situation, from the coupons naming the printer in brackets in their
    // observation (a sale naming none goes with the day's first printer):
    // quantities and values summed over the items, the base the value under
    // a rate (none under F, I or N, as in 60R), the ICMS the rate of the
    // situation over that base.
    void couponItems(const PrinterDay& day, bool takeUnmarked, const QString& where)
    {
        // The serial is trimmed because it is compared with the trimmed text from the brackets.
        const QString serial = day.numeroSerie.trimmed();
        QList<ProductSum> sums;
        // Runs parallel to `sums`, one rate for each entry, so the two lists must grow together.
        QList<double> rates;
        QHash<QString, int> byKey;   // product + situation
        for (const Document& d : in.documents) {
            if (!couponSale(d) || d.data != day.emissao)
                continue;
            // A coupon naming another printer is passed over here and taken when that printer's
            // own day comes round.
            const QString own = bracketed(d.observacao);
            if (own.isEmpty() ? !takeUnmarked : own != serial)
                continue;
            for (const Item& item : d.items) {
                const QString situation = couponSituation(item);
                const QString product = item.codigo.trimmed();
                const QString key = product + u'\x1f' + situation;
                int si = byKey.value(key, -1);
                if (si < 0) {
                    si = int(sums.size());
                    byKey.insert(key, si);
                    sums << ProductSum{day.emissao, product, situation};
                    // Under a letter code the rate is 0 even if the item carries one, so no tax is
                    // worked out for it.
                    rates << (situation.at(0).isDigit() && item.icms > 0 ? item.icms : 0.0);
                }
                ProductSum& s = sums[si];
                s.quantity += item.quantity;
                s.value += item.total;
            }
        }
        for (int i = 0; i < sums.size(); ++i) {
            const ProductSum& s = sums.at(i);
            // The tax is worked out once on the summed value and not item by item, so it is
            // rounded only once.
            const Cents taxed = s.rate.at(0).isDigit() ? s.value : 0;
            add(u"60D"_s,
                {u"60D"_s, ymd(s.first), serial, code(s.code), QString::number(qAbs(s.quantity)), cents(s.value),
                 cents(taxed), s.rate, cents(percentOf(taxed, rates.at(i))), QString()},
                where, u"60"_s);
        }
    }

    // Sums the coupon items of the whole input, not printer by printer, so the records carry the
    // product and the month and no serial number.
    void couponProducts()
    {
        if (opt().no60)
            return;
        // One record per month, product and situation.
        QMap<QString, ProductSum> sums;   // month + code + situation
        // The key begins with year and month and the map is sorted, so the records come out by
        // month and then by product code.
        for (const Document& d : in.documents) {
            // A transport service keeps its carried invoices' model there.
            if (d.cupomFiscal.trimmed().isEmpty() || d.tipo == u"C"_s || d.tipo == u"T"_s)
                continue;
            for (const Item& item : d.items) {
                // The item's own date decides the month, and the document's date stands in when
                // the item has none.
                const QDate date = item.data.isValid() ? item.data : d.data;
                const QString situation = couponSituation(item);
                const QString key =
                    date.toString(u"yyyyMM"_s) + u'\x1f' + item.codigo.trimmed() + u'\x1f' + situation;
                ProductSum& s = sums[key];
                // A new entry is one without a code yet, as the map creates it empty on first
                // access.
                if (s.code.isEmpty()) {
                    s.code = item.codigo.trimmed();
                    s.first = date;
                    s.rate = situation;
                }
                s.quantity += item.quantity;
                s.value += item.total;
                if (item.icms > 0)
                    s.base += reducedBase(item, reductions());
            }
        }
        for (const ProductSum& s : sums)
            add(u"60R"_s,
                {u"60R"_s, monthYear(s.first), code(s.code), QString::number(qAbs(s.quantity)), cents(s.value),
                 cents(s.base), s.rate, QString()},
                u"Produto="_s + s.code, u"60"_s);
    }

    // Gathers two summaries in one pass over the notes: by day and rate for the records 61, and by
    // month, product and rate for the records 61R.
    void consumerNotes()
    {
        if (opt().no61)
            return;
        // The -1 in `first` and `last` means that no note has been seen yet. The rate is kept as
        // whole hundredths, 1800 for 18 percent, because a fractional number would be an
        // unreliable map key.
        struct Day {
            qint64 first = -1, last = -1;
            QMap<qint64, Cents> byRate;   // rate in hundredths -> value
            Cents exempt = 0;
        };
        QMap<QDate, Day> days;
        QMap<QString, ProductSum> products;   // month + code + rate
        for (const Document& d : in.documents) {
            if (!consumerNoteSold(d))
                continue;
            Day& day = days[d.data];
            const qint64 nf = d.nf.trimmed().toLongLong();
            if (day.first < 0 || nf < day.first)
                day.first = nf;
            if (day.last < 0 || nf > day.last)
                day.last = nf;
            for (const Item& item : d.items) {
                // Items without a rate share one exempt amount for the day, whatever their
                // situation.
                if (item.icms > 0)
                    day.byRate[std::llround(item.icms * 100)] += item.total;
                else
                    day.exempt += item.total;
                const QString rate = rateCode(item.icms);
                const QDate date = item.data.isValid() ? item.data : d.data;
                ProductSum& s = products[date.toString(u"yyyyMM"_s) + u'\x1f' + item.codigo.trimmed() + u'\x1f' + rate];
                if (s.code.isEmpty()) {
                    s.code = item.codigo.trimmed();
                    s.first = date;
                    s.rate = rate;
                }
                s.quantity += item.quantity;
                s.value += item.total;
                if (item.icms > 0)
                    s.base += item.total;
            }
        }
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            const Day& day = it.value();
            const QString where = u"Notas D1 "_s + it.key().toString(u"dd/MM/yyyy"_s);
            // The number range is that of the whole day and is repeated in each of its records, as
            // the notes are not split by rate.
            auto write = [&](Cents total, Cents base, Cents icms, Cents exempt, const QString& rate) {
                add(u"61"_s,
                    {u"61"_s, QString(), QString(), ymd(it.key()), u"02"_s, u"D"_s, QString(), QString::number(day.first),
                     QString::number(day.last), cents(total), cents(base), cents(icms), cents(exempt), u"0"_s, rate,
                     QString()},
                    where, u"61"_s);
            };
            // A day with no taxed item still gets one record, so its notes are not left out.
            if (day.byRate.isEmpty()) {
                write(day.exempt, 0, 0, day.exempt, u"0000"_s);
                continue;
            }
            bool first = true;
            for (auto r = day.byRate.cbegin(); r != day.byRate.cend(); ++r) {
                const double rate = double(r.key()) / 100.0;
                // The exempt amount goes with the lowest rate only, so that it is not counted
                // again. With 100.00 at 7 percent, 200.00 at 18 percent and 30.00 exempt, the
                // first record has a total of 130.00, tax of 7.00 and 30.00 exempt; the second has
                // a total of 200.00, tax of 36.00 and nothing exempt.
                const Cents exempt = first ? day.exempt : 0;
                write(r.value() + exempt, r.value(), percentOf(r.value(), rate), exempt, rateCode(rate));
                first = false;
            }
        }
        // The code is filled with zeros here whatever the option says, and products() does the
        // same for these notes.
        for (const ProductSum& s : products)
            add(u"61R"_s,
                {u"61R"_s, monthYear(s.first), productCode(s.code), QString::number(qAbs(s.quantity)), cents(s.value),
                 cents(s.base), s.rate, QString()},
                u"Produto="_s + s.code, u"61"_s);
    }

    // Freight documents: the carrier from the suppliers by its short name,
    // zeros for its number when it is not registered.
    void freight()
    {
        for (const Document& d : in.documents) {
            if (d.nf.trimmed().isEmpty() || d.tipo != u"S"_s)
                continue;
            QString taxNumber, ie, uf = u"  "_s;
            const auto it = in.suppliers.constFind(d.cliente);
            if (it != in.suppliers.constEnd()) {
                const QString cgc = digitsOf(it->cgc);
                if (nonZero(cgc))
                    taxNumber = cgc;
                ie = digitsOf(it->inscricaoEstadual);
                if (!it->uf.isEmpty())
                    uf = it->uf;
            }
            // Base, tax and exempt amounts come from the items, while the total is the document's
            // own.
            const FreightSums f = freightSums(d);
            // The modality is one character: 1 CIF, 2 FOB, 0 any other.
            const QString placa = d.placa.trimmed();
            const QString modality = placa == u"1"_s || placa == u"2"_s ? placa : u"0"_s;
            add(u"70"_s,
                {u"70"_s, taxNumber, ie, ymd(d.data), uf, u"07"_s, d.serie.trimmed(), d.nf.trimmed(),
                 digitsOf(d.natureza), cents(d.total), cents(f.base), cents(f.icms), cents(f.exempt), u"0"_s, modality,
                 u"N"_s},
                u"Doc="_s + d.numero, u"70"_s);
        }
    }

    // What freight() and transportServices() need from a document's items, so that both kinds of
    // record 70 split the amounts in the same way.
    struct FreightSums {
        Cents base = 0, icms = 0, exempt = 0;
    };
    static FreightSums freightSums(const Document& d)
    {
        FreightSums f;
        for (const Item& item : d.items) {
            // An item counts in full as base or in full as exempt; reductions and fixed bases play
            // no part here.
            if (item.icms > 0) {
                f.base += item.total;
                f.icms += percentOf(item.total, item.icms);
            } else {
                f.exempt += item.total;
            }
        }
        return f;
    }
    // The identification is stored in placa with slashes, which are taken out to fit the eleven
    // columns. Records 70 and 71 both use it, which ties the carried invoices to their service.
    static QString transportId(const Document& d) { return QString(d.placa).remove(u'/').trimmed(); }
    static QString freightMode(const Document& d)
    {
        // For a transport service the mode is kept in the series field, whereas freight() reads it
        // from placa. Anything but 1 or 2 becomes 0.
        const QString mode = d.serie.trimmed();
        return mode == u"1"_s || mode == u"2"_s ? mode : u"0"_s;
    }

    // Transport services (kind "T"): the taker from the customers, the
    // service's own identification in place of model, series and number.
    void transportServices()
    {
        // These rows use the layout 70T but begin with 70 and count as 70, so they join the
        // freight records in the totals.
        if (!opt().current || opt().no70)
            return;
        for (const Document& d : in.documents) {
            if (d.tipo != u"T"_s)
                continue;
            const Holder taker = holderOf(in.customers, d.cliente);
            const FreightSums f = freightSums(d);
            add(u"70T"_s,
                {u"70"_s, taker.taxNumber, taker.ie, ymd(d.data), taker.uf, transportId(d), digitsOf(d.natureza),
                 cents(d.total), cents(f.base), cents(f.icms), cents(f.exempt), u"0"_s, freightMode(d), u"N"_s},
                u"Doc="_s + d.numero, u"70"_s);
        }
    }

    // Records 71: the invoices a transport service carried, from the
    // bracketed lines of its observation ("[NF 123][15/03/2006][1.234,56]"),
    // given once per service, or else one per item naming an invoice.
    void carriedInvoices()
    {
        if (!opt().current || opt().no71)
            return;
        const Company& c = in.company;
        const Holder company{digitsOf(c.cnpj), companyRegistration(c.inscricaoEstadual), c.uf.isEmpty() ? u"  "_s : c.uf};
        for (const Document& d : in.documents) {
            if (d.tipo != u"T"_s || d.nf.trimmed().isEmpty())
                continue;
            // Points into the input's own items, which stay in place while the builder runs. A
            // service with no item naming an invoice makes no record 71.
            QList<const Item*> carried;
            for (const Item& item : d.items)
                if (!item.classificacaoFiscal.trimmed().isEmpty())
                    carried << &item;
            if (carried.isEmpty())
                continue;
            const Holder taker = holderOf(in.customers, d.cliente);
            // The party of the carried invoice depends on the mode: the taker for 1, the recipient
            // for 2 if it is a registered customer, and otherwise the company itself.
            Holder other = company;
            if (freightMode(d) == u"1"_s)
                other = taker;
            else if (freightMode(d) == u"2"_s && in.customers.contains(d.destinatario))
                other = holderOf(in.customers, d.destinatario);
            const QString where = u"Doc="_s + d.numero;
            // cupomFiscal holds the carried invoice's model in its first two characters and its
            // series in the fourth to sixth; the third is skipped.
            auto write = [&](const QString& number, const QDate& date, Cents value) {
                add(u"71"_s,
                    {u"71"_s, taker.taxNumber, taker.ie, ymd(d.data), taker.uf, transportId(d), other.uf,
                     other.taxNumber, other.ie, ymd(date), d.cupomFiscal.left(2), d.cupomFiscal.mid(3, 3), number,
                     cents(value), QString()},
                    where, u"71"_s);
            };
            QStringList lines;
            // The lines are put in capitals so that a small nf is found too. With no usable line
            // the list stays empty and the items themselves are written.
            if (d.observacao.contains(u'[') && d.observacao.contains(u']'))
                for (const QString& l : d.observacao.split(u'\n'))
                    if (l.contains(u'['))
                        lines << l.toUpper();
            if (lines.isEmpty()) {
                for (const Item* item : carried)
                    write(digitsOf(item->classificacaoFiscal), d.data, item->total);
                continue;
            }
            // The first item fills in whatever a line does not give: its invoice number and its
            // total, along with the service's own date.
            const Item& first = *carried.first();
            for (const QString& l : lines) {
                QString number = digitsOf(first.classificacaoFiscal);
                // Takes up to ten characters after NF and stops at the bracket, so "[NF
                // 123][15/03/2006]" gives 123 and no digits of the date.
                if (const int at = int(l.indexOf(u"NF"_s)); at >= 0)
                    number = digitsOf(l.mid(at + 2, 10).section(u']', 0, 0));
                QDate date = d.data;
                if (const int at = int(l.indexOf(u'/')); at >= 0) {
                    // The first slash lies two characters into the date, so reading starts two
                    // before it. A text that does not read as day, month and four-digit year
                    // leaves the service's date in place.
                    const QString text = l.mid(qMax(0, at - 2), 12).section(u']', 0, 0).trimmed();
                    const QDate read = QDate::fromString(text, u"dd/MM/yyyy"_s);
                    if (read.isValid())
                        date = read;
                }
                Cents value = first.total;
                if (const int at = int(l.indexOf(u',')); at >= 0) {
                    // The window around the comma may still hold the end of the date, so it is cut
                    // after the last "][" before the comma. For "[15/03/2006][1.234,56]" that
                    // leaves 1.234,56, read as 123456 cents. The amount must have two decimals,
                    // since its separators are simply dropped.
                    const int from = qMax(0, at - 10);
                    QString window = l.mid(from, 20);
                    const int joint = int(window.lastIndexOf(u"]["_s, at - from));
                    if (joint >= 0)
                        window = window.mid(joint + 2);
                    value = digitsOf(window.section(u']', 0, 0)).toLongLong();
                }
                write(number, date, value);
            }
        }
    }

    void inventory()
    {
        if (!in.inventory)
            return;
        for (const StockRow& r : in.stock) {
            // Balances of zero or less are not listed; the numeric field would lose the minus
            // sign.
            if (r.saldo <= 0)
                continue;
            // The balance is in thousandths: 2500 at a cost of 4.00 is 2.5 * 4.00 = 10.00, written
            // as 1000 cents. The quantity field takes the balance unscaled.
            const Cents value = std::llround(double(r.saldo) / 1000.0 * r.precoCusto * 100.0);
            add(u"74"_s,
                {u"74"_s, ymd(in.inventoryDate), code(r.codigo), QString::number(r.saldo), cents(value), u"1"_s,
                 u"0"_s, QString(), QString(), QString()},
                u"Produto="_s + r.codigo, u"74"_s);
        }
    }

    // `codigo` names the product in findings, while `written` is what goes into the record and
    // what the list is sorted by.
    struct Product {
        QString empresa, codigo, descricao, unidade, aliquota, reduction = u"00000"_s, ipi = u"00000"_s;
        Cents stBase = 0;
        QString written;   // the code as the other records write it
    };

    // The reduction of an item's base as five digits with two decimals.
    QString reductionCode(const Item& item) const
    {
        // An item with a situation shows a reduction only if reductions() lists that situation,
        // and its own figure then goes before the listed one. Without a situation its own figure
        // is used directly.
        const QString sit = item.sittrib.trimmed();
        double r = 0;
        if (!sit.isEmpty()) {
            if (reductions().contains(sit))
                r = item.reducaoBase > 0 ? item.reducaoBase : reductions().value(sit);
        } else if (item.reducaoBase > 0) {
            r = item.reducaoBase;
        }
        return percentCode5(r);
    }

    // One record 75 per code, as the validator takes a code once in a file
    // (a run over several companies describes a code by its first
    // company's data): the inventory's products, then those of the
    // period's documents; every product another record names is among them.
    void products()
    {
        if (opt().no75)
            return;
        QList<Product> list;
        // The key is the code as it is written, so codes that differ only by the blanks around
        // them, or by filled zeros, make one record.
        QHash<QString, int> byKey;
        if (in.inventory)
            for (const StockRow& r : in.stock) {
                // The inventory comes first, so a product in stock is described by its stock row
                // even if documents name it as well.
                const QString key = code(r.codigo);
                if (byKey.contains(key))
                    continue;
                byKey.insert(key, int(list.size()));
                list << Product{r.empresa, r.codigo.trimmed(), r.descricao, r.unidade,
                                r.aliquota.isEmpty() ? u"0000"_s : r.aliquota};
                list.last().written = key;
            }
        for (const Document& d : in.documents) {
            // Without records 54 the invoices name no product.
            const bool described = listsItems(d.tipo, opt().current) && !(d.nf.trimmed().isEmpty() && d.cupomFiscal.trimmed().isEmpty())
                                   && !(opt().no54 && !d.nf.trimmed().isEmpty() && d.cupomFiscal.trimmed().isEmpty());
            // The coupons and consumer notes name their products too.
            const bool named = (!d.cupomFiscal.trimmed().isEmpty() && d.tipo != u"C"_s && d.tipo != u"T"_s)
                               || consumerNoteSold(d);
            if (!described && !named)
                continue;
            // The consumer notes' records 61R zero-fill their codes always.
            const bool note = d.serie.trimmed() == u"D1"_s;
            // The bases are the ones used in the records 54, so the sum in record 75 is made of
            // the same shares.
            const QList<Cents> stBases = substitutionBases(d);
            for (int ii = 0; ii < d.items.size(); ++ii) {
                const Item& item = d.items.at(ii);
                const QString key = note ? productCode(item.codigo) : code(item.codigo);
                int pi = byKey.value(key, -1);
                if (pi < 0) {
                    pi = int(list.size());
                    byKey.insert(key, pi);
                    list << Product{d.empresa, item.codigo.trimmed(), item.descricao, item.unidade, u"0000"_s,
                                    reductionCode(item)};
                    list.last().written = key;
                }
                // Description, unit and reduction stay as first met. The rates are overwritten by
                // each further item, so the last document read decides them, and the substitution
                // base adds up over all items.
                Product& p = list[pi];
                p.aliquota = rateCode(item.icms);
                p.stBase += stBases.at(ii);
                p.ipi = percentCode5(item.ipi);
            }
        }
        // Sorted only now, since the indexes in byKey hold only while the list keeps its order.
        std::stable_sort(list.begin(), list.end(),
                         [](const Product& a, const Product& b) { return a.written < b.written; });
        for (const Product& p : list)
            add(u"75"_s,
                {u"75"_s, ymd(in.start), ymd(in.end), p.written, u"00000000"_s, p.descricao.trimmed(),
                 p.unidade.trimmed(), p.ipi, p.aliquota, p.reduction, cents(p.stBase)},
                u"Produto="_s + p.codigo, u"75"_s);
    }

    void totals()
    {
        // The lines are appended directly and not through add(), because totalsRecords has already
        // counted the records 90 in its own sum.
        for (const QByteArray& l : fiscal::internal::totalsRecords(out.counts, digitsOf(in.company.cnpj),
                                                                  companyRegistration(in.company.inscricaoEstadual)))
            out.lines << l;
    }
};

} // namespace

// Runs the steps in the order in which the records stand in the file, which also keeps records of
// one kind together: freight and transport services both write 70 and follow each other.
Output buildSintegra2002(const Input& in)
{
    Builder b{in, {}};
    b.header();
    b.documents();
    b.printerDays();
    b.couponProducts();
    b.consumerNotes();
    b.freight();
    b.transportServices();
    b.carriedInvoices();
    b.inventory();
    b.products();
    // A missing company number is reported but does not stop the file from being built.
    if (digitsOf(in.company.cnpj).isEmpty())
        b.out.memo << u"Falta definir na Configuração/Tabela de Empresas o Número do CNPJ da sua Empresa!!!"_s;
    // Must follow the other steps, as a record added after this would be missing from the counts.
    b.totals();
    // The checks run over the finished lines, totals included, and are given the same structure
    // code that record 10 carries.
    b.out.refused = sintegraRefusals(b.out.lines, {structureCode(in.options), in.stateWhere});
    return b.out;
}

// Used both for record 10 and for the checks on the finished file, so the two cannot disagree
// about the layout in use.
QString structureCode(const Options& options) { return options.current ? u"3"_s : u"2"_s; }

} // namespace fiscal::sintegra
