/*
 * Gives the stock tool tests a hub, a known starting state and helpers for SQL, products, scripted
 * answers and typing into grids. The hub is made once for a suite; before each test the tables in
 * kTables are emptied and a few settings are put back. Other tables and settings are not reset
 * here, so a test that changes them has to restore them itself.
 */
#pragma once
// A hub on the test server with products in two companies, for the stock
// tools.
#include "fixtures.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "stock/tools/autoria.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace tools_test {

using namespace Qt::StringLiterals;
using testing_support::lastMessage;
using testing_support::messages;
using testing_support::runs;

class ToolsTest : public testing_support::HubTest {
protected:
    static inline const char* kTables[] = {"estoque", "venda", "vendadet", "cliente", "fornec", "vendedor", "grupo", "subgrupo"};

    static void SetUpTestSuite()
    {
        createHub();
        for (const char* table : kTables) {
            db::Query q;
            // Reads no rows; it makes sure that each table can be opened before SetUp relies on
            // deleting from it.
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QLatin1String(table) + u" limit 0"_s, false));
        }
    }

    void SetUp() override
    {
        // Message boxes are answered by the script, so no test waits for a user.
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        shell::HubContext& h = hub();
        h.setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        h.setSetting(u"EmpresaPadrao"_s, u"LOJA1"_s);
        h.setSetting(u"MultiEmpresa"_s, u"N"_s);
        h.setSetting(u"NomeModulo"_s, u"ZIVARA"_s);
        // The program's working date, the server's, not this computer's.
        h.setSetting(u"DataDisplay"_s, u"10/03/2024"_s);
        // A derived SetUp calls this one first, since these deletes would wipe out rows it had
        // already inserted.
        for (const char* table : kTables)
            exec(u"delete from "_s + QLatin1String(table));
        h.sql().ClearWorkTable(u"ajuste"_s, u"local"_s);
    }
    void TearDown() override { ui::MessageBoxScript::clear(); }

    static void exec(const QString& sql)
    {
        // The assertion returns from this helper alone: after a failed statement the calling test
        // goes on, though marked as failed.
        ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << qPrintable(sql + hub().ZivaraRede.lastErrorText());
    }
    static void execLocal(const QString& sql)
    {
        ASSERT_TRUE(hub().ZivaraLocal.execute(sql).ok) << qPrintable(sql + hub().ZivaraLocal.lastErrorText());
    }
    static QString value(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        // A failed query and one without rows both give this mark, so neither passes for an empty
        // column.
        if (!q.open(sql) || q.isEmpty())
            return u"<none>"_s;
        return q.field(0).asString();
    }
    static QStringList rows(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql); }
    static QStringList localRows(const QString& sql) { return testing_support::queryRows(hub().ZivaraLocal, sql); }

    // A product: company, code, balance, and more "column=value" SQL pairs.
    static void product(const QString& company, const QString& code, double balance, const QString& extra = QString())
    {
        QStringList columns{u"empresa"_s, u"codigo"_s, u"descricao"_s, u"unidade"_s, u"tipoproduto"_s, u"ativo"_s,
                            u"precovenda"_s, u"saldo"_s, u"codigofornecedor"_s};
        QStringList values{db::quote(company), db::quote(code), db::quote(u"PRODUTO "_s + code), u"'UN'"_s, u"'Produto'"_s,
                           u"'S'"_s, u"10"_s, db::sqlNumber(balance), db::quote(u"F"_s + code)};
        // Cuts at each comma, so a value must not contain one. Values are SQL as written, so a
        // text brings its own quotes.
        for (const QString& pair : extra.split(u',', Qt::SkipEmptyParts)) {
            const QString column = pair.section(u'=', 0, 0).toLower();
            const qsizetype at = columns.indexOf(column);
            // A pair for a default column replaces its value, as naming a column twice would make
            // the insert fail: precovenda=20 takes the place of 10.
            if (at >= 0)
                values[at] = pair.section(u'=', 1);
            else {
                columns << column;
                values << pair.section(u'=', 1);
            }
        }
        exec(u"insert into estoque ("_s + columns.join(u',') + u") values ("_s + values.join(u',') + u")"_s);
    }
    static QString balance(const QString& company, const QString& code)
    {
        return value(u"select saldo from estoque where empresa="_s + db::quote(company) + u" and codigo="_s + db::quote(code));
    }
    static void answer(const QString& a) { ui::MessageBoxScript::queue(a); }

    // Types a text into a cell of a grid, as a user would, ending with Enter.
    static void typeCell(QTableView* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        // The first character opens the editor and the rest goes to the editor itself: of "11",
        // the grid gets one 1 and the editor the other.
        QTest::keyClicks(grid, text.left(1));
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        if (editor) {
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
        } else
            QTest::keyClick(grid, Qt::Key_Return);
        // The grid commits the editor; the cell is taken once that returned.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
};

} // namespace tools_test
