// The till report on the fiscal printer (F7 of the fiscal functions):
// today's totals per cash-book text of this till, or the forecourt's fuel
// totals, in a memo the cashier may edit; Enter prints it as the printer's
// management report.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "pos/api/cashbook.h"
#include "pos/api/forecourt.h"
#include "pos/api/tillpanels.h"
#include "pos/api/tillreportpanel.h"
#include "pos/api/tillreportparts.h"
#include "pos/reports/tillreports.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <algorithm>
#include "fiscal/api/traits.h"
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The models whose text is built.
bool textBuilt(const QString& model)
{
    return fiscal::printerTraits(model).tillReport.writesTotals;
}

} // namespace

// The memo is built on the first call and found by its object name later, so the search has to
// come before the building; otherwise each call would add another memo and pair of buttons to the
// panel.
QPlainTextEdit* tillMemo(TillPanels& c)
{
    if (auto* m = c.PnMemoSangria->findChild<QPlainTextEdit*>(u"MemoSangria"_s))
        return m;
    const TillMemo m = addTillMemoPanel(*c.PnMemoSangria, tillReports(c), {.print = u"SigaCombustivel"_s, .leave = u"SaidaCombustivel"_s});
    auto* layout = qobject_cast<QVBoxLayout*>(c.PnMemoSangria->layout());
    layout->addWidget(m.memo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m.print);
    buttons->addWidget(m.leave);
    layout->addLayout(buttons);
    return m.memo;
}

namespace {

QString amount(double value, int decimals)
{
    return report::BandedReport::formatNumber(value, decimals);
}

// Each key's litres and amount summed in the work table `totpri` and read
// back in the order of the keys.
struct KeyTotal {
    QString key;
    double litres = 0, value = 0;
};
// Adds up in memory first, then writes one row per key to `totpri` so that the database does the
// sorting on the way back. Rows (A, 0, 10), (B, 0, 5) and (A, 0, 2.5) come back as (A, 0, 12.5)
// and (B, 0, 5).
std::vector<KeyTotal> summedByKey(shell::HubContext& hub, const std::vector<KeyTotal>& rows)
{
    // Both kinds of report share `totpri`, so rows of an earlier run must go first or the select
    // below would return them too.
    hub.sql().ClearWorkTable(u"totpri"_s, u"Tmp"_s);
    std::vector<KeyTotal> totals;
    for (const KeyTotal& r : rows) {
        // Keys match exactly, blanks and case included: "Diesel" and "DIESEL" stay two totals.
        auto at = std::find_if(totals.begin(), totals.end(), [&r](const KeyTotal& t) { return t.key == r.key; });
        if (at == totals.end())
            totals.push_back(r);
        else {
            at->litres += r.litres;
            at->value += r.value;
        }
    }
    QStringList values;
    for (const KeyTotal& t : totals)
        values << u"("_s + db::quote(t.key) + u","_s + db::sqlNumber(t.litres) + u","_s + db::sqlNumber(t.value) + u")"_s;
    // Without rows there would be nothing after `values`, which is no valid insert.
    if (!values.isEmpty())
        hub.Tmp.execute(u"insert into totpri (CustoPrincipal,ValorPrevisto,ValorReal) values "_s + values.join(u','));
    std::vector<KeyTotal> out;
    db::Query read;
    hub.sql().OpenQueryRetrying(read, hub.Tmp, u"select CustoPrincipal, ValorPrevisto, ValorReal from totpri order by CustoPrincipal"_s,
                                false);
    if (read.isOpen())
        for (read.first(); !read.eof(); read.next())
            out.push_back({read.field(0).asString(), read.field(1).asFloat(), read.field(2).asFloat()});
    return out;
}

// The day comes from the DataDisplay setting and not from the system clock; both reports filter on
// it.
QString workingDay(shell::HubContext& hub)
{
    return db::sqlDate(shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)));
}

} // namespace

int reportDecimals(shell::HubContext& hub)
{
    // The flag tells a set 0 from an empty or unreadable setting: "0" stays 0 decimals, while ""
    // or "abc" gives 2.
    bool ok = false;
    const int d = shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt(&ok);
    return ok ? d : 2;
}

// An empty list means that the model's text is not built; a day without cash rows still gives the
// Somatorio line with 0.
QStringList tillTotalsByForm(shell::HubContext& hub, const QString& company, const QString& till)
{
    if (!textBuilt(shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal)))
        return {};
    const int decimals = reportDecimals(hub);
    std::vector<KeyTotal> rows;
    db::Query cash;
    // The loop reads these three columns by position, so their order must match field(0) to
    // field(2) below.
    hub.sql().OpenOrStop(cash, hub.ZivaraRede, u"caixa"_s,
                         u"select FormaPagamento, Valor, Documento from caixa where Empresa="_s + db::quote(company)
                             + u" and DataEmissao="_s + workingDay(hub) + u" and NumeroCaixa="_s + db::quote(till));
    if (cash.isOpen())
        for (cash.first(); !cash.eof(); cash.next())
            if (tillMoneyRow(cash.field(2).asString()))
                rows.push_back({cash.field(0).asString(), 0, cash.field(1).asFloat()});
    QStringList lines;
    double sum = 0;
    for (const KeyTotal& t : summedByKey(hub, rows)) {
        // The cut copy serves to count the dots. A key without leading blanks fills 20 columns
        // with them: "Dinheiro" has 8 letters and gets 12 dots.
        QString cut = t.key.left(18);
        while (cut.endsWith(u' '))
            cut.chop(1);
        // A goods exchange has its line and is no money of the sum.
        if (cashEntryOf(t.key) != CashEntry::Exchange)
            sum += t.value;
        lines << t.key.trimmed().left(18) + QString(std::max<qsizetype>(0, 20 - cut.size()), u'.') + amount(t.value, decimals);
    }
    lines << u"Somatorio..........."_s + amount(sum, decimals);
    return lines;
}

void printTillOnFiscalPrinter(shell::HubContext& hub, const QString& text)
{
    // Only the answer SIM prints. The text is split at each line break, and empty lines stay as
    // entries of their own.
    if (ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", Deseja Emitir Relatório na Impressora Fiscal ?"_s,
                           u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        == u"SIM"_s)
        printFiscalTillReport(hub, text.split(u'\n'));
}

// nullopt tells the caller that this model gets no text. The nozzle screen decides between the two
// reports: fuel totals when it is shown, otherwise the till's totals by payment form.
std::optional<QStringList> fiscalMemoLines(TillPanels& c)
{
    shell::HubContext& hub = c.counter.hub();
    if (!textBuilt(shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal)))
        return std::nullopt;
    // The company of the options panel; none chosen: the working one.
    QString company = c.CbEmpresa->currentText().trimmed();
    if (company.isEmpty())
        company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao).trimmed();
    if (!c.counter.nozzleScreenShown())
        return tillTotalsByForm(hub, company, c.counter.tillNumber().trimmed());
    const int decimals = reportDecimals(hub);
    std::vector<KeyTotal> rows;
    // The fuel comes through the sale's tank: the join finds Material by tank name, so a sale
    // whose tank is not in `tanque` drops out. Without a forecourt the query stays closed, and the
    // memo has its heading and closing rule but no fuel lines.
    db::Query sales;
    // The day's sales per fuel as the nozzles sold them: a sale broken down
    // into lines under each line's fuel, at the line's amount.
    if (const Forecourt* forecourt = forecourtOf(c.counter))
        hub.sql().OpenOrStop(sales, hub.ZivaraRede, forecourt->nozzleSales(),
                             u"select s.TotalLitros, s.Total, t.Material from "_s + forecourt->nozzleSales()
                                 + u" s join tanque t on t.Nome=s.Tanque where s.Empresa="_s + db::quote(company) + u" and s.Data="_s + workingDay(hub));
    if (sales.isOpen())
        for (sales.first(); !sales.eof(); sales.next())
            rows.push_back({sales.textOf(u"Material"_s), sales.field(0).asFloat(), sales.field(1).asFloat()});
    const QString currency = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda).isEmpty()
                                 ? u"R$"_s
                                 : shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda);
    QStringList lines;
    lines << u"---------------------------"_s << u"    SOMADORES FISCAIS      "_s
          << u"Combustivel   Qtde    "_s + currency + u"   "_s << u"---------------------------"_s;
    for (const KeyTotal& t : summedByKey(hub, rows)) {
        // The sums are kept by the full key, and the cut to nine is for display: "Diesel" gets
        // three dots, "Gasolina Comum" shows as "Gasolina " and gets none.
        const QString kind = t.key.trimmed().left(9);
        lines << kind + QString(9 - kind.size(), u'.') + u" "_s + amount(t.litres, decimals) + u" "_s
                     + amount(t.value, decimals).rightJustified(9);
    }
    lines << u"---------------------------"_s;
    return lines;
}

void registerFiscalReport()
{
    // The till is looked up when the screen is opened, not at registration; without one nothing
    // happens.
    shell::Screens::registerOpener(pos::screens::SangriaTelaClick, [](const shell::ScreenRequest&) {
        if (CounterContext* counter = tillCounter())
            tillReports(*counter).SangriaTelaFiscal();
    });
}

} // namespace pos::internal

namespace pos {

QStringList tillTotalsByForm(shell::HubContext& hub, const QString& company, const QString& till)
{
    return internal::tillTotalsByForm(hub, company, till);
}

void printTillOnFiscalPrinter(shell::HubContext& hub, const QString& text)
{
    internal::printTillOnFiscalPrinter(hub, text);
}

} // namespace pos
