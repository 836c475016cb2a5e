// The finance reports run from the tab on a real hub, by keys as a user
// runs them: the prints as the report layer's text dump, the settlement
// of a pay period in the ledger and the credit-bureau file.
#include "boxanswers.h"
#include "financetabscreen.h"
#include "hubtest.h"
#include "reportshots.h"
#include "statementlog.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/finance/financetab.h"
#include "reports/centre/menurelatorio.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

// The fixture gives each test the same start: emptied ledger tables, a fixed date of 15/03/2026
// and a user with the right to see the finance reports. A test then fills the tables by SQL, works
// the tab through open, choose, toggle and type, and reads the print as text from runAndDump. What
// a run has written is checked by value.
class FinanceReportsScreen : public FinanceTabScreenTest {
protected:
    // Runs once for the suite and makes the tables in their current structure. The rows of those
    // that SetUp does not empty, such as hstconta, pass from one test to the next.
    static void SetUpTestSuite()
    {
        createHub(u"finrep"_s);
        for (const char* t : {"formapag", "empresa", "vendedor", "recpag", "hstconta", "contador", "cliente", "configgr",
                              "venda", "os", "producao"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        // The balances the opening balance is summed in, on the scratch side.
        hub().schema().RebuildTable(u"tmp\\saldo"_s, false);
        // "like" copies the columns and indexes of saldo but none of its rows, so that table has
        // to exist first. "if not exists" lets the suite run again on the same server.
        serverExec(u"create table if not exists %1tmp.saldo like %1.saldo"_s.arg(base()));
    }
    void SetUp() override
    {
        // Only the tables in this list are emptied before each test. One that counts on other
        // tables being empty has to clear them itself, as the opening balance test does with
        // hstconta.
        for (const char* t : {"recpag", "vendedor", "cliente", "venda", "configgr"})
            serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t)));
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.8"_s);
        // The day the reports take as today. Expected delays and ageing columns are reckoned from
        // it: a bill due on 14/03 is one day late, whatever the date of the machine.
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2026"_s);
        hub().ListaDireitos = {u"relatoriofinanceirover"_s};
    }
    // The analytic staff pay of March for `staff`, settled.
    void settleMarch(const QStringList& staff)
    {
        // This only fills in the tab. Nothing is settled until the caller starts the run with
        // runAndDump, so a test can still put a trigger or a failing read in place after this
        // call.
        open();
        choose(u"Pagamento de Funcionário"_s);
        toggle(u"CbVendedorPagamento"_s, staff);
        clickModel(u"CprAnalitico"_s);
        // Dates are typed as bare digits, day, month and year, the way a user fills the field.
        type(u"VencimentoInicio"_s, u"01032026"_s);
        type(u"VencimentoFim"_s, u"31032026"_s);
        // This option makes the run write to the ledger as well as print.
        toggle(u"CbEspecial"_s, {u"Baixa Automática"_s});
    }
    // LOJA and FILIAL in a group of companies, used by ANA, who may see
    // `visible` alone (every company when empty); the settings come back
    // when the test ends.
    void groupOfTwo(const QStringList& visible)
    {
        for (const char* t : {"visiemp", "tmp\\empresav"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        // The companies are replaced, not added to, so the group consists of exactly these two
        // whatever an earlier test has left.
        serverExec(u"delete from %1.empresa"_s.arg(base()));
        serverExec(u"delete from %1.visiemp"_s.arg(base()));
        serverExec(u"insert into %1.empresa (Descricao) values ('LOJA'),('FILIAL')"_s.arg(base()));
        for (const QString& company : visible)
            serverExec(u"insert into %1.visiemp (apelido,descricao) values ('ANA',"_s.arg(base()) + db::quote(company)
                       + u")"_s);
        // The user and the flag are saved on the first call only. A test may call this twice, and
        // a second save would take ANA for the original user and bring her back in TearDown.
        if (!grouped_) {
            apelido_ = shell::cfg::get(hub().settings, shell::cfg::ApelidoUsuario);
            multi_ = shell::cfg::get(hub().settings, shell::cfg::MultiEmpresa);
            grouped_ = true;
        }
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"ANA"_s);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, true);
        // The access is worked out again from the user, the flag and the rows written above, so
        // this call has to come last.
        data::moduleOf(hub()).EmpresaAcesso();
    }
    // The base class takes down the screen first. The settings are then put back, the permissions
    // removed and the access worked out anew, in that order, so that the next test does not run
    // with ANA's limits.
    void TearDown() override
    {
        FinanceTabScreenTest::TearDown();
        if (!grouped_)
            return;
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, apelido_);
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, multi_);
        serverExec(u"delete from %1.visiemp"_s.arg(base()));
        data::moduleOf(hub()).EmpresaAcesso();
        grouped_ = false;
    }
    // True while the two values below hold settings that still have to be restored.
    bool grouped_ = false;
    QString apelido_;
    bool multi_ = false;
    // Gives the first field of the first row as text, or an empty text when there is no row. A row
    // that is not there then shows as a failed comparison and needs no check of its own.
    QString value(const QString& sql)
    {
        db::Query q(&hub().ZivaraRede);
        q.open(sql);
        return q.isEmpty() ? QString() : q.field(0).asString();
    }
};

// Both rows have to meet on 10/03: the open one is due that day, and the received one was due on
// 05/03 but paid on 10/03. In order of payment they therefore share a line, and by emission they
// share 01/03.
TEST_F(FinanceReportsScreen, PaymentFormsAndCashFlowPrints)
{
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,FormaPagamento,DataDocumento,DataVencimento,DataPagamento,"
               u"ValorPrevisto,ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-1','BOLETO','2026-03-01','2026-03-10',null,100,0,'ANA','NORMAL'),"
               u"('LOJA','4','VN-2','AVISTA','2026-03-01','2026-03-05','2026-03-10',80,80,'BIA','NORMAL')"_s.arg(base()));
    open();
    choose(u"Forma de Pagamento"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s, u"Recebido"_s});
    QString text = runAndDump(u"forms"_s);
    EXPECT_EQ(tab_->ran(), QStringList{u"RelFormaPagamentoSintetico"_s});
    // AVISTA was inserted second but must be printed first. indexOf gives -1 for a text that is
    // not found, and the condition below fails whichever of the two is absent.
    const int avista = int(text.indexOf(u"AVISTA"_s)), boleto = int(text.indexOf(u"BOLETO"_s));
    EXPECT_TRUE(avista >= 0 && avista < boleto) << text.toStdString();

    choose(u"Fluxo de Caixa"_s);
    clickModel(u"CprSintetico"_s);
    // The kinds are ticked after each choice of report, as the ticks belong to the report just
    // chosen. A change of model alone keeps them, which the customer prints further down rely on.
    toggle(u"CbTipo"_s, {u"A Receber"_s, u"Recebido"_s});
    toggle(u"CbEspecial"_s, {u"Ordem Data Pagamento"_s});
    text = runAndDump(u"cashflow"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"FluxoCaixaSintetico"_s});
    EXPECT_TRUE(text.contains(u"(Ordem de Vencimento)(Ordem de Pagamento)(Ordem de Vencimento+Pagamento)"_s))
        << text.toStdString();
    // One line for 10/03: forecast 180, realised 80, running balance 80.
    const QStringList lines = text.split(u'\n').filter(u"10/03/26"_s);
    // An assertion and not an expectation, because the next check reads lines[0] and must not run
    // on an empty list.
    ASSERT_EQ(lines.size(), 1) << text.toStdString();
    EXPECT_TRUE(lines[0].contains(QRegularExpression(u"180,00.*80,00.*180,00.*80,00\\s+80,00"_s))) << lines[0].toStdString();

    // By emission both sit on 01/03, and the payment column is gone.
    choose(u"Fluxo de Caixa por Emissão"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s, u"Recebido"_s});
    text = runAndDump(u"cashflow-emission"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"FluxoCaixaEmissao"_s});
    EXPECT_TRUE(text.contains(u"Fluxo de Caixa por Emissão"_s));
    EXPECT_TRUE(text.contains(u"Emissão"_s));
    EXPECT_FALSE(text.contains(u"Pagam."_s)) << text.toStdString();
    // value(0) gives an empty text when no line has the date, so the pattern fails to match and
    // nothing is read out of range.
    EXPECT_TRUE(text.split(u'\n').filter(u"01/03/26"_s).value(0).contains(QRegularExpression(u"^01/03/26\\s+180,00\\s+80,00"_s)))
        << text.toStdString();
}

// The net is salary 1000 + commission 150 - advance 300 - debt 55,50 = 794,50, and a rounding of
// 5,50 brings it to 800. The open row of type 8 takes no part. After the print, the test reads
// from the ledger the new rows of the settlement and the old ones it has closed.
TEST_F(FinanceReportsScreen, StaffSettlementWritesTheRowsAndSettlesTheOpenOnes)
{
    serverExec(u"insert into %1.vendedor (nome,salario,tipo,empresa) values ('ANA',1000,'CAIXA','LOJA'),"
               u"('BIA',500,'CAIXA','LOJA')"_s.arg(base()));
    // These three settings come back in the settled rows: SAQUE as the account of the commission,
    // DEPOSITO as that of the debt and DINHEIRO as the payment form of the adjustment.
    serverExec(u"insert into %1.configgr (ExtratoContaSaque,ExtratoContaDeposito,AjusteFormaPagamento) values "
               u"('SAQUE','DEPOSITO','DINHEIRO')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,DataPagamento,ValorPrevisto,"
               u"ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','5','CM-1','2026-03-01','2026-03-20',null,150,0,'ANA','NORMAL'),"
               u"('LOJA','3','AD-1','2026-03-01','2026-03-10','2026-03-10',300,300,'ANA','NORMAL'),"
               u"('LOJA','2','VL-1','2026-03-01','2026-03-25',null,55.5,0,'ANA','NORMAL'),"
               u"('LOJA','8','VL-2','2026-03-01','2026-03-26',null,20,0,'ANA','NORMAL')"_s.arg(base()));
    // BIA is on the staff as well but is not chosen, so the printed total must be ANA's alone.
    settleMarch({u"ANA"_s});
    const QString text = runAndDump(u"staff"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"RelFuncionarioAnalitico"_s});
    // Salary, commission, advance, debt and rounding: a net of 800.
    EXPECT_TRUE(text.contains(u"Arredondame"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Total: 800,00"_s)) << text.toStdString();

    const QString ledger = base() + u".recpag"_s;
    // The 5,50 added by the rounding is not given away: it becomes a new receivable from ANA, due
    // the day after the period ends.
    EXPECT_EQ(value(u"select count(*) from "_s + ledger + u" where Cliente='ANA' and Tipo='2' and ValorPrevisto=5.5 "
                    u"and DataVencimento='2026-04-01' and TipoLancamento='DISTRIBUIDOR' and Documento like 'DC-%'"_s),
              u"1"_s);
    // The net pay is a new payable, due on the last day of the period. It is written as open, type
    // 1, and is not marked as paid.
    EXPECT_EQ(value(u"select count(*) from "_s + ledger + u" where Cliente='ANA' and Tipo='1' and ValorPrevisto=800 "
                    u"and DataVencimento='2026-03-31' and TipoLancamento='NORMAL'"_s),
              u"1"_s);
    // One row offsets the two settled entries: commission 150 - debt 55,50 = 94,50. The server
    // writes the amount with the four decimals of its column, so the expected text needs them too.
    EXPECT_EQ(value(u"select concat(Tipo,'/',ValorPrevisto,'/',Conciliado,'/',FormaPagamento) from "_s + ledger
                    + u" where Cliente='AJUSTE CONTA'"_s),
              u"4/94.5000/SIM/DINHEIRO"_s);
    // Settling turns the receivable from type 2 into type 4, fills in the amount really received
    // and marks it as reconciled. The commission goes from 5 to 6 in the same way.
    EXPECT_EQ(value(u"select concat(Tipo,'/',ClienteConta,'/',Conciliado,'/',ValorReal) from "_s + ledger
                    + u" where Documento='VL-1'"_s),
              u"4/DEPOSITO/SIM/55.5000"_s);
    EXPECT_EQ(value(u"select concat(Tipo,'/',ClienteConta) from "_s + ledger + u" where Documento='CM-1'"_s),
              u"6/SAQUE"_s);
    EXPECT_EQ(value(u"select Tipo from "_s + ledger + u" where Documento='VL-2'"_s), u"8"_s);  // not selected
}

// Each employee's settlement is one transaction: one that fails leaves
// that employee's rows as they were, says so, and the others are settled.
TEST_F(FinanceReportsScreen, AFailedSettlementLeavesItsEmployeeUntouched)
{
    serverExec(u"insert into %1.vendedor (nome,salario,tipo,empresa) values ('ANA',1000,'CAIXA','LOJA'),"
               u"('BIA',500,'CAIXA','LOJA')"_s.arg(base()));
    serverExec(u"insert into %1.configgr (ExtratoContaDeposito) values ('DEPOSITO')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,ValorPrevisto,ValorReal,"
               u"Cliente,TipoLancamento) values ('LOJA','2','VL-1','2026-03-01','2026-03-25',50,0,'ANA','NORMAL'),"
               u"('LOJA','2','VL-2','2026-03-01','2026-03-25',100,0,'BIA','NORMAL')"_s.arg(base()));
    // An interrupted run may have left the trigger behind, and creating it again would then fail.
    serverExec(u"drop trigger if exists %1.recpag_refuse"_s.arg(base()));
    // The trigger refuses updates of BIA's rows but lets inserts through. A new row written for
    // her before the refused update can therefore disappear only by the rollback, which the count
    // of her rows checks below.
    serverExec(u"create trigger %1.recpag_refuse before update on %1.recpag for each row begin "
               u"if new.Cliente='BIA' then signal sqlstate '45000' set message_text='refused'; end if; end"_s.arg(base()));
    settleMarch({u"ANA"_s, u"BIA"_s});
    QStringList boxes;
    runAndDump({}, &boxes);
    // Dropped straight after the run and before the first assertion, since a failing ASSERT leaves
    // the test at once and would leave the trigger on the table.
    serverExec(u"drop trigger %1.recpag_refuse"_s.arg(base()));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(u"BIA"_s)) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(u"ANA"_s));
    const QString ledger = base() + u".recpag"_s;
    // Only the receivable she started with is left. A second row would be part of a settlement
    // that was not undone.
    EXPECT_EQ(value(u"select count(*) from "_s + ledger + u" where Cliente='BIA'"_s), u"1"_s);
    EXPECT_EQ(value(u"select Tipo from "_s + ledger + u" where Documento='VL-2'"_s), u"2"_s);
    EXPECT_EQ(value(u"select Tipo from "_s + ledger + u" where Documento='VL-1'"_s), u"4"_s);
    // ANA's settlement is complete in spite of BIA's: 1000 - 50 = 950, written as a payable.
    EXPECT_EQ(value(u"select count(*) from "_s + ledger + u" where Cliente='ANA' and Tipo='1' and ValorPrevisto=950"_s),
              u"1"_s);
}

// The rows of one employee refused by the server: no employee is settled,
// so that running the period again does not pay anyone twice.
TEST_F(FinanceReportsScreen, ARefusedReadSettlesNoEmployee)
{
    serverExec(u"insert into %1.vendedor (nome,salario,tipo,empresa) values ('ANA',1000,'CAIXA','LOJA'),"
               u"('BIA',500,'CAIXA','LOJA')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,ValorPrevisto,ValorReal,"
               u"Cliente,TipoLancamento) values ('LOJA','2','VL-1','2026-03-01','2026-03-25',50,0,'ANA','NORMAL'),"
               u"('LOJA','2','VL-2','2026-03-01','2026-03-25',100,0,'BIA','NORMAL')"_s.arg(base()));
    settleMarch({u"ANA"_s, u"BIA"_s});
    QStringList boxes;
    {
        // The failure holds only inside these braces. The checks after them read recpag over the
        // same connection and need it to answer again.
        const FailingRead failing(hub().ZivaraRede, u"select * from recpag where Cliente='BIA'"_s, u"recpag"_s, u"Cliente"_s);
        runAndDump({}, &boxes);
        // Shows that the run did reach the refused statement. Without this check, a change in the
        // wording of the query would make the test pass without a failure to handle.
        EXPECT_GT(failing.reached, 0);
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(u"Não foi possível ler a tabela (recpag) do servidor"_s)) << boxes[0].toStdString();
    const QString ledger = base() + u".recpag"_s;
    // ANA's own rows were not the ones refused, yet her receivable must still be open: all the
    // reads have to succeed before the first settlement is written.
    EXPECT_EQ(value(u"select count(*) from "_s + ledger + u" where Tipo='2'"_s), u"2"_s);
    EXPECT_EQ(value(u"select count(*) from "_s + ledger + u" where Tipo<>'2'"_s), u"0"_s);
}

// CARLA has no seller on her own record, so hers comes from the sale: the document
// VN-00000012/01-F01 without its instalment ending is the number of ANA's sale. OUTRO's instalment
// belongs to LOJA, while the sale of that number is FILIAL's and must not be matched. DUDA has a
// seller of her own, JOSÉ, but a document that comes from no sale.
TEST_F(FinanceReportsScreen, DefaultersFindTheSaleOfAnInstalment)
{
    serverExec(u"insert into %1.cliente (Fantasia,Nome,Vendedor,Cidade) values ('CARLA','CARLA','',''),"
               u"('OUTRO','OUTRO','',''),('DUDA','DUDA','JOSÉ','SANTOS')"_s.arg(base()));
    serverExec(u"insert into %1.venda (Empresa,Numero,Cliente,Vendedor) values ('LOJA','VN-00000012/01','CARLA','ANA'),"
               u"('FILIAL','VN-00000013/01','OUTRO','LIA')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,ValorPrevisto,ValorReal,"
               u"Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-00000012/01-F01','2026-02-01','2026-03-14',100,0,'CARLA','NORMAL'),"
               u"('LOJA','2','VN-00000013/01-F01','2026-02-01','2026-03-14',70,0,'OUTRO','NORMAL'),"
               u"('LOJA','2','DC-00001/26','2026-02-01','2026-03-20',40,0,'DUDA','NORMAL')"_s.arg(base()));
    // With a fine of 2 % and interest of 0,5 % a day, the 100,00 due on 14/03 is one day late on
    // 15/03: 100 + 2 + 0,50 = 102,50.
    shell::cfg::set(hub().settings, shell::cfg::MultaAtraso, u"2"_s);
    shell::cfg::set(hub().settings, shell::cfg::Juros, u"0,5"_s);
    open();
    choose(u"Inadimplência por Vendedor"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    // The first pass runs without the option and the second adds it to the same tab. ANA is
    // expected both times, as CARLA's record names no seller in either case.
    for (const bool bySale : {false, true}) {
        if (bySale)
            toggle(u"CbEspecial"_s, {u"Olhar Vendedor da Venda"_s});
        const QString text = runAndDump(bySale ? u"defaulters-sale"_s : u"defaulters"_s);
        const int ana = int(text.indexOf(u"ANA"_s)), carla = int(text.indexOf(u"CARLA"_s));
        EXPECT_TRUE(ana >= 0 && ana < carla) << bySale << text.toStdString();
        EXPECT_TRUE(text.contains(u"102,50"_s)) << text.toStdString();  // one day late
        // Another company's sale of the same number is never reached.
        EXPECT_FALSE(text.contains(u"LIA"_s)) << text.toStdString();
        // By the customer's seller DUDA is listed, but once the seller must come from the sale she
        // drops out, having no sale.
        EXPECT_EQ(text.contains(u"DUDA"_s), !bySale);
    }

    // CARLA's empty city must be printed under a heading of its own and not be left out.
    choose(u"Inadimplência por Cidade"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    const QString cities = runAndDump(u"cities"_s);
    EXPECT_TRUE(cities.contains(u"SEM CIDADE"_s)) << cities.toStdString();
    EXPECT_TRUE(cities.contains(u"SANTOS"_s));
}

// The tax numbers and one of the postcodes are stored with their punctuation, while the file must
// hold digits only. The payable CP-1 checks that the export keeps to the ticked kind: four ledger
// rows, three records.
TEST_F(FinanceReportsScreen, CreditBureauFileAndCreditLimits)
{
    serverExec(u"insert into %1.cliente (Fantasia,Nome,Cgc,Cpf,Identidade,Cep,LimiteCredito,Codigo) values "
               u"('ACME','ACME LTDA','42.318.949/0001-84','','','11010-020','1000','7'),"
               u"('MARIA','MARIA','','123.456.789-09','RG','11010020','-5','8'),"
               u"('D''ÁVILA','D''ÁVILA','','','','','300','9')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,ValorPrevisto,ValorReal,"
               u"Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-1','2026-03-01','2026-03-20',300,0,'ACME','NORMAL'),"
               u"('LOJA','2','VN-2','2026-03-01','2026-03-21',200,0,'ACME','NORMAL'),"
               u"('LOJA','2','VN-3','2026-03-01','2026-03-22',50,0,'MARIA','NORMAL'),"
               u"('LOJA','1','CP-1','2026-03-01','2026-03-22',50,0,'MARIA','NORMAL')"_s.arg(base()));
    open();
    choose(u"Gerar Arquivo para EQUIFAX"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    QStringList boxes;
    runAndDump({}, &boxes);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(u"Arquivo (EQUIFAX.txt) Gerado no Diretório ("_s)) << boxes[0].toStdString();
    QFile file(hub().inProgramFolder(u"Txt/EQUIFAX.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is split at LF only, so each record keeps its CR and is one byte longer than its
    // text. The LF after the last record leaves one more, empty, part at the end.
    const QList<QByteArray> records = file.readAll().split('\n');
    ASSERT_EQ(records.size(), 4);  // three receivables and the end
    EXPECT_EQ(records[0].size(), 388);  // 387 and CR
    EXPECT_TRUE(records[0].startsWith("J42318949000184"));
    EXPECT_EQ(records[2].size(), 354);
    EXPECT_TRUE(records[2].startsWith("I12345678909"));

    choose(u"Extrato de Limite por Cliente"_s);
    const QString text = runAndDump(u"limits"_s);
    const QStringList acme = text.split(u'\n').filter(u"ACME"_s);
    ASSERT_EQ(acme.size(), 1) << text.toStdString();
    // ACME's two open receivables, 300 + 200, are printed as -500,00 and taken off the limit of
    // 1.000,00, which leaves 500,00.
    EXPECT_TRUE(acme[0].contains(QRegularExpression(u"1\\.000,00\\s+-500,00\\s+500,00"_s))) << acme[0].toStdString();
    // A name with a quote is written as it is; without rows her limit is her balance.
    const QStringList avila = text.split(u'\n').filter(u"D'ÁVILA"_s);
    ASSERT_EQ(avila.size(), 1) << text.toStdString();
    EXPECT_TRUE(avila[0].contains(QRegularExpression(u"300,00\\s+300,00"_s))) << avila[0].toStdString();
}

// The due dates lie around the fixed day, 15/03: VN-1 is due that day, VN-2 and VN-4 the day
// after, and VN-3 was due on 12/02, 31 days before. The paid rows differ in forecast and real
// amount, 100 against 95, so that a print which takes the wrong column is noticed.
TEST_F(FinanceReportsScreen, PaymentDateAgeingAndCustomers)
{
    serverExec(u"insert into %1.cliente (Fantasia,Nome,FoneComercial) values ('ANA','ANA','3222-1000'),"
               u"('CARLA','CARLA','')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,DataPagamento,ValorPrevisto,"
               u"ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-1','2026-03-01','2026-03-15',null,100,0,'ANA','NORMAL'),"
               u"('LOJA','2','VN-2','2026-03-01','2026-03-16',null,50,0,'ANA','NORMAL'),"
               u"('LOJA','2','VN-3','2026-02-01','2026-02-12',null,70,0,'BIA','NORMAL'),"
               u"('LOJA','2','VN-4','2026-03-01','2026-03-16',null,30,0,'CARLA','NORMAL'),"
               u"('LOJA','4','VN-5','2026-03-01','2026-03-05','2026-03-06',100,95,'CARLA','NORMAL'),"
               u"('LOJA','3','CP-1','2026-03-01','2026-03-09','2026-03-10',100,95,'ACME','NORMAL'),"
               u"('LOJA','6','CM-1','2026-03-01','2026-03-09','2026-03-10',30,30,'JOSÉ','NORMAL')"_s.arg(base()));
    open();
    choose(u"Data de Pagamento"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s, u"Pago"_s, u"Comissão Paga"_s});
    QString text = runAndDump(u"paymentdate"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"CprDataPagamento"_s});
    EXPECT_FALSE(text.contains(u"VN-1"_s)) << text.toStdString();  // open: no payment date
    // The total of the day uses the amount really paid, 95, and not the 100 forecast. The
    // commission paid on the same day is not added to it.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Total de 10/03/2026.*Pago:\\s+95,00"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"-30,00"_s));  // the commission, printed negative

    choose(u"Faixa de Data"_s);
    clickModel(u"CprSintetico"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    text = runAndDump(u"ageing"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"FaixaData"_s});
    const QStringList ana = text.split(u'\n').filter(u"ANA"_s);
    ASSERT_EQ(ana.size(), 1) << text.toStdString();
    EXPECT_TRUE(ana[0].contains(u"3222-10"_s)) << ana[0].toStdString();  // the dump cuts the narrow column
    // What is due today and what is due tomorrow fall into separate columns, the earlier one
    // first.
    EXPECT_TRUE(ana[0].contains(QRegularExpression(u"100,00.*50,00"_s))) << ana[0].toStdString();
    const QStringList bia = text.split(u'\n').filter(u"BIA"_s);
    ASSERT_EQ(bia.size(), 1);
    // Over 30 days, money with its decimals.
    EXPECT_TRUE(bia[0].contains(QRegularExpression(u"\\s70,00\\s+0,00$"_s))) << bia[0].toStdString();

    choose(u"Cliente"_s);
    clickModel(u"CprAnalitico"_s);
    // Here a customer is listed for what is open up to today. CARLA's paid row is not enough to
    // bring her in, although "Recebido" is ticked.
    toggle(u"CbTipo"_s, {u"Atraso + a Receber"_s, u"Recebido"_s});
    text = runAndDump(u"customers"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"RelClifor"_s});
    EXPECT_TRUE(text.contains(u"VN-1"_s)) << text.toStdString();   // due today: stays
    EXPECT_FALSE(text.contains(u"CARLA"_s)) << text.toStdString();  // her only open one is due tomorrow

    // Only the model changes, and the ticks made above still hold. The list has no limit at today:
    // CARLA is back with 30 + 100 = 130,00 forecast and 95,00 received.
    clickModel(u"CprSintetico"_s);
    text = runAndDump(u"customers-list"_s);
    const QStringList carla = text.split(u'\n').filter(u"CARLA"_s);
    ASSERT_EQ(carla.size(), 1) << text.toStdString();
    EXPECT_TRUE(carla[0].contains(QRegularExpression(u"130,00\\s+95,00"_s))) << carla[0].toStdString();
}

// The invoice picks its customers by their due day, so the one with day 10 is printed and the one
// with day 05 is not. The referrals then count the customers registered in February by who sent
// them: JOÃO has the two card holders and two of the eight others, 4 of 10.
TEST_F(FinanceReportsScreen, LoyaltyInvoiceAndReferrals)
{
    shell::cfg::set(hub().settings, shell::cfg::FormaPagFidelidade, u"CARTAO"_s);
    serverExec(u"insert into %1.configgr (FormaPagBonusFidelidade,ConversaoFidelidade) values ('BONUS',2)"_s.arg(base()));
    QStringList customers = {u"('DIA10','DIA10','10','JOÃO','2026-02-01')"_s, u"('DIA05','DIA05','05','JOÃO','2026-02-02')"_s};
    // arg replaces both %1 in one go, so name and short name are the same. The first two customers
    // have JOÃO as referrer and the other six none, registered from 10/02 to 17/02.
    for (int i = 0; i < 8; ++i)
        customers << u"('C%1','C%1','',%2,'2026-02-%3')"_s.arg(i).arg(i < 2 ? u"'JOÃO'"_s : u"''"_s).arg(10 + i);
    serverExec(u"insert into %1.cliente (Fantasia,Nome,Vencimento,Indicacao,ClienteDesde) values "_s.arg(base())
               + customers.join(u","_s));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,FormaPagamento,DataDocumento,DataVencimento,DataPagamento,"
               u"ValorPrevisto,ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-1','CARTAO','2026-02-20','2026-05-10',null,120,0,'DIA10','NORMAL'),"
               u"('LOJA','2','VN-2','CARTAO','2026-02-20','2026-05-05',null,80,0,'DIA05','NORMAL'),"
               u"('LOJA','4','VN-0','CARTAO','2025-01-20','2025-02-10','2025-02-10',300,300,'DIA10','NORMAL'),"
               u"('LOJA','4','BN-0','BONUS','2025-03-20','2025-03-20','2025-03-20',50,50,'DIA10','NORMAL')"_s.arg(base()));
    open();
    choose(u"Fatura Cartão Fidelidade"_s);
    type(u"EdVencimentoFatura"_s, u"10052006"_s);
    QString text = runAndDump(u"loyalty"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"RelFaturaFidelidadeFinanceiro"_s});
    EXPECT_TRUE(text.contains(u"DIA10"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"DIA05"_s));
    // The 300 already paid by card count double under the conversion of 2, and the bonus of 50
    // already taken is subtracted: 300 x 2 - 50 = 550. The open 120 gives no points yet.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Saldo Pontuação\\s+550\\s+Troca de Bônus\\s+50"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"120,00"_s));

    choose(u"% de Clientes por Indicação"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    type(u"DocumentoInicio"_s, u"01022026"_s);
    type(u"DocumentoFim"_s, u"28022026"_s);
    text = runAndDump(u"referrals"_s);
    ASSERT_EQ(tab_->ran(), QStringList{u"RelIndicacao"_s});
    const QStringList joao = text.split(u'\n').filter(u"JOÃO"_s);
    ASSERT_EQ(joao.size(), 1) << text.toStdString();
    // 4 of 10 customers are 40,00 %. The 200,00 beside it is the sum of the two open card rows,
    // 120 + 80.
    EXPECT_TRUE(joao[0].contains(QRegularExpression(u"4\\s+200,00\\s+40,00"_s))) << joao[0].toStdString();
    const QStringList none = text.split(u'\n').filter(u"NÃO DEFINIDO"_s);
    ASSERT_EQ(none.size(), 1);
    // An empty referrer is a group of its own, so the shares add up to the whole: 40 + 60.
    EXPECT_TRUE(none[0].contains(QRegularExpression(u"6\\s+.*60,00"_s))) << none[0].toStdString();
}

// The ledger refused by the server: no report is printed on no rows, no
// file is made and no success is told; the user is told which table could
// not be read.
TEST_F(FinanceReportsScreen, ARefusedReadPrintsNoReport)
{
    serverExec(u"insert into %1.cliente (Fantasia,Nome,Cgc,Cep,LimiteCredito) values "
               u"('ACME','ACME LTDA','42.318.949/0001-84','11010-020','1000')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataDocumento,DataVencimento,DataPagamento,ValorPrevisto,"
               u"ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-1','2026-03-01','2026-03-20',null,300,0,'ACME','NORMAL'),"
               u"('LOJA','4','VN-0','2026-01-01','2026-01-10','2026-01-10',100,100,'ACME','NORMAL')"_s.arg(base()));
    const QString told = u"Não foi possível ler a tabela (%1) do servidor"_s;
    open();
    // The file may be there from an earlier test. Unless it is removed first, its presence after
    // the run would prove nothing.
    QFile::remove(hub().inProgramFolder(u"Txt/EQUIFAX.txt"_s));
    choose(u"Gerar Arquivo para EQUIFAX"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    QStringList boxes;
    {
        // Both runs are refused at the same statement, the one that reads the ledger. The first
        // would have made a file and the second a print, so the two outcomes are checked
        // separately.
        const FailingRead failing(hub().ZivaraRede, u"select * from recpag"_s, u"recpag"_s, u"TipoLancamento"_s);
        runAndDump({}, &boxes);
        EXPECT_GT(failing.reached, 0);
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(told.arg(u"recpag"_s))) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(hub().inProgramFolder(u"Txt/EQUIFAX.txt"_s)));

    choose(u"Data de Vencimento"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    {
        const FailingRead failing(hub().ZivaraRede, u"select * from recpag"_s, u"recpag"_s, u"TipoLancamento"_s);
        EXPECT_TRUE(runAndDump({}, &boxes).isEmpty());
        EXPECT_GT(failing.reached, 0);
    }
    // The same list was passed to both runs and must again hold one box: each run starts it afresh
    // and adds nothing to the boxes of the one before.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(told.arg(u"recpag"_s))) << boxes[0].toStdString();
}

// A user who may see only some companies of the group gets only their
// ledger rows, with every company of his list unticked as with all ticked.
TEST_F(FinanceReportsScreen, ACompanyTheUserMayNotSeeStaysOutOfTheReports)
{
    // The permission has to be in place before the tab is opened, since the tab offers the
    // companies the user may see at that moment.
    groupOfTwo({u"LOJA"_s});
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,FormaPagamento,DataDocumento,DataVencimento,ValorPrevisto,"
               u"ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','2','VN-1','BOLETO','2026-03-01','2026-03-10',100,0,'ANA','NORMAL'),"
               u"('FILIAL','2','VN-2','CHEQUE','2026-03-01','2026-03-10',70,0,'BIA','NORMAL')"_s.arg(base()));
    open();
    choose(u"Forma de Pagamento"_s);
    toggle(u"CbTipo"_s, {u"A Receber"_s});
    // The first run takes the tab as it opens, with the companies ticked. The second comes after
    // the button has cleared them all.
    const QString ticked = runAndDump();
    c<QPushButton>(u"BtEmpresaFinanceiro"_s)->click();  // "Desmarcar Todos"
    const QString unticked = runAndDump();
    for (const QString& text : {ticked, unticked}) {
        EXPECT_TRUE(text.contains(u"BOLETO"_s)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"CHEQUE"_s)) << text.toStdString();
        // 170,00 would be LOJA's 100 and FILIAL's 70 together. This finds the hidden company in a
        // total even when its payment form is not printed.
        EXPECT_FALSE(text.contains(u"170,00"_s)) << text.toStdString();
    }
}

// The opening balance of the reports counts the companies the run counts:
// those ticked, and only those the user may see.
TEST_F(FinanceReportsScreen, TheOpeningBalanceIsThatOfTheCompaniesReported)
{
    // SetUp does not empty the history table, and any row left in it would go into the sum.
    serverExec(u"delete from %1.hstconta"_s.arg(base()));
    // Received before March: 1.000,00 at LOJA (history and ledger), 5.000,00 at FILIAL.
    serverExec(u"insert into %1.hstconta (Empresa,Tipo,ClienteConta,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','BANCO','2026-01-10',400,'NORMAL'),('FILIAL','4','BANCO','2026-01-10',2000,'NORMAL')"_s.arg(base()));
    // VN-3 is open and due in March, so the period has something to print besides its opening
    // balance.
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,ClienteConta,DataDocumento,DataVencimento,DataPagamento,"
               u"ValorPrevisto,ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','4','VN-1','BANCO','2026-02-01','2026-02-01','2026-02-01',600,600,'ANA','NORMAL'),"
               u"('FILIAL','4','VN-2','BANCO','2026-02-01','2026-02-01','2026-02-01',3000,3000,'BIA','NORMAL'),"
               u"('LOJA','2','VN-3','','2026-03-01','2026-03-10',null,100,0,'ANA','NORMAL')"_s.arg(base()));
    // FILIAL unticked by a user who may see both, then a user who may see LOJA alone.
    for (bool limited : {false, true}) {
        groupOfTwo(limited ? QStringList{u"LOJA"_s} : QStringList{});
        for (const auto& [item, opening] : {std::pair{u"Data de Vencimento"_s, u"Saldo em 28/02/2026 ="_s},
                                            {u"Data de Pagamento"_s, u"Saldo em 28/02/2026 ="_s},
                                            {u"Fluxo de Caixa"_s, u"Saldo Contas em 28/02/2026 ="_s}}) {
            // Each round starts on a fresh tab. The previews still open and the old centre are
            // removed first, so that the new one takes up the access just set and the text read is
            // that of this run.
            for (QDialog* preview : printing::openPreviews())
                delete preview;
            delete centre_;
            open();
            choose(item);
            if (item == u"Fluxo de Caixa"_s)
                clickModel(u"CprSintetico"_s);
            toggle(u"CbTipo"_s, {u"A Receber"_s, u"Use Saldo Anterior"_s});
            // A user who may see both companies finds FILIAL ticked, and toggling unticks it. For
            // the limited user it is left alone, because the access alone has to keep it out.
            if (!limited)
                toggle(u"CbEmpresa"_s, {u"FILIAL"_s});
            // The period starts on 01/03, so the balance carried into it is that of the day
            // before, 28/02/2026, as the expected captions say.
            type(u"VencimentoInicio"_s, u"01032026"_s);
            type(u"VencimentoFim"_s, u"31032026"_s);
            const QString text = runAndDump();
            const QStringList line = text.split(u'\n').filter(opening);
            ASSERT_EQ(line.size(), 1) << item.toStdString() << text.toStdString();
            // (The cash flow's label shows the balance's first figure only.)
            EXPECT_TRUE(line[0].contains(QRegularExpression(QRegularExpression::escape(opening) + u"\\s+1(\\.000,00|$)"_s)))
                << item.toStdString() << " " << limited << line[0].toStdString();
        }
    }
}

// A ledger the server refuses while the opening balance is summed: the
// cash flow does not open on a balance that leaves its rows out.
TEST_F(FinanceReportsScreen, AnOpeningBalanceThatCannotBeReadPrintsNoReport)
{
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,ClienteConta,DataDocumento,DataVencimento,DataPagamento,"
               u"ValorPrevisto,ValorReal,Cliente,TipoLancamento) values "
               u"('LOJA','4','VN-1','BANCO','2026-02-01','2026-02-01','2026-02-01',600,600,'ANA','NORMAL')"_s.arg(base()));
    // The opening balance is summed from the history and from the ledger by two statements of the
    // same form. Each is refused in turn, because the failure of either one has to stop the print.
    for (const QString& table : {u"hstconta"_s, u"recpag"_s}) {
        delete centre_;
        open();
        choose(u"Fluxo de Caixa"_s);
        clickModel(u"CprSintetico"_s);
        toggle(u"CbTipo"_s, {u"A Receber"_s, u"Use Saldo Anterior"_s});
        type(u"VencimentoInicio"_s, u"01032026"_s);
        type(u"VencimentoFim"_s, u"31032026"_s);
        QStringList boxes;
        {
            // The text ends with the table's name, so only that table's sum is refused and the
            // other one is still read as usual.
            const FailingRead failing(hub().ZivaraRede, u"select clienteconta, SUM(valorreal) as valorreal from "_s + table,
                                      table, u"ValorReal"_s);
            EXPECT_TRUE(runAndDump({}, &boxes).isEmpty()) << table.toStdString();
            EXPECT_GT(failing.reached, 0) << table.toStdString();
        }
        ASSERT_EQ(boxes.size(), 1) << table.toStdString();
        EXPECT_TRUE(boxes[0].startsWith(u"Não foi possível ler a tabela ("_s + table + u") do servidor"_s))
            << boxes[0].toStdString();
    }
}

// A prospect registered during the last day of the period counts in it:
// its registration carries the hour.
TEST_F(FinanceReportsScreen, ProspectsOfThePeriodsLastDayCount)
{
    // The table of prospects is not among those made for the suite, so this test makes it and
    // empties it itself.
    hub().schema().RebuildTable(u"clipot"_s, false);
    serverExec(u"delete from %1.clipot"_s.arg(base()));
    // The times sit on the edges of February: the first row at its first instant, the second late
    // on its last day and the third at the first instant of March, which is outside. Inside are
    // two of JOÃO's and one without a referrer.
    serverExec(u"insert into %1.clipot (Indicacao,Inclusao) values ('JOÃO','2026-02-01 00:00:00'),"
               u"('JOÃO','2026-02-28 17:45:00'),('JOÃO','2026-03-01 00:00:00'),('','2026-02-10 09:00:00')"_s.arg(base()));
    open();
    choose(u"% de Clientes Potenciais por Indicação"_s);
    type(u"DocumentoInicio"_s, u"01022026"_s);
    type(u"DocumentoFim"_s, u"28022026"_s);
    const QString text = runAndDump();
    ASSERT_EQ(tab_->ran(), QStringList{u"RelIndicacaoPotencial"_s});
    const QStringList joao = text.split(u'\n').filter(u"JOÃO"_s);
    ASSERT_EQ(joao.size(), 1) << text.toStdString();
    // 2 of the 3 prospects are 66,67 %. Leaving out the one of 28/02 at 17:45 would give 1 of 2,
    // and counting the one of 01/03 would give 3 of 4.
    EXPECT_TRUE(joao[0].contains(QRegularExpression(u"\\s2\\s+66,67"_s))) << joao[0].toStdString();
}

} // namespace
