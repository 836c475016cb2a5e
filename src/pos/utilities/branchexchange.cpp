// The branch side of the data exchange, run from a counter's utilities.
#include "pos/api/branchexchange.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace pos {

// The program's name is put at the end of the sentence about the installation folder, so pass a
// bare name without punctuation.
QString exchangeProgramMissing(const QString& program)
{
    return u"Você clikou no Ícone do Módulo do Rivuna (Programa de Troca de dados via Internet),  porém não encontrei o "
           u"programa no seu Winchester. Eu só poderei Executar se o programa rivuna estiver instalado no mesmo "
           u"sub-diretório em que instalou "_s
           + program
           + u".\r\n     Para Maiores Informações Sobre este Sistema fale com o Revendedor Autorizado da sua Cidade ou "
             u"pela Internet ou peça indicação de alguma empresa que já usa este Sistema."_s;
}

QString exchangeReceivedMark(const shell::HubContext& hub) { return hub.inProgramFolder(u"internet/recebido/sucesso.db"_s); }

// The order matters: the program is checked first, then the caller's ready step runs, then the old
// marks are removed, and only then does the screen open.
void runBranchExchange(shell::HubContext& hub, const BranchExchange& exchange)
{
    if (!QFile::exists(hub.inProgramFolder(u"rivuna"_s))) {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", "_s + exchange.missing
                               + u"\r\n     Procurei o arquivo \"rivuna\" na pasta "_s
                               + QDir::toNativeSeparators(hub.inProgramFolder(QString())) + u": copie-o para lá."_s,
                           u"Atenção"_s, u"OK"_s, 0, exchange.missingColour);
        // Ends the run here, so with the program missing the ready step is not run and the marks
        // of an earlier exchange stay as they were.
        ui::quietAbort();
    }
    // Optional: an empty function is skipped.
    if (exchange.ready)
        exchange.ready();
    // Both marks go before the screen opens; otherwise a sucesso.db left by an earlier exchange
    // could be taken for the result of this one.
    shell::DeleteFileIfExists(hub.inProgramFolder(u"internet/enviar/sucesso.db"_s));
    shell::DeleteFileIfExists(exchangeReceivedMark(hub));
    shell::Screens::open(hub, QString(exchange::screens::MostraRivuna), {u"FILIAL"_s}, exchange.parent);
}

} // namespace pos
