// The supplier register driven as a user would: opened by name or as the
// list, rows typed in its grid and fields, the toolbar clicked; and the
// filter it builds.
#include "parties_fixture.h"
#include "boxanswers.h"
#include "dropdowncases.h"
#include "screenstate.h"
#include <QPointer>
#include "parties/cadastrocliente.h"
#include "parties/supplierrules.h"
#include "platform/ui/querygridmodel.h"
#include "shell/hub/schemaengine.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace parties_test {

using parties::internal::TCadastroCliente;

// Fixture for driving the supplier screen against real tables. Each test writes its suppliers by
// SQL, opens a TCadastroCliente on the shared hub, acts through its widgets, and then compares up
// to three places that must agree: the screen's dataset (Fornec), the table itself, and the
// message texts collected by the script. Answers to questions are queued before the action that
// asks them. The texts add up until cleared, so a test clears them before counting the messages of
// its next step.
class Suppliers : public PartiesTest {
protected:
    static void SetUpTestSuite()
    {
        PartiesTest::SetUpTestSuite();
        // The tables are rebuilt once for the whole suite; SetUp only empties them, so a test that
        // alters their structure or adds triggers leaves that to the tests after it.
        for (const QString& t : {u"fornec"_s, u"estoque"_s, u"cotacao"_s})
            hub().schema().RebuildTable(t, false);
    }
    void SetUp() override
    {
        PartiesTest::SetUp();
        for (const QString& t : {u"fornec"_s, u"estoque"_s, u"cotacao"_s})
            exec(u"delete from `%1`."_s + t);
        exec(u"insert into `%1`.estado (codigo,descricao) values ('SP','SÃO PAULO'),('RJ','RIO DE JANEIRO')"_s);
        // The full set of supplier rights. A test about a missing right replaces or trims this
        // list before opening the screen or clicking.
        hub().ListaDireitos = {u"fornecedorver"_s, u"aeiincluirfornec"_s, u"aeiexcluirfornec"_s, u"aeialterarfornec"_s};
        hub().setSetting(u"MultiEmpresa"_s, u"N"_s);
        hub().setSetting(u"EstadoEmpresa"_s, u"SÃO PAULO"_s);
    }
    // `extra` and `values` are spliced in as they stand, so each must start with its own comma and
    // `values` must bring its own quotes: ",cgc" goes with ",'11222333/0001-81'". Both need the
    // same number of items. The names are not escaped either, so an apostrophe in one would end
    // the SQL text early.
    static void supplier(const QString& fantasia, const QString& nome, const QString& extra = {}, const QString& values = {})
    {
        exec(u"insert into `%1`.fornec (fantasia,nome,estado,uf"_s + extra + u") values ('"_s + fantasia + u"','"_s + nome
             + u"','SÃO PAULO','SP'"_s + values + u")"_s);
    }
    static void typeCell(TCadastroCliente& s, const QString& field, const QString& text)
    {
        // recNo counts from 1 and the grid's rows from 0, so record 2 is typed in row 1. An empty
        // list has recNo 0, which would give -1; qMax holds it at row 0.
        typeInGrid(s.DbgFornecedor, s.fornecModel, qMax(0, s.Fornec.recNo() - 1), field, text);
    }
    static void typeField(TCadastroCliente& s, const QString& field, const QString& text)
    {
        // The edits are keyed by lower-case field name, hence toLower. A name that is not there
        // yields a null pointer, not an error.
        typeInto(s.PaginasFornecedor, s.edits.value(field.toLower()), text);
    }
    // The queries have no "order by", so the rows are sorted here to make the comparison
    // independent of the order the server returns them in.
    static QStringList sorted(const QString& sql)
    {
        QStringList r = rows(sql);
        r.sort();
        return r;
    }
};

TEST_F(Suppliers, ARenameReachesPurchasesPayablesProductsAndQuotesInOneWrite)
{
    supplier(u"A"_s, u"A LTDA"_s);
    exec(u"insert into `%1`.estoque (codigo,descricao,fornecedor) values ('1','PARAFUSO','A')"_s);
    exec(u"insert into `%1`.cotacao (fornecedor) values ('A')"_s);
    // The same name is stored under six types, so the type alone decides which rows the rename may
    // touch.
    for (const QString& t : {u"venda"_s, u"movihst"_s})
        exec(u"insert into `%1`."_s + t + u" (cliente,tipo) values ('A','1'),('A','2'),('A','9'),('A','4'),('A','8'),('A','3')"_s);
    for (const QString& t : {u"recpag"_s, u"hstconta"_s})
        exec(u"insert into `%1`."_s + t + u" (cliente,tipo) values ('A','1'),('A','2'),('A','3'),('A','4')"_s);

    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    s.show();
    EXPECT_EQ(s.windowTitle(), u"1 Fornecedore(s)"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);  // begin the edit
    typeCell(s, u"Fantasia"_s, u"B"_s);
    s.Gravar->click();
    // Exactly one message: the question that begins the edit. The rename itself asks nothing more.
    EXPECT_EQ(texts(), QStringList{u"JOAO, Deseja Realmente alterar este Arquivo ?"_s});
    EXPECT_EQ(s.Status->text(), u"Gravado"_s);
    EXPECT_EQ(value(u"select fornecedor from `%1`.estoque"_s), u"B"_s);
    EXPECT_EQ(value(u"select fornecedor from `%1`.cotacao"_s), u"B"_s);
    // Here types 2, 4, 8 and 9 follow the supplier, while 1 and 3 keep the old name although it
    // reads the same.
    for (const QString& t : {u"venda"_s, u"movihst"_s})
        EXPECT_EQ(sorted(u"select concat(tipo,cliente) from `%1`."_s + t),
                  (QStringList{u"1A"_s, u"2B"_s, u"3A"_s, u"4B"_s, u"8B"_s, u"9B"_s}))
            << qPrintable(t);
    // In these two tables it is the odd types that follow: 1 and 3 become B, 2 and 4 stay A.
    for (const QString& t : {u"recpag"_s, u"hstconta"_s})
        EXPECT_EQ(sorted(u"select concat(tipo,cliente) from `%1`."_s + t), (QStringList{u"1B"_s, u"2A"_s, u"3B"_s, u"4A"_s}))
            << qPrintable(t);

    // A statement of the cascade that fails takes the row back with it.
    ASSERT_TRUE(exec(u"create trigger `%1`.falha before update on `%1`.cotacao for each row "
                     "signal sqlstate '45000' set message_text='falha forçada'"_s));
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    typeCell(s, u"Fantasia"_s, u"C"_s);
    s.Gravar->click();
    // The first text is the question that begins the edit, the second the server's error, which
    // must carry the trigger's message.
    ASSERT_EQ(texts().size(), 2) << texts().join(u"\n"_s).toStdString();
    EXPECT_TRUE(texts()[1].contains(u"falha forçada"_s));
    EXPECT_EQ(value(u"select fantasia from `%1`.fornec"_s), u"B"_s);
    // Products must read B whether or not their update ran before the one on quotes failed.
    EXPECT_EQ(value(u"select fornecedor from `%1`.estoque"_s), u"B"_s);
    // The screen's own row goes back as well; otherwise it would show C while the table holds B.
    EXPECT_EQ(s.Fornec.textOf(u"Fantasia"_s), u"B"_s);
}

TEST_F(Suppliers, TotalOpensTheCalculatorWithoutWaiting)
{
    supplier(u"A"_s, u"A LTDA"_s);
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    s.resize(1024, 740);
    s.show();
    s.activateWindow();
    QPushButton* total = s.Calculadora;
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), u"&Total"_s);
    EXPECT_TRUE(testing_support::calculatorOpenedBy([&] { QTest::mouseClick(total, Qt::LeftButton); },
                                                    u"fornecedor-total.png"_s));
}

TEST_F(Suppliers, TheSaveChecksAnswerThePendingOneLastAndAskBeforeADuplicateCnpj)
{
    // OUTRO owns the CNPJ and the CPF that NOVO will try to take below.
    supplier(u"OUTRO"_s, u"OUTRO SA"_s, u",cgc,cpf"_s, u",'11222333/0001-81','111.444.777-35'"_s);
    supplier(u"NOVO"_s, u"NOVO LTDA"_s);
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    s.show();
    // The edits below act on the current row, so the dataset must stand on NOVO, not on the owner
    // of the numbers.
    ASSERT_TRUE(s.Fornec.locate(u"Fantasia"_s, {u"NOVO"_s}));

    // Three pending failures: only the last is shown.
    s.Alterar->click();
    s.Fornec.fieldByName(u"Nome"_s).setAsString(QString());
    s.Fornec.fieldByName(u"Fantasia"_s).setAsString(QString());
    s.Fornec.fieldByName(u"Estado"_s).setAsString(QString());
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"JOAO, o Estado do Fornecedor deve ser Preenchido Para Tributação de ICMS. Verifique !!!"_s});
    // Cancelling drops the three emptied fields; left pending, they would fail the next save
    // before its CNPJ was the reason.
    s.Cancelar->click();

    // Wrong check digits, used by nobody else.
    ui::MessageBoxScript::clear();
    // Alterar begins the edit without a question, unlike a typed cell, so no answer is queued.
    s.Alterar->click();
    // The right digits for 11222333/0001 are 81. The first weighted sum is 102, which leaves 3
    // over 11, giving 8; the second is 120, which leaves 10, giving 1. The final 2 is therefore
    // wrong.
    s.Fornec.fieldByName(u"CGC"_s).setAsString(u"11222333/0001-82"_s);
    s.Gravar->click();
    EXPECT_EQ(texts(), QStringList{u"Dígito Verificador do CGC Incorreto. Verifique !!!"_s});

    // Another supplier's CNPJ is a question; "SIM" saves.
    ui::MessageBoxScript::clear();
    // The refused save left the row in edit, so the number can be corrected without clicking
    // Alterar again.
    s.Fornec.fieldByName(u"CGC"_s).setAsString(u"11222333/0001-81"_s);
    ui::MessageBoxScript::queue(u"NAO"_s);
    s.Gravar->click();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts()[0], u"JOAO, CNPJ de Número [ 11222333/0001-81 ] já existe para o Fornecedor [OUTRO - OUTRO SA] deseja realmente duplicar ?"_s);
    // Only OUTRO's row has it: answering NAO wrote nothing and left the edit pending for the next
    // click.
    EXPECT_EQ(value(u"select count(*) from `%1`.fornec where cgc='11222333/0001-81'"_s), u"1"_s);
    ui::MessageBoxScript::queue(u"SIM"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.fornec where cgc='11222333/0001-81'"_s), u"2"_s);

    // Another supplier's CPF is refused as it is typed.
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(u"SIM"_s);
    // Only digits are typed; the message below quotes them with dots and dash, the form in which
    // OUTRO's CPF is stored.
    typeField(s, u"cpf"_s, u"11144477735"_s);
    // First the question that begins the edit, answered SIM, then the refusal.
    ASSERT_EQ(texts().size(), 2) << texts().join(u"\n"_s).toStdString();
    EXPECT_EQ(texts()[1], u"JOAO, CPF de Número [ 111.444.777-35 ] já existe para o Cliente [ OUTRO ] impossível duplicar !!!"_s);
    EXPECT_NE(s.Fornec.textOf(u"cpf"_s), u"111.444.777-35"_s);
}

TEST_F(Suppliers, RightsNewNamesAndDeletionGuards)
{
    hub().ListaDireitos.clear();
    {
        TCadastroCliente s(hub());
        EXPECT_FALSE(s.openSuppliers({}, {}));
        EXPECT_EQ(texts(), QStringList{u"JOAO Você não tem Direito a Ver o Arquivo de Fornecedores, operação Abortada !!!"_s});
    }
    hub().ListaDireitos = {u"fornecedorver"_s, u"aeiexcluirfornec"_s};
    ui::MessageBoxScript::clear();
    {
        // A name nobody has is registered only by whom may include.
        TCadastroCliente s(hub());
        // The first argument ends up in empresa and the second in fantasia and nome, as the
        // inserted row shows further down. Without the right to include, the list still opens, but
        // no new row is started.
        ASSERT_TRUE(s.openSuppliers(u"LOJA"_s, u"ACME"_s));
        EXPECT_FALSE(editing(s.Fornec));
    }
    hub().ListaDireitos << u"aeiincluirfornec"_s;

    // A name nobody has is registered, and the screen closes once it is saved.
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers(u"LOJA"_s, u"ACME"_s));
    EXPECT_EQ(s.windowTitle(), u"Inclusão de Fornecedor"_s);
    s.show();
    s.Gravar->click();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
    EXPECT_FALSE(s.isVisible());
    // Nothing was typed, so all five values come from the opening: the name fills both name
    // fields, and tipocli and uf take their defaults.
    EXPECT_EQ(rows(u"select concat(fantasia,'|',nome,'|',empresa,'|',tipocli,'|',uf) from `%1`.fornec"_s),
              QStringList{u"ACME|ACME|LOJA|BOM|SP"_s});

    // Without the right to alter, a typed cell is refused.
    hub().ListaDireitos.removeAll(u"aeiincluirfornec"_s);
    TCadastroCliente list(hub());
    ASSERT_TRUE(list.openSuppliers({}, {}));
    list.show();
    EXPECT_FALSE(list.Incluir->isVisible());
    typeCell(list, u"Nome"_s, u"OUTRO NOME"_s);
    // value(0) gives an empty string when no message was shown, so the test fails here instead of
    // reading past the list.
    EXPECT_EQ(texts().value(0), u"JOAO Você não tem Direito a Alterar este arquivo, operação Abortada !!!"_s);
    EXPECT_EQ(value(u"select nome from `%1`.fornec"_s), u"ACME"_s);

    // A supplier named on a product stays.
    ui::MessageBoxScript::clear();
    exec(u"insert into `%1`.estoque (codigo,descricao,fornecedor) values ('1','PARAFUSO','ACME')"_s);
    list.Excluir->click();
    EXPECT_EQ(texts(), QStringList{u"Este Registro está sendo Utilizado no Cadastro de Estoque, não é possivel excluir !!!"_s});
    exec(u"delete from `%1`.estoque"_s);
    // Type 3 is one of the types that follow a supplier's rename in recpag, so it counts as a use
    // of the supplier.
    exec(u"insert into `%1`.recpag (cliente,tipo) values ('ACME','3')"_s);
    ui::MessageBoxScript::clear();
    list.Excluir->click();
    EXPECT_EQ(texts(), QStringList{u"Este Registro está sendo Utilizado em Contas Pagar / Pagas ?"_s});
    exec(u"delete from `%1`.recpag"_s);
    // With both references gone, the same click removes the row.
    list.Excluir->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.fornec"_s), u"0"_s);
}

TEST_F(Suppliers, NewRowsComeFromTheInsertKeyUnlessTheListIsEmpty)
{
    hub().ListaDireitos << u"aeiincluirfornec"_s;
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    s.show();
    // An empty list starts a row from the grid.
    s.DbgFornecedor->setFocus();
    // The first key opens the cell's editor and is kept as its first letter; the keys sent to the
    // editor then complete PRIMEIRO.
    QTest::keyClick(s.DbgFornecedor, 'P');
    auto* editor = s.DbgFornecedor->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, u"RIMEIRO"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell is taken once the grid has closed its editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(s.Fornec.state(), db::DatasetState::Insert);
    EXPECT_EQ(s.Fornec.textOf(u"Nome"_s), u"PRIMEIRO"_s);
    EXPECT_EQ(s.Fornec.textOf(u"TipoCli"_s), u"BOM"_s);
    s.Gravar->click();
    EXPECT_EQ(value(u"select count(*) from `%1`.fornec"_s), u"1"_s);
    // Moving past the last row does not: the Insert key does.
    s.DbgFornecedor->setFocus();
    QTest::keyClick(s.DbgFornecedor, Qt::Key_Down);
    EXPECT_EQ(s.Fornec.recordCount(), 1);
    QTest::keyClick(s.DbgFornecedor, Qt::Key_Insert);
    EXPECT_EQ(s.Fornec.recordCount(), 2);
    EXPECT_EQ(s.Status->text(), u"Inclusão"_s);
    // The row is already being inserted, so typing in it asks no question and no answer is queued.
    typeCell(s, u"Fantasia"_s, u"SEGUNDO"_s);
    typeCell(s, u"Desconto"_s, u"2.5"_s);
    // The note, saved from the toolbar without leaving it, is kept.
    QLineEdit* note = s.edits.value(u"historico"_s);
    ASSERT_TRUE(note);
    s.PaginasFornecedor->setCurrentWidget(note->parentWidget());
    note->setFocus();
    QTest::keyClicks(note, u"ENTREGA SEXTA"_s);
    // click() does not move the focus, so the note's field has not been left when the save starts;
    // the save has to take the text still in it.
    s.Gravar->click();
    // ifnull is needed because concat returns null when any part is null; PRIMEIRO, with no
    // discount and no note, then reads "PRIMEIRO==".
    EXPECT_EQ(sorted(u"select concat(fantasia,'=',ifnull(desconto,''),'=',ifnull(historico,'')) from `%1`.fornec"_s),
              (QStringList{u"PRIMEIRO=="_s, u"SEGUNDO=2.50=ENTREGA SEXTA"_s}));
}

TEST_F(Suppliers, TheFilterSelectsByPrefixesAndFoundingDays)
{
    struct Case {
        const char* from;
        const char* to;
        QStringList names;
    };
    supplier(u"ABC"_s, u"ABC"_s, u",tipocli,fundacao"_s, u",'BOM','2001-02-28'"_s);
    supplier(u"ABD"_s, u"ABD"_s, u",tipocli,fundacao"_s, u",'RUIM','1999-03-02'"_s);
    supplier(u"XYZ"_s, u"XYZ"_s, u",tipocli,fundacao"_s, u",'BOM','2010-03-21'"_s);
    supplier(u"NATAL"_s, u"NATAL"_s, u",tipocli,fundacao"_s, u",'BOM','2010-12-25'"_s);
    supplier(u"REIS"_s, u"REIS"_s, u",tipocli,fundacao"_s, u",'BOM','2010-01-06'"_s);
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    s.show();
    // Applies one filter as a user would and returns the names the grid then shows, in its order.
    // It reads the grid's model, not the table, so it checks what is displayed.
    auto run = [&](const QString& name, const QString& kind, const QString& from, const QString& to) {
        (s.FiltroOn->isVisible() ? s.FiltroOn : s.FiltroOff)->click();
        // Emptied first, or the values of the previous run would narrow this one too.
        for (QLineEdit* e : std::as_const(s.filterEdits))
            e->clear();
        QTest::keyClicks(s.filterEdits.value(u"EdNomeCliente"_s), name);
        QTest::keyClicks(s.filterEdits.value(u"EdTipoCliente"_s), kind);
        s.filterEdits.value(u"InicioFiltro"_s)->setText(from);
        s.filterEdits.value(u"FimFiltro"_s)->setText(to);
        s.filterEdits.value(u"FimFiltro"_s)->setFocus();
        QTest::keyClick(s.filterEdits.value(u"FimFiltro"_s), Qt::Key_Return);
        QStringList names;
        for (int r = 0; r < s.fornecModel->rowCount(); ++r)
            names << s.fornecModel->text(r, s.fornecModel->columnOf(u"Fantasia"_s));
        return names;
    };
    // AB matches ABC and ABD; the kind BOM then drops ABD, which is RUIM.
    EXPECT_EQ(run(u"AB"_s, u"BOM"_s, {}, {}), QStringList{u"ABC"_s});
    EXPECT_TRUE(s.FiltroOn->isVisible());
    EXPECT_EQ(s.windowTitle(), u"1 Fornecedore(s)"_s);
    // Only day and month count, not the year: 2001-02-28 and 1999-03-02 both fall in 28/02 to
    // 02/03. They are compared together, as 21/03 lies in 10/03 to 20/04 though 21 is above 20. A
    // range whose end comes before its start runs over the new year: 20/12 to 10/01 takes 25/12
    // and 06/01.
    const Case cases[] = {
        {"28/02", "02/03", {u"ABC"_s, u"ABD"_s}},
        {"10/03", "20/04", {u"XYZ"_s}},
        {"20/12", "10/01", {u"NATAL"_s, u"REIS"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run({}, {}, QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.names) << c.from << " " << c.to;
    s.FiltroOn->click();
    s.findChild<QPushButton*>(u"BtFiltroCancelar"_s)->click();
    EXPECT_EQ(s.Fornec.recordCount(), 5);
    EXPECT_TRUE(s.FiltroOff->isVisible());
    EXPECT_EQ(s.windowTitle(), u"5 Fornecedores"_s);
    testing_support::keepPicture(&s, u"fornecedores.png"_s);
    s.FiltroOff->click();
    testing_support::keepPicture(&s, u"fornecedores-filtro.png"_s);
    QTest::keyClick(s.filterEdits.value(u"EdNomeCliente"_s), Qt::Key_Escape);
    EXPECT_FALSE(s.PnFiltro->isVisible());

    // A quote in a box is a character to look for, not a way out of it.
    const auto f = parties::internal::buildSupplierFilter({.nome = u"O'BRIEN"_s, .uf = u"SP"_s});
    EXPECT_EQ(f.description, u"(Nome=O'BRIEN)(UF=SP)"_s);
    // No supplier has that name, so the list is empty; the check after it shows that the
    // apostrophe caused no SQL error message.
    EXPECT_EQ(run(u"O'BRIEN"_s, {}, {}, {}), QStringList{});
    EXPECT_TRUE(texts().isEmpty()) << texts().join(u"\n"_s).toStdString();
}

// Salvar clicked while the state list is open: the list closes as its field
// is left, the refusal is shown by a real box once, and the list is gone for
// good (never freed a second time by the box's own event loop). Clicked on
// the widgets and through the window as the pointer does, where the list's
// window also loses the activation to the register's.
TEST_F(Suppliers, ARefusalWhileTheStateListIsOpenClosesTheListOnce)
{
    // Makes the commercial phone compulsory. The new supplier below has none, and that is what
    // gets its save refused.
    hub().ListaConfigRede = {u"fornecedorfonecomercialobriga"_s};
    struct Way {
        const char* name;
        void (*click)(QWidget*);
    };
    const Way ways[] = {
        {"on the widget", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
        {"through the window",
         [](QWidget* w) {
             QWidget* top = w->window();
             top->activateWindow();
             // A failed assertion leaves only this lambda; the test goes on without the click.
             ASSERT_TRUE(QTest::qWaitForWindowActive(top));
             // The click goes to the native window at the widget's centre in window coordinates,
             // so Qt finds the target and moves focus and activation itself. A click sent straight
             // to the widget skips that.
             QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, w->rect().center()));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TCadastroCliente s(hub());
        ASSERT_TRUE(s.openSuppliers({}, {}));
        activate(&s);
        // Made anew for each way of clicking, so its counts and texts belong to this round alone.
        testing_support::BoxAnswers boxes;
        way.click(s.Incluir);
        typeCell(s, u"Fantasia"_s, u"NOVO"_s);
        typeCell(s, u"Nome"_s, u"NOVO LTDA"_s);
        QLineEdit* uf = s.edits.value(u"uf"_s);
        // The field's page must be the current one before the field can be clicked.
        s.PaginasFornecedor->setCurrentWidget(uf->parentWidget());
        way.click(uf);
        ASSERT_TRUE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
        // A QPointer turns null when its widget is destroyed, so the test can see the deletion; a
        // plain pointer would be left dangling.
        QPointer<QWidget> list = shell::F3ComboSql;
        way.click(s.Gravar);
        // Objects given to deleteLater are destroyed only when this event is delivered, and the
        // test does not return to an event loop here, so it is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(list.isNull());
        // No other list took its place: the field after it opens its own
        // list only when the user goes there.
        EXPECT_FALSE(shell::F3ComboSql && shell::F3ComboSql->isVisible())
            << qPrintable(shell::F3ComboSql ? shell::F3ComboSql->objectName() : QString());
        EXPECT_EQ(boxes.mostOpen, 1);
        EXPECT_EQ(boxes.texts, QStringList{u"JOAO, obrigatório preencher o Telefone Comercial do Fornecedor: aba \"Complemento\", "
                                            u"campo \"Telefone Comercial\". Verifique."_s});
        EXPECT_EQ(boxes.metOpenEditor, 0);

        // Nor does a list outlive the window of its field.
        activate(&s);
        // The field gives up the focus first, so that the click enters it again and opens a new
        // list.
        uf->clearFocus();
        way.click(uf);
        ASSERT_TRUE(shell::F3ComboSql && shell::F3ComboSql->isVisible());
        list = shell::F3ComboSql;
        s.hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(list.isNull());
    }
}

} // namespace parties_test

namespace parties_test {

TEST_F(Suppliers, TheStateListBehavesAsEveryFieldsList)
{
    supplier(u"A"_s, u"A LTDA"_s);
    TCadastroCliente s(hub());
    ASSERT_TRUE(s.openSuppliers({}, {}));
    activate(&s);
    QLineEdit* uf = s.edits.value(u"uf"_s);
    // The supplier's row starts at SP; R is the beginning of RJ, the other state put in by SetUp.
    // The function passed last brings up the page that holds the field.
    testing_support::checkDropDown({"UF", uf, s.edits.value(u"estado"_s), s.edits.value(u"cidade"_s), u"R"_s, u"RJ"_s, u"SP"_s,
                                    [&] { s.PaginasFornecedor->setCurrentWidget(uf->parentWidget()); }});
}

} // namespace parties_test
