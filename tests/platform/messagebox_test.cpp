#include "printers.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using ui::TDisplayZivara;

namespace {

int screenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }

int expectedHeight(int lines)
{
    return screenWidth() > 800 ? lines * 25 + 47 + 40 : lines * 19 + 47 + 23;
}

// Shows a real dialog and drives it with `act` once it is on the screen.
QString answerOf(const QString& kind, int mode, int timeout, std::function<void(TDisplayZivara&)> act,
                 QStringList* captions = nullptr)
{
    TDisplayZivara box;
    QTimer::singleShot(0, [&] {
        if (captions) {
            QPushButton* counting = box.BtSim->isVisible() ? box.BtSim : box.BtOk;
            captions->append(counting->text());
            // Runs after the dialog's own tick handler.
            QObject::connect(box.TempoResposta, &QTimer::timeout, [counting, captions] {
                captions->append(counting->text());
            });
        }
        if (act)
            act(box);
    });
    box.Pergunta(QStringLiteral("Maria, confirma a operação !!!"), QStringLiteral("Responda-me"), kind, mode,
                 ui::clYellow, timeout);
    return box.answer();
}

void pressEnter(TDisplayZivara& box)
{
    QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : box.focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, Qt::Key_Return);
}

TEST(MessageBox, KeysAndButtonsAnswer)
{
    struct Case {
        const char* name;
        const char* kind;
        int mode;
        std::function<void(TDisplayZivara&)> act;
        const char* answer;
    };
    const Case cases[] = {
        {"question, Enter on the focused Não", "?", 0, pressEnter, "NAO"},
        {"question in mode -1, Enter on Sim", "?", -1, pressEnter, "SIM"},
        {"ERRO1 asks too", "ERRO1", -1, pressEnter, "SIM"},
        {"click on Sim", "?", 0, [](TDisplayZivara& b) { QTest::mouseClick(b.BtSim, Qt::LeftButton); }, "SIM"},
        {"close button", "?", -1, [](TDisplayZivara& b) { b.close(); }, "NAO"},
        {"Ok box, Enter", "OK", 0, pressEnter, "NAO"},
        {"unknown kind behaves as OK", "Sucesso", 0, pressEnter, "NAO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerOf(QLatin1String(c.kind), c.mode, 0, c.act), QLatin1String(c.answer));
    }
}

TEST(MessageBox, CountDownAnswersByItself)
{
    // One tick of 15 ms in place of the second.
    const double saved = ui::pacingScale();
    ui::setPacingScale(0.015);
    QStringList captions;
    EXPECT_EQ(answerOf(QStringLiteral("?"), 0, 3, nullptr, &captions), QStringLiteral("SIM"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Sim [ 3 seg ]"),
                                     QStringLiteral("&Sim [ 2 seg ]"), QStringLiteral("&Sim [ 1 seg ]"),
                                     QStringLiteral("&Sim [ 0 seg ]")}));
    captions.clear();
    EXPECT_EQ(answerOf(QStringLiteral("OK"), 0, 2, nullptr, &captions), QStringLiteral("NAO"));
    EXPECT_EQ(captions.last(), QStringLiteral("Ok [ 0 seg ]"));
    ui::setPacingScale(saved);
}

TEST(MessageBox, LayoutByKindModeLengthAndColour)
{
    struct Case {
        const char* name;
        int length;
        const char* kind;
        int mode;
        ui::TColor colour;
        int minWidth;      // -1: exact width below
        int width;
        int lines;
        QColor panel;      // invalid: the form's own face colour
        QColor text;
        bool ok, sim, question;
    };
    const QColor face = TDisplayZivara().palette().color(QPalette::Window);
    const Case cases[] = {
        {"long error", 140, "ERRO", 0, ui::clRed, -1, 469, 4, QColor(128, 0, 0), Qt::white, true, false, false},
        {"79 characters are short", 79, "OK", 0, ui::clBlack, 0, 0, 2, face, Qt::black, true, false, false},
        {"80 characters are long", 80, "OK", 0, ui::clGreen, -1, 469, 3, QColor(0, 128, 0), Qt::white, true, false, false},
        {"short question at least 200", 3, "?", 0, ui::clYellow, 200, 0, 2, Qt::black, QColor(255, 255, 0), false, true, true},
        {"positive mode at least 600", 3, "?", 255, ui::clNavy, 600, 0, 2, QColor(0, 0, 128), Qt::white, false, true, true},
        {"mode 5000 does not widen", 3, "ERRO1", 5000, ui::clWhite, 0, 0, 2, Qt::black, Qt::white, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplayZivara box;
        const QString text(c.length, QLatin1Char('x'));
        box.layOut(text, QStringLiteral("Atenção"), QLatin1String(c.kind), c.mode, c.colour, 0);
        if (c.minWidth < 0) {
            EXPECT_EQ(box.width(), c.width);
        } else {
            EXPECT_GE(box.width(), c.minWidth);
        }
        if (c.minWidth == 0) {
            EXPECT_EQ(box.width(), box.Lb->sizeHint().width() + 59 + 30);
        }
        EXPECT_EQ(box.height(), expectedHeight(c.lines));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Atenção"));
        EXPECT_EQ(box.PnMensagem->palette().color(QPalette::Window), c.panel);
        EXPECT_EQ(box.MemoMensagem->palette().color(QPalette::Text), c.text);
        EXPECT_EQ(box.BtOk->isVisibleTo(&box), c.ok);
        EXPECT_EQ(box.BtSim->isVisibleTo(&box), c.sim);
        EXPECT_EQ(box.BtNao->isVisibleTo(&box), c.sim);
        EXPECT_EQ(box.Interrogacao->isVisibleTo(&box), c.question);
        EXPECT_EQ(box.Exclamacao->isVisibleTo(&box), !c.question);
        EXPECT_EQ(box.MemoMensagem->toPlainText(), QLatin1Char('\n') + text + QLatin1Char('\n'));
        EXPECT_EQ(box.answer(), QStringLiteral("NAO"));
        if (c.ok) {
            EXPECT_EQ(box.BtOk->x(), (box.width() - box.BtOk->width()) / 2);
        }
        if (c.sim) {
            EXPECT_EQ(box.BtSim->x(), (box.width() - box.BtSim->width() - box.BtNao->width()) / 2);
            EXPECT_EQ(box.BtNao->x(), box.BtSim->x() + box.BtSim->width() + 12);
        }
        EXPECT_EQ(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.mode != 1234);
    }
}

TEST(MessageBox, NormalWindowInMode1234)
{
    TDisplayZivara box;
    box.layOut(QStringLiteral("x"), QStringLiteral("c"), QStringLiteral("OK"), 1234, ui::clBlack, 0);
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(MessageBox, ScriptAnswersQuestionsInOrderAndRecordsEveryBox)
{
    ui::MessageBoxScript::clear();
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_EQ(ui::ShowMessageBox(QStringLiteral("a"), QStringLiteral("Aviso")), QStringLiteral("NAO"));
    EXPECT_EQ(ui::ShowMessageBox(QStringLiteral("b"), QStringLiteral("Responda"), QStringLiteral("?")), QStringLiteral("SIM"));
    EXPECT_EQ(ui::ShowMessageBox(QStringLiteral("c"), QStringLiteral("Responda"), QStringLiteral("?")), QStringLiteral("NAO"));
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 3u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[1].text, QStringLiteral("b"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[1].answer, QStringLiteral("SIM"));
    ui::MessageBoxScript::clear();
}

} // namespace
