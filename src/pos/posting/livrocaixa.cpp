// The cash-book rows (`caixa`) of a finished till sale: one per payment slot
// that carries an amount, the change handed out, each with its fiscal row.
#include "pos/payment/pagamento.h"
#include "pos/common/counterhelpers.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/counter/counterstate.h"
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

bool LancarCaixa(shell::HubContext& hub, const CashBookPosting& in, const fiscal::CaixaPafReadings& paf)
{
    const bool voucher = in.kind == u"VALE TROCA"_s;
    const QString workingDate = shell::FormatSqlDate(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const QDate day = serverDate(hub);
    const QString serverMoment = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay).trimmed();
    const QDateTime working = serverMoment.isEmpty() ? QDateTime(day, QTime::currentTime())
                                                     : shell::TextToDateTimeOrZero(serverMoment);
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    const QString seller = in.seller.trimmed();

    bool otherSlot = false;
    for (int i = 0; i < 3; ++i)
        if (amountUsed(in.pagamentos[i + 1]) && !in.formas[i].isEmpty())
            otherSlot = true;
    const double p1 = cutAmount(in.pagamentos[0]);
    const bool changeGiven = !voucher && in.troco > 0.001;

    return data::run(data::moduleOf(hub), u"Caixa"_s, [&](db::WriteStatements& w) {
        // The rows in their order, sent as one insert per table.
        QStringList fiscalRows, cashRows;
        int n = 0;
        auto row = [&](const QString& forma, const QString& vendedor, double amount, const QDateTime& moment) {
            ++n;
            fiscalRows << (fiscal::CaixaPafInsert(hub, paf, forma, u"CC"_s, amount,
                                          in.saleNumber + u"-F"_s + shell::FormatZeroPadded(n, 2)));
            cashRows << (u"insert into caixa (NumeroCaixa,NumeroDocumento,DataEmissao,Empresa,Cliente,Documento,Valor,"
                   u"Operador,DataHoraEmissao,FormaPagamento,Vendedor,Desconto) values ("_s
                   + QStringList{db::quote(in.tillNumber), db::quote(in.kind), workingDate, db::quote(company),
                                 db::quote(in.customer.trimmed()),
                                 db::quote(in.saleNumber + u"-F"_s + shell::FormatZeroPadded(n, 2)),
                                 db::sqlNumber(amount), db::quote(nickname), db::sqlDateTime(moment), db::quote(forma),
                                 db::quote(vendedor), db::sqlNumber(in.desconto)}
                         .join(u',')
                   + u")"_s);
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
            fiscalRows << (fiscal::CaixaPafInsert(hub, paf, u"DINHEIRO"_s, u"CC"_s, -in.troco, in.saleNumber + u"-T0"_s));
            cashRows << (u"insert into caixa (NumeroCaixa,DataEmissao,Empresa,Cliente,Documento,Valor,Operador,"
                   u"DataHoraEmissao,Vendedor,FormaPagamento) values ("_s
                   + QStringList{db::quote(in.tillNumber), workingDate, db::quote(company), u"'Quorex'"_s,
                                 db::quote(in.saleNumber + u"-T0"_s), db::sqlNumber(-in.troco), db::quote(nickname),
                                 db::sqlDateTime(working), u"'DINHEIRO'"_s, u"'( - ) Troco'"_s}
                         .join(u',')
                   + u")"_s);
        }
        w.execInserts(fiscalRows);
        w.execInserts(cashRows);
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
