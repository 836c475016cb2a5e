// The reference column lists of the tables that src/data/tabelas_gerais.cpp defines.
#include "reference_table.h"

namespace testing_support {

const std::vector<ReferenceTable>& tabelasGeraisTables()
{
    static const std::vector<ReferenceTable> tables = {
        {"logradouro", Db::Main, "logradouro", 2,
         "Recno int; logradouro varchar(10)",
         ""},
        {"tabocor", Db::Main, "tabocor", 2,
         "Recno int; Ocorrencia varchar(40)",
         ""},
        {"tipocli", Db::Main, "tipocli", 2,
         "Recno int; Tipo varchar(10)",
         ""},
        {"pais", Db::Main, "pais", 2,
         "Recno int; pais varchar(50)",
         ""},
        {"civil", Db::Main, "civil", 2,
         "Recno int; Descricao varchar(25)",
         ""},
        {"funcao", Db::Main, "funcao", 2,
         "Recno int; descricao varchar(20)",
         ""},
        {"convenio", Db::Main, "convenio", 6,
         "Recno int; PlanoSaude varchar(20); Tipo varchar(20); TabelaProcedimento varchar(30); "
         "IndiceRelacionado varchar(30); RegraFaturamento varchar(20)",
         ""},
        {"tiposer", Db::Main, "tiposer", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"natureza", Db::Main, "natureza", 3,
         "Recno int; Codigo varchar(5); Descricao varchar(40)",
         "descricao(descricao)"},
        {"titulo01", Db::Main, "titulo01", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo02", Db::Main, "titulo02", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo03", Db::Main, "titulo03", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo04", Db::Main, "titulo04", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo05", Db::Main, "titulo05", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo06", Db::Main, "titulo06", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo07", Db::Main, "titulo07", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo08", Db::Main, "titulo08", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo09", Db::Main, "titulo09", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo10", Db::Main, "titulo10", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo11", Db::Main, "titulo11", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"titulo12", Db::Main, "titulo12", 2,
         "Recno int; Descricao varchar(20)",
         ""},
        {"ponto", Db::Main, "ponto", 19,
         "Recno int; usuario varchar(40); data date; Entradaturnoum time; Saidaturnoum time; "
         "Entradaturnodois time; Saidaturnodois time; EntradaPrevistaturnoum time; "
         "SaidaPrevistaturnoum time; EntradaPrevistaturnodois time; SaidaPrevistaturnodois time; "
         "CorrecaoEntradaturnoum time; CorrecaoSaidaturnoum time; CorrecaoEntradaturnodois time; "
         "CorrecaoSaidaturnodois time; motivo varchar(30); Ocorrencia varchar(100); "
         "usuarioocorrencia varchar(15); micro varchar(50)",
         "usuariodata(usuario,data)"},
        {"pontooco", Db::Main, "pontooco", 3,
         "Recno int; descricao varchar(30); objetivo blob",
         "descricao(descricao)"},
        {"visiemp", Db::Main, "visiemp", 3,
         "Recno int; Descricao varchar(15); Apelido varchar(40)",
         "apelido(apelido) descricao(descricao)"},
    };
    return tables;
}

} // namespace testing_support
