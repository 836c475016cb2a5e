// The finance tab's conditions: what each combination of controls puts in
// the ledger, customer and company conditions and in the caption, and the
// runs the filter refuses.
#include "reports/finance/financefilter.h"
#include <gtest/gtest.h>
#include <functional>

using namespace reports::internal;
using namespace Qt::StringLiterals;

namespace {

// What a date edit holds when nothing was typed. The filter has to treat this text as no date,
// although the string is not empty.
const QString kBlank = u"  /  /    "_s;

// Returns a new list with nothing ticked, so a case that assigns it to in.types also drops the
// tick set by plainInput().
QList<CheckItem> standardTypes()
{
    QList<CheckItem> items;
    for (const QString& t : {u"A Receber"_s, u"A Receber com Atraso"_s, u"A Pagar"_s, u"A Pagar em atraso"_s,
                             u"Comissão a Pagar"_s, u"Comissão Paga"_s, u"Fundos Perdidos"_s, u"Pago"_s, u"Recebido"_s,
                             u"Use Saldo Anterior"_s, u"Conciliado"_s, u"Não Conciliado"_s})
        items << CheckItem{t, false};
    return items;
}

// Matches the whole text, accents included, and only sets ticks. A text that is not in the list
// changes nothing and raises no error, so a misspelt item shows up only as a failed expectation
// later.
void tickItem(QList<CheckItem>& items, const QString& text)
{
    for (CheckItem& i : items)
        if (i.text == text)
            i.checked = true;
}

// "Use Saldo Anterior" alone ticked, a single company, the forms hidden,
// nothing typed.
FinanceFilterInput plainInput()
{
    FinanceFilterInput in;
    in.workingDate = u"15/03/2026"_s;
    in.types = standardTypes();
    // With the type list showing, a run without a ticked type is refused. This tick gets past that
    // check and adds no condition of its own, so each case sees just what its own controls
    // contribute.
    tickItem(in.types, u"Use Saldo Anterior"_s);
    in.emission = in.due = in.payment = {kBlank, kBlank};
    in.formsVisible = false;
    // All three are ticked, so they restrict nothing until a case unticks one. The apostrophe in
    // the last name is there to exercise the SQL quoting.
    in.forms = {{u"DINHEIRO"_s, true}, {u"CHEQUE"_s, true}, {u"CARTAO D'OURO"_s, true}};
    return in;
}

// One row of the table: setUp changes a fresh plainInput(), and check inspects the filter built
// from it. The name becomes part of the test's name, so it must be unique and made of ASCII
// letters, digits or underscores.
struct FilterCase {
    const char* name;
    std::function<void(FinanceFilterInput&)> setUp;
    std::function<void(const FinanceFilter&)> check;
};

class FinanceFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FinanceFilterCases, BuildsTheConditions)
{
    FinanceFilterInput in = plainInput();
    GetParam().setUp(in);
    GetParam().check(buildFinanceFilter(in));
}

const FilterCase financeCases[] = {
    {"OnlyUseSaldoAnteriorIsTheWholeFile", [](FinanceFilterInput&) {},
     [](const FinanceFilter& f) {
         EXPECT_FALSE(f.refused());
         // These two closing conditions are added even when no control narrows the ledger; the
         // other cases expect their own conditions in front of them.
         EXPECT_EQ(f.condition, u"(Tipo<>0) and (TipoLancamento<>'DISTRIBUIDOR')"_s);
         EXPECT_EQ(f.caption, u"Todo o Arquivo"_s);
         EXPECT_EQ(f.customerCondition, QString());
     }},
    {"OnlyConciliadoIsRefused",
     [](FinanceFilterInput& in) {
         in.types = standardTypes();
         tickItem(in.types, u"Conciliado"_s);
     },
     [](const FinanceFilter& f) {
         // Conciliado qualifies entries but is not a type itself, so ticking it alone counts as no
         // type chosen. A refused run leaves the condition empty.
         EXPECT_EQ(f.refusal, kNoDataTypeMessage);
         EXPECT_EQ(f.condition, QString());
     }},
    {"HiddenTypeListIsNotChecked",
     [](FinanceFilterInput& in) {
         in.types = standardTypes();
         in.typesVisible = false;
     },
     [](const FinanceFilter& f) { EXPECT_FALSE(f.refused()); }},
    {"TypesAreOredInTheirOrderAndOverdueUsesTheWorkingDate",
     [](FinanceFilterInput& in) {
         tickItem(in.types, u"A Receber com Atraso"_s);
         tickItem(in.types, u"Pago"_s);
         tickItem(in.types, u"Não Conciliado"_s);
     },
     [](const FinanceFilter& f) {
         // Pago comes first although it is ticked second and listed later: the order is the
         // filter's own. The types are joined with "or", the reconciliation state with "and". The
         // date test is strict, so an entry due on the working date itself is not overdue.
         EXPECT_EQ(f.condition, u"( tipo='3' or  (tipo='2' and DataVencimento<'2026-03-15')) and (Conciliado='NÃO') "
                                u"and (Tipo<>0) and (TipoLancamento<>'DISTRIBUIDOR')"_s);
         EXPECT_EQ(f.caption, u"(Pagas)(A Receber Atrasado)(Não Conciliado)"_s);
     }},
    {"AtrasoMaisAReceberTakesEveryReceivable",
     [](FinanceFilterInput& in) {
         in.types.prepend({u"Atraso + a Receber"_s, true});
     },
     [](const FinanceFilter& f) {
         // The plain tipo='2' branch already covers the overdue one, so the due date no longer
         // excludes a receivable.
         EXPECT_TRUE(f.condition.startsWith(u"( (tipo='2' or (DataVencimento<'2026-03-15' and Tipo='2')))"_s))
             << f.condition.toStdString();
     }},
    {"PeriodWithoutTypeConditionIsValidSql",
     [](FinanceFilterInput& in) { in.due = {u"01/02/2025"_s, u"28/02/2025"_s}; },
     [](const FinanceFilter& f) {
         // Both ends of the period are included, and the text must not open with "and" when no
         // type condition precedes it.
         EXPECT_EQ(f.condition, u"DataVencimento>='2025-02-01' and DataVencimento<='2025-02-28' and (Tipo<>0) and "
                                u"(TipoLancamento<>'DISTRIBUIDOR')"_s);
         EXPECT_EQ(f.caption, u" (01/02/2025<= Data Vencimento <=28/02/2025)"_s);
     }},
    {"InvalidDueEndNamesItsEdit",
     [](FinanceFilterInput& in) { in.due = {u"01/02/2025"_s, u"31/02/2025"_s}; },
     [](const FinanceFilter& f) {
         // February has no day 31, so the end date is the one reported: the edit's name and the
         // wording for the user come back, and no condition is built.
         EXPECT_EQ(f.invalidDateEdit, u"VencimentoFim"_s);
         EXPECT_EQ(f.invalidDateLabel, u"a data Vencimento Fim"_s);
         EXPECT_EQ(f.condition, QString());
     }},
    {"PartlyFilledEmissionPeriodIsChecked",
     [](FinanceFilterInput& in) { in.emission = {kBlank, u"10/01/2025"_s}; },
     [](const FinanceFilter& f) { EXPECT_EQ(f.invalidDateEdit, u"DocumentoInicio"_s); }},
    {"TwoOfThreeCompanies",
     [](FinanceFilterInput& in) {
         in.companiesVisible = true;
         in.companies = {{u"LOJA CENTRO"_s, true}, {u"DEPOSITO"_s, false}, {u"MATRIZ"_s, true}};
     },
     [](const FinanceFilter& f) {
         EXPECT_EQ(f.condition, u"(Empresa='LOJA CENTRO' or Empresa='MATRIZ') and (Tipo<>0) and "
                                u"(TipoLancamento<>'DISTRIBUIDOR')"_s);
         // The caption cuts each company name to three letters, while the conditions keep the full
         // names.
         EXPECT_EQ(f.caption, u" (Emp=LOJ,MAT)"_s);
         EXPECT_EQ(f.companyCondition, u"(Empresa='LOJA CENTRO' or Empresa='MATRIZ')"_s);
     }},
    {"AllCompaniesListedButNotCaptioned",
     [](FinanceFilterInput& in) {
         in.companiesVisible = true;
         in.companies = {{u"LOJA CENTRO"_s, true}, {u"MATRIZ"_s, true}};
     },
     [](const FinanceFilter& f) {
         // With all of them ticked the names still go into the condition, but the caption treats
         // the run as unrestricted.
         EXPECT_TRUE(f.condition.startsWith(u"(Empresa='LOJA CENTRO' or Empresa='MATRIZ') and"_s));
         EXPECT_EQ(f.caption, u"Todo o Arquivo"_s);
     }},
    {"NoCompanyTickedIsEveryCompany",
     [](FinanceFilterInput& in) {
         in.companiesVisible = true;
         in.companies = {{u"LOJA CENTRO"_s, false}, {u"MATRIZ"_s, false}};
     },
     [](const FinanceFilter& f) {
         // Unlike the type list, a visible company list with no ticks is not refused; it just adds
         // no condition.
         EXPECT_EQ(f.condition, u"(Tipo<>0) and (TipoLancamento<>'DISTRIBUIDOR')"_s);
         EXPECT_EQ(f.companyCondition, QString());
     }},
    {"AllFormsVisibleAndTicked",
     [](FinanceFilterInput& in) { in.formsVisible = true; },
     [](const FinanceFilter& f) {
         EXPECT_EQ(f.caption, u"(Forma Todas)"_s);
         EXPECT_FALSE(f.condition.contains(u"FormaPagamento"_s));
     }},
    {"NoFormTickedIsEveryForm",
     [](FinanceFilterInput& in) {
         in.formsVisible = true;
         for (CheckItem& i : in.forms)
             i.checked = false;
     },
     [](const FinanceFilter& f) {
         EXPECT_EQ(f.condition, u"(Tipo<>0) and (TipoLancamento<>'DISTRIBUIDOR')"_s);
         EXPECT_EQ(f.caption, u"(Forma Todas)"_s);
     }},
    {"SomeFormsFilterEvenHiddenAndAreQuoted",
     [](FinanceFilterInput& in) { in.forms[0].checked = false; },
     [](const FinanceFilter& f) {
         // The list is still hidden here, so one unticked form is enough to filter. The apostrophe
         // is escaped with a single backslash, written twice because of the C++ literal.
         EXPECT_EQ(f.condition, u"((FormaPagamento='CHEQUE') or (FormaPagamento='CARTAO D\\'OURO')) and (Tipo<>0) and "
                                u"(TipoLancamento<>'DISTRIBUIDOR')"_s);
         // Form names are cut to ten characters, and the caption keeps the apostrophe unescaped.
         EXPECT_EQ(f.caption, u" (Forma=CHEQUE) (Forma=CARTAO D'O)"_s);
     }},
    {"HiddenPartiesFilterHiddenCustomerFieldsDoNot",
     [](FinanceFilterInput& in) {
         in.cliente = u"D'Ávila"_s;
         in.fornecedor = u"ACME"_s;
         in.conta = u"ITAU 1"_s;
         // The second value tells whether the field is visible. Recife is hidden and must appear
         // in no condition or caption, while Padaria is visible.
         in.cidade = {u"Recife"_s, false};
         in.atividade = {u"Padaria"_s, true};
     },
     [](const FinanceFilter& f) {
         // Customer and supplier are both compared with the Cliente column. The activity is
         // missing here because it goes into the customer condition, which carries its own "where"
         // and matches by prefix.
         EXPECT_EQ(f.condition, u"Cliente='D\\'Ávila' and Cliente='ACME' and ClienteConta='ITAU 1' and (Tipo<>0) and "
                                u"(TipoLancamento<>'DISTRIBUIDOR')"_s);
         EXPECT_EQ(f.caption, u" (Cliente=D'Ávila) (Fornecedor=ACME) (Atividade=Padaria) (ContaCorrente=ITAU 1)"_s);
         EXPECT_EQ(f.customerCondition, u" where Atividade like 'Padaria%'"_s);
     }},
    {"CostCentresAndBankStyleKind",
     [](FinanceFilterInput& in) {
         in.custoPrincipal = u"Adm"_s;
         in.custoSecundario = u"Luz"_s;
         in.entryKind = u"DISTRIBUIDO"_s;
     },
     [](const FinanceFilter& f) {
         // The given kind takes the place of DISTRIBUIDOR in the closing condition, and it is
         // still the kind left out.
         EXPECT_EQ(f.condition, u"CustoPrincipal='Adm' and CustoSecundario='Luz' and (Tipo<>0) and "
                                u"(TipoLancamento<>'DISTRIBUIDO')"_s);
         EXPECT_EQ(f.caption, u" (C.Principal=Adm) (C.Secundário=Luz)"_s);
     }},
    {"AnotherTabKeepsItsTextsAndSkipsTheChecks",
     [](FinanceFilterInput& in) {
         in.financeTab = false;
         // No type is ticked, which would be refused on the finance tab. Here the incoming
         // condition and caption are kept, and the customer's parts are appended to them.
         in.types = standardTypes();
         in.condition = u"(tipo='2')"_s;
         in.caption = u"(Vendas)"_s;
         in.cliente = u"ANA"_s;
     },
     [](const FinanceFilter& f) {
         EXPECT_FALSE(f.refused());
         EXPECT_EQ(f.condition, u"(tipo='2') and Cliente='ANA' and (Tipo<>0) and (TipoLancamento<>'DISTRIBUIDOR')"_s);
         EXPECT_EQ(f.caption, u"(Vendas) (Cliente=ANA)"_s);
     }},
};

// The generator takes each row's name as the suffix, so a failure reads
// Finance/FinanceFilterCases.BuildsTheConditions/OnlyConciliadoIsRefused instead of ending in an
// index.
INSTANTIATE_TEST_SUITE_P(Finance, FinanceFilterCases, ::testing::ValuesIn(financeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
