// The serial numbers and batches of an item line, as the serial and batch
// panels enter them: the serial stock follows every serial saved or
// removed, in one write with its row.
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

using namespace internal;

namespace {

// The panel lists the serials brought in when its dataset reads seriecp.
bool entrySide(const db::Query& serials)
{
    // The table being read decides the side: seriecp, in any letter case, is the way in, and
    // another table is the way out. The post, the write and the delete all branch on this answer.
    return tableOf(serials, QString()).toLower() == u"seriecp"_s;
}

} // namespace

// A new serial row is tied to the item line it is entered under. A company already in the row is
// kept and taken from the document only when empty; number and code are overwritten from the line.
void TEstoqueArq::SerieCpAfterInsert(db::Query& d)
{
    if (txt(d, u"EMPRESA"_s).isEmpty())
        d.fieldByName(u"EMPRESA"_s).setAsString(txt(Venda(), u"EMPRESA"_s));
    d.fieldByName(u"NUMERO"_s).setAsString(txt(Detalhe(), u"NUMERO"_s));
    d.fieldByName(u"CODIGO"_s).setAsString(txt(Detalhe(), u"CODIGO"_s));
}

// An edit is refused outright because serie holds the barcode as it was first written. Deleting
// and entering again passes through the handlers that move serie together with the row.
void TEstoqueArq::SerieCpBeforeEdit(db::Query&)
{
    refuse(u"Não é possível alterar um Código de Barra é necessário excluir e lançar outra vez !!!"_s, u"Atenção"_s, ui::clRed);
}

// Checks the row and, when it passes, leaves in p_->serial the facts writeSerial works from; no
// table is written here. The facts are emptied first, so a refused row cannot leave behind those
// of an earlier one.
void TEstoqueArq::SerieCpBeforePost(db::Query& d)
{
    p_->serial = {};
    p_->serialCounted = false;
    const bool inserting = d.state() == db::DatasetState::Insert;
    // Drops a row being inserted before aborting, so a serial that cannot be accepted does not
    // stay pending in the panel. A row in another state is kept. quietAbort throws, so nothing
    // after a call to this runs.
    const auto stopAndDrop = [&](const QString& text) {
        say(text, u"Atenção"_s, ui::clRed);
        if (inserting)
            d.cancel();
        ui::quietAbort();
    };
    const QString company = txt(d, u"EMPRESA"_s);
    // The company is looked up only when the multi-company setting is "S"; otherwise the text in
    // the row is taken as it is.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s
        && firstValue(hub_, u"select descricao from empresa where descricao="_s + db::quote(company) + u" limit 1"_s).isEmpty())
        refuse(u"Empresa ["_s + company + u"]  não Encontrada !!!"_s, u"Atenção"_s, ui::clRed);
    const int discard = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::DescartarDigitos)));
    // Cuts the configured number of leading characters and keeps at most 30 of the rest: with 3 to
    // discard, "ABC12345" becomes "12345". This comes before the blank test, so a barcode no
    // longer than the discarded part is refused as blank.
    if (discard > 0)
        d.fieldByName(u"CODIGOBARRA"_s).setAsString(txt(d, u"CODIGOBARRA"_s).mid(discard, 30));
    const QString barcode = txt(d, u"CODIGOBARRA"_s);
    if (barcode.trimmed().isEmpty())
        stopAndDrop(u"Não é possível gravar um Código em Branco !!!"_s);
    const bool entry = entrySide(d);
    if (entry) {
        // The same serial comes in again only on another kind of document.
        db::Query first(&hub_.ZivaraRede);
        // A row that already has a RECNO leaves itself out of the search. The document kinds are
        // compared by the first two characters of the number: with "AB10" found, a new "AB25" is
        // refused and "CD25" goes on.
        if (firstRow(hub_, first, u"select Codigo,Empresa,Numero from seriecp where CodigoBarra="_s + db::quote(barcode)
                                      + (txt(d, u"RECNO"_s).isEmpty() ? QString() : u" and recno<>"_s + db::quote(txt(d, u"RECNO"_s)))
                                      + u" order by recno limit 1"_s)
            && txt(first, u"Numero"_s).left(2) == txt(d, u"NUMERO"_s).left(2))
            refuse(u"Este Código de Barra já existe para o produto ("_s + txt(first, u"Codigo"_s) + u" "_s + txt(first, u"Empresa"_s)
                       + u" "_s + txt(first, u"Numero"_s) + u") !!!"_s,
                   u"Atenção"_s, ui::clRed);
    } else if (firstValue(hub_, u"select recno from serie where CodigoBarra="_s + db::quote(barcode) + u" limit 1"_s).isEmpty()) {
        // On the way out the serial must have a row in serie, since that row is what the write
        // then changes.
        stopAndDrop(u"este número de série não está disponível para venda !!!"_s);
    }
    // The count goes up before the test and is put back on refusal. With a maximum of 3 and 3
    // already entered, the fourth raises it to 4, returns it to 3, and the message adds 1 again to
    // show 4.
    if (inserting && ++state.SeriesLancadas > state.SeriesMaximo) {
        --state.SeriesLancadas;
        // A screen kind not in this table yields an empty word in the message, not an error.
        static const QHash<Kind, QString> words{{Kind::Compra, u"Compra"_s},
                                                {Kind::CompraConsignada, u"Compra Consignada"_s},
                                                {Kind::EntradaInterno, u"Entrada Interna"_s},
                                                {Kind::DevolucaoCliente, u"Devolução Cliente"_s}};
        stopAndDrop(u"A quantidade de Números de Série ["_s + QString::number(state.SeriesLancadas + 1)
                    + u"] está maior que a quantidade da "_s + words.value(screen_.kind()) + u" ["_s
                    + shell::FormatGeneral(num(Detalhe(), u"QTDE"_s)) + u"], Inclusão Abortada !!!"_s);
    }

    // The serial stock moves in the write of the row, after it; a serial
    // not written is not counted.
    SerialFacts& f = p_->serial;
    f.entry = entry;
    f.company = company;
    f.code = txt(d, u"CODIGO"_s);
    f.barcode = barcode;
    f.number = txt(d, u"NUMERO"_s);
    f.lineRecno = txt(Detalhe(), u"RECNO"_s);
    // The new serial is already in the count here. For a line of 5, the fourth serial leaves 1 and
    // the fifth leaves 0, which is what writeSerial tests to mark the line.
    f.remaining = num(Detalhe(), u"QTDE"_s) - state.SeriesLancadas;
    p_->itemWhat = f.number + u" "_s + barcode;
    p_->itemWarnings.clear();
    // Marks that the count was raised for a row not yet written. writeSerial clears the mark only
    // once the post has succeeded.
    p_->serialCounted = inserting;
}

// Builds one record holding the serial's row and its effects on other tables, then posts it as a
// unit. It relies on the facts left by SerieCpBeforePost, so it must not run without that check
// before it.
std::uint64_t TEstoqueArq::writeSerial(db::Query& d)
{
    const SerialFacts& f = p_->serial;
    data::LineRecord r;
    r.table = tableOf(d, u"seriecp"_s);
    r.recno = txt(d, u"RECNO"_s);
    const data::RowValues row = rowValues(d);
    // Only the changed columns are sent, under upper-case names. RECNO is taken out again because
    // it travels separately in r.recno, where an empty value means a new row.
    for (const QString& column : d.changedFields())
        r.row.insert(column.toUpper(), row.value(column.toUpper()));
    r.row.remove(u"RECNO"_s);
    if (f.entry) {
        // The item line is marked "R" while serials are still to be entered and "G" once none
        // remain. With a quantity of 2, the first serial writes "R" and the second "G".
        r.changes.push_back({u"vendadet"_s, {{u"recno"_s, f.lineRecno}}, {}, {{u"converte"_s, f.remaining > 0 ? u"R"_s : u"G"_s}}});
        r.inserts.push_back({u"serie"_s,
                             {{{u"empresa"_s, f.company}, {u"codigo"_s, f.code}, {u"codigobarra"_s, f.barcode}, {u"numero"_s, f.number}}},
                             {u"empresa"_s, u"codigo"_s, u"codigobarra"_s}});
    } else {
        r.changes.push_back({u"serie"_s, {{u"codigo"_s, f.code}, {u"codigobarra"_s, f.barcode}}, {}, {}, {}, {}, true});
    }
    data::PostResult result;
    if (!data::post(data::moduleOf(hub_), data::documentKind(screen_.kind()), r, nullptr,
                    {.audit = u"Movimento"_s, .subject = u"Falha ao gravar o item "_s + p_->itemWhat}, &result))
        itemWriteFailed();
    p_->serialCounted = false;
    // A new row returns the number the post gave it; a row that already had its RECNO returns 0.
    return r.recno.isEmpty() ? result.lineRecno : 0;
}

void TEstoqueArq::SerieCpAfterPost(db::Query&) { showItemWarnings(); }

// Prepares the stock side of a deletion without touching the database: the statements are stored
// and run later with the deletion of the row.
void TEstoqueArq::SerieCpBeforeDelete(db::Query& d)
{
    // Emptied before the permission check, so a deletion stopped there leaves no statements from
    // an earlier one.
    p_->deleteStatements = {};
    const bool entry = entrySide(d);
    if (entry && !screen_.serialDeleteEnabled())
        ui::quietAbort();
    const QString company = txt(d, u"EMPRESA"_s), barcode = txt(d, u"CODIGOBARRA"_s);
    const QString code = txt(d, u"CODIGO"_s), number = txt(d, u"NUMERO"_s), document = txt(Venda(), u"NUMERO"_s);
    p_->deletionAudits.clear();
    p_->itemWarnings.clear();
    p_->deleteWhat = number + u" "_s + barcode;
    // The closure holds its own copies of the values, because the dataset may stand on another row
    // by the time it runs.
    p_->deleteStatements = [=](db::WriteStatements& w) {
        if (entry) {
            w.exec(u"delete from serie where empresa="_s + db::quote(company) + u" and codigobarra="_s + db::quote(barcode)
                   + u" and numero="_s + db::quote(number));
        } else {
            // The serial given out comes back to stock under this document.
            db::Query held(&w.connection());
            // The lookup uses the connection of the write itself. A serial already in serie is
            // left alone, so the return does not make a second row, and a failed read fails the
            // write instead of passing for "not there".
            if (!held.open(u"select 1 from serie where empresa="_s + db::quote(company) + u" and codigobarra="_s + db::quote(barcode)
                           + u" limit 1"_s))
                w.fail(held.lastErrorText(), held.lastErrorNumber());
            else if (held.isEmpty())
                w.exec(u"insert into serie (empresa,codigobarra,codigo,numero) values ("_s + db::quote(company) + u","_s
                       + db::quote(barcode) + u","_s + db::quote(code) + u","_s + db::quote(document) + u")"_s);
        }
    };
}

// The count goes down only here, after the deletion, so a refused one leaves it unchanged and a
// successful one makes room for another serial under SeriesMaximo.
void TEstoqueArq::SerieCpAfterDelete(db::Query&)
{
    deletionWritten();
    --state.SeriesLancadas;
}

// The batch row takes code and batch from the item line but the company from the document header.
void TEstoqueArq::ValidadeAfterInsert(db::Query& d)
{
    d.fieldByName(u"CODIGO"_s).setAsString(txt(Detalhe(), u"CODIGO"_s));
    d.fieldByName(u"EMPRESA"_s).setAsString(txt(Venda(), u"EMPRESA"_s));
    d.fieldByName(u"LOTE"_s).setAsString(txt(Detalhe(), u"LOTE"_s));
}

void TEstoqueArq::ValidadeBeforePost(db::Query& d)
{
    // The abort keeps a batch without a valid date from being posted; focus goes to the date first
    // because nothing after the abort runs.
    if (d.fieldByName(u"VALIDADE"_s).isNull() || !d.fieldByName(u"VALIDADE"_s).asDate().isValid()) {
        say(u"A Data não pode ficar em Branco !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        screen_.focusBatchDate();
        ui::quietAbort();
    }
}

// Moves the balance of one batch: "/" sets it to the quantity, "-" takes the quantity off, and any
// other operation adds it. The result is true only when the batch was found and the write
// succeeded.
bool TEstoqueArq::SaldoValidade(const QString& operation, const QString& company, double quantity, const QString& productType,
                                const QString& factoryCode, const QString& batch, const QString& code)
{
    // Rentals, lines without a batch and an empty validade table have no balance to move, so they
    // return false without a message.
    if (productType == u"Locação"_s || batch.trimmed().isEmpty() || hub_.sql().IsNetworkTableEmpty(u"validade"_s, u"recno"_s, QString()))
        return false;
    bool missing = false;
    const QString decimals = QString::number(shell::MoneyDecimals());
    const bool written = data::run(data::moduleOf(hub_), u"Movimento"_s, [&](db::WriteStatements& w) {
        db::Query row(&w.connection());
        // The row is locked for update before its balance changes, on the same connection that
        // runs the update, so another writer cannot change it between the two statements.
        if (!row.open(u"select recno from validade where empresa="_s + db::quote(company) + u" and codigo="_s + db::quote(code)
                      + u" and lote="_s + db::quote(batch) + u" limit 1 for update"_s)) {
            w.fail(row.lastErrorText(), row.lastErrorNumber());
            return;
        }
        missing = row.isEmpty();
        if (missing)
            return;
        // A null balance counts as 0. With two decimals, a balance of 10 less 2.5 gives 7.50, and
        // digits beyond the decimals are cut, not rounded. The parentheses keep the sign of a
        // negative quantity apart from the operator.
        const QString value = operation == u"/"_s ? db::sqlNumber(quantity)
                              : operation == u"-"_s
                                  ? u"coalesce(saldo,0)-("_s + db::sqlNumber(quantity) + u")"_s
                                  : u"coalesce(saldo,0)+("_s + db::sqlNumber(quantity) + u")"_s;
        w.exec(u"update validade set saldo=truncate("_s + value + u","_s + decimals + u") where recno="_s + row.field(0).asString());
    });
    // The message waits until the write is over, so no lock is held while the user reads it.
    if (missing) {
        say(missingBatchText(hub_, company, code, batch), u"Atenção"_s, ui::clRed);
        db::Query& item = Detalhe();
        if (item.isOpen() && !item.isEmpty() && item.hasField(u"LOTE"_s)) {
            Suspended quiet(*this, item);
            // A line already being edited or inserted keeps its state; only a browsed one is
            // opened. The batch is then emptied and posted, so the line no longer names a batch
            // that does not exist.
            if (item.state() == db::DatasetState::Browse)
                item.edit();
            item.fieldByName(u"LOTE"_s).setAsString(QString());
            item.post();
        }
    }
    return written && !missing;
}

} // namespace stock
