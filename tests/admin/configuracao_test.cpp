// The configuration screen driven by keys: the navigation list and its one
// visible page, "&Salvar" with the counters, the document titles and the
// country, the rules of the workstation fields, the validated edits, and the
// option trees stored at once with the offline-till rules.
#include "configscreen.h"
#include "admin/admin_api.h"
#include "admin/config/configuracao.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/components/firstdayneeds.h"
#include "shell/components/optiontree.h"
#include "shell/dialogs/f3sql.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/hub/context.h"
#include <QApplication>
#include <QTabBar>
#include <QWheelEvent>
#include "shell/dialogs/f3combo.h"
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;
using admin::internal::TConfiguracaoGlobal;

namespace {

using namespace config_testing;
using Configuracao = ConfigScreen;

TEST_F(Configuracao, EveryEntryShowsItsOnePage)
{
    open();
    // There are 49 entries for 48 pages because Petrax and Rezoru ro Zoved lead to the same page,
    // PgFrentedeCaixa.
    EXPECT_EQ(screen_->PgConfig->count(), 48);
    EXPECT_EQ(TConfiguracaoGlobal::navigationEntries().size(), 49);
    // The rental counter's page has five look-ups, four of them checked.
    EXPECT_EQ(screen_->lookupPictures().size(), 31);
    EXPECT_EQ(screen_->validatedEdits().size(), 22);
    // Shown first: the network options.
    EXPECT_EQ(visibleTabs(), QStringList{"PgGeralRede"});
    for (const QString& entry : TConfiguracaoGlobal::navigationEntries()) {
        go(entry);
        const QStringList tabs = visibleTabs();
        // Stops the test before tabs[0] is read from what could be an empty list.
        ASSERT_EQ(tabs.size(), 1) << entry.toStdString();
        EXPECT_EQ(screen_->PgConfig->currentWidget()->objectName(), tabs[0]);
    }
    go(QStringLiteral("Importar TXT"));
    EXPECT_EQ(visibleTabs(), QStringList{"PgImportarTxt"});
    for (const QString& entry : {QStringLiteral("Petrax"), QStringLiteral("Rezoru ro Zoved")}) {
        go(entry);
        EXPECT_EQ(visibleTabs(), QStringList{"PgFrentedeCaixa"});
        // The shared page takes the title of the entry that opened it, so the title and not the
        // page tells the two entries apart.
        EXPECT_EQ(screen_->PgConfig->tabText(screen_->PgConfig->currentIndex()), entry);
    }
    go(QStringLiteral("Ruzavir"));
    keepPicture(screen_, QStringLiteral("configuracao_ruzavir.png"));
}

// One save over mixed content: emptied counters, one title that has a default, one that has none,
// one the user wrote, and a new country whose currency symbol stands in some of the price names.
TEST_F(Configuracao, SaveStoresCountersTitlesAndTheCountry)
{
    exec(QStringLiteral("update contador set NUMNOTAFISCAL=15, numnotafiscalservico=7"));
    // Two price names start with "R$" and "Atacado" has no symbol, so the check after the save can
    // tell the names that follow the currency from the one that is kept.
    exec(QStringLiteral("update configgr set titulovenda='', TituloOrdemServico='', titulocompra='Compra Nossa', "
                        "nomeprecovenda='R$ Venda', nomeprecorevenda='Atacado', nomeprecopromocao='R$ Oferta'"));
    open();
    go(QStringLiteral("Numeração do Contador"));
    EXPECT_EQ(screen_->EdNotaFiscal->text(), QStringLiteral("15"));
    for (QLineEdit* e : {screen_->EdNotaFiscal, screen_->EdNotaFiscalServico}) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    go(QStringLiteral("País"));
    screen_->CbPais->setFocus();
    QTest::keyClick(screen_->CbPais, Qt::Key_Down);
    // The values expected below, "Kz" and the profile line, belong to ANGOLA, so the test stops
    // here if one Down from BRASIL leads to another country.
    ASSERT_EQ(screen_->CbPais->currentText(), QStringLiteral("ANGOLA"));
    save();
    EXPECT_EQ(shownTexts(), QStringList{"Alterações Gravadas !!!"});
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].colour, ui::clYellow);
    // An emptied counter is stored as 0 without a refusal, unlike a text such as "12O", which is
    // refused by the counter's name.
    EXPECT_EQ(value(QStringLiteral("select concat(NUMNOTAFISCAL,'/',numnotafiscalservico) from contador")),
              QStringLiteral("0/0"));
    // The empty titulovenda gets its default "Nota de Venda", the empty TituloOrdemServico stays
    // empty, and "Compra Nossa" is left as the user wrote it.
    EXPECT_EQ(value(QStringLiteral("select concat(titulovenda,'|',TituloOrdemServico,'|',titulocompra) from configgr")),
              QStringLiteral("Nota de Venda||Compra Nossa"));
    // "R$ Venda" becomes "Kz Venda" and "Atacado" stays. "R$ Oferta" becomes "Kz Promoção": here
    // the wording changes along with the symbol.
    EXPECT_EQ(value(QStringLiteral("select concat(nomeprecovenda,'|',nomeprecorevenda,'|',nomeprecopromocao) from configgr")),
              QStringLiteral("Kz Venda|Atacado|Kz Promoção"));
    EXPECT_EQ(QString::fromUtf8(readFileBytes(hub().inProgramFolder(QStringLiteral("Perfil.ini")))).trimmed(),
              QStringLiteral("Pais=(ANGOLA)"));
    // The running program has the new currency too; the test does not load the country again to
    // get it.
    EXPECT_EQ(hub().setting(QStringLiteral("GlobalMoeda")), QStringLiteral("Kz"));
    // The field was left empty, so the 0 shows that the screen displays the stored counter again
    // after saving.
    EXPECT_EQ(screen_->EdNotaFiscal->text(), QStringLiteral("0"));
}

// The screen reads 20/3, the row moves on to 21, and the user changes the service counter alone.
// The save may write just the counter that was typed: writing back the 20 read at opening would
// make the next till draw a number already used.
TEST_F(Configuracao, SaveLeavesACounterATillAdvancedMeanwhile)
{
    exec(QStringLiteral("update contador set NUMNOTAFISCAL=20, numnotafiscalservico=3"));
    open();
    go(QStringLiteral("Numeração do Contador"));
    // Another workstation draws an invoice number while the screen is open.
    exec(QStringLiteral("update contador set NUMNOTAFISCAL=21"));
    type(screen_->EdNotaFiscalServico, QStringLiteral("9"));
    save();
    EXPECT_EQ(value(QStringLiteral("select concat(NUMNOTAFISCAL,'/',numnotafiscalservico) from contador")),
              QStringLiteral("21/9"));
}

// Runs the cases one after another on the same open screen, and each finds the row as the one
// before left it. For duracaotelainatividade the row goes 120, 120 after the refused 30 and -5,
// then 0, then 60, so the order of the cases is part of the test.
TEST_F(Configuracao, WorkstationFieldRules)
{
    exec(QStringLiteral("update configgrl set mesapadrao='', duracaotelainatividade=120, tipoprecoaplicar='1', "
                        "metodoaproximacao='T'"));
    open();
    struct Case {
        const char* entry;
        const char* column;
        const char* typed;
        const char* stored;       // what the row holds after "&Salvar"
        const char* message;      // the refusal, empty when taken
    };
    // A table number is padded to three digits, "12" to "012", while 0 or a text empties the
    // column without a message. The idle time may be 0 or from 60 up. The price type is a row of
    // digits from 1 to 5, so "125" passes and "126" fails on its 6. The last field takes T or A.
    const Case cases[] = {
        {"Ruzavir", "mesapadrao", "12", "012", ""},
        {"Ruzavir", "mesapadrao", "0", "", ""},
        {"Ruzavir", "mesapadrao", "x", "", ""},
        {"Micro Local", "duracaotelainatividade", "30", "120", "ANA, O Valor mínimo é 60 segundos !!!"},
        {"Micro Local", "duracaotelainatividade", "-5", "120", "ANA, O Valor mínimo é 60 segundos !!!"},
        {"Micro Local", "duracaotelainatividade", "0", "0", ""},
        {"Micro Local", "duracaotelainatividade", "60", "60", ""},
        {"Rezoru ro Zoved", "tipoprecoaplicar", "126", "1",
         "ANA, só pode ser preenchido com os número 1 ou 2 ou 3 ou 4 ou 5 !!!"},
        {"Rezoru ro Zoved", "tipoprecoaplicar", "125", "125", ""},
        {"Impressora Fiscal", "metodoaproximacao", "X", "T", "ANA, só pode set (T ou A) !!!!"},
        {"Impressora Fiscal", "metodoaproximacao", "A", "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        go(QString::fromUtf8(c.entry));
        // The column sits on an inner tab of its page. That tab has to be in front, as a hidden
        // edit takes no focus, and without focus to lose the field would not be checked.
        if (QString::fromUtf8(c.entry) == QStringLiteral("Rezoru ro Zoved"))
            screen_->findChild<QTabWidget*>(QStringLiteral("PgFrentedeCaixaAbas"))->setCurrentIndex(2);
        if (QString::fromUtf8(c.entry) == QStringLiteral("Micro Local"))
            screen_->findChild<QTabWidget*>(QStringLiteral("PgMicroLocalAbas"))->setCurrentIndex(1);
        ui::MessageBoxScript::clear();
        QLineEdit* e = edit(QString::fromUtf8(c.column));
        ASSERT_TRUE(e);
        type(e, QString::fromUtf8(c.typed));
        // Kept in a variable because save() clears the recorded messages.
        const QStringList refusals = shownTexts();
        if (*c.message)
            EXPECT_EQ(refusals, QStringList{QString::fromUtf8(c.message)});
        else
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join('|').toStdString();
        // Saved after a refusal as well: the row must then still hold the earlier value, not the
        // refused one.
        save();
        EXPECT_EQ(value(QStringLiteral("select ") + QLatin1String(c.column) + QStringLiteral(" from configgrl")),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(Configuracao, ValidatedEditsFindActiveStaffOnly)
{
    // A null and an empty demissao both count as active, while a date marks the person as
    // dismissed. The doubled quote is SQL for the single one in MARIA D'AVILA, a name that would
    // break a look-up query if it were put in unquoted.
    exec(QStringLiteral("insert into vendedor (nome,demissao) values ('JOAO ATIVO',null),('PEDRO SAIU','2024-01-10'),"
                        "('MARIA D''AVILA','')"));
    open();
    go(QStringLiteral("Pagamento"));
    QLineEdit* seller = edit(QStringLiteral("vendavendedor"));
    ASSERT_TRUE(seller);
    // A dismissed member of staff is refused even while others are active.
    type(seller, QStringLiteral("PEDRO SAIU"));
    EXPECT_EQ(shownTexts(), QStringList{"ANA, Conteúdo Inexistente [PEDRO SAIU] !!!"});
    // The focus returns to the refused field by way of the event queue, so the queue is run before
    // the focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), seller);
    // The second value is the empty one: a cleared field is accepted without a look-up, and the
    // focus moves on as it does for a valid name.
    for (const QString& name : {QStringLiteral("MARIA D'AVILA"), QString()}) {
        ui::MessageBoxScript::clear();
        type(seller, name);
        EXPECT_TRUE(shownTexts().isEmpty()) << name.toStdString();
        EXPECT_NE(QApplication::focusWidget(), seller);
    }
    save();
    // Changes the row behind the open screen. The name typed afterwards must still replace the
    // "x", and the last check cannot pass on a value left from before.
    exec(QStringLiteral("update configgr set vendavendedor='x'"));
    ui::MessageBoxScript::clear();
    type(seller, QStringLiteral("MARIA D'AVILA"));
    save();
    EXPECT_EQ(value(QStringLiteral("select vendavendedor from configgr")), QStringLiteral("MARIA D'AVILA"));
}

// A name its table refuses never reaches the row, whichever way the row is
// stored next: Esc answered "SIM", an option stored at once, or the save
// after the look-up window took the name as typed (Ctrl+A).
TEST_F(Configuracao, ARefusedLookUpValueIsNeverStored)
{
    // JOAO is in the table but has a dismissal date, so a check for the mere name would let him
    // through.
    exec(QStringLiteral("insert into vendedor (nome,demissao) values ('JOAO','2024-01-10')"));
    // In an option line the braces hold the key and the last brackets the state: {k1}[F] is off,
    // {k1}[T] is on.
    exec(QStringLiteral("update configgr set vendavendedor='', configuracao='[A]<G>(I){k1}[F]\r\n'"));
    // Name and options are read in one text, so each comparison also shows that storing one did
    // not carry the other along. Nothing before the bar means no name was stored.
    const QString stored = QStringLiteral("select concat(vendavendedor,'|',configuracao) from configgr");
    open();
    go(QStringLiteral("Pagamento"));
    QLineEdit* seller = edit(QStringLiteral("vendavendedor"));
    ASSERT_TRUE(seller);
    // No Tab follows the typing, so the name is still unchecked when Esc is pressed.
    seller->setFocus();
    QTest::keyClicks(seller, QStringLiteral("JOAO"));
    ui::MessageBoxScript::clear();
    // Queued before the key is sent, because the question comes up and is answered while the key
    // is being handled.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    QTest::keyClick(seller, Qt::Key_Escape);
    // The order tells the path: "SIM" starts a save, the save checks the name still in the field,
    // and the refusal stops both the saving and the closing.
    EXPECT_EQ(shownTexts(), (QStringList{"ANA, Deseja Gravar as Alterações da Configuração ?",
                                         "ANA, Conteúdo Inexistente [JOAO] !!!"}));
    ASSERT_TRUE(screen_ && screen_->isVisible());
    EXPECT_EQ(value(stored), QStringLiteral("|[A]<G>(I){k1}[F]\r\n"));

    type(seller, QStringLiteral("JOAO"));
    // The focus sent back to the edit reaches it.
    QApplication::processEvents();
    go(QStringLiteral("Geral Rede"));
    shell::TOptionTree* tree = screen_->TreeDirRede;
    tree->expandAll();
    // The three steps follow the line [A]<G>(I): heading, group, item. The line names no action
    // after the item, so the item itself is the option.
    QTreeWidgetItem* option = tree->topLevelItem(0)->child(0)->child(0);
    doubleClickAt(tree, tree->visualItemRect(option).center());
    // The double click stores the option without "&Salvar". The part before the bar is still
    // empty, so the refused name did not travel with it.
    EXPECT_EQ(value(stored), QStringLiteral("|[A]<G>(I){k1}[T]\r\n"));
    // The program goes by it at once, without a new login.
    EXPECT_TRUE(hub().ListaConfigRede.contains(QStringLiteral("k1")));

    go(QStringLiteral("Pagamento"));
    QToolButton* search = nullptr;
    // The look-up buttons carry their column in the object name, which is how the one for
    // vendavendedor is found.
    for (QToolButton* b : screen_->lookupPictures())
        if (b->objectName().startsWith(QStringLiteral("Imvendavendedor")))
            search = b;
    ASSERT_TRUE(search);
    // Set up before the click, since the keys must be typed while the list is open. The count
    // checked after the click proves that this really ran; otherwise the checks that follow would
    // say nothing about the list.
    const OnShown<shell::TF3AjudaSql> typedInTheList([](shell::TF3AjudaSql* list) {
        QTest::keyClicks(list->EditF2, QStringLiteral("JOAO"));
        QTest::keyClick(list->EditF2, Qt::Key_A, Qt::ControlModifier);
    });
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_EQ(typedInTheList.times, 1);
    // The list hands the typed text over as it is, so the field now holds a name that was not
    // checked on the way in and the save has to catch it.
    EXPECT_EQ(seller->text(), QStringLiteral("JOAO"));
    save();
    EXPECT_EQ(shownTexts(), QStringList{"ANA, Conteúdo Inexistente [JOAO] !!!"});
    // The save also empties the refused field, so the name cannot come back with the next save.
    EXPECT_EQ(seller->text(), QString());
    EXPECT_EQ(value(stored), QStringLiteral("|[A]<G>(I){k1}[T]\r\n"));
}

// A counter typed as no whole number is refused by its name, never stored
// as 0; a number typed is stored.
TEST_F(Configuracao, ACounterThatIsNoWholeNumberIsRefused)
{
    exec(QStringLiteral("update contador set NUMNOTAFISCAL=15, numnotafiscalservico=7"));
    open();
    go(QStringLiteral("Numeração do Contador"));
    // The field is given as a pointer to member and looked up on the open screen for each case.
    // "12O" ends in the letter O, "-5" has a sign and "1,5" a decimal comma: all three are
    // refused, and "120" is taken.
    const struct {
        QLineEdit* TConfiguracaoGlobal::*edit;
        const char* typed;
        const char* message;  // empty when stored
        const char* stored;
    } cases[] = {
        {&TConfiguracaoGlobal::EdNotaFiscal, "12O", "ANA o contador Nota Fiscal está Incorreto, o Valor deve ser maior que zero, Verifique.", "15/7"},
        {&TConfiguracaoGlobal::EdNotaFiscalServico, "-5", "ANA o contador Nota Fiscal Serviços está Incorreto, o Valor deve ser maior que zero, Verifique.", "15/7"},
        {&TConfiguracaoGlobal::EdNotaFiscalServico, "1,5", "ANA o contador Nota Fiscal Serviços está Incorreto, o Valor deve ser maior que zero, Verifique.", "15/7"},
        {&TConfiguracaoGlobal::EdNotaFiscal, "120", "", "120/7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* e = screen_->*c.edit;
        type(e, QString::fromLatin1(c.typed));
        save();
        // The whole list is compared, so a refusal must stand alone: a save that refused a counter
        // may not also report that the changes were stored.
        EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8(*c.message ? c.message : "Alterações Gravadas !!!")});
        // Both counters are read together, so a refusal that still wrote the other one would show.
        // The row stays 15/7 through three refusals and ends as 120/7.
        EXPECT_EQ(value(QStringLiteral("select concat(NUMNOTAFISCAL,'/',numnotafiscalservico) from contador")),
                  QString::fromLatin1(c.stored));
        // Puts a valid number back into the field; a wrong text left there would get the next
        // case's save refused as well.
        type(e, e == screen_->EdNotaFiscal ? QStringLiteral("15") : QStringLiteral("7"));
    }
}

// The tree shows the options as they were at opening, while the row has changed since. The toggle
// must go into the text the row holds now: writing back the tree's own copy would turn {kz} off
// again for the other workstation.
TEST_F(Configuracao, ANetworkOptionIsStoredAtOnceKeepingOtherWorkstationsToggles)
{
    exec(QStringLiteral("update configgr set configuracao=") + db::quote(QStringLiteral(
        "[Z]<G>(Ultima){kz}[F]\r\n[A]<G>(I)|X!{k2}[T]\r\n[A]<G>(I)|Y!{k3}[F]\r\n")));
    open();
    shell::TOptionTree* tree = screen_->TreeDirRede;
    tree->expandAll();
    // Heading [A] is the first in the tree although [Z] comes first in the text. The tree has its
    // own order, and the stored text below keeps the order it had.
    QTreeWidgetItem* y = tree->topLevelItem(0)->child(0)->child(0)->child(1);
    ASSERT_EQ(y->text(0), QStringLiteral("Y"));
    // Meanwhile another workstation turns on the option of Z.
    exec(QStringLiteral("update configgr set configuracao=replace(configuracao,'{kz}[F]','{kz}[T]')"));
    tree->setCurrentItem(y);
    const QRect r = tree->visualItemRect(y);
    doubleClickAt(tree, r.center());
    EXPECT_TRUE(shell::TOptionTree::isOn(y));
    EXPECT_EQ(value(QStringLiteral("select configuracao from configgr")),
              QStringLiteral("[Z]<G>(Ultima){kz}[T]\r\n[A]<G>(I)|X!{k2}[T]\r\n[A]<G>(I)|Y!{k3}[T]\r\n"));
    // An item that carries actions stands for no option.
    QTreeWidgetItem* item = y->parent();
    doubleClickAt(tree, tree->visualItemRect(item).center());
    EXPECT_EQ(value(QStringLiteral("select configuracao from configgr")),
              QStringLiteral("[Z]<G>(Ultima){kz}[T]\r\n[A]<G>(I)|X!{k2}[T]\r\n[A]<G>(I)|Y!{k3}[T]\r\n"));
}

// The option in the row and the marker file CaixaOff.ini go together: with local sales present the
// option stays off and no marker appears, switching on sets both, and switching off takes both
// back. Each refusal removes one obstacle before the next try, ending with a workstation that has
// no local data.
TEST_F(Configuracao, OfflineTillOption)
{
    const QString line = QStringLiteral("[Caixa]<Rede>(Em caso de queda do Servidor trabalhar localmente - Caixa Off Line){caixaoff}");
    exec(QStringLiteral("update configgrl set configuracaolocal=") + db::quote(line + QStringLiteral("[F]\r\n")));
    const QString marker = hub().inProgramFolder(QStringLiteral("CaixaOff.ini"));
    open();
    go(QStringLiteral("Micro Local"));
    shell::TOptionTree* tree = screen_->TreeDirLocal;
    tree->expandAll();
    // Found afresh at each use, so no item pointer is kept across a toggle.
    auto option = [&] { return tree->topLevelItem(0)->child(0)->child(0); };
    auto doubleClick = [&] {
        ui::MessageBoxScript::clear();
        // The rectangle of an item is relative to the visible part of the tree, so an item
        // scrolled out of view would put the click outside it.
        tree->scrollToItem(option());
        doubleClickAt(tree, tree->visualItemRect(option()).center());
    };
    auto stored = [&] { return value(QStringLiteral("select configuracaolocal from configgrl")); };

    // The server machine (or a single machine) has no use for it.
    doubleClick();
    EXPECT_EQ(shownTexts(), QStringList{"ANA, Essa função só tem sentido se você estiver usando em Rede !!!"});
    EXPECT_TRUE(stored().endsWith(QStringLiteral("[F]\r\n")));
    // A workstation with sales of its own keeps working on the server.
    hub().setSetting(QStringLiteral("IpServidor"), QStringLiteral("10.0.0.9"));
    // A single sale is enough to block the option; the server address set just before has already
    // lifted the first refusal.
    exec(QStringLiteral("insert into venda (numero) values ('VN-00000001/24')"));
    doubleClick();
    EXPECT_EQ(shownTexts(),
              QStringList{"ANA, Existem dados no seu arquivo Local de Venda, não é possível ativar esta Função !!!"});
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(shell::TOptionTree::isOn(option()));
    exec(QStringLiteral("delete from venda"));
    // A local cash book that cannot be read may hold movements too.
    exec(QStringLiteral("rename table caixa to zcaixa_guardado"));
    // The view is built on a table that is dropped right after. The name caixa then still exists
    // but every select on it fails, which gives a cash book that cannot be read rather than one
    // that is missing or empty.
    exec(QStringLiteral("create table zcaixa_base (recno int)"));
    exec(QStringLiteral("create view caixa as select recno from zcaixa_base"));
    exec(QStringLiteral("drop table zcaixa_base"));
    doubleClick();
    // The real table, empty since SetUp, comes back under its name, so the next double click meets
    // a cash book that can be read.
    exec(QStringLiteral("drop view caixa"));
    exec(QStringLiteral("rename table zcaixa_guardado to caixa"));
    // A failed read counts as data present, not as no rows: taken for empty, it would let the till
    // go offline over movements nobody could see.
    EXPECT_EQ(shownTexts(), QStringList{"ANA, Existem dados no seu arquivo Local de Fechamento de Caixa, não é possível ativar "
                                        "esta Função !!!"});
    EXPECT_FALSE(shell::TOptionTree::isOn(option()));
    // A clean workstation: stored, then the marker written.
    doubleClick();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(stored(), line + QStringLiteral("[T]\r\n"));
    EXPECT_EQ(QString::fromUtf8(readFileBytes(marker)).trimmed(), QStringLiteral("CAIXA OFF"));
    EXPECT_TRUE(shell::TOptionTree::isOn(option()));
    keepPicture(screen_, QStringLiteral("configuracao_microlocal.png"));
    // Off: the option stored and the marker removed.
    doubleClick();
    EXPECT_EQ(stored(), line + QStringLiteral("[F]\r\n"));
    EXPECT_FALSE(QFile::exists(marker));
}

// Screens::open returns only when the screen has closed, so the checks are handed to whenShown
// beforehand and run while the screen is open. The Esc at their end is what lets the call return.
TEST_F(Configuracao, TheMenuOpensItThroughTheScreenTable)
{
    admin::registerScreens();
    ASSERT_TRUE(shell::Screens::has(QStringLiteral("TConfiguracaoGlobal.MontaTela")));
    whenShown([this] {
        auto* open = TConfiguracaoGlobal::aberta();
        ASSERT_TRUE(open);
        EXPECT_EQ(open->PgConfig->currentWidget()->objectName(), QStringLiteral("PgGeralRede"));
        QTest::keyClick(open, Qt::Key_Escape);
    });
    shell::Screens::open(hub(), QStringLiteral("TConfiguracaoGlobal.MontaTela"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // aberta() gives the open screen or null. The screen is deleted through a posted event, so
    // that event is sent before asking.
    EXPECT_FALSE(TConfiguracaoGlobal::aberta());

    // A page asked for by its name opens first (a fuel station's first day
    // sends the user to the fiscal printer's page).
    QString shown;
    whenShown([&] {
        auto* open = TConfiguracaoGlobal::aberta();
        ASSERT_TRUE(open);
        // Copied out while the screen is open, as it is gone by the time the check after open()
        // runs.
        shown = open->tree->currentItem() ? open->tree->currentItem()->text() : QString();
        QTest::keyClick(open, Qt::Key_Escape);
    });
    shell::Screens::open(hub(), QStringLiteral("TConfiguracaoGlobal.MontaTela"), {QStringLiteral("Impressora Fiscal")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown, QStringLiteral("Impressora Fiscal"));
}

// The configuration opens for a user who holds its right, whichever screen
// offers it: a trade's first-day panel tells anyone else who may do it and
// keeps the need shown; once the screen closes, the menu takes up what it
// changed (the fiscal printer's driver ...).
TEST_F(Configuracao, AFirstDayPanelOpensItOnlyWithItsRightAndTheMenuTakesItUp)
{
    admin::registerScreens();
    exec(QStringLiteral("delete from senhagr"));
    // Both users have the same line and differ in its state alone, [T] for GERENTE and [F] for
    // BETO. The refusal must therefore read the state, and name GERENTE only, instead of everyone
    // whose rights mention the key.
    exec(QStringLiteral("insert into senhagr (apelido,direitos) values "
                        "('GERENTE','[Utilitários]<Menu Principal>(Config)|Ver!{utilitarioconfigurar}[T]\r\n'),"
                        "('BETO','[Utilitários]<Menu Principal>(Config)|Ver!{utilitarioconfigurar}[F]\r\n')"));
    int takenUp = 0;
    // Takes the menu's place for as long as it lives: each request to take up the configuration is
    // counted instead of carried out.
    const shell::ScopedOpener menu(QString(shell::screens::AssimilaConfig), [&](const shell::ScreenRequest&) { ++takenUp; });
    QWidget trade;
    auto* panel = new shell::FirstDayNeeds(hub(), &trade, &trade,
                                           {QStringLiteral("PnPrimeiroDia"), QStringLiteral("LbPrimeiroDia"),
                                            QStringLiteral("Falta:"), QStringLiteral("BtFechar"), QStringLiteral("Fechar")});
    // The last list is what the screen is opened with, the page to show first; the same name is
    // expected as the current entry further down.
    panel->setNeeds({{QStringLiteral("BtFalta0"), QStringLiteral("O modelo da impressora fiscal"),
                      QStringLiteral("Impressora Fiscal"), QString(admin::screens::MontaTela),
                      {QStringLiteral("Impressora Fiscal")}}});
    trade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&trade));
    auto* need = panel->findChild<QPushButton*>(QStringLiteral("BtFalta0"));
    ASSERT_TRUE(need);

    // The user has a right, but not utilitarioconfigurar, so the press of the button has to end in
    // the message.
    hub().ListaDireitos = {QStringLiteral("vendasver")};
    ui::MessageBoxScript::clear();
    bool opened = false;
    // Should the screen open after all, the flag records it and Esc closes it; a modal window left
    // open would hold up the test instead of failing it.
    whenShown([&] {
        if (auto* open = TConfiguracaoGlobal::aberta()) {
            opened = true;
            QTest::keyClick(open, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(need, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(opened);
    EXPECT_EQ(shownTexts(), QStringList{"ANA, você não tem direito à Configuração Global (Utilitários › Config), "
                                        "quem pode fazê-lo: GERENTE !!!"});
    EXPECT_FALSE(TConfiguracaoGlobal::aberta());
    EXPECT_TRUE(need->isVisible());
    EXPECT_EQ(takenUp, 0);

    // Just the right changes: the same button of the same panel now opens the screen.
    hub().ListaDireitos = {QStringLiteral("utilitarioconfigurar")};
    QString shown;
    whenShown([&] {
        auto* open = TConfiguracaoGlobal::aberta();
        ASSERT_TRUE(open);
        shown = open->tree->currentItem() ? open->tree->currentItem()->text() : QString();
        EXPECT_EQ(takenUp, 0);
        QTest::keyClick(open, Qt::Key_Escape);
    });
    QTest::mouseClick(need, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown, QStringLiteral("Impressora Fiscal"));
    // Nothing was changed before Esc, and the menu is told all the same, exactly once.
    EXPECT_EQ(takenUp, 1);
}

// Opened as the menu opens it (modal), on a 1024x768 screen: the window, its
// buttons and the page area lie inside the screen on every page; what a page
// holds beyond that scrolls.
TEST_F(Configuracao, OpensInsideTheScreenWithSaveAndEscInView)
{
    admin::registerScreens();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A widget's position is relative to its parent, so its corner is turned into screen
    // coordinates first. The whole rectangle must lie in the area: a button cut off at the edge
    // fails.
    const auto onScreen = [&area](QWidget* w) {
        return w->isVisible() && area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    };
    whenShown([&] {
        auto* open = TConfiguracaoGlobal::aberta();
        ASSERT_TRUE(open);
        // The frame is measured and not just the content, so the title bar and borders have to fit
        // as well.
        EXPECT_TRUE(area.contains(open->frameGeometry()))
            << open->frameGeometry().width() << "x" << open->frameGeometry().height();
        auto* pages = open->findChild<QScrollArea*>(QStringLiteral("ScrollPaginas"));
        ASSERT_TRUE(pages);
        const QStringList entries = TConfiguracaoGlobal::navigationEntries();
        // The first entry is already current when the screen opens, so row 0 needs no key and each
        // later row takes one Down. The check of the current row stops the walk if a key was lost.
        for (int row = 0; row < entries.size(); ++row) {
            SCOPED_TRACE(entries[row].toStdString());
            open->tree->setFocus();
            if (row > 0)
                QTest::keyClick(open->tree, Qt::Key_Down);
            ASSERT_EQ(open->tree->currentRow(), row);
            EXPECT_TRUE(onScreen(open->GravarConfig));
            EXPECT_TRUE(onScreen(open->Saida));
            // The visible part is checked and not the page itself, which may be taller and scroll.
            EXPECT_TRUE(onScreen(pages->viewport()));
            // A page scrolls down, never sideways: nothing cut at the right.
            EXPECT_LE(open->PgConfig->currentWidget()->minimumSizeHint().width(), pages->viewport()->width() - 8);
        }
        QTest::keyClick(open, Qt::Key_Escape);
    });
    shell::Screens::open(hub(), QStringLiteral("TConfiguracaoGlobal.MontaTela"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

using namespace config_testing;
using Configuracao = ConfigScreen;


TEST_F(Configuracao, ABadTimeIsRefusedAloudAndAGoodOneStored)
{
    // Starts from no stored time, so the value read at the end can only come from the save in this
    // test.
    exec(QStringLiteral("update configgrl set backupprogramado=null"));
    open();
    go(QStringLiteral("Backup Programado"));
    QLineEdit* time = edit(QStringLiteral("backupprogramado"));
    ASSERT_TRUE(time);
    // Typed over what the field shows (Delete there clears the stored time).
    auto typeTime = [&](const QString& text) {
        time->setFocus();
        time->selectAll();
        QTest::keyClicks(time, text);
        QTest::keyClick(time, Qt::Key_Tab);
    };
    ui::MessageBoxScript::clear();
    typeTime(QStringLiteral("25:99"));
    // One message exactly, and a stop before it is read by index if there was none.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].contains(QStringLiteral("25:99"))) << qPrintable(shownTexts()[0]);
    // The refused text is taken out of the field, so it cannot be stored by a later save.
    EXPECT_EQ(time->text().trimmed(), QString());

    // A good time is stored by the save.
    typeTime(QStringLiteral("21:15"));
    save();
    EXPECT_EQ(shownTexts(), QStringList{"Alterações Gravadas !!!"});
    // The column holds a time and is read as text, so the 21:15 typed comes back with its seconds.
    EXPECT_EQ(value(QStringLiteral("select cast(backupprogramado as char) from configgrl")), QStringLiteral("21:15:00"));
}

// Esc with a typed value not saved asks first: "NAO" leaves without storing,
// "SIM" stores and leaves; nothing typed leaves without a question.
TEST_F(Configuracao, EscAsksBeforeDroppingWhatWasTyped)
{
    exec(QStringLiteral("update configgrl set backupprogramado='08:00'"));
    struct Case {
        const char* answer;
        const char* stored;
    };
    // "NAO" has to come first: it expects the 08:00 written at the start, which "SIM" then
    // replaces with 22:30. Each answer gets a newly opened screen, since both close it.
    for (const Case c : {Case{"NAO", "08:00:00"}, Case{"SIM", "22:30:00"}}) {
        open();
        go(QStringLiteral("Backup Programado"));
        QLineEdit* time = edit(QStringLiteral("backupprogramado"));
        ASSERT_TRUE(time);
        time->setFocus();
        time->selectAll();
        // Left without Tab, so Esc meets a value that is still being typed and must count it as a
        // change.
        QTest::keyClicks(time, QStringLiteral("22:30"));
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QString::fromLatin1(c.answer));
        QTest::keyClick(screen_, Qt::Key_Escape);
        ASSERT_FALSE(shownTexts().isEmpty()) << c.answer;
        EXPECT_TRUE(shownTexts()[0].contains(QStringLiteral("Deseja Gravar"))) << qPrintable(shownTexts()[0]);
        // The closed screen is deleted here, which makes screen_ null; the check after it accepts
        // a screen that is deleted or just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(screen_ && screen_->isVisible()) << c.answer;
        EXPECT_EQ(value(QStringLiteral("select cast(backupprogramado as char) from configgrl")),
                  QString::fromLatin1(c.stored));
    }
    // The third screen gets no typing, so the same key must close it without a question.
    open();
    ui::MessageBoxScript::clear();
    QTest::keyClick(screen_, Qt::Key_Escape);
    EXPECT_TRUE(shownTexts().isEmpty()) << qPrintable(shownTexts().join(u'|'));
}

} // namespace

namespace {

// Clicks the tab as a user would, in the middle of its rectangle in the tab bar. A title that is
// not found marks the test as failed but does not stop it, so callers still check that the control
// they want is visible.
void clickTab(QTabWidget* tabs, const QString& title)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            return;
        }
    ADD_FAILURE() << title.toStdString();
}

} // namespace

// The default company typed at once into its field, before its list shows,
// and Tab: the list takes the name and the workstation's row stores it.
TEST_F(Configuracao, TheDefaultCompanyTypedAtOnceIsStored)
{
    exec(QStringLiteral("delete from empresa"));
    // One name is the beginning of the other: typing "LOJA" must store that company and not the
    // longer name that also matches.
    exec(QStringLiteral("insert into empresa (descricao) values ('LOJA'),('LOJA NORTE')"));
    exec(QStringLiteral("update configgrl set empresalocal=null"));
    open();
    go(QStringLiteral("Micro Local"));
    clickTab(screen_->findChild<QTabWidget*>(QStringLiteral("PgMicroLocalAbas")), QStringLiteral("Empresa Padrão"));
    QLineEdit* company = edit(QStringLiteral("empresalocal"));
    ASSERT_TRUE(company && company->isVisible());
    QTest::mouseClick(company, Qt::LeftButton);
    QTest::keyClicks(company, QStringLiteral("LOJA"));
    QTest::keyClick(company, Qt::Key_Tab);
    // The name passes through the list that opens on typing. The pointer is null once that list
    // has closed, and only then is the field's text settled.
    EXPECT_TRUE(waitFor([] { return !shell::F3ComboSql; }));
    EXPECT_EQ(company->text(), QStringLiteral("LOJA"));
    save();
    EXPECT_EQ(value(QStringLiteral("select empresalocal from configgrl")), QStringLiteral("LOJA"));
}

// The wheel over a list the user is not in scrolls the page: the till
// number stays.
TEST_F(Configuracao, TheWheelOverAnUnfocusedTillNumberLeavesIt)
{
    // "A1" must be the entry shown before the wheel turns, or the row could not tell whether the
    // list had moved.
    exec(QStringLiteral("update configgrl set numerocaixa='A1'"));
    open();
    go(QStringLiteral("Ruzavir"));
    auto* till = screen_->findChild<QComboBox*>(QStringLiteral("DbRuzavirNumeroCaixa"));
    ASSERT_TRUE(till);
    ASSERT_EQ(till->currentText(), QStringLiteral("A1"));
    const QPointF at(till->width() / 2.0, till->height() / 2.0);
    // An angle of -120 is one notch of the wheel towards the user, which by default moves a
    // QComboBox one entry down even when it has no focus.
    QWheelEvent turn(at, till->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    // go() left the focus in the navigation list, so the till number is not the focused control
    // when the event arrives.
    QApplication::sendEvent(till, &turn);
    // Saved on purpose: a changed entry would reach the row only now, and the check reads the row.
    save();
    EXPECT_EQ(value(QStringLiteral("select numerocaixa from configgrl")), QStringLiteral("A1"));
}
