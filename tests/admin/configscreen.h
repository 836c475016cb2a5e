/*
 * Drives the configuration screen with keys and clicks against a test hub and reads the outcome
 * back from the tables and from the recorded message boxes. The hub and its tables are created
 * once per suite; before a test the settings, the user's right, the country and four emptied
 * tables are put in place. A test then prepares its rows by SQL, calls open(), moves with go(),
 * types and calls save(). These steps act on the one screen held in screen_, so open() has to come
 * before them.
 */
#pragma once
// The configuration screen under test: a hub with the tables the pages read,
// the screen opened and driven by keys, the message boxes it showed.
#include "hubtest.h"
#include "admin/config/configuracao.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "waitfor.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace config_testing {

using namespace testing_support;
using admin::internal::TConfiguracaoGlobal;

// A double click as a mouse gives it: a press, then the double click.
inline void doubleClickAt(QTreeWidget* tree, const QPoint& at)
{
    // A Qt item view takes a double click only on the row that was pressed before it; without this
    // first click it would handle the double click as a mere press. The point is in viewport
    // coordinates, as visualItemRect gives it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Rows of configgr, configgrl and contador outlive a test, so a test that depends on one of their
// columns writes it before open().
class ConfigScreen : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("cfgg"));
        for (const char* table : {"configgr", "loc\\configgrl", "contador", "vendedor", "cliente", "mesas", "formapag",
                                  "caixa", "venda", "recpag", "lg", "senhagr", "natureza", "ccustop", "ccustos", "fornec",
                                  "conta", "estado", "atividad", "empresa", "migratxt", "estoque"})
            dm().runBuilder(QLatin1String(table), false);
    }
    void SetUp() override
    {
        hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        hub().ListaDireitos = {QStringLiteral("utilitarioconfigurar")};
        // With no server address the machine counts as the server or a single one; a test that
        // needs a workstation sets an address.
        hub().setSetting(QStringLiteral("IpServidor"), QString());
        hub().setSetting(QStringLiteral("IpLocal"), QStringLiteral("10.0.0.5"));
        // Written before it is loaded, so the load finds BRASIL even after a test that switched
        // the country.
        hub().WriteCountryProfile(QStringLiteral("BRASIL"));
        hub().LoadCountryProfile();
        for (const char* table : {"vendedor", "venda", "caixa", "recpag"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // The offline-till marker is a file, so emptying tables would leave it behind.
        QFile::remove(hub().inProgramFolder(QStringLiteral("CaixaOff.ini")));
    }
    void TearDown() override
    {
        if (screen_)
            screen_->close();
        // No event loop runs between tests, so deletions posted for later are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void exec(const QString& sql) { ASSERT_TRUE(hub().sql().ExecNetworkSql(sql)) << sql.toStdString(); }
    static QString value(const QString& sql) { return hub().sql().QueryFirstValue(sql); }

    TConfiguracaoGlobal* open()
    {
        screen_ = new TConfiguracaoGlobal(hub());
        screen_->MontaTela(nullptr);
        screen_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen_));
        screen_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen_));
        return screen_;
    }
    // The entry chosen in the navigation list by keys.
    void go(const QString& entry)
    {
        // An unknown entry gives -1 and stops here, before any key is sent.
        const int row = TConfiguracaoGlobal::navigationEntries().indexOf(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        screen_->tree->setFocus();
        while (screen_->tree->currentRow() < row)
            QTest::keyClick(screen_->tree, Qt::Key_Down);
        while (screen_->tree->currentRow() > row)
            QTest::keyClick(screen_->tree, Qt::Key_Up);
        ASSERT_EQ(screen_->tree->currentRow(), row);
    }
    QStringList visibleTabs() const
    {
        QStringList names;
        for (int i = 0; i < screen_->PgConfig->count(); ++i)
            if (screen_->PgConfig->isTabVisible(i))
                names << screen_->PgConfig->widget(i)->objectName();
        return names;
    }
    // Null when the column's control is no QLineEdit, so callers check it.
    QLineEdit* edit(const QString& column) const { return qobject_cast<QLineEdit*>(screen_->controlOf(column)); }
    // Types into a bound edit and leaves it with Tab.
    void type(QLineEdit* e, const QString& text)
    {
        // Delete on the full selection empties the field, so an empty text clears it. The Tab
        // takes the focus away, which sets off the field's check.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void save()
    {
        // Cleared first, so shownTexts() then holds what the save showed; messages from typing
        // must be read before.
        ui::MessageBoxScript::clear();
        QTest::mouseClick(screen_->GravarConfig, Qt::LeftButton);
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
            texts << box.text;
        return texts;
    }

    // An entry chosen in a fixed list by keys: the list dropped down, walked
    // to the entry and taken with Enter (only the entry taken is chosen).
    static void choose(QComboBox* box, const QString& entry)
    {
        const int target = box->findText(entry, Qt::MatchExactly);
        ASSERT_GE(target, 0) << entry.toStdString();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* view = box->view();
        // Keys are sent to the list itself, which must be on screen first.
        ASSERT_TRUE(testing_support::waitFor([view] { return view->isVisible(); }));
        while (view->currentIndex().row() < target)
            QTest::keyClick(view, Qt::Key_Down);
        while (view->currentIndex().row() > target)
            QTest::keyClick(view, Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_EQ(box->currentText(), entry);
    }

    // Becomes null by itself when the screen is deleted, for instance after Esc.
    QPointer<TConfiguracaoGlobal> screen_;
};

} // namespace config_testing
