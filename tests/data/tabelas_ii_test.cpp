// Tables of invoice printing, activities, accounts, production, sales work
// tables and reminders: columns in the right database, default rows,
// duplicate guards and the fix-ups of old rows.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Tells where the documentation puts a table. Only Scratch changes the database the checks look
// in: databaseOf gives the base name plus tmp for it, and the base name itself for Network and
// Workstation, so these two differ here as labels and not in what is tested.
enum class Side { Network, Workstation, Scratch };

// One table as its documentation gives it: the registry name it is built
// under, where it lives, the column count stated and the column list in the
// documentation's notation.
struct Expected {
    // Passed unchanged to RebuildTable, prefix included. buildAll derives its flag from this text
    // and not from the side: loc\tstnf is built with true, while destino and ictarefa are
    // Workstation tables without the prefix and are built with false.
    QString registryName;
    // Chooses the database through databaseOf; checkColumns then also expects the table to be
    // absent from the other one.
    Side side;
    QString table;
    // Written by hand beside the list and compared with the expanded list, so a column lost while
    // editing the text shows up as a wrong count and is not mistaken for a fault of the builder.
    // For configdp it is 3 plain columns plus 16 LTW elements of 3 columns, which makes 51.
    int count;
    // Items parted by semicolons, in table order, in the notations partColumns expands; the
    // backticks are dropped there. The order counts, since the result is compared as a list.
    QString columns;
};

// Expands the notations of the documentation that the plain column reader
// does not take: layout elements ("Cli LTW" for CliLeft, CliTop, CliWidth;
// LT, LW and L), runs with the number inside the name ("Obs1Cab ..
// Obs6Cab varchar(150)"), and lists sharing one type ("A, B, C int" or
// "A, B, each double(16,4), in this order").
QStringList partColumns(const QString& text)
{
    // Takes a name followed by one of the four letter groups and nothing else. An ordinary item
    // such as Placa varchar(15) fails here because its second word is a type.
    static const QRegularExpression element(QStringLiteral(R"(^(\w+)\s+(LTW|LT|LW|L)$)"));
    // Splits both ends of a run into prefix, number and suffix, with the type last. Obs1Cab ..
    // Obs6Cab varchar(150) gives Obs, 1 and Cab, then Obs, 6 and Cab, then varchar(150). The loop
    // below takes prefix and suffix from the first end and just the number from the second, so
    // both ends must be spelled alike.
    static const QRegularExpression run(QStringLiteral(R"(^([A-Za-z]+?)(\d+)([A-Za-z]*)\s*\.\.\s*([A-Za-z]+?)(\d+)([A-Za-z]*)\s+(.+)$)"));
    // Needs at least one comma after a name, so a single column with a type such as double(16,4)
    // does not match and passes on to the last branch. The comma after the last name, the word
    // each and the closing phrase are optional: BicLeft, BIcTop, BIcWidth int matches as well as
    // the long form.
    static const QRegularExpression list(QStringLiteral(R"(^((?:\w+,\s*)+?\w+),?\s+(?:each\s+)?(\w+(?:\([\d,]+\))?)(?:,\s*in this order)?$)"));
    QStringList items;
    // Semicolons part the items because commas occur inside types and inside lists.
    for (QString item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        item = item.remove(QLatin1Char('`')).trimmed();
        if (const auto m = element.match(item); m.hasMatch()) {
            // The letters are taken in the order written, which becomes the column order: Cod LW
            // gives CodLeft int and CodWidth int, and QtdSer1 L gives QtdSer1Left int alone.
            for (const QChar c : m.captured(2))
                items << m.captured(1)
                        + (c == QLatin1Char('L') ? QStringLiteral("Left") : c == QLatin1Char('T') ? QStringLiteral("Top") : QStringLiteral("Width"))
                        + QStringLiteral(" int");
        } else if (const auto r = run.match(item); r.hasMatch()) {
            // Both ends are included: CustoSecundario1 .. CustoSecundario4 varchar(35) gives four
            // columns. The number is written back without leading zeros, and a run whose first
            // number is above its last would add nothing.
            for (int n = r.captured(2).toInt(); n <= r.captured(5).toInt(); ++n)
                items << r.captured(1) + QString::number(n) + r.captured(3) + QLatin1Char(' ') + r.captured(7);
        } else if (const auto l = list.match(item); l.hasMatch()) {
            // Splitting at the commas leaves a blank before the later names, hence the trimming;
            // each name then gets the shared type from the second group.
            for (const QString& name : l.captured(1).split(QLatin1Char(',')))
                items << name.trimmed() + QLatin1Char(' ') + l.captured(2);
        } else {
            // A plain column goes through as it is, and so does text that none of the patterns
            // know. A misspelt notation is therefore not reported here but left for the
            // comparisons in checkColumns to reveal.
            items << item;
        }
    }
    // The expanded items become one text again because documentedColumns takes the list in that
    // form. Its result is what checkColumns compares with serverColumns, so both must describe a
    // column in the same way.
    return documentedColumns(items.join(QStringLiteral("; ")));
}

// A block of columns repeated for n = from .. to ("%1" the number, "%2" a
// letter counted from `firstLetter`).
QString block(int from, int to, const QString& columns, char firstLetter = 'A')
{
    // With from 1 and to 6, n = 3 gives the number 3 and the letter C, from A + 3 - 1, so
    // Fantasia%2 becomes FantasiaC. The letter starts at firstLetter whatever from is, and an
    // empty range gives an empty text.
    QStringList out;
    // Plain replacement leaves a template without %2, such as the one for movitot, untouched by
    // the second step; QString::arg would warn about a marker it cannot find.
    for (int n = from; n <= to; ++n)
        out << QString(columns).replace(QStringLiteral("%1"), QString::number(n))
                   .replace(QStringLiteral("%2"), QString(QLatin1Char(char(firstLetter + n - from))));
    // No separator stands at either end, so callers put their own before or after a block when
    // they join it to more columns.
    return out.join(QStringLiteral("; "));
}

// A fingerprint of a table's rows (count and a checksum over every column),
// to see that a second run changed nothing.
QString rowsFingerprint(const QString& database, const QString& table)
{
    // One expression per column, with the names read from the server, so the fingerprint covers
    // what the table really has and not what the documentation lists.
    QStringList values;
    // A serverColumns line starts with the column name, and the part before the first blank is
    // taken. Nulls become a tilde because concat_ws skips them: the rows (null, 'a') and ('a',
    // null) would otherwise both read a and give the same checksum.
    for (const QString& line : serverColumns(database, table))
        values << QStringLiteral("ifnull(`%1`,'~')").arg(line.section(QLatin1Char(' '), 0, 0));
    // Summing the checksums of the rows makes the result independent of the order in which the
    // server reads them. An empty table gives 0:0, since the sum over no rows is null and is
    // turned into 0.
    return serverValue(QStringLiteral("select concat(count(*), ':', ifnull(sum(crc32(concat_ws('|', %1))), 0)) from `%2`.`%3`")
                           .arg(values.join(QLatin1Char(',')), database, table.toLower()));
}

// Reads one expression from a table's rows into a single text, parted by a bar, so a test can
// compare contents and order at once. group_concat leaves out rows whose expression is null, and
// concat is null as soon as one argument is, so a row with a null field vanishes from the text;
// concat_ws drops just the null part.
QString joined(const QString& database, const QString& table, const QString& expression, const QString& order = QStringLiteral("recno"))
{
    return serverValue(QStringLiteral("select group_concat(%1 order by %2 separator '|') from `%3`.`%4`")
                           .arg(expression, order, database, table.toLower()));
}

// Whether an index of that name exists and over how many columns.
int indexColumns(const QString& database, const QString& table, const QString& index)
{
    // The statistics view has one row per column of an index, so counting rows counts columns:
    // EmpNum on producao gives 2. An index that does not exist gives 0, which answers the question
    // of existence too.
    return serverValue(QStringLiteral("select count(*) from information_schema.statistics where table_schema = %1 "
                                      "and table_name = %2 and index_name = %3")
                           .arg(db::quote(database), db::quote(table.toLower()), db::quote(index)))
        .toInt();
}

// A hub on fresh databases with every table of one group built through the
// registry, shared by the tests of a suite.
class TablesFixture : public ::testing::Test {
protected:
    static void buildAll(TestHub& hub, const std::vector<Expected>& tables)
    {
        for (const Expected& e : tables)
            hub->RebuildTable(e.registryName, e.registryName.startsWith(QLatin1String("loc\\")));
    }

    // Network and Workstation share the base database of the hub's folder. The scratch one is
    // named after it, so a base called x would have xtmp beside it.
    static QString databaseOf(TestHub& hub, Side side)
    {
        return side == Side::Scratch ? hub.folder().base() + QStringLiteral("tmp") : hub.folder().base();
    }

    // Each table: registered, in its database (and only there), with the
    // documented columns in order and as many as the documentation says.
    static void checkColumns(TestHub& hub, const std::vector<Expected>& tables, const QStringList& alsoOnNetwork = {})
    {
        const QStringList registry = data::TGenericoDb::registryNames();
        for (const Expected& e : tables) {
            // Puts the registry name into the message of a failure further down, which would
            // otherwise not say at which table of the loop it happened.
            SCOPED_TRACE(qPrintable(e.registryName));
            // A name has to be known in two places, the list of builders and the catalog. They are
            // checked apart to show which one lacks it.
            EXPECT_TRUE(registry.contains(e.registryName));
            EXPECT_TRUE(data::catalog().has(e.registryName));
            const QStringList documented = partColumns(e.columns);
            // Compares the documentation with itself. It is an expectation and not an assertion,
            // so the real columns are still compared when the count is off.
            EXPECT_EQ(documented.size(), e.count) << "the stated count differs from the list";
            const QString database = databaseOf(hub, e.side);
            // Comparing whole lists covers names, types and order together, and an extra column on
            // the server fails as well as an absent one.
            EXPECT_EQ(serverColumns(database, e.table), documented);
            // The opposite database: the base for a scratch table, the scratch one for the rest.
            const QString other = e.side == Side::Scratch ? hub.folder().base() : hub.folder().base() + QStringLiteral("tmp");
            // Tables named by the caller may exist in both databases, and for them the absence
            // check is left out. TabelasIIProducao uses this for vendadet and moviment.
            if (!alsoOnNetwork.contains(e.table)) {
                EXPECT_FALSE(tableExists(other, e.table)) << "also in " << qPrintable(other);
            }
        }
    }

    // No statement of the builders failed (creation, index, default rows).
    static void expectNoFailedStatement(TestHub& hub)
    {
        // group_concat over no rows is null, which is expected back as an empty text and so equals
        // QString(). Otherwise the difference printed by the test shows the operations with their
        // details. The query has no limit in time, so builds by earlier tests on the same hub
        // count too.
        EXPECT_EQ(serverValue(QStringLiteral("select group_concat(concat(operacao, ': ', detalhe) separator '\n') from `%1`.`%2` "
                                             "where operacao in ('Criação Sql', 'Indexa Sql', 'Executa Sql Rede', "
                                             "'Executa Sql Local')")
                                  .arg(hub.folder().base(), hub->auditTableName())),
                  QString());
    }

    // Runs every builder again and checks that no table's rows changed.
    static void expectSecondRunChangesNothing(TestHub& hub, const std::vector<Expected>& tables)
    {
        // Taken from the state the caller left, which need not be the factory state: a test may
        // add rows first to see that they survive.
        QStringList before;
        for (const Expected& e : tables)
            before << rowsFingerprint(databaseOf(hub, e.side), e.table);
        // Same list and same flags as the first build, so a difference comes from running on
        // tables that already exist and may have rows.
        buildAll(hub, tables);
        // Entry i of before belongs to table i because both loops follow the list. A table that
        // was empty must read 0:0 again, so default rows that appear late are noticed as well.
        for (size_t i = 0; i < tables.size(); ++i)
            EXPECT_EQ(rowsFingerprint(databaseOf(hub, tables[i].side), tables[i].table), before[int(i)])
                << qPrintable(tables[i].table);
    }
};

// ===================================================================== invoice and bill printing

const QString kCarrier = QStringLiteral(
    "`TransNome` varchar(50); `Frete` varchar(1); `Placa` varchar(15); `UF1` varchar(2); `TransCGC` varchar(20); "
    "`TransEnd` varchar(50); `TransMun` varchar(30); `TransInsc` varchar(20); `UF2` varchar(2); `TransQtde` varchar(10); "
    "`TransEspecie` varchar(20); `TransMarca` varchar(20); `TransNumero` varchar(20); `TransPesoBruto` varchar(20); "
    "`TransPesoLiquido` varchar(20)");

// Tables for printing invoices and bills. kCarrier is joined into dadosnf and impnf so that their
// 15 carrier columns are spelled once; it has no semicolon at its ends, so the texts around it
// bring their own. For dadosnf the 28 columns before it, those 15 and two runs of six make 55.
std::vector<Expected> printingTables()
{
    // The letters of similar elements differ within one layout: in confignf FT1 is LTW, while FT2
    // to FT6 are LT and have no width column. expectEveryPositionInsidePaper looks for the width
    // column because of this difference.
    return {
        {"loc\\tstnf", Side::Workstation, "tstnf", 17,
         "`Numero` varchar(15); `Codigo` varchar(11); `Descricao` varchar(70); `PrecoVenda` double(16,4); `CodigoFornecedor` "
         "varchar(22); `ICMS` double(16,4); `Qtde` double(16,4); `Desconto` double(16,4); `Acrescimo` double(16,4); `Total` "
         "double(16,4); `SitTrib` varchar(4); `Unidade` varchar(3); `ClassificacaoFiscal` varchar(15); `IPI` double(16,4); "
         "`VlIPI` double(16,4); `Detalhada` blob; `Empresa` varchar(15)"},
        {"loc\\dadosnf", Side::Workstation, "dadosnf", 55,
         "`Natureza` varchar(40); `NumeroNotaFiscal` int; `Entrada` char(1); `Saida` char(1); `CFOP` varchar(5); `Emissao` date; "
         "`DataES` date; `HoraES` varchar(5); `BaseIcms` double(16,4); `ValorIcms` double(16,4); `BaseIcmsSubs` double(16,4); "
         "`ValorIcmsSubs` double(16,4); `ValorProdutos` double(16,4); `ValorFrete` double(16,4); `ValorSeguro` double(16,4); "
         "`OutrasDespesas` double(16,4); `ValorIPI` double(16,4); `ValorTotal` double(16,4); `ValorINSS` double(16,4); "
         "`ValorPIS` double(16,4); `ValorCOFINS` double(16,4); `ValorCSLL` double(16,4); `ValorIrrf` double(16,4); `PerINSS` "
         "double(16,4); `PerPIS` double(16,4); `PerCOFINS` double(16,4); `PerCSLL` double(16,4); `PerIrrf` double(16,4); "
             + kCarrier + "; `Obs1` .. `Obs6` varchar(50); `Obs1Cab` .. `Obs6Cab` varchar(150)"},
        {"loc\\impnf", Side::Workstation, "impnf", 74,
         "`NumeroNota` varchar(8); `Numero` varchar(15); `Entrada` varchar(3); `Saida` varchar(3); `CFOP` varchar(5); `Natureza` "
         "varchar(40); `Cliente` varchar(60); `CPFCGC` varchar(20); `Emissao` date; `DataES` date; `HoraES` varchar(5); "
         "`Endereco` varchar(50); `Bairro` varchar(30); `CEP` varchar(12); `Municipio` varchar(30); `FoneFax` varchar(40); `UF` "
         "varchar(2); `InscricaoEstadual` varchar(20); `Fatura1` varchar(20); `VencimentoFatura1` date; `ValorFatura1` "
         "double(16,4); `Fatura2` varchar(20); `VencimentoFatura2` date; `ValorFatura2` double(16,4); `Fatura3` varchar(20); "
         "`VencimentoFatura3` date; `ValorFatura3` double(16,4); `Fatura4` varchar(20); `VencimentoFatura4` date; "
         "`ValorFatura4` double(16,4); `Fatura5` varchar(20); `VencimentoFatura5` date; `ValorFatura5` double(16,4); `Fatura6` "
         "varchar(20); `VencimentoFatura6` date; `ValorFatura6` double(16,4); `BaseIcms` double(16,4); `ValorIcms` "
         "double(16,4); `BaseIcmsSubs` double(16,4); `ValorIcmsSubs` double(16,4); `ValorProdutos` double(16,4); `ValorFrete` "
         "double(16,4); `ValorSeguro` double(16,4); `OutrasDespesas` double(16,4); `ValorIPI` double(16,4); `ValorTotal` "
         "double(16,4); "
             + kCarrier + "; `Obs1` .. `Obs6` varchar(50); `Obs1Cab` .. `Obs6Cab` varchar(150); `Empresa` varchar(15)"},
        {"loc\\impdup", Side::Workstation, "impdup", 17,
         "`NumeroNota` varchar(8); `Cliente` varchar(60); `CPFCGC` varchar(20); `Emissao` date; `Endereco` varchar(60); `Bairro` "
         "varchar(30); `CEP` varchar(12); `Municipio` varchar(30); `FoneFax` varchar(40); `UF` varchar(2); `InscricaoEstadual` "
         "varchar(20); `Extenso` varchar(200); `ValorFatura` double(16,4); `Fatura` varchar(18); `ValorDuplicata` "
         "double(16,4); `Duplicata` varchar(18); `VencimentoFatura` date"},
        {"nfimp", Side::Network, "nfimp", 1, "`Numero` varchar(30)"},
        {"transpor", Side::Network, "transpor", 8,
         "`Recno` int; `Nome` varchar(60); `Placa` varchar(15); `Endereco` varchar(50); `Municipio` varchar(30); `UF` "
         "varchar(2); `InscricaoEstadual` varchar(20); `CNPJ` varchar(20)"},
        {"loc\\configdp", Side::Workstation, "configdp", 51,
         "`PapelAlt` double(10,4); `PapelLargura` int; `Atualizado` datetime; `FTV` LTW; `FTN` LTW; `DPV` LTW; `DPN` LTW; "
         "`FTD` LTW; `Cli` LTW; `CPF` LTW; `Emt` LTW; `End` LTW; `Bai` LTW; `CEP` LTW; `Mun` LTW; `UF` LTW; `Fone` LTW; `Ins` "
         "LTW; `Ext` LTW"},
        {"loc\\confignsf", Side::Workstation, "confignsf", 146,
         "`QtdeFaturas` varchar(2); `CabecalhoTam` int; `RodapeTam` int; `PapelAlt` double(10,4); `PapelLargura` int; "
         "`Atualizado` datetime; `Obs1` varchar(100); `Obs1Cab` LTW; `Obs2` varchar(100); `Obs2Cab` LTW; `Obs3` varchar(100); "
         "`Obs3Cab` LTW; `Obs4` varchar(100); `Obs4Cab` LTW; `Obs5` varchar(100); `Obs5Cab` LTW; `Obs6` varchar(100); "
         "`Obs6Cab` LTW; `Num` LTW; `CFO` LTW; `NomeServico` varchar(50); `Nom` LTW; `Cli` LTW; `CPF` LTW; `Emt` LTW; `Ven` "
         "LTW; `End` LTW; `Bai` LTW; `CEP` LTW; `Mun` LTW; `UF` LTW; `Cod` LW; `CUN` LW; `CQT` LW; `CDE` LW; `CUT` LW; `CVT` "
         "LW; `Iss` LTW; `Ali` LTW; `Jur` LTW; `IrrfNome` LTW; `Irrf` LTW; `VLS` LTW; `Desc` LTW; `VLT` LTW; `FTN` LTW; `DPV` "
         "LTW; `DPN` LTW; `FTD` LTW; `CliFat` LTW; `CPFFat` LTW; `EndFat` LTW; `BaiFat` LTW; `CEPFat` LTW; `MunFat` LTW; "
         "`UFFat` LTW; `InsFat` LTW; `ExtFat` LTW; `NumRod` LTW; `JurosAtraso` double(16,4)"},
        {"loc\\confignf", Side::Workstation, "confignf", 255,
         "`FonteLetra` varchar(20); `CabecalhoTam` int; `RodapeTam` int; `PapelAlt` double(10,4); `PapelLargura` int; "
         "`FonteSize` int; `ServicoTam` int; `Obs1Cab` LTW; `Obs2Cab` LT; `Obs3Cab` LT; `Obs4Cab` LT; `Obs5Cab` LT; `Obs6Cab` "
         "LT; `Ent` LTW; `Sai` LTW; `Num` LTW; `Nat` LTW; `CFO` LTW; `Cli` LTW; `CPF` LTW; `Emt` LTW; `DtSE` LTW; `HrSE` LTW; "
         "`End` LTW; `Bai` LTW; `CEP` LTW; `Mun` LTW; `Fax` LTW; `UF` LTW; `Ins` LTW; `FT1` LTW; `VF1` LTW; `PF1` LTW; `FT2` LT; "
         "`VF2` LT; `PF2` LT; `FT3` LT; `VF3` LT; `PF3` LT; `FT4` LT; `VF4` LT; `PF4` LT; `FT5` LT; `VF5` LT; `PF5` LT; `FT6` "
         "LT; `VF6` LT; `PF6` LT; `Atualizado` datetime; `QtdeFaturas` varchar(1); `CCD` LW; `CDE` LW; `CST` LW; `CUN` LW; "
         "`CQT` LW; `CUT` LW; `CF` LW; `CVT` LW; `CIC` LW; `IPIP` LW; `IPIV` LW; `BicLeft`, `BIcTop`, `BIcWidth` int; `Icm` "
         "LTW; `BIS` LTW; `VIS` LTW; `VLP` LTW; `VLF` LTW; `VLS` LTW; `OUT` LTW; `IPI` LTW; `VLT` LTW; `TNM` LTW; `TEN` LTW; "
         "`TMN` LTW; `TEM` LTW; `TPL` LTW; `TUA` LTW; `TUB` LTW; `TCG` LTW; `TIN` LTW; `TQT` LTW; `TES` LTW; `TMA` LTW; `TNU` "
         "LTW; `TPB` LTW; `TPS` LTW; `NNB` LTW; `Ob1` LTW; `Ob2` LT; `Ob3` LT; `Ob4` LT; `Ob5` LT; `Ob6` LT; `RodEmi` LT; "
         "`ImprimeServico` char(1); `ImprimeDocumentoNFiscal` char(1); `ImprimeObservacaoSuperior` char(1); `CodSer1` LTW; "
         "`DescSer1` LW; `ValSer1` LW; `TotSer1` LW; `QtdSer1` L; `UndSer1` L; `CodSer2Top` int; `CodSer3Top` int; "
         "`CodSer4Top` int; `BaseIss` LTW; `AliqIss` LT; `Iss` LTW; `TotalServico` LTW"},
    };
}

// Builds the printing tables once and lets the tests of the suite share them, rows included. What
// one test leaves behind, such as the changed ftvleft in configdp or the numbers in nfimp, is
// there for the next, so a new test should not count on factory rows that another one alters.
class TabelasIIFormularios : public TablesFixture {
protected:
    // googletest calls this once before the first test of the suite. Building in SetUp instead
    // would repeat the whole list for each test and start each one without the rows of the others.
    static void SetUpTestSuite()
    {
        hub = std::make_unique<TestHub>(QStringLiteral("t2imp"));
        buildAll(*hub, printingTables());
    }
    // Destroys the hub when the suite ends and does not leave it to the teardown of static objects
    // at program exit.
    static void TearDownTestSuite() { hub.reset(); }
    // Static because SetUpTestSuite has no test object to store it in; inline lets it be defined
    // inside the class. The fixtures declare one each, so suites do not share a hub through
    // TablesFixture.
    static inline std::unique_ptr<TestHub> hub;

    QString base() const { return hub->folder().base(); }

    // The table's one row has these values ("<null>" for an empty column).
    void expectRow(const QString& table, const QList<QPair<QString, QString>>& values)
    {
        // Collects one condition per pair and lets the server do the comparing, with values passed
        // as quoted text for numeric columns too. The pairs need not cover the table; columns left
        // out are not checked.
        QStringList where;
        // Null needs its own form, because field = null is not true for any row.
        for (const auto& [field, value] : values)
            where << (value == QLatin1String("<null>") ? field + QStringLiteral(" is null") : field + QStringLiteral(" = ") + db::quote(value));
        // The count without a condition comes first: it tells a doubled or absent default row
        // apart from a row with a wrong value. A failure of the second count prints the whole
        // condition and not the single pair that differs.
        EXPECT_EQ(rowCount(base(), table), 1) << qPrintable(table);
        EXPECT_EQ(rowCount(base(), table, QStringLiteral("where ") + where.join(QStringLiteral(" and "))), 1)
            << qPrintable(table) << ": " << qPrintable(where.join(QStringLiteral(" and ")));
    }

    // Every position of a layout except the named elements is filled and
    // lies inside the paper.
    void expectEveryPositionInsidePaper(const QString& table, const QStringList& unplaced)
    {
        // Three sets of conditions: empty has to hold for the unplaced elements, filled for the
        // others, and outside lists the ways in which a placed element can leave the paper. The
        // first two are joined with and, the last with or.
        QStringList empty, filled, outside;
        // Reading the columns from the server brings in the elements a test does not mention, so a
        // new position in a layout is checked without a change here.
        for (const QString& line : serverColumns(base(), table)) {
            const QString column = line.section(QLatin1Char(' '), 0, 0);
            // Splits clileft into cli and left. The first group is lazy and the ending anchored,
            // so obs1cableft gives obs1cab and left. Columns such as papellargura or cabecalhotam
            // have none of the three endings and are passed over.
            static const QRegularExpression position(QStringLiteral("^(\\w+?)(left|top|width)$"));
            const auto m = position.match(column);
            if (!m.hasMatch())
                continue;
            // The element is compared without its ending and in lower case, so irrfnome in the
            // list stands for its left, top and width together.
            const bool isUnplaced = unplaced.contains(m.captured(1));
            (isUnplaced ? empty : filled) << column + (isUnplaced ? QStringLiteral(" is null") : QStringLiteral(" is not null"));
            // Left and width are judged as a pair, on the left column; a width gets no range
            // condition of its own.
            if (!isUnplaced && m.captured(2) == QLatin1String("left")) {
                const QString width = m.captured(1) + QStringLiteral("width");
                // Elements given as LT have no width column, and naming one would make the query
                // fail, so for them just the left edge has to be inside. With a width the right
                // edge may touch the border but not cross it: in confignsf clileft 88 + cliwidth
                // 490 is 578, within 793.
                if (serverColumns(base(), table).contains(width + QStringLiteral(" int(11)")))
                    outside << QStringLiteral("%1 + %2 > papellargura").arg(column, width);
                else
                    outside << column + QStringLiteral(" >= papellargura");
            }
            // A top position must be less than the paper height, so clitop 108 passes against
            // 1122. Elements given as LW, such as cod in confignsf, have no top column and get no
            // such condition.
            if (!isUnplaced && m.captured(2) == QLatin1String("top"))
                outside << column + QStringLiteral(" >= papelalt");
        }
        // Needed beside the range check: a null position makes its comparison neither true nor
        // false, and the count below would not notice it.
        EXPECT_EQ(rowCount(base(), table, QStringLiteral("where ") + (empty + filled).join(QStringLiteral(" and "))), 1)
            << qPrintable(table);
        // One true condition is enough to count the row, so 0 means that no condition for leaving
        // the paper holds. The paper size itself has to be filled for this to say anything, and
        // both uses check it with expectRow beforehand.
        EXPECT_EQ(rowCount(base(), table, QStringLiteral("where ") + outside.join(QStringLiteral(" or "))), 0) << qPrintable(table);
    }
};

// Reads the columns first and the audit afterwards, since a failed index or default row would not
// show in a list of columns.
TEST_F(TabelasIIFormularios, EveryTableHasItsColumnsInItsDatabase)
{
    checkColumns(*hub, printingTables());
    expectNoFailedStatement(*hub);
}

// Goes from the factory values to a repeated run and then to a changed value. The change comes
// last because the earlier checks need the layouts as built; configdp keeps it for the rest of the
// suite.
TEST_F(TabelasIIFormularios, FactoryLayoutsAndTheEmptyInvoiceRowGoInOnce)
{
    // The positions of the 16 elements are given in full. The inside-paper check is not used for
    // this layout: its paper is 213 by 153 while ftvleft alone is 361, so positions and paper size
    // cannot be set against each other as in the other two layouts.
    expectRow(QStringLiteral("configdp"),
              {{"papelalt", "153"}, {"papellargura", "213"}, {"atualizado", "<null>"},
               {"ftvleft", "361"}, {"ftvtop", "171"}, {"ftvwidth", "110"}, {"ftnleft", "707"}, {"ftntop", "45"}, {"ftnwidth", "63"},
               {"dpvleft", "194"}, {"dpvtop", "171"}, {"dpvwidth", "80"}, {"dpnleft", "35"}, {"dpntop", "171"}, {"dpnwidth", "100"},
               {"ftdleft", "665"}, {"ftdtop", "171"}, {"ftdwidth", "80"}, {"clileft", "129"}, {"clitop", "258"}, {"cliwidth", "490"},
               {"cpfleft", "84"}, {"cpftop", "308"}, {"cpfwidth", "150"}, {"emtleft", "496"}, {"emttop", "103"}, {"emtwidth", "56"},
               {"endleft", "84"}, {"endtop", "274"}, {"endwidth", "250"}, {"baileft", "348"}, {"baitop", "274"}, {"baiwidth", "164"},
               {"cepleft", "463"}, {"ceptop", "291"}, {"cepwidth", "75"}, {"munleft", "84"}, {"muntop", "291"}, {"munwidth", "194"},
               {"ufleft", "637"}, {"uftop", "291"}, {"ufwidth", "20"}, {"insleft", "531"}, {"instop", "308"}, {"inswidth", "169"},
               {"extleft", "140"}, {"exttop", "373"}, {"extwidth", "560"}, {"foneleft", "624"}, {"fonetop", "274"}, {"fonewidth", "125"}});

    // The values are a selection; the position check that follows covers the rest of the layout.
    // The accented texts also show that they reach the table unchanged. qtdefaturas, jurosatraso
    // and atualizado stay null in the default row.
    expectRow(QStringLiteral("confignsf"),
              {{"papelalt", "1122"}, {"papellargura", "793"}, {"cabecalhotam", "279"}, {"rodapetam", "706"},
               {"obs1", "N/Fatura Serviço:"}, {"obs2", "A Favor de:"}, {"obs3", "Procedência:"}, {"obs4", "Destino:"},
               {"obs5", "Dados Bancários:"}, {"obs6", "Banco:"}, {"nomeservico", "Transporte"},
               {"clileft", "88"}, {"clitop", "108"}, {"cliwidth", "490"}, {"cfoleft", "449"}, {"cfotop", "14"}, {"cfowidth", "135"},
               {"codleft", "10"}, {"codwidth", "35"}, {"cunleft", "67"}, {"cunwidth", "30"}, {"cqtleft", "122"}, {"cqtwidth", "45"},
               {"cdeleft", "187"}, {"cdewidth", "345"}, {"cutleft", "560"}, {"cutwidth", "81"}, {"cvtleft", "666"}, {"cvtwidth", "80"},
               {"qtdefaturas", "<null>"}, {"jurosatraso", "<null>"}, {"atualizado", "<null>"}});
    // These two elements have no place in the default layout, so their left, top and width must be
    // null, while the positions of the others must be filled.
    expectEveryPositionInsidePaper(QStringLiteral("confignsf"), {QStringLiteral("irrfnome"), QStringLiteral("numrod")});

    // qtdefaturas is the text 6, matching the six instalments FT1 to FT6, and the three switches
    // hold the letter T or F. The lines obs1cab to obs6cab stand 15 apart, from top 5 down to top
    // 80.
    expectRow(QStringLiteral("confignf"),
              {{"papelalt", "1122"}, {"papellargura", "793"}, {"cabecalhotam", "455"}, {"rodapetam", "448"}, {"servicotam", "96"},
               {"fonteletra", "Arial"}, {"fontesize", "8"}, {"qtdefaturas", "6"}, {"imprimedocumentonfiscal", "T"},
               {"imprimeservico", "F"}, {"imprimeobservacaosuperior", "T"}, {"atualizado", "<null>"},
               {"numleft", "663"}, {"numtop", "38"}, {"numwidth", "75"}, {"clileft", "11"}, {"clitop", "245"}, {"cliwidth", "490"},
               {"ft1left", "37"}, {"ft1top", "358"}, {"ft1width", "110"}, {"ft2left", "414"}, {"ft2top", "358"},
               {"ccdleft", "18"}, {"ccdwidth", "56"}, {"cdeleft", "94"}, {"cdewidth", "263"},
               {"obs1cableft", "5"}, {"obs1cabtop", "5"}, {"obs1cabwidth", "200"}, {"obs2cableft", "5"}, {"obs2cabtop", "20"},
               {"obs3cableft", "5"}, {"obs3cabtop", "35"}, {"obs4cableft", "5"}, {"obs4cabtop", "50"}, {"obs5cableft", "5"},
               {"obs5cabtop", "65"}, {"obs6cableft", "5"}, {"obs6cabtop", "80"}});
    // An empty list, since each element of this layout has its position.
    expectEveryPositionInsidePaper(QStringLiteral("confignf"), {});
    // The instalments stand in two columns of three rows, 18 apart.
    EXPECT_EQ(joined(base(), QStringLiteral("confignf"),
                     QStringLiteral("concat_ws(',', ft1top, ft2top, ft3top, ft4top, ft5top, ft6top, ft3left, ft4left, ft5left, ft6left)"),
                     QStringLiteral("ft1top")),
              QStringLiteral("358,358,376,376,394,394,37,414,37,414"));

    // The invoice screens' one row, with every column empty.
    QStringList all;
    // The names are gathered from the server so that the check below covers the full row without a
    // second list to maintain.
    for (const QString& line : serverColumns(base(), QStringLiteral("dadosnf")))
        all << line.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("dadosnf")), 1);
    // concat_ws skips nulls and the separator is empty, so the text is empty just when the columns
    // hold null or an empty string; a stored 0 or a date would make it longer. The count before it
    // shows that the row exists although it holds nothing.
    EXPECT_EQ(rowCount(base(), QStringLiteral("dadosnf"), QStringLiteral("where concat_ws('', %1) = ''").arg(all.join(QLatin1Char(',')))), 1);

    // A second default row in one of the layouts or in dadosnf would raise the count in its
    // fingerprint from 1 to 2.
    expectSecondRunChangesNothing(*hub, printingTables());

    // A layout the user changed is left as it is.
    ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.configdp set ftvleft = 400").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("loc\\configdp"), true);
    // The factory value is 361, so finding 400 shows that the rebuild neither restored the value
    // nor replaced the row.
    EXPECT_EQ(rowCount(base(), QStringLiteral("configdp"), QStringLiteral("where ftvleft = 400")), 1);
}

// Tries the duplicate guards with direct inserts, where the result of serverExec tells whether the
// server took the statement. The accepted rows stay in the shared tables.
TEST_F(TabelasIIFormularios, InvoiceNumbersAndCarrierNamesAreRefusedTwice)
{
    // The same text is run twice, so the refusal comes from the repetition. A different number is
    // accepted afterwards, which rules out a table that takes a single row.
    const QString nfimp = QStringLiteral("insert into `%1`.nfimp (numero) values ('000123/01')").arg(base());
    EXPECT_TRUE(serverExec(nfimp));
    EXPECT_FALSE(serverExec(nfimp));
    EXPECT_TRUE(serverExec(QStringLiteral("insert into `%1`.nfimp (numero) values ('000124/01')").arg(base())));

    // The name is fixed and the plate varies, so a refusal shows that the guard is on the name and
    // that a new plate does not get past it.
    const QString carrier = QStringLiteral("insert into `%1`.transpor (nome, placa) values ('TRANSPORTES RAPIDO', '%2')");
    EXPECT_TRUE(serverExec(carrier.arg(base(), QStringLiteral("AAA1111"))));
    EXPECT_FALSE(serverExec(carrier.arg(base(), QStringLiteral("BBB2222"))));
    EXPECT_EQ(rowCount(base(), QStringLiteral("transpor")), 1);

    // A carrier table of an older installation gets the guard; a further
    // run adds no second one.
    ASSERT_TRUE(serverExec(QStringLiteral("alter table `%1`.transpor drop index NomeUnico").arg(base())));
    (*hub)->RebuildTable(QStringLiteral("transpor"), false);
    // Refused again after the index was dropped and the table rebuilt, which shows that the
    // builder restores the guard on a table that already has a row.
    EXPECT_FALSE(serverExec(carrier.arg(base(), QStringLiteral("CCC3333"))));
    // Counts index columns over the whole table and without an index name, so a second guard under
    // another name would be noticed too.
    const auto indexRows = [&] {
        return serverValue(QStringLiteral("select count(*) from information_schema.statistics where table_schema = %1 "
                                          "and table_name = 'transpor'")
                               .arg(db::quote(base())));
    };
    // Taken after the guard is back; taken earlier, the restored index itself would count as a
    // change.
    const QString before = indexRows();
    (*hub)->RebuildTable(QStringLiteral("transpor"), false);
    EXPECT_EQ(indexRows(), before);
    // The refused inserts left no row behind, and the rebuilds kept the first carrier.
    EXPECT_EQ(rowCount(base(), QStringLiteral("transpor")), 1);
}

// ===================================================================== activities, agenda and communication

std::vector<Expected> activityTables()
{
    // Columns shared by atendcli and concluid, 31 in each. The marker stands for the type of
    // PrazoConclusao, the one difference between them: datetime in the first and date in the
    // second.
    const QString activity = QStringLiteral(
        "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Inicio` datetime; `PrevisaoConclusao` datetime; `Fim` "
        "datetime; `RetornoCliente` datetime; `Duracao` varchar(12); `Atendente` varchar(40); `Sistema` varchar(20); `Versao` "
        "varchar(15); `Cliente` varchar(60); `ResumoProblema` varchar(100); `Contato` varchar(40); `Responsavel` varchar(40); "
        "`Problema` blob; `Solucao` blob; `Prioridade` varchar(30); `PrazoConclusao` %1; `Situacao` blob; `Total` "
        "double(16,4); `DescontoTotal` double(16,4); `Objeto` varchar(40); `Assunto` varchar(100); `Privado` char(1); "
        "`Sugestao` longblob; `Setor` varchar(30); `Som` varchar(50); `Alerta` datetime; `Remarcado` int; `nf` varchar(10)");
    // andamat and andamhs hold the same twelve columns, but Som and Alerta change places. The
    // lists are compared in order, so the two must not be folded into one text.
    return {
        {"atendcli", Side::Network, "atendcli", 31, activity.arg(QStringLiteral("datetime"))},
        {"concluid", Side::Network, "concluid", 31, activity.arg(QStringLiteral("date"))},
        {"andamat", Side::Network, "andamat", 12,
         "`Recno` int; `Atendente` varchar(40); `Numero` varchar(15); `Inicio` datetime; `Lido` datetime; `Ciente` datetime; "
         "`Fim` datetime; `Prazo` datetime; `Andamento` blob; `Som` varchar(50); `Alerta` datetime; `Remarcado` int"},
        {"andamhs", Side::Network, "andamhs", 12,
         "`Recno` int; `Atendente` varchar(40); `Numero` varchar(15); `Inicio` datetime; `Lido` datetime; `Ciente` datetime; "
         "`Fim` datetime; `Prazo` datetime; `Andamento` blob; `Alerta` datetime; `Som` varchar(50); `Remarcado` int"},
        {"ata", Side::Network, "ata", 4, "`Recno` int; `Numero` varchar(7); `Data` date; `Descricao` blob"},
        {"setor", Side::Network, "setor", 3, "`Recno` int; `descricao` varchar(30); `funcoes` longblob"},
        {"agenda", Side::Network, "agenda", 19,
         "`Recno` int; `Vendedor` varchar(40); `Fantasia` varchar(60); `DataInicio` datetime; `DataFim` datetime; `VendaGerada` "
         "varchar(15); `Tipo` varchar(20); `Contato` varchar(20); `Observacao` blob; `Conclusao` blob; `Valor` double(16,4); "
         "`Situacao` varchar(30); `Extra1` varchar(20); `Extra2` varchar(20); `QuemMarcou` varchar(20); `DataHoraMarcou` "
         "datetime; `QuemConfirmou` varchar(20); `DataHoraConfirmado` datetime; `local` varchar(20)"},
        {"correio", Side::Network, "correio", 10,
         "`Recno` int; `Usuario` varchar(40); `DataHoraCriacao` datetime; `Fantasia` varchar(60); `objeto` varchar(80); `meio` "
         "varchar(40); `Documento` varchar(20); `DataHoraEnvio` datetime; `DataHoraConfirmacao` datetime; `QuemConfirmou` "
         "varchar(40)"},
        {"email", Side::Network, "email", 9,
         "`Recno` int; `Numero` varchar(15); `DataHora` datetime; `Usuario` varchar(40); `Destino` varchar(100); `Assinatura` "
         "varchar(100); `Copia` varchar(100); `Assunto` varchar(100); `Corpo` longblob"},
        {"amigos", Side::Network, "amigos", 12,
         "`Recno` int; `Nome` varchar(40); `Email` varchar(60); `Endereco` varchar(60); `Bairro` varchar(30); `CEP` varchar(12); "
         "`FoneResidencial` varchar(40); `FoneComercial` varchar(40); `Cidade` varchar(30); `Uf` varchar(2); `Fax` varchar(20); "
         "`Nascimento` date"},
        {"dicas", Side::Network, "dicas", 9,
         "`Recno` int; `Contexto` varchar(60); `Modulo` varchar(20); `Data` date; `Topico` varchar(60); `Master` varchar(60); "
         "`Descricao` blob; `VejaTambem` blob; `curso` varchar(30)"},
        {"tmp\\velocidade", Side::Scratch, "velocidade", 13,
         "`Recno` int; `Apelido` varchar(40); `Posicao` int(0); `Pendente` int(0); `Concluido` int(0); `naociente` int(0); "
         "`Criacao` int(0); `Pontuacao` int(0); `ConcluidoPer` double(16,4); `PendentePer` double(16,4); `naocientePer` "
         "double(16,4); `MediaGeral` double(16,4); `MediaCriacao` double(16,4)"},
        {"tmp\\diasemana", Side::Scratch, "diasemana", 3, "`Recno` int; `Data` date; `DiaSemana` varchar(20)"},
        {"tmp\\agendasemana", Side::Scratch, "agendasemana", 5,
         "`Recno` int; `Data` date; `Hora` time; `Confirmado` varchar(1); `Livre` blob"},
    };
}

// Follows the pattern of TabelasIIFormularios with a hub of its own, so rows changed here do not
// reach the printing tables. The second test ends with setor reduced to one row, which a test
// placed after it has to allow for.
class TabelasIIAtividades : public TablesFixture {
protected:
    static void SetUpTestSuite()
    {
        hub = std::make_unique<TestHub>(QStringLiteral("t2atv"));
        buildAll(*hub, activityTables());
    }
    static void TearDownTestSuite() { hub.reset(); }
    static inline std::unique_ptr<TestHub> hub;
};

TEST_F(TabelasIIAtividades, EveryTableHasItsColumnsInItsDatabase)
{
    checkColumns(*hub, activityTables());
    expectNoFailedStatement(*hub);
    const QString base = hub->folder().base();
    // A 1 means that the index exists and covers one column; an absent index would give 0 and
    // fail.
    EXPECT_EQ(indexColumns(base, QStringLiteral("atendcli"), QStringLiteral("Numero")), 1);
    EXPECT_EQ(indexColumns(base, QStringLiteral("correio"), QStringLiteral("Fantasia")), 1);
    EXPECT_EQ(indexColumns(base, QStringLiteral("amigos"), QStringLiteral("nome")), 1);
}

// Shows that default rows depend on the table being empty and not on whether a certain row is
// absent.
TEST_F(TabelasIIAtividades, TheThreeSectorsGoIntoAnEmptyTableOnly)
{
    const QString base = hub->folder().base();
    // The default order is recno, so the text also fixes the order in which the three rows were
    // numbered.
    EXPECT_EQ(joined(base, QStringLiteral("setor"), QStringLiteral("descricao")),
              QStringLiteral("Financeiro|Administração|Diretoria"));
    // Run while the three sectors are in place, since a second set of them would change both the
    // count and the checksum of setor.
    expectSecondRunChangesNothing(*hub, activityTables());

    // Two of the three go and one stays, so the table is not empty and the rebuild has to add
    // nothing.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.setor where descricao <> 'Diretoria'").arg(base)));
    (*hub)->RebuildTable(QStringLiteral("setor"), false);
    EXPECT_EQ(joined(base, QStringLiteral("setor"), QStringLiteral("descricao")), QStringLiteral("Diretoria"));
}

// ===================================================================== accounts, cost centres and finance work tables

std::vector<Expected> accountTables()
{
    // The double columns of conta have two decimals, unlike the four of the work tables below. The
    // test of the default rows relies on it when it expects the limit of the cash account to read
    // 0.00.
    return {
        {"conta", Side::Network, "conta", 34,
         "`Recno` int; `ClienteConta` varchar(20); `NomeBanco` varchar(25); `NumeroConta` varchar(20); `Agencia` varchar(20); "
         "`Limite` double(16,2); `Tipo` varchar(20); `TipoConta` varchar(2); `PodeRealizar` varchar(1); `NomeCedente` "
         "varchar(60); `CodigoCedente` varchar(30); `DigitoCodigoCedente` varchar(3); `NossoNumero` varchar(30); "
         "`NossoNumeroProtesto` varchar(30); `Carteira` varchar(30); `CarteiraProtesto` varchar(30); `CarteiraProtestoCodigo` "
         "varchar(1); `JurosMora` double(16,2); `multa` double(16,2); `especie` varchar(2); `Convenio` varchar(30); "
         "`ConvenioProtesto` varchar(30); `TipoInscricao` varchar(1); `NumeroLote` int(0); `aceite` varchar(1); `Cip` "
         "varchar(4); `diasprotesto` varchar(2); `CpfCnpj` varchar(20); `SacadorAvalista` varchar(60); `EmpresaAvalista` "
         "varchar(60); `DirecionamentoCobranca` varchar(1); `ModalidadeCobrancaoutros` varchar(3); "
         "`ModalidadeCobrancaCedente` varchar(3); `Empresa` varchar(15)"},
        {"ccustop", Side::Network, "ccustop", 5,
         "`Recno` int; `descricao` varchar(30); `Tipox` varchar(1); `Master` varchar(15); `Codigo` varchar(15)"},
        {"ccustos", Side::Network, "ccustos", 4, "`Recno` int; `descricao` varchar(30); `Tipox` varchar(1); `Codigo` varchar(15)"},
        {"prisec", Side::Network, "prisec", 3, "`Recno` int; `Principal` varchar(30); `Secundario` varchar(30)"},
        {"taboco", Side::Network, "taboco", 2, "`Recno` int; `Ocorrencia` varchar(40)"},
        {"tmp\\recpagtp", Side::Scratch, "recpagtp", 26,
         "`Recno` int; `Empresa` varchar(15); `Tipo` varchar(1); `CustoSecundario` varchar(30); `CustoPrincipal` varchar(30); "
         "`Historico` blob; `FormaPagamento` varchar(30); `Documento` varchar(20); `DataDocumento` date; `Cliente` varchar(60); "
         "`DaTaVencimento` date; `ValorPrevisto` double(14,4); `DataPagamento` date; `ValorReal` double(14,4); `ClienteConta` "
         "varchar(20); `NumeroDocumento` varchar(30); `TipoLancamento` varchar(15); `Conciliado` varchar(3); `Telefone` "
         "varchar(40); `Endereco` varchar(250); `Ate7` double(14,4); `De8a15` double(14,4); `De16a30` double(14,4); "
         "`Maisde30` double(14,4); `AVencer` double(14,4); `nf` varchar(10)"},
        {"tmp\\pagartmp", Side::Scratch, "pagartmp", 17,
         "`Recno` int; `Cliente` varchar(60); `DaTaVencimento` date; `ValorPrevisto` double(16,4); `DataPagamento` date; "
         "`ValorReal` double(16,4); `FormaPagamento` varchar(30); `Documento` varchar(20); `ClienteConta` varchar(20); "
         "`NumeroDocumento` varchar(30); `Historico` blob; `Conciliado` varchar(3); `CustoSecundario` varchar(30); "
         "`CustoPrincipal` varchar(30); `TipoLancamento` varchar(15); `taxacartao` double(16,4); `nf` varchar(10)"},
        {"tmp\\parcela", Side::Scratch, "parcela", 7,
         "`Recno` int; `Documento` varchar(20); `Vencimento` date; `Valor` double(16,4); `ValorSemEncargos` double(16,4); "
         "`Cheque` varchar(10); `Banco` varchar(20)"},
        {"tmp\\arqdistr", Side::Scratch, "arqdistr", 18,
         "`Recno` int; `Empresa` varchar(15); `Tipo` varchar(1); `CustoSecundario` varchar(40); `CustoPrincipal` varchar(40); "
         "`Historico` blob; `FormaPagamento` varchar(30); `Documento` varchar(20); `DataDocumento` date; `Cliente` varchar(60); "
         "`DaTaVencimento` date; `ValorPrevisto` double(14,4); `DataPagamento` date; `ValorReal` double(14,4); `ClienteConta` "
         "varchar(20); `NumeroDocumento` varchar(30); `TipoLancamento` varchar(15); `Conciliado` varchar(3)"},
        {"tmp\\extrat", Side::Scratch, "extrat", 11,
         "`Recno` int; `Data` date; `CustoPrincipal` varchar(30); `CustoSecundario` varchar(30); `Historico` varchar(70); "
         "`NumeroDocumento` varchar(30); `Entrada` double(16,4); `Saida` double(16,4); `Valor` double(16,4); `Conciliado` "
         "varchar(3); `Saldo` double(16,4)"},
        {"tmp\\marca", Side::Scratch, "marca", 1, "`Marca` varchar(200)"},
        {"tmp\\imptab", Side::Scratch, "imptab", 5, "`Recno` int; `CustoSecundario1` .. `CustoSecundario4` varchar(35)"},
        {"tmp\\recetmp", Side::Scratch, "recetmp", 38,
         "`Recno` int; `Tipo` varchar(1); `CustoSecundario` varchar(30); `CustoPrincipal` varchar(30); `PrincipalSecundario` "
         "varchar(60); `Historico` blob; `FormaPagamento` varchar(30); `Documento` varchar(20); `DataDocumento` date; `Cliente` "
         "varchar(60); `DaTaVencimento` date; `ValorPrevisto` double(16,4); `DataPagamento` date; `ValorReal` double(16,4); "
         "`ClienteConta` varchar(20); `NumeroDocumento` varchar(30); `TipoLancamento` varchar(15); `AnoMes` varchar(7); `Data` "
         "date; `EntradaPrevista` double(16,4); `EntradaRealizada` double(16,4); `SaidaPrevista` double(16,4); "
         "`SaidaRealizada` double(16,4); `SaldoPrevisto` double(16,4); `SaldoData` double(16,4); `SaldoAcumulado` "
         "double(16,4); `MesAno` varchar(7); `Conciliado` varchar(3); `DiasAtraso` int; `Multa` double(16,4); `Empresa` "
         "varchar(15); `Ate7` double(16,4); `De8a15` double(16,4); `De16a30` double(16,4); `Maisde30` double(16,4); `AVencer` "
         "double(16,4); `nf` varchar(10); `Codigo` varchar(10)"},
        {"tmp\\custos", Side::Scratch, "custos", 16,
         "`Recno` int; `CustoPrincipal` varchar(30); `CustoSecundario` varchar(30); `PrincipalSecundario` varchar(60); `AnoMes` "
         "varchar(7); `MesAno` varchar(7); `ValorPrevisto` double(16,4); `ValorReal` double(16,4); `Conciliado` varchar(3); "
         "`Data` date; `Pagar` double(16,4); `Pago` double(16,4); `Receber` double(16,4); `Recebido` double(16,4); `Acumulado` "
         "double(16,4); `Multa` double(16,4)"},
        {"tmp\\totpri", Side::Scratch, "totpri", 5,
         "`Recno` int; `CustoPrincipal` varchar(30); `ValorPrevisto` double(16,4); `ValorReal` double(16,4); `Master` "
         "varchar(10)"},
        {"tmp\\master", Side::Scratch, "master", 4,
         "`Recno` int; `Master` varchar(10); `ValorPrevisto` double(16,4); `ValorReal` double(16,4)"},
        {"tmp\\preexec", Side::Scratch, "preexec", 4, "`Recno` int; `Custo` varchar(30); `Data` date; `Valor` double(16,4)"},
        {"tmp\\totexec", Side::Scratch, "totexec", 5,
         "`Recno` int; `Custo` varchar(30); `ValorReal` double(16,4); `Valor` double(16,4); `Posicao` int"},
        {"tmp\\extrate", Side::Scratch, "extrate", 11,
         "`recno` int; `MesAno` varchar(7); `Entrada` double(16,4); `Saida` double(16,4); `Mes` double(16,4); `CustoPrincipal` "
         "varchar(30); `CustoSecundario` varchar(90); `Saldo` double(16,4); `MediaEntrada` double(16,4); `MediaSaida` "
         "double(16,4); `Registro` varchar(10)"},
        {"tmp\\grafico", Side::Scratch, "grafico", 20,
         "`recno` int; `MesAno` varchar(7); `Empresa` varchar(15); `Entrada` double(16,4); `Saida` double(16,4); `Month` "
         "double(16,4); `Data` date; `CustoPrincipal` varchar(30); `Indicacao` varchar(60); `CustoSecundario` varchar(30); "
         "`Percentual` double(16,4); `Percentual1` double(16,4); `Exclui` double(16,4); `Saldo` double(16,4); `MediaEntrada` "
         "double(16,4); `MediaSaida` double(16,4); `ReceitaBruta` double(16,4); `Despesas` double(16,4); `Comissoes` "
         "double(16,4); `ReceitaLiquida` double(16,4)"},
        {"tmp\\fluxo", Side::Scratch, "fluxo", 9,
         "`Recno` int; `Documento` varchar(20); `FormaPagamento` varchar(30); `DataVencimento` date; `DataPagamento` date; "
         "`Historico` varchar(90); `Entrada` double(16,4); `Saida` double(16,4); `PreDatado` double(16,4)"},
        {"tmp\\fpagar", Side::Scratch, "fpagar", 9,
         "`Recno` int; `FormaPagamento` varchar(30); `Entrada` double(16,4); `Saida` double(16,4); `Codigo` varchar(11); "
         "`Descricao` varchar(80); `PrecoVenda` double(16,4); `Qtde` double(16,4); `Unidade` varchar(3)"},
    };
}

// The tests share conta, ccustop, ccustos, prisec and taboco with their default rows. The last
// test ends with ccustop reduced to one row, so a test placed after it must not expect the six
// main centres.
class TabelasIIContas : public TablesFixture {
protected:
    static void SetUpTestSuite()
    {
        hub = std::make_unique<TestHub>(QStringLiteral("t2cta"));
        buildAll(*hub, accountTables());
    }
    static void TearDownTestSuite() { hub.reset(); }
    static inline std::unique_ptr<TestHub> hub;
};

TEST_F(TabelasIIContas, EveryTableHasItsColumnsInItsDatabase)
{
    checkColumns(*hub, accountTables());
    expectNoFailedStatement(*hub);
    // Two-field indexes are made over both fields.
    const QString scratch = hub->folder().base() + QStringLiteral("tmp");
    // A 1 would mean that just one field was indexed, a 0 that the index was not made at all.
    EXPECT_EQ(indexColumns(scratch, QStringLiteral("recetmp"), QStringLiteral("DataCliente")), 2);
    EXPECT_EQ(indexColumns(scratch, QStringLiteral("recetmp"), QStringLiteral("ClienteData")), 2);
    EXPECT_EQ(indexColumns(scratch, QStringLiteral("custos"), QStringLiteral("CustoPrincipal")), 2);
    EXPECT_EQ(indexColumns(scratch, QStringLiteral("recpagtp"), QStringLiteral("CliData")), 2);
    // taboco is a network table, so its index is looked for in the base database and not in the
    // scratch one.
    EXPECT_EQ(indexColumns(hub->folder().base(), QStringLiteral("taboco"), QStringLiteral("Ocorrencia")), 1);
}

// Compares the default rows with their exact texts, then rebuilds the untouched tables, then thins
// two of them out. The deletions have to come last, as the earlier comparisons expect full tables.
TEST_F(TabelasIIContas, CashAccountCostCentresAndOccurrencesGoInOnce)
{
    const QString base = hub->folder().base();
    // limite is double(16,2), so the zero reads 0.00. concat_ws would drop a null field and leave
    // fewer than three parts, so the comparison also proves that the three fields are filled.
    EXPECT_EQ(joined(base, QStringLiteral("conta"), QStringLiteral("concat_ws(',', clienteconta, tipo, limite)")),
              QStringLiteral("CAIXA,C,0.00"));
    // Six main centres in recno order with their tipox, four with D and two with R.
    EXPECT_EQ(joined(base, QStringLiteral("ccustop"), QStringLiteral("concat(descricao, ':', tipox)")),
              QStringLiteral("ADMINISTRATIVO:D|PESSOAL:D|DESPESAS:D|COMPRAS:D|COMERCIAL:R|VENDAS:R"));
    // Eleven secondary centres; the last is the one with A, the others have D or R. A null tipox
    // would make concat null and the row would disappear from the text, which fails the
    // comparison.
    EXPECT_EQ(joined(base, QStringLiteral("ccustos"), QStringLiteral("concat(descricao, ':', tipox)")),
              QStringLiteral("ALUGUEL:D|COMPRA:D|FRETE:D|TELEFONE:D|ELETRICIDADE:D|FGTS:D|INSS:D|FERIAS:D|SALARIO:D|"
                             "VENDA DE PRODUTOS:R|SERVICOS PRESTADOS:A"));
    // Nine pairs for eleven secondary centres: COMPRA and FRETE belong to no main centre in the
    // default rows, and DESPESAS and COMPRAS have no secondary one.
    EXPECT_EQ(joined(base, QStringLiteral("prisec"), QStringLiteral("concat(principal, '>', secundario)")),
              QStringLiteral("ADMINISTRATIVO>ALUGUEL|ADMINISTRATIVO>TELEFONE|ADMINISTRATIVO>ELETRICIDADE|PESSOAL>FGTS|PESSOAL>INSS|"
                             "PESSOAL>FERIAS|PESSOAL>SALARIO|VENDAS>VENDA DE PRODUTOS|COMERCIAL>SERVICOS PRESTADOS"));
    // Counted on the server first, independently of the joined text below, whose length the server
    // limits.
    EXPECT_EQ(rowCount(base, QStringLiteral("taboco")), 26);
    // Splits at the bar that joined puts between rows, which works as long as no occurrence
    // contains a bar itself. group_concat cuts its result at group_concat_max_len, and a cut would
    // show as fewer parts or a damaged last one.
    const QStringList occurrences = joined(base, QStringLiteral("taboco"), QStringLiteral("ocorrencia")).split(QLatin1Char('|'));
    // An assertion and not an expectation, because the lines below index the list up to 21 and
    // would reach past the end of a shorter one.
    ASSERT_EQ(occurrences.size(), 26);
    EXPECT_EQ(occurrences.first(), QStringLiteral("CARTA VOLTOU"));
    // Positions count from 0, so this is the third row. The samples with accents test the stored
    // letters as well as the order.
    EXPECT_EQ(occurrences[2], QStringLiteral("CLIENTE RETORNOU A LIGAÇÃO"));
    EXPECT_EQ(occurrences[21], QStringLiteral("TELEFONE NÃO PERTENCE AO DEVEDOR"));
    EXPECT_EQ(occurrences.last(), QStringLiteral("TÍTULO RENEGOCIADO"));

    // Done while the default rows are complete, so it tests that they are not added a second time;
    // the deletions below test the opposite case.
    expectSecondRunChangesNothing(*hub, accountTables());

    // An emptied relation table gets its nine rows back, whatever became of
    // the centres; a table with any row gets none.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.prisec").arg(base)));
    // Leaves one main centre, while the pairs to be restored also name ADMINISTRATIVO, PESSOAL and
    // COMERCIAL, which then no longer exist in ccustop.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.ccustop where descricao <> 'VENDAS'").arg(base)));
    (*hub)->RebuildTable(QStringLiteral("prisec"), false);
    (*hub)->RebuildTable(QStringLiteral("ccustop"), false);
    // prisec was empty and got its nine pairs; ccustop had one row left and got nothing. What
    // decides is whether the table is empty, not whether its rows are complete.
    EXPECT_EQ(rowCount(base, QStringLiteral("prisec")), 9);
    EXPECT_EQ(rowCount(base, QStringLiteral("ccustop")), 1);
}

// ===================================================================== production and stock work tables

const QString kProduction = QStringLiteral(
    "`Recno` int; `Empresa` varchar(15); `Numero` varchar(15); `Titulo` varchar(60); `Cliente` varchar(60); `Data` date; "
    "`PrazoEntrega` date; `Conclusao` datetime; `Vendedor` varchar(40); `Comissao` double(16,4); `AcrescimoTotal` "
    "double(16,4); `DescontoTotal` double(16,4); `Total` double(16,4); `NF` varchar(25); `Observacao` blob; `Ocorrencia` "
    "varchar(40); `Responsavel` varchar(20); `Destino` varchar(20); `Tipo` varchar(1); `VlComissao` double(12,4); `Frete` "
    "double(14,4); `Placa` varchar(25); `IcmsFrete` double(10,4); `CupomFiscal` varchar(10); `Serie` varchar(5); `Natureza` "
    "varchar(5); `SitTrib` varchar(4); `Operador` varchar(40); `Destinatario` varchar(60); `Emissao` datetime");

// producao and prodhst share the 30 columns of kProduction. Repeated groups come from block:
// moviment has 60 columns, then 8 groups of 4, then 13 more, which makes 105. In movitot the block
// yields lists with the word each, which partColumns expands afterwards: 18 columns and 8 groups
// of 3 make 42.
std::vector<Expected> productionTables()
{
    // The seventh group of codbarra is written out and not left to block, because it lacks the
    // three extra prices a, b and c and so has 8 columns where the first six have 11; 66 and 8
    // make 74. Its letter G continues the A to F of the block.
    return {
        {"producao", Side::Network, "producao", 30, kProduction},
        {"prodhst", Side::Network, "prodhst", 30, kProduction},
        {"maquina", Side::Network, "maquina", 4,
         "`Recno` int; `Maquina` varchar(30); `Produtividade` double(16,4); `Relacao` varchar(3)"},
        {"prodativ", Side::Network, "prodativ", 3, "`Recno` int; `Atividade` varchar(30); `Duracao` int"},
        {"operador", Side::Network, "operador", 2, "`Recno` int; `Operador` varchar(20)"},
        {"destino", Side::Workstation, "destino", 2, "`Recno` int; `Destino` varchar(20)"},
        {"transfere", Side::Network, "transfere", 15,
         "`Recno` int; `Codigo` varchar(11); `transfere` char(1); `Descricao` varchar(80); `CodigoFornecedor` varchar(22); "
         "`Unidade` varchar(3); `Fornecedor` varchar(60); `PrecoCusto` double(16,4); `minimoOrigem` double(16,4); "
         "`SaldoOrigem` double(16,4); `DisponivelOrigem` double(16,4); `minimoDestino` double(16,4); `SaldoDestino` "
         "double(16,4); `sugestao` double(16,4); `Peso` double(16,4)"},
        {"tmp\\giro", Side::Scratch, "giro", 24,
         "`Recno` int; `Codigo` varchar(11); `CodigoFornecedor` varchar(22); `Unidade` varchar(3); `Descricao` varchar(80); "
         "`UltimoCusto` double(16,4); `PrecoVenda` double(16,4); `JanAtu` double(16,4); `FevAtu` double(16,4); `MarAtu` "
         "double(16,4); `AbrAtu` double(16,4); `MaiAtu` double(16,4); `JunAtu` double(16,4); `JulAtu` double(16,4); `AgoAtu` "
         "double(16,4); `SetAtu` double(16,4); `OutAtu` double(16,4); `NovAtu` double(16,4); `DezAtu` double(16,4); `Total` "
         "double(16,4); `Qtde` double(16,4); `Saldo` double(16,4); `MediaAtu` double(16,4); `aprovado` varchar(1)"},
        {"tmp\\moviment", Side::Scratch, "moviment", 105,
         "`Recno` int; `Numero` varchar(15); `Empresa` varchar(15); `Codigo` varchar(11); `Descricao` varchar(70); `Data` date; "
         "`Documento` varchar(20); `CodigoFornecedor` varchar(60); `NF` varchar(25); `QtdeEntrada` double(16,4); "
         "`ValorEntrada` double(16,4); `QtdeSaida` double(16,4); `ValorSaida` double(16,4); `Desconto` double(16,4); "
         "`Acrescimo` double(16,4); `Saldo` double(16,4); `QtdeRelacionada` double(16,4); `PrecoCompra` double(16,4); "
         "`TotalCompra` double(16,4); `PrecoCusto` double(16,4); `TotalCusto` double(16,4); `PrecoCustoMedio` double(16,4); "
         "`TotalCustoMedio` double(16,4); `PrecoVenda` double(16,4); `TotalVenda` double(16,4); `Unidade` varchar(3); `Nome` "
         "varchar(60); `Lucro` double(16,4); `LucroPer` double(16,4); `VN`, `Orcamento`, `PF`, `CP`, `OS`, `PD`, `EI`, `SI`, "
         "`DC`, `DF`, `VC`, `DV`, `PP`, `EX`, `CC`, `CCP`, `VNP`, `ORP`, `PFP`, `CPP`, `OSP`, `PDP`, `EIP`, `SIP`, `DCP`, "
         "`DFP`, `VCP`, `DVP`, `PPP`, `EXP`, each double(16,4), in this order; `Grupo` varchar(30); "
             + block(1, 8, "Empresa%1 varchar(15); EmpCp%1 double(16,4); EmpVn%1 double(16,4); EmpSd%1 double(16,4)")
             + "; `Natureza` varchar(15); `CGC` varchar(30); `UF` varchar(2); `InscricaoEstadual` varchar(30); `BaseIcms` "
               "double(16,4); `Icms` double(16,4); `BaseIcmsSubstituicao` double(16,4); `IcmsSubstituicao` double(16,4); "
               "`Isento` double(16,4); `Aliquota` varchar(10); `AliquotaSub` varchar(10); `Tipo` varchar(10); `TipoProduto` "
               "varchar(15)"},
        {"tmp\\movitot", Side::Scratch, "movitot", 42,
         "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `CodigoFornecedor` varchar(22); `Descricao` varchar(70); "
         "`Data` date; `QtdeEntrada` double(16,4); `ValorEntrada` double(16,4); `QtdeSaida` double(16,4); `ValorSaida` "
         "double(16,4); `DescontoEntrada` double(16,4); `DescontoSaida` double(16,4); `SaldoHistorico` double(16,4); `Minimo` "
         "double(16,4); `Saldo` double(16,4); `SaldoAntes` varchar(30); `Peso` double(16,4); `Grupo` varchar(30); "
             + block(1, 8, "EmpTotCp%1, EmpTotVn%1, EmpTotSd%1, each double(16,4)")},
        {"tmp\\vendadet", Side::Scratch, "vendadet", 36,
         "`Recno` int; `Numero` varchar(15); `Codigo` varchar(11); `Descricao` varchar(80); `PrecoVenda` double(16,4); "
         "`CodigoFornecedor` varchar(22); `ICMS` double(16,4); `IcmsSubstituicao` double(16,4); `Mva` double(16,4); "
         "`LucroPresumido` double(16,4); `IPI` double(16,4); `VLIPI` double(16,4); `Qtde` double(16,4); `Desconto` "
         "double(16,4); `VlDesconto` double(16,4); `Acrescimo` double(16,4); `VlAcrescimo` double(16,4); `Total` double(16,4); "
         "`SitTrib` varchar(4); `Unidade` varchar(3); `Vendedor` varchar(40); `Comissao` double(16,4); `VlComissao` "
         "double(16,4); `Detalhada` blob; `Empresa` varchar(15); `Tipo` varchar(1); `Converte` varchar(1); `Lote` varchar(10); "
         "`Data` date; `Cliente` varchar(50); `Titulo` varchar(30); `Telefone` varchar(20); `Situacao` varchar(20); `Natureza` "
         "varchar(5); `ReducaoBase` double(16,4); `ClassificacaoFiscal` varchar(10)"},
        {"tmp\\kittmp", Side::Scratch, "kittmp", 4,
         "`Recno` int; `KitCodigo` varchar(10); `Descricao` varchar(30); `Valor` double(16,4)"},
        {"tmp\\codbarra", Side::Scratch, "codbarra", 74,
         block(1, 6, "Cod%1 varchar(22); Descricao%1 varchar(70); Preco%1 double(16,4); Preco%1a double(16,4); "
                     "Preco%1b double(16,4); Preco%1c double(16,4); Fab%1 varchar(22); Local%1 varchar(15); "
                     "Fantasia%2 varchar(70); extra1%2 varchar(70); extra2%2 varchar(70)")
             + "; `Cod7` varchar(22); `Descricao7` varchar(70); `Preco7` double(16,4); `Fab7` varchar(22); `Local7` varchar(15); "
               "`FantasiaG` varchar(70); `extra1G` varchar(70); `extra2G` varchar(70)"},
        {"tmp\\etiqueta", Side::Scratch, "etiqueta", 7, "`Tipo` varchar(10); `Etiqueta1` .. `Etiqueta6` blob"},
        {"tmp\\servico", Side::Scratch, "servico", 8,
         "`Recno` int; `Codigo` varchar(11); `PrecoVenda` double(16,4); `Qtde` double(16,4); `Total` double(16,4); `iss` "
         "double(16,4); `Descricao` varchar(100); `Unidade` varchar(5)"},
        {"tmp\\empresav", Side::Scratch, "empresav", 2, "`Recno` int; `Descricao` varchar(15)"},
    };
}

// The tests share producao, which the second one fills and leaves with five mended orders. The
// tables are built once, so the first test sees the columns as they were before those rows existed
// when the tests run in the order written.
class TabelasIIProducao : public TablesFixture {
protected:
    static void SetUpTestSuite()
    {
        hub = std::make_unique<TestHub>(QStringLiteral("t2prd"));
        buildAll(*hub, productionTables());
    }
    static void TearDownTestSuite() { hub.reset(); }
    static inline std::unique_ptr<TestHub> hub;
};

TEST_F(TabelasIIProducao, EveryTableHasItsColumnsInItsDatabase)
{
    // The scratch twins of two network tables of other groups.
    checkColumns(*hub, productionTables(), {QStringLiteral("vendadet"), QStringLiteral("moviment")});
    expectNoFailedStatement(*hub);
    // Looked for in the base database, where producao lives; EmpNum has to cover two columns.
    EXPECT_EQ(indexColumns(hub->folder().base(), QStringLiteral("producao"), QStringLiteral("EmpNum")), 2);
}

// Orders without a number go, the old kinds "2" and "0" become "Z" and "3",
// with or without a sender; a second run changes nothing.
TEST_F(TabelasIIProducao, OldProductionOrdersAreMended)
{
    const QString base = hub->folder().base();
    // Seven orders: two without a number, once as an empty text and once as null, and five
    // numbered ones with the kinds 2, 0, Z, 3 and 1. Z and 3 are there to show that the new kinds
    // stay as they are, and 1 that another kind is left alone.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.producao (empresa, numero, tipo) values "
                                          "('LOJA', '', '1'), ('LOJA', null, '1'), ('LOJA', 'OP-00000001/25', '2'), "
                                          "('LOJA', 'OP-00000002/25', '0'), ('LOJA', 'OP-00000003/25', 'Z'), "
                                          "('LOJA', 'OP-00000004/25', '3'), ('LOJA', 'OP-00000005/25', '1')")
                               .arg(base)));
    // The first pass, with true, does the mending; the second, with false, meets rows already
    // mended and has to give the same text.
    for (const bool withSender : {true, false}) {
        (*hub)->RebuildTable(QStringLiteral("producao"), withSender);
        // Sorted by numero, so the expected text does not depend on recno. Order 00000001 went
        // from 2 to Z and 00000002 from 0 to 3, and the two without a number are gone, which
        // leaves five of the seven.
        EXPECT_EQ(joined(base, QStringLiteral("producao"), QStringLiteral("concat(numero, ':', tipo)"), QStringLiteral("numero")),
                  QStringLiteral("OP-00000001/25:Z|OP-00000002/25:3|OP-00000003/25:Z|OP-00000004/25:3|OP-00000005/25:1"));
    }
    // An order without a number, added after the table was mended, shows that the clean-up belongs
    // to a later rebuild too and not just to the first.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.producao (empresa, numero, tipo) values ('LOJA', '', '2')").arg(base)));
    (*hub)->RebuildTable(QStringLiteral("producao"), true);
    // The five numbered orders remain; a 6 would mean that the new one was kept.
    EXPECT_EQ(rowCount(base, QStringLiteral("producao")), 5);
}

// ===================================================================== sales, commission, marketing and fiscal files

std::vector<Expected> salesWorkTables()
{
    // These ten tables live in the scratch database, and buildAll passes false for them. texto has
    // no Recno, so calling joined on it would need an order other than the default one.
    return {
        {"tmp\\sangria", Side::Scratch, "sangria", 18,
         "`Recno` int; `Documento` varchar(20); `NotaFiscal` varchar(10); `Cliente` varchar(60); `Vendedor` varchar(40); `Data` "
         "date; `Acrescimo` double(16,4); `Qtde` double(16,4); `Unidade` varchar(3); `Descontos` double(16,4); `CustoMedio` "
         "double(16,4); `Lucro` double(16,4); `Total` double(16,4); `Descricao` varchar(80); `CupomFiscal` varchar(10); "
         "`Serie` varchar(5); `TotalPagamentosPrevisto` double(16,4); `TotalPagamentosRealizado` double(16,4)"},
        {"tmp\\entsint", Side::Scratch, "entsint", 10,
         "`Recno` int; `Documento` varchar(15); `Data` date; `Desconto` double(16,4); `Tipo` varchar(20); `NumeroSerie` "
         "varchar(22); `Fornecedor` varchar(60); `Total` double(16,4); `NF` varchar(25); `Lote` varchar(20)"},
        {"tmp\\analitic", Side::Scratch, "analitic", 25,
         "`Recno` int; `Codigo` varchar(11); `Vendedor` varchar(40); `Documento` varchar(30); `Referente` varchar(40); "
         "`DataVencimento` date; `Apagar` double(16,4); `DataPagamento` date; `Pago` double(16,4); `Data` date; `Comissao` "
         "double(16,4); `Cliente` varchar(60); `Contato` varchar(20); `Fone` varchar(30); `Desconto` double(16,4); `NotaFiscal` "
         "varchar(10); `CupomFiscal` varchar(10); `Placa` varchar(25); `Historico` varchar(120); `DiasAtraso` int; `Corrigido` "
         "double(16,4); `Servicos` double(16,4); `ComissaoServico` double(16,4); `ApagarServico` double(16,4); `TotalPagar` "
         "double(16,4)"},
        {"tmp\\totanali", Side::Scratch, "totanali", 9,
         "`Recno` int; `Vendedor` varchar(60); `Tipo` varchar(1); `Pago` double(16,4); `Apagar` double(16,4); `Vendas` "
         "double(16,4); `Desconto` double(16,4); `Servicos` double(16,4); `Comissao` double(16,4)"},
        {"tmp\\totalmkt", Side::Scratch, "totalmkt", 4,
         "`Recno` int; `Vendedor` varchar(40); `ValorVenda` double(16,4); `Qtde` int"},
        {"tmp\\relmkt", Side::Scratch, "relmkt", 11,
         "`Recno` int; `Vendedor` varchar(40); `Cliente` varchar(60); `Endereco` varchar(60); `Bairro` varchar(20); `Data` "
         "datetime; `Telefone` varchar(20); `NumeroVenda` varchar(10); `ValorVenda` double(16,4); `Qtde` int; `Observacao` "
         "blob"},
        {"tmp\\sintegra", Side::Scratch, "sintegra", 4, "`Recno` int; `Tipo` varchar(2); `Data` date; `CGC` double(16,4)"},
        {"tmp\\sint61", Side::Scratch, "sint61", 11,
         "`Recno` int; `Empresa` varchar(15); `Emissao` date; `NumeroInicial` varchar(6); `NumeroFinal` varchar(6); `Total` "
         "double(14,4); `Base` double(14,4); `ValorImposto` double(14,4); `Isencao` double(14,4); `Outras` double(14,4); "
         "`Aliquota` double(14,4)"},
        {"tmp\\sint61r", Side::Scratch, "sint61r", 8,
         "`Recno` int; `Empresa` varchar(15); `Emissao` date; `CodigoProduto` varchar(14); `QtdeProduto` double(14,4); "
         "`ValorProduto` double(14,4); `Base` double(14,4); `Aliquota` double(14,4)"},
        {"tmp\\texto", Side::Scratch, "texto", 2, "`Dados1` varchar(200); `Dados2` varchar(200)"},
    };
}

// sangria and texto start without rows: the second test adds one to each and then expects exactly
// one. A default row given to either by its builder would break that count.
class TabelasIIVendas : public TablesFixture {
protected:
    static void SetUpTestSuite()
    {
        hub = std::make_unique<TestHub>(QStringLiteral("t2vnd"));
        buildAll(*hub, salesWorkTables());
    }
    static void TearDownTestSuite() { hub.reset(); }
    static inline std::unique_ptr<TestHub> hub;
};

TEST_F(TabelasIIVendas, EveryTableHasItsColumnsInItsDatabase)
{
    checkColumns(*hub, salesWorkTables());
    expectNoFailedStatement(*hub);
    // The indexes below are looked for in the scratch database, as this suite has no tables
    // elsewhere. TipoData has to cover two columns and Documento one.
    const QString scratch = hub->folder().base() + QStringLiteral("tmp");
    EXPECT_EQ(indexColumns(scratch, QStringLiteral("sintegra"), QStringLiteral("TipoData")), 2);
    EXPECT_EQ(indexColumns(scratch, QStringLiteral("sangria"), QStringLiteral("Documento")), 1);
}

// Being in the scratch database does not make the rows disposable at a rebuild: the builder may
// create or adjust a work table but has to leave its contents in place, so a report's rows outlast
// a further run.
TEST_F(TabelasIIVendas, ARebuildKeepsTheRowsOfAReport)
{
    const QString scratch = hub->folder().base() + QStringLiteral("tmp");
    // Columns not named here take their default, and those that are null enter the fingerprint as
    // tildes. A value lost or altered by the rebuild therefore changes the checksum even when the
    // row itself stays.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.sangria (documento, total) values ('VN-00000001/25', 10)").arg(scratch)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.texto (dados1, dados2) values ('10', '11')").arg(scratch)));
    // Rebuilds the ten tables, two of them with a row. The direct counts below tie the result to
    // the inserted rows, because equal fingerprints alone would also fit tables that were empty
    // both times.
    expectSecondRunChangesNothing(*hub, salesWorkTables());
    EXPECT_EQ(rowCount(scratch, QStringLiteral("sangria")), 1);
    EXPECT_EQ(rowCount(scratch, QStringLiteral("texto")), 1);
}

// ===================================================================== activities, reminders, follow-up and projects

std::vector<Expected> reminderTables()
{
    // Used for tmp\icexecutando and icexecutado, so the ten columns of the two stay alike although
    // one is in the scratch database and the other in the base one. A column added to one table
    // alone would need the text to be split.
    const QString taskRun = QStringLiteral(
        "`Recno` int; `Atividade` varchar(70); `HoraExecutar` datetime; `Comecou` datetime; `Concluido` datetime; `Duracao` "
        "int; `Arquivo` varchar(70); `Local` varchar(70); `Obs` varchar(100); `Periodicidade` varchar(20)");
    // Shared by lembrete and lembretehst, which have the same eleven columns in the same order.
    const QString reminder = QStringLiteral(
        "`Recno` int; `numero` varchar(10); `usuarioorigem` varchar(40); `usuariodestino` varchar(40); `DataHoraEnviado` "
        "datetime; `DataHoraLido` datetime; `DataHoraArquivar` datetime; `assunto` longblob; `DataHoraLembrar` datetime; "
        "`prioridade` varchar(20); `LembrarTimer` int");
    return {
        {"icatividade", Side::Network, "icatividade", 16,
         "`Recno` int; `NomeAtividade` varchar(70); `DescricaoAtividade` blob; `Periodicidade` varchar(20); `UltimoAtividade` "
         "datetime; `EnviarPara` varchar(50); `EnviarIsso` blob; `EnviarTexto` blob; `Simbolo` blob; `Prazo` int; `Visivel` "
         "varchar(1); `Ativo` varchar(1); `Programada` varchar(1); `Responsavel` varchar(40); `Acompanhamento` blob; "
         "`pontuacao` int"},
        {"assunto", Side::Network, "assunto", 3, "`Recno` int; `Assunto` varchar(70); `Descricao` longblob"},
        {"perfil", Side::Network, "perfil", 7,
         "`Recno` int; `cliente` varchar(60); `perfil` blob; `criador` varchar(40); `datacriacao` datetime; `atualizou` "
         "varchar(40); `dataatualizou` datetime"},
        {"ictarefa", Side::Workstation, "ictarefa", 7,
         "`Recno` int; `NomeAtividade` varchar(70); `Periodicidade` varchar(20); `HoraExecutar` datetime; `Concluido` datetime; "
         "`Simbolo` blob; `SimboloConclusao` blob"},
        {"tmp\\icexecutando", Side::Scratch, "icexecutando", 10, taskRun},
        {"icexecutado", Side::Network, "icexecutado", 10, taskRun},
        {"procedimento", Side::Network, "procedimento", 8,
         "`Recno` int; `Identidade` varchar(20); `Titulo` varchar(100); `Operador` varchar(40); `DataHoraCriacao` datetime; "
         "`DataHoraAtualizado` datetime; `Direitos` longblob; `Texto` longblob"},
        {"priori", Side::Network, "priori", 3, "`Recno` int; `Prioridade` varchar(30); `Tempo` int(0)"},
        {"situacao", Side::Network, "situacao", 2, "`Recno` int; `Situacao` varchar(30)"},
        {"lembrete", Side::Network, "lembrete", 11, reminder},
        {"lembretehst", Side::Network, "lembretehst", 11, reminder},
        {"ligacao", Side::Network, "ligacao", 6,
         "`Recno` int; `Operador` varchar(40); `Fantasia` varchar(60); `NumeroLigado` varchar(40); `inicio` datetime; `fim` "
         "datetime"},
        {"usutmp", Side::Network, "usutmp", 7,
         "`Recno` int; `Usuario` varchar(40); `Data` datetime; `DataAtividade` datetime; `status` varchar(1); `setor` "
         "varchar(30); `Foto` longblob"},
        {"posvenda", Side::Network, "posvenda", 11,
         "`Recno` int; `Numero` varchar(15); `Fantasia` varchar(60); `DataVenda` date; `Vendedor` varchar(40); "
         "`VendedorPosVenda` varchar(40); `Contato` varchar(20); `Telefones` varchar(40); `DataPosVenda` date; "
         "`DescricaoProblema` varchar(100); `Situacao` varchar(30)"},
        {"posvendahst", Side::Network, "posvendahst", 10,
         "`Recno` int; `Fantasia` varchar(60); `DataVenda` date; `Vendedor` varchar(40); `VendedorPosVenda` varchar(40); "
         "`Contato` varchar(20); `Telefones` varchar(40); `DataPosVenda` date; `DescricaoProblema` varchar(100); `Situacao` "
         "varchar(30)"},
        {"projeto", Side::Network, "projeto", 9,
         "`Recno` int; `setor` varchar(30); `Projeto` varchar(60); `Criador` varchar(60); `Gerente` varchar(60); `Descritiva` "
         "blob; `Inicio` date; `Prazo` date; `Conclusao` date"},
        {"projetoetapa", Side::Network, "projetoetapa", 10,
         "`Recno` int; `Projeto` varchar(60); `Etapa` varchar(60); `Criador` varchar(60); `Gerente` varchar(60); `Responsavel` "
         "varchar(60); `Inicio` date; `Prazo` date; `Conclusao` date; `Descricao` blob"},
        {"projetoocorrencia", Side::Network, "projetoocorrencia", 4,
         "`Recno` int; `RegistroProjeto` int; `DataHora` datetime; `Descricao` blob"},
    };
}

// Three tables of this suite are checked for default rows: icatividade, assunto and priori. The
// tests add and delete no rows by hand, so they do not depend on the order in which they run.
class TabelasIILembretes : public TablesFixture {
protected:
    static void SetUpTestSuite()
    {
        hub = std::make_unique<TestHub>(QStringLiteral("t2lem"));
        buildAll(*hub, reminderTables());
    }
    static void TearDownTestSuite() { hub.reset(); }
    static inline std::unique_ptr<TestHub> hub;
};

TEST_F(TabelasIILembretes, EveryTableHasItsColumnsInItsDatabase)
{
    checkColumns(*hub, reminderTables());
    expectNoFailedStatement(*hub);
    // posicao is the name of the index and need not be that of its column; the 1 says that it
    // covers a single column.
    EXPECT_EQ(indexColumns(hub->folder().base(), QStringLiteral("procedimento"), QStringLiteral("posicao")), 1);
    EXPECT_EQ(indexColumns(hub->folder().base(), QStringLiteral("usutmp"), QStringLiteral("Usuario")), 1);
}

// Checks three related sets of default rows and then a repeated run, which has to find them
// present and add nothing.
TEST_F(TabelasIILembretes, ActivitiesSubjectsAndPrioritiesGoInOnce)
{
    const QString base = hub->folder().base();
    // The letter after the colon is visivel, which is S in the three rows. A null there would make
    // concat null and drop the row from the text.
    EXPECT_EQ(joined(base, QStringLiteral("icatividade"), QStringLiteral("concat(nomeatividade, ':', visivel)")),
              QStringLiteral("ASSUNTOS INTERNOS:S|ATA DE REUNIÃO:S|MARCAÇÃO DE REUNIÃO:S"));
    // The same three names as in icatividade and in the same order, so a change to one set of
    // default rows probably calls for a look at the other.
    EXPECT_EQ(joined(base, QStringLiteral("assunto"), QStringLiteral("assunto")),
              QStringLiteral("ASSUNTOS INTERNOS|ATA DE REUNIÃO|MARCAÇÃO DE REUNIÃO"));
    // Ordered by recno, which puts URGENTE first; an alphabetical order would start with IMEDIATO.
    EXPECT_EQ(joined(base, QStringLiteral("priori"), QStringLiteral("prioridade")), QStringLiteral("URGENTE|IMEDIATO|NORMAL"));
    // tempo has no value in the default rows. It is checked with a condition of its own, because a
    // null inside concat would have removed the rows from the joined text.
    EXPECT_EQ(rowCount(base, QStringLiteral("priori"), QStringLiteral("where tempo is null")), 3);
    // A second set of default rows would raise the count of each of the three tables just read
    // from 3 to 6.
    expectSecondRunChangesNothing(*hub, reminderTables());
}

} // namespace
