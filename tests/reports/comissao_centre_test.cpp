// The commission tab on a real hub: the panel as the types are chosen by
// keys, the refusals, the payables of a run posted in one transaction and
// the runs on customer payments.
#include "boxanswers.h"
#include "hubtest.h"
#include "reportshots.h"
#include "statementlog.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "printing/api/preview.h"
#include "reports/commission/comissaotab.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include "shell/routines/conversions.h"
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace reports::internal;

namespace {

class ComissaoCentre : public HubTest {
protected:
    static void SetUpTestSuite()
    {
        createHub(u"comissao"_s);
        for (const char* t : {"venda", "vendadet", "os", "osdet", "producao", "produtos", "movihst", "dethst", "estoque",
                              "vendedor", "revenda", "recpag", "contador", "empresa", "margem", "oshst", "osdethst", "prodhst",
                              "prodthst"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
    }
    void SetUp() override
    {
        for (const char* t : {"venda", "vendadet", "movihst", "dethst", "estoque", "vendedor", "recpag"})
            serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t)));
        shell::cfg::set(hub().settings, shell::cfg::IpLocal, u"10.0.0.7"_s);
        shell::cfg::set(hub().settings, shell::cfg::DataDisplay, u"15/03/2007"_s);
        shell::cfg::set(hub().settings, shell::cfg::EmpresaPadrao, u"LOJA"_s);
        shell::cfg::set(hub().settings, shell::cfg::ApelidoUsuario, u"Zé"_s);
        hub().ListaDireitos = {u"relatoriocomissaover"_s};
        centre_ = new TMenuRelatorio(hub());
        centre_->setAttribute(Qt::WA_DeleteOnClose, false);
        centre_->show();
        centre_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(centre_));
        tab_ = centre_->comissaoTab();
        ASSERT_TRUE(tab_);
    }
    void TearDown() override
    {
        for (QDialog* preview : printing::openPreviews())
            delete preview;
        delete centre_;
    }

    template <class T>
    T* c(const QString& name) const { return centre_->findChild<T*>(name); }
    // Chooses a type by the arrow keys from the top of the list.
    void choose(const QString& type)
    {
        auto* list = c<QListWidget>(u"TipoComissao"_s);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        while (list->currentItem()->text() != type && list->currentRow() < list->count() - 1)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(tab_->selectedType(), type);
    }
    void type(const QString& name, const QString& text)
    {
        auto* e = c<QLineEdit>(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void tick(const QString& name)
    {
        auto* b = c<QAbstractButton>(name);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    void siga() { c<QPushButton>(u"SigaRelatorio"_s)->click(); }
    void askPayables()
    {
        tick(u"GeraConta"_s);
        type(u"VencimentoGerar"_s, u"10042007"_s);
        type(u"PrincipalComissao"_s, u"VENDAS"_s);
        type(u"SecundarioComissao"_s, u"COMISSOES"_s);
    }
    static QList<QStringList> rows(const QString& sql, int columns)
    {
        db::Query q(&hub().ZivaraRede);
        QList<QStringList> out;
        if (!q.open(sql))
            return out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList r;
            for (int i = 0; i < columns; ++i)
                r << q.field(i).asString();
            out << r;
        }
        return out;
    }
    static void sale(const QString& numero, const QString& tipo, const QString& vendedor, double total, double comissao,
                     double vlComissao, const QString& data = u"2007-03-10"_s, const QString& empresa = u"LOJA"_s)
    {
        serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Vendedor,Cliente,Total,Comissao,VlComissao,NF) values "
                   u"('%9','%2','%3','%4','%5','ACME',%6,%7,%8,'')"_s.arg(base(), numero, data, tipo, vendedor)
                       .arg(total)
                       .arg(comissao)
                       .arg(vlComissao)
                       .arg(empresa));
        serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao,Data) "
                   u"values ('%5','%2','P1','PNEU',1,%3,'',0,0,'%4')"_s.arg(base(), numero)
                       .arg(total)
                       .arg(data, empresa));
    }

    // A service order of March 10th to ACME with its one line (of nobody
    // when `lineSeller` is empty), after the orders of the test before.
    static void serviceOrder(const QString& numero, const QString& vendedor, double comissao, const QString& lineSeller,
                             double lineComissao, double lineVlComissao)
    {
        for (const char* t : {"os", "osdet"})
            serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t)));
        serverExec(u"insert into %1.os (Empresa,Numero,Data,Vendedor,Cliente,Total,Comissao,NF) values "
                   u"('LOJA','%2','2007-03-10','%3','ACME',1000,%4,'')"_s.arg(base(), numero, vendedor).arg(comissao));
        serverExec(u"insert into %1.osdet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao,Data) "
                   u"values ('LOJA','%2','S1','REVISAO',1,1000,'%3',%4,%5,'2007-03-10')"_s.arg(base(), numero, lineSeller)
                       .arg(lineComissao)
                       .arg(lineVlComissao));
    }

    // A table's bill of waiter ANA with its service charge line, of `tipo`
    // (1 a sale, 6 an order), and the food when there is some.
    static void tableBill(const QString& numero, const QString& data, const QString& tipo, const QString& mesa, double charge,
                          double food = 0, const QString& nf = QString())
    {
        serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Vendedor,Cliente,Total,NF) values "
                   u"('LOJA','%2','%3','%4','ANA','%5',%6,'%7')"_s.arg(base(), numero, data, tipo, mesa)
                       .arg(charge + food)
                       .arg(nf));
        serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total) values "
                   u"('LOJA','%2','txservico','TAXA DE SERVIÇO',1,%3)"_s.arg(base(), numero).arg(charge));
        if (food > 0)
            serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total) values "
                       u"('LOJA','%2','P1','JANTAR',1,%3)"_s.arg(base(), numero).arg(food));
    }

    // The run on the customers' payments of March 2007.
    void paymentsRun()
    {
        choose(u"Em Função do Pagamento dos Clientes"_s);
        type(u"InicioGerarFinanceiro"_s, u"01032007"_s);
        type(u"FimGerarFinanceiro"_s, u"31032007"_s);
        siga();
    }
    // What each salesperson earns in the run's totals, "NAME 0,00".
    QStringList earnedBySeller() const
    {
        QStringList out;
        db::Query* totals = centre_->data().dataset(u"TotAnali"_s);
        if (totals->isOpen())
            for (totals->first(); !totals->eof(); totals->next())
                out << totals->textOf(u"Vendedor"_s) + u' ' + shell::FormatNumberText(totals->numberOf(u"Apagar"_s), 2);
        return out;
    }

    // The run's one person: her total ("1,54") and the one payable posted
    // to her, as the server writes it ("1,54", "10").
    void expectOnePayable(const QString& person, const QString& total, const QString& payable) const
    {
        EXPECT_EQ(earnedBySeller(), QStringList{person + u' ' + total});
        EXPECT_EQ(rows(u"select cliente,valorprevisto+0 from %1.recpag where tipo='5'"_s.arg(base()), 2),
                  (QList<QStringList>{{person, payable}}));
    }

    TMenuRelatorio* centre_ = nullptr;
    ComissaoTab* tab_ = nullptr;
};

TEST_F(ComissaoCentre, ThePanelFollowsTheType)
{
    EXPECT_EQ(tab_->selectedType(), u"Baseado nas Vendas / O.S. / Pedido / Ordem de Produção"_s);
    EXPECT_TRUE(tab_->shown(u"CkVendaVendedorTotal"_s));
    EXPECT_FALSE(tab_->shown(u"PeriodoFinanceiro"_s));
    EXPECT_FALSE(tab_->shown(u"CbFuncao"_s));
    EXPECT_EQ(c<QLineEdit>(u"InicioGerarVendas"_s)->displayText(), u"01/03/2007"_s);
    EXPECT_EQ(c<QLineEdit>(u"FimGerarVendas"_s)->displayText(), u"15/03/2007"_s);

    choose(u"Em Função do Pagamento dos Clientes"_s);
    auto* periodo = c<QGroupBox>(u"PeriodoComissao"_s);
    EXPECT_EQ(periodo->title(), u" Período Vendas ( não Precisa Preencher ) "_s);
    EXPECT_EQ(c<QLineEdit>(u"InicioGerarVendas"_s)->displayText().trimmed(), u"/  /"_s);
    EXPECT_TRUE(tab_->shown(u"PeriodoFinanceiro"_s));
    EXPECT_TRUE(tab_->shown(u"CbFuncao"_s));
    EXPECT_FALSE(tab_->shown(u"CkVendaVendedorTotal"_s));

    choose(u"Baseado nas Vendas / O.S. / Pedido / Ordem de Produção"_s);
    EXPECT_EQ(periodo->title(), u" Período Vendas "_s);
    // The Delete key empties the employee box.
    auto* employee = c<QComboBox>(u"GerarVendedor"_s);
    employee->setFocus();
    QTest::keyClicks(employee->lineEdit(), u"ANA"_s);
    ASSERT_EQ(employee->currentText(), u"ANA"_s);
    QTest::keyClick(employee->lineEdit(), Qt::Key_Delete);
    EXPECT_TRUE(employee->currentText().isEmpty());
    EXPECT_EQ(c<QLineEdit>(u"InicioGerarVendas"_s)->displayText(), u"01/03/2007"_s);
}

// The refusals come before anything is read or written.
TEST_F(ComissaoCentre, RefusalsOfTheStart)
{
    BoxAnswers boxes;
    tick(u"CkVendaVendedorTotal"_s);
    siga();
    tick(u"CkVendaVendedorTotal"_s);
    tick(u"GeraConta"_s);
    type(u"VencimentoGerar"_s, u"10042007"_s);
    siga();
    choose(u"Em Função da Margem de Lucro das Vendas"_s);
    type(u"InicioGerarFinanceiro"_s, u"01032007"_s);
    type(u"FimGerarFinanceiro"_s, u"31032007"_s);
    siga();
    EXPECT_EQ(boxes.texts, (QStringList{u"Para Gerar [Todos os Produtos] é necessário definir o Funcionário Específico !!!"_s,
                                        u"O Centro de Custo Principal não pode Ficar em branco !!!"_s,
                                        u"O Centro de Resultados não pode Ficar em branco !!!"_s}));
    EXPECT_TRUE(rows(u"select * from %1.recpag"_s.arg(base()), 1).isEmpty());
}

// One payable per person: "2" for a finance company, "5" for the others
// (also one not in the register), each its own number; a cancelled sale
// counts for nothing, and "Criar" is unticked after the run.
TEST_F(ComissaoCentre, SalesRunPostsOnePayablePerPerson)
{
    serverExec(u"insert into %1.vendedor (Nome,Tipo) values ('BIA','FINANCEIRA'),('ANA','VENDEDOR')"_s.arg(base()));
    sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 5, 50);
    sale(u"000002"_s, u"C"_s, u"ANA"_s, 1000, 5, 50);
    sale(u"000003"_s, u"6"_s, u"BIA"_s, 200, 10, 20);
    sale(u"000004"_s, u"1"_s, u"CAIO"_s, 100, 3, 3);
    askPayables();
    siga();
    EXPECT_EQ(tab_->ran, u"RelGerarComissaoVendas"_s);
    const QList<QStringList> posted =
        rows(u"select cliente,tipo,valorprevisto,conciliado,tipolancamento,historico,datavencimento,custoprincipal,"
             u"documento from %1.recpag order by cliente"_s.arg(base()),
             9);
    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[0].mid(0, 8), (QStringList{u"ANA"_s, u"5"_s, u"50"_s, u"NÃO"_s, u"NORMAL"_s,
                                                u"Comissão Ref. periodo de 01/03/2007 até 15/03/2007"_s, u"10/04/07"_s,
                                                u"VENDAS"_s}));
    EXPECT_EQ(posted[1][1], u"2"_s);
    EXPECT_EQ(posted[2][0], u"CAIO"_s);
    EXPECT_EQ(posted[2][1], u"5"_s);
    QSet<QString> numbers;
    for (const QStringList& r : posted) {
        EXPECT_TRUE(r[8].startsWith(u"DC-"_s)) << r[8].toStdString();
        numbers << r[8];
    }
    EXPECT_EQ(numbers.size(), 3);
    EXPECT_FALSE(c<QCheckBox>(u"GeraConta"_s)->isChecked());
    ASSERT_TRUE(tab_->lastReport);
    const QString text = tab_->lastReport->text();
    EXPECT_TRUE(text.contains(u"ANA"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"50,00"_s)) << text.toStdString();
}

// A sale with a commission but no salesperson owes it to nobody: no
// payable is made out to a blank name.
TEST_F(ComissaoCentre, NoPayableIsPostedToNobody)
{
    sale(u"000090"_s, u"1"_s, u"ANA"_s, 1000, 5, 50);
    sale(u"000091"_s, u"1"_s, u""_s, 400, 5, 20);
    askPayables();
    siga();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoVendas"_s);
    EXPECT_EQ(rows(u"select cliente,valorprevisto+0 from %1.recpag"_s.arg(base()), 2),
              (QList<QStringList>{{u"ANA"_s, u"50"_s}}));
}

// A period posted already is posted again only when the user says so, and
// the question names the payables it made.
TEST_F(ComissaoCentre, APeriodPostedAlreadyAsksBeforePostingAgain)
{
    sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 5, 50);
    askPayables();
    siga();
    const QStringList first = rows(u"select documento from %1.recpag"_s.arg(base()), 1).value(0);
    ASSERT_EQ(first.size(), 1);
    for (const char* answer : {"NAO", "SIM"}) {
        BoxAnswers boxes{answer};
        askPayables();
        siga();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(boxes.texts[0], u"Zé, as Comissões deste período já foram lançadas no Financeiro: "_s + first[0]
                                      + u" (ANA). Deseja lançar novamente ?"_s);
        EXPECT_EQ(rows(u"select documento from %1.recpag"_s.arg(base()), 1).size(), qstrcmp(answer, "SIM") == 0 ? 2 : 1)
            << answer;
    }
}

// A period that shares days with one posted already asks too, naming the
// payables of both; one that shares none posts without asking.
TEST_F(ComissaoCentre, AnOverlappingPeriodAsksBeforePostingAgain)
{
    sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 5, 50);
    sale(u"000002"_s, u"1"_s, u"ANA"_s, 1000, 5, 50, u"2007-03-20"_s);
    askPayables();
    siga();  // 01/03/2007 to 15/03/2007
    {
        BoxAnswers boxes;
        askPayables();
        type(u"InicioGerarVendas"_s, u"16032007"_s);
        type(u"FimGerarVendas"_s, u"31032007"_s);
        siga();
        EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join(u'\n'));
    }
    const QList<QStringList> posted =
        rows(u"select documento from %1.recpag order by documento"_s.arg(base()), 1);
    ASSERT_EQ(posted.size(), 2);
    BoxAnswers boxes{"NAO"};
    askPayables();
    type(u"InicioGerarVendas"_s, u"10032007"_s);
    type(u"FimGerarVendas"_s, u"20032007"_s);
    siga();
    ASSERT_EQ(boxes.texts.size(), 1);
    for (const QStringList& p : posted)
        EXPECT_TRUE(boxes.texts[0].contains(p[0] + u" (ANA, "_s)) << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].contains(u"01/03/2007 até 15/03/2007"_s)) << boxes.texts[0].toStdString();
    EXPECT_EQ(rows(u"select documento from %1.recpag"_s.arg(base()), 1).size(), 2);
}

// A line with a percentage and no stored amount earns the percentage of its
// total, and the run leaves the line as it was.
TEST_F(ComissaoCentre, ALineOfNoStoredAmountEarnsItsPercentage)
{
    serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Vendedor,Cliente,Total,Comissao,VlComissao,NF) values "
               u"('LOJA','000040','2007-03-10','1','','ACME',200,0,0,'')"_s.arg(base()));
    serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao,Data) "
               u"values ('LOJA','000040','P1','PNEU',1,200,'ANA',5,null,'2007-03-10')"_s.arg(base()));
    siga();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoVendas"_s);
    EXPECT_EQ(earnedBySeller(), QStringList{u"ANA 10,00"_s});
    EXPECT_EQ(rows(u"select comissao+0,coalesce(vlcomissao,'nulo') from %1.vendadet"_s.arg(base()), 2),
              (QList<QStringList>{{u"5"_s, u"nulo"_s}}));
}

// A line struck out of a sale (its "R" kept on the stored line) earns no
// commission in any run: not in the sales run, not as a share of what the
// customer paid, and its goods are neither profit nor cost.
TEST_F(ComissaoCentre, AStruckLineEarnsNothingInAnyRun)
{
    serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Vendedor,Cliente,Total,Comissao,VlComissao,NF) values "
               u"('LOJA','000060','2007-03-10','1','','ACME',600,0,0,''),"
               u"('LOJA','000061','2007-03-10','1','CAIO','ACME',300,10,30,'')"_s.arg(base()));
    serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao,Tipo,Data) "
               u"values ('LOJA','000060','P1','PNEU',1,600,'ANA',5,30,'1','2007-03-10'),"
               u"('LOJA','000060','P2','CAMARA',1,400,'ANA',5,20,'R','2007-03-10'),"
               u"('LOJA','000061','P1','PNEU',3,300,'',0,0,'1','2007-03-10'),"
               u"('LOJA','000061','P1','PNEU',1,100,'',0,0,'R','2007-03-10')"_s.arg(base()));
    serverExec(u"insert into %1.estoque (Empresa,Codigo,PrecoCompra,PrecoCusto) values ('LOJA','P1',60,60)"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000060-1/1','ACME','2007-03-12',600,'NORMAL'),"
               u"('LOJA','4','000061-1/1','ACME','2007-03-12',300,'NORMAL')"_s.arg(base()));
    siga();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoVendas"_s);
    EXPECT_EQ(earnedBySeller(), (QStringList{u"ANA 30,00"_s, u"CAIO 30,00"_s}));

    paymentsRun();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
    EXPECT_EQ(earnedBySeller(), (QStringList{u"ANA 30,00"_s, u"CAIO 30,00"_s}));
    db::Query* an = centre_->data().dataset(u"Analitic"_s);
    for (an->first(); !an->eof(); an->next())
        EXPECT_NE(an->textOf(u"Referente"_s), u"CAMARA"_s);

    // The profit of 000061 is 300 - 3 x 60 = 120: 10 % of it is 12, and at
    // that margin (40 %) the payment of 300 earns 4 % of it.
    for (const QString& kind : {u"Em Função da Margem de Lucro das Vendas"_s,
                                u"Em Função do Pagamento do Cliente e Margem de Lucro das Vendas"_s}) {
        for (QDialog* preview : printing::openPreviews())
            delete preview;
        choose(kind);
        siga();
        EXPECT_EQ(earnedBySeller(), QStringList{u"CAIO 12,00"_s}) << kind.toStdString();
    }
}

// A period typed with a two-digit year, as the date check accepts it, is
// the period typed: the sale of its last day counts.
TEST_F(ComissaoCentre, APeriodWithATwoDigitYearKeepsItsLastDay)
{
    sale(u"000080"_s, u"1"_s, u"ANA"_s, 1000, 5, 50, u"2007-03-31"_s);
    type(u"InicioGerarVendas"_s, u"010307"_s);
    type(u"FimGerarVendas"_s, u"310307"_s);
    siga();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoVendas"_s);
    EXPECT_EQ(earnedBySeller(), QStringList{u"ANA 50,00"_s});
}

// A payable that cannot be written takes the others back with it: nothing
// is posted, the user is told, and "Criar" stays ticked for another try.
TEST_F(ComissaoCentre, AFailedPayablePostsNone)
{
    sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 5, 50);
    sale(u"000003"_s, u"1"_s, u"BIA"_s, 200, 10, 20);
    serverExec(u"alter table %1.recpag add constraint semBia check (cliente<>'BIA')"_s.arg(base()));
    BoxAnswers boxes;
    askPayables();
    siga();
    serverExec(u"alter table %1.recpag drop constraint semBia"_s.arg(base()));
    EXPECT_TRUE(rows(u"select * from %1.recpag"_s.arg(base()), 1).isEmpty());
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(u"nenhum lançamento foi feito"_s)) << boxes.texts[0].toStdString();
    EXPECT_TRUE(c<QCheckBox>(u"GeraConta"_s)->isChecked());
}

// The margin on what the customer paid: a sale of 1000 at 5 % whose goods
// cost 600, paid 500 in the period, pays 2 % of it.
TEST_F(ComissaoCentre, MarginOnPaidSales)
{
    sale(u"000010"_s, u"1"_s, u"ANA"_s, 1000, 5, 0);
    sale(u"000011"_s, u"C"_s, u"ANA"_s, 1000, 5, 0);
    serverExec(u"insert into %1.estoque (Empresa,Codigo,PrecoCompra,PrecoCusto) values ('LOJA','P1',600,600)"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000010-1/2','2007-03-20',500,'NORMAL'),('LOJA','4','000011-1/1','2007-03-20',900,'NORMAL')"_s
                   .arg(base()));
    choose(u"Em Função do Pagamento do Cliente e Margem de Lucro das Vendas"_s);
    BoxAnswers boxes;
    type(u"InicioGerarFinanceiro"_s, u"01022007"_s);
    type(u"FimGerarFinanceiro"_s, u"28022007"_s);
    siga();
    ASSERT_EQ(boxes.texts, QStringList{u"Zé, O Arquivo Movimentação Financeira não tem dados para o período definido !!!"_s});

    type(u"FimGerarFinanceiro"_s, u"31032007"_s);
    siga();
    EXPECT_EQ(tab_->ran, u"RelComissaoLucroRecPag"_s);
    db::Query* an = centre_->data().dataset(u"Analitic"_s);
    ASSERT_TRUE(an->isOpen());
    ASSERT_EQ(an->recordCount(), 1);  // the cancelled sale is no service order
    an->first();
    EXPECT_DOUBLE_EQ(an->numberOf(u"Comissao"_s), 2);
    EXPECT_DOUBLE_EQ(an->numberOf(u"Apagar"_s), 10);
    EXPECT_DOUBLE_EQ(an->numberOf(u"Pago"_s), 50);
}

// Two companies number their sales alike: a payment of the shop's sale
// 000012 pays the shop's salesperson, not the branch's sale of that number.
TEST_F(ComissaoCentre, MarginOnPaidSalesOfTheDocumentsOwnCompany)
{
    sale(u"000012"_s, u"1"_s, u"ANA"_s, 1000, 5, 0);
    serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Vendedor,Cliente,Total,Comissao,VlComissao,NF) values "
               u"('FILIAL','000012','2007-03-10','1','BIA','ACME',1000,5,0,'')"_s.arg(base()));
    serverExec(u"insert into %1.estoque (Empresa,Codigo,PrecoCompra,PrecoCusto) values ('LOJA','P1',600,600)"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000012-1/2','2007-03-12',500,'NORMAL')"_s.arg(base()));
    choose(u"Em Função do Pagamento do Cliente e Margem de Lucro das Vendas"_s);
    siga();
    ASSERT_EQ(tab_->ran, u"RelComissaoLucroRecPag"_s);
    EXPECT_EQ(earnedBySeller(), QStringList{u"ANA 10,00"_s});
}

// Sale 12's payments and payables are its own rows ("12-F01"), never those
// of sale 120 whose number begins with it.
TEST_F(ComissaoCentre, MarginOnPaidSalesTakesTheRowsOfItsOwnNumber)
{
    sale(u"12"_s, u"1"_s, u"ANA"_s, 1000, 5, 0);
    sale(u"120"_s, u"1"_s, u"BIA"_s, 1000, 5, 0);
    serverExec(u"insert into %1.estoque (Empresa,Codigo,PrecoCompra,PrecoCusto) values ('LOJA','P1',600,600)"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataPagamento,ValorPrevisto,ValorReal,TipoLancamento) values "
               u"('LOJA','4','12-F01','2007-03-12',500,500,'NORMAL'),('LOJA','4','120-F01','2007-03-12',500,500,'NORMAL'),"
               u"('LOJA','1','120-FR','2007-03-12',100,0,'NORMAL')"_s.arg(base()));
    choose(u"Em Função do Pagamento do Cliente e Margem de Lucro das Vendas"_s);
    siga();
    ASSERT_EQ(tab_->ran, u"RelComissaoLucroRecPag"_s);
    // 120 costs 600 and its freight 100: at a margin of 30 % it pays 1,5 %.
    EXPECT_EQ(earnedBySeller(), (QStringList{u"ANA 10,00"_s, u"BIA 7,50"_s}));
}

// The customer payments: a sale at 3 % paid 200 gives 6; with two other
// commissioned lines, each row shares in three.
TEST_F(ComissaoCentre, CommissionOnCustomerPayments)
{
    sale(u"000020"_s, u"1"_s, u"ANA"_s, 600, 3, 0);
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000020-1/1','ACME','2007-03-20',200,'NORMAL')"_s.arg(base()));
    paymentsRun();
    EXPECT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
    db::Query* an = centre_->data().dataset(u"Analitic"_s);
    ASSERT_EQ(an->recordCount(), 1);
    an->first();
    EXPECT_DOUBLE_EQ(an->numberOf(u"Apagar"_s), 6);
    for (QDialog* preview : printing::openPreviews())
        delete preview;

    // A payment under the invoice number finds its sale too; the payments'
    // table of the run is gone once the run ends.
    serverExec(u"update %1.venda set NF='004455' where Numero='000020'"_s.arg(base()));
    serverExec(u"update %1.recpag set Documento='004455-1' where Documento='000020-1/1'"_s.arg(base()));
    const auto scratchTables = [] {
        return rows(u"select count(*) from information_schema.tables where table_schema='%1tmp'"_s.arg(base()), 1)
            .value(0)
            .value(0);
    };
    const QString before = scratchTables();
    siga();
    an = centre_->data().dataset(u"Analitic"_s);
    ASSERT_EQ(an->recordCount(), 1);
    an->first();
    EXPECT_EQ(an->textOf(u"NotaFiscal"_s), u"004455"_s);
    EXPECT_EQ(scratchTables(), before);  // a new analitic and totanali in place of the last run's
    for (QDialog* preview : printing::openPreviews())
        delete preview;

    serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao) "
               u"values ('LOJA','000020','P2','CAMARA',1,100,'',2,0),('LOJA','000020','P3','VALVULA',1,100,'',2,0)"_s
                   .arg(base()));
    siga();
    an = centre_->data().dataset(u"Analitic"_s);
    ASSERT_EQ(an->recordCount(), 3);
    for (an->first(); !an->eof(); an->next())
        EXPECT_DOUBLE_EQ(an->numberOf(u"Apagar"_s), 2);
}

// Each payment's commission is money, rounded as printed: three payments
// of 100,50 at 3 % are three rows of 3,02 and a total and payable of 9,06.
TEST_F(ComissaoCentre, CommissionOnPaymentsIsTheSumOfTheRowsPrinted)
{
    sale(u"000070"_s, u"1"_s, u"ANA"_s, 301.5, 3, 0);
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000070-1/3','ACME','2007-03-10',100.5,'NORMAL'),"
               u"('LOJA','4','000070-2/3','ACME','2007-03-20',100.5,'NORMAL'),"
               u"('LOJA','4','000070-3/3','ACME','2007-03-31',100.5,'NORMAL')"_s.arg(base()));
    askPayables();
    paymentsRun();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
    db::Query* an = centre_->data().dataset(u"Analitic"_s);
    ASSERT_EQ(an->recordCount(), 3);  // the last day of the period counts
    for (an->first(); !an->eof(); an->next())
        EXPECT_DOUBLE_EQ(an->numberOf(u"Apagar"_s), 3.02);
    EXPECT_EQ(rows(u"select cliente,valorprevisto+0 from %1.recpag where tipo='5'"_s.arg(base()), 2),
              (QList<QStringList>{{u"ANA"_s, u"9,06"_s}}));

    // Shared among three commissioned lines, each 3,02 is 1,01 + 1,01 + 1,00.
    for (QDialog* preview : printing::openPreviews())
        delete preview;
    serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao) "
               u"values ('LOJA','000070','P2','CAMARA',1,0,'',2,0),('LOJA','000070','P3','VALVULA',1,0,'',2,0)"_s.arg(base()));
    tick(u"GeraConta"_s);
    siga();
    an = centre_->data().dataset(u"Analitic"_s);
    EXPECT_EQ(an->recordCount(), 9);
    EXPECT_EQ(earnedBySeller(), QStringList{u"ANA 9,06"_s});
}

// A document whose lines are two salespeople's pays each their lines'
// share of what was received.
TEST_F(ComissaoCentre, APaymentPaysEachSalespersonOfTheDocument)
{
    serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Vendedor,Cliente,Total,Comissao,VlComissao,NF) values "
               u"('LOJA','000050','2007-03-10','1','','ACME',1000,0,0,'')"_s.arg(base()));
    serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao,Data) "
               u"values ('LOJA','000050','P1','PNEU',1,600,'ANA',5,30,'2007-03-10'),"
               u"('LOJA','000050','P2','CAMARA',1,400,'BIA',5,null,'2007-03-10')"_s.arg(base()));
    // BIA's line keeps its percentage with no amount of its own: it earns 5 % of its 400,00.
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000050-1/1','ACME','2007-03-20',1000,'NORMAL')"_s.arg(base()));
    paymentsRun();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
    EXPECT_EQ(earnedBySeller(), (QStringList{u"ANA 30,00"_s, u"BIA 20,00"_s}));
}

// A payment's bill number holds its sale's whole number, whatever its
// length or marks: "12-F01" is sale 12's (not 120's), "1000000-1/1" sale
// 1000000's, "VN-1-F01" the forecourt sale VN-1's.
TEST_F(ComissaoCentre, APaymentFindsItsSaleByTheWholeNumber)
{
    sale(u"12"_s, u"1"_s, u"ANA"_s, 600, 3, 0);
    sale(u"120"_s, u"1"_s, u"BIA"_s, 600, 10, 0);
    sale(u"1000000"_s, u"1"_s, u"CAIO"_s, 1000, 5, 0);
    sale(u"VN-1"_s, u"1"_s, u"DUDA"_s, 100, 10, 0);
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','12-F01','ACME','2007-03-20',200,'NORMAL'),"
               u"('LOJA','4','1000000-1/1','ACME','2007-03-20',100,'NORMAL'),"
               u"('LOJA','4','VN-1-F01','ACME','2007-03-20',50,'NORMAL')"_s.arg(base()));
    paymentsRun();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
    EXPECT_EQ(earnedBySeller(), (QStringList{u"ANA 6,00"_s, u"CAIO 5,00"_s, u"DUDA 5,00"_s}));
}

// The function chosen narrows the payables as it narrows the report: a
// mechanic left out of a salespeople's run is posted nothing.
TEST_F(ComissaoCentre, TheFunctionChosenNarrowsThePayablesToo)
{
    serverExec(u"insert into %1.vendedor (Nome,Tipo) values ('ANA','VENDEDOR'),('CAIO','MECÂNICO')"_s.arg(base()));
    sale(u"000100"_s, u"1"_s, u"ANA"_s, 1000, 1, 0);
    sale(u"000101"_s, u"1"_s, u"CAIO"_s, 1000, 2, 0);
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000100-1/1','ACME','2007-03-20',1000,'NORMAL'),"
               u"('LOJA','4','000101-1/1','ACME','2007-03-20',1000,'NORMAL')"_s.arg(base()));
    auto* funcao = c<QComboBox>(u"CbFuncao"_s);
    funcao->addItems({u"MECÂNICO"_s, u"VENDEDOR"_s});
    choose(u"Em Função do Pagamento dos Clientes"_s);
    funcao->setFocus();
    QTest::keyClick(funcao, Qt::Key_End);
    ASSERT_EQ(funcao->currentText(), u"VENDEDOR"_s);
    askPayables();
    paymentsRun();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
    expectOnePayable(u"ANA"_s, u"10,00"_s, u"10"_s);
}

// The company typed narrows the sales-profit run to its own sales, as its
// caption says.
TEST_F(ComissaoCentre, SalesProfitOfTheCompanyTyped)
{
    sale(u"000012"_s, u"1"_s, u"ANA"_s, 300, 10, 0);
    sale(u"000013"_s, u"1"_s, u"BIA"_s, 300, 10, 0, u"2007-03-10"_s, u"FILIAL"_s);
    serverExec(u"insert into %1.estoque (Empresa,Codigo,PrecoCompra,PrecoCusto) values ('LOJA','P1',60,60),"
               u"('FILIAL','P1',60,60)"_s.arg(base()));
    choose(u"Em Função da Margem de Lucro das Vendas"_s);
    siga();
    ASSERT_EQ(tab_->ran, u"RelComissaoLucro"_s);
    ASSERT_EQ(earnedBySeller(), (QStringList{u"ANA 24,00"_s, u"BIA 24,00"_s}));
    for (QDialog* preview : printing::openPreviews())
        delete preview;
    type(u"EmpresaComissao"_s, u"LOJA"_s);
    siga();
    EXPECT_EQ(earnedBySeller(), QStringList{u"ANA 24,00"_s});
}

// A sale of 1.000,00 paid in two halves: the person's group sums its value
// and margin once, not once a payment, and the synthetic report's sales are
// the 1.000,00 paid, not the two halves' percentages.
TEST_F(ComissaoCentre, MarginReportsSumEachSaleOnce)
{
    sale(u"000010"_s, u"1"_s, u"ANA"_s, 1000, 5, 0);
    serverExec(u"insert into %1.estoque (Empresa,Codigo,PrecoCompra,PrecoCusto) values ('LOJA','P1',600,600)"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000010-1/2','2007-03-10',500,'NORMAL'),('LOJA','4','000010-2/2','2007-03-12',500,'NORMAL')"_s
                   .arg(base()));
    choose(u"Em Função do Pagamento do Cliente e Margem de Lucro das Vendas"_s);
    siga();
    ASSERT_EQ(tab_->ran, u"RelComissaoLucroRecPag"_s);
    ASSERT_TRUE(tab_->lastReport);
    QString text = tab_->lastReport->text();
    EXPECT_EQ(text.count(u"1.000,00"_s), 1) << text.toStdString();  // the group's value (its rows are cut short)
    EXPECT_FALSE(text.contains(u"2.000,00"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"800,00"_s)) << text.toStdString();
    for (QDialog* preview : printing::openPreviews())
        delete preview;

    tick(u"CkComissaoSintetica"_s);
    siga();
    ASSERT_TRUE(tab_->lastReport);
    text = tab_->lastReport->text();
    EXPECT_TRUE(text.contains(u"1.000,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"20,00"_s)) << text.toStdString();
}

// A read or a match the server refuses ends the run with the table named:
// no report and no payable made of what was left, and "Criar" stays ticked
// for another try.
TEST_F(ComissaoCentre, ATableRefusedEndsTheRunBeforeAnythingIsPosted)
{
    struct Case {
        const char* type;
        const char* starting;
        const char* table;
        const char* column;
        const char* told;
    } cases[] = {
        {"Baseado nas Vendas / O.S. / Pedido / Ordem de Produção", "select * from vendadet", "vendadet", "Numero",
         "Não foi possível ler a tabela (vendadet) do servidor"},
        {"Em Função do Pagamento dos Clientes", "update", "venda", "nf",
         "Não foi possível gravar a tabela (compag) do servidor"},
        {"Em Função do Pagamento do Cliente e Margem de Lucro das Vendas", "select sum(ValorPrevisto)", "recpag",
         "ValorPrevisto", "Não foi possível ler a tabela (recpag) do servidor"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        for (const char* t : {"venda", "vendadet", "recpag"})
            serverExec(u"delete from %1.%2"_s.arg(base(), QString::fromLatin1(t)));
        sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 5, 50);
        serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
                   u"('LOJA','4','000001-1/1','ACME','2007-03-12',1000,'NORMAL')"_s.arg(base()));
        choose(QString::fromUtf8(k.type));
        if (!c<QCheckBox>(u"GeraConta"_s)->isChecked())
            askPayables();
        BoxAnswers boxes;
        {
            const FailingRead failing(hub().ZivaraRede, QString::fromLatin1(k.starting), QString::fromLatin1(k.table),
                                      QString::fromLatin1(k.column));
            siga();
            EXPECT_GT(failing.reached, 0);
        }
        EXPECT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.value(0).startsWith(QString::fromUtf8(k.told))) << boxes.texts.join(u'\n').toStdString();
        EXPECT_FALSE(tab_->lastReport);
        EXPECT_TRUE(rows(u"select * from %1.recpag where tipo='5'"_s.arg(base()), 1).isEmpty());
        EXPECT_TRUE(c<QCheckBox>(u"GeraConta"_s)->isChecked());
    }
}

// "Ana" and "ANA" are one person to the server: one total and one payable
// of both sales, printed with the rows of both.
TEST_F(ComissaoCentre, OnePersonUnderTwoSpellingsHasOneTotal)
{
    sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 5, 50);
    sale(u"000002"_s, u"1"_s, u"Ana"_s, 400, 5, 20);
    askPayables();
    siga();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoVendas"_s);
    EXPECT_EQ(earnedBySeller(), QStringList{u"ANA 70,00"_s});
    EXPECT_EQ(rows(u"select cliente,valorprevisto+0 from %1.recpag"_s.arg(base()), 2),
              (QList<QStringList>{{u"ANA"_s, u"70"_s}}));
    ASSERT_TRUE(tab_->lastReport);
    const QString text = tab_->lastReport->text();
    EXPECT_TRUE(text.contains(u"50,00"_s) && text.contains(u"20,00"_s) && text.contains(u"70,00"_s)) << text.toStdString();
}

// A payment of bill 000001-F01 earns the commission of its own document:
// the sale of its company and customer, not a service order numbered
// 000001 nor another company's sale under invoice 000001, whether the shop
// keeps one company or several.
TEST_F(ComissaoCentre, APaymentEarnsTheCommissionOfItsOwnDocumentOnly)
{
    sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 3, 0);
    serverExec(u"insert into %1.venda (Empresa,Numero,Data,Tipo,Vendedor,Cliente,Total,Comissao,VlComissao,NF) values "
               u"('FILIAL','000777','2007-03-10','1','BIA','ACME',1000,10,0,'000001')"_s.arg(base()));
    serviceOrder(u"000001"_s, u"CAIO"_s, 10, u"CAIO"_s, 10, 100);
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000001-F01','ACME','2007-03-20',100,'NORMAL')"_s.arg(base()));
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "MultiEmpresa" : "one company");
        shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, multi);
        paymentsRun();
        ASSERT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
        db::Query* an = centre_->data().dataset(u"Analitic"_s);
        ASSERT_TRUE(an->isOpen());
        QStringList earned;
        for (an->first(); !an->eof(); an->next())
            earned << an->textOf(u"Vendedor"_s) + u' ' + shell::FormatNumberText(an->numberOf(u"Apagar"_s), 2);
        EXPECT_EQ(earned, QStringList{u"ANA 3,00"_s});
        for (QDialog* preview : printing::openPreviews())
            delete preview;
    }
    shell::cfg::set(hub().settings, shell::cfg::MultiEmpresa, false);
}

// A payment's commission is shared only among the commissioned lines of
// its own document: not another company's lines of the same number, nor a
// sale's lines of a service order's number.
TEST_F(ComissaoCentre, APaymentSharesItsCommissionWithItsOwnDocumentsLinesOnly)
{
    sale(u"000001"_s, u"1"_s, u"ANA"_s, 1000, 3, 0);
    serviceOrder(u"000002"_s, u"CAIO"_s, 10, QString(), 0, 0);
    serverExec(u"insert into %1.vendadet (Empresa,Numero,Codigo,Descricao,Qtde,Total,Vendedor,Comissao,VlComissao,Data) values "
               u"('FILIAL','000001','P9','CALOTA',1,100,'',5,0,'2007-03-10'),"
               u"('LOJA','000002','P8','BATERIA',1,100,'',5,0,'2007-03-10')"_s.arg(base()));
    serverExec(u"insert into %1.recpag (Empresa,Tipo,Documento,Cliente,DataPagamento,ValorReal,TipoLancamento) values "
               u"('LOJA','4','000001-F01','ACME','2007-03-20',100,'NORMAL'),"
               u"('LOJA','4','000002-F01','ACME','2007-03-20',100,'NORMAL')"_s.arg(base()));
    paymentsRun();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoFinanceiro"_s);
    // the run's rows, every person's (the report leaves the dataset on its last)
    EXPECT_EQ(rows(u"select vendedor,apagar+0 from "_s + centre_->run().table(u"analitic"_s) + u" order by vendedor"_s, 2),
              (QList<QStringList>{{u"ANA"_s, u"3"_s}, {u"CAIO"_s, u"10"_s}}));
}

// The waiters' charge stored with four places is money on each row, as
// the other runs round it: two charges of 0,765 are 0,77 each, a total and
// a payable of 1,54 (not 1,53).
TEST_F(ComissaoCentre, ServiceChargeIsTheSumOfTheRowsPrinted)
{
    tableBill(u"000040"_s, u"2007-03-10"_s, u"1"_s, u"MESA 1"_s, 0.765, 10);
    tableBill(u"000041"_s, u"2007-03-11"_s, u"1"_s, u"MESA 2"_s, 0.765, 10);
    choose(u"Taxa de Serviço das Vendas do Ruzavir"_s);
    askPayables();
    siga();
    ASSERT_EQ(tab_->ran, u"RelGerarComissaoRuzavir"_s);
    expectOnePayable(u"ANA"_s, u"1,54"_s, u"1,54"_s);
}

// The waiters' service charge, printed on the analytic form one group per
// waiter; an order's charge is nobody's.
TEST_F(ComissaoCentre, ServiceChargePrintsPerWaiter)
{
    tableBill(u"000030"_s, u"2007-03-10"_s, u"1"_s, u"MESA 4"_s, 12.5, 125, u"77"_s);
    tableBill(u"000031"_s, u"2007-03-11"_s, u"6"_s, u"MESA 5"_s, 5);
    choose(u"Taxa de Serviço das Vendas do Ruzavir"_s);
    type(u"SubGrupoComissao"_s, u"BEBIDAS"_s);
    if (!qEnvironmentVariable("ZIVARA_SHOTS").isEmpty())
        tab_->grab(QRect(QPoint(0, 0), tab_->sizeHint())).save(qEnvironmentVariable("ZIVARA_SHOTS") + u"/comissao-tab.png"_s);
    siga();
    EXPECT_EQ(tab_->ran, u"RelGerarComissaoRuzavir"_s);
    ASSERT_TRUE(tab_->lastReport);
    saveFirstPage(*tab_->lastReport, u"comissao-garcom"_s);
    const QString text = tab_->lastReport->text();
    EXPECT_TRUE(text.contains(u"(Sub-Grupo=BEBIDAS) Período de 01/03/2007 até 15/03/2007"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"TAXA DE SERVIÇO"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"12,50"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"5,00"_s)) << text.toStdString();
    EXPECT_EQ(text.count(u"Funcionário  ANA"_s), 1) << text.toStdString();

    tick(u"CkComissaoSintetica"_s);
    siga();
    ASSERT_TRUE(tab_->lastReport);
    saveFirstPage(*tab_->lastReport, u"comissao-sintetica"_s);
    EXPECT_TRUE(tab_->lastReport->text().contains(u"ANA"_s)) << tab_->lastReport->text().toStdString();
}

} // namespace
