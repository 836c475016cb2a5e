// The till report options panel and the movement report, worked by keys as
// the cashier works them; the reports are read from their text export.
#include "sale_fixture.h"
#include "data/documentkinds.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "platform/report/bandedreport.h"
#include "fiscal/api/panel.h"
#include "pos/reports/tillreports.h"
#include "refusedrows.h"
#include "reportfit.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/printers.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <tuple>

using namespace pos_testing;

namespace {

// Adds to SaleTest what the till reports need: two more tables, a helper that writes cash-book
// rows, and a way to read a report out of its preview. Tests either drive the panel by keys and
// compare previewed, or fill a TillReportOptions and call the report functions directly, which
// skips the panel and its release.
class TillReports : public SaleTest {
protected:
    // Runs once for the whole suite, after the base has set up what ensure works on. The tables
    // therefore outlive a single test, and their rows are cleared in SetUp instead.
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"vendadet", "recpag"})
            ensure(QString::fromLatin1(t), false);
    }
    // Runs before each test, the base first because the statements below go through the hub and
    // the database it prepares. The two tables emptied here are the ones this suite adds. A sale
    // line or receivable left by an earlier test would otherwise enter the item counts and the
    // pending receivables of the next.
    void SetUp() override
    {
        SaleTest::SetUp();
        for (const char* t : {"vendadet", "recpag"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        h().setSetting(QStringLiteral("DefaultImpressao"), QString());
        // The machine's default printer taken now, not while a preview is shown.
        h().printers().StorePrinterPaperSize();
        // The expected texts are spelt with R$, as in "Em Caixa R$", so the currency sign is fixed
        // here rather than taken from whatever the settings hold.
        h().setSetting(QStringLiteral("GlobalMoeda"), QStringLiteral("R$"));
        // ANA is the cashier the tests expect on the panel and in the report headings, and the
        // operator that cash() writes on its rows.
        exec(QStringLiteral("insert into senhagr (apelido,tipousuario) values ('ANA','CAIXA')"));
        previewed.clear();
    }
    // The counter is closed while the base's set-up still stands, and the rights are emptied
    // before the next test. A right left in ListaDireitos would let the panel open without a
    // supervisor, and the tests that count releases would then find none.
    void TearDown() override
    {
        closeCounter();
        h().ListaDireitos.clear();
        SaleTest::TearDown();
    }
    // The form in which dates are written to the tables. The report options and the panel's fields
    // take dd/MM/yyyy instead, so the two are not interchangeable.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // A cash-book row of today.
    static void cash(const QString& forma, double value, const QString& seller, const QString& client,
                     const QString& document, const QString& till = QStringLiteral("01"),
                     const QString& company = QStringLiteral("LOJA"))
    {
        // For a sale row the form column holds the form of payment and the seller column the
        // seller. For a cash movement the form column holds the movement's text, such as "( - )
        // Retirada frete", and the seller column the form it was made in, such as DINHEIRO. The
        // value keeps its sign, so a withdrawal is passed negative. QString::number keeps six
        // significant digits here, enough for 44.98 or 1100 but not for 12345.67.
        exec(QStringLiteral("insert into caixa (Empresa,NumeroCaixa,DataEmissao,FormaPagamento,Valor,Vendedor,Cliente,"
                            "Documento,Operador) values (%1,%2,%3,%4,%5,%6,%7,%8,'ANA')")
                 .arg(db::quote(company), db::quote(till), db::quote(today()), db::quote(forma), QString::number(value),
                      db::quote(seller), db::quote(client), db::quote(document)));
    }
    // Finds a control inside the options panel by its object name. findChild gives null when no
    // child has both that name and the type T, so the type asked for must be the control's class
    // or one of its bases.
    template <typename T>
    static T* on(TBalcao* b, const char* name)
    {
        return w<QFrame>(b, "PnSangria")->findChild<T*>(QString::fromLatin1(name));
    }
    // The report in the preview: its text kept, the preview closed.
    void closePreviewKeepingItsText()
    {
        // Call this before the key that runs the report. The timer fires from whichever event loop
        // is running, so it reaches the preview even while the key click has not yet returned. It
        // belongs to qApp because it must outlive this function, and it writes to the fixture, so
        // the preview has to appear within the same test.
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
            print::PreviewWindow* w = print::previewWindow();
            // Until the window is shown and holds a report the tick does nothing, and the next
            // one, 10 ms later, looks again.
            if (!w->isVisible() || !w->report())
                return;
            // Stopped before the report is read, so that no further tick handles the same preview
            // twice. deleteLater is used because the timer cannot be destroyed inside its own
            // signal.
            poll->stop();
            poll->deleteLater();
            // The text export belongs to the banded report. For another kind of report previewed
            // stays as it was, but the window is still closed below, so the test goes on to its
            // comparisons instead of hanging.
            if (auto* r = dynamic_cast<report::BandedReport*>(w->report())) {
                previewed = r->text();
                // Every figure of a till report whole on its page.
                EXPECT_EQ(testing_support::reportMisfits(*r).join(u'\n'), QString()) << qPrintable(r->title);
                // With the variable set, the first page is also drawn to a picture for looking at;
                // no check depends on it. The file name is fixed, so each report previewed in a
                // run overwrites the picture of the one before.
                if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR")) {
                    QImage page(1024, 1448, QImage::Format_RGB32);
                    page.fill(Qt::white);
                    QPainter painter(&page);
                    // Makes one painter unit a millimetre: 1024 pixels over the 210 mm of an A4
                    // width is about 4.88 pixels each, and 297 mm at that scale gives the 1448
                    // pixels of height. The area handed to paintPage, 190 by 277, is A4 less 10 mm
                    // on every side.
                    painter.scale(1024 / 210.0, 1024 / 210.0);
                    painter.translate(r->margins.left(), r->margins.top());
                    r->paintPage(0, painter, QRectF(0, 0, 190, 277));
                    painter.end();
                    // Only the upper 768 of the 1448 rows are saved, roughly the first 157 mm of
                    // the page.
                    page.copy(0, 0, 1024, 768).save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + QStringLiteral("/fechamentocaixa.png"));
                }
            }
            // Closed last, once the text has been taken from the report the window holds.
            w->BtFechar->click();
        });
        poll->start();
    }
    // F11, F2: the options panel.
    static void openPanel(TBalcao* b)
    {
        // Key events and focusWidget() depend on the active window, so the counter is activated
        // and the pending events handled before the first key.
        b->window()->activateWindow();
        QApplication::processEvents();
        key(b, Qt::Key_F11);
        // An ASSERT in a helper returns from the helper only and the test carries on, so a test
        // that relies on the panel checks PnSangria itself after calling this.
        ASSERT_TRUE(w<QFrame>(b, "PnUtil")->isVisible());
        // Sent to the widget that has the focus after F11, not to the counter, because opening
        // PnUtil may have moved the focus.
        key(b, Qt::Key_F2, QApplication::focusWidget());
        // The counter's window active again after a release dialog.
        b->window()->activateWindow();
        QApplication::processEvents();
    }
    // The details of the audit rows of an operation.
    static QStringList audits(const QString& operation)
    {
        // No order is asked of the database, so callers count the rows, or read the first one
        // after checking that there is just one.
        return rows(QStringLiteral("select Detalhe from ") + h().auditLog().auditTableName() + QStringLiteral(" where Operacao=")
                    + db::quote(operation));
    }
    // Today's report of till 01 of LOJA with its sales, their lines and
    // the paid service orders, the forms left out.
    static pos::TillReportOptions salesAndOrdersOfToday()
    {
        // The operator is left at its default, and sales written by ANA are still expected in the
        // figures. Tests that need an operator or the forms set them on the returned copy.
        pos::TillReportOptions o;
        o.start = o.end = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        o.till = QStringLiteral("01");
        o.company = QStringLiteral("LOJA");
        o.sales = o.products = o.serviceOrders = true;
        o.formsShown = false;
        return o;
    }
    // Written by the timer in closePreviewKeepingItsText and read once the key that ran the report
    // has returned. It stays empty while no banded report has been previewed.
    QString previewed;
};

// Without the right a supervisor releases the panel and again the report,
// which then runs for today and this till; a wrong date stops the run at
// the date.
TEST_F(TillReports, WithoutTheRightTheReleaseIsAskedTwiceAndADateIsChecked)
{
    // Unlike most panel tests, this one leaves relatoriocaixatela out of the cashier's own
    // ListaDireitos, which is what makes F2 ask for a supervisor.
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("RelatorioCaixaTela"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // Emptied after the counter has started, so that the single release row expected below can
    // only come from opening the panel.
    exec(QStringLiteral("delete from ") + h().auditLog().auditTableName());
    int asked = 0;
    // The counter adds up over both releases of this test: 1 after the panel opens, 2 after the
    // report has run. It is passed by address and so must live as long as an answer is awaited.
    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
    openPanel(b);
    ASSERT_EQ(asked, 1);
    ASSERT_TRUE(w<QFrame>(b, "PnSangria")->isVisible());
    EXPECT_FALSE(w<QFrame>(b, "PnUtil")->isVisible());
    auto* start = on<QLineEdit>(b, "DataInicioSangria");
    EXPECT_EQ(QApplication::focusWidget(), start);
    EXPECT_EQ(start->text(), h().setting(QStringLiteral("DataDisplay")));
    EXPECT_EQ(on<QLineEdit>(b, "EdCaixa")->text(), QStringLiteral("01"));
    EXPECT_EQ(w<QComboBox>(b, "CbOperador")->currentText(), QStringLiteral("ANA"));
    EXPECT_EQ(w<QComboBox>(b, "CbEmpresa")->currentText(), QStringLiteral("LOJA"));
    const QStringList released = audits(u8("Autorização para Relatório"));
    ASSERT_EQ(released.size(), 1);
    EXPECT_TRUE(released[0].contains(u8("\nLiberação de Para Emitir Relatório de Caixa, Local Caixa [01]\r\nLiberador:CHEFE")))
        << qPrintable(released[0]);
    if (qEnvironmentVariableIsSet("ZIVARA_RENDER_DIR"))
        b->window()->grab().save(qEnvironmentVariable("ZIVARA_RENDER_DIR") + QStringLiteral("/pnsangria.png"));

    // An impossible start date: its message, the focus back on it, nothing run.
    start->setText(QStringLiteral("32/03/2025"));
    // Forgets the messages shown so far, so that texts() can be compared with the one message
    // about the date.
    ui::MessageBoxScript::clear();
    // Enter on CbEmpresa, the last field of the panel, runs the chosen report. The panel tests
    // here all start their reports with this key.
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(texts(), QStringList{u8("ANA a data Início da Sangria do Caixa está Incorreta, por favor Verifique.")});
    EXPECT_EQ(QApplication::focusWidget(), start);
    // The report's audit row is not written for a refused date, so the check of the dates comes
    // before the run is recorded.
    EXPECT_TRUE(audits(u8("RELATÓRIO")).isEmpty());

    // Another period and till: the second release brings the report back to
    // today and this till.
    cash(QStringLiteral("DINHEIRO"), 40, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
    // The values differ by till so that the figure tells which one the report read: 40,00 for till
    // 01, 7,00 for till 02.
    cash(QStringLiteral("DINHEIRO"), 7, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/02-F01"),
         QStringLiteral("02"));
    // The start date and till typed here are exactly what the second release must undo. If they
    // were kept, the heading would show 01/01/2020 and till 02.
    start->setText(QStringLiteral("01/01/2020"));
    on<QLineEdit>(b, "EdCaixa")->setText(QStringLiteral("02"));
    // The answer is given anew for the second release and the preview watcher armed after it, both
    // before the key, because the key brings up the release dialog and then the preview.
    answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
    closePreviewKeepingItsText();
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    // One release for the panel and one for this run. The run stopped at the wrong date added
    // none, otherwise the count would be 3.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(previewed.contains(QStringLiteral("Operador(a): ANA   Caixa: 01"))) << qPrintable(previewed);
    EXPECT_TRUE(previewed.contains(QStringLiteral("De: ") + h().setting(QStringLiteral("DataDisplay")))) << qPrintable(previewed);
    // 40,00 is the row of till 01 alone. With the till 02 typed above it would be 7,00, and with
    // both tills 47,00.
    EXPECT_TRUE(previewed.contains(QStringLiteral("Em Caixa R$              40,00"))) << qPrintable(previewed);
    EXPECT_FALSE(w<QFrame>(b, "PnSangria")->isVisible());
    // With the preview closed the counter's window has to be active again, otherwise focusWidget()
    // says nothing about where the panel left the cashier.
    b->window()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w<QLineEdit>(b, "DEntrada"));
    // Exactly one row for the two attempts: the run with the wrong date left none and the released
    // one left its own.
    ASSERT_EQ(audits(u8("RELATÓRIO")).size(), 1);
    EXPECT_TRUE(audits(u8("RELATÓRIO"))[0].endsWith(u8("\nRelatório de Caixa")));
}

// The blocks of the movement report: each form and cash movement, the
// sellers, the documents; a withdrawal lowers the form it was made in, an
// exchange stays out of the cash, cash movements make no seller line and a
// negative sale row lowers its form only.
// The panel opened a second time is laid out as the first time: every
// control at its size, the whole panel inside the counter's window.
TEST_F(TillReports, ThePanelOpensWholeEveryTime)
{
    releaser(QStringLiteral("CHEFE"), QStringLiteral("4321"), QStringLiteral("RelatorioCaixaTela"));
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    auto* panel = w<QFrame>(b, "PnSangria");
    // The panel's size in the first pass, kept as the measure for the second.
    QSize first;
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        int asked = 0;
        // The cashier has no right of his own here, so each opening asks for a release and the
        // answer is prepared again in every pass.
        answerRelease(QStringLiteral("CHEFE"), QStringLiteral("4321"), &asked);
        openPanel(b);
        ASSERT_TRUE(panel->isVisible());
        // The smallest size at which the panel's layout can show its controls whole. A panel below
        // it would cut some of them off.
        const QSize needed = panel->minimumSizeHint();
        EXPECT_GE(panel->width(), needed.width());
        EXPECT_GE(panel->height(), needed.height());
        // geometry() is in the parent's coordinates, so it is compared with a rectangle of the
        // parent's size placed at 0,0 and not with the parent's own geometry.
        EXPECT_TRUE(QRect(QPoint(0, 0), panel->parentWidget()->size()).contains(panel->geometry()));
        if (time == 1)
            first = panel->size();
        else
            EXPECT_EQ(panel->size(), first);
        // Each report shows its own fields: the panel holds them whole,
        // whichever was chosen when it was last left.
        for (const char* report : {"CkTotalIndependente", "CkCaixaTela", "CkDetalheRecebimento", "CkTotalIndependente"}) {
            SCOPED_TRACE(report);
            // The list ends with the button it begins with, so every report is reached from
            // another one, and the first pass closes the panel with CkTotalIndependente chosen.
            // The second opening has to give the same size from that state.
            QTest::mouseClick(on<QRadioButton>(b, report), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
            EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
            EXPECT_TRUE(QRect(QPoint(0, 0), panel->parentWidget()->size()).contains(panel->geometry()));
        }
        // Escape in the start date closes the panel without running anything, which leaves the
        // counter ready for the next pass.
        QTest::keyClick(on<QLineEdit>(b, "DataInicioSangria"), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(panel->isVisible());
    }
}

// The numbers of till 01: the drawer is 100 - 30 + 20 = 90, with the cheques left out. PEDRO has
// 100 + 15 = 115 with the exchange, PAULO 50, together 165. CHEQUE is 50 - 5 = 45, while PAULO
// stays at 50. The line DINHEIRO keeps its 100,00 here because the withdrawal has a line of its
// own and lowers only the drawer.
TEST_F(TillReports, TheMovementReportCountsEachRowInItsBlocks)
{
    // With the right in the list the panel opens without a release, so the dates and the till set
    // on it stay as the test leaves them. The name is written in lower case here.
    h().ListaDireitos = {QStringLiteral("relatoriocaixatela")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    cash(QStringLiteral("DINHEIRO"), 100, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
    cash(QStringLiteral("CHEQUE"), 50, QStringLiteral("PAULO"), QStringLiteral("MARIA"), QStringLiteral("VN-00000002/01-F01"));
    cash(QStringLiteral("CHEQUE"), -5, QStringLiteral("PAULO"), QStringLiteral("MARIA"), QStringLiteral("VN-00000002/01-F02"));
    cash(QStringLiteral("( - ) Retirada frete"), -30, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("( - ) Retirada"));
    cash(QStringLiteral("( + ) Troco inicial"), 20, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("( + ) Entrada"));
    cash(QStringLiteral("( # ) Troca de Mercadoria"), 15, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("TC-00000001/01"));
    // A row of another till, large enough to show in any sum it wrongly entered. The second sale
    // below, whose number ends in /02, serves the same end for the list and for "Vendas R$", which
    // must stay at 100,00.
    cash(QStringLiteral("DINHEIRO"), 999, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000009/02-F01"),
         QStringLiteral("02"));
    exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,CupomFiscal,Operador) "
                        "values ('LOJA','VN-00000001/01','1',%1,'JOSE','PEDRO',2,100,'000123','ANA'), "
                        "('LOJA','VN-00000009/02','1',%1,'JOSE','PEDRO',0,999,'','ANA')")
             .arg(db::quote(today())));
    openPanel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnSangria")->isVisible());
    // Lists the sales one by one. With the button up the report gives their totals only, as the
    // test of a whole day checks.
    w<QPushButton>(b, "CkVendas")->setChecked(true);
    closePreviewKeepingItsText();
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    const QString date = h().setting(QStringLiteral("DataDisplay"));
    // Turns dd/MM/yyyy into the short date of the sale lines: for 14/12/2026 the first six
    // characters "14/12/" and, from the ninth on, "26" give 14/12/26.
    const QString shortDate = date.left(6) + date.mid(8);
    // The exchange has its line, out of the cash; the last form written
    // (CHEQUE) and the last seller (PAULO) close their blocks.
    EXPECT_EQ(previewed, QStringLiteral("Fechamento de Caixa\n"
                                        "Empresa: LOJA   De: %1 Até: %1\n"
                                        "Operador(a): ANA   Caixa: 01\n"
                                        "Total por Forma de Pagamento\n"
                                        "-----------------------------------------------------------------------------------------------\n"
                                        " CAIXA INICIAL                                               0,00\n"
                                        "( # ) Troca de Mercadoria                                   15,00\n"
                                        "( + ) Troco inicial                                         20,00\n"
                                        "( - ) Retirada frete                                       -30,00\n"
                                        "DINHEIRO                                                   100,00\n"
                                        "CHEQUE                                                      45,00\n"
                                        "Total por Vendedor\n"
                                        "-----------------------------------------------------------------------------------------------\n"
                                        "PEDRO                                                      115,00\n"
                                        "PAULO                                                       50,00\n"
                                        "Venda          Cliente                   Vendedor/Oper  Data      Cupom       Desc        Total\n"
                                        "-----------------------------------------------------------------------------------------------\n"
                                        "VN-00000001/01 JOSE                      PEDRO          %2  000123      2,00       100,00\n"
                                        "Em Caixa R$              90,00  Serviços R$               0,00  Vendedor R$             165,00\n"
                                        "Itens Venda                  0  Itens Devolução              0  Vendas R$               100,00\n"
                                        "Desc R$                   2,00  Saídas R$               -30,00  Entradas R$              20,00\n"
                                        "-----------------------------   -----------------------------   -----------------------------\n"
                                        "Ass. Operador                   Visto 1                         Visto 2\n")
                             .arg(date, shortDate))
        << qPrintable(previewed);
}

// The sellers are listed as the database orders texts: without case, with
// the accents of their letters (the seller written last closes the block,
// after the others).
TEST_F(TillReports, TheSellersAreListedAsTheDatabaseOrdersTheirNames)
{
    h().ListaDireitos = {QStringLiteral("relatoriocaixatela")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // Mixed cases and accents on purpose, so that a sort by character codes would give another
    // order than the database does. None of the names holds a blank, which the reading of the
    // lines below relies on.
    const QStringList sellers{QStringLiteral("Zé"),    QStringLiteral("Ângela"), QStringLiteral("bruno"), QStringLiteral("ÉDSON"),
                              QStringLiteral("Carla"), QStringLiteral("André"),  QStringLiteral("ÚRSULA"), QStringLiteral("Ültimo")};
    // Numbers the documents, padded with zeros to eight digits: the first is VN-00000001/01-F01
    // and the eighth VN-00000008/01-F01.
    int n = 0;
    for (const QString& seller : sellers)
        cash(QStringLiteral("DINHEIRO"), 10, seller, QStringLiteral("JOSE"),
             QStringLiteral("VN-%1/01-F01").arg(++n, 8, 10, QLatin1Char('0')));
    openPanel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnSangria")->isVisible());
    closePreviewKeepingItsText();
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    // A seller's line is recognised by its first word, the text before the first blank. The names
    // of the forms and the headings are not in the list and so drop out.
    QStringList listed;
    for (const QString& line : previewed.split(u'\n'))
        if (sellers.contains(line.section(u' ', 0, 0)))
            listed << line.section(u' ', 0, 0);
    // The order is asked of the database itself instead of being written down, so the test holds
    // under whatever collation the server uses. Each seller has one row, so no name comes twice.
    QStringList expected;
    for (const QString& seller : rows(QStringLiteral("select Vendedor from caixa order by Vendedor")))
        if (sellers.contains(seller) && seller != sellers.last())
            expected << seller;
    // The seller of the last row written, Ültimo, is taken out of the sorted part and expected at
    // the end.
    EXPECT_EQ(listed, expected + QStringList{sellers.last()});
}

// A day of the till as a new shop works it: the opening, sales in cash, by
// card and on credit, a withdrawal and an entry. Each form's line holds its
// own rows, the drawer holds the cash alone, and the sales and their items
// count whether or not the sales are listed.
TEST_F(TillReports, TheFiguresOfADayAreTheDrawersAndTheDaysSales)
{
    h().ListaDireitos = {QStringLiteral("relatoriocaixatela")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    const QString quorex = QStringLiteral("Quorex");
    // The form of the opening balance begins with a blank, and the search for its line further
    // down needs that blank too.
    cash(QStringLiteral(" CAIXA INICIAL"), 100, QStringLiteral("DINHEIRO"), quorex, QStringLiteral("MV-1"));
    cash(QStringLiteral("DINHEIRO"), 44.98, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
    cash(QStringLiteral("CARTAO"), 22.38, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000002/01-F01"));
    cash(QStringLiteral("BOLETO"), 58.39, QStringLiteral("PEDRO"), QStringLiteral("MARIA"), QStringLiteral("VN-00000003/01-F01"));
    // Cash movements carry DINHEIRO in the seller column. That ties them to the drawer, and no
    // seller's total may include them: the expected 125,75 is made of the sales alone.
    cash(QStringLiteral("( - ) SANGRIA"), -50, QStringLiteral("DINHEIRO"), quorex, QStringLiteral("MV-2"));
    cash(QStringLiteral("( + ) Troco"), 20, QStringLiteral("DINHEIRO"), quorex, QStringLiteral("MV-3"));
    // The totals repeat the three sale rows of the cash book above, so the sellers' total and
    // "Vendas R$" must agree although they come from different tables. The quantities 2, 1 and 3
    // give the 6 items.
    const struct {
        const char* numero;
        double total, qtde;
    } sales[] = {{"VN-00000001/01", 44.98, 2}, {"VN-00000002/01", 22.38, 1}, {"VN-00000003/01", 58.39, 3}};
    for (const auto& v : sales) {
        exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,Operador) "
                            "values ('LOJA',%1,'1',%2,'JOSE','PEDRO',0,%3,'ANA')")
                 .arg(db::quote(QLatin1String(v.numero)), db::quote(today()), QString::number(v.total)));
        // The price is a plain 1 and does not match the total; the checks use the quantity and the
        // sale's total only.
        exec(QStringLiteral("insert into vendadet (Empresa,Numero,Tipo,Data,Codigo,Descricao,Qtde,PrecoVenda,Total) "
                            "values ('LOJA',%1,'1',%2,'1','ARROZ',%3,1,%4)")
                 .arg(db::quote(QLatin1String(v.numero)), db::quote(today()), QString::number(v.qtde),
                      QString::number(v.total)));
    }
    openPanel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnSangria")->isVisible());
    // The point of this test is the report without the list, so it makes sure the button starts up
    // instead of setting it.
    ASSERT_FALSE(w<QPushButton>(b, "CkVendas")->isChecked());
    closePreviewKeepingItsText();
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    const QStringList lines = previewed.split(u'\n');
    // Gives the first line with that beginning, or a null string when there is none. A null string
    // equals an empty one, so a missing line fails the comparisons with text, and the last check
    // can use the same helper to prove a line absent.
    auto line = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l;
        return QString();
    };
    EXPECT_EQ(line(QStringLiteral("DINHEIRO")).simplified(), QStringLiteral("DINHEIRO 44,98")) << qPrintable(previewed);
    EXPECT_EQ(line(QStringLiteral(" CAIXA INICIAL")).simplified(), QStringLiteral("CAIXA INICIAL 100,00"));
    EXPECT_EQ(line(QStringLiteral("( - ) SANGRIA")).simplified(), QStringLiteral("( - ) SANGRIA -50,00"));
    // The drawer is 100 + 44,98 - 50 + 20 = 114,98; the card's 22,38 and the BOLETO's 58,39 are
    // not in it. The sellers' figure takes all three forms: 44,98 + 22,38 + 58,39 = 125,75.
    EXPECT_EQ(line(QStringLiteral("Em Caixa")).simplified(),
              QStringLiteral("Em Caixa R$ 114,98 Serviços R$ 0,00 Vendedor R$ 125,75"));
    EXPECT_EQ(line(QStringLiteral("Itens Venda")).simplified(),
              QStringLiteral("Itens Venda 6 Itens Devolução 0 Vendas R$ 125,75"));
    // The opening balance counts as an entry: 100 + 20 = 120,00. The withdrawal keeps its minus
    // sign in this report, whereas the statement shows it positive.
    EXPECT_EQ(line(QStringLiteral("Desc R$")).simplified(),
              QStringLiteral("Desc R$ 0,00 Saídas R$ -50,00 Entradas R$ 120,00"));
    // The sales are counted, not listed.
    EXPECT_EQ(line(QStringLiteral("VN-00000001/01")), QString());
}

// The statement of an empty period prints every title, header and count
// line with zeros; straight to the printer it is raw text without accents,
// each line ending LF CR; a withdrawal lowers the line of the form it was
// made in and shows positive among the expenses.
TEST_F(TillReports, TheStatementPrintsEverySectionAndGoesStraightToThePrinter)
{
    h().ListaDireitos = {QStringLiteral("relatoriocaixatela")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // These two rows are of today. They must not show in the first statement, which is asked for
    // January 2020, and they fill the second one.
    cash(QStringLiteral("DINHEIRO"), 100, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
    cash(QStringLiteral("( - ) Retirada frete"), -30, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("( - ) Retirada"));
    openPanel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnSangria")->isVisible());
    on<QRadioButton>(b, "CkTotalIndependente")->setChecked(true);
    // isVisibleTo tells whether the control would show within the panel, so the result does not
    // depend on whether the window itself is on screen. Choosing this report swaps the controls:
    // the direct print box comes and the sales button goes.
    EXPECT_TRUE(on<QCheckBox>(b, "CkDiretoImpressora")->isVisibleTo(w<QFrame>(b, "PnSangria")));
    EXPECT_FALSE(w<QPushButton>(b, "CkVendas")->isVisibleTo(w<QFrame>(b, "PnSangria")));
    // A period before the rows written above, so each amount must be zero while the titles and
    // count lines still print.
    on<QLineEdit>(b, "DataInicioSangria")->setText(QStringLiteral("01/01/2020"));
    on<QLineEdit>(b, "DataFimSangria")->setText(QStringLiteral("02/01/2020"));
    closePreviewKeepingItsText();
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(previewed, u8("Demonstrativo de Vendas\n"
                            "Empresa: LOJA   De: 01/01/2020 a 02/01/2020\n"
                            "Operador(a): ANA   Caixa: 01\n"
                            "\n"
                            "-- Resumo Geral ---------------------------------------------------------------\n"
                            "Saldo Inicial do Caixa    (+)      0,00\n"
                            "Total Bruto das Venda     (+)      0,00\n"
                            "Entradas Diversas         (+)      0,00\n"
                            "Descontos                 (-)      0,00\n"
                            "Devolução / Troca         (#)      0,00\n"
                            "Despesas                  (-)      0,00\n"
                            "Saldo Liquido do Caixa    (=)      0,00\n"
                            "-- Despesas Efetuadas pelo Caixa ----------------------------------------------\n"
                            "-- Tipos de Recebimento -------------------------------------------------------\n"
                            "-- Detalhe do Recebimento do Caixa --------------------------------------------\n"
                            "    Numero     -              Cliente                   -  Emissao -   R$ Valor\n"
                            "Qtde  Recebimento = 000000                                                 0,00\n"
                            "-- Recebimentos Pendentes -----------------------------------------------------\n"
                            "    Numero    -        Cliente         - Forma Pag - Emiss  - Venci. - R$ Valor\n"
                            "Numero Pendencias = 000000                                                 0,00\n"
                            "-- Vendas que Tiveram Desconto ------------------------------------------------\n"
                            "  Numero   -     Cliente      -Vendedor-  Data  -R$ Bruto-  Desconto  - R$ Liq.\n"
                            "Numero de Vendas = 000000                         0,00- 0,00%   0,00-      0,00\n"
                            "-- Vendas Canceladas ----------------------------------------------------------\n"
                            "  Numero   -     Cliente      -Vendedor-  Data  -R$ Bruto-  Desconto  - R$ Liq.\n"
                            "Vendas Canceladas = 000000                        0,00- 0,00%   0,00-      0,00\n"))
        << qPrintable(previewed);

    // Today, straight to the printer.
    QTemporaryDir dir;
    // The printer is a name bound to this file, so what is sent to it can be read back byte by
    // byte. The directory lives until the end of the test and is removed with it.
    const QString paper = dir.filePath(QStringLiteral("raw.txt"));
    const QList<print::LocalPrinter> saved = print::localPrinters();
    print::setLocalPrinters({{QStringLiteral("MATRICIAL"), paper}});
    print::setCurrentPrinter(QStringLiteral("MATRICIAL"));
    // The statement's heading prints this setting as its time of issue. A fixed value makes the
    // heading comparable, while the period still uses the real date.
    h().setSetting(QStringLiteral("DataHoraDisplay"), QStringLiteral("14/12/2026 10:00"));
    // Opening the panel again fills in today's date, as the heading checked below shows; the dates
    // of 2020 typed before do not stay.
    openPanel(b);
    on<QRadioButton>(b, "CkTotalIndependente")->setChecked(true);
    on<QCheckBox>(b, "CkDiretoImpressora")->setChecked(true);
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    // The printers are restored before the first check. The ASSERT below leaves the test at once
    // on failure, and the test's own printer would otherwise stay set for those that follow.
    print::setLocalPrinters(saved);
    print::setCurrentPrinter({});
    QFile f(paper);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const QString date = h().setting(QStringLiteral("DataDisplay"));
    // The raw text starts with a blank and two line ends before its title, and each line end is LF
    // then CR, the reverse of the usual pair. A change to that order would break each of these
    // comparisons.
    EXPECT_TRUE(raw.startsWith(" \n\r\n\rDemonstrativo de Venda == " + date.toLatin1() + " ate " + date.toLatin1()
                               + "\n\rCaixa = 01   Emissao = 14/12/2026 10:00\n\r"))
        << raw.constData();
    // The text closes with four line ends in a row after the last section.
    EXPECT_TRUE(raw.endsWith("\n\r\n\r\n\r\n\r")) << raw.constData();
    EXPECT_TRUE(raw.contains("Devolucao / Troca         (#)      0,00\n\r")) << raw.constData();
    // The two bytes are the accented letters of "Devolução" in Latin-1, so this checks that they
    // were replaced and not merely encoded for the printer.
    EXPECT_FALSE(raw.contains("Devolu\xE7\xE3o"));
    EXPECT_TRUE(raw.contains("Despesas                  (-)     30,00\n\r")) << raw.constData();
    EXPECT_TRUE(raw.contains("Retirada frete                                  30,00\n\r")) << raw.constData();
    // The 100,00 received in cash less the withdrawal of 30,00 made in DINHEIRO.
    EXPECT_TRUE(raw.contains("DINHEIRO                                        70,00\n\r")) << raw.constData();
    // The balance starts from the sales table, not from the cash book. No sale was inserted, so
    // the gross is 0,00 and the expense of 30,00 takes the balance to -30,00, although the
    // DINHEIRO line shows 70,00.
    EXPECT_TRUE(raw.contains("Saldo Liquido do Caixa    (=)    -30,00\n\r")) << raw.constData();
    EXPECT_FALSE(w<QFrame>(b, "PnSangria")->isVisible());
}

// The statement's expenses and entries: each movement of the till and the
// company asked for on its line (an expense shown positive), counted in
// the summary; another till's movements left out.
TEST_F(TillReports, TheStatementListsTheTillsExpensesAndEntries)
{
    cash(QStringLiteral("( + ) TROCO"), 20, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("E1"));
    cash(QStringLiteral("( - ) FRETE"), -30, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("S1"));
    // Belongs to till 02 and has a text of its own, so a leak shows both as a line and as a sum of
    // 520,00 among the entries.
    cash(QStringLiteral("( + ) OUTRO CAIXA"), 500, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("E2"),
         QStringLiteral("02"));
    const QString day = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    pos::TillReportOptions o;
    o.start = o.end = day;
    o.till = QStringLiteral("01");
    // Called without the panel. It leaves the statement as rows of fimdia in the hub's temporary
    // database, where Tipo is the section and Totalizador the printed line, and the test reads
    // them from there.
    pos::internal::buildStatement(h(), o, {});
    const QStringList lines =
        testing_support::queryRows(h().Tmp, QStringLiteral("select Tipo, Totalizador from fimdia where Tipo in ('1','2','4') "
                                                          "order by Tipo, Forma, Recno"));
    // Each row comes as "1|text". The section is one character, so dropping two removes it with
    // the bar; the line's padding is then squeezed to single blanks. A line not found gives a null
    // string.
    const auto shown = [&](const QString& tipo, const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(tipo + u'|') && l.mid(2).startsWith(start))
                return l.mid(2).simplified();
        return QString();
    };
    EXPECT_EQ(shown(QStringLiteral("1"), QStringLiteral("Entradas")), QStringLiteral("Entradas Diversas (+) 20,00"));
    EXPECT_EQ(shown(QStringLiteral("1"), QStringLiteral("Despesas")), QStringLiteral("Despesas (-) 30,00"));
    EXPECT_EQ(shown(QStringLiteral("2"), QStringLiteral("FRETE")), QStringLiteral("FRETE 30,00"));
    // The entry of 20,00 is the one receipt of the detail. The withdrawal is not counted there,
    // otherwise the count would be 000002.
    EXPECT_TRUE(shown(QStringLiteral("4"), QStringLiteral("Qtde  Recebimento = 000001")).endsWith(QStringLiteral(" 20,00")))
        << qPrintable(lines.join(u'\n'));
    // The name of the entry stands in the receipts detail only; the summary adds its value without
    // naming it.
    EXPECT_EQ(lines.filter(QStringLiteral("( + ) TROCO")).size(), 1) << qPrintable(lines.join(u'\n'));
    EXPECT_TRUE(lines.filter(QStringLiteral("OUTRO CAIXA")).isEmpty());
}

// A sale of 50,00 paid 40,00 by card and 20,00 in cash, 10,00 of change
// handed back, another with no seller, and a withdrawal of 5,00: the change
// is the sales' cash going back, in the statement, the movement report and
// the printer's totals alike, never an expense nor a withdrawal; a
// receivable is this till's by the till its number carries; a goods
// exchange has its line in the printer's totals and is no money of its sum.
TEST_F(TillReports, TheChangeIsTheSalesCashAndAReceivableIsOfTheTillItsNumberCarries)
{
    const QString quorex = QStringLiteral("Quorex");
    // The first sale leaves 20 + 40 - 10 = 50 and the second 30 + 20 - 10 = 40, the totals of the
    // two sales inserted below. In cash alone it is 20 + 30 - 10 - 10 - 5 = 25, the DINHEIRO line
    // of the statement and the drawer of the movement report.
    cash(QStringLiteral("DINHEIRO"), 20, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000123/01-F01"));
    cash(QStringLiteral("CARTAO"), 40, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000123/01-F02"));
    // A change row carries its sale's number with the ending -T0, while the withdrawal further
    // down has no sale number. Both begin with "( - )", so that beginning alone does not make a
    // row an expense.
    cash(QStringLiteral("( - ) Troco"), -10, QStringLiteral("DINHEIRO"), quorex, QStringLiteral("VN-00000123/01-T0"));
    cash(QStringLiteral("DINHEIRO"), 30, QString(), QStringLiteral("MARIA"), QStringLiteral("VN-00000124/01-F01"));
    cash(QStringLiteral("CARTAO"), 20, QString(), QStringLiteral("MARIA"), QStringLiteral("VN-00000124/01-F02"));
    cash(QStringLiteral("( - ) Troco"), -10, QStringLiteral("DINHEIRO"), quorex, QStringLiteral("VN-00000124/01-T0"));
    cash(QStringLiteral("( - ) RETIRADA"), -5, QStringLiteral("DINHEIRO"), quorex, QStringLiteral("( - ) Retirada"));
    exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,Operador) values "
                        "('LOJA','VN-00000123/01','1',%1,'JOSE','PEDRO',0,50,'ANA'), "
                        "('LOJA','VN-00000124/01','1',%1,'MARIA','',0,40,'ANA')")
             .arg(db::quote(today())));
    // Of the four receivables one may be listed, the 25,00 of F03. The 70,00 has 01 just before
    // the slash but 02 after it, and the part after the slash is what names the till. The two card
    // rows are left out.
    exec(QStringLiteral("insert into recpag (Empresa,Documento,Tipo,DataDocumento,DataVencimento,Cliente,FormaPagamento,ValorPrevisto) "
                        "values ('LOJA','VN-00000123/01-F03','2',%1,%1,'JOSE','CREDIARIO',25), "
                        "('LOJA','VN-00000101/02-F01','2',%1,%1,'ANTONIO','CREDIARIO',70), "
                        // A card's receivable is the card company's, spelt with the accent or without.
                        "('LOJA','VN-00000123/01-F04','2',%1,%1,'JOSE','CARTAO VISA',15), "
                        "('LOJA','VN-00000123/01-F05','2',%1,%1,'JOSE','Cartão Master',15)")
             .arg(db::quote(today())));
    pos::TillReportOptions o;
    o.start = o.end = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    o.till = QStringLiteral("01");
    o.company = QStringLiteral("LOJA");

    pos::internal::buildStatement(h(), o, {});
    const QStringList lines = testing_support::queryRows(h().Tmp, QStringLiteral("select Tipo, Totalizador from fimdia "
                                                                                "order by Tipo, Forma, Recno"));
    // Keeps the summary, the expenses, the pending receivables and the line of cash. The section
    // and its bar are set apart from the squeezing, so each expected text begins with its
    // section's number.
    QStringList kept;
    for (const QString& l : lines)
        if (l.startsWith(u'1') || l.startsWith(u'2') || l.startsWith(u'5') || l.contains(QStringLiteral("DINHEIRO")))
            kept << l.left(2) + l.mid(2).simplified();
    // The gross is the two sales, 50 + 40 = 90, and the balance is 90 - 5 = 85. Had the change
    // been taken as an expense, it would show 25,00 of expenses and a balance of 65,00.
    EXPECT_EQ(kept, (QStringList{QStringLiteral("1|-- Resumo Geral ---------------------------------------------------------------"),
                                 QStringLiteral("1|Saldo Inicial do Caixa (+) 0,00"),
                                 QStringLiteral("1|Total Bruto das Venda (+) 90,00"),
                                 QStringLiteral("1|Entradas Diversas (+) 0,00"),
                                 QStringLiteral("1|Descontos (-) 0,00"),
                                 QStringLiteral("1|Devolução / Troca (#) 0,00"),
                                 QStringLiteral("1|Despesas (-) 5,00"),
                                 QStringLiteral("1|Saldo Liquido do Caixa (=) 85,00"),
                                 QStringLiteral("2|-- Despesas Efetuadas pelo Caixa ----------------------------------------------"),
                                 QStringLiteral("2|RETIRADA 5,00"),
                                 QStringLiteral("3|DINHEIRO 25,00"),
                                 QStringLiteral("5|-- Recebimentos Pendentes -----------------------------------------------------"),
                                 QStringLiteral("5|Numero - Cliente - Forma Pag - Emiss - Venci. - R$ Valor"),
                                 QStringLiteral("5|VN-00000123/01-F03-JOSE -CREDIARIO -%1-%1- 25,00").arg(o.start),
                                 QStringLiteral("5|Numero Pendencias = 000001 25,00")}))
        << qPrintable(lines.join(u'\n'));

    // The figures are built first and then handed to movementReport, which prints them. The
    // options must be the same in both calls.
    const pos::TillFigures f = pos::buildMovement(h(), o);
    EXPECT_DOUBLE_EQ(f.saidas, -5);
    EXPECT_DOUBLE_EQ(f.emCaixa, 25);
    // PEDRO's 20 + 40 less the change of 10. The sale of 40 without a seller adds nothing, though
    // its cash is in the drawer.
    EXPECT_DOUBLE_EQ(f.vendedor, 50);
    const QStringList report = pos::movementReport(h(), o, f)->text().split(u'\n');
    EXPECT_EQ(report.filter(QStringLiteral("PEDRO")).join(u'|').simplified(), QStringLiteral("PEDRO 50,00"))
        << qPrintable(report.join(u'\n'));

    // Added only now, after the statement has been checked, because that one expects 0,00 for
    // exchanges.
    cash(QStringLiteral("( # ) Troca de Mercadoria"), 15, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("TC-00000001/01"));
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Daruma FS600"));
    // The totals take the company and the till as arguments but no date, so the day they are made
    // for is set here.
    h().setSetting(QStringLiteral("DataDisplay"), o.start);
    // All sale, change and withdrawal rows together: 20 + 40 - 10 + 30 + 20 - 10 - 5 = 85. With
    // the exchange of 15 it would be 100,00.
    EXPECT_EQ(pos::tillTotalsByForm(h(), o.company, o.till).last(), QStringLiteral("Somatorio...........85,00"))
        << qPrintable(pos::tillTotalsByForm(h(), o.company, o.till).join(u'\n'));
}

// F7 of the fiscal functions: today's totals of this till and company per
// cash-book text and their sum, in a memo the cashier may edit; after the
// question the edited text prints, line by line on a Daruma and whole on
// the others.
TEST_F(TillReports, F7PrintsTodaysTotalsAsTheManagementReport)
{
    // One row for each way of printing: the function whose calls are looked for, and whether it is
    // called once per line or once for the whole text.
    const struct {
        const char* model;
        const char* tax;
        const char* function;
        bool perLine;
    } cases[] = {{"Daruma FS600", "TA", "Daruma_FI_RelatorioGerencial", true},
                 {"Yanco 8000", "01", "Bematech_FI_RelatorioGerencial", false}};
    for (const auto& c : cases) {
        exec(QStringLiteral("delete from caixa"));
        TBalcao* b = cashierPrintingOn(QLatin1String(c.model), QLatin1String(c.tax));
        ASSERT_NE(b, nullptr) << c.model;
        // Emptied a second time once the counter is open, so that a row written while it opened
        // cannot enter the totals.
        exec(QStringLiteral("delete from caixa"));
        cash(QStringLiteral("DINHEIRO"), 1100, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
        cash(QStringLiteral("( - ) Retirada frete"), -30, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"),
             QStringLiteral("( - ) Retirada"));
        cash(QStringLiteral(" CAIXA INICIAL"), 50, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("CI"));
        // This cheque is of another till and the next one of another company. Neither has a line
        // in the memo, so the sum is 1100 - 30 + 50 = 1.120,00.
        cash(QStringLiteral("CHEQUE"), 7, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000002/02-F01"),
             QStringLiteral("02"));
        cash(QStringLiteral("CHEQUE"), 9, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000003/01-F01"),
             QStringLiteral("01"), QStringLiteral("OUTRA"));
        ASSERT_NE(fiscal::counterPort(), nullptr);
        // Calls the function behind F7 directly, within the guard that turns a stopped operation
        // into a message instead of letting it out into the test.
        ui::runGuarded([] { fiscal::counterPort()->SangriaTelaClick(nullptr); });
        QApplication::processEvents();
        auto* memo = w<QFrame>(b, "PnMemoSangria")->findChild<QPlainTextEdit*>(QStringLiteral("MemoSangria"));
        ASSERT_NE(memo, nullptr);
        ASSERT_TRUE(w<QFrame>(b, "PnMemoSangria")->isVisible()) << c.model;
        // The names are cut at 18 characters and filled with dots to 20, so "( - ) Retirada frete"
        // ends as "fre..". The opening balance seems one short, 13 letters and 6 dots, because the
        // blank its text begins with does not reach the memo. DINHEIRO stays whole here; the
        // withdrawal lowers the sum through its own line.
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("CAIXA INICIAL......50,00\n"
                                                      "( - ) Retirada fre..-30,00\n"
                                                      "DINHEIRO............1.100,00\n"
                                                      "Somatorio...........1.120,00"))
            << c.model;
        // The addition contains an empty line on purpose. Printing line by line skips it and makes
        // five calls, while printing the whole text must keep it within the single call.
        memo->moveCursor(QTextCursor::End);
        memo->insertPlainText(QStringLiteral("\n\nConferido"));
        // The simulator's record of calls is read before and after the print. Cutting off the
        // earlier length leaves just the calls made by this key.
        const QString before = QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().callsPath()));
        // Cleared first and the answer queued after, so that the script holds just the one SIM for
        // the question and texts() just that question.
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        QTest::keyClick(memo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(texts(), QStringList{u8("ANA, Deseja Emitir Relatório na Impressora Fiscal ?")});
        QStringList printed;
        const QString calls = QString::fromUtf8(testing_support::readFileBytes(ecf::simulator().callsPath())).mid(before.size());
        // Each line of the record is one JSON object with the function's name in fn and its
        // arguments in args; the text printed is the first argument.
        for (const QString& line : calls.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            if (o[QStringLiteral("fn")].toString() == QLatin1String(c.function))
                printed << o[QStringLiteral("args")].toArray().at(0).toString();
        }
        // Read after the print, so the Enter that started it must not have added a line to the
        // memo. If it had, the whole text compared below would differ.
        const QString edited = memo->toPlainText();
        if (c.perLine)
            EXPECT_EQ(printed, edited.split(u'\n', Qt::SkipEmptyParts)) << c.model;
        else
            EXPECT_EQ(printed, QStringList{edited}) << c.model;
        EXPECT_FALSE(w<QFrame>(b, "PnMemoSangria")->isVisible());
        // Closed inside the loop because the next case starts a counter of its own with another
        // printer model.
        closeCounter();
    }
}

// The receipts detail groups the till's rows by form: a withdrawal lowers
// the form it was made in and shows its purpose as the client, the
// opening balance is a group of its own, an exchange is left out, and so
// are other companies' rows when one is chosen.
TEST_F(TillReports, TheReceiptsDetailGroupsTheRowsByForm)
{
    h().ListaDireitos = {QStringLiteral("relatoriocaixatela")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    // Removes whatever the start of the counter may have put in the cash book, since the whole
    // text of the report is compared.
    exec(QStringLiteral("delete from caixa"));
    // DINHEIRO comes to 100 - 30 = 70, the opening balance is a group of 50, and the grand total
    // is 120,00. The exchange of 15 and the cheque of the company OUTRA would each show as a
    // further group.
    cash(QStringLiteral("DINHEIRO"), 100, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
    cash(QStringLiteral("( - ) Retirada frete"), -30, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"),
         QStringLiteral("RT-00000001/01"));
    cash(QStringLiteral(" CAIXA INICIAL"), 50, QStringLiteral("DINHEIRO"), QStringLiteral("Quorex"), QStringLiteral("CI"));
    cash(QStringLiteral("( # ) Troca de Mercadoria"), 15, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("TC-1"));
    cash(QStringLiteral("CHEQUE"), 9, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000003/01-F01"),
         QStringLiteral("01"), QStringLiteral("OUTRA"));
    openPanel(b);
    // Choosing the report changes the fields shown: the operator's list stays, because this report
    // prints the operator, while the CkOperador box goes.
    on<QRadioButton>(b, "CkDetalheRecebimento")->setChecked(true);
    EXPECT_TRUE(w<QComboBox>(b, "CbOperador")->isVisibleTo(w<QFrame>(b, "PnSangria")));
    EXPECT_FALSE(on<QCheckBox>(b, "CkOperador")->isVisibleTo(w<QFrame>(b, "PnSangria")));
    closePreviewKeepingItsText();
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    const QString date = h().setting(QStringLiteral("DataDisplay"));
    const QString shortDate = date.left(6) + date.mid(8);
    // Within DINHEIRO the withdrawal stands before the sale although it was written after it. The
    // document of a sale is cut at 13 characters, VN-00000001/0, and that of the withdrawal at 8,
    // RT-00000.
    EXPECT_EQ(previewed, QStringLiteral("Recebimento Detalhado no Caixa\n\n"
                                        "%1<= data <= %1 Caixa=01 Operador=ANA\n"
                                        "Data       Cliente                                        Documento       Descont       Valor R$\n"
                                        "Forma         CAIXA INICIAL\n"
                                        "%2   Quorex                                            CI              0,00          50,00\n"
                                        "                                                                                           50,00\n"
                                        "Forma        DINHEIRO\n"
                                        "%2   ( - ) Retirada frete                           RT-00000           0,00         -30,00\n"
                                        "%2   JOSE                                         VN-00000001/0        0,00         100,00\n"
                                        "                                                                                           70,00\n"
                                        "                                                                          Total Geral:         120,00\n")
                             .arg(date, shortDate))
        << qPrintable(previewed);
    EXPECT_FALSE(w<QFrame>(b, "PnSangria")->isVisible());
}

// Enter walks the panel's fields in the order they stand, past those the
// chosen report does not read; the movement report reads the service
// orders' box however often it is chosen.
TEST_F(TillReports, EnterWalksTheFieldsTheChosenReportReadsInTheOrderTheyStand)
{
    h().ListaDireitos = {QStringLiteral("relatoriocaixatela")};
    TBalcao* b = start();
    ASSERT_NE(b, nullptr);
    openPanel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnSangria")->isVisible());
    // Starts at the first report button and notes the name of each control that Enter leads to, up
    // to and including CbEmpresa. It stops there because one more Enter would run the report.
    const auto walk = [&] {
        on<QRadioButton>(b, "CkCaixaTela")->setFocus();
        QStringList walked;
        // The longest walk has 11 steps, so 12 is a stop for the case that the focus goes in
        // circles and never reaches CbEmpresa; the comparison then fails instead of the test
        // hanging.
        while (walked.size() < 12 && QApplication::focusWidget() != w<QComboBox>(b, "CbEmpresa")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            walked << QApplication::focusWidget()->objectName();
        }
        return walked.join(u' ');
    };
    const QString movement = QStringLiteral("CkTotalIndependente CkDetalheRecebimento DataInicioSangria DataFimSangria EdCaixa "
                                            "CbOperador CkOperador CkVendas CkOs CkProdutos CbEmpresa");
    EXPECT_EQ(walk(), movement);
    // The receipts detail passes over CkOperador, CkVendas, CkOs and CkProdutos, which leaves 7 of
    // the 11 steps.
    on<QRadioButton>(b, "CkDetalheRecebimento")->setChecked(true);
    EXPECT_EQ(walk(), QStringLiteral("CkTotalIndependente CkDetalheRecebimento DataInicioSangria DataFimSangria EdCaixa CbOperador "
                                     "CbEmpresa"));
    // Going back must bring all four boxes into the walk again, CkOs among them.
    on<QRadioButton>(b, "CkCaixaTela")->setChecked(true);
    EXPECT_EQ(walk(), movement);
}

// In dispatch mode the same report lists the expeditions with what was
// delivered and what stays in custody, and only the two counts.
TEST_F(TillReports, TheDispatchCounterGetsTheExpeditionStatement)
{
    h().ListaDireitos = {QStringLiteral("relatoriocaixatela")};
    TBalcao* b = start(QStringLiteral("EXPEDICAO"));
    ASSERT_NE(b, nullptr);
    // An expedition is a row of the sales table with the type E, and the number of the sale it
    // delivers stands in the column Placa.
    exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,Placa,Total,DescontoTotal,Operador) values "
                        "('LOJA','EX-00000007/01','E',%1,'JOAO','PEDRO','VN-00000005/01',50,0,'ANA')")
             .arg(db::quote(today())));
    // The two lines differ in LucroPresumido, and the report counts by it: the 3 pieces with 1
    // appear as delivered, the 2 pieces with 2 as in custody.
    exec(QStringLiteral("insert into vendadet (Empresa,Numero,Codigo,Descricao,Qtde,LucroPresumido,Tipo,Total) values "
                        "('LOJA','EX-00000007/01','A','PRODUTO A',3,1,'E',30), ('LOJA','EX-00000007/01','B','PRODUTO B',2,2,'E',20)"));
    openPanel(b);
    ASSERT_TRUE(w<QFrame>(b, "PnSangria")->isVisible());
    // The till's field is not offered to the dispatch counter, so the report has to do without one
    // typed.
    EXPECT_FALSE(on<QLineEdit>(b, "EdCaixa")->isVisibleTo(w<QFrame>(b, "PnSangria")));
    closePreviewKeepingItsText();
    QTest::keyClick(w<QComboBox>(b, "CbEmpresa"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(previewed.startsWith(u8("Demonstrativo da Expedição\n"))) << qPrintable(previewed);
    EXPECT_FALSE(previewed.contains(QStringLiteral("Total por Forma de Pagamento"))) << qPrintable(previewed);
    EXPECT_TRUE(previewed.contains(QStringLiteral("EX-00000007/01 JOAO"))) << qPrintable(previewed);
    EXPECT_TRUE(previewed.contains(u8("Número") )) << qPrintable(previewed);
    EXPECT_TRUE(previewed.contains(QStringLiteral("Entregue"))) << qPrintable(previewed);
    EXPECT_TRUE(previewed.contains(u8("Custódia"))) << qPrintable(previewed);
    // These are quantities of pieces, 3 and 2, not the number of lines, which would be 1 and 1.
    EXPECT_TRUE(previewed.contains(QStringLiteral("Entregue                     3  Custodia                     2")))
        << qPrintable(previewed);
    EXPECT_FALSE(previewed.contains(QStringLiteral("Em Caixa"))) << qPrintable(previewed);
}

} // namespace

// The cashier's paid service orders: an order counts when a receivable's
// document starts with its number or its invoice's (a "_" in a number is
// no wildcard), and its lines list with their service prices counted.
TEST_F(TillReports, PaidServiceOrdersCountWithTheirLines)
{
    // These tables are not among those the fixture prepares, so the test creates and empties them
    // itself.
    for (const char* t : {"os", "osdet", "estoque"}) {
        ensure(QString::fromLatin1(t), false);
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // The order's type code is taken from the program's own table of document kinds, so the test
    // follows it if the code is changed there.
    const QString os = data::documentKind(data::MovementKind::OS).tipo.toString();
    exec(QStringLiteral("insert into os (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,NF) values "
                        "('LOJA','OS-00000001/01',%1,%2,'JOSE','PEDRO',1,80,''),"
                        "('LOJA','OS-00000002/01',%1,%2,'JOSE','PEDRO',0,500,''),"
                        "('LOJA','OS-00000003/01',%1,%2,'MARIA','PEDRO',0,30,' 123 '),"
                        "('LOJA','OS_00000004/01',%1,%2,'MARIA','PEDRO',0,700,'')")
             .arg(db::quote(os), db::quote(today())));
    // The first receivable pays order 1. The second pays order 3 through its invoice, kept as "
    // 123 " with blanks around it. The third belongs to another company and so does not pay order
    // 2. The last would match OS_00000004/01 only if the "_" stood for any character.
    exec(QStringLiteral("insert into recpag (Empresa,Documento) values ('LOJA','OS-00000001/01-1'),('LOJA','123/1'),"
                        "('OUTRA','OS-00000002/01-1'),('LOJA','OSX00000004/01-1')"));
    exec(QStringLiteral("insert into osdet (Empresa,Numero,Codigo,Descricao,Qtde,PrecoVenda,VlDesconto,Total) values "
                        "('LOJA','OS-00000001/01','S1','TROCA DE OLEO',1,50,2,50),('LOJA','OS-00000001/01','P1','FILTRO',2,15,0,30),"
                        "('LOJA','OS-00000002/01','S1','TROCA DE OLEO',1,500,0,500)"));
    // The type of the stock item decides what is a service: S1 is one and the filter is not, so
    // only the price of S1 goes into the services figure.
    exec(QStringLiteral("insert into estoque (Codigo,Empresa,Descricao,TipoProduto) values ('S1','LOJA','TROCA DE OLEO','Serviço'),"
                        "('P1','LOJA','FILTRO','Produto')"));
    const pos::TillReportOptions o = salesAndOrdersOfToday();
    const pos::TillFigures f = pos::buildMovement(h(), o);
    // The two paid orders, 80 + 30. Order 2 would add 500 and order 4 would add 700.
    EXPECT_DOUBLE_EQ(f.vendas, 110);
    // The discount of 1 on the order itself and the 2 on its oil change line.
    EXPECT_DOUBLE_EQ(f.desc, 3);
    EXPECT_DOUBLE_EQ(f.servicos, 50);
    const QString text = pos::movementReport(h(), o, f)->text();
    for (const char* listed : {"OS-00000001/01 JOSE", "OS-00000003/01 MARIA", "TROCA DE OLEO", "FILTRO"})
        EXPECT_TRUE(text.contains(QLatin1String(listed))) << listed << "\n" << qPrintable(text);
    for (const char* left : {"OS-00000002/01", "OS_00000004/01"})
        EXPECT_FALSE(text.contains(QLatin1String(left))) << left;
}

// Texts with accents match the options as the texts they are: the company
// and the till choose the cash-book rows, the documents of that company
// are listed with their lines, and the forms and sellers written alike
// share their lines.
TEST_F(TillReports, AccentedCompaniesFormsAndSellersMatchAsTheirTexts)
{
    const QString company = QStringLiteral("SÃO JOSÉ");
    // The first two rows are the ones to be found: 30 + 20 = 50. The third company differs only by
    // its missing accents and the fourth row only by its till, so a comparison that ignores
    // accents would give 550, and one that ignores the till 750.
    cash(QStringLiteral("CARTÃO"), 30, QStringLiteral("JOÃO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"),
         QStringLiteral("01"), company);
    cash(QStringLiteral("CARTÃO"), 20, QStringLiteral("JOÃO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000002/01-F01"),
         QStringLiteral("01"), company);
    cash(QStringLiteral("CARTÃO"), 500, QStringLiteral("JOÃO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000003/01-F01"),
         QStringLiteral("01"), QStringLiteral("SAO JOSE"));
    cash(QStringLiteral("CARTÃO"), 700, QStringLiteral("JOÃO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000004/02-F01"),
         QStringLiteral("02"), company);
    // The three documents repeat the cash rows except that of till 02. The total is also written
    // into the description of the item, as in "CAFÉ Nº 30", so each listed line shows which sale
    // it came from.
    for (const auto& [empresa, numero, total] : {std::tuple{company, "VN-00000001/01", 30}, std::tuple{company, "VN-00000002/01", 20},
                                                 std::tuple{QStringLiteral("SAO JOSE"), "VN-00000003/01", 500}}) {
        exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,Operador) "
                            "values (%1,%2,'1',%3,'JOSÉ','JOÃO',0,%4,'ÂNGELA')")
                 .arg(db::quote(empresa), db::quote(QLatin1String(numero)), db::quote(today()), QString::number(total)));
        exec(QStringLiteral("insert into vendadet (Empresa,Numero,Tipo,Data,Codigo,Descricao,Qtde,PrecoVenda,Total) "
                            "values (%1,%2,'1',%3,'1','CAFÉ Nº %4',1,%4,%4)")
                 .arg(db::quote(empresa), db::quote(QLatin1String(numero)), db::quote(today()), QString::number(total)));
    }
    pos::TillReportOptions o;
    o.start = o.end = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    o.till = QStringLiteral("01");
    o.company = company;
    // The sales carry ÂNGELA while cash() writes ANA on the cash rows, and yet 50 is expected for
    // the seller. With the other options at their defaults, this name therefore does not narrow
    // the cash book in this report.
    o.operatorName = QStringLiteral("ÂNGELA");
    o.sales = o.products = true;
    const pos::TillFigures f = pos::buildMovement(h(), o);
    // CARTÃO is no cash, so the drawer stays empty although the sellers have 50.
    EXPECT_DOUBLE_EQ(f.emCaixa, 0);
    EXPECT_DOUBLE_EQ(f.vendedor, 50);
    EXPECT_DOUBLE_EQ(f.vendas, 50);
    EXPECT_DOUBLE_EQ(f.itensVenda, 2);
    const QStringList lines = pos::movementReport(h(), o, f)->text().split(u'\n');
    // Keeps the lines of the form and the seller, the sales and their items, with the padding
    // squeezed. Their order is the order of the blocks: forms, sellers, sales, then the items of
    // the sales.
    QStringList kept;
    for (const QString& l : lines)
        if (l.contains(QStringLiteral("CARTÃO")) || l.contains(QStringLiteral("JOÃO")) || l.contains(QStringLiteral("CAFÉ"))
            || l.startsWith(QStringLiteral("VN-")))
            kept << l.simplified();
    const QString day = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    EXPECT_EQ(kept, (QStringList{QStringLiteral("CARTÃO 50,00"), QStringLiteral("JOÃO 50,00"),
                                 QStringLiteral("VN-00000001/01 JOSÉ JOÃO %1 0,00 30,00").arg(day),
                                 QStringLiteral("VN-00000002/01 JOSÉ JOÃO %1 0,00 20,00").arg(day),
                                 QStringLiteral("VN-00000001/01 1 CAFÉ Nº 30 1,00 0,00 0,00 30,00"),
                                 QStringLiteral("VN-00000002/01 1 CAFÉ Nº 20 1,00 0,00 0,00 20,00")}))
        << qPrintable(lines.join(u'\n'));
}

// A line struck on the printer or handed back in an exchange sold nothing:
// with a till typed it is neither counted, nor discounted, nor listed, in
// a sale as in a paid service order.
TEST_F(TillReports, StruckAndExchangedLinesAreNotSold)
{
    for (const char* t : {"os", "osdet"}) {
        ensure(QString::fromLatin1(t), false);
        exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,Operador) "
                        "values ('LOJA','VN-00000001/01','1',%1,'JOSE','PEDRO',0,30,'ANA')")
             .arg(db::quote(today())));
    // The type of the line decides: 1 is sold, R is struck and X is handed back. Had all three
    // been counted, there would be 6 items and 0.75 of discount.
    exec(QStringLiteral("insert into vendadet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,VlDesconto,Total) values "
                        "('LOJA','VN-00000001/01','1','A','ARROZ',3,10,0,30),"
                        "('LOJA','VN-00000001/01','R','B','FEIJAO RISCADO',1,8,0.5,7.5),"
                        "('LOJA','VN-00000001/01','X','C','OLEO DEVOLVIDO',2,6,0.25,12)"));
    const QString os = data::documentKind(data::MovementKind::OS).tipo.toString();
    exec(QStringLiteral("insert into os (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,NF) values "
                        "('LOJA','OS-00000001/01',%1,%2,'JOSE','PEDRO',0,50,'')")
             .arg(db::quote(os), db::quote(today())));
    exec(QStringLiteral("insert into recpag (Empresa,Documento) values ('LOJA','OS-00000001/01-1')"));
    // The struck line of the order carries a discount of 1, so it would show in the discount
    // figure as well as in the list.
    exec(QStringLiteral("insert into osdet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,VlDesconto,Total) values "
                        "('LOJA','OS-00000001/01',%1,'S1','TROCA DE OLEO',1,50,0,50),"
                        "('LOJA','OS-00000001/01','R','S2','LAVAGEM RETIRADA',1,40,1,40)")
             .arg(db::quote(os)));
    const pos::TillReportOptions o = salesAndOrdersOfToday();
    const pos::TillFigures f = pos::buildMovement(h(), o);
    // Only the 3 of ARROZ; the 1 struck and the 2 handed back are left out.
    EXPECT_DOUBLE_EQ(f.itensVenda, 3);
    EXPECT_DOUBLE_EQ(f.desc, 0);
    const QString text = pos::movementReport(h(), o, f)->text();
    for (const char* listed : {"ARROZ", "TROCA DE OLEO"})
        EXPECT_TRUE(text.contains(QLatin1String(listed))) << listed << "\n" << qPrintable(text);
    for (const char* left : {"FEIJAO RISCADO", "OLEO DEVOLVIDO", "LAVAGEM RETIRADA"})
        EXPECT_FALSE(text.contains(QLatin1String(left))) << left << "\n" << qPrintable(text);
}

// A restaurant item's cancellation is written to the cash book with the
// item as its form and the quantity as its value, and a transport's row is
// no money of the till either: the statement, the receipts detail and the
// printer's totals leave both out, as the movement report does.
TEST_F(TillReports, CancelledItemsAndTransportsAreNoMoneyOfTheTillsReports)
{
    // Of these three rows only the first is money of the till. The cancelled item is known by its
    // document, the sale's number inside CV( ), and the transport by the beginning TR-. The
    // transport is in DINHEIRO too, so if it were counted the line would read 140,00 and not
    // vanish among other forms.
    cash(QStringLiteral("DINHEIRO"), 100, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
    cash(QStringLiteral("CHOPP"), 1, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("CV(VN-00000001/01)"));
    cash(QStringLiteral("DINHEIRO"), 40, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("TR-00000001/01-F01"));
    pos::TillReportOptions o;
    o.start = o.end = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    o.till = QStringLiteral("01");
    o.company = QStringLiteral("LOJA");
    o.operatorName = QStringLiteral("ANA");

    // Section 3 holds the totals per form. Its title and one line are expected, so a line for
    // CHOPP would fail the comparison.
    pos::internal::buildStatement(h(), o, {});
    QStringList received;
    for (const QString& l : testing_support::queryRows(h().Tmp, QStringLiteral("select Totalizador from fimdia where Tipo='3' "
                                                                              "order by Forma, Recno")))
        received << l.simplified();
    EXPECT_EQ(received, (QStringList{QStringLiteral("-- Tipos de Recebimento -------------------------------------------------------"),
                                     QStringLiteral("DINHEIRO 100,00")}));

    const QString receipts = pos::internal::receiptsDetail(h(), o, {})->text();
    EXPECT_FALSE(receipts.contains(QStringLiteral("CHOPP"))) << qPrintable(receipts);
    EXPECT_FALSE(receipts.contains(QStringLiteral("TR-"))) << qPrintable(receipts);
    // The text is squeezed first, because the total is padded and followed by a line end that
    // would spoil the comparison of its end.
    EXPECT_TRUE(receipts.simplified().endsWith(QStringLiteral("Total Geral: 100,00"))) << qPrintable(receipts);

    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Daruma FS600"));
    h().setSetting(QStringLiteral("DataDisplay"), o.start);
    EXPECT_EQ(pos::tillTotalsByForm(h(), o.company, o.till),
              (QStringList{QStringLiteral("DINHEIRO............100,00"), QStringLiteral("Somatorio...........100,00")}));
}

// A read the server refuses stops the report and names the table: a
// report of zeros would be closed on as if the day had sold nothing.
TEST_F(TillReports, AReadTheServerRefusesStopsTheReportNamingItsTable)
{
    // One cash row, one sale with its line and one receivable, so that the tables refused below
    // each hold something the reports would have to read.
    cash(QStringLiteral("DINHEIRO"), 30, QStringLiteral("PEDRO"), QStringLiteral("JOSE"), QStringLiteral("VN-00000001/01-F01"));
    exec(QStringLiteral("insert into venda (Empresa,Numero,Tipo,Data,Cliente,Vendedor,DescontoTotal,Total,Operador) "
                        "values ('LOJA','VN-00000001/01','1',%1,'JOSE','PEDRO',0,30,'ANA')")
             .arg(db::quote(today())));
    exec(QStringLiteral("insert into vendadet (Empresa,Numero,Tipo,Codigo,Descricao,Qtde,PrecoVenda,Total) values "
                        "('LOJA','VN-00000001/01','1','A','ARROZ',3,10,30)"));
    exec(QStringLiteral("insert into recpag (Empresa,Documento,Tipo,DataDocumento,DataVencimento,Cliente,FormaPagamento,ValorPrevisto) "
                        "values ('LOJA','VN-00000001/01-F02','2',%1,%1,'JOSE','CREDIARIO',25)")
             .arg(db::quote(today())));
    pos::TillReportOptions o = salesAndOrdersOfToday();
    o.operatorName = QStringLiteral("ANA");
    // The helper leaves the forms out; here they are wanted, so that the movement report is run
    // with its forms, its sales and their items.
    o.formsShown = true;
    h().setSetting(QStringLiteral("ImpressoraFiscal"), QStringLiteral("Daruma FS600"));
    h().setSetting(QStringLiteral("DataDisplay"), o.start);
    // The four runs are named objects because the table of cases keeps references to them. They
    // read o and the hub at the time they are called, so what is set above applies to each run.
    const std::function<void()> movement = [&] { pos::buildMovement(h(), o); };
    const std::function<void()> statement = [&] { pos::internal::buildStatement(h(), o, {}); };
    const std::function<void()> receipts = [&] { pos::internal::receiptsDetail(h(), o, {}); };
    const std::function<void()> printerTotals = [&] { pos::tillTotalsByForm(h(), o.company, o.till); };
    // A report stands once for each table that is refused to it: the movement and the statement
    // three times each, the other two once for the cash book they read.
    const struct {
        const char* table;
        const char* report;
        const std::function<void()>& run;
    } cases[] = {{"caixa", "movement", movement},     {"venda", "movement", movement},   {"vendadet", "movement", movement},
                 {"caixa", "statement", statement},   {"venda", "statement", statement}, {"recpag", "statement", statement},
                 {"caixa", "receipts", receipts},     {"caixa", "printer totals", printerTotals}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report) + " " + c.table);
        // Lives for one pass of the loop, so each case is tried with its own table refused. The
        // trace above names the report and the table when a check fails.
        const testing_support::RefusedRows refused(hub->folder().base(), QLatin1String(c.table), QStringLiteral("true"), true);
        ui::MessageBoxScript::clear();
        // runGuarded gives false when the run was stopped. The figures are not looked at: a report
        // that came through with zeros would already fail here.
        EXPECT_FALSE(ui::runGuarded(c.run));
        const QStringList shown = texts();
        // The list is tested for being empty first, since last() may not be called on an empty
        // one. Only the beginning of the message is compared; what follows the colon is the
        // server's own wording.
        EXPECT_TRUE(!shown.isEmpty()
                    && shown.last().startsWith(QStringLiteral("Não foi possível ler a tabela (") + QLatin1String(c.table)
                                               + QStringLiteral(") do servidor: ")))
            << qPrintable(shown.join(u'\n'));
    }
}
