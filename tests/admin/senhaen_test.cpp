// The login dialog driven by keys as a user drives it: the first supervisor,
// refusals, the blocked user, the session marker and the computer clock, what
// a login leaves in the hub and the database, the visible companies, and the
// password and e-mail panels.
#include "fixtures.h"
#include "hostiletexts.h"
#include "screenstate.h"
#include "schema_check.h"
#include "admin/admin_api.h"
#include "admin/senhaen.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/textguard.h"
#include "shell/routines/passwords.h"
#include "shell/menu/screens.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/prices.h"
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using admin::internal::TSenhaEntrada;

namespace {

// What login() hands back once the dialog is gone. The caption and shown are filled while the
// dialog is open, just before the drive starts; concluded and ended are read afterwards. A test
// has to look at ended here, because login() clears the program's end request before it returns.
struct Outcome {
    QString caption;   // the dialog's caption when it showed
    bool shown = false;
    bool concluded = false;
    bool ended = false;  // the program was asked to end
};

// Fixture with one hub and one set of tables for the whole suite. SetUp empties the users,
// sessions, companies and audit rows, but not configgr or configgrl, so a shop name or discount
// written by one test is still there for the next. A test that depends on such a value must set it
// itself.
class Login : public ::testing::Test {
protected:
    // Builds the tables first and loads the configuration from them last. The tables built here
    // are reused by all the tests of the suite; SetUp only deletes rows, it never builds a table
    // again.
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("lgn"));
        // Esc at the login runs the automatic backup through its screen.
        admin::registerScreens();
        // The counters too: a login on a database without them builds them
        // (and logs that), as a first start does.
        for (const char* table : {"senhagr", "usuario", "configgr", "loc\\configgrl", "empresa", "visiemp",
                                  "tmp\\empresav", "lg", "contador", "atendcli"})
            hub->dataModule()->runBuilder(QLatin1String(table), false);
        // The workstation's configuration as an earlier session loaded it
        // (its automatic backup on): every test meets the login as a change
        // of user does, whichever test logged in before it.
        hub->dataModule()->CarregaConfiguracao();
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    // Brings users, sessions, files and settings back to the state before a first login. Some
    // tests also call it by hand to start a second round. It does not touch the message boxes
    // already shown, so after such a call boxTexts() still holds the boxes of the round before.
    void SetUp() override
    {
        // A failed ASSERT leaves only SetUp. When gtest made the call, the test body is then
        // skipped; when a test called SetUp itself, that test runs on.
        for (const char* table : {"senhagr", "usuario", "visiemp", "empresa"})
            ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from ") + QLatin1String(table)));
        // Empties the audit table so that audit() returns nothing but the rows of the running
        // test. Several tests compare its whole list, not just one entry.
        h().sql().ExecNetworkSql(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        // A later date left here by an earlier test would make the next login stop at the question
        // about the computer's date.
        QFile::remove(hub->folder().file(QStringLiteral("lastdat.txt")));
        // A marker left by an earlier login would be reported as an abnormal end, with one more
        // box and one more audit row than a test expects.
        QFile::remove(h().sessionMarkerPath());
        // Tests of refused logins check that ApelidoUsuario is still empty, which only tells
        // something if the user of the test before has been wiped here.
        for (const char* s : {"ApelidoUsuario", "TipoUsuario", "DesligadoAnormal", "DataBase", "MemoDireitos",
                              "DescontoMaximoUsuario"})
            h().setSetting(QLatin1String(s), QString());
        // The granted rights live in this list and not in a setting, so the loop above does not
        // reach them.
        h().ListaDireitos.clear();
    }
    void TearDown() override
    {
        // A concluded login leaves the hub's clock running, as the test of the login's traces
        // checks. Without this stop its timer could fire during a later test, on the same hub.
        h().clock().StopAllTimers();
        ui::MessageBoxScript::clear();
        ui::clearProgramEnd();
    }
    // The first star follows the pointer, the second is the TestHub's own operator, which yields
    // the hub context.
    shell::HubContext& h() { return **hub; }

    void addUser(const QString& nickname, const QString& stored, const QString& rights = QString(),
                 const QString& type = QStringLiteral("NORMAL"), const QString& discount = QStringLiteral("0"))
    {
        ASSERT_TRUE(h().sql().ExecNetworkSql(
            QStringLiteral("insert into senhagr (apelido,senha,tipousuario,direitos,nome,setor,sexo,descontopercentual,"
                           "emailassinatura) values (")
            + db::quote(nickname) + QLatin1Char(',') + db::quote(stored) + QLatin1Char(',') + db::quote(type)
            + QLatin1Char(',') + db::quote(rights) + QLatin1Char(',') + db::quote(nickname + QStringLiteral(" DA SILVA"))
            + QStringLiteral(",'Caixa','F',") + discount + QStringLiteral(",'antigo@loja.com.br')")));
    }
    // Reads one column of one user with a statement that names the database itself. The column
    // goes in unquoted, so only a column name may be passed; the nickname is quoted and may hold
    // anything.
    QString stored(const QString& nickname, const QString& column = QStringLiteral("senha"))
    {
        return serverValue(QStringLiteral("select ") + column + QStringLiteral(" from `") + hub->folder().base()
                           + QStringLiteral("`.senhagr where apelido=") + db::quote(nickname));
    }
    // The audit rows of the session: "operation | detail" (the detail without
    // its header line). The program's end copies the tables aside and
    // records that backup too; it is no part of the login.
    QStringList audit()
    {
        db::Query q(&h().ZivaraRede);
        QStringList rows;
        // If the query cannot be opened the result is an empty list, which looks the same as a
        // session without rows. A test that expects no rows cannot tell the two apart.
        if (!q.open(QStringLiteral("select operacao,detalhe from ") + h().auditLog().auditTableName()
                    + QStringLiteral(" where operacao <> 'Backup' order by data")))
            return {};
        // The detail is cut after its first line break: "header", CR LF, "Senha Incorreta" under
        // the operation "Senha" becomes "Senha | Senha Incorreta". Further lines of the detail are
        // kept.
        for (q.first(); !q.eof(); q.next())
            rows << q.field(0).asString() + QStringLiteral(" | ")
                    + q.field(1).asString().section(QStringLiteral("\r\n"), 1);
        return rows;
    }
    // Texts of the boxes in the order they were shown since the script was last cleared. Boxes
    // from several login() calls add up, so a test with more than one round clears the script or
    // compares only the front of the list.
    static QStringList boxTexts()
    {
        QStringList texts;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            texts << b.text;
        return texts;
    }

    // Opens the login and lets `drive` work it as the user; a dialog the
    // drive left open is closed with Esc (which ends the program).
    Outcome login(const std::function<void(TSenhaEntrada&)>& drive)
    {
        Outcome o;
        // The drive is set up before the dialog opens, because EditarSenha returns only when the
        // dialog is done. The lambda holds references to the locals of login(), which is still on
        // the stack while the drive runs.
        whenShown([&] {
            auto* d = qobject_cast<TSenhaEntrada*>(QApplication::activeModalWidget());
            // This leaves only the lambda. If another window is in front, the drive never runs,
            // shown stays false and the test goes on to its own checks.
            ASSERT_NE(d, nullptr);
            o.shown = true;
            o.caption = d->windowTitle();
            drive(*d);
            // The key goes to the password field even when the drive ended on another panel, as
            // the refused password changes do. This Esc ends the session like a user's own, so a
            // drive that leaves the dialog open adds the boxes of the backup to boxTexts() and
            // sets ended.
            if (d->isVisible())
                QTest::keyClick(d->SenhaAcesso, Qt::Key_Escape);
        });
        // A new dialog for each call, so no field content or refusal carries over from an earlier
        // login. It lives until login() returns, which lets a drive still ask isVisible() after
        // the dialog has closed.
        TSenhaEntrada dialog(**hub);
        ui::runGuarded([&] {
            // These arguments come back in what the tests check: the name in the captions, and in
            // capitals in the audit rows, and 4.50.000 as the setting VersaoModulo. Changing one
            // here changes those expectations.
            dialog.EditarSenha(QStringLiteral("Zivara Fiscal"), QStringLiteral("senhagr"), QStringLiteral("4.50.000"), 100);
        });
        o.concluded = dialog.concluded();
        o.ended = ui::programEndRequested();
        // The request outlives the dialog. Left set, it would make a second login in the same test
        // report ended although nobody left it.
        ui::clearProgramEnd();
        return o;
    }
    // Types the nickname and the password, each ended by Enter.
    static void typeIn(TSenhaEntrada& d, const QString& nickname, const QString& password)
    {
        // Both fields are emptied first, so the function can be called several times on one
        // dialog, also after a refusal that left the old text in place. After the last Enter the
        // dialog may already be closed.
        d.ApelidoAcesso->clearEditText();
        QTest::keyClicks(d.ApelidoAcesso, nickname);
        QTest::keyClick(d.ApelidoAcesso, Qt::Key_Return);
        d.SenhaAcesso->clear();
        QTest::keyClicks(d.SenhaAcesso, password);
        QTest::keyClick(d.SenhaAcesso, Qt::Key_Return);
    }

    // Message boxes, program end and stand-ins start clean for each test.
    ScreenState screen;
    static TestHub* hub;
};
TestHub* Login::hub = nullptr;

// Runs on an empty senhagr, as SetUp leaves it. With no user at all the dialog opens as " Primeira
// Senha" and creates the user from what is typed, instead of looking him up.
TEST_F(Login, TheFirstNicknameAndPasswordBecomeASupervisorWithEveryRight)
{
    bool passwordFocusedAfterNickname = false;
    const Outcome o = login([&](TSenhaEntrada& d) {
        QTest::keyClicks(d.ApelidoAcesso, QStringLiteral("GERENTE"));
        QTest::keyClick(d.ApelidoAcesso, Qt::Key_Return);
        // Asked inside the drive, because afterwards there is no dialog left to ask.
        // QWidget::focusWidget() names the child that last took the focus within the dialog, so
        // the answer does not depend on the window being active on the desktop.
        passwordFocusedAfterNickname = d.focusWidget() == d.SenhaAcesso;
        QTest::keyClicks(d.SenhaAcesso, QStringLiteral("abc123"));
        QTest::keyClick(d.SenhaAcesso, Qt::Key_Return);
    });
    EXPECT_EQ(o.caption, QStringLiteral(" Primeira Senha"));
    EXPECT_TRUE(passwordFocusedAfterNickname);
    EXPECT_TRUE(o.concluded);
    EXPECT_FALSE(o.ended);
    ASSERT_FALSE(boxTexts().isEmpty());
    EXPECT_TRUE(boxTexts().first().startsWith(QStringLiteral("  Bem Vindo ao Modulo")));

    EXPECT_EQ(stored(QStringLiteral("GERENTE"), QStringLiteral("tipousuario")), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(stored(QStringLiteral("GERENTE"), QStringLiteral("setor")), QStringLiteral("Administração"));
    EXPECT_EQ(stored(QStringLiteral("GERENTE"), QStringLiteral("sexo")), QStringLiteral("M"));
    // The password is kept as a salted hash of what was typed (in capitals).
    const QString hash = stored(QStringLiteral("GERENTE"));
    EXPECT_TRUE(shell::IsPasswordHash(hash)) << qPrintable(hash);
    EXPECT_TRUE(shell::VerifyPassword(QStringLiteral("ABC123"), hash));

    // Every line of the rights catalogue, granted.
    const QStringList catalogue = hub->dataModule()->catalogueLines(shell::cfg::SenhaBase);
    // Guards the comparison below: with an empty catalogue and empty rights the loop would check
    // nothing and the test would pass.
    ASSERT_GT(catalogue.size(), 10);
    QStringList lines = stored(QStringLiteral("GERENTE"), QStringLiteral("direitos")).split(QStringLiteral("\r\n"));
    // The text ends with a line break, so splitting it leaves an empty entry at the end: "a", CR
    // LF, "b", CR LF gives three parts, of which two are rights.
    lines.removeAll(QString());
    // Must stop the test on a difference, since the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), catalogue.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], catalogue[i] + QStringLiteral("[T]"));
    QStringList keys;
    // Cuts out the key between the braces in small letters. From
    // "[Caixa]<Venda>(Caixa)|Ver!{CaixaVer}#F" the first section leaves "CaixaVer}#F", the second
    // "CaixaVer", and the result is "caixaver".
    for (const QString& line : catalogue)
        keys << line.section(QLatin1Char('{'), 1).section(QLatin1Char('}'), 0, 0).toLower();
    EXPECT_EQ(h().ListaDireitos, keys);

    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), QStringLiteral("GERENTE"));
    EXPECT_EQ(h().setting(QStringLiteral("TipoUsuario")), QStringLiteral("SUPERVISOR"));
    EXPECT_TRUE(audit().contains(QStringLiteral("Senha | Inclusão de Primeira Senha [ZIVARA FISCAL]"))) << qPrintable(audit().join('\n'));
}

TEST_F(Login, ALoginLeavesTheUserTheConfigurationTheSessionAndTheMarker)
{
    // Three rights, of which the first and third end in [T], granted, and the second in [F],
    // refused. The keys are written in mixed case to show that the login turns them into small
    // letters.
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")),
            QStringLiteral("[Todos]<Geral>(Vida do Cliente)|Libera Juros e Multa!{liberajuros}[T]\r\n"
                           "[Caixa]<Venda>(Caixa)|Ver!{CaixaVer}#F[F]\r\n"
                           "[Caixa]<Venda>(Desconto)|Liberar!{caixadesconto}#F[T]\r\n"),
            QStringLiteral("NORMAL"), QStringLiteral("12.5"));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("update configgr set Empresa='LOJA DO TESTE',DescontoMaximo=5")));
    ASSERT_TRUE(h().sql().ExecLocalSql(QStringLiteral("update configgrl set NumeroCaixa='07'")));
    // The nickname is typed in small letters and still finds ANA, whose name in capitals is what
    // the settings hold afterwards.
    const Outcome o = login([](TSenhaEntrada& d) { typeIn(d, QStringLiteral("ana"), QStringLiteral("1234")); });
    EXPECT_EQ(o.caption, QStringLiteral(" Acesso ao Zivara Fiscal"));
    ASSERT_TRUE(o.concluded);
    EXPECT_FALSE(o.ended);
    // No box appears because SetUp removed both the marker and the last date; either of them could
    // have raised one.
    EXPECT_TRUE(boxTexts().isEmpty()) << qPrintable(boxTexts().join('\n'));

    // The identity and rights.
    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), QStringLiteral("ANA"));
    EXPECT_EQ(h().setting(QStringLiteral("TipoUsuario")), QStringLiteral("NORMAL"));
    EXPECT_EQ(h().setting(QStringLiteral("NomeUsuarioCompleto")), QStringLiteral("ANA DA SILVA"));
    EXPECT_EQ(h().setting(QStringLiteral("SexoUsuario")), QStringLiteral("F"));
    EXPECT_EQ(h().setting(QStringLiteral("SenhaUsuario")), QStringLiteral("1234"));
    // ListaDireitos holds only the granted keys, while MemoDireitos below lists all three, the
    // refused caixaver included. So a key found in MemoDireitos does not mean that the user has
    // the right.
    EXPECT_EQ(h().ListaDireitos, QStringList({QStringLiteral("liberajuros"), QStringLiteral("caixadesconto")}));
    EXPECT_EQ(h().setting(QStringLiteral("MemoDireitos")), QStringLiteral("liberajuros\r\ncaixaver\r\ncaixadesconto"));
    // Asked in mixed case although the list holds "caixadesconto": the look-up takes no notice of
    // capitals.
    EXPECT_TRUE(h().rights().UserHasRight(QStringLiteral("CaixaDesconto")));
    EXPECT_FALSE(h().rights().UserHasRight(QStringLiteral("caixaver")));

    // Both configuration rows; the user's own discount limit above the shop's.
    EXPECT_EQ(h().setting(QStringLiteral("NomeEmpresa")), QStringLiteral("LOJA DO TESTE"));
    EXPECT_EQ(h().setting(QStringLiteral("NumeroCaixa")), QStringLiteral("07"));
    // The user's 12.5 stands above the shop's 5 and wins. It was inserted with a point, but the
    // setting carries a decimal comma.
    EXPECT_EQ(h().setting(QStringLiteral("DescontoMaximo")), QStringLiteral("12,5"));
    EXPECT_EQ(h().setting(QStringLiteral("VersaoModulo")), QStringLiteral("4.50.000"));

    // The session: its row, the marker, the last date, the clock.
    const QString base = hub->folder().base();
    EXPECT_EQ(rowCount(base, QStringLiteral("usuario"),
                       QStringLiteral("where usuario='ANA' and dataatividade is not null and sexo='F' and sistema='ZIVARA FISCAL'")),
              1);
    EXPECT_TRUE(QFile::exists(h().sessionMarkerPath()));
    // A missing file reads as an empty text here, so it fails the comparison instead of stopping
    // the test.
    EXPECT_EQ(os::readFirstLine(hub->folder().file(QStringLiteral("lastdat.txt"))).value_or(QString()),
              h().setting(QStringLiteral("DataDisplay")));
    EXPECT_EQ(h().setting(QStringLiteral("DataBase")), h().setting(QStringLiteral("DataDisplay")));
    EXPECT_TRUE(h().clock().Relogio->isActive());
    // Compares the whole list, so a failed statement or any other extra row logged during the
    // login shows up as a difference.
    EXPECT_EQ(audit(), QStringList{QStringLiteral("Senha | Acesso ao Sistema [ZIVARA FISCAL]")});

    // A second login of the same user updates his row; a user of a session
    // that no longer exists in senhagr loses his idle row.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into usuario (usuario,dataatividade) values ('SAIU',null)")));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("update configgr set DescontoMaximo=5")));
    // With a personal limit of 0 the shop's limit applies, which is why the setting is expected to
    // fall from 12,5 to 5 after the second login.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("update senhagr set descontopercentual=0")));
    // The first login was never ended, so its marker is still there. Without this line the second
    // login would count as one after an abnormal end.
    QFile::remove(h().sessionMarkerPath());
    ASSERT_TRUE(login([](TSenhaEntrada& d) { typeIn(d, QStringLiteral("ANA"), QStringLiteral("1234")); }).concluded);
    // There were two rows before, ANA's and SAIU's. One is left only if ANA's was updated in place
    // and the idle row of the vanished user was deleted.
    EXPECT_EQ(rowCount(base, QStringLiteral("usuario")), 1);
    EXPECT_EQ(h().setting(QStringLiteral("DescontoMaximo")), QStringLiteral("5"));
}

TEST_F(Login, RefusedAttemptsKeepTheDialogOpenAndAreLogged)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    // One refused try. The box is the exact text shown, and audit is the row in the "operation |
    // detail" form that audit() builds.
    struct Attempt {
        const char* nickname;
        const char* password;
        const char* box;
        const char* audit;
    };
    const Attempt attempts[] = {
        {"ANA", "4321", "ANA Sua Senha não Confere..., Fale com seu Gerente.", "Senha | Senha Incorreta"},
        {"BETO", "1234", "Nome de Usuário não Encontrado", "Senha | Usuário Incorreto"},
        // A quote in the nickname is a nickname like any other.
        {"ANA' or '1'='1", "1234", "Nome de Usuário não Encontrado", "Senha | Usuário Incorreto"},
        {"ANA'#", "1234", "Nome de Usuário não Encontrado", "Senha | Usuário Incorreto"},
    };
    QStringList focused;
    bool openAfterEach = true;
    const Outcome o = login([&](TSenhaEntrada& d) {
        for (const Attempt& a : attempts) {
            typeIn(d, QString::fromUtf8(a.nickname), QLatin1String(a.password));
            // Looked at after every try, since the state at the end would hide a dialog that had
            // closed in between. Once false, the flag stays false.
            openAfterEach = openAfterEach && d.isVisible() && d.refused();
            // The focus tells which entry was refused: a wrong password leads back to the password
            // field, an unknown nickname to the nickname. The names compared below are the object
            // names of the two fields.
            focused << d.focusWidget()->objectName();
        }
    });
    EXPECT_TRUE(openAfterEach);
    EXPECT_FALSE(o.concluded);
    EXPECT_TRUE(o.ended);  // left with Esc in the end
    QStringList boxes, rows;
    for (const Attempt& a : attempts) {
        boxes << QString::fromUtf8(a.box);
        rows << QString::fromUtf8(a.audit);
    }
    // Esc ends the session: its automatic backup says it is done, then the
    // outside backup is offered.
    ASSERT_EQ(boxTexts().size(), boxes.size() + 2) << qPrintable(boxTexts().join(QLatin1Char('\n')));
    EXPECT_EQ(boxTexts().mid(0, boxes.size()), boxes);
    EXPECT_TRUE(boxTexts()[boxes.size()].contains(QStringLiteral("Backup Concluído"))) << qPrintable(boxTexts()[boxes.size()]);
    // Leaving with Esc adds no "Saída" row here, as nobody was logged in; the test of Esc by a
    // returning user shows the row that appears otherwise.
    EXPECT_EQ(audit(), rows);  // and no failed statement
    EXPECT_EQ(focused, QStringList({QStringLiteral("SenhaAcesso"), QStringLiteral("ApelidoAcesso"),
                                    QStringLiteral("ApelidoAcesso"), QStringLiteral("ApelidoAcesso")}));
    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), QString());
    EXPECT_EQ(rowCount(hub->folder().base(), QStringLiteral("usuario")), 0);
}

TEST_F(Login, TheRetypedPasswordReplacesTheRefusedOne)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    bool selected = false;
    const Outcome o = login([&](TSenhaEntrada& d) {
        typeIn(d, QStringLiteral("ANA"), QStringLiteral("4321"));
        // All of the text must be selected, not just a part: for "4321" the selection has to be
        // four characters long. Only then does the next key typed replace the whole refused
        // password.
        selected = d.focusWidget() == d.SenhaAcesso && d.SenhaAcesso->hasSelectedText()
            && d.SenhaAcesso->selectionLength() == d.SenhaAcesso->text().size();
        // The user just types the password again.
        QTest::keyClicks(d.SenhaAcesso, QStringLiteral("1234"));
        // The keys are sent one by one here because typeIn() would empty the field first and so
        // pass even without the selection.
        QTest::keyClick(d.SenhaAcesso, Qt::Key_Return);
    });
    EXPECT_TRUE(selected);
    EXPECT_TRUE(o.concluded);
    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), QStringLiteral("ANA"));
}

TEST_F(Login, ANicknameIsAsLongAsTheUsersTableKeepsIt)
{
    // A first nickname typed longer than senhagr.Apelido holds.
    const QString typed = QStringLiteral("MARIA APARECIDA DOS SANTOS FERREIRA DA SILVA");
    // The name has 44 characters. Cut to 40 it ends in "DA S", so the stored nickname differs from
    // the typed one and the checks below can see the cut.
    ASSERT_GT(typed.size(), 40);
    EXPECT_TRUE(login([&](TSenhaEntrada& d) {
                    EXPECT_EQ(d.ApelidoAcesso->lineEdit()->maxLength(), 40);
                    typeIn(d, typed, QStringLiteral("1234"));
                }).concluded);
    EXPECT_EQ(stored(typed.left(40), QStringLiteral("apelido")), typed.left(40));
    // The same nickname typed again logs in.
    h().setSetting(QStringLiteral("ApelidoUsuario"), QString());
    // The user created above must still exist, so SetUp is not called in between. The marker of
    // the first login is also still there; it is reported, but it does not stop a login.
    EXPECT_TRUE(login([&](TSenhaEntrada& d) { typeIn(d, typed, QStringLiteral("1234")); }).concluded);
    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), typed.left(40));
}

// Older versions made the code from the password as it was typed, so a
// mixed-case password left a code of its own letters; it logs in once
// (typed the same way) and is replaced by the hash of its capitals.
TEST_F(Login, AnOldPasswordCodeIsAcceptedOnceAndReplacedByAHash)
{
    // codeOf is the text the old code is made from, length the length handed to EncodePassword,
    // and typed what the user enters. "SENHA" with "senha" covers a code of capitals typed in
    // small letters; "Abc123" covers a code of mixed letters typed the same way.
    const struct {
        const char* codeOf;
        int length;
        const char* typed;
    } cases[] = {
        {"5678", 20, "5678"},
        {"5678", 10, "5678"},
        {"Abc123", 20, "Abc123"},
        {"SENHA", 20, "senha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeOf);
        // Each case uses the same nickname, so the user of the case before has to go. The reset
        // also takes away the marker and the current user that the case before left.
        SetUp();
        addUser(QStringLiteral("VELHO"), shell::EncodePassword(QLatin1String(c.codeOf), c.length));
        EXPECT_TRUE(login([&](TSenhaEntrada& d) { typeIn(d, QStringLiteral("VELHO"), QLatin1String(c.typed)); }).concluded);
        const QString now = stored(QStringLiteral("VELHO"));
        EXPECT_TRUE(shell::IsPasswordHash(now)) << qPrintable(now);
        // Whatever the old code was made from, the new hash fits the capitals: after "Abc123" was
        // typed, "ABC123" must verify.
        EXPECT_TRUE(shell::VerifyPassword(QString::fromLatin1(c.typed).toUpper(), now));
    }
}

TEST_F(Login, ABlockedUserIsRefusedWhateverThePassword)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into usuario (usuario,bloqueio) values ('ANA','S')")));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement. The marker is there to show that a blocked user is turned away before an
    // abnormal end is reported: no such box and no audit row may follow.
    QFile(h().sessionMarkerPath()).open(QIODevice::WriteOnly);
    bool stillOpen = false;
    const Outcome o = login([&](TSenhaEntrada& d) {
        typeIn(d, QStringLiteral("ANA"), QStringLiteral("1234"));
        // The wrong password must bring the same box as the right one, so the answer does not
        // reveal whether the password was correct.
        typeIn(d, QStringLiteral("ANA"), QStringLiteral("9999"));
        stillOpen = d.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(o.concluded);
    const QString blocked = QStringLiteral(
        "ANA, Este usuário foi bloqueado pelo Supervisor, provavelmente por motivo de atualização de Versão do Sistema, "
        "entre em Contato com ele. O sistema será Desligado automaticamente !!!");
    ASSERT_GE(boxTexts().size(), 2);
    // Only the first two boxes are compared, because the Esc that login() sends at the end can add
    // more.
    EXPECT_EQ(boxTexts().mid(0, 2), QStringList({blocked, blocked}));
    EXPECT_EQ(ui::MessageBoxScript::shown().front().caption, QStringLiteral("Atenção !!!"));
    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), QString());
    EXPECT_TRUE(audit().isEmpty()) << qPrintable(audit().join('\n'));
}

TEST_F(Login, ALeftoverSessionMarkerIsReportedAsAnAbnormalEnd)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    QFile(h().sessionMarkerPath()).open(QIODevice::WriteOnly);
    ASSERT_TRUE(login([](TSenhaEntrada& d) { typeIn(d, QStringLiteral("ANA"), QStringLiteral("1234")); }).concluded);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().startsWith(QStringLiteral("O Sistema foi Desligado de maneira Incorreta")));
    EXPECT_EQ(h().setting(QStringLiteral("DesligadoAnormal")), QStringLiteral("S"));
    EXPECT_TRUE(QFile::exists(h().sessionMarkerPath()));
    // The error row must come first and the row of the login itself second. The marker exists
    // again afterwards, now for the new session.
    const QStringList rows = audit();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("ERRO | Desligamento Anormal do Sistema"))) << qPrintable(rows[0]);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("Micro [") + h().setting(QStringLiteral("InfoMaquina")) + QLatin1Char(']')));
}

TEST_F(Login, AComputerDateBeforeTheLastLoginIsQuestioned)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    // Tomorrow, counted from the day of the run, so the computer's date is the earlier one
    // whenever the test runs.
    const QString lastDate = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString lastFile = hub->folder().file(QStringLiteral("lastdat.txt"));

    // Answered "SIM": logged, the file kept, the login goes on.
    os::writeLines(lastFile, {lastDate});
    // The answer has to be queued before the dialog opens, as the question comes up while login()
    // is still running.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    ASSERT_TRUE(login([](TSenhaEntrada& d) { typeIn(d, QStringLiteral("ANA"), QStringLiteral("1234")); }).concluded);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_EQ(ui::MessageBoxScript::shown().front().kind, QStringLiteral("?"));
    EXPECT_TRUE(boxTexts().first().startsWith(QStringLiteral("A Data do Computador esta Menor")));
    // An ordinary login writes its own date into this file. Here the later date must stay,
    // although the login was concluded.
    EXPECT_EQ(os::readFirstLine(lastFile).value_or(QString()), lastDate);
    const QStringList rows = audit();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringLiteral("Data Antiga | Foi informado ao usuário que a data do computador [")
                                + h().setting(QStringLiteral("DataDisplay"))
                                + QStringLiteral("] estava menor que a última data de abertura do sistema que era [")
                                + lastDate
                                + QStringLiteral("] mas o mesmo confirmou que estava correta e resolveu presseguir com o Trabalho."));

    // Any other answer ends the program without a login.
    SetUp();
    // The SetUp before has deleted both the user and the file with the date, so they are made
    // again. This time no answer is queued.
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    os::writeLines(lastFile, {lastDate});
    const Outcome o = login([](TSenhaEntrada& d) { typeIn(d, QStringLiteral("ANA"), QStringLiteral("1234")); });
    EXPECT_FALSE(o.concluded);
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), QString());
    EXPECT_EQ(os::readFirstLine(lastFile).value_or(QString()), lastDate);
}

TEST_F(Login, AUserWithTwoVisibleCompaniesGetsTheirFilter)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    // Inserted out of alphabetical order, so that the sorted EmpresaGrupo expected below cannot
    // simply be the order of insertion.
    for (const char* c : {"MATRIZ", "FILIAL1", "FILIAL2"})
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into empresa (descricao) values ('") + QLatin1String(c)
                                       + QStringLiteral("')")));
    for (const char* c : {"FILIAL2", "MATRIZ"})
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into visiemp (descricao,apelido) values ('") + QLatin1String(c)
                                       + QStringLiteral("','ANA')")));
    ASSERT_TRUE(login([](TSenhaEntrada& d) { typeIn(d, QStringLiteral("ANA"), QStringLiteral("1234")); }).concluded);
    // FILIAL1 is missing here but present in EmpresaGrupo: the filter follows the user's rows in
    // visiemp, the group follows the companies table. The parentheses keep the "or" together when
    // the filter is joined to other conditions.
    EXPECT_EQ(hub->dataModule()->FiltroEmpresaVisivel, QStringLiteral("(Empresa='FILIAL2' or Empresa='MATRIZ')"));
    EXPECT_EQ(h().prices().EmpresaVisivel, QStringList({QStringLiteral("FILIAL2"), QStringLiteral("MATRIZ")}));
    EXPECT_EQ(hub->dataModule()->EmpresaGrupo,
              QStringList({QStringLiteral("FILIAL1"), QStringLiteral("FILIAL2"), QStringLiteral("MATRIZ")}));
}

TEST_F(Login, EscEndsTheSessionAndTheProgram)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    // A user coming back from his work: his activity ends, he leaves.
    h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ANA"));
    // A filled dataatividade marks the user as active. The test expects it to be null afterwards,
    // with the row itself still there.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("insert into usuario (usuario,data,dataatividade) values ('ANA',now(),now())")));
    QFile(h().sessionMarkerPath()).open(QIODevice::WriteOnly);
    const Outcome o = login([](TSenhaEntrada& d) {
        // Half a nickname is left in the field to show that Esc leaves at once, without trying to
        // look up what was typed.
        QTest::keyClicks(d.ApelidoAcesso, QStringLiteral("AN"));
        QTest::keyClick(d.ApelidoAcesso, Qt::Key_Escape);
    });
    EXPECT_TRUE(o.shown);
    EXPECT_FALSE(o.concluded);
    EXPECT_TRUE(o.ended);
    EXPECT_FALSE(QFile::exists(h().sessionMarkerPath()));
    EXPECT_FALSE(h().clock().Relogio->isActive());
    EXPECT_EQ(h().setting(QStringLiteral("ApelidoUsuario")), QString());
    EXPECT_EQ(rowCount(hub->folder().base(), QStringLiteral("usuario"), QStringLiteral("where dataatividade is null")), 1);
    // The exit is logged with the program's name as it was handed to EditarSenha, whereas the rows
    // of a login carry it in capitals.
    EXPECT_EQ(audit(), QStringList{QStringLiteral("Saída | Saída do Sistema Zivara Fiscal")});
}

// Slips and reports take the shop's logo, or none: the program's own logo,
// which the installation leaves as a logo file, is never theirs.
TEST_F(Login, TheShopsLogoOrNoneGoesToSlipsAndReports)
{
    const QString slipLogo = h().inProgramFolder(QStringLiteral("bmp/logoboleto.bmp"));
    QImage own(12, 6, QImage::Format_RGB32);
    // One plain colour, so a single pixel is enough to tell this picture from any other logo.
    own.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    own.save(&buffer, "PNG");
    // The order matters: the round with a logo leaves a file behind, and the round without one
    // must then remove it.
    for (const bool shop : {true, false}) {
        db::Query gr(&h().ZivaraRede);
        ASSERT_TRUE(gr.open(QStringLiteral("select * from configgr")));
        // The logo is written into the existing row of configgr if there is one; otherwise a row
        // is added, so the test does not depend on what the table builder left.
        if (gr.isEmpty())
            gr.append();
        else
            gr.edit();
        gr.fieldByName(QStringLiteral("logomarca")).setAsBytes(shop ? png : QByteArray());
        gr.post();
        // A value that the dialog must replace in both rounds: by the shop's logo in the first, by
        // nothing in the second. If the setting were left alone, both checks would notice.
        h().setSetting(QStringLiteral("LogoEmpresa"), QStringLiteral("stale.bmp"));
        // Esc straight away is enough, for the logo is settled without any login being concluded.
        login([](TSenhaEntrada& d) { QTest::keyClick(d.SenhaAcesso, Qt::Key_Escape); });
        const QString logo = shell::cfg::text(h().settings, shell::cfg::LogoEmpresa);
        if (shop) {
            // A file that cannot be read gives an empty image, whose pixel has no valid colour, so
            // a missing logo fails the comparison.
            EXPECT_EQ(QImage(logo).pixelColor(0, 0), QColor(Qt::darkCyan)) << qPrintable(logo);
            EXPECT_EQ(QImage(slipLogo).pixelColor(0, 0), QColor(Qt::darkCyan));
        } else {
            EXPECT_TRUE(logo.isEmpty()) << qPrintable(logo);
            EXPECT_FALSE(QFile::exists(slipLogo));
        }
    }
}

// ------------------------------------------------------------------ password change

TEST_F(Login, ThePasswordChangeStoresTheNewPasswordForTheNextLogin)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    QString captionOfPanel;
    bool backOnLogin = false;
    bool oldRefused = false;
    const Outcome o = login([&](TSenhaEntrada& d) {
        QTest::mouseClick(d.MudarSenha, Qt::LeftButton);
        captionOfPanel = d.windowTitle();
        QTest::keyClicks(d.ApelidoNovo, QStringLiteral("ANA"));
        QTest::keyClick(d.ApelidoNovo, Qt::Key_Return);
        QTest::keyClicks(d.SenhaAntiga, QStringLiteral("1234"));
        QTest::keyClick(d.SenhaAntiga, Qt::Key_Return);
        // Typed in small letters here and in capitals at the login below: the change stores the
        // password in capitals, as the first login does.
        QTest::keyClicks(d.SenhaNova, QStringLiteral("nova9"));
        QTest::keyClick(d.SenhaNova, Qt::Key_Return);
        QTest::keyClicks(d.RepitaSenha, QStringLiteral("nova9"));
        QTest::keyClick(d.RepitaSenha, Qt::Key_Return);
        backOnLogin = d.PnEntradaSenha->isVisible() && !d.PnSenhaNova->isVisible();
        // Tries the old password on the same dialog, which proves that the change took effect at
        // once, before any new start.
        typeIn(d, QStringLiteral("ANA"), QStringLiteral("1234"));
        oldRefused = d.isVisible() && d.refused();
        typeIn(d, QStringLiteral("ANA"), QStringLiteral("NOVA9"));
    });
    EXPECT_EQ(captionOfPanel, QStringLiteral(" Alterar Senha no Módulo ZIVARA FISCAL"));
    EXPECT_TRUE(backOnLogin);
    EXPECT_TRUE(oldRefused);
    EXPECT_TRUE(o.concluded);
    EXPECT_TRUE(shell::VerifyPassword(QStringLiteral("NOVA9"), stored(QStringLiteral("ANA"))));
    ASSERT_GE(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts().mid(0, 2), QStringList({QStringLiteral("Sua Senha foi Alterada !!!"),
                                                 QStringLiteral("ANA Sua Senha não Confere..., Fale com seu Gerente.")}));
    EXPECT_EQ(audit().mid(0, 2), QStringList({QStringLiteral("Senha Alterar | Alteração de Senha"),
                                              QStringLiteral("Senha | Senha Incorreta")}));
}

TEST_F(Login, ThePasswordChangeRefusesWhatItCannotStore)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    const QString before = stored(QStringLiteral("ANA"));
    // One refused change. The fields hold what is typed into the four entries, and an empty box or
    // audit means that none is expected. backOnLogin tells whether the dialog returns to the login
    // panel, which happens only in the last case, where nothing was to be changed.
    struct Case {
        const char* title;
        const char* nickname;
        const char* old;
        const char* fresh;
        const char* repeated;
        const char* box;  // empty: none
        const char* audit;
        bool backOnLogin;
    };
    const Case cases[] = {
        {"unknown nickname", "BETO", "1234", "X", "X", "Nome de Usuário não Encontrado", "Senha Alterar | Usuário Incorreto", false},
        {"wrong old password", "ANA", "9", "X", "X", "ANA Sua Senha não Confere..., Fale com seu Gerente.",
         "Senha Alterar | Senha Incorreta", false},
        {"empty new password", "ANA", "1234", "", "X", "Senha Nova não Pode Ficar em Branco !!!", "", false},
        {"repeated differently", "ANA", "1234", "X", "Y", "A Senha Nova está Diferente do Valor Repetido !!!", "", false},
        {"both empty: nothing stored", "ANA", "1234", "", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ui::MessageBoxScript::clear();
        // Boxes and audit rows are cleared for each case, as both lists are compared as a whole.
        // The user stays, since no case may change him.
        h().sql().ExecNetworkSql(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        bool onLogin = false;
        login([&](TSenhaEntrada& d) {
            d.MudarSenhaClick();
            // The keys go straight to each field, without Enter, so the checks are all made by the
            // click on GravarNova and none by leaving a field.
            QTest::keyClicks(d.ApelidoNovo, QString::fromUtf8(c.nickname));
            QTest::keyClicks(d.SenhaAntiga, QLatin1String(c.old));
            QTest::keyClicks(d.SenhaNova, QLatin1String(c.fresh));
            QTest::keyClicks(d.RepitaSenha, QLatin1String(c.repeated));
            QTest::mouseClick(d.GravarNova, Qt::LeftButton);
            onLogin = d.PnEntradaSenha->isVisible();
        });
        EXPECT_EQ(onLogin, c.backOnLogin);
        // The last two: Esc's automatic backup done and its outside backup question.
        const QStringList boxes = boxTexts().mid(0, boxTexts().size() - 2);
        // With one refusal there are three boxes, and cutting two leaves one; when both new
        // passwords are empty only the two of the backup appear and the list must be empty.
        EXPECT_EQ(boxes, *c.box ? QStringList{QString::fromUtf8(c.box)} : QStringList());
        EXPECT_EQ(audit(), *c.audit ? QStringList{QString::fromUtf8(c.audit)} : QStringList());
        // The stored hash is salted, so even writing the same password again would change this
        // text. Equality therefore shows that nothing was written.
        EXPECT_EQ(stored(QStringLiteral("ANA")), before);
    }

    // Enter in an empty repeat field goes back to the new password.
    bool backToNew = false;
    login([&](TSenhaEntrada& d) {
        d.MudarSenhaClick();
        // The repeat field is empty and so are all the others; even so Enter only moves the focus
        // and shows no wish to store anything.
        QTest::keyClick(d.RepitaSenha, Qt::Key_Return);
        backToNew = d.focusWidget() == d.SenhaNova;
    });
    EXPECT_TRUE(backToNew);
}

TEST_F(Login, AFailedPasswordUpdateIsShownAsAFailure)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    const QString before = stored(QStringLiteral("ANA"));
    // The server refuses every change of the users' table.
    ASSERT_TRUE(serverExec(QStringLiteral("create trigger `") + hub->folder().base()
                           + QStringLiteral("`.recusa before update on `") + hub->folder().base()
                           + QStringLiteral("`.senhagr for each row signal sqlstate '45000' set message_text='recusado'")));
    bool stillOnPanel = false;
    login([&](TSenhaEntrada& d) {
        d.MudarSenhaClick();
        QTest::keyClicks(d.ApelidoNovo, QStringLiteral("ANA"));
        QTest::keyClicks(d.SenhaAntiga, QStringLiteral("1234"));
        QTest::keyClicks(d.SenhaNova, QStringLiteral("NOVA"));
        QTest::keyClicks(d.RepitaSenha, QStringLiteral("NOVA"));
        QTest::keyClick(d.RepitaSenha, Qt::Key_Return);
        stillOnPanel = d.PnSenhaNova->isVisible();
    });
    // The trigger sits in the database shared by the suite, so it is dropped before the first
    // check. Left in place, it would refuse every later update of senhagr, such as replacing an
    // old code by a hash.
    serverExec(QStringLiteral("drop trigger `") + hub->folder().base() + QStringLiteral("`.recusa"));
    EXPECT_TRUE(stillOnPanel);
    EXPECT_EQ(stored(QStringLiteral("ANA")), before);
    // Checks both sides: the failure is told, and neither the box nor the audit row of a
    // successful change appears.
    EXPECT_FALSE(boxTexts().contains(QStringLiteral("Sua Senha foi Alterada !!!")));
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Sua Senha não foi Alterada, tente novamente !!!")))
        << qPrintable(boxTexts().join('\n'));
    EXPECT_FALSE(audit().contains(QStringLiteral("Senha Alterar | Alteração de Senha")));
}

TEST_F(Login, TheSignaturePanelShowsAndStoresTheUsersAddress)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    QString shownSignature;
    bool backOnLogin = false;
    login([&](TSenhaEntrada& d) {
        QTest::mouseClick(d.Configurar, Qt::LeftButton);
        QTest::keyClicks(d.ApelidoConfig, QStringLiteral("ANA"));
        QTest::keyClick(d.ApelidoConfig, Qt::Key_Return);
        QTest::keyClicks(d.SenhaConfig, QStringLiteral("1234"));
        QTest::keyClick(d.SenhaConfig, Qt::Key_Return);
        // Read after the Enter in the password field, which is what brings up the stored address;
        // the one expected is the fixed address from addUser().
        shownSignature = d.EmailAssinatura->text();
        d.EmailAssinatura->clear();
        QTest::keyClicks(d.EmailAssinatura, QStringLiteral("ana@loja.com.br"));
        QTest::mouseClick(d.GravarEmail, Qt::LeftButton);
        backOnLogin = d.PnEntradaSenha->isVisible();
    });
    EXPECT_EQ(shownSignature, QStringLiteral("antigo@loja.com.br"));
    EXPECT_TRUE(backOnLogin);
    EXPECT_EQ(stored(QStringLiteral("ANA"), QStringLiteral("emailassinatura")), QStringLiteral("ana@loja.com.br"));
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Sua Assinatura de Email foi Alterada !!!")));
    EXPECT_TRUE(audit().contains(QStringLiteral("Senha Email | Alteração de Assinatura")));

    // An empty address is stored only when the user confirms it.
    ui::MessageBoxScript::clear();
    // Answers the question about the blank address. The clear before it matters as well, because
    // the check at the end looks at the first box, which would otherwise be one from the login
    // above.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    login([&](TSenhaEntrada& d) {
        d.ConfigurarClick();
        QTest::keyClicks(d.ApelidoConfig, QStringLiteral("ANA"));
        // No Enter follows the password this time, so the stored address is not fetched and the
        // field is still blank when GravarEmail is clicked.
        QTest::keyClicks(d.SenhaConfig, QStringLiteral("1234"));
        QTest::mouseClick(d.GravarEmail, Qt::LeftButton);
    });
    EXPECT_EQ(stored(QStringLiteral("ANA"), QStringLiteral("emailassinatura")), QString());
    EXPECT_EQ(boxTexts().first(), QStringLiteral("ANA, o endereço de Assinatura de Email está em Branco. Isto está correto ?"));
}

// The hostile texts typed as nickname and as password: an unknown user or a
// wrong password is refused with the program's message, each refusal is
// logged (no statement failed) and the users are left as they were.
TEST_F(Login, HostileNicknamesAndPasswordsAreRefusedAndChangeNothing)
{
    addUser(QStringLiteral("ANA"), shell::HashPassword(QStringLiteral("1234")));
    // One line per user with nickname, stored password and type, in a fixed order, so one
    // comparison shows a user added, removed or altered.
    const auto users = [] {
        return serverRows(QStringLiteral("select concat(apelido,'|',senha,'|',tipousuario) as x from `")
                          + hub->folder().base() + QStringLiteral("`.senhagr order by apelido"));
    };
    const QStringList before = users();
    // Like typeIn(), but it types through typeByKeys and sets the focus on the nickname itself,
    // since after a wrong password the focus is in the other field.
    const auto typeHostile = [](TSenhaEntrada& d, const QString& nickname, const QString& password) {
        d.ApelidoAcesso->clearEditText();
        d.ApelidoAcesso->setFocus();
        typeByKeys(d.ApelidoAcesso, nickname);
        QTest::keyClick(d.ApelidoAcesso, Qt::Key_Return);
        d.SenhaAcesso->clear();
        typeByKeys(d.SenhaAcesso, password);
        QTest::keyClick(d.SenhaAcesso, Qt::Key_Return);
    };
    for (const HostileText& t : hostileTexts()) {
        SCOPED_TRACE(t.name);
        ui::MessageBoxScript::clear();
        h().sql().ExecNetworkSql(QStringLiteral("delete from ") + h().auditLog().auditTableName());
        bool refusedEach = true;
        // Each text is tried twice in one dialog: first as an unknown nickname with a valid
        // password, then as a wrong password for ANA.
        EXPECT_FALSE(login([&](TSenhaEntrada& d) {
                         typeHostile(d, t.typed, QStringLiteral("1234"));
                         refusedEach = refusedEach && d.isVisible() && d.refused();
                         typeHostile(d, QStringLiteral("ANA"), t.typed);
                         refusedEach = refusedEach && d.isVisible() && d.refused();
                     }).concluded);
        EXPECT_TRUE(refusedEach);
        const QStringList boxes = boxTexts();
        EXPECT_TRUE(boxes.contains(QStringLiteral("Nome de Usuário não Encontrado")));
        EXPECT_TRUE(boxes.contains(QStringLiteral("ANA Sua Senha não Confere..., Fale com seu Gerente.")));
        if (t.refused) {
            // For texts with characters that cannot be stored, at least two such boxes are needed,
            // one for each field the text was typed into. They come on top of the refusals, which
            // is why the checks above use contains() and not equality.
            EXPECT_GE(boxes.filter(QStringLiteral("não podem ser gravados")).size(), 2);
        }
        // The outer parentheses are needed: the macro would take the comma between the braces as
        // the start of another argument.
        EXPECT_EQ(audit(), (QStringList{QStringLiteral("Senha | Usuário Incorreto"), QStringLiteral("Senha | Senha Incorreta")}));
        EXPECT_EQ(users(), before);
    }
}

// A hostile first nickname is stored as the dialog shows it, cut to the
// users table's width with a message.
TEST_F(Login, AHostileFirstNicknameIsStoredAsTheDialogShowsIt)
{
    for (const HostileText& t : hostileTexts()) {
        SCOPED_TRACE(t.name);
        // Each text must meet an empty table, otherwise it would be looked up as a nickname
        // instead of creating the first user.
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from senhagr")));
        ui::MessageBoxScript::clear();
        QString shown;
        const bool in = login([&](TSenhaEntrada& d) {
                            d.ApelidoAcesso->setFocus();
                            typeByKeys(d.ApelidoAcesso, t.typed);
                            // Taken before Enter, so it is what the user sees in the field, after
                            // any cut or removal made while typing.
                            shown = d.ApelidoAcesso->currentText();
                            QTest::keyClick(d.ApelidoAcesso, Qt::Key_Return);
                            QTest::keyClicks(d.SenhaAcesso, QStringLiteral("1234"));
                            QTest::keyClick(d.SenhaAcesso, Qt::Key_Return);
                        }).concluded;
        const QStringList stored = serverRows(QStringLiteral("select apelido as x from `") + hub->folder().base()
                                              + QStringLiteral("`.senhagr"));
        // Two outcomes are allowed. Either the login concludes and the one stored nickname is that
        // of the current user, or it does not and at least one box has told the user why.
        if (in)
            EXPECT_EQ(stored, QStringList{h().setting(QStringLiteral("ApelidoUsuario"))});
        else
            EXPECT_FALSE(boxTexts().isEmpty());
        if (!stored.isEmpty()) {
            // Blanks at either end are left out of the comparison; everything between them must be
            // stored as shown.
            EXPECT_EQ(stored.first().trimmed(), shown.trimmed());
        }
        // kept is compared with the 40 characters a nickname may have: from 41 on, the message
        // about the cut must appear.
        if (t.kept.size() > 40) {
            EXPECT_TRUE(boxTexts().contains(ui::textCutMessage(40)));
        }
        // SetUp runs only once for the whole loop, so the user of this round is cleared by hand
        // before the next text.
        h().setSetting(QStringLiteral("ApelidoUsuario"), QString());
    }
}

} // namespace
