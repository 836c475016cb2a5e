// The record-60 capture: the day totals of the fiscal printer's reduction
// into one row of sint60a per movement date, printer and company.
#include "fiscal/sintegra60.h"
#include "fiscal/fiscal_api.h"
#include "fiscal/uranotermica.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace internal {

// Takes one day's totals from the connected fiscal printer and keeps them as one table row. For
// the Daruma, Elgin and Bematech families the driver writes text reports, which analyticLine and
// masterLine turn line by line into a CaptureRow of column names and values; the Urano FIT is
// asked value by value instead. saveRow writes the row, first with what is known early and again
// when it is complete, and the recno it returns ties these saves to the same record.
// CapturaSintegra60 runs the steps in order and throws when one fails; Sintegra60Click shows the
// outcome to the user.
Family familyOf(const QString& model)
{
    if (model == u"Daruma FS345"_s || model == u"Daruma FS600"_s)
        return Family::Daruma;
    if (model == u"Elgin FIT"_s)
        return Family::Elgin;
    if (model.contains(u"Bematech"_s))
        return Family::Bematech;
    return Family::None;
}

// Characters `from` to `to` (1-based) of a line, trimmed.
QString columns(const QString& line, int from, int to = 127) { return line.mid(from - 1, to - from + 1).trimmed(); }

// A number as the reports write it: only digits, "." and "," kept; with
// `dots` every point goes before it is read.
double reportNumber(QString text, bool dots = false)
{
    QString kept;
    for (QChar c : text)
        if (c.isDigit() || c == u'.' || c == u',')
            kept += c;
    // With dots set, "1.234,56" is read from "1234,56", the points being thousands separators.
    // Without it the points are left for ParseFloatText to deal with.
    if (dots)
        kept.remove(u'.');
    return shell::ParseFloatText(kept);
}

// Called for each line of the analytic report, with the row carried from one call to the next. The
// tests are independent and not a chain, so the order of the lines does not matter for finding a
// label. A label is looked for anywhere in the line, while its value is taken from column 28 on.
void analyticLine(Family family, const QString& line, const QString& workingDate, CaptureRow& row)
{
    const QString value = columns(line, 28);
    const double number = reportNumber(value);
    const bool elgin = family == Family::Elgin;
    const bool daruma = family == Family::Daruma;
    // Elgin writes its labels without accents and the other families with them, so each label has
    // two spellings.
    if (line.contains(elgin ? u"Data de emissao"_s : u"Data de emissão"_s)) {
        QString date = value;
        // A Daruma date whose day reads as 0, as in 00/00/0000, is no date, and the working date
        // takes its place.
        if (daruma && shell::ParseIntegerText(value.left(2)) == 0)
            date = workingDate;
        row[u"Emissao"_s] = date;
    }
    // The one serial fills both columns. NumeroSerie is also part of what finds the day's row
    // again, so it must be set before the row is saved.
    if (line.contains(elgin ? u"Numero de serie"_s : u"Número de série"_s)) {
        row[u"NumeroSerie"_s] = value;
        row[u"NumeroFabricacao"_s] = value;
    }
    if (line.contains(u"Descontos"_s))
        row[u"ImpDesconto"_s] = number;
    if (elgin) {
        // Every ICMS and ISS cancellation line adds to the one total.
        if (line.contains(u"Cancelamentos ICMS"_s) || line.contains(u"Cancelamentos ISS"_s))
            row[u"ImpCancelamento"_s] = row.value(u"ImpCancelamento"_s).toDouble() + number;
    } else if (line.contains(u"Cancelamentos"_s)) {
        row[u"ImpCancelamento"_s] = number;
    }
    const QString exempt = elgin ? u"I"_s : daruma ? u"I...."_s : u"Isenção de ICMS"_s;
    if (line.contains(exempt))
        row[u"ImpIsento"_s] = number;
    if (line.contains(daruma ? u"F...."_s : u"F"_s))
        row[u"ImpSubs"_s] = number;
    if (line.contains(daruma ? u"N...."_s : u"N"_s))
        row[u"ImpNaoIncidente"_s] = number;
    // Rates are found by their four digits, in hundredths of a percent: a line with "1800" fills
    // Imp18. A rate not listed here gets no column.
    static const std::pair<const char*, const char*> rates[] = {
        {"0500", "Imp5"},  {"0700", "Imp7"},  {"1200", "Imp12"}, {"1300", "Imp13"}, {"1700", "Imp17"},
        {"1800", "Imp18"}, {"1900", "Imp19"}, {"2500", "Imp25"}, {"2700", "Imp27"}};
    for (const auto& [label, column] : rates)
        if (line.contains(QLatin1String(label)))
            row[QLatin1String(column)] = number;
    if (line.contains(u"ISS"_s))
        row[u"ImpISS"_s] = number;
}

// Works as analyticLine does, on the master report: gross sale, grand total and counters. It adds
// to the same row, so both reports end up in one record.
void masterLine(Family family, const QString& line, CaptureRow& row)
{
    const QString value = columns(line, 28);
    const QString upper = line.toUpper();
    const bool elgin = family == Family::Elgin;
    const bool daruma = family == Family::Daruma;
    if (line.contains(u"Totalizador geral"_s))
        row[u"TotalizadorGeral"_s] = reportNumber(value, true);
    // Daruma prints this amount in columns 40 to 59, the others from column 28 on with points
    // between the thousands.
    if (line.contains(u"Venda Bruta"_s))
        row[u"VendaBruta"_s] = daruma ? shell::ParseFloatText(columns(line, 40, 59)) : reportNumber(value, true);
    // The counter stays a text without its points, "1.234" becoming "1234".
    if (line.contains(elgin ? u"Contador de reducoes"_s : u"Contador de reduções"_s))
        row[u"ContadorZ"_s] = QString(value).remove(u'.');
    const QString restart = family == Family::Bematech ? u"Reinicio de Operação"_s : u"Reinicio de Operacao"_s;
    if (line.contains(restart))
        row[u"ContadorReinicio"_s] = value;
    // Elgin's label is matched as written, that of the others in any case. Daruma has the number
    // further right, in columns 45 to 59, and the final coupon below follows the same rule.
    if (elgin ? line.contains(u"COO Inicial"_s) : upper.contains(u"COO INICIAL"_s))
        row[u"PrimeiroCupom"_s] = daruma ? columns(line, 45, 59) : value;
    if (elgin ? line.contains(u"COO Final"_s) : upper.contains(u"COO FINAL"_s))
        row[u"UltimoCupom"_s] = daruma ? columns(line, 45, 59) : value;
    // Four digits are cut to the last three, "0001" giving "001"; any other length is kept as it
    // is.
    if (elgin && line.contains(u"Número do equipamento"_s))
        row[u"NumeroSequencial"_s] = value.size() == 4 ? value.mid(1, 3) : value;
    // Accents and case are taken off the line first, so the label is found in either spelling.
    if (family == Family::Bematech
        && shell::RemoveAccents(line).toUpper().contains(u"NUMERO DO EQUIPAMENTO"_s))
        row[u"NumeroSequencial"_s] = columns(line, 50, 149);
}

namespace {

// A report that is not there gives no lines. The row then lacks its serial and date, which the
// check before the final save catches.
QStringList reportLines(const QString& path)
{
    return QFile::exists(path) ? os::readLines(path) : QStringList{};
}

// "dd/mm/yyyy" (or "dd/mm/yy") as an SQL date literal; NULL when no date.
QString sqlDateOf(const QString& text)
{
    // The four-digit year is tried first. Two digits are read into the 1900s and those before 50
    // moved on a century: 31/01/02 is first 1902, then 2002, while 31/01/98 stays 1998.
    QDate d = QDate::fromString(text.trimmed(), u"dd/MM/yyyy"_s);
    if (!d.isValid()) {
        d = QDate::fromString(text.trimmed(), u"dd/MM/yy"_s);
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    return d.isValid() ? db::sqlDate(d) : u"NULL"_s;
}

const QStringList kDateColumns{u"Emissao"_s, u"dataMovimento"_s};

// The column's name decides for dates and the value's type for numbers; the rest is quoted text. A
// date column without a readable date gives a bare NULL. A new date column must be added to
// kDateColumns, or its text would go in unconverted.
QString literal(const QString& column, const QVariant& v)
{
    if (kDateColumns.contains(column))
        return sqlDateOf(v.toString());
    if (v.typeId() == QMetaType::Double)
        return db::sqlNumber(v.toDouble());
    return db::quote(v.toString());
}

// The row already captured for the row's movement date, printer serial and
// company (0 when none): each till's printer and each company keep their own
// day. Throws db::Error.
int rowOfTheDay(shell::HubContext& hub, const QString& table, const CaptureRow& row)
{
    // coalesce makes a null in the table equal to a blank in the row, so a company left unset
    // finds its own row again instead of adding a new one at each capture.
    auto same = [&](const QString& column) {
        return u"coalesce("_s + column + u",'')="_s + db::quote(row.value(column).toString());
    };
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select recno from "_s + table + u" where datamovimento="_s
                                         + sqlDateOf(row.value(u"dataMovimento"_s).toString()) + u" and "_s
                                         + same(u"NumeroSerie"_s) + u" and "_s + same(u"Empresa"_s)
                                         + u" order by recno limit 1"_s,
                                     false))
        throw db::Error(hub.ZivaraRede.lastErrorText().toStdString());
    // The query is ordered by recno, so the oldest row is taken if the table holds the day more
    // than once.
    return q.isEmpty() ? 0 : int(q.field(0).asInteger());
}

// Writes the row: the day's row of its printer and company updated (looked
// up when `recno` is 0), else inserted. Throws db::Error.
int saveRow(shell::HubContext& hub, const QString& table, int recno, const CaptureRow& row)
{
    // A known recno skips the search. That matters when the movement date has changed between two
    // saves, as the search would then miss the row already written.
    if (recno <= 0)
        recno = rowOfTheDay(hub, table, row);
    QStringList names, values, sets;
    // One walk fills the three lists, so names and values stay in step. Only columns present in
    // the row are written; on an update the others keep what they hold.
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        values << literal(it.key(), it.value());
        sets << it.key() + u"="_s + literal(it.key(), it.value());
    }
    if (recno > 0) {
        const QString sql = u"update "_s + table + u" set "_s + sets.join(u',') + u" where recno="_s
                            + QString::number(recno);
        if (!hub.ZivaraRede.execute(sql).ok)
            throw db::Error(hub.ZivaraRede.lastErrorText().toStdString());
        return recno;
    }
    const QString sql = u"insert into "_s + table + u" ("_s + names.join(u',') + u") values ("_s + values.join(u',')
                        + u")"_s;
    const db::ExecResult r = hub.ZivaraRede.execute(sql);
    if (!r.ok)
        throw db::Error(hub.ZivaraRede.lastErrorText().toStdString());
    // The new record's number goes back to the caller, whose next save then updates this row and
    // does not insert a second one.
    return int(r.insertId);
}

// Whether the day's row names its printer and its day: the serial the
// printer told, and the date of its reduction or of the movement.
bool reported(const CaptureRow& row)
{
    // Uses the same reading of dates as the save, so a date accepted here is not written as NULL.
    auto dated = [&](const QString& column) { return sqlDateOf(row.value(column).toString()) != u"NULL"_s; };
    return !row.value(u"NumeroSerie"_s).toString().trimmed().isEmpty()
           && (dated(u"Emissao"_s) || dated(u"dataMovimento"_s));
}

// The report the printer's library just wrote ("c:\retorno.txt") kept as
// `target`. A report not written, or not kept, stops the capture before any
// day is saved: an empty report would pass for a day of no sales.
void copyReport(shell::HubContext& hub, const QString& target, const QString& report)
{
    // The printer's library uses a fixed Windows path; mapWindowsPath gives the place where this
    // system keeps it.
    const QString answer = os::mapWindowsPath(u"c:\\retorno.txt"_s);
    const QString redo = u": nada foi gravado. Verifique se a Impressora Fiscal está ligada e com papel e se a pasta "_s
                         u"pode ser gravada, e tecle \"Gerar 60A\" nas Funções Fiscais de novo !!!"_s;
    if (!QFileInfo(answer).isFile())
        throw std::runtime_error((u"A Impressora Fiscal não gravou o "_s + report + u" no arquivo ["_s
                                  + QDir::toNativeSeparators(answer) + u"]"_s + redo)
                                     .toStdString());
    // The copy's own answer is not enough here: the target must also exist as a file before the
    // capture goes on.
    if (!hub.printers().CopyFileReporting(answer, target) || !QFileInfo(target).isFile())
        throw std::runtime_error((u"O "_s + report + u" da Impressora Fiscal não pôde ser guardado em ["_s
                                  + QDir::toNativeSeparators(target) + u"]"_s + redo)
                                     .toStdString());
}

// Works in two halves around the printed reduction. The open day's totals are read and saved
// first, then the reduction is printed and the values that belong to it are read and saved. recno
// is passed by reference so that the second half, and the caller's last save, update the first
// half's row.
void uranoFit(shell::HubContext& hub, FiscalSession& session, const QString& table, int& recno, CaptureRow& row)
{
    std::unique_ptr<TUranoTermicaImp> own;
    auto* running = dynamic_cast<TUranoTermicaImp*>(session.driver());
    // The session's driver is used when it is already of this kind. Otherwise one is made for this
    // call, and own keeps it alive until the function returns.
    if (!running) {
        own = std::make_unique<TUranoTermicaImp>(hub, session.state, session.front());
        running = own.get();
    }
    TUranoTermicaImp& urano = *running;
    urano.StartDriver(session.state.PortaFiscalNome);
    QString r, v;
    // Read once, before the reduction is printed, and used from then on: for the ISS total, the
    // rates, the date and time, and as the saved ContadorZ.
    urano.ReadReductionCounter(r);
    auto number = [](const QString& text) { return shell::ParseFloatText(text); };
    urano.ReadDayGrossSales(v);
    row[u"VendaBruta"_s] = number(v);
    urano.ReadDayDiscounts(v);
    row[u"ImpDesconto"_s] = number(v);
    urano.ReadSerialNumber(v);
    row[u"NumeroSerie"_s] = v.trimmed();
    urano.ReadDayTaxSubstitution(v);
    row[u"ImpSubs"_s] = number(v);
    urano.ReadDayTaxExempt(v);
    row[u"ImpIsento"_s] = number(v);
    urano.ReadDayNonTaxed(v);
    row[u"ImpNaoIncidente"_s] = number(v);
    urano.ReadIssTotalOfReduction(r, v);
    row[u"ImpISS"_s] = number(v);
    row[u"TotalizadorGeral"_s] = urano.ReadGrandTotal();
    urano.ReadCouponCounter(v);
    row[u"UltimoCupom"_s] = v.trimmed();
    urano.ReadFirstCouponOfDay(v);
    row[u"PrimeiroCupom"_s] = v.trimmed();
    // Saved before printing, so the totals already read are on record if the reduction fails.
    recno = saveRow(hub, table, recno, row);

    // The capture prints the reduction; the printer needs its time. A
    // reduction refused (its reason shown) leaves the day as read before it.
    if (!urano.PrintZReduction())
        throw std::runtime_error("A Redução Z não foi emitida: os totais da redução não foram capturados. Resolva o "
                                 "motivo informado pela Impressora Fiscal e tecle \"Gerar 60A\" nas Funções Fiscais de "
                                 "novo !!!");
    ui::pause(50000);
    // From here on the values describe the reduction just printed, so these reads must stay behind
    // the pause.
    row[u"ImpCancelamento"_s] = number(urano.ReadLastReductionData());
    static const std::pair<const char*, const char*> rates[] = {
        {"05,00", "Imp5"},  {"07,00", "Imp7"},  {"12,00", "Imp12"}, {"13,00", "Imp13"}, {"17,00", "Imp17"},
        {"18,00", "Imp18"}, {"19,00", "Imp19"}, {"25,00", "Imp25"}, {"27,00", "Imp27"}};
    // The printer is asked with the rate written as "18,00", unlike the "1800" looked for in the
    // reports. The columns are the same nine, so both ways of capture fill the same fields.
    for (const auto& [rate, column] : rates) {
        urano.ReadRateTotalOfReduction(r, QLatin1String(rate), v);
        row[QLatin1String(column)] = number(v);
    }
    urano.ReadRestartCounter(v);
    row[u"ContadorReinicio"_s] = v.trimmed();
    // A date the printer does not give leaves the movement's day as it was.
    urano.ReadReductionDate(r, v);
    row[u"Emissao"_s] = v.trimmed();
    // The row may move to another movement date here. The save below still reaches the right
    // record, because it goes by recno and not by date.
    if (!v.trimmed().isEmpty())
        row[u"dataMovimento"_s] = v.trimmed();
    urano.ReadReductionTime(r, v);
    row[u"EmissaoHora"_s] = v.trimmed();
    row[u"ContadorZ"_s] = r;
    recno = saveRow(hub, table, recno, row);
}

} // namespace
} // namespace internal

// Throws on failure and returns only true. The status panel is cleared just on the normal way out,
// so a caller that catches must clear it, as Sintegra60Click does.
bool CapturaSintegra60(shell::HubContext& hub, const QString& table)
{
    using namespace internal;
    // The name is joined into the SQL without quotes, so an empty one or one that does not start
    // with a letter is refused before the printer is touched.
    if (table.isEmpty() || !table.at(0).isLetter())
        throw db::Error("sint60a: no table");
    hub.panels().ShowStatusPanel(u"Capturando Informações da Impressora Fiscal"_s);
    const QString analytic = hub.inProgramFolder(u"txt/analitico.txt"_s);
    const QString master = hub.inProgramFolder(u"txt/mestre.txt"_s);
    const QString summary = hub.inProgramFolder(u"txt/resumo.txt"_s);
    // Reports kept from an earlier capture are removed first, so that old totals cannot be read as
    // those of this day.
    for (const QString& f : {analytic, master, summary})
        QFile::remove(f);

    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
    const Family family = familyOf(model);
    // Both pointers may be null. Without a driver no report is asked for, the row stays without a
    // serial, and the check before the final save ends the capture.
    FiscalSession* session = currentSession();
    FiscalDriver* driver = session ? session->driver() : nullptr;
    if (family != Family::None && driver) {
        // Each report is the printer's answer file of its own call.
        const QString answer = os::mapWindowsPath(u"c:\\retorno.txt"_s);
        // All three reports arrive in the same file. Deleting it before each call lets copyReport
        // tell a fresh answer from the one before.
        QFile::remove(answer);
        driver->type60AnalyticReport();
        copyReport(hub, analytic, u"Relatório Tipo 60 Analítico"_s);
        QFile::remove(answer);
        driver->type60MasterReport();
        copyReport(hub, master, u"Relatório Tipo 60 Mestre"_s);
        QFile::remove(answer);
        driver->dailySummary();
        copyReport(hub, summary, u"Mapa Resumo"_s);
    }

    // The movement date: the printer's (Daruma), the day of the reduction
    // its analytic report gives (the other families with reports), else the
    // working date. A second capture of the day on the same printer and
    // company updates its row (see saveRow).
    const QString workingDate = shell::cfg::text(hub.settings, shell::cfg::DataDisplay);
    QString movement = workingDate;
    if (family == Family::Daruma && driver) {
        const QString answer = driver->informationItem(u"140"_s, u"1164"_s).trimmed();
        // The first eight characters are the day without separators: "31012002" becomes
        // 31/01/2002. An answer that is no date leaves the working date in place.
        const QDate d = QDate::fromString(answer.left(8), u"ddMMyyyy"_s);
        if (d.isValid())
            movement = d.toString(u"dd/MM/yyyy"_s);
    }
    // 0 means that no record is known yet, which makes saveRow look for the day's row before it
    // inserts one.
    int recno = 0;
    CaptureRow row;
    row[u"Empresa"_s] = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    row[u"dataMovimento"_s] = movement;
    if (family != Family::None) {
        for (const QString& line : reportLines(analytic))
            analyticLine(family, line, workingDate, row);
        // A reduction made the next morning for the day before is that day's.
        if (family != Family::Daruma && sqlDateOf(row.value(u"Emissao"_s).toString()) != u"NULL"_s)
            row[u"dataMovimento"_s] = row.value(u"Emissao"_s);
        // A first save with the totals of the analytic report, made only if serial and date are
        // known. It comes after the movement date is settled, since that date is part of the
        // search for an existing row.
        if (reported(row))
            recno = saveRow(hub, table, recno, row);
        for (const QString& line : reportLines(master))
            masterLine(family, line, row);
    }
    if (family == Family::Daruma && driver) {
        auto item = [&](const char* index, const char* size) {
            return driver->informationItem(QLatin1String(index), QLatin1String(size)).trimmed();
        };
        row[u"Numero_Usuario"_s] = item("94", "2");
        // The answer holds date and time run together, and the time starts at offset 8:
        // "31012002143000" gives "14:30". The seconds are left out.
        const QString hour = item("73", "14");
        row[u"EmissaoHora"_s] = hour.mid(8, 2) + u":"_s + hour.mid(10, 2);
        row[u"NumeroSequencial"_s] = LeInformacaoFiscal(hub, u"numerosequencialecf"_s);
        row[u"desc_issqn"_s] = item("109", "1");
        // The letter is the 21st character; a shorter answer gives a blank and not some other
        // character.
        const QString extra = item("78", "21");
        row[u"mf_adicional"_s] = extra.size() >= 21 ? extra.mid(20, 1) : QString();
        row[u"Modelo_Ecf"_s] = item("81", "20");
    }
    // This model belongs to no report family, so the steps above have left only the company and
    // the working date in the row.
    if (model == u"Urano FIT"_s && session)
        uranoFit(hub, *session, table, recno, row);
    // A day of no printer nor date would pass for a day of no sales.
    if (!reported(row))
        throw std::runtime_error("A Impressora Fiscal não informou o Número de Série ou a Data da Redução Z: nada "
                                 "foi gravado, verifique a impressora e capture de novo !!!");
    // The complete row, written over the earlier save when there was one. With recno still 0 the
    // day is searched for, so capturing again updates the row.
    saveRow(hub, table, recno, row);
    hub.panels().ShowStatusPanel(QString());
    return true;
}

// Returns false after showing the reason, true after the success message. Nothing is retried here;
// the user starts the capture again.
bool Sintegra60Click(shell::HubContext& hub)
{
    try {
        CapturaSintegra60(hub, u"sint60a"_s);
    } catch (const std::exception& e) {
        // The exception left the capture before it could clear its status text, so that is done
        // here, ahead of the message box.
        hub.panels().ShowStatusPanel(QString());
        // The exceptions' texts were made with toStdString or from UTF-8 literals, so they are
        // read back as UTF-8 to keep their accents.
        ui::ShowMessageBox(QString::fromUtf8(e.what()), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)
                           + u", Captura de Dados da Impressora Fiscal Realizado com Sucesso, Tecle Enter !!!"_s,
                       u"Sucesso !!!"_s, u"OK"_s, 0, ui::clGreen);
    return true;
}

} // namespace fiscal
