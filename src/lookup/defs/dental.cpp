// Lookup datasets. Dental clinic and occupational health.
#include "lookup/lookupdefs.h"

namespace lookup::internal {

// Describes the dental clinic and occupational health datasets, from health plans and symbols to
// the appointment history. The vector is built on the first call and the same one is returned from
// then on. Several datasets here are tied to other tables by name: Convenio, Procede, EspDente,
// ExameSa and ServicoSa have rename cascades, and Convenio also gets its new-row values from
// defaultsDefs, so column names must agree across them.
const std::vector<DatasetDef>& dentalDatasets()
{
    // .events is a set of bits, used here in three ways: ConvenioUs adds Deletado to the shared
    // set, Motivo takes BeforeDelete out of it, and AgnHst replaces the set with two bits of its
    // own, so no shared handling reaches it unless it is one of those two. Names such as
    // ConvenioTIPOValidate sit inside the field text, where the compiler cannot check them, so a
    // misspelling still builds.
    static const std::vector<DatasetDef> defs = {
    {.name = "Convenio", .order = "planosaude",
     .fields = "PLANOSAUDE \"Convênio\" (up); TIPO (up, ConvenioTIPOValidate); TABELAPROCEDIMENTO \"Tab Procedimento [F3]\" (30, up, ConvenioTABELAPROCEDIMENTOValidate); INDICERELACIONADO \"Tab Índice [F3]\" (30, up, ConvenioINDICERELACIONADOValidate); REGRAFATURAMENTO \"Regra Faturamento\""},
    {.name = "ConvenioUs", .order = "planosaude", .events = ev::Shared | ev::Deletado,
     .fields = "PLANOSAUDE \"Convênio [ F3 ]\" (up, ConvenioUsPLANOSAUDEValidate); INDICE \"Valor em R$\" (money)"},
    {.name = "Procede",
     .fields = "DESCRICAO \"Descrição\" (60, up); SIMBOLO (blob); VALOR \"Valor R$\" (money)"},
    {.name = "Motivo", .order = "descricao", .events = ev::Shared & ~ev::BeforeDelete,
     .fields = "DESCRICAO \"Motivo da Consulta [F3]\" (30, up); DURACAO \"Duração (Min)\" (integer); COMISSAO \"Comissão R$\" (money shown); SIMBOLO \"Simbolo (Duplo Click)\" (blob)"},
    {.name = "Outros",
     .fields = "DESCRICAO \"Ocorrência Dentária\" (60); SIMBOLO \"Simbolo (Duplo Click)\" (blob, centred)"},
    {.name = "Periodon",
     .fields = "DESCRICAO \"Ocorrência Dentária\" (60); SIMBOLO \"Simbolo (Duplo Click)\" (blob)"},
    {.name = "Anomalia",
     .fields = "DESCRICAO \"Ocorrência Dentária\" (60); SIMBOLO \"Simbolo (Duplo Click)\" (blob)"},
    {.name = "Periapic",
     .fields = "DESCRICAO \"Ocorrência Dentária\" (60); SIMBOLO \"Simbolo (Duplo Click)\" (blob)"},
    {.name = "OrgaoDt",
     .fields = "DESCRICAO \"Ocorrência Dentária\" (60); SIMBOLO \"Simbolo (Duplo Click)\" (blob)"},
    {.name = "EspDente", .order = "descricao",
     .fields = "descricao (50)"},
    {.name = "AgnHst", .order = "data", .events = ev::AborteInclusao | ev::AfterCancel,
     .fields = "dentista (50, grey); atendente (40, grey); data (date-time, display \"dd/mm/yy\", centred, grey); paciente (60, grey); motivo (grey); telefone \"Fone\" (40, grey); servico \"Serviço\" (60, grey); retorno (60, grey); datahoraconfirmado \"Confirmado\" (date-time, display \"dd/mm/yy hh:mm\", centred, grey); datahorachegada \"Chegada\" (date-time, display \"dd/mm/yy hh:mm\", centred, grey); datahoraatendimento (date-time, display \"dd/mm/yy hh:mm\", centred, grey); datahoraconclusao \"Conclusão\" (date-time, display \"dd/mm/yy hh:mm\", centred, grey); quemgerou \"Quem Gerou\" (grey); quemmarcou \"Quem Marcou\" (grey); quemconfirmou \"Quem Confirmou\" (grey); quemconfirmouchegada \"Confirmou Chegada\" (grey); queminiciouatendimento \"Iniciou Atendimento\" (grey); quemfezconclusao \"Concluio\" (grey); datahoragerou (date-time, display \"dd/mm/yy hh:mm\", centred, grey); datahoramarcou \"Data Chegou\" (date-time, display \"dd/mm/yy hh:mm\", centred, grey); observacao \"Observação\" (100, grey)"},
    {.name = "ExameSa", .noRecno = true,
     .fields = "EXAME \"Descrição\" (30, required, up); VALOR \"R$ valor\" (money shown)"},
    {.name = "ServicoSa", .noRecno = true,
     .fields = "SERVICO \"Serviço Descrição\" (30, required, up); VALOR \"Valor R$\" (money)"},
    };
    // ExameSa and ServicoSa set .noRecno, and their cascades carry a RefreshDataset step after the
    // last update.
    return defs;
}

} // namespace lookup::internal
