// A station's first day: its fuel screens, opened on a folder that lacks the
// fuel, supplier, attendant, tank, nozzle and printer model, name each with
// the register that makes it, and its button opens that register.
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

class FirstDay : public testing_support::HubTest {
protected:
    static inline const QStringList kTables = {u"estoque"_s, u"fornec"_s, u"vendedor"_s, u"tanque"_s, u"bomba"_s, u"moviment"_s};
    static inline const QStringList kRegisters = {QString(stock::screens::TEstoqueCadastro), QString(parties::screens::EditarFornecedor),
                                                  QString(parties::screens::EditarFuncionario), QString(fuel::screens::Editartanque),
                                                  QString(lookup::screens::EditarBomba), QString(admin::screens::MontaTela)};
    static void SetUpTestSuite()
    {
        createHub(u"firstday"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
        fuel::registerScreens();
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            exec(u"delete from `%1`."_s + t);
        hub().ListaDireitos = {u"tanquever"_s, u"tanqueincluir"_s, u"tanquealterar"_s};
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        hub().setSetting(u"ImpressoraFiscal"_s, QString());
        // The registers of the other areas, as the program publishes them:
        // what each button asks for is recorded.
        for (const QString& key : kRegisters)
            if (key != QString(fuel::screens::Editartanque))
                shell::Screens::registerOpener(key, [this, key](const shell::ScreenRequest& r) { opened << key + u'|' + r.args.join(u','); });
    }
    void TearDown() override
    {
        for (const QString& key : kRegisters)
            if (key != QString(fuel::screens::Editartanque))
                shell::Screens::unregisterOpener(key);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static bool exec(const QString& sql) { return testing_support::serverExec(sql.arg(base())); }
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
    QStringList opened;
};

TEST_F(FirstDay, TheSalesScreenNamesWhatTheStationLacksAndOpensEachRegister)
{
    shell::Screens::open(hub(), fuel::screens::PistaMovimento);
    QApplication::processEvents();
    QDialog* p = panel();
    ASSERT_NE(p, nullptr);
    QStringList needs;
    for (int i = 0; QLabel* l = p->findChild<QLabel*>(u"LbFalta"_s + QString::number(i)); ++i)
        needs << l->text();
    EXPECT_EQ(needs, (QStringList{u"O produto combustível, com a Unidade \"L\": menu Estoque, Cadastro de Produto"_s,
                                  u"O fornecedor do combustível: menu Tabelas Gerais, Fornecedor"_s,
                                  u"O frentista que abastece: menu Tabelas Gerais, Funcionário"_s,
                                  u"O tanque, com o código do produto combustível: menu Petrax, Tanques"_s,
                                  u"O bico, no tanque, com o encerrante da bomba em \"Encerrante Inicial\": menu Petrax, Bico"_s,
                                  u"O modelo da impressora fiscal do caixa: menu Utilitários, Config, página Impressora Fiscal"_s}));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(p->frameGeometry()));
    testing_support::keepPicture(p, u"petrax-primeirodia.png"_s);
    // Each button opens its register; the tank's is the fuel tables' own.
    for (int i = 0; QPushButton* b = p->findChild<QPushButton*>(u"BtFalta"_s + QString::number(i)); ++i)
        if (i != 3)
            b->click();
    EXPECT_EQ(opened, (QStringList{QString(stock::screens::TEstoqueCadastro) + u'|', QString(parties::screens::EditarFornecedor) + u'|',
                                   QString(parties::screens::EditarFuncionario) + u'|', QString(lookup::screens::EditarBomba) + u'|',
                                   QString(admin::screens::MontaTela) + u"|Impressora Fiscal"_s}));
    p->findChild<QPushButton*>(u"BtFalta3"_s)->click();
    QApplication::processEvents();
    bool tanks = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        tanks = tanks || (w->isVisible() && qobject_cast<fuel::internal::TTabelasPetrax*>(w));
    EXPECT_TRUE(tanks) << qPrintable(ui::MessageBoxScript::shown().empty() ? QString() : ui::MessageBoxScript::shown().back().text);
    EXPECT_TRUE(ui::MessageBoxScript::shown().empty());
}

TEST_F(FirstDay, AStationWithItsFuelTankAndNozzleIsToldNothing)
{
    exec(u"insert into `%1`.estoque (Codigo,Empresa,Descricao,Unidade) values ('00500','LOJA','GASOLINA COMUM','L')"_s);
    exec(u"insert into `%1`.tanque (Nome,Material,Capacidade,Ocupacao,Codigo) values ('TQ1','GASOLINA',15000,0,'00500')"_s);
    exec(u"insert into `%1`.bomba (Nome,Tanque,Preco,MarcaLitros) values ('01','TQ1',5.899,1000.5)"_s);
    shell::Screens::open(hub(), fuel::screens::PistaMovimento);
    QApplication::processEvents();
    EXPECT_EQ(panel(), nullptr);
}

} // namespace
