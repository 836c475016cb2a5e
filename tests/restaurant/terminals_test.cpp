// The waiters' micro-terminals: the Gertec dialogue and the TR100 order
// lines, typed on the simulated terminal bank, posting through the order
// data module.
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/terminals/bank.h"
#include "platform/os/programfolder.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/terminals/concentrator.h"
#include "restaurant/terminals/gertec.h"
#include "restaurant/terminals/terminals.h"
#include "restaurant/terminals/tr100.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/passwords.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSet>
#include <QSignalSpy>
#include <QProcess>
#include <memory>

using devices::terminals::Bank;
using restaurant::internal::TMicroTerminalConcentrador;
using restaurant::internal::TMicroTerminalGertec;
using restaurant::internal::TRuzavirDb;
using namespace Qt::StringLiterals;

namespace {

// Shared fixture for the three dialogues: the Gertec driver, the TR100 order lines and the
// concentrator on its RS-485 and TCP lines. The hub is created once for the suite and the bank is
// one object for the process, so settings and terminals outlive a test. SetUp puts back the rows
// and settings listed there; a test that changes another setting restores it itself.
class Terminals : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"terminals"_s);
        db::Query q;
        // Each table has to open here before the first SetUp deletes from it. The limit of 0
        // fetches no rows.
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "tributo", "vendedor", "obscoz", "termpreconta"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from pizzaterm limit 0"_s, false));
    }

    void SetUp() override
    {
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "tributo", "vendedor", "obscoz", "termpreconta"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        hub().Tmp.execute(u"delete from pizzaterm"_s);
        // Products and tables below belong to this same company, LOJA. A row of another company,
        // as in the higher price test, is a different product even under the same code.
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        shell::cfg::set(hub().settings, shell::cfg::NumeroCaixa, u"01"_s);
        shell::cfg::set(hub().settings, shell::cfg::RuzavirQtdeMaximaItens, u"50"_s);
        // Without automatic printing, posted items stay pending, which the test that deletes the
        // unsent ones needs.
        shell::cfg::set(hub().settings, shell::cfg::terminalimpautomatica, false);
        // The rows are chosen for the cases: F12 and F123 are maker's codes that differ from the
        // product codes, 00205 is in another group than the pizza flavours, the flavours cost 30,
        // 36 and 40, and CHOPP starts with a stock of 20.
        net(u"insert into estoque (codigo,codigofornecedor,descricao,empresa,unidade,precovenda,saldo,grupo) values "
            "('00012','F12','X-SALADA','LOJA','UN',12,10,'LANCHE'),('00123','F123','CHOPP','LOJA','UN',8,20,'BAR'),"
            "('00201','P201','PIZZA GRANDE','LOJA','UN',0,0,'PIZZA'),('00202','','CALABRESA','LOJA','UN',30,0,'PIZZA'),"
            "('00203','','MUSSARELA','LOJA','UN',36,0,'PIZZA'),('00204','','PORTUGUESA','LOJA','UN',40,0,'PIZZA'),"
            "('00205','','QUEIJO','LOJA','UN',40,0,'LANCHE')"_s);
        // The tests rely on these states: L is a free table, which becomes F once an item is
        // posted on it, and C is a table in pre-account. Codes have three digits, while waiters
        // type 5 or 7.
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('005','L','','LOJA'),('007','L','','LOJA'),"
            "('009','C','','LOJA')"_s);
        net(u"insert into vendedor (nome,senha) values ('JOAO','1234'),('MARIA','77')"_s);
        net(u"insert into obscoz (codigo,descricao) values ('5','SEM CEBOLA')"_s);
        // The bank and the record of message boxes still hold what the previous test left. Tests
        // count boxes and read a terminal's history from its start, so both begin empty.
        Bank::instance().reset();
        ui::MessageBoxScript::clear();
    }
    void TearDown() override
    {
        // The driver goes first, while the bank and the hub it works on are still there. The
        // pacing is set back because one test raises it, and the value is shared by the process.
        driver_.reset();
        ui::setPacingScale(0);
    }

    static TRuzavirDb& db() { return TRuzavirDb::of(hub()); }
    // A failed ASSERT leaves this helper and not the test that called it: the test is marked as
    // failed and runs on.
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    // Each row comes back as one text, its columns joined by "|" and decimals written with a
    // comma, as in "00202|0,33".
    static QStringList rows(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql); }

    TMicroTerminalGertec& gertec(const QString& model = u"Gertec GE750"_s)
    {
        // The old driver is destroyed before the new one is built. With the assignment alone,
        // make_unique would run first and two drivers would be attached to the bank for a moment.
        driver_.reset();
        driver_ = std::make_unique<TMicroTerminalGertec>(db(), model);
        return *driver_;
    }
    // Keys typed on terminal `t`, then everything they set going is done
    // (the messages shown for a while included).
    void type(int t, const QString& keys)
    {
        // In the tests Enter is written as a backslash and an r; unescapeKeys turns the pair into
        // the single key.
        Bank::instance().typeKeys(t, devices::terminals::unescapeKeys(keys));
        settle();
    }
    void settle()
    {
        // Typed keys reach the driver through posted events. Until those are delivered it can
        // still look idle, and the loop below would end before the work began.
        QCoreApplication::sendPostedEvents();
        while (!driver_->idle()) {
            // This sleeps until an event comes, such as the end of a message's time. There is no
            // time limit, so a driver that stays busy holds the test here.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents();
        }
    }
    // The display is two rows of 20 characters joined by a line break. It tells what is on it now,
    // while shown() keeps the texts that have passed, so a brief refusal is looked for in shown().
    static QString display(int t) { return Bank::instance().display(t); }
    static QStringList shown(int t) { return Bank::instance().terminal(t).shown; }
    // The waiter logged in on terminal `t` and the table typed.
    void atTable(int t, const QString& table)
    {
        // The first Enter wakes the terminal and brings the password prompt. The password has to
        // follow as a separate entry, and then the table.
        type(t, u"\\r"_s);
        type(t, u"1234\\r"_s);
        type(t, table + u"\\r"_s);
    }
    // Ordered by recno, so the lines come in the order they were posted.
    QStringList lines() { return rows(u"select codigo,qtde,detalhada,vendedor from vendadet order by recno"_s); }

    // Empty until gertec() is called. type(), settle() and atTable() use it, so the tests of the
    // other drivers feed the bank directly or through serve().
    std::unique_ptr<TMicroTerminalGertec> driver_;
};

TEST_F(Terminals, GertecLoginAndTablePrompts)
{
    gertec();
    type(0, u"\\r"_s);
    EXPECT_EQ(shown(0).mid(0, 2), (QStringList{u"Seja bem vindo!     "_s, u"Senha do Garcom!    "_s}));
    // Enter alone is no password, not even of a waiter without one.
    net(u"insert into vendedor (nome,senha) values ('ZE','')"_s);
    // The history is emptied so that the next check sees the answer to this one key and not the
    // earlier prompt.
    Bank::instance().terminal(0).shown.clear();
    type(0, u"\\r"_s);
    EXPECT_EQ(shown(0), QStringList{u"Senha do Garcom!    "_s});
    // The password field is still open, so the waiter can go on typing without waking the terminal
    // again.
    EXPECT_TRUE(Bank::instance().terminal(0).editing);
    type(0, u"99\\r"_s);
    // By the time type() returns the refusal is over: it is found in the history, while the
    // display already asks for the password again.
    EXPECT_TRUE(shown(0).contains(u"Senha incorreta     "_s));
    EXPECT_TRUE(display(0).startsWith(u"Senha do Garcom!"_s));
    type(0, u"1234\\r"_s);
    EXPECT_EQ(display(0), u"LANCAMENTO DE PEDIDO\nInforme a Mesa:     "_s);
    // Not a table: the prompt stays, nothing is looked up.
    for (const QString& typed : {u"0"_s, u"-3"_s, u"abc"_s}) {
        Bank::instance().terminal(0).shown.clear();
        type(0, typed + u"\\r"_s);
        EXPECT_FALSE(shown(0).contains(u"Mesa nao existe!    "_s)) << typed.toStdString();
        EXPECT_TRUE(display(0).startsWith(u"LANCAMENTO DE PEDIDO"_s)) << typed.toStdString();
    }
    // Unlike the entries above, 8 is a proper table number, so it is looked up, and no such table
    // was inserted.
    type(0, u"8\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Mesa nao existe!    "_s));
    type(0, u"9\\r"_s);
    EXPECT_EQ(display(0), u"Mesa em Pre-conta!  \n1-Continuar 0-Outra "_s);
    // 0 chooses another table and 7 is taken in the same login: the product prompt follows with no
    // new password.
    type(0, u"0\\r7\\r"_s);
    EXPECT_TRUE(display(0).startsWith(u"Prod:          Qt:  "_s));
}

TEST_F(Terminals, GertecItemsPostWithTheirNotesAndQuantities)
{
    gertec();
    atTable(0, u"7"_s);
    // 12 is found as 00012; ".5" is the kitchen note.
    type(0, u"12.5\\r"_s);
    // The display shows the full code and a quantity of 1 before a quantity is typed.
    EXPECT_EQ(display(0), u"Prod:00012.5 Qt:1   \nX-SALADA            "_s);
    // The same key means two things: in the product field the point starts the note number, in the
    // quantity field it is the decimal point, so this posts 1,5 units.
    type(0, u"1.5\\r"_s);
    // By the maker's code, as typed.
    type(0, u"F123\\r2\\r"_s);
    EXPECT_EQ(lines(), (QStringList{u"00012|1,5| { SEM CEBOLA }|JOAO"_s, u"00123|2||JOAO"_s}));
    // Posting the first item has moved the table from L to F.
    EXPECT_EQ(rows(u"select situacao from mesas where mesa='007'"_s), QStringList{u"F"_s});

    Bank::instance().terminal(0).shown.clear();
    // The product exists but note 9 does not, and the whole entry is refused instead of being
    // posted without its note.
    type(0, u"12.9\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Obs nao localizada  "_s));
    type(0, u"999\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Prod. nao cadastrado"_s));
    // The driver is already running, so this also shows that the limit is read when an item is
    // entered. At 0 even a quantity of 1 is too many.
    shell::cfg::set(hub().settings, shell::cfg::RuzavirQtdeMaximaItens, u"0"_s);
    type(0, u"12\\r1\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Qtd. nao permitida  "_s));
    // Still the two lines from above: none of the three refused entries was posted.
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(Terminals, GertecPizzaSharesAddUpToTheWhole)
{
    gertec();
    atTable(0, u"5"_s);
    // Two points switch to pizza mode, where the second field asks for slices (Ft) instead of a
    // quantity (Qt).
    type(0, u"..\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"**** MODO PIZZA ****"_s));
    EXPECT_TRUE(display(0).startsWith(u"Prod:          Ft:  "_s));
    // 201 is the pizza and 3 its number of slices; each flavour then takes one. The question comes
    // by itself when the shares reach 3.
    type(0, u"201\\r3\\r202\\r1\\r203\\r1\\r204\\r1\\r"_s);
    EXPECT_EQ(display(0), u"Efetivar a pizza    \nagora? 1-Sim 0-Nao  "_s);
    type(0, u"1\\r"_s);
    // A third is rounded to 0,33, and three of those make 0,99. The last flavour takes what is
    // left, 0,34, so the pizza adds up to exactly 1. The pizza's own code, 00201, gets no line.
    EXPECT_EQ(rows(u"select codigo,qtde from vendadet order by recno"_s),
              (QStringList{u"00202|0,33"_s, u"00203|0,33"_s, u"00204|0,34"_s}));

    // 8 slices: 4, then 5 is too many and not recorded, then 4 completes it.
    // A flavour of another group is refused.
    type(0, u"..\\r..\\r201\\r8\\r202\\r4\\r205\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"  Grupo de Produto  "_s));
    Bank::instance().terminal(0).shown.clear();
    type(0, u"203\\r5\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Fatias excedente    "_s));
    type(0, u"203\\r4\\r"_s);
    EXPECT_EQ(display(0), u"Efetivar a pizza    \nagora? 1-Sim 0-Nao  "_s);
    // "0" forgets the flavours only: the table's items stay.
    type(0, u"0\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Sabores Excluidos   "_s));
    // Flavours wait in pizzaterm, in the temporary database, until the pizza is confirmed, so
    // forgetting them does not touch vendadet. The three lines counted below are those of the
    // first pizza.
    EXPECT_EQ(testing_support::queryRows(hub().Tmp, u"select count(*) from pizzaterm"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"3"_s});
}

// Under "the higher price prevails" each slice costs as the dearest flavour
// of this shop, never as another company's row of the same code.
TEST_F(Terminals, GertecPizzaOfTheHigherPriceReadsThisShopsPrices)
{
    // The code is put in again for two companies, the other one first and at 90, so a lookup that
    // ignores the company could pick the wrong price.
    net(u"delete from estoque where codigo='00204'"_s);
    net(u"insert into estoque (codigo,descricao,empresa,unidade,precovenda,saldo,grupo) values "
        "('00204','PORTUGUESA','FILIAL','UN',90,0,'PIZZA'),('00204','PORTUGUESA','LOJA','UN',40,0,'PIZZA')"_s);
    hub().ListaConfigRede << u"maiorvalorpizza"_s;
    // The driver works from the settings loaded here, so the list has to be loaded again after
    // each change to it.
    db().loadScreenSettings();
    gertec();
    atTable(0, u"5"_s);
    type(0, u"..\\r201\\r2\\r202\\r1\\r204\\r1\\r1\\r"_s);
    // The hub is shared by the suite and SetUp does not touch this list. Left in place, the entry
    // would change the pizza prices of later tests.
    hub().ListaConfigRede.removeAll(u"maiorvalorpizza"_s);
    db().loadScreenSettings();
    // Two slices make halves. The dearest flavour of this shop costs 40, so each half totals 20,
    // also for the flavour priced 30; the other company's 90 would give 45. Adding 0e0 makes the
    // values floating point, so their text does not depend on the decimals of the columns.
    EXPECT_EQ(rows(u"select codigo,qtde,precovenda+0e0,total+0e0 from vendadet order by recno"_s),
              (QStringList{u"00202|0,5|40|20"_s, u"00204|0,5|40|20"_s}));
}

TEST_F(Terminals, GertecPreAccountNeedsNoPasswordAndCountsPeople)
{
    net(u"insert into termpreconta (ipterminal,impressora,precontapapel) values ('10.0.0.1','','')"_s);
    for (const QString& model : {u"Gertec GE750"_s, u"Gertec MT720"_s}) {
        gertec(model);
        // The second model starts on blank terminals, not on the prompt the first one left.
        Bank::instance().reset();
        // The slash works on a terminal where nobody has logged in, and without Enter.
        type(0, u"/"_s);
        EXPECT_EQ(display(0), u"**** PRE-CONTA *****\nInforme a Mesa:     "_s);
        type(0, u"7\\r"_s);
        EXPECT_TRUE(shown(0).contains(u"A mesa esta livre!  "_s));
        // A free table has nothing to account for. Marked as occupied, it lets the dialogue go on
        // to the number of people.
        net(u"update mesas set situacao='F' where mesa='007'"_s);
        // The table is followed by a count of 0 people, which is refused. The models word the
        // refusal differently, each filling the 20 columns.
        type(0, u"7\\r0\\r"_s);
        EXPECT_TRUE(display(0).startsWith(model == u"Gertec MT720"_s ? u"Qtd. invalida!      "_s : u"Quantidade invalida!"_s))
            << model.toStdString();
        // The next model begins by expecting table 7 to be free.
        net(u"update mesas set situacao='L' where mesa='007'"_s);
    }
}

TEST_F(Terminals, GertecMessageHoldsOnlyItsTerminal)
{
    gertec();
    atTable(1, u"5"_s);
    // Terminal 1 shows its refusal for a long while ...
    ui::setPacingScale(1000);
    Bank::instance().typeKeys(1, devices::terminals::unescapeKeys(u"999\\r12\\r"_s));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(display(1).startsWith(u"Prod. nao cadastrado"_s));
    // Messages that start from now on are short. The one already on terminal 1 keeps its long
    // time, as the checks at the end show.
    ui::setPacingScale(0);
    // ... while terminal 2 logs in and posts, and terminal 25 is left alone.
    Bank::instance().typeKeys(25, u"\r"_s);
    for (const QString& keys : {u"\\r"_s, u"77\\r"_s, u"7\\r"_s, u"123\\r"_s, u"3\\r"_s}) {
        Bank::instance().typeKeys(2, devices::terminals::unescapeKeys(keys));
        QCoreApplication::sendPostedEvents();
        // The wait looks at terminal 2 alone, until its keys are taken and its welcome is over.
        // The driver's idle() would stay false because of terminal 1.
        while (Bank::instance().terminal(2).keys.size() > 0 || display(2).startsWith(u"Seja bem vindo!"_s))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_EQ(rows(u"select codigo,qtde,vendedor from vendadet"_s), QStringList{u"00123|3|MARIA"_s});
    EXPECT_TRUE(display(1).startsWith(u"Prod. nao cadastrado"_s));
    // The Enter after 999 was taken and brought the refusal; 1, 2 and the second Enter are the
    // three keys left.
    EXPECT_EQ(Bank::instance().terminal(1).keys.size(), 3u);   // its keys wait for it
    EXPECT_TRUE(Bank::instance().terminal(25).shown.isEmpty());
}

TEST_F(Terminals, GertecUnsentItemsDeletedReturnTheirStock)
{
    gertec();
    atTable(0, u"7"_s);
    type(0, u"123\\r3\\r"_s);
    // Stock is taken when the item is entered and not when it is printed: 20 less 3 is 17.
    ASSERT_EQ(rows(u"select saldo from estoque where codigo='00123'"_s), QStringList{u"17"_s});
    type(0, u"*"_s);
    EXPECT_EQ(display(0), u"Imprimir pendentes  \n[0-Não] [1-Sim] [  ]"_s);
    type(0, u"0\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Itens Excluidos"_s));
    // Deleting undoes the posting in three places: the line goes, the 3 units return to the stock
    // and the total of the sale falls to 0. The sale's own row stays.
    EXPECT_EQ(rows(u"select count(*) from vendadet"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select saldo from estoque where codigo='00123'"_s), QStringList{u"20"_s});
    EXPECT_EQ(rows(u"select total from venda"_s), QStringList{u"0"_s});
}

TEST_F(Terminals, Tr100OrderLinesAreAnswered)
{
    net(u"update mesas set situacao='F' where mesa='007'"_s);
    restaurant::internal::TMicroterminalTr100 tr100(db());
    // FormShow opens the line and tells whether it could; messages are read after that.
    ASSERT_TRUE(tr100.FormShow());
    // A message is table;product:quantity. The error answers are padded to 16 characters. With
    // both table 8 and F123 unknown the product is named, so it is checked before the table.
    // Maker's codes, which the Gertec dialogue takes, are refused here.
    const struct {
        const char* message;
        QString answer;
    } cases[] = {
        {"5;123:2", u"OK"_s},
        {"5;123:1.5", u"OK"_s},
        {"9;123:1", u"Em Pre-Conta    "_s},
        {"8;123:1", u"Mesa nao Existe "_s},
        {"8;F123:1", u"Produto inexiste"_s},
        {"5;F123:1", u"Produto inexiste"_s},
        // A ":" before the ";" ends no product code: nothing is posted.
        {"5:1;123", u"Produto inexiste"_s},
        {"5", u"Produto inexiste"_s},
    };
    for (const auto& c : cases) {
        Bank::instance().sendMessage(0, c.message);
        // One timer pass takes the waiting message and answers it, so the last answer belongs to
        // this case.
        tr100.Timer1Timer();
        EXPECT_EQ(Bank::instance().terminal(0).answers.last(), c.answer) << c.message;
    }
    // Just the two accepted messages left lines, both in the one sale opened for table 005.
    EXPECT_EQ(rows(u"select v.placa,d.codigo,d.qtde from vendadet d join venda v on v.numero=d.numero order by d.recno"_s),
              (QStringList{u"Mesa 005|00123|2"_s, u"Mesa 005|00123|1,5"_s}));
}

// Started with no item limit, the Gertec driver runs and the workstation
// says which field to fill; the terminal keeps its own refusal.
TEST_F(Terminals, GertecStartedWithoutAnItemLimitSaysWhereToSetIt)
{
    // The value with a limit goes first and must bring no message box. The second value stays set
    // after the loop for the check on the terminal.
    for (const char* limit : {"50", ""}) {
        ui::MessageBoxScript::clear();
        shell::cfg::set(hub().settings, shell::cfg::RuzavirQtdeMaximaItens, QString::fromLatin1(limit));
        restaurant::internal::openMicroTerminal(hub(), u"Gertec GE750"_s);
        EXPECT_NE(restaurant::internal::microTerminal(), nullptr);
        // Closed before the next pass opens its own, and before gertec() below attaches another
        // driver to the same bank.
        restaurant::internal::closeMicroTerminal();
        if (*limit) {
            EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
            continue;
        }
        // An ASSERT, because the next lines read the first box and there must be one.
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(
            u"preencher \"Qtde máxima de itens que pode ser lançado\" em Configuração › Ruzavir !!!"_s));
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, u"Atenção"_s);
    }
    gertec();
    atTable(0, u"7"_s);
    type(0, u"12\\r1\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Qtd. nao permitida  "_s));
}

TEST_F(Terminals, Tr100BusyPortIsNamedAndNoDriverRuns)
{
    // The simulated port answers with this error. It has to be set before the driver opens the
    // port, and the number comes back in the text shown to the user.
    Bank::instance().portResult = 5;
    restaurant::internal::openMicroTerminal(hub(), u"Passo TR100"_s);
    EXPECT_EQ(restaurant::internal::microTerminal(), nullptr);
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(
        u", Erro 5 ao abrir porta de comunicação, Porta Ocupada ! Verifique se outra aplicação não está utilizando a porta !!!"_s));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, u"Porta ocupada"_s);
}

// More terminals than the drivers' tables hold: the rest are left out, said
// once in the audit, and a message from one of them is never read.
TEST_F(Terminals, TerminalsBeyondTheTablesAreLeftOutAndAudited)
{
    // Counts the audit entries whose detail matches. SetUp does not empty the audit, so the test
    // compares counts before and after instead of expecting exactly one.
    const auto audited = [](const char* like) {
        return rows(u"select count(*) from "_s + hub().auditLog().auditTableName() + u" where detalhe like '"_s
                    + QLatin1String(like) + u"'"_s)
            .value(0);
    };
    const QString tcpBefore = audited("%terminais acima de 31%");
    shell::cfg::set(hub().settings, shell::cfg::MicroTerminalQtde, u"40"_s);
    {
        // The setting gives the highest terminal number, counted from 0: a setting of 3 means 4
        // terminals. 40 would mean 41, cut to the 32 numbered 0 to 31. The block ends this driver
        // before the TR100 one starts.
        TMicroTerminalConcentrador tcp(db(), TMicroTerminalConcentrador::Line::Tcp);
        EXPECT_EQ(tcp.terminals(), 32);
    }
    shell::cfg::set(hub().settings, shell::cfg::MicroTerminalQtde, u"3"_s);
    EXPECT_EQ(audited("%terminais acima de 31%").toInt(), tcpBefore.toInt() + 1);

    net(u"update mesas set situacao='F' where mesa='005'"_s);
    const QString tr100Before = audited("%TR100: 40 terminais%");
    Bank::instance().lineTerminals = 40;
    restaurant::internal::TMicroterminalTr100 tr100(db());
    ASSERT_TRUE(tr100.FormShow());
    EXPECT_EQ(audited("%TR100: 40 terminais%").toInt(), tr100Before.toInt() + 1);
    // 31 is the last number served and 35 lies beyond it. The same timer pass answers the first
    // and leaves the second without a reply or a posted line.
    Bank::instance().sendMessage(31, "5;123:2");
    Bank::instance().sendMessage(35, "5;123:1");
    tr100.Timer1Timer();
    EXPECT_EQ(Bank::instance().terminal(31).answers, QStringList{u"OK"_s});
    EXPECT_TRUE(Bank::instance().terminal(35).answers.isEmpty());
    EXPECT_EQ(rows(u"select codigo,qtde from vendadet"_s), QStringList{u"00123|2"_s});
}

// Keys typed on a concentrator's terminal, served pass after pass until
// every key is taken and every message is over.
void serve(TMicroTerminalConcentrador& driver, int t, const QString& keys)
{
    Bank::instance().typeKeys(t, devices::terminals::unescapeKeys(keys));
    // The count starts again while keys are waiting. After the pass that took the last one, two
    // more passes run, so what that key set going is finished too. Keys that are never taken would
    // keep this looping.
    for (int after = 0; after < 3; ++after) {
        if (!Bank::instance().terminal(t).keys.empty())
            after = 0;
        driver.TimerLancamentoTimer();
        while (!driver.idle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

TEST_F(Terminals, Rs485DialoguePostsConfirmedItems)
{
    net(u"update mesas set situacao='F' where mesa='007'"_s);
    TMicroTerminalConcentrador rs485(db(), TMicroTerminalConcentrador::Line::Rs485);
    // This dialogue takes the password at once, with no Enter to wake the terminal.
    serve(rs485, 0, u"1234\\r"_s);
    EXPECT_TRUE(display(0).startsWith(u"Numero da Mesa: "_s));
    // The table field ends by itself after four characters.
    serve(rs485, 0, u"0007"_s);
    EXPECT_TRUE(display(0).startsWith(u"Codigo do Produto:"_s));
    // After product and quantity this line asks for a note in free text, where the Gertec dialogue
    // takes a note number, and then for a confirmation.
    serve(rs485, 0, u"123\\r2\\rSEM GELO\\r"_s);
    EXPECT_TRUE(display(0).endsWith(u"S/N( )"_s)) << display(0).toStdString();
    // Enter alone confirms, as S does; the N in the next entry cancels the item.
    serve(rs485, 0, u"\\r"_s);
    serve(rs485, 0, u"12\\r1\\r\\rN"_s);
    EXPECT_TRUE(shown(0).contains(u" Operacao nao foi Efetuada !!!"_s));
    // A quantity that is not above 0, then "." back to the product.
    serve(rs485, 0, u"12\\rX\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Quantidade Incorreta !!!! "_s));
    serve(rs485, 0, u".\\r"_s);
    EXPECT_EQ(rows(u"select codigo,qtde,detalhada,vendedor from vendadet"_s), QStringList{u"00123|2| { SEM GELO }|JOAO"_s});

    // ",M" lists the table's items, a line per product; "Z" and "S" browse.
    serve(rs485, 0, u"F12\\r1\\r\\r\\r,M\\r"_s);
    EXPECT_EQ(shown(0).filter(u" = "_s), QStringList{u"  00123 CHOPP = 2"_s});
    serve(rs485, 0, u"Z"_s);
    serve(rs485, 0, u"S"_s);
    // Z goes to the next product and S back to the previous one, so the first line is shown twice.
    EXPECT_EQ(shown(0).filter(u" = "_s),
              (QStringList{u"  00123 CHOPP = 2"_s, u"  00012 X-SALADA = 1"_s, u"  00123 CHOPP = 2"_s}));
}

// Enter alone logs nobody in, not even a waiter without a password; a
// password of an older version, kept as typed, logs in and is kept as its
// hash from then on, and a hashed one logs in.
TEST_F(Terminals, Rs485RefusesAnEmptyPasswordAndTakesTheHashedOnes)
{
    // These two waiters make the test meaningful: compared as it stands, an empty entry could
    // match their empty or null password.
    net(u"insert into vendedor (nome,senha) values ('ZE',''),('RUI',null)"_s);
    net(u"update vendedor set senha="_s + db::quote(shell::HashPassword(u"77"_s)) + u" where nome='MARIA'"_s);
    TMicroTerminalConcentrador rs485(db(), TMicroTerminalConcentrador::Line::Rs485);
    // Spaces alone count as blank too.
    for (const QString& typed : {u"\\r"_s, u"   \\r"_s}) {
        Bank::instance().terminal(0).shown.clear();
        serve(rs485, 0, typed);
        EXPECT_TRUE(shown(0).contains(u" Senha em Branco !!!! "_s)) << typed.toStdString();
        EXPECT_TRUE(display(0).startsWith(u"Garcom: "_s)) << display(0).toStdString();
    }
    serve(rs485, 0, u"1234\\r"_s);
    EXPECT_TRUE(display(0).startsWith(u"Numero da Mesa: "_s));
    const QString stored = rows(u"select senha from vendedor where nome='JOAO'"_s).value(0);
    EXPECT_TRUE(shell::IsPasswordHash(stored)) << stored.toStdString();
    // Terminal 1 keeps a login of its own while the other waiter is still logged in on terminal 0,
    // so the line is posted under MARIA.
    serve(rs485, 1, u"77\\r0007"_s);
    serve(rs485, 1, u"123\\r1\\r\\r\\rS"_s);
    EXPECT_EQ(rows(u"select vendedor from vendadet"_s), QStringList{u"MARIA"_s});
    // The hash kept logs in again, and a wrong password is still refused.
    serve(rs485, 0, u".\\r1234\\r"_s);
    EXPECT_TRUE(display(0).startsWith(u"Numero da Mesa: "_s));
    // The right password with one more digit is refused: a matching beginning is not enough.
    serve(rs485, 2, u"12345\\r"_s);
    EXPECT_TRUE(shown(2).contains(u" Senha Incorreta !!!! "_s));
}

TEST_F(Terminals, Rs485TablesOfASectorAndTheShopProfile)
{
    // A table with a sector and a waiter of its own. JOAO is turned away from it below, while
    // MARIA may use it.
    net(u"insert into mesas (mesa,situacao,numerovenda,empresa,setor,garcompadrao) values ('011','L','','LOJA','A','MARIA')"_s);
    TMicroTerminalConcentrador rs485(db(), TMicroTerminalConcentrador::Line::Rs485);
    serve(rs485, 0, u"1234\\r11\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Mesa fora do seu Setor !!!! "_s));
    serve(rs485, 0, u"9\\r"_s);
    EXPECT_TRUE(shown(0).contains(u"Mesa em Pre-Conta !!!! "_s));

    shell::cfg::set(hub().settings, shell::cfg::RuzavirPerfil, u"Loja"_s);
    // Under this profile the confirmation comes straight after the quantity, with no note asked,
    // so the entry has one Enter less than in the other tests. The profile is changed while the
    // driver runs and still takes effect.
    serve(rs485, 1, u"77\\r11\\r12\\r3\\r"_s);
    EXPECT_TRUE(display(1).endsWith(u"S/N( )"_s)) << display(1).toStdString();
    serve(rs485, 1, u"S"_s);
    shell::cfg::set(hub().settings, shell::cfg::RuzavirPerfil, QString());
    EXPECT_EQ(rows(u"select codigo,qtde,vendedor from vendadet"_s), QStringList{u"00012|3|MARIA"_s});
}

TEST_F(Terminals, TcpConcentratorServesItsTerminalsAndPreAccounts)
{
    shell::cfg::set(hub().settings, shell::cfg::MicroTerminalQtde, u"3"_s);
    TMicroTerminalConcentrador tcp(db(), TMicroTerminalConcentrador::Line::Tcp);
    EXPECT_EQ(tcp.terminals(), 4);
    serve(tcp, 3, u"\\r"_s);
    // One Enter leaves the refusal twenty times in the history: count() finds the entries equal to
    // the text.
    EXPECT_EQ(shown(3).count(u"Senha em Branco !!!! "_s), 20);
    // On the TCP line the maker's code is not accepted, while the RS-485 line takes it.
    serve(tcp, 3, u"1234\\r5\\rF123\\r1\\r\\r"_s);
    EXPECT_TRUE(shown(3).contains(u"Produto nao Existe !!!! "_s));
    serve(tcp, 3, u"123\\r2\\r\\r\\r"_s);
    // Here ",P" asks for the pre-account, while on the RS-485 line it asks about a product.
    serve(tcp, 3, u",P\\rS"_s);
    // Two CHOPP at 8 make 16. The service charge is posted as a line of its own, a tenth of that,
    // 1,6.
    EXPECT_EQ(rows(u"select codigo,total from vendadet order by recno"_s),
              (QStringList{u"00123|16"_s, u"TXSERVICO|1,6"_s}));
}

// ",P" on the RS-485 line answers how much of a product the table holds,
// naming the table as the waiter typed it.
TEST_F(Terminals, Rs485ProductAskedOfATableNamesTheTableAsTyped)
{
    // The sale number ties the table to the line inserted next. The two must agree, or the table
    // would look empty.
    net(u"update mesas set numerovenda='VN-00000001/01',situacao='F' where mesa='005'"_s);
    net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde) values ('VN-00000001/01','LOJA','00123','CHOPP',2)"_s);
    TMicroTerminalConcentrador rs485(db(), TMicroTerminalConcentrador::Line::Rs485);
    serve(rs485, 0, u"1234\\r5\\r,P12\\r"_s);
    // The product is shown padded to seven digits, while the table stays as typed, 5 and not 005.
    EXPECT_TRUE(shown(0).contains(u"Produto [0000012] nao encontrado na Mesa [5] !!"_s)) << shown(0).join(u" | "_s).toStdString();
    serve(rs485, 0, u",P123\\r"_s);
    EXPECT_TRUE(shown(0).contains(u" Qtde = 2   CHOPP"_s)) << shown(0).join(u" | "_s).toStdString();
}

// The sockets of this process that listen for TCP connections.
int listeningTcpSockets()
{
    QSet<QString> mine;
    // Links to sockets point to no real file, and QDir lists such entries when System is given. Qt
    // puts a folder before the target, so the part after the last slash is taken; for
    // "socket:[123]" dropping the first 8 characters and the last one leaves the inode 123.
    for (const QFileInfo& fd : QDir(u"/proc/self/fd"_s).entryInfoList(QDir::Files | QDir::System))
        if (const QString target = fd.symLinkTarget().section(u'/', -1); target.startsWith(u"socket:["_s))
            mine.insert(target.mid(8).chopped(1));
    int listening = 0;
    // These tables list the sockets of other processes as well, hence the match by inode. The
    // second one may be missing where IPv6 is off, and is then passed over.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            // Column 3 is the state, where 0A means listening, and column 9 is the inode. The
            // heading has "st" in column 3 and the empty last line has too few columns, so neither
            // counts.
            if (cols.size() > 9 && cols[3] == "0A" && mine.contains(QString::fromLatin1(cols[9])))
                ++listening;
        }
    }
    return listening;
}

// The bank listens where it is told last: a program started on another
// folder in the same process (as a restart on a new folder) is reached
// there, and the socket it left is closed.
TEST_F(Terminals, TheBankListensInTheFolderItIsToldLast)
{
    QTemporaryDir before;
    const QString old = before.filePath(u"termsim/bank"_s);
    // The termsim folder does not exist yet in the new temporary directory, so listen() has to
    // create it along with the socket.
    ASSERT_TRUE(Bank::instance().listen(old));
    EXPECT_TRUE(QFile::exists(old));
    ASSERT_TRUE(Bank::instance().listen());
    EXPECT_TRUE(QFile::exists(Bank::defaultSocketPath()));
    // Closing also removes the socket's file, so a tool looking in the old folder finds nothing to
    // connect to.
    EXPECT_FALSE(QFile::exists(old));
}

// What termsim sends over the bank's socket: keys typed, the display read
// back; the socket, in the program folder, is its user's only, no TCP port
// listens, and a line longer than a command drops the connection.
TEST_F(Terminals, TermsimTypesAndReadsOverAPrivateSocket)
{
    gertec();
    const QString folder = os::inFolder(os::programFolder(), u"termsim"_s);
    QDir().mkpath(folder);
    // Must come before listen(), which is expected to narrow the rights of a folder that already
    // exists and not just of one it creates.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7777)));   // left open by someone
    const int tcpBefore = listeningTcpSockets();
    ASSERT_TRUE(Bank::instance().listen());
    const QString path = Bank::defaultSocketPath();
    EXPECT_EQ(path, folder + u"/bank"_s);
    EXPECT_EQ(listeningTcpSockets(), tcpBefore);
    EXPECT_EQ(tcpBefore, 0);
    constexpr QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFile::Permissions());
    // The owner keeps the right to write, without which the socket could not be created in the
    // folder.
    EXPECT_TRUE(QFileInfo(folder).permissions() & QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFile::Permissions());

    // The tool itself, as a shop runs it.
    const auto termsim = [this](const QStringList& args) {
        QProcess tool;
        // The bank answers from this process, so the test's event loop has to run while the tool
        // works. The spy's wait() does that; waitForFinished() would block the bank and the tool
        // with it. The spy exists before the start, so an early end is not missed.
        QSignalSpy done(&tool, &QProcess::finished);
        tool.start(qEnvironmentVariable("ZIVARA_TERMSIM_TOOL"), args);
        EXPECT_TRUE(done.wait(20000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // The tool may end before the driver has handled the keys it sent. They are finished here,
        // so the next command reads a settled display.
        settle();
        return tool.readAllStandardOutput();
    };
    termsim({u"type"_s, u"4"_s, u"\\r"_s});
    EXPECT_EQ(termsim({u"show"_s, u"4"_s}), "Senha do Garcom!    \n                    \n");

    QLocalSocket socket;
    socket.connectToServer(path);
    // A blocking wait is enough here: the system accepts the connection on the listening socket
    // before the bank has run.
    ASSERT_TRUE(socket.waitForConnected(5000));
    const auto ask = [&](const QByteArray& command) {
        socket.write(command + "\n");
        QByteArray reply;
        QSignalSpy ready(&socket, &QLocalSocket::readyRead);
        // A reply ends with a line holding a single point, and is just that line when there is
        // nothing to say. It may come in pieces, so it is gathered until that end is seen.
        while (!reply.endsWith("\n.\n") && reply != ".\n") {
            // Waits just when nothing has arrived: for data already received no new signal may
            // come, and the wait would run out.
            if (!socket.bytesAvailable()) {
                EXPECT_TRUE(ready.wait());
            }
            reply += socket.readAll();
        }
        return reply;
    };
    EXPECT_EQ(ask("show 4"), "Senha do Garcom!    \n                    \n.\n");
    EXPECT_EQ(ask("nonsense 4").left(1), "?");

    // A command up to the limit is read; a longer line, ended or not, drops
    // the peer, and the bank takes the next one.
    EXPECT_EQ(ask("order 4 " + QByteArray(devices::terminals::kCommandLine - 8, 'x')), ".\n");
    // The first line is one character over the limit and properly ended. The second has no line
    // break at all, so the bank has to drop the peer without waiting for the end of the line.
    for (const QByteArray& flood : {QByteArray(devices::terminals::kCommandLine + 1, 'x') + "\n", QByteArray(100000, 'x')}) {
        QLocalSocket peer;
        peer.connectToServer(path);
        ASSERT_TRUE(peer.waitForConnected(5000));
        // Set up before the write, so that a quick disconnection is still recorded.
        QSignalSpy gone(&peer, &QLocalSocket::disconnected);
        peer.write(flood);
        EXPECT_TRUE(gone.wait(10000));
    }
    // The first connection was open all along and is still answered: dropping a peer does not
    // disturb the others.
    EXPECT_EQ(ask("show 4").right(2), ".\n");
}

} // namespace
