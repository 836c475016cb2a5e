// The fiscal edition's identification and the signature of its files.
#include "fiscal/fiscal_api.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include <QDir>
#include <QFile>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace fiscal {

// The two local options are loaded for any edition; the three identification texts only for PAF,
// and otherwise the state's texts are left as they were.
void ConfiguraVariaveis(shell::HubContext& hub, FiscalState& state)
{
    state.ForneceTroco = shell::cfg::isOn(hub, shell::cfg::localOption::ForneceTroco);
    state.UseCodigoFabricante = shell::cfg::isOn(hub, shell::cfg::localOption::UseCodigoFabricante);
    if (shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) != u"PAF"_s)
        return;
    const struct {
        // `what` has accented letters and is decoded as UTF-8 for the message, while the file
        // names are plain ASCII.
        const char* file;
        const char* what;
        QString* value;
    } files[] = {{"Md5Zivara.ini", "do MD5", &state.Md5Programa},
                 {"Md5Zivara2.ini", "do MD5", &state.Md5Outros},
                 {"LaudoZivara.ini", "do Laudo Homologação", &state.LaudoHomologacao}};
    for (const auto& f : files) {
        const QString path = hub.inProgramFolder(QLatin1String(f.file));
        // A missing file ends the program. An empty one does not: its text is just left empty.
        if (!QFile::exists(path)) {
            ui::ShowMessageBox(u"não foi possível ler o arquivo "_s + QString::fromUtf8(f.what) + u" da Zivara [ "_s
                                   + QDir::toNativeSeparators(path)
                                   + u" ] Verifique, não será possível continuar !!!"_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            ui::endProgram(0);
        }
        // The last line of the file is the one kept, so a line appended to it replaces the value
        // read.
        const QStringList lines = os::readLines(path);
        *f.value = lines.isEmpty() ? QString() : lines.last();
    }
}

// `folder` and `name` are joined as they are, so the folder has to end with its separator. Both
// pauses are taken for models that sign nothing too, and without a session or a driver the file
// stays unsigned with no message.
void GeraAssinaturaPAF(shell::HubContext& hub, const QString& folder, const QString& name)
{
    ui::pause(1000);
    const QString model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed();
    // The trimmed model setting has to match one of these names exactly, capitals and spaces
    // included.
    static const QStringList signing{u"Yanco 8000"_s,
                                     u"Bematech - MP2000 TH FI"_s,
                                     u"Bematech - MP2100 TH FI"_s,
                                     u"Bematech - MP3000 TH FI"_s,
                                     u"Bematech - MP4000 TH FI"_s,
                                     u"Bematech - MP6000 TH FI"_s,
                                     u"Daruma FS345"_s,
                                     u"Daruma FS600"_s};
    // The Bematech library's routine writes nothing; the Daruma library signs
    // the file and appends its signature line.
    if (signing.contains(model))
        if (FiscalSession* s = currentSession(); s && s->driver())
            s->driver()->signFile(folder + name);
    ui::pause(1000);
}

} // namespace fiscal
