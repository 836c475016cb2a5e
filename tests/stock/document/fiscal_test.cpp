// The document screen's fiscal notes, cancellation, deletion guards and
// errata letter, driven as a user would.
#include "document_fixture.h"
#include "../movement/movement_fixture.h"
#include "shell/routines/passwords.h"
#include "stock/movement/screen/errata.h"
#include "stock/movement/screen/notafiscaleletronica.h"
#include "shell/hub/sqlhelpers.h"
#include "statementlog.h"
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

namespace document_test {

using movement_test::Releases;

// Adds to the document fixture the tables, rights and note counters that printing and cancelling
// need, with helpers to print a chosen layout and to read what was staged in the temporary
// database. The tests catch the note dialogs as captured arguments, while the electronic-invoice
// window really opens and is closed by an event filter.
class DocumentFiscal : public DocumentTest {
protected:
    static void SetUpTestSuite()
    {
        // The base has to run first: it creates the hub that the table checks below query.
        DocumentTest::SetUpTestSuite();
        for (const char* t : {"caixa", "contador", "serievn", "danfe", "senhagr", "unidade"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().ZivaraRede, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false)) << t;
        }
        // These two live in the temporary database, not with the others: the goods and service
        // lines of a note are staged there.
        for (const char* t : {"detalhe", "servico"}) {
            db::Query q;
            ASSERT_TRUE(hub().sql().OpenQueryRetrying(q, hub().Tmp, u"select * from "_s + QLatin1String(t) + u" limit 0"_s, false)) << t;
        }
        exec(u"delete from senhagr"_s);
        // This user holds the two cancelling rights. The password is stored through the program's
        // own hash, in the form the other code expects. SetUp leaves the table alone, so the row
        // serves the whole suite.
        exec(u"insert into senhagr (apelido,tipousuario,senha,algoritimo,direitos) values ('CHEFE','SUPERVISOR',"_s
             + db::quote(shell::HashPassword(u"4321"_s)) + u",'','{vendacancelar}[T]{consignacaocancelar}[T]')"_s);
    }
    void SetUp() override
    {
        // The base assigns the list of rights anew, so the ones appended below would be lost if
        // this call came later.
        DocumentTest::SetUp();
        for (const char* t : {"caixa", "serievn", "danfe"})
            exec(u"delete from "_s + QLatin1String(t));
        // Known counters make the proposed numbers predictable: 123 leads to goods note 000124 and
        // 5 to service note 000006. This is an update, so the row must already exist.
        exec(u"update contador set NumNotaFiscal=123, NumNotaFiscalServico=5"_s);
        hub().ListaDireitos << u"vendaimprimir"_s << u"vendacancelar"_s << u"consignacaover"_s << u"consignacaocancelar"_s
                            << u"consignacaoimprimir"_s << u"osver"_s << u"osimprimir"_s << u"movimentoexcluiritem"_s
                            << u"vendaexcluir"_s << u"movimentovendaexcluiritem"_s;
    }
    static void product(const QString& code, const QString& type, double weight = 0)
    {
        // Each product starts with a balance of 10 in the unit UN. The type, "Produto" or
        // "Serviço", is what lets a test send a line to the goods or to the service side.
        exec(u"insert into estoque (codigo,empresa,descricao,tipoproduto,peso,saldo,unidade) values ("_s + db::quote(code)
             + u",'LOJA','X',"_s + db::quote(type) + u',' + QString::number(weight) + u",10,'UN')"_s);
    }
    // Chooses a layout in the print panel and presses Print.
    void print(const QString& layout)
    {
        click(u"PreviewGeral"_s);
        // findText gives -1 when no entry matches the layout's text, and the assertion stops the
        // helper before an invalid index is set.
        const int at = named<QComboBox>(*screen, u"CbTipoListagem"_s)->findText(layout);
        ASSERT_GE(at, 0) << qPrintable(layout);
        named<QComboBox>(*screen, u"CbTipoListagem"_s)->setCurrentIndex(at);
        // Tests read the captured arguments and messages as soon as this returns, so they depend
        // on the print being handled within the click.
        screen->findChild<QPushButton*>(u"Print"_s)->click();
    }
    static QStringList tmpRows(const QString& sql)
    {
        QStringList out;
        db::Query q(&hub().Tmp);
        // Only the first column of each row is kept. A query that fails gives an empty list, just
        // like one without rows, so an expected empty list proves little by itself.
        if (q.open(sql))
            for (q.first(); !q.eof(); q.next())
                out << q.field(0).asString();
        return out;
    }
    // Counts the electronic-invoice windows shown, closing each once shown.
    struct NfeCloser : QObject {
        // A reference to the test's own counter, which must be declared before the closer so that
        // it outlives it.
        int& count;
        // A filter on the application object sees the events of every widget, so the window is
        // noticed without the test holding a pointer to it. Qt removes the filter when this object
        // is destroyed.
        explicit NfeCloser(int& c) : count(c) { qApp->installEventFilter(this); }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                if (auto* w = qobject_cast<stock::internal::TNotaFiscalEletronica*>(o)) {
                    ++count;
                    // The close waits for the event loop, so the window finishes its show event
                    // first. Passing the window as context cancels the call if it is destroyed
                    // before then.
                    QTimer::singleShot(0, w, [w] { w->close(); });
                }
            // The event is only observed; returning true would keep the window from receiving it.
            return false;
        }
    };
    // Gives null when no such button exists, and does not report duplicate names as named() does.
    QPushButton* panelButton(const QString& name) { return screen->findChild<QPushButton*>(name); }
};

// Prints one sale with a product, a service and two lines that must be left out, then follows the
// proposed number through its sources: the goods counter, the service counter, the unified counter
// and the note number stored on the sale. The openers stand in for the two note dialogs and keep
// the arguments they would have been given.
TEST_F(DocumentFiscal, TheNoteProposesItsNumberAndStagesGoodsAndServicesApart)
{
    product(u"P1"_s, u"Produto"_s, 2);
    product(u"S1"_s, u"Serviço"_s);
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=35"_s, u"descontototal=15"_s, u"cliente='CLIENTE A'"_s});
    // The lot is stored apart from the description; the staged text is expected to join them as
    // "PARAFUSO Lote L9".
    line(u"VN-1"_s, u"P1"_s, {u"detalhada='PARAFUSO'"_s, u"lote='L9'"_s});
    line(u"VN-1"_s, u"S1"_s, {u"detalhada='MONTAGEM'"_s, u"reducaobase=5"_s});
    // Struck on the printer and handed back: not on the note, goods or services.
    line(u"VN-1"_s, u"P1"_s, {u"detalhada='RISCADO'"_s, u"tipo='R'"_s});
    line(u"VN-1"_s, u"S1"_s, {u"detalhada='DEVOLVIDO'"_s, u"tipo='X'"_s});
    // Declared before the openers, whose lambdas write to them by reference.
    QStringList goods, services;
    shell::ScopedOpener goodsDialog(u"TNotaFiscalVenda.MostrarNotaFiscal"_s, [&](const shell::ScreenRequest& r) { goods = r.args; });
    shell::ScopedOpener serviceDialog(u"TNotaFiscalServico.NotaServicoShow"_s,
                                      [&](const shell::ScreenRequest& r) { services = r.args; });
    open();

    print(u"Nota Fiscal de Produtos e Serviços"_s);
    ASSERT_EQ(goods.size(), 11) << qPrintable(lastMessage());
    // The counter stands at 123, so the next number is 124, padded to six digits.
    EXPECT_EQ(goods.value(0), u"000124"_s);
    EXPECT_EQ(goods.value(2), u"ESTOQUE"_s);
    EXPECT_EQ(goods.value(10), u"VN-1"_s);
    // The discount of 15 becomes a row of its own after the goods. The exact list also proves that
    // RISCADO and the service are absent.
    EXPECT_EQ(tmpRows(u"select detalhada from detalhe order by recno"_s),
              (QStringList{u"PARAFUSO Lote L9"_s, u"Desconto Especial...:  R$ 15,00"_s}));
    // The 5 given as reducaobase is expected in iss, with truncate dropping any decimals. Only
    // MONTAGEM is staged; DEVOLVIDO is left out.
    EXPECT_EQ(tmpRows(u"select concat_ws('|',recno,codigo,descricao,truncate(iss,0)) from servico"_s), QStringList{u"1|S1|MONTAGEM|5"_s});
    db::Query weights(&hub().ZivaraLocal);
    ASSERT_TRUE(weights.open(u"select TRANSPESOBRUTO, TRANSQTDE from dadosnf"_s));
    // One P1 of weight 2 gives a weight of 2 and a quantity of 1. Counting the struck P1 as well
    // would give 4 and 2.
    EXPECT_EQ(weights.field(0).asString(), u"2"_s);
    EXPECT_EQ(weights.field(1).asString(), u"1"_s);
    EXPECT_FALSE(shown(u"PnImprimir"_s));

    // The service note: its own counter, or the goods one when unified.
    print(u"Nota Fiscal de Serviços"_s);
    EXPECT_EQ(services.value(0), u"Nota Fiscal de Serviços"_s);
    EXPECT_EQ(services.value(1), u"OS"_s);
    // The service counter stands at 5, so 6 is proposed.
    EXPECT_EQ(services.value(2), u"000006"_s);
    // From here the goods counter supplies the service number. It is still 000124 although a goods
    // note was printed above, so opening the dialog does not use the number up.
    hub().ListaConfigRede << u"notafiscalunificada"_s;
    print(u"Nota Fiscal de Serviços"_s);
    EXPECT_EQ(services.value(2), u"000124"_s);

    // A note number of its own, with letters.
    exec(u"update venda set nf='123A'"_s);
    // The note number was written behind the screen's back, so the list is reopened before the
    // print reads it.
    screen->AbrirSql(u"Numero"_s);
    print(u"Nota Fiscal de Produtos e Serviços"_s);
    // The stored number takes precedence over the counter, and its four characters are padded with
    // zeros to nine.
    EXPECT_EQ(goods.value(0), u"00000123A"_s);

    // Nothing to pay: refused before anything is staged.
    exec(u"update venda set total=0"_s);
    screen->AbrirSql(u"Numero"_s);
    // Emptied because the earlier prints filled it; otherwise the check below could not tell a
    // refused print from an old result.
    goods.clear();
    print(u"Nota Fiscal de Produtos e Serviços"_s);
    EXPECT_EQ(lastMessage(), u"JOAO O Total a Pagar está Zerado!!!  Verifique Por Favor."_s);
    EXPECT_TRUE(goods.isEmpty());
}

// The sale has no lines, yet the window must open exactly once and, after closing, leave the
// document screen neither minimised nor without its list.
TEST_F(DocumentFiscal, TheElectronicInvoiceWindowOpensEmptyAndGivesTheScreenBack)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=10"_s});
    TEstoqueSaida& s = open();
    int shownWindows = 0;
    // Must be in place before the click, or the window would be shown without being counted or
    // closed.
    const NfeCloser closer(shownWindows);
    click(u"BtNfe"_s);
    EXPECT_EQ(shownWindows, 1);
    EXPECT_FALSE(s.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(listed(), QStringList{u"VN-1"_s});
}

// The lines the tax rules read refused by the server: neither the goods note
// nor the electronic-invoice window opens with taxes of 0, and the user is
// told which table could not be read.
TEST_F(DocumentFiscal, ANoteWhoseTaxesOrCounterCannotBeReadIsNotOpened)
{
    product(u"P1"_s, u"Produto"_s);
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=10"_s, u"cliente='CLIENTE A'"_s});
    // One line with a tax rate, so that there is something for the tax rules to read.
    line(u"VN-1"_s, u"P1"_s, {u"icms=18"_s});
    QStringList goods;
    shell::ScopedOpener goodsDialog(u"TNotaFiscalVenda.MostrarNotaFiscal"_s, [&](const shell::ScreenRequest& r) { goods = r.args; });
    TEstoqueSaida& s = open();
    int windows = 0;
    const NfeCloser closer(windows);
    // Only the start of the message is fixed, so the checks compare the prefix and leave the
    // server's own text open.
    const QString told = u"Não foi possível ler a tabela (vendadet) do servidor: "_s;
    {
        // The failure lasts only for this block; when the object goes out of scope the read works
        // again for the next case.
        const testing_support::FailingRead failing(hub().ZivaraRede, u"select mva,IcmsSubstituicao"_s, u"vendadet"_s, u"mva"_s);
        print(u"Nota Fiscal de Produtos e Serviços"_s);
        // Shows that the refused read was really attempted. Without it, the empty result below
        // could come from a print that stopped earlier for another reason.
        EXPECT_GT(failing.reached, 0);
        EXPECT_TRUE(goods.isEmpty()) << qPrintable(goods.join(u'|'));
        EXPECT_TRUE(lastMessage().startsWith(told)) << qPrintable(lastMessage());
    }
    {
        const testing_support::FailingRead failing(hub().ZivaraRede, u"select mva,IcmsSubstituicao"_s, u"vendadet"_s, u"mva"_s);
        click(u"BtNfe"_s);
        EXPECT_GT(failing.reached, 0);
        EXPECT_EQ(windows, 0);
        EXPECT_TRUE(lastMessage().startsWith(told)) << qPrintable(lastMessage());
        // A refused opening must not leave the document screen minimised either.
        EXPECT_FALSE(s.windowState() & Qt::WindowMinimized);
    }
    // The note counter not given: no number is proposed from nothing.
    {
        // This time the tax lines can be read and only the counter fails, so the refusal comes
        // from the missing number.
        const testing_support::FailingRead failing(hub().ZivaraRede, u"select NumNotaFiscal from contador"_s, u"contador"_s,
                                                   u"NumNotaFiscal"_s);
        print(u"Nota Fiscal de Produtos e Serviços"_s);
        EXPECT_GT(failing.reached, 0);
        EXPECT_TRUE(goods.isEmpty()) << qPrintable(goods.join(u'|'));
        EXPECT_TRUE(lastMessage().contains(u"peça a nota de novo"_s)) << qPrintable(lastMessage());
    }
    // The tables back, the note opens with its taxes.
    print(u"Nota Fiscal de Produtos e Serviços"_s);
    // The same print now passes all its arguments, which shows that the refusals came from the
    // failed reads and not from the test's data.
    EXPECT_EQ(goods.size(), 11) << qPrintable(lastMessage());
}

// Takes one sale through four outcomes in turn: release refused, panel left with Esc, sale kept
// under a new number, and that kept sale dropped. Each step starts from the rows the previous one
// left, so their order matters.
TEST_F(DocumentFiscal, CancellingAsksTheReleaseThenKeepsOrDropsTheSale)
{
    exec(u"insert into estoque (codigo,empresa,descricao,saldo,unidade) values ('P1','LOJA','X',10,'UN')"_s);
    // SetUp does not empty this table, so the test clears it before adding the one unit it relies
    // on.
    exec(u"delete from unidade"_s);
    exec(u"insert into unidade (descricao,unidade,relacao) values ('UN','UN',1)"_s);
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"nf='123'"_s, u"total=10"_s});
    line(u"VN-1"_s, u"P1"_s, {u"unidade='UN'"_s, u"tipo='1'"_s});
    // The ledger ties its rows to a sale by its number plus a suffix, here VN-1-F01, so a sale
    // that changes number must take them along.
    exec(u"insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto,nf) values ('VN-1-F01','CLIENTE A','LOJA',2,10,'123')"_s);
    TEstoqueSaida& s = open();
    Releases releases;

    // A refused release changes nothing and shows no panel.
    releases.queue({false});
    click(u"BtCancelaVenda"_s);
    EXPECT_EQ(releases.asked, 1);
    EXPECT_FALSE(shown(u"PnCancelarNota"_s));
    EXPECT_EQ(value(u"select concat_ws('|',numero,nf) from venda"_s), u"VN-1|123"_s);

    // Esc leaves the panel and gives the release up.
    releases.queue({true});
    click(u"BtCancelaVenda"_s);
    ASSERT_TRUE(shown(u"PnCancelarNota"_s)) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(s.findChild<QLabel*>(u"LbCancelarNota"_s)->text(), u"Cancelar a Nota Fiscal Número [123]"_s);
    // The flag must be set exactly while the panel is open; it is checked again after each way
    // out.
    EXPECT_TRUE(s.documentModule().state.CancelamentoEmCurso);
    testing_support::keepPicture(&s, u"estoquesaida-cancelamento.png"_s);
    QTest::keyClick(s.findChild<QRadioButton*>(u"CkManterVenda"_s), Qt::Key_Escape);
    EXPECT_FALSE(shown(u"PnCancelarNota"_s));
    EXPECT_FALSE(s.documentModule().state.CancelamentoEmCurso);

    // Kept: the list shows the copy and the cancelled record has the note.
    releases.queue({true});
    click(u"BtCancelaVenda"_s);
    ASSERT_TRUE(shown(u"PnCancelarNota"_s));
    s.findChild<QRadioButton*>(u"CkManterVenda"_s)->setFocus();
    // Space checks the focused option and Return confirms it, so the whole choice is made from the
    // keyboard.
    QTest::keyClick(s.findChild<QRadioButton*>(u"CkManterVenda"_s), Qt::Key_Space);
    QTest::keyClick(s.findChild<QRadioButton*>(u"CkManterVenda"_s), Qt::Key_Return);
    EXPECT_FALSE(shown(u"PnCancelarNota"_s));
    EXPECT_FALSE(s.documentModule().state.CancelamentoEmCurso);
    // The new number is generated, so the test reads it from the row that still has type 1 and
    // uses it in the checks that follow.
    const QString kept = value(u"select numero from venda where tipo='1'"_s);
    EXPECT_TRUE(kept.startsWith(u"VN"_s)) << qPrintable(messages().join(u'\n'));
    // The cancelled record keeps note 123 and holds the old sale number in placa, which links it
    // to the original.
    EXPECT_EQ(value(u"select concat_ws('|',nf,placa) from venda where tipo='C'"_s), u"123|VN-1"_s);
    // The ledger row has moved to the new number with its suffix unchanged.
    EXPECT_EQ(value(u"select documento from recpag"_s), kept + u"-F01"_s);
    EXPECT_TRUE(listed().contains(kept));

    // Dropped: the stock comes back and the ledger rows go.
    EXPECT_TRUE(s.documentModule().Venda().locate(u"NUMERO"_s, {kept}));
    releases.queue({true});
    click(u"BtCancelaVenda"_s);
    // The label now names the sale and not a note, because note 123 stayed with the cancelled
    // record.
    EXPECT_EQ(s.findChild<QLabel*>(u"LbCancelarNota"_s)->text(), u"Cancelar Número ["_s + kept + u"]"_s);
    s.findChild<QRadioButton*>(u"CkExcluirVenda"_s)->click();
    panelButton(u"SigaCancelamentoNota"_s)->click();
    // Two cancelled records: one from keeping the sale and one from dropping its copy.
    EXPECT_EQ(value(u"select count(*) from venda where tipo='C'"_s), u"2"_s) << qPrintable(messages().join(u'\n'));
    EXPECT_EQ(value(u"select count(*) from recpag"_s), u"0"_s);
    // The balance of 10 gets back the one unit sold. A result of 12 would mean that keeping the
    // sale had returned the stock as well.
    EXPECT_EQ(value(u"select saldo+0 from estoque"_s), u"11"_s);
}

TEST_F(DocumentFiscal, AConsignmentWithoutNoteHasNothingToCancel)
{
    document(u"VC-1"_s, u"A"_s, u"2026-12-14"_s, {u"total=10"_s});
    TEstoqueSaida& s = open();
    // The list shows one kind of document at a time, so consigned sales must be chosen before VC-1
    // appears.
    choose(Kind::VendaConsignada);
    ASSERT_EQ(listed(), QStringList{u"VC-1"_s});
    Releases releases;
    click(u"BtCancelaVenda"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, não existe Nota Fiscal Emitida para ser cancelado !!!"_s);
    // The refusal comes before the release, so no answer is queued for this click.
    EXPECT_EQ(releases.asked, 0);

    // With a note only the drop is offered.
    exec(u"update venda set nf='55'"_s);
    s.AbrirSql(u"Numero"_s);
    releases.queue({true});
    click(u"BtCancelaVenda"_s);
    ASSERT_TRUE(shown(u"PnCancelarNota"_s));
    // With the keep option hidden, the drop option must already be checked, since the user has
    // nothing else to choose.
    EXPECT_FALSE(shown(u"CkManterVenda"_s));
    EXPECT_TRUE(s.findChild<QRadioButton*>(u"CkExcluirVenda"_s)->isChecked());

    // The second of the two returns it names still stands: it is kept,
    // before the release is asked.
    panelButton(u"SaidaCancelamentoNota"_s)->click();
    document(u"CD-2"_s, u"B"_s, u"2026-12-14"_s, {u"placa='VC-1'"_s});
    // Two returns are named but only CD-2 exists as a document. The check must go past the missing
    // CD-1 and still find the second.
    exec(u"update venda set destinatario='[CD-1][CD-2]' where numero='VC-1'"_s);
    s.AbrirSql(u"Numero"_s);
    click(u"BtCancelaVenda"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, não é possível excluir esta Venda pois existe uma devolução de consignação [CD-2] verifique !!!"_s);
    // The count covers the whole test and stays at the one release asked earlier, so this refusal
    // came before another was requested.
    EXPECT_EQ(releases.asked, 1);
    EXPECT_FALSE(shown(u"PnCancelarNota"_s));
}

// Checks two separate guards: payments in the ledger block the removal of a line, and the
// configured question can stop the removal of a whole document.
TEST_F(DocumentFiscal, DeletingGuardsPaidLinesAndAsksWhenConfigured)
{
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"total=10"_s});
    line(u"VN-1"_s, u"P1"_s);
    exec(u"insert into recpag (Documento,Cliente,Empresa,Tipo,ValorPrevisto) values ('VN-1-F01','CLIENTE A','LOJA',2,10)"_s);
    TEstoqueSaida& s = open();
    linesGrid(s)->setFocus();
    // Excluir works on the active table, which follows the focus. Without this check the click
    // could act on the document instead of its line.
    ASSERT_EQ(s.documentModule().state.TabelaAtiva, &s.documentModule().Detalhe());
    click(u"Excluir"_s);
    EXPECT_EQ(lastMessage(), u"JOAO não é possível excluir itens pois já existem pagamentos associados a esta Nota, para tal é "
                             u"necessário excluir todos os pagamentos referentes a [VN-1] no Módulo Financeiro."_s);
    EXPECT_EQ(value(u"select count(*) from vendadet"_s), u"1"_s);

    // The confirmation answered "NAO" deletes nothing.
    hub().ListaConfigRede << u"confirmaexclusao"_s;
    listGrid(s)->setFocus();
    // Removes the earlier refusal, so that the count of one below covers just the question.
    ui::MessageBoxScript::clear();
    // The answer must be waiting before the click, because the box is answered from the script as
    // it appears.
    ui::MessageBoxScript::queue(u"NAO"_s);
    click(u"Excluir"_s);
    EXPECT_EQ(lastMessage(), u"JOAO, Deseja Excluir este Registro ?"_s);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(value(u"select count(*) from venda"_s), u"1"_s);
}

TEST_F(DocumentFiscal, TheErrataLetterNamesItsAddresseeAndPrintsTheCorrections)
{
    // Supplies the city that opens the letter's date line; it is not among the settings the base
    // SetUp gives.
    hub().setSetting(u"CidadePadrao"_s, u"CAMPINAS"_s);
    document(u"VN-1"_s, u"1"_s, u"2026-12-14"_s, {u"nf='123'"_s, u"cliente='BRUNO'"_s});
    document(u"VN-2"_s, u"1"_s, u"2026-12-13"_s, {u"nf='124'"_s, u"cliente='MERCADO'"_s});
    document(u"VN-3"_s, u"1"_s, u"2026-12-12"_s, {u"nf='125'"_s, u"cliente='SUMIDO'"_s});
    // Three cases are prepared: BRUNO has equal trade and full names, MERCADO has different ones,
    // and SUMIDO is left out of the table.
    exec(u"insert into cliente (fantasia,nome,logradouro,endereco,numero,bairro,cep,cidade,estado,cgc,inscricaoestadual) values "
         "('BRUNO','BRUNO','RUA','DAS FLORES','12','CENTRO','13000-000','CAMPINAS','SP','11.222.333/0001-81','ISENTO'),"
         "('MERCADO','MERCADO SILVA LTDA','AV','BRASIL','9','VILA','13001-000','CAMPINAS','SP','','')"_s);
    TEstoqueSaida& s = open();
    stock::internal::ErrataLetterPanel& errata = *stock::internal::featureOf<stock::internal::ErrataLetterPanel>(s);
    const auto letter = [&](const QString& number, const QString& corrections) {
        // The letter is printed for the current record, so the sale is located first.
        EXPECT_TRUE(s.documentModule().Venda().locate(u"NUMERO"_s, {number}));
        print(u"Carta de Correção de Nota Fiscal ( Errata )"_s);
        EXPECT_TRUE(shown(u"PnErrata"_s));
        EXPECT_FALSE(shown(u"PnImprimir"_s));
        // The memo may still hold the corrections of the previous letter, so it is emptied before
        // typing.
        errata.corrections().clear();
        QTest::keyClicks(&errata.corrections(), corrections);
        if (number == u"VN-1"_s)
            testing_support::keepPicture(&s, u"estoquesaida-errata.png"_s);
        // Clears the stored letter, so that the lines returned below can only come from this
        // print.
        errata.forgetLastLetter();
        panelButton(u"SigaErrata"_s)->click();
        EXPECT_FALSE(shown(u"PnErrata"_s));
        return errata.lastLetter();
    };
    const QStringList one = letter(u"VN-1"_s, u"CFOP 5102"_s);
    ASSERT_GT(one.size(), 30);
    // The city is set to the right by 47 spaces. Only the start is compared, because a date
    // follows it.
    EXPECT_TRUE(one.value(1).startsWith(QString(47, u' ') + u"CAMPINAS,"_s)) << qPrintable(one.value(1));
    EXPECT_EQ(one.mid(3, 6), (QStringList{u"A"_s, u"BRUNO"_s, u"Endereço: RUA DAS FLORES 12"_s,
                                          u"Bairro  : CENTRO                  Cep:13000-000"_s, u"Cidade  : CAMPINAS         Estado:SP"_s,
                                          u"CGC     : 11.222.333/0001-81                  Inscrição:ISENTO"_s}));
    // The document's own date, 2026-12-14, is printed with a two-digit year.
    EXPECT_TRUE(one.contains(u"Nossa Nota Fiscal No.:123 Série Única de 14/12/26"_s));
    EXPECT_TRUE(one.contains(u"CFOP 5102"_s));

    EXPECT_EQ(letter(u"VN-2"_s, QString()).value(4), u"MERCADO SILVA LTDA(MERCADO)"_s);
    // An empty memo still prints the whole letter; one line fewer.
    const QStringList empty = letter(u"VN-2"_s, QString());
    // The first letter had one line of corrections and this one has none, which accounts for the
    // difference of one.
    EXPECT_EQ(empty.size(), one.size() - 1);
    EXPECT_EQ(empty.last(), QString());
    // An addressee not registered: its name, and blank lines.
    const QStringList unknown = letter(u"VN-3"_s, QString());
    // The name comes from the sale itself, and the address label is printed with nothing after it.
    EXPECT_EQ(unknown.mid(4, 2), (QStringList{u"SUMIDO"_s, u"Endereço: "_s}));

    // Esc typed in the print panel's listing leaves the letter.
    print(u"Carta de Correção de Nota Fiscal ( Errata )"_s);
    ASSERT_TRUE(shown(u"PnErrata"_s));
    // The key goes to a control of the print panel, which is already hidden at this point, and it
    // must still close the letter.
    QTest::keyClick(named<QComboBox>(s, u"CbTipoListagem"_s), Qt::Key_Escape);
    EXPECT_FALSE(shown(u"PnErrata"_s));
}

} // namespace document_test
