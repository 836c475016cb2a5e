/*
 * Drives the fast-food screen with simulated touches over a small catalogue kept in two databases,
 * the network's and the workstation's. SetUp puts the same rows back before each test, and
 * TearDown deletes the screens a test leaves open. A sale runs in a fixed order: open the screen,
 * touch a group to fill the product list, touch a product, set the quantity, launch, then pay. A
 * test that needs a printer sets it up on the simulator through the printer helpers.
 */
#pragma once
// The fast-food counter opened on the front screen's hub, its groups and
// products touched as a cashier touches them.
#include "frontfixture.h"
#include "tefmanager.h"
#include "saleagreement.h"
#include "couponstops.h"
#include "spawnself.h"
#include "fiscal/api/session.h"
#include <QFileInfo>
#include "tef/tef_api.h"
#include <optional>
#include "data/posting.h"
#include "shell/routines/text.h"
#include "restaurant/fastfood.h"
#include "stock/api/stockrules.h"
#include "shell/components/calculadora.h"
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>

using restaurant::internal::FastPayment;
using restaurant::internal::TablePayment;
using restaurant::internal::TFastFood;
using namespace Qt::StringLiterals;

namespace restaurant_tests {

class FastFoodTest : public FrontScreenTest {
protected:
    static void SetUpTestSuite()
    {
        openHub(u"restfast"_s);
        db::Query q;
        // Reads no rows: it only proves that each table opens, because SetUp deletes from and
        // inserts into them.
        for (const char* t : {"grupo", "recpag", "formapag", "caixapaf", "obscoz"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
        for (const char* t : {"itbalcao", "formapag"})
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraLocal, u"select * from %1 limit 0"_s.arg(QLatin1String(t)), false));
    }

    void SetUp() override
    {
        FrontScreenTest::SetUp();
        for (const char* t : {"grupo", "recpag"})
            net(u"delete from %1"_s.arg(QLatin1String(t)));
        local(u"delete from itbalcao"_s);
        local(u"delete from formapag"_s);
        // Both databases get the same payment forms. VISA's 2 is a percentage fee: a 20,00 card
        // payment is posted as 19,60.
        local(u"insert into formapag (descricao,dias,administracao,clienteconta) values ('DINHEIRO',0,0,'CAIXA'),('VISA',0,2,'CARTOES')"_s);
        net(u"delete from formapag"_s);
        net(u"insert into formapag (descricao,dias,administracao,clienteconta) values ('DINHEIRO',0,0,'CAIXA'),('VISA',0,2,'CARTOES')"_s);
        // Assigning replaces the whole list, so local options added by an earlier test are
        // dropped.
        hub().ListaConfigLocal = {u"lancarautomatico"_s};
        // BEBIDAS comes first and has no products, so opening the screen gives one notice and
        // shows all three items.
        net(u"insert into grupo (descricao,imfast) values ('BEBIDAS',0),('LANCHES',1)"_s);
        net(u"delete from estoque"_s);
        // The short text becomes the caption, so tests touch "x burguer da casa", not X BURGUER.
        food("101", "X BURGUER", "LANCHES", 10.54, "x burguer da casa");
        food("102", "BATATA FRITA", "LANCHES", 25);
        food("103", "AGUA DE CORTESIA", "LANCHES", 0);
        net(u"insert into vendedor (nome,percentual) values ('ANA',10)"_s);
        // Opening the screen settles a payment mark it finds, so one left by an earlier test must
        // not reach this one.
        QFile::remove(restaurant::internal::paymentMarkPath(hub()));
    }

    void TearDown() override
    {
        // topLevelWidgets returns a list by value, so deleting a screen does not disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TFastFood*>(w)) {
                s->hide();
                delete s;
            }
        FrontScreenTest::TearDown();
    }

    // The texts are pasted between SQL quotes, so they must hold no apostrophe. The balance starts
    // at 20: selling two leaves 18.
    static void food(const char* code, const char* name, const char* group, double price, const char* obs = "")
    {
        net(u"insert into estoque (codigo,codigofornecedor,descricao,observacao,grupo,imfast,empresa,unidade,precovenda,saldo,tipoproduto,tributaria) "
            "values ('%1','F%1','%2','%3','%4',0,'LOJA','UN',%5,20,'produto','F')"_s
                .arg(QLatin1String(code), QLatin1String(name), QLatin1String(obs), QLatin1String(group))
                .arg(price));
    }

    // The caller must create its BoxAnswers first, since opening can already show a notice.
    static TFastFood* openFast(BoxAnswers& boxes)
    {
        TFastFood* s = TFastFood::AtendimentoFastFood(hub());
        s->resize(1024, 768);
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s));
        settle();
        (void)boxes;
        return s;
    }
    // The screen opened on its tables page, `mesa` focused.
    static TFastFood* openOnTable(BoxAnswers& boxes, const QString& mesa)
    {
        TFastFood* s = openFast(boxes);
        s->PgFastGrid->setCurrentIndex(1);
        settle();
        // The number needs its leading zeros: "12" focuses no table, "012" does.
        s->FastMesa->setText(mesa);
        settle();
        return s;
    }
    static void touch(QWidget* w)
    {
        activate(w->window());
        QTest::mouseClick(w, Qt::LeftButton);
        settle();
    }
    static void touchItem(QListWidget* list, const QString& caption)
    {
        const auto found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        // Scrolled into view first, so that the click's centre falls inside the viewport.
        list->scrollToItem(found.first());
        activate(list->window());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        settle();
    }
    static void group(TFastFood* s, const char* name)
    {
        touchItem(s->ListGrupo, shell::CapitalizeWords(QString::fromLatin1(name)));
    }
    static void product(TFastFood* s, const char* caption) { touchItem(s->ListProduto, shell::CapitalizeWords(QString::fromLatin1(caption))); }
    static void quantity(TFastFood* s, int n)
    {
        touch(s->PnFastQtde);
        touch(s->PnFastQuantidade->findChild<QPushButton*>(u"BtQtde"_s + QString::number(n)));
    }
    static void launch(TFastFood* s, const char* caption, int n = 1)
    {
        product(s, caption);
        // The strip returns to 1 after a launch, so a single item needs no touch on the quantity
        // pad.
        if (n != 1)
            quantity(s, n);
        touch(s->BtFastLancar);
    }
    // A touch on a line of a grid.
    static void selectRow(QTableView* grid, int row)
    {
        activate(grid->window());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
        settle();
    }
    static QString rows(const QString& sql) { return testing_support::queryRows(hub().ZivaraRede, sql).join(u" | "_s); }
    // The counter's sale of two BATATA FRITA (50,00), its payment panel open.
    static TFastFood* payingTwoFries(BoxAnswers& boxes)
    {
        TFastFood* s = openFast(boxes);
        activate(s);
        group(s, "LANCHES");
        launch(s, "BATATA FRITA", 2);
        touch(s->BtFastPagar);
        EXPECT_TRUE(s->PnFastPagar->isVisible());
        return s;
    }
    // The fiscal printer's front on the simulated Bematech, the card forms
    // programmed on it.
    static void bematechFront(std::initializer_list<const char*> forms) { printerFront(u"Bematech - MP2100 TH FI"_s, forms); }
    // The simulator is reset before its forms are programmed, and the model is stored before the
    // printer is activated. The screen's fiscal button follows the setting found at its opening.
    static void printerFront(const QString& model, std::initializer_list<const char*> forms)
    {
        fiscal::registerScreens();
        ecf::simulator().reset(u"BE0123456789012345"_s, model);
        for (const char* form : forms)
            ASSERT_TRUE(ecf::simulator().programForm(QLatin1String(form), true));
        shell::cfg::set(hub().settings, shell::cfg::ImpressoraFiscal, model);
        ASSERT_TRUE(shell::Screens::openIfPublished(hub(), u"TGrRotinaFiscal.AtivaImpressoraFiscal"_s));
    }
};

} // namespace restaurant_tests
