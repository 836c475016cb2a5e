#pragma once
// The front screen's fixture: a hub on fresh databases with a till opened
// today, a product and two free tables; the screen opened as a cashier
// finds it, orders typed on its strip, and the rows read back.
#include "boxanswers.h"
#include "fiscal/api/session.h"
#include "platform/devices/ecf/engine.h"
#include "shell/menu/screens.h"
#include "hubtest.h"
#include "waitfor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/querygridmodel.h"
#include "restaurant/salao.h"
#include "restaurant/itemcancel.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/preaccount.h"
#include "platform/print/systemprinters.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/printers.h"
#include "platform/db/sqltext.h"
#include "sourcedir.h"
#include "restaurant/ruzavirdb.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QFile>
#include <QProcess>

namespace restaurant_tests {

using restaurant::internal::TRestaurante;
using testing_support::BoxAnswers;
using namespace Qt::StringLiterals;

// A printed file's bytes, empty when there is none.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of each page of a PDF file as pdftotext reads it.
inline QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    return p.waitForFinished(10000) ? QString::fromUtf8(p.readAllStandardOutput()).split(u'\f') : QStringList();
}

class FrontScreenTest : public testing_support::HubTest {
protected:
    static void SetUpTestSuite() { openHub(u"restfront"_s); }
    // The hub of a suite, its databases named `prefix`, with the tables the tests read.
    static void openHub(const QString& prefix)
    {
        createHub(prefix);
        db::Query q;
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "tributo", "vendedor", "caixa", "configgr"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
        for (const char* t : {"configgrl", "cfbalcao"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraLocal, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
    }

    void SetUp() override
    {
        for (const char* t : {"venda", "vendadet", "mesas", "estoque", "tributo", "vendedor", "caixa", "configgr"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        local(u"delete from configgrl"_s);
        local(u"delete from cfbalcao"_s);
        local(u"insert into configgrl (numerocaixa) values ('01')"_s);
        local(u"insert into cfbalcao (total) values (0)"_s);
        net(u"insert into configgr (ruzavirtemposempedido) values (0)"_s);
        hub().ListaConfigRede = {u"qtdepessoasobrigatorio"_s};
        hub().ListaConfigLocal.clear();
        hub().ListaDireitos = {u"ruzavirefetivarpagamento"_s, u"ruzaviremitirpreconta"_s, u"ruzavirexcluiritem"_s};
        using namespace shell::cfg;
        set(hub().settings, EmpresaPadrao, u"LOJA"_s);
        set(hub().settings, MultiEmpresa, false);
        set(hub().settings, NumeroCaixa, u"01"_s);
        // A configured shop: its own heading on the pre-accounts and tickets.
        set(hub().settings, NomeEmpresa, u"CANTINA DO PORTO"_s);
        set(hub().settings, EnderecoEmpresa1, u"OBRIGADO PELA VISITA"_s);
        set(hub().settings, EnderecoEmpresa2, u"RUA DO PORTO 12 - CENTRO"_s);
        set(hub().settings, EstoqueNegativo, false);
        set(hub().settings, ApelidoUsuario, u"JOAO"_s);
        set(hub().settings, CaixaCliente, u"CONSUMIDOR"_s);
        set(hub().settings, motoboypadrao, u"ANA"_s);
        set(hub().settings, RuzavirPerfil, QString());
        set(hub().settings, DescontoMaximoUsuario, QString());
        set(hub().settings, DescontoMaximo, QString());
        set(hub().settings, ImpressoraFiscal, QString());
        now = QDateTime::currentDateTime();
        now = now.addMSecs(-now.time().msec());
        set(hub().settings, DataDisplay, now.toString(u"dd/MM/yyyy"_s));
        set(hub().settings, DataHoraDisplay, now.toString(u"dd/MM/yyyy hh:mm:ss"_s));
        // The till was opened today: no opening-balance question.
        net(u"insert into caixa (empresa,operador,dataemissao,formapagamento) values ('LOJA','JOAO',curdate(),' CAIXA INICIAL')"_s);
        product("777", "CHOPP", 8, 20);
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa) values ('005','L','','LOJA'),('007','L',null,'LOJA')"_s);
    }

    void TearDown() override
    {
        // Gathered first: a screen deleted takes its lists' pop-ups, also top level.
        QList<TRestaurante*> screens;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TRestaurante*>(w))
                screens << s;
        for (TRestaurante* s : screens) {
            s->setAttribute(Qt::WA_DeleteOnClose, false);
            s->hide();
            delete s;
        }
    }

    // The printer that keeps an account per table, activated as a login
    // does; its calls as the simulator logged them.
    static void activateTablePrinter()
    {
        fiscal::registerScreens();
        const QString model = u"Bematech - MP20-FI 2 R"_s;
        ecf::simulator().reset(u"BE0123456789012345"_s, model);
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, model);
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    }
    static QString printerCalls() { return QString::fromUtf8(fileBytes(ecf::simulator().callsPath())); }
    // The fiscal front made by a test's activation, gone again.
    static void endFiscalFront()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (w->inherits("fiscal::internal::TGrRotinaFiscal")) {
                delete w;
                return;
            }
        ADD_FAILURE() << "no fiscal front to end";
    }
    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    static void local(const QString& sql) { ASSERT_TRUE(hub().ZivaraLocal.execute(sql).ok) << sql.toStdString(); }
    static QString value(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql).value(0); }
    static QString auditOf(const QString& operation)
    {
        return testing_support::queryRows(hub().ZivaraRede, u"select substring_index(detalhe,'\\r\\n',-4) from "_s
                                                                + hub().auditLog().auditTableName() + u" where operacao="_s
                                                                + db::quote(operation))
            .join(u'|');
    }

    // The pre-account printer as a file; answers the file's path.
    static QString voucherPrinter(const QTemporaryDir& dir)
    {
        const QString path = dir.filePath(u"precontas.txt"_s);
        print::setLocalPrinters({{u"PRECONTA"_s, path}});
        hub().printers().LoadPrinterNames();
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, u"PRECONTA"_s);
        return path;
    }
    // The default printer a roll file, the pre-account printer named but
    // not installed; answers the roll's path.
    static QString rollWithoutPreAccountPrinter(const QTemporaryDir& dir)
    {
        const QString roll = dir.filePath(u"rolo.txt"_s);
        print::setLocalPrinters({{u"ROLO"_s, roll}});
        print::setCurrentPrinter(u"ROLO"_s);
        hub().printers().LoadPrinterNames();
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraPadraoPreConta, u"AUSENTE"_s);
        return roll;
    }
    static void product(const char* code, const char* name, double price, double saldo, const char* kind = "Produto",
                        double minimo = 0)
    {
        net(u"insert into estoque (codigo,codigofornecedor,descricao,empresa,unidade,precovenda,saldo,minimo,tipoproduto) "
            "values ('%1','F%1','%2','LOJA','UN',%3,%4,%5,'%6')"_s.arg(QLatin1String(code), QLatin1String(name))
                .arg(price)
                .arg(saldo)
                .arg(minimo)
                .arg(QLatin1String(kind)));
    }
    // A table with its sale and lines (code, quantity, price).
    static void sale(const char* mesa, const char* numero, const char* situacao,
                     std::initializer_list<std::tuple<const char*, double, double>> lines, const char* empresa = "LOJA")
    {
        double total = 0;
        for (const auto& [code, q, p] : lines) {
            net(u"insert into vendadet (numero,empresa,codigo,descricao,qtde,precovenda,total,tipo,data) values "
                "('%1','%2','%3','%3',%4,%5,%6,'1',curdate())"_s.arg(QLatin1String(numero), QLatin1String(empresa), QLatin1String(code))
                    .arg(q)
                    .arg(p)
                    .arg(q * p));
            total += q * p;
        }
        net(u"insert into venda (numero,empresa,tipo,placa,total,frete,data) values ('%1','%2','1','Mesa %3',%4,2,curdate())"_s
                .arg(QLatin1String(numero), QLatin1String(empresa), QLatin1String(mesa))
                .arg(total));
        net(u"delete from mesas where mesa='%1'"_s.arg(QLatin1String(mesa)));
        net(u"insert into mesas (mesa,situacao,numerovenda,empresa,ultimopedido) values ('%1','%2','%3','%4',now())"_s.arg(
            QLatin1String(mesa), QLatin1String(situacao), QLatin1String(numero), QLatin1String(empresa)));
    }

    static TRestaurante* open()
    {
        TRestaurante* s = TRestaurante::Abrir(hub());
        s->resize(1024, 768);
        s->show();
        activate(s);
        return s;
    }
    // The screen active again once a message box has gone, as the window
    // manager makes it: waited for until the application has taken the
    // activation too, so that its focus widget is the screen's (the
    // window's own activation comes first, and under load the keys sent at
    // once went to no widget).
    static void activate(QWidget* w)
    {
        QWidget* window = w->window();
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            EXPECT_TRUE(testing_support::waitFor([window] { return QApplication::activeWindow() == window; }));
        }
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Types a text into a field and leaves it by Tab.
    static void typeAndLeave(QLineEdit* e, const QString& text)
    {
        activate(e->window());
        e->setFocus();
        settle();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    static void order(TRestaurante* s, const QString& mesa, const QString& code, const QString& qtde = u"1"_s,
                      const QString& people = {})
    {
        activate(s);
        s->DbMesa->setFocus();
        s->DbMesa->setText(mesa);
        s->focusTable(mesa);
        s->QtdeProdutos->setText(qtde);
        s->DEntrada->setFocus();
        settle();
        if (!people.isEmpty())
            s->DbPessoas->setText(people);
        s->DEntrada->clear();
        QTest::keyClicks(s->DEntrada, code);
        QTest::keyClick(s->DEntrada, Qt::Key_Return);
        settle();
    }

    QDateTime now;
};

} // namespace restaurant_tests
