// Table definitions: activities, agenda and communication.
#include "data/tabledef.h"

namespace data {

namespace {

// Open and concluded activities share their columns; only the deadline's
// type differs (a concluded activity keeps the date alone).
QString activityColumns(const QString& deadlineType)
{
    // The two literals are cut around the deadline's type, so the caller passes a bare type and no
    // punctuation: the first ends in "PrazoConclusao " with its space and the last opens with ";
    // ". With "date" the middle reads "PrazoConclusao date; Situacao blob". A column added here
    // reaches both atendcli and concluid.
    return QStringLiteral("Recno int; Empresa varchar(15); Numero varchar(15); Inicio datetime; PrevisaoConclusao datetime; "
                          "Fim datetime; RetornoCliente datetime; Duracao varchar(12); Atendente varchar(40); "
                          "Sistema varchar(20); Versao varchar(15); Cliente varchar(60); ResumoProblema varchar(100); "
                          "Contato varchar(40); Responsavel varchar(40); Problema blob; Solucao blob; "
                          "Prioridade varchar(30); PrazoConclusao ")
        + deadlineType
        + QStringLiteral("; Situacao blob; Total double(16,4); DescontoTotal double(16,4); Objeto varchar(40); "
                         "Assunto varchar(100); Privado char(1); Sugestao longblob; Setor varchar(30); Som varchar(50); "
                         "Alerta datetime; Remarcado int; nf varchar(10)");
}

// Shared by the five tables here that are looked up by Numero: atendcli, concluid, andamat,
// andamhs and ata. A change to it changes the index of them all.
const IndexSpec kNumero{QStringLiteral("Numero"), QStringLiteral("Numero")};
// Given only to atendcli and andamat; concluid and andamhs have the same Recno column but do not
// declare this key.
const IndexSpec kRecnoKey{QStringLiteral("recno"), QStringLiteral("Primary")};

} // namespace

// Only hands definitions to the catalog; no table is touched here. The entries are positional:
// registry name, table, selector, columns, indexes, then the step run after building. The first
// four are all strings, so two swapped ones still compile. An empty fifth or sixth place means no
// index or no such step.
void registerActivityTables(TableCatalog& catalog)
{
    // ---------------------------------------------------------- activities
    catalog.add({QStringLiteral("atendcli"), QStringLiteral("atendcli"), QStringLiteral("Rede"),
                 activityColumns(QStringLiteral("datetime")), {kRecnoKey, kNumero}, {}});
    // PrazoConclusao is a date here and a datetime in atendcli, so a row brought over from there
    // keeps 2 March but loses its 14:30.
    catalog.add({QStringLiteral("concluid"), QStringLiteral("concluid"), QStringLiteral("Rede"),
                 activityColumns(QStringLiteral("date")), {kNumero}, {}});
    // The progress notes of an activity, tied to it by Numero, which has the same width as in
    // atendcli. One activity may have many rows, so Numero alone does not pick out a note.
    catalog.add({QStringLiteral("andamat"), QStringLiteral("andamat"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Atendente varchar(40); Numero varchar(15); Inicio datetime; Lido datetime; "
                                "Ciente datetime; Fim datetime; Prazo datetime; Andamento blob; Som varchar(50); "
                                "Alerta datetime; Remarcado int"),
                 {kRecnoKey, kNumero}, {}});
    // Has the columns of andamat, but Alerta comes before Som here and after it there. A copy
    // between the two must name its columns; by position it would put the sound's text into the
    // datetime.
    catalog.add({QStringLiteral("andamhs"), QStringLiteral("andamhs"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Atendente varchar(40); Numero varchar(15); Inicio datetime; Lido datetime; "
                                "Ciente datetime; Fim datetime; Prazo datetime; Andamento blob; Alerta datetime; "
                                "Som varchar(50); Remarcado int"),
                 {kNumero}, {}});
    // Numero is seven characters here against fifteen in the activity tables, so a longer number
    // of theirs does not fit.
    catalog.add({QStringLiteral("ata"), QStringLiteral("ata"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Numero varchar(7); Data date; Descricao blob"), {kNumero}, {}});
    // The only table of this group that is given starting rows; the lambda is stored with the
    // definition and gets its BuildContext when it is run.
    catalog.add({QStringLiteral("setor"), QStringLiteral("setor"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; descricao varchar(30); funcoes longblob"), {}, [](BuildContext& ctx) {
                     // One existing row is enough to stop the seeding, so sectors the user renamed
                     // or removed do not come back beside the remaining ones.
                     if (!ctx.isEmpty())
                         return;
                     // Each sector goes in by its own call, as a single row of a single column;
                     // funcoes is not given and keeps the column's default.
                     for (const QString& sector : {QStringLiteral("Financeiro"), QStringLiteral("Administração"),
                                                   QStringLiteral("Diretoria")})
                         ctx.insertRows(QStringLiteral("descricao"), {{sector}});
                 }});

    // ---------------------------------------------------------- agenda and correspondence
    catalog.add({QStringLiteral("agenda"), QStringLiteral("agenda"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Vendedor varchar(40); Fantasia varchar(60); DataInicio datetime; "
                                "DataFim datetime; VendaGerada varchar(15); Tipo varchar(20); Contato varchar(20); "
                                "Observacao blob; Conclusao blob; Valor double(16,4); Situacao varchar(30); "
                                "Extra1 varchar(20); Extra2 varchar(20); QuemMarcou varchar(20); DataHoraMarcou datetime; "
                                "QuemConfirmou varchar(20); DataHoraConfirmado datetime; local varchar(20)"),
                 {}, {}});
    // On the network without a sender, on the workstation with one.
    catalog.add({QStringLiteral("correio"), QStringLiteral("correio"), QStringLiteral("*"),
                 QStringLiteral("Recno int; Usuario varchar(40); DataHoraCriacao datetime; Fantasia varchar(60); "
                                "objeto varchar(80); meio varchar(40); Documento varchar(20); DataHoraEnvio datetime; "
                                "DataHoraConfirmacao datetime; QuemConfirmou varchar(40)"),
                 {{QStringLiteral("Fantasia"), QStringLiteral("Fantasia")}}, {}});
    // The body is a longblob because a plain blob ends at 65,535 bytes, which a long message can
    // pass. Destino and Copia hold 100 characters each, so a long list of recipients does not fit
    // in one row.
    catalog.add({QStringLiteral("email"), QStringLiteral("email"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Numero varchar(15); DataHora datetime; Usuario varchar(40); "
                                "Destino varchar(100); Assinatura varchar(100); Copia varchar(100); Assunto varchar(100); "
                                "Corpo longblob"),
                 {}, {}});
    // The index writes "nome" and "Nome" for the same word; MySQL ignores case in column and index
    // names, so neither spelling needs to match the column list.
    catalog.add({QStringLiteral("amigos"), QStringLiteral("amigos"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Nome varchar(40); Email varchar(60); Endereco varchar(60); Bairro varchar(30); "
                                "CEP varchar(12); FoneResidencial varchar(40); FoneComercial varchar(40); "
                                "Cidade varchar(30); Uf varchar(2); Fax varchar(20); Nascimento date"),
                 {{QStringLiteral("nome"), QStringLiteral("Nome")}}, {}});
    catalog.add({QStringLiteral("dicas"), QStringLiteral("dicas"), QStringLiteral("Rede"),
                 QStringLiteral("Recno int; Contexto varchar(60); Modulo varchar(20); Data date; Topico varchar(60); "
                                "Master varchar(60); Descricao blob; VejaTambem blob; curso varchar(30)"),
                 {{QStringLiteral("Contexto"), QStringLiteral("Contexto")}}, {}});

    // ---------------------------------------------------------- scratch
    catalog.add({QStringLiteral("tmp\\velocidade"), QStringLiteral("velocidade"), QStringLiteral("Tmp"),
                 QStringLiteral("Recno int; Apelido varchar(40); Posicao int(0); Pendente int(0); Concluido int(0); "
                                "naociente int(0); Criacao int(0); Pontuacao int(0); ConcluidoPer double(16,4); "
                                "PendentePer double(16,4); naocientePer double(16,4); MediaGeral double(16,4); "
                                "MediaCriacao double(16,4)"),
                 {}, {}});
    // The registry name carries the "tmp\" prefix while the table's own name is bare; the two must
    // not be made equal by habit, as code that asks the catalog and code that writes SQL use
    // different names.
    catalog.add({QStringLiteral("tmp\\diasemana"), QStringLiteral("diasemana"), QStringLiteral("Tmp"),
                 QStringLiteral("Recno int; Data date; DiaSemana varchar(20)"), {}, {}});
    // Day and hour are separate columns here, while agenda keeps them joined in DataInicio;
    // filling this table from there means splitting the datetime.
    catalog.add({QStringLiteral("tmp\\agendasemana"), QStringLiteral("agendasemana"), QStringLiteral("Tmp"),
                 QStringLiteral("Recno int; Data date; Hora time; Confirmado varchar(1); Livre blob"), {}, {}});
    // The help's index: its titles two a line.
    catalog.add({QStringLiteral("tmp\\impresso"), QStringLiteral("impresso"), QStringLiteral("Tmp"),
                 QStringLiteral("Recno int; campo1 varchar(100); campo2 varchar(100)"), {}, {}});
}

} // namespace data
