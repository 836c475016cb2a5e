// The checks before a till sale is finished: the payment panel against the
// sale, the customer and the workstation's settings. They prepare what the
// rest of the road needs (the printer's code of each form, the exchange
// voucher, the coupon message lines) and post nothing.
#include "fiscal/fiscal_api.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/forecourt.h"
#include "pos/api/paypanel.h"
#include "pos/api/printerholds.h"
#include "pos/api/salelines.h"
#include "pos/common/counterstate.h"
#include "pos/items/exclusaoitem.h"
#include "pos/capture/capturar.h"
#include "pos/posting/finalizar.h"
#include "pos/payment/slotsvenda.h"
#include "pos/payment/previa.h"
#include "tef/tef_api.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "data/posting.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Runs the checks of one attempt to finish a sale, in the order set by run_. Each refusal leaves
// through ui::quietAbort, so a later check may count on the earlier ones having passed. run_ fills
// block, model, fuel and net before the checks read them. What the checks work out goes into the
// FinishingRun, the counter's exchange total and the fiscal session's coupon lines.
class Checks {
public:
    // The counter must already have its payment panel: the pointer is dereferenced here, and p
    // stays bound to that panel for the whole attempt.
    Checks(CounterContext& counter, FinishingRun& run)
        : b(counter), run(run), hub(counter.hub()), p(*PaymentPanel::of(counter))
    {
    }

    void run_();

private:
    // Does not return, so callers put no return after it. The text follows the user's nickname
    // directly, which is why every message starts with a comma. The focus moves after the box is
    // closed and before the abort, so the cashier lands on the field to correct.
    [[noreturn]] void refuse(const QString& text, QWidget* focus, const QString& caption = u"Atenção"_s,
                             const QString& kind = u"OK"_s)
    {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + text, caption, kind, 0, ui::clRed);
        shell::DatasetLists::FocusControlSafely(focus);
        ui::quietAbort();
    }
    // True when the sale on the screen has at least one line that meets the condition. The
    // condition goes into the SQL as it is, so pass fixed text only, not something typed. A query
    // that fails counts as no line found.
    bool hasLine(const QString& condition)
    {
        db::Query q;
        return hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                           u"select recno from itbalcao where "_s + condition + u" limit 1"_s, false)
               && !q.isEmpty();
    }
    void fuelLines(fiscal::FiscalState* state);
    void capturedOrdersOnly();
    void envelope();
    void usualForm();
    bool personRelease();
    void dates();
    // The panel as a payment plan and its one check.
    pos::PaymentPlan plan() const;
    void checkThePlan(const pos::PaymentPlan& plan);
    void slotCodes(const pos::PaymentPlan& plan);

    CounterContext& b;
    FinishingRun& run;
    shell::HubContext& hub;
    PaymentPanel& p;
    // Read twice by run_: at the start for the discount and the usual form, and again just before
    // the plan is built.
    PaymentBlock block;
    QString model;
    bool fuel = false;
    // The total shown on the screen, before the discount is taken off. It is read before the
    // exchange voucher changes the exchange total, and plan() relies on that older figure when
    // goods are returned.
    double net = 0;
};

// Asks for the plate and the odometer, then writes the coupon lines of a fuel sale. It has to run
// after run_ has reset those lines, because it replaces only the ones it finds data for.
void Checks::fuelLines(fiscal::FiscalState* state)
{
    if (p.EdPetraxPlaca->text().isEmpty())
        refuse(u", Placa do Carro não pode Ficar em Branco !!!"_s, p.EdPetraxPlaca);
    if (p.EdPetraxHodometro->text().isEmpty())
        refuse(u", Hodômetro não pode ficar zerado !!!"_s, p.EdPetraxHodometro);
    // The two required fields are checked above this, so they are asked for even when there is no
    // fiscal session to write to.
    if (!state)
        return;
    const Forecourt* forecourt = forecourtOf(b);
    const QString nozzle = forecourt ? forecourt->currentNozzle() : QString();
    db::Query q;
    // The customer's name and CNPJ replace the first two lines only when the record has a CNPJ.
    // Otherwise the workstation's own lines, loaded by run_, stay on the coupon.
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select * from cliente where fantasia="_s + db::quote(b.customerName().trimmed())
                                        + u" limit 1"_s,
                                    false)
        && !q.isEmpty() && !q.fieldByName(u"cgc"_s).asString().isEmpty()) {
        state->Fiscal01 = u"R.Social:"_s + q.fieldByName(u"nome"_s).asString();
        state->Fiscal02 = u"CNPJ:"_s + q.fieldByName(u"cgc"_s).asString() + u"  I.E.:"_s
                          + q.fieldByName(u"InscricaoEstadual"_s).asString();
    }
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select * from bomba where nome="_s + db::quote(nozzle) + u" limit 1"_s, false)
        && !q.isEmpty())
        state->Fiscal03 = u"Bomba:"_s + q.fieldByName(u"tanque"_s).asString() + u" Bico:"_s
                          + q.fieldByName(u"nome"_s).asString() + u" EI:"_s
                          + q.fieldByName(u"EncerranteInicial"_s).asString() + u" EF:"_s
                          + q.fieldByName(u"EncerranteFinal"_s).asString();
    // With plate ABC1D23 and odometer 45200 the line reads "Placa:ABC1D23 Hodometro:45200". run_
    // writes the coupon note into this same field only for sales that are not fuel, so the two do
    // not overwrite each other.
    state->MensagemCupom4 = u"Placa:"_s + p.EdPetraxPlaca->text() + u" Hodometro:"_s + p.EdPetraxHodometro->text();
}

// Takes the envelope number from the counter's note field. Without a positive number the sale is
// refused only if it has a line of tipoproduto 'S'; with one, the number must exist in the
// envelope table and be free.
void Checks::envelope()
{
    const QString text = p.ObservaBalcao->text().trimmed();
    const qint64 number = shell::ParseIntegerText(text);
    if (number <= 0) {
        if (hasLine(u"tipoproduto='S'"_s))
            refuse(u", Informe qual o número do Envelope !!!"_s, p.ObservaBalcao);
        return;
    }
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select usado, numeroorcamento from envelope where numero="_s + db::quote(text)
                                         + u" limit 1"_s,
                                     false)
        || q.isEmpty())
        refuse(u", Número do Envelope não encontrado na Tabela de Envelopes !!!"_s, p.ObservaBalcao);
    // The fields are read by position, usado and then numeroorcamento, so the select above must
    // keep that order. A used envelope is refused only when the number stored with it carries the
    // mark of a sale.
    if (q.field(0).asString() == u"S"_s && q.field(1).asString().contains(data::kind::Sale))
        refuse(u", Este Número de Envelope já foi utilizado, Verifique !!!"_s, p.ObservaBalcao);
}

// Holds the customer to the usual form of payment when the setting demands it. A supervisor may
// release another form; without that release the attempt ends here.
void Checks::usualForm()
{
    const QString usual = shell::cfg::text(hub.settings, shell::cfg::FormaPagamentoCliente);
    if (!b.settings().FormaPagamentoObrigatorio || usual.isEmpty())
        return;
    // Slot 1 is the cash and has no combo to compare, so using it breaks the rule unless the usual
    // form is DINHEIRO. With CHEQUE as the usual form, an amount in slot 1 is enough to call the
    // supervisor.
    bool broken = block.used(1) && usual != u"DINHEIRO"_s;
    for (int slot = 2; slot <= 4 && !broken; ++slot)
        broken = block.used(slot) && PaymentPanel::of(b)->formaCombo(slot)->currentText() != usual;
    if (!broken)
        return;
    if (!hub.rights().AuthorizeBySupervisor(u"Libera Forma Pagamento"_s, u"LiberaFormaPagamentoCliente"_s,
                                            u"Liberação de Forma de Pagamento Diferente da usual para o Cliente(a) "_s
                                                + b.customerName().trimmed(),
                                            false, ui::clRed, 0))
        refuse(u", Forma de Pagamento do Cliente só pode ser ["_s + usual + u"] !!!"_s, paymentPanel(b).Valor1);
}

// True when the release panel was opened for a form restricted to
// companies.
bool Checks::personRelease()
{
    // Nothing is asked when no form is restricted, when the release was already given, or when the
    // customer is not flagged as a person. The release flag is what lets the next attempt go past
    // this point.
    const QString restricted = b.settings().FormaPagamentoPessoaFisica;
    const PaymentReleaseFlags& flags = paymentReleaseFlags();
    if (restricted.isEmpty() || flags.PagamentoPessoaFisicaLiberado || !flags.ClientePessoaFisica)
        return false;
    QStringList forms{p.Forma1->text()};
    for (int slot = 2; slot <= 4; ++slot)
        forms << p.formaCombo(slot)->currentText();
    // The setting is a single text searched for each form's name. Empty names are skipped first,
    // because any text contains the empty one and an unused slot would open the panel.
    for (const QString& form : forms)
        if (!form.isEmpty() && restricted.contains(form)) {
            openReleasePanel(b, QString::fromUtf16(kLiberarPessoaFisica));
            return true;
        }
    return false;
}

// Checks the start dates, then the instalment count of each slot. An empty answer from
// instalmentCountRefusal means the count is accepted; otherwise its text is the message and the
// focus goes to that field.
void Checks::dates()
{
    pos::checkStartDates(p.Contagem);
    for (QLineEdit* field : p.Parcelas)
        if (const QString refusal = instalmentCountRefusal(field->text()); !refusal.isEmpty())
            refuse(refusal, field);
}

pos::PaymentPlan Checks::plan() const
{
    // What the goods come to; with goods brought back, the total the screen
    // showed before the exchange voucher took the returns' excess.
    pos::PaymentPlan plan = pos::panelPlan({.total = b.exchangeTotal() == 0 ? b.saleTotal() : net,
                                            .discount = block.desconto,
                                            .today = serverDate(hub),
                                            .amounts = block.pagamento,
                                            .forms = {p.Forma2, p.Forma3, p.Forma4},
                                            .starts = p.Contagem});
    pos::readPlanForms(hub.ZivaraLocal, plan);
    // The Sweda models take the cash by its name.
    if (fiscal::IsSwedaModel(hub))
        plan.payments[0].printerLabel = u"DINHEIRO"_s;
    // The holds are asked while the plan is being built because checkThePlan turns on the rule
    // that looks at them.
    pos::askPrinterHolds(hub, plan);
    return plan;
}

// Sets the counter's rules, has the plan checked against them and turns the first refusal into a
// message with the focus on its field. It returns only when the plan is accepted.
void Checks::checkThePlan(const pos::PaymentPlan& plan)
{
    pos::PlanRules rules;
    // Change is handed in cash only.
    rules.change = pos::counterChangeRule(model);
    // The limit named is the total less the discount: with 100 on the screen and a discount of 10,
    // the cashier is told to bring the amounts down to 90.
    rules.changeText = u"a soma dos pagamentos não pode ser maior que o total da Venda !!! Na tela do Balcão, quadro Pagamento, "_s
                       u"diminua os valores da coluna \"Valor\" até somarem R$ "_s
                       + shell::FormatNumberText(net - block.desconto, 2) + u'.';
    rules.overDueText = u"só o Dinheiro dá troco: as outras formas de pagamento não podem somar mais que o total da Venda !!! "_s
                        u"Na tela do Balcão, quadro Pagamento, digite no \"Valor\" de [%1] no máximo R$ %2 e receba o "_s
                        u"restante em Dinheiro."_s;
    rules.startDates = pos::PlanRules::Dates::UsedSlots;
    // Returned goods pay for what is bought: the total is not asked to be covered.
    rules.covered = b.exchangeTotal() == 0;
    // Slot 1 is always cash here, with a fixed name, so the rules on a chosen form and on cards
    // start at slot 2.
    rules.firstNamedSlot = 2;
    rules.tef = tefConfigured(hub);
    rules.firstTefSlot = 2;
    rules.registered = false;
    rules.printerCodes = fiscal::printerTraits(model).needsPaymentFormCode;
    rules.printerHolds = true;
    const auto r = pos::checkPlan(plan, rules);
    if (!r)
        return;
    const bool panel = paymentPanel(b).PnForma->isVisible();
    // With the payment panel hidden the cashier is typing in the preview, so the focus must go
    // there. It is called for slots 2 and 3 only; slot 4 uses the panel's own field in the list
    // below.
    const auto previa = [&](int slot) {
        return panel ? p.valor(slot) : slot == 2 ? previewPanel(b).PreviaValor2 : previewPanel(b).PreviaValor3;
    };
    // The list of amount fields starts with a null so that each field's position equals its slot
    // number, 1 to 4.
    QWidget* focus = pos::refusedField(*r, {.forms = {p.Forma2, p.Forma3, p.Forma4}, .starts = p.Contagem},
                                       {nullptr, p.Valor1, previa(2), previa(3), p.valor(4)},
                                       panel ? static_cast<QWidget*>(p.Valor1) : previewPanel(b).PreviaValor1);
    refuse(u", "_s + r->refusal.text, focus);
}

// Runs on an accepted plan: asks for the credit, checks that each form is permitted and hands the
// printer's codes to the run.
void Checks::slotCodes(const pos::PaymentPlan& plan)
{
    // What the sale puts on credit, all its slots together.
    std::vector<CreditSlot> credit;
    // Slot 1 is cash and asks for no credit. The instalment fields start at slot 2, so slot 2
    // reads Parcelas[0] and slot 4 reads Parcelas[2].
    for (const pos::PlanSlot& s : plan.payments)
        if (s.used() && s.slot >= 2 && s.slot <= 4)
            credit.push_back({.combo = p.formaCombo(s.slot), .forma = s.form, .amount = s.amount, .start = s.start,
                              .parcelas = int(shell::ParseFloatText(p.Parcelas[size_t(s.slot - 2)]->text()))});
    LiberaCredito(b, credit);
    for (const pos::PlanSlot& s : plan.payments) {
        if (!s.used())
            continue;
        if (s.slot == 1) {
            PermiteForma(b, u"DINHEIRO"_s);
            run.CodigoFiscalForma[0] = s.printerLabel;
            continue;
        }
        QComboBox* combo = p.formaCombo(s.slot);
        PermiteForma(b, s.form);
        // The names in FormasComDias stand between parentheses, and the search includes them so
        // that only a whole name matches: "(CHEQUE)" is not found inside "(CHEQUE 30)". The query
        // for promotion lines comes last and runs only when the other conditions leave the answer
        // open.
        if (!fuel && b.settings().PagamentoDesconto
            && b.settings().FormasComDias.contains(u"("_s + s.form + u")"_s)
            && (paymentPanel(b).DescontoEspecialCaixa->text() == u"&Acrescimo"_s || hasLine(u"TipoPreco='P'"_s)))
            refuse(u", Não é possível efetivar Pagamento com Preços de Promoção Para Formas de Pagamento Pré-Datada que "
                   u"não seja Cartão de Crédito !!!"_s,
                   combo);
        // The codes are kept from zero, so slot 3 goes to index 2. Slots not used keep the empty
        // code run_ gave them.
        run.CodigoFiscalForma[size_t(s.slot - 1)] = s.printerLabel;
    }
}

// Captured service orders are paid as they were stored: the payment writes
// no sale line and takes no stock. An item rung up besides the orders' lines
// would be charged and never written nor taken from stock: it goes into a
// sale of its own.
void Checks::capturedOrdersOnly()
{
    // The coalesce matters: a line with a null Numero would otherwise make the condition null and
    // drop out of the result, though it belongs to no service order.
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                     u"select Descricao from itbalcao where ("_s + lineKindIn({LineKind::Cashier, LineKind::Counter})
                                         + u") and "_s + lineNotCancelled() + u" and not "_s + data::numberOfKind(data::MovementKind::OS, u"upper(coalesce(Numero,''))")
                                         + u" order by recno"_s,
                                     false)
        || q.isEmpty())
        return;
    QStringList added;
    for (q.first(); !q.eof(); q.next())
        added << q.field(0).asString().trimmed();
    // All the items are named in one message, in the order they were rung up, so the cashier can
    // remove them in one go. No single field is at fault, hence the null focus.
    refuse(u", "_s + (added.size() == 1 ? u"o item ["_s : u"os itens ["_s) + added.join(u", "_s)
               + (added.size() == 1 ? u"] não é das Ordens de Serviço capturadas e não seria gravado na Venda nem baixado do "
                                      u"Estoque. Exclua-o e pague as Ordens de Serviço, depois lance-o em uma nova Venda !!!"_s
                                    : u"] não são das Ordens de Serviço capturadas e não seriam gravados na Venda nem baixados "
                                      u"do Estoque. Exclua-os e pague as Ordens de Serviço, depois lance-os em uma nova Venda !!!"_s),
           nullptr);
}

// The order counts: coupon lines and results are reset first, the totals are read next, and the
// plan is checked last, once the exchange voucher is known.
void Checks::run_()
{
    model = shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal);
    fuel = shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s;
    const CounterSettings& c = b.settings();
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalState* state = session ? &session->state : nullptr;
    // Every attempt starts from the workstation's own coupon lines, so that
    // no earlier sale's customer is carried into this coupon.
    if (state) {
        state->Fiscal01 = shell::cfg::text(hub.settings, shell::cfg::Fiscal01);
        state->Fiscal02 = shell::cfg::text(hub.settings, shell::cfg::Fiscal02);
        state->Fiscal03 = shell::cfg::text(hub.settings, shell::cfg::Fiscal03);
        state->MensagemCupom4.clear();
    }
    // Cleared on each attempt, because slotCodes writes only the slots in use and a code from an
    // earlier attempt would stay in the others.
    run.CodigoFiscalForma = {};
    run.ValeTroca = 0;
    // The forecourt's total is its stored sale's, as the nozzle screen shows it.
    if (!fuel)
        b.recountTotals();
    // Read after recountTotals, so that the discount and the displayed total below are those of
    // the lines as they stand now.
    block = readPaymentBlock(hub);
    net = shell::ParseFloatText(b.displayedTotal());

    if (fuel)
        fuelLines(state);
    // 3. The discount against the sale.
    if (net <= block.desconto && b.exchangeTotal() == 0)
        refuse(u", o valor do desconto não pode ser maior que a venda !!!"_s, p.DbDesconto);
    if (!fuel) {
        if (c.caixanumeroenvelopeobriga)
            envelope();
        // The text of the mark decides the table: while it reads "Capturar Ordem de Serviço" the
        // document is taken from venda, with any other text from os. Changing that caption changes
        // this choice.
        run.tabelaDocumento =
            serviceOrderMark(b) == u"Capturar Ordem de Serviço"_s ? u"venda"_s : u"os"_s;
        if (capturingServiceOrders(b))
            capturedOrdersOnly();
        if (c.PromocaoDesconto && block.desconto > 0 && hasLine(u"(TipoPreco='P' or TipoPreco='R')"_s))
            refuse(u", não é permitido dar desconto, pois existem Produtos com valor de Revenda ou de Promoção !!!"_s,
                   p.DbDesconto, u"Alerta"_s, u"ERRO"_s);
        // A release panel still open is waiting for an answer. The attempt stops without a message
        // and the focus returns to the panel, to the password or to the nickname according to the
        // kind of release.
        if (const ReleasePanel r = releasePanel(b); r.panel && r.panel->isVisible()) {
            shell::DatasetLists::FocusControlSafely(r.TipoSenha->text() == QStringView(kLiberarFormaPagamento)
                                                        ? r.SenhaExclusao
                                                        : r.ApelidoExclusao);
            ui::quietAbort();
        }
        if (p.P[0]->isVisible() && shell::ParseIntegerText(p.P[0]->text().trimmed()) == 0)
            refuse(u", você escolheu uma Forma de Pagamento que exige o Preenchimento do P1,P2,P3...."_s, p.P[0]);
        shell::cfg::setText(hub.settings, shell::cfg::FormaPagamentoValeTroco, shell::cfg::text(hub.settings, shell::cfg::FormaPagamentoTroca));
    }
    // 6. The exchange voucher: returns worth more than the purchases.
    if (!shell::cfg::text(hub.settings, shell::cfg::FormaPagamentoValeTroco).isEmpty()) {
        // The thousands points are removed before parsing: "-1.234,50" becomes "-1234,50", and the
        // voucher is worth 1234.5.
        const double total = shell::ParseFloatText(QString(b.displayedTotal()).remove(u'.'));
        if (total < 0)
            run.ValeTroca = -total;
        // The part handed back as a voucher no longer counts as exchange. With 80 in returns and a
        // total of -30, the voucher is 30 and 50 remain; with no voucher, nothing is taken off.
        b.setExchangeTotal(b.exchangeTotal() - run.ValeTroca);
    }
    usualForm();
    // The panel just opened does the asking, so the attempt ends here without a message.
    if (personRelease())
        ui::quietAbort();
    // 9. The coupon note is the coupon's fourth line, and the customer's
    // delivery reference.
    if (!fuel) {
        if (state)
            state->MensagemCupom4 = paymentPanel(b).ObservacaoCupom->text();
        if (shell::cfg::isOn(hub, shell::cfg::localOption::Delivery) && !b.customerName().trimmed().isEmpty())
            hub.sql().ExecNetworkSql(u"update cliente set Referencia="_s + db::quote(paymentPanel(b).ObservacaoCupom->text().left(50))
                                     + u" where fantasia="_s + db::quote(b.customerName().trimmed()));
    }
    p.PnMemoBalcao->clear();
    b.counterWindow().update();
    // Leftovers of an earlier card transaction are cleared here, ahead of the plan's check.
    if (tefConfigured(hub)) {
        tef::ClearTefPanel(hub);
        tef::ApagaArquivosTEF(hub);
    }
    dates();
    // 13. The payment plan against the sale: change only in cash, the
    // start dates, what was paid covers the sale, every form with its amount
    // (a card's before any transaction starts) and its code on the printer.
    block = readPaymentBlock(hub);
    // The plan is checked before slotCodes so that credit and permission are asked only for
    // payments that already add up.
    const pos::PaymentPlan paying = plan();
    checkThePlan(paying);
    slotCodes(paying);
}

} // namespace

// Returning normally means every check passed. Nothing is kept between attempts except what was
// written to the run, the counter, the settings and the coupon lines.
void ChecagemPagamento(CounterContext& counter, FinishingRun& run)
{
    Checks(counter, run).run_();
}

} // namespace pos::internal
