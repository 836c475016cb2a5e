// The linked voucher and the management report on the models whose
// drivers answer differently: a silent Daruma, Sweda's blank lines, the X
// reading of Urano FIT, and the close that is not flagged.
#include "teffixture.h"
#include "helpers.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tef_testing;
using fiscal_testing::callsOf;

namespace {

using testing_support::u;

// Gives the tests the simulator's call log as text, so they can check the order of driver calls
// and the absence of any, which message boxes and return values don't show.
class Vouchers : public TefTest {
protected:
    // One entry per logged call, in log order: the function's name, a space, then its arguments
    // joined by spaces. Nothing is cleared here, so a test that wants its own calls notes the size
    // first.
    QStringList calledFunctions()
    {
        QStringList names;
        for (const QJsonObject& c : callsOf(ecf::simulator().callsPath()))
            names << c[u("fn")].toString() + u(" ") + fiscal_testing::argsOf(c).join(QLatin1Char(' '));
        return names;
    }
};

TEST_F(Vouchers, SilentDarumaAsksThreeTimesThenGivesUp)
{
    login(u("Daruma FS345"));
    cardCoupon();
    // Set after the login and the coupon, so that the silence meets the opening of the voucher and
    // not the steps that prepare it.
    faults([](ecf::Faults& f) { f.silent = 1000; });
    ui::MessageBoxScript::clear();
    // Starts as true so that the false expected below must come from the failed opening, not from
    // an earlier value.
    tef::VinculadoOk() = true;
    tef::AbreVinculado(h(), u("Cartao"), u("000001"), 12.34);
    EXPECT_FALSE(tef::VinculadoOk());
    QStringList texts = fiscal_testing::shownTexts();
    const QString v2 = u("IMPRESSORA NÃO RESPONDE, VERIFIQUE OS CABOS E TENTE NOVAMENTE");
    EXPECT_EQ(texts.count(v2), 3) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.last(), u("Ana, Não Consegui Abrir o Cupom não Fiscal Vinculado Cartao !!!"));
}

TEST_F(Vouchers, SwedaPrintsABlankLineAsTenBlanks)
{
    login(u("Sweda IF ST200"));
    cardCoupon();
    tef::AbreVinculado(h(), u("Cartao"), u("000001"), 12.34);
    ASSERT_TRUE(tef::VinculadoOk());
    EXPECT_GT(tef::ImprimeVinculado(h(), u("   ")), 0);
    const auto lines = fiscal_testing::argsOf(u("ECF_UsaComprovanteNaoFiscalVinculadoTEF"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value(0), QString(10, QLatin1Char(' ')));
    EXPECT_TRUE(tef::FechaVinculado(h()));
}

TEST_F(Vouchers, UranoFitReportFollowsAnXReading)
{
    login(u("Urano FIT"));
    // The login may already have logged calls; skipping them keeps one of its readings from being
    // taken for the report's.
    const qsizetype before = calledFunctions().size();
    tef::AbreGerencial(h());
    const QStringList after = calledFunctions().mid(before);
    // A list search by pattern must match the whole entry, hence the ".*" around the name. A
    // missing call gives -1, so the check for 0 or more is needed: a report without a reading
    // would still pass the comparison of positions.
    const qsizetype reading = after.indexOf(QRegularExpression(u(".*EmiteLeituraX.*")));
    const qsizetype report = after.indexOf(QRegularExpression(u(".*AbreGerencial.*")));
    EXPECT_GE(reading, 0) << after.join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(report, reading) << after.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Vouchers, AnOpenDocumentIsTheDriversFlagOrTakenAsOpenWhereTheModelKeepsNone)
{
    // The answers expected while the driver's flags are false: Elgin FIT, for example, gives 1 for
    // the voucher but 0 for the report. With the flags true, each model must answer 1 to both.
    const struct {
        const char* model;
        int voucherUnflagged, reportUnflagged;
    } cases[] = {
        {"Sweda IF ST200", 0, 0},
        {"Elgin FIT", 1, 0},
        {"Urano FIT", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        login(u(c.model));
        fiscal::FiscalDriver* d = fiscal::currentSession()->driver();
        ASSERT_NE(d, nullptr);
        d->VinculadoAberto = d->GerencialAberto = false;
        EXPECT_EQ(tef::IsLinkedVoucherOpen(h()), c.voucherUnflagged);
        EXPECT_EQ(tef::IsManagementReportOpen(h()), c.reportUnflagged);
        d->VinculadoAberto = d->GerencialAberto = true;
        EXPECT_EQ(tef::IsLinkedVoucherOpen(h()), 1);
        EXPECT_EQ(tef::IsManagementReportOpen(h()), 1);
    }
}

TEST_F(Vouchers, DarumaFs600CutsThePaperBetweenCopies)
{
    login(u("Daruma FS600"));
    cardCoupon();
    h().setSetting(u("TipoTef"), u("Dedicado"));  // no manager check
    // Two copies of a one-line receipt: the line is in the journal twice, but the guillotine runs
    // once.
    h().setSetting(u("ViaTef"), u("2"));
    routines().sessao.LinhasComprovante = {u("VIA UNICA")};
    routines().sessao.QuantidadeLinhasComprovante = 1;
    routines().campos.EdNomeRede = u("REDECARD");
    EXPECT_TRUE(tef::ImprimeComprovanteTEF(h(), u("Cartao"), u("000001"), 12.34, false));
    EXPECT_EQ(fiscal_testing::argsOf(u("Daruma_FIMFD_AcionarGuilhotina")).size(), 1u);
    EXPECT_EQ(journal().count(u("VIA UNICA")), 2);
}

TEST_F(Vouchers, UnflaggedCloseLeavesThePrinterAlone)
{
    login(u("Bematech - MP2100 TH FI"));
    const qsizetype before = calledFunctions().size();
    // Both "N" and a null string count as not flagged: the close reports success and the call log
    // doesn't grow.
    EXPECT_TRUE(tef::CloseLinkedVoucherIfFlagged(h(), u("N")));
    EXPECT_TRUE(tef::CloseLinkedVoucherIfFlagged(h(), QString()));
    EXPECT_EQ(calledFunctions().size(), before);
}

} // namespace
