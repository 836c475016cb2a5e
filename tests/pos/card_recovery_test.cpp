// A till sale paid partly by card, the program killed after the coupon
// closed and before the card's voucher confirmed it: the next start of the
// counter undoes the card and cancels the sale whole (the coupon on the
// printer, the sale's rows, the stock back). A card whose voucher printed
// before the kill is confirmed and leaves the sale as it is. Every card of a
// sale paid by two is settled; a start whose manager does not run settles
// nothing, posts nothing and closes the counter until it runs.
#include "spawnself.h"
#include "data/posting.h"
#include <QElapsedTimer>
#include "sale_fixture.h"
#include "tefmanager.h"
#include "data/genericodb.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "pos/payment/pagamento.h"
#include "pos/posting/lancamento.h"
#include "realhub.h"
#include "shell/hub/auditlog.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

using namespace pos_testing;
using pos::internal::PaymentPanel;

namespace {

const QString kSale = QStringLiteral("VN-00000001/01");

QString serialOf(const QString& model)
{
    return QStringLiteral("DR0123456789012345678901").left(ecf::modelInfo(model).serialWidth);
}

// The printer and the TEF kind a till of these tests works with.
void workWithDevices(shell::HubContext& hub)
{
    hub.setSetting(QStringLiteral("ImpressoraFiscal"), kYancoModel);
    hub.setSetting(QStringLiteral("identificacaofiscal"), serialOf(kYancoModel));
    hub.setSetting(QStringLiteral("TipoTef"), QStringLiteral("Discado"));
    hub.setSetting(QStringLiteral("ViaTef"), QStringLiteral("1"));
}

class CardUndone : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        exec(QStringLiteral("update configgrl set FormaPagamentoDias='', CaixaForma2='', CaixaForma3='', CaixaForma4='', "
                            "identificacaofiscal=")
             + db::quote(serialOf(kYancoModel)));
        exec(QStringLiteral("insert into formapag (Descricao,CodigoFormaPagamento,TefRedeCartao,Dias) values "
                            "('DINHEIRO','Dinheiro','',0), ('CARTAO','Cartao','REDECARD',0)"));
        exec(QStringLiteral("update formapag set Administracao=0, MaxDias=30, Avista='S', Promocao='S'"));
        exec(QStringLiteral("update tributo set codigofiscal='01'"));
        for (const char* s : {"FormaPagamentoTroca", "FormaPagamentoValeTroco", "Fiscal01", "Fiscal02", "Fiscal03",
                              "FormaPagamentoCliente", "LimiteDisponivel", "LimiteCredito", "LastBuy"})
            h().setSetting(QLatin1String(s), QString());
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        product(QStringLiteral("1"), QStringLiteral("ARROZ"), 50);
        product(QStringLiteral("2"), QStringLiteral("FEIJAO"), 30);
        ecf::simulator().reset(serialOf(kYancoModel), kYancoModel);
        workWithDevices(h());
        QFile::remove(h().inProgramFolder(QStringLiteral("txt/tefpendente.json")));
        // The copy of a dial answer a case before left (its card never settled).
        QFile::remove(h().inProgramFolder(QStringLiteral("intpos.999")));
        QDir(os::driveRoot() + QStringLiteral("/tef_dial/resp")).removeRecursively();
    }
    void TearDown() override
    {
        manager_.stop();
        PostingTest::TearDown();
    }

    // The TEF manager stand-in, approving every card with a voucher, each
    // under the next NSU of the list (the last one for the rest).
    void startManager(const QStringList& nsus = {QStringLiteral("778899")})
    {
        QJsonArray rules;
        for (int i = 0; i < nsus.size(); ++i) {
            QJsonObject rule = testing_support::TefManagerStandIn::card("approve", i + 1 < nsus.size() ? 1 : 0);
            rule[QStringLiteral("nsu")] = nsus[i];
            rules.append(rule);
        }
        ASSERT_TRUE(manager_.start(rules));
    }
    // The till killed at the step.
    void killedTill(const QString& step, bool twoCards = false)
    {
        std::unique_ptr<QProcess> p = till(step, false, twoCards);
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitStatus(), QProcess::CrashExit);
    }
    // The next start of the counter; the messages it showed stay in texts().
    static TBalcao* restart()
    {
        delete Balcao();
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
        EXPECT_TRUE(shell::Screens::openIfPublished(h(), QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        return open(QStringLiteral("CAIXA"));
    }
    QString logPath() const { return manager_.logPath(); }
    // The kinds of the requests the manager took, in order, each with the
    // NSU it names when `withNsu` ("NCN 111111").
    QStringList taken(const QString& last, bool withNsu = false, qsizetype atLeast = 1)
    {
        // The manager logs a request when it takes it, after the till wrote
        // it: waited for until it shows (a loaded machine may take seconds),
        // and until `atLeast` requests are logged where several end alike.
        QStringList kinds;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            kinds.clear();
            for (const QString& line : os::readLines(logPath())) {
                const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
                if (!o.contains(QStringLiteral("kind")))
                    continue;
                QString kind = o[QStringLiteral("kind")].toString();
                if (withNsu)
                    for (const QJsonValue& l : o[QStringLiteral("lines")].toArray())
                        if (l.toString().startsWith(QLatin1String("012-000 = ")))
                            kind += u' ' + l.toString().mid(10);
                kinds << kind;
            }
            if (kinds.size() >= atLeast && kinds.last().startsWith(last))
                break;
            QThread::msleep(10);
        }
        return kinds;
    }
    // The cards kept for the sale in progress.
    static bool cardsKept() { return QFile::exists(h().inProgramFolder(QStringLiteral("txt/tefpendente.json"))); }
    // The kept card rewritten: its sale (`sale` null: kept by a run that
    // recorded none) and, when `coupon` is given, its coupon, in the record
    // and in the manager's answer.
    static void rewriteKeptCard(const char* sale, const char* coupon)
    {
        QFile f(h().inProgramFolder(QStringLiteral("txt/tefpendente.json")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonArray cards = QJsonDocument::fromJson(f.readAll()).array();
        f.close();
        ASSERT_EQ(cards.size(), 1);
        QJsonObject card = cards[0].toObject();
        ASSERT_EQ(card[QStringLiteral("venda")].toString(), kSale);
        if (sale)
            card[QStringLiteral("venda")] = QLatin1String(sale);
        else
            card.remove(QStringLiteral("venda"));
        if (coupon) {
            card[QStringLiteral("cupom")] = QLatin1String(coupon);
            QJsonArray answer;
            for (const QJsonValue& l : card[QStringLiteral("resposta")].toArray())
                answer.append(l.toString().startsWith(QLatin1String("002-000"))
                                  ? QStringLiteral("002-000 = ") + QLatin1String(coupon) : l.toString());
            card[QStringLiteral("resposta")] = answer;
        }
        cards[0] = card;
        ASSERT_TRUE(os::writeBytes(f.fileName(), QJsonDocument(cards).toJson()));
    }

    // The answer of another card, charged before the sale's number was
    // drawn, left in the manager's folder: the start adds it to the kept
    // cards, saving them again, before it settles them.
    static void leaveAnotherCardsAnswer()
    {
        QFile f(h().inProgramFolder(QStringLiteral("txt/tefpendente.json")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonArray cards = QJsonDocument::fromJson(f.readAll()).array();
        ASSERT_EQ(cards.size(), 1);
        QStringList answer;
        for (const QJsonValue& l : cards[0].toObject()[QStringLiteral("resposta")].toArray())
            answer << (l.toString().startsWith(QLatin1String("012-000")) ? QStringLiteral("012-000 = 445566")
                       : l.toString().startsWith(QLatin1String("001-000")) ? QStringLiteral("001-000 = 9")
                                                                           : l.toString());
        QDir().mkpath(os::driveRoot() + QStringLiteral("/tef_dial/resp"));
        ASSERT_TRUE(os::writeBytes(os::driveRoot() + QStringLiteral("/tef_dial/resp/intpos.001"),
                                   answer.join(u'\n').toLatin1() + '\n'));
    }

    // Another run of this binary plays the till: two items (80,00), paid 40
    // in cash and 40 by card (or 20 in cash and two cards of 30), then F2;
    // the crash point ends it.
    std::unique_ptr<QProcess> till(const QString& crashAt, bool retry = false, bool twoCards = false)
    {
        QProcessEnvironment env;
        if (retry)
            env.insert(QStringLiteral("ZIVARA_CARD_TILL_RETRY"), QStringLiteral("1"));
        if (twoCards)
            env.insert(QStringLiteral("ZIVARA_CARD_TILL_TWO"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZIVARA_CARD_TILL"), hub->folder().path());
        env.insert(QStringLiteral("ZIVARA_ECFSIM"), root.path());
        env.insert(QStringLiteral("ZIVARA_CRASH_AT"), crashAt);
        return testing_support::spawnSelf(QStringLiteral("CardTill.Run"), env);
    }

private:
    testing_support::TefManagerStandIn manager_;
};

TEST(CardTill, Run)
{
    const QString folder = qEnvironmentVariable("ZIVARA_CARD_TILL");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the tests below";
    ui::setPacingScale(0);
    ecf::simulator().setRoot(qEnvironmentVariable("ZIVARA_ECFSIM"));
    shell::TFormDazivid hub(folder);
    ASSERT_TRUE(hub.FormCreate());
    data::TGenericoDb dm(hub);
    dm.CadastrosCreate();
    childTillSettings(hub, QStringLiteral("Rezoru ro Zoved"));
    hub.setSetting(QStringLiteral("DescontoMaximo"), QStringLiteral("0"));
    hub.setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
    hub.setSetting(QStringLiteral("VersaoEspecial"), QString());
    hub.ListaConfigLocal.clear();
    workWithDevices(hub);
    pos::registerScreens();
    fiscal::registerScreens();
    ASSERT_TRUE(shell::Screens::openIfPublished(hub, QStringLiteral("TGrRotinaFiscal.AtivaImpressoraFiscal")));
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    shell::Screens::open(hub, QStringLiteral("TBalcao.FormaAtende"),
                         {QStringLiteral("CAIXA"), QStringLiteral("Caixa"), QStringLiteral("Rezoru ro Zoved")});
    TBalcao* b = pos::internal::Balcao();
    ASSERT_NE(b, nullptr);
    b->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(b));
    w<QLabel>(b, "NomeVendedor")->setText(QStringLiteral(" PEDRO"));
    for (const char* code : {"1", "2"}) {
        QTest::keyClicks(w<QLineEdit>(b, "DEntrada"), QLatin1String(code));
        QTest::keyClick(w<QLineEdit>(b, "DEntrada"), Qt::Key_Return);
    }
    w<QPushButton>(b, "ComoPagar")->click();
    QApplication::processEvents();
    const bool two = qEnvironmentVariableIsSet("ZIVARA_CARD_TILL_TWO");
    ASSERT_TRUE(hub.ZivaraLocal
                    .execute(two ? QStringLiteral("update cfbalcao set Pagamento1=20, Pagamento2=30, Pagamento3=30, "
                                                  "Pagamento4=0, Desconto=0")
                                 : QStringLiteral("update cfbalcao set Pagamento1=40, Pagamento2=40, Pagamento3=0, "
                                                  "Pagamento4=0, Desconto=0"))
                    .ok);
    PaymentPanel& p = *PaymentPanel::of(*b);
    p.valor(1)->setText(two ? QStringLiteral("20") : QStringLiteral("40"));
    p.valor(2)->setText(two ? QStringLiteral("30") : QStringLiteral("40"));
    if (two)
        p.valor(3)->setText(QStringLiteral("30"));
    for (int slot = 2; slot <= (two ? 3 : 2); ++slot) {
        QComboBox* forma = p.formaCombo(slot);
        if (forma->findText(QStringLiteral("CARTAO")) < 0)
            forma->addItem(QStringLiteral("CARTAO"));
        forma->setCurrentIndex(forma->findText(QStringLiteral("CARTAO")));
    }
    ui::MessageBoxScript::clear();
    QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
    QApplication::processEvents();
    // The posting refused once (the test's trigger): the next press writes it.
    if (qEnvironmentVariableIsSet("ZIVARA_CARD_TILL_RETRY")) {
        const std::vector<ui::ShownMessageBox> first = ui::MessageBoxScript::shown();
        EXPECT_TRUE(!first.empty() && first.back().text.contains(QStringLiteral("gravar a Venda")));
        ASSERT_TRUE(hub.ZivaraRede.execute(QStringLiteral("drop trigger vendadet_falha")).ok);
        ui::MessageBoxScript::clear();
        QTest::keyClick(w<QLineEdit>(b, "Valor1"), Qt::Key_F2);
        QApplication::processEvents();
    }
    // Not killed: what the till was told.
    for (const ui::ShownMessageBox& m : ui::MessageBoxScript::shown())
        ADD_FAILURE() << qPrintable(m.text);
    delete b;
}

// The cases are taken in shares, each a ctest entry of its own, so that the
// starts they wait on run side by side.
constexpr int kUndoneShares = 2;
class CardUndoneAt : public CardUndone, public ::testing::WithParamInterface<int> {};

TEST_P(CardUndoneAt, TheStartCancelsTheSaleOfACardItUndoesAndKeepsOneAlreadyConfirmed)
{
    const QString told = u8("ANA, a transação do cartão da Venda [VN-00000001/01] no valor de R$ 40,00 foi desfeita "
                            "pelo TEF. A Venda será cancelada, faça a Venda novamente !!!");
    const struct {
        const char* step;
        bool postedBefore;  // the sale was committed before the kill
        bool cancelled;     // the start undoes the card and cancels the sale
        const char* markOnDisk = nullptr;  // the phase a stopped machine kept instead of the last one written
    } cases[] = {{"venda.vouchers", true, true},
                 {"venda.vouchers", true, true, "closing"},
                 {"venda.closed", false, true},
                 {"tef.printed", true, false},  // the voucher on paper, its confirmation not sent
                 {"venda.confirmed", true, false}};
    bool first = true;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (int(i * kUndoneShares / std::size(cases)) != GetParam())
            continue;
        const auto& c = cases[i];
        SCOPED_TRACE(c.step);
        if (!first)
            SetUp();
        first = false;
        startManager();

        killedTill(QLatin1String(c.step));
        ASSERT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")),
                  c.postedBefore ? QStringLiteral("1") : QStringLiteral("0"));
        ASSERT_TRUE(pendingMark());
        if (c.markOnDisk) {
            SCOPED_TRACE(c.markOnDisk);
            const data::PendingMark mark(hub->folder().file(QStringLiteral("txt/vendapendente.txt")));
            QJsonObject record;
            QString phase;
            ASSERT_TRUE(mark.read(record, phase));
            ASSERT_TRUE(mark.write(record, QLatin1String(c.markOnDisk)));
        }
        ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
        const int coupon = ecf::simulator().state().lastCouponCoo;
        ASSERT_GT(coupon, 0);

        TBalcao* b = restart();
        ASSERT_NE(b, nullptr);
        const QStringList shown = texts();
        ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));

        EXPECT_EQ(shown.contains(told), c.cancelled) << qPrintable(shown.join(u'\n'));
        EXPECT_EQ(ecf::simulator().state().lastCouponCancelled, c.cancelled);
        EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coupon);
        const QString sale = c.cancelled ? QStringLiteral("0") : QStringLiteral("1");
        EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), sale);
        EXPECT_EQ(count(QStringLiteral("vendadet"), QStringLiteral("Numero='VN-00000001/01'")),
                  c.cancelled ? QStringLiteral("0") : QStringLiteral("2"));
        EXPECT_EQ(count(QStringLiteral("caixa"), QStringLiteral("Documento like 'VN-00000001/01%'")),
                  c.cancelled ? QStringLiteral("0") : QStringLiteral("2"));
        EXPECT_EQ(count(QStringLiteral("recpag"), QStringLiteral("Documento like 'VN-00000001/01%'")),
                  QStringLiteral("0"));
        EXPECT_EQ(balances(), c.cancelled ? QStringLiteral("100 100") : QStringLiteral("99 99"));
        EXPECT_EQ(count(h().auditLog().auditTableName(), QStringLiteral("Operacao='Fiscal' and Detalhe like "
                                                              "'%Referente a Venda [VN-00000001/01]%'")),
                  c.cancelled ? QStringLiteral("1") : QStringLiteral("0"));
        // The card is undone at the start only when its voucher never printed.
        const QStringList requests = taken(c.cancelled ? QStringLiteral("NCN") : QStringLiteral("CNF"));
        EXPECT_EQ(requests.join(u' '), c.cancelled ? QStringLiteral("CRT NCN") : QStringLiteral("CRT CNF"));
        EXPECT_FALSE(pendingMark());
        EXPECT_FALSE(cardsKept());
        EXPECT_EQ(itemCount(), QStringLiteral("0"));
        EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty() == c.cancelled);
        delete b;
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, CardUndoneAt, ::testing::Range(0, kUndoneShares));

// Two cards, the program killed once the first voucher printed: the start
// confirms both and keeps the sale; it never cancels a sale one of whose
// cards is confirmed.
TEST_F(CardUndone, AStopBetweenTwoVouchersConfirmsBothCardsAndKeepsTheSale)
{
    startManager({QStringLiteral("111111"), QStringLiteral("222222")});
    killedTill(QStringLiteral("tef.printed"), true);
    ASSERT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("1"));
    TBalcao* b = restart();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
    EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("1"));
    EXPECT_EQ(taken(QStringLiteral("CNF"), true, 4).join(u' '),
              QStringLiteral("CRT CRT CNF 222222 CNF 111111"));
    EXPECT_FALSE(cardsKept());
    delete b;
}

TEST_F(CardUndone, APostingRetriedInTheSameRunConfirmsTheCardByItsVoucher)
{
    startManager();
    exec(QStringLiteral("create trigger vendadet_falha before insert on vendadet for each row begin "
                        "if new.Codigo='2' then signal sqlstate '45000' set message_text='linha recusada'; end if; end"));
    std::unique_ptr<QProcess> p = till(QString(), true);
    const bool ended = p->waitForFinished(120000);
    exec(QStringLiteral("drop trigger if exists vendadet_falha"));
    ASSERT_TRUE(ended);
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("1"));
    EXPECT_EQ(taken(QStringLiteral("CNF")).join(u' '), QStringLiteral("CRT CNF"));
    EXPECT_FALSE(pendingMark());
}

TEST_F(CardUndone, AStartWhoseManagerDoesNotAnswerShowsNoCancelledCard)
{
    startManager();
    killedTill(QStringLiteral("venda.closed"));
    // The kind whose manager is looked for under a name nobody runs.
    h().setSetting(QStringLiteral("TipoTef"), QStringLiteral("Sotech"));
    ASSERT_NE(restart(), nullptr);
    const QString shown = texts().join(u'\n');
    EXPECT_TRUE(shown.contains(u8("Gerenciador não está Ativo!"))) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(u8("Cancelada a transação"))) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(u8("foi desfeita pelo TEF"))) << qPrintable(shown);
    EXPECT_EQ(taken(QStringLiteral("CRT")).join(u' '), QStringLiteral("CRT"));
    ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
    EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
}

// A card undone at the start cancels the sale of the mark only when it is
// sure to be that sale's: the sale it names, or for a card an earlier run
// kept, the same coupon known on both sides (also once the start saved the
// cards again). Any other card leaves the sale
// as it was (a mark a stopped machine kept of a sale finished since).
TEST_F(CardUndone, AStartWhoseUndoneCardIsNotSurelyTheMarksSaleCancelsNothing)
{
    const QString told = u8("ANA, a transação do cartão da Venda [VN-00000001/01] no valor de R$ 40,00 foi desfeita "
                            "pelo TEF. A Venda será cancelada, faça a Venda novamente !!!");
    const struct {
        const char* name;
        const char* sale;    // null: a card kept by an earlier run
        const char* coupon;  // null: as charged
        bool cancelled;
        bool unsure;         // the cashier told to see to it
        bool anotherLeft = false;  // another card's answer left behind too (leaveAnotherCardsAnswer)
    } cases[] = {{"another sale's", "VN-00000002/01", "000000", false, false},
                 {"charged before a number", "", "000000", false, false},
                 {"its own, coupon unknown", "VN-00000001/01", "000000", true, false},
                 {"an earlier run's, coupon unknown", nullptr, "000000", false, true},
                 {"an earlier run's, another coupon", nullptr, "999999", false, false},
                 {"an earlier run's, the same coupon", nullptr, nullptr, true, false},
                 {"an earlier run's, the same coupon, the cards saved again", nullptr, nullptr, true, false, true}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            SetUp();
        first = false;
        startManager();
        killedTill(QStringLiteral("venda.vouchers"));
        rewriteKeptCard(c.sale, c.coupon);
        if (c.anotherLeft)
            leaveAnotherCardsAnswer();

        TBalcao* b = restart();
        ASSERT_NE(b, nullptr);
        const QString shown = texts().join(u'\n');
        ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
        EXPECT_EQ(taken(QStringLiteral("NCN 778899"), true).join(u' '),
                  c.anotherLeft ? QStringLiteral("CRT NCN 445566 NCN 778899") : QStringLiteral("CRT NCN 778899"));
        EXPECT_EQ(shown.contains(told), c.cancelled) << qPrintable(shown);
        EXPECT_EQ(shown.contains(u8("não se sabe se ela pagava a Venda [VN-00000001/01]")), c.unsure) << qPrintable(shown);
        EXPECT_EQ(count(h().auditLog().auditTableName(), QStringLiteral("Operacao='TEF' and Detalhe like '%sem Venda "
                                                                        "conhecida%[VN-00000001/01] mantida'")),
                  c.unsure ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(ecf::simulator().state().lastCouponCancelled, c.cancelled);
        EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")),
                  c.cancelled ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_FALSE(pendingMark());
        EXPECT_FALSE(cardsKept());
        delete b;
        TearDown();
    }
}

// The database refuses the removal of the sale whose coupon the printer
// cancelled for its undone card: the sale is not finished as sold; the mark
// keeps it until the pay key removes it, without cancelling on the printer
// again.
TEST_F(CardUndone, AStartWhoseDatabaseRefusesTheCancelledSaleKeepsItUntilRemoved)
{
    startManager();
    killedTill(QStringLiteral("venda.vouchers"));
    exec(QStringLiteral("create trigger venda_falha before delete on venda for each row "
                        "signal sqlstate '45000' set message_text='exclusao recusada'"));
    TBalcao* b = restart();
    exec(QStringLiteral("drop trigger if exists venda_falha"));
    ASSERT_NE(b, nullptr);
    const QString shown = texts().join(u'\n');
    EXPECT_TRUE(shown.contains(u8("foi cancelado, mas a Venda não saiu do banco de dados"))) << qPrintable(shown);
    ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("1"));
    {
        const data::PendingMark mark(hub->folder().file(QStringLiteral("txt/vendapendente.txt")));
        QJsonObject record;
        QString phase;
        ASSERT_TRUE(mark.read(record, phase));
        EXPECT_EQ(phase, QStringLiteral("cancelled"));
    }
    const int coupon = ecf::simulator().state().lastCouponCoo;

    ui::MessageBoxScript::clear();
    pos::internal::finishPendingSale(*b);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_FALSE(pendingMark());
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("vendadet"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("0"));
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
    EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coupon);
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty());
    delete b;
}

// Nor can the mark say that the coupon was cancelled (its second slot, not
// made yet, stands where nothing can be made, a link into a missing folder,
// while the first one still reads): the run
// keeps the sale, and the pay key removes it before anything else, its mark
// kept while it cannot be cleared; the sale is never finished as sold.
TEST_F(CardUndone, AStartWhoseCancelledSaleCanBeNeitherRemovedNorMarkedLeavesItToThePayKey)
{
    startManager();
    killedTill(QStringLiteral("venda.vouchers"));
    const QString twin = hub->folder().file(QStringLiteral("txt/vendapendente.txt.b"));
    const auto mend = qScopeGuard([&] {
        QFile::remove(twin);
        exec(QStringLiteral("drop trigger if exists venda_falha"));
    });
    exec(QStringLiteral("create trigger venda_falha before delete on venda for each row "
                        "signal sqlstate '45000' set message_text='exclusao recusada'"));
    {
        // The mark's frame made the only one, in its first slot.
        const data::PendingMark mark(hub->folder().file(QStringLiteral("txt/vendapendente.txt")));
        QJsonObject record;
        QString phase;
        ASSERT_TRUE(mark.read(record, phase));
        QFile::remove(mark.path());
        QFile::remove(twin);
        ASSERT_TRUE(mark.write(record, phase));
    }
    QFile::remove(twin);
    ASSERT_TRUE(QFile::link(QStringLiteral("missing/slot"), twin));
    TBalcao* b = restart();
    ASSERT_NE(b, nullptr);
    QString shown = texts().join(u'\n');
    EXPECT_TRUE(shown.contains(u8("tecle F2 no Caixa para excluir a Venda, antes de outra Venda. Não feche o programa")))
        << qPrintable(shown);
    ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    const int coupon = ecf::simulator().state().lastCouponCoo;
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("1"));

    // The database takes the removal; the mark still cannot be cleared.
    exec(QStringLiteral("drop trigger venda_falha"));
    ui::MessageBoxScript::clear();
    pos::internal::finishPendingSale(*b);
    shown = texts().join(u'\n');
    EXPECT_TRUE(shown.contains(u8("foi excluída, mas a sua marca"))) << qPrintable(shown);
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("vendadet"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("0"));
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    EXPECT_TRUE(pendingMark());

    // The slot mended, the pay key clears the mark and nothing more.
    QFile::remove(twin);
    ui::MessageBoxScript::clear();
    pos::internal::finishPendingSale(*b);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_FALSE(pendingMark());
    EXPECT_EQ(count(QStringLiteral("venda"), QStringLiteral("Numero='VN-00000001/01'")), QStringLiteral("0"));
    EXPECT_EQ(balances(), QStringLiteral("100 100"));
    ASSERT_TRUE(ecf::simulator().load(serialOf(kYancoModel)));
    EXPECT_EQ(ecf::simulator().state().lastCouponCoo, coupon);
    EXPECT_TRUE(h().setting(QStringLiteral("LastBuy")).isEmpty());
    delete b;
}

} // namespace
