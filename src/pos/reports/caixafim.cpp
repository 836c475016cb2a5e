// The till movement report ("Fechamento de Caixa"): what went through the
// till in a period, per payment form and cash movement, per seller, every
// document and optionally every line, with nine figures at the end. Its
// lines are built in memory, ordered as the report prints them, and laid
// out from there.
#include "platform/db/query.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/color.h"
#include "platform/ui/quietabort.h"
#include "pos/api/cashbook.h"
#include "pos/api/tillpanels.h"
#include "pos/reports/tillreports.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <functional>
#include <cmath>
#include <optional>
#include <QHash>
#include <QImage>
#include <QPushButton>
#include <QLabel>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

constexpr double kPx = 25.4 / 96.0;  // millimetres to a pixel of the form

// The form of the money in the drawer.
const QString kCashForm = QStringLiteral("DINHEIRO");

// The columns of a line as the report reads them: each text kept to its
// width, each number to four decimals.
enum Col {
    cRecno, cTipo, cForma, cValor, cNumero, cCliente, cVendedor, cData, cDescontoTotal, cTotal, cCupomFiscal, cCodigo,
    cDescricao, cPrecoVenda, cQtde, cVlDesconto, cVlAcrescimo, cTotalProdutos, cCodigoFornecedor, kColumnCount
};
struct LineColumn {
    const char* name;
    db::FieldKind kind;
    int size;
};
constexpr LineColumn kLineColumns[] = {
    {"Recno", db::FieldKind::Integer, 11},     {"Tipo", db::FieldKind::String, 1},
    {"Forma", db::FieldKind::String, 40},      {"Valor", db::FieldKind::Float, 16},
    {"Numero", db::FieldKind::String, 15},     {"Cliente", db::FieldKind::String, 60},
    {"Vendedor", db::FieldKind::String, 40},   {"Data", db::FieldKind::Date, 10},
    {"DescontoTotal", db::FieldKind::Float, 16}, {"Total", db::FieldKind::Float, 16},
    {"CupomFiscal", db::FieldKind::String, 8}, {"Codigo", db::FieldKind::String, 11},
    {"Descricao", db::FieldKind::String, 80},  {"PrecoVenda", db::FieldKind::Float, 16},
    {"Qtde", db::FieldKind::Float, 16},        {"VlDesconto", db::FieldKind::Float, 16},
    {"VlAcrescimo", db::FieldKind::Float, 16}, {"TotalProdutos", db::FieldKind::Float, 16},
    {"CodigoFornecedor", db::FieldKind::String, 22}};
static_assert(std::size(kLineColumns) == kColumnCount);

// Whether a text read is plain ASCII: then its bytes compare, trim and
// cut as its characters do.
bool ascii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Whether bytes read are a given text.
template <size_t N>
bool bytesAre(QByteArrayView bytes, const char (&text)[N])
{
    return bytes.size() == qsizetype(N - 1) && std::memcmp(bytes.data(), text, N - 1) == 0;
}

// Whether stored digits are the text numberValue makes of the number they
// read as: a sign, digits without a leading zero, a point and four decimals,
// no more digits than a double keeps, never a negative zero. The server
// writes a column of four decimals so.
bool fixedFourDecimals(QByteArrayView b)
{
    const bool negative = !b.empty() && b.front() == '-';
    const qsizetype from = negative ? 1 : 0;
    const qsizetype point = b.size() - 5;
    if (point <= from || point - from + 4 > 15 || b[point] != '.' || (b[from] == '0' && point - from > 1))
        return false;
    bool zero = true;
    for (qsizetype i = from; i < b.size(); ++i) {
        if (i == point)
            continue;
        if (b[i] < '0' || b[i] > '9')
            return false;
        zero = zero && b[i] == '0';
    }
    return !(negative && zero);
}

// The work lines' values. Their texts are copied into buffers each shared
// by many values, as the rows read are: one allocation for many cells. A
// buffer lives while a value of it does.
class Cells {
public:
    db::Value copy(QByteArrayView bytes)
    {
        const qsizetype need = bytes.size() + 1;
        if (need > left_) {
            constexpr qsizetype kChunk = 16 * 1024;
            chunk_ = QByteArray(std::max(need, kChunk), Qt::Uninitialized);
            free_ = chunk_.data_ptr().data();
            left_ = chunk_.size();
        }
        if (!bytes.empty())
            std::memcpy(free_, bytes.data(), size_t(bytes.size()));
        free_[bytes.size()] = '\0';
        QByteArray::DataPointer slice = chunk_.data_ptr();
        slice.ptr = free_;
        slice.size = bytes.size();
        free_ += need;
        left_ -= need;
        return {QByteArray(std::move(slice)), false};
    }
    // A text as the line holds it: kept to its column's width.
    db::Value text(Col c, const QString& text) { return copy(text.left(kLineColumns[c].size).toUtf8()); }
    // A text read from the server as the line holds it: its bytes as read
    // when they fit the width (no character is wider than its byte).
    db::Value text(Col c, const db::Value& read)
    {
        if (read.bytes.size() <= kLineColumns[c].size)
            return copy(read.bytes);
        return text(c, QString::fromUtf8(read.bytes));
    }
    // A number with four decimals; the lines repeat a few numbers (zero
    // above all), made once while they repeat.
    db::Value number(double value)
    {
        const double v = std::isfinite(value) ? value : 0.0;
        if (!last_.null && v == lastNumber_ && std::signbit(v) == std::signbit(lastNumber_))
            return last_;
        lastNumber_ = v;
        last_ = {QByteArray::number(v, 'f', 4), false};
        return last_;
    }
    // A number read into column `c` (`value` is its number): the server's
    // digits as they stand where they are what number() would write. The
    // numbers of a column repeat down the lines: the cell made of the
    // digits read last in that column serves again.
    db::Value number(Col c, const db::Value& read, double value)
    {
        Read& last = read_[c];
        if (!last.cell.null && last.null == read.null && last.bytes == read.bytes && last.value == value
            && std::signbit(last.value) == std::signbit(value))
            return last.cell;
        last = {read.bytes, read.null, value,
                !read.null && fixedFourDecimals(read.bytes) ? copy(read.bytes) : number(value)};
        return last.cell;
    }
    db::Value count(qulonglong n)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        return copy(QByteArrayView(digits, end - digits));
    }

private:
    QByteArray chunk_;
    char* free_ = nullptr;
    qsizetype left_ = 0;
    double lastNumber_ = 0;
    db::Value last_;
    struct Read {
        QByteArray bytes;
        bool null = true;
        double value = 0;
        db::Value cell;
    };
    Read read_[kColumnCount];
};

// A line of the report as it is built.
struct WorkLine {
    QString tipo;
    QString forma;  // null on the document and item lines
    bool hasValue = true;
    double valor = 0;
    db::Row cells = db::Row(kColumnCount);  // the other columns; null where the line has none
};
WorkLine line(const QString& tipo, const QString& forma = {}, bool hasValue = true)
{
    WorkLine l;
    l.tipo = tipo;
    l.forma = forma;
    l.hasValue = hasValue;
    return l;
}

// The order of the shop's texts: without case, trailing blanks or the
// accents of Portuguese (as the database orders them: Ü with Y, Ä, Å, Æ,
// Ö and Ø after Z).
QString orderKey(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    QString key = text.left(n).toUpper();
    for (QChar& ch : key) {
        switch (ch.unicode()) {
        case 0xC0: case 0xC1: case 0xC2: case 0xC3: ch = u'A'; break;
        case 0xC7: ch = u'C'; break;
        case 0xC8: case 0xC9: case 0xCA: case 0xCB: ch = u'E'; break;
        case 0xCC: case 0xCD: case 0xCE: case 0xCF: ch = u'I'; break;
        case 0xD0: ch = u'D'; break;
        case 0xD1: ch = u'N'; break;
        case 0xD2: case 0xD3: case 0xD4: case 0xD5: ch = u'O'; break;
        case 0xD9: case 0xDA: case 0xDB: ch = u'U'; break;
        case 0xDC: case 0xDD: ch = u'Y'; break;
        case 0xC4: case 0xC6: ch = u'['; break;
        case 0xC5: ch = u']'; break;
        case 0xD6: case 0xD8: ch = u'\\'; break;
        default: break;
        }
    }
    return key;
}

// The few texts of a column of the work lines (their kinds, their forms):
// each ranked by its key and made into its cell once.
struct RankedTexts {
    std::vector<QString> keys;
    std::vector<db::Value> cells;
    std::vector<int> ranks;
    QHash<QString, int> at;
    QString last;
    int lastAt = -1;
    template <typename Key, typename Cell>
    int slot(const QString& text, const Key& key, const Cell& cell)
    {
        if (lastAt >= 0 && text == last)
            return lastAt;
        auto it = at.constFind(text);
        if (it == at.cend()) {
            it = at.insert(text, int(keys.size()));
            keys.push_back(key(text));
            cells.push_back(cell());
        }
        last = text;
        lastAt = *it;
        return lastAt;
    }
    // Each text's rank in the order of the keys, alike for equal keys.
    void rank()
    {
        std::vector<int> byKey(keys.size());
        for (size_t i = 0; i < byKey.size(); ++i)
            byKey[i] = int(i);
        std::sort(byKey.begin(), byKey.end(), [this](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
        ranks.assign(keys.size(), 0);
        int rank = 0;
        for (size_t i = 0; i < byKey.size(); ++i) {
            if (i > 0 && keys[size_t(byKey[i - 1])] < keys[size_t(byKey[i])])
                ++rank;
            ranks[size_t(byKey[i])] = rank;
        }
    }
};

class WorkTable {
public:
    // The row of kind `tipo` and text `forma`, added to or appended.
    void credit(const QString& tipo, const QString& forma, double value)
    {
        QHash<QString, int>& ofKind = index_[tipo];
        auto it = ofKind.find(forma);
        if (it == ofKind.end()) {
            it = ofKind.insert(forma, int(lines_.size()));
            lines_.push_back(line(tipo, forma));
        }
        lines_[size_t(*it)].valor += value;
        last_ = *it;
    }
    // The row a text of a few repeated texts was credited to, kept beside
    // the text: found by its kind and text the first time, then taken as
    // it stands while no row has changed its kind.
    struct Slot {
        int line = -1;
        int retypes = -1;
    };
    void credit(Slot& slot, const QString& tipo, const QString& forma, double value)
    {
        if (slot.retypes != retypes_) {
            credit(tipo, forma, value);
            slot = {last_, retypes_};
            return;
        }
        lines_[size_t(slot.line)].valor += value;
        last_ = slot.line;
    }
    void append(WorkLine line)
    {
        lines_.push_back(std::move(line));
        last_ = int(lines_.size()) - 1;
    }
    // The row written last takes another kind; none written: a new row of
    // that kind alone.
    void retypeLast(const QString& tipo)
    {
        if (last_ < 0) {
            append(line(tipo, {}, false));
            return;
        }
        WorkLine& l = lines_[size_t(last_)];
        if (const auto ofKind = index_.find(l.tipo); ofKind != index_.end())
            ofKind->remove(l.forma);
        l.tipo = tipo;
        ++retypes_;
    }
    Cells& cells() { return cells_; }
    // The lines as the report prints them: by kind, then by text (lines
    // without one first), then in the order they were written.
    std::shared_ptr<const MovementLines> lines()
    {
        RankedTexts kinds, texts;
        struct Keyed {
            int tipo, forma;  // their slots; forma -1: none
            int tipoRank = 0, formaRank = -1;
            size_t index;
        };
        std::vector<Keyed> order;
        order.reserve(lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i) {
            const WorkLine& l = lines_[i];
            const int tipo = kinds.slot(
                l.tipo, [](const QString& t) { return t.toUpper(); }, [&] { return cells_.text(cTipo, l.tipo); });
            const int forma = l.forma.isNull() ? -1 : texts.slot(l.forma, orderKey, [&] { return cells_.text(cForma, l.forma); });
            order.push_back({tipo, forma, 0, -1, i});
        }
        kinds.rank();
        texts.rank();
        for (Keyed& k : order) {
            k.tipoRank = kinds.ranks[size_t(k.tipo)];
            if (k.forma >= 0)
                k.formaRank = texts.ranks[size_t(k.forma)];
        }
        std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
            if (a.tipoRank != b.tipoRank)
                return a.tipoRank < b.tipoRank;
            return a.formaRank < b.formaRank;
        });
        auto out = std::make_shared<MovementLines>();
        for (const LineColumn& c : kLineColumns) {
            db::FieldDef f;
            f.name = QString::fromLatin1(c.name);
            f.kind = c.kind;
            f.size = c.size;
            f.decimals = c.kind == db::FieldKind::Float ? 4 : 0;
            out->fields.push_back(std::move(f));
        }
        out->rows.reserve(order.size());
        for (const Keyed& k : order) {
            WorkLine& l = lines_[k.index];
            l.cells[cRecno] = cells_.count(qulonglong(k.index + 1));
            l.cells[cTipo] = kinds.cells[size_t(k.tipo)];
            if (k.forma >= 0)
                l.cells[cForma] = texts.cells[size_t(k.forma)];
            if (l.hasValue)
                l.cells[cValor] = cells_.number(l.valor);
            out->rows.push_back(std::move(l.cells));
        }
        return out;
    }

private:
    // A deque adds a line without moving the others.
    std::deque<WorkLine> lines_;
    // The rows credited, by kind and text.
    QHash<QString, QHash<QString, int>> index_;
    int last_ = -1;
    int retypes_ = 0;  // the rows that changed kind so far
    Cells cells_;
};

// The text of a text column read, as the field gives it.
QString textOf(const db::Value& read) { return read.null ? QString() : QString::fromUtf8(read.bytes); }

// A text of the options beside its bytes, to match texts read.
struct Wanted {
    QString text;
    QByteArray utf8;
    explicit Wanted(const QString& t) : text(t), utf8(t.toUtf8()) {}
    bool is(const db::Value& read) const { return ascii(read.bytes) ? read.bytes == utf8 : textOf(read) == text; }
    // Whether the text read, without the blanks around it, is this one.
    bool isTrimmed(const db::Value& read) const
    {
        return ascii(read.bytes) ? QByteArrayView(read.bytes).trimmed() == utf8 : textOf(read).trimmed() == text;
    }
};

// The document's till, read from its number's bytes.
bool tillIs(const db::Value& numero, const Wanted& till)
{
    if (!ascii(numero.bytes))
        return tillOfNumber(textOf(numero)) == till.text;
    const QByteArrayView n(numero.bytes);
    return (n.size() > 12 ? n.sliced(12, std::min<qsizetype>(2, n.size() - 12)) : QByteArrayView()) == till.utf8;
}

// A set read: a select of the columns named, in that order, each read by
// its place in the row.
struct SetRead {
    db::Query q;
    QString text(int column) const { return q.field(column).asString(); }
    // A column's numbers repeat down the rows: digits read as they were
    // read last give the number made of them then.
    double number(int column) const
    {
        const db::Value& read = value(column);
        if (size_t(column) >= numbers_.size())
            numbers_.resize(size_t(column) + 1);
        Read& last = numbers_[size_t(column)];
        if (!last.made || last.null != read.null || last.bytes != read.bytes)
            last = {true, read.null, read.bytes, q.field(column).asFloat()};
        return last.number;
    }
    const db::Value& value(int column) const { return (*q.currentRow())[size_t(column)]; }

private:
    struct Read {
        bool made = false;
        bool null = true;
        QByteArray bytes;
        double number = 0;
    };
    mutable std::vector<Read> numbers_;
};

// The columns of a document header the report reads, in this order.
constexpr const char* kHeaderColumns = "Numero,Tipo,Empresa,Cliente,CupomFiscal,Vendedor,Data,DescontoTotal,Total,Placa,NF";
enum HeaderColumn { hNumero, hTipo, hEmpresa, hCliente, hCupomFiscal, hVendedor, hData, hDescontoTotal, hTotal, hPlaca, hNF };

// The headers of `table` that answer `where` (from " where " on), in date
// and number order; a read the server refuses ends the run, naming the
// table, as every read of the report does.
void readHeaders(shell::HubContext& hub, SetRead& headers, const QString& table, const QString& where,
                 const QString& extraColumns = {})
{
    hub.sql().OpenOrStop(headers.q, hub.ZivaraRede, table,
                         u"select "_s + QLatin1String(kHeaderColumns) + extraColumns + u" from "_s + table + where
                             + u" order by Data,Numero"_s);
}

// A line of a sale, return or expedition as the report reads it: its
// number, kind and company as read, its texts as the work line holds them,
// its numbers with the digits they were read from.
struct SaleLine {
    db::Value numero, tipo, empresa;
    db::Value codigo, descricao, codigoFornecedor;
    db::Value precoVendaRead, qtdeRead, vlDescontoRead, vlAcrescimoRead, totalRead;
    double precoVenda = 0, qtde = 0, vlDesconto = 0, vlAcrescimo = 0, total = 0, lucroPresumido = 0;
    bool service = false;  // its product is a service
};

// A document as the server matches its number and company: without case
// and trailing blanks.
QString documentKey(const QString& numero, const QString& empresa)
{
    auto trimmedEnd = [](const QString& t) {
        qsizetype n = t.size();
        while (n > 0 && t.at(n - 1) == u' ')
            --n;
        return t.left(n).toUpper();
    };
    return trimmedEnd(numero) + u'\x1f' + trimmedEnd(empresa);
}
// The same of a number and company read, as bytes.
QByteArray documentKey(const db::Value& numero, const db::Value& empresa)
{
    if (!ascii(numero.bytes) || !ascii(empresa.bytes))
        return documentKey(textOf(numero), textOf(empresa)).toUtf8();
    auto trimmedEnd = [](QByteArrayView t) {
        while (!t.empty() && t.back() == ' ')
            t.chop(1);
        return t;
    };
    const QByteArrayView n = trimmedEnd(numero.bytes);
    const QByteArrayView e = trimmedEnd(empresa.bytes);
    QByteArray key(n.size() + 1 + e.size(), Qt::Uninitialized);
    char* out = key.data();
    for (const char c : n)
        *out++ = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    *out++ = '\x1f';
    for (const char c : e)
        *out++ = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return key;
}

using LinesByDocument = QHash<QByteArray, std::vector<SaleLine>>;

// The product type of a service, as the products' table holds it.
const QString kService = u"Serviço"_s;

// The lines of the documents that `documents` (a select of Numero and
// Empresa) names, in one statement, grouped by document in the order they
// were written. A line struck on the printer or handed back in an
// exchange sold nothing and is left out.
LinesByDocument saleLines(shell::HubContext& hub, Cells& cells, const QString& documents, const QString& lineTable = u"vendadet"_s)
{
    LinesByDocument byDocument;
    SetRead r;
    // A line's product is a service when a product of its code and company
    // is of that type, the type as written: the services are read once for
    // the statement, not a product looked up for each line.
    const QString sql = u"select d.Numero,d.Tipo,d.Empresa,d.Codigo,d.Descricao,d.CodigoFornecedor,d.PrecoVenda,d.Qtde,"
                        u"d.VlDesconto,d.VlAcrescimo,d.Total,d.LucroPresumido,(d.Codigo,d.Empresa) in (select e.Codigo,"
                        u"e.Empresa from estoque e where convert(e.TipoProduto using utf8mb4) collate utf8mb4_nopad_bin="_s
                        + db::quote(kService) + u") as DeServico from "_s
                        + lineTable + u" d where (d.Numero,d.Empresa) in ("_s + documents + u") and "_s
                        + data::linesMovingStock(u"d.Tipo") + u" order by d.Recno"_s;
    // The read as it is; only when it fails (a new shop's first read, with
    // no line table yet) is the table made and the read tried again with
    // its repairs: the read's own repair would look for the products' table
    // it names first.
    r.q.setConnection(&hub.ZivaraRede);
    if (!r.q.open(sql)) {
        hub.sql().MakeMissingTable(hub.ZivaraRede, lineTable);
        hub.sql().OpenOrStop(r.q, hub.ZivaraRede, lineTable, sql);
    }
    // A document's lines follow one another: the one before is found again
    // without its key.
    std::vector<SaleLine>* document = nullptr;
    for (r.q.first(); !r.q.eof(); r.q.next()) {
        SaleLine l;
        l.numero = r.value(0);
        l.tipo = r.value(1);
        l.empresa = r.value(2);
        l.codigo = cells.text(cCodigo, r.value(3));
        l.descricao = cells.text(cDescricao, r.value(4));
        l.codigoFornecedor = cells.text(cCodigoFornecedor, r.value(5));
        l.precoVendaRead = r.value(6);
        l.qtdeRead = r.value(7);
        l.vlDescontoRead = r.value(8);
        l.vlAcrescimoRead = r.value(9);
        l.totalRead = r.value(10);
        l.precoVenda = r.number(6);
        l.qtde = r.number(7);
        l.vlDesconto = r.number(8);
        l.vlAcrescimo = r.number(9);
        l.total = r.number(10);
        l.lucroPresumido = r.number(11);
        l.service = r.value(12).bytes == "1";
        if (!document || document->back().numero.null != l.numero.null || document->back().empresa.null != l.empresa.null
            || document->back().numero.bytes != l.numero.bytes || document->back().empresa.bytes != l.empresa.bytes)
            document = &byDocument[documentKey(l.numero, l.empresa)];
        document->push_back(std::move(l));
    }
    return byDocument;
}

// Whether a date read is one: no date, or the zero date, is none.
bool dateRead(const db::Value& day)
{
    if (day.null)
        return false;
    const QByteArrayView b(day.bytes);
    const auto digits = [&b](qsizetype from, qsizetype to) {
        int n = 0;
        for (qsizetype i = from; i < to; ++i) {
            if (b[i] < '0' || b[i] > '9')
                return -1;
            n = n * 10 + (b[i] - '0');
        }
        return n;
    };
    if (b.size() == 10 && b[4] == '-' && b[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 7), d = digits(8, 10);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d).isValid();
    }
    return QDate::fromString(QString::fromLatin1(day.bytes), Qt::ISODate).isValid();
}

// A document's line of the sale list.
WorkLine documentLine(const SetRead& d, Cells& cells)
{
    WorkLine g = line(u"G"_s);
    g.cells[cNumero] = cells.text(cNumero, d.value(hNumero));
    g.cells[cCliente] = cells.text(cCliente, d.value(hCliente));
    g.cells[cCupomFiscal] = cells.text(cCupomFiscal, d.value(hCupomFiscal));
    g.cells[cVendedor] = cells.text(cVendedor, d.value(hVendedor));
    if (const db::Value& day = d.value(hData); dateRead(day))
        g.cells[cData] = cells.copy(day.bytes);
    g.cells[cDescontoTotal] = cells.number(cDescontoTotal, d.value(hDescontoTotal), d.number(hDescontoTotal));
    g.cells[cTotal] = cells.number(cTotal, d.value(hTotal), d.number(hTotal));
    return g;
}

// An item's line of a document: its number, product and price.
WorkLine itemLine(Cells& cells, const db::Value& numero, const SaleLine& l)
{
    WorkLine i = line(u"I"_s);
    i.cells[cNumero] = numero;
    i.cells[cCodigo] = l.codigo;
    i.cells[cDescricao] = l.descricao;
    i.cells[cPrecoVenda] = cells.number(cPrecoVenda, l.precoVendaRead, l.precoVenda);
    return i;
}
// The item's quantities and total as the cashier's list shows them.
void itemFigures(Cells& cells, WorkLine& i, const SaleLine& l)
{
    i.cells[cQtde] = cells.number(cQtde, l.qtdeRead, l.qtde);
    i.cells[cVlDesconto] = cells.number(cVlDesconto, l.vlDescontoRead, l.vlDesconto);
    i.cells[cVlAcrescimo] = cells.number(cVlAcrescimo, l.vlAcrescimoRead, l.vlAcrescimo);
    i.cells[cTotalProdutos] = cells.number(cTotalProdutos, l.totalRead, l.total);
    i.cells[cCodigoFornecedor] = l.codigoFornecedor;
}

// The rental counter's documents: its sales and returns, then its rentals
// (service orders), each listed with "Mostre Todas as Vendas" and its lines
// with "Mostre os Produtos e Serviços". The summary's figures count them
// whether or not they are listed. A document and its lines count when its
// number carries the till asked for.
void rentalDocuments(shell::HubContext& hub, const TillReportOptions& o, WorkTable& table, TillFigures& f,
                     const std::function<void(int, int, int)>& reportStep)
{
    reportStep(3, 0, -1);
    using K = data::MovementKind;
    const QString start = shell::FormatSqlDate(o.start);
    const QString end = shell::FormatSqlDate(o.end);
    const QString kinds = o.allOperators ? data::kindIn({K::Venda, K::OS, K::DevolucaoCliente, K::Expedicao})
                                         : data::kindIn({K::Venda, K::OS, K::DevolucaoCliente});
    const QString where = u" where "_s + kinds + u" and Data>="_s + start + u" and Data<="_s + end
                          + (o.allOperators ? QString() : u" and operador="_s + db::quote(o.operatorName));
    const QString sale = data::documentKind(K::Venda).tipo.toString();
    const QString rental = data::documentKind(K::OS).tipo.toString();
    const QString returned = data::documentKind(K::DevolucaoCliente).tipo.toString();
    const Wanted saleKind(sale), rentalKind(rental), returnKind(returned), company(o.company), till(o.till);
    auto counted = [&](const db::Value& tipo) { return saleKind.is(tipo) || rentalKind.is(tipo) || returnKind.is(tipo); };
    Cells& cells = table.cells();
    std::deque<WorkLine> items;
    for (const auto& [header, lineTable] : {std::pair{u"venda"_s, u"vendadet"_s}, std::pair{u"os"_s, u"osdet"_s}}) {
        SetRead docs;
        readHeaders(hub, docs, header, where);
        const LinesByDocument linesOf = saleLines(hub, cells, u"select Numero,Empresa from "_s + header + where, lineTable);
        if (!docs.q.isOpen())
            continue;
        for (docs.q.first(); !docs.q.eof(); docs.q.next()) {
            const db::Value& tipo = docs.value(hTipo);
            // A document counts for the till its number names, as its lines do.
            if ((!o.company.isEmpty() && !company.is(docs.value(hEmpresa))) || !counted(tipo)
                || (!o.till.isEmpty() && !tillIs(docs.value(hNumero), till)))
                continue;
            f.desc += docs.number(hDescontoTotal);
            if (!returnKind.is(tipo))
                f.vendas += docs.number(hTotal);
            if (o.sales)
                table.append(documentLine(docs, cells));
            const auto found = linesOf.constFind(documentKey(docs.value(hNumero), docs.value(hEmpresa)));
            if (found == linesOf.cend())
                continue;
            const db::Value number = cells.text(cNumero, docs.value(hNumero));
            for (const SaleLine& line : *found) {
                if ((!o.till.isEmpty() && !tillIs(line.numero, till)) || !counted(line.tipo))
                    continue;
                if (saleKind.is(tipo))
                    f.itensVenda += line.qtde;
                else if (returnKind.is(tipo))
                    f.itensDevolucao += line.qtde;
                else
                    f.servicos += line.precoVenda;
                f.desc += line.vlDesconto;
                if (!o.products)
                    continue;
                WorkLine i = itemLine(cells, number, line);
                itemFigures(cells, i, line);
                items.push_back(std::move(i));
            }
        }
    }
    for (WorkLine& i : items)
        table.append(std::move(i));
}

// A payment form or cash movement of the cash book as the figures read it.
struct CashForm {
    QString text;
    bool supply, withdrawal, opening, exchange, cash, change;
    mutable WorkTable::Slot line;  // its row of the forms
    explicit CashForm(const QString& t) : CashForm(t, cashEntryOf(t)) {}
    CashForm(const QString& t, CashEntry e)
        : text(t), supply(e == CashEntry::Supply), withdrawal(e == CashEntry::Withdrawal), opening(e == CashEntry::Opening),
          exchange(e == CashEntry::Exchange), cash(t.trimmed().compare(kCashForm, Qt::CaseInsensitive) == 0),
          change(e == CashEntry::Change)
    {
    }
};
// The seller of a cash-book row, or the form a movement's money moved in.
struct CashSeller {
    QString text;
    bool empty, blank, cash;
    mutable WorkTable::Slot form, seller;  // its rows of the forms and of the sellers
    explicit CashSeller(const QString& t)
        : text(t), empty(t.isEmpty()), blank(t.trimmed().isEmpty()), cash(t.contains(kCashForm, Qt::CaseInsensitive))
    {
    }
};

// The texts of a column of a few values (the payment forms, the sellers),
// each made and described once.
template <typename Described>
class FewTexts {
public:
    const Described& of(const db::Value& read)
    {
        if (read.null || read.bytes.isNull()) {
            if (!none_)
                none_.emplace(QString());
            return *none_;
        }
        auto it = at_.constFind(read.bytes);
        if (it == at_.cend()) {
            it = at_.insert(QByteArray(read.bytes.constData(), read.bytes.size()), int(seen_.size()));
            seen_.emplace_back(QString::fromUtf8(read.bytes));
        }
        return seen_[size_t(*it)];
    }

private:
    std::deque<Described> seen_;  // a deque keeps each in its place
    QHash<QByteArray, int> at_;
    std::optional<Described> none_;
};

// A cash-book row of the period as the report counts it.
struct CashRow {
    const CashForm* form;
    const CashSeller* seller;
    double value = 0;
    bool quorex = false;  // a movement of the till itself, not of a customer
    int at = 0;           // its place among the rows read, from 1
    QByteArray document;  // as read
};

// The sale a cash-book row of a sale belongs to: its document without the
// slot's or the change's suffix.
QByteArray saleOfDocument(const QByteArray& documento)
{
    const qsizetype dash = documento.lastIndexOf('-');
    return dash > 0 ? documento.left(dash) : documento;
}

} // namespace

bool tillMoneyRow(QByteArrayView documento)
{
    // The prefixes are plain ASCII: a UTF-8 text begins with one exactly
    // when its bytes do.
    static const QByteArray transport = data::documentKind(data::MovementKind::Transporte).prefix.toUtf8();
    return !documento.startsWith(transport) && !documento.startsWith("CV(");
}

bool tillMoneyRow(QStringView documento) { return tillMoneyRow(QByteArrayView(documento.toUtf8())); }

QString tillMoneyRowCondition()
{
    const QString transport = data::documentKind(data::MovementKind::Transporte).prefix.toString();
    return u"(Documento is null or (Documento not like "_s + db::quote(db::likeText(transport) + u'%')
        + u" and Documento not like 'CV(%'))"_s;
}

TillFigures buildMovement(shell::HubContext& hub, const TillReportOptions& o, const ReportProgress& progressTo)
{
    const ReportSteps reportStep{progressTo};
    TillFigures f;
    WorkTable table;
    Cells& cells = table.cells();
    const bool cashier = o.cashier;
    const QString start = shell::FormatSqlDate(o.start);
    const QString end = shell::FormatSqlDate(o.end);
    const Wanted company(o.company), operatorName(o.operatorName), till(o.till);
    auto companyOk = [&](const db::Value& read) { return o.company.isEmpty() || company.is(read); };
    auto operatorOk = [&](const db::Value& read) { return o.operatorName.isEmpty() || o.allOperators || operatorName.is(read); };
    // A document's till, from its number.
    auto tillOk = [&](const db::Value& numero) { return o.till.isEmpty() || tillIs(numero, till); };
    auto documentOk = [](const db::Value& read) { return tillMoneyRow(read.bytes); };

    // The progress bar moves every 64 rows and at the last: finding it
    // for every row took more than reading the rows.
    auto progress = [&reportStep](int n, int count) {
        if (n % 64 == 0 || n == count)
            reportStep(-1, n);
    };

    if (o.formsShown) {
        SetRead cash;
        enum { kEmpresa, kDocumento, kOperador, kNumeroCaixa, kFormaPagamento, kVendedor, kValor, kCliente };
        // By the date's index however long the history: once the month is a
        // tenth of the book the server would read the whole book instead.
        hub.sql().OpenOrStop(cash.q, hub.ZivaraRede, u"caixa"_s,
                             u"select Empresa,Documento,Operador,NumeroCaixa,FormaPagamento,Vendedor,Valor,Cliente "
                             u"from caixa force index (CaixaData) where DataEmissao>="_s
                                 + start + u" and DataEmissao<="_s + end + u" order by DataEmissao,Documento"_s);
        if (cash.q.isOpen()) {
            // Each payment form and cash movement; a movement also counts in
            // the form the money moved in.
            const int count = cash.q.recordCount();
            reportStep(1, 0, count);
            FewTexts<CashForm> forms;
            FewTexts<CashSeller> sellers;
            std::vector<CashRow> rows;
            rows.reserve(size_t(count));
            int n = 0;
            for (cash.q.first(); !cash.q.eof(); cash.q.next()) {
                progress(++n, count);
                if (!companyOk(cash.value(kEmpresa)) || !documentOk(cash.value(kDocumento)) || !operatorOk(cash.value(kOperador))
                    || !(o.till.isEmpty() || till.isTrimmed(cash.value(kNumeroCaixa))))
                    continue;
                const CashForm& forma = forms.of(cash.value(kFormaPagamento));
                const CashSeller& seller = sellers.of(cash.value(kVendedor));
                const double value = cash.number(kValor);
                rows.push_back({&forma, &seller, value, bytesAre(cash.value(kCliente).bytes, "Quorex"), n,
                                cash.value(kDocumento).bytes});
                // Each row on its own line. At the shop a movement is not added
                // again to the form it moved in; the rental counter adds a
                // supply, an opening and a withdrawal to that form's line too.
                table.credit(forma.line, u"C"_s, forma.text, value);
                if (o.rentalCounting && !seller.blank) {
                    const bool intoForm = (forma.supply && value > 0) || (forma.opening && value > 0) || forma.withdrawal || forma.change;
                    if (intoForm)
                        table.credit(seller.form, u"C"_s, seller.text, value);
                }
                // The shop's drawer holds the cash alone: the cash form's rows
                // and the movements made in cash (a movement and the change
                // name their form where a sale names its seller). The
                // rental's holds every row but the goods exchanges.
                const bool movement = forma.supply || forma.withdrawal || forma.opening || forma.change;
                const bool inCash = o.rentalCounting ? !forma.exchange : movement ? seller.blank || seller.cash : forma.cash;
                if (inCash)
                    f.emCaixa += value;
                if (forma.supply || (forma.opening && !seller.empty))
                    f.entradas += value;
                if (forma.withdrawal)
                    f.saidas += value;
            }
            table.retypeLast(u"D"_s);

            // The sellers: money taken in, never the cash movements; the
            // change handed back comes off the seller of its sale.
            reportStep(2, 0);
            QHash<QByteArray, double> changeOf;
            for (const CashRow& r : rows)
                if (r.form->change)
                    changeOf[saleOfDocument(r.document)] += r.value;
            for (const CashRow& r : rows) {
                progress(r.at, count);
                if (r.quorex || r.seller->empty || r.value <= 0)
                    continue;
                double value = r.value;
                if (!changeOf.isEmpty())
                    if (const auto change = changeOf.constFind(saleOfDocument(r.document)); change != changeOf.cend()) {
                        value += *change;
                        changeOf.erase(change);
                    }
                f.vendedor += value;
                table.credit(r.seller->seller, u"E"_s, r.seller->text, value);
            }
            if (rows.empty() || rows.back().at != count)
                reportStep(-1, count);
            table.retypeLast(u"F"_s);
        }
    }

    if (o.rentalCounting) {
        rentalDocuments(hub, o, table, f, [&reportStep](int step, int progress, int maximum) { reportStep(step, progress, maximum); });
        f.lines = table.lines();
        reportStep(4);
        return f;
    }

    // The sales, the customers' returns and the expeditions of the period.
    const QString sales = data::kindIn({data::MovementKind::Venda, data::MovementKind::DevolucaoCliente, data::MovementKind::Expedicao});
    // The documents and their lines: the cashier's figures count every sale
    // of the period, the list shows them when asked. In dispatch mode the
    // expeditions are what the report is for: they are listed whatever the
    // hidden box says.
    const bool listed = o.sales || o.dispatch;
    if (listed || cashier) {
        reportStep(3, 0);
        const QString where = u" where "_s + sales + u" and Data>="_s + start + u" and Data<="_s + end
                              + (o.allOperators ? QString() : u" and operador="_s + db::quote(o.operatorName));
        SetRead docs;
        readHeaders(hub, docs, u"venda"_s, where);
        auto header = [&](const SetRead& d) {
            if (listed)
                table.append(documentLine(d, cells));
        };
        // Every line of the period's documents in one read, grouped by
        // document, each with its product's kind.
        const LinesByDocument linesOf = saleLines(hub, cells, u"select Numero,Empresa from venda"_s + where);
        const std::vector<SaleLine> none;
        std::deque<WorkLine> items;
        int n = 0;
        if (docs.q.isOpen())
            for (docs.q.first(); !docs.q.eof(); docs.q.next()) {
                if (n == 0)
                    reportStep(-1, 0, docs.q.recordCount());
                progress(++n, docs.q.recordCount());
                const db::Value& numero = docs.value(hNumero);
                const QByteArray& tipo = docs.value(hTipo).bytes;
                const db::Value& company = docs.value(hEmpresa);
                const bool saleOrReturn = bytesAre(tipo, "1") || bytesAre(tipo, "7");
                if (cashier && tillOk(numero) && companyOk(company) && saleOrReturn) {
                    header(docs);
                    f.desc += docs.number(hDescontoTotal);
                    if (bytesAre(tipo, "1"))
                        f.vendas += docs.number(hTotal);
                }
                if (o.dispatch && companyOk(company) && bytesAre(tipo, "E"))
                    header(docs);
                const auto found = linesOf.constFind(documentKey(numero, company));
                if (found == linesOf.cend())
                    continue;
                const db::Value number = cells.text(cNumero, numero);
                for (const SaleLine& line : *found) {
                    const QByteArray& lineTipo = line.tipo.bytes;
                    const bool taken = (cashier && !o.till.isEmpty() && tillIs(line.numero, till))
                                       || (o.till.isEmpty() && (bytesAre(lineTipo, "1") || bytesAre(lineTipo, "7")))
                                       || (o.dispatch && bytesAre(lineTipo, "E"));
                    if (!taken)
                        continue;
                    if (cashier && companyOk(line.empresa) && saleOrReturn) {
                        (bytesAre(tipo, "1") ? f.itensVenda : f.itensDevolucao) += line.qtde;
                        if (line.service)
                            f.servicos += line.precoVenda;
                        f.desc += line.vlDesconto;
                        if (o.products && listed) {
                            WorkLine i = itemLine(cells, number, line);
                            itemFigures(cells, i, line);
                            items.push_back(std::move(i));
                        }
                    }
                    if (o.dispatch && bytesAre(tipo, "E")) {
                        const double delivered = line.lucroPresumido;
                        const double kept = line.qtde - delivered;
                        f.itensVenda += delivered;
                        f.itensDevolucao += kept;
                        WorkLine i = itemLine(cells, number, line);
                        i.cells[cQtde] = cells.number(delivered);
                        i.cells[cTotalProdutos] = cells.number(kept);
                        i.cells[cVlDesconto] = cells.number(0);
                        i.cells[cVlAcrescimo] = cells.number(0);
                        i.cells[cCodigoFornecedor] = cells.text(cCodigoFornecedor, docs.value(hPlaca));
                        i.cells[cVendedor] = cells.text(cVendedor, docs.value(hVendedor));
                        items.push_back(std::move(i));
                    }
                }
            }
        // The paid service orders of the cashier: an order is paid when a
        // receivable's document starts with its number or its invoice's.
        if (o.serviceOrders && cashier) {
            const QString ordersWhere = u" where "_s + data::kindIn({data::MovementKind::OS}) + u" and Data>="_s + start
                                        + u" and Data<="_s + end
                                        + (o.allOperators ? QString() : u" and operador="_s + db::quote(o.operatorName));
            const auto like = [](const QString& column) {
                return uR"(like concat(replace(replace(replace()"_s + column + uR"(,'\\','\\\\'),'%','\\%'),'_','\\_'),'%'))"_s;
            };
            const QString paid = u",exists(select 1 from recpag r where r.Empresa=os.Empresa and (r.Documento "_s + like(u"os.Numero"_s)
                                 + u" or (trim(os.NF)<>'' and r.Documento "_s + like(u"trim(os.NF)"_s) + u"))) as Pago"_s;
            SetRead orders;
            // A new shop's first read of the orders makes their table.
            hub.sql().MakeMissingTables(hub.ZivaraRede, {"os"});
            readHeaders(hub, orders, u"os"_s, ordersWhere, paid);
            const int pago = hNF + 1;  // the column after the header's
            const LinesByDocument orderLines =
                o.products && listed ? saleLines(hub, cells, u"select Numero,Empresa from os"_s + ordersWhere, u"osdet"_s)
                                     : LinesByDocument();
            if (orders.q.isOpen())
                for (orders.q.first(); !orders.q.eof(); orders.q.next()) {
                    const db::Value& numero = orders.value(hNumero);
                    const db::Value& company = orders.value(hEmpresa);
                    // The order's own number names its till.
                    if (!bytesAre(orders.value(pago).bytes, "1") || !companyOk(company) || !tillOk(numero))
                        continue;
                    header(orders);
                    f.desc += orders.number(hDescontoTotal);
                    f.vendas += orders.number(hTotal);
                    if (!o.products || !listed)
                        continue;
                    const auto found = orderLines.constFind(documentKey(numero, company));
                    if (found == orderLines.cend())
                        continue;
                    const db::Value number = cells.text(cNumero, numero);
                    for (const SaleLine& line : *found) {
                        WorkLine i = itemLine(cells, number, line);
                        itemFigures(cells, i, line);
                        f.desc += line.vlDesconto;
                        if (line.service)
                            f.servicos += line.precoVenda;
                        items.push_back(std::move(i));
                    }
                }
        }
        for (WorkLine& i : items)
            table.append(std::move(i));
    }
    f.lines = table.lines();
    reportStep(4);
    return f;
}
std::shared_ptr<report::BandedReport> movementReport(shell::HubContext& hub, const TillReportOptions& o, const TillFigures& f)
{
    auto r = std::make_shared<report::BandedReport>();
    r->decimals = reportDecimals(hub);
    const QString currency = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda).isEmpty() ? u"R$"_s : shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda);
    r->title = o.dispatch ? u"Demonstrativo da Expedição"_s : u"Fechamento de Caixa"_s;
    r->subtitle = u"Empresa: "_s + o.company + u"   De: "_s + o.start + u" Até: "_s + o.end;
    r->thirdTitle = u"Operador(a): "_s + (o.allOperators ? u"Todos"_s : o.operatorName) + u"   Caixa: "_s
                    + (o.till.isEmpty() ? u"Todos"_s : o.till);
    r->operatorName = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    r->version = shell::cfg::text(hub.settings, shell::cfg::VersaoModulo);
    const QString logo = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    if (!logo.isEmpty() && QFile::exists(logo))
        r->picture = QImage(logo);

    auto field = [](const QString& name, const QString& bound, double left, double width,
                    report::Format format = report::Format::Text, bool visible = true) {
        report::BandField b;
        b.name = name;
        b.field = bound;
        b.left = left;
        b.width = width;
        b.format = format;
        b.visible = visible;
        if (format == report::Format::Number)
            b.align = report::Align::Right;
        return b;
    };
    // A caption: bold, hidden until a row shows it.
    auto caption = [&field](const QString& name, const QString& text, double left, double width, bool right = false) {
        report::BandField b = field(name, {}, left, width, report::Format::Text, false);
        b.text = text;
        b.bold = true;
        if (right)
            b.align = report::Align::Right;
        return b;
    };
    using report::Format;
    // The page header's child: the block title under the header.
    r->pageChild.height = 24 * kPx;
    report::BandField mainTitle = caption(u"Titulo"_s, u"Total por Forma de Pagamento"_s, 0, 120);
    mainTitle.visible = true;
    report::BandField childRule;
    childRule.name = u"LinhaTitulo"_s;
    childRule.rule = true;
    childRule.top = 5;
    childRule.width = 190;
    r->pageChild.fields = {mainTitle, childRule};
    r->pageChild.enabled = !o.dispatch;

    // The detail band: the form lines, the sale columns and the item
    // columns, shown row by row.
    struct Sale {
        const char* name;
        const char* title;
        double left, width;
        Format format;
    };
    const Sale sale[] = {{"Numero", "Venda", 0, 30, Format::Text},        {"Cliente", "Cliente", 31, 50, Format::Text},
                         {"Vendedor", "Vendedor/Oper", 82, 30, Format::Text}, {"Data", "Data", 113, 18, Format::Text},
                         {"CupomFiscal", "Cupom", 132, 14, Format::Text}, {"DescontoTotal", "Desc", 147, 18, Format::Number},
                         {"Total", "Total", 166, 24, Format::Number}};
    struct Item {
        const char* name;
        const char* title;
        double left, width;
        Format format;
    };
    std::vector<Item> item = {{"Numero", "Número", 0, 28, Format::Text},
                              {"Codigo", "Código", 29, 18, Format::Text},
                              {"CodigoFornecedor", "Cód Fab", 48, 20, Format::Text},
                              {"Descricao", "Descrição", 69, 52, Format::Text},
                              {"Qtde", "Qtde", 122, 14, Format::Number},
                              {"VlDesconto", "Desc", 137, 14, Format::Number},
                              {"VlAcrescimo", "Acrés", 152, 14, Format::Number},
                              {"TotalProdutos", "Total", 167, 23, Format::Number}};
    if (o.dispatch) {
        item[2].title = "Venda";
        item[4].title = "Entregue";
        item[7].title = "Custódia";
        item[5].title = "";
        item[6] = {"Vendedor", "Vendedor", 150, 16, Format::Text};
    }
    report::Band& band = r->detailBand;
    band.height = 22 * kPx;
    band.fields.push_back(field(u"Forma"_s, u"Forma"_s, 0, 100));
    band.fields.push_back(field(u"Valor"_s, u"Valor"_s, 101, 30, Format::Number));
    for (const Sale& s : sale) {
        band.fields.push_back(field(u"S"_s + QLatin1String(s.name), QLatin1String(s.name), s.left, s.width, s.format, false));
        band.fields.push_back(caption(u"T"_s + QLatin1String(s.name), QString::fromUtf8(s.title), s.left, s.width,
                                      s.format == Format::Number));
    }
    for (const Item& i : item) {
        band.fields.push_back(field(u"I"_s + QLatin1String(i.name), QLatin1String(i.name), i.left, i.width, i.format, false));
        band.fields.push_back(caption(u"H"_s + QLatin1String(i.name), QString::fromUtf8(i.title), i.left, i.width,
                                      i.format == Format::Number));
    }
    if (o.dispatch)
        band.field(u"IVlDesconto"_s)->name = u"IDescontoOculto"_s;  // the discount column stays hidden
    band.fields.push_back(caption(u"Rotulo"_s, u"Total por Vendedor"_s, 0, 80));
    report::BandField rule;
    rule.name = u"Linha"_s;
    rule.rule = true;
    rule.width = 190;
    rule.visible = false;
    band.fields.push_back(rule);

    // What the rows printed so far decided, and the band's fields the
    // hooks move, found once: the hooks run for every line.
    struct State {
        bool itemsStarted = false;
        size_t forma = 0, valor = 0, rotulo = 0, linha = 0, hNumero = 0;
        std::vector<size_t> hidden;  // the item columns a form or seller line hides
        std::vector<size_t> s, t, h, i;  // the fields of each prefix
    };
    auto state = std::make_shared<State>();
    auto at = [&band](const QString& name) { return size_t(band.field(name) - band.fields.data()); };
    state->forma = at(u"Forma"_s);
    state->valor = at(u"Valor"_s);
    state->rotulo = at(u"Rotulo"_s);
    state->linha = at(u"Linha"_s);
    state->hNumero = at(u"HNumero"_s);
    for (const char* hidden : {"IDescricao", "IQtde", "IVlDesconto", "ICodigoFornecedor"})
        if (band.field(QLatin1String(hidden)))
            state->hidden.push_back(at(QLatin1String(hidden)));
    for (size_t x = 0; x < band.fields.size(); ++x) {
        const QString& name = band.fields[x].name;
        if (name == u"IDescontoOculto"_s)
            continue;
        for (auto [prefix, list] : {std::pair{u'S', &state->s}, std::pair{u'T', &state->t}, std::pair{u'H', &state->h},
                                    std::pair{u'I', &state->i}})
            if (name.startsWith(prefix))
                list->push_back(x);
    }
    const bool sales = o.sales || o.dispatch;
    report::BandedReport* self = r.get();
    auto show = [](report::Band& b, const std::vector<size_t>& fields, bool on, double top = -1) {
        for (size_t x : fields) {
            b.fields[x].visible = on;
            if (top >= 0)
                b.fields[x].top = top;
        }
    };
    // The lines' kind, by its place among the lines' columns: a letter.
    auto kindOf = [](const db::Query* row) { return QByteArrayView((*row->currentRow())[cTipo].bytes); };
    band.beforePrint = [state, sales, self, show, kindOf](report::Band& b, const db::Query* row) {
        const State& k = *state;
        const QByteArrayView tipo = kindOf(row);
        // A form line has a text in the form column.
        const db::Value& forma = (*row->currentRow())[cForma];
        const bool formLine = ascii(forma.bytes) ? !QByteArrayView(forma.bytes).trimmed().isEmpty() : !textOf(forma).trimmed().isEmpty();
        b.fields[k.forma].visible = formLine;
        b.fields[k.valor].visible = formLine;
        if (formLine)
            for (size_t x : k.hidden)
                b.fields[x].visible = false;
        show(b, k.s, !formLine && !k.itemsStarted && sales && bytesAre(tipo, "G"), 0);
        report::Band& child = self->pageChild;
        report::BandField& rotulo = b.fields[k.rotulo];
        report::BandField& linha = b.fields[k.linha];
        if (bytesAre(tipo, "C")) {
            b.height = 22 * kPx;
            child.height = 24 * kPx;
        } else if (bytesAre(tipo, "D")) {
            child.field(u"Titulo"_s)->text = u"Total por Vendedor"_s;
            for (size_t x : k.hidden)
                b.fields[x].visible = false;
            b.height = 55 * kPx;
            rotulo.visible = true;
            rotulo.top = 28 * kPx;
            linha.visible = true;
            linha.top = 46 * kPx;
        } else if (bytesAre(tipo, "F") && !rotulo.visible && !k.itemsStarted && sales) {
            child.field(u"Titulo"_s)->visible = false;
            show(b, k.t, true, 23 * kPx);
            b.height = 55 * kPx;
            linha.visible = true;
            linha.top = 46 * kPx;
        } else if (bytesAre(tipo, "I") && !k.itemsStarted) {
            state->itemsStarted = true;
            child.field(u"Titulo"_s)->visible = false;
            child.height = 0;
            b.height = 45 * kPx;
            linha.visible = true;
            linha.top = 20 * kPx;
            show(b, k.t, false);
            show(b, k.s, false);
            show(b, k.h, true, 0);
            show(b, k.i, true, 23 * kPx);
        }
    };
    band.afterPrint = [state, show, kindOf](report::Band& b, const db::Query* row) {
        const State& k = *state;
        const QByteArrayView tipo = kindOf(row);
        if (bytesAre(tipo, "D")) {
            b.fields[k.rotulo].visible = false;
            b.fields[k.linha].visible = false;
            b.height = 22 * kPx;
        } else if (bytesAre(tipo, "F") && b.fields[k.linha].visible && !b.fields[k.hNumero].visible) {
            show(b, k.t, false);
            b.fields[k.linha].visible = false;
            b.height = 18 * kPx;
        } else if (bytesAre(tipo, "I") && b.fields[k.hNumero].visible) {
            b.height = 18 * kPx;
            show(b, k.i, true, 0);
            show(b, k.h, false);
            b.fields[k.linha].visible = false;
        }
    };

    // The summary: nine figures, only the two counts in dispatch mode.
    const auto money = [&](double v) { return report::BandedReport::formatNumber(v, r->decimals); };
    const auto count = [](double v) { return QString::number(v, 'g', 15); };
    struct Figure {
        QString label;
        QString value;
        bool money;
    };
    const Figure figures[] = {{u"Em Caixa "_s + currency, money(f.emCaixa), true},
                              {u"Serviços "_s + currency, money(f.servicos), true},
                              {u"Vendedor "_s + currency, money(f.vendedor), true},
                              {o.dispatch ? u"Entregue"_s : u"Itens Venda"_s, count(f.itensVenda), false},
                              {o.dispatch ? u"Custodia"_s : u"Itens Devolução"_s, count(f.itensDevolucao), false},
                              {u"Vendas "_s + currency, money(f.vendas), true},
                              {u"Desc "_s + currency, money(f.desc), true},
                              {u"Saídas "_s + currency, money(f.saidas), true},
                              {u"Entradas "_s + currency, money(f.entradas), true}};
    int shown = 0;
    for (const Figure& fig : figures) {
        if (o.dispatch && fig.money)
            continue;
        const double left = (shown % 3) * 64.0;
        const double top = 2 + (shown / 3) * 5.0;
        report::BandField label = caption(u"L"_s + QString::number(shown), fig.label, left, 34);
        label.visible = true;
        label.top = top;
        report::BandField value;
        value.text = fig.value;
        value.left = left + 35;
        value.width = 26;
        value.top = top;
        value.align = report::Align::Right;
        r->summary.fields.push_back(label);
        r->summary.fields.push_back(value);
        ++shown;
    }
    r->summary.height = 4 + ((shown + 2) / 3) * 5.0;
    report::BandField summaryRule;
    summaryRule.rule = true;
    summaryRule.width = 190;
    summaryRule.top = 0.5;
    r->summary.fields.insert(r->summary.fields.begin(), summaryRule);
    // The signatures.
    r->summaryChild.height = 22;
    const char* boxes[] = {"Ass. Operador", "Visto 1", "Visto 2"};
    for (int i = 0; i < 3; ++i) {
        report::BandField line;
        line.rule = true;
        line.left = i * 64.0;
        line.width = 58;
        line.top = 12;
        report::BandField name;
        name.text = QString::fromLatin1(boxes[i]);
        name.left = i * 64.0;
        name.width = 58;
        name.top = 16;
        r->summaryChild.fields.push_back(line);
        r->summaryChild.fields.push_back(name);
    }

    db::Query rows;
    if (f.lines)
        rows.openRows(f.lines->fields, f.lines->rows);
    r->load(rows);
    return r;
}

} // namespace pos::internal

namespace pos {

TillFigures buildMovement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress)
{
    return internal::buildMovement(hub, options, progress);
}

std::shared_ptr<report::BandedReport> movementReport(shell::HubContext& hub, const TillReportOptions& options,
                                                     const TillFigures& figures)
{
    return internal::movementReport(hub, options, figures);
}

} // namespace pos
