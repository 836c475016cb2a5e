// The reference column lists of the tables that src/data/tabelas_carne.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Builds the reference description of two tables and hands it out as one read-only list. Each
// entry pairs a key with a database, a bare table name, a column count, the columns as one string
// of name and type items, and an index value. The list is made on the first call, and later calls
// get the same object.
const std::vector<ReferenceTable>& tabelasCarneTables()
{
    // The count has to agree with the column string. For configcarne it is 4 single columns plus 7
    // groups, each with 4 blocks of Left, Top and Width: 4 + 7 * 4 * 3 = 88. For impcarne it is
    // recno plus 4 sets of 7 columns: 1 + 4 * 7 = 29.
    static const std::vector<ReferenceTable> tables = {
        {"loc\\configcarne", Db::Main, "configcarne", 88,
         "Recno int; PapelAlt double(10,4); PapelLargura int; Atualizado datetime; cli1Left int; "
         "cli1Top int; cli1Width int; cli2Left int; cli2Top int; cli2Width int; cli3Left int; "
         "cli3Top int; cli3Width int; cli4Left int; cli4Top int; cli4Width int; End1Left int; "
         "End1Top int; End1Width int; End2Left int; End2Top int; End2Width int; End3Left int; "
         "End3Top int; End3Width int; End4Left int; End4Top int; End4Width int; Emi1Left int; "
         "Emi1Top int; Emi1Width int; Emi2Left int; Emi2Top int; Emi2Width int; Emi3Left int; "
         "Emi3Top int; Emi3Width int; Emi4Left int; Emi4Top int; Emi4Width int; Ven1Left int; "
         "Ven1Top int; Ven1Width int; Ven2Left int; Ven2Top int; Ven2Width int; Ven3Left int; "
         "Ven3Top int; Ven3Width int; Ven4Left int; Ven4Top int; Ven4Width int; Doc1Left int; "
         "Doc1Top int; Doc1Width int; Doc2Left int; Doc2Top int; Doc2Width int; Doc3Left int; "
         "Doc3Top int; Doc3Width int; Doc4Left int; Doc4Top int; Doc4Width int; Tot1Left int; "
         "Tot1Top int; Tot1Width int; Tot2Left int; Tot2Top int; Tot2Width int; Tot3Left int; "
         "Tot3Top int; Tot3Width int; Tot4Left int; Tot4Top int; Tot4Width int; Val1Left int; "
         "Val1Top int; Val1Width int; Val2Left int; Val2Top int; Val2Width int; Val3Left int; "
         "Val3Top int; Val3Width int; Val4Left int; Val4Top int; Val4Width int",
         "", 1},
        {"loc\\impcarne", Db::Main, "impcarne", 29,
         "recno int; Cli1 varchar(60); end1 varchar(100); emi1 date; ven1 date; doc1 varchar(40); "
         "tot1 double(16,4); val1 double(16,4); Cli2 varchar(60); end2 varchar(100); emi2 date; "
         "ven2 date; doc2 varchar(40); tot2 double(16,4); val2 double(16,4); Cli3 varchar(60); "
         "end3 varchar(100); emi3 date; ven3 date; doc3 varchar(40); tot3 double(16,4); "
         "val3 double(16,4); Cli4 varchar(60); end4 varchar(100); emi4 date; ven4 date; doc4 varchar(40); "
         "tot4 double(16,4); val4 double(16,4)",
         "", 0},
    };
    // The returned reference outlives the call because the vector is static, not an ordinary
    // local.
    return tables;
}

} // namespace testing_support
