// The rental till's money and printer functions, driven as the cashier
// drives them: the opening balance, withdrawals and entries typed into their
// panels, and the printer's functions run by their keys on the F12 panel,
// checked in the cash book, the ledger, the audit and the simulated printer.
#include "fixtures.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/ecf/engine.h"
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "pos/pos_api.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "videorental/cnbalcao.h"
#include "videorental/videorental_api.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using videorental::internal::CnBalcao;
using videorental::internal::TCnBalcao;

namespace {

// Each test runs in the same rhythm: SetUp empties the tables and writes one company, one till and
// three payment forms, open() brings up the counter, and the helpers press keys and buttons as the
// cashier would. The outcome is then read back through rows() and tmpRows() for the databases,
// texts() for the message boxes, audit() for the log, and calls() and journal() for the simulated
// printer. The answer to a question must be queued before the key that raises it, and the boxes
// are cleared just before the step whose texts are checked.
class RentalTill : public ::testing::Test {
protected:
    // Built once for the suite, since opening its tables for each test would be repeated work, and
    // owned by the suite. h() dereferences it without a check, so it is usable only between
    // SetUpTestSuite and TearDownTestSuite.
    static inline testing_support::TestHub* hub = nullptr;

    static void SetUpTestSuite()
    {
        ui::setPacingScale(0);
        hub = new testing_support::TestHub(u"cx"_s);
        // Points the program at the hub's own folder; TearDownTestSuite takes the variable away
        // again so that it does not outlast the folder's owner.
        qputenv("ZIVARA_PASTA", hub->folder().path().toUtf8());
        // The mark of a pending till movement, txt/caixapendente.txt, is looked for in this folder
        // by the tests and removed from it by SetUp.
        QDir().mkpath(hub->folder().file(u"txt"_s));
        videorental::registerScreens();
        fiscal::registerScreens();
        // These tables are opened on the local database and the next list on the network one.
        // SetUp runs plain deletes on several of them without looking first, so a table added
        // there belongs in the matching list here.
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "formapag", "configcn", "configpr"})
            ensure(QString::fromLatin1(t), true);
        for (const char* t : {"empresa", "caixa", "recpag", "venda", "os", "osdet", "estoque", "contador", "serie",
                              "seriecp", "grupo", "configgr", "sint60a", "cliente", "osdet", "vendadet", "senhagr"})
            ensure(QString::fromLatin1(t), false);
        ensure(h().auditLog().auditTableName(), false);
        ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
    }
    static void TearDownTestSuite()
    {
        // The counter was opened with the hub's context, so the widgets go before the hub does.
        // Deleting a null pointer does nothing, which covers a last test that already closed its
        // counter.
        delete CnBalcao();
        // topLevelWidgets() returns its list by value, so deleting a window inside the loop does
        // not disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("GrRotinaFiscal"))
                delete w;
        qunsetenv("ZIVARA_PASTA");
        delete hub;
        hub = nullptr;
    }

    void SetUp() override
    {
        // The script has to be active before a counter opens, because opening may already ask a
        // question, as openingTyped() relies on.
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        shell::HubContext& d = h();
        // The user and the company set here are the ones the helpers write into their rows (ANA,
        // LOJA) and the ones the expected messages start with. Changing either means changing
        // cashRow(), till() and the texts together.
        d.setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        d.setSetting(u"MultiEmpresa"_s, u"S"_s);
        d.setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        d.setSetting(u"Decimais"_s, u"2"_s);
        d.setSetting(u"VendaContaCliente"_s, u"VENDAS"_s);
        d.setSetting(u"DataDisplay"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        d.setSetting(u"ImpressoraFiscal"_s, u"PROGRAMA"_s);
        d.setSetting(u"TipoTef"_s, QString());
        // Rights and local options start empty, so a test that needs one adds it to the list
        // itself, before the counter it concerns is opened.
        d.ListaDireitos.clear();
        d.ListaConfigLocal.clear();
        for (const char* t : {"itbalcao", "cfbalcao", "configcn", "formapag"})
            ASSERT_TRUE(h().ZivaraLocal.execute(u"delete from "_s + QLatin1String(t)).ok);
        // Only these network tables are emptied for each test. Rentals, sales, stock, customers
        // and operators are not, so a test that counts or lists them deletes their rows first.
        for (const char* t : {"empresa", "caixa", "recpag", "sint60a"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from "_s + d.auditLog().auditTableName());
        exec(u"insert into empresa (descricao) values ('LOJA')"_s);
        // No till movement of an earlier test waits in its mark.
        for (const char* f : {"txt/caixapendente.txt", "txt/caixapendente.txt.b"})
            QFile::remove(hub->folder().file(QString::fromLatin1(f)));
        // choose() finds a form by its text in the combo, so a form used by a test has to be among
        // these three.
        for (const char* f : {"DINHEIRO", "SANGRIA", "CARTAO"})
            ASSERT_TRUE(h().ZivaraLocal.execute(u"insert into formapag (Descricao) values ('%1')"_s.arg(QLatin1String(f))).ok);
        // This is the only row of configcn, which is why the tests can update the table without a
        // where clause.
        ASSERT_TRUE(h().ZivaraLocal.execute(u"insert into configcn (NumeroCaixa,CaixaEmpresa,GerarRelatorio) values ('01','LOJA','T')"_s).ok);
    }
    void TearDown() override
    {
        // A closed counter may still wait for its deferred deletion. Sending those events at once
        // removes it now, so that the next test does not get the old widget back from CnBalcao().
        if (TCnBalcao* c = CnBalcao()) {
            c->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ui::MessageBoxScript::clear();
    }

    static shell::HubContext& h() { return **hub; }
    // The "limit 0" opens the table without reading a row. A failed ASSERT in this and the other
    // void helpers returns from the helper only; the calling test goes on with the failure
    // recorded.
    static void ensure(const QString& table, bool local)
    {
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, local ? h().ZivaraLocal : h().ZivaraRede,
                                                u"select * from "_s + table + u" limit 0"_s, false))
            << qPrintable(table);
    }
    // Runs on the network database, where the cash book, the ledger and the audit are; statements
    // for the till's local settings go through ZivaraLocal instead.
    static void exec(const QString& sql)
    {
        ASSERT_TRUE(h().ZivaraRede.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraRede.lastErrorText());
    }
    // Only the first column is kept, so a check on several columns joins them with concat in the
    // statement. In MySQL one NULL makes the whole concat NULL, so the joined columns must all be
    // filled. A statement that does not open gives an empty list and no failure of its own.
    static QStringList rows(const QString& sql)
    {
        QStringList out;
        db::Query q(&h().ZivaraRede);
        if (q.open(sql))
            for (q.first(); !q.eof(); q.next())
                out << q.field(0).asString();
        return out;
    }
    // Holds the boxes shown since the last clear, in the order they appeared. Comparing the whole
    // list therefore also proves that nothing else was said.
    static QStringList texts()
    {
        QStringList list;
        for (const ui::ShownMessageBox& m : ui::MessageBoxScript::shown())
            list << m.text;
        return list;
    }
    // The audit rows of the test (operation and the detail's last line).
    static QStringList audit()
    {
        QStringList out;
        // The operation is what stands before the first bar, the detail what follows the row's
        // last line break: "Fiscal|...\nRedução Z" becomes "Fiscal|Redução Z". Table restructuring
        // entries are left out because they depend on the state of the tables, not on the test.
        // The order is that of the text, not of time.
        for (const QString& row : rows(u"select concat(Operacao,'|',Detalhe) from "_s + h().auditLog().auditTableName()
                                       + u" where Operacao not like 'Reestrutura%' order by 1"_s))
            out << row.section(u'|', 0, 0) + u"|"_s + row.section(u'\n', -1);
        return out;
    }
    // FormaPagamento has two uses in the cash book. For a sale it holds the payment form itself;
    // for an opening, an entry or a withdrawal it holds the movement's text, and the form of the
    // money goes into Vendedor. So "DINHEIRO" with an empty Vendedor is a cash sale, and "( - )
    // CAFE" with "DINHEIRO" is cash taken out, its amount negative.
    static void cashRow(const QString& forma, const QString& vendedor, double valor)
    {
        // The four values are passed to one arg() call, which replaces all the markers in a single
        // pass, so a percent sign inside a text is not taken for a marker.
        exec(u"insert into caixa (Empresa,Operador,NumeroCaixa,DataEmissao,FormaPagamento,Vendedor,Valor) values "
             u"('LOJA','ANA','01',%1,%2,%3,%4)"_s.arg(db::sqlDate(QDate::currentDate()), db::quote(forma), db::quote(vendedor),
                                                     db::sqlNumber(valor)));
    }
    // The counter opened as the cashier, on `model` ("PROGRAMA": none).
    static TCnBalcao* open(const QString& model = u"PROGRAMA"_s)
    {
        // The model has to be in configcn before the screen opens. With the default nothing is
        // touched at all: a second open() in the same test keeps both the printer already
        // configured and the simulator as it was, calls included.
        if (model != u"PROGRAMA"_s) {
            // The serial number is cut to the width the model's description gives, so one constant
            // serves models of different widths.
            ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
            EXPECT_TRUE(h().ZivaraLocal.execute(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2"_s.arg(db::quote(model))).ok);
        }
        // The pointer comes back null when no counter exists after the events have run, hence the
        // ASSERT_NE that follows an open() in the tests.
        shell::Screens::open(h(), u"TCnBalcao.FormaAtende"_s, {u"CAIXA"_s, u" Caixa -  Versão: 1.0"_s});
        QApplication::processEvents();
        return CnBalcao();
    }
    template <class T>
    static T* w(TCnBalcao* c, const char* name)
    {
        // Looks the widget up by its object name. The failure recorded is not fatal and a null is
        // returned, so the name must be exact before the result is used.
        T* found = c->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void type(QWidget* on, const QString& text)
    {
        // In a line edit the typed text replaces the old one because everything is selected first.
        // An empty text presses no key, so the old content stays; to blank a field use setText(),
        // as the search test does.
        if (auto* e = qobject_cast<QLineEdit*>(on))
            e->selectAll();
        QTest::keyClicks(on, text);
    }
    static void key(QWidget* on, Qt::Key k)
    {
        // The key goes to the given widget whatever has the focus. Events are processed afterwards
        // so that focus changes and other posted work are done before the next check.
        QTest::keyClick(on, k);
        QApplication::processEvents();
    }
    // findText() gives -1 for a text the combo does not have, and the combo is then left with no
    // selection rather than with its former one.
    static void choose(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }
    // A withdrawal typed field by field and confirmed by Enter.
    static void withdraw(TCnBalcao* c, const QString& value, const QString& form, const QString& purpose)
    {
        // Follows the panel's own path: amount, Enter, form, Enter, purpose, Enter. The last Enter
        // does the checks, asks the question and writes, so a "SIM" must already be queued when
        // the withdrawal is meant to pass. The purpose is put in with setText(), without key
        // presses.
        w<QPushButton>(c, "Retirada")->click();
        type(c->ValorRetirada, value);
        key(c->ValorRetirada, Qt::Key_Return);
        choose(c->FormaRetirada, form);
        key(c->FormaRetirada, Qt::Key_Return);
        c->FinalidadeRetirada->setText(purpose);
        key(c->FinalidadeRetirada, Qt::Key_Return);
    }
    // A cash-book row of today: the till's own movements carry "Quorex".
    static void till(const QString& forma, const QString& vendedor, double valor, const QString& numeroCaixa = u"01"_s)
    {
        // Like cashRow(), but with a customer and a document, which the reports use. A text
        // starting with "(" or a blank is a movement of the till and gets "Quorex"; anything else
        // is a sale to JOSE. That makes the leading blank of " CAIXA INICIAL" significant.
        exec(u"insert into caixa (Empresa,Operador,NumeroCaixa,DataEmissao,FormaPagamento,Vendedor,Valor,Cliente,Documento) "
             u"values ('LOJA','ANA',%1,%2,%3,%4,%5,%6,'OS-00000001/01-F1')"_s.arg(
                 db::quote(numeroCaixa), db::sqlDate(QDate::currentDate()), db::quote(forma), db::quote(vendedor),
                 db::sqlNumber(valor), forma.startsWith(u'(') || forma.startsWith(u' ') ? u"'Quorex'"_s : u"'JOSE'"_s));
    }
    // Runs `run` and answers the preview it opens: its text kept, its PDF
    // written and read back, the preview closed.
    static QString previewOf(const std::function<void()>& run)
    {
        // The call in `run` does not return until the preview is closed, so the answer has to come
        // from inside its event loop. A timer set before the call does that. `run` must really
        // open a preview, since that is what stops the timer, and the timer writes into this local
        // text.
        QString text;
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [&text, poll] {
            print::PreviewWindow* w = print::previewWindow();
            // Waits for a later tick until the window is both shown and holding its report;
            // reading earlier would find nothing to keep.
            if (!w->isVisible() || !w->report())
                return;
            // Stopped before the export and the closing, because either may process events and let
            // the timer fire a second time. It is deleted later and not at once, since this code
            // runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            // The text is only taken from a banded report. Another kind is still closed below, and
            // the caller gets an empty text.
            if (auto* r = dynamic_cast<report::BandedReport*>(w->report())) {
                text = r->text();
                const QString pdf = testing_support::screenshotPath(u"locadora "_s + r->title + u".pdf"_s);
                EXPECT_TRUE(r->exportPdf(pdf));
                EXPECT_GE(testing_support::pdfPageCount(pdf), 1) << qPrintable(pdf);
            }
            // Closing the preview is what lets run() return to this function.
            w->BtFechar->click();
        });
        poll->start();
        run();
        QApplication::processEvents();
        return text;
    }
    // The line of a report's text holding `label`, its blanks squeezed.
    static QString lineWith(const QString& text, const QString& label)
    {
        // The first matching line wins and no match gives an empty string, so a contains() check
        // on the result fails instead of passing by chance. A label that occurs in several lines
        // needs a search of its own, as the cash line of the till report has.
        for (const QString& line : text.split(u'\n'))
            if (line.contains(label))
                return line.simplified();
        return QString();
    }
    // F12, F2: the report panel.
    static void openReports(TCnBalcao* c)
    {
        // F2 opens the panel directly only for a user with the right; without it a release is
        // asked on PnExcluir. Tests that come here add the right to ListaDireitos before opening
        // the counter.
        key(c->DEntrada, Qt::Key_F12);
        ASSERT_TRUE(c->PnCupom->isVisible());
        key(c->FuncoesFiscais, Qt::Key_F2);
        ASSERT_TRUE(c->PnSangria->isVisible()) << qPrintable(texts().join(u'|'));
    }
    static QStringList tmpRows(const QString& sql)
    {
        // Reads the temporary database the reports fill. Unlike rows() it keeps all the columns,
        // joined by bars, and records a failure when the statement does not open; the loop's
        // isOpen() test then skips the reading.
        QStringList out;
        db::Query q(&h().Tmp);
        if (!q.open(sql))
            ADD_FAILURE() << qPrintable(q.lastErrorText());
        for (q.first(); q.isOpen() && !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldNames().size(); ++i)
                row << q.field(i).asString();
            out << row.join(u'|');
        }
        return out;
    }
    // No opening row today: the question, and the panel, with 150,00 in
    // cash typed to be supplied on the Bematech.
    static TCnBalcao* openingTyped()
    {
        // The question comes up while the counter is opening, so its answer is queued before
        // open().
        ui::MessageBoxScript::queue(u"SIM"_s);
        TCnBalcao* c = open(u"Bematech - MP20-FI"_s);
        // The function returns a value, so ASSERT cannot be used here. The failure is recorded
        // with the boxes shown, and the null makes the caller's ASSERT_NE stop the test.
        if (!c || !c->PnSaldo->isVisible()) {
            ADD_FAILURE() << qPrintable(texts().join(u'|'));
            return nullptr;
        }
        choose(c->FormaInicial, u"DINHEIRO"_s);
        key(c->FormaInicial, Qt::Key_Return);
        type(c->ValorSaldoInicial, u"150.00"_s);
        // With the box checked, confirming also supplies the amount on the printer. The confirming
        // Enter is left to the caller, which can first change the database under the typed panel.
        c->CkImprimeCaixaInicial->setChecked(true);
        return c;
    }
    // The whole call log is read anew each time. To check one step only, a test remembers the size
    // before it and looks at what was added, as the F7 test does.
    static QString calls() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().callsPath())); }
    static QString journal() { return QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath())); }
};

TEST_F(RentalTill, TheOpeningBalanceIsWrittenAndSuppliedOnTheBematech)
{
    TCnBalcao* c = openingTyped();
    ASSERT_NE(c, nullptr);
    key(c->ValorSaldoInicial, Qt::Key_Return);
    // The movement's text is in FormaPagamento, with its leading blank, and the form chosen is in
    // Vendedor. Inside concat the server writes the amount with the column's four decimals.
    EXPECT_EQ(rows(u"select concat(FormaPagamento,'|',Vendedor,'|',Valor,'|',Cliente,'|',NumeroCaixa) from caixa"_s),
              QStringList{u" CAIXA INICIAL|DINHEIRO|150.0000|Quorex|01"_s});
    // The printer gets the amount in hundredths, padded with zeros to eight digits: 150.00 becomes
    // 15000 and then 00015000.
    EXPECT_TRUE(calls().contains(u"|25|SU|00015000|DINHEIRO|"_s)) << qPrintable(calls().right(400));
    EXPECT_FALSE(c->PnSaldo->isVisible());
}

// The rental's opening is one a day per operator, whatever the till: one
// another workstation wrote on till 02 while this one's was typed is told,
// and this one is neither supplied on the printer nor written.
TEST_F(RentalTill, AnOpeningOfTheOperatorOnAnotherTillMeanwhileIsNotWrittenAgain)
{
    TCnBalcao* c = openingTyped();
    ASSERT_NE(c, nullptr);
    // Written after the panel was filled and before Enter, so only a check made at the moment of
    // confirming can see it. The different till and the different amount show that the search goes
    // by operator and that the row left is the other one.
    exec(u"insert into caixa (Empresa,Operador,NumeroCaixa,DataEmissao,FormaPagamento,Vendedor,Valor) values "
         u"('LOJA','ANA','02',curdate(),' CAIXA INICIAL','DINHEIRO',80)"_s);
    ui::MessageBoxScript::clear();
    key(c->ValorSaldoInicial, Qt::Key_Return);
    EXPECT_TRUE(texts().contains(u"ANA, o Saldo Inicial do Caixa de hoje já foi lançado (por outro terminal); este não foi gravado !!!"_s))
        << qPrintable(texts().join(u'|'));
    EXPECT_EQ(rows(u"select concat(NumeroCaixa,'|',Valor) from caixa"_s), QStringList{u"02|80.0000"_s});
    // Looks for the supply of 150,00 among the printer's calls; its absence shows that the day's
    // opening is checked before the printer is asked, not just before the row is written.
    EXPECT_FALSE(calls().contains(u"|25|SU|00015000|"_s)) << qPrintable(calls().right(400));
}

// An opening the printer supplied and the database did not take is written
// when the counter opens again, once, and the day's question is not asked
// a second time.
TEST_F(RentalTill, AnOpeningTheDatabaseDidNotTakeIsWrittenAtTheNextOpeningOnce)
{
    TCnBalcao* c = openingTyped();
    ASSERT_NE(c, nullptr);
    // The trigger makes the server refuse each insert into the cash book, while the printer and
    // the connection keep working. That gives exactly the state wanted: supplied on paper, absent
    // from the database.
    exec(u"create trigger caixa_recusa before insert on caixa for each row signal sqlstate '45000' set message_text='recusada'"_s);
    // Drops the trigger even when an assertion leaves the test early; otherwise the later tests
    // could not insert their cash rows. The "if exists" allows for the drop made by hand below.
    const auto dropTrigger = qScopeGuard([] { exec(u"drop trigger if exists caixa_recusa"_s); });
    ui::MessageBoxScript::clear();
    key(c->ValorSaldoInicial, Qt::Key_Return);
    // The table must accept rows again before the counter is reopened, because that opening is
    // what writes the pending movement.
    exec(u"drop trigger if exists caixa_recusa"_s);
    EXPECT_EQ(rows(u"select count(*) from caixa"_s), QStringList{u"0"_s});
    EXPECT_TRUE(texts().contains(u"ANA, a Entrada não foi gravada no Caixa agora; ela será gravada quando o Caixa for aberto de novo !!!"_s))
        << qPrintable(texts().join(u'|'));
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ui::MessageBoxScript::clear();
    // Opened without a model, so the simulator is not reset and the count of supplies below spans
    // both openings.
    c = open();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // The question depends on there being no opening row today. Its absence means that the pending
    // row was written before the day was checked.
    EXPECT_FALSE(texts().join(u'|').contains(u"Primeira vez hoje"_s)) << qPrintable(texts().join(u'|'));
    EXPECT_FALSE(c->PnSaldo->isVisible());
    EXPECT_EQ(rows(u"select concat(FormaPagamento,'|',Vendedor,'|',Valor,'|',Cliente,'|',NumeroCaixa) from caixa"_s),
              QStringList{u" CAIXA INICIAL|DINHEIRO|150.0000|Quorex|01"_s});
    // One supply in all: the second opening wrote the row from the mark without asking the printer
    // for the money again.
    EXPECT_EQ(calls().count(u"|25|SU|"_s), 1) << qPrintable(calls().right(400));
    // The mark must be given up once the row is written, or a further opening would write the
    // movement once more.
    EXPECT_FALSE(data::PendingMark(hub->folder().file(u"txt/caixapendente.txt"_s)).held());
}

TEST_F(RentalTill, AWithdrawalIsCheckedAgainstItsFormsBalanceAndAskedOnce)
{
    // Cash available is 100 + 50 - 5 - 20 = 125. The sale counts because its FormaPagamento is
    // DINHEIRO, the opening and the two withdrawals because their Vendedor is; the 500 on the card
    // stay out. Asking for 130 is therefore 5 too much, although the drawer holds 625 in all.
    cashRow(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 100);
    cashRow(u"DINHEIRO"_s, QString(), 50);
    cashRow(u"( - ) Troco"_s, u"DINHEIRO"_s, -5);
    cashRow(u"( - ) CAFE"_s, u"DINHEIRO"_s, -20);
    cashRow(u"CARTAO"_s, QString(), 500);  // another form's money
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    ui::MessageBoxScript::clear();
    withdraw(c, u"130,00"_s, u"DINHEIRO"_s, u"troco"_s);
    // A single text in the list shows that the refusal comes before the confirmation question,
    // which is not reached.
    EXPECT_EQ(texts(), QStringList{u"ANA, O valor Solicitado é maior que o contido no Caixa [01  ANA] que é de [125,00]"_s});
    EXPECT_EQ(QApplication::focusWidget(), c->ValorRetirada);

    // Refusals that write nothing: a purpose with a dot, no purpose; an
    // amount of nothing closes the panel.
    for (const auto& [value, purpose, refused] : {std::tuple{"10,00", "A.B", true}, std::tuple{"10,00", "", true},
                                                  std::tuple{"0,00", "NADA", false}}) {
        SCOPED_TRACE(purpose);
        ui::MessageBoxScript::clear();
        withdraw(c, QLatin1String(value), u"DINHEIRO"_s, QLatin1String(purpose));
        // The two refused purposes give a message and keep the panel open for correction; the zero
        // amount gives no message and closes it. SomePanel() then puts the panel away for the next
        // round.
        EXPECT_EQ(!texts().isEmpty(), refused) << qPrintable(texts().join(u'|'));
        EXPECT_EQ(c->PnRetirada->isVisible(), refused);
        c->SomePanel();
    }
    // The five rows written at the start and no more.
    EXPECT_EQ(rows(u"select count(*) from caixa"_s), QStringList{u"5"_s});

    // The option lets the larger amount pass; the question is asked once.
    h().ListaConfigLocal << u"mostravalorretirada"_s;
    // The counter is closed and opened again so that the new one starts with the option already in
    // the list.
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    c = open();
    ASSERT_NE(c, nullptr);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    // Typed with a dot here and with a comma in the first attempt: both are read as 130, and the
    // question shows 130,00.
    withdraw(c, u"130.00"_s, u"DINHEIRO"_s, u"troco"_s);
    EXPECT_EQ(texts(), QStringList{u"ANA, Confirma Retira de (130,00) Finalidade (TROCO) ?"_s});
    // The limit of -100 separates the new row from the -5 and -20 written at the start. The
    // purpose was typed as "troco" and is stored in capitals.
    EXPECT_EQ(rows(u"select concat(FormaPagamento,'|',Vendedor,'|',Valor,'|',Cliente) from caixa where Valor<-100"_s),
              QStringList{u"( - ) TROCO|DINHEIRO|-130.0000|Quorex"_s});
    EXPECT_EQ(QApplication::focusWidget(), c->DEntrada);
}

TEST_F(RentalTill, AWithdrawalToTheSafeWritesTheLedgerPairAndAnEntryItsRow)
{
    // An opening of zero is enough to count as today's, so the day's question does not come up and
    // nothing is added to the balances.
    cashRow(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 0);
    // Gives the SANGRIA form 300 to draw on, so the withdrawal of 200 passes the balance check.
    cashRow(u"( + ) FUNDO"_s, u"SANGRIA"_s, 300);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    withdraw(c, u"200"_s, u"SANGRIA"_s, u"cofre"_s);
    // Ordering by document puts the exit before the entry, since the pair is numbered in that
    // order; the indexes used below depend on it.
    const QStringList ledger =
        rows(u"select concat(documento,'|',tipo,'|',valorreal,'|',clienteconta,'|',tipolancamento,'|',conciliado) "
             u"from recpag order by documento"_s);
    ASSERT_EQ(ledger.size(), 2) << qPrintable(texts().join(u'|'));
    // The exit is type 3 on the account VENDAS, taken from the VendaContaCliente setting, and the
    // entry is type 4 for the same amount.
    EXPECT_TRUE(ledger[0].startsWith(u"DC-"_s) && ledger[0].contains(u"|3|200.0000|VENDAS|DISTRIBUIDOR|SIM"_s)) << qPrintable(ledger[0]);
    EXPECT_TRUE(ledger[1].contains(u"|4|200.0000|"_s) && ledger[1].endsWith(u"|DISTRIBUIDOR|SIM"_s)) << qPrintable(ledger[1]);
    // The document numbers are read from the ledger and then looked for in the message, so the
    // test does not depend on where the numbering stands.
    const QString exit = ledger[0].section(u'|', 0, 0), entry = ledger[1].section(u'|', 0, 0);
    // Position 0 is the confirmation question and position 1 the result. value() gives an empty
    // text when the box is missing, so the check fails without an index error.
    EXPECT_EQ(texts().value(1), u"ANA, Sangria Efetivada, Doc Financeiro Saída = "_s + exit + u" Doc Entrada = "_s + entry);
    EXPECT_EQ(rows(u"select concat(FormaPagamento,'|',Valor) from caixa where Valor<0"_s), QStringList{u"( - ) COFRE|-200.0000"_s});
    EXPECT_TRUE(audit().join(u'\n').contains(u"SANGRIA|Sangria Caixa = 01 Operadora=ANA Valor = 200,00"_s, Qt::CaseInsensitive))
        << qPrintable(audit().join(u'\n'));

    // An entry: its purpose asked for, then its row under the chosen form;
    // a negative amount is refused.
    for (const auto& [value, purpose, written] :
         {std::tuple{"50,00", "", false}, std::tuple{"-5", "FUNDO", false}, std::tuple{"50.00", "Fundo", true}}) {
        // Of the three rounds only the last may leave a row. The earlier ones run first so that
        // their count of zero is not hidden by a row already written.
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        w<QPushButton>(c, "Entrada")->click();
        type(c->ValorReceber, QLatin1String(value));
        key(c->ValorReceber, Qt::Key_Return);
        choose(c->FormaReceber, u"DINHEIRO"_s);
        key(c->FormaReceber, Qt::Key_Return);
        type(c->FinalidadeReceber, QLatin1String(purpose));
        key(c->FinalidadeReceber, Qt::Key_Return);
        // The condition on Vendedor keeps out the "( + ) FUNDO" of 300 written at the start, which
        // is under SANGRIA. Without it the refused rounds would already count one row.
        EXPECT_EQ(rows(u"select count(*) from caixa where FormaPagamento like '( + ) F%%' and Vendedor='DINHEIRO'"_s).value(0),
                  written ? u"1"_s : u"0"_s)
            << value;
        c->SomePanel();
    }
    EXPECT_EQ(rows(u"select concat(FormaPagamento,'|',Valor) from caixa where FormaPagamento like '( + )%' and Vendedor='DINHEIRO'"_s),
              QStringList{u"( + ) FUNDO|50.0000"_s});
}

// The counter coming back to the front while a withdrawal's mark waits for
// the printer's answer (a question of the printer closed) leaves that mark
// alone: the printer is being asked now, the withdrawal was not abandoned.
// A kill after the printer registered it still finds it in the mark.
TEST_F(RentalTill, AWithdrawalsMarkSurvivesTheCounterComingBackWhileThePrinterIsAsked)
{
    cashRow(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 100);
    TCnBalcao* c = open(u"Bematech - MP20-FI"_s);
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // A second view of the same mark file, through which the test can see whether the movement is
    // still held while the counter works.
    const data::PendingMark mark(hub->folder().file(u"txt/caixapendente.txt"_s));
    bool heldAfterPrinter = false;
    // The hook runs inside the withdrawal at its named steps. At the first, with the mark just
    // made, FormActivate() is called by hand to act as the window's return to the front; at the
    // second, after the printer, the state of the mark is noted.
    db::setStepHook([&](const char* step) {
        const QByteArray s(step);
        if (s == "retirada.marcada")
            c->FormActivate();
        else if (s == "retirada.impressa")
            heldAfterPrinter = mark.held();
    });
    // The hook refers to locals of this test, so it must be taken off before they go. Declared
    // after them, the guard is destroyed first.
    const auto unhook = qScopeGuard([] { db::setStepHook({}); });
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    withdraw(c, u"20"_s, u"DINHEIRO"_s, u"cafe"_s);
    // The flag starts false, so this also proves that the step after the printer was reached.
    EXPECT_TRUE(heldAfterPrinter);
    EXPECT_EQ(rows(u"select concat(FormaPagamento,'|',Valor) from caixa where Valor<0"_s), QStringList{u"( - ) CAFE|-20.0000"_s});
    // This entry would mean that the activation had treated the withdrawal in progress as an
    // abandoned one.
    EXPECT_FALSE(audit().join(u'\n').contains(u"a impressora não confirmou"_s)) << qPrintable(audit().join(u'\n'));
    EXPECT_FALSE(mark.held());
}

TEST_F(RentalTill, AWithdrawalOnAPrinterWithoutItsFormIsStillWritten)
{
    cashRow(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 100);
    TCnBalcao* c = open(u"Elgin ECF IF 500 1E"_s);
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    withdraw(c, u"20"_s, u"DINHEIRO"_s, u"cafe"_s);
    // Looked for with contains(), since the confirmation question is in the list too. The warning
    // does not stop the withdrawal, as the row checked next shows.
    EXPECT_TRUE(texts().contains(u"ANA, A impressora não está configurada com a forma de pagamento de Sangria !!!"_s))
        << qPrintable(texts().join(u'|'));
    // Selected on its own the amount comes back through asString() as "-20"; inside concat it
    // would read "-20.0000".
    EXPECT_EQ(rows(u"select Valor from caixa where Valor<0"_s), QStringList{u"-20"_s});
}

// The printer's functions by their keys on the F12 panel.
TEST_F(RentalTill, TheFiscalPanelsKeysRunThePrintersFunctions)
{
    h().ListaDireitos << u"cinelarcaixaimprimeleiturax"_s << u"cinelarcaixaimprimereducaoz"_s;
    cashRow(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 0);

    // The reduction on a Bematech library model: released, asked, the day
    // closed, its totals captured.
    TCnBalcao* c = open(u"Bematech - MP3000 TH FI"_s);
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    QStringList releases;
    // Replaces the release panel: the request is noted and granted at once. Returning false would
    // stand for a refused release. The hook belongs to this counter, so one opened later in the
    // test does not have it.
    c->liberacao = [&](const QString& caption, const QString&, const QString& detail) {
        releases << caption + u"|"_s + detail;
        return true;
    };
    // The simulator's reduction counter is compared with its value before the key, so the check
    // holds whatever number a fresh printer starts from.
    const int crz = ecf::simulator().state().crz;
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->DEntrada, Qt::Key_F12);
    ASSERT_TRUE(c->PnCupom->isVisible());
    key(c->FuncoesFiscais, Qt::Key_F6);
    EXPECT_EQ(releases, QStringList{u"Imprime Redução Z|Redução Z"_s});
    EXPECT_EQ(ecf::simulator().state().crz, crz + 1);
    EXPECT_EQ(texts().value(0), u"ANA, Você está a ponto de Fazer a Redução (Z) isto significa que não será emitido mais "
                                u"nenhum cupom fiscal hoje. Deseja Gerar Redução (Z) ?"_s);
    EXPECT_EQ(texts().value(1), u"ANA, Captura de Dados da Impressora Fiscal Realizado com Sucesso, Tecle Enter !!!"_s);
    // SetUp empties sint60a, so rows found here can only come from the capture made by this
    // reduction.
    EXPECT_NE(rows(u"select count(*) from sint60a"_s).value(0), u"0"_s);
    // The capture reads the day's reports from the library's answer file:
    // the paper ends with the Z.
    const QString paper = QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().journalPath()));
    // The last occurrence is taken, so that whatever follows it is what was printed after the
    // reduction. The ASSERT is needed because mid() with -1 would return the whole paper.
    const qsizetype z = paper.lastIndexOf(u"REDUÇÃO Z"_s);
    ASSERT_GE(z, 0) << qPrintable(paper.right(600));
    EXPECT_FALSE(paper.mid(z).contains(u"TIPO 60"_s)) << qPrintable(paper.mid(z));
    EXPECT_FALSE(paper.mid(z).contains(u"MAPA RESUMO"_s)) << qPrintable(paper.mid(z));
    EXPECT_EQ(audit(), QStringList{u"Fiscal|Redução Z"_s});
    EXPECT_FALSE(c->PnCupom->isVisible());
    // A printer model is taken up when the counter opens, so changing it takes a new counter.
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The X reading, asked; and the authentication's command.
    exec(u"delete from "_s + h().auditLog().auditTableName());
    c = open(u"Yanco 8000"_s);
    ASSERT_NE(c, nullptr);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    key(c->DEntrada, Qt::Key_F12);
    key(c->FuncoesFiscais, Qt::Key_F5);
    EXPECT_EQ(texts().value(0), u"ANA, Deseja Realmente Executar Leitura (X) ?"_s);
    // Case is ignored because the model writes the heading in its own way; only the presence of
    // the reading on the paper matters.
    EXPECT_TRUE(journal().contains(u"LEITURA X"_s, Qt::CaseInsensitive));
    EXPECT_EQ(audit(), QStringList{u"Fiscal|Leitura X"_s});
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    c = open(u"Bematech - MP20-FI"_s);
    ASSERT_NE(c, nullptr);
    ui::MessageBoxScript::clear();
    key(c->DEntrada, Qt::Key_F12);
    c->AutenticaDocumento->setEnabled(true);
    key(c->FuncoesFiscais, Qt::Key_F11);
    EXPECT_EQ(texts().value(0), u"ANA, Posicione o Documento para Autenticação e Tecle (Enter) !!!"_s);
    EXPECT_TRUE(calls().contains(u"|16|"_s)) << qPrintable(calls().right(300));
}

// The searches of the utilities panel.
TEST_F(RentalTill, TheSearchesListACustomersRentalsAndTheTitlesOfSomeTraits)
{
    cashRow(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 0);
    exec(u"delete from os"_s);
    exec(u"delete from osdet"_s);
    exec(u"delete from estoque"_s);
    // Two rentals belong to the searched customer and one does not. The apostrophe in the name
    // checks that it is quoted in the search, and the accent that it survives the way to the
    // database; the source literal is therefore read as UTF-8.
    for (const auto& [numero, cliente] : {std::pair{"OS-1", "D'Ávila"}, std::pair{"OS-2", "D'Ávila"}, std::pair{"OS-3", "BRUNO"}})
        exec(u"insert into os (Empresa,Numero,Cliente) values ('LOJA',%1,%2)"_s.arg(db::quote(QString::fromLatin1(numero)),
                                                                                 db::quote(QString::fromUtf8(cliente))));
    // The dates rise with the numbers, so the newest-first order expected below is the reverse of
    // the order of insertion.
    for (const auto& [numero, titulo, dia] : {std::tuple{"OS-1", "ALIEN", "2025-01-10"}, std::tuple{"OS-2", "BATMAN", "2025-02-10"},
                                              std::tuple{"OS-3", "CASABLANCA", "2025-03-10"}})
        exec(u"insert into osdet (Numero,Codigo,Descricao,CodigoFornecedor,Data) values (%1,'1',%2,'F1',%3)"_s.arg(
            db::quote(QString::fromLatin1(numero)), db::quote(QString::fromLatin1(titulo)), db::quote(QString::fromLatin1(dia))));
    // Each condition alone matches two titles: "godfather" finds 10 and 11 in the original title,
    // and "DRA" finds 10 and 12 in the genre. Only 10 meets both, so a filter that ignored either
    // condition would show up.
    for (const auto& [codigo, titulo, original, genero] :
         {std::tuple{"10", "O PODEROSO CHEFAO", "The Godfather", "DRAMA"}, std::tuple{"11", "CHEFAO II", "Godfather II", "ACAO"},
          std::tuple{"12", "TUBARAO", "Jaws", "DRAMA"}})
        exec(u"insert into estoque (Empresa,Codigo,Descricao,TituloOriginal,SubGrupo,Idioma) values ('LOJA',%1,%2,%3,%4,'INGLES')"_s.arg(
            db::quote(QString::fromLatin1(codigo)), db::quote(QString::fromLatin1(titulo)), db::quote(QString::fromLatin1(original)),
            db::quote(QString::fromLatin1(genero))));
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    // Reads one column as the grid displays it, top to bottom, so the comparison covers the order
    // as well as the content.
    auto column = [](QTableView* grid, int col) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, col).data().toString();
        return out;
    };

    // Already seen: the customer is needed, then hers only, newest first.
    ui::MessageBoxScript::clear();
    c->EdCodigoViuFilme->setText(QString());
    key(c->EdCodigoViuFilme, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA, Necessário Colocar o Nome Exato do Cliente !!!"_s});
    c->EdNomeClienteViuFilme->setText(u"D'Ávila"_s);
    key(c->EdCodigoViuFilme, Qt::Key_Return);
    EXPECT_EQ(column(c->DbgViuFilme, 0), (QStringList{u"BATMAN"_s, u"ALIEN"_s}));

    // Titles: nothing typed is refused; a title and a genre narrow the list.
    ui::MessageBoxScript::clear();
    c->BtBuscaFilme->click();
    EXPECT_EQ(texts(), QStringList{u"ANA, Você não Especificou nada para Filtrar Verifique !!!"_s});
    // Typed in small letters against "The Godfather", so the search is shown to ignore case and to
    // look in the original title, not only in the translated one.
    type(c->BuscaTitulo, u"godfather"_s);
    c->BuscaGenero->setEditText(u"DRA"_s);
    c->BtBuscaFilme->click();
    EXPECT_EQ(column(c->DbgBuscaFilme, 0), QStringList{u"O PODEROSO CHEFAO"_s});
    EXPECT_EQ(c->findChild<QLabel*>(u"Tracoidioma"_s)->text(), u"INGLES"_s);
    // A quote typed is a character searched for, not a statement's end.
    c->BuscaGenero->setEditText(QString());
    // No title holds an "o" followed by a quote, so the right answer is an empty list. The text
    // replaces "godfather", because type() selects the field first.
    type(c->BuscaTitulo, u"o'"_s);
    c->BtBuscaFilme->click();
    EXPECT_EQ(c->DbgBuscaFilme->model()->rowCount(), 0);
    // Showing the title page again clears it.
    c->PgSubPesquisa->setCurrentIndex(0);
    c->PgSubPesquisa->setCurrentIndex(1);
    EXPECT_TRUE(c->BuscaTitulo->text().isEmpty());
    EXPECT_EQ(c->DbgBuscaFilme->model()->rowCount(), 0);
}

// The sale receipt of the Windows roll papers, printed again from the
// utilities panel: the shop's layouts over the rental's document.
TEST_F(RentalTill, ASaleIsReprintedOnTheFifteenCentimetreAndTheThermalRoll)
{
    cashRow(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 0);
    // The roll printer is a plain file, so the bytes sent to the paper can be read back and
    // compared.
    const QString roll = hub->folder().file(u"rolo.txt"_s);
    {
        QFile ini(hub->folder().file(u"Impressoras.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("ROLO=" + QFile::encodeName(roll) + "\n");
        // Closed before the printers are loaded, so that the buffered line is really in the file
        // when it is read.
        ini.close();
        ASSERT_TRUE(print::loadLocalPrinters(ini.fileName(), hub->folder().path()));
        print::setCurrentPrinter(u"ROLO"_s);
    }
    exec(u"delete from os"_s);
    exec(u"delete from osdet"_s);
    exec(u"delete from cliente"_s);
    exec(u"insert into os (Empresa,Numero,Cliente,Total) values ('LOJA','OS-00000007/01','JOAO',1234.5)"_s);
    exec(u"insert into osdet (Empresa,Numero,Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total) values "
         u"('LOJA','OS-00000007/01','200','FITA DE VIDEO','UN',1,1234.5,1234.5)"_s);
    // The CPF is only the punctuation of its mask, with no digits. It counts as not filled in, and
    // the receipt must leave the whole line out.
    exec(u"insert into cliente (Fantasia,CPF,Apelido,Cidade) values ('JOAO','.   .  -','JJ','SANTOS')"_s);
    h().setSetting(u"NomeEmpresa"_s, u"LOJA DO ZE"_s);
    // CaixaPapel chooses the receipt layout, and UltimaVenda is the number the reprint panel
    // offers.
    ASSERT_TRUE(h().ZivaraLocal.execute(u"update configcn set CaixaPapel='BOBINA 15 cm',TituloCaixa='CUPOM DE VENDA',"
                                        u"UltimaVenda='OS-00000007/01'"_s).ok);
    // Goes through the utilities panel: first page, key 3, then Enter on the number offered. It
    // returns the bytes of this printing only, because the file is removed beforehand. The counter
    // must have been opened after the last change to configcn.
    auto reprint = [&](TCnBalcao* c) {
        QFile::remove(roll);
        c->UtilClick();
        c->PgFerramenta->setCurrentIndex(0);
        key(c->EdUtil, Qt::Key_3);
        // The field shows the document without its "OS-" prefix, while the receipt prints the
        // whole number.
        EXPECT_EQ(c->NumVendaEstornar->text(), u"00000007/01"_s);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(u"SIM"_s);
        key(c->NumVendaEstornar, Qt::Key_Return);
        return testing_support::readFileBytes(roll);
    };
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr);
    const QByteArray paper = reprint(c);
    QStringList lines = QString::fromLatin1(paper).remove(u'\r').split(u'\n');
    // Fatal because the lines are checked by position next; a nearly empty paper is better
    // reported once, with its content.
    ASSERT_GT(lines.size(), 20) << paper.constData();
    EXPECT_EQ(lines.value(7).trimmed(), u"CUPOM DE VENDA Numero :OS-00000007/01"_s);
    EXPECT_EQ(lines.value(8), u" Reimpressao"_s);
    EXPECT_FALSE(paper.contains("CPF:")) << paper.constData();
    EXPECT_TRUE(lines.contains(u"Cidade  :SANTOS"_s)) << paper.constData();
    // Fixed-width columns: unit, quantity, code, unit price and total. The amount of 1234.5 is
    // used so that the thousands point and the two decimals are both exercised.
    EXPECT_TRUE(lines.contains(u"   UN|       1|         200|  1.234,50|     1.234,50"_s)) << paper.constData();

    // The thermal paper: 40 columns and no condensed print.
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(h().ZivaraLocal.execute(u"update configcn set CaixaPapel='BEMATECH - TERMICA'"_s).ok);
    c = open();
    ASSERT_NE(c, nullptr);
    const QByteArray thermal = reprint(c);
    EXPECT_TRUE(thermal.contains("FITA DE VIDEO")) << thermal.constData();
    // The byte 0x0f is the control code that switches condensed print on.
    EXPECT_FALSE(thermal.contains('\x0f'));

    // The non-fiscal Bematech paper: 52 columns in condensed print, the
    // amount before the discount, no payment lines.
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The amount to pay is 95 after a discount of 5, so the receipt has to rebuild the total of
    // 100,00. The item's row is left alone and still prints 1.234,50.
    exec(u"update os set Total=95,DescontoTotal=5,Vendedor='JOÃO'"_s);
    ASSERT_TRUE(h().ZivaraLocal.execute(u"update configcn set CaixaPapel='BEMATECH - NAO FISCAL'"_s).ok);
    c = open();
    ASSERT_NE(c, nullptr);
    h().setSetting(u"NomeEmpresa"_s, u"LOJA DO ZE"_s);
    const QByteArray bematech = reprint(c);
    lines = QString::fromLatin1(bematech).remove(u'\r').split(u'\n');
    // The name is centred: ten characters in 52 columns leave 42, so 21 blanks come first. The
    // condensed code stands before them and takes no column.
    EXPECT_TRUE(lines.value(3).startsWith(u"\x0f"_s + QString(21, u' ') + u"LOJA DO ZE"_s)) << bematech.constData();
    EXPECT_EQ(lines.value(7).trimmed(), u"CUPOM DE VENDA"_s);
    // The seller's name is stored as JOÃO and printed without its accent.
    EXPECT_EQ(lines.value(11), u"Vendedor:JOAO"_s);
    EXPECT_EQ(lines.value(12), u"Número :OS-00000007/01 Vendedor:JOAO"_s);
    EXPECT_TRUE(lines.contains(u"FITA DE VIDEO"_s)) << bematech.constData();
    EXPECT_TRUE(lines.contains(u"1     200        UN  1.234,50                  1.234,50"_s)) << bematech.constData();
    EXPECT_TRUE(lines.contains(u"Total:100,00   Desconto: 5,00 A Pagar: 95,00"_s)) << bematech.constData();
    EXPECT_TRUE(lines.contains(u"        Este Cupom nao tem validade Fiscal"_s)) << bematech.constData();
    EXPECT_FALSE(bematech.contains("Dinheiro")) << bematech.constData();
}

// The till report of a period, run from the fiscal panel's F2 by keys: each
// movement on its own line and on its form's, the drawer without the
// exchanges; with the lines asked for, only those of the till typed.
TEST_F(RentalTill, TheTillReportCountsMovementsInTheirFormsAndListsOneTillsLines)
{
    h().ListaDireitos << u"joxyklojhbdopvugbmswkobp"_s;
    exec(u"delete from senhagr"_s);
    exec(u"insert into senhagr (apelido) values ('ANA'),('BETO')"_s);
    // The drawer of till 01 is 100 + 50 - 30 + 40 = 160, without the 10 of the exchange and the 5
    // of till 02. Entries are 100 + 50 = 150, exits -30, and the sellers' sales the 40 on the
    // card. Each wrong inclusion would change one of these sums.
    till(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 100);
    till(u"( + ) FUNDO"_s, u"DINHEIRO"_s, 50);
    till(u"( - ) CAFE"_s, u"DINHEIRO"_s, -30);
    till(u"( # ) Troca de Mercadoria"_s, u"DINHEIRO"_s, 10);
    till(u"CARTAO"_s, u"ZE"_s, 40);
    till(u"DINHEIRO"_s, u"ZE"_s, 5, u"02"_s);  // another till
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // Without the right F2 asks a release on the release panel; left, the
    // reports stay closed.
    c->DireitoAbortarVenda = false;
    key(c->DEntrada, Qt::Key_F12);
    key(c->FuncoesFiscais, Qt::Key_F2);
    ASSERT_TRUE(c->PnExcluir->isVisible());
    EXPECT_EQ(c->findChild<QLabel*>(u"TipoSenha"_s)->text(), u"Autorização para Relatório"_s);
    c->ExcluirSaidaClick();
    EXPECT_FALSE(c->PnSangria->isVisible());
    c->DireitoAbortarVenda = true;
    openReports(c);
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    // The panel opens with today, this till, this operator and this company filled in, so the
    // report can be run with Enter alone.
    EXPECT_EQ(c->DataInicioSangria->text(), today);
    EXPECT_EQ(c->DataFimSangria->text(), today);
    EXPECT_EQ(c->EdCaixa->text(), u"01"_s);
    EXPECT_EQ(c->CbOperador->currentText(), u"ANA"_s);
    EXPECT_EQ(c->CbEmpresa->currentText(), u"LOJA"_s);
    EXPECT_EQ(QApplication::focusWidget(), c->DataInicioSangria);
    testing_support::keepPicture(c, u"locadora_pnsangria.png"_s);

    // An impossible date stops the run at its field.
    c->DataFimSangria->setText(u"32/03/2025"_s);
    ui::MessageBoxScript::clear();
    // Enter on the last field checks the whole panel first, and the bad date brings the focus back
    // to its own field with the panel still open.
    key(c->CbEmpresa, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA a data Fim da Sangria do Caixa está Incorreta, por favor Verifique."_s});
    EXPECT_EQ(QApplication::focusWidget(), c->DataFimSangria);
    EXPECT_TRUE(c->PnSangria->isVisible());
    c->DataFimSangria->setText(today);
    c->DataInicioSangria->setFocus();

    // Enter from field to field; the company's Enter runs the report.
    QString text = previewOf([&] {
        // The limit of twelve keeps the test from going round for ever if a field does not pass
        // the focus on. The focused widget is asked for anew at each step because Enter moves it.
        for (int i = 0; i < 12 && QApplication::focusWidget() != c->CbEmpresa; ++i)
            key(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), c->CbEmpresa);
        key(c->CbEmpresa, Qt::Key_Return);
    });
    ASSERT_FALSE(text.isEmpty());
    const std::pair<QString, QString> lines[] = {
        {u"( + ) FUNDO"_s, u"50,00"_s},   {u"( - ) CAFE"_s, u"-30,00"_s},     {u"( # ) Troca"_s, u"10,00"_s},
        {u"CAIXA INICIAL"_s, u"100,00"_s}, {u"Em Caixa R$"_s, u"160,00"_s},    {u"Entradas R$"_s, u"150,00"_s},
        {u"Saídas R$"_s, u"-30,00"_s},     {u"Vendedor R$"_s, u"40,00"_s},
    };
    for (const auto& [label, value] : lines)
        EXPECT_TRUE(lineWith(text, label).contains(value)) << qPrintable(label + u": "_s + lineWith(text, label) + u"\n"_s + text);
    // The form's line: the opening, the supply and the withdrawal made in cash.
    QString cash;
    // The form's name also occurs in other lines, so the line must start with it. Cash is 100 + 50
    // - 30 = 120; the exchange of 10 made in the same form is not in it.
    for (const QString& line : text.split(u'\n'))
        if (line.simplified().startsWith(u"DINHEIRO "_s))
            cash = line.simplified();
    EXPECT_EQ(cash, u"DINHEIRO 120,00"_s) << qPrintable(text);
    EXPECT_FALSE(c->PnSangria->isVisible());
    EXPECT_TRUE(rows(u"select Detalhe from "_s + h().auditLog().auditTableName() + u" where Operacao='RELATÓRIO'"_s)
                    .value(0)
                    .endsWith(u"\nRelatório de Caixa"_s))
        << qPrintable(audit().join(u'\n'));

    // The lines of till 02 alone: its sale's and its rental's.
    exec(u"delete from venda"_s);
    exec(u"delete from vendadet"_s);
    exec(u"delete from os"_s);
    exec(u"delete from osdet"_s);
    const QString day = db::sqlDate(QDate::currentDate());
    // These documents name no till in a column of their own; the ending of the number, /02 or /01,
    // is what tells them apart. VN-00000002/01 is there to be left out.
    exec(u"insert into venda (Empresa,Numero,Tipo,Data,operador,Total) values ('LOJA','VN-00000001/02','1',%1,'ANA',20),"
         u"('LOJA','VN-00000002/01','1',%1,'ANA',30)"_s.arg(day));
    exec(u"insert into vendadet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total) values "
         u"('LOJA','VN-00000001/02','1','A','PIPOCA',2,10,20),('LOJA','VN-00000002/01','1','B','REFRI',3,10,30)"_s);
    exec(u"insert into os (Empresa,Numero,Tipo,Data,operador,Total) values ('LOJA','OS-00000003/02','0',%1,'ANA',4)"_s.arg(day));
    exec(u"insert into osdet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total) values "
         u"('LOJA','OS-00000003/02','0','C','TUBARAO',1,4,4)"_s);
    openReports(c);
    // Set after the panel is opened, because opening it fills the field with this counter's own
    // till.
    c->EdCaixa->setText(u"02"_s);
    c->CkProdutos->setChecked(true);
    text = previewOf([&] { key(c->CbEmpresa, Qt::Key_Return); });
    EXPECT_TRUE(text.contains(u"PIPOCA"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"TUBARAO"_s)) << qPrintable(text);
    EXPECT_FALSE(text.contains(u"REFRI"_s)) << qPrintable(text);
    EXPECT_TRUE(lineWith(text, u"Itens Venda"_s).contains(u" 2"_s)) << qPrintable(text);
    EXPECT_TRUE(lineWith(text, u"Serviços R$"_s).contains(u"4,00"_s)) << qPrintable(text);
    // The sale of 20 and the rental of 4 of till 02 make 24; the 30 of till 01 would make it 54.
    EXPECT_TRUE(lineWith(text, u"Vendas R$"_s).contains(u"24,00"_s)) << qPrintable(text);

    // Nothing listed: the summary counts the same documents and lines.
    openReports(c);
    c->EdCaixa->setText(u"02"_s);
    c->CkProdutos->setChecked(false);
    c->CkVendas->setChecked(false);
    text = previewOf([&] { key(c->CbEmpresa, Qt::Key_Return); });
    EXPECT_FALSE(text.contains(u"PIPOCA"_s)) << qPrintable(text);
    EXPECT_TRUE(lineWith(text, u"Itens Venda"_s).contains(u" 2"_s)) << qPrintable(text);
    EXPECT_TRUE(lineWith(text, u"Vendas R$"_s).contains(u"24,00"_s)) << qPrintable(text);
}

// The sales statement and the receipts detail, chosen on the same panel.
TEST_F(RentalTill, TheStatementAndTheReceiptsDetailOfThePanel)
{
    h().ListaDireitos << u"joxyklojhbdopvugbmswkobp"_s;
    h().setSetting(u"GlobalMoeda"_s, u"R$"_s);
    for (const char* t : {"venda", "vendadet", "os", "osdet", "senhagr"})
        exec(u"delete from "_s + QLatin1String(t));
    exec(u"insert into senhagr (apelido) values ('ANA')"_s);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // Runs the report with the independent totals chosen and returns the lines it left in the
    // temporary table, not the preview's text. The order by type, form and record number puts them
    // in a repeatable sequence.
    auto statement = [&](const QString& from, const QString& to) {
        openReports(c);
        c->CkTotalIndependente->click();
        c->DataInicioSangria->setText(from);
        c->DataFimSangria->setText(to);
        previewOf([&] { key(c->CbEmpresa, Qt::Key_Return); });
        return tmpRows(u"select Totalizador from fimdia order by Tipo,Forma,Recno"_s);
    };
    // A month without movement: every heading, every count, every sum nil.
    QStringList rows = statement(u"01/01/2020"_s, u"31/01/2020"_s);
    QStringList headings;
    for (const QString& r : rows)
        if (r.startsWith(u"-- "_s)) {
            // Words 1 to 3 after the leading dashes are kept as the heading. The width of 79 is
            // checked on the complete line, so a heading text of another length must be balanced
            // by its dashes.
            headings << r.section(u' ', 1, 3);
            EXPECT_EQ(r.size(), 79) << qPrintable(r);
        }
    EXPECT_EQ(headings.size(), 7) << qPrintable(rows.join(u'\n'));
    for (const char* count : {"Vendas Canceladas = 000000", "Numero de Vendas = 000000", "Numero Pendencias = 000000",
                              "Qtde  Recebimento = 000000"})
        EXPECT_EQ(rows.filter(QLatin1String(count)).size(), 1) << count << qPrintable(rows.join(u'\n'));
    EXPECT_EQ(rows.filter(u"Saldo Liquido do Caixa    (=)      0,00"_s).size(), 1) << qPrintable(rows.join(u'\n'));

    // A withdrawal is an expense of its own line and lowers its form; an
    // exchange stays out of the net; a card receivable is not pending.
    till(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 100);
    till(u"( - ) CAFE"_s, u"DINHEIRO"_s, -30);
    till(u"( # ) Troca de Mercadoria"_s, u"DINHEIRO"_s, 10);
    // Two receivables of the same type and day, differing in form: the card one must not be listed
    // as pending, the BOLETO one must.
    exec(u"insert into recpag (Empresa,Documento,Cliente,Tipo,FormaPagamento,DataDocumento,ValorPrevisto) values "
         u"('LOJA','OS-00000004/01-F01','JOSE','2','CARTÃO CREDITO',%1,25),('LOJA','OS-00000005/01-F01','JOSE','2','BOLETO',%1,15)"_s
             .arg(db::sqlDate(QDate::currentDate())));
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    rows = statement(today, today);
    // Holds the list by reference, so it searches the lines of the latest statement. No match
    // gives an empty string, which the last check of this part uses as proof of absence.
    auto line = [&rows](const QString& start) {
        for (const QString& r : rows)
            if (r.startsWith(start))
                return r;
        return QString();
    };
    // The text is filled up to 40 columns, 4 for CAFE and 36 blanks, and the amount stands
    // right-aligned in the 13 that follow. The withdrawal is shown without its sign, as an
    // expense.
    EXPECT_EQ(line(u"CAFE"_s), u"CAFE"_s + QString(36, u' ') + u"        30,00"_s);
    EXPECT_TRUE(line(u"DINHEIRO "_s).endsWith(u"     70,00"_s)) << qPrintable(line(u"DINHEIRO "_s));
    EXPECT_EQ(line(u"Despesas"_s), u"Despesas                  (-)     30,00"_s);
    EXPECT_EQ(line(u"Devolução / Troca"_s), u"Devolução / Troca         (#)     10,00"_s);
    // The net is 100 - 30 = 70. The exchange of 10 has a line of its own and would make it 80 if
    // it were added.
    EXPECT_EQ(line(u"Saldo Liquido"_s), u"Saldo Liquido do Caixa    (=)     70,00"_s) << qPrintable(rows.join(u'\n'));
    EXPECT_FALSE(line(u"OS-00000005/01-F01"_s).isEmpty()) << qPrintable(rows.join(u'\n'));
    EXPECT_TRUE(line(u"OS-00000004/01-F01"_s).isEmpty()) << qPrintable(rows.join(u'\n'));

    // The receipts detail: one till and one operator exactly; a withdrawal
    // under the form it was made in, the exchange nowhere.
    auto detail = [&](const QString& numeroCaixa) {
        openReports(c);
        c->CkDetalheRecebimento->click();
        c->EdCaixa->setText(numeroCaixa);
        previewOf([&] { key(c->CbEmpresa, Qt::Key_Return); });
    };
    detail(u"01"_s);
    EXPECT_EQ(c->CbOperador->currentText(), u"ANA"_s);
    // The opening keeps its own text as its heading, while the withdrawal goes under DINHEIRO, the
    // form found in its Vendedor. The exchange was made in DINHEIRO too and would have turned -30
    // into -20.
    EXPECT_EQ(tmpRows(u"select Descricao,ValorEntrada from movitot order by Descricao"_s),
              (QStringList{u" CAIXA INICIAL|100"_s, u"DINHEIRO|-30"_s}));
    // The group is the first eight characters of the document that till() writes,
    // OS-00000001/01-F1.
    EXPECT_EQ(tmpRows(u"select Descricao,Nome,Grupo,ValorSaida from moviment where Descricao='DINHEIRO'"_s),
              QStringList{u"DINHEIRO|( - ) CAFE|OS-00000|-30"_s});
    // An empty till number is compared as it stands and matches no row; it does not mean all
    // tills.
    detail(QString());
    EXPECT_TRUE(tmpRows(u"select Descricao from movitot"_s).isEmpty());
}

// F7 of the fiscal panel: today's totals of this till per cash-book text in
// a memo the cashier may edit, printed as the management report once asked.
TEST_F(RentalTill, F7PrintsTodaysTotalsOfThisTillOnTheFiscalPrinter)
{
    TCnBalcao* c = open(u"Bematech - MP20-FI"_s);
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    // Emptied after the counter is open, so that nothing its opening may have written enters the
    // totals.
    exec(u"delete from caixa"_s);
    till(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 50);
    till(u"( - ) CAFE"_s, u"DINHEIRO"_s, -30);
    till(u"DINHEIRO"_s, u"ZE"_s, 1100);
    till(u"CHEQUE"_s, u"ZE"_s, 7, u"02"_s);  // another till
    key(c->DEntrada, Qt::Key_F12);
    key(c->FuncoesFiscais, Qt::Key_F7);
    ASSERT_TRUE(c->PnMemoSangria->isVisible()) << qPrintable(texts().join(u'|'));
    // Labels are filled with dots to 20 columns. The opening takes 19 here, because the blank that
    // starts its text in the cash book is not shown. The sum is 50 - 30 + 1100 = 1120, without the
    // 7 of till 02.
    EXPECT_EQ(c->MemoSangria->toPlainText(), u"CAIXA INICIAL......50,00\n( - ) CAFE..........-30,00\n"
                                             u"DINHEIRO............1.100,00\nSomatorio...........1.120,00"_s);
    c->MemoSangria->moveCursor(QTextCursor::End);
    c->MemoSangria->insertPlainText(u"\nConferido"_s);
    // Only what is logged after this point is examined, so the printer's earlier calls cannot
    // satisfy the check.
    const qsizetype before = calls().size();
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    // In this memo Enter sends the text to the printer instead of adding a line, which is why the
    // extra line was put in through the cursor.
    key(c->MemoSangria, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{u"ANA, Deseja Emitir Relatório na Impressora Fiscal ?"_s});
    const QString printed = calls().mid(before);
    EXPECT_TRUE(printed.contains(u"Somatorio...........1.120,00"_s) && printed.contains(u"Conferido"_s))
        << qPrintable(printed);
    EXPECT_FALSE(c->PnMemoSangria->isVisible());
}

// Key 1 of the supervisor's page opens the till movement editor on the last
// till rows.
TEST_F(RentalTill, KeyOneOfTheSupervisorsPageOpensTheTillMovementEditor)
{
    // The suite registers the rental and fiscal screens only; the screens of the pos module are
    // added here, before the key that opens the editor.
    pos::registerScreens();
    till(u" CAIXA INICIAL"_s, u"DINHEIRO"_s, 100);
    till(u"( - ) CAFE"_s, u"DINHEIRO"_s, -30);
    TCnBalcao* c = open();
    ASSERT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
    QString title;
    // The editor is modal and holds the key press until it is closed, so a timer set beforehand
    // has to read the title and close it from inside the editor's event loop.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&title, poll] {
        QWidget* editor = QApplication::activeModalWidget();
        if (!editor)
            return;
        poll->stop();
        poll->deleteLater();
        title = editor->windowTitle();
        editor->close();
    });
    poll->start();
    c->UtilClick();
    // The page is chosen by its object name and not by its index, so the order of the tabs may
    // change. Key 1 acts according to the page shown, so the page must be set first.
    c->PgFerramenta->setCurrentWidget(c->PgFerramenta->findChild<QWidget*>(u"PgSupervisor"_s));
    key(c->EdUtil, Qt::Key_1);
    // The title gives the limit of 50 and the number of rows actually listed, here the two written
    // above.
    EXPECT_EQ(title, u"Movimento de Caixa - últimos 50 lançamentos - 2 Itens"_s);
    EXPECT_FALSE(c->PnUtil->isVisible());
}

} // namespace
