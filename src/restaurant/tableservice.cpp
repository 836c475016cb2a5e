// What the front screen and the fast food read alike as they open.
#include "restaurant/tableservice.h"
#include "restaurant/orderrules.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/incompletesettings.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace restaurant::internal {

TableService readTableService(shell::HubContext& hub, const QString& company)
{
    using namespace shell::cfg;
    TableService t;
    db::Query q(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select ruzavirtemposempedido,ruzavirqtdelinhastopo,ruzavirqtdelinhasrodape from configgr limit 1"_s, false)
        && !q.isEmpty()) {
        t.idleSeconds = shell::ParseIntegerText(q.textOf(u"ruzavirtemposempedido"_s)) * 60;
        const auto lines = [&](const QString& column) {
            const qint64 n = shell::ParseIntegerText(q.textOf(column));
            return n < 1 ? 3 : int(n);
        };
        t.linhasTopo = lines(u"ruzavirqtdelinhastopo"_s);
        t.linhasRodape = lines(u"ruzavirqtdelinhasrodape"_s);
    }
    db::Query row(&hub.ZivaraLocal);
    hub.sql().OpenQueryRetrying(row, hub.ZivaraLocal, u"select * from configgrl limit 1"_s, false);
    t.setor = read(row, workstation::RuzavirSetor).trimmed();
    t.mesaFixa = read(row, workstation::ruzavirmesafixa).trimmed();
    t.filter = u" where (empresa is null or empresa='' or empresa="_s + db::quote(company) + u")"_s;
    if (!t.setor.isEmpty())
        t.filter += u" and (setor is null or setor='' or setor="_s + db::quote(t.setor) + u")"_s;
    if (!t.mesaFixa.isEmpty())
        t.filter += u" and mesa="_s + db::quote(t.mesaFixa);
    return t;
}

QStringList activeWaiters(shell::HubContext& hub)
{
    QStringList names;
    db::Query q(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select distinct nome from vendedor where demissao is null"_s + listedStaffOnly() + u" order by nome"_s, false))
        for (q.first(); !q.eof(); q.next())
            names << q.textOf(u"nome"_s);
    return names;
}

bool openPaymentBlock(shell::HubContext& hub, db::Query& block)
{
    block.close();
    if (!hub.sql().OpenQueryRetrying(block, hub.ZivaraLocal, u"select * from cfbalcao"_s, false))
        return false;
    if (!block.isEmpty())
        return true;
    try {
        block.append();
        block.fieldByName(u"TOTAL"_s).setAsFloat(0);
        block.post();
    } catch (const db::Error&) {
        block.cancel();
        return false;
    }
    return !block.isEmpty();
}

void tellIncompleteRestaurantSettings(const shell::HubContext& hub)
{
    pos::CounterSettingsCheck check{.till = shell::cfg::text(hub.settings, shell::cfg::NumeroCaixa),
                                    .tillWhere = u"página \"Ruzavir\", campo \"Número do Caixa\""_s};
    // The pre-accounts, tickets and receipts carry the company's heading.
    const QString ruzavir = u"página \"Ruzavir\", aba "_s;
    check.printed = pos::companyHeading(hub, ruzavir + u"\"Impressão\", campo \"Nome da Empresa\""_s,
                                        ruzavir + u"\"Pré-Conta\", campo \"Mensagem topo da Pré Conta\""_s,
                                        ruzavir + u"\"Pré-Conta\", campo \"Endereço topo da Pré Conta\""_s);
    if (!shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).isEmpty())
        for (pos::SettingPlace& line : pos::couponFooterLines(hub))
            check.printed.push_back(std::move(line));
    pos::tellIncompleteSettings(hub, check);
}

} // namespace restaurant::internal
