// Save rules of the lookup tables, in the order they are checked.
#include "lookup/hooks.h"

namespace lookup::internal {

namespace {

constexpr const char* kWeekdays = "SEGUNDA|TERÇA|QUARTA|QUINTA|SEXTA|SÁBADO|DOMINGO|TODOS";
constexpr const char* kSN = "S|N";
constexpr const char* kBlank = ", não pode ficar em branco, Verifique !!!";
constexpr const char* kSNMessage = ", esse campo só pode ser preenchido com [S/N] Verifique !!!";
constexpr const char* kCompanyEmpty = ", Empresa não pode Ficar em Branco, Verifique !!!";
constexpr const char* kCompanyMissing = ", Empresa não Cadastrado, Verifique !!!";
constexpr const char* kCentreEmpty = ", Centro de Resultado não pode Ficar em Branco, Verifique !!!";
constexpr const char* kCentreMissing = ", Centro de Resultado não Cadastrado, Verifique !!!";
constexpr const char* kPlanEmpty = ", Plano de Contas não pode Ficar em Branco, Verifique !!!";
constexpr const char* kPlanMissing = ", Plano de Contas não Cadastrado, Verifique !!!";
constexpr const char* kPriceFlags = ", Esse Campo deve ser Preenchido com (S)Sim ou (N)Não !!! para definir quais os preços "
                                    "que podem ser Praticados com a Forma de Pagamento Correspondente !!!";
constexpr const char* kCostType = ", o tipo só pode ser (R)Receita (D)Despesa  ou (A)Ambos !!!";

SaveRule hook(RuleHook h) { return SaveRule{.check = Check::Hook, .hook = h}; }

std::vector<SaveRule> extraRules(const char* table)
{
    return {
        {.check = Check::Apostrophe, .field = "DESCRICAO", .message = ", não é permitido Apóstrofo na Descrição !!!", .focus = Focus::Grid},
        {.check = Check::Empty, .field = "DESCRICAO", .message = kBlank, .focus = Focus::Grid},
        {.check = Check::Duplicate, .field = "DESCRICAO", .message = ", Esta Descrição já existe !!!", .focus = Focus::Grid,
         .table = table, .column = "descricao"},
    };
}

std::vector<SaveRule> groupRules(const char* table, const char* apostrophe, const char* exists)
{
    return {
        {.check = Check::Apostrophe, .field = "DESCRICAO", .message = apostrophe, .focus = Focus::None},
        {.check = Check::Empty, .field = "DESCRICAO", .message = "Não é possível Gravar Registros em branco !!!",
         .focus = Focus::None, .flags = rf::NoNick},
        {.check = Check::Duplicate, .field = "DESCRICAO", .message = exists, .focus = Focus::Grid, .table = table,
         .column = "descricao"},
    };
}

// The characteristic tables: the same name twice in one table is refused
// (the row itself excepted, so a row can be saved again).
std::vector<SaveRule> titleRules(const char* table)
{
    return {{.check = Check::Duplicate, .field = "DESCRICAO", .message = "já existe esse tipo de Cadastrado !!!",
             .focus = Focus::None, .flags = rf::NoNick, .table = table, .column = "descricao"}};
}

std::vector<SaveRule> nameRules(const char* field, const char* apostrophe, const char* blank = kBlank)
{
    return {{.check = Check::Apostrophe, .field = field, .message = apostrophe, .focus = Focus::Grid},
            {.check = Check::Empty, .field = field, .message = blank, .focus = Focus::Grid}};
}

} // namespace

const std::vector<RuleSet>& ruleSets()
{
    static const std::vector<RuleSet> sets = {
        {"SindicatoHomologacao", {hook(homologacaoFuncao)}},
        {"Cidade",
         {{.check = Check::Empty, .field = "cidade", .message = ", o nome da cidade não pode ficar em branco."},
          {.check = Check::Duplicate, .field = "cidade", .message = ", já existe uma cidade com esse nome, verifique !!!",
           .table = "cidade"},
          hook(cidadeCodigo),
          {.check = Check::Duplicate, .field = "cidadecodigo", .message = ", já existe uma cidade com esse código, verifique !!!",
           .flags = rf::SkipEmpty, .table = "cidade"}}},
        {"Kit",
         {hook(kitTipoPreco),
          {.check = Check::Empty, .field = "empresa", .message = kCompanyEmpty, .flags = rf::IfVisible},
          {.check = Check::Missing, .field = "empresa", .message = kCompanyMissing, .flags = rf::IfVisible,
           .table = "empresav", .column = "Descricao", .base = Base::Tmp},
          {.check = Check::Empty, .field = "KITCODIGO", .message = ", Código do Kit não pode Ficar em Branco."},
          {.check = Check::Found, .field = "KITCODIGO",
           .message = ", já existe um produto com esse Código de Fabrica impossível aceitar.", .table = "estoque",
           .column = "codigofornecedor"},
          {.check = Check::Found, .field = "KITCODIGO",
           .message = ", já existe um produto com esse Código interno impossível aceitar.", .table = "estoque",
           .column = "codigo"},
          {.check = Check::Missing, .field = "CODIGOPRODUTO",
           .message = ", não existe produto com esse Código interno impossível aceitar.", .table = "estoque",
           .column = "codigo"}}},
        {"ObsCoz",
         {{.check = Check::Empty, .field = "codigo", .message = ", o código não pode ficar em branco."},
          {.check = Check::Duplicate, .field = "codigo", .message = ", já existe uma observação com esse código, verifique !!!",
           .table = "obscoz"},
          {.check = Check::Empty, .field = "descricao", .message = ", a descrição não pode ficar em branco."}}},
        {"ZorUrad", {hook(moduleName)}},
        {"Bugs", {hook(moduleName)}},
        {"Grupo", groupRules("grupo", ", não é permitido Apóstrofo no Nome do Grupo !!!", ", Existe um Grupo com esta Descrição !!!")},
        {"SubGrupo",
         groupRules("subgrupo", ", não é permitido Apóstrofo no Nome do Sub-Grupo !!!", ", Existe um SubGrupo com esta Descrição !!!")},
        {"Correio",
         {{.check = Check::Empty, .field = "fantasia", .message = ", Cliente não pode ficar em Branco !!!", .flags = rf::Erro},
          {.check = Check::Missing, .field = "fantasia", .message = ", Cliente não cadastrado !!!", .flags = rf::Erro,
           .table = "cliente"},
          {.check = Check::Empty, .field = "objeto", .message = ", Objeto não pode ficar em Branco !!!", .flags = rf::Erro},
          {.check = Check::Empty, .field = "meio", .message = ", Meio de Transporte não pode ficar em Branco !!!", .flags = rf::Erro},
          {.check = Check::Empty, .field = "documento", .message = ", Documento não pode ficar em Branco !!!", .flags = rf::Erro},
          hook(correioConfirmacao)}},
        {"Unidade",
         {{.check = Check::Missing, .field = "UNIDADE", .message = ", a Unidade Relacionada não existe !!!", .focus = Focus::None,
           .flags = rf::SkipEmpty, .table = "unidade", .column = "Descricao"},
          hook(unidadeRelacao)}},
        {"Envelope",
         {{.check = Check::Duplicate, .field = "numero", .message = ", este número já existe não é possível duplicar !!!",
           .flags = rf::Erro, .table = "envelope"},
          {.check = Check::NotInList, .field = "usado", .message = ", o campo usado só pode ser prenchido com [S ou N] !!!",
           .flags = rf::Erro, .list = kSN}}},
        {"Intervencao",
         {{.check = Check::Empty, .field = "cliente", .message = ", Cliente não pode ficar em Branco. Verifique !!!", .flags = rf::Trim},
          {.check = Check::Missing, .field = "cliente", .message = ", Cliente não Cadastrado. Verifique !!!", .table = "cliente",
           .column = "fantasia"},
          {.check = Check::Empty, .field = "placa", .message = ", Serial não pode ficar em Branco. Verifique !!!", .flags = rf::Trim},
          hook(intervencaoSerial)}},
        {"FormaPag",
         {{.check = Check::Apostrophe, .field = "descricao", .message = ", não é permitido Apóstrofo na Forma de Pagamento !!!"},
          {.check = Check::InsideText, .field = "descricao",
           .message = ", esta forma de pagamento é uma palavra resenvada do ruzavir não pode ser utilizada !!!",
           .list = "repique,contra vale"},
          {.check = Check::Empty, .field = "descricao", .message = ", Não é permitido Gravar Registros em branco !!!"},
          {.check = Check::NotSN, .field = "avista", .message = kPriceFlags, .flags = rf::SkipEmpty},
          {.check = Check::NotSN, .field = "promocao", .message = kPriceFlags, .flags = rf::SkipEmpty},
          {.check = Check::NotSN, .field = "revenda", .message = kPriceFlags, .flags = rf::SkipEmpty},
          {.check = Check::NotSN, .field = "promocaorevenda", .message = kPriceFlags, .flags = rf::SkipEmpty},
          {.check = Check::Missing, .field = "clienteconta", .message = ", Conta Corrente não Existe. Verifique !!!",
           .flags = rf::SkipEmpty, .table = "conta"},
          {.check = Check::NotInList, .field = "tefredecartao",
           .message = ", A rede do Cartão só pode ser AMEX, REDECARD, VISANET, TECBAN, BANESE, HIPERCARD OU BRANCO !!!",
           .flags = rf::SkipEmpty, .list = "AMEX|REDECARD|TECBAN|VISANET|HIPERCARD|BANESE"}}},
        {"Rateio",
         {{.check = Check::Empty, .field = "empresa", .message = kCompanyEmpty, .flags = rf::IfVisible},
          {.check = Check::Missing, .field = "empresa", .message = kCompanyMissing, .flags = rf::IfVisible, .table = "empresav",
           .column = "Descricao", .base = Base::Tmp},
          {.check = Check::Empty, .field = "secundario", .message = kCentreEmpty},
          {.check = Check::Missing, .field = "secundario", .message = kCentreMissing, .table = "ccustos", .column = "Descricao"},
          {.check = Check::Empty, .field = "principalratiar", .message = kCentreEmpty},
          {.check = Check::Missing, .field = "principalratiar", .message = kCentreMissing, .table = "ccustop", .column = "Descricao"},
          {.check = Check::Empty, .field = "secundarioratiar", .message = kPlanEmpty},
          {.check = Check::Missing, .field = "secundarioratiar", .message = kPlanMissing, .table = "ccustos", .column = "Descricao"}}},
        {"Categoria",
         {{.check = Check::Empty, .field = "categoria", .message = kBlank},
          {.check = Check::Empty, .field = "diasemana", .message = ", o dia da Semana não pode ficar em branco, Verifique !!!"},
          {.check = Check::NotInList, .field = "diasemana",
           .message = ", o dia da Semana tem que ser [Segunda ou Terça ou Quarta ou TODOS..] Verifique !!!", .list = kWeekdays},
          {.check = Check::NotInList, .field = "feriado", .message = kSNMessage, .list = kSN},
          {.check = Check::NotInList, .field = "vesperaferiado", .message = kSNMessage, .list = kSN}}},
        {"Promocao",
         {{.check = Check::NotInList, .field = "ativo", .message = kSNMessage, .list = kSN},
          {.check = Check::Empty, .field = "diasemana", .message = ", o dia da Semana não pode ficar em branco, Verifique !!!"},
          {.check = Check::NotInList, .field = "diasemana",
           .message = ", o dia da Semana tem que ser [Segunda ou Terça ou Quarta ou TODOS...] Verifique !!!", .list = kWeekdays},
          {.check = Check::NotInList, .field = "feriado", .message = kSNMessage, .list = kSN},
          {.check = Check::NotInList, .field = "vesperaferiado", .message = kSNMessage, .list = kSN},
          {.check = Check::Missing, .field = "locadocategoria",
           .message = ", nome da Categoria não encontrada na Tabela de Categoria de Filme, Verifique !!!", .flags = rf::SkipEmpty,
           .table = "categoria", .column = "categoria"},
          {.check = Check::Missing, .field = "categoriagratis",
           .message = ", nome da Categoria não encontrada na Tabela de Categoria de Filme, Verifique !!!", .flags = rf::SkipEmpty,
           .table = "categoria", .column = "categoria"}}},
        {"KitPrima",
         {{.check = Check::Empty, .field = "CODIGOPRODUTO", .message = kBlank}, hook(kitPrimaProdutos)}},
        {"Atividad",
         {hook(atividadeApostrofo), {.check = Check::Empty, .field = "ATIVIDADE", .message = kBlank, .focus = Focus::Grid}}},
        {"Mesas",
         {hook(mesasNumero),
          {.check = Check::Missing, .field = "GARCOMPADRAO",
           .message = ", nome do Garçom [%1] não Cadastrado na Tabela de Vendedor !!!", .flags = rf::SkipEmpty,
           .table = "vendedor", .column = "Nome"},
          {.check = Check::NotInList, .field = "cobrarservicos", .message = ", Prencha com (S) ou (N) o campo de Cobrar 10% !!!",
           .flags = rf::SkipEmpty, .list = kSN},
          hook(mesasGrava)}},
        {"TipoCli",
         {{.check = Check::Apostrophe, .field = "TIPO", .message = ", não é permitido Apóstrofo no Nome !!!", .focus = Focus::Grid},
          {.check = Check::Empty, .field = "TIPO", .message = kBlank, .focus = Focus::Grid},
          {.check = Check::Duplicate, .field = "TIPO",
           .message = ", já existe esse tipo de cliente cadastrado, impossível duplicar, Verifique !!!", .focus = Focus::Grid,
           .table = "tipocli", .column = "tipo"}}},
        {"Ciente", nameRules("descricao", ", não é permitido Apóstrofo na Descrição !!!")},
        {"Extra1", extraRules("extra1")},
        {"Extra2", extraRules("extra2")},
        {"Extra3", extraRules("extra3")},
        {"Funcao", nameRules("DESCRICAO", ", não é permitido Apóstrofo na Função !!!")},
        {"Setor", nameRules("descricao", ", não é permitido Apóstrofo na Função !!!")},
        {"Indica", nameRules("INDICACAO", ", não é permitido Apóstrofo no Nome !!!")},
        {"Banco", nameRules("DESCRICAO", ", não é permitido Apóstrofo no Nome do Banco !!!",
                            ", Nome do Banco não pode Ficar em Branco, Verifique !!!")},
        {"PriSec",
         {{.check = Check::Empty, .field = "PRINCIPAL", .message = kCentreEmpty},
          {.check = Check::Missing, .field = "PRINCIPAL", .message = kCentreMissing, .table = "ccustop", .column = "Descricao"},
          {.check = Check::Empty, .field = "SECUNDARIO", .message = kPlanEmpty},
          {.check = Check::Missing, .field = "SECUNDARIO", .message = kPlanMissing, .table = "ccustos", .column = "Descricao"},
          hook(priSecTipos)}},
        {"CcustoS",
         {{.check = Check::Apostrophe, .field = "DESCRICAO", .message = ", não é permitido Apóstrofo no nome do Centro de Custo !!!",
           .focus = Focus::None},
          {.check = Check::NotInList, .field = "TIPOX", .message = kCostType, .focus = Focus::None, .list = "R|D|A"}}},
        {"Conta",
         {{.check = Check::Apostrophe, .field = "CLIENTECONTA", .message = ", não é permitido Apóstrofo no nome da Conta !!!",
           .focus = Focus::None},
          {.check = Check::NotInList, .field = "TIPO",
           .message = ", use Tipo (C) para Conta Corrente ,(I) para Investimentos, (S) Sigilosa !!!", .focus = Focus::None,
           .flags = rf::Goes, .list = "I|C|S", .caption = "Informátivo"},
          // A single blank comes back from the server as an empty text.
          {.check = Check::NotInList, .field = "tipoinscricao",
           .message = ", use Tipo de Inscrição só pode ser (J=Juridica ou F=Física).", .flags = rf::SelectOnly, .list = "F|J| |"},
          hook(contaBanco)}},
        {"Ccustop",
         {{.check = Check::Empty, .field = "DESCRICAO", .message = ", não pode Ficar em Branco !!!", .focus = Focus::None},
          {.check = Check::Apostrophe, .field = "DESCRICAO",
           .message = ", não é permitido Apóstrofo no nome do Centro de Resultado !!!", .focus = Focus::None},
          {.check = Check::NotInList, .field = "TIPOX", .message = kCostType, .focus = Focus::None, .list = "R|D|A"}}},
        {"ConvenioUs",
         {{.check = Check::Empty, .field = "PLANOSAUDE", .message = ", não pode Ficar em Branco !!!", .focus = Focus::None},
          {.check = Check::Apostrophe, .field = "PLANOSAUDE", .message = ", não é permitido Apóstrofo no nome !!!",
           .focus = Focus::None}}},
        {"Sint60A", {hook(sint60aUnico)}},
        {"Bomba", {hook(bombaEncerrante)}},
        {"ExameSa",
         {{.check = Check::Empty, .field = "EXAME", .message = ", Descrição do Exame não pode ficar em Branco. Verifique !!!"}}},
        {"ServicoSa",
         {{.check = Check::Empty, .field = "SERVICO", .message = ", nome do Serviço não pode ficar em Branco, Verifique !!!",
           .flags = rf::Trim}}},
        {"Titulo01", titleRules("titulo01")}, {"Titulo02", titleRules("titulo02")}, {"Titulo03", titleRules("titulo03")},
        {"Titulo04", titleRules("titulo04")}, {"Titulo05", titleRules("titulo05")}, {"Titulo06", titleRules("titulo06")},
        {"Titulo07", titleRules("titulo07")}, {"Titulo08", titleRules("titulo08")}, {"Titulo09", titleRules("titulo09")},
        {"Titulo10", titleRules("titulo10")}, {"Titulo11", titleRules("titulo11")}, {"Titulo12", titleRules("titulo12")},
    };
    return sets;
}

} // namespace lookup::internal
