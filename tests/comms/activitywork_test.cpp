// Working an activity through its rules: steps seen, alerts, forwarding,
// comments, conclusion and archive, deletion, capture, payments and links,
// on the rows the register reads back.
#include "fixtures.h"
#include "comms/activities/visitnote.h"
#include "comms/activities/steprules.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::StringLiterals;
using comms::internal::ActivityRow;
using comms::internal::Forwarding;
using comms::internal::Step;
using comms::internal::StepRules;

namespace {

// Fixture that runs the rules against real tables. The hub and its tables are built once for the
// suite, and the rows, the user, the clock and the user type are set again before each test. Tests
// act through rules() and then read the result back with SQL, so they check what was stored and
// not what an object in memory says.
class WorkingAnActivity : public ::testing::Test {
protected:
    // The tables are rebuilt here once. A test that changes a table's structure must therefore put
    // it back itself, because SetUp only empties rows.
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(u"atw"_s);
        for (const char* t : {"atendcli", "andamat", "concluid", "andamhs", "senhagr", "recpag", "hstconta", "cliente", "venda", "clipot"})
            (*hub_)->schema().RebuildTable(QLatin1String(t), false);
    }
    // Releases the hub when the suite ends instead of leaving it to the destruction of statics at
    // program exit.
    static void TearDownTestSuite() { hub_.reset(); }
    void SetUp() override
    {
        // Same tables as in SetUpTestSuite. A table added there has to be added here too, or its
        // rows carry over into the next test.
        for (const char* t : {"atendcli", "andamat", "concluid", "andamhs", "senhagr", "recpag", "hstconta", "cliente", "venda", "clipot"})
            exec(u"delete from `db`."_s + QLatin1String(t));
        // The people and their sectors. Forwarding takes the activity's new sector from here: DANI
        // as responsible means CAMPO.
        exec(u"insert into `db`.senhagr (apelido,setor,tipousuario) values ('ANA','VENDAS','NORMAL'),('BETO','SUPORTE','NORMAL'),"
             "('CAIO','SUPORTE','NORMAL'),('DANI','CAMPO','NORMAL')"_s);
        login(u"ANA"_s);
        // This setting is the clock of the rules: 10/06/2024 10:00 is stored as 2024-06-10
        // 10:00:00. Tests move time forward by writing it again.
        hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 10:00"_s);
        hub().setSetting(u"TipoUsuario"_s, u"NORMAL"_s);
        // AT-1: created by ANA for BETO, CAIO following, deadline in two days.
        exec(u"insert into `db`.atendcli (numero,cliente,responsavel,atendente,setor,empresa,inicio,prazoconclusao,problema,total) values "
             "('AT-00000001/24','ACME','BETO','ANA','SUPORTE','LOJA','2024-06-08 10:00:00','2024-06-12 18:00:00','Trocar toner',0)"_s);
        // ANA's row is already seen, acknowledged and finished, so BETO's and CAIO's are the two
        // open steps. The doubled backslashes send \r\n to the server as an escape, which it
        // stores as a real line break.
        exec(u"insert into `db`.andamat (numero,atendente,inicio,lido,ciente,fim,andamento) values "
             "('AT-00000001/24','ANA','2024-06-08 10:00:00','2024-06-08 10:00:00','2024-06-08 10:00:00','2024-06-08 10:00:00','<- Criador -> \\r\\n'),"
             "('AT-00000001/24','BETO','2024-06-08 10:00:00',null,null,null,'<- Responsável Atenção -> \\r\\n'),"
             "('AT-00000001/24','CAIO','2024-06-08 10:00:00',null,null,null,'<- Acompanhe -> \\r\\n')"_s);
    }

    static shell::HubContext& hub() { return **hub_; }
    // Statements are written against `db`, and the quoted name is swapped for the test folder's
    // own database. A statement that leaves out the back quotes is not redirected.
    static QString sql(QString text) { return text.replace(u"`db`"_s, u'`' + hub_->folder().base() + u'`'); }
    // The assertion returns from this helper alone. A failed statement marks the test as failed,
    // but the test body goes on with its next line.
    static void exec(const QString& text) { ASSERT_TRUE(serverExec(sql(text))) << qPrintable(sql(text)); }
    static QString value(const QString& text) { return serverValue(sql(text)); }
    static QStringList rows(const QString& text) { return serverRows(sql(text)); }
    static void login(const QString& user) { hub().setSetting(u"ApelidoUsuario"_s, user); }
    // A fresh object on each call, bound to the open tables, so nothing kept inside the rules can
    // carry over from one step of a test to the next.
    static StepRules rules() { return StepRules(hub(), shell::activity::openTables()); }
    // Reads the steps again and returns a copy of the person's first one. The copy doesn't follow
    // later writes, so tests call this again after each change. A missing row is reported with
    // ADD_FAILURE, since a fatal assertion cannot be used in a function that returns a value.
    static Step stepOf(const QString& person)
    {
        for (const Step& s : rules().steps(u"AT-00000001/24"_s))
            if (s.atendente == person)
                return s;
        ADD_FAILURE() << qPrintable(person);
        return {};
    }
    // The activity as stored at this moment. Changes a test makes to the returned row stay in
    // memory until save() writes them.
    static ActivityRow act() { return rules().activity(u"AT-00000001/24"_s); }
    static QString log(const QString& person)
    {
        return value(u"select andamento from `db`.andamat where atendente='"_s + person + u"' order by recno limit 1"_s);
    }
    // The four marks of a step in fixed order: seen, acknowledged, finished, deadline. A null
    // reads "-", because concat_ws would skip it and shift the others. A step that was only seen
    // gives "2024-06-10 10:00:00|-|-|-".
    static QString marks(const QString& person)
    {
        return value(u"select concat_ws('|',ifnull(lido,'-'),ifnull(ciente,'-'),ifnull(fim,'-'),ifnull(prazo,'-')) from `db`.andamat "
                     "where atendente='"_s
                     + person + u"' order by recno limit 1"_s);
    }

    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> WorkingAnActivity::hub_;

TEST_F(WorkingAnActivity, OnlyThePersonMarksHisStepSeenAndOnlyOnce)
{
    // The user logged in decides whose step may be marked, whichever step is passed in.
    login(u"BETO"_s);
    EXPECT_FALSE(rules().markSeen(stepOf(u"CAIO"_s))) << "another user's row stays unseen";
    EXPECT_TRUE(rules().markSeen(stepOf(u"BETO"_s)));
    // The step is read again here, so it already carries the seen mark and the second call has
    // nothing to do.
    EXPECT_FALSE(rules().markSeen(stepOf(u"BETO"_s)));
    EXPECT_EQ(marks(u"BETO"_s), u"2024-06-10 10:00:00|-|-|-"_s);
    // Seeing a step also signs its text. The single signature shows that the refused second call
    // appended nothing.
    EXPECT_EQ(log(u"BETO"_s), u"<- Responsável Atenção -> \r\n\r\n-- Visto --> BETO - 10/06/2024 10:00)"_s);
    EXPECT_EQ(marks(u"CAIO"_s), u"-|-|-|-"_s);
    // The second argument is the activity's creator: ANA's row counts as the creation row, BETO's
    // does not.
    EXPECT_TRUE(StepRules::isCreationRow(stepOf(u"ANA"_s), u"ANA"_s));
    EXPECT_FALSE(StepRules::isCreationRow(stepOf(u"BETO"_s), u"ANA"_s));
}

TEST_F(WorkingAnActivity, AlertsCountBackFromTheDeadlineOrTheAlert)
{
    // An empty text parses to an invalid QDateTime, which is how the cases below say that a
    // deadline or an alert is absent.
    const auto at = [](const char* text) { return QDateTime::fromString(QLatin1String(text), u"yyyy-MM-dd HH:mm"_s); };
    // The clock stands at 10/06/2024 10:00 for every row. The seconds are how far ahead of the
    // base moment the alert should ring.
    const struct {
        const char* stepDeadline;  // empty: none
        const char* activityDeadline;
        const char* alert;
        qint64 seconds;
        const char* proposed;
        bool overdue;
        bool accepted;
    } cases[] = {
        // Deadline in two days: one day before it.
        {"", "2024-06-12 18:00", "", 86400, "2024-06-11 18:00", false, true},
        // Passed yesterday: now plus three days, less an hour, after the deadline and still accepted.
        {"2024-06-09 10:00", "2024-06-12 18:00", "", 3600, "2024-06-13 09:00", true, true},
        // An old alert counts back from itself and the result is refused.
        {"", "2024-06-12 18:00", "2024-06-09 12:00", 3600, "2024-06-09 11:00", false, false},
        // Midnight reads 00:01.
        {"2024-06-12 00:00", "", "", 300, "2024-06-11 23:56", false, true},
        // No deadline and no alert: now plus three days.
        {"", "", "", 600, "2024-06-13 09:50", false, true},
    };
    for (const auto& c : cases) {
        Step s;
        s.prazo = at(c.stepDeadline);
        s.alerta = at(c.alert);
        ActivityRow a;
        a.prazo = at(c.activityDeadline);
        SCOPED_TRACE(c.proposed);
        // The base is the alert if there is one, then the step's deadline, then the activity's. In
        // the second case the step's passed deadline wins over the activity's later one, so the
        // base becomes 13/06 10:00, and 3600 seconds less gives 09:00. In the midnight case 00:01
        // less 300 seconds gives 23:56 the day before.
        const QDateTime moment = rules().rescheduled(s, a, c.seconds);
        EXPECT_EQ(moment, at(c.proposed));
        // The overdue flag is compared only for cases without an alert of their own.
        if (!*c.alert)
            EXPECT_EQ(rules().alertProposal(s, a).overdue, c.overdue);
        // An empty optional means accepted, otherwise it holds the message. It is dereferenced
        // below only where a refusal is expected.
        const auto refusal = rules().alertRefusal(moment, s, a);
        EXPECT_EQ(!refusal, c.accepted);
        if (!c.accepted)
            EXPECT_EQ(*refusal, u" data hora do alerta do andamento não pode ser menor que a data hora atual !!!"_s);
    }
    // Later than the step's deadline, while it lies ahead.
    Step s;
    // This deadline is still a day ahead of the clock, so an alert one hour past it is refused.
    // The same excess was accepted above, where the deadline had already passed.
    s.prazo = at("2024-06-11 10:00");
    EXPECT_EQ(*rules().alertRefusal(at("2024-06-11 11:00"), s, {}),
              u" data hora do alerta do andamento não pode ser maior que o prazo do andamento !!!"_s);

    // The first alert acknowledges the step in the same statement; a later one writes the alert alone.
    login(u"BETO"_s);
    // BETO has not acknowledged yet, so ciente takes the clock's 10:00 along with the alert.
    ASSERT_TRUE(rules().writeAlert(stepOf(u"BETO"_s), at("2024-06-11 18:00")));
    EXPECT_EQ(value(u"select concat(ciente,'|',alerta) from `db`.andamat where atendente='BETO'"_s),
              u"2024-06-10 10:00:00|2024-06-11 18:00:00"_s);
    // The clock moves an hour on so that a second acknowledgement would show as 11:00. The mark
    // has to stay at 10:00 while the alert changes.
    hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 11:00"_s);
    ASSERT_TRUE(rules().writeAlert(stepOf(u"BETO"_s), at("2024-06-12 08:00")));
    EXPECT_EQ(value(u"select concat(ciente,'|',alerta) from `db`.andamat where atendente='BETO'"_s),
              u"2024-06-10 10:00:00|2024-06-12 08:00:00"_s);
}

TEST_F(WorkingAnActivity, ForwardingHandsTheActivityOverAndClosesTheOldResponsible)
{
    login(u"BETO"_s);
    // Seen but neither acknowledged nor finished, so the ciente and fim marks checked on BETO's
    // row further down come from the forwarding.
    rules().markSeen(stepOf(u"BETO"_s));
    // The text holds a semicolon, a percent sign and an apostrophe, characters that could break or
    // change a statement if they were not quoted properly.
    Forwarding f{.responsibleShown = true, .responsible = u"DANI"_s, .text = u"Vá ao cliente; leve 10% d'água"_s,
                 .deadline = QDateTime(QDate(2024, 6, 14), QTime(17, 0))};
    ASSERT_FALSE(rules().forwardRefusal(f));
    rules().forward(act(), f);
    // DANI had no step, so forwarding creates one that is unseen and carries the new deadline.
    EXPECT_EQ(marks(u"DANI"_s), u"-|-|-|2024-06-14 17:00:00"_s);
    EXPECT_EQ(log(u"DANI"_s),
              u"<- Origem -> BETO - 10/06/2024 10:00)\r\n<- Responsável Atenção -> \r\nVá ao cliente; leve 10% d'água"_s)
        << "stored as typed";
    // Handing over closes the step of the responsible who forwards: acknowledged and finished at
    // the same moment.
    EXPECT_EQ(marks(u"BETO"_s), u"2024-06-10 10:00:00|2024-06-10 10:00:00|2024-06-10 10:00:00|-"_s);
    // The sector moves with the person, read from DANI's user row.
    EXPECT_EQ(value(u"select concat(responsavel,'|',setor) from `db`.atendcli"_s), u"DANI|CAMPO"_s);

    // To the current responsible: the section follows the separator, his seen row reopens, nobody else's marks move.
    login(u"DANI"_s);
    // DANI sees the step first. Otherwise the check that forwarding clears the seen mark would
    // pass without anything having been reopened.
    rules().markSeen(stepOf(u"DANI"_s));
    login(u"ANA"_s);
    // Kept as they are now, so the checks below can tell what was appended to DANI and that CAIO's
    // row was left alone.
    const QString before = log(u"DANI"_s);
    const QString caio = marks(u"CAIO"_s);
    rules().forward(act(), {.responsibleShown = true, .responsible = u"DANI"_s, .names = {u"DANI"_s}, .text = u"Urgente"_s});
    EXPECT_EQ(log(u"DANI"_s), before + u"\r\n --------------------------------------------\r\n<- Origem -> ANA - 10/06/2024 10:00)\r\n"
                                       "<- Responsável Atenção -> \r\nUrgente"_s)
        << "ticked by name too, he still gets one section";
    // The seen mark is gone, but the deadline of the first forwarding stays, since this one brings
    // none.
    EXPECT_EQ(marks(u"DANI"_s), u"-|-|-|2024-06-14 17:00:00"_s);
    EXPECT_EQ(marks(u"CAIO"_s), caio);
    // ANA not ticked: her own row records what she sent.
    EXPECT_TRUE(log(u"ANA"_s).endsWith(u" <- Comentário -> ANA - 10/06/2024 10:00)\r\nUrgente"_s)) << qPrintable(log(u"ANA"_s));

    // On a concluded activity the responsible stays.
    exec(u"update `db`.atendcli set fim='2024-06-10 09:00:00'"_s);
    // act() reads the row again and so carries the fim just written. CAIO gets the text as a step,
    // but the activity is not handed to him.
    rules().forward(act(), {.responsibleShown = true, .responsible = u"CAIO"_s, .text = u"Revise"_s});
    EXPECT_EQ(value(u"select responsavel from `db`.atendcli"_s), u"DANI"_s);
    EXPECT_TRUE(log(u"CAIO"_s).endsWith(u"<- Responsável Atenção -> \r\nRevise"_s));
}

TEST_F(WorkingAnActivity, ForwardingRefusalsAndFollowUpsBySector)
{
    // The checks run in a fixed order: the responsible when his box is shown, then the follow-up,
    // then the text. Each call below leaves out one thing, so the message shows which check
    // stopped it.
    const QString none = u"ANA, defina o Acompanhamento !!!"_s;
    EXPECT_EQ(rules().forwardRefusal({.responsibleShown = true, .text = u"x"_s})->text, u"ANA, defina o Responsável !!!"_s);
    // A responsible alone is enough in the last call, but asking for a follow-up by sector without
    // choosing any is refused.
    EXPECT_EQ(rules().forwardRefusal({.responsibleShown = true, .responsible = u"BETO"_s, .bySector = true, .text = u"x"_s})->text, none);
    EXPECT_EQ(rules().forwardRefusal({.text = u"x"_s})->text, none);
    // Two blanks count as no text.
    EXPECT_EQ(rules().forwardRefusal({.names = {u"CAIO"_s}, .text = u"  "_s})->text, u"ANA, defina o Descrição do Andamento !!!"_s);
    EXPECT_FALSE(rules().forwardRefusal({.responsibleShown = true, .responsible = u"BETO"_s, .text = u"x"_s}));

    // A follow-up to a sector: its members, a row reopened where seen and a new one where missing.
    exec(u"update `db`.andamat set lido='2024-06-09 08:00:00',ciente='2024-06-09 08:00:00' where atendente='CAIO'"_s);
    // ANA's sector is VENDAS, outside the two chosen. CAIO, from SUPORTE, has a step already, and
    // DANI, from CAMPO, has none, which covers both the reopened and the new row.
    rules().forward(act(), {.bySector = true, .sectors = {u"SUPORTE"_s, u"CAMPO"_s}, .people = {u"ANA"_s, u"BETO"_s, u"CAIO"_s, u"DANI"_s},
                            .text = u"Veja"_s});
    EXPECT_EQ(marks(u"CAIO"_s), u"-|-|-|-"_s);
    EXPECT_TRUE(log(u"CAIO"_s).endsWith(u"<- Novo Andamento -> \r\nVeja"_s));
    EXPECT_EQ(log(u"DANI"_s), u"<- Origem -> ANA - 10/06/2024 10:00)\r\n<- Novo Andamento -> \r\nVeja"_s);
    // With no responsible shown, the follow-up leaves the responsible as he was.
    EXPECT_EQ(value(u"select responsavel from `db`.atendcli"_s), u"BETO"_s);
}

TEST_F(WorkingAnActivity, ACommentReopensTheRowOnceAndAComplementNeedsAnOpenActivity)
{
    // CAIO's step must be seen and acknowledged beforehand, or the cleared marks below would prove
    // nothing.
    exec(u"update `db`.andamat set lido='2024-06-09 08:00:00',ciente='2024-06-09 08:00:00' where atendente='CAIO'"_s);
    // ANA comments on CAIO's step. The section is signed by her, not by the step's owner, and both
    // marks are cleared so that he has to read it again.
    rules().comment(stepOf(u"CAIO"_s), u"Liguei"_s, {});
    EXPECT_EQ(marks(u"CAIO"_s), u"-|-|-|-"_s);
    EXPECT_EQ(log(u"CAIO"_s), u"<- Acompanhe -> \r\n\r\n <- Comentário -> ANA - 10/06/2024 10:00)\r\nLiguei"_s);
    // The comment is copied once to the author's own step, and the count of three rows shows that
    // no new step was made for it.
    EXPECT_EQ(log(u"ANA"_s).count(u"<- Comentário ->"_s), 1);
    EXPECT_EQ(value(u"select count(*) from `db`.andamat"_s), u"3"_s) << "ANA's own row took it";

    EXPECT_FALSE(rules().complementRefusal(act()));
    // ANA may complement as the creator. The section goes after the existing description, which is
    // kept.
    rules().complement(act(), u"Também o scanner"_s);
    EXPECT_EQ(value(u"select problema from `db`.atendcli"_s),
              u"Trocar toner\r\n <- Complemento -> ANA - 10/06/2024 10:00)\r\nTambém o scanner"_s);
    login(u"CAIO"_s);
    EXPECT_EQ(*rules().complementRefusal(act()),
              u", Só quem pode alterar a descrição dessa atividade é o Criador ou o Responsável !!!"_s);
    // CAIO is still logged in and still has no right to complement, yet the message is now about
    // the conclusion: the activity's state is checked before the person.
    exec(u"update `db`.atendcli set fim='2024-06-10 09:00:00'"_s);
    EXPECT_EQ(*rules().complementRefusal(act()), u", Esse Atendimento já foi Concluído não é possível Alterar !!!"_s);
}

TEST_F(WorkingAnActivity, ConclusionNeedsASolutionAndAPaymentWhenCharged)
{
    // The refusal judges the row passed in, so the solution and the total can be set here without
    // saving them.
    ActivityRow a = act();
    EXPECT_EQ(*rules().conclusionRefusal(a), u"Não é possível concluir uma Atividade sem a descrição da Solução  !!!"_s);
    a.solucao = u"Toner trocado"_s;
    // A total above zero brings in the payment check, which comes after the solution check. The
    // first refusal fell on the missing solution with a total of 0.
    a.total = 150;
    EXPECT_EQ(*rules().conclusionRefusal(a), u"é necessário lançar o Pagamento antes de concluir a Atividade: na aba \"Pagamento\" "
                                             u"abaixo da Atividade clique no botão \"Pagamento\" e lance o Total da Atividade  !!!"_s);
    // The ledger row is tied to the activity by its document: the activity's number followed by
    // "-1".
    exec(u"insert into `db`.recpag (documento,cliente,empresa,valorprevisto) values ('AT-00000001/24-1','ACME','LOJA',150)"_s);
    EXPECT_FALSE(rules().conclusionRefusal(a));

    // Finishing a step requires its acknowledgement. CAIO's is still open at this point, so he is
    // refused until the update below sets ciente.
    login(u"CAIO"_s);
    EXPECT_EQ(*rules().finishRefusal(stepOf(u"CAIO"_s)), u" só pode dar conclusão depois de dar Ciente !!!"_s);
    exec(u"update `db`.andamat set lido='2024-06-09 08:00:00',ciente='2024-06-09 08:00:00' where atendente='CAIO'"_s);
    EXPECT_FALSE(rules().finishRefusal(stepOf(u"CAIO"_s)));
    ASSERT_TRUE(rules().finishStep(stepOf(u"CAIO"_s)));
    // Only fim takes the clock's moment. The earlier seen and acknowledged marks are not
    // overwritten.
    EXPECT_EQ(marks(u"CAIO"_s), u"2024-06-09 08:00:00|2024-06-09 08:00:00|2024-06-10 10:00:00|-"_s);
    EXPECT_EQ(value(u"select ifnull(fim,'-') from `db`.atendcli"_s), u"-"_s) << "a follower's finish leaves the activity open";
}

TEST_F(WorkingAnActivity, ATypedReturnAndEmptyingTheConclusion)
{
    using comms::internal::typedReturn;
    // A day alone means midnight, and a two-digit year such as 24 is read as 2024. Emptying the
    // box is a valid entry without a moment, which is why validity and moment are checked apart.
    const struct {
        const char* typed;
        bool valid;
        const char* moment;  // empty: the box emptied
    } cases[] = {
        {"", true, ""},
        {" 10/06/2024", true, ""},  // a leading blank empties the box
        {"10/06/2024", true, "2024-06-10 00:00"},
        {"10/06/24 14:30", true, "2024-06-10 14:30"},
        {"31/13/2024", false, ""},
        {"14:30", false, ""},  // a time alone is no date
        {"amanha", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto t = typedReturn(QLatin1String(c.typed));
        EXPECT_EQ(t.valid, c.valid);
        // An invalid moment is turned into an empty text, so the emptied box and the refused
        // entries share the same expected value.
        EXPECT_EQ(t.moment.isValid() ? t.moment.toString(u"yyyy-MM-dd HH:mm"_s) : QString(), QLatin1String(c.moment));
    }

    // Who may, then the solution, then the conclusion; a nickname within the
    // responsible's name is enough here.
    ActivityRow a = act();
    // The logged-in nickname BETO is only part of this name, which separates the typed return from
    // the double click checked at the end.
    a.responsavel = u"BETO SILVA"_s;
    login(u"CAIO"_s);
    EXPECT_EQ(*rules().typedReturnRefusal(a),
              u"A Baixa da Atividade só pode ser feita pelo Criador ou Responsável da Pendência ou pelo SUPERVISOR !!!"_s);
    // The supervisor passes the check on the person although CAIO is neither creator nor
    // responsible, and is then stopped by the missing solution.
    hub().setSetting(u"TipoUsuario"_s, u"SUPERVISOR"_s);
    EXPECT_EQ(*rules().typedReturnRefusal(a), u"O Campo de Solução deve ser Preenchido antes da Baixa da Atividade !!!"_s);
    hub().setSetting(u"TipoUsuario"_s, u"NORMAL"_s);
    login(u"BETO"_s);
    a.solucao = u"Feito"_s;
    EXPECT_EQ(*rules().typedReturnRefusal(a), u"Não é possível Retornar ao cliente sem ter concluído a Atividade !!!"_s);
    // The conclusion is the last condition. With fim set, the same user and row are accepted.
    a.fim = QDateTime(QDate(2024, 6, 10), QTime(9, 30));
    EXPECT_FALSE(rules().typedReturnRefusal(a));
    EXPECT_TRUE(rules().returnRefusal(a)) << "the double click asks for the exact responsible";

    // Emptying "Concluído" reopens at once, and only in the open tables.
    exec(u"update `db`.atendcli set fim='2024-06-10 09:30:00'"_s);
    // Called first with the concluded tables: it must return false and leave fim in place, so that
    // the next call still has something to reopen.
    EXPECT_FALSE(StepRules(hub(), shell::activity::concludedTables()).reopen(act()));
    EXPECT_TRUE(rules().reopen(act()));
    EXPECT_EQ(value(u"select ifnull(fim,'-') from `db`.atendcli"_s), u"-"_s);
}

TEST_F(WorkingAnActivity, WhoMayTypeIntoWhichBox)
{
    const ActivityRow a = act();  // ANA created it, BETO is responsible
    const QString others = u", esse campo só pode ser alterado por [ANA] ou por um Supervisor !!!"_s;
    const QString special = u", esse campo só pode ser alterado pelo Criador, Responsável ou com direitos especiais !!!"_s;
    // Each row is one user typing into one column. The customer's data belongs to the creator or a
    // supervisor, even against the responsible. The summary also opens to the responsible or the
    // special right. For a concluded record the responsible is refused even with that right, while
    // CAIO, who has only the right, is accepted. The deadline is closed to the creator too, and
    // "sistema" accepts CAIO without any right.
    const struct {
        const char* user;
        const char* type;
        const char* right;  // empty: none
        const char* column;
        bool concluded;
        QString refusal;  // empty: accepted
    } cases[] = {
        {"ANA", "NORMAL", "", "cliente", false, {}},
        {"BETO", "NORMAL", "", "contato", false, others},
        {"BETO", "NORMAL", "", "total", false, others},
        {"CAIO", "SUPERVISOR", "", "empresa", false, {}},
        {"BETO", "NORMAL", "", "resumoproblema", false, {}},
        {"BETO", "NORMAL", "duredivalteraratividade", "resumoproblema", true, u", registros concluídos não podem ser alterados !!!"_s},
        {"CAIO", "NORMAL", "", "resumoproblema", false, special},
        {"CAIO", "NORMAL", "duredivalteraratividade", "resumoproblema", true, {}},
        {"ANA", "NORMAL", "", "prazoconclusao", false, u", você não tem direito a alterar este campo !!!"_s},
        {"BETO", "NORMAL", "", "versao", false, others},
        {"CAIO", "NORMAL", "", "sistema", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.column);
        // User, type and rights live on the shared hub, so each case sets all three. One left out
        // would keep the value of the case before.
        login(QLatin1String(c.user));
        hub().setSetting(u"TipoUsuario"_s, QLatin1String(c.type));
        hub().ListaDireitos = *c.right ? QStringList{QLatin1String(c.right)} : QStringList{};
        EXPECT_EQ(rules().typingRefusal(QLatin1String(c.column), a, c.concluded).value_or(QString()), c.refusal);
    }
    // The new name itself needs the right, for the creator as well.
    hub().ListaDireitos.clear();
    // The call takes no activity, so it cannot tell a creator from anyone else: the right alone
    // changes the answer.
    EXPECT_EQ(rules().renameRefusal().value_or(QString()), special);
    hub().ListaDireitos = {u"duredivalteraratividade"_s};
    EXPECT_FALSE(rules().renameRefusal());
}

TEST_F(WorkingAnActivity, AReturnWaitsForTheLastStepThenArchivesEverythingAtOnce)
{
    // Both fields are given a time of day, since the archived row below keeps it for
    // previsaoconclusao and drops it for prazoconclusao.
    exec(u"update `db`.atendcli set prazoconclusao='2024-06-12 18:00:00',previsaoconclusao='2024-06-08 09:00:00'"_s);
    // Finishes every step but CAIO's, leaving one open step to hold the archive back.
    exec(u"update `db`.andamat set lido=inicio,ciente=inicio,fim='2024-06-10 09:00:00' where atendente<>'CAIO'"_s);
    ActivityRow a = act();
    a.solucao = u"Feito"_s;
    a.fim = QDateTime(QDate(2024, 6, 10), QTime(9, 30));
    // The typed return is 09:45. It asks for the archive, but the stored return will be a
    // different moment, as checked below.
    a.retorno = QDateTime(QDate(2024, 6, 10), QTime(9, 45));
    // save() returns whether the activity was archived, so false here does not mean that the row
    // failed to save.
    EXPECT_FALSE(rules().save(a)) << "CAIO's step is open";
    EXPECT_EQ(value(u"select count(*) from `db`.atendcli"_s), u"1"_s);

    exec(u"update `db`.andamat set fim='2024-06-10 09:50:00' where atendente='CAIO'"_s);
    // Moved past both the typed return and the last step's end, so the check can tell which moment
    // is stored.
    hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 11:15"_s);
    EXPECT_TRUE(rules().save(a));
    // Two counts joined as text: "00" means that neither the activity nor any step is left in the
    // open tables.
    EXPECT_EQ(value(u"select count(*) from `db`.atendcli"_s) + value(u"select count(*) from `db`.andamat"_s), u"00"_s);
    // The return is stamped with the clock's 11:15 and not the typed 09:45, while the conclusion
    // keeps the 09:30 it was given. The deadline comes back as a day without its time.
    EXPECT_EQ(value(u"select concat_ws('|',numero,retornocliente,prazoconclusao,previsaoconclusao,solucao,fim) from `db`.concluid"_s),
              u"AT-00000001/24|2024-06-10 11:15:00|2024-06-12|2024-06-08 09:00:00|Feito|2024-06-10 09:30:00"_s);
    // Line breaks are shown as "/" to keep each step on one line. The order by recno shows that
    // the steps arrive in their original order.
    EXPECT_EQ(rows(u"select concat(atendente,'|',replace(andamento,'\\r\\n','/')) as x from `db`.andamhs order by recno"_s),
              (QStringList{u"ANA|<- Criador -> /"_s, u"BETO|<- Responsável Atenção -> /"_s, u"CAIO|<- Acompanhe -> /"_s}))
        << "texts move unchanged";
}

TEST_F(WorkingAnActivity, AFailedArchiveLeavesTheActivityWhereItWas)
{
    // All steps are finished, so an open step cannot be the reason for the refusal below.
    exec(u"update `db`.andamat set fim='2024-06-10 09:00:00'"_s);
    // The archive's steps table cannot take the rows: the whole move is undone.
    exec(u"drop table `db`.andamhs"_s);
    // The table has the number but none of the other step columns, so copying the steps into it
    // fails.
    exec(u"create table `db`.andamhs (recno int auto_increment primary key, numero varchar(15)) engine=InnoDB"_s);
    EXPECT_FALSE(rules().archive(u"AT-00000001/24"_s));
    // Three counts joined as text, not the number 130: one activity and three steps still open,
    // and nothing in concluid. A 1 at the end would mean that the activity was copied before the
    // failure and not undone.
    EXPECT_EQ(value(u"select count(*) from `db`.atendcli"_s) + value(u"select count(*) from `db`.andamat"_s)
                  + value(u"select count(*) from `db`.concluid"_s),
              u"130"_s);
    // Puts the regular table back, because the suite builds it only once and later tests archive
    // into it.
    exec(u"drop table `db`.andamhs"_s);
    (*hub_)->schema().RebuildTable(u"andamhs"_s, false);
}

TEST_F(WorkingAnActivity, SavingWithoutStepsWritesTheCreationRowAndDeletionNeedsNone)
{
    // Any step blocks the deletion, even for ANA, who created the activity.
    EXPECT_EQ(*rules().deleteRefusal(act()), u", Não é possível excluir atendimento enquanto houver andamento associado. Verifique !!!"_s);
    exec(u"delete from `db`.andamat"_s);
    // False because nothing was archived. The save still leaves a step behind, written for the
    // creator and already seen and finished.
    EXPECT_FALSE(rules().save(act()));
    // The text is compared in hexadecimal because it ends in a lone carriage return, which would
    // be hard to see in a failure message. The expected side is UTF-8 in capitals to match the
    // server's hex().
    EXPECT_EQ(rows(u"select concat_ws('|',atendente,inicio,lido,fim,hex(andamento)) as x from `db`.andamat"_s),
              QStringList{u"ANA|2024-06-10 10:00:00|2024-06-10 10:00:00|2024-06-10 10:00:00|"_s
                          + QString::fromLatin1(QStringLiteral("<- Criação -> \r").toUtf8().toHex().toUpper())});
    // The save above wrote a step, which would block the deletion again.
    exec(u"delete from `db`.andamat"_s);
    EXPECT_FALSE(rules().deleteRefusal(act()));
    EXPECT_TRUE(rules().deleteActivity(act()));
    EXPECT_EQ(value(u"select count(*) from `db`.atendcli"_s), u"0"_s);
}

TEST_F(WorkingAnActivity, CaptureTakesTheResponsibility)
{
    login(u"BETO"_s);
    EXPECT_EQ(*rules().captureRefusal(act()), u" você já é Responsavel por essa atividade !!!"_s);
    // DANI becomes responsible without having a step, so the capture has to find out what to do
    // with a previous responsible who has no row.
    exec(u"update `db`.atendcli set responsavel='DANI'"_s);
    login(u"CAIO"_s);
    rules().capture(act());
    // A step is made for DANI that holds nothing but the note of who captured the activity.
    EXPECT_EQ(log(u"DANI"_s), u"<- Capturado por CAIO ->"_s) << "the previous responsible without a row";
    EXPECT_EQ(value(u"select responsavel from `db`.atendcli"_s), u"CAIO"_s);
    // Capturing marks CAIO's own step as seen, but he still has to acknowledge and finish it.
    EXPECT_EQ(marks(u"CAIO"_s), u"2024-06-10 10:00:00|-|-|-"_s);
    EXPECT_TRUE(log(u"CAIO"_s).endsWith(u"\r\n<- Criador Capturado ->"_s));
    // CAIO is the responsible by now, yet the message is about the conclusion: that check comes
    // before the one on already being responsible.
    exec(u"update `db`.atendcli set fim='2024-06-10 09:00:00'"_s);
    EXPECT_EQ(*rules().captureRefusal(act()), u" não é possível Capturar a Responsabilidade de uma Atividade Concluída !!!"_s);
}

TEST_F(WorkingAnActivity, PaymentsAndTheSlipsPayer)
{
    ActivityRow a = act();
    EXPECT_EQ(*rules().paymentRefusal(a), u" não é possível gerar pagamento com Valor zerado !!!"_s);
    // Three instalments of 1234.5, which add up to the total of 3703.5 set below.
    exec(u"insert into `db`.recpag (documento,cliente,empresa,valorprevisto) values ('AT-00000001/24-1','ACME','LOJA',1234.5),"
         "('AT-00000001/24-2','ACME','LOJA',1234.5),('AT-00000001/24-3','ACME','LOJA',1234.5)"_s);
    a.total = 3703.5;
    // Ledger rows for the activity already exist, so a second payment is refused with a message
    // that names its number.
    EXPECT_TRUE(rules().paymentRefusal(a)->contains(u"referentes a [AT-00000001/24] no Módulo Financeiro."_s));
    ASSERT_TRUE(rules().appendPaymentNote(a));
    // One line is added to the description, with the document and value of the first instalment:
    // 1.234,50 and not the total of 3.703,50.
    EXPECT_EQ(value(u"select problema from `db`.atendcli"_s),
              u"Trocar toner\r\nPagamento AT-00000001/24-1 R$ 1.234,50  Usuário:ANA"_s);

    // With enderecocob empty, the block shows the ordinary address. The tax number is stored with
    // just its slash and dash and gets its dots when shown.
    exec(u"insert into `db`.cliente (fantasia,nome,cgc,endereco,bairro,cidade,uf,cep,enderecocob) values "
         "('ACME','ACME COMERCIO LTDA','99999999/9999-99','RUA A 1','CENTRO','RECIFE','PE','50000-000','')"_s);
    EXPECT_EQ(rules().payerBlock(u"ACME"_s),
              u"ACME COMERCIO LTDA (ACME)   CNPJ:99.999.999/9999-99\r\nRUA A 1 CENTRO\r\nRECIFE - PE - Cep:50000-000"_s);
    // An unknown customer gives an empty text, not a block with blank fields.
    EXPECT_EQ(rules().payerBlock(u"NINGUEM"_s), QString());
}

// The activity's own rows are its payment whoever the customer now is and
// wherever they are: still open or moved to the history.
TEST_F(WorkingAnActivity, TheOwnLedgerRowsAreThePaymentWhereverTheyAre)
{
    ActivityRow a = act();
    a.total = 300;
    a.solucao = u"Toner trocado"_s;
    // Changed only in memory, so the ledger row below still names ACME. The match has to come from
    // the document.
    a.cliente = u"ACME SA"_s; // corrected after the payment was written for ACME
    exec(u"insert into `db`.recpag (documento,cliente,empresa,valorprevisto) values ('AT-00000001/24-1','ACME','LOJA',300)"_s);
    // The same ledger row works in two directions: it blocks another payment and lets the
    // conclusion through.
    EXPECT_TRUE(rules().paymentRefusal(a)) << "paid once already";
    EXPECT_FALSE(rules().conclusionRefusal(a));
    exec(u"delete from `db`.recpag"_s);
    // The same row, now in the history and no longer in the open ledger. Both answers must stay
    // the same.
    exec(u"insert into `db`.hstconta (documento,cliente,empresa,valorprevisto) values ('AT-00000001/24-1','ACME','LOJA',300)"_s);
    EXPECT_TRUE(rules().paymentRefusal(a)) << "paid, in the history";
    EXPECT_FALSE(rules().conclusionRefusal(a)) << "paid, in the history";
}

TEST_F(WorkingAnActivity, TheLinkMenuOffersWhatExists)
{
    // The document is 'X' on purpose: the links below name another text or the same one, and only
    // the number in brackets finds the row.
    exec(u"insert into `db`.recpag (recno,documento) values (57,'X')"_s);
    // Turns each menu item into "caption:key", so that a whole menu can be compared as one list,
    // order included.
    const auto captions = [](const std::vector<comms::internal::LinkItem>& items) {
        QStringList out;
        for (const auto& i : items)
            out << i.caption + u':' + i.key;
        return out;
    };
    // The 57 in brackets is the recno of the ledger row. The VN-00012 before it matches no
    // document and doesn't matter.
    EXPECT_EQ(captions(rules().linkMenu(u"Fin=VN-00012[57]"_s)), QStringList{u"Financeiro:57"_s});
    // The COB prefix offers the slip as well as the ledger entry, both with the same key.
    EXPECT_EQ(captions(rules().linkMenu(u"COB=X[57]"_s)), (QStringList{u"Financeiro:57"_s, u"Cobrança:57"_s}));
    // No row has recno 58, so the menu is empty instead of offering a link that leads nowhere.
    EXPECT_TRUE(rules().linkMenu(u"Fin=VN-00012[58]"_s).empty());
    exec(u"insert into `db`.venda (recno,numero) values (9,'LJ1-VN-000001')"_s);
    // A link without brackets is looked up by the sale's number, and the item's key is the recno
    // found, 9.
    EXPECT_EQ(captions(rules().linkMenu(u"LJ1-VN-000001"_s)), QStringList{u"Movimento:9"_s});
}

TEST_F(WorkingAnActivity, TheServiceNoteOfAProspectTakesItsAddress)
{
    // The cliente table was emptied by SetUp, so ACME exists only among the prospects and the
    // address must come from there.
    exec(u"insert into `db`.clipot (fantasia,apelido,endereco,bairro,referencia,fonecomercial,foneresidencial) values "
         "('ACME','JOSE','RUA B 2','BOA VISTA','ESQUINA','3222-0000','3333-1111')"_s);
    exec(u"update `db`.atendcli set total=1234.5"_s);
    // The note is created while the clock reads 10:00, and that is the moment it keeps as its
    // emission.
    comms::internal::TVxNotaServico note(hub());
    // Five minutes pass between creating and filling the note. If fill() read the clock again,
    // Emissao would show 10:05.
    hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 10:05"_s);
    note.fill(act());
    EXPECT_EQ(note.Emissao, u"10/06/2024 10:00"_s) << "one emission moment, the note's own";
    // The two phones are joined by a blank and the reference follows the address after a comma.
    // The visit date is the activity's deadline, 12/06/2024 18:00.
    EXPECT_EQ(QStringList({note.Contato, note.Endereco, note.Fone, note.Valor, note.DataVisita}),
              QStringList({u"JOSE"_s, u"RUA B 2 BOA VISTA, ESQUINA"_s, u"3222-0000 3333-1111"_s, u"R$ 1.234,50"_s, u"12/06/2024 18:00"_s}));
    // The page as a person sees it.
    QImage page(794, 1123, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the sheet is painted white before anything is drawn on
    // it.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image is kept, since a painter must be
        // finished before its device is used elsewhere.
        QPainter painter(&page);
        // From here on the units are millimetres: 794 pixels over the 210 mm width of A4 is about
        // 3.78 pixels per millimetre, and 1123 pixels down gives the 297 mm height. The margins
        // are applied after the scale, so they are in millimetres as well.
        painter.scale(794 / 210.0, 794 / 210.0);
        painter.translate(note.margins.left(), note.margins.top());
        note.paintPage(0, painter, {});
    }
    // The picture is kept for a person to look at. The test itself compares only the fields above.
    keepPicture(page, u"nota_servico.png"_s);
}

} // namespace
