#include "admin/admin_api.h"
#include "admin/apoio.h"
#include "admin/backup/arquivamento.h"
#include "admin/backup/backuparq.h"
#include "admin/backup/dumps.h"
#include "admin/backup/formsql.h"
#include "admin/company/tabelaempresa.h"
#include "admin/config/configuracao.h"
#include "admin/config/printtypes.h"
#include "admin/rights/direitos.h"
#include "admin/senhaen.h"
#include "shell/components/windowhelpers.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/routines/text.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include <QListWidget>

namespace admin {

namespace {

// The configuration and the users editor open only for a user who holds
// their right, whichever way he comes (the menu's buttons are off without
// it, a trade's first-day panel offers the configuration to anyone): any
// other user is told who may do it.
bool mayOpen(shell::HubContext& hub, const QString& right, const QString& screen)
{
    if (hub.rights().UserHasRight(right))
        return true;
    const QStringList holders = hub.rights().UsersWithRight(right);
    const QString who = holders.isEmpty() ? QStringLiteral("o supervisor, que dá esse direito em Utilitários › Direitos")
                                          : holders.join(QStringLiteral(", "));
    ui::ShowMessageBox(shell::withNickname(QStringLiteral("você não tem direito ") + screen
                                           + QStringLiteral(", quem pode fazê-lo: ") + who + QStringLiteral(" !!!")),
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
    return false;
}

} // namespace

const QStringList& printLayoutCatalogue() { return internal::TotalImpressao(); }
const QStringList& conversionCatalogue() { return internal::TotalConversao(); }

void registerScreens()
{
    // The login: {module title, users table, version, colour, header height,
    // "BUSCA" for the price look-up start (no login shown)}.
    shell::Screens::registerOpener(admin::screens::EditarSenha, [](const shell::ScreenRequest& r) {
        internal::TSenhaEntrada dialog(r.hub, r.parent);
        dialog.EditarSenha(r.args.value(0, QStringLiteral("Zivara Fiscal")), r.args.value(1), r.args.value(2),
                           r.args.value(4).toInt(), r.args.value(5).toUpper() != QLatin1String("BUSCA"));
    });
    // The installation support at the hub's creation: {"1" to force}.
    shell::Screens::registerOpener(admin::screens::CriaIcones, [](const shell::ScreenRequest& r) {
        internal::TApoioDazivid(r.hub).CriaIcones(r.args.value(0) == QLatin1String("1"));
    });
    // The backup panel: {mode, base folder}; the menu's "&Backup" and
    // "&Restaura" open it by their captions. Answers "1" when a backup was
    // made.
    shell::Screens::registerOpener(admin::screens::BackupGenerico, [](const shell::ScreenRequest& r) {
        bool numeric = false;
        int mode = r.args.value(0).toInt(&numeric);
        if (!numeric)
            mode = r.caption.contains(QStringLiteral("Restaura"), Qt::CaseInsensitive) ? 2 : 1;
        const QString base = r.args.value(1).isEmpty() ? r.hub.programFolder() : r.args.value(1);
        internal::TBackupArq panel(r.hub, r.parent);
        const bool made = panel.BackupGenerico(mode, base);
        if (r.answer)
            *r.answer = made ? QStringLiteral("1") : QString();
    });
    // One table of the network database packed as the backups pack it:
    // {table, zip path}. Answers "1" when the archive was written, else why
    // not.
    shell::Screens::registerOpener(admin::screens::ArquivarTabela, [](const shell::ScreenRequest& r) {
        QByteArray dump;
        QString error;
        const QString table = r.args.value(0);
        const bool made = internal::dumpTable(r.hub.ZivaraRede, r.hub.ZivaraRede.database, table, dump, error)
            && internal::writeArchive(r.args.value(1), table, dump, error);
        if (r.answer)
            *r.answer = made ? QStringLiteral("1") : error;
    });
    // The archive screen: "Ar&quivar" sends rows to the history tables,
    // "&Ativar" brings them back.
    shell::Screens::registerOpener(admin::screens::MostraArquivarAtivar, [](const shell::ScreenRequest& r) {
        const bool back = r.caption.contains(QStringLiteral("Ativar"), Qt::CaseInsensitive);
        internal::TArquivamento screen(r.hub, r.parent);
        screen.MostraArquivarAtivar(0, back ? QStringLiteral("Trazer do Histórico") : QStringLiteral("Enviar para Histórico"));
    });
    // The company table, modal; an open one comes to the front.
    shell::Screens::registerOpener(admin::screens::TTabelaEmpresa, [](const shell::ScreenRequest& r) {
        internal::TTabelaEmpresa::Mostra(r.hub, r.parent);
    });
    // The SQL console, not modal; an open one comes to the front.
    shell::Screens::registerOpener(admin::screens::TFormSql, [](const shell::ScreenRequest& r) {
        internal::TFormSql::Mostra(r.hub, r.parent);
    });
    // The configuration screen, modal; an open one comes to the front.
    shell::Screens::registerOpener(admin::screens::MontaTela, [](const shell::ScreenRequest& r) {
        if (!mayOpen(r.hub, QStringLiteral("utilitarioconfigurar"), QStringLiteral("à Configuração Global (Utilitários › Config)")))
            return;
        bool created = false;
        auto* screen = shell::Screens::openSingle<internal::TConfiguracaoGlobal>(
            [&] { return new internal::TConfiguracaoGlobal(r.hub, r.parent); }, &created);
        // A page asked for by its name ("Impressora Fiscal") is shown first.
        const int page = internal::TConfiguracaoGlobal::navigationEntries().indexOf(r.args.value(0));
        if (page >= 0 && !created)
            screen->tree->setCurrentRow(page);
        if (!created)
            return;
        screen->firstEntry = r.args.value(0);
        screen->MontaTela(nullptr);
        screen->exec();
        // What the configuration changed is taken up at once (the fiscal
        // printer's driver started ...), from whichever screen it was opened;
        // a choice that restarts the program is taken up by the next start.
        if (!ui::programEndRequested())
            shell::Screens::openIfPublished(r.hub, shell::screens::AssimilaConfig);
    });
    // The users and rights editor, not modal; an open one comes to the front.
    shell::Screens::registerOpener(admin::screens::EditarDireitosNovo, [](const shell::ScreenRequest& r) {
        if (!mayOpen(r.hub, QStringLiteral("utilitariodireitos"), QStringLiteral("aos Usuários e Direitos (Utilitários › Direitos)")))
            return;
        internal::TDireitos::EditarDireitosNovo(r.hub, r.parent);
    });
}

} // namespace admin
