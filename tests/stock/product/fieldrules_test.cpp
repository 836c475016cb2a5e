// The rules of the values typed into a product, and the guards on its edit
// and deletion.
#include "product_fixture.h"
#include "fixtures.h"
#include "refusedrows.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/routines/passwords.h"
#include "stock/product/productrules.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QLineEdit>

namespace product_test {

// Gives the tests on typed values, edits and deletions their own suite name over ProductTest. Most
// steps follow one pattern: seed with product(), stand on a row with openOn(), begin an edit with
// alter(), then type() into a field and compare the result, the message and the value left in the
// field.
class ProductFields : public ProductTest {};

// Answers the next release dialog when it shows, with the supervisor's
// password (an empty one leaves the dialog).
class ReleaseAnswer : public QObject {
public:
    // Listens to the whole application, because the dialog is created inside the code under test
    // and the test holds no pointer to it. Create one just before the step that shows the dialog:
    // it stays installed until a release dialog appears, and would answer a later one.
    explicit ReleaseAnswer(QString password) : password_(std::move(password)) { qApp->installEventFilter(this); }

    // Waits for the Show event of a release dialog, unhooks itself and queues the answer for the
    // dialog's own event loop. The test is blocked inside type() while the dialog is up, so the
    // answer has to come from here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast gives null for objects of other classes, so their events pass through
        // untouched.
        auto* d = qobject_cast<shell::TLiberaSenha*>(watched);
        if (!d || event->type() != QEvent::Show)
            return false;
        // Unhooked before the answer is queued, so one instance answers one dialog even if that
        // dialog gets a second Show.
        qApp->removeEventFilter(this);
        // The queued call runs after the Show event has been handled, when the dialog is ready for
        // input. Passing this as context drops the call if the object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, d] {
                ui::runGuarded([&] {
                    // An empty password fills in nothing and falls through to the reject below.
                    if (!password_.isEmpty()) {
                        // The name must match the senhagr row that the test inserts.
                        d->ApelidoAutorizacaoSenha->setCurrentText(QStringLiteral("CHEFE"));
                        d->SenhaAutorizacaoSenha->setText(password_);
                        d->MemoLiberacao->setPlainText(QStringLiteral("INVENTARIO"));
                        d->AutorizacaoSenhaSigaClick();
                    }
                });
                // The dialog is still up when it was left blank or the release did not go through.
                // Rejecting it ends the dialog, so the test cannot hang waiting for a user.
                if (d->isVisible())
                    d->reject();
                // Deletion is deferred because this lambda is still running with the object
                // captured. It also lets the creator forget the pointer.
                deleteLater();
            },
            Qt::QueuedConnection);
        // Returning false lets the dialog receive its own Show event.
        return false;
    }

private:
    // Password to type; empty means leave the dialog without a release.
    QString password_;
};

// Typed codes go through three rules in turn: upper case with a cut at eleven characters, no
// blank, and no code already held by the same company. A refused code leaves the last accepted one
// in the field.
TEST_F(ProductFields, CodeIsUpperCaseElevenCharactersAndUniquePerCompany)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00002"), QStringLiteral("PORCA"));
    // 00003 belongs to LOJA2, so it is free for the LOJA1 product edited below.
    product(QStringLiteral("LOJA2"), QStringLiteral("00003"), QStringLiteral("ARRUELA"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();

    // Twelve letters are typed and accepted: the text is raised to upper case and the twelfth
    // letter, l, is dropped, leaving ABCDEFGHIJK.
    EXPECT_TRUE(type(QStringLiteral("CODIGO"), QStringLiteral("abcdefghijkl")));
    EXPECT_EQ(field(QStringLiteral("CODIGO")), QStringLiteral("ABCDEFGHIJK"));

    EXPECT_FALSE(type(QStringLiteral("CODIGO"), QString()));
    EXPECT_EQ(lastMessage(), QStringLiteral("Código não pode Ficar em Branco !!!"));
    EXPECT_FALSE(type(QStringLiteral("CODIGO"), QStringLiteral("00002")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Código já Cadastrado !!!"));
    // After both refusals the field holds the last accepted code, not the 00001 the edit began
    // with.
    EXPECT_EQ(field(QStringLiteral("CODIGO")), QStringLiteral("ABCDEFGHIJK"));
    // Another company's code is free here.
    EXPECT_TRUE(type(QStringLiteral("CODIGO"), QStringLiteral("00003")));
    // The code the edit began with is the one the save carries on.
    EXPECT_EQ(module->state.CodigoAnterior, QStringLiteral("00001"));
    // CodigoNovo holds the last accepted code, 00003, and not the ABCDEFGHIJK accepted before it.
    EXPECT_EQ(module->state.CodigoNovo, QStringLiteral("00003"));

    module->Cancelar();
    // Cancelling must forget the old code as well as restore the field; a leftover value would
    // make the next edit look like a change from 00001.
    EXPECT_TRUE(module->state.CodigoAnterior.isEmpty());
    EXPECT_EQ(field(QStringLiteral("CODIGO")), QStringLiteral("00001"));
}

// Unlike the product code, a refused factory code is not rolled back to the previous value: the
// field is left empty.
TEST_F(ProductFields, FactoryCodeOfAnotherProductIsEmptiedItsOwnIsKept)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"), QStringLiteral("codigofornecedor='F-1'"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00002"), QStringLiteral("PORCA"), QStringLiteral("codigofornecedor='F-2'"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();
    // Retyping the product's own code passes, so the search for duplicates has to leave out the
    // row being edited.
    EXPECT_TRUE(type(QStringLiteral("CODIGOFORNECEDOR"), QStringLiteral("F-1")));
    EXPECT_FALSE(type(QStringLiteral("CODIGOFORNECEDOR"), QStringLiteral("F-2")));
    EXPECT_EQ(lastMessage(), QStringLiteral("Código de Fornecedor já Cadastrado !!!"));
    // F-1 was in the field before the refusal; neither it nor the refused F-2 remains.
    EXPECT_EQ(field(QStringLiteral("CODIGOFORNECEDOR")), QString());
    // The refusal does not end the edit. The next code is accepted and raised to upper case, f-9
    // becoming F-9.
    EXPECT_TRUE(type(QStringLiteral("CODIGOFORNECEDOR"), QStringLiteral("f-9")));
    EXPECT_EQ(field(QStringLiteral("CODIGOFORNECEDOR")), QStringLiteral("F-9"));
}

// Two kinds of field refuse typing during a normal edit, each with its own message, and both keep
// the stored number.
TEST_F(ProductFields, BalanceAndGreyFieldsAreNeverTyped)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"), QStringLiteral("saldo=5,precocustoantigo=3"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();
    EXPECT_FALSE(type(QStringLiteral("SALDO"), QStringLiteral("9")));
    // The opening of the message is enough here; it sends the user to the stock movement, where
    // balances are changed.
    EXPECT_TRUE(lastMessage().startsWith(
        QStringLiteral("ANA, não é possível alterar o saldo diretamente no arquivo de Estoque é necessário ir em Movimento")));
    EXPECT_EQ(number(QStringLiteral("SALDO")), 5);
    EXPECT_FALSE(type(QStringLiteral("precocustoantigo"), QStringLiteral("9")));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA os Campos em Cinza não podem ser Alterados !!!"));
    EXPECT_EQ(number(QStringLiteral("precocustoantigo")), 3);
}

// Follows one description through a blank attempt and a real change, and checks the pair of old
// and new names kept in the module's state.
TEST_F(ProductFields, DescriptionRetypedRemembersTheOldOneAndFillsAnEmptyDetail)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();
    // A blank description is not an error: type() succeeds and the old text is put back.
    EXPECT_TRUE(type(QStringLiteral("DESCRICAO"), QString()));
    EXPECT_EQ(field(QStringLiteral("DESCRICAO")), QStringLiteral("PARAFUSO"));
    // The detailed text is emptied straight on the dataset, so that the next typed description
    // finds nothing there to preserve.
    module->Estoque.fieldByName(QStringLiteral("DETALHADA")).setAsString(QString());
    // Set before typing, so the copy into DETALHADA is seen with this flag off.
    module->AlterarDetalhada = false;
    EXPECT_TRUE(type(QStringLiteral("DESCRICAO"), QStringLiteral("parafuso 3mm")));
    EXPECT_EQ(field(QStringLiteral("DESCRICAO")), QStringLiteral("PARAFUSO 3MM"));
    // The detail receives the upper-case form, the same text that was stored as the description.
    EXPECT_EQ(field(QStringLiteral("DETALHADA")), QStringLiteral("PARAFUSO 3MM"));
    // The old name is still PARAFUSO; the blank attempt in between did not replace it.
    EXPECT_EQ(module->state.DescricaoAnterior, QStringLiteral("PARAFUSO"));
    EXPECT_EQ(module->state.DescricaoNova, QStringLiteral("PARAFUSO 3MM"));
}

// An unknown nature is refused, emptied and given the focus, so the user can type another at once.
TEST_F(ProductFields, NatureMustExistAndIsEmptiedWhenNot)
{
    exec(QStringLiteral("insert into natureza (codigo,descricao) values ('5102','VENDA')"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();
    EXPECT_TRUE(type(QStringLiteral("natureza"), QStringLiteral("5102")));
    // 5102 was accepted just before, yet the refusal clears the field rather than going back to
    // it.
    EXPECT_FALSE(type(QStringLiteral("natureza"), QStringLiteral("9999")));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA Natureza da Operação incorreta !!!"));
    EXPECT_EQ(field(QStringLiteral("natureza")), QString());
    // The focus target names the tab page as well as the control, since the edit lies on the
    // Fiscal page.
    EXPECT_EQ(form.focused.last(), QStringLiteral("edit 2 - Fiscal/DbCodigoNatureza"));
}

// Deactivating a product with stock needs a supervisor.
TEST_F(ProductFields, DeactivationOfAProductWithStockNeedsASupervisor)
{
    ensure(QStringLiteral("senhagr"));
    // Removes just this user, so other rows of the shared password table stay as they are.
    exec(QStringLiteral("delete from senhagr where apelido='CHEFE'"));
    // The password is stored as HashPassword makes it, while the dialog is given the plain 4321.
    // The %1 has no quotes around it because db::quote supplies them.
    exec(QStringLiteral("insert into senhagr (apelido,tipousuario,senha,algoritimo) values ('CHEFE','SUPERVISOR',%1,'')")
             .arg(db::quote(shell::HashPassword(QStringLiteral("4321")))));
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    // A negative balance counts as stock too: the rule asks for a zero balance, not merely for
    // nothing left to sell.
    product(QStringLiteral("LOJA1"), QStringLiteral("00002"), QStringLiteral("PORCA"), QStringLiteral("saldo=-2"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    alter();
    // No answer is waiting here, so a product without stock must go inactive with no dialog. The
    // typed n is stored as N.
    EXPECT_TRUE(type(QStringLiteral("ATIVO"), QStringLiteral("n")));
    EXPECT_EQ(field(QStringLiteral("ATIVO")), QStringLiteral("N"));
    module->Cancelar();

    ASSERT_TRUE(module->Estoque.locate(QStringLiteral("CODIGO"), {QStringLiteral("00002")}));
    alter();
    // The pointer is not kept, since ReleaseAnswer deletes itself once it has answered.
    const auto release = [](const QString& password) { new ReleaseAnswer(password); };
    // The answer has to be installed before type(), which does not return until the dialog is
    // closed. Empty means the supervisor declines.
    release(QString());
    EXPECT_FALSE(type(QStringLiteral("ATIVO"), QStringLiteral("N")));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA, só é possível Desativar um Produto com o Saldo Zerado !!!"));
    // Without a release the product stays active.
    EXPECT_EQ(field(QStringLiteral("ATIVO")), QStringLiteral("S"));
    // A second instance is needed, because the first unhooked itself at its dialog. This one gives
    // the right password, and the same typing passes.
    release(QStringLiteral("4321"));
    EXPECT_TRUE(type(QStringLiteral("ATIVO"), QStringLiteral("N")));
    EXPECT_EQ(field(QStringLiteral("ATIVO")), QStringLiteral("N"));
}

TEST_F(ProductFields, AnEditNotBegunByAlterarIsConfirmed)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    // The reply is prepared before the call, because Alterar asks its question while it runs.
    answer(QStringLiteral("NAO"));
    EXPECT_FALSE(runs([&] { module->Alterar(false); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA, Deseja Realmente alterar este Arquivo ?"));
    // Declining must leave the list browsing, with no edit begun.
    EXPECT_EQ(module->Estoque.state(), db::DatasetState::Browse);
    answer(QStringLiteral("SIM"));
    EXPECT_TRUE(runs([&] { module->Alterar(false); }));
    EXPECT_EQ(form.status[0], QStringLiteral("Alteração"));
    // Beginning the edit stores the field values as they stood, keyed by field name.
    EXPECT_EQ(module->state.ValoresEdicao.value(QStringLiteral("UNIDADE")), QStringLiteral("UN"));
}

TEST_F(ProductFields, DeletingAProductUsedInSalesIsConfirmed)
{
    product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00002"), QStringLiteral("PORCA"));
    // One sale line naming 00001 is enough to raise the question; 00002 stays unused for the last
    // step.
    exec(QStringLiteral("insert into vendadet (empresa,codigo,numero) values ('LOJA1','00001','VN-1')"));
    // Set by hand to match the two products, so the caption after one deletion counts down to 1.
    module->TotalProdutos = 2;
    openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
    answer(QStringLiteral("NAO"));
    EXPECT_FALSE(runs([&] { module->Excluir(); }));
    EXPECT_EQ(lastMessage(), QStringLiteral("ANA, Registro Usado em Movimentação de Estoque, Deseja Realmente Excluir ?"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from estoque")), QStringLiteral("2"));
    answer(QStringLiteral("SIM"));
    EXPECT_TRUE(runs([&] { module->Excluir(); }));
    EXPECT_EQ(value(QStringLiteral("select count(*) from estoque")), QStringLiteral("1"));
    EXPECT_EQ(form.caption, QStringLiteral("Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  1 Itens"));
    // A product no sale names goes without a question.
    ui::MessageBoxScript::clear();
    // The list now stands on 00002. No reply is prepared, and the message list was cleared, so it
    // would show a question if one were asked.
    EXPECT_TRUE(runs([&] { module->Excluir(); }));
    EXPECT_TRUE(messages().isEmpty());
}

// Any document or recipe of the company naming the product asks first; a
// table that cannot be read refuses the deletion with the server's answer.
TEST_F(ProductFields, DeletingAProductUsedAnywhereIsConfirmedAndAnUnreadCheckRefuses)
{
    // One row for each place a product can be used. The last two put the code in either column of
    // kitprima, codigo and then codigoproduto, so both have to be searched.
    const char* const uses[] = {"insert into dethst (empresa,codigo,numero) values ('LOJA1','00001','VN-1')",
                                "insert into osdet (empresa,codigo,numero) values ('LOJA1','00001','OS-1')",
                                "insert into kitprima (empresa,codigo,codigoproduto) values ('LOJA1','00001','K1')",
                                "insert into kitprima (empresa,codigo,codigoproduto) values ('LOJA1','M1','00001')"};
    for (const char* use : uses) {
        // Names the failing statement in the output, as the checks are the same for each round.
        SCOPED_TRACE(use);
        // Every table is emptied each round; a use left from the round before would raise the
        // question by itself and hide a place that is not searched.
        for (const char* table : {"estoque", "vendadet", "dethst", "osdet", "kitprima"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
        // Another company's use is not this product's.
        exec(QString::fromLatin1(use).replace(QStringLiteral("LOJA1"), QStringLiteral("LOJA2")));
        openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
        // Drops earlier messages and replies, so the checks below speak of this deletion alone.
        ui::MessageBoxScript::clear();
        exec(QString::fromLatin1(use));
        answer(QStringLiteral("NAO"));
        EXPECT_FALSE(runs([&] { module->Excluir(); }));
        EXPECT_EQ(lastMessage(), QStringLiteral("ANA, Registro Usado em Movimentação de Estoque, Deseja Realmente Excluir ?"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from estoque")), QStringLiteral("1"));
    }
    // The same four tables, this time each made unreadable in turn. An unread table might name the
    // product, so the deletion must stop rather than take the table as empty.
    for (const char* table : {"vendadet", "dethst", "osdet", "kitprima"}) {
        SCOPED_TRACE(table);
        for (const char* t : {"estoque", "vendadet", "dethst", "osdet", "kitprima"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        product(QStringLiteral("LOJA1"), QStringLiteral("00001"), QStringLiteral("PARAFUSO"));
        openOn(QStringLiteral("LOJA1"), QStringLiteral("00001"));
        ui::MessageBoxScript::clear();
        {
            // Lives in its own block so the table can be read again once the deletion has been
            // tried, ahead of the next round's deletes.
            const testing_support::UnreadTable refused(base(), QLatin1String(table));
            // Yes is the prepared reply on purpose: if the question were wrongly asked, the
            // deletion would go through and the count below would be 0.
            answer(QStringLiteral("SIM"));
            EXPECT_FALSE(runs([&] { module->Excluir(); }));
        }
        // The server's own text follows this opening, so the comparison stops at the colon. On
        // failure the full list of messages is printed.
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("ANA, não foi possível ler a tabela (") + QLatin1String(table)
                                             + QStringLiteral(") do servidor: ")))
            << qPrintable(messages().join(u'\n'));
        // A table that cannot be read is a refusal, not something the user may confirm.
        EXPECT_FALSE(messages().contains(QStringLiteral("ANA, Registro Usado em Movimentação de Estoque, Deseja Realmente Excluir ?")));
        EXPECT_EQ(value(QStringLiteral("select count(*) from estoque")), QStringLiteral("1"));
    }
}

// Checks which legend and which warning win when a product fits more than one.
TEST_F(ProductFields, BrowsingShowsTheLegendAndTheWarnings)
{
    // This product is both negative and a service, and the negative legend wins. Its balance of -1
    // is not below its minimum of -1, so the warning can come from its company alone.
    product(QStringLiteral("LOJA2"), QStringLiteral("00001"), QStringLiteral("A"), QStringLiteral("saldo=-1,minimo=-1,tipoproduto='Serviço'"));
    // A balance of 2 against a minimum of 5 gives the warning, while the legend speaks of the
    // product being inactive.
    product(QStringLiteral("LOJA1"), QStringLiteral("00002"), QStringLiteral("B"), QStringLiteral("minimo=5,saldo=2,ativo='N'"));
    product(QStringLiteral("LOJA1"), QStringLiteral("00003"), QStringLiteral("C"), QStringLiteral("tipoproduto='Serviço',grupo='FERRAGENS'"));
    const struct {
        const char* code;
        const char* legend;
        const char* warning;
    } cases[] = {{"00001", "Vermelho = Negativo", " Ítem de Empresa diferente da Empresa Padrão !!!"},
                 {"00002", "Amarelo = Inativo", " Saldo Abaixo do Mínimo !!!"},
                 {"00003", "Azul = Serviço", ""}};
    ASSERT_TRUE(module->openProducts());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(module->Estoque.locate(QStringLiteral("CODIGO"), {QLatin1String(c.code)}));
        // Called directly, so the status line is made for the located row whether or not locate
        // fires the handler.
        module->EstoqueAfterScroll(module->Estoque);
        EXPECT_EQ(form.status[1], QString::fromUtf8(c.legend));
        EXPECT_EQ(form.status[2], QString::fromUtf8(c.warning));
    }
    // The loop ends on 00003, so the hint shows that product's group.
    EXPECT_EQ(form.hints.value(QStringLiteral("DbGrupo")), QStringLiteral("FERRAGENS"));
}

// A listing of a register of several companies names its company; the
// "Tipo 03" listing and a register of one company need none.
TEST_F(ProductFields, AListingOfSeveralCompaniesNamesItsCompany)
{
    // A company of blanks counts as none. The last two rows each lift the rule in one way: by the
    // listing's type, or because the register shows no companies.
    const struct {
        const char* listing;
        bool companiesShown;
        const char* company;
        bool refused;
    } cases[] = {
        {"Tipo 01 - Geral", true, "", true},   {"Tipo 01 - Geral", true, "   ", true},
        {"Tipo 01 - Geral", true, "LOJA1", false}, {"Tipo 03 - Saldos", true, "", false},
        {"Tipo 01 - Geral", false, "", false},
    };
    const stock::internal::ProductRules rules(hub());
    for (const auto& c : cases) {
        // The rule takes the bare code, the first seven characters: Tipo 01 out of Tipo 01 -
        // Geral.
        const auto r = rules.checkListingCompany(QLatin1String(c.listing).left(7), c.companiesShown, QLatin1String(c.company));
        // A value in the result means refusal; an empty result lets the listing run.
        EXPECT_EQ(bool(r), c.refused) << c.listing << " " << c.companiesShown << " '" << c.company << "'";
        if (r)
            EXPECT_EQ(r->focus.target, QStringLiteral("CbEmpresaPreview"));
    }
}

} // namespace product_test
