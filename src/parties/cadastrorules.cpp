/*
 * Turns the text typed into a register's field into the value stored in the current row, or into a
 * refusal for the screen to show. Control enters at store(), which tests table and lower-cased
 * column in a fixed order and returns at the first rule that settles the value; what no rule
 * claims is stored as typed at the end. The order matters, since several column names fit more
 * than one test. Staff codes, CPFs and clock times branch off to storeStaff, and both staff and
 * reseller CPFs pass through storeCpf. Rows are changed here but not posted; endsRow answers
 * separately whether a field is one that closes the row.
 */
#include "parties/cadastrorules.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/staffpasswords.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Trimmed and cleaned of the characters a name may not hold.
const QStringList kCleanFields = {u"empresa"_s, u"fantasia"_s, u"nome"_s, u"atividade"_s, u"apelido"_s};
// Entries must be in lower case, because they are compared with the lower-cased column name; the
// table plays no part in the match.
const QStringList kRegisterDateFields = {u"clientedesde"_s, u"fundacao"_s,      u"inatividade"_s,  u"admissao"_s, u"demissao"_s,
                                         u"aniversario"_s,  u"dataperiodico"_s, u"feriasinicio"_s, u"feriasfim"_s};
// Amounts as typed (a point is the decimal comma, beside a comma points
// are thousands marks), each with the label its refusal names.
const QHash<QString, QString> kRegisterMoneyFields = {
    {u"desconto"_s, u"Desconto"_s}, {u"percentual"_s, u"Comissão %"_s}, {u"valorfixo"_s, u"Comissão Fixa"_s}, {u"salario"_s, u"Salário"_s}};

// A CPF as typed: blank (an untouched mask) empties the field; any other
// is stored trimmed unless the check refuses it.
std::optional<Refusal> storeCpf(const db::Field& field, const QString& typed, const std::function<std::optional<Refusal>()>& check)
{
    // A mask left untouched still yields its punctuation, "..-", which holds no digit and so
    // empties the field. Text that begins with a space also empties it, whatever digits follow.
    if (typed.startsWith(u' ') || shell::KeepDigits(typed).isEmpty()) {
        field.setAsString(QString());
        return std::nullopt;
    }
    // The check is passed in as a callable so that it runs only for a CPF that isn't blank, and
    // before the write, so a refusal leaves the old value.
    if (auto r = check())
        return r;
    field.setAsString(shell::TrimText(typed));
    return std::nullopt;
}

} // namespace

// reseller_ is the same rule class as staff_ with its flag set; store() uses it for the CPFs of
// `revenda`.
RegisterFieldRules::RegisterFieldRules(shell::HubContext& hub)
    : supplier_(hub), staff_(hub), reseller_(hub, true), customer_(hub)
{
}

// The field may come in any case, but the table must be in lower case. FONECOMERCIAL ends a row of
// `revenda` and not one of `vendedor`; a supplier's fields never do.
bool RegisterFieldRules::endsRow(const QString& table, const QString& field)
{
    static const QStringList staffLast = {u"dadosbancarios"_s, u"historico"_s};
    static const QStringList resellerLast = {u"historico"_s, u"contacorrente"_s, u"celular"_s, u"fonecomercial"_s,
                                             u"foneresidencial"_s};
    const QString key = field.toLower();
    return (table == u"vendedor"_s && staffLast.contains(key)) || (table == u"revenda"_s && resellerLast.contains(key));
}

// Expects `key` to be the lower-cased name of `field`. Whatever is neither cpf nor codigo is read
// as a clock time, so the caller must send nothing else.
std::optional<Refusal> RegisterFieldRules::storeStaff(db::Query& row, const db::Field& field, const QString& key,
                                                      const QString& typed) const
{
    if (key == u"cpf"_s)
        return storeCpf(field, typed, [&] { return staff_.checkCpfTyped(typed, row.textOf(u"NOME"_s)); });
    if (key == u"codigo"_s) {
        QString code;
        if (auto r = staff_.checkCode(typed, &code))
            return r;
        if (code.isEmpty())
            field.setNull();
        else
            field.setAsString(code);
        return std::nullopt;
    }
    // A clock time.
    const std::optional<QString> time = clockTime(typed);
    // Three outcomes: no value means the text is no time, an empty value means it was blank, and
    // both empty the field; otherwise the time is stored as clockTime returned it.
    if (!time || time->isEmpty())
        field.setNull();
    else
        field.setAsString(*time);
    // Only the text that is no time gives a notice, and the field is already null by then.
    if (!time)
        return Refusal{.text = u"Horário Invalido !!!"_s, .notice = true};
    return std::nullopt;
}

std::optional<Refusal> RegisterFieldRules::store(db::Query& row, const QString& table, const QString& fieldName,
                                                 const QString& typed) const
{
    const QString key = fieldName.toLower();
    const db::Field field = row.fieldByName(fieldName);
    const bool suppliers = table == u"fornec"_s;
    const bool resellers = table == u"revenda"_s;
    // Must stand before the kCleanFields test, which also lists empresa and fantasia and would
    // store a reseller's names without capitals.
    if (resellers && (key == u"empresa"_s || key == u"fantasia"_s || key == u"razaosocial"_s)) {
        field.setAsString(shell::TrimText(shell::UpperCaseNoQuotes(typed)));
        return std::nullopt;
    }
    if (resellers && key == u"cpf"_s)
        return storeCpf(field, typed, [&] { return reseller_.checkCpfTyped(typed, row.textOf(u"Fantasia"_s)); });
    if (kCleanFields.contains(key)) {
        const QString value = shell::StripSqlChars(shell::TrimText(typed));
        field.setAsString(value);
        // A new supplier's legal name starts as its trade name.
        if (suppliers && key == u"fantasia"_s && shell::TrimText(row.textOf(u"Nome"_s)).isEmpty())
            row.fieldByName(u"Nome"_s).setAsString(value);
        return std::nullopt;
    }
    if (kRegisterDateFields.contains(key)) {
        // Only the first two digits are looked at: "12/03/2020" gives 12 and goes on to checkDate,
        // while "00/03/2020" gives 0 and empties the field without a notice.
        const QString t = typed.trimmed();
        // A day of 0 (the empty mask) is no date.
        if (shell::KeepDigits(t).left(2).toInt() == 0) {
            field.setNull();
            return std::nullopt;
        }
        QDate d;
        auto r = customer_.checkDate(t, false, d);
        // The date decides what is stored, not the refusal: a valid date is kept even when
        // checkDate also returns a message. Marking that message as a notice lets the typing go
        // on.
        if (d.isValid())
            field.setAsDate(d);
        else
            field.setNull();
        if (r)
            r->notice = true;
        return r;
    }
    if (kRegisterMoneyFields.contains(key)) {
        // A blank empties the field; a text that is no amount leaves it as it was.
        const QString t = shell::TrimText(typed);
        double v = 0;
        if (!t.isEmpty() && !shell::TryParseTypedAmount(t, v))
            return Refusal{.text = shell::currentNickname() + u", o valor ["_s + t + u"] em ["_s + kRegisterMoneyFields.value(key)
                                   + u"] não é um valor, por favor Verifique !!!"_s,
                           .field = fieldName};
        if (t.isEmpty())
            field.setNull();
        else
            field.setAsFloat(v);
        return std::nullopt;
    }
    if (table == u"vendedor"_s) {
        // The password typed is kept as its hash; a blank one removes it.
        if (key == u"senha"_s) {
            field.setAsString(shell::StaffPasswordToStore(typed));
            return std::nullopt;
        }
        // The clock columns are known by the "turno" in their names, as in `segentradaturnoum`.
        if (key == u"cpf"_s || key == u"codigo"_s || key.contains(u"turno"_s))
            return storeStaff(row, field, key, typed);
    } else if (key == u"cgc"_s) {
        // A number that passes falls through to the end of the method, where it is stored as
        // typed. The same holds for the supplier CPF below; a reseller's CPF was settled earlier.
        if (auto r = supplier_.checkCnpjTyped(typed))
            return r;
    } else if (key == u"cpf"_s) {
        if (auto r = supplier_.checkCpfTyped(typed, row.textOf(u"Fantasia"_s), row.textOf(u"Nome"_s)))
            return r;
    }
    if (key == u"estado"_s || (key == u"uf"_s && suppliers)) {
        // A supplier's state: its code follows its name, and its name its code.
        const bool byName = key == u"estado"_s;
        const QString value = shell::TrimText(typed);
        field.setAsString(value);
        // Typing the name writes UF and typing the code writes Estado. When no counterpart is
        // found, the other column keeps its old value.
        if (suppliers)
            if (const QString other = customer_.stateCounterpart(value, byName); !other.isEmpty())
                row.fieldByName(byName ? u"UF"_s : u"Estado"_s).setAsString(other);
        return std::nullopt;
    }
    // Numeric columns outside the money list are told by their type, so that a blank becomes null
    // and not an empty text.
    const db::FieldKind kind = field.kind();
    if (kind == db::FieldKind::Integer || kind == db::FieldKind::Float) {
        const QString t = shell::TrimText(typed);
        if (t.isEmpty())
            field.setNull();
        else
            field.setAsString(t);
        return std::nullopt;
    }
    field.setAsString(typed);
    return std::nullopt;
}

} // namespace parties::internal
