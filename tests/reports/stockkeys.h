#pragma once
// Drives the report centre's stock tab by keys: shows the centre, moves to
// a title of the list with Home and Down, lets the test set the panel, and
// presses Alt+S, waiting for the run that the click starts.
#include "reports/centre/menurelatorio.h"
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testing_support {

inline void selectStockTitleByKeys(reports::internal::TMenuRelatorio& centre, const QString& title)
{
    centre.setAttribute(Qt::WA_DeleteOnClose, false);
    centre.show();
    centre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
    centre.findChild<QTabWidget*>(QStringLiteral("Rel"))->setCurrentWidget(centre.stockTab());
    auto* titles = centre.findChild<QListWidget*>(QStringLiteral("TipoRelatorioEstoque"));
    titles->setFocus();
    const auto found = titles->findItems(title, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << title.toStdString();
    const int row = titles->row(found.first());
    QTest::keyClick(titles, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(titles, Qt::Key_Down);
}

// Ticks exactly the named kinds under "Dados a Processar" (any case).
inline void tickStockKinds(reports::internal::TMenuRelatorio& centre, const QStringList& kinds)
{
    auto* types = centre.findChild<QListWidget*>(QStringLiteral("CbEstoque"));
    for (int i = 0; i < types->count(); ++i)
        types->item(i)->setCheckState(kinds.contains(types->item(i)->text(), Qt::CaseInsensitive) ? Qt::Checked
                                                                                                  : Qt::Unchecked);
}

inline void runStockTitleByKeys(reports::internal::TMenuRelatorio& centre)
{
    auto* titles = centre.findChild<QListWidget*>(QStringLiteral("TipoRelatorioEstoque"));
    QSignalSpy clicked(centre.findChild<QPushButton*>(QStringLiteral("SigaRelatorio")), &QPushButton::clicked);
    QTest::keyClick(titles, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(clicked.wait());
}

} // namespace testing_support
