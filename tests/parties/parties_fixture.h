#pragma once
// The customer register on a hub of the test server: the tables it reads
// and writes, emptied before each test, and the message boxes answered by
// script.
#include "shell/hub/auditlog.h"
#include "hubtest.h"
#include "parties/gercliente.h"
#include "parties/rules.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "printing/printing_api.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/f3combo.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace parties_test {

using namespace Qt::StringLiterals;
using parties::internal::TGerCliente;

class PartiesTest : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {
        u"cliente"_s, u"contat"_s,   u"recpag"_s,  u"hstconta"_s, u"venda"_s,    u"movihst"_s, u"os"_s,      u"oshst"_s,
        u"vendedor"_s, u"cep"_s,     u"bairro"_s,  u"logradouro"_s, u"estado"_s, u"atividad"_s, u"radiog"_s, u"segunda"_s,
        u"veiculos"_s, u"moviment"_s, u"producao"_s, u"cidade"_s};

    static void SetUpTestSuite()
    {
        createHub(u"parties"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            testing_support::serverExec(u"delete from `%1`.%2"_s.arg(base(), t));
        // Each test reads the audit lines of its own steps.
        testing_support::serverExec(u"delete from `%1`.%2"_s.arg(base(), hub().auditLog().auditTableName()));
        testing_support::serverExec(u"drop trigger if exists `%1`.falha"_s.arg(base()));
        hub().ListaDireitos = {u"aeiincluircliente"_s, u"aeiexcluircliente"_s, u"aeialterarcliente"_s, u"clientealterarcampos"_s};
        hub().ListaConfigRede.clear();
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        hub().setSetting(u"GlobalPais"_s, u"BRASIL"_s);
        hub().setSetting(u"NomeCliente"_s, QString());
    }
    void TearDown() override
    {
        // A listing's preview stays open until closed.
        for (QDialog* d : printing::openPreviews())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return testing_support::serverValue(sql.arg(base())); }
    // The rows of a query of one column on the suite's database.
    static QStringList rows(const QString& sql)
    {
        QString named = sql;
        named.replace(named.indexOf(u" from `%1`"_s), 0, u" as x"_s);
        return testing_support::serverRows(named.arg(base()));
    }
    static void customer(const QString& name, const QString& extra = {}, const QString& values = {})
    {
        QString quoted = name;
        quoted.replace(u"'"_s, u"''"_s);
        exec(u"insert into `%1`.cliente (fantasia,nome"_s + extra + u") values ('"_s + quoted + u"','"_s + quoted + u"'"_s + values + u")"_s);
    }
    // Types into a grid cell of a row and presses Enter.
    static void typeInGrid(QTableView* grid, const ui::QueryGridModel* model, int row, const QString& field, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentIndex(model->index(row, model->columnOf(field)));
        // The editor of the last cell typed goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell is taken once the grid has closed its editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // Types into a field (shown on its page) and leaves it with Enter.
    static void typeInto(QTabWidget* pages, QLineEdit* e, const QString& text)
    {
        ASSERT_TRUE(e);
        pages->setCurrentWidget(e->parentWidget());
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Shows a screen as the active window, as the drop-down lists need.
    static void activate(QWidget* s)
    {
        s->show();
        QApplication::setActiveWindow(s);
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    }
    // Enters a field as the Tab key would: the drop-down list it opens, or
    // none.
    static QStringList enter(QTabWidget* pages, QLineEdit* e)
    {
        if (pages)
            pages->setCurrentWidget(e->parentWidget());
        // Entered anew, even when it holds the focus.
        e->clearFocus();
        e->setFocus(Qt::TabFocusReason);
        QStringList shown;
        if (shell::F3ComboSql && shell::F3ComboSql->isVisible())
            for (int r = 0; r < shell::F3ComboSql->DsQuery->rowCount(); ++r)
                shown << shell::F3ComboSql->DsQuery->text(r, 0);
        return shown;
    }
    // Chooses an entry of the open drop-down list.
    static void choose(const QString& entry)
    {
        ASSERT_TRUE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
        const ui::QueryGridModel* list = shell::F3ComboSql->DsQuery;
        int row = -1;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->text(r, 0) == entry)
                row = r;
        ASSERT_GE(row, 0) << qPrintable(entry);
        shell::F3ComboSql->Lista->setCurrentIndex(list->index(row, 0));
        ui::runGuarded([] { shell::F3ComboSql->DbgF3DblClick(); });
    }
    static QStringList texts()
    {
        QStringList list;
        for (const auto& b : ui::MessageBoxScript::shown())
            list << b.text;
        return list;
    }
};

} // namespace parties_test
