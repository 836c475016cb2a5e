/*
 * Prints the ledger's papers, or opens the screens that print them, for the rows in the ledger
 * screen's `RecPag` query. The screen keys are bound at the end of the code to handlers that run
 * over the ledger screen that asked. The bills on the pre-printed layout pass through the local
 * table `impdup`, refilled on each run and then read back by the form. The two service invoices
 * first refuse a document that is a sale, then work out the invoice number, and only then prepare
 * their local tables and open the invoice screen. Handlers that open another screen refresh the
 * ledger afterwards.
 */
#include "finance/ledger/ledgerbills.h"
#include "finance/ledger/cprcontas.h"
#include "data/posting.h"
#include "finance/ledger/ledgeroperations.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/fatura.h"
#include "printing/api/preview.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/invoicenumber.h"
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

QString billsNickname(shell::HubContext& hub) { return shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario); }

// The invoice number of the row whose `nf` is given, the counter `column`
// read only when the row has no number of its own; none when the server
// does not give the counter, after its message.
std::optional<QString> rowInvoiceNumber(shell::HubContext& hub, const QString& nf, const QString& column)
{
    // With a number of its own the row does not touch the network counter; the 0 passed on is a
    // filler that `ledgerInvoiceNumber` does not use in this case.
    if (shell::ParseIntegerText(nf) != 0)
        return ledgerInvoiceNumber(nf, 0);
    // An empty result must stop the caller: going on with 0 in its place would print the invoice
    // as 000001.
    const std::optional<qint64> counter = shell::readInvoiceCounter(hub.ZivaraRede, column);
    if (!counter)
        return std::nullopt;
    return ledgerInvoiceNumber(nf, *counter);
}

} // namespace

QString ledgerInvoiceNumber(const QString& nf, qint64 counter)
{
    // The counter stands at the last number spent, so the next one is one more: `nf` "123" gives
    // 000123, while an `nf` that parses to 0 with the counter at 41 gives 000042.
    const qint64 own = shell::ParseIntegerText(nf);
    return shell::FormatZeroPadded(own != 0 ? own : counter + 1, 6);
}

// The result reads the other way round from the name: true lets the caller go on, false means a
// sale was found and the user has already been told, so the caller only has to return.
bool ExisteMovimento(shell::HubContext& hub, const QString& documento)
{
    db::Query q(&hub.ZivaraRede);
    // Only a query that opened is asked whether it is empty, and only a sale actually found blocks
    // the invoice. The document is cut to its bill number first, because `venda` is searched by
    // that number and not by the instalment's full text.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select numero from venda where numero="_s + db::quote(printing::billNumberOf(documento))
                                         + u" limit 1"_s,
                                     false)
        || q.isEmpty())
        return true;
    ui::ShowMessageBox(billsNickname(hub)
                           + u", não possível imprimir Nota Fiscal de evento que possue Movimentação associada, faça isso pelo "
                             "Movimento de Estoque !!!"_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    return false;
}

// Gathers one values group per row and writes them all with a single insert. The rows come from
// the list the screen itself shows, so its position is noted before the walk and put back after
// it.
void MontaDuplicata(shell::HubContext& hub, db::Query& list)
{
    db::Query impDup(&hub.ZivaraLocal);
    // Opened first: a workstation without the table gets it.
    hub.sql().OpenQueryRetrying(impDup, hub.ZivaraLocal, u"select * from impdup limit 0"_s, true);
    // Bills of an earlier run would otherwise print again, since the form reads the whole table.
    hub.ZivaraLocal.execute(u"delete from impdup"_s);
    QStringList values;
    const int keep = list.recNo();
    for (list.first(); !list.eof(); list.next()) {
        QString nome, endereco, bairro, cep, cidade, uf, inscricao, fone, cpfcgc;
        db::Query c(&hub.ZivaraRede);
        // The client is looked up by `fantasia`, the name the ledger row carries. When none is
        // found the texts stay empty and the bill is still written, with its values and dates.
        if (hub.sql().OpenQueryRetrying(c, hub.ZivaraRede,
                                        u"select * from cliente where fantasia="_s + db::quote(list.textOf(u"Cliente"_s))
                                            + u" limit 1"_s,
                                        false)
            && !c.isEmpty()) {
            const auto t = [&c](const char16_t* f) { return c.textOf(QString::fromUtf16(f)); };
            nome = t(u"NOME");
            endereco = printing::streetAndNumber(t(u"ENDERECO"), t(u"NUMERO"));
            bairro = t(u"BAIRRO");
            cep = t(u"CEP");
            cidade = t(u"CIDADE");
            uf = t(u"UF");
            inscricao = t(u"INSCRICAOESTADUAL");
            // The commercial phone goes first and the home phone stands in when it is blank; the
            // next line chooses between `CGC` and `CPF` in the same way.
            fone = t(u"FONECOMERCIAL").trimmed().isEmpty() ? t(u"FONERESIDENCIAL") : t(u"FONECOMERCIAL");
            cpfcgc = t(u"CGC").trimmed().isEmpty() ? t(u"CPF") : t(u"CGC");
        }
        const double value = list.numberOf(u"ValorPrevisto"_s);
        const QString documento = list.textOf(u"Documento"_s);
        // The order here must follow the column list of the insert below, sixteen values for
        // sixteen columns; a change to one needs the same change in the other. The value stands
        // twice because each row is billed alone: the invoice total and the bill's own value are
        // the same.
        values << u"("_s
                      + QStringList{db::sqlDate(list.fieldByName(u"DataDocumento"_s).asDate()), db::quote(nome), db::quote(endereco),
                                    db::quote(bairro), db::quote(cep), db::quote(cidade), db::quote(uf), db::quote(inscricao),
                                    db::quote(fone), db::quote(cpfcgc), shell::FormatSqlFloat(value), shell::FormatSqlFloat(value),
                                    db::quote(documento), db::sqlDate(list.fieldByName(u"DataVencimento"_s).asDate()),
                                    db::quote(shell::SpellAmount(value).toUpper()), db::quote(printing::billNumberOf(documento))}
                            .join(u',')
                      + u')';
    }
    // Without this the screen would be left past its last row after printing. A position of 0 or
    // less is no row to return to.
    if (keep > 0)
        list.moveTo(keep);
    // An empty list must skip the insert, as `values` with no group after it is not valid SQL.
    if (!values.isEmpty())
        hub.ZivaraLocal.execute(u"insert into impdup (EMISSAO,CLIENTE,ENDERECO,BAIRRO,CEP,MUNICIPIO,UF,INSCRICAOESTADUAL,FONEFAX,"
                                "CPFCGC,VALORFATURA,VALORDUPLICATA,DUPLICATA,VENCIMENTOFATURA,EXTENSO,FATURA) values "_s
                                + values.join(u','));
}

// Works on the current row alone and fills the form straight from it, without `impdup`. A mode
// other than "P", an empty one included, gives the preview.
void FaturaCompleta(shell::HubContext& hub, TCprContas& screen, const QString& mode)
{
    db::Query& row = screen.dados().RecPag;
    if (!row.isOpen() || row.isEmpty())
        return;
    auto form = std::make_shared<printing::TFaturaCompleta>();
    form->fill(hub, row);
    form->Monta();
    printing::PreVisualizaNovo(&screen, form, mode == u"P" ? u"P"_s : u"V"_s, {}, u"N"_s, nullptr, &hub);
}

// Bills every row of the list, not just the current one. `MontaDuplicata` has to run before
// `impdup` is opened, or the form would load the bills of the run before.
void Fatura(shell::HubContext& hub, TCprContas& screen, const QString& mode)
{
    db::Query& list = screen.dados().RecPag;
    if (!list.isOpen() || list.isEmpty())
        return;
    MontaDuplicata(hub, list);
    db::Query impDup(&hub.ZivaraLocal);
    hub.sql().OpenQueryRetrying(impDup, hub.ZivaraLocal, u"select * from impdup"_s, true);
    auto form = std::make_shared<printing::TQrNotaFatura>();
    form->load(impDup);
    form->ConfigNota(hub.ZivaraLocal);
    form->Monta();
    printing::PreVisualizaNovo(&screen, form, mode == u"P" ? u"P"_s : u"V"_s, {}, u"N"_s, nullptr, &hub);
}

void NotaFiscalServicoPrint(shell::HubContext& hub, TCprContas& screen)
{
    db::Query& row = screen.dados().RecPag;
    // The sale check stands last because it needs a current row to read and may show a message.
    if (!row.isOpen() || row.isEmpty() || !ExisteMovimento(hub, row.textOf(u"Documento"_s)))
        return;
    // The marked rows; with none, the row under the cursor.
    QStringList marked = LedgerOperations(hub, screen.dados().today()).marked();
    if (marked.isEmpty())
        marked << row.textOf(u"Recno"_s);
    QStringList quoted;
    for (const QString& r : marked)
        quoted << u"recno="_s + db::quote(r);
    // Marks 12 and 15 give a condition of the form (recno=12 or recno=15). The parentheses are
    // needed for the company filter added below: `and` binds tighter than `or`, so without them it
    // would hold only for the last mark.
    QString sql = u"select * from recpag where ("_s + quoted.join(u" or "_s) + u')';
    if (shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa))
        sql += u" and empresa="_s + db::quote(row.textOf(u"Empresa"_s));
    // The counter the invoice's print moves (the goods counter under one numbering).
    const QString counter = shell::cfg::isOn(hub, shell::cfg::networkOption::notafiscalunificada) ? u"NumNotaFiscal"_s
                                                                                                 : u"NumNotaFiscalServico"_s;
    // The number comes from the current row's `nf`, even when several marked rows go onto the
    // invoice.
    const std::optional<QString> number = rowInvoiceNumber(hub, row.textOf(u"nf"_s), counter);
    if (!number)
        return;
    db::Query layout(&hub.ZivaraLocal);
    // Opened ahead of the update with the same last argument as `impdup` above, so that the table
    // is there to be updated; its fields are not read here.
    hub.sql().OpenQueryRetrying(layout, hub.ZivaraLocal, u"select Obs1,obs2,obs3,obs4,obs5,obs6,NomeServico,JurosAtraso from confignsf"_s,
                                true);
    hub.sql().ExecLocalSql(u"update confignsf set NomeServico="_s + db::quote(u"Prestação de Serviço "_s));
    const QString iss = shell::FormatNumberText(shell::ParseFloatText(shell::cfg::get(hub.settings, shell::cfg::IssPadrao)), 2);
    // The arguments go by position. The rows travel as the SQL text built above, so the invoice
    // screen selects them itself.
    shell::Screens::open(hub, printing::screens::NotaServicoShow,
                         {u"Nota Fiscal Serviços"_s, data::kind::ServiceOrder, *number, screen.dados().workingDate().toString(u"dd/MM/yyyy"_s), iss, sql,
                          QString()},
                         &screen);
    // The rows show the number their invoice spent.
    screen.RefreshClick();
}

void NotaFiscalServicoProduto(shell::HubContext& hub, TCprContas& screen)
{
    db::Query& row = screen.dados().RecPag;
    if (!row.isOpen() || row.isEmpty() || !ExisteMovimento(hub, row.textOf(u"Documento"_s)))
        return;
    // This invoice takes its number from `NumNotaFiscal` whatever the unified numbering option
    // says, unlike the service invoice above.
    const std::optional<QString> number = rowInvoiceNumber(hub, row.textOf(u"nf"_s), u"NumNotaFiscal"_s);
    if (!number)
        return;
    shell::cfg::set(hub.settings, shell::cfg::NomeCliente, QString());
    db::Query tmp(&hub.Tmp);
    // Both work tables are emptied so that the invoice holds just the one service line inserted
    // below.
    tmp.exec(u"delete from detalhe"_s);
    tmp.exec(u"delete from servico"_s);
    // The amount received wins once there is one: received 0 and expected 150 bills 150, received
    // 145 bills 145.
    const double amount = row.numberOf(u"ValorReal"_s) > 0 ? row.numberOf(u"ValorReal"_s) : row.numberOf(u"ValorPrevisto"_s);
    // The quantity is fixed at 1, so price and total are the same amount. The line's own `iss` is
    // 0; the default rate goes to the screen as an argument.
    tmp.exec(u"insert into servico (descricao,precovenda,total,qtde,iss,unidade) values ("_s + db::quote(row.textOf(u"Historico"_s))
             + u","_s + shell::FormatSqlFloat(amount) + u","_s + shell::FormatSqlFloat(amount) + u",1,0,'UND')"_s);
    shell::cfg::set(hub.settings, shell::cfg::NomeCliente, row.textOf(u"Cliente"_s));
    shell::Screens::open(hub, printing::screens::MostrarNotaFiscal,
                         {*number, row.textOf(u"Empresa"_s), u"Ravodad"_s, shell::cfg::get(hub.settings, shell::cfg::IssPadrao),
                          u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, QString(), row.textOf(u"Recno"_s)},
                         &screen, u"Dados Complementares da Nota Fiscal"_s);
    screen.RefreshClick();
}

void BtReciboClick(shell::HubContext& hub, TCprContas& screen)
{
    db::Query& row = screen.dados().RecPag;
    auto* grid = screen.findChild<QTableView*>(u"DbgRecPag"_s);
    // Marks are required here, with no falling back to the current row as the service invoice
    // does.
    if (LedgerOperations(hub, screen.dados().today()).marked().isEmpty() || !row.isOpen() || row.isEmpty()) {
        ui::ShowMessageBox(billsNickname(hub)
                               + u", você tem que dar duplo click sobre o Evento que quer emitir Recibo !!!, só é possível emitir "
                                 "um recibo por vez !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        // The focus is given back before the abort, since the handler does not go on after it. The
        // grid is found by its object name and may be null.
        if (grid)
            grid->setFocus();
        ui::quietAbort();
    }
    shell::Screens::open(hub, finance::screens::MontaRecibo, {screen.receiptParty(), row.textOf(u"Tipo"_s)}, &screen);
    screen.RefreshClick();
    if (grid)
        grid->setFocus();
}

void registerLedgerBillScreens()
{
    // Each runs over the ledger screen that asks; the print items take the output mode.
    using Item = void (*)(shell::HubContext&, TCprContas&, const QStringList&);
    // The lambdas capture nothing, which is what lets them turn into the plain function pointer
    // `Item`. The output mode is the second argument; `value(1)` gives an empty text when it is
    // absent, and that previews.
    const std::pair<QLatin1String, Item> items[] = {
        {finance::screens::BtReciboClick, [](shell::HubContext& h, TCprContas& s, const QStringList&) { BtReciboClick(h, s); }},
        {finance::screens::FaturaCompleta,
         [](shell::HubContext& h, TCprContas& s, const QStringList& a) { FaturaCompleta(h, s, a.value(1)); }},
        {finance::screens::MontaDuplicata, [](shell::HubContext& h, TCprContas& s, const QStringList& a) { Fatura(h, s, a.value(1)); }},
        {finance::screens::NotaFiscalServicoPrint,
         [](shell::HubContext& h, TCprContas& s, const QStringList&) { NotaFiscalServicoPrint(h, s); }},
        {finance::screens::NotaFiscalServicoProduto,
         [](shell::HubContext& h, TCprContas& s, const QStringList&) { NotaFiscalServicoProduto(h, s); }}};
    for (const auto& [key, entry] : items) {
        // A plain name: clang before 16 cannot capture a structured binding in a lambda.
        const Item item = entry;
        shell::Screens::registerOpener(key, [item](const shell::ScreenRequest& r) {
            // The cast gives null for no parent or for one of another type, and the request then
            // does nothing.
            if (auto* screen = qobject_cast<TCprContas*>(r.parent))
                item(r.hub, *screen, r.args);
        });
    }
}

} // namespace finance::internal
