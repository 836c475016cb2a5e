#include "fuel/fuelbooks.h"
#include "fuel/fuel_api.h"
#include "fuel/fuelgrid.h"
#include "fuel/pistamovimento.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "reports/api/reportlayer.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <algorithm>

namespace fuel::internal {

using namespace Qt::StringLiterals;
using reports::internal::FormLine;
using reports::internal::LineForm;

namespace {

// "#,##0.00" of the books' pages, and "0.00" of their lines.
// A figure to the cent as its decimals read, half away from zero: 54,785
// litres sold print 54,79, as the meter's 1085,285 prints 1085,29 (the
// binary 54,78499… printed 54,78).
QString lmcGrouped(double v) { return brazil().toString(shell::RoundHalfAwayFromZero(v, 2), 'f', 2); }
QString lmcPlain(double v) { return QString::number(shell::RoundHalfAwayFromZero(v, 2), 'f', 2).replace(u'.', u','); }
// The shortest decimal form of a total.
QString lmcShortest(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

QString lmcDate(const QDate& d) { return db::quote(d.toString(u"yyyy-MM-dd"_s)); }

// A typed date, checked under its label (the check's message stops the
// book); blank, or a blank first character, is no date.
QDate lmcTypedDate(const QString& text, const QString& label, bool required)
{
    if (!required && (text.isEmpty() || text.at(0).isSpace() || text.trimmed() == u"/  /"_s))
        return {};
    shell::ValidateDateText(text, label);
    return QDate::fromString(text.trimmed(), u"dd/MM/yyyy"_s);
}

// A book made without the rows it reads, or without those it writes,
// would print wrong stock as if it were right: a refused read or write
// names its table and ends the book.
void lmcRead(shell::HubContext& hub, db::Query& q, const QString& table, const QString& sql)
{
    hub.sql().OpenOrStop(q, hub.ZivaraRede, table, sql);
}
void lmcWrite(shell::HubContext& hub, const QString& table, const QString& sql) { hub.sql().ExecOrStop(table, sql); }

FormLine lmcLine(std::vector<report::BandField> fields, double height = 4.5)
{
    FormLine l;
    l.height = height;
    l.fields = std::move(fields);
    return l;
}

report::BandField lmcRight(const QString& t, double left, double width, double top = 0, bool bold = false)
{
    return LineForm::text(t, left, width, top, bold, report::Align::Right);
}

struct LmcNozzleLine {
    QString tank, nozzle;
    double start = 0, end = 0, calibration = 0, total = 0;
    bool calibrated = false;
};

struct LmcPage {
    QString tank;
    QString fuel;  // the product the tank holds, as the book names it
    int sheet = 0;
    QString opening;
    double openingTotal = 0;
    QString received, receivedLitres;
    double receivedTotal = 0;
    double dayValue = 0, dayLitres = 0, monthValue = 0;
    double available = 0, book = 0, closing = 0, losses = 0, gains = 0;
    std::vector<LmcNozzleLine> lines;
};

// The tank's litres moved by the documents of `kinds` dated `dates` (an SQL
// condition on the date), as the recount counts them: a document's lines,
// else its header; purchases in, sales out.
double bookLitres(shell::HubContext& hub, const QString& tank, const QString& dates, const QString& kinds)
{
    const QString t = db::quote(tank);
    db::Query q(&hub.ZivaraRede);
    lmcRead(hub, q, u"moviment"_s,
         u"select coalesce(sum(l),0) from (select case d.Tipo when '2' then d.TotalLitros else -d.TotalLitros end l from movdet d "
         u"where d.Tipo in "_s + kinds + u" and d.Tanque="_s
             + t + u" and d.Data"_s + dates
             + u" union all select case m.Tipo when '2' then m.TotalLitros else -m.TotalLitros end from moviment m "
               u"where m.Tipo in "_s + kinds + u" and m.Tanque="_s
             + t + u" and m.Data"_s + dates
             + u" and not exists (select 1 from movdet x where x.Empresa=m.Empresa and x.Numero=m.Numero and x.Tipo=m.Tipo)) s"_s);
    return q.isEmpty() ? 0 : q.field(0).asFloat();
}

// The tank's litres at the end of the day before `day` by its documents.
double bookBalanceBefore(shell::HubContext& hub, const QString& tank, const QDate& day)
{
    return bookLitres(hub, tank, u"<"_s + lmcDate(day), u"('1','2')"_s);
}

// The litres the day's sale documents took out of the tank.
double documentedSales(shell::HubContext& hub, const QString& tank, const QDate& day)
{
    return -bookLitres(hub, tank, u"="_s + lmcDate(day), u"('1')"_s);
}

// A nozzle's meter on one day, as the book reads it: from the start of its
// closing with the lowest pump reading to its highest pump reading (closings
// saved without one read nothing), with the day's calibrations, whose
// litres went through the meter and back into the tank, and what the day's
// closings' sales were sold for (a closing saved without them: its litres
// at the price of the nozzle's sales by then).
struct LmcMeterDay {
    QDate day;
    double start = 0, end = 0, calibration = 0, value = 0;
    bool calibrated = false;
    double sold() const { return end - start - calibration; }
};

// The price a nozzle sold at by the end of a day: its last priced sale's,
// else (never sold) the nozzle's own.
double lmcPriceBy(shell::HubContext& hub, const QString& nozzle, const QDate& day)
{
    const QString n = db::quote(nozzle);
    db::Query q(&hub.ZivaraRede);
    lmcRead(hub, q, u"moviment"_s,
            u"select PrecoLitro from "_s + nozzleSales() + u" s where s.Bomba="_s + n + u" and s.Data<="_s + lmcDate(day)
                + u" and s.PrecoLitro>0 order by s.Data desc,s.FimLitros desc limit 1"_s);
    if (!q.isEmpty())
        return q.field(0).asFloat();
    lmcRead(hub, q, u"bomba"_s, u"select coalesce(Preco,0) from bomba where Nome="_s + n + u" limit 1"_s);
    return q.isEmpty() ? 0 : q.field(0).asFloat();
}

// `valued`: the days' sales values worked out too (a closing without one
// reads the nozzle's price of the day); the stock's carry-forward needs the
// litres only.
std::vector<LmcMeterDay> lmcMeterDays(shell::HubContext& hub, const QString& nozzle, const QDate& from, const QDate& to,
                                      bool valued = true)
{
    std::vector<LmcMeterDay> days;
    const QString n = db::quote(nozzle), period = u" between "_s + lmcDate(from) + u" and "_s + lmcDate(to);
    db::Query q(&hub.ZivaraRede);
    lmcRead(hub, q, u"encerra"_s,
            u"select Data,InicioLitros,FimLitrosReal,TotalValor from encerra where Bomba="_s + n + u" and Data"_s + period
                + u" and FimLitrosReal>0 order by Data,FimLitrosReal"_s);
    for (q.first(); !q.eof();) {
        LmcMeterDay m{.day = q.field(0).asDate(), .start = q.field(1).asFloat()};
        double price = -1;
        for (; !q.eof() && q.field(0).asDate() == m.day; q.next()) {
            m.end = q.field(2).asFloat();
            // A closing saved without its sales worked out holds no value:
            // its litres at the price the nozzle sold at by then.
            const double litres = q.field(2).asFloat() - q.field(1).asFloat();
            if (!valued)
                continue;
            if (q.field(3).asFloat() == 0 && q.field(1).asFloat() > 0 && litres > 0) {
                if (price < 0)
                    price = lmcPriceBy(hub, nozzle, m.day);
                m.value += litres * price;
            } else {
                m.value += q.field(3).asFloat();
            }
        }
        days.push_back(m);
    }
    if (days.empty())
        return days;
    lmcRead(hub, q, u"afere"_s,
            u"select date(Data),Litros from afere where Bomba="_s + n + u" and date(Data)"_s + period + u" order by date(Data),Recno"_s);
    for (q.first(); !q.eof(); q.next())
        for (LmcMeterDay& m : days)
            if (m.day == q.field(0).asDate()) {
                m.calibrated = true;
                m.calibration += q.field(1).asFloat();
            }
    return days;
}

// The nozzles a tank feeds.
QStringList lmcNozzles(shell::HubContext& hub, const QString& tank)
{
    QStringList nozzles;
    db::Query q(&hub.ZivaraRede);
    lmcRead(hub, q, u"bomba"_s, u"select Nome from bomba where Tanque="_s + db::quote(tank) + u" order by Nome"_s);
    for (q.first(); !q.eof(); q.next())
        nozzles << q.field(0).asString().trimmed();
    return nozzles;
}

bool lmcSameTank(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The litres received in a period: each purchase by its lines, else by its
// header.
struct LmcReceipt {
    QString nf;
    QDate date;
    QString tank;
    double litres = 0;
};

std::vector<LmcReceipt> lmcReceipts(shell::HubContext& hub, const QDate& from, const QDate& to)
{
    const QString period = u" between "_s + lmcDate(from) + u" and "_s + lmcDate(to);
    std::vector<LmcReceipt> receipts;
    db::Query q(&hub.ZivaraRede);
    const auto take = [&q, &receipts] {
        for (q.first(); !q.eof(); q.next())
            receipts.push_back({q.field(0).asString().trimmed(), q.field(1).asDate(), q.field(2).asString(), q.field(3).asFloat()});
    };
    lmcRead(hub, q, u"moviment"_s,
            u"select m.NF,m.Data,m.Tanque,m.TotalLitros from moviment m where m.Tipo='2' and m.Data"_s + period
                + u" and not exists (select 1 from movdet x where x.Empresa=m.Empresa and x.Numero=m.Numero and x.Tipo='2') "
                  u"order by m.Data,m.Tanque"_s);
    take();
    lmcRead(hub, q, u"movdet"_s,
            u"select m.NF,d.Data,d.Tanque,d.TotalLitros from movdet d join moviment m on m.Empresa=d.Empresa and m.Numero=d.Numero "
            u"and m.Tipo='2' where d.Tipo='2' and d.Data"_s
                + period + u" order by d.Data,d.Tanque,d.Recno"_s);
    take();
    return receipts;
}

// The tank's closing stock of a day, the one figure its page closes with
// and the next day's page opens with: the litres measured at the day's end,
// else the last measurement before it carried forward through each day's
// receipts and meters. Without a measurement the carrying starts from the
// documents' balance on the first day the tank's meters were closed (before
// that day the documents are the tank's only record: `byDocuments` is set).
double lmcClosing(shell::HubContext& hub, const QString& tank, const QDate& day, bool* byDocuments = nullptr)
{
    if (byDocuments)
        *byDocuments = false;
    db::Query q(&hub.ZivaraRede);
    lmcRead(hub, q, u"encerratanque"_s,
            u"select Data,TotalLitrosInformado from encerratanque where Tanque="_s + db::quote(tank) + u" and Data<="_s + lmcDate(day)
                + u" and TotalLitrosInformado is not null order by Data desc,Recno desc limit 1"_s);
    double stock = 0;
    QDate from;
    const QStringList nozzles = lmcNozzles(hub, tank);
    if (!q.isEmpty()) {
        stock = q.field(1).asFloat();
        if (q.field(0).asDate() == day)
            return stock;
        from = q.field(0).asDate().addDays(1);
    } else {
        lmcRead(hub, q, u"encerra"_s,
                u"select min(e.Data) from encerra e join bomba b on b.Nome=e.Bomba where b.Tanque="_s + db::quote(tank)
                    + u" and e.FimLitrosReal>0 and e.Data<="_s + lmcDate(day));
        from = q.isEmpty() || q.field(0).isNull() ? QDate() : q.field(0).asDate();
        if (!from.isValid()) {
            if (byDocuments)
                *byDocuments = true;
            return bookBalanceBefore(hub, tank, day.addDays(1));
        }
        stock = bookBalanceBefore(hub, tank, from);
    }
    for (const LmcReceipt& r : lmcReceipts(hub, from, day))
        if (lmcSameTank(r.tank, tank))
            stock += r.litres;
    for (const QString& nozzle : nozzles)
        for (const LmcMeterDay& m : lmcMeterDays(hub, nozzle, from, day, false))
            stock -= m.sold();
    return stock;
}

// The nozzle's sales in money from the first of the day's month to the day,
// each day counted as the day's page counts it: what they were sold for.
double lmcMonthValue(shell::HubContext& hub, const QString& nozzle, const QDate& day)
{
    double value = 0;
    for (const LmcMeterDay& m : lmcMeterDays(hub, nozzle, QDate(day.year(), day.month(), 1), day))
        value += m.value;
    return value;
}

QString lmcCompany(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa); }

void lmcRefuse(const QString& text)
{
    ui::ShowMessageBox(text, kAttention, u"ERRO"_s, 0, ui::clRed);
}

} // namespace


// ------------------------------------------------------------------ LMC

std::shared_ptr<report::BandedReport> RelLmc(shell::HubContext& hub, reports::internal::RunTables& run, const QString& start,
                                             const QString& end, const QString& sheetText, const QString& observations)
{
    const qint64 sheet = shell::ParseIntegerText(sheetText);
    if (sheet < 1) {
        lmcRefuse(shell::currentNickname() + u", a numeração inicial da Folha esta errada Verifique !!!"_s);
        return nullptr;
    }
    const QDate day = lmcTypedDate(start, u"a data de Início do Movimento"_s, true);
    lmcTypedDate(end, u"a data do Fim do Movimento"_s, true);
    const QString lmc = run.create(u"lmc"_s), relmov = run.create(u"relmov"_s);
    if (lmc.isEmpty() || relmov.isEmpty())
        return nullptr;
    // The tanks' levels and their book brought up to date.
    ContagemPetraxNova(hub, u"estoque"_s);
    hub.panels().closeHubWindow();

    std::vector<LmcPage> pages;
    db::Query q(&hub.ZivaraRede);
    // Each tank's page names its fuel: the product of its code, else the
    // material it was registered with.
    lmcRead(hub, q, u"tanque"_s,
            u"select t.Nome,coalesce(nullif(trim((select e.Descricao from estoque e where e.Codigo=t.Codigo order by e.Empresa="_s
                + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u" desc limit 1)),''),t.Material) "
                u"from tanque t order by t.Recno"_s);
    for (q.first(); !q.eof(); q.next())
        pages.push_back({.tank = q.field(0).asString().trimmed(), .fuel = q.field(1).asString().trimmed(),
                         .sheet = int(sheet + qint64(pages.size()))});
    const auto pageOf = [&pages](const QString& tank) -> LmcPage* {
        for (LmcPage& p : pages)
            if (lmcSameTank(p.tank, tank))
                return &p;
        return nullptr;
    };
    const QString d = lmcDate(day);
    for (LmcPage& p : pages) {
        // Opening: the day before's closing.
        p.openingTotal = lmcClosing(hub, p.tank, day.addDays(-1));
        p.opening = u"( TQ "_s + p.tank + u"="_s + lmcGrouped(p.openingTotal) + u")  "_s;
    }
    // Received: purchases counted by their lines, else by their header.
    for (const LmcReceipt& r : lmcReceipts(hub, day, day)) {
        LmcPage* p = pageOf(r.tank);
        if (!p)
            continue;
        p->received += u"  Nota Fiscal = "_s + r.nf + u" de "_s + r.date.toString(u"dd/MM/yyyy"_s) + u"  Tanque="_s + r.tank.trimmed()
                       + u" \n"_s;
        p->receivedLitres += lmcGrouped(r.litres) + u" \n"_s;
        p->receivedTotal += r.litres;
    }

    // A line per nozzle closed on the day: from its lowest closing's start
    // to its highest real final reading, its calibrations beside. The line's
    // and the day's sales are the meters' litres less the calibrations,
    // which went back into the tank, so the lines add up to the day; their
    // value what the closings' sales were sold for, not today's price.
    std::sort(pages.begin(), pages.end(), [](const LmcPage& a, const LmcPage& b) { return a.tank < b.tank; });
    for (LmcPage& p : pages) {
        for (const QString& nozzle : lmcNozzles(hub, p.tank)) {
            for (const LmcMeterDay& m : lmcMeterDays(hub, nozzle, day, day)) {
                const LmcNozzleLine l{.tank = p.tank, .nozzle = nozzle, .start = m.start, .end = m.end, .calibration = m.calibration,
                                      .total = m.sold(), .calibrated = m.calibrated};
                p.dayLitres += m.sold();
                p.dayValue += m.value;
                p.lines.push_back(l);
            }
            p.monthValue += lmcMonthValue(hub, nozzle, day);
        }
    }
    // Book stock, the closing and the one difference: a loss below the
    // book, a gain above it.
    for (LmcPage& p : pages) {
        bool byDocuments = false;
        p.closing = lmcClosing(hub, p.tank, day, &byDocuments);
        // No meter read yet: the day's sales are the documents' that the
        // closing took out, as no meter can tell them.
        if (byDocuments)
            p.dayLitres = documentedSales(hub, p.tank, day);
        p.available = p.openingTotal + p.receivedTotal;
        p.book = p.available - p.dayLitres;
        if (p.closing < p.book)
            p.losses = p.book - p.closing;
        else
            p.gains = p.closing - p.book;
    }

    // The work tables, as the book is read from them.
    for (const LmcPage& p : pages) {
        lmcWrite(hub, u"lmc"_s,
            u"insert into "_s + lmc
            + u" (Produto,Pagina,Data,EstoqueAbertura,TotalAbertura,VolumeRecebido,VolumeRecebidoTotal,TotalRecebido,VolumeDisponivel,"
              u"ValorVendaDia,ValorLitrosVendaDia,EstoqueEscritural,EstoqueFechamento,Perdas,Sobras,Acumulado,Observacoes,FechamentoFisico) "
              u"values ("_s
            + QStringList{db::quote(p.tank), QString::number(p.sheet), d, db::quote(p.opening), db::sqlNumber(p.openingTotal),
                          db::quote(p.received), db::quote(p.receivedLitres), db::sqlNumber(p.receivedTotal), db::sqlNumber(p.available),
                          db::sqlNumber(p.dayValue), db::sqlNumber(p.dayLitres), db::sqlNumber(p.book), db::sqlNumber(p.closing),
                          db::sqlNumber(p.losses), db::sqlNumber(p.gains), db::sqlNumber(p.monthValue), db::quote(observations), u"''"_s}
                  .join(u',')
            + u")"_s);
        for (const LmcNozzleLine& l : p.lines)
            lmcWrite(hub, u"relmov"_s, u"insert into "_s + relmov + u" (Tanque,Bomba,Material,InicioLitros,FimLitros,Afericao,Total) values ("_s
                                     + QStringList{db::quote(l.tank), db::quote(l.nozzle), db::quote(p.tank), db::sqlNumber(l.start),
                                                   db::sqlNumber(l.end), l.calibrated ? db::sqlNumber(l.calibration) : u"null"_s,
                                                   db::sqlNumber(l.total)}
                                           .join(u',')
                                     + u")"_s);
    }

    // A page per tank, in product order.
    LineForm f;
    f.title = u"LMC - Livro de Movimentação de Combustivel"_s;
    f.company = lmcCompany(hub);
    db::Query rows(&hub.ZivaraRede), nozzleRows(&hub.ZivaraRede);
    lmcRead(hub, rows, u"lmc"_s, u"select * from "_s + lmc + u" order by Produto"_s);
    for (rows.first(); !rows.eof(); rows.next()) {
        const auto n = [&rows](const char* c) { return rows.fieldByName(QLatin1String(c)).asFloat(); };
        const auto t = [&rows](const char* c) { return rows.textOf(QLatin1String(c)); };
        // The fuel with its tank: the page is the tank's.
        QString fuel;
        for (const LmcPage& p : pages)
            if (p.tank == t("Produto"))
                fuel = p.fuel;
        f.beginGroup(u"Produto:"_s, fuel.isEmpty() ? u"Tanque "_s + t("Produto") : fuel + u" - Tanque "_s + t("Produto"), true);
        f.add(lmcLine({LineForm::text(u"Pagina:"_s, 0, 20, 0, true), LineForm::text(t("Pagina"), 20, 20),
                    LineForm::text(u"Data:"_s, 60, 15, 0, true), LineForm::text(rows.fieldByName(u"Data"_s).asDate().toString(u"dd/MM/yyyy"_s), 75, 30)}));
        f.add(lmcLine({LineForm::text(u"Estoque de Abertura ( Medição Fisica no Inicio do Dia )"_s, 0, 120, 0, true),
                    LineForm::text(u"Estoque de Abertura"_s, 130, 40, 0, true), LineForm::text(t("EstoqueAbertura"), 0, 120, 4.5),
                    lmcRight(lmcGrouped(n("TotalAbertura")), 130, 40, 4.5)},
                   9));
        const QStringList received = t("VolumeRecebido").split(u'\n', Qt::SkipEmptyParts);
        const QStringList litres = t("VolumeRecebidoTotal").split(u'\n', Qt::SkipEmptyParts);
        f.add(lmcLine({LineForm::text(u"Volume Recebido no Dia ( em Litros )"_s, 0, 120, 0, true),
                    LineForm::text(u"Volume Recebido"_s, 130, 40, 0, true)}));
        for (int i = 0; i < received.size(); ++i)
            f.add(lmcLine({LineForm::text(received.at(i), 0, 120), lmcRight(litres.value(i).trimmed(), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"Total Recebido:"_s, 90, 40, 0, true), lmcRight(lmcGrouped(n("TotalRecebido")), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"Volume Disponivel:"_s, 90, 40, 0, true), lmcRight(lmcGrouped(n("VolumeDisponivel")), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"Tanque"_s, 0, 20, 0, true), LineForm::text(u"Bico"_s, 22, 15, 0, true),
                    lmcRight(u"Fechamento"_s, 40, 28, 0, true), lmcRight(u"Abertura"_s, 70, 28, 0, true), lmcRight(u"Aferições"_s, 100, 28, 0, true),
                    lmcRight(u"Vendas no Bico"_s, 130, 40, 0, true)}));
        lmcRead(hub, nozzleRows, u"relmov"_s, u"select * from "_s + relmov + u" where Material="_s + db::quote(t("Produto")) + u" order by Bomba"_s);
        for (nozzleRows.first(); !nozzleRows.eof(); nozzleRows.next()) {
            const auto v = [&nozzleRows](const char* c) { return nozzleRows.fieldByName(QLatin1String(c)).asFloat(); };
            const db::Field cal = nozzleRows.fieldByName(u"Afericao"_s);
            f.add(lmcLine({LineForm::text(nozzleRows.textOf(u"Tanque"_s), 0, 20), LineForm::text(nozzleRows.textOf(u"Bomba"_s), 22, 15),
                        lmcRight(lmcPlain(v("FimLitros")), 40, 28), lmcRight(lmcPlain(v("InicioLitros")), 70, 28),
                        lmcRight(cal.isNull() ? QString() : lmcShortest(cal.asFloat()), 100, 28), lmcRight(lmcPlain(v("Total")), 130, 40)}));
        }
        f.add(lmcLine({LineForm::text(u"Valor das Vendas ( R$ )"_s, 0, 60, 0, true), LineForm::text(u"Venda no Dia"_s, 90, 40, 0, true),
                    lmcRight(lmcGrouped(n("ValorLitrosVendaDia")), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"Valor das Vendas do Dia:"_s, 0, 45), lmcRight(lmcGrouped(n("ValorVendaDia")), 45, 35),
                    LineForm::text(u"Estoque Escritural"_s, 90, 40, 0, true), lmcRight(lmcGrouped(n("EstoqueEscritural")), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"Valor Acumulado do Mês:"_s, 0, 45), lmcRight(lmcGrouped(n("Acumulado")), 45, 35),
                    LineForm::text(u"Estoque Fechamento"_s, 90, 40, 0, true),
                    lmcRight(lmcGrouped(n("EstoqueFechamento")), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"( - ) Perdas"_s, 90, 40, 0, true), lmcRight(lmcGrouped(n("Perdas")), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"( + ) Sobras"_s, 90, 40, 0, true), lmcRight(lmcGrouped(n("Sobras")), 130, 40)}));
        f.add(lmcLine({LineForm::text(u"Para Uso do Revendedor"_s, 0, 60, 0, true), LineForm::text(u"DNC"_s, 90, 20, 0, true)}));
        f.add(lmcLine({LineForm::text(u"Observações"_s, 0, 60, 0, true), LineForm::text(u"Outros Orgãos Fiscais"_s, 90, 60, 0, true)}));
        for (const QString& o : t("Observacoes").split(u'\n'))
            if (!o.trimmed().isEmpty())
                f.add(lmcLine({LineForm::text(o, 0, 85)}));
    }
    return f.build();
}

// ------------------------------------------------------------------ LMP

namespace {

// The movements of a kind in the period given (each bound optional).
QString lmcPeriod(const QString& kind, const QDate& start, const QDate& end)
{
    QString where = u"Tipo="_s + db::quote(kind);
    if (start.isValid())
        where += u" and Data>="_s + lmcDate(start);
    if (end.isValid())
        where += u" and Data<="_s + lmcDate(end);
    return where;
}

// The book's rows from the run's table: number, "SU", date, party, litres.
std::shared_ptr<report::BandedReport> lmcLmpBook(shell::HubContext& hub, const QString& table, const QString& party, const QString& title,
                                              std::vector<report::BandField> header, const std::function<std::vector<FormLine>(double)>& footer)
{
    LineForm f;
    f.title = title;
    f.company = lmcCompany(hub);
    f.pageHeader = std::move(header);
    f.add(lmcLine({LineForm::text(u"Nota Fiscal"_s, 0, 25, 0, true), LineForm::text(u"Série"_s, 27, 10, 0, true),
                LineForm::text(u"Data"_s, 40, 22, 0, true), LineForm::text(party, 64, 90, 0, true), lmcRight(u"Quantidade"_s, 150, 30, 0, true)}));
    db::Query rows(&hub.ZivaraRede);
    double sum = 0;
    lmcRead(hub, rows, party == u"Emitente"_s ? u"lmpcompra"_s : u"lmpvenda"_s, u"select * from "_s + table + u" order by Data,Recno"_s);
    for (rows.first(); !rows.eof(); rows.next()) {
        const double litres = rows.fieldByName(u"Quantidade"_s).asFloat();
        sum += litres;
        f.add(lmcLine({LineForm::text(rows.textOf(u"NotaFiscal"_s), 0, 25), LineForm::text(u"SU"_s, 27, 10),
                    LineForm::text(rows.fieldByName(u"Data"_s).asDate().toString(u"dd/MM/yyyy"_s), 40, 22),
                    LineForm::text(rows.textOf(party == u"Emitente"_s ? u"Emitente"_s : u"Destinatario"_s), 64, 84),
                    lmcRight(lmcShortest(litres), 150, 30)}));
    }
    for (FormLine& l : footer(sum))
        f.add(std::move(l));
    return f.build();
}

} // namespace

std::shared_ptr<report::BandedReport> RelLmpCompra(shell::HubContext& hub, reports::internal::RunTables& run, const LmpCompraParams& p)
{
    const QString table = run.create(u"lmpcompra"_s);
    const QDate start = lmcTypedDate(p.start, u"a data de Início do Movimento"_s, false);
    const QDate end = lmcTypedDate(p.end, u"a data do Fim do Movimento"_s, false);
    if (table.isEmpty())
        return nullptr;
    lmcWrite(hub, u"lmpcompra"_s, u"insert into "_s + table + u" (NotaFiscal,Data,Emitente,Quantidade) select NF,Data,Cliente,TotalLitros "
                                                         u"from moviment where "_s
                             + lmcPeriod(u"2"_s, start, end) + u" order by Data,Recno"_s);
    const double opening = shell::ParseTypedAmount(p.opening), other = shell::ParseTypedAmount(p.otherEntries);
    return lmcLmpBook(hub, table, u"Emitente"_s, u"LMP Compra"_s,
                   {LineForm::text(u"OLEO DIESEL"_s, 0, 40, 0, true), LineForm::text(u"Abertura"_s, 45, 25, 0, true),
                    LineForm::text(p.opening, 70, 30), LineForm::text(u"Folha"_s, 150, 15, 0, true), LineForm::text(p.sheet, 165, 20)},
                   [&](double sum) {
                       return std::vector<FormLine>{
                           lmcLine({LineForm::text(u"Total Entradas:"_s, 100, 45, 0, true), lmcRight(lmcShortest(sum), 150, 30)}),
                           lmcLine({LineForm::text(u"Outras Entradas:"_s, 100, 45, 0, true), lmcRight(p.otherEntries, 150, 30)}),
                           lmcLine({LineForm::text(u"Estoque Disponível:"_s, 100, 45, 0, true), lmcRight(lmcShortest(opening + other + sum), 150, 30)}),
                           lmcLine({LineForm::text(u"Estoque Físico Médio:"_s, 100, 45, 0, true), lmcRight(p.averageStock, 150, 30)})};
                   });
}

std::shared_ptr<report::BandedReport> RelLmpVenda(shell::HubContext& hub, reports::internal::RunTables& run, const LmpVendaParams& p)
{
    const QString table = run.create(u"lmpvenda"_s);
    const QDate start = lmcTypedDate(p.start, u"a data de Início do Movimento"_s, false);
    const QDate end = lmcTypedDate(p.end, u"a data do Fim do Movimento"_s, false);
    if (table.isEmpty())
        return nullptr;
    lmcWrite(hub, u"lmpvenda"_s, u"insert into "_s + table + u" (NotaFiscal,Data,Destinatario,Quantidade) select NF,Data,Cliente,TotalLitros "
                                                         u"from moviment where "_s
                             + lmcPeriod(u"1"_s, start, end) + u" order by Data,Recno"_s);
    const double other = shell::ParseTypedAmount(p.otherExits);
    return lmcLmpBook(hub, table, u"Destinatario"_s, u"LMP Venda"_s,
                   {LineForm::text(u"OLEO DIESEL"_s, 0, 40, 0, true), LineForm::text(u"Folha"_s, 150, 15, 0, true),
                    LineForm::text(p.sheet, 165, 20)},
                   [&](double sum) {
                       std::vector<FormLine> lines{
                           lmcLine({LineForm::text(u"Total Saídas:"_s, 100, 45, 0, true), lmcRight(lmcShortest(sum), 150, 30)}),
                           lmcLine({LineForm::text(u"Outras Saídas:"_s, 100, 45, 0, true), lmcRight(p.otherExits, 150, 30)}),
                           lmcLine({LineForm::text(u"Total das Saídas:"_s, 100, 45, 0, true), lmcRight(lmcShortest(other + sum), 150, 30)}),
                           lmcLine({LineForm::text(u"Observações"_s, 0, 60, 0, true)})};
                       for (const QString& o : p.observations.split(u'\n'))
                           if (!o.trimmed().isEmpty())
                               lines.push_back(lmcLine({LineForm::text(o, 0, 180)}));
                       return lines;
                   });
}

// ------------------------------------------------------------------ fuel sales report

std::shared_ptr<report::BandedReport> RelVendaCombustivel(shell::HubContext& hub, reports::internal::RunTables& run,
                                                          const QString& start, const QString& end)
{
    const QDate from = lmcTypedDate(start, u"a data de Início do Movimento"_s, false);
    const QDate to = lmcTypedDate(end, u"a data do Fim do Movimento"_s, false);
    const QString relmov = run.create(u"relmov"_s), fpagar = run.create(u"fpagar"_s);
    if (relmov.isEmpty() || fpagar.isEmpty())
        return nullptr;
    QString subtitle;
    if (from.isValid())
        subtitle += u" (Data>="_s + start.trimmed() + u")"_s;
    if (to.isValid())
        subtitle += u" (Data<="_s + end.trimmed() + u")"_s;
    // Each nozzle from the lowest start reading to the highest end reading
    // of its sales in the period (a sale broken down into lines by its
    // lines, on their nozzles; a sale without readings spans nothing).
    db::Query q(&hub.ZivaraRede);
    lmcRead(hub, q, u"moviment"_s,
                u"select trim(Bomba) b,coalesce(min(InicioLitros),0),coalesce(max(FimLitros),0) from "_s + nozzleSales() + u" s where "_s
                    + lmcPeriod(u"1"_s, from, to) + u" group by b"_s);
    for (q.first(); !q.eof(); q.next()) {
        const double a = q.field(1).asFloat(), b = q.field(2).asFloat();
        lmcWrite(hub, u"relmov"_s, u"insert into "_s + relmov + u" (Bomba,InicioLitros,FimLitros,Total) values ("_s
                                 + db::quote(q.field(0).asString()) + u","_s + db::sqlNumber(a) + u","_s + db::sqlNumber(b) + u","_s
                                 + db::sqlNumber(b - a) + u")"_s);
    }
    // The period's ledger rows of every kind, per payment form.
    QStringList ledger;
    if (from.isValid())
        ledger << u"DataDocumento>="_s + lmcDate(from);
    if (to.isValid())
        ledger << u"DataDocumento<="_s + lmcDate(to);
    lmcWrite(hub, u"fpagar"_s, u"insert into "_s + fpagar + u" (FormaPagamento,Entrada) select coalesce(FormaPagamento,''),sum(ValorPrevisto) "
                                                          u"from recpag"_s
                             + (ledger.isEmpty() ? QString() : u" where "_s + ledger.join(u" and "_s))
                             + u" group by coalesce(FormaPagamento,'') order by 1"_s);
    bool ok = false;
    int places = shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt(&ok);
    places = ok ? places : 2;

    LineForm f;
    f.title = u"Relatório de Venda de Combustível"_s;
    f.subtitle = subtitle;
    f.company = lmcCompany(hub);
    f.add(lmcLine({LineForm::text(u"Bomba"_s, 0, 20, 0, true), lmcRight(u"Abertura"_s, 25, 35, 0, true), lmcRight(u"Fechamento"_s, 65, 35, 0, true),
                lmcRight(u"Total em Litros"_s, 105, 35, 0, true)}));
    double litres = 0;
    lmcRead(hub, q, u"relmov"_s, u"select * from "_s + relmov + u" order by Bomba"_s);
    for (q.first(); !q.eof(); q.next()) {
        const auto v = [&q](const char* c) { return q.fieldByName(QLatin1String(c)).asFloat(); };
        litres += v("Total");
        f.add(lmcLine({LineForm::text(q.textOf(u"Bomba"_s), 0, 20), lmcRight(lmcPlain(v("InicioLitros")), 25, 35),
                    lmcRight(lmcPlain(v("FimLitros")), 65, 35), lmcRight(lmcPlain(v("Total")), 105, 35)}));
    }
    f.add(lmcLine({LineForm::text(u"Total Litros:"_s, 65, 35, 0, true), lmcRight(lmcPlain(litres), 105, 35)}));
    QString box;
    lmcRead(hub, q, u"fpagar"_s, u"select FormaPagamento,Entrada from "_s + fpagar + u" order by FormaPagamento"_s);
    for (q.first(); !q.eof(); q.next())
        if (!q.field(1).isNull())
            box += u"( "_s + q.field(0).asString().trimmed() + u": R$ "_s + brazil().toString(q.field(1).asFloat(), 'f', places)
                   + u" ) "_s;
    f.add(lmcLine({LineForm::text(u"Formas de Pagamento:"_s, 0, 45, 0, true)}));
    f.add(lmcLine({LineForm::text(box, 0, 180)}, 9));
    return f.build();
}

} // namespace fuel::internal
