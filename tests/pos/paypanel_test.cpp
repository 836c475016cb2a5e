// The start dates every counter's pay key checks before it lays out a
// payment: a box left blank or masked empty is no date; a date that does not
// exist stops the key with the focus in its box.
#include "pos/api/paypanel.h"
#include "boxanswers.h"
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PayPanel, AStartDateIsCheckedWhereOneWasTyped)
{
    const struct {
        QString typed;
        bool refused;
    } cases[] = {
        {u""_s, false},           // left blank
        {u"  /  /    "_s, false}, // a mask left empty
        {u"05/03/2026"_s, false},
        {u"050326"_s, false},     // digits alone
        {u"31/02/2026"_s, true},  // no such day
        {u"5 de março"_s, true},
    };
    QWidget panel;
    QLineEdit first(&panel), second(&panel), third(&panel);
    panel.show();
    for (const auto& c : cases) {
        first.setText(u"05/03/2026"_s);
        second.setText(c.typed);
        third.clear();
        first.setFocus();
        testing_support::BoxAnswers boxes;
        bool stopped = false;
        try {
            pos::checkStartDates(std::array<QLineEdit*, 3>{&first, &second, &third});
        } catch (const ui::QuietAbort&) {
            stopped = true;
        }
        EXPECT_EQ(stopped, c.refused) << c.typed.toStdString();
        EXPECT_EQ(boxes.texts.size(), c.refused ? 1 : 0) << c.typed.toStdString();
        if (c.refused)
            EXPECT_EQ(panel.focusWidget(), &second) << c.typed.toStdString();
    }
}
