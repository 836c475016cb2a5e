// The main menu: tabs and rights, the launch table, refusals, a record by
// kind, and its look.
#include "fixtures.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/menuprincipal.h"
#include "shell/menu/screens.h"
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;
using shell::TMenuPrincipal;

namespace {

class MainMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("menu"));
        // A shop of one company (no rows in its company table).
        (*hub)->ExecNetworkSql(QStringLiteral("create table if not exists empresa (recno int auto_increment primary key, descricao varchar(15))"));
        // The flag is reached by reference and lives outside the fixture, so TearDownTestSuite has
        // to set it back to true for suites that run later in the same program.
        shell::Screens::modalStandIns() = false;
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
        shell::Screens::modalStandIns() = true;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
        shell::Screens::standInsShown().clear();
        menu = std::make_unique<TMenuPrincipal>(**hub);
        // Set before show(), because showing the window may already activate it, and the login
        // would then come up in the middle of the test.
        menu->loginOnFirstActivation = false;
        menu->resize(1280, 720);
        menu->show();
        (*hub)->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("maria"));
    }
    void TearDown() override
    {
        // The menu was built on a reference to the hub's context, so it goes first and the hub
        // outlives it.
        menu.reset();
        (*hub)->ListaDireitos.clear();
        for (const char* s : {"TipoTef", "ImpressoraFiscal", "caixacliente", "motoboypadrao", "EmpresaPadrao"})
            (*hub)->setSetting(QLatin1String(s), QString());
    }
    // Static because SetUpTestSuite and TearDownTestSuite run without a test object.
    static TestHub* hub;
    std::unique_ptr<TMenuPrincipal> menu;
};
TestHub* MainMenu::hub = nullptr;

// Grants half of the rights, walks the tabs and compares each button with the launch table, then
// grants more rights to show when a change takes effect.
TEST_F(MainMenu, EnteringATabEnablesExactlyTheButtonsOfTheUsersRights)
{
    // Every other right of the table is granted.
    QSet<QString> granted;
    // The counter moves only for entries that have a right, since an empty one ends the condition
    // before i++. Of the entries with rights the first, third, fifth and so on are granted.
    int i = 0;
    for (const shell::LaunchEntry& e : shell::launchTable())
        if (*e.right && (i++ % 2 == 0)) {
            granted.insert(QString::fromLatin1(e.right).toLower());
            (*hub)->ListaDireitos << QString::fromLatin1(e.right).toLower();
        }
    (*hub)->setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("OPERADOR"));
    for (int t = 0; t < menu->Pg->count(); ++t) {
        menu->Pg->setCurrentIndex(t);
        // Called directly because setCurrentIndex sends no change signal when the tab is already
        // current, as the first one may be in the first round.
        menu->PgChange();
        const QString page = menu->Pg->widget(t)->objectName();
        for (const shell::LaunchEntry& e : shell::launchTable()) {
            if (page != QLatin1String(e.page))
                continue;
            // The company page expects its buttons enabled whatever the rights. On the other pages
            // an entry without a right expects a disabled button.
            const bool expected = page == QLatin1String("PgSuaEmpresa")
                || (*e.right && granted.contains(QString::fromLatin1(e.right).toLower()));
            EXPECT_EQ(menu->button(QLatin1String(e.button))->isEnabled(), expected) << e.button;
        }
    }
    // A right granted later counts the next time the tab is entered.
    menu->Pg->setCurrentIndex(0);
    (*hub)->ListaDireitos << QStringLiteral("caixaver") << QStringLiteral("balcaover");
    // The tab was entered before the two rights were added, so the button must still show the
    // earlier state. Comparing with the granted set holds whether or not this right fell in the
    // granted half.
    EXPECT_TRUE(menu->button(QStringLiteral("BtMenuBalcao"))->isEnabled() == granted.contains(QStringLiteral("balcaover")));
    // Leaving for another tab and coming back makes a real change of index, which is what
    // refreshes the buttons.
    menu->Pg->setCurrentIndex(1);
    menu->Pg->setCurrentIndex(0);
    EXPECT_TRUE(menu->button(QStringLiteral("BtMenuCaixa"))->isEnabled());
    EXPECT_TRUE(menu->button(QStringLiteral("BtMenuBalcao"))->isEnabled());
}

TEST_F(MainMenu, EveryLaunchEntryOpensItsScreenOrTheStandIn)
{
    // Buttons with their own behaviour that open no stand-in here.
    const QSet<QString> own = {QStringLiteral("BtMenuContagem"), QStringLiteral("BtMenuRede"), QStringLiteral("BtMenuRivuna"),
                               QStringLiteral("BtMenuNovidade"), QStringLiteral("BtMenuBotao1"), QStringLiteral("BtMenuBotao2"),
                               QStringLiteral("BtMenuBotao3"), QStringLiteral("BtMenuBotao4"), QStringLiteral("BtMenuBotao5")};
    (*hub)->setSetting(QStringLiteral("caixacliente"), QStringLiteral("CONSUMIDOR"));
    (*hub)->setSetting(QStringLiteral("motoboypadrao"), QStringLiteral("GARÇOM"));
    for (const shell::LaunchEntry& e : shell::launchTable()) {
        const QString name = QLatin1String(e.button);
        if (e.pattern == '-' || own.contains(name))
            continue;
        shell::Screens::standInsShown().clear();
        ui::runGuarded([&] { menu->runButton(name); });
        // An assertion that stops the test, because first() may not be called on an empty list.
        ASSERT_FALSE(shell::Screens::standInsShown().isEmpty()) << e.button;
        QString expected = QString::fromUtf8(e.target);
        // Entries of this pattern share one screen, so the table's target is not the key to
        // expect.
        if (e.pattern == 'F')
            expected = QStringLiteral("TCprContas");
        if (name == QLatin1String("BtMenuAcesso") || name == QLatin1String("BtMenuSaida"))
            expected = QStringLiteral("TSenhaEntrada.EditarSenha");
        EXPECT_EQ(shell::Screens::standInsShown().first(), expected) << e.button;
    }
    // The message script is not cleared inside the loop, so this one check covers all the buttons
    // run above.
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// Each case writes its settings, runs one button, and checks the message, whether a screen still
// opens, and that the button ends enabled.
TEST_F(MainMenu, RefusalsWhereTheConfigurationIsIncomplete)
{
    struct Case {
        const char* button;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* caption;
        const char* text;   // end of the message
        // True when the message is only a warning and the screen opens after it, as for
        // BtMenuBalcao.
        bool opens;
    };
    // The two fast food cases depend on each other's clean-up: with only the customer set the
    // waiter is asked for, and with nothing set the customer is asked for first.
    const Case cases[] = {
        {"BtMenuCaixa", {{"TipoTef", "GP"}}, "Atenção", "TEF definido sem impressora Fiscal definida, verifique na configuração !!!", false},
        {"BtMenuExpedicao", {{"ImpressoraFiscal", "Emul"}}, "Atenção  !!!", "não é possível acessar Expedição no micro que tiver Impressora Fiscal Habilitada !!!", false},
        {"BtMenuBalcao", {{"ImpressoraFiscal", "Emul"}}, "Atenção  !!!", "não será permitido nenhum tipo de impressão no Balcão !!!", true},
        {"BtMenuFastFood", {{"caixacliente", "CONSUMIDOR"}}, "Atenção", "qual o Garçom Padrão, só então terá acesso ao Fast Food !!!", false},
        {"BtMenuFastFood", {}, "Atenção", "qual o Cliente Padrão, só então terá acesso ao Fast Food !!!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ui::MessageBoxScript::clear();
        shell::Screens::standInsShown().clear();
        for (const auto& [k, v] : c.settings)
            (*hub)->setSetting(QLatin1String(k), QString::fromUtf8(v));
        // This test grants no rights, so the button is enabled by hand. The check after the run
        // then shows that it was left enabled.
        menu->button(QLatin1String(c.button))->setEnabled(true);
        ui::runGuarded([&] { menu->runButton(QLatin1String(c.button)); });
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QString::fromUtf8(c.caption));
        // The nickname comes from the setting written in SetUp.
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.startsWith(QStringLiteral("maria, ")));
        EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(QString::fromUtf8(c.text))) << qPrintable(ui::MessageBoxScript::shown()[0].text);
        EXPECT_EQ(!shell::Screens::standInsShown().isEmpty(), c.opens);
        EXPECT_TRUE(menu->button(QLatin1String(c.button))->isEnabled()) << "enabled again";
        // Blanked for the next case; a customer left over here would change the message of the
        // last one.
        for (const auto& [k, v] : c.settings)
            (*hub)->setSetting(QLatin1String(k), QString());
    }

    // The restaurant in a shop of several companies needs the default company.
    ASSERT_TRUE((*hub)->ExecNetworkSql(QStringLiteral("insert into empresa (descricao) values ('LOJA 1')")));
    // The table now holds only LOJA 1. No default and a default that is not in the table must both
    // be refused with the same caption.
    for (const char* company : {"", "LOJA 9"}) {
        ui::MessageBoxScript::clear();
        (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QLatin1String(company));
        ui::runGuarded([&] { menu->runButton(QStringLiteral("BtMenuAtendimento")); });
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Configuração Incompleta"));
    }
    (*hub)->setSetting(QStringLiteral("EmpresaPadrao"), QStringLiteral("LOJA 1"));
    shell::Screens::standInsShown().clear();
    ui::runGuarded([&] { menu->runButton(QStringLiteral("BtMenuAtendimento")); });
    EXPECT_EQ(shell::Screens::standInsShown(), QStringList{QStringLiteral("TRestaurante.AtendimentoMesas")});
    (*hub)->ExecNetworkSql(QStringLiteral("delete from empresa"));
}

TEST_F(MainMenu, CompanyTabAndWorkshopButtonFollowTheConfiguration)
{
    struct Case { const char* name; const char* caption; const char* hint; };
    // The caption takes the first word of the name, so "Padaria Pão Quente" gives "Padaria", and
    // "ACME" becomes "Acme". An empty name and the placeholder text both give "Configure".
    for (const Case& c : {Case{"Padaria Pão Quente", "&7 Padaria", "Padaria Pão Quente"}, Case{"ACME", "&7 Acme", "Acme"},
                          Case{"", "&7 Configure", ""}, Case{"Configure sua empresa", "&7 Configure", ""}}) {
        (*hub)->setSetting(QStringLiteral("NomeEmpresa"), QString::fromUtf8(c.name));
        menu->AssimilaConfig();
        const int tab = menu->Pg->indexOf(menu->page(QStringLiteral("PgSuaEmpresa")));
        EXPECT_EQ(menu->Pg->tabText(tab), QString::fromUtf8(c.caption)) << c.name;
        // An empty hint means the tooltip is not checked for that case.
        if (*c.hint)
            EXPECT_EQ(menu->Pg->tabToolTip(tab), QString::fromUtf8(c.hint));
    }
    (*hub)->setSetting(QStringLiteral("TipoOficina"), QStringLiteral("moto"));
    menu->AssimilaConfig();
    EXPECT_EQ(menu->button(QStringLiteral("BtMenuVeiculos"))->text(), QStringLiteral("&Motos"));
    EXPECT_TRUE(QFile::exists(hub->folder().file(QStringLiteral("bmp/Oficina.bmp"))));
    (*hub)->setSetting(QStringLiteral("TipoOficina"), QString());
}

// Looks a record up by kind and number: 7 is in the current table, 8 only in the history, and 9 in
// neither.
TEST_F(MainMenu, RecordByKind)
{
    ASSERT_TRUE((*hub)->ExecNetworkSql(QStringLiteral("create table if not exists recpag (recno int auto_increment primary key, tipo varchar(1))")));
    ASSERT_TRUE((*hub)->ExecNetworkSql(QStringLiteral("create table if not exists hstconta (recno int auto_increment primary key, tipo varchar(1))")));
    ASSERT_TRUE((*hub)->ExecNetworkSql(QStringLiteral("insert into recpag (recno, tipo) values (7, '3')")));
    ASSERT_TRUE((*hub)->ExecNetworkSql(QStringLiteral("insert into hstconta (recno, tipo) values (8, '4')")));
    menu->EditarEspecial(QStringLiteral("Financeiro"), QStringLiteral("7"));
    EXPECT_EQ(shell::Screens::standInsShown(), QStringList{QStringLiteral("TCprContas")});
    menu->EditarEspecial(QStringLiteral("Financeiro"), QStringLiteral("8"));
    menu->EditarEspecial(QStringLiteral("Financeiro"), QStringLiteral("9"));
    // The lower-case kind adds no message. The three counted below come from 8, 9 and the
    // production kind, in that order.
    menu->EditarEspecial(QStringLiteral("financeiro"), QStringLiteral("7"));
    menu->EditarEspecial(QStringLiteral("Produção"), QStringLiteral("1"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 3u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.endsWith(QStringLiteral("este registro está no Arquivo de Histórico e não pode ser Alterado !!!")));
    EXPECT_TRUE(ui::MessageBoxScript::shown()[1].text.endsWith(QStringLiteral("Registro não encontrado !!!")));
    EXPECT_TRUE(ui::MessageBoxScript::shown()[2].text.endsWith(QStringLiteral("Módulo de Produção não disponivel nessa versão !!!")));
    (*hub)->ExecNetworkSql(QStringLiteral("drop table recpag"));
    (*hub)->ExecNetworkSql(QStringLiteral("drop table hstconta"));
}

TEST_F(MainMenu, RenderedAfterLogin)
{
    for (const shell::LaunchEntry& e : shell::launchTable())
        if (*e.right)
            (*hub)->ListaDireitos << QString::fromLatin1(e.right).toLower();
    (*hub)->setSetting(QStringLiteral("NomeEmpresa"), QStringLiteral("Mercadinho Boa Vista"));
    menu->NomeUsuario->setText(QStringLiteral("maria"));
    menu->VersaoSistema->setText(QStringLiteral("4.50.000-110"));
    menu->AssimilaConfig();
    // The rights were added after the menu was built, so the buttons have to be worked out again
    // before the picture is taken.
    menu->PgChange();
    // QImage::save does not create folders, so without this the save would fail on a fresh
    // machine.
    QDir().mkpath(QStringLiteral("/tmp/zivara-shots"));
    const QImage shot = menu->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral("/tmp/zivara-shots/menu.png")));
    // Every visible button of the active tab lies inside its page, apart
    // from the others.
    QWidget* page = menu->Pg->currentWidget();
    // Each button is compared with those already accepted, so every pair is tested once.
    QList<QRect> seen;
    for (QToolButton* b : page->findChildren<QToolButton*>()) {
        if (!b->isVisible())
            continue;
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
    // This test has no fixture to empty the shared list, and the last check needs it to start
    // empty.
    shell::Screens::standInsShown().clear();
    EXPECT_FALSE(shell::Screens::openIfPublished(*hub, key));
    {
        const shell::ScopedOpener first(key, [&](const shell::ScreenRequest& r) { ran << QStringLiteral("first ") + r.args.join(QLatin1Char(',')); });
        {
            // The same key in other letter case takes the place of the first opener, so keys are
            // matched without regard to case.
            const shell::ScopedOpener second(QStringLiteral("ttELAdeteste.operacao"), [&](const shell::ScreenRequest& r) {
                ran << QStringLiteral("second");
                *r.answer = QStringLiteral("1");
            });
            QString answer;
            // The opener writes through the answer pointer, so the request must carry one here.
            EXPECT_TRUE(shell::Screens::openIfPublished(shell::ScreenRequest{*hub, key, {}, nullptr, &answer}));
            EXPECT_EQ(answer, QStringLiteral("1"));
        }
        // The inner opener is gone and the first one answers again; its two arguments are joined
        // into "first a,b".
        EXPECT_TRUE(shell::Screens::openIfPublished(*hub, key, {QStringLiteral("a"), QStringLiteral("b")}));
    }
    EXPECT_FALSE(shell::Screens::has(key));
    EXPECT_FALSE(shell::Screens::openIfPublished(*hub, key));
    // The order also proves that the first opener did not run while the second was in place.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("second"), QStringLiteral("first a,b")}));
    EXPECT_TRUE(shell::Screens::standInsShown().isEmpty());
}

} // namespace
