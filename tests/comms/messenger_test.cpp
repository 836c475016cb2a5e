// The messenger between two workstations of one server, driven as its users
// drive it: who is present, the poll's flag of a waiting message, the chat
// (what is written, shown, stamped and moved to the history), the notice,
// the quick activity and the task-alert list.
#include "fixtures.h"
#include "refusedrows.h"
#include "comms/comms_api.h"
#include "comms/course/professor.h"
#include "comms/messenger/megafone.h"
#include "comms/messenger/sinalo.h"
#include "comms/mktfilme.h"
#include "comms/messenger/sinaloalerta.h"
#include "comms/messenger/sinalodialogo.h"
#include "comms/messenger/sinalodisplay.h"
#include "comms/sinalousuario.h"
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "waitfor.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::StringLiterals;
using namespace comms::internal;

namespace {

class Mensageiro : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(u"msg"_s);
        for (const char* t : {"usuario", "conversa", "conversahst", "senhagr", "atendcli", "andamat", "concluid", "andamhs",
                              "contador", "icatividade", "assunto", "priori", "cliente", "clicont"})
            (*hub_)->schema().RebuildTable(QLatin1String(t), false);
        (*hub_)->schema().RebuildTable(u"loc\\sinaloalerta"_s, false);
        comms::registerScreens();
    }
    static void TearDownTestSuite() { hub_.reset(); }
    void SetUp() override
    {
        for (const char* t : {"usuario", "conversa", "conversahst", "senhagr", "atendcli", "andamat", "sinaloalerta"})
            exec(u"delete from `db`."_s + QLatin1String(t));
        exec(u"insert into `db`.senhagr (apelido,setor,tipousuario) values ('ANA','VENDAS','NORMAL'),('BETO','SUPORTE','NORMAL'),"
             "('CARLA','SUPORTE','NORMAL'),('DEVEZI','','NORMAL')"_s);
        login(u"ANA"_s);
        hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 10:00"_s);
        hub().setSetting(u"EmpresaPadrao"_s, u"LOJA"_s);
        hub().setSetting(u"FuncionarioVirtual"_s, u"DEVEZI"_s);
        hub().clock().TimerSinalo->stop();
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::setActive(true);
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TSinaloDialogo*>(w) || qobject_cast<TSinaloDisplay*>(w) || qobject_cast<TSinaloAgendamentoTarefas*>(w)
                || qobject_cast<TSinaloUsuario*>(w) || w->inherits("comms::internal::TAtendimento"))
                open << w;
        for (const QPointer<QWidget>& w : open)
            delete w.data();
        hub().clock().TimerSinalo->stop();
        ui::MessageBoxScript::clear();
    }

    static shell::HubContext& hub() { return **hub_; }
    static QString sql(QString text) { return text.replace(u"`db`"_s, u'`' + hub_->folder().base() + u'`'); }
    static void exec(const QString& text) { ASSERT_TRUE(serverExec(sql(text))) << qPrintable(sql(text)); }
    static QString value(const QString& text) { return serverValue(sql(text)); }
    static QStringList rows(const QString& text) { return serverRows(sql(text)); }
    static void login(const QString& user) { hub().setSetting(u"ApelidoUsuario"_s, user); }
    static void present(const QString& user, const QString& stamp, const QString& sexo = u"M"_s)
    {
        exec(u"insert into `db`.usuario (usuario,dataatividade,sexo) values ('"_s + user + u"',"_s
             + (stamp.isEmpty() ? u"null"_s : u"'"_s + stamp + u"'"_s) + u",'"_s + sexo + u"')"_s);
    }
    static void message(const QString& from, const QString& to, const QString& sent, const QString& text)
    {
        exec(u"insert into `db`.conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) values ('"_s + from + u"','"_s + to
             + u"','"_s + sent + u"','"_s + text + u"')"_s);
    }

    // One pass of the list, run on its thread, its result on the screen.
    static void pass(TSinaloUsuario& list)
    {
        QSignalSpy applied(&list, &TSinaloUsuario::passApplied);
        list.startPass();
        ASSERT_TRUE(applied.wait(10000));
    }
    static QStringList tree(const TSinaloUsuario& list)
    {
        QStringList out;
        for (int i = 0; i < list.Tree->topLevelItemCount(); ++i)
            out << list.Tree->topLevelItem(i)->text(0) + u':' + QString::number(TSinaloUsuario::iconOf(list.Tree->topLevelItem(i)));
        return out;
    }
    static TSinaloDialogo* chat(const QString& partner)
    {
        TSinaloDialogo* w = openChat(hub(), partner);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    static void type(TSinaloDialogo* w, const QString& text)
    {
        w->MemoDigitacao->setFocus();
        w->MemoDigitacao->setPlainText(text);
        QTest::keyClick(w->MemoDigitacao, Qt::Key_Return);
    }

    static inline std::unique_ptr<TestHub> hub_;
};

// ------------------------------------------------------------ presence

TEST_F(Mensageiro, PassListsOthersByPresenceAndExpiresStaleStamps)
{
    present(u"ANA"_s, u"2024-06-10 10:00:00"_s, u"F"_s);
    present(u"BETO"_s, u"2024-06-10 09:59:00"_s);       // a minute behind: present
    present(u"CARLA"_s, u"2024-06-10 09:59:00"_s, u"F"_s);  // same stamp: after Beto by name
    present(u"DIEGO"_s, u"2024-06-10 09:58:00"_s);      // two minutes behind: absent
    present(u"EVA"_s, QString(), u""_s);
    present(u"ZECA"_s, u"2024-06-10 10:00:00"_s, u""_s);

    // Showing the list runs its first pass.
    TSinaloUsuario list(hub());
    QSignalSpy applied(&list, &TSinaloUsuario::passApplied);
    list.show();
    ASSERT_TRUE(applied.wait(10000));
    EXPECT_EQ(tree(list), (QStringList{u"Zeca:1"_s, u"Beto:1"_s, u"Carla:5"_s, u"Diego:2"_s, u"Eva:2"_s}));
    EXPECT_EQ(value(u"select count(*) from `db`.usuario where usuario='DIEGO' and dataatividade is null"_s), u"1"_s);
    EXPECT_EQ(value(u"select dataatividade from `db`.usuario where usuario='BETO'"_s), u"10/06/24 09:59:00"_s);
    // The timer runs again once the pass is over.
    EXPECT_TRUE(list.TempoMensagem->isActive());
    keepPicture(&list, u"messenger-list.png"_s);
}

// A user who logs in as the shop's only user gets no list yet; it shows by
// itself once another user of the shop has logged in.
TEST_F(Mensageiro, AUserAloneGetsTheListOnceAnotherLogsIn)
{
    exec(u"delete from `db`.senhagr where apelido<>'ANA'"_s);
    auto* list = new TSinaloUsuario(hub());
    comms::reopenMessengerList(hub());
    EXPECT_FALSE(list->isVisible());
    auto* waiting = list->findChild<QTimer*>(u"EsperaUsuario"_s);
    ASSERT_TRUE(waiting && waiting->isActive());
    // Its looks quickened a thousandfold while the test waits on them.
    struct Pace {
        ~Pace() { hub().clock().setPace(1); }
    } pace;
    hub().clock().setPace(0.001);
    // A look with nobody else logged in: still no list.
    QSignalSpy looked(waiting, &QTimer::timeout);
    ASSERT_TRUE(looked.wait(10000));
    EXPECT_FALSE(list->isVisible());
    // BETO made and logged in on another workstation.
    exec(u"insert into `db`.senhagr (apelido,setor,tipousuario) values ('BETO','SUPORTE','NORMAL')"_s);
    present(u"BETO"_s, u"2024-06-10 10:00:00"_s);
    EXPECT_TRUE(testing_support::waitFor([&] { return list->isVisible(); }, 10000));
    EXPECT_FALSE(waiting->isActive());
}

TEST_F(Mensageiro, TheCountersMinimiseTheListWhileTheyAreOpen)
{
    TSinaloUsuario list(hub());
    QSignalSpy applied(&list, &TSinaloUsuario::passApplied);
    list.show();
    ASSERT_TRUE(applied.wait(10000));
    ASSERT_FALSE(list.isMinimized());
    // Two counters (the sale's and the rental's): the list comes back when
    // the last one closes.
    QWidget sale, rental, other;
    sale.setObjectName(u"Balcao"_s);
    rental.setObjectName(u"CnBalcao"_s);
    other.setObjectName(u"Outra"_s);
    other.show();
    EXPECT_FALSE(list.isMinimized());
    sale.show();
    EXPECT_TRUE(list.isMinimized());
    rental.show();
    sale.close();
    EXPECT_TRUE(list.isMinimized());
    rental.close();
    EXPECT_FALSE(list.isMinimized());
    EXPECT_TRUE(list.isVisible());
}

TEST_F(Mensageiro, PassFlagsOneSenderAndAnnouncesItUnlessItsChatIsOpen)
{
    present(u"BETO"_s, u"2024-06-10 10:00:00"_s);
    present(u"CARLA"_s, u"2024-06-10 10:00:00"_s);
    message(u"BETO"_s, u"Ana"_s, u"2024-06-10 09:58:00"_s, u"oi"_s);
    message(u"CARLA"_s, u"Ana"_s, u"2024-06-10 09:59:00"_s, u"olá"_s);

    TSinaloUsuario list(hub());
    pass(list);
    const QStringList shown = tree(list);
    EXPECT_EQ(shown.filter(u":3"_s).size(), 1) << qPrintable(shown.join(u' '));
    const QString flagged = shown.filter(u":3"_s).value(0).section(u':', 0, 0);
    EXPECT_EQ(hub().setting(u"UsuarioMensagemSinalo"_s), flagged);
    EXPECT_TRUE(hub().clock().TimerSinalo->isActive());
    EXPECT_EQ(hub().clock().TimerSinaloTag, shown.indexOf(flagged + u":3"_s));

    // With the chat open the window comes forward and no notice follows.
    hub().clock().TimerSinalo->stop();
    exec(u"delete from `db`.conversa"_s);
    TSinaloDialogo* beto = new TSinaloDialogo(hub(), u"Beto"_s);
    beto->showMinimized();
    beto->Leitura->stop();  // the chat reads no more while the pass runs
    message(u"BETO"_s, u"Ana"_s, u"2024-06-10 09:58:00"_s, u"oi"_s);
    pass(list);
    EXPECT_EQ(tree(list).filter(u":3"_s), QStringList{u"Beto:3"_s});
    EXPECT_FALSE(hub().clock().TimerSinalo->isActive());
    EXPECT_FALSE(beto->isMinimized());
    delete beto;

    // A sender who is not in the list flags nothing.
    exec(u"delete from `db`.conversa"_s);
    message(u"FANTASMA"_s, u"Ana"_s, u"2024-06-10 09:58:00"_s, u"boo"_s);
    pass(list);
    EXPECT_TRUE(tree(list).filter(u":3"_s).isEmpty());
    EXPECT_FALSE(hub().clock().TimerSinalo->isActive());
    // ... and hides no later sender: the oldest of those listed is flagged.
    message(u"CARLA"_s, u"Ana"_s, u"2024-06-10 09:59:30"_s, u"e aí"_s);
    message(u"BETO"_s, u"Ana"_s, u"2024-06-10 09:59:00"_s, u"oi"_s);
    pass(list);
    EXPECT_EQ(tree(list).filter(u":3"_s), QStringList{u"Beto:3"_s});
    EXPECT_EQ(hub().setting(u"UsuarioMensagemSinalo"_s), u"Beto"_s);
}

// ------------------------------------------------------------ chat

TEST_F(Mensageiro, MessageIsWrittenAsTypedShownOnceAndMovedToTheHistory)
{
    login(u"BETO"_s);
    TSinaloDialogo* toAna = chat(u"Ana"_s);
    type(toAna, u"   "_s);  // blanks only: nothing
    type(toAna, u"D'Ávila 50%"_s);
    EXPECT_EQ(rows(u"select concat(usuarioorigem,'|',usuariodestino,'|',assunto,'|',ifnull(datahorarecebido,'-')) as x "
                   "from `db`.conversa"_s),
              QStringList{u"BETO|Ana|D'Ávila 50%|-"_s});
    EXPECT_EQ(toAna->Conversa->toPlainText().count(u"Escreve em"_s), 1);
    delete toAna;

    login(u"ANA"_s);
    hub().setSetting(u"DataHoraDisplay"_s, u"10/06/2024 10:05"_s);
    // A message that arrives between the read and the receipt stays unread.
    db::Connection::setStatementObserver([](const db::Connection&, const QString& statement) {
        if (statement.startsWith(u"select recno from conversa where recno in"_s))
            serverExec(sql(u"insert into `db`.conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) values "
                           "('BETO','Ana','2024-06-10 10:04:00','segunda')"_s));
    });
    TSinaloDialogo* fromBeto = chat(u"Beto"_s);
    db::Connection::setStatementObserver({});
    EXPECT_TRUE(fromBeto->Conversa->toPlainText().contains(u"D'Ávila 50%"_s));
    EXPECT_FALSE(fromBeto->Conversa->toPlainText().contains(u"segunda"_s));
    EXPECT_TRUE(fromBeto->Conversa->document()->toHtml().contains(u"#ff0000"_s));
    EXPECT_EQ(fromBeto->soundsPlayed, 1);
    EXPECT_EQ(rows(u"select concat(assunto,'|',datahorarecebido) as x from `db`.conversahst"_s),
              QStringList{u"D'Ávila 50%|2024-06-10 10:05:00"_s});
    EXPECT_EQ(rows(u"select concat(assunto,'|',ifnull(datahorarecebido,'-')) as x from `db`.conversa"_s),
              QStringList{u"segunda|-"_s});

    // The next tick shows it.
    fromBeto->LeituraTimer();
    EXPECT_TRUE(fromBeto->Conversa->toPlainText().contains(u"segunda"_s));
    EXPECT_EQ(fromBeto->soundsPlayed, 2);
    EXPECT_EQ(value(u"select count(*) from `db`.conversa"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.conversahst"_s), u"2"_s);
    keepPicture(fromBeto, u"messenger-chat.png"_s);
}

// A chat reads once at its opening, even as it becomes the active window;
// brought back to the front later, it shows at once what came meanwhile.
TEST_F(Mensageiro, AChatBroughtBackToTheFrontShowsWhatCameAtOnce)
{
    login(u"ANA"_s);
    message(u"BETO"_s, u"Ana"_s, u"2024-06-10 10:00:00"_s, u"primeira"_s);
    int receipts = 0;
    db::Connection::setStatementObserver([&receipts](const db::Connection&, const QString& statement) {
        receipts += statement.startsWith(u"insert into conversahst"_s);
    });
    TSinaloDialogo* fromBeto = chat(u"Beto"_s);
    fromBeto->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fromBeto));
    EXPECT_EQ(receipts, 1);
    EXPECT_TRUE(fromBeto->Conversa->toPlainText().contains(u"primeira"_s));
    // Another window in front; a message comes; the chat brought back.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    message(u"BETO"_s, u"Ana"_s, u"2024-06-10 10:01:00"_s, u"segunda"_s);
    EXPECT_FALSE(fromBeto->Conversa->toPlainText().contains(u"segunda"_s));
    fromBeto->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fromBeto));
    db::Connection::setStatementObserver({});
    EXPECT_TRUE(fromBeto->Conversa->toPlainText().contains(u"segunda"_s));
    EXPECT_EQ(fromBeto->soundsPlayed, 2);
    EXPECT_EQ(receipts, 2);
    EXPECT_EQ(value(u"select count(*) from `db`.conversa"_s), u"0"_s);
    delete fromBeto;
}

// A receipt the server refuses leaves the rows unread: they are not shown
// (nor announced) again at each read, and are stamped once the server takes
// the receipt.
TEST_F(Mensageiro, AReceiptThatFailsShowsTheMessageOnceAndIsTriedAgain)
{
    message(u"BETO"_s, u"Ana"_s, u"2024-06-10 09:58:00"_s, u"primeira"_s);
    testing_support::RefusedChanges receipts(hub_->folder().base(), u"conversa"_s, testing_support::RefusedChanges::Delete);
    TSinaloDialogo* fromBeto = chat(u"Beto"_s);
    fromBeto->Leitura->stop();
    EXPECT_EQ(fromBeto->soundsPlayed, 1);
    fromBeto->LeituraTimer();
    EXPECT_EQ(fromBeto->soundsPlayed, 1);
    EXPECT_EQ(fromBeto->Conversa->toPlainText().count(u"primeira"_s), 1);
    // A new one is shown with the first still waiting for its receipt.
    message(u"BETO"_s, u"Ana"_s, u"2024-06-10 09:59:00"_s, u"segunda"_s);
    fromBeto->LeituraTimer();
    EXPECT_EQ(fromBeto->soundsPlayed, 2);
    EXPECT_EQ(fromBeto->Conversa->toPlainText().count(u"primeira"_s), 1);
    EXPECT_EQ(fromBeto->Conversa->toPlainText().count(u"segunda"_s), 1);
    EXPECT_EQ(value(u"select count(*) from `db`.conversahst"_s), u"0"_s);

    receipts.lift();
    fromBeto->LeituraTimer();
    EXPECT_EQ(fromBeto->soundsPlayed, 2);
    EXPECT_EQ(value(u"select count(*) from `db`.conversa"_s), u"0"_s);
    EXPECT_EQ(rows(u"select assunto from `db`.conversahst order by datahoraenviado"_s),
              (QStringList{u"primeira"_s, u"segunda"_s}));
    EXPECT_EQ(fromBeto->Conversa->toPlainText().count(u"primeira"_s), 1);
}

// A message the server refuses is not shown as sent: it stays in the box,
// and the user is told to send it again.
TEST_F(Mensageiro, AMessageTheServerDidNotStoreStaysInTheBox)
{
    login(u"BETO"_s);
    TSinaloDialogo* toAna = chat(u"Ana"_s);
    {
        const testing_support::RefusedChanges refused(hub_->folder().base(), u"conversa"_s, testing_support::RefusedChanges::Insert);
        type(toAna, u"Chego as 10"_s);
    }
    EXPECT_EQ(value(u"select count(*) from `db`.conversa"_s), u"0"_s);
    EXPECT_EQ(toAna->MemoDigitacao->toPlainText(), u"Chego as 10"_s);
    EXPECT_FALSE(toAna->Conversa->toPlainText().contains(u"Chego as 10"_s));
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.contains(u"não foi gravada no servidor"_s))
        << ui::MessageBoxScript::shown().back().text.toStdString();
    // Sent again once the server takes it.
    QTest::mouseClick(toAna->findChild<QPushButton*>(u"BtEnviar"_s), Qt::LeftButton);
    EXPECT_EQ(rows(u"select concat(usuarioorigem,'|',assunto) as x from `db`.conversa"_s), QStringList{u"BETO|Chego as 10"_s});
    EXPECT_TRUE(toAna->MemoDigitacao->toPlainText().isEmpty());
}

// Long pastes into the typing box, over an empty box or over a selection,
// then sent with Enter: the box keeps the bound, says when it cut, and the
// row holds exactly what the box held (the sanitizer build runs it too).
TEST_F(Mensageiro, LongPastesKeepTheBoundAndAreSentWhole)
{
    const struct {
        const char* name;
        QString pasted;
        bool overSelection;
        qsizetype kept;
        bool told;
    } cases[] = {{"4.000 ç", QString(4000, u'ç'), false, 4000, false},
                 {"4.001 ç", QString(4001, u'ç'), false, 4000, true},
                 {"4.000 ç over a selection", QString(4000, u'ç'), true, 4000, false},
                 {"4.001 ç over a selection", QString(4001, u'ç'), true, 4000, true},
                 {"1 MB", QString(1024 * 1024, u'ç'), false, 4000, true},
                 {"1 MB over a selection", QString(1024 * 1024, u'ç'), true, 4000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"delete from `db`.conversa"_s);
        TSinaloDialogo* w = chat(u"Beto"_s);
        w->MemoDigitacao->setFocus();
        if (c.overSelection) {
            QTest::keyClicks(w->MemoDigitacao, u"rascunho"_s);
            QTest::keyClick(w->MemoDigitacao, Qt::Key_A, Qt::ControlModifier);
        }
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(w->MemoDigitacao, Qt::Key_V, Qt::ControlModifier);
        const QString held = w->MemoDigitacao->toPlainText();
        EXPECT_EQ(held.size(), c.kept);
        EXPECT_EQ(held, QString(c.kept, u'ç'));
        EXPECT_EQ(w->AvisoLimite->isVisible(), c.told);
        QTest::keyClick(w->MemoDigitacao, Qt::Key_Return);
        EXPECT_EQ(value(u"select char_length(convert(assunto using utf8mb4)) from `db`.conversa"_s), QString::number(c.kept));
        EXPECT_TRUE(w->MemoDigitacao->toPlainText().isEmpty());
        EXPECT_TRUE(w->Conversa->toPlainText().contains(held));
        delete w;
    }
}

// Many unread messages: each read takes the oldest up to its bound and
// says how many wait; the next reads bring the rest in their order, none
// shown twice or lost; the conversation keeps its last part only.
TEST_F(Mensageiro, ManyUnreadMessagesComeInOrderABoundAtATime)
{
    const int total = 4 * TSinaloDialogo::rowsPerRead + 20;
    exec(u"insert into `db`.conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) "
         "with recursive n(i) as (select 1 union all select i+1 from n where i<"_s + QString::number(total)
         + u") select 'BETO','Ana','2024-06-10 09:00:00',concat('msg-',lpad(i,4,'0'),'.') from n"_s);
    TSinaloDialogo* w = chat(u"Beto"_s);
    w->Leitura->stop();
    const auto shown = [&] {
        static const QRegularExpression number(u"msg-(\\d{4})\\."_s);
        QList<int> seen;
        for (auto m = number.globalMatch(w->Conversa->toPlainText()); m.hasNext();)
            seen << m.next().captured(1).toInt();
        return seen;
    };
    QList<int> expected;
    for (int i = 1; i <= TSinaloDialogo::rowsPerRead; ++i)
        expected << i;
    EXPECT_EQ(shown(), expected);
    EXPECT_TRUE(w->AvisoEspera->isVisible());
    EXPECT_EQ(w->AvisoEspera->text(), u"Mais %1 mensagens de Beto aguardam: chegam nas próximas leituras, de %2 em %2, em ordem."_s.arg(
                                          total - TSinaloDialogo::rowsPerRead).arg(TSinaloDialogo::rowsPerRead));
    for (int read = 0; read < 4; ++read)
        w->LeituraTimer();
    for (int i = TSinaloDialogo::rowsPerRead + 1; i <= total; ++i)
        expected << i;
    // Each once, in order; the conversation keeps its last part only.
    const QList<int> last = shown();
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last, expected.mid(expected.indexOf(last.front())));
    EXPECT_EQ(last.back(), total);
    EXPECT_GT(last.front(), 1);
    EXPECT_LE(w->Conversa->document()->blockCount(), TSinaloDialogo::shownBlocks);
    EXPECT_FALSE(w->AvisoEspera->isVisible());
    EXPECT_EQ(value(u"select count(*) from `db`.conversa"_s), u"0"_s);
    EXPECT_EQ(value(u"select count(distinct assunto) from `db`.conversahst"_s), QString::number(total));
    delete w;
}

TEST_F(Mensageiro, LongTextsAreCutAtTheBoundTypedOrStoredAndBothLinesReadTheSameMoment)
{
    // A paste of a megabyte keeps the bound and says what to do.
    TSinaloDialogo* toBeto = chat(u"Beto"_s);
    QApplication::clipboard()->setText(QString(1024 * 1024, u'z'));
    toBeto->MemoDigitacao->setFocus();
    QTest::keyClick(toBeto->MemoDigitacao, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(toBeto->MemoDigitacao->toPlainText().size(), TSinaloDialogo::messageBound);
    EXPECT_TRUE(toBeto->AvisoLimite->isVisible());
    EXPECT_TRUE(toBeto->AvisoLimite->text().contains(u"Enviar"_s));
    QTest::keyClick(toBeto->MemoDigitacao, Qt::Key_Return);
    EXPECT_EQ(value(u"select length(assunto) from `db`.conversa"_s), u"4000"_s);
    EXPECT_FALSE(toBeto->AvisoLimite->isVisible());
    // Own line: the working moment as "dd/mm/yyyy hh:mm".
    EXPECT_TRUE(toBeto->Conversa->toPlainText().contains(u" Ana [ Escreve em 10/06/2024 10:00 ]"_s))
        << qPrintable(toBeto->Conversa->toPlainText().left(200));
    delete toBeto;

    // A row of 17 MB written by another program: shown cut, stamped
    // received and moved on; a character split by the read is left out.
    exec(u"delete from `db`.conversa"_s);
    exec(u"insert into `db`.conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) values "
         "('BETO','Ana','2024-06-10 09:58:00',concat('x',repeat('á',8500000)))"_s);
    TSinaloDialogo* fromBeto = chat(u"Beto"_s);
    const QString shown = fromBeto->Conversa->toPlainText();
    EXPECT_TRUE(shown.contains(u"mensagem cortada"_s));
    EXPECT_TRUE(shown.contains(u"x"_s + QString(TSinaloDialogo::messageBound - 1, u'á') + u'\n'));
    EXPECT_FALSE(shown.contains(QString(TSinaloDialogo::messageBound, u'á')));
    EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
    // Received line: the sending moment as "dd/mm/yyyy hh:mm".
    EXPECT_TRUE(shown.contains(u" Beto [ Escreve em 10/06/2024 09:58 ]"_s)) << qPrintable(shown.left(200));
    EXPECT_EQ(value(u"select count(*) from `db`.conversa"_s), u"0"_s);
    EXPECT_EQ(value(u"select concat(length(assunto),'|',datahorarecebido) from `db`.conversahst"_s),
              u"17000001|2024-06-10 10:00:00"_s);
    // The window still answers.
    type(fromBeto, u"recebi"_s);
    EXPECT_EQ(value(u"select assunto from `db`.conversa"_s), u"recebi"_s);
    delete fromBeto;
}

TEST_F(Mensageiro, DistributionAndTheAutomationAccount)
{
    for (const auto& [who, stamp] : {std::pair{u"BETO"_s, u"2024-06-10 10:00:00"_s}, {u"CARLA"_s, QString()},
                                     {u"XOLT"_s, u"2024-06-10 10:00:00"_s}, {u"DEVEZI"_s, u"2024-06-10 10:00:00"_s},
                                     {u"ANA"_s, u"2024-06-10 10:00:00"_s}})
        present(who, stamp);
    TSinaloDialogo* w = chat(u"Beto"_s);
    QTest::mouseClick(w->findChild<QPushButton*>(u"BtDistribuir"_s), Qt::LeftButton);
    ASSERT_TRUE(w->PnDistribuir->isVisible());
    ASSERT_EQ(w->ListaOnLine->count(), 1);
    EXPECT_EQ(w->ListaOnLine->item(0)->text(), u"Beto"_s);
    EXPECT_EQ(w->ListaOnLine->item(0)->checkState(), Qt::Checked);
    ASSERT_EQ(w->ListaOffLine->count(), 1);
    EXPECT_EQ(w->ListaOffLine->item(0)->checkState(), Qt::Unchecked);
    QTest::mouseClick(w->BtMarcarOffLine, Qt::LeftButton);
    EXPECT_EQ(w->BtMarcarOffLine->text(), u"Desmarcar Todos"_s);
    // An empty text is distributed all the same.
    QTest::mouseClick(w->findChild<QPushButton*>(u"BtDistribuirEnviar"_s), Qt::LeftButton);
    EXPECT_EQ(rows(u"select concat(usuariodestino,'|',assunto) as x from `db`.conversa order by recno"_s),
              (QStringList{u"Beto|"_s, u"Carla|"_s}));
    EXPECT_FALSE(w->PnDistribuir->isVisible());

    // A recipient the server refuses stays marked, with the text, and is
    // named; the others are sent and unmarked.
    exec(u"delete from `db`.conversa"_s);
    testing_support::RefusedChanges toCarla(hub_->folder().base(), u"conversa"_s, testing_support::RefusedChanges::Insert,
                                            u"new.usuariodestino='Carla'"_s);
    QTest::mouseClick(w->findChild<QPushButton*>(u"BtDistribuir"_s), Qt::LeftButton);
    QTest::mouseClick(w->BtMarcarOffLine, Qt::LeftButton);
    w->MemoDigitacao->setPlainText(u"Reunião às 14h"_s);
    QTest::mouseClick(w->findChild<QPushButton*>(u"BtDistribuirEnviar"_s), Qt::LeftButton);
    toCarla.lift();
    EXPECT_EQ(rows(u"select concat(usuariodestino,'|',assunto) as x from `db`.conversa"_s), QStringList{u"Beto|Reunião às 14h"_s});
    EXPECT_EQ(w->MemoDigitacao->toPlainText(), u"Reunião às 14h"_s);
    ASSERT_FALSE(ui::MessageBoxScript::shown().empty());
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.contains(u"para Carla não foi gravada"_s))
        << ui::MessageBoxScript::shown().back().text.toStdString();
    EXPECT_TRUE(w->PnDistribuir->isVisible());
    EXPECT_EQ(w->ListaOnLine->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->ListaOffLine->item(0)->checkState(), Qt::Checked);
    // Sent again: Carla alone.
    QTest::mouseClick(w->findChild<QPushButton*>(u"BtDistribuirEnviar"_s), Qt::LeftButton);
    EXPECT_EQ(rows(u"select concat(usuariodestino,'|',assunto) as x from `db`.conversa order by recno"_s),
              (QStringList{u"Beto|Reunião às 14h"_s, u"Carla|Reunião às 14h"_s}));
    EXPECT_TRUE(w->MemoDigitacao->toPlainText().isEmpty());
    EXPECT_FALSE(w->PnDistribuir->isVisible());
    delete w;

    // After the automation account speaks, replies go nowhere and the
    // window closes by itself.
    exec(u"delete from `db`.conversa"_s);
    message(u"DEVEZI"_s, u"Ana"_s, u"2024-06-10 09:59:00"_s, u"Backup feito"_s);
    QPointer<TSinaloDialogo> bot = chat(u"Devezi"_s);
    EXPECT_TRUE(bot->TempoDevezi->isActive());
    type(bot, u"obrigada"_s);
    EXPECT_TRUE(bot->Conversa->toPlainText().contains(u"obrigada"_s));
    EXPECT_EQ(value(u"select count(*) from `db`.conversa"_s), u"0"_s);
    bot->TempoDevezi->setInterval(0);
    bot->TempoDevezi->start();
    EXPECT_TRUE(testing_support::waitFor([&] { return bot.isNull(); }, 5000));
}

// The previous user's chats close at a user switch, whatever the list holds
// and whether or not it comes back.
TEST_F(Mensageiro, AUserSwitchClosesEveryChat)
{
    TSinaloUsuario list(hub());
    pass(list);  // nobody present: the list is empty
    ASSERT_EQ(list.Tree->topLevelItemCount(), 0);
    QPointer<TSinaloDialogo> beto = chat(u"Beto"_s);
    list.closeByProgram();
    EXPECT_FALSE(beto && beto->isVisible());

    // The list is not shown again (a shop of one user): the chats close all the same.
    QPointer<TSinaloDialogo> carla = chat(u"Carla"_s);
    exec(u"delete from `db`.senhagr where apelido<>'ANA'"_s);
    comms::reopenMessengerList(hub());
    EXPECT_FALSE(carla && carla->isVisible());
    EXPECT_FALSE(list.isVisible());
    // A second user made and logged in elsewhere: the list comes to Ana at
    // its look's pace (quickened here).
    hub().clock().setPace(0.001);
    exec(u"insert into `db`.senhagr (apelido,setor,tipousuario) values ('BETO','SUPORTE','NORMAL')"_s);
    present(u"BETO"_s, u"2024-06-10 10:00:00"_s);
    EXPECT_TRUE(waitFor([&] { return list.isVisible(); }));
    hub().clock().setPace(1);
    pass(list);
    EXPECT_EQ(tree(list).size(), 1);
    list.closeByProgram();
}

// The tallest a window grew while it lived.
class TallestSeen : public QObject {
public:
    int tallest = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            tallest = std::max(tallest, static_cast<QWidget*>(watched)->height());
        return false;
    }
};

TEST_F(Mensageiro, NoticeNamesTheSenderOpensTheChatAndSlidesAway)
{
    hub().clock().ShowMessengerPopup(u"Mensagem"_s, u"de"_s, u"Beto"_s, 0);
    TSinaloDisplay* popup = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TSinaloDisplay*>(w))
            popup = p;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Memo->toPlainText(), u"\nMensagem\nde\nBeto"_s);
    EXPECT_EQ(popup->height(), 0);
    TallestSeen seen;
    popup->installEventFilter(&seen);
    QPointer<TSinaloDisplay> alive = popup;

    // A click on the text opens the chat with the sender.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup->Memo->viewport(), &release);
    bool opened = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        opened |= qobject_cast<TSinaloDialogo*>(w) && w->windowTitle() == u"Beto"_s;
    EXPECT_TRUE(opened);

    // It grows to its height, waits, shrinks and goes by itself.
    EXPECT_TRUE(testing_support::waitFor([&] { return alive.isNull(); }, 10000));
    EXPECT_EQ(seen.tallest, 200);
}

// A pop-up still sliding and a chat still open when their program ends (or
// a new start in the same process) go with its hub: none of their timers
// runs on a hub that is gone.
TEST_F(Mensageiro, TheMessengersWindowsGoWithTheirHub)
{
    auto ending = std::make_unique<TestHub>(u"msgfim"_s);
    QPointer<QWidget> popup = showMessengerPopup(**ending, {QString(), u"Mensagem"_s, u"de"_s, u"Beto"_s}, 0);
    QPointer<QWidget> talk = openChat(**ending, u"BETO"_s);
    ASSERT_TRUE(popup && talk);
    ending.reset();
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(talk.isNull());
}

// ------------------------------------------------------------ quick activity

TEST_F(Mensageiro, QuickActivityIsUrgentDueAtOnceAndKeepsTheTexts)
{
    TZivaraMegafone quick(hub());
    quick.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&quick));
    auto* siga = quick.findChild<QPushButton*>(u"SigaInclusao"_s);
    QTest::mouseClick(siga, Qt::LeftButton);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, u"ANA, Título da atividade não pode ficar em branco !!!"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.atendcli"_s), u"0"_s);

    quick.Titulo->setText(u"Loja 2"_s);
    quick.Responsavel->setEditText(u"BETO"_s);
    quick.Descricao->setPlainText(u"Trocar o cabo; 50% \"já\" d'água"_s);
    quick.Privado->setChecked(true);
    QTest::mouseClick(siga, Qt::LeftButton);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text, u"ANA, Atividade Registrada !!!"_s);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().colour, ui::clGreen);
    EXPECT_EQ(rows(u"select concat_ws('|',setor,privado,atendente,cliente,contato,assunto,prioridade,responsavel,resumoproblema,"
                   "problema,inicio=prazoconclusao,prazoconclusao) as x from `db`.atendcli"_s),
              QStringList{u"SUPORTE|T|ANA|Loja 2|ANA|Fast job|Urgente|BETO|Fast job|Trocar o cabo; 50% \"já\" d'água|1|"
                          "2024-06-10 10:00:00"_s});
    EXPECT_EQ(rows(u"select replace(andamento,'\\r\\n','|') as x from `db`.andamat order by recno"_s),
              (QStringList{u"<- Criador -> |Trocar o cabo; 50% \"já\" d'água"_s,
                           u"<- Responsável Atenção -> |Trocar o cabo; 50% \"já\" d'água"_s}));
    // The fields empty for the next one; the private tick stays.
    EXPECT_TRUE(quick.Titulo->text().isEmpty());
    EXPECT_TRUE(quick.Privado->isChecked());

    // A responsible who is no user is taken, with no sector.
    quick.Titulo->setText(u"Visita"_s);
    quick.Responsavel->setEditText(u"TERCEIRO"_s);
    quick.Descricao->setPlainText(u"ver"_s);
    QTest::mouseClick(siga, Qt::LeftButton);
    EXPECT_EQ(value(u"select concat('[',setor,']') from `db`.atendcli where responsavel='TERCEIRO'"_s), u"[]"_s);

    // One the server refuses is told in red, and its texts stay.
    testing_support::RefusedChanges refused(hub_->folder().base(), u"atendcli"_s, testing_support::RefusedChanges::Insert);
    quick.Titulo->setText(u"Retorno"_s);
    quick.Responsavel->setEditText(u"BETO"_s);
    quick.Descricao->setPlainText(u"ligar"_s);
    QTest::mouseClick(siga, Qt::LeftButton);
    refused.lift();
    EXPECT_EQ(value(u"select count(*) from `db`.atendcli where cliente='Retorno'"_s), u"0"_s);
    EXPECT_TRUE(ui::MessageBoxScript::shown().back().text.contains(u"não foi registrada"_s));
    EXPECT_EQ(ui::MessageBoxScript::shown().back().colour, ui::clRed);
    EXPECT_EQ(quick.Titulo->text(), u"Retorno"_s);
    EXPECT_EQ(quick.Responsavel->currentText(), u"BETO"_s);
    EXPECT_EQ(quick.Descricao->toPlainText(), u"ligar"_s);
}

// ------------------------------------------------------------ alert list

TEST_F(Mensageiro, AlertListReschedulesDiscardsFiltersAndEmptiesOnClose)
{
    exec(u"insert into `db`.andamat (recno,numero,atendente,prazo) values (7,'AT-00000001/24','ANA','2024-06-20 18:00:00'),"
         "(8,'AT-00000001/24','ANA','2024-06-21 18:00:00')"_s);
    exec(u"insert into `db`.sinaloalerta (recnorelacionado,aplicativorelacionado,clienteassunto,atividade,situacao,datahoraaviso,"
         "documento) values (7,'Andamento','Loja','Cabo','Andamento Alerta','2024-06-10 09:00:00','AT-00000001/24'),"
         "(8,'Andamento','Loja','Rede','Andamento Alerta','2024-06-10 09:01:00','AT-00000001/24'),"
         "(3,'Durediv','Loja','Nota','Não Visto','2024-06-10 09:02:00','AT-00000001/24'),"
         "(4,'Durediv','Loja','Pagar','Atrasado','2024-06-10 09:03:00','AT-00000001/24')"_s);
    hub().clock().TempoAlerta->stop();
    hub().clock().TempoAlertaTimer();
    TSinaloAgendamentoTarefas* list = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<TSinaloAgendamentoTarefas*>(w))
            list = l;
    ASSERT_NE(list, nullptr);
    QPointer<TSinaloAgendamentoTarefas> alive = list;
    // It slides open from nothing.
    ASSERT_TRUE(testing_support::waitFor([&] { return list->height() == 200; }, 5000));
    EXPECT_EQ(list->DbgAlerta->rowCount(), 4);
    EXPECT_EQ(list->BtNaoVisto->text(), u"1 Não Visto"_s);
    EXPECT_EQ(list->BtAlerta->text(), u"2 Alerta"_s);
    EXPECT_TRUE(hub().clock().TimerSaidaSinaloAlerta->isActive());
    EXPECT_FALSE(hub().clock().Ativador->isActive());

    // Only a step's alert shows the re-schedule panel.
    list->DbgAlerta->setCurrentCell(2, 0);
    EXPECT_FALSE(list->PnRedefinir->isVisibleTo(list));
    list->DbgAlerta->setCurrentCell(0, 0);
    EXPECT_TRUE(list->PnRedefinir->isVisibleTo(list));

    // "Siga" with no period chosen yet: the delay chosen last in this run
    // (none in a run's first list: now); then "2 horas".
    const QDateTime now(QDate(2024, 6, 10), QTime(10, 0));
    const QString first = now.addSecs(TSinaloAgendamentoTarefas::delayOf(QString())).toString(u"dd/MM/yy HH:mm:ss"_s);
    QTest::mouseClick(list->findChild<QPushButton*>(u"BtAlertaSiga"_s), Qt::LeftButton);
    EXPECT_EQ(value(u"select alerta from `db`.andamat where recno=7"_s), first);
    EXPECT_EQ(list->DbgAlerta->rowCount(), 3);
    list->DbgAlerta->setCurrentCell(0, 0);
    list->CbPeriodo->setCurrentText(u"2 horas"_s);
    QTest::mouseClick(list->findChild<QPushButton*>(u"BtAlertaSiga"_s), Qt::LeftButton);
    EXPECT_EQ(value(u"select alerta from `db`.andamat where recno=8"_s), u"10/06/24 12:00:00"_s);
    EXPECT_EQ(value(u"select count(*) from `db`.sinaloalerta"_s), u"2"_s);
    // The empty item repeats the last delay.
    EXPECT_EQ(TSinaloAgendamentoTarefas::delayOf(QString()), 7200);

    // The filter selects the accented code.
    QTest::mouseClick(list->BtNaoVisto, Qt::LeftButton);
    ASSERT_EQ(list->DbgAlerta->rowCount(), 1);
    EXPECT_EQ(list->DbgAlerta->item(0, 2)->text(), u"Nota"_s);
    keepPicture(list, u"messenger-alerts.png"_s);

    // Closing empties the table and starts the alert timers again.
    list->close();
    EXPECT_TRUE(testing_support::waitFor([&] { return alive.isNull(); }, 5000));
    EXPECT_EQ(value(u"select count(*) from `db`.sinaloalerta"_s), u"0"_s);
    EXPECT_TRUE(hub().clock().Ativador->isActive());
    EXPECT_TRUE(hub().clock().TempoAlerta->isActive());
    hub().clock().Ativador->stop();
    hub().clock().TempoAlerta->stop();
}

TEST_F(Mensageiro, DiscardPutsTheStepsAlertOnItsDeadline)
{
    exec(u"insert into `db`.andamat (recno,numero,atendente,prazo,alerta) values (9,'AT-00000002/24','ANA','2024-06-20 18:00:00',"
         "'2024-06-10 09:00:00')"_s);
    exec(u"insert into `db`.sinaloalerta (recnorelacionado,aplicativorelacionado,situacao,datahoraaviso) values "
         "(9,'Andamento','Andamento Alerta','2024-06-10 09:00:00')"_s);
    auto* list = new TSinaloAgendamentoTarefas(hub());
    list->show();
    ASSERT_TRUE(testing_support::waitFor([&] { return list->height() == 200; }, 5000));
    list->DbgAlerta->setCurrentCell(0, 0);
    QTest::mouseClick(list->findChild<QPushButton*>(u"BtDescartar"_s), Qt::LeftButton);
    EXPECT_EQ(value(u"select alerta from `db`.andamat where recno=9"_s), u"20/06/24 18:00:00"_s);
    EXPECT_EQ(list->DbgAlerta->rowCount(), 0);
    list->close();
    hub().clock().Ativador->stop();
    hub().clock().TempoAlerta->stop();
}

// ------------------------------------------------------------ picture viewer

TEST_F(Mensageiro, PictureLargerThanTheScreenIsShownSmallerAndStaysUnderTheMouse)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TMktFilme viewer(hub());
    QPixmap big(area.width() + 500, area.height() + 400);
    big.fill(Qt::darkCyan);
    viewer.ImFoto->setPixmap(big);
    viewer.DisplayFoto(u"Foto do Produto"_s);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_EQ(viewer.windowTitle(), u"Foto do Produto"_s);
    EXPECT_LE(viewer.width(), area.width() - 80);
    EXPECT_LE(viewer.height(), area.height() - 80);
    EXPECT_TRUE(viewer.width() == area.width() - 80 || viewer.height() == area.height() - 80);
    QTest::mouseMove(&viewer, QPoint(10, 10));
    QTest::mouseMove(&viewer, QPoint(60, 40));
    QApplication::processEvents();
    EXPECT_TRUE(viewer.isVisible());
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}

// ------------------------------------------------------------ course

TEST_F(Mensageiro, CourseLessonsPlayTheirClipFromTheirStartAndHoldTheIdleFilm)
{
    const Lesson l = parseLesson(u"&Fornecedores [ TAB01 ] (00:06:20)"_s);
    EXPECT_EQ(l.clip, u"TAB01"_s);
    EXPECT_EQ(l.startPosition, 1900);
    EXPECT_EQ(l.caption, u"Fornecedores [ TAB01 ] (00:06:20)"_s);
    EXPECT_EQ(courseTime(1900), u"06:20"_s);
    EXPECT_EQ(courseTime(5 * 3725), u"01:02:05"_s);

    QTimer* idle = hub().clock().TempoFilme;
    idle->setInterval(60000);
    idle->start();
    QDir(hub().programFolder()).mkpath(u"curso"_s);
    QFile clip(hub().programFolder() + u"/curso/TAB01.avi"_s);
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write("RIFF");
    clip.close();

    QStringList played;
    TProfessor::standIn = [&](const QString& caption, const QString& file, int start) {
        played << caption + u'|' + QFileInfo(file).fileName() + u'|' + QString::number(start);
    };
    QPointer<TProfessor> course = new TProfessor(hub());
    course->Mostrar(QString(), QString(), QString());
    EXPECT_FALSE(idle->isActive());
    hub().clock().restartIdleTimer();
    EXPECT_FALSE(idle->isActive());

    // Every lesson is offered, the presentation (no hint at all) too, and
    // it plays nothing; a menu item plays its lesson.
    QAction* fornecedores = nullptr;
    QAction* presentation = nullptr;
    int disabled = 0;
    for (QAction* area : course->Menu->actions())
        for (QAction* item : area->menu()->actions()) {
            disabled += item->isEnabled() ? 0 : 1;
            if (item->text() == u"Fornecedores"_s)
                fornecedores = item;
            if (item->text() == u"Apresentação do Sistema"_s)  // its hint is empty
                presentation = item;
        }
    EXPECT_EQ(disabled, 0);
    ASSERT_NE(presentation, nullptr);
    EXPECT_TRUE(presentation->isEnabled());
    const size_t boxes = ui::MessageBoxScript::shown().size();
    presentation->trigger();
    EXPECT_TRUE(played.isEmpty());
    EXPECT_EQ(ui::MessageBoxScript::shown().size(), boxes);
    ASSERT_NE(fornecedores, nullptr);
    fornecedores->trigger();
    EXPECT_EQ(played, QStringList{u"Fornecedores [ TAB01 ] (00:06:20)|TAB01.avi|1900"_s});

    // A clip that is not there is told.
    course->TocaCurso(u"Kits [ EST02 ] (00:01:07)"_s);
    EXPECT_EQ(ui::MessageBoxScript::shown().back().text,
              u"ANA Arquivo de Som "_s + hub().programFolder() + u"/curso/EST02.avi não encontrado !!! Tecle (Enter)."_s);
    EXPECT_EQ(played.size(), 1);
    course->close();
    EXPECT_TRUE(testing_support::waitFor([&] { return course.isNull(); }, 5000));
    EXPECT_TRUE(idle->isActive());
    idle->stop();

    // A lesson given to the course plays and leaves no course window.
    shell::Screens::open(hub(), QString(comms::screens::Mostrar), {QString(), u"TAB01"_s, u"Clientes"_s});
    EXPECT_EQ(played.last(), u"Clientes|TAB01.avi|0"_s);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool left = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        left |= qobject_cast<TProfessor*>(w) && w->isVisible();
    EXPECT_FALSE(left);
    QFile::remove(hub().programFolder() + u"/curso/TAB01.avi"_s);
    TProfessor::standIn = {};
    hub().clock().TempoFilme->stop();
}

} // namespace
