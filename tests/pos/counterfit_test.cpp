// The counter on the smallest display it serves (1024x768): nothing of its
// header, its total or its key bar lies beyond the right edge, in any mode,
// even with the longest customer and seller names the registers hold.
#include "counter_fixture.h"
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

namespace pos_testing {
namespace {

class CounterFit : public CounterTest {};

TEST_F(CounterFit, EveryModeFitsTheSmallestDisplayWithTheLongestNames)
{
    const QString longName(60, QLatin1Char('W'));
    for (const char* mode : {"BALCAO", "CAIXA", "EXPEDICAO", "PETRAX"}) {
        SCOPED_TRACE(mode);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));  // the cashier's opening amount
        TBalcao* b = open(QLatin1String(mode));
        ASSERT_NE(b, nullptr);
        // A display whose fonts come out larger than the tests' own.
        QFont larger = b->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        b->setFont(larger);
        w<QLabel>(b, "NomeCliente")->setText(longName);
        w<QLabel>(b, "NomeVendedor")->setText(longName);
        for (const char* part : {"PnCabecalho", "PnTipoAtendimento", "PnVenda"}) {
            QWidget* p = w<QWidget>(b, part);
            ASSERT_NE(p, nullptr) << part;
            EXPECT_LE(p->minimumSizeHint().width(), 1024) << part;
        }
        EXPECT_EQ(b->findChild<QScrollArea*>(QStringLiteral("ScrollTela")), nullptr);
        if (QLatin1String(mode) == QLatin1String("PETRAX")) {
            // The forecourt's fields and nozzles stand in the counter's layout.
            for (const char* part : {"PnPetrax", "PnTelaPetrax"}) {
                QWidget* p = w<QWidget>(b, part);
                ASSERT_NE(p, nullptr) << part;
                EXPECT_TRUE(p->isVisible()) << part;
                EXPECT_TRUE(b->rect().contains(QRect(p->mapTo(b, QPoint()), p->size()))) << part;
            }
        }
        closeCounter();
    }
}

} // namespace
} // namespace pos_testing
