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
#include "pos/utilities/tillpanels.h"
#include "pos/reports/tillreports.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QFile>
#include <algorithm>
#include <functional>
#include <cmath>
#include <QHash>
#include <QImage>
#include <QPushButton>
#include <QLabel>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

struct MovementLines {
    std::vector<db::FieldDef> fields;
    std::vector<db::Row> rows;
};

} // namespace pos

namespace pos::internal {

namespace {

constexpr double kPx = 25.4 / 96.0;  // millimetres to a pixel of the form

// The form of the money in the drawer.
const QString kCashForm = QStringLiteral("DINHEIRO");

// A line of the report as it is built.
struct WorkLine {
    QString tipo;
    QString forma;                   // null on the document and item lines
    bool hasValue = true;
    double valor = 0;
    QHash<QString, QString> texts;   // the other text columns; "Data" as yyyy-mm-dd
    QHash<QString, double> numbers;  // the other number columns
};

// The columns of a line as the report reads them: each text kept to its
// width, each number to four decimals.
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

// The bytes of a column's value as the report reads them.
db::Value lineValue(const LineColumn& c, const QString* text, const double* number)
{
    db::Value v;
    if (c.kind == db::FieldKind::Float) {
        if (number) {
            v.bytes = QByteArray::number(std::isfinite(*number) ? *number : 0.0, 'f', 4);
            v.null = false;
        }
    } else if (text) {
        v.bytes = (c.kind == db::FieldKind::String ? text->left(c.size) : *text).toUtf8();
        v.null = false;
    }
    return v;
}

class WorkTable {
public:
    // The row of kind `tipo` and text `forma`, added to or appended.
    void credit(const QString& tipo, const QString& forma, double value)
    {
        const QString key = tipo + u'\x1f' + forma;
        auto it = index_.find(key);
        if (it == index_.end()) {
            it = index_.insert(key, int(lines_.size()));
            lines_.push_back({tipo, forma, true, 0, {}, {}});
        }
        lines_[size_t(*it)].valor += value;
        last_ = *it;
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
            append({tipo, {}, false, 0, {}, {}});
            return;
        }
        WorkLine& l = lines_[size_t(last_)];
        index_.remove(l.tipo + u'\x1f' + l.forma);
        l.tipo = tipo;
    }
    // The lines as the report prints them: by kind, then by text (lines
    // without one first), then in the order they were written.
    std::shared_ptr<const MovementLines> lines() const
    {
        struct Keyed {
            QString tipo;
            bool hasForma;
            QString forma;
            size_t index;
        };
        std::vector<Keyed> order;
        order.reserve(lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i)
            order.push_back({lines_[i].tipo.toUpper(), !lines_[i].forma.isNull(), orderKey(lines_[i].forma), i});
        std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
            if (a.tipo != b.tipo)
                return a.tipo < b.tipo;
            if (a.hasForma != b.hasForma)
                return !a.hasForma;
            return a.forma < b.forma;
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
            const WorkLine& l = lines_[k.index];
            db::Row row;
            row.reserve(std::size(kLineColumns));
            const QString recno = QString::number(k.index + 1);
            const double valor = l.valor;
            for (const LineColumn& c : kLineColumns) {
                const QString name = QLatin1String(c.name);
                if (name == u"Recno"_s)
                    row.push_back(lineValue(c, &recno, nullptr));
                else if (name == u"Tipo"_s)
                    row.push_back(lineValue(c, &l.tipo, nullptr));
                else if (name == u"Forma"_s)
                    row.push_back(lineValue(c, l.forma.isNull() ? nullptr : &l.forma, nullptr));
                else if (name == u"Valor"_s)
                    row.push_back(lineValue(c, nullptr, l.hasValue ? &valor : nullptr));
                else {
                    const auto text = l.texts.constFind(name);
                    const auto number = l.numbers.constFind(name);
                    row.push_back(lineValue(c, text == l.texts.cend() ? nullptr : &*text,
                                            number == l.numbers.cend() ? nullptr : &*number));
                }
            }
            out->rows.push_back(std::move(row));
        }
        return out;
    }

private:
    std::vector<WorkLine> lines_;
    QHash<QString, int> index_;
    int last_ = -1;
};

QString movementText(const db::Query& q, const QString& name) { return q.textOf(name); }
double movementNumber(const db::Query& q, const QString& name)
{
    const int i = q.fieldIndex(name);
    return i < 0 ? 0.0 : q.field(i).asFloat();
}

// The document's till: characters 13 and 14 of a number drawn at a till.
QString tillOf(const QString& numero) { return numero.mid(12, 2); }

// A line of a sale, return or expedition as the report reads it.
struct SaleLine {
    QString numero, tipo, empresa, codigo, descricao, codigoFornecedor;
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

// The lines of the documents that `documents` (a select of Numero and
// Empresa) names, in one statement, grouped by document in the order they
// were written.
QHash<QString, std::vector<SaleLine>> saleLines(shell::HubContext& hub, const QString& documents,
                                                const QString& lineTable = u"vendadet"_s)
{
    QHash<QString, std::vector<SaleLine>> byDocument;
    db::Query q;
    hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                u"select d.*, (select e.TipoProduto from estoque e where e.Codigo=d.Codigo and "
                                u"e.Empresa=d.Empresa limit 1) as TipoDoProduto from "_s
                                    + lineTable + u" d where (d.Numero,d.Empresa) in ("_s + documents + u") order by d.Recno"_s,
                                false);
    if (!q.isOpen())
        return byDocument;
    const int kind = q.fieldIndex(u"TipoDoProduto"_s);
    for (q.first(); !q.eof(); q.next()) {
        SaleLine l;
        l.numero = movementText(q, u"Numero"_s);
        l.tipo = movementText(q, u"Tipo"_s);
        l.empresa = movementText(q, u"Empresa"_s);
        l.codigo = movementText(q, u"Codigo"_s);
        l.descricao = movementText(q, u"Descricao"_s);
        l.codigoFornecedor = movementText(q, u"CodigoFornecedor"_s);
        l.precoVenda = movementNumber(q, u"PrecoVenda"_s);
        l.qtde = movementNumber(q, u"Qtde"_s);
        l.vlDesconto = movementNumber(q, u"VlDesconto"_s);
        l.vlAcrescimo = movementNumber(q, u"VlAcrescimo"_s);
        l.total = movementNumber(q, u"Total"_s);
        l.lucroPresumido = movementNumber(q, u"LucroPresumido"_s);
        l.service = kind >= 0 && q.field(kind).asString() == u"Serviço"_s;
        byDocument[documentKey(l.numero, l.empresa)].push_back(std::move(l));
    }
    return byDocument;
}

// A document's line of the sale list.
WorkLine documentLine(const db::Query& d)
{
    WorkLine g{u"G"_s, {}, true, 0, {}, {}};
    for (const char* name : {"Numero", "Cliente", "CupomFiscal", "Vendedor"})
        g.texts.insert(QString::fromLatin1(name), movementText(d, QString::fromLatin1(name)));
    if (const QString day = shell::FormatIsoDate(movementText(d, u"Data"_s)); !day.isEmpty())
        g.texts.insert(u"Data"_s, day);
    g.numbers.insert(u"DescontoTotal"_s, movementNumber(d, u"DescontoTotal"_s));
    g.numbers.insert(u"Total"_s, movementNumber(d, u"Total"_s));
    return g;
}

// The rental counter's documents: its sales and returns, then its rentals
// (service orders), each listed with "Mostre Todas as Vendas" and its lines
// with "Mostre os Produtos e Serviços"; nothing is read when neither is
// asked. A document and its lines count when its number carries the till
// asked for.
void rentalDocuments(shell::HubContext& hub, const TillReportOptions& o, WorkTable& table, TillFigures& f,
                     const std::function<void(int, int, int)>& reportStep)
{
    if (!o.sales && !o.products)
        return;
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
    auto counted = [&](const QString& tipo) { return tipo == sale || tipo == rental || tipo == returned; };
    std::vector<WorkLine> items;
    for (const auto& [header, lineTable] : {std::pair{u"venda"_s, u"vendadet"_s}, std::pair{u"os"_s, u"osdet"_s}}) {
        db::Query docs;
        hub.sql().OpenQueryRetrying(docs, hub.ZivaraRede, u"select * from "_s + header + where + u" order by Data,Numero"_s,
                                    false);
        const QHash<QString, std::vector<SaleLine>> linesOf =
            o.products ? saleLines(hub, u"select Numero,Empresa from "_s + header + where, lineTable)
                       : QHash<QString, std::vector<SaleLine>>();
        if (!docs.isOpen())
            continue;
        for (docs.first(); !docs.eof(); docs.next()) {
            const QString company = movementText(docs, u"Empresa"_s);
            const QString tipo = movementText(docs, u"Tipo"_s);
            const QString numero = movementText(docs, u"Numero"_s);
            // A document counts for the till its number names, as its lines do.
            if ((!o.company.isEmpty() && company != o.company) || !counted(tipo)
                || (!o.till.isEmpty() && tillOf(numero) != o.till))
                continue;
            f.desc += movementNumber(docs, u"DescontoTotal"_s);
            if (tipo != returned)
                f.vendas += movementNumber(docs, u"Total"_s);
            if (o.sales)
                table.append(documentLine(docs));
            const auto found = linesOf.constFind(documentKey(numero, company));
            if (found == linesOf.cend())
                continue;
            for (const SaleLine& line : *found) {
                if ((!o.till.isEmpty() && tillOf(line.numero) != o.till) || !counted(line.tipo))
                    continue;
                if (tipo == sale)
                    f.itensVenda += line.qtde;
                else if (tipo == returned)
                    f.itensDevolucao += line.qtde;
                else
                    f.servicos += line.precoVenda;
                f.desc += line.vlDesconto;
                WorkLine i{u"I"_s, {}, true, 0, {}, {}};
                i.texts.insert(u"Numero"_s, numero);
                i.texts.insert(u"Codigo"_s, line.codigo);
                i.texts.insert(u"Descricao"_s, line.descricao);
                i.texts.insert(u"CodigoFornecedor"_s, line.codigoFornecedor);
                i.numbers.insert(u"PrecoVenda"_s, line.precoVenda);
                i.numbers.insert(u"Qtde"_s, line.qtde);
                i.numbers.insert(u"VlDesconto"_s, line.vlDesconto);
                i.numbers.insert(u"VlAcrescimo"_s, line.vlAcrescimo);
                i.numbers.insert(u"TotalProdutos"_s, line.total);
                items.push_back(std::move(i));
            }
        }
    }
    for (WorkLine& i : items)
        table.append(std::move(i));
}

} // namespace

TillFigures buildMovement(shell::HubContext& hub, const TillReportOptions& o, const ReportProgress& progressTo)
{
    auto reportStep = [&progressTo](int step, int progress = -1, int maximum = -1) {
        if (progressTo)
            progressTo(step, progress, maximum);
    };
    TillFigures f;
    WorkTable table;
    const bool cashier = o.cashier;
    const QString start = shell::FormatSqlDate(o.start);
    const QString end = shell::FormatSqlDate(o.end);
    auto companyOk = [&o](const QString& company) { return o.company.isEmpty() || company == o.company; };
    auto operatorOk = [&o](const QString& op) { return o.operatorName.isEmpty() || o.allOperators || op == o.operatorName; };
    auto tillOk = [&o](const QString& till) { return o.till.isEmpty() || till == o.till; };
    auto documentOk = [](const QString& d) {
        return !d.startsWith(data::documentKind(data::MovementKind::Transporte).prefix) && !d.startsWith(u"CV("_s);
    };

    // The progress bar moves every 64 rows and at the last: finding it
    // for every row took more than reading the rows.
    auto progress = [&reportStep](int n, int count) {
        if (n % 64 == 0 || n == count)
            reportStep(-1, n);
    };

    db::Query cash;
    hub.sql().OpenQueryRetrying(cash, hub.ZivaraRede,
                                u"select * from caixa where DataEmissao>="_s + start + u" and DataEmissao<="_s + end
                                    + u" order by DataEmissao,Documento"_s,
                                false);
    auto counted = [&](const db::Query& q) {
        return companyOk(movementText(q, u"Empresa"_s)) && documentOk(movementText(q, u"Documento"_s)) && operatorOk(movementText(q, u"Operador"_s))
               && tillOk(movementText(q, u"NumeroCaixa"_s).trimmed());
    };

    if (o.formsShown && cash.isOpen()) {
        // Each payment form and cash movement; a movement also counts in
        // the form the money moved in.
        reportStep(1, 0, cash.recordCount());
        int n = 0;
        for (cash.first(); !cash.eof(); cash.next()) {
            progress(++n, cash.recordCount());
            if (!counted(cash))
                continue;
            const QString forma = movementText(cash, u"FormaPagamento"_s);
            const QString seller = movementText(cash, u"Vendedor"_s);
            const double value = movementNumber(cash, u"Valor"_s);
            // Each row on its own line. At the shop a movement is not added
            // again to the form it moved in; the rental counter adds a
            // supply, an opening and a withdrawal to that form's line too.
            table.credit(u"C"_s, forma, value);
            if (o.rentalCounting && !seller.trimmed().isEmpty()) {
                const bool intoForm = (forma.startsWith(u"( +"_s) && value > 0)
                                      || (forma == u" CAIXA INICIAL"_s && value > 0) || forma.startsWith(u"( -"_s);
                if (intoForm)
                    table.credit(u"C"_s, seller, value);
            }
            // The shop's drawer holds the cash alone: the cash form's rows
            // and the movements made in cash (a movement names its form
            // where a sale names its seller). The rental's holds every row
            // but the goods exchanges.
            const bool movement = forma.startsWith(u"( +"_s) || forma.startsWith(u"( -"_s) || forma == u" CAIXA INICIAL"_s;
            const bool inCash = o.rentalCounting
                                    ? !forma.startsWith(u"( #"_s)
                                    : movement ? seller.trimmed().isEmpty() || seller.contains(kCashForm, Qt::CaseInsensitive)
                                               : forma.trimmed().compare(kCashForm, Qt::CaseInsensitive) == 0;
            if (inCash)
                f.emCaixa += value;
            if (forma.startsWith(u"( +"_s) || (forma == u" CAIXA INICIAL"_s && !seller.isEmpty()))
                f.entradas += value;
            if (forma.startsWith(u"( -"_s)) {
                if (forma == u"( - ) Troco"_s)
                    f.vendedor += value;
                f.saidas += value;
            }
        }
        table.retypeLast(u"D"_s);

        // The sellers: money taken in, never the cash movements.
        reportStep(2, 0);
        n = 0;
        for (cash.first(); !cash.eof(); cash.next()) {
            progress(++n, cash.recordCount());
            const QString seller = movementText(cash, u"Vendedor"_s);
            if (movementText(cash, u"Cliente"_s) == u"Quorex"_s || seller.isEmpty() || !counted(cash))
                continue;
            const double value = movementNumber(cash, u"Valor"_s);
            if (value > 0) {
                f.vendedor += value;
                table.credit(u"E"_s, seller, value);
            }
        }
        table.retypeLast(u"F"_s);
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
        db::Query docs;
        hub.sql().OpenQueryRetrying(docs, hub.ZivaraRede,
                                    u"select * from venda where "_s + sales + u" and Data>="_s + start
                                        + u" and Data<="_s + end
                                        + (o.allOperators ? QString() : u" and operador="_s + db::quote(o.operatorName))
                                        + u" order by Data,Numero"_s,
                                    false);
        QHash<QString, bool> services;
        auto isService = [&](const QString& code, const QString& company) {
            const QString key = code + u'\x1f' + company;
            auto it = services.find(key);
            if (it != services.end())
                return *it;
            db::Query p;
            hub.sql().OpenQueryRetrying(p, hub.ZivaraRede,
                                        u"select TipoProduto from estoque where Codigo="_s + db::quote(code) + u" and Empresa="_s
                                            + db::quote(company) + u" limit 1"_s,
                                        false);
            const bool service = p.isOpen() && !p.isEmpty() && p.field(0).asString() == u"Serviço"_s;
            services.insert(key, service);
            return service;
        };
        auto header = [&](const db::Query& d) {
            if (listed)
                table.append(documentLine(d));
        };
        // Every line of the period's documents in one read, grouped by
        // document, each with its product's kind.
        const QHash<QString, std::vector<SaleLine>> linesOf =
            saleLines(hub, u"select Numero,Empresa from venda where "_s + sales + u" and Data>="_s + start
                               + u" and Data<="_s + end
                               + (o.allOperators ? QString() : u" and operador="_s + db::quote(o.operatorName)));
        for (const std::vector<SaleLine>& group : linesOf)
            for (const SaleLine& l : group)
                services.insert(l.codigo + u'\x1f' + l.empresa, l.service);
        const std::vector<SaleLine> none;
        std::vector<WorkLine> items;
        int n = 0;
        if (docs.isOpen())
            for (docs.first(); !docs.eof(); docs.next()) {
                if (n == 0)
                    reportStep(-1, 0, docs.recordCount());
                progress(++n, docs.recordCount());
                const QString numero = movementText(docs, u"Numero"_s);
                const QString tipo = movementText(docs, u"Tipo"_s);
                const QString company = movementText(docs, u"Empresa"_s);
                const bool saleOrReturn = tipo == u"1"_s || tipo == u"7"_s;
                if (cashier && tillOk(tillOf(numero)) && companyOk(company) && saleOrReturn) {
                    header(docs);
                    f.desc += movementNumber(docs, u"DescontoTotal"_s);
                    if (tipo == u"1"_s)
                        f.vendas += movementNumber(docs, u"Total"_s);
                }
                if (o.dispatch && companyOk(company) && tipo == u"E"_s)
                    header(docs);
                const auto found = linesOf.constFind(documentKey(numero, company));
                for (const SaleLine& line : found == linesOf.cend() ? none : *found) {
                    const QString& lineTipo = line.tipo;
                    const bool taken = (cashier && !o.till.isEmpty() && tillOf(line.numero) == o.till)
                                       || (o.till.isEmpty() && (lineTipo == u"1"_s || lineTipo == u"7"_s))
                                       || (o.dispatch && lineTipo == u"E"_s);
                    if (!taken)
                        continue;
                    WorkLine i{u"I"_s, {}, true, 0, {}, {}};
                    i.texts.insert(u"Numero"_s, numero);
                    i.texts.insert(u"Codigo"_s, line.codigo);
                    i.texts.insert(u"Descricao"_s, line.descricao);
                    i.numbers.insert(u"PrecoVenda"_s, line.precoVenda);
                    if (cashier && companyOk(line.empresa) && saleOrReturn) {
                        const double qty = line.qtde;
                        (tipo == u"1"_s ? f.itensVenda : f.itensDevolucao) += qty;
                        if (line.service)
                            f.servicos += line.precoVenda;
                        f.desc += line.vlDesconto;
                        if (o.products && listed) {
                            i.numbers.insert(u"Qtde"_s, qty);
                            i.numbers.insert(u"VlDesconto"_s, line.vlDesconto);
                            i.numbers.insert(u"VlAcrescimo"_s, line.vlAcrescimo);
                            i.numbers.insert(u"TotalProdutos"_s, line.total);
                            i.texts.insert(u"CodigoFornecedor"_s, line.codigoFornecedor);
                            items.push_back(i);
                        }
                    }
                    if (o.dispatch && tipo == u"E"_s) {
                        const double delivered = line.lucroPresumido;
                        const double kept = line.qtde - delivered;
                        f.itensVenda += delivered;
                        f.itensDevolucao += kept;
                        i.numbers.insert(u"Qtde"_s, delivered);
                        i.numbers.insert(u"TotalProdutos"_s, kept);
                        i.numbers.insert(u"VlDesconto"_s, 0);
                        i.numbers.insert(u"VlAcrescimo"_s, 0);
                        i.texts.insert(u"CodigoFornecedor"_s, movementText(docs, u"Placa"_s));
                        i.texts.insert(u"Vendedor"_s, movementText(docs, u"Vendedor"_s));
                        items.push_back(i);
                    }
                }
            }
        // The paid service orders of the cashier.
        if (o.serviceOrders && cashier) {
            db::Query orders;
            hub.sql().OpenQueryRetrying(orders, hub.ZivaraRede,
                                        u"select * from os where "_s + data::kindIn({data::MovementKind::OS}) + u" and Data>="_s + start + u" and Data<="_s + end
                                            + (o.allOperators ? QString() : u" and operador="_s + db::quote(o.operatorName))
                                            + u" order by Data,Numero"_s,
                                        false);
            if (orders.isOpen())
                for (orders.first(); !orders.eof(); orders.next()) {
                    const QString numero = movementText(orders, u"Numero"_s);
                    const QString company = movementText(orders, u"Empresa"_s);
                    const QString nf = movementText(orders, u"NF"_s).trimmed();
                    db::Query paid;
                    hub.sql().OpenQueryRetrying(
                        paid, hub.ZivaraRede,
                        u"select recno from recpag where Empresa="_s + db::quote(company) + u" and (Documento like "_s
                            + db::quote(db::likeText(numero) + u"%"_s)
                            + (nf.isEmpty() ? QString() : u" or Documento like "_s + db::quote(db::likeText(nf) + u"%"_s))
                            + u") limit 0,1"_s,
                        false);
                    // The order's own number names its till.
                    if (!paid.isOpen() || paid.isEmpty() || !companyOk(company) || !tillOk(tillOf(numero)))
                        continue;
                    header(orders);
                    f.desc += movementNumber(orders, u"DescontoTotal"_s);
                    f.vendas += movementNumber(orders, u"Total"_s);
                    if (!o.products || !listed)
                        continue;
                    db::Query lines;
                    hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                                u"select * from osdet where Numero="_s + db::quote(numero) + u" and Empresa="_s
                                                    + db::quote(company),
                                                false);
                    if (lines.isOpen())
                        for (lines.first(); !lines.eof(); lines.next()) {
                            WorkLine i{u"I"_s, {}, true, 0, {}, {}};
                            i.texts.insert(u"Numero"_s, numero);
                            for (const char* name : {"Codigo", "Descricao", "CodigoFornecedor"})
                                i.texts.insert(QString::fromLatin1(name), movementText(lines, QString::fromLatin1(name)));
                            for (const char* name : {"PrecoVenda", "Qtde", "VlDesconto", "VlAcrescimo"})
                                i.numbers.insert(QString::fromLatin1(name), movementNumber(lines, QString::fromLatin1(name)));
                            i.numbers.insert(u"TotalProdutos"_s, movementNumber(lines, u"Total"_s));
                            f.desc += movementNumber(lines, u"VlDesconto"_s);
                            if (isService(movementText(lines, u"Codigo"_s), company))
                                f.servicos += movementNumber(lines, u"PrecoVenda"_s);
                            items.push_back(i);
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
    bool ok = false;
    const int decimals = shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt(&ok);
    r->decimals = ok ? decimals : 2;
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

    // What the rows printed so far decided.
    struct State {
        bool itemsStarted = false;
    };
    auto state = std::make_shared<State>();
    const bool sales = o.sales || o.dispatch;
    report::BandedReport* self = r.get();
    auto show = [](report::Band& b, const QString& prefix, bool on, double top = -1) {
        for (report::BandField& x : b.fields)
            if (x.name.startsWith(prefix) && x.name != u"IDescontoOculto"_s) {
                x.visible = on;
                if (top >= 0)
                    x.top = top;
            }
    };
    band.beforePrint = [state, sales, self, show](report::Band& b, const db::Query* row) {
        const QString tipo = row->textOf(u"Tipo"_s);
        const QString forma = row->textOf(u"Forma"_s).trimmed();
        b.field(u"Forma"_s)->visible = !forma.isEmpty();
        b.field(u"Valor"_s)->visible = !forma.isEmpty();
        if (!forma.isEmpty())
            for (const char* hidden : {"IDescricao", "IQtde", "IVlDesconto", "ICodigoFornecedor"})
                if (report::BandField* x = b.field(QLatin1String(hidden)))
                    x->visible = false;
        show(b, u"S"_s, forma.isEmpty() && !state->itemsStarted && sales && tipo == u"G"_s, 0);
        report::Band& child = self->pageChild;
        if (tipo == u"C"_s) {
            b.height = 22 * kPx;
            child.height = 24 * kPx;
        } else if (tipo == u"D"_s) {
            child.field(u"Titulo"_s)->text = u"Total por Vendedor"_s;
            for (const char* hidden : {"IDescricao", "IQtde", "IVlDesconto", "ICodigoFornecedor"})
                if (report::BandField* x = b.field(QLatin1String(hidden)))
                    x->visible = false;
            b.height = 55 * kPx;
            b.field(u"Rotulo"_s)->visible = true;
            b.field(u"Rotulo"_s)->top = 28 * kPx;
            b.field(u"Linha"_s)->visible = true;
            b.field(u"Linha"_s)->top = 46 * kPx;
        } else if (tipo == u"F"_s && !b.field(u"Rotulo"_s)->visible && !state->itemsStarted && sales) {
            child.field(u"Titulo"_s)->visible = false;
            show(b, u"T"_s, true, 23 * kPx);
            b.height = 55 * kPx;
            b.field(u"Linha"_s)->visible = true;
            b.field(u"Linha"_s)->top = 46 * kPx;
        } else if (tipo == u"I"_s && !state->itemsStarted) {
            state->itemsStarted = true;
            child.field(u"Titulo"_s)->visible = false;
            child.height = 0;
            b.height = 45 * kPx;
            b.field(u"Linha"_s)->visible = true;
            b.field(u"Linha"_s)->top = 20 * kPx;
            show(b, u"T"_s, false);
            show(b, u"S"_s, false);
            show(b, u"H"_s, true, 0);
            show(b, u"I"_s, true, 23 * kPx);
        }
    };
    band.afterPrint = [show](report::Band& b, const db::Query* row) {
        const QString tipo = row->textOf(u"Tipo"_s);
        if (tipo == u"D"_s) {
            b.field(u"Rotulo"_s)->visible = false;
            b.field(u"Linha"_s)->visible = false;
            b.height = 22 * kPx;
        } else if (tipo == u"F"_s && b.field(u"Linha"_s)->visible && !b.field(u"HNumero"_s)->visible) {
            show(b, u"T"_s, false);
            b.field(u"Linha"_s)->visible = false;
            b.height = 18 * kPx;
        } else if (tipo == u"I"_s && b.field(u"HNumero"_s)->visible) {
            b.height = 18 * kPx;
            show(b, u"I"_s, true, 0);
            show(b, u"H"_s, false);
            b.field(u"Linha"_s)->visible = false;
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

TillFigures buildMovement(CounterContext& counter, const TillReportOptions& options)
{
    return internal::buildMovement(counter.hub(), options, reportProgress(counter));
}

std::shared_ptr<report::BandedReport> movementReport(CounterContext& counter, const TillReportOptions& options,
                                                     const TillFigures& figures)
{
    return internal::movementReport(counter.hub(), options, figures);
}

void SangriaTelaClick(CounterContext& context, QWidget* sender)
{
    TillPanels& c = tillPanels(context);
    shell::HubContext& hub = c.counter.hub();
    if (sender != c.Sangria)
        SangriaTelaFiscal(c);
    // A user without the right gets today's report of this till only.
    if (shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) != u"Petrax"_s && !c.counter.rights().RelatorioCaixaTela) {
        if (!hub.rights().AuthorizeBySupervisor(u"Autorização para Relatório"_s, u"RelatorioCaixaTela"_s,
                                                u"Liberação de Para Emitir Relatório de Caixa na impressora Fiscal, Local Caixa ["_s
                                                    + c.counter.tillNumber().trimmed() + u"]"_s,
                                                false, ui::clTeal, 0))
            ui::quietAbort();
        resetReportOptions(c);
    }
    const TillReportOptions o = reportOptions(c);
    const TillFigures f = buildMovement(c, o);
    if (!o.formsChosen && !o.dispatch) {
        SangriaSaidaClick(c);
        return;
    }
    c.PnSangria->hide();
    auto build = [&c, &o, &f] { return movementReport(c, o, f); };
    bool ok = false;
    const int first = shell::cfg::text(hub.settings, shell::cfg::PaginaInicial).trimmed().toInt(&ok);
    const int last = shell::cfg::text(hub.settings, shell::cfg::PaginaFinal).trimmed().toInt();
    report::previewThenPrint(&c.tillWindow(), build, shell::cfg::text(hub.settings, shell::cfg::DefaultImpressao) == u"NAO"_s, ok ? first : 0, last);
    SangriaSaidaClick(c);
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
