/*
 * Builds the search condition for staff, checks staff and reseller rows before they are saved,
 * carries a changed name into other tables and guards deletion. Other tables refer to a person by
 * name and not by number, so the save checks refuse a name already taken, and both the rename and
 * the deletion guard search by name. The flag resellers_ switches the CPF lookup, the rename and
 * the deletion texts from staff to resellers; the two save checks are separate methods for the
 * tables vendedor and revenda. A check gives back nothing when the value passes, or a refusal
 * naming the field and, where needed, the page. Both save checks write the audit log as their last
 * step, so they belong directly before the save.
 */
#include "parties/staffrules.h"
#include "parties/cascade.h"
#include "parties/companyrefusal.h"
#include "parties/supplierrules.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/ui/color.h"
#include "shell/hub/prices.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QSet>
#include <QTime>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Narrows the rename in the two ledger tables to commission entries. In the other kinds Cliente
// holds the name of the party, so without this condition a customer who shares the salesperson's
// name would be renamed too.
const char* const kCommissionKinds = " and (Tipo=5 or Tipo=6)";

// One row for each column that holds the name: status text, table, column and extra condition. The
// fifth value, where present, ends up in whenRowsIn; renameSteps drops those rows for resellers. A
// new column that stores a salesperson's name needs a row here, or it keeps the old name after a
// rename.
const CascadeUpdate kStaffCascade[] = {
    {"Alterando Vendedor no Movimento de Estoque. Aguarde um Instante !!!", "venda", "Vendedor", ""},
    {"Alterando Vendedor em Detalhe de Venda. Aguarde um Instante !!!", "vendadet", "Vendedor", ""},
    {"Alterando Vendedor em Ordem de Serviço. Aguarde um Instante !!!", "os", "Vendedor", ""},
    {"Alterando Vendedor em Detalhe de Ordem de Serviço. Aguarde um Instante !!!", "osdet", "Vendedor", ""},
    {"Alterando Vendedor em Comissao por Produto. Aguarde um Instante !!!", "vendedorcom", "nome", ""},
    {"Alterando Vendedor no Movimento de Estoque. Aguarde um Instante !!!", "movihst", "Vendedor", ""},
    {"Alterando Vendedor em Detalhe Histórico de Movimento. Aguarde um Instante !!!", "dethst", "Vendedor", ""},
    {"Alterando Vendedor em Ordem de Serviço Histórico. Aguarde um Instante !!!", "oshst", "Vendedor", ""},
    {"Alterando Vendedor em Detalhe Ordem de Serviço Histórico. Aguarde um Instante !!!", "osdethst", "Vendedor", ""},
    {"Alterando Vendedor em Comissão Histórico. Aguarde um Instante !!!", "hstconta", "Cliente", kCommissionKinds},
    {"Alterando Vendedor em Comissões. Aguarde um Instante !!!", "recpag", "Cliente", kCommissionKinds},
    {"Alterando Vendedor em Clientes. Aguarde um Instante !!!", "cliente", "Vendedor", ""},
    {"Alterando Garçom em Mesas do Ruzavir. Aguarde um Instante !!!", "mesas", "Garcom", "", "mesas"},
    {"Alterando Garçom em Mesas do Ruzavir. Aguarde um Instante !!!", "mesas", "GarcomPadrao", "", "mesas"},
    {"Alterando Vendedor nas Ordens de Produção. Aguarde um Instante !!!", "producao", "Vendedor", "", "producao"},
    {"Alterando Vendedor nas Ordens de Produção. Aguarde um Instante !!!", "prodhst", "Vendedor", "", "producao"},
    {"Alterando Vendedor nas Ordens de Produção. Aguarde um Instante !!!", "produtos", "Vendedor", "", "producao"},
    {"Alterando Vendedor nas Ordens de Produção. Aguarde um Instante !!!", "prodthst", "Vendedor", "", "producao"},
};

} // namespace

// Each filled field adds one SQL term and one piece of the readable description, so the two stay
// in step. Terms are joined with "and"; with nothing filled in, both texts stay empty.
Filter buildStaffFilter(const StaffFilterFields& in)
{
    Filter f;
    QStringList terms;
    auto add = [&](const QString& term, const QString& summary) {
        terms << term;
        f.description += summary;
    };
    // Matches the beginning of a column and skips blank fields. "Vendas" typed as sector gives
    // setor like 'Vendas%' and the description (Setor=Vendas).
    auto starts = [&](const QString& value, const char* column, const char* label) {
        if (filled(value))
            add(QString::fromLatin1(column) + u" like '"_s + db::likeEscape(shell::TrimText(value)) + u"%'"_s,
                u"("_s + QString::fromUtf8(label) + u"="_s + shell::TrimText(value) + u")"_s);
    };
    // The name column is chosen by the caller and goes into the statement as it stands, so it must
    // be a column name and not typed text.
    if (filled(in.nome))
        add(in.nameColumn + u" like '"_s + db::likeEscape(shell::TrimText(in.nome)) + u"%'"_s,
            u"("_s + in.nameColumn + u"="_s + shell::TrimText(in.nome) + u")"_s);
    // The two boxes count only when exactly one is ticked. Both or neither means everybody, so no
    // term is added.
    if (in.demitido && !in.ativo)
        add(u"(demissao is not null and demissao<>'')"_s, u"(Demitidos)"_s);
    if (in.ativo && !in.demitido)
        add(u"(demissao is null or demissao=' ')"_s, u"(Ativos)"_s);
    // A blank inside either bound marks a half-typed day and month and drops the whole birthday
    // range; one bound alone is not used.
    if (!in.birthdayFrom.contains(u' ') && !in.birthdayTo.contains(u' ')) {
        const QString range = dayMonthRange(u"aniversario"_s, in.birthdayFrom, in.birthdayTo);
        if (!range.isEmpty())
            add(range, u"(Aniversário>="_s + in.birthdayFrom + u")(Aniversario<="_s + in.birthdayTo + u")"_s);
    }
    starts(in.cliente, "Cliente", "Cliente");
    starts(in.setor, "setor", "Setor");
    starts(in.funcao, "Tipo", "Função");
    starts(in.empresa, "empresa", "Empresa");
    // Unlike the fields above there is no trailing %, so the whole identity number has to match
    // and not just its beginning.
    if (filled(in.identidade))
        add(u"Identidade like '"_s + db::likeEscape(shell::TrimText(in.identidade)) + u"'"_s,
            u"(Identidade="_s + shell::TrimText(in.identidade) + u")"_s);
    // Each admission bound works without the other. A date that is empty, starts with a blank or
    // is not a full dd/MM/yyyy date is ignored without a message. "05/03/2024" with >= compares
    // admissao with 2024-03-05, while the description keeps the date as typed.
    auto date = [&](const QString& typed, const char* op, const char* label) {
        const QDate d = QDate::fromString(typed.trimmed(), u"dd/MM/yyyy"_s);
        if (typed.isEmpty() || typed.startsWith(u' ') || !d.isValid())
            return;
        add(u"admissao"_s + QString::fromLatin1(op) + db::quote(d.toString(u"yyyy-MM-dd"_s)),
            u"(Admissão"_s + QString::fromLatin1(op) + typed.trimmed() + u")"_s);
        (void)label;
    };
    date(in.admissionFrom, ">=", "Admissão Início");
    date(in.admissionTo, "<=", "Admissão Fim");
    f.condition = terms.join(u" and "_s);
    return f;
}

// Puts the new note on top of the earlier ones, so the history reads newest first. The line break
// is added only when there is earlier text, which keeps a first note free of an empty line at its
// end.
QString observationHistory(const QString& stamp, const QString& nick, const QString& text, const QString& earlier)
{
    QString out = stamp + u" "_s + nick + u" - "_s + text;
    if (!earlier.isEmpty())
        out += u"\r\n"_s + earlier;
    return out;
}

// Has three outcomes the caller must tell apart: an empty string for no time given, nothing at all
// for a text that is not a time, and otherwise the time as HH:mm. "25:10" gives nothing, "08:30"
// comes back as it is.
std::optional<QString> clockTime(const QString& typed)
{
    const QString t = typed.trimmed();
    // An untouched mask "  :  " trims to ":", which has no digits and converts to 0, so it counts
    // as no time and not as a wrong one.
    if (shell::KeepDigits(t.left(2)).toInt() == 0)
        return QString();
    const QTime time = QTime::fromString(t, u"HH:mm"_s);
    if (!time.isValid())
        return std::nullopt;
    return time.toString(u"HH:mm"_s);
}

QString StaffRules::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

// Looks first at whether there is a number to check at all: a blank one, one without digits or any
// number when the country is not BRASIL passes. Then come the check digits, which need no
// database, and last the search for a duplicate. The row under nome is left out of that search, so
// a stored person is not refused because of their own number.
std::optional<Refusal> StaffRules::checkCpfTyped(const QString& cpf, const QString& nome) const
{
    const QString t = shell::TrimText(cpf);
    if (t.isEmpty() || cpf.startsWith(u' ') || shell::KeepDigits(t).isEmpty() || shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) != u"BRASIL"_s)
        return std::nullopt;
    const QString page = u"Complemento"_s;
    if (!shell::IsValidCpf(t))
        return Refusal{nick() + u", Dígito Verificador do CPF Incorreto. Verifique !!!"_s, u"OK"_s, ui::clRed, page, u"CPF"_s};
    // A reseller's number is looked for among the resellers.
    const QString from = resellers_ ? u"select cpf,fantasia from revenda where cpf="_s : u"select cpf,nome from vendedor where cpf="_s;
    db::Query same(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                               from + db::quote(t) + (resellers_ ? u" and Fantasia<>"_s : u" and Nome<>"_s) + db::quote(nome)
                                   + u" limit 0,1"_s,
                               false)
        && !same.isEmpty())
        return Refusal{nick() + u", CPF de Número [ "_s + same.field(0).asString() + u" ] já existe para o Vendedor [ "_s
                           + same.field(1).asString() + u" ] impossível duplicar !!!"_s,
                       u"ERRO"_s, ui::clYellow, page, u"CPF"_s};
    return std::nullopt;
}

// Writes the normalised code to the caller before looking it up, so it is set even when the code
// is refused. Only digits are kept and padded to four: "A-12" becomes "0012". A blank text clears
// the code and passes. The lookup leaves out no row, so a code this person already has in the
// table counts as taken.
std::optional<Refusal> StaffRules::checkCode(const QString& typed, QString* code) const
{
    const QString t = shell::TrimText(typed);
    if (t.isEmpty()) {
        code->clear();
        return std::nullopt;
    }
    *code = shell::FormatZeroPadded(shell::ParseIntegerText(shell::KeepDigits(t)), 4);
    db::Query same(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                               u"select recno from vendedor where codigo="_s + db::quote(*code) + u" limit 0,1"_s, false)
        && !same.isEmpty())
        return Refusal{u"Código já Cadastrado !!!"_s, u"ERRO"_s, ui::clRed, {}, u"CODIGO"_s};
    return std::nullopt;
}

// Most problems are only noted in pending, and a later one replaces an earlier one; the last noted
// is returned after all checks have run. A bad e-mail and a taken name return at once, ahead of
// anything noted. With company, name and type all blank, the user is told about the type.
std::optional<Refusal> StaffRules::checkBeforeSave(db::Query& row, bool isNew, bool companyShown, bool customerShown) const
{
    auto text = [&](const char* field) { return row.fieldByName(QString::fromLatin1(field)).asString(); };
    const QString n = nick();
    std::optional<Refusal> pending;
    auto pend = [&](const QString& message, const QString& field, const QString& page = {}) {
        pending = Refusal{message, u"OK"_s, ui::clRed, page, field};
    };
    const QStringList visible = hub_.prices().EmpresaVisivel;
    const QString company = shell::TrimText(text("EMPRESA"));
    // Under this setting a company is required and must be one of the visible ones. The check
    // further down, which depends on companyShown, accepts a blank company and does not look at
    // the setting.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s) {
        if (company.isEmpty())
            pend(blankCompanyRefusal(u"funcionários"_s), u"EMPRESA"_s);
        else if (!visible.contains(company))
            pend(u"Nome da Empresa não Cadastrado na Tabela de Grupo de Empresas !!!"_s, u"EMPRESA"_s);
    }
    if (text("NOME").contains(u'\''))
        pend(n + u", não é permitido Apóstrofo no nome do Funcionário !!!"_s, u"NOME"_s);
    // A blank e-mail passes. The refusal has no text of its own and is marked as shown, but still
    // names the page and field to go to.
    if (filled(text("EMAIL"))
        && (shell::RejectForbiddenChars(shell::LowerCaseLatin(text("EMAIL")), u"/$#!$%^&*()+=|{}[]~?<>,'"_s)
            || !shell::ValidateEmailAddress(text("EMAIL"), u"Vendedor="_s + text("NOME"), u"S"_s))) {
        Refusal r{QString(), u"OK"_s, ui::clRed, u"Complemento"_s, u"EMAIL"_s};
        r.shown = true;
        return r;
    }
    if (companyShown && !company.isEmpty() && !visible.contains(company))
        pend(n + u", o nome da Empresa não está Cadastrado na Tabela de Grupo de Empresas. Verifique !!!"_s, u"EMPRESA"_s);
    // The customer counts as unknown only when the query ran and found no row; a query that did
    // not open notes nothing.
    if (customerShown) {
        const QString customer = shell::TrimText(text("CLIENTE"));
        db::Query known(&hub_.ZivaraRede);
        if (customer.isEmpty())
            pend(n + u", o nome do Cliente não pode ficar em Branco. Verifique !!!"_s, u"CLIENTE"_s);
        else if (hub_.sql().OpenQueryRetrying(known, hub_.ZivaraRede,
                                        u"select recno from cliente where fantasia="_s + db::quote(customer) + u" limit 0,1"_s, false)
                 && known.isEmpty())
            pend(n + u", o Cliente ["_s + customer + u"] não está Cadastrado. Verifique !!!"_s, u"CLIENTE"_s);
    }
    // The name lookup runs only for a name that is filled in. A stored row passes its RECNO along
    // and a new one an empty text, so that an unchanged name can be told from a duplicate.
    if (!filled(text("NOME")))
        pend(n + u", o Nome do Funcionário não pode Ficar em Branco. Verifique !!!"_s, u"NOME"_s);
    // Another person's name, dismissed ones too, would merge the two for good
    // through the rename.
    else if (const QString taken = hub_.sql().NameTakenRefusal(
            hub_.ZivaraRede, u"vendedor"_s, u"NOME"_s, text("NOME"), isNew ? QString() : text("RECNO"),
            n + u", Existe Funcionário com esse Nome, impossível duplicar !!!"_s);
             !taken.isEmpty())
        return Refusal{taken, u"OK"_s, ui::clRed, {}, u"NOME"_s};
    if (!filled(text("TIPO")))
        pend(n + u", Defina o Tipo do Funcionário no campo \"Profissão\" da página \"Complemento\" !!!"_s, u"TIPO"_s, u"Complemento"_s);
    if (pending)
        return pending;
    // Reached only when nothing was refused, so changes that are turned down leave no entry. A new
    // row has no earlier values to compare.
    if (!isNew)
        hub_.auditLog().LogRecordChanges(row, u"vendedor"_s, u"Vendedor"_s, text("RECNO"));
    return std::nullopt;
}

// Here the first problem found is returned at once, unlike in checkBeforeSave, so the order of the
// checks decides which message the user sees. Which fields are required depends largely on the
// network options.
std::optional<Refusal> StaffRules::checkResellerBeforeSave(db::Query& row, bool isNew, bool companyShown) const
{
    auto text = [&](const char* field) { return row.fieldByName(QString::fromLatin1(field)).asString(); };
    const QString n = nick();
    auto refuse = [](const QString& message, const QString& field, const QString& page = {}) {
        return Refusal{message, u"OK"_s, ui::clRed, page, field};
    };
    auto option = [this](shell::cfg::NetworkOption key) { return shell::cfg::isOn(hub_, key); };
    const QString company = shell::TrimText(text("EMPRESA"));
    // Any value other than N turns this check on, a blank setting included, but only while the
    // company field is shown.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s && companyShown) {
        if (company.isEmpty())
            return refuse(QString(), u"EMPRESA"_s);
        if (!hub_.prices().EmpresaVisivel.contains(company))
            return refuse(n + u",Nome da Empresa não Cadastrado na Tabela de Grupo de Empresas !!!"_s, u"EMPRESA"_s);
    }
    if (text("Fantasia").contains(u'\''))
        return refuse(n + u",não é permitido Apóstrofo no nome da Revenda !!!"_s, u"Fantasia"_s);
    if (!filled(text("EMAIL")) && option(shell::cfg::networkOption::revendaalertaemail))
        return refuse(n + u", Email da Revenda não pode Ficar em Branco. Verifique !!!"_s, u"EMAIL"_s, u"Cadastro"_s);
    if (filled(text("EMAIL"))
        && (shell::RejectForbiddenChars(text("EMAIL"), u"/$#!$%^&*()+=|{}[]~?<>,'"_s)
            || !shell::ValidateEmailAddress(text("EMAIL"), u"Vendedor="_s + text("Fantasia"), u"S"_s))) {
        Refusal r = refuse(QString(), u"EMAIL"_s, u"Cadastro"_s);
        r.shown = true;
        return r;
    }
    if (!filled(text("Fantasia")))
        return refuse(n + u", o Nome da Revenda não pode Ficar em Branco. Verifique !!!"_s, u"Fantasia"_s);
    if (const QString taken = hub_.sql().NameTakenRefusal(
            hub_.ZivaraRede, u"revenda"_s, u"Fantasia"_s, text("Fantasia"), isNew ? QString() : text("RECNO"),
            n + u", Existe Revenda com esse nome Fantasia, impossível duplicar !!!"_s);
        !taken.isEmpty())
        return refuse(taken, u"Fantasia"_s);
    // Pairs an option with the field it makes required. The messages start with a comma because
    // the user's nickname is put in front. Table order is the order of refusal: with state and
    // postal code both required and blank, the state is reported.
    const struct {
        shell::cfg::NetworkOption option;
        const char* field;
        const char* message;
    } mandatory[] = {
        {shell::cfg::networkOption::revendaestadoobriga, "ESTADO", ", o estado da Revenda não pode Ficar em Branco. Verifique !!!"},
        {shell::cfg::networkOption::revendacepobriga, "CEP", ", o Cep da Revenda não pode Ficar em Branco. Verifique !!!"},
        {shell::cfg::networkOption::revendabairroobriga, "BAIRRO", ", o Bairro da Revenda não pode Ficar em Branco. Verifique !!!"},
        {shell::cfg::networkOption::revendacidadeobriga, "CIDADE", ", Cidade da Revenda não pode Ficar em Branco. Verifique !!!"},
        {shell::cfg::networkOption::revendaenderecoobriga, "ENDERECO", ", Endereço da Revenda não pode Ficar em Branco. Verifique !!!"},
        {shell::cfg::networkOption::revendatelefonecomercialobriga, "FONECOMERCIAL", ", Telefone Comercial da Revenda não pode Ficar em Branco. Verifique !!!"},
        {shell::cfg::networkOption::revendaatividadeobriga, "atividade", ", Atividade da Revenda não pode Ficar em Branco. Verifique !!!"},
        {shell::cfg::networkOption::revendainscricaoestadualobriga, "inscricaoestadual", ", Inscrição Estadual da Revenda não pode Ficar em Branco. Verifique !!!"},
    };
    for (const auto& m : mandatory)
        if (option(m.option) && !filled(text(m.field)))
            return refuse(n + QString::fromUtf8(m.message), QString::fromLatin1(m.field), u"Cadastro"_s);
    // The legal name matters only for a reseller with digits in cgc, and only under its option. It
    // must then be filled in and differ from the trade name once both are trimmed.
    if (filled(shell::KeepDigits(text("cgc"))) && option(shell::cfg::networkOption::revendarazaosocialobriga)) {
        if (!filled(text("RazaoSocial")))
            return refuse(n + u", Razão Social não pode ficar em Branco."_s, u"RazaoSocial"_s);
        if (shell::TrimText(text("RazaoSocial")) == shell::TrimText(text("Fantasia")))
            return refuse(n + u", nome Fantasia não pode ser igual a Razão Social."_s, u"RazaoSocial"_s);
    }
    // One of the two numbers is enough: with a CPF filled in, a required CNPJ is not asked for,
    // and the reverse. A number of only zeros, such as 000.000.000-00, counts as blank. The
    // conversion has to be 64 bits wide, since a CNPJ has 14 digits; in 32 bits it would fail and
    // give 0, as if it were blank.
    if (shell::KeepDigits(text("CPF")).toLongLong() == 0 && shell::KeepDigits(text("cgc")).toLongLong() == 0) {
        const QString tail = u" não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"_s;
        if (option(shell::cfg::networkOption::revendacpfobriga))
            return refuse(n + u", CPF"_s + tail, u"CPF"_s, u"Cadastro"_s);
        if (option(shell::cfg::networkOption::revendacnpjobriga))
            return refuse(n + u", CNPJ"_s + tail, u"cgc"_s, u"Cadastro"_s);
    }
    if (!filled(text("graduacao")) && option(shell::cfg::networkOption::revendagraduacaoobriga))
        return refuse(n + u", Graduação não pode ficar em branco !!!"_s, u"graduacao"_s, u"Site - Adicional"_s);
    if (!isNew)
        hub_.auditLog().LogRecordChanges(row, u"Revenda"_s, u"Revenda"_s, text("recno"));
    return std::nullopt;
}

// Staff use the whole cascade table. For resellers the rows with a whenRowsIn table are taken out
// first, which leaves out mesas, producao, prodhst, produtos and prodthst.
std::vector<StaffRules::Step> StaffRules::renameSteps(const QString& oldName, const QString& newName) const
{
    if (!resellers_)
        return cascadeSteps(hub_, kStaffCascade, oldName, newName);
    // Resellers are not waiters nor on production orders; the texts name them.
    std::vector<CascadeUpdate> updates;
    for (const CascadeUpdate& u : kStaffCascade)
        if (!u.whenRowsIn)
            updates.push_back(u);
    std::vector<Step> steps = cascadeSteps(hub_, updates, oldName, newName);
    // Only the status text changes, not the statement: "Alterando Vendedor em Clientes" becomes
    // "Alterando Revenda em Clientes". The rows left for resellers all begin with the replaced
    // words.
    for (Step& s : steps)
        s.status.replace(u"Alterando Vendedor"_s, u"Alterando Revenda"_s);
    return steps;
}

// The steps run in the write the caller has opened, so the cascade can share it with the save of
// the row itself.
void StaffRules::runRename(db::WriteStatements& w, const QString& oldName, const QString& newName) const
{
    runRenameSteps(hub_, w, renameSteps(oldName, newName));
}

// Gives the text to show when the person is still in use, or an empty one when no guard objects.
// The guards run in order and the first hit ends the search, so only one place of use is reported.
QString StaffRules::deletionRefusal(const QString& nome) const
{
    // Starts with a closing bracket because the message below opens one before the number found:
    // "... Utilizado em Movimento de Estoque [123] para poder excluir ...".
    const QString head = u"] para poder excluir apague todas os eventos associados ou envie para o historico, "_s;
    const QString advice = head
        + (resellers_ ? u" ou preencha a data de desativação da Revenda que ele nao aparecerá mais em nenhuma parte do sistema !!!"_s
                      : u" ou preencha a data de demissão do Vendedor que ele nao aparecerá mais em nenhuma parte do sistema !!!"_s);
    const QString saleAdvice = !resellers_ ? advice
        : head + u" ou preencha a data de desativação da Revenda que ela não aparecerá mais em nenhuma parte do sistema !!!"_s;
    // The ledger has no salesperson column: a commission entry (kinds 5
    // and 6) carries the person's name where the others carry the party's.
    // A guard that could not look refuses.
    const struct {
        const char16_t* table;
        QString sql;
        const char16_t* used;
        // A reference, so it must be bound to a named text that lives as long as the table, as
        // advice and saleAdvice do. The two differ only for resellers.
        const QString& advice;
    } guards[] = {
        {u"recpag", u"select Documento from recpag where Cliente="_s + db::quote(nome) + u" and (Tipo=5 or Tipo=6) limit 0,1"_s,
         u"Comissões Pagar / Pagas", advice},
        {u"venda", u"select Numero from venda where Vendedor="_s + db::quote(nome) + u" limit 0,1"_s, u"Movimento de Estoque", saleAdvice},
        {u"os", u"select Numero from os where Vendedor="_s + db::quote(nome) + u" limit 0,1"_s, u"Ordens de Serviço e Orçamentos",
         saleAdvice},
    };
    for (const auto& g : guards) {
        // A lookup that could not be read is tested before its result, and its message is returned
        // as the refusal. Otherwise a failed query would look like a person without records, and
        // the deletion would go ahead.
        const shell::GuardLookup found = hub_.sql().LookUpGuard(hub_.ZivaraRede, QString::fromUtf16(g.table), g.sql);
        if (!found.unread.isEmpty())
            return found.unread;
        if (found.found)
            return u"Este Registro está sendo Utilizado em "_s + QString::fromUtf16(g.used) + u" ["_s + found.first + g.advice;
    }
    return {};
}

} // namespace parties::internal
