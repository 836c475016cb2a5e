// Lookup datasets. Activities and internal communication.
#include "lookup/lookupdefs.h"

namespace lookup::internal {

// Describes the activity and internal message datasets as data: name, sort column, optional query
// and a text listing the fields. The table is built once, on the first call, and later calls get a
// reference to the same vector. Assunto, IcAtividade and PontoOco also appear in the cascade
// table, and Correio in the table of new-row defaults, so a dataset or column renamed here has to
// be renamed there too.
const std::vector<DatasetDef>& activitiesDatasets()
{
    // Entries in .fields are parted by semicolons: column, optional quoted label, then attributes
    // in parentheses. Parentheses inside the quotes belong to the label, as in tempoalerta, whose
    // label is "Alerta (min)" and whose attribute is integer. Correio states its sort column
    // twice, in .order and inside .sql, so a new sort order must go into both.
    static const std::vector<DatasetDef> defs = {
    {.name = "Assunto", .order = "assunto",
     .fields = "assunto (70); hidden: recno \"Registro\" (integer, read-only); descricao (blob)"},
    {.name = "IcAtividade", .order = "nomeatividade",
     .fields = "nomeatividade \"Nome da Atividade\" (70); prazo \"Prazo em dias\" (integer); visivel \"Vísivel\" (1, centred, up); pontuacao (integer); hidden: descricaoatividade (blob); Responsavel \"Responsável\" (40); acompanhamento (blob)"},
    {.name = "Priori",
     .fields = "prioridade (30, up); tempo \"Duração min\" (integer)"},
    {.name = "ProdAtiv",
     .fields = "atividade (30, required, up); duracao \"Duração (Min)\" (integer)"},
    {.name = "TipoSer", .order = "descricao",
     .fields = "DESCRICAO \"Descrição\""},
    {.name = "Correio", .order = "datahoracriacao", .sql = "select * from correio where quemconfirmou='' order by datahoracriacao",
     .fields = "datahoracriacao \"Data Criação\" (date-time, display \"dd/mm hh:mm\", read-only, centred, mask \"99/99/9999 99:99\"); usuario \"Usuário\" (40, read-only); fantasia \"Destino [ F3 ]\" (60); objeto (100); meio (40); documento; datahoraenvio \"Data Hora Envio\" (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/9999 99:99\", date-time check); datahoraconfirmacao \"Confirmação Recebimento\" (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/9999 99:99\", date-time check); quemconfirmou \"Querm Confirmou Recebimento\" (40); hidden: recno (integer)"},
    {.name = "SinaloAlerta",
     .fields = "nomeatividade \"Atividade\" (70); responsavel \"Responsável [ F3 ]\" (40); tempoalerta \"Alerta (min)\" (integer); tempodestruicao \"Destruição (min)\" (integer); hidden: sintaxe (blob); acompanhamento (blob); mensagempadrao (blob)"},
    {.name = "Curso", .order = "titulo",
     .fields = "titulo \"Nome do Treinamento\" (50); revisao \"Revisão\" (10); datarevisao \"Data Revisão\" (date, display \"dd/mm/yyyy\", centred, mask \"99/99/99\", date check); hidden: recno (integer); script (blob); imagem (blob)"},
    {.name = "PontoOco",
     .fields = "descricao (30); hidden: objetivo (blob)"},
    };
    return defs;
}

} // namespace lookup::internal
