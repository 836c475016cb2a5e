// The electronic movement file by printer: the header, the daily reduction
// captures, the coupons with their items and the payments of the period.
#include "fiscal/menu/menufiscal.h"
#include "data/documentkinds.h"
#include "fiscal/menu/regfile.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// Gives a null date when the result lacks the column, so a table without that field still yields a
// record instead of failing on the lookup.
QDate date(const db::Query& q, const char* name)
{
    const QString n = QLatin1String(name);
    return q.hasField(n) ? fieldDate(q.fieldByName(n)) : QDate();
}

// Serial, additional-memory letter, model and user number.
QString ecfFields(const QString& serial, const QString& letter, const QString& model, const QString& user)
{
    // The widths 20, 1, 20 and 2 make a 43-character block that opens R02, R03, R04 and R05
    // straight after the record type. Changing one width moves each later field of those four
    // records, and the R06 and R07 head below repeats the same widths by hand.
    return FormatTextField(serial, 20) + FormatTextField(letter, 1) + FormatTextField(model, 20) +
           FormatTextField(user, 2);
}

// A missing or null column becomes six zeros, so the field keeps its width. A valid moment of
// 14:05:09 gives "140509"; a value that does not convert to a moment goes on as raw text to
// FormatFileTime.
QString timeField(const db::Query& q, const char* name)
{
    const QString n = QLatin1String(name);
    if (!q.hasField(n) || q.fieldByName(n).isNull())
        return QString(6, QLatin1Char('0'));
    const QDateTime moment = q.fieldByName(n).asDateTime();
    return moment.isValid() ? moment.toString(u"HHmmss"_s) : FormatFileTime(q.fieldByName(n).asString());
}

// Qt's ISO form makes 5 March 2024 into '2024-03-05', quotes included, whatever date format the
// screen uses. The caller must pass a valid date, because an invalid one turns into an empty
// literal.
QString sqlDate(const QDate& d) { return u"'"_s + d.toString(Qt::ISODate) + u"'"_s; }

} // namespace

QString TMenuFiscalPAF::movementFileName() const
{
    // The serial is padded on the left with zeros to 14 characters, so "ABC123" becomes
    // "00000000ABC123"; a longer serial is kept whole, not cut. The date part is the program's
    // display date without slashes, not the period asked for, so two periods generated on one day
    // for the same printer share a file name.
    const QString serial = state().SerieFiscal;
    const QString digits = QString(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)).remove(QLatin1Char('/'));
    return state().filePrefix + serial.rightJustified(14, QLatin1Char('0')) + digits + u".txt"_s;
}

// Builds the whole file in memory in record order: one R01, then the R02, R03, R04, R05, R06 and
// R07 blocks. The database is only read here, and the visible side effect is the movement of the
// two progress bars. A period whose last day comes before its first matches no day, sale or
// payment and leaves the R01 alone.
QStringList TMenuFiscalPAF::movementRecords(const QDate& first, const QDate& last)
{
    const FiscalState& s = state();
    const int decimals = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::Decimais)));
    QStringList records;
    // Etapa goes to 1 after the header, 2 and 3 for the two capture passes, 4 before the sales,
    // and 5 and 6 for the payments. The last statement then jumps to 10, so a period without
    // payments goes from 4 straight to the end.
    Etapa->setMaximum(10);
    Etapa->setValue(0);

    // The two arrays are tied by position: info[3] holds the answer for names[3], and R01 picks
    // the answers by index. Adding or reordering a name means changing the bound of 6 and the
    // indexes in the record as well.
    QString info[6];
    const char* names[] = {"versaosb", "datasb", "horasb", "NumeroSequencialEcf", "CnpjUsuario", "IEUsuario"};
    for (int i = 0; i < 6; ++i)
        info[i] = LeInformacaoFiscal(hub_, QLatin1String(names[i]));
    // Fields are located by position alone, so each part must keep its exact width. The municipal
    // registration is joined unformatted and must already have its full length. leftJustified pads
    // the program name to 40 and the version to 10 but does not cut, so a longer constant would
    // push the period dates out of place.
    records << u"R01"_s + FormatTextField(s.SerieFiscal, 20) + FormatTextField(s.EcfMfAdicional, 1) +
                   FormatTextField(s.EcfTipo, 7) + FormatTextField(s.EcfMarca, 20) + FormatTextField(s.EcfModelo, 20) +
                   FormatTextField(info[0], 10) + FormatTextField(info[1], 8) + FormatTextField(info[2], 6) +
                   FormatNumberField(info[3], 3) + FormatNumberField(info[4], 14) + FormatTextField(info[5], 14) +
                   FormatNumberField(QLatin1String(Publisher::cnpj), 14) +
                   FormatNumberField(QLatin1String(Publisher::stateRegistration), 14) +
                   QLatin1String(Publisher::municipalRegistration) + FormatTextField(QLatin1String(Publisher::companyName), 40) +
                   QString::fromLatin1(Publisher::programName).leftJustified(40) +
                   QString::fromLatin1(Publisher::programVersion).leftJustified(10) + QString(32, QLatin1Char(' ')) +
                   FormatFileDate(first) + FormatFileDate(last) + u"0102"_s;
    Etapa->setValue(1);

    // The days' captures, twice: first every R02, then every R03.
    const qint64 days = first.daysTo(last) + 1;
    // The day count includes both ends: 1 to 31 March is 30 days apart plus 1, so 31. The lower
    // bound of 1 matters because a Qt progress bar with a maximum of 0 turns into an endless busy
    // indicator.
    Progresso->setMaximum(int(qMax<qint64>(days, 1)));
    // Records must be grouped by type, so the period is walked twice and each day's row is queried
    // again in the second pass. One pass adding both records would interleave R02 and R03.
    for (int pass = 0; pass < 2; ++pass) {
        Etapa->setValue(Etapa->value() + 1);
        for (qint64 i = 0; i < days; ++i) {
            Progresso->setValue(int(i + 1));
            db::Query q;
            const QDate day = first.addDays(i);
            // This printer's reduction of the day (each till's printer keeps
            // its own row); where it has none, a row that names no printer,
            // as before.
            const QString serial = db::quote(s.SerieFiscal.trimmed());
            // The ordering expression compares the printer column with empty text, which is false
            // for this printer's row and true for a nameless one. False sorts first, so limit 1
            // takes the printer's own row when both exist, and the lowest recno among equals. A
            // day with no row, or whose query fails, adds no record.
            if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                              u"select * from sint60a where emissao='"_s + day.toString(Qt::ISODate)
                                                  + u"' and coalesce(NumeroFabricacao,'') in ("_s + serial
                                                  + u",'') order by coalesce(NumeroFabricacao,'')='',recno limit 1"_s,
                                              true) ||
                q.isEmpty())
                continue;
            q.first();
            // The R02 head takes serial, letter and model from the running session, so it names
            // the printer even when the row found for the day names none. The user number is the
            // one part of the head that comes from the row.
            if (pass == 0)
                records << u"R02"_s + ecfFields(s.SerieFiscal, s.EcfMfAdicional, s.EcfModelo, text(q, "numero_usuario")) +
                               FormatNumberField(text(q, "ContadorZ"), 6) + FormatNumberField(text(q, "PrimeiroCupom"), 6) +
                               FormatNumberField(text(q, "ultimocupom"), 6) + FormatFileDate(date(q, "datamovimento")) +
                               FormatFileDate(date(q, "emissao")) + FormatFileTime(text(q, "emissaohora")) +
                               FormatValueField(q.numberOf("vendabruta"), 14) + FormatTextField(text(q, "desc_issqn"), 1);
            else
                records << u"R03"_s +
                               ecfFields(text(q, "NumeroFabricacao"), text(q, "mf_adicional"), text(q, "modelo_ecf"),
                                         text(q, "numero_usuario")) +
                               FormatNumberField(text(q, "ContadorZ"), 6) + FormatTextField(text(q, "vendabruta"), 7) +
                               FormatValueField(q.numberOf("TotalizadorGeral"), 13);
        }
    }
    Etapa->setValue(Etapa->value() + 1);

    // This printer's coupons (and those of sales that name no printer, as
    // before), then all their items.
    db::Query sales;
    // The period is tested on the column data, while R04 prints emissao, so the two can differ for
    // one sale. Cancelled sales are selected too and are told apart later by their tipo. A failed
    // query is treated like an empty one: no R04 or R05 is added and the work goes on with the
    // payments.
    if (hub_.sql().OpenQueryRetrying(sales, hub_.ZivaraRede,
                                     u"select * from venda where "_s
                                         + data::kindIn({data::MovementKind::Venda, data::MovementKind::VendaCancelada})
                                         + u" and data>="_s + sqlDate(first) +
                                         u" and data<="_s + sqlDate(last) + u" and coalesce(NumeroFabricacao,'') in ("_s
                                         + db::quote(s.SerieFiscal.trimmed()) + u",'')"_s,
                                     true) &&
        !sales.isEmpty()) {
        // Items are held back here and appended after the loop, so that all R04 records precede
        // the first R05. Two sales with three lines and one line give two R04 followed by four
        // R05.
        QStringList items;
        Progresso->setMaximum(sales.recordCount());
        for (sales.first(); !sales.eof(); sales.next()) {
            Progresso->setValue(sales.recNo());
            const QString ecf = ecfFields(text(sales, "NumeroFabricacao"), text(sales, "mf_adicional"),
                                          text(sales, "modelo_ecf"), text(sales, "numero_usuario"));
            // The sale keeps the customer's name, so the document number is looked up through
            // fantasia. The cgc is preferred; when it formats to fourteen zeros, as a blank or
            // zero one does, the cpf takes its place. A sale without a customer, or with one not
            // found, leaves the identifier empty.
            QString customerId;
            db::Query customer;
            if (!text(sales, "cliente").isEmpty() &&
                hub_.sql().LocateFields(customer, hub_.ZivaraRede, u"cliente"_s, u"fantasia"_s, text(sales, "cliente"),
                                        u"cpf,cgc"_s, QString())) {
                customerId = customer.fieldByName(u"cgc"_s).asString().trimmed();
                if (FormatNumberField(customerId, 14) == QString(14, QLatin1Char('0')))
                    customerId = customer.fieldByName(u"cpf"_s).asString().trimmed();
            }
            // The lines of this sale: its company's of its number.
            db::Query lines;
            // The coalesce lets a sale with an empty company match lines whose Empresa is null.
            // The order by recno is what gives the item numbers a stable sequence, since n is
            // counted while reading and is not stored in the line.
            if (hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede,
                                             u"select * from vendadet where numero = "_s + db::quote(text(sales, "numero")) +
                                                 u" and coalesce(Empresa,'') = "_s + db::quote(text(sales, "empresa")) +
                                                 u" order by recno"_s,
                                             true)) {
                int n = 0;
                for (lines.first(); !lines.eof(); lines.next()) {
                    ++n;
                    // COO comes before CCF here, the reverse of their order in R04. The configured
                    // decimals shape the quantities and the unit price and are also written as the
                    // two closing digits, so the formatting and those digits must come from the
                    // same value, and the setting has to fit one digit.
                    items << u"R05"_s + ecf + FormatNumberField(text(sales, "coo"), 6) +
                                 FormatNumberField(text(sales, "ccf_cvc_cbp"), 6) +
                                 FormatNumberField(QString::number(n), 3) + FormatTextField(text(lines, "codigo"), 14) +
                                 FormatTextField(text(lines, "descricao"), 100) +
                                 FormatValueField(lines.numberOf("qtde"), 7, decimals) +
                                 FormatTextField(text(lines, "unidade"), 3) +
                                 FormatValueField(lines.numberOf("precovenda"), 8, decimals) +
                                 FormatValueField(lines.numberOf("vldesconto"), 8) +
                                 FormatValueField(lines.numberOf("vlacrescimo"), 8) +
                                 FormatValueField(lines.numberOf("precovenda"), 14) +
                                 FormatTextField(text(lines, "totalizador"), 7) +
                                 FormatTextField(text(lines, "indicador_cancelado"), 1) +
                                 FormatValueField(lines.numberOf("qtd_cancelado"), 7, decimals) +
                                 FormatValueField(lines.numberOf("valor_cancelado"), 13) +
                                 FormatValueField(lines.numberOf("canc_acres_item"), 13) +
                                 FormatTextField(text(lines, "indic_arrend_truc"), 1) +
                                 FormatTextField(text(lines, "indic_producao"), 1) +
                                 FormatNumberField(QString::number(decimals), 1) +
                                 FormatNumberField(QString::number(decimals), 1);
                }
            }
            const double total = sales.numberOf("total"), discount = sales.numberOf("descontototal");
            records << u"R04"_s + ecf + FormatNumberField(text(sales, "ccf_cvc_cbp"), 6) +
                           FormatNumberField(text(sales, "coo"), 6) + FormatFileDate(date(sales, "emissao")) +
                           FormatValueField(total - discount, 14) + FormatValueField(discount, 13) + u"V"_s +
                           FormatValueField(sales.numberOf("acrescimototal"), 13) + u"V"_s +
                           FormatValueField(total, 14) +
                           (text(sales, "tipo").toUpper() == u"C"_s ? u"S"_s : u"N"_s) + u"0000000000000"_s + u"D"_s +
                           FormatTextField(text(sales, "cliente"), 40) + FormatNumberField(customerId, 14);
        }
        records << items;
    }

    // The payments of the fiscal documents: R06, then R07.
    db::Query printer;
    // The answer of this query is not tested, so the lines below ask isOpen before isEmpty. When
    // the printer has no row, letter, model and user stay empty and the payment records are still
    // written with those fields blank.
    hub_.sql().OpenQueryRetrying(printer, hub_.ZivaraRede,
                                 u"select * from impfiscal where numeroserie="_s + db::quote(s.SerieFiscal),
                                 true);
    if (printer.isOpen() && !printer.isEmpty())
        printer.first();
    const QString letter = printer.isOpen() && !printer.isEmpty() ? text(printer, "mf_adicional") : QString();
    const QString printerModel = printer.isOpen() && !printer.isEmpty() ? text(printer, "modelo_ecf") : QString();
    const QString user = printer.isOpen() && !printer.isEmpty() ? text(printer, "numero_usuario") : QString();
    db::Query payments;
    // Only payments that carry this exact serial are taken. Unlike the captures and the sales, a
    // payment that names no printer is left out.
    if (hub_.sql().OpenQueryRetrying(payments, hub_.ZivaraRede,
                                     u"select * from caixapaf where dataemissao>="_s + sqlDate(first) +
                                         u" and dataemissao<="_s + sqlDate(last) + u" and NumeroFabricacao="_s +
                                         db::quote(s.SerieFiscal),
                                     true) &&
        !payments.isEmpty()) {
        // Both passes read the same open result, and payments.first() rewinds it for the second.
        // Each payment row thus gives one R06 and one R07, with all the R06 in front.
        for (int pass = 0; pass < 2; ++pass) {
            Etapa->setValue(Etapa->value() + 1);
            Progresso->setMaximum(payments.recordCount());
            for (payments.first(); !payments.eof(); payments.next()) {
                Progresso->setValue(payments.recNo());
                // Same 43 characters as ecfFields plus the six of the COO. The serial comes from
                // the payment row, but letter, model and user come from the printer's registration
                // read above.
                const QString head = FormatTextField(text(payments, "NumeroFabricacao"), 20) +
                                     FormatTextField(letter, 1) + FormatTextField(printerModel, 20) +
                                     FormatTextField(user, 2) + FormatNumberField(text(payments, "coo"), 6);
                if (pass == 0)
                    records << u"R06"_s + head + FormatNumberField(text(payments, "gnf"), 6) +
                                   FormatNumberField(text(payments, "grg"), 6) +
                                   FormatNumberField(text(payments, "cdc"), 6) +
                                   FormatTextField(text(payments, "denominacao"), 2) +
                                   FormatFileDate(date(payments, "Dataemissao")) +
                                   timeField(payments, "DataHoraEmissao");
                else
                    records << u"R07"_s + head + FormatNumberField(text(payments, "ccf"), 6) +
                                   FormatNumberField(text(payments, "gnf"), 6) +
                                   FormatTextField(text(payments, "formapagamento"), 15) +
                                   FormatValueField(payments.numberOf("valor"), 13) + u"N"_s + u"0000000000000"_s;
            }
        }
    }
    Etapa->setValue(Etapa->maximum());
    return records;
}

void TMenuFiscalPAF::ArqEletMovimentoSigaClick()
{
    // The code below relies on quietAbort not returning: with a bad first date the second is never
    // parsed, and movementRecords would get dates that were not set.
    QDate first, last;
    if (!textDate(DtInicioArqEletMovimento->text(), first) || !textDate(DtFinalArqEletMovimento->text(), last)) {
        error(u"'"_s + DtInicioArqEletMovimento->text() + u"' / '"_s + DtFinalArqEletMovimento->text() +
              u"' não é um período válido"_s);
        ui::quietAbort();
    }
    const QStringList records = movementRecords(first, last);
    // The records go first to a working file with a fixed name in the program folder. completeFile
    // then brings it into the Txt folder under the final name, normalises it without the pauses
    // and signs it there, so the working file itself is not the deliverable.
    const QString work = hub_.inProgramFolder(u"Movimento.txt"_s);
    if (!writeRecords(work, records)) {
        error(u"Não foi possível gravar o arquivo ["_s + work + u"]"_s);
        ui::quietAbort();
    }
    const QString name = movementFileName();
    completeFile(work, name, false);
    success(u"Arquivo ("_s + name + u") Gerado na pasta ("_s + root() + u"\\Txt)"_s);
}

} // namespace fiscal::internal
