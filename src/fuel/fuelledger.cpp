/*
 * Ties a fuel document to its `recpag` rows through one query and one grid model that the caller
 * owns. The pane binds the model to that query once; each later read reopens the same query for
 * the document's current row and reloads the model. The payment looks only at the rows already in
 * the query and does not read them itself, so they must be read for the same document before it is
 * called.
 */
#include "fuel/fuelledger.h"
#include "data/ledger.h"
#include "fuel/fuelgrid.h"
#include "finance/finance_api.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QTableView>

namespace fuel::internal {

using namespace Qt::StringLiterals;

QTableView* ledgerPane(QWidget* parent, ui::QueryGridModel* model, db::Query& rows, bool withInvoice)
{
    std::vector<ui::GridColumn> columns{{.field = u"Documento"_s, .title = u"Documento"_s},
                                        dateColumn(u"DataVencimento"_s, u"Vencimento"_s, u"dd/MM/yy"_s),
                                        numberColumn(u"ValorPrevisto"_s, u"Valor R$"_s, 2, false),
                                        dateColumn(u"DataPagamento"_s, u"Pagou"_s, u"dd/MM/yy"_s),
                                        numberColumn(u"ValorReal"_s, u"Valor R$"_s, 2, false),
                                        {.field = u"NumeroDocumento"_s, .title = u"Cheque / Banco / Cartão"_s},
                                        {.field = u"FormaPagamento"_s, .title = u"Forma Pagamento"_s},
                                        {.field = u"ClienteConta"_s, .title = u"Conta Corrente"_s}};
    // Must come before the marks are added below: the colouring takes the last three columns as
    // its marks, so a column after them would be hidden and would shift what it reads.
    if (withInvoice)
        columns.push_back({.field = u"nf"_s, .title = u"nf"_s});
    model->bind(rows, withLedgerMarks(std::move(columns)));
    QTableView* grid = shell::browseGrid(parent, u"DbgRecPag"_s, model, {180, 80, 90, 80, 90, 150, 120, 120, 70}, parent);
    // Needs the model already bound, since it finds the marks by counting columns back from the
    // end: with `nf` there are 12, so the marks are 9 to 11; without it, 8 to 10.
    colourLedger(grid, model);
    return grid;
}

void readLedgerRows(shell::HubContext& hub, db::Query& rows, const db::Query& doc, ui::QueryGridModel* model)
{
    // The condition that is never true still gives a result with the table's columns, so a closed
    // query, no current row or a blank number empties the pane instead of leaving the previous
    // document's rows in it.
    QString sql = u"select * from recpag where 1=0"_s;
    const QString numero = doc.isOpen() && doc.currentRow() ? doc.textOf(u"Numero"_s).trimmed() : QString();
    if (!numero.isEmpty()) {
        const QString nf = doc.textOf(u"NF"_s).trimmed();
        sql = u"select * from recpag where Cliente="_s + db::quote(doc.textOf(u"Cliente"_s)) + u" and Empresa="_s
              + db::quote(doc.textOf(u"Empresa"_s)) + u" and "_s + data::ledger::documentOrInvoiceCondition(numero, nf)
              + u" order by Documento"_s;
    }
    hub.sql().OpenQueryRetrying(rows, hub.ZivaraRede, sql, false);
    model->reload();
}

void payDocument(shell::HubContext& hub, const db::Query& doc, const db::Query& rows, bool purchase, QWidget* parent)
{
    const QString numero = doc.textOf(u"Numero"_s);
    if (!rows.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u" não é possível gerar pagamento pois já existem pagamentos associados a esta Nota, "_s
                               u"para tal é necessário excluir todos os pagamentos referentes a ["_s
                               + numero + u"] no Módulo Financeiro."_s,
                           kAttention, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    namespace cfg = shell::cfg;
    const QString company = doc.textOf(u"Empresa"_s);
    finance::PagamentoChamada c;
    // The company condition is left out when the document has none, so the number alone then
    // selects the header.
    c.documentSql = u"select * from moviment where Numero="_s + db::quote(numero)
                    + (company.isEmpty() ? QString() : u" and Empresa="_s + db::quote(company));
    c.empresa = company;
    const QString nf = doc.textOf(u"NF"_s).trimmed();
    if (purchase) {
        c.captionEnviar = u"F8 - Distribua os Valores acima para Contas a Pagar / Pagas"_s;
        c.abasOcultas = {u"PgContaCliente"_s};
        c.numero = numero;
        c.custoPrincipal = cfg::text(hub.settings, cfg::CompraCustoPrincipal);
        c.custoSecundario = cfg::text(hub.settings, cfg::CompraCustoSecundario);
        c.contaCliente = cfg::text(hub.settings, cfg::CompraContaCliente);
        c.formaPagamento = cfg::text(hub.settings, cfg::CompraFormaPagamento);
    } else {
        c.captionEnviar = u"F8 - Distribua os Valores acima para Contas a Receber / Recebidas"_s;
        // A sale goes by its invoice number once it has one: Numero 000123 with NF 000045 is
        // passed as 000045, and as 000123 while NF is blank. A purchase keeps its own number.
        // `readLedgerRows` searches by both.
        c.numero = nf.isEmpty() ? numero : nf;
        c.custoPrincipal = cfg::text(hub.settings, cfg::VendaCustoPrincipal);
        c.custoSecundario = cfg::text(hub.settings, cfg::VendaCustoSecundario);
        c.contaCliente = cfg::text(hub.settings, cfg::VendaContaCliente);
        c.formaPagamento = cfg::text(hub.settings, cfg::VendaFormaPagamento);
    }
    c.abas = u"Vista-Pre-Cartao-Conta"_s;
    c.cliente = doc.textOf(u"Cliente"_s);
    c.vendedor = doc.textOf(u"Funcionario"_s);
    const QDate day = QDate::fromString(cfg::text(hub.settings, cfg::DataDisplay), u"dd/MM/yyyy"_s);
    // The issue date is the day set in the settings, not the document's own; today stands in when
    // that text is not a dd/MM/yyyy date.
    c.emissao = day.isValid() ? day : QDate::currentDate();
    finance::PagamentoMostrar(hub, c, parent);
}

} // namespace fuel::internal
