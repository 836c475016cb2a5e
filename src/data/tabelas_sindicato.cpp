// Table definitions: trade unions.
//
// Workers are named in `trabalhador`, employers in `empresa` (not the
// system's own companies), the union office in `sede`.
#include "data/tabledef.h"

namespace data {

namespace {

// Fills in what the union tables share: the same text as registry name and table name, the network
// selector, and Recno as first column. Callers therefore pass their columns without Recno and
// without a leading separator. The step after the build is left unset, so a table that needs one
// has to set it on the returned definition before adding it.
TableDef unionTable(const char* name, const QString& columns, std::vector<IndexSpec> indexes = {})
{
    TableDef def;
    def.registryName = QLatin1String(name);
    def.table = QLatin1String(name);
    def.selector = QStringLiteral("Rede");
    def.columns = QStringLiteral("Recno int; ") + columns;
    def.indexes = std::move(indexes);
    return def;
}

} // namespace

void registerUnionTables(TableCatalog& catalog)
{
    // In the last argument the outer braces are the list and the inner ones a single index, its
    // name followed by its column. The run perchoraextra1 .. perchoraextra4 declares four int
    // columns, so overtime percentages are whole numbers.
    catalog.add(unionTable(
        "sindicatocalculo",
        QStringLiteral("numeracao varchar(20); admissao date; demissao date; salariobase double(12,4); "
                       "salariodevido double(12,4); trabalhador varchar(60); funcao varchar(20); ctps varchar(20); "
                       "contato varchar(20); empresa varchar(60); cnpj varchar(20); horatrabalho int; "
                       "perchoraextra1 .. perchoraextra4 int"),
        {{QStringLiteral("numeracao"), QStringLiteral("numeracao")}}));

    // With no third argument the index list is empty, so lookups by worker, company or date read
    // the whole table.
    catalog.add(unionTable(
        "sindicatojuridico",
        QStringLiteral("trabalhador varchar(60); empresa varchar(60); datahora datetime; local varchar(60); "
                       "advogado varchar(60); sede varchar(15); situacao varchar(20); observacao text")));

    // Amounts are double(10,2): ten digits in all with two after the point, so the largest value
    // is 99999999.99. The index on numero speeds up the search but is not declared as a key here.
    catalog.add(unionTable(
        "sindicatoprocesso",
        QStringLiteral("numero varchar(20); Autor varchar(60); empresa varchar(60); local varchar(60); datahora datetime; "
                       "advogado varchar(60); andamento varchar(20); sede varchar(15); valor double(10,2); "
                       "pago double(10,2); pauta text"),
        {{QStringLiteral("numero"), QStringLiteral("numero")}}));

    catalog.add(unionTable(
        "sindicatotriagem",
        QStringLiteral("trabalhador varchar(60); empresa varchar(60); local varchar(60); Funcao varchar(20); "
                       "datahora datetime; situacao varchar(20); tipo varchar(20); sede varchar(15); "
                       "atendente varchar(20); texto blob")));

    // The valor column is an int here, unlike the amounts of the other union tables, so cents
    // cannot be stored in it.
    catalog.add(unionTable(
        "sindicatocomunicacao",
        QStringLiteral("ano varchar(10); numero varchar(10); impresso varchar(20); qtde int; valor int; "
                       "autorizado varchar(60); assunto varchar(60); data date; funcionario varchar(60); "
                       "localfoto varchar(200); parecer text")));

    catalog.add(unionTable(
        "sindicatocipa",
        QStringLiteral("sede varchar(15); trabalhador varchar(60); empresa varchar(60); local varchar(60); "
                       "cargo varchar(20); funcao varchar(20); mandato date; fimmandato date; livre text")));

    // A homologation carries the worker's current job title from the worker
    // register at every build; a worker not in the register keeps his. The
    // step waits until the worker register is built.
    TableDef homologacao = unionTable(
        "sindicatohomologacao",
        QStringLiteral("sede varchar(15); empresa varchar(60); trabalhador varchar(60); funcao varchar(20); "
                       "avisoprevio date; data date; situacao varchar(20); tipo varchar(20); valor double(10,2); "
                       "dataresalva date; valorresalva double(10,2); prazo int; atendente varchar(20); "
                       "local varchar(60); observacao blob"));
    homologacao.after = [](BuildContext& ctx) {
        // The update below joins the worker register, and SQL rejects a statement that names a
        // table which does not exist. Returning early leaves the job titles as they are.
        if (!ctx.networkTablesExist({QStringLiteral("trabalhador")}))
            return;
        // The match is by name alone, so a worker spelled differently in the two tables counts as
        // not registered. The inner join leaves such rows out of the update. For matched rows the
        // register wins: a homologation with Pedreiro whose worker is now listed as Mestre gets
        // Mestre, and a title typed into it by hand is replaced too.
        ctx.exec(QStringLiteral(
            "update sindicatohomologacao inner join trabalhador on sindicatohomologacao.Trabalhador=trabalhador.nome "
            "set sindicatohomologacao.funcao=trabalhador.funcao"));
    };
    // Comes last because the move hands the definition over to the catalog; a step set on the
    // local variable after this would not reach the table.
    catalog.add(std::move(homologacao));

    catalog.add(unionTable(
        "sindicatolicitacao",
        QStringLiteral("orgao varchar(40); categoria varchar(30); tipoobra varchar(60); subsede varchar(20); "
                       "localobra varchar(40); empresa varchar(60); data date; finalizado date; edital varchar(40); "
                       "enderecoobra blob; trabalhadores int; prazodias int; valor double(10,2); "
                       "valoraditivo double(10,2); situacao varchar(25); obs text")));

    catalog.add(unionTable("sindicatobase", QStringLiteral("sede varchar(15); cidade varchar(40); rodovia varchar(40); "
                                                           "km int; observacao varchar(80)")));

    catalog.add(unionTable(
        "sindicatodespesa",
        QStringLiteral("sede varchar(15); nome varchar(60); empresa varchar(60); localobra varchar(100); data date; "
                       "situacao varchar(20); tipo varchar(20); Valor double(16,2); descricao varchar(20); "
                       "associado varchar(1); motivo text")));

    catalog.add(unionTable(
        "sindicatobeneficio",
        QStringLiteral("sede varchar(15); trabalhador varchar(60); empresa varchar(60); localobra varchar(100); "
                       "admissao date; demissao date; numerodependente int; dependente varchar(50); "
                       "parentesco varchar(30); nascimento date; telefone varchar(50); associado varchar(1); "
                       "motivo text")));

    // Indexed by numero, the only column of this table that can be searched without a full read.
    // The request and its answer are separate blobs in one row, so a document holds a single
    // reply.
    catalog.add(unionTable(
        "sindicatodocumento",
        QStringLiteral("numero varchar(20); Setor varchar(30); sede varchar(15); empresa varchar(60); data date; "
                       "pauta varchar(60); texto blob; resposta blob; tipo varchar(15); modelo varchar(20); "
                       "envolvidos text; prazo date; retorno datetime; destinatario varchar(60); status varchar(20); "
                       "conclusao datetime"),
        {{QStringLiteral("numero"), QStringLiteral("numero")}}));

    // The number of tickets and the ticket value are stored side by side with no total column, so
    // a total has to be worked out by the reader: 3 tickets at 12.50 make 37.50.
    catalog.add(unionTable(
        "sindicatoviagem",
        QStringLiteral("sede varchar(15); data date; origem varchar(60); destino varchar(60); km int; ticket int; "
                       "ValorTicket double(16,2); funcionario varchar(40); motivo varchar(60); historico text; "
                       "veiculo varchar(20); placa varchar(8); combustivel varchar(20)")));

    // The Recno of a row here is stored in the Dsst column of sindicatodsstprg, so renumbering or
    // deleting rows would leave the programme rows pointing at the wrong visit or at none. No
    // constraint is declared for this link, so the code that writes the two tables has to keep it.
    catalog.add(unionTable(
        "sindicatodsst",
        QStringLiteral("sede varchar(15); empresa varchar(60); data date; qtdetraba int; local varchar(60); "
                       "responsavel varchar(60); participante varchar(60); funcionario varchar(200); "
                       "conformidade text; solicitacao text; posicao text; parecer text; texto text; oficio text; "
                       "prazo date; caminhoimagem varchar(200); tipo varchar(20); Atendente varchar(20); "
                       "trabalhador varchar(60); funcao varchar(20); imagemjpg longblob")));

    // Dsst holds the Recno of its sindicatodsst row.
    catalog.add(unionTable(
        "sindicatodsstprg",
        QStringLiteral("Dsst int; empresa varchar(60); programa varchar(30); prazo date; entregue date; "
                       "responsavel varchar(60); contato varchar(30); inicio date; fim date; parecer varchar(40); "
                       "conclusao varchar(40)")));
}

} // namespace data
