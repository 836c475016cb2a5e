// Lookup datasets. The central database: published versions, news, fixes and web-site content.
#include "lookup/lookupdefs.h"

namespace lookup::internal {

// Describes the datasets kept in the central database: module versions, downloads, solved
// problems, news and the texts and images of the web site. The table is filled on the first call
// and shared by reference afterwards. Each entry sets .base to Base::Central; an entry added
// without it would take the default of DatasetDef, as the activity and dental datasets do. The
// entries otherwise differ in sort order, in event handling and in whether they have a recno
// column.
const std::vector<DatasetDef>& centralDatasets()
{
    // ZorUrad is the one entry here whose dataset name is not its table name: .table and .sql both
    // say newtech, and the two have to be changed together. The {central} in its query is a marker
    // for the database name, not SQL. Versao sorts by "modulo,versao desc", where desc applies to
    // versao alone: modules run in ascending order and, within a module, the highest versao comes
    // first. Pagina_principal sets .noRecno and lists an id column instead. Contatos sets .events
    // to 0, so none of the event bits is on.
    static const std::vector<DatasetDef> defs = {
    {.name = "Homologada", .order = "modulo", .base = Base::Central,
     .fields = "modulo \"Módulo\" (50); versaocompleta \"Versão\" (5, centred, mask \"9.99\"); dataversaoatual \"Data Versão Atual\" (date-time, display \"dd/mm/yyyy hh:mm\", centred, mask \"99/99/9999 99:99\", date-time check); link \"Caminho para Download\" (100); estado \"Estado = UF\" (30)"},
    {.name = "Util", .order = "modulo", .base = Base::Central,
     .fields = "modulo \"Nome do Utilitário\" (100); datahoraatualizacao \"Data Atualização\" (date-time, display \"dd/mm/yyyy\", centred, mask \"99/99/9999 99:99\", date-time check); link \"Caminho para Download\" (100); hidden: funcao (blob)"},
    {.name = "Versao", .order = "modulo,versao desc", .base = Base::Central,
     .fields = "modulo \"Módulo\" (30); versao \"Versão\" (5, centred); versaocompleta \"Versão Completa\" (15, centred); nomeresumido \"Nome Resumido\" (15, up); dataprimeiraversao \"Data Lançamento\" (date, display \"dd/mm/yyyy\", centred, mask \"99/99/9999\"); dataversaoatual \"Data Versão Atual\" (date-time, centred); so \"Sistema Operacional\" (10); local (10); exibir (1); hidden: link \"Caminho para Download\" (100); descricao \"Descrição\" (memo)"},
    {.name = "CursoAudio", .base = Base::Central,
     .fields = "recno (integer, read-only); titulo \"Título\" (50); nomearquivo \"Nome do Arquivo\" (30); versao \"Versão\" (10); dataversao \"Data Hora Versão\" (date-time, display \"dd/mm/yyyy hh:mm\", mask \"99/99/9999 99:99\"); visivel \"Visível\" (1, centred, up); modulo (30); hidden: script (blob); conteudobasico (blob); helpescrito (blob); link \"Link para Download\" (100)"},
    {.name = "Bugs", .base = Base::Central,
     .fields = "modulo \"Nome do Módulo\" (50); resumo (80); datahora \"Data Hora Solução\" (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/99 99:99\"); versaocompleta \"Versão Solucionada\" (15, centred, mask \"9.99.999.999\"); hidden: recno \"Registro\" (integer, read-only); obs (blob)"},
    {.name = "ZorUrad", .table = "newtech", .sql = "select * from {central}.newtech", .base = Base::Central,
     .fields = "modulo \"Nome do Módulo\" (50); resumo (80); datahora \"Data Hora\" (date-time, display \"dd/mm/yy hh:mm\", centred, mask \"99/99/99 99:99\"); versaocompleta \"Versão\" (15, centred, mask \"9.99.999.999\"); hidden: recno \"Registro\" (integer, read-only); obs (blob)"},
    {.name = "Beta", .base = Base::Central,
     .fields = "modulo \"Módulo\" (100); nomeresumido \"Nome Reduzido\" (15); datahoraatualizacao \"Atualização\" (date-time, display \"dd/mm/yyyy\", centred, mask \"99/99/9999 99:99\"); link \"Caminho para Download\" (100); hidden: funcao (blob)"},
    {.name = "Compatibilidades", .base = Base::Central,
     .fields = "tipo (255); fabricante (255); hidden: caminho \"Caminho da Imagem\" (255); url_fabricante \"Site Fabricante\" (255); texto (memo)"},
    {.name = "Capa", .base = Base::Central,
     .fields = "tipo (15); resumo (255); hidden: link (255); texto (memo); Caminho \"Caminho da Imagem\" (255); flash (255)"},
    {.name = "EmFoco", .base = Base::Central,
     .fields = "titulo (255); hidden: link (255); caminho \"Caminho da Imagem\" (255); flash (255); texto (memo)"},
    {.name = "Pagina_principal", .base = Base::Central, .noRecno = true,
     .fields = "tipo (5); titulo \"Titulo Principal\" (255); titulo_secundario \"Titulo Secundário\" (255); hidden: id (integer); texto (memo); link (255); caminho \"Caminho da Imagem\" (255); flash (255); img (255)"},
    {.name = "TextoTopo", .base = Base::Central,
     .fields = "tipo (50); hidden: texto (memo)"},
    {.name = "Album", .base = Base::Central,
     .fields = "recno (integer); padrao (small integer); thumbnail \"Imagem Pequena\" (255); caminho \"Imagem Grande\" (255, required); resumo \"Texto\" (255, required)"},
    {.name = "Equipe", .base = Base::Central,
     .fields = "recno (integer); nome (50); setor (30); hidden: msn (100); email (100); telefone (50); caminho (255); texto (memo)"},
    {.name = "Familia", .base = Base::Central,
     .fields = "familia \"Família\" (50); hidden: localimagem \"Local da Imagem\" (255); obs (memo)"},
    {.name = "Contatos", .base = Base::Central, .events = 0,
     .fields = "setor (30); hidden: email (100); telefones (100); msn (100)"},
    {.name = "TelaSistema", .base = Base::Central,
     .fields = "recno \"Registro\" (integer); tipo \"Sistema\" (50); hidden: texto (memo)"},
    };
    return defs;
}

} // namespace lookup::internal
