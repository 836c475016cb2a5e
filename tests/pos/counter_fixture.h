/*
 * Runs counter tests against one hub per suite and a fresh counter per test. SetUpTestSuite builds
 * the hub, points the program's folders at it, registers the screens and ensures the tables; SetUp
 * then puts settings, rows and message boxes back to a known shop. A test opens the counter with
 * open(), drives it with typeInto() or enterToConfirm(), and reads the outcome through value(),
 * rows() or the box helpers. The static helpers reach the hub through h(), so they work only
 * between suite setup and teardown.
 */
#pragma once
// A hub on the test server with the counter's tables, a simulated fiscal
// printer under a temporary root, and the counter opened through the screen
// table as the main menu opens it.
#include "counterwidgets.h"
#include "fixtures.h"
#include "fiscal/fiscal_api.h"
#include "fuel/fuel_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/devices/ecf/engine.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/querygridmodel.h"
#include "pos/counter/balcao.h"
#include "pos/pos_api.h"
#include "shell/menu/screens.h"
#include "screenstate.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pos_testing {

using pos::internal::Balcao;
using pos::internal::TBalcao;

// Needed for accented literals such as "Balcão" in open(): they are UTF-8, and fromLatin1 would
// turn each accented letter into two characters.
inline QString u8(const char* text) { return QString::fromUtf8(text); }

class CounterTest : public ::testing::Test {
protected:
    // One slot shared by the derived fixtures. It is set back to null after each suite, so the
    // next suite builds its own hub.
    static inline testing_support::TestHub* hub = nullptr;

    static void SetUpTestSuite()
    {
        ui::setPacingScale(0);
        hub = new testing_support::TestHub(QStringLiteral("pos"));
        // Both folders lie inside the hub's own, so nothing is written outside it. They are set
        // before the screens are registered and unset before the hub goes.
        qputenv("ZIVARA_PASTA", hub->folder().path().toUtf8());
        qputenv("ZIVARA_DRIVE", (hub->folder().path() + QStringLiteral("/drive")).toUtf8());
        QDir().mkpath(hub->folder().file(QStringLiteral("txt")));
        pos::registerScreens();
        fiscal::registerScreens();
        // The counters of the suite have the forecourt, as the program's do.
        fuel::registerForecourt();
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "tributo", "formapag"})
            ensure(QString::fromLatin1(t), true);
        for (const char* t : {"empresa", "caixa", "venda", "contador", "senhagr", "cliente", "estado", "grupo",
                              "subgrupo", "serie", "configgr"})
            ensure(QString::fromLatin1(t), false);
        ensure(h().auditLog().auditTableName(), false);
    }
    static void TearDownTestSuite()
    {
        // The counter was opened with a reference to the hub, so it goes first. With no counter
        // open this deletes null, which does nothing.
        delete Balcao();
        qunsetenv("ZIVARA_PASTA");
        qunsetenv("ZIVARA_DRIVE");
        delete hub;
        hub = nullptr;
    }

    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        // The root is a member, so each test's printer starts in an empty folder, while the hub's
        // folder lasts for the whole suite.
        ecf::simulator().setRoot(root.path());
        // A fixed hour keeps whatever depends on the workstation's time the same at any time of
        // day.
        pos::internal::workstationClock() = [] { return QTime(14, 0); };
        shell::HubContext& d = h();
        d.setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        d.setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
        d.setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA"));
        d.setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        d.setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("N"));
        d.setSetting(QStringLiteral("ImpressoraFiscal"), QString());
        d.setSetting(QStringLiteral("identificacaofiscal"), QString());
        d.setSetting(QStringLiteral("TipoTef"), QString());
        d.setSetting(QStringLiteral("VersaoEspecial"), QString());
        d.setSetting(QStringLiteral("SistemaAtivo"), QStringLiteral("Rezoru ro Zoved"));
        d.ListaConfigLocal.clear();
        d.ListaDireitos.clear();
        // The other ensured tables, such as cliente or contador, keep their rows from test to
        // test. The same goes for configgr, whose heading is written below by an update and so
        // needs a row to be there already.
        for (const char* t : {"itbalcao", "cfbalcao", "configgrl", "tributo", "empresa", "caixa", "venda", "senhagr"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("delete from ") + d.auditLog().auditTableName());
        exec(QStringLiteral("insert into empresa (descricao) values ('LOJA')"));
        exec(QStringLiteral("insert into configgrl (numerocaixa) values ('01')"));
        // A configured shop's heading: the install's sample texts are told
        // as the counter opens, and only the tests of that box keep them.
        exec(QStringLiteral("update configgr set Empresa='MERCADO BOA VISTA',EnderecoEmpresa1='RUA DAS FLORES 100',"
                            "EnderecoEmpresa2='CNPJ 11.222.333/0001-81'"));
        d.setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("MERCADO BOA VISTA"));
        // The settings hold the two address lines the other way round from configgr's columns: the
        // first is the street in the row and the CNPJ line here.
        d.setSetting(QStringLiteral("EnderecoEmpresa1"), QStringLiteral("CNPJ 11.222.333/0001-81"));
        d.setSetting(QStringLiteral("EnderecoEmpresa2"), QStringLiteral("RUA DAS FLORES 100"));
        exec(QStringLiteral("insert into tributo (codigo, codigofiscal) values ('00', '')"));
        // These two lie in the hub's folder, which outlives the test, so one test's receipt or
        // pending sale would otherwise be met by the next.
        for (const char* f : {"txt/cupom.txt", "txt/vendapendente.txt"})
            QFile::remove(hub->folder().file(QLatin1String(f)));
    }
    void TearDown() override
    {
        delete Balcao();
        ui::MessageBoxScript::clear();
        // The fiscal front of the run holds the suite's hub: it goes with it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("GrRotinaFiscal"))
                delete w;
    }

    static shell::HubContext& h() { return **hub; }
    static void ensure(const QString& table, bool local)
    {
        db::Query q;
        // The assertion returns from this helper alone: a table that fails to open is reported,
        // and the caller goes on to the next.
        ASSERT_TRUE(h().sql().OpenQueryRetrying(q, local ? h().ZivaraLocal : h().ZivaraRede, QStringLiteral("select * from ") + table + QStringLiteral(" limit 0"), false))
            << qPrintable(table);
    }
    static void exec(const QString& sql)
    {
        // Works on ZivaraRede even for tables ensured on ZivaraLocal, such as itbalcao; a row
        // written here is read back through either connection.
        ASSERT_TRUE(h().ZivaraRede.execute(sql).ok) << qPrintable(sql + QStringLiteral(": ") + h().ZivaraRede.lastErrorText());
    }
    static QString value(const QString& sql)
    {
        db::Query q(&h().ZivaraRede);
        if (!q.open(sql) || q.isEmpty())
            return QStringLiteral("<none>");
        return q.field(0).asString();
    }
    static QStringList rows(const QString& sql)
    {
        return testing_support::queryRows(h().ZivaraRede, sql);
    }
    // An item of the sale in progress.
    static void item(const QString& tipo, const QString& code, const QString& description, double total,
                     const QString& printed = QStringLiteral("N"))
    {
        // One unit, so the price and the total are the same number. The five values go into a
        // single arg() call, so a "%1" inside a description is not replaced in its turn.
        exec(QStringLiteral("insert into itbalcao (Codigo,Descricao,Unidade,Qtde,PrecoVenda,Total,Tipo,Imprimiu,"
                            "VlDesconto,VlAcrescimo,Altura) values (%1,%2,'UN',1,%3,%3,%4,%5,0,0,0)")
                 .arg(db::quote(code), db::quote(description), QString::number(total), db::quote(tipo), db::quote(printed)));
    }

    // Opens the counter as the main menu's button does.
    static TBalcao* open(const QString& mode)
    {
        struct M {
            const char* mode;
            const char* title;
            const char* caption;
            const char* module;
        };
        // PETRAX is the cashier under another title and module: it is opened as CAIXA below. A
        // mode not in the table opens nothing, and the caller gets the counter already open, or
        // null.
        static const M modes[] = {{"BALCAO", "Balcão", " Balcão", "Balcão"},
                                  {"CAIXA", "Caixa", "Rezoru ro Zoved", "Rezoru ro Zoved"},
                                  {"EXPEDICAO", "Expedição", " Expedição", "Expedição"},
                                  {"PETRAX", "Caixa", "Petrax", "Petrax"}};
        for (const M& m : modes)
            if (mode == QLatin1String(m.mode)) {
                h().setSetting(QStringLiteral("SistemaAtivo"), u8(m.module));
                shell::Screens::open(h(), QStringLiteral("TBalcao.FormaAtende"),
                                     {mode == QLatin1String("PETRAX") ? QStringLiteral("CAIXA") : mode, u8(m.title),
                                      u8(m.caption)});
            }
        return Balcao();
    }
    // Ends the counter as a normal close does, past the questions of
    // leaving a sale (the leaving tests ask them by Esc).
    static void closeCounter()
    {
        if (TBalcao* b = Balcao()) {
            // Deleting the widget directly skips its close event, so the setting is written here
            // first.
            h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("N"));
            delete b;
        }
    }
    static const ui::ShownMessageBox* boxCaptioned(const QString& caption)
    {
        // The first match in the order shown. The pointer leads into the script's own list, so use
        // it before the script is cleared.
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            if (b.caption == caption)
                return &b;
        return nullptr;
    }
    // Typed into a field as the cashier types it (over what it held), then Enter.
    static void typeInto(QWidget* field, const QString& text)
    {
        // Selecting first makes the keys replace the old text instead of adding to it.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Enter from the item panel's focused field on through the rest, until
    // its last one confirms it.
    static void enterToConfirm(const QObject* counter)
    {
        auto* panel = w<QWidget>(counter, "PnDesconto");
        // Each Enter may move the focus or hide the panel, so both are checked again on every
        // turn. The limit of ten stops a panel that keeps its focus from holding the test forever.
        for (int i = 0; i < 10 && panel->isVisible() && panel->focusWidget(); ++i) {
            QTest::keyClick(panel->focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    // The texts of the message boxes shown, in order.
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
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            list << b.caption;
        return list;
    }

    testing_support::ScreenState screen;
    QTemporaryDir root;
};

} // namespace pos_testing
