#include "finance/slips/bankreturn.h"
#include "finance/account/accountrules.h"
#include "finance/slips/bankrules.h"
#include "finance/slips/slipmodel.h"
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
#include <cmath>
#include <QTime>
#include <algorithm>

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
    if (layout == ReturnLayout::Bank)
        return std::nullopt;  // a bank's file is read by its rules
    if (layout == ReturnLayout::Brasil) {
        // The layout's own fields, and no more: the line's account is the
        // one picked for the file, and no amount paid is given.
        if (shell::ParseIntegerText(returnField(line, 1, 4)) <= 0)
            return std::nullopt;
        if (!paidOccurrence(returnField(line, 20, 21)))
            return std::nullopt;
        r.bankNumber = withoutLeadingZeros(returnField(line, 39, 46));
        r.numberField = returnField(line, 27, 46);
        readPaymentDate(line, 107, 4, r);
        r.fee = returnCents(returnField(line, 164, 173));
        r.interest = returnCents(returnField(line, 176, 185));
    } else {
        // A detail of Bradesco's CNAB 400 return: the assignor's inscription
        // at 4-17 and account at 21-37 (zero, wallet, agency, account and its
        // digit), nosso número at 71-82 (the number at 73-81), wallet at 108,
        // occurrence at 109-110, the title at 153-165, the collection fee at
        // 176-188, other expenses at 189-201, the rebate at 228-240, the
        // discount at 241-253, the amount paid at 254-266, the late interest
        // at 267-279 and the credit date at 296-301.
        if (!line.startsWith(u'1') || returnField(line, 108, 108) != u"9"_s)
            return std::nullopt;
        if (!paidOccurrence(returnField(line, 109, 110)))
            return std::nullopt;
        r.assignor = withoutLeadingZeros(returnField(line, 4, 17));
        r.agency = withoutLeadingZeros(returnField(line, 25, 29));
        r.account = withoutLeadingZeros(returnField(line, 30, 36));
        r.accountDigit = returnField(line, 37, 37).trimmed();
        r.bankNumber = withoutLeadingZeros(returnField(line, 73, 81));
        r.numberField = returnField(line, 73, 81);
        readPaymentDate(line, 296, 2, r);
        r.credited = r.paid;
        r.slipValue = returnCents(returnField(line, 153, 165));
        r.fee = returnCents(returnField(line, 176, 188));
        r.otherExpenses = returnCents(returnField(line, 189, 201));
        r.rebate = returnCents(returnField(line, 228, 240));
        r.discount = returnCents(returnField(line, 241, 253));
        r.amountPaid = returnCents(returnField(line, 254, 266));
        r.interest = returnCents(returnField(line, 267, 279));
    }
    if (r.assignor == u"0"_s)
        r.assignor.clear();
    return r;
}

namespace {

// A stored agency or account ("1234-5", "0001234", "12345") against the
// line's number and check digit: the same number without leading zeros,
// written with its digit or without.
bool sameAccountNumber(const QString& stored, const QString& number, const QString& digit)
{
    const QString main = withoutLeadingZeros(digitsOf(stored.section(u'-', 0, 0)));
    if (number.isEmpty() || main.isEmpty())
        return false;
    if (main == number)
        return true;
    return !digit.isEmpty() && !stored.contains(u'-') && main == number + digitsOf(digit);
}

} // namespace

std::vector<ReturnAccount> BankReturn::accountsOf(const ReturnLine& line)
{
    std::vector<ReturnAccount> found;
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select clienteconta,empresa,agencia,numeroconta,cpfcnpj from conta"_s,
                                      false))
        return found;
    for (q.first(); !q.eof(); q.next()) {
        if (!sameAccountNumber(q.textOf(u"agencia"_s), line.agency, line.agencyDigit)
            || !sameAccountNumber(q.textOf(u"numeroconta"_s), line.account, line.accountDigit))
            continue;
        // An account that names its assignor must be the line's.
        const QString assignor = withoutLeadingZeros(digitsOf(q.textOf(u"cpfcnpj"_s)));
        if (!line.assignor.isEmpty() && !assignor.isEmpty() && assignor != u"0"_s && assignor != line.assignor)
            continue;
        found.push_back({q.textOf(u"clienteconta"_s).trimmed(), q.textOf(u"empresa"_s).trimmed()});
    }
    return found;
}

std::vector<ReturnAccount> BankReturn::pickedAccount(const QString& name)
{
    std::vector<ReturnAccount> found;
    db::Query q(&hub_.ZivaraRede);
    if (name.trimmed().isEmpty()
        || !hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select clienteconta,empresa from conta where clienteconta="_s + db::quote(name.trimmed()),
                                         false))
        return found;
    for (q.first(); !q.eof(); q.next())
        found.push_back({q.textOf(u"clienteconta"_s).trimmed(), q.textOf(u"empresa"_s).trimmed()});
    return found;
}

QStringList readReturnFile(const QString& fileName, bool* read)
{
    QFile file(fileName);
    if (read)
        *read = file.open(QIODevice::ReadOnly);
    if (!file.isOpen())
        return {};
    // The banks write their files in single-byte text; a line ends in LF or CR LF.
    return QString::fromLatin1(file.readAll()).split(u'\n');
}

QStringList BankReturn::writeOff(ReturnLayout layout, const QString& fileName, const ReturnAccounts& accounts)
{
    bool read = false;
    const QStringList lines = readReturnFile(fileName, &read);
    if (!read)
        return {};
    QStringList memo = writeOffLines(layout, lines, accounts);
    if (!memo.isEmpty())
        hub_.auditLog().WriteAuditLog(u"Baixa Banco Automática"_s, u"Arquivo:"_s + fileName + u"\r\n"_s + memo.join(u"\r\n"_s));
    return memo;
}

QStringList returnBanks()
{
    // A bank that reads returns refuses an empty file with the engine's own
    // message; one that does not answers nothing, or refuses otherwise. A
    // return that tells no title's occurrence cannot say which were paid:
    // its bank is not offered.
    QStringList banks;
    for (const QString& code : registeredBanks()) {
        const BankRules* rules = bankRules(code);
        if (!rules || !rules->LeOcorrenciaRetorno())
            continue;
        TRLBRemessa probe;
        try {
            if (!rules->LerRetorno(probe, {}))
                continue;
        } catch (const SlipError& e) {
            if (e.message() != u"O retorno está vazio. Não há dados para processar"_s)
                continue;
        }
        TRLBanco bank;
        bank.setCodigo(code);
        banks << code + u" - "_s + bank.Nome();
    }
    return banks;
}

QString returnBankOf(const QString& choice)
{
    const QString code = choice.section(u" - "_s, 0, 0).trimmed();
    for (const QString& bank : returnBanks())
        if (bank.section(u" - "_s, 0, 0) == code)
            return code;
    return {};
}

std::vector<ReturnLine> returnLinesOf(const TRLBRemessa& remessa)
{
    using O = TTipoOcorrencia;
    std::vector<ReturnLine> paid;
    for (const TRLBTitulo& t : remessa.Titulos) {
        // An occurrence the bank's table does not hold is named, never
        // passed over.
        const bool unknown = t.TipoOcorrencia == O::toRetornoOutrasOcorrencias && t.DescricaoOcorrenciaOriginal.isEmpty();
        ReturnLine::Kind kind = ReturnLine::Kind::Other;
        switch (t.TipoOcorrencia) {
        case O::toRetornoLiquidado:
        case O::toRetornoLiquidadoEmCartorio:
        case O::toRetornoLiquidadoPorConta:
        case O::toRetornoLiquidadoSemRegistro:
        case O::toRetornoLiquidadoSaldoRestante: kind = ReturnLine::Kind::Payment; break;
        case O::toRetornoDebitoTarifas: kind = ReturnLine::Kind::Tariff; break;
        default: break;  // registered, refused, written off ...: named
        }
        ReturnLine r;
        r.kind = kind;
        r.occurrence = t.OcorrenciaOriginal.trimmed();
        // The bank's tables give "02-Entrada Confirmada": the meaning is
        // what follows the code.
        r.meaning = t.DescricaoOcorrenciaOriginal.trimmed();
        if (r.meaning.startsWith(r.occurrence + u'-'))
            r.meaning = r.meaning.mid(r.occurrence.size() + 1).trimmed();
        if (unknown)
            r.unknownOccurrence = t.OcorrenciaOriginal.trimmed().isEmpty() ? u"em branco"_s : t.OcorrenciaOriginal.trimmed();
        // The number of the slip without the agreement some banks write
        // before it (bank 001's seventeen digits).
        QString number = digitsOf(t.NossoNumero);
        const QString agreement = digitsOf(t.Cedente.ContaBancaria.Convenio);
        if (!agreement.isEmpty() && number.size() > agreement.size() && number.startsWith(agreement))
            number = number.mid(agreement.size());
        r.bankNumber = withoutLeadingZeros(number);
        r.numberField = t.NossoNumero.trimmed();
        r.paid = t.DataOcorrencia.isValid() ? t.DataOcorrencia : t.DataCredito;
        r.credited = t.DataCredito.isValid() ? t.DataCredito : r.paid;
        r.dateText = r.paid.toString(u"dd/MM/yyyy"_s);
        r.slipValue = t.ValorDocumento;
        r.fee = t.ValorDespesaCobranca;
        r.otherExpenses = t.ValorOutrasDespesas;
        r.interest = t.ValorMoraJuros;
        r.discount = t.ValorDesconto;
        r.rebate = t.ValorAbatimento;
        // What the payer paid, as the bank's layout gives it.
        r.amountPaid = t.ValorPago;
        // The account the title was remitted on, as the bank names it.
        const TRLContaBancaria& account = t.Cedente.ContaBancaria;
        r.agency = withoutLeadingZeros(digitsOf(account.CodigoAgencia));
        r.agencyDigit = account.DigitoAgencia.trimmed();
        r.account = withoutLeadingZeros(digitsOf(account.NumeroConta));
        r.accountDigit = account.DigitoConta.trimmed();
        r.assignor = withoutLeadingZeros(digitsOf(t.Cedente.NumeroCPFCGC));
        if (r.assignor == u"0"_s)
            r.assignor.clear();
        paid.push_back(r);
    }
    return paid;
}

QString returnFileKind(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    const QString& head = lines.front();
    if (head.size() == 400 && head.startsWith(u"02RETORNO"_s) && digitsOf(head.mid(76, 3)).size() == 3)
        return u"CNAB 400 do banco "_s + head.mid(76, 3);
    if (head.size() == 240 && head.mid(7, 1) == u"0"_s && digitsOf(head.left(3)).size() == 3)
        return u"CNAB 240 do banco "_s + head.left(3);
    return {};
}

namespace {

// Whether a line is one of the layout's own details, paid or not.
bool layoutLine(ReturnLayout layout, const QString& line)
{
    if (layout == ReturnLayout::Brasil)
        return shell::ParseIntegerText(returnField(line, 1, 4)) > 0 && line.size() >= 185;
    return line.size() == 400 && line.startsWith(u'1');
}

} // namespace

namespace {

// The ledger rows of a return line's title: its bank number as the whole
// number of the row, both without their leading zeros (123 never is 1234),
// of the accounts the slip was remitted on.
bool titleRows(shell::HubContext& hub, db::Query& rows, const ReturnLine& line, const std::vector<ReturnAccount>& remitted)
{
    QStringList ofAccount;
    for (const ReturnAccount& a : remitted)
        ofAccount << u"(clienteconta="_s + db::quote(a.name)
                         + (a.company.isEmpty() ? QString() : u" and empresa="_s + db::quote(a.company)) + u')';
    return hub.sql().OpenQueryRetrying(
        rows, hub.ZivaraRede,
        u"select recno,conciliado,empresa,cliente,clienteconta,tipo,datapagamento,valorprevisto,valorreal,historico from recpag "
        "where trim(leading '0' from trim(numerodocumento))="_s
            + db::quote(line.bankNumber) + u" and (tipo='2' or tipo='4') and ("_s + ofAccount.join(u" or "_s)
            + u") order by recno"_s,
        false);
}

// A row the write-off adds beside a title (its fee, its interest, a
// tariff): of the title's company, customer and account, settled on its day.
struct OwnRow {
    QString documento;
    QDate on;
    double value = 0;
    QString tipo, plan, centre, numero, historico;
};

QString ownRowSql(shell::HubContext& hub, const db::Query& title, const OwnRow& r)
{
    const QDate today = shell::ParseDateText(shell::cfg::get(hub.settings, shell::cfg::DataDisplay));
    const QString nick = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    const QString stamp = db::sqlDateTime(QDateTime(today, QTime::currentTime()));
    return u"insert into recpag (Empresa,cliente,Documento,DataDocumento,DataVencimento,DataPagamento,ValorPrevisto,"
           "ValorReal,Conciliado,Tipo,CustoSecundario,CustoPrincipal,FormaPagamento,operador,datahoraatualizado,"
           "ClienteConta,TipoLancamento,NumeroDocumento,Historico) values ("_s
           + QStringList{db::quote(title.textOf(u"empresa"_s)), db::quote(title.textOf(u"cliente"_s)), db::quote(r.documento),
                         db::sqlDate(r.on), db::sqlDate(r.on), db::sqlDate(r.on), db::sqlNumber(r.value),
                         db::sqlNumber(r.value), db::quote(u"SIM"_s), db::quote(r.tipo), db::quote(r.plan), db::quote(r.centre),
                         db::quote(u"DINHEIRO"_s), db::quote(nick), stamp, db::quote(title.textOf(u"clienteconta"_s)),
                         db::quote(u"NORMAL"_s), db::quote(r.numero), db::quote(r.historico)}
                 .join(u',')
           + u')';
}

const QString kTariffHistory = u"Tarifa Bancária (débito de tarifas) lançada por Baixa Automática"_s;

} // namespace

QString BankReturn::bookTariff(const ReturnLine& line, const std::vector<ReturnAccount>& remitted,
                               const ReturnAccounts& accounts)
{
    const QString named = u" Ocorrencia "_s + line.occurrence + u" ("_s + line.meaning + u") "_s + line.bankNumber;
    const qint64 cents = std::llround(line.fee * 100);
    if (cents <= 0)
        return named + u" sem valor de tarifa: nada lançado"_s;
    db::Query rows(&hub_.ZivaraRede);
    if (!titleRows(hub_, rows, line, remitted))
        return named + u" nada lançado"_s;
    if (rows.isEmpty())
        return named + u": título não encontrado, tarifa de "_s + shell::FormatNumberText(line.fee, 2) + u" não lançada"_s;
    rows.first();
    const QDate today = shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    const QDate on = line.credited.isValid() ? line.credited : line.paid.isValid() ? line.paid : today;
    const QString fee = db::sqlNumber(double(cents) / 100, 2);
    // The same debit read again books nothing new.
    db::Query booked(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(
            booked, hub_.ZivaraRede,
            u"select recno from recpag where tipo='3' and empresa="_s + db::quote(rows.textOf(u"empresa"_s))
                + u" and clienteconta="_s + db::quote(rows.textOf(u"clienteconta"_s))
                + u" and numerodocumento="_s + db::quote(line.numberField)
                + u" and datapagamento="_s + db::sqlDate(on) + u" and abs(valorprevisto-"_s + fee + u")<0.005 and historico="_s
                + db::quote(kTariffHistory) + u" limit 1"_s,
            false))
        return named + u" nada lançado"_s;
    if (!booked.isEmpty())
        return named + u": tarifa de "_s + shell::FormatNumberText(line.fee, 2) + u" já lançada"_s;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const QString empresa = rows.textOf(u"empresa"_s);
    QString number;
    try {
        number = dm.GeraNumero(empresa, data::ledger::OwnNumberKind, u"recpag"_s);
    } catch (const db::Error&) {
        return named + u" nada lançado"_s;
    }
    const bool done = data::run(dm, u"Baixa Banco Automática"_s, [&](db::WriteStatements& w) {
        w.exec(ownRowSql(hub_, rows, {number, on, double(cents) / 100, u"3"_s, accounts.feePlan, accounts.feeCentre,
                                      line.numberField, kTariffHistory}));
    });
    return named + (done ? u": tarifa de "_s + shell::FormatNumberText(line.fee, 2) + u" lançada em "_s
                               + on.toString(u"dd/MM/yyyy"_s)
                         : u" nada lançado"_s);
}

ReturnRun BankReturn::writeOffFile(const QString& choice, const QString& fileName, const ReturnAccounts& accounts)
{
    ReturnRun run;
    bool opened = false;
    QStringList lines = readReturnFile(fileName, &opened);
    if (!opened) {
        run.unread = u"não foi possível ler o arquivo ["_s + fileName + u"]"_s;
        return run;
    }
    for (QString& l : lines)
        l.remove(u'\r');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString named = u"o arquivo ["_s + fileName + u"] "_s;
    const QString bank = returnBankOf(choice);
    ReturnLayout layout = ReturnLayout::Bank;
    std::vector<ReturnLine> read;
    if (!bank.isEmpty()) {
        TRLBRemessa remessa;
        remessa.NomeArquivo = fileName;
        try {
            remessa.LerRetorno(bank, lines);
        } catch (const SlipError& e) {
            run.unread = named + u"não é um retorno que o banco "_s + choice + u" lê: "_s + e.message();
            return run;
        }
        if (remessa.Titulos.empty()) {
            run.unread = remessa.LayoutArquivo == TLayoutArquivo::laCNAB240
                             ? named + u"está no layout CNAB 240, que o retorno do banco "_s + choice
                                   + u" não lê: nada foi baixado"_s
                             : named + u"não tem nenhum título do banco "_s + choice + u": nada foi baixado"_s;
            return run;
        }
        read = returnLinesOf(remessa);
        const bool anyPayment = std::any_of(read.begin(), read.end(), [](const ReturnLine& l) {
            return l.kind != ReturnLine::Kind::Other || !l.unknownOccurrence.isEmpty();
        });
        if (!anyPayment) {
            run.memo = writeOffRead(layout, read, accounts);
            run.memo << u" Nenhum título liquidado no retorno: "_s + QString::number(remessa.Titulos.size())
                            + u" título(s) lido(s)"_s;
            return run;
        }
    } else {
        layout = returnLayoutOf(choice).value_or(ReturnLayout::Brasil);
        if (layout == ReturnLayout::Brasil && accounts.account.trimmed().isEmpty()) {
            run.unread = u"o layout [Brasil] não diz a conta dos títulos: escolha a Conta Corrente do retorno em "
                         "Baixa Automática; nada foi baixado"_s;
            return run;
        }
        // A bank's own file is read by the bank's rules, not by these
        // layouts (but for Bradesco's, which its layout was made for).
        const QString kind = returnFileKind(lines);
        const bool own = std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return layoutLine(layout, l); });
        if ((!kind.isEmpty() && !(layout == ReturnLayout::Bradesco && kind == u"CNAB 400 do banco 237"_s)) || !own) {
            const QString code = kind.right(3);
            QString offered;
            for (const QString& b : returnBanks())
                if (!kind.isEmpty() && b.startsWith(code + u" - "_s))
                    offered = b;
            run.unread = named + (kind.isEmpty() ? u"não está no layout ["_s + choice + u"]: nada foi baixado"_s
                                  : offered.isEmpty()
                                      ? u"é um retorno "_s + kind + u", que o programa não lê: nada foi baixado"_s
                                      : u"é um retorno "_s + kind + u": escolha ["_s + offered
                                            + u"] em Banco para lê-lo; nada foi baixado"_s);
            return run;
        }
        for (const QString& text : lines)
            if (const std::optional<ReturnLine> line = readReturnLine(layout, text))
                read.push_back(*line);
        if (read.empty()) {
            run.memo << u" Nenhum título liquidado no retorno"_s;
            return run;
        }
    }
    run.memo = writeOffRead(layout, read, accounts);
    if (!run.memo.isEmpty())
        hub_.auditLog().WriteAuditLog(u"Baixa Banco Automática"_s, u"Arquivo:"_s + fileName + u"\r\n"_s + run.memo.join(u"\r\n"_s));
    return run;
}

QStringList BankReturn::writeOffLines(ReturnLayout layout, const QStringList& lines, const ReturnAccounts& accounts)
{
    std::vector<ReturnLine> read;
    for (const QString& text : lines)
        if (const std::optional<ReturnLine> line = readReturnLine(layout, text))
            read.push_back(*line);
    return writeOffRead(layout, read, accounts);
}

QStringList BankReturn::writeOffRead(ReturnLayout layout, const std::vector<ReturnLine>& lines, const ReturnAccounts& accounts)
{
    QStringList memo;
    for (const ReturnLine& read : lines) {
        const ReturnLine* line = &read;
        const auto money = [](double v) { return shell::FormatNumberText(v, 2); };
        if (line->kind == ReturnLine::Kind::Other && line->unknownOccurrence.isEmpty()) {
            memo << u" Ocorrencia "_s + line->occurrence + u" ("_s + line->meaning + u") "_s + line->bankNumber
                        + u" nada baixado"_s;
            continue;
        }
        memo << line->bankNumber + u"   "_s + line->dateText + u"    "_s + money(line->fee) + u"    "_s + money(line->interest)
                    + (std::llround(line->otherExpenses * 100) != 0 ? u"    Outras Despesas "_s + money(line->otherExpenses)
                                                                     : QString());
        if (!line->unknownOccurrence.isEmpty()) {
            memo << u" Ocorrencia "_s + line->unknownOccurrence + u" desconhecida "_s + line->bankNumber + u" nada baixado"_s;
            continue;
        }
        if (line->bankNumber.toLongLong() <= 0)
            continue;
        // The slip was remitted on one account of one company: only rows
        // of that account (and of the account's company, when it names one)
        // are the line's. A layout that names no account takes the one
        // picked for the file.
        const std::vector<ReturnAccount> remitted = layout == ReturnLayout::Brasil ? pickedAccount(accounts.account)
                                                                                    : accountsOf(*line);
        if (remitted.empty()) {
            memo << (layout == ReturnLayout::Brasil
                         ? u" Conta nao encontrada "_s + accounts.account + u' ' + line->bankNumber
                         : u" Conta nao encontrada Ag "_s + line->agency + u" C/C "_s + line->account + u' ' + line->bankNumber);
            continue;
        }
        if (line->kind == ReturnLine::Kind::Tariff) {
            memo << bookTariff(*line, remitted, accounts);
            continue;
        }
        if (!line->paid.isValid()) {
            memo << u" Data de pagamento invalida "_s + line->bankNumber;
            continue;
        }
        db::Query rows(&hub_.ZivaraRede);
        if (!titleRows(hub_, rows, *line, remitted))
            continue;
        if (rows.isEmpty()) {
            memo << u" Nao encontrado "_s + line->bankNumber;
            continue;
        }
        // One payment settles one debt: the line's open row must be one.
        int open = 0;
        for (rows.first(); !rows.eof(); rows.next())
            open += rows.textOf(u"tipo"_s).trimmed() == u"2"_s;
        if (open == 0) {
            memo << u" ja baixado "_s + line->bankNumber;
            continue;
        }
        if (open > 1) {
            memo << u" Mais de um titulo "_s + line->bankNumber + u" nada baixado"_s;
            continue;
        }
        for (rows.first(); rows.textOf(u"tipo"_s).trimmed() != u"2"_s;)
            rows.next();
        // A title whose fine was projected went to the bank at its own
        // amount (see `fillSlipTable`): the bank charged the fine on it.
        const double stored = rows.numberOf(u"valorprevisto"_s);
        const double expected = projectedOwn(rows.textOf(u"historico"_s), stored).value_or(stored);
        // A fee or interest as large as the title leaves nothing of it
        // paid: the line is no payment of this title.
        if (std::llround(line->fee * 100) >= std::llround(expected * 100)
            || std::llround(line->interest * 100) >= std::llround(expected * 100)) {
            memo << u" Tarifa ou Juros igual ou maior que o titulo "_s + line->bankNumber + u" nada baixado"_s;
            continue;
        }
        // What the payer paid must be the title's due to the cent: the
        // title with its interest, less the discount and the rebate.
        const qint64 due = std::llround(expected * 100) + std::llround(line->interest * 100) - std::llround(line->discount * 100)
                           - std::llround(line->rebate * 100);
        if (line->amountPaid && std::llround(*line->amountPaid * 100) != due) {
            memo << u" Valor Pago "_s + money(*line->amountPaid) + u"<>"_s + money(double(due) / 100) + u' ' + line->bankNumber
                        + u" nada baixado"_s;
            continue;
        }
        // The title is received at its value less the discount and the
        // rebate the bank gave, as a title paid with a discount is; with the
        // interest row it makes what the payer paid.
        const qint64 received = due - std::llround(line->interest * 100);
        if (received < 0) {
            memo << u" Desconto ou Abatimento maior que o titulo "_s + line->bankNumber + u" nada baixado"_s;
            continue;
        }
        if (settle(rows.fieldByName(u"recno"_s).asInteger(), rows, *line, accounts, received))
            memo << u" Localizado "_s + line->bankNumber;
        else
            memo << u" Nao baixado "_s + line->bankNumber;
    }
    return memo;
}

bool BankReturn::settle(qint64 recno, const db::Query& row, const ReturnLine& line, const ReturnAccounts& accounts,
                        qint64 receivedCents)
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
    // The fee and the interest are the bank's on the day it credits the
    // payment; a layout that gives no credit date, its payment date.
    const QDate on = line.credited.isValid() ? line.credited : line.paid.isValid() ? line.paid : today;
    const auto newRow = [&](const QString& documento, double value, const QString& tipo, const QString& plan,
                            const QString& centre, const QString& historico) {
        return ownRowSql(hub_, row, {documento, on, value, tipo, plan, centre, line.numberField, historico});
    };
    return data::run(dm, u"Baixa Banco Automática"_s, [&](db::WriteStatements& w) {
        // Only a row still open, of the value the payment was checked
        // against, is settled: one paid at a till or changed meanwhile stays
        // as it is.
        if (!w.exec(u"update recpag set tipo='4',datapagamento="_s + db::sqlDate(line.paid)
                    + u",conciliado='SIM',valorreal="_s + db::sqlNumber(double(receivedCents) / 100, 2) + u" where recno="_s
                    + QString::number(recno) + u" and tipo='2' and abs(valorprevisto-"_s
                    + db::sqlNumber(row.numberOf(u"valorprevisto"_s)) + u")<0.005"_s))
            return;
        if (w.affectedRows() == 0) {
            w.fail(u"o lançamento "_s + QString::number(recno) + u" já foi baixado ou alterado"_s);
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

QStringList finance::markedRecnos(shell::HubContext& hub)
{
    using namespace Qt::StringLiterals;
    QStringList marked;
    db::Query marks(&hub.Tmp);
    if (hub.sql().OpenQueryRetrying(marks, hub.Tmp, u"select marca from marca"_s, false))
        for (marks.first(); !marks.eof(); marks.next())
            marked << marks.textOf(u"marca"_s).trimmed();
    return marked;
}

int finance::fillSlipTable(shell::HubContext& hub, db::Query& ledger, const QStringList& marked, SlipPayerForm form,
                           UnknownPayer unknown)
{
    using namespace Qt::StringLiterals;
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
        const bool known = customer.isOpen() && !customer.isEmpty();
        if (!known && unknown == UnknownPayer::NoSlip)
            continue;
        const auto date = [&](const QString& name) {
            const QDate d = ledger.fieldByName(name).asDate();
            return d.isValid() ? db::sqlDate(d) : u"null"_s;
        };
        // The slip carries the title's own amount, whatever fine a projection
        // wrote into its value: the bank works the fine and the interest
        // from it.
        const double stored = ledger.numberOf(u"VALORPREVISTO"_s);
        const double amount = internal::projectedOwn(ledger.textOf(u"HISTORICO"_s), stored).value_or(stored);
        rows << u"("_s
                    + QStringList{date(u"DATADOCUMENTO"_s), db::quote(ledger.textOf(u"NUMERODOCUMENTO"_s)),
                                  date(u"DATAVENCIMENTO"_s), db::quote(ledger.textOf(u"NF"_s)),
                                  db::sqlNumber(amount), db::quote(ledger.textOf(u"DOCUMENTO"_s)),
                                  db::quote(ledger.textOf(u"CLIENTE"_s)), db::quote(ledger.textOf(u"CLIENTECONTA"_s)),
                                  db::quote(known ? slipPayerBlock(customer, form) : QString())}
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


