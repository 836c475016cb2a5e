// The sale's discount on the payment panel: typed in per cent or in money,
// limited by the shop's maximum unless a supervisor releases it; the
// service charge never carries a discount. The cash slot then proposes the
// new total.
#include "restaurant/salao.h"
#include "pos/api/salediscount.h"
#include "restaurant/orderrules.h"
#include "restaurant/ruzavirdb.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

bool TRestaurante::paymentDiscountExit(QWidget* sender)
{
    if (!sender || (sender != DescontoPercentual && sender != DbDesconto) || !PnForma->isVisible())
        return false;
    db::Query& v = db_.VendaX;
    if (mesaPagamentoMarker == -1 || !v.isOpen() || v.isEmpty())
        return true;
    const double stored = v.numberOf(u"DESCONTOTOTAL"_s);
    // Once given, the discount changes by its amount alone; an amount left
    // as it was changes nothing.
    const double desconto = shell::ParseFloatText(DbDesconto->text());
    if (sender == DescontoPercentual ? std::abs(stored) >= 1e-9 : std::abs(desconto - stored) < 1e-9)
        return true;
    const QString numero = v.textOf(u"NUMERO"_s).trimmed();
    const double maximum = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::DescontoMaximo));
    // What the discount is of: the total before it, the service charge
    // aside (it carries none).
    const double base = v.numberOf(u"TOTAL"_s) + stored - shell::ParseFloatText(hub_.sql().LookupFieldValue(
        u"vendadet"_s, hub_.ZivaraRede, u"numero;codigo"_s, numero + u";TXSERVICO"_s, u"total"_s));
    const auto release = [&](double) {
        return authorize(u"Senha Desconto Total"_s, u"ruzavirdesconto"_s,
                         u"Liberada Desconto Venda "_s + numero + u" "_s + v.textOf(u"PLACA"_s))
                   ? pos::SaleDiscountRelease::Granted
                   : pos::SaleDiscountRelease::Refused;
    };
    // The discount written on the sale with the total it leaves, in one
    // write; the cash slot proposes the new total (a delivery's advance
    // when larger). Refused, the sale keeps its discount and its total.
    const auto write = [&](double desconto) {
        const double total = saleTotalOf(db_.linesTotal(numero), desconto);
        const data::DocumentRecord r{.kind = saleKind().code.toString(),
                                     .numero = numero,
                                     .empresa = v.textOf(u"EMPRESA"_s),
                                     .header = {{u"DESCONTOTOTAL"_s, desconto}, {u"TOTAL"_s, total}},
                                     .headerRecno = v.textOf(u"RECNO"_s)};
        data::TGenericoDb& dm = data::moduleOf(hub_);
        if (!data::post(dm, saleKind(), r, nullptr, {.audit = u"Restaurante"_s, .subject = numero})) {
            DbDesconto->setText(shell::FormatNumberText(stored, 2));
            DescontoPercentual->setText(shell::FormatNumberText(shell::ParseFloatText(v.textOf(u"SERIE"_s)), 2));
            refuse(u"não foi possível gravar o Desconto da Venda ["_s + numero + u"]: "_s + dm.lastWriteError
                       + u". Tente novamente !!!"_s,
                   sender);
        }
        v.showStored(u"DESCONTOTOTAL"_s, shell::FormatSqlFloat(desconto));
        db_.showStoredTotal(numero, total);
        // Both fields show the discount given, so that leaving one does not undo the other.
        DbDesconto->setText(shell::FormatNumberText(desconto, 2));
        double cash = shell::TruncateToDecimals(v.numberOf(u"TOTAL"_s));
        if (onDeliveryPage())
            cash = std::max(cash, v.numberOf(u"FRETE"_s));
        ValorTotal->setText(shell::FormatNumberText(v.numberOf(u"TOTAL"_s), 2));
        ValorPagamento[0]->setReadOnly(false);
        ValorPagamento[0]->setText(shell::FormatNumberText(cash, 2));
        if (CfBalcao.isOpen() && !CfBalcao.isEmpty()) {
            CfBalcao.edit();
            CfBalcao.fieldByName(u"PAGAMENTO1"_s).setAsFloat(cash);
            CfBalcao.post();
        }
    };

    // The sale's routine weighs the discount against the goods and writes
    // it alone: the total and the cash slot follow it.
    pos::SaleDiscountRules rules{
        .total = base,
        .percentBase = base,
        .maximum = maximum,
        .unlimited = hub_.rights().UserHasRight(u"RuzavirDesconto"_s),
        .release = release,
        .store = [&](const QString& column, double value) {
            if (column == u"DESCONTOTOTAL"_s && std::abs(value - stored) > 1e-9)
                write(value);
        },
        .discountColumn = u"DESCONTOTOTAL"_s,
        .negativeAlert = u", valores negativos não são permitidos !!!"_s,
        .aboveHundredAlert = u", desconto não pode ser maior que 100 % !!!"_s};
    const pos::SaleDiscountFields fields{DbDesconto, DescontoPercentual};
    // The routine's own focus moves run no field's rule.
    const QScopedValueRollback<bool> quiet(refocusing_, true);
    if (sender == DescontoPercentual) {
        if (!pos::takeSaleDiscountPercent(hub_, v, fields, rules)) {
            DescontoPercentual->setFocus();
            ui::quietAbort();
        }
        return true;
    }
    rules.typedAmount = [desconto] { return desconto; };
    pos::takeSaleDiscountAmount(hub_, v, fields, rules);
    if (desconto <= 0)
        DescontoPercentual->setFocus();
    return true;
}

} // namespace restaurant::internal
