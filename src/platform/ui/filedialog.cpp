/*
 * Asks the user for a file to open through Qt's dialog, or, while the message boxes are scripted,
 * answers from a first-in, first-out queue of paths. Both ways pass through OpenFileName, so a
 * script queues its paths before the code that asks for them runs.
 */
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include <QFileDialog>
#include <QStringList>
#include <deque>

namespace ui {

namespace {
std::deque<QString>& queuedPaths()
{
    static std::deque<QString> paths;
    return paths;
}
} // namespace

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Walks whole pairs, so a last name without patterns is dropped: "Bmp|*.bmp;*.dib|All" gives
    // just "Bmp (*.bmp *.dib)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A name that already shows its patterns keeps them as they are.
        const QString name = parts[i];
        out << (name.contains(QLatin1Char('(')) ? name.section(QLatin1Char('('), 0, 0).trimmed() : name)
                   + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString OpenFileName(QWidget* parent, const QString& filter, const QString& folder)
{
    if (MessageBoxScript::active()) {
        std::deque<QString>& paths = queuedPaths();
        // An empty queue answers as a dismissed dialog does.
        if (paths.empty())
            return {};
        const QString path = paths.front();
        paths.pop_front();
        return path;
    }
    return QFileDialog::getOpenFileName(parent, QString(), folder, qtFileFilter(filter));
}

void FileDialogScript::queue(const QString& path) { queuedPaths().push_back(path); }

void FileDialogScript::clear() { queuedPaths().clear(); }

} // namespace ui
