// The product register's "Barra" and "Config": the label panels opened from
// its toolbar and run as a user would.
#include "product_fixture.h"
#include "platform/ui/querygridmodel.h"
#include "printing/printing_api.h"
#include "stock/labels/codigobarra.h"
#include "stock/labels/paineisetiqueta.h"
#include "stock/product/screen/estoquecadastro.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace product_test {

using namespace Qt::StringLiterals;
using stock::internal::TEstoqueCadastro;

class RegisterLabels : public ProductTest {
protected:
    // Previews opened by the label generator are closed here. Deletions waiting in the event queue
    // are then carried out at once, so they are over before the base fixture is taken down.
    void TearDown() override
    {
        for (QDialog* d : printing::openPreviews())
            d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProductTest::TearDown();
    }
};

TEST_F(RegisterLabels, BarraListsTheFilteredProductsWithPendingLabels)
{
    // codbarra is the number of labels still to print: 2 for A1, 1 for B1, none for C1. A1 also
    // has a label text, which must win over its description; B1 has none and falls back to FEIJAO.
    product(u"LOJA1"_s, u"A1"_s, u"ARROZ"_s, u"codbarra=2,descricaoetiqueta='ARROZ 5KG'"_s);
    product(u"LOJA1"_s, u"B1"_s, u"FEIJAO"_s, u"codbarra=1"_s);
    product(u"LOJA1"_s, u"C1"_s, u"SAL"_s);
    hub().sql().ClearWorkTable(u"detalhe"_s, u"tmp"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.resize(1000, 700);
    s.show();
    s.buttons.value(u"BtCodigoBarra"_s)->click();
    auto* panel = s.findChild<stock::internal::PnCodigoBarra*>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    testing_support::keepPicture(&s, u"etiquetas-barra.png"_s);
    panel->CkZerar->setChecked(true);
    // The click on SigaCodigoBarra blocks while the generator's modal dialog is up, so the work
    // inside it is set up beforehand. listed stays -1 if the dialog never came, which differs from
    // an empty list.
    int listed = -1;
    testing_support::whenShown([&] {
        auto* generator = qobject_cast<stock::internal::TCodigoBarra*>(QApplication::activeModalWidget());
        if (!generator)
            return;
        listed = generator->model->rowCount();
        generator->buttons.value(u"BtEtiquetaSaida"_s)->click();
    });
    panel->findChild<QPushButton*>(u"SigaCodigoBarra"_s)->click();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(testing_support::queryRows(hub().Tmp, u"select codigo,descricao,qtde from detalhe order by codigo"_s),
              (QStringList{u"A1|ARROZ 5KG|2"_s, u"B1|FEIJAO|1"_s}));
    // With CkZerar ticked, the counts of the listed products go to 0. C1 was not listed and keeps
    // its null, shown as an empty text.
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraRede, u"select codigo,codbarra from estoque order by codigo"_s),
              (QStringList{u"A1|0"_s, u"B1|0"_s, u"C1|"_s}));
    // The register shows the products of the generation.
    EXPECT_EQ(s.module->Estoque.recordCount(), 2);
}

TEST_F(RegisterLabels, ConfigSavesTheLabelSettings)
{
    hub().ListaDireitos << u"estoqueconfigestoque"_s;
    TEstoqueCadastro s(hub());
    s.prepare();
    s.resize(1000, 700);
    s.show();
    s.buttons.value(u"Config"_s)->click();
    auto* panel = s.findChild<stock::internal::PnConfigEstoque*>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    panel->flags.value(u"ImprimePreco"_s)->setChecked(true);
    // Saving closes the panel and stores a ticked flag as T in the local configgrl table.
    panel->findChild<QPushButton*>(u"GravarConfig"_s)->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(testing_support::queryRows(hub().ZivaraLocal, u"select ImprimePreco from configgrl"_s), QStringList{u"T"_s});
}

// Without the option that turns the dollar table off, a new screen names
// purchase and cost in the local currency; once the configuration panel
// has saved, they read in dollars like the selling prices.
TEST_F(RegisterLabels, TheConfigurationPanelPutsTheDollarOnPurchaseAndCost)
{
    hub().ListaDireitos << u"estoqueconfigestoque"_s;
    hub().ListaConfigRede.removeAll(u"converterdolar"_s);
    TEstoqueCadastro s(hub());
    s.prepare();
    s.resize(1000, 700);
    s.show();
    // Finds the label whose buddy carries the field name in its "field" property. No match gives
    // an empty text, so a missing label fails the comparison.
    const auto caption = [&](const QString& field) {
        for (QLabel* l : s.findChildren<QLabel*>())
            if (l->buddy() && l->buddy()->property("field").toString() == field)
                return l->text();
        return QString();
    };
    const auto title = [&](const QString& field) {
        return s.model->headerData(s.model->columnOf(field), Qt::Horizontal, Qt::DisplayRole).toString();
    };
    EXPECT_EQ(caption(u"PRECOCOMPRA"_s), u"R$ Compra"_s);
    EXPECT_EQ(caption(u"PRECOCUSTO"_s), u"R$ Custo"_s);
    EXPECT_EQ(caption(u"CUSTOMEDIO"_s), u"R$ Custo Médio"_s);
    EXPECT_EQ(caption(u"COMISSAOVALORPRODUTO"_s), u"Com em R$"_s);
    // The selling price is in dollars from the start, which makes it the reference for the change
    // below.
    EXPECT_EQ(caption(u"PRECOVENDA"_s), u"US$ Venda"_s);
    s.buttons.value(u"Config"_s)->click();
    auto* panel = s.findChild<stock::internal::PnConfigEstoque*>();
    ASSERT_TRUE(panel);
    panel->findChild<QPushButton*>(u"GravarConfig"_s)->click();
    EXPECT_FALSE(panel->isVisible());
    // The same open screen is read again, so saving must rewrite its labels in place.
    EXPECT_EQ(caption(u"PRECOCOMPRA"_s), u"US$ Compra"_s);
    EXPECT_EQ(caption(u"PRECOCUSTO"_s), u"US$ Custo"_s);
    EXPECT_EQ(caption(u"PRECOVENDA"_s), u"US$ Venda"_s);
    // The grid may have no cost column, and title() needs a real index, so the check is skipped
    // then.
    if (s.model->columnOf(u"PRECOCUSTO"_s) >= 0) {
        EXPECT_EQ(title(u"PRECOCUSTO"_s), u"US$ Custo"_s);
    }
}

} // namespace product_test
