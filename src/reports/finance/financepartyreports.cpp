// The reports by party: customers and suppliers, the credit limits, the
// loyalty-card invoice, the referrals, the defaulters and the
// credit-bureau file.
#include <QRegularExpression>
#include "data/ledger.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "reports/finance/financeforms.h"
#include "reports/finance/financereports.h"
#include "reports/finance/financetab.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/output.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <set>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace finrep {

// The first customer of a display name, with the columns asked for; the
// query is empty when there is none.
bool findCustomer(shell::HubContext& hub, db::Query& q, const QString& columns, const QString& fantasia,
                  const QString& extra = {})
{
    // The extra condition is wrapped in parentheses so that an "or" inside it cannot get round the
    // name test. columns and extra enter the statement as they are, so they must be valid SQL;
    // only the name is quoted. No order is given, so among customers with the same name the
    // database decides which one comes first.
    hub.sql().OpenOrStop(q, hub.ZivaraRede, u"cliente"_s,
               u"select "_s + columns + u" from cliente where Fantasia="_s + db::quote(fantasia)
                   + (extra.isEmpty() ? QString() : u" and ("_s + extra + u")"_s) + u" limit 1"_s);
    // The query is the caller's and is left on the row found, ready for its columns to be read.
    return !q.isEmpty();
}

// The column name serves both as the select list and as the field to read back, so it has to be a
// plain column name. A configuration table without rows gives 0.
double configNumber(shell::HubContext& hub, const QString& column)
{
    db::Query q(&hub.ZivaraRede);
    hub.sql().OpenOrStop(q, hub.ZivaraRede, u"configgr"_s, u"select "_s + column + u" from configgr limit 1"_s);
    if (!q.isEmpty())
        return q.numberOf(column);
    return 0;
}

// Works as configNumber does, but for text: a table without rows gives an empty string, which
// callers cannot tell from an empty setting.
QString configText(shell::HubContext& hub, const QString& column)
{
    db::Query q(&hub.ZivaraRede);
    hub.sql().OpenOrStop(q, hub.ZivaraRede, u"configgr"_s, u"select "_s + column + u" from configgr limit 1"_s);
    if (!q.isEmpty())
        return q.textOf(column);
    return {};
}

// The ordering options of the party lists.
QString partyOrder(FinanceTab& tab, QString& caption, const QString& byValue)
{
    // The options count only while their box is shown. If both are ticked, the name order wins
    // because it is tested last, though the caption names both. The caption is extended in place,
    // so this must be called before the caption is printed.
    QString order = u"Cliente,DataVencimento"_s;
    if (tab.shown(u"CbEspecial"_s)) {
        if (tab.especialTicked(u"Ordem de Valor"_s)) {
            order = byValue;
            caption += u" ( Ordem de Valor )"_s;
        }
        if (tab.especialTicked(u"Ordem de Nome"_s)) {
            order = u"Cliente"_s;
            caption += u" ( Ordem de Nome )"_s;
        }
    }
    return order;
}

// Text that cannot be read as a number counts as 0, so an empty credit limit or rate does not stop
// a report.
double textNumber(const QString& text)
{
    double v = 0;
    return shell::TryTextToFloat(text, v) ? v : 0.0;
}

} // namespace finrep

// Groups the ledger by customer or supplier. A single pass over the entries looks each party up
// once, adds up its amounts and keeps its detail tuples in memory. Only when all entries are seen
// is it known which parties are printed, so the tables are written after the pass.
void RelClifor(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, const QString& kind, bool analytic)
{
    using namespace finrep;
    namespace L = data::ledger;
    RunTables& run = centre.run();
    const QString recetmp = run.create(u"recetmp"_s), recpagtp = run.create(u"recpagtp"_s);
    tab.FiltroRecPag(L::Distributor);
    TRelArquivos& data = centre.data();
    const std::vector<LedgerRow> rows = ledgerRowsOf(data.dataset(u"RecPag"_s));
    QString customerCondition = tab.filter().customerCondition;
    // The condition arrives with its own leading "where", but findCustomer adds it after "and".
    // Stripped here, "where Cidade='X'" becomes "and (Cidade='X')". The pattern matches the word
    // in lower case.
    customerCondition.remove(QRegularExpression(u"^\\s*where\\s+"_s));
    // Any kind other than exactly "Cliente" selects the payable and paid entries.
    const bool customers = kind == u"Cliente"_s;
    const QDate working = workingDate(hub);
    // line holds four ready SQL values, for CustoPrincipal, CustoSecundario, codigo and historico.
    // Every branch that fills it must supply exactly four, or the tuple no longer matches the
    // insert's columns.
    struct Party {
        QString line;
        double previsto = 0, real = 0;
        bool dueOrOverdue = false;
        QStringList details;
    };
    std::map<QString, Party> parties;
    // Names that the customer condition has turned down. Remembering them avoids a new query for
    // each further entry of the same name.
    std::set<QString> refused;
    for (const LedgerRow& r : rows) {
        const bool belongs = customers ? (r.tipo == L::Receivable || r.tipo == L::Received || r.tipo == L::Lost)
                                       : (r.tipo == L::Payable || r.tipo == L::Paid);
        if (!belongs || refused.count(r.cliente))
            continue;
        auto it = parties.find(r.cliente);
        if (it == parties.end()) {
            db::Query q(&hub.ZivaraRede);
            Party p;
            if (findCustomer(hub, q, u"cpf,identidade,bairro,fonecomercial,foneresidencial,codigo,atividade,endereco"_s,
                             r.cliente, customerCondition)) {
                auto t = [&](const char* f) { return q.textOf(QString::fromLatin1(f)); };
                // The address text grows only by the parts that are filled in, so no label is
                // printed without its value.
                QString address = t("endereco");
                if (!t("bairro").isEmpty())
                    address += u" "_s + t("bairro");
                if (!t("fonecomercial").isEmpty())
                    address += u" FoneCom="_s + t("fonecomercial");
                if (!t("foneresidencial").isEmpty())
                    address += u" FoneRes="_s + t("foneresidencial");
                if (!t("atividade").isEmpty())
                    address += u" Atividade="_s + t("atividade");
                // Both variants fill the same four columns with different content: the analytic
                // one with the two identity fields, the code and the address, the synthetic one
                // with the two phones, the code and null.
                p.line = analytic ? db::quote(t("cpf")) + u","_s + db::quote(t("identidade")) + u","_s
                                        + db::quote(t("codigo")) + u","_s + db::quote(address)
                                  : db::quote(t("fonecomercial")) + u","_s + db::quote(t("foneresidencial")) + u","_s
                                        + db::quote(t("codigo")) + u",null"_s;
            } else if (customerCondition.isEmpty()) {
                // A ledger name with no customer behind it is still reported when no condition was
                // set. With a condition it cannot be shown to meet it, so the name is refused
                // below.
                p.line = u"null,null,null,null"_s;
            } else {
                refused.insert(r.cliente);
                continue;
            }
            it = parties.emplace(r.cliente, p).first;
        }
        Party& p = it->second;
        // The forecast adds up every entry, while the real total takes only values above 0. The
        // detail tuple keeps the real value unchanged whenever there is a payment date.
        p.previsto += r.previsto;
        if (r.real > 0)
            p.real += r.real;
        // Days from the due date of an unpaid receivable: above 0 overdue.
        QString aVencer = u"null"_s;
        if ((r.tipo == L::Receivable || r.tipo == L::Received) && r.real == 0) {
            // With a working date of 15/03, a due date of 10/03 gives 5 and one of 20/03 gives -5.
            // An entry due today gives 0 and already marks the party; so does one without a valid
            // due date, as daysTo then returns 0. Paid entries and payables keep null.
            const qint64 days = r.due.daysTo(working);
            aVencer = QString::number(days);
            if (days >= 0)
                p.dueOrOverdue = true;
        }
        // Payment date and real value are written together or are both null, so an entry without a
        // valid payment date shows no real value in its detail.
        const bool paid = r.paid.isValid();
        p.details << u"("_s + db::quote(r.empresa) + u","_s + db::quote(r.tipo) + u","_s + db::quote(r.historico) + u","_s
                         + db::quote(r.forma) + u","_s + db::quote(r.documento) + u","_s + sqlDate(r.emission) + u","_s
                         + db::quote(r.cliente) + u","_s + sqlDate(r.due) + u","_s + sqlNumber(r.previsto) + u","_s
                         + db::quote(r.conta) + u","_s + db::quote(r.numeroDocumento) + u","_s
                         + db::quote(r.tipoLancamento) + u","_s + (paid ? sqlDate(r.paid) : u"null"_s) + u","_s
                         + (paid ? sqlNumber(r.real) : u"null"_s) + u","_s + aVencer + u")"_s;
    }
    // The option acts only in the analytic variant. It drops each party that has no unpaid
    // receivable due today or earlier; a party that stays keeps all its entries, including the
    // paid ones.
    const bool overdueOnly = analytic && tab.tipoTicked(u"Atraso + a Receber"_s);
    QStringList lines, details;
    for (const auto& [name, p] : parties) {
        // Entries without a name are left out as soon as a customer condition is set, since they
        // belong to no particular customer.
        if (name.isEmpty() && !customerCondition.isEmpty())
            continue;
        if (overdueOnly && !p.dueOrOverdue)
            continue;
        lines << u"("_s + db::quote(name) + u","_s + p.line + u","_s + sqlNumber(p.previsto) + u","_s + sqlNumber(p.real)
                     + u")"_s;
        // Details are added only for parties that passed both tests, so recpagtp holds no entry
        // whose party is missing from recetmp.
        details << p.details;
    }
    insertRows(hub, recetmp, u"Cliente,CustoPrincipal,CustoSecundario,codigo,historico,ValorPrevisto,ValorReal"_s, lines);
    insertRows(hub, recpagtp,
               u"Empresa,Tipo,historico,FormaPagamento,Documento,DataDocumento,Cliente,DataVencimento,ValorPrevisto,"
               u"ClienteConta,NumeroDocumento,TipoLancamento,DataPagamento,ValorReal,AVencer"_s,
               details);
    centre.DuracaoRelatorio();
    QString caption = tab.filter().caption;
    if (!analytic) {
        // The order options belong to the synthetic list alone, and partyOrder also extends the
        // caption that is printed next. The analytic form is read by name.
        const QString order = partyOrder(tab, caption, u"ValorPrevisto"_s);
        data.dataset(u"ReceTmp"_s)->open(data.sqlOf(u"ReceTmp"_s, order));
        printGeneric(centre, tab, u"Relatório por "_s + kind, u"1N"_s, caption);
    } else {
        data.dataset(u"ReceTmp"_s)->open(data.sqlOf(u"ReceTmp"_s, u"Cliente"_s));
        LineForm f = clienteFornecedor(data, shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo));
        f.title = u"Relatório Analítico por "_s + kind;
        f.subtitle = caption;
        f.company = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
        auto form = f.build();
        tab.lastReport = form;
        showReport(&centre, form, u"V"_s, &centre.hub());
    }
    for (const QString& n : {u"RecPag"_s, u"ReceTmp"_s, u"RecPagTp"_s})
        data.dataset(n)->close();
}

// Compares each customer's credit limit with the forecast value of the entries selected by the
// filter. The customers, not the ledger, drive the list, so those without entries appear too.
void RelLimiteCliente(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab)
{
    using namespace finrep;
    const QString recetmp = centre.run().create(u"recetmp"_s);
    tab.FiltroRecPag(data::ledger::Distributor);
    centre.setSteps(0, 3);
    // The open debits of each customer over the selected rows.
    QHash<QString, double> debits;
    {
        db::Query q(&hub.ZivaraRede);
        // The database does the adding here, with the filter's own condition placed directly after
        // "where". The filter must therefore be built first.
        hub.sql().OpenOrStop(q, hub.ZivaraRede, u"recpag"_s,
                   u"select cliente,sum(valorprevisto) as valorprevisto from recpag where "_s + tab.filter().condition
                       + u" group by cliente"_s);
        for (q.first(); !q.eof(); q.next())
                debits.insert(q.textOf(u"cliente"_s), q.numberOf(u"valorprevisto"_s));
    }
    // Read only while the field is shown, so a value left in a hidden field does not narrow the
    // list. It matches by prefix: "Com" becomes like 'Com%'.
    const QString atividade = tab.shown(u"EdFinAtividade"_s) ? editText(tab, u"EdFinAtividade"_s).trimmed() : QString();
    db::Query c(&hub.ZivaraRede);
    hub.sql().OpenOrStop(c, hub.ZivaraRede, u"cliente"_s,
               u"select fantasia,limitecredito,tipocli,codigo from cliente"_s
                   + (atividade.isEmpty() ? QString() : u" where atividade like "_s + db::quote(atividade + u"%"_s))
                   + u" order by nome"_s);
    centre.setSteps(1, 3);
    QStringList lines;
    for (c.first(); c.isOpen() && !c.eof(); c.next()) {
        const QString name = c.textOf(u"fantasia"_s);
        const double limit = textNumber(c.textOf(u"limitecredito"_s));
        const auto d = debits.constFind(name);
        // The debit is stored with a minus sign. A limit of 1000 with debits of 300 gives
        // -300.0000 here and a balance of 700.0000; debits of 1200 give a balance of -200.0000. A
        // customer without entries gets null instead of 0.
        const QString saida = d == debits.cend() ? u"null"_s : sqlNumber(-*d);
        // A customer without rows keeps its whole limit.
        const double saldo = limit - (d == debits.cend() ? 0.0 : *d);
        lines << u"("_s + db::quote(name) + u","_s + sqlNumber(limit) + u","_s + db::quote(c.textOf(u"tipocli"_s)) + u","_s
                     + db::quote(c.textOf(u"codigo"_s)) + u",'_____________________________',"_s + saida + u","_s
                     + sqlNumber(saldo) + u")"_s;
    }
    insertRows(hub, recetmp, u"cliente,valorreal,formapagamento,numerodocumento,historico,saidarealizada,saldodata"_s, lines);
    centre.setSteps(2, 3);
    centre.DuracaoRelatorio();
    QString caption = tab.filter().caption;
    // As the debits are negative, an ascending order by this column puts larger debits before
    // smaller ones. The call also completes the caption used below.
    const QString order = partyOrder(tab, caption, u"saidarealizada"_s);
    TRelArquivos& data = centre.data();
    data.dataset(u"ReceTmp"_s)->open(data.sqlOf(u"ReceTmp"_s, order));
    printGeneric(centre, tab, u"Extrato de Limite por Cliente"_s, u"1N"_s, caption);
    for (const QString& n : {u"RecPag"_s, u"ReceTmp"_s})
        data.dataset(n)->close();
}

// Builds the invoices of the loyalty card. The ledger entries made with the card's payment form
// are kept for holders whose invoice falls on the chosen day; moviment receives the entries and
// movitot one total per holder with the points and bonus.
void RelFaturaFidelidadeFinanceiro(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab)
{
    using namespace finrep;
    const QString vencimento = editText(tab, u"EdVencimentoFatura"_s);
    if (tab.shown(u"GbVencimentoFatura"_s))
        shell::ValidateDateText(vencimento, u"a data do Vencimento da Fatura Fidelidade"_s,
                                tab.findChild<QLineEdit*>(u"EdVencimentoFatura"_s));
    RunTables& run = centre.run();
    const QString moviment = run.create(u"moviment"_s), movitot = run.create(u"movitot"_s);
    centre.setSteps(1, 3);
    tab.FiltroRecPag(QString());
    TRelArquivos& data = centre.data();
    const QString cardForm = shell::cfg::get(hub.settings, shell::cfg::FormaPagFidelidade);
    const QString bonusForm = configText(hub, u"FormaPagBonusFidelidade"_s);
    const double conversion = configNumber(hub, u"ConversaoFidelidade"_s);
    // Reduces the typed due date to the day that is compared with each customer's own due day.
    const int day = invoiceDay(vencimento);
    std::map<QString, double> holders;
    QStringList lines;
    for (const LedgerRow& r : ledgerRowsOf(data.dataset(u"RecPag"_s))) {
        // This cheap test comes first, so the customer query runs only for card entries.
        if (r.forma != cardForm)
            continue;
        db::Query q(&hub.ZivaraRede);
        // The customer's due day is text and is compared as a number, so "05" and "5" both match
        // day 5. Text that is no number counts as 0. Entries without a matching customer are left
        // out.
        if (!findCustomer(hub, q, u"Vencimento"_s, r.cliente) || q.textOf(u"Vencimento"_s).trimmed().toInt() != day)
            continue;
        // Total and detail are added in the same step, so the sum of a holder's lines in moviment
        // equals that holder's total in movitot.
        holders[r.cliente] += r.previsto;
        lines << u"("_s + db::quote(r.documento) + u","_s + db::quote(r.cliente) + u","_s + db::quote(r.historico) + u","_s
                     + sqlDate(r.emission) + u","_s + sqlNumber(r.previsto) + u")"_s;
    }
    centre.setSteps(2, 3);
    // Sums what a holder has paid with one payment form over the whole ledger. The filter's period
    // is deliberately absent from the condition: the points balance takes in receipts of any date.
    // A sum without "group by" returns one row even if nothing matches.
    auto receivedWith = [&](const QString& form, const QString& holder) {
        db::Query q(&hub.ZivaraRede);
        double sum = 0;
        hub.sql().OpenOrStop(q, hub.ZivaraRede, u"recpag"_s,
                   u"select sum(ValorReal) as total from recpag where FormaPagamento="_s + db::quote(form)
                       + u" and Tipo="_s + db::quote(data::ledger::Received) + u" and Cliente="_s + db::quote(holder));
        if (!q.isEmpty())
            sum = q.numberOf(u"total"_s);
        return sum;
    };
    QStringList totals;
    for (const auto& [holder, total] : holders) {
        // If no bonus form is configured, its side of the balance counts as 0 and the second query
        // is skipped.
        const LoyaltyBalance b = loyaltyBalance(receivedWith(cardForm, holder),
                                                bonusForm.isEmpty() ? 0.0 : receivedWith(bonusForm, holder), conversion);
        totals << u"("_s + db::quote(holder) + u","_s + sqlNumber(total) + u","_s + sqlNumber(b.pontos) + u","_s
                      + sqlNumber(b.bonus) + u")"_s;
    }
    insertRows(hub, moviment, u"Documento,Descricao,Nome,Data,TotalVenda"_s, lines);
    // The columns are borrowed: Descricao carries the holder, ValorSaida the invoice total,
    // SaldoHistorico the points and Saldo the bonus. In moviment the holder is in Nome.
    insertRows(hub, movitot, u"Descricao,ValorSaida,SaldoHistorico,Saldo"_s, totals);
    data.dataset(u"RecPag"_s)->close();
    centre.DuracaoRelatorio();
    data.dataset(u"MoviTot"_s)->open(data.sqlOf(u"MoviTot"_s, u"Descricao"_s));
    // The period printed is the filter's due-date range as typed, separate from the invoice's own
    // due date that follows it.
    const LineForm f = faturaFidelidade(groupsOf(data, u"MoviTot"_s, u"Moviment"_s),
                                        editText(tab, u"VencimentoInicio"_s) + u" até "_s + editText(tab, u"VencimentoFim"_s),
                                        vencimento);
    auto form = f.build();
    tab.lastReport = form;
    showReport(&centre, form, u"V"_s, &centre.hub());
    for (const QString& n : {u"MoviTot"_s, u"Moviment"_s})
        data.dataset(n)->close();
}

// Counts who referred the customers, or the prospects, registered in the period. For customers the
// ledger adds the value bought by each referrer's people; for prospects rows and referrer stay
// empty, so only the registrations count.
void RelIndicacao(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, bool prospects)
{
    using namespace finrep;
    centre.setSteps(0, 3);
    auto* inicio = tab.findChild<QLineEdit*>(u"DocumentoInicio"_s);
    auto* fim = tab.findChild<QLineEdit*>(u"DocumentoFim"_s);
    // Both dates are checked before the filter runs and before they are turned into SQL text
    // below.
    shell::ValidateDateText(inicio->displayText(), u"a data de Emissão Início"_s, inicio);
    shell::ValidateDateText(fim->displayText(), u"a data de Emissão Fim"_s, fim);
    tab.FiltroRecPag(data::ledger::Distributor);
    const QString analitic = centre.run().create(u"analitic"_s);
    const QString from = shell::FormatSqlDate(inicio->displayText()), to = shell::FormatSqlDate(fim->displayText());
    // A prospect's registration carries its hour: the period runs to the
    // end of its last day.
    QDate end;
    shell::TryTextToDate(fim->displayText(), end);
    QStringList registrations;
    {
        db::Query q(&hub.ZivaraRede);
        // The prospects' upper limit is the next day, exclusive: with a period ending 31/01, a
        // registration at 17:30 on that day still satisfies "before 01/02". The customers' date is
        // compared inclusively with the last day itself.
        hub.sql().OpenOrStop(q, hub.ZivaraRede, prospects ? u"clipot"_s : u"cliente"_s,
                   prospects ? u"select Indicacao from clipot where Inclusao>="_s + from + u" and Inclusao<"_s
                                   + sqlDate(end.addDays(1))
                             : u"select Indicacao from cliente where ClienteDesde>="_s + from + u" and ClienteDesde<="_s + to);
        for (q.first(); q.isOpen() && !q.eof(); q.next())
            registrations << q.textOf(u"Indicacao"_s);
    }
    centre.setSteps(1, 3);
    TRelArquivos& data = centre.data();
    std::vector<LedgerRow> rows;
    std::map<QString, QString> referrer;
    if (!prospects) {
        rows = ledgerRowsOf(data.dataset(u"RecPag"_s));
        for (const LedgerRow& r : rows) {
            // Each customer's referrer is read once, however many entries there are. A name that
            // is not found is not stored, so a missing key means an unknown customer, while an
            // empty value means a customer without a referrer.
            if (r.cliente.isEmpty() || referrer.count(r.cliente))
                continue;
            db::Query q(&hub.ZivaraRede);
            if (findCustomer(hub, q, u"Indicacao"_s, r.cliente))
                referrer[r.cliente] = q.textOf(u"Indicacao"_s);
        }
    }
    centre.setSteps(2, 3);
    QStringList lines;
    for (const ReferralLine& l : referrals(registrations, rows, referrer))
        lines << u"("_s + db::quote(l.indicador) + u","_s + QString::number(l.quantidade) + u","_s
                     + sqlNumber(l.percentual) + u","_s + sqlNumber(l.valor) + u")"_s;
    // The table's columns are borrowed: Vendedor holds the referrer, DiasAtraso the count,
    // Corrigido the percentage and APagar the value. The sheet that prints them has to read them
    // in that sense.
    insertRows(hub, analitic, u"Vendedor,DiasAtraso,Corrigido,APagar"_s, lines);
    data.dataset(u"Analitic"_s)->open(data.sqlOf(u"Analitic"_s, u"Vendedor"_s));
    centre.DuracaoRelatorio();
    printGeneric(centre, tab,
                 prospects ? u"Percentual de Clientes Potenciais por Indicação"_s
                           : u"Percentual de Clientes por Indicação"_s,
                 u"1N"_s, tab.filter().caption);
    for (const QString& n : {u"RecPag"_s, u"Analitic"_s})
        data.dataset(n)->close();
}

// Lists the overdue ledger entries grouped by city, by the customer's salesperson or by the sale's
// salesperson. Each entry either finds its group or is skipped; the groups' totals go to totanali
// and the entries to analitic, both keyed by the group's name in Vendedor.
void Inadimplencia(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab, DefaulterKey key)
{
    using namespace finrep;
    tab.FiltroRecPag(data::ledger::Distributed);
    RunTables& run = centre.run();
    const QString totanali = run.create(u"totanali"_s), analitic = run.create(u"analitic"_s);
    TRelArquivos& data = centre.data();
    const QDate working = workingDate(hub);
    const double fine = textNumber(shell::cfg::get(hub.settings, shell::cfg::MultaAtraso));
    const double interest = textNumber(shell::cfg::get(hub.settings, shell::cfg::Juros));
    // Empty means every salesperson. The grouping by city does not look at it.
    const QString only = editText(tab, u"EdVendedor"_s).trimmed();
    // The salesperson of the document a ledger entry came from: the first
    // service order, sale or production order of its company whose number
    // (or invoice) starts with the entry's origin; none when not found.
    auto documentSeller = [&](const LedgerRow& r) -> std::optional<QString> {
        const QString like = db::quote(originKey(r.documento) + u"%"_s);
        for (const QString& table : {u"os"_s, u"venda"_s, u"producao"_s}) {
            db::Query q(&hub.ZivaraRede);
            // Production orders are searched by number only; the other two tables are searched by
            // invoice as well. The parentheses keep the "or" within the company's documents.
            const QString match = table == u"producao"_s ? u"Numero like "_s + like
                                                         : u"(Numero like "_s + like + u" or NF like "_s + like + u")"_s;
            hub.sql().OpenOrStop(q, hub.ZivaraRede, table,
                       u"select Vendedor from "_s + table + u" where Empresa="_s + db::quote(r.empresa) + u" and "_s
                           + match + u" limit 1"_s);
            if (!q.isEmpty()) {
                // The first document found ends the search even if it names nobody. It then
                // answers "SEM VENDEDOR", which still forms a group, whereas no value at all makes
                // the callers drop the entry.
                const QString v = q.textOf(u"Vendedor"_s).trimmed();
                return v.isEmpty() ? u"SEM VENDEDOR"_s : v;
            }
        }
        return std::nullopt;
    };
    std::map<QString, double> groups;
    QStringList lines;
    for (const LedgerRow& r : ledgerRowsOf(data.dataset(u"RecPag"_s))) {
        if (r.documento.isEmpty())
            continue;
        db::Query c(&hub.ZivaraRede);
        // The city and customer groupings require a customer record. The grouping by sale goes on
        // without one and leaves the contact and phone empty.
        const bool known = findCustomer(hub, c, u"Vendedor,Cidade,Apelido,FoneComercial"_s, r.cliente);
        QString group;
        if (key == DefaulterKey::City) {
            if (!known)
                continue;
            group = c.textOf(u"Cidade"_s).trimmed().isEmpty() ? u"SEM CIDADE"_s : c.textOf(u"Cidade"_s).trimmed();
        } else if (key == DefaulterKey::CustomerSalesperson) {
            if (!known)
                continue;
            // The customer's own salesperson takes precedence; the originating document is
            // consulted only when the customer has none.
            const QString seller = c.textOf(u"Vendedor"_s).trimmed();
            if (!seller.isEmpty()) {
                if (!only.isEmpty() && only != seller)
                    continue;
                group = seller;
            } else {
                // When a salesperson was asked for, customers without one are left out here, so
                // documentSeller is not used to find them a match.
                if (r.documento.contains(u"DC"_s) || !only.isEmpty())
                    continue;
                const auto found = documentSeller(r);
                if (!found)
                    continue;
                group = *found;
            }
        } else {
            if (r.documento.contains(u"DC"_s))
                continue;
            const auto found = documentSeller(r);
            // Here the wanted name is compared with the document's salesperson, after the search.
            // Typing "SEM VENDEDOR" therefore selects the documents that name nobody.
            if (!found || (!only.isEmpty() && only != *found))
                continue;
            group = *found;
        }
        // Reached only by entries that passed every test above, so the totals and the detail lines
        // cover the same entries.
        groups[group] += r.previsto;
        QString dias = u"null"_s, corrigido = u"null"_s;
        // Days late and corrected value are worked out for the salesperson groupings; the city
        // report stores null in both columns.
        if (key != DefaulterKey::City) {
            const LateAmount late = lateAmount(r.previsto, r.historico, r.due, working, fine, interest);
            dias = QString::number(late.dias);
            corrigido = sqlNumber(late.corrigido);
        }
        // The payment form fills both Referente and Placa. Historico joins the document number and
        // the history and is cut at 120 characters: a number of 10 characters leaves 109 for the
        // history.
        lines << u"("_s + db::quote(group) + u","_s + sqlDate(r.emission) + u","_s + db::quote(r.documento) + u","_s
                     + sqlDate(r.due) + u","_s + sqlNumber(r.previsto) + u","_s + db::quote(r.cliente) + u","_s
                     + db::quote(known ? c.textOf(u"Apelido"_s) : QString()) + u","_s
                     + db::quote(known ? c.textOf(u"FoneComercial"_s) : QString()) + u","_s + db::quote(r.forma) + u","_s
                     + db::quote(r.forma) + u","_s + db::quote((r.numeroDocumento + u" "_s + r.historico).left(120))
                     + u","_s + dias + u","_s + corrigido + u")"_s;
    }
    QStringList totals;
    for (const auto& [group, total] : groups)
        totals << u"("_s + db::quote(group) + u","_s + sqlNumber(total) + u")"_s;
    insertRows(hub, totanali, u"Vendedor,Vendas"_s, totals);
    insertRows(hub, analitic,
               u"Vendedor,Data,Documento,DataVencimento,APagar,Cliente,Contato,Fone,Referente,Placa,Historico,DiasAtraso,"
               u"Corrigido"_s,
               lines);
    data.dataset(u"TotAnali"_s)->open(data.sqlOf(u"TotAnali"_s));
    centre.DuracaoRelatorio();
    printGeneric(centre, tab,
                 key == DefaulterKey::City ? u"Inadimplência por Cidade"_s
                                           : u"Inadimplência de Cliente por Vendedor / Funcionário"_s,
                 u"2N"_s, tab.filter().caption);
    for (const QString& n : {u"RecPag"_s, u"TotAnali"_s, u"Analitic"_s})
        data.dataset(n)->close();
}

// Writes the selected entries as text records for the credit bureau. All records are built in
// memory first, then written to a working file in the program's folder and copied from there to
// its Txt folder; a failed step shows a message and ends the routine.
void GerarArquivoEQUIFAX(shell::HubContext& hub, TMenuRelatorio& centre, FinanceTab& tab)
{
    using namespace finrep;
    const QString txtFolder = hub.inProgramFolder(u"Txt"_s);
    // Removed before any entry is read, so this file is gone even if the rest fails.
    QFile::remove(txtFolder + u"/Sci.txt"_s);
    tab.FiltroRecPag(data::ledger::Distributor);
    TRelArquivos& data = centre.data();
    QByteArray out;
    for (const LedgerRow& r : ledgerRowsOf(data.dataset(u"RecPag"_s))) {
        db::Query q(&hub.ZivaraRede);
        if (!findCustomer(hub, q, u"Nome,Fantasia,Cgc,Cpf,Identidade,Endereco,Bairro,Cidade,UF,Cep,LimiteCredito"_s,
                          r.cliente))
            continue;
        auto t = [&](const char* f) { return q.textOf(QString::fromLatin1(f)); };
        const BureauCustomer customer{t("Nome"),     t("Fantasia"), t("Cgc"),    t("Cpf"),
                                      t("Identidade"), t("Endereco"), t("Bairro"), t("Cidade"),
                                      t("UF"),       t("Cep"),      textNumber(t("LimiteCredito"))};
        // An entry may yield no record, in which case it adds no line to the file. Entries without
        // a customer were skipped above.
        const QString record = bureauRecord(customer, r);
        // Latin-1 gives exactly one byte per character, unlike UTF-8, where accented letters take
        // two. Each record ends with a Windows line break.
        if (!record.isEmpty())
            out += record.toLatin1() + "\r\n";
    }
    data.dataset(u"RecPag"_s)->close();
    const QString work = hub.inProgramFolder(u"EQUIFAX.TXT"_s);
    QFile file(work);
    // A write shorter than the data counts as a failure too, so a partly written file is not
    // copied on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        ui::ShowMessageBox(u"Não foi possível gravar o arquivo ["_s + work + u"]"_s, u"Atenção"_s, u"Erro"_s, 0, ui::clRed);
        return;
    }
    file.close();
    QDir().mkpath(txtFolder);
    const QString target = txtFolder + u"/EQUIFAX.txt"_s;
    // QFile::copy does not overwrite, so the previous file has to go first or the copy would fail
    // from the second run on.
    QFile::remove(target);
    if (!QFile::copy(work, target)) {
        ui::ShowMessageBox(u"Não foi possível copiar o arquivo ["_s + work + u"] para ["_s + target + u"]"_s, u"Atenção"_s,
                           u"Erro"_s, 0, ui::clRed);
        return;
    }
    // Deleted only after the copy has succeeded; if copying fails, the complete file is still in
    // the program's folder.
    QFile::remove(work);
    centre.DuracaoRelatorio();
    ui::ShowMessageBox(u"Arquivo (EQUIFAX.txt) Gerado no Diretório ("_s + QDir::toNativeSeparators(hub.programFolder())
                           + u"\\Txt)"_s,
                       u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
}

} // namespace reports::internal
