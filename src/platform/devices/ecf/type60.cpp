/*
 * Builds the record-60 reports as lines of a label and a value, from the printer's state, which it
 * only reads. dayOf first settles which day is reported and gathers its figures; analytic, master
 * and the short summary then set them out, the first two in the layout of the printer's model.
 * type60Day hands out figures from the same dayOf, so they agree with the report. Labels differ
 * between layouts even in their accents, so a change to one must not be copied blindly to the
 * others.
 */
#include "platform/devices/ecf/type60.h"
#include "platform/devices/ecf/engine.h"
#include "platform/devices/ecf/fifamily.h"
#include <QMap>

namespace ecf {

namespace {

enum class Layout { Bematech, Elgin, Daruma };

// Daruma is known by the start of the name, Elgin only by the exact name; any other model gets the
// Bematech layout.
Layout layoutOf(const QString& model)
{
    if (model.startsWith(QLatin1String("Daruma")))
        return Layout::Daruma;
    if (model == QLatin1String("Elgin FIT"))
        return Layout::Elgin;
    return Layout::Bematech;
}

// The label, then the value from character `column` (1-based).
QString at(const QString& label, const QString& value, int column = 28)
{
    // For column 28 the label is padded to 27 characters. Padding never cuts, so a longer label
    // would push its value to the right.
    return label.leftJustified(column - 1, QLatin1Char(' ')) + value;
}

QString six(int n) { return QString::number(n).rightJustified(6, QLatin1Char('0')); }

// Sums are in cents, but `registers` holds amounts in currency units, which analytic multiplies by
// 100.
struct Day {
    QString date;
    qint64 gross = 0, discounts = 0, cancellations = 0, gt = 0;
    int crz = 0, cro = 0, firstCoo = 1, lastCoo = 0;
    QJsonObject registers;
};

Day dayOf(const PrinterState& s)
{
    Day d;
    const size_t n = s.reductions.size();
    if (n > 0) {
        const Reduction& z = s.reductions.back();
        // The values fill Day by position, and neighbours share a type, so reordering its fields
        // would mix up figures without a compile error. The first coupon follows the last one of
        // the reduction before: reductions ending at 40 and 75 give 41 to 75 for the second. A
        // single reduction starts at 1.
        d = {z.date.toString(QStringLiteral("dd/MM/yyyy")), z.gross, z.discounts, z.cancellations, z.gt,
             z.crz, z.cro, n > 1 ? s.reductions[n - 2].coo + 1 : 1, z.coo, z.registers};
    } else {
        // No reduction has been made, so the counting starts at coupon 1; a day without a valid
        // date takes today's.
        const QDate day = s.dayDate.isValid() ? s.dayDate : QDate::currentDate();
        d = {day.toString(QStringLiteral("dd/MM/yyyy")), s.dayGross, s.dayDiscounts, s.dayCancellations, s.gt,
             s.crz, s.cro, 1, s.coo, s.dayRegisters};
    }
    return d;
}

QStringList analytic(const PrinterState& s, Layout layout)
{
    const Day d = dayOf(s);
    qint64 exempt = 0, substituted = 0, nonTaxed = 0, iss = 0;
    QMap<QString, qint64> byRate;
    for (auto it = d.registers.begin(); it != d.registers.end(); ++it) {
        // Rounded, not cut: 0.29 times 100 is slightly under 29 in floating point, and cutting
        // would lose a cent.
        const qint64 cents = qRound64(it.value().toDouble() * 100.0);
        const QString reg = it.key();
        if (reg.endsWith(QLatin1Char('F')))
            substituted += cents;
        else if (reg.endsWith(QLatin1Char('I')))
            exempt += cents;
        else if (reg.endsWith(QLatin1Char('N')))
            nonTaxed += cents;
        else
            for (const Rate& r : s.rates)
                if (r.reg == reg) {
                    // Rates marked iss share one sum whatever their percentage; the others are
                    // summed by rate, so registers with the same rate add up.
                    if (r.iss)
                        iss += cents;
                    else
                        byRate[r.rate] += cents;
                }
    }
    const auto money = [](qint64 cents) { return Engine::money(cents); };
    QStringList lines;
    // The one-letter labels match any line holding that capital: those lines
    // come last, each after the lines it would match.
    switch (layout) {
    case Layout::Elgin:
        lines << at(QStringLiteral("Data de emissao"), d.date) << at(QStringLiteral("Numero de serie"), s.serial)
              << at(QStringLiteral("Descontos"), money(d.discounts))
              << at(QStringLiteral("Cancelamentos ICMS"), money(d.cancellations))
              << at(QStringLiteral("Cancelamentos ISS"), money(0)) << at(QStringLiteral("ISS"), money(iss));
        break;
    case Layout::Daruma:
        lines << at(QStringLiteral("Data de emissão"), d.date) << at(QStringLiteral("Número de série"), s.serial)
              << at(QStringLiteral("Descontos"), money(d.discounts))
              << at(QStringLiteral("Cancelamentos"), money(d.cancellations)) << at(QStringLiteral("ISS"), money(iss));
        break;
    case Layout::Bematech:
        lines << at(QStringLiteral("Data de emissão"), d.date) << at(QStringLiteral("Número de série"), s.serial)
              << at(QStringLiteral("Descontos"), money(d.discounts))
              << at(QStringLiteral("Cancelamentos"), money(d.cancellations)) << at(QStringLiteral("ISS"), money(iss))
              << at(QStringLiteral("Isenção de ICMS"), money(exempt));
        break;
    }
    // All of these lines are written on every report; a rate without sales shows zero. The keys
    // must have the same four-digit form as the rate text of the state.
    for (const char* rate : {"0500", "0700", "1200", "1300", "1700", "1800", "1900", "2500", "2700"})
        lines << at(QStringLiteral("aliquota ") + QLatin1String(rate), money(byRate.value(QLatin1String(rate))));
    const QString dots = layout == Layout::Daruma ? QStringLiteral("....") : QString();
    // The Bematech layout has already given the exempt total under its long label, so the
    // one-letter line is left out there.
    if (layout != Layout::Bematech)
        lines << at(QStringLiteral("I") + dots, money(exempt));
    lines << at(QStringLiteral("F") + dots, money(substituted)) << at(QStringLiteral("N") + dots, money(nonTaxed));
    return lines;
}

QStringList master(const PrinterState& s, Layout layout)
{
    const Day d = dayOf(s);
    const QString crz = QString::number(d.crz).rightJustified(4, QLatin1Char('0'));
    const QString cro = QString::number(d.cro).rightJustified(4, QLatin1Char('0'));
    // Padded, then cut from the left to exactly four characters: "12" gives "0012" and "123456"
    // gives "3456".
    const QString equipment = s.userNumber.trimmed().rightJustified(4, QLatin1Char('0')).right(4);
    QStringList lines{at(QStringLiteral("Totalizador geral"), Engine::money(d.gt))};
    switch (layout) {
    case Layout::Elgin:
        lines << at(QStringLiteral("Venda Bruta"), Engine::money(d.gross))
              << at(QStringLiteral("Contador de reducoes"), crz) << at(QStringLiteral("Reinicio de Operacao"), cro)
              << at(QStringLiteral("COO Inicial"), six(d.firstCoo)) << at(QStringLiteral("COO Final"), six(d.lastCoo))
              << at(QStringLiteral("Número do equipamento"), equipment);
        break;
    case Layout::Daruma:
        // Here the gross sales start at character 40 and the coupon numbers at 45, and no
        // equipment number is written.
        lines << at(QStringLiteral("Venda Bruta"), Engine::money(d.gross), 40)
              << at(QStringLiteral("Contador de reduções"), crz) << at(QStringLiteral("Reinicio de Operacao"), cro)
              << at(QStringLiteral("COO Inicial"), six(d.firstCoo), 45)
              << at(QStringLiteral("COO Final"), six(d.lastCoo), 45);
        break;
    case Layout::Bematech:
        // The equipment number keeps only its last three characters, "0012" giving "012", and
        // starts at character 50.
        lines << at(QStringLiteral("Venda Bruta"), Engine::money(d.gross))
              << at(QStringLiteral("Contador de reduções"), crz) << at(QStringLiteral("Reinicio de Operação"), cro)
              << at(QStringLiteral("COO Inicial"), six(d.firstCoo)) << at(QStringLiteral("COO Final"), six(d.lastCoo))
              << at(QStringLiteral("Número do equipamento"), equipment.right(3), 50);
        break;
    }
    return lines;
}

} // namespace

Type60Day type60Day(const PrinterState& state)
{
    const Day d = dayOf(state);
    return {d.gross, d.registers};
}

QStringList type60Report(const PrinterState& state, const QString& kind)
{
    const Layout layout = layoutOf(state.model);
    if (kind == QLatin1String("analitico"))
        return analytic(state, layout);
    if (kind == QLatin1String("mestre"))
        return master(state, layout);
    // Any other kind falls through to the summary, which is the same for every model.
    const Day d = dayOf(state);
    return {at(QStringLiteral("Mapa resumo"), d.date), at(QStringLiteral("Venda Bruta"), Engine::money(d.gross)),
            at(QStringLiteral("Totalizador geral"), Engine::money(d.gt))};
}

QString type60Kind(const char* role)
{
    // The match is case-sensitive. The words returned must stay equal to the ones type60Report
    // compares with, or a call would silently get the summary.
    const QString r = QLatin1String(role);
    if (r.contains(QLatin1String("Analitico")))
        return QStringLiteral("analitico");
    if (r.contains(QLatin1String("Mestre")))
        return QStringLiteral("mestre");
    return QStringLiteral("resumo");
}

bool writeType60Report(const PrinterState& state, const QString& kind)
{
    return fitext::writeDriveFile(QStringLiteral("C:\\retorno.txt"), type60Report(state, kind));
}

} // namespace ecf
