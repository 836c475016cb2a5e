/*
 * Drives the restaurant's front screen through real key events against the test databases, the
 * simulated fiscal printer and a card manager, so the tests can check what a payment wrote and
 * printed. SetUp brings rows, settings and the payment mark back to a known start. A test then
 * stores a sale, opens the screen, chooses a printer if it needs one, fills the panel and presses
 * F2. Results are read back from the tables, the printer's journal and the receipt file. The hub
 * and the simulator are shared by the tests, so what a helper switches on has to be switched off
 * again.
 */
#pragma once
// A table's payment on the front screen: the table's sale stored, the panel
// filled by keys and F2, and a card taken through the TEF manager stand-in.
#include "boxanswers.h"
#include "data/posting.h"
#include "fiscal/api/session.h"
#include "hubtest.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/ui/quietabort.h"
#include "platform/devices/ecf/engine.h"
#include "couponstops.h"
#include "spawnself.h"
#include "platform/print/systemprinters.h"
#include "restaurant/tablepayment.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/salao.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "tef/tef_api.h"
#include "tefmanager.h"
#include "saleagreement.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using restaurant::internal::TablePayment;
using restaurant::internal::TRestaurante;
using testing_support::BoxAnswers;
using namespace Qt::StringLiterals;

namespace {

// Some tests call SetUp and TearDown by hand inside a loop, so both have to work when run several
// times in one test.
class TablePaymentTest : public testing_support::HubTest {
protected:
    static void SetUpTestSuite()
    {
        // The hub is made once for the suite. The "limit 0" queries below bring no rows; they only
        // have to succeed, which shows early that each table can be opened.
        createHub(u"restpay"_s);
        db::Query q;
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "vendedor", "caixa", "caixapaf", "recpag", "configgr",
                              "kitprima", "fornec"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
        for (const char* t : {"configgrl", "cfbalcao", "formapag", "tributo"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraLocal, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
    }

    void SetUp() override
    {
        // formapag is not among the tables emptied here or below, so a test that changes a payment
        // form must first delete or afterwards restore its row.
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "vendedor", "caixa", "caixapaf", "recpag", "configgr", "kitprima"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        local(u"delete from configgrl"_s);
        local(u"delete from cfbalcao"_s);
        // The number matches the NumeroCaixa setting below; tests look this row up by it to read
        // the last sale.
        local(u"insert into configgrl (numerocaixa) values ('01')"_s);
        local(u"insert into cfbalcao (total) values (0)"_s);
        net(u"insert into configgr (ruzavirtemposempedido) values (0)"_s);
        hub().ListaConfigRede.clear();
        hub().ListaConfigLocal = {u"lancarautomatico"_s};
        hub().ListaDireitos = {u"ruzavirefetivarpagamento"_s, u"ruzaviremitirpreconta"_s};
        using namespace shell::cfg;
        set(hub().settings, EmpresaPadrao, u"LOJA"_s);
        set(hub().settings, MultiEmpresa, false);
        set(hub().settings, NumeroCaixa, u"01"_s);
        // A configured shop's heading for its bills and receipts.
        set(hub().settings, NomeEmpresa, u"BAR DO LEO"_s);
        set(hub().settings, EnderecoEmpresa1, u"VOLTE SEMPRE"_s);
        set(hub().settings, EnderecoEmpresa2, u"AV BRASIL 300"_s);
        set(hub().settings, ApelidoUsuario, u"JOAO"_s);
        set(hub().settings, CaixaCliente, u"CONSUMIDOR"_s);
        set(hub().settings, ImpressoraFiscal, QString());
        set(hub().settings, TipoTef, QString());
        set(hub().settings, VendaContaCliente, QString());
        now = QDateTime::currentDateTime();
        // Cuts the fraction of the second, so 21:00:05.730 becomes 21:00:05.000 and the value
        // equals its own text in the settings and stamps.
        now = now.addMSecs(-now.time().msec());
        set(hub().settings, DataDisplay, now.toString(u"dd/MM/yyyy"_s));
        set(hub().settings, DataHoraDisplay, now.toString(u"dd/MM/yyyy hh:mm:ss"_s));
        // This row has no sale document, which is why the tests count cash-book rows with
        // documento like 'VN-%'.
        net(u"insert into caixa (empresa,operador,dataemissao,formapagamento) values ('LOJA','JOAO',curdate(),' CAIXA INICIAL')"_s);
        // The table points at a sale that is not stored yet; tableSale or the test itself inserts
        // it. Once paid, the table reads 'L' with no sale number.
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('005','F','VN-00000001/01','LOJA')"_s);
        // The screen finishes a payment left in the mark when it opens, so a mark from a stopped
        // round would be posted into the next one.
        QFile::remove(restaurant::internal::paymentMarkPath(hub()));
    }

    void TearDown() override
    {
        closeScreen();
        // The fiscal front is matched by class name and deleted, so the next round does not start
        // with the one printer() opened.
        for (QWidget* w : QApplication::allWidgets())
            if (w->inherits("fiscal::internal::TGrRotinaFiscal"))
                delete w;
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, QString());
    }

    // A failed ASSERT returns from this helper alone: the test is marked failed but its next
    // statements still run. The same holds for local() and the other void helpers.
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    static void local(const QString& sql) { ASSERT_TRUE(hub().ZivaraLocal.execute(sql).ok) << sql.toStdString(); }
    // Rows are joined with " | ", so two rows read as "a | b". No row and one empty field both
    // give an empty string; use count(*) to tell them apart.
    static QString value(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql).join(u" | "_s); }

    // The table's sale, opened 40 minutes ago: 2 CHOPP, 1 PICANHA, 1 CHOPP
    // and the service line (92,40).
    void tableSale()
    {
        const QString entrada = now.addSecs(-40 * 60).toString(u"dd/MM/yyyy hh:mm:ss"_s);
        // The total is written by hand and must equal the lines below: 16,00 + 60,00 + 8,00 + 8,40
        // = 92,40. The Entrada stamp is what the stay of 40 minutes is worked out from.
        net(u"insert into venda (numero,empresa,tipo,placa,total,cliente,vendedor,data,observacao) values "
            "('VN-00000001/01','LOJA','1','Mesa 005',92.40,'CONSUMIDOR','ANA',curdate(),'Entrada:[%1]')"_s.arg(entrada));
        // The first tuple fixes the element type for the others, so its numbers are written as
        // doubles; otherwise 8.4 could not keep its fraction.
        for (const auto& [codigo, descricao, qtde, preco, tipo] :
             {std::tuple{"777", "CHOPP", 2.0, 8.0, "1"}, {"555", "PICANHA", 1.0, 60.0, "1"}, {"777", "CHOPP", 1.0, 8.0, "1"},
              {"TXSERVICO", "TAXA DE SERVIÇOS", 1.0, 8.4, "G"}})
            net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data,unidade,sittrib) values "
                "('VN-00000001/01','LOJA','%1','%2',%3,%4,%5,'%6',curdate(),'UN','F')"_s.arg(QLatin1String(codigo), QString::fromUtf8(descricao))
                    .arg(qtde)
                    .arg(preco)
                    .arg(qtde * preco)
                    .arg(QLatin1String(tipo)));
        net(u"insert into estoque (codigo,descricao,empresa,unidade,precovenda,saldo,tipoproduto) values "
            "('777','CHOPP','LOJA','UN',8,7,'Produto'),('555','PICANHA','LOJA','UN',60,9,'Produto')"_s);
    }

    static void closeScreen()
    {
        // Gathered first: a screen deleted takes its lists' pop-ups, also top level.
        QList<TRestaurante*> screens;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TRestaurante*>(w))
                screens << s;
        for (TRestaurante* s : screens) {
            // Leaves the delete below as the one thing that destroys the screen, so it is gone on
            // return and a test can open it again at once.
            s->setAttribute(Qt::WA_DeleteOnClose, false);
            s->hide();
            delete s;
        }
    }
    // Opening is itself a step under test: it posts or cancels a payment left in the mark and
    // undoes a card left pending. Rows, marks and cards must therefore be in place before the
    // call.
    static TRestaurante* open()
    {
        TRestaurante* s = TRestaurante::Abrir(hub());
        s->resize(1024, 768);
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s));
        settle();
        return s;
    }
    // The fiscal printer of the model, its front activated.
    static void printer(const QString& model)
    {
        // Registered first, because the last step opens the front by its published name. The
        // simulator and the model setting are also ready before that activation.
        fiscal::registerScreens();
        ecf::simulator().reset(u"BE0123456789012345"_s, model);
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, model);
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    }
    static void settle()
    {
        // Handling one event may post another, so a single pass could leave work queued; three
        // passes cover short chains but do not wait for timers.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    static void activate(QWidget* w)
    {
        // Keyboard focus needs an active window, and a box or dialog may have taken it since the
        // last key.
        if (!w->isActiveWindow()) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
    }
    static void typeAndLeave(QLineEdit* e, const QString& text)
    {
        activate(e->window());
        e->setFocus();
        settle();
        // Replaces a proposed amount or form instead of adding to it. The Tab that follows makes
        // the field lose focus, as when a cashier moves on.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    // F5 on the map, then the table's number typed in the payment panel.
    static void openPayment(TRestaurante* s)
    {
        activate(s);
        s->DbMesa->setFocus();
        QTest::keyClick(s->DbMesa, Qt::Key_F5);
        settle();
        ASSERT_TRUE(s->PnForma->isVisible());
        typeAndLeave(s->EdMesaPagamento, u"005"_s);
    }
    // The table's payment, the amount of slot 1 and its form typed.
    static void payPanel(TRestaurante* s, const QString& amount, const QString& form)
    {
        openPayment(s);
        // Amounts are indexed from slot 1 and Formas from slot 2: slot 2 is ValorPagamento[1] with
        // Formas[0], while slot 1 has its own Forma1.
        typeAndLeave(s->ValorPagamento[0], amount);
        typeAndLeave(s->Forma1->lineEdit(), form);
    }
    static void f2(TRestaurante* s)
    {
        activate(s);
        // The key goes to whichever field has the focus, as from a keyboard. When there is change
        // to hand, the first press only shows it and a second one pays.
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : s;
        QTest::keyClick(at, Qt::Key_F2);
        settle();
    }
    // The table's 92,40 paid 70,00 in cash and 22,40 by card, then F2.
    static void payCashAndCard(TRestaurante* s)
    {
        // 70,00 + 22,40 is exactly 92,40, so no change is shown and one F2 pays.
        payPanel(s, u"70,00"_s, u"DINHEIRO"_s);
        typeAndLeave(s->ValorPagamento[1], u"22,40"_s);
        typeAndLeave(s->Formas[0]->lineEdit(), u"CARTAO"_s);
        f2(s);
    }
    // The pre-account and receipt printer as a file; answers what it printed.
    struct PaperPrinter {
        QTemporaryDir dir;
        // Built from dir, so it must stay declared after it.
        QString path = dir.filePath(u"recibos.txt"_s);
        // The hub's list of printers is read again, as the printer choice
        // reads it: a list read by a test before has no RECIBO.
        PaperPrinter()
        {
            print::setLocalPrinters({{u"RECIBO"_s, path}});
            hub().printers().LoadPrinterNames();
            shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, u"RECIBO"_s);
        }
        // The folder is removed right after this body, so the printer is taken out of the setting
        // and the hub's list first.
        ~PaperPrinter()
        {
            shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, QString());
            print::setLocalPrinters({});
            hub().printers().LoadPrinterNames();
        }
        QString text() const
        {
            // Latin-1 keeps each printed byte as one character, so tests can look for control
            // codes such as 0x14. A file not yet written reads as empty, the same as nothing
            // printed.
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
        }
    };
    static QString journal()
    {
        QFile f(ecf::simulator().journalPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The test's clock, to the second; a paid sale's exit stamp is compared with it.
    QDateTime now;
};

// The card of slot 2 through the TEF manager: CARTAO, 3 % fee, 30 days.
struct TableCard {
    shell::HubContext& hub;
    testing_support::TefManagerStandIn manager;
    TableCard(shell::HubContext& h, const QJsonArray& rules) : hub(h)
    {
        EXPECT_TRUE(manager.start(rules));
        for (db::Connection* c : {&hub.ZivaraLocal, &hub.ZivaraRede}) {
            // Rows of an earlier test stay in formapag, so the form is deleted before it is
            // inserted, in the local and the network database alike.
            EXPECT_TRUE(c->execute(u"delete from formapag where descricao='CARTAO'"_s).ok);
            // With the 3 % fee, 21,90 by card is 0,66 of fee and 21,24 net in the ledger, due in
            // 30 days.
            EXPECT_TRUE(c->execute(u"insert into formapag (descricao,dias,administracao,clienteconta,tefredecartao) "
                                   "values ('CARTAO',30,3,'CARTOES','REDECARD')"_s).ok);
        }
        shell::cfg::set(hub.settings, shell::cfg::TipoTef, u"Discado"_s);
        shell::cfg::set(hub.settings, shell::cfg::ViaTef, u"1"_s);
    }
    // Turns card payment off again for later tests; the CARTAO rows stay.
    ~TableCard() { shell::cfg::set(hub.settings, shell::cfg::TipoTef, QString()); }
};

} // namespace
