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

QString twoDigits(int n) { return shell::FormatZeroPadded(n, 2); }

// The day of the month in a month, lowered to the month's last day.
QDate dayInMonth(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

QDate sameDayMonthsLater(const QDate& from, int months, int day)
{
    const QDate shifted = QDate(from.year(), from.month(), 1).addMonths(months);
    return dayInMonth(shifted.year(), shifted.month(), day);
}

int wholeNumber(const QString& text)
{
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

struct Builder {
    const InstalmentInput& in;
    InstalmentPlan plan;
    int rowNumber = 0;
    int cheque = 0;
    QString document;

    explicit Builder(const InstalmentInput& input) : in(input)
    {
        cheque = wholeNumber(in.doc);
        document = cheque > 0 ? chequeDocument() : in.numeroCartao;
    }
    QString chequeDocument() const { return QString::number(cheque) + u"/"_s + in.banco + u"/"_s + in.agencia; }
    void advanceCheque()
    {
        if (cheque > 0) {
            ++cheque;
            document = chequeDocument();
        }
    }
    QString nextSuffix() { return u"-F"_s + twoDigits(++rowNumber); }
    void row(const QDate& due, double value, bool paid, const QString& forma, const QString& suffix,
             const QString& account, const QString& numeroDocumento, const QString& historico,
             std::optional<double> taxa)
    {
        InstalmentRow r;
        r.vencimento = due;
        r.valorPrevisto = shell::RoundToDecimals(value);
        if (paid) {
            r.dataPagamento = in.workingDate;
            r.valorReal = r.valorPrevisto;
        }
        r.forma = forma;
        r.documento = suffix;
        r.conta = account;
        r.numeroDocumento = numeroDocumento;
        r.historico = historico;
        r.taxa = taxa;
        plan.rows.push_back(r);
    }

    void cash()
    {
        const double p1 = cutAmount(in.pagamento1);
        if (p1 <= 0.001)
            return;
        const QString account = in.contaDinheiro.isEmpty() ? in.vendaContaCliente : in.contaDinheiro;
        const double netDue = in.totalProdutos - in.desconto - in.totalDevolucao;
        if (netDue + 0.000001 >= p1) {
            row(in.workingDate, p1, true, u"DINHEIRO"_s, nextSuffix(), account, in.doc, u"Pg a Vista Ref.:"_s, {});
            return;
        }
        // Change is due: the cash kept is what the other forms leave of the
        // net due.
        double others = 0;
        for (const InstalmentSlot& s : in.paymentSlots)
            if (amountUsed(s.amount) && !s.forma.isEmpty())
                others += cutAmount(s.amount);
        const double kept = cutAmount(netDue - others);
        if (kept > 0.001)
            row(in.workingDate, kept, true, u"DINHEIRO"_s, nextSuffix(), account, in.doc, u"Pg a Vista Ref.:"_s, {});
    }

    // Slot 2 on the store's own credit.
    void storeCredit(const InstalmentSlot& s, const QString& account)
    {
        const QDate first = firstStoreCreditDue(in.workingDate, in.vencimentoCliente, in.diasContarFidelidade);
        const int n = std::max(1, wholeNumber(s.parcelas));
        const double adm = s.form.administracao;
        const double fee = adm * s.amount / 100;
        const double v = cutAmount(s.amount * (1 - adm / 100) / n);
        if (n <= 1) {
            double value = s.amount;
            if (adm < 0) {
                value = v;
                plan.pagamento2 = v;
            }
            row(first, value, false, s.forma, nextSuffix(), account, account, u"Pag. Ref.:"_s, fee);
            return;
        }
        if (adm < 0)
            plan.pagamento2 = shell::RoundToDecimals(n * v);
        const double remainder = adm == 0 ? shell::RoundToDecimals(s.amount - n * v) : 0;
        for (int i = 0; i < n; ++i)
            row(sameDayMonthsLater(first, i, in.vencimentoCliente), v + (i == n - 1 && remainder > 0 ? remainder : 0),
                false, s.forma, nextSuffix(), account, document, u"Pag. Ref.:"_s, fee / n);
    }

    // Slot 2 with the days of each instalment typed in P1..P10.
    void dayList(const InstalmentSlot& s, const QString& account, const QList<int>& days)
    {
        const int count = int(days.size());
        const double v = cutAmount(s.amount / count);
        const double remainder = shell::RoundToDecimals(s.amount - count * v);
        for (int i = 0; i < count; ++i) {
            row(in.workingDate.addDays(days.at(i)), v + (i == count - 1 && remainder > 0 ? remainder : 0), false,
                s.forma, nextSuffix(), account, document, u"Pag. Ref.:"_s, 0.0);
            advanceCheque();
        }
    }

    // A slot by its instalment count. False after a refusal.
    bool byCount(const InstalmentSlot& s, QString account, bool slotTwo)
    {
        if (!s.form.clienteConta.isEmpty())
            account = s.form.clienteConta;
        const int d = s.form.dias;
        const int n = std::max(1, wholeNumber(s.parcelas));
        const double adm = s.form.administracao;
        const bool withFee = slotTwo ? adm != 0 : adm > 0;
        double fee = 0, v = 0, remainder = 0;
        if (withFee) {
            fee = adm * s.amount / 100;
            v = cutAmount(s.amount * (1 - adm / 100) / n);
            if (adm < 0)
                plan.pagamento2 = shell::RoundToDecimals(n * v);
        } else {
            v = cutAmount(s.amount / n);
            remainder = shell::RoundToDecimals(s.amount - n * v);
        }
        const QDate first = strictDate(s.contagem);
        if (!first.isValid()) {
            plan.error = u", a Data Inicial ["_s + s.contagem.trimmed() + u"] da Forma de Pagamento ["_s + s.forma
                         + u"] não é uma data válida !!!  Verifique Por Favor."_s;
            return false;
        }
        if (n <= 1) {
            const QString suffix = nextSuffix();
            const double value = v + (remainder > 0 ? remainder : 0);
            if (first != in.clockDate)
                row(first, value, false, s.forma, suffix, account, document, u"Pag. Ref.:"_s, fee);
            else if (d > 0)
                row(first.addDays(d), value, false, s.forma, suffix, account, document, u"Pag. Ref.:"_s, fee);
            else
                row(in.workingDate, value, true, s.forma, suffix, account, document, u"Pag. Ref.:"_s, fee);
            advanceCheque();
            return true;
        }
        // A first date after the sale's day is the first instalment's due
        // date, the others keep their distance from it; the sale's day
        // itself is where the days count from.
        const QList<int> days = instalmentDays(s.form, in.parcelaDias, n);
        const bool firstIsDue = first > in.workingDate;
        for (int i = 1; i <= n; ++i) {
            const QDate due = firstIsDue ? first.addDays(days.at(i - 1) - days.at(0)) : first.addDays(days.at(i - 1));
            row(due, v + (i == n && remainder > 0 ? remainder : 0), false, s.forma, nextSuffix(), account, document,
                u"Pag. Ref.:"_s, fee / n);
            advanceCheque();
        }
        return true;
    }
};

} // namespace

QList<int> instalmentDays(const PaymentForm& form, const std::array<QString, 6>& configured, int n)
{
    QList<int> days;
    for (int i = 1; i <= n; ++i) {
        int d = 30 * i;
        if (i <= 6) {
            if (form.parcelaDias[size_t(i - 1)] > 0)
                d = form.parcelaDias[size_t(i - 1)];
            else if (wholeNumber(configured[size_t(i - 1)]) > 0)
                d = wholeNumber(configured[size_t(i - 1)]);
        }
        days << d;
    }
    return days;
}

QDate proposedFirstDue(const PaymentForm& form, const std::array<QString, 6>& configured, int n, const QDate& workingDate)
{
    if (n >= 2)
        return workingDate.addDays(instalmentDays(form, configured, n).at(0));
    return workingDate.addDays(std::max(0, form.dias));
}

QDate firstStoreCreditDue(const QDate& workingDate, int dueDay, int closingDays)
{
    QDate due = dayInMonth(workingDate.year(), workingDate.month(), dueDay);
    if (workingDate > due)
        due = sameDayMonthsLater(due, 1, dueDay);
    if (workingDate >= due.addDays(-closingDays) && workingDate <= due)
        due = sameDayMonthsLater(due, 1, dueDay);
    return due;
}

namespace {

QString tooManyInstalments()
{
    return u", A Quantidade de Parcelas tem que ser no máximo = "_s + QString::number(kMaxInstalments) + u" ."_s;
}

} // namespace

QString instalmentCountRefusal(const QString& text)
{
    const qint64 n = shell::ParseIntegerText(text.trimmed());
    if (n < 1)
        return u", A Quantidade de Parcelas tem que ser no mínimo = 1 ."_s;
    if (n > kMaxInstalments || wholeNumber(text) > kMaxInstalments)
        return tooManyInstalments();
    return {};
}

InstalmentPlan planInstalments(const InstalmentInput& in)
{
    Builder b(in);
    b.cash();
    for (int i = 0; i < 3; ++i) {
        const InstalmentSlot& s = in.paymentSlots[i];
        if (!amountUsed(s.amount) || s.forma.isEmpty())
            continue;
        // A count beyond the bound is refused, never laid out row by row.
        if (wholeNumber(s.parcelas) > kMaxInstalments)
            return {{}, {}, tooManyInstalments()};
        InstalmentSlot slot = s;
        slot.amount = cutAmount(s.amount);
        if (i == 0) {
            const QString account = s.form.clienteConta.isEmpty() ? in.vendaContaCliente : s.form.clienteConta;
            QList<int> days;
            for (const QString& text : in.dayFields)
                if (wholeNumber(text) > 0)
                    days << wholeNumber(text);
            if (!in.formaPagFidelidade.isEmpty() && s.forma.contains(in.formaPagFidelidade))
                b.storeCredit(slot, account);
            else if (!days.isEmpty())
                b.dayList(slot, account, days);
            else if (!b.byCount(slot, account, true))
                return {{}, {}, b.plan.error};
        } else if (!b.byCount(slot, in.vendaContaCliente, false)) {
            return {{}, {}, b.plan.error};
        }
    }
    return b.plan;
}

double changeDue(const std::array<double, 4>& pagamentos, double totalProdutos, double desconto,
                 double totalDevolucao)
{
    double paid = 0;
    for (double v : pagamentos)
        paid += v;
    const double netDue = totalProdutos - desconto - totalDevolucao;
    if (netDue + 0.000001 < shell::TruncateToDecimals(paid))
        return shell::RoundToDecimals(paid - netDue);
    return 0;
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
        ui::quietAbort();
    }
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
    hub.sql().ClearWorkTable(u"pagartmp"_s, u"tmp"_s);
    db::Query& table = b.workDataset(u"PagarTmp"_s);
    hub.sql().OpenQueryRetrying(table, hub.Tmp, u"select * from pagartmp"_s, true);
    for (const InstalmentRow& r : rows) {
        table.append();
        auto f = [&table](const char* name) { return table.fieldByName(QString::fromLatin1(name)); };
        f("DataVencimento").setAsDate(r.vencimento);
        f("ValorPrevisto").setAsFloat(r.valorPrevisto);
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
            table.cancel();
            throw;
        }
    }
}

void PagarAVistaClick(CounterContext& b, bool preview)
{
    PaymentPanel* p = PaymentPanel::of(b);
    shell::HubContext& hub = b.hub();
    db::Query& cf = b.saleHeader();
    // 4. The typed amounts are stored.
    storeTypedAmounts(b);
    cf.edit();
    cf.post();
    if (!preview)
        paymentPanel(b).PnForma->hide();
    auto amount = [&cf](int slot) {
        return cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat() : 0.0;
    };
    const double desconto = cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(u"Desconto"_s).asFloat() : 0.0;

    // 5. The change.
    p->troco = changeDue({amount(1), amount(2), amount(3), amount(4)}, b.saleTotal(), desconto,
                         b.exchangeTotal());
    const int places = std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais));
    p->TextoTroco = shell::FormatNumberText(p->troco, places);
    if (p->troco == 0)
        p->TextoTroco = u"0,00"_s;
    p->TrocoTexto->setText(u"Troco = "_s + p->TextoTroco);
    if (p->TextoTroco != u"0,00"_s)
        pos::showChange(hub, {&b.counterWindow(), paymentPanel(b).PnTroco, p->TrocoOk}, p->TrocoTexto->text());

    // The build's inputs.
    InstalmentInput in;
    in.workingDate = serverDate(hub);
    in.clockDate = QDate::currentDate();
    in.pagamento1 = amount(1);
    for (int slot = 2; slot <= 4; ++slot) {
        InstalmentSlot& s = in.paymentSlots[slot - 2];
        s.forma = p->formaCombo(slot)->currentText();
        s.amount = amount(slot);
        s.parcelas = p->Parcelas[slot - 2]->text();
        s.contagem = p->Contagem[slot - 2]->text();
        if (amountUsed(s.amount) && !s.forma.isEmpty())
            s.form = paymentForm(hub, s.forma);
    }
    in.desconto = desconto;
    in.totalProdutos = b.saleTotal();
    in.totalDevolucao = b.exchangeTotal();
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
    if (!in.formaPagFidelidade.isEmpty() && amountUsed(in.paymentSlots[0].amount) && in.paymentSlots[0].forma.contains(in.formaPagFidelidade))
        in.vencimentoCliente = storeCreditDueDay(b);

    const InstalmentPlan plan = planInstalments(in);
    if (!plan.error.isEmpty()) {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + plan.error, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    if (plan.pagamento2) {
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
