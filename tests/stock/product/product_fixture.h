/*
 * Gives each product test a hub with known settings, emptied tables and a fresh data module wired
 * to a screen that answers from plain fields. The hub and its tables are prepared once per suite;
 * before each test the settings are written back, the rows deleted and the module built last, so
 * that it starts from those options. Tests store rows with product(), stand on one with openOn()
 * and drive the module through alter(), type() and save(), with answers to its questions queued
 * beforehand. The outcome is read from the module's dataset, the form's fields or plain SQL.
 */
#pragma once
// A hub on the test server with the product data module and a screen
// stand-in that records what the module asks of the register screen.
#include "fixtures.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "stock/product/estoquearquivos.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/prices.h"
#include <gtest/gtest.h>
#include <memory>

namespace product_test {

using testing_support::lastMessage;
using testing_support::messages;
using testing_support::runs;

// Questions from the module are answered from public fields that a test may set beforehand, and
// requests are written down for it to check. Nothing reacts: asking for the focus on another tab
// leaves `tab` as it was.
class RecordingScreen : public stock::internal::ProductScreen {
public:
    // The panel number is used as an index without a check, so 0 to 2 are the panels this can
    // hold.
    QString status[3];
    QStringList focused;  // "column CODIGO", "edit 1 - Dados Complementares/CbTipo"
    QString tab = QStringLiteral("0 - Geral");
    QStringList tabs;
    // `incluir` answers both whether the button is visible and whether it is enabled; the two
    // cannot differ here.
    bool incluir = true, alterar = true, enabled = true;
    QStringList companies{QStringLiteral("LOJA1"), QStringLiteral("LOJA2")};
    QStringList columns;
    QString where;
    QString minimum;
    QString caption;
    QHash<QString, QString> hints;

    void setStatusText(int panel, const QString& text) override { status[panel] = text; }
    void focusGridColumn(const QString& field, bool) override { focused << QStringLiteral("column ") + field; }
    void focusEdit(const QString& t, const QString& control) override
    {
        focused << QStringLiteral("edit ") + (t.isEmpty() ? QString() : t + QLatin1Char('/')) + control;
    }
    QString activeTab() const override { return tab; }
    bool tabShown(const QString& t) const override { return tabs.contains(t); }
    bool incluirVisible() const override { return incluir; }
    bool incluirEnabled() const override { return incluir; }
    bool alterarEnabled() const override { return alterar; }
    bool screenEnabled() const override { return enabled; }
    QStringList companyItems() const override { return companies; }
    bool columnShown(const QString& field) const override { return columns.contains(field); }
    QString WhereEstoque() const override { return where; }
    QString minimumFilter() const override { return minimum; }
    void setCaption(const QString& c) override { caption = c; }
    void setHint(const QString& control, const QString& text) override { hints.insert(control, text); }
    void setWaitCursor(bool) override {}
};

class ProductTest : public testing_support::HubTest {
protected:
    // Runs once per suite, derived fixtures included, so a setting changed by one test stays in
    // the hub until SetUp writes it back.
    static void SetUpTestSuite()
    {
        createHub();
        for (const char* table : {"estoque", "vendadet", "osdet", "dethst", "osdethst", "vendedorcom", "kit", "kitprima",
                                  "cotacao", "tributo", "natureza", "matprima", "serievn", "ittrans"})
            ensure(QString::fromLatin1(table));
        // The pre-sale lines are not made by the first read.
        exec(QStringLiteral("create table if not exists pvdet (Recno int auto_increment primary key, Numero varchar(15), "
                            "Codigo varchar(11), Empresa varchar(15))"));
    }

    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        shell::HubContext& h = hub();
        h.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        h.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA1"));
        h.setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
        h.setSetting(QStringLiteral("ContadorEstoque"), QStringLiteral("0"));
        h.setSetting(QStringLiteral("PercentualMenorPreco"), QStringLiteral("0"));
        h.setSetting(QStringLiteral("NomeModulo"), QStringLiteral("ZIVARA"));
        h.setSetting(QStringLiteral("Decimais"), QStringLiteral("2"));
        h.ListaConfigRede = {QStringLiteral("estoquesugerircodigo")};
        h.prices().EmpresaVisivel = {QStringLiteral("LOJA1")};
        // Worked out from the list on the line above: a test that changes EmpresaVisivel has to
        // set this filter again too.
        dm().FiltroEmpresaVisivel = data::TGenericoDb::CompanyFilter(h.prices().EmpresaVisivel);
        for (const char* table : {"estoque", "vendadet", "osdet", "dethst", "osdethst", "vendedorcom", "kit", "kitprima",
                                  "cotacao", "tributo", "natureza", "matprima", "serievn", "pvdet", "ittrans"})
            exec(QStringLiteral("delete from ") + QString::fromLatin1(table));
        makeModule();
    }
    void TearDown() override
    {
        // The module goes first, so that anything it says while closing is cleared with the script
        // and not left for the next test.
        module.reset();
        ui::MessageBoxScript::clear();
    }

    // A module made after the options of the test are set.
    void makeModule()
    {
        module = std::make_unique<stock::internal::TEstoqueArquivos>(hub(), &form);
        module->Estoque.sql = QStringLiteral("select * from estoque order by empresa,codigo");
    }

    static void ensure(const QString& table)
    {
        // Reading no rows is enough: OpenQueryRetrying is relied on to make a table that is
        // missing.
        db::Query q;
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"),
                                            false))
            << qPrintable(table);
    }
    static void exec(const QString& sql)
    {
        // A failed assertion leaves this helper, not the test that called it. The message carries
        // the statement and the server's error.
        ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << qPrintable(sql + hub().ZivaraRede.lastErrorText());
    }
    static QString value(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        if (!q.open(sql) || q.isEmpty())
            return QStringLiteral("<none>");
        return q.field(0).asString();
    }
    static QStringList rows(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql); }

    // A stored product; `extra` are more "column=value" pairs in SQL, which
    // take the place of the defaults they name.
    static void product(const QString& company, const QString& code, const QString& description,
                        const QString& extra = QString())
    {
        // The two lists run in parallel: a column and its value share the same position.
        QStringList columns{QStringLiteral("empresa"), QStringLiteral("codigo"), QStringLiteral("descricao"),
                            QStringLiteral("detalhada"), QStringLiteral("unidade"), QStringLiteral("tipoproduto"),
                            QStringLiteral("ativo"), QStringLiteral("pesavel"), QStringLiteral("precovenda"),
                            QStringLiteral("saldo")};
        QStringList values{db::quote(company), db::quote(code), db::quote(description), db::quote(description),
                           QStringLiteral("'UN'"), QStringLiteral("'Produto'"), QStringLiteral("'S'"), QStringLiteral("'N'"),
                           QStringLiteral("10"), QStringLiteral("0")};
        // The text is cut at each comma, so a value cannot contain one, and texts bring their own
        // SQL quotes. "ativo='N',precovenda=20" replaces the defaults 'S' and 10 where they stand;
        // "minimo=1" is appended as a new column.
        for (const QString& pair : extra.split(u',', Qt::SkipEmptyParts)) {
            const QString column = pair.section(u'=', 0, 0).toLower();
            const qsizetype at = columns.indexOf(column);
            if (at >= 0)
                values[at] = pair.section(u'=', 1);
            else {
                columns << column;
                // Everything after the first equals sign is taken, so a further one stays in the
                // value.
                values << pair.section(u'=', 1);
            }
        }
        exec(QStringLiteral("insert into estoque (") + columns.join(u',') + QStringLiteral(") values (") + values.join(u',')
             + QLatin1Char(')'));
    }

    // Opens the register and stands on the product.
    void openOn(const QString& company, const QString& code)
    {
        ASSERT_TRUE(module->openProducts());
        ASSERT_TRUE(module->Estoque.locate(QStringLiteral("EMPRESA;CODIGO"), {company, code}));
    }
    // Starts an edit of the current product with the button Alterar.
    void alter() { ASSERT_TRUE(runs([&] { module->Alterar(true); })); }

    bool type(const QString& field, const QString& text)
    {
        return runs([&] { module->setFieldText(field, text); });
    }
    bool save()
    {
        return runs([&] { module->Gravar(); });
    }
    QString field(const QString& name) const { return module->Estoque.fieldByName(name).asString(); }
    double number(const QString& name) const { return module->Estoque.fieldByName(name).asFloat(); }

    static void answer(const QString& a) { ui::MessageBoxScript::queue(a); }

    // Declared before the module, which holds its address: members are destroyed in reverse order,
    // so the form outlives the module.
    RecordingScreen form;
    std::unique_ptr<stock::internal::TEstoqueArquivos> module;
};

} // namespace product_test
