// A station's first day: its fuel screens, opened on a folder that lacks the
// fuel, supplier, attendant, tank, nozzle, printer model, the till's default
// customer and seller and the card set-up, name each with the register that
// makes it, and its button opens that register.
#include "fixtures.h"
#include "hubtest.h"
#include "fuel/fuel_api.h"
#include "fuel/tabelaspetrax.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The hub and its tables are made once for the suite; SetUp() then brings rows and settings back
// to a station that lacks everything, so the tests do not depend on their order.
class FirstDay : public testing_support::HubTest {
protected:
    // Rebuilt once and emptied before each test. The tables formapag, tributo and configgrl are
    // not in this list: SetUp() only blanks a column of the first and empties the last, and a test
    // that needs tributo empty must empty it itself.
    static inline const QStringList kTables = {u"estoque"_s, u"fornec"_s, u"vendedor"_s, u"tanque"_s, u"bomba"_s, u"moviment"_s};
    // The keys the panel's buttons may ask for. Editartanque is skipped wherever openers are
    // registered or removed, because fuel::registerScreens() supplies its real screen and a
    // recorder would take its place.
    static inline const QStringList kRegisters = {QString(stock::screens::TEstoqueCadastro), QString(parties::screens::EditarFornecedor),
                                                  QString(parties::screens::EditarFuncionario), QString(fuel::screens::Editartanque),
                                                  QString(lookup::screens::EditarBomba), QString(admin::screens::MontaTela),
                                                  QString(lookup::screens::EditarFormaPag), QString(lookup::screens::EditarTributo)};
    static void SetUpTestSuite()
    {
        createHub(u"firstday"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
        for (const QString& t : {u"formapag"_s, u"loc\\tributo"_s, u"loc\\configgrl"_s})
            hub().schema().RebuildTable(t, t.startsWith(u"loc"_s));
        fuel::registerScreens();
    }
    void SetUp() override
    {
        // Message boxes are scripted, so none waits for a user. The record is shared by the tests
        // and must be cleared for the first test's check that no box was shown.
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        // Only the tank rights are given, since the tank register is the one register a button
        // opens for real here.
        hub().ListaDireitos = {u"tanquever"_s, u"tanqueincluir"_s, u"tanquealterar"_s};
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        // The blank printer and TEF type are two of the needs the panel must name. The company
        // LOJA below is the one the second test's product and attendant belong to.
        hub().setSetting(u"ImpressoraFiscal"_s, QString());
        hub().setSetting(u"TipoTef"_s, QString());
        hub().setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        // No card network on any form of payment, which makes the last need of the list appear.
        exec(u"update `%1`.formapag set TefRedeCartao=''"_s);
        testing_support::serverExec(u"delete from `%1`.configgrl"_s.arg(base()));
        // The registers of the other areas, as the program publishes them:
        // what each button asks for is recorded.
        for (const QString& key : kRegisters)
            if (key != QString(fuel::screens::Editartanque))
                shell::Screens::registerOpener(key, [this, key](const shell::ScreenRequest& r) { opened << key + u'|' + r.args.join(u','); });
    }
    void TearDown() override
    {
        // The recorders hold this fixture's address, so they must go before it is destroyed; a
        // later request would otherwise write into a dead object.
        for (const QString& key : kRegisters)
            if (key != QString(fuel::screens::Editartanque))
                shell::Screens::unregisterOpener(key);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // A window that deletes itself on closing does so through a DeferredDelete event. Sending
        // those events now keeps old windows out of the next test, where panel() searches all
        // top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The statement must carry %1 where the database name belongs; arg() fills it in.
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
    // The panel is looked for first as a window of its own, then as a child inside another one.
    // Hidden dialogs are passed over, so a panel already closed but not yet deleted does not
    // count. Returns null when none is showing, which the second test relies on.
    static QDialog* panel()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == u"PnPrimeiroDia"_s && d->isVisible())
                return d;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = w->findChild<QDialog*>(u"PnPrimeiroDia"_s); d && d->isVisible())
                return d;
        return nullptr;
    }
    // One entry per request, as key, bar, then the arguments joined by commas: a register opened
    // without arguments ends in a bare bar.
    QStringList opened;
};

TEST_F(FirstDay, TheSalesScreenNamesWhatTheStationLacksAndOpensEachRegister)
{
    shell::Screens::open(hub(), fuel::screens::PistaMovimento);
    // Lets whatever the opening posted run before the panel is looked for.
    QApplication::processEvents();
    QDialog* p = panel();
    ASSERT_NE(p, nullptr);
    QStringList needs;
    // Labels are numbered from 0 without gaps, and the loop stops at the first number missing. The
    // buttons BtFalta0, BtFalta1 and so on share the numbers, so a need's place in the list also
    // selects its button.
    for (int i = 0; QLabel* l = p->findChild<QLabel*>(u"LbFalta"_s + QString::number(i)); ++i)
        needs << l->text();
    // The order matters: the tank stands at index 3, which the click loop below leaves out. A need
    // inserted before it shifts that index and the BtFalta3 click with it.
    EXPECT_EQ(needs, (QStringList{u"O produto combustível, com a Unidade \"L\": menu Estoque, Cadastro de Produto"_s,
                                  u"O fornecedor do combustível: menu Tabelas Gerais, Fornecedor"_s,
                                  u"O frentista que abastece, sem Demissão e da empresa do caixa: menu Tabelas Gerais, Funcionário"_s,
                                  u"O tanque, com o código do produto combustível: menu Petrax, Tanques"_s,
                                  u"O bico, no tanque, com o encerrante da bomba em \"Encerrante Inicial\": menu Petrax, Bico"_s,
                                  u"O modelo da impressora fiscal do caixa: menu Utilitários, Config, página Impressora Fiscal"_s,
                                  u"O Cliente e o Vendedor Padrão do caixa: menu Utilitários, Config, página Rezoru ro Zoved + Petrax, "
                                  "aba Caixa, campos \"Cliente Padrão na Venda do Caixa\" e \"Vendedor Padrão na Venda do Caixa\""_s,
                                  u"Para os cartões, o Tipo de TEF: menu Utilitários, Config, página TEF, campo Tipo de TEF"_s,
                                  u"Para os cartões, a Rede do Cartão da forma de pagamento: menu Tabelas Gerais, Forma Pag, coluna "
                                  "Rede do Cartão"_s}));
    // frameGeometry() includes the title bar and borders, so the whole window has to fit the
    // usable screen area, not just its contents.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(p->frameGeometry()));
    testing_support::keepPicture(p, u"petrax-primeirodia.png"_s);
    // Each button opens its register; the tank's is the fuel tables' own.
    for (int i = 0; QPushButton* b = p->findChild<QPushButton*>(u"BtFalta"_s + QString::number(i)); ++i)
        if (i != 3)
            b->click();
    // Eight requests for nine needs, the tank's being left out. Three of them open the same
    // configuration screen and differ only in the page passed as argument.
    EXPECT_EQ(opened, (QStringList{QString(stock::screens::TEstoqueCadastro) + u'|', QString(parties::screens::EditarFornecedor) + u'|',
                                   QString(parties::screens::EditarFuncionario) + u'|', QString(lookup::screens::EditarBomba) + u'|',
                                   QString(admin::screens::MontaTela) + u"|Impressora Fiscal"_s,
                                   QString(admin::screens::MontaTela) + u"|Petrax"_s, QString(admin::screens::MontaTela) + u"|TEF"_s,
                                   QString(lookup::screens::EditarFormaPag) + u'|'}));
    // Clicked apart from the others because no recorder stands behind it: the result is a visible
    // window, not an entry in opened.
    p->findChild<QPushButton*>(u"BtFalta3"_s)->click();
    QApplication::processEvents();
    bool tanks = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        tanks = tanks || (w->isVisible() && qobject_cast<fuel::internal::TTabelasPetrax*>(w));
    // If the tank screen did not open, the last message box most likely says why; the check for an
    // empty record keeps back() from being called on nothing.
    EXPECT_TRUE(tanks) << qPrintable(ui::MessageBoxScript::shown().empty() ? QString() : ui::MessageBoxScript::shown().back().text);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

// A station with all its first day needs is told nothing, its cards not set
// up; a printer chosen, the till refuses to open without its tax registers,
// and so the panel names them, with the cards.
TEST_F(FirstDay, AStationWithWhatItsFirstDayNeedsIsToldNothingAndThePrintersRegistersAreNamed)
{
    // The rows depend on one another: the tank carries this product's code 00500 and the nozzle
    // names the tank TQ1. The unit L and the company LOJA are what the panel's texts ask of the
    // product and the attendant.
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade) values ('00500','LOJA','GASOLINA COMUM','L')"_s);
    exec(u"insert into `%1`.tanque (Nome,Material,Capacidade,Ocupacao,Codigo) values ('TQ1','GASOLINA',15000,0,'00500')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,Preco,MarcaLitros) values ('01','TQ1',5.899,1000.5)"_s);
    exec(u"insert into `%1`.vendedor (Nome,Empresa) values ('ANA','LOJA')"_s);
    exec(u"insert into `%1`.fornec (fantasia,nome) values ('DISTRIBUIDORA','DISTRIBUIDORA LTDA')"_s);
    exec(u"insert into `%1`.configgrl (CaixaCliente,CaixaVendedor) values ('CONSUMIDOR','ANA')"_s);
    shell::Screens::open(hub(), fuel::screens::PistaMovimento);
    QApplication::processEvents();
    // SetUp() left the TEF type and the card network blank, so this also shows that missing cards
    // alone do not bring up the panel.
    EXPECT_EQ(panel(), nullptr);
    // Closed so that the next opening starts afresh and panel() cannot find anything from this
    // one.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();

    // SetUp() does not empty tributo, so the missing tax registers have to be arranged here. They
    // become a need only with the printer chosen on the next line.
    exec(u"delete from `%1`.tributo"_s);
    hub().setSetting(u"ImpressoraFiscal"_s, u"Yanco 8000"_s);
    shell::Screens::open(hub(), fuel::screens::PistaMovimento);
    QApplication::processEvents();
    QDialog* p = panel();
    ASSERT_NE(p, nullptr);
    // The tax registers come first because the station's other needs are met and the printer model
    // is now set.
    EXPECT_EQ(p->findChild<QLabel*>(u"LbFalta0"_s)->text(),
              u"O Código Fiscal das tributações, de acordo com a Leitura X: aba Estoque Tabelas, botão Tributo, coluna Código Fiscal"_s);
    // The cards, not set up, are named beside it.
    EXPECT_TRUE(p->findChild<QLabel*>(u"LbFalta1"_s)->text().startsWith(u"Para os cartões, o Tipo de TEF"_s));
    // The cards are set up here and the tax code is added after the click, so nothing is left to
    // name when the screen opens again.
    exec(u"update `%1`.formapag set TefRedeCartao='REDECARD' where descricao='VISA'"_s);
    hub().setSetting(u"TipoTef"_s, u"TEF IP"_s);
    p->findChild<QPushButton*>(u"BtFalta0"_s)->click();
    // The fixture is made anew for each test, so opened holds this click's request alone.
    EXPECT_EQ(opened, QStringList{QString(lookup::screens::EditarTributo) + u'|'});
    exec(u"insert into `%1`.tributo (codigo,codigofiscal) values ('000','01')"_s);
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    shell::Screens::open(hub(), fuel::screens::PistaMovimento);
    QApplication::processEvents();
    // The printer is still chosen: it is the tax row with its fiscal code that settles the need,
    // not a return to having no printer.
    EXPECT_EQ(panel(), nullptr);
}

} // namespace
