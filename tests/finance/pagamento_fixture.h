/*
 * Puts the shared test database and settings into a known state before each payment-dialog test,
 * and supplies the helpers that drive the dialog and read back what it wrote. One hub serves a
 * whole suite, so SetUp has to reset the settings, tables and scripted messages that an earlier
 * test changed. A test then adds its own rows, calls open(), sends keys through key() and type(),
 * and compares workRows() for the temporary table with rows() or value() for the ledger and the
 * cash book. The dialog is built on the hub, so TearDown drops it while the hub still exists.
 */
#pragma once
// A hub on the test server with a small document to pay: the sale
// VN-00000010/07 of 100,00 to the customer MARIA, the payment forms, the
// account CAIXA; the payment-split dialog opened on it as a till opens it,
// shown, and driven by keys.
#include "finance/pagamentovenda.h"
#include "fixtures.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "screenstate.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/routines/passwords.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace finance_testing {

using finance::internal::TPagamentoVenda;

// Fixed so that expected dates can be written out: 30, 60 and 90 days later are 09/04, 09/05 and
// 08/06/2026. SetUp hands this day to the dialog through workstationToday().
inline const QDate kToday(2026, 3, 10);  // a Tuesday
inline const QString kVenda = QStringLiteral("VN-00000010/07");

class PagamentoTest : public ::testing::Test {
protected:
    static inline testing_support::TestHub* hub = nullptr;

    static void SetUpTestSuite()
    {
        ui::setPacingScale(0);
        hub = new testing_support::TestHub(QStringLiteral("finance"));
        // These go through the retrying query before a test deletes from or inserts into them, so
        // a table that cannot be opened is reported here by name.
        for (const char* t : {"venda", "recpag", "caixa", "cliente", "clipot", "fornec", "formapag", "conta", "ccustop",
                              "ccustos", "prisec", "senhagr"})
            ensure(h().ZivaraRede, QString::fromLatin1(t));
        ensure(h().Tmp, QStringLiteral("pagartmp"));
        ensure(h().ZivaraRede, h().auditLog().auditTableName());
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
        finance::internal::workstationToday() = [] { return kToday; };
        shell::HubContext& d = h();
        const QString today = kToday.toString(QStringLiteral("dd/MM/yyyy"));
        const QStringList settings{QStringLiteral("ApelidoUsuario=ANA"),     QStringLiteral("EmpresaPadrao=LOJA"),
                                   QStringLiteral("NumeroCaixa=01"),        QStringLiteral("DataDisplay=") + today,
                                   QStringLiteral("DataHoraDisplay=") + today + QStringLiteral(" 14:00:00"),
                                   QStringLiteral("GlobalMoeda=R$"),        QStringLiteral("Decimais=2"),
                                   QStringLiteral("DescontoMaximo=0"),      QStringLiteral("mudadiautil=F"),
                                   QStringLiteral("ImpressoraFiscal="),     QStringLiteral("PagamentoLancado=N")};
        // The text is cut at its first equals sign, and what follows is the value. An entry with
        // nothing after the sign stores an empty setting, which overwrites what an earlier test
        // left.
        for (const QString& s : settings)
            d.setSetting(s.section(u'=', 0, 0), s.section(u'=', 1));
        for (int i = 1; i <= 6; ++i)
            d.setSetting(QStringLiteral("Parcela") + QString::number(i), QString());
        // The cost-centre tables ccustop, ccustos and prisec are opened for the suite but not
        // emptied here; a test that depends on their contents has to clear them itself.
        for (const char* t : {"venda", "recpag", "caixa", "cliente", "clipot", "fornec", "formapag", "conta", "senhagr"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // A test that stops before dropping its own trigger would otherwise make ledger inserts
        // fail in the tests after it.
        exec(QStringLiteral("drop trigger if exists recpag_falha"));
        document(kVenda, QStringLiteral("1"), QStringLiteral("MARIA"), 100);
        exec(QStringLiteral("insert into cliente (Fantasia, LimiteCredito, Vencimento) values ('MARIA', 0, '10')"));
        exec(QStringLiteral("insert into fornec (Fantasia) values ('ATACADO')"));
        exec(QStringLiteral("insert into conta (ClienteConta, Tipo) values ('CAIXA', 'C')"));
        // Each entry is a form's name, its fee in percent and its days until payment. VISA with 5
        // and 30 pays 95 of a sale of 100.
        for (const char* f : {"('DINHEIRO',0,0)", "('CHEQUE',0,0)", "('BOLETO',0,0)", "('TAXADA',3,0)",
                              "('VISA',5,30)", "('MASTER',3,0)", "('ELO',2,30)", "('AMEX',0,0)"})
            exec(QStringLiteral("insert into formapag (Descricao,Administracao,Dias) values ") + QLatin1String(f));
    }
    void TearDown() override
    {
        dialog.reset();
        ui::MessageBoxScript::clear();
    }

    static shell::HubContext& h() { return **hub; }
    static void ensure(db::Connection& c, const QString& table)
    {
        // An ASSERT inside a helper returns from the helper alone; the calling test is marked
        // failed but goes on.
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, c, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false))
            << qPrintable(table);
    }
    static void exec(const QString& sql)
    {
        ASSERT_TRUE(h().ZivaraRede.execute(sql).ok) << qPrintable(sql + QStringLiteral(": ") + h().ZivaraRede.lastErrorText());
    }
    static QStringList rows(const QString& sql, db::Connection* c = nullptr)
    {
        return testing_support::queryRows(c ? *c : h().ZivaraRede, sql);
    }
    static QString value(const QString& sql)
    {
        const QStringList r = rows(sql);
        // The marker keeps a query without rows apart from a row whose value is empty.
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    // The work rows as the grid would send them: due, amount, paid on, paid,
    // form, document.
    static QStringList workRows()
    {
        return rows(QStringLiteral("select date_format(DataVencimento,'%d/%m/%Y'), ValorPrevisto+0, "
                                   "ifnull(date_format(DataPagamento,'%d/%m/%Y'),''), ifnull(ValorReal+0,0), "
                                   "FormaPagamento, Documento from pagartmp order by Recno"),
                    &h().Tmp);
    }
    static void document(const QString& numero, const QString& tipo, const QString& cliente, double total,
                         const QString& table = QStringLiteral("venda"))
    {
        // The values go in through one arg() call, which fills all places in a single pass, so a
        // percent sign inside a quoted value is not taken for another place.
        exec(QStringLiteral("insert into %1 (Numero,Empresa,Cliente,Total,DescontoTotal,Tipo,Data,nf) values "
                             "(%2,'LOJA',%3,%4,0,%5,%6,'123')")
                 .arg(table, db::quote(numero), db::quote(cliente), QString::number(total), db::quote(tipo),
                      db::sqlDate(kToday)));
    }
    static QString texts()
    {
        QStringList all;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            all << b.text;
        return all.join(QStringLiteral("\n"));
    }

    // The dialog as the till opens it on a document, shown and active.
    TPagamentoVenda* open(const QString& numero = kVenda,
                          const QString& caption = QStringLiteral("F8 - Distribua os Valores acima para Contas a Receber / Recebidas"),
                          const QString& party = QStringLiteral("MARIA"), const QString& forma = QStringLiteral("DINHEIRO"))
    {
        finance::PagamentoChamada c;
        c.documentSql = QStringLiteral("select * from venda where Numero=") + db::quote(numero)
            + QStringLiteral(" and Empresa='LOJA'");
        c.captionEnviar = caption;
        c.empresa = QStringLiteral("LOJA");
        c.numero = numero;
        c.custoPrincipal = QStringLiteral("VENDAS");
        c.custoSecundario = QStringLiteral("VENDA DE PRODUTOS");
        c.contaCliente = QStringLiteral("CAIXA");
        c.formaPagamento = forma;
        c.abas = QStringLiteral("Vista-Pre-Cartao-Conta");
        // fromCounter and singleDocument are read here, so a test has to set them before it calls
        // open().
        c.blocoBalcao = fromCounter;
        c.documentoUnico = singleDocument;
        c.cliente = party;
        c.vendedor = QStringLiteral("JOAO");
        c.emissao = kToday;
        // The new dialog is constructed before the assignment destroys the old one. Tests that
        // open several in turn reset the pointer first, so that two never exist together.
        dialog = std::make_unique<TPagamentoVenda>(h());
        dialog->prepare(c);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog.get();
    }
    // A key on the control that has the focus, as the operator presses it.
    void key(Qt::Key k)
    {
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(target, k);
        QApplication::processEvents();
    }
    // Types a text into a field of the dialog.
    void type(QLineEdit* field, const QString& text)
    {
        // A release or message window may have taken the activation.
        if (!dialog->isActiveWindow()) {
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        }
        field->setFocus();
        field->selectAll();
        // The old text is selected, so typing replaces it. An empty text would send no key at all
        // and leave the field as it was, hence the Delete.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    // The setting outlives the dialog, so a test that posts more than once puts it back to N
    // before the next F8.
    bool posted() const { return h().setting(QStringLiteral("PagamentoLancado")) == QStringLiteral("S"); }

    testing_support::ScreenState screen;
    std::unique_ptr<TPagamentoVenda> dialog;
    bool fromCounter = true;  // false: opened by the document screen's "&Pagamento"
    QString singleDocument;   // given: the days-mode rows carry the bare number
};

} // namespace finance_testing
