// Table definitions: activities, reminders, after-sale follow-up and projects.
#include "data/tabledef.h"

namespace data {

namespace {

// Both the running-task table and the finished-task table are built from this one string, so a
// column added here reaches both and their column order stays the same.
const QString kTaskRunColumns = QStringLiteral(
    "Recno int; Atividade varchar(70); HoraExecutar datetime; Comecou datetime; Concluido datetime; Duracao int; "
    "Arquivo varchar(70); Local varchar(70); Obs varchar(100); Periodicidade varchar(20)");

// Shared by `lembrete` and `lembretehst`. Keeping one string means a reminder row fits either
// table column for column; splitting it would let the two drift apart.
const QString kReminderColumns = QStringLiteral(
    "Recno int; numero varchar(10); usuarioorigem varchar(40); usuariodestino varchar(40); DataHoraEnviado datetime; "
    "DataHoraLido datetime; DataHoraArquivar datetime; assunto longblob; DataHoraLembrar datetime; "
    "prioridade varchar(20); LembrarTimer int");

} // namespace

// Each definition is filled by position: registry name, table name, selector, columns, indexes,
// then the step that takes a BuildContext. An empty {} keeps the place of a part that is not
// wanted, so the indexes cannot simply be left out before a lambda. The lambdas capture nothing
// and work only through the context they are given.
void registerReminderTables(TableCatalog& catalog)
{
    // Selector shared by the network tables below. The two definitions that differ, `ictarefa`
    // with Local and `icexecutando` with Tmp, spell theirs out.
    const QString rede = QStringLiteral("Rede");

    // ---------------------------------------------------------- activities
    catalog.add({QStringLiteral("icatividade"), QStringLiteral("icatividade"), rede,
                 QStringLiteral("Recno int; NomeAtividade varchar(70); DescricaoAtividade blob; Periodicidade varchar(20); "
                                "UltimoAtividade datetime; EnviarPara varchar(50); EnviarIsso blob; EnviarTexto blob; "
                                "Simbolo blob; Prazo int; Visivel varchar(1); Ativo varchar(1); Programada varchar(1); "
                                "Responsavel varchar(40); Acompanhamento blob; pontuacao int"),
                 {}, [](BuildContext& ctx) {
                     // Each inner list is one row and must hold as many values as the column text
                     // names, here two. The columns not named, such as Prazo and pontuacao, get no
                     // value from this step. A table that already has rows is left as it is.
                     ctx.insertRowsIfEmpty(QStringLiteral("NomeAtividade,visivel"),
                                       {{QStringLiteral("ASSUNTOS INTERNOS"), QStringLiteral("S")},
                                        {QStringLiteral("ATA DE REUNIÃO"), QStringLiteral("S")},
                                        {QStringLiteral("MARCAÇÃO DE REUNIÃO"), QStringLiteral("S")}});
                 }});
    catalog.add({QStringLiteral("assunto"), QStringLiteral("assunto"), rede,
                 QStringLiteral("Recno int; Assunto varchar(70); Descricao longblob"), {}, [](BuildContext& ctx) {
                     // The same three names as the activities above, but typed out again. A name
                     // changed in one list does not follow in the other.
                     ctx.insertRowsIfEmpty(QStringLiteral("Assunto"),
                                       {{QStringLiteral("ASSUNTOS INTERNOS")},
                                        {QStringLiteral("ATA DE REUNIÃO")},
                                        {QStringLiteral("MARCAÇÃO DE REUNIÃO")}});
                 }});
    catalog.add({QStringLiteral("perfil"), QStringLiteral("perfil"), rede,
                 QStringLiteral("Recno int; cliente varchar(60); perfil blob; criador varchar(40); datacriacao datetime; "
                                "atualizou varchar(40); dataatualizou datetime"),
                 {}, {}});
    // A workstation table: it takes the Local selector, while the activities it shares
    // NomeAtividade and Periodicidade with are under Rede.
    catalog.add({QStringLiteral("ictarefa"), QStringLiteral("ictarefa"), QStringLiteral("Local"),
                 QStringLiteral("Recno int; NomeAtividade varchar(70); Periodicidade varchar(20); HoraExecutar datetime; "
                                "Concluido datetime; Simbolo blob; SimboloConclusao blob"),
                 {}, {}});
    // The registry name carries the folder prefix, with the doubled backslash standing for one
    // character, while the table name has none. Code that looks up one cannot use the other in its
    // place.
    catalog.add({QStringLiteral("tmp\\icexecutando"), QStringLiteral("icexecutando"), QStringLiteral("Tmp"), kTaskRunColumns,
                 {}, {}});
    // The registry name is all lower case but the table name is not. Keep both spellings, since a
    // MySQL server may treat table names as case-sensitive.
    catalog.add({QStringLiteral("icexecutado"), QStringLiteral("IcExecutado"), rede, kTaskRunColumns, {}, {}});
    // The index pair is the index name followed by its column: `posicao` is no column of this
    // table, it is the name of the index over Identidade.
    catalog.add({QStringLiteral("procedimento"), QStringLiteral("procedimento"), rede,
                 QStringLiteral("Recno int; Identidade varchar(20); Titulo varchar(100); Operador varchar(40); "
                                "DataHoraCriacao datetime; DataHoraAtualizado datetime; Direitos longblob; Texto longblob"),
                 {{QStringLiteral("posicao"), QStringLiteral("Identidade")}}, {}});
    catalog.add({QStringLiteral("priori"), QStringLiteral("priori"), rede,
                 QStringLiteral("Recno int; Prioridade varchar(30); Tempo int(0)"), {}, [](BuildContext& ctx) {
                     // Only the name is seeded, so Tempo gets no value here. One column is named,
                     // hence one value in each of the three inner lists.
                     ctx.insertRowsIfEmpty(QStringLiteral("Prioridade"),
                                       {{QStringLiteral("URGENTE")}, {QStringLiteral("IMEDIATO")}, {QStringLiteral("NORMAL")}});
                 }});
    // Table and column share the name Situacao, and only the registry name is in lower case.
    catalog.add({QStringLiteral("situacao"), QStringLiteral("Situacao"), rede, QStringLiteral("Recno int; Situacao varchar(30)"),
                 {}, {}});

    // ---------------------------------------------------------- reminders and calls
    catalog.add({QStringLiteral("lembrete"), QStringLiteral("lembrete"), rede, kReminderColumns, {}, {}});
    // Uses the column text of `lembrete` unchanged, so a reminder can be copied across without
    // naming or reordering columns.
    catalog.add({QStringLiteral("lembretehst"), QStringLiteral("lembreteHst"), rede, kReminderColumns, {}, {}});
    catalog.add({QStringLiteral("ligacao"), QStringLiteral("ligacao"), rede,
                 QStringLiteral("Recno int; Operador varchar(40); Fantasia varchar(60); NumeroLigado varchar(40); "
                                "inicio datetime; fim datetime"),
                 {}, {}});
    // In spite of the ending of its name this is a Rede table, not a Tmp one. The index lets a row
    // be found by Usuario without reading the Foto blobs of the others.
    catalog.add({QStringLiteral("usutmp"), QStringLiteral("usutmp"), rede,
                 QStringLiteral("Recno int; Usuario varchar(40); Data datetime; DataAtividade datetime; status varchar(1); "
                                "setor varchar(30); Foto longblob"),
                 {{QStringLiteral("Usuario"), QStringLiteral("Usuario")}}, {}});

    // ---------------------------------------------------------- after-sale follow-up
    catalog.add({QStringLiteral("posvenda"), QStringLiteral("posvenda"), rede,
                 QStringLiteral("Recno int; Numero varchar(15); Fantasia varchar(60); DataVenda date; Vendedor varchar(40); "
                                "VendedorPosVenda varchar(40); Contato varchar(20); Telefones varchar(40); DataPosVenda date; "
                                "DescricaoProblema varchar(100); Situacao varchar(30)"),
                 {}, {}});
    // The same columns as `posvenda` in the same order, except that Numero is absent: ten columns
    // against eleven. A copy between the two has to name its columns, because by position
    // everything after Recno would shift by one.
    catalog.add({QStringLiteral("posvendahst"), QStringLiteral("posvendahst"), rede,
                 QStringLiteral("Recno int; Fantasia varchar(60); DataVenda date; Vendedor varchar(40); "
                                "VendedorPosVenda varchar(40); Contato varchar(20); Telefones varchar(40); DataPosVenda date; "
                                "DescricaoProblema varchar(100); Situacao varchar(30)"),
                 {}, {}});

    // ---------------------------------------------------------- projects
    catalog.add({QStringLiteral("projeto"), QStringLiteral("projeto"), rede,
                 QStringLiteral("Recno int; setor varchar(30); Projeto varchar(60); Criador varchar(60); Gerente varchar(60); "
                                "Descritiva blob; Inicio date; Prazo date; Conclusao date"),
                 {}, {}});
    // A stage carries the project's name in a column of the same type as in `projeto`,
    // varchar(60). Widen both together, or a longer name will not fit here.
    catalog.add({QStringLiteral("projetoetapa"), QStringLiteral("projetoetapa"), rede,
                 QStringLiteral("Recno int; Projeto varchar(60); Etapa varchar(60); Criador varchar(60); Gerente varchar(60); "
                                "Responsavel varchar(60); Inicio date; Prazo date; Conclusao date; Descricao blob"),
                 {}, {}});
    // Unlike the stages, an occurrence has no project name, only the integer RegistroProjeto, so a
    // query that joins stages by name cannot be reused for it.
    catalog.add({QStringLiteral("projetoocorrencia"), QStringLiteral("projetoocorrencia"), rede,
                 QStringLiteral("Recno int; RegistroProjeto int; DataHora datetime; Descricao blob"), {}, {}});
}

} // namespace data
