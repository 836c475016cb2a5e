/*
 * Drives the lookup-table screen through the shell's own screen table, against one test hub shared
 * by a whole suite. Suite setup creates the hub and registers the screens; before a test the
 * rights list is emptied, TipoUsuario is blanked and a modal runner is installed. A test fills
 * tables with fresh, exec or cities, gets a screen from open or show, and works its grid with
 * selectField, type and key. Table rows outlast a test, so a test that counts rows empties its
 * table first. Teardown closes a screen left open and deletes it before the next test starts.
 */
#pragma once
// The lookup-table screen on a hub of the test server, driven as a user
// would: opened through the screen table, keys typed into its grid,
// buttons clicked.
#include "fixtures.h"
#include "screenstate.h"
#include "lookup/lookup_api.h"
#include "lookup/screen/entries.h"
#include "lookup/screen/tabelasadmin.h"
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/calendario.h"
#include "shell/menu/screens.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using lookup::internal::TTabelasAdmin;

namespace lookup_test {

class LookupScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new testing_support::TestHub(QStringLiteral("lks"));
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("JOAO"));
        lookup::registerScreens();
        lookup::connectLookupTableEditor(**hub);
    }
    static void TearDownTestSuite()
    {
        // The opener goes before the hub does, since connectLookupTableEditor was given that hub.
        shell::setLookupTableScreenOpener({});
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        // Tests append to this list on the shared hub, so rights left here would carry over into
        // the next test.
        h().ListaDireitos.clear();
        h().ListaConfigRede.removeAll(QStringLiteral("confirmaexclusao"));
        h().setSetting(QStringLiteral("TipoUsuario"), QString());
        // Takes the place of a modal wait, which would block the test. The lambda holds this
        // fixture, so TearDown must drop it before the fixture is destroyed.
        TTabelasAdmin::modalRunner() = [this](TTabelasAdmin& s) {
            modalCaptions << s.windowTitle();
            s.close();
        };
    }
    void TearDown() override
    {
        if (TTabelasAdmin* s = TTabelasAdmin::openScreen())
            s->close();
        // No event loop runs between tests, so objects waiting on deleteLater are deleted here by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TTabelasAdmin::modalRunner() = nullptr;
    }
    static shell::HubContext& h() { return **hub; }
    // A failed ASSERT leaves this helper but not the test that called it.
    void exec(const QString& sql) { ASSERT_TRUE(h().ZivaraRede.execute(sql).ok) << qPrintable(sql + h().ZivaraRede.lastErrorText()); }
    QStringList column(const QString& sql)
    {
        db::Query q(&h().ZivaraRede);
        QStringList out;
        if (q.open(sql))
            for (q.first(); !q.eof(); q.next())
                out << q.field(0).asString();
        return out;
    }
    // A table built from its definition and emptied.
    void fresh(const QString& table)
    {
        db::Query q;
        // The select fetches no rows; it is there to have the table built, so that the delete
        // below finds one.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false));
        exec(QStringLiteral("delete from ") + table);
    }
    void cities(const QStringList& names)
    {
        fresh(QStringLiteral("cidade"));
        for (const QString& n : names)
            exec(QStringLiteral("insert into cidade (cidade) values ('") + n + QStringLiteral("')"));
    }
    // The reference holds until the screen is closed and deleted. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    TTabelasAdmin& open(const QString& entry, const QStringList& args = {})
    {
        ui::runGuarded([&] { shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.") + entry, args); });
        TTabelasAdmin* s = TTabelasAdmin::openScreen();
        EXPECT_NE(s, nullptr) << qPrintable(entry);
        return *s;
    }
    // An entry of the table family that has no member of its own yet.
    TTabelasAdmin& show(const lookup::internal::EntryDef& def, const QString& parameter = QString())
    {
        ui::runGuarded([&] { TTabelasAdmin::instance(h()).runEntry(def, parameter); });
        TTabelasAdmin* s = TTabelasAdmin::openScreen();
        EXPECT_NE(s, nullptr) << def.entry;
        return *s;
    }
    static void selectField(TTabelasAdmin& s, int row, const QString& field)
    {
        s.Grid1->setFocus();
        s.Grid1->setCurrentIndex(s.model().index(row, s.model().columnOf(field)));
    }
    // Joins the details of the matching rows: two rows "x" and "y" give "x|y". No rows and a
    // failed select both give an empty text.
    static QString audit(const QString& operation)
    {
        db::Query q(&h().ZivaraRede);
        QStringList out;
        if (q.open(QStringLiteral("select detalhe from ") + h().auditLog().auditTableName() + QStringLiteral(" where operacao='")
                   + operation + QStringLiteral("'")))
            for (q.first(); !q.eof(); q.next())
                out << q.field(0).asString();
        return out.join(QLatin1Char('|'));
    }
    // The open cell editor of the grid, else the grid.
    static QWidget* keyTarget(TTabelasAdmin& s)
    {
        // QTest sends a key to the widget it is given, not to the focused one, so an open editor
        // has to be found and addressed itself.
        for (QLineEdit* e : s.Grid1->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return s.Grid1;
    }
    static void key(TTabelasAdmin& s, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(s), Qt::Key(k), m);
        // What the key committed is taken once the grid has closed its editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // Types a text into the grid's current cell (F2 opens its editor).
    static void type(TTabelasAdmin& s, const QString& text)
    {
        QTest::keyClick(s.Grid1, Qt::Key_F2);
        // If F2 opened no editor, keyTarget returns the grid, the cast gives null and the check
        // below stops the typing. The text stays uncommitted until a later key closes the editor.
        auto* editor = qobject_cast<QLineEdit*>(keyTarget(s));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    static QStringList messages()
    {
        QStringList out;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            out << b.text;
        return out;
    }

    static inline testing_support::TestHub* hub = nullptr;
    testing_support::ScreenState state;
    // Starts empty in each test, as gtest builds a new fixture object. A test that installs its
    // own runner must append here itself.
    QStringList modalCaptions;
};

} // namespace lookup_test
