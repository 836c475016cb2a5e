// Changing the items of the sale: the values typed into the sale grid, the
// item edit panel (F10), the manufacturer-code panel, the product list and
// the payment slots that follow the sale's total.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/api/linediscount.h"
#include "pos/api/linerules.h"
#include "pos/api/productentry.h"
#include "pos/api/typedkeys.h"
#include "pos/api/salelines.h"
#include "pos/counter/balcao.h"
#include "pos/counter/cliente.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <cmath>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Quantities worked out from an amount are kept to three decimals: 50.00 at 45.90 each is
// 1.08932..., kept as 1.089.
double round3(double value) { return std::round(value * 1000) / 1000; }

} // namespace

// ------------------------------------------------------------ typed values

void TBalcao::LiberaAlteracao(const QString& fieldName, const QString& text)
{
    db::Query& it = caixaDb_->ItBalcao;
    // Values can only be set on a row open for editing; a row already in Edit or Insert stays as
    // it is. Nothing here posts: the new values wait in the open row until the grid's key handler
    // or the panel's exit posts it.
    if (it.state() == db::DatasetState::Browse)
        it.edit();
    auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)); };
    // Cancels the row's pending changes before stopping, so no half-changed line is left open. No
    // branch returns after calling it: the code below relies on quietAbort to leave the method,
    // and callers that must carry on wrap the call in runGuarded.
    auto refuse = [&](const QString& message, ui::TColor colour = ui::clRed) {
        ui::ShowMessageBox(nick(message), u"Alerta"_s, colour == ui::clRed ? u"ERRO"_s : u"OK"_s, 0, colour);
        it.cancel();
        ui::quietAbort();
    };
    const QString field = fieldName.toUpper();
    const double typed = shell::ParseFloatText(text);
    const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // 1. 2. 3.
    if (hasFiscalPrinter() && qint64(typed) > 99999)
        refuse(u", Esta impressora Fiscal só está preparada para emitir até 99999 ítens, texte quebrar a venda !!!"_s);
    const SaleLineRules rules(hub_, it);
    rules.refuseWhenPrinted();
    rules.refuseNegative(typed);

    // The registered product of the item.
    const QString company = f("Empresa").asString().trimmed().isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)
                                                                           : f("Empresa").asString();
    db::Query product;
    // A failed read and a product not found are kept apart: the first returns false, the second
    // leaves an empty result. A typed quantity goes on after either, since SaldoDisponivel reads
    // the product itself.
    const bool read = hub_.sql().OpenQueryRetrying(product, hub_.ZivaraRede,
                                                   u"select precovenda,precominimo from estoque where codigo="_s
                                                       + db::quote(f("Codigo").asString()) + u" and empresa="_s
                                                       + db::quote(company) + u" limit 1"_s,
                                                   false);
    // A price or an amount is weighed against the register: one that could
    // not be read takes none. A product no longer registered keeps the
    // line's own price.
    if (!read && (field == u"TOTAL"_s || field == u"PRECOVENDA"_s))
        refuse(registerUnreadRefusal(f("Codigo").asString(), field == u"TOTAL"_s ? u"o valor"_s : u"o preço"_s));
    // The fallbacks serve a product gone from the register: the row's own price stands in for the
    // registered one and the minimum becomes 0, so no price of zero or more is below it.
    const bool found = read && !product.isEmpty();
    const double registered = found ? product.fieldByName(u"PRECOVENDA"_s).asFloat() : f("PRECOVENDA").asFloat();
    const double minimum = found ? product.fieldByName(u"precominimo"_s).asFloat() : 0;
    // Discount and surcharge are amounts per unit: 2 x (10.00 - 1.00 + 0.50) = 19.00. The fields
    // are read at the moment of the call, so quantity and price must be set before it.
    auto lineTotal = [&] {
        return shell::RoundByPrecision(2, f("QTDE").asFloat()
                                              * (f("PRECOVENDA").asFloat() - f("VLDESCONTO").asFloat()
                                                 + f("VLACRESCIMO").asFloat()));
    };
    const bool converter = settings_.ConverterUnidade;

    if (field == u"QTDE"_s) {
        // 4.
        bool accepted = false;
        // A stop inside the stock check leaves `accepted` false, so it counts as a refusal. The
        // row's own Recno is passed so that the quantity it already holds is not counted on top of
        // the typed one.
        ui::runGuarded([&] {
            accepted = SaldoDisponivel(f("Codigo").asString(), int(f("Recno").asInteger()), typed, company);
        });
        // Must come before the focus is set below, because Qt gives no focus to a disabled widget.
        DbgVenda->setEnabled(true);
        if (accepted)
            f("QTDE").setAsFloat(typed);
        else if (PnDesconto->isVisible())
            DbQuantidade->setFocus();
        else
            DbgVenda->setFocus();
        // 7.2
        f("TOTAL").setAsFloat(lineTotal());
    } else if (field == u"TOTAL"_s) {
        // 5. Sale by amount.
        f("TOTAL").setAsFloat(typed);
        // Uses the price still on the row, so it has to run before PRECOVENDA is overwritten
        // below. The typed amount stays as the total: 50.00 at 45.90 gives 1.089, which multiplied
        // back would be 49.99. A price of zero leaves the quantity alone instead of dividing by
        // it.
        if (f("PRECOVENDA").asFloat() > 0)
            f("QTDE").setAsFloat(round3(typed / f("PRECOVENDA").asFloat()));
        f("PRECOVENDA").setAsFloat(shell::RoundByPrecision(2, registered));
    } else if (field == u"PRECOVENDA"_s && converter) {
        // 6. The typed price is an amount.
        if (typed < minimum)
            refuse(u", Valor não pode ser menor que o Mínimo definido no cadastro do Produto !!"_s, ui::clYellow);
        f("TOTAL").setAsFloat(typed);
        // As in a sale by amount, the division needs the row's old price and must precede its
        // replacement. Here the total is then rebuilt from the rounded quantity, which can move it
        // off the typed amount; the search below deals with that.
        if (f("PRECOVENDA").asFloat() > 0)
            f("QTDE").setAsFloat(round3(typed / f("PRECOVENDA").asFloat()));
        f("PRECOVENDA").setAsFloat(shell::RoundByPrecision(2, registered));
        f("TOTAL").setAsFloat(lineTotal());
        const double wanted = shell::TruncateToDecimals(typed);
        // Without a registered price no quantity could reach the amount, so the search is skipped.
        if (registered > 0 && f("TOTAL").asFloat() != wanted) {
            double quantity = f("QTDE").asFloat() - 0.006;
            double total = f("TOTAL").asFloat();
            double step = 0.002;
            // Raises the quantity in growing steps until the truncated total reaches the amount.
            // With two decimals, 50.00 at 45.90 starts from 1.089 and a total of 49.99, backs off
            // to 1.083, then tries 1.085 (49.80), 1.088 (49.93) and 1.092 (50.12), where it stops.
            // The guard ends the loop if the total never gets there.
            for (int guard = 0; wanted > shell::TruncateToDecimals(total) && guard < 100000; ++guard) {
                quantity = round3(quantity + step);
                step += 0.001;
                total = shell::TruncateToDecimals(f("PRECOVENDA").asFloat() * quantity);
            }
            f("QTDE").setAsFloat(quantity);
            f("TOTAL").setAsFloat(lineTotal());
        }
    } else if (field == u"PRECOVENDA"_s) {
        // 7.1
        if (typed < minimum)
            refuse(u", Valor não pode ser menor que o Mínimo definido no cadastro do Produto !!"_s, ui::clYellow);
        const double maximum = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::DescontoMaximo));
        // Unlike the minimum price, this refusal only shows its message: the row stays open with
        // its old price and the method returns normally. DbDescontoUnitarioTake therefore has to
        // compare prices to notice it.
        if (SaleLineRules::discountAboveLimit(registered, typed, maximum)) {
            ui::ShowMessageBox(nick(u", Não é possível dar um desconto acima do Permitido !!!"_s), u"Alerta"_s,
                               u"ERRO"_s, 0, ui::clRed);
        } else {
            // The total follows a price taken only: a refused one leaves the
            // line as it stood.
            f("TOTAL").setAsFloat(shell::RoundByPrecision(
                2, f("QTDE").asFloat() * (typed - f("VLDESCONTO").asFloat() + f("VLACRESCIMO").asFloat())));
            // Set after the total, which is why the total above is built from `typed`: lineTotal
            // would still have read the old price.
            f("PRECOVENDA").setAsFloat(typed);
        }
    }
    Q_UNUSED(decimals);
}

// The rules themselves are in SaleLineRules; this supplies the counter's choices. Promotions block
// a discount only when the counter's loaded setting and the local option are both on.
void TBalcao::ItBalcaoDescontoAcrescimoSetText(const QString& fieldName, const QString& text)
{
    // A row on the coupon keeps the values it was printed with.
    SaleLineRules(hub_, caixaDb_->ItBalcao)
        .setDiscountOrSurcharge(fieldName, text,
                                {.promotionBlocksDiscount = settings_.PromocaoDesconto
                                                            && shell::cfg::isOn(hub_, shell::cfg::localOption::PromocaoDesconto),
                                 .refuseWhenPrinted = true,
                                 .surchargePercentFromValue = true});
}

// ------------------------------------------------------------ leaving fields

void TBalcao::CorSaida(QWidget* sender)
{
    // Reached from eventFilter at each loss of focus. With the item panel open the grid is left
    // alone: the panel works on the dataset's current row, and moving to the last one would take
    // it off its item.
    if (sender == DbgVenda && !PnDesconto->isVisible()) {
        if (caixaDb_ && caixaDb_->ItBalcao.isOpen()) {
            SomaTotal();
            if (TipoAtendimento->text() != u"Expedição"_s)
                caixaDb_->ItBalcao.last();
        }
        return;
    }
    // A price typed in the item panel is taken when its field is left.
    if (sender == DbDescontoUnitario && PnDesconto->isVisible())
        DbDescontoUnitarioTake();
}

// ------------------------------------------------------------ panels

void TBalcao::DescontoClick()
{
    // This field is not among those handed to openLineDiscount, so it is reset here; otherwise the
    // previous item's surcharge would still show.
    AcrescimoTotal->setText(u"0,00"_s);
    LineDiscountRules rules;
    // The size is settled before the move because the centring uses it: a panel 300 wide in a
    // window of 800 goes to x = 250.
    rules.show = [this](QWidget& focus) {
        PnDesconto->adjustSize();
        PnDesconto->move((width() - PnDesconto->width()) / 2, (height() - PnDesconto->height()) / 2);
        PnDesconto->show();
        PnDesconto->raise();
        focus.setFocus();
    };
    openLineDiscount(*this, hasFiscalPrinter(),
                     {DbCodigo, DbQuantidade, DbProduto, DbValorTotal, {DescontoP, DescontoR, AcrescimoP, AcrescimoR},
                      DbDescontoUnitario},
                     rules);
}

void TBalcao::DescontoSaidaClick(bool confirmed)
{
    db::Query& it = caixaDb_->ItBalcao;
    // There are three ways out: a confirmed item is posted, an unconfirmed one is cancelled back
    // to its stored values, and a new unconfirmed one on a counter with a fiscal printer is
    // discarded altogether.
    if (confirmed) {
        if (it.state() == db::DatasetState::Browse && !it.isEmpty())
            it.edit();
        it.post();
    } else if (!hasFiscalPrinter() || it.state() != db::DatasetState::Insert) {
        // The item on screen keeps what it had.
        it.cancel();
    } else {
        // The new item of the panel never reached the printer: it goes.
        discardItem();
        PnDesconto->hide();
        SomePanel();
        DEntrada->setFocus();
        return;
    }
    // Once the panel is hidden, CorSaida no longer takes a price from its field, so later focus
    // changes cannot alter the row.
    PnDesconto->hide();
    SomaTotal();
    DEntrada->setFocus();
}

// Called for Esc in any field inside the panel. It takes the unconfirmed exit, so the item's
// pending changes are not posted.
void TBalcao::DescontoEscape()
{
    DescontoP->setText(u"0"_s);
    AcrescimoP->setText(u"0"_s);
    DescontoSaidaClick(false);
}

// Returns true when the cashier may move on, which includes having nothing to take. It runs on
// Enter and again when the focus leaves the field; the second run finds the price already equal
// and returns at once.
bool TBalcao::DbDescontoUnitarioTake()
{
    db::Query& it = caixaDb_->ItBalcao;
    // An empty dataset in Insert still has an item, the one being added, so it is not turned away.
    if (DbDescontoUnitario->isReadOnly() || !it.isOpen()
        || (it.isEmpty() && it.state() != db::DatasetState::Insert))
        return true;
    const QString typed = DbDescontoUnitario->text().trimmed().isEmpty() ? u"0"_s : DbDescontoUnitario->text();
    const double wanted = shell::ParseFloatText(typed);
    auto price = [&it] { return it.fieldByName(u"PRECOVENDA"_s).asFloat(); };
    // Compared at the two decimals the field shows, so merely passing through the field does not
    // rewrite a price held with more decimals.
    if (shell::RoundByPrecision(2, wanted) == shell::RoundByPrecision(2, price()))
        return true;
    // Taken as a price typed over the grid's cell, by the same checks.
    const bool ran = ui::runGuarded([&] { LiberaAlteracao(u"PRECOVENDA"_s, typed); });
    // Both tests are needed: a stopped check makes `ran` false, while a discount above the maximum
    // returns normally and shows only in the unchanged price.
    const bool taken = ran && shell::RoundByPrecision(2, price()) == shell::RoundByPrecision(2, wanted);
    DbDescontoUnitario->setText(shell::FormatNumberText(price(), 2));
    DbValorTotal->setText(shell::FormatNumberText(it.fieldByName(u"TOTAL"_s).asFloat(), 2));
    if (!taken) {
        // A refusal may have cancelled the line's edit: the panel shows what
        // the line holds.
        showLineDiscountAmounts(it.isEmpty() && it.state() != db::DatasetState::Insert ? nullptr : &it,
                                {DescontoP, DescontoR, AcrescimoP, AcrescimoR});
        DbDescontoUnitario->setFocus();
        DbDescontoUnitario->selectAll();
    }
    return taken;
}

// Enter in the item panel walks from code to quantity, unit price and discount percent. Each step
// moves on only if its value was accepted; otherwise the focus stays or returns for correction.
void TBalcao::DbCodigoKeyPress(QWidget* field)
{
    db::Query& it = caixaDb_->ItBalcao;
    if (field == DbQuantidade) {
        if (it.state() == db::DatasetState::Insert || it.state() == db::DatasetState::Edit) {
            // The quantity typed here is weighed against the stock as the
            // next item's quantity is.
            const double quantity = shell::ParseFloatText(DbQuantidade->text());
            const QString code = it.fieldByName(u"CODIGO"_s).asString();
            const QString company = it.fieldByName(u"Empresa"_s).asString().trimmed();
            // A new row passes 0, as it is not stored yet. A stored row passes its Recno so its
            // old quantity is left out: changing 3 to 5 asks the stock for 5, not 8.
            if (!code.isEmpty()
                && !SaldoDisponivel(code, it.state() == db::DatasetState::Insert ? 0 : int(it.fieldByName(u"Recno"_s).asInteger()),
                                    quantity, company.isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao) : company)) {
                DbQuantidade->setFocus();
                DbQuantidade->selectAll();
                return;
            }
            it.fieldByName(u"QTDE"_s).setAsFloat(quantity);
        }
        // The unit price next where the cashier may change it.
        (DbDescontoUnitario->isReadOnly() ? DescontoP : DbDescontoUnitario)->setFocus();
        return;
    }
    if (field == DbDescontoUnitario) {
        if (DbDescontoUnitarioTake())
            DescontoP->setFocus();
        return;
    }
    // The product of a new row.
    const QString code = DbCodigo->text().trimmed();
    // A read-only code belongs to an item whose product is already settled, so Enter just moves
    // on.
    if (code.isEmpty() || DbCodigo->isReadOnly()) {
        DbQuantidade->setFocus();
        return;
    }
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    // The entry line reads its product into this same dataset. Each `find` replaces its contents,
    // and everything below reads the row the last successful one left there.
    db::Query& est = caixaDb_->dataset(u"Estoque"_s);
    auto find = [&](const QString& column, const QString& value) {
        return hub_.sql().OpenQueryRetrying(est, hub_.ZivaraRede,
                                            u"select * from estoque where empresa="_s + db::quote(company) + u" and "_s
                                                + column + u"="_s + db::quote(value) + u" limit 1"_s,
                                            false)
               && !est.isEmpty();
    };
    bool found = false;
    // Tries the code as typed, then with one to four zeros in front, and stops at the first hit:
    // 123 may be found as 0123 or 00123. The field is then rewritten to the code that matched.
    for (const QString& pad : {QString(), u"0"_s, u"00"_s, u"000"_s, u"0000"_s})
        if (find(u"CODIGO"_s, pad + code)) {
            found = true;
            if (!pad.isEmpty())
                DbCodigo->setText(pad + code);
            break;
        }
    // The manufacturer's code is a fallback for counters that do not work with serials.
    if (!found && !settings_.SerieEmUso)
        found = find(u"CODIGOFORNECEDOR"_s, code);
    auto field_ = [&est](const char* name) { return est.fieldByName(QString::fromLatin1(name)); };
    if (!found) {
        ui::ShowMessageBox(nick(u", Código do produto não Existe."_s), u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        DbCodigo->setFocus();
        return;
    }
    if (field_("ATIVO").asString() == u"N"_s) {
        ui::ShowMessageBox(nick(u", Produto Inativo. Verifique no Cadastro de Estoque !!!"_s), u"Atenção"_s, u"OK"_s,
                           0, ui::clRed);
        DbCodigo->setFocus();
        return;
    }
    // Checks the quantity set for the next item, with 0 because this product is not yet on a
    // stored row. All refusals come before the row is touched, so a refused code leaves it
    // unchanged.
    if (!SaldoDisponivel(field_("CODIGO").asString(), 0, counterModule().QuantidadeProximoItem, company)) {
        DbCodigo->setFocus();
        return;
    }
    // A seller the register does not hold sells nothing.
    if (!sellerRegistered(*this)) {
        DbCodigo->setFocus();
        return;
    }
    // From here the row is filled but not posted; that waits for DescontoSaidaClick, so Esc can
    // still undo it.
    if (it.state() == db::DatasetState::Browse)
        it.edit();
    const double price = shell::RoundByPrecision(2, field_("PRECOVENDA").asFloat());
    it.fieldByName(u"CODIGO"_s).setAsString(field_("CODIGO").asString());
    it.fieldByName(u"DESCRICAO"_s).setAsString(field_("DESCRICAO").asString());
    it.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(field_("CODIGOFORNECEDOR").asString());
    DbProduto->setText(field_("DESCRICAO").asString());
    it.fieldByName(u"PRECOVENDA"_s).setAsFloat(price);
    it.fieldByName(u"QTDE"_s).setAsFloat(shell::ParseFloatText(QtdeDisplay->text()));
    it.fieldByName(u"TOTAL"_s).setAsFloat(price);
    it.fieldByName(u"SITTRIB"_s).setAsString(field_("TRIBUTARIA").asString());
    it.fieldByName(u"UNIDADE"_s).setAsString(field_("UNIDADE").asString());
    it.fieldByName(u"TIPO"_s).setAsString(lineCode(LineKind::Cashier));
    it.fieldByName(u"COMISSAO"_s).setAsFloat(0);
    it.fieldByName(u"VLCOMISSAO"_s).setAsFloat(0);
    it.fieldByName(u"VENDEDOR"_s).setAsString(NomeVendedor->text().trimmed());
    // A product without a rate of its own leaves the row's ICMS as it was.
    if (field_("icms").asFloat() > 0)
        it.fieldByName(u"ICMS"_s).setAsFloat(field_("icms").asFloat());
    DbQuantidade->setText(QtdeDisplay->text());
    DbValorTotal->setText(shell::FormatNumberText(price, 2));
    DbDescontoUnitario->setText(shell::FormatNumberText(price, 2));
    DbQuantidade->setFocus();
}

// The key is changed in place: 0 swallows it, and any other value is what gets typed, so "a"
// arrives as "A". Backspace (8) passes through untouched.
void TBalcao::EdCodigoFabricaKeyPress(int& key)
{
    if (key == 13) {
        key = 0;
        SigaCodigoFabricaClick();
    } else if (key == 27) {
        key = 0;
        PnCodigoFabrica->hide();
        DEntrada->setFocus();
    } else if (key != 8) {
        const QString upper = shell::UpperCaseNoQuotes(QString(QChar(key)));
        key = upper.isEmpty() ? 0 : upper.at(0).unicode();
    }
}

void TBalcao::SigaCodigoFabricaClick()
{
    db::Query& it = caixaDb_->ItBalcao;
    const QString code = EdCodigoFabrica->text().trimmed();
    if (!code.isEmpty()) {
        if (it.state() == db::DatasetState::Browse && !it.isEmpty())
            it.edit();
        it.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(code);
    }
    PnCodigoFabrica->hide();
    DEntrada->setFocus();
    // enterItem opens this panel and returns before posting its new row, so this post is what
    // stores the item, with or without a manufacturer's code.
    it.post();
}

void TBalcao::EstokClick()
{
    // The list hands its choice back through this setting. Cleared first, it cannot return a
    // product chosen on an earlier visit.
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, QString());
    shell::ScreenRequest request{hub_, u"TListaProdutosCaixa"_s,
                                 {shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao), shell::cfg::text(hub_.settings, shell::cfg::NomeModulo),
                                  u"tipoproduto<>'Patrimônio' and tipoproduto<>'Consumo'"_s,
                                  settings_.PagamentoPrecoPercentual ? u"S"_s : u"N"_s},
                                 this};
    request.modeless = true;
    shell::Screens::open(request);
    const QString code = shell::cfg::text(hub_.settings, shell::cfg::Produto);
    // Only the entry line sells from the company captured in the list: the
    // item panel reads the default company's stock, and a list left without
    // a product sends nothing. Left set, the capture would move the next
    // code the entry line takes whole (the reader's, a pre-sale's, a kit's)
    // in that other company.
    if (PnDesconto->isVisible() || code.isEmpty())
        shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, QString());
    // In the panel the code is only filled in; the cashier's Enter then runs it through
    // DbCodigoKeyPress.
    if (PnDesconto->isVisible()) {
        if (!code.isEmpty())
            DbCodigo->setText(code);
        DbCodigo->setFocus();
        return;
    }
    if (!code.isEmpty()) {
        DEntrada->setText(code);
        // Stands for Enter, so the chosen product passes the same checks as a typed code. The
        // handler takes the key by reference and may change it, hence the variable.
        int key = 13;
        DEntradaKeyPress(DEntrada, key);
    }
    DEntrada->setFocus();
}

void TBalcao::DbgVendaKeyPress(int& key)
{
    if (key == 27) {
        key = 0;
        close();
        return;
    }
    db::Query& it = caixaDb_->ItBalcao;
    saleGridKey(*DbgVenda, *DEntrada, key,
                gridModel_->headerData(DbgVenda->currentIndex().column(), Qt::Horizontal, Qt::UserRole).toString(), [&] {
                    // Stores what LiberaAlteracao left pending in the row. The sum follows the
                    // post so that it covers the stored change; in Expedição mode neither is done
                    // here.
                    if ((it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert)
                        && TipoAtendimento->text() != u"Expedição"_s) {
                        it.post();
                        SomaTotal();
                    }
                });
}

} // namespace pos::internal
