#pragma once
// A hub on the test server with the lookup data module and a screen stand-in
// that records what the module asks of the screen.
#include "fixtures.h"
#include "lookup/lookup_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include <gtest/gtest.h>

namespace lookup_test {

using testing_support::lastMessage;
using testing_support::messages;
using testing_support::runs;

// The flags answer the module's permission questions; status, focus and cancel calls are kept for
// the test to read. The remaining overrides do nothing or give a fixed answer.
class RecordingScreen : public lookup::LookupScreen {
public:
    bool insert = true, alter = true, remove = true;
    QString status[4];
    QStringList focused;
    int cancels = 0;
    // Not owned: points to the module's dataset last opened through LookupTest::open, null before
    // that.
    db::Query* shown = nullptr;

    bool insertOffered() const override { return insert; }
    bool alterOffered() const override { return alter; }
    bool deleteOffered() const override { return remove; }
    void setStatusText(int panel, const QString& text) override { status[panel] = text; }
    void cancelEdit() override { ++cancels; }
    void focusGrid(const QString& field, bool takeFocus) override
    {
        // A plain name means the field also took the focus; otherwise " (selected)" follows it.
        focused << field + (takeFocus ? QString() : QStringLiteral(" (selected)"));
    }
    db::Query* TabelaAtual() const override { return shown; }
    void showWebPage(const QString&) override {}
    void colorProgrammeGridTitles() override {}
    bool groupIconPageShown() const override { return false; }
    void ColocaImagem(const QString&) override {}
    void CarregarFigura() override {}
    void setWaitCursor(bool) override {}
};

class LookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new testing_support::TestHub(QStringLiteral("lk"));
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("JOAO"));
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        // These values belong to the class, so a new module alone would not drop what an earlier
        // test left.
        lookup::TTabela::clearRunValues();
        module = std::make_unique<lookup::TTabela>(h(), &screen);
    }
    void TearDown() override
    {
        // The module goes while the screen and hub it works with still exist.
        module.reset();
        ui::MessageBoxScript::clear();
    }

    shell::HubContext& h() { return **hub; }
    // Makes sure a network table exists (built from its definition).
    void ensure(const QString& table)
    {
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false))
            << qPrintable(table);
    }
    void exec(const QString& sql) { ASSERT_TRUE(h().ZivaraRede.execute(sql).ok) << qPrintable(sql + h().ZivaraRede.lastErrorText()); }
    QString value(const QString& sql)
    {
        db::Query q(&h().ZivaraRede);
        if (!q.open(sql) || q.isEmpty())
            return QStringLiteral("<none>");
        return q.field(0).asString();
    }
    // Empties the tables and makes sure they exist.
    void fresh(const QStringList& tables)
    {
        for (const QString& t : tables) {
            ensure(t);
            exec(QStringLiteral("delete from ") + t);
        }
    }
    db::Query& open(const QString& dataset)
    {
        EXPECT_TRUE(module->openDataset(dataset)) << qPrintable(dataset);
        db::Query& q = module->dataset(dataset);
        screen.shown = &q;
        return q;
    }
    QStringList auditDetails(const QString& operation)
    {
        db::Query q(&h().ZivaraRede);
        QStringList out;
        // A failed read gives an empty list, just as a log without entries does.
        if (!q.open(QStringLiteral("select detalhe from ") + h().auditLog().auditTableName() + QStringLiteral(" where operacao=")
                    + db::quote(operation) + QStringLiteral(" order by data")))
            return out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }

    static inline testing_support::TestHub* hub = nullptr;
    RecordingScreen screen;
    std::unique_ptr<lookup::TTabela> module;
};

} // namespace lookup_test
