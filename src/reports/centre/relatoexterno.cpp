/*
 * Starts the report centre on its own for a user named on the command line. One function
 * recognises such a start, RelatoExterno prepares the settings, checks the version and loads that
 * user's rights, and openStandAloneCentre opens the window and ties the program's life to it. The
 * hub carries the result between them, so the rights must be in ListaDireitos before the centre
 * opens.
 */
#include "reports/centre/relatoexterno.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/components/marketing.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "reports/centre/menurelatorio.h"
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace reports {

bool isStandAloneStart(const QStringList& arguments)
{
    // value(1) gives an empty text when the word is missing, so a short command line needs no
    // length check. "RELATO" matches as well as "relato".
    return arguments.value(1).trimmed().compare(u"relato"_s, Qt::CaseInsensitive) == 0;
}

QString standAloneUser(const QStringList& arguments)
{
    // Missing words come back empty and trimmed() removes the blanks they leave: "Nome", "Do" and
    // no third word give "Nome Do".
    return QStringList{arguments.value(4), arguments.value(5), arguments.value(6)}.join(u' ').trimmed();
}

bool RelatoExterno(shell::HubContext& hub, const QStringList& arguments, const std::function<void()>& loadConfiguration,
                   const std::function<bool()>& versionCheck)
{
    // The shop's logo, when the configuration holds one, becomes its logo file.
    db::Query logo;
    if (shell::TryOpenQuery(logo, hub.ZivaraRede, u"select logomarca from configgr"_s) && !logo.isEmpty()) {
        QPixmap picture;
        const QByteArray stored = logo.field(0).asBytes();
        if (!stored.isEmpty() && picture.loadFromData(stored)) {
            const QString file = hub.inProgramFolder(u"bmp/logotipo.bmp"_s);
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (picture.save(file, "BMP"))
                shell::cfg::set(hub.settings, shell::cfg::LogoEmpresa, file);
        }
    }
    logo.close();

    if (loadConfiguration)
        loadConfiguration();
    shell::cfg::set(hub.settings, shell::cfg::VersaoResumida, shell::VersaoPrograma.left(4));
    const QString user = standAloneUser(arguments);
    shell::cfg::set(hub.settings, shell::cfg::ApelidoUsuario, user);

    if (versionCheck && !versionCheck())
        return false;

    // No login: the user named on the command line must be a registered
    // one, and the centre shows what his rights allow.
    db::Query known;
    // The order matters: an empty name is refused before a query is built from it, and isEmpty is
    // asked just of a query that opened.
    if (user.isEmpty()
        || !shell::TryOpenQuery(known, hub.ZivaraRede,
                                u"select Apelido,direitos from senhagr where Apelido="_s + db::quote(user))
        || known.isEmpty()) {
        ui::ShowMessageBox(u"Usuário ("_s + user + u") não cadastrado, o Gerador de Relatórios não será aberto !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    // From here on the name as registered replaces the one typed on the command line.
    shell::cfg::set(hub.settings, shell::cfg::ApelidoUsuario, known.field(0).asString());
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    hub.ListaDireitos.clear();
    const QStringList lines = known.field(1).asString().split(lineEnd);
    for (const QString& line : lines) {
        const qsizetype open = line.indexOf(u'{');
        const qsizetype close = open < 0 ? -1 : line.indexOf(u'}', open + 1);
        // A right counts when its line has a name in braces and the mark [T]: "{Vendas} [T]" adds
        // "vendas". Without an opening brace both positions are -1 and the line is skipped.
        if (close > open && line.contains(u"[T]"_s))
            hub.ListaDireitos << line.mid(open + 1, close - open - 1).toLower();
    }
    return true;
}

bool RelatoExterno(shell::HubContext& hub, data::TGenericoDb& dataModule, const QStringList& arguments)
{
    return RelatoExterno(
        hub, arguments, [&dataModule] { dataModule.CarregaConfiguracao(); },
        [&dataModule] {
            return dataModule.AtualizaVersao(u"Relato"_s, shell::VersaoPrograma, u"configgrl"_s, u"VersaoRelato"_s,
                                             u"configgr"_s, u"VersaoRelato"_s);
        });
}

void openStandAloneCentre(shell::HubContext& hub)
{
    shell::Screens::open(hub, screens::TMenuRelatorio);
    // Closing the centre ends the program, as no other window is opened here; if it did not open,
    // the exit code is 1.
    if (auto* centre = shell::Screens::openOf<internal::TMenuRelatorio>())
        QObject::connect(centre, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
    else
        QCoreApplication::exit(1);
}

} // namespace reports
