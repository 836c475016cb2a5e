#pragma once
// Typing into a cell of a fuel screen's grid as a user does: F2, the text,
// then the key that leaves the cell (Tab, or Enter, which the screens take
// further).
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace fuel_testing {

inline void typeCell(QTableView* grid, ui::QueryGridModel* model, int row, const QString& field, const QString& text,
                     Qt::Key leave = Qt::Key_Tab)
{
    grid->setFocus();
    grid->setCurrentIndex(model->index(qMax(0, row), model->columnOf(field)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, leave);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The text of the last box shown (empty: none).
inline QString lastBox()
{
    const auto& shown = ui::MessageBoxScript::shown();
    return shown.empty() ? QString() : shown.back().text;
}

} // namespace fuel_testing
