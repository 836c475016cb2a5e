// The restaurant's handheld exchange: request files dropped in the txt
// folder, one poll pass, the answer files read back byte by byte.
#include "handheldanswer.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "platform/db/sqltext.h"
#include "platform/print/systemprinters.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/terminals/handhelds.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using restaurant::internal::TRuzavirDb;
using namespace Qt::StringLiterals;

namespace {

// One hub, and so one set of settings, option lists and database tables, serves the whole suite;
// SetUp puts the shared rows back before each test. A test drops a request file with request(),
// which runs one poll pass at once, and then reads the reply with answer(). The reply to "pii" is
// found under "rii": the first letter changes and the rest of the prefix stays. Anything a test
// sets that SetUp does not reset must be put back by that test.
class Handhelds : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"handhelds"_s);
        db::Query q;
        // SetUp works on these same tables with plain deletes and inserts, so each must open here
        // first; "limit 0" asks for no rows. A table added to this list belongs in SetUp's list
        // too, or its rows pass from one test to the next.
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "vendedor", "cliente", "pocketof", "caixa"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
    }

    void SetUp() override
    {
        // Tests count rows and read them in recno order, so a sale left by an earlier test would
        // change their results.
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "vendedor", "cliente", "pocketof", "caixa"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        // An answer file left from an earlier test could be read as the reply to a new request, so
        // the folder starts empty.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        // LOJA is also the company of the products inserted below, and the company the list
        // requests send.
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        shell::cfg::set(hub().settings, shell::cfg::NumeroCaixa, u"01"_s);
        // Tests switch options on by appending to these lists; without the clearing, a permission
        // granted in one test would still hold where the next expects a refusal.
        hub().ListaConfigRede.clear();
        hub().ListaConfigLocal.clear();
        // The handheld is registered with blanks around its name, yet the tests expect requests
        // from plain "palm1" to be answered.
        net(u"insert into pocketof (pocket) values ('  palm1 ')"_s);
        // Each product serves a case: 00130 has accents, a slash, a long unit and a price above a
        // thousand, 00140 is raw material and 00150 has no price. SUCO at 4.85 makes ten units
        // come to 48.50.
        net(u"insert into estoque (codigo,descricao,empresa,unidade,precovenda,saldo,ativo,tipoproduto) values "
            "('00123','CHOPP','LOJA','UN',8,20,'S',''),('00130','PORÇÃO/FRITAS','LOJA','PORCAO',12345.67,5,'S',''),"
            "('00140','FARINHA','LOJA','KG',3,5,'S','Matéria Prima'),('00150','AGUA','LOJA','UN',0,5,'S',''),"
            "('00160','SUCO','LOJA','UN',4.85,48.5,'S','')"_s);
        // 005 is free, 009 has already asked for its bill but has no sale, and 011 is free but
        // belongs to the waiter MARIA, so orders by JOAO are refused there.
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa,garcompadrao) values ('005','L','','',''),"
            "('009','C','','',''),('011','L','','','MARIA')"_s);
    }

    static TRuzavirDb& db() { return TRuzavirDb::of(hub()); }
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with its
    // next line.
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    static QStringList rows(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql); }
    static QString folder() { return hub().inProgramFolder(u"txt"_s); }

    // A request dropped by the handheld "palm1" (its name in any case), one pass.
    static void request(const QString& name, const QStringList& lines)
    {
        ASSERT_TRUE(os::writeLines(folder() + u'/' + name, lines));
        restaurant::internal::PollRestaurantHandhelds(db());
        // The pass must consume the request; a file left behind would still be in the folder at
        // the next pass.
        EXPECT_FALSE(QFile::exists(folder() + u'/' + name)) << name.toStdString();
    }
    // A request this workstation may not serve: answered, and left for the
    // handheld to take back.
    static void blocked(const QString& name, const QString& line)
    {
        const QString path = folder() + u'/' + name;
        ASSERT_TRUE(os::writeLines(path, {line}));
        restaurant::internal::PollRestaurantHandhelds(db());
        EXPECT_TRUE(QFile::exists(path)) << name.toStdString();
        // The request is taken back here as the device would do it, so that no later pass finds it
        // once the option is on.
        QFile::remove(path);
    }
    // The answer's lines; each must end with CR LF.
    static QStringList answer(const QString& prefix) { return testing_support::handheldAnswer(folder() + u'/' + prefix + u"palm1.txt"_s); }
    // An item line of an order: table, waiter, quantity, product, customer, note.
    static QString item(const QString& table, const QString& waiter, const QString& qtde, const QString& code,
                        const QString& customer = {}, const QString& note = {})
    {
        // The fields start at columns 0, 3, 43, 49, 60 and 120. leftJustified pads but does not
        // cut, so a value longer than its field would push the following ones out of place.
        return table.leftJustified(3) + waiter.leftJustified(40) + qtde.leftJustified(6) + code.leftJustified(11)
            + customer.leftJustified(60) + note;
    }
};

// An order goes from request file to sale lines, sale header and bar ticket; a second order then
// adds to the same table, and the refusals after it must leave the lines as they were.
TEST_F(Handhelds, OrdersPostToTheFirstLinesTable)
{
    QTemporaryDir dir;
    const QString bar = dir.filePath(u"bar.txt"_s);
    // The printer BAR is a plain file here, so the ticket can be read back. The hub's printer
    // names are loaded again after each change of the local list.
    print::setLocalPrinters({{u"BAR"_s, bar}});
    hub().printers().LoadPrinterNames();
    net(u"update estoque set impressoraruzavir='BAR' where codigo='00123'"_s);
    // The file is read anew at each call, and a ticket that was never printed gives an empty text,
    // so the expectations fail instead of the read.
    const auto barPaper = [&] {
        QFile f(bar);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    // The right-aligned "  5" must find table 005. The middle line's code, with a quote in it,
    // leaves no sale line, yet the lines around it are posted and the answer is still the good
    // one. The quote in the customer's name must reach the database unchanged.
    request(u"PIIpalm1.TXT"_s, {item(u"  5"_s, u"JOAO"_s, u"2"_s, u"00123"_s, u"D'AVILA"_s, u"SEM GELO"_s),
                                item(u"  5"_s, u"JOAO"_s, u"1"_s, u"12'3"_s), item(u"  5"_s, u"JOAO"_s, u"1,5"_s, u"00160"_s)});
    EXPECT_EQ(answer(u"rii"_s), QStringList{u"Feito !!!"_s});
    EXPECT_EQ(rows(u"select codigo,qtde,vendedor,detalhada from vendadet order by recno"_s),
              (QStringList{u"00123|2|JOAO| { SEM GELO }"_s, u"00160|1,5|JOAO|"_s}));
    // The customer of the order's first line stays on the sale through the later lines.
    EXPECT_EQ(rows(u"select placa,cliente from venda"_s), QStringList{u"Mesa 005|D'AVILA"_s});
    EXPECT_TRUE(barPaper().contains(u" 2 - CHOPP"_s)) << barPaper().toStdString();

    // One more CHOPP: one more bar ticket, of that unit alone; the lines already sent stay as they were.
    QFile::remove(bar);
    // The same product ordered again gets its own line of 1; it is not added to the earlier line
    // of 2.
    request(u"piipalm1.txt"_s, {item(u"  5"_s, u"JOAO"_s, u"1"_s, u"00123"_s)});
    EXPECT_EQ(answer(u"rii"_s), QStringList{u"Feito !!!"_s});
    EXPECT_EQ(barPaper().count(u"- CHOPP"_s), 1) << barPaper().toStdString();
    EXPECT_TRUE(barPaper().contains(u" 1 - CHOPP"_s)) << barPaper().toStdString();
    EXPECT_EQ(rows(u"select codigo,qtde from vendadet order by recno"_s), (QStringList{u"00123|2"_s, u"00160|1,5"_s, u"00123|1"_s}));
    // The hub outlives this test while the temporary folder does not, so the printer must not stay
    // registered.
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();

    // In order: a table waiting for its bill, a table of another waiter, a table that does not
    // exist, and an unknown product. The short "9" and "8" are answered as 009 and 008.
    const struct {
        QString line, reply;
    } refused[] = {
        {item(u"9"_s, u"JOAO"_s, u"1"_s, u"00123"_s), u"Mesa 009 pedindo conta !!!"_s},
        {item(u"11"_s, u"JOAO"_s, u"1"_s, u"00123"_s), u"Mesa fora do setor do Garcom!!!"_s},
        {item(u"8"_s, u"JOAO"_s, u"1"_s, u"00123"_s), u"Mesa [008] nao Existe !!!"_s},
        {item(u"5"_s, u"JOAO"_s, u"1"_s, u"999"_s), u"Produto 999 inexistente !!!"_s},
    };
    for (const auto& c : refused) {
        request(u"piipalm1.txt"_s, {c.line});
        EXPECT_EQ(answer(u"rii"_s), QStringList{c.reply});
    }
    // Two lines from the first order and one from the second; the refused orders added none.
    EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"3"_s});

    // A line the database refuses is answered as not done.
    net(u"create trigger recusa_item before insert on vendadet for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"1"_s, u"00123"_s)});
    // The trigger goes before the answer is checked, because it would make inserts into vendadet
    // fail in the tests that follow as well.
    net(u"drop trigger recusa_item"_s);
    EXPECT_EQ(answer(u"rii"_s), QStringList{u"Nao Concluido !!!"_s});
    EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"3"_s});
}

// A quantity typed as the devices type it: the point is the comma; one
// over the most a line may take (Configuração › Ruzavir) refuses the whole
// order on the device, naming its line; a text that is no number is one.
TEST_F(Handhelds, AQuantityReadsItsPointAsTheCommaAndTheMostRefusesTheOrder)
{
    shell::cfg::set(hub().settings, shell::cfg::RuzavirQtdeMaximaItens, u"50"_s);
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"1.5"_s, u"00123"_s)});
    EXPECT_EQ(answer(u"rii"_s), QStringList{u"Feito !!!"_s});
    // 1.5 x 8 = 12. Adding 0 has the database return both columns as numbers.
    EXPECT_EQ(rows(u"select qtde+0,total+0 from vendadet"_s), QStringList{u"1,5|12"_s});
    // "1e5" is read as the number 100000 and so exceeds 50; were it taken as no number, it would
    // count as one and be posted. The valid SUCO line in front shows that one bad line keeps the
    // whole order out.
    for (const QString& typed : {u"999999"_s, u"1e5"_s}) {
        request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"1"_s, u"00160"_s), item(u"5"_s, u"JOAO"_s, typed, u"00123"_s)});
        EXPECT_EQ(answer(u"rii"_s), QStringList{u"Produto 00123 Qtd. nao permitida: "_s + typed + u" (maximo 50): nada lancado !!!"_s});
    }
    EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"1"_s});
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"abc"_s, u"00160"_s)});
    EXPECT_EQ(answer(u"rii"_s), QStringList{u"Feito !!!"_s});
    EXPECT_EQ(rows(u"select codigo,qtde+0 from vendadet order by recno"_s), (QStringList{u"00123|1,5"_s, u"00160|1"_s}));
    // SetUp does not reset this limit, so the test clears it itself.
    shell::cfg::set(hub().settings, shell::cfg::RuzavirQtdeMaximaItens, QString());
}

// Ten SUCO at 4.85 make 48.50, and the expected service line of 4.85 is a tenth of that.
TEST_F(Handhelds, PreAccountReplacesTheServiceLine)
{
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"10"_s, u"00160"_s)});
    // The number of people follows the table and waiter at column 43; zero people is refused.
    request(u"ppcpalm1.txt"_s, {u"005JOAO"_s.leftJustified(43) + u"0"_s});
    EXPECT_EQ(answer(u"rpc"_s), QStringList{u"Falta Quantidade de Pessoas !!!"_s});
    // The second pass runs on a table that is already in state C, which an order would not be
    // allowed to do. A service line added instead of replaced would give two rows, and one
    // computed on top of the first would be higher than 4.85.
    for (int pass = 0; pass < 2; ++pass) {
        request(u"ppcpalm1.txt"_s, {u"005JOAO"_s.leftJustified(43) + u"2"_s});
        EXPECT_EQ(answer(u"rpc"_s), QStringList{u"Feito"_s});
    }
    EXPECT_EQ(rows(u"select total from vendadet where codigo='TXSERVICO'"_s), QStringList{u"4,85"_s});
    EXPECT_EQ(rows(u"select situacao from mesas where mesa='005'"_s), QStringList{u"C"_s});
    // Table 009 is in state C but has no sale number, so there is nothing to bill.
    request(u"ppcpalm1.txt"_s, {u"009JOAO"_s.leftJustified(43) + u"2"_s});
    EXPECT_EQ(answer(u"rpc"_s), QStringList{u"Nao encontrado venda Mesa [009] !!!"_s});
}

TEST_F(Handhelds, ListsAndQueriesKeepTheirLayout)
{
    // Only JOÃO is expected in the list, without his accent: RUI has a leaving date and LEO is a
    // GERENTE.
    net(u"insert into vendedor (nome,senha,tipo,demissao) values ('JOÃO','12','GARÇOM',null),('ANA','','GARÇOM',null),"
        "('RUI','3','GARÇOM','2020-01-01'),('LEO','4','GERENTE',null)"_s);
    // The file is empty: the list of waiters needs nothing beyond the request's name.
    request(u"pcfpalm1.txt"_s, {});
    // The password is no handheld's business: its field stays blank.
    EXPECT_EQ(answer(u"rcf"_s), QStringList{u"JOAO"_s.leftJustified(50)});

    request(u"pcppalm1.txt"_s, {u"LOJA"_s});
    // Code takes 11 columns, description 80, unit 3 and quantity 6, then comes the price. The
    // accents and slash of 00130 are gone and its unit is cut to POR. The raw material 00140 and
    // the unpriced 00150 are left out. The quantity is 0 here, while the single query below gives
    // the stock of 5; the prices of 00130 also differ, 12.345,70 here and 12.345,67 there.
    EXPECT_EQ(answer(u"rcp"_s), (QStringList{u"00123      "_s + u"CHOPP"_s.leftJustified(80) + u"UN 0     8,00  "_s,
                                             u"00130      "_s + u"PORCAOFRITAS"_s.leftJustified(80) + u"POR0     12.345,70"_s,
                                             u"00160      "_s + u"SUCO"_s.leftJustified(80) + u"UN 0     4,85  "_s}));

    request(u"ppppalm1.txt"_s, {u"LOJA"_s, u"00130"_s});
    EXPECT_EQ(answer(u"rpp"_s), QStringList{u"00130      "_s + u"PORCAOFRITAS"_s.leftJustified(80) + u"POR5     12.345,67 "_s});
    request(u"ppppalm1.txt"_s, {u""_s, u"nada"_s});
    // An unknown product still gets a full-width line: 11 + 80 + 3 + 6 = 100 blanks, then a zero
    // price.
    EXPECT_EQ(answer(u"rpp"_s), QStringList{QString(100, u' ') + u"0,00      "_s});

    request(u"ptvpalm1.txt"_s, {u"005"_s});
    EXPECT_EQ(answer(u"rtv"_s), QStringList{u" Mesa Livre "_s});
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"2"_s, u"00130"_s)});
    request(u"ptvpalm1.txt"_s, {u"005"_s});
    // Description in 60 columns, quantity in 4, then the line's total in the same form as the
    // prices of the product list.
    EXPECT_EQ(answer(u"rtv"_s), QStringList{u"PORCAOFRITAS"_s.leftJustified(60) + u"2   24.691,30 "_s});
}

// Three CHOPP are ordered and taken back in two steps, one and then two, with lines, sale, stock
// and the kitchen's notice followed along the way.
TEST_F(Handhelds, CancellingAnItemKeepsItsTrail)
{
    QTemporaryDir dir;
    const QString kitchen = dir.filePath(u"cozinha.txt"_s);
    print::setLocalPrinters({{u"COZINHA"_s, kitchen}});
    hub().printers().LoadPrinterNames();
    net(u"update estoque set impressoraruzavir='COZINHA' where codigo='00123'"_s);
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"3"_s, u"00123"_s)});
    // Unlike an order line, a cancellation carries no waiter: table in 3 columns, quantity in 6,
    // then the code.
    const auto cancel = [](const QString& table, const QString& qtde, const QString& code) {
        return table.leftJustified(3) + qtde.leftJustified(6) + code;
    };

    // Blocked on this workstation: answered at every pass, the request kept.
    blocked(u"peipalm1.txt"_s, cancel(u"005"_s, u"1"_s, u"00123"_s));
    EXPECT_EQ(answer(u"rei"_s), QStringList{u"Cancelar Item Bloqueado"_s});

    hub().ListaConfigLocal << u"ruzavirpocketcancelamentoitem"_s;
    // Only three units are on table 005, so four are too many; 011 has no sale to take from, and a
    // quantity of zero is answered as not done.
    const struct {
        QString line, reply;
    } refused[] = {
        {cancel(u"005"_s, u"4"_s, u"00123"_s), u"Qtde Maior que o lançado na Mesa"_s},
        {cancel(u"005"_s, u"1"_s, u"999"_s), u" Produto Inexistente "_s},
        {cancel(u"009"_s, u"1"_s, u"00123"_s), u"Mesa 009 pedindo conta !!!"_s},
        {cancel(u"011"_s, u"1"_s, u"00123"_s), u"Mesa [011] sem produtos "_s},
        {cancel(u"005"_s, u"0"_s, u"00123"_s), u"Nao Concluido !!!"_s},
    };
    for (const auto& c : refused) {
        request(u"peipalm1.txt"_s, {c.line});
        EXPECT_EQ(answer(u"rei"_s), QStringList{c.reply}) << c.line.toStdString();
    }
    EXPECT_EQ(rows(u"select qtde from vendadet"_s), QStringList{u"3"_s});

    // The order's own ticket went to this file; with it removed, what is read below comes from the
    // cancellation alone.
    QFile::remove(kitchen);
    {
        // configgr is not among the tables the suite opens at its start, so it is opened here
        // before the plain statements below. The block ends the query object before the table is
        // changed.
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from configgr limit 0"_s, false));
    }
    net(u"delete from configgr"_s);
    net(u"insert into configgr (ruzavirqtdelinhastopo,ruzavirqtdelinhasrodape) values (2,1)"_s);
    request(u"peipalm1.txt"_s, {cancel(u"005"_s, u"1"_s, u"00123"_s)});
    EXPECT_EQ(answer(u"rei"_s), QStringList{u"Sucesso na Exclusao !!!"_s});
    // Lines of type 1 are those still on the table: 3 - 1 = 2 units, 2 x 8 = 16.
    EXPECT_EQ(rows(u"select qtde,total from vendadet where tipo='1'"_s), QStringList{u"2|16"_s});
    EXPECT_EQ(rows(u"select v.total from venda v join mesas m on m.numerovenda=v.numero where m.mesa='005'"_s), QStringList{u"16"_s});
    // The cancelled unit in its own document, and back in stock.
    EXPECT_EQ(rows(u"select qtde,total from vendadet where tipo='C'"_s), QStringList{u"1|8"_s});
    // Stock began at 20, the order took 3 and the cancellation gave 1 back: 18. The last two units
    // bring it to 20 again.
    EXPECT_EQ(rows(u"select saldo from estoque where codigo='00123'"_s), QStringList{u"18"_s});
    QFile notice(kitchen);
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    const QString printed = QString::fromLatin1(notice.readAll());
    EXPECT_TRUE(printed.contains(u"Produto:CHOPP"_s));
    // The shop's two top lines and one, as the front screen prints it.
    const QStringList noticeLines = printed.split(u"\n\r"_s);
    // The checks below index the fourth line, so a shorter notice must stop the test here.
    ASSERT_GE(noticeLines.size(), 4);
    EXPECT_EQ(noticeLines.mid(0, 3), QStringList(3, u" "_s)) << printed.toStdString();
    // The fourth line must hold text, which makes the blank ones exactly three.
    EXPECT_NE(noticeLines[3], u" "_s) << printed.toStdString();

    request(u"peipalm1.txt"_s, {cancel(u"005"_s, u"2"_s, u"00123"_s)});
    EXPECT_EQ(answer(u"rei"_s), QStringList{u"Sucesso na Exclusao !!!"_s});
    EXPECT_EQ(rows(u"select count(*) from vendadet where tipo='1'"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select saldo from estoque where codigo='00123'"_s), QStringList{u"20"_s});
    // SetUp does not empty configgr, so its row would otherwise stay for the next test.
    net(u"delete from configgr"_s);
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
}

// Table 005 starts with 3 CHOPP and 1 SUCO, 24 + 4.85 = 28.85, and 007 with 1 SUCO. The moves go
// from 005 to 012, then 005 to 011, then 011 to 007, each step relying on the one before.
TEST_F(Handhelds, TablesAndItemsMoveBetweenTables)
{
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa,garcompadrao) values ('007','L','','',''),('012','L','','','')"_s);
    request(u"piipalm1.txt"_s, {item(u"5"_s, u"JOAO"_s, u"3"_s, u"00123"_s), item(u"5"_s, u"JOAO"_s, u"1"_s, u"00160"_s)});
    request(u"piipalm1.txt"_s, {item(u"7"_s, u"JOAO"_s, u"1"_s, u"00160"_s)});
    const auto sale = [](const QString& table) {
        // value(0) gives an empty text when the table has no row, the same as for a table without
        // a sale.
        return rows(u"select numerovenda from mesas where mesa="_s + db::quote(table)).value(0);
    };
    // The numbers are read before the moves, since a table that becomes free loses its sale number
    // and the lines could no longer be found through it.
    const QString ofFive = sale(u"005"_s), ofSeven = sale(u"007"_s);
    // The origin and destination tables come first, 3 characters each, then quantity in 4 columns,
    // code in 11 and the waiter.
    const auto moveItem = [](const QString& tables, const QString& qtde, const QString& code) {
        return tables + qtde.leftJustified(4) + code.leftJustified(11) + u"JOAO"_s;
    };

    // Blocked on this workstation: the table move answered once, the item move kept.
    request(u"ptmpalm1.txt"_s, {u"005012"_s});
    EXPECT_EQ(answer(u"rtm"_s), QStringList{u"Trocar Mesa Bloqueado !!!"_s});
    blocked(u"ptipalm1.txt"_s, moveItem(u"005012"_s, u"1"_s, u"00123"_s));
    EXPECT_EQ(answer(u"rti"_s), QStringList{u"Trocar Item Bloqueado !!!"_s});

    hub().ListaConfigLocal << u"ruzavirpockettransferenciamesa"_s << u"ruzavirpockettransferenciaitem"_s;
    // The occupied 007 is refused only because "transferirmesaocupada" is not set yet; the same
    // kind of move succeeds at the end of the test.
    const struct {
        QString prefix, line, reply;
    } refused[] = {
        {u"ptm"_s, u"005005"_s, u"Mesa origem = Mesa Destino !!!"_s},
        {u"ptm"_s, u"008005"_s, u"Mesa 008 Inexistente !!!"_s},
        {u"ptm"_s, u"005009"_s, u"Mesa 009 em Pre Conta !!!"_s},
        {u"ptm"_s, u"012005"_s, u"Mesa 012 Livre !!!"_s},
        {u"ptm"_s, u"005007"_s, u"Mesa 007 ocupada. configurado para nao transferir !!!"_s},
        {u"pti"_s, moveItem(u"005012"_s, u"4"_s, u"00123"_s), u"Quantidade maior que quantidade da Mesa [005] !!!"_s},
        {u"pti"_s, moveItem(u"005012"_s, u"1"_s, u"999"_s), u"Produto [999] Inexistente na Mesa [005] !!!"_s},
        {u"pti"_s, moveItem(u"012005"_s, u"1"_s, u"00123"_s), u"Mesa Origem Livre !!!"_s},
        {u"pti"_s, moveItem(u"005009"_s, u"1"_s, u"00123"_s), u"Mesa 009 em Pre Conta !!!"_s},
    };
    for (const auto& c : refused) {
        request(c.prefix + u"palm1.txt"_s, {c.line});
        EXPECT_EQ(answer(u"r"_s + c.prefix.mid(1)), QStringList{c.reply}) << c.line.toStdString();
    }
    // Two lines of 005 and one of 007, as ordered: no refused move split or moved a line.
    EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"3"_s});

    // One of three moves onto a free table: the line splits, the table opens.
    request(u"ptipalm1.txt"_s, {moveItem(u"005012"_s, u"1"_s, u"00123"_s)});
    EXPECT_EQ(answer(u"rti"_s), QStringList{u"Efetivado !!!"_s});
    const QString ofTwelve = sale(u"012"_s);
    // An empty number would make the queries below search for no sale at all, so the test stops
    // here.
    ASSERT_FALSE(ofTwelve.isEmpty());
    EXPECT_EQ(rows(u"select situacao from mesas where mesa='012'"_s), QStringList{u"F"_s});
    EXPECT_EQ(rows(u"select numero,qtde,total from vendadet where codigo='00123' order by numero"_s),
              (QStringList{ofFive + u"|2|16"_s, ofTwelve + u"|1|8"_s}));
    // 005 keeps 2 x 8 + 4.85 = 20.85 and 012 gets 1 x 8 = 8, so both sale headers are brought up
    // to date with their lines.
    EXPECT_EQ(rows(u"select numero,total from venda where numero in ("_s + db::quote(ofFive) + u","_s + db::quote(ofTwelve)
                   + u") order by numero"_s),
              (QStringList{ofFive + u"|20,85"_s, ofTwelve + u"|8"_s}));

    // A table onto a free one: the sale follows it, its bill printed naming
    // both tables; onto an open one, with the option: the sales join and the
    // origin is free.
    QTemporaryDir dir;
    print::setLocalPrinters({{u"PRECONTA"_s, dir.filePath(u"preconta.txt"_s)}});
    hub().printers().LoadPrinterNames();
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, u"PRECONTA"_s);
    request(u"ptmpalm1.txt"_s, {u"005011"_s});
    EXPECT_EQ(answer(u"rtm"_s), QStringList{u"Efetivado !!!"_s});
    QFile bill(dir.filePath(u"preconta.txt"_s));
    ASSERT_TRUE(bill.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bill.readAll().contains("Mesa Origem:005 Destino:011"));
    // Neither the printer nor this setting is reset by SetUp, and the file behind them goes away
    // with the temporary folder.
    shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, QString());
    print::setLocalPrinters({});
    hub().printers().LoadPrinterNames();
    EXPECT_EQ(rows(u"select mesa,situacao,numerovenda from mesas where mesa in ('005','011') order by mesa"_s),
              (QStringList{u"005|L|"_s, u"011|F|"_s + ofFive}));
    hub().ListaConfigLocal << u"transferirmesaocupada"_s;
    request(u"ptmpalm1.txt"_s, {u"011007"_s});
    EXPECT_EQ(answer(u"rtm"_s), QStringList{u"Efetivado !!!"_s});
    // 16 + 4.85 from the moved sale and 4.85 already on 007 make 25.70. The two SUCO lines stay
    // separate, hence three rows.
    EXPECT_EQ(rows(u"select count(*),sum(total) from vendadet where numero="_s + db::quote(ofSeven)), QStringList{u"3|25,7"_s});
    EXPECT_EQ(rows(u"select total from venda where numero="_s + db::quote(ofSeven)), QStringList{u"25,7"_s});
    EXPECT_EQ(rows(u"select situacao,numerovenda from mesas where mesa='011'"_s), QStringList{u"L|"_s});
    // The handheld's own query must agree with the database that the origin is free.
    request(u"ptvpalm1.txt"_s, {u"011"_s});
    EXPECT_EQ(answer(u"rtv"_s), QStringList{u" Mesa Livre "_s});
}

} // namespace
