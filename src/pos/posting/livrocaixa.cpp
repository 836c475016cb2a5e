// The cash-book rows (`caixa`) of a finished till sale, each with its fiscal
// row.
#include "pos/payment/pagamento.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "pos/api/cashrows.h"
#include "pos/api/countercontext.h"
#include "pos/common/counterstate.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// Lays out the cash rows first and then derives the fiscal rows from them, so both lists carry the
// same documents and amounts. Nothing is written here: the caller sends both lists.
CashBookRows cashBookRows(shell::HubContext& hub, const CashBookPosting& in, const fiscal::CaixaPafReadings& paf)
{
    const QString iso = shell::FormatIsoDate(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const QString serverMoment = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay).trimmed();
    // With a blank server moment, the day comes from the server and the hour from the
    // workstation's clock. If the resulting moment is invalid, the rows get the all-zero date
    // text; an empty day becomes a JSON null.
    const QDateTime working = serverMoment.isEmpty() ? QDateTime(serverDate(hub), QTime::currentTime())
                                                     : shell::TextToDateTimeOrZero(serverMoment);
    // The sale's own company and cashier, on its cash rows and their fiscal
    // rows alike.
    const fiscal::CaixaPafOwner owner{
        in.company.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao) : in.company,
        in.operador.isEmpty() ? shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) : in.operador};
    CashBookRows rows;
    rows.cash = saleCashRows({.kind = in.kind, .till = in.tillNumber, .company = owner.empresa, .operador = owner.operador,
                              .saleNumber = in.saleNumber, .customer = in.customer, .seller = in.seller,
                              .day = iso.isEmpty() ? QJsonValue() : QJsonValue(iso),
                              .moment = working.isValid() ? working.toString(u"yyyy-MM-dd HH:mm:ss"_s) : u"0000-00-00 00:00:00"_s,
                              .total = in.total, .totalDevolucao = in.totalDevolucao, .valeTroca = in.valeTroca,
                              .troco = in.troco, .desconto = in.desconto, .pagamentos = in.pagamentos, .formas = in.formas});
    // One fiscal row beside each; the change row's form is in its seller's column.
    std::vector<fiscal::CaixaPafPayment> payments;
    // One payment is pushed for each cash row, in the same order, so the fiscal rows are built
    // from exactly what the cash book will hold.
    payments.reserve(rows.cash.size());
    for (const QJsonObject& r : rows.cash) {
        const QString document = r[u"Documento"_s].toString();
        const QString forma = r[document.endsWith(changeSuffix) ? u"Vendedor"_s : u"FormaPagamento"_s].toString();
        payments.push_back({forma, u"CC"_s, r[u"Valor"_s].toDouble(), document});
    }
    rows.fiscal = fiscal::CaixaPafRows(hub, paf, payments, owner);
    return rows;
}

bool LancarCaixa(shell::HubContext& hub, const CashBookPosting& in, const fiscal::CaixaPafReadings& paf)
{
    // The rows are complete before the write begins, so the statements inside it only send what is
    // already laid out.
    const CashBookRows rows = cashBookRows(hub, in, paf);
    return data::run(data::moduleOf(hub), u"Caixa"_s, [&](db::WriteStatements& w) {
        w.sendRows(u"caixapaf"_s, rows.fiscal);
        w.sendRows(u"caixa"_s, rows.cash);
    });
}

// Fills the posting from the live counter and its payment panel, then hands it to the overload
// above. Company and operador are not filled here; cashBookRows puts the configured ones in place
// of empty ones.
bool LancarCaixa(CounterContext& b, const QString& kind, double total, double valeTroca)
{
    PaymentPanel* p = PaymentPanel::of(b);
    db::Query& cf = b.saleHeader();
    CashBookPosting in;
    in.kind = kind;
    in.total = total;
    // Without an open header row, the payments and the discount keep the defaults of the struct.
    if (cf.isOpen() && !cf.isEmpty()) {
        // Slots count from 1 and the array from 0: Pagamento1 goes to index 0, Pagamento4 to index
        // 3.
        for (int slot = 1; slot <= 4; ++slot)
            in.pagamentos[slot - 1] = cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat();
        in.desconto = cf.fieldByName(u"Desconto"_s).asFloat();
    }
    // Forms are read for slots 2 to 4 only, so the form at index 0 belongs to the amount at index
    // 1 of pagamentos.
    for (int slot = 2; slot <= 4; ++slot)
        in.formas[slot - 2] = p->formaCombo(slot)->currentText();
    in.totalDevolucao = b.exchangeTotal();
    in.valeTroca = valeTroca;
    in.troco = shell::ParseFloatText(p->TextoTroco);
    // The number is taken from the LastBuy setting, which must already hold this sale's number
    // when the call is made.
    in.saleNumber = shell::cfg::text(b.hub().settings, shell::cfg::LastBuy);
    in.customer = b.customerName();
    in.seller = b.sellerName();
    in.tillNumber = b.tillNumber().trimmed();
    return LancarCaixa(b.hub(), in, fiscal::LeituraCaixaPAF(b.hub()));
}

} // namespace pos::internal
