/*
 * Application-wide event filter that turns each box's Show event into a recorded text and caption
 * and a pending click. The reply is picked at once, by text first and then from the queue, but the
 * click waits for a zero timer. The constructor saves the scripted-answer flag and the destructor
 * restores it.
 */
#include "boxanswers.h"
#include "platform/ui/messagebox.h"
#include <algorithm>

namespace testing_support {

namespace {

bool editorOpen()
{
    // Item views parent their cell editors to the viewport, so a visible child widget there counts
    // as an open editor.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->isVisible())
            for (QObject* child : view->viewport()->children())
                if (auto* editor = qobject_cast<QWidget*>(child); editor && editor->isVisible())
                    return true;
    return false;
}

} // namespace

BoxAnswers::BoxAnswers(std::initializer_list<const char*> answers) : scripted_(ui::MessageBoxScript::active())
{
    for (const char* a : answers)
        answers_.push_back(QString::fromLatin1(a));
    ui::MessageBoxScript::setActive(false);
    qApp->installEventFilter(this);
}

BoxAnswers::~BoxAnswers()
{
    qApp->removeEventFilter(this);
    ui::MessageBoxScript::setActive(scripted_);
}

bool BoxAnswers::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<ui::TDisplayZivara*>(watched);
    if (!box)
        return false;
    // Two nested boxes count 1, 2, then 1 on a hide; the guard keeps a box shown before the filter
    // from driving it negative.
    if (event->type() == QEvent::Hide && open_ > 0)
        --open_;
    if (event->type() != QEvent::Show)
        return false;
    mostOpen = std::max(mostOpen, ++open_);
    texts << box->MemoMensagem->toPlainText().trimmed();
    if (qEnvironmentVariableIsSet("ZIVARA_STEPS_LOG"))
        qInfo("box shown: %s", qPrintable(texts.back()));
    captions << box->windowTitle();
    if (editorOpen())
        ++metOpenEditor;
    QString answer;
    // The earliest matching entry wins and is erased, so a question asked twice needs two entries.
    const auto asked = std::find_if(byText_.begin(), byText_.end(), [&](const auto& q) { return texts.back().contains(q.first); });
    if (asked != byText_.end()) {
        answer = asked->second;
        byText_.erase(asked);
    } else {
        answer = answers_.empty() ? QStringLiteral("NAO") : answers_.front();
        if (!answers_.empty())
            answers_.pop_front();
    }
    QTimer::singleShot(0, box, [box, answer] {
        // A visible Ok ignores the reply, though it is already spent.
        QPushButton* button = box->BtOk->isVisible() ? box->BtOk
                              : answer == QStringLiteral("SIM") ? box->BtSim
                                                                : box->BtNao;
        ui::runGuarded([&] { QTest::mouseClick(button, Qt::LeftButton); });
    });
    return false;
}

} // namespace testing_support
