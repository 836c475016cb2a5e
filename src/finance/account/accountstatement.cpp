// "Ex&Trato de Conta": the customer's open debts on the roll printer.
#include "finance/account/accountstatement.h"
#include "data/ledger.h"
#include "data/documentkinds.h"
#include "finance/account/vidacliente.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "platform/print/pages.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/components/popuppanel.h"
#include "shell/hub/prices.h"
#include "shell/routines/conversions.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/rawlines.h"
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace raw = shell::rawtext;

// Turns one customer's ledger into two printouts. For the statement, BtExtratoClick reads the
// debts in issue order and accountStatement, which touches neither database nor widgets, prices
// each one through statementValue and lays out the text lines. For the purchase history,
// RelatorioClick opens a small period panel, SigaRelatorioClick checks the dates, purchaseHistory
// gathers documents with their items and documentPayments' rows, and historyReport arranges the
// result in bands. Both paths start from the current record of Cliente, so requireAccount has to
// pass first, and its fantasia text is the key of the ledger and document queries.
double statementValue(double value, const QDate& due, const QDate& today, const Charges& charges, bool projetar)
{
    // A debt due today is not yet overdue, and one without a valid due date never becomes so; both
    // can still take the projected fine below.
    const bool overdue = due.isValid() && today > due;
    // Interest is simple and runs on the original value, not on the fine. With value 100, fine 2,
    // interest 0.1 and 10 days of delay: 100 + 2 + 10 * 100 * 0.1 / 100 = 103.
    if ((charges.fine > 0 || charges.interest > 0) && overdue)
        return value + value * charges.fine / 100 + double(due.daysTo(today)) * value * charges.interest / 100;
    // Reached by debts that are not overdue, or by overdue ones when both charges are zero; the
    // latter fall through to the plain value. A projected 100 with a fine of 2 gives 102, without
    // interest.
    if (!overdue && projetar)
        return value + value * charges.fine / 100;
    return value;
}

// Expects the debts already sorted by issue date, because the period line simply takes the first
// and the last entry. An empty list is allowed: the period stays blank, no debt rows appear and
// the balance is zero.
QStringList accountStatement(const StatementHeader& h, const std::vector<StatementDebt>& debts, const QDate& today,
                             const Charges& charges, bool projetar)
{
    // The rules and captions are fixed strings cut to the column widths used in the debt loop, so
    // a change to one column has to be carried through all of them.
    const QString rule = u"  =============================================="_s;
    const QString dashes = u"  ----------------------------------------------"_s;
    const auto shortDate = [](const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); };
    // An invalid date becomes eight blanks, the width of dd/MM/yy, so that the columns to its
    // right stay aligned. The period line has no columns to hold, which is why shortDate may
    // return an empty text.
    const auto dayDate = [](const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yy"_s) : u"        "_s; };
    QStringList lines{u" "_s, u" "_s, u" "_s + raw::centred(raw::plain(h.empresa), 46), u" "_s + raw::centred(raw::plain(h.endereco), 46),
                      rule, u"      Extrato de Contas Pendentes de Cliente    "_s, rule,
                      u"  Emissao : "_s + h.workingDate + u"      Hora  : "_s + h.time.toString(u"hh:mm:ss"_s),
                      u"  Cliente : "_s + h.codigo + u' ' + h.cliente,
                      u"  Periodo:"_s + (debts.empty() ? QString() : shortDate(debts.front().emissao)) + u"    a    "_s
                          + (debts.empty() ? QString() : shortDate(debts.back().emissao)),
                      rule, u"    Nota           Emissao    Venct.     Valor  "_s, rule};
    double total = 0;
    for (const StatementDebt& d : debts) {
        // A projected fine is charged once: from the debt's own amount.
        const double value = d.projectedFrom
                                 ? std::max(d.valor, statementValue(*d.projectedFrom, d.vencimento, today, charges, projetar))
                                 : statementValue(d.valor, d.vencimento, today, charges, projetar);
        // The balance is the sum of the values as printed.
        total += shell::RoundHalfAwayFromZero(value, std::max(0, shell::MoneyDecimals()));
        // The widths 2 + 19 + 1 + 8 + 1 + 8 + 1 + 8 fill the 48 columns of the job exactly.
        lines << u"  "_s + raw::left(d.documento, 19) + u' ' + dayDate(d.emissao) + u' ' + dayDate(d.vencimento) + u' '
                     + raw::right(raw::amount(value), 8);
    }
    // The available credit is text taken over from the screen, not the limit minus the balance
    // computed here, so these figures need not agree if the panel was worked out on another basis,
    // for example without projected charges.
    lines << dashes << u"  Saldo Devedor...............: "_s + raw::right(raw::amount(total), 10)
          << u"  Limite de Credito...........: "_s + raw::right(raw::amount(h.limite), 10)
          << u"                              --------------"_s
          << u"  Limite Disponivel...........: "_s + raw::right(h.disponivel.trimmed(), 10) << dashes;
    // Eleven empty lines end the job and move the paper on past the last rule.
    for (int i = 0; i < 11; ++i)
        lines << QString();
    return lines;
}

// Guard for the actions that need a customer: it shows the message and puts the focus back on the
// customer grid itself, so a caller has only to return on false. yellowLook changes nothing but
// the colour of the message.
bool TVidaCliente::requireAccount(bool yellowLook)
{
    if (accountShown())
        return true;
    ui::ShowMessageBox(nick() + u", defina Primeiro o Cliente pressionando (Enter) sobre o nome !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                       yellowLook ? ui::clYellow : ui::clRed);
    DbgCliente->setFocus();
    return false;
}

// Gives a panel its Enter and Esc buttons and its keyboard handling. The controls and the key
// handler go to panelKeys, while run belongs to the Enter button; a panel whose Enter key should
// also run the action has to call it from its own key handler, as historyPanel does.
std::vector<QPushButton*> TVidaCliente::enterEscButtons(QFrame* panel, const QString& enter, const QString& esc,
                                                       std::function<void()> run, const std::vector<QWidget*>& controls,
                                                       std::function<bool(QObject*, const QKeyEvent&)> key)
{
    // Closing only hides the panel, so its widgets and their contents remain for the next opening.
    // The same closure serves the keyboard and the Esc button, hence it is copied and not moved.
    const auto close = [this, panel] {
        panel->hide();
        DbgCliente->setFocus();
    };
    shell::panelKeys(panel, controls, close, std::move(key));
    // Callers pick the buttons by position, Enter first and Esc second. Qt::NoFocus keeps a click
    // on either from taking the keyboard focus away from the field being edited.
    return shell::panelButtons(panel, {{enter, u"Enter"_s, {}, std::move(run), Qt::NoFocus},
                                       {esc, u"Esc"_s, {}, close, Qt::NoFocus}});
}

void TVidaCliente::BtExtratoClick()
{
    if (!requireAccount())
        return;
    // RecPag serves only as the test for debts here; the printed rows come from the separate query
    // below.
    if (RecPag.isEmpty()) {
        ui::ShowMessageBox(nick() + u", não existem débitos para este cliente !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        DbgCliente->setFocus();
        return;
    }
    // Every open debt and lost fund of the customer by issue date, whatever
    // the document filter of the top panel.
    const QString customer = Cliente.textOf(u"fantasia"_s);
    db::Query q(&hub_.ZivaraRede);
    // The sort order is part of the contract with accountStatement, which reads the period from
    // the two ends of the list. recno settles the order of debts issued on the same day.
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 u"select documento,datadocumento,datavencimento,valorprevisto,historico from recpag where Cliente="_s
                                     + db::quote(customer) + u" and (Tipo='8' or Tipo='2') order by DataDocumento,recno"_s,
                                 false);
    std::vector<StatementDebt> debts;
    // isOpen is tested ahead of eof, so a query that did not open gives an empty list instead of
    // being read.
    for (q.first(); q.isOpen() && !q.eof(); q.next()) {
        const double value = q.numberOf(u"valorprevisto"_s);
        // The values are matched by position to the members of StatementDebt, so reordering that
        // struct means reordering this list. projectedOwn works from the history text and the
        // value, and fills projectedFrom.
        debts.push_back({q.textOf(u"documento"_s), q.fieldByName(u"datadocumento"_s).asDate(),
                         q.fieldByName(u"datavencimento"_s).asDate(), value, projectedOwn(q.textOf(u"historico"_s), value)});
    }
    StatementHeader h;
    h.empresa = shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa);
    h.endereco = shell::cfg::get(hub_.settings, shell::cfg::EnderecoEmpresa1);
    h.codigo = Cliente.textOf(u"codigo"_s);
    h.cliente = customer;
    h.workingDate = shell::cfg::get(hub_.settings, shell::cfg::DataDisplay);
    // The printed hour comes from the machine's clock, whereas the printed date is the display
    // text from the settings and the charges are counted up to today().
    h.time = QTime::currentTime();
    h.limite = Cliente.fieldByName(u"limitecredito"_s).asFloat();
    h.disponivel = PnSaldoCredito->text();
    printJob(u"Extrato de Conta"_s, accountStatement(h, debts, today(), charges(), Projetar->isChecked()));
    // Puts the grid back on its first row after printing. The model has an index (0, 0) only when
    // there are rows, hence the test.
    if (!RecPag.isEmpty())
        DbgRecPag->setCurrentIndex(DbgRecPag->model()->index(0, 0));
}

// ------------------------------------------------------------ purchase history

namespace {

// A history text of a query's field.
QString historyText(const db::Query& q, const char* name) { return q.textOf(QString::fromLatin1(name)).trimmed(); }
double historyNumber(const db::Query& q, const char* name) { return q.numberOf(QString::fromLatin1(name)); }

} // namespace

// Reads recpag first and turns to hstconta only when that yields nothing, so rows of the two
// tables are never mixed in one result. The caller gets them by due date in the first case and by
// payment date in the second.
std::vector<HistoryPayment> documentPayments(shell::HubContext& hub, const QString& customer, const QString& numero,
                                             const QString& empresa, const QString& nf)
{
    // The condition is built once and shared by both queries, as is the column list, so the loop
    // below can read either table without knowing which one answered.
    const QString documents = data::ledger::documentOrInvoiceCondition(numero, nf);
    const QString where = u" where Cliente="_s + db::quote(customer) + u" and Empresa="_s + db::quote(empresa) + u" and "_s + documents;
    const QString columns = u"select datapagamento,valorreal,formapagamento,clienteconta,datavencimento,valorprevisto from "_s;
    db::Query q(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, columns + u"recpag"_s + where + u" order by datavencimento"_s, false);
    // The same query object is opened again for the archive; a ledger query that failed to open is
    // treated like one without rows.
    if (!q.isOpen() || q.isEmpty())
        hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, columns + u"hstconta"_s + where + u" order by datapagamento"_s, false);
    std::vector<HistoryPayment> payments;
    for (q.first(); q.isOpen() && !q.eof(); q.next()) {
        HistoryPayment p;
        p.forma = historyText(q, "formapagamento");
        p.conta = historyText(q, "clienteconta");
        p.vencimento = q.fieldByName(u"datavencimento"_s).asDate();
        // The fee depends on the form of payment, so p.forma has to be read before this call.
        p.previsto = hub.prices().AddAdministrationFee(p.forma, u"rede"_s, historyNumber(q, "valorprevisto"));
        p.pagamento = q.fieldByName(u"datapagamento"_s).asDate();
        // Without a valid payment date pago stays 0, whatever valorreal holds. An unpaid
        // instalment therefore counts in the document's expected total but not in the realised
        // one.
        if (p.pagamento.isValid())
            p.pago = hub.prices().AddAdministrationFee(p.forma, u"rede"_s, historyNumber(q, "valorreal"));
        payments.push_back(p);
    }
    return payments;
}

// Documents come back grouped by source, the treatment plans first and then each pair of sales
// tables, and are not sorted by date across the groups. Each one is completed with items and
// payments before it is stored, at the cost of at least two further queries per document.
PurchaseHistory purchaseHistory(shell::HubContext& hub, const QString& customer, const QDate& start, const QDate& end)
{
    PurchaseHistory h;
    // Seeding the six names gives a period without purchases zeros instead of missing entries. The
    // accented names need fromUtf8 to equal the UTF-16 keys used further down.
    for (const char* sum : {"Vendas", "Ordem de Serviço", "Pedidos", "Tratamento", "Orçamento", "Devolução"})
        h.sums[QString::fromUtf8(sum)] = 0;
    // Both end dates belong to the period. The text starts with " and", so it can only follow an
    // existing condition.
    const QString period = u" and Data>="_s + db::sqlDate(start) + u" and Data<="_s + db::sqlDate(end);
    // Must run after documento and nf are set, since they select the rows; plans leave nf empty.
    // It adds to previsto and realizado, so it may run only once per document.
    const auto addPayments = [&](HistoryDocument& d, const QString& empresa) {
        d.payments = documentPayments(hub, customer, d.documento, empresa, d.nf);
        for (const HistoryPayment& p : d.payments) {
            d.previsto += p.previsto;
            d.realizado += p.pago;
        }
    };
    // Dental treatment plans.
    db::Query plans(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(plans, hub.ZivaraRede,
                                u"select tipo,total,numero,cliente,data,descontototal,dentista,empresa from radiog where Cliente="_s
                                    + db::quote(customer) + period,
                                false);
    for (plans.first(); plans.isOpen() && !plans.eof(); plans.next()) {
        const QString tipo = historyText(plans, "tipo");
        // Other plan types add to neither sum but are still listed as documents.
        if (tipo == u"1"_s)
            h.sums[u"Orçamento"_s] += historyNumber(plans, "total");
        else if (tipo == u"2"_s)
            h.sums[u"Tratamento"_s] += historyNumber(plans, "total");
        HistoryDocument d;
        d.documento = historyText(plans, "numero");
        d.data = plans.fieldByName(u"data"_s).asDate();
        d.descontos = historyNumber(plans, "descontototal");
        d.total = historyNumber(plans, "total");
        d.vendedor = historyText(plans, "dentista");
        db::Query items(&hub.ZivaraRede);
        hub.sql().OpenQueryRetrying(items, hub.ZivaraRede, u"select * from radiogdt where Numero="_s + db::quote(d.documento), false);
        for (items.first(); items.isOpen() && !items.eof(); items.next()) {
            HistoryItem i;
            i.codigo = historyText(items, "PlanoSaude");
            i.descricao = historyText(items, "Ocorrencia");
            // The quantity is the number of filled columns from Dente0 to Dente15: with only
            // Dente0 and Dente3 filled, qtde is 2.
            for (int tooth = 0; tooth <= 15; ++tooth)
                if (!items.textOf(u"Dente"_s + QString::number(tooth)).trimmed().isEmpty())
                    i.qtde += 1;
            i.desconto = historyNumber(items, "Desconto");
            i.total = historyNumber(items, "Total");
            // The price is derived backwards, as the row's amount before its discount: a total of
            // 90 with a discount of 10 gives 100.
            i.preco = i.total + i.desconto;
            d.descontos += i.desconto;
            d.items.push_back(i);
        }
        addPayments(d, historyText(plans, "empresa"));
        h.documents.push_back(std::move(d));
    }
    // Sales documents, the archived ones first.
    const std::pair<const char*, const char*> tables[] = {{"movihst", "dethst"}, {"oshst", "osdethst"}, {"venda", "vendadet"}, {"os", "osdet"}};
    for (const auto& [header, detail] : tables) {
        db::Query docs(&hub.ZivaraRede);
        hub.sql().OpenQueryRetrying(docs, hub.ZivaraRede,
                                    u"select * from "_s + QLatin1String(header) + u" where Cliente="_s + db::quote(customer)
                                        + u" and "_s
                                        + data::kindIn({data::MovementKind::Venda, data::MovementKind::OS, data::MovementKind::Pedido,
                                                        data::MovementKind::DevolucaoCliente})
                                        + u" "_s + period,
                                    false);
        for (docs.first(); docs.isOpen() && !docs.eof(); docs.next()) {
            const QString tipo = historyText(docs, "TIPO");
            const double total = historyNumber(docs, "TOTAL");
            // These codes are not those of the plans above: "1" means Vendas here but Orçamento in
            // radiog. The names on the right must match the seeded keys, or the amount would land
            // in an entry that the report does not print.
            static const std::map<QString, QString> sumOf{{u"0"_s, u"Ordem de Serviço"_s}, {u"1"_s, u"Vendas"_s},
                                                         {u"6"_s, u"Pedidos"_s}, {u"3"_s, u"Orçamento"_s},
                                                         {u"7"_s, u"Devolução"_s}};
            // A type missing from the map changes no sum, yet its document still goes into the
            // list.
            if (const auto it = sumOf.find(tipo); it != sumOf.end())
                h.sums[it->second] += total;
            HistoryDocument d;
            d.documento = historyText(docs, "NUMERO");
            d.nf = historyText(docs, "NF");
            d.data = docs.fieldByName(u"DATA"_s).asDate();
            d.acrescimo = historyNumber(docs, "ACRESCIMOTOTAL");
            d.descontos = historyNumber(docs, "DESCONTOTOTAL");
            d.total = total;
            d.vendedor = historyText(docs, "VENDEDOR");
            const QString empresa = historyText(docs, "EMPRESA");
            db::Query items(&hub.ZivaraRede);
            // Items are matched on Empresa as well as Numero, so that rows of another company with
            // the same number stay out.
            hub.sql().OpenQueryRetrying(items, hub.ZivaraRede,
                                        u"select codigo,descricao,numero,qtde,precovenda,total,desconto,acrescimo from "_s
                                            + QLatin1String(detail) + u" where Empresa="_s + db::quote(empresa) + u" and Numero="_s
                                            + db::quote(d.documento),
                                        false);
            for (items.first(); items.isOpen() && !items.eof(); items.next()) {
                HistoryItem i;
                i.codigo = historyText(items, "codigo");
                i.descricao = historyText(items, "descricao");
                i.qtde = historyNumber(items, "qtde");
                i.preco = historyNumber(items, "precovenda");
                i.total = historyNumber(items, "total");
                // The desconto and acrescimo fields hold percentages of the selling price, turned
                // into amounts here: 10 on a price of 50 gives 5.
                const double discount = historyNumber(items, "desconto") * i.preco / 100;
                const double surcharge = historyNumber(items, "acrescimo") * i.preco / 100;
                d.descontos += discount;
                d.acrescimo += surcharge;
                if (!historyText(items, "desconto").isEmpty())
                    i.desconto = discount;
                if (!historyText(items, "acrescimo").isEmpty())
                    i.acrescimo = surcharge;
                d.items.push_back(i);
            }
            addPayments(d, empresa);
            h.documents.push_back(std::move(d));
        }
    }
    return h;
}

// Works from the collected history alone, without a query, and returns a shared report so that the
// caller can keep it beyond the preview. Lines may be added only between beginLines and endLines.
std::shared_ptr<report::BandedReport> historyReport(const PurchaseHistory& history, const QString& company, const QString& subtitle)
{
    auto r = std::make_shared<report::BandedReport>();
    r->title = u"Histórico de Compras do Cliente"_s;
    r->subtitle = subtitle;
    r->thirdTitle = company;
    r->pageSize = QPageSize(QPageSize::Letter);
    r->orientation = QPageLayout::Portrait;
    r->printedAt = QDateTime::currentDateTime();
    const auto money = [](double v) { return shell::FormatNumberText(v, 2); };
    const auto date = [](const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); };
    // Makes one band from cells given as text, left edge, width and alignment. The field names F1,
    // F2 and so on start again in every band, and the default QColor is an invalid one, meaning no
    // colour was chosen.
    const auto line = [](std::initializer_list<std::tuple<QString, double, double, report::Align>> cells, bool bold = false,
                         QColor background = {}) {
        report::Band b;
        b.height = 4.5;
        b.background = background;
        int n = 0;
        for (const auto& [text, left, width, align] : cells) {
            report::BandField f;
            f.name = u"F"_s + QString::number(++n);
            f.text = text;
            f.left = left;
            f.width = width;
            f.align = align;
            f.bold = bold;
            b.fields.push_back(f);
        }
        return b;
    };
    using report::Align;
    const QColor yellow(0xFF, 0xFF, 0x80);
    r->beginLines();
    for (const HistoryDocument& d : history.documents) {
        report::Band head = line({{u"Doc: "_s + d.documento, 0, 45, Align::Left}, {u"Data: "_s + date(d.data), 46, 28, Align::Left},
                                  {u"Desc: "_s + money(d.descontos), 75, 28, Align::Left},
                                  {u"Acrés: "_s + money(d.acrescimo), 104, 28, Align::Left},
                                  {u"Total: "_s + money(d.total), 133, 30, Align::Left},
                                  {u"Vend/Func "_s + d.vendedor, 164, 36, Align::Left}},
                                 true);
        r->addLine(head);
        if (!d.items.empty()) {
            // The captions and the item rows below repeat the same left edges and widths; a column
            // has to be moved in both. Documents without items skip the captions as well.
            report::Band captions = line({{u"Código"_s, 0, 25, Align::Left}, {u"Descrição do Produto"_s, 26, 70, Align::Left},
                                          {u"Qtde"_s, 97, 15, Align::Right}, {u"Preço Unitário"_s, 113, 22, Align::Right},
                                          {u"Total"_s, 136, 20, Align::Right}, {u"Descontos R$"_s, 157, 20, Align::Right},
                                          {u"Acréscimos R$"_s, 178, 22, Align::Right}});
            r->addLine(captions);
            for (const HistoryItem& i : d.items) {
                report::Band item = line({{i.codigo, 0, 25, Align::Left}, {i.descricao, 26, 70, Align::Left},
                                          {shell::FormatNumberText(i.qtde, 3), 97, 15, Align::Right}, {money(i.preco), 113, 22, Align::Right},
                                          {money(i.total), 136, 20, Align::Right}, {money(i.desconto), 157, 20, Align::Right},
                                          {money(i.acrescimo), 178, 22, Align::Right}});
                r->addLine(item);
            }
        }
        report::Band paymentCaptions = line({{u"Forma de Pagamento"_s, 0, 40, Align::Left}, {u"Conta Corrente"_s, 41, 40, Align::Left},
                                             {u"Data Vencimento"_s, 82, 28, Align::Left}, {u"Valor Previsto"_s, 111, 25, Align::Right},
                                             {u"Data Pagamento"_s, 140, 28, Align::Left}, {u"Valor Pago"_s, 170, 25, Align::Right}},
                                            false, yellow);
        // Unlike the item captions, these appear even when the document has no payments, and the
        // totals line follows with zeros.
        r->addLine(paymentCaptions);
        for (const HistoryPayment& p : d.payments) {
            // A row without a payment date shows an empty paid value instead of 0.00, which sets
            // an open instalment apart from one paid with zero.
            report::Band payment = line({{p.forma, 0, 40, Align::Left}, {p.conta, 41, 40, Align::Left},
                                         {date(p.vencimento), 82, 28, Align::Left}, {money(p.previsto), 111, 25, Align::Right},
                                         {date(p.pagamento), 140, 28, Align::Left},
                                         {p.pagamento.isValid() ? money(p.pago) : QString(), 170, 25, Align::Right}},
                                        false, yellow);
            r->addLine(payment);
        }
        // The right edges meet those of the two value columns above: 100 + 36 = 111 + 25 = 136,
        // and 159 + 36 = 170 + 25 = 195.
        report::Band totals = line({{u"Total: "_s + money(d.previsto), 100, 36, Align::Right},
                                    {u"Total: "_s + money(d.realizado), 159, 36, Align::Right}},
                                   true);
        r->addLine(totals);
    }
    int n = 0;
    // Lays the six sums out in two rows of three by integer division: Orçamento has n = 4, so left
    // is (4 % 3) * 65 = 65 and top is (4 / 3) * 5 = 5.
    for (const char* name : {"Vendas", "Ordem de Serviço", "Pedidos", "Tratamento", "Orçamento", "Devolução"}) {
        const QString key = QString::fromUtf8(name);
        report::BandField f;
        f.name = u"Soma"_s + QString::number(n);
        // The history is const, so operator[] is not available and at() would throw on a missing
        // name; the count test prints 0.00 for it instead.
        f.text = key + u": "_s + money(history.sums.count(key) ? history.sums.at(key) : 0);
        f.left = (n % 3) * 65;
        f.top = (n / 3) * 5;
        f.width = 64;
        r->summary.fields.push_back(f);
        ++n;
    }
    // Leaves room for the two rows at 0 and 5; a seventh sum would start a third row at 10 and
    // need more height.
    r->summary.height = 11;
    r->endLines();
    return r;
}

// Builds the panel on first use and returns the same one afterwards. RelatorioClick and
// SigaRelatorioClick find the two date fields by object name, so the names given here must stay
// equal to the ones they look up.
QFrame* TVidaCliente::historyPanel()
{
    if (PnHistorico)
        return PnHistorico;
    PnHistorico = shell::popupPanel(this, u"PnHistorico"_s);
    QLineEdit* inicio = ui::edit(PnHistorico, u"EdInicioHistorico"_s, 100);
    QLineEdit* fim = ui::edit(PnHistorico, u"EdFimHistorico"_s, 100);
    // The mask takes digits only and has the same shape as the dd/MM/yyyy texts that
    // RelatorioClick puts in.
    for (QLineEdit* e : {inicio, fim})
        e->setInputMask(u"99/99/9999"_s);
    // Enter goes from the start to the end and from the end to the report.
    const auto buttons = enterEscButtons(PnHistorico, u"SigaHistorico"_s, u"SaidaHistorico"_s, [this] { SigaRelatorioClick(); },
                                         {inicio, fim}, [this, inicio, fim](QObject* control, const QKeyEvent& key) {
                                             // Returning false marks the key as not handled here;
                                             // only Enter is taken.
                                             if (!ui::isEnterKey(&key))
                                                 return false;
                                             if (control == inicio)
                                                 fim->setFocus();
                                             else
                                                 SigaRelatorioClick();
                                             return true;
                                         });
    using namespace ui::layout;
    Column{ui::label(PnHistorico, u"LbHistoricoTitulo"_s, u"Histórico de Compras do Cliente"_s),
           Form{ui::label(PnHistorico, QString(), u"  Início :"_s), inicio, br, ui::label(PnHistorico, QString(), u"  Fim :"_s), fim},
           Row{Stretch{}, buttons[0], buttons[1]}}
        .attachTo(PnHistorico);
    return PnHistorico;
}

// Each opening resets the period to the month so far, discarding earlier input: a working date of
// 17/05 proposes 01/05 to 17/05. The focus starts on the first field, from where Enter leads on to
// the report.
void TVidaCliente::RelatorioClick()
{
    if (!requireAccount())
        return;
    QFrame* panel = historyPanel();
    const QDate working = today();
    panel->findChild<QLineEdit*>(u"EdInicioHistorico"_s)->setText(QDate(working.year(), working.month(), 1).toString(u"dd/MM/yyyy"_s));
    panel->findChild<QLineEdit*>(u"EdFimHistorico"_s)->setText(working.toString(u"dd/MM/yyyy"_s));
    shell::showCentred(this, panel, panel->findChild<QLineEdit*>(u"EdInicioHistorico"_s));
}

void TVidaCliente::SigaRelatorioClick()
{
    QLineEdit* inicio = historyPanel()->findChild<QLineEdit*>(u"EdInicioHistorico"_s);
    QLineEdit* fim = historyPanel()->findChild<QLineEdit*>(u"EdFimHistorico"_s);
    // Both texts are checked before ParseDateText turns them into the dates of the query. Each
    // call also receives its own field and the caption that identifies it.
    shell::ValidateDateText(inicio->text(), u"Início do Relatório"_s, inicio);
    shell::ValidateDateText(fim->text(), u"Fim do Relatório"_s, fim);
    const QString customer = Cliente.textOf(u"fantasia"_s);
    std::shared_ptr<report::BandedReport> report;
    {
        // The inner block limits the wait cursor to the queries and the layout; its destructor
        // runs before the preview opens.
        const ui::WaitCursor wait;
        const QString subtitle = u"(Cliente="_s + customer + u")(Venda)(O.S.)(Ped.Cli.)(Data>="_s + inicio->text() + u")(Data<="_s
                                 + fim->text() + u')';
        report = historyReport(purchaseHistory(hub_, customer, shell::ParseDateText(inicio->text()), shell::ParseDateText(fim->text())),
                               shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa), subtitle);
    }
    // The member shares ownership, so the report outlives this call and stays available until
    // another one replaces it.
    lastHistory_ = report;
    print::PrintOrPreviewReport(this, *report, u"V"_s);
    PnHistorico->hide();
}

} // namespace finance::internal
