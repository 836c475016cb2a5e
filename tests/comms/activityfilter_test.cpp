// The activity register's filter, without a screen: the condition the tree
// selects with, the criteria in words and in brackets, the follow-up join and
// the limit, for supervisors and other users.
#include "comms/activities/activityfilter.h"
#include <gtest/gtest.h>

using namespace comms::internal;

namespace {

// Puts together the context a filter is built in. The concluded flag switches the table set and
// the mode together, so a case cannot mix the two. The moment is a fixed, already quoted SQL
// literal, which lets the expected conditions be compared as plain text.
FilterContext as(const QString& user, bool supervisor, bool concluded = false)
{
    return {.tables = concluded ? shell::activity::concludedTables() : shell::activity::openTables(),
            .user = user,
            .supervisor = supervisor,
            .concludedMode = concluded,
            .nowSql = QStringLiteral("'2024-06-10 10:00:00'")};
}

// The clause an ordinary user gets, here for ANA: rows that are not private, plus private ones
// where she is the attendant or the responsible. The outer parentheses keep its "or" parts
// together when other criteria follow with "and".
const QString kAnaSees = QStringLiteral(
    "(Privado is null or Privado='' or Privado='F' or (Privado='T' and (atendcli.Atendente='ANA' or Responsavel='ANA')))");

} // namespace

TEST(ActivityFilter, FieldsBecomeConditionCaptionAndBrackets)
{
    // The typed day 01/06/2024 turns into '2024-06-01 00:00:01' in the statement, while the
    // overdue flag compares prazoconclusao with the context's moment.
    const ActivityFilter f = buildActivityFilter({.cliente = QStringLiteral("ACME"), .numero = QStringLiteral("AT-0001"),
                                                  .aberturaInicio = QStringLiteral("01/06/2024"), .atraso = true},
                                                 as(QStringLiteral("ANA"), false));
    EXPECT_EQ(f.condition, QStringLiteral(" where ") + kAnaSees
                               + QStringLiteral(" and Cliente like 'ACME%' and atendcli.Numero like 'AT-0001%' and "
                                                "atendcli.Inicio>='2024-06-01 00:00:01' and prazoconclusao<'2024-06-10 10:00:00'"));
    // The caption and the brackets keep the day as typed. They differ in form: a blank before each
    // parenthesis and none around the operator, against brackets with blanks around it.
    EXPECT_EQ(f.caption, QStringLiteral(" (Cliente=ACME) (Número=AT-0001) (Abertura>=01/06/2024) (Atrazado)"));
    EXPECT_EQ(f.brackets, QStringLiteral("[Cliente = ACME][Número = AT-0001][Abertura >= 01/06/2024][Atrazado]"));
    EXPECT_TRUE(f.join.isEmpty());
}

TEST(ActivityFilter, TypedTextsReachTheStatementQuoted)
{
    const ActivityFilter f = buildActivityFilter({.cliente = QStringLiteral("D'Ávila 10%")}, as(QStringLiteral("CHEFE"), true));
    // Without the C++ escapes the pattern is D\'Ávila 10\\%%. The apostrophe takes one backslash.
    // The typed percent takes two, because the string literal consumes one and the other must
    // reach "like" to make the percent an ordinary character. The last percent is the prefix
    // wildcard.
    EXPECT_EQ(f.condition, QStringLiteral(" where Cliente like 'D\\'Ávila 10\\\\%%'"));
    EXPECT_EQ(f.caption, QStringLiteral(" (Cliente=D'Ávila 10%)"));
}

TEST(ActivityFilter, ShowFiftyLimitsOnlyWhatHasACondition)
{
    // A supervisor with no criterion: no condition, so no limit.
    EXPECT_EQ(buildActivityFilter({.exibir50 = true}, as(QStringLiteral("CHEFE"), true)).condition, QString());
    // Any other user always has the private clause, so the limit applies.
    EXPECT_EQ(buildActivityFilter({.exibir50 = true}, as(QStringLiteral("ANA"), false)).condition,
              QStringLiteral(" where ") + kAnaSees + QStringLiteral(" limit 0,50"));
    // A join alone takes the limit too.
    EXPECT_TRUE(buildActivityFilter({.followUp = FollowUp::Concluido, .exibir50 = true}, as(QStringLiteral("CHEFE"), true))
                    .condition.endsWith(QStringLiteral(" limit 0,50")));
}

TEST(ActivityFilter, FollowUpCriteriaJoinTheSteps)
{
    // Each row gives the state, the mode, and the expected join and brackets for CAIO's steps as a
    // supervisor sees them. With a person the "on" part picks his rows and the "where" part ties
    // them to the activity by number. FollowUp::None still joins, and brings the private clause
    // along even for a supervisor, widened by the step's own attendant.
    const struct {
        FollowUp state;
        bool concluded;
        const char* join;
        const char* brackets;
    } cases[] = {
        {FollowUp::NaoVisto, false,
         " inner join andamat on andamat.atendente='CAIO' where (atendcli.numero=andamat.numero and (andamat.lido is null or andamat.lido=''))",
         "[Acompanhamento não visto = CAIO]"},
        {FollowUp::NaoCiente, false,
         " inner join andamat on andamat.atendente='CAIO' where (atendcli.numero=andamat.numero and (andamat.ciente is null or andamat.ciente=''))",
         "[Acompanhamento não ciente = CAIO]"},
        {FollowUp::Concluido, true,
         " inner join andamhs on andamhs.atendente='CAIO' where (concluid.numero=andamhs.numero and (andamhs.fim is not null and andamhs.fim<>''))",
         "[Acompanhamento concluído = CAIO]"},
        // The concluded mode has no open steps to look for.
        {FollowUp::NaoConcluido, true, "", ""},
        {FollowUp::NaoVisto, true, "", ""},
        {FollowUp::None, false,
         " inner join andamat on andamat.atendente='CAIO' where (atendcli.numero=andamat.numero) and (Privado is null or Privado='' or "
         "Privado='F' or (Privado='T' and (atendcli.Atendente='CHEFE' or Responsavel='CHEFE' or andamat.Atendente='CHEFE')))",
         "[Acompanhamento Pendente Concluir = CAIO][Responsável  = CAIO]"},
    };
    for (const auto& c : cases) {
        const ActivityFilter f = buildActivityFilter({.acompanhamento = QStringLiteral("CAIO"), .followUp = c.state},
                                                     as(QStringLiteral("CHEFE"), true, c.concluded));
        EXPECT_EQ(f.join, QString::fromUtf8(c.join)) << int(c.state);
        EXPECT_EQ(f.brackets, QString::fromUtf8(c.brackets)) << int(c.state);
        // With no other criterion the join text, which carries its own "where", is the whole
        // condition. In the two concluded cases without open steps both are empty.
        EXPECT_EQ(f.condition, f.join);
    }
    // Without a person every step counts.
    const ActivityFilter any = buildActivityFilter({.followUp = FollowUp::NaoVisto}, as(QStringLiteral("CHEFE"), true));
    // With no name to match, the "on" part ties steps to activities by number instead, and the
    // "where" part holds just the state test.
    EXPECT_EQ(any.condition, QStringLiteral(" inner join andamat on andamat.numero=atendcli.numero where ((andamat.lido is null or andamat.lido=''))"));
    EXPECT_EQ(any.caption, QStringLiteral(" (Não Visto)"));
}

TEST(ActivityFilter, AnOrdinaryUserKeepsThePrivateClauseWhateverTheFollowUp)
{
    // The clause must close the condition in its plain form for each state, including None, where
    // the supervisor's version above is widened by andamat.Atendente.
    for (FollowUp state : {FollowUp::None, FollowUp::NaoVisto, FollowUp::NaoCiente, FollowUp::Concluido, FollowUp::PendenteConclusao,
                           FollowUp::NaoConcluido}) {
        const ActivityFilter f = buildActivityFilter({.acompanhamento = QStringLiteral("CAIO"), .followUp = state},
                                                     as(QStringLiteral("ANA"), false));
        EXPECT_TRUE(f.condition.endsWith(QStringLiteral(" and ") + kAnaSees)) << int(state) << qPrintable(f.condition);
    }
}

// A caption that starts with an activity number gives the number without the customer and the
// days. Group captions, which hold a name and a count in parentheses, give an empty string, so a
// digit such as the 3 in "Suporte ( 3 )" is not taken for a number.
TEST(ActivityFilter, TheNumberOfACaption)
{
    EXPECT_EQ(shell::activity::numberInCaption(QStringLiteral("AT-00000012/24 - Acme Ltda ( 2 dias )")), QStringLiteral("AT-00000012/24"));
    EXPECT_EQ(shell::activity::numberInCaption(QStringLiteral("Atrasado ( 0 )")), QString());
    EXPECT_EQ(shell::activity::numberInCaption(QStringLiteral("Suporte ( 3 )")), QString());
}
