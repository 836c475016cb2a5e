/*
 * Decides whether a customer row may be edited, saved, cloned or deleted, and builds the SQL that
 * lists, filters and renames customers. A check returns nothing when the user may go on, otherwise
 * a Refusal with the message and the page and field to go to; its shown flag is set when a dialog
 * has already spoken. Single-field checks work on one typed value, while checkBeforeSave goes over
 * the whole row. A rename runs from the cascade table through renameStatements into runRename, and
 * the condition from buildFilter is the kind listLoad takes. A lookup query that fails here does
 * not by itself refuse the user.
 */
#include "parties/rules.h"
#include "parties/cascade.h"
#include "parties/companyrefusal.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/color.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/prices.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QSet>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// A tax number counts only when its digits read as a number above zero
// ("ISENTO" and an empty mask do not).
bool hasNumber(const QString& text)
{
    // One digit from 1 to 9 is enough, so no conversion is made and the length of the number
    // cannot overflow anything. "000.000.000-00" gives false, "000.000.001-00" gives true.
    const QString digits = shell::KeepDigits(text);
    for (QChar c : digits)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

// The alphanumeric CNPJ has letters where the digits were.
bool hasCnpj(const QString& text)
{
    // The first letter or non-zero digit decides: the text counts unless the whole of it is the
    // word ISENTO in any case. "00.000.000/0000-00" has neither and gives false; "isento" reaches
    // the comparison at its first letter and gives false too.
    const QString kept = shell::TrimText(text);
    for (QChar c : kept)
        if ((c >= u'1' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'Z'))
            return kept.compare(u"ISENTO"_s, Qt::CaseInsensitive) != 0;
    return false;
}

// Builds one comparison with the value escaped, so a percent sign typed by the user does not act
// as a wildcard; only the two flags add real ones. like("Cidade", "Rio", false, true) gives Cidade
// like 'Rio%'. The column goes in as it is and must come from the code, not from typing.
QString like(const QString& column, const QString& value, bool leading, bool trailing)
{
    return column + u" like '"_s + (leading ? u"%"_s : QString()) + db::likeEscape(value) + (trailing ? u"%"_s : QString())
        + u"'"_s;
}

// One step of the cascade: its status text and its statements, each
// `table.column` with an optional condition on the kind.
struct CustomerCascadeUpdate {
    // Written in lower case, because renameStatements looks it up in a set of lower-cased table
    // names; an entry with a capital here would be skipped as if the table did not exist.
    const char* table;
    const char* column;
    // Appended behind the comparison with the old name, so it is either empty or starts with " and
    // ".
    const char* extra;
    // A document table: the supplier's documents keep their party.
    bool customerDocuments = false;
};
// An initializer_list only refers to its elements and does not own them, so the steps are written
// in place in the static table below and are walked by reference.
struct CustomerCascadeStep {
    // Empty for a step that has no text of its own; the panel then keeps the text of the step
    // before it.
    const char* status;
    std::initializer_list<CustomerCascadeUpdate> updates;
};

// The order here is the order of execution, and both renameStatements and runRename walk it, so an
// entry added or moved takes effect in the two at once. The counters in the texts are plain
// literals that nothing computes. The customer's own trade name is not among the entries: table
// cliente appears only for matriz, where other customers' rows hold the name.
const CustomerCascadeStep kCustomerCascade[] = {
    {"[ 1 / 17 ] Alterando Cliente no Financeiro. Aguarde um Instante !!!",
     {{"recpag", "cliente", " and (Tipo='2' or Tipo='4' or Tipo='8')"}}},
    {"[ 2 / 17 ] Alterando Cliente no Histórico do Financeiro. Aguarde um Instante !!!",
     {{"hstconta", "cliente", " and (Tipo='2' or Tipo='4')"}}},
    {"[ 3 / 17 ] Alterando Cliente em Vendas. Aguarde um Instante !!!", {{"venda", "cliente", "", true}}},
    {"[ 4 / 17 ] Alterando Cliente em Ordem de Servico. Aguarde um Instante !!!", {{"os", "cliente", ""}}},
    {"[ 5 / 15 ] Alterando Cliente no Dental Zivara. Aguarde um Instante !!!",
     {{"radiog", "cliente", ""},
      {"fotorad", "cliente", ""},
      {"segunda", "paciente", ""},
      {"terca", "paciente", ""},
      {"quarta", "paciente", ""},
      {"quinta", "paciente", ""},
      {"sexta", "paciente", ""},
      {"sabado", "paciente", ""},
      {"domingo", "paciente", ""}}},
    {"[ 6 / 15 ] Alterando Cliente em Produção. Aguarde um Instante !!!", {{"producao", "cliente", ""}}},
    {"[ 7 / 15 ] Alterando Cliente em Histórico de Produção. Aguarde um Instante !!!", {{"prodhst", "cliente", ""}}},
    {"[ 8 / 15 ] Alterando Veículos em Ordem de Servico. Aguarde um Instante !!!", {{"veiculos", "cliente", ""}}},
    {"[ 9 / 15 ] Alterando Cilente em Histórico de Movimento. Aguarde um Instante !!!", {{"movihst", "cliente", "", true}}},
    {"[ 10 / 15 ] Alterando Cliente em Histórico Ordem de Servico. Aguarde um Instante !!!", {{"oshst", "cliente", ""}}},
    {"", {{"cliente", "matriz", ""}}},
    {"[ 11 / 15 ] Alterando Cliente em Contato Comercial. Aguarde um Instante !!!", {{"contat", "Fantasia", ""}}},
    {"[ 12 / 15 ] Alterando Cliente em Tabela de Preço no Cinelar. Aguarde um Instante !!!", {{"clidesc", "fantasia", ""}}},
    {"[ 13 / 15 ] Alterando Cliente em Créditos no Cinelar. Aguarde um Instante !!!", {{"creditos", "fantasia", ""}}},
    {"[ 12 / 15 ] Alterando Cliente em Petrax. Aguarde um Instante !!!", {{"moviment", "Cliente", ""}}},
    {"[ 13 / 15 ] Alterando Cliente em Preço Cliente Petrax. Aguarde um Instante !!!", {{"preco", "Cliente", ""}}},
    {"[ 14 / 15 ] Alterando Cliente em Saúde Ocupacional Atendimento. Aguarde um Instante !!!",
     {{"atendesa", "ClienteFantasia", ""}}},
    {"[ 15 / 15 ] Alterando Cliente em Vendedor. Aguarde um Instante !!!", {{"vendedor", "Cliente", ""}}},
};

} // namespace

bool filled(const QString& text) { return !shell::TrimText(text).isEmpty(); }

// The user's nickname from the settings, put at the head of the messages.
QString CustomerRules::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

bool CustomerRules::option(shell::cfg::NetworkOption key) const { return shell::cfg::isOn(hub_, key); }

// Finds another customer holding the same tax number and returns that number as stored with the
// trade name of its owner. The column name goes into the SQL unquoted, so it must be a literal
// such as cpf or cgc.
std::optional<std::pair<QString, QString>> CustomerRules::otherCustomerWith(const QString& column, const QString& number,
                                                                           const QString& fantasia, const QString& nome) const
{
    // Rows whose name and legal name both differ from this row's.
    db::Query same(&hub_.ZivaraRede);
    // Both names have to differ, so a customer sharing either the trade name or the legal name
    // with this row is not reported. Two branches under one legal name can therefore carry the
    // same number without a question. No row and a failed query give the same empty result.
    if (!hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                                u"select "_s + column + u",fantasia from cliente where "_s + column + u"="_s + db::quote(number)
                                    + u" and Fantasia<>"_s + db::quote(fantasia) + u" and Nome<>"_s + db::quote(nome) + u" limit 0,1"_s,
                                false)
        || same.isEmpty())
        return std::nullopt;
    return std::pair{same.field(0).asString(), same.field(1).asString()};
}

// Accepts a year of four digits or of two, and returns an invalid date when neither form fits. The
// four-digit form is tried first, so a full year is never moved to another century.
QDate typedDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, u"dd/MM/yyyy"_s);
    if (!d.isValid()) {
        d = QDate::fromString(t, u"dd/MM/yy"_s);  // of the 1900s
        // A two-digit year moves to the 2000s unless that would lie more than ten years ahead.
        // With 2025 as the current year the limit is 2035: 05/03/31 becomes 2031, while 05/03/60
        // stays 1960.
        if (d.isValid() && d.addYears(100).year() <= QDate::currentDate().year() + 10)
            d = d.addYears(100);
    }
    return d;
}

// Guards the trade name, the legal name and the credit limit of a customer already stored. A new
// row, or a user with the right to alter keys, is let through for any column.
std::optional<Refusal> CustomerRules::checkKeyChange(const QString& column, bool isNew, bool mayAlterKeys) const
{
    // Field names reach this class in mixed case (FANTASIA, preco, codigo), so the comparison is
    // made in lower case.
    const QString key = column.toLower();
    if (isNew || mayAlterKeys || (key != u"fantasia"_s && key != u"nome"_s && key != u"limitecredito"_s))
        return std::nullopt;
    Refusal r{nick() + u", Você não direito de Alterar este campo !!!"_s};
    r.title = u"Atenção !!!"_s;
    return r;
}

// The date is written in each case, also when refused: blank input gives a null date and no
// refusal, text that is not a date gives an invalid date and the message. The caller should look
// at the refusal before using it.
std::optional<Refusal> CustomerRules::checkDate(const QString& typed, bool blank, QDate& date) const
{
    date = blank ? QDate() : typedDate(typed);
    if (blank || date.isValid())
        return std::nullopt;
    return Refusal{u"Data Invalida !!!"_s};
}

// Looks for the code over the whole table without leaving out the row being edited, so calling it
// with a stored row's own unchanged code would refuse it. An empty code is accepted without a
// query.
std::optional<Refusal> CustomerRules::checkCode(const QString& code) const
{
    db::Query same(&hub_.ZivaraRede);
    if (code.isEmpty()
        || !hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                                         u"select recno from cliente where codigo="_s + db::quote(code) + u" limit 0,1"_s, false)
        || same.isEmpty())
        return std::nullopt;
    return Refusal{u"Código já Cadastrado !!!"_s, u"ERRO"_s};
}

// Translates between the state's name and its code in either direction: with byName the value is
// matched against descricao and the code comes back, otherwise the reverse. The result is empty
// when the state is unknown or the query failed.
QString CustomerRules::stateCounterpart(const QString& value, bool byName) const
{
    db::Query state(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(state, hub_.ZivaraRede,
                                      u"select descricao,codigo from estado where "_s + (byName ? u"descricao="_s : u"codigo="_s)
                                          + db::quote(value) + u" limit 0,1"_s,
                                      false)
        || state.isEmpty())
        return {};
    // The index follows the select list above, where descricao is 0 and codigo is 1; changing the
    // order of the columns there would return the value that was passed in.
    return state.field(byName ? 1 : 0).asString();
}

std::optional<Refusal> CustomerRules::checkContactAnswer(const QString& msg) const
{
    // The empty answer is tested apart because an empty string is contained in any string and
    // would pass. A single blank is accepted as no answer; the comparison is case-sensitive, so a
    // small "s" is refused.
    if (!msg.isEmpty() && u" SN"_s.contains(msg))
        return std::nullopt;
    return Refusal{nick() + u", campo só pode ser (S=Sim) ou (N=Não) !!!"_s};
}

// Works only from what the caller already knows and makes no query. The empty list comes first,
// since there is then no current row whose contacts could matter.
std::optional<Refusal> CustomerRules::checkDeletable(bool listEmpty, bool hasContacts) const
{
    if (listEmpty)
        return Refusal{nick() + u", Não Existe nada a Excluir, Arquivo Vazio !!!"_s};
    if (hasContacts)
        return Refusal{nick() + u", Exclua Primeiro o Arquivo de Contatos !!!"_s};
    return std::nullopt;
}

// A clone is stored under the fixed name kCloneName until the user renames it. While such a row
// exists a second clone would share its trade name, so the next one has to wait.
std::optional<Refusal> CustomerRules::checkNoPendingClone() const
{
    db::Query pending(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(pending, hub_.ZivaraRede,
                                      u"select recno from cliente where fantasia="_s + db::quote(kCloneName) + u" limit 0,1"_s, false)
        || pending.isEmpty())
        return std::nullopt;
    return Refusal{nick()
                   + u", Existe um Clone gerado pendente de alteração no nome Fantasia, só será possível fazer outro clone depois que "
                     u"essa alteração for feita, procure pelo Cliente de Nome Fantasia [CLONE ALTERE AQUI O NOME FANTASIA] e "
                     u"dazivid a alteração então volte a tentar fazer novos clones !!!"_s};
}

// Blank is valid and clears the field. Otherwise the text must be a whole number from 1 to 31:
// "0", "32" and "10a" are refused, the last because the conversion itself fails.
std::optional<Refusal> CustomerRules::checkDueDay(const QString& text) const
{
    const QString t = shell::TrimText(text);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int day = t.toInt(&ok);
    if (ok && day >= 1 && day <= 31)
        return std::nullopt;
    return Refusal{nick() + u", dia do vencimento não pode ser menor ou igual a Zero e não pode ser maior que 31, coloque branco se "
                            u"quizer anular o campo !!!"_s,
                   u"ERRO"_s, ui::clYellow, u"Condições Comerciais"_s, u"VENCIMENTO"_s};
}

// The check for a CPF just typed: the check digits first, then whether another customer has it. It
// can open a dialog, so the save uses checkCpfDigits, which repeats only the digits and asks
// nothing. Countries other than BRASIL and numbers without a non-zero digit pass untouched.
std::optional<Refusal> CustomerRules::checkCpf(const QString& cpf, const QString& fantasia, const QString& nome) const
{
    if (!hasNumber(cpf) || shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) != u"BRASIL"_s)
        return std::nullopt;
    const QString page = u"Dados Complementares"_s;
    if (!shell::IsValidCpf(cpf))
        return Refusal{nick() + u", Dígito Verificador do CPF Incorreto. Verifique !!!"_s, u"OK"_s, ui::clRed, page, u"CPF"_s};
    const auto same = otherCustomerWith(u"cpf"_s, cpf, fantasia, nome);
    if (!same)
        return std::nullopt;
    const QString head = nick() + u", CPF de Número [ "_s + same->first + u" ] já existe para o Cliente [ "_s + same->second;
    // Without this option a shared CPF is refused outright, and the message is left to the caller.
    // With it the user decides, and only the answer SIM keeps the number.
    if (!option(shell::cfg::networkOption::clientepermitecpfigual))
        return Refusal{head + u" ] impossível duplicar !!!"_s, u"ERRO"_s, ui::clYellow, page, u"CPF"_s};
    if (ui::ShowMessageBox(head + u" ] confirma ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s)
        return std::nullopt;
    // The user has just answered the question, so the refusal has no text and is marked as shown;
    // it still carries page and field so the caller can lead back to the CPF.
    Refusal r{QString(), u"?"_s, ui::clYellow, page, u"CPF"_s};
    r.shown = true;
    return r;
}

// Same course as checkCpf, but with no option to forbid a shared CNPJ: the user is asked each time
// one is found.
std::optional<Refusal> CustomerRules::checkCnpj(const QString& cgc, const QString& fantasia, const QString& nome) const
{
    if (!hasCnpj(cgc) || shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) != u"BRASIL"_s)
        return std::nullopt;
    const QString page = u"Dados Complementares"_s;
    if (!shell::IsValidCnpj(cgc))
        return Refusal{nick() + u", Dígito Verificador do CNPJ Incorreto. Verifique !!!"_s, u"OK"_s, ui::clRed, page, u"CGC"_s};
    const auto same = otherCustomerWith(u"cgc"_s, cgc, fantasia, nome);
    if (!same)
        return std::nullopt;
    const QString question = nick() + u", CNPJ de Número [ "_s + same->first + u" ]  já existe para o Cliente ["_s + same->second
        + u" ] Gostria de Criar mesmo assim ?"_s;
    // Only NAO refuses here, so any other result of the box keeps the number. The CPF question
    // works the other way round, where anything but SIM refuses.
    if (ui::ShowMessageBox(question, u"Atenção"_s, u"?"_s, 0, ui::clYellow) != u"NAO"_s)
        return std::nullopt;
    Refusal r{QString(), u"?"_s, ui::clYellow, page, u"CGC"_s};
    r.shown = true;
    return r;
}

// Brings a typed code to one stored form so that equal codes compare equal. Blank stays empty.
QString CustomerRules::normaliseCode(const QString& text)
{
    const QString t = shell::TrimText(text);
    if (t.isEmpty())
        return {};
    // One character other than a digit or a slash makes it a free code, which is only upper-cased:
    // "ab12" becomes "AB12". An inner blank counts as such a character too.
    for (QChar c : t)
        if (!c.isDigit() && c != u'/' && c != u'\\')
            return t.toUpper();
    // Slashes drop out and the rest is padded to ten places, so "12/34" and "1234" both become
    // "0000001234".
    return shell::FormatZeroPadded(shell::ParseIntegerText(shell::KeepDigits(t)), 10);
}

// Runs from the identity of the row (company, names) over tax numbers and mandatory fields to the
// single-value rules, and stops at the first refusal. The order decides which message the user
// sees when several fields are wrong. Some steps open a dialog, so it belongs to a real attempt to
// save and not to a silent test.
std::optional<Refusal> CustomerRules::checkBeforeSave(const db::Query& row, bool isNew, bool restaurantPage) const
{
    auto text = [&](const char* field) { return row.fieldByName(QString::fromLatin1(field)).asString(); };
    auto empty = [&](const char* field) { return shell::TrimText(text(field)).isEmpty(); };
    const QString n = nick();
    auto refuse = [](const QString& message, const QString& page, const QString& field) {
        return Refusal{message, u"OK"_s, ui::clRed, page, field};
    };
    const QString fantasia = text("FANTASIA");
    const QString nome = text("NOME");

    // A user keeps customers only in the companies he may see.
    const QString company = shell::TrimText(text("EMPRESA"));
    // "S" demands a visible company, "N" asks nothing about it, and any other setting is handled
    // further down.
    const QString multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa);
    const bool visible = hub_.prices().EmpresaVisivel.contains(company);
    if (multi == u"S"_s && company.isEmpty())
        return refuse(blankCompanyRefusal(u"clientes"_s), {}, u"EMPRESA"_s);
    if (multi == u"S"_s && !visible)
        return refuse(n + u", Empresa ["_s + company + u"] não Cadastrada na Tabela de Empresas. Verifique !!!"_s, {}, u"EMPRESA"_s);
    if (shell::RejectSpecialCharacters(nome))
        return refuse(n + u", não é permitido Apóstrofo na Razão Social !!!"_s, {}, u"NOME"_s);
    if (shell::RejectSpecialCharacters(fantasia))
        return refuse(n + u", não é permitido Apóstrofo no Nome Fantasia do Cliente."_s, {}, u"FANTASIA"_s);
    // A new row has no RECNO to give and passes an empty one; a stored row passes its own, so that
    // it can be told apart from another customer using the name.
    if (const QString taken = hub_.sql().NameTakenRefusal(
            hub_.ZivaraRede, u"cliente"_s, u"fantasia"_s, fantasia, isNew ? QString() : text("RECNO"),
            n + u", Existe cliente com esse nome Fantasia !!!"_s);
        !taken.isEmpty())
        return refuse(taken, {}, u"FANTASIA"_s);
    // With "S" an invisible company has already returned above, so this is reached only by
    // settings that are neither "S" nor "N". There a blank company is allowed, but a filled one
    // must be visible.
    if (multi != u"N"_s && !company.isEmpty() && !visible)
        return refuse(n + u", Empresa não disponível !!!"_s, {}, u"EMPRESA"_s);
    if (shell::TrimText(nome).isEmpty()) {
        // The CINELAR module calls this same field Titular, so the message follows the label its
        // users know.
        const QString label = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"CINELAR"_s ? u"Titular"_s : u"Razão Social"_s;
        return refuse(n + u", "_s + label + u" do Cliente não pode Ficar em Branco. Verifique."_s, {}, u"NOME"_s);
    }
    if (shell::TrimText(fantasia).isEmpty())
        return refuse(n + u", Nome Fantasia  do Cliente não pode Ficar em Branco. Verifique !!!"_s, {}, u"FANTASIA"_s);

    // A wrong number typed and never left still stops the save.
    if (auto r = checkCpfDigits(text("CPF")))
        return r;
    if (hasCnpj(text("CGC")) && shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) == u"BRASIL"_s && !shell::IsValidCnpj(text("CGC")))
        return refuse(n + u", Dígito Verificador do CNPJ Incorreto. Verifique !!!"_s, u"Dados Complementares"_s, u"CGC"_s);

    // A blank country counts as BRASIL, so older or half-filled rows do not escape the mandatory
    // fields. A foreign customer does, as he has no CPF, CNPJ or state code.
    const QString pais = shell::TrimText(text("PAIS"));
    if (!restaurantPage && shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) == u"BRASIL"_s && (pais.isEmpty() || pais == u"BRASIL"_s)) {
        // Either number satisfies both options: with a CPF filled in, ClienteCnpjObriga does not
        // refuse an empty CNPJ. Only when both are missing does the first of the two options
        // switched on name its field.
        const bool noTaxNumber = !hasNumber(text("CPF")) && !hasCnpj(text("CGC"));
        struct Mandatory {
            bool missing;
            shell::cfg::NetworkOption option;
            const char* name;
            const char* page;
            const char* field;
        };
        // Tried from top to bottom, so the position sets which missing field is reported first. A
        // new mandatory field needs only a row here with its option, its label for the message,
        // and the page and field to go to. An empty page is used for a field that is not on one of
        // the named pages.
        const Mandatory rows[] = {
            {noTaxNumber, shell::cfg::networkOption::ClienteCpfObriga, "CPF", "Dados Complementares", "CPF"},
            {noTaxNumber, shell::cfg::networkOption::ClienteCnpjObriga, "CNPJ", "Dados Complementares", "CGC"},
            {empty("ENDERECO"), shell::cfg::networkOption::ClienteEnderecoObriga, "Endereço", "Endereço", "ENDERECO"},
            {empty("BAIRRO"), shell::cfg::networkOption::ClienteBairroObriga, "Bairro", "Endereço", "BAIRRO"},
            {empty("VENDEDOR"), shell::cfg::networkOption::clientevendedorobriga, "Vendedor", "Dados Complementares", "VENDEDOR"},
            {empty("CIDADE"), shell::cfg::networkOption::clientecidadeobriga, "Cidade", "Endereço", "CIDADE"},
            {empty("ESTADO"), shell::cfg::networkOption::clienteestadoobriga, "Estado", "Endereço", "ESTADO"},
            // The state's code goes with it: the slips and invoices print it.
            {empty("UF"), shell::cfg::networkOption::clienteestadoobriga, "UF", "Endereço", "UF"},
            {empty("INDICACAO"), shell::cfg::networkOption::clienteindicacaoobriga, "Indicação", "Condições Comerciais", "INDICACAO"},
            {empty("ciente"), shell::cfg::networkOption::clienteorigemindicacaoobriga, "Origem de Indicação", "Dados Complementares", "ciente"},
            {empty("ATIVIDADE"), shell::cfg::networkOption::clienteatividadeobriga, "Atividade", "", "ATIVIDADE"},
        };
        for (const Mandatory& m : rows)
            if (m.missing && option(m.option))
                return refuse(n + u", "_s + QString::fromUtf8(m.name)
                                  + u" não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"_s,
                              QString::fromUtf8(m.page), QString::fromLatin1(m.field));
    }
    // This check and the two others that look at CGC below use the plain blank test and not
    // hasCnpj, so "ISENTO" in CGC counts as filled for them.
    if (!empty("CGC") && option(shell::cfg::networkOption::clienterazaosocialobriga) && shell::TrimText(nome) == shell::TrimText(fantasia))
        return refuse(n + u", nome Fantasia não pode ser igual ao Razão Social."_s, {}, u"NOME"_s);
    if (empty("CEP") && option(shell::cfg::networkOption::clientecepobriga))
        return refuse(n + u", CEP não pode ficar em Branco."_s, u"Endereço"_s, u"CEP"_s);
    if (empty("INSCRICAOESTADUAL") && !empty("CGC") && option(shell::cfg::networkOption::clienteinscricaoestadualobriga))
        return refuse(n + u", Inscrição Estadual não pode ficar em Branco."_s, u"Dados Complementares"_s, u"INSCRICAOESTADUAL"_s);
    if (empty("FONECOMERCIAL") && !empty("CGC") && option(shell::cfg::networkOption::clientetelefonecomercialobriga))
        return refuse(n + u", Telefone Comercial não pode ficar em Branco."_s, u"Dados Complementares"_s, u"FONECOMERCIAL"_s);
    const QString email = text("EMAIL");
    if (shell::TrimText(email).isEmpty()) {
        // Answering SIM means the user wants to fill the address in, so the save stops and goes to
        // the field. Any other answer saves the customer without one.
        if (option(shell::cfg::networkOption::clientealertaemail)
            && ui::ShowMessageBox(n + u", O email está em Branco, precisamos dessa informação, gostaria de preencher ?"_s, u"Responda-me"_s,
                                  u"?"_s, 0, ui::clYellow)
                == u"SIM"_s) {
            Refusal r = refuse({}, u"Endereço"_s, u"EMAIL"_s);
            r.shown = true;
            return r;
        }
    } else if (shell::RejectForbiddenChars(shell::LowerCaseLatin(email), u"/$#!$%^&*()+=|{}[]~?<>,'"_s)
               || !shell::ValidateEmailAddress(email, u"Cliente="_s + fantasia, u"S"_s)) {
        // No message is attached and the refusal counts as shown, so the caller adds no second box
        // to that of the address checks.
        Refusal r = refuse({}, u"Endereço"_s, u"EMAIL"_s);
        r.shown = true;
        return r;
    }
    const QString preco = shell::TrimText(text("preco"));
    if (!preco.isEmpty() && !QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}.contains(preco))
        return refuse(n + u", Tipo de Preço do Cliente só pode ser (0,1,2,3 ou 4) !!!"_s, u"Condições Comerciais"_s, u"preco"_s);
    // An activity missing from its table only gives a warning and the save goes on; nothing is
    // added to the table.
    if (!empty("ATIVIDADE")) {
        db::Query known(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(known, hub_.ZivaraRede,
                                   u"select atividade from atividad where atividade="_s + db::quote(text("ATIVIDADE")) + u" limit 0,1"_s,
                                   false)
            && known.isEmpty())
            ui::ShowMessageBox(n + u", Atividade não Cadastrado na Tabela de Atividade."_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    }
    if (empty("PLANOSAUDE") && option(shell::cfg::networkOption::clienteconvenioobriga))
        return refuse(n + u", o Plano de Saúde deve ser Preenchido. Verifique !!!, você pode definir na configuração se este campo deve ser "
                          u"Obrigatório !!!"_s,
                      u"Clínica"_s, u"PLANOSAUDE"_s);
    if (empty("DENTISTA") && option(shell::cfg::networkOption::clientedoutorobriga))
        return refuse(n + u", o Dentista / Médico deve ser Preenchido. Verifique !!!, você pode definir na configuração se este campo deve ser "
                          u"Obrigatório !!!"_s,
                      u"Clínica"_s, u"DENTISTA"_s);
    // Asked only for a new row, since a stored one would find its own code. The query is that of
    // checkCode, but this refusal also names the page and the field.
    if (isNew && !empty("codigo")) {
        db::Query same(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                                   u"select recno from cliente where codigo="_s + db::quote(text("codigo")) + u" limit 0,1"_s, false)
            && !same.isEmpty())
            return Refusal{u"Código já Cadastrado !!!"_s, u"ERRO"_s, ui::clBlack, u"Dados Complementares"_s, u"codigo"_s};
    }
    if (auto r = checkDueDay(text("VENCIMENTO")))
        return r;
    return std::nullopt;
}

// The part of checkCpf that needs neither a query nor a dialog, which lets the save repeat it each
// time.
std::optional<Refusal> CustomerRules::checkCpfDigits(const QString& cpf) const
{
    if (!hasNumber(cpf) || shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) != u"BRASIL"_s || shell::IsValidCpf(cpf))
        return std::nullopt;
    return Refusal{nick() + u", Dígito Verificador do CPF Incorreto. Verifique !!!"_s, u"OK"_s, ui::clRed, u"Dados Complementares"_s,
                   u"CPF"_s};
}

// Looks a postal code up in table cep; nothing comes back when it is unknown or the query failed.
// It also writes: the district and the street type found are added to their own tables when
// missing there, so calling it is not a pure read.
std::optional<CepAddress> CustomerRules::findCep(const QString& cep) const
{
    db::Query found(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede,
                                u"select cep,bairro,tipologradouro,logradouro,uf,cidade from cep where cep="_s + db::quote(cep)
                                    + u" limit 0,1"_s,
                                false)
        || found.isEmpty())
        return std::nullopt;
    CepAddress a;
    a.bairro = shell::TrimText(found.fieldByName(u"bairro"_s).asString());
    a.tipoLogradouro = shell::TrimText(found.fieldByName(u"tipologradouro"_s).asString());
    a.logradouro = found.fieldByName(u"logradouro"_s).asString();
    a.uf = found.fieldByName(u"uf"_s).asString();
    a.cidade = found.fieldByName(u"cidade"_s).asString();
    // Serves tables whose single listed column has the table's own name, which is why one argument
    // gives both. The insert happens only when the query worked and found nothing, so a failed
    // lookup does not create a duplicate.
    auto addOnce = [&](const QString& table, const QString& value) {
        if (value.isEmpty())
            return;
        db::Query known(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(known, hub_.ZivaraRede,
                                   u"select "_s + table + u" from "_s + table + u" where "_s + table + u"="_s + db::quote(value)
                                       + u" limit 0,1"_s,
                                   false)
            && known.isEmpty())
            hub_.sql().ExecNetworkSql(u"insert into "_s + table + u" ("_s + table + u") VALUES ("_s + db::quote(value) + u")"_s);
    };
    addOnce(u"bairro"_s, a.bairro);
    // Table logradouro takes the street type and not the street's name, which stays in the result
    // only.
    addOnce(u"logradouro"_s, a.tipoLogradouro);
    return a;
}

// Builds one update for each cascade entry whose table exists, in cascade order, and runs none of
// them. The list is empty when either name is blank or when both are equal after trimming, since
// there is nothing to carry over.
QStringList CustomerRules::renameStatements(const QString& oldName, const QString& newName) const
{
    const QString before = shell::TrimText(oldName);
    const QString after = shell::TrimText(newName);
    if (before.isEmpty() || after.isEmpty() || before == after)
        return {};
    // Not each database has all the tables of the cascade, and an update on a missing one would
    // fail. Both sides are compared in lower case because the server may report the names in
    // another case.
    const QStringList tables = db::existingTables(hub_.ZivaraRede);
    QSet<QString> present;
    for (const QString& t : tables)
        present.insert(t.toLower());
    QStringList out;
    for (const CustomerCascadeStep& step : kCustomerCascade)
        for (const CustomerCascadeUpdate& u : step.updates) {
            if (!present.contains(QString::fromLatin1(u.table)))
                continue;
            // Tables marked customerDocuments get a further condition that leaves out purchases,
            // supplier orders, internal entries and supplier returns. A supplier with the same
            // name as the renamed customer so keeps his documents in venda and movihst.
            out << data::renameSql({QString::fromLatin1(u.table), QString::fromLatin1(u.column),
                                    QString::fromLatin1(u.extra)
                                        + (u.customerDocuments
                                               ? u" and "_s
                                                     + data::kindNotIn({data::MovementKind::Compra,
                                                                        data::MovementKind::PedidoFornecedor,
                                                                        data::MovementKind::EntradaInterno,
                                                                        data::MovementKind::DevolucaoFornecedor})
                                               : QString())},
                                   oldName, after);
        }
    return out;
}

// Executes the list from renameStatements through the caller's write and shows the progress of
// each step. It walks the cascade a second time to find which step a statement belongs to, because
// the list itself carries no step.
void CustomerRules::runRename(db::WriteStatements& w, const QString& oldName, const QString& newName) const
{
    const QString before = shell::TrimText(oldName);
    const QString after = shell::TrimText(newName);
    if (before.isEmpty() || after.isEmpty() || before == after)
        return;
    const QStringList statements = renameStatements(oldName, newName);
    // The statements come in the order of the steps; each step's text is
    // shown before its first statement.
    int at = 0;
    for (const CustomerCascadeStep& step : kCustomerCascade)
        for (const CustomerCascadeUpdate& u : step.updates) {
            // Built only for comparison and not executed: the part up to the first "=" names the
            // table and column. If the next statement starts with it, that statement belongs to
            // this entry; if not, the entry's table was missing and the position stays for the
            // next entry. This holds only while both methods walk the cascade in the same order.
            const QString head = data::renameSql({QString::fromLatin1(u.table), QString::fromLatin1(u.column), {}}, {}, {});
            if (at < statements.size() && statements[at].startsWith(head.left(head.indexOf(u'=') + 1))) {
                if (*step.status && &u == step.updates.begin())
                    hub_.panels().ShowStatusPanel(QString::fromUtf8(step.status));
                w.exec(statements[at++]);
            }
        }
    // An empty text takes the last step's message off the panel.
    hub_.panels().ShowStatusPanel(QString());
}

// Collects where the customer is still used, as text for the user; an empty result means no use
// was found. Sales, ledger and service orders are looked at in turn, and a failed query adds
// nothing.
QString CustomerRules::deletionReason(const QString& name) const
{
    QString reason;
    db::Query sales(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(sales, hub_.ZivaraRede,
                               u"select cliente,tipo from venda where cliente="_s + db::quote(name) + u" limit 0,1"_s, false)
        && !sales.isEmpty())
        reason += u"Movimentação de Estoque"_s;
    db::Query ledger(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(ledger, hub_.ZivaraRede,
                               u"select Tipo,cliente from recpag where cliente="_s + db::quote(name) + u" order by recno"_s, false)) {
        // Indexed by the ledger's Tipo minus one: 1 is "(Contas a Pagar)", 4 is "(Contas
        // Recebidas)". The order must not change. Other kinds, and text that is no number (which
        // reads as 0), are passed over below.
        static const char* const labels[] = {"(Contas a Pagar)",  "(Contas a Receber)",  "(Contas Pagas)",
                                             "(Contas Recebidas)", "(Comissões a Pagar)", "(Comissões Pagas)"};
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            const int kind = shell::TrimText(ledger.field(0).asString()).toInt();
            if (kind < 1 || kind > 6)
                continue;
            const QString label = QString::fromUtf8(labels[kind - 1]);
            // Keeps each label to one mention however many rows have that kind. The brackets are
            // part of the label, so one cannot be found inside another.
            if (!reason.contains(label))
                reason += label;
        }
    }
    // Service orders and quotes name the customer too.
    db::Query orders(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(orders, hub_.ZivaraRede,
                               u"select cliente from os where cliente="_s + db::quote(name) + u" limit 0,1"_s, false)
        && !orders.isEmpty())
        reason += u"(Ordens de Serviço e Orçamentos)"_s;
    return reason;
}

// Gives the customer's own entry and then his contacts, as in Ana<mail>;Ana + Rui<mail>; with the
// contact's name after the plus. The contacts are queried once for each customer with an address.
QString CustomerRules::emailList(const std::vector<std::pair<QString, QString>>& customers) const
{
    QString out;
    for (const auto& [name, mail] : customers) {
        // This leaves out the contacts as well, even those with an address of their own.
        if (shell::TrimText(mail).isEmpty())
            continue;
        out += name + u"<"_s + mail + u">;"_s;
        db::Query contacts(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(contacts, hub_.ZivaraRede,
                                    u"select contato,email from contat where fantasia="_s + db::quote(name) + u" order by recno"_s, false))
            continue;
        for (contacts.first(); !contacts.eof(); contacts.next())
            if (!shell::TrimText(contacts.field(1).asString()).isEmpty())
                out += name + u" + "_s + contacts.field(0).asString() + u"<"_s + contacts.field(1).asString() + u">;"_s;
    }
    return out;
}

// With a condition the rows are not capped and no caption is given, as only the unfiltered table
// is counted here. orderField goes into the SQL unquoted and must be a column name from the code.
ListLoad CustomerRules::listLoad(const QString& condition, const QString& orderField, int cap) const
{
    const QString order = u" order by "_s + orderField;
    if (!condition.isEmpty())
        return {u"select * from cliente where "_s + condition + order, {}};
    // A count that fails leaves the total at 0, which is under any cap, so the list is then loaded
    // without a limit.
    db::Query count(&hub_.ZivaraRede);
    qint64 total = 0;
    if (hub_.sql().OpenQueryRetrying(count, hub_.ZivaraRede, u"select count(recno) from cliente"_s, false) && !count.isEmpty())
        total = count.field(0).asInteger();
    if (cap > 0 && total > cap)
        return {u"select * from cliente"_s + order + u" limit 0,"_s + QString::number(cap), listCaption(total, cap), total, cap};
    return {u"select * from cliente"_s + order, listCaption(total, cap), total, cap};
}

// A cap of 0 means no cap. With a cap of 100, 250 rows give "250 Cliente(s) Mostrado apenas 100 -
// Use Filtro" and 80 rows give "80 Cliente(s)". The test is the same as in listLoad, so text and
// limit agree.
QString CustomerRules::listCaption(qint64 total, int cap)
{
    if (cap > 0 && total > cap)
        return QString::number(total) + u" Cliente(s) Mostrado apenas "_s + QString::number(cap) + u" - Use Filtro"_s;
    return QString::number(total) + u" Cliente(s)"_s;
}

// ------------------------------------------------------------------ filter

Filter buildFilter(const FilterFields& in)
{
    Filter f;
    QStringList terms;
    // Only the test for blank is trimmed; the term has been built by the caller from the value as
    // typed.
    auto add = [&](const QString& value, const QString& term, const QString& item) {
        if (shell::TrimText(value).isEmpty())
            return;
        terms << term;
        f.description += item;
    };
    auto starts = [&](const QString& value, const char* column, const QString& label) {
        add(value, like(QString::fromLatin1(column), value, false, true), u"("_s + label + u"="_s + value + u")"_s);
    };
    starts(in.fantasia, "Fantasia", u"Nome"_s);
    starts(in.nome, "nome", u"Nome"_s);
    starts(in.tipoCli, "TipoCli", u"Tipo Cliente"_s);
    starts(in.cpf, "Cpf", u"CPF"_s);
    starts(in.planoSaude, "PlanoSaude", u"Plano"_s);
    starts(in.zona, "Zona", u"Zona"_s);
    // Matches the end of the code, as numeric codes are stored padded with zeros: "1234" finds
    // "0000001234".
    add(in.codigo, like(u"Codigo"_s, in.codigo, true, false), u"(Codigo="_s + in.codigo + u")"_s);
    starts(in.extra1, "Extra1", in.extra1Label);
    starts(in.extra2, "Extra2", in.extra2Label);
    starts(in.empresa, "Empresa", u"Empresa"_s);
    // The two phone columns form one bracketed term; without the brackets the "or" would break out
    // of the "and" chain it is joined into.
    add(in.telefones,
        u"("_s + like(u"FoneComercial"_s, in.telefones, true, true) + u" or "_s + like(u"FoneResidencial"_s, in.telefones, true, true)
            + u")"_s,
        u"(FoneCom="_s + in.telefones + u")"_s);
    starts(in.cgc, "CGC", u"CGC"_s);
    starts(in.bairro, "Bairro", u"Bairro"_s);
    starts(in.email, "Email", u"Email"_s);
    starts(in.vendedor, "Vendedor", u"Vendedor"_s);
    starts(in.indicacao, "Indicacao", u"Indicador"_s);
    starts(in.atividade, "Atividade", u"Atividade"_s);
    starts(in.cidade, "Cidade", u"Cidade"_s);
    add(in.uf, u"UF="_s + db::quote(in.uf), u"(UF="_s + in.uf + u")"_s);
    // Ticking both boxes asks for the same rows as ticking none, so neither term is added. The
    // kind of person is told by whether CGC is empty.
    const bool both = in.pessoaFisica && in.pessoaJuridica;
    if (in.pessoaFisica && !both) {
        terms << u"CGC=''"_s;
        f.description += u"(Pessoa Física)"_s;
    }
    if (in.pessoaJuridica && !both) {
        terms << u"CGC<>''"_s;
        f.description += u"(Pessoa Jurídica)"_s;
    }
    auto since = [&](const QString& typed, const char* op) {
        // An untouched date mask has no day and is dropped here. After that only a full dd/mm/yyyy
        // date makes a term, in year-month-day form for the database, while the summary keeps what
        // was typed.
        if (typed.left(2).toInt() == 0)
            return;
        const QDate d = QDate::fromString(typed, u"dd/MM/yyyy"_s);
        if (!d.isValid())
            return;
        terms << u"ClienteDesde"_s + QLatin1String(op) + db::quote(d.toString(u"yyyy-MM-dd"_s));
        f.description += u"(Desde"_s + QLatin1String(op) + typed + u")"_s;
    };
    since(in.sinceFrom, ">=");
    since(in.sinceTo, "<=");

    // Birthdays: every day from the start to the end, across the turn of
    // the year when the end comes first.
    auto dayMonth = [](const QString& t, int& d, int& m) {
        // Refuses a half-filled mask by its length or its blanks. The day is not checked against
        // the month, so 31/02 is accepted as a limit.
        if (t.size() != 5 || t.contains(u' '))
            return false;
        d = t.left(2).toInt();
        m = t.mid(3, 2).toInt();
        return d >= 1 && d <= 31 && m >= 1 && m <= 12;
    };
    int d1 = 0, m1 = 0, d2 = 0, m2 = 0;
    if (dayMonth(in.birthdayFrom, d1, m1) && dayMonth(in.birthdayTo, d2, m2)) {
        // The birthday is stored as "dd/mm" text, whose order is not that of the calendar, so each
        // day is listed instead of compared as a range. From 30/12 to 02/01 this gives 30/12,
        // 31/12, 01/01 and 02/01.
        QStringList days;
        int d = d1, m = m1;
        // Each month is counted with 31 days, so the walk meets any end date within 372 steps and
        // the guard only bounds it. Days that do not exist just match no row.
        for (int guard = 0; guard < 12 * 31 + 1; ++guard) {
            days << u"Aniversario='%1/%2'"_s.arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
            if (d == d2 && m == m2)
                break;
            if (++d > 31) {
                d = 1;
                m = m % 12 + 1;
            }
        }
        terms << u"("_s + days.join(u" or "_s) + u")"_s;
    }
    f.condition = terms.join(u" and "_s);
    // A pending clone stays in the filtered list whatever was asked, so the user can find and
    // rename it. The brackets keep the "or" from mixing with the terms. An empty condition is left
    // empty, because listLoad takes that as the sign to count and cap the table.
    if (!f.condition.isEmpty())
        f.condition = u"("_s + f.condition + u") or (fantasia="_s + db::quote(kCloneName) + u")"_s;
    return f;
}

} // namespace parties::internal
