// The workshop's report menu and its reports, on a small shop: what each
// report puts in its work tables, and its paper read back from the PDF with
// the per-order lines adding up to the totals.
#include "routine_fixture.h"
#include "fixtures.h"
#include "paperlines.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "reports/api/reportlayer.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "workshop/relatoriosoficina.h"
#include "workshop/workshop_api.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace workshop::internal;

namespace {

// Builds a small shop in the database, runs the workshop's report builders over it and checks each
// result. For most reports the rows a builder leaves in its work tables are compared first, then
// the amounts parsed back from its paper, so a wrong figure can be traced to the query or to the
// layout. The fixture empties the shop's tables and sets the hub again before each test, with
// message boxes scripted so that a refusal can be read instead of waiting for a click. The last
// test drives the report menu itself, whose list depends on the user's rights.
class RelatoriosOficina : public testing_support::RoutineTest<RelatoriosOficina> {
public:
    static QString prefix() { return u"ofrel"_s; }
    // SetUp empties exactly these tables, so a test that writes to another one must add it here or
    // its rows can reach later tests.
    static QStringList tables()
    {
        return {u"os"_s,       u"osdet"_s,   u"estoque"_s, u"recpag"_s,  u"formapag"_s, u"veiculos"_s, u"cliente"_s,
                u"contador"_s, u"empresa"_s, u"vendedor"_s, u"tiposer"_s, u"configgr"_s};
    }

protected:
    void SetUp() override
    {
        // The script has to be active before a builder runs: a refused date or a missing plate
        // opens a message box, and nobody is there to answer it.
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        clear(tables());
        run(u"insert into contador (recno,anoatual,os,orcamento) values (1,'26',1,1)"_s);
        run(u"insert into empresa (descricao) values ('LOJA')"_s);
        // One item of each product type, because the reports choose the column of an order line by
        // the type found here. The costs 30, 5 and 1 are what the profitability report falls back
        // on when a line has no unit price of its own.
        run(u"insert into estoque (empresa,codigo,descricao,tipoproduto,precocusto) values "
            "('LOJA','S1','REVISAO','Serviço',30),('LOJA','P1','FILTRO','Produto',5),('LOJA','M1','GRAXA','Matéria Prima',1)"_s);
        // The card's 5 is a percentage fee: the reports divide by 0.95 to get the gross amount, so
        // 95 becomes 100. Cash has 0 and stays as it is.
        run(u"insert into formapag (descricao,administracao) values ('DINHEIRO',0),('CARTAO',5)"_s);
        shell::HubContext& d = hub();
        d.setSetting(u"NomeEmpresa"_s, u"OFICINA TESTE"_s);
        d.setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        d.setSetting(u"MultiEmpresa"_s, u"N"_s);
        d.setSetting(u"GlobalMoeda"_s, u"R$"_s);
        d.setSetting(u"DataDisplay"_s, u"10/12/2026"_s);
        // Rights change what the menu lists, so every test starts with none and grants the ones it
        // needs.
        d.ListaDireitos.clear();
    }
    void TearDown() override { ui::MessageBoxScript::clear(); }

    // Dates are passed as typed text, dd/MM/yyyy, and not as QDate, so a test can also hand in an
    // impossible date such as 31/02/2026 or the blank mask that leaves the start open.
    static FiltroOficina periodo(const QString& inicio = u"01/12/2026"_s, const QString& fim = u"10/12/2026"_s)
    {
        FiltroOficina f;
        f.inicio = inicio;
        f.fim = fim;
        return f;
    }
    // Runs a builder; a stop (a refused date, a missing plate) gives null.
    template <class F>
    static Relatorio guarded(F builder)
    {
        Relatorio r;
        // When the builder aborts, the assignment never happens and r keeps its null value. Tests
        // that expect a report call the builder directly; only those that expect a refusal go
        // through here.
        ui::runGuarded([&] { r = builder(); });
        return r;
    }
    static QString lastBox()
    {
        // The script keeps the boxes shown since the last clear, so this is the newest of them;
        // with none shown the result is an empty string, not an error.
        const auto& shown = ui::MessageBoxScript::shown();
        return shown.empty() ? QString() : shown.back().text;
    }
    // The paper of a report, line by line.
    static QString paper(const Relatorio& r, const QString& name) { return workshop_testing::paperLines(r, name); }
    // Turns the paper's Brazilian notation into a number: the thousands points go first and only
    // then does the comma become the decimal point, so 1.250,50 gives 1250.5. In the other order
    // the new decimal point would be removed too.
    static double money(const QString& t) { return QString(t).remove(u'.').replace(u',', u'.').toDouble(); }
    // The amounts that follow a text on its line of the paper, up to the
    // next word that is not an amount.
    static QList<double> amountsAfter(const QString& text, const QString& word, int count)
    {
        QList<double> out;
        // Two decimals after a comma are required, so dates, document numbers and whole numbers do
        // not pass for amounts and end the reading.
        static const QRegularExpression amount(u"^-?[0-9.]+,[0-9]{2}$"_s);
        // Only the first occurrence is looked at. The text searched for must therefore be unique
        // on the paper or come first on the line that is wanted.
        const qsizetype at = text.indexOf(word);
        if (at < 0)
            return out;
        const qsizetype end = text.indexOf(u'\n', at);
        // The search stays on the line of the word found; on the last line, where no line break
        // follows, -1 takes the rest of the text. Skipping empty parts makes the padding between
        // columns irrelevant.
        const QStringList words = text.mid(at + word.size(), end < 0 ? -1 : end - at - word.size()).split(u' ', Qt::SkipEmptyParts);
        for (const QString& w : words) {
            if (!amount.match(w).hasMatch())
                break;
            out << money(w);
            // The count is an upper limit. A line with fewer amounts returns a shorter list, which
            // is why callers check the size before they index it.
            if (out.size() == count)
                break;
        }
        return out;
    }
};

// Only the first two orders belong in the report: the third record is a budget (tipo 3) and the
// fourth is dated the day before the period. Their large totals, 999 and 777, would show at once
// in any sum they leaked into.
TEST_F(RelatoriosOficina, ServicesReportSplitsItemsByTypeAndAddsTheLedgerPerPaymentForm)
{
    run(u"insert into os (empresa,numero,tipo,data,cliente,vendedor,nf,total,descontototal) values "
        "('LOJA','OS-00000001/26','0','2026-12-05','ANA','JOAO','000123',145,5),"
        "('LOJA','OS-00000002/26','0','2026-12-08','BIA','PEDRO','',0,0),"
        "('LOJA','OR-00000001/26','3','2026-12-06','ANA','JOAO','',999,0),"
        "('LOJA','OS-00000003/26','0','2026-11-30','ANA','JOAO','',777,0)"_s);
    // The first order's lines cover the three types and a code missing from the stock. Discounts
    // come to 15: 10% of the 100 unit price plus the header's 5. The surcharge is 5% of the unit
    // price 20, so 1, although two pieces were sold. The columns hold 90, 42 and 9, while the
    // total of 145 is the header's and includes the unknown item's 4.
    run(u"insert into osdet (empresa,numero,codigo,descricao,precovenda,qtde,desconto,vldesconto,acrescimo,total) values "
        "('LOJA','OS-00000001/26','S1','REVISAO',100,1,10,10,0,90),"
        "('LOJA','OS-00000001/26','P1','FILTRO',20,2,0,0,5,42),"
        "('LOJA','OS-00000001/26','M1','GRAXA',9,1,0,0,0,9),"
        "('LOJA','OS-00000001/26','X9','SEM CADASTRO',4,1,0,0,0,4),"
        "('LOJA','OR-00000001/26','S1','REVISAO',999,1,0,0,0,999)"_s);
    // Ledger rows are tied to an order by a document made of its number, or of its invoice number
    // as in 000123-F01, followed by the instalment. The row of tipo 1 and the one of the budget
    // must stay out, or cash would be far above 100.
    run(u"insert into recpag (empresa,tipo,documento,formapagamento,valorprevisto,valorreal) values "
        "('LOJA',2,'OS-00000001/26-F01','DINHEIRO',60,60),('LOJA',2,'OS-00000001/26-F02','Dinheiro',40,40),"
        "(null,4,'000123-F01','VALE',50,50),('LOJA',2,'OS-00000002/26-F01','CARTAO',100,95),"
        "('LOJA',1,'OS-00000001/26-F09','DINHEIRO',1000,1000),('LOJA',2,'OR-00000001/26-F01','DINHEIRO',999,999)"_s);
    // Holds the run's work tables; table() gives the actual name to query for a report's table. It
    // is declared before the report and lives until the end of the test, as the checks still read
    // from it.
    reports::internal::RunTables tabelas(hub());
    const Relatorio r = RelMovimentoServicos(hub(), tabelas, periodo());
    ASSERT_TRUE(r) << lastBox().toStdString();
    EXPECT_EQ(rows(u"select Documento,NotaFiscal,round(ValorServicos,2),round(ValorProdutos,2),round(ValorMateriaPrima,2),"
                   "round(Descontos,2),round(Acrescimo,2),round(Total,2) from "_s + tabelas.table(u"sangriaof"_s) + u" order by Documento"_s),
              (QStringList{u"OS-00000001/26|000123|90|42|9|15|1|145"_s, u"OS-00000002/26||0|0|0|0|0|0"_s}))
        << "the item's discount is its percentage of the unit price, once; a product not found adds to no column";
    // The two cash rows on one line; the form missing from formapag without
    // amounts; the card fee grossing up what was received.
    EXPECT_EQ(rows(u"select FormaPagamento,coalesce(round(Entrada,2),'-'),coalesce(round(Saida,2),'-') from "_s
                   + tabelas.table(u"fpagar"_s) + u" order by Recno"_s),
              (QStringList{u"(DINHEIRO)|100.00|100.00"_s, u"(VALE)|-|-"_s, u"(CARTAO)|100.00|95.00"_s, u"Total Geral|200.00|195.00"_s}));

    const QString text = paper(r, u"oficina-servicos.pdf"_s);
    EXPECT_TRUE(text.contains(u"Movimentação de Serviços"_s)) << text.toStdString();
    // Paper lines have their blanks collapsed, so the expected filter text goes through
    // simplified() to lose its leading blank.
    EXPECT_TRUE(text.contains(u" (Data >=01/12/2026) (Data <=10/12/2026)"_s.simplified())) << text.toStdString();
    // The order lines add up to "Total Geral:".
    QList<double> soma(6, 0);
    // Each seller has a single order in the period, so the seller's name is enough to find that
    // order's line.
    for (const QString& doc : {u"JOAO"_s, u"PEDRO"_s}) {
        const QList<double> v = amountsAfter(text, doc, 6);
        ASSERT_EQ(v.size(), 6) << doc.toStdString() << "\n" << text.toStdString();
        for (int i = 0; i < 6; ++i)
            soma[i] += v[i];
    }
    EXPECT_EQ(amountsAfter(text, u"Total Geral:"_s, 6), soma) << text.toStdString();
    EXPECT_EQ(soma, (QList<double>{90, 42, 9, 15, 1, 145}));
    EXPECT_EQ(amountsAfter(text, u"(DINHEIRO)"_s, 2), (QList<double>{100, 100}));
    EXPECT_EQ(amountsAfter(text, u"(CARTAO)"_s, 2), (QList<double>{100, 95}));
    // The voucher's form is not registered, so its line has no figures and the parser stops at
    // once.
    EXPECT_TRUE(amountsAfter(text, u"(VALE)"_s, 2).isEmpty());
    // The trailing blank matters: "Total Geral:" with a colon closes the orders, while this one
    // closes the payment forms.
    EXPECT_EQ(amountsAfter(text, u"Total Geral "_s, 2), (QList<double>{200, 195}));
}

// The two reports divide the same orders. Order 1 has received nothing and is pending. Order 5 is
// pending as well, though concluded, because its 40 has no ledger row. Order 2 is concluded with
// nothing to pay and order 3 is paid, so both are completed. Order 4, opened on 20/11 and
// concluded at the first instant of 01/12, is in neither.
TEST_F(RelatoriosOficina, CashReportsListPendingAndCompletedOrdersByTheirLedgerRows)
{
    run(u"insert into os (empresa,numero,tipo,data,conclusaoservico,cliente,placa,nf,cupomfiscal,total,descontototal) values "
        // open, no ledger rows: pending
        "('LOJA','OS-00000001/26','0','2026-12-02',null,'ANA','AAA1111','','',50,0),"
        // concluded with total 0 and no ledger rows: completed only
        "('LOJA','OS-00000002/26','0','2026-12-02','2026-12-03 10:00:00','BIA','BBB2222','','',0,0),"
        // concluded and paid: completed, its coupon as its number
        "('LOJA','OS-00000003/26','0','2026-12-03','2026-12-04 09:00:00','CAIO','CCC3333','55','000777',80,2),"
        // concluded at midnight of the first day: outside the completed report
        "('LOJA','OS-00000004/26','0','2026-11-20','2026-12-01 00:00:00','DINO','DDD4444','','',30,0),"
        // concluded, not paid: neither (its total is not 0)
        "('LOJA','OS-00000005/26','0','2026-12-04','2026-12-05 09:00:00','EVA','EEE5555','','',40,0)"_s);
    run(u"insert into osdet (empresa,numero,codigo,descricao,precovenda,qtde,desconto,vldesconto,total) values "
        "('LOJA','OS-00000001/26','S1','REVISAO',50,1,10,5,45),('LOJA','OS-00000001/26','X9','AVULSO',5,1,0,0,5),"
        "('LOJA','OS-00000003/26','P1','FILTRO',82,1,0,0,82)"_s);
    run(u"insert into recpag (empresa,tipo,documento,formapagamento,valorprevisto,valorreal) values "
        "('LOJA',2,'OS-00000003/26-F01','DINHEIRO',30,30),('LOJA',2,'OS-00000003/26-F02','CARTAO',50,40),"
        // another document beginning with -F: it matches no order without invoice
        "('LOJA',2,'-F01','DINHEIRO',7,7)"_s);
    reports::internal::RunTables tabelas(hub());
    // Both builders fill this same work table, so the pending rows must be checked before the
    // completed report runs and replaces them.
    const auto listed = [&] {
        return rows(u"select Documento,NotaFiscal,Placa,round(ValorServicos,2),round(ValorProdutos,2),round(Descontos,2) from "_s
                    + tabelas.table(u"sangriaof"_s) + u" order by Documento"_s);
    };
    const Relatorio pendente = RelMovimentoCaixaPendente(hub(), tabelas, periodo());
    ASSERT_TRUE(pendente);
    // Unlike in the services report, a code missing from the stock counts as a part here: the 5 of
    // X9 goes to the products column instead of to none.
    EXPECT_EQ(listed(), (QStringList{u"OS-00000001/26||AAA1111|45|5|5"_s, u"OS-00000005/26||EEE5555|0|0|0"_s}))
        << "the discount counted once; a product not found is a part";
    const QString p = paper(pendente, u"oficina-caixa-pendente.pdf"_s);
    EXPECT_TRUE(p.contains(u"Movimentação do Caixa Pendente de Recebimento"_s)) << p.toStdString();
    // The fourth figure is the discount as a percentage of the amount before discount: 5 / (50 +
    // 5) = 9.09.
    EXPECT_EQ(amountsAfter(p, u"AAA1111 ANA"_s, 5), (QList<double>{45, 5, 5, 9.09, 50})) << p.toStdString();
    EXPECT_EQ(amountsAfter(p, u"EEE5555 EVA"_s, 5), (QList<double>{0, 0, 0, 0, 40})) << p.toStdString();
    // The percentage is worked out again from the totals, 5 / (90 + 5) = 5.26, and is not the sum
    // of the lines' percentages.
    EXPECT_EQ(amountsAfter(p, u"Total:"_s, 5), (QList<double>{45, 5, 5, 5.26, 90})) << p.toStdString();

    const Relatorio concluido = RelMovimentoCaixaConcluido(hub(), tabelas, periodo());
    ASSERT_TRUE(concluido);
    // The invoice column shows the coupon 000777 although the order also has nf 55: the coupon is
    // preferred when there is one.
    EXPECT_EQ(listed(), (QStringList{u"OS-00000002/26||BBB2222|0|0|0"_s, u"OS-00000003/26|000777|CCC3333|0|82|2"_s}));
    // The card's gross comes from the expected 50, so 50 / 0.95 = 52.63, and not from the 40
    // received. The services report starts from the received amount instead, so the two
    // calculations must not be merged without changing one of them.
    EXPECT_EQ(rows(u"select FormaPagamento,round(Entrada,2) from "_s + tabelas.table(u"fpagar"_s) + u" order by Recno"_s),
              (QStringList{u"(DINHEIRO)|30"_s, u"(CARTAO)|52,63"_s, u"Total Geral|82,63"_s}));
    const QString c = paper(concluido, u"oficina-caixa-concluido.pdf"_s);
    EXPECT_TRUE(c.contains(u"Movimentação do Caixa Recebimento Concluído"_s)) << c.toStdString();
    QList<double> soma(2, 0);
    for (const QString& cliente : {u"BIA"_s, u"CAIO"_s}) {
        const QList<double> v = amountsAfter(c, cliente, 3);
        ASSERT_EQ(v.size(), 3) << cliente.toStdString() << "\n" << c.toStdString();
        soma[0] += v[1];
        soma[1] += v[2];
    }
    // The first of the three amounts is left out on both sides; only the last two are compared as
    // sums.
    EXPECT_EQ(amountsAfter(c, u"Total:"_s, 3).mid(1), soma) << c.toStdString();
    EXPECT_EQ(amountsAfter(c, u"Total Geral"_s, 1), QList<double>{82.63});
}

TEST_F(RelatoriosOficina, ProfitabilityCostsEachLineAndServiceTimeCountsThirtyDayMonths)
{
    run(u"insert into os (empresa,numero,tipo,data,cliente,nf,total,descontototal,previsaoservico,conclusaoservico,placa,tiposervico) values "
        "('LOJA','OS-00000001/26','0','2026-12-02','ANA','',125,5,'2026-01-31 10:00:00','2026-03-01 12:30:00','AAA1111','MECANICA'),"
        "('LOJA','OS-00000002/26','0','2026-12-03','BIA','',0,0,'2026-12-09 08:00:00',null,'BBB2222','MECANICA'),"
        "('LOJA','OS-00000003/26','0','2026-12-03','CAIO','',10,0,null,null,'','MECANICA LEVE')"_s);
    // A unit price of 0 on the line means the stock's cost is used, while any other value wins
    // over it. This gives the first order 30 for the service, and 2 x 7 + 5 of header discount =
    // 19 for the parts.
    run(u"insert into osdet (empresa,numero,codigo,descricao,precovenda,precounitario,qtde,desconto,total) values "
        "('LOJA','OS-00000001/26','S1','REVISAO',100,0,1,0,100),"
        "('LOJA','OS-00000001/26','P1','FILTRO',15,7,2,0,30),"
        "('LOJA','OS-00000002/26','P1','FILTRO',0,0,1,0,0),"
        "('LOJA','OS-00000003/26','X9','AVULSO',10,0,1,0,10)"_s);
    reports::internal::RunTables tabelas(hub());
    FiltroOficina f = periodo();
    f.situacao = u"MECANICA"_s;
    const Relatorio r = RelRentabilidade(hub(), tabelas, f);
    ASSERT_TRUE(r);
    // Exact situation: the third order is left out. The filter's cost is
    // the line's unit price (7), not the product's (5); the header's
    // discount is a cost of the parts.
    EXPECT_EQ(rows(u"select Documento,round(CustosServicos,2),round(CustosProdutos,2),round(LucroReal,2),"
                   "coalesce(round(LucroPercentual,2),'-') from "_s + tabelas.table(u"sangriaof"_s) + u" order by Documento"_s),
              (QStringList{u"OS-00000001/26|30|19|81|64.80"_s, u"OS-00000002/26|0|5|-5|-"_s}));
    const QString text = paper(r, u"oficina-rentabilidade.pdf"_s);
    EXPECT_TRUE(text.contains(u"Rentabilidade por O.S."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"64,80"_s));
    // Costs, values, profit (and Lc% for ANA only) and total on each line;
    // the totals line sums all but the per cent.
    QList<double> ana = amountsAfter(text, u"ANA 02/12/26"_s, 7);
    const QList<double> bia = amountsAfter(text, u"BIA 03/12/26"_s, 7);
    ASSERT_EQ(ana.size(), 7) << text.toStdString();
    ASSERT_EQ(bia.size(), 6) << "no Lc% for a total of 0\n" << text.toStdString();
    // Drops the percentage, sixth of the seven figures, so that both orders have the same six
    // columns and can be added position by position.
    ana.removeAt(5);
    QList<double> soma;
    for (int i = 0; i < 6; ++i)
        soma << ana[i] + bia[i];
    EXPECT_EQ(amountsAfter(text, u"Total:"_s, 7), soma) << text.toStdString();
    EXPECT_EQ(soma, (QList<double>{30, 24, 100, 30, 76, 125}));

    // Service time: the situation's beginning; open orders count until now.
    const Relatorio t = RelTempoAtendimento(hub(), tabelas, f, QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    ASSERT_TRUE(t);
    const QStringList tempo = rows(u"select Documento,Vendedor from "_s + tabelas.table(u"sangriaof"_s) + u" order by Documento"_s);
    // All three orders appear now: the filter MECANICA also takes MECANICA LEVE, which the
    // profitability report left out.
    ASSERT_EQ(tempo.size(), 3);
    // With months of 30 days this is 2 x 30 + (1 - 31) = 30 days, where the calendar gives 29. The
    // format is days, a point, then hours, minutes and seconds.
    EXPECT_EQ(tempo[0], u"OS-00000001/26|30.02:30:00"_s) << "31/01 to 01/03 counts as 30 days";
    // Still open, so it counts from 09/12 08:00 to the given 10/12 09:00: one day and one hour.
    EXPECT_EQ(tempo[1], u"OS-00000002/26|01.01:00:00"_s);
    const QString pt = paper(t, u"oficina-tempo.pdf"_s);
    EXPECT_TRUE(pt.contains(u"Tempo de Atendimento de Ordem de Serviço"_s)) << pt.toStdString();
    EXPECT_TRUE(pt.contains(u"30.02:30:00"_s)) << pt.toStdString();
}

TEST_F(RelatoriosOficina, HistoryNeedsAPlateAndListsOrdersAndBudgets)
{
    run(u"insert into os (empresa,numero,tipo,data,placa,vendedor) values ('LOJA','OS-00000001/26','0','2026-12-02','AAA1111','JOAO'),"
        "('LOJA','OR-00000001/26','3','2026-12-01','AAA1111','PEDRO'),('LOJA','OS-00000009/26','0','2026-12-01','ZZZ9999','JOAO')"_s);
    run(u"insert into osdet (empresa,numero,codigo,descricao,qtde,vendedor) values ('LOJA','OS-00000001/26','S1','REVISAO',1,'CARLOS'),"
        "('LOJA','OR-00000001/26','P1','FILTRO',2,''),('LOJA','OS-00000009/26','P1','OUTRO CARRO',1,'')"_s);
    reports::internal::RunTables tabelas(hub());
    FiltroOficina f = periodo();
    f.legendaPlaca = u"Placa"_s;
    // The plate is still empty here, so the builder has to stop; its message names the field by
    // the caption set in the filter and not by a fixed word.
    EXPECT_FALSE(guarded([&] { return RelHistoricoVeiculo(hub(), tabelas, f); }));
    EXPECT_EQ(lastBox(), u"ana, Você precisa definir qual (Placa) para Geração do Relatório !!!"_s);
    f.placa = u"AAA1111"_s;
    f.tipoOficina = u"Veículo"_s;
    const Relatorio r = RelHistoricoVeiculo(hub(), tabelas, f);
    ASSERT_TRUE(r);
    // The work table's columns are reused: Referente has the item's description and Apagar its
    // quantity. The employee is the line's own, CARLOS, and falls back to the header's, PEDRO,
    // when the line has none.
    EXPECT_EQ(rows(u"select Documento,Referente,round(Apagar,0),Vendedor from "_s + tabelas.table(u"analitic"_s)
                   + u" order by Documento,DataVencimento"_s),
              (QStringList{u"OR-00000001/26|FILTRO|2|PEDRO"_s, u"OS-00000001/26|REVISAO|1|CARLOS"_s}));
    const QString text = paper(r, u"oficina-historico.pdf"_s);
    EXPECT_TRUE(text.contains(u"Histórico de Veículo"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"(Placa = AAA1111)"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"OUTRO CARRO"_s));
}

TEST_F(RelatoriosOficina, PreventiveOrdersAreWrittenOnceAndContractsListTheirCustomers)
{
    run(u"insert into cliente (fantasia,nome,fonecomercial,apelido) values ('ANA','ANA','3333-4444','ANINHA')"_s);
    // Only the first two vehicles get preventive orders. The third has no contract number and the
    // fourth no customer, and each of these is enough to be skipped.
    run(u"insert into veiculos (placa,cliente,contratonumero,contratovencimento,preventiva) values "
        "('AAA1111','ANA','C-1','2026-12-05','2'),('BBB2222','BIA','C-2','2026-12-31',''),"
        "('CCC3333','CAIO','','2026-12-06','1'),('DDD4444','','C-4','2026-12-07','1')"_s);
    const int feitas = RelGerarPreventiva(hub(), periodo());
    EXPECT_EQ(feitas, 4);
    EXPECT_EQ(lastBox(), u"ana, Geração de Preventiva realizada com Sucesso !!!"_s);
    // Each vehicle gets two orders, counted from 10/12/2026 in steps of 30 days times its
    // preventiva value. With 2 the steps are 60 and 120 days, 08/02 and 09/04; an empty value
    // counts as 1 and gives 30 and 60 days, 09/01 and 08/02.
    EXPECT_EQ(rows(u"select placa,date_format(data,'%Y-%m-%d'),tipo,operador,cliente,tiposervico,empresa from os order by placa,data"_s),
              (QStringList{u"AAA1111|2027-02-08|0|Devezi|ANA|Preventiva|LOJA"_s, u"AAA1111|2027-04-09|0|Devezi|ANA|Preventiva|LOJA"_s,
                           u"BBB2222|2027-01-09|0|Devezi|BIA|Preventiva|LOJA"_s, u"BBB2222|2027-02-08|0|Devezi|BIA|Preventiva|LOJA"_s}));
    EXPECT_EQ(value(u"select count(distinct numero) from os where numero like 'OS-%'"_s), u"4"_s);
    // Running it again in the same month adds none.
    EXPECT_EQ(RelGerarPreventiva(hub(), periodo()), 0);
    EXPECT_EQ(value(u"select count(*) from os"_s), u"4"_s);
    // A refused date stops before anything is written.
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(ui::runGuarded([&] { RelGerarPreventiva(hub(), periodo(u"31/02/2026"_s)); }));
    EXPECT_EQ(lastBox(), u"ana a data Ínicio está Incorreta, por favor Verifique."_s);

    // The contracts ending by the 10th, with the customer's contact.
    reports::internal::RunTables tabelas(hub());
    // With the start left blank only the end limits the list, so the contract of 31/12 is out.
    // CAIO is listed even without a contract number or a customer record, so his contact and phone
    // are null, while the vehicle without a customer is left out.
    const Relatorio r = RelContratoVencendo(hub(), tabelas, periodo(u"  /  /    "_s));
    ASSERT_TRUE(r);
    EXPECT_EQ(rows(u"select Cliente,date_format(DataVencimento,'%Y-%m-%d'),coalesce(Contato,'-'),coalesce(Fone,'-') from "_s + tabelas.table(u"analitic"_s)
                   + u" order by Recno"_s),
              (QStringList{u"ANA|2026-12-05|ANINHA|3333-4444"_s, u"CAIO|2026-12-06|-|-"_s}));
    const QString text = paper(r, u"oficina-contratos.pdf"_s);
    EXPECT_TRUE(text.contains(u"Contratos que estão Vencendo"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"ANINHA"_s) && text.contains(u"3333-4444"_s)) << text.toStdString();
}

// Number 3 exists only in another company, so for this one it is missing. Number 2 is held by an
// order and must not be listed.
TEST_F(RelatoriosOficina, MissingInvoiceNumbersAreThoseNoOrderHolds)
{
    run(u"insert into os (empresa,numero,tipo,nf) values ('LOJA','OS-1','0','000001'),('LOJA','OS-2','0','2'),('LOJA','OS-4','0','4'),"
        "('OUTRA','OS-3','0','3')"_s);
    FiltroOficina f;
    f.de = u"1"_s;
    f.ate = u"5"_s;
    const Relatorio r = RelNotasAusentes(hub(), f);
    ASSERT_TRUE(r);
    const QString text = r->text();
    EXPECT_TRUE(text.contains(u"Notas Fiscais Faltantes"_s)) << text.toStdString();
    const QStringList lines = text.split(u'\n');
    EXPECT_TRUE(lines.contains(u"3"_s) || text.contains(u"\n3"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"\n2\n"_s)) << text.toStdString();
    // A range whose start is above its end is refused with a message, and no empty report is made.
    f.de = u"5"_s;
    f.ate = u"1"_s;
    EXPECT_FALSE(guarded([&] { return RelNotasAusentes(hub(), f); }));
    EXPECT_TRUE(lastBox().contains(u"de / até"_s)) << lastBox().toStdString();
}

TEST_F(RelatoriosOficina, TheMenuOpensFromItsKeyAndShowsTheControlsOfEachReport)
{
    workshop::registerScreens();
    run(u"insert into configgr (NomeLabelPlaca) values ('Placa')"_s);
    shell::Screens::open(hub(), QString(workshop::screens::RelatoriosOficina));
    auto* tela = shell::Screens::openOf<TRelatoriosOficina>();
    ASSERT_TRUE(tela) << "the menu's key opens the report menu, not the stand-in";
    EXPECT_EQ(tela->windowTitle(), u"Geração de Relatórios"_s);
    EXPECT_EQ(tela->TipoRelatorio->item(0)->text(), relatorio::GerarPreventiva) << "without the contracts right";
    EXPECT_EQ(tela->TipoRelatorio->count(), 8);
    // The proposed period runs from the first of the month to today by the machine's clock, not by
    // the 10/12/2026 set as DataDisplay, so the expected texts are computed too.
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(tela->DocumentoInicio->text(), QDate(hoje.year(), hoje.month(), 1).toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(tela->DocumentoFim->text(), hoje.toString(u"dd/MM/yyyy"_s));
    EXPECT_EQ(tela->LbPlaca->text(), u"Placa"_s);

    // Choosing the item is enough to switch the controls, with no click needed. A name missing
    // from the list gives a null item and so no selection, and the visibility checks that follow
    // would fail.
    const auto escolhe = [&](const QString& nome) {
        tela->TipoRelatorio->setCurrentItem(tela->TipoRelatorio->findItems(nome, Qt::MatchExactly).value(0));
    };
    escolhe(relatorio::Historico);
    EXPECT_TRUE(tela->CbVeiculo->isVisible());
    EXPECT_FALSE(tela->CbFuncionario->isVisible());
    EXPECT_FALSE(tela->CbEmpresa->isVisible()) << "one company";
    escolhe(relatorio::Servicos);
    EXPECT_TRUE(tela->CbFuncionario->isVisible());
    EXPECT_FALSE(tela->CbVeiculo->isVisible());
    escolhe(relatorio::NotasFaltantes);
    EXPECT_TRUE(tela->EdInicio->isVisible());
    EXPECT_FALSE(tela->CbSituacao->isVisible());
    for (const char* calendario : {"Image1", "Image2"}) {
        auto* b = tela->findChild<QPushButton*>(QLatin1String(calendario));
        ASSERT_TRUE(b) << calendario;
        // Either a picture or a caption will do; the check fails only for a button that has
        // neither.
        EXPECT_FALSE(b->icon().availableSizes().isEmpty() && b->text().isEmpty()) << calendario << " shows nothing";
    }
    testing_support::keepPicture(tela, u"relatorios-oficina.png"_s);

    // A wrong start date stops the report with the date check's message.
    escolhe(relatorio::Rentabilidade);
    tela->DocumentoInicio->setText(u"31/02/2026"_s);
    // No guard is needed around the click: the screen deals with the stop itself and must stay
    // open with its usual title.
    QTest::mouseClick(tela->Siga, Qt::LeftButton);
    EXPECT_EQ(lastBox(), u"ana a data Ínicio está Incorreta, por favor Verifique."_s);
    EXPECT_EQ(tela->windowTitle(), u"Geração de Relatórios"_s);
    tela->close();
    // Runs the pending deferred deletions now, so that the closed screen does not linger while a
    // second one is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // With the right, the contracts come first.
    hub().ListaDireitos = {u"oficinarelcontratovencer"_s};
    // Built directly and not through the screen table, after the right is granted, because the
    // list is already filled when the constructor returns.
    TRelatoriosOficina comDireito(hub());
    EXPECT_EQ(comDireito.TipoRelatorio->item(0)->text(), relatorio::ContratosVencendo);
    EXPECT_EQ(comDireito.TipoRelatorio->count(), 9);
}

} // namespace
