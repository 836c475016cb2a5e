#include "platform/ui/textguard.h"
#include "platform/db/storedtext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/single.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThread>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

// The width of a line edit nobody sized.
constexpr int UnlimitedEdit = 32767;

// Whether the object takes typed text into what it holds.
bool takesText(QObject* o)
{
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(o))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(o))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QAbstractSpinBox*>(o))
        return !e->isReadOnly();
    // An editable list hands its keys to its edit directly, past the filter.
    if (auto* e = qobject_cast<QComboBox*>(o))
        return e->isEditable();
    return false;
}

class TextGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QString typed;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            typed = key->matches(QKeySequence::Paste) && QGuiApplication::clipboard()
                ? QGuiApplication::clipboard()->text()
                : key->text();
            break;
        }
        case QEvent::InputMethod:
            typed = static_cast<QInputMethodEvent*>(event)->commitString();
            break;
        default:
            return false;
        }
        if (typed.isEmpty() || !takesText(watched))
            return false;
        const QString refused = db::unstorableChars(typed);
        if (refused.isEmpty()) {
            sayWhenCut(watched, typed);
            return false;
        }
        ShowMessageBox(refusedCharsMessage(refused), u"Atenção"_s);
        return true;
    }

private:
    // An edit sized to its column takes what fits and drops the rest: the
    // user hears of it once for each stretch of typing.
    void sayWhenCut(QObject* watched, const QString& typed)
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (auto* list = qobject_cast<QComboBox*>(watched))
            edit = list->lineEdit();
        // A masked edit (a date, a CEP) types over its own places and never
        // grows past its mask: nothing of it is ever cut.
        if (!edit || edit->maxLength() >= UnlimitedEdit || !edit->inputMask().isEmpty()
            || !(typed.at(0).isPrint() || typed.at(0).isSurrogate()))
            return;
        const int room = edit->maxLength() - int(edit->text().size() - edit->selectedText().size());
        if (typed.size() <= room) {
            if (said_ == edit)
                said_ = nullptr;
            return;
        }
        if (said_ == edit)
            return;
        said_ = edit;
        ShowMessageBox(textCutMessage(edit->maxLength()), u"Atenção"_s);
    }

    QPointer<QLineEdit> said_;
};

} // namespace

QString refusedCharsMessage(const QString& chars)
{
    return u"Os caracteres \"%1\" não podem ser gravados e não foram aceitos."_s.arg(chars);
}

QString textCutMessage(int width)
{
    return u"O texto passa de %1 caracteres, o tamanho do campo, e foi cortado."_s.arg(width);
}

QString changedValueMessage(const db::ChangedValue& value)
{
    const QString column = value.column.toUpper();
    if (value.code == 1265)
        return u"O valor do campo %1 não cabe no campo e foi gravado cortado."_s.arg(column);
    if (value.code == 1366 && value.serverText.startsWith(u"Incorrect string value"_s))
        return u"O texto do campo %1 tem caracteres que não podem ser gravados e foi gravado com \"?\" no lugar deles."_s
            .arg(column);
    return u"O valor do campo %1 não é aceito pelo campo e foi gravado alterado."_s.arg(column);
}

void installTextGuard()
{
    if (ui::openOne<TextGuard>() || !qApp)
        return;
    qApp->installEventFilter(ui::single<TextGuard>([] { return new TextGuard(qApp); }));
    db::setTextCutHandler([](const QString&, int width) {
        ShowMessageBox(textCutMessage(width), u"Atenção"_s);
    });
    db::setChangedValueHandler([](const db::ChangedValue& value) {
        const QString text = changedValueMessage(value);
        // A statement of a worker thread has its word said by the screens' thread.
        if (QThread::currentThread() == qApp->thread())
            ShowMessageBox(text, u"Atenção"_s);
        else
            QMetaObject::invokeMethod(qApp, [text] { ShowMessageBox(text, u"Atenção"_s); }, Qt::QueuedConnection);
    });
}

} // namespace ui
