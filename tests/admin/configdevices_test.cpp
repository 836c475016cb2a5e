// The device pages of the configuration screen, driven by keys: the scale
// lists and defaults by model, the fiscal-printer models that are stored at
// once and end the program, the model lock, and the reader test on a serial
// pseudo-terminal played by socat.
#include "configscreen.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/textfiles.h"
#include "spawnself.h"
#include "fixtures.h"
#include "platform/db/sqltext.h"
#include "shell/routines/passwords.h"
#include "shell/dialogs/liberasenha.h"
#include "waitfor.h"
#include <QDir>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace config_testing;

// These tests seed the workstation row configgrl by SQL, open the screen, act on its widgets by
// keys and mouse, and read the row back, so that what the page shows and what the database holds
// are checked apart. The fixture's helpers seed and read the scale columns and look up a column's
// list. SerialPair gives the reader test a terminal to open and a far end to write to. The message
// script, the program-end request, the hub's settings and the port variables outlast a screen, so
// tests clear the messages before they count them and put the rest back after use.
class ConfigDevices : public ConfigScreen {
protected:
    QComboBox* list(const QString& column) const { return qobject_cast<QComboBox*>(screen_->controlOf(column)); }
    // The order baud, stop, data, parity is the one the expected strings of the scale tests are
    // written in.
    QString scaleColumns() const
    {
        return value(QStringLiteral(
            "select concat(balancabaudrate,'|',balancastopbits,'|',balancadatabits,'|',balancaparity) from configgrl"));
    }
    // Only the model varies. Against these serial values the Filizola defaults change all four
    // columns, the Toledo ones change three and keep "2 - sb20". The model goes into the SQL
    // unquoted, so it must hold no apostrophe.
    static void storeScale(const char* model)
    {
        exec(QStringLiteral("update configgrl set balanca='") + QLatin1String(model)
             + QStringLiteral("', balancabaudrate='5 - cbr19200', balancastopbits='2 - sb20', "
                              "balancadatabits='3 - da7', balancaparity='2 - paEven'"));
    }
    // Asks whether the list itself is hidden within its page; the answer does not depend on the
    // page being on display.
    bool stopBitsShown() const
    {
        return screen_->CbBalancaStopbits->isVisibleTo(screen_->page(QStringLiteral("PgBalanca")));
    }
};

TEST_F(ConfigDevices, ScaleModelsSetTheirListsAndDefaults)
{
    struct Case {
        const char* model;
        const char* shown;   // the serial columns once chosen (baud|stop|data|parity)
        bool stopBits;
        // The first entry tells which baud list was loaded: "0 - 2400" for Toledo, "0 - cbr1200"
        // for the two other models.
        const char* firstBaud;
    };
    // Toledo hides the stop bits yet still stores "2 - sb20". The C&F P15 row expects exactly what
    // storeScale seeds, so there the four columns must come out unchanged.
    const Case cases[] = {
        {"Filizola MF-C 30", "3 - cbr9600|0 - sb10|4 - da8|0 - paNone", true, "0 - cbr1200"},
        {"Toledo", "0 - 2400|2 - sb20|1 - 8|0 - Nula", false, "0 - 2400"},
        {"C&F P15", "5 - cbr19200|2 - sb20|3 - da7|2 - paEven", true, "0 - cbr1200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Seeded again on every pass, because the save of the pass before has overwritten the row.
        // The blank model makes the choice below a real change.
        storeScale("");
        open();
        go(QStringLiteral("Balança"));
        choose(screen_->CbBalanca, QString::fromUtf8(c.model));
        EXPECT_EQ(stopBitsShown(), c.stopBits);
        EXPECT_EQ(screen_->CbBalancaBaudrate->itemText(0), QString::fromUtf8(c.firstBaud));
        // Parts 0 and 3 are compared with the lists on the page; parts 1 and 2, stop and data
        // bits, are covered by the whole string read back after the save.
        const QStringList expected = QString::fromUtf8(c.shown).split(u'|');
        EXPECT_EQ(screen_->CbBalancaBaudrate->currentText(), expected[0]);
        EXPECT_EQ(screen_->CbBalancaParity->currentText(), expected[3]);
        // Written into the row, stored by "Salvar".
        EXPECT_EQ(scaleColumns(), QStringLiteral("5 - cbr19200|2 - sb20|3 - da7|2 - paEven"));
        save();
        EXPECT_EQ(scaleColumns(), QString::fromUtf8(c.shown));
        screen_->close();
    }
}

// Opening with Toledo stored puts its defaults on the page without a key being pressed. The row
// changes only when the screen is saved, even if nothing was edited.
TEST_F(ConfigDevices, AStoredToledoGetsItsDefaultsAtOpeningKeptOnlyBySave)
{
    storeScale("Toledo");
    open();
    go(QStringLiteral("Balança"));
    EXPECT_FALSE(stopBitsShown());
    // The row still holds "3 - da7" at this point, so "1 - 8" can only come from the defaults set
    // at opening.
    EXPECT_EQ(screen_->CbBalancaDatabits->currentText(), QStringLiteral("1 - 8"));
    testing_support::keepPicture(screen_, QStringLiteral("configuracao_balanca.png"));
    screen_->close();
    // Closing without a save leaves the four seeded values in the row.
    EXPECT_EQ(scaleColumns(), QStringLiteral("5 - cbr19200|2 - sb20|3 - da7|2 - paEven"));
    open();
    save();
    EXPECT_EQ(scaleColumns(), QStringLiteral("0 - 2400|2 - sb20|1 - 8|0 - Nula"));
    // The restore button writes them again over a changed list.
    go(QStringLiteral("Balança"));
    // Moves parity away from its default "0 - Nula", so that the restore button has something to
    // put back.
    choose(screen_->CbBalancaParity, QStringLiteral("2 - Par"));
    QTest::mouseClick(screen_->CxCfBtRestauraBalanca, Qt::LeftButton);
    EXPECT_EQ(screen_->CbBalancaParity->currentText(), QStringLiteral("0 - Nula"));
}

// Two kinds of model are compared: one that waits for "Salvar" like any other field, and one that
// is stored on choice, shows a message and asks for the program's end.
TEST_F(ConfigDevices, FiscalPrinterModels)
{
    // The serial must be empty too, since a stored one blocks the model list.
    exec(QStringLiteral("update configgrl set impressorafiscal='', identificacaofiscal=''"));
    exec(QStringLiteral("update configgr set jurosmora='1'"));
    const QString marker = hub().sessionMarkerPath();
    // The session marker is created here so that its removal by the restarting model can be seen
    // further down.
    hub().textFiles().EscreveTxt(marker, QStringLiteral("sessao"));
    open();
    go(QStringLiteral("Impressora Fiscal"));
    ui::MessageBoxScript::clear();
    // Any other model is written into the row only.
    choose(screen_->CbFiscal, QStringLiteral("Daruma FS345"));
    // The choice is on the page, but the column is still empty because nothing has been saved.
    EXPECT_EQ(value(QStringLiteral("select impressorafiscal from configgrl")), QString());
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_FALSE(ui::programEndRequested());
    // A pending edit of the network row goes with the choice.
    go(QStringLiteral("Variavéis Globais"));
    // This field belongs to configgr, another table than the printer model's configgrl. It is left
    // unsaved on purpose: "1" is stored and "2,5" is only typed.
    type(edit(QStringLiteral("jurosmora")), QStringLiteral("2,5"));
    go(QStringLiteral("Impressora Fiscal"));
    choose(screen_->CbFiscal, QStringLiteral("Bematech - MP2100 TH FI"));
    EXPECT_EQ(value(QStringLiteral("select impressorafiscal from configgrl")), QStringLiteral("Bematech - MP2100 TH FI"));
    // No save was called, so the typed value reached its table through the choice of the model
    // alone.
    EXPECT_EQ(value(QStringLiteral("select jurosmora from configgr")), QStringLiteral("2,5"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1);
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].text,
              QStringLiteral("ANA, será necessário reinicializar o sistema para armazenar dados, depois pode reativa-lo "
                             "!!! Tecle (Enter)."));
    EXPECT_EQ(ui::MessageBoxScript::shown()[0].colour, ui::clGreen);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(ui::programEndRequested());
    // The request is program-wide, so it is withdrawn here and does not carry over into later
    // checks of it.
    ui::clearProgramEnd();
}

// Arrow keys on a closed list change its current entry at every step. A restarting model must
// therefore wait until the focus leaves, or walking past it would end the program.
TEST_F(ConfigDevices, ArrowsPassingOverAModelThatRestartsTakeItOnlyWhenTheListIsLeft)
{
    exec(QStringLiteral("update configgrl set impressorafiscal='', identificacaofiscal=''"));
    open();
    go(QStringLiteral("Impressora Fiscal"));
    ui::MessageBoxScript::clear();
    QComboBox* box = screen_->CbFiscal;
    choose(box, QStringLiteral("Bematech - MP20-FI"));
    const int restarting = box->findText(QStringLiteral("Bematech - MP2100 TH FI"));
    // findText gives -1 for a missing text, and the loop below would then end without a single key
    // press.
    ASSERT_GT(restarting, 1);
    // Down over the closed list, past the restarting model and one beyond.
    box->setFocus();
    // Stops at the index after the restarting model, so the list needs at least one entry below
    // it.
    while (box->currentIndex() <= restarting)
        QTest::keyClick(box, Qt::Key_Down);
    EXPECT_FALSE(ui::programEndRequested()) << "a model passed over is no choice";
    EXPECT_TRUE(shownTexts().isEmpty());
    QTest::keyClick(box, Qt::Key_Up);
    ASSERT_EQ(box->currentText(), QStringLiteral("Bematech - MP2100 TH FI"));
    // Resting on the restarting model is not yet a choice: the column stays empty while the list
    // keeps the focus.
    EXPECT_EQ(value(QStringLiteral("select impressorafiscal from configgrl")), QString());
    // Leaving the list takes the model it shows.
    edit(QStringLiteral("portafiscal"))->setFocus();
    EXPECT_TRUE(ui::programEndRequested());
    EXPECT_EQ(value(QStringLiteral("select impressorafiscal from configgrl")), QStringLiteral("Bematech - MP2100 TH FI"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 1);
    EXPECT_TRUE(ui::MessageBoxScript::shown()[0].text.contains(QStringLiteral("reinicializar o sistema")));
    ui::clearProgramEnd();
}

// A stored serial blocks the model list and an empty one frees it. The PAF setting hides the box
// around it, which is a separate matter from being blocked.
TEST_F(ConfigDevices, ACapturedPrinterLocksTheModelAndPafHidesIt)
{
    exec(QStringLiteral("update configgrl set impressorafiscal='Daruma FS600', identificacaofiscal='BE0909SC95611234'"));
    open();
    go(QStringLiteral("Impressora Fiscal"));
    EXPECT_FALSE(screen_->CbFiscal->isEnabled());
    EXPECT_EQ(screen_->CbFiscal->currentText(), QStringLiteral("Daruma FS600"));
    EXPECT_TRUE(screen_->BoxModeloImpressora->isVisible());
    testing_support::keepPicture(screen_, QStringLiteral("configuracao_impressorafiscal.png"));
    screen_->close();
    // With the serial emptied the list is enabled again, so the second half shows that PAF hides
    // the box without blocking the list.
    exec(QStringLiteral("update configgrl set identificacaofiscal=''"));
    hub().setSetting(QStringLiteral("VersaoEspecial"), QStringLiteral("PAF"));
    open();
    go(QStringLiteral("Impressora Fiscal"));
    EXPECT_TRUE(screen_->CbFiscal->isEnabled());
    EXPECT_FALSE(screen_->BoxModeloImpressora->isVisible());
    hub().setSetting(QStringLiteral("VersaoEspecial"), QString());
}

// A printer whose serial is stored is changed on purpose only: the button
// asks a supervisor's release (refused, the list stays blocked), the freed
// list takes the new model, the question names both, and "Sim" stores it
// with no serial (the next start captures it) and ends the program; "Não"
// keeps the old model blocked.
TEST_F(ConfigDevices, APrinterIsChangedOnPurposeByASupervisorsRelease)
{
    // The table is emptied so that CHEFE, with the hashed password 1234, is the only user left to
    // give the release.
    exec(QStringLiteral("delete from senhagr"));
    exec(QStringLiteral("insert into senhagr (apelido,tipousuario,senha) values ('CHEFE','SUPERVISOR',")
         + db::quote(shell::HashPassword(QStringLiteral("1234"))) + QLatin1Char(')'));
    exec(QStringLiteral("update configgrl set impressorafiscal='Bematech - MP4000 TH FI', identificacaofiscal='BE0909SC95611234'"));
    // Has to be armed before the click that brings up the release dialog. An empty password stands
    // for a refusal and leaves through the dialog's exit handler; any other is typed and confirmed
    // with Return.
    const auto release = [](const char* password) {
        testing_support::whenShown([password] {
            auto* dialog = qobject_cast<shell::TLiberaSenha*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!*password)
                return dialog->AutorizacaoSenhaSaidaClick();
            QTest::keyClicks(dialog->SenhaAutorizacaoSenha, QLatin1String(password));
            QTest::keyClick(dialog->SenhaAutorizacaoSenha, Qt::Key_Return);
        });
    };
    // The order matters: the refused release and "NAO" leave the row as seeded, so the next pass
    // finds the list blocked again. "SIM" changes the model and empties the serial, so it comes
    // last.
    for (const char* answer : {"", "NAO", "SIM"}) {
        SCOPED_TRACE(answer);
        open();
        go(QStringLiteral("Impressora Fiscal"));
        ASSERT_FALSE(screen_->CbFiscal->isEnabled());
        ASSERT_TRUE(screen_->BtTrocarImpressora->isVisible());
        ui::MessageBoxScript::clear();
        release(*answer ? "1234" : "");
        QTest::mouseClick(screen_->BtTrocarImpressora, Qt::LeftButton);
        if (!*answer) {
            EXPECT_FALSE(screen_->CbFiscal->isEnabled());
            screen_->close();
            continue;
        }
        ASSERT_TRUE(screen_->CbFiscal->isEnabled());
        // The answer is queued before the model is taken, because the question appears as part of
        // taking it.
        ui::MessageBoxScript::queue(QLatin1String(answer));
        // The list dropped down by keys, the new model taken with Enter.
        QComboBox* box = screen_->CbFiscal;
        // Alt+Down opens the list. From then on the keys go to its view, which must be visible
        // before it is sent any.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(testing_support::waitFor([box] { return box->view()->isVisible(); }));
        QTest::keyClick(box->view(), Qt::Key_Down);  // MP4000 -> MP6000
        // MP6000 is one row below MP4000, so three steps up from it end two rows above MP4000.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box->view(), Qt::Key_Up);  // -> MP2100
        QTest::keyClick(box->view(), Qt::Key_Return);
        ASSERT_FALSE(shownTexts().isEmpty());
        EXPECT_EQ(shownTexts()[0], QStringLiteral("ANA, trocar a Impressora Fiscal [Bematech - MP4000 TH FI] por [Bematech - MP2100 TH FI] "
                                                  "nesta estação? O número de série da nova impressora será capturado quando o sistema "
                                                  "for iniciado de novo, e o sistema será fechado agora."));
        if (QByteArray(answer) == "NAO") {
            EXPECT_EQ(screen_->CbFiscal->currentText(), QStringLiteral("Bematech - MP4000 TH FI"));
            EXPECT_FALSE(screen_->CbFiscal->isEnabled());
            EXPECT_FALSE(ui::programEndRequested());
            screen_->close();
            EXPECT_EQ(value(QStringLiteral("select concat(impressorafiscal,'|',identificacaofiscal) from configgrl")),
                      QStringLiteral("Bematech - MP4000 TH FI|BE0909SC95611234"));
            continue;
        }
        // Nothing follows the bar because the serial is now empty.
        EXPECT_EQ(value(QStringLiteral("select concat(impressorafiscal,'|',identificacaofiscal) from configgrl")),
                  QStringLiteral("Bematech - MP2100 TH FI|"));
        EXPECT_TRUE(ui::programEndRequested());
        ui::clearProgramEnd();
    }
}

// A pseudo-terminal pair: the program opens one end, the test plays the
// reader on the other.
class SerialPair {
public:
    // socat creates the two links some time after it starts, so the constructor waits for both
    // paths. ready() is true only if the process started and both links appeared, and must be
    // checked before the pair is used.
    explicit SerialPair(const QString& folder)
        : program_(folder + QStringLiteral("/com")), device_(folder + QStringLiteral("/reader"))
    {
        testing_support::endWithTest(socat_);
        socat_.start(QStringLiteral("socat"),
                     {QStringLiteral("pty,raw,echo=0,link=") + program_, QStringLiteral("pty,raw,echo=0,link=") + device_});
        ready_ = socat_.waitForStarted() && testing_support::waitFor([this] {
            return QFile::exists(program_) && QFile::exists(device_);
        });
    }
    // The wait lets the killed process finish before the QProcess member is destroyed; destroying
    // it while still running would draw a warning from Qt.
    ~SerialPair()
    {
        socat_.kill();
        socat_.waitForFinished();
    }
    bool ready() const { return ready_; }
    QString programEnd() const { return program_; }
    // What is written to the reader's end arrives at the program's end. The file is unbuffered so
    // that the bytes leave at the write itself.
    void send(const QByteArray& bytes)
    {
        QFile out(device_);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        out.write(bytes);
    }
    // The line settings of the program's end as the terminal holds them.
    termios settings() const
    {
        // Zeroed first, so if the port cannot be opened the caller compares against zeros and not
        // against leftover memory.
        termios t{};
        // Line settings belong to the terminal and not to a descriptor, so a second descriptor
        // sees what the program set. O_NOCTTY keeps the terminal from becoming the test's
        // controlling one, and O_NONBLOCK keeps the open from waiting.
        const int fd = ::open(QFile::encodeName(program_).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            ::tcgetattr(fd, &t);
            ::close(fd);
        }
        return t;
    }

private:
    QProcess socat_;
    QString program_;
    QString device_;
    bool ready_ = false;
};

TEST_F(ConfigDevices, ReaderTestOpensThePortAsSetAndShowsTheDigits)
{
    QTemporaryDir folder;
    // Declared after the folder, so it is destroyed first and socat is gone before the folder with
    // its links is removed.
    SerialPair pair(folder.path());
    ASSERT_TRUE(pair.ready());
    // Points the port name com2 at the pseudo-terminal; the seeded com1 is replaced by com2 on the
    // page below.
    qputenv("ZIVARA_COM2", pair.programEnd().toLocal8Bit());
    exec(QStringLiteral("update configgrl set leitorporta='com1', leitorbaudrate='9600', leitordatabits='8', "
                        "leitorstopbits='1', leitorparity='Even'"));
    open();
    go(QStringLiteral("Leitor Serial"));
    choose(list(QStringLiteral("leitorporta")), QStringLiteral("com2"));
    choose(list(QStringLiteral("leitorbaudrate")), QStringLiteral("4800"));
    choose(list(QStringLiteral("leitordatabits")), QStringLiteral("7"));
    choose(list(QStringLiteral("leitorstopbits")), QStringLiteral("2"));
    ui::MessageBoxScript::clear();
    screen_->CxCfBtTestarLeitor->setFocus();
    QTest::keyClick(screen_->CxCfBtTestarLeitor, Qt::Key_Space);
    // An empty message list means the port opened; a failure would show its text here.
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    // The settings on the page are stored by the test.
    EXPECT_EQ(value(QStringLiteral("select concat(leitorporta,'|',leitorbaudrate,'|',leitordatabits,'|',leitorstopbits) "
                                   "from configgrl")),
              QStringLiteral("com2|4800|7|2"));
    const termios t = pair.settings();
    EXPECT_EQ(cfgetispeed(&t), speed_t(B4800));
    // A pseudo-terminal always keeps eight data bits: the port's own
    // setting is what was asked of the line.
    EXPECT_EQ(screen_->ComPort1->dataBits(), QSerialPort::Data7);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);

    // The letters are dropped, so the field shows 123456 filled with 44 blanks to 50 characters.
    pair.send("123456abc");
    const QString first = QStringLiteral("123456").leftJustified(50);
    EXPECT_TRUE(testing_support::waitFor([&] { return screen_->CxCfResultadoLeitor->text() == first; }))
        << screen_->CxCfResultadoLeitor->text().toStdString();
    // The digits are added to those already shown and the line end is dropped: 123456 and 78 give
    // 12345678 with 42 blanks.
    pair.send("78\r\n");
    const QString both = QStringLiteral("12345678").leftJustified(50);
    EXPECT_TRUE(testing_support::waitFor([&] { return screen_->CxCfResultadoLeitor->text() == both; }))
        << screen_->CxCfResultadoLeitor->text().toStdString();
    testing_support::keepPicture(screen_, QStringLiteral("configuracao_leitor.png"));

    // A rate the port does not take keeps the one it had.
    choose(list(QStringLiteral("leitorbaudrate")), QStringLiteral("19200"));
    screen_->CxCfBtTestarLeitor->setFocus();
    QTest::keyClick(screen_->CxCfBtTestarLeitor, Qt::Key_Space);
    const termios kept = pair.settings();
    EXPECT_EQ(cfgetispeed(&kept), speed_t(B4800));
    qunsetenv("ZIVARA_COM2");
}

// The path behind com3 does not exist, so the open fails. The row must keep com1 and 9600 although
// the page shows com3 and 2400, which means the settings may be stored only once the port has
// opened.
TEST_F(ConfigDevices, AReaderPortThatCannotOpenIsReportedAndNothingStored)
{
    qputenv("ZIVARA_COM3", "/nonexistent/zivara-port");
    exec(QStringLiteral("update configgrl set leitorporta='com1', leitorbaudrate='9600'"));
    open();
    go(QStringLiteral("Leitor Serial"));
    choose(list(QStringLiteral("leitorporta")), QStringLiteral("com3"));
    choose(list(QStringLiteral("leitorbaudrate")), QStringLiteral("2400"));
    ui::MessageBoxScript::clear();
    screen_->CxCfBtTestarLeitor->setFocus();
    QTest::keyClick(screen_->CxCfBtTestarLeitor, Qt::Key_Space);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("ANA, Não foi possível abrir a Porta Serial [com3]")))
        << shownTexts()[0].toStdString();
    EXPECT_EQ(value(QStringLiteral("select concat(leitorporta,'|',leitorbaudrate) from configgrl")),
              QStringLiteral("com1|9600"));
    qunsetenv("ZIVARA_COM3");
}

} // namespace
