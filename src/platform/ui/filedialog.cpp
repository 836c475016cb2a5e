#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include <QFileDialog>
#include <QStringList>
#include <deque>

namespace ui {

namespace {
struct FileScript {
    std::deque<QString> paths;
    QStringList asked;
};
FileScript& fileScript()
{
    static FileScript s;
    return s;
}
} // namespace

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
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
        FileScript& s = fileScript();
        s.asked << filter + QLatin1Char('@') + folder;
        if (s.paths.empty())
            return {};
        const QString path = s.paths.front();
        s.paths.pop_front();
        return path;
    }
    return QFileDialog::getOpenFileName(parent, QString(), folder, qtFileFilter(filter));
}

void FileDialogScript::queue(const QString& path) { fileScript().paths.push_back(path); }

void FileDialogScript::clear()
{
    fileScript().paths.clear();
    fileScript().asked.clear();
}

const QStringList& FileDialogScript::asked() { return fileScript().asked; }

} // namespace ui
