#include "finance/slips/bankreturn.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QFile>
#include <QTime>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Characters `from` to `to` of a line, counted from 1.
QString returnField(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

// Whether a detail's occurrence is a payment the write-off takes.
bool paidOccurrence(const QString& code) { return code == u"06"_s || code == u"17"_s; }

// The payment date at `at` (day, month, then a year of `yearDigits`), as
// the file writes it and as a date.
void readPaymentDate(const QString& line, int at, int yearDigits, ReturnLine& r)
{
    const QString day = returnField(line, at, at + 1), month = returnField(line, at + 2, at + 3),
                  year = returnField(line, at + 4, at + 3 + yearDigits);
    r.dateText = day + u'/' + month + u'/' + year;
    r.paid = QDate((yearDigits == 2 ? 2000 : 0) + year.toInt(), month.toInt(), day.toInt());
}

double returnCents(const QString& text) { return shell::ParseFloatText(text.trimmed()) / 100; }

} // namespace

std::optional<ReturnLayout> returnLayoutOf(const QString& name)
{
    if (name.compare(u"Brasil"_s, Qt::CaseInsensitive) == 0)
        return ReturnLayout::Brasil;
    if (name.compare(u"Bradesco"_s, Qt::CaseInsensitive) == 0)
        return ReturnLayout::Bradesco;
    return std::nullopt;
}

QString withoutLeadingZeros(const QString& number)
{
    QString n = number.trimmed();
    qsizetype zeros = 0;
    while (zeros < n.size() - 1 && n.at(zeros) == u'0')
        ++zeros;
    return n.mid(zeros);
}

std::optional<ReturnLine> readReturnLine(ReturnLayout layout, const QString& text)
{
    QString line = text;
    line.remove(u'\r');
    ReturnLine r;
    if (layout == ReturnLayout::Brasil) {
        if (shell::ParseIntegerText(returnField(line, 1, 4)) <= 0)
            return std::nullopt;
        if (!paidOccurrence(returnField(line, 20, 21)))
            return std::nullopt;
        r.bankNumber = withoutLeadingZeros(returnField(line, 39, 46));
        r.numberField = returnField(line, 27, 46);
        readPaymentDate(line, 107, 4, r);
        r.feeText = returnField(line, 164, 173);
        r.interestText = returnField(line, 176, 185);
    } else {
        // A detail of the CNAB 400 return: wallet at 108, occurrence at
        // 109-110, nosso número at 71-82 (the number at 73-81), the credit
        // date at 296-301, the title at 153-165, the collection fee at
        // 176-188 and the late interest at 267-279.
        if (!line.startsWith(u'1') || returnField(line, 108, 108) != u"9"_s)
            return std::nullopt;
        if (!paidOccurrence(returnField(line, 109, 110)))
            return std::nullopt;
        r.bankNumber = withoutLeadingZeros(returnField(line, 73, 81));
        r.numberField = returnField(line, 73, 81);
        readPaymentDate(line, 296, 2, r);
        r.slipValue = returnCents(returnField(line, 153, 165));
        r.feeText = returnField(line, 176, 188);
        r.interestText = returnField(line, 267, 279);
    }
    r.fee = returnCents(r.feeText);
    r.interest = returnCents(r.interestText);
    return r;
}

QStringList BankReturn::writeOff(ReturnLayout layout, const QString& fileName, const ReturnAccounts& accounts)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The banks write their files in single-byte text; a line ends in LF or CR LF.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n');
    QStringList memo = writeOffLines(layout, lines, accounts);
    if (!memo.isEmpty())
        hub_.auditLog().WriteAuditLog(u"Baixa Banco Automática"_s, u"Arquivo:"_s + fileName + u"\r\n"_s + memo.join(u"\r\n"_s));
    return memo;
}

QStringList BankReturn::writeOffLines(ReturnLayout layout, const QStringList& lines, const ReturnAccounts& accounts)
{
    QStringList memo;
    for (const QString& text : lines) {
        const std::optional<ReturnLine> line = readReturnLine(layout, text);
        if (!line)
            continue;
        memo << line->bankNumber + u"   "_s + line->dateText + u"    "_s
                    + (layout == ReturnLayout::Bradesco && line->feeText.trimmed().isEmpty() ? u"0"_s : line->feeText) + u"    "_s
                    + line->interestText;
        if (line->bankNumber.toLongLong() <= 0)
            continue;
        if (!line->paid.isValid()) {
            memo << u" Data de pagamento invalida "_s + line->bankNumber;
            continue;
        }
        // The bank number matches the whole number of the row, both without
        // their leading zeros: 123 never settles 1234.
        db::Query rows(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(
                rows, hub_.ZivaraRede,
                u"select recno,conciliado,empresa,cliente,clienteconta,tipo,datapagamento,valorprevisto,valorreal from recpag "
                "where trim(leading '0' from trim(numerodocumento))="_s
                    + db::quote(line->bankNumber) + u" and (tipo='2' or tipo='4') order by recno"_s,
                false))
            continue;
        if (rows.isEmpty()) {
            memo << u" Nao encontrado "_s + line->bankNumber;
            continue;
        }
        if (layout == ReturnLayout::Brasil) {
            rows.first();
            if (rows.textOf(u"tipo"_s).trimmed() != u"2"_s)
                memo << u" ja baixado "_s + line->bankNumber;
            else if (settle(rows.fieldByName(u"recno"_s).asInteger(), rows, *line, accounts))
                memo << u" Localizado "_s + line->bankNumber;
            else
                memo << u" Nao baixado "_s + line->bankNumber;
            continue;
        }
        bool settled = false, matched = false;
        double lastExpected = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            lastExpected = rows.numberOf(u"valorprevisto"_s);
            if (std::llround(lastExpected * 100) != std::llround(line->slipValue * 100))
                continue;
            matched = true;
            if (rows.textOf(u"tipo"_s).trimmed() != u"2"_s) {
                memo << u" ja baixado "_s + line->bankNumber;
            } else if (settle(rows.fieldByName(u"recno"_s).asInteger(), rows, *line, accounts)) {
                memo << u" Localizado "_s + line->bankNumber;
                settled = true;
            } else {
                memo << u" Nao baixado "_s + line->bankNumber;
            }
        }
        if (!settled && !matched)
            memo << u" Valor Previsto "_s + shell::FormatNumberText(line->slipValue, 2) + u"<>"_s
                        + shell::FormatNumberText(lastExpected, 2);
    }
    return memo;
}

bool BankReturn::settle(qint64 recno, const db::Query& row, const ReturnLine& line, const ReturnAccounts& accounts)
{
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const QString empresa = row.textOf(u"empresa"_s);
    // The own numbers of the new rows are drawn before the transaction; a
    // counter that cannot advance settles nothing.
    QString feeNumber, interestNumber;
    try {
        if (line.fee > 0)
            feeNumber = dm.GeraNumero(empresa, data::ledger::OwnNumberKind, u"recpag"_s);
        if (line.interest > 0)
            interestNumber = dm.GeraNumero(empresa, data::ledger::OwnNumberKind, u"recpag"_s);
    } catch (const db::Error&) {
        return false;
    }
    const QDate today = shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    const QString nick = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const QString stamp = db::sqlDateTime(QDateTime(today, QTime::currentTime()));
    const auto newRow = [&](const QString& documento, double value, const QString& tipo, const QString& plan,
                            const QString& centre, const QString& historico) {
        return u"insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,DataPagamento,ValorPrevisto,"
               "ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,operador,datahoraatualizado,"
               "ClienteConta,TipoLancamento,NumeroDocumento,Historico) values ("_s
               + QStringList{db::quote(empresa), db::quote(row.textOf(u"cliente"_s)), db::quote(documento),
                             db::sqlDate(today), db::sqlDate(today), db::sqlDate(today), db::sqlNumber(value),
                             db::sqlNumber(value), db::quote(u"SIM"_s), db::quote(tipo), db::quote(plan), db::quote(centre),
                             db::quote(u"DINHEIRO"_s), db::quote(nick), stamp, db::quote(row.textOf(u"clienteconta"_s)),
                             db::quote(u"NORMAL"_s), db::quote(line.numberField), db::quote(historico)}
                     .join(u',')
               + u')';
    };
    return data::run(dm, u"Baixa Banco Automática"_s, [&](db::WriteStatements& w) {
        // Only a row still open is settled: one paid at a till meanwhile stays as it is.
        if (!w.exec(u"update recpag set tipo='4',datapagamento="_s + db::sqlDate(line.paid)
                    + u",conciliado='SIM',valorreal=valorprevisto where recno="_s + QString::number(recno) + u" and tipo='2'"_s))
            return;
        if (w.affectedRows() == 0) {
            w.fail(u"o lançamento "_s + QString::number(recno) + u" já foi baixado"_s);
            return;
        }
        if (line.fee > 0
            && !w.exec(newRow(feeNumber, line.fee, u"3"_s, accounts.feePlan, accounts.feeCentre,
                              u"Tarifa Bancária lançada por Baixa Automática"_s)))
            return;
        if (line.interest > 0)
            w.exec(newRow(interestNumber, line.interest, u"4"_s, accounts.interestPlan, accounts.interestCentre,
                          u"Juros pago por cliente lançada por Baixa Automática"_s));
    });
}

// ------------------------------------------------------------ slips of ledger rows

} // namespace finance::internal

QString finance::slipPayerBlock(const db::Query& c, SlipPayerForm form)
{
    using namespace Qt::StringLiterals;
    const auto f = [&](const char* name) { return c.textOf(QString::fromLatin1(name)).trimmed(); };
    const bool document = form == SlipPayerForm::Document;
    QString first;
    const QString cnpj = f("cgc");
    if (!cnpj.isEmpty()) {
        const QString shown = shell::FormatCnpj(cnpj);
        first = f("nome") != f("fantasia") ? f("nome") + u" ("_s + f("fantasia").left(10) + u")   CNPJ:"_s + shown
                                           : f("nome") + u"  CNPJ:"_s + shown;
    } else {
        first = f("nome") + u"   CPF:"_s + (document ? shell::FormatCpf(f("cpf")) : f("cpf"));
    }
    const QString street = document ? f("logradouro") + u' ' + f("endereco") + u' ' + f("numero") : f("endereco");
    const QString second = !f("enderecocob").isEmpty()
                               ? f("enderecocob") + u' ' + f("bairrocob") + u"\r\n"_s + f("cidadecob") + u" - "_s + f("ufcob")
                                     + u" - Cep:"_s + f("cepcob")
                               : street + u' ' + f("bairro") + u"\r\n"_s + f("cidade") + u" - "_s + f("uf")
                                     + u" - Cep:"_s + f("cep");
    return first + u"\r\n"_s + second;
}

namespace finance::internal {

QStringList markedRecnos(shell::HubContext& hub)
{
    QStringList marked;
    db::Query marks(&hub.Tmp);
    if (hub.sql().OpenQueryRetrying(marks, hub.Tmp, u"select marca from marca"_s, false))
        for (marks.first(); !marks.eof(); marks.next())
            marked << marks.textOf(u"marca"_s).trimmed();
    return marked;
}

int fillSlipTable(shell::HubContext& hub, db::Query& ledger, const QStringList& marked)
{
    hub.sql().ClearWorkTable(u"boleto"_s, u"Tmp"_s);
    QStringList rows;
    for (ledger.first(); ledger.isOpen() && !ledger.eof(); ledger.next()) {
        if (!marked.isEmpty() && !marked.contains(ledger.textOf(u"RECNO"_s).trimmed()))
            continue;
        db::Query customer(&hub.ZivaraRede);
        hub.sql().OpenQueryRetrying(customer, hub.ZivaraRede,
                                    u"select * from cliente where fantasia="_s + db::quote(ledger.textOf(u"CLIENTE"_s))
                                        + u" limit 1"_s,
                                    false);
        const auto date = [&](const QString& name) {
            const QDate d = ledger.fieldByName(name).asDate();
            return d.isValid() ? db::sqlDate(d) : u"null"_s;
        };
        rows << u"("_s
                    + QStringList{date(u"DATADOCUMENTO"_s), db::quote(ledger.textOf(u"NUMERODOCUMENTO"_s)),
                                  date(u"DATAVENCIMENTO"_s), db::quote(ledger.textOf(u"NF"_s)),
                                  db::sqlNumber(ledger.numberOf(u"VALORPREVISTO"_s)), db::quote(ledger.textOf(u"DOCUMENTO"_s)),
                                  db::quote(ledger.textOf(u"CLIENTE"_s)), db::quote(ledger.textOf(u"CLIENTECONTA"_s)),
                                  db::quote(customer.isOpen() && !customer.isEmpty() ? slipPayerBlock(customer) : QString())}
                          .join(u',')
                    + u')';
    }
    if (!rows.isEmpty())
        hub.sql().ExecTmpSql(u"insert into boleto (DataDocumento,NumeroDocumento,DataVencimento,nf,ValorPrevisto,Documento,"
                             "Cliente,ClienteConta,Complemento) values "_s
                             + rows.join(u','));
    ledger.first();
    return int(rows.size());
}

} // namespace finance::internal
