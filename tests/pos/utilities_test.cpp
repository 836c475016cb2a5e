// The counter's utilities panel: F11 shows its seven tabs, the buttons that
// hang on the mode and the rights, Esc closes it back to the entry field.
#include "sale_fixture.h"
#include "pos/utilities/pnutil.h"
#include "pos/api/tillpanels.h"
#include "shell/menu/screens.h"
#include "tef/tef_api.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

using namespace pos_testing;

namespace {

class Utilities : public SaleTest {
protected:
    void TearDown() override
    {
        closeCounter();
        h().ListaDireitos.clear();
        h().setSetting(QStringLiteral("TipoUsuario"), QString());
        SaleTest::TearDown();
    }
    static QPushButton* button(TBalcao* b, const char* name)
    {
        return w<QFrame>(b, "PnUtil")->findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

TEST_F(Utilities, F11ShowsTheSevenTabsAndEscGoesBackToTheEntryField)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F11);
    ASSERT_TRUE(w<QFrame>(b, "PnUtil")->isVisible());
    auto* tabs = w<QFrame>(b, "PnUtil")->findChild<QTabWidget*>(QStringLiteral("PgUtil"));
    ASSERT_NE(tabs, nullptr);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&1 Principal"), QStringLiteral("&2 Fechamento de Caixa"),
                                     u8("&3 Transferência via FTP"), QStringLiteral("&4 Nota Fiscal Paulista"),
                                     u8("&5 Cartão Banese"), QStringLiteral("&6 Petrax"),
                                     QStringLiteral("&7 Outras Funcionalidades")}));
    // Each tab holds its buttons, the card ones moved onto theirs.
    const struct {
        int tab;
        const char* name;
        const char* caption;
    } placed[] = {{0, "BtCaixaRetirada", "&Retirada"},
                  {0, "BtCaixaEditarMovimento", "Movimento de Vendas"},
                  {0, "BtRelatorioCaixa", "F2 - Gerar Relatório de Movimento de Caixa em Tela"},
                  {1, "BtFechamentoOperadora", "Fec&Hamento de Caixa Pelo(a) Usuário(a)"},
                  {2, "BtInternet", "Enviar / Receber dados via Internet"},
                  {4, "CancelaBanese", "Cancela Banese"},
                  {5, "BtEncerrante", "Encerrante"},
                  {6, "BtCaixaExcluirVenda", "E&xcluir Operação"},
                  {6, "BtCaixaPapeImpressao", "Papel de Impressão"}};
    for (const auto& p : placed) {
        QPushButton* bt = button(b, p.name);
        ASSERT_NE(bt, nullptr) << p.name;
        EXPECT_EQ(bt->parentWidget(), tabs->widget(p.tab)) << p.name;
        EXPECT_EQ(bt->text(), u8(p.caption)) << p.name;
    }
    // Off the forecourt the meter closing is off.
    EXPECT_FALSE(button(b, "BtEncerrante")->isEnabled());
    if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR"))
        b->window()->grab().save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + QStringLiteral("/pnutil.png"));

    // Esc on a button of another tab closes the panel.
    tabs->setCurrentIndex(6);
    QPushButton* paper = button(b, "BtCaixaPapeImpressao");
    paper->setFocus();
    key(b, Qt::Key_Escape, paper);
    EXPECT_FALSE(w<QFrame>(b, "PnUtil")->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));

    // Esc on the panel opened again, nothing focused but its tabs.
    key(b, Qt::Key_F11);
    ASSERT_TRUE(w<QFrame>(b, "PnUtil")->isVisible());
    key(b, Qt::Key_Escape, QApplication::focusWidget());
    EXPECT_FALSE(w<QFrame>(b, "PnUtil")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
}

// The paper button and the CAT-52 button open their panels.
TEST_F(Utilities, ButtonsOpenTheirPanelOrAStandIn)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F11);
    button(b, "BtCaixaPapeImpressao")->click();
    QApplication::processEvents();
    EXPECT_FALSE(w<QFrame>(b, "PnUtil")->isVisible());
    EXPECT_TRUE(w<QFrame>(b, "PnImpressao")->isVisible());
    pos::internal::SaidaClick(*b);
    w<QFrame>(b, "PnImpressao")->hide();

    key(b, Qt::Key_F11);
    button(b, "BtNotaFiscalPaulista")->click();
    QApplication::processEvents();
    EXPECT_FALSE(w<QFrame>(b, "PnUtil")->isVisible());
    EXPECT_TRUE(w<QFrame>(b, "pnCat52")->isVisible());
}

// The card-administration buttons: Esc leaves the card panels and ends the
// administrative operation; other keys do not press them.
TEST_F(Utilities, EscOnACardAdministrationButtonEndsTheAdministrativeOperation)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    auto* visa = b->findChild<QPushButton*>(QStringLiteral("AdminTEF_Visa_RedeCard"));
    ASSERT_NE(visa, nullptr);
    int pressed = 0;
    QObject::connect(visa, &QPushButton::clicked, b, [&pressed] { ++pressed; });
    tef::SessaoTef(h()).ModoAdministrativo = true;
    w<QFrame>(b, "PnAdmTEF")->show();
    visa->setFocus();
    key(b, Qt::Key_Space, visa);
    key(b, Qt::Key_Return, visa);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(tef::SessaoTef(h()).ModoAdministrativo);
    key(b, Qt::Key_Escape, visa);
    EXPECT_FALSE(tef::SessaoTef(h()).ModoAdministrativo);
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
}

// The data exchange: without its program the counter stays; after a
// reception with "ZerarEstoque" every balance is 0, after a sending alone
// none is, and the counter closes after every exchange.
TEST_F(Utilities, TheDataExchangeRunsTheExchangeProgramAndClosesTheCounter)
{
    product(QStringLiteral("A1"), QStringLiteral("ARROZ"), 10);
    const QString program = hub->folder().file(QStringLiteral("rivuna"));
    QFile::remove(program);
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    key(b, Qt::Key_F11);
    ui::MessageBoxScript::clear();
    button(b, "BtInternet")->click();
    QApplication::processEvents();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(u8("ANA, foi clicado no ícone do programa de intercâmbio"))) << qPrintable(texts()[0]);
    EXPECT_TRUE(b->isVisible());
    closeCounter();

    QFile exe(program);
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    h().ListaConfigLocal = {QStringLiteral("zerarestoque")};
    for (const char* marker : {"internet/enviar/sucesso.db", "internet/recebido/sucesso.db"}) {
        QString role;
        // The fake stands in for the panel only here: the opener that was
        // registered before comes back when the scope ends.
        const shell::ScopedOpener fake(QStringLiteral("TAutoria.MostraRivuna"), [&role, marker](const shell::ScreenRequest& r) {
            role = r.args.value(0);
            const QString path = hub->folder().file(QLatin1String(marker));
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            f.open(QIODevice::WriteOnly);
        });
        TBalcao* c = start();
        ASSERT_NE(c, nullptr);
        key(c, Qt::Key_F11);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));  // leaving the counter
        button(c, "BtInternet")->click();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(role, QStringLiteral("FILIAL"));
        EXPECT_EQ(value(QStringLiteral("select Saldo+0 from estoque")),
                  QLatin1String(marker).contains(QLatin1String("recebido")) ? QStringLiteral("0") : QStringLiteral("100"))
            << marker;
        EXPECT_EQ(pos::internal::Balcao(), nullptr) << marker << qPrintable(texts().join(u'\n'));
        closeCounter();
        QFile::remove(hub->folder().file(QLatin1String(marker)));
    }
    QFile::remove(program);
}

// Withdrawal and entry follow their rights in the cashier mode only; the
// supervisor's check needs a supervisor.
TEST_F(Utilities, CashButtonsFollowTheModeAndTheRights)
{
    const struct {
        const char* mode;
        QStringList rights;
        const char* userType;
        bool withdrawal, entry, operatorClose, supervisorCheck;
    } cases[] = {
        {"CAIXA", {QStringLiteral("caixaexefetivasangria")}, "", true, false, true, false},
        {"CAIXA", {QStringLiteral("CaixaExEfetivaSuprimento")}, "SUPERVISOR", false, true, true, true},
        {"BALCAO", {QStringLiteral("caixaexefetivasangria"), QStringLiteral("caixaexefetivasuprimento")}, "SUPERVISOR",
         false, false, false, false},
    };
    for (const auto& c : cases) {
        h().ListaDireitos = c.rights;
        h().setSetting(QStringLiteral("TipoUsuario"), QString::fromLatin1(c.userType));
        TBalcao* b = start(QString::fromLatin1(c.mode));
        ASSERT_NE(b, nullptr) << c.mode;
        EXPECT_EQ(button(b, "BtCaixaRetirada")->isEnabled(), c.withdrawal) << c.mode << c.userType;
        EXPECT_EQ(button(b, "BtCaixaEntrada")->isEnabled(), c.entry) << c.mode << c.userType;
        EXPECT_EQ(button(b, "BtFechamentoOperadora")->isEnabled(), c.operatorClose) << c.mode << c.userType;
        EXPECT_EQ(button(b, "BtFechamentoSupervisor")->isEnabled(), c.supervisorCheck) << c.mode << c.userType;
        closeCounter();
    }
}

// The counter hiding its pop-ups (a new sale, F-keys) closes the cash,
// sale and report panels; the closing, the card and the fiscal panels stay
// until their own Esc.
TEST_F(Utilities, TheCounterHidesTheCashPanelsAndLeavesTheClosingOnes)
{
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    const char* hidden[] = {"PnUtil", "PnRetirada", "PnReceber", "PnExcluirVenda", "PnEstornar", "PnSangria"};
    const char* kept[] = {"PnFechamento", "PnCancelaBanese", "PnMemoSangria", "PnImpressao", "pnCat52", "PnAdmTEF"};
    for (const char* name : hidden)
        w<QFrame>(b, name)->show();
    for (const char* name : kept)
        w<QFrame>(b, name)->show();
    b->hidePanels();
    for (const char* name : hidden)
        EXPECT_FALSE(w<QFrame>(b, name)->isVisible()) << name;
    for (const char* name : kept)
        EXPECT_TRUE(w<QFrame>(b, name)->isVisible()) << name;
}

} // namespace
