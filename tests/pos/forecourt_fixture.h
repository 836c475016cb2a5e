/*
 * Drives a whole till sale through its widgets against a small seeded shop, so that tests can look
 * at the rows, the printer journal and the pending mark a sale leaves behind. Each test starts
 * from emptied tables holding one tank, two nozzles and one fuel product. A forecourt test usually
 * opens the till, types a fuelling and then pays; when printing matters, the simulated printer is
 * set up before the till opens. The service order helpers take the other way in: orders are
 * inserted first, then captured at an ordinary till.
 */
#pragma once
// The forecourt till over a tank and two nozzles: a fuelling typed at the
// nozzle and paid with the plate and odometer.
#include "spawnself.h"
#include "data/posting.h"
#include "sale_fixture.h"
#include "saleagreement.h"
#include "data/genericodb.h"
#include "fuel/fuel_api.h"
#include "pos/api/forecourt.h"
#include "pos/capture/capturar.h"
#include "pos/posting/finalizar.h"
#include "pos/payment/pagamento.h"
#include "realhub.h"
#include <QTableView>
#include "platform/ui/querygridmodel.h"
#include "shell/menu/screenkeys.h"
#include "shell/hub/sqlhelpers.h"
#include "waitfor.h"
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using namespace pos_testing;
using pos::internal::PaymentPanel;
using pos::internal::TCapturar;

namespace {

class StoredDocumentEnding : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"tanque", "bomba", "vendadet", "contador", "recpag", "caixapaf", "os", "osdet", "moviment", "encerra",
                              "afere"})
            ensure(QString::fromLatin1(t), false);
        // No row is wanted: the query only has to open, which needs pagartmp on the Tmp
        // connection, the table every SetUp empties.
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from pagartmp limit 0"), false));
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        for (const char* t : {"tanque", "bomba", "vendadet", "contador", "recpag", "caixapaf", "os", "osdet", "formapag", "moviment",
                              "encerra", "afere"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().sql().ExecTmpSql(QStringLiteral("delete from pagartmp"));
        exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,Administracao,Dias,Avista) values "
                            "('DINHEIRO','Dinheiro',0,0,'S'),('PRAZO','Cartao',0,30,'S')"));
        // The fuelling follows a chain: nozzle to tank T1, tank to code 00500, code to the product
        // of company LOJA. Breaking any link gets the fuelling refused. At 5 a litre, 10 litres
        // come to 50.
        exec(QStringLiteral("insert into tanque (Nome,Material,Codigo) values ('T1','GASOLINA','00500')"));
        exec(QStringLiteral("insert into bomba (Nome,Tanque,Preco,Status,NumeroVenda,MarcaLitros,EncerranteInicial,"
                            "EncerranteFinal) values ('01','T1',5,'L','',0,0,0),('02','T1',5,'L','',0,0,0)"));
        exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,Unidade,PrecoVenda,Saldo,TipoProduto,Ativo,"
                            "Tributaria,CodigoFornecedor,Icms) values ('00500','LOJA','GASOLINA COMUM','LT',5,0,"
                            "'Produto','S','00','G1',18)"));
        // Answers the customer choice at once, without a window, by leaving the name and limit in
        // the settings of the requesting hub.
        shell::Screens::registerOpener(QStringLiteral("TVidaCliente.VidaMostrar"), [](const shell::ScreenRequest& r) {
            r.hub.setSetting(QStringLiteral("VidaCliente"), QStringLiteral("TRANSPORTES SOL"));
            r.hub.setSetting(QStringLiteral("LimiteDisponivel"), QStringLiteral("0"));
        });
    }
    void TearDown() override
    {
        // The opener is registered statically, outside the fixture object, so it would outlive
        // this test if left in place.
        shell::Screens::unregisterOpener(QStringLiteral("TVidaCliente.VidaMostrar"));
        SaleTest::TearDown();
    }

    // The simulated printer of the suite's model, new when `fresh`, and the
    // workstation's fiscal front on it.
    static void printer(bool fresh, const QString& model = kYancoModel)
    {
        // Cuts the 24-character text to the model's width: a width of 20 gives
        // DR012345678901234567. The same model therefore yields the same serial again, which lets
        // a call without `fresh` match the simulator left by an earlier one.
        const QString serial = QStringLiteral("DR0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
        if (fresh)
            ecf::simulator().reset(serial, model);
        // The Daruma models capture their serial at the till's opening.
        const bool stored = !model.startsWith(QLatin1String("Daruma"));
        h().setSetting(QStringLiteral("ImpressoraFiscal"), model);
        h().setSetting(QStringLiteral("PortaEcf"), QStringLiteral("COM1"));
        h().setSetting(QStringLiteral("identificacaofiscal"), stored ? serial : QString());
        exec(QStringLiteral("update configgrl set identificacaofiscal=") + db::quote(stored ? serial : QString()));
        exec(QStringLiteral("update tributo set codigofiscal='01'"));
        // Comes last so that activation meets the settings and rows written above. A failure is
        // recorded but does not stop the test.
        EXPECT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
    }
    // The forecourt till, its customer chosen by F3.
    static TBalcao* forecourt()
    {
        TBalcao* b = start(QStringLiteral("PETRAX"));
        if (!b)
            return nullptr;
        b->activateWindow();
        (void)QTest::qWaitForWindowActive(b);
        QTest::keyClick(w<QLineEdit>(b, "EdBico"), Qt::Key_F3);
        return b;
    }
    // Types into the fields as they stand, without clearing them, so they must be empty or
    // selected beforehand. Litres must be given, since the amount field is not typed here.
    static void fuel(TBalcao* b, const QString& nozzle, const QString& litres)
    {
        QTest::keyClicks(w<QLineEdit>(b, "EdBico"), nozzle);
        QTest::keyClick(w<QLineEdit>(b, "EdBico"), Qt::Key_Return);
        QTest::keyClicks(w<QLineEdit>(b, "EdQtde"), litres);
        QTest::keyClick(w<QLineEdit>(b, "EdQtde"), Qt::Key_Return);
        QApplication::processEvents();
    }
    // F5 on the forecourt, the plate and odometer, then F2.
    static void payForecourt(TBalcao* b, const std::function<void(PaymentPanel&)>& amounts = {})
    {
        w<QPushButton>(b, "ComoPagar")->click();
        QApplication::processEvents();
        // The panel is dereferenced unchecked: the click above must already have created it.
        PaymentPanel& p = *PaymentPanel::of(*b);
        p.EdPetraxPlaca->setText(QStringLiteral("ABC1234"));
        p.EdPetraxHodometro->setText(QStringLiteral("1000"));
        // Runs after the plate and odometer are filled and before F2, so a test can change those
        // as well as the amounts.
        if (amounts)
            amounts(p);
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
    }
    // The default condition 1 holds for every row. The condition is spliced in as it is, so
    // callers quote their own values; the result is text, to be compared with "0" and not 0.
    static QString count(const QString& table, const QString& condition = QStringLiteral("1"))
    {
        return value(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + condition);
    }
    // Service orders of the shop, one filter (product A) at the order's total each.
    struct Order {
        const char* numero;
        const char* cliente;
        double total;
    };
    static void serviceOrders(std::initializer_list<Order> orders)
    {
        product(QStringLiteral("A"), QStringLiteral("FILTRO"), 10);
        for (const Order& o : orders) {
            const QString numero = db::quote(QLatin1String(o.numero));
            // Writes a decimal point, as SQL needs, but only six significant digits: 25.5 stays
            // 25.5, while 12345.67 would become 12345.7.
            const QString total = QString::number(o.total);
            exec(QStringLiteral("insert into os (Numero,Empresa,Tipo,Cliente,Vendedor,Total) values (%1,'LOJA','0',%2,'PEDRO',%3)")
                     .arg(numero, db::quote(QLatin1String(o.cliente)), total));
            // One unit priced at the order's total keeps line and header equal, whatever the
            // product's own price of 10.
            exec(QStringLiteral("insert into osdet (Numero,Empresa,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,SitTrib) "
                                "values (%1,'LOJA','A','FILTRO','UN',1,%2,%2,'00')")
                     .arg(numero, total));
        }
    }
    // A cashier printing on a fresh printer, with the customer's service
    // orders captured by the customer's name; null when the capture did not
    // take them.
    static TBalcao* cashierCapturingOrdersOf(const QString& customer)
    {
        printer(true);
        TBalcao* b = start();
        if (!b)
            return nullptr;
        b->activateWindow();
        (void)QTest::qWaitForWindowActive(b);
        w<QFrame>(b, "PnCapturarOrdemServico")->show();
        // A disabled button ignores the simulated click.
        w<QPushButton>(b, "BtCapturarOrdemServico")->setEnabled(true);
        bool driven = false;
        // Queued before the click because the click may not return while the capture window is
        // open; the timer then runs inside that window's event loop.
        QTimer::singleShot(0, [&] {
            // Inside this lambda the name hides the w<...>() lookup helper.
            TCapturar* w = nullptr;
            (void)testing_support::waitFor([&] { return (w = b->findChild<TCapturar*>()) && w->isVisible(); }, 5000);
            if (w) {
                // The number is left blank so that the customer's name selects the orders; the
                // dates are accepted as shown.
                QTest::keyClick(w->OrdemServicoNumero, Qt::Key_Return);
                QTest::keyClicks(w->OrdemServicoCliente, customer);
                QTest::keyClick(w->OrdemServicoCliente, Qt::Key_Return);
                QTest::keyClick(w->OrdemServicoInicio, Qt::Key_Return);
                QTest::keyClick(w->OrdemServicoFim, Qt::Key_Return);
                // A window still open after the last Enter is closed, so that the click is not
                // left waiting on it.
                if (w->isVisible())
                    w->reject();
            }
            // Set even when no window appeared, leaving the verdict to the tooltip check below.
            driven = true;
        });
        QTest::mouseClick(w<QPushButton>(b, "BtCapturarOrdemServico"), Qt::LeftButton);
        // Also covers a click that returns before the timer has fired, as the lambda uses this
        // function's locals.
        if (!testing_support::waitFor([&] { return driven; }, 5000))
            return nullptr;
        return w<QPushButton>(b, "BtCapturarOrdemServico")->toolTip() == QStringLiteral("Capturando OS") ? b : nullptr;
    }
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
    static bool pendingMark() { return data::PendingMark(hub->folder().file(QStringLiteral("txt/vendapendente.txt"))).held(); }
};

} // namespace
