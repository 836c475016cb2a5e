#pragma once
// A table as its reference column list gives it, and the lists of every
// table-definition source, one list per src/data/tabelas_*.cpp.
#include <QString>
#include <vector>

namespace testing_support {

// Where a table lives on a single machine: the program's database (network
// and workstation tables alike) or the scratch database.
enum class Db { Main, Scratch };

// The indexes of a table are not compared.
inline constexpr const char* kUnchecked = nullptr;

struct ReferenceTable {
    const char* registry;  // the registry name that builds it
    Db db;
    const char* table;     // empty: the audit table of the month
    int count;             // the column count the reference states; -1 when it states none
    // The reference column list: "Name type; ...", with runs written
    // "P1 .. P10 int" (zero-padded when the first number is).
    const char* columns;
    // The indexes besides the primary key, "name(col,col) name(col)" in
    // lower case sorted by name ("" for none), or kUnchecked.
    const char* indexes;
    // The rows a first build puts into an empty database, or -1 where not
    // compared.
    int rows = -1;
};

// The tables one source file defines, named after it.
struct ReferenceList {
    const char* source;
    const std::vector<ReferenceTable>& (*tables)();
};

const std::vector<ReferenceTable>& tabelasAlertasTables();
const std::vector<ReferenceTable>& tabelasAtividadesTables();
const std::vector<ReferenceTable>& tabelasAuditoriaTables();
const std::vector<ReferenceTable>& tabelasBalcaoTables();
const std::vector<ReferenceTable>& tabelasCadastrosTables();
const std::vector<ReferenceTable>& tabelasCarneTables();
const std::vector<ReferenceTable>& tabelasClientesTables();
const std::vector<ReferenceTable>& tabelasCombustivelTables();
const std::vector<ReferenceTable>& tabelasComerciaisTables();
const std::vector<ReferenceTable>& tabelasContasTables();
const std::vector<ReferenceTable>& tabelasDentalTables();
const std::vector<ReferenceTable>& tabelasDentalcadTables();
const std::vector<ReferenceTable>& tabelasDocumentosTables();
const std::vector<ReferenceTable>& tabelasFinancasTables();
const std::vector<ReferenceTable>& tabelasFornecedoresTables();
const std::vector<ReferenceTable>& tabelasGeraisTables();
const std::vector<ReferenceTable>& tabelasImpressaoTables();
const std::vector<ReferenceTable>& tabelasLembretesTables();
const std::vector<ReferenceTable>& tabelasLugaresTables();
const std::vector<ReferenceTable>& tabelasMensageiroTables();
const std::vector<ReferenceTable>& tabelasNotaservicoTables();
const std::vector<ReferenceTable>& tabelasProducaoTables();
const std::vector<ReferenceTable>& tabelasRazaoTables();
const std::vector<ReferenceTable>& tabelasSindicatoTables();
const std::vector<ReferenceTable>& tabelasUsuariosTables();
const std::vector<ReferenceTable>& tabelasVendasTables();
const std::vector<ReferenceTable>& tabelasVidrosTables();
const std::vector<ReferenceTable>& tabelasLocacaoTables();

// Every list above, in source-file order.
const std::vector<ReferenceList>& referenceLists();

class TestHub;
// The database and the table name of a reference table in a hub's folder.
QString databaseOf(const TestHub& hub, Db db);
QString tableOf(const TestHub& hub, const ReferenceTable& table);
// Builds the tables as the full build does: through the registry,
// workstation and scratch entries with a sender, the others without.
void buildTables(TestHub& hub, const std::vector<ReferenceTable>& tables);
// The tables dropped and built again: as a first build leaves them, whatever
// the tests before put in or took out.
void rebuildTables(TestHub& hub, const std::vector<ReferenceTable>& tables);
void buildTable(TestHub& hub, const QString& registryName);

} // namespace testing_support
