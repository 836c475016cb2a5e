// The rental counter's data module.
#include "videorental/cndb.h"
#include "platform/db/sqltext.h"
#include "pos/pos_api.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace videorental::internal {

TCnDb::TCnDb(shell::HubContext& hub)
    : ConfigCn(&hub.ZivaraLocal), CfBalcao(&hub.ZivaraLocal), ItBalcao(&hub.ZivaraLocal), Empresa(&hub.ZivaraRede),
      Grupo(&hub.ZivaraRede), Caixa(&hub.ZivaraRede), hub_(hub)
{
    CriaConfigPr();
    // The trade's shared tables, and the documents a rental and a return
    // post, are made when missing (a new shop's first return would fail
    // after its coupon).
    hub_.sql().MakeMissingTables(hub_.ZivaraRede, {"promocao", "clidesc", "creditos", "os", "osdet", "venda", "vendadet"});
}

void TCnDb::CriaConfigPr()
{
    // Opening the table makes it (with its blank row) when the server has
    // none; a table left empty gets its row again.
    db::Query rule;
    if (hub_.sql().OpenQueryRetrying(rule, hub_.ZivaraLocal, u"select recno from configpr limit 1"_s, false)
        && rule.isEmpty())
        hub_.sql().ExecLocalSql(u"insert into configpr (TipoClientao) values (null)"_s);
}

std::optional<shell::Refusal> TCnDb::paymentAmountRefusal(const QString& typed)
{
    if (shell::ParseFloatText(typed) < 0)
        return shell::Refusal{.text = u", não são permitidos valores negativos !!!"_s, .kind = u"ERRO"_s};
    return std::nullopt;
}

bool TCnDb::deleteRental(const QString& empresa, const QString& numero, const QString& motivo,
                         const QString& tillNumber) const
{
    return pos::ExcluirDocumento(hub_, {.table = u"os"_s,
                                        .empresa = empresa,
                                        .numero = numero,
                                        .motivo = motivo,
                                        .tillNumber = tillNumber,
                                        .servicesKeepStock = true,
                                        .returnedTitlesKeepStock = true,
                                        .cashAndLedger = true});
}

bool TCnDb::ExcluirDevolucao(const QString& numero, const QString& empresa, const QString& vendaReferente) const
{
    return pos::ExcluirDevolucao(hub_, numero, empresa, vendaReferente);
}

} // namespace videorental::internal
