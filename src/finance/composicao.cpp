// F7 of the payment-split dialog: the work rows of the active tab (cash,
// pre-dated instalments, card, customer account) and the balance of the
// customer's running account.
#include "finance/pagamentovenda.h"
#include "finance/account/accountrules.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

// The empty test comes first because at(0) needs at least one character. A leading space counts as
// blank, so a date mask with nothing typed, "  /  /    ", is blank even though its text is not
// empty.
bool blankDate(const QLineEdit* e) { return e->text().isEmpty() || e->text().at(0) == u' '; }

QDate dateOf(const QLineEdit* e)
{
    // With the slashes and spaces gone nothing is left of an untouched mask, so it gives an
    // invalid QDate and does not reach the parser. Callers get "no date" as a value, not as an
    // error.
    if (QString(e->text()).remove(u'/').trimmed().isEmpty())
        return {};
    return shell::ParseDateText(e->text());
}

// Kept at 64 bits so that the limit of 99 on the instalment count can be tested before the number
// is narrowed to int.
qint64 daysIn(const QLineEdit* e) { return shell::ParseIntegerText(e->text()); }

QString two(int n) { return shell::FormatZeroPadded(n, 2); }

// The days of the day fields P1 to P6 that hold some, in their order: one
// instalment for each, due that many days after the counting date (a blank
// field between two is skipped, not a second instalment on the date before).
std::vector<qint64> instalmentDays(std::span<QLineEdit* const> fields)
{
    std::vector<qint64> days;
    // Zero and negative numbers are skipped along with blanks, and the values are not sorted: 30,
    // blank, 60 gives {30, 60}, while 60, 30 stays in that order and makes the first instalment
    // the later one.
    for (const QLineEdit* p : fields)
        if (const qint64 d = daysIn(p); d > 0)
            days.push_back(d);
    return days;
}

// An amount split into `count` instalments cut to the money's decimals, the
// last taking what the others leave, so that they add up to the amount.
std::vector<double> shares(double amount, int count) { return instalments(amount, count, shell::MoneyDecimals()); }

// The due date one calendar month further each time, on the counting
// date's day or the last day the month has.
QDate monthStep(int year, int month, int day)
{
    // Three steps back are enough, as the shortest month has 28 days. Day 31 in February 2023
    // fails at 31, 30 and 29 and gives the 28th.
    for (int d = day; d >= day - 3; --d)
        if (QDate date(year, month, d); date.isValid())
            return date;
    // Reached when no nearby day can be valid, as with an invalid counting date, whose year, month
    // and day all read 0.
    return {};
}

} // namespace

bool TPagamentoVenda::formaListada(const QString& forma)
{
    // The forms the field's list offers (the workstation's with a fiscal
    // printer), and the shop's.
    const QString typed = forma.trimmed();
    // The open Forma dataset is tried before the database, so a form found there costs no query.
    // The lookup also moves Forma's cursor.
    bool found = false;
    formFee(typed, &found);
    if (found)
        return true;
    // The database asked is the one named by formaConnection_; whatever is not "ZivaraLocal" goes
    // to the network's.
    db::Connection& c = formaConnection_ == u"ZivaraLocal"_s ? hub_.ZivaraLocal : hub_.ZivaraRede;
    db::Query q(&c);
    // A query that fails counts as "not listed", the same as one without rows, so the form is then
    // refused.
    return hub_.sql().OpenQueryRetrying(q, c, u"select 1 from formapag where Descricao="_s + db::quote(typed) + u" limit 1"_s,
                                        false)
        && !q.isEmpty();
}

void TPagamentoVenda::recusarForma(QLineEdit* campo)
{
    // Blank is tested before the lookup so that the user gets the message that fits. Neither check
    // returns a result: the callers carry on as if the form were good, relying on refuse to leave
    // the routine.
    if (campo->text().trimmed().isEmpty())
        refuse(u", você não definiu a Forma de Pagamento, Por Favor Verifique !!!"_s, campo);
    if (!formaListada(campo->text()))
        refuse(u", Forma de Pagamento não Existe, Por Favor Verifique !!!"_s, campo);
}

double TPagamentoVenda::formFee(const QString& forma, bool* found)
{
    // The isOpen test guards the locate and makes a closed dataset read as "not found". Callers
    // that must tell a fee of 0 from an unknown form pass `found`; the others may leave it null.
    const bool hit = Forma.isOpen() && Forma.locate(u"DESCRICAO"_s, {forma}, true);
    if (found)
        *found = hit;
    // A form that is not registered has no fee (not the fee of the form
    // looked up before it).
    return hit ? Forma.fieldByName(u"ADMINISTRACAO"_s).asFloat() : 0;
}

int TPagamentoVenda::formDays(const QString& forma)
{
    // An unknown form gives 0 days, so a due date worked from it falls on the starting day itself.
    return Forma.isOpen() && Forma.locate(u"DESCRICAO"_s, {forma}, true) ? int(Forma.fieldByName(u"DIAS"_s).asInteger())
                                                                        : 0;
}

void TPagamentoVenda::SigaPagamentoClick()
{
    gridAppendBlocked_ = false;
    rememberedDocument_.clear();
    for (QListWidget* l : {CartaoPreEntradaLista, NomeCartaoPreLista, CcFormaLista})
        l->hide();
    // Cleared before the checks and before the tab's routine appends its rows, so that pressing F7
    // again composes anew and does not add to the previous result.
    clearWork();
    if (CbPrincipal->text().trimmed().isEmpty())
        refuse(u", Centro de Resultado não pode ficar em branco."_s, CbPrincipal);
    // A blank CbSecundario or CbConta is allowed once the user confirms it, unlike a blank
    // CbPrincipal, which is refused outright. On "no" the focus moves first, because quietAbort
    // ends the handler.
    if (CbSecundario->text().trimmed().isEmpty() && !ask(u", Plano de Contas está em Branco isto está Correto ?"_s)) {
        shell::DatasetLists::FocusControlSafely(CbSecundario);
        ui::quietAbort();
    }
    if (CbConta->text().trimmed().isEmpty() && !ask(u", Conta corrente de Contas está em Branco isto está Correto ?"_s)) {
        shell::DatasetLists::FocusControlSafely(CbConta);
        ui::quietAbort();
    }
    // The active tab alone decides which routine fills PagarTmp; what is typed on the other tabs
    // is not read for the rows.
    QWidget* page = TSForma->currentWidget();
    if (page == PgaVista)
        PagamentoAVista();
    else if (page == PgPreDatado)
        PagamentoPreDatado();
    else if (page == PgCartaoPre)
        PagamentoCartaoPre();
    else if (page == PgContaCliente)
        PagamentoContaCliente();
    // The routines leave the cursor wherever their last row put it, so it goes back to the first
    // before the grid is redrawn and focused.
    PagarTmp.first();
    refreshGrid();
    shell::DatasetLists::FocusControlSafely(DbgPagar);
}

// ------------------------------------------------------------ cash

void TPagamentoVenda::PagamentoAVista()
{
    recusarForma(CbForma);
    const QDate day = today();
    const double total = documentTotal();
    // The row's values run: due date, amount due, payment date, amount paid, form, document,
    // cheque or bank, history. Cash fills both pairs with today and the total, so the row is born
    // paid.
    appendRow({day, total, day, total, CbForma->text(), data::ledger::instalment(numero(), 1), ChequeBanco->text(),
               u"Pg a Vista Ref.:"_s + numero()});
}

// ------------------------------------------------------------ customer account

void TPagamentoVenda::PagamentoContaCliente()
{
    if (CbFormaCc->text().trimmed().isEmpty())
        refuse(u", você não definiu a Forma de Pagamento, Por Favor Verifique !!!"_s, CbFormaCc);
    if (!shell::DatasetLists::ContainsListItem(CcFormaLista, CbFormaCc->text()))
        refuse(u", Forma de Pagamento não Existe, Por Favor Verifique !!!"_s, CbFormaCc);
    // The payment date is blank and the amount paid 0, so the row is open. Its document is the
    // CustomerAccount constant and not an instalment number: computeAccountBalance picks out the
    // account's rows by that same constant.
    appendRow({today(), documentTotal(), {}, 0, CbFormaCc->text(), data::ledger::CustomerAccount, ChequeBanco->text(),
               u"Pag. Conta Cliente, Ref.:"_s + numero()});
}

void TPagamentoVenda::computeAccountBalance()
{
    // Reset before the query, so that a failure or a customer without rows leaves 0 and not the
    // balance of the customer shown before.
    accountBalance_ = 0;
    // The colour goes to the palette for display and, as a TColor, to the "zivaraColour" property,
    // so both have to change together.
    const auto paint = [this](ui::TColor colour) {
        QPalette p = CCSaldo->palette();
        p.setColor(QPalette::Base, ui::toQColor(colour));
        CCSaldo->setPalette(p);
        CCSaldo->setProperty("zivaraColour", colour);
    };
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select * from recpag where Cliente="_s + db::quote(CCFantasia->text())
                                          + u" and Tipo="_s + db::quote(data::ledger::Receivable),
                                      false)
        || q.isEmpty()) {
        CCSaldo->setText(u"0,00"_s);
        paint(ui::clLime);
        return;
    }
    // The customer's name as the ledger stores it, taken from the last row read; the credit limit
    // is looked up by this and not by the typed text.
    QString lastCustomer;
    for (q.first(); !q.eof(); q.next()) {
        lastCustomer = q.textOf(u"CLIENTE"_s);
        // A row counts while nothing has been paid on it. With account rows of 100 unpaid and 50
        // paid, and 30 under another document, the balance is 100.
        if (q.textOf(u"DOCUMENTO"_s) == data::ledger::CustomerAccount && q.fieldByName(u"VALORREAL"_s).asFloat() == 0
            && q.textOf(u"TIPO"_s) == data::ledger::Receivable) {
            accountBalance_ += q.fieldByName(u"VALORPREVISTO"_s).asFloat();
        }
    }
    CCSaldo->setText(shell::FormatNumberText(accountBalance_, shell::MoneyDecimals()));
    db::Query c(&hub_.ZivaraRede);
    ui::TColor colour = ui::clLime;
    if (hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                     u"select LimiteCredito from cliente where Fantasia="_s + db::quote(lastCustomer), false)
        && !c.isEmpty()) {
        const double limit = c.field(0).asFloat();
        // A limit of 0 or less means no limit, and reaching the limit exactly is still within it:
        // with a limit of 500, a balance of 500 stays lime and 500,01 turns red. A customer not
        // found also stays lime.
        if (accountBalance_ > limit && limit > 0)
            colour = ui::clRed;
    }
    paint(colour);
}

// ------------------------------------------------------------ pre-dated instalments

void TPagamentoVenda::PagamentoPreDatado()
{
    if (!blankDate(DataEntrada))
        shell::ValidateDateText(DataEntrada->text(), u"a data do Primeiro Pagamento"_s, DataEntrada);
    if (!juros->text().trimmed().isEmpty())
        shell::ValidateAmountText(juros->text().trimmed(), u"o Valor do Juros"_s, juros);
    recusarForma(CbPreDatado);
    const double entrada = shell::ParseFloatText(Entrada->text());
    Entrada->setText(shell::FormatGeneral(entrada));
    // Shifts the numbering when there is a down payment: it takes number 1 and the instalments
    // start at 2. Three instalments after a down payment read 02/04, 03/04 and 04/04; without one,
    // 01/03 to 03/03.
    const int k = entrada > 0 ? 1 : 0;
    const double total = documentTotal();
    if (entrada > total)
        refuse(u", o valor do Primeiro Pagamento está maior que o valor Total, Verifique."_s, Entrada);
    // A count is at most 99: a longer number is refused, never composed.
    if (daysIn(QtdeParcelas) > 99)
        refuse(u", A Quantidade de Parcelas tem que ser no máximo = 99 ."_s, QtdeParcelas);
    const int quantity = int(daysIn(QtdeParcelas));
    // A count alone is not enough: it needs an interval in days or the monthly step. Otherwise the
    // count is ignored and the day fields P decide the instalments.
    const bool countMode = quantity > 0 && (daysIn(Frequencia) > 0 || IncrementarMes->isChecked());
    const QString number = numero();
    const QString forma = CbPreDatado->text();
    const QDate day = today();
    const QDate first = dateOf(DataEntrada);
    const auto part = [&](int i) { return data::ledger::instalment(number, i); };
    const auto open = [&](const QDate& due, double amount, const QString& documento, const QString& historico) {
        appendRow({due, amount, {}, 0, forma, documento, {}, historico});
    };
    const auto paid = [&](const QDate& on, double amount, const QString& documento, const QString& historico) {
        appendRow({on, amount, on, amount, forma, documento, {}, historico});
    };

    if (entrada > 0 && blankDate(DataEntrada))
        refuse(u", Preencha a Data do Primeiro Pagamento pois existe um Valor de Entrada !!!"_s, DataEntrada);
    // The down payment: received when its date has come, else open on it.
    const auto downPayment = [&](const QString& documento) {
        // A down payment dated today counts as received; from tomorrow on it is an open row due on
        // its date.
        if (day >= first)
            paid(first, entrada, documento, u"Pag. PréDatado, Entrada Ref.:"_s + number);
        else
            open(first, entrada, documento, u"Pag. PréDatado, Ref.:"_s + number);
    };

    if (countMode) {
        if (entrada > 0)
            downPayment(part(1));
        // The down payment comes off before the split. With a total of 110, a down payment of 10,
        // 3 instalments and two decimals, the shares are 33,33, 33,33 and 33,34.
        const std::vector<double> amounts = shares(total - entrada, quantity);
        const QDate counting = dateOf(DataContagem);
        int year = counting.year(), month = counting.month();
        for (int i = 1; i <= quantity; ++i) {
            QDate due;
            if (IncrementarMes->isChecked()) {
                // The month advances before the date is made, so the first instalment falls a
                // month after the counting date. The day is taken from the counting date each
                // time, not from the previous due date: 31/01/2023 gives 28/02 and then 31/03
                // again.
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
                due = monthStep(year, month, counting.day());
            } else {
                // Multiplied from the counting date: an interval of 15 gives 15, 30 and 45 days
                // after it.
                due = counting.addDays(i * daysIn(Frequencia));
            }
            open(due, amounts[size_t(i - 1)], part(i + k),
                 u"Pag. Pré, Prestação "_s + two(i + k) + u"/"_s + two(quantity + k) + u" Ref.:"_s + number);
        }
    } else {
        // A down payment equal to the total leaves nothing to spread, so the day fields are
        // ignored and the single-row case below applies.
        const std::vector<qint64> days = entrada < total ? instalmentDays(P) : std::vector<qint64>();
        const int count = int(days.size());
        // A down payment short of the total needs the instalments of the rest.
        if (count == 0 && entrada > 0 && entrada < total)
            refuse(u", o valor da Entrada está menor que o do Total da Compra, e não existe dados em P1,P2,P3... nem "
                   u"Quantidade de Parcelas para distribuir o restante, Verifique !!!"_s,
                   P[0]);
        // With singleDocument_ the rows share the plain document number, so the history's ordinal
        // is what tells them apart.
        const auto documento = [&](int i) { return singleDocument_ ? number : part(i); };
        const auto ordinal = [&](int i) { return singleDocument_ ? QString::number(i) : two(i); };
        // What arrives here is either a down payment equal to the total or none at all, since
        // larger and smaller ones were refused above. One row therefore carries the whole total.
        if (count == 0) {
            if (entrada > 0 && day >= first)
                paid(first, total, documento(1), u"Pag. à Vista Ref.:"_s + number);
            else if (entrada > 0)
                open(first, total, documento(1), u"Pag. PréDatado Ref.:"_s + number);
            else
                open(first, total, documento(1), u"Pag. à Vista Ref.:"_s + number);
        } else {
            const double rest = entrada > 0 ? total - entrada : total;
            if (entrada > 0)
                downPayment(documento(1));
            if (juros->text().trimmed().isEmpty())
                juros->setText(u"0"_s);
            shell::ValidateDateText(DataContagem->text(), u"a data Inicial da Contagem"_s, DataContagem);
            const QDate counting = dateOf(DataContagem);
            const std::vector<double> amounts = shares(rest, count);
            for (int i = 1; i <= count; ++i)
                open(counting.addDays(days[size_t(i - 1)]), amounts[size_t(i - 1)], documento(i + k),
                     u"Pag. Pré, Prestação "_s + ordinal(i + k) + u"/"_s + ordinal(count + k) + u" Ref.:"_s + number);
        }
    }

    // Simple interest on the open rows, by the days until each falls due.
    const double rate = shell::ParseFloatText(juros->text());
    if (rate > 0) {
        for (PagarTmp.first(); !PagarTmp.eof(); PagarTmp.next()) {
            const db::Field pagamento = PagarTmp.fieldByName(u"DATAPAGAMENTO"_s);
            // Rows already paid keep their amount; a down payment still open bears interest like
            // the instalments.
            if (!pagamento.isNull() && pagamento.asDate().isValid())
                continue;
            const QDate due = PagarTmp.fieldByName(u"DATAVENCIMENTO"_s).asDate();
            const double previsto = PagarTmp.fieldByName(u"VALORPREVISTO"_s).asFloat();
            PagarTmp.edit();
            // The rate is per month, spread over the days of the month in which the row falls due.
            // At 3 percent, 100 due on 30 June and composed on 31 May gives 30 days * (3 / 30) = 3
            // percent, or 103.
            PagarTmp.fieldByName(u"VALORPREVISTO"_s)
                .setAsFloat(previsto * (1 + day.daysTo(due) * (rate / shell::GetLastDayOfMonth(due)) / 100));
            PagarTmp.post();
        }
        PagarTmp.first();
        refreshGrid();
    }
}

// ------------------------------------------------------------ card

void TPagamentoVenda::PagamentoCartaoPre()
{
    const double total = documentTotal();
    const double entrada = shell::ParseFloatText(ValorEntradaCartao->text());
    const int k = entrada > 0 ? 1 : 0;
    const QString number = numero();
    const QDate day = today();
    const auto part = [&](int i) { return data::ledger::instalment(number, i); };
    if (entrada > 0) {
        if (CartaoPreEntrada->text().trimmed().isEmpty())
            refuse(u", você não definiu a Forma de Pagamento da Entrada, Por Favor Verifique !!!"_s, CartaoPreEntrada);
        // The typed name is put in upper case for the comparison with the list, while the row
        // below stores it as typed.
        if (!shell::DatasetLists::ContainsListItem(CartaoPreEntradaLista, shell::UpperCaseNoQuotes(CartaoPreEntrada->text())))
            refuse(u", Nome do Cartão não Existe, Por Favor Verifique !!!"_s, CartaoPreEntrada);
        if (entrada > total)
            refuse(u", o valor da entrada não pode ser maior que o valor Total. Por Favor Verifique !!!"_s, ValorEntradaCartao);
        if (blankDate(DataEntradaCartao))
            refuse(u", Preencha a Data do Primeiro Pagamento pois existe um Valor de Entrada !!!"_s, DataEntradaCartao);
        shell::ValidateDateText(DataEntradaCartao->text(), u"a data do Primeiro Pagamento"_s, DataEntradaCartao);
        ValorEntradaCartao->setText(shell::FormatGeneral(entrada));
        if (NumeroCartaoPre->text().trimmed().isEmpty())
            refuse(u", informe o Número e o Vencimento do Cartão !!!"_s, NumeroCartaoPre);
        // Like every row of the tab, the down payment carries what the card
        // pays: its amount less its form's fee (F8 adds the fee back for the
        // cash book).
        const QString forma = CartaoPreEntrada->text();
        // With a fee of 5 percent, a down payment of 200 is stored as 190; a form without a
        // registered fee keeps the full amount.
        const double net = entrada * (1 - formFee(forma) / 100);
        // The card covers the whole sale: one open row, due after the form's own number of days
        // and not on the typed date, and the instalment part is skipped.
        if (entrada == total) {
            appendRow({day.addDays(formDays(forma)), net, {}, 0, forma, part(1), NumeroCartaoPre->text(),
                       u"Pg Cartão Ref.:"_s + number});
            return;
        }
        const QDate first = dateOf(DataEntradaCartao);
        const QString historico = u"Ent Ct Pré Ref.:"_s + number;
        if (day >= first)
            appendRow({first, net, first, net, forma, part(1), {}, historico});
        else
            appendRow({first, net, {}, 0, forma, part(1), {}, historico});
    }

    const std::vector<qint64> days = instalmentDays(CartaoP);
    const int count = int(days.size());
    if (count == 0) {
        ui::ShowMessageBox(nick(u", o valor da Entrada está menor que o do Total da Compra, e não existe dados em "
                                u"P1,P2,P3... para distribuir o restante, Verifique !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        // A down payment row may already have been appended above, so the work is cleared to leave
        // no half-made composition in the grid.
        clearWork();
        shell::DatasetLists::FocusControlSafely(CartaoP[0]);
        ui::quietAbort();
    }
    if (NomeCartaoPre->text().trimmed().isEmpty())
        refuse(u", informe o nome do Cartão  !!!"_s, NomeCartaoPre);
    if (blankDate(DataContagemCartao))
        refuse(u", a data inicial da contagem não pode ficar em branco !!!"_s, DataContagemCartao);
    const QString forma = NomeCartaoPre->text();
    bool known = false;
    const double fee = formFee(forma, &known);
    // An unknown card name gives a message but does not stop the composition, which goes on with a
    // fee of 0.
    if (!known)
        ui::ShowMessageBox(nick(u", Nome de Cartão Não Encontrado, Por Favor Verifique !!!"_s), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
    // What the card pays for the rest, split into its instalments.
    const std::vector<double> amounts = shares((total - entrada) * (1 - fee / 100), count);
    // The fee is taken from the rest before the split, so the cuts are made once, on the net
    // amount: 300 less a down payment of 100, at 5 percent, is 190, or 95 in each of two
    // instalments.
    const QDate counting = dateOf(DataContagemCartao);
    // The instalments are left open even when their date is today. The day fields count from the
    // typed counting date, not from one instalment to the next.
    for (int i = 1; i <= count; ++i)
        appendRow({counting.addDays(days[size_t(i - 1)]), amounts[size_t(i - 1)], {}, 0, forma,
                   singleDocument_ ? number : part(i + k), NumeroCartaoPre->text(),
                   u"Ct Pré Parcela "_s + two(i + k) + u"/"_s + two(count + k) + u" Ref.:"_s + number});
}

} // namespace finance::internal
