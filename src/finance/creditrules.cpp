// The checks that guard a sale before it is posted: a customer's overdue or
// written-off debts, a product's margin against its group, and the average
// margin of a whole sale.
#include "finance/api/creditrules.h"
#include "data/rowqueries.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QPoint>
#include <QWidget>

namespace finance {

namespace {

// The purchase price of a product of a company (0 when it is not found).
double purchasePrice(shell::HubContext& hub, const QString& code, const QString& company, QString* group = nullptr)
{
    // A price of 0 also stands for a query that failed, so callers treat 0 or less as "no price to
    // compare" and skip the product.
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     QStringLiteral("select precocompra,grupo from estoque where Codigo=") + db::quote(code)
                                         + QStringLiteral(" and Empresa=") + db::quote(company) + QStringLiteral(" limit 0,1"),
                                     false)
        || q.isEmpty())
        return 0;
    // The group is written only when a row was found; on the early return the caller's string
    // keeps what it held.
    if (group)
        *group = q.field(1).asString();
    return shell::ParseFloatText(q.field(0).asString());
}

} // namespace

// Returns true when the sale may go on: either no blocking debt was found or the supervisor prompt
// released it. Only a refused release returns false, and only that path touches the
// ClienteLiberado setting.
bool CreditRules::BloqueioCliente(const QString& cliente, const QString& chave, const QString& dias, QWidget* tela) const
{
    shell::HubContext& hub = hub_;
    const qint64 days = shell::ParseIntegerText(dias);
    const qint64 configured = shell::ParseIntegerText(shell::cfg::get(hub.settings, shell::cfg::DiasAtrasoBloqueio));
    const QString nickname = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    const QString customer = QStringLiteral("select recno from recpag where Cliente=") + db::quote(cliente);

    QString key;
    QString auditText;
    // With neither the screen nor the configuration giving a positive number of days, lateness is
    // not tested at all and only rows of Tipo 8 block. Otherwise Tipo 2 rows count too, and both
    // types must be past the limit date.
    if (configured <= 0 && days <= 0) {
        // Without a tolerance only the debts written off count.
        if (!data::anyNetworkRow(hub, customer + QStringLiteral(" and Tipo='8' limit 0,1")))
            return true;
        ui::ShowMessageBox(nickname + QStringLiteral(" Cliente com pendência Financeira em Fundos Perdidos . Será necessário "
                                                     "entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
                           QStringLiteral("Cliente em Débito !!!"), QStringLiteral("OK"), 0, ui::clYellow);
        key = QStringLiteral("Supervisor");
        auditText = QStringLiteral("Liberada Venda / Pedido para o Cliente(a) ") + cliente + QStringLiteral(" Fundos Perdidos !!!");
    } else {
        // A positive number from the calling screen wins over the configured one, even when it is
        // the more lenient of the two.
        const qint64 tolerance = days > 0 ? days : configured;
        // The limit counts back from the date held in the settings, not from the system clock.
        // With 20 March and a tolerance of 10 the limit is 10 March; the query uses a strict
        // less-than, so a debt due on 10 March still passes and one due on 9 March blocks.
        const QDate limit = shell::ParseDateText(shell::cfg::get(hub.settings, shell::cfg::DataDisplay)).addDays(-tolerance);
        if (!data::anyNetworkRow(hub, customer + QStringLiteral(" and (Tipo='2' or Tipo='8') and DataVencimento<") + db::sqlDate(limit)
                             + QStringLiteral(" limit 0,1")))
            return true;
        // This choice changes only the wording of the message; the key handed to the authorization
        // below is chave exactly as received.
        const QString how = chave.toUpper() == QLatin1String("SUPERVISOR")
            ? QStringLiteral(". Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!")
            : QStringLiteral(". Será necessário entrar com a Senha de liberação ou desistir da Operação. Tecle (Enter) !!!");
        ui::ShowMessageBox(nickname + QStringLiteral(" Cliente com pendência Financeira em aberto maior que a qtde de ")
                               + QStringLiteral("dias Suportavel que é = ") + QString::number(tolerance) + how,
                           QStringLiteral("Cliente em Débito !!!"), QStringLiteral("OK"), 0, ui::clYellow);
        key = chave;
        auditText = QStringLiteral("Liberada Negociação para o Cliente(a) ") + cliente;
    }

    // The calling screen steps aside while the release is asked.
    const QPoint place = tela ? tela->pos() : QPoint();
    // Only the vertical position changes, which puts the window off the screen without hiding or
    // closing it. A null tela is allowed and skips both moves.
    if (tela)
        tela->move(place.x(), -20000);
    const bool released = hub.rights().AuthorizeBySupervisor(QStringLiteral("Liberação de Cliente"), key, auditText, false,
                                                             ui::clYellow, 0);
    // The window goes back before the answer is looked at, so it returns to its place on release
    // and on refusal alike.
    if (tela)
        tela->move(place);
    if (released)
        return true;
    shell::cfg::setText(hub.settings, shell::cfg::ClienteLiberado, QStringLiteral("F"));
    return false;
}

// Warns only: nothing is returned and the sale is not stopped. A product without a group or
// purchase price, or a group without a positive margin, is passed over in silence.
void CreditRules::ChecaMargemLucro(const QString& codigo, const QString& empresa, double precoVenda) const
{
    shell::HubContext& hub = hub_;
    QString group;
    const double purchase = purchasePrice(hub, codigo, empresa, &group);
    // Besides skipping products that cannot be compared, this keeps the division by purchase below
    // from dividing by zero.
    if (group.isEmpty() || purchase <= 0)
        return;
    db::Query q(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     QStringLiteral("select margemlucro from grupo where descricao=") + db::quote(group)
                                         + QStringLiteral(" limit 0,1"),
                                     false)
        || q.isEmpty())
        return;
    const double groupMargin = shell::ParseFloatText(q.field(0).asString());
    if (groupMargin <= 0)
        return;
    // The margin is a percentage of the purchase price, not of the selling price: bought at 80 and
    // sold at 100 gives 25, not 20. A margin equal to the group's gives no warning.
    const double margin = (precoVenda - purchase) / purchase * 100;
    if (margin < groupMargin)
        ui::ShowMessageBox(shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario)
                               + QStringLiteral(", a margem de lucro desse produto está inferior a margem definida na tabela de grupo !!!"),
                           QStringLiteral("Atenção !!!"), QStringLiteral("OK"), 0, ui::clYellow);
}

// Returns normally when the sale may proceed; a refused release leaves through quietAbort, so
// callers get no result to test.
void CreditRules::ChecaLucroVenda(const QString& cliente, const QString& numero, const QString& empresa) const
{
    shell::HubContext& hub = hub_;
    // The number doubles as a switch: the literal itbalcao reads that whole local table, with no
    // filter by number or company, while anything else selects the lines of one sale from the
    // network database. Purchase prices come from the network database in both cases.
    const bool counter = numero == QLatin1String("itbalcao");
    db::Connection& connection = counter ? hub.ZivaraLocal : hub.ZivaraRede;
    const QString sql = counter ? QStringLiteral("select codigo,total,qtde from itbalcao")
                                : QStringLiteral("select codigo,total,qtde from vendadet where Numero=") + db::quote(numero)
            + QStringLiteral(" and Empresa=") + db::quote(empresa);
    db::Query lines(&connection);
    double sumOfMargins = 0;
    int counted = 0;
    if (hub.sql().OpenQueryRetrying(lines, connection, sql, false)) {
        for (lines.first(); !lines.eof(); lines.next()) {
            const double quantity = shell::ParseFloatText(lines.field(2).asString());
            // A line without quantity has no unit price to compare.
            if (quantity == 0)
                continue;
            const double purchase = purchasePrice(hub, lines.field(0).asString(), empresa);
            if (purchase <= 0)
                continue;
            // The unit price is derived from the line total: a total of 300 for 2 units gives 150,
            // which against a purchase price of 100 is a margin of 50.
            const double unit = shell::ParseFloatText(lines.field(1).asString()) / quantity;
            // Each counted line weighs the same whatever its quantity or value, so lines at 50 and
            // 10 average 30 even if the second is far larger.
            sumOfMargins += (unit - purchase) / purchase * 100;
            ++counted;
        }
    }
    lines.close();

    // With no line counted the divisor becomes 1 and the average is 0, so a minimum above zero
    // still asks for a release.
    const double average = sumOfMargins / (counted > 0 ? counted : 1);
    if (average >= shell::ParseFloatText(shell::cfg::get(hub.settings, shell::cfg::lucrominimovenda)))
        return;
    const QString text = QStringLiteral("Liberada Venda com lucro abaixo da configuração.\r\nCliente:") + cliente
        + QStringLiteral("\r\nNúmero:") + numero + QStringLiteral(" Lucro de ") + shell::FormatNumberText(average, 2)
        + QStringLiteral("%");
    if (!hub.rights().AuthorizeBySupervisor(QStringLiteral("Liberação de Venda Lucro Baixo"), QStringLiteral("liberavendalucroabaixo"),
                                            text, false, ui::clYellow, 0))
        ui::quietAbort();
}

// The answer travels in aviso, which is cleared first, so text from an earlier customer never
// survives. Due dates play no part here.
void CreditRules::ChecaDebito(const QString& cliente, QString& aviso) const
{
    // Qt stacks override cursors, so this call must be matched by the restore at the end; a return
    // added in between would leave the wait cursor showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    aviso.clear();
    db::Query lost;
    if (hub_.sql().OpenQueryRetrying(lost, hub_.ZivaraRede,
                                     QStringLiteral("select recno from recpag where Cliente=") + db::quote(cliente)
                                         + QStringLiteral(" and Tipo='8' limit 0,1"),
                                     false)
        && !lost.isEmpty())
        aviso = QStringLiteral("Cliente encontra-se com Vencimentos em Fundos Perdidos !!!");
    lost.close();
    QApplication::restoreOverrideCursor();
}

} // namespace finance
