#pragma once
// The report centre opened on a real hub with its finance tab, and the
// gestures its tests make: choosing an item, ticking entries by the space
// key, checking a model and running the item as "Siga" does.
#include "boxanswers.h"
#include "hubtest.h"
#include "reportshots.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/finance/financetab.h"
#include "reports/centre/menurelatorio.h"
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testing_support {

class FinanceTabScreenTest : public HubTest {
protected:
    void open()
    {
        centre_ = new reports::internal::TMenuRelatorio(hub());
        centre_->setAttribute(Qt::WA_DeleteOnClose, false);
        centre_->show();
        centre_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
        tab_ = centre_->financeTab();
    }
    void TearDown() override
    {
        for (QDialog* preview : printing::openPreviews())
            delete preview;
        delete centre_;
    }

    template <class T>
    T* c(const QString& name) const { return centre_->findChild<T*>(name); }
    void choose(const QString& item)
    {
        auto* list = c<QListWidget>(QStringLiteral("TipoRelatorio"));
        QListWidgetItem* it = list->item(int(reports::internal::financeItems().indexOf(item)));
        ASSERT_TRUE(it);
        list->scrollToItem(it);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
        ASSERT_EQ(tab_->selectedItem(), item);
    }
    // Ticks or unticks the entries of a check list by the space key.
    void toggle(const QString& listName, const QStringList& entries)
    {
        auto* list = c<QListWidget>(listName);
        list->setFocus();
        for (const QString& e : entries) {
            const auto found = list->findItems(e, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << e.toStdString();
            list->setCurrentItem(found.first());
            QTest::keyClick(list, Qt::Key_Space);
        }
    }
    void clickModel(const QString& name)
    {
        auto* r = c<QRadioButton>(name);
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
    }
    void type(const QString& edit, const QString& text)
    {
        c<QLineEdit>(edit)->setFocus();
        QTest::keyClicks(c<QLineEdit>(edit), text);
    }
    // Runs the item as "Siga" does; the print's text dump, its first page
    // kept as a picture under `shot` when pictures are asked for.
    QString runAndDump(const QString& shot = {}, QStringList* boxes = nullptr)
    {
        BoxAnswers answers{"OK"};
        c<QPushButton>(QStringLiteral("SigaRelatorio"))->click();
        if (boxes)
            *boxes = answers.texts;
        if (!tab_->lastReport)
            return {};
        if (!shot.isEmpty())
            saveFirstPage(*tab_->lastReport, QStringLiteral("finance-") + shot);
        return tab_->lastReport->text();
    }

    reports::internal::TMenuRelatorio* centre_ = nullptr;
    reports::internal::FinanceTab* tab_ = nullptr;
};

} // namespace testing_support
