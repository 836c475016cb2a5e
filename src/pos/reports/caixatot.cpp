// The sales statement ("Demonstrativo de Venda"): the till's summary of a
// period as text lines (opening, sales, entries, discounts, exchanges,
// expenses, net) and the detail behind them, written to the scratch table
// `fimdia` and shown in the preview or sent as raw text to the printer.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/quietabort.h"
#include "pos/api/cashbook.h"
#include "pos/api/tillpanels.h"
#include "pos/api/tillreportpanel.h"
#include "pos/reports/tillreports.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QHash>
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

QString rowText(const db::Query& q, const QString& name) { return q.textOf(name); }
double rowNumber(const db::Query& q, const QString& name)
{
    // A column the table lacks counts as 0, so the rows of a select * can be read by name without
    // a check first.
    const int i = q.fieldIndex(name);
    return i < 0 ? 0.0 : q.field(i).asFloat();
}
QString rowDate(const db::Query& q, const QString& name)
{
    const int i = q.fieldIndex(name);
    return i < 0 ? QString() : q.field(i).asDate().toString(u"dd/MM/yyyy"_s);
}
// Pads but never cuts: a longer text keeps its full length and pushes the columns after it, so
// callers with a fixed column cut with left() first.
QString padRight(const QString& s, int n) { return s.leftJustified(n, u' '); }
QString count6(int n) { return QString::number(n).rightJustified(6, u'0'); }

// Holds the statement in memory until store writes it. Lines are appended and never removed or
// moved, so a line's place gives its Recno and the places kept in `keys_` stay right.
class Statement {
public:
    explicit Statement(int decimals) : decimals_(decimals) {}
    // An amount with its thousands points, blanks in front up to `pad`.
    QString amount(double v, int pad) const { return report::BandedReport::formatNumber(v, decimals_).rightJustified(pad); }
    // The null key marks a plain line: store writes null for its Forma and Valor, and the sum of 0
    // is not used.
    void line(int section, const QString& text) { lines_.push_back({section, {}, text, 0}); }
    // The keyed line of section 3: its sum grows, its text follows.
    void keyed(const QString& key, double value)
    {
        // The first value for a key claims a place in `lines_`; later ones change that same line.
        // keyed("Ana", 100) and then keyed("Ana", -30) leave one line with 70. The text is built
        // anew each time because it shows the running sum.
        auto it = keys_.find(key);
        if (it == keys_.end()) {
            it = keys_.insert(key, int(lines_.size()));
            lines_.push_back({3, key, {}, 0});
        }
        StatementLine& l = lines_[size_t(*it)];
        l.sum += value;
        l.text = padRight(key, 40) + u"   "_s + amount(l.sum, 10);
    }
    // Writes in blocks of at most 400 rows: 950 lines go out as 400, 400 and 150, the last by the
    // flush after the loop. It only adds rows, so buildStatement clears `fimdia` beforehand.
    void store(db::Connection& tmp) const
    {
        QStringList values;
        auto flush = [&] {
            if (!values.isEmpty())
                tmp.execute(u"insert into fimdia (Recno,Tipo,Forma,Valor,Totalizador) values "_s + values.join(u','));
            values.clear();
        };
        for (size_t i = 0; i < lines_.size(); ++i) {
            const StatementLine& l = lines_[i];
            const bool key = !l.key.isNull();
            values << u"("_s + QString::number(i + 1) + u","_s + db::quote(QString::number(l.section)) + u","_s
                          + (key ? db::quote(l.key) : u"null"_s) + u","_s + (key ? db::sqlNumber(l.sum) : u"null"_s) + u","_s
                          + db::quote(l.text.left(200)) + u")"_s;
            if (values.size() >= 400)
                flush();
        }
        flush();
    }

private:
    struct StatementLine {
        int section;
        QString key;
        QString text;
        double sum;
    };
    int decimals_;
    std::vector<StatementLine> lines_;
    QHash<QString, int> keys_;
};

// Entry i titles section i + 1; the loop in buildStatement runs to 7 and must match the number of
// titles.
const QString kTitles[] = {
    u"-- Resumo Geral ---------------------------------------------------------------"_s,
    u"-- Despesas Efetuadas pelo Caixa ----------------------------------------------"_s,
    u"-- Tipos de Recebimento -------------------------------------------------------"_s,
    u"-- Detalhe do Recebimento do Caixa --------------------------------------------"_s,
    u"-- Recebimentos Pendentes -----------------------------------------------------"_s,
    u"-- Vendas que Tiveram Desconto ------------------------------------------------"_s,
    u"-- Vendas Canceladas ----------------------------------------------------------"_s,
};

// The accents go and the leading blanks stay.
QString plainKeepingIndent(const QString& line)
{
    qsizetype lead = 0;
    while (lead < line.size() && line[lead] == u' ')
        ++lead;
    return line.left(lead) + shell::RemoveAccents(line.mid(lead));
}

} // namespace

// Passes over cash book, sales and receivables in turn, keeping totals of the first two for the
// summary. Section 1 can therefore be filled only at the end, yet it prints first, because
// showStatement sorts by section. This must run before showStatement, which reads what is stored
// here.
void buildStatement(shell::HubContext& hub, const TillReportOptions& o, const ReportProgress& progressTo)
{
    const ReportSteps reportStep{progressTo};
    Statement s(reportDecimals(hub));
    const QString currency = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda).isEmpty() ? u"R$"_s : shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda);
    const QDate first = shell::ParseDateText(o.start);
    const QDate last = shell::ParseDateText(o.end);
    // An empty option lets every row pass. The row's till is trimmed but the option is not, so
    // o.till has to arrive without blanks around it.
    auto companyOk = [&o](const QString& company) { return o.company.isEmpty() || company == o.company; };
    auto tillOk = [&o](const QString& till) { return o.till.isEmpty() || till.trimmed() == o.till; };

    hub.sql().ClearWorkTable(u"fimdia"_s, u"Tmp"_s);
    // The titles take the first seven places, hence the lowest Recno of their sections; a line
    // added before this loop would come out above its title.
    for (int i = 0; i < 7; ++i)
        s.line(i + 1, kTitles[i]);

    db::Query cash;
    // Both end days count. The order by recno carries over to sections 2 and 4, whose lines keep
    // the order they are added in.
    hub.sql().OpenOrStop(cash, hub.ZivaraRede, u"caixa"_s,
                         u"select * from caixa where DataEmissao>="_s + db::sqlDate(first) + u" and DataEmissao<="_s
                             + db::sqlDate(last) + u" order by recno"_s);
    double opening = 0, exchanges = 0, entries = 0, expenses = 0, gross = 0, discounts = 0, supplied = 0;
    // Section 3: what came in, per payment form, seller and entry; section 2
    // the expenses, each on its line, shown positive; section 4 the entries.
    reportStep(1, 0, cash.isOpen() ? cash.recordCount() : 0);
    s.line(4, u"    Numero     -              Cliente                   -  Emissao -   "_s + currency + u" Valor   "_s);
    int n = 0, supplies = 0;
    if (cash.isOpen())
        for (cash.first(); !cash.eof(); cash.next()) {
            reportStep(-1, ++n);
            const QString forma = rowText(cash, u"FormaPagamento"_s);
            const QString seller = rowText(cash, u"Vendedor"_s);
            const double value = rowNumber(cash, u"Valor"_s);
            const bool both = companyOk(rowText(cash, u"Empresa"_s)) && tillOk(rowText(cash, u"NumeroCaixa"_s));
            if (!both || !tillMoneyRow(rowText(cash, u"Documento"_s)))
                continue;
            const CashEntry entry = cashEntryOf(forma);
            // The tests from here on do not exclude each other, and one row may feed several. A
            // Supply of 50 adds 50 to the entries, to the seller's line and to section 4, and also
            // to the line of its form if that starts with neither a blank nor a bracket.
            if (entry == CashEntry::Opening) {
                // Every opening balance joins the line of the form it was given in.
                opening += value;
                s.keyed(seller, value);
            }
            if (entry == CashEntry::Exchange)
                exchanges += value;
            // Money going out lowers the seller's line. A form starting with a bracket still
            // counts here, but not among the receipts tested next.
            if (value < 0 && !forma.startsWith(u' '))
                s.keyed(seller, value);
            if (value > 0 && !forma.startsWith(u'(') && !forma.startsWith(u' '))
                s.keyed(forma, value);
            if (value > 0 && entry == CashEntry::Supply) {
                entries += value;
                s.keyed(seller, value);
            }
            if (entry == CashEntry::Withdrawal) {
                // The sign is turned because withdrawals are expected as negative values: -30
                // raises the expenses by 30 and shows as 30. The line leaves out the first six
                // characters of the form.
                expenses -= value;
                s.line(2, padRight(forma.mid(6).left(40), 40) + u"   "_s + s.amount(-value, 10));
            }
            if (entry == CashEntry::Supply) {
                ++supplies;
                supplied += value;
                // The blanks bring a form of up to 36 characters to 40 columns: one of 10 gets 30.
                // A longer form is printed whole and still gets 4.
                s.line(4, rowText(cash, u"NumeroDocumento"_s) + u" -"_s + forma
                              + QString(std::max<qsizetype>(0, 40 - forma.left(36).size()), u' ') + u"- "_s
                              + rowDate(cash, u"DataEmissao"_s) + u" -"_s + s.amount(value, 11));
            }
        }
    s.line(4, u"Qtde  Recebimento = "_s + count6(supplies) + QString(43, u' ') + s.amount(supplied, 10));
    reportStep(2, 0);

    db::Query sales;
    // One result serves two passes, each starting again with first(): type C for section 7, then
    // type 1 for section 6.
    hub.sql().OpenOrStop(sales, hub.ZivaraRede, u"venda"_s,
                         u"select * from venda where data>="_s + db::sqlDate(first) + u" and data<="_s + db::sqlDate(last)
                             + u" order by data"_s);
    auto saleOk = [&](const db::Query& v) {
        return (o.till.isEmpty() || tillOfNumber(rowText(v, u"Numero"_s)) == o.till) && companyOk(rowText(v, u"Empresa"_s));
    };
    const QString saleHeader = u"  Numero   -     Cliente      -Vendedor-  Data  -"_s + currency + u" Bruto-  Desconto  - "_s
                               + currency + u" Liq."_s;
    auto percent = [](double discount, double total) { return total > 0 ? discount * 100 / total : 0.0; };
    auto saleLine = [&](const db::Query& v, const QString& firstColumn) {
        // Total is the amount after discount, so the gross is put together again: Total 90 and
        // DescontoTotal 10 give 100 gross and 10%.
        const double total = rowNumber(v, u"Total"_s);
        const double discount = rowNumber(v, u"DescontoTotal"_s);
        const double grossSale = total + discount;
        const QString client = rowText(v, u"Cliente"_s);
        return firstColumn + u"-"_s + client.left(18) + QString(std::max<qsizetype>(0, 18 - client.left(20).size()), u' ')
               + u"-"_s + padRight(rowText(v, u"Vendedor"_s).left(8), 8) + u"-"_s + rowDate(v, u"Data"_s) + u"-"_s
               + s.amount(grossSale, 8) + u"-"_s
               + report::BandedReport::formatNumber(percent(discount, grossSale), 2).rightJustified(5) + u"%"_s
               + s.amount(discount, 6) + u"-"_s + s.amount(total, 8);
    };
    // The percentage comes from the sums and is not a mean of the lines: 10 off 100 and 6 off 300
    // give 16 of 400, so 4%.
    auto countLine = [&](const QString& label, int count, int blanks, double g, double d, double t) {
        return label + count6(count) + QString(blanks, u' ') + s.amount(g, 10) + u"-"_s
               + report::BandedReport::formatNumber(percent(d, g), 2).rightJustified(5) + u"%"_s + s.amount(d, 7) + u"-"_s
               + s.amount(t, 10);
    };
    // Section 7: the cancelled sales.
    reportStep(3, 0);
    s.line(7, saleHeader);
    double g = 0, d = 0, t = 0;
    n = 0;
    if (sales.isOpen())
        for (sales.first(); !sales.eof(); sales.next()) {
            // Type C amounts go to `g`, `d` and `t` for this section and never reach `gross` or
            // `discounts`, so cancelled sales leave the net alone.
            if (!saleOk(sales) || rowText(sales, u"Tipo"_s) != u"C"_s)
                continue;
            s.line(7, saleLine(sales, rowText(sales, u"Placa"_s)));
            s.line(7, rowText(sales, u"Observacao"_s).left(80));
            d += rowNumber(sales, u"DescontoTotal"_s);
            g += rowNumber(sales, u"Total"_s) + rowNumber(sales, u"DescontoTotal"_s);
            t += rowNumber(sales, u"Total"_s);
            ++n;
        }
    s.line(7, countLine(u"Vendas Canceladas = "_s, n, 18, g, d, t));
    // Section 6: the sales and those that had a discount.
    reportStep(4, 0);
    s.line(6, saleHeader);
    // These are shared with section 7 and would otherwise carry its sums on.
    g = d = t = 0;
    n = 0;
    if (sales.isOpen())
        for (sales.first(); !sales.eof(); sales.next()) {
            if (!saleOk(sales) || rowText(sales, u"Tipo"_s) != u"1"_s)
                continue;
            const double total = rowNumber(sales, u"Total"_s);
            const double discount = rowNumber(sales, u"DescontoTotal"_s);
            // Must stay above the discount test: `gross` takes each matching sale of type 1, while
            // the list, its count and its sums take just those with a discount.
            gross += total + discount;
            if (discount <= 0)
                continue;
            discounts += discount;
            d += discount;
            g += total + discount;
            t += total;
            s.line(6, saleLine(sales, rowText(sales, u"Numero"_s)));
            ++n;
        }
    s.line(6, countLine(u"Numero de Vendas = "_s, n, 19, g, d, t));
    // Section 5: receivables still open, cards left out.
    db::Query pending;
    hub.sql().OpenOrStop(pending, hub.ZivaraRede, u"recpag"_s,
                         u"select * from recpag where DataDocumento>="_s + db::sqlDate(first) + u" and DataDocumento<="_s
                             + db::sqlDate(last) + u" order by DataDocumento"_s);
    s.line(5, u"    Numero    -        Cliente         - Forma Pag - Emiss  - Venci. - "_s + currency + u" Valor "_s);
    double total = 0;
    n = 0;
    if (pending.isOpen())
        for (pending.first(); !pending.eof(); pending.next()) {
            const QString document = rowText(pending, u"Documento"_s);
            // A receivable belongs to the till by its document number or by Anexado; either match
            // is enough.
            const bool till = o.till.isEmpty() || tillOfNumber(document) == o.till || rowText(pending, u"Anexado"_s) == o.till;
            // A card's receivable is the card company's, however the form is spelt.
            const QString form = rowText(pending, u"FormaPagamento"_s).toUpper();
            if (!companyOk(rowText(pending, u"Empresa"_s)) || !till || rowText(pending, u"Tipo"_s) != u"2"_s
                || form.contains(u"CARTÃO"_s) || form.contains(u"CARTAO"_s))
                continue;
            ++n;
            total += rowNumber(pending, u"ValorPrevisto"_s);
            s.line(5, document + u"-"_s + padRight(rowText(pending, u"Cliente"_s).left(23), 23) + u"-"_s
                          + padRight(rowText(pending, u"FormaPagamento"_s).left(11), 11) + u"-"_s
                          + rowDate(pending, u"DataDocumento"_s) + u"-"_s + rowDate(pending, u"DataVencimento"_s) + u"-"_s
                          + s.amount(rowNumber(pending, u"ValorPrevisto"_s), 10));
        }
    s.line(5, u"Numero Pendencias = "_s + count6(n) + QString(43, u' ') + s.amount(total, 10));
    // Section 1: the summary.
    reportStep(4);
    // For example, 100 opening, 500 gross, 50 entries, 30 expenses and 20 discounts give 600.
    // Exchanges get their own line marked (#) but are not part of the net, nor are the receivables
    // of section 5.
    const double net = opening + gross + entries - expenses - discounts;
    const std::pair<QString, double> summary[] = {
        {u"Saldo Inicial do Caixa    (+)"_s, opening}, {u"Total Bruto das Venda     (+)"_s, gross},
        {u"Entradas Diversas         (+)"_s, entries}, {u"Descontos                 (-)"_s, discounts},
        {u"Devolução / Troca         (#)"_s, exchanges}, {u"Despesas                  (-)"_s, expenses},
        {u"Saldo Liquido do Caixa    (=)"_s, net}};
    for (const auto& [label, value] : summary)
        s.line(1, label + s.amount(value, 10));
    // No line reaches `fimdia` before this call; if the work ends earlier, the table is left
    // cleared.
    s.store(hub.Tmp);
}

// Shows whatever `fimdia` holds: the options give the headings and choose the output but do not
// filter again, so they should be those buildStatement was called with.
void showStatement(shell::HubContext& hub, QWidget* origin, const TillReportOptions& o)
{
    db::Query rows;
    // Tipo gathers the sections, Forma sorts the keyed lines of section 3 by name, and Recno keeps
    // the rest in the order added. Title lines have a null Forma, so section 3 relies on null
    // sorting before text.
    hub.sql().OpenQueryRetrying(rows, hub.Tmp, u"select * from fimdia order by Tipo,Forma,Recno"_s, false);
    if (o.straightToPrinter) {
        shell::TRAWPrinter raw;
        raw.DocumentTitle = u"Demonstrativo de Venda"_s;
        // Unless both calls succeed nothing is printed, and nothing is reported from here.
        if (raw.GetDefaultPrinter() && raw.BeginDoc()) {
            raw.WriteLn(u" "_s);
            raw.WriteLn({});
            raw.WriteLn(u"Demonstrativo de Venda == "_s + o.start + u" ate "_s + o.end);
            raw.WriteLn(u"Caixa = "_s + o.till + u"   Emissao = "_s + shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay));
            if (rows.isOpen())
                for (rows.first(); !rows.eof(); rows.next())
                    raw.WriteLn(plainKeepingIndent(rowText(rows, u"Totalizador"_s)));
            for (int i = 0; i < 4; ++i)
                raw.WriteLn({});
            raw.EndDoc();
        }
    } else {
        // The lambda holds `rows`, `hub` and `o` by reference, so it may run only while this call
        // lasts. Each run makes a new report.
        auto build = [&] {
            auto r = std::make_shared<report::BandedReport>();
            r->title = u"Demonstrativo de Vendas"_s;
            r->subtitle = u"Empresa: "_s + o.company + u"   De: "_s + o.start + u" a "_s + o.end;
            r->thirdTitle = u"Operador(a): "_s + (o.allOperators ? u"Todos"_s : o.operatorName) + u"   Caixa: "_s
                            + (o.till.isEmpty() ? u"Todos"_s : o.till);
            r->operatorName = u"Emissão: "_s + shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay);
            report::Column line;
            line.field = u"Totalizador"_s;
            line.width = 190;
            line.fontSize = 8;
            // The columns inside the text are made with blanks, so they line up only in a font of
            // fixed pitch.
            line.fixedPitch = true;
            r->columns = {line};
            r->load(rows);
            return r;
        };
        report::previewThenPrint(origin, build, false);
    }
}

void registerStatement()
{
    // The till is looked up each time the screen is opened; without one nothing runs.
    shell::Screens::registerOpener(pos::screens::SangriaTotalizador, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = tillCounter())
            ui::runGuarded([counter] { tillReports(*counter).SangriaTotalizador(); });
    });
}

} // namespace pos::internal

namespace pos {

void buildStatement(shell::HubContext& hub, const TillReportOptions& options, const ReportProgress& progress)
{
    internal::buildStatement(hub, options, progress);
}

void showStatement(shell::HubContext& hub, QWidget* origin, const TillReportOptions& options)
{
    internal::showStatement(hub, origin, options);
}

} // namespace pos
