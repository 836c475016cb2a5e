// The instalment table of a counter payment (`pagartmp` of the scratch
// database): one row for the cash received and one per instalment of each
// payment form; on the way the change is worked out and shown.
#include "pos/payment/pagamento.h"
#include "pos/common/counterhelpers.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/instalmentplan.h"
#include "pos/api/paypanel.h"
#include "pos/api/countercontext.h"
#include "pos/common/counterstate.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The day of the month in a month, lowered to the month's last day.
QDate dayInMonth(int year, int month, int day)
{
    // The day is held between 1 and the month's length: 31 in February 2024 gives the 29th, and 0
    // gives the 1st.
    const QDate first(year, month, 1);
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

QDate sameDayMonthsLater(const QDate& from, int months, int day)
{
    // The shift starts from the 1st and the wanted day is applied afterwards, so a short month
    // does not wear the day down: day 31 goes from 31 January to 29 February 2024 and, two months
    // on, to 31 March.
    const QDate shifted = QDate(from.year(), from.month(), 1).addMonths(months);
    return dayInMonth(shifted.year(), shifted.month(), day);
}

int wholeNumber(const QString& text)
{
    // Text that is not entirely a number ("", "3x") gives 0, which the callers here take as "none
    // given".
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The first date of a slot, read strictly ("dd/mm/yyyy").
QDate strictDate(const QString& text)
{
    QDate d;
    if (!shell::TryTextToDate(text.trimmed(), d))
        return {};
    return d;
}

} // namespace

QDate proposedFirstDue(const PaymentForm& form, const std::array<QString, 6>& configured, int n, const QDate& workingDate)
{
    // A single payment falls due after the form's days to receive, a negative number of them
    // counting as 0.
    if (n < 2)
        return workingDate.addDays(std::max(0, form.dias));
    const int days = wholeNumber(configured[0]);
    return workingDate.addDays(form.parcelaDias[0] > 0 ? form.parcelaDias[0] : days > 0 ? days : 30);
}

QDate firstStoreCreditDue(const QDate& workingDate, int dueDay, int closingDays)
{
    // With due day 10 and 5 closing days, a sale on 3 March is due 10 March, one on 5 March falls
    // in the closing window and is due 10 April, and one on 12 March has missed the day and is
    // also due 10 April.
    QDate due = dayInMonth(workingDate.year(), workingDate.month(), dueDay);
    if (workingDate > due)
        due = sameDayMonthsLater(due, 1, dueDay);
    // The window includes both ends and is tested on the date already moved above, so a long
    // closing period can push the due date on by a second month.
    if (workingDate >= due.addDays(-closingDays) && workingDate <= due)
        due = sameDayMonthsLater(due, 1, dueDay);
    return due;
}

namespace {

QString tooManyInstalments()
{
    // Refusal texts start with a comma because the caller puts the cashier's nickname in front of
    // them.
    return u", A Quantidade de Parcelas tem que ser no máximo = "_s + QString::number(kMaxInstalments) + u" ."_s;
}

} // namespace

QString instalmentCountRefusal(const QString& text)
{
    // The text is read in two ways and refused when either reading passes the maximum, since
    // planInstalments takes its count through wholeNumber. An empty answer means the count is
    // accepted.
    const qint64 n = shell::ParseIntegerText(text.trimmed());
    if (n < 1)
        return u", A Quantidade de Parcelas tem que ser no mínimo = 1 ."_s;
    if (n > kMaxInstalments || wholeNumber(text) > kMaxInstalments)
        return tooManyInstalments();
    return {};
}

InstalmentPlan planInstalments(const InstalmentInput& in)
{
    // Translates the panel's input into the composition that paymentPlan lays out. `devido` is the
    // net due: products of 100 with a discount of 10 and returns of 20 leave 70.
    PaymentComposition c{.hoje = in.workingDate,
                         .devido = in.totalProdutos - in.desconto - in.totalDevolucao,
                         .dinheiro = in.pagamento1,
                         .contaVendas = in.vendaContaCliente,
                         .contaDinheiro = in.contaDinheiro,
                         .cheque = in.doc,
                         .banco = in.banco,
                         .agencia = in.agencia,
                         .cartao = in.numeroCartao,
                         .changeNumbered = true,
                         .firstDateDue = true,
                         .feeOnEverySlot = true};
    for (size_t k = 0; k < 6; ++k)
        if (const int days = wholeNumber(in.parcelaDias[k]); days > 0)
            c.offsets[k] = days;
    // From here on a refusal returns a plan with only its error set, dropping whatever earlier
    // slots had prepared.
    InstalmentPlan plan;
    for (size_t i = 0; i < 3; ++i) {
        const InstalmentSlot& s = in.paymentSlots[i];
        if (!amountUsed(s.amount) || s.forma.isEmpty())
            continue;
        // A count beyond the bound is refused, never laid out row by row.
        if (wholeNumber(s.parcelas) > kMaxInstalments)
            return {{}, {}, tooManyInstalments()};
        // A slot skipped above keeps its default entry in `outras`, so the positions still match
        // slots 2 to 4. A blank or zero count becomes one instalment.
        PaymentSlot& slot = c.outras[i];
        slot = {.forma = s.forma,
                .valor = s.amount,
                .parcelas = std::max(1, wholeNumber(s.parcelas)),
                .dias = s.form.dias,
                .taxa = s.form.administracao,
                .conta = s.form.clienteConta,
                .diasForma = s.form.parcelaDias};
        // Only slot 2 can be store credit. The check for an empty setting is needed because every
        // text contains the empty one, which would turn any form there into store credit.
        if (i == 0 && !in.formaPagFidelidade.isEmpty() && s.forma.contains(in.formaPagFidelidade)) {
            // The store's own credit falls due monthly on the customer's day.
            const QDate first = firstStoreCreditDue(in.workingDate, in.vencimentoCliente, in.diasContarFidelidade);
            // Each date is worked out from the first one with the customer's own due day, not from
            // the previous instalment, and is then kept as days from the working date.
            for (int k = 0; k < slot.parcelas; ++k)
                c.diasSlot2.push_back(int(in.workingDate.daysTo(sameDayMonthsLater(first, k, in.vencimentoCliente))));
        } else if (i == 0 && !in.dayFields.isEmpty()) {
            // The days typed in P1..P10 carry no fee.
            for (const QString& text : in.dayFields)
                if (const int days = wholeNumber(text); days > 0)
                    c.diasSlot2.push_back(days);
            // Blank, zero and unreadable day fields were passed over, so "30", "", "60" gives two
            // instalments. When none is left, the slot keeps its fee and is laid out from its
            // count and first date.
            if (!c.diasSlot2.empty())
                slot.taxa = 0;
        }
        // A negative fee raises slot 2 to what its instalments add up to.
        if (i == 0 && slot.taxa < 0)
            plan.pagamento2 = shell::RoundToDecimals(cutAmount(cutAmount(s.amount) * (1 - slot.taxa / 100)));
        // A slot with its own list of days needs no first date, so the text of that field is not
        // checked.
        if (i == 0 && !c.diasSlot2.empty())
            continue;
        slot.inicio = strictDate(s.contagem);
        if (!slot.inicio.isValid())
            return {{}, {},
                    u", a Data Inicial ["_s + s.contagem.trimmed() + u"] da Forma de Pagamento ["_s + s.forma
                        + u"] não é uma data válida !!!  Verifique Por Favor."_s};
    }
    // Amounts are rounded only as the rows are copied out. A row without a payment date gets no
    // real amount, and writeInstalmentTable stores both as null.
    for (const PlanRow& p : paymentPlan(c))
        plan.rows.push_back({.vencimento = p.vencimento,
                             .valorPrevisto = shell::RoundToDecimals(p.previsto),
                             .dataPagamento = p.pagamento,
                             .valorReal = p.pagamento.isValid() ? std::optional(shell::RoundToDecimals(p.real)) : std::nullopt,
                             .forma = p.forma,
                             .documento = p.sufixo,
                             .conta = p.conta,
                             .numeroDocumento = p.documento,
                             .historico = p.historico,
                             .taxa = p.taxa});
    return plan;
}

double changeDue(const std::array<double, 4>& pagamentos, double totalProdutos, double desconto,
                 double totalDevolucao)
{
    // Products of 100, a discount of 10 and returns of 20 leave 70 due; 50 and 30 paid then give a
    // change of 10.
    return changeOf(totalProdutos - desconto - totalDevolucao, pagamentos, true);
}

QString TextoTroco(const CounterContext& counter)
{
    const PaymentPanel* p = PaymentPanel::of(counter);
    return p ? p->TextoTroco : u"0,00"_s;
}

namespace {

// The customer's due day for a store-credit sale; asks to take today's when
// the customer has none.
int storeCreditDueDay(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    const CustomerCredit credit = creditoCliente(hub, b.customerName());
    // Only a positive day counts as registered; with none the cashier is asked, and any answer but
    // "SIM" ends the payment.
    if (credit.vencimento > 0)
        return credit.vencimento;
    if (ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)
                               + u", O dia de Vencimento Padrão do cliente entá em Branco. Gostaria que eu definisse a "
                                 u"data de Hoje como sendo o Vencimento Padrão do Cliente ?"_s,
                           u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        != u"SIM"_s) {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)
                               + u", Não será possível concluir o Pagamento !!! Entre no Cadastro do Cliente e Defina a "
                                 u"Data de Vencimento Padrão !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        // The abort comes before the update below, so a refusal leaves the customer's due day as
        // it was.
        ui::quietAbort();
    }
    // The day comes from serverDate, as the working date of the instalments does, so both rest on
    // the same date.
    const int day = serverDate(hub).day();
    const QString name = db::quote(b.customerName().trimmed());
    hub.sql().ExecNetworkSql(u"update cliente set Vencimento="_s + QString::number(day) + u" where Fantasia="_s + name);
    shell::cfg::setText(hub.settings, shell::cfg::VencimentoFidelidade, shell::FormatZeroPadded(day, 2));
    return day;
}

} // namespace

void writeInstalmentTable(CounterContext& b, const std::vector<InstalmentRow>& rows)
{
    shell::HubContext& hub = b.hub();
    // The table is emptied before it is opened, otherwise the rows of the last build or preview
    // would stay among the new ones.
    hub.sql().ClearWorkTable(u"pagartmp"_s, u"tmp"_s);
    db::Query& table = b.workDataset(u"PagarTmp"_s);
    hub.sql().OpenQueryRetrying(table, hub.Tmp, u"select * from pagartmp"_s, true);
    for (const InstalmentRow& r : rows) {
        table.append();
        auto f = [&table](const char* name) { return table.fieldByName(QString::fromLatin1(name)); };
        f("DataVencimento").setAsDate(r.vencimento);
        f("ValorPrevisto").setAsFloat(r.valorPrevisto);
        // A missing payment date, real amount or fee is written as an explicit null, which keeps
        // an unpaid instalment distinct from one paid with 0.
        if (r.dataPagamento.isValid())
            f("DataPagamento").setAsDate(r.dataPagamento);
        else
            f("DataPagamento").setNull();
        if (r.valorReal)
            f("ValorReal").setAsFloat(*r.valorReal);
        else
            f("ValorReal").setNull();
        f("FormaPagamento").setAsString(r.forma);
        f("Documento").setAsString(r.documento);
        f("ClienteConta").setAsString(r.conta);
        f("NumeroDocumento").setAsString(r.numeroDocumento);
        f("Historico").setAsString(r.historico);
        if (r.taxa)
            f("taxacartao").setAsFloat(*r.taxa);
        else
            f("taxacartao").setNull();
        try {
            table.post();
        } catch (...) {
            // Cancelling drops the row that could not be posted, so the dataset is not left in the
            // middle of an insert; the error then goes on to the caller. Rows posted before it
            // stay in the table.
            table.cancel();
            throw;
        }
    }
}

void PagarAVistaClick(CounterContext& b, bool preview)
{
    // The order matters: typed amounts go to the payment block first, because the change and the
    // instalments below are worked out from the block and not from the amount fields.
    PaymentPanel* p = PaymentPanel::of(b);
    shell::HubContext& hub = b.hub();
    db::Query& cf = b.saleHeader();
    // 4. The typed amounts are stored.
    storeTypedAmounts(b);
    cf.edit();
    cf.post();
    if (!preview)
        paymentPanel(b).PnForma->hide();
    // A block that is closed or has no row reads as 0.
    auto amount = [&cf](int slot) {
        return cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat() : 0.0;
    };
    const double desconto = cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(u"Desconto"_s).asFloat() : 0.0;

    // 5. The change.
    p->troco = changeDue({amount(1), amount(2), amount(3), amount(4)}, b.saleTotal(), desconto,
                         b.exchangeTotal());
    const int places = std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais));
    p->TextoTroco = shell::FormatNumberText(p->troco, places);
    // The number of decimals is configurable, so zero could come out as "0" or "0,000"; the fixed
    // "0,00" is what the test below compares with to keep the change panel closed.
    if (p->troco == 0)
        p->TextoTroco = u"0,00"_s;
    p->TrocoTexto->setText(u"Troco = "_s + p->TextoTroco);
    if (p->TextoTroco != u"0,00"_s)
        pos::showChange(hub, {&b.counterWindow(), paymentPanel(b).PnTroco, p->TrocoOk}, p->TrocoTexto->text());

    // The build's inputs.
    InstalmentInput in;
    in.workingDate = serverDate(hub);
    in.pagamento1 = amount(1);
    for (int slot = 2; slot <= 4; ++slot) {
        InstalmentSlot& s = in.paymentSlots[slot - 2];
        s.forma = p->formaCombo(slot)->currentText();
        s.amount = amount(slot);
        s.parcelas = p->Parcelas[slot - 2]->text();
        s.contagem = p->Contagem[slot - 2]->text();
        // The form's row is looked up only for a slot that planInstalments will use, by the same
        // test it makes.
        if (amountUsed(s.amount) && !s.forma.isEmpty())
            s.form = paymentForm(hub, s.forma);
    }
    in.desconto = desconto;
    in.totalProdutos = b.saleTotal();
    in.totalDevolucao = b.exchangeTotal();
    // Hidden day fields leave the list empty, which tells planInstalments to use the count and
    // first date. Shown ones are all added, blanks included.
    if (p->P[0]->isVisibleTo(paymentPanel(b).PnForma) || p->P[0]->isVisible())
        for (QLineEdit* e : p->P)
            in.dayFields << e->text();
    in.doc = p->Doc->text();
    in.banco = p->Banco->text();
    in.agencia = p->Agencia->text();
    in.numeroCartao = p->NumeroCartao->text();
    in.vendaContaCliente = shell::cfg::text(hub.settings, shell::cfg::VendaContaCliente);
    in.contaDinheiro = paymentForm(hub, u"DINHEIRO"_s).clienteConta;
    for (int i = 0; i < 6; ++i)
        in.parcelaDias[i] = shell::cfg::text(hub.settings, InstallmentDays[i]);
    in.formaPagFidelidade = shell::cfg::text(hub.settings, shell::cfg::FormaPagFidelidade).trimmed();
    in.diasContarFidelidade = int(shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::DiasContarFidelidade)));
    // This must match the store-credit test in planInstalments: if that one took the slot and this
    // one did not, the due day would stay 0 and be raised to the 1st of the month.
    if (!in.formaPagFidelidade.isEmpty() && amountUsed(in.paymentSlots[0].amount) && in.paymentSlots[0].forma.contains(in.formaPagFidelidade))
        in.vencimentoCliente = storeCreditDueDay(b);

    // The plan is complete before `pagartmp` is touched, so a refusal leaves the table's previous
    // rows in place, while the amounts stored above remain in the block.
    const InstalmentPlan plan = planInstalments(in);
    if (!plan.error.isEmpty()) {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + plan.error, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // A preview shows the raised amount in its table alone: stored, the
    // next preview or the payment would raise it again.
    if (plan.pagamento2 && !preview) {
        // Only a negative fee on slot 2 gets here: -5 on 200,00 makes 210,00. The panel is read
        // again afterwards, so that its field does not write the old amount back the next time
        // typed amounts are stored.
        cf.edit();
        cf.fieldByName(u"Pagamento2"_s).setAsFloat(*plan.pagamento2);
        cf.post();
        showPaymentBlock(b);
    }

    // 6. The table.
    writeInstalmentTable(b, plan.rows);
    db::Query& table = b.workDataset(u"PagarTmp"_s);
    if (!preview)
        table.close();
}

} // namespace pos::internal
