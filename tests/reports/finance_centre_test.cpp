// The finance tab on a real hub: the panel as items and models are chosen
// by keys, the refusals of the ledger filter, the dispatcher, the yearly
// document number and the due-date form as the report layer prints it.
#include "boxanswers.h"
#include "statementlog.h"
#include "hubtest.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "platform/report/prepared.h"
#include "reports/finance/financedue.h"
#include "reports/finance/financeforms.h"
#include "reports/finance/financetab.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QRegularExpression>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// Fixture of the finance tab tests. One hub and its database serve the whole suite, while the
// report window is built anew for each test, so widget state starts fresh but rows in the ledger
// tables and changed settings carry over. That is why tests empty the ledger tables before filling
// them. Some tests drive the tab through its widgets and end in siga(); others fill the run tables
// and build a form directly.
class FinanceCentre : public HubTest {
protected:
    // Runs once, before the first test. The rebuilt tables stay for the whole suite, so no test
    // can count on finding them empty.
    static void SetUpTestSuite()
    {
        createHub(u"finance"_s);
        for (const char* t : {"formapag", "empresa", "vendedor", "recpag", "hstconta", "contador"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        // The balances the opening balance is summed in, on the scratch side.
        hub().schema().RebuildTable(u"tmp\\saldo"_s, false);
        // The argument fills both places: the scratch database is the base name with "tmp"
        // appended. `like` copies the columns and not the rows, and `if not exists` lets the
        // statement pass when the table is already there.
        serverExec(u"create table if not exists %1tmp.saldo like %1.saldo"_s.arg(base()));
    }
    void SetUp() override
    {
        // The settings and the rights go in before the window is constructed, so whatever it reads
        // from the hub while being built is already there. The date of 15/03/2026 is what the
        // expected figures rest on: a document due on 05/03/2026 is 10 days late.
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.7"_s);
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2026"_s);
        hub().ListaDireitos = {u"relatoriofinanceirover"_s};
        centre_ = new TMenuRelatorio(hub());
        // TearDown deletes the window itself. With this attribute left on, a close during a test
        // would destroy it first and the later delete would hit a dead pointer.
        centre_->setAttribute(Qt::WA_DeleteOnClose, false);
        centre_->show();
        centre_->activateWindow();
        // Focus belongs to the active window, and the tests set focus, type and then ask which
        // widget has it. If activation fails, the ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
        tab_ = centre_->financeTab();
    }
    // Runs after a failed test too, so a window never passes from one test to the next.
    void TearDown() override { delete centre_; }

    // Looks a widget up by object name and type, through all levels below the window. It returns
    // null when either does not match, and callers use the result unchecked, so renaming a widget
    // means changing its name here as well.
    template <class T>
    T* c(const QString& name) const { return centre_->findChild<T*>(name); }
    // Chooses an item of the list with a click on it, as a user does.
    void choose(const QString& item)
    {
        // The row is taken from the position in financeItems(), so the list must show the items in
        // that same order. An unknown name gives -1, for which the list has no item, and the
        // ASSERT below stops there.
        auto* list = c<QListWidget>(u"TipoRelatorio"_s);
        QListWidgetItem* it = list->item(int(financeItems().indexOf(item)));
        ASSERT_TRUE(it);
        // visualItemRect() is in viewport coordinates, so an item scrolled out of view would give
        // a point outside the viewport and the click would miss it.
        list->scrollToItem(it);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
        // Proves that the click reached the intended row. A failing ASSERT ends only this helper,
        // not the calling test.
        ASSERT_EQ(tab_->selectedItem(), item);
    }
    // Returns the special options as texts in list order, with " +" after a ticked one, so a
    // single comparison checks the wording, the order and the default ticks.
    QStringList especial() const
    {
        QStringList items;
        auto* list = c<QListWidget>(u"CbEspecial"_s);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? u" +"_s : QString());
        return items;
    }
    // Checks a report model with the Space key, after making sure the current item offers it.
    // isVisibleTo() asks whether the button would show if the tab did, so the test does not depend
    // on the tab being in front.
    void clickModel(const QString& name)
    {
        auto* r = c<QRadioButton>(name);
        ASSERT_TRUE(r->isVisibleTo(tab_));
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
    }

    // "Siga" as its speed button runs it.
    void siga() { c<QPushButton>(u"SigaRelatorio"_s)->click(); }
    // The due-date form over the days of `custos` and the rows of `recetmp`
    // given as rows "(..)" of their columns below.
    std::shared_ptr<report::BandedReport> dueForm(const QString& days, const QString& rows, const QString& saldoContas = {},
                                                  double opening = 0)
    {
        // create() returns the table name to use in SQL, which is why its result is spliced into
        // the insert. Values are matched to columns by position, so the rows passed in must follow
        // the two column lists below.
        RunTables& run = centre_->run();
        serverExec(u"insert into "_s + run.create(u"custos"_s)
                   + u" (Data,CustoPrincipal,Pagar,Pago,Receber,Recebido,Acumulado,Multa) values "_s + days);
        serverExec(u"insert into "_s + run.create(u"recetmp"_s)
                   + u" (Data,Documento,Cliente,ValorPrevisto,ValorReal,DiasAtraso,Multa) values "_s + rows);
        TRelArquivos& data = centre_->data();
        // The title comes first because the link between master and detail rows depends on it:
        // under this one, the `custos` row of a day brings up the `recetmp` rows with the same
        // date.
        data.title = u"Data de Vencimento"_s;
        // SQL promises no row order by itself. The day blocks and the running balance make sense
        // only by ascending date, so the order is added to the stored statement.
        data.dataset(u"Custos"_s)->open(data.sqlOf(u"Custos"_s) + u" order by Data"_s);
        return dueDateReport(hub(), data, DueForm::DataVencPag, u"Relatório por Data de Vencimento"_s, u"Todo o Arquivo"_s,
                             saldoContas, opening, false);
    }
    // The customer statement of February for `customer`, received rows and
    // the earlier balance ticked.
    void februaryStatement(const QString& customer)
    {
        // The item is chosen before anything is ticked or typed, since choosing one sets up the
        // panel's options anew.
        choose(u"Extrato por Cliente"_s);
        auto* tipos = c<QListWidget>(u"CbTipo"_s);
        tipos->setFocus();
        // Space toggles the tick instead of setting it, so this relies on both rows being off when
        // the helper starts. Calling it twice in one test would untick them.
        for (int row : {8, 9}) {  // "Recebido", "Use Saldo Anterior"
            tipos->setCurrentRow(row);
            QTest::keyClick(tipos, Qt::Key_Space);
        }
        auto* cliente = c<QLineEdit>(u"EdCliente"_s);
        cliente->setFocus();
        QTest::keyClicks(cliente, customer);
        // The range is on the payment date: January payments fall before it and can only enter
        // through the earlier balance, while February payments are listed. Dates are typed as
        // digits alone, day, month and year. The first pair is spelled out so that the compiler
        // can deduce the type of the second.
        for (const auto& [edit, date] : {std::pair{u"PagamentoInicio"_s, u"01022026"_s}, {u"PagamentoFim"_s, u"28022026"_s}}) {
            c<QLineEdit>(edit)->setFocus();
            QTest::keyClicks(c<QLineEdit>(edit), date);
        }
    }

    // Owned by the fixture: created in SetUp and deleted in TearDown.
    TMenuRelatorio* centre_ = nullptr;
    // Obtained from centre_ and not deleted here; use it only while that window lives.
    FinanceTab* tab_ = nullptr;
};

// Going to another item and back checks that the special options are replaced and not added to:
// the first item must again show its single option. The second half checks the same for the model,
// since under one item the analytic and the synthetic model offer different options.
TEST_F(FinanceCentre, ThePanelFollowsItemsAndModels)
{
    choose(u"Data de Vencimento"_s);
    choose(u"Extrato por Cliente"_s);
    choose(u"Data de Vencimento"_s);
    EXPECT_EQ(especial(), QStringList{u"Quebra de Página"_s});
    EXPECT_TRUE(tab_->shown(u"CprSuperSintetico"_s));
    EXPECT_FALSE(tab_->shown(u"CprAnalitico"_s));
    // Two of the three options come ticked. The orders by due date and by payment date are
    // alternatives, and the due date is the default.
    choose(u"Fluxo de Caixa"_s);
    EXPECT_EQ(especial(), (QStringList{u"Estilo Conta Bancária +"_s, u"Ordem Data Vencimento +"_s, u"Ordem Data Pagamento"_s}));

    choose(u"Pagamento de Funcionário"_s);
    clickModel(u"CprAnalitico"_s);
    EXPECT_EQ(especial(), QStringList{u"Baixa Automática"_s});
    clickModel(u"CprSintetico"_s);
    EXPECT_EQ(especial(), (QStringList{u"Ordem de Nome +"_s, u"Ordem de Valor"_s}));
    // The filters follow the item as well: this one hides the company and offers the salesperson's
    // payment instead.
    EXPECT_FALSE(tab_->shown(u"CbEmpresa"_s));
    EXPECT_TRUE(tab_->shown(u"CbVendedorPagamento"_s));
}

// A model button can stay checked after a change of item, even when the new item has no report for
// it. The dispatcher must then run nothing and not fall back to another routine.
TEST_F(FinanceCentre, SuperSinteticoLeftCheckedRunsNothingUnderFluxoDeCaixa)
{
    choose(u"Data de Vencimento"_s);
    clickModel(u"CprSuperSintetico"_s);
    choose(u"Fluxo de Caixa"_s);
    // The precondition of the test: if changing the item cleared the button, the empty run below
    // would prove nothing about the leftover model.
    ASSERT_TRUE(c<QRadioButton>(u"CprSuperSintetico"_s)->isChecked());
    siga();
    EXPECT_TRUE(tab_->ran().isEmpty()) << tab_->ran().join(u","_s).toStdString();
    // A later item runs its named stand-in.
    choose(u"Fluxo de Caixa por Emissão"_s);
    siga();
    EXPECT_EQ(tab_->ran(), QStringList{u"FluxoCaixaEmissao"_s});
    // Asks the routing table directly, with no window state involved: item and model alone lead to
    // the routine's name.
    EXPECT_EQ(financeRoutesFor(u"Inadimplência por Vendedor"_s, u"Sintético"_s, true).first().routine,
              u"ClienteInadimplenteVenda"_s);
}

// Two refusals that come before any report. "Conciliado" only narrows other kinds of entry, so
// ticked alone it selects nothing and the user gets a message; an end date that does not exist is
// named in the message and keeps the focus.
TEST_F(FinanceCentre, OnlyConciliadoIsRefusedAndABadDueEndTakesTheFocus)
{
    choose(u"Data de Vencimento"_s);
    auto* tipos = c<QListWidget>(u"CbTipo"_s);
    tipos->setFocus();
    tipos->setCurrentRow(10);
    // Guards the fixed row number: if the list order changes, the test stops here and does not
    // tick something else.
    ASSERT_EQ(tipos->currentItem()->text(), u"Conciliado"_s);
    QTest::keyClick(tipos, Qt::Key_Space);
    {
        // Answers the boxes with OK and records their texts while it lives. The narrow scope gives
        // each run its own record, so the second list does not contain the first message.
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{kNoDataTypeMessage});
    }
    // The refusal has to come before the ledger is queried, so the dataset is still closed.
    EXPECT_FALSE(centre_->data().dataset(u"RecPag"_s)->isOpen());

    // A second tick beside "Conciliado" takes the run past the first refusal, so that the dates
    // get checked at all.
    tipos->setCurrentRow(9);
    QTest::keyClick(tipos, Qt::Key_Space);  // "Use Saldo Anterior"
    auto* inicio = c<QLineEdit>(u"VencimentoInicio"_s);
    auto* fim = c<QLineEdit>(u"VencimentoFim"_s);
    inicio->setFocus();
    // The start date is valid and the end date, 31 February, is not, so the message can only be
    // about the end.
    QTest::keyClicks(inicio, u"01022025"_s);
    fim->setFocus();
    QTest::keyClicks(fim, u"31022025"_s);
    // The user's nickname opens the message, which is why the expected text begins with "ANA".
    shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"ANA"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{u"ANA a data Vencimento Fim está Incorreta, por favor Verifique."_s});
    }
    EXPECT_EQ(centre_->focusWidget(), fim);
}

// A run from the tab: the ledger rows the filter keeps, by due date, with
// the overdue receivable's updated amount.
TEST_F(FinanceCentre, DueDateRunPrintsTheFilteredLedgerByDay)
{
    serverExec(u"delete from %1.recpag"_s.arg(base()));
    // VN-1 is receivable and CP-1 payable, both due on 05/03 and both wanted. TR-1 has the same
    // Tipo as VN-1 but is a DISTRIBUIDOR entry, and it must not be printed. The doubled quote is
    // SQL's escape for the one in D'Ávila.
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,ValorPrevisto,ValorReal,"
               u"Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-1','2026-03-01','2026-03-05',100,0,'D''Ávila','NORMAL'),"
               u"('LOJA','1','CP-1','2026-03-01','2026-03-05',80,0,'ACME','NORMAL'),"
               u"('LOJA','2','TR-1','2026-03-01','2026-03-20',50,0,'BETO','DISTRIBUIDOR')"_s.arg(base()));
    // A fine of 2 % once and interest of 0,33 % a day, written with the decimal comma. For VN-1,
    // 10 days late: 100 + 2 + 10 × 0,33 = 105,30, the amount expected below.
    shell::cfg::set(hub().settings, shell::cfg::MultaAtraso, u"2"_s);
    shell::cfg::set(hub().settings, shell::cfg::Juros, u"0,33"_s);
    choose(u"Data de Vencimento"_s);
    auto* tipos = c<QListWidget>(u"CbTipo"_s);
    tipos->setFocus();
    for (int row : {0, 2}) {  // "A Receber", "A Pagar"
        tipos->setCurrentRow(row);
        QTest::keyClick(tipos, Qt::Key_Space);
    }
    siga();
    ASSERT_EQ(tab_->ran(), QStringList{u"CprDataVencimento"_s});
    ASSERT_TRUE(tab_->lastReport);
    const QString text = tab_->lastReport->text();
    // No start date was typed, so the opening line carries this fixed early date.
    EXPECT_TRUE(text.contains(u"Saldo em 31/12/1979 ="_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Total de 05/03/2026 Receber:     100,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"105,30"_s));
    EXPECT_FALSE(text.contains(u"BETO"_s));
    // Previews stay open after the run. They are deleted here because one left over would be
    // counted by the next test that looks at the number of open previews.
    EXPECT_EQ(printing::openPreviews().size(), 1);
    for (QDialog* preview : printing::openPreviews())
        delete preview;
}

// The customer statement opens with her balance before the start date,
// history and live ledger together, only when "Use Saldo Anterior" is on.
TEST_F(FinanceCentre, CustomerStatementOpensWithHerEarlierBalance)
{
    // The balance sums both tables, so rows left in either by an earlier test would change it.
    serverExec(u"delete from %1.recpag"_s.arg(base()));
    serverExec(u"delete from %1.hstconta"_s.arg(base()));
    // Tipo '4' is money received and adds, '3' is money paid and subtracts: 500 - 200 gives 300
    // from the history. The 999 of another customer would show at once if the customer filter
    // failed.
    serverExec(u"insert into %1.hstconta (Tipo,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('4','D''Ávila','2026-01-05',500,'NORMAL'),('3','D''Ávila','2026-01-06',200,'NORMAL'),"
               u"('4','OUTRA','2026-01-06',999,'NORMAL')"_s.arg(base()));
    // The payment of 15/01 is before the start date and adds 100 to the opening balance; the one
    // of 10/02 is inside the range and is printed as a row.
    serverExec(u"insert into %1.recpag (Tipo,Cliente,DataVencimento,DataPagamento,ValorPrevisto,ValorReal,TipoLancamento) "
               u"values ('4','D''Ávila','2026-01-15','2026-01-15',100,100,'NORMAL'),"
               u"('4','D''Ávila','2026-02-10','2026-02-10',70,70,'NORMAL')"_s.arg(base()));
    februaryStatement(u"D'Ávila"_s);
    auto* tipos = c<QListWidget>(u"CbTipo"_s);
    {
        BoxAnswers boxes{"OK"};
        siga();
        EXPECT_EQ(boxes.texts, QStringList{});
    }
    // On failure the message shows the routines that ran, the date field found wrong and the
    // refusal, which tells at which stage the run stopped.
    ASSERT_TRUE(tab_->lastReport) << tab_->ran().join(u","_s).toStdString() << " " << tab_->filter().invalidDateEdit.toStdString()
                                  << tab_->filter().refusal.toStdString();
    QString text = tab_->lastReport->text();
    // 300 from the history and 100 from the live ledger make 400. The February payment of 70 then
    // brings the accumulated balance to 470.
    EXPECT_TRUE(text.contains(u"Saldo em 31/01/2026 =                  400,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"Acum\\.\\s+470,00"_s))) << text.toStdString();

    // Space toggles the row back off. The other choices stay as they were, so the second run
    // differs from the first in this option alone.
    tipos->setCurrentRow(9);
    QTest::keyClick(tipos, Qt::Key_Space);  // "Use Saldo Anterior" off
    siga();
    ASSERT_TRUE(tab_->lastReport);
    text = tab_->lastReport->text();
    EXPECT_TRUE(text.contains(u"Saldo em 31/01/2026 =                    0,00"_s)) << text.toStdString();
    for (QDialog* preview : printing::openPreviews())
        delete preview;
}

// The history refused by the server: the statement does not open on a
// balance that leaves it out; the user is told which table was not read.
TEST_F(FinanceCentre, AStatementWhoseHistoryCannotBeReadIsNotPrinted)
{
    serverExec(u"delete from %1.recpag"_s.arg(base()));
    serverExec(u"delete from %1.hstconta"_s.arg(base()));
    serverExec(u"insert into %1.hstconta (Tipo,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('4','ANA','2026-01-05',500,'NORMAL')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Tipo,Cliente,DataVencimento,DataPagamento,ValorPrevisto,ValorReal,TipoLancamento) "
               u"values ('4','ANA','2026-02-10','2026-02-10',70,70,'NORMAL')"_s.arg(base()));
    februaryStatement(u"ANA"_s);
    {
        BoxAnswers boxes{"OK"};
        // While it lives, the history read fails because the Cliente column is not there. It ends
        // with the block, before the update below writes to that column again.
        const FailingRead failing(hub().ZivaraRede, u"select Tipo,ValorReal from hstconta"_s, u"hstconta"_s, u"Cliente"_s);
        siga();
        // Shows that the run did get as far as the history read; without this, a run that stopped
        // earlier for another reason would look the same.
        EXPECT_GT(failing.reached, 0);
        EXPECT_FALSE(tab_->lastReport);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].startsWith(u"Não foi possível ler a tabela (hstconta) do servidor"_s))
            << boxes.texts[0].toStdString();
    }
    // The column back (empty), the statement opens on her history.
    serverExec(u"update %1.hstconta set Cliente='ANA'"_s.arg(base()));
    // The tab still holds the customer, the dates and the ticks, so running it again is enough.
    // The opening balance is now the 500 of the history.
    siga();
    ASSERT_TRUE(tab_->lastReport);
    EXPECT_TRUE(tab_->lastReport->text().contains(u"Saldo em 31/01/2026 =                  500,00"_s))
        << tab_->lastReport->text().toStdString();
    for (QDialog* preview : printing::openPreviews())
        delete preview;
}

// The master-detail link of the finance forms: each master row reloads its
// detail rows, quoted values included.
TEST_F(FinanceCentre, MasterRowsReloadTheirDetails)
{
    RunTables& run = centre_->run();
    TRelArquivos& data = centre_->data();
    const QString recetmp = run.create(u"recetmp"_s), recpagtp = run.create(u"recpagtp"_s);
    const QString custos = run.create(u"custos"_s), totpri = run.create(u"totpri"_s), master = run.create(u"master"_s);
    serverExec(u"insert into "_s + recetmp + u" (Cliente,Data) values ('D''Ávila','2026-03-05'),('BETO','2026-03-06')"_s);
    // A2 goes in before A1, yet A1 is expected first: the order has to come from the detail query
    // and not from the order of insertion. B1 belongs to the other customer and must stay out.
    serverExec(u"insert into "_s + recpagtp + u" (Cliente,Documento,DataVencimento) values "
               u"('D''Ávila','A2','2026-03-09'),('D''Ávila','A1','2026-03-01'),('BETO','B1','2026-03-01')"_s);
    serverExec(u"insert into "_s + custos + u" (Data,CustoPrincipal,CustoSecundario) values "
               u"('2026-03-05','Adm','Luz'),('2026-03-06','Adm','Agua'),('2026-03-06','Vendas','Frete')"_s);
    serverExec(u"insert into "_s + totpri + u" (CustoPrincipal,Master) values ('Adm','M1'),('Vendas','M2')"_s);
    serverExec(u"insert into "_s + master + u" (Master) values ('M1')"_s);
    // Collects one field over all rows of a query. It starts with first(), so it does not matter
    // where the cursor stood, and it leaves the query at its end.
    auto column = [](db::Query& q, const QString& field) {
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.textOf(field);
        return values;
    };
    // The title decides which tables are linked, so one table can play both parts: TotPri is the
    // master of Custos in the third case and the detail of Master in the fourth.
    const struct {
        const char* title;
        const char* master;
        const char* detail;
        const char* field;
        QStringList expected;
    } cases[] = {
        {"Extrato por Cliente", "ReceTmp", "RecPagTp", "Documento", {u"A1"_s, u"A2"_s}},
        {"Data de Vencimento", "Custos", "ReceTmp", "Cliente", {u"D'Ávila"_s}},
        {"Master + Principal + Secundário", "TotPri", "Custos", "CustoSecundario", {u"Agua"_s, u"Luz"_s}},
        {"Master + Principal + Secundário", "Master", "TotPri", "CustoPrincipal", {u"Adm"_s}},
    };
    for (const auto& k : cases) {
        // Title, open, first row, link: the order matters, because the link uses the title and the
        // current master row to load the details. In the first case the current row is D'Ávila,
        // whose quote must survive on its way into the detail query.
        data.title = QString::fromUtf8(k.title);
        const QString masterName = QString::fromLatin1(k.master);
        ASSERT_TRUE(data.open(masterName)) << k.master;
        data.dataset(masterName)->first();
        data.RelacaoImpressao(masterName);
        db::Query* detail = data.dataset(QString::fromLatin1(k.detail));
        EXPECT_EQ(column(*detail, QString::fromLatin1(k.field)), k.expected) << k.master;
    }
}

// The day footers' colours and shading, and the cash flow's rows shaded the
// other way round.
TEST_F(FinanceCentre, BalanceColoursAndShading)
{
    RunTables& run = centre_->run();
    TRelArquivos& data = centre_->data();
    const QString custos = run.create(u"custos"_s);
    run.create(u"recetmp"_s);
    // The two days sit on either side of the limit: a balance of exactly zero, and one a single
    // cent below it.
    serverExec(u"insert into "_s + custos + u" (Data,Pagar,Pago,Receber,Recebido,Acumulado) values "
               u"('2026-03-02',0,0,0,0,0),('2026-03-03',0.01,0,0,0,-0.01)"_s);
    data.title = u"Data de Vencimento"_s;
    data.dataset(u"Custos"_s)->open(data.sqlOf(u"Custos"_s) + u" order by Data"_s);
    for (const bool shading : {true, false}) {
        const LineForm f = dueDateForm(hub(), data, DueForm::DataVencPag, u"T"_s, {}, {}, 0, false, shading);
        const FormLine* zero = f.lineWith(u"Total de 02/03/2026"_s);
        const FormLine* negative = f.lineWith(u"Total de 03/03/2026"_s);
        ASSERT_TRUE(zero && negative);
        // Zero counts as not negative and stays blue; -0.01 is already red. The label of the
        // accumulated balance takes the colour too, not only its figure.
        EXPECT_EQ(zero->colours.value(u"SaldoParcial"_s), QColor(Qt::blue));
        EXPECT_EQ(zero->colours.value(u"Acumulado"_s), QColor(Qt::blue));
        EXPECT_EQ(negative->colours.value(u"SaldoParcial"_s), QColor(Qt::red));
        EXPECT_EQ(negative->colours.value(u"LbAcumulado"_s), QColor(Qt::red));
        EXPECT_EQ(zero->background, shading ? kShadeYellow : QColor(Qt::white));
    }

    const QString recetmp = run.create(u"recetmp"_s);
    serverExec(u"insert into "_s + recetmp + u" (Data,EntradaPrevista) values ('2026-03-02',1),('2026-03-03',2)"_s);
    data.open(u"ReceTmp"_s);
    // Here the flag works in reverse: with true the second row stays white, with false it turns
    // yellow. The first row is white both times.
    for (const bool imprimeAmarelo : {true, false}) {
        const LineForm f = caixaSintetico(data, imprimeAmarelo, u"Saldo das Contas em 01/03/2026"_s);
        const FormLine* second = f.lineWith(u"03/03/26"_s);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->background, imprimeAmarelo ? QColor(Qt::white) : kShadeYellow);
        EXPECT_EQ(f.lineWith(u"02/03/26"_s)->background, QColor(Qt::white));
    }
}

// The forms of the cost centres, the product movement and the till's
// movement, as the report layer prints them.
TEST_F(FinanceCentre, FormsPrintEachRowUnderItsParent)
{
    RunTables& run = centre_->run();
    TRelArquivos& data = centre_->data();
    // Builds the form and returns its printed text, so what is checked is what the report layer
    // puts out and not the list of lines.
    auto textOf = [&](const LineForm& f) { return f.build(hub().ZivaraRede)->text(); };

    const QString master = run.create(u"master"_s), totpri = run.create(u"totpri"_s), custos = run.create(u"custos"_s);
    serverExec(u"insert into "_s + master + u" (Master,ValorPrevisto) values ('M1',30),('M2',5)"_s);
    serverExec(u"insert into "_s + totpri + u" (CustoPrincipal,Master,ValorPrevisto) values ('Adm','M1',30),('Loja','M2',5)"_s);
    // Luz is inserted before Agua but expected after it, so the secondary centres must come out
    // sorted by name within their principal.
    serverExec(u"insert into "_s + custos + u" (CustoPrincipal,CustoSecundario,ValorPrevisto) values "
               u"('Adm','Luz',10),('Adm','Agua',20),('Loja','Frete',5)"_s);
    data.title = u"Master + Principal + Secundário"_s;
    data.dataset(u"Master"_s)->open(data.sqlOf(u"Master"_s));
    const QStringList cc = textOf(masterPrincipalSecundario(data, true)).split(u'\n');
    // Index of the first line from `from` on that contains the text, or -1. The start index lets a
    // caller look for a second occurrence.
    auto at = [&](const QStringList& lines, const QString& part, int from = 0) {
        for (int i = from; i < lines.size(); ++i)
            if (lines[i].contains(part))
                return i;
        return -1;
    };
    const int m1 = at(cc, u"M1"_s), adm = at(cc, u"Adm"_s), agua = at(cc, u"Agua"_s), luz = at(cc, u"Luz"_s);
    const int m2 = at(cc, u"M2"_s), frete = at(cc, u"Frete"_s);
    // Besides the order, the chain proves presence: m1 is at least 0 and each later index must be
    // greater, so a missing text, with its -1, breaks it.
    EXPECT_TRUE(m1 >= 0 && m1 < adm && adm < agua && agua < luz && luz < m2 && m2 < frete) << cc.join(u'\n').toStdString();

    // No product moved: the relation reads 0.
    const LineForm movement = movimentacaoAnalitica({}, true);
    EXPECT_TRUE(movement.lineWith(u"0,00 %"_s));

    // The till's movement: the totals by payment form once, after the last
    // document.
    const QString sangria = run.create(u"sangria"_s), fpagar = run.create(u"fpagar"_s);
    run.create(u"recetmp"_s);
    serverExec(u"insert into "_s + sangria + u" (Documento,Total) values ('VN-1',10),('VN-2',20)"_s);
    serverExec(u"insert into "_s + fpagar + u" (FormaPagamento,Entrada,Saida) values ('DINHEIRO',30,30)"_s);
    data.title = u"Movimentação Geral"_s;
    data.open(u"Sangria"_s);
    data.open(u"FPagar"_s);
    const QStringList till = textOf(sangriaAnalitica(data, true)).split(u'\n');
    const int forma = at(till, u"Forma:"_s);
    EXPECT_GT(forma, at(till, u"VN-2"_s)) << till.join(u'\n').toStdString();
    // The search resumes on the line after the first hit, so -1 means the totals are not repeated
    // under another document.
    EXPECT_EQ(at(till, u"Forma:"_s, forma + 1), -1);
}

// The customer form shows an overdue row's days in place of its payment;
// the stock turnover shades every second row; the cost centres print each
// secondary centre under its principal.
TEST_F(FinanceCentre, CustomerTurnoverAndCostCentreForms)
{
    RunTables& run = centre_->run();
    TRelArquivos& data = centre_->data();
    const QString recetmp = run.create(u"recetmp"_s), recpagtp = run.create(u"recpagtp"_s);
    serverExec(u"insert into "_s + recetmp + u" (Cliente,ValorPrevisto) values ('ANA',150)"_s);
    // D1 has no payment date and carries 12 in AVencer, which the form prints as days overdue. D2
    // is paid and has 0 there, so its payment date appears instead.
    serverExec(u"insert into "_s + recpagtp + u" (Cliente,Documento,DataVencimento,ValorPrevisto,ValorReal,DataPagamento,"
               u"AVencer) values ('ANA','D1','2026-03-01',100,0,null,12),('ANA','D2','2026-03-02',50,50,'2026-03-02',0)"_s);
    data.title = u"Cliente"_s;
    data.open(u"ReceTmp"_s);
    const LineForm clientes = clienteFornecedor(data, true);
    const FormLine* overdue = clientes.lineWith(u"D1"_s);
    const FormLine* paid = clientes.lineWith(u"D2"_s);
    ASSERT_TRUE(overdue && paid);
    // Gathers the texts of a line's fields, so a check can ask for one value whatever its
    // position.
    auto texts = [](const FormLine& l) {
        QStringList t;
        for (const report::BandField& f : l.fields)
            t << f.text;
        return t;
    };
    EXPECT_TRUE(texts(*overdue).contains(u"D.Atraso:"_s));
    EXPECT_TRUE(texts(*overdue).contains(u"12"_s));
    EXPECT_FALSE(texts(*paid).contains(u"D.Atraso:"_s));
    EXPECT_TRUE(texts(*paid).contains(u"02/03/26"_s));

    const QString giro = run.create(u"giro"_s);
    serverExec(u"insert into "_s + giro + u" (Codigo,Descricao,JanAtu,Total) values ('1','A',2,2),('2','B',3,3)"_s);
    data.open(u"Giro"_s);
    const LineForm turnover = analiseGiro(data, true);
    // The counting starts unshaded: the first row is white and the second yellow.
    EXPECT_EQ(turnover.lineWith(u"A"_s)->background, QColor(Qt::white));
    EXPECT_EQ(turnover.lineWith(u"B"_s)->background, kShadeYellow);
    EXPECT_TRUE(turnover.lineWith(u"Total....:"_s)->fields.size() > 12);

    const QString totpri = run.create(u"totpri"_s), custos = run.create(u"custos"_s);
    serverExec(u"insert into "_s + totpri + u" (CustoPrincipal) values ('Adm'),('Loja')"_s);
    // Frete of Loja is inserted before Luz of Adm. Luz printed ahead of the Loja heading therefore
    // shows that rows are placed by their principal and not by insertion.
    serverExec(u"insert into "_s + custos + u" (CustoPrincipal,CustoSecundario) values ('Loja','Frete'),('Adm','Luz')"_s);
    data.title = u"Principal / Secundário"_s;
    data.open(u"TotPri"_s);
    const QString centres = principalSecundarioSintetico(data, false).build(hub().ZivaraRede)->text();
    EXPECT_LT(centres.indexOf(u"Luz"_s), centres.indexOf(u"Loja"_s)) << centres.toStdString();
    EXPECT_GT(centres.indexOf(u"Frete"_s), centres.indexOf(u"Loja"_s));
}

// Three levels of cost centres, shaded the other way round, and the
// commission of each salesperson under his name, his name in his footer.
TEST_F(FinanceCentre, CostCentreDetailAndCommissionForms)
{
    RunTables& run = centre_->run();
    TRelArquivos& data = centre_->data();
    const QString totpri = run.create(u"totpri"_s), custos = run.create(u"custos"_s), recetmp = run.create(u"recetmp"_s);
    serverExec(u"insert into "_s + totpri + u" (CustoPrincipal,ValorPrevisto) values ('Adm',10)"_s);
    // PrincipalSecundario joins both names into one key, such as Adm/Agua, and is what ties the
    // documents of the third level to their secondary centre.
    serverExec(u"insert into "_s + custos + u" (CustoPrincipal,CustoSecundario,PrincipalSecundario) values "
               u"('Adm','Luz','Adm/Luz'),('Adm','Agua','Adm/Agua')"_s);
    serverExec(u"insert into "_s + recetmp + u" (PrincipalSecundario,Documento,Cliente) values "
               u"('Adm/Agua','CP-7','CIA AGUA'),('Adm/Luz','CP-9','CIA LUZ')"_s);
    data.title = u"Principal / Secundário"_s;
    data.open(u"TotPri"_s);
    for (const bool imprimeAmarelo : {true, false}) {
        const LineForm f = principalSecundarioAnalitico(data, imprimeAmarelo);
        const QString text = f.build(hub().ZivaraRede)->text();
        // The search is case-sensitive, so "Agua" finds the centre's own line and not the "CIA
        // AGUA" of its document. The same holds for "Luz" and "CIA LUZ".
        EXPECT_LT(text.indexOf(u"Agua"_s), text.indexOf(u"CIA AGUA"_s)) << text.toStdString();
        EXPECT_LT(text.indexOf(u"CIA AGUA"_s), text.indexOf(u"Luz"_s));
        EXPECT_LT(text.indexOf(u"Luz"_s), text.indexOf(u"CIA LUZ"_s));
        const FormLine* principalFoot = nullptr;
        // No break on a match: the last line that begins with the principal's name is kept, which
        // is the footer, printed after the details.
        for (const FormLine& l : f.lines())
            if (!l.fields.empty() && l.fields.front().text == u"Adm"_s)
                principalFoot = &l;
        ASSERT_TRUE(principalFoot);
        EXPECT_EQ(principalFoot->background, imprimeAmarelo ? QColor(Qt::white) : kShadeYellow);
    }

    const QString totanali = run.create(u"totanali"_s), analitic = run.create(u"analitic"_s);
    serverExec(u"insert into "_s + totanali + u" (Vendedor,Vendas,Apagar) values ('JOSÉ',300,15),('LIA',100,5)"_s);
    // LIA's document goes in first although JOSÉ comes first among the totals, so correct placing
    // depends on the link by salesperson. The amounts agree with the rate of 5: 300 gives 15 and
    // 100 gives 5.
    serverExec(u"insert into "_s + analitic + u" (Vendedor,Documento,Pago,Comissao,Apagar) values "
               u"('LIA','VN-2',100,5,5),('JOSÉ','VN-1',300,5,15)"_s);
    data.title = u"Comissão por Vendedor"_s;
    data.open(u"TotAnali"_s);
    const QString commission = comissaoAnalitico(data, true, u"R$"_s).build(hub().ZivaraRede)->text();
    EXPECT_LT(commission.indexOf(u"VN-1"_s), commission.indexOf(u"LIA"_s)) << commission.toStdString();
    EXPECT_GT(commission.indexOf(u"VN-2"_s), commission.indexOf(u"LIA"_s));
    EXPECT_TRUE(commission.contains(u"Com R$"_s));
}

// A long report runs over pages; its grand total closes the last one.
TEST_F(FinanceCentre, ManyDaysRunOverPagesWithTheGrandTotalLast)
{
    RunTables& run = centre_->run();
    TRelArquivos& data = centre_->data();
    const QString custos = run.create(u"custos"_s);
    run.create(u"recetmp"_s);
    QStringList days;
    // 120 consecutive days, 1 January to 30 April 2026, with one block each: more than a page
    // holds.
    for (int i = 0; i < 120; ++i)
        days << u"('"_s + QDate(2026, 1, 1).addDays(i).toString(u"yyyy-MM-dd"_s) + u"',10,0,0,0)"_s;
    serverExec(u"insert into "_s + custos + u" (Data,Receber,Pagar,Pago,Recebido) values "_s + days.join(u","_s));
    data.title = u"Data de Vencimento"_s;
    data.dataset(u"Custos"_s)->open(data.sqlOf(u"Custos"_s) + u" order by Data"_s);
    auto form = dueDateReport(hub(), data, DueForm::DataVencPag, u"Relatório por Data de Vencimento"_s, {}, {}, 0, false);
    // Lays the form out into pages without a preview, and each prepared item knows the page it
    // fell on.
    const report::Prepared pages = report::prepare(*form);
    ASSERT_GT(pages.pageCount, 1);
    int totals = 0;
    for (const report::PreparedItem& item : pages.items)
        if (item.text == u"TOTAL GERAL"_s) {
            ++totals;
            // Pages count from 0, so the last one is pageCount - 1. The counter is needed as well,
            // because this check alone would pass if no total were printed.
            EXPECT_EQ(item.page, pages.pageCount - 1);
        }
    EXPECT_EQ(totals, 1);
}

// The number combines a counter kept in `contador` with the year. A stored year other than the
// current one restarts the count: '25' with 77 gives DC-00001/26, not DC-00078/26, and the next
// call goes on to 2.
TEST_F(FinanceCentre, YearlyDocumentNumbers)
{
    serverExec(u"delete from %1.contador"_s.arg(base()));
    serverExec(u"insert into %1.contador (recno,anoatual,numdocumento) values (1,'25',77)"_s.arg(base()));
    TRelArquivos& data = centre_->data();
    EXPECT_EQ(data.NumeroDocumento(), u"DC-00001/26"_s);
    EXPECT_EQ(data.NumeroDocumento(), u"DC-00002/26"_s);
    // Five digits are a minimum width, not a limit: 123455 is followed by 123456, printed in full
    // with six.
    serverExec(u"update %1.contador set numdocumento=123455"_s.arg(base()));
    EXPECT_EQ(data.NumeroDocumento(), u"DC-123456/26"_s);
}

// A quiet day and a busy one on an opening balance of 100. The first changes nothing and stays at
// 100; the second adds 200 + 50.01 and takes off 80 + 30, which gives the 240.01 expected in the
// text.
TEST_F(FinanceCentre, DueDateFormPrintsEachDayUnderItsDate)
{
    auto form = dueForm(u"('2026-03-02','Segunda',0,0,0,0,100,0),('2026-03-05','Quinta',80,30,200,50.01,240.01,105.3)"_s,
                        u"('2026-03-05','VN-1','D''Ávila',100,0,10,105.3)"_s, u"Saldo em 31/12/1979 = "_s, 100);
    const QString text = form->text();
    const QStringList lines = text.split(u'\n');
    auto lineOf = [&](const QString& part) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(part))
                return i;
        return -1;
    };
    // The quiet day prints its totals line without the four pairs.
    const int quiet = lineOf(u"Total de 02/03/2026"_s);
    ASSERT_GE(quiet, 0) << text.toStdString();
    EXPECT_FALSE(lines[quiet].contains(u"Receber:"_s));
    EXPECT_FALSE(lines[quiet].contains(u"Pagar:"_s));
    EXPECT_GE(lineOf(u"Saldo em 31/12/1979 ="_s), 0);
    // The busy day: its row under its date, overdue texts, then its totals.
    const int head = lineOf(u"05/03/2026   Quinta"_s);
    const int row = lineOf(u"D'Ávila"_s);
    const int busy = lineOf(u"Total de 05/03/2026"_s);
    // With head at 0 or more and the others strictly after it, none of the three can be missing.
    EXPECT_TRUE(head >= 0 && head < row && row < busy) << text.toStdString();
    EXPECT_GE(lineOf(u"D.Atraso:"_s), 0);
    EXPECT_TRUE(text.contains(u"105,30"_s));
    EXPECT_TRUE(text.contains(u"TOTAL GERAL"_s));
    EXPECT_TRUE(text.contains(u"240,01"_s));
    EXPECT_TRUE(form->exportPdf(QDir::tempPath() + u"/zivara-finance-due.pdf"_s));
}

// With the money of three places, every amount of the due-date form
// prints them: the day's balance, its accumulated balance and its fines
// are not rounded to two places beside totals of three.
TEST_F(FinanceCentre, DueDateFormPrintsTheBalancesWithTheMoneyPlaces)
{
    // The settings belong to the hub shared by the suite, so the mask is kept and put back. That
    // happens before the first ASSERT, since a failing one would leave the test with three places
    // still set for those that follow.
    const QString mask = shell::cfg::get(hub().settings, shell::cfg::DisplayFinanceiro);
    shell::cfg::set(hub().settings, shell::cfg::DisplayFinanceiro, u"#,##0.000"_s);
    // Each amount needs its third decimal: 10.125 - 2.5 = 7.625, and the fines are 10.375.
    // Rounding to two places would show in every one of them. The text is taken here, while the
    // longer mask is in force.
    const QString text = dueForm(u"('2026-03-05','Quinta',2.5,0,10.125,0,7.625,10.375)"_s,
                                 u"('2026-03-05','VN-1','ANA',10.125,0,1,10.375),('2026-03-05','CP-1','ACME',-2.5,0,null,0)"_s)
                             ->text();
    shell::cfg::set(hub().settings, shell::cfg::DisplayFinanceiro, mask);
    // There is one day and no opening balance, so the grand total must repeat the day's figures
    // and the same patterns serve both.
    for (const QString& total : {u"Total de 05/03/2026"_s, u"TOTAL GERAL"_s}) {
        const int at = int(text.indexOf(total));
        ASSERT_GE(at, 0) << text.toStdString();
        // Limits the match to the text that follows the label, so a figure printed far from this
        // total cannot satisfy the check.
        const QString block = text.mid(at, 400);
        EXPECT_TRUE(block.contains(QRegularExpression(u"Receber:\\s+10,125"_s))) << block.toStdString();
        EXPECT_TRUE(block.contains(QRegularExpression(u"Sd:\\s+7,625"_s))) << block.toStdString();
        EXPECT_TRUE(block.contains(QRegularExpression(u"Acum\\.\\s+7,625"_s))) << block.toStdString();
        EXPECT_TRUE(block.contains(QRegularExpression(u"MT:\\s+10,375"_s))) << block.toStdString();
    }
    EXPECT_TRUE(text.contains(QRegularExpression(u"R\\$ Corrigido:\\s+10,375"_s))) << text.toStdString();
}

} // namespace
