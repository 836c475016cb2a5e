// Counters reset from the stored numbers, short numbers widened, and the
// fix-ups of an upgrade; each routine run twice changes nothing the second
// time.
#include "fixtures.h"
#include "data/genericodb.h"
#include "shell/hub/schemaengine.h"
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// One hub and its database serve the whole suite, so a test starts by emptying the tables it is
// about to read, and whatever else it changes on the hub has to be put back. The test data goes
// straight to the server through serverExec, and only the routine under test works through the
// data module.
class Manutencao : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(QStringLiteral("mnt"));
        for (const char* name : {"contador", "venda", "movihst", "os", "oshst", "producao", "prodhst", "atendcli", "recpag",
                                 "agenda", "ittrans", "estoque"})
            dm()->runBuilder(QLatin1String(name), false);
        // Tables whose definitions live elsewhere, with the columns used here.
        dm()->runBuilder(QStringLiteral("empresa"), false);
        // Takes effect just when the builder call before it has left no empresa table; the same
        // holds for configgr and configgrl below. The order matters, since a table created here
        // first would already exist when the builder runs.
        run(QStringLiteral("create table if not exists `db`.empresa (recno int auto_increment primary key, descricao varchar(40), "
                           "numeroorcamento int, numeroordemservico int, numerovenda int, numerocompra int, "
                           "numeroentradainterna int, numeropedido int, numerodevcliente int, numerodevfornecedor int, "
                           "numeropedidofornecedor int)"));
        dm()->runBuilder(QStringLiteral("configgr"), false);
        run(QStringLiteral("create table if not exists `db`.configgr (recno int auto_increment primary key, configuracao longblob)"));
        dm()->runBuilder(QStringLiteral("loc\\configgrl"), true);
        run(QStringLiteral("create table if not exists `db`.configgrl (recno int auto_increment primary key, "
                           "configuracaolocal longblob)"));
        (*hub_)->schema().forgetSchemaCache();
    }
    // Destroys the hub at the end of the suite instead of leaving it to the destruction of statics
    // at program exit.
    static void TearDownTestSuite() { hub_.reset(); }

    static data::TGenericoDb* dm() { return hub_->dataModule(); }
    // The statements name their database as `db`. The replacement includes the backquotes, so the
    // letters db elsewhere in a statement stay as they are.
    static QString sql(const QString& text)
    {
        QString s = text;
        return s.replace(QStringLiteral("`db`"), QLatin1Char('`') + hub_->folder().base() + QLatin1Char('`'));
    }
    // A failed ASSERT leaves this helper but not the test that called it: the test is marked as
    // failed and goes on with its next statement.
    static void run(const QString& text) { ASSERT_TRUE(serverExec(sql(text))) << qPrintable(sql(text)); }
    static QString value(const QString& text) { return serverValue(sql(text)); }
    // The rows of a table as one text, for before/after comparisons.
    static QString snapshot(const QString& table, const QString& columns)
    {
        // Rows come in recno order, which is the order of insertion, parted by | with : between
        // columns. concat_ws leaves out nulls together with their separator, so a null and an
        // empty text look different: a:b against a:b: for a last column.
        return value(QStringLiteral("select group_concat(concat_ws(':', ") + columns + QStringLiteral(") order by recno separator '|') from `db`.")
                     + table);
    }

    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> Manutencao::hub_;

// The expected texts list their values in this order, so a column added here needs its value at
// the same place there.
const char* const kCounters = "orcamento,producaoorcamento,os,venda,compra,entradainterna,devolucaocliente,"
                              "producao,devezi,seletor,atendimento";
// The name comes first and labels the company's part in the expected text.
const char* const kCompanyCounters = "descricao,numeroorcamento,numeroordemservico,numerovenda,numerocompra,"
                                     "numeroentradainterna,numeropedido";

TEST_F(Manutencao, CountersFollowTheHighestStoredNumbers)
{
    for (const char* t : {"venda", "movihst", "os", "oshst", "producao", "prodhst", "atendcli", "empresa"})
        run(QStringLiteral("delete from `db`.") + QLatin1String(t));
    // 55 serves as a marker: a counter that still shows it afterwards was left alone, while 0 was
    // written. An update adds no row, so contador must already hold its one row.
    run(QStringLiteral("update `db`.contador set orcamento=55,producaoorcamento=55,os=55,venda=55,compra=55,"
                       "entradainterna=55,devolucaocliente=55,producao=55,devezi=55,seletor=55,atendimento=55"));
    // 100 wins over 99 although its year is the older one, because the digits of the number are
    // compared before the year. EI-12345/06 has five digits where the others have eight, so its
    // year slips into the part that is read and the counter becomes 1234506.
    run(QStringLiteral("insert into `db`.venda (numero,tipo,empresa) values ('VN-00000099/07','1','LOJA1'), "
                       "('VN-00000100/06','1','LOJA1'), ('EI-12345/06','4','LOJA1')"));
    // The purchase exists in the history table alone, and compra still has to reach 42.
    run(QStringLiteral("insert into `db`.movihst (numero,tipo,empresa) values ('CP-00000042/05','2','LOJA2')"));
    // The prefix and tipo tell the two kinds in os and oshst apart: the OR number sets orcamento
    // to 5 and the OS number sets os to 17.
    run(QStringLiteral("insert into `db`.os (numero,tipo,empresa) values ('OR-00000005/24','3','LOJA1')"));
    run(QStringLiteral("insert into `db`.oshst (numero,tipo,empresa) values ('OS-00000017/23','0','LOJA2')"));
    run(QStringLiteral("insert into `db`.producao (numero,tipo,empresa) values ('OP-00000008/24','Z','LOJA1')"));
    run(QStringLiteral("insert into `db`.atendcli (numero) values ('AT-00000031/24')"));
    // 7 is the marker for the company counters, as 55 is for contador.
    for (const char* company : {"LOJA1", "LOJA2", "LOJA3"})
        run(QStringLiteral("insert into `db`.empresa (descricao,numeroorcamento,numeroordemservico,numerovenda,numerocompra,"
                           "numeroentradainterna,numeropedido) values ('%1',7,7,7,7,7,7)").arg(QLatin1String(company)));

    dm()->DefinindoNumeracao();

    // The text order of long numbers follows the counter (100 of 06 beats 99
    // of 07); a kind found nowhere gives 0; a short number reads with its
    // year (12345 and 06); the history twin is read when the table has none;
    // tables that are absent or empty leave their counter alone.
    EXPECT_EQ(value(QStringLiteral("select concat_ws(',',") + QLatin1String(kCounters) + QStringLiteral(") from `db`.contador")),
              QStringLiteral("5,0,17,100,42,1234506,0,8,31,55,55"));
    // A company's counter moves only where that company has a number of the kind. LOJA1 gets 5,
    // 100 and 1234506, LOJA2 gets 17 and 42 from the history tables, and LOJA3 keeps its sevens. A
    // kind without numbers is not set to 0 here, unlike in contador.
    EXPECT_EQ(snapshot(QStringLiteral("empresa"), QLatin1String(kCompanyCounters)),
              QStringLiteral("LOJA1:5:7:100:7:1234506:7|LOJA2:7:17:7:42:7:7|LOJA3:7:7:7:7:7:7"));

    // The stored result of the first run is the yardstick for the second, which reads the same
    // documents and must arrive at the same numbers.
    const QString counters = value(QStringLiteral("select concat_ws(',',") + QLatin1String(kCounters) + QStringLiteral(") from `db`.contador"));
    const QString companies = snapshot(QStringLiteral("empresa"), QLatin1String(kCompanyCounters));
    dm()->DefinindoNumeracao();
    EXPECT_EQ(value(QStringLiteral("select concat_ws(',',") + QLatin1String(kCounters) + QStringLiteral(") from `db`.contador")), counters);
    EXPECT_EQ(snapshot(QStringLiteral("empresa"), QLatin1String(kCompanyCounters)), companies);
    // The counters are updated in place; a second row would make it unclear which one a draw
    // reads.
    EXPECT_EQ(value(QStringLiteral("select count(*) from `db`.contador")), QStringLiteral("1"));
}

TEST_F(Manutencao, AFailedCounterQueryLeavesTheCounterAndOfflineTillsKeepCompanyCounters)
{
    for (const char* t : {"venda", "movihst", "os", "oshst", "empresa"})
        run(QStringLiteral("delete from `db`.") + QLatin1String(t));
    // Three different values, so that a counter written into the wrong column would show.
    run(QStringLiteral("update `db`.contador set orcamento=77,os=78,venda=79"));
    run(QStringLiteral("insert into `db`.venda (numero,tipo,empresa) values ('VN-00000100/06','1','LOJA1')"));
    run(QStringLiteral("insert into `db`.empresa (descricao,numerovenda) values ('LOJA1',3)"));
    // The queries for orcamento and os both read numero from this table and now fail. Their
    // counters must keep 77 and 78, not fall to 0 as for a kind that was looked for and not found,
    // while venda still goes from 79 to 100.
    run(QStringLiteral("alter table `db`.os drop column numero"));
    (*hub_)->schema().forgetSchemaCache();
    // An older program: the self-repair does not rebuild a table that exists.
    (*hub_)->programVersionNumber = 1;
    (*hub_)->recordedVersionNumber = 2;
    (*hub_)->ListaConfigLocal << QStringLiteral("caixaoff");
    (*hub_)->setSetting(QStringLiteral("TipoMicro"), QStringLiteral("ESTACAO"));

    // The settings changed for this call are put back right after it and before the expectations,
    // and the os table is rebuilt, because the tests that follow share this hub.
    dm()->DefinindoNumeracao();

    (*hub_)->ListaConfigLocal.removeAll(QStringLiteral("caixaoff"));
    (*hub_)->setSetting(QStringLiteral("TipoMicro"), QStringLiteral("UNICO"));
    (*hub_)->programVersionNumber = 0;
    (*hub_)->recordedVersionNumber = 0;
    (*hub_)->schema().RebuildTable(QStringLiteral("os"), false);

    EXPECT_EQ(value(QStringLiteral("select concat_ws(',',orcamento,os,venda) from `db`.contador")), QStringLiteral("77,78,100"));
    // The sale numbered 100 belongs to LOJA1, yet its own counter stays at 3: with caixaoff listed
    // on a micro of type ESTACAO the company counters are not written.
    EXPECT_EQ(value(QStringLiteral("select numerovenda from `db`.empresa where descricao='LOJA1'")), QStringLiteral("3"));
}

TEST_F(Manutencao, ShortNumbersAreWidenedAndMissingYearsFilled)
{
    for (const char* t : {"venda", "recpag", "agenda", "ittrans"})
        run(QStringLiteral("delete from `db`.") + QLatin1String(t));
    // VN-12345/06 is padded to eight digits, and so is the number in placa. VN-00000007/ takes 07
    // from its date, whereas VN-00000009/05 keeps its own year although it is dated 2007. The null
    // company becomes an empty text, seen as the closing colon of the first row in the expected
    // snapshot.
    run(QStringLiteral("insert into `db`.venda (numero,data,placa,empresa) values "
                       "('VN-12345/06','2006-05-01','OS-54321/06',null), ('VN-00000007/','2007-03-02','','A'), "
                       "('VN-00000008/',null,'','A'), ('VN-00000009/05','2007-01-01','','A')"));
    // What follows the year is kept, so VN-12345/06-1 becomes VN-00012345/06-1. The missing year
    // here comes from datadocumento: 2008 gives /08.
    run(QStringLiteral("insert into `db`.recpag (documento,datadocumento,tipo) values ('VN-12345/06-1','2006-05-01','2'), "
                       "('CR-00000002/','2008-01-01','2')"));
    // Widening needs no date, as the number brings its year along.
    run(QStringLiteral("insert into `db`.agenda (vendagerada) values ('VN-00077/24')"));
    run(QStringLiteral("insert into `db`.ittrans (numero) values ('TR-00000001/')"));

    dm()->AjustaNumero();

    // A number without its date keeps its blank year rather than losing
    // the number.
    EXPECT_EQ(snapshot(QStringLiteral("venda"), QStringLiteral("numero,placa,empresa")),
              QStringLiteral("VN-00012345/06:OS-00054321/06:|VN-00000007/07::A|VN-00000008/::A|VN-00000009/05::A"));
    EXPECT_EQ(snapshot(QStringLiteral("recpag"), QStringLiteral("documento")), QStringLiteral("VN-00012345/06-1|CR-00000002/08"));
    EXPECT_EQ(value(QStringLiteral("select vendagerada from `db`.agenda")), QStringLiteral("VN-00000077/24"));
    // The row was stored without a date and gets the current year, so the expected text is built
    // from the clock as well.
    EXPECT_EQ(value(QStringLiteral("select numero from `db`.ittrans")),
              QStringLiteral("TR-00000001/") + QDate::currentDate().toString(QStringLiteral("yy")));

    // The texts of the four tables are joined into one, so a single comparison covers the second
    // run.
    const QString before = snapshot(QStringLiteral("venda"), QStringLiteral("numero,placa,empresa"))
        + snapshot(QStringLiteral("recpag"), QStringLiteral("documento")) + value(QStringLiteral("select vendagerada from `db`.agenda"))
        + value(QStringLiteral("select numero from `db`.ittrans"));
    dm()->AjustaNumero();
    EXPECT_EQ(snapshot(QStringLiteral("venda"), QStringLiteral("numero,placa,empresa"))
                  + snapshot(QStringLiteral("recpag"), QStringLiteral("documento"))
                  + value(QStringLiteral("select vendagerada from `db`.agenda")) + value(QStringLiteral("select numero from `db`.ittrans")),
              before);
}

TEST_F(Manutencao, EmptyCompaniesAndOldLedgerKinds)
{
    run(QStringLiteral("delete from `db`.estoque"));
    run(QStringLiteral("insert into `db`.estoque (codigo,empresa) values ('1',null), ('2','LOJA')"));
    dm()->AjustaEmpresa();
    // quote() makes the difference visible: an empty text comes out as '' and a null as the word
    // NULL.
    EXPECT_EQ(snapshot(QStringLiteral("estoque"), QStringLiteral("codigo,quote(empresa)")), QStringLiteral("1:''|2:'LOJA'"));

    run(QStringLiteral("delete from `db`.recpag"));
    struct Case {
        const char* tipo;
        // Pasted into the statement as it stands, so a date carries its own quotes and null is the
        // SQL null.
        const char* paid;   // payment date or null
        const char* amount; // valorreal or null
        const char* expected;
    };
    // A payment date or a paid amount is enough to count as paid. Old letters get their number in
    // the same pass: B is paid and ends as 4, while K and Y have no payment and end as 1 and 5.
    const Case cases[] = {
        {"1", "'2024-01-01'", "0", "3"},  // a payable with a payment date is paid
        {"1", "null", "12", "3"},         // and so is one with a paid amount
        {"3", "null", "0", "1"},          // a paid row without payment is open again
        {"K", "null", "null", "1"},
        {"B", "'2024-01-01'", "10", "4"},
        {"2", "null", "0", "2"},          // an open receivable stays
        {"8", "null", "50", "4"},         // lost funds received (and stay so)
        {"Y", "null", "null", "5"},
    };
    for (const Case& c : cases)
        run(QStringLiteral("insert into `db`.recpag (tipo,datapagamento,valorreal) values ('%1',%2,%3)")
                .arg(QLatin1String(c.tipo), QLatin1String(c.paid), QLatin1String(c.amount)));
    // One digit per case in table order, 33114245 in full, compared with the types joined in recno
    // order.
    QString expected;
    for (const Case& c : cases)
        expected += QLatin1String(c.expected);
    dm()->Translacao();
    EXPECT_EQ(value(QStringLiteral("select group_concat(tipo order by recno separator '') from `db`.recpag")), expected);
    // The types are digits by now, and a paid or open one must map to itself, or a repeated
    // upgrade would move rows back and forth.
    dm()->Translacao();
    EXPECT_EQ(value(QStringLiteral("select group_concat(tipo order by recno separator '') from `db`.recpag")), expected);
}

TEST_F(Manutencao, OptionTreesFollowTheCatalogue)
{
    // A catalogue line ends in its default, /F or /T and a backslash. In the stored tree the same
    // option ends in [F] or [T] and a line break, and the key in braces ties the two together.
    const QStringList catalogue = {QStringLiteral("[M]<G>(Primeira){a}/F\\"), QStringLiteral("[M]<G>(Segunda){b}/T\\"),
                                   QStringLiteral("[M]<G>(Nova){c}/F\\")};
    auto tree = [](const QString& table, const QString& column) {
        return value(QStringLiteral("select ") + column + QStringLiteral(" from `db`.") + table);
    };

    // Stored options keep their value and order, withdrawn ones (two in a
    // row) go, blank lines stay, new ones come at the end with their default.
    run(QStringLiteral("delete from `db`.configgr"));
    // The doubled backslashes send \r\n as an escape that the server turns into a real line break.
    run(QStringLiteral("insert into `db`.configgr (configuracao) values ('[M]<G>(Primeira){a}[T]\\r\\n[M]<G>(Velha){old1}[T]\\r\\n"
                       "[M]<G>(Velha 2){OLD2}[F]\\r\\n\\r\\n[M]<G>(Segunda){B}[F]\\r\\n')"));
    dm()->VerificaConfiguracaoRedeNova(catalogue);
    // Primeira keeps its T against the default F. Segunda keeps F against the default T, along
    // with its capital {B}, since keys match whatever their case. The blank line stays where it
    // was, and Nova is added with its default F.
    const QString expected = QStringLiteral("[M]<G>(Primeira){a}[T]\r\n\r\n[M]<G>(Segunda){B}[F]\r\n[M]<G>(Nova){c}[F]\r\n");
    EXPECT_EQ(tree(QStringLiteral("configgr"), QStringLiteral("configuracao")), expected);
    dm()->VerificaConfiguracaoRedeNova(catalogue);
    EXPECT_EQ(tree(QStringLiteral("configgr"), QStringLiteral("configuracao")), expected);

    // The first option twice: the tree is rebuilt from the catalogue.
    run(QStringLiteral("update `db`.configgr set configuracao='x{a}[T]\\r\\ny{a}[T]\\r\\n'"));
    // Nothing of the stored tree survives: the T of {a} is replaced by the default F, and the
    // other two options come in with theirs.
    dm()->VerificaConfiguracaoRedeNova(catalogue);
    EXPECT_EQ(tree(QStringLiteral("configgr"), QStringLiteral("configuracao")),
              QStringLiteral("[M]<G>(Primeira){a}[F]\r\n[M]<G>(Segunda){b}[T]\r\n[M]<G>(Nova){c}[F]\r\n"));

    // The workstation tree, with a quote in a stored line.
    run(QStringLiteral("delete from `db`.configgrl"));
    // The doubled quote is a single one in the stored text. The routine writes the line back in a
    // statement of its own, where a bare quote would end the text too early. The key {b} is in the
    // catalogue, so the line stays with its differing title, while {z} goes.
    run(QStringLiteral("insert into `db`.configgrl (configuracaolocal) values ('[M]<G>(d''agua){b}[F]\\r\\n[M]<G>(x){z}[T]\\r\\n')"));
    // The two missing options are added in catalogue order, {a} before {c}, behind the line that
    // was kept.
    dm()->VerificaConfiguracaoLocalNova(catalogue);
    EXPECT_EQ(tree(QStringLiteral("configgrl"), QStringLiteral("configuracaolocal")),
              QStringLiteral("[M]<G>(d'agua){b}[F]\r\n[M]<G>(Primeira){a}[F]\r\n[M]<G>(Nova){c}[F]\r\n"));
}

} // namespace
