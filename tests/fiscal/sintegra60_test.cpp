// The reading rules of the record-60 capture: the values the reports put
// from character 28, by the family whose library wrote them.
#include "boxanswers.h"
#include "fiscal/api/session.h"
#include "fiscal/sintegra60.h"
#include "hubtest.h"
#include "shell/hub/schemaengine.h"
#include <gtest/gtest.h>

using namespace fiscal::internal;
using namespace testing_support;

namespace {

// A report line: the label, then the value from character `column`.
QString line(const QString& label, const QString& value, int column = 28)
{
    return label.leftJustified(column - 1, QLatin1Char(' ')) + value;
}

TEST(Sintegra60Reading, ReportValuesReachTheirColumns)
{
    const struct {
        Family family;
        bool master;
        QStringList lines;
        const char* column;
        QVariant expected;
    } cases[] = {
        // Every ICMS and ISS cancellation line of the Elgin FIT adds up.
        {Family::Elgin, false,
         {line(QStringLiteral("Cancelamentos ICMS"), QStringLiteral("1,50")),
          line(QStringLiteral("Cancelamentos ISS"), QStringLiteral("2,00"))},
         "ImpCancelamento", 3.5},
        {Family::Bematech, false, {line(QStringLiteral("Descontos"), QStringLiteral("R$ 1.234,56"))}, "ImpDesconto",
         1234.56},
        // A grand total loses every point before it is read.
        {Family::Bematech, true, {line(QStringLiteral("Totalizador geral"), QStringLiteral("1.234.567,89"))},
         "TotalizadorGeral", 1234567.89},
        {Family::Elgin, true, {line(QStringLiteral("Número do equipamento"), QStringLiteral("0001"))},
         "NumeroSequencial", QStringLiteral("001")},
        {Family::Elgin, true, {line(QStringLiteral("Número do equipamento"), QStringLiteral("12"))}, "NumeroSequencial",
         QStringLiteral("12")},
        {Family::Bematech, true, {line(QStringLiteral("Número do equipamento"), QStringLiteral("007"), 50)},
         "NumeroSequencial", QStringLiteral("007")},
        {Family::Daruma, true, {line(QStringLiteral("COO Inicial"), QStringLiteral("000123"), 45)}, "PrimeiroCupom",
         QStringLiteral("000123")},
        {Family::Daruma, true, {line(QStringLiteral("Venda Bruta"), QStringLiteral("250,00"), 40)}, "VendaBruta",
         250.0},
        // A Daruma emission date of zeros takes the working date.
        {Family::Daruma, false, {line(QStringLiteral("Data de emissão"), QStringLiteral("00/00/0000"))}, "Emissao",
         QStringLiteral("15/03/2010")},
        {Family::Bematech, false, {line(QStringLiteral("Data de emissão"), QStringLiteral("14/03/2010"))}, "Emissao",
         QStringLiteral("14/03/2010")},
        // The one-letter labels keep the last line holding the letter.
        {Family::Bematech, false,
         {line(QStringLiteral("Número de série"), QStringLiteral("99")), line(QStringLiteral("N"), QStringLiteral("3,00"))},
         "ImpNaoIncidente", 3.0},
    };
    for (const auto& c : cases) {
        CaptureRow row;
        for (const QString& l : c.lines)
            c.master ? masterLine(c.family, l, row) : analyticLine(c.family, l, QStringLiteral("15/03/2010"), row);
        const QVariant got = row.value(QLatin1String(c.column));
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(got.toDouble(), c.expected.toDouble(), 1e-9) << c.column << " " << qPrintable(c.lines.join('|'));
        else
            EXPECT_EQ(got.toString(), c.expected.toString()) << c.column;
    }
}

// With no printer report the capture has no serial nor date of a day:
// it saves nothing and says so, never "Sucesso".
class Sintegra60Capture : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("sint60cap"));
        hub().schema().RebuildTable(QStringLiteral("sint60a"), false);
    }
};

TEST_F(Sintegra60Capture, NoReportSavesNoDay)
{
    BoxAnswers boxes{"OK"};
    EXPECT_FALSE(fiscal::Sintegra60Click(hub()));
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("nada foi gravado"))) << boxes.texts.first().toStdString();
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from %1.sint60a").arg(base())), QStringLiteral("0"));
}

} // namespace
