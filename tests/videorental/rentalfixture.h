/*
 * Drives the rental counter from a test: keys go into the real frame, and the results are read
 * back from tables, printer files and recorded message boxes. Three fixtures build on each other,
 * the first owning the hub and the frame's opening and closing, the second adding stock, a seller
 * and a fixed working day, the third payment forms and paying. Each level's set-up calls the one
 * below first, because it uses the hub, rows and settings made there. The usual path is to put
 * products in, choose the printer, open the counter, type codes, pay, then compare rows and texts.
 * One hub serves a whole suite, so tables and settings are put back before each test.
 */
#pragma once
// The rental counter's frame opened through the screen table on a hub of
// its own: a sale's seller and customer, products in stock, and the
// payment panel's slots typed as a cashier types them.
#include "../platform/serialsim.h"
#include "fixtures.h"
#include "finance/finance_api.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/crashpoint.h"
#include "platform/print/systemprinters.h"
#include "data/posting.h"
#include "spawnself.h"
#include "tefmanager.h"
#include "saleagreement.h"
#include "couponstops.h"
#include <QFileInfo>
#include <csignal>
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "pos/api/entrylookup.h"
#include "pos/api/linerules.h"
#include "pos/pos_api.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/passwords.h"
#include "videorental/cnbalcao.h"
#include "videorental/cndevolucao.h"
#include "videorental/cnpagamento.h"
#include "videorental/videorental_api.h"
#include "waitfor.h"
#include <QAbstractItemModel>
#include <QApplication>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using videorental::internal::CnBalcao;
using videorental::internal::TCnBalcao;

namespace {

class RentalCounter : public ::testing::Test {
protected:
    // Made in SetUpTestSuite and deleted in TearDownTestSuite. Every helper that reaches the
    // database goes through it by h(), which dereferences it unchecked, so none of them may run
    // outside that span.
    static inline testing_support::TestHub* hub = nullptr;

    // GoogleTest calls only the most derived SetUpTestSuite, which hides this one, so a derived
    // fixture that declares its own must call this one by name. TearDownTestSuite is declared only
    // here and is inherited by the others.
    static void SetUpTestSuite()
    {
        ui::setPacingScale(0);
        hub = new testing_support::TestHub(u"cn"_s);
        // Both variables are built from the hub's folder, so the hub has to exist first. They
        // belong to the whole process and are unset again when the suite ends.
        qputenv("ZIVARA_PASTA", hub->folder().path().toUtf8());
        qputenv("ZIVARA_DRIVE", (hub->folder().path() + u"/drive"_s).toUtf8());
        QDir().mkpath(hub->folder().file(u"txt"_s));
        videorental::registerScreens();
        fiscal::registerScreens();
        // These tables are opened through ZivaraLocal, the next group through ZivaraRede. SetUp's
        // deletes need them to be there, since exec fails the test on any statement that is
        // refused.
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "formapag", "configcn", "configpr"})
            ensure(QString::fromLatin1(t), true);
        for (const char* t : {"empresa", "caixa", "venda", "vendadet", "os", "osdet", "estoque", "contador", "serie",
                              "seriecp", "grupo", "configgr"})
            ensure(QString::fromLatin1(t), false);
        ensure(h().auditLog().auditTableName(), false);
        // The shop's own texts in place of the configuration's examples.
        exec(u"update configgr set Empresa='LOCADORA CINE', EnderecoEmpresa1='RUA DAS FLORES, 10', "
             u"EnderecoEmpresa2='CNPJ 11.222.333/0001-81'"_s);
    }
    static void TearDownTestSuite()
    {
        // The frame goes before the hub it was opened on. If no counter is open the pointer is
        // null, and deleting null does nothing.
        delete CnBalcao();
        // The fiscal front of the run holds the suite's hub: it goes with it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("GrRotinaFiscal"))
                delete w;
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
        delete hub;
        hub = nullptr;
    }

    void SetUp() override
    {
        // Scripting is switched on before anything can ask a question, and the clear keeps boxes
        // of an earlier test out of texts() and captions().
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        shell::HubContext& d = h();
        // ANA and LOJA are the operator and company written in the rows below and in openingRow.
        // Changing one of these settings means changing those rows too.
        d.setSetting(u"ApelidoUsuario"_s, u"ANA"_s);
        d.setSetting(u"MultiEmpresa"_s, u"S"_s);
        d.setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        d.setSetting(u"DataDisplay"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        d.setSetting(u"ImpressoraFiscal"_s, u"PROGRAMA"_s);
        d.setSetting(u"PortaFiscal"_s, u"COM9"_s);
        d.setSetting(u"TipoTef"_s, QString());
        d.ListaDireitos.clear();
        // The deletes run through ZivaraRede even for itbalcao, cfbalcao and configcn, which were
        // ensured through ZivaraLocal, so this relies on that connection reaching tables of those
        // names as well.
        for (const char* t : {"itbalcao", "cfbalcao", "configcn", "empresa", "caixa", "venda", "vendadet", "os", "osdet",
                              "estoque", "serie", "seriecp"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from "_s + d.auditLog().auditTableName());
        exec(u"insert into empresa (descricao) values ('LOJA')"_s);
        // This is the only row of configcn after the delete. Later set-ups change it with updates
        // that have no where clause, and an update that finds no row still succeeds, so a missing
        // row would go unnoticed there.
        exec(u"insert into configcn (NumeroCaixa,CaixaEmpresa,UltimaVenda,CaixaEmitirOrcamento,CaixaImprimeNota) "
             u"values ('03','LOJA','OS-000123/03','T','T')"_s);
        // Today's opening balance is in: no question at the opening.
        openingRow();
    }
    void TearDown() override
    {
        // Closes a counter the test left open, so that the next SetUp doesn't empty tables under a
        // live frame.
        closeCounter();
        ui::MessageBoxScript::clear();
    }

    static shell::HubContext& h() { return **hub; }
    // The limit 0 brings back no rows: what counts is that the table can be opened on the chosen
    // connection. A refusal fails the test with the table's name.
    static void ensure(const QString& table, bool local)
    {
        db::Query q;
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, local ? h().ZivaraLocal : h().ZivaraRede,
                                                u"select * from "_s + table + u" limit 0"_s, false))
            << qPrintable(table);
    }
    // The assertion leaves only this helper, not its caller. After a refused statement the test is
    // marked as failed but goes on to its next line.
    static void exec(const QString& sql)
    {
        ASSERT_TRUE(h().ZivaraRede.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraRede.lastErrorText());
    }
    static QString value(const QString& sql)
    {
        db::Query q(&h().ZivaraRede);
        if (!q.open(sql) || q.isEmpty())
            return u"<none>"_s;
        return q.field(0).asString();
    }
    // Today's date matches the DataDisplay set in SetUp. The space before CAIXA INICIAL is part of
    // the stored value.
    static void openingRow()
    {
        exec(u"insert into caixa (Empresa,Operador,DataEmissao,FormaPagamento,Valor) values ('LOJA','ANA',"_s
             + db::sqlDate(QDate::currentDate()) + u",' CAIXA INICIAL',0)"_s);
    }
    // Gives whatever counter exists once the events have run, which is null if the frame didn't
    // open or closed itself meanwhile. Callers check for null before using it.
    static TCnBalcao* open(const QString& title = u" Caixa -  Versão: 1.0"_s, const QString& mode = u"CAIXA"_s)
    {
        // The screen takes the mode first and the title second, the reverse of this helper's
        // parameters.
        shell::Screens::open(h(), u"TCnBalcao.FormaAtende"_s, {mode, title});
        QApplication::processEvents();
        // Calling processEvents outside a running event loop doesn't carry out deleteLater
        // requests, so they are sent here by hand. Without this, a frame already due for deletion
        // could still be returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return CnBalcao();
    }
    // Does nothing when no counter is open, so TearDown can call it after a test that has closed
    // the frame itself.
    static void closeCounter()
    {
        if (TCnBalcao* c = CnBalcao()) {
            c->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static QStringList texts()
    {
        QStringList list;
        for (const ui::ShownMessageBox& m : ui::MessageBoxScript::shown())
            list << m.text;
        return list;
    }
    static QStringList captions()
    {
        QStringList list;
        for (const ui::ShownMessageBox& m : ui::MessageBoxScript::shown())
            list << m.caption;
        return list;
    }
    // The expectation reports a missing or wrongly typed child but doesn't stop the test, and null
    // is returned, so the caller must not use the result blindly.
    template <class T>
    static T* w(TCnBalcao* c, const char* name)
    {
        T* found = c->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Events are run after the key so that work the key only queued is done before the caller
    // looks at the result.
    static void key(QWidget* on, Qt::Key k)
    {
        QTest::keyClick(on, k);
        QApplication::processEvents();
    }
    // Puts a line straight into itbalcao without typing it. Quantity is 1, so the same number
    // serves as price and total: 4.5 gives PrecoVenda 4.5 and Total 4.5. QString::number writes
    // six significant digits, enough for amounts up to 9999.99.
    static void line(const QString& tipo, const QString& serial, double total)
    {
        exec(u"insert into itbalcao (Codigo,Descricao,Qtde,PrecoVenda,Total,Tipo,TipoProduto,Imprimiu,CodigoFornecedor) "
             u"values ('1','FILME',1,%1,%1,%2,'P','N',%3)"_s.arg(QString::number(total), db::quote(tipo), db::quote(serial)));
    }
};

class RentalSale : public RentalCounter {
protected:
    static void SetUpTestSuite()
    {
        // Comes first because ensure needs the hub this call creates.
        RentalCounter::SetUpTestSuite();
        for (const char* t : {"kit", "categoria", "feriado", "promocao", "vendedor", "unidade", "cliente", "recpag"})
            ensure(QString::fromLatin1(t), false);
        ensure(u"tributo"_s, true);
    }
    void SetUp() override
    {
        RentalCounter::SetUp();
        for (const char* t : {"kit", "categoria", "feriado", "promocao", "vendedor", "unidade", "cliente"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"insert into vendedor (Empresa,Nome,Percentual) values ('LOJA','ZE',0)"_s);
        exec(u"update configcn set CaixaVendedor='ZE',CaixaCliente='BALCAO'"_s);
        // Replaces today's date set by the base with a fixed day, so that results don't depend on
        // when the tests run. The opening row below carries the same day. The base's row for today
        // stays, so caixa starts with two rows, which matters to a test that counts them.
        h().setSetting(u"DataDisplay"_s, u"10/03/2025"_s);
        exec(u"insert into caixa (Empresa,Operador,DataEmissao,FormaPagamento,Valor) values ('LOJA','ANA','2025-03-10',"
             u"' CAIXA INICIAL',0)"_s);
        h().setSetting(u"GlobalMoeda"_s, u"R$"_s);
        h().setSetting(u"Decimais"_s, u"2"_s);
    }
    // Puts an active item of LOJA in stock, described as ITEM and its code: product("200", 3, 10)
    // gives ITEM 200 at 3 with a balance of 10. The table is emptied in SetUp, so each test adds
    // its own items.
    static void product(const QString& code, double price, double saldo, const QString& kind = u"Produto"_s,
                        const QString& unit = u"UN"_s, const QString& category = QString())
    {
        exec(u"insert into estoque (Empresa,Codigo,Descricao,PrecoVenda,Saldo,TipoProduto,Unidade,Categoria,Ativo) "
             u"values ('LOJA',%1,%2,%3,%4,%5,%6,%7,'S')"_s
                 .arg(db::quote(code), db::quote(u"ITEM "_s + code), QString::number(price), QString::number(saldo),
                      db::quote(kind), db::quote(unit), db::quote(category)));
    }
    TCnBalcao* openSale()
    {
        TCnBalcao* c = open();
        // The clock agrees with the working date, at 15:00. It is replaced once the frame exists,
        // so code that runs during the opening doesn't see it.
        if (c)
            c->relogioLocal = [] { return QDateTime(QDate(2025, 3, 10), QTime(15, 0)); };
        return c;
    }
    // Clears the field first, because keyClicks adds to the text already there. Return then hands
    // the code to the counter. The frame must be open, as the field is used without a check.
    static void type(TCnBalcao* c, const QString& text)
    {
        QLineEdit* entry = c->findChild<QLineEdit*>(u"DEntrada"_s);
        entry->clear();
        QTest::keyClicks(entry, text);
        key(entry, Qt::Key_Return);
    }
    // One text per sale line in Recno order, columns joined by a bar: code 200, quantity 1 and
    // total 3 read as 200|1.000|3.00. A failed query adds a failure besides giving an empty list,
    // so a test expecting no lines can't pass by mistake.
    static QStringList lines(const QString& columns = u"Codigo,format(Qtde,3),format(Total,2)"_s)
    {
        QStringList list;
        db::Query q(&h().ZivaraLocal);
        if (q.open(u"select "_s + columns + u" from itbalcao order by Recno"_s))
            for (q.first(); !q.eof(); q.next()) {
                QStringList row;
                for (int i = 0; i < q.fieldNames().size(); ++i)
                    row << q.field(i).asString();
                list << row.join(u'|');
            }
        else
            ADD_FAILURE() << qPrintable(q.lastErrorText());
        return list;
    }
    // The counterpart of exec on ZivaraLocal, with the same rule: a refusal fails the test but
    // doesn't stop the caller.
    static void local(const QString& sql)
    {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + u": "_s + h().ZivaraLocal.lastErrorText());
    }
};

class RentalPayment : public RentalSale {
protected:
    static void SetUpTestSuite()
    {
        RentalSale::SetUpTestSuite();
        for (const char* t : {"creditos"})
            ensure(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        RentalSale::SetUp();
        // No receipt printer until the test names one (rollPrinter), whatever
        // the test before chose.
        print::setLocalPrinters({});
        // The current printer is cleared along with the list, and the ini file with both, since
        // rollPrinter changes all three.
        print::setCurrentPrinter(QString());
        QFile::remove(hub->folder().file(u"Impressoras.ini"_s));
        // The month's audit table of the working date is there, as it is
        // once the program has run in that month.
        ensure(h().auditLog().auditTableName(), false);
        h().setSetting(u"LimiteCredito"_s, QString());
        // These marks are files, so emptying the tables doesn't remove them, and one left by a
        // stopped payment would still be there for the next test.
        QFile::remove(videorental::internal::rentalPendingMarkPath(h()));
        QFile::remove(videorental::internal::rentalPendingMarkPath(h()) + u".b"_s);
        for (const char* t : {"recpag", "creditos", "contador"})
            exec(u"delete from "_s + QLatin1String(t));
        local(u"delete from formapag"_s);
        // The names are part of the set-up's contract: pay chooses the card by the text CARTAO,
        // which has to match this row.
        local(u"insert into formapag (Descricao,Dias,Administracao) values ('DINHEIRO',0,0),('CARTAO',30,0),('DEBITO',0,0)"_s);
        // Changes the base's row in place, so the till number becomes 01 while UltimaVenda keeps
        // OS-000123/03 until a sale replaces it.
        exec(u"update configcn set NumeroCaixa='01',LancarAutomatico='T',EnviarPagamentosAvista='T'"_s);
        // The title's own price is 1 while its category's Valor24 is 5, so a total shows which of
        // the two was used. payStoppedWhileWriting pays 5,00 to match the category.
        product(u"100"_s, 1, 1, u"Locação"_s, u"UN"_s, u"LANCAMENTO"_s);
        exec(u"insert into categoria (Categoria,DiaSemana,Valor24,Valor48,Valor72) values ('LANCAMENTO','TODOS',5,0,0)"_s);
    }
    static QStringList rows(const QString& sql) { return testing_support::queryRows(h().ZivaraRede, sql); }
    // The one document of `table`, on coupon `coo`, and its cash row paid
    // `cash` in slot 1.
    static void expectOnlyDocument(const QString& table, const QString& numero, int coo, const QString& cash)
    {
        // Whole lists are compared, so a second document fails as surely as a missing one. For
        // OS-000001/01 on coupon 12 the expected row is OS-000001/01|000012, and the cash row,
        // found by the prefix OS-, is OS-000001/01-F1 with the amount.
        EXPECT_EQ(rows(u"select Numero,CupomFiscal from "_s + table),
                  QStringList{numero + u"|"_s + QString::number(coo).rightJustified(6, u'0')});
        EXPECT_EQ(rows(u"select Documento,Valor from caixa where Documento like "_s + db::quote(numero.left(3) + u"%"_s)),
                  QStringList{numero + u"-F1|"_s + cash});
    }
    // The counter opened on the printer with title 100 typed, no rental
    // stored before and the title in stock.
    TCnBalcao* saleOfTheTitle()
    {
        // Clears what an earlier sale in the same test may have stored, so this can be called more
        // than once. In caixa only the OS- rows go, which leaves the opening balance in place.
        for (const char* t : {"os", "osdet", "recpag", "contador"})
            exec(u"delete from "_s + QLatin1String(t));
        exec(u"delete from caixa where Documento like 'OS-%'"_s);
        exec(u"update estoque set Saldo=1 where Codigo='100'"_s);
        // Runs before the opening so that the counter starts with the printer already in configcn.
        printer();
        TCnBalcao* c = openSale();
        if (c)
            type(c, u"100"_s);
        return c;
    }
    // The counter opened on the printer, its receipts on the roll, with
    // title 100 and product 200 (3,00) in stock: sales one after another.
    TCnBalcao* salesOnThePrinter()
    {
        printer();
        rollPrinter();
        product(u"200"_s, 3, 10);
        TCnBalcao* c = openSale();
        EXPECT_NE(c, nullptr) << qPrintable(texts().join(u'|'));
        return c;
    }
    // Amounts typed slot by slot as a cashier types them, F2 on the last.
    static void typeSlots(TCnBalcao* c, const QStringList& amounts)
    {
        QLineEdit* fields[] = {c->Valor1, c->Valor2, c->Valor3, c->Valor4};
        for (int i = 0; i < 4; ++i) {
            fields[i]->setFocus();
            // The text is set whole, not key by key, and only the closing key is a real one. Slots
            // beyond the list get 0: {"5,00"} fills 5,00, 0, 0, 0. An empty entry that is in the
            // list stays empty, as when pay is given no card.
            fields[i]->setText(amounts.value(i, u"0"_s));
            key(fields[i], i < 3 ? Qt::Key_Tab : Qt::Key_F2);
        }
    }
    // The roll printer is a file, empty.
    static QString rollPrinter()
    {
        const QString roll = hub->folder().file(u"rolo.txt"_s);
        // Files of an earlier call are removed, here and for LPT1 below, so a test reads only what
        // was printed since.
        QFile::remove(roll);
        QFile ini(hub->folder().file(u"Impressoras.ini"_s));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("ROLO=" + QFile::encodeName(roll) + "\n");
        QFile::remove(portPrinter());
        ini.write("LPT1=" + QFile::encodeName(portPrinter()) + "\n");
        // Closing writes the buffered lines to disk; loadLocalPrinters reads the file by name and
        // could otherwise find it incomplete.
        ini.close();
        EXPECT_TRUE(print::loadLocalPrinters(ini.fileName(), hub->folder().path()));
        print::setCurrentPrinter(u"ROLO"_s);
        return roll;
    }
    // The local printer LPT1 (a file, set up by rollPrinter).
    static QString portPrinter() { return hub->folder().file(u"lpt1.txt"_s); }
    // Empty parts are kept, so a receipt that ends in a line break has an empty last element: two
    // printed lines give three entries.
    static QStringList portReceipt() { return QString::fromLatin1(testing_support::readFileBytes(portPrinter())).split(u"\r\n"_s); }
    // The handler is called directly rather than by a key, so runGuarded is put around it here.
    static void cancelOpenCouponForNextTest(TCnBalcao* c) { ui::runGuarded([&] { c->CancelaCupomAbertoClick(); }); }
    static void printer(const QString& model = u"Bematech - MP2100 TH FI"_s)
    {
        ecf::simulator().setRoot(hub->folder().file(u"ecfsim"_s));
        // The serial number is cut to the model's width: at 20 characters it becomes
        // BE012345678901234567. The reset follows setRoot so that it works on the simulator folder
        // of this suite's hub.
        ecf::simulator().reset(u"BE0123456789012345678901"_s.left(ecf::modelInfo(model).serialWidth), model);
        exec(u"update configcn set ImpressoraFiscal=%1,PortaFiscal=2"_s.arg(db::quote(model)));
    }
    // 5,00 in cash paid, the program stopped while the rental is written
    // (its coupon closed).
    static void payStoppedWhileWriting(TCnBalcao* c)
    {
        // The hook is called with step names and acts on just one. The QByteArray makes the
        // comparison one of text; two plain char pointers would be compared by address.
        db::setStepHook([](const char* step) {
            if (QByteArray(step) == "locacao.lines")
                ui::quietAbort();
        });
        pay(c, u"5,00"_s);
        // The hook is global, so it is taken off at once; left in place, it would stop the next
        // rental at the same step.
        db::setStepHook({});
    }
    // F5, cash and the card typed into their slots, F2.
    static void pay(TCnBalcao* c, const QString& cash, const QString& card = {})
    {
        key(c->DEntrada, Qt::Key_F5);
        // If the payment panel didn't open, this leaves pay before any amount is typed, but the
        // calling test still continues.
        ASSERT_TRUE(c->PnForma->isVisible());
        if (!card.isEmpty())
            c->Forma2->setCurrentText(u"CARTAO"_s);
        typeSlots(c, {cash, card});
    }
    // Paid in cash while the rental's table refuses to keep any other last
    // sale: what the cashier is told.
    static QStringList paidWithTheLastSaleRefused(TCnBalcao* c, const QString& cash)
    {
        // The <=> operator also compares nulls, so a change from null to a number is refused too.
        // Updates that leave UltimaVenda alone still pass, as do the delete and insert of SetUp.
        local(u"create trigger ultima before update on configcn for each row begin "
              u"if not (new.UltimaVenda <=> old.UltimaVenda) then "
              u"signal sqlstate '45000' set message_text='tabela recusada'; end if; end"_s);
        // Dropped however the function is left, since a trigger stays in the database and creating
        // it again under the same name would fail.
        const auto dropTrigger = qScopeGuard([] { local(u"drop trigger if exists ultima"_s); });
        ui::MessageBoxScript::clear();
        pay(c, cash);
        return texts();
    }
    // Told of the posted `document` (its kind's name) `numero` the table
    // would not keep as its last sale.
    static QString lastSaleNotKept(const QString& document, const QString& numero)
    {
        return u"ANA, a "_s + document + u" ["_s + numero
               + u"] foi gravada, mas não foi possível gravá-la como a última venda no banco de dados local da estação "
                 u"(tabela configcn): quando o Caixa for aberto de novo, o F3 das Funções Fiscais (F12) não cancelará o Cupom Fiscal desta "_s
               + document + u". Se for preciso cancelá-lo, tecle F12 e F3 antes de fechar o Caixa, e verifique o banco de dados "
                            u"local da estação !!!"_s;
    }
};

} // namespace
