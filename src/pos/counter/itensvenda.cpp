// The rules that run when an item of the sale is posted or removed: the
// line total, the refusals, the printing on the fiscal coupon, the running
// totals and the item panels.
#include "data/genericodb.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/api/forecourt.h"
#include "pos/api/linerules.h"
#include "pos/api/salelines.h"
#include "pos/api/lineedit.h"
#include "pos/api/linedeletion.h"
#include "pos/counter/balcao.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "tef/tef_api.h"
#include "finance/api/creditrules.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
#include <cmath>
#include <optional>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {
// The printer's item number of the item just printed, for the models that
// report it (empty for the others); the posting takes it for the row's
// numero_item.
QString& ultimoItemVendido()
{
    // Written by ImpressaoConcumitante after each print attempt and used up by ItBalcaoBeforePost,
    // both within the posting of one row.
    static QString number;
    return number;
}

} // namespace

// The rules run from weakest to strongest, and a later one overwrites only what it sets. A row
// both cancelled and returned therefore ends black on cyan but still bold, italic and struck out.
CellLook itemCellLook(const QString& imprimiu, const QString& checado, const QString& tipoProduto, const QString& tipo,
                      bool selectedAndFocused)
{
    CellLook look;
    const auto struckOut = [&look] {
        look.text = Qt::red;
        look.back = Qt::white;
        look.bold = look.italic = look.strikeOut = true;
    };
    if (isLine(imprimiu, LinePrint::Cancelled))
        struckOut();
    if (checado == u"OK"_s) {
        look.text = Qt::white;
        look.back = QColor(0, 128, 0);
    }
    if (!isLine(imprimiu, LinePrint::Printed) && tipoProduto == u"S"_s) {
        look.text = Qt::white;
        look.back = QColor(138, 138, 255);
    } else if (isLine(imprimiu, LinePrint::Printed)) {
        look.text = Qt::blue;
        look.back = Qt::white;
        look.bold = false;
        look.italic = true;
        look.strikeOut = false;
    }
    // Asked a second time because the checked and "S" colours above may have covered the red on
    // white of a cancelled row.
    if (isLine(imprimiu, LinePrint::Cancelled))
        struckOut();
    if (isLine(tipo, LineKind::Returned)) {
        look.text = Qt::black;
        look.back = QColor(0, 255, 255);
    }
    // Last, so the selected row shows yellow whatever its state; the font flags set before stay,
    // and a cancelled row is still struck out.
    if (selectedAndFocused) {
        look.text = Qt::black;
        look.back = QColor(255, 255, 0);
    }
    return look;
}

void TBalcao::wireItemEvents()
{
    for (QWidget* w : std::initializer_list<QWidget*>{DEntrada, EdCodigoFabrica, DbgVenda, DbCodigo, DbQuantidade,
                                                      DbDescontoUnitario, DescontoP, DescontoR, AcrescimoP,
                                                      AcrescimoR, AcrescimoTotal})
        w->installEventFilter(this);
    for (QPushButton* b : {Desconto, DescontoItemImp})
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { DescontoClick(); }));
    connect(SigaCodigoFabrica, &QPushButton::clicked, this, ui::guarded([this] { SigaCodigoFabricaClick(); }));
    // Without the sale's database only the widgets are wired, and the item rules below are not
    // attached.
    if (!caixaDb_)
        return;
    // The rules hang on the dataset, not on the buttons, so a post made by editCell runs them just
    // like one made by typing a new item. discardItem lifts some of them for a moment.
    db::QueryEvents& e = caixaDb_->ItBalcao.events;
    e.afterInsert = [this](db::Query&) { ItBalcaoAfterInsert(); };
    e.beforePost = [this](db::Query&) { ItBalcaoBeforePost(); };
    e.afterPost = [this](db::Query&) { ItBalcaoAfterPost(); };
    e.beforeDelete = [this](db::Query&) { ItBalcaoBeforeDelete(); };
    // The line and its panels follow the row the cashier moves to in the grid.
    followSaleGrid(*DbgVenda, caixaDb_->ItBalcao, [this] { DepoisScroll(); });
}

void TBalcao::editCell(int row, const QString& fieldName, const QString& text)
{
    if (!caixaDb_)
        return;
    db::Query& it = caixaDb_->ItBalcao;
    // Grid rows count from 0 and dataset rows from 1, so grid row 0 is record 1.
    if (!it.moveTo(row + 1))
        return;
    const QString mode = TipoAtendimento->text();
    const QString company = it.fieldByName(u"Empresa"_s).asString().trimmed();
    // What may be typed depends on the mode. Quantity is closed in "Expedição", needs a right in
    // "Balcão" and is open in the other modes; price is open only in "Balcão", and only with its
    // right.
    const LineEditRules rules{
        .quantityTyped = mode != u"Expedição"_s && (mode != u"Balcão"_s || rights_.BalcaoAlterarQtde),
        .priceTyped = mode == u"Balcão"_s && rights_.AlterarPreco,
        .unit = {.company = company.isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao) : company,
                 .fromRegisteredPrice = false,
                 .refuseWhenPrinted = true},
        .setDiscount = [this](const QString& field, const QString& typed) { ItBalcaoDescontoAcrescimoSetText(field, typed); },
        .unknownTaxCodeAborts = hasFiscalPrinter(),
        .release = [this](const QString& field, const QString& typed) { LiberaAlteracao(field, typed); }};
    // The row is posted only if the edit was accepted and left it in the Edit state. The post runs
    // ItBalcaoBeforePost and ItBalcaoAfterPost. In "Expedição" the change stays unposted here.
    if (editSaleLine(hub_, it, *this, row, fieldName, text, rules) && it.state() == db::DatasetState::Edit
        && mode != u"Expedição"_s) {
        it.post();
        SomaTotal();
    }
}

// A new row starts with the code for a line not yet printed; ItBalcaoBeforePost reads this field
// to decide whether the item goes to the printer.
void TBalcao::ItBalcaoAfterInsert() { caixaDb_->ItBalcao.fieldByName(u"Imprimiu"_s).setAsString(lineCode(LinePrint::New)); }

// Checks and completes the row before it is stored. The order matters: the product is needed for
// the minimum price, the total for the commission and the zero test, and the printing comes last,
// once the other checks have passed. With LancamentoInterno set, the product, price, quantity and
// total steps are skipped.
void TBalcao::ItBalcaoBeforePost()
{
    TCaixaDb& d = *caixaDb_;
    db::Query& it = d.ItBalcao;
    const CounterSettings& c = settings_;
    // Noted now because the dataset has left the Insert state by the time ItBalcaoAfterPost runs,
    // and that handler must tell a new row from a changed one.
    postingNewRow_ = it.state() == db::DatasetState::Insert;
    auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)); };
    const QString code = f("Codigo").asString();
    const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // Tells the cashier, drops the pending row and ends the post. The steps after a call count on
    // control not coming back to them, since the row they would write to is gone.
    auto refuse = [&](const QString& text, const QString& caption) {
        ui::ShowMessageBox(text, caption, u"ERRO"_s, 0, ui::clRed);
        it.cancel();
        ui::quietAbort();
    };

    if (!LancamentoInterno) {
        // 1. The product of the item.
        db::Query& est = d.dataset(u"Estoque"_s);
        // The product is read again only when the open Estoque row has another code, so posting
        // the same item several times costs one query.
        if (!est.isOpen() || est.isEmpty() || est.fieldByName(u"CODIGO"_s).asString() != code) {
            const QString company = f("Empresa").asString().trimmed().isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)
                                                                                   : f("Empresa").asString();
            hub_.sql().OpenQueryRetrying(est, hub_.ZivaraRede,
                                         u"select * from estoque where codigo="_s + db::quote(code) + u" and empresa="_s
                                             + db::quote(company) + u" limit 1"_s,
                                         false);
        }
        const bool product = est.isOpen() && !est.isEmpty();
        // 2. The minimum price.
        const double price = f("PrecoVenda").asFloat(), discount = f("VlDesconto").asFloat();
        // A product that was not found, or a table without this column, gives 0, which means no
        // minimum is enforced.
        const double minimum = product && est.hasField(u"precominimo"_s) ? est.fieldByName(u"precominimo"_s).asFloat() : 0;
        // The price is tested with and without the discount, so a negative discount cannot lift a
        // price that is itself too low. With a minimum of 10.00, a price of 10.50 and a discount
        // of 1.00, the 9.50 left is too low and a supervisor is asked; the message shows the 9.50.
        if (minimum > 0 && (minimum > price || minimum > price - discount)) {
            const QString detail = u"Preço de Venda do Produto ["_s + code + u" "_s + f("Descricao").asString()
                                   + u"] Menor Preço ["_s + shell::FormatNumberText(minimum, 2) + u"] Preço de Venda ["_s
                                   + shell::FormatNumberText(std::min(price - discount, price), decimals) + u"]"_s;
            if (!hub_.rights().AuthorizeBySupervisor(u"Preço abaixo do Mínimo"_s, u"CaixaLiberaPrecoMenorMinimo"_s, detail, false,
                                                     ui::clRed, 0)) {
                it.cancel();
                ui::quietAbort();
            }
        }
        // 3. Whole quantities.
        const double quantity = f("Qtde").asFloat();
        if (SaleLineRules::fractionalRefused(shell::cfg::text(hub_.settings, shell::cfg::UnidadeInteira),
                                             f("Unidade").asString(), quantity))
            refuse(u"Produto só pode ter Quantidade Inteira !!!"_s, u"Dados Incorretos !!!"_s);
        // 4. The line total (a scale label keeps the total it carries).
        const bool label = (!c.CodigoFilizola.isEmpty() && code.startsWith(c.CodigoFilizola))
                           || (!c.CodigoToledo.isEmpty() && code.startsWith(c.CodigoToledo));
        // The prefix settings are tested for being empty before startsWith, because an empty
        // prefix matches every code and would leave each line without a computed total.
        if (!label) {
            // Null on a counter without the forecourt feature. The condition tests for that before
            // asking for the typed amount, and the total is then computed as usual.
            const Forecourt* forecourt = forecourtOf(*this);
            // A forecourt sale typed by its amount keeps the total typed.
            if (c.ConverterUnidade || shell::cfg::isOn(hub_, shell::cfg::localOption::ConverterUnidade) || !forecourt
                || forecourt->typedAmount().trimmed().isEmpty())
                f("Total").setAsFloat(lineTotal(quantity, price, discount, f("VlAcrescimo").asFloat()));
        }
        // 5. Commission.
        f("VlComissao").setAsFloat(shell::RoundByPrecision(2, f("Comissao").asFloat() * f("Total").asFloat() / 100));
        // Shows the item with the total just worked out, while the row is still pending.
        AntesScroll();
    }

    const QString zeroTotal = nick(u", não é possível Total Zerado !!!"_s);
    // Without a fiscal printer a zero total is refused in every mode, except for internal entries.
    // With one, it is refused only when the item is about to be printed.
    if (!hasFiscalPrinter()) {
        if (f("Total").asFloat() == 0 && !LancamentoInterno)
            refuse(zeroTotal, u"Alerta"_s);
    } else {
        // Only an item that never reached the printer is printed: a row on
        // the coupon ("*"), cancelled there ("E") or returned ("T") is not.
        const QString printed = f("Imprimiu").asString();
        // In "Balcão" mode nothing is printed at this point, even with a printer configured, and
        // the row keeps its waiting mark.
        if (waitsForPrinter(printed) && TipoAtendimento->text() != u"Balcão"_s) {
            if (f("Total").asFloat() == 0)
                refuse(zeroTotal, u"Alerta"_s);
            // Asked before printing and remembered until ItBalcaoAfterPost, which then reloads the
            // whole sale. The "or" keeps an earlier yes from being lost.
            rowsWrittenUnder_ = rowsWrittenUnder_ || linePrintsHeld(hub_);
            // Printing comes before storing, so a failed print leaves no stored item that is
            // missing from the coupon: the row is cancelled and the post ends here.
            if (!ImpressaoConcumitante()) {
                it.cancel();
                ui::ShowMessageBox(nick(u", não foi possível Imprimir Item, erro de comunicação com a Impressora  !!!"_s),
                                   u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
                ui::quietAbort();
            }
            // Set only after the printer took the item. It keeps a later post of the same row, for
            // example after an edit, from printing it again.
            f("Imprimiu").setAsString(lineCode(LinePrint::Printed));
            if (shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s) {
                // The printer's own number is preferred. Without it the position is counted: with
                // four rows already printed or cancelled, PosicaoReferente(0, 3) gives "005".
                f("numero_item").setAsString(ultimoItemVendido().isEmpty() ? PosicaoReferente(0, 3) : ultimoItemVendido());
                ultimoItemVendido().clear();
            }
        }
    }
}

// Price, discount and surcharge are amounts for one unit; the result is for the whole quantity.
// ImpressaoConcumitante tells the printing side through pricedInCents which of the two ways was
// used, so both must test the same settings.
double TBalcao::lineTotal(double quantity, double price, double discount, double surcharge) const
{
    // Units converted: the price as it is, the total in cents (cut on the
    // fuel counter).
    if (settings_.ConverterUnidade || shell::cfg::isOn(hub_, shell::cfg::localOption::ConverterUnidade)) {
        const double unit = price - discount + surcharge;
        const bool fuel = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo).toUpper() == u"PETRAX"_s;
        // For 10.5 units at 5.899 the product is 61.9395: the fuel counter charges 61.93, the
        // others 61.94.
        return fuel ? shell::TruncateToDecimals(quantity * unit) : shell::RoundByPrecision(2, quantity * unit);
    }
    // Else the price cut to cents, as the printer sells it; a printer that
    // rounds its own items is summed its way.
    const double price2 = shell::CutMoneyDecimals(2, price);
    // Cutting the price first changes the result. Three units at 2.999 are sold at 2.99 each and
    // make 8.97, where the uncut price would make 9.00.
    if (!fiscal::printerTraits(shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal)).lines.ownItemRounding)
        return shell::RoundByPrecision(2, quantity * (price2 - discount + surcharge));
    const double sum = quantity * surcharge + (quantity * price2 - quantity * discount);
    // The method read from the coupon tables decides the last cent: 0.333 of a unit at 2.99 is
    // 0.99567, which "T" cuts to 0.99 and any other method rounds to 1.00.
    return couponTables().roundingMethod != u"T"_s ? shell::RoundByPrecision(2, sum) : shell::TruncateToPlaces(2, sum);
}

// Brings totals, panels and grid in line with the row just stored. It relies on postingNewRow_ and
// rowsWrittenUnder_ as left by ItBalcaoBeforePost.
void TBalcao::ItBalcaoAfterPost()
{
    db::Query& it = caixaDb_->ItBalcao;
    auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)); };
    const double total = f("Total").asFloat(), quantity = f("Qtde").asFloat();
    // The description is cut to 18 characters and padded to 20, so the price always starts at the
    // 21st position with at least two blanks before it.
    fiscal::MostraTorreSeLigada(hub_, f("Descricao").asString().left(18).leftJustified(20) + u"R$ "_s +
                                          shell::FormatNumberText(f("PrecoVenda").asFloat(), 2) + u"x"_s +
                                          shell::FormatGeneral(quantity) + u"="_s + shell::FormatNumberText(total, 2));
    // The margin is checked on total divided by quantity, the price per unit after discount and
    // surcharge; a zero quantity is left out to avoid the division.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::vendaexibirmargemabaixo) && quantity != 0)
        finance::CreditRules(hub_).ChecaMargemLucro(f("Codigo").asString(), shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao), total / quantity);
    // The running totals are the counter's sums of the items (SomaTotal) in
    // every mode but the dispatch, which only counts here.
    if (TipoAtendimento->text() == u"Expedição"_s) {
        bool whole = false;
        const qint64 count = TotalItens->text().trimmed().toLongLong(&whole);
        const double items = whole ? double(count) : 0;
        // A returned item moves the other way: its total leaves the sale and is added to the
        // exchange, and its quantity is taken from the count.
        if (isLine(f("Imprimiu").asString(), LinePrint::Returned)) {
            SaleRunningTotal -= total;
            TotalItens->setText(shell::FormatGeneral(items - quantity));
            ExchangeRunningTotal += total;
        } else {
            SaleRunningTotal += total;
            TotalItens->setText(shell::FormatGeneral(items + quantity));
        }
    }
    if (postingNewRow_)
        addPostedItemToSums();
    SomaTotal();
    // The next item starts again from a quantity of one.
    QtdeDisplay->setText(u"1"_s);
    if (PnSaldo->isVisible())
        caixaDb_->MostraLimite(-total);
    // Reads the flag and clears it in one step, so one reload answers one printing. The record
    // number is taken before the reload, which replaces the rows, and is used to find the posted
    // row again.
    if (std::exchange(rowsWrittenUnder_, false)) {
        const QString posted = f("Recno").asString();
        reloadSale();
        it.locate(u"Recno"_s, {posted});
    }
    const int row = it.recNo();
    {
        // Selecting the row below makes the grid call DepoisScroll, and through it AntesScroll,
        // which skips the serial query while this flag is set. The old value is put back
        // afterwards.
        const bool wasNew = showingNewRow_;
        showingNewRow_ = postingNewRow_;
        // Only the posted row is read again; the grid keeps its columns.
        if (!gridModel_->loadCurrent(it))
            refreshGrid();
        // The row made current again: the panels follow it, as after a load.
        DbgVenda->selectionModel()->clearCurrentIndex();
        // The selection was cleared just before, so choosing the same row again still counts as a
        // change and refreshes the panels. recNo counts from 1, hence the minus one.
        if (row > 0)
            DbgVenda->selectRow(row - 1);
        showingNewRow_ = wasNew;
    }
    if (options_.mostrefotoproduto || counterModule().ExibeFiguras)
        MostraFigura();
}

// Runs while the row is still current, so its code, serial and total can be read. Stock, serial
// lines, credit panel and audit log are dealt with before the row goes.
void TBalcao::ItBalcaoBeforeDelete()
{
    db::Query& it = caixaDb_->ItBalcao;
    const QString code = it.fieldByName(u"Codigo"_s).asString();
    const QString serial = it.fieldByName(u"CodigoFornecedor"_s).asString();
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    // 1. A serial that left the stock goes back with its purchase document.
    db::Query q;
    // If the serial table cannot be read or holds no rows, the whole step of returning a serial is
    // skipped.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select recno from serie limit 1"_s, false) && !q.isEmpty()) {
        db::Query inStock;
        const bool there = hub_.sql().OpenQueryRetrying(inStock, hub_.ZivaraRede,
                                                        u"select recno from serie where empresa="_s + db::quote(company)
                                                            + u" and codigo="_s + db::quote(code) + u" and codigobarra="_s
                                                            + db::quote(serial) + u" limit 1"_s,
                                                        false)
                           && !inStock.isEmpty();
        db::Query bought;
        // The serial is put back only if it was not found in stock, which avoids a second row for
        // it, and only if a purchase record supplies its company and document number.
        if (!there
            && hub_.sql().OpenQueryRetrying(bought, hub_.ZivaraRede,
                                            u"select empresa,numero from seriecp where codigobarra="_s + db::quote(serial)
                                                + u" and empresa="_s + db::quote(company) + u" limit 1"_s,
                                            false)
            && !bought.isEmpty())
            hub_.sql().ExecNetworkSql(u"insert into serie (empresa,numero,codigobarra,codigo) values ("_s
                                      + db::quote(bought.fieldByName(u"empresa"_s).asString()) + u","_s
                                      + db::quote(bought.fieldByName(u"numero"_s).asString()) + u","_s + db::quote(serial)
                                      + u","_s + db::quote(code) + u")"_s);
    }
    // 2. Its serial lines.
    const QString recno = it.fieldByName(u"Recno"_s).asString();
    // Code and record number are both matched, so another line of the same product keeps its
    // serials.
    hub_.sql().ExecTmpSqlQuietly(u"delete from serialtmp where codigo="_s + db::quote(code) + u" and registro="_s
                                 + db::quote(recno));
    // Closed so that the open dataset does not go on holding the lines just deleted.
    caixaDb_->SerialTmp.close();
    // 3. 4.
    if (PnSaldo->isVisible())
        caixaDb_->MostraLimite(it.fieldByName(u"Total"_s).asFloat());
    hub_.auditLog().WriteAuditLog(u"Excluir Ítem"_s,
                                  u"Códido:"_s + code + u"\r\n"_s + u"Descrição:"_s + it.fieldByName(u"Descricao"_s).asString());
}

// Fills the code and product panels from the current row. It is called both by ItBalcaoBeforePost,
// with the row still pending, and after a move in the grid.
void TBalcao::AntesScroll()
{
    if (!caixaDb_)
        return;
    db::Query& it = caixaDb_->ItBalcao;
    if (!it.isOpen())
        return;
    // The first item of a sale is typed while the dataset is still empty, so an empty dataset is
    // accepted during an insert.
    if (it.isEmpty() && it.state() != db::DatasetState::Insert)
        return;
    auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)); };
    // The serials of the item, or its manufacturer code.
    QString serials;
    // A row being entered has no serial lines yet, nor has the new row just
    // posted (see showingNewRow_).
    if (it.state() != db::DatasetState::Insert && !showingNewRow_) {
        // Each serial is put in brackets and joined without a separator, so A1 and A2 read
        // "(A1)(A2)". If the query fails the text stays empty and the manufacturer code is shown
        // instead.
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.Tmp,
                                         u"select codigofornecedor from serialtmp where codigo="_s
                                             + db::quote(f("Codigo").asString()) + u" and registro="_s
                                             + db::quote(f("Recno").asString()),
                                         false))
            for (q.first(); !q.eof(); q.next())
                serials += u"("_s + q.field(0).asString() + u")"_s;
    }
    // A list of serials can be long, so it gets 6 points; a single manufacturer code gets 12.
    showCode(serials.isEmpty() ? f("CodigoFornecedor").asString() : serials, serials.isEmpty() ? 12 : 6);
    const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    if (f("Total").asFloat() > 0) {
        PnProduto->setText(u"  "_s + f("Descricao").asString() + u" x "_s + shell::FormatGeneral(f("Qtde").asFloat())
                           + u" = "_s + shell::FormatNumberText(f("Total").asFloat(), decimals));
    } else {
        // With no total above zero, the name comes from the product record, not from the row, and
        // is left blank if no product is loaded.
        db::Query& est = caixaDb_->dataset(u"Estoque"_s);
        const QString name = est.isOpen() && !est.isEmpty() ? est.fieldByName(u"DESCRICAO"_s).asString() : QString();
        PnProduto->setText(u"  "_s + name + u" x "_s + shell::FormatGeneral(f("Qtde").asFloat()) + u" = 0,00"_s);
    }
}

void TBalcao::showCode(const QString& text, int pointSize)
{
    // The font is set only when its size changes: each font set polishes
    // the label again.
    if (PnCod->font().pointSize() != pointSize) {
        // A copy of the label's font is changed, so family and style stay as they were.
        QFont font = PnCod->font();
        font.setPointSize(pointSize);
        PnCod->setFont(font);
    }
    PnCod->setText(text);
}

void TBalcao::DepoisScroll()
{
    AntesScroll();
    if (options_.mostrefotoproduto)
        MostraFigura();
}

void TBalcao::MostraFigura()
{
    // The standard picture is the starting point and stays if photos are switched off, the sale is
    // empty, the product is not found or no stored image can be read.
    QPixmap picture(hub_.inProgramFolder(u"bmp/vertical.bmp"_s));
    if (options_.mostrefotoproduto && caixaDb_ && caixaDb_->ItBalcao.isOpen()
        && !caixaDb_->ItBalcao.isEmpty()) {
        const QString code = caixaDb_->ItBalcao.fieldByName(u"Codigo"_s).asString();
        db::Query q;
        if (!code.trimmed().isEmpty()
            && hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                            u"select fotoproduto,LocalFotoProduto from estoque where codigo="_s
                                                + db::quote(code) + u" and empresa="_s
                                                + db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)) + u" limit 1"_s,
                                            false)
            && !q.isEmpty()) {
            // Images are loaded into a separate pixmap, because a failed load may leave it null
            // and would wipe the standard picture. The bytes in the database are tried first, then
            // the file path.
            QPixmap stored;
            if (!q.field(0).asBytes().isEmpty() && stored.loadFromData(q.field(0).asBytes()))
                picture = stored;
            else if (!q.field(1).asString().trimmed().isEmpty() && stored.load(q.field(1).asString().trimmed()))
                picture = stored;
        }
    }
    showPlainPicture(picture);
}

// Removes the current item without asking or logging, whether it is still being typed or already
// stored.
void TBalcao::discardItem()
{
    db::Query& it = caixaDb_->ItBalcao;
    // A row being inserted was never stored, so cancelling it is enough.
    if (it.state() == db::DatasetState::Insert) {
        it.cancel();
        return;
    }
    // Drops pending changes first, so the row is not posted on its way out.
    it.cancel();
    if (it.isEmpty())
        return;
    // A stored row goes without the posting and deleting rules.
    const db::QueryEvents kept = it.events;
    // With beforeDelete in place the removal would return serials to stock, change the credit
    // panel and write an audit entry, as if the cashier had deleted the item.
    it.events.beforeDelete = nullptr;
    it.events.afterDelete = nullptr;
    it.events.afterScroll = nullptr;
    try {
        it.remove();
    } catch (...) {
        // The handlers are restored on failure too; otherwise later deletions in this sale would
        // run without their rules.
        it.events = kept;
        throw;
    }
    it.events = kept;
    // The scroll handler was silent during the removal, so the grid is brought up to date here.
    refreshGrid();
}

// Prints the current item on the coupon and returns whether that worked. It gathers what the
// printing needs from the sale and the screen, and leaves the printer's item number in
// ultimoItemVendido for ItBalcaoBeforePost.
bool TBalcao::ImpressaoConcumitante()
{
    pos::CouponLine line;
    if (caixaDb_) {
        line.items = &caixaDb_->ItBalcao;
        line.product = &caixaDb_->dataset(u"Estoque"_s);
    }
    line.customerName = NomeCliente->text();
    line.counter = shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s ? fiscal::Counter::Forecourt
                                                                                          : fiscal::Counter::Shop;
    line.keepGrandTotal = cashierMode();
    // The line's total was made of the price cut to two decimals, save where
    // the counter sells by the unit's measure (the fuel at its own price).
    line.pricedInCents = !(settings_.ConverterUnidade || shell::cfg::isOn(hub_, shell::cfg::localOption::ConverterUnidade));
    // Handed to the printing code for giving up a line. With keepRow the item stays in the sale
    // and only the screen is reset; otherwise discardItem removes it. Either way the focus returns
    // to the entry field.
    line.dropLine = [this](bool keepRow) {
        if (!keepRow)
            discardItem();
        unsetCursor();
        PnProduto->clear();
        DEntrada->setFocus();
    };
    // This item's number only: one left by an item of another printer or
    // sale would number this one.
    QString number;
    const bool printed = pos::printCouponLine(hub_, line, CupomAberto, &number);
    // Stored even when printing failed or gave no number, so an older number is overwritten with
    // an empty one.
    ultimoItemVendido() = number;
    DbgVenda->viewport()->update();
    return printed;
}

// Gives an item's place on the coupon, padded with zeros to the given width. A recno of 0 stands
// for the row being printed; any other looks up a stored row and, if it has no number of its own,
// also makes it the current row of the sale.
QString TBalcao::PosicaoReferente(int recno, int largura)
{
    // The position on the coupon counts the rows that reached the printer,
    // in the order they were entered; the number the printer gave wins.
    if (!caixaDb_)
        return {};
    db::Query q;
    // A number already stored is returned at once: "7" with a width of 3 gives "007". A blank one
    // falls through to the counting.
    if (recno != 0 && hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                                   u"select numero_item from itbalcao where recno="_s
                                                       + db::quote(QString::number(recno)),
                                                   false)
        && !q.isEmpty() && !q.field(0).asString().trimmed().isEmpty())
        return shell::FormatZeroPadded(q.field(0).asString().trimmed().toLongLong(), largura);
    // For a stored row only the rows up to and including it are counted, so its own place is the
    // count itself.
    const QString upTo = recno != 0 ? u" and recno<="_s + db::quote(QString::number(recno)) : QString();
    qint64 count = 0;
    // Cancelled rows count too, since they were printed and keep their place. With three printed
    // and one cancelled, the next item is the fifth. The row being printed is not yet stored with
    // its mark, so the query misses it and one is added below.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                     u"select count(*) from itbalcao where ("_s + linePrintIs(LinePrint::Printed) + u" or "_s
                                         + linePrintIs(LinePrint::Cancelled) + u")"_s + upTo, false)
        && !q.isEmpty())
        count = q.field(0).asInteger();
    // recno 0: the row being printed now, after those already on the coupon.
    if (recno == 0)
        ++count;
    else
        caixaDb_->ItBalcao.locate(u"recno"_s, {QString::number(recno)});
    // If the count query fails the count stays 0, so the row being printed gets 1 and a stored row
    // gets 0.
    return shell::FormatZeroPadded(count, largura);
}

} // namespace pos::internal
