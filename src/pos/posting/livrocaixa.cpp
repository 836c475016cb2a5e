// The cash-book rows (`caixa`) of a finished till sale: one per payment slot
// that carries an amount, the change handed out, each with its fiscal row.
#include "pos/payment/pagamento.h"
#include "pos/common/counterhelpers.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/cashrows.h"
#include "pos/api/countercontext.h"
#include "pos/common/counterstate.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {


} // namespace

CashBookRows cashBookRows(shell::HubContext& hub, const CashBookPosting& in, const fiscal::CaixaPafReadings& paf)
{
    const bool voucher = in.kind == u"VALE TROCA"_s;
    const QString iso = shell::FormatIsoDate(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const QJsonValue workingDate = iso.isEmpty() ? QJsonValue() : QJsonValue(iso);
    const QDate day = serverDate(hub);
    const QString serverMoment = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay).trimmed();
    const QDateTime working = serverMoment.isEmpty() ? QDateTime(day, QTime::currentTime())
                                                     : shell::TextToDateTimeOrZero(serverMoment);
    const auto momentOf = [](const QDateTime& m) {
        return m.isValid() ? m.toString(u"yyyy-MM-dd HH:mm:ss"_s) : u"0000-00-00 00:00:00"_s;
    };
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    const QString seller = in.seller.trimmed();

    bool otherSlot = false;
    for (int i = 0; i < 3; ++i)
        if (amountUsed(in.pagamentos[i + 1]) && !in.formas[i].isEmpty())
            otherSlot = true;
    const double p1 = cutAmount(in.pagamentos[0]);
    const bool changeGiven = !voucher && in.troco > 0.001;

    // The rows in their order, one fiscal row beside each.
    CashBookRows rows;
    int n = 0;
    auto row = [&](const QString& forma, const QString& vendedor, double amount, const QDateTime& moment) {
        ++n;
        const QString document = in.saleNumber + slotSuffix(n);
        rows.fiscal.push_back(fiscal::CaixaPafRow(hub, paf, forma, u"CC"_s, amount, document));
        rows.cash.push_back(cashRow({in.tillNumber, in.kind, workingDate, company, in.customer.trimmed(), document, amount,
                                     nickname, momentOf(moment), forma, vendedor, in.desconto}));
    };
    // 1. Cash.
    if (p1 > 0.001 || in.pagamentos[0] < 0) {
        QString forma, vendedor;
        const double base = changeGiven ? in.total - in.totalDevolucao : in.total;
        if (base > 0 && !voucher) {
            forma = u"DINHEIRO"_s;
            vendedor = seller;
        } else if (in.valeTroca > 0 && voucher) {
            forma = u"VALE TROCA"_s;
            vendedor = seller;
        }
        if (!changeGiven)
            row(forma, vendedor, p1, working);
        else
            // Cash alone: the row keeps what stays in the till. With
            // another form the cash tendered is booked and the change
            // row takes the change off.
            row(forma, vendedor, otherSlot ? p1 : cutAmount(p1 - in.troco), QDateTime(day, QTime::currentTime()));
    }
    // 2. The other slots.
    for (int i = 0; i < 3; ++i)
        if (amountUsed(in.pagamentos[i + 1]))
            row(in.formas[i], seller, cutAmount(in.pagamentos[i + 1]), working);
    // The change handed out, when it did not come off the cash row.
    if (changeGiven && otherSlot) {
        rows.fiscal.push_back(fiscal::CaixaPafRow(hub, paf, u"DINHEIRO"_s, u"CC"_s, -in.troco, in.saleNumber + changeSuffix));
        rows.cash.push_back(changeRow({.till = in.tillNumber, .company = company, .saleNumber = in.saleNumber, .operador = nickname,
                                       .day = workingDate, .moment = momentOf(working), .change = in.troco}));
    }
    return rows;
}

bool LancarCaixa(shell::HubContext& hub, const CashBookPosting& in, const fiscal::CaixaPafReadings& paf)
{
    const CashBookRows rows = cashBookRows(hub, in, paf);
    return data::run(data::moduleOf(hub), u"Caixa"_s, [&](db::WriteStatements& w) {
        w.insertRows(u"caixapaf"_s, rows.fiscal);
        w.insertRows(u"caixa"_s, rows.cash);
    });
}

bool LancarCaixa(CounterContext& b, const QString& kind, double total, double valeTroca)
{
    PaymentPanel* p = PaymentPanel::of(b);
    db::Query& cf = b.saleHeader();
    CashBookPosting in;
    in.kind = kind;
    in.total = total;
    if (cf.isOpen() && !cf.isEmpty()) {
        for (int slot = 1; slot <= 4; ++slot)
            in.pagamentos[slot - 1] = cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat();
        in.desconto = cf.fieldByName(u"Desconto"_s).asFloat();
    }
    for (int slot = 2; slot <= 4; ++slot)
        in.formas[slot - 2] = p->formaCombo(slot)->currentText();
    in.totalDevolucao = b.exchangeTotal();
    in.valeTroca = valeTroca;
    in.troco = shell::ParseFloatText(p->TextoTroco);
    in.saleNumber = shell::cfg::text(b.hub().settings, shell::cfg::LastBuy);
    in.customer = b.customerName();
    in.seller = b.sellerName();
    in.tillNumber = b.tillNumber().trimmed();
    return LancarCaixa(b.hub(), in, fiscal::LeituraCaixaPAF(b.hub()));
}

} // namespace pos::internal
