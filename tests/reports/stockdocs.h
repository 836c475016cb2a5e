/*
 * Writes known rows into the stock tables of a test server and works the report centre's stock tab
 * with key presses, so a suite can compare a report with the rows behind it. A suite calls
 * createStockHub with the tables it will write, and SetUp empties those same tables before a test
 * through the shared tables_ list. The row helpers build their insert text and hand it to exec. On
 * the screen side choose comes before siga, because it shows and activates the window and leaves
 * the list on the wanted title.
 */
#pragma once
// A fixture over the stock documents: a product register, document headers
// and lines written straight to the server, and the centre driven by keys
// to a title and its "Siga".
#include "hubtest.h"
#include "platform/db/sqltext.h"
#include "printing/api/preview.h"
#include "reports/menurelatorio.h"
#include "shell/cfg.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace testing_support {

using namespace Qt::StringLiterals;

class StockDocs : public HubTest {
protected:
    using TMenuRelatorio = reports::internal::TMenuRelatorio;
    // The suite's hub over the document tables it writes, and before each
    // test the working date, the stock reports' right and empty tables.
    static void createStockHub(const QString& prefix, const QStringList& tables)
    {
        createHub(prefix);
        tables_ = tables;
        for (const QString& t : tables_)
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.9"_s);
        // This day lies inside the month that linePeriod covers.
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2026"_s);
        hub().ListaDireitos = {u"relatorioestoquever"_s};
        // A table left out of tables_ would keep the rows of the previous test. A failed delete
        // ends SetUp, and the test body does not run.
        for (const QString& t : tables_)
            ASSERT_TRUE(serverExec(u"delete from %1.%2"_s.arg(base(), t)));
    }
    // Static, because createStockHub fills it before a test object exists; calling that again
    // replaces the list.
    static inline QStringList tables_;
    // March 2026 over the lines, over the headers; the active products.
    static QString linePeriod() { return u"Data>='2026-03-01' and Data<='2026-03-31 23:59:59'"_s; }
    // linePeriod is a bare condition that can be joined with "and", while this one brings its own
    // "where". The end carries 23:59:59 so that a row stamped 2026-03-31 15:00:00 still counts.
    static QString period() { return u" where "_s + linePeriod(); }
    static QString active() { return u" where estoque.ativo<>'N'"_s; }
    // The rows of a query in text order (the server keeps no order through
    // the helper's derived table).
    static QStringList sortedRows(const QString& sql)
    {
        QStringList rows = serverRows(sql);
        // Text order puts "10" before "9", so expected rows must be listed that way too.
        rows.sort();
        return rows;
    }
    // Puts the database name in place of %1, so the statement needs that marker. A failure marks
    // the test as failed but leaves just this function; the caller goes on.
    static void exec(const QString& sql) { ASSERT_TRUE(serverExec(sql.arg(base()))) << sql.toStdString(); }
    // The three costs differ on purpose of lookup: a cost of 10 gives PrecoCompra 10, PrecoCusto
    // 11 and CustoMedio 12, so a report reading another column shows another number. extra and
    // values are pasted in as they are: both start with a comma, and they must name as many
    // columns as values.
    static void product(const QString& code, const QString& company, double cost, const QString& extra = {},
                        const QString& values = {})
    {
        exec(u"insert into %1.estoque (Codigo,Empresa,Descricao,Unidade,Saldo,PrecoCompra,PrecoCusto,CustoMedio,"
               u"TipoProduto,Ativo"_s
             + extra + u") values ("_s + db::quote(code) + u","_s + db::quote(company) + u",'Produto "_s + code
             + u"','UN',0,"_s + QString::number(cost) + u","_s + QString::number(cost + 1) + u","_s
             + QString::number(cost + 2) + u",'Mercadoria','S'"_s + values + u")"_s);
    }
    // total is stored as given and not summed from the lines, so a test that compares both must
    // pass matching figures. Numero 12 gets the NF value NF12.
    static void header(const QString& table, const QString& numero, const QString& empresa, const QString& tipo,
                       const QString& date, const QString& cliente, double total = 0, const QString& vendedor = {},
                       double discount = 0)
    {
        exec(u"insert into %1."_s + table
             + u" (Numero,Empresa,tipo,Data,Cliente,Total,Vendedor,DescontoTotal,NF,CupomFiscal) values ("_s
             + db::quote(numero) + u","_s + db::quote(empresa) + u","_s + db::quote(tipo) + u","_s + db::quote(date)
             + u","_s + db::quote(cliente) + u","_s + QString::number(total) + u","_s + db::quote(vendedor) + u","_s
             + QString::number(discount) + u",'NF"_s + numero + u"','')"_s);
    }
    // discount is per unit: qty 3, price 10 and discount 1 store a Total of 27. substitution goes
    // in its own column and is not added to Total.
    static void line(const QString& table, const QString& numero, const QString& empresa, const QString& code,
                     const QString& tipo, const QString& date, double qty, double price, double discount = 0,
                     double substitution = 0, const QString& vendedor = {}, const QString& unit = u"UN"_s)
    {
        exec(u"insert into %1."_s + table
             + u" (Numero,Empresa,Codigo,Descricao,tipo,Data,Qtde,PrecoVenda,VlDesconto,IcmsSubstituicao,Total,"
               u"Vendedor,Unidade) values ("_s
             + db::quote(numero) + u","_s + db::quote(empresa) + u","_s + db::quote(code) + u",'Produto "_s + code
             + u"',"_s + db::quote(tipo) + u","_s + db::quote(date) + u","_s + QString::number(qty) + u","_s
             + QString::number(price) + u","_s + QString::number(discount) + u","_s + QString::number(substitution)
             + u","_s + QString::number((price - discount) * qty) + u","_s + db::quote(vendedor) + u","_s
             + db::quote(unit) + u")"_s);
    }
    static void customer(const QString& name, const QString& vendedor = {}, const QString& extra = {},
                         const QString& values = {})
    {
        exec(u"insert into %1.cliente (Fantasia,Vendedor,FoneResidencial,FoneComercial"_s + extra + u") values ("_s
             + db::quote(name) + u","_s + db::quote(vendedor) + u",'1111','2222'"_s + values + u")"_s);
    }

    static void choose(TMenuRelatorio& centre, const QString& title, const QString& model)
    {
        // The caller owns the centre, so closing it must not delete it.
        centre.setAttribute(Qt::WA_DeleteOnClose, false);
        centre.show();
        centre.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
        // A list on a hidden tab page cannot take the focus, so the page comes first.
        centre.findChild<QTabWidget*>(u"Rel"_s)->setCurrentWidget(centre.stockTab());
        auto* titles = centre.findChild<QListWidget*>(u"TipoRelatorioEstoque"_s);
        titles->setFocus();
        // The title must match an item's full text, since first() needs a non-empty result.
        const int row = titles->row(titles->findItems(title, Qt::MatchExactly).first());
        // Home goes to row 0, then a title at row 3 takes three Down presses.
        QTest::keyClick(titles, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(titles, Qt::Key_Down);
        // model is the radio button's object name; when empty, the choice stays as selecting the
        // title left it.
        if (!model.isEmpty())
            centre.findChild<QRadioButton*>(model)->setChecked(true);
        if (auto* kinds = centre.findChild<QListWidget*>(u"CbEstoque"_s))
            for (int i = 0; i < kinds->count(); ++i)
                kinds->item(i)->setCheckState(kinds->item(i)->text().compare(u"venda"_s, Qt::CaseInsensitive) == 0
                                                  ? Qt::Checked
                                                  : Qt::Unchecked);
    }
    static void siga(TMenuRelatorio& centre)
    {
        auto* titles = centre.findChild<QListWidget*>(u"TipoRelatorioEstoque"_s);
        // The spy has to exist before the key press or it could miss the click. wait() counts
        // signals that arrive while it runs, which suits a shortcut, as the button emits clicked a
        // moment later.
        QSignalSpy clicked(centre.findChild<QPushButton*>(u"SigaRelatorio"_s), &QPushButton::clicked);
        QTest::keyClick(titles, Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(clicked.wait());
    }
    static void closePreviews()
    {
        for (QDialog* preview : printing::openPreviews())
            preview->close();
    }
    // A field that is not found is passed over, so a test gets no failure from here.
    static void setDates(TMenuRelatorio& centre, const QString& start, const QString& end)
    {
        if (auto* e = centre.findChild<QLineEdit*>(u"InicioMovimento"_s))
            e->setText(start);
        if (auto* e = centre.findChild<QLineEdit*>(u"FimMovimento"_s))
            e->setText(end);
    }
};

} // namespace testing_support
