// The main menu: tabs and rights, the launch table, refusals, a record by
// kind, and its look.
#include "menufixture.h"
#include "stockcountstarts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/menu/tabrows.h"
#include "platform/db/sqltext.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/clock.h"
#include "waitfor.h"
#include <QDir>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using shell::TMenuPrincipal;

namespace {

class MainMenu : public MenuTest {
protected:
    static void SetUpTestSuite() { openHub(QStringLiteral("menu")); }
    // The areas are not in this test program: each button's stand-in shows
    // the key it asks for.
    const testing_support::StandInsExpected standIns;
    // The hub belongs to the suite and is still there after the base class has cleaned up, so its
    // settings can be blanked last. They are blanked here and not only in the tests, because a
    // failed assertion leaves a test before its own clean-up.
    void TearDown() override
    {
        MenuTest::TearDown();
        for (const char* s : {"TipoTef", "ImpressoraFiscal", "caixacliente", "motoboypadrao", "EmpresaPadrao"})
            (*hub)->setSetting(QLatin1String(s), QString());
    }
};

// The expected state is worked out from the launch table and the granted set, tab by tab, and
// never read from the menu itself. The last part shows that rights are applied on entering a tab
// and not when the list changes.
TEST_F(MainMenu, EnteringATabEnablesExactlyTheButtonsOfTheUsersRights)
{
    // Every other right of the table is granted.
    QSet<QString> granted;
    // Only entries with a right are counted: for rights A, none, B, C the grants go to A and C.
    // The set matters when two entries share a right, because both buttons then expect the same
    // state.
    int i = 0;
    for (const shell::LaunchEntry& e : shell::launchTable())
        if (*e.right && (i++ % 2 == 0)) {
            // Lower case on both sides, here and in the lookup below, so the spelling in the table
            // does not matter.
            granted.insert(QString::fromLatin1(e.right).toLower());
            (*hub)->ListaDireitos << QString::fromLatin1(e.right).toLower();
        }
    (*hub)->setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("OPERADOR"));
    for (int t = 0; t < menu->Pg->count(); ++t) {
        menu->Pg->setCurrentIndex(t);
        // Selecting the tab that is already current sends no signal, so the first round would
        // otherwise test nothing new.
        menu->PgChange();
        const QString page = menu->Pg->widget(t)->objectName();
        for (const shell::LaunchEntry& e : shell::launchTable()) {
            if (page != QLatin1String(e.page))
                continue;
            const bool expected = page == QLatin1String("PgSuaEmpresa")
                || (*e.right && granted.contains(QString::fromLatin1(e.right).toLower()));
            EXPECT_EQ(menu->button(QLatin1String(e.button))->isEnabled(), expected) << e.button;
        }
    }
    // A right granted later counts the next time the tab is entered.
    menu->Pg->setCurrentIndex(0);
    (*hub)->ListaDireitos << QStringLiteral("caixaver") << QStringLiteral("balcaover");
    // The new rights are in the list but the tab has not been entered since, so the answer must
    // still follow the old set.
    EXPECT_TRUE(menu->button(QStringLiteral("BtMenuBalcao"))->isEnabled() == granted.contains(QStringLiteral("balcaover")));
    // Goes through another tab on purpose; selecting tab 0 while it is current would not refresh
    // the buttons.
    menu->Pg->setCurrentIndex(1);
    menu->Pg->setCurrentIndex(0);
    EXPECT_TRUE(menu->button(QStringLiteral("BtMenuCaixa"))->isEnabled());
    EXPECT_TRUE(menu->button(QStringLiteral("BtMenuBalcao"))->isEnabled());
}

TEST_F(MainMenu, EveryLaunchEntryOpensItsScreenOrTheStandIn)
{
    // Buttons with their own behaviour that open no stand-in here.
    const QSet<QString> own = {QStringLiteral("BtMenuContagem"), QStringLiteral("BtMenuRede"), QStringLiteral("BtMenuRivuna"),
                               QStringLiteral("BtMenuBotao1"), QStringLiteral("BtMenuBotao2"),
                               QStringLiteral("BtMenuBotao3"), QStringLiteral("BtMenuBotao4"), QStringLiteral("BtMenuBotao5")};
    (*hub)->setSetting(QStringLiteral("caixacliente"), QStringLiteral("CONSUMIDOR"));
    (*hub)->setSetting(QStringLiteral("motoboypadrao"), QStringLiteral("GARÇOM"));
    for (const shell::LaunchEntry& e : shell::launchTable()) {
        const QString name = QLatin1String(e.button);
        // Skipped buttons are not checked at all, so a new button with its own behaviour needs an
        // entry in the set above or it fails below.
        if (e.pattern == '-' || own.contains(name))
            continue;
        // Emptied for each button, so first() is the key this one asked for and not one left by
        // the button before.
        shell::Screens::standInsShown().clear();
        ui::runGuarded([&] { menu->runButton(name); });
        ASSERT_FALSE(shell::Screens::standInsShown().isEmpty()) << e.button;
        QString expected = QString::fromUtf8(e.target);
        if (e.pattern == 'F')
            expected = QStringLiteral("TCprContas");
        // These two buttons ask for the password screen first, so that key is expected instead of
        // the table's target.
        if (name == QLatin1String("BtMenuAcesso") || name == QLatin1String("BtMenuSaida"))
            expected = QStringLiteral("TSenhaEntrada.EditarSenha");
        // The help button leads to the help key, whatever target its entry names.
        if (name == QLatin1String("BtMenuNovidade"))
            expected = QStringLiteral("THelpZivara.MontaHelp");
        EXPECT_EQ(shell::Screens::standInsShown().first(), expected) << e.button;
        // The stand-in names the screen by the button's caption.
        if (name == QLatin1String("BtMenuNovidade") || expected == QLatin1String("TSenhaEntrada.EditarSenha"))
            continue;
        // The ampersand only marks the accelerator and must not appear in the title or the text.
        const QString caption = menu->button(name)->text().remove(QLatin1Char('&'));
        QWidget* standIn = shell::Screens::lastStandIn();
        ASSERT_TRUE(standIn) << e.button;
        EXPECT_EQ(standIn->windowTitle(), caption) << e.button;
        auto* text = standIn->findChild<QLabel*>(QStringLiteral("LbIndisponivel"));
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->text().contains(QLatin1Char('"') + caption + QLatin1Char('"'))) << qPrintable(text->text());
        // The part before the dot is the class: for "TRestaurante.AtendimentoMesas" the text may
        // not contain "TRestaurante".
        EXPECT_FALSE(text->text().contains(expected.section(QLatin1Char('.'), 0, 0))) << qPrintable(text->text());
    }
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

TEST_F(MainMenu, EachScreenGetsItsOwnArgumentsNeverTheLaunchPattern)
{
    // Every screen the table opens by name, caught as it opens: it is given
    // what its entry names (the workshop "N", the capture "LOCAL", the
    // backup's mode), and nothing else: a lookup table given "T" would take
    // it for a new account or a title, the collection for a record number.
    for (const shell::LaunchEntry& e : shell::launchTable()) {
        // The pattern is a single character, and only these four letters are tested here; other
        // entries are passed over.
        if (!QByteArrayLiteral("CNRT").contains(e.pattern))
            continue;
        // A marker that no opener has touched yet. If the button never reaches the catcher, the
        // comparison fails instead of passing on an empty list.
        QStringList given{QStringLiteral("nothing")};
        const shell::ScopedOpener catcher(QString::fromUtf8(e.target), [&](const shell::ScreenRequest& r) { given = r.args; });
        ui::runGuarded([&] { menu->runButton(QLatin1String(e.button)); });
        EXPECT_EQ(given, shell::launchArguments(e)) << e.button;
    }
    // The loop compares with launchArguments, so an error inside that function would show on both
    // sides. This check pins one result to a written value, and needs the restore button to be in
    // the table.
    EXPECT_EQ(shell::launchArguments(*std::find_if(shell::launchTable().begin(), shell::launchTable().end(),
                                                   [](const shell::LaunchEntry& e) { return QByteArray(e.button) == "BtMenuRestaura"; })),
              QStringList{QStringLiteral("2")});
}

// Covers settings that contradict each other or are missing. A refusal and a warning differ only
// in whether a screen opens after the single message.
TEST_F(MainMenu, RefusalsWhereTheConfigurationIsIncomplete)
{
    struct Case {
        const char* button;
        // Written before the button runs and blanked after it, so each case starts without the
        // settings of the others.
        std::vector<std::pair<const char*, const char*>> settings;
        const char* caption;
        const char* text;   // end of the message
        bool opens;
    };
    // The fast food button checks the customer before the waiter: with the customer set, the
    // message asks for the waiter, and with neither set it asks for the customer.
    const Case cases[] = {
        {"BtMenuCaixa", {{"TipoTef", "GP"}}, "Atenção", "TEF definido sem impressora Fiscal definida: escolha a impressora em Utilitários › Config, página \"Impressora Fiscal\", campo "
                                             "\"Usar Modelo Impressora Fiscal Abaixo\", ou deixe em branco o \"Tipo de TEF\" da página \"TEF\" !!!", false},
        {"BtMenuExpedicao", {{"ImpressoraFiscal", "Emul"}}, "Atenção  !!!", "não é possível acessar Expedição no micro que tiver Impressora Fiscal Habilitada !!!", false},
        {"BtMenuBalcao", {{"ImpressoraFiscal", "Emul"}}, "Atenção  !!!", "não será permitido nenhum tipo de impressão no Balcão: tecle F5, \"Fazer Prévia\" e \"Enviar Caixa\", e o Cupom Fiscal da venda sai no Caixa !!!", true},
        {"BtMenuFastFood", {{"caixacliente", "CONSUMIDOR"}}, "Atenção", "o \"Garçom / Moto Boy Padrão\" em Configuração › Ruzavir, só então terá acesso ao Fast Food !!!", false},
        {"BtMenuFastFood", {}, "Atenção", "o \"Cliente Padrão\" em Configuração › Ruzavir, só então terá acesso ao Fast Food !!!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ui::MessageBoxScript::clear();
        shell::Screens::standInsShown().clear();
        for (const auto& [k, v] : c.settings)
            (*hub)->setSetting(QLatin1String(k), QString::fromUtf8(v));
        // No rights are granted here, so the button may be disabled until this line. The check at
        // the end of the case expects it enabled after a refusal as well.
        menu->button(QLatin1String(c.button))->setEnabled(true);
        ui::runGuarded([&] { menu->runButton(QLatin1String(c.button)); });
        // Stops the test when there is no message, since the next lines read element 0.
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.startsWith(QStringLiteral("maria, ")));
        // Only the start and the end are compared; the words between may change without breaking
        // the test.
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(QString::fromUtf8(c.text))) << qPrintable(ui::MessageBoxScript::shown()[0].text);
        EXPECT_EQ(!shell::Screens::standInsShown().isEmpty(), c.opens);
        EXPECT_TRUE(menu->button(QLatin1String(c.button))->isEnabled()) << "enabled again";
        for (const auto& [k, v] : c.settings)
            (*hub)->setSetting(QLatin1String(k), QString());
    }

    // The restaurant in a shop of several companies needs the default company.
    ASSERT_TRUE((*hub)->sql().ExecNetworkSql(QStringLiteral("insert into empresa (descricao) values ('LOJA 1')")));
    // An empty default and a name that matches no row are both refused once the company table has
    // a row.
    for (const char* company : {"", "LOJA 9"}) {
        ui::MessageBoxScript::clear();
        (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QLatin1String(company));
        ui::runGuarded([&] { menu->runButton(QStringLiteral("BtMenuAtendimento")); });
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Configuração Incompleta"));
    }
    (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA 1"));
    // The comparison below is with the whole list, so it must hold nothing from before.
    shell::Screens::standInsShown().clear();
    ui::runGuarded([&] { menu->runButton(QStringLiteral("BtMenuAtendimento")); });
    EXPECT_EQ(shell::Screens::standInsShown(), QStringList{QStringLiteral("TRestaurante.AtendimentoMesas")});
    (*hub)->sql().ExecNetworkSql(QStringLiteral("delete from empresa"));
}

// Changes the company name and the workshop type in the settings and applies them with
// AssimilaConfig, which has to be called again after each change.
TEST_F(MainMenu, CompanyTabAndWorkshopButtonFollowTheConfiguration)
{
    struct Case { const char* name; const char* caption; const char* hint; };
    // "ACME" shows both rules at once: one word is kept whole and its capitals are reduced to
    // "Acme", in the caption and in the tooltip. The last two cases have no usable name and fall
    // back to "Configure".
    for (const Case& c : {Case{"Padaria Pão Quente", "&7 Padaria", "Padaria Pão Quente"}, Case{"ACME", "&7 Acme", "Acme"},
                          Case{"", "&7 Configure", ""}, Case{"Configure sua empresa", "&7 Configure", ""}}) {
        (*hub)->setSetting(QStringLiteral("NomeEmpresa"), QString::fromUtf8(c.name));
        menu->AssimilaConfig();
        // The tab is found through its page, so the test does not depend on the order of the tabs.
        const int tab = menu->Pg->indexOf(menu->page(QStringLiteral("PgSuaEmpresa")));
        EXPECT_EQ(menu->Pg->tabText(tab), QString::fromUtf8(c.caption)) << c.name;
        if (*c.hint) {
            EXPECT_EQ(menu->Pg->tabToolTip(tab), QString::fromUtf8(c.hint));
        }
    }
    (*hub)->setSetting(QStringLiteral("TipoOficina"), QStringLiteral("moto"));
    menu->AssimilaConfig();
    EXPECT_EQ(menu->button(QStringLiteral("BtMenuVeiculos"))->text(), QStringLiteral("&Motos"));
    EXPECT_TRUE(QFile::exists(hub->folder().file(QStringLiteral("bmp/Oficina.bmp"))));
    (*hub)->setSetting(QStringLiteral("TipoOficina"), QString());
}

// The two tables have just the columns this test needs and are dropped at the end, because the
// hub's database is shared with the other tests.
TEST_F(MainMenu, RecordByKind)
{
    ASSERT_TRUE((*hub)->sql().ExecNetworkSql(QStringLiteral("create table if not exists recpag (recno int auto_increment primary key, tipo varchar(1))")));
    ASSERT_TRUE((*hub)->sql().ExecNetworkSql(QStringLiteral("create table if not exists hstconta (recno int auto_increment primary key, tipo varchar(1))")));
    ASSERT_TRUE((*hub)->sql().ExecNetworkSql(QStringLiteral("insert into recpag (recno, tipo) values (7, '3')")));
    ASSERT_TRUE((*hub)->sql().ExecNetworkSql(QStringLiteral("insert into hstconta (recno, tipo) values (8, '4')")));
    menu->EditarEspecial(QStringLiteral("Financeiro"), QStringLiteral("7"));
    EXPECT_EQ(shell::Screens::standInsShown(), QStringList{QStringLiteral("TCprContas")});
    menu->EditarEspecial(QStringLiteral("Financeiro"), QStringLiteral("8"));
    menu->EditarEspecial(QStringLiteral("Financeiro"), QStringLiteral("9"));
    // Same record as the first call with the kind in lower case. It must raise no message, which
    // the count of three below proves.
    menu->EditarEspecial(QStringLiteral("financeiro"), QStringLiteral("7"));
    menu->EditarEspecial(QStringLiteral("Produção"), QStringLiteral("1"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 3u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(QStringLiteral("este registro está no Arquivo de Histórico e não pode ser Alterado !!!")));
    EXPECT_TRUE(ui::MessageBoxScript::shown()[1].text.endsWith(QStringLiteral("Registro não encontrado !!!")));
    EXPECT_TRUE(ui::MessageBoxScript::shown()[2].text.endsWith(QStringLiteral("Módulo de Produção não disponivel nessa versão !!!")));
    (*hub)->sql().ExecNetworkSql(QStringLiteral("drop table recpag"));
    (*hub)->sql().ExecNetworkSql(QStringLiteral("drop table hstconta"));
}

// Sets up the menu as after a login, keeps a picture of it, and checks the layout of the active
// tab by geometry alone.
TEST_F(MainMenu, RenderedAfterLogin)
{
    for (const shell::LaunchEntry& e : shell::launchTable())
        if (*e.right)
            (*hub)->ListaDireitos << QString::fromLatin1(e.right).toLower();
    (*hub)->setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("Mercadinho Boa Vista"));
    menu->NomeUsuario->setText(QStringLiteral("maria"));
    menu->VersaoSistema->setText(QStringLiteral("4.50.000-110"));
    menu->AssimilaConfig();
    // Applies the rights granted above to the current tab, which was entered before they existed.
    menu->PgChange();
    const QImage shot = menu->grab().toImage();
    EXPECT_TRUE(keepPicture(shot, QStringLiteral("menu.png")));
    // Every visible button of the active tab lies inside its page, apart
    // from the others.
    QWidget* page = menu->Pg->currentWidget();
    // Holds the rectangles accepted so far; testing a new button against them covers each pair
    // once.
    QList<QRect> seen;
    for (QToolButton* b : page->findChildren<QToolButton*>()) {
        if (!b->isVisible())
            continue;
        // geometry() is given in the parent's coordinates, so it can be compared with the page's
        // own rectangle for buttons placed directly on the page.
        EXPECT_TRUE(page->rect().contains(b->geometry())) << qPrintable(b->objectName());
        for (const QRect& r : seen)
            EXPECT_FALSE(r.intersects(b->geometry())) << qPrintable(b->objectName());
        seen << b->geometry();
    }
}

// An operation is published for a while and what was there comes back; an
// operation nobody published runs nothing and shows no stand-in.
TEST(ScreenTable, ScopedOpenersAndUnpublishedOperations)
{
    const QString key = QStringLiteral("TTelaDeTeste.Operacao");
    QStringList ran;
    testing_support::TestHub hub(QStringLiteral("scr"), false);
    shell::Screens::standInsShown().clear();
    EXPECT_FALSE(shell::Screens::openIfPublished(*hub, key));
    {
        // Scope decides which opener is active, so the braces here are part of the test.
        const shell::ScopedOpener first(key, [&](const shell::ScreenRequest& r) { ran << QStringLiteral("first ") + r.args.join(QLatin1Char(',')); });
        {
            // Written in mixed case to show that it replaces the opener published under the key
            // above.
            const shell::ScopedOpener second(QStringLiteral("ttELAdeteste.operacao"), [&](const shell::ScreenRequest& r) {
                // The request made in this scope passes a pointer for the answer. The one made
                // after it does not, and reaches only the first opener.
                ran << QStringLiteral("second");
                *r.answer = QStringLiteral("1");
            });
            QString answer;
            EXPECT_TRUE(shell::Screens::openIfPublished(shell::ScreenRequest{*hub, key, {}, nullptr, &answer}));
            EXPECT_EQ(answer, QStringLiteral("1"));
        }
        // Ending the inner scope brings the first opener back instead of leaving the key empty.
        EXPECT_TRUE(shell::Screens::openIfPublished(*hub, key, {QStringLiteral("a"), QStringLiteral("b")}));
    }
    EXPECT_FALSE(shell::Screens::has(key));
    EXPECT_FALSE(shell::Screens::openIfPublished(*hub, key));
    // One entry for each successful call, in order; the calls without an opener added nothing.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("second"), QStringLiteral("first a,b")}));
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
}

// Counts the rows of the audit table so that a test can compare before and after. A query that
// fails or gives no row returns -1, which cannot be mistaken for an empty table's 0.
int auditRows(shell::HubContext& h)
{
    db::Query q(&h.ZivaraRede);
    // The && binds tighter than the ?:, so the field is read only after the query has opened and
    // has a row.
    return q.open(QStringLiteral("select count(*) from ") + h.auditLog().auditTableName()) && !q.isEmpty()
        ? q.field(0).asInteger()
        : -1;
}

TEST_F(MainMenu, ControlsWhoseScreenIsNotBuiltOpenTheStandIn)
{
    (*hub)->ListaDireitos << QStringLiteral("contagemver");
    // Taken before the first case, so the comparison at the end covers all of them together.
    const int logged = auditRows(**hub);
    struct Case {
        const char* name;
        // Kept as a function because the action must run inside the loop, after the recorders have
        // been emptied.
        std::function<void()> click;
        const char* screen;
        const char* title;
    };
    // The right button is sent as a press without a release, so the help must open on the press
    // itself.
    const Case cases[] = {
        {"F1 on the menu", [&] { QTest::keyClick(menu.get(), Qt::Key_F1); }, "THelpZivara.MontaHelp", "F1 - Help"},
        {"F1 - Help button", [&] { QTest::mouseClick(menu->button(QStringLiteral("BtMenuNovidade")), Qt::LeftButton); },
         "THelpZivara.MontaHelp", "F1 - Help"},
        {"right button on a launcher button",
         [&] { QTest::mousePress(menu->button(QStringLiteral("BtMenuNovidade")), Qt::RightButton); },
         "THelpZivara.MontaHelp", "F1 - Help"},
    };
    // Qt gives mouse clicks to enabled widgets only, and this test does not grant the button's
    // right.
    menu->button(QStringLiteral("BtMenuNovidade"))->setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::Screens::standInsShown().clear();
        ui::MessageBoxScript::clear();
        ui::runGuarded(c.click);
        EXPECT_EQ(shell::Screens::standInsShown(), QStringList{QLatin1String(c.screen)});
        // Stops here when no window was made, since its title is read next.
        ASSERT_TRUE(shell::Screens::lastStandIn());
        EXPECT_EQ(shell::Screens::lastStandIn()->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_FALSE((*hub)->hubWindow().isVisible()) << "the hub's panel closed";
    }
    EXPECT_EQ(auditRows(**hub), logged) << "nothing written";
}

TEST_F(MainMenu, TheStockCountWindowOpensThePublishedRecount)
{
    (*hub)->ListaDireitos << QStringLiteral("contagemver");
    // The stock area publishes the full recount; here a stand-in takes it.
    QStringList opened;
    // Lives until the end of the test, so it serves all the starts in the loop.
    shell::ScopedOpener recount(stock::screens::ContagemEstoque,
                                [&](const shell::ScreenRequest& r) { opened << r.key; });
    for (const StockCountStart& c : stockCountStarts(**hub, *menu)) {
        SCOPED_TRACE(c.name);
        // Emptied for each start; the list compared below must hold this start's single request.
        opened.clear();
        shell::Screens::standInsShown().clear();
        ui::MessageBoxScript::clear();
        ui::runGuarded(c.start);
        EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
        EXPECT_EQ(opened, QStringList{QString(stock::screens::ContagemEstoque)});
        EXPECT_FALSE((*hub)->hubWindow().isVisible()) << "the hub's panel closed";
    }
}

// Follows the panel through its states: folded, waiting on the timer, unfolded, and folded again
// by the background. The heights are compared with one read at the start, not with fixed numbers.
TEST_F(MainMenu, TelephonePanelFollowsTheMouse)
{
    shell::HubContext& h = **hub;
    // A short interval keeps the wait brief. The clock belongs to the shared hub, so the last line
    // of the test puts 1500 back.
    h.clock().TempoTelefone->setInterval(20);
    menu->PnTelefone->show();
    menu->MemoTelefone->setPlainText(QStringLiteral("Suporte: (11) 5555-0000\nVendas: (11) 5555-0001"));
    const int closed = menu->PnTelefone->height();
    // The unfolded panel is expected to be 80 taller than the folded one, so 25 folded would give
    // 105.
    const int open = closed + 2 * 20 + 40;

    // Resting on the title unfolds it after the telephone timer.
    QTest::mouseMove(menu->Pntel, menu->Pntel->rect().center());
    EXPECT_TRUE(h.clock().TempoTelefone->isActive());
    // Returns as soon as the height is right and gives up after two seconds, so a slow machine
    // does not fail on a fixed delay.
    ASSERT_TRUE(testing_support::waitFor([&] { return menu->PnTelefone->height() == open; }, 2000));
    EXPECT_TRUE(menu->MemoTelefone->isVisible());
    EXPECT_FALSE(h.clock().TempoTelefone->isActive());

    // The background folds it back and stops a pending unfold.
    QTest::mouseMove(menu->Pntel, menu->Pntel->rect().center());
    QTest::mouseMove(menu->ImagemFundo, menu->ImagemFundo->rect().center());
    EXPECT_EQ(menu->PnTelefone->height(), closed);
    EXPECT_FALSE(menu->MemoTelefone->isVisible());
    // A timer still running here would unfold the panel again after the mouse had left the title.
    EXPECT_FALSE(h.clock().TempoTelefone->isActive());

    // A click on the title unfolds it at once.
    QTest::mouseClick(menu->Pntel, Qt::LeftButton);
    // Checked without waiting, because the click must not go through the timer.
    EXPECT_EQ(menu->PnTelefone->height(), open);
    // Five pixels inside the corner: for a background 800 wide the point is (794, 5), away from
    // the centre used before.
    QTest::mouseMove(menu->ImagemFundo, menu->ImagemFundo->rect().topRight() + QPoint(-5, 5));
    EXPECT_EQ(menu->PnTelefone->height(), closed);
    h.clock().TempoTelefone->setInterval(1500);
}

// The tabs as a new workstation shows them: all network areas on but one.
class MenuTabs : public MainMenu {
protected:
    void SetUp() override
    {
        // First, because it builds the menu and prepares the hub that the lines below change.
        MainMenu::SetUp();
        (*hub)->ListaConfigRede.clear();
        for (const char* o : {"zivarafiscalvisiveloficina", "zivarafiscalvisivelruzavir", "zivarafiscalvisivelcaixa",
                              "zivarafiscalvisivelcinelar", "zivarafiscalvisivelpetrax", "zivarafiscalvisivelestoque",
                              "zivarafiscalvisivelcobranca"})
            (*hub)->ListaConfigRede << QLatin1String(o);
        // Every right, so that hidden buttons would be enabled if reached.
        for (const shell::LaunchEntry& e : shell::launchTable())
            if (*e.right)
                (*hub)->ListaDireitos << QString::fromLatin1(e.right).toLower();
        menu->activateWindow();
        // Focus and shortcuts need an active window. A failed assertion in SetUp also keeps the
        // test body from running, so no key is sent to a window that cannot take it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    }
    void TearDown() override
    {
        (*hub)->ListaConfigRede.clear();
        (*hub)->ListaConfigLocal.clear();
        MainMenu::TearDown();
    }
    // Replaces the whole local option list, then has the menu show its tabs by the local and the
    // network options. A test that changes ListaConfigRede must call this before the change can be
    // seen.
    void options(bool multiLine)
    {
        (*hub)->ListaConfigLocal = multiLine ? QStringList{QStringLiteral("menumultilinha")} : QStringList{};
        menu->showTabsByOptions();
        // Lets the layout settle, since the callers go on to read sizes and tab rectangles.
        QCoreApplication::processEvents();
    }
    int index(const char* page) const { return menu->Pg->indexOf(menu->page(QLatin1String(page))); }
    // Gives the indexes in rising order. A hidden tab keeps its index, so the list can have gaps,
    // such as 0, 1, 3.
    QList<int> shownTabs() const
    {
        QList<int> shown;
        for (int i = 0; i < menu->Pg->count(); ++i)
            if (menu->Pg->isTabVisible(i))
                shown << i;
        return shown;
    }
    // Brings the tab into the one-row bar's view with its scroll buttons.
    bool scrollTo(int i)
    {
        QTabBar* bar = menu->Pg->tabBar();
        QList<QToolButton*> arrows = bar->findChildren<QToolButton*>();
        // The order of child widgets says nothing about their place, so they are sorted from left
        // to right; the first scrolls back and the last forward.
        std::sort(arrows.begin(), arrows.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
        // The right limit for a tab: the first arrow when it is shown, otherwise the full width of
        // the bar. With arrows starting at 960, a tab ending at 959 fits and one ending at 960
        // does not.
        const int arrowsLeft = arrows.isEmpty() || !arrows.first()->isVisible() ? bar->width() : arrows.first()->x();
        // The limit ends the search with false when a tab never comes wholly into view.
        for (int tries = 0; tries < 40; ++tries) {
            const QRect r = bar->tabRect(i);
            if (r.left() >= 0 && r.right() < arrowsLeft)
                return true;
            if (arrows.size() < 2)
                return false;
            // A tab cut off on the left needs the first arrow, any other the last. Its rectangle
            // is read again in the next round because the click moves it.
            QTest::mouseClick(r.left() < 0 ? arrows.first() : arrows.last(), Qt::LeftButton);
        }
        return false;
    }
};

// Goes through both screen sizes and both kinds of tab bar, and clicks every shown tab where it is
// really drawn.
TEST_F(MenuTabs, EveryShownTabCanBeClickedAndTheWindowFitsTheScreen)
{
    for (const QSize screen : {QSize(1280, 800), QSize(1024, 768)}) {
        for (const bool multiLine : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3").arg(screen.width()).arg(screen.height()).arg(multiLine ? "rows" : "scroll").toStdString());
            options(multiLine);
            menu->resize(screen);
            QCoreApplication::processEvents();
            EXPECT_LE(menu->minimumSizeHint().width(), screen.width());
            EXPECT_LE(menu->minimumSizeHint().height(), screen.height());
            // Qt does not let a window become smaller than its minimum, so a layout too wide for
            // the screen would show here as a larger width.
            EXPECT_EQ(menu->width(), screen.width());
            // Exactly one of the two bars may be visible in each mode.
            EXPECT_EQ(menu->PgRows->isVisible(), multiLine);
            EXPECT_EQ(menu->Pg->tabBar()->isVisible(), !multiLine);
            if (multiLine) {
                EXPECT_GE(menu->PgRows->rowCount(), 2);
            }
            for (const int i : shownTabs()) {
                // Another tab is made current first, so the check after the click cannot pass on a
                // tab that was already selected.
                menu->Pg->setCurrentIndex(i == 0 ? 1 : 0);
                QPoint at;
                QWidget* bar;
                if (multiLine) {
                    bar = menu->PgRows;
                    const QRect r = menu->PgRows->tabRect(i);
                    // An empty rectangle means the tab has no place in the rows, and its centre
                    // would be no point to click.
                    ASSERT_FALSE(r.isEmpty()) << i;
                    EXPECT_TRUE(menu->PgRows->rect().contains(r)) << i;
                    at = r.center();
                } else {
                    bar = menu->Pg->tabBar();
                    // In the one-row bar a tab may lie outside the view or under the arrows, where
                    // a click would miss it.
                    ASSERT_TRUE(scrollTo(i)) << i;
                    at = menu->Pg->tabBar()->tabRect(i).center();
                }
                QTest::mouseClick(bar, Qt::LeftButton, {}, at);
                EXPECT_EQ(menu->Pg->currentIndex(), i) << qPrintable(menu->Pg->tabText(i));
            }
        }
    }
    // The rows as the user sees them.
    options(true);
    menu->resize(1024, 768);
    QCoreApplication::processEvents();
    keepPicture(menu.get(), QStringLiteral("menu-1024x768.png"));
    menu->resize(1280, 800);
    QCoreApplication::processEvents();
    keepPicture(menu.get(), QStringLiteral("menu-1280x800.png"));
}

// Tries the keyboard, the accelerators and the bar itself, in both modes, and collects the tabs
// that were reached.
TEST_F(MenuTabs, HiddenTabsAreOutOfReach)
{
    (*hub)->ListaConfigRede.removeAll(QStringLiteral("zivarafiscalvisivelcobranca"));
    // Taken out of the options above, but the tab is hidden only when options() runs in the loop.
    // The index stays valid because hiding does not renumber the tabs.
    const int hidden = index("PgCobranca");
    const int financeiro = index("PgFinanceiro");  // hidden: no option
    for (const bool multiLine : {true, false}) {
        SCOPED_TRACE(multiLine ? "rows" : "scroll");
        options(multiLine);
        EXPECT_FALSE(menu->Pg->isTabVisible(hidden));
        // The cast gives both branches a common type. The keys must go to the bar that is visible
        // in this mode.
        QWidget* keys = multiLine ? static_cast<QWidget*>(menu->PgRows) : menu->Pg->tabBar();
        keys->setFocus();
        // Round the tabs by Ctrl+Tab, both ways, and along them by arrows.
        QSet<int> reached;
        menu->Pg->setCurrentIndex(0);
        // Twice as many presses as there are tabs goes round at least once, even when the hidden
        // ones are skipped: with 12 tabs, 24 presses.
        for (int k = 0; k < 2 * menu->Pg->count(); ++k) {
            QTest::keyClick(keys, Qt::Key_Tab, Qt::ControlModifier);
            reached << menu->Pg->currentIndex();
        }
        for (int k = 0; k < 2 * menu->Pg->count(); ++k) {
            QTest::keyClick(keys, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
            reached << menu->Pg->currentIndex();
        }
        menu->Pg->setCurrentIndex(0);
        for (int k = 0; k < menu->Pg->count(); ++k) {
            QTest::keyClick(keys, Qt::Key_Right);
            reached << menu->Pg->currentIndex();
        }
        // Starts from where the right arrow stopped, so the way back covers the whole row.
        for (int k = 0; k < menu->Pg->count(); ++k) {
            QTest::keyClick(keys, Qt::Key_Left);
            reached << menu->Pg->currentIndex();
        }
        const QList<int> shown = shownTabs();
        // Equality of the sets proves both sides: every shown tab was reached and no other was.
        EXPECT_EQ(reached, QSet<int>(shown.begin(), shown.end()));
        EXPECT_FALSE(reached.contains(hidden));
        EXPECT_FALSE(reached.contains(financeiro));

        // The tab's accelerator ("&8") finds only the shown one of the two
        // tabs that share it.
        menu->Pg->setCurrentIndex(0);
        QTest::keyClick(menu.get(), Qt::Key_8, Qt::AltModifier);
        EXPECT_NE(menu->Pg->currentIndex(), hidden);
        EXPECT_NE(menu->Pg->currentIndex(), financeiro);

        // No mouse: a hidden tab has no place in the bar.
        if (multiLine) {
            EXPECT_TRUE(menu->PgRows->tabRect(hidden).isEmpty());
        }

        // The accelerators of the hidden tabs' buttons do nothing.
        shell::Screens::standInsShown().clear();
        // Another page is current, so the buttons tried below are not on the visible tab.
        menu->Pg->setCurrentIndex(index("PgRelatorio"));
        for (const char* b : {"BtMenuPagar", "BtMenuRecebido", "BtMenuBanco"}) {
            menu->button(QLatin1String(b))->setEnabled(true);
            // Builds the shortcut from the caption's ampersand: a text with "&P" gives Alt+P.
            const QKeySequence key = QKeySequence::mnemonic(menu->button(QLatin1String(b))->text());
            QTest::keySequence(menu.get(), key);
            EXPECT_FALSE(menu->button(QLatin1String(b))->isEnabled()) << b;
        }
        EXPECT_TRUE(shell::Screens::standInsShown().isEmpty()) << qPrintable(shell::Screens::standInsShown().join(u','));
    }
}

} // namespace

namespace {

// Guards against a window that grows a little with each change of page, which a single change
// might not show.
TEST_F(MainMenu, ChangingPagesAHundredTimesLeavesTheWindowAsTallAsBefore)
{
    menu->resize(1024, 600);
    QCoreApplication::processEvents();
    // Both values are read after the resize has been handled, so they describe the settled window.
    const int height = menu->height();
    const int needed = menu->minimumSizeHint().height();
    for (int k = 0; k < 100; ++k) {
        // The remainder goes round all the tabs: with 12 of them, each is selected at least 8
        // times.
        menu->Pg->setCurrentIndex(k % menu->Pg->count());
        // Run after every change, so that each page's layout has its effect before the next one is
        // selected.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(menu->height(), height);
    EXPECT_EQ(menu->minimumSizeHint().height(), needed);
}

} // namespace

namespace {

TEST_F(MainMenu, AStandInOpenedWithoutACaptionNamesTheScreenNeverItsClass)
{
    // The first three titles cannot be derived from their keys. The last two can:
    // "TCoisaNova.Abre" gives the part after the dot, and "TPainelNovo", which has none, loses its
    // T and is split into words.
    const std::pair<const char*, const char*> cases[] = {
        {"TListaProdutosCaixa", "Lista de Produtos"},
        {"TBalcao.VerClienteClick", "Vida do Cliente com a Empresa"},
        {"TAutoria.MostraRivuna", "Intercâmbio de Dados"},
        {"TCoisaNova.Abre", "Abre"},
        {"TPainelNovo", "Painel Novo"},
    };
    for (const auto& [key, title] : cases) {
        SCOPED_TRACE(key);
        // The request ends before the caption field, which leaves it empty.
        shell::Screens::open(shell::ScreenRequest{**hub, QLatin1String(key), {}, menu.get()});
        QWidget* standIn = shell::Screens::lastStandIn();
        ASSERT_TRUE(standIn);
        EXPECT_EQ(standIn->windowTitle(), QString::fromUtf8(title));
        const QString text = standIn->findChild<QLabel*>(QStringLiteral("LbIndisponivel"))->text();
        // For a key without a dot this is the whole key, so "TPainelNovo" may not appear although
        // "Painel Novo" does.
        const QString screenClass = QString::fromLatin1(key).section(QLatin1Char('.'), 0, 0);
        EXPECT_FALSE(text.contains(screenClass)) << qPrintable(text);
    }
}

// The opposite case: the request brings a caption, which gives the window its title, while the
// text names the control as well as the screen it wanted.
TEST_F(MainMenu, AStandInNamesTheControlItWasOpenedFromAndTheScreenItAskedFor)
{
    // The caption is the last field, so the unused answer pointer before it has to be given as
    // null.
    shell::Screens::open(shell::ScreenRequest{**hub, u"TPainelNovo.Abre"_s, {}, menu.get(), nullptr, u"&Painel"_s});
    QWidget* standIn = shell::Screens::lastStandIn();
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->windowTitle(), u"Painel"_s);
    const QString text = standIn->findChild<QLabel*>(u"LbIndisponivel"_s)->text();
    // The control's name comes from the caption without its ampersand, and the screen's name from
    // the part of the key after the dot.
    EXPECT_EQ(text, u"\"Painel\" pede a tela \"Abre\", que ainda não está disponível nesta versão do sistema. Nada foi alterado."_s);
    EXPECT_FALSE(text.contains(u"Tela Solicitada"_s));
}

} // namespace
