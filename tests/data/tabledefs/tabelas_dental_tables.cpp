// The reference column lists of the tables that src/data/tabelas_dental.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Hands back one table of expected schemas: an entry pairs a table name and database with its
// column count, column text and index text. The list is built on the first call and shared by
// later ones, so callers read the same vector and cannot change it through the const reference.
// Live tables and their hst counterparts are written out separately, because their columns or
// indexes can differ.
const std::vector<ReferenceTable>& tabelasDentalTables()
{
    // The count is of real columns, with a range written once but counted in full: radiogdt has 19
    // single columns plus Dente0 .. Dente15, which is 16, giving 35. A change to a range must
    // change the count too. radioghst has radiog's 18 columns in another order and lacks the
    // numero index, so neither text can stand in for the other. In the scratch name the doubled
    // backslash is one character, tmp\radiotmp.
    static const std::vector<ReferenceTable> tables = {
        {"radiog", Db::Main, "radiog", 18,
         "Recno int; Empresa varchar(15); Numero varchar(15); NF varchar(10); Cliente varchar(60); "
         "PlanoSaude varchar(20); Data date; Denticao blob; DentistaResponsavel varchar(50); "
         "Estilo varchar(20); Tipo varchar(1); Dentista varchar(50); Observacao blob; "
         "DescontoTotal double(14,4); Total double(14,4); Conclusao datetime; Origem varchar(15); "
         "DentistaOutro varchar(50)",
         "cliente(cliente) numero(numero)", 0},
        {"radioghst", Db::Main, "radioghst", 18,
         "Recno int; Empresa varchar(15); Numero varchar(15); NF varchar(10); Cliente varchar(60); "
         "PlanoSaude varchar(20); Data date; Denticao blob; Estilo varchar(20); Tipo varchar(1); "
         "Dentista varchar(50); DentistaResponsavel varchar(50); Observacao blob; "
         "DescontoTotal double(14,4); Conclusao datetime; Total double(14,4); Origem varchar(15); "
         "DentistaOutro varchar(50)",
         "cliente(cliente)"},
        {"radiogdt", Db::Main, "radiogdt", 35,
         "Recno int; Numero varchar(15); Empresa varchar(15); Tipo varchar(1); Ocorrencia varchar(60); "
         "Dente0 .. Dente15 varchar(10); Simbolo blob; Desenho char(1); Desconto double(14,4); "
         "Acrescimo double(14,4); Total double(14,4); PlanoSaude varchar(20); Dentista varchar(50); "
         "DentistaConvidado varchar(50); QtdeUs double(14,4); Fator double(14,4); Fatura varchar(12); "
         "Inicio datetime; Fim datetime; Sequencia varchar(10)",
         "", 0},
        {"radiogdthst", Db::Main, "radiogdthst", 35,
         "Recno int; Numero varchar(15); Empresa varchar(15); Tipo varchar(1); Ocorrencia varchar(60); "
         "Dente0 .. Dente15 varchar(10); Simbolo blob; Desenho char(1); Desconto double(14,4); "
         "Acrescimo double(14,4); Total double(14,4); PlanoSaude varchar(20); Dentista varchar(50); "
         "DentistaConvidado varchar(50); QtdeUs double(14,4); Fator double(14,4); Fatura varchar(12); "
         "Inicio datetime; Fim datetime; Sequencia varchar(10)",
         ""},
        {"fotorad", Db::Main, "fotorad", 8,
         "Recno int; Empresa varchar(15); Numero varchar(15); Cliente varchar(60); Descricao varchar(60); "
         "Data date; Observacao blob; Foto longblob",
         ""},
        {"fotoradhst", Db::Main, "fotoradhst", 8,
         "Recno int; Empresa varchar(15); Numero varchar(15); Cliente varchar(60); Descricao varchar(60); "
         "Data date; Observacao blob; Foto longblob",
         ""},
        {"tmp\\radiotmp", Db::Scratch, "radiotmp", 7,
         "Recno int; Ocorrencia varchar(60); Dentes varchar(200); Simbolo blob; Desenho char(1); "
         "Descontos double(14,4); Total double(14,4)",
         "", 0},
        {"reloc", Db::Main, "reloc", 5,
         "Recno int; Dente varchar(10); Ocorrencia varchar(60); Simbolo longblob; Desenho longblob",
         "reloc(dente)", 0},
        {"reldente", Db::Main, "reldente", 2,
         "Dente varchar(10); NomeDente varchar(50)",
         "", 0},
        {"procede", Db::Main, "procede", 12,
         "Recno int; Descricao varchar(60); Simbolo blob; Valor double(14,4); PlanoSaude varchar(20); "
         "CodigoPlano varchar(20); DescricaoPlano varchar(40); IndiceRelacionado varchar(30); "
         "Grupo varchar(1); ComPer double(14,4); ComVal double(14,4); Custo double(14,4)",
         "descricao(descricao)", 3},
        {"convenious", Db::Main, "convenious", 3,
         "Recno int; PlanoSaude varchar(20); Indice double(14,4)",
         "", 1},
    };
    // The vector is static, so this reference stays valid after the call returns; a plain local
    // would be destroyed here.
    return tables;
}

} // namespace testing_support
