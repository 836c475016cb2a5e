// The fiscal note of a document: the number proposed, the lines staged in
// the scratch tables the invoice forms read (goods in `detalhe`, services
// in `servico`), the tax totals, and the invoice dialogs that complete,
// number and print the note. The electronic-invoice window opens empty.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/printchoice.h"
#include "platform/ui/cursor.h"
#include "stock/movement/screen/notafiscaleletronica.h"
#include "stock/movement/internal.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/invoicenumber.h"
#include "fiscal/api/taxrules.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QScopedValueRollback>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// Prepares the note of the current document and hands it to the invoice windows. NotaFiscalClick
// splits the lines into goods and services, stages them in scratch tables, obtains a number and
// opens the goods or the service dialog according to the chosen listing. BtNfeClick shares the
// number and tax helpers but passes its values straight to the electronic-invoice window and
// stages no lines. Refusals leave by exception, so code after a helper runs only when it
// succeeded. Both paths remember RECNO beforehand, because the document is read again once the
// window closes.
bool serviceListing(const QString& listing)
{
    return listing == u"Nota Fiscal Serviço Fatura"_s || listing == u"Nota Fiscal de Serviços"_s;
}

// The note number proposed for the header's NF and the listing: its own
// number when it has one, else the next of the counter (the goods one, or
// for a service note the service one unless notes are unified). An NF that
// reads as no number is refused with its column selected.
QString proposedNoteNumber(shell::HubContext& hub, MovementScreen& screen, const QString& nf, const QString& listing)
{
    // A separate service counter is used when the listing is a service one and unified notes are
    // off; all other cases draw on the goods counter.
    const bool ownCounter = serviceListing(listing) && !shell::cfg::isOn(hub, shell::cfg::networkOption::notafiscalunificada);
    const std::optional<qint64> counter =
        shell::invoiceCounterFor(hub.ZivaraRede, nf, ownCounter ? u"NumNotaFiscalServico"_s : u"NumNotaFiscal"_s);
    // Without a counter there is nothing to propose, so the operation ends here with no message of
    // its own.
    if (!counter)
        ui::quietAbort();
    bool ok = true;
    const QString proposed = shell::proposedInvoiceNumber(nf.trimmed(), *counter, &ok);
    if (!ok) {
        // The column is focused before the refusal because refuse does not return.
        screen.focusGrid(MovementScreen::Grid::Header, u"NF"_s, true);
        refuse(nickname(hub) + u" O Número ["_s + nf + u"] não é um número de Nota Fiscal Válido."_s, u"Atenção !!!"_s, ui::clRed,
               u"OK"_s);
    }
    return proposed;
}

// The tax totals a note opens with; lines the server refuses refuse the
// note, naming the table, for taxes of 0 would be printed on it.
fiscal::TaxTotals documentTaxes(shell::HubContext& hub, const QString& table, const QString& customer, const QString& company,
                                const QString& number)
{
    // A read failure becomes a refusal with its own message. No return follows the catch because
    // refuse leaves by exception.
    try {
        return fiscal::TaxRules(hub).CalculaIcmsOrFail(table, customer, company, number);
    } catch (const fiscal::ReadFailure& f) {
        refuse(fiscal::invoiceNotOpened(f), u"Atenção !!!"_s, ui::clRed, u"ERRO"_s);
    }
}

} // namespace

// Order matters here: the total is checked before anything is cleared, the scratch tables are
// filled before a dialog opens, and the number is settled before the listing decides between the
// goods and the service dialog.
void TEstoqueSaida::NotaFiscalClick()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    shell::cfg::setText(hub_.settings, shell::cfg::NomeCliente, QString());
    // Written as a negation so that zero and negative totals are both refused.
    if (!(num(v, u"TOTAL"_s) > 0))
        refuse(nick() + u" O Total a Pagar está Zerado!!!  Verifique Por Favor."_s, u"Atenção !!!"_s, ui::clRed, u"OK"_s);
    const QString listing = printChoice().layout();
    const QString number = v.textOf(u"NUMERO"_s), company = v.textOf(u"EMPRESA"_s);
    const QString recno = v.textOf(u"RECNO"_s);
    printChoice().hide();

    // The lines into the scratch tables.
    hub_.sql().ClearWorkTable(u"detalhe"_s, u"Tmp"_s);
    hub_.sql().ClearWorkTable(u"servico"_s, u"Tmp"_s);
    const bool shortDescription = shell::cfg::isOn(hub_, shell::cfg::networkOption::notafiscaldescricaoresumida);
    // The discount starts from the header's and grows with the lines. A header discount of 10.00
    // and one goods line of quantity 4 with a unit discount of 1.50 give 16.00.
    double discount = num(v, u"DESCONTOTOTAL"_s), weight = 0, quantity = 0;
    int services = 0;
    QStringList goods, serviceRows;
    db::Query& lines = module->Detalhe();
    if (lines.isOpen()) {
        // The module's handling of the lines is suspended while the loop moves through them, until
        // the end of this block.
        const TEstoqueArq::Suspended quiet(*module, lines);
        // The loop leaves the dataset at its end, so the user's row is remembered and put back
        // below.
        const int at = lines.recNo();
        for (lines.first(); !lines.eof(); lines.next()) {
            const auto f = [&](const char* name) { return lines.textOf(QString::fromLatin1(name)); };
            const auto n = [&](const char* name) { return num(lines, QString::fromLatin1(name)); };
            // A line struck on the printer or handed back was not sold.
            if (data::movedNoStock(f("TIPO")))
                continue;
            // A line with no company of its own is looked up under the header's company.
            const QString lineCompany = f("EMPRESA").isEmpty() ? company : f("EMPRESA");
            db::Query product(&hub_.ZivaraRede);
            const bool found = locateProduct(hub_, product, u"Codigo"_s, f("CODIGO"), lineCompany);
            // A line whose product is not registered is taken as goods.
            const bool service = found && txt(product, u"TIPOPRODUTO"_s).toLower() != u"produto"_s;
            if (service) {
                // Service rows are numbered from 1 in line order, and that number is stored as
                // their recno.
                ++services;
                serviceRows << u"("_s
                                   + QStringList{QString::number(services), db::quote(f("CODIGO")), db::quote(f("DETALHADA")),
                                                 db::sqlNumber(n("PRECOVENDA")), db::sqlNumber(n("TOTAL")), db::sqlNumber(n("REDUCAOBASE")),
                                                 db::sqlNumber(n("QTDE")), db::quote(f("UNIDADE"))}
                                         .join(u',')
                                   + u')';
                // Services leave the loop here, so the discount, weight and quantity sums below
                // cover goods lines alone.
                continue;
            }
            QString detail = shortDescription ? f("DESCRICAO") : f("DETALHADA");
            // The batch is appended to whichever description was picked: batch 123 adds " Lote
            // 123".
            if (!f("LOTE").trimmed().isEmpty())
                detail += u" Lote "_s + f("LOTE");
            // The values go in by position. A change to this list must be matched in the column
            // list of the insert below and in the nulls of the discount row, which all have 17
            // places.
            goods << u"("_s
                         + QStringList{db::quote(f("CODIGO")), db::quote(detail), db::quote(f("SITTRIB")), db::quote(f("UNIDADE")),
                                       db::sqlNumber(n("QTDE")), db::sqlNumber(n("PRECOVENDA")), db::sqlNumber(n("TOTAL")),
                                       db::quote(f("CLASSIFICACAOFISCAL")), db::sqlNumber(n("ACRESCIMO")), db::sqlNumber(n("DESCONTO")),
                                       db::sqlNumber(n("ICMS")), db::sqlNumber(n("ICMSSUBSTITUICAO")), db::sqlNumber(n("MVA")),
                                       db::sqlNumber(n("IPI")), db::sqlNumber(n("VLIPI")), db::quote(f("EMPRESA")), db::quote(f("NUMERO"))}
                               .join(u',')
                         + u')';
            // VLDESCONTO is an amount per unit, hence the product with the quantity.
            discount += n("VLDESCONTO") * n("QTDE");
            // The weight comes from the product's record, so a line without a registered product
            // adds to the quantity but not to the weight.
            if (found)
                weight += n("QTDE") * num(product, u"PESO"_s);
            quantity += n("QTDE");
        }
        if (at > 0)
            lines.moveTo(at);
    }
    // A statement with nothing after "values" would be invalid SQL, so the insert is skipped when
    // there are no services.
    if (!serviceRows.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into servico (recno,codigo,descricao,precovenda,total,iss,qtde,unidade) values "_s + serviceRows.join(u','));
    // The accumulated discount becomes a last row of the goods, with text in the description and
    // nulls elsewhere. It is added even when the document has no goods lines, and the insert below
    // then still runs.
    if (discount > 0)
        goods << u"(null,"_s + db::quote(u"Desconto Especial...:  "_s + currency() + u' ' + shell::FormatNumberText(discount, shell::MoneyDecimals()))
                     + u",null,null,null,null,null,null,null,null,null,null,null,null,null,null,null)"_s;
    if (!goods.isEmpty())
        hub_.sql().ExecTmpSql(u"insert into detalhe (codigo,detalhada,sittrib,unidade,qtde,precovenda,total,classificacaofiscal,acrescimo,"
                              "desconto,icms,precounitario,mva,ipi,vlipi,empresa,numero) values "_s
                              + goods.join(u','));
    // An NF that is not a valid number stops the work here, before any dialog opens.
    const QString proposed = proposedNoteNumber(hub_, *this, v.textOf(u"NF"_s), listing);

    // The listing decides the kind of note, not the lines found: both scratch tables may hold rows
    // whichever branch runs.
    if (!serviceListing(listing)) {
        // The goods note.
        const fiscal::TaxTotals taxes = documentTaxes(hub_, kind_ == Kind::OS ? u"osdet"_s : u"vendadet"_s, v.textOf(u"CLIENTE"_s), company, number);
        // One sum serves as both the gross and the net weight, and the header's surcharge goes in
        // as other expenses.
        hub_.sql().ExecLocalSql(u"update dadosnf set TRANSPESOBRUTO="_s + db::quote(shell::FormatGeneral(weight)) + u",TRANSPESOLIQUIDO="_s
                                + db::quote(shell::FormatGeneral(weight)) + u",TRANSQTDE="_s + db::quote(shell::FormatGeneral(quantity))
                                + u",OUTRASDESPESAS="_s + db::sqlNumber(num(v, u"ACRESCIMOTOTAL"_s)));
        const double substitution = taxes.valorSubstituicao;
        // With the option on, a substitution of 180 and an ICMS of 120 give 60 retained, while a
        // substitution of 0 gives 0 instead of a negative amount. With it off, the substitution is
        // passed whole.
        const double retained = shell::cfg::isOn(hub_, shell::cfg::networkOption::CalcularIcmsRetido)
                                    ? (substitution > 0 ? substitution - taxes.valorIcms : 0)
                                    : substitution;
        // An operation set in the settings takes precedence over the document's own.
        const QString nature = shell::cfg::text(hub_.settings, shell::cfg::Natureza).trimmed().isEmpty() ? v.textOf(u"NATUREZA"_s) : shell::cfg::text(hub_.settings, shell::cfg::Natureza);
        // The arguments are texts read by position, so their order must be kept. The substitution
        // base is truncated to decimals while the ICMS base is rounded.
        shell::Screens::open(shell::ScreenRequest{
            hub_, printing::screens::MostrarNotaFiscal,
            {proposed, company, u"ESTOQUE"_s, shell::cfg::text(hub_.settings, shell::cfg::IssPadrao), shell::FormatGeneral(retained),
             shell::FormatGeneral(shell::TruncateToDecimals(taxes.baseSubstituicao)), shell::FormatGeneral(taxes.valorIpi),
             shell::FormatGeneral(taxes.valorIcms), shell::FormatGeneral(shell::RoundToDecimals(taxes.baseIcms)), nature,
             number},
            this, nullptr, u"Nota Fiscal"_s});
        // The document is read again by RECNO after the dialog, and its lines are then rebuilt.
        reloadDocument(recno);
        MontaDetalhe();
        DbgVenda->setFocus();
        return;
    }

    // The service note: its settings, then the dialog on the document's
    // header and lines (the issue date, number, ISS rate and the two
    // selects follow the stated arguments).
    hub_.sql().ExecLocalSql(u"update confignsf set NomeServico="_s + db::quote(u"Prestação de Serviço "_s + number));
    // For a service note the header's ICMSFRETE is what is passed as the ISS rate; a value not
    // above 0 goes as empty text rather than as a zero rate.
    const QString iss = num(v, u"ICMSFRETE"_s) > 0 ? shell::FormatNumberText(num(v, u"ICMSFRETE"_s), 2) : QString();
    // With several companies in use the number alone is not enough to pick the document, so both
    // selects are narrowed by company.
    const QString byCompany = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s ? u" and Empresa="_s + db::quote(company) : QString();
    const QString headerSql = u"select * from "_s + TabelaMovimento + u" where Numero="_s + db::quote(number) + byCompany;
    const QString linesSql = u"select * from "_s + TabelaDetalhe + u" where Numero="_s + db::quote(number) + byCompany;
    shell::Screens::open(shell::ScreenRequest{hub_, printing::screens::NotaServicoShow,
                                              {listing, data::kind::ServiceOrder, proposed, QDate::currentDate().toString(u"dd/MM/yyyy"_s), iss,
                                               headerSql, linesSql},
                                              this, nullptr, u"Nota Fiscal"_s});
    reloadDocument(recno);
    DbgVenda->setFocus();
}

// Opens the electronic-invoice window over the minimised document screen, with the current
// document's number, taxes and customer when there is a document. Afterwards the list is queried
// again and the same document is looked up.
void TEstoqueSaida::BtNfeClick()
{
    ui::WaitCursor wait;
    bool created = false;
    TNotaFiscalEletronica* window = shell::Screens::openSingle<TNotaFiscalEletronica>(
        [this] {
            auto* w = new TNotaFiscalEletronica(this);
            // The window deletes itself when closed, so it must not be used after exec returns.
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        },
        &created);
    // The window was already open; it is left as it is and this screen is not minimised.
    if (!created)
        return;
    // The screen comes back however the window ends.
    struct Restore {
        TEstoqueSaida& s;
        ~Restore() { s.setWindowState(s.windowState() & ~Qt::WindowMinimized); }
    } restore{*this};
    setWindowState(windowState() | Qt::WindowMinimized);
    db::Query& v = module->Venda();
    // The window may also open with no document: the texts are then empty and the taxes keep their
    // initial values.
    const bool any = v.isOpen() && !v.isEmpty();
    QString proposed;
    try {
        // The empty listing is not a service one, so the number comes from the goods counter.
        proposed = proposedNoteNumber(hub_, *this, any ? v.textOf(u"NF"_s) : QString(), QString());
    } catch (...) {
        // The window has not been shown yet, so no close would ever delete it; it has to be
        // released by hand before the exception goes on.
        window->deleteLater();
        throw;
    }
    const QString recno = any ? v.textOf(u"RECNO"_s) : QString();
    // The document's taxes, worked out now.
    fiscal::TaxTotals taxes;
    try {
        if (any)
            taxes = documentTaxes(hub_, kind_ == Kind::OS ? u"osdet"_s : u"vendadet"_s, v.textOf(u"CLIENTE"_s), v.textOf(u"EMPRESA"_s),
                                  v.textOf(u"NUMERO"_s));
    } catch (...) {
        window->deleteLater();
        throw;
    }
    window->MostrarNotaFiscal(proposed, any ? v.textOf(u"EMPRESA"_s) : QString(), OrdemDetalhe, u"ESTOQUE"_s,
                              shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::IssPadrao)), taxes.valorSubstituicao - taxes.valorIcms,
                              shell::TruncateToDecimals(taxes.baseSubstituicao), taxes.valorIpi, taxes.valorIcms,
                              shell::RoundToDecimals(taxes.baseIcms), any ? v.textOf(u"CLIENTE"_s) : QString(),
                              any ? v.textOf(u"NATUREZA"_s) : QString(), any ? v.textOf(u"NUMERO"_s) : QString());
    window->exec();
    QString order = OrdemPadraoCampo.isEmpty() ? QString() : hub_.printers().GetFieldForCaption(OrdemPadraoCampo);
    // Numero is the order both when no default caption is set and when the caption matches no
    // field.
    if (order.isEmpty())
        order = u"Numero"_s;
    AbrirSql(order);
    // AbrirSql runs the query again and the earlier position is not kept, so the document is found
    // once more by its RECNO.
    if (v.isOpen() && !v.isEmpty() && !recno.isEmpty()) {
        // The flag is held during the locate and returns to its former value at the end of the
        // block, before ScrollVenda is called once for the final row.
        const QScopedValueRollback<bool> quiet(scrolling_, true);
        v.locate(u"RECNO"_s, {recno});
    }
    vendaModel->reload();
    ScrollVenda();
}

} // namespace stock::internal
