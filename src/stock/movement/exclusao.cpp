// Deleting a document or one of its lines: every guard is checked and the
// confirmation and release asked before anything changes; then the stock,
// batches, serials and raw materials go back, the ledger and cash rows and
// a linked customer return go, all in one transaction with the row itself.
#include "stock/movement/internal.h"
#include "stock/api/stockrules.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "data/rawmaterialexits.h"
#include <QJsonObject>
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

using namespace internal;

namespace {

// What the reversal of a line needs from its row.
struct DeletedLine {
    QString recno, code, factory, number, company, stockCompany, unit, batch, description;
    double qtde = 0;
};

DeletedLine factsOf(const db::Query& q)
{
    DeletedLine f;
    f.recno = txt(q, u"RECNO"_s);
    f.code = txt(q, u"CODIGO"_s);
    f.factory = txt(q, u"CODIGOFORNECEDOR"_s);
    f.number = txt(q, u"NUMERO"_s);
    f.company = txt(q, u"EMPRESA"_s);
    f.stockCompany = f.company.isEmpty() ? txt(q, u"EMPRESABAIXA"_s) : f.company;
    f.unit = txt(q, u"UNIDADE"_s);
    f.batch = txt(q, u"LOTE"_s);
    f.description = txt(q, u"DESCRICAO"_s);
    f.qtde = num(q, u"QTDE"_s);
    return f;
}

// Goods the customer gave back in an exchange, kept on the sale that took
// them ("X"): their return document moved their stock, the line none.
bool isExchangedLine(const db::Query& line) { return txt(line, u"TIPO"_s) == u"X"_s; }

// The serial panel of a kind lists the serials brought in (seriecp) or
// given out (serievn).
bool entrySerials(Kind kind)
{
    return kind == Kind::Compra || kind == Kind::EntradaInterno || kind == Kind::DevolucaoCliente;
}

// The deletion's write finds the row it gives back as this workstation
// read it, and holds it to its commit: a row another workstation deleted or
// changed meanwhile (its quantity, its mark) refuses the whole write, so that
// its goods never go back twice. The quantity is compared at the four
// places its column keeps: the screen may still hold one typed with more,
// which the row stored rounded.
data::RowGuard lineAsRead(const QString& table, const db::Query& line, const QString& refusal)
{
    const QString qtde = txt(line, u"QTDE"_s);
    return {.table = table,
            .key = {{u"recno"_s, txt(line, u"RECNO"_s)},
                    {u"round(qtde,4)"_s,
                     qtde.isEmpty() ? QJsonValue() : QJsonValue(shell::RoundHalfAwayFromZero(num(line, u"QTDE"_s), 4))},
                    {u"coalesce(tipo,'')"_s, txt(line, u"TIPO"_s)}},
            .refusal = refusal,
            .lock = true};
}

} // namespace

void internal::rawMaterialsBack(db::WriteStatements& w, const QString& storedKind, bool recipes, const QString& company,
                                const QString& number, const QString& recno, data::DocumentRecord& r)
{
    if (!recipes || !w.ok()
        || (storedKind != data::documentKind(Kind::Venda).tipo && storedKind != data::documentKind(Kind::Pedido).tipo))
        return;
    QString error;
    if (!data::layOutRawMaterialsBack(w.connection(), company, number, recno, r, &error))
        w.fail(error);
}

// The guards of one line, before anything is changed; the product row of
// the line's stock company is left in `product` (empty when none).
void TEstoqueArq::lineDeletionGuards(const db::Query& line, db::Query& product, double& quantity)
{
    quantity = 0;
    // A struck-out line gave its goods back when it was struck, and an
    // exchanged line moved none: nothing of it moves, nor is guarded.
    if (isStruckLine(line) || isExchangedLine(line))
        return;
    const Kind kind = screen_.kind();
    const DeletedLine f = factsOf(line);
    const QString nick = nickname(hub_);
    const QString serialTable = entrySerials(kind) ? u"seriecp"_s : u"serievn"_s;
    if (!firstValue(hub_, u"select recno from "_s + serialTable + u" where empresa="_s + db::quote(f.company) + u" and numero="_s
                              + db::quote(f.number) + u" and codigo="_s + db::quote(f.code) + u" limit 1"_s)
             .isEmpty())
        refuse(nick + u" será necessário apagar os seriais associados a "_s + f.number + u" antes de excluir o produto !!!"_s,
               u"Atenção"_s, ui::clRed);
    if (kind == Kind::VendaConsignada) {
        const QString linkedList = linkedDocuments(txt(Venda(), u"DESTINATARIO"_s));
        const QString linked = linkedList.isEmpty()
                                   ? QString()
                                   : firstValue(hub_, u"select numero from vendadet where empresa="_s + db::quote(f.company)
                                                          + u" and numero in ("_s + linkedList + u") and classificacaofiscal="_s
                                                          + db::quote(f.recno) + u" limit 1"_s);
        if (!linked.isEmpty()) {
            screen_.focusGrid(MovementScreen::Grid::Items, QString(), true);
            refuse(nick + u", não é possível excluir este ítem pois está em uso pela devolução de consignação ["_s + linked
                       + u"] verifique !!!"_s,
                   u"Atenção"_s, ui::clRed, u"ERRO"_s);
        }
    }
    quantity = storedLineStock(line, product);
}

double TEstoqueArq::storedLineStock(const db::Query& line, db::Query& product)
{
    if (isStruckLine(line) || isExchangedLine(line))
        return 0;
    const DeletedLine f = factsOf(line);
    if (!locateProduct(hub_, product, u"Codigo"_s, f.code, f.stockCompany) || isService(product)
        || movementFlow(screen_.kind()) == MovementFlow::None)
        return 0;
    double relacao = 1;
    db::Query unit(&hub_.ZivaraRede);
    if (!firstRow(hub_, unit, u"select relacao from unidade where descricao="_s + db::quote(f.unit) + u" limit 1"_s))
        refuse(nickname(hub_) + u", "_s + stock::unitNotRegisteredText(f.unit), u"Atenção"_s, ui::clRed);
    if (f.unit != txt(product, u"UNIDADE"_s))
        relacao = num(unit, u"relacao"_s);
    return shell::TruncateToDecimals(relacao * f.qtde);
}

// The reversal of one line laid out inside a write into the record `r` of
// the document's kind: stock, batch and serials back, then the row deleted
// (or, in the fiscal edition, marked). Its raw materials come back apart
// (rawMaterialsBack).
void TEstoqueArq::reverseLine(db::WriteStatements& w, const db::Query& line, const db::Query& product, double quantity,
                              const QString& table, bool deleteRow, data::DocumentRecord& r)
{
    const Kind kind = screen_.kind();
    const DeletedLine f = factsOf(line);
    const bool fiscal = shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s;
    r.guards.push_back(lineAsRead(table, line,
                                  u"o ítem "_s + f.code + u" de "_s + f.number
                                      + u" foi alterado ou excluído em outra estação, consulte o documento de novo !!!"_s));
    // The row deleted (or, in the fiscal edition, marked) and audited.
    const auto rowGoes = [&] {
        if (fiscal)
            r.changes.push_back({.table = table, .key = {{u"recno"_s, f.recno}}, .set = {{u"tipo"_s, u"R"_s}}});
        else if (deleteRow)
            r.changes.push_back({.table = table, .key = {{u"recno"_s, f.recno}}, .remove = true});
        p_->deletionAudits << u"Excluir Ítem"_s
                           << u"Número:"_s + f.number + u"\r\nCódido:"_s + f.code + u"\r\nDescrição:"_s + f.description;
    };
    if (isStruckLine(line)) {
        // Its goods went back when it was struck out: at most its row goes.
        if (deleteRow && !fiscal)
            rowGoes();
        return;
    }
    // Its return moved its goods: only its row goes.
    if (isExchangedLine(line)) {
        rowGoes();
        return;
    }
    const MovementFlow flow = movementFlow(kind);
    const bool several = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    const int casas = shell::MoneyDecimals();
    // The line's goods go back as its kind moved them: the post signs the
    // move by the kind, so the move undone is the quantity taken back.
    if (product.isOpen() && !product.isEmpty() && quantity != 0) {
        r.estoque.append(QJsonObject{{u"recno"_s, txt(product, u"RECNO"_s)},
                                     {u"codigo"_s, f.code},
                                     {u"empresa"_s, f.stockCompany},
                                     {u"qtde"_s, -quantity},
                                     {u"casas"_s, casas}});
        const QString productType = txt(product, u"TIPOPRODUTO"_s);
        if (productType != u"Locação"_s && !f.batch.trimmed().isEmpty()
            && !hub_.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString())) {
            db::Query batch(&w.connection());
            if (!batch.open(u"select recno from validade where empresa="_s + db::quote(f.stockCompany) + u" and codigo="_s
                            + db::quote(f.code) + u" and lote="_s + db::quote(f.batch) + u" limit 1 for update"_s)) {
                w.fail(batch.lastErrorText(), batch.lastErrorNumber());
                return;
            }
            if (batch.isEmpty())
                p_->itemWarnings << missingBatchText(hub_, f.stockCompany, f.code, f.batch);
            else
                r.lotes.append(QJsonObject{{u"empresa"_s, f.stockCompany},
                                           {u"codigo"_s, f.code},
                                           {u"lote"_s, f.batch},
                                           {u"qtde"_s, -quantity},
                                           {u"casas"_s, casas}});
        }
    }
    if (!f.factory.isEmpty()) {
        if (flow == MovementFlow::Out) {
            // The serial this line took out of stock returns to it.
            db::Query bought(&w.connection());
            if (!bought.open(u"select numero from seriecp where codigobarra="_s + db::quote(f.factory) + u" and empresa="_s
                             + db::quote(f.stockCompany) + u" limit 1"_s)) {
                w.fail(bought.lastErrorText(), bought.lastErrorNumber());
                return;
            }
            if (!bought.isEmpty())
                r.inserts.push_back({u"serie"_s,
                                     {{{u"empresa"_s, f.stockCompany},
                                       {u"codigobarra"_s, f.factory},
                                       {u"codigo"_s, f.code},
                                       {u"numero"_s, bought.field(0).asString()}}},
                                     {u"empresa"_s, u"codigo"_s, u"codigobarra"_s}});
        } else if (flow == MovementFlow::In) {
            data::RowValues held{{u"codigo"_s, f.code}, {u"codigobarra"_s, f.factory}};
            data::RowValues bought{{u"numero"_s, f.number}, {u"codigobarra"_s, f.factory}, {u"codigo"_s, f.code}};
            if (several) {
                held.insert(u"empresa"_s, f.company);
                bought.insert(u"empresa"_s, f.company);
            }
            r.changes.push_back({.table = u"serie"_s, .key = held, .remove = true});
            r.changes.push_back({.table = u"seriecp"_s, .key = bought, .remove = true});
        }
    }
    rowGoes();
}

void TEstoqueArq::ExcluirDevolucao(db::WriteStatements& w, const QString& returnNumber, const QString& company,
                                   const QString& saleNumber, data::DocumentRecord& r)
{
    if (returnNumber.trimmed().isEmpty())
        return;
    db::Query lines(&w.connection());
    if (!lines.open(u"select recno,empresa,codigo,qtde from vendadet where numero="_s + db::quote(returnNumber)
                    + (company.isEmpty() ? QString() : u" and empresa="_s + db::quote(company)) + u" order by codigo"_s)) {
        w.fail(lines.lastErrorText(), lines.lastErrorNumber());
        return;
    }
    if (lines.isEmpty())
        return;
    // The return's goods leave the stock again and the return goes, as a
    // document of its own kind linked to this one.
    const data::DocumentKind& kind = data::documentKind(Kind::DevolucaoCliente);
    data::DocumentRecord gone;
    gone.kind = kind.code.toString();
    gone.numero = returnNumber;
    gone.empresa = company;
    for (lines.first(); !lines.eof(); lines.next()) {
        gone.estoque.append(QJsonObject{{u"codigo"_s, txt(lines, u"codigo"_s)},
                                        {u"empresa"_s, txt(lines, u"empresa"_s)},
                                        {u"qtde"_s, -num(lines, u"qtde"_s)},
                                        {u"casas"_s, shell::MoneyDecimals()}});
        gone.changes.push_back({.table = kind.lines.toString(), .key = {{u"recno"_s, txt(lines, u"recno"_s)}}, .remove = true});
    }
    const auto ofCompany = [&](data::RowValues key) {
        if (!company.isEmpty())
            key.insert(u"Empresa"_s, company);
        return key;
    };
    gone.changes.push_back({.table = kind.header.toString(), .key = ofCompany({{u"Numero"_s, returnNumber}}), .remove = true});
    // Its row in the cash book goes with it, and the serials it put back in
    // stock leave it again.
    gone.changes.push_back({.table = u"caixa"_s, .key = ofCompany({{u"Documento"_s, returnNumber}}), .remove = true});
    gone.changes.push_back({.table = u"serie"_s, .key = ofCompany({{u"Numero"_s, returnNumber}}), .remove = true});
    r.linked.push_back(std::move(gone));
    p_->deletionAudits << u"Exclusão Devolução"_s
                       << u"Exclusão "_s + returnNumber + (company.isEmpty() ? QString() : u" Empresa:"_s + company)
                              + u" Exclusão Referente a Venda "_s + saleNumber;
}

// ------------------------------------------------------------------ a document

void TEstoqueArq::VendaBeforeDelete(db::Query& d)
{
    p_->deleteStatements = {};
    const QString nick = nickname(hub_);
    if (screen_.historyShown())
        refuse(u"Não é Permitido Excluir Histórico !!!"_s, u"Operação Incorreta !!!"_s, ui::clRed);
    if (!screen_.deleteEnabled())
        refuse(nick + u", você não tem direito a Excluir !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    const QString stored = txt(d, u"TIPO"_s), number = txt(d, u"NUMERO"_s), company = txt(d, u"EMPRESA"_s);
    const QString placa = txt(d, u"PLACA"_s);
    const auto headerExists = [&](const QString& other) {
        return !firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(company) + u" and numero="_s
                                     + db::quote(other) + u" limit 1"_s)
                    .isEmpty();
    };
    QString returnNumber;
    if (stored == u"1"_s || stored == u"6"_s) {
        if (shell::ParseIntegerText(txt(d, u"NF"_s)) > 0)
            refuse(nick + u", esta venda já tem número de nota fiscal e não deve ser excluída e sim cancelada !!!"_s, u"Atenção"_s,
                   ui::clRed, u"ERRO"_s);
        if (placa.startsWith(data::kind::Dispatch) && headerExists(placa))
            refuse(nick + u", não é possível excluir esta Venda pois existe a expedição de Número ["_s + placa
                       + u"], será necessário primeiro excluir esta Expedição !!!"_s,
                   u"Atenção"_s, ui::clRed, u"ERRO"_s);
        if (placa.startsWith(data::kind::CustomerReturn))
            returnNumber = placa;
    }
    if (stored == u"A"_s) {
        if (const QString linked = linkedHeaderFound(hub_, company, txt(d, u"DESTINATARIO"_s)); !linked.isEmpty())
            refuse(nick + u", não é possível excluir esta Venda pois existe uma devolução de consignação ["_s + linked
                       + u"] verifique !!!"_s,
                   u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }
    // Every line's guards before the question.
    db::Query& lines = Detalhe();
    const QString table = tableOf(lines, state.TabelaDetalhe);
    const auto lineRows = std::make_shared<db::Query>(&hub_.ZivaraRede);
    db::Query& rows = *lineRows;
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede,
                                      u"select * from "_s + table + u" where numero="_s + db::quote(number) + u" and (empresa="_s
                                          + db::quote(company) + u" or empresa is null or empresa='') order by codigo,recno"_s,
                                      false))
        refuse(nick + u", não foi possível ler os produtos de "_s + number + u" !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    const auto products = std::make_shared<std::vector<std::unique_ptr<db::Query>>>();
    std::vector<double> quantities;
    for (rows.first(); !rows.eof(); rows.next()) {
        products->push_back(std::make_unique<db::Query>(&hub_.ZivaraRede));
        double q = 0;
        lineDeletionGuards(rows, *products->back(), q);
        quantities.push_back(q);
    }
    // The ledger rows named in the question: the loaded ones, and the
    // document's own freight payable made out to a carrier, unless paid.
    db::Query& ledger = dataset(u"RecPag"_s);
    QString list;
    const auto named = [&](const QString& document, double amount) {
        list += u" ( Documento:"_s + document + u" Valor: "_s + shell::FormatNumberText(amount, shell::MoneyDecimals()) + u" ) "_s;
    };
    // Only the document's own rows go; a sale settled on the customer's
    // account takes its share off the account row the grid shows.
    const QString nf = txt(d, u"NF"_s);
    QStringList ledgerRecnos;
    double ownAmount = 0;
    bool onAccount = false;
    if (ledger.isOpen())
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            if (!ownLedgerDocument(txt(ledger, u"DOCUMENTO"_s), number, nf)) {
                onAccount = onAccount || txt(ledger, u"DOCUMENTO"_s) == data::ledger::CustomerAccount;
                continue;
            }
            named(txt(ledger, u"DOCUMENTO"_s), num(ledger, u"VALORPREVISTO"_s));
            ledgerRecnos << txt(ledger, u"RECNO"_s);
            ownAmount += num(ledger, u"VALORPREVISTO"_s);
        }
    const double total = num(d, u"TOTAL"_s);
    if (onAccount && total - ownAmount >= 0.005)
        named(data::ledger::CustomerAccount, total - ownAmount);
    QStringList freightRecnos;
    for (const auto& [recno, amount] : openFreightPayables(hub_, number, company, ledgerFromHistory() ? QStringList() : ledgerRecnos)) {
        named(freightDocument(number), amount);
        freightRecnos << recno;
    }
    const bool hasLines = !rows.isEmpty(), hasLedger = !list.isEmpty();
    if (hasLines || hasLedger) {
        const QString lead = nick + u" Você está prestes a Excluir um Movimento de Estoque, isso Fará com que todos os "_s;
        const QString text = hasLines && hasLedger ? u"produtos abaixo relacionados e os lançamentos em Contas "_s + list
                                                         + u" referentes a este, Sejam Excluidos, Confirma ?"_s
                             : hasLines ? u"produtos abaixo relacionados referentes a este, Sejam Excluidos, Confirma ?"_s
                                        : u"lançamentos em Contas "_s + list + u" referentes a este, Sejam Excluidos, Confirma ?"_s;
        if (ui::ShowMessageBox(lead + text, u"Operação Perigosa"_s, u"ERRO1"_s, 0, ui::clYellow, 0) != u"SIM"_s)
            ui::quietAbort();
    }
    state.ExcluindoDocumento =
        hub_.rights().AuthorizeBySupervisor(u"Exclusão de Movimento"_s, state.DireitoExcluir,
                                            u"Movimento Excluído Número:"_s + number + u" Fornecedor/Cliente:"_s + txt(d, u"CLIENTE"_s)
                                                + u" Nota Fiscal:"_s + txt(d, u"NF"_s),
                                            true, ui::clTeal, 0);
    if (!state.ExcluindoDocumento)
        ui::quietAbort();

    // One write, laid out now and written with the header row's own
    // delete: the ledger rows, the lines, the cash rows, the linked return,
    // then the header.
    const QString ledgerTable = ledgerFromHistory() ? u"hstconta"_s : u"recpag"_s;
    const QString customer = txt(d, u"CLIENTE"_s);
    const bool returnFollows = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) != u"CINELAR"_s;
    p_->deleteWhat = number;
    const Kind kind = screen_.kind();
    const QString headerTable = tableOf(d, state.TabelaCabecalho), headerRecno = txt(d, u"RECNO"_s);
    p_->deleteStatements = [=, this](db::WriteStatements& w) {
        p_->deletionAudits.clear();
        p_->itemWarnings.clear();
        // Laid out under the write and posted by the document's kind, with
        // the header row's own delete after it.
        const data::DocumentKind& k = data::documentKind(kind);
        data::DocumentRecord r;
        r.kind = k.code.toString();
        r.numero = number;
        r.empresa = company;
        // The header as it stands, held to the commit: deleted meanwhile by
        // another workstation, its goods went back then and nothing is
        // written again.
        r.guards.push_back({.table = headerTable,
                            .key = {{u"recno"_s, headerRecno}},
                            .refusal = u"o documento "_s + number + u" já foi excluído em outra estação !!!"_s,
                            .lock = true});
        // The ledger and cash rows go with it, whatever kind wrote them; the
        // share on the customer's account is reckoned before its own rows go.
        if (!ledgerFromHistory())
            takeAccountShare(w, company, customer, number, nf, total, onAccount, r);
        for (const QString& recno : ledgerRecnos)
            w.exec(u"delete from "_s + ledgerTable + u" where recno="_s + db::quote(recno));
        for (const QString& recno : freightRecnos)
            w.exec(deleteOpenPayableSql(recno));
        w.exec(u"delete from recpag where Empresa="_s + db::quote(company) + u" and cliente="_s + db::quote(customer) + u" and documento like '"_s
               + db::likeEscape(number) + u"%'"_s);
        w.exec(u"delete from caixa where Empresa="_s + db::quote(company) + u" and Documento like '"_s + db::likeEscape(number)
               + u"%'"_s);
        int i = 0;
        for (lineRows->first(); !lineRows->eof() && w.ok(); lineRows->next(), ++i)
            reverseLine(w, *lineRows, *(*products)[size_t(i)], quantities[size_t(i)], table, true, r);
        rawMaterialsBack(w, stored, !remembered.KitPrimaVazia, company, number, QString(), r);
        if (returnFollows)
            ExcluirDevolucao(w, returnNumber, company, number, r);
        postInWrite(w, k, r);
    };
    state.ExcluindoDocumento = false;
    hub_.panels().ShowStatusPanel(u"Excluindo... Aguarde um Instante..."_s);
}

void TEstoqueArq::postInWrite(db::WriteStatements& w, const data::DocumentKind& kind, const data::DocumentRecord& r)
{
    if (!w.ok())
        return;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    if (!data::post(dm, kind, r, nullptr, {.audit = u"Exclusão de Movimento"_s, .subject = r.numero}))
        w.fail(dm.lastWriteError.isEmpty() ? u"falha"_s : dm.lastWriteError);
}

void TEstoqueArq::writeDeletion(db::Query&, const QString& statement)
{
    const std::function<void(db::WriteStatements&)> statements = std::exchange(p_->deleteStatements, {});
    const bool written = data::run(data::moduleOf(hub_), u"Exclusão de Movimento"_s, [&](db::WriteStatements& w) {
        if (statements)
            statements(w);
        if (w.ok() && !statement.isEmpty())
            w.exec(statement);
    }, u"Falha ao excluir "_s + p_->deleteWhat);
    if (!written)
        deletionFailed();
}

void TEstoqueArq::deletionFailed()
{
    hub_.panels().ShowStatusPanel(QString());
    p_->deletionAudits.clear();
    p_->itemWarnings.clear();
    say(nickname(hub_) + u", não foi possível excluir, nada foi alterado: "_s + serverText(data::moduleOf(hub_).lastWriteError),
        u"Atenção"_s, ui::clRed, u"ERRO"_s);
    ui::quietAbort();
}

void TEstoqueArq::deletionWritten()
{
    const QStringList audits = std::exchange(p_->deletionAudits, {});
    for (qsizetype i = 0; i + 1 < audits.size(); i += 2)
        hub_.auditLog().WriteAuditLog(audits[i], audits[i + 1]);
    for (const QString& w : std::exchange(p_->itemWarnings, {}))
        say(w, u"Atenção"_s, ui::clRed);
}

void TEstoqueArq::VendaAfterDelete(db::Query&)
{
    hub_.panels().ShowStatusPanel(QString());
    deletionWritten();
    screen_.MontaDetalhe();
    screen_.focusGrid(MovementScreen::Grid::Header, QString(), true);
}

// ------------------------------------------------------------------ a line

void TEstoqueArq::VendaDetBeforeDelete(db::Query& d)
{
    p_->deleteStatements = {};
    const Kind kind = screen_.kind();
    const QString nick = nickname(hub_);
    db::Query& venda = Venda();
    if (kind == Kind::DevolucaoConsignada && txt(venda, u"PLACA"_s).contains(data::kind::Sale))
        refuse(nick + u" não é possível excluir uma devolução que já foi convertida !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    if (screen_.historyShown())
        refuse(u"Não é Permitido Excluir Histórico !!!"_s, u"Operação Incorreta !!!"_s, ui::clRed);
    if (!screen_.deleteEnabled() && !screen_.invoicingShown())
        ui::quietAbort();
    const bool fiscal = shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s;
    if (fiscal && isStruckLine(d))
        refuse(nick + u", este ítem já foi excluído: ele fica riscado no documento e seu estoque já voltou. Nada foi alterado !!!"_s,
               u"Atenção"_s, ui::clRed, u"ERRO"_s);
    // Guards first, then the release.
    const auto productRow = std::make_shared<db::Query>(&hub_.ZivaraRede);
    double quantity = 0;
    lineDeletionGuards(d, *productRow, quantity);
    if (!hub_.rights().UserHasRight(u"MovimentoExcluirItem"_s) && !state.ExcluindoDocumento && !state.CancelamentoEmCurso
        && !hub_.rights().AuthorizeBySupervisor(u"Exclusão de Ítem"_s, u"MovimentoExcluirItem"_s,
                                                u"Liberada Exclusão do ítem"_s + txt(d, u"CODIGO"_s) + u" do Movimento="_s
                                                    + txt(d, u"NUMERO"_s) + u" Cliente / Fornecedor = "_s + txt(venda, u"CLIENTE"_s),
                                                true, ui::clTeal, 0))
        ui::quietAbort();
    const QString table = tableOf(d, state.TabelaDetalhe);
    p_->deleteWhat = txt(d, u"NUMERO"_s) + u" "_s + txt(d, u"CODIGO"_s);
    // The line's reversal, written before its row's own delete.
    p_->deleteStatements = [=, this, &d](db::WriteStatements& w) {
        p_->deletionAudits.clear();
        p_->itemWarnings.clear();
        const data::DocumentKind& k = data::documentKind(kind);
        data::DocumentRecord r;
        r.kind = k.code.toString();
        r.numero = txt(d, u"NUMERO"_s);
        r.empresa = txt(d, u"EMPRESA"_s);
        reverseLine(w, d, *productRow, quantity, table, false, r);
        const QString lineCompany = txt(d, u"EMPRESA"_s).isEmpty() ? txt(Venda(), u"EMPRESA"_s) : txt(d, u"EMPRESA"_s);
        rawMaterialsBack(w, txt(Venda(), u"TIPO"_s), !remembered.KitPrimaVazia, lineCompany, txt(d, u"NUMERO"_s),
                         txt(d, u"RECNO"_s), r);
        postInWrite(w, k, r);
    };
    if (fiscal) {
        // The fiscal edition keeps the line, marked: the reversal is the
        // whole write, and the dataset deletes nothing.
        writeDeletion(d, QString());
        hub_.sql().OpenQueryRetrying(d, hub_.ZivaraRede, d.sql, false);
        VendaDetAfterDelete(d);
        ui::quietAbort();
    }
}

void TEstoqueArq::VendaDetAfterDelete(db::Query& d)
{
    deletionWritten();
    const int at = d.recNo();
    db::Query& venda = Venda();
    if (venda.isOpen() && !venda.isEmpty()) {
        // The header's totals from the lines left, as a line's post makes them.
        const data::RowValues set = totalsOfLines(d);
        Suspended quiet(*this, venda);
        if (!set.isEmpty()) {
            putTotals(venda, set);
            venda.post();
        }
    }
    if (at > 0)
        d.moveTo(std::min(at, d.recordCount()));
    showItemCount(d.recordCount());
}

} // namespace stock
