// The rental counter's page of the configuration screen: its first showing
// makes the workstation's row from the till and printer already in use,
// every setting the counter reads is on it, what is typed and ticked is
// stored by "Salvar", and the page fits the smallest screen.
#include "configscreen.h"
#include "fixtures.h"
#include <QCheckBox>
#include <QScreen>

namespace {

using namespace config_testing;

class ConfigRentalCounter : public ConfigScreen {
protected:
    static void SetUpTestSuite()
    {
        ConfigScreen::SetUpTestSuite();
        dm().runBuilder(QStringLiteral("loc\\configcn"), false);
    }
    void SetUp() override
    {
        ConfigScreen::SetUp();
        exec(QStringLiteral("delete from configcn"));
        exec(QStringLiteral("update configgrl set numerocaixa='01', impressorafiscal='Bematech - MP2100 TH FI', "
                            "portafiscal='2', identificacaofiscal=''"));
    }
    // A tick ticked or unticked by its key.
    static void toggle(QCheckBox* box)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    QWidget* control(const char* column) const
    {
        return screen_->findChild<QWidget*>(QStringLiteral("Cn") + QLatin1String(column));
    }
    // The page's inner tab holding a control, made current as a click on
    // its tab does.
    void showTabOf(QWidget* w)
    {
        auto* tabs = screen_->findChild<QTabWidget*>(QStringLiteral("PgCinelarAbas"));
        ASSERT_TRUE(tabs);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(w)) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                break;
            }
        ASSERT_TRUE(testing_support::waitFor([w] { return w->isVisible(); }));
    }
};

TEST_F(ConfigRentalCounter, TheFirstShowingMakesTheRowAndEverySettingIsStoredBySave)
{
    open();
    EXPECT_EQ(value(QStringLiteral("select count(*) from configcn")), QStringLiteral("0"));
    go(QStringLiteral("Cinelar"));
    EXPECT_EQ(value(QStringLiteral("select concat(count(*),'|',max(NumeroCaixa),'|',max(ImpressoraFiscal),'|',"
                                   "max(PortaFiscal)) from configcn")),
              QStringLiteral("1|01|Bematech - MP2100 TH FI|2"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(control("NumeroCaixa"))->text(), QStringLiteral("01"));

    // Every column the counter's opening reads has its control on the page.
    for (const char* column :
         {"NumeroCaixa", "TipoTef", "MouseVisivel", "EmpresaNomeCompleto", "DescontoMaximo", "GerarRelatorio",
          "UnidadeInteira", "ImprimeDadosClienteMI", "BalcaoVerOrcamentoCapturar", "BalcaoPapel", "CaixaPapel",
          "BalcaoImprimeNota", "CaixaImprimeNota", "BalcaoVendedor", "CaixaVendedor", "BalcaoCliente", "CaixaCliente",
          "TituloBalcao", "TituloCaixa", "ObsOrcamento", "EnviarCaixa", "FormaPagamentoSenha", "FormaPagamentoDias",
          "FormaPagamentoPessoaFisica", "CaixaPedeCodFab", "CaixaEmpresa", "LancarAutomatico", "EscrevaObs",
          "CodigoFilizola", "CodigoToledo", "UltimaVenda", "CalculadoraVisivel", "FiguraRandomica", "ConvOrcSemApagar",
          "AlertaSaldoNegativo", "CaixaEmitirOrcamento", "PerguntaImprimeSimples", "PagamentoExcessao", "Delivery",
          "ImpressoraFiscal", "Balanca", "PortaBalanca", "PortaFiscal", "ImprimaNumVenCupom", "EnviarPagamentosAvista",
          "ExibirFornecedor", "ComissaoProduto", "ExisteGaveta", "PagamentoDesconto", "PromocaoDesconto",
          "PagamentoPrecoPercentual", "ImprimirNotaRetiradaCaixa", "PagamentoDevolucao"})
        EXPECT_TRUE(control(column)) << column;

    auto* tef = qobject_cast<QComboBox*>(control("TipoTef"));
    showTabOf(tef);
    choose(tef, QStringLiteral("Dedicado"));
    auto* report = qobject_cast<QCheckBox*>(control("GerarRelatorio"));
    showTabOf(report);
    toggle(report);
    auto* automatic = qobject_cast<QCheckBox*>(control("LancarAutomatico"));
    showTabOf(automatic);
    toggle(automatic);
    auto* seller = qobject_cast<QLineEdit*>(control("CaixaVendedor"));
    showTabOf(seller);
    exec(QStringLiteral("insert into vendedor (nome) values ('JOAO')"));
    type(seller, QStringLiteral("JOAO"));
    type(qobject_cast<QLineEdit*>(control("NumeroCaixa")), QStringLiteral("02"));
    save();
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|',NumeroCaixa,TipoTef,GerarRelatorio,LancarAutomatico,"
                                   "CaixaVendedor) from configcn")),
              QStringLiteral("02|Dedicado|T|T|JOAO"));

    // Untick and leave: the question stores it.
    showTabOf(report);
    toggle(report);
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    QTest::keyClick(screen_, Qt::Key_Escape);
    ASSERT_TRUE(testing_support::waitFor([this] { return !screen_; }));
    EXPECT_EQ(value(QStringLiteral("select GerarRelatorio from configcn")), QStringLiteral("F"));

    // Opened again, the row is shown, not made again; its button opens the
    // printer choice.
    open();
    go(QStringLiteral("Cinelar"));
    auto* choose = qobject_cast<QPushButton*>(control("EscolherImpressora"));
    showTabOf(choose);
    bool offered = false;
    testing_support::whenShown([&] {
        auto* port = hub().hubWindow().findChild<QLineEdit*>(QStringLiteral("PortaBobina"));
        offered = port && port->isVisible();
        hub().hubWindow().findChild<QPushButton*>(QStringLiteral("SaidaDefineImpressora"))->click();
    });
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_TRUE(offered);
    screen_->close();
    ASSERT_TRUE(testing_support::waitFor([this] { return !screen_; }));

    open();
    go(QStringLiteral("Cinelar"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from configcn")), QStringLiteral("1"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(control("NumeroCaixa"))->text(), QStringLiteral("02"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(control("LancarAutomatico"))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(control("GerarRelatorio"))->isChecked());
}

TEST_F(ConfigRentalCounter, EachTabOfThePageFitsTheSmallestScreen)
{
    open();
    screen_->resize(1024, 768);
    go(QStringLiteral("Cinelar"));
    auto* tabs = screen_->findChild<QTabWidget*>(QStringLiteral("PgCinelarAbas"));
    ASSERT_TRUE(tabs);
    EXPECT_GE(tabs->count(), 9);
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        ASSERT_EQ(tabs->currentIndex(), i);
        QWidget* tab = tabs->widget(i);
        // The whole tab in sight: no control beyond the window's edges.
        for (QWidget* w : tab->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            const QRect r(w->mapTo(screen_, QPoint(0, 0)), w->size());
            EXPECT_LE(r.right(), 1024) << tabs->tabText(i).toStdString() << " " << w->objectName().toStdString();
            EXPECT_LE(r.bottom(), 768) << tabs->tabText(i).toStdString() << " " << w->objectName().toStdString();
        }
        EXPECT_LE(screen_->width(), 1024);
        EXPECT_LE(screen_->height(), 768);
        testing_support::keepPicture(screen_, QStringLiteral("cinelar_%1.png").arg(i));
    }
}

} // namespace
