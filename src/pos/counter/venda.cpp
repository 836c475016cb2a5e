// The sale in progress: a new sale, its totals, the till's opening amount
// and the cancellation of a coupon left open.
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/writecount.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/salelines.h"
#include "pos/api/saleheader.h"
#include "pos/counter/balcao.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

void TBalcao::LimparDados()
{
    if (!caixaDb_)
        return;
    TCaixaDb& d = *caixaDb_;
    const CounterSettings& c = settings_;
    const QString title = TipoAtendimento->text();
    // The next coupon reads the workstation row, the tax table and the
    // sellers afresh, once, at its first item.
    forgetCouponTables();

    // 1. 2. 3.
    // The hub's clock runs again (the coupon of the last sale stopped it).
    if (QTimer* clock = hub_.clock().Relogio)
        clock->start();
    PnSaldo->hide();
    PnSaldo->setText(u"Saldo = 0,00"_s);
    for (const InstalledFeature& f : features_)
        f.feature->saleCleared();
    for (const shell::cfg::TextSetting s : {shell::cfg::LimiteCredito, shell::cfg::Filtro, shell::cfg::LimiteDisponivel})
        shell::cfg::setText(hub_.settings, s, QString());
    Figura->show();
    ImLogo->hide();

    // 4. The payment block: always at the till, at the counter only when it
    // came with a sale from the counter.
    hub_.sql().OpenQueryRetrying(d.CfBalcao, hub_.ZivaraLocal, u"select * from cfbalcao"_s, true);
    if (d.CfBalcao.isOpen() && d.CfBalcao.isEmpty()) {
        d.CfBalcao.append();
        d.CfBalcao.post();
    }
    const bool block = d.CfBalcao.isOpen() && !d.CfBalcao.isEmpty();
    if (block && (!d.CfBalcao.fieldByName(u"TipoVenda"_s).asString().isEmpty() || title == u"Caixa"_s)) {
        d.CfBalcao.edit();
        clearHeaderPayment(d.CfBalcao);
        d.CfBalcao.post();
    }

    // 5. The items, and the number of the last coupon.
    clearSaleLines(hub_);

    // 6.
    SaleRunningTotal = 0;
    ExchangeRunningTotal = 0;
    CupomAberto = false;
    TotalDisplay->setText(u"0,00"_s);
    TotalItens->setText(u"0"_s);
    if (block) {
        d.CfBalcao.edit();
        d.CfBalcao.fieldByName(u"Desconto"_s).setAsFloat(0);
        d.CfBalcao.post();
    }

    // 7. The banner.
    if (title == u"Balcão"_s)
        PnProduto->setText(u"  Balcão Livre"_s);
    else if (title == u"Caixa"_s) {
        PnProduto->setText(u"  Caixa Livre"_s);
        onFeatureWidget(u"Forma2"_s, u"index"_s, [](QWidget& w) {
            if (auto* form = qobject_cast<QComboBox*>(&w))
                form->setCurrentIndex(-1);
        });
    } else if (title == u"Expedição"_s)
        PnProduto->setText(u"  Expedição Livre"_s);
    const auto* change = findChild<QFrame*>(u"PnTroco"_s);
    if (!change || !change->isVisible())
        fiscal::MostraTorreSeLigada(hub_, PnProduto->text());

    // 8. The default customer and seller.
    const QString mode = counterModule().ModoAtendimento;
    const QString customer = mode == u"BALCAO"_s ? c.balcaocliente : mode == u"CAIXA"_s ? c.caixacliente : c.defaultCustomer;
    const QString seller = c.CaixaOperadorVendedor ? shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)
                           : mode == u"BALCAO"_s   ? c.BalcaoVendedor
                           : mode == u"CAIXA"_s    ? c.caixavendedor
                                                   : c.defaultSeller;
    NomeCliente->setText(u" "_s + customer);
    NomeVendedor->setText(u" "_s + seller);
    if (block) {
        d.CfBalcao.edit();
        d.CfBalcao.fieldByName(u"Vendedor"_s).setAsString(NomeVendedor->text().trimmed());
        d.CfBalcao.fieldByName(u"Cliente"_s).setAsString(NomeCliente->text().trimmed());
        d.CfBalcao.post();
    }

    // 9. The ICMS rate of a default customer registered for the tax.
    takeCustomerStateRate(customer);

    // 10. The items again, in the configured order.
    if (!itemCondition_.isEmpty())
        openItems(itemCondition_);
    else {
        hub_.sql().OpenQueryRetrying(d.ItBalcao, hub_.ZivaraLocal,
                                     u"select * from itbalcao order by "_s + c.OrdemProdutos, true);
        refreshGrid();
        // No item yet: the coupon's sums are known without a read.
        if (d.ItBalcao.isOpen() && d.ItBalcao.isEmpty()) {
            couponSums_ = CouponSums();
            couponSums_.known = true;
            couponSums_.writes = db::writesSent();
        }
    }
    DbgVenda->setEnabled(true);
}

void TBalcao::SomaTotal()
{
    if (TipoAtendimento->text() == u"Expedição"_s)
        return;
    // The goods sold (not returned, not cancelled) and the goods returned in
    // exchange; the shop's lines always carry their kind and print state.
    const RunningTotal sum = couponSums().total;
    SaleRunningTotal = sum.goods;
    DescontoItens = sum.discount;
    ExchangeRunningTotal = sum.returned;
    // Each label written once: every text set lays the label out again.
    TotalItens->setText(shell::FormatGeneral(sum.quantity));
    const double base = DescontoItens + SaleRunningTotal;
    if (base != 0) {
        const QString percent = shell::FormatNumberText(DescontoItens * 100 / base, 2);
        shownDiscount_ = percent;
        for (QLabel* shown : discountLabels_)
            if (shown)
                shown->setText(percent);
    }
    TotalDisplay->setText(shell::FormatNumberText(SaleRunningTotal - ExchangeRunningTotal,
                                                  std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais))));
    if (fiscal::FiscalSession* session = fiscal::currentSession()) {
        session->state.TotalItensVenda = SaleRunningTotal;
        session->state.TotalItensTroca = ExchangeRunningTotal;
    }
}

void TBalcao::CancelaCupomAbertoClick(bool stoppedSale)
{
    // 1.
    if (!fiscal::VerificaImpressoraFiscal(hub_))
        ui::quietAbort();
    // 2. The forecourt's sale in progress is the nozzle's stored sale, never
    // lines of the counter.
    const bool fuel = shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s;
    bool hasItems = stoppedSale || (fuel && !shownSaleNumber().trimmed().isEmpty());
    if (!hasItems && caixaDb_) {
        db::Query q(&hub_.ZivaraLocal);
        hasItems = q.open(u"select recno from itbalcao where "_s + lineKindIn({LineKind::Cashier, LineKind::Returned})
                          + u" limit 1"_s)
                   && !q.isEmpty();
    }
    if (!hasItems) {
        const QString answer = ui::ShowMessageBox(
            nick(u", não existem itens pendentes no caixa para cancelar cupom aberto, se você usar essa função será "
                 u"excluído o último cupom fiscal e não será excluída a venda correspondente, tem certeza que quer "
                 u"efetuar essa operação ?"_s),
            u"Confirma"_s, u"?"_s, 0, ui::clYellow);
        if (answer != u"SIM"_s) {
            hub_.auditLog().WriteAuditLog(u"Cancela Cupom Aberto"_s, u"Cancelamento de cupom aberto sem itens pendentes."_s);
            ui::quietAbort();
        }
    }
    // 3.
    if (!hub_.rights().AuthorizeBySupervisor(u"Cancela Cupom Aberto"_s, u"CaixaCancelaCupomAberto"_s,
                                             u"Cancelamento de Cupom Aberto Caixa ["_s + NumCaixa->text() + u"]"_s, false,
                                             ui::clRed, 0))
        ui::quietAbort();
    // 4. The model's driver cancels; a refusal (its message shown) keeps the
    // sale in progress.
    fiscal::FiscalSession* session = fiscal::currentSession();
    if (session && session->driver() && !session->driver()->cancelCoupon())
        ui::quietAbort();
    // 5.
    QFile::remove(openCouponMarkerPath(hub_));
    fiscal::FechaPortaFiscal(hub_);
    // 6.
    if (fuel || shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Rezoru ro Zoved"_s)
        LimparDados();
}

void TBalcao::takeCustomerStateRate(const QString& customer)
{
    IcmsVendaCliente = 0;
    if (customer.trimmed().isEmpty())
        return;
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select e.ICMSVENDA from cliente c join estado e on e.Codigo=c.UF where c.Fantasia="_s
                                         + db::quote(customer.trimmed()) + u" and c.CGC<>'' and c.InscricaoEstadual<>'' limit 1"_s,
                                     false)
        && !q.isEmpty())
        IcmsVendaCliente = q.field(0).asFloat();
}

} // namespace pos::internal
