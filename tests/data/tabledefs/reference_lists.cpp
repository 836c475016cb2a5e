// The list of reference lists, one per table-definition source.
#include "reference_table.h"
#include "fixtures.h"
#include "data/genericodb.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/schemaengine.h"

namespace testing_support {

// Each entry pairs a source name with a function pointer, so listing the sources builds none of
// their tables; a table list comes into being when its function is first called. A new source
// needs its function declared in the header and a line here, or code that walks this list passes
// it by.
const std::vector<ReferenceList>& referenceLists()
{
    static const std::vector<ReferenceList> lists = {
        {"tabelas_alertas.cpp", tabelasAlertasTables},
        {"tabelas_atividades.cpp", tabelasAtividadesTables},
        {"tabelas_auditoria.cpp", tabelasAuditoriaTables},
        {"tabelas_balcao.cpp", tabelasBalcaoTables},
        {"tabelas_cadastros.cpp", tabelasCadastrosTables},
        {"tabelas_carne.cpp", tabelasCarneTables},
        {"tabelas_clientes.cpp", tabelasClientesTables},
        {"tabelas_combustivel.cpp", tabelasCombustivelTables},
        {"tabelas_comerciais.cpp", tabelasComerciaisTables},
        {"tabelas_contas.cpp", tabelasContasTables},
        {"tabelas_dental.cpp", tabelasDentalTables},
        {"tabelas_dentalcad.cpp", tabelasDentalcadTables},
        {"tabelas_documentos.cpp", tabelasDocumentosTables},
        {"tabelas_financas.cpp", tabelasFinancasTables},
        {"tabelas_fornecedores.cpp", tabelasFornecedoresTables},
        {"tabelas_gerais.cpp", tabelasGeraisTables},
        {"tabelas_impressao.cpp", tabelasImpressaoTables},
        {"tabelas_lembretes.cpp", tabelasLembretesTables},
        {"tabelas_lugares.cpp", tabelasLugaresTables},
        {"tabelas_mensageiro.cpp", tabelasMensageiroTables},
        {"tabelas_notaservico.cpp", tabelasNotaservicoTables},
        {"tabelas_producao.cpp", tabelasProducaoTables},
        {"tabelas_razao.cpp", tabelasRazaoTables},
        {"tabelas_sindicato.cpp", tabelasSindicatoTables},
        {"tabelas_usuarios.cpp", tabelasUsuariosTables},
        {"tabelas_vendas.cpp", tabelasVendasTables},
        {"tabelas_vidros.cpp", tabelasVidrosTables},
        {"tabelas_locacao.cpp", tabelasLocacaoTables},
    };
    return lists;
}

QString databaseOf(const TestHub& hub, Db db)
{
    // With a base of x, Main gives x and Scratch gives xtmp.
    return hub.folder().base() + (db == Db::Scratch ? QStringLiteral("tmp") : QString());
}

QString tableOf(const TestHub& hub, const ReferenceTable& table)
{
    // Tests the first character, so an empty name selects the audit table; the pointer itself must
    // not be null.
    return *table.table ? QString::fromLatin1(table.table) : hub->auditLog().auditTableName();
}

void buildTable(TestHub& hub, const QString& registryName)
{
    // The flag follows the registry prefix, not the Db value: loc\tributo passes true and tributo
    // passes false, though both live in the main database.
    hub.dataModule()->runBuilder(registryName, registryName.startsWith(QLatin1String("loc\\"))
                                                   || registryName.startsWith(QLatin1String("tmp\\")));
}

void buildTables(TestHub& hub, const std::vector<ReferenceTable>& tables)
{
    for (const ReferenceTable& t : tables)
        buildTable(hub, QString::fromLatin1(t.registry));
}

void rebuildTables(TestHub& hub, const std::vector<ReferenceTable>& tables)
{
    // All drops come before the first build because two entries can name one table, as tributo and
    // loc\tributo do. Dropping and building entry by entry would throw away what the earlier entry
    // had built.
    for (const ReferenceTable& t : tables)
        serverExec(QStringLiteral("drop table if exists `%1`.`%2`").arg(databaseOf(hub, t.db), tableOf(hub, t)));
    // Has to stand between the drops and the builds, so that the builders do not work from a cache
    // filled while the old tables existed.
    hub->schema().forgetSchemaCache();
    buildTables(hub, tables);
}

} // namespace testing_support
