#pragma once
// The chart screen opened as the menu opens it, and the gestures its tests
// make: picking a kind, typing a field, clicking a slice where it is drawn.
#include "hubtest.h"
#include "printing/api/preview.h"
#include "reports/graficos.h"
#include "reports/reports_api.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <QTextDocumentFragment>
#include <QtMath>
#include <gtest/gtest.h>

namespace testing_support {

class ChartScreenTest : public HubTest {
protected:
    void TearDown() override
    {
        for (QDialog* preview : printing::openPreviews())
            delete preview;
        delete screen_;
    }

    reports::internal::TGraficos& open()
    {
        shell::Screens::open(hub(), reports::screens::TGraficos);
        screen_ = shell::Screens::openOf<reports::internal::TGraficos>();
        EXPECT_TRUE(screen_);
        screen_->setAttribute(Qt::WA_DeleteOnClose, false);
        screen_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen_));
        return *screen_;
    }
    template <class T>
    T* c(const QString& name) const { return screen_->findChild<T*>(name); }
    void choose(const QString& list, const QString& item)
    {
        auto* l = c<QListWidget>(list);
        const QList<QListWidgetItem*> found = l->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        l->setFocus();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found[0]).center());
    }
    QPieSeries* pie() const { return qobject_cast<QPieSeries*>(screen_->chart()->series().value(0)); }
    // Clicks a slice in the middle of where it is drawn.
    void clickSlice(const QString& label)
    {
        QChartView* view = screen_->chartView();
        QPieSlice* slice = nullptr;
        for (QPieSlice* s : pie()->slices())
            if (s->property("zivaraLabel").toString() == label)
                slice = s;
        ASSERT_TRUE(slice) << label.toStdString();
        const QRectF area = screen_->chart()->plotArea();
        const double radius = pie()->pieSize() * std::min(area.width(), area.height()) / 2;
        const double angle = qDegreesToRadians(slice->startAngle() + slice->angleSpan() / 2);
        const QPointF at = area.center() + QPointF(std::sin(angle), -std::cos(angle)) * radius * 0.6;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(screen_->chart()->mapToScene(at)));
    }
    // The chart's title as it reads on the screen, a line break between its
    // two lines.
    QString title() const
    {
        return QTextDocumentFragment::fromHtml(screen_->chart()->title()).toPlainText().replace(QChar::LineSeparator, u'\n');
    }
    void type(const QString& field, const QString& text)
    {
        auto* e = c<QLineEdit>(field);
        e->setFocus();
        // A masked date is typed over from its start; a plain text replaced.
        if (e->inputMask().isEmpty())
            e->selectAll();
        else
            e->setCursorPosition(0);
        QTest::keyClicks(e, text);
    }

    reports::internal::TGraficos* screen_ = nullptr;
};

} // namespace testing_support
