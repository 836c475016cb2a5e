// The sale's discount on the payment panel: typed in per cent or in money,
// limited by the shop's maximum unless a supervisor releases it; the
// service charge never carries a discount. The cash slot then proposes the
// new total.
#include "restaurant/salao.h"
#include "restaurant/ruzavirdb.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

void alert(QLineEdit* box, const QString& text, const QString& caption, bool reset)
{
    ui::ShowMessageBox(shell::withNickname(text), caption, u"ERRO"_s, 0, ui::clRed);
    if (reset)
        box->setText(u"0,00"_s);
}

} // namespace

bool TRestaurante::paymentDiscountExit(QWidget* sender)
{
    if (!sender || (sender != DescontoPercentual && sender != DbDesconto) || !PnForma->isVisible())
        return false;
    db::Query& v = db_.VendaX;
    if (mesaPagamentoMarker == -1 || !v.isOpen() || v.isEmpty())
        return true;
    const QString numero = v.textOf(u"NUMERO"_s).trimmed();
    const double maximum = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::DescontoMaximo));
    const double shown = shell::ParseFloatText(ValorTotal->text());
    const auto released = [&](double pct) {
        return !(maximum > 0 && pct > maximum && shown > 0 && !hub_.rights().UserHasRight(u"RuzavirDesconto"_s))
            || authorize(u"Senha Desconto Total"_s, u"ruzavirdesconto"_s,
                         u"Liberada Desconto Venda "_s + numero + u" "_s + v.textOf(u"PLACA"_s));
    };
    // The discount written on the sale and its total recomputed; the cash
    // slot proposes the new total (a delivery's advance when larger).
    const auto write = [&](double desconto) {
        data::DocumentRecord r;
        r.kind = data::documentKind(data::MovementKind::Venda).code.toString();
        r.numero = numero;
        r.empresa = v.textOf(u"EMPRESA"_s);
        r.headerRecno = v.textOf(u"RECNO"_s);
        r.header = {{u"DESCONTOTOTAL"_s, desconto}};
        if (data::post(data::moduleOf(hub_), data::documentKind(data::MovementKind::Venda), r, nullptr,
                       {.audit = u"Restaurante"_s, .subject = numero}))
            v.showStored(u"DESCONTOTOTAL"_s, shell::FormatSqlFloat(desconto));
        db_.SomaTotal(numero);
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

    if (sender == DescontoPercentual) {
        if (std::abs(v.numberOf(u"DESCONTOTOTAL"_s)) > 1e-9)
            return true;
        const double pct = shell::ParseFloatText(DescontoPercentual->text());
        if (pct < 0 || pct > 100) {
            alert(DescontoPercentual, pct < 0 ? u"valores negativos não são permitidos !!!"_s : u"desconto não pode ser maior que 100 % !!!"_s,
                  u"Alerta"_s, true);
            refocus(DescontoPercentual);
            ui::quietAbort();
        }
        if (pct <= 0)
            return true;
        if (!released(pct)) {
            write(0);
            refocus(DescontoPercentual);
            ui::quietAbort();
        }
        // The service charge carries no discount.
        const double service = shell::ParseFloatText(hub_.sql().LookupFieldValue(
            u"vendadet"_s, hub_.ZivaraRede, u"numero;codigo"_s, numero + u";TXSERVICO"_s, u"total"_s));
        const double base = v.numberOf(u"DESCONTOTOTAL"_s) + v.numberOf(u"TOTAL"_s) - service;
        write(shell::TruncateToDecimals(pct * base / 100));
        return true;
    }

    // The amount.
    const double desconto = shell::ParseFloatText(DbDesconto->text());
    const double stored = v.numberOf(u"DESCONTOTOTAL"_s);
    const double gross = v.numberOf(u"TOTAL"_s) + stored;  // the total before any discount
    if (std::abs(desconto - stored) < 1e-9)
        return true;
    if (gross > 0)
        DescontoPercentual->setText(shell::FormatNumberText(desconto * 100 / gross, shell::MoneyDecimals()));
    if (desconto > gross + 1e-9) {
        alert(DbDesconto, u"Desconto não pode ser maior que o Total da Venda."_s, u"Dados Incorretos"_s, false);
        refocus(DbDesconto);
        ui::quietAbort();
    }
    if (desconto < 0) {
        alert(DbDesconto, u"valores negativos não são permitidos !!!"_s, u"Alerta"_s, true);
        refocus(DbDesconto);
        ui::quietAbort();
    }
    if (gross > 0 && !released(desconto * 100 / gross)) {
        DbDesconto->setText(shell::FormatNumberText(stored, 2));
        refocus(DbDesconto);
        ui::quietAbort();
    }
    write(shell::TruncateToDecimals(desconto));
    if (desconto <= 0)
        DescontoPercentual->setFocus();
    return true;
}

} // namespace restaurant::internal
