// The register's filter condition from the fields of its panel.
#include "stock/product/productfilter.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

using namespace Qt::StringLiterals;
using stock::internal::ProductFilterFields;

// Fills a fresh set of panel fields for each case and compares the SQL condition and the readable
// legend built from them, character for character.
TEST(ProductFilter, BuildsTheConditionAndItsDescriptionFromTheFilledFields)
{
    // A condition either starts with a blank and where or is empty, so it can be put straight
    // behind a select.
    const struct {
        const char* name;
        std::function<void(ProductFilterFields&)> fill;
        const char* where;
        const char* legend;
    } cases[] = {
        {"start values: the active products", [](ProductFilterFields&) {}, " where Ativo='S'", ""},
        {"both, nothing else: every product", [](ProductFilterFields& f) { f.ativo = u"Ambos"_s; }, "", ""},
        {"code anywhere",
         [](ProductFilterFields& f) {
             f.ativo = u"Ambos"_s;
             f.method = u"Em Qualquer Parte"_s;
             // The trailing blanks are trimmed, giving '%12%'.
             f.codigo = u"12  "_s;
         },
         " where Codigo like '%12%'", " (Código: 12)"},
        {"code different",
         [](ProductFilterFields& f) {
             f.ativo = u"Ambos"_s;
             f.method = u"Diferente"_s;
             f.codigo = u"12"_s;
         },
         " where Codigo<>'12'", " (Código: 12)"},
        {"no method: begins with",
         [](ProductFilterFields& f) {
             f.ativo = u"Ambos"_s;
             // The quote and the typed percent are escaped in the SQL, where the last percent is
             // the wildcard; the legend shows the text as typed.
             f.descricao = u"D'ÁGUA 50%"_s;
         },
         " where Descricao like 'D\\'ÁGUA 50\\%%'", " (Produto: D'ÁGUA 50%)"},
        {"a supplier list wins over the edit",
         [](ProductFilterFields& f) {
             f.fornecedor = u"C"_s;
             // With a list filled, the single C is ignored. The brackets matter: and binds before
             // or, so without them an inactive product of A would pass.
             f.fornecedores = {u"A"_s, u"B"_s};
         },
         " where (Fornecedor='A' or Fornecedor='B') and Ativo='S'", " (Fornecedor=Varios)"},
        {"extra 3 always begins with",
         [](ProductFilterFields& f) {
             f.ativo = u"Ambos"_s;
             // The chosen method has no effect on this field; index 2 is EstoqueExtra3.
             f.method = u"Exatamente Igual"_s;
             f.extra[2] = u"AZUL"_s;
             f.extraCaption[2] = u"Cor"_s;
         },
         " where EstoqueExtra3 like 'AZUL%'", " (Cor: AZUL)"},
        {"two companies of three",
         [](ProductFilterFields& f) {
             f.ativo = u"Ambos"_s;
             f.companiesShown = true;
             f.companies = {u"ALFA"_s, u"BETA"_s, u"GAMA"_s};
             // The legend cuts each name to three letters.
             f.checkedCompanies = {u"ALFA"_s, u"BETA"_s};
         },
         " where (Empresa='ALFA' or Empresa='BETA')", "(Emp=ALF,BET)"},
        {"every company checked",
         [](ProductFilterFields& f) {
             f.ativo = u"Ambos"_s;
             f.companiesShown = true;
             // Checking all three restricts nothing, so both texts stay empty.
             f.companies = f.checkedCompanies = {u"ALFA"_s, u"BETA"_s, u"GAMA"_s};
         },
         "", ""},
        {"below the minimum, amounts with a point, dates",
         [](ProductFilterFields& f) {
             f.saldo = u"Abaixo do Mínimo"_s;
             f.vendaMenor = 12.5;
             // Read day first, giving 2026-02-01. The blank date mask below adds no condition.
             f.atualizadoInicio = u"01/02/2026"_s;
             f.compraFim = u"  /  /    "_s;
         },
         " where Ativo='S' and PrecoVenda>='12.5' and Saldo<minimo and Atualizado>='2026-02-01'",
         " (Preço de Venda >= 12,50) (Saldo Abaixo do Mínimo) (Atualizado>= 01/02/2026)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so no field carries over.
        ProductFilterFields f;
        c.fill(f);
        const auto out = stock::internal::buildProductFilter(f);
        EXPECT_EQ(out.where, QString::fromUtf8(c.where));
        EXPECT_EQ(out.legend, QString::fromUtf8(c.legend));
    }
}

} // namespace
