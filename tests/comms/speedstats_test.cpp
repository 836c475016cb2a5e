// The activity statistics of a period, counted on a small set of archived
// and open activities: the average time, the kinds, the automation
// account's own share and the ranking by points per day.
#include "fixtures.h"
#include "comms/activities/speedstats.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/routines/conversions.h"
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::StringLiterals;
using comms::internal::Counted;
using comms::internal::SpeedResult;
using comms::internal::SpeedStats;

namespace {

QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), u"dd/MM/yyyy HH:mm:ss"_s); }

QString names(const Counted& c)
{
    QStringList out;
    for (const auto& r : c.rows)
        out << r.name + u'=' + QString::number(r.qtde);
    return out.join(u',');
}

class Statistics : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(u"vel"_s);
        for (const char* t : {"atendcli", "andamat", "concluid", "icatividade"})
            (*hub_)->schema().RebuildTable(QLatin1String(t), false);
        (*hub_)->schema().RebuildTable(u"tmp\\velocidade"_s, false);
    }
    static void TearDownTestSuite() { hub_.reset(); }
    void SetUp() override
    {
        for (const char* t : {"atendcli", "andamat", "concluid", "icatividade"})
            exec(u"delete from `db`."_s + QLatin1String(t));
        hub().setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        hub().setSetting(u"DataHoraDisplay"_s, u"20/06/2024 10:00"_s);
        exec(u"insert into `db`.icatividade (nomeatividade,pontuacao) values ('SUPORTE',3),('INSTALACAO',5)"_s);
        // BETO: 3m 35s, 4m 59s and exactly 2 minutes; the automation account's
        // own; CAIO's without a company.
        exec(u"insert into `db`.concluid (numero,atendente,responsavel,empresa,resumoproblema,inicio,retornocliente,total) values "
             "('AT-1','ANA','BETO','LOJA','SUPORTE','2024-06-03 10:00:00','2024-06-03 10:03:35',0),"
             "('AT-6','ANA','BETO','LOJA','SUPORTE','2024-06-03 11:00:00','2024-06-03 11:04:59',0),"
             "('AT-2','ANA','BETO','LOJA','SUPORTE','2024-06-04 10:00:00','2024-06-04 10:02:00',0),"
             "('AT-3','DEVEZI','DEVEZI','LOJA','COBRANCA','2024-06-05 10:00:00','2024-06-05 11:00:00',0),"
             "('AT-4','ANA','CAIO','','INSTALACAO','2024-06-06 10:00:00','2024-06-06 12:00:00',0)"_s);
        // Open and informative: pending for BETO, out of the average.
        exec(u"insert into `db`.atendcli (numero,atendente,responsavel,empresa,resumoproblema,inicio) values "
             "('AT-5','ANA','BETO','LOJA','Informativo','2024-05-20 09:00:00')"_s);
    }
    static shell::HubContext& hub() { return **hub_; }
    static void exec(QString text)
    {
        text.replace(u"`db`"_s, u'`' + hub_->folder().base() + u'`');
        ASSERT_TRUE(serverExec(text)) << qPrintable(text);
    }
    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> Statistics::hub_;

TEST_F(Statistics, AverageLeavesOutShortActivitiesAndTheAutomationAccountHasItsOwnPie)
{
    SpeedStats stats(hub());
    const SpeedResult r = stats.run(at("01/06/2024 00:00:01"), at("11/06/2024 00:00:00"));
    // AT-2 (120 s), AT-3 (automation), AT-4 (no company) and AT-5
    // (informative) are left out: (215 + 299) / 2.
    EXPECT_EQ(r.average, 257);
    EXPECT_EQ(r.companyCaption, u"Média da Empresa = 04m 17s"_s);
    EXPECT_EQ(r.averageTitle, u"Tempo Médio de 01/06/2024 até 11/06/2024 Média Geral = 04m 17s"_s);
    ASSERT_EQ(r.companies.size(), 1u);
    EXPECT_EQ(r.companies[0].tempo, u"04m 17s"_s);
    EXPECT_EQ(shell::FormatDuration(95), u"01m 35s"_s);

    EXPECT_EQ(names(r.atividades), u"Suporte=3,Instalacao=1"_s);
    EXPECT_EQ(names(r.automacao), u"Cobranca=1"_s);
    EXPECT_EQ(r.automacao.title, u"Devezi de 01/06/2024 até 11/06/2024 = 1"_s);
    EXPECT_EQ(names(r.concluido), u"BETO=3,CAIO=1"_s);
    EXPECT_EQ(names(r.criacao), u"ANA=4"_s);
    EXPECT_EQ(names(r.pendente), u"BETO=1"_s);

    // Points per day over ten days: BETO 9, CAIO 5.
    ASSERT_EQ(r.ranking.size(), 2u);
    EXPECT_EQ(r.ranking[0].apelido, u"BETO"_s);
    EXPECT_DOUBLE_EQ(r.ranking[0].media, 0.9);
    EXPECT_EQ(r.ranking[1].posicao, 2);
    EXPECT_EQ(r.rankingTitle, u"Ranking Melhor Técnico de 01/06/2024 até 11/06/2024 Média Geral = 0,70"_s);

    // The scratch tables are MyISAM while the run is shown and gone on close.
    const QString base = hub_->folder().base();
    const QStringList tables = SpeedStats::remembered();
    ASSERT_FALSE(tables.isEmpty());
    EXPECT_EQ(serverValue(u"select engine from information_schema.tables where table_schema='"_s + base + u"' and table_name='"_s
                          + r.averageTable + u'\''),
              u"MyISAM"_s);
    stats.dropAll();
    EXPECT_EQ(serverValue(u"select count(*) from information_schema.tables where table_schema='"_s + base + u"' and table_name in ('"_s
                          + tables.join(u"','"_s) + u"')"_s),
              u"0"_s);
}

TEST_F(Statistics, EachRunRanksOnlyItsOwnPeriodAndOneDayRanksNobody)
{
    SpeedStats stats(hub());
    stats.run(at("01/06/2024 00:00:01"), at("11/06/2024 00:00:00"));
    // Only CAIO concluded in the second period: BETO, still pending, keeps no
    // points of the first run.
    const SpeedResult second = stats.run(at("05/06/2024 00:00:01"), at("07/06/2024 23:00:00"));
    ASSERT_EQ(second.ranking.size(), 1u);
    EXPECT_EQ(second.ranking[0].apelido, u"CAIO"_s);
    EXPECT_DOUBLE_EQ(second.ranking[0].media, 2.5);

    const SpeedResult oneDay = stats.run(at("06/06/2024 00:00:01"), at("06/06/2024 23:59:00"));
    EXPECT_EQ(names(oneDay.concluido), u"CAIO=1"_s);
    EXPECT_TRUE(oneDay.ranking.empty());
    EXPECT_TRUE(oneDay.rankingTitle.isEmpty());
    stats.dropAll();
}

}  // namespace
