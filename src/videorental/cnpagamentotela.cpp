// The pay key of the rental counter (F2 of the payment panel): the checks,
// the coupon closed on the printer, the sale posted once through the one
// post, the change shown and the counter cleared. The sale is laid out and
// kept in the workstation's pending mark before the coupon closes; the next
// F2 or the next opening finishes a mark left by a stop.
#include "tef/tef_api.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/cardpayment.h"
#include "pos/api/cashrows.h"
#include "pos/api/coupon.h"
#include "pos/api/paykey.h"
#include "pos/api/paymentrules.h"
#include "pos/api/salelines.h"
#include "pos/pos_api.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "videorental/cnbalcao.h"
#include "pos/api/printerholds.h"
#include "pos/api/releaseanswer.h"
#include "videorental/cnpagamento.h"
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// The form the customer's electronic-ticket credit pays under, as the
// payment lists name it, and the payment block's slot it takes on the coupon.
constexpr QStringView kTicketForm = u"TICKET ELETRONICO";
constexpr QStringView kTicketSlot = u"PAGAMENTO5";
// The mark's key saying the sale closes a coupon (a return's charges printed).
constexpr QStringView kClosesCoupon = u"fechacupom";

// The mark: the document laid out, the coupon it closes and the change.
// The record and what is done after its commit: the change shown, the
// receipts of a sale with goods or titles and the slots they list.
QJsonObject markRecord(const data::DocumentRecord& record, const QString& cupom, double troco, bool rentals, bool goods,
                       const std::array<double, 4>& pagos, const std::array<QString, 3>& formas)
{
    QJsonArray valores, nomes;
    for (const double v : pagos)
        valores.append(v);
    for (const QString& f : formas)
        nomes.append(f);
    return QJsonObject{{u"documento"_s, data::toJson(record)},
                       {u"cupom"_s, cupom},
                       {u"troco"_s, troco},
                       {u"locacao"_s, rentals},
                       {u"mercadorias"_s, goods},
                       {u"pagamentos"_s, valores},
                       {u"formas"_s, nomes}};
}

} // namespace

bool TCnBalcao::finishPendingRental(bool atStart)
{
    const data::PendingMark mark(rentalPendingMarkPath(hub_));
    QJsonObject kept;
    QString phase;
    if (!mark.read(kept, phase))
        return false;
    const data::DocumentRecord record = data::documentRecordFromJson(kept[u"documento"_s].toObject());
    const QString cupom = kept[u"cupom"_s].toString();
    if (phase == u"payment"_s) {
        // Posted; the split dialog had not sent its rows.
        LastBuy->setText(record.numero);
        afterRentalCommit(record, kept);
        return true;
    }
    // The coupon never closed: nothing was paid; it is cancelled as a coupon
    // left open, and the sale is not posted.
    if (phase == u"closing"_s
        && !pos::settleCouponMark(hub_, {.mark = mark,
                                         .kept = kept,
                                         .phase = phase,
                                         .coupon = cupom,
                                         .saleNumber = record.numero,
                                         .cancel =
                                             [&](int) {
                                                 // The open coupon is cancelled once no mark claims it.
                                                 mark.remove();
                                                 if (!atStart)
                                                     cancelOpenCoupon();
                                             },
                                         .closed = [&] { QFile::remove(pos::openCouponMarkerPath(hub_)); }}))
        return true;
    postRental(record, kept);
    return true;
}

bool TCnBalcao::postRental(const data::DocumentRecord& record, const QJsonObject& kept)
{
    const bool returned = record.kind == data::kind::CustomerReturn;
    data::PostOptions options;
    options.audit = returned ? u"DEVOLUÇÃO DE LOCAÇÃO"_s : u"ORDEM DE SERVIÇO"_s;
    options.subject = record.numero;
    options.steps = "locacao";
    options.doneAudit = options.audit;
    options.doneDetail = (returned ? u"Gerou Devolução de Locação ["_s : u"Gerou Ordem de Serviço ["_s) + record.numero + u"]"_s;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    if (!data::post(dm, data::documentKind(returned ? data::MovementKind::DevolucaoCliente : data::MovementKind::OS), record,
                    nullptr, options)) {
        // A mark kept before it said so closes a coupon when it names one.
        const bool closesCoupon =
            kept.contains(kClosesCoupon) ? kept[kClosesCoupon].toBool() : !kept[u"cupom"_s].toString().trimmed().isEmpty();
        if (returned && !closesCoupon) {
            // A return that charged nothing on the printer: it is left on the screen.
            data::PendingMark(rentalPendingMarkPath(hub_)).remove();
            ui::ShowMessageBox(nick(u", não foi possível gravar a Devolução ["_s + record.numero + u"]: "_s
                                    + dm.lastWriteError + u" !!!"_s),
                               u"Atenção"_s, u"ERRO"_s);
            return false;
        }
        // The coupon is closed and paid: the mark stays, and the next F2 or
        // opening writes this record, under its number and coupon.
        const QString what = returned ? u"Devolução"_s : u"Venda"_s;
        ui::ShowMessageBox(nick(u", não foi possível gravar a "_s + what + u" ["_s + record.numero + u"]: "_s + dm.lastWriteError
                                + u". O Cupom Fiscal está fechado; pressione F2 para gravar a "_s + what + u" novamente."_s),
                           u"Atenção"_s, u"ERRO"_s);
        return false;
    }
    // Committed: the workstation's last sale.
    pos::recordLastSale(hub_, record.numero, u"configcn"_s, returned ? u"Devolução"_s : u"Venda"_s);
    settings_.UltimaVenda = record.numero;
    LastBuy->setText(record.numero);
    afterRentalCommit(record, kept);
    return true;
}

void TCnBalcao::afterRentalCommit(const data::DocumentRecord& record, const QJsonObject& kept)
{
    const double troco = kept[u"troco"_s].toDouble();
    const data::PendingMark mark(rentalPendingMarkPath(hub_));
    // The detailed payment: the mark says so until the split dialog has
    // sent the rows, so that a stop meanwhile shows the dialog again.
    if (kept.contains(u"detalhado"_s)) {
        mark.write(kept, u"payment"_s, data::PendingMark::Durability::Kept);
        const QJsonArray who = kept[u"detalhado"_s].toArray();
        detailedPayment(record.numero, who.at(0).toString(), who.at(1).toString());
    }
    mark.remove();
    // The vouchers of the cards approved for this sale, each confirming its
    // transaction (a sale finished after a stop has none in hand: the
    // opening's recovery settled them).
    if (pos::cardsAwaitingVoucher()) {
        std::array<QString, 4> labels;
        const QJsonArray kl = kept[u"rotulos"_s].toArray();
        for (int i = 0; i < 4; ++i)
            labels[size_t(i)] = kl.at(i).toString();
        pos::printCardVouchers(hub_, labels);
    }
    // After the commit: the sale receipt of a sale with goods or services
    // (asked first when the shop wants it so; else only without a fiscal
    // printer), then the rental receipt of a sale with titles.
    if (kept[u"mercadorias"_s].toBool() && settings_.ImprimeNota) {
        SalePayments paid;
        const QJsonArray valores = kept[u"pagamentos"_s].toArray(), formas = kept[u"formas"_s].toArray();
        for (int i = 0; i < 4; ++i)
            paid.valores[size_t(i)] = valores.at(i).toDouble();
        for (int i = 0; i < 3; ++i)
            paid.formas[size_t(i)] = formas.at(i).toString();
        if (settings_.PerguntaImprimeSimples
                ? ui::ShowMessageBox(nick(u", Deseja Imprimir "_s + settings_.CaixaPapel + u" ?"_s), u"Responda-me"_s,
                                     u"?"_s)
                      == u"SIM"_s
                : shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).isEmpty())
            NotaVenda(settings_.CaixaPapel, settings_.TituloCaixa, paid);
    }
    if (kept[u"locacao"_s].toBool())
        ImprimirLocacao(record.numero);
    if (kept[u"devolucao"_s].toBool())
        ImprimirDevolucao(record.numero);
    LimparDados();
    SomePanel();
    DEntrada->setFocus();
    if (troco > 0)
        showChange(troco);
}

void TCnBalcao::refusePayment(const QString& text, QWidget* focus)
{
    ui::ShowMessageBox(nick(text), u"Atenção"_s);
    if (focus && focus->isVisible())
        focus->setFocus();
    ui::quietAbort();
}

PaymentComposition TCnBalcao::composePayment(pos::PaymentPlan* paying)
{
    const bool preview = !PnForma->isVisible() && PnPrevia->isVisible();
    QLineEdit* parcelas[] = {Parcelas2, Parcelas3, Parcelas4};
    std::array<QLineEdit*, 3> contagem{Contagem2, Contagem3, Contagem4};
    std::array<QComboBox*, 3> formas{Forma2, Forma3, Forma4};
    if (preview) {
        std::copy(std::begin(PreviaQ), std::end(PreviaQ), parcelas);
        std::copy(std::begin(PreviaData), std::end(PreviaData), contagem.begin());
        std::copy(std::begin(PreviaForma), std::end(PreviaForma), formas.begin());
    }
    const QDate today = workingDate();
    std::array<double, 4> pagos{paymentAmount(u"PAGAMENTO1"_s), paymentAmount(u"PAGAMENTO2"_s),
                                paymentAmount(u"PAGAMENTO3"_s), paymentAmount(u"PAGAMENTO4"_s)};
    const double ticket = paymentAmount(u"TOTAL"_s), desconto = paymentAmount(u"DESCONTO"_s);
    // The days form's instalment days (the preview only).
    const std::vector<int> diasSlot2 = preview ? daysOfSlot2() : std::vector<int>();
    for (QLineEdit* p : parcelas)
        if (const QString refusal = pos::internal::instalmentCountRefusal(p->text()); !refusal.isEmpty())
            refusePayment(refusal, p);
    // What is paid now: the goods less the goods brought back, and the
    // rentals unless their payment is left for their return.
    const double rentalsNow = payingOnReturn() ? 0 : TotalLocacao;

    // The panel as a payment plan: the cash, slots 2 to 4 and the
    // customer's ticket credit, which pays the coupon under its own form.
    pos::PanelSlots panel{.total = TotalProdutos + rentalsNow - TotalDevolvido, .discount = desconto, .today = today,
                          .forms = formas, .starts = contagem};
    for (size_t i = 0; i < 4; ++i)
        panel.amounts[i] = shell::TruncateToDecimals(pagos[i]);
    panel.further.push_back({.slot = 5, .form = kTicketForm.toString(), .amount = shell::TruncateToDecimals(ticket)});
    pos::PaymentPlan payment = pos::panelPlan(panel);
    const QString model = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed();
    pos::readPlanForms(hub_.ZivaraLocal, payment);
    if (paying)
        pos::askPrinterHolds(hub_, payment);
    pos::PlanRules rules;
    // Change is handed in cash only, as at the shop's counter.
    rules.change = pos::counterChangeRule(model);
    const QString where = preview ? u"Na tela do Caixa, quadro Prévia do Pagamento, "_s : u"Na tela do Caixa, quadro Pagamento, "_s;
    rules.changeText = u"a soma dos pagamentos não pode ser maior que o total da Venda !!! "_s + where
                       + u"diminua os valores da coluna \"Valor\" até somarem R$ "_s
                       + shell::FormatNumberText(panel.total - desconto, 2) + u'.';
    rules.overDueText = u"só o Dinheiro dá troco: as outras formas de pagamento não podem somar mais que o total da Venda !!! "_s
                        + where + u"digite no \"Valor\" de [%1] no máximo R$ %2 e receba o restante em Dinheiro."_s;
    // The preview refuses a past start date in any slot, used or not.
    rules.startDates = preview ? pos::PlanRules::Dates::EverySlot : pos::PlanRules::Dates::UsedSlots;
    rules.firstNamedSlot = 2;
    rules.registered = false;
    // Paying, a model that needs the code refuses a form without one (the
    // IF 500 models the cash's), and a form the printer does not hold is
    // named with where to program it.
    if (paying) {
        for (int slot = 1; slot <= 5; ++slot)
            if (slotNeedsFormCode(model, slot))
                rules.codedSlots.push_back(slot);
        rules.printerCodes = !rules.codedSlots.empty();
        rules.withoutCodeText = [](int slot) {
            const QString name = slot == 5 ? u"Ticket Eletrônico"_s : u"Pagamento "_s + QString::number(slot);
            return slot == 1 ? u"a forma de ["_s + name + u"] está sem [Código da forma de pagamanto na Imp Fiscal] "_s
                                   + u"Solução: [1-vá no Menu Principal] ,[2-vá em Forma de Pagamento], "_s
                                   + u"[3-Coloque o Código Imp Fiscal], Verifique !!!"_s
                             : u"a forma de ["_s + name + u"] está sem [Código da forma de pagamento na Imp Fiscal] "_s
                                   + u"Solução: [1-vá em Tabelas], [2-Forma de Pagamento], Verifique !!!"_s;
        };
        rules.printerHolds = !model.isEmpty();
        rules.notHeldText = u"a Forma de Pagamento [%1] não está programada na Impressora Fiscal: programe-a na Configuração, "_s
                            u"página \"Impressora Fiscal\", botão \"Cadastrar na Impressora as Formas de Pagamento da Loja\", "_s
                            u"ou pague com outra forma !!!"_s;
    }
    if (const auto r = pos::checkPlan(payment, rules)) {
        refusePayment(u", "_s + r->refusal.text,
                      pos::refusedField(*r, panel,
                                        preview ? std::array<QWidget*, 6>{nullptr, PreviaValor1, PreviaValor2, PreviaValor3,
                                                                          PreviaValor4, Valor0}
                                                : std::array<QWidget*, 6>{nullptr, Valor1, Valor2, Valor3, Valor4, Valor0},
                                        preview ? PreviaValor1 : Valor0->isVisible() ? Valor0 : Valor1));
    }
    if (paying)
        *paying = payment;

    if (shell::TruncateToDecimals(pagos[0]) > 0.001)
        PermiteForma(u"DINHEIRO"_s);
    // The forms of slots 2 to 4: permitted, and within the customer's credit.
    PaymentComposition plan;
    plan.hoje = today;
    plan.diasSlot2 = diasSlot2;
    plan.devido = TotalProdutos + rentalsNow - desconto - TotalDevolvido - ticket;
    plan.dinheiro = pagos[0];
    plan.cheque = Doc->text().trimmed();
    plan.banco = Banco->text().trimmed();
    plan.agencia = Agencia->text().trimmed();
    plan.cartao = NumeroCartao->text().trimmed();
    plan.contaVendas = shell::cfg::text(hub_.settings, shell::cfg::VendaContaCliente);
    plan.contaDinheiro = payment.payments[0].account;
    const shell::cfg::TextSetting offsets[] = {shell::cfg::Parcela1, shell::cfg::Parcela2, shell::cfg::Parcela3,
                                               shell::cfg::Parcela4, shell::cfg::Parcela5, shell::cfg::Parcela6};
    for (size_t k = 0; k < 6; ++k)
        if (const int offset = shell::cfg::text(hub_.settings, offsets[k]).trimmed().toInt(); offset > 0)
            plan.offsets[k] = offset;
    // What the customer may still buy on credit, and what the sale puts on
    // it, its slots together.
    const pos::CustomerCredit credit = pos::creditoCliente(hub_, NomeCliente->text());
    std::vector<pos::CreditSlot> onCredit;
    for (int i = 0; i < 3; ++i) {
        const pos::PlanSlot& s = payment.payments[size_t(i + 1)];
        if (!s.used())
            continue;
        PermiteForma(s.form);
        PaymentSlot& slot = plan.outras[size_t(i)];
        slot.forma = s.form;
        slot.valor = s.amount;
        slot.parcelas = parcelas[i]->text().trimmed().toInt();
        slot.inicio = s.start.isValid() ? s.start : today;
        if (s.formFound) {
            slot.dias = s.days;
            slot.taxa = s.fee;
            slot.conta = s.account;
        }
        onCredit.push_back(
            {.combo = formas[i], .forma = s.form, .amount = s.amount, .start = slot.inicio, .parcelas = slot.parcelas});
    }
    // They may not take more than the customer's remaining credit.
    if (!preview) {
        if (const pos::SaleCredit sale = pos::saleCredit(hub_, hub_.ZivaraLocal, credit, onCredit, today); sale.exceeds) {
            ui::ShowMessageBox(nick(u", o Pagamento ["_s + shell::FormatNumberText(sale.amount, 2)
                                    + u"] estoura o Limite de crédito !!! não será possível efetivar a venda !!!"_s),
                               u"Limite Estourado !!!"_s, u"OK"_s, 0, ui::clYellow);
            if (sale.combo)
                sale.combo->setFocus();
            ui::quietAbort();
        }
    }
    std::vector<std::pair<QString, QDate>> dues;
    for (const PlanRow& row : paymentPlan(plan))
        dues.emplace_back(row.forma, row.vencimento);
    if (const auto refusal = pos::instalmentRefusal(hub_, hub_.ZivaraLocal, dues, today)) {
        ui::ShowMessageBox(nick(refusal->text), u"Atenção"_s, refusal->kind);
        ui::quietAbort();
    }
    return plan;
}

void TCnBalcao::PermiteForma(const QString& forma)
{
    pos::FormRules rules;
    rules.forms = &hub_.ZivaraLocal;
    rules.priceLists = restricaoFormaPreco_;
    rules.oneFormPerLine = settings_.PagamentoPrecoPercentual;
    pos::PermiteForma(hub_, forma, rules);
}

void TCnBalcao::SigaPreviaClick()
{
    if (cnDb_->ItBalcao.state() == db::DatasetState::Edit || cnDb_->ItBalcao.state() == db::DatasetState::Insert)
        cnDb_->ItBalcao.post();
    SomaTotal();
    const QString moeda = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    QStringList memo;
    for (const PlanRow& row : paymentPlan(composePayment()))
        memo << moeda + u" "_s + shell::FormatNumberText(row.previsto, 2) + u" -  "_s
                    + row.vencimento.toString(u"dd/MM/yy"_s) + u" - "_s + row.sufixo.mid(1) + u" - "_s + row.forma;
    PreviaPagamento->setPlainText(memo.join(u'\n'));
}

void TCnBalcao::ExecutarPagamentoSenha()
{
    // A release under way blocks the payment.
    if (pos::releaseUnderWay(*PnExcluir, {TipoSenha, LbApelidoExclusao, ApelidoExclusao, SenhaExclusao}))
        return;
    if (!pos::paymentNeedsRelease(settings_.FormaPagamentoSenha,
                                  {u"DINHEIRO"_s, Forma2->currentText().trimmed(), Forma3->currentText().trimmed(),
                                   Forma4->currentText().trimmed()},
                                  {paymentAmount(u"PAGAMENTO1"_s), paymentAmount(u"PAGAMENTO2"_s),
                                   paymentAmount(u"PAGAMENTO3"_s), paymentAmount(u"PAGAMENTO4"_s)})) {
        ExecutarPagamentoClick();
        return;
    }
    // The challenge; the supervisor answers with its release code.
    openRelease(kLiberarFormaPagamento.toString(), false);
}

struct TCnBalcao::RentalPress {
    const data::PendingMark mark;
    pos::PaymentPlan paying;
    PaymentComposition plan;
    std::array<double, 4> pagos{};
    RentalSale sale;
    bool returning = false, exchange = false, couponOpen = false, rentals = false, goods = false;
    data::DocumentRecord record;
    QJsonObject kept;
};

// A sale whose coupon closed and whose posting did not end is written
// first, with its own number and coupon. Lines a failed clear left on the
// counter are no sale: they go first (a sale in progress beside them
// stays, and is paid), and while they stay this press sells nothing. What
// the printer did to a line that the table would not record is written
// first: the coupon never closes against lines that disagree.
bool TCnBalcao::settleLeftRental()
{
    if (finishPendingRental(false))
        return true;
    if (pos::linesLeftByClear(hub_) && (!leftLinesCleared() || cnDb_->ItBalcao.isEmpty())) {
        SomePanel();
        DEntrada->setFocus();
        return true;
    }
    if (cnDb_->ItBalcao.state() == db::DatasetState::Edit || cnDb_->ItBalcao.state() == db::DatasetState::Insert)
        cnDb_->ItBalcao.post();
    if (pos::linePrintsHeld(hub_)) {
        const bool written = pos::writeHeldLinePrints(hub_);
        cnDb_->ItBalcao.open();
        gridModel_->reload();
        if (!written) {
            SomaTotal();
            DEntrada->setFocus();
            return true;
        }
    }
    return false;
}

bool TCnBalcao::readRentalPress(RentalPress& t, pos::SaleInProgress& read)
{
    SomaTotal();
    t.plan = composePayment(&t.paying);
    const QDate today = t.plan.hoje;
    t.pagos = {paymentAmount(u"PAGAMENTO1"_s), paymentAmount(u"PAGAMENTO2"_s), paymentAmount(u"PAGAMENTO3"_s),
               paymentAmount(u"PAGAMENTO4"_s)};
    const double ticket = paymentAmount(u"TOTAL"_s), desconto = paymentAmount(u"DESCONTO"_s);
    QComboBox* formas[] = {Forma2, Forma3, Forma4};
    RentalSale& sale = t.sale;
    sale.plano = paymentPlan(t.plan);
    // What the fiscal printer is paid under: the printer's code of each used
    // form, or its name.
    const QStringList fiscalLabels = pos::printerLabels(t.paying, 5);
    std::copy(fiscalLabels.begin(), fiscalLabels.begin() + 4, sale.rotulosFiscais.begin());
    sale.rotuloTicket = fiscalLabels[4];

    // The sale as it is paid: in return mode the titles brought back.
    t.returning = PnProduto->text() == u"Devolução"_s;
    db::Query lines(&hub_.ZivaraLocal);
    if (!hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraLocal,
                                      u"select * from itbalcao where "_s
                                          + (t.returning ? pos::lineKindIs(pos::LineKind::Returned)
                                                         : u"("_s + pos::lineKindIn({pos::LineKind::Cashier, pos::LineKind::Rental}) + u")"_s)
                                          + u" "_s
                                          + u"and "_s + pos::lineNotCancelled() + u" order by Recno"_s,
                                      false))
        ui::quietAbort();
    for (lines.first(); !lines.eof(); lines.next())
        sale.itens.push_back(data::rowValues(lines));
    sale.devolucao = t.returning;
    sale.pagamentoNaDevolucao = payingOnReturn();
    sale.empresa = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    sale.operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    sale.caixa = NumCaixa->text().trimmed();
    sale.cliente = NomeCliente->text();
    sale.vendedor = NomeVendedor->text();
    sale.observacao = ObservacaoCupom->text().trimmed();
    sale.pendente = NumeroPendente;
    sale.data = today;
    // A title comes back at the moment of this workstation's clock.
    sale.momento = t.returning ? relogioLocal() : QDateTime::currentDateTime();
    sale.totalProdutos = TotalProdutos;
    sale.totalDevolvido = TotalDevolvido;
    sale.totalLocacao = TotalLocacao;
    sale.desconto = desconto;
    sale.pagamentos = t.pagos;
    sale.ticket = ticket;
    for (int i = 0; i < 3; ++i)
        sale.formas[size_t(i)] = formas[i]->currentText().trimmed();
    // The detailed payment: the split dialog writes the ledger and cash rows
    // once the document is posted.
    sale.detalhado = CkPagamentoDetalhado->isChecked();
    sale.lancarRecPag = pos::ledgerSent(sale.detalhado, settings_.LancarAutomatico, settings_.PagamentoExcessao,
                                        {Forma2->currentText(), Forma3->currentText(), Forma4->currentText()},
                                        {t.pagos[1], t.pagos[2], t.pagos[3]});
    sale.enviarAvista = settings_.EnviarPagamentosAvista;
    sale.comissaoProduto = settings_.ComissaoProduto;
    sale.custoPrincipal = shell::cfg::text(hub_.settings, shell::cfg::VendaCustoPrincipal);
    sale.custoSecundario = shell::cfg::text(hub_.settings, shell::cfg::VendaCustoSecundario);
    read.lines = sale.itens;
    read.customer = sale.cliente;
    read.seller = sale.vendedor;
    read.till = sale.caixa;
    read.workingDate = today;
    return true;
}

bool TCnBalcao::checkRentalPress(RentalPress& t)
{
    const RentalSale& sale = t.sale;
    if (sale.itens.empty() && TotalDevolvido == 0)
        refusePayment(u", O Total a Pagar está Zerado!!!  Verifique Por Favor."_s, DEntrada);
    // Every title the return closes is still out, as the server has it now:
    // one brought back at another counter meanwhile is neither charged nor
    // printed, and the cashier takes it out of this return.
    if (!t.returning)
        return true;
    std::vector<std::optional<OpenRentalLine>> open;
    if (!ui::runGuarded([&] { open = openRentalLines(hub_, sale.itens); }))
        ui::quietAbort();
    for (size_t i = 0; i < open.size(); ++i) {
        if (open[i])
            continue;
        const data::RowValues& item = sale.itens[i];
        SomePanel();
        cnDb_->ItBalcao.locate(u"Recno"_s, {QString::number(item.value(u"RECNO"_s).toInteger())});
        refusePayment(u", o título ["_s + item.value(u"CODIGO"_s).toString().trimmed() + u" - "_s
                          + item.value(u"DESCRICAO"_s).toString().trimmed() + u"] da locação ["_s
                          + item.value(u"NUMERO"_s).toString().trimmed()
                          + u"] já foi devolvido em outro caixa: nada foi cobrado. Retire-o desta devolução com F4 "_s
                            u"(Excluir), na linha selecionada, e pressione F5 e F2 novamente !!!"_s,
                      DbgVenda);
    }
    return true;
}

// The cards of slots 2 to 4, every one before the number and the close: a
// refused card leaves nothing to post and the cards before it undone.
pos::PayCards TCnBalcao::rentalCards(RentalPress& t)
{
    pos::PlanCards cards;
    cards.combos = {nullptr, Forma2, Forma3, Forma4};
    cards.refusal = pos::PlanCards::Refusal::OwnNamingSlot;
    cards.entryEnabled = [this] { return DEntrada->isEnabled(); };
    cards.setEntryEnabled = [this](bool on) { DEntrada->setEnabled(on); };
    return {.charge = pos::cardChargeOf(t.paying, cards)};
}

// The numbers, each in its own statement; the coupon the sale closes.
bool TCnBalcao::numberRentalPress(RentalPress& t)
{
    RentalSale& sale = t.sale;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    sale.numero = t.returning ? dm.GeraNumero(sale.empresa, data::kind::CustomerReturn, u"venda"_s, settings_.NumeroCaixa)
                              : dm.GeraNumero(sale.empresa, data::kind::ServiceOrder, u"os"_s, settings_.NumeroCaixa);
    t.exchange = !t.returning && TotalDevolvido > 0;
    if (t.exchange)
        sale.numeroDevolucao = dm.GeraNumero(sale.empresa, data::kind::CustomerReturn, u"venda"_s, settings_.NumeroCaixa);
    return true;
}

std::optional<pos::KeptRecord> TCnBalcao::layOutRentalPress(RentalPress& t)
{
    RentalSale& sale = t.sale;
    t.couponOpen = CupomFiscalAberto || (!t.returning && pos::couponLeftOpen(hub_));
    sale.cupom = t.couponOpen ? pos::openCouponNumber() : QString();
    for (const data::RowValues& item : sale.itens) {
        const QString product = item.value(u"TIPOPRODUTO"_s).toString();
        t.rentals = t.rentals || product == pos::RentalTitle;
        t.goods = t.goods || product == u"P"_s || product == u"M"_s || product == u"S"_s;
    }
    // Rentals paid at their return leave the coupon: without goods it is
    // cancelled, with goods their lines are.
    if (t.couponOpen && sale.pagamentoNaDevolucao) {
        if (!t.goods) {
            cancelOpenCoupon();
            t.couponOpen = pos::couponLeftOpen(hub_);
            if (t.couponOpen) {
                ui::ShowMessageBox(nick(u", não foi possível cancelar o Cupom Fiscal aberto, Verifique !!!"_s), u"Atenção"_s,
                                   u"ERRO"_s);
                pos::undoCards(hub_, true);
                ui::quietAbort();
            }
            CupomFiscalAberto = false;
            sale.cupom.clear();
        } else if (!cancelPrintedRentals()) {
            pos::undoCards(hub_, true);
            ui::quietAbort();
        }
    }
    // The sale laid out, the goods brought back as its linked return; lines
    // that cannot be read leave nothing to post and the cards undone.
    if (!ui::runGuarded([&] {
            t.record = rentalSaleDocument(hub_, sale);
            if (t.exchange)
                t.record.linked.push_back(pos::returnDocument(
                    hub_, {sale.empresa, sale.caixa, sale.cliente, sale.vendedor, {}, TotalDevolvido}, sale.numeroDevolucao));
        })) {
        pos::undoCards(hub_, true);
        ui::quietAbort();
    }
    const double troco = changeOf(t.plan.devido, t.pagos);

    // Kept before the close: whatever stops now, the next F2 or opening
    // posts this record, or cancels the coupon that did not close.
    const std::array<QString, 3> formNames{Forma2->currentText(), Forma3->currentText(), Forma4->currentText()};
    t.kept = markRecord(t.record, sale.cupom, troco, t.rentals, t.goods, t.pagos, formNames);
    QJsonArray labels;
    for (const QString& l : sale.rotulosFiscais)
        labels.append(l);
    t.kept.insert(u"rotulos"_s, labels);
    if (sale.detalhado)
        t.kept.insert(u"detalhado"_s, QJsonArray{sale.cliente, sale.vendedor});
    if (t.returning)
        t.kept.insert(u"devolucao"_s, true);
    if (t.couponOpen)
        t.kept.insert(kClosesCoupon, true);
    return pos::KeptRecord(t.kept);
}

void TCnBalcao::ExecutarPagamentoClick()
{
    RentalPress t{.mark = data::PendingMark(rentalPendingMarkPath(hub_))};
    pos::runPayKey(
        {.hub = hub_,
         .mark = t.mark,
         .pending = [&] { return settleLeftRental(); },
         .read = [&](pos::SaleInProgress& sale) { return readRentalPress(t, sale); },
         .checks = [&](pos::SaleInProgress&) { return checkRentalPress(t); },
         .cards = [&](pos::SaleInProgress&) { return std::optional<pos::PayCards>(rentalCards(t)); },
         // A return's charges go on the coupon it closes.
         .couponLines =
             [&](pos::SaleInProgress&) {
                 if (t.returning && !ui::runGuarded([this] { printReturnCharges(); })) {
                     pos::undoCards(hub_, true);
                     ui::quietAbort();
                 }
                 return true;
             },
         .number = [&](pos::SaleInProgress&) { return numberRentalPress(t); },
         .layOut = [&](pos::SaleInProgress&) { return layOutRentalPress(t); },
         .close = {.coupon = [&]() -> std::optional<pos::PlanCoupon> {
                       // A refused close leaves the coupon open for another try.
                       if (t.couponOpen)
                           return couponOf(t.sale);
                       return std::nullopt;
                   },
                   .then =
                       [&](bool closed) -> pos::PayKeyEnd::CloseAnswer {
                           if (!closed)
                               return false;
                           QFile::remove(pos::openCouponMarkerPath(hub_));
                           CupomFiscalAberto = false;
                           return true;
                       }},
         .refused =
             [&](bool markFailed) {
                 // Nothing is posted and the cards are undone.
                 pos::undoCards(hub_, true);
                 if (markFailed)
                     ui::ShowMessageBox(nick(u", "_s + pos::markRefusal(t.mark)), u"Atenção"_s, u"ERRO"_s);
             },
         .post =
             [&] {
                 // The record names the note or budget now: it is no longer pending.
                 NumeroPendente.clear();
                 return postRental(t.record, t.kept);
             }});
}

pos::PlanCoupon TCnBalcao::couponOf(const RentalSale& sale)
{
    pos::PlanCoupon coupon;
    fiscal::CouponClose& close = coupon.close;
    close.customer = sale.cliente.trimmed();
    close.seller = sale.vendedor.trimmed();
    close.forms = {sale.rotulosFiscais[0], sale.rotulosFiscais[1], sale.rotulosFiscais[2], sale.rotulosFiscais[3]};
    close.discountValue = sale.desconto;
    close.saleGrid = DbgVenda;
    close.saleNumber = sale.numero;
    // The closing lines name the note or budget the sale came from, unless
    // an observation is written; the next coupon names its own.
    coupon.saleOfCoupon = sale.observacao.isEmpty() ? sale.pendente.trimmed() : QString();
    // The ticket credit is the coupon's fifth payment.
    if (!sale.rotuloTicket.isEmpty())
        coupon.fifth = pos::PlanCoupon::Fifth{sale.rotuloTicket, shell::TruncateToDecimals(sale.ticket),
                                             [this](double amount) { setPaymentAmount(kTicketSlot.toString(), amount); }};
    return coupon;
}

} // namespace videorental::internal
