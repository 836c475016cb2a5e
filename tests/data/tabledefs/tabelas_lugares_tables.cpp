// The reference column lists of the tables that src/data/tabelas_lugares.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Builds a fixed table list on the first call and hands the same read-only vector to each later
// caller. An entry gives a table name, its database, the name again, a column count, the columns
// as one text, and the indexes or kUnchecked. The closing number varies from table to table, so
// carry it over with its own row.
const std::vector<ReferenceTable>& tabelasLugaresTables()
{
    // The count covers expanded ranges: formapag spells out 20 columns, and p1 .. p6 adds six,
    // giving 26. Change list and count together.
    static const std::vector<ReferenceTable> tables = {
        {"cep", Db::Main, "cep", 7,
         "Recno int; cep varchar(9); TipoLogradouro varchar(10); Uf char(2); Cidade varchar(30); "
         "Bairro varchar(30); Logradouro varchar(60)",
         kUnchecked, 0},
        {"bairro", Db::Main, "bairro", 2,
         "Recno int; Bairro varchar(30)",
         kUnchecked, 0},
        {"cidade", Db::Main, "cidade", 3,
         "Recno int; cidade varchar(30); cidadecodigo varchar(10)",
         kUnchecked, 1},
        {"estado", Db::Main, "estado", 8,
         "Recno int; Codigo varchar(2); Descricao varchar(40); IcmsVenda double(8,2); "
         "IcmsCompra double(8,2); IcmsSubstituicao double(8,2); MargemLucroPresumida double(8,2); "
         "Mva double(10,4)",
         "estadodescricao(descricao)", 29},
        {"formapag", Db::Main, "formapag", 26,
         "Recno int; Descricao varchar(30); Administracao double(6,2); desconto double(6,2); "
         "acrescimo double(6,2); Tarifa double(8,2); Dias int; ClienteConta varchar(20); "
         "CodigoFormaPagamento varchar(20); TefRedeCartao varchar(20); MaxDias int; "
         "PercentualPreco double(8,2); valorcontemplado double(16,2); qtdediv int; p1 .. p6 int; "
         "Avista varchar(1); Promocao varchar(1); Revenda varchar(1); PromocaoRevenda varchar(1); "
         "ExibirInternet varchar(1); Comissao double(8,2)",
         kUnchecked, 12},
        {"atividad", Db::Main, "atividad", 2,
         "Recno int; Atividade varchar(20)",
         kUnchecked, 0},
        {"ciente", Db::Main, "ciente", 2,
         "Recno int; Descricao varchar(20)",
         kUnchecked, 7},
        {"indica", Db::Main, "indica", 7,
         "Recno int; Indicacao varchar(60); Comissao double(16,4); Telefone varchar(40); "
         "Email varchar(60); Aniversario varchar(5); ContaDeposito varchar(50)",
         kUnchecked, 0},
    };
    // The static vector outlives the call, so the returned reference stays valid.
    return tables;
}

} // namespace testing_support
