// The product-table, stock and DAV files of the fiscal menu.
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
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// CNPJ, IE and IM: their digits ("ISENTO" whole), blanks to 14.
QString registration(const QString& value) { return shell::KeepDigits(value).left(14).leftJustified(14); }
// Cuts as well as pads, so the columns after it stay in place: with width 6, "UN" gets four blanks
// and an eight-character text loses its last two.
QString fixedWidth(const QString& value, int width) { return value.left(width).leftJustified(width); }

// Hundredths of an amount, digits only.
qint64 hundredths(double value) { return qRound64(value * 100.0); }

} // namespace

// Takes the company from one of two places. With the multi-company setting at "S" it is the row of
// empresa whose descricao equals the default company; otherwise it is the first row of configgr.
// When nothing is found the fields stay empty, and the records built from them carry blanks
// instead of failing.
TMenuFiscalPAF::Company TMenuFiscalPAF::company()
{
    Company c;
    db::Query q;
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s) {
        if (hub_.sql().LocateFields(q, hub_.ZivaraRede, u"empresa"_s, u"descricao"_s, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                                    u"razaosocial,inscricaoestadual,inscricaomunicipal,cnpj"_s, QString()))
            c = {text(q, "cnpj"), text(q, "inscricaoestadual"), text(q, "inscricaomunicipal"), text(q, "razaosocial")};
    } else if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                            u"select CNPJEmpresa,InscricaoEstadualEmpresa,RazaoSocial,InscricaoMunicipal "
                                            u"from configgr"_s,
                                            true) &&
               !q.isEmpty()) {
        q.first();
        // The braces fill Company by position, as cnpj, ie, im and name. That is not the order of
        // the columns in the select, so a column added to the query must not shift this list.
        c = {text(q, "CNPJEmpresa"), text(q, "InscricaoEstadualEmpresa"), text(q, "InscricaoMunicipal"),
             text(q, "RazaoSocial")};
    }
    return c;
}

// The opening record of the P, E and D files. After the kind come three registrations of exactly
// 14 characters each, then the name formatted with width 50.
QString TMenuFiscalPAF::companyHeader(const QString& kind, const Company& c) const
{
    return kind + registration(c.cnpj) + registration(c.ie) + registration(c.im) + FormatTextField(c.name, 50);
}

// The closing record repeats only cnpj and ie, not im, and ends in the number of detail records
// padded with zeros to six digits: 12 gives "000012".
QString TMenuFiscalPAF::companyTrailer(const QString& kind, const Company& c, int count) const
{
    return kind + registration(c.cnpj) + registration(c.ie) + QString::number(count).rightJustified(6, QLatin1Char('0'));
}

// ==================================================================== products and stock

namespace {

// Shared by the product table and the stock file, so both list the same products in the same order
// of codigo. Inactive rows and the codes TXSERVICO and COUVERT are left out, and the company
// condition is added only when a default company is set.
QString productQuery(const QString& fields, const QString& companyName)
{
    QString sql = u"select "_s + fields +
                  u" from estoque where Ativo<>'N' and codigo<>'TXSERVICO' and codigo<>'COUVERT'"_s;
    if (!companyName.isEmpty())
        sql += u" and Empresa="_s + db::quote(companyName);
    return sql + u" order by codigo"_s;
}

// A company name fit to be part of a file name: every character but a
// letter, a digit, a blank, "-" and "_" becomes "_", so no name reaches
// another folder or a device.
QString fileNamePart(const QString& companyName)
{
    // "Loja 1/Centro" becomes "Loja 1_Centro". Blanks at the two ends are trimmed first, and those
    // inside the name are kept.
    QString out;
    for (const QChar c : companyName.trimmed())
        out += c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    return out;
}

} // namespace

// Builds the table in memory as one P1 record, a P2 for each product and a P9 with their count;
// Button1Click writes it. If the query fails the list still has its header and trailer, with a
// count of zero.
QStringList TMenuFiscalPAF::productRecords()
{
    const Company c = company();
    QStringList records{companyHeader(u"P1"_s, c)};
    db::Query q;
    int count = 0;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     productQuery(u"recno,indic_producao,indic_arredondamento,codigo,descricao,PrecoVenda,"
                                                  u"unidade,CobrarIcms,CobrarIcmsSubstituicao,tributaria,Icms"_s,
                                                  shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)),
                                     true)) {
        for (q.first(); !q.eof(); q.next()) {
            // The order of the tests decides: "I" is the starting value, CobrarIcms turns it into
            // "T", and CobrarIcmsSubstituicao is tested last, so a product with both flags gets
            // "F".
            QString situation = u"I"_s;
            if (text(q, "CobrarIcms") == u"T"_s)
                situation = u"T"_s;
            if (text(q, "CobrarIcmsSubstituicao") == u"T"_s)
                situation = u"F"_s;
            const QString rate = hub_.sql().LookupFieldValue(u"tributo"_s, hub_.ZivaraRede, u"Codigo"_s, text(q, "tributaria"),
                                                             u"Icms"_s);
            // The rate goes out in hundredths without a separator: 18 gives 1800, and 7 gives 700,
            // written as "0700". An empty lookup result counts as 0, so the field is "0000".
            const qint64 rateDigits = rate.trimmed().isEmpty() ? 0 : qRound64(shell::ParseFloatText(rate) * 100.0);
            // Fields are told apart by position alone, so a change in one width moves whatever
            // follows it. The price comes last, in hundredths over eight digits: 12.50 gives 1250
            // and then "00001250".
            records << u"P2"_s + registration(c.cnpj) + fixedWidth(text(q, "codigo"), 14) +
                           FormatTextField(text(q, "descricao"), 50) + fixedWidth(text(q, "unidade"), 6) +
                           fixedWidth(text(q, "indic_arredondamento"), 1) + fixedWidth(text(q, "indic_producao"), 1) +
                           situation + QString::number(rateDigits).rightJustified(4, QLatin1Char('0')).right(4) +
                           u"0000"_s +
                           QString::number(hundredths(q.fieldByName(u"PrecoVenda"_s).asFloat()))
                               .rightJustified(8, QLatin1Char('0'));
            // Counts detail records only; the P1 header and the P9 trailer are not part of the
            // number.
            ++count;
        }
    }
    records << companyTrailer(u"P9"_s, c, count);
    return records;
}

// Follows productRecords step by step with E1, E2 and E9 records, but carries the balance where
// the product table has tax and price.
QStringList TMenuFiscalPAF::stockRecords()
{
    const Company c = company();
    QStringList records{companyHeader(u"E1"_s, c)};
    db::Query q;
    int count = 0;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     productQuery(u"codigo,descricao,saldo,PrecoVenda,unidade,CobrarIcms,"
                                                  u"CobrarIcmsSubstituicao,tributaria,Icms"_s,
                                                  shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)),
                                     true)) {
        for (q.first(); !q.eof(); q.next()) {
            const qint64 balance = hundredths(q.fieldByName(u"saldo"_s).asFloat());
            // The sign takes the place of one digit, so both forms are nine characters wide: 2.5
            // gives "000000250" and -2.5 gives "-00000250". The value is negated before padding so
            // that the minus stands in front of the zeros.
            const QString quantity = balance < 0
                                         ? u"-"_s + QString::number(-balance).rightJustified(8, QLatin1Char('0'))
                                         : QString::number(balance).rightJustified(9, QLatin1Char('0'));
            records << u"E2"_s + registration(c.cnpj) + fixedWidth(text(q, "codigo"), 14) +
                           FormatTextField(text(q, "descricao"), 50) + fixedWidth(text(q, "unidade"), 6) + quantity;
            ++count;
        }
    }
    records << companyTrailer(u"E9"_s, c, count);
    return records;
}

// Asks, builds the records, writes them, completes the file and only then reports success and
// returns to the main panel. A failed write shows the error and leaves through quietAbort, so
// neither the signature nor the success message follows.
void TMenuFiscalPAF::Button1Click()
{
    if (!ask(u", Deseja gerar tabela de Produtos ?"_s))
        return;
    // Removed even when the new file will be named after a company, so a PRODUTO.txt from an
    // earlier run does not stay beside it.
    QFile::remove(txtPath(u"PRODUTO.txt"_s));
    const QString companyName = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString name = companyName.isEmpty() ? u"PRODUTO.txt"_s : u"PD"_s + fileNamePart(companyName) + u".txt"_s;
    if (!writeRecords(txtPath(name), productRecords())) {
        error(u"Não foi possível gravar o arquivo ["_s + txtPath(name) + u"]"_s);
        ui::quietAbort();
    }
    // The empty source says that the file is already in the txt folder, so nothing is copied. With
    // normalise false the text is left as written and only the signature step runs.
    completeFile(QString(), name, false, false);
    success(u"Arquivo ("_s + (companyName.isEmpty() ? u"PRODUTO.TXT"_s : name) + u") Gerado no Diretório ("_s +
            root() + u"\\Txt)"_s);
    BtnSaidaParcialClick();
}

// Runs in the same order as Button1Click, with the stock records and an "ES" prefix for a
// company's file.
void TMenuFiscalPAF::Button2Click()
{
    if (!ask(u", Deseja gerar Arquivo de Estoque ?"_s))
        return;
    QFile::remove(txtPath(u"ArqProdutoPaf.txt"_s));
    const QString companyName = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    // With a company the file is named with the company upper-cased.
    const QString name = companyName.isEmpty() ? u"ArqProdutoPaf.txt"_s : u"ES"_s + fileNamePart(companyName).toUpper() + u".txt"_s;
    if (!writeRecords(txtPath(name), stockRecords())) {
        error(u"Não foi possível gravar o arquivo ["_s + txtPath(name) + u"]"_s);
        ui::quietAbort();
    }
    completeFile(QString(), name, true);
    success(u"Arquivo ("_s + (companyName.isEmpty() ? name : u"ES"_s + fileNamePart(companyName) + u".txt"_s) +
            u") Gerado no Diretório ("_s + root() + u"\\Txt)"_s);
    BtnSaidaParcialClick();
}

// ==================================================================== DAV file

bool TMenuFiscalPAF::davRecords(const QString& first, const QString& last, QStringList& records)
{
    // The printer's serial number, type, brand and model in each D2 come from this state, not from
    // the database rows.
    const FiscalState& s = state();
    const Company c = company();
    // Records gather in a local list that reaches the caller only at the end, so a false return
    // leaves the caller's list as it was.
    QStringList out{companyHeader(u"D1"_s, c)};
    int count = 0;
    QString title;
    // Starts with the bare first date because both queries below end in "data>=" and expect the
    // value next; the upper limit is included too.
    const QString period = shell::FormatSqlDate(first) + u" and data<="_s + shell::FormatSqlDate(last);
    for (const QString& sql : {u"select cupomfiscal,numero,data,tipo,total from os where "_s + data::kindIn({data::MovementKind::Orcamento}) + u"  and data>="_s + period,
                               u"select cupomfiscal,numero,data,tipo,total from dav  where data>="_s + period}) {
        db::Query q;
        // A query that fails skips its own table only; the other one still supplies records.
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, true))
            continue;
        for (q.first(); !q.eof(); q.next()) {
            const int kind = int(shell::ParseIntegerText(text(q, "tipo")));
            if (kind == 0)
                title = u"ORD. DE SERVICO"_s;
            else if (kind == 3)
                title = u"ORCAMENTO"_s;
            QDate day;
            // One row with an unreadable date stops the whole file. The message quotes the value
            // and the DAV number so the user can find the row.
            if (!textDate(text(q, "data"), day)) {
                error(u"'"_s + text(q, "data") + u"' não é uma data válida (DAV "_s + text(q, "numero") + u")"_s);
                return false;
            }
            // The coupon number keeps its last six digits: 42 gives "000042" and 1234567 gives
            // "234567". The total is in hundredths over eight digits, so 150.75 gives "00015075".
            out << u"D2"_s + registration(c.cnpj) + FormatTextField(s.SerieFiscal, 20) +
                       FormatTextField(s.EcfMfAdicional, 1) + FormatTextField(s.EcfTipo, 7) +
                       FormatTextField(s.EcfMarca, 20) + FormatTextField(s.EcfModelo, 20) +
                       QString::number(shell::ParseIntegerText(text(q, "cupomfiscal"))).rightJustified(6, QLatin1Char('0')).right(6) +
                       FormatTextField(text(q, "numero"), 13) + FormatFileDate(day) +
                       title.trimmed().left(30).leftJustified(30) +
                       QString::number(hundredths(q.fieldByName(u"total"_s).asFloat())).rightJustified(8, QLatin1Char('0'));
            ++count;
        }
    }
    // One trailer closes both tables, with the count running on from the first to the second.
    out << companyTrailer(u"D9"_s, c, count);
    records = out;
    return true;
}

} // namespace fiscal::internal
