/*
 * Turns a name typed by the user into a full path confined to one folder, and asks before an
 * existing file is replaced. exportFilePath makes the checks and signals a refusal with an empty
 * path, which exportNameInside turns into a message. mayReplaceFile then asks about a path that
 * passed. Nothing here writes the file itself.
 */
#include "shell/routines/exportfiles.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/settings.h"
#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

QString nickname() { return cfg::get(currentSettings(), cfg::ApelidoUsuario); }

// Whether `path` is `folder` or below it.
bool below(const QString& folder, const QString& path)
{
    const QString f = QDir::cleanPath(folder);
    // The added slash keeps a sibling out: "/a/bc" is not below "/a/b". A root folder already ends
    // in one.
    return path == f || path.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

} // namespace

QString exportFilePath(const QString& folder, const QString& typed)
{
    const QString name = typed.trimmed();
    // Backslash, tilde and drive forms are tested by hand because isAbsolutePath follows the
    // platform's rules and can take "C:x" for a relative name.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('~'))
        || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return {};
    const QString unified = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& part : unified.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + unified);
    // A name such as "." cleans to the folder itself, which is no file.
    if (!below(base, path) || path == base)
        return {};
    // A link on the way may lead elsewhere: where the file would really be
    // must be inside the folder too.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    QFileInfo probe(path);
    // canonicalFilePath is empty for a missing path, so a new file is judged by its nearest
    // existing ancestor. The loop ends at the root, which is its own parent.
    while (!probe.exists() && probe.absolutePath() != probe.absoluteFilePath())
        probe = QFileInfo(probe.absolutePath());
    const QString real = probe.canonicalFilePath();
    if (!realBase.isEmpty() && !real.isEmpty() && !below(realBase, real))
        return {};
    return path;
}

bool exportNameInside(const QString& path, const QString& typed, const QString& folder)
{
    if (!path.isEmpty())
        return true;
    ui::ShowMessageBox(nickname() + QStringLiteral(", o Nome do Arquivo [") + typed.trimmed()
                           + QStringLiteral("] tem que ficar dentro da Pasta [") + QDir::cleanPath(folder)
                           + QStringLiteral("], por favor Verifique !!!"),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    return false;
}

// Any answer but "SIM" keeps the existing file.
bool mayReplaceFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    return ui::ShowMessageBox(nickname() + QStringLiteral(", o Arquivo [") + QFileInfo(path).fileName()
                                  + QStringLiteral("] já existe na Pasta [") + QFileInfo(path).absolutePath()
                                  + QStringLiteral("], deseja substituí-lo ?"),
                              QStringLiteral("Responda-me"), QStringLiteral("?"), 0, ui::clYellow)
        == QLatin1String("SIM");
}

} // namespace shell
