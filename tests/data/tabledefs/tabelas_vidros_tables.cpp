// The reference column lists of the tables that src/data/tabelas_vidros.cpp defines.
#include "reference_table.h"

namespace testing_support {

// The same list object is returned on each call, so pointers to its entries stay valid while the
// program runs.
const std::vector<ReferenceTable>& tabelasVidrosTables()
{
    // Where vidro gives carro(carro), the other three give an empty text, not the kUnchecked that
    // the users' tables pass there.
    static const std::vector<ReferenceTable> tables = {
        {"carro", Db::Main, "carro", 2,
         "Recno int; Carro varchar(60)",
         "", 73},
        {"tipvidro", Db::Main, "tipvidro", 2,
         "Recno int; Vidro varchar(30)",
         "", 18},
        {"vidro", Db::Main, "vidro", 5,
         "Recno int; Carro varchar(60); Vidro varchar(30); Altura double(16,4); Largura double(16,4)",
         "carro(carro)", 13},
        {"tmp\\kitfilme", Db::Scratch, "kitfilme", 2,
         "Recno int; carro varchar(60)",
         "", 0},
    };
    return tables;
}

} // namespace testing_support
