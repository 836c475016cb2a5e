// The shop counter's days on an empty folder: the day the README's "A
// shop's day" tells, step by step, its money agreeing to the cent
// (CounterDay, at the end); and a first day set up on the screens
// (CounterFirstDay):
// the fiscal printer's model chosen on the configuration's "Impressora
// Fiscal" page from its list and the restart it asks for, the shop's
// payment forms programmed in the printer from that page, the shop's name,
// address and CNPJ for its notes, the TEF manager's kind; the counter's
// first opening, which says what the day still lacks and where; the tax
// code's printer register on the Tributo table, a product with its photo on
// the product register, a customer on the customer register, the card network of the
// VISA form; then a cash sale, a credit sale in three instalments, the first
// instalment paid at the counter and a card sale through the simulated TEF
// manager, on the simulated printer's paper, its X and Z, in the rows, the
// ledger's receivables, a cash receivable entered there and its service
// invoice, the goods invoice asked for before its form is drawn, then
// drawn on the designer and written to a file, and the till's count at the
// day's end.
#include "shopstart.h"
#include "walksteps.h"
#include "tefmanager.h"
#include "fixtures.h"
#include "screenstate.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "waitfor.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QCompleter>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QListWidget>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

using namespace testing_support;
using namespace Qt::StringLiterals;

namespace {

// The main menu, found by its name.
QWidget* mainMenu() { return shownWindow(QStringLiteral("MenuPrincipal")); }

// A tab of a tab widget clicked on its bar.
void clickTab(QTabWidget* tabs, QWidget* page)
{
    ASSERT_NE(tabs, nullptr);
    const int at = tabs->indexOf(page);
    ASSERT_GE(at, 0);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(at).center());
    ASSERT_EQ(tabs->currentIndex(), at);
}

// A main menu button: its tab clicked, then the button.
void menuButton(const char* page, const char* button)
{
    QWidget* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    auto* tabs = menu->findChild<QTabWidget*>(QStringLiteral("Pg"));
    clickTab(tabs, tabs->findChild<QWidget*>(QLatin1String(page)));
    auto* b = menu->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// A caption as it reads on the screen: its accelerator's mark dropped.
QString captionShown(QString caption) { return caption.remove(u'&'); }

// A tab of a tab widget clicked on its bar, found by its caption.
void clickTabCaption(QTabWidget* tabs, const QString& caption)
{
    ASSERT_NE(tabs, nullptr);
    int at = -1;
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        captions << captionShown(tabs->tabText(i));
        if (captions.last().compare(caption, Qt::CaseInsensitive) == 0)
            at = i;
    }
    ASSERT_GE(at, 0) << caption.toStdString() << " not among " << captions.join(u'|').toStdString();
    clickTab(tabs, tabs->widget(at));
}

// The one shown button of a window whose caption reads `caption`, clicked.
void pressCaption(QWidget* window, const QString& caption)
{
    QList<QAbstractButton*> found;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->window() == window->window() && captionShown(b->text()).compare(caption, Qt::CaseInsensitive) == 0)
            found << b;
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    QTest::mouseClick(found.first(), Qt::LeftButton);
}

// The main menu's tab and button of those captions, as the README names
// them, clicked.
void menuItem(const QString& tab, const QString& button)
{
    QWidget* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    clickTabCaption(menu->findChild<QTabWidget*>(QStringLiteral("Pg")), tab);
    pressCaption(menu, button);
}

// An entry of a list clicked.
void clickEntry(QListWidget* list, const QString& entry)
{
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    ASSERT_EQ(list->currentItem(), found.first());
}

// A page of the configuration chosen in its list by a click.
void configPage(QWidget* screen, const QString& entry) { clickEntry(screen->findChild<QListWidget*>(), entry); }

// A field clicked (its value then selected whole) and typed over, then
// `leave` (Tab or Enter; none for Qt::Key_unknown).
void fill(QLineEdit* field, const QString& text, Qt::Key leave = Qt::Key_Tab)
{
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible()) << field->objectName().toStdString();
    activate(field);
    // A field the last Tab or Enter moved to holds its value selected: a
    // person types over it; another is clicked first.
    if (QApplication::focusWidget() != field)
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QWidget* typist = QApplication::focusWidget();
    ASSERT_NE(typist, nullptr);
    // What it holds and did not select on entry is selected by the keys.
    if (typist == field && field->selectedText() != field->text()) {
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    }
    typeText(typist, text);
    if (leave != Qt::Key_unknown)
        QTest::keyClick(QApplication::focusWidget(), leave);
}

// A grid's cell (by its column's title) clicked, F2, typed over, Enter.
void fillCell(QTableView* grid, int row, const QString& column, const QString& text)
{
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* m = grid->model();
    int c = 0;
    QStringList titles;
    while (c < m->columnCount() && m->headerData(c, Qt::Horizontal).toString() != column)
        titles << m->headerData(c++, Qt::Horizontal).toString();
    ASSERT_LT(c, m->columnCount()) << column.toStdString() << " not among " << titles.join(u'|').toStdString();
    if (row < 0)
        row = std::max(0, grid->currentIndex().row());
    const QModelIndex cell = m->index(row, c);
    activate(grid);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_F2);
    QPointer<QWidget> editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr) << column.toStdString();
    typeText(editor, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The grid closes its editor once it took the text (a commit it may
    // queue behind its rules).
    ASSERT_TRUE(waitFor([&] { return editor.isNull() || !editor->isVisible(); })) << column.toStdString();
}

// The row of a grid whose column `column` shows `text` (-1: none).
int rowShowing(QTableView* grid, const QString& column, const QString& text)
{
    QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == column)
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, c).data().toString().trimmed() == text)
                    return r;
    return -1;
}

// A button of a window clicked.
void press(QWidget* window, const char* name)
{
    auto* b = window->findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isVisible()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

// A key at what has the focus: with no control focused, at the active
// window itself, as the platform gives it.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(at, nullptr) << [] {
        QStringList t;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                t << w->objectName() + u'/' + w->windowTitle() + (w->isActiveWindow() ? u"*"_s : u""_s);
        return t.join(u',').toStdString();
    }() << " modal " << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName().toStdString() : "none");
    QTest::keyClick(at, k, modifiers);
}

// A table of the main menu (its page and button) whose row showing `key`
// (column title, text) has its cells typed over, then Gravar and Sair.
struct MenuItem {
    QString tab, button;
};
bool editTableRow(ShopStart& shop, const MenuItem& open, const QString& title, const std::pair<QString, QString>& key,
                  const std::vector<std::pair<QString, QString>>& cells)
{
    return onWindow(
        shop, title,
        [&](QWidget* table) {
            auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
            const int row = rowShowing(grid, key.first, key.second);
            ASSERT_GE(row, 0) << key.second.toStdString();
            for (const auto& [column, text] : cells)
                fillCell(grid, row, column, text);
            pressCaption(table, u"Salvar"_s);
            pressCaption(table, u"Esc"_s);
        },
        [open] { menuItem(open.tab, open.button); });
}

// The printed paper of the program folder's simulated printers.
QString paperOf(const QString& folder) { return printedPaper(folder); }

// A register's window made the active one and its "Incluir" clicked: the
// grid of the new row, or null when the window did not become active.
QTableView* newRow(QWidget* window, const char* gridName)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
    return window->findChild<QTableView*>(QLatin1String(gridName));
}

// The report viewer's page written as a PDF under the program's pdf folder
// by its "PDF" button, the name typed in its save panel and "Gravar"; then
// the viewer left. `done` is set once it ran.
void saveViewerPdf(ShopStart& shop, const QString& name, bool& done)
{
    shop.steps.on(QStringLiteral("Visualizador de Relatório"), [name, &done](QWidget* viewer) {
        QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("Pdf")), Qt::LeftButton);
        auto* file = viewer->findChild<QLineEdit*>(QStringLiteral("FileName"));
        QTest::mouseClick(file, Qt::LeftButton);
        QTest::keyClicks(file, name);
        QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("BtGravar")), Qt::LeftButton);
        QTest::mouseClick(viewer->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        done = true;
    });
}

// The invoice window titled `title` answered by its print `button`, whose
// viewer writes the page to `name` (saveViewerPdf); `done` once it ran.
void invoiceToPdf(ShopStart& shop, const QString& title, const QString& button, const QString& name, bool& done)
{
    shop.steps.on(title, [&shop, button, name, &done](QWidget* invoice) {
        saveViewerPdf(shop, name, done);
        QTest::mouseClick(invoice->findChild<QAbstractButton*>(button), Qt::LeftButton);
    });
}

// The text of a PDF as pdftotext lays it out, on one line; empty when the
// tool is missing or reads nothing (which the page's checks refuse).
QString pdfText(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!reader.waitForStarted() || !reader.waitForFinished(20000))
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
}

TEST(CounterFirstDay, TheShopIsSetOnTheScreensAndItsCashAndCreditSalesAgreeOnPaperAndRows)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("caixa"));
    const QString model = QStringLiteral("Bematech - MP2100 TH FI");
    {
        ShopStart shop(empty.path());
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        bool chosen = false;
        shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
            configPage(screen, QStringLiteral("Impressora Fiscal"));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
            chosen = true;
        });
        menuButton("PgUtilitarios", "BtMenuConfig");
        ASSERT_TRUE(chosen);
        // This model is taken by a new start: the choice is stored and the program ends.
        EXPECT_TRUE(ui::programEndRequested());
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("reinicializar o sistema")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(localValue(shop, QStringLiteral("select impressorafiscal from configgrl")), model);
        ui::clearProgramEnd();
    }
    ShopStart shop(empty.path());
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    EXPECT_EQ(localValue(shop, QStringLiteral("select impressorafiscal from configgrl")), model);
    // Configuração › Impressora Fiscal: the shop's payment forms the printer
    // does not hold yet are programmed in it, on the owner's word.
    bool programmed = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        auto* pages = screen->findChild<QListWidget*>();
        configPage(screen, QStringLiteral("Impressora Fiscal"));
        shop.boxes.queue("SIM");
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("BtFormasImpressora")), Qt::LeftButton);
        // The page list shows every page's whole name, on two lines when long.
        for (int i = 0; i < pages->count(); ++i)
            EXPECT_LE(pages->fontMetrics().horizontalAdvance(pages->item(i)->text()),
                      pages->viewport()->width() * (pages->visualItemRect(pages->item(i)).height() / pages->fontMetrics().height()))
                << pages->item(i)->text().toStdString();
        // The shop's name, address and CNPJ at the top of its notes.
        configPage(screen, QStringLiteral("Nota Simples"));
        QWidget* notes = screen->findChild<QWidget*>(QStringLiteral("PgNotaSimples"));
        for (const auto& [name, text] : {std::pair{"Dbempresa", "PADARIA PAO QUENTE LTDA"},
                                         std::pair{"Dbenderecoempresa1", "RUA TREZE DE MAIO, 45 - CENTRO - CAMPINAS/SP"},
                                         std::pair{"Dbenderecoempresa2", "CNPJ 11.222.333/0001-81 - FONE (19) 3232-4545"}})
            fill(notes->findChild<QLineEdit*>(QLatin1String(name)), QLatin1String(text));
        shop.boxes.queue("SIM");
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        programmed = true;
    });
    shop.boxes.texts.clear();
    menuButton("PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return programmed; }));
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("formas de pagamento cadastradas na impressora fiscal")).size(), 1)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',empresa,enderecoempresa1,enderecoempresa2) from configgr")),
              QStringLiteral("PADARIA PAO QUENTE LTDA|RUA TREZE DE MAIO, 45 - CENTRO - CAMPINAS/SP|CNPJ 11.222.333/0001-81 - FONE (19) 3232-4545"));
    // The counter's first opening: no tax code names this printer's rates
    // yet, and the counter says where they are set.
    menuButton("PgCaixa", "BtMenuCaixa");
    const QStringList said = shop.boxes.texts;
    EXPECT_EQ(said.filter(QStringLiteral("entre na aba ESTOQUE TABELAS e depois TRIBUTO e defina o Código Fiscal")).size(), 1)
        << said.join(u'\n').toStdString();
    EXPECT_EQ(said.filter(QStringLiteral("não foi possível estabelecer comunicação")).size(), 0);
    // Where the message sends the user: the tab, its button and the column.
    auto* menuPages = mainMenu()->findChild<QTabWidget*>(QStringLiteral("Pg"));
    QWidget* tab = menuPages->findChild<QWidget*>(QStringLiteral("PgEstoqueTabelas"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(menuPages->tabText(menuPages->indexOf(tab)).remove(u'&').toUpper(), QStringLiteral("ESTOQUE TABELAS"));
    EXPECT_EQ(mainMenu()->findChild<QAbstractButton*>(QStringLiteral("BtMenuTributo"))->text().remove(u'&').toUpper(), QStringLiteral("TRIBUTO"));
    // There: the printer's register 01 (18 %, as its X reading shows) for the
    // shop's taxed goods.
    bool typed = false;
    shop.steps.on(QStringLiteral("Situação Tributária"), [&](QWidget* table) {
        auto* grid = table->findChild<QTableView*>(QStringLiteral("Grid1"));
        ASSERT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("000"));
        typeCell(table, grid, 0, QStringLiteral("Código Fiscal"), QStringLiteral("01"));
        typeCell(table, grid, 0, QStringLiteral("Icms %"), QStringLiteral("18"));
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(table->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        typed = true;
    });
    menuButton("PgEstoqueTabelas", "BtMenuTributo");
    ASSERT_TRUE(waitFor([&] { return typed; }));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat(codigofiscal,'|',icms) from tributo where codigo='000'")),
              QStringLiteral("01|18.0000"));
    // A product of the shop's own on the product register, with its photo.
    const QString photo = QDir(empty.path()).filePath(QStringLiteral("cafe.png"));
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(120, 70, 30));
        ASSERT_TRUE(picture.save(photo, "PNG"));
    }
    bool saved = false;
    shop.steps.on(QStringLiteral("Cadastro de Estoque"), [&](QWidget* reg) {
        auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Incluir")), Qt::LeftButton);
        typeCell(reg, grid, -1, QStringLiteral("Código"), QStringLiteral("00101"));
        typeCell(reg, grid, -1, QStringLiteral("Descrição"), QStringLiteral("CAFE TORRADO 500G"));
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("UNIDADE"), QStringLiteral("UN"));
        typeField(reg, QStringLiteral("PgCinelar"), QStringLiteral("PRECOVENDA"), QStringLiteral("12,35"));
        typeField(reg, QStringLiteral("PgFiscal"), QStringLiteral("TRIBUTARIA"), QStringLiteral("000"));
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        // Its photo, once it is saved: a PNG taken from a file on "3 - Foto",
        // shown there.
        auto* pages = reg->findChild<QTabWidget*>(QStringLiteral("Pagina"));
        EXPECT_EQ(cutOrWide(reg), QStringList()) << "on 0 - Cinelar";
        for (int tab = 0; tab < pages->count(); ++tab)
            if (pages->tabText(tab) == QStringLiteral("3 - Foto"))
                clickTab(pages, pages->widget(tab));
        EXPECT_EQ(cutOrWide(reg), QStringList()) << "on 3 - Foto";
        keepPicture(reg, QStringLiteral("estoque-foto.png"));
        // The file dialog: the photo's folder, its name typed, Enter.
        shop.steps.on(QStringLiteral("Open"), [&](QWidget* shown) {
            auto* dialog = qobject_cast<QFileDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(QFileInfo(photo).absolutePath());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(name, QFileInfo(photo).fileName());
            // The list of names it completes is let go, as a click elsewhere does.
            if (QCompleter* names = name->completer(); names && names->popup()->isVisible())
                names->popup()->hide();
            QTest::keyClick(name, Qt::Key_Return);
        });
        click(reg, QStringLiteral("CapturarFoto"));
        EXPECT_FALSE(reg->findChild<QLabel*>(QStringLiteral("ImLogo"))->pixmap().isNull());
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        QTest::mouseClick(reg->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
        saved = true;
    });
    menuButton("PgEstoque", "BtMenuEstoque");
    ASSERT_TRUE(waitFor([&] { return saved; }));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',descricao,precovenda,tributaria,unidade) from estoque where codigo='00101'")),
              QStringLiteral("CAFE TORRADO 500G|12.3500|000|UN"));
    {
        QImage kept;
        const QStringList stored = queryRows(shop.program().context().ZivaraRede,
                                             QStringLiteral("select hex(fotoproduto) from estoque where codigo='00101'"));
        ASSERT_TRUE(kept.loadFromData(QByteArray::fromHex(stored.value(0).toLatin1()))) << "the photo is stored as a picture";
        EXPECT_EQ(kept.width() * 3, kept.height() * 4);
    }
    // The counter: its first item asks the sale's customer (the shop's
    // "CONSUMIDOR", made by the install) and seller (its "VENDEDOR"), then
    // takes the product; F5, 20,00 in cash, F2.
    chooseCustomerAndSeller(shop, QStringLiteral("CONSUMIDOR"), QStringLiteral("VENDEDOR"));
    menuButton("PgCaixa", "BtMenuCaixa");
    QWidget* counter = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == QStringLiteral("Balcao"))
            counter = top;
    ASSERT_NE(counter, nullptr) << shop.boxes.texts.join(u'\n').toStdString();
    auto* entry = counter->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    QTest::keyClicks(entry, QStringLiteral("00101"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("12,35"));
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("ComoPagar")), Qt::LeftButton);
    auto* cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(cash && cash->isVisible());
    EXPECT_EQ(cash->text(), QStringLiteral("12,35"));
    fill(cash, QStringLiteral("20,00"), Qt::Key_F2);
    // The coupon, the sale and the cash book agree to the cent.
    const QDir printers(QDir(empty.path()).filePath(QStringLiteral("ecfsim")));
    const auto journalText = [&printers] {
        QString all;
        for (const QString& serial : printers.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile journal(printers.filePath(serial + QStringLiteral("/journal.txt")));
            if (journal.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(journal.readAll());
        }
        return all;
    };
    QString paper = journalText();
    const QStringList lines = paper.split(u'\n');
    const auto line = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l.simplified();
        return QString();
    };
    EXPECT_EQ(line(QStringLiteral("TOTAL R$")), QStringLiteral("TOTAL R$ 12,35")) << paper.toStdString();
    EXPECT_EQ(line(QStringLiteral("Dinheiro")), QStringLiteral("Dinheiro 20,00"));
    EXPECT_EQ(line(QStringLiteral("TROCO R$")), QStringLiteral("TROCO R$ 7,65"));
    EXPECT_EQ(line(QStringLiteral("    1,000 UN X 12,35")), QStringLiteral("1,000 UN X 12,35 01 12,35"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',total,cupomfiscal) from venda")), QStringLiteral("12.3500|000001"));
    // The new workstation sells as till A1, and its coupon carries no
    // sample footer.
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',valor,formapagamento,cliente,vendedor,numerocaixa) from caixa where documento like 'VN-%'")),
              QStringLiteral("12.3500|DINHEIRO|CONSUMIDOR|VENDEDOR|A1"));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("NumCaixa"))->text(), QStringLiteral("A1"));
    EXPECT_FALSE(paper.contains(QStringLiteral("mensagem promocional"), Qt::CaseInsensitive)) << paper.toStdString();
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Número do Caixa está em branco")).size(), 0);
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("não foi possível estabelecer comunicação")).size(), 0);
    // A customer of the shop's own on the customer register: the fantasy
    // name, the company name typed over its prefill, the street and its
    // number apart, the city typed.
    registerCustomer(shop, QStringLiteral("JOAO SILVA"), QStringLiteral("JOAO DA SILVA"),
                     {{QStringLiteral("ENDERECO"), QStringLiteral("RUA TREZE DE MAIO")},
                      {QStringLiteral("numero"), QStringLiteral("45")},
                      {QStringLiteral("CIDADE"), QStringLiteral("CAMPINAS")},
                      {QStringLiteral("UF"), QStringLiteral("SP")}});
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',fantasia,nome,cidade,uf) from cliente where fantasia like 'JOAO%'")),
              QStringLiteral("JOAO SILVA|JOAO DA SILVA|CAMPINAS|SP"))
        << shop.boxes.texts.join(u'\n').toStdString();

    // A credit sale to that customer: F3 takes him, two coffees, F5, nothing
    // in cash and the whole in three instalments of BOLETO, F2.
    chooseCustomerAndSeller(shop, QStringLiteral("JOAO SILVA"), QStringLiteral("VENDEDOR"));
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F3);
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(entry, QStringLiteral("00101"));
        QTest::keyClick(entry, Qt::Key_Return);
    }
    // Back on the counter once the customer's and seller's windows closed.
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("24,70"));
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("ComoPagar")), Qt::LeftButton);
    ASSERT_TRUE(cash->isVisible());
    EXPECT_EQ(cash->text(), QStringLiteral("24,70"));
    auto* credit = counter->findChild<QLineEdit*>(QStringLiteral("Valor2"));
    auto* count = counter->findChild<QLineEdit*>(QStringLiteral("Parcelas2"));
    const auto typeInto = [](QLineEdit* field, const QString& text) { fill(field, text, Qt::Key_unknown); };
    const auto chooseForm = [&] {
        pick(counter->findChild<QComboBox*>(QStringLiteral("Forma2")), QStringLiteral("BOLETO"));
        counter->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    };
    const auto pay = [&] {
        QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("ExecutarPagamentoNormal")), Qt::LeftButton);
    };
    // The cash proposal left standing and the whole typed again under
    // BOLETO, the pay button clicked with the amount still being typed:
    // what is typed counts, and the two together are more than the sale.
    chooseForm();
    typeInto(credit, QStringLiteral("24,70"));
    pay();
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("a soma dos pagamentos não pode ser maior que o total da Venda")).size(), 1)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_FALSE(journalText().contains(QStringLiteral("COO:000002")));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
    // Nothing in cash, the instalments' count typed, the amount typed
    // over, and the pay button clicked with it still being typed.
    typeInto(cash, QStringLiteral("0"));
    QTest::keyClick(cash, Qt::Key_Return);
    typeInto(count, QStringLiteral("3"));
    typeInto(credit, QStringLiteral("24,70"));
    pay();
    // The coupon, the three instalments due at 30, 60 and 90 days with the
    // cent on the last, the cash book, and the stock of the three sold.
    paper = journalText();
    const QString creditCoupon = paper.mid(paper.indexOf(QStringLiteral("COO:000002"))).simplified();
    EXPECT_TRUE(creditCoupon.contains(QStringLiteral("TOTAL R$ 24,70 BOLETO 24,70"))) << creditCoupon.toStdString();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',documento,tipo,formapagamento,valorprevisto,datavencimento,cliente,coalesce(datapagamento,'-')) "
                                       "from recpag where documento like 'VN-00000002%' order by documento")),
              (QStringList{u"VN-00000002/A1-F01|2|BOLETO|8.2300|"_s + today.addDays(30).toString(Qt::ISODate) + u"|JOAO SILVA|-"_s,
                           u"VN-00000002/A1-F02|2|BOLETO|8.2300|"_s + today.addDays(60).toString(Qt::ISODate) + u"|JOAO SILVA|-"_s,
                           u"VN-00000002/A1-F03|2|BOLETO|8.2400|"_s + today.addDays(90).toString(Qt::ISODate) + u"|JOAO SILVA|-"_s}))
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',valor,formapagamento,cliente,numerocaixa) from caixa where documento like 'VN-00000002%'")),
              QStringLiteral("24.7000|BOLETO|JOAO SILVA|A1"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select saldo from estoque where codigo='00101'")), QStringLiteral("-3"));
    // Each line carries the rate of the register its coupon item printed
    // at (01, 18 %), on the whole of the item.
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',numero,icms,coalesce(reducaobase,0),total) from vendadet order by recno")),
              (QStringList{u"VN-00000001/A1|18.0000|0.0000|12.3500"_s, u"VN-00000002/A1|18.0000|0.0000|12.3500"_s,
                           u"VN-00000002/A1|18.0000|0.0000|12.3500"_s}));

    // The credit sale's goods invoice: F11, "Nota Fiscal", the sale the
    // panel proposes.
    // The credit sale's goods invoice: F11, "Nota Fiscal", the sale the
    // panel proposes. A new shop has not drawn its invoice form yet: the
    // preview says where it is drawn, and nothing is numbered.
    bool goodsAsked = false;
    shop.steps.on(QStringLiteral("Dados Complementares da Nota Fiscal"), [&](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("PreviewFiscal")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("SaidaFiscal")), Qt::LeftButton);
        goodsAsked = true;
    });
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F11);
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtCaixaNotaFiscal")), Qt::LeftButton);
    EXPECT_EQ(counter->findChild<QLineEdit*>(QStringLiteral("NumVendaEstornar"))->text(), QStringLiteral("VN-00000002/A1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return goodsAsked; })) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("página \"Nota Fiscal\", botão \"Configurar Nota Fiscal Venda e Serviço\"")).size(), 1)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select coalesce(NumNotaFiscal,0) from contador")), QStringLiteral("0"));
    // There the shop draws its form: Configuração, page "Nota Fiscal", the
    // designer of the goods invoice, its form saved as the shop's own.
    bool drawn = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        showConfigPage(screen, QStringLiteral("Nota Fiscal"));
        click(screen, QStringLiteral("BtDefineFiscal"));
        // The designer is the configuration's own window: the page is left once it is done.
        ASSERT_TRUE(waitFor([&] { return drawn; }));
        click(screen, QStringLiteral("Saida"));
    });
    shop.steps.on(QStringLiteral("Definição do Formato da Nota Fiscal"), [&](QWidget* designer) {
        click(designer, QStringLiteral("Gravar"));
        click(designer, QStringLiteral("Sair"));
        drawn = true;
    });
    menuButton("PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return drawn; })) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat_ws('|',count(*),min(Atualizado is not null),min(CliWidth>0 and CDEWidth>0)) from confignf")),
              QStringLiteral("1|1|1"));
    // The invoice again, now to a file from its preview: the customer as
    // registered, each item with its description, the three instalments,
    // the ICMS of register 01 on the items' whole; its number spent once,
    // on the sale and its instalments.
    const QString goodsFile = QDir(empty.path()).filePath(QStringLiteral("pdf/nf-vn2.pdf"));
    bool goodsShown = false;
    invoiceToPdf(shop, QStringLiteral("Dados Complementares da Nota Fiscal"), QStringLiteral("PreviewFiscal"), QStringLiteral("nf-vn2.pdf"),
                 goodsShown);
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F11);
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtCaixaNotaFiscal")), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return goodsShown; })) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(shop.boxes.texts.isEmpty()) << shop.boxes.texts.join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(goodsFile));
    {
        const QString page = pdfText(goodsFile);
        ASSERT_FALSE(page.isEmpty()) << "pdftotext read nothing of " << goodsFile.toStdString();
        // The sale's day as the issue date after the name and the exit date after the address.
        const QString day = today.toString(QStringLiteral("dd/MM/yyyy"));
        for (const QString& expected : {u"000001(1/1)"_s, u"JOAO DA SILVA (JOAO SILVA) "_s + day + u" RUA TREZE DE MAIO, 45 "_s + day,
                                        u"CAMPINAS SP"_s, u"000001-F01 "_s, u"8,23 000001-F02"_s, u"8,23 000001-F03"_s, u"8,24"_s,
                                        u"00101 CAFE TORRADO 500G 000 UN 1 12,35 12,35 18"_s, u"24,70 4,45"_s})
            EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
        EXPECT_EQ(page.count(QStringLiteral("CAFE TORRADO 500G")), 2) << page.toStdString();
    }
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',NumNotaFiscal,(select group_concat(concat(numero,'=',nf)) from venda where nf<>''),"
                                                "(select group_concat(nf order by documento) from recpag where documento like 'VN-00000002%')) from contador")),
              QStringLiteral("1|VN-00000002/A1=000001|000001,000001,000001"));

    // The customer pays his first instalment at the counter, in his
    // account: F3, his company name (his fantasy name would take him for
    // the sale at once), F5 on him, the first debt settled with Alt+X and
    // Enter (no receipt), Enter on him to go on.
    shop.steps.on(QStringLiteral("Vida do Cliente"), [&](QWidget* shown) {
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        auto* name = shown->findChild<QLineEdit*>(QStringLiteral("RazaoSocialCliente"));
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, QStringLiteral("JOAO DA SILVA"));
        QTest::keyClick(name, Qt::Key_Return);
        QTest::keyClick(shown->findChild<QTableView*>(QStringLiteral("DbgCliente")), Qt::Key_F5);
        // Alt+X clicks "Bai&xa" as the button's own key does, once it shows.
        QTest::keyClick(shown, Qt::Key_X, Qt::AltModifier);
        auto* amount = shown->findChild<QLineEdit*>(QStringLiteral("DbValorReal"));
        ASSERT_NE(amount, nullptr);
        ASSERT_TRUE(waitFor([&] { return amount->isVisible(); }));
        EXPECT_EQ(amount->text(), QStringLiteral("8,23"));
        QTest::keyClick(amount, Qt::Key_Return);
        // Enter on him again: the counter goes on with him.
        QTest::keyClick(shown->findChild<QTableView*>(QStringLiteral("DbgCliente")), Qt::Key_Return);
    });
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F3);
    ASSERT_TRUE(waitFor([&] { return shop.boxes.texts.size() == 1; })) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(shop.boxes.texts.value(0).endsWith(QStringLiteral("Deseja Imprimir Recibo de Pagamento ?")));
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',documento,tipo,valorreal,datapagamento) from recpag where documento like 'VN-00000002%' and tipo='4'")),
              QStringList{u"VN-00000002/A1-F01|4|8.2300|"_s + today.toString(Qt::ISODate)});
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',formapagamento,valor,numerocaixa) from caixa where formapagamento like '( + )%'")),
              QStringLiteral("( + ) JOAO SILVA (VN-00000002/A1-F01)|8.2300|A1"));

    // Cards through the shop's TEF manager: Configuração › TEF, the dial-up
    // kind; the VISA form's card network on the payment forms' table.
    shop.boxes.texts.clear();
    chooseDialUpTef(shop);
    EXPECT_EQ(localValue(shop, QStringLiteral("select tipotef from configgrl")), QStringLiteral("Discado"));
    setCardNetwork(shop, QStringLiteral("VISA"), QStringLiteral("REDECARD"));
    // The cards' fee booked as an expense of the shop: Configuração, the
    // centre of "Taxa cartão de crédito lançamento automático".
    bool booked = false;
    shop.steps.on(QStringLiteral("Configuração Global"), [&](QWidget* screen) {
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        typeEdit(screen, QStringLiteral("Dbcartaoprincipal"), QStringLiteral("DESPESAS"));
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("GravarConfig")), Qt::LeftButton);
        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("Saida")), Qt::LeftButton);
        booked = true;
    });
    menuButton("PgUtilitarios", "BtMenuConfig");
    ASSERT_TRUE(waitFor([&] { return booked; }));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select cartaoprincipal from configgr")), QStringLiteral("DESPESAS"));

    // A card sale: the manager approves VISA for the whole.
    testing_support::TefManagerStandIn manager;
    ASSERT_TRUE(manager.start({testing_support::TefManagerStandIn::card("approve")}));
    chooseCustomerAndSeller(shop, QStringLiteral("CONSUMIDOR"), QStringLiteral("VENDEDOR"));
    shop.boxes.texts.clear();
    QTest::keyClick(entry, Qt::Key_F3);
    QTest::keyClicks(entry, QStringLiteral("00101"));
    QTest::keyClick(entry, Qt::Key_Return);
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    payByCard(counter, QStringLiteral("VISA"));
    // The coupon paid by VISA and the card's voucher after it; the card's
    // receivable due in 30 days less the form's 3,5 %; the cash book.
    paper = journalText();
    const QString cardCoupon = paper.mid(paper.indexOf(QStringLiteral("COO:000003"))).simplified();
    EXPECT_TRUE(cardCoupon.contains(QStringLiteral("TOTAL R$ 12,35 VISA 12,35"))) << cardCoupon.toStdString();
    EXPECT_TRUE(cardCoupon.contains(QStringLiteral("COMPROVANTE CRÉDITO OU DÉBITO ------------------------------------------------ VISA 12,35")))
        << cardCoupon.toStdString();
    EXPECT_EQ(manager.taken(2), (QStringList{QStringLiteral("CRT|1"), QStringLiteral("CNF|1")}));
    // The card's receivable and its fee, booked on the shop's expense centre:
    // together the 12,35 charged, to the cent.
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',tipo,formapagamento,valorprevisto,datavencimento,custoprincipal) from recpag "
                                       "where documento like 'VN-00000003%' order by tipo")),
              (QStringList{u"2|VISA|11.9100|"_s + today.addDays(30).toString(Qt::ISODate) + u"|VENDAS"_s,
                           u"3|VISA|0.4400|"_s + today.addDays(30).toString(Qt::ISODate) + u"|DESPESAS"_s}));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat(sum(valorprevisto)) from recpag where documento like 'VN-00000003%'")), QStringLiteral("12.3500"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',valor,formapagamento,numerocaixa) from caixa where documento like 'VN-00000003%'")),
              QStringLiteral("12.3500|VISA|A1"));
    // The card sale's packet left the stock too.
    EXPECT_EQ(networkValue(shop, QStringLiteral("select saldo from estoque where codigo='00101'")), QStringLiteral("-4"));
    EXPECT_EQ(shop.boxes.texts.size(), 0) << shop.boxes.texts.join(u'\n').toStdString();

    // The ledger's open receivables: the two instalments still owed and the
    // card's, 8,23 + 8,24 + 11,91. A service of 50,00 the customer is to
    // pay in cash is entered there: Incluir, the row's cells, its form,
    // account, centre, plan and history, Salvar. (A due date on a weekend
    // is asked about and kept.)
    QPointer<QWidget> ledger;
    shop.steps.on(QStringLiteral("Contas a Receber"), [&](QWidget* shown) { ledger = shown; });
    menuButton("PgFinanceiro", "BtMenuReceber");
    ASSERT_TRUE(waitFor([&] { return !ledger.isNull(); }));
    EXPECT_EQ(ledger->windowTitle(), QStringLiteral("Contas a Receber => 3 Eventos ( R$ 28,38 )"));
    EXPECT_EQ(cutOrWide(ledger), QStringList());
    {
        QTableView* grid = newRow(ledger, "DbgRecPag");
        ASSERT_NE(grid, nullptr);
        typeCell(ledger, grid, -1, QStringLiteral("Cliente[F3] Func[F4] Reven[F5]"), QStringLiteral("JOAO SILVA"));
        typeCell(ledger, grid, -1, QStringLiteral("Documento"), QStringLiteral("SV-0001"));
        typeCell(ledger, grid, -1, QStringLiteral("Vencimento"), QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
        typeCell(ledger, grid, -1, QStringLiteral("R$ Previsto"), QStringLiteral("50,00"));
        for (const auto& [name, text] : {std::pair{"EformaPagamento", "DINHEIRO"}, std::pair{"EContaCorrente", "CAIXA"}, std::pair{"ECustoPrincipal", "VENDAS"}, std::pair{"ECustoSecundario", "VENDA DE PRODUTOS"}, std::pair{"EHistorico", "CONSERTO DE MOEDOR"}}) {
            fill(ledger->findChild<QLineEdit*>(QLatin1String(name)), QLatin1String(text), Qt::Key_Return);
        }
        shop.boxes.texts.clear();
        QTest::mouseClick(ledger->findChild<QAbstractButton*>(QStringLiteral("Gravar")), Qt::LeftButton);
        // Cash has no cheque number to give: the row is written.
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Cheque / Cartão / Banco em Branco")).size(), 0)
            << shop.boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(ledger->windowTitle(), QStringLiteral("Contas a Receber => 4 Eventos ( R$ 78,38 )"));
        EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',tipo,formapagamento,valorprevisto,datavencimento,cliente,historico,"
                                                    "custoprincipal,custosecundario,clienteconta) from recpag where documento='SV-0001'")),
                  u"2|DINHEIRO|50.0000|"_s + today.toString(Qt::ISODate) + u"|JOAO SILVA|CONSERTO DE MOEDOR|VENDAS|VENDA DE PRODUTOS|CAIXA"_s);
        // The row is of the shop's one company, as its sales and register
        // rows are: the empty company, never none.
        EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',count(*),count(empresa),sum(empresa=(select min(empresa) from venda))) from recpag")),
                  QStringLiteral("7|7|7"));
    }
    // The service invoice of that row, from the ledger's Preview list:
    // its complement's Print, the viewer's PDF written to a file named in
    // the program's pdf folder.
    const QString invoiceFile = QDir(empty.path()).filePath(QStringLiteral("pdf/nfs-sv0001.pdf"));
    bool invoiceShown = false;
    invoiceToPdf(shop, QStringLiteral("Complemento Nota Fiscal Serviços"), QStringLiteral("ImprimirFiscal"), QStringLiteral("nfs-sv0001.pdf"),
                 invoiceShown);
    QTest::mouseClick(ledger->findChild<QAbstractButton*>(QStringLiteral("Imprimir")), Qt::LeftButton);
    auto* listings = ledger->findChild<QListWidget*>(QStringLiteral("CbTipoListagem"));
    ASSERT_TRUE(listings && listings->isVisible());
    clickEntry(listings, QStringLiteral("Nota Fiscal Serviços"));
    QTest::keyClick(listings, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return invoiceShown; })) << shop.boxes.texts.join(u'\n').toStdString();
    // The invoice spent the first number of the service invoices, on its
    // row and in the counter, once its page reached the file.
    EXPECT_TRUE(QFile::exists(invoiceFile));
    // Its page: the customer with the street, its number and the city typed
    // on the register, the row's service and amount, in words too.
    const QString page = pdfText(invoiceFile);
    ASSERT_FALSE(page.isEmpty()) << "pdftotext read nothing of " << invoiceFile.toStdString();
    for (const char* expected : {"JOAO DA SILVA RUA TREZE DE MAIO, 45 CAMPINAS SP CINQUENTA REAIS",
                                 "1 CONSERTO DE MOEDOR 50,00 50,00", "000001"})
        EXPECT_TRUE(page.contains(QLatin1String(expected))) << expected << "\n" << page.toStdString();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select nf from recpag where documento='SV-0001'")), QStringLiteral("000001"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select NumNotaFiscalServico from contador")), QStringLiteral("1"));
    QTest::mouseClick(ledger->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);

    // The X and the Z from the counter's F12 panel, the Z released by the
    // supervisor's password.
    bool read = false;
    shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("BotaoLeituraX")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LeituraZ")), Qt::LeftButton);
        read = true;
    });
    shop.steps.on(QStringLiteral("Imprime Redução Z"), [](QWidget* release) {
        activate(release);
        pick(release->findChild<QComboBox*>(QStringLiteral("ApelidoAutorizacaoSenha")), QStringLiteral("gerente"));
        fill(release->findChild<QLineEdit*>(QStringLiteral("SenhaAutorizacaoSenha")), QStringLiteral("segredo1"), Qt::Key_Return);
    });
    shop.boxes.texts.clear();
    for (const char* answer : {"SIM", "SIM", "SIM"})
        shop.boxes.queue(answer);
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtPaf")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return read; }));
    EXPECT_TRUE(shop.boxes.texts.filter(QStringLiteral("Deseja Imprimir Leitura X")).size() == 1) << shop.boxes.texts.join(u'\n').toStdString();
    paper = journalText();
    // One document of the paper: from its title to the next document.
    const auto document = [&](const QString& title) {
        const qsizetype at = paper.indexOf(title);
        if (at < 0)
            return QString();
        const qsizetype next = paper.indexOf(QStringLiteral("BEMATECH MP-2100 TH FI\n"), at);
        return paper.mid(at, next < 0 ? -1 : next - at).simplified();
    };
    const QString x = document(QStringLiteral("LEITURA X"));
    const QString z = document(QStringLiteral("REDUÇÃO Z"));
    // The day's three sales, 12,35, 24,70 and 12,35, on register 01.
    EXPECT_TRUE(x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 49,40 GT 49,40"))) << x.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("VENDA BRUTA DIÁRIA 49,40"))) << z.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("TOTALIZADOR 01 49,40"))) << z.toStdString();
    EXPECT_TRUE(z.contains(QStringLiteral("GT 49,40"))) << z.toStdString();
    // Form by form: 20,00 cash with 7,65 back, the slip's 24,70, the card's 12,35.
    for (const QString& reading : {x, z})
        EXPECT_TRUE(reading.contains(QStringLiteral("MEIOS DE PAGAMENTO Dinheiro 20,00 Cartao 0,00 TROCA 0,00 AMERICAN 0,00 BOLETO 24,70 "
                                                    "CHEQUE 0,00 CREDICARD 0,00 MASTER DINNER 0,00 TICKET ELETRONIC 0,00 VISA 12,35 TROCO 7,65")))
            << reading.toStdString();

    // The till counted by its cashier after the Z: F11, the closing by the
    // user, its date, till and operator as proposed; the drawer's cash,
    // the account's receipt and the slips counted as the day made them.
    bool counted = false;
    shop.steps.on(QStringLiteral("Fechamento de Caixa"), [&](QWidget* closing) {
        auto* grid = closing->findChild<QTableView*>(QStringLiteral("DbgApuradoDet"));
        QAbstractItemModel* m = grid->model();
        const std::map<QString, std::pair<QString, QString>> counts{{u"DINHEIRO"_s, {u"1"_s, u"12,35"_s}},
                                                                    {u"( + ) ENTRADAS"_s, {u"1"_s, u"8,23"_s}},
                                                                    {u"BOLETO"_s, {u"1"_s, u"24,70"_s}},
                                                                    {u"VISA"_s, {u"1"_s, u"12,35"_s}}};
        for (int r = 0; r < m->rowCount(); ++r) {
            const auto count = counts.find(m->index(r, 0).data().toString());
            if (count == counts.end())
                continue;
            typeCell(closing, grid, r, QStringLiteral("Qtde Operadora"), count->second.first);
            typeCell(closing, grid, r, QStringLiteral("R$ Operadora"), count->second.second);
        }
        auto* balance = closing->findChild<QLineEdit*>(QStringLiteral("EdSaldoOperadora"));
        // The counted total is typed over what the counts add up to.
        fill(balance, QStringLiteral("57,63"), Qt::Key_unknown);
        shop.boxes.queue("SIM");
        QTest::mouseClick(closing->findChild<QAbstractButton*>(QStringLiteral("BtFechar")), Qt::LeftButton);
        counted = true;
        QTest::mouseClick(closing->findChild<QAbstractButton*>(QStringLiteral("Sair")), Qt::LeftButton);
    });
    shop.boxes.texts.clear();
    counter->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(counter));
    QTest::keyClick(entry, Qt::Key_F11);
    QTest::mouseClick(counter->findChild<QAbstractButton*>(QStringLiteral("BtFechamentoOperadora")), Qt::LeftButton);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(counter->findChild<QComboBox*>(QStringLiteral("FechamentoOperador")), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return counted; })) << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Caixa Fechado. Total Informado R$ 57,63, Diferença R$ 0,00.")).size(), 1)
        << shop.boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat_ws('|',numerocaixa,saldosistema,saldooperadora,diferencavalor,fechamento is not null) from apurado")),
              QStringLiteral("A1|57.6300|57.6300|0.0000|1"));
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',formapagamento,valorsistema,valoroperadora,valordiferenca) from apuradodet "
                                       "where formapagamento<>'CAIXA INICIAL' order by formapagamento")),
              (QStringList{u"( + ) ENTRADAS|8.2300|8.2300|0.0000"_s, u"BOLETO|24.7000|24.7000|0.0000"_s, u"DINHEIRO|12.3500|12.3500|0.0000"_s,
                           u"VISA|12.3500|12.3500|0.0000"_s}));
}


// ------------------------------------------------------------ the shop's day, as the README tells it
//
// Every step below is a line of the README's "A shop's day" and is taken as
// a person takes it: a tab clicked on its bar, a button clicked, a field
// clicked and typed over, a cell clicked and F2, a list opened by Alt+Down
// and walked with the arrows; the simulated TEF manager started as the
// README starts it. The day: the till opened with 80,00; a sale of three
// items (one by its barcode) paid 40,00 in cash and 21,24 by VISA; a sale
// of 72,70 in three instalments; 25,00 taken out; the X; the till counted;
// the Z. Its money agrees to the cent on the coupons, the X and the Z, the
// cash book, the ledger and the stock. The same day on each model the
// page offers that the README's shop may have: each prints every coupon
// and reading under its own name.

class CounterDay : public ::testing::TestWithParam<const char*> {};

TEST_P(CounterDay, TheShopsDayAsTheReadmeTellsItAgreesToTheCent)
{
    ScreenState state;
    const TestProgramFolder empty(QStringLiteral("loja"));
    const QString folder = empty.path();
    const QString model = QLatin1String(GetParam());
    // "The first start and the first login".
    {
        ShopStart shop(folder);
        ASSERT_TRUE(shop.firstStart(QStringLiteral("gerente"), QStringLiteral("segredo1")));
        // "The fiscal printer": Utilitários › Config, page "Impressora Fiscal",
        // "Usar Modelo Impressora Fiscal Abaixo": the model; the program ends
        // to take it.
        ASSERT_TRUE(onWindow(
            shop, QStringLiteral("Configuração Global"),
            [&](QWidget* screen) {
                configPage(screen, QStringLiteral("Impressora Fiscal"));
                pick(screen->findChild<QComboBox*>(QStringLiteral("Dbimpressorafiscal")), model);
            },
            [] { menuItem(u"Utilitários"_s, u"Config"_s); }));
        EXPECT_TRUE(ui::programEndRequested());
        EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("reinicializar o sistema")).size(), 1) << shop.boxes.texts.join(u'\n').toStdString();
        ui::clearProgramEnd();
    }
    // "The scale": its serial line made by socat in the program folder,
    // scalesim playing a Toledo on the line's one end, and the program
    // started again with the other end as its COM1.
    const QString programEnd = QDir(folder).filePath(QStringLiteral("com1"));
    const QString scaleEnd = QDir(folder).filePath(QStringLiteral("balanca"));
    QProcess socat, scalesim;
    socat.start(QStringLiteral("socat"), {u"pty,raw,echo=0,link="_s + programEnd, u"pty,raw,echo=0,link="_s + scaleEnd});
    ASSERT_TRUE(socat.waitForStarted()) << "socat: " << socat.errorString().toStdString();
    const auto stopScale = qScopeGuard([&] {
        for (QProcess* p : {&scalesim, &socat}) {
            p->kill();
            p->waitForFinished();
        }
        qunsetenv("ZIVARA_COM1");
    });
    ASSERT_TRUE(waitFor([&] { return QFile::exists(programEnd) && QFile::exists(scaleEnd); }));
    QByteArray scaleSaid;
    // A line scalesim writes, awaited as its terminal shows it.
    const auto scaleSays = [&](const QByteArray& line) {
        return waitFor([&] {
            scaleSaid += scalesim.readAllStandardOutput();
            return scaleSaid.split('\n').contains(line);
        });
    };
    scalesim.start(qEnvironmentVariable("ZIVARA_SCALESIM_TOOL"), {scaleEnd, QStringLiteral("toledo")});
    ASSERT_TRUE(scalesim.waitForStarted()) << scalesim.errorString().toStdString();
    ASSERT_TRUE(scaleSays("ready")) << scaleSaid.toStdString();
    qputenv("ZIVARA_COM1", programEnd.toLocal8Bit());

    // Started again, the program offers to program the shop's payment
    // forms the printer does not know: "Sim".
    ShopStart shop(folder);
    shop.boxes.queue("SIM");
    ASSERT_TRUE(shop.start(QStringLiteral("gerente"), QStringLiteral("segredo1")));
    const auto said = [&] { return shop.boxes.texts.join(u'\n').toStdString(); };
    // The boxes the program showed since the last check, one for each of
    // `named` (what the README names of it), in that order; then forgotten.
    const auto expectAsked = [&](const QStringList& named) {
        const QStringList shown = shop.boxes.texts;
        EXPECT_EQ(shown.size(), named.size()) << said();
        for (qsizetype i = 0; i < std::min(shown.size(), named.size()); ++i)
            EXPECT_TRUE(shown[i].contains(named[i])) << named[i].toStdString() << "\n" << said();
        shop.boxes.texts.clear();
    };
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("Deseja cadastrá-las na impressora agora ?")).size(), 1) << said();

    // "One shop's company": Config, page "Nota Simples", "Nome da Empresa"
    // and the lines for the top of the notes; page "TEF", "Tipo de TEF";
    // Esc, "Sim" to keep the changes.
    ASSERT_TRUE(onWindow(
        shop, QStringLiteral("Configuração Global"),
        [&](QWidget* screen) {
            configPage(screen, QStringLiteral("Nota Simples"));
            QWidget* notes = screen->findChild<QWidget*>(QStringLiteral("PgNotaSimples"));
            fill(notes->findChild<QLineEdit*>(QStringLiteral("Dbempresa")), QStringLiteral("EMPORIO BOA VISTA LTDA"));
            fill(notes->findChild<QLineEdit*>(QStringLiteral("Dbenderecoempresa1")), QStringLiteral("RUA DAS FLORES, 120 - CENTRO - CAMPINAS/SP"));
            fill(notes->findChild<QLineEdit*>(QStringLiteral("Dbenderecoempresa2")), QStringLiteral("CNPJ 11.222.333/0001-81 - FONE (19) 3232-1000"));
            configPage(screen, QStringLiteral("TEF"));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbtipotef")), QStringLiteral("Discado"));
            configPage(screen, QStringLiteral("Balança"));
            pick(screen->findChild<QComboBox*>(QStringLiteral("Dbbalanca")), QStringLiteral("Toledo"));
            fill(screen->findChild<QLineEdit*>(QStringLiteral("Dbportabalanca")), QStringLiteral("1"));
            shop.boxes.queue("SIM");
            pressCaption(screen, u"Esc"_s);
        },
        [] { menuItem(u"Utilitários"_s, u"Config"_s); }))
        << said();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select empresa from configgr")), QStringLiteral("EMPORIO BOA VISTA LTDA"));
    EXPECT_EQ(networkValue(shop, QStringLiteral("select count(*) from empresa")), QStringLiteral("0")) << "one shop: no company table";
    EXPECT_EQ(localValue(shop, QStringLiteral("select tipotef from configgrl")), QStringLiteral("Discado"));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat_ws('|',balanca,portabalanca) from configgrl")), QStringLiteral("Toledo|1"));

    // "The tax code": Estoque Tabelas › Tributo, code 000: "Código Fiscal"
    // the printer's register 01 and "Icms %" 18.
    ASSERT_TRUE(editTableRow(shop, {u"Estoque Tabelas"_s, u"Tributo"_s}, QStringLiteral("Situação Tributária"), {u"Código"_s, u"000"_s},
                             {{u"Código Fiscal"_s, u"01"_s}, {u"Icms %"_s, u"18"_s}}));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat(codigofiscal,'|',icms) from tributo where codigo='000'")), QStringLiteral("01|18.0000"));

    // "A card": the VISA form's "Rede do Cartão" on 3 Tabelas Gerais › Forma Pag.
    ASSERT_TRUE(editTableRow(shop, {u"3 Tabelas Gerais"_s, u"Forma Pag"_s}, QStringLiteral("Forma de Pagamento"), {u"Descrição"_s, u"VISA"_s},
                             {{u"Rede do Cartão"_s, u"REDECARD"_s}}));
    EXPECT_EQ(localValue(shop, QStringLiteral("select concat_ws('|',tefredecartao,administracao,dias) from formapag where descricao='VISA'")),
              QStringLiteral("REDECARD|3.50|30"));

    // "The products": 2 Estoque › Estoque, Incluir: code, description, unit,
    // price and tax code; the barcode in "Código Fornecedor"; the cheese
    // sold by the kilo "S" in "Pesável".
    struct Product {
        const char* code;
        const char* description;
        const char* unit;
        const char* price;
        const char* barcode;
        bool weighed;
    };
    const Product products[] = {{"10101", "AZEITE EXTRA VIRGEM 500ML", "UN", "39,90", "", false},
                                {"10102", "BISCOITO AMANTEIGADO 200G", "UN", "12,99", "7891000100103", false},
                                {"10104", "SUCO DE UVA INTEGRAL 1L", "UN", "8,35", "", false},
                                {"10105", "QUEIJO MINAS FRESCAL", "KG", "24,45", "", true}};
    ASSERT_TRUE(onWindow(
        shop, QStringLiteral("Cadastro de Estoque"),
        [&](QWidget* reg) {
            auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgEstoque"));
            auto* pages = reg->findChild<QTabWidget*>(QStringLiteral("Pagina"));
            for (const Product& p : products) {
                pressCaption(reg, u"Incluir"_s);
                fillCell(grid, -1, QStringLiteral("Código"), QLatin1String(p.code));
                fillCell(grid, -1, QStringLiteral("Descrição"), QLatin1String(p.description));
                if (*p.barcode)
                    fillCell(grid, -1, QStringLiteral("Código Fornecedor"), QLatin1String(p.barcode));
                if (p.weighed)
                    fillCell(grid, -1, QStringLiteral("Pesável"), QStringLiteral("S"));
                clickTabCaption(pages, u"0 - Cinelar"_s);
                fill(reg->findChild<QLineEdit*>(QStringLiteral("UNIDADE")), QLatin1String(p.unit), Qt::Key_Return);
                fill(reg->findChild<QLineEdit*>(QStringLiteral("PRECOVENDA")), QLatin1String(p.price), Qt::Key_Return);
                clickTabCaption(pages, u"2 - Fiscal"_s);
                fill(reg->findChild<QLineEdit*>(QStringLiteral("TRIBUTARIA")), QStringLiteral("000"), Qt::Key_Return);
                pressCaption(reg, u"Salvar"_s);
            }
            pressCaption(reg, u"Esc"_s);
        },
        [] { menuItem(u"2 Estoque"_s, u"Estoque"_s); }))
        << said();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',codigo,precovenda,tributaria,unidade,pesavel,codigofornecedor) from estoque "
                                       "where codigo like '101%' order by codigo")),
              (QStringList{u"10101|39.9000|000|UN|N"_s, u"10102|12.9900|000|UN|N|7891000100103"_s, u"10104|8.3500|000|UN|N"_s,
                           u"10105|24.4500|000|KG|S"_s}))
        << said();

    // "A customer who buys on credit": 3 Tabelas Gerais › Cliente, Incluir,
    // "Nome Fantasia" and "Razão Social", Salvar.
    ASSERT_TRUE(onWindow(
        shop, QStringLiteral("Cliente(s)"),
        [&](QWidget* reg) {
            auto* grid = reg->findChild<QTableView*>(QStringLiteral("DbgCliente"));
            pressCaption(reg, u"Incluir"_s);
            fillCell(grid, -1, QStringLiteral("Nome Fantasia"), QStringLiteral("MARIA SOUZA"));
            fillCell(grid, -1, QStringLiteral("Razão Social"), QStringLiteral("MARIA APARECIDA SOUZA"));
            pressCaption(reg, u"Salvar"_s);
            pressCaption(reg, u"Esc"_s);
        },
        [] { menuItem(u"3 Tabelas Gerais"_s, u"Cliente"_s); }))
        << said();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select nome from cliente where fantasia='MARIA SOUZA'")), QStringLiteral("MARIA APARECIDA SOUZA"))
        << said();

    // "The card manager": tefsim started on the program's drive folder,
    // without a scenario.
    QProcess tefsim;
    tefsim.start(qEnvironmentVariable("ZIVARA_TEFSIM_TOOL"), {QStringLiteral("--root"), QDir(folder).filePath(QStringLiteral("drive"))});
    ASSERT_TRUE(tefsim.waitForStarted()) << tefsim.errorString().toStdString();
    const auto stopTefsim = qScopeGuard([&] {
        tefsim.kill();
        tefsim.waitForFinished();
    });

    // "Opening the till": 1 Rezoru ro Zoved › Caixa; "Sim" to its opening
    // amount, 80,00 in "Valor", DINHEIRO, Enter.
    expectAsked({u"Deseja cadastrá-las na impressora agora ?"_s, u"Deseja Gravar as Alterações da Configuração ?"_s, u"Alterações Gravadas !!!"_s});
    shop.boxes.queue("OK");  // the printer's serial kept, at its first opening
    shop.boxes.queue("SIM");
    menuItem(u"1 Rezoru ro Zoved"_s, u"Caixa"_s);
    QWidget* counter = shownWindow(QStringLiteral("Balcao"));
    ASSERT_NE(counter, nullptr) << said();
    EXPECT_EQ(shop.boxes.texts.filter(QStringLiteral("pela Primeira vez hoje")).size(), 1) << said();
    auto* opening = counter->findChild<QLineEdit*>(QStringLiteral("ValorReceber"));
    ASSERT_TRUE(opening && opening->isVisible()) << said();
    activate(opening);
    typeText(QApplication::focusWidget(), QStringLiteral("80,00"));
    key(Qt::Key_Return);
    shop.boxes.queue("SIM");
    typeText(QApplication::focusWidget(), QStringLiteral("DINHEIRO"));
    key(Qt::Key_Return);
    EXPECT_FALSE(opening->isVisible()) << said();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',valor,trim(formapagamento),numerocaixa) from caixa order by recno")),
              QStringList{QStringLiteral("80.0000|CAIXA INICIAL|A1")})
        << said();

    // "A sale": each code and Enter, the barcode read as a code; the first
    // item asks the sale's customer and seller.
    const auto customerAndSeller = [&](const QString& customer, const QString& seller) {
        // The customer's name typed in the search and Enter; among several
        // found, "Selecionar" takes the one the list is on.
        shop.steps.on(QStringLiteral("Vida do Cliente"), [customer](QWidget* account) {
            fill(account->findChild<QLineEdit*>(QStringLiteral("NomePesquisaCliente")), customer, Qt::Key_Return);
            if (account->isVisible())
                press(account, "Selecionar");
        });
        // The seller's name typed, Down to the list, Enter.
        shop.steps.on(QStringLiteral("Definição do Vendedor"), [seller](QWidget* list) {
            fill(list->findChild<QLineEdit*>(QStringLiteral("EditF2")), seller, Qt::Key_Down);
            key(Qt::Key_Return);
        });
    };
    auto* entry = counter->findChild<QLineEdit*>(QStringLiteral("DEntrada"));
    const auto sell = [&](const QStringList& codes) {
        for (const QString& code : codes) {
            activate(entry);
            typeText(QApplication::focusWidget(), code);
            key(Qt::Key_Return);
        }
    };
    customerAndSeller(QStringLiteral("CONSUMIDOR"), QStringLiteral("VENDEDOR"));
    sell({QStringLiteral("10101"), QStringLiteral("7891000100103"), QStringLiteral("10104")});

    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("61,24")) << said();

    // "F5": 40,00 in cash in the first slot, VISA in the second for the
    // rest, F2; the card manager approves.
    activate(entry);
    key(Qt::Key_F5);
    auto* cash = counter->findChild<QLineEdit*>(QStringLiteral("Valor1"));
    ASSERT_TRUE(cash && cash->isVisible()) << said();
    EXPECT_EQ(cash->text(), QStringLiteral("61,24"));
    fill(cash, QStringLiteral("40,00"), Qt::Key_Return);
    pick(counter->findChild<QComboBox*>(QStringLiteral("Forma2")), QStringLiteral("VISA"));
    EXPECT_EQ(counter->findChild<QLineEdit*>(QStringLiteral("Valor2"))->text(), QStringLiteral("21,24")) << said();
    activate(cash);
    key(Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return !cash->isVisible(); })) << said();
    QString paper = paperOf(folder);
    const QString coupon1 = printedDocument(paper, QStringLiteral("COO:000002"));
    for (const char* line : {"10101 AZEITE EXTRA VIRGEM 500ML", "1,000 UN X 39,90 01 39,90", "1,000 UN X 12,99 01 12,99",
                             "1,000 UN X 8,35 01 8,35", "TOTAL R$ 61,24", "Dinheiro 40,00", "VISA 21,24"})
        EXPECT_TRUE(coupon1.contains(QLatin1String(line))) << line << "\n" << coupon1.toStdString();
    EXPECT_EQ(paper.count(QStringLiteral("COMPROVANTE CRÉDITO OU DÉBITO")), 1) << "one card approval\n" << paper.toStdString();

    // "A sale on credit": the customer typed at the first item, F5, nothing
    // in cash, BOLETO in the second slot in three instalments, F2.
    // The cheese is weighed: put on the scale (its weight typed in
    // scalesim's terminal), then its code typed; the counter reads the scale.
    customerAndSeller(QStringLiteral("MARIA SOUZA"), QStringLiteral("VENDEDOR"));
    sell({QStringLiteral("10101"), QStringLiteral("10104")});
    scalesim.write("weight 1.000\n");
    ASSERT_TRUE(scaleSays("ok weight")) << scaleSaid.toStdString();
    sell({QStringLiteral("10105")});
    EXPECT_TRUE(scaleSays("answered 01000")) << "the counter read the scale\n" << scaleSaid.toStdString();
    EXPECT_EQ(counter->findChild<QLabel*>(QStringLiteral("TotalDisplay"))->text(), QStringLiteral("72,70")) << said();
    activate(entry);
    key(Qt::Key_F5);
    ASSERT_TRUE(cash->isVisible()) << said();
    fill(cash, QStringLiteral("0"), Qt::Key_Return);
    pick(counter->findChild<QComboBox*>(QStringLiteral("Forma2")), QStringLiteral("BOLETO"));
    EXPECT_EQ(counter->findChild<QLineEdit*>(QStringLiteral("Valor2"))->text(), QStringLiteral("72,70")) << said();
    fill(counter->findChild<QLineEdit*>(QStringLiteral("Parcelas2")), QStringLiteral("3"), Qt::Key_unknown);
    key(Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return !cash->isVisible(); })) << said();
    paper = paperOf(folder);
    const QString coupon2 = printedDocument(paper, QStringLiteral("COO:000004"));
    for (const char* line : {"1,000 KG X 24,45 01 24,45", "TOTAL R$ 72,70", "BOLETO 72,70"})
        EXPECT_TRUE(coupon2.contains(QLatin1String(line))) << line << "\n" << coupon2.toStdString();

    // "Taking money out": F11, "Retirada", 25,00, Enter on the form, the
    // purpose, Enter.
    expectAsked({u"Número de Série da Impressora Fiscal Armazenado com Sucesso !!!"_s, u"pela Primeira vez hoje"_s,
                 u"Confirma Recebimento de (80,00) Finalidade (CAIXA INICIAL) ?"_s});
    activate(entry);
    key(Qt::Key_F11);
    pressCaption(counter, u"Retirada"_s);
    auto* withdrawal = counter->findChild<QLineEdit*>(QStringLiteral("ValorRetirada"));
    ASSERT_TRUE(withdrawal && withdrawal->isVisible()) << said();
    EXPECT_EQ(counter->findChild<QComboBox*>(QStringLiteral("FormaRetirada"))->currentText(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(QApplication::focusWidget(), withdrawal);
    typeText(withdrawal, QStringLiteral("25,00"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    typeText(QApplication::focusWidget(), QStringLiteral("DEPOSITO BANCO"));
    shop.boxes.queue("SIM");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !withdrawal->isVisible(); })) << said();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',valor,trim(formapagamento),numerocaixa) from caixa order by recno")),
              (QStringList{u"80.0000|CAIXA INICIAL|A1"_s, u"40.0000|DINHEIRO|A1"_s, u"21.2400|VISA|A1"_s, u"72.7000|BOLETO|A1"_s,
                           u"-25.0000|( - ) DEPOSITO BANCO|A1"_s}))
        << said();
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat(sum(valor)) from caixa")), QStringLiteral("188.9400"));
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',documento,tipo,trim(formapagamento),valorprevisto,datediff(datavencimento,curdate()),coalesce(valorreal,'-')) from recpag order by documento,tipo")),
              (QStringList{u"VN-00000001/A1-F01|4|DINHEIRO|40.0000|0|40.0000"_s, u"VN-00000001/A1-F02|2|VISA|20.4900|30|-"_s,
                           u"VN-00000001/A1-F02|3|VISA|0.7500|30|0.7500"_s, u"VN-00000002/A1-F01|2|BOLETO|24.2300|30|-"_s, u"VN-00000002/A1-F02|2|BOLETO|24.2300|60|-"_s,
                           u"VN-00000002/A1-F03|2|BOLETO|24.2400|90|-"_s}))
        << said();
    // No centre was named for the cards' fee: the fee is booked without one.
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat(count(*)) from recpag where tipo='3' and coalesce(custoprincipal,'')=''")),
              QStringLiteral("1"));
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',codigo,saldo) from estoque where codigo like '101%' order by codigo")),
              (QStringList{u"10101|-2.0000"_s, u"10102|-1.0000"_s, u"10104|-2.0000"_s, u"10105|-1.0000"_s}))
        << said();

    // "The X": F12, then F5 on the fiscal functions, "Sim" to its question;
    // Esc leaves them.
    // F12 on the counter, then `function` on its fiscal functions, each
    // question "Sim", Esc when the panel stays: the reading `title` printed.
    const auto fiscalFunction = [&](Qt::Key function, int questions, const QString& title) {
        bool done = false;
        shop.steps.on(QStringLiteral("Rotinas Genéricas Fiscais"), [&](QWidget* panel) {
            activate(panel);
            for (int i = 0; i < questions; ++i)
                shop.boxes.queue("SIM");
            key(function);
            // The questions closed, the panel is clicked to be answered again.
            if (panel->isVisible()) {
                activate(panel);
                key(Qt::Key_Escape);
            }
            done = true;
        });
        activate(entry);
        key(Qt::Key_F12);
        EXPECT_TRUE(waitFor([&] { return done; })) << said();
        return printedDocument(paperOf(folder), title);
    };
    expectAsked({u"Confirma Retira de (25,00) Finalidade (DEPOSITO BANCO) ?"_s});
    const QString x = fiscalFunction(Qt::Key_F5, 1, QStringLiteral("LEITURA X"));
    EXPECT_TRUE(x.contains(QStringLiteral("VENDA BRUTA DIÁRIA 133,94"))) << x.toStdString();

    // "The till's count": F11, tab "2 Fechamento de Caixa", "Fechamento de
    // Caixa Pelo(a) Usuário(a)"; the date, till and user as proposed; on
    // "Fechamento de Caixa" each form's count and amount, "Fechar".
    bool counted = false;
    shop.steps.on(QStringLiteral("Fechamento de Caixa"), [&](QWidget* closing) {
        auto* grid = closing->findChild<QTableView*>(QStringLiteral("DbgApuradoDet"));
        for (const auto& [form, amount] : {std::pair{u"CAIXA INICIAL"_s, u"80,00"_s}, std::pair{u"DINHEIRO"_s, u"40,00"_s}, std::pair{u"( - ) RETIRADAS"_s, u"-25,00"_s},
                                           std::pair{u"VISA"_s, u"21,24"_s}, std::pair{u"BOLETO"_s, u"72,70"_s}}) {
            const int row = rowShowing(grid, u"Forma Pagamento"_s, form);
            ASSERT_GE(row, 0) << form.toStdString();
            fillCell(grid, row, u"Qtde Operadora"_s, u"1"_s);
            fillCell(grid, row, u"R$ Operadora"_s, amount);
        }
        EXPECT_EQ(closing->findChild<QLineEdit*>(QStringLiteral("EdSaldoOperadora"))->text(), QStringLiteral("188,94"));
        shop.boxes.queue("SIM");
        pressCaption(closing, u"Fechar Caixa"_s);
        pressCaption(closing, u"Esc"_s);
        counted = true;
    });
    expectAsked({u"Deseja Imprimir Leitura X ?"_s});
    activate(entry);
    key(Qt::Key_F11);
    auto* util = counter->findChild<QTabWidget*>(QStringLiteral("PgUtil"));
    clickTabCaption(util, u"2 Fechamento de Caixa"_s);
    pressCaption(counter, u"FecHamento de Caixa Pelo(a) Usuário(a)"_s);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return counted; })) << said();
    EXPECT_EQ(queryRows(shop.program().context().ZivaraRede,
                        QStringLiteral("select concat_ws('|',formapagamento,valorsistema,valoroperadora,valordiferenca) from apuradodet order by formapagamento")),
              (QStringList{u"( - ) RETIRADAS|-25.0000|-25.0000|0.0000"_s, u"BOLETO|72.7000|72.7000|0.0000"_s, u"CAIXA INICIAL|80.0000|80.0000|0.0000"_s,
                           u"DINHEIRO|40.0000|40.0000|0.0000"_s, u"VISA|21.2400|21.2400|0.0000"_s}))
        << said();
    // The drawer holds the opening and the cash taken less what was taken out.
    EXPECT_EQ(networkValue(shop, QStringLiteral("select concat(sum(valorsistema)) from apuradodet where formapagamento in ('CAIXA INICIAL','DINHEIRO','( - ) RETIRADAS')")),
              QStringLiteral("95.0000"));

    // "The Z": F12, then F6 on the fiscal functions, "Sim" to its question;
    // the supervisor's release: the user from its list, the password, Enter.
    expectAsked({u"Deseja Realmente Fechar seu Caixa ?"_s, u"Caixa Fechado. Total Informado R$ 188,94, Diferença R$ 0,00."_s});
    shop.steps.on(QStringLiteral("Imprime Redução Z"), [](QWidget* release) {
        activate(release);
        pick(release->findChild<QComboBox*>(QStringLiteral("ApelidoAutorizacaoSenha")), QStringLiteral("gerente"));
        fill(release->findChild<QLineEdit*>(QStringLiteral("SenhaAutorizacaoSenha")), QStringLiteral("segredo1"), Qt::Key_Return);
    });
    const QString z = fiscalFunction(Qt::Key_F6, 2, QStringLiteral("REDUÇÃO Z"));
    for (const QString& total : {u"VENDA BRUTA DIÁRIA 133,94"_s, u"TOTALIZADOR 01 133,94"_s})
        EXPECT_TRUE(z.contains(total)) << total.toStdString() << "\n" << z.toStdString();
    // Form by form, the X as the Z (the forms the start programmed).
    for (const QString& reading : {x, z})
        EXPECT_TRUE(reading.contains(QStringLiteral("MEIOS DE PAGAMENTO Dinheiro 40,00 Cartao 0,00 TROCA 0,00 AMERICAN 0,00 BOLETO 72,70 "
                                                    "CHEQUE 0,00 CREDICARD 0,00 MASTER DINNER 0,00 TICKET ELETRONIC 0,00 VISA 21,24 TROCO 0,00")))
            << reading.toStdString();
    expectAsked({u"Deseja Gerar Redução (Z) ?"_s, u"Captura de Dados da Impressora Fiscal Realizado com Sucesso, Tecle Enter !!!"_s});
    EXPECT_EQ(shop.steps.pending(), 0);
    // Every document of the day opens under the model chosen: the till's
    // opening, the two coupons, the card's voucher, the withdrawal, the X
    // and the Z.
    const QString named = u"BEMATECH MP-"_s + model.section(u"MP"_s, 1);
    EXPECT_EQ(printedHeadings(paperOf(folder)), QStringList(7, named)) << paperOf(folder).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, CounterDay, ::testing::Values("Bematech - MP2100 TH FI", "Bematech - MP4000 TH FI"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).section(u' ', 2, 2).toStdString();
                         });

} // namespace
