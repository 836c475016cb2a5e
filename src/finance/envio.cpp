// F8 of the payment-split dialog: the work rows laid out as ledger rows of
// `recpag`, with a cash-book row in `caixa` for each receivable row
// (finance/api/paymentlayout.h).
//
// Every check and every question (the due date on a weekend) comes first;
// then the layout goes to the caller that posts it with its own document,
// or all its rows, ledger and cash book, are written here in one
// transaction: either the whole payment is written or nothing is.
#include "finance/pagamentovenda.h"
#include "finance/api/paymentplan.h"
#include "finance/api/paymentlayout.h"
#include <algorithm>
#include <limits>
#include <cmath>
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <cmath>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

// One ledger row about to be laid out, as column = value.
struct LedgerRow {
    data::RowValues row;
    QString tipo;
    QString forma;
    QString documento;
    double caixaAmount = 0;  // what the cash book receives (before the fee is added back)
    QDate vencimento;
    void set(const QString& column, const QJsonValue& value) { row.insert(column, value); }
};

// A date or moment as the row holds it: none (null) when the text is none.
QJsonValue isoOrNull(const QString& iso) { return iso.isEmpty() ? QJsonValue() : QJsonValue(iso); }
QJsonValue momentOrNull(const QString& text)
{
    const QString plain = shell::DateTimeTextToSql(text);
    return plain == u"null"_s ? QJsonValue() : QJsonValue(plain);
}

enum class Written { Now, Before, Failed };

// The layout written on its own, in one transaction: nothing when a guard
// finds the payment written (Before); the account row found for update first.
Written writePayment(shell::HubContext& hub, const PaymentLayout& layout)
{
    bool before = false;
    const bool ok = data::run(data::moduleOf(hub), u"Pagamento"_s, [&](db::WriteStatements& w) {
        before = false;
        for (const data::RowGuard& g : layout.rows.guards) {
            db::Query there(&w.connection());
            if (!there.open(data::guardSql(g))) {
                w.fail(there.lastErrorText(), there.lastErrorNumber());
                return;
            }
            if (!there.isEmpty()) {
                before = true;
                return;
            }
        }
        std::vector<data::RowValues> locked;
        for (const data::RowLock& l : accountLocks(layout)) {
            db::Query row(&w.connection());
            if (!row.open(data::lockSql(l))) {
                w.fail(row.lastErrorText(), row.lastErrorNumber());
                return;
            }
            locked.push_back(row.isEmpty() ? data::RowValues() : data::rowValues(row));
        }
        data::DocumentRecord r;
        addPayment(r, layout, locked);
        w.insertRows(u"recpag"_s, r.recpag);
        for (const data::RowChange& c : r.changes)
            data::writeChange(w, c);
        w.insertRows(u"caixa"_s, r.caixa);
    });
    return !ok ? Written::Failed : before ? Written::Before : Written::Now;
}

} // namespace

PaymentPlan TPagamentoVenda::workPlan()
{
    PaymentPlan plan;
    plan.total = documentTotal();
    plan.today = today();
    db::Query q(&hub_.Tmp);
    if (!q.open(u"select FORMAPAGAMENTO, VALORPREVISTO, DATAVENCIMENTO from pagartmp"_s))
        throw db::Error(q.lastErrorText().toStdString());
    for (int n = 1; !q.eof(); q.next(), ++n) {
        PlanSlot s;
        s.slot = n;
        s.form = q.field(0).asString().trimmed();
        s.amount = q.field(1).asFloat();
        plan.payments.push_back(s);
    }
    readPlanForms(hub_.sql().connectionFor(formaConnection_), plan);
    return plan;
}

PlanRules TPagamentoVenda::workRules() const
{
    PlanRules rules;
    rules.change = ChangeRule::None;
    // The card tab's rows carry the amounts less the card's fee.
    rules.covered = TSForma->currentWidget() != PgCartaoPre;
    // Each row may have lost at most half of the last decimal when the total
    // was split into instalments (three of 33,33 for 100,00); a row lowered
    // by hand falls short by more and is refused.
    rules.shortText = [this](const PaymentPlan& plan) {
        return u" O Valor a ser Distribuído para Contas a Pagar/Receber é ="_s
            + shell::FormatNumberText(plan.paid(), shell::MoneyDecimals()) + u" e está menor "_s
            + u"do que o Valor Total da Nota que é = "_s + ValorTotal->text() + u". Verifique !!!"_s;
    };
    rules.colourOf = [](PlanFault, int) { return ui::clYellow; };
    // A row's form and amount are checked as the row is saved.
    rules.firstNamedSlot = std::numeric_limits<int>::max();
    rules.registered = false;
    return rules;
}

void TPagamentoVenda::EnviarParaContasClick()
{
    for (QListWidget* l : {CartaoPreEntradaLista, NomeCartaoPreLista, CcFormaLista})
        l->hide();
    const bool cardTab = TSForma->currentWidget() == PgCartaoPre;
    PaymentPlan plan = workPlan();
    PlanRules rules = workRules();
    rules.coverSlack = std::max<size_t>(1, plan.payments.size()) * std::pow(10.0, -shell::MoneyDecimals()) / 2 + 1e-9;
    if (const std::optional<PlanRefusal> r = checkPlan(plan, rules)) {
        ui::ShowMessageBox(nick(r->refusal.text), r->refusal.title, r->refusal.kind, 0, r->refusal.colour);
        ui::quietAbort();
    }
    // The row in the grid is saved first, with its checks.
    gridAppendBlocked_ = false;
    PagarTmp.edit();
    postPendingRow();

    const bool accountTab = TSForma->currentWidget() == PgContaCliente;
    const QString till = shell::cfg::text(hub_.settings, shell::cfg::NumeroCaixa).trimmed();
    const QString apelido = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    const QString empresaPadrao = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString operador = apelido + (till.isEmpty() ? QString() : u"("_s + till + u")"_s);
    const QJsonValue now = momentOrNull(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay));
    const QJsonValue emissao = isoOrNull(shell::FormatIsoDate(DataEmissao->text()));
    const QString empresa = documentFound_ ? Os.textOf(u"EMPRESA"_s) : call_.empresa;

    // The rows as they will be written; nothing is written yet.
    std::vector<LedgerRow> rows;
    QString lastCustomer, lastForma;
    const auto field = [this](const QString& name) { return PagarTmp.textOf(name); };
    const auto hasPayment = [this] {
        const db::Field f = PagarTmp.fieldByName(u"DATAPAGAMENTO"_s);
        return !f.isNull() && f.asDate().isValid();
    };
    const auto partyKnown = [this](const QString& table, const QString& party) {
        db::Query q(&hub_.ZivaraRede);
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                            u"select Fantasia from "_s + table + u" where Fantasia="_s + db::quote(party), false)
            && !q.isEmpty();
    };

    if (accountTab) {
        PagarTmp.first();
        const double previsto = PagarTmp.fieldByName(u"VALORPREVISTO"_s).asFloat();
        LedgerRow r;
        r.set(u"CUSTOSECUNDARIO"_s, field(u"custosecundario"_s));
        r.set(u"CUSTOPRINCIPAL"_s, field(u"custoprincipal"_s));
        r.set(u"historico"_s, field(u"historico"_s));
        r.set(u"FORMAPAGAMENTO"_s, field(u"FORMAPAGAMENTO"_s));
        r.set(u"CLIENTE"_s, field(u"CLIENTE"_s));
        r.set(u"CLIENTECONTA"_s, field(u"CLIENTECONTA"_s));
        r.set(u"nf"_s, field(u"nf"_s));
        r.set(u"NUMERODOCUMENTO"_s, field(u"NUMERODOCUMENTO"_s));
        r.set(u"CONCILIADO"_s, field(u"CONCILIADO"_s));
        r.set(u"DOCUMENTO"_s, data::ledger::CustomerAccount);
        r.set(u"TIPO"_s, data::ledger::Receivable);
        r.set(u"DATADOCUMENTO"_s, emissao);
        r.set(u"operador"_s, operador);
        r.set(u"datahoraatualizado"_s, now);
        r.set(u"TIPOLANCAMENTO"_s, data::ledger::Normal);
        r.set(u"EMPRESA"_s, empresa);
        r.tipo = data::ledger::Receivable;
        r.forma = field(u"FORMAPAGAMENTO"_s);
        r.documento = data::ledger::CustomerAccount;
        // The cash book takes this sale's amount, not the account's new
        // balance (that would count the earlier sales again).
        r.caixaAmount = previsto;
        r.vencimento = PagarTmp.fieldByName(u"DATAVENCIMENTO"_s).asDate();
        rows.push_back(r);
    } else {
        for (PagarTmp.first(); !PagarTmp.eof(); PagarTmp.next()) {
            refreshGrid();
            if (hasPayment() && field(u"CLIENTECONTA"_s).isEmpty())
                refuse(u", Conta Corrente deve ser Preenchida para Pagamentos a Vista."_s, DbgPagar, u"CLIENTECONTA"_s);
            const QString party = field(u"CLIENTE"_s);
            if (!receivable_ && !activity_ && tipo_ == u"2"_s && !partyKnown(u"fornec"_s, party)) {
                ui::ShowMessageBox(nick(u", O Fornecedor ["_s + party + u"] não foi encontrado, operação abortada."_s),
                                   u"Atenção"_s, u"ERRO"_s);
                selectColumn(u"CLIENTE"_s);
                ui::quietAbort();
            }
            if (receivable_ && !partyKnown(u"cliente"_s, party) && !partyKnown(u"clipot"_s, party)) {
                ui::ShowMessageBox(nick(u", O Cliente ["_s + party
                                        + u"] não foi encontrado no cadastro de Clientes nem Cliente Potencial, "
                                          u"operação abortada."_s),
                                   u"Atenção"_s, u"OK"_s);
                selectColumn(u"CLIENTE"_s);
                ui::quietAbort();
            }
        }
        for (PagarTmp.first(); !PagarTmp.eof(); PagarTmp.next()) {
            const QString forma = field(u"FORMAPAGAMENTO"_s);
            const double fee = formFee(forma);
            const bool net = !cardTab && fee > 0;
            const double previsto = PagarTmp.fieldByName(u"VALORPREVISTO"_s).asFloat();
            const double real = PagarTmp.fieldByName(u"VALORREAL"_s).asFloat();
            QString tipo;
            if (!receivable_)
                tipo = data::ledger::afterPosting(data::ledger::Payable, real);
            else if (numero().startsWith(data::kind::Quote))
                tipo = data::ledger::Planned;
            else
                tipo = data::ledger::afterPosting(data::ledger::Receivable, real);
            LedgerRow r;
            r.set(u"TIPO"_s, tipo);
            r.set(u"CUSTOSECUNDARIO"_s, field(u"custosecundario"_s));
            r.set(u"CUSTOPRINCIPAL"_s, field(u"custoprincipal"_s));
            r.set(u"historico"_s, field(u"historico"_s));
            r.set(u"FORMAPAGAMENTO"_s, forma);
            r.set(u"DOCUMENTO"_s, field(u"DOCUMENTO"_s));
            r.set(u"DATADOCUMENTO"_s, emissao);
            r.set(u"CLIENTE"_s, field(u"CLIENTE"_s));
            r.set(u"nf"_s, field(u"nf"_s));
            r.set(u"operador"_s, operador);
            r.set(u"datahoraatualizado"_s, now);
            const double ledgerPrevisto = net ? previsto * (1 - fee / 100) : previsto;
            r.set(u"VALORPREVISTO"_s, ledgerPrevisto);
            double ledgerReal = 0;
            if (hasPayment()) {
                ledgerReal = net ? real * (1 - fee / 100) : real;
                r.set(u"DATAPAGAMENTO"_s, PagarTmp.fieldByName(u"DATAPAGAMENTO"_s).asDate().toString(Qt::ISODate));
                r.set(u"VALORREAL"_s, ledgerReal);
            }
            r.set(u"CLIENTECONTA"_s, field(u"CLIENTECONTA"_s));
            r.set(u"NUMERODOCUMENTO"_s, field(u"NUMERODOCUMENTO"_s));
            r.set(u"CONCILIADO"_s, field(u"CONCILIADO"_s));
            r.set(u"TIPOLANCAMENTO"_s, data::ledger::Normal);
            r.set(u"EMPRESA"_s, empresa);
            r.tipo = tipo;
            r.forma = forma;
            r.documento = field(u"DOCUMENTO"_s);
            r.caixaAmount = ledgerReal > 0 ? ledgerReal : ledgerPrevisto;
            r.vencimento = PagarTmp.fieldByName(u"DATAVENCIMENTO"_s).asDate();
            rows.push_back(r);
            lastCustomer = field(u"CLIENTE"_s);
            lastForma = forma;
        }
    }

    // The questions before anything is written: a due date on a weekend.
    if (shell::cfg::text(hub_.settings, shell::cfg::mudadiautil) == u"T"_s || shell::cfg::text(hub_.settings, shell::cfg::mudadiautil) == u"S"_s) {
        const QString rest = u"Gostaria que eu mudasse para a Segunda ?, você pode definir na configuração Global se não "
                             u"quer mais que faça esse tipo de Pergunta !!!"_s;
        for (LedgerRow& r : rows) {
            if (r.vencimento.isValid() && r.vencimento.dayOfWeek() == Qt::Sunday
                && ask(u", A data de Vencimento ficou definida para um Domingo. "_s + rest))
                r.vencimento = r.vencimento.addDays(1);
            if (r.vencimento.isValid() && r.vencimento.dayOfWeek() == Qt::Saturday
                && ask(u", A data de Vencimento ficou definida para um Sábado. "_s + rest))
                r.vencimento = r.vencimento.addDays(2);
        }
    }
    // The cash-book amounts with the form's fee added back, from the forms
    // the dialog already holds (a fee of 100 % or more has no gross amount).
    std::vector<double> caixa;
    for (const LedgerRow& r : rows) {
        const double fee = r.forma.trimmed().isEmpty() ? 0 : formFee(r.forma);
        const double gross = fee > 0 && fee < 100 ? r.caixaAmount * 100 / (100 - fee) : r.caixaAmount;
        caixa.push_back(r.tipo == data::ledger::Receivable || r.tipo == data::ledger::Received ? gross : 0);
    }
    const double desconto = documentFound_ ? Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat() : 0;
    // The rows laid out: the account tab's row apart (found again when it
    // is written), a cash-book row for each row received or to receive.
    PaymentLayout layout;
    const QString documento = numero().trimmed();
    layout.rows.numero = documento;
    layout.rows.empresa = empresa;
    for (size_t i = 0; i < rows.size(); ++i) {
        LedgerRow r = rows[i];
        r.set(u"DATAVENCIMENTO"_s, r.vencimento.isValid() ? QJsonValue(r.vencimento.toString(Qt::ISODate)) : QJsonValue());
        if (accountTab) {
            layout.account = r.row;
            layout.accountCustomer = CCFantasia->text();
            layout.accountAmount = r.caixaAmount;
        } else {
            layout.rows.recpag.push_back(r.row);
        }
        if (r.tipo == data::ledger::Receivable || r.tipo == data::ledger::Received)
            layout.rows.caixa.push_back({{u"NumeroCaixa"_s, till},
                                         {u"NumeroDocumento"_s, u"PRODUTO"_s},
                                         {u"DataEmissao"_s, emissao},
                                         {u"Empresa"_s, empresaPadrao},
                                         {u"FormaPagamento"_s, r.forma},
                                         {u"cliente"_s, CCFantasia->text()},
                                         {u"Documento"_s, r.documento},
                                         {u"Valor"_s, shell::FormatSqlFloat(caixa[i])},
                                         {u"Operador"_s, apelido},
                                         {u"Desconto"_s, shell::FormatSqlFloat(desconto)},
                                         {u"DataHoraEmissao"_s, now},
                                         {u"vendedor"_s, call_.vendedor}});
    }
    if (receivable_ && !accountTab && !lastCustomer.isEmpty())
        layout.rows.changes.push_back({.table = u"cliente"_s, .key = {{u"Fantasia"_s, lastCustomer}}, .set = {{u"FormaPagamento"_s, lastForma}}});
    // A payment of the document already written (a commit the program did
    // not see through, or the dialog opened again after a kill) is not
    // written a second time: its parts, its bare number, or the customer's
    // account row last grown by it.
    if (!documento.isEmpty()) {
        const data::RowValues company{{u"Empresa"_s, empresa}};
        data::RowValues bare = company, account = company;
        bare.insert(u"Documento"_s, documento);
        account.insert(u"Documento"_s, data::ledger::CustomerAccount);
        layout.rows.guards = {{.table = u"recpag"_s, .key = company, .like = {{u"Documento"_s, data::ledger::instalmentsPattern(documento)}}, .postedWhenFound = true},
                              {.table = u"recpag"_s, .key = bare, .postedWhenFound = true}};
        for (const QString& pattern : accountReferencePatterns(documento))
            layout.rows.guards.push_back({.table = u"recpag"_s, .key = account, .like = {{u"Historico"_s, pattern}}, .postedWhenFound = true});
    }
    if (call_.layout) {
        // The caller posts the rows with its own document.
        *call_.layout = layout;
        sent_ = workPlan();
        accept();
        return;
    }
    const Written written = writePayment(hub_, layout);
    if (written == Written::Failed) {
        ui::ShowMessageBox(nick(u", não foi possível lançar os Pagamentos no Financeiro e nada foi gravado. "
                                u"Tecle F8 novamente !!!"_s),
                           u"ERRO"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // The document stands paid (an F8 whose end was not seen, or a payment
    // sent again): the dialog closes as sent, and says that these rows were
    // not written.
    if (written == Written::Before)
        ui::ShowMessageBox(nick(u", os Pagamentos de ["_s + documento + u"] já estão lançados no Financeiro e nada foi "
                                u"lançado de novo. Para lançá-los de outra forma, exclua os pagamentos de ["_s
                                + documento + u"] no Módulo Financeiro."_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    shell::cfg::setText(hub_.settings, shell::cfg::PagamentoLancado, u"S"_s);
    sent_ = workPlan();
    accept();
}

} // namespace finance::internal
