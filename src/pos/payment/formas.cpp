// The rules of the payment forms at the till: which price kinds a form may
// pay for, and the customer's credit limit with its supervisor release.
#include "pos/payment/pagamento.h"
#include "pos/api/paymentrules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/common/counterstate.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Picks where the forms are read: ZivaraLocal when a fiscal printer is configured, ZivaraRede when
// that setting is blank. The price check and the credit release both go through here, so they read
// the same formapag.
db::Connection& formsDatabase(shell::HubContext& hub)
{
    return shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty() ? hub.ZivaraRede : hub.ZivaraLocal;
}

} // namespace

// Reads the form from the database formsDatabase picks; saleCredit uses the other overload because
// it is handed its connection.
PaymentForm paymentForm(shell::HubContext& hub, const QString& descricao)
{
    return paymentForm(hub, formsDatabase(hub), descricao);
}

// Reads one form's rules by its description. An empty name, a failed read and an unregistered form
// all return early with found not set, so callers test found before using the other fields.
PaymentForm paymentForm(shell::HubContext& hub, db::Connection& forms, const QString& descricao)
{
    PaymentForm f;
    db::Query q;
    if (descricao.isEmpty()
        || !hub.sql().OpenQueryRetrying(q, forms,
                                        u"select * from formapag where Descricao="_s + db::quote(descricao) + u" limit 1"_s,
                                        false)
        || q.isEmpty())
        return f;
    // A column this formapag does not have reads as empty text, which toInt then turns into 0.
    // Dias, MaxDias and Administracao are read without this check, so the table must have them.
    auto text = [&q](const QString& name) { return q.hasField(name) ? q.fieldByName(name).asString() : QString(); };
    f.found = true;
    f.descricao = text(u"Descricao"_s);
    f.clienteConta = text(u"ClienteConta"_s).trimmed();
    f.dias = int(q.fieldByName(u"Dias"_s).asInteger());
    f.maxDias = int(q.fieldByName(u"MaxDias"_s).asInteger());
    f.administracao = q.fieldByName(u"Administracao"_s).asFloat();
    f.avista = text(u"Avista"_s);
    f.promocao = text(u"Promocao"_s);
    f.revenda = text(u"Revenda"_s);
    f.promocaoRevenda = text(u"PromocaoRevenda"_s);
    // Blank or non-numeric text gives 0, which proposeInstalments takes as having no count to
    // propose.
    f.qtdediv = text(u"qtdediv"_s).trimmed().toInt();
    // Columns p1 to p6 land in positions 0 to 5.
    for (int i = 0; i < 6; ++i)
        f.parcelaDias[size_t(i)] = text(u"p"_s + QString::number(i + 1)).trimmed().toInt();
    return f;
}

// The counter's way into the check: it fills in the database, the one-form-per-line setting and
// the message colour, and leaves the other rules at the defaults of FormRules.
void PermiteForma(CounterContext& b, const QString& forma)
{
    FormRules rules;
    rules.forms = &formsDatabase(b.hub());
    rules.oneFormPerLine = b.settings().PagamentoPrecoPercentual;
    rules.colour = ui::clRed;
    pos::PermiteForma(b.hub(), forma, rules);
}

} // namespace pos::internal

namespace pos {

// Returns normally when the form may be used. A refusal shows its message and ends in quietAbort,
// so callers get no result to test and must expect the call not to come back.
void PermiteForma(shell::HubContext& hub, const QString& forma, const FormRules& rules)
{
    // A form not registered (or no form registered at all) passes.
    db::Query f;
    if (forma.isEmpty() || !rules.forms
        || !hub.sql().OpenQueryRetrying(f, *rules.forms,
                                        u"select Avista,Promocao,Revenda,PromocaoRevenda from formapag where Descricao="_s
                                            + db::quote(forma) + u" limit 1"_s,
                                        false)
        || f.isEmpty())
        return;
    // Called as the last act of a check: the message comes first, because quietAbort ends the work
    // in progress.
    auto refuse = [&](const QString& text) {
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + text, u"Operação Incorreta"_s, u"OK"_s, 0,
                           rules.colour);
        ui::quietAbort();
    };
    // Tells whether some line of the sale meets the condition. The condition is pasted into the
    // SQL as it stands, so values in it must already have gone through db::quote. A read that
    // fails counts as no line.
    auto hasLines = [&](const QString& condition) {
        db::Query q;
        return hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, u"select recno from itbalcao where "_s + condition + u" limit 1"_s,
                                           false)
               && !q.isEmpty();
    };
    if (rules.priceLists) {
        // Each column number is a position in the select above (Avista 0, Promocao 1, Revenda 2,
        // PromocaoRevenda 3), so the two lists must change together. Example: a form with Promocao
        // "N" is refused as soon as one line has TipoPreco "P"; a value other than "N", blank
        // included, lets that price through.
        const struct {
            int column;
            QString condition;
            shell::cfg::TextSetting priceName;
        } kinds[] = {{0, u"(TipoPreco=' ' or TipoPreco='' or TipoPreco is null)"_s, shell::cfg::NomePrecoVenda},
                     {1, u"TipoPreco='P'"_s, shell::cfg::NomePrecoPromocao},
                     {2, u"TipoPreco='R'"_s, shell::cfg::NomePrecoRevenda},
                     {3, u"TipoPreco='M'"_s, shell::cfg::NomePrecoPromocaoRevenda}};
        for (const auto& k : kinds)
            if (f.field(k.column).asString().trimmed() == u"N"_s && hasLines(k.condition))
                refuse(u", a Forma de Pagamento ["_s + forma + u"] não esta liberada para Preços de ["_s
                       + shell::cfg::text(hub.settings, k.priceName)
                       + u"] e existem produto(s) na venda com este tipo de Preço !!!"_s);
    }
    // From here on the forms written on the lines themselves are compared with the one being paid.
    if (!rules.oneFormPerLine)
        return;
    // Checked before looking for other forms, so that a form found on no line at all gets its own
    // message.
    if (!hasLines(u"FormaPagamento="_s + db::quote(forma)))
        refuse(u", a Forma de Pagamento ["_s + forma + u"] não foi encontrada em Nenhum dos Produtos da Venda !!!"_s);
    // The coalesce makes a line with a null form count as different; a plain <> would skip it,
    // since comparing with null is not true in SQL. The first such line by recno is named in the
    // message.
    db::Query other;
    if (hub.sql().OpenQueryRetrying(other, hub.ZivaraLocal,
                                    u"select FormaPagamento,Descricao from itbalcao where coalesce(FormaPagamento,'')<>"_s
                                        + db::quote(forma) + u" order by recno limit 1"_s,
                                    false)
        && !other.isEmpty())
        refuse(u", Forma de Pagamento ["_s + other.field(0).asString() + u"] foi encontrada no Produto ["_s
               + other.field(1).asString() + u"] só é possível uma única Forma de Pagamento nos Produtos !!!"_s);
}

// Gives the customer's limit, what is left of it and the due day. A registered customer is read
// from ZivaraRede and the figures are also written to the settings; for a blank or unknown name
// the figures come from those settings. Example: a limit of 1000 with 300 in open recpag rows
// leaves 700 available.
CustomerCredit creditoCliente(shell::HubContext& hub, const QString& customer)
{
    CustomerCredit c;
    // A customer or debt the server would not read stops the payment: a
    // limit or a debt taken as nothing would let the sale go on credit
    // without its release.
    const auto stopUnread = [](const QString& table, const db::Query& q) {
        ui::ShowMessageBox(shell::CheckUnread(table, q.lastErrorText()), u"Erro"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    };
    db::Query q;
    const QString name = db::quote(customer.trimmed());
    if (!customer.trimmed().isEmpty()) {
        // The name may match either Fantasia or Nome. Ordering by the comparison, descending, puts
        // a match on Fantasia ahead of one on Nome when both exist.
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                         u"select LimiteCredito,Vencimento,Fantasia from cliente where Fantasia="_s + name
                                             + u" or Nome="_s + name + u" order by Fantasia="_s + name + u" desc limit 1"_s,
                                         false))
            stopUnread(u"cliente"_s, q);
    }
    // With a blank name the query was not run, so q is still closed and the settings are used
    // below.
    if (q.isOpen() && !q.isEmpty()) {
        c.registered = true;
        c.limite = q.field(0).asFloat();
        c.vencimento = int(q.field(1).asInteger());
        double open = 0;
        db::Query owed;
        // The debt is looked up by the Fantasia stored in the record, not by the name passed in,
        // because the customer may have been found by Nome.
        if (!hub.sql().OpenQueryRetrying(owed, hub.ZivaraRede,
                                         u"select sum(ValorPrevisto) from recpag where Tipo='2' and Cliente="_s
                                             + db::quote(q.field(2).asString()),
                                         false))
            stopUnread(u"recpag"_s, owed);
        if (!owed.isEmpty())
            open = owed.field(0).asFloat();
        c.disponivel = c.limite - open;
        shell::cfg::setText(hub.settings, shell::cfg::LimiteCredito, internal::money(hub, c.limite));
        shell::cfg::setText(hub.settings, shell::cfg::LimiteDisponivel, internal::money(hub, c.disponivel));
        // The day is stored with two digits, 5 as "05"; a day of zero or less is stored as empty
        // text.
        shell::cfg::setText(hub.settings, shell::cfg::VencimentoFidelidade, c.vencimento > 0 ? shell::FormatZeroPadded(c.vencimento, 2) : QString());
        return c;
    }
    c.limite = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::LimiteCredito));
    c.disponivel = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::LimiteDisponivel));
    c.vencimento = int(shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::VencimentoFidelidade)));
    return c;
}

// Returns the refusal for the first due date beyond its form's MaxDias, or nothing when all dates
// fit. With MaxDias 30, a date 30 days from today passes and one 31 days away is refused.
std::optional<shell::Refusal> instalmentRefusal(shell::HubContext& hub, db::Connection& forms,
                                                const std::vector<std::pair<QString, QDate>>& dues, const QDate& today)
{
    QHash<QString, std::pair<QString, qint64>> maxima;  // each form's name and maximum days, read once
    for (const auto& [form, due] : dues) {
        if (!maxima.contains(form)) {
            db::Query q;
            // Cash is not looked up. It gets a maximum of 0, as does a form that was not found,
            // and storing that 0 also keeps the same name from being queried again for the next
            // instalment.
            if (form != u"DINHEIRO"_s
                && hub.sql().OpenQueryRetrying(
                    q, forms, u"select Descricao,MaxDias from formapag where Descricao="_s + db::quote(form), false)
                && !q.isEmpty())
                maxima.insert(form, {q.field(0).asString(), q.field(1).asInteger()});
            else
                maxima.insert(form, {QString(), 0});
        }
        const auto [name, maxDias] = maxima.value(form);
        // A maximum of 0 means no limit, and an invalid due date is skipped.
        if (maxDias > 0 && due.isValid() && today.daysTo(due) > maxDias)
            return shell::Refusal{.text = u"A quantidade de Dias pra Receber esta maior que a Definida na Forma de Pagamento [ "_s
                                          + name + u"="_s + QString::number(maxDias) + u" dia(s) ] Impossível Continuar !!!"_s};
    }
    return std::nullopt;
}

// Decides on figures alone, without reading the database. The limit applies when the customer has
// one, the form is registered, and the form has days or the slot is not paid at once. Spending
// exactly what is available does not exceed it: 100 against 100 passes, 100.01 does not.
CreditCheck checkCredit(const CustomerCredit& credit, int formDays, bool formFound, bool paidAtOnce, double amount)
{
    CreditCheck c;
    c.applies = credit.limite != 0 && formFound && (formDays > 0 || !paidAtOnce);
    c.exceeds = c.applies && credit.disponivel - amount < 0;
    return c;
}

// Adds up the slots that go on credit and tests the sum, not each slot. Two slots of 60 against
// 100 available would each pass alone, but together they make 120 and exceed.
SaleCredit saleCredit(shell::HubContext& hub, db::Connection& forms, const CustomerCredit& credit,
                      const std::vector<CreditSlot>& sale, const QDate& today)
{
    SaleCredit c;
    if (credit.limite == 0)
        return c;
    for (const CreditSlot& s : sale) {
        if (!internal::amountUsed(s.amount) || s.forma.trimmed().isEmpty())
            continue;
        const internal::PaymentForm f = internal::paymentForm(hub, forms, s.forma);
        // A slot counts as paid at once when it starts today in a single instalment; a form with
        // days still goes on credit through f.dias.
        const bool paidAtOnce = s.start == today && s.parcelas <= 1;
        if (!checkCredit(credit, f.dias, f.found, paidAtOnce, s.amount).applies)
            continue;
        // Only applies is used from checkCredit here; its exceeds looks at one slot and would miss
        // the total.
        c.amount += s.amount;
        if (!c.combo)
            c.combo = s.combo;
    }
    c.exceeds = c.amount > 0 && credit.disponivel - c.amount < 0;
    return c;
}

} // namespace pos

namespace pos::internal {

// Stops or releases a sale whose credit part goes over the customer's limit. Nothing happens when
// no slot is on credit or the amount fits. Past the tolerance the sale is stopped outright;
// between the limit and the tolerance a supervisor can release it.
void LiberaCredito(CounterContext& b, const std::vector<CreditSlot>& sale)
{
    shell::HubContext& hub = b.hub();
    const CustomerCredit credit = creditoCliente(hub, b.customerName());
    const double limit = credit.limite, available = credit.disponivel;
    // What the sale puts on credit; the first slot on it takes the focus.
    const SaleCredit onCredit = saleCredit(hub, formsDatabase(hub), credit, sale, serverDate(hub));
    const double amount = onCredit.amount;
    QComboBox* combo = onCredit.combo;
    if (!(amount > 0))
        return;
    const double tolerance = b.settings().PerLiberacaoLimiteCredito;
    const QString nickname = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    auto focusCombo = [combo] {
        if (combo)
            combo->setFocus(Qt::OtherFocusReason);
    };
    // The tolerance is a percentage of the whole limit, not of what is left. With limit 1000, 200
    // available and 10 %, amounts up to 300 go on to the supervisor and larger ones stop here. A
    // tolerance of 0 skips this stop, leaving the decision to the supervisor.
    if (tolerance > 0 && available + limit * tolerance / 100 - amount < 0) {
        ui::ShowMessageBox(nickname + u", o Pagamento ["_s + money(hub, amount)
                               + u"] estoura o Limite de crédito acima de [ "_s + money(hub, tolerance)
                               + u" % do Valor Base de Crédito do Cliente ] !!! será ncessário alterar o limite do "
                                 u"Cliente !!!"_s,
                           u"Limite Estourado !!!"_s, u"OK"_s, 0, ui::clRed);
        focusCombo();
        ui::quietAbort();
    }
    if (available - amount < 0) {
        ui::ShowMessageBox(nickname + u", o Pagamento ["_s + money(hub, amount)
                               + u"] estoura o Limite de crédito !!! será ncessário entrar com Senha de Liberação !!!"_s,
                           u"Limite Estourado !!!"_s, u"OK"_s, 0, ui::clYellow);
        const QString log = u"Liberação de Limite estourado para Cliente "_s + b.customerName()
                            + u", Valor Total das Compras :"_s + money(hub, amount);
        // Goes through the panel's authorize function, so replacing that member changes how the
        // release is asked for. PaymentPanel::of builds the panel if the counter has not used it
        // yet.
        if (!PaymentPanel::of(b)->authorize(u"Libera Limite Estourado"_s, u"CaixaLiberaLimite"_s, log, true, 0)) {
            // The focus is set before quietAbort, since nothing after that call runs.
            focusCombo();
            ui::quietAbort();
        }
    }
}

} // namespace pos::internal
