// The rental counter's first day on an empty folder, set up on the screens:
// the fiscal printer chosen on the configuration's "Impressora Fiscal" page,
// the counter's own row on its "Cinelar" page, the shop's name and address
// for the receipts, the tax code's printer register, the rental categories,
// the goods and titles, their copies by a stock entry, two customers of
// one first name, the one chosen among both; then a
// day of rentals and goods paid in cash, a title by card through the TEF
// manager started as the README says (its coupon kept when the printer will
// not cancel it; the card tried first with no manager running, then given
// up with Esc on a manager that never answers), the card
// manager's leftovers gone with the counter, and the return of two of the
// titles two days later, two of them late, on the simulated printer's
// paper and memory, the X and Z, the cash book, the ledger, the stock and
// the till report of each day printed, to the cent.
#include "shopstart.h"
#include "walksteps.h"
#include "fixtures.h"
#include "tefmanager.h"
#include "screenstate.h"
#include "platform/db/connection.h"
#include "platform/devices/ecf/engine.h"
#include "platform/os/drive.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

QString said(const ShopStart& shop) { return shop.boxes.texts.join(u'\n'); }

// The pages that hold `w`, each shown by a click on its tab, the outer
// pages first.
void showTabsOf(QWidget* w)
{
    std::vector<std::pair<QTabWidget*, QWidget*>> pages;
    for (QWidget* page = w; page; page = page->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(page) >= 0)
                pages.insert(pages.begin(), {tabs, page});
    for (const auto& [tabs, page] : pages) {
        const int at = tabs->indexOf(page);
        if (tabs->currentIndex() != at)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(at).center());
        ASSERT_EQ(tabs->currentIndex(), at) << page->objectName().toStdString();
    }
}

// A field typed over as a user types it: its page shown, a click in it
// unless the focus is there already (its value selected whole), the text,
// then `leave` (none: Qt::Key_unknown).
void keyInto(QLineEdit* edit, const QString& text, Qt::Key leave = Qt::Key_Tab)
{
    ASSERT_NE(edit, nullptr);
    showTabsOf(edit);
    // The click brings its window to the front, as a window manager does.
    QWidget* window = edit->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        ASSERT_TRUE(waitFor([window] { return QApplication::activeWindow() == window; })) << edit->objectName().toStdString();
    }
    if (!edit->hasFocus())
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString() << ": the focus is on "
                                  << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    typeText(edit, text);
    if (leave != Qt::Key_unknown)
        QTest::keyClick(edit, leave);
}

// A field of the configuration typed over, as a user types it.
void typeOverOnPage(QWidget* page, const QString& name, const QString& text)
{
    auto* edit = page->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    keyInto(edit, text);
}

// The card manager's simulator started as the README tells a technician:
// `tefsim --root <drive> --log <file>`, with a scenario when one is given;
// stopped with the object. Each start goes on with the same record.
class CardManager {
public:
    ~CardManager() { stop(); }
    bool start(const QString& scenario = QString())
    {
        stop();
        QStringList args{QStringLiteral("--root"), os::driveRoot(), QStringLiteral("--log"), log()};
        if (!scenario.isEmpty()) {
            const QString file = folder_.filePath(QStringLiteral("scenario.json"));
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            f.write(scenario.toUtf8());
            f.close();
            args << QStringLiteral("--scenario") << file;
        }
        process_ = std::make_unique<QProcess>();
        process_->start(QFileInfo(qEnvironmentVariable("ZIVARA_TEFSIM_DIR")).dir().filePath(QStringLiteral("tefsim")), args);
        return process_->waitForStarted(5000);
    }
    void stop()
    {
        if (!process_)
            return;
        process_->kill();
        process_->waitForFinished(3000);
        process_.reset();
    }

    // The manager's record of the requests it took.
    QString log() const { return folder_.filePath(QStringLiteral("tefsim.jsonl")); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<QProcess> process_;
};

// The text of a PDF as pdftotext lays it out (empty when it reads nothing).
QString reportPdfText(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(30000))
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

void tick(QWidget* page, const QString& name)
{
    auto* box = page->findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    if (!box->isChecked())
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(box->isChecked()) << name.toStdString();
}

TEST(RentalFirstDay, SetUpOnTheScreensRentsSellsAndTakesBackToTheCent)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("locadora"));
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        chooseFiscalPrinter(shop, model);
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    shell::TMenuPrincipal& menu = shop.program().menu();
    // The counter's row, the receipts' heading and the coupon's footer.
    bool configured = false;
    bool printerChosen = false;
    const QString roll = empty.file(QStringLiteral("bobina.txt"));
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        showConfigPage(screen, QStringLiteral("Cinelar"));
        QWidget* rental = screen->findChild<QWidget*>(QStringLiteral("PgCinelar"));
        typeOverOnPage(rental, QStringLiteral("CnNumeroCaixa"), QStringLiteral("01"));
        tick(rental, QStringLiteral("CnGerarRelatorio"));
        tick(rental, QStringLiteral("CnLancarAutomatico"));
        tick(rental, QStringLiteral("CnEnviarPagamentosAvista"));
        typeOverOnPage(rental, QStringLiteral("CnCaixaVendedor"), QStringLiteral("VENDEDOR"));
        // Cards through the shop's dial-up TEF manager.
        auto* tefKind = rental->findChild<QComboBox*>(QStringLiteral("CnTipoTef"));
        ASSERT_NE(tefKind, nullptr);
        showTabsOf(tefKind);
        pick(tefKind, QStringLiteral("Discado"));
        // The receipts' printer: the roll, on a file of the program folder.
        shop.steps.on(QStringLiteral("Define Impressora"), [&](QWidget* choice) {
            auto* port = choice->findChild<QLineEdit*>(QStringLiteral("PortaBobina"));
            ASSERT_NE(port, nullptr);
            keyInto(port, roll, Qt::Key_unknown);
            QTest::mouseClick(choice->findChild<QAbstractButton*>(QStringLiteral("SigaDefineImpressora")), Qt::LeftButton);
            printerChosen = true;
        });
        QTest::mouseClick(rental->findChild<QAbstractButton*>(QStringLiteral("CnEscolherImpressora")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return printerChosen; }));
        keepPicture(screen, QStringLiteral("locadora_dia_cinelar.png"));
        showConfigPage(screen, QStringLiteral("Nota Simples"));
        QWidget* notes = screen->findChild<QWidget*>(QStringLiteral("PgNotaSimples"));
        typeOverOnPage(notes, QStringLiteral("Dbempresa"), QStringLiteral("LOCADORA CINE"));
        typeOverOnPage(notes, QStringLiteral("Dbenderecoempresa1"), QStringLiteral("RUA DAS FLORES, 10"));
        typeOverOnPage(notes, QStringLiteral("Dbenderecoempresa2"), QStringLiteral("CNPJ 11.222.333/0001-81"));
        showConfigPage(screen, QStringLiteral("Impressora Fiscal"));
        QWidget* fiscalPage = screen->findChild<QWidget*>(QStringLiteral("PgImpressoraFiscal"));
        for (const char* name : {"Dbfiscal01", "Dbfiscal02", "Dbfiscal03"})
            typeOverOnPage(fiscalPage, QLatin1String(name), QStringLiteral(" "));
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        configured = true;
    });
    clickMenu(menu, "PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return configured; }));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat_ws('|',NumeroCaixa,ImpressoraFiscal,GerarRelatorio,LancarAutomatico,"
                                              "EnviarPagamentosAvista,CaixaVendedor,TipoTef) from configcn")),
              QStringLiteral("01|") + model + QStringLiteral("|T|T|T|VENDEDOR|Discado"))
        << said(shop).toStdString();
    // The shop's own seller, made with its table, is taken on the page. The
    // start after the printer's model was taken offered to teach the printer
    // the shop's payment forms (taught below).
    ASSERT_EQ(shop.boxes.texts.size(), 2) << said(shop).toStdString();
    EXPECT_TRUE(shop.boxes.texts[0].contains(QStringLiteral("Deseja cadastrá-las na impressora agora"))) << said(shop).toStdString();
    EXPECT_EQ(shop.boxes.texts[1], QStringLiteral("Alterações Gravadas !!!"));
    // The printer's register 01 for the taxed goods, on the Tributo table;
    // the shop's payment forms on the printer, the VISA card's network.
    setTaxRegister(shop, QStringLiteral("01"), QStringLiteral("18"));
    programPaymentForms(shop);
    setCardNetwork(shop, QStringLiteral("VISA"), QStringLiteral("VISANET"));
    // The card manager is started at the first card payment, as a
    // technician would once the counter says so.
    CardManager manager;
    // The goods and the titles on the product register; the rental
    // categories on the table its "Categoria" caption opens.
    struct Item {
        const char* code;
        const char* name;
        const char* kind;
        const char* price;
        const char* category;
    };
    const Item items[] = {{"00101", "PIPOCA", "Produto", "4,99", ""},
                          {"00201", "FILME ESTREIA UM", "Locação", "0", "LANCAMENTO"},
                          {"00202", "FILME ESTREIA DOIS", "Locação", "0", "LANCAMENTO"},
                          {"00203", "FILME ANTIGO", "Locação", "0", "CATALOGO"},
                          {"00204", "DESENHO", "Locação", "0", "INFANTIL"}};
    bool saved = false;
    bool categories = false;
    shop.steps.on(QStringLiteral("Cadastro de Estoque"), [&](QWidget* reg) {
        shop.steps.on(QStringLiteral("Categoria dos Filmes"), [&](QWidget* table) {
            auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
            ASSERT_NE(grid, nullptr);
            // Every day of the week alike: a day by the hour, and two days.
            const QStringList rows[] = {{QStringLiteral("LANCAMENTO"), QStringLiteral("6,90"), QStringLiteral("0")},
                                        {QStringLiteral("CATALOGO"), QStringLiteral("3,00"), QStringLiteral("5,15")},
                                        {QStringLiteral("INFANTIL"), QStringLiteral("2,75"), QStringLiteral("0")}};
            for (const QStringList& row : rows) {
                QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
                typeCell(table, grid, -1, QStringLiteral("Categoria"), row[0]);
                typeCell(table, grid, -1, QStringLiteral("Dia da Semana"), QStringLiteral("TODOS"));
                typeCell(table, grid, -1, QStringLiteral("R$ 24 Hrs"), row[1]);
                typeCell(table, grid, -1, QStringLiteral("R$ 48 Hrs"), row[2]);
                QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
            }
            QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
            categories = true;
        });
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
        for (const Item& item : items) {
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(reg, grid, -1, QStringLiteral("Código"), QLatin1String(item.code));
            typeCell(reg, grid, -1, QStringLiteral("Descrição"), QString::fromUtf8(item.name));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), QStringLiteral("UN"));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("TIPOPRODUTO"), QString::fromUtf8(item.kind));
            typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), QLatin1String(item.price));
            if (*item.category) {
                if (!categories) {
                    auto* caption = reg->findChild<QWidget*>(QStringLiteral("PgCinelar"))->findChild<QLabel*>(QStringLiteral("LbCATEGORIA"));
                    ASSERT_NE(caption, nullptr);
                    QTest::mouseClick(caption, Qt::LeftButton);
                    ASSERT_TRUE(waitFor([&] { return categories; }));
                }
                typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("CATEGORIA"), QLatin1String(item.category));
            }
            typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), QStringLiteral("000"));
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        }
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        saved = true;
    });
    clickMenu(menu, "PgEstoque", "BtMenuEstoque");
    ASSERT_TRUE(waitFor([&] { return saved; }));
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',codigo,precovenda,tipoproduto,categoria,tributaria) from estoque "
                                       "where codigo between '00101' and '00299' order by codigo")),
              (QStringList{QStringLiteral("00101|4.9900|Produto|000"), QStringLiteral("00201|0.0000|Locação|LANCAMENTO|000"),
                           QStringLiteral("00202|0.0000|Locação|LANCAMENTO|000"), QStringLiteral("00203|0.0000|Locação|CATALOGO|000"),
                           QStringLiteral("00204|0.0000|Locação|INFANTIL|000")}))
        << said(shop).toStdString();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',categoria,diasemana,valor24,valor48) from categoria order by categoria")),
              (QStringList{QStringLiteral("CATALOGO|TODOS|3.0000|5.1500"), QStringLiteral("INFANTIL|TODOS|2.7500|0.0000"),
                           QStringLiteral("LANCAMENTO|TODOS|6.9000|0.0000")}));
    // Two customers of one first name, each with her CPF, on the customer
    // register.
    bool registered = false;
    shop.steps.on(QStringLiteral("Cliente(s)"), [&](QWidget* reg) {
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgCliente"));
        ASSERT_NE(grid, nullptr);
        const std::pair<const char*, const char*> customers[] = {{"JOANA ALVES", "111.444.777-35"},
                                                                 {"JOANA PEREIRA", "390.533.447-05"}};
        for (const auto& [name, document] : customers) {
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
            typeCell(reg, grid, grid->currentIndex().row(), QStringLiteral("Nome Fantasia"), QLatin1String(name));
            auto* pages = reg->findChild<QTabWidget*>(QStringLiteral("Paginas"));
            QLineEdit* cpf = nullptr;
            for (auto* e : pages->findChildren<QLineEdit*>())
                if (e->objectName().compare(QStringLiteral("CPF"), Qt::CaseInsensitive) == 0)
                    cpf = e;
            ASSERT_NE(cpf, nullptr);
            keyInto(cpf, QLatin1String(document), Qt::Key_Return);
            QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Salvar")), Qt::LeftButton);
        }
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        registered = true;
    });
    clickMenu(menu, "PgTabelasGerais", "BtMenuCliente");
    ASSERT_TRUE(waitFor([&] { return registered; })) << shop.steps.titles.join(u'\n').toStdString();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',fantasia,cpf) from cliente where fantasia like 'JOANA%' order by fantasia")),
              (QStringList{QStringLiteral("JOANA ALVES|111.444.777-35"), QStringLiteral("JOANA PEREIRA|390.533.447-05")}))
        << said(shop).toStdString();
    // The copies and the goods come in by a stock adjustment: the balance
    // each should have, then "Siga".
    bool adjusted = false;
    shop.steps.on(QStringLiteral("Ajuste de Estoque"), [&](QWidget* form) {
        auto* grid = form->findChild<QTableView*>(QStringLiteral("DbgAjuste"));
        ASSERT_NE(grid, nullptr);
        const std::pair<const char*, const char*> balances[] = {
            {"00101", "30"}, {"00201", "3"}, {"00202", "2"}, {"00203", "2"}, {"00204", "1"}};
        // Enter on a balance saves its row and starts the next.
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        for (const auto& [code, balance] : balances) {
            const int row = grid->model()->rowCount() - 1;
            typeCell(form, grid, row, QStringLiteral("Código"), QLatin1String(code));
            typeCell(form, grid, row, QStringLiteral("Saldo Desejado"), QLatin1String(balance));
        }
        keepPicture(form, QStringLiteral("locadora_dia_ajuste.png"));
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("Siga")), Qt::LeftButton);
        adjusted = true;
    });
    clickMenu(menu, "PgEstoque", "BtMenuAjuste");
    ASSERT_TRUE(waitFor([&] { return adjusted; }));
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',codigo,cast(format(saldo,0) as char)) from estoque where codigo between '00101' and '00299' order by codigo")),
              (QStringList{QStringLiteral("00101|30"), QStringLiteral("00201|3"), QStringLiteral("00202|2"), QStringLiteral("00203|2"),
                           QStringLiteral("00204|1")}))
        << said(shop).toStdString();
    shop.boxes.texts.clear();
    // The day's first opening: "Sim" to its question, 50,00 in cash, the
    // form the panel starts on.
    shop.boxes.queue("SIM");
    clickMenu(menu, "PgCinelar", "BtMenuCaixaCinelar");
    QWidget* counter = shownWindow(QStringLiteral("CnBalcao"));
    ASSERT_NE(counter, nullptr) << said(shop).toStdString() << shop.steps.titles.join(u'\n').toStdString();
    auto* entry = counter->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    auto* openingForm = counter->findChild<QComboBox*>(QStringLiteral("FormaInicial"));
    ASSERT_TRUE(openingForm && openingForm->isVisible()) << said(shop).toStdString();
    EXPECT_EQ(openingForm->currentText(), QStringLiteral("DINHEIRO"));
    counter->activateWindow();
    ASSERT_TRUE(waitFor([counter] { return QApplication::activeWindow() == counter; }));
    ASSERT_EQ(QApplication::focusWidget(), openingForm);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50,00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(shop.boxes.texts.size(), 1) << said(shop).toStdString();
    EXPECT_TRUE(shop.boxes.texts[0].endsWith(QStringLiteral("você está abrindo o Caixa pela Primeira vez hoje e pode informar o valor "
                                                            "inicial de abertura do caixa. Se não informar o valor assumirei que o "
                                                            "caixa começou zerado. Gostaria de Informar esse valor?")))
        << said(shop).toStdString();
    EXPECT_EQ(QApplication::focusWidget(), entry);
    shop.boxes.texts.clear();
    const auto enter = [&](const QString& code) { keyInto(entry, code, Qt::Key_Return); };
    // F3: "JOANA" finds both; Down to JOANA PEREIRA and one Enter take her
    // and close the window.
    const auto chooseJoana = [&] {
        bool listed = false;
        shop.steps.on(QStringLiteral("Vida do Cliente"), [&](QWidget* account) {
            auto* name = account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente"));
            keyInto(name, QStringLiteral("JOANA"), Qt::Key_Return);
            auto* grid = account->findChild<QTableView*>(QStringLiteral("DbgCliente"));
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->model()->rowCount(), 2) << said(shop).toStdString();
            listed = true;
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(account->isVisible());
        });
        QTest::keyClick(entry, Qt::Key_F3);
        EXPECT_TRUE(listed);
        EXPECT_FALSE(shownWindow(QStringLiteral("TVidaCliente")));
    };
    chooseJoana();
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("NomeCliente"))->text(), QStringLiteral("JOANA PEREIRA"));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("NomeVendedor"))->text(), QStringLiteral("VENDEDOR"));
    // Two titles by the day, one for two days (its "2" typed after it), and
    // the popcorn.
    enter(QStringLiteral("00201"));
    enter(QStringLiteral("00203"));
    QTest::keyClick(counter->focusWidget(), Qt::Key_2);
    enter(QStringLiteral("00204"));
    enter(QStringLiteral("00101"));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("19,79")) << said(shop).toStdString();
    QTest::keyClick(entry, Qt::Key_F5);
    auto* cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(cash && cash->isVisible()) << said(shop).toStdString();
    keepPicture(counter, QStringLiteral("locadora_dia_f5.png"));
    EXPECT_EQ(cash->text(), QStringLiteral("19,79"));
    keyInto(cash, QStringLiteral("50,00"), Qt::Key_F2);
    EXPECT_TRUE(said(shop).isEmpty()) << said(shop).toStdString();
    // The coupon, the rental and the cash book agree to the cent.
    const QString paper = printedPaper(empty.path());
    const QStringList lines = paper.split(u'\n');
    const auto line = [&](const QString& start) {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(start))
                found << l.simplified();
        return found.join(u'/');
    };
    // The coupon opened by the first title carries her CPF's digits, as
    // the printer's memory keeps it.
    const auto couponDocuments = [] {
        QStringList documents;
        for (const QByteArray& record : readFileBytes(ecf::simulator().memoryPath()).split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(record).object();
            if (o.value(QStringLiteral("kind")).toString() == QStringLiteral("coupon"))
                documents << o.value(QStringLiteral("customerDocument")).toString();
        }
        return documents;
    };
    EXPECT_EQ(couponDocuments(), QStringList{QStringLiteral("39053344705")});
    EXPECT_EQ(line(QStringLiteral("    1,000 UN X")),
              QStringLiteral("1,000 UN X 6,90 01 6,90/1,000 UN X 5,15 01 5,15/1,000 UN X 2,75 01 2,75/1,000 UN X 4,99 01 4,99"))
        << paper.toStdString();
    EXPECT_EQ(line(QStringLiteral("TOTAL R$")), QStringLiteral("TOTAL R$ 19,79"));
    EXPECT_EQ(line(QStringLiteral("Dinheiro")), QStringLiteral("Dinheiro 50,00"));
    EXPECT_EQ(line(QStringLiteral("TROCO R$")), QStringLiteral("TROCO R$ 30,21"));
    EXPECT_FALSE(paper.contains(QStringLiteral("mensagem promocional"), Qt::CaseInsensitive));
    // The rental receipt on the roll: the shop's heading, each title with
    // its return day, the cash.
    const QString receipt = QString::fromLatin1(readFileBytes(roll));
    for (const char* text : {"LOCADORA CINE", "RUA DAS FLORES, 10", "CNPJ 11.222.333/0001-81", "Total Locacao........: R$     19,79",
                             "DINHEIRO............:  R$     19,79"})
        EXPECT_TRUE(receipt.contains(QLatin1String(text))) << text << "\n" << receipt.toStdString();
    const auto rows = [&](const QString& sql) { return queryRows(shop.program().context().ZivaraRede, sql); };
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,cast(format(valor,2) as char),formapagamento,cliente,numerocaixa) "
                                  "from caixa where documento like 'OS-%' order by recno")),
              QStringList{QStringLiteral("OS-00000001/01-F1|19.79|DINHEIRO|JOANA PEREIRA|01")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',numerocaixa,cast(format(valor,2) as char)) from caixa "
                                  "where formapagamento=' CAIXA INICIAL'")),
              QStringList{QStringLiteral("01|50.00")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,tipo,cast(format(valorreal,2) as char),conciliado) from recpag order by recno")),
              QStringList{QStringLiteral("OS-00000001/01-F0|4|19.79|SIM")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',codigo,cast(format(saldo,0) as char)) from estoque where codigo between '00101' and '00299' order by codigo")),
              (QStringList{QStringLiteral("00101|29"), QStringLiteral("00201|2"), QStringLiteral("00202|2"), QStringLiteral("00203|1"),
                           QStringLiteral("00204|0")}));

    // 30,00 taken out of the till: F11's tools, "Retirada de Caixa" on
    // their administrative page, its amount, the form it starts on, Enter.
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F11);
    auto* withdrawal = counter->findChild<QAbstractButton*>(QStringLiteral("Retirada"));
    ASSERT_NE(withdrawal, nullptr);
    showTabsOf(withdrawal);
    ASSERT_TRUE(withdrawal->isVisible());
    QTest::mouseClick(withdrawal, Qt::LeftButton);
    auto* withdrawalForm = counter->findChild<QComboBox*>(QStringLiteral("FormaRetirada"));
    ASSERT_TRUE(withdrawalForm && withdrawalForm->isVisible()) << said(shop).toStdString();
    EXPECT_EQ(withdrawalForm->currentText(), QStringLiteral("DINHEIRO"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The amount, Enter; the form as it starts, Enter; the purpose, Enter.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30,00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), withdrawalForm);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("DEPOSITO"));
    shop.boxes.queue("SIM");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(said(shop), QStringLiteral("gerente, Confirma Retira de (30,00) Finalidade (DEPOSITO) ?"));
    EXPECT_FALSE(withdrawalForm->isVisible());
    // The cash book: the 30,00 out of the till's cash, with its purpose.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',cast(format(valor,2) as char),formapagamento,numerocaixa) from caixa "
                                  "where valor<0 order by recno")),
              QStringList{QStringLiteral("-30.00|( - ) DEPOSITO|01")});
    shop.boxes.texts.clear();

    // A title by card: the cash left at nothing, the whole on slot 2's VISA,
    // charged through the TEF manager before the coupon closes (after a
    // cancel the printer would not do).
    shop.boxes.texts.clear();
    if (counter->findChild<QLabel*>(QStringLiteral("NomeCliente"))->text() != QStringLiteral("JOANA PEREIRA"))
        chooseJoana();
    enter(QStringLiteral("00202"));
    // F12 F4 on the coupon it opened, the printer not cancelling: the sale
    // stays on the screen, and the cashier is told what to do.
    ecf::Faults refusing;
    refusing.fails.push_back({QStringLiteral("Bematech_FI_CancelaCupom"), 1, 0, 0});
    ecf::simulator().setFaults(refusing);
    QTest::keyClick(entry, Qt::Key_F12);
    ASSERT_TRUE(counter->findChild<QWidget*>(QStringLiteral("PnCupom"))->isVisible());
    QTest::keyClick(counter->focusWidget(), Qt::Key_F4);
    ecf::simulator().setFaults({});
    // One message: what the printer answered, and what to do.
    EXPECT_EQ(said(shop), QStringLiteral("gerente, a Impressora Fiscal não cancelou o Cupom aberto (Erro de Comunicação com a impressora "
                                         "fiscal): a venda continua na tela. Verifique se a Impressora Fiscal está ligada e com papel e "
                                         "tecle F12 e F4 de novo, ou termine a venda com F5 !!!"));
    EXPECT_EQ(ecf::simulator().state().doc.kind, QStringLiteral("coupon"));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("6,90"));
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F5);
    cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(cash && cash->isVisible()) << said(shop).toStdString();
    EXPECT_EQ(cash->text(), QStringLiteral("6,90"));
    keyInto(cash, QStringLiteral("0"), Qt::Key_Return);
    EXPECT_EQ(counter->findChild<QLineEdit*>(QStringLiteral("Valor2"))->text(), QStringLiteral("6,90"));
    pick(counter->findChild<QComboBox*>(QStringLiteral("Forma2")), QStringLiteral("VISA"));
    keepPicture(counter, QStringLiteral("locadora_dia_cartao.png"));
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    auto* card = counter->findChild<QLineEdit*>(QStringLiteral("Valor2"));
    // F2 with the manager stopped: the message names the program to start
    // on the drive folder, and the payment stays as it was, taking keys.
    ASSERT_TRUE(manager.start());
    manager.stop();
    const QString drive = QDir::toNativeSeparators(os::driveRoot());
    const auto stillPaying = [&] {
        EXPECT_TRUE(card->isVisible());
        // The keys come back to the payment once its window is active again.
        EXPECT_TRUE(waitFor([counter] {
            return QApplication::focusWidget()
                   && counter->findChild<QWidget*>(QStringLiteral("PnForma"))->isAncestorOf(QApplication::focusWidget());
        })) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
        EXPECT_EQ(card->text(), QStringLiteral("6,90"));
        EXPECT_EQ(counter->findChild<QComboBox*>(QStringLiteral("Forma2"))->currentText(), QStringLiteral("VISA"));
        EXPECT_EQ(rows(QStringLiteral("select count(*) from caixa where documento like 'OS-00000002%'")), QStringList{QStringLiteral("0")});
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_EQ(shop.boxes.texts.size(), 1) << said(shop).toStdString();
    EXPECT_EQ(shop.boxes.texts[0], QStringLiteral("Gerenciador não está Ativo! Inicie o programa tef_dial.exe com a pasta do drive [") + drive
                                       + QStringLiteral("] (o simulador: tefsim --root ") + drive
                                       + QStringLiteral(") e faça o pagamento de novo !!!"));
    stillPaying();
    // A manager that takes no request: the request goes after the
    // manager's time (scaled down: 7 s become 14 ms), the message names the
    // folder it was left in.
    ASSERT_TRUE(manager.start(QStringLiteral(R"({"rules": [{"kind": "CRT", "action": "ignore"}]})")));
    shop.boxes.texts.clear();
    ui::setPacingScale(0.002);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ui::setPacingScale(0);
    ASSERT_EQ(shop.boxes.texts.size(), 1) << said(shop).toStdString();
    EXPECT_EQ(shop.boxes.texts[0], QStringLiteral("gerente, o gerenciador TEF (tef_dial.exe) não tomou o pedido do cartão da pasta [") + drive
                                       + QStringLiteral("/tef_dial/req] em 7 segundos: nada foi cobrado no cartão. Verifique se ele está rodando "
                                                        "com a pasta do drive [")
                                       + drive + QStringLiteral("] (o simulador: tefsim --root ") + drive
                                       + QStringLiteral("), reinicie-o e faça o pagamento de novo !!!"));
    EXPECT_FALSE(QFile::exists(os::driveRoot() + QStringLiteral("/tef_dial/req/intpos.001")));
    stillPaying();
    // A manager that takes the card and never answers: Esc, once the card
    // panel says the answer is awaited, gives the card up.
    ASSERT_TRUE(manager.start(QStringLiteral(R"({"rules": [{"kind": "CRT", "action": "noanswer", "times": 1}]})")));
    shop.boxes.texts.clear();
    QString awaited;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        QWidget* panel = shownWindow(QStringLiteral("PnVendaCartao"));
        auto* waiting = panel ? panel->findChild<QLabel*>(QStringLiteral("Aguardando")) : nullptr;
        if (!waiting || !waiting->isVisible() || !waiting->text().contains(QStringLiteral("resposta")))
            return;
        awaited = waiting->text();
        watch.stop();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Escape);
    });
    watch.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    watch.stop();
    EXPECT_EQ(awaited, QStringLiteral("Aguardando a resposta do cartão no gerenciador TEF (tef_dial.exe)...\nEsc: desiste da transação"));
    ASSERT_EQ(shop.boxes.texts.size(), 1) << said(shop).toStdString();
    EXPECT_TRUE(shop.boxes.texts[0].contains(QStringLiteral("foi desistida com Esc e desfeita no gerenciador: nada foi cobrado no cartão")))
        << said(shop).toStdString();
    stillPaying();
    // The next F2: the manager approves the card with its voucher.
    shop.boxes.texts.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(said(shop).isEmpty()) << said(shop).toStdString();
    const QString cardPaper = printedPaper(empty.path()).simplified();
    EXPECT_TRUE(cardPaper.contains(QStringLiteral("00202 FILME ESTREIA DOIS 1,000 UN X 6,90 01 6,90"))) << cardPaper.toStdString();
    // The coupon paid by VISA and the card's voucher after it.
    const QString cardCoupon = cardPaper.mid(cardPaper.lastIndexOf(QStringLiteral("00202 FILME ESTREIA DOIS")));
    EXPECT_TRUE(cardCoupon.contains(QStringLiteral("TOTAL R$ 6,90 VISA 6,90"))) << cardCoupon.toStdString();
    EXPECT_TRUE(cardCoupon.contains(QStringLiteral("COMPROVANTE CRÉDITO OU DÉBITO ------------------------------------------------ VISA 6,90")))
        << cardCoupon.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,cast(format(valor,2) as char),formapagamento) "
                                  "from caixa where documento like 'OS-00000002%' order by recno")),
              QStringList{QStringLiteral("OS-00000002/01-F2|6.90|VISA")});
    // The card confirmed with its voucher: nothing kept for the next start
    // to settle; the manager took the card given up with Esc and undid it,
    // then the card approved and its one confirmation.
    EXPECT_FALSE(QFile::exists(empty.file(QStringLiteral("txt/tefpendente.json"))));
    ASSERT_TRUE(waitFor([&] { return !loggedRequests(manager.log()).filter(QStringLiteral("CNF|")).isEmpty(); }))
        << loggedRequests(manager.log()).join(u',').toStdString();
    const QStringList cardRequests = loggedRequests(manager.log());
    ASSERT_EQ(cardRequests.size(), 4) << cardRequests.join(u',').toStdString();
    const QString approved = cardRequests[2].section(u'|', 1);
    EXPECT_EQ(cardRequests, (QStringList{QStringLiteral("CRT|") + cardRequests[0].section(u'|', 1),
                                         QStringLiteral("NCN|") + cardRequests[0].section(u'|', 1), QStringLiteral("CRT|") + approved,
                                         QStringLiteral("CNF|") + approved}));
    // The card's receivable is the network's, the fee of 3,5 % cut, open,
    // its operator the nickname as logged in with the counter's till; the
    // fee is paid beside it.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',tipo,formapagamento,cast(format(valorprevisto,2) as char),conciliado,operador) "
                                  "from recpag where documento like 'OS-00000002%' and formapagamento='VISA' order by tipo")),
              (QStringList{QStringLiteral("2|VISA|6.65|NÃO|gerente(01)"), QStringLiteral("3|VISA|0.25|SIM|gerente")}));
    // F3 shows her account without the card's receivable as her debt; Esc
    // leaves her the sale's customer.
    const QString customerBefore = counter->findChild<QLabel*>(QStringLiteral("NomeCliente"))->text();
    QString debt;
    QStringList openRows;
    shop.steps.on(QStringLiteral("Vida do Cliente"), [&](QWidget* account) {
        // Her name typed, F5 shows her account.
        keyInto(account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente")), QStringLiteral("JOANA"), Qt::Key_Return);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        debt = account->findChild<QLabel*>(QStringLiteral("PnSaldoDevedor"))->text().trimmed();
        // The card's 6,65 listed as the network's, not as a debt of hers.
        auto* debts = account->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
        ASSERT_NE(debts, nullptr);
        for (int r = 0; r < debts->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < debts->model()->columnCount(); ++c)
                cells << debts->model()->index(r, c).data().toString().trimmed();
            openRows << cells.join(u'|');
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F3);
    EXPECT_EQ(debt, QStringLiteral("0,00")) << said(shop).toStdString();
    ASSERT_EQ(openRows.size(), 1) << openRows.join(u'\n').toStdString();
    EXPECT_TRUE(openRows[0].contains(QStringLiteral("6,65")) && openRows[0].contains(QStringLiteral("Cartão VISA")))
        << openRows[0].toStdString();
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("NomeCliente"))->text(), customerBefore) << said(shop).toStdString();

    // The till report from the first day: F12, "Rotinas Fiscais" by F2,
    // the first day typed, Enter on the company runs it; its preview
    // printed on the printer "PDF", whose file the message names.
    const auto tillReport = [&] {
        QTest::keyClick(entry, Qt::Key_F12);
        auto* routines = counter->findChild<QWidget*>(QStringLiteral("FuncoesFiscais"));
        if (!routines)
            return QStringLiteral("no fiscal routines");
        QTest::keyClick(routines, Qt::Key_F2);
        auto* from = counter->findChild<QLineEdit*>(QStringLiteral("DataInicioSangria"));
        if (!from || !from->isVisible())
            return QStringLiteral("no first day field: ") + said(shop);
        keyInto(from, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")), Qt::Key_Return);
        bool printed = false;
        shop.steps.on(QStringLiteral("Visualização"), [&](QWidget* preview) {
            shop.boxes.texts.clear();
            click(preview, QStringLiteral("BtImprimir"));
            pick(preview->findChild<QComboBox*>(QStringLiteral("NomeImpressora")), QStringLiteral("PDF"));
            click(preview, QStringLiteral("SigaImpressao"));
            click(preview, QStringLiteral("BtFechar"));
            printed = true;
        });
        auto* company = counter->findChild<QComboBox*>(QStringLiteral("CbEmpresa"));
        if (!company)
            return QStringLiteral("no company list");
        QTest::keyClick(company, Qt::Key_Return);
        if (!waitFor([&] { return printed; }))
            return QStringLiteral("no preview: ") + said(shop);
        const QRegularExpressionMatch pdf = QRegularExpression(QStringLiteral("Arquivo PDF gravado em (\\S+\\.pdf)")).match(said(shop));
        if (!pdf.hasMatch())
            return QStringLiteral("no PDF: ") + said(shop);
        return reportPdfText(pdf.captured(1));
    };
    const auto reportLine = [](const QString& report, const QString& start) {
        for (const QString& l : report.split(u'\n'))
            if (l.simplified().startsWith(start))
                return l.simplified();
        return QString();
    };
    const QString reportOfD = tillReport();
    // The cash: the opening's 50,00 and the sale's 19,79 less the 30,00
    // taken out; the card's 6,90.
    EXPECT_TRUE(reportLine(reportOfD, QStringLiteral("Em Caixa R$")).startsWith(QStringLiteral("Em Caixa R$ 46,69 "))) << reportOfD.toStdString();
    EXPECT_EQ(reportLine(reportOfD, QStringLiteral("DINHEIRO ")), QStringLiteral("DINHEIRO 39,79")) << reportOfD.toStdString();
    EXPECT_EQ(reportLine(reportOfD, QStringLiteral("VISA ")), QStringLiteral("VISA 6,90")) << reportOfD.toStdString();

    // The X and the Z from F12, the Z released by the supervisor's password.
    const auto readXAndZ = [&] {
        shop.boxes.texts.clear();
        for (const char* answer : {"SIM", "SIM", "SIM", "SIM"})
            shop.boxes.queue(answer);
        QTest::keyClick(entry, Qt::Key_F12);
        auto* fiscalPanel = counter->findChild<QWidget*>(QStringLiteral("PnCupom"));
        ASSERT_TRUE(fiscalPanel && fiscalPanel->isVisible());
        QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BotaoLeituraX")), Qt::LeftButton);
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Deseja Realmente Executar Leitura (X)")).size(), 1) << said(shop).toStdString();
        if (!fiscalPanel->isVisible())
            QTest::keyClick(entry, Qt::Key_F12);
        releaseOnShow(shop, QStringLiteral("Imprime Redução Z"), QStringLiteral("gerente"), QStringLiteral("segredo1"));
        QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("LeituraZ")), Qt::LeftButton);
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Deseja Gerar Redução (Z)")).size(), 1) << said(shop).toStdString();
    };
    readXAndZ();
    // One document of the paper: from its title to the next document.
    const auto document = [&](const QString& title, int nth) {
        const QString all = printedPaper(empty.path());
        qsizetype at = -1;
        for (int i = 0; i <= nth; ++i)
            if ((at = all.indexOf(title, at + 1)) < 0)
                return QString();
        const qsizetype next = all.indexOf(QStringLiteral("BEMATECH MP-2100 TH FI\n"), at);
        return all.mid(at, next < 0 ? -1 : next - at).simplified();
    };
    EXPECT_TRUE(document(QStringLiteral("LEITURA X"), 0).contains(QStringLiteral("VENDA BRUTA DIÁRIA 26,69 GT 26,69")))
        << document(QStringLiteral("LEITURA X"), 0).toStdString();
    const QString zOfD = document(QStringLiteral("REDUÇÃO Z"), 0);
    EXPECT_TRUE(zOfD.contains(QStringLiteral("VENDA BRUTA DIÁRIA 26,69 CANCELAMENTOS 0,00")) && zOfD.contains(QStringLiteral("GT 26,69")))
        << zOfD.toStdString();
    // Form by form: 50,00 cash with 30,21 back and the card's 6,90.
    for (const QString& reading : {document(QStringLiteral("LEITURA X"), 0), zOfD})
        EXPECT_TRUE(reading.contains(QStringLiteral("MEIOS DE PAGAMENTO Dinheiro 50,00 Cartao 0,00 TROCA 0,00 AMERICAN 0,00 BOLETO 0,00 "
                                                    "CHEQUE 0,00 CREDICARD 0,00 MASTER DINNER 0,00 TICKET ELETRONIC 0,00 VISA 6,90 TROCO 30,21")))
            << reading.toStdString();
    // Nothing is printed after the Z on the closed day: no document's
    // heading follows it.
    const auto afterTheLastZ = [&] {
        const QString all = printedPaper(empty.path());
        const qsizetype z = all.lastIndexOf(QStringLiteral("REDUÇÃO Z"));
        const qsizetype next = z < 0 ? -1 : all.indexOf(QStringLiteral("CNPJ:"), z);
        return next < 0 ? QString() : all.mid(next).simplified();
    };
    EXPECT_EQ(afterTheLastZ(), QString()) << afterTheLastZ().toStdString();
    // The cash book of the day: the sales by form, the opening and the
    // withdrawal.
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,cast(format(valor,2) as char),formapagamento) "
                                  "from caixa where documento like 'OS-%' order by recno")),
              (QStringList{QStringLiteral("OS-00000001/01-F1|19.79|DINHEIRO"), QStringLiteral("OS-00000002/01-F2|6.90|VISA")}));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',numero,cast(format(total,2) as char)) from os order by numero")),
              (QStringList{QStringLiteral("OS-00000001/01|19.79"), QStringLiteral("OS-00000002/01|6.90")}));


    // Two days later at ten: the counter opened again, the titles back.
    const QDateTime later(QDate::currentDate().addDays(2), QTime(10, 0));
    shop.boxes.texts.clear();
    // Leaving the counter takes the card manager's leftovers with it.
    // (The manager running takes what is left in its request folder itself.)
    const QStringList leftovers{empty.file(QStringLiteral("result.001")), os::driveRoot() + QStringLiteral("/tef_dial/resp/Ativo.001"),
                                os::driveRoot() + QStringLiteral("/tef_dial/resp/intpos.999")};
    leaveTefFiles(leftovers);
    QTest::keyClick(entry, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shownWindow(QStringLiteral("CnBalcao")); })) << said(shop).toStdString();
    for (const QString& f : leftovers)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    // The server's clock at ten two days on, the printer's two whole days on
    // (its hour is held against this computer's).
    ecf::simulator().setClockOffset(2 * 86400);
    for (db::Connection* connection : {&shop.program().context().ZivaraRede, &shop.program().context().ZivaraLocal})
        ASSERT_TRUE(connection->execute(QStringLiteral("set timestamp=unix_timestamp('%1')").arg(later.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))).ok);
    shop.program().context().clock().ReadServerDate();
    shop.boxes.texts.clear();
    clickMenu(menu, "PgCinelar", "BtMenuCaixaCinelar");
    counter = shownWindow(QStringLiteral("CnBalcao"));
    ASSERT_NE(counter, nullptr) << said(shop).toStdString();
    entry = counter->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Primeira vez hoje")).size(), 1) << said(shop).toStdString();
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F7);
    enter(QStringLiteral("00201"));
    enter(QStringLiteral("00203"));
    enter(QStringLiteral("00204"));
    // Each late title told with its planned return, its days late and its
    // charge: one rental price.
    const auto dayMonth = [](int days) { return QDate::currentDate().addDays(days).toString(QStringLiteral("dd/MM")); };
    ASSERT_EQ(shop.boxes.texts.size(), 2) << said(shop).toStdString();
    EXPECT_TRUE(shop.boxes.texts[0].startsWith(QStringLiteral("gerente, Atraso na entrega !!! O título [FILME ESTREIA UM]")))
        << said(shop).toStdString();
    EXPECT_TRUE(shop.boxes.texts[0].endsWith(QStringLiteral("e está com 1 dia de atraso: a devolução cobra R$ 6,90 de locação.")))
        << said(shop).toStdString();
    EXPECT_TRUE(shop.boxes.texts[1].startsWith(QStringLiteral("gerente, Atraso na entrega !!! O título [DESENHO]"))) << said(shop).toStdString();
    EXPECT_TRUE(shop.boxes.texts[1].endsWith(QStringLiteral("e está com 1 dia de atraso: a devolução cobra R$ 2,75 de locação.")))
        << said(shop).toStdString();
    keepPicture(counter, QStringLiteral("locadora_dia_devolucao.png"));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("9,65"));
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F5);
    cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(cash && cash->isVisible()) << said(shop).toStdString();
    EXPECT_EQ(cash->text(), QStringLiteral("9,65"));
    keyInto(cash, QStringLiteral("20,00"), Qt::Key_F2);
    EXPECT_TRUE(said(shop).isEmpty()) << said(shop).toStdString();
    // The late titles sold on their coupon at their charges, the one on
    // time left off; the cash handed over and the change.
    const QString returnCoupon = document(QStringLiteral("CUPOM FISCAL"), 2);
    EXPECT_TRUE(returnCoupon.contains(QStringLiteral("001 00201 FILME ESTREIA UM 1,000 UN X 6,90 01 6,90 002 00204 DESENHO 1,000 UN X 2,75 01 2,75 ---")))
        << returnCoupon.toStdString();
    EXPECT_FALSE(returnCoupon.contains(QStringLiteral("00203")));
    EXPECT_TRUE(returnCoupon.contains(QStringLiteral("TOTAL R$ 9,65 Dinheiro 20,00 TROCO R$ 10,35"))) << returnCoupon.toStdString();
    // The return receipt: the three titles, the late ones charged, and the
    // form it was paid with.
    const QString receipts = QString::fromLatin1(readFileBytes(roll));
    const QString returnReceipt = receipts.mid(receipts.indexOf(QStringLiteral("Numero :DV-00000001/01")));
    for (const QString& text : {QStringLiteral("00201        Prv=%1 Ent=%2     6,90").arg(dayMonth(1), dayMonth(2)),
                                QStringLiteral("00203        Prv=%1 Ent=%1     0,00").arg(dayMonth(2)),
                                QStringLiteral("00204        Prv=%1 Ent=%2     2,75").arg(dayMonth(1), dayMonth(2)),
                                QStringLiteral("Locacao..............: R$      9,65"), QStringLiteral("DINHEIRO")})
        EXPECT_TRUE(returnReceipt.contains(text)) << text.toStdString() << "\n" << returnReceipt.toStdString();
    EXPECT_FALSE(returnReceipt.contains(QStringLiteral("Pagar na Devolucao"))) << returnReceipt.toStdString();
    // Its date and hour are the server's, as the return's moment is.
    EXPECT_TRUE(receipts.contains(later.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  Hora:  10:0"))) << returnReceipt.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,cast(format(valor,2) as char),formapagamento,dataemissao) "
                                  "from caixa where documento like 'DV-%' order by recno")),
              QStringList{QStringLiteral("DV-00000001/01-F1|9.65|DINHEIRO|") + later.date().toString(Qt::ISODate)});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from caixa where formapagamento=' CAIXA INICIAL'")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',documento,tipo,cast(format(valorreal,2) as char),conciliado) from recpag "
                                  "where documento like 'DV-%'")),
              QStringList{QStringLiteral("DV-00000001/01-F0|4|9.65|SIM")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',numero,tipo,cast(format(total,2) as char)) from venda where numero like 'DV-%'")),
              QStringList{QStringLiteral("DV-00000001/01|7|9.65")});
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',codigo,cast(format(total,2) as char)) from vendadet where numero like 'DV-%' order by codigo")),
              (QStringList{QStringLiteral("00201|6.90"), QStringLiteral("00203|0.00"), QStringLiteral("00204|2.75")}));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',codigo,coalesce(date_format(terminoservico,'%d/%m %H:%i'),'-')) from osdet order by codigo")),
              (QStringList{QStringLiteral("00101|-"), QStringLiteral("00201|%1 10:00").arg(dayMonth(2)),
                           QStringLiteral("00202|-"), QStringLiteral("00203|%1 10:00").arg(dayMonth(2)),
                           QStringLiteral("00204|%1 10:00").arg(dayMonth(2))}));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|',codigo,cast(format(saldo,0) as char)) from estoque where codigo between '00101' and '00299' order by codigo")),
              (QStringList{QStringLiteral("00101|29"), QStringLiteral("00201|3"), QStringLiteral("00202|1"), QStringLiteral("00203|2"),
                           QStringLiteral("00204|1")}));

    // The till report from the first day to this one.
    const QString report = tillReport();
    // The cash: the first day's 46,69 and the return's 9,65; the card's
    // 6,90.
    EXPECT_TRUE(reportLine(report, QStringLiteral("Em Caixa R$")).startsWith(QStringLiteral("Em Caixa R$ 56,34 "))) << report.toStdString();
    EXPECT_EQ(reportLine(report, QStringLiteral("DINHEIRO ")), QStringLiteral("DINHEIRO 49,44")) << report.toStdString();
    EXPECT_EQ(reportLine(report, QStringLiteral("VISA ")), QStringLiteral("VISA 6,90")) << report.toStdString();

    // The X and the Z of the later day: the return's charges alone, the
    // grand total of both days; nothing printed after the Z.
    readXAndZ();
    const QString xLater = document(QStringLiteral("LEITURA X"), 1);
    EXPECT_TRUE(xLater.contains(QStringLiteral("VENDA BRUTA DIÁRIA 9,65 GT 36,34"))) << xLater.toStdString();
    const QString zLater = document(QStringLiteral("REDUÇÃO Z"), 1);
    EXPECT_TRUE(zLater.contains(QStringLiteral("MOVIMENTO DO DIA ") + later.toString(QStringLiteral("dd/MM/yyyy")))) << zLater.toStdString();
    EXPECT_TRUE(zLater.contains(QStringLiteral("VENDA BRUTA DIÁRIA 9,65 CANCELAMENTOS 0,00")) && zLater.contains(QStringLiteral("GT 36,34")))
        << zLater.toStdString();
    EXPECT_EQ(afterTheLastZ(), QString()) << afterTheLastZ().toStdString();
    // The card was confirmed once in all: no later start or close sent its
    // confirmation again.
    EXPECT_EQ(loggedRequests(manager.log()).filter(QStringLiteral("CNF|")).size(), 1) << loggedRequests(manager.log()).join(u',').toStdString();
}

} // namespace
