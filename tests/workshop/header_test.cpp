// The workshop header: its defaults, its checks, its number and its deletion.
#include "oficina_fixture.h"
#include "refusedrows.h"
#include "platform/db/connection.h"
#include <QThread>

using namespace testing_support;

namespace {

using Oficina = OficinaTest;

// The first two characters of the screen's number decide the kind of document, so an append with
// neither OS nor OR there must be refused. Once the kind is known, the append fills the header's
// defaults, and the post stores it with a full number and writes an audit line.
TEST_F(Oficina, NewHeaderNeedsTheKindAndTakesItsDefaults)
{
    // A mask with blanks where the kind belongs: it has the separators of a number but names
    // neither an order nor a budget.
    tela.numero_ = QStringLiteral("  -        /  ");
    EXPECT_FALSE(runs([&] { db->Os.append(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana, Para Incluir uma nova Ordem de Serviço é necessário que os dois primeiros digitos do "
                                            "Número seja [OS], no caso de Orçamento deve ser [OR] !!!"));
    // The refusal must come before the dataset enters insert, or a header without a kind would
    // stay open on the screen.
    EXPECT_NE(db->Os.state(), db::DatasetState::Insert);

    tela.numero_ = QStringLiteral("OS-00000001/24");
    db->Os.append();
    // The append keeps only the kind and blanks the rest, so the 00000001/24 typed above is gone.
    // The number read after the post is therefore one given while saving.
    EXPECT_EQ(tela.numero_, QStringLiteral("OS-________/__"));
    // Five defaults are joined with bars so that one comparison covers them all. TIPO 0 marks an
    // order; the budget saved in the next test is stored with 3.
    EXPECT_EQ(db->Os.textOf(QStringLiteral("VENDEDOR")) + QStringLiteral("|") + db->Os.textOf(QStringLiteral("EMPRESA")) + QStringLiteral("|")
                  + db->Os.textOf(QStringLiteral("operador")) + QStringLiteral("|") + db->Os.textOf(QStringLiteral("DATA")) + QStringLiteral("|")
                  + db->Os.textOf(QStringLiteral("TIPO")),
              QStringLiteral("JOAO|LOJA|ana|10/03/24|0"));
    db->Os.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLIENTE A"));
    db->Os.post();
    EXPECT_EQ(tela.numero_, QStringLiteral("OS-00000001/24"));
    EXPECT_EQ(rows(QStringLiteral("select numero,tipo,cliente,operador,vendedor from os")),
              QStringList{QStringLiteral("OS-00000001/24|0|CLIENTE A|ana|JOAO")});
    EXPECT_EQ(audit(QStringLiteral("Inclusão O.S.")),
              QStringList{QStringLiteral("Inclusão de O.S. Número=OS-00000001/24 Cliente=CLIENTE A")});
}

// Posts the same kinds of header with a missing, an unknown and an indebted customer, to show
// where orders are held to stricter rules than budgets.
TEST_F(Oficina, CustomerChecksOfOrdersAndBudgets)
{
    // An empty customer, then an unknown one: a budget keeps it, an order not.
    tela.numero_ = QStringLiteral("OS-________/__");
    db->Os.append();
    EXPECT_FALSE(runs([&] { db->Os.post(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Nome do Cliente não pode Ficar em Branco !!!"));
    // The refused post leaves the record in insert with its fields, so the customer can be
    // corrected here without a second append.
    db->Os.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("NINGUEM"));
    EXPECT_FALSE(runs([&] { db->Os.post(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("Nome do Cliente não Cadastrado !!!"));
    // Drops the order that was refused twice. Only a new append reads the kind again, so the
    // budget needs a fresh record.
    db->Os.cancel();
    tela.numero_ = QStringLiteral("OR-________/__");
    db->Os.append();
    db->Os.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("NINGUEM"));
    EXPECT_TRUE(runs([&] { db->Os.post(); }));
    EXPECT_EQ(value(QStringLiteral("select count(*) from os where cliente='NINGUEM' and tipo='3'")), QStringLiteral("1"));

    // An overdue receivable: an order asks for the release once; a budget never.
    run(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,datavencimento,valorprevisto) values "
                       "('LOJA','VN-1','D''ÁVILA','2','2024-01-01',10)"));
    // Empties the recorded boxes, so that the checks below see only what the next saves ask. The
    // customer's name carries an apostrophe and an accent, which the lookup for overdue rows has
    // to survive.
    ui::MessageBoxScript::clear();
    novo(QStringLiteral("OR"), QStringLiteral("D'ÁVILA"));
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('\n')).toStdString();
    // The answer has to be queued before novo() runs, because the question comes up during the
    // save. One box and one entry in liberacoes show that the order asked exactly once.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    const QString os = novo(QStringLiteral("OS"), QStringLiteral("D'ÁVILA"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("ana, Cliente com Pendência Financeira Deseja entrar com senha de Liberação ?")});
    EXPECT_EQ(tela.liberacoes, QStringList{QStringLiteral("LiberaPendenciaFinanceira")});
    EXPECT_TRUE(os.startsWith(QStringLiteral("OS-")));
    ui::MessageBoxScript::clear();
    // With the release flag already set, editing the same customer's order must save without
    // asking again, although the receivable is still overdue.
    db->PendenciaLiberada = true;
    db->Os.edit();
    db->Os.fieldByName(QStringLiteral("DEFEITORECLAMADO")).setAsString(QStringLiteral("BARULHO"));
    EXPECT_TRUE(runs([&] { db->Os.post(); }));
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select defeitoreclamado from os where numero='") + os + QStringLiteral("'")), QStringLiteral("BARULHO"));
}

// Each case starts from known counters, offers a number and checks both the number stored and the
// counters left behind. A free proposal is kept, a taken or blank one is replaced by a drawn
// number, and the counter of that kind moves on either way.
TEST_F(Oficina, NumbersKeepAFreeProposalAndDrawPastTakenOnes)
{
    struct Case {
        const char* counters;   // os,orcamento
        const char* proposed;
        const char* stored;     // a header already there
        // Lowest number an order may draw. In the first case the counter stands at 5 and
        // OS-00000005/24 is taken, so with 100 here the header gets 100, while the counter itself
        // only goes from 5 to 6.
        qint64 initial;
        const char* number;
        // Counters expected after the save. In the second case the free 50 is kept, yet os still
        // goes from 5 to 6. In the third, 99999998 is used and the counter starts over at 1. In
        // the fourth, a budget moves orcamento from 9 to 10 and leaves os at 3.
        const char* after;      // os,orcamento
    } cases[] = {
        {"5,1", "OS-00000005/24", "OS-00000005/24", 100, "OS-00000100/24", "6,1"},
        {"5,1", "OS-00000050/24", "", 100, "OS-00000050/24", "6,1"},
        {"99999998,1", "OS-00000007/24", "OS-00000007/24", 1, "OS-99999998/24", "1,1"},
        {"3,9", "OR-________/__", "", 1, "OR-00000009/24", "3,10"},
    };
    for (const Case& c : cases) {
        // Without this, headers saved by an earlier case would count as taken numbers and the
        // counters would carry over.
        clear({QStringLiteral("os"), QStringLiteral("contador")});
        const QStringList n = QString::fromLatin1(c.counters).split(QLatin1Char(','));
        run(QStringLiteral("insert into contador (recno,anoatual,os,orcamento) values (1,'24',") + n[0] + QStringLiteral(",") + n[1]
            + QStringLiteral(")"));
        // An empty string begins with its terminating zero, so a case without a stored header
        // skips the insert.
        if (*c.stored)
            run(QStringLiteral("insert into os (empresa,numero,tipo) values ('LOJA','") + QString::fromLatin1(c.stored) + QStringLiteral("','0')"));
        tela.opcoes_.numeroOsInicial = c.initial;
        db->AbrirDocumento(QStringLiteral("LOJA"), QStringLiteral("--"));
        const QString proposed = QString::fromLatin1(c.proposed);
        tela.numero_ = proposed;
        db->Os.append();
        // The append has just blanked the number down to its kind, so the proposal must be put
        // back before the post or it would never be tested.
        tela.numero_ = proposed;  // the screen shows its proposal again
        db->Os.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLIENTE A"));
        db->Os.post();
        EXPECT_EQ(tela.numero_, QString::fromLatin1(c.number)) << c.proposed;
        EXPECT_EQ(value(QStringLiteral("select concat(os,',',orcamento) from contador")), QString::fromLatin1(c.after)) << c.proposed;
    }
    tela.opcoes_.numeroOsInicial = 1;
}

TEST_F(Oficina, TwoHeadersSavedAtOnceGetTwoNumbers)
{
    // Another workstation is saving a header: it holds the counter row until
    // its header is stored. This one's save waits for it and draws past it,
    // whenever the other commits.
    db::Connection other;
    ASSERT_TRUE(testing_support::connectLike(other, hub().ZivaraRede));
    ASSERT_TRUE(other.execute(QStringLiteral("start transaction")).ok);
    // Locks the counter row until this transaction ends. A save that draws its number from the
    // same row has to wait here, instead of reading a value that is about to change.
    ASSERT_TRUE(other.execute(QStringLiteral("select * from contador where recno=1 for update")).ok);
    ASSERT_TRUE(other.execute(QStringLiteral("insert into os (empresa,numero,tipo) values ('LOJA','OS-00000001/24','0')")).ok);
    ASSERT_TRUE(other.execute(QStringLiteral("update contador set os=os+1")).ok);
    // The commit has to come from a second thread, because novo() blocks this one while it waits
    // for the lock. If the save reaches the counter before the 200 ms are over, it waits; if
    // later, it finds the row already moved on. Both ways give number 2.
    std::unique_ptr<QThread> committer(QThread::create([&] {
        QThread::msleep(200);
        other.execute(QStringLiteral("commit"));
    }));
    committer->start();
    const QString mine = novo();
    // Once the thread has ended, the commit is done and nothing uses the other connection any
    // more, so the count below sees both headers.
    committer->wait();
    EXPECT_EQ(mine, QStringLiteral("OS-00000002/24"));
    EXPECT_EQ(value(QStringLiteral("select count(distinct numero) from os")), QStringLiteral("2"));
}

TEST_F(Oficina, CompanyCountersAndAnUnknownPlate)
{
    // Each company draws from its own counters.
    run(QStringLiteral("delete from empresa"));
    run(QStringLiteral("insert into empresa (descricao,numeroordemservico,numeroorcamento) values ('LOJA',7,2), ('OUTRA',1,1)"));
    // OUTRA already holds the very number that LOJA's counter will give, so the draw below fails
    // if the search for taken numbers ignores the company.
    run(QStringLiteral("insert into os (empresa,numero,tipo) values ('OUTRA','OS-00000007/24','0')"));
    hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("S"));
    tela.numero_ = QStringLiteral("OS-00000001/24");
    db->Os.append();
    tela.numero_ = QStringLiteral("OS-00000001/24");
    db->Os.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("CLIENTE A"));
    // Stored after the append, so the proposal is taken while the header is still open. The post
    // must notice this and draw instead: LOJA's counter gives 7 and moves to 8, and its budget
    // counter stays at 2.
    run(QStringLiteral("insert into os (empresa,numero,tipo) values ('LOJA','OS-00000001/24','0')"));
    db->Os.post();
    // Switched back before the checks, so the plate part below runs with the setting off.
    hub().setSetting(QStringLiteral("MultiEmpresa"), QStringLiteral("N"));
    EXPECT_EQ(tela.numero_, QStringLiteral("OS-00000007/24")) << "another company's number does not count";
    EXPECT_EQ(rows(QStringLiteral("select descricao,numeroordemservico,numeroorcamento from empresa order by descricao")),
              (QStringList{QStringLiteral("LOJA|8|2"), QStringLiteral("OUTRA|1|1")}));

    // A plate not registered: "NAO" takes it off the header, "SIM" registers it.
    db->Os.edit();
    db->Os.fieldByName(QStringLiteral("PLACA")).setAsString(QStringLiteral("ABC1234"));
    // No answer is queued for this question, and the result is that of a refusal: the header is
    // saved, but without the plate.
    db->Os.post();
    EXPECT_EQ(lastMessage(), QStringLiteral("ana, [Placa=ABC1234] não encontrado deseja Criar ?"));
    // The coalesce makes a null plate and an empty one read alike; either counts as taken off.
    EXPECT_EQ(value(QStringLiteral("select coalesce(placa,'') from os where empresa='LOJA' and numero='OS-00000007/24'")), QString());
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    db->Os.edit();
    db->Os.fieldByName(QStringLiteral("PLACA")).setAsString(QStringLiteral("ABC1234"));
    db->Os.post();
    // The new vehicle takes its customer from the header, which is why the row pairs the plate
    // with CLIENTE A.
    EXPECT_EQ(rows(QStringLiteral("select placa,cliente from veiculos")), QStringList{QStringLiteral("ABC1234|CLIENTE A")});
    EXPECT_EQ(value(QStringLiteral("select placa from os where empresa='LOJA' and numero='OS-00000007/24'")), QStringLiteral("ABC1234"));
}

// A ledger row whose document begins with the order's number locks the header and its lines,
// unless the user has the right to alter paid documents. The same edit is tried without and with
// that right.
TEST_F(Oficina, PaymentsLockTheHeader)
{
    const QString os = novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2")));
    run(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,valorprevisto) values ('LOJA','") + os
        + QStringLiteral("-F01','CLIENTE A','2',30)"));
    // The payment was written by plain SQL behind the datasets, so the document is opened again to
    // take it in.
    db->AbrirDocumento(QStringLiteral("LOJA"), os);
    tela.direitos_.alterarComPagamento = false;
    EXPECT_FALSE(runs([&] { db->digitar(db->Os, QStringLiteral("DEFEITORECLAMADO"), QStringLiteral("RUIDO")); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ana não é possível alterar uma Ordem de Serviço / Orçamento que já tenha pagamentos associados a ela, "
                                            "para tal é necessário excluir todos os pagamentos referentes a [")
                                 + os + QStringLiteral("] no Módulo Financeiro."));
    // The refusal comes on entering the edit, not at the post, so no half-typed change is left to
    // cancel.
    EXPECT_EQ(db->Os.state(), db::DatasetState::Browse);
    // Its lines neither: none is deleted.
    db->OsDetalhe.first();
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(runs([&] { db->OsDetalhe.remove(); }));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("que já tenha pagamentos associados a ela"))) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
    // The line took 2 from a stock of 100. A balance still at 98 shows that the refused deletion
    // did not give the goods back either.
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("98"));
    tela.direitos_.alterarComPagamento = true;
    EXPECT_TRUE(runs([&] {
        db->digitar(db->Os, QStringLiteral("DEFEITORECLAMADO"), QStringLiteral("RUIDO"));
        db->Os.post();
    }));
    EXPECT_EQ(value(QStringLiteral("select defeitoreclamado from os")), QStringLiteral("RUIDO"));
}

// An order paid on the customer's account has no row of its own number:
// the account row that names it locks it all the same.
TEST_F(Oficina, AnOrderPaidOnTheAccountIsLocked)
{
    const QString os = novo();
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2")));
    // The document here is the account's, not the order's; only the text in historico names the
    // order. A search by document number alone would miss this payment.
    run(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,valorprevisto,historico) values "
                       "('LOJA','C.CLIENTE','CLIENTE A','2',20,'Pag. Conta Cliente, Ref.:") + os + QStringLiteral("')"));
    db->AbrirDocumento(QStringLiteral("LOJA"), os);
    tela.direitos_.alterarComPagamento = false;
    EXPECT_FALSE(runs([&] { db->digitar(db->Os, QStringLiteral("DESCONTOTOTAL"), QStringLiteral("5")); }));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("que já tenha pagamentos associados a ela"))) << lastMessage().toStdString();
    // Leaves the header closed whether or not the refusal left it in edit, so that the line checks
    // below do not run into a pending change.
    if (db::editing(db->Os))
        db->Os.cancel();
    db->OsDetalhe.first();
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(runs([&] { db->OsDetalhe.remove(); }));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("que já tenha pagamentos associados a ela"))) << lastMessage().toStdString();
    // Adding a line is barred as well as deleting one, since either would change a total that is
    // already paid.
    EXPECT_FALSE(linha(QStringLiteral("P1"), QStringLiteral("1")));
    // The discount of 5 was not stored, and the total is still the 20 of the single line of two
    // P1.
    EXPECT_EQ(rows(QStringLiteral("select coalesce(descontototal,0),total from os")), QStringList{QStringLiteral("0|20")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
}

// A budget whose ledger rows cannot be read is not converted: they would
// keep its number while it is gone.
TEST_F(Oficina, ABudgetWhosePaymentsCannotBeReadIsNotConverted)
{
    const QString orcamento = novo(QStringLiteral("OR"));
    ASSERT_TRUE(linha(QStringLiteral("S1"), QStringLiteral("1")));
    run(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,valorprevisto) values ('LOJA','") + orcamento
        + QStringLiteral("-F01','CLIENTE A','2',50)"));
    db->AbrirDocumento(QStringLiteral("LOJA"), orcamento);
    {
        // The refusal lasts as long as this object, hence the inner block: after it the test can
        // read recpag itself. The pattern matches the budget's instalment, whose document begins
        // with OR-.
        const RefusedRows refused(base(), QStringLiteral("recpag"), QStringLiteral("documento like 'OR-%'"), true);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        EXPECT_FALSE(runs([&] { db->ConverterOrcamento(); }));
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("recpag"))) << lastMessage().toStdString();
    }
    // Header, lines and ledger must all still carry the budget's number. A conversion that stopped
    // halfway would show up as a difference between these three.
    EXPECT_EQ(rows(QStringLiteral("select numero from os")), QStringList{orcamento});
    EXPECT_EQ(rows(QStringLiteral("select distinct numero from osdet")), QStringList{orcamento});
    EXPECT_EQ(rows(QStringLiteral("select documento from recpag")), QStringList{orcamento + QStringLiteral("-F01")});
}

// Builds an order with stock, a serial, instalments, a share of the account and till rows, then
// deletes it. What belongs to the order must go or be given back, while rows of other documents
// stay as they were.
TEST_F(Oficina, DeletingAHeaderTakesItsLinesAndLedgerRows)
{
    const QString os = novo();
    // Sold by CX, the quantity 2 takes 24 from stock, 12 for each, which leaves 76 of 100.
    ASSERT_TRUE(linha(QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("CX")));
    ASSERT_TRUE(linha(QStringLiteral("S1"), QStringLiteral("1")));
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("76"));
    // A bought serial leaves stock with its line.
    run(QStringLiteral("insert into seriecp (empresa,codigobarra) values ('LOJA','SN1')"));
    run(QStringLiteral("insert into serie (empresa,codigo,codigobarra) values ('LOJA','P1','SN1')"));
    ASSERT_TRUE(runs([&] {
        db->OsDetalhe.append();
        // The serial is typed where a supplier's code goes, and the line finds the product by it.
        // Posting the line removes the row from serie, and the deletion must put it back.
        db->digitar(db->OsDetalhe, QStringLiteral("CODIGOFORNECEDOR"), QStringLiteral("SN1"));
        db->digitar(db->OsDetalhe, QStringLiteral("QTDE"), QStringLiteral("1"));
        db->OsDetalhe.post();
    }));
    ASSERT_EQ(value(QStringLiteral("select count(*) from serie")), QStringLiteral("0"));
    // Paid 30 in an instalment with its till row and 10 in another archived
    // since, the rest charged to the customer's account, whose row holds 20
    // of another sale besides and a fine of 2 projected over both.
    const double total = value(QStringLiteral("select total from os")).toDouble();
    ASSERT_GT(total, 30);
    // The second document is the order's number followed by one more digit, as in
    // OS-00000001/241-F01. It belongs to another document, and a search for anything that merely
    // begins with the number would take it too.
    run(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,valorprevisto) values ('LOJA','") + os
        + QStringLiteral("-F01','CLIENTE A','2',30), ('LOJA','") + os + QStringLiteral("1-F01','CLIENTE A','2',5)"));
    run(QStringLiteral("insert into hstconta (empresa,documento,cliente,tipo,valorprevisto) values ('LOJA','") + os
        + QStringLiteral("-F02','CLIENTE A','4',10)"));
    // Writes amounts as the note in historico has them, with four decimals and a comma: 20 becomes
    // 20,0000.
    const auto four = [](double v) { return QString::number(v, 'f', 4).replace(u'.', u','); };
    // The order's own share is its total less the 30 and 10 paid. Adding 20 of the other sale and
    // the fine of 2 gives total - 40 + 22. Taking the share out again must leave 22, with the base
    // in the note down to 20,0000 and the other sale's reference intact.
    run(QStringLiteral("insert into recpag (empresa,documento,cliente,tipo,valorprevisto,historico) values ('LOJA','C.CLIENTE','CLIENTE A','2',")
        + QString::number(total - 40 + 22) + QStringLiteral(",'Pag. Conta Cliente, Ref.:VN-00000003/24; Pag. Conta Cliente, Ref.:") + os
        + QStringLiteral(" [Multa projetada sobre ") + four(total - 40 + 20) + QStringLiteral(" = ") + four(total - 40 + 22)
        + QStringLiteral("]')"));
    // Clears till rows left from the setup, so that only the two inserted next can appear in the
    // check after the deletion.
    run(QStringLiteral("delete from caixa"));
    run(QStringLiteral("insert into caixa (empresa,documento,valor) values ('LOJA','") + os + QStringLiteral("-F01',30), ('LOJA','") + os
        + QStringLiteral("1-F01',5)"));
    db->AbrirDocumento(QStringLiteral("LOJA"), os);
    ASSERT_EQ(db->RecPag.recordCount(), 1) << "another document's instalment is not this one's";
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ASSERT_TRUE(runs([&] { db->Os.remove(); }));
    // The message lists the instalment that goes with the order, by document and amount, so the
    // user sees which payments are lost.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral(" ( Documento:") + os + QStringLiteral("-F01 Valor: 30,00 ) "))) << lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from os")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from osdet")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("select documento,valorprevisto,coalesce(historico,'') from recpag order by recno")),
              (QStringList{os + QStringLiteral("1-F01|5|"),
                           QStringLiteral("C.CLIENTE|22|Pag. Conta Cliente, Ref.:VN-00000003/24 [Multa projetada sobre 20,0000 = 22,0000]")}));
    // The till row of the deleted instalment goes with it, while that of the similar number stays.
    EXPECT_EQ(rows(QStringLiteral("select documento from caixa")), QStringList{os + QStringLiteral("1-F01")});
    EXPECT_EQ(rows(QStringLiteral("select empresa,codigo,codigobarra from serie")), QStringList{QStringLiteral("LOJA|P1|SN1")});
    // The whole stock is back, including the 24 taken by the CX line.
    EXPECT_EQ(saldo(QStringLiteral("P1")), QStringLiteral("100"));
    EXPECT_EQ(audit(QStringLiteral("Exclusão")), QStringList{QStringLiteral("Exclusão Número=") + os + QStringLiteral(" Cliente=CLIENTE A")});
}

} // namespace
