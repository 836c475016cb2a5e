// The report centre on a real hub: its tabs by right, the stock panel as
// titles are chosen, a run from "Siga" to its audit line, the run's own
// work tables and what a killed run left behind.
#include "boxanswers.h"
#include "hubtest.h"
#include "platform/ui/quietabort.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/dispatch.h"
#include "reports/menurelatorio.h"
#include "reports/relarquivos.h"
#include "reports/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/dialogs/f3combo.h"
#include "shell/menu/screens.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using reports::internal::RunTables;
using reports::internal::TMenuRelatorio;

namespace {

const QStringList kAllRights = {u"relatoriofinanceirover"_s, u"relatorioestoquever"_s, u"relatoriocomissaover"_s,
                                u"relatoriocalculoprecover"_s, u"relatorioespecialver"_s};

class ReportCentre : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"centre"_s);
        for (const char* t : {"grupo", "subgrupo", "formapag", "venda", "empresa", "cliente", "fornec", "vendedor",
                              "senhagr", "estoque"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.5"_s);
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2026"_s);
        hub().ListaDireitos = kAllRights;
    }
    void TearDown() override { delete centre_; }

    TMenuRelatorio& open()
    {
        centre_ = new TMenuRelatorio(hub());
        centre_->setAttribute(Qt::WA_DeleteOnClose, false);
        return *centre_;
    }
    template <class T>
    T* c(const QString& name) const { return centre_->findChild<T*>(name); }
    void choose(const QString& title)
    {
        auto* list = c<QListWidget>(u"TipoRelatorioEstoque"_s);
        const QList<QListWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        list->setCurrentItem(found.first());
    }
    bool hidden(const QString& name) const { return !c<QWidget>(name)->isVisibleTo(centre_->stockTab()); }
    static QStringList auditDetails()
    {
        return serverRows(u"select Detalhe x from %1.%2 where Operacao='Tempo Relatório' order by Data"_s.arg(
            base(), hub().auditLog().auditTableName()));
    }
    static QStringList scratchTables(const QString& like)
    {
        return serverRows(u"select table_name x from information_schema.tables where table_schema='%1' and "
                          u"table_name like '%2' order by 1"_s.arg(tmp(), like));
    }

    TMenuRelatorio* centre_ = nullptr;
};

TEST(ReportCentreScale, ByTheScreenWidth)
{
    const std::pair<int, int> cases[] = {{1280, 128}, {1025, 128}, {1024, 128}, {800, 100}, {640, 80}, {700, 87}};
    for (const auto& [width, percent] : cases)
        EXPECT_EQ(TMenuRelatorio::scalePercent(width), percent) << width;
}

TEST_F(ReportCentre, ShowsTheTabsTheUserMaySeeAndFocusesTheFirstList)
{
    hub().ListaDireitos = {u"relatorioestoquever"_s, u"relatoriocomissaover"_s};
    TMenuRelatorio& centre = open();
    centre.show();
    centre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
    auto* tabs = c<QTabWidget>(u"Rel"_s);
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_FALSE(tabs->isTabVisible(3));
    EXPECT_EQ(tabs->currentWidget()->objectName(), u"Estoque"_s);
    EXPECT_EQ(centre.windowTitle(), u"Geração de Relatórios"_s);
    // The title list holds the keys once the window is up: a key typed at
    // once goes to it.
    QWidget* list = c<QWidget>(u"TipoRelatorioEstoque"_s);
    EXPECT_EQ(QApplication::focusWidget(), list)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(centre.focusWidget(), list);
    keepPicture(&centre, u"centre-estoque.png"_s);
    // A single-company installation shows no company list.
    EXPECT_TRUE(hidden(u"CbEmpresaEstoque"_s));
}

TEST_F(ReportCentre, EveryPageShowsWholeOnA1024By768Screen)
{
    // Every page is shown to a user with every right; on a 1024x768 screen
    // the centre takes the program's own font, and no page may then need
    // more room than the screen has, or the centre scrolls and cuts columns.
    hub().ListaDireitos = {u"relatoriofinanceirover"_s, u"relatorioestoquever"_s, u"relatoriocomissaover"_s,
                           u"relatoriocalculoprecover"_s, u"relatorioespecialver"_s};
    TMenuRelatorio& centre = open();
    centre.setFont(QApplication::font());
    auto* tabs = c<QTabWidget>(u"Rel"_s);
    const QSize room(1024 - 24, 768 - 32 - 100);  // less the frame, the title bar and the top bar
    for (int i = 0; i < tabs->count(); ++i) {
        const QSize needed = tabs->widget(i)->minimumSizeHint();
        EXPECT_LE(needed.width(), room.width()) << tabs->tabText(i).toStdString();
        EXPECT_LE(needed.height(), room.height()) << tabs->tabText(i).toStdString();
    }
}

// A title clicked with the mouse takes its panel as one reached by the
// arrow keys does, and "Siga" runs it with that panel.
TEST_F(ReportCentre, ATitleClickedTakesItsPanel)
{
    TMenuRelatorio& centre = open();
    centre.show();
    centre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
    c<QTabWidget>(u"Rel"_s)->setCurrentWidget(centre.stockTab());
    auto* list = c<QListWidget>(u"TipoRelatorioEstoque"_s);
    for (const QString& title : {u"Curva ABC Cliente Valor"_s, u"Curva ABC Produto Percentual"_s}) {
        QListWidgetItem* item = list->findItems(title, Qt::MatchExactly).value(0);
        ASSERT_TRUE(item);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_EQ(centre.selectedTitle(), title);
        EXPECT_FALSE(hidden(u"GrupoAbc"_s)) << title.toStdString();
    }
    EXPECT_EQ(c<QLineEdit>(u"A"_s)->text(), u"80"_s);
    EXPECT_FALSE(hidden(u"CbGrupo"_s));
    keepPicture(centre.grab(), u"centre-curva-abc.png"_s);
    QString ran;
    TMenuRelatorio::registerRoutine(u"RelCurvaAbcProduto"_s, [&](TMenuRelatorio& run, const QString&) {
        ran = run.selectedTitle() + u" "_s + run.findChild<QLineEdit*>(u"B"_s)->text();
    });
    if (auto* kinds = c<QListWidget>(u"CbEstoque"_s))
        kinds->item(0)->setCheckState(Qt::Checked);
    runs([&] { centre.SigaRelatorioClick(); });
    TMenuRelatorio::unregisterRoutine(u"RelCurvaAbcProduto"_s);
    EXPECT_EQ(ran, u"Curva ABC Produto Percentual 15"_s);
}

TEST_F(ReportCentre, ThePanelFollowsTheChosenTitle)
{
    open();
    choose(u"Inventário Fiscal"_s);
    EXPECT_EQ(c<QLineEdit>(u"InicioMovimento"_s)->text(), u"01/01/0001"_s);
    EXPECT_TRUE(hidden(u"InicioMovimento"_s));
    choose(u"Movimentação Geral"_s);
    EXPECT_EQ(c<QLineEdit>(u"InicioMovimento"_s)->text(), u"01/03/2026"_s);
    EXPECT_FALSE(hidden(u"InicioMovimento"_s));
    EXPECT_EQ(c<QListWidget>(u"CbOrdem"_s)->currentItem()->text(), u"Data"_s);

    choose(u"Lucro por Empresa"_s);
    EXPECT_TRUE(hidden(u"RdSuperSintetico"_s));
    choose(u"Venda Estoque Externo"_s);
    EXPECT_TRUE(hidden(u"RdSuperSintetico"_s));  // neither title shows it, the base state leaves it

    choose(u"Margem de Lucro por Fornecedor"_s);
    EXPECT_TRUE(hidden(u"CbOrdem"_s));
    EXPECT_EQ(c<QListWidget>(u"CbOrdem"_s)->count(), 0);

    // A model click re-runs the panel of a title that armed it.
    choose(u"Movimentação Geral"_s);
    c<QRadioButton>(u"RdSuperSintetico"_s)->click();
    EXPECT_FALSE(c<QListWidget>(u"CbOrdem"_s)->findItems(u"Cliente"_s, Qt::MatchExactly).isEmpty());
    c<QRadioButton>(u"RdEstoqueSintetico"_s)->click();
    EXPECT_TRUE(hidden(u"CbExtra1"_s));
    EXPECT_TRUE(hidden(u"CbFornecedorEstoque"_s));

    // No title's panel takes the title list off the screen
    // (a control hidden without a label of its own once did).
    for (const QString& title : reports::internal::stockTitles()) {
        choose(title);
        EXPECT_FALSE(hidden(u"TipoRelatorioEstoque"_s)) << title.toStdString();
    }
}

TEST_F(ReportCentre, SigaByKeysRefusesWithoutKindsThenRunsTheTitleToItsAuditLine)
{
    TMenuRelatorio& centre = open();
    centre.show();
    centre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
    // Financeiro comes first; the next tab is Estoque.
    auto* tabs = c<QTabWidget>(u"Rel"_s);
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(tabs->currentWidget(), centre.stockTab());
    auto* titles = c<QListWidget>(u"TipoRelatorioEstoque"_s);
    const int row = titles->row(titles->findItems(u"Movimentação de Produtos"_s, Qt::MatchExactly).first());
    titles->setFocus();
    QTest::keyClick(titles, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(titles, Qt::Key_Down);
    ASSERT_EQ(centre.selectedTitle(), u"Movimentação de Produtos"_s);
    auto* kinds = c<QListWidget>(u"CbEstoque"_s);
    ASSERT_GT(kinds->count(), 0);
    for (int i = 0; i < kinds->count(); ++i)
        kinds->item(i)->setCheckState(Qt::Unchecked);
    const int before = auditDetails().size();
    {
        BoxAnswers boxes{"OK"};
        QSignalSpy clicked(c<QPushButton>(u"SigaRelatorio"_s), &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(clicked.wait());  // the accelerator clicks as the button's animation ends
        EXPECT_EQ(boxes.texts, QStringList{u"Defina primeiro o tipo de dados a processar (Compra, Venda, Orçamento, "
                                             u"Pedido...), Operação Abortada !!!"_s});
    }
    EXPECT_EQ(auditDetails().size(), before);

    // The sale ticked again (space on the list's first item), a finance
    // run's texts still about: the stand-in runs and the audit has it all.
    centre.FiltroFinanceiro = u" where Valor>0"_s;
    kinds->setFocus();
    kinds->setCurrentRow(0);
    QTest::keyClick(kinds, Qt::Key_Space);
    ASSERT_EQ(kinds->item(0)->checkState(), Qt::Checked);
    centre.activateWindow();  // back from the message
    ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
    QSignalSpy clicked(c<QPushButton>(u"SigaRelatorio"_s), &QPushButton::clicked);
    QTest::keyClick(kinds, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(clicked.wait());
    // The synthetic model runs to its preview.
    ASSERT_TRUE(centre.lastGeneric) << " focus "
                                    << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(centre.lastGeneric->title, u"Movimentação de Produtos Sintética"_s);
    EXPECT_TRUE(centre.lastGeneric->thirdTitle.startsWith(u"(Venda) (Data>=01/03/2026)"_s));
    for (QDialog* preview : printing::openPreviews())
        preview->close();
    const QStringList details = auditDetails();
    ASSERT_GT(details.size(), before);
    const QString detail = details.mid(before).join(QString());  // a long detail takes several rows
    EXPECT_TRUE(detail.contains(u"Movimentação de Produto Sintética "_s)) << detail.toStdString();
    for (const QString& line : {u"[ Financeiro: where Valor>0 ]"_s, u"[ Movimento: where (tipo='1') and  Data>='2026-03-01'"_s,
                                u"[ Detalhe:(tipo='1') and  Data>="_s, u"[ Estoque: where  estoque.TipoProduto<>'Patrimônio'"_s})
        EXPECT_TRUE(detail.contains(line)) << line.toStdString() << "\n" << detail.toStdString();
    EXPECT_EQ(centre.windowTitle(), u"Geração de Relatórios"_s);
}

TEST_F(ReportCentre, ARunsTablesGoHoweverItEnds)
{
    TMenuRelatorio& centre = open();
    c<QTabWidget>(u"Rel"_s)->setCurrentWidget(centre.stockTab());
    choose(u"Movimentação de Produtos"_s);
    c<QRadioButton>(u"RdEstoqueSintetico"_s)->setChecked(true);
    QString made;
    auto fill = [&](TMenuRelatorio& run, bool fail) {
        made = run.run().create(u"moviment"_s);
        ASSERT_FALSE(made.isEmpty());
        EXPECT_TRUE(serverExec(u"insert into %1 (Codigo) values ('1')"_s.arg(made)));
        run.data().title = run.selectedTitle();
        EXPECT_TRUE(run.data().sqlOf(u"Moviment"_s).contains(made));
        if (fail)
            ui::quietAbort();
        run.FiltroEstoque(u"nao abrir"_s, {});
        run.DuracaoRelatorio();
    };
    for (bool fail : {true, false}) {
        TMenuRelatorio::registerRoutine(u"RelMovimentoProdutoSintetico"_s,
                                        [&](TMenuRelatorio& run, const QString&) { fill(run, fail); });
        EXPECT_EQ(runs([&] { centre.SigaRelatorioClick(); }), !fail);
        const QString bare = made.section(u'.', 1);
        EXPECT_TRUE(scratchTables(bare).isEmpty()) << bare.toStdString() << (fail ? " after a failure" : "");
    }
    TMenuRelatorio::unregisterRoutine(u"RelMovimentoProdutoSintetico"_s);
}

TEST_F(ReportCentre, TwoRunsKeepTheirOwnRowsAndOpeningDropsOnlyThisStationsLeftovers)
{
    // Two workstations running one title at once.
    RunTables first(hub()), second(hub());
    const QString a = first.create(u"moviment"_s), b = second.create(u"moviment"_s);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_NE(a, b);
    EXPECT_TRUE(serverExec(u"insert into %1 (Codigo) values ('A')"_s.arg(a)));
    EXPECT_TRUE(serverExec(u"insert into %1 (Codigo) values ('B'),('B')"_s.arg(b)));
    EXPECT_EQ(serverValue(u"select group_concat(Codigo) from %1"_s.arg(a)), u"A"_s);
    EXPECT_EQ(serverValue(u"select count(*) from %1"_s.arg(b)), u"2"_s);
    first.dropAll();
    second.dropAll();
    EXPECT_TRUE(scratchTables(u"tmp10005%"_s).isEmpty());

    // What a killed run left: this station's names go, another's stay.
    for (const char* name : {"tmp100051234567", "tmp1000512345678", "tmp100061234567"})
        ASSERT_TRUE(serverExec(u"create table %1.%2 (x int)"_s.arg(tmp(), QString::fromLatin1(name))));
    open();
    QStringList left = scratchTables(u"tmp1000%"_s);
    left.sort();
    EXPECT_EQ(left, (QStringList{u"tmp1000512345678"_s, u"tmp100061234567"_s}));
    for (const char* name : {"tmp1000512345678", "tmp100061234567"})
        serverExec(u"drop table %1.%2"_s.arg(tmp(), QString::fromLatin1(name)));
}

TEST_F(ReportCentre, OrdersAWorkTableByTheChosenItemAndFiltersAQuotedCustomer)
{
    TMenuRelatorio& centre = open();
    db::Query sangria(&hub().ZivaraRede);
    centre.SetaOrdem(sangria, u"Sangria"_s, u"Descrição"_s);
    EXPECT_TRUE(sangria.sql.endsWith(u"sangria order by Descricao"_s)) << sangria.sql.toStdString();

    ASSERT_TRUE(serverExec(u"delete from %1.venda"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.venda (Numero,Cliente,Data,tipo) values ('1','D''Ávila','2026-03-02','1'),"
                           u"('2','Outro','2026-03-02','1')"_s.arg(base())));
    choose(u"Movimentação Geral"_s);
    c<QLineEdit>(u"CbClienteEstoque"_s)->setText(u"D'Ávila"_s);
    c<QLineEdit>(u"FimMovimento"_s)->setText(u"  /  /    "_s);  // a blank end adds no bound
    ASSERT_TRUE(runs([&] { centre.FiltroEstoque(u"nao abrir"_s, {}); }));
    EXPECT_EQ(serverRows(u"select Numero x from %1.venda%2"_s.arg(base(), centre.filter().whereMovimento)),
              QStringList{u"1"_s});
}

TEST_F(ReportCentre, ThePartyAndProductEditsOpenTheirListsWhenEnteredAndTakeTheChoice)
{
    ASSERT_TRUE(serverExec(u"delete from %1.cliente"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.cliente (Codigo,Fantasia) values ('1','ZECA'),('2','ANA')"_s.arg(base())));
    TMenuRelatorio& centre = open();
    c<QTabWidget>(u"Rel"_s)->setCurrentWidget(centre.stockTab());
    centre.show();
    centre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
    struct Case {
        const char* title;
        const char* edit;
        const char* table;
    };
    const Case cases[] = {{"Movimentação por Cliente", "CbClienteEstoque", "cliente"},
                          {"Movimentação por Cliente", "CbFuncionarioEstoque", "vendedor"},
                          {"Movimentação por Fornecedor", "CbFornecedorCompra", "fornec"},
                          {"Validade de Produtos", "CbFornecedorEstoque", "fornec"},
                          {"Validade de Produtos", "CbProduto", "estoque"},
                          {"Produtos Mais e Menos Vendido", "CbFuncionarioEstoque", "senhagr"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.edit);
        choose(QString::fromUtf8(k.title));
        auto* edit = c<QLineEdit>(QString::fromLatin1(k.edit));
        ASSERT_TRUE(edit->isVisible());
        centre.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&centre));
        edit->clearFocus();
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
        EXPECT_TRUE(shell::F3ComboSql->Query.sql.contains(QString::fromLatin1(k.table))) << shell::F3ComboSql->Query.sql.toStdString();
        if (QString::fromLatin1(k.table) == u"cliente"_s) {
            // The list is in name order; its first row goes into the edit.
            shell::F3ComboSql->DbgF3DblClick();
            EXPECT_EQ(edit->text(), u"ANA"_s);
        }
        if (shell::F3ComboSql)
            shell::F3ComboSql->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A focus given back by the program opens nothing.
    choose(u"Movimentação por Cliente"_s);
    c<QLineEdit>(u"CbProduto"_s)->setFocus();
    EXPECT_FALSE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
}

TEST_F(ReportCentre, TypingNarrowsTheCustomersAndAPointInAnAmountIsAComma)
{
    ASSERT_TRUE(serverExec(u"delete from %1.cliente"_s.arg(base())));
    ASSERT_TRUE(serverExec(u"insert into %1.cliente (Codigo,Fantasia) values ('1','D''Ávila'),('2','D%X'),('3','Ana')"_s.arg(base())));
    TMenuRelatorio& centre = open();
    choose(u"Movimentação por Cliente"_s);
    auto* cliente = c<QLineEdit>(u"CbClienteEstoque"_s);
    db::Query& clientes = *centre.data().dataset(u"Cliente"_s);
    // A quote is a letter of the name; a "%" is no wildcard.
    struct Typed {
        const char* keys;
        QStringList names;
    };
    const Typed typed[] = {{"D'", {u"D'Ávila"_s}}, {"D%", {u"D%X"_s}}, {"a", {u"Ana"_s}}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.keys);
        cliente->clear();
        QTest::keyClicks(cliente, QString::fromUtf8(t.keys));
        EXPECT_EQ(cliente->text(), QString::fromUtf8(t.keys));
        QStringList names;
        for (clientes.first(); !clientes.eof(); clientes.next())
            names << clientes.fieldByName(u"Fantasia"_s).asString();
        EXPECT_EQ(names, t.names);
    }
    // Backspace keeps the last list.
    QTest::keyClick(cliente, Qt::Key_Backspace);
    EXPECT_EQ(clientes.recordCount(), 1);

    auto* a = c<QLineEdit>(u"A"_s);
    QTest::keyClicks(a, u"12.5"_s);
    EXPECT_EQ(a->text(), u"12,5"_s);
    // Elsewhere a point stays a point.
    auto* uf = c<QLineEdit>(u"EdCidade"_s);
    QTest::keyClicks(uf, u"S.P"_s);
    EXPECT_EQ(uf->text(), u"S.P"_s);
}

TEST_F(ReportCentre, TheEspecialTabShowsTheShipToFilesFirstLine)
{
    const QString path = hub().inProgramFolder(u"mobil.txt"_s);
    QFile::remove(path);
    TMenuRelatorio& centre = open();
    auto* tabs = c<QTabWidget>(u"Rel"_s);
    auto* ship = c<QLineEdit>(u"ShipMobil"_s);
    tabs->setCurrentWidget(c<QWidget>(u"Especial"_s));
    EXPECT_EQ(ship->text(), QString());  // no file, nothing shown

    tabs->setCurrentWidget(centre.stockTab());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Rua Nova, 10\nsegunda linha\n");
    file.close();
    tabs->setCurrentWidget(c<QWidget>(u"Especial"_s));
    EXPECT_EQ(ship->text(), u"Rua Nova, 10"_s);
    QFile::remove(path);
}

} // namespace
