// The backup panel and the restore: one archive of a table dump per table in
// the working day's folder, and those archives loaded back.
#include "hubtest.h"
#include "testserver.h"
#include "admin/admin_api.h"
#include "admin/backup/backuparq.h"
#include "admin/backup/dumps.h"
#include "admin/backup/programtable.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/localserver.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/routines/storedpictures.h"
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>
#include <zip.h>

using namespace testing_support;
using admin::internal::TBackupArq;

namespace {

// The rows a dump must carry unchanged: quotes, backslash and accents, NULL,
// numbers and a picture with every byte value; and how each table's rows
// are shown.
const std::map<QString, std::pair<const char*, const char*>> kRows = {
    {QStringLiteral("grupo"),
     {"insert into `%1`.grupo (recno, descricao, jpeg, margemlucro, imfast) values "
      "(1, 'D''Ávila \\\\ ção', 0x00ff27225c0d0a1a, 1.5, 3), (2, null, null, null, null), (3, 'linha\\nnova', '', -2.25, 0)",
      "concat_ws('|', recno, ifnull(descricao,'<null>'), ifnull(hex(jpeg),'<null>'), ifnull(margemlucro,'<null>'), "
      "ifnull(imfast,'<null>'))"}},
    {QStringLiteral("vendedorcom"),
     {"insert into `%1`.vendedorcom (recno, codigo, nome, comper) values "
      "(1, '1', 'D''Ávila \\\\ ção', 2.5), (2, null, null, null), (3, '3', 'linha\\nnova', 0)",
      "concat_ws('|', recno, ifnull(codigo,'<null>'), ifnull(nome,'<null>'), ifnull(comper,'<null>'))"}},
};

// Reads the table as one text per row, built by the column expression kept in kRows, so a table
// not listed there makes at() throw. The order by recno lets two results be compared as lists, and
// ifnull in those expressions keeps a NULL apart from an empty text. The three-argument arg()
// fills the places in one pass, so the inserted expression is not searched for places again.
QStringList rowsOf(const QString& database, const QString& table)
{
    return serverRows(QStringLiteral("select %3 x from `%1`.%2 order by recno")
                          .arg(database, table, QString::fromUtf8(kRows.at(table).second)));
}

// A table of no definition of the program's, with a row.
void plainTable(const QString& database, const QString& table)
{
    // A table left by an earlier test is dropped first, so the create below cannot collide with
    // it. An ASSERT in this helper returns from the helper alone; the calling test goes on.
    ASSERT_TRUE(serverExec(QStringLiteral("drop table if exists `%1`.%2").arg(database, table)));
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.%2 (recno int auto_increment primary key, codigo int) engine=InnoDB")
                               .arg(database, table)));
    // The row matters: the panel offers tables that hold rows, so an empty one would not be there
    // to tick.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.%2 (codigo) values (1)").arg(database, table)));
}

// The table's definition as the server shows it.
QString definitionOf(const QString& database, const QString& table)
{
    // value(0) gives a null string when the query brings no row. Two absent tables would therefore
    // compare equal, so a caller should also know by other means that the table exists.
    return queryRows(rootConnection(), QStringLiteral("show create table `%1`.%2").arg(database, table)).value(0);
}

// The audit log of the working month holds a row, so the backup takes it
// with the four tables that hold rows.
void logOfTheWorkingMonthHoldsARow(const QString& database)
{
    // SetUp does not empty lg032024, so each call adds one more row. Callers rely on there being
    // at least one, not on a number. The name stands for March 2024, the month of the DataDisplay
    // that SetUp sets.
    serverExec(QStringLiteral("insert into `%1`.lg032024 (Sistema,Operacao) values ('Zivara','LISTA')").arg(database));
}

// The table names of the panel's lines, in the panel's order and with repeats kept, which lets a
// test count how often a table is offered.
QStringList boxTables(const TBackupArq& panel)
{
    QStringList out;
    // An entry ends in database#table, so the name is what follows the '#': "...,bkp#grupo" gives
    // "grupo". Without a '#' indexOf returns -1 and mid(0) keeps the whole entry.
    for (const QString& e : panel.entries())
        out << e.mid(e.indexOf(QLatin1Char('#')) + 1);
    return out;
}

// Ticks the lines of these tables, and no other.
void tickOnly(TBackupArq& panel, const QStringList& tables)
{
    // Line i of Box and entries()[i] must be the same table; the ticking rests on that. Each line
    // is set one way or the other, so earlier ticks do not survive, and a name that is not listed
    // is passed over silently. Tests that depend on a table being there check the list or the
    // result.
    for (int i = 0; i < panel.Box->count(); ++i)
        panel.Box->item(i)->setCheckState(tables.contains(panel.entries()[i].section('#', 1)) ? Qt::Checked : Qt::Unchecked);
}

// The texts of the message boxes shown since the script was last cleared, oldest first. Tests use
// last() for the closing message and the size to prove that nothing else was said.
QStringList shownTexts()
{
    QStringList out;
    for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
        out << b.text;
    return out;
}

// The hub and its database are made once for the suite, while SetUp remakes the tables, settings
// and backup folder that the tests share. A test that creates other tables, points the hub at
// another database or requests the program's end must undo that itself, since SetUp does not.
class Backup : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        // Must come first: hub() and base(), used by the rest of this set-up, belong to the hub
        // made here.
        createHub(QStringLiteral("bkp"));
        // A company folder of its own: the server's shared one gets tables
        // from other suites running beside this one.
        hub().PastaEmpresa.database = base() + QStringLiteral("empresa");
        // Needed by the test that opens the panel through shell::Screens by its published name
        // instead of constructing it.
        admin::registerScreens();
        // The audit log of the working month and the workstation's row.
        serverExec(QStringLiteral("create table if not exists `%1`.lg032024 (recno int auto_increment primary key, Sistema varchar(20), "
                                  "Data datetime, Usuario varchar(40), Operacao varchar(30), Detalhe blob, empresa varchar(15))")
                       .arg(base()));
        // Backups write their date to configgrl.ultimobackup, and the tests set and read that
        // column directly on the server.
        hub().schema().RebuildTable(QStringLiteral("configgrl"), false);
    }
    void SetUp() override
    {
        // The working date is fixed, so results do not follow the machine's clock: 05/03/2024
        // gives the folder 20240305 and the log table lg032024.
        hub().setSetting(QStringLiteral("DataDisplay"), QStringLiteral("05/03/2024"));
        // The value a finished backup records: it is expected back as 2024-03-05 10:30:00 in
        // configgrl and in the same form as here in DataHoraUltimoBackup.
        hub().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("05/03/2024 10:30"));
        // Some tests put an address here, which makes the panel behave as a workstation's and
        // offer fewer tables. Clearing it for each test keeps that from spreading.
        hub().setSetting(QStringLiteral("IpServidor"), QString());
        // Both tables start each test with the three rows of kRows, whatever the test before did
        // to them.
        makeTable(QStringLiteral("grupo"));
        makeTable(QStringLiteral("vendedorcom"));
        // subgrupo exists but is empty, the case of a table that must be neither offered nor
        // archived. It is dropped first so that rows from an earlier test cannot remain.
        serverExec(QStringLiteral("drop table if exists `%1`.subgrupo").arg(base()));
        serverExec(QStringLiteral("create table `%1`.subgrupo (recno int primary key)").arg(base()));
        // Archives left in the day's folder would change later results: a table that already has
        // an archive there is archived again even when it is empty and not offered.
        QDir(folder().file(QStringLiteral("backup"))).removeRecursively();
        // useDumpProgram() returns a reference to a switch shared by the whole process. Tests that
        // try both ways of dumping change it, so each test starts again from the dump program.
        admin::internal::useDumpProgram() = true;
    }
    // The folder named after the DataDisplay of SetUp. The trailing slash is part of the value,
    // because callers append file names to it directly.
    QString day() const { return folder().file(QStringLiteral("backup/20240305/")); }
    // Restores the day's archive of `table` alone, SIM to both questions.
    void restoreOnly(const QString& table)
    {
        // Answers left in the queue by an earlier step would be taken by the two questions here,
        // so the script is emptied before the new ones are queued. Messages shown before this call
        // are gone afterwards.
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        // Mode 2 opens the panel as a restore. prepare chooses a folder by itself, so
        // DiretorioChange comes after it, and tickOnly after that, since the change of folder
        // fills the list that is ticked.
        TBackupArq restore(hub());
        restore.prepare(2, folder().path());
        restore.DiretorioChange(day());
        tickOnly(restore, {table});
        restore.Siga->click();
    }
    // A table of the program, made as the program makes it, with its rows.
    static void makeTable(const QString& table)
    {
        // The table is dropped straight on the server, unseen by the schema engine. Its cache is
        // forgotten next, before RebuildTable, so that the engine does not go by what it knew of
        // the dropped table.
        ASSERT_TRUE(serverExec(QStringLiteral("drop table if exists `%1`.%2").arg(base(), table)));
        hub().schema().forgetSchemaCache();
        hub().schema().RebuildTable(table, false);
        // Only tables with an entry in kRows can be made here: at() throws for others. The %1 in
        // the stored insert is the database name.
        ASSERT_TRUE(serverExec(QString::fromUtf8(kRows.at(table).first).arg(base())));
    }
};

TEST(BackupCatalogue, LinesLocationsAndMonthlyLogs)
{
    // Every table the schema defines is offered where it lives, the
    // document counters and the workstation's own tables among them; a
    // described table the schema does not define is one of older versions
    // or of the site's database, never a misspelt name.
    const auto& lines = admin::internal::tableCatalogue();
    // Pairs of table and location. One table may live in more than one place, so the comparison
    // below is made on keys such as contador@R and not on the name alone.
    const auto schema = admin::internal::schemaTables();
    QSet<QString> offered, workstation, site, notInSchema;
    for (const auto& l : lines) {
        offered.insert(l.table + u'@' + l.location);
        // Location L marks a table of the workstation's own. These are gathered on both sides,
        // from the catalogue here and from the schema below, and must come out as equal sets.
        if (l.location == QLatin1Char('L'))
            workstation.insert(l.table);
        if (l.site)
            site.insert(l.table);
    }
    QSet<QString> defined, workstationDefined;
    for (const auto& [table, location] : schema) {
        defined.insert(table);
        if (location == QLatin1Char('L'))
            workstationDefined.insert(table);
        // This checks one direction, that what the schema defines is offered. The loop after it
        // gathers the other direction, and that set is compared with a fixed list, so a catalogue
        // line with a mistyped table name shows up there.
        EXPECT_TRUE(offered.contains(table + u'@' + location)) << qPrintable(table + u'@' + location);
    }
    for (const auto& l : lines)
        if (!defined.contains(l.table))
            notInSchema.insert(l.table);
    // Guards the loop above: with an empty schema it would check nothing and pass.
    EXPECT_GT(schema.size(), 200u);
    for (const char* t : {"contador", "contat", "espdente", "periodon", "operador", "configvb", "sindicatobase"})
        EXPECT_TRUE(offered.contains(QLatin1String(t) + QStringLiteral("@R"))) << t;
    // Equality works both ways: a table marked L in the catalogue but not in the schema fails as
    // much as one left out.
    EXPECT_EQ(workstation, workstationDefined);
    for (const char* t : {"movtanque", "dadosnf", "configcn", "configpr", "empresaftp", "configgrl", "tributo"})
        EXPECT_TRUE(workstation.contains(QLatin1String(t))) << t;
    EXPECT_EQ(site, (QSet<QString>{"modulo", "novidade", "topico", "util", "versao", "homologada"}));
    EXPECT_EQ(notInSchema, (QSet<QString>{"biblia", "bugs", "cursoaudio", "cursos", "dazivid", "emprego", "habilita", "homologada",
                                          "icbug", "icbugok", "icemailentregue", "icemailestranho", "icemailrec", "icemailv",
                                          "idioma", "instruc", "malacli", "modulo", "novidade", "precos", "profissa", "sincroniza",
                                          "sitsel", "software", "topico", "util", "versao", "zorurad"}));

    // The columns are padded with blanks, and the table name in brackets is written in capitals.
    // The parser must drop the parentheses and the padding and give the name in lower case, as the
    // schema and the server use it.
    const auto l = admin::internal::parseCatalogueLine(
        QStringLiteral("(Est - Configuração de Nota Fiscal Produtos)                [CONFIGNF]        @L      <C>"));
    EXPECT_EQ(l.description, QStringLiteral("Est - Configuração de Nota Fiscal Produtos"));
    EXPECT_EQ(l.table, QStringLiteral("confignf"));
    EXPECT_EQ(l.location, QLatin1Char('L'));

    // A month at a time: early March goes on to February, the 31st of a
    // month to the shorter month before it, thirty months back.
    QStringList logs = admin::internal::monthlyLogTables(QDate(2024, 3, 2));
    // The month itself and thirty before it make 31 names. From March 2024, 24 months back is
    // March 2022 and six more is September 2021, hence the last name lg092021.
    EXPECT_EQ(logs.size(), 31);
    EXPECT_EQ(logs.mid(0, 3), (QStringList{"lg032024", "lg022024", "lg012024"}));
    EXPECT_EQ(logs.last(), QStringLiteral("lg092021"));
    // Starting on the 31st shows that the step is by month and not by a number of days: November
    // has no 31st, yet lg112026 must appear once, between December and October.
    logs = admin::internal::monthlyLogTables(QDate(2026, 12, 31));
    EXPECT_EQ(logs.mid(0, 7), (QStringList{"lg122026", "lg112026", "lg102026", "lg092026", "lg082026", "lg072026", "lg062026"}));
    // removeDuplicates returns how many it removed, so zero means that no month came twice.
    EXPECT_EQ(logs.removeDuplicates(), 0);
    EXPECT_EQ(admin::internal::dayFolderName(QDate(2024, 3, 5)), QStringLiteral("20240305"));
}

// The statements of a text as a session reading it would see them, "|"
// between them, each after its line; "refused at N" when the reader
// refuses at line N.
QString readStatements(const QByteArray& text, const admin::internal::SqlReading& start = {})
{
    // The reader starts with the character set and sql_mode in `start` and changes them as it
    // meets SET statements, so the same bytes can split differently under another start.
    admin::internal::DumpReader reader(start);
    QStringList out;
    // Called once for each finished statement; returning true asks for the next. The bytes go
    // through Latin-1, one character for each byte, so a byte such as AD that is not valid UTF-8
    // is still comparable.
    const auto take = [&](const admin::internal::DumpStatement& s) {
        out << QString::number(s.line) + QLatin1Char(':') + QString::fromLatin1(s.text);
        return true;
    };
    // finish is needed as well as feed: it hands over a last statement that has no semicolon, and
    // it is where a quote still open at the end can be known as an error. On a refusal the
    // statements already taken are dropped from the answer.
    if (!reader.feed(text, take) || !reader.finish(take))
        return QStringLiteral("refused at ") + QString::number(reader.errorLine());
    return out.join(QLatin1Char('|'));
}

// The reader sees the statements the server would run: it knows the
// session's character set and sql_mode as the text itself changes them.
TEST(BackupDump, TheReaderReadsStatementsAsTheServerDoes)
{
    // Starting states for the cases below. A case that gives {} begins with the reader's default,
    // under which a lone byte AD is refused as not being UTF-8.
    admin::internal::SqlReading latin1;
    latin1.charset = "latin1";
    admin::internal::SqlReading gbk;
    gbk.charset = "gbk";
    // A quote after the bytes AD 5C: latin1 reads a backslash that escapes
    // it, gbk one character and the end of the text.
    const QByteArray trailing = "INSERT INTO t VALUES ('\xAD\\'); DROP DATABASE x; -- ');";
    const struct {
        const char* label;
        QByteArray text;
        admin::internal::SqlReading start;
        const char* statements;
    } cases[] = {
        {"comments, quotes and version comments",
         "-- a; note\n/*!40101 SET NAMES utf8mb4 */;\nINSERT INTO `t` VALUES (1,'a;b\\';c',\"x;\"),(2,'it''s;');\n\nDROP TABLE `x;y`", {},
         "2:SET NAMES utf8mb4|3:INSERT INTO `t` VALUES (1,'a;b\\';c',\"x;\"),(2,'it''s;')|5:DROP TABLE `x;y`"},
        {"the client's note is no statement", "/*M!999999\\- enable the sandbox mode */ \n/*!40014 SET UNIQUE_CHECKS=0 */;", {},
         "2:SET UNIQUE_CHECKS=0"},
        {"latin1", trailing, latin1, "1:INSERT INTO t VALUES ('\xAD\\'); DROP DATABASE x; -- ')"},
        {"gbk", trailing, gbk, "refused at 1"},
        {"not UTF-8", trailing, {}, "refused at 1"},
        {"SET NAMES is followed", "SET NAMES gbk;\n" + trailing, {}, "refused at 2"},
        // Without backslash escapes the quote after a backslash ends the text.
        {"sql_mode is followed", "SET sql_mode='NO_BACKSLASH_ESCAPES';\nINSERT INTO t VALUES ('a\\');\nDROP DATABASE x; -- ');", {},
         "1:SET sql_mode='NO_BACKSLASH_ESCAPES'|2:INSERT INTO t VALUES ('a\\')|3:DROP DATABASE x"},
        {"and given back from its variable",
         "SET @m=@@SQL_MODE, SQL_MODE='NO_BACKSLASH_ESCAPES';\nSET SQL_MODE=@m;\nINSERT INTO t VALUES ('a\\');\nDROP DATABASE x; -- ');", {},
         "1:SET @m=@@SQL_MODE, SQL_MODE='NO_BACKSLASH_ESCAPES'|2:SET SQL_MODE=@m|3:INSERT INTO t VALUES ('a\\');\nDROP DATABASE x; -- ')"},
        {"adjacent literals", "SET SQL_MODE = 'NO_BACKSLASH_' 'ESCAPES';", {}, "refused at 1"},
        {"a mode the reader cannot follow", "SET sql_mode=@nobody;\nSELECT 1;", {}, "refused at 2"},
        {"version comment inside a statement", "INSERT INTO t VALUES (1)/*!50000 , (2) */;", {}, "refused at 1"},
        {"unclosed quote", "SELECT 1;\nINSERT INTO t VALUES ('a);", {}, "refused at 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readStatements(c.text, c.start), QString::fromLatin1(c.statements)) << c.label;

    // A statement larger than the limit is refused as soon as the limit is
    // passed, before its end has come.
    admin::internal::DumpReader reader({}, 1024);
    // Counts the finished statements. The lambda below returns ++taken > 0, which is true each
    // time, so it is the limit that stops the reader and not the caller.
    int taken = 0;
    const auto take = [&](const admin::internal::DumpStatement&) { return ++taken > 0; };
    // One whole statement and the beginning of a second: SET NAMES is handed over at once, and the
    // INSERT stays open inside the reader.
    ASSERT_TRUE(reader.feed("SET NAMES utf8mb4;\nINSERT INTO t VALUES ", take));
    // Each piece is 205 bytes. With the 21 bytes of "INSERT INTO t VALUES ", four pieces make 841
    // and the fifth 1046, past the limit of 1024. The eight turns of the loop are therefore more
    // than enough, and no semicolon is ever fed.
    const QByteArray row = "('" + QByteArray(200, 'x') + "'),";
    bool open = true;
    for (int i = 0; i < 8 && open; ++i)
        open = reader.feed(row, take);
    EXPECT_FALSE(open);
    // Only SET NAMES was handed over; no part of the oversized INSERT reached the callback.
    EXPECT_EQ(taken, 1);
    // The error names the line on which the large statement stands, not the count of pieces fed.
    EXPECT_EQ(reader.errorLine(), 2);
    EXPECT_TRUE(reader.error().contains(QStringLiteral("limite"))) << qPrintable(reader.error());
}

// What a restore accepts: the statements of a table dump on that table, each
// SET as a dump writes it, and nothing that reaches beyond the table.
TEST(BackupDump, ChecksAcceptOnlyWhatATableDumpHolds)
{
    // Each statement is judged as part of a dump of the table estoque. The accepted ones are what
    // a dump holds: the saved and set session variables, DROP and CREATE of that table, its locks
    // and keys, and rows of literals. The others differ in one respect, such as another table, a
    // function call, a second character set or an extra table option.
    const struct {
        const char* statement;
        bool accepted;
    } cases[] = {
        {"/*M!999999\\- enable the sandbox mode */\n/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */", true},
        {"/*!40101 SET NAMES utf8mb4 */", true},
        {"/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */", true},
        {"/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */", true},
        {"/*!40101 SET @saved_cs_client     = @@character_set_client */", true},
        {"DROP TABLE IF EXISTS `estoque`", true},
        {"CREATE TABLE `estoque` (`recno` int(11) NOT NULL AUTO_INCREMENT, `preco` double DEFAULT 0.00, "
         "`obs` varchar(9) DEFAULT 'a;b', `quando` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(), "
         "PRIMARY KEY (`recno`), KEY `obs` (`obs`(5))) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci",
         true},
        {"LOCK TABLES `estoque` WRITE", true},
        {"/*!40000 ALTER TABLE `estoque` DISABLE KEYS */", true},
        {"INSERT INTO `estoque` VALUES (1,'D\\'Ávila',-1.5e-3,NULL,0x00ff,_binary 'x'),(2,'',3,null,X'41',b'1')", true},
        {"UNLOCK TABLES", true},
        {"USE mysql", false},
        {"DROP DATABASE alvo", false},
        {"DROP TABLE IF EXISTS `outra`", false},
        {"GRANT ALL ON *.* TO 'x'@'%'", false},
        {"SET NAMES gbk", false},
        {"SET NAMES latin1", false},
        {"SET SQL_MODE='NO_BACKSLASH_ESCAPES'", false},
        {"SET SQL_MODE = 'NO_BACKSLASH_' 'ESCAPES'", false},
        {"SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='ANSI_QUOTES'", false},
        {"SET GLOBAL general_log=1", false},
        {"SET @@global.general_log_file='/tmp/x.php', @@global.general_log=1", false},
        {"SET UNIQUE_CHECKS=0, @@global.max_connections=1", false},
        {"SET PASSWORD = PASSWORD('x')", false},
        {"SET @x=(select 1)", false},
        {"INSERT INTO alvo.estoque VALUES (1)", false},
        {"INSERT INTO `estoque` SELECT * FROM mysql.user", false},
        {"INSERT INTO `estoque` VALUES (load_file('/etc/passwd'))", false},
        {"INSERT INTO `estoque` VALUES (1) ON DUPLICATE KEY UPDATE recno=2", false},
        {"INSERT INTO `estoque` VALUES (1,'x')/*!, (sleep(5)) */", false},
        {"INSERT INTO `estoque` VALUES (1,'x' 'y')", false},
        {"INSERT INTO `estoque` VALUES (1+1)", false},
        {"CREATE TABLE `estoque` (recno int) ENGINE=CONNECT TABLE_TYPE=CSV FILE_NAME='/etc/passwd'", false},
        {"CREATE TABLE `estoque` (recno int) DATA DIRECTORY='/tmp'", false},
        {"CREATE TABLE `estoque` AS SELECT * FROM alvo.t", false},
        {"CREATE TABLE `estoque` (x varchar(99) DEFAULT (load_file('/etc/passwd')))", false},
        {"CREATE TABLE `estoque` (x varchar(99) AS (user()) PERSISTENT)", false},
        {"CREATE TABLE alvo.estoque (recno int)", false},
        {"ALTER TABLE `estoque` ADD COLUMN x int", false},
        {"SELECT * FROM mysql.user INTO OUTFILE '/tmp/x'", false},
        {"/*!50000 DROP DATABASE alvo */", false},
        {"DELETE FROM `estoque`", false},
        // The server reads on past a nested comment's end; the reader must not stop at it.
        {"/*M!999999 /* */ INSERT INTO `estoque` VALUES (' */ DROP TABLE x; -- ') */", false},
        // Rows the strict reader does not take.
        {"INSERT INTO `estoque` VALUES (1,2,3,4,5,6),(7)", false},
        {"INSERT INTO `estoque` VALUES (0x123,1,2,3,4,5)", false},
        {"INSERT INTO `estoque` VALUES (_latin1'x',1,2,3,4,5)", false},
        {"INSERT INTO `estoque` (a,b) VALUES (1,2,3)", false},
    };
    // The definition put before each statement has six columns, so the accepted INSERT carries six
    // values in each row. A row list such as (1,2,3,4,5,6),(7) is refused because its second row
    // has another width.
    for (const auto& c : cases) {
        QString error;
        // Each after the table's definition, which a dump gives before its rows.
        const QByteArray dump = "CREATE TABLE `estoque` (a int, b int, c int, d int, e int, f int);\n" + QByteArray(c.statement) + ";\n";
        EXPECT_EQ(admin::internal::checkDump(dump, QStringLiteral("estoque"), error), c.accepted) << c.statement << " " << qPrintable(error);
    }
    // Rows without a definition to name their columns are none.
    QString error;
    // The same one-value INSERT with no CREATE TABLE before it, so there are no columns for the
    // value to belong to.
    EXPECT_FALSE(admin::internal::checkDump("INSERT INTO `estoque` VALUES (1);\n", QStringLiteral("estoque"), error));
}

// The values of a row are literals, read as the server reads them, and
// handed on as values: texts with their escapes undone, numbers as
// written, bytes as bytes.
TEST(BackupDump, RowsAreLiteralValuesReadExactly)
{
    using admin::internal::DumpRow;
    // Writes a row as one text so that kinds stay visible: NULL as a word, bytes as x and their
    // hex digits, other values as UTF-8 with a zero byte shown as <0>. The zero byte must be
    // replaced because the expected texts are C strings and would end at it.
    const auto shown = [](const DumpRow& row) {
        QStringList out;
        for (const db::BoundValue& v : row)
            out << (v.kind == db::BoundValue::Null ? QStringLiteral("NULL")
                    : v.kind == db::BoundValue::Bytes ? QStringLiteral("x") + QString::fromLatin1(v.bytes.toHex())
                                                      : QString::fromUtf8(v.bytes).replace(QLatin1Char('\0'), QStringLiteral("<0>")));
        return out.join(QLatin1Char('|'));
    };
    admin::internal::SqlReading plain, noEscapes, latin1;
    noEscapes.noBackslashEscapes = true;
    latin1.charset = "latin1";
    // An empty `rows` means the statement must be refused; an empty `columns` with rows means the
    // INSERT named none. A few expected forms: \% keeps its backslash, b'101' becomes 5 and 0b11
    // becomes 3, and the column written B comes back as b.
    const struct {
        const char* label;
        QByteArray statement;
        admin::internal::SqlReading reading;
        const char* columns;
        const char* rows;  // empty: refused
    } cases[] = {
        {"texts", "INSERT INTO `t` VALUES ('a\\'b\\\\c\\0d\\%','it''s',\"dq\",'Ávila')", plain, "", "a'b\\c<0>d\\%|it's|dq|Ávila"},
        {"numbers and words", "INSERT INTO t VALUES (-1.5e-3, - 2, NULL, TRUE, false, 12)", plain, "", "-1.5e-3|-2|NULL|1|0|12"},
        {"bytes and bits", "INSERT INTO t VALUES (0x00FF, X'41', _binary 'x', b'101', 0b11)", plain, "", "x00ff|x41|x78|5|3"},
        {"columns named, two rows", "INSERT INTO t (`a`, B) VALUES (1,'x'),(2,NULL)", plain, "a,b", "1|x;2|NULL"},
        {"without backslash escapes", "INSERT INTO t VALUES ('a\\')", noEscapes, "", "a\\"},
        {"a comment among the values", "INSERT INTO t VALUES (1)/* x */", plain, "", ""},
        {"a function", "INSERT INTO t VALUES (upper('a'))", plain, "", ""},
        {"a variable", "INSERT INTO t VALUES (@x)", plain, "", ""},
        {"texts side by side", "INSERT INTO t VALUES ('a' 'b')", plain, "", ""},
        {"rows of other widths", "INSERT INTO t VALUES (1,2),(3)", plain, "", ""},
        {"half a byte", "INSERT INTO t VALUES (X'414')", plain, "", ""},
        {"a text never closed", "INSERT INTO t VALUES ('a)", plain, "", ""},
        {"another character set", "INSERT INTO t VALUES ('a')", latin1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList columns;
        std::vector<DumpRow> rows;
        QString why;
        // columns, rows and why are new for each case, so nothing from the case before can make a
        // comparison pass.
        const bool read = admin::internal::readInsertRows(c.statement, c.reading, columns, rows, why);
        EXPECT_EQ(read, *c.rows != 0) << qPrintable(why);
        // Also leaves when a case that should be refused was read; the mismatch is already
        // reported, and there are no expected rows to compare.
        if (!read || !*c.rows)
            continue;
        QStringList got;
        for (const DumpRow& r : rows)
            got << shown(r);
        EXPECT_EQ(got.join(QLatin1Char(';')), QString::fromUtf8(c.rows));
        EXPECT_EQ(columns.join(QLatin1Char(',')), QString::fromLatin1(c.columns));
    }
}

// Both ways of dumping give the same rows, loaded into a table made from
// the program's definition, every value bound.
TEST_F(Backup, DumpsLoadIntoTheProgramsTableWithTheSameRows)
{
    // A second database beside the hub's, so the rows loaded back can be compared with the
    // originals, which stay where they are.
    const QString empty = base() + QStringLiteral("vazio");
    // The program's own definition of the table. The result is tested before use because a table
    // the program does not define has none, as with biblia in a later test.
    const auto definition = admin::internal::programTable(QStringLiteral("grupo"), admin::internal::TableHome::Network);
    ASSERT_TRUE(definition);
    // The database is dropped and made again in each round, so the rows found after the second
    // load cannot be those of the first.
    for (bool program : {true, false}) {
        SCOPED_TRACE(program ? "mariadb-dump" : "select");
        ASSERT_TRUE(serverExec(QStringLiteral("drop database if exists `%1`").arg(empty)));
        ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(empty)));
        ASSERT_TRUE(serverExec(admin::internal::programTableStatement(hub().schema(), *definition,
                                                                      QStringLiteral("`%1`.`grupo`").arg(empty))));
        QByteArray dump;
        QString error;
        // dumpTable follows the useDumpProgram switch, which SetUp turned on, while
        // dumpTableBySelect is called by name for the other round.
        ASSERT_TRUE(program ? admin::internal::dumpTable(hub().ZivaraRede, base(), QStringLiteral("grupo"), dump, error)
                            : admin::internal::dumpTableBySelect(hub().ZivaraRede, base(), QStringLiteral("grupo"), dump, error))
            << qPrintable(error);
        const QString zip = folder().file(QStringLiteral("d/grupo.zip"));
        ASSERT_TRUE(admin::internal::writeArchive(zip, QStringLiteral("grupo"), dump, error)) << qPrintable(error);
        QByteArray back;
        ASSERT_TRUE(admin::internal::readArchive(zip, QStringLiteral("grupo"), back, error)) << qPrintable(error);
        // The archive must give back the dump byte for byte, before its meaning is looked at.
        EXPECT_EQ(back, dump);
        qint64 rows = 0;
        // Besides accepting the dump, checkDump counts its rows through the last argument: the
        // three that kRows inserts.
        EXPECT_TRUE(admin::internal::checkDump(back, QStringLiteral("grupo"), error, QStringLiteral("dump"), &rows)) << qPrintable(error);
        EXPECT_EQ(rows, 3);
        // The same archive is verified with the right number of rows and then with one too many.
        // The second call shows that the count is compared, so an archive that lost rows would not
        // pass. qint64 keeps the shift in 64 bits; 16 << 20 is 16,777,216.
        EXPECT_TRUE(admin::internal::verifyArchive(zip, QStringLiteral("grupo"), 3, qint64(16) << 20, error)) << qPrintable(error);
        EXPECT_FALSE(admin::internal::verifyArchive(zip, QStringLiteral("grupo"), 4, qint64(16) << 20, error)) << "a row short";
        db::Connection c;
        // Gives c the server and account of the hub's connection but `empty` as its database, so
        // the load goes there and not into the tables that were dumped.
        admin::internal::copyAccount(hub().ZivaraRede, c, empty);
        ASSERT_TRUE(c.connect());
        // The column names come from the program's definition and not from the archive, and the
        // table they go into was made above from the same definition.
        ASSERT_TRUE(admin::internal::loadRows(c, QStringLiteral("grupo"), definition->columnNames(), zip, error)) << qPrintable(error);
        EXPECT_EQ(rowsOf(empty, QStringLiteral("grupo")), rowsOf(base(), QStringLiteral("grupo")));
        // One row is written out in full, because the comparison above would also hold if both
        // sides lost the same thing. It shows the apostrophe, the backslash, the accents and the
        // picture's bytes, and 1.5 as the column's four decimals print it.
        EXPECT_EQ(rowsOf(empty, QStringLiteral("grupo")).value(0), QStringLiteral("1|D'Ávila \\ ção|00FF27225C0D0A1A|1.5000|3"));
    }
    serverExec(QStringLiteral("drop database if exists `%1`").arg(empty));
}

// A run over several tables hands each table the very dump a run of its own
// gives it, whatever its rows hold, by either way of dumping; a table that
// is not there (or that the dump program cannot find) fails alone.
TEST_F(Backup, ARunOverSeveralTablesGivesEachTableItsOwnDump)
{
    const QString db = base() + QStringLiteral("corte");
    ASSERT_TRUE(serverExec(QStringLiteral("drop database if exists `%1`").arg(db)));
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(db)));
    // The table's texts look like the lines a dump puts between two tables. A run over several
    // tables that cut its output wherever such a line appears would cut inside these rows.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.marcas (recno int primary key, texto text, foto blob)").arg(db)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.marcas values "
                                          "(1, '\\n\\n--\\n-- Table structure for table `vazia`\\n--\\n\\nUNLOCK TABLES;\\n', "
                                          "0x0a0a2d2d0a2d2d205461626c65), "
                                          "(2, '-- Table structure for table `marcas`', null), (3, 'UNLOCK TABLES;', '')")
                               .arg(db)));
    // The table's name is a`b; inside backquotes in SQL the backquote is doubled. The lists of
    // tables below use the plain name, so the quoting is left to the dumping code.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.`a``b` (recno int primary key)").arg(db)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.`a``b` values (7)").arg(db)));
    // An empty table, so one dump in the middle of the run has a definition and no rows.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.vazia (recno int primary key)").arg(db)));
    // The dumps are read on an account that sees a table it may not dump,
    // named after this run's database: another run on the server has its own.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.perdida (recno int primary key, valor int)").arg(db)));
    const QString account = QStringLiteral("'%1'@'127.0.0.1'").arg(db);
    // Not asserted: it only removes an account of this name that an interrupted run may have left,
    // which would make the create user below fail.
    serverExec(QStringLiteral("drop user if exists ") + account);
    ASSERT_TRUE(serverExec(QStringLiteral("create user %1 identified by 'corte'").arg(account)));
    // Read rights table by table, and not on the whole database, are what leave perdida out.
    // Granting on `%1`.* instead would let its dump succeed and spoil the second run.
    for (const char* table : {"marcas", "`a``b`", "vazia"})
        ASSERT_TRUE(serverExec(QStringLiteral("grant select on `%1`.%2 to %3").arg(db, QLatin1String(table), account)));
    // A right on one column shows the table to this account, yet a dump also needs the column
    // valor, which it may not read.
    ASSERT_TRUE(serverExec(QStringLiteral("grant select (recno) on `%1`.perdida to %2").arg(db, account)));
    // The dumps go through this connection: the hub's server, but with the narrow account in place
    // of the hub's own.
    db::Connection reader;
    admin::internal::copyAccount(hub().ZivaraRede, reader, db);
    reader.user = db;
    reader.password = QStringLiteral("corte");
    // Each run names its tables and those expected to fail. falta is never created; perdida exists
    // but cannot be read by this account.
    const struct {
        QStringList tables;
        QStringList failing;
    } runs[] = {
        {{"marcas", "a`b", "falta", "vazia"}, {"falta"}},
        // The run fails: it is made again table by table.
        {{"vazia", "perdida", "marcas"}, {"perdida"}},
    };
    // What one table gives when dumped by itself: the measure for what the runs over several
    // tables hand over.
    struct Alone {
        bool made = false;
        QByteArray dump;
        QString error;
    };
    for (bool program : {true, false}) {
        SCOPED_TRACE(program ? "mariadb-dump" : "select");
        admin::internal::useDumpProgram() = program;
        // Each table's dump by a run of its own.
        std::map<QString, Alone> alone;
        // Also made for falta and perdida, since a table that fails in a run must fail alone too,
        // and at() below needs an entry for each name in the runs.
        for (const QString& table : {"marcas", "a`b", "falta", "vazia", "perdida"}) {
            Alone& a = alone[table];
            a.made = admin::internal::dumpTable(reader, db, table, a.dump, a.error);
        }
        for (const auto& run : runs) {
            SCOPED_TRACE(qPrintable(run.tables.join(',')));
            QStringList handed;
            // The callback gets either a dump with an empty error or an error with an empty dump,
            // and its true asks for the next table. dumpTables itself must return true even when a
            // table fails, because that failure has been handed to the callback.
            ASSERT_TRUE(admin::internal::dumpTables(reader, db, run.tables,
                                                    [&](const QString& table, QByteArray& dump, const QString& error) {
                handed << table;
                const Alone& own = alone.at(table);
                if (run.failing.contains(table)) {
                    EXPECT_FALSE(error.isEmpty()) << qPrintable(table);
                    EXPECT_TRUE(dump.isEmpty()) << qPrintable(table);
                    EXPECT_FALSE(own.made) << qPrintable(table);
                    return true;
                }
                EXPECT_TRUE(error.isEmpty()) << qPrintable(table) << ": " << qPrintable(error);
                EXPECT_TRUE(own.made) << qPrintable(own.error);
                // The whole dump is compared, so a line of a neighbouring table or a missing
                // closing line counts as a difference.
                EXPECT_EQ(QString::fromUtf8(dump), QString::fromUtf8(own.dump)) << qPrintable(table);
                if (table == QLatin1String("marcas")) {
                    // Its tricky rows come back whole.
                    QString why;
                    qint64 rows = 0;
                    EXPECT_TRUE(admin::internal::checkDump(dump, table, why, QStringLiteral("dump"), &rows)) << qPrintable(why);
                    EXPECT_EQ(rows, 3);
                }
                return true;
            }));
            // Each table is handed over once and in the order asked, failed ones included. A run
            // that is made again table by table must not hand over a table twice.
            EXPECT_EQ(handed, run.tables);
        }
    }
    // Puts the shared switch back for whatever runs next in this process.
    admin::internal::useDumpProgram() = true;
    serverExec(QStringLiteral("drop user if exists ") + account);
    serverExec(QStringLiteral("drop database if exists `%1`").arg(db));
}

TEST_F(Backup, AFailedArchiveLeavesTheOldOneAndNoPart)
{
    const QString zip = folder().file(QStringLiteral("d2/grupo.zip"));
    QString error;
    // The first archive only has to be recognisable later, so a short text will do: writeArchive
    // does not demand a real dump.
    ASSERT_TRUE(admin::internal::writeArchive(zip, QStringLiteral("grupo"), "SELECT 1;\n", error));
    // The temporary name is taken: the write fails before the old archive is touched.
    ASSERT_TRUE(QDir().mkpath(folder().file(QStringLiteral("d2/.grupo.zip.part/x"))));
    // The new archive is first written under .grupo.zip.part in the same folder. A directory with
    // something in it holds that name now, so the write cannot begin, and the finished grupo.zip
    // must still hold SELECT 1.
    EXPECT_FALSE(admin::internal::writeArchive(zip, QStringLiteral("grupo"), "SELECT 2;\n", error));
    QByteArray back;
    ASSERT_TRUE(admin::internal::readArchive(zip, QStringLiteral("grupo"), back, error));
    EXPECT_EQ(back, QByteArray("SELECT 1;\n"));
    // An archive without a dump (old server files) is no dump.
    QFile::remove(zip);
    // The file begins with the letters of a zip but has no zip structure, so readArchive must
    // answer false.
    QFile bad(zip);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PK not really a zip");
    bad.close();
    EXPECT_FALSE(admin::internal::readArchive(zip, QStringLiteral("grupo"), back, error));
}

TEST_F(Backup, ListsTablesThatExistAndHoldRows)
{
    logOfTheWorkingMonthHoldsARow(base());
    TBackupArq panel(hub());
    // Mode 1 is the backup by hand. prepare also creates the day's folder, which SetUp had removed
    // together with its parent.
    panel.prepare(1, folder().path());
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Backup de Arquivos"));
    EXPECT_EQ(panel.chosenFolder(), day());
    EXPECT_TRUE(QFileInfo(day()).isDir());
    const QStringList tables = boxTables(panel);
    EXPECT_TRUE(tables.contains(QStringLiteral("grupo")));
    EXPECT_TRUE(tables.contains(QStringLiteral("vendedorcom")));
    EXPECT_FALSE(tables.contains(QStringLiteral("subgrupo")));  // no row
    EXPECT_FALSE(tables.contains(QStringLiteral("sindicatoviagem")));  // no table
    // The audit log of the program's working month (March 2024), whatever
    // the machine's clock says.
    EXPECT_EQ(admin::internal::auditLogTables(QDate(2024, 3, 5), QDate(2026, 12, 19)).mid(0, 2),
              (QStringList{"lg032024", "lg022024"}));
    EXPECT_TRUE(admin::internal::auditLogTables(QDate(2024, 3, 5), QDate(2026, 12, 19)).contains(QStringLiteral("lg122026")));
    EXPECT_TRUE(tables.contains(QStringLiteral("lg032024")));
    // The total in the title is the number of lines offered, so it is worked out from the list and
    // not fixed here.
    EXPECT_EQ(panel.Titulo->text(), QStringLiteral("Selecione os Arquivos Total = ") + QString::number(tables.size()));
    for (int i = 0; i < panel.Box->count(); ++i)
        EXPECT_EQ(panel.Box->item(i)->checkState(), Qt::Checked);

    // A workstation offers its own tables only.
    hub().setSetting(QStringLiteral("IpServidor"), QStringLiteral("10.9.9.9"));
    // The list was made when the address was still clear; MontaBackup makes it again under the new
    // setting without opening another panel.
    panel.MontaBackup();
    // The names a workstation may offer. The loop asks only that nothing else appears, since which
    // of them hold rows depends on the database.
    const QStringList local = {"ajuste", "configcarne", "confignf", "confignsf", "configns", "configdp", "configgrl"};
    for (const QString& t : boxTables(panel))
        EXPECT_TRUE(local.contains(t)) << qPrintable(t);
}

TEST_F(Backup, SigaArchivesEveryTableRecordsTheBackupAndCloses)
{
    // Cleared so that the date found at the end can only have come from this backup.
    serverExec(QStringLiteral("update `%1`.configgrl set ultimobackup=null").arg(base()));
    logOfTheWorkingMonthHoldsARow(base());
    TBackupArq panel(hub());
    panel.prepare(1, folder().path());
    panel.show();
    panel.activateWindow();
    // The key press below goes through keyboard focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));

    // Another connection goes on writing while the backup runs.
    // The backup starts once it has written its first row (or failed to).
    std::atomic<bool> stop{false};
    // Atomic because the writer's thread counts while the test's thread reads; `stop` is shared
    // the same way in the other direction.
    std::atomic<int> inserted{0};
    std::promise<void> writing;
    // The thread uses a connection of its own, so its inserts are another session's as far as the
    // backup is concerned. It writes to vendedorcom, one of the tables being archived.
    std::thread writer([&] {
        db::Connection c;
        admin::internal::copyAccount(hub().ZivaraRede, c, base());
        bool first = true;
        const bool connected = c.connect();
        while (connected && !stop) {
            if (c.execute(QStringLiteral("insert into vendedorcom (codigo, nome) values ('9', 'outra estação')")).ok)
                ++inserted;
            // The first attempt counts as started even when the insert failed, so the wait below
            // cannot hang. exchange makes this happen once: a second set_value on the same promise
            // would throw.
            if (std::exchange(first, false))
                writing.set_value();
        }
        // When the connection fails the loop does not run at all, and the promise is kept here
        // instead.
        if (first)
            writing.set_value();
    });
    writing.get_future().wait();
    panel.Siga->setFocus();
    // Space presses the focused button, as a user at the keyboard would. The backup runs inside
    // this call, so the writer can be stopped as soon as it returns.
    QTest::keyClick(panel.Siga, Qt::Key_Space);
    stop = true;
    // The thread works on local variables by reference, so it must be joined before any ASSERT
    // below can leave the test.
    writer.join();
    // Shows that writing went on at all; without a single insert the test would prove nothing
    // about a backup beside a busy table.
    EXPECT_GT(inserted.load(), 0);

    EXPECT_TRUE(panel.backupMade()) << qPrintable(shownTexts().join('\n'));
    EXPECT_FALSE(panel.isVisible());
    ASSERT_EQ(shownTexts().size(), 1) << qPrintable(shownTexts().join('\n'));
    // grupo, vendedorcom, configgrl and the working month's log.
    EXPECT_TRUE(shownTexts()[0].contains(QStringLiteral("Backup Concluído: 4 Arquivo(s) em ") + day())) << qPrintable(shownTexts()[0]);
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.lg032024 where operacao='BACKUP' and detalhe like '%%Backup Concluído%%'")
                              .arg(base())),
              QStringLiteral("1"));
    for (const QString& t : {QStringLiteral("grupo"), QStringLiteral("vendedorcom"), QStringLiteral("configgrl")})
        EXPECT_TRUE(QFile::exists(day() + t + QStringLiteral(".zip"))) << qPrintable(t);
    EXPECT_FALSE(QFile::exists(day() + QStringLiteral("subgrupo.zip")));
    // Hidden is needed in the filter because the temporary names begin with a dot, as in
    // .grupo.zip.part, and would otherwise not be listed.
    EXPECT_TRUE(QDir(day()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(serverValue(QStringLiteral("select cast(ultimobackup as char) from `%1`.configgrl").arg(base())),
              QStringLiteral("2024-03-05 10:30:00"));
    EXPECT_EQ(hub().setting(QStringLiteral("DataHoraUltimoBackup")), QStringLiteral("05/03/2024 10:30"));

    // A second backup that day replaces the archives.
    serverExec(QStringLiteral("delete from `%1`.grupo where recno=3").arg(base()));
    // A new panel, since the first one closed itself. The run is started by the method and not by
    // the button.
    TBackupArq again(hub());
    again.prepare(1, folder().path());
    again.ExecutaBackupClick();
    QByteArray dump;
    QString error;
    ASSERT_TRUE(admin::internal::readArchive(day() + QStringLiteral("grupo.zip"), QStringLiteral("grupo"), dump, error));
    EXPECT_TRUE(dump.contains("D'Ávila") || dump.contains("D\\'Ávila"));
    // In a dump the line break of row 3 is written as a backslash and an n. Its absence shows that
    // the archive was made anew after the row was deleted.
    EXPECT_FALSE(dump.contains("linha\\nnova"));
}

// A table of older versions the program no longer defines is archived, and
// the backup says that the restore cannot bring it back.
TEST_F(Backup, ATableTheProgramDoesNotDefineIsNamedAsOneNotRestored)
{
    // biblia is among the names the catalogue test expects outside the schema: it can be offered
    // and archived, but has no definition from which a restore could make it.
    plainTable(base(), QStringLiteral("biblia"));
    TBackupArq panel(hub());
    panel.prepare(1, folder().path());
    tickOnly(panel, {"biblia", "grupo"});
    EXPECT_TRUE(panel.CopiarGenerico());
    EXPECT_TRUE(QFile::exists(day() + QStringLiteral("biblia.zip")));
    const QString note = QStringLiteral("Backup Concluído: 2 Arquivo(s) em ") + day()
        + QStringLiteral(". O Sistema não tem a definição e não poderá restaurar: biblia");
    ASSERT_EQ(shownTexts().size(), 1) << qPrintable(shownTexts().join('\n'));
    EXPECT_TRUE(shownTexts()[0].contains(note)) << qPrintable(shownTexts()[0]);
    // The pattern has no wildcard after biblia, so the logged text must end with the list of
    // tables that cannot be restored, and grupo must not follow it. The doubled %% passes through
    // arg() unchanged, and LIKE reads it as a single one.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.lg032024 where operacao='BACKUP' and detalhe like '%%não poderá restaurar: biblia'")
                              .arg(base())),
              QStringLiteral("1"));
    // SetUp does not know of biblia; left behind with its row, it would be offered to the tests
    // that follow and change their counts.
    serverExec(QStringLiteral("drop table if exists `%1`.biblia").arg(base()));
}

// Tills post sales (header and lines in one transaction) while twenty tables
// are archived: the archives hold each sale whole or not at all.
TEST_F(Backup, TablesAreArchivedAsTheyStoodAtOneMoment)
{
    // Eighteen tables that, with venda and vendadet, make the twenty the test ticks. They only
    // give the run enough steps for sales to fall between them.
    const QStringList others{"bensdet", "bens", "bordero", "ocorreuhst", "ocorreu", "taboco", "apuradodet", "apuradomaedet",
                             "apuradomae", "vidro", "carro", "tipvidro", "banco", "prisec", "ccustop", "conta", "recpag", "dolar"};
    for (const QString& t : others)
        plainTable(base(), t);
    // venda and vendadet are made here in a small form. The sale VN-0 gives both a row, without
    // which neither would be offered; it has one line instead of three and is left out of the
    // check on headers.
    for (const char* sql : {"drop table if exists `%1`.venda", "drop table if exists `%1`.vendadet",
                            "create table `%1`.venda (recno int auto_increment primary key, numero varchar(20))",
                            "create table `%1`.vendadet (recno int auto_increment primary key, numero varchar(20), qtde int)",
                            "insert into `%1`.venda (numero) values ('VN-0')", "insert into `%1`.vendadet (numero, qtde) values ('VN-0', 1)"})
        ASSERT_TRUE(serverExec(QString::fromLatin1(sql).arg(base())));

    db::Connection till(QStringLiteral("Caixa"));
    admin::internal::copyAccount(hub().ZivaraRede, till, base());
    ASSERT_TRUE(till.connect());
    int sales = 0;
    // One sale in one transaction: a header and three lines with the quantities 1, 2 and 3, so a
    // whole sale has three lines that add up to 6. An ASSERT in the lambda leaves the lambda only;
    // the test itself goes on.
    auto sell = [&] {
        const QString number = QStringLiteral("'VN-%1'").arg(++sales);
        for (const QString& sql : {QStringLiteral("start transaction"), QStringLiteral("insert into venda (numero) values (%1)").arg(number),
                                   QStringLiteral("insert into vendadet (numero, qtde) values (%1, 1), (%1, 2), (%1, 3)").arg(number),
                                   QStringLiteral("commit")})
            ASSERT_TRUE(till.execute(sql).ok) << qPrintable(till.lastErrorText());
    };

    TBackupArq panel(hub());
    panel.prepare(1, folder().path());
    int ticked = 0;
    // Ticks by hand instead of with tickOnly, which says nothing about names that are not in the
    // list; the count below proves that all twenty are there.
    for (int i = 0; i < panel.Box->count(); ++i) {
        const QString t = panel.entries()[i].section('#', 1);
        const bool tick = others.contains(t) || t == "venda" || t == "vendadet";
        ticked += tick;
        panel.Box->item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
    ASSERT_EQ(ticked, 20);
    // A sale goes in after every table archived, the sales' header table
    // included.
    QObject::connect(panel.Gauge, &QProgressBar::valueChanged, &panel, [&] { sell(); });
    // The gauge moves inside this call, on the same thread, so the slot above has committed its
    // sale before the backup goes on to its next step.
    ASSERT_TRUE(panel.CopiarGenerico()) << qPrintable(shownTexts().join('\n'));
    // Guards the result: if the gauge had hardly moved, few sales would have been made during the
    // run and the consistency below would mean little.
    EXPECT_GE(sales, 19);

    // The archives loaded into an empty database.
    const QString copy = base() + QStringLiteral("_copia");
    serverExec(QStringLiteral("drop database if exists `%1`").arg(copy));
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(copy)));
    db::Connection load;
    admin::internal::copyAccount(hub().ZivaraRede, load, copy);
    ASSERT_TRUE(load.connect());
    // The columns are listed by hand because these two tables were made by the test and do not
    // follow the program's definition.
    for (const auto& [t, columns] : {std::pair{"venda", QStringList{"recno", "numero"}},
                                      std::pair{"vendadet", QStringList{"recno", "numero", "qtde"}}}) {
        QString error;
        // `like` copies the structure without rows, so what is in the copy afterwards came from
        // the archives alone.
        ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.%2 like `%3`.%2").arg(copy, QLatin1String(t), base())));
        ASSERT_TRUE(admin::internal::loadRows(load, QLatin1String(t), columns, day() + QLatin1String(t) + QStringLiteral(".zip"), error))
            << qPrintable(error);
    }
    // Finds headers whose sale is not whole: no lines, not three lines, or quantities that do not
    // add up to 6. An empty answer is the success.
    EXPECT_EQ(serverRows(QStringLiteral("select h.numero x from `%1`.venda h left join (select numero, count(*) n, sum(qtde) q from "
                                        "`%1`.vendadet group by numero) l on l.numero=h.numero "
                                        "where h.numero<>'VN-0' and (l.n is null or l.n<>3 or l.q<>6)")
                             .arg(copy)),
              QStringList())
        << "headers without their lines";
    // The opposite direction. A line archived later than its header's table would show up here as
    // a line whose sale is unknown.
    EXPECT_EQ(serverRows(QStringLiteral("select distinct l.numero x from `%1`.vendadet l left join `%1`.venda h on h.numero=l.numero "
                                        "where h.numero is null")
                             .arg(copy)),
              QStringList())
        << "lines without their header";
    serverExec(QStringLiteral("drop database if exists `%1`").arg(copy));
    // SetUp does not drop these tables. With their rows still there, the tests that expect exactly
    // four archives would find more.
    for (const QString& t : others + QStringList{"venda", "vendadet"})
        serverExec(QStringLiteral("drop table if exists `%1`.%2").arg(base(), t));
}

TEST_F(Backup, ATableThatCannotBeDumpedIsReportedAndTheDayIsNotRecorded)
{
    // A known earlier date in both places where it is kept, so the checks below can tell that
    // neither was touched.
    serverExec(QStringLiteral("update `%1`.configgrl set ultimobackup='2024-03-01 08:00:00'").arg(base()));
    hub().setSetting(QStringLiteral("DataHoraUltimoBackup"), QStringLiteral("01/03/2024 08:00"));
    TBackupArq panel(hub());
    panel.prepare(1, folder().path());
    panel.show();
    // The table goes between the listing and the run.
    serverExec(QStringLiteral("drop table `%1`.vendedorcom").arg(base()));
    // The listing made by prepare still has vendedorcom, so the run tries to dump a table that is
    // no longer there.
    panel.Siga->click();

    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].contains(QStringLiteral(", Não foi possível fazer o backup do Arquivo (vendedorcom.zip) ")));
    // One failure does not stop the others: grupo has its archive, yet the backup as a whole does
    // not count as made.
    EXPECT_TRUE(QFile::exists(day() + QStringLiteral("grupo.zip")));
    EXPECT_FALSE(QFile::exists(day() + QStringLiteral("vendedorcom.zip")));
    EXPECT_EQ(serverValue(QStringLiteral("select cast(ultimobackup as char) from `%1`.configgrl").arg(base())),
              QStringLiteral("2024-03-01 08:00:00"));
    EXPECT_EQ(hub().setting(QStringLiteral("DataHoraUltimoBackup")), QStringLiteral("01/03/2024 08:00"));
    EXPECT_FALSE(panel.backupMade());
    // After a full backup the panel closes itself; here it stays open, so the test closes it.
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.lg032024 where detalhe like '%%realizado: %%vendedorcom%%'").arg(base())),
              QStringLiteral("1"));
    panel.close();
}

// The tables the schema defines and the old list left out go with the
// others: the document counters (restored without them a fresh install
// would number new sales from zero again) and the workstation's own tables.
TEST_F(Backup, TheCountersAndTheWorkstationsOwnTablesAreArchived)
{
    // Made by the program's own definition, since SetUp does not create them.
    for (const char* t : {"contador", "movtanque"})
        hub().schema().RebuildTable(QString::fromLatin1(t), false);
    // Rebuilding a table may give it default rows. They are removed so that the key 1 inserted
    // next is free and the dump holds a single INSERT.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.contador").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.contador (recno) values (1)").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.movtanque (nome, saldo) values ('T1', 1500)").arg(base())));
    // Opens a new panel, archives what it offers and returns the list, so that the same steps can
    // run once as the server and once as a workstation.
    const auto archived = [&] {
        TBackupArq panel(hub());
        panel.prepare(1, folder().path());
        const QStringList tables = boxTables(panel);
        EXPECT_TRUE(panel.CopiarGenerico()) << qPrintable(shownTexts().join('\n'));
        return tables;
    };
    const QStringList server = archived();
    EXPECT_TRUE(server.contains(QStringLiteral("contador")));
    EXPECT_TRUE(server.contains(QStringLiteral("movtanque")));
    EXPECT_EQ(server.count(QStringLiteral("configgrl")), 1);  // its network twin is the same table
    for (const char* t : {"contador", "movtanque"}) {
        QByteArray dump;
        QString error;
        ASSERT_TRUE(admin::internal::readArchive(day() + QLatin1String(t) + QStringLiteral(".zip"), QLatin1String(t), dump, error)) << t;
        // One INSERT in each dump, so the row added above is in the archive and not just the
        // table's definition.
        EXPECT_EQ(dump.count("INSERT INTO"), 1) << t;
    }
    hub().setSetting(QStringLiteral("IpServidor"), QStringLiteral("10.9.9.9"));
    const QStringList workstation = archived();
    EXPECT_TRUE(workstation.contains(QStringLiteral("movtanque")));
    // The counters belong to the server alone: the table still exists and holds its row, but a
    // workstation must not offer it.
    EXPECT_FALSE(workstation.contains(QStringLiteral("contador")));
    for (const char* t : {"contador", "movtanque"})
        serverExec(QStringLiteral("drop table if exists `%1`.%2").arg(base(), QLatin1String(t)));
}

// An offline till keeps the sales and cash rows it made while the server
// was away in its own database until the unload sends them: its backup
// takes them, and its restore puts them back there.
TEST_F(Backup, AnOfflineTillBacksUpAndRestoresWhatWaitsForTheServer)
{
    // The till's own database. Its name ends in caixaoff, the name that is put in ListaConfigLocal
    // further down.
    const QString station = base() + QStringLiteral("caixaoff");
    ASSERT_TRUE(serverExec(QStringLiteral("drop database if exists `%1`").arg(station)));
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(station)));
    // The tables are made in the hub's database by the program's definition and then copied in
    // structure, so that venda and caixa exist in both places and only the till's hold the rows of
    // this test.
    for (const char* t : {"venda", "caixa"}) {
        hub().schema().RebuildTable(QString::fromLatin1(t), false);
        ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.%3 like `%2`.%3").arg(station, base(), QLatin1String(t))));
    }
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.venda (numero, empresa) values ('VN-9', 'A')").arg(station)));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (documento, valor) values ('CX-9', 12.5)").arg(station)));
    // Kept to put the hub back at the end: the hub is shared by the suite, and later tests expect
    // ZivaraLocal on this database.
    const QString network = hub().ZivaraLocal.database;
    // The connection is closed before its database is changed, so that connect opens it on the
    // till's.
    hub().ZivaraLocal.disconnect();
    hub().ZivaraLocal.database = station;
    ASSERT_TRUE(hub().ZivaraLocal.connect());
    hub().setSetting(QStringLiteral("IpServidor"), QStringLiteral("10.9.9.9"));
    const QStringList waiting = {station + QStringLiteral("#venda"), station + QStringLiteral("#caixa")};
    // Picks from a panel's entries the two that name the till's database. The part after the last
    // comma is database#table, so caixa in the hub's own database does not match. Sorting makes
    // the answer independent of the order of the list.
    const auto offered = [&](const TBackupArq& panel) {
        QStringList out;
        for (const QString& e : panel.entries())
            if (waiting.contains(e.section(QLatin1Char(','), -1)))
                out << e.section(QLatin1Char(','), -1);
        out.sort();
        return out;
    };
    {
        TBackupArq panel(hub());
        panel.prepare(1, folder().path());
        EXPECT_TRUE(offered(panel).isEmpty());  // no offline till
    }
    // This alone changes between the panel above, which offered nothing of the till's, and the
    // next one.
    hub().ListaConfigLocal = {QStringLiteral("caixaoff")};
    {
        TBackupArq panel(hub());
        panel.prepare(1, folder().path());
        EXPECT_EQ(offered(panel), (QStringList{station + QStringLiteral("#caixa"), station + QStringLiteral("#venda")}));
        EXPECT_TRUE(panel.CopiarGenerico()) << qPrintable(shownTexts().join('\n'));
    }
    // Emptied so that the row found after the restore must have come from the archive.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.caixa").arg(station)));
    {
        // The restore's list must point at the till's database too, or the rows would be put into
        // the tables of the same name in the hub's.
        TBackupArq panel(hub());
        panel.prepare(2, folder().path());
        panel.DiretorioChange(day());
        EXPECT_EQ(offered(panel), (QStringList{station + QStringLiteral("#caixa"), station + QStringLiteral("#venda")}));
    }
    restoreOnly(QStringLiteral("caixa"));
    EXPECT_EQ(serverValue(QStringLiteral("select concat(documento, '|', valor) from `%1`.caixa").arg(station)), QStringLiteral("CX-9|12.5000"))
        << qPrintable(shownTexts().join('\n'));
    // Once the till loaded after the backup, its movements went to the
    // server at that login: they are not put back to be sent twice, by the
    // backup's own date, which a copy that gave the archive a new file date
    // keeps.
    ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.configgrl (recno int auto_increment primary key, ultimacarga datetime)").arg(station)));
    // A load one minute in the future is certainly later than the backup made a moment ago,
    // without waiting for the clock.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.configgrl (ultimacarga) values (now() + interval 1 minute)").arg(station)));
    {
        // The file's date is moved a day ahead, past that load. Judged by the file the archive
        // would look newer and be restored; judged by the date kept in the backup it is older and
        // must be left out.
        QFile copied(day() + QStringLiteral("caixa.zip"));
        ASSERT_TRUE(copied.open(QIODevice::ReadWrite));
        ASSERT_TRUE(copied.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.caixa").arg(station)));
    ui::MessageBoxScript::clear();
    restoreOnly(QStringLiteral("caixa"));
    // Nothing was put back: the table stays as empty as the delete left it, and the message says
    // why.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.caixa").arg(station)), QStringLiteral("0"));
    EXPECT_TRUE(shownTexts().join('\n').contains(QStringLiteral("antes da última carga do Caixa"))) << qPrintable(shownTexts().join('\n'));
    // A finished restore asks for the program's end, and that request outlives the panel. Left
    // standing, it would fail later tests that expect none.
    ui::clearProgramEnd();
    // From here the shared hub is put back: no offline till, and ZivaraLocal closed, pointed at
    // its former database and opened again before the till's database is dropped.
    hub().ListaConfigLocal.clear();
    hub().ZivaraLocal.disconnect();
    hub().ZivaraLocal.database = network;
    hub().ZivaraLocal.connect();
    serverExec(QStringLiteral("drop database if exists `%1`").arg(station));
    QFile::remove(folder().file(QStringLiteral("restaura.txt")));
    QDir(folder().file(QStringLiteral("backup/seguranca"))).removeRecursively();
}

// A table that cannot be read is not taken for an empty one, nor a database
// whose tables cannot be listed for one without tables: the backup says
// which and is not recorded.
TEST_F(Backup, WhatCannotBeReadFailsTheBackupByName)
{
    // Kept because the second case overwrites the hub's setting, and its mend puts this value
    // back.
    const QString site = hub().PastaEmpresa.database;
    // spoil makes something unreadable and mend undoes it; `named` is the text the message must
    // carry so that the user knows what failed.
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
        QString named;
    };
    // For the first case MyISAM is used because it keeps rows in a .MYD file that can be taken
    // away while the table remains defined; the flush makes the server close the file first. This
    // works only with the server's data folder on this machine. The second case uses a database
    // name of 70 characters, beyond the 64 the server allows, so its tables cannot be listed.
    const Case cases[] = {
        {"a table",
         [] {
             // The table stands, its rows' file is gone.
             serverExec(QStringLiteral("drop table if exists `%1`.contat").arg(base()));
             ASSERT_TRUE(serverExec(QStringLiteral("create table `%1`.contat (recno int) engine=MyISAM").arg(base())));
             ASSERT_TRUE(serverExec(QStringLiteral("flush tables `%1`.contat").arg(base())));
             const QString data = serverValue(QStringLiteral("select @@datadir"));
             ASSERT_TRUE(QFile::remove(data + QLatin1Char('/') + base() + QStringLiteral("/contat.MYD"))) << qPrintable(data);
         },
         [] { serverExec(QStringLiteral("drop table if exists `%1`.contat").arg(base())); }, QStringLiteral("(contat.zip)")},
        {"the site's database",
         [] { hub().PastaEmpresa.database = QString(70, QLatin1Char('e')); },
         [&] { hub().PastaEmpresa.database = site; }, QString(70, QLatin1Char('e'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::MessageBoxScript::clear();
        serverExec(QStringLiteral("update `%1`.configgrl set ultimobackup='2024-03-01 08:00:00'").arg(base()));
        // The fault is there before the panel is prepared, so the listing itself meets it and not
        // just the dumping.
        c.spoil();
        TBackupArq panel(hub());
        panel.prepare(3, folder().path());
        panel.ExecutaBackupClick();
        // Mended before the checks, so that the table or the setting is put back whatever they
        // find.
        c.mend();
        EXPECT_FALSE(panel.backupMade());
        // Exactly one message names what failed, and the next check makes sure that none claims a
        // finished backup.
        EXPECT_TRUE(shownTexts().filter(c.named).size() == 1) << qPrintable(shownTexts().join('\n'));
        EXPECT_TRUE(shownTexts().filter(QStringLiteral("Backup Concluído")).isEmpty()) << qPrintable(shownTexts().join('\n'));
        EXPECT_EQ(serverValue(QStringLiteral("select cast(ultimobackup as char) from `%1`.configgrl").arg(base())),
                  QStringLiteral("2024-03-01 08:00:00"));
        EXPECT_TRUE(QFile::exists(day() + QStringLiteral("grupo.zip")));  // what could be read is archived
    }
}

// A second backup of the day leaves no archive of the first beside its own:
// a table emptied in between (the cash book sent to its history) gets an
// empty archive, and the day's folder restores as the tables stood then.
TEST_F(Backup, ABackupAgainTheSameDayLeavesNoOlderArchive)
{
    hub().schema().RebuildTable(QStringLiteral("caixa"), false);
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.caixa").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (empresa, valor) values ('A', 10), ('A', 20)").arg(base())));
    // Runs one whole backup on a new panel and returns what it offered, so the two runs of the day
    // can be compared.
    const auto backup = [&] {
        TBackupArq panel(hub());
        panel.prepare(1, folder().path());
        EXPECT_TRUE(panel.CopiarGenerico()) << qPrintable(shownTexts().join('\n'));
        return boxTables(panel);
    };
    ASSERT_TRUE(backup().contains(QStringLiteral("caixa")));
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.caixa").arg(base())));
    EXPECT_FALSE(backup().contains(QStringLiteral("caixa")));  // not offered, yet archived again
    QByteArray dump;
    QString error;
    ASSERT_TRUE(admin::internal::readArchive(day() + QStringLiteral("caixa.zip"), QStringLiteral("caixa"), dump, error)) << qPrintable(error);
    // Starts at -1, so the 0 expected below must have been written by checkDump and cannot be the
    // starting value.
    qint64 rows = -1;
    EXPECT_TRUE(admin::internal::checkDump(dump, QStringLiteral("caixa"), error, QStringLiteral("dump"), &rows)) << qPrintable(error);
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(QFile::exists(day() + QStringLiteral("subgrupo.zip")));  // empty both times: no archive

    // The folder restored: the cash book is as empty as it was.
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.caixa (empresa, valor) values ('A', 30)").arg(base())));
    // The row of 30 was added after the last backup. Restoring the empty archive must remove it,
    // and must not be passed over because there is nothing to load.
    restoreOnly(QStringLiteral("caixa"));
    EXPECT_TRUE(ui::programEndRequested());
    // The request for the program's end is left by the restore and would be seen by the next test.
    ui::clearProgramEnd();
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.caixa").arg(base())), QStringLiteral("0"));
    serverExec(QStringLiteral("drop table if exists `%1`.caixa").arg(base()));
}

TEST_F(Backup, NothingTickedStopsWithItsMessage)
{
    TBackupArq panel(hub());
    panel.prepare(1, folder().path());
    // A backup panel starts with all its lines ticked, so one click clears them, and the button
    // then offers to tick them again.
    panel.MarcarClick();
    EXPECT_EQ(panel.Marcar->text(), QStringLiteral("Marcar Tudo"));
    panel.ExecutaBackupClick();
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Arquivo não Selecionado"));
    EXPECT_FALSE(QFile::exists(day() + QStringLiteral("grupo.zip")));
}

// The published operation: the automatic modes run at once and answer "1";
// the one on leaving the program says it is done, the scheduled one only
// records it. "&Backup" and "&Restaura" open it by their captions.
TEST_F(Backup, PublishedOperationRunsTheAutomaticBackup)
{
    QString answer;
    logOfTheWorkingMonthHoldsARow(base());
    // The operation is called as the rest of the program calls it: the mode and the folder as
    // texts, and a place for the answer. In an automatic mode the call returns once the backup is
    // over.
    shell::Screens::open(shell::ScreenRequest{hub(), QStringLiteral("TBackupArq.BackupGenerico"),
                                              {QStringLiteral("3"), folder().path()}, nullptr, &answer});
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(day() + QStringLiteral("grupo.zip")));
    ASSERT_EQ(shownTexts().size(), 1) << qPrintable(shownTexts().join('\n'));
    // grupo, vendedorcom, configgrl and the working month's log.
    EXPECT_TRUE(shownTexts()[0].contains(QStringLiteral("Backup Concluído: 4 Arquivo(s) em ") + day())) << qPrintable(shownTexts()[0]);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Backup Concluído"));

    ui::MessageBoxScript::clear();
    // Cleared so that the "1" expected next comes from the second call.
    answer.clear();
    // The scheduled mode: the same answer as before, but no message box at all, since there may be
    // nobody to close it.
    shell::Screens::open(shell::ScreenRequest{hub(), QStringLiteral("TBackupArq.BackupGenerico"),
                                              {QStringLiteral("6"), folder().path()}, nullptr, &answer, QString(), true});
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_TRUE(shownTexts().isEmpty()) << qPrintable(shownTexts().join('\n'));

    for (const auto& [caption, title] : {std::pair{"&Backup", "Backup de Arquivos"}, std::pair{"&Restaura", "Restaurar BackUp"}}) {
        QString seen;
        // Arranged before the screen is opened, because opening it blocks in a modal window until
        // that window closes.
        whenShown([&] {
            // The cast gives null when the active window is not the panel. Then `seen` stays empty
            // and the title check below fails.
            auto* panel = qobject_cast<TBackupArq*>(QApplication::activeModalWidget());
            if (panel) {
                seen = panel->windowTitle();
                keepPicture(panel, QString::fromUtf8(title).replace(' ', '_') + QStringLiteral(".png"));
                // Closing the panel is what lets Screens::open return.
                panel->Esc->click();
            }
        });
        answer.clear();
        shell::Screens::open(shell::ScreenRequest{hub(), QStringLiteral("TBackupArq.BackupGenerico"), {QStringLiteral("C")},
                                                  nullptr, &answer, QString::fromUtf8(caption)});
        EXPECT_EQ(seen, QString::fromUtf8(title));
        // A panel closed without running gives no answer, unlike the automatic modes.
        EXPECT_TRUE(answer.isEmpty());
    }
}

// Every table the backup offers, as the program builds it, makes a dump the
// restore accepts, by either way of dumping: a definition the restore would
// refuse leaves a shop with backups it cannot bring back. The catalogue is
// taken in shares, one test each (on one hub, in one part of the run): a
// share takes every fourth table.
constexpr int kDumpShares = 4;

// The parameter is the share of the catalogue a test takes, from 0 to kDumpShares - 1. The suite
// has its own hub, so the tables it builds do not appear in the lists of the Backup tests.
class BackupEveryTable : public HubTest, public ::testing::WithParamInterface<int> {
protected:
    static void SetUpTestSuite() { createHub(QStringLiteral("bkpall")); }
};

TEST_P(BackupEveryTable, TheProgramsTablesMakeDumpsTheRestoreAccepts)
{
    // Each table's rows (its default rows, where it has some) load back into
    // the table the restore makes from the program's definition.
    const QString scratch = base() + QStringLiteral("_cada%1").arg(GetParam());
    serverExec(QStringLiteral("drop database if exists `%1`").arg(scratch));
    ASSERT_TRUE(serverExec(QStringLiteral("create database `%1`").arg(scratch)));
    db::Connection load;
    admin::internal::copyAccount(hub().ZivaraRede, load, scratch);
    ASSERT_TRUE(load.connect());
    // The share's tables, made as the program makes them, then dumped each
    // way in one run.
    QStringList tables;
    int index = 0;
    for (const auto& line : admin::internal::tableCatalogue())
        if (index++ % kDumpShares == GetParam())
            tables << line.table;
    for (const QString& table : tables)
        hub().schema().RebuildTable(table, false);
    int dumped = 0, loaded = 0;
    for (bool program : {true, false}) {
        admin::internal::useDumpProgram() = program;
        ASSERT_TRUE(admin::internal::dumpTables(hub().ZivaraRede, base(), tables, [&](const QString& table, QByteArray& dump,
                                                                                    const QString& failed) {
            // A table that could not be dumped is passed over here without an error. The totals
            // after the loop are what notice if too many are.
            if (!failed.isEmpty())
                return true;
            ++dumped;
            QString error;
            EXPECT_TRUE(admin::internal::checkDump(dump, table, error)) << qPrintable(error);
            const auto definition = admin::internal::programTable(table, admin::internal::TableHome::Both);
            // Loading back is done once, in the second round, and only for tables that the program
            // defines and whose dump has rows. The other dumps have been checked as acceptable,
            // and that is all that is asked of them.
            if (program || !definition || dump.count("INSERT INTO") == 0)
                return true;
            const QString zip = folder().file(QStringLiteral("cada/") + table + QStringLiteral(".zip"));
            if (!admin::internal::writeArchive(zip, table, dump, error)) {
                ADD_FAILURE() << qPrintable(error);
                return false;
            }
            // The scratch database serves one table after another, and the catalogue may name the
            // same table for two places, so an older copy goes first.
            serverExec(QStringLiteral("drop table if exists `%1`.`%2`").arg(scratch, table));
            if (!serverExec(admin::internal::programTableStatement(hub().schema(), *definition,
                                                                   QStringLiteral("`%1`.`%2`").arg(scratch, table)))) {
                ADD_FAILURE() << qPrintable(table) << ": the program's table was not made";
                return false;
            }
            EXPECT_TRUE(admin::internal::loadRows(load, table, definition->columnNames(), zip, error))
                << qPrintable(table) << ": " << qPrintable(error);
            // Compares the number of rows only; that the values themselves survive is proved with
            // grupo in another test.
            EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.`%2`").arg(scratch, table)),
                      serverValue(QStringLiteral("select count(*) from `%1`.`%2`").arg(base(), table)))
                << qPrintable(table);
            ++loaded;
            return true;
        }));
    }
    admin::internal::useDumpProgram() = true;
    // More than 300 dumps in all, and more than ten tables loaded back: each
    // share its part of them.
    EXPECT_GT(dumped * kDumpShares, 300);
    // Each share is held to its part: dumps of both rounds count, so 76 of them are enough (76 * 4
    // = 304), and three tables loaded back (3 * 4 = 12).
    EXPECT_GT(loaded * kDumpShares, 10);
    serverExec(QStringLiteral("drop database if exists `%1`").arg(scratch));
}

// Range leaves out its end, so this gives 0, 1, 2 and 3. It must use the same constant as the
// modulus in the test, or some tables would belong to no share.
INSTANTIATE_TEST_SUITE_P(Shares, BackupEveryTable, ::testing::Range(0, kDumpShares));

// Starts where a restore begins: archives of the two tables exist and the tables have moved on
// since. The four lists hold the rows at both moments, so a test can tell a table that was put
// back from one that was left alone.
class Restore : public Backup {
protected:
    void SetUp() override
    {
        // The base class must run first: it makes the tables, the date and the empty backup folder
        // that the archives below depend on.
        Backup::SetUp();
        // Archives of the two tables, then the tables change.
        TBackupArq panel(hub());
        panel.prepare(1, folder().path());
        tickOnly(panel, {"grupo", "vendedorcom"});
        ASSERT_TRUE(panel.CopiarGenerico());
        // Taken after the archives and before the changes, so these are the rows the archives
        // hold.
        before = rowsOf(base(), QStringLiteral("grupo"));
        beforeVendedorcom = rowsOf(base(), QStringLiteral("vendedorcom"));
        // One table loses a row and the other gains one. A restore must therefore bring back what
        // is missing and also remove what was added later.
        serverExec(QStringLiteral("delete from `%1`.grupo where recno=1").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.vendedorcom (codigo) values (77)").arg(base()));
        // changedEstoque holds the rows of grupo after the change, not those of a table named
        // estoque.
        changedEstoque = rowsOf(base(), QStringLiteral("grupo"));
        changedVendedorcom = rowsOf(base(), QStringLiteral("vendedorcom"));
    }
    // Puts the panel on the day's folder explicitly, so tests do not depend on which folder
    // prepare chose.
    void open(TBackupArq& panel)
    {
        panel.prepare(2, folder().path());
        panel.DiretorioChange(day());
    }
    // Restores every archive of the day, SIM to both questions.
    void restoreAll(TBackupArq& panel)
    {
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        open(panel);
        // In a restore the lines start unticked, so the first click ticks them all; in a backup
        // the same click would clear them.
        panel.MarcarClick();
        panel.Siga->click();
    }
    QStringList before, beforeVendedorcom, changedEstoque, changedVendedorcom;
};

TEST_F(Restore, ListsTheArchivesAndMarcarTudoTicksThem)
{
    TBackupArq panel(hub());
    open(panel);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Restaurar BackUp"));
    // The order is the panel's own and not that of the alphabet, so the list is compared as it
    // stands.
    EXPECT_EQ(boxTables(panel), (QStringList{"vendedorcom", "grupo"}));
    EXPECT_EQ(panel.Marcar->text(), QStringLiteral("Marcar Tudo"));
    panel.MarcarClick();
    for (int i = 0; i < panel.Box->count(); ++i)
        EXPECT_EQ(panel.Box->item(i)->checkState(), Qt::Checked);
    panel.show();
    keepPicture(&panel, QStringLiteral("restaura.png"));
}

TEST_F(Restore, NaoToEitherQuestionChangesNothing)
{
    // First a NAO to the first question, then a NAO to the second after a SIM. Both must leave
    // everything as it was.
    for (const QStringList& answers : {QStringList{"NAO"}, QStringList{"SIM", "NAO"}}) {
        ui::MessageBoxScript::clear();
        for (const QString& a : answers)
            ui::MessageBoxScript::queue(a);
        TBackupArq panel(hub());
        open(panel);
        panel.MarcarClick();
        panel.Siga->click();
        // As many boxes as answers: after a NAO to the first question the second is not asked, and
        // no further message follows.
        EXPECT_EQ(int(ui::MessageBoxScript::shown().size()), answers.size());
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Operação Perigosa"));
        EXPECT_TRUE(panel.Siga->isEnabled());
        EXPECT_FALSE(ui::programEndRequested());
        // The file restaura.txt is left by a restore that was carried out, so it must not exist
        // after a refusal.
        EXPECT_FALSE(QFile::exists(folder().file(QStringLiteral("restaura.txt"))));
        EXPECT_EQ(rowsOf(base(), QStringLiteral("grupo")), changedEstoque);
    }
}

TEST_F(Restore, SimLoadsTheDumpsKeepsSafetyDumpsAndEnds)
{
    // Kept to show that the table put back has the same definition, and not only the same rows.
    const QString definition = definitionOf(base(), QStringLiteral("grupo"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    TBackupArq panel(hub());
    open(panel);
    panel.MarcarClick();
    // One archive is gone after the listing: the rest goes on.
    QFile::remove(day() + QStringLiteral("vendedorcom.zip"));
    // The rows go in on an account of their own, which may only insert into
    // the scratch database while they load (its rights read just before it
    // goes), and no statement of the archive reaches the server. Another
    // workstation's restore of the same database that starts and ends while
    // they load takes neither that account nor that scratch database.
    QStringList grants, sent;
    QString user, scratch;
    bool otherRan = false;
    // The observer sees the statements of all connections and is not tied to this panel, hence the
    // tests on the connection's name. The account's name is what stands between the first quotes
    // of CREATE USER, and the scratch database what stands between the first backquotes of create
    // database; isEmpty keeps the first of each.
    db::Connection::setStatementObserver([&](const db::Connection& c, const QString& sql) {
        sent << sql;
        if (c.name() == QLatin1String("Restaura") && sql.startsWith(QLatin1String("CREATE USER")) && user.isEmpty())
            user = sql.section(QLatin1Char('\''), 1, 1);
        if (c.name() == QLatin1String("Restaura") && sql.startsWith(QLatin1String("create database")) && scratch.isEmpty())
            scratch = sql.section(QLatin1Char('`'), 1, 1);
        // Its own drop: the accounts another session left go on the same
        // session before its own is made.
        if (c.name() == QLatin1String("Restaura") && sql.startsWith(QLatin1String("DROP USER")) && !user.isEmpty()
            && sql.contains(QLatin1Char('\'') + user + QLatin1Char('\'')) && grants.isEmpty())
            grants = testing_support::queryRows(testing_support::rootConnection(),
                                                QStringLiteral("show grants for '%1'@'127.0.0.1'").arg(user));
    });
    // Steps are announced by name while the restore runs. The other station's restore is played at
    // the step after the rows are loaded, when the account and scratch database of the first are
    // still in use, and only once.
    db::setStepHook([&](const char* step) {
        if (QLatin1String(step) != QLatin1String("admin.restore.loaded") || otherRan)
            return;
        db::Connection station(QStringLiteral("OutraEstacao"));
        station.host = testServerHost();
        station.port = testServerPort();
        const QString its = station.connect() ? admin::internal::takeRestoreScratch(station, base()) : QString();
        db::WorkAccount account(station, db::LocalServer::restoreUserStem());
        // True only if the second station got a scratch name, it is not the first one's, the
        // database could be made, and its account was created under a different name. If any of
        // these fails, otherRan stays false and the check below reports it.
        otherRan = !its.isEmpty() && its != scratch && station.execute(QStringLiteral("create database `%1`").arg(its)).ok
            && account.create({its}, db::WorkAccount::loadRights()) && account.user() != user;
        station.execute(QStringLiteral("drop database if exists `%1`").arg(its));
    });
    panel.Siga->click();
    // Both hooks hold references to local variables and stay installed beyond this test, so they
    // are removed as soon as the run is over.
    db::setStepHook({});
    db::Connection::setStatementObserver({});
    EXPECT_TRUE(otherRan);
    // SHOW GRANTS gives one line for the account itself, with USAGE, which is no right at all, and
    // one for each grant. Two lines therefore mean a single grant.
    ASSERT_EQ(grants.size(), 2) << qPrintable(grants.join('\n'));
    EXPECT_TRUE(grants[0].startsWith(QStringLiteral("GRANT USAGE ON *.* TO"))) << qPrintable(grants[0]);
    EXPECT_TRUE(scratch.startsWith(base().toLower() + QStringLiteral("_restaura_"))) << qPrintable(scratch);
    // In a grant on a database name an underscore is a wildcard, so the server shows it with a
    // backslash. The name is escaped in the same way for the comparison, which also shows that the
    // grant covers this one database.
    EXPECT_TRUE(grants[1].startsWith(QStringLiteral("GRANT SELECT, INSERT ON `") + QString(scratch).replace('_', QStringLiteral("\\_"))
                                     + QStringLiteral("`.* TO")))
        << qPrintable(grants[1]);
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const QString& sql) { return sql.contains(QLatin1String("Ávila")); }))
        << "a value of the archive went as a statement";
    // The account lives only as long as the restore: none of that name may be left on the server.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from mysql.global_priv where user='%1'").arg(user)), QStringLiteral("0"));

    EXPECT_EQ(rowsOf(base(), QStringLiteral("grupo")), before);
    EXPECT_EQ(definitionOf(base(), QStringLiteral("grupo")), definition);
    // The archive of vendedorcom was removed, so the table keeps the rows it had, the one added
    // after the backup included.
    EXPECT_EQ(rowsOf(base(), QStringLiteral("vendedorcom")), changedVendedorcom);
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Atenção: ") + day() + QStringLiteral("vendedorcom.zip não encontrado, não Restaurado.")))
        << qPrintable(texts.join('\n'));
    EXPECT_TRUE(texts.last().endsWith(QStringLiteral(" O Sistema será Desligado agora, depois pode reativa-lo !!! Tecle (Enter).")));
    EXPECT_TRUE(ui::programEndRequested());
    EXPECT_TRUE(QFile::exists(folder().file(QStringLiteral("restaura.txt"))));

    // The table it replaced is kept as a safety dump.
    QStringList safety;
    QDirIterator it(folder().file(QStringLiteral("backup/seguranca")), {QStringLiteral("*.zip")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        safety << QFileInfo(it.next()).fileName();
    // Only grupo was replaced, so only grupo has a safety copy.
    EXPECT_EQ(safety, QStringList{"grupo.zip"});
    QFile::remove(folder().file(QStringLiteral("restaura.txt")));

    // The safety dump (the dump program's own) restores what it replaced.
    QDirIterator kept(folder().file(QStringLiteral("backup/seguranca")), {QStringLiteral("grupo.zip")}, QDir::Files,
                      QDirIterator::Subdirectories);
    ASSERT_TRUE(kept.hasNext());
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    TBackupArq again(hub());
    again.prepare(2, folder().path());
    // This folder comes from a file's path and has no slash at its end, unlike day();
    // DiretorioChange must take both forms.
    again.DiretorioChange(QFileInfo(kept.next()).path());
    again.MarcarClick();
    again.Siga->click();
    // The safety copy was made before the restore replaced the table, so loading it brings back
    // the rows as changed and not those of the first archive.
    EXPECT_EQ(rowsOf(base(), QStringLiteral("grupo")), changedEstoque) << qPrintable(shownTexts().join('\n'));
    EXPECT_EQ(definitionOf(base(), QStringLiteral("grupo")), definition);
    QFile::remove(folder().file(QStringLiteral("restaura.txt")));
    QDir(folder().file(QStringLiteral("backup/seguranca"))).removeRecursively();
}

// A product's photo read from a camera-sized PNG comes back whole from the
// restore, and still reads as the picture it was.
TEST_F(Backup, AProductsPhotoFromALargePngComesBackFromTheRestore)
{
    // A picture of twelve million points whose red grows from left to right and whose blue grows
    // from top to bottom, so a cut or shifted copy would show in the colours at its edges.
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x * 255 / 4000, 90, y * 255 / 3000);
    }
    const QString png = folder().file(QStringLiteral("camera.png"));
    ASSERT_TRUE(image.save(png, "PNG"));
    QString error;
    // Turns the file into the bytes the program stores in the column. Their size and format are
    // its own choice, so the checks at the end are on proportions and colour.
    const QByteArray photo = shell::storedPictureFile(png, {}, &error);
    ASSERT_FALSE(photo.isEmpty()) << qPrintable(error);
    ASSERT_TRUE(serverExec(QStringLiteral("drop table if exists `%1`.estoque").arg(base())));
    hub().schema().forgetSchemaCache();
    hub().schema().RebuildTable(QStringLiteral("estoque"), false);
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.estoque").arg(base())));
    ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.estoque (empresa, codigo, descricao, fotoproduto) values "
                                          "('LOJA', '00001', 'CAMERA', 0x%2)")
                               .arg(base(), QString::fromLatin1(photo.toHex()))));
    // The digest is worked out by the server, so the comparison is on the bytes in the column,
    // before and after, without fetching them.
    const auto stored = [] {
        return serverValue(QStringLiteral("select md5(fotoproduto) from `%1`.estoque").arg(base()));
    };
    const QString md5 = stored();
    // A digest has 32 digits; anything else means there was no picture to compare, and two empty
    // answers would have looked equal.
    ASSERT_EQ(md5.size(), 32);
    {
        TBackupArq panel(hub());
        panel.prepare(1, folder().path());
        tickOnly(panel, {"estoque"});
        ASSERT_TRUE(panel.CopiarGenerico());
    }
    // The photo is removed, so finding it later proves that the restore brought it.
    ASSERT_TRUE(serverExec(QStringLiteral("update `%1`.estoque set fotoproduto=null").arg(base())));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    TBackupArq panel(hub());
    panel.prepare(2, folder().path());
    panel.DiretorioChange(day());
    ASSERT_EQ(boxTables(panel), QStringList{"estoque"});
    panel.MarcarClick();
    panel.Siga->click();
    EXPECT_TRUE(ui::programEndRequested()) << qPrintable(shownTexts().join('\n'));
    QFile::remove(folder().file(QStringLiteral("restaura.txt")));
    QDir(folder().file(QStringLiteral("backup/seguranca"))).removeRecursively();
    EXPECT_EQ(stored(), md5);
    const QImage back = QImage::fromData(
        QByteArray::fromHex(serverValue(QStringLiteral("select hex(fotoproduto) from `%1`.estoque").arg(base())).toLatin1()));
    ASSERT_FALSE(back.isNull());
    // Compares proportions, since the stored picture may be smaller than the file: for 4000 by
    // 3000 both sides are 12000.
    EXPECT_EQ(back.width() * 3, back.height() * 4);
    // The lowest row was painted with blue 2999 * 255 / 3000 = 254. The margin of 8 leaves room
    // for what scaling and compression change.
    EXPECT_NEAR(back.pixelColor(back.width() - 1, back.height() - 1).blue(), 255, 8);
    serverExec(QStringLiteral("drop table if exists `%1`.estoque").arg(base()));
}

// Writes the zip `path` holding the entries given (name, bytes).
void writeZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    // ZIP_EXCL makes zip_open fail when the file exists, and tests write over archives that a
    // backup made.
    QFile::remove(path);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 leaves the bytes with the caller. libzip reads them only in
        // zip_close, so `entries` must outlive that call, as it does here.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // The name goes in as given, with no check, which lets a test write entries such as
        // ../grupo.sql. Once added, the source belongs to the archive.
        ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // The file is written here, so a full disk or an unwritable folder shows up in this check and
    // not before.
    ASSERT_EQ(zip_close(archive), 0);
}

// An archive that holds more than a table dump is refused before any
// archive of the run is loaded: a statement a dump does not write, however
// it is hidden from a reader that does not know the session's character
// set or mode, an entry that is not the dump, one too large.
TEST_F(Restore, AnArchiveThatHoldsMoreThanADumpIsRefusedWhole)
{
    // A neighbouring database with a table of the same name, to prove that nothing in an archive
    // reaches it: its grupo must still be empty after each case.
    const QString target = base() + QStringLiteral("_alvo");
    ASSERT_TRUE(serverExec(QStringLiteral("create database if not exists `%1`").arg(target)));
    ASSERT_TRUE(serverExec(QStringLiteral("create table if not exists `%1`.grupo (recno int)").arg(target)));
    const QString logFile = serverValue(QStringLiteral("select @@global.general_log_file"));
    QByteArray good;
    QString error;
    ASSERT_TRUE(admin::internal::readArchive(day() + QStringLiteral("grupo.zip"), QStringLiteral("grupo"), good, error));
    const QString badLine = QStringLiteral(", linha ") + QString::number(good.count('\n') + 1) + QStringLiteral(": ");
    const QByteArray log = "SET @@global.general_log_file='/tmp/zivara-" + base().toUtf8() + ".php', @@global.general_log=1;\n";
    // Most cases are the good dump with something added. atALine says whether the message gives a
    // line; the cases about entries and about the whole size concern the archive and not a
    // statement. In the limits the size of a statement comes first and that of the whole dump
    // second.
    const struct {
        const char* label;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        bool atALine;
        admin::internal::DumpLimits limits;
    } cases[] = {
        {"gbk's trailing backslash", {{"grupo.sql", good + "SET NAMES gbk;\nINSERT INTO `grupo` (codigo) VALUES ('\xAD\\');\n" + log + "-- ');\n"}}, true, {}},
        {"adjacent literals", {{"grupo.sql", good + "SET SQL_MODE = 'NO_BACKSLASH_' 'ESCAPES';\n" + log}}, true, {}},
        {"the server's log", {{"grupo.sql", good + log}}, true, {}},
        {"another database", {{"grupo.sql", good + "USE `" + target.toUtf8() + "`;\nDROP TABLE IF EXISTS `grupo`;\n"}}, true, {}},
        {"DROP DATABASE", {{"grupo.sql", good + "DROP DATABASE `" + target.toUtf8() + "`;\n"}}, true, {}},
        {"another database's table", {{"grupo.sql", good + "INSERT INTO `" + target.toUtf8() + "`.grupo VALUES (7);\n"}}, true, {}},
        {"GRANT", {{"grupo.sql", good + "GRANT ALL ON *.* TO 'intruso'@'%' IDENTIFIED BY 'x';\n"}}, true, {}},
        {"an entry out of the folder", {{"../grupo.sql", good}}, false, {}},
        {"an entry beside the dump", {{"grupo.sql", good}, {"../../zivara.sh", "id\n"}}, false, {}},
        {"a dump larger than the limit", {{"grupo.sql", good}}, false, {qint64(1) << 20, 256}},
        {"a statement larger than the limit", {{"grupo.sql", good}}, true, {64, qint64(1) << 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeZip(day() + QStringLiteral("grupo.zip"), c.entries);
        // The limits are shared by the process. They are lowered for this run only and put back
        // before the first check that could leave the test.
        admin::internal::dumpLimits() = c.limits;
        TBackupArq panel(hub());
        restoreAll(panel);
        admin::internal::dumpLimits() = {};
        ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
        EXPECT_EQ(ui::MessageBoxScript::shown().back().caption, QStringLiteral("Restauração Recusada"));
        const QString text = shownTexts().last();
        EXPECT_TRUE(text.contains(QStringLiteral(".zip não é uma cópia de tabela do Sistema"))) << qPrintable(text);
        // The case with the 64-byte limit is left out: there the refusal comes at the first
        // statement of the good dump that is too long, not at an added line.
        if (c.atALine && c.limits.statementBytes > 64) {
            EXPECT_TRUE(text.contains(QStringLiteral("grupo.zip") + badLine)) << qPrintable(text);
        }
        EXPECT_FALSE(ui::programEndRequested());
        EXPECT_TRUE(panel.Siga->isEnabled());
        EXPECT_EQ(rowsOf(base(), QStringLiteral("grupo")), changedEstoque);
        // vendedorcom's archive was ticked and in order, yet its table is unchanged. So the
        // archives are all checked before the first is loaded, and one refusal stops the run.
        EXPECT_EQ(rowsOf(base(), QStringLiteral("vendedorcom")), changedVendedorcom) << "no archive of the run loaded";
        EXPECT_EQ(serverRows(QStringLiteral("select count(*) x from `%1`.grupo").arg(target)), QStringList{"0"});
        EXPECT_EQ(serverRows(QStringLiteral("select count(*) x from mysql.global_priv where user = 'intruso'")), QStringList{"0"});
        EXPECT_EQ(serverValue(QStringLiteral("select @@global.general_log_file")), logFile);
    }
    serverExec(QStringLiteral("drop database if exists `%1`").arg(target));
}

// Archives made by hand to reach past a table's rows: a comment the reader
// would end early, a table kept outside the data folder, one kept in memory
// only, a constraint that would stop the ledger's writes. Each is refused,
// or comes back as plain rows in the program's own table: InnoDB, kept
// through a restart, and written to as the ledger writes.
TEST_F(Restore, CraftedArchivesAreRefusedOrComeBackAsPlainRows)
{
    // The tables must exist in the program's form beforehand, because each case compares the
    // definition after the restore with the one before it.
    hub().schema().RebuildTable(QStringLiteral("recpag"), false);
    hub().schema().RebuildTable(QStringLiteral("unidade"), false);
    const QByteArray units = "INSERT INTO `unidade` VALUES (1,'UN',1,'UN'),(2,'CX',12,'UN'),(3,'DZ',12,'UN'),(4,'KG',1,'KG'),"
                             "(5,'LT',1,'LT'),(6,'MT',1,'MT'),(7,'PC',1,'PC');\n";
    const QByteArray unitsTable = "CREATE TABLE `unidade` (`recno` int NOT NULL AUTO_INCREMENT, `descricao` varchar(3), "
                                  "`relacao` double(10,4), `unidade` varchar(3), PRIMARY KEY (`recno`))";
    // The refused cases must leave the table as it was. The two memory tables are accepted for
    // their rows alone: the table itself is made from the program's definition, so the declared
    // engine has no effect.
    const struct {
        const char* label;
        const char* table;
        QByteArray dump;
        bool refused;
    } cases[] = {
        {"a comment nested in the client's note", "recpag",
         "CREATE TABLE `recpag` (`recno` int, `valorreal` double);\n"
         "/*M!999999 /* */ INSERT INTO `recpag` VALUES (' */ ALTER TABLE recpag ADD CONSTRAINT c CHECK (valorreal >= 0); -- ') */;\n",
         true},
        {"a table outside the data folder", "unidade", unitsTable + " ENGINE=InnoDB DATA DIRECTORY='/tmp';\n" + units, true},
        {"a check of the ledger's amounts", "recpag",
         "CREATE TABLE `recpag` (`recno` int, `valorreal` double, CHECK (`valorreal` >= 0)) ENGINE=InnoDB;\n", true},
        {"a table in memory", "unidade", unitsTable + " ENGINE=MEMORY;\n" + units, false},
        {"the ledger in memory", "recpag",
         "CREATE TABLE `recpag` (`recno` int NOT NULL AUTO_INCREMENT, `valorreal` double, `historico` varchar(40), PRIMARY KEY (`recno`)) "
         "ENGINE=MEMORY;\nINSERT INTO `recpag` VALUES (1,10.5,'x'),(2,NULL,'y');\n",
         false},
    };
    const QString crafted = folder().file(QStringLiteral("backup/montado/"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh folder for each case, so the panel lists the one archive written next.
        QDir(crafted).removeRecursively();
        QDir().mkpath(crafted);
        const QString table = QLatin1String(c.table);
        writeZip(crafted + table + QStringLiteral(".zip"), {{table.toUtf8() + ".sql", c.dump}});
        // This local `before` hides the fixture's list of that name. After a refusal the
        // definition must match it in full. After a restore the text behind the last ')' is left
        // out of the comparison, because options such as the next AUTO_INCREMENT value depend on
        // the rows.
        const QString before = definitionOf(base(), table);
        const QStringList rowsBefore = serverRows(QStringLiteral("select count(*) x from `%1`.%2").arg(base(), table));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        TBackupArq panel(hub());
        panel.prepare(2, folder().path());
        panel.DiretorioChange(crafted);
        ASSERT_EQ(boxTables(panel), QStringList{table});
        panel.MarcarClick();
        panel.Siga->click();
        // Asked of the server, and before the cases part: neither a refusal nor a restore may
        // leave the table in another engine.
        const QString engine = serverValue(QStringLiteral("select engine from information_schema.tables where table_schema='%1' "
                                                          "and table_name='%2'").arg(base(), table));
        EXPECT_EQ(engine, QStringLiteral("InnoDB"));
        EXPECT_FALSE(definitionOf(base(), table).contains(QStringLiteral("CHECK"))) << qPrintable(definitionOf(base(), table));
        if (c.refused) {
            EXPECT_EQ(ui::MessageBoxScript::shown().back().caption, QStringLiteral("Restauração Recusada")) << qPrintable(shownTexts().join('\n'));
            EXPECT_EQ(definitionOf(base(), table), before);
            EXPECT_EQ(serverRows(QStringLiteral("select count(*) x from `%1`.%2").arg(base(), table)), rowsBefore);
            EXPECT_FALSE(ui::programEndRequested());
            continue;
        }
        EXPECT_TRUE(ui::programEndRequested()) << qPrintable(shownTexts().join('\n'));
        QFile::remove(folder().file(QStringLiteral("restaura.txt")));
        // The program's own table, whatever the archive declared.
        EXPECT_EQ(definitionOf(base(), table).section(QLatin1Char(')'), 0, -2), before.section(QLatin1Char(')'), 0, -2));
        if (table == QLatin1String("unidade")) {
            EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.unidade").arg(base())), QStringLiteral("7"));
        } else {
            // concat_ws leaves out a NULL, so the second row, which has no amount, comes as "2|y".
            EXPECT_EQ(serverRows(QStringLiteral("select concat_ws('|', recno, valorreal, historico) x from `%1`.recpag order by recno")
                                     .arg(base())),
                      (QStringList{"1|10.5000|x", "2|y"}));
            // The ledger writes, a negative amount included.
            EXPECT_TRUE(serverExec(QStringLiteral("insert into `%1`.recpag (valorreal, historico) values (-5, 'estorno')").arg(base())));
        }
    }
    QDir(crafted).removeRecursively();
    QDir(folder().file(QStringLiteral("backup/seguranca"))).removeRecursively();
}

// The tables a restore replaces are copied together, into one folder, before
// any is put back, each as it stood; a table not put back keeps no copy.
TEST_F(Restore, TheTablesItReplacesAreCopiedTogetherAndOnlyThosePutBackKeepTheirCopy)
{
    QByteArray vendedores;
    QString error;
    ASSERT_TRUE(admin::internal::readArchive(day() + QStringLiteral("vendedorcom.zip"), QStringLiteral("vendedorcom"), vendedores, error));
    // Searching with the newline finds an INSERT at the start of a line, and the + 1 steps over
    // it. When nothing is found, -1 + 1 gives 0, which the next check catches.
    const qsizetype at = vendedores.indexOf("\nINSERT INTO ") + 1;
    ASSERT_GT(at, 0);
    // Its rows twice over: the load stops at the first repeated key.
    const QByteArray repeated = vendedores + vendedores.mid(at, vendedores.indexOf('\n', at) + 1 - at);
    const QString safety = folder().file(QStringLiteral("backup/seguranca"));
    // The failing round comes second, so it starts from tables that the first round has restored.
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "vendedorcom does not load" : "both put back");
        if (failing)
            writeZip(day() + QStringLiteral("vendedorcom.zip"), {{"vendedorcom.sql", repeated}});
        // The changes are made again in each round, because the restore of the round before undid
        // them. The counts taken next are those the safety copies must show.
        serverExec(QStringLiteral("delete from `%1`.grupo where recno=1").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.vendedorcom (codigo) values (77)").arg(base()));
        const std::map<QString, QString> counts = {
            {QStringLiteral("grupo.zip"), serverValue(QStringLiteral("select count(*) from `%1`.grupo").arg(base()))},
            {QStringLiteral("vendedorcom.zip"), serverValue(QStringLiteral("select count(*) from `%1`.vendedorcom").arg(base()))}};
        const QStringList vendedoresNow = rowsOf(base(), QStringLiteral("vendedorcom"));
        QDir(safety).removeRecursively();
        TBackupArq panel(hub());
        restoreAll(panel);
        // A failure in vendedorcom does not hold back grupo, which is restored in both rounds.
        EXPECT_EQ(rowsOf(base(), QStringLiteral("grupo")), before);
        EXPECT_EQ(rowsOf(base(), QStringLiteral("vendedorcom")), failing ? vendedoresNow : beforeVendedorcom)
            << qPrintable(shownTexts().join('\n'));
        QStringList copies;
        QSet<QString> folders;
        QDirIterator it(safety, {QStringLiteral("*.zip")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo copy(it.next());
            copies << copy.fileName();
            folders << copy.path();
            qint64 rows = -1;
            // Each copy must itself be an archive the restore accepts, with as many rows as its
            // table had just before the run.
            EXPECT_EQ(admin::internal::checkArchive(copy.filePath(), copy.baseName(), error, &rows), admin::internal::DumpRead::Read)
                << qPrintable(error);
            EXPECT_EQ(QString::number(rows), counts.at(copy.fileName())) << qPrintable(copy.fileName());
        }
        copies.sort();
        // In the second round vendedorcom was copied but not put back, so its copy must be gone
        // again.
        EXPECT_EQ(copies, failing ? QStringList{"grupo.zip"} : (QStringList{"grupo.zip", "vendedorcom.zip"}));
        // One folder for the whole run: the copies belong together and show the tables as they
        // stood at one time.
        EXPECT_EQ(folders.size(), 1);
        QFile::remove(folder().file(QStringLiteral("restaura.txt")));
    }
    QDir(safety).removeRecursively();
}

// The restore opens on the newest day folder that holds archives, offers
// the others, and records each table it put back.
TEST_F(Restore, OpensOnTheNewestBackupAndRecordsEachTablePutBack)
{
    const QString older = folder().file(QStringLiteral("backup/20240301/"));
    QDir().mkpath(older);
    ASSERT_TRUE(QFile::copy(day() + QStringLiteral("grupo.zip"), older + QStringLiteral("grupo.zip")));
    QDir().mkpath(folder().file(QStringLiteral("backup/20240310")));  // empty: passed over
    TBackupArq panel(hub());
    panel.prepare(2, folder().path());
    EXPECT_EQ(panel.chosenFolder(), day());
    EXPECT_EQ(boxTables(panel), (QStringList{"vendedorcom", "grupo"}));
    // Two folders, as the empty 20240310 is not offered. The newest stands first, which makes
    // 20240301 number 1.
    ASSERT_EQ(panel.Backups->count(), 2);
    EXPECT_EQ(panel.Backups->itemText(1), QStringLiteral("20240301"));
    panel.Backups->setCurrentIndex(1);
    // setCurrentIndex does not send textActivated, which Qt keeps for a choice made by the user,
    // so the test sends it.
    emit panel.Backups->textActivated(panel.Backups->itemText(1));
    EXPECT_EQ(panel.chosenFolder(), older);
    EXPECT_EQ(boxTables(panel), QStringList{"grupo"});

    // Rows from the restores of earlier tests are removed, so the one read below belongs to this
    // run.
    serverExec(QStringLiteral("delete from `%1`.lg032024 where operacao='RESTAURA'").arg(base()));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    panel.MarcarClick();
    panel.Siga->click();
    // The older archive is a copy of the day's, so it brings back the same rows.
    EXPECT_EQ(rowsOf(base(), QStringLiteral("grupo")), before);
    EXPECT_TRUE(serverValue(QStringLiteral("select cast(detalhe as char) x from `%1`.lg032024 where operacao='RESTAURA' and detalhe like '%%Restaurado: %%'").arg(base()))
                    .contains(QStringLiteral("Restaurado: ") + base() + QStringLiteral(".grupo <- ") + older + QStringLiteral("grupo.zip")));
    QFile::remove(folder().file(QStringLiteral("restaura.txt")));
    QDir(folder().file(QStringLiteral("backup/20240301"))).removeRecursively();
    QDir(folder().file(QStringLiteral("backup/20240310"))).removeRecursively();
}

TEST_F(Restore, ADamagedArchiveLeavesTheTableAsItWas)
{
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    TBackupArq panel(hub());
    open(panel);
    panel.MarcarClick();
    QFile f(day() + QStringLiteral("grupo.zip"));
    // The file is overwritten after the panel has listed and ticked it, so the damage is met only
    // when the restore opens it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("PK\x03\x04 damaged");
    f.close();
    panel.Siga->click();
    // Unlike an archive with foreign content, which stops the whole run, one that cannot be opened
    // fails alone: its table keeps its rows and the other archive is still restored.
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Erro na Descompactação: Fatal DLL Exception na Unidade Principal")));
    EXPECT_EQ(rowsOf(base(), QStringLiteral("grupo")), changedEstoque);
    EXPECT_EQ(rowsOf(base(), QStringLiteral("vendedorcom")), beforeVendedorcom);  // restored
    QFile::remove(folder().file(QStringLiteral("restaura.txt")));
}

} // namespace
