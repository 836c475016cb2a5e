// A shop's first month in one run, at 1024x768 as its people work it by
// keys, every question answered through the dialog's own event loop: the
// bank accounts looked at twice, a day at the counter counted exactly, the
// goods invoice of six items, and the bank's return of the month's slips,
// read twice.
#include "sale_fixture.h"
#include "../finance/bankreturns.h"
#include "papercheck.h"
#include "finance/finance_api.h"
#include "lookup/lookup_api.h"
#include "platform/print/pages.h"
#include "platform/print/previewparts.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/filedialog.h"
#include "pos/cash/fechamento.h"
#include "printing/api/preview.h"
#include "printing/printing_api.h"
#include "reports/reports_api.h"
#include "shell/components/registerframe.h"
#include "shell/dialogs/calendario.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace pos_testing;
using pos::internal::TFechandoCaixa;

namespace {

// Takes one shop through linked steps on the same tables and checks each window by what it writes,
// says or prints. The steps are methods of the fixture, called in a fixed order by the single test
// at the end: the ABC curve reports the sale counterDay makes, and the slips of bankReturn belong
// to the account bankAccounts browses. Modal windows are worked by a timer queued before the call
// that opens them; the others are found by class name with shown(). Printed results become a PDF
// that is read back as words.
class ShopMonth : public SaleTest {
protected:
    static void SetUpTestSuite()
    {
        SaleTest::SetUpTestSuite();
        for (const char* t : {"apurado", "apuradodet", "banco", "conta", "recpag", "rateio", "configgr", "fornec", "revenda",
                              "indica", "formapag", "ccustop", "ccustos", "prisec", "atividad", "os", "nfimp", "natureza",
                              "transpor", "ocorreu", "vendadet", "os", "osdet", "movihst", "dethst", "oshst", "osdethst",
                              "producao", "produtos", "prodhst", "prodthst"})
            ensure(QString::fromLatin1(t), false);
        // confignf and impnf are later reached through ExecLocalSql, while the list above holds
        // tables reached through exec; the flag differs to match.
        for (const char* t : {"confignf", "dadosnf", "impnf"})
            ensure(QString::fromLatin1(t), true);
        // limit 0 returns no rows, so this checks just that each table can be opened. A failing
        // ASSERT leaves SetUpTestSuite at once, with the screens below unregistered.
        for (const char* t : {"marca", "arqdistr", "empresav", "boleto", "detalhe", "servico"}) {
            db::Query q;
            ASSERT_TRUE(h().sql().OpenQueryRetrying(q, h().Tmp, QStringLiteral("select * from ") + QLatin1String(t) + QStringLiteral(" limit 0"),
                                                    false))
                << t;
        }
        // Screens::open finds a window by its name, so each area registers its screens before a
        // test asks for one.
        lookup::registerScreens();
        lookup::connectLookupTableEditor(h());
        finance::registerScreens();
        printing::registerScreens();
        reports::registerScreens();
    }
    static void TearDownTestSuite()
    {
        // The editor was connected with the hub at set-up, so it is let go before the base suite
        // is taken down.
        shell::setLookupTableScreenOpener({});
        SaleTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        SaleTest::SetUp();
        // counterDay expects a single row in apurado and bankReturn counts rows in recpag, so rows
        // from an earlier run would break the figures.
        for (const char* t : {"apurado", "apuradodet", "conta", "recpag", "nfimp", "venda"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // goodsInvoice puts its six items here and must start from an empty table.
        h().sql().ExecTmpSql(QStringLiteral("delete from detalhe"));
        // The companies the login shows the user: the shop's one.
        h().sql().ExecTmpSql(QStringLiteral("delete from empresav"));
        h().sql().ExecTmpSql(QStringLiteral("insert into empresav (descricao) values ('LOJA')"));
        h().sql().ExecLocalSql(QStringLiteral("delete from impnf"));
        h().setSetting(QStringLiteral("TipoUsuario"), QString());
        h().setSetting(QStringLiteral("DataDisplay"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    void TearDown() override
    {
        // A step that fails halfway can leave its preview open.
        for (QDialog* d : printing::openPreviews())
            d->close();
        // deleteLater waits for an event loop, and none runs here. Sending the posted events
        // destroys the closed windows now, before the base class is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        h().setSetting(QStringLiteral("TipoUsuario"), QString());
        SaleTest::TearDown();
    }
    // Works the button from the keyboard: Space clicks a button that has the focus. On null the
    // ASSERT ends this helper, not the step that called it.
    static void press(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }
    // The window of the class named that shows now (the program's screens
    // are reached through the screen table, as the menu reaches them).
    static QWidget* shown(const char* className)
    {
        // inherits() compares the full class name, namespace included, so internal windows can be
        // found without their headers. Hidden windows are passed over, the first match is taken,
        // and without one the result is null.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className))
                return w;
        return nullptr;
    }
    // The pages of the PDF the last message named ("Arquivo PDF gravado em ...").
    static std::vector<testing_support::PdfWord> pdfOfTheMessage()
    {
        // This is the first message since the last clear(), so callers clear the script before
        // they print. With no message it is an empty string, and the check below fails.
        const QString said = texts().value(0);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Arquivo PDF gravado em "))) << qPrintable(said);
        return testing_support::pdfWords(said.mid(QStringLiteral("Arquivo PDF gravado em ").size()));
    }
    // Takes the highest page number that carries a word: no words give 0, and a blank page at the
    // end is not seen.
    static int pagesOf(const std::vector<testing_support::PdfWord>& words)
    {
        int pages = 0;
        for (const auto& w : words)
            pages = std::max(pages, w.page);
        return pages;
    }
    // frameGeometry includes the title bar and borders, and availableGeometry leaves out what the
    // desktop reserves, so the whole window has to fit.
    static bool insideScreen(const QWidget& w)
    {
        return QGuiApplication::primaryScreen()->availableGeometry().contains(w.frameGeometry());
    }

    // "Conta Corrente" from the menu, twice: it browses the shop's
    // accounts, inside the screen, and adds none.
    void bankAccounts()
    {
        // The rights to change and add accounts are granted, so it is not a missing right that
        // keeps the row count at one.
        h().ListaDireitos = {QStringLiteral("CprAlterarConta"), QStringLiteral("CprIncluirConta")};
        for (int opened = 0; opened < 2; ++opened) {
            ui::runGuarded([&] { shell::Screens::open(h(), QStringLiteral("TTabelasAdmin.EditarContaCorrente"), {}); });
            QWidget* s = shown("lookup::internal::TTabelasAdmin");
            ASSERT_NE(s, nullptr);
            QApplication::processEvents();
            auto* grid = s->findChild<QTableView*>();
            ASSERT_NE(grid, nullptr);
            // The one row is the account the test inserts first; a second would mean that opening
            // the window added a record.
            EXPECT_EQ(grid->model()->rowCount(), 1) << opened;
            EXPECT_TRUE(insideScreen(*s)) << opened;
            s->close();
            // Carries out any deletion the close has posted, before the next round or the final
            // check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(rows(QStringLiteral("select clienteconta from conta order by clienteconta")), QStringList{QStringLiteral("BB LOJA")});
    }

    // The day at the counter: the opening balance typed when the till
    // opens, a cash sale of three products, and the operator's exact count.
    void counterDay()
    {
        // 130 + 80 + 45 = 255 in sales, and the opening 100 makes the 355 found in caixa and
        // counted at the closing.
        product(QStringLiteral("1"), QStringLiteral("ARROZ"), 130);
        product(QStringLiteral("2"), QStringLiteral("FEIJAO"), 80);
        product(QStringLiteral("3"), QStringLiteral("CAFE"), 45);
        TBalcao* b = openTillAndSellInCash(QStringLiteral("100"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(value(QStringLiteral("select sum(Valor)+0 from caixa")), QStringLiteral("355"));
        toOperatorClosing(b);
        // Queued first because the Return on FechamentoOperador below opens a modal window and
        // comes back once it closes; the timer fires inside that window's loop.
        QTimer::singleShot(0, qApp, [] {
            auto* s = qobject_cast<TFechandoCaixa*>(QApplication::activeModalWidget());
            ASSERT_NE(s, nullptr);
            ui::runGuarded([&] {
                EXPECT_TRUE(insideScreen(*s));
                s->EdSaldoOperadora->setFocus();
                QTest::keyClick(s->EdSaldoOperadora, Qt::Key_Return);
                // Two pairs are typed, 1 and 100, then 1 and 255. The first character goes to the
                // grid and the rest to the widget that has the focus by then: for 255 the grid
                // gets 2 and that widget 55. For 1 there is no rest, and Return follows directly.
                for (const char* typed : {"1", "100", "1", "255"}) {
                    QTest::keyClicks(s->DbgApuradoDet, QLatin1String(typed).left(1));
                    QTest::keyClicks(s->focusWidget(), QLatin1String(typed).mid(1));
                    QTest::keyClick(s->focusWidget(), Qt::Key_Return);
                    // Lets the focus settle before the next round types into it.
                    QApplication::processEvents();
                }
                EXPECT_EQ(s->EdSaldoOperadora->text(), QStringLiteral("355,00"));
                // The answer has to be waiting before the click, since the question comes up
                // inside it.
                ui::MessageBoxScript::queue(QStringLiteral("SIM"));
                s->BtFechar->click();
            });
            // Ends the modal loop if the closing has left the window open; otherwise the key click
            // below would not return.
            s->reject();
        });
        QTest::keyClick(w<QComboBox>(b, "FechamentoOperador"), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(texts().value(1), u8("ANA, Caixa Fechado. Total Informado R$ 355,00, Diferença R$ 0,00."));
        // 355 by the system against 355 counted leaves a difference of 0.
        EXPECT_EQ(rows(QStringLiteral("select SaldoSistema+0, SaldoOperadora+0, DiferencaValor+0 from apurado")),
                  QStringList{QStringLiteral("355|355|0")});
    }

    // The month's ABC curve of the three products sold, from the report
    // centre by keys: A, B and C in value order at the usual 80/15/5.
    void abcCurve()
    {
        // The list is replaced, not added to, so this step runs with the report right alone.
        h().ListaDireitos = {QStringLiteral("relatorioestoquever")};
        ui::MessageBoxScript::clear();
        shell::Screens::open(h(), reports::screens::TMenuRelatorio);
        QWidget* centre = shown("reports::internal::TMenuRelatorio");
        ASSERT_NE(centre, nullptr);
        EXPECT_TRUE(insideScreen(*centre));
        centre->activateWindow();
        // The keys below need an active window, and activation may come some time after it is
        // asked for.
        ASSERT_TRUE(QTest::qWaitForWindowActive(centre));
        auto* tabs = centre->findChild<QTabWidget*>(QStringLiteral("Rel"));
        auto* titles = centre->findChild<QListWidget*>(QStringLiteral("TipoRelatorioEstoque"));
        ASSERT_TRUE(tabs && titles);
        // If the list's direct parent is not a tab page, indexOf gives -1 and the first page is
        // chosen.
        tabs->setCurrentWidget(tabs->widget(tabs->indexOf(titles->parentWidget()) >= 0 ? tabs->indexOf(titles->parentWidget()) : 0));
        // Finds the page that holds the list at any depth, which settles the case the line above
        // cannot. The page must be showing for the list to take the focus.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(titles))
                tabs->setCurrentIndex(i);
        titles->setFocus();
        const auto found = titles->findItems(QStringLiteral("Curva ABC Produto Percentual"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        // Home goes to row 0, so as many Down keys as the title's row number end on the title.
        QTest::keyClick(titles, Qt::Key_Home);
        for (int i = 0; i < titles->row(found.first()); ++i)
            QTest::keyClick(titles, Qt::Key_Down);
        auto* kinds = centre->findChild<QListWidget*>(QStringLiteral("CbEstoque"));
        ASSERT_TRUE(kinds);
        // Ticks venda and unticks the rest, whatever the list had ticked before.
        for (int i = 0; i < kinds->count(); ++i)
            kinds->item(i)->setCheckState(kinds->item(i)->text().compare(QStringLiteral("venda"), Qt::CaseInsensitive) == 0 ? Qt::Checked
                                                                                                                           : Qt::Unchecked);
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // A period of one day, today, takes in the sale counterDay has just made.
        for (const char* name : {"InicioMovimento", "FimMovimento"})
            if (auto* e = centre->findChild<QLineEdit*>(QLatin1String(name)))
                e->setText(today);
        // The spy is attached before the key is sent; wait() then runs the event loop until the
        // button reports its click or the time runs out.
        QSignalSpy ran(centre->findChild<QPushButton*>(QStringLiteral("SigaRelatorio")), &QPushButton::clicked);
        QTest::keyClick(titles, Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(ran.wait());
        ASSERT_EQ(printing::openPreviews().size(), 1) << qPrintable(texts().join(u'\n'));
        auto* preview = qobject_cast<printing::TPreImprimeNovo*>(printing::openPreviews().value(0));
        ASSERT_TRUE(preview);
        // Printed where this machine prints, a PDF, and read back.
        QTest::mouseClick(preview->ImprimirPreImpressao, Qt::LeftButton);
        ASSERT_TRUE(preview->EscolherImpressora->isVisible());
        // Chosen by name, so the result does not depend on which printer the dialog proposes.
        preview->EscolherImpressora->NomeImpressora->setCurrentText(print::pdfPrinterName());
        QTest::keyClick(preview->EscolherImpressora->SigaImpressao, Qt::Key_Return);
        const auto words = pdfOfTheMessage();
        const QString text = testing_support::pdfPageText(words);
        ui::MessageBoxScript::clear();
        centre->close();
        EXPECT_TRUE(text.contains(QStringLiteral("(A=80%) (B=15%) (C=5%)"))) << qPrintable(text);
        // The products in value order, each with its class by value (the last column).
        // Each product's line, top to bottom, with the class by value at its right end.
        std::vector<const testing_support::PdfWord*> products;
        for (const auto& w : words)
            if (w.page == 1 && QStringList{QStringLiteral("ARROZ"), QStringLiteral("FEIJAO"), QStringLiteral("CAFE")}.contains(w.text))
                products.push_back(&w);
        // Words need not come out of a PDF in reading order, so the lines are sorted by their
        // height on the page.
        std::sort(products.begin(), products.end(), [](const auto* a, const auto* b) { return a->box.top() < b->box.top(); });
        QStringList byValue;
        for (const auto* p : products) {
            // Starts at the product's name and moves right through the words whose centre lies
            // within 1 unit of its height, ending on the last column. For ARROZ that is A.
            const testing_support::PdfWord* last = p;
            for (const auto& w : words)
                if (w.page == 1 && std::abs(w.box.center().y() - p->box.center().y()) < 1.0 && w.box.left() > last->box.left())
                    last = &w;
            byValue << p->text + u' ' + last->text;
        }
        // Running shares of the 255 sold: ARROZ reaches 51%, FEIJAO 82% and CAFE 100%. With cuts
        // at 80% and 95% they fall into A, B and C.
        EXPECT_EQ(byValue, (QStringList{QStringLiteral("ARROZ A"), QStringLiteral("FEIJAO B"), QStringLiteral("CAFE C")})) << qPrintable(text);
        for (QDialog* d : printing::openPreviews())
            d->close();
    }

    // The goods invoice of a sale of six items, printed by its key: one
    // page on a fresh configuration.
    void goodsInvoice()
    {
        h().sql().ExecLocalSql(QStringLiteral("update confignf set ImprimeServico='F'"));
        // The screen is opened below with 121, the number after this one.
        exec(QStringLiteral("update contador set NumNotaFiscal=120"));
        // The total of 60 is that of the six items of 10 inserted next.
        exec(QStringLiteral("insert into venda (numero,empresa,tipo,total,cliente,emissao) values "
                            "('VN-6/06','LOJA','1',60,'CONSUMIDOR',curdate())"));
        // All places of %1 take the same number, from P1 with ITEM 1 to P6 with ITEM 6. The codes
        // are what is looked for in the PDF.
        for (int i = 1; i <= 6; ++i)
            h().sql().ExecTmpSql(QStringLiteral("insert into detalhe (codigo,detalhada,qtde,precovenda,total,icms) values "
                                                "('P%1','ITEM %1',1,10,10,18)")
                                     .arg(i));
        ui::MessageBoxScript::clear();
        bool printed = false;
        // Queued before Screens::open, which stays in the form's modal loop until the form closes.
        QTimer::singleShot(0, qApp, [&] {
            QWidget* s = QApplication::activeModalWidget();
            ASSERT_TRUE(s && s->inherits("printing::internal::TNotaFiscalVenda"));
            EXPECT_TRUE(insideScreen(*s));
            ui::runGuarded([&] { press(s->findChild<QPushButton*>(QStringLiteral("ImprimirFiscal"))); });
            // The ASSERT above leaves just the lambda, so this flag tells the test that the form
            // was found and its button pressed.
            printed = true;
            if (s->isVisible())
                s->close();
        });
        // The arguments go by position; the last one names the sale inserted above.
        shell::Screens::open(h(), printing::screens::MostrarNotaFiscal,
                             {QStringLiteral("121"), QStringLiteral("LOJA"), QStringLiteral("ESTOQUE"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString(),
                              QStringLiteral("VN-6/06")});
        ASSERT_TRUE(printed);
        // No printer here: the form becomes a PDF and the user is told where.
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1u) << qPrintable(texts().join(u'\n'));
        const auto words = pdfOfTheMessage();
        EXPECT_EQ(pagesOf(words), 1);
        // On a single page, finding all six codes shows that no item was left out to make them
        // fit.
        for (int i = 1; i <= 6; ++i)
            EXPECT_NE(testing_support::pdfWord(words, QStringLiteral("P%1").arg(i)), nullptr) << i;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The month's slips come back paid in the bank's own return, read by
    // Contas a Receber's automatic write-off: settled once, then "ja baixado".
    void bankReturn()
    {
        h().ListaDireitos = {QStringLiteral("cprverreceber"), QStringLiteral("cpralterarreceber"),
                             QStringLiteral("financeirobaixamultipla"), QStringLiteral("cprverusuariologado")};
        exec(QStringLiteral("update configgr set BaixaCentroResultadoTarifa='ADM',BaixaPlanoContaTarifa='TARIFAS',"
                            "BaixaCentroResultadoJuros='FIN',BaixaPlanoContaJuros='JUROS'"));
        // Slips 101, 102 and 103 of 100, 200 and 300, all of type 2. The first number is used
        // twice, so VN-101 also carries 101.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("insert into recpag (documento,numerodocumento,cliente,empresa,clienteconta,tipo,tipolancamento,"
                                "valorprevisto,datavencimento,conciliado) values ('VN-%1','%1','MARIA','LOJA','BB LOJA','2',"
                                "'NORMAL',%2,'2024-03-10','NÃO')")
                     .arg(100 + i)
                     .arg(100 * i));
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("bb.ret")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // join() puts the line end between lines, so the last line gets its own. The fee of 250
        // cents is the 2.5 looked for in recpag at the end.
        f.write(bankreturns::bbReturnOf(bankreturns::bbRemittance(), {.on = QDate(2024, 3, 12), .feeCents = 250})
                    .join(QStringLiteral("\r\n"))
                    .toLatin1()
                + "\r\n");
        // Closing writes out what is still buffered, before the screen reads the file by name.
        f.close();
        const auto settled = [] {
            return rows(QStringLiteral("select concat(numerodocumento,'|',tipo) from recpag where documento like 'VN-%' order by recno"));
        };
        QStringList reports;
        // The same file is read in two fresh windows: the first read settles the slips, and the
        // second must report them as settled and add no fee.
        for (int read = 0; read < 2; ++read) {
            shell::Screens::open(h(), finance::screens::TCprContas, {QStringLiteral("Receber")});
            // A QPointer turns null if the window deletes itself on closing, so the delete at the
            // end of the round is harmless either way.
            QPointer<QWidget> s = shown("finance::internal::TCprContas");
            ASSERT_TRUE(s);
            QApplication::processEvents();
            EXPECT_TRUE(insideScreen(*s)) << s->frameGeometry().x() << ',' << s->frameGeometry().y() << ' ' << s->frameGeometry().width()
                                          << 'x' << s->frameGeometry().height();
            press(s->findChild<shell::VerbBar*>(QStringLiteral("PnIconis"))->button(QStringLiteral("BaixaMultipla")));
            auto* pages = s->findChild<QTabWidget*>(QStringLiteral("PgBaixa"));
            ASSERT_TRUE(pages);
            pages->setCurrentIndex(1);
            auto* bank = s->findChild<QComboBox*>(QStringLiteral("CbBancoBaixa"));
            ASSERT_TRUE(bank);
            bank->setFocus();
            // Also stops at the last entry, so a bank missing from the list fails the check below
            // and does not loop for ever.
            while (bank->currentText() != QStringLiteral("001 - BANCO DO BRASIL") && bank->currentIndex() < bank->count() - 1)
                QTest::keyClick(bank, Qt::Key_Down);
            ASSERT_EQ(bank->currentText(), QStringLiteral("001 - BANCO DO BRASIL"));
            ui::FileDialogScript::queue(f.fileName());
            QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("ImLocalRetornoBanco")), Qt::LeftButton);
            press(s->findChild<QPushButton*>(QStringLiteral("SigaBaixaAutomatica")));
            // The log is copied out while its window still exists.
            reports << s->findChild<QPlainTextEdit*>(QStringLiteral("MeBaixaMultipla"))->toPlainText();
            s->close();
            delete s.data();
            // Each slip has gone from type 2 to type 4.
            if (read == 0) {
                EXPECT_EQ(settled(), (QStringList{QStringLiteral("101|4"), QStringLiteral("102|4"), QStringLiteral("103|4")}));
            }
        }
        for (const char* n : {"101", "102", "103"}) {
            EXPECT_TRUE(reports[0].contains(QStringLiteral(" Localizado ") + QLatin1String(n))) << qPrintable(reports[0]);
            EXPECT_TRUE(reports[1].contains(QStringLiteral(" ja baixado ") + QLatin1String(n))) << qPrintable(reports[1]);
        }
        // Three slips at 2.50 each; a second read that charged again would make six rows.
        EXPECT_EQ(value(QStringLiteral("select count(*) from recpag where tipo='3' and valorprevisto=2.5")), QStringLiteral("3"))
            << "a fee row each, once";
    }
};

} // namespace

// The month in one run: each window in the order the shop meets it.
TEST_F(ShopMonth, TheFirstMonthByKeysAddsUpInEveryWindow)
{
    // The one account of the run: bankAccounts expects no other, and the slips of bankReturn name
    // it.
    exec(QStringLiteral("insert into conta (clienteconta,nomebanco,agencia,numeroconta,empresa,cpfcnpj,convenio) values "
                        "('BB LOJA','BANCO DO BRASIL','1234','12345-6','LOJA','12.345.678/0001-95','1234567')"));
    {
        // Names the step in any failure inside the helper, until the closing brace. A fatal
        // failure returns from the helper alone, so the later steps still run.
        SCOPED_TRACE("Conta Corrente");
        bankAccounts();
    }
    {
        SCOPED_TRACE("the counter's day and its count");
        counterDay();
    }
    {
        SCOPED_TRACE("the ABC curve");
        // Needs the sale made by counterDay, so it cannot come before it.
        abcCurve();
    }
    {
        SCOPED_TRACE("the goods invoice");
        goodsInvoice();
    }
    {
        SCOPED_TRACE("the bank's return");
        // Inserts its own slips and relies on the account from the top of the test.
        bankReturn();
    }
}
