// The reference column lists of the tables that src/data/tabelas_dentalcad.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Supplies the expected schemas for small description tables, seven weekday agendas and the
// agenda's history, waiting and scratch tables. The vector is filled once, on the first call, and
// later calls return the same object. The weekday entries repeat one 23-column text in full
// instead of sharing a constant, so a column added to the agendas has to be added to each of the
// seven by hand, together with its count. agnhst repeats that text as well, but has no indexes.
const std::vector<ReferenceTable>& tabelasDentalcadTables()
{
    // An index is written as name(columns), with commas between columns and a space between
    // indexes. The weekday tables share the name dentdata for (dentista,data), while the patient
    // index takes the first three letters of its table: segpac for segunda, quapac for quarta,
    // quipac for quinta. Copying one day's entry to another therefore means changing both table
    // names and that index name. Index columns are in lower case though the column text has
    // Dentista and Data, so the two match only when case is ignored. Motivo is varchar(30) in the
    // agendas, the same width as Descricao in motivo.
    static const std::vector<ReferenceTable> tables = {
        {"orgaodt", Db::Main, "orgaodt", 3,
         "Recno int; Descricao varchar(60); Simbolo blob",
         "", 18},
        {"outros", Db::Main, "outros", 3,
         "Recno int; Descricao varchar(60); Simbolo blob",
         "", 1},
        {"periapic", Db::Main, "periapic", 3,
         "Recno int; Descricao varchar(60); Simbolo blob",
         "", 5},
        {"periodon", Db::Main, "periodon", 3,
         "Recno int; Descricao varchar(60); Simbolo blob",
         "", 12},
        {"anomalia", Db::Main, "anomalia", 3,
         "Recno int; Descricao varchar(60); Simbolo blob",
         "", 20},
        {"espdente", Db::Main, "espdente", 2,
         "Recno int; Descricao varchar(50)",
         "", 1},
        {"motivo", Db::Main, "motivo", 5,
         "Recno int; Descricao varchar(30); Duracao int; Comissao double(14,4); Simbolo blob",
         "", 20},
        {"segunda", Db::Main, "segunda", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "dentdata(dentista,data) segpac(paciente)", 0},
        {"terca", Db::Main, "terca", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "dentdata(dentista,data) terpac(paciente)"},
        {"quarta", Db::Main, "quarta", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "dentdata(dentista,data) quapac(paciente)"},
        {"quinta", Db::Main, "quinta", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "dentdata(dentista,data) quipac(paciente)"},
        {"sexta", Db::Main, "sexta", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "dentdata(dentista,data) sexpac(paciente)"},
        {"sabado", Db::Main, "sabado", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "dentdata(dentista,data) sabpac(paciente)"},
        {"domingo", Db::Main, "domingo", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "dentdata(dentista,data) dompac(paciente)"},
        {"agnhst", Db::Main, "agnhst", 23,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); "
         "Telefone varchar(40); Paciente varchar(60); Servico varchar(60); Retorno varchar(60); "
         "QuemGerou varchar(20); DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
         "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
         "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
         "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
         "Empresa varchar(15)",
         "", 0},
        {"espera", Db::Main, "espera", 22,
         "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; DataEvento date; "
         "Motivo varchar(30); Telefone varchar(40); Paciente varchar(60); Servico varchar(60); "
         "Retorno varchar(60); DataHoraConfirmado datetime; DataHoraChegada datetime; "
         "DataHoraAtendimento datetime; DataHoraConclusao datetime; Observacao varchar(100); "
         "QuemGerou varchar(20); QuemMarcou varchar(20); QuemConfirmou varchar(20); "
         "QuemConfirmouChegada varchar(20); QuemIniciouAtendimento varchar(20); "
         "QuemFezConclusao varchar(20); Empresa varchar(15)",
         "", 0},
        {"tmp\\agendatmp", Db::Scratch, "agendatmp", 26,
         "Recno int; Dentista varchar(50); Atendente varchar(40); DataHora datetime; Data date; "
         "Hora time; Motivo varchar(30); Telefone varchar(40); Paciente varchar(60); Servico varchar(60); "
         "Retorno varchar(60); Observacao varchar(100); QuemGerou varchar(20); DataHoraGerou datetime; "
         "QuemMarcou varchar(20); DataHoraMarcou datetime; QuemConfirmou varchar(20); "
         "DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); DataHoraChegada datetime; "
         "QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; QuemFezConclusao varchar(20); "
         "DataHoraConclusao datetime; Livre blob; Empresa varchar(15)",
         "", 0},
    };
    // The last two entries resemble the weekday agendas but are not copies. espera adds DataEvento
    // and drops DataHoraGerou and DataHoraMarcou, so 23 + 1 - 2 gives its 22 columns. agendatmp
    // splits the moment into DataHora, Data and Hora, where a weekday table has a single datetime
    // called Data, and adds Livre: 23 + 2 + 1 gives 26. Data is thus a datetime in the weekday
    // tables and a plain date in agendatmp. Returning a reference avoids copying these long
    // entries, and the static storage keeps it valid for the caller.
    return tables;
}

} // namespace testing_support
