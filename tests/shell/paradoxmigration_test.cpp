// Old Paradox tables lying in the program folder: the schema engine copies
// their rows once into the table it has just brought into line. The files
// are written here with pxlib itself.
#include "fixtures.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/db/query.h"
#include "platform/os/paradoxapi.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <variant>
#include <gtest/gtest.h>


using namespace testing_support;

namespace {

struct PxField {
    const char* name;
    char type;
    int length;
};
// Null, text (in the file's code page), a whole number (also dates, times
// and logicals in Paradox's own counting) or a floating number.
using PxValue = std::variant<std::monostate, QByteArray, long, double>;

// Paradox counts days from 1 January of the year 1.
long pxDate(int y, int m, int d) { return long(QDate(y, m, d).toJulianDay() - 1721425); }

// Writes a Paradox table (code page 1252); memo values go through a ".mb"
// file beside it when `memoFile` is set.
void writeParadox(const QString& path, const std::vector<PxField>& fields, const std::vector<std::vector<PxValue>>& rows,
                  bool memoFile = false)
{
    const os::ParadoxApi* px = os::paradox();
    ASSERT_NE(px, nullptr) << "pxlib could not be loaded";
    pxdoc_t* doc = px->new_doc();
    ASSERT_NE(doc, nullptr);
    // pxlib keeps and frees the field list.
    auto* list = static_cast<pxfield_t*>(std::malloc(fields.size() * sizeof(pxfield_t)));
    for (size_t i = 0; i < fields.size(); ++i)
        list[i] = {strdup(fields[i].name), fields[i].type, fields[i].length, 0};
    ASSERT_EQ(px->create_file(doc, list, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB), 0);
    if (memoFile) {
        const QString mb = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".mb");
        ASSERT_EQ(px->set_blob_file(doc, QFile::encodeName(mb).constData()), 0);
    }
    for (const std::vector<PxValue>& row : rows) {
        std::vector<pxval_t> values(fields.size());
        std::vector<pxval_t*> pointers(fields.size());
        std::vector<QByteArray> texts(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            pxval_t& v = values[i];
            std::memset(&v, 0, sizeof v);
            v.type = fields[i].type;
            const PxValue& value = row[i];
            if (std::holds_alternative<std::monostate>(value)) {
                v.isnull = 1;
            } else if (const auto* text = std::get_if<QByteArray>(&value)) {
                texts[i] = *text;
                v.value.str.val = texts[i].data();
                v.value.str.len = int(texts[i].size());
            } else if (const auto* whole = std::get_if<long>(&value)) {
                v.value.lval = *whole;
            } else {
                v.value.dval = std::get<double>(value);
            }
            pointers[i] = &v;
        }
        ASSERT_GE(px->insert_record(doc, pointers.data()), 0);
    }
    px->close(doc);
    px->delete_doc(doc);
}

class ParadoxMigration : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hub = new TestHub(QStringLiteral("pdx")); }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    // Each test lays its own old files in "rede": what another left there
    // (a file kept for the next run) is not its own.
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        QDir rede(hub->folder().file(QStringLiteral("rede")));
        for (const QString& name : rede.entryList(QDir::Files))
            rede.remove(name);
    }

    shell::HubContext& h() { return **hub; }
    QString base() const { return hub->folder().base(); }
    QString folder(const QString& name) const
    {
        const QString path = hub->folder().file(name);
        QDir().mkpath(path);
        return path;
    }
    QStringList files(const QString& path) const { return QDir(path).entryList(QDir::Files, QDir::Name); }
    QStringList rows(const QString& table, const QString& columns)
    {
        QStringList out;
        db::Query q(&h().ZivaraRede);
        q.open(QStringLiteral("select concat_ws('|', %1) from `%2`.%3 order by recno").arg(columns, base(), table));
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }
    int auditCount(const QString& like)
    {
        return serverValue(QStringLiteral("select count(*) from `%1`.%2 where operacao = 'Migração de Dados' and detalhe like %3")
                               .arg(base(), h().auditLog().auditTableName(), db::quote(like)))
            .toInt();
    }
    static TestHub* hub;
};
TestHub* ParadoxMigration::hub = nullptr;

// The cities of an older version lie in "rede" with their lock and index
// files; the next run of the table's builder moves them into `cidade`,
// once.
TEST_F(ParadoxMigration, OldCitiesMoveIntoTheirTableOnce)
{
    const QString rede = folder(QStringLiteral("rede"));
    writeParadox(rede + QStringLiteral("/CIDADE.DB"), {{"Cidade", pxfAlpha, 30}, {"CidadeCodigo", pxfAlpha, 10}, {"UF", pxfAlpha, 2}},
                 {{QByteArray("S\xe3o Paulo"), QByteArray("3550308"), QByteArray("SP")},
                  {QByteArray("Jo\xe3o Pessoa"), std::monostate{}, QByteArray("PB")}});
    for (const char* name : {"PDOXUSRS.LCK", "CIDADE.PX", "cidade.XG0", "CIDADE.YG7", "outra.px"})
        QFile(rede + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);

    hub->dataModule()->runBuilder(QStringLiteral("cidade"), false);
    EXPECT_EQ(rows(QStringLiteral("cidade"), QStringLiteral("cidade, cidadecodigo")),
              (QStringList{QStringLiteral("São Paulo|3550308"), QStringLiteral("João Pessoa|")}));
    EXPECT_EQ(files(rede), (QStringList{QStringLiteral("CIDADE.old"), QStringLiteral("outra.px")}));

    hub->dataModule()->runBuilder(QStringLiteral("cidade"), false);
    EXPECT_EQ(rows(QStringLiteral("cidade"), QStringLiteral("cidade")).size(), 2) << "migrated once";
}

// Every kind of Paradox value reaches its column: logicals as "T"/"F",
// nulls as nulls (empty in text columns), dates and times by Paradox's own
// counting, a short memo from the record; a long memo kept in the ".mb"
// file is left out and counted in the audit log.
TEST_F(ParadoxMigration, ValuesAreConvertedByKind)
{
    for (const QStringList& c : QList<QStringList>{{"Recno", "Int"},         {"Nome", "varchar", "20"}, {"Qtde", "int"},
                                                   {"Valor", "double", "16,4"}, {"Data", "date"},         {"Hora", "time"},
                                                   {"Momento", "datetime"},  {"Ativo", "char", "1"},    {"Obs", "text"},
                                                   {"SoNoSql", "varchar", "5"}})
        h().schema().RegisterColumnDefinition(c.value(0), c.value(1), c.value(2));
    const QString local = folder(QStringLiteral("local"));
    const double moment = double(pxDate(2001, 2, 3)) * 86400000.0 + ((4 * 60 + 5) * 60 + 6) * 1000.0;
    writeParadox(local + QStringLiteral("/zpdxtipos.db"),
                 {{"NOME", pxfAlpha, 20}, {"Qtde", pxfShort, 2}, {"Valor", pxfNumber, 8}, {"Data", pxfDate, 4},
                  {"Hora", pxfTime, 4}, {"Momento", pxfTimestamp, 8}, {"Ativo", pxfLogical, 1}, {"Obs", pxfMemoBLOb, 20},
                  {"SoNoParadox", pxfLong, 4}},
                 {{QByteArray("A\xe7\xfa""car"), 7L, 12.5, pxDate(2024, 3, 15), long((7 * 60 + 8) * 60 + 9) * 1000, moment, 1L,
                   QByteArray("curta"), 99L},
                  {std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
                   0L, QByteArray(40, 'x'), std::monostate{}}},
                 true);
    ASSERT_TRUE(h().schema().SyncTableStructure(QStringLiteral("Local"), QStringLiteral("ZPdxTipos")));

    EXPECT_EQ(rows(QStringLiteral("zpdxtipos"),
                   QStringLiteral("ifnull(nome,'N'), ifnull(qtde,'N'), ifnull(valor,'N'), ifnull(data,'N'), ifnull(hora,'N'), "
                                  "ifnull(momento,'N'), ifnull(ativo,'N'), ifnull(obs,'N'), ifnull(sonosql,'N')")),
              (QStringList{QStringLiteral("Açúcar|7|12.5000|2024-03-15|07:08:09|2001-02-03 04:05:06|T|curta|N"),
                           QStringLiteral("|N|N|N|N|N|F|N|N")}));
    EXPECT_EQ(files(local), (QStringList{QStringLiteral("zpdxtipos.mbo"), QStringLiteral("zpdxtipos.old")}));
    EXPECT_EQ(auditCount(QStringLiteral("%1 textos longos de %zpdxtipos.db%")), 1);
}

// A copy that cannot be completed changes nothing: the table keeps the rows
// it had, the file stays for the next run, and the audit log says why.
TEST_F(ParadoxMigration, AFailedCopyLeavesTableAndFileAsTheyWere)
{
    struct Case {
        const char* what;
        bool garbage;  // a file pxlib cannot read, else rows the table refuses
    };
    for (const Case& c : {Case{"duplicate key", false}, Case{"not a Paradox file", true}}) {
        SCOPED_TRACE(c.what);
        const QString table = c.garbage ? QStringLiteral("zpdxlixo") : QStringLiteral("zpdxchave");
        auto declare = [&] {
            h().schema().RegisterColumnDefinition(QStringLiteral("Recno"), QStringLiteral("Int"));
            h().schema().RegisterColumnDefinition(QStringLiteral("Codigo"), QStringLiteral("varchar"), QStringLiteral("5"));
        };
        declare();
        ASSERT_TRUE(h().schema().SyncTableStructure(QStringLiteral("Rede"), table));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("alter table %1 add unique index codigo (codigo)").arg(table)));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into %1 (codigo) values ('B')").arg(table)));

        const QString file = folder(QStringLiteral("rede")) + QLatin1Char('/') + table + QStringLiteral(".db");
        if (c.garbage)
            hub->folder().writeFile(QStringLiteral("rede/") + table + QStringLiteral(".db"), QByteArray(3000, 'z'));
        else
            writeParadox(file, {{"Codigo", pxfAlpha, 5}}, {{QByteArray("A")}, {QByteArray("B")}, {QByteArray("C")}});
        declare();
        h().schema().SyncTableStructure(QStringLiteral("Rede"), table);

        EXPECT_EQ(rows(table, QStringLiteral("codigo")), QStringList{QStringLiteral("B")});
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(auditCount(QStringLiteral("%") + table + QStringLiteral(".db para ") + table + QStringLiteral("%")), 1);
    }
}

// A file that cannot take its ".old" name would be copied in again at every
// run: its rows stay out, the user is told, and once the name is free the
// rows come in once.
TEST_F(ParadoxMigration, AFileThatCannotBeRenamedIsNotCopiedIn)
{
    const QString table = QStringLiteral("zpdxpreso");
    auto sync = [&] {
        h().schema().RegisterColumnDefinition(QStringLiteral("Recno"), QStringLiteral("Int"));
        h().schema().RegisterColumnDefinition(QStringLiteral("Codigo"), QStringLiteral("varchar"), QStringLiteral("5"));
        return h().schema().SyncTableStructure(QStringLiteral("Rede"), table);
    };
    ASSERT_TRUE(sync());
    const QString rede = folder(QStringLiteral("rede"));
    const QString file = rede + QLatin1Char('/') + table + QStringLiteral(".db");
    writeParadox(file, {{"Codigo", pxfAlpha, 5}}, {{QByteArray("A")}, {QByteArray("B")}});
    // A folder holding a file where the renamed file would go.
    const QString blocker = rede + QLatin1Char('/') + table + QStringLiteral(".old");
    ASSERT_TRUE(QDir().mkpath(blocker));
    QFile(blocker + QStringLiteral("/x")).open(QIODevice::WriteOnly);

    for (int run = 0; run < 2; ++run) {
        ui::MessageBoxScript::clear();
        sync();
        EXPECT_TRUE(rows(table, QStringLiteral("codigo")).isEmpty()) << run;
        EXPECT_TRUE(QFileInfo(file).isFile()) << run;
        ASSERT_FALSE(ui::MessageBoxScript::shown().empty()) << run;
        EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.contains(QStringLiteral("não foram migrados"))) << run;
    }
    EXPECT_EQ(auditCount(QStringLiteral("%") + table + QStringLiteral(".db para ") + table + QStringLiteral("%renomear%")), 2);

    ASSERT_TRUE(QDir(blocker).removeRecursively());
    sync();
    sync();
    EXPECT_EQ(rows(table, QStringLiteral("codigo")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

} // namespace
