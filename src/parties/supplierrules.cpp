/*
 * Judges a supplier row and builds the SQL around it: field checks, the checks before a save, the
 * cascade of a new trade name, the deletion guard and the filter clause. The checks hand back a
 * Refusal for the caller to act on, or nothing when the value may stand. They read the settings
 * and the `ZivaraRede` database through the hub. `checkBeforeSave` also changes the row and writes
 * to the audit log, so it belongs directly before the save. The rename works from the table
 * `kSupplierCascade`, and the deletion guard asks three tables whether they still hold the name.
 */
#include "parties/supplierrules.h"
#include "parties/cascade.h"
#include "parties/companyrefusal.h"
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
#include "shell/routines/text.h"
#include <QSet>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// "dd/mm" as (day, month); false when it is not one.
bool dayMonth(const QString& text, int& day, int& month)
{
    // Both parts are trimmed before they are read. "05/03/2020" splits into three parts and is
    // refused, and an empty mask "  /  " fails because a blank part is not a number.
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 2)
        return false;
    bool okDay = false, okMonth = false;
    day = parts[0].trimmed().toInt(&okDay);
    month = parts[1].trimmed().toInt(&okMonth);
    // The day is not matched to its month: "31/02" passes and becomes 231, which still works as a
    // bound after the last day of February.
    return okDay && okMonth && day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

// These start with " and " because they extend a condition on the name. They keep the rename to
// rows of the listed kinds; the same name in `Cliente` on a row of another kind is left alone.
const char* const kPurchaseKinds = " and (Tipo=2 or Tipo=9 or Tipo=4 or Tipo=8)";
const char* const kPayableKinds = " and (Tipo=1 or Tipo=3)";

// Each entry holds the status text, the table, the column with the trade name and an extra
// condition. An empty condition takes in every row with the old name. A new table that stores the
// supplier's trade name needs an entry here, or it keeps the old name after a rename.
const CascadeUpdate kSupplierCascade[] = {
    {"Alterando Fornecedor em Estoque. Aguarde um Instante !!!", "estoque", "Fornecedor", ""},
    {"Alterando Fornecedor em Movimento de Estoque. Aguarde um Instante !!!", "venda", "Cliente", kPurchaseKinds},
    {"Alterando Fornecedor em Histórico de Movimento de Estoque. Aguarde um Instante !!!", "movihst", "Cliente", kPurchaseKinds},
    {"Alterando Fornecedor no Financeiro. Aguarde um Instante !!!", "hstconta", "Cliente", kPayableKinds},
    {"Alterando Fornecedor no Financeiro. Aguarde um Instante !!!", "recpag", "Cliente", kPayableKinds},
    {"Alterando Tabela de Cotação. Aguarde um Instante !!!", "cotacao", "Fornecedor", ""},
};

} // namespace

// Returns a condition that ignores the year, so "10/03" to "20/04" finds dates of any year whose
// key lies between 310 and 420.
QString dayMonthRange(const QString& column, const QString& from, const QString& to)
{
    int d1 = 0, m1 = 0, d2 = 0, m2 = 0;
    if (!dayMonth(from, d1, m1) || !dayMonth(to, d2, m2))
        return {};
    // Month and day as one number, 101 to 1231, so a range is one or two
    // comparisons.
    const QString key = u"(month("_s + column + u")*100+dayofmonth("_s + column + u"))"_s;
    // The factor 100 leaves room for days up to 31, so the numbers sort as the calendar does:
    // 31/01 is 131 and 01/02 is 201.
    const int start = m1 * 100 + d1, end = m2 * 100 + d2;
    if (start <= end)
        return u"("_s + key + u" between "_s + QString::number(start) + u" and "_s + QString::number(end) + u")"_s;
    // The range runs over the new year: "20/12" to "10/01" gives 1220 and 110, so the key must be
    // at least 1220 or at most 110. The outer brackets keep this "or" together when other terms
    // are joined with "and".
    return u"("_s + key + u">="_s + QString::number(start) + u" or "_s + key + u"<="_s + QString::number(end) + u")"_s;
}

Filter buildSupplierFilter(const SupplierFilterFields& in)
{
    Filter f;
    QStringList terms;
    // Adds one prefix match and its piece of the summary; a field left blank adds neither. "ABC"
    // as the name gives `Fantasia like 'ABC%'` and "(Nome=ABC)".
    auto starts = [&](const QString& value, const char* column, const char* label) {
        if (!filled(value))
            return;
        const QString v = shell::TrimText(value);
        terms << QString::fromLatin1(column) + u" like '"_s + db::likeEscape(v) + u"%'"_s;
        f.description += u"("_s + QString::fromUtf8(label) + u"="_s + v + u")"_s;
    };
    // The field labelled "Nome" searches the trade name, the same column the rename cascade and
    // the deletion guard go by.
    starts(in.nome, "Fantasia", "Nome");
    starts(in.tipo, "TipoCli", "Tipo Cliente");
    starts(in.empresa, "Empresa", "Empresa");
    starts(in.cgc, "CGC", "CGC");
    starts(in.bairro, "Bairro", "Bairro");
    starts(in.atividade, "Atividade", "Atividade");
    starts(in.cidade, "Cidade", "Cidade");
    starts(in.uf, "UF", "UF");
    // A space in either end means the date was not typed in full. Without this test "1 /03" would
    // pass, since `dayMonth` trims its parts.
    if (!in.foundedFrom.contains(u' ') && !in.foundedTo.contains(u' ')) {
        const QString range = dayMonthRange(u"Fundacao"_s, in.foundedFrom, in.foundedTo);
        if (!range.isEmpty())
            terms << range;
    }
    // With no field filled the condition is an empty string, so the caller has to leave out the
    // "where".
    f.condition = terms.join(u" and "_s);
    return f;
}

QString SupplierRules::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

std::optional<Refusal> SupplierRules::checkCnpjTyped(const QString& cgc) const
{
    const QString t = shell::TrimText(cgc);
    // A blank text or one that starts with "/" counts as not filled in. Outside Brazil the number
    // is accepted without a look at its digits.
    if (t.isEmpty() || t.startsWith(u'/') || shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) != u"BRASIL"_s || shell::IsValidCnpj(t))
        return std::nullopt;
    return Refusal{nick() + u", Dígito Verificador do CNPJ Incorreto. Verifique !!!"_s, u"OK"_s, ui::clRed, u"Complemento"_s,
                   u"CGC"_s};
}

std::optional<Refusal> SupplierRules::checkCpfTyped(const QString& cpf, const QString& fantasia, const QString& nome) const
{
    const QString digits = shell::KeepDigits(cpf);
    // An empty field leaves no digits, which read as 0 and count as not typed. The same goes for a
    // number whose first eight digits are zeros.
    if (digits.left(8).toLongLong() <= 0 || shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) != u"BRASIL"_s)
        return std::nullopt;
    const QString page = u"Complemento"_s;
    if (!shell::IsValidCpf(cpf))
        return Refusal{nick() + u", Dígito Verificador do CPF Incorreto. Verifique !!!"_s, u"OK"_s, ui::clRed, page, u"CPF"_s};
    // Looks for the CPF in the form it was typed. A row counts as another supplier when both its
    // trade name and its legal name differ, so the supplier's own row is not reported against
    // itself.
    db::Query same(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                               u"select cpf,fantasia from fornec where cpf="_s + db::quote(cpf) + u" and Fantasia<>"_s
                                   + db::quote(fantasia) + u" and Nome<>"_s + db::quote(nome) + u" limit 0,1"_s,
                               false)
        && !same.isEmpty())
        return Refusal{nick() + u", CPF de Número [ "_s + same.field(0).asString() + u" ] já existe para o Cliente [ "_s
                           + same.field(1).asString() + u" ] impossível duplicar !!!"_s,
                       u"ERRO"_s, ui::clYellow, page, u"CPF"_s};
    return std::nullopt;
}

// Besides judging the row this fills its `UF` from the state's name, even when an earlier check
// has already failed.
std::optional<Refusal> SupplierRules::checkBeforeSave(db::Query& row, bool isNew, bool companyShown) const
{
    auto text = [&](const char* field) { return row.fieldByName(QString::fromLatin1(field)).asString(); };
    auto empty = [&](const char* field) { return shell::TrimText(text(field)).isEmpty(); };
    const QString n = nick();
    std::optional<Refusal> pending;
    // Example: a row with a blank `Nome` and a blank `Estado`, otherwise in order, is answered for
    // `Estado`, the later check.
    auto pend = [&](const QString& message, const QString& field, const QString& page = {}) {
        pending = Refusal{message, u"OK"_s, ui::clRed, page, field};
    };
    // Builds a refusal without touching `pending`. Where it is returned, a failure noted earlier
    // is dropped in its favour.
    auto atOnce = [](const QString& message, const QString& field, const QString& page) {
        return Refusal{message, u"OK"_s, ui::clRed, page, field};
    };
    const QStringList visible = hub_.prices().EmpresaVisivel;
    // Any setting other than "N", a blank one included, turns the company checks on.
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s;
    const QString company = shell::TrimText(text("Empresa"));
    if (multi && company.isEmpty())
        pend(blankCompanyRefusal(u"fornecedores"_s), u"Empresa"_s);
    else if (multi && !visible.contains(company))
        pend(u"Nome da Empresa não Cadastrado na Tabela de Grupo de Empresas !!!"_s, u"Empresa"_s);
    if (text("Nome").contains(u'\''))
        pend(n + u", não é permitido Apóstrofo na Razão Social do Fornecedor !!!"_s, u"Nome"_s);
    if (text("Fantasia").contains(u'\''))
        pend(n + u", não é permitido Apóstrofo no nome Fantasia do Fornecedor !!!"_s, u"Fantasia"_s);
    // This also runs when the setting is "N", as long as the column is on the screen. When both
    // tests fail, this message replaces the one above.
    if (companyShown && !company.isEmpty() && !visible.contains(company))
        pend(n + u", o nome da Empresa não está Cadastrado na Tabela de Grupo de Empresas. Verifique !!!"_s, u"Empresa"_s);
    if (empty("Nome"))
        pend(n + u", a Razão Social do Fornecedor não pode Ficar em Branco. Verifique."_s, u"Nome"_s);
    // The name lookup sits in the else branch, so a blank trade name is not searched for. An
    // existing row hands over its `recno` to be told apart from the others; a new row has none to
    // give.
    if (empty("Fantasia"))
        pend(n + u", o nome Fantasia do Fornecedor não pode Ficar em Branco. Verifique."_s, u"Fantasia"_s);
    // Another supplier's name would merge the two for good through the rename.
    else if (const QString taken = hub_.sql().NameTakenRefusal(
            hub_.ZivaraRede, u"fornec"_s, u"Fantasia"_s, text("Fantasia"), isNew ? QString() : text("recno"),
            n + u", Existe Fornecedor com esse nome Fantasia, impossível duplicar !!!"_s);
             !taken.isEmpty())
        return atOnce(taken, u"Fantasia"_s, {});
    if (empty("FoneComercial") && shell::cfg::isOn(hub_, shell::cfg::networkOption::fornecedorfonecomercialobriga))
        return atOnce(n + u", obrigatório preencher o Telefone Comercial do Fornecedor: aba \"Complemento\", campo \"Telefone Comercial\". "
                                 u"Verifique."_s, u"FoneComercial"_s, u"Complemento"_s);
    if (empty("Contato") && shell::cfg::isOn(hub_, shell::cfg::networkOption::fornecedorcontatoobriga))
        return atOnce(n + u", obrigatório preencher o nome do contato. Verifique."_s, u"Contato"_s, u"Complemento"_s);
    // The e-mail may be blank. The second test runs only when the first finds no forbidden
    // character, and the lower-case copy is used for that test alone: the row keeps the text as
    // typed.
    if (!empty("Email")) {
        if (shell::RejectForbiddenChars(shell::LowerCaseLatin(text("Email")), u"/$#!$%^&*()+=|{}[]~?<>,'"_s)
            || !shell::ValidateEmailAddress(text("Email"), u"Fornecedor="_s + text("Fantasia"), u"S"_s)) {
            Refusal r = atOnce(QString(), u"Email"_s, u"Complemento"_s);
            // The empty text goes with this flag: the caller has nothing left to display, just the
            // field to return to.
            r.shown = true;
            return r;
        }
    }
    // Wrong check digits are merely noted, so the question about a duplicate can still come up for
    // the same number.
    const QString cgc = shell::TrimText(text("CGC"));
    if (!cgc.isEmpty() && !cgc.startsWith(u'/')) {
        if (!shell::IsValidCnpj(cgc))
            pend(u"Dígito Verificador do CGC Incorreto. Verifique !!!"_s, u"CGC"_s, u"Complemento"_s);
        db::Query same(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                                   u"select Fantasia,Nome from fornec where CGC="_s + db::quote(text("CGC")) + u" and Fantasia<>"_s
                                       + db::quote(text("Fantasia")) + u" and Nome<>"_s + db::quote(text("Nome")) + u" limit 0,1"_s,
                                   false)
            && !same.isEmpty()
            && ui::ShowMessageBox(n + u", CNPJ de Número [ "_s + text("CGC") + u" ] já existe para o Fornecedor ["_s
                                      + same.field(0).asString() + u" - "_s + same.field(1).asString()
                                      + u"] deseja realmente duplicar ?"_s,
                                  u"Atenção"_s, u"?"_s, 2, ui::clYellow)
                != u"SIM"_s) {
            Refusal r = atOnce(QString(), u"CGC"_s, u"Complemento"_s);
            r.shown = true;
            return r;
        }
    }
    const QString state = shell::TrimText(text("Estado"));
    if (!state.isEmpty()) {
        db::Query code(&hub_.ZivaraRede);
        // When the state is not found the `UF` already in the row stays as it is.
        if (hub_.sql().OpenQueryRetrying(code, hub_.ZivaraRede,
                                   u"select codigo from estado where descricao="_s + db::quote(state) + u" limit 0,1"_s, false)
            && !code.isEmpty())
            row.fieldByName(u"UF"_s).setAsString(code.field(0).asString());
    } else {
        pend(n + u", o Estado do Fornecedor deve ser Preenchido Para Tributação de ICMS. Verifique !!!"_s, u"Estado"_s,
             u"Complemento"_s);
    }
    // This must stay ahead of the audit log, so that a refused save leaves no entry there. A new
    // row is not logged here.
    if (pending)
        return pending;
    if (!isNew)
        hub_.auditLog().LogRecordChanges(row, u"fornec"_s, u"Fornec"_s, text("recno"));
    return std::nullopt;
}

std::vector<SupplierRules::Step> SupplierRules::renameSteps(const QString& oldName, const QString& newName) const
{
    return cascadeSteps(hub_, kSupplierCascade, oldName, newName);
}

void SupplierRules::runRename(db::WriteStatements& w, const QString& oldName, const QString& newName) const
{
    runRenameSteps(hub_, w, renameSteps(oldName, newName));
}

// The guards are asked in their order and the first hit gives the answer: a supplier found in both
// `recpag` and `estoque` is reported for `recpag`.
QString SupplierRules::deletionRefusal(const QString& fantasia) const
{
    // A guard that could not look refuses.
    const struct {
        const char* table;
        // `%1` receives the name already quoted, so the statement must not put quotes around it.
        // One row is enough to prove use, hence the limit.
        const char* sql;
        const char* message;
    } guards[] = {
        {"recpag", "select recno from recpag where cliente=%1 and (Tipo=1 or Tipo=3) limit 0,1",
         "Este Registro está sendo Utilizado em Contas Pagar / Pagas ?"},
        {"estoque", "select recno from estoque where Fornecedor=%1 limit 0,1",
         "Este Registro está sendo Utilizado no Cadastro de Estoque, não é possivel excluir !!!"},
        {"venda", "select recno from venda where Cliente=%1 limit 0,1", "Este Registro está sendo Utilizado em Movimento de Estoque ?"},
    };
    for (const auto& g : guards) {
        const QString sql = QString::fromLatin1(g.sql).arg(db::quote(fantasia));
        const shell::GuardLookup found = hub_.sql().LookUpGuard(hub_.ZivaraRede, QString::fromLatin1(g.table), sql);
        // The text of a failed lookup is returned as the reason, so the caller sees a refusal and
        // not the empty string that permits the deletion.
        if (!found.unread.isEmpty())
            return found.unread;
        if (found.found)
            return QString::fromUtf8(g.message);
    }
    return {};
}

} // namespace parties::internal
