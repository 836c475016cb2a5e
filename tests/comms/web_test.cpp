// The web browser on a page view that only records where it went: the
// e-mail store alone without the right "webacesso"; the sites of the
// user's rights, a supervisor's typed address, the tab's caption and the
// page's home; no typing for anyone else. Then the program's own text view
// on a web server of the test's: the links a page may follow.
#include "hubtest.h"
#include "comms/browserview.h"
#include "comms/comms_api.h"
#include "comms/webzivara.h"
#include "platform/os/files.h"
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
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <map>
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
    void showHtml(const QString& html, const QString&) override { shown << html; }
    QStringList visited, shown;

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

// A body that cannot be written to the program folder is not shown at all:
// the page of the e-mail before would stand under the newly chosen one.
TEST_F(WebBrowser, AnEmailBodyThatCannotBeWrittenShowsNothing)
{
    hub().ListaDireitos.clear();
    ASSERT_TRUE(serverExec(u"insert into `%1`.email (Usuario,DataHora,Assunto,Destino,Corpo) values "
                           u"('JOAO','2025-01-02 08:00:00','Nova','a@x.com','<p>Nova</p>'),"
                           u"('JOAO','2025-01-01 08:00:00','Velha','a@x.com','<p>Velha</p>')"_s.arg(base())));
    TWebZivara* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(fake(w->bodyView())->visited.size(), 1);
    const QString page = hub().inProgramFolder(u"depemail.htm"_s);
    ASSERT_TRUE(QFile::remove(page));
    ASSERT_TRUE(QDir().mkdir(page));  // a folder in its place: not writable as a file
    w->DbgEmail->setCurrentIndex(w->DbgEmail->model()->index(1, 0));
    QDir().rmdir(page);
    EXPECT_EQ(fake(w->bodyView())->visited.size(), 1);
    EXPECT_EQ(fake(w->bodyView())->shown, QStringList{QString()});
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.contains(u"não pôde ser mostrado"_s));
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

// The tests' own web server on 127.0.0.1: the pages by path, and every
// request it got as its Host header and path.
class WebPeer : public QObject {
public:
    WebPeer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
        });
    }
    quint16 port() const { return server_.serverPort(); }
    std::map<QByteArray, QByteArray> pages;
    QStringList requests;

private:
    void answer(QTcpSocket* s)
    {
        QByteArray& got = received_[s];
        got += s->readAll();
        if (!got.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> lines = got.split('\n');
        const QByteArray path = lines.first().split(' ').value(1);
        QByteArray host;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("host:"))
                host = line.mid(5).trimmed();
        requests << QString::fromLatin1(host + ' ' + path);
        const auto page = pages.find(path);
        const QByteArray body = page != pages.end() ? page->second : QByteArray("<p>nada</p>");
        s->write((page != pages.end() ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n")
                 + QByteArray("Content-Type: text/html\r\nContent-Length: ") + QByteArray::number(body.size())
                 + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
        received_.erase(s);
    }
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> received_;
};

QTextBrowser* textOf(BrowserView* view) { return qobject_cast<QTextBrowser*>(view->widget()); }

// Waits (on the view's changes) until it shows `text`; false when it has
// not after ten seconds.
bool waitForText(QTextBrowser* view, const QString& text)
{
    if (view->toPlainText().contains(text))
        return true;
    QEventLoop loop;
    QObject::connect(view->document(), &QTextDocument::contentsChanged, &loop, [&] {
        if (view->toPlainText().contains(text))
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return view->toPlainText().contains(text);
}

// A click on the page's link to `href`, as the mouse does it.
bool clickLink(QTextBrowser* view, const QString& href)
{
    QTextDocument* doc = view->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                QTextCursor c(doc);
                c.setPosition(it.fragment().position() + it.fragment().length() / 2);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(c).center());
                return true;
            }
    return false;
}

class WebLinks : public WebBrowser {
protected:
    void SetUp() override
    {
        WebBrowser::SetUp();
        // The program's text view on every page but the maker's.
        comms::internal::setBrowserFactory([](QWidget* parent) -> std::unique_ptr<BrowserView> {
            if (parent->objectName() == u"PaginaVendedor")
                return std::make_unique<FakeView>(parent);
            return comms::internal::makeTextBrowserView(parent);
        });
        const QString site = u"http://127.0.0.1:%1/"_s.arg(peer.port());
        hostFile = QFileInfo::exists(u"/etc/hostname"_s) ? u"/etc/hostname"_s : folder().file(u"hostname"_s);
        if (hostFile != u"/etc/hostname")
            os::writeBytes(hostFile, "estacao-teste\n");
        QFile f(hostFile);
        f.open(QIODevice::ReadOnly);
        hostName = QString::fromLocal8Bit(f.readAll()).trimmed();
        const QByteArray links = "<a href=\"" + QUrl::fromLocalFile(hostFile).toEncoded() + "\">maquina</a> <a href=\"http://localhost:"
                                 + QByteArray::number(peer.port()) + "/outro\">outro</a> <a href=\"/mesmo\">mesmo</a>";
        peer.pages = {{"/", "<p>Pagina inicial</p><p>" + links + "</p>"},
                      {"/mesmo", "<p>Mesmo site</p>"},
                      {"/outro", "<p>Outro site</p>"}};
        serverExec(u"update `%1`.senhagr set HomePage="_s.arg(base()) + u"'"_s + site + u"'"_s);
    }
    void TearDown() override
    {
        WebBrowser::TearDown();
        comms::internal::setBrowserFactory([](QWidget* parent) { return std::make_unique<FakeView>(parent); });
    }
    // The window on its first site page, the user's site loaded.
    QTextBrowser* openOnTheSite()
    {
        TWebZivara* w = open();
        if (!w)
            return nullptr;
        w->WebPage->setCurrentWidget(w->PaginaSite.at(0));
        w->CbPage->setCurrentIndex(w->CbPage->findText(u"http://127.0.0.1:%1/"_s.arg(peer.port())));
        emit w->CbPage->activated(w->CbPage->currentIndex());
        QTextBrowser* view = textOf(w->siteView(0));
        return view && waitForText(view, u"Pagina inicial"_s) ? view : nullptr;
    }
    WebPeer peer;
    QString hostFile, hostName;
};

// Anyone but a supervisor: a link to a file of the machine and one to
// another host are told and not followed (the server never hears of the
// other host), a link within his site is; a supervisor's links go
// anywhere.
TEST_F(WebLinks, OnlyTheHostsOfTheUsersSites)
{
    hub().setSetting(u"TipoUsuario"_s, u"NORMAL"_s);
    QTextBrowser* view = openOnTheSite();
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickLink(view, QUrl::fromLocalFile(hostFile).toString()));
    ASSERT_TRUE(clickLink(view, u"http://localhost:%1/outro"_s.arg(peer.port())));
    EXPECT_TRUE(view->toPlainText().contains(u"Pagina inicial"_s));
    EXPECT_FALSE(view->toPlainText().contains(hostName));
    QStringList shown;
    for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
        shown << box.text;
    EXPECT_EQ(shown, (QStringList{u"JOAO, o Web Browser não abre arquivos deste computador [%1]: escolha um dos Sites da lista "
                                  u"de endereços desta página !!!"_s.arg(QUrl::fromLocalFile(hostFile).toDisplayString()),
                                  u"JOAO, o endereço [http://localhost:%1/outro] fica fora dos Sites liberados para você: peça "
                                  u"ao Supervisor que o inclua em Direitos do Usuário, página \"Internet\", no campo dos Sites "
                                  u"acessíveis pelo Zivara ® Web Browser !!!"_s.arg(peer.port())}));
    ASSERT_TRUE(clickLink(view, u"/mesmo"_s));
    EXPECT_TRUE(waitForText(view, u"Mesmo site"_s));
    EXPECT_EQ(peer.requests.filter(u"localhost"_s), QStringList{});
    EXPECT_EQ(peer.requests.size(), 2);

    TearDown();
    SetUp();
    view = openOnTheSite();
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickLink(view, u"http://localhost:%1/outro"_s.arg(peer.port())));
    EXPECT_TRUE(waitForText(view, u"Outro site"_s));
    shell::Screens::openOf<TWebZivara>()->findChild<QPushButton*>(u"Retornar"_s)->click();
    ASSERT_TRUE(waitForText(view, u"Pagina inicial"_s));
    ASSERT_TRUE(clickLink(view, QUrl::fromLocalFile(hostFile).toString()));
    EXPECT_EQ(view->toPlainText().trimmed(), hostName);
    EXPECT_EQ(ui::MessageBoxScript::shown().size(), 0u);
}

// Without the right, the e-mail store still shows the body, from its file
// in the program folder.
TEST_F(WebLinks, TheEmailStoreStillShows)
{
    hub().setSetting(u"TipoUsuario"_s, u"NORMAL"_s);
    hub().ListaDireitos.clear();
    ASSERT_TRUE(serverExec(u"insert into `%1`.email (Usuario,DataHora,Assunto,Destino,Corpo) values "
                           u"('JOAO','2025-01-01 08:00:00','Oferta','a@x.com','<p>Corpo do email</p>')"_s.arg(base())));
    TWebZivara* w = open();
    ASSERT_TRUE(w);
    QTextBrowser* body = textOf(w->bodyView());
    ASSERT_TRUE(body);
    EXPECT_TRUE(waitForText(body, u"Corpo do email"_s));
    EXPECT_EQ(ui::MessageBoxScript::shown().size(), 0u);
}

} // namespace
