#pragma once
// What the administration area offers the rest of the program. Its screens
// (the login, the installation support ...) are reached through the screen
// table by their published names; the rest of the area lives in
// admin::internal.
#include <QStringList>

namespace admin {

// The catalogues of the print layouts and of the conversions the movement
// kinds offer: one line per entry, "[" + kind + "] " + name.
const QStringList& printLayoutCatalogue();
const QStringList& conversionCatalogue();

// Registers the screens of the administration area (login, users,
// configuration, company table ...) with the program's screen table.
void registerScreens();

} // namespace admin

// The keys under which the area publishes its screens and operations in the
// screen table (shell/menu/screens.h).
namespace admin::screens {
inline constexpr QLatin1String EditarSenha{"TSenhaEntrada.EditarSenha"};
inline constexpr QLatin1String CriaIcones{"TApoioDazivid.CriaIcones"};
inline constexpr QLatin1String BackupGenerico{"TBackupArq.BackupGenerico"};
inline constexpr QLatin1String MostraArquivarAtivar{"TArquivamento.MostraArquivarAtivar"};
inline constexpr QLatin1String TTabelaEmpresa{"TTabelaEmpresa"};
inline constexpr QLatin1String MontaTela{"TConfiguracaoGlobal.MontaTela"};
inline constexpr QLatin1String EditarDireitosNovo{"TDireitos.EditarDireitosNovo"};
inline constexpr QLatin1String TFormSql{"TFormSql"};
} // namespace admin::screens
