// The reference column lists of the tables that src/data/tabelas_atividades.cpp defines.
#include "reference_table.h"

namespace testing_support {

// No entry here gives a row count, so the member falls back to -1 and the rows a first build
// leaves are not compared. The index text is given for atendcli, correio and amigos alone; the
// others carry kUnchecked. That is not the same as an empty text, which would claim that the table
// has no index besides its primary key. Replace kUnchecked with a text only when the table's full
// set of secondary indexes is known.
const std::vector<ReferenceTable>& tabelasAtividadesTables()
{
    // Two pairs of entries look like copies but are not, so do not paste one over the other. The
    // tables atendcli and concluid have the same 31 column names in the same order, yet
    // PrazoConclusao is a datetime in the first and a date in the second. The tables andamat and
    // andamhs have the same 12 columns with the same types, but Som comes before Alerta in the
    // first and after it in the second.
    static const std::vector<ReferenceTable> tables = {
        {"atendcli", Db::Main, "atendcli", 31,
         "Recno int; Empresa varchar(15); Numero varchar(15); Inicio datetime; "
         "PrevisaoConclusao datetime; Fim datetime; RetornoCliente datetime; Duracao varchar(12); "
         "Atendente varchar(40); Sistema varchar(20); Versao varchar(15); Cliente varchar(60); "
         "ResumoProblema varchar(100); Contato varchar(40); Responsavel varchar(40); Problema blob; "
         "Solucao blob; Prioridade varchar(30); PrazoConclusao datetime; Situacao blob; "
         "Total double(16,4); DescontoTotal double(16,4); Objeto varchar(40); Assunto varchar(100); "
         "Privado char(1); Sugestao longblob; Setor varchar(30); Som varchar(50); Alerta datetime; "
         "Remarcado int; nf varchar(10)",
         "numero(numero)"},
        {"concluid", Db::Main, "concluid", 31,
         "Recno int; Empresa varchar(15); Numero varchar(15); Inicio datetime; "
         "PrevisaoConclusao datetime; Fim datetime; RetornoCliente datetime; Duracao varchar(12); "
         "Atendente varchar(40); Sistema varchar(20); Versao varchar(15); Cliente varchar(60); "
         "ResumoProblema varchar(100); Contato varchar(40); Responsavel varchar(40); Problema blob; "
         "Solucao blob; Prioridade varchar(30); PrazoConclusao date; Situacao blob; Total double(16,4); "
         "DescontoTotal double(16,4); Objeto varchar(40); Assunto varchar(100); Privado char(1); "
         "Sugestao longblob; Setor varchar(30); Som varchar(50); Alerta datetime; Remarcado int; "
         "nf varchar(10)",
         kUnchecked},
        {"andamat", Db::Main, "andamat", 12,
         "Recno int; Atendente varchar(40); Numero varchar(15); Inicio datetime; Lido datetime; "
         "Ciente datetime; Fim datetime; Prazo datetime; Andamento blob; Som varchar(50); "
         "Alerta datetime; Remarcado int",
         kUnchecked},
        {"andamhs", Db::Main, "andamhs", 12,
         "Recno int; Atendente varchar(40); Numero varchar(15); Inicio datetime; Lido datetime; "
         "Ciente datetime; Fim datetime; Prazo datetime; Andamento blob; Alerta datetime; "
         "Som varchar(50); Remarcado int",
         kUnchecked},
        {"ata", Db::Main, "ata", 4,
         "Recno int; Numero varchar(7); Data date; Descricao blob",
         kUnchecked},
        {"setor", Db::Main, "setor", 3,
         "Recno int; descricao varchar(30); funcoes longblob",
         kUnchecked},
        {"agenda", Db::Main, "agenda", 19,
         "Recno int; Vendedor varchar(40); Fantasia varchar(60); DataInicio datetime; DataFim datetime; "
         "VendaGerada varchar(15); Tipo varchar(20); Contato varchar(20); Observacao blob; "
         "Conclusao blob; Valor double(16,4); Situacao varchar(30); Extra1 varchar(20); "
         "Extra2 varchar(20); QuemMarcou varchar(20); DataHoraMarcou datetime; QuemConfirmou varchar(20); "
         "DataHoraConfirmado datetime; local varchar(20)",
         kUnchecked},
        {"correio", Db::Main, "correio", 10,
         "Recno int; Usuario varchar(40); DataHoraCriacao datetime; Fantasia varchar(60); "
         "objeto varchar(80); meio varchar(40); Documento varchar(20); DataHoraEnvio datetime; "
         "DataHoraConfirmacao datetime; QuemConfirmou varchar(40)",
         "fantasia(fantasia)"},
        {"email", Db::Main, "email", 9,
         "Recno int; Numero varchar(15); DataHora datetime; Usuario varchar(40); Destino varchar(100); "
         "Assinatura varchar(100); Copia varchar(100); Assunto varchar(100); Corpo longblob",
         kUnchecked},
        {"amigos", Db::Main, "amigos", 12,
         "Recno int; Nome varchar(40); Email varchar(60); Endereco varchar(60); Bairro varchar(30); "
         "CEP varchar(12); FoneResidencial varchar(40); FoneComercial varchar(40); Cidade varchar(30); "
         "Uf varchar(2); Fax varchar(20); Nascimento date",
         "nome(nome)"},
        {"dicas", Db::Main, "dicas", 9,
         "Recno int; Contexto varchar(60); Modulo varchar(20); Data date; Topico varchar(60); "
         "Master varchar(60); Descricao blob; VejaTambem blob; curso varchar(30)",
         kUnchecked},
        {"tmp\\velocidade", Db::Scratch, "velocidade", 13,
         "Recno int; Apelido varchar(40); Posicao int; Pendente int; Concluido int; naociente int; "
         "Criacao int; Pontuacao int; ConcluidoPer double(16,4); PendentePer double(16,4); "
         "naocientePer double(16,4); MediaGeral double(16,4); MediaCriacao double(16,4)",
         kUnchecked},
        {"tmp\\diasemana", Db::Scratch, "diasemana", 3,
         "Recno int; Data date; DiaSemana varchar(20)",
         kUnchecked},
        {"tmp\\agendasemana", Db::Scratch, "agendasemana", 5,
         "Recno int; Data date; Hora time; Confirmado varchar(1); Livre blob",
         kUnchecked},
        {"tmp\\impresso", Db::Scratch, "impresso", 3,
         "Recno int; campo1 varchar(100); campo2 varchar(100)",
         kUnchecked},
    };
    return tables;
}

} // namespace testing_support
