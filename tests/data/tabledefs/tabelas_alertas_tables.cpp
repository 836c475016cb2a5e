// The reference column lists of the tables that src/data/tabelas_alertas.cpp defines.
#include "reference_table.h"

namespace testing_support {

const std::vector<ReferenceTable>& tabelasAlertasTables()
{
    static const std::vector<ReferenceTable> tables = {
        {"loc\\sinaloalerta", Db::Main, "sinaloalerta", 11,
         "Recno int; RecnoRelacionado int; AplicativoRelacionado varchar(50); ClienteAssunto varchar(60); "
         "Atividade varchar(100); Situacao varchar(30); Responsavel varchar(40); DataHoraAviso datetime; "
         "DataHoraCriacao datetime; usuario varchar(40); Documento varchar(20)",
         "", 0},
        {"curso", Db::Main, "curso", 6,
         "Recno int; Titulo varchar(50); Revisao varchar(10); DataRevisao date; script longblob; "
         "Imagem blob",
         "", 0},
        {"categoria", Db::Main, "categoria", 12,
         "Recno int; Categoria varchar(15); DiaSemana varchar(10); Valor24 double(16,4); "
         "Valor48 double(16,4); Valor72 double(16,4); Ticket24 double(16,4); Ticket48 double(16,4); "
         "Ticket72 double(16,4); ValorTicket double(16,4); Feriado char(1); VesperaFeriado char(1)",
         "", 0},
    };
    return tables;
}

} // namespace testing_support
