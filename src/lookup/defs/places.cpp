// Lookup datasets. Places, parties and people: states, cities, districts, postal codes, customer kinds, staff lookups.
#include "lookup/lookupdefs.h"

namespace lookup::internal {

const std::vector<DatasetDef>& placesDatasets()
{
    static const std::vector<DatasetDef> defs = {
    {.name = "Estado", .order = "codigo",
     .fields = "CODIGO \"Código\" (2, up); DESCRICAO \"Descrição\" (40, up); ICMSVENDA \"Icms Venda\" (money); ICMSCOMPRA \"Icms Compra\" (money); ICMSSUBSTITUICAO \"Icms Substituição\" (money); MARGEMLUCROPRESUMIDA \"Margem Luc Presum\" (money); MVA (number, edit \"0.0000\")"},
    {.name = "Cidade", .order = "cidade",
     .fields = "cidadecodigo \"Código Nacional\" (10); cidade (30, up)"},
    {.name = "Bairro",
     .fields = "bairro (30, up)"},
    {.name = "Cep", .order = "cep", .sql = "select * from cep order by cep limit 0,50",
     .fields = "CEP (9, mask \"99999-999\"); UF (2, up); CIDADE (30, up); BAIRRO (30, up); tipologradouro \"Tipo Logradouro\" (10); LOGRADOURO (60, up)"},
    {.name = "Logradouro",
     .fields = "logradouro (10)"},
    {.name = "Civil",
     .fields = "descricao \"Descrição\" (25)"},
    {.name = "TipoCli",
     .fields = "TIPO (10, no apostrophe)"},
    {.name = "Atividad", .order = "Atividade",
     .fields = "ATIVIDADE (up)"},
    {.name = "Ciente", .order = "descricao",
     .fields = "descricao \"Descrição\" (up)"},
    {.name = "Indica",
     .fields = "INDICACAO \"Indicação\" (30, up); COMISSAO \"% Com\" (number); CONTADEPOSITO \"Conta Depósito\" (50); TELEFONE \"Telefones\" (40); EMAIL (60); ANIVERSARIO \"Dia/Mês Aniversário\" (5, centred, mask \"99/99\"); hidden: recno \"Registro\" (integer)"},
    {.name = "Situacao", .order = "situacao",
     .fields = "SITUACAO \"Situação\" (30, up)"},
    {.name = "Funcao", .order = "Descricao",
     .fields = "DESCRICAO \"Descrição\" (up)"},
    {.name = "Setor", .order = "descricao",
     .fields = "descricao (30, no apostrophe); hidden: funcoes (blob)"},
    {.name = "Transpor", .order = "nome", .events = ev::Shared & ~ev::BeforeScroll,
     .fields = "nome (60, required, up); placa (15); inscricaoestadual \"Inscrição Estadual\"; endereco \"Endereço\" (50, up); municipio (30, up); uf \"UF [ F3 ]\" (2, up); cnpj"},
    {.name = "CliDesc", .noRecno = true,
     .fields = "fantasia \"Nome Fantasia [ F3 ]\" (60, F3 only, CliDescfantasiaValidate); desconto \"Desconto %\" (money shown)"},
    {.name = "Usuario", .order = "usuario", .events = ev::BeforeEdit | ev::BeforeDelete,
     .fields = "USUARIO \"Usuário\" (40); SISTEMA (15); MICRO (40); DATA \"Hora Entrada\" (date-time, display \"dd/mm/yyyy hh:mm\", centred); dataatividade \"Última Atividade\" (date-time, display \"dd/mm hh:mm\", centred); bloqueio (1, centred)"},
    {.name = "ConfigGr", .events = 0, .noRecno = true,
     .fields = "sindicatologotop (blob); sindicatologobot (blob)"},
    };
    return defs;
}

} // namespace lookup::internal
