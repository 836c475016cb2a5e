// The shop's handheld exchange: request files dropped in the txt folder,
// one poll pass, the answers read back byte by byte and the documents posted.
#include "handheldanswer.h"
#include "hubtest.h"
#include "spawnself.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "restaurant/restaurant_api.h"
#include "restaurant/terminals/handheldfiles.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QSet>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class ShopHandhelds : public testing_support::HubTest {
protected:
    static constexpr const char* kTables[] = {"venda", "vendadet", "os", "osdet", "estoque", "vendedor", "cliente", "pocketof", "atendcli"};

    static void SetUpTestSuite()
    {
        createHub(u"shophandhelds"_s);
        restaurant::registerScreens();
        db::Query q;
        for (const char* t : kTables)
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from contador limit 0"_s, false));
    }

    void SetUp() override
    {
        for (const char* t : kTables)
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2026"_s);
        shell::cfg::set(hub().settings, shell::cfg::DataHoraDisplay, u"15/03/2026 10:30:00"_s);
        shell::cfg::set(hub().settings, shell::cfg::ResponsavelOrcamentoPocket, u"GERENTE"_s);
        net(u"update contador set Orcamento=0,Venda=0,EntradaInterna=0,Saidainterna=0"_s);
        net(u"insert into pocketof (pocket) values ('  palm1 ')"_s);
        net(u"insert into estoque (codigo,codigofornecedor,descricao,empresa,unidade,precovenda,saldo,ativo,comissaoproduto,"
            "localizacao) values "
            "('00123','7891000','CANETA AZUL','LOJA','UN',10,20,'S',0,'A1'),"
            "('00124','','LAPIS/PRETO','LOJA','UNID',12345.67,5,'S',5,''),"
            "('00125','','SEM PRECO','LOJA','UN',0,5,'S',0,''),('00126','','PARADO','LOJA','UN',3,5,'N',0,''),"
            "('00127','','///','LOJA','UN',2,5,'S',0,''),('12''3','','CLIPE','LOJA','CX',1.5,10,'S',0,''),"
            "('00123','7891000','CANETA AZUL FILIAL','FILIAL','UN',11,7,'S',0,'B2')"_s);
        net(u"insert into vendedor (nome,senha,tipo,demissao,percentual) values ('ANA','12','VENDEDOR',null,3),"
            "('BIA','','VENDEDOR',null,0),('CAIO','5','VENDEDOR','2020-01-01',0),('DIVA','7','GARÇOM',null,0)"_s);
    }

    static void net(const QString& sql) { ASSERT_TRUE(hub().ZivaraRede.execute(sql).ok) << sql.toStdString(); }
    static QStringList rows(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql); }
    static QString folder() { return hub().inProgramFolder(u"txt"_s); }

    // A request dropped by the handheld "palm1" (its name in any case), one
    // pass run as the main menu's timer runs it; the request is gone after it.
    static void request(const QString& name, const QStringList& lines)
    {
        ASSERT_TRUE(os::writeLines(folder() + u'/' + name, lines));
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), QString(restaurant::screens::PollShopHandhelds)));
        EXPECT_FALSE(QFile::exists(folder() + u'/' + name)) << name.toStdString();
    }
    // The answer's lines; each must end with CR LF.
    static QStringList answer(const QString& prefix) { return testing_support::handheldAnswer(folder() + u'/' + prefix + u"palm1.txt"_s); }
    // An item line of a document: code, quantity, customer, seller, company, operator.
    static QString item(const QString& code, const QString& qtde, const QString& customer = u"D'AVILA"_s,
                        const QString& seller = u"ANA"_s, const QString& company = u"LOJA"_s)
    {
        return code.leftJustified(22) + qtde.leftJustified(6) + customer.leftJustified(60) + seller.leftJustified(40)
            + company.leftJustified(15) + u"PALM"_s;
    }
    static QString balance(const QString& codigo)
    {
        return rows(u"select saldo from estoque where empresa='LOJA' and codigo='"_s + codigo + u"'"_s).value(0);
    }
};

TEST_F(ShopHandhelds, ListsKeepTheirLayout)
{
    net(u"insert into cliente (fantasia,foneresidencial,fonecomercial,email,limitecredito) values "
        "('D''AVILA','(11) 1111-2222','3333-4444','d.avila@loja.com.br',12345.67),('JO','1','2','',0),"
        "('ZECA','','3333-5555','',0)"_s);
    request(u"CXPCCpalm1.TXT"_s, {});
    EXPECT_EQ(answer(u"cxrcc"_s),
              (QStringList{u"D AVILA"_s.leftJustified(60) + u"11  1111-2222,3333-4444  "_s + u"d.avila@loja.com.br"_s.leftJustified(40)
                               + u"12.345,67 "_s,
                           // Only its own commercial phone, nothing of the customer before it.
                           u"ZECA"_s.leftJustified(60) + u"3333-5555"_s.leftJustified(25) + QString(40, u' ') + u"0,00      "_s}));

    // Active products with a price, the supplier code first; six significant digits.
    request(u"cxpcppalm1.txt"_s, {u"LOJA"_s});
    EXPECT_EQ(answer(u"cxrcp"_s),
              (QStringList{u"7891000"_s.leftJustified(22) + u"00123      "_s + u"CANETA AZUL"_s.leftJustified(80) + u"UN 20    10,00 "_s,
                           u"00124"_s.leftJustified(22) + u"00124      "_s + u"LAPIS PRETO"_s.leftJustified(80) + u"UNI5     12.345,70"_s,
                           u"12 3"_s.leftJustified(22) + u"12 3       "_s + u"CLIPE"_s.leftJustified(80) + u"CX 10    1,50  "_s}));

    // Salespeople with a password, not dismissed; the password itself is
    // not written.
    request(u"cxpcfpalm1.txt"_s, {});
    EXPECT_EQ(answer(u"cxrcf"_s), QStringList{u"ANA"_s.leftJustified(50)});

    const struct {
        QStringList request;
        QString record;
    } queries[] = {
        // By supplier code within the company asked.
        {{u"FILIAL"_s, u"7891000"_s},
         u"00123      "_s + u"CANETA AZUL FILIAL"_s.leftJustified(80) + u"UN 7     11,00     "_s + u"B2"_s.leftJustified(15)},
        {{u""_s, u"12'3"_s}, u"12'3       "_s + u"CLIPE"_s.leftJustified(80) + u"CX 10    1,50      "_s + QString(15, u' ')},
        {{u"LOJA"_s, u"nada"_s}, u"Nao Encontrado"_s},
    };
    for (const auto& c : queries) {
        request(u"cxppppalm1.txt"_s, c.request);
        EXPECT_EQ(answer(u"cxrpp"_s), QStringList{c.record}) << c.request.join(u'/').toStdString();
    }
}

TEST_F(ShopHandhelds, DocumentsPostAndAnswerTheirNumbers)
{
    // A sale moves no stock here (the till bills it); entries and exits move it by their quantity.
    const struct {
        QString prefix, number, header, tipo, balance;
    } cases[] = {
        {u"cxpgv"_s, u"VN-00000001/26"_s, u"venda"_s, u"1"_s, u"20"_s},
        {u"cxpgs"_s, u"SI-00000001/26"_s, u"venda"_s, u"5"_s, u"18"_s},
        {u"cxpge"_s, u"EI-00000001/26"_s, u"venda"_s, u"4"_s, u"20"_s},
        {u"cxpgo"_s, u"OR-00000001/26"_s, u"os"_s, u"3"_s, u"20"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        // The product named by its supplier code; a blank line between the items is skipped.
        request(c.prefix.toUpper() + u"palm1.txt"_s, {item(u"7891000"_s, u"2"_s), u"   "_s, item(u"12'3"_s, u"1,5"_s)});
        EXPECT_EQ(answer(u"resp"_s), QStringList{c.number});
        EXPECT_EQ(rows(u"select empresa,cliente,vendedor,operador,total,tipo,data from "_s + c.header + u" where numero='"_s + c.number + u"'"_s),
                  QStringList{u"LOJA|D'AVILA|ANA|PALM|22,25|"_s + c.tipo + u"|15/03/26"_s});
        EXPECT_EQ(rows(u"select codigo,codigofornecedor,qtde,precovenda,total,tipo from "_s + c.header + u"det where numero='"_s + c.number
                       + u"' order by recno"_s),
                  (QStringList{u"00123|7891000|2|10|20|"_s + c.tipo, u"12'3||1,5|1,5|2,25|"_s + c.tipo}));
        EXPECT_EQ(balance(u"00123"_s), c.balance);
    }
    EXPECT_EQ(rows(u"select saldo from estoque where empresa='FILIAL'"_s), QStringList{u"7"_s});
    EXPECT_EQ(balance(u"12''3"_s), u"10"_s);

    // The quote tells the shop through an activity of its own.
    EXPECT_EQ(rows(u"select resumoproblema,prioridade,responsavel,cliente,contato,problema,versao,sistema from atendcli"_s),
              QStringList{u"Orçamento Morvek Mobile|NORMAL|GERENTE|D'AVILA|O MESMO|"
                          "Gerado Orçamento via Morvek Mobile número =(OR-00000001/26)|9.99.999|ZIVARA"_s});
}

TEST_F(ShopHandhelds, CommissionGoesToTheLinesOrToTheDocument)
{
    // A product with a commission of its own: the seller earns on the lines, the document carries none.
    request(u"cxpgvpalm1.txt"_s, {item(u"00124"_s, u"2"_s)});
    EXPECT_EQ(rows(u"select comissao,vlcomissao from venda"_s), QStringList{u"0|0"_s});
    EXPECT_EQ(rows(u"select vendedor,comissao,vlcomissao from vendadet"_s), QStringList{u"ANA|5|1234,567"_s});

    // None: the seller's own percentage on the document, the lines without seller.
    request(u"cxpgopalm1.txt"_s, {item(u"00123"_s, u"3"_s)});
    EXPECT_EQ(rows(u"select comissao,vlcomissao,total from os"_s), QStringList{u"3|0,9|30"_s});
    EXPECT_EQ(rows(u"select vendedor,comissao,vlcomissao from osdet"_s), QStringList{u"|0|0"_s});
}

TEST_F(ShopHandhelds, NothingToPostAnswersAnEmptyLine)
{
    const QStringList empty[] = {{u""_s, u"   "_s}, {item(u"999"_s, u"1"_s, u"D'AVILA"_s)}};
    for (const QStringList& lines : empty) {
        request(u"cxpgopalm1.txt"_s, lines);
        EXPECT_EQ(answer(u"resp"_s), QStringList{QString()});
    }
    EXPECT_EQ(rows(u"select count(*) from os"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from atendcli"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"select count(*) from "_s + hub().auditLog().auditTableName() + u" where detalhe like '%Produto [999] não encontrado%'"_s),
              QStringList{u"1"_s});
    // No number was drawn for them.
    request(u"cxpgopalm1.txt"_s, {item(u"00123"_s, u"1"_s)});
    EXPECT_EQ(answer(u"resp"_s), QStringList{u"OR-00000001/26"_s});
}

// A sale the database cannot take is neither posted nor answered: it waits
// in the folder and the first pass that can post it answers it, once.
TEST_F(ShopHandhelds, ARequestThatFailsWaitsForTheNextPass)
{
    const QString sent = folder() + u"/cxpgvpalm1.txt"_s;
    ASSERT_TRUE(os::writeLines(sent, {item(u"00123"_s, u"2"_s)}));
    const auto poll = [] { ASSERT_TRUE(shell::Screens::openIfPublished(hub(), QString(restaurant::screens::PollShopHandhelds))); };
    // The database refuses the sale's header for this pass.
    net(u"create trigger recusa_venda before insert on venda for each row signal sqlstate '45000' set message_text='fora do ar'"_s);
    poll();
    net(u"drop trigger recusa_venda"_s);
    EXPECT_TRUE(QFile::exists(sent)) << "left for the next pass";
    EXPECT_FALSE(QFile::exists(folder() + u"/resppalm1.txt"_s)) << "no empty answer";
    EXPECT_EQ(rows(u"select count(*) from venda"_s), QStringList{u"0"_s});
    poll();
    EXPECT_FALSE(QFile::exists(sent));
    // The number drawn for the refused pass is not reused.
    EXPECT_EQ(answer(u"resp"_s), rows(u"select numero from venda"_s));
    EXPECT_EQ(answer(u"resp"_s).size(), 1);
    poll();
    EXPECT_EQ(rows(u"select count(*) from venda"_s), QStringList{u"1"_s});
}

// Two workstations polling one folder: the request one of them holds is not
// the other's to take, and one given back is served by the next, once.
TEST_F(ShopHandhelds, TwoPollersServeEachRequestOnce)
{
    using restaurant::internal::HandheldFolder;
    const HandheldFolder first{folder(), u"palm1"_s}, second{folder(), u"palm1"_s};
    ASSERT_TRUE(os::writeLines(folder() + u"/CXPPPpalm1.txt"_s, {u"LOJA"_s}));
    int served = 0;
    bool secondTook = true;
    EXPECT_TRUE(first.serve(u"cxppp"_s, [&](const QStringList& lines) {
        EXPECT_EQ(lines, QStringList{u"LOJA"_s});
        secondTook = second.serve(u"cxppp"_s, [&](const QStringList&) { return ++served > 0; });
        return false;   // this one's work failed
    }));
    EXPECT_FALSE(secondTook) << "held by the first";
    EXPECT_TRUE(QFile::exists(folder() + u"/CXPPPpalm1.txt"_s)) << "given back under its own name";
    EXPECT_TRUE(second.serve(u"cxppp"_s, [&](const QStringList&) { return ++served > 0; }));
    EXPECT_FALSE(first.serve(u"cxppp"_s, [&](const QStringList&) { return ++served > 0; }));
    EXPECT_EQ(served, 1);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty()) << QDir(folder()).entryList(QDir::Files).join(u' ').toStdString();
}

// A workstation's poller as a program of its own: once told to go, it
// serves the folder's stock queries until none is left, each device's first
// try failing (given back) when it is even, and writes what it served.
TEST(ShopHandheldPollers, DISABLED_Poller)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString folder = env.value(u"ZIVARA_POLL_FOLDER"_s), go = env.value(u"ZIVARA_POLL_GO"_s);
    const int devices = env.value(u"ZIVARA_POLL_DEVICES"_s).toInt();
    QFile(env.value(u"ZIVARA_POLL_READY"_s)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(testing_support::waitForFile(go));
    QStringList served;
    QSet<int> triedOnce;
    for (bool any = true; any;) {
        any = false;
        for (int d = 0; d < devices; ++d) {
            const restaurant::internal::HandheldFolder f{folder, u"d"_s + QString::number(d)};
            any = f.serve(u"cxppp"_s, [&](const QStringList&) {
                      if (d % 2 == 0 && !triedOnce.contains(d)) {
                          triedOnce.insert(d);
                          return false;
                      }
                      served << f.device;
                      return true;
                  })
                || any;
        }
        if (!any)
            any = !QDir(folder).entryList({u"cxppp*"_s}, QDir::Files).isEmpty();
    }
    ASSERT_TRUE(os::writeLines(env.value(u"ZIVARA_POLL_OUT"_s), served));
}

// Two workstations polling one folder answer each request once, a request
// one of them gives back included.
TEST(ShopHandheldPollers, TwoProgramsServeEachRequestOnce)
{
    constexpr int kDevices = 150;
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"txt"_s), go = dir.filePath(u"go"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int d = 0; d < kDevices; ++d)
        ASSERT_TRUE(os::writeLines(folder + u"/cxpppd"_s + QString::number(d) + u".txt"_s, {u"LOJA"_s}));
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env;
        env.insert(u"ZIVARA_POLL_FOLDER"_s, folder);
        env.insert(u"ZIVARA_POLL_GO"_s, go);
        env.insert(u"ZIVARA_POLL_DEVICES"_s, QString::number(kDevices));
        env.insert(u"ZIVARA_POLL_READY"_s, dir.filePath(u"ready"_s + QString::number(i)));
        env.insert(u"ZIVARA_POLL_OUT"_s, dir.filePath(u"out"_s + QString::number(i)));
        children.push_back(testing_support::spawnSelf(u"ShopHandheldPollers.DISABLED_Poller"_s, env));
        ASSERT_TRUE(children.back()->waitForStarted());
    }
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(testing_support::waitForFile(dir.filePath(u"ready"_s + QString::number(i)), children[size_t(i)].get()));
    QFile(go).open(QIODevice::WriteOnly);
    QStringList served;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(children[size_t(i)]->waitForFinished(120000));
        EXPECT_EQ(children[size_t(i)]->exitCode(), 0);
        served << os::readLines(dir.filePath(u"out"_s + QString::number(i)));
    }
    served.removeAll(QString());
    EXPECT_EQ(served.size(), kDevices);
    EXPECT_EQ(QSet<QString>(served.begin(), served.end()).size(), kDevices) << "each request once";
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList(QDir::Files).join(u' ').toStdString();
}

} // namespace
