// Values of a new row, and the values a save carries over to the next new
// row of the same table.
#include "lookup/hooks.h"

namespace lookup::internal {

// Lists, per table, how the columns of a new row are filled and which values of a saved row are
// kept for the next one. The two tables meet in the slot names: carryDefs names the table and
// column, and defaultsDefs reads them as "Kit.empresa", so both must be spelled alike.
const std::vector<DefaultsDef>& defaultsDefs()
{
    using K = DefaultKind;
    // SindicatoDstPrg and Rateio have an empty column list and name a function instead. Promocao
    // spans 30 days from now: begun on 1 March, it ends on 31 March.
    static const std::vector<DefaultsDef> defs = {
        {"SindicatoDstPrg", {}, sindicatoDstPrgInicio},
        {"Rateio", {}, rateioInicio},
        {"Kit",
         {{"KITCODIGO", K::Carried, "Kit.KITCODIGO"}, {"DESCRICAO", K::Carried, "Kit.DESCRICAO"},
          {"empresa", K::Carried, "Kit.empresa"}}},
        {"Correio", {{"usuario", K::Nickname}, {"datahoracriacao", K::ServerNow}, {"quemconfirmou", K::Constant, ""}}},
        {"Envelope", {{"usado", K::Constant, "N"}}},
        {"Convenio",
         {{"TIPO", K::Constant, "CLINICA"}, {"REGRAFATURAMENTO", K::Constant, "PAGAR REALIZADO"},
          {"TABELAPROCEDIMENTO", K::Constant, "PARTICULAR"}, {"INDICERELACIONADO", K::Constant, "PARTICULAR"}}},
        {"Categoria", {{"feriado", K::Constant, "N"}, {"vesperaferiado", K::Constant, "N"}}},
        {"Promocao",
         {{"feriado", K::Constant, "N"}, {"ativo", K::Constant, "N"}, {"vesperaferiado", K::Constant, "N"},
          {"iniciopromocao", K::Now}, {"fimpromocao", K::NowPlus30Days}, {"periododiarioinicio", K::Constant, "00:00:00"},
          {"periododiariofim", K::Constant, "23:59:59"}}},
        {"Mesas", {{"SITUACAO", K::Constant, "L"}, {"FUMANTE", K::Constant, "N"}}},
        {"KitPrima",
         {{"CODIGOPRODUTO", K::CarriedIfSet, "KitPrima.CODIGOPRODUTO"}, {"EMPRESA", K::CarriedIfSet, "KitPrima.EMPRESA"},
          {"EMPRESABAIXA", K::CarriedIfSet, "KitPrima.EMPRESABAIXA"}}},
        {"Conta", {{"TIPO", K::Constant, "C"}}},
        {"Ccustop", {{"TIPOX", K::Constant, "A"}}},
        {"CcustoS", {{"TIPOX", K::Constant, "A"}}},
    };
    return defs;
}

// Rateio is carried here although defaultsDefs lists no columns for it; its new row goes through
// rateioInicio. KitPrima alone sets the last flag, and its defaults use CarriedIfSet where Kit
// uses Carried.
const std::vector<CarryDef>& carryDefs()
{
    static const std::vector<CarryDef> defs = {
        {"Rateio", {"secundario", "empresarateio"}},
        {"Kit", {"KITCODIGO", "DESCRICAO", "empresa"}},
        {"KitPrima", {"CODIGOPRODUTO", "EMPRESA", "EMPRESABAIXA"}, true},
    };
    return defs;
}

} // namespace lookup::internal
