// The users and rights editor driven as a user drives it: a new user with
// the save checks, his password and his refused rights; all rights; the
// rename cascade in one transaction; deleting the last supervisor; clones;
// the remote-password formula; a right toggled and stored at once.
#include "hubtest.h"
#include "hostiletexts.h"
#include "admin/admin_api.h"
#include "admin/rights/direitos.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "shell/components/optiontree.h"
#include "shell/dialogs/f3combo.h"
#include "shell/menu/screens.h"
#include "shell/routines/passwords.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;
using admin::internal::TDireitos;

namespace {

// A double click as a mouse gives it: a press, then the double click.
void doubleClickAt(QTreeWidget* tree, const QPoint& at)
{
    // The events go to the viewport because an item view takes its mouse input there, and
    // visualItemRect(), from which the caller gets the point, counts in viewport coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Fixture of the editor's tests. The hub and its tables are made once for the suite, so a test may
// find what an earlier one left in anything that SetUp() does not reset. A test usually fills
// senhagr with addUser(), calls open(), acts through click() and type(), then compares the message
// boxes and the database row with what it expects.
class Direitos : public HubTest {
protected:
    // The tables are built here once and merely emptied between tests. The rights catalogue is
    // loaded here too; catalogueSize() counts its lines later.
    static void SetUpTestSuite()
    {
        createHub(QStringLiteral("dirs"));
        dm().CarregaCatalogos();
        for (const char* table : {"senhagr", "visiemp", "empresa", "setor", "andamat", "andamhs", "atendcli", "concluid",
                                  "venda", "os", "lg"})
            dm().runBuilder(QLatin1String(table), false);
    }
    // The logged-in user is set back to ANA, SUPERVISOR, before each test, since
    // HolidayDatesAndTheRemotePasswordPage logs in as BETO. The tables setor, empresa and lg are
    // not emptied here, so a test that needs a known content there must see to it itself.
    void SetUp() override
    {
        hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
        hub().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("SUPERVISOR"));
        for (const char* table : {"senhagr", "visiemp", "andamat", "andamhs", "atendcli", "concluid", "venda", "os"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // The rename test creates this trigger and drops it halfway. Had an ASSERT ended that test
        // in between, the trigger would go on failing the updates of os in later tests; "if
        // exists" covers the usual case where there is none.
        exec(QStringLiteral("drop trigger if exists osfalha"));
    }
    void TearDown() override
    {
        // The pointer is null when a test opened no editor or when the window was already
        // destroyed.
        if (editor_)
            editor_->close();
        // No event loop runs between two tests, so deletions put off with deleteLater() would stay
        // pending; sending them here destroys the window before the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // ASSERT_TRUE leaves the function it stands in, so a statement that fails marks the test as
    // failed but returns just from here: the test itself goes on with its next line.
    static void exec(const QString& sql) { ASSERT_TRUE(hub().sql().ExecNetworkSql(sql)) << sql.toStdString(); }
    // The value comes back as text, which is why the tests compare counts with strings such as
    // "1".
    static QString value(const QString& sql) { return hub().sql().QueryFirstValue(sql); }
    // Adds a user straight into the table, past the editor's checks. The password is the hash of
    // "X", the sex F and the sector Caixa, so a save in the editor is not refused for missing
    // data. An editor already open does not learn of the row by this call.
    static void addUser(const QString& nickname, const QString& type = QStringLiteral("NORMAL"),
                        const QString& rights = QString())
    {
        // The texts go through db::quote, since nicknames such as D'ÁVILA carry an apostrophe that
        // would otherwise end the SQL literal.
        exec(QStringLiteral("insert into senhagr (apelido,senha,nome,tipousuario,sexo,setor,direitos) values (")
             + db::quote(nickname) + QLatin1Char(',') + db::quote(shell::HashPassword(QStringLiteral("X"))) + QLatin1Char(',')
             + db::quote(nickname + QStringLiteral(" SILVA")) + QLatin1Char(',') + db::quote(type)
             + QStringLiteral(",'F','Caixa',") + db::quote(rights) + QLatin1Char(')'));
    }
    static int catalogueSize() { return dm().catalogueLines(shell::cfg::SenhaBase).size(); }

    TDireitos* open()
    {
        editor_ = TDireitos::EditarDireitosNovo(hub());
        // EXPECT is used here because ASSERT needs a function that returns void, and this one
        // returns the editor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor_));
        editor_->activateWindow();
        // The window must be active before a test goes on: QApplication::focusWidget() gives null
        // while no window of the program has the focus, and the focus checks would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor_));
        return editor_;
    }
    // A click on a button; a question it asks gets the answer given.
    void click(QPushButton* button, const QString& answer = QString())
    {
        // Clearing first makes shownTexts() hold just the boxes raised by this click. Boxes raised
        // earlier, while typing for example, are gone afterwards, so a test that needs them must
        // read them before it clicks.
        ui::MessageBoxScript::clear();
        if (!answer.isEmpty())
            ui::MessageBoxScript::queue(answer);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Replaces the field's content key by key, so that its input handling runs as for a user. The
    // old text is selected and deleted first; with an empty text the field is therefore left
    // blank.
    void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Lists the boxes in the order they were shown, without clearing them, so it may be called
    // several times after one click.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
            texts << box.text;
        return texts;
    }
    // Reads the rights from the database and not from the tree, one list entry per stored line, so
    // a change that reached the screen alone would not pass.
    QStringList storedRights(const QString& nickname) const
    {
        return shell::SplitOptionText(
            value(QStringLiteral("select direitos from senhagr where apelido=") + db::quote(nickname)));
    }

    // A QPointer turns null by itself when the window is destroyed, so TearDown() can test it
    // without touching a dead object.
    QPointer<TDireitos> editor_;
};

// The save is tried again after each correction, and each refusal shows one box, about the first
// thing still missing: nickname, then sex, then sector, then password. The tests of the boxes rely
// on that order.
TEST_F(Direitos, ANewUserPassesTheChecksAndStartsWithoutRights)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    open();
    EXPECT_EQ(editor_->windowTitle(), QStringLiteral(" Usuários e Direitos de Uso Qtde = 1"));
    editor_->QuadroSenha->setFocus();
    // The Insert key on the list of users starts a new user, just as the IncluirSenha button does
    // in the next test.
    QTest::keyClick(editor_->QuadroSenha, Qt::Key_Insert);
    ASSERT_TRUE(editor_->newUserPending());
    EXPECT_EQ(QApplication::focusWidget(), editor_->DbApelido);
    EXPECT_EQ(editor_->DbTipoUsuario->currentText(), QStringLiteral("NORMAL"));

    click(editor_->GravarDireito);
    EXPECT_EQ(shownTexts(), QStringList{"Apelido em Branco !!!"});
    type(editor_->DbApelido, QStringLiteral("BETO"));
    type(editor_->DbNome, QStringLiteral("Roberto"));
    click(editor_->GravarDireito);
    EXPECT_EQ(shownTexts(), QStringList{"Defina o Sexo !!! Na página \"Complemento\", no campo \"Sexo\", escolha M ou F."});
    EXPECT_EQ(QApplication::focusWidget(), editor_->DbSexo);
    QTest::keyClick(editor_->DbSexo, Qt::Key_Down);
    EXPECT_EQ(editor_->DbSexo->currentText(), QStringLiteral("M"));
    click(editor_->GravarDireito);
    // The box is compared by its beginning, so the size is asserted first; indexing an empty list
    // would be an error.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("Defina o Setor !!! Na página \"Complemento\", no campo \"Setor / Departamento\"")));
    // The sector is chosen from its table's list; here it is put in directly.
    editor_->DbSetor->setText(QStringLiteral("Vendas"));
    click(editor_->GravarDireito);
    EXPECT_EQ(shownTexts(), QStringList{"Senha Invalida !!!"});
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].caption, QStringLiteral("Atenção..."));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].colour, ui::clRed);
    // The four refused saves wrote nothing: ANA's row is still the one row in the table.
    EXPECT_EQ(value(QStringLiteral("select count(*) from senhagr")), QStringLiteral("1"));
    type(editor_->EditSenha, QStringLiteral("segredo"));
    click(editor_->GravarDireito);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    keepPicture(editor_, QStringLiteral("direitos_complemento.png"));

    // The password was typed as "segredo" and verifies as "SEGREDO", so the check also covers that
    // small letters typed here match capitals. The column itself holds a hash, not the text.
    const QString stored = value(QStringLiteral("select senha from senhagr where apelido='BETO'"));
    EXPECT_TRUE(shell::IsPasswordHash(stored));
    EXPECT_TRUE(shell::VerifyPassword(QStringLiteral("SEGREDO"), stored));
    EXPECT_EQ(value(QStringLiteral("select concat(nome,'|',sexo,'|',setor,'|',tipousuario) from senhagr where apelido='BETO'")),
              QStringLiteral("Roberto|M|Vendas|NORMAL"));
    // A new user gets one line per line of the catalogue, each ending in [F], refused, and none
    // with a '#' left in it.
    const QStringList rights = storedRights(QStringLiteral("BETO"));
    EXPECT_EQ(rights.size(), catalogueSize());
    EXPECT_TRUE(std::all_of(rights.begin(), rights.end(), [](const QString& l) { return l.endsWith(QStringLiteral("[F]")) && !l.contains('#'); }));
    // The stored password is never shown.
    EXPECT_EQ(editor_->selectedNickname(), QStringLiteral("BETO"));
    // The field stays empty for a stored user; a placeholder text stands in it instead.
    EXPECT_TRUE(editor_->EditSenha->text().isEmpty());
    EXPECT_FALSE(editor_->EditSenha->placeholderText().isEmpty());
    // Saving again without a new password keeps it.
    type(editor_->DbNome, QStringLiteral("Roberto Souza"));
    click(editor_->GravarDireito);
    // The hash is compared as a whole with the one read before, so even a new hash of the same
    // password would fail the test.
    EXPECT_EQ(value(QStringLiteral("select senha from senhagr where apelido='BETO'")), stored);
}

TEST_F(Direitos, InsertAndCloneActAtOnceWhateverIsPendingAndEnterTakesTheHighlightedSector)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    // SetUp() leaves setor alone, so it is emptied here. With a single sector in the table, the
    // row highlighted when the list opens is known beforehand.
    exec(QStringLiteral("delete from setor"));
    exec(QStringLiteral("insert into setor (descricao) values ('Administração')"));
    open();
    // A new user of whom nothing was typed gives way to the next verb.
    click(editor_->IncluirSenha);
    ASSERT_TRUE(editor_->newUserPending());
    // Nothing was typed, so the second insert neither complains of a blank nickname nor stores
    // anything; a new user is pending again.
    click(editor_->IncluirSenha);
    EXPECT_TRUE(editor_->newUserPending());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    // Cloning drops the untouched new user and acts on ANA. In the question the first name is the
    // logged-in user and the one in brackets the user to be cloned; here they happen to be the
    // same.
    click(editor_->Clonar, QStringLiteral("SIM"));
    EXPECT_EQ(shownTexts(), QStringList{"ANA Deseja Clonar [ ANA ] ?"});
    EXPECT_EQ(editor_->selectedNickname(), QStringLiteral(" altere aqui"));
    // The clone is deleted again so that it does not mix with the second half of the test.
    click(editor_->ExcluirSenha, QStringLiteral("SIM"));

    // One typed is stored first, or told what it lacks.
    click(editor_->IncluirSenha);
    type(editor_->DbApelido, QStringLiteral("BETO"));
    type(editor_->DbNome, QStringLiteral("Roberto"));
    editor_->DbSexo->setFocus();
    QTest::keyClick(editor_->DbSexo, Qt::Key_Down);
    type(editor_->EditSenha, QStringLiteral("beto1"));
    // Inserting now has to store BETO first. He has a nickname, name, sex and password but no
    // sector, so the box of the save checks appears.
    click(editor_->IncluirSenha);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("Defina o Setor !!!")));
    // The sector's list opens on its field; Enter takes the highlighted row.
    editor_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_));
    QTest::mouseClick(editor_->DbSetor, Qt::LeftButton);
    // The list is reached through the shell's shared pointer. The QPointer copy guards against the
    // window being destroyed while the test still holds it.
    QPointer<shell::TF3ComboSql> list = shell::F3ComboSql;
    ASSERT_TRUE(list && list->isVisible());
    QTest::keyClick(list->EditF2, Qt::Key_Return);
    EXPECT_EQ(editor_->DbSetor->text(), QStringLiteral("Administração"));
    // The same click that was refused above now does both steps: it stores BETO, then starts the
    // next new user, which is why one is pending and the cursor stands in the nickname field.
    click(editor_->IncluirSenha);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(value(QStringLiteral("select concat(nome,'|',sexo,'|',setor) from senhagr where apelido='BETO'")),
              QStringLiteral("Roberto|M|Administração"));
    EXPECT_TRUE(editor_->newUserPending());
    EXPECT_EQ(QApplication::focusWidget(), editor_->DbApelido);
}

TEST_F(Direitos, TheUsersOwnSignatureCountsAtOnce)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    addUser(QStringLiteral("BETO"));
    // SetUp() does not reset this setting, so it is blanked here; otherwise a signature left by an
    // earlier run of the test could hide a wrong result.
    hub().setSetting(QStringLiteral("EmailAssinatura"), QString());
    open();
    editor_->Pg->setCurrentWidget(editor_->PgInternet);
    // The mail password is never shown.
    EXPECT_EQ(editor_->DbEmailSenha->echoMode(), QLineEdit::Password);
    // Another user's signature is his own.
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("BETO")));
    type(editor_->DbEmailAssinatura, QStringLiteral("beto@loja.com.br"));
    click(editor_->GravarDireito);
    // BETO's signature was saved while ANA is logged in, so the running session keeps its own,
    // still empty one.
    EXPECT_EQ(hub().setting(QStringLiteral("EmailAssinatura")), QString());
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("ANA")));
    type(editor_->DbEmailAssinatura, QStringLiteral("ana@loja.com.br"));
    click(editor_->GravarDireito);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(value(QStringLiteral("select emailassinatura from senhagr where apelido='ANA'")), QStringLiteral("ana@loja.com.br"));
    // ANA is both the user saved and the one logged in, so the setting follows the row without a
    // new login.
    EXPECT_EQ(hub().setting(QStringLiteral("EmailAssinatura")), QStringLiteral("ana@loja.com.br"));
}

TEST_F(Direitos, AllRightsGrantsEveryCatalogueLine)
{
    // The user starts with one line that does not come from the catalogue. Were the catalogue's
    // lines added to it instead of replacing it, the count below would be one too many.
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"), QStringLiteral("[X]<Y>(Velho){velho}[T]\r\n"));
    open();
    editor_->Pg->setCurrentWidget(editor_->PgDireitos);
    click(editor_->DireitoTotal);
    QStringList rights = storedRights(QStringLiteral("ANA"));
    EXPECT_EQ(rights.size(), catalogueSize());
    EXPECT_TRUE(std::all_of(rights.begin(), rights.end(), [](const QString& l) { return l.endsWith(QStringLiteral("[T]")) && !l.contains('#'); }));
    // One whole line is checked as a sample of the format: page in [ ], group in < >, label in (
    // ), key in { }, and last the state, [T] or [F].
    EXPECT_TRUE(rights.contains(QStringLiteral("[Todos]<Vendas>(Liberar Venda com Lucro Abaixo do Mínimo){liberavendalucroabaixo}[T]")));
    EXPECT_GT(editor_->TreeDir->topLevelItemCount(), 1);
    // The opposite button works on the rights just granted, so each [T] has to turn into [F].
    click(editor_->NenhumDireito);
    rights = storedRights(QStringLiteral("ANA"));
    EXPECT_TRUE(std::all_of(rights.begin(), rights.end(), [](const QString& l) { return l.endsWith(QStringLiteral("[F]")); }));
}

TEST_F(Direitos, ARightIsStoredAtOnceKeepingTheStoredOrder)
{
    // The two rights are stored with Y before X, while the tree shows X first. This difference
    // lets the test tell the stored order from the shown one.
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"),
            QStringLiteral("[A]<G>(I)|Y!{k3}[F]\r\n[A]<G>(I)|X!{k2}[T]\r\n"));
    open();
    editor_->Pg->setCurrentWidget(editor_->PgDireitos);
    shell::TOptionTree* tree = editor_->TreeDir;
    // An item under a collapsed parent has no visible rectangle, so the double click needs the
    // tree opened out first.
    tree->expandAll();
    QTreeWidgetItem* y = tree->topLevelItem(0)->child(0)->child(0)->child(1);
    ASSERT_EQ(y->text(0), QStringLiteral("Y"));
    doubleClickAt(tree, tree->visualItemRect(y).center());
    // The line of k3 alone changes, from [F] to [T], and keeps its place before k2. GravarDireito
    // was not clicked: the double click itself stores.
    EXPECT_EQ(storedRights(QStringLiteral("ANA")), (QStringList{"[A]<G>(I)|Y!{k3}[T]", "[A]<G>(I)|X!{k2}[T]"}));
    // The item is looked up again instead of reusing the old pointer, which would dangle if the
    // tree had been filled anew after the change.
    y = tree->topLevelItem(0)->child(0)->child(0)->child(1);
    EXPECT_TRUE(shell::TOptionTree::isOn(y));
    QApplication::processEvents();
    keepPicture(editor_, QStringLiteral("direitos_arvore.png"));
}

TEST_F(Direitos, RenamingRewritesTheUsersNameInOneTransaction)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    // The apostrophe in the nickname makes the rename prove its quoting too.
    addUser(QStringLiteral("D'ÁVILA"));
    // Both names are kept already quoted, ready to be put into the statements below without
    // further quotes.
    const QString old = db::quote(QStringLiteral("D'ÁVILA"));
    const QString other = db::quote(QStringLiteral("OUTRO"));
    // OUTRO gets the same rows as D'ÁVILA but is not renamed; his rows show whether an update
    // reaches beyond the one name.
    for (const QString& who : {old, other}) {
        exec(QStringLiteral("insert into andamat (atendente) values (%1)").arg(who));
        exec(QStringLiteral("insert into andamhs (atendente) values (%1)").arg(who));
        exec(QStringLiteral("insert into atendcli (responsavel,atendente) values (%1,%1)").arg(who));
        exec(QStringLiteral("insert into concluid (responsavel,atendente) values (%1,%1)").arg(who));
        exec(QStringLiteral("insert into venda (operador,vendedor) values (%1,%1)").arg(who));
        exec(QStringLiteral("insert into visiemp (apelido,descricao) values (%1,'LOJA')").arg(who));
        exec(QStringLiteral("insert into os (operador) values (%1)").arg(who));
    }
    // Eight counts for one name, joined by '|'. The first seven belong to columns that follow a
    // rename; the last, venda.vendedor, does not. Before the rename a name gives 1|1|1|1|1|1|1|1;
    // afterwards the new name gives 1|1|1|1|1|1|1|0 and the old one 0|0|0|0|0|0|0|1.
    const QString columns = QStringLiteral(
        "select concat_ws('|',(select count(*) from andamat where atendente=%1),(select count(*) from andamhs where atendente=%1),"
        "(select count(*) from atendcli where responsavel=%1 and atendente=%1),"
        "(select count(*) from concluid where responsavel=%1 and atendente=%1),(select count(*) from venda where operador=%1),"
        "(select count(*) from visiemp where apelido=%1),(select count(*) from os where operador=%1),"
        "(select count(*) from venda where vendedor=%1))");
    open();
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("D'ÁVILA")));

    // A failure on the way rolls everything back and says so.
    exec(QStringLiteral("create trigger osfalha before update on os for each row signal sqlstate '45000' set message_text='os travada'"));
    type(editor_->DbApelido, QStringLiteral("BIA"));
    click(editor_->GravarDireito);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].contains(QStringLiteral("os travada"))) << shownTexts()[0].toStdString();
    // All eight counts are back at 1 and no BIA exists in senhagr, so neither the user's own row
    // nor the rows of the other tables were left half renamed.
    EXPECT_EQ(value(columns.arg(old)), QStringLiteral("1|1|1|1|1|1|1|1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from senhagr where apelido='BIA'")), QStringLiteral("0"));

    exec(QStringLiteral("drop trigger osfalha"));
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("D'ÁVILA")));
    type(editor_->DbApelido, QStringLiteral("BIA"));
    click(editor_->GravarDireito);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(value(columns.arg(db::quote(QStringLiteral("BIA")))), QStringLiteral("1|1|1|1|1|1|1|0"));
    EXPECT_EQ(value(columns.arg(old)), QStringLiteral("0|0|0|0|0|0|0|1"));
    // The rows of OUTRO are untouched by the rename.
    EXPECT_EQ(value(columns.arg(other)), QStringLiteral("1|1|1|1|1|1|1|1"));
    EXPECT_EQ(editor_->selectedNickname(), QStringLiteral("BIA"));

    // A nickname another user has is refused.
    type(editor_->DbApelido, QStringLiteral("ANA"));
    click(editor_->GravarDireito);
    // The first ANA is the logged-in user being spoken to, the one in brackets the nickname asked
    // for.
    EXPECT_EQ(shownTexts(), QStringList{"ANA, o Apelido [ ANA ] já pertence a outro usuário, Verifique !!!"});
    EXPECT_EQ(value(QStringLiteral("select count(*) from senhagr where apelido='ANA'")), QStringLiteral("1"));
}

TEST_F(Direitos, DeletingKeepsOneSupervisor)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    addUser(QStringLiteral("D'ÁVILA"));
    exec(QStringLiteral("insert into visiemp (apelido,descricao) values ('D''ÁVILA','LOJA')"));
    open();
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("ANA")));
    click(editor_->ExcluirSenha, QStringLiteral("SIM"));
    // The question comes first and the refusal after it, so one queued SIM gives two boxes while
    // both users stay stored.
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[0], QStringLiteral("ANA Deseja Excluir [ ANA ] do Arquivo de Senhas ?"));
    EXPECT_TRUE(shownTexts()[1].contains(QStringLiteral("Ficará sem Supervisor")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from senhagr")), QStringLiteral("2"));

    ASSERT_TRUE(editor_->selectUser(QStringLiteral("D'ÁVILA")));
    click(editor_->ExcluirSenha, QStringLiteral("SIM"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(apelido) from senhagr")), QStringLiteral("ANA"));
    // The user's rows in visiemp go with him; the name with the apostrophe has to be quoted in
    // that delete as well.
    EXPECT_EQ(value(QStringLiteral("select count(*) from visiemp")), QStringLiteral("0"));
    EXPECT_EQ(editor_->QuadroSenha->count(), 1);

    // With a second supervisor either may go.
    addUser(QStringLiteral("CARLOS"), QStringLiteral("SUPERVISOR"));
    // CARLOS was added behind the editor's back, so it is closed and opened again to have him in
    // its list. As one editor is open at a time, the old window is destroyed first.
    editor_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open();
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("CARLOS")));
    click(editor_->ExcluirSenha, QStringLiteral("SIM"));
    EXPECT_EQ(value(QStringLiteral("select group_concat(apelido) from senhagr")), QStringLiteral("ANA"));
}

// The user's discount limit is read as typed ("7.5" is 7,50); a text that
// is no number, or a negative one, would stand for no limit at a release:
// refused by the field's name, the stored limit kept.
TEST_F(Direitos, TheDiscountLimitIsReadAsTypedAndNoNumberIsRefused)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    addUser(QStringLiteral("BETO"));
    // The limit starts at 3, a value that appears in none of the cases, so a first save that did
    // nothing would be noticed.
    exec(QStringLiteral("update senhagr set descontopercentual=3 where apelido='BETO'"));
    const QString notANumber = QStringLiteral(
        "ANA o Desconto % máximo está Incorreto, o Valor Padrão deve ser do tipo [312875,34] sem pontos e virgula "
        "apenas nos centavos, por favor Verifique.");
    // The cases build on each other, so their order matters: the three refused texts expect 750
    // because "7.5" was stored before them. With "12,5" first they would have to expect 1250.
    const struct {
        const char* typed;
        QString refusal;    // empty when taken
        const char* cents;  // the stored limit, in hundredths
    } cases[] = {
        {"7.5", {}, "750"},
        {"10%", notANumber, "750"},
        {"abc", notANumber, "750"},
        {"-5", QStringLiteral("ANA, o Desconto % máximo não pode ser negativo (em branco ou 0: sem limite) !!!"), "750"},
        {"12,5", {}, "1250"},
        {"", {}, "0"},
    };
    open();
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("BETO")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::MessageBoxScript::clear();
        type(editor_->DbDesconto, QString::fromLatin1(c.typed));
        // Leaving the field with Tab is what sets off its check, so the refusal is read before
        // click() clears the boxes.
        QTest::keyClick(editor_->DbDesconto, Qt::Key_Tab);
        EXPECT_EQ(shownTexts(), c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
        // Saving right after a refusal must still write the previous limit, not the rejected text
        // or 0.
        click(editor_->GravarDireito);
        // Comparing whole hundredths keeps the decimals out of the text: 7.5 gives 750 and 12.5
        // gives 1250, however many places the column has.
        EXPECT_EQ(value(QStringLiteral("select cast(round(descontopercentual*100) as signed) from senhagr where apelido='BETO'")),
                  QString::fromLatin1(c.cents));
    }
}

// The last supervisor is neither deleted nor saved as NORMAL, whatever the
// type list shows meanwhile; with a second supervisor he may become NORMAL.
TEST_F(Direitos, TheLastSupervisorStaysOne)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    addUser(QStringLiteral("BETO"));
    open();
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("ANA")));
    // NORMAL stands just above SUPERVISOR in the list, so one Up reaches it. The ASSERT leaves the
    // lambda alone, not the test.
    auto makeNormal = [this] {
        editor_->DbTipoUsuario->setFocus();
        QTest::keyClick(editor_->DbTipoUsuario, Qt::Key_Up);
        ASSERT_EQ(editor_->DbTipoUsuario->currentText(), QStringLiteral("NORMAL"));
    };
    // This local name hides the fixture's type() for the rest of the test.
    const QString type = QStringLiteral("select tipousuario from senhagr where apelido='ANA'");
    makeNormal();
    click(editor_->GravarDireito);
    EXPECT_EQ(shownTexts(), QStringList{"Não é possível tornar este usuário NORMAL pois o sistema Ficará sem Supervisor. "
                                        "É necessário criar outro Supervisor antes !!!"});
    EXPECT_EQ(value(type), QStringLiteral("SUPERVISOR"));

    // The list still shows NORMAL.
    ASSERT_EQ(editor_->DbTipoUsuario->currentText(), QStringLiteral("NORMAL"));
    // The refusal must rest on the stored type. Judged by the list, ANA would pass for a NORMAL
    // user here and the last supervisor would be deleted.
    click(editor_->ExcluirSenha, QStringLiteral("SIM"));
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_TRUE(shownTexts()[1].contains(QStringLiteral("Ficará sem Supervisor"))) << qPrintable(shownTexts()[1]);
    EXPECT_EQ(value(QStringLiteral("select count(*) from senhagr")), QStringLiteral("2"));

    // BETO becomes supervisor directly in the table while the editor stays open. The next save
    // succeeds, so the check looks at the table at that moment and not at what was loaded on
    // opening.
    exec(QStringLiteral("update senhagr set tipousuario='SUPERVISOR' where apelido='BETO'"));
    // The choice NORMAL is still pending in the list from the refused save; the same click now
    // stores it.
    click(editor_->GravarDireito);
    EXPECT_TRUE(shownTexts().isEmpty()) << qPrintable(shownTexts().join(u'|'));
    EXPECT_EQ(value(type), QStringLiteral("NORMAL"));
}

TEST_F(Direitos, AClonePendingItsDataBlocksASecondOne)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    addUser(QStringLiteral("D'ÁVILA"), QStringLiteral("NORMAL"), QStringLiteral("[A]<G>(I){k}[T]\r\n"));
    open();
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("D'ÁVILA")));
    click(editor_->Clonar, QStringLiteral("SIM"));
    EXPECT_EQ(shownTexts(), QStringList{"ANA Deseja Clonar [ D'ÁVILA ] ?"});
    EXPECT_EQ(editor_->selectedNickname(), QStringLiteral(" altere aqui"));
    // Sector, sex and rights are copied as they are, down to the final line break, while the name
    // becomes "altere". The provisional nickname begins with a space, which the query must
    // include.
    EXPECT_EQ(value(QStringLiteral("select concat(nome,'|',setor,'|',sexo,'|',direitos) from senhagr where apelido=' altere aqui'")),
              QStringLiteral("altere|Caixa|F|[A]<G>(I){k}[T]\r\n"));
    // The clone cannot log in with any typed password.
    const QString marker = value(QStringLiteral("select senha from senhagr where apelido=' altere aqui'"));
    // The stored marker is tried as a password too: a plain comparison of text with column would
    // let it through.
    for (const QString& typed : {QStringLiteral("ALTERE"), QStringLiteral("altere"), marker})
        EXPECT_FALSE(shell::VerifyPassword(typed, marker)) << typed.toStdString();

    ASSERT_TRUE(editor_->selectUser(QStringLiteral("ANA")));
    click(editor_->Clonar, QStringLiteral("SIM"));
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[1], QStringLiteral("ANA, já existe senha clonada esperando conclusão de cadastro, Verifique !!!"));
    // Instead of making a second clone, the editor moves the selection from ANA to the one still
    // waiting. The three rows are ANA, D'ÁVILA and that clone.
    EXPECT_EQ(editor_->selectedNickname(), QStringLiteral(" altere aqui"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from senhagr")), QStringLiteral("3"));
}

TEST_F(Direitos, TheFormulaTestComputesTheReleasePassword)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    open();
    editor_->Pg->setCurrentWidget(editor_->PgSenhaRemota);
    ASSERT_TRUE(editor_->Pg->isTabVisible(editor_->Pg->indexOf(editor_->PgSenhaRemota)));
    type(editor_->DbAlgoritimo, QStringLiteral("(A+B+C+D+E*10)*2"));
    // A set number takes the place of the random challenge, so that the result can be foretold.
    editor_->setFormulaNumber(QStringLiteral("12345"));
    click(editor_->TestarFormula);
    EXPECT_EQ(editor_->LbNumero->text(), QStringLiteral("12345"));
    // The letters A to E stand for the digits in order: with 12345 the formula gives
    // (1+2+3+4+5*10)*2 = 60*2 = 120.
    EXPECT_EQ(editor_->LbSenhaCalculo->text(), QStringLiteral("120"));
    // Testing the formula also stores it, without a click on GravarDireito. The query needs no
    // condition, ANA being the one user.
    EXPECT_EQ(value(QStringLiteral("select algoritimo from senhagr")), QStringLiteral("(A+B+C+D+E*10)*2"));
    // A random challenge has five digits and no 0.
    editor_->setFormulaNumber(QString());
    click(editor_->TestarFormula);
    EXPECT_EQ(editor_->LbNumero->text().size(), 5);
    EXPECT_FALSE(editor_->LbNumero->text().contains('0'));
}

TEST_F(Direitos, HolidayDatesAndTheRemotePasswordPage)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    addUser(QStringLiteral("BETO"));
    // A NORMAL user sees the remote-password page on his own row only.
    hub().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("BETO"));
    hub().setSetting(QStringLiteral("TipoUsuario"), QStringLiteral("NORMAL"));
    open();
    // Hiding a tab does not shift the others, so this index stays good while the page is hidden
    // and shown.
    const int remote = editor_->Pg->indexOf(editor_->PgSenhaRemota);
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("ANA")));
    EXPECT_FALSE(editor_->Pg->isTabVisible(remote));
    ASSERT_TRUE(editor_->selectUser(QStringLiteral("BETO")));
    EXPECT_TRUE(editor_->Pg->isTabVisible(remote));

    // Dates are typed as day, month and two-digit year: 150307 becomes 2007-03-15, while 310207
    // would be 31 February and is refused. The refused case comes first, when no date is stored
    // yet, hence its empty result; the blank one comes last and must clear the date stored before
    // it.
    const struct {
        const char* typed;
        const char* stored;
        bool refused;
    } cases[] = {{"310207", "", true}, {"150307", "2007-03-15", false}, {"", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::MessageBoxScript::clear();
        editor_->DbFeriasInicio->setFocus();
        editor_->DbFeriasInicio->selectAll();
        QTest::keyClick(editor_->DbFeriasInicio, Qt::Key_Delete);
        QTest::keyClicks(editor_->DbFeriasInicio, QString::fromLatin1(c.typed));
        QTest::keyClick(editor_->DbFeriasInicio, Qt::Key_Tab);
        EXPECT_EQ(shownTexts(), c.refused ? QStringList{"Data Invalida !!!"} : QStringList{});
        click(editor_->GravarDireito);
        // A column without a date is NULL; ifnull turns it into an empty text for the comparison.
        EXPECT_EQ(value(QStringLiteral("select ifnull(feriasinicio,'') from senhagr where apelido='BETO'")),
                  QString::fromLatin1(c.stored));
    }
}

TEST_F(Direitos, OneEditorIsOpenAtATime)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    // SetUp() does not empty the audit table, and the count further down must cover this test
    // alone.
    exec(QStringLiteral("delete from ") + hub().auditLog().auditTableName());
    admin::registerScreens();
    // Only a user who holds its right opens it.
    hub().ListaDireitos = {QStringLiteral("vendasver")};
    ui::MessageBoxScript::clear();
    shell::Screens::open(hub(), QStringLiteral("TDireitos.EditarDireitosNovo"), {QStringLiteral("R")});
    EXPECT_EQ(shownTexts(), QStringList{"ANA, você não tem direito aos Usuários e Direitos (Utilitários › Direitos), "
                                        "quem pode fazê-lo: o supervisor, que dá esse direito em Utilitários › Direitos !!!"});
    EXPECT_FALSE(TDireitos::aberto());
    hub().ListaDireitos = {QStringLiteral("utilitariodireitos")};
    shell::Screens::open(hub(), QStringLiteral("TDireitos.EditarDireitosNovo"), {QStringLiteral("R")});
    // The editor was opened through the menu's registry and not by open(), so it is handed to the
    // fixture here for TearDown() to close.
    editor_ = TDireitos::aberto();
    ASSERT_TRUE(editor_);
    EXPECT_TRUE(editor_->isVisible());
    EXPECT_FALSE(editor_->isModal());
    shell::Screens::open(hub(), QStringLiteral("TDireitos.EditarDireitosNovo"), {QStringLiteral("R")});
    // The second request finds the window already open and leaves it the same object.
    EXPECT_EQ(TDireitos::aberto(), editor_.data());
    // After one refused opening, one real one and one repeated, a single entry stands in the audit
    // table: neither the refusal nor the repeat adds one.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ") + hub().auditLog().auditTableName() + QStringLiteral(" where operacao='Direitos'")),
              QStringLiteral("1"));
    // A photo from a picture file, stored as a Windows bitmap.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = folder().file(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(picture.save(path, "JPG"));
    // The queued path answers the file dialog that the button opens.
    ui::FileDialogScript::queue(path);
    QTest::mouseClick(editor_->AdicionarImagem, Qt::LeftButton);
    // A Windows bitmap begins with the letters BM, so the JPG was converted before storing. The
    // photo is in the row without a click on GravarDireito.
    EXPECT_EQ(value(QStringLiteral("select left(foto,2) from senhagr")), QStringLiteral("BM"));
    EXPECT_FALSE(editor_->ImLogo->pixmap().isNull());
    // Esc asks first.
    ui::MessageBoxScript::clear();
    // No answer is queued for the question, so leaving is not agreed to and the editor stays open.
    QTest::keyClick(editor_->QuadroSenha, Qt::Key_Escape);
    EXPECT_EQ(shownTexts(), QStringList{"ANA, Deseja Sair da Edição de Senhas ?"});
    EXPECT_TRUE(editor_->isVisible());
}

// The hostile texts typed into the user's text fields and saved: each
// column holds what its field shows, and what was refused or cut was said.
TEST_F(Direitos, HostileTextsInTheUsersFieldsAreStoredAsShown)
{
    addUser(QStringLiteral("ANA"), QStringLiteral("SUPERVISOR"));
    addUser(QStringLiteral("BETO"));
    // Each field is paired with its column through a pointer to member, so the same loops can fill
    // the fields and later check them.
    const std::pair<QLineEdit*TDireitos::*, const char*> fields[] = {
        {&TDireitos::DbNome, "nome"}, {&TDireitos::DbAlgoritimo, "algoritimo"},
        {&TDireitos::DbEmailAssinatura, "emailassinatura"}, {&TDireitos::DbEmailUsuario, "emailusuario"}};
    open();
    for (const HostileText& t : hostileTexts()) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(editor_->selectUser(QStringLiteral("BETO")));
        ui::MessageBoxScript::clear();
        int typed = 0;
        for (const auto& [field, column] : fields) {
            // The loop below climbs from the field to the window. QTabWidget keeps its pages in an
            // inner stack, so the tabs are looked for two parents above a page; climbing on to the
            // top also covers tabs within tabs.
            QLineEdit* e = editor_->*field;
            // The field's page brought to the front.
            for (QWidget* page = e; page && page->parentWidget(); page = page->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
                    if (tabs->indexOf(page) >= 0)
                        tabs->setCurrentWidget(page);
            // A field that cannot be typed into is skipped here, but the count asserted after the
            // loop then falls short of 4, so no field drops out of the test unnoticed.
            if (!e->isVisible() || !e->isEnabled() || e->isReadOnly())
                continue;
            ++typed;
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            typeByKeys(e, t.typed);
        }
        ASSERT_EQ(typed, 4);
        // The boxes raised while typing are kept now, because the click that follows clears them.
        const QStringList typing = shownTexts();
        click(editor_->GravarDireito, QStringLiteral("SIM"));
        for (const auto& [field, column] : fields) {
            QLineEdit* e = editor_->*field;
            const QString stored = value(QStringLiteral("select %1 from senhagr where apelido='BETO'").arg(QLatin1String(column)));
            // Blanks at either end are left out of the comparison, on both sides alike.
            EXPECT_EQ(stored.trimmed(), e->text().trimmed()) << column;
            // A '?' is what a character turns into when the column's character set cannot hold it,
            // so its presence would mean a silent loss.
            EXPECT_FALSE(stored.contains(u'?')) << column;
            // When characters of the text were refused, the notice must have come during the
            // typing. A column left empty is excused from this check.
            if (t.refused && !stored.isEmpty()) {
                EXPECT_FALSE(typing.filter(QStringLiteral("não podem ser gravados")).isEmpty()) << column;
            }
            // A stored text shorter than what should remain was cut on the way. The notice may
            // come from the typing or from the save, so both lists are searched.
            if (stored.size() < t.kept.trimmed().size() && !stored.isEmpty()) {
                EXPECT_FALSE((typing + shownTexts()).filter(QStringLiteral("foi cortado")).isEmpty()) << column;
            }
        }
        // None of the texts added a row or removed one: ANA and BETO remain.
        EXPECT_EQ(value(QStringLiteral("select count(*) from senhagr")), QStringLiteral("2"));
    }
}

} // namespace
