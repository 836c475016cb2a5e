#pragma once
// The payment slots of the sale being finished as the checks, the card
// transactions and the coupon close read them: the amounts of the payment
// block, the forms chosen on the payment panel and their card networks.
#include "platform/db/query.h"
#include "pos/api/countercontext.h"
#include "pos/payment/pagamento.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLineEdit>
#include <array>
#include "shell/cfg.h"

namespace pos::internal {

// The workstation's payment block, each amount cut to the decimals.
struct PaymentBlock {
    std::array<double, 4> pagamento{};  // slot 1 cash, slots 2 to 4
    double desconto = 0;
    // A slot counts as used above a tenth of a cent.
    bool used(int slot) const { return pagamento[size_t(slot - 1)] > 0.001; }
    double sum() const { return pagamento[0] + pagamento[1] + pagamento[2] + pagamento[3]; }
};

inline PaymentBlock readPaymentBlock(shell::HubContext& hub)
{
    PaymentBlock b;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, QStringLiteral("select * from cfbalcao"), false) || q.isEmpty())
        return b;
    for (int slot = 1; slot <= 4; ++slot)
        b.pagamento[size_t(slot - 1)] = shell::TruncateToDecimals(
            shell::ParseFloatText(q.fieldByName(QStringLiteral("Pagamento") + QString::number(slot)).asString()));
    b.desconto = shell::ParseFloatText(q.fieldByName(QStringLiteral("Desconto")).asString());
    return b;
}

// The form chosen in slot 2 to 4 (trimmed); "DINHEIRO" for slot 1.
inline QString slotForm(const CounterContext& counter, int slot)
{
    if (slot == 1)
        return QStringLiteral("DINHEIRO");
    QComboBox* combo = PaymentPanel::of(counter)->formaCombo(slot);
    return combo ? combo->currentText().trimmed() : QString();
}

// The amount typed in the slot's field of the payment panel.
inline double panelAmount(const CounterContext& counter, int slot)
{
    QLineEdit* field = PaymentPanel::of(counter)->valor(slot);
    return field ? shell::ParseFloatText(field->text()) : 0;
}

inline bool tefConfigured(const shell::HubContext& hub) { return !shell::cfg::text(hub.settings, shell::cfg::TipoTef).isEmpty(); }

// The card network of a payment form; empty for a form not paid by card.
inline QString cardNetwork(shell::HubContext& hub, const QString& form)
{
    return hub.sql().LookupFieldValue(QStringLiteral("formapag"), hub.ZivaraLocal, QStringLiteral("descricao"), form,
                                      QStringLiteral("TefRedeCartao"))
        .trimmed();
}

// Slot 2 to 4 is paid by card through the TEF manager.
inline bool paidByCard(CounterContext& counter, int slot)
{
    shell::HubContext& hub = counter.hub();
    const QString form = slotForm(counter, slot);
    return tefConfigured(hub) && !form.isEmpty() && panelAmount(counter, slot) > 0 && !cardNetwork(hub, form).isEmpty();
}

} // namespace pos::internal
