// The BANESE network's own functions at the counter: the reprint of the last
// voucher, the cancellation of a card transaction by its NSU, and the
// network's till-closing report. The network's terminal program takes one
// request line in bcard\req\pergunta.txt and answers in bcard\resp:
// status.txt (its first line the status) and resposta.txt (the answer line:
// the code at characters 19-20, the voucher from character 25).
#include "tef/routines.h"
#include "fiscal/fiscal_api.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include "shell/cfg.h"

namespace tef::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kStatus = u"\\bcard\\resp\\status.txt"_s;
const QString kAnswer = u"\\bcard\\resp\\resposta.txt"_s;
const QString kConfirmation = u"CFOOOOTTTT00"_s;

QString firstLine(const QString& windowsPath) { return os::readFirstLine(tefPath(windowsPath)).value_or(QString()); }

bool onMp20(shell::HubContext& hub)
{
    fiscal::FiscalSession* s = fiscal::currentSession();
    return fiscal::printerTraits(s ? s->state.model : shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal)).isMp20();
}

} // namespace

void TefRoutines::sendBanese(const QString& request)
{
    const QString local = programFile(u"pergunta.txt"_s);
    const QString target = tefPath(u"\\bcard\\req\\pergunta.txt"_s);
    os::writeLines(local, {request});
    const QString folder = QFileInfo(target).absolutePath();
    QFile::remove(target);
    const QString temporary = target + u".tmp"_s;
    QFile::remove(temporary);
    if (!QDir().mkpath(folder) || !QFile::copy(local, temporary) || !QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        writeError_ = writeErrorText(folder);
    }
}

void TefRoutines::storeBaneseVoucher(const QString& answer)
{
    const QStringList voucher = baneseVoucher(answer);
    os::writeLines(programFile(u"BANESE.TXT"_s), voucher);
    sessao.LinhasComprovante = voucher;
    QDir().mkpath(programFile(u"txt"_s));
    QFile::remove(programFile(u"txt/banese.txt"_s));
    QFile::copy(programFile(u"BANESE.TXT"_s), programFile(u"txt/banese.txt"_s));
}

bool TefRoutines::printBaneseCopies()
{
    if (!fiscal::AbrePortaFiscal(hub_, u"Tef"_s)) {
        message(nick(u", Erro de Comunicação Física com a Impressora !!!"_s), u"Atenção"_s, u"OK"_s, 255);
        return false;
    }
    bool ok = true;
    for (int copy = 0; copy < 2 && ok; ++copy) {
        for (int i = 0; i < (copy == 0 ? 5 : 8); ++i)
            if (ImprimeVinculado(hub_, u"  "_s) <= 0)
                ok = false;
        for (const QString& l : sessao.LinhasComprovante) {
            ui::pause(500);
            if (ImprimeVinculado(hub_, l) <= 0 &&
                ui::ShowMessageBox(nick(u", Erro de Comunicação Física com a Impressora, Tentar outra Vez ?"_s),
                                   u"Responda-me"_s, u"?"_s, 0, 255) == u"NAO"_s) {
                ok = false;
                break;
            }
        }
    }
    FechaVinculado(hub_);
    return ok;
}

void TefRoutines::ReimprimeBanese(bool fromButton)
{
    // The last voucher only: the list is emptied first, so a line is never
    // printed twice.
    sessao.LinhasComprovante = os::readLines(programFile(u"txt/banese.txt"_s));
    if (ui::ShowMessageBox(nick(u", Deseja Reimprimir Imagem Cartão Banese ?"_s), u"Responda-me"_s, u"?"_s, 0, 0xFFFF) ==
        u"SIM"_s) {
        // Only the MP20-FI reprints; the others report that it could not.
        const bool printed = onMp20(hub_) && printBaneseCopies();
        if (!printed) {
            message(nick(u", Não foi possível Reimprimir !!!"_s), u"Atenção"_s, u"OK"_s, 255);
            hub_.auditLog().WriteAuditLog(u"Reimpressao Banese"_s, u"Não foi possivel reimprimir Cupom Banese"_s);
        }
        return;
    }
    if (!fromButton) {
        hub_.auditLog().WriteAuditLog(u"Impressao Banese"_s, u"Não foi possivel Imprimir Cupom do Banese"_s);
        message(nick(u", Impressão do TEF não foi concluída !!!"_s), u"Atenção"_s, u"OK"_s, 255);
        fiscal::AbrePortaFiscal(hub_, u"Tef"_s);
        tef::CloseLinkedVoucherIfFlagged(hub_, u"S"_s);
        ui::pause(500);
    }
}

bool TefRoutines::CancelaBanese(const QString& nsu)
{
    // The card data first.
    ApagaArquivosTEF();
    sendBanese(u"ODOOOOTTTT0"_s);
    hub_.panels().ShowStatusPanel(u"Conectando com o Banese"_s);
    waitWhile([] { return !QFile::exists(tefPath(kStatus)); });
    QFile::remove(tefPath(kStatus));
    hub_.panels().ShowStatusPanel(u"Verifique no Visor do TEF"_s);
    waitWhile([] { return !QFile::exists(tefPath(kAnswer)); });
    hub_.panels().ShowStatusPanel(u"Conectando ao Banese"_s);
    const QString card = firstLine(kAnswer).mid(17, 300).trimmed().leftJustified(40, u'0');

    // The cancellation. The card-data answer goes before the request, so
    // that a fast answer to it is never taken for the old one.
    const QDate today = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    QFile::remove(tefPath(kAnswer));
    sendBanese(u"CPOOOOTTTTCC1"_s + card + nsu.rightJustified(15, u'0') + today.toString(u"ddMM"_s));
    waitWhile([] { return !QFile::exists(tefPath(kStatus)); });
    const bool approved = firstLine(kStatus).trimmed() == u"00"_s;
    if (approved) {
        QFile::remove(tefPath(kStatus));
        waitWhile([] { return !QFile::exists(tefPath(kAnswer)); });
        storeBaneseVoucher(firstLine(kAnswer));
        sendBanese(kConfirmation);
        hub_.panels().ShowStatusPanel(QString());
        if (onMp20(hub_) && !printBaneseCopies())
            ReimprimeBanese(false);
    }
    hub_.panels().ShowStatusPanel(QString());
    return approved;
}

void TefRoutines::FechamentoBanese()
{
    ApagaArquivosTEF();
    sendBanese(u"SPOOOOTTTTM"_s);
    hub_.panels().ShowStatusPanel(u"Conectando com o Banese"_s);
    waitWhile([] { return !QFile::exists(tefPath(kStatus)); });
    QFile::remove(tefPath(kStatus));
    waitWhile([] { return !QFile::exists(tefPath(kAnswer)); });
    hub_.panels().ShowStatusPanel(u"Conectando ao Banese"_s);
    const QString answer = firstLine(kAnswer);
    if (answer.mid(18, 2) == u"00"_s) {
        storeBaneseVoucher(answer);
        sendBanese(kConfirmation);
        hub_.panels().ShowStatusPanel(QString());
        if (onMp20(hub_))
            printBaneseCopies();
    }
    hub_.panels().ShowStatusPanel(QString());
}

} // namespace tef::internal
