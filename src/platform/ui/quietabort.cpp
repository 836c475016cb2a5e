#include "platform/ui/quietabort.h"
#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtCore/QDebug>
#include <exception>

namespace ui {

namespace {
std::function<void(const QString&)>& errorHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}
bool insideHandler = false;
} // namespace

void quietAbort() { throw QuietAbort(); }

namespace {
bool loopRunning = false;
bool endRequested = false;
int endCode = 0;
} // namespace

void endProgram(int code) { throw EndProgram{code}; }
bool mainLoopRunning() { return loopRunning; }
void setMainLoopRunning(bool running) { loopRunning = running; }
bool programEndRequested() { return endRequested; }
int programEndCode() { return endCode; }
void clearProgramEnd()
{
    endRequested = false;
    endCode = 0;
}

void requestProgramEnd(int code)
{
    endRequested = true;
    endCode = code;
    // Modal windows end their own loops; the main loop, when it runs, ends
    // too. (Asking a loop that does not run yet to end would make every later
    // loop return at once.)
    for (int guard = 0; guard < 64; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible())
            modal->hide();
    }
    if (mainLoopRunning())
        QCoreApplication::exit(code);
}

void setUnexpectedErrorHandler(std::function<void(const QString&)> handler)
{
    errorHandler() = std::move(handler);
}

void reportUnexpectedError(const QString& text)
{
    qWarning().noquote() << "Zivara:" << text;
    // A handler that fails in turn does not recurse.
    if (errorHandler() && !insideHandler) {
        insideHandler = true;
        try {
            errorHandler()(text);
        } catch (...) {
        }
        insideHandler = false;
    }
}

namespace {
int quietAborts = 0;
}

int quietAbortsSoFar() { return quietAborts; }

bool runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const QuietAbort&) {
        ++quietAborts;
    } catch (const EndProgram& e) {
        requestProgramEnd(e.code);
    } catch (const std::exception& e) {
        reportUnexpectedError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportUnexpectedError(QStringLiteral("exceção desconhecida"));
    }
    return false;
}

} // namespace ui
