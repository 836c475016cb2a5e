/*
 * Takes a sale into dispatch and ticks off its goods. CapturarCaixaClick fills the shared VendaX
 * dataset, the TCapturar window makes one of its rows current, and CapturarCaixaSigaClick works
 * out the dispatch number and hands over to EnviarExpedicao, which reopens the dispatch or posts a
 * new one and copies its lines into the local table itbalcao. From then on ExpedicaoKeyPress and
 * CheckClick work on itbalcao alone, where Altura is the quantity delivered and Checado tells
 * whether the line is complete. dispatchState() remembers the sale between captures, so an earlier
 * one has to be wound up before its values are overwritten.
 */
#include "pos/dispatch/expedicaobalcao.h"
#include "pos/api/linerules.h"
#include "data/documentkinds.h"
#include "pos/dispatch/entrega.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/panels.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/capture/capturar.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

DispatchState& dispatchState()
{
    // One instance for the whole run, created empty at the first call. It outlives the capture
    // window because the next capture needs the previous sale's number to wind up that dispatch.
    static DispatchState state;
    return state;
}

namespace {

void say(shell::HubContext& hub, const QString& text, ui::TColor colour)
{
    ui::ShowMessageBox(nick(hub, text), kAttention, u"OK"_s, 0, colour);
}


// The dispatch lines of the sale grid, reopened in their order; the current
// row is the `position`th (1-based) when given.
void reopenLines(CounterContext& counter, int position = 1)
{
    db::Query& it = counter.saleItems();
    // The fixed order by recno matters: CheckClick remembers a row by its position and passes it
    // here, so another order would put the cursor on a different product after the reload.
    counter.hub().sql().OpenQueryRetrying(it, counter.hub().ZivaraLocal, u"select * from itbalcao order by recno"_s, true);
    counter.refreshSaleGrid();
    // The empty case must be kept out, since std::clamp with an upper bound of 0 below the lower
    // bound of 1 is undefined. A position past the end lands on the last row: 9 of 4 rows gives 4.
    if (it.isOpen() && !it.isEmpty())
        it.moveTo(std::clamp(position, 1, it.recordCount()));
}

// Asks the table itself, not the grid's dataset. A query that fails to open counts as no lines, so
// the caller then goes on as if no dispatch were pending.
bool hasLines(shell::HubContext& hub)
{
    db::Query q(&hub.ZivaraLocal);
    return q.open(u"select recno from itbalcao limit 1"_s) && !q.isEmpty();
}

// One dispatch line of the sale grid from a document line.
void appendLine(shell::HubContext& hub, const db::Query& line, const QString& number, double delivered,
                const QString& checked)
{
    // The values stand in the same order as the column list of the insert below, so a column added
    // to one must be added at the same place in the other. Altura takes the delivered quantity and
    // Checado takes "OK" or "N".
    QStringList values{db::quote(fieldText(line, "Codigo")),      db::quote(fieldText(line, "CodigoFornecedor")),
                       db::quote(fieldText(line, "Descricao")),   db::quote(fieldText(line, "Detalhada")),
                       db::quote(fieldText(line, "Unidade")),     db::sqlNumber(fieldNumber(line, "PrecoVenda")),
                       db::sqlNumber(fieldNumber(line, "Total")),   db::quote(fieldText(line, "Empresa")),
                       db::quote(fieldText(line, "ClassificacaoFiscal")), db::sqlNumber(fieldNumber(line, "Qtde")),
                       u"'E'"_s,                           db::quote(number),
                       db::sqlNumber(delivered),           db::quote(checked)};
    hub.sql().ExecLocalSql(u"insert into itbalcao (Codigo,CodigoFornecedor,Descricao,Detalhada,Unidade,PrecoVenda,Total,"
                           u"Empresa,ClassificacaoFiscal,Qtde,Tipo,Numero,Altura,Checado) values ("_s
                           + values.join(u',') + u")"_s);
}

// Sales still open to dispatch: their Placa is empty, null, or holds a sale, quote or return
// number. Once EnviarExpedicao has put a dispatch number there, the sale drops out of this list.
// The newest 50 are fetched, so with 60 waiting the 10 oldest can be reached only by typing their
// number.
QString saleListSql(const QString& company)
{
    return u"select * from venda where Empresa="_s + db::quote(company)
           + u" and "_s + data::kindIn({data::MovementKind::Venda}) + u" and ("_s
           + data::numberOfKind(data::MovementKind::Venda, u"Placa") + u" or "_s
           + data::numberOfKind(data::MovementKind::Orcamento, u"Placa") + u" or "_s
           + data::numberOfKind(data::MovementKind::DevolucaoCliente, u"Placa")
           + u" or Placa='' or Placa is null ) order by data desc limit 0,50"_s;
}

} // namespace

// ---------------------------------------------------------------- the list

void CapturarCaixaClick(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    // The same named dataset is read by the capture window and by EnviarExpedicao, so whichever
    // query is opened into it here decides what the window lists.
    db::Query& vx = counter.workDataset(u"VendaX"_s);
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    hub.sql().OpenQueryRetrying(vx, hub.ZivaraRede, saleListSql(company), true);
    if (!vx.isOpen() || vx.isEmpty()) {
        // With no sale waiting, the list falls back to the company's dispatch documents picked by
        // their Placa. The message below appears only when this second query also fails or comes
        // back empty.
        hub.sql().OpenQueryRetrying(vx, hub.ZivaraRede,
                                    u"select * from venda where Empresa="_s + db::quote(company)
                                        + u" and "_s + data::kindIn({data::MovementKind::Expedicao}) + u" and "_s
                                        + data::numberKindIn({data::MovementKind::Expedicao}, u"Placa"),
                                    true);
        if (!vx.isOpen() || vx.isEmpty()) {
            say(hub, u", Não existe Nenhuma Nota de Expedição Pendente para Capturar !!!"_s, ui::clRed);
            focusEntry(counter);
            return;
        }
    }
    {
        // The block destroys the window before the check button and the entry line are touched.
        TCapturar w(counter, &counter.counterWindow());
        w.CapturarCaixa(shell::cfg::isOn(hub, shell::cfg::localOption::ExpedicaoVerVendasCapturar));
    }
    // Tested on the lines, not on the window's result: after a cancelled capture the earlier
    // dispatch may still have lines to check, and its button must show as well.
    if (hasLines(hub))
        if (QAbstractButton* check = counter.counterButton(u"Check"_s))
            check->setVisible(true);
    focusEntry(counter);
}

void TCapturar::buildDispatchPanel()
{
    PnCapturarCaixa = panel(u"PnCapturarCaixa"_s, u"Escolha a Venda a Capturar e Tecle ( Enter )"_s, DbgCapturarCaixa,
                            CaixaNumero, CapturarCaixaSiga, CapturarCaixaSaida, u"CapturarCaixaSiga"_s,
                            u"CapturarCaixaSaida"_s);
    DbgCapturarCaixa->setObjectName(u"DbgCapturarCaixa"_s);
    CaixaNumero->setObjectName(u"CaixaNumero"_s);
    BtCustodia = new QPushButton(u"&Custódia Pendente"_s);
    BtCustodia->setObjectName(u"BtCustodia"_s);
    // An auto-default button of a dialog can be pressed by Enter, the key that confirms the chosen
    // sale here; switching it off keeps Enter from toggling the list instead.
    BtCustodia->setAutoDefault(false);
    // Expects the last item of the panel's layout to be the row of buttons and puts this one third
    // in it. The cast is unchecked, so that row must remain a QHBoxLayout; if the last item is no
    // layout, the button is not inserted.
    if (auto* bottom = PnCapturarCaixa->layout()->itemAt(PnCapturarCaixa->layout()->count() - 1)->layout())
        static_cast<QHBoxLayout*>(bottom)->insertWidget(2, BtCustodia);
    DbgCapturarCaixa->horizontalHeader()->setStyleSheet(u"QHeaderView::section{background:#393939;color:white}"_s);
    DbgCapturarCaixa->setStyleSheet(u"QTableView::item:selected:focus{background:yellow;color:black}"_s);
    connect(CapturarCaixaSaida, &QPushButton::clicked, this, [this] { reject(); });
    // The grid's selection and the dataset's cursor are separate, and CapturarCaixaSigaClick reads
    // the cursor. Grid rows count from 0 and moveTo from 1, hence the + 1. With no row selected
    // the index is -1 and the cursor stays where it was.
    connect(CapturarCaixaSiga, &QPushButton::clicked, this, ui::guarded([this] {
                db::Query& vx = counter_.workDataset(u"VendaX"_s);
                const int row = DbgCapturarCaixa->currentIndex().row();
                if (row >= 0)
                    vx.moveTo(row + 1);
                CapturarCaixaSigaClick();
            }));
    connect(BtCustodia, &QPushButton::clicked, this, ui::guarded([this] { BtCustodiaClick(); }));
}

void TCapturar::CapturarCaixa(bool showList)
{
    db::Query& data = counter_.workDataset(u"VendaX"_s);
    // The list of sales runs from newest to oldest, so the last row offers the oldest sale listed
    // first.
    data.last();
    showPanel(PnCapturarCaixa, DbgCapturarCaixa, data, showList, u"Capturar Caixa"_s);
}

void TCapturar::BtCustodiaClick()
{
    shell::HubContext& hub = counter_.hub();
    db::Query& vx = counter_.workDataset(u"VendaX"_s);
    // The caption is the only record of which list is showing. It must match the text set in
    // buildDispatchPanel and in the other branch to the letter, ampersand included, or the toggle
    // stops working.
    if (BtCustodia->text() == u"&Custódia Pendente"_s) {
        // Dispatch documents with Serie 'CT' make up the custody list, replacing the sales in the
        // same dataset.
        hub.sql().OpenQueryRetrying(vx, hub.ZivaraRede, u"select * from venda where "_s + data::kindIn({data::MovementKind::Expedicao}) + u" and Serie='CT'"_s, true);
        BtCustodia->setText(u"&Vendas do Caixa"_s);
    } else {
        hub.sql().OpenQueryRetrying(vx, hub.ZivaraRede,
                                    u"select * from venda where Empresa="_s + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao))
                                        + u" and "_s + data::kindIn({data::MovementKind::Venda}) + u" and ("_s
                                        + data::numberOfKind(data::MovementKind::Venda, u"Placa") + u" or "_s
                                        + data::numberOfKind(data::MovementKind::Orcamento, u"Placa") + u")"_s,
                                    true);
        BtCustodia->setText(u"&Custódia Pendente"_s);
    }
    if (vx.isOpen())
        vx.last();
    loadGrid(DbgCapturarCaixa, vx);
    // The reloaded grid needs its selection set again from the cursor: recNo() counts from 1 and
    // selectRow from 0, so record 5 is grid row 4.
    if (vx.isOpen() && !vx.isEmpty())
        DbgCapturarCaixa->selectRow(vx.recNo() - 1);
}

void TCapturar::enterDispatchNumber()
{
    shell::HubContext& hub = counter_.hub();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    // A partly typed number is completed with the sale kind, this till's number and today's date.
    // The full form goes back into the field, so the operator sees what is being looked up.
    const QString number =
        completeDocumentNumber(CaixaNumero->text(), data::kind::Sale, counter_.tillNumber(), QDate::currentDate());
    CaixaNumero->setText(number);
    // A sale whose Serie is not "OK", by its dispatch number, else by its own.
    db::Query found(&hub.ZivaraRede);
    for (const char* column : {"Placa", "Numero"}) {
        // The coalesce keeps sales whose Serie is null: a bare null <> 'OK' is not true in SQL and
        // would leave them out.
        hub.sql().OpenQueryRetrying(found, hub.ZivaraRede,
                                    u"select cliente,total,numero,empresa from venda where Empresa="_s + db::quote(company)
                                        + u" and "_s + data::kindIn({data::MovementKind::Venda}) + u" and "_s
                                        + QLatin1String(column) + u"="_s + db::quote(number)
                                        + u" and coalesce(Serie,'')<>'OK'"_s,
                                    false);
        if (found.isOpen() && !found.isEmpty())
            break;
    }
    if (!found.isOpen() || found.isEmpty()) {
        say(hub, u", Número: "_s + number + u" não foi Encontrado !!!"_s, ui::clRed);
        CaixaNumero->setFocus();
        return;
    }
    // A negative decimals setting is raised to 0 before formatting.
    const QString total =
        shell::FormatNumberText(fieldNumber(found, "total"), std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais)));
    // Any answer other than "SIM" returns to the number field with VendaX untouched, so the list
    // shown stays valid.
    if (ui::ShowMessageBox(nick(hub, u", a Nota de Venda a ser capturada Pertence a ["_s + fieldText(found, "cliente")
                                         + u"] valor de ["_s + total + u"] ?"_s),
                           u"Responda-me"_s, u"?"_s)
        != u"SIM"_s) {
        CaixaNumero->setFocus();
        return;
    }
    // The lookup fetched four columns without Placa, while CapturarCaixaSigaClick reads Empresa,
    // Numero and Placa from VendaX. The sale is therefore opened again in full, by its own number,
    // because the typed one may have matched Placa.
    db::Query& vx = counter_.workDataset(u"VendaX"_s);
    hub.sql().OpenQueryRetrying(vx, hub.ZivaraRede,
                                u"select * from venda where Empresa="_s + db::quote(fieldText(found, "empresa")) + u" and "_s
                                    + data::kindIn({data::MovementKind::Venda}) + u" and Numero="_s
                                    + db::quote(fieldText(found, "numero")),
                                true);
    CapturarCaixaSigaClick();
}

// ---------------------------------------------------------------- taking a sale

void TCapturar::CapturarCaixaSigaClick()
{
    // Works on the current row of VendaX, so callers position it first. The order is fixed: wind
    // up the earlier dispatch, store the new sale in the state, settle the dispatch number, then
    // write.
    shell::HubContext& hub = counter_.hub();
    db::Query& vx = counter_.workDataset(u"VendaX"_s);
    if (!vx.isOpen() || vx.isEmpty())
        return;
    DispatchState& st = dispatchState();
    // Taken before the lines are deleted, because the setting of NumeroDocumento further down
    // still depends on whether there were lines at the start.
    const bool earlier = hasLines(hub);
    if (earlier) {
        if (ui::ShowMessageBox(nick(hub, u", existem itens pendentes de check na última nota de caixa capturada "
                                         u"portanto esta voltará para a lista de notas pendentes sem baixa do que foi "
                                         u"entregue. Confirma a operação ?"_s),
                               u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
            != u"SIM"_s) {
            DbgCapturarCaixa->setFocus();
            return;
        }
        // The earlier dispatch goes back to the list when nothing of it was
        // delivered.
        QString lineCompany;
        {
            // The company comes from the pending lines themselves. The block closes this query
            // before itbalcao is emptied below.
            db::Query first(&hub.ZivaraLocal);
            if (first.open(u"select Empresa from itbalcao order by recno limit 1"_s) && !first.isEmpty())
                lineCompany = first.field(0).asString();
        }
        // A dispatch keeps its sale's number in Placa, so the earlier document is found through
        // the sale. The state still names the earlier sale here, which is why it is overwritten
        // only after this part.
        db::Query doc(&hub.ZivaraRede);
        hub.sql().OpenQueryRetrying(doc, hub.ZivaraRede,
                                    u"select numero from venda where Empresa="_s + db::quote(lineCompany) + u" and placa="_s
                                        + db::quote(st.NumeroVendaExpedicao) + u" and "_s
                                        + data::kindIn({data::MovementKind::Expedicao}),
                                    false);
        if (doc.isOpen() && !doc.isEmpty()) {
            const QString n = doc.field(0).asString();
            // In dispatch lines LUCROPRESUMIDO holds the quantity delivered, as EnviarExpedicao
            // also reads it. Lines with 0 and 0 sum to 0 and the document is withdrawn; lines with
            // 0 and 2 sum to 2 and it stays.
            if (hub.sql().SumField(u"vendadet"_s, u"LUCROPRESUMIDO"_s,
                                   u"where numero="_s + db::quote(n) + u" and Empresa="_s + db::quote(lineCompany), u"Rede"_s)
                == 0) {
                if (withdrawDispatchNote(hub, n, st.NumeroVendaExpedicao, lineCompany))
                    hub.auditLog().WriteAuditLog(u"Expedição"_s,
                                                 u"Desistência de Expedição da Nota de Venda "_s + st.NumeroVendaExpedicao);
            }
        }
        // The local lines go whether or not the document was withdrawn, since EnviarExpedicao only
        // appends and two sales would otherwise mix in the grid. Checks held only in these lines
        // are lost, which is what the question above warned of.
        hub.sql().ExecLocalSql(u"delete from itbalcao"_s);
        reopenLines(counter_);
    }
    st.empresa = fieldText(vx, "EMPRESA");
    st.NumeroVendaExpedicao = fieldText(vx, "NUMERO");
    // The link as the list showed it: the dispatch is written only while the
    // sale still holds it.
    const db::Field link = vx.fieldByName(u"PLACA"_s);
    // A null link is passed on as JSON null and not as an empty string, so that the guard in
    // EnviarExpedicao compares with the value exactly as it was read.
    const QJsonValue placaRead = link.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(link.asString());
    const QString placa = fieldText(vx, "PLACA").trimmed();
    // A return's number in Placa does not name a dispatch, so the sale's own number stands in for
    // it. Other links are used as they are, and an empty one gets a fresh number below.
    QString number = placa.contains(data::kind::CustomerReturn) ? st.NumeroVendaExpedicao : placa;
    if (number.isEmpty()) {
        try {
            number = data::moduleOf(hub).GeraNumero(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), data::kind::Dispatch, u"venda"_s,
                                                  counter_.tillNumber());
        } catch (const db::Error& e) {
            hub.auditLog().WriteAuditLog(u"Expedição"_s, QString::fromUtf8(e.what()));
            // The abort has to leave the method: nothing after this point checks for an empty
            // number, and the capture would go on without one.
            ui::quietAbort();
        }
    }
    st.numeroExpedicao = number;
    if (!earlier)
        shell::cfg::setText(hub.settings, shell::cfg::NumeroDocumento, st.NumeroVendaExpedicao);
    // The write comes before accept(), so a refused post, which aborts inside the call, does not
    // close the window as if the sale had been taken.
    EnviarExpedicao(counter_, st.empresa, st.NumeroVendaExpedicao, number, placaRead);
    accept();
}

// Takes one of two roads. If a row's Placa holds the given number and that number is neither a
// sale's nor a quote's, the existing dispatch is reloaded without writing anything. Otherwise the
// sale's lines are read and posted as a dispatch, and they reach the grid only after the post
// succeeded. Both roads append to itbalcao, so it must be empty on entry.
void EnviarExpedicao(CounterContext& counter, const QString& empresa, const QString& numeroVenda,
                     const QString& numeroExpedicao, const QJsonValue& placaRead)
{
    shell::HubContext& hub = counter.hub();
    db::Query& vx = counter.workDataset(u"VendaX"_s);
    // On a hit this also moves VendaX to the matching row, and the customer, seller and Tipo read
    // below come from there.
    const bool found = hub.sql().LocateRow(vx, u"Venda"_s, u"Empresa;Placa"_s, empresa + u";"_s + numeroExpedicao);
    QString customer, seller;
    if (found && !numeroExpedicao.contains(data::kind::Sale) && !numeroExpedicao.contains(data::kind::Quote)) {
        // A dispatch under way: its lines with what was delivered.
        customer = fieldText(vx, "CLIENTE");
        seller = fieldText(vx, "VENDEDOR");
        db::Query lines(&hub.ZivaraRede);
        hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                    u"select * from vendadet where Empresa="_s + db::quote(empresa) + u" and Numero="_s
                                        + db::quote(numeroExpedicao) + u" order by recno"_s,
                                    true);
        for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
            const double delivered = fieldNumber(lines, "LUCROPRESUMIDO");
            // A line reopens as "OK" only when everything due was delivered: 5 due and 5 delivered
            // is "OK", 5 due and 3 delivered is "N".
            appendLine(hub, lines, numeroExpedicao, delivered, fieldNumber(lines, "QTDE") == delivered ? u"OK"_s : u"N"_s);
        }
    } else {
        // Stays empty when no row matched, which the tests below treat like a document that is not
        // yet a dispatch.
        const QString kindFound = found ? fieldText(vx, "TIPO") : QString();
        hub.auditLog().WriteAuditLog(u"Envio Expedição"_s, u"NÚMERO = "_s + numeroExpedicao);
        db::Query sale(&hub.ZivaraRede);
        hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede,
                                    u"select * from venda where Empresa="_s + db::quote(empresa) + u" and Numero="_s
                                        + db::quote(numeroVenda),
                                    true);
        customer = fieldText(sale, "CLIENTE");
        seller = fieldText(sale, "VENDEDOR");
        const double total = fieldNumber(sale, "TOTAL");
        db::Query lines(&hub.ZivaraRede);
        // Not every sale line is taken: the linesMovingStock() condition filters them, so the
        // dispatch can have fewer lines than the sale.
        hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                    u"select * from vendadet where Empresa="_s + db::quote(empresa) + u" and Numero="_s
                                        + db::quote(numeroVenda) + u" and "_s + data::linesMovingStock()
                                        + u" order by recno"_s,
                                    true);
        QString document = numeroVenda;
        // A new dispatch needs its own number and names the current operator as seller. When the
        // row found already has Tipo "E", no number is drawn and the sale's seller is kept.
        if (kindFound != u"E"_s) {
            try {
                document = data::moduleOf(hub).GeraNumero(empresa, data::kind::Dispatch, u"Venda"_s, counter.tillNumber());
            } catch (const db::Error& e) {
                hub.auditLog().WriteAuditLog(u"Expedição"_s, QString::fromUtf8(e.what()));
                ui::quietAbort();
            }
            seller = counter.operatorName().trimmed();
        }
        // The document, its lines and the sale's link are written together.
        const data::DocumentKind& dispatch = data::documentKind(data::MovementKind::Expedicao);
        data::DocumentRecord r;
        r.kind = dispatch.code.toString();
        r.numero = document;
        r.empresa = empresa;
        // For a row that is already a dispatch the header and lines stay empty, and the post
        // carries just the guard and the change of link. This test and the literal "E" above must
        // agree on the dispatch's Tipo.
        if (kindFound != dispatch.tipo) {
            const QString tipo = dispatch.tipo.toString();
            // Placa points back to the sale here, while the change further down writes this
            // document's number into the sale's Placa. The next capture relies on the backward
            // link to find a dispatch left unfinished.
            r.header = {{u"Numero"_s, document},
                        {u"Data"_s, QDate::currentDate().toString(Qt::ISODate)},
                        {u"Empresa"_s, empresa},
                        {u"Cliente"_s, customer},
                        {u"Vendedor"_s, seller},
                        {u"Placa"_s, numeroVenda},
                        {u"Operador"_s, shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)},
                        {u"Total"_s, total},
                        {u"Tipo"_s, tipo}};
            for (lines.first(); lines.isOpen() && !lines.eof(); lines.next())
                r.lines.push_back({{u"Numero"_s, document},
                                   {u"Qtde"_s, fieldNumber(lines, "QTDE")},
                                   {u"CodigoFornecedor"_s, fieldText(lines, "CODIGOFORNECEDOR")},
                                   {u"PrecoVenda"_s, fieldNumber(lines, "PRECOVENDA")},
                                   {u"Total"_s, fieldNumber(lines, "TOTAL")},
                                   {u"Codigo"_s, fieldText(lines, "CODIGO")},
                                   {u"Empresa"_s, empresa},
                                   {u"Tipo"_s, tipo},
                                   {u"Descricao"_s, fieldText(lines, "DESCRICAO")},
                                   {u"ClassificacaoFiscal"_s, fieldText(lines, "CLASSIFICACAOFISCAL")},
                                   {u"Detalhada"_s, fieldText(lines, "DETALHADA")},
                                   {u"Unidade"_s, fieldText(lines, "UNIDADE")}});
        }
        // A sale another station took meanwhile no longer holds the link read
        // with it: read under its lock, it refuses the write.
        const QString takenElsewhere = u"a venda já está em expedição em outra estação"_s;
        // Say two stations both read an empty Placa. The first post fills it with its document
        // number; the second then looks for a sale with Placa still empty, finds none and is
        // refused, so the sale does not get two dispatches.
        r.guards.push_back({.table = u"venda"_s,
                            .key = {{u"Empresa"_s, empresa}, {u"Numero"_s, numeroVenda}, {u"Placa"_s, placaRead}},
                            .refusal = takenElsewhere,
                            .lock = true});
        // Keyed by company and number alone, because the guard has already tested the old Placa
        // under the lock.
        r.changes.push_back(
            {.table = u"venda"_s, .key = {{u"Empresa"_s, empresa}, {u"Numero"_s, numeroVenda}}, .set = {{u"Placa"_s, document}}});
        const bool written = data::post(data::moduleOf(hub), dispatch, r, nullptr, {.audit = u"Envio Expedição"_s, .subject = document});
        if (!written) {
            // The guard's refusal text comes back as the write error, and comparing it with the
            // same constant tells a sale taken elsewhere from other failures. Both uses must share
            // that one string.
            const QString error = data::moduleOf(hub).lastWriteError;
            say(hub,
                error == takenElsewhere
                    ? u", a Venda ["_s + numeroVenda + u"] já está em Expedição em outra estação e não foi capturada !!!"_s
                    : u", a Expedição da Venda ["_s + numeroVenda + u"] não foi gravada: "_s + error + u" !!!"_s,
                ui::clRed);
            // Stops before the loop below, so the grid never shows lines of a dispatch that was
            // not written.
            ui::quietAbort();
        }
        // The query was already walked to its end while the record was built, so it is rewound and
        // read again. A new dispatch starts with nothing delivered and its lines unchecked.
        for (lines.first(); lines.isOpen() && !lines.eof(); lines.next())
            appendLine(hub, lines, document, 0, u"N"_s);
        hub.sql().LocateRow(vx, u"Venda"_s, u"Empresa;Numero"_s, empresa + u";"_s + document);
    }

    // The counter set up for the dispatch.
    counter.setSaleTotal(0);
    counter.setExchangeTotal(0);
    reopenLines(counter);
    db::Query& it = counter.saleItems();
    // The customer's name doubles as the sign that a sale was captured: ExpedicaoKeyPress refuses
    // entry while it is blank, and trims it so that the leading space does not count.
    counter.setCustomerName(u" "_s + customer);
    counter.setSellerName(u" "_s + seller);
    // With no dispatch lines there is no current row to read, so blanks are shown.
    counter.showCurrentItem(it.isEmpty() ? QString() : fieldText(it, "DESCRICAO"),
                            it.isEmpty() ? QString() : fieldText(it, "CODIGOFORNECEDOR"));
}

// ---------------------------------------------------------------- the entry line and the check

void ExpedicaoKeyPress(CounterContext& counter, int& key)
{
    // Setting key to 0 swallows the keystroke. Keys other than Enter pass through apart from the
    // two changes below, and the work is done on Enter. A quantity is entered first, as "*3", and
    // the product code after it, which runs CheckClick with that quantity.
    shell::HubContext& hub = counter.hub();
    if (counter.customerName().trimmed().isEmpty()) {
        say(hub, u", é necessário Capturar o Caixa para usar a Expedição !!!"_s, ui::clRed);
        key = 0;
        return;
    }
    const QString text = counter.entryText();
    // In a quantity the point becomes a decimal comma, so typing *1.5 gives *1,5. In a product
    // code the point is left alone, while a space is dropped in both.
    if (key == '.' && text.startsWith(u'*'))
        key = ',';
    else if (key == ' ')
        key = 0;
    if (key != 13)
        return;
    key = 0;
    if (text.trimmed().isEmpty())
        return;
    if (text.contains(u'*')) {
        // Drops the leading asterisk and keeps up to ten characters: "*2,5" gives "2,5".
        const QString typed = text.mid(1, 10);
        const double quantity = SaleLineRules::multiplierOf(text);
        if (quantity > 0) {
            counter.setNextItemQuantity(quantity);
            // The quantity text is rounded to three places when a fiscal printer is set and the
            // rounding method is not "A"; otherwise it stays as typed. CheckClick reads this text,
            // so the figure displayed is the one delivered.
            const bool rounded = !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty()
                                 && shell::cfg::text(hub.settings, shell::cfg::metodoaproximacao) != u"A"_s;
            counter.setQuantityText(rounded ? shell::FormatNumberText(shell::RoundByPrecision(3, quantity), 3)
                                            : typed.trimmed());
            counter.setEntryText(QString());
        } else {
            // The entry is not cleared here, so a refused quantity can be corrected in place.
            // Negative values show in red, the others in yellow.
            say(hub, SaleLineRules::multiplierRefusal(text, quantity), quantity < 0 ? ui::clRed : ui::clYellow);
        }
        return;
    }
    // The line by its code, else by its manufacturer code.
    db::Query& it = counter.saleItems();
    const QString code = text.trimmed();
    int position = 0;
    // The code is tried on all lines before the manufacturer code on any, so a code match on row 7
    // wins over a manufacturer match on row 2. Positions count from 1, which leaves 0 free to mean
    // not found.
    for (const char* column : {"CODIGO", "CODIGOFORNECEDOR"}) {
        for (it.first(); it.isOpen() && !it.eof(); it.next())
            if (fieldText(it, column).trimmed().compare(code, Qt::CaseInsensitive) == 0) {
                position = it.recNo();
                break;
            }
        if (position)
            break;
    }
    if (!position) {
        ui::ShowMessageBox(nick(hub, u", Código do produto não Encontrado."_s), kAttention, u"OK"_s, 0, ui::clYellow);
        counter.setEntryText(QString());
        counter.focusEntry();
        return;
    }
    // CheckClick takes its product from the current row, so the match must be current before the
    // call.
    it.moveTo(position);
    CheckClick(counter);
}

void CheckClick(CounterContext& counter)
{
    // Books the displayed quantity on the current product's line in itbalcao. The expedition's own
    // lines are not written here; that is left to F5.
    shell::HubContext& hub = counter.hub();
    db::Query& it = counter.saleItems();
    if (!it.isOpen() || it.isEmpty())
        return;
    const QString code = fieldText(it, "CODIGO");
    {
        db::Query serial(&hub.ZivaraRede);
        // The product is looked up in seriecp only if the table serie has rows at all. A product
        // found there is refused, and a query that fails to open counts as finding nothing.
        if (hub.sql().OpenQueryRetrying(serial, hub.ZivaraRede, u"select recno from serie limit 1"_s, false)
            && !serial.isEmpty()) {
            db::Query bought(&hub.ZivaraRede);
            if (hub.sql().OpenQueryRetrying(bought, hub.ZivaraRede,
                                            u"select recno from seriecp where codigo="_s + db::quote(code) + u" limit 1"_s,
                                            false)
                && !bought.isEmpty()) {
                say(hub, u", obrigatório lançar pelo serial !!!"_s, ui::clRed);
                return;
            }
        }
    }
    const QString typed = counter.quantityText();
    const double quantity = shell::ParseFloatText(typed);
    // The first line of the product, from the current one on, with enough
    // left to deliver.
    const int current = it.recNo();
    int position = current;
    // A product can stand on several lines. With 1 typed, row 2 fully delivered at 3 of 3 and row
    // 5 at 0 of 4, the search starting at row 2 settles on row 5. If no line fits, the current one
    // is kept and the checks below give the reason.
    for (int row = current; row <= it.recordCount(); ++row) {
        it.moveTo(row);
        if (fieldText(it, "CODIGO") == code && fieldNumber(it, "QTDE") - fieldNumber(it, "ALTURA") >= double(shell::ParseIntegerText(typed))) {
            position = row;
            break;
        }
    }
    // The search may have run on to the last row, so the cursor is put back on the chosen line
    // before its quantities are read.
    it.moveTo(position);
    const double due = fieldNumber(it, "QTDE"), delivered = fieldNumber(it, "ALTURA");
    if (due == delivered) {
        say(hub, u", Este Produto Teve sua quantidade Expedida !!!"_s, ui::clRed);
        return;
    }
    // The small allowance absorbs binary rounding. With 0.3 due and 0.1 delivered the difference
    // comes out just under 0.2, and handing over the remaining 0.2 would be refused without it.
    if (quantity > due - delivered + 1e-9) {
        say(hub, u", A quantidade de Entrega está maior que a Devida !!!"_s, ui::clRed);
        return;
    }
    const double now = delivered + quantity;
    // Adds to what was delivered before: 5 due with 2 delivered becomes 4 and 'N' after 2 more, or
    // 5 and 'OK' after 3 more. The update goes by recno, because the code could match several
    // lines.
    hub.sql().ExecLocalSql(u"update itbalcao set Altura="_s + db::sqlNumber(now) + u",Checado="_s
                           + (std::abs(now - due) < 1e-9 ? u"'OK'"_s : u"'N'"_s) + u" where recno="_s
                           + QString::number(it.fieldByName(u"recno"_s).asInteger()));
    // Reloads the grid with the new figures and returns to the same line.
    reopenLines(counter, position);
    counter.setEntryText(QString());
    if (shell::cfg::isOn(hub, shell::cfg::localOption::ExpedicaoPedeCodFab)) {
        counter.askManufacturerCode();
    } else {
        // Back to 1, so a quantity typed with the asterisk counts for one check and does not carry
        // over to the next product.
        counter.setNextItemQuantity(1);
        counter.setQuantityText(u"1"_s);
        focusEntry(counter);
    }
}

namespace {

// The feature: the company the dispatch works for (shown where several
// companies share the database) and the dispatch keys of the counter.
class Dispatch : public CounterFeature {
public:
    explicit Dispatch(CounterContext& counter) : counter_(counter)
    {
        panel = ui::panel(&counter.counterWindow(), u"PnEmpresaExpedicao"_s);
        auto* caption = ui::label(panel, u"LbEmpresaExpedicao"_s, u"Empresa"_s);
        // The counter's title look in the theme's colours.
        const QColor back = ui::toQColor(counter.hub().panels().CorSolidaColor);
        const QColor fore = ui::toQColor(counter.hub().panels().CorSolidaFontColor);
        // The theme's colours follow the fixed ones in the same style sheet; the later declaration
        // wins, so the fixed pair has no effect while the theme's values are valid.
        caption->setStyleSheet(u"background:#1f4e8c;color:white;font-weight:bold;padding:2px 6px"_s
                               + u";background:%1;color:%2"_s.arg(back.name(), fore.name()));
        company = ui::combo(panel, u"CbEmpresaExpedicao"_s);
        ui::layout::Row{ui::layout::Margins{}, caption, ui::layout::with(company).stretch(1)}.attachTo(panel);
        counter.placeInLayout(u"dispatchCompany"_s, *panel);
        // Hidden until configured() decides whether the choice applies.
        panel->hide();
    }
    // The companies again at each opening; the choice shown in the dispatch
    // mode of several companies.
    void configured() override
    {
        shell::HubContext& hub = counter_.hub();
        hub.lists().FillComboFromTable(company, hub.ZivaraRede, u"empresa"_s, u"descricao"_s, QString(), QString(), false,
                                       true);
        const bool shown = counter_.modeTitle() == u"Expedição"_s && shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"S"_s;
        // Each time the choice is shown it returns to the default company, so a company picked
        // earlier does not survive a reopening.
        if (shown)
            company->setCurrentText(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
        panel->setVisible(shown);
    }

    QFrame* panel = nullptr;
    // Public because dispatchCompany() reads the choice straight from this box.
    QComboBox* company = nullptr;

private:
    CounterContext& counter_;
};

} // namespace

std::unique_ptr<CounterFeature> installDispatch(CounterContext& counter)
{
    auto dispatch = std::make_unique<Dispatch>(counter);
    // Without sale data the feature is still returned, so dispatchCompany() keeps working, but the
    // buttons are left unconnected.
    if (!counter.hasSaleData())
        return dispatch;
    QWidget* window = &counter.counterWindow();
    // The handler copies the counter's pointer and the function, since this lambda is gone once
    // installDispatch returns. With the window as context object the connection ends when the
    // window does. A button the counter does not have is skipped.
    const auto wire = [&counter, window](const QString& name, void (*run)(CounterContext&)) {
        CounterContext* c = &counter;
        if (QAbstractButton* button = counter.counterButton(name))
            QObject::connect(button, &QAbstractButton::clicked, window, ui::guarded([c, run] { run(*c); }));
    };
    wire(u"CapturarCaixa"_s, CapturarCaixaClick);
    wire(u"Check"_s, CheckClick);
    wire(u"BtImprime"_s, BtImprimeClick);
    return dispatch;
}

QString dispatchCompany(const CounterContext& counter)
{
    // The cast is unchecked, so nothing but a Dispatch may be installed under this name. When none
    // is installed the company comes back empty.
    const auto* dispatch = static_cast<const Dispatch*>(counter.feature(QString::fromLatin1(kDispatchFeature)));
    return dispatch ? dispatch->company->currentText() : QString();
}

} // namespace pos::internal
