// The archive screen: rows of a period, kind and company moved between the
// live tables and their history twins, one transaction per table pair.
#include "hubtest.h"
#include "refusedrows.h"
#include "admin/backup/arquivamento.h"
#include "data/documentkinds.h"
#include "data/tabledef.h"
#include "platform/ui/messagebox.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace testing_support;
using admin::internal::TArquivamento;

namespace {

// Sets every item of the list, so ticks left from an earlier step are cleared. A name that matches
// no item is ignored without a word, and the test then sees the screen act as if less had been
// ticked.
void tick(QListWidget* list, const QStringList& items)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(items.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// One hub and database serve the suite, and SetUp empties the tables before each test. A test
// fills the live or history tables, runs the screen through prepare, tick and a queued answer,
// then reads both sides of the move back from the server.
class Arquivamento : public HubTest {
protected:
    // The production and dental tables, each live one beside its history. The seven weekday tables
    // have a single history, agnhst, in common.
    static QStringList productionAndDental()
    {
        return {"producao", "prodhst", "produtos", "prodthst", "matprima", "matphst", "processo", "prochst", "radiog",
                "radioghst", "radiogdt", "radiogdthst", "fotorad", "fotoradhst", "segunda", "terca", "quarta", "quinta",
                "sexta", "sabado", "domingo", "agnhst"};
    }
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("arq"));
        for (const char* t : {"recpag", "hstconta", "caixa", "caixahst", "venda", "vendadet", "movihst", "dethst", "os", "osdet",
                              "oshst", "osdethst"})
            hub().schema().RebuildTable(QString::fromLatin1(t), false);
        for (const QString& t : productionAndDental())
            hub().schema().RebuildTable(t, false);
        serverExec(QStringLiteral("create table if not exists `%1`.empresav (recno int auto_increment primary key, documento varchar(60))")
                       .arg(tmp()));
        serverExec(QStringLiteral("delete from `%1`.empresav").arg(tmp()));
        serverExec(QStringLiteral("insert into `%1`.empresav (documento) values ('A'), ('B')").arg(tmp()));
    }
    // Also called by hand in tests that run several cases, to start each from empty tables. Only
    // rows are removed: a column altered by a test stays altered, and the recno counters go on
    // from where they were.
    void SetUp() override
    {
        for (const char* t : {"recpag", "hstconta", "caixa", "caixahst", "venda", "vendadet", "movihst", "dethst", "os", "osdet",
                              "oshst", "osdethst"})
            serverExec(QStringLiteral("delete from `%1`.%2").arg(base(), QString::fromLatin1(t)));
        for (const QString& t : productionAndDental())
            serverExec(QStringLiteral("delete from `%1`.%2").arg(base(), t));
        serverExec(QStringLiteral("drop trigger if exists `%1`.falha").arg(base()));
        hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
        // The user's visible companies.
        ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.empresav").arg(tmp())));
        ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.empresav (descricao) values ('A'), ('B')").arg(tmp())));
    }
    // Brings the screen to a known state: the direction, January 2006 and the company. A test that
    // needs other dates overwrites them after this call. The final ASSERT returns only from this
    // helper, so the caller goes on after the failure is recorded.
    void prepare(TArquivamento& screen, bool back, const QString& company)
    {
        screen.prepare(0, back ? QStringLiteral("Trazer do Histórico") : QStringLiteral("Enviar para Histórico"));
        screen.HistoricoInicio->setText(QStringLiteral("01/01/2006"));
        screen.HistoricoFim->setText(QStringLiteral("31/01/2006"));
        screen.CbEmpresaHst->setCurrentIndex(screen.CbEmpresaHst->findText(company));
        ASSERT_EQ(screen.CbEmpresaHst->currentText(), company);
    }
    // The screen run once on a page with `items` ticked, SIM to its question.
    void runPage(bool back, QListWidget* TArquivamento::*page, const QStringList& items)
    {
        TArquivamento screen(hub());
        prepare(screen, back, QStringLiteral("A"));
        screen.Paginas->setCurrentWidget(screen.*page);
        tick(screen.*page, items);
        // The question appears while click() runs, so its answer has to be waiting beforehand.
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        screen.Siga->click();
    }
    QStringList rows(const QString& table, const QString& columns)
    {
        // concat_ws leaves out null columns together with their separator: numero VN-1 with a null
        // coo reads VN-1, not VN-1|. A test that must see the null wraps the column in ifnull.
        return serverRows(QStringLiteral("select concat_ws('|', %1) x from `%2`.%3 order by recno").arg(columns, base(), table));
    }
    // The same in name order, for tables whose rows come back with new
    // Recnos in any order.
    QStringList sorted(const QString& table, const QString& columns)
    {
        QStringList list = rows(table, columns);
        // The sort goes by character code, so capitals come before small letters: P1 stands ahead
        // of de B in the expected lists.
        list.sort();
        return list;
    }
    // The caption of the last message, with its text when it is not the
    // expected one.
    QString lastCaption() const
    {
        // With no message shown the caption is empty, so a check that it does not begin with
        // Sucesso would pass on silence. The callers that expect a failure therefore look at the
        // message text too.
        const auto& shown = ui::MessageBoxScript::shown();
        return shown.empty() ? QString() : shown.back().caption;
    }
    QString lastMessage() const
    {
        const auto& shown = ui::MessageBoxScript::shown();
        return shown.empty() ? QString() : shown.back().caption + QStringLiteral(": ") + shown.back().text;
    }
    // Runs `move` with every insert into `table` refused, and expects the
    // refusal shown instead of a success.
    void withFailingInserts(const QString& table, const std::function<void()>& move)
    {
        {
            // The refusal lasts as long as this object, and the inner block ends it before the
            // results are read.
            const testing_support::RefusedChanges refused(base(), table, testing_support::RefusedChanges::Insert);
            move();
        }
        EXPECT_FALSE(lastCaption().startsWith(QStringLiteral("Sucesso")));
        EXPECT_TRUE(lastMessage().contains(testing_support::RefusedChanges::message())) << qPrintable(lastMessage());
    }
};

// The same seven rows are put through both cases, and only the ticks differ. Each case checks
// three things: the filter text the screen built, the rows that reached the history, and the
// number left behind in the ledger.
TEST_F(Arquivamento, LedgerRowsOfTheKindsPeriodAndCompanyMoveWithNewRecnos)
{
    struct Case {
        QStringList ticks;
        QString filter;
        QStringList moved;  // the documento of the rows that move
    };
    // Rows 1, 2 and 3 are of kinds 3 and 6, paid in January under company A, row 2 on the last
    // day. Row 4 has another kind, row 5 another company, row 6 a February date and row 7 no date.
    // With Apenas Conciliado ticked, row 1 (NAO) and row 2 (null) drop out as well, which leaves
    // row 3.
    const Case cases[] = {
        {{"Contas Pagas", "Comissões Pagas"},
         "(Tipo=3 or Tipo=6) and DataPagamento>='2006-01-01' and DataPagamento<='2006-01-31' and Empresa='A'",
         {"paga", "comissao", "paga conciliada"}},
        {{"Contas Pagas", "Comissões Pagas", "Apenas Conciliado"},
         "(Tipo=3 or Tipo=6) and Conciliado='SIM' and DataPagamento>='2006-01-01' and DataPagamento<='2006-01-31' and Empresa='A'",
         {"paga conciliada"}},
    };
    for (const Case& c : cases) {
        SetUp();
        ui::MessageBoxScript::clear();
        // The old row at recno 500 pushes the counter of the history past 500. The live rows hold
        // recnos 1 to 7, so finding them above 500 proves that the history gave them numbers of
        // its own.
        serverExec(QStringLiteral("insert into `%1`.hstconta (recno, documento) values (500, 'antiga')").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.recpag (recno, tipo, empresa, datapagamento, conciliado, documento) values "
                                  "(1, 3, 'A', '2006-01-10', 'NAO', 'paga'), (2, 6, 'A', '2006-01-31', null, 'comissao'), "
                                  "(3, 3, 'A', '2006-01-20', 'SIM', 'paga conciliada'), (4, 4, 'A', '2006-01-15', 'SIM', 'recebida'), "
                                  "(5, 3, 'B', '2006-01-10', 'SIM', 'outra empresa'), (6, 3, 'A', '2006-02-01', 'SIM', 'fevereiro'), "
                                  "(7, 3, 'A', null, 'SIM', 'sem data')")
                       .arg(base()));
        TArquivamento screen(hub());
        prepare(screen, false, QStringLiteral("A"));
        // No page is chosen, so the test relies on the screen opening at the ledger list.
        tick(screen.ListaFinanceiro, c.ticks);
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        screen.Siga->click();

        EXPECT_EQ(screen.FiltroHistorico, c.filter);
        QStringList moved = serverRows(QStringLiteral("select documento x from `%1`.hstconta where recno>500 order by recno").arg(base()));
        EXPECT_EQ(moved, c.moved);
        // Seven rows less three leaves 4 in the first case, seven less one leaves 6 in the second.
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.recpag").arg(base())), QString::number(7 - c.moved.size()));
        EXPECT_TRUE(lastCaption().startsWith(QStringLiteral("Sucesso (Duração="))) << qPrintable(lastMessage());
    }
}

// Bringing back is wider than sending: Contas Pagas also takes Tipo 1, and a row without a payment
// date passes beside those of January. The company still holds, so aberta B stays in the history
// until the second screen asks for every company.
TEST_F(Arquivamento, LedgerBringBackTakesUndatedRowsOfTheCompanyOnly)
{
    serverExec(QStringLiteral("insert into `%1`.hstconta (tipo, empresa, datapagamento, documento) values "
                              "(1, 'A', null, 'aberta A'), (1, 'B', null, 'aberta B'), (3, 'A', '2006-01-05', 'paga A'), "
                              "(3, 'A', '2005-12-31', 'dezembro'), (4, 'A', null, 'recebida A')")
                   .arg(base()));
    TArquivamento screen(hub());
    prepare(screen, true, QStringLiteral("A"));
    tick(screen.ListaFinanceiro, {"Contas Pagas"});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    screen.Siga->click();
    EXPECT_EQ(screen.FiltroHistorico,
              QStringLiteral("((Tipo=3 or Tipo=1)) and ((DataPagamento between '2006-01-01' and '2006-01-31') or DataPagamento is null)"
                             " and Empresa='A'"));
    // dezembro is of kind 3 but dated one day before the period, and recebida A is undated but of
    // kind 4, so neither comes back.
    EXPECT_EQ(rows("recpag", "documento"), (QStringList{"aberta A", "paga A"}));

    // The blank entry: every company.
    TArquivamento all(hub());
    prepare(all, true, QStringLiteral(" "));
    tick(all.ListaFinanceiro, {"Contas Pagas"});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    all.Siga->click();
    EXPECT_FALSE(all.FiltroHistorico.contains(QStringLiteral("Empresa")));
    // The second run has taken aberta B; the date and the kind still hold back the other two.
    EXPECT_EQ(rows("hstconta", "documento"), (QStringList{"dezembro", "recebida A"}));
}

// The sale goes to movihst and its two lines to dethst, then both return. The order OR-1 in the
// same table and OS-1 in os have the same date and company, so only their kind or table can keep
// them in place.
TEST_F(Arquivamento, OnlyVendaMovesTheDocumentsAndBringsThemBackWithTheirCoo)
{
    serverExec(QStringLiteral("insert into `%1`.venda (numero, tipo, data, empresa, coo) values ('VN-1', '1', '2006-01-10', 'A', '004321'), "
                              "('OR-1', '3', '2006-01-10', 'A', null)").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.vendadet (numero, tipo, data, empresa, codigo) values ('VN-1', '1', '2006-01-10', 'A', 'P1'), "
                              "('VN-1', '1', '2006-01-10', 'A', 'P2')").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.os (numero, tipo, data, empresa) values ('OS-1', '1', '2006-01-10', 'A')").arg(base()));
    {
        TArquivamento screen(hub());
        prepare(screen, false, QStringLiteral("A"));
        screen.Paginas->setCurrentWidget(screen.ListaEstoque);
        tick(screen.ListaEstoque, {"Venda"});
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        screen.Siga->click();
        // coo is compared as text, with its leading zeros, since a copy through a number would
        // lose them.
        EXPECT_EQ(rows("movihst", "numero, coo"), QStringList{"VN-1|004321"});
        EXPECT_EQ(rows("dethst", "codigo"), (QStringList{"P1", "P2"}));
        EXPECT_EQ(rows("venda", "numero"), QStringList{"OR-1"});
        EXPECT_EQ(rows("os", "numero"), QStringList{"OS-1"});  // no service-order step
        EXPECT_TRUE(rows("oshst", "numero").isEmpty());
    }
    TArquivamento back(hub());
    prepare(back, true, QStringLiteral("A"));
    back.Paginas->setCurrentWidget(back.ListaEstoque);
    tick(back.ListaEstoque, {"Venda"});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    back.Siga->click();
    // ifnull shows the null coo of OR-1 as a dash. VN-1 now comes second because it was inserted
    // again and received a higher recno.
    EXPECT_EQ(rows("venda", "numero, ifnull(coo, '-')"), (QStringList{"OR-1|-", "VN-1|004321"}));
    EXPECT_EQ(rows("vendadet", "codigo"), (QStringList{"P1", "P2"}));
    EXPECT_TRUE(rows("movihst", "numero").isEmpty());
}

// The service orders ticked with the sales move those two kinds only: an
// expedition (tipo 'E') stays among the documents.
TEST_F(Arquivamento, ServiceOrdersWithSalesMoveNoOtherKind)
{
    // Each table holds one document of a ticked kind and one of another: VN-1 of tipo 1 against
    // EX-1 of tipo E, OS-1 of tipo 0 against OR-1 of tipo 3. Dates and company are equal, so the
    // kind alone decides.
    serverExec(QStringLiteral("insert into `%1`.venda (numero, tipo, data, empresa) values ('VN-1', '1', '2006-01-10', 'A'), "
                              "('EX-1', 'E', '2006-01-10', 'A')").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.os (numero, tipo, data, empresa) values ('OS-1', '0', '2006-01-10', 'A'), "
                              "('OR-1', '3', '2006-01-10', 'A')").arg(base()));
    TArquivamento screen(hub());
    prepare(screen, false, QStringLiteral("A"));
    screen.Paginas->setCurrentWidget(screen.ListaEstoque);
    tick(screen.ListaEstoque, {"Ordem de Serviço", "Venda"});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    screen.Siga->click();
    EXPECT_EQ(rows("movihst", "numero"), QStringList{"VN-1"});
    EXPECT_EQ(rows("venda", "numero"), QStringList{"EX-1"});
    EXPECT_EQ(rows("oshst", "numero"), QStringList{"OS-1"});
    EXPECT_EQ(rows("os", "numero"), QStringList{"OR-1"});
}

TEST_F(Arquivamento, AFailedCopyDeletesNothingAndShowsNoSuccess)
{
    serverExec(QStringLiteral("insert into `%1`.caixa (dataemissao, empresa) values ('2006-01-10', 'A'), ('2006-01-11', 'A')").arg(base()));
    // Only the second row is refused, so the copy of the first can succeed before the failure. An
    // empty caixahst at the end shows that no such copy was kept, and two rows in caixa that no
    // original was deleted.
    testing_support::RefusedChanges refused(base(), QStringLiteral("caixahst"), testing_support::RefusedChanges::Insert,
                                            QStringLiteral("new.dataemissao='2006-01-11'"));
    TArquivamento screen(hub());
    prepare(screen, false, QStringLiteral("A"));
    screen.Paginas->setCurrentWidget(screen.ListaCaixa);
    tick(screen.ListaCaixa, {"Movimento de Caixa"});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    screen.Siga->click();
    refused.lift();

    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.caixa").arg(base())), QStringLiteral("2"));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.caixahst").arg(base())), QStringLiteral("0"));
    // The first message is the question and the second the refusal, with nothing after it.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 2u);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[1].text.contains(testing_support::RefusedChanges::message()));
    EXPECT_FALSE(lastCaption().startsWith(QStringLiteral("Sucesso")));
}

// Three runs on one screen, each stopped for a different reason: nothing ticked, the question
// answered NAO, an impossible end date.
TEST_F(Arquivamento, RefusalsRunNothing)
{
    // This row fits the period, the company and the kind ticked later, so its staying in recpag
    // shows that no run got through.
    serverExec(QStringLiteral("insert into `%1`.recpag (tipo, empresa, datapagamento) values (3, 'A', '2006-01-10')").arg(base()));
    TArquivamento screen(hub());
    prepare(screen, false, QStringLiteral("A"));
    // Nothing ticked.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    screen.Siga->click();
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text,
              QStringLiteral("Defina primeiro o tipo de dados a Enviar para o Histórico (Pagas, Recebidas, Comissão), Operação Abortada !!!"));
    // "NAO" to the question.
    tick(screen.ListaFinanceiro, {"Contas Pagas"});
    ui::MessageBoxScript::queue(QStringLiteral("NAO"));
    screen.Siga->click();
    // A bad date.
    screen.HistoricoFim->setText(QStringLiteral("32/13/2006"));
    // No answer is queued for this click; the last message must be the one about the date.
    screen.Siga->click();
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.endsWith(QStringLiteral("a data Fim está Incorreta, por favor Verifique.")));
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.recpag").arg(base())), QStringLiteral("1"));
    screen.show();
    keepPicture(&screen, QStringLiteral("arquivamento.png"));
}

TEST_F(Arquivamento, ProductionOrdersMoveWholeWithTheirPartsOrNotAtAll)
{
    // Called twice, because the second half of the test starts over from empty tables. Order 1
    // exists for both companies and order 3 falls in February, so only order 1 of A fits the
    // filter.
    const auto orders = [&] {
        serverExec(QStringLiteral("insert into `%1`.producao (numero, tipo, data, empresa) values ('1', 'Z', '2006-01-10', 'A'), "
                                  "('1', 'Z', '2006-01-10', 'B'), ('3', 'Z', '2006-02-10', 'A')").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.produtos (numero, tipo, data, empresa, item) values ('1', 'Z', '2006-01-10', 'A', '001'), "
                                  "('1', 'Z', '2006-01-10', 'B', '001')").arg(base()));
        // Order 1's raw materials of A go; B's order of the same number
        // stays, and so does the one left without a company, which may be
        // either's.
        serverExec(QStringLiteral("insert into `%1`.matprima (numero, empresa, item, contagem) values ('1', 'A', 'a', 'S'), "
                                  "('1', null, 'sem', 'S'), ('1', 'B', 'b', 'S')").arg(base()));
        // The process of order 3 is given no date here and must stay because its order does: parts
        // follow their header.
        serverExec(QStringLiteral("insert into `%1`.processo (numero, empresa, codigo) values ('1', 'A', 'corte'), ('3', 'A', 'fev')")
                       .arg(base()));
    };
    const auto move = [&](bool back) {
        TArquivamento screen(hub());
        prepare(screen, back, QStringLiteral("A"));
        screen.Paginas->setCurrentWidget(screen.ListaProducao);
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        screen.Siga->click();
        // The filter is the same in both directions, unlike that of the ledger.
        EXPECT_EQ(screen.FiltroHistorico, QStringLiteral("Tipo='Z' and Data>='2006-01-01' and Data<='2006-01-31' and Empresa='A'"));
    };
    orders();
    move(false);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, QStringLiteral("Arquivamento de Produção Realizada com Sucesso !!!"));
    EXPECT_EQ(sorted("matphst", "item"), QStringList{"a"});
    EXPECT_EQ(sorted("matprima", "item"), (QStringList{"b", "sem"}));
    EXPECT_EQ(sorted("prochst", "codigo"), QStringList{"corte"});
    EXPECT_EQ(sorted("prodthst", "numero, empresa"), QStringList{"1|A"});
    EXPECT_EQ(sorted("prodhst", "numero, empresa"), QStringList{"1|A"});
    EXPECT_EQ(sorted("producao", "numero, empresa"), (QStringList{"1|B", "3|A"}));
    // The history of raw materials lacks a column of the live table: the
    // bring-back copies what both have.
    move(true);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, QStringLiteral("Ativamento de Produção Realizada com Sucesso !!!"));
    EXPECT_EQ(sorted("matprima", "item"), (QStringList{"a", "b", "sem"}));
    EXPECT_EQ(sorted("processo", "codigo"), (QStringList{"corte", "fev"}));
    EXPECT_EQ(sorted("producao", "numero, empresa"), (QStringList{"1|A", "1|B", "3|A"}));
    EXPECT_EQ(sorted("produtos", "numero, empresa"), (QStringList{"1|A", "1|B"}));
    // Nothing may be left behind in the history, or the next bring-back would double the rows.
    for (const char* t : {"matphst", "prochst", "prodthst", "prodhst"})
        EXPECT_TRUE(rows(QString::fromLatin1(t), "numero").isEmpty()) << t;

    // A header that cannot be archived keeps its parts live too.
    SetUp();
    ui::MessageBoxScript::clear();
    orders();
    // The header table refuses while the tables of the parts accept, so any part already copied
    // must be undone with the header. The live parts and the empty histories are both checked,
    // since either alone could hide a half move.
    withFailingInserts(QStringLiteral("prodhst"), [&] { move(false); });
    EXPECT_EQ(sorted("matprima", "item"), (QStringList{"a", "b", "sem"}));
    EXPECT_EQ(sorted("processo", "codigo"), (QStringList{"corte", "fev"}));
    EXPECT_EQ(sorted("produtos", "numero, empresa"), (QStringList{"1|A", "1|B"}));
    for (const char* t : {"matphst", "prochst", "prodthst", "prodhst"})
        EXPECT_TRUE(rows(QString::fromLatin1(t), "numero").isEmpty()) << t;
}

TEST_F(Arquivamento, TheDentalAgendaMovesByMomentAndComesBackToItsWeekday)
{
    // 2006-03-05 is a Sunday, 2006-03-06 a Monday.
    serverExec(QStringLiteral("insert into `%1`.segunda (data, paciente) values ('2006-03-01 00:00:00', 'meia-noite'), "
                              "('2006-03-06 10:00:00', 'segunda'), ('2006-04-03 10:00:00', 'abril')").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.domingo (data, paciente) values ('2006-03-05 09:00:00', 'domingo')").arg(base()));
    // The order matters: the second pass brings back what the first one sent. Clearing the
    // messages in each pass lets both expect exactly two, the question and the result.
    for (bool back : {false, true}) {
        ui::MessageBoxScript::clear();
        TArquivamento screen(hub());
        prepare(screen, back, QStringLiteral("A"));
        screen.HistoricoInicio->setText(QStringLiteral("01/03/2006"));
        screen.HistoricoFim->setText(QStringLiteral("31/03/2006"));
        screen.Paginas->setCurrentWidget(screen.ListaDental);
        tick(screen.ListaDental, {"Agenda Concluída"});
        // The screen is shown so that isVisible() below can tell an open screen from one the run
        // closed.
        screen.show();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        screen.Siga->click();
        // The agenda leaves no text in FiltroHistorico; its period shows only in which rows moved.
        EXPECT_EQ(screen.FiltroHistorico, QString());
        ASSERT_EQ(ui::MessageBoxScript::shown().size(), 2u);
        EXPECT_EQ(ui::MessageBoxScript::shown().back().text, back ? QStringLiteral("Ativamento de Agendamento Concluído com Sucesso!!!")
                                                                  : QStringLiteral("Arquivamento de Agendamento Concluído com Sucesso!!!"));
        EXPECT_TRUE(screen.isVisible());  // the agenda alone leaves the screen open
        if (!back) {
            EXPECT_EQ(sorted("agnhst", "paciente"), (QStringList{"domingo", "segunda"}));
            // The row of March 1 at exactly 00:00:00 stays, though its day is in the period: the
            // moments taken begin after midnight. abril lies past the end.
            EXPECT_EQ(sorted("segunda", "paciente"), (QStringList{"abril", "meia-noite"}));
        }
    }
    EXPECT_TRUE(sorted("agnhst", "paciente").isEmpty());
    // A single history table held both rows, yet each returns to the table of its date's weekday:
    // March 6 to segunda, March 5 to domingo.
    EXPECT_EQ(sorted("segunda", "paciente"), (QStringList{"abril", "meia-noite", "segunda"}));
    EXPECT_EQ(sorted("domingo", "paciente"), QStringList{"domingo"});
}

// Sending needs a conclusion inside the period, bringing back does not ask for one. T1 is a
// finished treatment, T2 another kind with tipo 3, and T3 a treatment without a conclusion.
TEST_F(Arquivamento, DentalTreatmentsMoveWithTheirLinesAndPhotos)
{
    serverExec(QStringLiteral("insert into `%1`.radiog (numero, tipo, data, conclusao, empresa) values "
                              "('T1', '2', '2006-01-10', '2006-01-20 10:00:00', 'A'), ('T2', '3', '2006-01-10', '2006-01-20 10:00:00', 'A'), "
                              "('T3', '2', '2006-01-10', null, 'A')").arg(base()));
    // The lines and the photo are stored with no company here, and they follow their record by
    // number. No other company has a T1 in this test, so they go with it; the next test has a line
    // that stays because one does.
    serverExec(QStringLiteral("insert into `%1`.radiogdt (numero, ocorrencia) values ('T1', 'linha'), ('T2', 'odonto')").arg(base()));
    serverExec(QStringLiteral("insert into `%1`.fotorad (numero, descricao) values ('T1', 'foto')").arg(base()));
    {
        TArquivamento screen(hub());
        prepare(screen, false, QStringLiteral("A"));
        screen.Paginas->setCurrentWidget(screen.ListaDental);
        tick(screen.ListaDental, {"Tratamentos"});
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        screen.Siga->click();
        // The bounds on conclusao carry a time: the period runs from 00:00:01 on the first day to
        // 23:59:59 on the last, so the hours of the last day are included.
        EXPECT_EQ(screen.FiltroHistorico, QStringLiteral("((Tipo=2)) and Data>='2006-01-01' and Data<='2006-01-31' and "
                                                         "conclusao>='2006-01-01 00:00:01' and conclusao<='2006-01-31 23:59:59' and Empresa='A'"));
        EXPECT_EQ(sorted("radioghst", "numero"), QStringList{"T1"});  // T3 is not concluded
        EXPECT_EQ(sorted("radiogdthst", "ocorrencia"), QStringList{"linha"});
        EXPECT_EQ(sorted("fotoradhst", "descricao"), QStringList{"foto"});
        EXPECT_EQ(sorted("radiogdt", "ocorrencia"), QStringList{"odonto"});
    }
    TArquivamento back(hub());
    prepare(back, true, QStringLiteral("A"));
    back.Paginas->setCurrentWidget(back.ListaDental);
    // All three kinds are ticked, yet only T1 is in the history; T2 and T3 were live all along and
    // must not be doubled.
    tick(back.ListaDental, {"Tratamentos", "Odontograma", "Laudo"});
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    back.Siga->click();
    EXPECT_EQ(back.FiltroHistorico,
              QStringLiteral("((Tipo=2) or (Tipo=3) or (Tipo=4)) and Data>='2006-01-01' and Data<='2006-01-31' and Empresa='A'"));
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, QStringLiteral("Artivamento de Tratamento Concluído com Sucesso !!!"));
    EXPECT_EQ(sorted("radiog", "numero"), (QStringList{"T1", "T2", "T3"}));
    EXPECT_EQ(sorted("radiogdt", "ocorrencia"), (QStringList{"linha", "odonto"}));
    EXPECT_EQ(sorted("fotorad", "descricao"), QStringList{"foto"});

    // Nothing ticked on the dental page.
    TArquivamento none(hub());
    prepare(none, false, QStringLiteral("A"));
    none.Paginas->setCurrentWidget(none.ListaDental);
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    none.Siga->click();
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text,
              QStringLiteral("Defina primeiro o tipo de dados a Arquivar (Agenda, Tratamento, Laudo ou Odontograma), Operação Abortada !!!"));
}

TEST_F(Arquivamento, DentalTreatmentsMoveWholeWithTheirLinesAndPhotosOrNotAtAll)
{
    // T1 exists for both companies with the same dates, so the number alone cannot tell whose
    // lines are whose.
    const auto treatments = [&] {
        serverExec(QStringLiteral("insert into `%1`.radiog (numero, tipo, data, conclusao, empresa) values "
                                  "('T1', '2', '2006-01-10', '2006-01-20 10:00:00', 'A'), ('T1', '2', '2006-01-10', '2006-01-20 10:00:00', 'B')")
                       .arg(base()));
        // A's lines and photo of T1 go; B's record of the same number keeps
        // its own, and the line without a company, which may be either's.
        serverExec(QStringLiteral("insert into `%1`.radiogdt (numero, empresa, ocorrencia) values ('T1', 'A', 'a'), ('T1', null, 'sem'), "
                                  "('T1', 'B', 'b')").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.fotorad (numero, empresa, descricao) values ('T1', 'A', 'foto a'), ('T1', 'B', 'foto b')")
                       .arg(base()));
    };
    const auto move = [&](bool back) { runPage(back, &TArquivamento::ListaDental, {"Tratamentos"}); };
    treatments();
    move(false);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, QStringLiteral("Arquivamento de Tratamento Concluído com Sucesso!!!"));
    EXPECT_EQ(sorted("radioghst", "numero, empresa"), QStringList{"T1|A"});
    EXPECT_EQ(sorted("radiogdthst", "ocorrencia"), QStringList{"a"});
    EXPECT_EQ(sorted("fotoradhst", "descricao"), QStringList{"foto a"});
    EXPECT_EQ(sorted("radiog", "numero, empresa"), QStringList{"T1|B"});
    EXPECT_EQ(sorted("radiogdt", "ocorrencia"), (QStringList{"b", "sem"}));
    EXPECT_EQ(sorted("fotorad", "descricao"), QStringList{"foto b"});
    move(true);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, QStringLiteral("Artivamento de Tratamento Concluído com Sucesso !!!"));
    EXPECT_EQ(sorted("radiog", "numero, empresa"), (QStringList{"T1|A", "T1|B"}));
    EXPECT_EQ(sorted("radiogdt", "ocorrencia"), (QStringList{"a", "b", "sem"}));
    EXPECT_EQ(sorted("fotorad", "descricao"), (QStringList{"foto a", "foto b"}));
    for (const char* t : {"radioghst", "radiogdthst", "fotoradhst"})
        EXPECT_TRUE(rows(QString::fromLatin1(t), "numero").isEmpty()) << t;

    // A record that cannot be archived keeps its lines and photos live too.
    SetUp();
    ui::MessageBoxScript::clear();
    treatments();
    // The refusal falls on radioghst, the table of the records, while those of lines and photos
    // take their rows; anything copied there must be undone.
    withFailingInserts(QStringLiteral("radioghst"), [&] { move(false); });
    EXPECT_EQ(sorted("radiogdt", "ocorrencia"), (QStringList{"a", "b", "sem"}));
    EXPECT_EQ(sorted("fotorad", "descricao"), (QStringList{"foto a", "foto b"}));
    for (const char* t : {"radioghst", "radiogdthst", "fotoradhst"})
        EXPECT_TRUE(rows(QString::fromLatin1(t), "numero").isEmpty()) << t;
}

// A document goes with every line of its number and company (or of its
// number and no company), whatever the line's own date, in one transaction:
// lines that fail to go keep their document where it was.
TEST_F(Arquivamento, ASaleMovesWithAllItsLinesOrNotAtAll)
{
    // The five lines test the rule one by one: an ordinary line, one without a date, one dated in
    // February, one without kind and company, and one of company B. The first three go with A's
    // sale.
    const auto sale = [&] {
        serverExec(QStringLiteral("insert into `%1`.venda (numero, tipo, data, empresa) values ('VN-1', '1', '2006-01-10', 'A'), "
                                  "('VN-1', '1', '2006-01-10', 'B')").arg(base()));
        serverExec(QStringLiteral("insert into `%1`.vendadet (numero, tipo, data, empresa, codigo) values "
                                  "('VN-1', '1', '2006-01-10', 'A', 'P1'), ('VN-1', '1', null, 'A', 'sem data'), "
                                  "('VN-1', '1', '2006-02-03', 'A', 'outra data'), ('VN-1', null, '2006-01-10', null, 'sem empresa'), "
                                  "('VN-1', '1', '2006-01-10', 'B', 'de B')").arg(base()));
    };
    const auto move = [&](bool back) { runPage(back, &TArquivamento::ListaEstoque, {"Venda"}); };
    sale();
    move(false);
    EXPECT_TRUE(lastCaption().startsWith(QStringLiteral("Sucesso"))) << qPrintable(lastMessage());
    EXPECT_EQ(rows("movihst", "numero, empresa"), QStringList{"VN-1|A"});
    // The line of no company may be B's sale of the same number: it stays.
    EXPECT_EQ(sorted("dethst", "codigo"), (QStringList{"P1", "outra data", "sem data"}));
    EXPECT_EQ(rows("venda", "empresa"), QStringList{"B"});
    EXPECT_EQ(sorted("vendadet", "codigo"), (QStringList{"de B", "sem empresa"}));
    move(true);
    // The lines return whatever their dates, and possibly in a new order, which is why the lists
    // are compared sorted.
    EXPECT_EQ(sorted("vendadet", "codigo"), (QStringList{"P1", "de B", "outra data", "sem data", "sem empresa"}));
    EXPECT_TRUE(rows("dethst", "codigo").isEmpty());
    EXPECT_EQ(sorted("venda", "empresa"), (QStringList{"A", "B"}));

    // A line that cannot be copied: the sale stays whole where it was.
    SetUp();
    ui::MessageBoxScript::clear();
    sale();
    {
        // One of the three lines that should go is refused, so others may already have been copied
        // by then.
        const testing_support::RefusedChanges refused(base(), QStringLiteral("dethst"), testing_support::RefusedChanges::Insert,
                                                      QStringLiteral("new.codigo='outra data'"));
        move(false);
    }
    EXPECT_FALSE(lastCaption().startsWith(QStringLiteral("Sucesso")));
    EXPECT_TRUE(lastMessage().contains(testing_support::RefusedChanges::message())) << qPrintable(lastMessage());
    EXPECT_EQ(sorted("venda", "empresa"), (QStringList{"A", "B"}));
    // Five lines is the full set put in by sale(): none was deleted after its copy.
    EXPECT_EQ(rows("vendadet", "codigo").size(), 5);
    EXPECT_TRUE(rows("movihst", "numero").isEmpty());
    EXPECT_TRUE(rows("dethst", "codigo").isEmpty());
}

// Every column an archive table shares with its live table holds what the
// live one holds: a move deletes the originals of what it copied.
TEST(ArquivamentoTables, EachHistoryHoldsWhatItsLiveTableHolds)
{
    const auto columnsOf = [](const QString& table) {
        std::map<QString, data::ColumnSpec> out;
        for (const QString& name : data::catalog().registryNames())
            if (const data::TableDef* d = data::catalog().definition(name);
                d && !name.startsWith(QLatin1String("tmp\\")) && d->table.compare(table, Qt::CaseInsensitive) == 0)
                for (const data::ColumnSpec& c : data::parseColumns(d->columns))
                    out[c.name.toLower()] = c;
        return out;
    };
    std::vector<std::pair<QString, QString>> pairs = {
        {"recpag", "hstconta"},   {"caixa", "caixahst"},     {"producao", "prodhst"},      {"produtos", "prodthst"},
        {"matprima", "matphst"},  {"processo", "prochst"},   {"radiog", "radioghst"},      {"radiogdt", "radiogdthst"},
        {"fotorad", "fotoradhst"}};
    // All seven days share one history, which must therefore be wide enough for each of them.
    for (const char* day : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"})
        pairs.emplace_back(QString::fromLatin1(day), QStringLiteral("agnhst"));
    for (const data::DocumentKind& k : data::documentKinds())
        if (!k.headerTable(true).isEmpty()) {
            pairs.emplace_back(k.headerTable(false), k.headerTable(true));
            pairs.emplace_back(k.lineTable(false), k.lineTable(true));
        }
    // The characters of a text, the digits before and after a number's point.
    const auto sizes = [](const data::ColumnSpec& c) {
        // A size of 15,2 gives 13 digits before the point and 2 after; a size of 60 has no second
        // part, and value(1) then gives an empty text that reads as 0, so the result is 60 and 0.
        const QStringList parts = c.size.split(QLatin1Char(','));
        const int whole = parts.value(0).toInt(), places = parts.value(1).toInt();
        return std::pair{whole - places, places};
    };
    for (const auto& [live, history] : pairs) {
        const auto liveColumns = columnsOf(live), historyColumns = columnsOf(history);
        // Without this check a misspelled table name would give no columns, and the loop below
        // would pass having compared nothing.
        ASSERT_FALSE(liveColumns.empty() || historyColumns.empty()) << qPrintable(live + u'>' + history);
        for (const auto& [name, l] : liveColumns) {
            const auto h = historyColumns.find(name);
            // A column that only the live table has is not checked, and recno is left out because
            // moved rows get a new one.
            if (h == historyColumns.end() || name == QLatin1String("recno"))
                continue;
            const auto [liveWhole, livePlaces] = sizes(l);
            const auto [historyWhole, historyPlaces] = sizes(h->second);
            EXPECT_EQ(l.type.toLower(), h->second.type.toLower()) << qPrintable(live + u'>' + history + u'.' + name);
            // The two parts are compared apart: a history of 15,4 against a live 15,2 has room for
            // more decimals but only 11 digits before the point instead of 13, and fails.
            EXPECT_TRUE(historyWhole >= liveWhole && historyPlaces >= livePlaces)
                << qPrintable(live + u'>' + history + u'.' + name + u' ' + l.size + QStringLiteral(" > ") + h->second.size);
        }
    }
}

// A shop whose history has not been widened yet: a value its column would
// cut moves nothing, either way, and says which column.
TEST_F(Arquivamento, AValueTheOtherTableWouldCutMovesNothing)
{
    const QString longName = QStringLiteral("Maria Aparecida dos Santos Albuquerque 1");  // 40 characters
    struct Case {
        const char* narrow;  // the older column, if any
        const char* row;
        bool back;
        QListWidget* TArquivamento::*page;
        const char* item;
        const char* table;   // where the row stays
        const char* column;
    };
    // In the first case 40 characters meet a column cut to 30. In the second the price 123456789.5
    // has nine digits before the point, more than the live line can hold. One case sends, the
    // other brings back.
    const Case cases[] = {
        {"alter table `%1`.caixahst modify Vendedor varchar(30)",
         "insert into `%1`.caixa (dataemissao, empresa, vendedor) values ('2006-01-10', 'A', '%2')", false,
         &TArquivamento::ListaCaixa, "Movimento de Caixa", "caixa", "vendedor"},
        // The live column is the narrower one: a price the history holds
        // that the service order's lines cannot.
        {nullptr,
         "insert into `%1`.oshst (numero, tipo, data, empresa) values ('OS-1', '0', '2006-01-10', 'A')", true,
         &TArquivamento::ListaEstoque, "Ordem de Serviço", "oshst", "precounitario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SetUp();
        ui::MessageBoxScript::clear();
        if (c.narrow) {
            // The change goes straight to the server and outlives the case, because SetUp empties
            // tables without remaking them.
            ASSERT_TRUE(serverExec(QString::fromLatin1(c.narrow).arg(base())));
        }
        ASSERT_TRUE(serverExec(QString::fromLatin1(c.row).arg(base(), longName)));
        if (c.back) {
            // The order itself fits; only its line carries the value that cannot go, so the header
            // has to stay for the line's sake.
            ASSERT_TRUE(serverExec(QStringLiteral("insert into `%1`.osdethst (numero, empresa, codigo, precounitario) values "
                                                  "('OS-1', 'A', 'P1', 123456789.5)").arg(base())));
        }
        runPage(c.back, c.page, {QString::fromUtf8(c.item)});
        EXPECT_FALSE(lastCaption().startsWith(QStringLiteral("Sucesso")));
        // The message has to name the column, so that a failure for some other reason does not
        // pass.
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("o campo ") + QLatin1String(c.column))) << qPrintable(lastMessage());
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.%2").arg(base(), QLatin1String(c.table))), QStringLiteral("1"));
        if (!c.back)
            EXPECT_EQ(serverValue(QStringLiteral("select vendedor from `%1`.caixa").arg(base())), longName);
        else
            EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.osdethst").arg(base())), QStringLiteral("1"));
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.caixahst").arg(base())), QStringLiteral("0"));
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.osdet").arg(base())), QStringLiteral("0"));
    }
    // The tables as the program makes them: the cash row goes whole.
    SetUp();
    ui::MessageBoxScript::clear();
    // The table was altered behind the schema engine, so what it remembers is dropped before the
    // rebuild gives the column its full width again.
    hub().schema().forgetSchemaCache();
    hub().schema().RebuildTable(QStringLiteral("caixahst"), false);
    // The very row that was refused in the first case now goes, so the width of the column was the
    // only obstacle.
    ASSERT_TRUE(serverExec(QString::fromLatin1(cases[0].row).arg(base(), longName)));
    runPage(false, &TArquivamento::ListaCaixa, {"Movimento de Caixa"});
    EXPECT_TRUE(lastCaption().startsWith(QStringLiteral("Sucesso"))) << qPrintable(lastMessage());
    EXPECT_EQ(serverValue(QStringLiteral("select vendedor from `%1`.caixahst").arg(base())), longName);
}

} // namespace
