// The web browser on a page view that only records where it went: the
// e-mail store alone without the right "webacesso"; the sites of the
// user's rights, a supervisor's typed address, the tab's caption and the
// page's home; no typing for anyone else.
#include "hubtest.h"
#include "comms/browserview.h"
#include "comms/comms_api.h"
#include "comms/webzivara.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using comms::internal::BrowserView;
using comms::internal::TWebZivara;

namespace {

class FakeView : public BrowserView {
public:
    explicit FakeView(QWidget* parent) : widget_(new QLabel(parent)) {}
    QWidget* widget() override { return widget_; }
    void navigate(const QString& address) override
    {
        visited << address;
        if (onLoadStarted)
            onLoadStarted();
        if (onLoadFinished)
            onLoadFinished(true);
    }
    void back() override { visited << u"<back>"_s; }
    void forward() override { visited << u"<forward>"_s; }
    void stop() override {}
    void reload() override {}
    void showHtml(const QString&, const QString&) override {}
    QStringList visited;

private:
    QLabel* widget_;
};

FakeView* fake(BrowserView* view) { return static_cast<FakeView*>(view); }

class WebBrowser : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"web"_s);
        for (const char* t : {"email", "senhagr", "loc\\configgrl"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        comms::registerScreens();
        comms::internal::setBrowserFactory([](QWidget* parent) { return std::make_unique<FakeView>(parent); });
    }
    static void TearDownTestSuite()
    {
        comms::internal::setBrowserFactory({});
        HubTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        serverExec(u"delete from `%1`.email"_s.arg(base()));
        serverExec(u"delete from `%1`.senhagr"_s.arg(base()));
        serverExec(u"insert into `%1`.senhagr (Apelido,HomePage) values ('JOAO','www.bravo.com.br\r\nwww.alfa.com.br')"_s.arg(base()));
        hub().sql().ExecLocalSql(u"update configgrl set PaginaInicialWeb='www.inicio.com.br'"_s);
        hub().setSetting(u"ApelidoUsuario"_s, u"JOAO"_s);
        hub().setSetting(u"TipoUsuario"_s, u"SUPERVISOR"_s);
        hub().ListaDireitos = {u"webacesso"_s};
        TWebZivara::forgetAddresses();
    }
    void TearDown() override
    {
        if (TWebZivara* w = shell::Screens::openOf<TWebZivara>())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static TWebZivara* open()
    {
        shell::Screens::open(hub(), comms::screens::TWebZivara, {u"R"_s});
        TWebZivara* w = shell::Screens::openOf<TWebZivara>();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    static QStringList visibleTabs(const QTabWidget* tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                out << tabs->tabText(i);
        return out;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

// Without the right: the store alone, at most 500 of the user's e-mails,
// newest first; the body of the one chosen shown from the program folder.
TEST_F(WebBrowser, WithoutTheRightOnlyTheEmailStore)
{
    hub().ListaDireitos.clear();
    QStringList values;
    for (int i = 1; i <= 502; ++i)
        values << u"('JOAO',date_add('2025-01-01 08:00:00', interval %1 minute),'Assunto %1','a@x.com','','<p>Corpo %1</p>','joao@loja.com.br')"_s.arg(i);
    values << u"('MARIA','2026-01-01 08:00:00','Dela','b@x.com','','<p>Outro</p>','maria@loja.com.br')"_s;
    ASSERT_TRUE(serverExec(u"insert into `%1`.email (Usuario,DataHora,Assunto,Destino,Copia,Corpo,Assinatura) values "_s.arg(base())
                           + values.join(u","_s)));
    TWebZivara* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(visibleTabs(w->WebPage), QStringList{u"Depósito de Emails"_s});
    EXPECT_EQ(w->WebPage->currentWidget(), w->PaginaEmail);
    for (QPushButton* b : {w->Refresh, w->Seguranca, w->Principal, w->Retornar, w->Avancar, w->Stop})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(w->Saida->isVisible());
    QAbstractItemModel* model = w->DbgEmail->model();
    EXPECT_EQ(model->rowCount(), 500);
    EXPECT_EQ(model->index(0, 2).data().toString(), u"Assunto 502"_s);
    EXPECT_EQ(model->index(0, 0).data().toString(), u"01/01/25 16:22"_s);
    EXPECT_EQ(model->index(499, 2).data().toString(), u"Assunto 3"_s);
    EXPECT_EQ(fake(w->bodyView())->visited, QStringList{hub().inProgramFolder(u"depemail.htm"_s)});
    EXPECT_EQ(readFileBytes(hub().inProgramFolder(u"depemail.htm"_s)), QByteArray("<p>Corpo 502</p>"));
    EXPECT_EQ(w->TabCorpo->tabText(0), u"joao@loja.com.br"_s);
    EXPECT_TRUE(fake(w->vendorView())->visited.isEmpty());
    w->DbgEmail->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(readFileBytes(hub().inProgramFolder(u"depemail.htm"_s)), QByteArray("<p>Corpo 501</p>"));
    keepPicture(w->grab(), u"web-emails.png"_s);
}

// A supervisor with the right: the listed sites sorted, the maker's site on
// the vendor page, the workstation's start page as the first page's home; a
// typed address joins the list and loads, its tab shows 30 characters, and
// "Principal" goes back to the page's first address.
TEST_F(WebBrowser, ASupervisorTypesAnAddress)
{
    TWebZivara* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(items(w->CbPage), (QStringList{u"www.alfa.com.br"_s, u"www.bravo.com.br"_s}));
    EXPECT_EQ(fake(w->vendorView())->visited, QStringList{TWebZivara::kVendorSite});
    EXPECT_EQ(w->WebPage->currentWidget(), w->PaginaVendedor);
    EXPECT_EQ(TWebZivara::homeOf(0), u"www.inicio.com.br"_s);
    EXPECT_FALSE(w->CbPage->isVisible());

    w->WebPage->setCurrentWidget(w->PaginaSite.at(0));
    ASSERT_TRUE(w->CbPage->isVisible());
    EXPECT_EQ(w->CbPage->parentWidget()->objectName(), u"Barra1"_s);
    EXPECT_EQ(w->CbPage->currentText(), u"www.inicio.com.br"_s);
    const QString longAddress = u"www.zeta.com.br/catalogo/ofertas/da/semana"_s;
    w->CbPage->lineEdit()->clear();
    QTest::keyClicks(w->CbPage->lineEdit(), longAddress);
    QTest::keyClick(w->CbPage->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(items(w->CbPage), (QStringList{u"www.alfa.com.br"_s, u"www.bravo.com.br"_s, longAddress}));
    EXPECT_EQ(fake(w->siteView(0))->visited, QStringList{longAddress});
    EXPECT_EQ(w->WebPage->tabText(w->WebPage->indexOf(w->PaginaSite.at(0))), longAddress.left(30));
    EXPECT_EQ(TWebZivara::lastOf(0), longAddress);
    QTest::mouseClick(w->Principal, Qt::LeftButton);
    EXPECT_EQ(fake(w->siteView(0))->visited.last(), u"www.inicio.com.br"_s);

    // The second page's first address is its home.
    w->WebPage->setCurrentWidget(w->PaginaSite.at(1));
    EXPECT_EQ(w->CbPage->currentText(), QString());
    w->CbPage->setCurrentIndex(1);
    emit w->CbPage->activated(1);
    w->CbPage->setCurrentIndex(0);
    emit w->CbPage->activated(0);
    QTest::mouseClick(w->Retornar, Qt::LeftButton);
    QTest::mouseClick(w->Principal, Qt::LeftButton);
    EXPECT_EQ(fake(w->siteView(1))->visited,
              (QStringList{u"www.bravo.com.br"_s, u"www.alfa.com.br"_s, u"<back>"_s, u"www.bravo.com.br"_s}));
    EXPECT_EQ(TWebZivara::homeOf(1), u"www.bravo.com.br"_s);
    EXPECT_EQ(w->StatusLine->text(), u"Concluído"_s);
}

// Anyone else with the right picks an address from the list: what he types
// is swallowed.
TEST_F(WebBrowser, OthersOnlyPickFromTheList)
{
    hub().setSetting(u"TipoUsuario"_s, u"NORMAL"_s);
    TWebZivara* w = open();
    ASSERT_TRUE(w);
    w->WebPage->setCurrentWidget(w->PaginaSite.at(2));
    EXPECT_FALSE(w->CbPage->isEditable());
    const QString before = w->CbPage->currentText();
    w->CbPage->setFocus();
    QTest::keyClicks(w->CbPage, u"www.proibido.com"_s);
    QTest::keyClick(w->CbPage, Qt::Key_Down);
    QTest::keyClick(w->CbPage, Qt::Key_Return);
    EXPECT_EQ(w->CbPage->currentText(), before);
    EXPECT_EQ(items(w->CbPage), (QStringList{u"www.alfa.com.br"_s, u"www.bravo.com.br"_s}));
    EXPECT_TRUE(fake(w->siteView(2))->visited.isEmpty());
    EXPECT_TRUE(w->isVisible());
}

} // namespace
