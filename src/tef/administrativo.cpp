// The administrative operations of the TEF managers, one per network
// family: an ADM request answered like a sale, its receipt printed in a
// management report.
#include "tef/routines.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include <QFile>

namespace tef::internal {

using namespace Qt::StringLiterals;

// The outcome of TransacaoTEF decides the path: true leads to the printing of the receipt, false
// to the removal of the request and the operator's message. When the manager is not active the
// method returns before anything but the network name has changed.
void TefRoutines::RunVisanetAdminTransaction()
{
    campos.EdNomeRede = u"VISANET"_s;
    if (!GerenciadorTEFAtivo())
        return;
    ApagaArquivosTEF();
    // An answer or request left from an earlier operation goes before the new ADM is sent, so that
    // it cannot be taken for this one's.
    QFile::remove(tefPath(u"\\tef_dial\\resp\\intpos.001"_s));
    QFile::remove(tefPath(u"\\tef_dial\\req\\intpos.001"_s));
    campos.msgoperador.clear();
    campos.msgcliente.clear();
    campos.EdNumeroTransacao.clear();
    campos.NCupom.clear();
    campos.ValorVenda.clear();
    sessao.Campo025.clear();
    sessao.ValorRetorno.clear();
    sessao.RedeRetorno.clear();
    // The flag covers both the request and the printing, and each way out below clears it; a new
    // return must do the same.
    sessao.ModoAdministrativo = true;
    if (TransacaoTEF(u"ADM"_s, nullptr, 0, QString())) {
        // Form, coupon and value stay empty because the last argument selects the management
        // report, which uses none of them.
        ImprimeComprovanteTEF(QString(), QString(), 0, true);
        sessao.ModoAdministrativo = false;
        return;
    }
    QFile::remove(tefPath(u"\\tef_dial\\req\\intpos.001"_s));
    sessao.ModoAdministrativo = false;
    // Text made only of spaces counts as no message.
    if (!told() && !campos.msgoperador.trimmed().isEmpty())
        message(campos.msgoperador, u"Atenção"_s, u"OK"_s, 255);
    ApagaArquivosTEF();
}

// The network's name picks the request folder and the pause: exactly TECBAN uses Tef_disc, and
// another value, such as HIPERCARD, uses HiperTef.
void TefRoutines::runHiperTecbanAdmin(const QString& rede)
{
    campos.EdNomeRede = rede;
    ApagaArquivosTEF();
    campos.msgoperador.clear();
    campos.msgcliente.clear();
    campos.EdNumeroTransacao.clear();
    campos.NCupom.clear();
    campos.ValorVenda.clear();
    sessao.ModoAdministrativo = true;
    if (TransacaoTEF(u"ADM"_s, nullptr, 0, QString())) {
        // TECBAN alone waits one second between the answer and the printing.
        if (rede == u"TECBAN"_s)
            ui::pause(1000);
        ImprimeComprovanteTEF(QString(), QString(), 0, true);
        sessao.ModoAdministrativo = false;
        return;
    }
    QFile::remove(tefPath(rede == u"TECBAN"_s ? u"\\Tef_disc\\req\\intpos.001"_s : u"\\HiperTef\\req\\intpos.001"_s));
    sessao.ModoAdministrativo = false;
    if (!told() && !campos.msgoperador.trimmed().isEmpty())
        message(campos.msgoperador, u"Atenção"_s, u"OK"_s, 255);
    ApagaArquivosTEF();
}

void TefRoutines::RunHipercardAdminTransaction() { runHiperTecbanAdmin(u"HIPERCARD"_s); }
void TefRoutines::RunTecbanAdminTransaction() { runHiperTecbanAdmin(u"TECBAN"_s); }

} // namespace tef::internal
