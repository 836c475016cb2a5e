#pragma once
// What every field's drop-down list does for a user, tried on the real
// window with the pointer and the keys: a click opens it under its field,
// over the fields that follow and inside the screen; what is typed in its
// box chooses, Enter or a double click takes the choice into the field and
// moves on; leaving the field closes it without a choice, and it never
// outlives its field's window. Questions the screen asks on a choice are
// answered "SIM" through their own event loop.
#include "boxanswers.h"
#include "fixtures.h"
#include "platform/ui/querygridmodel.h"
#include "shell/dialogs/f3combo.h"
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testing_support {

struct DropDownField {
    const char* name;
    QLineEdit* field;
    QWidget* next;       // where the focus goes after a choice (null: not checked)
    QWidget* elsewhere;  // another field of the same window, away from the list
    QString typed;       // typed into the list's box ...
    QString typedTakes;  // ... and what Enter then puts in the field
    QString clicked;     // an entry to double-click
    // Makes the field shown and editable (its page, the row in insert or
    // edit) before each case.
    std::function<void()> show = [] {};
};

// A click through the window, as the pointer gives it: the window of the
// widget is activated first (which is what takes the activation from an
// open list), then pressed at the widget's centre.
inline void clickAsPointer(QWidget* w)
{
    QWidget* top = w->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, w->rect().center()));
}

inline QPointer<shell::TF3ComboSql> openList()
{
    return shell::F3ComboSql && shell::F3ComboSql->isVisible() ? shell::F3ComboSql : nullptr;
}

inline void goneAfterDeferredDeletes(const QPointer<shell::TF3ComboSql>& list)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
}

// Opens the field's list by a click on it (the field holding the focus or
// not) and checks where it stands.
inline QPointer<shell::TF3ComboSql> clickOpen(const DropDownField& f, bool focusFirst)
{
    f.show();
    if (focusFirst)
        f.field->setFocus(Qt::OtherFocusReason);
    else
        f.elsewhere->setFocus(Qt::OtherFocusReason);
    clickAsPointer(f.field);
    QPointer<shell::TF3ComboSql> list = openList();
    EXPECT_TRUE(list) << (focusFirst ? "clicked in the field that has the focus" : "clicked into the field");
    if (!list)
        return list;
    EXPECT_TRUE(QTest::qWaitForWindowActive(list));
    const QRect field(f.field->mapToGlobal(QPoint(0, 0)), f.field->size());
    const QRect box = list->frameGeometry();
    // A window of its own, so drawn over the fields that follow, beside its
    // field and as wide as it, and on the screen.
    EXPECT_TRUE(list->isWindow());
    EXPECT_EQ(box.left(), field.left());
    EXPECT_TRUE(box.top() == field.bottom() + 1 || box.bottom() == field.top() - 1)
        << box.top() << " " << box.bottom() << " field " << field.top() << "-" << field.bottom();
    EXPECT_EQ(box.width(), field.width());
    const QRect screen = f.field->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box)) << box.bottom() << " below " << screen.bottom();
    return list;
}

inline int rowOf(const shell::TF3ComboSql& list, const QString& entry)
{
    for (int r = 0; r < list.DsQuery->rowCount(); ++r)
        if (list.DsQuery->text(r, 0) == entry)
            return r;
    return -1;
}

inline void checkDropDown(const DropDownField& f)
{
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(f.field && f.elsewhere);
    BoxAnswers boxes;
    for (int i = 0; i < 20; ++i)
        boxes.queue("SIM");

    // Typed and Enter.
    QPointer<shell::TF3ComboSql> list = clickOpen(f, false);
    ASSERT_TRUE(list);
    {
        // The window with its list drawn over it, as the user sees them.
        QWidget* window = f.field->window();
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(list->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), list->grab());
        painter.end();
        keepPicture(picture, QStringLiteral("lista-%1.png").arg(QString::fromUtf8(f.name).replace(u' ', u'-')));
    }
    QTest::keyClicks(list->EditF2, f.typed);
    QTest::keyClick(list->EditF2, Qt::Key_Return);
    goneAfterDeferredDeletes(list);
    EXPECT_EQ(f.field->text(), f.typedTakes);
    // The keys go back to the field's window, to the field after it (a
    // question asked on the choice takes the activation on this platform).
    if (!boxes.texts.isEmpty())
        f.field->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.field->window()));
    if (f.next)
        EXPECT_TRUE(f.next->hasFocus()) << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());

    // A double click on an entry, the list opened by a click in the field
    // that already holds the focus.
    list = clickOpen(f, true);
    ASSERT_TRUE(list);
    const int row = rowOf(*list, f.clicked);
    ASSERT_GE(row, 0) << qPrintable(f.clicked);
    const QRect cell = list->Lista->visualRect(list->DsQuery->index(row, 0));
    QTest::mouseClick(list->Lista->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->Lista->viewport(), Qt::LeftButton, {}, cell.center());
    goneAfterDeferredDeletes(list);
    EXPECT_EQ(f.field->text(), f.clicked);

    // Leaving the field for another closes the list and changes nothing,
    // even with a text typed in its box.
    list = clickOpen(f, false);
    ASSERT_TRUE(list);
    QTest::keyClicks(list->EditF2, f.typed);
    clickAsPointer(f.elsewhere);
    goneAfterDeferredDeletes(list);
    EXPECT_EQ(f.field->text(), f.clicked);
    EXPECT_TRUE(f.elsewhere->hasFocus());

    // Escape closes it as well; a click brings it back.
    list = clickOpen(f, false);
    ASSERT_TRUE(list);
    QTest::keyClick(list->EditF2, Qt::Key_Escape);
    goneAfterDeferredDeletes(list);
    EXPECT_EQ(f.field->text(), f.clicked);

    // The window of the field goes: so does the list.
    list = clickOpen(f, false);
    ASSERT_TRUE(list);
    QWidget* window = f.field->window();
    window->hide();
    goneAfterDeferredDeletes(list);
    window->show();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(boxes.mostOpen <= 1, true);
    EXPECT_EQ(boxes.metOpenEditor, 0);
}

} // namespace testing_support
