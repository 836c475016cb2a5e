// The reference column lists of the tables that src/data/tabelas_sindicato.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Holds the expected layouts of fifteen tables, all under Db::Main, with equal first and second
// names and Recno as the opening column. The first call fills the vector, and each call returns a
// const reference to it, so no caller can disturb the rows that another one reads. Three rows name
// an index, each on a single numbering column: sindicatocalculo, sindicatoprocesso and
// sindicatodocumento. The count in each row equals the columns in its text once a numbered run is
// expanded.
const std::vector<ReferenceTable>& tabelasSindicatoTables()
{
    // In sindicatocalculo, 13 columns are written singly and perchoraextra1 .. perchoraextra4 adds
    // four, giving 17. Amounts do not share one type: valor is double(10,2) in sindicatoprocesso,
    // double(16,2) in sindicatodespesa and a plain int in sindicatocomunicacao, while the salary
    // columns are double(12,4). A double(10,2) leaves eight digits before the decimal point. Long
    // text varies too: observacao is text in sindicatojuridico, blob in sindicatohomologacao and
    // varchar(80) in sindicatobase. Copying a column from one row to another can therefore bring
    // in the wrong type.
    static const std::vector<ReferenceTable> tables = {
        {"sindicatocalculo", Db::Main, "sindicatocalculo", 17,
         "Recno int; numeracao varchar(20); admissao date; demissao date; salariobase double(12,4); "
         "salariodevido double(12,4); trabalhador varchar(60); funcao varchar(20); ctps varchar(20); "
         "contato varchar(20); empresa varchar(60); cnpj varchar(20); horatrabalho int; "
         "perchoraextra1 .. perchoraextra4 int",
         "numeracao(numeracao)"},
        {"sindicatojuridico", Db::Main, "sindicatojuridico", 9,
         "Recno int; trabalhador varchar(60); empresa varchar(60); datahora datetime; local varchar(60); "
         "advogado varchar(60); sede varchar(15); situacao varchar(20); observacao text",
         ""},
        {"sindicatoprocesso", Db::Main, "sindicatoprocesso", 12,
         "Recno int; numero varchar(20); Autor varchar(60); empresa varchar(60); local varchar(60); "
         "datahora datetime; advogado varchar(60); andamento varchar(20); sede varchar(15); "
         "valor double(10,2); pago double(10,2); pauta text",
         "numero(numero)"},
        {"sindicatotriagem", Db::Main, "sindicatotriagem", 11,
         "Recno int; trabalhador varchar(60); empresa varchar(60); local varchar(60); Funcao varchar(20); "
         "datahora datetime; situacao varchar(20); tipo varchar(20); sede varchar(15); "
         "atendente varchar(20); texto blob",
         ""},
        {"sindicatocomunicacao", Db::Main, "sindicatocomunicacao", 12,
         "Recno int; ano varchar(10); numero varchar(10); impresso varchar(20); qtde int; valor int; "
         "autorizado varchar(60); assunto varchar(60); data date; funcionario varchar(60); "
         "localfoto varchar(200); parecer text",
         ""},
        {"sindicatocipa", Db::Main, "sindicatocipa", 10,
         "Recno int; sede varchar(15); trabalhador varchar(60); empresa varchar(60); local varchar(60); "
         "cargo varchar(20); funcao varchar(20); mandato date; fimmandato date; livre text",
         ""},
        {"sindicatohomologacao", Db::Main, "sindicatohomologacao", 16,
         "Recno int; sede varchar(15); empresa varchar(60); trabalhador varchar(60); funcao varchar(20); "
         "avisoprevio date; data date; situacao varchar(20); tipo varchar(20); valor double(10,2); "
         "dataresalva date; valorresalva double(10,2); prazo int; atendente varchar(20); "
         "local varchar(60); observacao blob",
         "", 0},
        {"sindicatolicitacao", Db::Main, "sindicatolicitacao", 17,
         "Recno int; orgao varchar(40); categoria varchar(30); tipoobra varchar(60); subsede varchar(20); "
         "localobra varchar(40); empresa varchar(60); data date; finalizado date; edital varchar(40); "
         "enderecoobra blob; trabalhadores int; prazodias int; valor double(10,2); "
         "valoraditivo double(10,2); situacao varchar(25); obs text",
         ""},
        {"sindicatobase", Db::Main, "sindicatobase", 6,
         "Recno int; sede varchar(15); cidade varchar(40); rodovia varchar(40); km int; "
         "observacao varchar(80)",
         ""},
        {"sindicatodespesa", Db::Main, "sindicatodespesa", 12,
         "Recno int; sede varchar(15); nome varchar(60); empresa varchar(60); localobra varchar(100); "
         "data date; situacao varchar(20); tipo varchar(20); Valor double(16,2); descricao varchar(20); "
         "associado varchar(1); motivo text",
         ""},
        {"sindicatobeneficio", Db::Main, "sindicatobeneficio", 14,
         "Recno int; sede varchar(15); trabalhador varchar(60); empresa varchar(60); "
         "localobra varchar(100); admissao date; demissao date; numerodependente int; "
         "dependente varchar(50); parentesco varchar(30); nascimento date; telefone varchar(50); "
         "associado varchar(1); motivo text",
         ""},
        {"sindicatodocumento", Db::Main, "sindicatodocumento", 17,
         "Recno int; numero varchar(20); Setor varchar(30); sede varchar(15); empresa varchar(60); "
         "data date; pauta varchar(60); texto blob; resposta blob; tipo varchar(15); modelo varchar(20); "
         "envolvidos text; prazo date; retorno datetime; destinatario varchar(60); status varchar(20); "
         "conclusao datetime",
         "numero(numero)"},
        {"sindicatoviagem", Db::Main, "sindicatoviagem", 14,
         "Recno int; sede varchar(15); data date; origem varchar(60); destino varchar(60); km int; "
         "ticket int; ValorTicket double(16,2); funcionario varchar(40); motivo varchar(60); "
         "historico text; veiculo varchar(20); placa varchar(8); combustivel varchar(20)",
         ""},
        {"sindicatodsst", Db::Main, "sindicatodsst", 22,
         "Recno int; sede varchar(15); empresa varchar(60); data date; qtdetraba int; local varchar(60); "
         "responsavel varchar(60); participante varchar(60); funcionario varchar(200); conformidade text; "
         "solicitacao text; posicao text; parecer text; texto text; oficio text; prazo date; "
         "caminhoimagem varchar(200); tipo varchar(20); Atendente varchar(20); trabalhador varchar(60); "
         "funcao varchar(20); imagemjpg longblob",
         ""},
        {"sindicatodsstprg", Db::Main, "sindicatodsstprg", 12,
         "Recno int; Dsst int; empresa varchar(60); programa varchar(30); prazo date; entregue date; "
         "responsavel varchar(60); contato varchar(30); inicio date; fim date; parecer varchar(40); "
         "conclusao varchar(40)",
         ""},
    };
    // Returning by reference avoids copying the rows, and the static vector lives until the
    // program ends, so callers may keep the reference or pointers to its elements. The vector is
    // const and never grows, so those pointers are not invalidated by later calls. Since C++11 the
    // first initialisation is also guarded when several threads arrive together. To add a table,
    // put a new row in the initialiser above and set its count from the expanded columns; nothing
    // can be appended at run time.
    return tables;
}

} // namespace testing_support
