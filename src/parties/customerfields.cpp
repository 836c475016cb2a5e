/*
 * Turns one typed text into a stored column value: the lower-cased column name picks the
 * conversion, the check and the side effects. apply makes the key check first, then tries the
 * special columns, which return on their own, and ends with a plain write that may fill a related
 * column; a postal code is handed to applyCep. Some refusals return before the row is touched,
 * while others come back after the field has been written or emptied. A caller therefore must not
 * take a refusal to mean an unchanged row.
 */
#include "parties/customerfields.h"
#include "platform/db/query.h"
#include "shell/components/registerframe.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/routines/text.h"
#include <QStringList>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Typed into capitals, without quotes, trimmed.
const QStringList kUpperFields = {u"empresa"_s, u"apelido"_s, u"atividade"_s, u"pais"_s, u"dentista"_s, u"profissao"_s,
                                  u"empresatrabalho"_s, u"enderecocomercial"_s, u"complementocomercial"_s,
                                  u"cidadecomercial"_s, u"bairrocomercial"_s, u"matriz"_s, u"fantasia"_s, u"nome"_s};
// The lists are searched with the lower-cased column name and a case-sensitive contains, so an
// entry spelt with a capital would not match.
const QStringList kCustomerDateFields = {u"nascimento"_s, u"clientedesde"_s, u"carteiravalidade"_s, u"dataadmissao"_s};
// Money, typed with the decimal comma.
const QStringList kCustomerMoneyFields = {u"limitecredito"_s, u"multa"_s, u"juros"_s, u"salariobruto"_s, u"salarioliquido"_s};

} // namespace

bool CustomerFieldRules::isMoney(const QString& column) { return kCustomerMoneyFields.contains(column.toLower()); }

CustomerFieldRules::Typed CustomerFieldRules::apply(db::Query& row, const QString& column, const QString& typed,
                                                    bool mayAlterKeys) const
{
    const QString key = column.toLower();
    const bool isNew = row.state() == db::DatasetState::Insert;
    const db::Field field = row.fieldByName(column);
    QString value = typed;
    // The credit limit shares the key check with the names but keeps its text as typed. A refusal
    // here leaves the row untouched.
    if (kUpperFields.contains(key) || key == u"limitecredito"_s) {
        if (key != u"limitecredito"_s)
            value = shell::TrimText(shell::UpperCaseNoQuotes(typed));
        if (auto r = rules_.checkKeyChange(key, isNew, mayAlterKeys))
            return {r};
    }
    if (kCustomerDateFields.contains(key)) {
        // An unfilled date mask trims down to "/  /". The flag is also true for an empty text and
        // for one that starts with a space.
        const QString t = typed.trimmed();
        QDate d;
        const std::optional<Refusal> r =
            rules_.checkDate(typed, typed.startsWith(u' ') || t.isEmpty() || t == u"/  /"_s, d);
        // A date refused leaves the column empty.
        if (d.isValid())
            field.setAsDate(d);
        else
            field.setNull();
        return {r};
    }
    if (key == u"codigo"_s) {
        // The check and the write both use the normalised code, so what was checked is what is
        // stored.
        const QString code = CustomerRules::normaliseCode(typed);
        if (auto r = rules_.checkCode(code))
            return {r};
        if (code.isEmpty())
            field.setNull();
        else
            field.setAsString(code);
        return {};
    }
    if (key == u"vencimento"_s) {
        if (auto r = rules_.checkDueDay(typed))
            return {r};
        if (shell::TrimText(typed).isEmpty())
            field.setNull();
        else
            field.setAsString(shell::TrimText(typed));
        return {};
    }
    if (key == u"cpf"_s || key == u"cgc"_s) {
        const QString fantasia = row.textOf(u"FANTASIA"_s);
        const QString nome = row.textOf(u"NOME"_s);
        // A tax number is written even when it is refused. The second member of the answer is then
        // false, which tells the caller not to show the row again over the typed text.
        const auto r = key == u"cpf"_s ? rules_.checkCpf(typed, fantasia, nome) : rules_.checkCnpj(typed, fantasia, nome);
        field.setAsString(typed);
        return {r, !r};
    }
    if (key == u"cep"_s)
        return applyCep(row, typed);
    // For the capitals columns value is the converted text; for the others that get this far it is
    // the text exactly as typed.
    field.setAsString(value);
    // Typing "ANA" as the trade name of a new customer also puts ANA into a blank NOME; a NOME
    // already filled stays.
    if (key == u"fantasia"_s && isNew && shell::TrimText(row.textOf(u"NOME"_s)).isEmpty())
        row.fieldByName(u"NOME"_s).setAsString(value);
    // The entry is made when the value is typed, not when the row is saved.
    if (key == u"atividade"_s && !isNew)
        hub_.auditLog().WriteAuditLog(u"Alteração de Atividade"_s,
                                      u"Alteração de Atividade cliente "_s + row.textOf(u"FANTASIA"_s) + u" para "_s + value);
    if (key == u"estado"_s || key == u"uf"_s) {
        const bool byName = key == u"estado"_s;
        // The pair works both ways, and a state without a counterpart leaves the other column as
        // it was.
        if (const QString other = rules_.stateCounterpart(value, byName); !other.isEmpty())
            row.fieldByName(byName ? u"UF"_s : u"ESTADO"_s).setAsString(other);
    }
    return {};
}

// The postal code fills the address it stands for; a street typed already
// is replaced only when the user says so.
CustomerFieldRules::Typed CustomerFieldRules::applyCep(db::Query& row, const QString& typed) const
{
    const QString cep = shell::TrimText(typed);
    const std::optional<CepAddress> a = rules_.findCep(cep);
    // The code is stored whether or not it was found; an unknown one just brings a notice, and the
    // address stays.
    row.fieldByName(u"CEP"_s).setAsString(cep);
    if (!a) {
        if (!cep.isEmpty())
            shell::tellUser(u", não encontrei o CEP ["_s + cep
                                + u"] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"_s,
                            ui::clYellow);
        return {};
    }
    const QString street = row.textOf(u"ENDERECO"_s);
    // The question comes up only when a different street is already there; an empty or equal
    // street fills without asking.
    const bool fill = street.isEmpty() || street == a->logradouro
        || shell::askYes(u", já existe um endereço cadastrado ["_s + street + u"] deseja substitur por ["_s + a->logradouro
                         + u"] ?"_s);
    if (fill) {
        row.fieldByName(u"ENDERECO"_s).setAsString(a->logradouro);
        row.fieldByName(u"BAIRRO"_s).setAsString(a->bairro);
        row.fieldByName(u"logradouro"_s).setAsString(a->tipoLogradouro);
        row.fieldByName(u"UF"_s).setAsString(a->uf);
        row.fieldByName(u"CIDADE"_s).setAsString(a->cidade);
        // A country already typed survives the fill.
        if (row.textOf(u"PAIS"_s).isEmpty())
            row.fieldByName(u"PAIS"_s).setAsString(u"BRASIL"_s);
    }
    // The focus moves on to the house number also when the user kept the old street.
    return {.next = u"numero"_s};
}

} // namespace parties::internal
