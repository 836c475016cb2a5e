// The ledger data module on a small ledger: the defaults of a new row, the
// field rules, the posting rules with their questions and audit, the
// apportionment written with its row, and the rows another workstation
// settled meanwhile.
#include "routine_fixture.h"
#include "finance/ledger/cprarquivos.h"
#include "platform/db/crashpoint.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/menu/screens.h"
#include <QApplication>

using namespace testing_support;
using finance::internal::TCprArquivos;

namespace {

// Runs TCprArquivos against a database. A case usually inserts rows with row(), opens a module on
// them with module(), changes fields through setFieldText and calls post(), then checks what the
// tables, the message boxes or the audit hold. Rights and network options live in the shared hub()
// and the scripted answers in a shared queue, so SetUp resets them. A case has to fill the rights
// before it calls module() and queue its answers before the call that asks.
class LedgerPosting : public RoutineTest<LedgerPosting> {
public:
    static QString prefix() { return QStringLiteral("cpr"); }
    static QStringList tables()
    {
        return {QStringLiteral("recpag"), QStringLiteral("rateio"), QStringLiteral("ccustos"), QStringLiteral("venda"),
                QStringLiteral("configgr"), QStringLiteral("contador"),
                QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("vendedor"), QStringLiteral("revenda"),
                QStringLiteral("indica"), QStringLiteral("conta"), QStringLiteral("formapag"), QStringLiteral("ccustop"),
                QStringLiteral("prisec")};
    }

protected:
    void SetUp() override
    {
        RoutineTest::SetUp();
        // Only the movement tables are emptied here and the name registers further down. The
        // configgr table is left alone, which lets NewRowDefaults change its settings with an
        // update instead of an insert.
        clear({QStringLiteral("recpag"), QStringLiteral("rateio"), QStringLiteral("ccustos"), QStringLiteral("venda")});
        ui::MessageBoxScript::clear();
        // These lists belong to the hub, not to the fixture object. Some cases set a right or an
        // option and never take it back, relying on this reset for the next case.
        hub().ListaConfigRede.clear();
        hub().ListaDireitos.clear();
        // Only the checks a case is about are switched on.
        for (const char* option : {"NumeroChequeObrigatorioR", "numerochequeobrigatoriop", "HistoricoObrigatorioR",
                                   "historicoobrigatoriop", "DocumentoObrigatorioR", "documentoobrigatoriop",
                                   "FormaObrigatorioR", "formaobrigatoriop", "SecundarioObrigaR", "secundarioobrigap",
                                   "PrincipalObrigaR", "principalobrigap"})
            hub().setSetting(QLatin1String(option), QStringLiteral("F"));
        // The names the rows carry.
        clear({QStringLiteral("cliente"), QStringLiteral("fornec"), QStringLiteral("conta")});
        // BETA goes into both registers because row() uses that one name for receivables and
        // payables, and the post looks it up among customers for type 2 and among suppliers for
        // type 1.
        run(QStringLiteral("insert into cliente (fantasia) values ('BETA')"));
        run(QStringLiteral("insert into fornec (fantasia) values ('BETA')"));
        run(QStringLiteral("insert into conta (clienteconta) values ('CAIXA')"));
    }
    // The step hook is global, and the one set below holds a reference to a local of its case.
    // Clearing it here works even when an ASSERT ended the case early.
    void TearDown() override { db::setStepHook({}); }

    static std::unique_ptr<TCprArquivos> module(const char* tipo)
    {
        // The module comes back with type, date and rights set and its dataset open. A right added
        // to the hub after this call has not been seen by readRights.
        auto m = std::make_unique<TCprArquivos>(hub());
        m->screen.tipoContaAtual = QLatin1String(tipo);
        // A fixed day keeps the date rules independent of the clock. The due dates and the ten-day
        // limit used in the cases are counted from it.
        m->setToday(QDate(2024, 3, 10));
        m->readRights();
        // Ordering by recno makes moveTo(1) the row inserted first and moveTo(2) the second.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(m->RecPag.open(QStringLiteral("select * from recpag order by recno")));
        return m;
    }
    // One open row: its type, expected amount, due date and plan of accounts.
    static void row(const char* tipo, const char* expected, const char* documento = "DOC-1", const char* plan = "")
    {
        // The row starts unsettled: real amount 0, no payment date, and a due date in the same
        // year as the fixed day. The expected amount goes in without quotes, so it must be a plain
        // SQL number such as 100. One arg() call with all four values keeps a percent sign in one
        // value from being taken as the place of the next.
        run(QStringLiteral("insert into recpag (empresa,tipo,documento,datadocumento,datavencimento,valorprevisto,valorreal,"
                           "tipolancamento,conciliado,custosecundario,cliente,clienteconta) values ('LOJA','%1','%2','2024-03-01',"
                           "'2024-03-20',%3,0,'NORMAL','NÃO','%4','BETA','CAIXA')")
                .arg(QLatin1String(tipo), QLatin1String(documento), QLatin1String(expected), QLatin1String(plan)));
    }
    // Runs a field rule or a post as a key of the screen would: a refusal ends it quietly.
    static bool guarded(const std::function<void()>& work)
    {
        // Only QuietAbort counts as a refusal; any other exception escapes and fails the case.
        // True means just that nothing was thrown. A post can also fail by returning false, which
        // is why callers check for the Browse state as well.
        try {
            work();
            return true;
        } catch (const ui::QuietAbort&) {
            return false;
        }
    }
    static void answer(std::initializer_list<const char*> answers)
    {
        // Answers are taken in the order the questions come, so the list must follow the dialogue
        // of the routine under test.
        for (const char* a : answers)
            ui::MessageBoxScript::queue(QLatin1String(a));
    }
    static QString ledger(const QString& columns = QStringLiteral("tipo,valorprevisto,valorreal,anexado"))
    {
        // Everything becomes one string, with a bar between columns and a semicolon between rows,
        // so a single comparison also catches an extra, missing or reordered row.
        return rows(QStringLiteral("select ") + columns + QStringLiteral(" from recpag order by recno")).join(QLatin1Char(';'));
    }
};

TEST_F(LedgerPosting, RealisingSetsTheTypeAndAsksOnlyForADifference)
{
    row("1", "100");
    row("2", "100");
    auto pagar = module("1");
    pagar->RecPag.edit();
    // The payment date alone settles the row: it fills the real amount, still 0, with the expected
    // 100. On post, type 1 becomes 3 and, with no difference left, nothing is asked.
    pagar->setFieldText(QStringLiteral("DataPagamento"), QStringLiteral("10/03/2024"));
    EXPECT_EQ(pagar->RecPag.textOf(QStringLiteral("ValorReal")), QStringLiteral("100")) << "the expected amount is copied";
    ASSERT_TRUE(pagar->post());
    EXPECT_TRUE(boxTexts().isEmpty());

    auto receber = module("2");
    // The query takes in both types, so the receivable is the second row even in a module of type
    // 2.
    receber->RecPag.moveTo(2);
    receber->RecPag.edit();
    receber->setFieldText(QStringLiteral("DataPagamento"), QStringLiteral("10/03/2024"));
    // The date has just put 100 here; typing 90 over it leaves 100 - 90 = 10, the 10,00 named in
    // the question.
    receber->setFieldText(QStringLiteral("ValorReal"), QStringLiteral("90"));
    answer({"NAO"});
    ASSERT_TRUE(receber->post());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().front().endsWith(QStringLiteral(", Existe uma Diferença de ( 10,00 ) entre o Valor ( R$ Previsto ) "
                                                           "e ( R$ Pago ). Deseja Lançar esta Diferença  para outra Conta ?")));
    // The settled receivable goes from type 2 to 4. Answering no still writes the 90 and leaves D
    // in anexado, while the payable, which had no difference, keeps that column blank.
    EXPECT_EQ(ledger(), QStringLiteral("3|100|100|;4|100|90|D"));
}

// An amount typed or pasted into the grid: without a comma its point is the
// decimal comma, beside a comma points are thousands marks.
TEST_F(LedgerPosting, AmountsReadAPointWithoutACommaAsTheComma)
{
    row("1", "100");
    // The right must be in the list before module() reads it, as this case changes amounts that
    // are protected by rights.
    hub().ListaDireitos = {QStringLiteral("CprMudaValorPagar")};
    auto pagar = module("1");
    pagar->RecPag.edit();
    // Both amount fields must read alike. The text 30.5 is stored as 30,5, while 1.250,00 loses
    // its thousands mark and its zero cents and becomes 1250. Nothing is posted, so only the
    // conversion on entry is tested.
    for (const char* field : {"ValorPrevisto", "ValorReal"})
        for (const auto& [typed, stored] : {std::pair{"30.5", "30,5"}, {"1.250,00", "1250"}, {"40", "40"}}) {
            pagar->setFieldText(QLatin1String(field), QLatin1String(typed));
            EXPECT_EQ(pagar->RecPag.textOf(QLatin1String(field)), QLatin1String(stored)) << field << " " << typed;
        }
}

TEST_F(LedgerPosting, PlanOfTheOtherSideIsRefused)
{
    // The payable on VENDAS, a plan of kind R, must be refused, and the one on GERAL, of kind A,
    // must pass. The two rows differ in nothing else but their document.
    run(QStringLiteral("insert into ccustos (descricao,tipox) values ('VENDAS','R'),('GERAL','A')"));
    row("1", "50", "DOC-1", "VENDAS");
    row("1", "50", "DOC-2", "GERAL");
    auto m = module("1");
    m->RecPag.edit();
    // Historico has no part in the plan rule, so the refusal can only come from the post and not
    // from the typing.
    m->setFieldText(QStringLiteral("Historico"), QStringLiteral("aluguel"));
    // The refusal may arrive as a quiet abort or as a post that leaves the row in edit; either one
    // satisfies this check.
    EXPECT_FALSE(guarded([&] { m->post(); }) && m->RecPag.state() == db::DatasetState::Browse);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(ui::MessageBoxScript::shown().back().caption, QStringLiteral("Leia com Atenção..."));
    // The refused row is still being edited, and the edit has to be dropped before moving to the
    // next one.
    m->RecPag.cancel();
    m->RecPag.moveTo(2);
    m->RecPag.edit();
    m->setFieldText(QStringLiteral("Historico"), QStringLiteral("aluguel"));
    EXPECT_TRUE(m->post());
}

TEST_F(LedgerPosting, DueDateInAnotherYearAsksExceptInJanuaryAndDecember)
{
    row("2", "10");
    // The due date typed is in 2025 against a today in 2024. March asks; 5 January and 5 December
    // do not, since a date in the neighbouring year is ordinary around the turn of the year.
    for (const auto& [today, asks] : {std::pair{QDate(2024, 3, 10), true}, {QDate(2024, 1, 5), false}, {QDate(2024, 12, 5), false}}) {
        SCOPED_TRACE(today.month());
        ui::MessageBoxScript::clear();
        auto m = module("2");
        // This replaces the day set by module() before any rule has looked at it.
        m->setToday(today);
        m->RecPag.edit();
        m->setFieldText(QStringLiteral("DataVencimento"), QStringLiteral("20/03/2025"));
        // The answer is queued in all three rounds, even where no question is expected, so the
        // count of boxes below is what tells them apart.
        answer({"SIM"});
        EXPECT_TRUE(m->post());
        EXPECT_EQ(boxTexts().filter(QStringLiteral("O Ano da data de vencimento")).size(), asks ? 1 : 0);
    }
}

TEST_F(LedgerPosting, PaymentMoreThanTenDaysBackIsAudited)
{
    row("2", "10", "DOC-10");
    row("2", "10", "DOC-11");
    auto m = module("2");
    for (int i = 1; i <= 2; ++i) {
        m->RecPag.moveTo(i);
        m->RecPag.edit();
        // February has 29 days in 2024, so from 10 March the 29th is exactly 10 days back and the
        // 28th is 11. The limit itself is not audited, and the document names carry the day
        // counts.
        m->setFieldText(QStringLiteral("DataPagamento"), i == 1 ? QStringLiteral("29/02/2024") : QStringLiteral("28/02/2024"));
        ASSERT_TRUE(m->post());
    }
    const QStringList audited = audit(QStringLiteral("Retroativo"));
    ASSERT_EQ(audited.size(), 1);
    EXPECT_TRUE(audited.front().startsWith(QStringLiteral("Documento=DOC-11 "))) << qPrintable(audited.front());
}

TEST_F(LedgerPosting, FieldRulesRefuseAndKeepTheValue)
{
    // A sale is tied to its ledger rows by number: VN-00000001/24 owns the document
    // VN-00000001/24-F01. The second sale has type C, cancelled, and no longer locks its document.
    run(QStringLiteral("insert into venda (numero,tipo) values ('VN-00000001/24','1'),('VN-00000002/24','C')"));
    row("4", "100", "VN-00000001/24-F01");
    row("2", "100", "VN-00000002/24-F01");
    auto m = module("4");
    m->RecPag.edit();
    // The row has type 4, already received, and no right was granted, so the amount is refused
    // while it is being typed, before any post.
    EXPECT_FALSE(guarded([&] { m->setFieldText(QStringLiteral("ValorReal"), QStringLiteral("80")); }));
    EXPECT_TRUE(boxTexts().back().endsWith(
        QStringLiteral(" Você não tem Direito a Alterar o Valor de um evento já Recebido, operação Abortada !!!")));
    EXPECT_FALSE(guarded([&] { m->setFieldText(QStringLiteral("Documento"), QStringLiteral("X-1")); }));
    EXPECT_TRUE(boxTexts().back().contains(QStringLiteral(", esse Documento está Vinculado a uma Movimentação de Estoque e não pode ser alterado")));
    // A refusal must not leave the rejected text in the field, or a later post would write it.
    EXPECT_EQ(m->RecPag.textOf(QStringLiteral("Documento")), QStringLiteral("VN-00000001/24-F01"));
    m->RecPag.cancel();
    m->RecPag.moveTo(2);
    m->RecPag.edit();
    EXPECT_TRUE(guarded([&] { m->setFieldText(QStringLiteral("Documento"), QStringLiteral("X-1")); })) << "the sale is cancelled";
    EXPECT_EQ(m->RecPag.textOf(QStringLiteral("Documento")), QStringLiteral("X-1"));
}

TEST_F(LedgerPosting, NewRowDefaults)
{
    // SECUNDARIO is not used as text: it tells the module to fill Historico from the default plan,
    // so the new row must read VENDAS.
    run(QStringLiteral("update configgr set HistoricoDefaultR='SECUNDARIO', CustoSecundarioDefaultR='VENDAS', LancamentoDefaultR=''"));
    hub().setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
    hub().ListaConfigRede = {QStringLiteral("numeracaoautomatica")};
    auto m = module("2");
    // The defaults have to be loaded after the update above and before append, which is the step
    // that puts them into the new row.
    m->loadDefaults();
    m->RecPag.append();
    // Only the prefix is compared, as the rest of the automatic number is not fixed by this case.
    EXPECT_TRUE(m->RecPag.textOf(QStringLiteral("Documento")).startsWith(QStringLiteral("DC-")));
    EXPECT_EQ(m->RecPag.textOf(QStringLiteral("Historico")), QStringLiteral("VENDAS"));
    EXPECT_EQ(m->RecPag.textOf(QStringLiteral("TipoLancamento")), QStringLiteral("NORMAL"));
    EXPECT_EQ(m->RecPag.textOf(QStringLiteral("Tipo")), QStringLiteral("2"));
}

TEST_F(LedgerPosting, ApportionmentWritesItsCopiesWithTheRow)
{
    run(QStringLiteral("insert into ccustos (descricao,tipox) values ('VENDAS','R')"));
    run(QStringLiteral("insert into rateio (secundario,empresa,principalratiar,secundarioratiar,percentual) values "
                       "('VENDAS','LOJA','CENTRO A','PLANO A',60),('VENDAS','FILIAL','CENTRO B','PLANO B',40)"));
    row("4", "100", "VN-00000012/25-F01", "VENDAS");
    // The row is made settled directly in the table, with real equal to expected, so the post has
    // no difference to ask about.
    run(QStringLiteral("update recpag set valorreal=100, datapagamento='2024-03-10'"));
    // Each call opens a new module on the first row, the original, since the copies get later
    // record numbers. The flag rateioExiste is set by hand because no screen is there to do it.
    auto post = [](std::initializer_list<const char*> answers) {
        auto m = module("4");
        m->screen.rateioExiste = true;
        m->RecPag.edit();
        m->setFieldText(QStringLiteral("Historico"), QStringLiteral("rateado"));
        answer(answers);
        return m->post();
    };
    ASSERT_TRUE(post({}));
    // The shares of 60 and 40 percent turn 100 into copies of 60 and 40. Their number joins the
    // digits of the document: VN-00000012/25-F01 gives 00000012, 25 and 01, hence RT-000000122501.
    // The original keeps its amount and is marked DISTRIBUIDOR.
    const QString first = ledger(QStringLiteral("empresa,documento,valorprevisto,valorreal,tipo,tipolancamento,conciliado"));
    EXPECT_EQ(first, QStringLiteral("LOJA|VN-00000012/25-F01|100|100|4|DISTRIBUIDOR|NÃO;"
                                    "LOJA|RT-000000122501|60|60|4|DISTRIBUIDO|SIM;FILIAL|RT-000000122501|40|40|4|DISTRIBUIDO|SIM"));

    // Posting again asks before anything is written and replaces the copies.
    ui::MessageBoxScript::clear();
    ASSERT_TRUE(post({"SIM"}));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().front().endsWith(QStringLiteral(", este documento já foi Ratiado com o número [ RT-000000122501 ] confirma refazer ?")));
    // Two copies and not four: the number is derived from the document, so the second run finds
    // the old copies under it and replaces them.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from recpag where documento='RT-000000122501'")), QStringList{QStringLiteral("2")});

    // A failure at the second copy leaves the row and the old copies as they were.
    const QString before = ledger(QStringLiteral("recno,historico,documento,valorreal"));
    // The name is tested before the counter is raised, so other steps do not count. Failing at the
    // second copy means some of the work is already done, which only a rollback of the whole post
    // can undo.
    int copies = 0;
    db::setStepHook([&copies](const char* step) {
        if (QLatin1String(step) == QLatin1String("ledger-apportionment-copy") && ++copies == 2)
            throw db::Error("injected");
    });
    // The lambda above is not used here because it discards its module, and the state after the
    // failure has to be examined.
    auto m = module("4");
    m->screen.rateioExiste = true;
    m->RecPag.edit();
    m->setFieldText(QStringLiteral("Historico"), QStringLiteral("mudado"));
    answer({"SIM"});
    EXPECT_FALSE(m->post());
    // Staying in edit keeps the user's text, so the post can be tried again.
    EXPECT_EQ(m->RecPag.state(), db::DatasetState::Edit);
    // The comparison includes recno, so copies deleted and inserted again with equal contents
    // would still show up as a change.
    EXPECT_EQ(ledger(QStringLiteral("recno,historico,documento,valorreal")), before);
}

TEST_F(LedgerPosting, ANewPlanUndoesTheCopiesWhenTheRowIsWritten)
{
    run(QStringLiteral("insert into ccustos (descricao,tipox) values ('VENDAS','R'),('OUTRO','A')"));
    row("4", "100", "VN-00000012/25-F01", "VENDAS");
    // The copy is written by hand under the number derived from the document above, which is
    // enough for the module to recognise it.
    row("4", "100", "RT-000000122501", "X");
    auto edit = [] {
        auto m = module("4");
        m->screen.rateioExiste = true;
        m->RecPag.edit();
        // The question comes while the plan is being changed and not at the post, so the answer
        // must be waiting before setFieldText.
        answer({"SIM"});
        m->setFieldText(QStringLiteral("CustoSecundario"), QStringLiteral("OUTRO"));
        return m;
    };
    auto copies = [] { return value(QStringLiteral("select count(*) from recpag where documento='RT-000000122501'")); };
    auto m = edit();
    EXPECT_TRUE(boxTexts().back().endsWith(QStringLiteral(", este documento já foi Ratiado com o número [ RT-000000122501 ] confirma desfazer ?")));
    // Saying yes only notes that the copies are to go; they are deleted with the post. Deleting
    // them at once would lose them when the edit is dropped.
    m->RecPag.cancel();
    EXPECT_EQ(copies(), QStringLiteral("1")) << "a cancelled edit keeps the copies";
    m = edit();
    // A write the server refuses undoes nothing, and the next write still does.
    run(QStringLiteral("create trigger recpag_refuses before update on recpag for each row "
                       "if new.historico='RECUSADO' then signal sqlstate '45000' set message_text='recusado'; end if"));
    m->setFieldText(QStringLiteral("Historico"), QStringLiteral("RECUSADO"));
    // EXPECT rather than ASSERT, so a surprise here does not skip the removal of the trigger.
    EXPECT_FALSE(m->post());
    run(QStringLiteral("drop trigger recpag_refuses"));
    EXPECT_EQ(copies(), QStringLiteral("1"));
    // The same edit goes on with no new question: the agreed undoing must outlive the failed write
    // and take effect with the next one that succeeds.
    m->setFieldText(QStringLiteral("Historico"), QStringLiteral("mudado"));
    ASSERT_TRUE(m->post());
    EXPECT_EQ(copies(), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select custosecundario from recpag")), QStringLiteral("OUTRO"));
}

TEST_F(LedgerPosting, NamesTheRowCarriesMustBeRegistered)
{
    // Each case spoils one name and gives the refusal it should cause. The same unknown name,
    // NINGUEM, is reported as a customer for type 2 and as a payee for type 1.
    struct Case {
        const char* tipo;
        const char* set;  // columns changed before the post
        const char* refusal;  // the end of the message; empty: posted
    };
    const Case cases[] = {
        {"2", "cliente='NINGUEM'", ", Cliente não Cadastrado, use F3 para Pesquisar Clientes. "},
        {"1", "cliente='NINGUEM'", ", Fornecedor / Funcionário / Indicador não Cadastrado, use F3/F4/F5 para Pesquisar. "},
        {"2", "clienteconta='BANCO X'",
         ", Conta Corrente não Cadastrada !!! Preencha o campo \"Conta Depósito\" da tela Contas a Receber com um item da sua lista, ou "
         "clique no título do campo para cadastrá-lo na tabela."},
        {"2", "clienteconta='', valorreal=10, datapagamento='2024-03-10'",
         ", Conta Corrente de um evento Concluído não pode ficar em Branco !!! Preencha o campo \"Conta Depósito\" da tela Contas a Receber."},
        {"2", "cliente='', tipolancamento='DISTRIBUIDOR'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        clear({QStringLiteral("recpag")});
        ui::MessageBoxScript::clear();
        row(c.tipo, "10");
        // The change goes straight into the table, past the field rules, so the check at the post
        // has to find it. The table was just emptied, so the update reaches one row only.
        run(QStringLiteral("update recpag set ") + QLatin1String(c.set));
        auto m = module(c.tipo);
        m->RecPag.edit();
        m->setFieldText(QStringLiteral("Historico"), QStringLiteral("conferido"));
        const bool posted = guarded([&] { m->post(); }) && m->RecPag.state() == db::DatasetState::Browse;
        EXPECT_EQ(posted, !*c.refusal);
        if (*c.refusal) {
            // The list must not be empty before back() is called on it, so this one stops the
            // case.
            ASSERT_FALSE(boxTexts().isEmpty());
            // The expected texts hold accented letters in UTF-8, which a Latin-1 reading would
            // garble.
            EXPECT_TRUE(boxTexts().back().contains(QString::fromUtf8(c.refusal))) << qPrintable(boxTexts().back());
        }
    }
}

// An account typed that the register lacks is made, when the user says so,
// under the name typed: the accounts' table opens with that name to complete.
TEST_F(LedgerPosting, AnAccountTypedIsMadeUnderItsName)
{
    row("2", "10");
    run(QStringLiteral("update recpag set clienteconta='BANCO X'"));
    hub().ListaDireitos << QStringLiteral("CprIncluirConta");
    QStringList opened;
    // While opener lives, a request for the accounts screen runs this function instead. It records
    // the name passed along and creates nothing.
    shell::ScopedOpener opener(QStringLiteral("TTabelasAdmin.EditarContaCorrente"),
                               [&opened](const shell::ScreenRequest& r) { opened << r.args.join(u','); });
    auto m = module("2");
    m->RecPag.edit();
    m->setFieldText(QStringLiteral("Historico"), QStringLiteral("conferido"));
    // SIM accepts making the account; OK closes the refusal that follows, as the account is still
    // not in the register.
    answer({"SIM", "OK"});
    EXPECT_FALSE(guarded([&] { m->post(); }) && m->RecPag.state() == db::DatasetState::Browse) << "not made there: refused";
    EXPECT_EQ(opened, QStringList{QStringLiteral("BANCO X")});
    hub().ListaDireitos.removeAll(QStringLiteral("CprIncluirConta"));
}

// A payable to a new payee: the supplier's register left unsaved, the
// user may keep the payee as a short record of its name; refused, the
// payable is not written and the user is told.
TEST_F(LedgerPosting, APayeeMayBeAShortRecordWhenTheUserSaysSo)
{
    hub().ListaDireitos << QStringLiteral("AeiIncluirFornec");
    int registers = 0;
    shell::ScopedOpener opener(QStringLiteral("TCadastroCliente.EditarFornecedor"), [&registers](const shell::ScreenRequest&) {
        ++registers;  // the register closed without a save
    });
    // The refusing round must come first: the accepting one leaves the payee in fornec, which is
    // not emptied between rounds, and the name would then be found.
    for (const bool shortRecord : {false, true}) {
        SCOPED_TRACE(shortRecord);
        clear({QStringLiteral("recpag")});
        ui::MessageBoxScript::clear();
        row("1", "800");
        run(QStringLiteral("update recpag set cliente='IMOBILIARIA SOL'"));
        auto m = module("1");
        m->RecPag.edit();
        m->setFieldText(QStringLiteral("Historico"), QStringLiteral("aluguel"));
        // The first SIM opens the supplier's register, which closes without a save. The second
        // answer decides on the short record, and after a no the OK closes the refusal.
        if (shortRecord)
            answer({"SIM", "SIM"});
        else
            answer({"SIM", "NÃO", "OK"});
        const bool posted = guarded([&] { m->post(); }) && m->RecPag.state() == db::DatasetState::Browse;
        EXPECT_EQ(posted, shortRecord);
        EXPECT_EQ(value(QStringLiteral("select count(*) from fornec where fantasia='IMOBILIARIA SOL'")),
                  shortRecord ? QStringLiteral("1") : QStringLiteral("0"));
        if (!shortRecord)
            EXPECT_TRUE(boxTexts().back().contains(QStringLiteral("Fornecedor / Funcionário / Indicador não Cadastrado")));
        else
            EXPECT_EQ(value(QStringLiteral("select historico from recpag")), QStringLiteral("aluguel"));
    }
    // The full register is offered once in each round, before the short record is suggested.
    EXPECT_EQ(registers, 2);
    hub().ListaDireitos.removeAll(QStringLiteral("AeiIncluirFornec"));
}

TEST_F(LedgerPosting, DeletingNeedsTheRightAndWithTheOptionARelease)
{
    row("2", "10");
    auto m = module("2");
    auto count = [] { return value(QStringLiteral("select count(*) from recpag")); };
    // With the screen's permission off, deletion is refused before any password is asked for.
    m->screen.excluirEnabled = false;
    EXPECT_FALSE(guarded([&] { m->RecPag.remove(); }));
    EXPECT_TRUE(boxTexts().back().endsWith(QStringLiteral(", você não pode Excluir esse lançamento, Verifique com o supervisor !!!")));

    m->screen.excluirEnabled = true;
    hub().ListaConfigRede = {QStringLiteral("confirmaexclusaocomsenha")};
    QString title;
    // The dialog is modal and holds up remove() until it closes, so the function that answers it
    // has to be arranged first. It leaves without giving a release, which must count as a refusal.
    whenShown([&title] {
        auto* dialog = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->AutorizacaoSenhaSaidaClick();
    });
    EXPECT_FALSE(guarded([&] { m->RecPag.remove(); }));
    EXPECT_TRUE(title.startsWith(QStringLiteral("Exclusão de Financeiro"))) << qPrintable(title);
    EXPECT_EQ(count(), QStringLiteral("1"));

    // Without the option the same row goes with no dialog, which shows that the earlier refusal
    // came from the missing release.
    hub().ListaConfigRede.clear();
    EXPECT_TRUE(guarded([&] { m->RecPag.remove(); }));
    EXPECT_EQ(count(), QStringLiteral("0"));
}

TEST_F(LedgerPosting, AnotherWorkstationsSettlementStays)
{
    row("2", "100");
    // The module reads the row before the settlement below, so it starts from type 2 and real
    // amount 0.
    auto m = module("2");
    // Meanwhile another workstation settles it.
    run(QStringLiteral("update recpag set tipo='4', valorreal=100, datapagamento='2024-03-09'"));
    m->RecPag.edit();
    m->setFieldText(QStringLiteral("Historico"), QStringLiteral("só o histórico"));
    ASSERT_TRUE(m->post());
    // Only the text was edited, so the post must not put the old type and amount back over the
    // other workstation's 4 and 100.
    EXPECT_EQ(ledger(QStringLiteral("tipo,valorreal,datapagamento,historico")), QStringLiteral("4|100|09/03/24|só o histórico"));
}

} // namespace
