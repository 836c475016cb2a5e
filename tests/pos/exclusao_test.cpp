// F4 at the counter: a printed item is cancelled on the fiscal printer and
// kept marked, other rows are deleted; and the release panel of the payment.
#include "sale_fixture.h"
#include "gridclicks.h"
#include "pos/items/exclusaoitem.h"
#include "counterwidgets.h"
#include "shell/hub/auditlog.h"
#include "pos/api/salelines.h"
#include "platform/ui/querygridmodel.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <functional>
#include <tuple>

using namespace pos_testing;
using namespace testing_support;

namespace {

class ItemDeletion : public SaleTest {
protected:
    // The printer calls of a function with their arguments.
    static QStringList callsOf(const QString& fn)
    {
        QStringList calls;
        QFile f(ecf::simulator().callsPath());
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd()) {
                const QJsonObject call = QJsonDocument::fromJson(f.readLine()).object();
                if (call[QStringLiteral("fn")].toString() != fn)
                    continue;
                QStringList args;
                for (const QJsonValue& a : call[QStringLiteral("args")].toArray())
                    args << a.toString();
                calls << args.join(u',');
            }
        return calls;
    }
    // Five items printed on a Daruma coupon, after an exchange's returned row
    // that never reaches the printer; the grid ordered by description.
    TBalcao* fiveOnDaruma()
    {
        exec(QStringLiteral("update configgrl set OrdemProdutos=") + db::quote(u8("DESCRIÇÃO")));
        const char* names[] = {"E-PREGO", "D-PORCA", "C-ARRUELA", "B-BUCHA", "A-ABRACADEIRA"};
        for (int i = 0; i < 5; ++i)
            product(QStringLiteral("0010%1").arg(i + 1), QLatin1String(names[i]), 10 + i);
        h().ListaDireitos = {QStringLiteral("caixaexcluiritem")};
        TBalcao* b = cashierPrintingOn(QStringLiteral("Daruma FS345"), QStringLiteral("TA"));
        if (!b)
            return nullptr;
        item(QStringLiteral("D"), QStringLiteral("00101"), QStringLiteral("AA-DEVOLVIDO"), 3, QStringLiteral("T"));
        b->CaixaDb()->ItBalcao.open();
        for (int i = 1; i <= 5; ++i)
            type(b, QStringLiteral("0010%1").arg(i));
        return b;
    }
};

TEST_F(ItemDeletion, PrintedItemIsCancelledOnThePrinterAtItsPositionAndKept)
{
    TBalcao* b = fiveOnDaruma();
    ASSERT_NE(b, nullptr) << qPrintable(texts().join(u'\n'));
    ASSERT_EQ(items().size(), 6) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("57,00"));  // 60 sold, 3 returned

    // The third item printed, whatever the order of the grid.
    select(b, QStringLiteral("00103"));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    EXPECT_EQ(texts(), QStringList{u8("ANA, Deseja Excluir o item [ C-ARRUELA ] ?")});
    EXPECT_EQ(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")), QStringList{QStringLiteral("003")});
    EXPECT_EQ(value(QStringLiteral("select imprimiu from itbalcao where codigo='00103'")), QStringLiteral("E"));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("45,00"));
    EXPECT_EQ(items().size(), 6);

    // Deleted again: never cancelled twice.
    select(b, QStringLiteral("00103"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    EXPECT_EQ(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")).size(), 1);
    EXPECT_EQ(value(QStringLiteral("select imprimiu from itbalcao where codigo='00103'")), QStringLiteral("E"));

    // The returned row goes without a printer call; the next printed item is
    // still the fourth on the coupon.
    ASSERT_TRUE(b->CaixaDb()->ItBalcao.locate(QStringLiteral("Tipo"), {QStringLiteral("D")}));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao where tipo='D'")), QStringLiteral("0"));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("48,00"));
    select(b, QStringLiteral("00104"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    EXPECT_EQ(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")),
              (QStringList{QStringLiteral("003"), QStringLiteral("004")}));
}

// An item the printer cancelled whose mark the workstation's table refuses,
// and the supervisor refuses the open coupon's cancellation: the cashier is
// told the coupon stays open, neither F4 nor F2 goes on while the mark stays
// unwritten, and the next F4 writes it first.
TEST_F(ItemDeletion, ACancelledItemTheTableRefusesStaysHeldWhenTheCouponCancellationIsRefused)
{
    const auto local = [](const QString& sql) {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + QStringLiteral(": ") + h().ZivaraLocal.lastErrorText());
    };
    const auto dropTrigger = qScopeGuard([&] { local(QStringLiteral("drop trigger if exists itbalcao_recusa")); });
    // The program ends as a kill ends it: the sale's rows stay for the next
    // run, which goes on with them.
    const auto killed = [&](TBalcao* counter) {
        local(QStringLiteral("drop table if exists itbalcao_morto"));
        local(QStringLiteral("create table itbalcao_morto as select * from itbalcao"));
        delete counter;
        local(QStringLiteral("delete from itbalcao"));
        local(QStringLiteral("insert into itbalcao select * from itbalcao_morto"));
        local(QStringLiteral("drop table itbalcao_morto"));
        h().setSetting(QStringLiteral("DesligadoAnormal"), QStringLiteral("S"));
    };
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));
    TBalcao* b = fiveOnDaruma();
    ASSERT_NE(b, nullptr) << qPrintable(texts().join(u'\n'));
    local(QStringLiteral("create trigger itbalcao_recusa before update on itbalcao for each row "
                         "signal sqlstate '45000' set message_text='tabela recusada'"));
    select(b, QStringLiteral("00103"));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    answerRelease(QStringLiteral("CHEFE"), QString());
    key(b, Qt::Key_F4);
    QString told = texts().join(u'|');
    EXPECT_TRUE(told.contains(u8("o item [C-ARRUELA] foi cancelado no Cupom Fiscal, mas não foi possível gravar isso na venda"))
                && told.contains(QStringLiteral("tabela recusada")))
        << qPrintable(told);
    // (Fatal: without it the keys below would ask a release nobody answers.)
    ASSERT_TRUE(told.contains(u8("não foi cancelado e continua aberto"))) << qPrintable(told);
    EXPECT_FALSE(told.contains(QStringLiteral("lance a venda de novo"))) << qPrintable(told);
    EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    EXPECT_EQ(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")), QStringList{QStringLiteral("003")});
    // The item is out of the sale as a deletion takes it out, held or not.
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where Operacao=%2 and Detalhe like '%C-ARRUELA%'")
                        .arg(h().auditLog().auditTableName(), db::quote(u8("Excluir Ítem")))),
              QStringLiteral("1"));
    // The total is the coupon's: the cancelled item is out of it.
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("45,00"));
    const size_t printed = ecf::simulator().state().doc.items.size();

    // While the table still refuses: no item is entered or printed, F4
    // cancels nothing more on the coupon, F2 closes nothing, each told what
    // to do; so too in the next run, the program ended meanwhile and its
    // opening refused the open coupon's cancellation.
    enum class Act { Entry, Delete, Pay, NextRunEntry, NextRunPay };
    for (const Act act : {Act::Entry, Act::Delete, Act::Pay, Act::NextRunEntry, Act::NextRunPay}) {
        SCOPED_TRACE(int(act));
        if (act == Act::NextRunEntry) {
            EXPECT_TRUE(data::PendingMark(pos::heldLinePrintsMarkPath(h())).held());
            killed(b);
            answerRelease(QStringLiteral("CHEFE"), QString());
            b = start();
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(ecf::simulator().state().lastCouponCancelled);
            EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("45,00"));
        }
        ui::MessageBoxScript::clear();
        if (act == Act::Pay || act == Act::NextRunPay) {
            w<QPushButton>(b, "ComoPagar")->click();
            QApplication::processEvents();
            key(b, Qt::Key_F2, w<QLineEdit>(b, "Valor1"));
        } else if (act == Act::Delete) {
            select(b, QStringLiteral("00104"));
            ui::MessageBoxScript::queue(QStringLiteral("SIM"));
            key(b, Qt::Key_F4);
        } else {
            type(b, QStringLiteral("00105"));
        }
        told = texts().join(u'|');
        EXPECT_TRUE(told.contains(u8("o item [C-ARRUELA] foi cancelado no Cupom Fiscal, e a venda ainda não conseguiu gravar isso"))
                    && told.contains(QStringLiteral("F2 de novo")))
            << qPrintable(told);
        EXPECT_EQ(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")).size(), 1);
        EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
        EXPECT_EQ(ecf::simulator().state().doc.items.size(), printed);
        EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("6"));
    }

    // The table takes it again: the next F4 writes the held mark first and
    // cancels the item it stands on.
    local(QStringLiteral("drop trigger itbalcao_recusa"));
    ui::MessageBoxScript::clear();
    select(b, QStringLiteral("00104"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    EXPECT_EQ(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")),
              (QStringList{QStringLiteral("003"), QStringLiteral("004")}))
        << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(value(QStringLiteral("select group_concat(imprimiu order by recno separator '') from itbalcao")),
              QStringLiteral("T**EE*"));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("32,00"));  // 60 - 12 - 13 sold, 3 returned
    EXPECT_FALSE(data::PendingMark(pos::heldLinePrintsMarkPath(h())).held());
    // The opening of this run refused to cancel the coupon left open: an
    // item cannot open another, the cashier is told what to do, and the
    // open coupon's marker stays for the next opening to cancel it.
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("00101"));
    EXPECT_TRUE(texts().join(u'|').contains(u8("cancele o Cupom aberto nas Funções Fiscais"))) << qPrintable(texts().join(u'\n'));
    EXPECT_TRUE(pos::couponLeftOpen(h()));
    EXPECT_EQ(value(QStringLiteral("select count(*) from itbalcao")), QStringLiteral("6"));

    // Held again, and the program ends: the next opening cancels the open
    // coupon, and what was held on it goes with it.
    local(QStringLiteral("create trigger itbalcao_recusa before update on itbalcao for each row "
                         "signal sqlstate '45000' set message_text='tabela recusada'"));
    select(b, QStringLiteral("00105"));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    answerRelease(QStringLiteral("CHEFE"), QString());
    key(b, Qt::Key_F4);
    ASSERT_TRUE(texts().join(u'|').contains(u8("não foi cancelado e continua aberto"))) << qPrintable(texts().join(u'\n'));
    ASSERT_TRUE(pos::linePrintsHeld(h()));
    local(QStringLiteral("drop trigger itbalcao_recusa"));
    killed(b);
    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"));
    b = start();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_FALSE(pos::linePrintsHeld(h()));
    EXPECT_FALSE(data::PendingMark(pos::heldLinePrintsMarkPath(h())).held());
    ui::MessageBoxScript::clear();
    type(b, QStringLiteral("00101"));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    EXPECT_EQ(ecf::simulator().state().doc.items.size(), 1u) << qPrintable(texts().join(u'\n'));
    EXPECT_FALSE(texts().join(u'|').contains(QStringLiteral("ainda não conseguiu gravar"))) << qPrintable(texts().join(u'\n'));
    delete b;
}

// A cancelled item held as above, and written by the next item's entry,
// whether the printer then sells that item or refuses it: an F4 on the held
// line cancels nothing more on the coupon, and once the item is entered the
// grid shows the line cancelled.
TEST_F(ItemDeletion, AHeldCancellationTheItemEntryWritesIsNeverCancelledAgain)
{
    const auto local = [](const QString& sql) {
        ASSERT_TRUE(h().ZivaraLocal.execute(sql).ok) << qPrintable(sql + QStringLiteral(": ") + h().ZivaraLocal.lastErrorText());
    };
    const auto dropTrigger = qScopeGuard([&] { local(QStringLiteral("drop trigger if exists itbalcao_recusa")); });
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));
    TBalcao* b = fiveOnDaruma();
    ASSERT_NE(b, nullptr) << qPrintable(texts().join(u'\n'));
    // The item entered (00101 first, 00102 refused by the printer) and the
    // coupon's items after it.
    for (const auto& [code, sold, prints, total] :
         {std::tuple{"00101", true, "T**E***", "55,00"}, std::tuple{"00102", false, "T**EE**", "42,00"}}) {
        SCOPED_TRACE(code);
        local(QStringLiteral("create trigger itbalcao_recusa before update on itbalcao for each row "
                             "signal sqlstate '45000' set message_text='tabela recusada'"));
        // Each time a line not cancelled yet: the third item, then the fourth.
        const QString held = sold ? QStringLiteral("00103") : QStringLiteral("00104");
        select(b, held);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        answerRelease(QStringLiteral("CHEFE"), QString());
        key(b, Qt::Key_F4);
        ASSERT_TRUE(pos::linePrintsHeld(h())) << qPrintable(texts().join(u'\n'));
        local(QStringLiteral("drop trigger itbalcao_recusa"));
        const QStringList cancelled = callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico"));
        const size_t onCoupon = ecf::simulator().state().doc.items.size();

        if (!sold) {
            ecf::Faults f;
            f.fails.push_back({QStringLiteral("Daruma_FI_VendeItem"), 1, -1, 0});
            ecf::simulator().setFaults(f);
        }
        ui::MessageBoxScript::clear();
        type(b, QLatin1String(code));
        ecf::simulator().setFaults({});
        EXPECT_EQ(ecf::simulator().state().doc.items.size(), onCoupon + (sold ? 1 : 0)) << qPrintable(texts().join(u'\n'));
        EXPECT_FALSE(pos::linePrintsHeld(h()));
        EXPECT_EQ(value(QStringLiteral("select imprimiu from itbalcao where codigo=") + db::quote(held)), QStringLiteral("E"));
        if (sold) {
            const auto* m = static_cast<const ui::QueryGridModel*>(w<QTableView>(b, "DbgVenda")->model());
            const int codeColumn = m->columnOf(QStringLiteral("Codigo")), printColumn = m->columnOf(QStringLiteral("Imprimiu"));
            QStringList shown;
            for (int r = 0; r < m->rowCount(); ++r)
                shown << m->text(r, codeColumn) + u'|' + m->text(r, printColumn);
            EXPECT_TRUE(shown.contains(held + QStringLiteral("|E"))) << qPrintable(shown.join(u' '));
        }

        select(b, held);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(b, Qt::Key_F4);
        EXPECT_EQ(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")), cancelled) << qPrintable(texts().join(u'\n'));
        EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
        EXPECT_EQ(value(QStringLiteral("select group_concat(imprimiu order by recno separator '') from itbalcao")),
                  QLatin1String(prints));
        EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QLatin1String(total));
    }
    delete b;
}

TEST_F(ItemDeletion, WithoutTheRightASupervisorReleasesAndARefusalChangesNothing)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("BalcaoExcluirItem"));
    TBalcao* b = start(QStringLiteral("BALCAO"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    type(b, QStringLiteral("123"));
    ASSERT_EQ(items().size(), 2);

    int asked = 0;
    answerRelease(QStringLiteral("CHEFE"), QString(), &asked);
    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F4);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(texts().isEmpty()) << qPrintable(texts().join(u'\n'));
    EXPECT_EQ(items().size(), 2);

    // Released: the counter deletes the row, printed or not, and the last
    // one leaves the counter free.
    exec(QStringLiteral("update itbalcao set imprimiu='*'"));
    b->CaixaDb()->ItBalcao.open();
    for (int n = 0; n < 2; ++n) {
        answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(b, Qt::Key_F4);
    }
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(w<QLabel>(*b, "PnProduto")->text(), QStringLiteral("  Balcão Livre"));
    EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("0,00"));

    ui::MessageBoxScript::clear();
    key(b, Qt::Key_F4);
    EXPECT_EQ(texts(), QStringList{u8("ANA, Não Existem Itens Lançados para Excluir !!!")});
}

TEST_F(ItemDeletion, TheOnlyPrintedItemCancelsTheWholeCoupon)
{
    product(QStringLiteral("00123"), QStringLiteral("PARAFUSO"), 2);
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("CaixaCancelaCupomAberto"));
    h().ListaDireitos = {QStringLiteral("caixaexcluiritem")};
    TBalcao* b = cashierPrintingOn(QStringLiteral("Daruma FS345"), QStringLiteral("TA"));
    ASSERT_NE(b, nullptr);
    type(b, QStringLiteral("123"));
    ASSERT_EQ(items(), QStringList{QStringLiteral("00123|1|2|*")}) << qPrintable(texts().join(u'\n'));
    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"));
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    key(b, Qt::Key_F4);
    EXPECT_TRUE(callsOf(QStringLiteral("Daruma_FI_CancelaItemGenerico")).isEmpty());
    EXPECT_TRUE(ecf::simulator().state().lastCouponCancelled);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(w<QLabel>(*b, "PnProduto")->text(), QStringLiteral("  Caixa Livre"));
}

// F4 deletes the line the cashier highlighted, however it was highlighted.
TEST_F(ItemDeletion, F4DeletesTheHighlightedLine)
{
    const struct {
        const char* how;
        std::function<void(TBalcao*)> highlight;
    } cases[] = {
        {"a click on the line",
         [](TBalcao* b) {
             clickRow(*w<QTableView>(b, "DbgVenda"), 1);
             w<QLineEdit>(b, "DEntrada")->setFocus();
         }},
        {"Up from the entry line", [](TBalcao* b) { key(b, Qt::Key_Up); }},
        {"the grid's arrows", [](TBalcao* b) {
             auto* grid = w<QTableView>(b, "DbgVenda");
             grid->setFocus();
             key(b, Qt::Key_Down, grid);
             key(b, Qt::Key_Down, grid);
             key(b, Qt::Key_Up, grid);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SetUp();
        product(QStringLiteral("00201"), QStringLiteral("CASABLANCA"), 6.90);
        product(QStringLiteral("00202"), QStringLiteral("PIPOCA"), 5.35);
        product(QStringLiteral("00203"), QStringLiteral("REFRIGERANTE"), 5.15);
        h().ListaDireitos = {QStringLiteral("caixaexcluiritem")};
        TBalcao* b = cashierPrintingOn(QStringLiteral("Bematech - MP2100 TH FI"), QStringLiteral("01"));
        ASSERT_NE(b, nullptr) << qPrintable(texts().join(u'\n'));
        for (const char* code : {"00201", "00202", "00203"})
            type(b, QLatin1String(code));
        ASSERT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("17,40")) << qPrintable(texts().join(u'\n'));
        c.highlight(b);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        key(b, Qt::Key_F4, QApplication::focusWidget());
        EXPECT_EQ(texts(), QStringList{u8("ANA, Deseja Excluir o item [ PIPOCA ] ?")});
        EXPECT_EQ(value(QStringLiteral("select group_concat(imprimiu order by recno) from itbalcao")), QStringLiteral("*,E,*"));
        EXPECT_EQ(w<QLabel>(*b, "TotalDisplay")->text(), QStringLiteral("12,05"));
        const std::vector<ecf::Item>& printed = ecf::simulator().state().doc.items;
        ASSERT_EQ(printed.size(), 3u);
        EXPECT_TRUE(printed[1].cancelled);
        EXPECT_FALSE(printed[2].cancelled);
        TearDown();
    }
}

// ---------------------------------------------------------------- the release panel

TEST_F(ItemDeletion, ReleasePanelChecksTheCodeOrTheUserAndPassword)
{
    QStringList paid;
    shell::Screens::registerOpener(QStringLiteral("TBalcao.ExecutarPagamentoClick"),
                                   [&paid](const shell::ScreenRequest&) { paid << QStringLiteral("pago"); });
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("AutorizaPagamentoPessoaFisica"));
    releaser(QStringLiteral("BETO"), QStringLiteral("1111"), QStringLiteral("CaixaDesconto"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    const pos::internal::ReleasePanel p = pos::internal::releasePanel(*b);

    // A payment form: the challenge and its code.
    pos::internal::openReleasePanel(*b, QString::fromUtf16(pos::internal::kLiberarFormaPagamento));
    EXPECT_EQ(p.LbApelidoExclusao->text(), u8("Código"));
    EXPECT_TRUE(p.ApelidoExclusao->isReadOnly());
    const QString challenge = p.ApelidoExclusao->text();
    QImage picture = w<QFrame>(*b, "PnExcluir")->grab().toImage();
    EXPECT_TRUE(keepPicture(picture, QStringLiteral("pnexcluir.png")));
    ui::MessageBoxScript::clear();
    QTest::keyClicks(p.SenhaExclusao, QStringLiteral("x") + pos::CodigoLiberacaoPagamento(challenge));
    QTest::keyClick(p.SenhaExclusao, Qt::Key_Return);
    EXPECT_EQ(texts(), QStringList{challenge + u8(", Senha de Liberação Incorreta !!!")});
    EXPECT_TRUE(w<QFrame>(*b, "PnExcluir")->isVisible());
    p.SenhaExclusao->setText(pos::CodigoLiberacaoPagamento(challenge));
    QTest::keyClick(p.SenhaExclusao, Qt::Key_Return);
    EXPECT_EQ(paid, QStringList{QStringLiteral("pago")});
    EXPECT_FALSE(w<QFrame>(*b, "PnExcluir")->isVisible());
    EXPECT_EQ(p.LbApelidoExclusao->text(), u8("Usuário"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + h().auditLog().auditTableName() + u8(" where operacao='LIBERAÇÃO'")),
              QStringLiteral("1"));
    shell::Screens::unregisterOpener(QStringLiteral("TBalcao.ExecutarPagamentoClick"));

    // A natural person's payment: the user, his password and his right.
    const struct {
        const char* user;
        const char* password;
        const char* message;  // after the name
        bool released;
    } cases[] = {
        {"NINGUEM", "1", ", Nome do Operador não Encontrado !!!", false},
        {"CHEFE", "9999", ", Sua Senha não Confere !!!", false},
        {"BETO", "1111", ", Sua Senha não tem direito a Liberar Forma de Pagamento para Pessoa Física !!!", false},
        {"CHEFE", "4321", nullptr, true},
    };
    for (const auto& c : cases) {
        pos::internal::paymentReleaseFlags().PagamentoPessoaFisicaLiberado = false;
        pos::internal::openReleasePanel(*b, QString::fromUtf16(pos::internal::kLiberarPessoaFisica));
        EXPECT_FALSE(p.ApelidoExclusao->isReadOnly());
        ui::MessageBoxScript::clear();
        QTest::keyClicks(p.ApelidoExclusao, QLatin1String(c.user));
        QTest::keyClick(p.ApelidoExclusao, Qt::Key_Return);
        QTest::keyClicks(p.SenhaExclusao, QLatin1String(c.password));
        QTest::keyClick(p.SenhaExclusao, Qt::Key_Return);
        EXPECT_EQ(texts(), c.message ? QStringList{QLatin1String(c.user) + u8(c.message)} : QStringList()) << c.user;
        EXPECT_EQ(pos::internal::paymentReleaseFlags().PagamentoPessoaFisicaLiberado, c.released) << c.user;
        QTest::keyClick(p.SenhaExclusao, Qt::Key_Escape);
        EXPECT_FALSE(w<QFrame>(*b, "PnExcluir")->isVisible()) << c.user;
    }
}

TEST(ReleaseCode, IsAWholeNumberDerivedOnlyFromTheChallenge)
{
    const QString code = pos::CodigoLiberacaoPagamento(QStringLiteral("123456"));
    bool number = false;
    EXPECT_LT(code.toLongLong(&number), 1000000);
    EXPECT_TRUE(number);
    EXPECT_EQ(pos::CodigoLiberacaoPagamento(QStringLiteral(" 123456 ")), code);
    EXPECT_NE(pos::CodigoLiberacaoPagamento(QStringLiteral("123457")), code);
    EXPECT_NE(code, QStringLiteral("123456"));
    for (const char* bad : {"", "abc", "-1", "999999", "12,5"})
        EXPECT_TRUE(pos::CodigoLiberacaoPagamento(QLatin1String(bad)).isEmpty()) << bad;
}

} // namespace
