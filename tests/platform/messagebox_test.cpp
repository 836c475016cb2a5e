/*
 * Checks the message box in three ways: answered by keys, clicks or its own countdown while it
 * really runs, laid out and measured, and replaced by scripted answers through ShowMessageBox. For
 * a running box, answerOf queues the action first and then calls Pergunta, which comes back when
 * the box has been answered; the answer is read from the box after that. The layout tests call
 * layOut directly and compare sizes, colours and visible parts. The pacing scale and the script
 * outlive a single box, so the tests that change them put them back or clear them.
 */
#include "fixtures.h"
#include "qtvalues.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using ui::TDisplayZivara;

namespace {

// Whether the whole text of a shown box is in sight: no scroll bar, and the
// end of the text inside the memo.
bool wholeTextShown(TDisplayZivara& box)
{
    QTextEdit* memo = box.MemoMensagem;
    // A range above 0 means the text is taller than the viewport, even when the bar itself is not
    // showing.
    if (memo->verticalScrollBar()->isVisible() || memo->verticalScrollBar()->maximum() > 0)
        return false;
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    // cursorRect is given in viewport coordinates, so the bottom of the last line compares
    // directly with the viewport's height.
    return memo->cursorRect(end).bottom() <= memo->viewport()->height();
}

// Shows a real dialog and drives it with `act` once it is on the screen.
QString answerOf(const QString& kind, int mode, int timeout, std::function<void(TDisplayZivara&)> act,
                 QStringList* captions = nullptr)
{
    TDisplayZivara box;
    // Queued before Pergunta because that call does not return until the box is answered: the zero
    // timer fires once the dialog's own event loop runs. Capturing by reference holds, since box
    // and act outlive that loop.
    QTimer::singleShot(0, [&] {
        if (captions) {
            QPushButton* counting = box.BtSim->isVisible() ? box.BtSim : box.BtOk;
            // The caption before any tick, still without a count: the first entry of the list.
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
    // The application has no focus widget while none of its windows is active, as on a screen
    // without a window manager; the box still remembers which of its children would have the
    // focus.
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
    // Mode 0 puts the focus on Não and mode -1 on Sim, so the same Enter gives opposite answers.
    // Boxes with only an Ok button end in NAO, the answer a box already holds after layOut.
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
    // The first tick shows the full 3 and the last one 0, so a timeout of 3 takes four ticks,
    // about 60 ms at this scale, and five captions with the one before them. Running out answers
    // SIM although mode 0 focuses Não.
    EXPECT_EQ(answerOf(QStringLiteral("?"), 0, 3, nullptr, &captions), QStringLiteral("SIM"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Sim [ 3 seg ]"),
                                     QStringLiteral("&Sim [ 2 seg ]"), QStringLiteral("&Sim [ 1 seg ]"),
                                     QStringLiteral("&Sim [ 0 seg ]")}));
    captions.clear();
    EXPECT_EQ(answerOf(QStringLiteral("OK"), 0, 2, nullptr, &captions), QStringLiteral("NAO"));
    EXPECT_EQ(captions.last(), QStringLiteral("Ok [ 0 seg ]"));
    // The scale applies to the whole process. The checks above are EXPECTs, which do not leave the
    // test on failure, so this line is reached and later tests get their normal pace.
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
        QColor panel;      // invalid: the form's own face colour
        QColor text;
        bool ok, sim, question;
    };
    // Read from a fresh box, since the face colour depends on the style and palette in use.
    const QColor face = TDisplayZivara().palette().color(QPalette::Window);
    // The length cases sit on both sides of the limit: 79 characters size the box by its text, 80
    // give the fixed width of 469. Yellow and white are put as text on a black panel; red, green
    // and navy colour the panel in their dark shade under white text; black keeps the form's face.
    const Case cases[] = {
        {"long error", 140, "ERRO", 0, ui::clRed, -1, 469, QColor(128, 0, 0), Qt::white, true, false, false},
        {"79 characters are short", 79, "OK", 0, ui::clBlack, 0, 0, face, Qt::black, true, false, false},
        {"80 characters are long", 80, "OK", 0, ui::clGreen, -1, 469, QColor(0, 128, 0), Qt::white, true, false, false},
        {"short question at least 200", 3, "?", 0, ui::clYellow, 200, 0, Qt::black, QColor(255, 255, 0), false, true, true},
        {"positive mode at least 600", 3, "?", 255, ui::clNavy, 600, 0, QColor(0, 0, 128), Qt::white, false, true, true},
        {"mode 5000 does not widen", 3, "ERRO1", 5000, ui::clWhite, 0, 0, Qt::black, Qt::white, false, true, false},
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
        // Other parts of the box may ask for more, hence "at least": a text 500 pixels wide needs
        // a box of 559 or wider.
        if (c.minWidth == 0) {
            // As wide as the text in the memo's own font.
            EXPECT_GE(box.width(), QFontMetrics(box.MemoMensagem->font()).horizontalAdvance(text) + 59);
        }
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Atenção"));
        EXPECT_EQ(box.PnMensagem->palette().color(QPalette::Window), c.panel);
        EXPECT_EQ(box.MemoMensagem->palette().color(QPalette::Text), c.text);
        // The box is laid out but not shown, so isVisible would be false for all its children;
        // isVisibleTo tells whether they would appear with it.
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
            // The 12 pixels between the buttons are left out of the centring. With a box of 600
            // and buttons of 75, Sim starts at 225 and Não at 312, ending at 387: 225 pixels free
            // on the left, 213 on the right.
            EXPECT_EQ(box.BtSim->x(), (box.width() - box.BtSim->width() - box.BtNao->width()) / 2);
            EXPECT_EQ(box.BtNao->x(), box.BtSim->x() + box.BtSim->width() + 12);
        }
        // None of the cases above uses mode 1234, so each expects the flag set; the next test
        // covers the mode without it.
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
    // One answer for three boxes: "a" is no question and leaves the queue alone, "b" takes the
    // SIM, and "c" finds the queue empty and gets NAO.
    ui::MessageBoxScript::queue(QStringLiteral("SIM"));
    EXPECT_EQ(ui::ShowMessageBox(QStringLiteral("a"), QStringLiteral("Aviso")), QStringLiteral("NAO"));
    EXPECT_EQ(ui::ShowMessageBox(QStringLiteral("b"), QStringLiteral("Responda"), QStringLiteral("?")), QStringLiteral("SIM"));
    EXPECT_EQ(ui::ShowMessageBox(QStringLiteral("c"), QStringLiteral("Responda"), QStringLiteral("?")), QStringLiteral("NAO"));
    // An ASSERT, because the lines below index the second entry.
    ASSERT_EQ(ui::MessageBoxScript::shown().size(), 3u);
    EXPECT_EQ(ui::MessageBoxScript::shown()[1].text, QStringLiteral("b"));
    EXPECT_EQ(ui::MessageBoxScript::shown()[1].answer, QStringLiteral("SIM"));
    ui::MessageBoxScript::clear();
}

TEST(MessageBox, BoxesShowTheirWholeText)
{
    // The longest messages of the program and a few short ones.
    struct Case {
        const char* name;
        // A QString rather than a plain literal like kind: these texts hold accents, which the
        // QLatin1String conversion would garble.
        QString text;
        const char* kind;
        ui::TColor colour;
    };
    // Besides real messages, one text brings its own line breaks and one is 300 letters without a
    // space to wrap at.
    const Case cases[] = {
        {"two lines", QStringLiteral("Registro não encontrado !!!"), "OK", ui::clRed},
        {"two-line question", QStringLiteral("Deseja fazer contagem de Estoque automatica ?"), "?", ui::clYellow},
        {"abnormal end",
         QStringLiteral("O Sistema foi Desligado de maneira Incorreta por motivo de queda de energia ou Travamento do micro, este "
                        "tipo de evento poderá causar danos ao Banco de Dados e ao sistema Operacional do seu Micro. Se o "
                        "problema Persistir será necessário comprar um No-Break !!!"),
         "OK", ui::clYellow},
        {"outside backup",
         QStringLiteral("A Zivara Recomenda que seja feito Backup também fora do micro em Disquete ou CD, preferencialmente em "
                        "CD por ser uma midia mas segura, porém se sua base de dados ainda pode ser comportada em um unico "
                        "disquete, crie um disquete para cada dia da semana, se você usa o Sistema em rede o Backup tem que "
                        "ser feito pelo Servidor de Dados !!!, Gostaria de fazer backup para fora do computador Agora ?"),
         "?", ui::clRed},
        {"multi-company restaurant",
         QStringLiteral("MARIA, Você está utilizando o Ruzavir Multi Empresa porém a Empresa [LOJA DO CENTRO] Definida no "
                        "Arquivo de Configuração não foi Encontrada na Tabela de Empresas. Entre na Configuração Global para "
                        "Solucionar o Problema."),
         "OK", ui::clYellow},
        {"update warning",
         QStringLiteral("MARIA, O Supervisor iniciou processo de atualização de Versão do Sistema, você tem 50 segundos pra "
                        "salvar seu trabalho. O sistema será Desligado automaticamente !!!"),
         "ERRO", ui::clRed},
        {"lines of their own", QStringLiteral("Linha um\nLinha dois\nLinha três\nLinha quatro"), "OK", ui::clBlack},
        {"one long word", QString(300, QLatin1Char('W')), "OK", ui::clGreen},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QImage sheet(1000, 3000, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplayZivara box;
        box.layOut(c.text, QStringLiteral("Atenção"), QLatin1String(c.kind), 0, c.colour, 0);
        box.show();
        // Lets the show take effect, so that the scroll bar and the text's position are settled
        // before they are measured.
        QCoreApplication::processEvents();
        EXPECT_TRUE(wholeTextShown(box));
        EXPECT_LE(box.width(), screen.width());
        EXPECT_LE(box.height(), screen.height());
        EXPECT_TRUE(screen.contains(box.geometry()));
        const QImage shot = box.grab().toImage();
        // A box that would pass the sheet's end is not drawn, but y still grows, so those after it
        // are left out too. The copy below therefore limits the height to the sheet's.
        if (y + shot.height() < sheet.height())
            painter.drawImage(0, y, shot);
        y += shot.height() + 6;
        box.hide();
    }
    // The painter must be finished before the image it paints on is copied.
    painter.end();
    testing_support::keepPicture(sheet.copy(0, 0, sheet.width(), std::min(y, sheet.height())), QStringLiteral("messages.png"));

    // A text that cannot fit the screen scrolls, in a box no larger than it.
    TDisplayZivara box;
    // About 16,900 characters with spaces between the words, so the text wraps normally and
    // overflows in height alone.
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QStringLiteral("palavra%1").arg(i);
    box.layOut(words.join(QLatin1Char(' ')), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clBlack, 0);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_LE(box.height(), screen.height());
    EXPECT_LE(box.width(), screen.width());
    EXPECT_TRUE(box.MemoMensagem->verticalScrollBar()->isVisible());
}

} // namespace
