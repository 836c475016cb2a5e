// Issuing bank slips from the work table `boleto`.
#include "finance/slips/issuing.h"
#include "finance/slips/bank001.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Turns the rows of `boleto` into slips or the day's remittance file, and rewrites them for the
// matrix form. fillTitles is the centre: it joins each row with its customer, account and bank,
// refuses what lacks a needed figure and hands the finished title to the print layout and the
// remittance. A complete slip without a nosso número draws one, while dayBatch runs the same
// filling in a mode where a missing number stops the run, so slips come before the batch. The
// counters live in `conta` and move inside data::run; refusals return as values, file errors leave
// dayBatch as SlipError.
QString slipField(const db::Query& q, const QString& name) { return q.textOf(name).trimmed(); }

// Answers false both when the query fails and when it finds no row, so callers cannot tell the two
// apart and report either one as not found.
bool openSlipQuery(shell::HubContext& hub, db::Query& q, db::Connection& c, const QString& sql)
{
    return hub.sql().OpenQueryRetrying(q, c, sql, false) && !q.isEmpty();
}

// Moves an account's counter by one in a single statement of the write and
// answers the new value (empty when the write failed).
QString bumpAccountCounter(db::WriteStatements& w, const QString& column, const QString& account)
{
    // MySQL remembers the argument of last_insert_id() for the connection that ran the statement,
    // so the new value can be read back without selecting a row that another station may have
    // moved meanwhile. A null counter counts as 0 and yields 1.
    w.exec(u"update conta set %1=last_insert_id(cast(ifnull(%1,0) as unsigned)+1) where ClienteConta=%2"_s.arg(
        column, db::quote(account)));
    if (!w.ok())
        return {};
    // The read-back has to use the write's own connection: on another one last_insert_id() answers
    // for other statements.
    db::Query q(&w.connection());
    if (!q.open(u"select last_insert_id()"_s) || q.isEmpty()) {
        // The update itself went through at this point, so the write is marked as failed
        // explicitly; otherwise the counter's step would stand although nobody received the
        // number.
        w.fail(column);
        return {};
    }
    return q.field(0).asString();
}

// Going through an integer drops separators and leading zeros before the padding: "12-3" and
// "000123" both give "0000123". Text without digits counts as 0.
QString nossoNumero7(const QString& number) { return fmtN(QString::number(digitsOf(number).toLongLong()), 7); }

} // namespace

// Works on thirteen digits, one per weight. Wallet 09, agreement 0000 and number 1 give 9*7 + 1*2
// = 65, remainder 10, digit "1". Number 2 gives 67, remainder 1, hence "P"; number 10 gives 63 +
// 1*3 = 66, remainder 0, hence "0". The two special cases come first because 11 minus the
// remainder would give the two-character results 10 and 11.
QString bradescoNossoNumeroDigit(const QString& carteira, const QString& convenio, const QString& nossoNumero)
{
    const QString text = fmtN(carteira, 2) + fmtN(convenio, 4) + nossoNumero7(nossoNumero);
    static const QString weights = u"2765432765432"_s;
    int sum = 0;
    for (int i = 0; i < text.size() && i < weights.size(); ++i)
        sum += text.at(i).digitValue() * weights.at(i).digitValue();
    const int r = sum % 11;
    if (r == 1)
        return u"P"_s;
    if (r == 0)
        return u"0"_s;
    return QString::number(11 - r);
}

// The first character weighs 0, so it never changes the digit. Prefix "12-3" with number 45
// becomes "1230000045": 2*1 + 3*9 + 4*3 + 5*1 = 46, remainder 6, digit "4".
QString ruralLotDigit(const QString& prefix, const QString& nossoNumero)
{
    QString text = prefix + nossoNumero7(nossoNumero);
    text.remove(u'-');
    static const QString weights = u"019731973197319731973"_s;
    int sum = 0;
    // digitValue() is -1 for a character that is no digit; max() makes it count as 0, though it
    // still uses up a weight position.
    for (int i = 0; i < text.size() && i < weights.size(); ++i)
        sum += std::max(0, text.at(i).digitValue()) * weights.at(i).digitValue();
    const int r = sum % 10;
    return r == 0 ? u"0"_s : QString::number(10 - r);
}

// Splits at the first dash and keeps one character after it, so "1234-56" gives "1234" and "5",
// and "1234-" gives an empty digit.
std::pair<QString, QString> splitDigit(const QString& text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return {text.trimmed(), QString()};
    return {text.left(dash).trimmed(), text.mid(dash + 1, 1)};
}

// Reads the whole bank row once and answers nullopt both for an unknown description and for a
// failed query.
std::optional<MatrixLayout> readMatrixLayout(shell::HubContext& hub, const QString& bankDescription)
{
    db::Query b;
    if (!openSlipQuery(hub, b, hub.ZivaraRede,
                       u"select * from banco where upper(descricao)=upper("_s + db::quote(bankDescription) + u") limit 1"_s))
        return std::nullopt;
    MatrixLayout l;
    l.bank = slipField(b, u"descricao"_s);
    l.emitirLocal = slipField(b, u"EmitirLocal"_s).toUpper() == u"T"_s;
    // Taken with textOf rather than slipField, so the leading spaces and line breaks of the bank's
    // text survive.
    l.instrucao = b.textOf(u"Instrucao"_s);
    // Builds the column names from a common stem: "Vencimento" reads Vencimentotop and
    // Vencimentoleft. A fraction in the column is cut off, not rounded.
    const auto pos = [&](const QString& name) {
        return MatrixLayout::Pos{int(b.numberOf(name + u"top"_s)), int(b.numberOf(name + u"left"_s))};
    };
    l.localPagamento = pos(u"LocalPagamento"_s);
    l.vencimento = pos(u"Vencimento"_s);
    l.dataEmissao = pos(u"DataEmissao"_s);
    l.documento = pos(u"Documento"_s);
    l.valor = pos(u"Valor"_s);
    l.instrucaoPos = pos(u"Instrucao"_s);
    l.complemento = pos(u"Complemento"_s);
    return l;
}

// Accepts the configured date with a four-digit or a two-digit year, ignoring text after it, and
// falls back on this computer's date when neither form parses.
QDate SlipIssuer::workingDate() const
{
    const QString shown = shell::cfg::get(hub_.settings, shell::cfg::DataDisplay);
    QDate d = QDate::fromString(shown.left(10), u"dd/MM/yyyy"_s);
    // Qt reads a two-digit year as 19yy, hence the hundred years: "05/03/24" parses as 1924 and
    // becomes 2024. An invalid date stays invalid through addYears, so the final fallback still
    // works.
    if (!d.isValid())
        d = QDate::fromString(shown.left(8), u"dd/MM/yy"_s).addYears(100);
    return d.isValid() ? d : QDate::currentDate();
}

// `number` is written only on success. Protest and normal titles count separately, each in its own
// column of the account row.
std::optional<SlipRefusal> SlipIssuer::drawNossoNumero(const QString& account, bool protest, const QString& documento,
                                                      QString& number)
{
    // The counter moves by one statement inside the transaction that also
    // gives the number to the ledger rows of the document: two stations
    // never draw the same number, and a failure leaves both untouched.
    const QString counter = protest ? u"NossoNumeroProtesto"_s : u"NossoNumero"_s;
    QString drawn;
    const bool ok = data::run(data::moduleOf(hub_), u"Boleto"_s, [&](db::WriteStatements& w) {
        drawn = bumpAccountCounter(w, counter, account);
        // Leaving here keeps the ledger rows from being given an empty number after a failed draw.
        if (drawn.isEmpty())
            return;
        // Ledger rows that already have a number keep it, so a document issued before is not
        // renumbered.
        w.exec(u"update recpag set NumeroDocumento="_s + db::quote(drawn) + u" where Documento="_s + db::quote(documento)
               + u" and (NumeroDocumento='' or NumeroDocumento is null)"_s);
    });
    if (!ok || drawn.isEmpty())
        return SlipRefusal{shell::withNickname(u"não foi possível obter o Nosso Número da conta ["_s + account + u"] !!!"_s),
                           u"ERRO"_s};
    number = drawn;
    // The work rows of that document that still wait for a number take it.
    hub_.sql().ExecTmpSql(u"update boleto set NumeroDocumento="_s + db::quote(drawn) + u" where Documento="_s
                          + db::quote(documento) + u" and (NumeroDocumento='' or NumeroDocumento is null)"_s);
    return std::nullopt;
}

// Stops at the first row it refuses. Titles of the rows before it are then already in `remessa`
// and `print`, so a caller must not go on with either after a refusal. With `laser` it also writes
// to the database, through drawNossoNumero.
std::optional<SlipRefusal> SlipIssuer::fillTitles(bool laser, bool batch, TLayoutBoleto* print, TRLBRemessa& remessa,
                                                  const std::function<void(int, int)>& progress)
{
    remessa.Titulos.clear();
    // Counting the rows without an account before the loop means this refusal comes before any
    // nosso número is drawn.
    db::Query missing;
    if (hub_.sql().OpenQueryRetrying(missing, hub_.Tmp,
                                     u"select count(*) from boleto where clienteconta='' or clienteconta is null"_s, false)
        && !missing.isEmpty() && missing.field(0).asInteger() > 0)
        return SlipRefusal{u"Existem "_s + missing.field(0).asString()
                           + u" Lançamentos que não possuem Conta Corrente, Corrija isso e volte a emitir o Boleto !!!"_s};

    db::Query rows;
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.Tmp, u"select * from boleto order by Recno"_s, false))
        return SlipRefusal{u"Não foi possível ler os Boletos a emitir !!!"_s};
    const int decimals = int(shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QDate today = workingDate();
    const int total = rows.recordCount();
    int done = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        // Each row starts from a fresh title: nothing of the previous
        // customer or account is carried into the next slip.
        TRLBTitulo t;
        t.Cedente.DigitoCodigoCedente = u"X"_s;
        const QString cliente = slipField(rows, u"Cliente"_s);
        const QString account = slipField(rows, u"ClienteConta"_s);
        const QString documento = slipField(rows, u"Documento"_s);
        const QString nf = slipField(rows, u"nf"_s);
        const double valor = rows.numberOf(u"ValorPrevisto"_s);
        QString mode = u"NORMAL"_s;

        // The work table knows the customer by trade name, so the lookup goes through fantasia and
        // takes the first match.
        db::Query c;
        if (!openSlipQuery(hub_, c, hub_.ZivaraRede,
                           u"select nome,extra2,fantasia,cpf,cgc,endereco,numero,bairro,uf,estado,cep,cidade from cliente where fantasia="_s
                               + db::quote(cliente) + u" limit 1"_s))
            return SlipRefusal{u"Cliente "_s + cliente
                               + u" não foi encontrado no Cadastro de Clientes impossível continuar, tire-o da lista de emissão de Boletos !!!"_s};
        // The test is on digits: a CEP holding nothing but a mask such as "-" counts as missing.
        if (digitsOf(slipField(c, u"cep"_s)).isEmpty())
            return SlipRefusal{u"Cliente "_s + cliente
                               + u" está sem CEP impossível continuar, coloque o CEP no Cliente ou tire-o da lista de emissão de Boletos !!!"_s};
        // When the customer has both numbers the CNPJ wins, for the number as well as for the kind
        // of registration below.
        const QString cnpj = digitsOf(slipField(c, u"cgc"_s));
        const QString cpf = digitsOf(slipField(c, u"cpf"_s));
        if (cnpj.isEmpty() && cpf.isEmpty())
            return SlipRefusal{u"Cliente "_s + cliente
                               + u" está sem CPF ou CNPJ impossível continuar, coloque o CPF ou CNPJ no Cliente ou tire-o da lista de emissão de Boletos !!!"_s};
        // This flag on the customer decides three things further down: which wallet, which
        // agreement and which counter of the account are used.
        if (slipField(c, u"extra2"_s).toUpper() == u"S"_s)
            mode = u"PROTESTO"_s;
        t.Sacado.TipoInscricao = cnpj.isEmpty() ? TTipoInscricao::tiPessoaFisica : TTipoInscricao::tiPessoaJuridica;
        t.Sacado.NumeroCPFCGC = cnpj.isEmpty() ? cpf : cnpj;
        t.Sacado.Endereco.Rua = shell::RemoveAccents(slipField(c, u"endereco"_s));
        t.Sacado.Endereco.Numero = slipField(c, u"numero"_s);
        t.Sacado.Endereco.Bairro = shell::RemoveAccents(slipField(c, u"bairro"_s));
        t.Sacado.Endereco.Cidade = shell::RemoveAccents(slipField(c, u"cidade"_s));
        t.Sacado.Endereco.CEP = digitsOf(slipField(c, u"cep"_s)).left(8);
        // The state's code: the customer's UF, else the code of the state
        // the customer names (never the name's first letters).
        t.Sacado.Endereco.Estado = slipField(c, u"uf"_s).left(2);
        // Reached when the customer has no UF. If the state's name is not found either, the code
        // stays empty and the row goes on.
        if (t.Sacado.Endereco.Estado.isEmpty()) {
            db::Query state;
            if (openSlipQuery(hub_, state, hub_.ZivaraRede,
                              u"select codigo from estado where descricao="_s + db::quote(slipField(c, u"estado"_s)) + u" limit 1"_s))
                t.Sacado.Endereco.Estado = slipField(state, u"codigo"_s).left(2);
        }
        t.Sacado.Nome = shell::RemoveAccents(slipField(c, u"nome"_s));

        db::Query a, b;
        // The account has to be read first, since its nomebanco is the key to the bank; the &&
        // also keeps the second query from running without it.
        const bool found = openSlipQuery(hub_, a, hub_.ZivaraRede,
                                         u"select * from conta where clienteconta="_s + db::quote(account) + u" limit 1"_s)
                           && openSlipQuery(hub_, b, hub_.ZivaraRede,
                                            u"select * from banco where upper(descricao)=upper("_s
                                                + db::quote(slipField(a, u"nomebanco"_s)) + u") limit 1"_s);
        // Covers a missing account as well as a missing bank. In the first case `a` has no row to
        // read, so the name between the brackets is left empty.
        if (!found)
            return SlipRefusal{shell::withNickname(u"não é possível imprimir Boleto para a conta ["_s + account
                                                   + u"] pois o Banco relacionado a ela [ "_s
                                                   + (a.isOpen() && !a.isEmpty() ? slipField(a, u"nomebanco"_s) : QString())
                                                   + u" ] não foi encontrado na Tabela de Bancos !!!"_s),
                               u"ERRO"_s};
        t.Instrucoes.clear();
        t.ZivaraSacador = slipField(a, u"empresaavalista"_s);
        t.Cedente.SacadorAvalista = slipField(a, u"sacadoravalista"_s);
        t.Sacado.SacadorAvalista = t.Cedente.SacadorAvalista;
        t.ZivaraDiasProtesto = slipField(a, u"diasprotesto"_s);
        TRLContaBancaria& acc = t.Cedente.ContaBancaria;
        acc.Banco.setCodigo(slipField(b, u"codigo"_s));
        const QString bank = acc.Banco.Codigo();
        t.AceiteNovo = slipField(a, u"aceite"_s);
        // Bank 237 gets its code as a three-digit number, so "7" becomes "007"; other banks keep
        // the text as registered.
        t.Cip = bank == u"237"_s ? fmtN(QString::number(slipField(a, u"cip"_s).toInt()), 3) : slipField(a, u"cip"_s);
        const bool protest = mode == u"PROTESTO"_s;
        const QString wallet = slipField(a, protest ? u"carteiraprotesto"_s : u"carteira"_s);
        // The message names the wallet field that was looked at, because a customer marked for
        // protest can fail here while others on the same account pass.
        if (wallet.isEmpty())
            return SlipRefusal{shell::withNickname(u"não é possível imprimir Boleto para a conta ["_s + account
                                                   + (protest ? u"] pois o código da Carteira Protesto na Tabela de Conta Corrente está em Branco !!!"_s
                                                              : u"] pois o código da Carteira na Tabela de Conta Corrente está em Branco !!!"_s)),
                               u"ERRO"_s};
        t.Carteira = wallet;
        // Wallet and agreement must both be in the title by now, as bbLayoutNN receives it on the
        // next step.
        acc.Convenio = slipField(a, protest ? u"convenioprotesto"_s : u"convenio"_s);
        // Banco do Brasil prints the number in the layout its agreement
        // gives it, the one its code and remittance carry.
        t.LayoutNN = bank == u"001"_s ? bbLayoutNN(t) : TLayoutNN::lnN11;
        if (slipField(a, u"especie"_s).toInt() == 2)
            t.EspecieDocumento = TEspecieDocumento::edDuplicataMercantil;
        // Agency and account are stored with their digit in one column, as in "1234-5"; without a
        // dash the digit stays empty.
        std::tie(acc.CodigoAgencia, acc.DigitoAgencia) = splitDigit(slipField(a, u"agencia"_s));
        std::tie(acc.NumeroConta, acc.DigitoConta) = splitDigit(slipField(a, u"numeroconta"_s));
        acc.Tipo = slipField(a, u"tipo"_s);
        t.Cedente.CodigoCedente = slipField(a, u"codigocedente"_s);
        t.Cedente.DigitoCodigoCedente = slipField(a, u"digitocodigocedente"_s);
        // Anything but "J", a blank included, makes the account holder a natural person.
        t.Cedente.TipoInscricao = slipField(a, u"tipoinscricao"_s).toUpper() == u"J"_s ? TTipoInscricao::tiPessoaJuridica
                                                                                      : TTipoInscricao::tiPessoaFisica;
        t.Cedente.NumeroCPFCGC = digitsOf(slipField(a, u"cpfcnpj"_s));
        t.Cedente.Nome = slipField(a, u"nomecedente"_s);

        const bool bradescoLike = bank == u"237"_s || bank == u"453"_s;
        QString number = slipField(rows, u"NumeroDocumento"_s);
        // With `laser` a missing number is drawn and a present one is reused, so reprinting a slip
        // does not move the counter.
        if (laser && number.isEmpty()) {
            if (auto refused = drawNossoNumero(account, protest, documento, number))
                return refused;
        }
        // The batch does not draw numbers, because a number the customer's slip does not show
        // would reach the bank.
        if (batch && !laser && number.isEmpty())
            return SlipRefusal{shell::withNickname(u"o Documento Número ["_s + documento
                                                   + u"] não foi emitido Boleto faça-o antes de emitir o Lote ou não coloque na relação para emitir Lote !!!"_s),
                               u"ERRO"_s};
        // The slip carries seven digits of the number: a longer one (or one
        // with other characters) would be cut on the slip while the day's
        // batch sends it whole.
        if (bradescoLike && !batch) {
            // Both fields are filled ahead of their final values because numberUnfit receives the
            // title. The check comes after the draw, so it covers fresh numbers as well as those
            // found in the row.
            t.NossoNumero = number;
            t.NumeroDocumento = documento;
            if (const QString unfit = numberUnfit(u"Nosso Número"_s, &t, 7, number, true); !unfit.isEmpty())
                return SlipRefusal{unfit + u"; nenhum boleto foi emitido !!!"_s, u"ERRO"_s};
        }
        // On a slip of bank 237 or 453 number "123" becomes "0000123"; in a batch, and for other
        // banks, it stays as stored.
        t.NossoNumero = bradescoLike && !batch ? nossoNumero7(number) : number;
        // Replaces the digit read from the account with one worked over this title's number. Bank
        // 453 uses its own rule in a batch and bank 237's rule on a slip; banks outside these two
        // keep the account's digit.
        if (bank == u"453"_s && batch)
            t.Cedente.DigitoCodigoCedente = ruralLotDigit(t.ZivaraSacador, number);
        else if (bradescoLike)
            t.Cedente.DigitoCodigoCedente = bradescoNossoNumeroDigit(t.Carteira, acc.Convenio, number);

        // The slip shows the document as typed, the file just its digits in fifteen positions:
        // "12/A-3" goes out as 123.
        t.SeuNumero = batch ? fmtA(digitsOf(documento), 15) : documento;
        acc.NomeCliente = cliente;
        t.ValorDocumento = valor;
        t.ValorDocumentoZivara = fmtA(cents(valor, 1), 15);
        // A monthly percentage, spread over 30 days: 1000.00 at 3 gives 1.00 a day. On small
        // amounts the rounding can reach zero (10.00 at 1 is 0.0033 a day), and then neither the
        // interest date nor the instruction line appears.
        const double juros = a.numberOf(u"jurosmora"_s);
        // The daily interest is in cents whatever the program's decimals:
        // the bank's field and the slip's instruction carry cents.
        t.ValorMoraJuros = std::round(valor * juros / 100 / 30 * 100) / 100;
        // The title carries the fine as a percentage, while the instruction line further down
        // prints it as money: 2 on 200.00 is 4.00.
        const double multa = a.numberOf(u"multa"_s);
        t.ValorMulta = multa;
        t.DataDocumento = rows.fieldByName(u"DataDocumento"_s).asDate();
        t.DataVencimento = rows.fieldByName(u"DataVencimento"_s).asDate();
        t.DataProcessamento = today;
        t.NumeroDocumento = documento;
        // Interest runs from the day after the due date.
        if (t.ValorMoraJuros > 0 && t.DataVencimento.isValid())
            t.DataMoraJuros = t.DataVencimento.addDays(1);

        if (shell::cfg::isOn(hub_, shell::cfg::networkOption::boletofantasia))
            t.Instrucoes << u"Nome Fantasia:"_s + cliente;
        if (!nf.isEmpty())
            t.Instrucoes << u"Nota Fiscal:"_s + nf;
        // "\r\n" stands first in the pattern so that a Windows line break is one separator and
        // does not leave an empty line. A blank text adds no line at all.
        const QString bankText = b.textOf(u"Instrucao"_s);
        if (!bankText.trimmed().isEmpty())
            t.Instrucoes << bankText.split(QRegularExpression(u"\r\n|\n|\r"_s));
        if (t.ValorMoraJuros > 0)
            t.Instrucoes << u"Mora diária "_s + br.toString(t.ValorMoraJuros, 'f', 2);
        if (multa > 0)
            t.Instrucoes << u"Após vencimento multa de "_s + br.toString(valor * multa / 100, 'f', decimals);

        if (print)
            print->AdicionarBoleto(t, today);
        // The title is complete at this point; later changes to `t` would belong to neither the
        // page nor the remittance.
        remessa.Add(t);
        if (progress)
            progress(++done, total);
    }
    return std::nullopt;
}

// Every check that can refuse runs before the account's counter moves, and `written` is set only
// once the file exists. Besides returning a refusal it can throw SlipError, so the caller has to
// handle both.
std::optional<SlipRefusal> SlipIssuer::dayBatch(QString* written)
{
    // The remittance has one account's data and one lot counter, so rows of two accounts cannot
    // share it.
    db::Query accounts;
    hub_.sql().OpenQueryRetrying(accounts, hub_.Tmp, u"select distinct ClienteConta from boleto"_s, false);
    if (accounts.recordCount() > 1)
        return SlipRefusal{u"Existem mais de uma Conta Bancária na seleção de boletos pra emitir Lote, Verifique !!!"_s};
    const QString account = accounts.isEmpty() ? QString() : slipField(accounts, u"ClienteConta"_s);
    db::Query a, b;
    QString bankName, code;
    if (openSlipQuery(hub_, a, hub_.ZivaraRede, u"select nomebanco from conta where clienteconta="_s + db::quote(account)))
        bankName = slipField(a, u"nomebanco"_s);
    if (openSlipQuery(hub_, b, hub_.ZivaraRede, u"select codigo from banco where descricao="_s + db::quote(bankName)))
        code = slipField(b, u"codigo"_s);
    const QDate today = workingDate();
    // The working date names the file: on 5 March 2024 bank 237 gets CB050324.rem.
    const QString stamp = today.toString(u"ddMMyy"_s);
    QString name;
    // Bank 237 is the one that changes this to CNAB 400; 001 and 453 keep the 240 layout.
    TLayoutArquivo layout = TLayoutArquivo::laCNAB240;
    if (code == u"453"_s)
        name = u"LOTE"_s + stamp + u".rem"_s;
    else if (code == u"001"_s)
        name = u"CBB"_s + stamp + u".rem"_s;
    else if (code == u"237"_s) {
        name = u"CB"_s + stamp + u".rem"_s;
        layout = TLayoutArquivo::laCNAB400;
    } else
        return SlipRefusal{u"Esta versão não contempla Arquivo de Lote do Banco [ "_s + code + u' ' + bankName + u" ] !!!"_s};
    const QString folder = hub_.inProgramFolder(u"txt"_s);
    const QString path = QDir(folder).filePath(name);
    // The file's presence is the whole record of today's batch. Its name has no account in it, so
    // two accounts at the same bank share the one file a day.
    if (QFile::exists(path))
        return SlipRefusal{u"Já foi gerado Lote com a data de hoje [ "_s + path + u" ] não é possível Gerar dois lotes por dia !!!"_s};

    TRLBRemessa remessa;
    if (auto refused = fillTitles(false, true, nullptr, remessa))
        return refused;
    remessa.NomeArquivo = path;
    remessa.DataArquivo = QDateTime(today, QTime(0, 0));
    remessa.LayoutArquivo = layout;
    remessa.TipoMovimento = TTipoMovimento::tmRemessa;
    // The bank's rules lay the file out before the counter moves: a title
    // they refuse leaves no file and the counter where it was.
    db::Query lot;
    openSlipQuery(hub_, lot, hub_.ZivaraRede, u"select ifnull(NumeroLote,0) from conta where clienteconta="_s + db::quote(account));
    // A provisional number for the trial layout, one past the stored counter; the real one
    // replaces it after the draw.
    remessa.NumeroArquivo = int(lot.isEmpty() ? 0 : lot.field(0).asInteger()) + 1;
    bool writes = false;
    // A trial run whose lines are discarded. It reports through `writes` whether this bank and
    // layout have a writer.
    remessa.linhasRemessa(&writes);
    if (!writes)
        return SlipRefusal{u"Esta versão não contempla Arquivo de Lote do Banco [ "_s + code + u' ' + bankName + u" ] !!!"_s};

    int number = 0;
    const bool counted = data::run(data::moduleOf(hub_), u"Boleto"_s, [&](db::WriteStatements& w) {
        number = bumpAccountCounter(w, u"NumeroLote"_s, account).toInt();
    });
    if (!counted)
        return SlipRefusal{u"Não foi possível numerar o Arquivo de Lote da conta ["_s + account + u"] !!!"_s};
    // Another station may have drawn a number since the trial, so the file takes the value the
    // counter really gave.
    remessa.NumeroArquivo = number;
    QDir().mkpath(folder);
    try {
        remessa.GerarRemessa();
    } catch (const SlipError&) {
        // No file: the counter goes back to where it was.
        data::run(data::moduleOf(hub_), u"Boleto"_s, [&](db::WriteStatements& w) {
            // The counter steps back only while it still holds this number. If 8 was drawn here
            // and another station has since drawn 9, nothing changes, and 9 is not handed out
            // twice.
            w.exec(u"update conta set NumeroLote=NumeroLote-1 where ClienteConta="_s + db::quote(account)
                   + u" and NumeroLote="_s + QString::number(number));
        });
        throw;
    }
    if (written)
        *written = path;
    return std::nullopt;
}

// Changes the work rows in place, merging before the instruction text is written, so a merged slip
// shows the invoice of the row that stays. Rows without an invoice get three spaces where the
// others have "NF=".
void SlipIssuer::prepareMatrixRows(const MatrixLayout& layout, bool unico)
{
    if (unico) {
        db::Query first;
        // The subquery totals the whole table while the outer query picks the lowest Recno: rows
        // of 100, 50 and 25 leave one row of 175. An empty table gives no row and nothing is
        // touched.
        if (hub_.sql().OpenQueryRetrying(first, hub_.Tmp, u"select Recno, (select sum(ValorPrevisto) from boleto) from boleto "
                                                          "order by Recno limit 1"_s,
                                         false)
            && !first.isEmpty()) {
            // Recno is the key of both statements below: the first puts the total, already read,
            // into the row that stays, and the second removes the rest.
            const QString recno = first.field(0).asString();
            hub_.sql().ExecTmpSql(u"update boleto set ValorPrevisto="_s + db::sqlNumber(first.field(1).asFloat())
                                  + u" where Recno="_s + recno);
            hub_.sql().ExecTmpSql(u"delete from boleto where Recno<>"_s + recno);
        }
    }
    // Each row carries its own invoice number before the bank's text.
    hub_.sql().ExecTmpSql(u"update boleto set Instrucao=if(ifnull(nf,'')<>'', concat('NF=', nf, '\\r\\n', "_s
                          + db::quote(layout.instrucao) + u"), concat('   ', "_s + db::quote(layout.instrucao) + u"))"_s);
}

} // namespace finance::internal
