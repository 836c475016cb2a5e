/*
 * Builds a fixed list of tables twice on a hub of its own and prints what the audit table
 * recorded, apart from restructuring and start entries. Before the builds it expects each listed
 * name in both the builder registry and the catalog. Those name checks are the assertions made
 * here; the audit text goes to standard output for a reader to judge.
 */
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "data/tabela.h"
#include <gtest/gtest.h>
using namespace testing_support;
TEST(TabelasIZZ, AuditOfAFullBuildOfMine)
{
    TestHub hub(QStringLiteral("tizz"));
    const QStringList mine = {"transito","ittrans","PV","PVdet","envelope","contador","movihst","dethst","oshst","osdethst","produtos","matprima","matphst","processo","prochst","kitprima","kit","cotacao","validade",
    "hstconta","bordero","hstcobra","ocorreu","ocorreuhst","caixa","caixahst","caixapaf","tmp\\saldo","rateio","dolar","vendedorcom","margem","escvendedor","banco",
    "unidade","grupo","subgrupo","grusub","extra1","extra2","extra3","feriado","veiculos","bens","bensdet","dentista","migratxt","loc\\empresaftp","loc\\ajuste",
    "loc\\cfbalcao","loc\\itbalcao","loc\\formapag","tributo","loc\\tributo","configvb","mesas","termpreconta","obscoz","tmp\\pizza","tmp\\pizzaterm","pocketof","terminalof","tmp\\vidro","tmp\\serialtmp",
    "logradouro","tabocor","tipocli","pais","civil","funcao","convenio","tiposer","natureza","titulo01","titulo02","titulo03","titulo04","titulo05","titulo06","titulo07","titulo08","titulo09","titulo10","titulo11","titulo12","ponto","pontooco","visiemp",
    "venda","os","dav","tmp\\venda","vendadet","osdet","davdet","tmp\\detalhe","recpag","tmp\\boleto","estoque","prodthst","serie","seriecp","serievn","danfe"};
    const QStringList names = data::TGenericoDb::registryNames();
    for (const QString& n : mine) { EXPECT_TRUE(names.contains(n)) << qPrintable(n); EXPECT_TRUE(data::catalog().has(n)) << qPrintable(n); }
    QStringList catalogued;
    std::printf("catalog size %d\n", int(data::catalog().registryNames().size()));
    for (const QString& n : mine) hub->RebuildTable(n, n.startsWith("loc\\") || n.startsWith("tmp\\"));
    // Repeats the pass over tables that now exist, so the printed audit covers a rebuild too.
    for (const QString& n : mine) hub->RebuildTable(n, n.startsWith("loc\\") || n.startsWith("tmp\\"));
    // A detail is cut to 300 characters, which keeps long statements from filling the output.
    std::printf("%s\n", qPrintable(serverValue(QStringLiteral("select group_concat(concat(operacao, ': ', left(detalhe, 300)) separator '\\n') from `%1`.%2 where operacao not like 'Reestrutura%' and operacao <> 'Iniciando Systemas'").arg(hub.folder().base(), hub->auditTableName()))));
}
