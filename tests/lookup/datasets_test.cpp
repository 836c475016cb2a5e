// Where the lookup datasets live and what their creation settles: the
// workstation copies of payment forms and tax codes, the central database,
// the company columns, the selects of their own, validators of new rows.
#include "lookup_fixture.h"
#include "shell/hub/sqlhelpers.h"
#include <QFile>

using namespace lookup_test;

namespace {

// Drives the lookup datasets through the module, as the forms would, and then reads the outcome
// back from the tables, the messages and the audit lines. The module takes its settings when it is
// constructed, so a test of another setting sets it, builds a new module and puts the setting back
// before going on. Table rows are prepared ahead of opening the dataset that shows them. The
// renaming tests share one helper, which does locate, edit, set and post as one guarded step and
// leaves the dataset out of edit when the step is refused.
class Datasets : public LookupTest {
protected:
    bool rename(db::Query& q, const QString& key, const QString& from, const QString& to)
    {
        // A non-fatal check, because a fatal one cannot be used in a function that returns a
        // value. A missing row is therefore reported, but the edit still goes on at whatever row
        // is current.
        EXPECT_TRUE(q.locate(key, {from}));
        const bool ok = runs([&] {
            q.edit();
            module->setFieldText(q, key, to);
            module->post(q);
        });
        // A refused step can stop before or after the post has closed the edit, so the state
        // decides whether there is still something to cancel. The caller then finds the dataset in
        // browse either way.
        if (!ok && q.state() != db::DatasetState::Browse)
            q.cancel();
        return ok;
    }
};

TEST_F(Datasets, AWorkstationWithItsOwnPaymentFormsRenamesTaxCodesOnTheNetworkOnly)
{
    // The setting is local only while the module is constructed. It is cleared before the
    // connections are checked, which shows that the choice was settled at creation and is not read
    // again later.
    h().setSetting(QStringLiteral("BaseFormaPagamento"), QStringLiteral("local"));
    module = std::make_unique<lookup::TTabela>(h(), &screen);
    h().setSetting(QStringLiteral("BaseFormaPagamento"), QString());
    EXPECT_EQ(&module->connectionOf(QStringLiteral("Tributo")), &h().ZivaraLocal);
    EXPECT_EQ(&module->connectionOf(QStringLiteral("FormaPag")), &h().ZivaraLocal);

    fresh({QStringLiteral("estoque"), QStringLiteral("recpag")});
    for (const QString& t : {QStringLiteral("tributo"), QStringLiteral("formapag")}) {
        db::Query q;
        // With limit 0 no row is fetched; what counts is that the open succeeds, so that the
        // delete after it finds its table. The delete then clears rows left in the workstation's
        // table, so that the single insert below is the only one.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraLocal, QStringLiteral("select * from ") + t + QStringLiteral(" limit 0"), false));
        ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral("delete from ") + t).ok);
    }
    ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral("insert into tributo (codigo) values ('T01')")).ok);
    ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral("insert into formapag (descricao) values ('CHEQUE')")).ok);
    // One dependent row for each rename: the stock item points to tax code T01 and the recpag row
    // to payment form CHEQUE. What becomes of these two tells the cascades apart.
    exec(QStringLiteral("insert into estoque (codigo, tributaria) values ('1', 'T01')"));
    exec(QStringLiteral("insert into recpag (formapagamento, tipo) values ('CHEQUE', '2')"));

    ASSERT_TRUE(rename(open(QStringLiteral("Tributo")), QStringLiteral("CODIGO"), QStringLiteral("T01"), QStringLiteral("T02")))
        << qPrintable(lastMessage());
    // The code was renamed in the workstation's table, yet the stock row on the network follows
    // from T01 to T02.
    EXPECT_EQ(value(QStringLiteral("select tributaria from estoque")), QStringLiteral("T02"));
    EXPECT_EQ(module->lastProgress().size(), 5);

    ASSERT_TRUE(rename(open(QStringLiteral("FormaPag")), QStringLiteral("descricao"), QStringLiteral("CHEQUE"),
                       QStringLiteral("CHEQUE PRE")))
        << qPrintable(lastMessage());
    // Unlike the tax code, a payment form kept on the workstation does not carry its new name to
    // the network: the form becomes CHEQUE PRE and recpag keeps CHEQUE.
    EXPECT_EQ(value(QStringLiteral("select formapagamento from recpag")), QStringLiteral("CHEQUE"));

    // An account renamed: the payment forms post to its new name, on the
    // network and on the workstation's own copy (here the workstation is its
    // own server: one table, renamed once and not locked against itself).
    fresh({QStringLiteral("conta"), QStringLiteral("formapag")});
    exec(QStringLiteral("insert into conta (clienteconta) values ('BANCO')"));
    exec(QStringLiteral("insert into formapag (descricao, clienteconta) values ('CHEQUE', 'BANCO')"));
    ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral("update formapag set clienteconta='BANCO'")).ok);
    ASSERT_TRUE(rename(open(QStringLiteral("Conta")), QStringLiteral("CLIENTECONTA"), QStringLiteral("BANCO"), QStringLiteral("CAIXA")))
        << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select clienteconta from formapag")), QStringLiteral("CAIXA"));
    db::Query local(&h().ZivaraLocal);
    // The variable @@in_transaction belongs to the session, so it has to be read on the
    // workstation's connection itself. A value of 0 means the rename left no transaction open
    // there.
    ASSERT_TRUE(local.open(QStringLiteral("select clienteconta, @@in_transaction from formapag")) && !local.isEmpty());
    EXPECT_EQ(local.field(0).asString(), QStringLiteral("CAIXA"));
    EXPECT_EQ(local.field(1).asString(), QStringLiteral("0"));
}

// A tax code kept on the workstation whose cascade on the network fails
// keeps its old text on the workstation too, as the message says.
TEST_F(Datasets, AWorkstationTaxCodeWhoseCascadeFailsKeepsItsOldText)
{
    h().setSetting(QStringLiteral("BaseFormaPagamento"), QStringLiteral("local"));
    module = std::make_unique<lookup::TTabela>(h(), &screen);
    h().setSetting(QStringLiteral("BaseFormaPagamento"), QString());
    fresh({QStringLiteral("estoque")});
    {
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraLocal, QStringLiteral("select * from tributo limit 0"), false));
    }
    ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral("delete from tributo")).ok);
    ASSERT_TRUE(h().ZivaraLocal.execute(QStringLiteral("insert into tributo (codigo) values ('T01')")).ok);
    exec(QStringLiteral("insert into estoque (codigo, tributaria) values ('1', 'T01')"));
    // The trigger makes the server reject an update of estoque, so the cascade fails on the
    // network while the workstation's own table could still take the new code.
    exec(QStringLiteral("create trigger estoque_recusa before update on estoque for each row "
                        "signal sqlstate '45000' set message_text = 'recusado'"));
    // The result is kept and checked only after the trigger is dropped, so that a failed check
    // cannot leave estoque refusing updates for later tests.
    const bool saved = rename(open(QStringLiteral("Tributo")), QStringLiteral("CODIGO"), QStringLiteral("T01"), QStringLiteral("T02"));
    exec(QStringLiteral("drop trigger estoque_recusa"));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("a alteração foi desfeita"))) << qPrintable(lastMessage());
    EXPECT_EQ(value(QStringLiteral("select tributaria from estoque")), QStringLiteral("T01"));
    db::Query local(&h().ZivaraLocal);
    ASSERT_TRUE(local.open(QStringLiteral("select codigo, @@in_transaction from tributo")) && !local.isEmpty());
    // Read from the table and not from the dataset: the new code T02 must not have stayed in the
    // workstation's copy, nor a transaction been left open around it.
    EXPECT_EQ(local.field(0).asString(), QStringLiteral("T01"));
    EXPECT_EQ(local.field(1).asString(), QStringLiteral("0"));
    // The dataset's own row must be back at T01 as well, or the screen would show a code that the
    // table does not hold.
    EXPECT_EQ(module->dataset(QStringLiteral("Tributo")).fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("T01"));
}

TEST_F(Datasets, CentralTablesLiveInTheirOwnDatabaseMadeWhenMissing)
{
    const QString central = h().baseName() + QStringLiteral("central");
    // Dropped beforehand, since a run that stopped early may have left it behind; the open below
    // then has to make the database itself.
    testing_support::serverExec(QStringLiteral("drop database if exists `") + central + QLatin1Char('`'));
    db::Query& versao = open(QStringLiteral("Versao"));
    ASSERT_TRUE(versao.isOpen());
    EXPECT_EQ(versao.connection()->database, central);
    ASSERT_TRUE(runs([&] {
        versao.append();
        module->setFieldText(versao, QStringLiteral("modulo"), QStringLiteral("Loja"));
        module->setFieldText(versao, QStringLiteral("versao"), QStringLiteral("4.50"));
        module->post(versao);
    })) << qPrintable(lastMessage());
    // Asked of the server with the database named in the query, so the answer does not depend on
    // which connection the dataset used.
    EXPECT_EQ(testing_support::serverValue(QStringLiteral("select versao from `") + central + QStringLiteral("`.versao")),
              QStringLiteral("4.50"));

    // The news are read from the central table newtech; a module name that
    // the program does not know is refused.
    db::Query& news = open(QStringLiteral("ZorUrad"));
    ASSERT_TRUE(news.isOpen()) << qPrintable(news.lastErrorText());
    EXPECT_FALSE(runs([&] {
        news.append();
        module->setFieldText(news, QStringLiteral("modulo"), QStringLiteral("PLANETA"));
        module->post(news);
    }));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO nome do módulo inexistente !!!"));
    // The refused row is still pending, so it is given up before its database is dropped.
    news.cancel();
    testing_support::serverExec(QStringLiteral("drop database if exists `") + central + QLatin1Char('`'));
}

TEST_F(Datasets, CompanyColumnsFollowTheCompanySetting)
{
    EXPECT_FALSE(module->fieldVisible(QStringLiteral("Kit"), QStringLiteral("empresa")));
    EXPECT_FALSE(module->fieldVisible(QStringLiteral("KitPrima"), QStringLiteral("EMPRESABAIXA")));
    // The other company columns keep their declared visibility.
    EXPECT_TRUE(module->fieldVisible(QStringLiteral("Bordero"), QStringLiteral("EMPRESA")));
    EXPECT_FALSE(module->fieldVisible(QStringLiteral("Sint60A"), QStringLiteral("EMPRESA")));
    h().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
    // Visibility is settled at construction, so the module is rebuilt under S. Kit and Sint60A,
    // hidden above, must now show their company column even though the setting is already back to
    // N.
    module = std::make_unique<lookup::TTabela>(h(), &screen);
    h().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
    for (const auto& [dataset, field] : {std::pair{QStringLiteral("Mesas"), QStringLiteral("empresa")},
                                         std::pair{QStringLiteral("Sint60A"), QStringLiteral("EMPRESA")},
                                         std::pair{QStringLiteral("Precos"), QStringLiteral("empresa")},
                                         std::pair{QStringLiteral("Kit"), QStringLiteral("empresa")}})
        EXPECT_TRUE(module->fieldVisible(dataset, field)) << qPrintable(dataset);
}

TEST_F(Datasets, OwnSelectsLoadOnlyWhatTheyShow)
{
    fresh({QStringLiteral("cep"), QStringLiteral("correio")});
    // Sixty codes, 49000000 to 49000059, are more than the select takes: it stops at 50.
    for (int i = 0; i < 60; ++i)
        exec(QStringLiteral("insert into cep (cep) values ('%1')").arg(49000000 + i));
    // Only A has a blank quemconfirmou. B, confirmed by ANA, is left out by the dataset's select,
    // hence the single row expected.
    exec(QStringLiteral("insert into correio (fantasia, quemconfirmou) values ('A', ''), ('B', 'ANA')"));
    EXPECT_EQ(open(QStringLiteral("Cep")).recordCount(), 50);
    db::Query& mail = open(QStringLiteral("Correio"));
    ASSERT_EQ(mail.recordCount(), 1);
    EXPECT_EQ(mail.fieldByName(QStringLiteral("fantasia")).asString(), QStringLiteral("A"));

    // Deleting a mail-control row writes its audit line first.
    const int before = auditDetails(QStringLiteral("Exclusão")).size();
    ASSERT_TRUE(runs([&] { mail.remove(); }));
    const QStringList details = auditDetails(QStringLiteral("Exclusão"));
    ASSERT_EQ(details.size(), before + 1);
    EXPECT_TRUE(details.last().contains(QStringLiteral("Exclusão de Controle de Correpondência cliente=A\r\nobjeto=\r\ndocumento=")));
}

TEST_F(Datasets, NewHealthPlanValidatesItsDefaultsAtOnce)
{
    fresh({QStringLiteral("convenio"), QStringLiteral("procede"), QStringLiteral("convenious")});
    exec(QStringLiteral("insert into convenious (planosaude) values ('PARTICULAR')"));
    db::Query& q = open(QStringLiteral("Convenio"));
    // Nothing is typed or posted: the append alone fills in the defaults and validates them.
    // PARTICULAR, the only plan inserted, becomes the default, and having no procedure table it
    // brings the message at once.
    ASSERT_TRUE(runs([&] { q.append(); }));
    EXPECT_TRUE(messages().contains(
        QStringLiteral("JOAO, este convênio [ PARTICULAR ] não tem Tabela de Procedimento associada Verifique !!!")))
        << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("TABELAPROCEDIMENTO")).asString().isEmpty());
    EXPECT_EQ(q.fieldByName(QStringLiteral("INDICERELACIONADO")).asString(), QStringLiteral("PARTICULAR"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("CLINICA"));
    EXPECT_EQ(screen.status[0], QStringLiteral("Inclusão"));
    q.cancel();
}

TEST_F(Datasets, GreyAndF3OnlyColumnsStoreNothingTyped)
{
    fresh({QStringLiteral("bordero")});
    exec(QStringLiteral("insert into bordero (cliente) values ('ZE')"));
    db::Query& q = open(QStringLiteral("Bordero"));
    q.edit();
    // The refusal is a message and not an abort, so the call needs no guard here; the field simply
    // keeps ZE.
    module->setFieldText(q, QStringLiteral("CLIENTE"), QStringLiteral("OUTRO"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("ZE"));
    EXPECT_EQ(lastMessage(), QStringLiteral("JOAO os Campos em Cinza não podem ser Alterados !!!"));
    EXPECT_EQ(ui::MessageBoxScript::shown().back().colour, 65535);
    q.cancel();
}

} // namespace
