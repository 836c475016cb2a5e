// F8 of the payment-split dialog: the work rows written to the ledger
// `recpag`, with a cash-book row in `caixa` for each receivable row.
//
// Every check and every question (the due date on a weekend) comes first;
// then all the rows of the payment, ledger and cash book, go in one
// transaction: either the whole payment is written or nothing is.
#include "finance/pagamentovenda.h"
#include "finance/api/paymentplan.h"
#include <algorithm>
#include <limits>
#include <cmath>
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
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

// One ledger row about to be written, as column = value (values quoted).
struct LedgerRow {
    QStringList columns;
    QStringList values;
    QString tipo;
    QString forma;
    QString documento;
    double caixaAmount = 0;  // what the cash book receives (before the fee is added back)
    QDate vencimento;
    void set(const QString& column, const QString& value)
    {
        columns << column;
        values << value;
    }
};

QString sqlDateOrNull(const QDate& d) { return d.isValid() ? db::sqlDate(d) : u"null"_s; }

// The ledger rows a payment of the document `numero` leaves: its parts
// ("-F01" ...), the bare number of a single-document plan, or the customer's
// account row last grown by it. The cash-book rows go in the same
// transaction as these, so finding one of them means the payment was written.
QString writtenPaymentProbe(const QString& empresa, const QString& numero)
{
    return u"select recno from recpag where Empresa="_s + db::quote(empresa) + u" and (Documento like "_s
        + db::quote(data::ledger::instalmentsPattern(numero)) + u" or Documento="_s + db::quote(numero)
        + u" or (Documento="_s + db::quote(data::ledger::CustomerAccount) + u" and Historico like "_s + db::quote(u"%Ref.:"_s + db::likeText(numero))
        + u")) limit 1"_s;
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
    const QString operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + (till.isEmpty() ? QString() : u"("_s + till + u")"_s);
    const QString now = shell::FormatSqlDateTime(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay));
    const QString emissao = shell::FormatSqlDate(DataEmissao->text());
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
        r.set(u"CUSTOSECUNDARIO"_s, db::quote(field(u"custosecundario"_s)));
        r.set(u"CUSTOPRINCIPAL"_s, db::quote(field(u"custoprincipal"_s)));
        r.set(u"historico"_s, db::quote(field(u"historico"_s)));
        r.set(u"FORMAPAGAMENTO"_s, db::quote(field(u"FORMAPAGAMENTO"_s)));
        r.set(u"CLIENTE"_s, db::quote(field(u"CLIENTE"_s)));
        r.set(u"CLIENTECONTA"_s, db::quote(field(u"CLIENTECONTA"_s)));
        r.set(u"nf"_s, db::quote(field(u"nf"_s)));
        r.set(u"NUMERODOCUMENTO"_s, db::quote(field(u"NUMERODOCUMENTO"_s)));
        r.set(u"CONCILIADO"_s, db::quote(field(u"CONCILIADO"_s)));
        r.set(u"DOCUMENTO"_s, db::quote(data::ledger::CustomerAccount));
        r.set(u"TIPO"_s, db::quote(data::ledger::Receivable));
        r.set(u"DATADOCUMENTO"_s, emissao);
        r.set(u"operador"_s, db::quote(operador));
        r.set(u"datahoraatualizado"_s, now);
        r.set(u"TIPOLANCAMENTO"_s, db::quote(data::ledger::Normal));
        r.set(u"EMPRESA"_s, db::quote(empresa));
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
            r.set(u"TIPO"_s, db::quote(tipo));
            r.set(u"CUSTOSECUNDARIO"_s, db::quote(field(u"custosecundario"_s)));
            r.set(u"CUSTOPRINCIPAL"_s, db::quote(field(u"custoprincipal"_s)));
            r.set(u"historico"_s, db::quote(field(u"historico"_s)));
            r.set(u"FORMAPAGAMENTO"_s, db::quote(forma));
            r.set(u"DOCUMENTO"_s, db::quote(field(u"DOCUMENTO"_s)));
            r.set(u"DATADOCUMENTO"_s, emissao);
            r.set(u"CLIENTE"_s, db::quote(field(u"CLIENTE"_s)));
            r.set(u"nf"_s, db::quote(field(u"nf"_s)));
            r.set(u"operador"_s, db::quote(operador));
            r.set(u"datahoraatualizado"_s, now);
            const double ledgerPrevisto = net ? previsto * (1 - fee / 100) : previsto;
            r.set(u"VALORPREVISTO"_s, db::sqlNumber(ledgerPrevisto));
            double ledgerReal = 0;
            if (hasPayment()) {
                ledgerReal = net ? real * (1 - fee / 100) : real;
                r.set(u"DATAPAGAMENTO"_s, db::sqlDate(PagarTmp.fieldByName(u"DATAPAGAMENTO"_s).asDate()));
                r.set(u"VALORREAL"_s, db::sqlNumber(ledgerReal));
            }
            r.set(u"CLIENTECONTA"_s, db::quote(field(u"CLIENTECONTA"_s)));
            r.set(u"NUMERODOCUMENTO"_s, db::quote(field(u"NUMERODOCUMENTO"_s)));
            r.set(u"CONCILIADO"_s, db::quote(field(u"CONCILIADO"_s)));
            r.set(u"TIPOLANCAMENTO"_s, db::quote(data::ledger::Normal));
            r.set(u"EMPRESA"_s, db::quote(empresa));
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
                && ask(u", A data de Vencimento ficou definidade para um Domingo. "_s + rest))
                r.vencimento = r.vencimento.addDays(1);
            if (r.vencimento.isValid() && r.vencimento.dayOfWeek() == Qt::Saturday
                && ask(u", A data de Vencimento ficou definidade para um Sábado. "_s + rest))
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
    // The customer's account row is found again inside the transaction: the
    // newest open one, raised by this sale's amount (another workstation may
    // have raised it since the tab showed its balance).
    const QString accountSql = u"select Recno from recpag where Cliente="_s + db::quote(CCFantasia->text())
        + u" and Documento="_s + db::quote(data::ledger::CustomerAccount) + u" and Tipo="_s
        + db::quote(data::ledger::Receivable) + u" and (ValorReal is null or ValorReal=0) order by Recno desc limit 1 for update"_s;

    // A payment already written (a commit the program did not see through, or
    // the dialog opened again after a kill) is not written a second time.
    const QString probe = numero().trimmed().isEmpty() ? QString() : writtenPaymentProbe(empresa, numero().trimmed());
    bool written = false;
    const bool ok = data::run(data::moduleOf(hub_), u"Pagamento"_s, [&](db::WriteStatements& w) {
               written = false;
               if (!probe.isEmpty()) {
                   db::Query there(&w.connection());
                   if (!there.open(probe)) {
                       w.fail(there.lastErrorText());
                       return;
                   }
                   written = !there.isEmpty();
                   if (written)
                       return;
               }
               for (size_t i = 0; i < rows.size(); ++i) {
                   LedgerRow r = rows[i];
                   r.set(u"DATAVENCIMENTO"_s, sqlDateOrNull(r.vencimento));
                   QString accountRecno;
                   if (accountTab) {
                       db::Query account(&w.connection());
                       if (!account.open(accountSql)) {
                           w.fail(account.lastErrorText());
                           return;
                       }
                       if (!account.isEmpty())
                           accountRecno = account.field(0).asString();
                   }
                   if (!accountRecno.isEmpty()) {
                       QStringList sets;
                       for (int c = 0; c < r.columns.size(); ++c)
                           sets << r.columns[c] + u"="_s + r.values[c];
                       sets << u"VALORPREVISTO=VALORPREVISTO+"_s + db::sqlNumber(r.caixaAmount);
                       w.exec(u"update recpag set "_s + sets.join(u',') + u" where recno="_s + db::quote(accountRecno));
                   } else {
                       if (accountTab)
                           r.set(u"VALORPREVISTO"_s, db::sqlNumber(r.caixaAmount));
                       w.exec(u"insert into recpag ("_s + r.columns.join(u',') + u") values ("_s + r.values.join(u',')
                              + u")"_s);
                   }
                   if (r.tipo == data::ledger::Receivable || r.tipo == data::ledger::Received)
                       w.exec(u"insert into caixa (NumeroCaixa,NumeroDocumento,DataEmissao,Empresa,FormaPagamento,cliente,"
                              u"Documento,Valor,Operador,Desconto,DataHoraEmissao,vendedor)   VALUES ("_s
                              + QStringList{db::quote(till), db::quote(u"PRODUTO"_s), emissao,
                                            db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)), db::quote(r.forma),
                                            db::quote(CCFantasia->text()), db::quote(r.documento),
                                            db::quote(shell::FormatSqlFloat(caixa[i])),
                                            db::quote(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)),
                                            db::quote(shell::FormatSqlFloat(desconto)), now, db::quote(call_.vendedor)}
                                    .join(u',')
                              + u")"_s);
               }
               if (receivable_ && !accountTab && !lastCustomer.isEmpty())
                   w.exec(u"update cliente set FormaPagamento="_s + db::quote(lastForma) + u" where Fantasia="_s
                          + db::quote(lastCustomer));
           });
    if (!ok) {
        ui::ShowMessageBox(nick(u", não foi possível lançar os Pagamentos no Financeiro e nada foi gravado. "
                                u"Tecle F8 novamente !!!"_s),
                           u"ERRO"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    shell::cfg::setText(hub_.settings, shell::cfg::PagamentoLancado, u"S"_s);
    sent_ = workPlan();
    accept();
}

} // namespace finance::internal
