// The cost-centre reports: the balances by centre, account and master
// group over plain ledger rows, and the three prints run from the finance
// tab on a real hub.
#include "financetabscreen.h"
#include "reports/costcentres.h"
#include "shell/cfg.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// Builds one ledger row for the arithmetic tests. Amounts go in positive even for an outflow: the
// sign comes from tipo inside costCentreTotals, so a test states 40 and expects -40. Leaving out
// the account gives a row that has a centre only.
LedgerRow ccRow(const QString& tipo, double previsto, double real, const QString& centre, const QString& account = {})
{
    LedgerRow r;
    r.tipo = tipo;
    r.previsto = previsto;
    r.real = real;
    r.principal = centre;
    r.secundario = account;
    return r;
}

// The same row of type "4" goes through the three kinds of report. Only the synthetic one keeps
// the forecast of 100 in the forecast column; the other two put the 95 really received there. The
// realised column is 95 in each case.
TEST(CostCentres, ReceivedRowCountsItsForecastOrItsEffectiveAmount)
{
    const std::vector<LedgerRow> rows{ccRow(u"4"_s, 100, 95, u"Vendas"_s, u"Loja"_s)};
    const struct {
        CostCentreKind kind;
        double entradaPrevista, centrePrevisto;
    } cases[] = {{CostCentreKind::Synthetic, 100, 100}, {CostCentreKind::Analytic, 95, 95}, {CostCentreKind::Master, 95, 95}};
    for (const auto& c : cases) {
        const CostCentreTotals t = costCentreTotals(rows, c.kind);
        EXPECT_EQ(t.entradaPrevista, c.entradaPrevista) << int(c.kind);
        EXPECT_EQ(t.entradaReal, 95);
        ASSERT_EQ(t.centres.size(), 1u);
        EXPECT_EQ(t.centres[0].previsto, c.centrePrevisto);
        EXPECT_EQ(t.centres[0].real, 95);
        // Single rows are kept for the analytic kind alone; the other kinds must leave the list
        // empty.
        EXPECT_EQ(t.details.size(), c.kind == CostCentreKind::Analytic ? 1u : 0u);
    }
}

// Types "1" and "6" are subtracted and "2" is added, while "8" raises its centre without entering
// the entry or exit totals. In the analytic kind the paid "6" row counts its effective 12, not its
// forecast 10, so the exits are -(40 + 12) = -52 and the balance is 50 - 52 = -2.
TEST(CostCentres, OutflowsSubtractAndFundsMoveOnlyTheirCentre)
{
    const CostCentreTotals t = costCentreTotals({ccRow(u"1"_s, 40, 0, u"Adm"_s, u"Luz"_s),
                                                 ccRow(u"6"_s, 10, 12, u"Adm"_s, u"Luz"_s),
                                                 ccRow(u"8"_s, 30, 0, u"Adm"_s, u"Doacao"_s),
                                                 ccRow(u"2"_s, 50, 0, u"Vendas"_s)},
                                                CostCentreKind::Analytic);
    EXPECT_EQ(t.saidaPrevista, -52);
    EXPECT_EQ(t.saidaReal, -12);
    EXPECT_EQ(t.entradaPrevista, 50);  // the "8" row is in no running total
    EXPECT_EQ(t.saldoPrevisto(), -2);
    ASSERT_EQ(t.centres.size(), 2u);
    // The centre ends at -22, though its rows give -52 in the running totals: the 30 of the "8"
    // row is the difference.
    EXPECT_EQ(t.centres[0].previsto, -40 - 12 + 30);
    EXPECT_EQ(t.centres[0].real, -12);
    ASSERT_EQ(t.details.size(), 4u);
    // Details follow the order of the rows given, so index 1 is the "6" row, already negative and
    // with 12 in both columns.
    EXPECT_EQ(t.details[1].previsto, -12);
    EXPECT_EQ(t.details[1].real, -12);
}

// An account belongs to its centre: "Loja" under Adm and "Loja" under Vendas are two entries. The
// first and last rows share both names and add up to 10 + 5 = 15, and entries stay in the order in
// which they first appear.
TEST(CostCentres, AccountsKeyedByCentreAndAccountApart)
{
    const CostCentreTotals t = costCentreTotals({ccRow(u"2"_s, 10, 0, u"Adm"_s, u"Loja"_s),
                                                 ccRow(u"2"_s, 20, 0, u"AdmLoja"_s),
                                                 ccRow(u"2"_s, 30, 0, u"Vendas"_s, u"Loja"_s),
                                                 ccRow(u"2"_s, 5, 0, u"Adm"_s, u"Loja"_s)},
                                                CostCentreKind::Synthetic);
    ASSERT_EQ(t.accounts.size(), 3u);
    EXPECT_EQ(t.accounts[0].previsto, 15);
    EXPECT_EQ(t.accounts[1].principal, u"AdmLoja"_s);
    EXPECT_EQ(t.accounts[2].principal, u"Vendas"_s);
    // Simply joining the names would give "AdmLoja" for both pairs and merge their balances.
    EXPECT_NE(principalSecundarioKey(u"Adm"_s, u"Loja"_s), principalSecundarioKey(u"AdmLoja"_s, {}));
    // The key fits the work table's column.
    EXPECT_EQ(principalSecundarioKey(QString(30, u'x'), QString(30, u'y')).size(), 60);
}

// The master name is matched without its surrounding spaces, so " GERAL " and "GERAL" make one
// group of 10 - 4 = 6. A centre missing from the map is still counted, under an empty name.
TEST(CostCentres, MasterGroupsSumTheirCentres)
{
    const QHash<QString, QString> masterOf{{u"Adm"_s, u" GERAL "_s}, {u"Vendas"_s, u"GERAL"_s}};
    const CostCentreTotals t = costCentreTotals({ccRow(u"2"_s, 10, 0, u"Adm"_s), ccRow(u"1"_s, 4, 0, u"Vendas"_s),
                                                 ccRow(u"2"_s, 7, 0, u"Avulso"_s)},
                                                CostCentreKind::Master, masterOf);
    ASSERT_EQ(t.masters.size(), 2u);
    EXPECT_EQ(t.masters[0].name, u"GERAL"_s);
    EXPECT_EQ(t.masters[0].previsto, 6);
    EXPECT_EQ(t.masters[1].name, QString());  // no ccustop row: the empty group
    EXPECT_EQ(t.masters[1].previsto, 7);
}

// Runs the prints against real tables. The hub and its tables are made once for the suite, so the
// rows each test relies on are put back in SetUp.
class CostCentreScreen : public FinanceTabScreenTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"costcent"_s);
        for (const char* t : {"formapag", "empresa", "vendedor", "recpag", "hstconta", "contador", "cliente", "configgr",
                              "ccustop", "ccustos"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        // The tables outlive each test; without this the rows would pile up and double the
        // expected totals.
        for (const char* t : {"recpag", "ccustop"})
            serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t)));
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.9"_s);
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2026"_s);
        hub().ListaDireitos = {u"relatoriofinanceirover"_s};
        // Vendas alone gets a master group; Adm and AdmLoja are left without one on purpose, for
        // the master report's empty group.
        serverExec(u"insert into %1.ccustop (Descricao,Master) values ('Vendas','RECEITA')"_s.arg(base()));
        // One received row (100 forecast, 95 paid) and three open ones with no payment date:
        // entries of 40 and 20 and an exit of 30. The totals in the tests below are worked from
        // these four.
        serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,DataPagamento,"
                   u"ValorPrevisto,ValorReal,Cliente,CustoPrincipal,CustoSecundario,TipoLancamento) values "
                   u"('LOJA','4','VN-1','2026-03-01','2026-03-10','2026-03-10',100,95,'ANA','Vendas','Loja','NORMAL'),"
                   u"('LOJA','2','VN-2','2026-03-01','2026-03-12',null,40,0,'BIA','Vendas','Loja','NORMAL'),"
                   u"('LOJA','1','CP-1','2026-03-01','2026-03-11',null,30,0,'LUZ','Adm','Loja','NORMAL'),"
                   u"('LOJA','2','VN-3','2026-03-02','2026-03-13',null,20,0,'CIA','AdmLoja','','NORMAL')"_s.arg(base()));
        // Comes last, so that the screen opens with the settings, the access right and the rows
        // already in place.
        open();
    }
};

TEST_F(CostCentreScreen, SyntheticAndAnalyticPrintTheirBalances)
{
    choose(u"Principal / Secundário"_s);
    clickModel(u"CprSintetico"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s, u"A Pagar"_s, u"Recebido"_s});
    QString text = runAndDump(u"centres-synthetic"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"CprPrincipalSecundarioSintetico"_s}) << text.toStdString();
    // Entries forecast 100 + 40 + 20, exits 30; realised 95 in, nothing out.
    EXPECT_TRUE(text.contains(u"R$ 160,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"R$ -30,00"_s)) << text.toStdString();
    // Balance of the forecasts: 160 - 30.
    EXPECT_TRUE(text.contains(u"R$ 130,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"R$ 95,00"_s)) << text.toStdString();
    // "Adm"/"Loja" and "AdmLoja" stay two groups with their own totals.
    EXPECT_TRUE(text.contains(QRegularExpression(u"TOTAL\\s+Adm\\s+-30,00"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"TOTAL\\s+AdmLoja\\s+20,00"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"TOTAL\\s+Vendas\\s+140,00\\s+95,00"_s))) << text.toStdString();

    // Only the model changes; the report choice and the ticked types carry over from the first
    // run.
    clickModel(u"CprAnalitico"_s);
    text = runAndDump(u"centres-analytic"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"CprPrincipalSecundarioAnalitico"_s});
    // The received row counts 95 here; each account lists its own rows.
    EXPECT_TRUE(text.contains(u"R$ 155,00"_s)) << text.toStdString();
    // 95 + 40, where the synthetic print showed 100 + 40 = 140 for the same centre.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Vendas\\s+TOTAL\\s+135,00\\s+95,00"_s))) << text.toStdString();
    EXPECT_EQ(text.count(u"VN-1"_s), 1) << text.toStdString();
    EXPECT_EQ(text.count(u"CP-1"_s), 1) << text.toStdString();
    EXPECT_EQ(text.count(u"VN-3"_s), 1) << text.toStdString();
}

// The forecast column takes the received 95, as in the analytic print: RECEITA is 95 + 40 = 135
// and the entries are 135 + 20 = 155.
TEST_F(CostCentreScreen, MasterReportGroupsCentresAndLeavesUnknownOnesUnderAnEmptyGroup)
{
    choose(u"Master + Principal + Secundário"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s, u"A Pagar"_s, u"Recebido"_s});
    const QString text = runAndDump(u"centres-master"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"RelMasterPrincipalSecundario"_s}) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"TOTAL\\s+RECEITA\\s+135,00\\s+95,00"_s))) << text.toStdString();
    // Adm and AdmLoja have no ccustop row: the empty group holds -30 + 20.
    EXPECT_TRUE(text.contains(QRegularExpression(u"TOTAL\\s+-10,00"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"R$ 155,00"_s)) << text.toStdString();
}

// With "Recebido" left unticked the received row drops out, leaving entries of 40 + 20 = 60 and
// nothing realised.
TEST_F(CostCentreScreen, OpenRowsLeaveTheRealisedTotalsEmpty)
{
    choose(u"Principal / Secundário"_s);
    clickModel(u"CprSintetico"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s, u"A Pagar"_s});
    const QString text = runAndDump();
    ASSERT_EQ(tab_->ran(), QStringList{u"CprPrincipalSecundarioSintetico"_s}) << text.toStdString();
    const QStringList realised = text.split(u'\n').filter(u"Total Geral Realizado"_s);
    // Exactly one such line must exist before it is indexed; otherwise a missing label could not
    // be told from an empty total.
    ASSERT_EQ(realised.size(), 1) << text.toStdString();
    // An empty realised total prints no amount at all, not even a zero.
    EXPECT_FALSE(realised[0].contains(u"R$"_s)) << realised[0].toStdString();
    EXPECT_TRUE(text.contains(u"R$ 60,00"_s)) << text.toStdString();
}

} // namespace
