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
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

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
        if (refused.isEmpty())
            return false;
        ShowMessageBox(refusedCharsMessage(refused), u"Atenção"_s);
        return true;
    }
};

} // namespace

QString refusedCharsMessage(const QString& chars)
{
    return u"Os caracteres \"%1\" não podem ser gravados e não foram aceitos."_s.arg(chars);
}

QString textCutMessage(const QString& column, int width)
{
    return u"O texto do campo %1 passa de %2 caracteres e foi cortado."_s.arg(column.toUpper()).arg(width);
}

void installTextGuard()
{
    if (ui::openOne<TextGuard>() || !qApp)
        return;
    qApp->installEventFilter(ui::single<TextGuard>([] { return new TextGuard(qApp); }));
    db::setTextCutHandler([](const QString& column, int width) {
        ShowMessageBox(textCutMessage(column, width), u"Atenção"_s);
    });
}

} // namespace ui
