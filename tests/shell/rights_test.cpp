// Rights, the password module, the supervisor release dialog driven by keys
// as a user would, and the database-password page.
#include "boxanswers.h"
#include "fixtures.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/routines/passwords.h"
#include "platform/db/query.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/networklocation.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "waitfor.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace testing_support;
using shell::TLiberaSenha;

namespace {

// ------------------------------------------------------------------ password module

TEST(PasswordModule, SaltedHashesVerifyAndFitTheColumn)
{
    // The program's own work factor (the test programs run with a small one).
    const int testFactor = shell::PasswordWorkFactor();
    // The work factor is shared by the whole test program, so the guard below puts it back even
    // when the ASSERT further down leaves the test early.
    shell::SetPasswordWorkFactor(shell::kPasswordIterations);
    const auto restore = qScopeGuard([testFactor] { shell::SetPasswordWorkFactor(testFactor); });
    const QString a = shell::HashPassword(QStringLiteral("SEGREDO"));
    const QString b = shell::HashPassword(QStringLiteral("SEGREDO"));
    EXPECT_NE(a, b);  // a salt of its own each time
    const QStringList parts = a.split(QLatin1Char('$'));
    // An ASSERT, because the fields are indexed right after. They are the scheme, the work factor
    // and two parts of 32 and 64 characters.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2"));
    EXPECT_EQ(parts[1].toInt(), shell::kPasswordIterations);
    EXPECT_EQ(parts[2].size(), 32);
    EXPECT_EQ(parts[3].size(), 64);
    // The fixed parts come to 105 characters (6 + 32 + 64 and three separators), so the digits of
    // the work factor have plenty of room below 200.
    EXPECT_LE(a.size(), 200);
    EXPECT_FALSE(a.contains(QLatin1String("SEGREDO")));

    EXPECT_TRUE(shell::VerifyPassword(QStringLiteral("SEGREDO"), a));
    EXPECT_TRUE(shell::VerifyPassword(QStringLiteral(" SEGREDO "), b));  // typed blanks do not count
    // A hash tells capitals from small letters, unlike the old codes in the next test.
    EXPECT_FALSE(shell::VerifyPassword(QStringLiteral("segredo"), a));
    EXPECT_FALSE(shell::VerifyPassword(QStringLiteral("SEGREDO1"), a));
    // A hash made with the current work factor is not marked for replacement, so a normal login
    // leaves the row alone.
    EXPECT_FALSE(shell::CheckPassword(QStringLiteral("SEGREDO"), a).replace);

    // Swaps the last character for one that surely differs: a final 0 becomes 1, anything else
    // becomes 0.
    QString tampered = a;
    tampered[tampered.size() - 1] = tampered.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(shell::VerifyPassword(QStringLiteral("SEGREDO"), tampered));
    // A damaged hash must not pass for an old code, or the check would fall back to the weaker
    // comparison.
    EXPECT_FALSE(shell::IsLegacyPasswordCode(tampered));
    // An empty password matches nothing, neither an empty column nor, on the next line, a code
    // made from an empty password. Two blanks count as empty there because typed blanks are
    // trimmed.
    EXPECT_FALSE(shell::VerifyPassword(QString(), QString()));
    EXPECT_FALSE(shell::VerifyPassword(QStringLiteral("  "), shell::EncodePassword(QString(), 20)));
}

TEST(PasswordModule, OldCodesAreAcceptedAndMarkedForReplacement)
{
    // The second argument is the greatest length of the code. The code has no salt: the same
    // password gives the same text again, which the comparison two lines on relies on.
    const QString code = shell::EncodePassword(QStringLiteral("1234"), 20);
    EXPECT_FALSE(code.isEmpty());
    EXPECT_LE(code.size(), 20);
    EXPECT_EQ(code, shell::EncodePassword(QStringLiteral("1234"), 20));
    // Same digits in another order, so the code has to depend on position and not just on which
    // characters occur.
    EXPECT_NE(code, shell::EncodePassword(QStringLiteral("1243"), 20));
    // Accented letters, a tilde and a blank still have to give printable ASCII without blanks,
    // codes 33 to 126.
    for (QChar c : shell::EncodePassword(QStringLiteral("zZ~ção 09"), 40))
        EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127) << int(c.unicode());
    EXPECT_TRUE(shell::IsLegacyPasswordCode(code));
    EXPECT_FALSE(shell::IsPasswordHash(code));

    // An old code that matches asks for its own replacement, which is how the release dialog knows
    // to write a hash in its place.
    const shell::PasswordCheck right = shell::CheckPassword(QStringLiteral("1234"), code);
    EXPECT_TRUE(right.matches);
    EXPECT_TRUE(right.replace);
    EXPECT_FALSE(shell::CheckPassword(QStringLiteral("4321"), code).matches);

    // A code made from a mixed-case password: the keys as typed match it,
    // the capitals alone do not; a code of capitals matches small letters.
    const QString mixed = shell::EncodePassword(QStringLiteral("Abc1"), 20);
    // The first argument is the password in capitals and the third the keys as typed. Only the
    // typed form matches a code made from Abc1, so dropping the third argument makes the same
    // check fail on the next line.
    EXPECT_TRUE(shell::CheckPassword(QStringLiteral("ABC1"), mixed, QStringLiteral("Abc1")).replace);
    EXPECT_FALSE(shell::CheckPassword(QStringLiteral("ABC1"), mixed).matches);
    EXPECT_TRUE(shell::CheckPassword(QStringLiteral("abc1"), shell::EncodePassword(QStringLiteral("ABC1"), 20)).matches);
}

TEST(ReleaseFormula, OneTimeAnswers)
{
    // Letters stand for the challenge's digits by position: with 23459, A is 2, B is 3 and E is 9,
    // so A*B+E gives 2*3+9 = 15. An empty answer means the formula has no usable result.
    struct Case {
        const char* formula;
        const char* challenge;
        const char* answer;
    };
    // Square and curly brackets group like round ones, (1+2)*3 = 9, and ^ is a power, 2^3+2 = 10.
    // The long product is 9 to the tenth, 3486784401, too big for a signed 32-bit number. 1/2 and
    // a division by zero give no answer, while A-A gives a real "0", which must stay distinct from
    // the empty one.
    for (const Case& c : std::initializer_list<Case>{
             {"A*B+E", "23459", "15"},           // product of the first two digits plus the fifth
             {"(A+B)*C-D", "11111", "1"},
             {"[A+B]*{C}", "12345", "9"},
             {"A^B+A", "23111", "10"},
             {"A*A*A*A*A*B*B*B*B*B", "99999", ""},  // beyond a whole number of the program
             {"A/B", "12111", ""},                  // not a whole number: releases nothing
             {"a*b", "12345", ""},                  // small letters stay letters
             {"A/(B-B)", "12345", ""},
             {"A-A", "12345", "0"},
             {"", "12345", ""},
         }) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(TLiberaSenha::FormulaAnswer(QLatin1String(c.formula), QLatin1String(c.challenge)), QLatin1String(c.answer));
    }
}

// ------------------------------------------------------------------ rights and release

class Release : public ::testing::Test {
protected:
    // One hub serves all the tests of this fixture, and the password table is built once here.
    // SetUp empties its rows instead of building it anew.
    static void SetUpTestSuite()
    {
        hub = new TestHub(QStringLiteral("dir"));
        hub->dataModule()->runBuilder(QStringLiteral("senhagr"), false);
    }
    static void TearDownTestSuite()
    {
        delete hub;
        hub = nullptr;
    }
    void SetUp() override
    {
        ui::MessageBoxScript::clear();
        h().setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("CAIXA"));
        // A leftover name from an earlier release. The tests can then tell that a success
        // overwrites it with the releaser and that leaving the dialog blanks it.
        h().setSetting(QStringLiteral("UsuarioLiberadorSenha"), QStringLiteral("ANTIGO"));
        h().MemoApoio.clear();
        // Both tables start empty, because the tests compare the full list of offered users and
        // the full list of audit rows.
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from senhagr")));
        ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from ") + h().auditLog().auditTableName()));
    }
    // The message box script is static and outlives the fixture, so answers and shown boxes must
    // not reach the next test.
    void TearDown() override { ui::MessageBoxScript::clear(); }

    // The first star follows the pointer, the second is the TestHub's own operator giving the
    // context.
    shell::HubContext& h() { return **hub; }

    // The texts are quoted, but discountLimit goes into the statement as it stands and must be a
    // plain number. A failed ASSERT here marks the test as failed yet returns only from this
    // helper, so the test body goes on.
    void addUser(const QString& nickname, const QString& type, const QString& stored, const QString& formula,
                 const QString& rights, const QString& discountLimit = QStringLiteral("0"))
    {
        ASSERT_TRUE(h().sql().ExecNetworkSql(
            QStringLiteral("insert into senhagr (apelido,tipousuario,senha,algoritimo,direitos,descontopercentual) values (")
            + db::quote(nickname) + QLatin1Char(',') + db::quote(type) + QLatin1Char(',') + db::quote(stored) + QLatin1Char(',')
            + db::quote(formula) + QLatin1Char(',') + db::quote(rights) + QLatin1Char(',') + discountLimit + QLatin1Char(')')));
    }
    // The lookup hands its result back through the value parameter. A nickname without a row
    // leaves it empty, so a missing user and an empty password look alike here.
    QString stored(const QString& nickname)
    {
        QString value;
        h().rights().LookupPasswordByKey(QStringLiteral("senhagr"), QStringLiteral("Arq"), QStringLiteral("apelido"), value,
                                QStringLiteral("senha"), nickname);
        return value;
    }
    // The audit rows: "operation | user | detail".
    QStringList audit()
    {
        // The rows come in no fixed order, which is enough while each test expects a single one.
        // Section 1 onwards drops the first line of the detail, so the expected texts start at its
        // second line.
        db::Query q(&h().ZivaraRede);
        QStringList rows;
        // A failed query returns its error text as the one row, so the comparison in the test
        // fails and shows the reason.
        if (!q.open(QStringLiteral("select operacao,usuario,detalhe from ") + h().auditLog().auditTableName()))
            return {q.lastErrorText()};
        for (q.first(); !q.eof(); q.next())
            rows << q.field(0).asString() + QStringLiteral(" | ") + q.field(1).asString() + QStringLiteral(" | ")
                    + q.field(2).asString().section(QStringLiteral("\r\n"), 1);
        return rows;
    }
    QStringList boxTexts()
    {
        QStringList texts;
        for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
            texts << b.text;
        return texts;
    }

    // Opens the release and lets `drive` work the dialog as the user; the
    // dialog is left with Esc if the drive did not end it.
    bool release(const std::function<void(TLiberaSenha&)>& drive, const QString& key = QStringLiteral("CaixaDesconto"),
                 bool reason = false, double discount = 0, const QString& caption = QStringLiteral("Liberação de Desconto"))
    {
        // The drive is set up before the dialog is opened, because AuthorizeBySupervisor returns
        // only when the modal dialog has ended. That also keeps the captured references valid
        // while the drive runs.
        whenShown([&] {
            auto* dialog = qobject_cast<TLiberaSenha*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->windowTitle();
            // Some tests call release twice, and the nicknames of the first dialog must not mix
            // with those of the second.
            offered.clear();
            for (int i = 0; i < dialog->ApelidoAutorizacaoSenha->count(); ++i)
                offered << dialog->ApelidoAutorizacaoSenha->itemText(i);
            drive(*dialog);
            // Without this Esc a dialog that the drive left open would keep its modal loop running
            // and the test would hang. It also catches a drive that an ASSERT ended early.
            if (dialog->isVisible())
                QTest::keyClick(dialog->SenhaAutorizacaoSenha, Qt::Key_Escape);
        });
        return h().rights().AuthorizeBySupervisor(caption, key, QStringLiteral("Venda 12 de CAIXA"), reason, ui::clRed, discount);
    }
    // Chooses the nickname and types the password, each field ended by Enter.
    static void typeIn(TLiberaSenha& d, const QString& nickname, const QString& password)
    {
        // A beginning of the nickname is enough: typing GER picks GERENTE from the list. The
        // password field is cleared first so that nothing left in it joins the new text.
        QTest::keyClicks(d.ApelidoAutorizacaoSenha, nickname);
        QTest::keyClick(d.ApelidoAutorizacaoSenha, Qt::Key_Return);
        d.SenhaAutorizacaoSenha->clear();
        QTest::keyClicks(d.SenhaAutorizacaoSenha, password);
        QTest::keyClick(d.SenhaAutorizacaoSenha, Qt::Key_Return);
    }

    static TestHub* hub;
    // Title and offered nicknames are copied while the dialog is open, for the tests to check
    // after release has returned.
    QString opened;
    QStringList offered;
};
TestHub* Release::hub = nullptr;

TEST_F(Release, UserHasRightIgnoresCase)
{
    h().ListaDireitos = {QStringLiteral("caixadesconto"), QStringLiteral("bairrover")};
    for (const char* key : {"CaixaDesconto", "caixadesconto", "CAIXADESCONTO", "BairroVer"})
        EXPECT_TRUE(h().rights().UserHasRight(QLatin1String(key))) << key;
    // The whole key has to match: a beginning of it, a longer key and an empty one all give no
    // right.
    for (const char* key : {"caixa", "caixadescontox", ""})
        EXPECT_FALSE(h().rights().UserHasRight(QLatin1String(key))) << key;
    h().ListaDireitos.clear();
    EXPECT_FALSE(h().rights().UserHasRight(QStringLiteral("caixadesconto")));
}

TEST_F(Release, PasswordReleasesOnlyUsersHoldingTheRight)
{
    // The key stands in curly brackets and the last bracket tells whether it is granted. NEGADO
    // has the key with [F] and OUTRO has a longer key with [T], so neither may be offered; the #F
    // before the bracket does not take the right from GERENTE.
    addUser(QStringLiteral("GERENTE"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("4321")), {},
            QStringLiteral("[Caixa]<Venda>(Desconto)|Liberar!{caixadesconto}#F[T]\r\n"));
    addUser(QStringLiteral("NEGADO"), QStringLiteral("CAIXA"), shell::HashPassword(QStringLiteral("1111")), {},
            QStringLiteral("[Caixa]<Venda>(Desconto)|Liberar!{caixadesconto}#F[F]\r\n"));
    addUser(QStringLiteral("OUTRO"), QStringLiteral("CAIXA"), shell::HashPassword(QStringLiteral("2222")), {},
            QStringLiteral("[Caixa]<Venda>(Desconto x)|Liberar!{caixadescontox}[T]\r\n"));

    bool stillOpenAfterWrongPassword = false;
    const bool ok = release([&](TLiberaSenha& d) {
        typeIn(d, QStringLiteral("GER"), QStringLiteral("9999"));
        // Noted inside the drive, since the state after the wrong password is gone once the right
        // one has closed the dialog.
        stillOpenAfterWrongPassword = d.isVisible() && !d.released;
        d.SenhaAutorizacaoSenha->clear();
        QTest::keyClicks(d.SenhaAutorizacaoSenha, QStringLiteral("4321"));
        QTest::keyClick(d.SenhaAutorizacaoSenha, Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(opened, QStringLiteral("Liberação de Desconto"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("GERENTE")});
    EXPECT_TRUE(stillOpenAfterWrongPassword);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("CAIXA, Senha Incorreta !!! por favor Verifique.")});
    EXPECT_EQ(h().setting(QStringLiteral("UsuarioLiberadorSenha")), QStringLiteral("GERENTE"));
    // The wrong try followed by a right one leaves just the row of the release, with no row for a
    // failed attempt.
    EXPECT_EQ(audit(), QStringList{QStringLiteral("Liberação de Desconto | Caixa | Venda 12 de CAIXA\r\nLiberador:GERENTE")});
}

// The user's own mouse and keys, through the window: the nickname's list
// is open when the password field is clicked, and the message of a wrong
// password is answered in its own event loop.
TEST_F(Release, AClickedPasswordTakesTheKeysAndAWrongOneIsRetypedWithOneEnter)
{
    addUser(QStringLiteral("GERENTE"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("4321")), {},
            QStringLiteral("{caixadesconto}[T]"));
    BoxAnswers boxes;
    QString typedFirst;
    bool openAfterWrong = false;
    const bool ok = release([&](TLiberaSenha& d) {
        // An ASSERT in the drive leaves only the drive; release then sends Esc, so the test still
        // ends.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Keys and clicks go to the window and not to a field, so the focus decides where they
        // land. Sending them to the field itself would pass even if the click had not moved the
        // focus.
        QWindow* window = d.windowHandle();
        QAbstractItemView* list = d.ApelidoAutorizacaoSenha->view();
        ASSERT_TRUE(testing_support::waitFor([&] { return list->isVisible(); })) << "the nickname list opens with the focus";
        auto type = [window](const char* keys) {
            for (const char* k = keys; *k; ++k)
                QTest::keyClick(window, *k);
        };
        const QWidget* field = d.SenhaAutorizacaoSenha;
        // A click on the window needs the window's coordinates, hence the mapping of the field's
        // centre.
        QTest::mouseClick(window, Qt::LeftButton, {}, field->mapTo(&d, field->rect().center()));
        ASSERT_TRUE(testing_support::waitFor([&] { return !list->isVisible(); }));
        type("9999");
        // Shows that the open list swallowed none of the keys typed after the click.
        typedFirst = d.SenhaAutorizacaoSenha->text();
        QTest::keyClick(window, Qt::Key_Return);
        openAfterWrong = d.isVisible() && !d.released;
        // The dialog active again once the message is gone (the offscreen
        // platform hands the activation back to no window by itself).
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // The field is not cleared here, unlike in the test above. The new keys have to replace
        // the wrong password; if they were added, the field would hold 99994321 and the release
        // would fail.
        type("4321");
        QTest::keyClick(window, Qt::Key_Return);
    });
    EXPECT_EQ(typedFirst, QStringLiteral("9999"));
    EXPECT_TRUE(openAfterWrong);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("CAIXA, Senha Incorreta !!! por favor Verifique.")});
    EXPECT_TRUE(ok) << "one Enter checks the password typed over the wrong one";
}

TEST_F(Release, LeavingWithEscIsLoggedAsFailedAttempt)
{
    addUser(QStringLiteral("GERENTE"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("4321")), {},
            QStringLiteral("{caixadesconto}[T]"));
    const bool ok = release([](TLiberaSenha& d) { QTest::keyClick(d.ApelidoAutorizacaoSenha, Qt::Key_Escape); });
    EXPECT_FALSE(ok);
    // Empty and not ANTIGO: a failed release also wipes the name of the previous releaser.
    EXPECT_EQ(h().setting(QStringLiteral("UsuarioLiberadorSenha")), QString());
    // The row is written although no password was typed at all; leaving the dialog is enough.
    EXPECT_EQ(audit(), QStringList{QStringLiteral(
                           "Desconto Liberação | Caixa | Foi feita Tentativa com Senha Errada de Liberação de desconto para:Venda 12 de CAIXA")});

    // Nobody may release: said before the dialog, which then releases nothing.
    ASSERT_TRUE(h().sql().ExecNetworkSql(QStringLiteral("delete from senhagr")));
    ui::MessageBoxScript::clear();
    EXPECT_FALSE(release([](TLiberaSenha& d) {
        QTest::keyClicks(d.SenhaAutorizacaoSenha, QStringLiteral("4321"));
        QTest::keyClick(d.SenhaAutorizacaoSenha, Qt::Key_Return);
    }));
    EXPECT_TRUE(offered.isEmpty());
    // The first box comes from the empty list before the dialog, the second from the Enter on a
    // password with no nickname chosen.
    EXPECT_EQ(boxTexts(), QStringList({QStringLiteral("CAIXA, Nenhum usuário tem direito a liberar [Liberação de Desconto] fale com o supervisor !!!"),
                                       QStringLiteral("CAIXA, Usuário Incorreto !!! por favor Verifique.")}));
}

TEST_F(Release, OldPasswordCodeIsReplacedByAHashOnFirstUse)
{
    // The row starts with an old code, and the release itself has to rewrite it; nothing else in
    // the test touches the password.
    addUser(QStringLiteral("VELHO"), QStringLiteral("GERENTE"), shell::EncodePassword(QStringLiteral("5678"), 20), {},
            QStringLiteral("{caixadesconto}#T[T]"));
    EXPECT_TRUE(release([](TLiberaSenha& d) { typeIn(d, QStringLiteral("VEL"), QStringLiteral("5678")); }));
    const QString now = stored(QStringLiteral("VELHO"));
    EXPECT_TRUE(shell::IsPasswordHash(now)) << qPrintable(now);
    EXPECT_TRUE(shell::VerifyPassword(QStringLiteral("5678"), now));
    // And the hash releases the next time.
    EXPECT_TRUE(release([](TLiberaSenha& d) { typeIn(d, QStringLiteral("VEL"), QStringLiteral("5678")); }));
    // Each hash has its own salt, so an unchanged text proves that the second release did not
    // write the row again.
    EXPECT_EQ(stored(QStringLiteral("VELHO")), now);
}

TEST_F(Release, ChallengeAnsweredWithTheUsersFormula)
{
    addUser(QStringLiteral("FORMULA"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("4321")),
            QStringLiteral("A*B+E"), QStringLiteral("{caixadesconto}[T]"));
    addUser(QStringLiteral("MINUSCULA"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("4321")),
            QStringLiteral("a*b"), QStringLiteral("{caixadesconto}[T]"));

    QString challenge;
    const bool ok = release([&](TLiberaSenha& d) {
        challenge = d.challenge();
        // The same sum as the formula, done by hand on digits 1, 2 and 5: challenge 23459 gives
        // 15. With digits from 1 to 9 the answer lies between 2 and 90, so the password 4321 can
        // never be right by chance.
        const int answer = challenge.mid(0, 1).toInt() * challenge.mid(1, 1).toInt() + challenge.mid(4, 1).toInt();
        typeIn(d, QStringLiteral("FOR"), QStringLiteral("4321"));  // the password is no answer here
        EXPECT_TRUE(d.isVisible());
        d.SenhaAutorizacaoSenha->clear();
        QTest::keyClicks(d.SenhaAutorizacaoSenha, QString::number(answer));
        QTest::keyClick(d.SenhaAutorizacaoSenha, Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(challenge.size(), 5);
    EXPECT_FALSE(challenge.contains(QLatin1Char('0')));

    // A formula that cannot be worked out releases nothing, "0" included.
    ui::MessageBoxScript::clear();
    // The small letters give an empty answer. Were that turned into a number, it would become 0
    // and this entry would release.
    EXPECT_FALSE(release([](TLiberaSenha& d) { typeIn(d, QStringLiteral("MIN"), QStringLiteral("0")); }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("CAIXA, Senha Incorreta !!! por favor Verifique.")});
}

TEST_F(Release, SupervisorKeyListsSupervisorsOnly)
{
    // CHEFE is offered for the user type alone, with no rights at all, while GERENTE is left out
    // in spite of a granted supervisor key.
    addUser(QStringLiteral("CHEFE"), QStringLiteral("SUPERVISOR"), shell::HashPassword(QStringLiteral("1")), {}, {});
    addUser(QStringLiteral("GERENTE"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("1")), {},
            QStringLiteral("{supervisor}[T]"));
    EXPECT_TRUE(release([](TLiberaSenha& d) { typeIn(d, QStringLiteral("CH"), QStringLiteral("1")); },
                        QStringLiteral("Supervisor"), false, 0, QStringLiteral("Cancelamento de Cupom Fiscal ")));
    EXPECT_EQ(offered, QStringList{QStringLiteral("CHEFE")});
    // The caption passed in ends with a blank and the suffix starts with one, hence the two blanks
    // in the title.
    EXPECT_EQ(opened, QStringLiteral("Cancelamento de Cupom Fiscal  [ SUPERVISOR ]"));
    EXPECT_EQ(h().setting(QStringLiteral("UsuarioLiberadorSenha")), QStringLiteral("CHEFE"));
}

TEST_F(Release, DiscountAgainstTheReleasersLimit)
{
    // The discount asked for is 12 in each case. A limit of 0 means no limit and is logged like a
    // plain release. With a limit set, the row carries the releaser's name and the detail names
    // the logged user: 15 and the equal 12 pass, 10 is refused and logged as an attempt.
    struct Case {
        const char* limit;
        bool released;
        const char* auditRow;
    };
    for (const Case& c : {
             Case{"0", true, "Liberação de Desconto | Caixa | Venda 12 de CAIXA\r\nLiberador:GERENTE"},
             Case{"15", true, "Liberação de Desconto | GERENTE | Venda 12 de CAIXA\r\nUsuário Logado:CAIXA"},
             Case{"12", true, "Liberação de Desconto | GERENTE | Venda 12 de CAIXA\r\nUsuário Logado:CAIXA"},
             Case{"10", false, "Desconto Liberação | GERENTE | Foi feita Tentativa Liberação de desconto para:Venda 12 de "
                               "CAIXA, valor de desconto no usuário insuficiente"},
         }) {
        SCOPED_TRACE(c.limit);
        // Called by hand so that each case starts with empty tables and no shown boxes; otherwise
        // users and audit rows would pile up over the loop.
        SetUp();
        addUser(QStringLiteral("GERENTE"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("4321")), {},
                QStringLiteral("{caixadesconto}[T]"), QLatin1String(c.limit));
        const bool ok = release([](TLiberaSenha& d) { typeIn(d, QStringLiteral("GER"), QStringLiteral("4321")); },
                                QStringLiteral("CaixaDesconto"), false, 12);
        EXPECT_EQ(ok, c.released);
        EXPECT_EQ(audit(), QStringList{QString::fromUtf8(c.auditRow)});
        // The password is right in each case, so a refusal must show the message about the limit
        // and not the one about a wrong password.
        EXPECT_EQ(boxTexts(), c.released ? QStringList()
                                         : QStringList{QStringLiteral("CAIXA, Valor do desconto da senha do liberador insuficiente !!!")});
    }
}

TEST_F(Release, ReasonIsAskedForAndKept)
{
    addUser(QStringLiteral("GERENTE"), QStringLiteral("GERENTE"), shell::HashPassword(QStringLiteral("4321")), {},
            QStringLiteral("{caixadesconto}[T]"));
    bool reasonFocused = false;
    const bool ok = release(
        [&](TLiberaSenha& d) {
            EXPECT_TRUE(d.PnMotivoLiberacao->isVisible());
            QTest::keyClicks(d.ApelidoAutorizacaoSenha, QStringLiteral("GER"));
            QTest::keyClick(d.ApelidoAutorizacaoSenha, Qt::Key_Return);
            QTest::keyClicks(d.SenhaAutorizacaoSenha, QStringLiteral("4321"));
            QTest::keyClick(d.SenhaAutorizacaoSenha, Qt::Key_Return);  // on to the reason
            // Read at once, as the focus is what tells that Enter on the password went on to the
            // reason instead of closing the dialog.
            reasonFocused = d.focusWidget() == d.MemoLiberacao;
            EXPECT_TRUE(d.isVisible());
            QTest::keyClick(d.MemoLiberacao, Qt::Key_Return);  // an empty reason is refused
            EXPECT_TRUE(d.isVisible());
            QTest::keyClicks(d.MemoLiberacao, QStringLiteral("cliente antigo"));
            QTest::keyClick(d.MemoLiberacao, Qt::Key_Return);
        },
        QStringLiteral("CaixaDesconto"), true);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reasonFocused);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("CAIXA, tem que preencher o Motivo !!!.")});
    // The reason goes between the text of the sale and the releaser, and the row is written once
    // although the first Enter was refused.
    EXPECT_EQ(audit(), QStringList{QStringLiteral(
                           "Liberação de Desconto | Caixa | Venda 12 de CAIXA\r\nJustificativa:cliente antigo\r\nLiberador:GERENTE")});
    // The reason is also left in the context for the caller; SetUp emptied this list, so the text
    // comes from this release.
    EXPECT_EQ(h().MemoApoio, QStringList{QStringLiteral("cliente antigo")});
}

TEST_F(Release, LookupPasswordByKey)
{
    // The apostrophe checks the quoting on both the insert and the lookup. The stored text is no
    // complete hash, since the lookup must return it unread.
    addUser(QStringLiteral("D'ÁVILA"), QStringLiteral("GERENTE"), QStringLiteral("pbkdf2$x"), {}, {});
    EXPECT_EQ(stored(QStringLiteral("D'ÁVILA")), QStringLiteral("pbkdf2$x"));
    EXPECT_EQ(stored(QStringLiteral("NINGUEM")), QString());
    // The whole text has to be compared as a nickname. Pasted into the statement without quoting,
    // its condition would be true for any row and return the password above.
    EXPECT_EQ(stored(QStringLiteral("x' or '1'='1")), QString());
}

// ------------------------------------------------------------------ database password page

TEST(DatabasePasswordPage, WorkstationWritesThePasswordFileAndEnds)
{
    ui::MessageBoxScript::clear();
    // The end request is kept for the whole program, so it is cleared before the test and again
    // after it has been checked.
    ui::clearProgramEnd();
    TestHub hub(QStringLiteral("pgs"), false);
    // The location must be written before the setup window opens. It names a server address
    // different from the local one, which makes this machine a workstation.
    hub.folder().writeLocation(QStringLiteral("REDE IPSERVIDOR=10.254.254.1  IPLOCAL=10.254.254.2"));
    const QString file = hub.folder().file(QStringLiteral("varsql.ini"));
    // A file left from before would make the check after the answer NAO meaningless.
    QFile::remove(file);
    hub->setSetting(QStringLiteral("ApelidoUsuario"), QStringLiteral("ADM"));

    // Both flags start at the failing value, so the test fails if the drive never runs.
    bool serverSide = true;
    bool fileAfterNo = true;
    whenShown([&] {
        // A workstation: the server-address field is shown.
        serverSide = hub->hubWindow().findChild<QLineEdit*>(QStringLiteral("IpServidor"))->isHidden();
        // The window is closed before returning, or ShowNetworkSetup below would go on waiting.
        if (serverSide) {
            hub->panels().closeHubWindow();
            return;
        }
        QTest::keyClick(hub->hubWindow().findChild<QTabWidget*>(QStringLiteral("PaginaConfig"))->findChild<QTabBar*>(), Qt::Key_Right);
        EXPECT_EQ(hub->hubWindow().findChild<QTabWidget*>(QStringLiteral("PaginaConfig"))->currentWidget(), hub->hubWindow().findChild<QWidget*>(QStringLiteral("PgSenha")));
        QTest::mouseClick(hub->hubWindow().findChild<QPushButton*>(QStringLiteral("BtGravarSenha")), Qt::LeftButton);  // empty: refused
        QTest::keyClicks(hub->hubWindow().findChild<QLineEdit*>(QStringLiteral("SenhaBD")), QStringLiteral("s3gr'3d0"));
        // The answer is queued before the click, because the question is asked and answered while
        // the click is being handled. NAO must leave no file behind.
        ui::MessageBoxScript::queue(QStringLiteral("NAO"));
        QTest::mouseClick(hub->hubWindow().findChild<QPushButton*>(QStringLiteral("BtGravarSenha")), Qt::LeftButton);
        fileAfterNo = QFile::exists(file);
        ui::MessageBoxScript::queue(QStringLiteral("SIM"));
        QTest::mouseClick(hub->hubWindow().findChild<QPushButton*>(QStringLiteral("BtGravarSenha")), Qt::LeftButton);
        // The window may have closed itself after SIM; if not, it is closed here so that the setup
        // call returns.
        if (hub->hubWindow().isVisible())
            hub->panels().closeHubWindow();
    });
    hub->networkLocation().ShowNetworkSetup(0, QStringLiteral("EDICAO"));
    ASSERT_FALSE(serverSide);
    EXPECT_FALSE(fileAfterNo);
    EXPECT_TRUE(ui::programEndRequested());
    ui::clearProgramEnd();

    const auto& boxes = ui::MessageBoxScript::shown();
    // One box for the empty password, then the same question twice, answered NAO and SIM. An
    // ASSERT, as the boxes are indexed below.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("ADM, a senha nao pode ficar em Branco !!!"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Muita Atenção"));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("ADM - Tem certeza que quer colocar senha")));

    // A missing file gives an empty line, which fails the check for the prefix instead of going on
    // to decode nothing.
    const QString line = os::readFirstLine(file).value_or(QString());
    ASSERT_TRUE(line.startsWith(QStringLiteral("senha:")));
    EXPECT_FALSE(line.contains(QLatin1String("s3gr")));
    // The prefix senha: is 6 characters long, so the code starts at index 6. The apostrophe in the
    // password has to survive the way there and back.
    EXPECT_EQ(shell::NetworkLocation::DecodeStoredPassword(line.mid(6)), QStringLiteral("s3gr'3d0"));
    // Only the user that runs the program reads it.
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions{});
    ui::MessageBoxScript::clear();
}

} // namespace
