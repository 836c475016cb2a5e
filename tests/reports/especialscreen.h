#pragma once
// The report centre opened on its Especial tab for a screen test: an item
// chosen by the arrow keys, an edit typed into, and "Siga" run by its key.
#include "data/genericodb.h"
#include "hubtest.h"
#include "reports/especial/especialtab.h"
#include "reports/centre/menurelatorio.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace testing_support {

class EspecialScreenTest : public HubTest {
protected:
    void TearDown() override { delete centre_; }

    // The centre shown with its Especial tab, the first one the user sees.
    reports::internal::EspecialTab& open()
    {
        // The companies the user may see, as his login works them out from
        // the companies the test made.
        data::moduleOf(hub()).EmpresaAcesso();
        centre_ = new reports::internal::TMenuRelatorio(hub());
        centre_->setAttribute(Qt::WA_DeleteOnClose, false);
        centre_->show();
        centre_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(centre_));
        return *centre_->especialTab();
    }
    template <class T>
    T* c(const QString& name) const { return centre_->findChild<T*>(name); }
    // The item chosen on the list by the arrow keys.
    void choose(const QString& item)
    {
        auto* list = c<QListWidget>(QStringLiteral("TipoEspecial"));
        const QList<QListWidgetItem*> found = list->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = list->row(found.first()); i > 0; --i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentItem(), found.first());
    }
    void type(const QString& name, const QString& text)
    {
        auto* edit = c<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Alt+S from the focused control; the boxes the run shows are answered
    // by the caller's BoxAnswers.
    void siga()
    {
        QSignalSpy clicked(c<QPushButton>(QStringLiteral("SigaRelatorio")), &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(clicked.wait());
    }

    reports::internal::TMenuRelatorio* centre_ = nullptr;
};

} // namespace testing_support
