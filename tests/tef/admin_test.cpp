// The administrative operations started from the counter's keys and panels.
#include "helpers.h"
#include "teffixture.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tef_testing;

namespace {

using testing_support::u;

// Stands in for the counter: a window with the two administrative panels and a button, wired up by
// installCounterTefControls. The tests open panels by Ctrl keys or clicks, then check what the
// manager logged, the printed paper or the panel itself.
class Admin : public TefTest {
protected:
    // Declared before the panels and the button: members are built in this order, and their
    // initializers already take &window as parent. The window owns them, so the raw pointers are
    // not deleted here.
    QWidget window;
    QFrame* PnAdmTEF = panel(u("PnAdmTEF"));
    QFrame* PnAdmTefSotech = panel(u("PnAdmTefSotech"));
    QPushButton* util = new QPushButton(u("Administrativo TEF"), &window);

    // Starts hidden, so a later isVisible() shows that the key or the button opened it. The label
    // is named after the panel ("PnAdmTEF" gives "PnAdmTEFTitulo").
    QFrame* panel(const QString& name)
    {
        auto* f = new QFrame(&window);
        f->setObjectName(name);
        auto* l = new QVBoxLayout(f);
        auto* t = new QLabel(f);
        t->setObjectName(name + u("Titulo"));
        l->addWidget(t);
        f->hide();
        return f;
    }
    void SetUp() override
    {
        TefTest::SetUp();
        window.resize(1024, 700);
        tef::installCounterTefControls(h(), {&window, PnAdmTEF, PnAdmTefSotech, util});
        window.show();
        QApplication::setActiveWindow(&window);
        // A failure here skips the test body, so no key is typed into an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void ctrl(Qt::Key key) { QTest::keyClick(&window, key, Qt::ControlModifier); }
};

TEST_F(Admin, CtrlF2SendsActivationThenTheAdministrativeRequest)
{
    startManager(u("hipertef.exe"));
    ctrl(Qt::Key_F2);
    const std::vector<Taken> sent = taken(2);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].kind, u("ATV"));
    EXPECT_EQ(sent[0].folder, u("hiper"));
    EXPECT_EQ(sent[1].kind, u("ADM"));
    EXPECT_EQ(sent[1].folder, u("hiperlink"));
}

TEST_F(Admin, SotechCancellationMarksOnlyItsOwnRequest)
{
    h().setSetting(u("TipoTef"), u("Sotech"));
    startManager(u("javaw.exe"));
    ctrl(Qt::Key_F1);
    ASSERT_TRUE(PnAdmTefSotech->isVisible());
    EXPECT_TRUE(taken().empty());  // nothing is sent until a button is used
    // This click's request carries "011-000 = 10"; the Visanet request that follows must not, so
    // the mark may not outlive its own request.
    PnAdmTefSotech->findChild<QPushButton*>(u("CancalamentoSotech"))->click();
    tef::RunVisanetAdminTransaction(h());
    // The two administrative requests, both taken before the second's answer
    // came back; the undoing of a voucher that found no printer here may go
    // between or after them.
    std::vector<Taken> sent;
    for (const Taken& t : taken(2))
        if (t.kind == u("ADM"))
            sent.push_back(t);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].folder, u("dial"));
    EXPECT_TRUE(sent[0].lines.contains(u("011-000 = 10")));
    EXPECT_FALSE(sent[1].lines.contains(u("011-000 = 10")));
}

TEST_F(Admin, VisanetReceiptPrintsInAReportAndIsConfirmed)
{
    login(u("Bematech - MP2100 TH FI"));
    QJsonObject receipt = approve({u("RELATORIO TEF"), u("FIM")}, u("VISANET"));
    // approve() builds a rule for CRT; the kind is replaced so that the rule answers the
    // administrative request.
    receipt[u("kind")] = u("ADM");
    startManager(u("tef_dial.exe"), {receipt});
    tef::RunVisanetAdminTransaction(h());
    const std::vector<Taken> sent = taken(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].kind, u("ADM"));
    EXPECT_EQ(sent[1].kind, u("CNF"));
    EXPECT_EQ(sent[1].folder, u("dial"));
    const QString paper = journal();
    // The inner search finds the report's title and the outer one starts from there, so the text
    // counts only when printed after the title.
    EXPECT_GT(paper.indexOf(u("RELATORIO TEF"), paper.indexOf(u("RELATÓRIO GERENCIAL"))), 0) << paper.toStdString();
    EXPECT_FALSE(tef::SessaoTef(h()).ModoAdministrativo);
}

TEST_F(Admin, PanelRenders)
{
    util->click();
    ASSERT_TRUE(PnAdmTEF->isVisible());
    EXPECT_EQ(PnAdmTEF->findChild<QLabel*>(u("PnAdmTEFTitulo"))->text(), u("Administrativas de TEF"));
    testing_support::keepPicture(PnAdmTEF, u("PnAdmTEF.png"));
}

} // namespace
