// The reference column lists of the tables that src/data/tabelas_usuarios.cpp defines.
#include "reference_table.h"

namespace testing_support {

// The list is built on the first call and kept until the program ends, so callers may hold the
// reference and must not expect a fresh copy.
const std::vector<ReferenceTable>& tabelasUsuariosTables()
{
    // The number after the table name counts the columns in the text: lg lists six and says 6, so
    // adding a column means changing both. lg leaves its table name empty; the exchange tests meet
    // month tables such as lg052006 for May 2006.
    static const std::vector<ReferenceTable> tables = {
        {"senhagr", Db::Main, "senhagr", 18,
         "Recno int; Apelido varchar(40); Empresa varchar(15); Senha varchar(200); Nome varchar(50); "
         "TipoUsuario varchar(10); Algoritimo varchar(40); EmailAssinatura varchar(100); "
         "Emailusuario varchar(100); Emailsenha varchar(100); Sexo varchar(1); "
         "descontopercentual double(10,2); HomePage longblob; setor varchar(30); FeriasInicio date; "
         "FeriasFim date; Foto longblob; Direitos longblob",
         kUnchecked, 0},
        {"usuario", Db::Main, "usuario", 9,
         "Recno int; Usuario varchar(40); Micro varchar(40); Sistema varchar(30); Data datetime; "
         "DataAtividade datetime; Bloqueio varchar(1); setor varchar(30); sexo varchar(1)",
         kUnchecked},
        {"tipoimp", Db::Main, "tipoimp", 5,
         "Recno int; Tipo varchar(30); Financeiro varchar(1); DiasEntrega int; Observacao blob",
         kUnchecked, 6},
        {"lg", Db::Main, "", 6,
         "Sistema varchar(20); Data datetime; Usuario varchar(40); Operacao varchar(30); Detalhe blob; "
         "empresa varchar(15)",
         kUnchecked},
    };
    return tables;
}

} // namespace testing_support
