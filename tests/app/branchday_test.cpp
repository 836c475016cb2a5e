// Two shops' first day on empty folders: a head office and a branch, each
// set up on its own screens, their packages carried by the exchange
// program through a shared folder, as the shops' install puts it beside
// the program.
#include "shopstart.h"
#include "officesteps.h"
#include "walksteps.h"
#include "fixtures.h"
#include "screenstate.h"
#include "shell/hub/context.h"
#include "tefmanager.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kHeadOffice = QStringLiteral("LOJAB");
const QString kBranch = QStringLiteral("LOJAA");

// The exchange program put in the program folder, as the install does.
void installExchangeProgram(const QString& folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("rivuna"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ZIVARA_RIVUNA"), target)) << target.toStdString();
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The group's two companies on the company table; each is confirmed, as the
// table asks.
void makeCompanies(ShopStart& shop)
{
    bool done = false;
    shop.steps.on(QStringLiteral("Tabela de Empresas"), [&](QWidget* screen) {
        activate(screen);
        auto* grid = screen->findChild<QTableView*>(QStringLiteral("DbgEmpresa"));
        for (const QString& company : {kHeadOffice, kBranch}) {
            QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(screen, grid, -1, QStringLiteral("Nome Empresa"), company);
            QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        }
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        done = true;
    });
    shop.boxes.queue("SIM");
    shop.boxes.queue("SIM");
    pressMenu(shop, "PgTabelasGerais", "BtMenuEmpresa");
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select group_concat(descricao order by descricao) from empresa")),
              kBranch + u',' + kHeadOffice);
}

// Configuração: the exchange page (the group's head office, this shop's
// own company, the shared folder and its account) and the company new rows
// take.
void setExchange(ShopStart& shop, const QString& shared, const QString& own)
{
    bool done = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        activate(screen);
        clickConfigPage(screen, QStringLiteral("Internet e FTP"));
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbmatrizftp")), kHeadOffice);
        pick(screen->findChild<QComboBox*>(QStringLiteral("Dbfilialftp")), own);
        for (const auto& [name, text] : {std::pair{"Dbenderecoftp", QUrl::fromLocalFile(shared).toString()},
                                         std::pair{"Dbusuarioftp", QStringLiteral("loja")},
                                         std::pair{"Dbsenhaftp", QStringLiteral("segredo")}}) {
            typeOverAsAPerson(screen->findChild<QLineEdit*>(QLatin1String(name)), text);
        }
        clickConfigPage(screen, QStringLiteral("Micro Local"));
        // The company field opens the company list at the click: the name
        // typed into it, Enter takes it.
        QTest::mouseClick(screen->findChild<QLineEdit*>(QStringLiteral("Dbempresalocal")), Qt::LeftButton);
        typeText(QApplication::focusWidget(), own);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        done = true;
    });
    pressMenu(shop, "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(done);
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat_ws('|',matrizftp,filialftp,empresalocal) from configgrl")),
              kHeadOffice + u'|' + own + u'|' + own);
}

// A stock document of one line on the movement screen: its kind chosen,
// Incluir, the company and the party in the header, the line's code and
// quantity, Salvar.
void stockDocument(ShopStart& shop, const char* kind, const QString& company, const QString& partyColumn,
                   const QString& party, const QString& code, const QString& quantity)
{
    bool done = false;
    shop.steps.on(QStringLiteral("Venda de Produtos"), [&](QWidget* screen) {
        activate(screen);
        auto* kindButton = screen->findChild<QAbstractButton*>(QLatin1String(kind));
        // On its round mark, where a click takes it.
        QTest::mouseClick(kindButton, Qt::LeftButton, {}, QPoint(8, kindButton->height() / 2));
        ASSERT_TRUE(kindButton->isChecked()) << kind;
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        auto* header = screen->findChild<QTableView*>(QStringLiteral("DbgVenda"));
        typeCell(screen, header, -1, QStringLiteral("Empresa [ F3 ]"), company);
        if (!partyColumn.isEmpty())
            typeCell(screen, header, -1, partyColumn, party);
        auto* lines = screen->findChild<QTableView*>(QStringLiteral("DbgVendaDetalhe"));
        // A click into the empty lines' grid gives it the focus.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton);
        QTest::keyClick(lines, Qt::Key_Insert);
        typeCell(screen, lines, -1, QStringLiteral("Código"), code);
        typeCell(screen, lines, -1, QStringLiteral("Qtde"), quantity);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("SaidaGeral")), Qt::LeftButton);
        done = true;
    });
    pressMenu(shop, "PgEstoque", "BtMenuMovimento");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

// The exchange panel of Utilitários › FTP: a button of its first page, the
// period (today, as proposed) and, where the panel lists tables or
// branches, those to tick besides the ones it ticks itself.
void exchange(ShopStart& shop, const char* button, const QStringList& alsoTicked = {})
{
    bool done = false;
    shop.steps.on(QStringLiteral("Capturar Dados FTP"), [&](QWidget* panel) {
        activate(panel);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QLatin1String(button)), Qt::LeftButton);
        auto* start = panel->findChild<QLineEdit*>(QStringLiteral("Inicio"));
        QTest::keyClick(start, Qt::Key_Return);
        auto* list = panel->findChild<QListWidget*>(QStringLiteral("BoxFilial"));
        QTest::keyClick(panel->findChild<QLineEdit*>(QStringLiteral("Fim")), Qt::Key_Return);
        if (list->isVisible()) {
            for (int row = 0; row < list->count(); ++row) {
                if (!alsoTicked.contains(list->item(row)->text()) || list->item(row)->checkState() == Qt::Checked)
                    continue;
                clickCell(list, list->model()->index(row, 0));
                QTest::keyClick(list, Qt::Key_Space);
            }
            keepPicture(panel->grab(), QStringLiteral("intercambio-") + QLatin1String(button) + QStringLiteral(".png"));
            QTest::keyClick(list, Qt::Key_Return);
        }
        done = true;
    });
    pressMenu(shop, "PgUtilitarios", "BtMenuRivuna");
    ASSERT_TRUE(waitFor([&] { return done; }));
}

QString stock(ShopStart& shop)
{
    return networkValue(shop, QStringLiteral("select group_concat(concat(descricao,':',empresa,':',cast(saldo as signed)) "
                                             "order by descricao,empresa) from estoque where empresa<>''"));
}

TEST(TwoShops, TheHeadOfficesStockReachesTheBranchWhoseDayComesBackOnceAndEachKeepsWhatItMade)
{
    ScreenState state;
    const TestProgramFolder office(QStringLiteral("matriz")), branch(QStringLiteral("filial"));
    // The shared folder's address must fit the exchange page's field.
    QTemporaryDir shared(QStringLiteral("/tmp/zvx-XXXXXX"));
    installExchangeProgram(office.path());
    installExchangeProgram(branch.path());
    const QString package = shared.filePath(kHeadOffice.toLower() + QStringLiteral(".zip"));
    const QString acucar = QStringLiteral("00201"), cha = QStringLiteral("00101");
    // The books of the branch's company (the till's opening row by its
    // amount: its document is its moment), as the branch wrote them and the
    // head office took them.
    const QString kCash = QStringLiteral("select group_concat(concat_ws('|',if(trim(formapagamento)='CAIXA INICIAL','',documento),"
                                         "cast(valor as decimal(12,2)),trim(formapagamento)) order by documento,valor) from caixa where empresa='LOJAA'");
    const QString kLedger = QStringLiteral("select group_concat(concat_ws('|',documento,tipo,cast(valorprevisto as decimal(12,2)),"
                                           "cast(coalesce(valorreal,0) as decimal(12,2)),formapagamento,datediff(datavencimento,datadocumento),"
                                           "coalesce(historico,'-')) order by documento,tipo) from recpag where empresa='LOJAA'");
    QString branchCash, branchLedger;
    {
        // The head office buys the branch's sugar: 40 for LOJAA, sent with
        // the stock's movement.
        ShopStart shop(office.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        makeCompanies(shop);
        setExchange(shop, shared.path(), kHeadOffice);
        registerProduct(shop, kBranch, acucar, QStringLiteral("ACUCAR DEMERARA 1KG"), QStringLiteral("6,90"), QStringLiteral("000"));
        stockDocument(shop, "CkCompra", kBranch, QStringLiteral("Fornecedor [ F3 ]"), QStringLiteral("FORNECEDOR"), acucar, QStringLiteral("40"));
        EXPECT_EQ(stock(shop), QStringLiteral("ACUCAR DEMERARA 1KG:LOJAA:40"));
        exchange(shop, "BtMatrizEnviarFilial", {QStringLiteral("Movimento de Estoque")});
        EXPECT_TRUE(waitFor([&] { return QFile::exists(package); }, 20000)) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("está enviando o pacote")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
    }
    {
        // The branch's own tea, 25 by an internal entry, and the head
        // office's package.
        ShopStart shop(branch.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo2")));
        makeCompanies(shop);
        setExchange(shop, shared.path(), kBranch);
        registerProduct(shop, kBranch, cha, QStringLiteral("CHA VERDE 100G"), QStringLiteral("7,35"), QStringLiteral("000"));
        stockDocument(shop, "CkEntradaInterno", kBranch, QStringLiteral("Fornecedor [ F3 ]"), QStringLiteral("FORNECEDOR"), cha, QStringLiteral("25"));
        EXPECT_EQ(stock(shop), QStringLiteral("CHA VERDE 100G:LOJAA:25"));
        shop.boxes.texts.clear();
        exchange(shop, "BtFilialReceberMatriz1");
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Sucesso")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(stock(shop), QStringLiteral("ACUCAR DEMERARA 1KG:LOJAA:40,CHA VERDE 100G:LOJAA:25"));
        chooseFiscalPrinter(shop, QStringLiteral("Bematech - MP2100 TH FI"));
    }
    {
        // Five more bought for LOJAA at the head office, sent with the
        // stock's movement alone.
        ShopStart shop(office.path());
        ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        stockDocument(shop, "CkCompra", kBranch, QStringLiteral("Fornecedor [ F3 ]"), QStringLiteral("FORNECEDOR"), acucar, QStringLiteral("5"));
        EXPECT_EQ(stock(shop), QStringLiteral("ACUCAR DEMERARA 1KG:LOJAA:45"));
        QFile::remove(package);
        exchange(shop, "BtMatrizEnviarFilial", {QStringLiteral("Movimento de Estoque")});
        EXPECT_TRUE(waitFor([&] { return QFile::exists(package); }, 20000)) << shop.boxes.texts.join(u'\n').toStdString();
    }
    {
        // The branch takes it in twice: the purchase moves its stock once.
        ShopStart shop(branch.path());
        ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo2")));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            shop.boxes.texts.clear();
            exchange(shop, "BtFilialReceberMatriz1");
            EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Sucesso")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
            EXPECT_EQ(stock(shop), QStringLiteral("ACUCAR DEMERARA 1KG:LOJAA:45,CHA VERDE 100G:LOJAA:25"));
        }
        // The branch's counter day: 2 x CHA VERDE 100G in cash, 20,00
        // handed; 3 x ACUCAR DEMERARA 1KG by card.
        setTaxRegister(shop, QStringLiteral("01"), QStringLiteral("18"));
        chooseCustomerAndSeller(shop, QStringLiteral("CONSUMIDOR"), QStringLiteral("VENDEDOR"));
        QWidget* counter = openCounter(shop);
        ASSERT_NE(counter, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
        sellCodes(counter, {cha, cha});
        EXPECT_EQ(payInCash(counter, QStringLiteral("20,00")), QStringLiteral("14,70"));
        QString paper = printedPaper(branch.path()).simplified();
        EXPECT_TRUE(paper.contains(QStringLiteral("TOTAL R$ 14,70"))) << paper.toStdString();
        EXPECT_TRUE(paper.contains(QStringLiteral("TROCO R$ 5,30"))) << paper.toStdString();
        // The card sale through the shop's TEF manager.
        programPaymentForms(shop);
        chooseDialUpTef(shop);
        setCardNetwork(shop, QStringLiteral("VISA"), QStringLiteral("REDECARD"));
        TefManagerStandIn manager;
        ASSERT_TRUE(manager.start({TefManagerStandIn::card("approve")}));
        // The next sale's customer and seller, F3 at the counter.
        chooseCustomerAndSeller(shop, QStringLiteral("CONSUMIDOR"), QStringLiteral("VENDEDOR"));
        QTest::keyClick(counter->findChild<QLineEdit*>(QStringLiteral("DEntrada")), Qt::Key_F3);
        sellCodes(counter, {acucar, acucar, acucar});
        counter->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
        payByCard(counter, QStringLiteral("VISA"));
        paper = printedPaper(branch.path()).simplified();
        EXPECT_TRUE(paper.contains(QStringLiteral("TOTAL R$ 20,70 VISA 20,70"))) << paper.toStdString();
        EXPECT_EQ(manager.taken(2), (QStringList{QStringLiteral("CRT|1"), QStringLiteral("CNF|1")}));
        EXPECT_EQ(stock(shop), QStringLiteral("ACUCAR DEMERARA 1KG:LOJAA:42,CHA VERDE 100G:LOJAA:23"));
        readXAndZ(shop, counter, QStringLiteral("gerente"), QStringLiteral("segredo2"));
        // The journal: the X and the Z of the day's 35,40.
        const QString x = printedDocument(printedPaper(branch.path()), QStringLiteral("LEITURA X"));
        EXPECT_TRUE(x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 35,40"))) << x.toStdString();
        const QString z = printedDocument(printedPaper(branch.path()), QStringLiteral("REDUÇÃO Z"));
        EXPECT_TRUE(z.contains(QStringLiteral("VENDA BRUTA DIÁRIA 35,40"))) << z.toStdString();
        // Form by form: 20,00 cash with 5,30 back and the card's 20,70.
        EXPECT_TRUE(z.contains(QStringLiteral("MEIOS DE PAGAMENTO Dinheiro 20,00 Cartao 0,00 TROCA 0,00 AMERICAN 0,00 BOLETO 0,00 "
                                              "CHEQUE 0,00 CREDICARD 0,00 MASTER DINNER 0,00 TICKET ELETRONIC 0,00 VISA 20,70 TROCO 5,30")))
            << z.toStdString();
        counter->close();
        // A receivable of 83,47 from the customer on Financeiro › Contas a
        // Receber: Incluir, the row's cells, its form, account, centres and
        // history, Salvar (once the form is cash, no cheque is asked for).
        QPointer<QWidget> ledger;
        shop.steps.on(QStringLiteral("Contas a Receber"), [&](QWidget* shown) { ledger = shown; });
        pressMenu(shop, "PgFinanceiro", "BtMenuReceber");
        ASSERT_TRUE(waitFor([&] { return !ledger.isNull(); }));
        activate(ledger);
        QTest::mouseClick(ledger->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        auto* rows = ledger->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
        typeCell(ledger, rows, -1, QStringLiteral("Cliente[F3] Func[F4] Reven[F5]"), QStringLiteral("CONSUMIDOR"));
        typeCell(ledger, rows, -1, QStringLiteral("Documento"), QStringLiteral("RC-0001"));
        typeCell(ledger, rows, -1, QStringLiteral("Vencimento"), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        typeCell(ledger, rows, -1, QStringLiteral("R$ Previsto"), QStringLiteral("83,47"));
        // "Salvar" before the rest: one box names every field still empty.
        shop.boxes.texts.clear();
        QTest::mouseClick(ledger->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        ASSERT_EQ(shop.boxes.texts.size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(shop.boxes.texts[0].section(u',', 1),
                  QStringLiteral(" faltam 6 campos obrigatórios da tela Contas a Receber: \"Cheque / Cartão / Banco\", \"Histórico\", "
                                 "\"Conta Depósito\", \"Forma de Pagamento\", \"Plano de Contas\", \"Centro de Resultado\". Preencha-os e "
                                 "clique em \"Salvar\"; um campo que esta loja não exige se desmarca em [Utilitários + Config], página "
                                 "Financeiro, quadro Receber."));
        EXPECT_EQ(networkValue(shop, QStringLiteral("select count(*) from recpag where documento='RC-0001'")), QStringLiteral("0"));
        for (const auto& [name, text] : {std::pair{"EformaPagamento", "DINHEIRO"}, std::pair{"EContaCorrente", "CAIXA"},
                                         std::pair{"ECustoPrincipal", "VENDAS"}, std::pair{"ECustoSecundario", "VENDA DE PRODUTOS"},
                                         std::pair{"EHistorico", "ENCOMENDA DE CHA"}})
            typeOverAsAPerson(ledger->findChild<QLineEdit*>(QLatin1String(name)), QLatin1String(text), true);
        shop.boxes.texts.clear();
        QTest::mouseClick(ledger->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',tipo,formapagamento,cast(valorprevisto as decimal(12,2)),cliente,historico) "
                                                    "from recpag where documento='RC-0001'")),
                  QStringLiteral("2|DINHEIRO|83.47|CONSUMIDOR|ENCOMENDA DE CHA"))
            << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("obrigat")), QStringList{}) << shop.boxes.texts.join(u'\n').toStdString();
        QTest::mouseClick(ledger->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        shop.boxes.texts.clear();
        exchange(shop, "BtFilialEnviarMatriz1");
        EXPECT_TRUE(waitFor([&] { return QFile::exists(shared.filePath(kBranch.toLower() + QStringLiteral(".zip"))); }, 20000))
            << shop.boxes.texts.join(u'\n').toStdString();
        branchCash = networkValue(shop, kCash);
        branchLedger = networkValue(shop, kLedger);
        // The cash sale's 14,70 (20,00 less 5,30 back) and the card's 20,70
        // in the cash book; in the ledger the cash received and the VISA
        // receivable of 20,70 due in 30 days: net of the form's 3,5 %
        // cut to the cent (19,97) beside its fee of 0,73.
        EXPECT_EQ(branchCash, QStringLiteral("|0.00|CAIXA INICIAL,VN-00000001/A1-F01|14.70|DINHEIRO,VN-00000002/A1-F01|20.70|VISA"));
        EXPECT_EQ(branchLedger, QStringLiteral("RC-0001|2|83.47|0.00|DINHEIRO|0|ENCOMENDA DE CHA,"
                                               "VN-00000001/A1-F01|4|14.70|14.70|DINHEIRO|0|Pg a Vista Ref.:VN-00000001/A1 CP=000001,"
                                               "VN-00000002/A1-F01|2|19.97|0.00|VISA|30|Pag. Ref.:VN-00000002/A1 CP=000002,"
                                               "VN-00000002/A1-F01|3|0.73|0.73|VISA|30|taxa de administração de cartao de crédito CP=000002"));
    }
    {
        // The head office takes the branch's day in, twice: the second
        // receive counts nothing again.
        ShopStart shop(office.path());
        ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        const QString sales = QStringLiteral("select concat_ws('|',count(*),sum(total)) from venda where empresa='LOJAA' and numero like 'VN-%'");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            shop.boxes.texts.clear();
            exchange(shop, "BtMatrizReceberFilial", {kBranch});
            EXPECT_EQ(stock(shop), QStringLiteral("ACUCAR DEMERARA 1KG:LOJAA:42"));
            EXPECT_EQ(networkValue(shop, sales), QStringLiteral("2|35.4000"));
            EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("produto [00101] da filial [LOJAA] não cadastrado na Matriz")).size(), 1)
                << shop.boxes.texts.join(u'\n').toStdString();
            EXPECT_EQ(networkValue(shop, kCash), branchCash) << shop.boxes.texts.join(u'\n').toStdString();
            EXPECT_EQ(networkValue(shop, kLedger), branchLedger);
            EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',count(*),cast(sum(valorprevisto) as decimal(12,2))) from recpag "
                                                        "where documento='RC-0001'")),
                      QStringLiteral("1|83.47"));
        }
        // Its next send carries the stock as it now stands.
        QFile::remove(package);
        exchange(shop, "BtMatrizEnviarFilial", {QStringLiteral("Movimento de Estoque"), QStringLiteral("Cliente")});
        EXPECT_TRUE(waitFor([&] { return QFile::exists(package); }, 20000)) << shop.boxes.texts.join(u'\n').toStdString();
    }
    // The branch receives it, with the customers: nothing it sold or made
    // changes, the customer it made after its send included.
    ShopStart shop(branch.path());
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo2")));
    registerCustomer(shop, QStringLiteral("PADARIA LUZ"), QStringLiteral("PADARIA LUZ"), {});
    const QString customers = QStringLiteral("select group_concat(fantasia order by fantasia) from cliente");
    EXPECT_TRUE(networkValue(shop, customers).contains(QStringLiteral("PADARIA LUZ"))) << networkValue(shop, customers).toStdString();
    exchange(shop, "BtFilialReceberMatriz1");
    EXPECT_TRUE(networkValue(shop, customers).contains(QStringLiteral("PADARIA LUZ"))) << networkValue(shop, customers).toStdString();
    EXPECT_EQ(stock(shop), QStringLiteral("ACUCAR DEMERARA 1KG:LOJAA:42,CHA VERDE 100G:LOJAA:23"));
    EXPECT_EQ(networkValue(shop, kCash), branchCash);
    EXPECT_EQ(networkValue(shop, kLedger), branchLedger);
}

} // namespace
