// The stock adjustment: its posting, the counting page, the count file and
// the panel driven by keys.
#include "printing/printing_api.h"
#include "refusedrows.h"
#include "stock/tools/ajuste.h"
#include "tools_fixture.h"
#include "shell/hub/sqlhelpers.h"
#include <QComboBox>
#include <functional>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace tools_test {

using stock::internal::Adjustment;
using stock::internal::TAutoria;

// Tests of the stock adjustment, which works in two stages. Typing, readings of codes, a count
// file or a capture fill the local work list "ajuste", and post() then turns its differences into
// sale documents and balance moves in the main tables. Some tests drive Adjustment directly,
// others go through the TAutoria form, and both act on the same list. The tests therefore check
// the list before posting and the documents and balances after it.
class AdjustmentTest : public ToolsTest {
protected:
    // Writes a row straight into the list, past the code under test. The difference is worked out
    // here as desired minus current, so 12.5 and 12 store -0.5. Valor is not filled and comes back
    // as an empty last field in list(). An empty company makes a row that names no company.
    static void listed(const QString& company, const QString& code, double current, double desired)
    {
        execLocal(u"insert into ajuste (Empresa,Codigo,Descricao,CodigoFornecedor,Unidade,SaldoAtual,SaldoDesejado,SaldoDiferenca) "
                  "values ("_s
                  + QStringList{db::quote(company), db::quote(code), db::quote(u"PRODUTO "_s + code), db::quote(u"F"_s + code),
                                u"'UN'"_s, db::sqlNumber(current), db::sqlNumber(desired), db::sqlNumber(desired - current)}
                        .join(u',')
                  + u")"_s);
    }
    // Gives each row as desired, current, difference and value after the code, joined by bars,
    // with nulls as empty fields. The order by code keeps the comparisons independent of the order
    // of insertion.
    static QStringList list() { return localRows(u"select Codigo,SaldoDesejado,SaldoAtual,SaldoDiferenca,Valor from ajuste order by Codigo"_s); }
};

// The sign of the difference picks the document: P1 (-0.5) and P3 (-3) share the exit, P2 (+2)
// goes to the entry, and P4 (0) appears on neither.
TEST_F(AdjustmentTest, PostsRisingAndFallingRowsAsOneEntryAndOneExit)
{
    product(u"LOJA1"_s, u"P1"_s, 12.5);
    product(u"LOJA1"_s, u"P2"_s, 3);
    product(u"LOJA1"_s, u"P3"_s, 7);
    product(u"LOJA1"_s, u"P4"_s, 1);
    listed(QString(), u"P1"_s, 12.5, 12);
    listed(QString(), u"P2"_s, 3, 5);
    listed(QString(), u"P3"_s, 7, 4);
    listed(QString(), u"P4"_s, 1, 1);
    // Another till sells P2 while the list waits: the posting keeps the sale.
    exec(u"update estoque set saldo=saldo-1 where codigo='P2'"_s);

    const auto posted = Adjustment(hub()).post();
    ASSERT_TRUE(posted.ok) << qPrintable(posted.error);
    EXPECT_TRUE(posted.entryNumber.startsWith(u"EI"_s)) << qPrintable(posted.entryNumber);
    EXPECT_TRUE(posted.exitNumber.startsWith(u"SI"_s)) << qPrintable(posted.exitNumber);
    // Type 4 is the entry and type 5 the exit, so the order by type puts the entry first. The
    // company is blank because the listed rows name none.
    EXPECT_EQ(rows(u"select numero,tipo,empresa,cliente,vendedor,operador,data from venda order by tipo"_s),
              QStringList({posted.entryNumber + u"|4||AJUSTE DE ESTOQUE|ZIVARA|ANA|10/03/24"_s,
                           posted.exitNumber + u"|5||AJUSTE DE ESTOQUE|ZIVARA|ANA|10/03/24"_s}));
    EXPECT_EQ(rows(u"select distinct data from vendadet"_s), QStringList({u"10/03/24"_s}));
    // Quantities are stored without a sign: P1's -0.5 becomes 0,5 on a type 5 line. The direction
    // is told by the document type alone.
    EXPECT_EQ(rows(u"select numero,tipo,codigo,descricao,detalhada,codigofornecedor,unidade,qtde from vendadet order by codigo"_s),
              QStringList({posted.exitNumber + u"|5|P1|PRODUTO P1|PRODUTO P1|FP1|UN|0,5"_s,
                           posted.entryNumber + u"|4|P2|PRODUTO P2|PRODUTO P2|FP2|UN|2"_s,
                           posted.exitNumber + u"|5|P3|PRODUTO P3|PRODUTO P3|FP3|UN|3"_s}));
    // The difference is added to the balance as it stands; the desired figure is not written over
    // it. P2 was listed as 3 to 5, one was sold, so 2 + 2 gives 4. Writing the desired 5 would
    // have lost the sale.
    EXPECT_EQ(rows(u"select codigo,saldo from estoque order by codigo"_s),
              QStringList({u"P1|12"_s, u"P2|4"_s, u"P3|4"_s, u"P4|1"_s}));
    // The customer, supplier and seller used by the documents are registered by the posting
    // itself, one row apiece although two documents were written.
    EXPECT_EQ(value(u"select count(*) from cliente where fantasia='AJUSTE DE ESTOQUE' and nome='AJUSTE DE ESTOQUE'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from fornec where fantasia='AJUSTE DE ESTOQUE'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from vendedor where nome='ZIVARA' and apelido='ZIVARA'"_s), u"1"_s);
    EXPECT_TRUE(list().isEmpty());

    // Only rising rows: a single entry document; the register rows are not doubled.
    listed(QString(), u"P4"_s, 1, 3);
    ASSERT_TRUE(Adjustment(hub()).post().ok);
    // Two entries now, one from each posting, while the exit count stays at 1 because P4 rose from
    // 1 to 3 and nothing fell.
    EXPECT_EQ(value(u"select count(*) from venda where tipo='4'"_s), u"2"_s);
    EXPECT_EQ(value(u"select count(*) from venda where tipo='5'"_s), u"1"_s);
    EXPECT_EQ(value(u"select count(*) from cliente"_s), u"1"_s);
    EXPECT_EQ(balance(u"LOJA1"_s, u"P4"_s), u"3"_s);

    // Nothing to move: no document, the list emptied all the same.
    listed(QString(), u"P4"_s, 3, 3);
    ASSERT_TRUE(Adjustment(hub()).post().ok);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"3"_s);
    EXPECT_TRUE(list().isEmpty());
}

// Documents, register rows and balances are posted as a unit: one refused balance must undo the
// lot and leave the list ready for another try.
TEST_F(AdjustmentTest, AFailedPostingWritesNothingAndKeepsTheList)
{
    product(u"LOJA1"_s, u"P1"_s, 5);
    product(u"LOJA1"_s, u"P2"_s, 5);
    listed(u"LOJA1"_s, u"P1"_s, 5, 8);
    listed(u"LOJA1"_s, u"P2"_s, 5, 1);
    // The trigger refuses P2 alone. P1 could be updated without trouble, so finding it still at 5
    // afterwards shows that the whole posting was undone, not just the refused row.
    exec(u"create trigger estoque_refuses before update on estoque for each row "
         "begin if new.codigo='P2' then signal sqlstate '45000' set message_text='balance refused'; end if; end"_s);
    const auto posted = Adjustment(hub()).post();
    // Dropped before the checks, since the second posting below has to get through on the same
    // table.
    exec(u"drop trigger estoque_refuses"_s);
    EXPECT_FALSE(posted.ok);
    EXPECT_TRUE(posted.error.contains(u"balance refused"_s)) << qPrintable(posted.error);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from cliente"_s), u"0"_s);
    EXPECT_EQ(rows(u"select codigo,saldo from estoque order by codigo"_s), QStringList({u"P1|5"_s, u"P2|5"_s}));
    EXPECT_EQ(list().size(), 2);
    // The company of the list names the documents and limits the balances.
    product(u"LOJA2"_s, u"P1"_s, 5);
    // Posts the very list that the failure kept, with no retyping. P1 moves by +3 and P2 by -4,
    // and LOJA2's product of the same code stays at 5.
    const auto again = Adjustment(hub()).post();
    ASSERT_TRUE(again.ok) << qPrintable(again.error);
    EXPECT_EQ(rows(u"select tipo,empresa from venda order by tipo"_s), QStringList({u"4|LOJA1"_s, u"5|LOJA1"_s}));
    EXPECT_EQ(rows(u"select empresa,codigo,saldo from estoque order by empresa,codigo"_s),
              QStringList({u"LOJA1|P1|8"_s, u"LOJA1|P2|1"_s, u"LOJA2|P1|5"_s}));
}

// The balances can be posted and the emptying of the list still fail afterwards. The rows left
// behind then look like fresh work, and posting them again would double the move: +6 twice would
// take P1 from 5 to 17.
TEST_F(AdjustmentTest, AListWhoseEmptyingFailedIsEmptiedNotPostedAgain)
{
    product(u"LOJA1"_s, u"P1"_s, 5);
    listed(QString(), u"P1"_s, 5, 11);
    // Blocks deletion from the list but not the posting, which brings about exactly the state
    // between the two steps.
    execLocal(u"create trigger ajuste_kept before delete on ajuste for each row "
              "signal sqlstate '45000' set message_text='list kept'"_s);
    const auto first = Adjustment(hub()).post();
    execLocal(u"drop trigger ajuste_kept"_s);
    // Here ok is true and error is filled as well: the stock did move, and the text is a warning
    // about the list. A caller that took a filled error for a failure would misreport the posting.
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.error, u"a lista não pôde ser esvaziada"_s);
    EXPECT_EQ(balance(u"LOJA1"_s, u"P1"_s), u"11"_s);
    ASSERT_EQ(list().size(), 1);
    // The next "Siga" empties it: +6 stays +6.
    const auto second = Adjustment(hub()).post();
    // alreadyPosted tells this call, which merely emptied the list, from one that moved stock. It
    // returns the first posting's entry number, and the count of documents stays at 1.
    EXPECT_TRUE(second.ok && second.alreadyPosted) << qPrintable(second.error);
    EXPECT_EQ(second.entryNumber, first.entryNumber);
    EXPECT_EQ(balance(u"LOJA1"_s, u"P1"_s), u"11"_s);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
    EXPECT_TRUE(list().isEmpty());
    // A new list is posted as ever.
    listed(QString(), u"P1"_s, 11, 12);
    // Being recognised as posted must not stick to the list table: after the emptying, a new row
    // for the same product is posted normally, 11 + 1 = 12.
    const auto third = Adjustment(hub()).post();
    EXPECT_TRUE(third.ok && !third.alreadyPosted && third.error.isEmpty()) << qPrintable(third.error);
    EXPECT_EQ(balance(u"LOJA1"_s, u"P1"_s), u"12"_s);
    EXPECT_TRUE(list().isEmpty());
}

// Two ways of counting with different meanings: a reading adds one unit to what the row has,
// starting from the current balance, while a count file states the total on the shelf and replaces
// the desired balance.
TEST_F(AdjustmentTest, CountReadingsAndTheCountFile)
{
    product(u"LOJA1"_s, u"P1"_s, 2, u"precovenda=4"_s);
    product(u"LOJA1"_s, u"P2"_s, 4, u"precovenda=2.5"_s);
    product(u"LOJA1"_s, u"P3"_s, 2.5);
    product(u"LOJA1"_s, u"P4"_s, 6, u"codigofornecedor=''"_s);
    product(u"LOJA2"_s, u"P9"_s, 1);
    Adjustment a(hub());
    // A code read three times, once by its manufacturer's code: one row,
    // worth its three units at the price.
    for (const QString& read : {u"P1"_s, u"FP1"_s, u"P1"_s})
        ASSERT_TRUE(a.countReading(u"LOJA1"_s, read));
    // The desired balance starts from the current 2 and gains one per reading, giving 5. The
    // difference is 3, and at the price of 4 the value is 12.
    EXPECT_EQ(list(), QStringList({u"P1|5|2|3|12"_s}));
    // Another company's product is not found.
    EXPECT_FALSE(a.countReading(u"LOJA1"_s, u"P9"_s));
    EXPECT_EQ(lastMessage(), u"Código não encontrado !!!"_s);
    // An empty reading counts nothing (P4 has no manufacturer's code).
    ui::MessageBoxScript::clear();
    for (const QString& read : {QString(), u"   "_s})
        EXPECT_FALSE(a.countReading(u"LOJA1"_s, read));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(list(), QStringList({u"P1|5|2|3|12"_s}));

    hub().sql().ClearWorkTable(u"ajuste"_s, u"local"_s);
    const QString path = folder().file(u"txt/contagem.txt"_s);
    QFile::remove(path);  // another test's count file
    EXPECT_FALSE(a.importCountFile(u"LOJA1"_s, path));
    EXPECT_TRUE(lastMessage().startsWith(u"Arquivo contagem.txt não foi encontrado na psata "_s));
    // P2 counted on two lines (the shelf and the storeroom) adds up; a blank
    // line counts nothing, not even P4, which has no manufacturer's code.
    folder().writeFile(u"txt/contagem.txt"_s,
                       "P2                10\r\nCODIGO        QTDE  \r\nFP3            2  \r\n\r\n      \r\nP2                 3\r\n");
    // P2's lines add up within one import, 10 + 3 = 13, against a balance of 4: a difference of 9,
    // worth 22,5 at 2.5. The second pass proves that the sum is made afresh and not added to the
    // listed 13.
    for (int import = 1; import <= 2; ++import) {
        ui::MessageBoxScript::clear();
        EXPECT_TRUE(a.importCountFile(u"LOJA1"_s, path));
        // The same file imported again counts the same.
        EXPECT_EQ(list(), QStringList({u"P2|13|4|9|22,5"_s, u"P3|2|2,5|-0,5|-5"_s})) << import;
        // The heading line is looked up like a product and reported as not found, but it does not
        // stop the import, which still returns true.
        EXPECT_EQ(messages(), QStringList({u"código [CODIGO] não encontrado, Verifique !!!"_s})) << import;
    }
    // Another file's count takes the place of the listed one.
    folder().writeFile(u"txt/contagem.txt"_s, "P2                 3");
    EXPECT_TRUE(a.importCountFile(u"LOJA1"_s, path));
    // P2 is replaced by the new count, 3 - 4 = -1. P3 is absent from this file and keeps its
    // earlier row, so an import does not clear the list first.
    EXPECT_EQ(list(), QStringList({u"P2|3|4|-1|-2,5"_s, u"P3|2|2,5|-0,5|-5"_s}));
    // A count that is no whole number leaves its product out, on any of its
    // lines (never read as 0, which would post its stock away); a thousands
    // point is read as one.
    hub().sql().ClearWorkTable(u"ajuste"_s, u"local"_s);
    folder().writeFile(u"txt/contagem.txt"_s, "P2                 3\r\nFP3           1,5\r\nP2               ABC\r\nP1             1.000\r\n"
                                               "P4            1.000.\r\nP4              1..5\r\n");
    ui::MessageBoxScript::clear();
    EXPECT_TRUE(a.importCountFile(u"LOJA1"_s, path));
    // P2 is missing although its first line holds a good 3, because its other line is unreadable;
    // a partial sum would be a false count. "1.000" is read as 1000, so P1 differs by 998, worth
    // 3992 at the price of 4.
    EXPECT_EQ(list(), QStringList({u"P1|1000|2|998|3992"_s}));
    // One message per unreadable line, hence two for P4, quoting the code as the file has it: FP3,
    // not P3.
    EXPECT_EQ(messages(), QStringList({u"código [FP3]: a quantidade [1,5] não é um número inteiro, o produto não foi importado, Verifique !!!"_s,
                                       u"código [P2]: a quantidade [ABC] não é um número inteiro, o produto não foi importado, Verifique !!!"_s,
                                       u"código [P4]: a quantidade [1.000.] não é um número inteiro, o produto não foi importado, Verifique !!!"_s,
                                       u"código [P4]: a quantidade [1..5] não é um número inteiro, o produto não foi importado, Verifique !!!"_s}));
    // A count the list refuses stops the import, told.
    testing_support::RefusedChanges refused(hub().ZivaraLocal, u"ajuste"_s);
    ui::MessageBoxScript::clear();
    // Unlike an unknown code or a bad quantity, a failed write to the list makes the import return
    // false, since the count would otherwise be lost unnoticed.
    EXPECT_FALSE(a.importCountFile(u"LOJA1"_s, path));
    refused.lift();
    EXPECT_TRUE(lastMessage().startsWith(u"não foi possível gravar na lista a contagem do código [P1]"_s)) << qPrintable(lastMessage());
}

TEST_F(AdjustmentTest, TheCaptureBringsActiveProductsOfTheCompany)
{
    product(u"LOJA1"_s, u"P1"_s, 1, u"fornecedor='ACME'"_s);
    product(u"LOJA1"_s, u"P2"_s, 2, u"fornecedor='ACME',ativo='N'"_s);
    product(u"LOJA1"_s, u"P3"_s, 3, u"fornecedor='OUTRO'"_s);
    product(u"LOJA1"_s, u"S1"_s, 0, u"tipoproduto='Serviço'"_s);
    product(u"LOJA2"_s, u"P4"_s, 4, u"fornecedor='ACME'"_s);
    listed(u"LOJA1"_s, u"P1"_s, 1, 5);
    listed(u"LOJA1"_s, u"P9"_s, 1, 2);
    Adjustment a(hub());
    // A supplier's products join the list; a listed one keeps what was typed.
    a.capture(u"LOJA1"_s, u"ACME"_s);
    EXPECT_EQ(list(), QStringList({u"P1|5|1|4|"_s, u"P9|2|1|1|"_s}));
    // Without a supplier the list is replaced by every product of the company.
    a.capture(u"LOJA1"_s, QString());
    EXPECT_EQ(list(), QStringList({u"P1||1||"_s, u"P3||3||"_s}));
}

TEST_F(AdjustmentTest, ThePanelByKeys)
{
    product(u"LOJA1"_s, u"P1"_s, 12.5);
    product(u"LOJA1"_s, u"P2"_s, 1, u"ativo='N'"_s);
    answer(u"NAO"_s);  // no stock count first
    // A guarded pointer, because the form is expected to delete itself after a successful posting;
    // the last check relies on it turning null.
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareAjuste(); }));
    EXPECT_EQ(form->windowTitle(), u" Ajuste de Estoque"_s);
    EXPECT_TRUE(form->CbEmpresa->isHidden());
    form->show();
    form->buttons.value(u"Incluir"_s)->click();
    // An inactive product is refused and its code emptied.
    typeCell(form->DbgAjuste, 0, 0, u"p2"_s);
    EXPECT_EQ(lastMessage(), u"Código de Produto está inativado, impossível fazer ajuste !!!"_s);
    typeCell(form->DbgAjuste, 0, 0, u"p1"_s);
    EXPECT_EQ(form->Ajuste.textOf(u"DESCRICAO"_s), u"PRODUTO P1"_s);
    EXPECT_EQ(form->DbgAjuste->currentIndex().column(), 1);
    // The grey column refuses typing.
    typeCell(form->DbgAjuste, 0, 4, u"3"_s);
    EXPECT_EQ(lastMessage(), u"ANA os Campos em Cinza não podem ser Alterados !!!"_s);
    // Enter on the desired balance saves the row and starts the next.
    typeCell(form->DbgAjuste, 0, 3, u"12"_s);
    EXPECT_EQ(list(), QStringList({u"P1|12|12,5|-0,5|-5"_s}));
    EXPECT_EQ(form->Ajuste.state(), db::DatasetState::Insert);
    // Enter left an empty new row in insert state. Moving up abandons it, so that the following
    // steps work on the saved row.
    QTest::keyClick(form->DbgAjuste, Qt::Key_Up);
    EXPECT_EQ(form->Ajuste.state(), db::DatasetState::Browse);
    testing_support::keepPicture(form, u"ajuste.png"_s);
    // The list's listing, with its total.
    form->buttons.value(u"Preview"_s)->click();
    ASSERT_EQ(printing::openPreviews().size(), 1);
    testing_support::keepPicture(printing::openPreviews().first(), u"ajuste-listagem.png"_s);
    for (QDialog* preview : printing::openPreviews())
        delete preview;

    // The counting page.
    form->Pg->setCurrentIndex(1);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(form->EdCodigo, u"FP1"_s);
        QTest::keyClick(form->EdCodigo, Qt::Key_Return);
    }
    // The row already has a desired balance of 12, so the readings add to that and not to the
    // current 12,5: 12 + 3 = 15, a difference of 2,5, worth 25 at the price of 10.
    EXPECT_EQ(list(), QStringList({u"P1|15|12,5|2,5|25"_s}));
    EXPECT_EQ(form->ajusteModel->rowCount(), 1);
    testing_support::keepPicture(form, u"ajuste-contagem.png"_s);

    ui::MessageBoxScript::clear();
    form->buttons.value(u"Siga"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, Ajuste de Estoque Realizado com Sucesso, o saldo dos produtos foram ajustados !!!"_s);
    EXPECT_EQ(balance(u"LOJA1"_s, u"P1"_s), u"15"_s);
    EXPECT_TRUE(list().isEmpty());
    // Qt carries out a deferred deletion when its event is delivered, and no event loop does that
    // here. Without this call the pointer could still be set and the check below would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(AdjustmentTest, TheCountingPageAfterTheCaptureCountsFromTheBalance)
{
    product(u"LOJA1"_s, u"P1"_s, 10);
    product(u"LOJA1"_s, u"P2"_s, 4, u"codigofornecedor=''"_s);
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareAjuste(); }));
    form->show();
    form->buttons.value(u"Capturar"_s)->click();
    // Queued before the click, because the confirmation is answered from the script while the
    // click is still being handled.
    answer(u"SIM"_s);
    form->buttons.value(u"SigaFornecedor"_s)->click();
    // A captured row has a balance but no desired one. That blank means "not counted" and must not
    // be taken for 0.
    const QStringList captured{u"P1||10||"_s, u"P2||4||"_s};
    ASSERT_EQ(list(), captured);

    form->Pg->setCurrentIndex(1);
    ui::MessageBoxScript::clear();
    // Enter on the empty field reads nothing: P2, captured without a
    // manufacturer's code, is not counted.
    QTest::keyClick(form->EdCodigo, Qt::Key_Return);
    // The focus stays in the code field, so that the next code can be read at once.
    EXPECT_EQ(form->focusWidget(), form->EdCodigo);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(list(), captured);
    // Seven readings of a captured P1 are seven units over its balance, as
    // for a product not listed.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClicks(form->EdCodigo, u"P1"_s);
        QTest::keyClick(form->EdCodigo, Qt::Key_Return);
    }
    // With no desired balance to add to, the readings start from the current 10: 10 + 7 = 17,
    // worth 70. P2 is still uncounted.
    EXPECT_EQ(list(), QStringList({u"P1|17|10|7|70"_s, u"P2||4||"_s}));
    form->buttons.value(u"Siga"_s)->click();
    // P2 keeps its 4. Had its blank desired balance been posted as 0, its whole stock would have
    // gone out.
    EXPECT_EQ(rows(u"select codigo,saldo from estoque order by codigo"_s), QStringList({u"P1|17"_s, u"P2|4"_s}));
    EXPECT_EQ(rows(u"select tipo,codigo,qtde from vendadet"_s), QStringList({u"4|P1|7"_s}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(AdjustmentTest, ChangingTheCodeCountsTheTypedBalanceAgainstTheNewProduct)
{
    product(u"LOJA1"_s, u"A"_s, 10);
    product(u"LOJA1"_s, u"B"_s, 50);
    product(u"LOJA1"_s, u"C"_s, 30);
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareAjuste(); }));
    form->show();
    form->buttons.value(u"Incluir"_s)->click();
    typeCell(form->DbgAjuste, 0, 0, u"A"_s);
    typeCell(form->DbgAjuste, 0, 3, u"12"_s);
    // Drops the row that Enter began, leaving A as the single row for the code changes below.
    QTest::keyClick(form->DbgAjuste, Qt::Key_Up);
    ASSERT_EQ(list(), QStringList({u"A|12|10|2|20"_s}));
    // The desired 12 stays; the difference is counted from the new balance.
    const struct {
        // The column says how the product is changed, 0 by its code and 2 by its manufacturer's
        // code. Both must reload the balance: 12 - 50 = -38 for B, then 12 - 30 = -18 for C,
        // valued at 10 a unit.
        int column;
        QString typed, row;
    } cases[] = {{0, u"B"_s, u"B|12|50|-38|-380"_s}, {2, u"FC"_s, u"C|12|30|-18|-180"_s}};
    for (const auto& c : cases) {
        typeCell(form->DbgAjuste, 0, c.column, c.typed);
        form->buttons.value(u"Gravar"_s)->click();
        EXPECT_EQ(list(), QStringList({c.row})) << qPrintable(c.typed);
    }
    delete form.data();
}

// The balance kept in the list ages while the list waits. Had the count of 7 been set against the
// captured 10, the difference of -3 would be posted on the 7 in stock and leave 4.
TEST_F(AdjustmentTest, TheDifferenceIsWorkedFromTheBalanceAsItStands)
{
    // Captured on Monday at 10; 3 sold on Tuesday, so 7 stand on the shelf.
    const struct {
        // Each way starts from the same captured list: count performs it on the open form, row is
        // the list expected afterwards, and posted is the balance after the posting.
        const char* way;
        std::function<void(TAutoria&)> count;
        QString row, posted;
    } ways[] = {
        {"the count file",
         [](TAutoria& form) {
             folder().writeFile(u"txt/contagem.txt"_s, "P1                 7\r\n");
             form.buttons.value(u"Importar"_s)->click();
         },
         u"P1|7|7|0"_s, u"7"_s},
        {"a typed desired balance",
         [this](TAutoria& form) {
             typeCell(form.DbgAjuste, 0, 3, u"7"_s);
             QTest::keyClick(form.DbgAjuste, Qt::Key_Up);
         },
         u"P1|7|7|0"_s, u"7"_s},
        // Two readings of the counting page: two units over the 7.
        {"readings of the counting page",
         [](TAutoria& form) {
             form.Pg->setCurrentIndex(1);
             for (int i = 0; i < 2; ++i) {
                 QTest::keyClicks(form.EdCodigo, u"P1"_s);
                 QTest::keyClick(form.EdCodigo, Qt::Key_Return);
             }
             form.Pg->setCurrentIndex(0);
         },
         u"P1|9|7|2"_s, u"9"_s},
    };
    for (const auto& w : ways) {
        exec(u"delete from estoque"_s);
        product(u"LOJA1"_s, u"P1"_s, 10);
        Adjustment(hub()).capture(QString(), QString());
        // The sale comes after the capture, so the list still says 10 while the stock says 7.
        exec(u"update estoque set saldo=saldo-3"_s);
        answer(u"NAO"_s);
        QPointer<TAutoria> form = new TAutoria(hub());
        ASSERT_TRUE(runs([&] { form->prepareAjuste(); }));
        form->show();
        w.count(*form);
        EXPECT_EQ(localRows(u"select Codigo,SaldoDesejado,SaldoAtual,SaldoDiferenca from ajuste"_s), QStringList({w.row})) << w.way;
        ASSERT_TRUE(Adjustment(hub()).post().ok) << w.way;
        EXPECT_EQ(balance(u"LOJA1"_s, u"P1"_s), w.posted) << w.way;
        // Nothing closes this form, and the guarded pointer does not own it, so it is deleted
        // before the next way opens its own.
        delete form.data();
    }
}

TEST_F(AdjustmentTest, TypedBalancesReadTheCellsThousandsMarkAndRefuseText)
{
    product(u"LOJA1"_s, u"P1"_s, 1250);
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareAjuste(); }));
    form->show();
    form->buttons.value(u"Incluir"_s)->click();
    typeCell(form->DbgAjuste, 0, 0, u"P1"_s);
    // The cell shows "1.250,00": edited to "1.240,00" it is 1240.
    const struct {
        // The cases build on one another, as they edit the same saved row. With a comma present,
        // the point marks thousands, and in "1240.5" the lone point is the decimal mark. A
        // difference typed in column 5 is stored as typed and leaves the desired 1240,5 alone.
        int column;
        QString typed, row;
    } cases[] = {{3, u"1.240,00"_s, u"P1|1240|1250|-10"_s},
                 {3, u"1240.5"_s, u"P1|1240,5|1250|-9,5"_s},
                 {5, u"1.002,5"_s, u"P1|1240,5|1250|1002,5"_s},
                 {5, u"-2.5"_s, u"P1|1240,5|1250|-2,5"_s}};
    for (const auto& c : cases) {
        typeCell(form->DbgAjuste, 0, c.column, c.typed);
        // Enter saved the row and began the next one: Up drops it.
        QTest::keyClick(form->DbgAjuste, Qt::Key_Up);
        EXPECT_EQ(localRows(u"select Codigo,SaldoDesejado,SaldoAtual,SaldoDiferenca from ajuste"_s), QStringList({c.row}))
            << qPrintable(c.typed);
    }
    // A text that is no number is refused, not read as 0.
    for (const int column : {3, 5}) {
        ui::MessageBoxScript::clear();
        typeCell(form->DbgAjuste, 0, column, u"x"_s);
        // Cancelling discards the refused edit, so the saved row can be compared and the next
        // column starts from it.
        form->buttons.value(u"Cancelar"_s)->click();
        EXPECT_TRUE(lastMessage().contains(u"está Incorreto"_s)) << qPrintable(lastMessage());
        EXPECT_EQ(localRows(u"select Codigo,SaldoDesejado,SaldoAtual,SaldoDiferenca from ajuste"_s),
                  QStringList({u"P1|1240,5|1250|-2,5"_s}));
    }
    delete form.data();
}

TEST_F(AdjustmentTest, WithoutACompanyInMultiCompanyModeNothingIsListedOrPosted)
{
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    // The default company is not among the registered ones, so the field opens blank and the user
    // has to choose.
    hub().setSetting(u"EmpresaPadrao"_s, u"MATRIZ"_s);
    exec(u"delete from empresa"_s);
    exec(u"insert into empresa (descricao) values ('LOJA'),('DEPOSITO')"_s);
    product(u"LOJA"_s, u"P1"_s, 10);
    product(u"DEPOSITO"_s, u"P1"_s, 50);
    folder().writeFile(u"txt/contagem.txt"_s, "P1                12\r\n");
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareAjuste(); }));
    form->show();
    ASSERT_EQ(form->CbEmpresa->currentText(), QString());
    const QString refusal = u"ANA, Você está usando o Sistema no Modo Multi-empresa portanto deve escolher no campo Empresa, acima "
                            "da lista, a Empresa que quer fazer Ajuste !!!"_s;
    const struct {
        const char* way;
        // Performs one way of filling the list. Each must give exactly one refusal and leave the
        // list empty, even the capture, which takes two clicks.
        std::function<void()> fill;
    } ways[] = {
        {"a reading of the counting page",
         [&] {
             form->Pg->setCurrentIndex(1);
             QTest::keyClicks(form->EdCodigo, u"P1"_s);
             QTest::keyClick(form->EdCodigo, Qt::Key_Return);
             form->Pg->setCurrentIndex(0);
         }},
        {"the count file", [&] { form->buttons.value(u"Importar"_s)->click(); }},
        {"a row of the list", [&] { form->buttons.value(u"Incluir"_s)->click(); }},
        {"the capture",
         [&] {
             form->buttons.value(u"Capturar"_s)->click();
             form->buttons.value(u"SigaFornecedor"_s)->click();
         }},
    };
    for (const auto& w : ways) {
        ui::MessageBoxScript::clear();
        w.fill();
        EXPECT_EQ(messages(), QStringList({refusal})) << w.way;
        EXPECT_TRUE(list().isEmpty()) << w.way;
        // The checks above do not stop the loop, so a row let in by one way must not spoil the
        // result of the next.
        hub().sql().ClearWorkTable(u"ajuste"_s, u"local"_s);
    }
    // A list left with a row of no company is not posted: its move would
    // reach both companies' balances.
    listed(QString(), u"P1"_s, 10, 12);
    // Rows without a company post normally in single-company mode, as in the first tests. Here P1
    // exists in both companies, so the posting is refused as a whole and the row is kept for the
    // user to delete.
    form->buttons.value(u"Siga"_s)->click();
    EXPECT_EQ(lastMessage(), u"ANA, o Ajuste de Estoque não foi realizado e a lista foi mantida: a lista tem produtos sem Empresa, "
                             "exclua-os (botão Excluir), escolha a Empresa no campo Empresa, acima da lista, e lance-os de novo !!!"_s);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"0"_s);
    EXPECT_EQ(rows(u"select empresa,saldo from estoque order by empresa"_s), QStringList({u"DEPOSITO|50"_s, u"LOJA|10"_s}));
    EXPECT_EQ(list().size(), 1);
    delete form.data();
}

TEST_F(AdjustmentTest, TheCompanyStaysWhileTheListHoldsRows)
{
    hub().setSetting(u"MultiEmpresa"_s, u"S"_s);
    exec(u"delete from empresa"_s);
    exec(u"insert into empresa (descricao) values ('LOJA1'),('LOJA2')"_s);
    product(u"LOJA2"_s, u"P1"_s, 1);
    answer(u"NAO"_s);
    QPointer<TAutoria> form = new TAutoria(hub());
    ASSERT_TRUE(runs([&] { form->prepareAjuste(); }));
    EXPECT_EQ(form->CbEmpresa->currentText(), u"LOJA1"_s);
    // An empty list lets the company change.
    form->CbEmpresa->setCurrentIndex(form->CbEmpresa->findText(u"LOJA2"_s));
    form->buttons.value(u"Incluir"_s)->click();
    typeCell(form->DbgAjuste, 0, 0, u"P1"_s);
    typeCell(form->DbgAjuste, 0, 3, u"4"_s);
    EXPECT_EQ(localRows(u"select empresa,codigo,saldodiferenca from ajuste"_s), QStringList({u"LOJA2|P1|3"_s}));
    form->CbEmpresa->setCurrentIndex(form->CbEmpresa->findText(u"LOJA1"_s));
    EXPECT_EQ(lastMessage(), u"Não é Permitido alterar a empresa enquanto não for feita a conclusão do Ajuste para a empresa "
                             "definida. !!!"_s);
    // The refused choice is also undone in the field. Left showing LOJA1, it would disagree with
    // the company stored in the listed row.
    EXPECT_EQ(form->CbEmpresa->currentText(), u"LOJA2"_s);
    delete form.data();
}

} // namespace tools_test
