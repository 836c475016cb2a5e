// The branch transfer: the suggestion, the confirmation, the review keys,
// and the union panel, which lists what it would join and writes nothing.
#include "stock/tools/transferencia.h"
#include "tools_fixture.h"
#include "dropdowncases.h"
#include "shell/dialogs/calendario.h"
#include <QToolButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace tools_test {

using stock::internal::TAutoria;
using stock::internal::Transfer;

// Tests the branch transfer on two levels: Transfer called directly, and the TAutoria panel worked
// by its buttons and keys. The capture writes its suggestions to the transfere table, and the
// confirmation turns the rows marked S into an exit and an entry document and moves the balances.
// That table is what the two steps share, so one Transfer object can capture and another confirm.
// The refusal tests compare the database before and after, and the union panel is checked to list
// sales while joining none.
class TransferTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        exec(u"delete from empresa"_s);
        exec(u"insert into empresa (descricao) values ('LOJA1'),('LOJA2')"_s);
        // Dropped and not just emptied, because some tests remove columns from it or put a trigger
        // on it; both go with the table, and the next capture makes it again.
        exec(u"drop table if exists transfere"_s);
    }
    // Gives one string for each row, in the order of the select. In P1|10|8|2|1|5|4|S, the origin
    // has 10 with a minimum of 8, which leaves 2; the destination has 1 with a minimum of 5; 4 is
    // suggested and the row is on.
    static QStringList list()
    {
        return rows(u"select codigo,saldoorigem,minimoorigem,disponivelorigem,saldodestino,minimodestino,sugestao,transfere "
                    "from transfere order by codigo"_s);
    }
    // Origin LOJA1, destination LOJA2.
    static void stock(const QString& code, double origin, double originMinimum, std::optional<double> destination,
                      double destinationMinimum, const QString& extra = QString())
    {
        // Cost and weight are the same for each origin row, so totals follow from the quantity: 4
        // units make a total of 8 and a weight of 2.
        product(u"LOJA1"_s, code, origin, u"minimo="_s + db::sqlNumber(originMinimum) + u",precocusto=2,peso=0.5"_s
                                              + (extra.isEmpty() ? QString() : u","_s + extra));
        // No balance means no row at LOJA2 at all, which is not the same as a balance of 0: in the
        // first test P3 stays off the list, while P6 is on it.
        if (destination)
            product(u"LOJA2"_s, code, *destination, u"minimo="_s + db::sqlNumber(destinationMinimum));
    }
};

TEST_F(TransferTest, SuggestsWhatTheDestinationLacksAndConfirmsBothSides)
{
    // The destination lacks 5 - 1 = 4. The origin has just 2 above its minimum, yet 4 stands: a
    // suggestion is capped by the origin's balance, not by what it has to spare.
    stock(u"P1"_s, 10, 8, 1, 5);              // suggestion 4, on
    stock(u"P2"_s, 3, 5, 0, 6);               // capped at the origin's 3, off: the origin is below its minimum
    stock(u"P3"_s, 5, 0, std::nullopt, 0);    // the destination does not hold it
    stock(u"P4"_s, 0, 0, 0, 9);               // nothing at the origin
    stock(u"P5"_s, 9, 0, 5, 5);               // the destination is not short
    stock(u"P6"_s, 9, 0, 0, 2, u"ativo='N'"_s);  // inactive at the origin: off
    Transfer t(hub());
    t.capture(u"LOJA1"_s, u"LOJA2"_s, std::nullopt, std::nullopt, std::nullopt);
    // A row that is off is still listed, as P2 and P6 are, whereas P3, P4 and P5 get no row at
    // all.
    EXPECT_EQ(list(), QStringList({u"P1|10|8|2|1|5|4|S"_s, u"P2|3|5|-2|0|6|3|N"_s, u"P6|9|0|9|0|2|2|N"_s}));
    // Rows that are off do not weigh: 4 of P1 at 0.5 make 2, where P2's 3 and P6's 2 would bring
    // it to 4.5.
    EXPECT_EQ(t.weight(), 2.0);
    // Transactional, so that the rows a transfer made go with its write.
    EXPECT_EQ(value(u"select engine from information_schema.tables where table_schema=database() and table_name='transfere'"_s),
              u"InnoDB"_s);

    const auto posted = t.confirm(u"LOJA1"_s, u"LOJA2"_s);
    ASSERT_TRUE(posted.ok) << qPrintable(posted.error);
    // Each document carries the other's number in placa, so either one leads to its counterpart.
    // The total is 4 at the cost of 2, not at the sale price of 10 that product() gives.
    EXPECT_EQ(rows(u"select numero,tipo,empresa,placa,cliente,vendedor,total from venda order by tipo"_s),
              QStringList({posted.entryNumber + u"|4|LOJA2|"_s + posted.exitNumber + u"|AJUSTE DE ESTOQUE|Zivara|8"_s,
                           posted.exitNumber + u"|5|LOJA1|"_s + posted.entryNumber + u"|AJUSTE DE ESTOQUE|Zivara|8"_s}));
    // Compared by its beginning only, since what follows "em" is not fixed by the test.
    EXPECT_TRUE(value(u"select observacao from venda where tipo='4'"_s).startsWith(u"Transferido de ["_s + posted.exitNumber + u"] em "_s));
    EXPECT_TRUE(value(u"select observacao from venda where tipo='5'"_s).startsWith(u"Transferido Para ["_s + posted.entryNumber + u"] em "_s));
    EXPECT_EQ(rows(u"select tipo,empresa,codigo,qtde,precovenda,total from vendadet order by tipo"_s),
              QStringList({u"4|LOJA2|P1|4|2|8"_s, u"5|LOJA1|P1|4|2|8"_s}));
    // The union drops duplicates, so a single row means that documents and lines all bear the
    // working date set by the fixture.
    EXPECT_EQ(rows(u"select distinct data from venda union select distinct data from vendadet"_s), QStringList({u"10/03/24"_s}));
    // 10 - 4 at the origin and 1 + 4 at the destination.
    EXPECT_EQ(rows(u"select empresa,saldo from estoque where codigo='P1' order by empresa"_s),
              QStringList({u"LOJA1|6"_s, u"LOJA2|5"_s}));
    // The whole list goes, including P2 and P6, which were off and were not transferred.
    EXPECT_EQ(value(u"select count(*) from transfere"_s), u"0"_s);
}

TEST_F(TransferTest, FiltersAreBoundAndNothingCheckedGivesAnEmptyList)
{
    // The doubled quote is SQL's way of writing one, so the supplier stored is O'BRIEN. The filter
    // is given the plain name, whose quote would end the text early if it were pasted into the
    // statement.
    stock(u"P1"_s, 10, 0, 0, 5, u"fornecedor='O''BRIEN'"_s);
    stock(u"P2"_s, 10, 0, 0, 5, u"fornecedor='OUTRO'"_s);
    Transfer t(hub());
    t.capture(u"LOJA1"_s, u"LOJA2"_s, QStringList{u"O'BRIEN"_s}, std::nullopt, std::nullopt);
    EXPECT_EQ(rows(u"select codigo from transfere"_s), QStringList({u"P1"_s}));
    // No filter and an empty filter are different things: nullopt lets each product through, an
    // empty list none. The count of 0 also shows that a capture replaces the list before it, which
    // held P1.
    t.capture(u"LOJA1"_s, u"LOJA2"_s, std::nullopt, QStringList{}, std::nullopt);
    EXPECT_EQ(value(u"select count(*) from transfere"_s), u"0"_s);
}

TEST_F(TransferTest, AFailedConfirmationWritesNothingAndKeepsTheList)
{
    stock(u"P1"_s, 10, 0, 0, 5);
    Transfer t(hub());
    t.capture(u"LOJA1"_s, u"LOJA2"_s, std::nullopt, std::nullopt, std::nullopt);
    // Refuses the origin's new balance, so the confirmation fails inside its write, and whatever
    // was already written has to be undone with it.
    exec(u"create trigger estoque_refuses before update on estoque for each row "
         "begin if new.empresa='LOJA1' then signal sqlstate '45000' set message_text='balance refused'; end if; end"_s);
    const auto posted = t.confirm(u"LOJA1"_s, u"LOJA2"_s);
    // Dropped at once, because estoque is emptied between tests but not made again; a trigger left
    // on it would refuse the origin's balance in later tests too.
    exec(u"drop trigger estoque_refuses"_s);
    EXPECT_FALSE(posted.ok);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"0"_s);
    EXPECT_EQ(rows(u"select empresa,saldo from estoque order by empresa"_s), QStringList({u"LOJA1|10"_s, u"LOJA2|0"_s}));
    // The row is still there, so the same list can be confirmed again without a new capture.
    EXPECT_EQ(value(u"select count(*) from transfere"_s), u"1"_s);
}

TEST_F(TransferTest, ThePanelByKeys)
{
    stock(u"P1"_s, 10, 8, 1, 5);
    stock(u"P2"_s, 3, 0, 0, 6);
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareTransfere(); }));
    form->show();
    EXPECT_EQ(form->windowTitle(), u" Transferência de Produtos entre Filiais"_s);
    form->buttons.value(u"CapturarTransfere"_s)->click();
    // The same company on both sides is refused.
    form->CbCapOrigem->setCurrentIndex(0);
    form->CbCapDestino->setCurrentIndex(0);
    form->buttons.value(u"SigaCap"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, Empresa Origem não pode ser igual a Destino !!!"_s);
    form->CbCapDestino->setCurrentIndex(1);
    form->buttons.value(u"SigaCap"_s)->click();
    EXPECT_TRUE(form->PnEmpCap->isHidden());
    EXPECT_EQ(form->CbOrigem->text(), u"LOJA1"_s);
    EXPECT_EQ(form->CbDestino->text(), u"LOJA2"_s);
    // 4 of P1 and 3 of P2, whose need of 6 is capped at the origin's balance, make 7 units at 0.5.
    EXPECT_EQ(form->EdPeso->text(), u"3,5"_s);
    testing_support::keepPicture(form, u"transfere.png"_s);
    // More than the origin holds is refused; space switches a row off.
    ASSERT_EQ(form->transfereModel->text(0, 0), u"P1"_s);
    // Column 12 holds the suggestion, and 11 is one more than the origin's balance of 10.
    typeCell(form->DbgOrigem, 0, 12, u"11"_s);
    EXPECT_EQ(lastMessage(), u"ANA, o saldo sugerido não pode ser maior que o disponivel na Origem !!!"_s);
    typeCell(form->DbgOrigem, 0, 12, u"2"_s);
    // 2 of P1 and 3 of P2 make 5 units at 0.5, so the weight is worked out again after an edit and
    // the refused 11 left nothing behind.
    EXPECT_EQ(form->EdPeso->text(), u"2,5"_s);
    form->DbgOrigem->setCurrentIndex(form->transfereModel->index(1, 0));
    QTest::keyClick(form->DbgOrigem, Qt::Key_Space);
    EXPECT_EQ(list(), QStringList({u"P1|10|8|2|1|5|2|S"_s, u"P2|3|0|3|0|6|3|N"_s}));
    // P2 keeps its suggestion of 3 but no longer weighs once it is off, which leaves 2 units of P1
    // at 0.5.
    EXPECT_EQ(form->EdPeso->text(), u"1"_s);
    form->buttons.value(u"SigaTransfere"_s)->click();
    EXPECT_TRUE(lastMessage().startsWith(u"ANA, Transferência efetivada com Sucesso, Documentos \r\n["_s)) << qPrintable(lastMessage());
    // P1 goes from 10 to 8 and from 1 to 3; P2, switched off, stays at 3 and 0.
    EXPECT_EQ(rows(u"select empresa,codigo,saldo from estoque order by codigo,empresa"_s),
              QStringList({u"LOJA1|P1|8"_s, u"LOJA2|P1|3"_s, u"LOJA1|P2|3"_s, u"LOJA2|P2|0"_s}));
    EXPECT_EQ(form->transfereModel->rowCount(), 0);
    // A QPointer does not own what it points to, so the form is deleted by hand.
    delete form.data();
}

TEST_F(TransferTest, ATypedSuggestionReadsItsPointAsTheCommaAndTextIsRefused)
{
    stock(u"P1"_s, 10, 0, 1, 5);
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareTransfere(); }));
    form->show();
    form->buttons.value(u"CapturarTransfere"_s)->click();
    form->CbCapOrigem->setCurrentIndex(0);
    form->CbCapDestino->setCurrentIndex(1);
    form->buttons.value(u"SigaCap"_s)->click();
    ASSERT_EQ(list(), QStringList({u"P1|10|0|10|1|5|4|S"_s}));
    // The cases run in this order on the same row, so a refused text must leave the value of the
    // case before it: both refusals still read 3,25.
    const struct {
        QString typed, suggestion, message;
    } cases[] = {{u"2.5"_s, u"2,5"_s, {}},
                 {u"3,25"_s, u"3,25"_s, {}},
                 {u"1.000,5"_s, u"3,25"_s, u"ANA, o saldo sugerido não pode ser maior que o disponivel na Origem !!!"_s},
                 {u"abc"_s, u"3,25"_s, u"ANA Sugestão está Incorreto"_s}};
    for (const auto& c : cases) {
        // Emptied for each case, so the messages checked below belong to this text alone.
        ui::MessageBoxScript::clear();
        // A point by itself is the decimal sign, so 2.5 is two and a half. Beside a comma it parts
        // the thousands, so 1.000,5 is 1000.5, far over the origin's 10.
        typeCell(form->DbgOrigem, 0, 12, c.typed);
        EXPECT_EQ(value(u"select sugestao from transfere"_s), c.suggestion) << qPrintable(c.typed);
        if (c.message.isEmpty())
            EXPECT_TRUE(messages().isEmpty()) << qPrintable(c.typed + messages().join(u'|'));
        else
            EXPECT_TRUE(lastMessage().startsWith(c.message)) << qPrintable(c.typed + u": "_s + lastMessage());
    }
    delete form.data();
}

TEST_F(TransferTest, BothCompaniesAreChosenFromTheirListsAfterTheCapture)
{
    stock(u"P1"_s, 10, 8, 1, 5);
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareTransfere(); }));
    form->resize(1024, 700);
    form->show();
    form->buttons.value(u"CapturarTransfere"_s)->click();
    form->CbCapOrigem->setCurrentIndex(0);
    form->CbCapDestino->setCurrentIndex(1);
    form->buttons.value(u"SigaCap"_s)->click();
    // The two fields are tried once the capture box has closed, since what is tested is a choice
    // made after the capture.
    ASSERT_TRUE(form->PnEmpCap->isHidden());
    for (QLineEdit* company : {form->CbDestino, form->CbOrigem})
        testing_support::checkDropDown({.name = company == form->CbDestino ? "Empresa Destino" : "Empresa Origem",
                                        .field = company,
                                        .next = nullptr,
                                        .elsewhere = form->EdPeso,
                                        .typed = u"LOJA2"_s,
                                        .typedTakes = u"LOJA2"_s,
                                        .clicked = u"LOJA1"_s});
    // Both now name the same company: the confirmation refuses it.
    form->CbDestino->setText(u"LOJA1"_s);
    form->CbOrigem->setText(u"LOJA1"_s);
    form->buttons.value(u"SigaTransfere"_s)->click();
    // The confirmation has a check and a wording of its own, naming the destination first; the
    // capture box names the origin first for the same mistake.
    EXPECT_EQ(lastMessage(), u"ANA, Empresa Destino não pode ser igual a Origem !!!"_s);
    delete form.data();
}

// What a refused confirmation must leave: no document, no number drawn, the
// balances and the list as they were.
class TransferRefusalTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        exec(u"insert into empresa (descricao) values ('LOJA3')"_s);
        stock(u"P1"_s, 10, 8, 1, 5);  // 4 of P1 suggested; LOJA3 holds no P1
        // A temporary object is enough, as the list lives in the table; each test confirms it with
        // another object.
        Transfer(hub()).capture(u"LOJA1"_s, u"LOJA2"_s, std::nullopt, std::nullopt, std::nullopt);
        // Tests add switches such as estoquenegativo here, so it is cleared before and after each
        // one to keep them from reaching the next.
        hub().ListaConfigRede.clear();
        // A fatal failure in SetUp keeps the test body from running, so the tests below can count
        // on exactly this row.
        ASSERT_EQ(list(), QStringList({u"P1|10|8|2|1|5|4|S"_s}));
    }
    void TearDown() override
    {
        // Dropped here as well, so a test that stops halfway leaves no trigger on contador, which
        // the fixture does not make again.
        exec(u"drop trigger if exists contador_takes_p1"_s);
        exec(u"drop trigger if exists transfere_kept"_s);
        hub().ListaConfigRede.clear();
        TransferTest::TearDown();
    }
    // Puts in one list what a confirmation could change: the number of documents and lines, the
    // balances, the counter and the list itself. As contador is part of it, a number drawn for a
    // refused transfer shows up as a difference.
    static QStringList written()
    {
        return rows(u"select count(*) from venda union all select count(*) from vendadet"_s)
               + rows(u"select empresa,saldo from estoque order by empresa"_s) + rows(u"select * from contador"_s)
               + rows(u"select codigo,sugestao,transfere from transfere"_s);
    }
    // The snapshot has to be taken after the last statement that prepares the case, or that
    // statement would be reported as something the confirmation wrote.
    static void expectRefused(const stock::internal::TransferPosting& posted, const QStringList& before, const QString& says)
    {
        EXPECT_FALSE(posted.ok);
        EXPECT_TRUE(posted.error.contains(says)) << qPrintable(posted.error);
        EXPECT_EQ(written(), before);
    }
    // The panel opened on the list, shown and active.
    static void open(QPointer<TAutoria>& form)
    {
        answer(u"NAO"_s);
        // The form is handed back through the reference because the assertions need a function
        // that returns nothing. They leave only this helper, so the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        form = new TAutoria(hub());
        ASSERT_TRUE(runs([&] { form->prepareTransfere(); }));
        form->resize(1024, 700);
        form->show();
        // A widget has the keyboard focus only while its window is active, and the tests using
        // this panel check where the focus goes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // A company chosen from its field's list by the keys: typed in the
    // list's box, then Enter.
    static void choose(QLineEdit* field, const QString& company)
    {
        testing_support::clickAsPointer(field);
        // Held by a QPointer because Enter closes the list and it is then deleted.
        QPointer<shell::TF3ComboSql> open = testing_support::openList();
        ASSERT_TRUE(open);
        QTest::keyClicks(open->EditF2, company);
        QTest::keyClick(open->EditF2, Qt::Key_Return);
        // The list has to be really gone before the next choice, which again looks for the one
        // that is open.
        testing_support::goneAfterDeferredDeletes(open);
        ASSERT_EQ(field->text(), company);
        // Closing the list must give the activation back to the panel, or the focus checks that
        // follow would fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
    }
};

TEST_F(TransferRefusalTest, OnlyBetweenBothCompaniesTheListWasCapturedFor)
{
    // One snapshot serves all the cases, as none of them may change anything.
    const QStringList before = written();
    // After the blank and equal companies come a wrong destination, a wrong origin and the right
    // pair the wrong way round. The last shows that knowing both names is not enough: each must be
    // on the side it was captured for.
    const struct {
        const char *origin, *destination, *says;
    } cases[] = {
        {"", "LOJA2", "defina a Empresa Origem"},
        {"LOJA1", "", "defina a Empresa Destino"},
        {"LOJA1", "LOJA1", "Empresa Destino não pode ser igual a Origem"},
        {"LOJA1", "LOJA3", "capturada da Empresa Origem [LOJA1] para a Empresa Destino [LOJA2]"},
        {"LOJA3", "LOJA2", "clique em Capturar"},
        {"LOJA2", "LOJA1", "clique em Capturar"},
    };
    for (const auto& c : cases) {
        // Names the pair in a failure, which would otherwise point to the shared helper without
        // telling the case.
        SCOPED_TRACE(std::string(c.origin) + " -> " + c.destination);
        expectRefused(Transfer(hub()).confirm(QString::fromUtf8(c.origin), QString::fromUtf8(c.destination)), before,
                      QString::fromUtf8(c.says));
    }
    // A list captured before the list kept its companies is captured again.
    exec(u"alter table transfere drop column if exists empresaorigem, drop column if exists empresadestino"_s);
    const QStringList old = written();
    // Even the right pair is refused here, because a list without its companies gives nothing to
    // compare them with.
    expectRefused(Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s), old, u"clique em Capturar"_s);
}

TEST_F(TransferRefusalTest, EachRowIsCheckedAgainstBothCompaniesAsTheyStandAtTheConfirmation)
{
    // The destination's row gone since the capture: refused with where to register it.
    exec(u"update estoque set empresa='LOJA9' where empresa='LOJA2'"_s);
    // Taken after the row was moved to LOJA9, as that move is part of the case and not of what the
    // confirmation does.
    QStringList before = written();
    expectRefused(Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s), before,
                  u"o produto [P1] PRODUTO P1 não está cadastrado na Empresa Destino [LOJA2]: cadastre-o nessa empresa no "
                  "Cadastro de Estoque"_s);
    // The row is put back so that the next refusal can come from the balance and not from the
    // missing product.
    exec(u"update estoque set empresa='LOJA2' where empresa='LOJA9'"_s);
    // The origin sold 8 of its 10 since: 2 left, 4 to give.
    exec(u"update estoque set saldo=2 where empresa='LOJA1'"_s);
    before = written();
    // The list still says 10 at the origin, which would cover the 4; the refusal shows that the
    // balance is read again at the confirmation.
    expectRefused(Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s), before, u"tem agora saldo 2 na Empresa Origem [LOJA1]"_s);
    // Where the shop sells below zero, it goes.
    hub().ListaConfigRede << u"estoquenegativo"_s;
    // Both refusals kept the list, so it is confirmed here without a new capture: 2 - 4 gives -2
    // and 1 + 4 gives 5.
    const auto posted = Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s);
    ASSERT_TRUE(posted.ok) << qPrintable(posted.error);
    EXPECT_EQ(rows(u"select empresa,saldo from estoque order by empresa"_s), QStringList({u"LOJA1|-2"_s, u"LOJA2|5"_s}));
}

TEST_F(TransferRefusalTest, NothingSwitchedOnDrawsNoNumber)
{
    exec(u"update transfere set transfere='N'"_s);
    const QStringList before = written();
    // The marks have to be checked before a number is drawn, since the snapshot includes contador.
    expectRefused(Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s), before, u"nenhum produto da lista está marcado"_s);
}

TEST_F(TransferRefusalTest, ARowGoneWhileTheNumbersAreDrawnRefusesTheWholeWrite)
{
    // Read before the numbers, gone by the write: the destination's row
    // leaves as the counter moves.
    db::Query counter(&hub().ZivaraRede);
    // A trigger can be created only on a table that exists, so contador is opened first, without
    // reading rows.
    ASSERT_TRUE(hub().sql().OpenQueryRetrying(counter, hub().ZivaraRede, u"select * from contador limit 0"_s, false));
    exec(u"create trigger contador_takes_p1 before update on contador for each row "
         "delete from estoque where empresa='LOJA2' and codigo='P1'"_s);
    const auto posted = Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s);
    EXPECT_FALSE(posted.ok);
    EXPECT_TRUE(posted.error.contains(u"não está cadastrado na Empresa Destino [LOJA2]"_s)) << qPrintable(posted.error);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"0"_s);
    // LOJA2's row stays deleted, because the trigger's work was kept along with the counter's and
    // apart from the refused write. What matters is that LOJA1 still has its 10. The full snapshot
    // is not used here, as the counter has moved.
    EXPECT_EQ(rows(u"select empresa,saldo from estoque order by empresa"_s), QStringList({u"LOJA1|10"_s}));
    EXPECT_EQ(value(u"select count(*) from transfere"_s), u"1"_s);
}

TEST_F(TransferRefusalTest, AListIsTransferredOnceWhereItsClearingAfterTheWriteFails)
{
    // The list's clearing after the write refused by the server (a
    // statement of its own, clearing the whole list): the rows the transfer
    // made go with its own write all the same.
    exec(u"create trigger transfere_kept before delete on transfere for each row "
         "begin if (select info from information_schema.processlist where id = connection_id()) = 'delete from transfere' "
         "then signal sqlstate '45000' set message_text = 'kept'; end if; end"_s);
    const auto posted = Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s);
    // A clearing that fails after the write does not make the transfer a failure. The trigger goes
    // by the exact text of the statement, so a delete worded in another way gets through.
    ASSERT_TRUE(posted.ok) << qPrintable(posted.error);
    EXPECT_EQ(rows(u"select empresa,saldo from estoque order by empresa"_s), QStringList({u"LOJA1|6"_s, u"LOJA2|5"_s}));
    EXPECT_EQ(value(u"select count(*) from transfere"_s), u"0"_s);
    const QStringList before = written();
    // If P1 were still listed, a second confirmation would move another 4 and leave 2 and 9.
    expectRefused(Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s), before, u"não há lista a transferir"_s);
}

TEST_F(TransferRefusalTest, AListChangedAtAnotherWorkstationSinceItWasReadIsNotTransferred)
{
    // Read, then, while the numbers are drawn, another workstation changes
    // the list: it transfers it and captures a new one (of P2), or it lowers
    // the suggestion of P1. Neither is what this confirmation read.
    stock(u"P2"_s, 10, 0, 0, 3);
    // The first text goes into the trigger's body, the second is the list that must remain. One
    // case swaps the product and the other changes just a quantity, so comparing the codes or the
    // number of rows would not be enough to notice both.
    const struct {
        const char* meanwhile;
        const char* listAfter;
    } cases[] = {
        {"delete from transfere; insert into transfere (codigo,transfere,sugestao,precocusto,empresaorigem,empresadestino) "
         "values ('P2','S',3,2,'LOJA1','LOJA2')",
         "P2|3|S"},
        {"update transfere set sugestao=1 where codigo='P1'", "P1|1|S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        // Sets the balances again for each case: 10 of both products at LOJA1, and at LOJA2 1 of
        // P1 and 0 of P2.
        exec(u"update estoque set saldo=if(empresa='LOJA1',10,if(codigo='P1',1,0))"_s);
        exec(u"delete from venda"_s);
        exec(u"delete from vendadet"_s);
        Transfer(hub()).capture(u"LOJA1"_s, u"LOJA2"_s, std::nullopt, std::nullopt, std::nullopt);
        // The capture lists P2 as well, since LOJA2 lacks 3 of it. Its row is removed so that the
        // confirmation reads P1 alone and the P2 of the first case is new to it.
        exec(u"delete from transfere where codigo='P2'"_s);
        db::Query counter(&hub().ZivaraRede);
        ASSERT_TRUE(hub().sql().OpenQueryRetrying(counter, hub().ZivaraRede, u"select * from contador limit 0"_s, false));
        exec(u"create trigger contador_takes_p1 before update on contador for each row begin "_s + QString::fromUtf8(c.meanwhile)
             + u"; end"_s);
        const auto posted = Transfer(hub()).confirm(u"LOJA1"_s, u"LOJA2"_s);
        // Dropped within the loop, as the next case creates a trigger of the same name.
        exec(u"drop trigger contador_takes_p1"_s);
        EXPECT_FALSE(posted.ok);
        EXPECT_TRUE(posted.error.contains(u"a lista foi alterada em outra estação"_s)) << qPrintable(posted.error);
        EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
        EXPECT_EQ(rows(u"select empresa,codigo,saldo from estoque order by codigo,empresa"_s),
                  QStringList({u"LOJA1|P1|10"_s, u"LOJA2|P1|1"_s, u"LOJA1|P2|10"_s, u"LOJA2|P2|0"_s}));
        // What the other workstation did stays as it left it: the refusal neither undoes the
        // change nor clears the list.
        EXPECT_EQ(rows(u"select codigo,sugestao,transfere from transfere"_s), QStringList({QString::fromUtf8(c.listAfter)}));
    }
}

TEST_F(TransferRefusalTest, ThePanelConfirmsOnlyTheCompaniesOfItsListByKeys)
{
    QPointer<TAutoria> form;
    ASSERT_NO_FATAL_FAILURE(open(form));
    // The list left by the capture opens with its companies.
    EXPECT_EQ(form->CbOrigem->text(), u"LOJA1"_s);
    EXPECT_EQ(form->CbDestino->text(), u"LOJA2"_s);
    // Another destination is refused, nothing written.
    const QStringList before = written();
    choose(form->CbDestino, u"LOJA3"_s);
    // Empties the messages so that the one read below can come only from the click.
    ui::MessageBoxScript::clear();
    form->buttons.value(u"SigaTransfere"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, a lista foi capturada da Empresa Origem [LOJA1] para a Empresa Destino [LOJA2]: escolha "
                             "essas empresas ou clique em Capturar para refazer a lista !!!"_s);
    // The focus goes to the destination, the one field that differs from the list.
    EXPECT_TRUE(form->CbDestino->hasFocus());
    EXPECT_EQ(written(), before);
    // The list stays in the grid, so choosing the right company again is enough and no new capture
    // is needed.
    EXPECT_EQ(form->transfereModel->rowCount(), 1);
    // Its own destination again, and it goes.
    choose(form->CbDestino, u"LOJA2"_s);
    form->buttons.value(u"SigaTransfere"_s)->click();
    EXPECT_TRUE(lastMessage().startsWith(u"ANA, Transferência efetivada com Sucesso"_s)) << qPrintable(lastMessage());
    EXPECT_EQ(rows(u"select empresa,saldo from estoque order by empresa"_s), QStringList({u"LOJA1|6"_s, u"LOJA2|5"_s}));
    delete form.data();
}

TEST_F(TransferRefusalTest, AListOfAnEarlierVersionWithOnlyTheDestinationChosenByKeys)
{
    exec(u"alter table transfere drop column if exists empresaorigem, drop column if exists empresadestino"_s);
    QPointer<TAutoria> form;
    ASSERT_NO_FATAL_FAILURE(open(form));
    // With no companies kept in the list, both fields open blank and the user has to name them.
    EXPECT_EQ(form->CbOrigem->text(), QString());
    EXPECT_EQ(form->CbDestino->text(), QString());
    // With the destination given, the missing origin is what the confirmation has to stop at.
    choose(form->CbDestino, u"LOJA2"_s);
    const QStringList before = written();
    ui::MessageBoxScript::clear();
    form->buttons.value(u"SigaTransfere"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, defina a Empresa Origem para transferir !!!"_s);
    EXPECT_TRUE(form->CbOrigem->hasFocus());
    EXPECT_EQ(written(), before);
    delete form.data();
}

TEST_F(TransferTest, TheUnionPanelListsWhatQualifiesAndSaysItJoinsNothing)
{
    stock(u"P1"_s, 10, 0, 0, 5);
    // Makes the transfere table, which SetUp dropped and the counts below read, and leaves a row
    // in it that could go missing.
    Transfer(hub()).capture(u"LOJA1"_s, u"LOJA2"_s, std::nullopt, std::nullopt, std::nullopt);
    exec(u"insert into cliente (fantasia,nome) values ('BAR DO ZE','JOSE'),('BAR DA PRAIA','MARIA')"_s);
    // Two sales of the customer in the period, one of another customer, one
    // before the period and an order (a kind left unchecked).
    exec(u"insert into venda (numero,tipo,cliente,data,total,empresa) values "
         "('VN-00000001/26','1','BAR DO ZE','2026-12-02',10,'LOJA1'),"
         "('VN-00000002/26','1','BAR DO ZE','2026-12-10',25.5,'LOJA1'),"
         "('VN-00000003/26','1','BAR DA PRAIA','2026-12-05',99,'LOJA1'),"
         "('VN-00000004/26','1','BAR DO ZE','2026-11-30',7,'LOJA1'),"
         "('PD-00000001/26','6','BAR DO ZE','2026-12-03',40,'LOJA1')"_s);
    // Takes the number of rows and the highest recno of each table, with 0 for an empty one. A row
    // replaced by one with a higher recno keeps the count but changes the maximum; new values in
    // existing rows are not noticed.
    const auto written = [&] {
        QStringList counts;
        for (const char* table : {"venda", "vendadet", "estoque", "recpag", "transfere"})
            counts << value(u"select concat(count(*),'/',coalesce(max(recno),0)) from "_s + QLatin1String(table));
        return counts;
    };
    const QStringList before = written();
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareUnirVendas(); }));
    EXPECT_EQ(form->windowTitle(), u" Unir vendas gerando um Pré-Pedido Único"_s);
    // The checks come first: the customer, then each date.
    form->EdUnirVendaCliente->setText(u"NINGUEM"_s);
    form->buttons.value(u"BtUnirVendaCaptura"_s)->click();
    EXPECT_EQ(messages(), QStringList({u"ANA, Cliente não encontrado !!!"_s}));
    form->EdUnirVendaCliente->setText(u"BAR DO ZE"_s);
    // Eight digits without slashes are accepted as a date: the next refusal is about the end of
    // the period, so this one has passed.
    form->EdUnirVendaInicio->setText(u"01122026"_s);
    form->buttons.value(u"BtUnirVendaCaptura"_s)->click();
    // The messages are left to add up, so 1, 2 and then 3 show that each click stops at the first
    // thing missing and says so once.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().last().contains(u"a data do Fim"_s)) << qPrintable(messages().last());
    form->EdUnirVendaFim->setText(u"31122026"_s);
    form->buttons.value(u"BtUnirVendaCaptura"_s)->click();
    ASSERT_EQ(messages().size(), 3);
    EXPECT_TRUE(messages().last().contains(u"Tipo Movimento"_s)) << qPrintable(messages().last());
    EXPECT_EQ(form->DbgUnirVenda->model()->rowCount(), 0);

    ui::MessageBoxScript::clear();
    form->CkUniaoVendaTipo->findItems(u"Venda"_s, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    form->buttons.value(u"BtUnirVendaCaptura"_s)->click();
    QAbstractItemModel* grid = form->DbgUnirVenda->model();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->index(0, 0).data().toString(), u"VN-00000001/26"_s);
    EXPECT_EQ(grid->index(1, 0).data().toString(), u"VN-00000002/26"_s);
    EXPECT_EQ(grid->index(1, 4).data().toString(), u"25,50"_s);
    const QString total = form->findChild<QLabel*>(u"LbUnirVendaTotal"_s)->text();
    // 10 + 25.5 of the two sales listed; the 99, 7 and 40 of the others are not in it.
    EXPECT_TRUE(total.contains(u"35,50"_s)) << qPrintable(total);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(u"não grava nada"_s)) << qPrintable(messages().first());
    EXPECT_TRUE(messages().first().contains(u"\"Pré-Pedido\""_s)) << qPrintable(messages().first());
    form->resize(1024, 600);
    testing_support::keepPicture(form, u"unirvendas.png"_s);

    // "Siga" and "Excluir" join and delete nothing; each says why.
    for (const char* button : {"SigaUnirVenda", "ExcluirUnirVenda"}) {
        SCOPED_TRACE(button);
        ui::MessageBoxScript::clear();
        form->buttons.value(QLatin1String(button))->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().contains(u"não grava nada"_s));
    }
    // A single comparison at the end covers the captures as well as both buttons.
    EXPECT_EQ(written(), before);
    delete form.data();
}

TEST_F(TransferTest, TheUnionPanelsCustomerComesFromItsListAndEachDateFromItsCalendar)
{
    exec(u"insert into cliente (fantasia,nome) values ('BAR DO ZE','JOSE'),('BAR DA PRAIA','MARIA')"_s);
    // The calendars are confirmed without picking a day, so both dates have to come from this
    // setting, which replaces the fixture's 10/03/2024.
    hub().setSetting(u"DataDisplay"_s, u"15/12/2026"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareUnirVendas(); }));
    form->resize(1024, 700);
    form->show();
    testing_support::checkDropDown({.name = "Nome do Cliente",
                                    .field = form->EdUnirVendaCliente,
                                    .next = form->EdUnirVendaInicio,
                                    .elsewhere = form->EdUnirVendaFim,
                                    .typed = u"BAR DO"_s,
                                    .typedTakes = u"BAR DO ZE"_s,
                                    .clicked = u"BAR DA PRAIA"_s});
    for (const char* name : {"Image8", "Image9"}) {
        SCOPED_TRACE(name);
        auto* image = form->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(image);
        bool shown = false;
        // Set up ahead of the click, because the calendar must have been seen and confirmed by the
        // time click() returns.
        testing_support::whenShown([&] {
            // The test has no pointer to the calendar, so it is looked for among the visible
            // top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<shell::TCalendario*>(w); c && c->isVisible()) {
                    shown = true;
                    QTest::mouseClick(c->BtOk, Qt::LeftButton);
                }
        });
        image->click();
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(form->EdUnirVendaInicio->text(), u"15/12/2026"_s);
    EXPECT_EQ(form->EdUnirVendaFim->text(), u"15/12/2026"_s);
    // With a customer of the list, both dates and a kind, nothing is refused:
    // the one box says that nothing is joined.
    ui::MessageBoxScript::clear();
    // Takes the first kind, whichever it is, as the check asks only that one be ticked.
    form->CkUniaoVendaTipo->item(0)->setCheckState(Qt::Checked);
    form->buttons.value(u"BtUnirVendaCaptura"_s)->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(u"não grava nada"_s)) << qPrintable(messages().first());
    delete form.data();
}

} // namespace tools_test
