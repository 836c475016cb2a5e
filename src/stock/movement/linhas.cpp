// The values of a filled item line: quantity against the stock, price,
// total, discounts with their release, surcharge, IPI and unit; the
// salesperson and commission of the line; its tax rates and CFOP.
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <cmath>
#include "shell/cfg.h"

namespace stock {

using namespace internal;

namespace {

const QString kQtde = QStringLiteral("QTDE");
const QString kPreco = QStringLiteral("PRECOVENDA");
const QString kDesconto = QStringLiteral("DESCONTO");
const QString kVlDesconto = QStringLiteral("VLDESCONTO");
const QString kAcrescimo = QStringLiteral("ACRESCIMO");
const QString kTotal = QStringLiteral("TOTAL");

// Total := cut(quantity × (price − discount + surcharge)); a value that is
// no number leaves the total as it was.
void setLineTotal(db::Query& d, double quantity, double price, double discountValue, double surchargeValue)
{
    // The surcharge and discount are amounts per unit, so they are applied to the price before the
    // multiplication. Quantity 3, price 10, discount 1 and surcharge 0.5 give 3 × 9.5 = 28.5.
    const double total = shell::TruncateToDecimals(quantity * (price - discountValue + surchargeValue));
    if (std::isfinite(total))
        d.fieldByName(kTotal).setAsFloat(total);
}

// Works the total out from the percentages stored in the line, so a caller must store its new
// quantity or discount first. Both percentages are taken on the bare price, not one on top of the
// other: price 200 with discount 10 and surcharge 5 gives 200 − 20 + 10 = 190 per unit.
void percentTotal(db::Query& d)
{
    const double p = num(d, kPreco);
    setLineTotal(d, num(d, kQtde), p, p * num(d, kDesconto) / 100, p * num(d, kAcrescimo) / 100);
}


// Emptiness is judged on the typed text and not on the value: a cleared cell becomes null, while a
// typed 0 is stored as the number 0.
void storeNumber(db::Query& d, const QString& field, const QString& text, double value)
{
    if (text.trimmed().isEmpty())
        d.fieldByName(field).setNull();
    else
        d.fieldByName(field).setAsFloat(value);
}

} // namespace

// A negative number of decimals in the configuration is taken as none.
QString internal::money(double value) { return shell::FormatNumberText(value, std::max(0, shell::MoneyDecimals())); }

// Builds an SQL expression, not a whole query, for the line known as alias. It takes off the
// quantities of the return lines whose classificacaofiscal holds that line's recno; coalesce makes
// the sum 0 when nothing came back yet. With 10 sent out and returns of 3 and 2 the result is 5.
// exceptRecno leaves one return line out of the sum, so that a line being edited does not count
// against itself.
QString internal::consignedStillOut(const QString& alias, const QString& exceptRecno)
{
    return alias + QStringLiteral(".QTDE-coalesce((select sum(r.qtde) from vendadet r join venda rv on rv.numero=r.numero and "
                                  "rv.empresa=r.empresa where r.classificacaofiscal=")
        + alias + QStringLiteral(".recno and ") + data::kindIn({Kind::DevolucaoConsignada}, u"rv.tipo")
        + (exceptRecno.isEmpty() ? QString() : QStringLiteral(" and r.recno<>") + db::quote(exceptRecno)) + QStringLiteral("),0)");
}

// ------------------------------------------------------------------ quantity

void TEstoqueArq::VendaDetQTDESetText(db::Query& d, const QString&, const QString& text)
{
    QString t = text.trimmed();
    // A number typed as ",5" is read as "0,5".
    if (t.startsWith(QLatin1Char(',')))
        t.prepend(QLatin1Char('0'));
    const double q = typedNumber(t, QStringLiteral("Quantidade"));
    const QString kind = kindCode(screen_.kind());
    // The quantity the line holds before this edit. The stock checks below compare it with the
    // typed one, because only the difference still has to come out of the stock.
    const double present = num(d, kQtde);
    const bool inserting = d.state() == db::DatasetState::Insert;
    const bool warnBalance = shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueAvisoSaldo);
    db::Query estoque(&hub_.ZivaraRede);
    // The checks sit in a lambda so that a return from any of them skips the storing of the typed
    // quantity but still reaches percentTotal at the end.
    [&] {
        // Zero or a negative quantity is not stored; the line keeps the one it had.
        if (q <= 0)
            return;
        if (screen_.kind() == Kind::DevolucaoConsignada) {
            // What is still out of the consignment's line: its quantity less
            // what every other return line naming it brought back (earlier
            // returns, and other lines of this one).
            const QString own = txt(d, QStringLiteral("RECNO")).trimmed();
            db::Query consigned(&hub_.ZivaraRede);
            // The result field is read only after firstRow has succeeded, so the order of the two
            // conditions matters. If the consigned line is not found, the quantity goes on to the
            // ordinary checks.
            if (firstRow(hub_, consigned,
                         QStringLiteral("select ") + consignedStillOut(QStringLiteral("c"), own)
                             + QStringLiteral(" from vendadet c where c.recno=") + db::quote(txt(d, QStringLiteral("ClassificacaoFiscal"))))
                && q > consigned.field(0).asFloat()) {
                // A quantity above the limit is lowered to it instead of being refused. With 10
                // consigned, 8 already returned and 5 typed, the line gets 2. The floor at zero
                // covers returns that already exceed the consigned quantity.
                const double out = std::max(0.0, consigned.field(0).asFloat());
                say(QStringLiteral("Quantidade Devolvida maior que a Quantidade Consignada=") + shell::FormatGeneral(out)
                        + QStringLiteral(" !!!"),
                    QStringLiteral("Atenção"), ui::clRed);
                d.fieldByName(kQtde).setAsFloat(out);
                // The lowered quantity is already stored, so the stock checks are skipped.
                return;
            }
        }
        if (!locateProduct(hub_, estoque, QStringLiteral("Codigo"), txt(d, QStringLiteral("CODIGO")), txt(Venda(), QStringLiteral("EMPRESA"))))
            return;
        const double balance = num(estoque, QStringLiteral("SALDO"));
        // Opens a parenthesis that each message using it closes by itself, which leaves room for a
        // promotion price before the end.
        const QString priceText = QStringLiteral("  (Preço de Venda: ") + money(num(estoque, kPreco));
        const bool service = isService(estoque);
        // Services and the kinds in this list skip the checks for a short stock. Of the listed
        // kinds, those other than S may still show the balance with the quantity added, in the
        // last branch.
        if (!codeIn(kind, "2SF94BC7") && !service) {
            if (num(estoque, QStringLiteral("MINIMO")) > balance && shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueAvisoAbaixoMinimo))
                say(QStringLiteral("Produto com Saldo Abaixo do mínimo Definido !!!"), QStringLiteral("Atenção"), ui::clYellow);
            // Changing a line from 4 to 6 needs just 2 more from the stock. Lowering the quantity
            // gives a negative increase.
            const double increase = shell::TruncateToDecimals(q - present);
            if (!shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo)) {
                const bool quote = codeIn(kind, "3D");
                // Kinds 3 and D pass both refusals whatever the balance. For the others an empty
                // stock stops a raise, while a line may still be lowered: going from 5 to 3 with
                // balance 0 passes here, and also below since 0 is not less than −2.
                if (balance == 0 && !quote && q > present) {
                    say(QStringLiteral("Produto com Saldo Zerado !!!"), QStringLiteral("Atenção"), ui::clRed);
                    return;
                }
                if (balance < increase && !quote) {
                    say(QStringLiteral("Saldo de Estoque Insuficiente. Disponível apenas: ") + shell::FormatGeneral(balance),
                        QStringLiteral("Atenção"), ui::clRed);
                    return;
                }
                if (inserting && warnBalance)
                    say(QStringLiteral("Saldo do Produto Ficará = ") + shell::FormatGeneral(shell::TruncateToDecimals(balance - q))
                            + priceText + QLatin1Char(')'),
                        QStringLiteral("Atenção"), ui::clYellow);
            } else if (warnBalance) {
                // With negative stock allowed, the messages inform but do not stop the quantity.
                // On an existing line the warning appears when the increase exceeds the balance:
                // balance 3 and a change from 2 to 7 give an increase of 5 and a shown balance of
                // −2.
                if (inserting)
                    say(QStringLiteral("Saldo do Produto Ficará = ") + shell::FormatGeneral(shell::TruncateToDecimals(balance - q))
                            + priceText + QLatin1Char(')'),
                        QStringLiteral("Atenção"), ui::clYellow);
                else if (increase > balance)
                    say(QStringLiteral("Saldo do Produto Ficará Negativo = ")
                            + shell::FormatGeneral(shell::TruncateToDecimals(balance - increase)),
                        QStringLiteral("Atenção"), ui::clRed);
            }
        } else if (inserting && !service && kind != QLatin1String("S") && warnBalance) {
            const double promotion = num(estoque, QStringLiteral("PRECOPROMOCAO"));
            say(QStringLiteral("Saldo Ficará = ") + shell::FormatGeneral(shell::TruncateToDecimals(balance + q)) + priceText
                    + (promotion > 0 ? QStringLiteral("   Promoção: ") + money(promotion) : QString()) + QLatin1Char(')'),
                QStringLiteral("Atenção"), ui::clYellow);
        }
        // Reached when none of the checks above has returned, after warnings as well as without
        // them.
        d.fieldByName(kQtde).setAsFloat(q);
    }();
    // Runs for a refused quantity too; the total then follows from the quantity still in the line.
    percentTotal(d);
}

// ------------------------------------------------------------------ price and total

void TEstoqueArq::TotalProduto(db::Query& d, const QString& field, const QString& text)
{
    // The price is cut by itself, while surcharge and discount are figured on the uncut price and
    // cut together as one amount. Price 10, surcharge 5, discount 10 and quantity 3 give (10 + 0.5
    // − 1) × 3 = 28.5. The calculation uses the typed price, since the field receives it at the
    // end.
    const double p = typedNumber(text, QStringLiteral("Preço"));
    const double cut = shell::TruncateToDecimals(p);
    const double total = (cut + shell::TruncateToDecimals(p * num(d, kAcrescimo) / 100 - p * num(d, kDesconto) / 100)) * num(d, kQtde);
    if (std::isfinite(total))
        d.fieldByName(kTotal).setAsFloat(total);
    d.fieldByName(field).setAsFloat(cut);
}

// A piece of a select list, in which ReducaoBase counts as a quantity to be taken off Qtde. With
// Qtde 10, ReducaoBase 4, price 50 and discount 10, QtdeAtual is 4, QtdeDev is 6 and TotalAtual is
// 45 × 4 = 180.
QString TEstoqueArq::VendaDetCalcFields()
{
    return QStringLiteral("ReducaoBase as QtdeAtual,Qtde-ReducaoBase as QtdeDev,"
                          "(PrecoVenda-PrecoVenda*Desconto/100)*ReducaoBase as TotalAtual");
}

// The same sum as in TotalProduto, but nothing is cut here: price and total keep the decimals they
// come out with. A negative price aborts before any field has changed.
void TEstoqueArq::CompraPrecoVendaSetText(db::Query& d, const QString& field, const QString& text)
{
    const double p = shell::ParseFloatText(text);
    if (p < 0)
        ui::quietAbort();
    const double total = (p + p * num(d, kAcrescimo) / 100 - p * num(d, kDesconto) / 100) * num(d, kQtde);
    if (std::isfinite(total))
        d.fieldByName(kTotal).setAsFloat(total);
    d.fieldByName(field).setAsFloat(p);
}

// Works backwards from a typed total to the unit price. When it succeeds, the cursor goes to the
// price so that the result can be seen.
void TEstoqueArq::TotalInvertido(db::Query& d, const QString& field, const QString& text)
{
    const double t = typedNumber(text, QStringLiteral("Total"));
    const double q = num(d, kQtde);
    // No quantity, no unit price: both modes refuse alike.
    if (q <= 0) {
        d.fieldByName(field).setNull();
        say(nickname(hub_) + QStringLiteral(" é necessário definir a Quantidade Primeiro !!!"), QStringLiteral("Atenção"), ui::clYellow);
        screen_.focusGrid(MovementScreen::Grid::Items, kQtde, true);
        // The divisions below rely on quietAbort not returning, because the quantity may be zero
        // here.
        ui::quietAbort();
    }
    if (screen_.columnShown(d, QStringLiteral("margem"))) {
        const double discount = num(d, kDesconto);
        // The price has to give the typed total once the discount is taken off again. Total 180,
        // quantity 2 and discount 10 give (180 × 100 / 2) / 90 = 100, and 100 less 10% times 2 is
        // 180.
        d.fieldByName(kPreco).setAsFloat(discount > 0 ? (t * 100 / q) / (100 - discount) : t / q);
    } else {
        // Without the margin column the price is the plain quotient, cut to the configured
        // decimals, and the discount plays no part.
        d.fieldByName(kPreco).setAsFloat(shell::TruncateToDecimals(t / q));
    }
    // The total is kept as typed and not recomputed from the price, so 100 over 3 units stays 100
    // although the unit price was cut.
    d.fieldByName(field).setAsFloat(t);
    screen_.focusGrid(MovementScreen::Grid::Items, kPreco, true);
}

// ------------------------------------------------------------------ discounts and surcharge

namespace {

// A line discount above the configured maximum on a sale kind needs the
// supervisor; true when it may stay.
bool lineDiscountAllowed(TEstoqueArq& m, double percent, const QString& typed)
{
    shell::HubContext& hub = m.hub();
    const double maximum = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::DescontoMaximo));
    // The limit does not apply to kinds outside the list, and a maximum of zero or less switches
    // it off. A discount equal to the maximum still passes: with 10 configured, 10 is accepted at
    // once and 10.5 needs the release.
    if (!codeIn(kindCode(m.screen().kind()), "106DA35") || maximum <= 0 || percent <= maximum)
        return true;
    say(nickname(hub) + QStringLiteral(" Desconto superior ao Máximo permitido na configuração que é de (") + shell::FormatNumberText(maximum, 2)
            + QStringLiteral(" %). Será necessário entrar com a Senha do Supervisor ou desistir da Operação. Tecle (Enter) !!!"),
        QStringLiteral("Liberação de Desconto !!!"), ui::clYellow);
    // The supervisor's answer is the result. The long text describes the release with the
    // customer, document number, product and discount, read from the current document and line.
    return hub.rights().AuthorizeBySupervisor(QStringLiteral("Liberação de Desconto"), QStringLiteral("Supervisor"),
                                              QStringLiteral("Liberada Desconto superior ao Configurado o Cliente(a) ")
                                                  + txt(m.Venda(), QStringLiteral("CLIENTE")) + QStringLiteral(" Número:")
                                                  + txt(m.Venda(), QStringLiteral("NUMERO")) + QStringLiteral(" Produto:")
                                                  + txt(m.Detalhe(), QStringLiteral("CODIGO")) + QStringLiteral(" Desconto de ") + typed
                                                  + QLatin1Char('%'),
                                              false, ui::clTeal, 0);
}

} // namespace

void TEstoqueArq::VendaDetDESCONTOSetText(db::Query& d, const QString& field, const QString& text)
{
    const double percent = typedNumber(text, QStringLiteral("Desconto"));
    // Percentage and value are two ways of giving one discount, so entering one clears the other.
    // This happens before the range check.
    d.fieldByName(kVlDesconto).setNull();
    if (percent < 0 || percent > 100)
        ui::quietAbort();
    // A discount that is not released becomes null instead of going back to the former one. The
    // total is worked out afterwards, because percentTotal reads the percentage back from the
    // line.
    if (lineDiscountAllowed(*this, percent, text.trimmed()))
        storeNumber(d, field, text, percent);
    else
        d.fieldByName(field).setNull();
    percentTotal(d);
}

void TEstoqueArq::VendaDetVLDESCONTOSetText(db::Query& d, const QString& field, const QString& text)
{
    const double value = typedNumber(text, QStringLiteral("Desconto"));
    d.fieldByName(kDesconto).setNull();
    if (value < 0 || value > num(d, kTotal))
        ui::quietAbort();
    const double p = num(d, kPreco);
    // The amount is turned into a percentage of the unit price so that the same maximum applies to
    // both ways of typing a discount: 5 off a price of 40 counts as 12.5%. A price of zero gives
    // 0% and avoids the division.
    if (lineDiscountAllowed(*this, p > 0 ? value * 100 / p : 0, text.trimmed()))
        storeNumber(d, field, text, value);
    else
        d.fieldByName(field).setNull();
    // The discount value counts per unit, as setLineTotal takes it off the price before
    // multiplying: quantity 2, price 40 and value 5 give 70 without surcharge. It is read back
    // from the line, so a refused value does not enter the total.
    setLineTotal(d, num(d, kQtde), p, num(d, kVlDesconto), p * num(d, kAcrescimo) / 100);
}

void TEstoqueArq::VendaDetACRESCIMOSetText(db::Query& d, const QString& field, const QString& text)
{
    const double surcharge = typedNumber(text, QStringLiteral("Acréscimo"));
    if (surcharge < 0)
        ui::quietAbort();
    const double p = num(d, kPreco);
    // Uses the typed surcharge directly, because the field receives it only after the total is
    // done.
    setLineTotal(d, num(d, kQtde), p, p * num(d, kDesconto) / 100, p * surcharge / 100);
    storeNumber(d, field, text, surcharge);
}

// ------------------------------------------------------------------ IPI and unit

void TEstoqueArq::VendaDetIPISetText(db::Query& d, const QString& field, const QString& text)
{
    const double rate = typedNumber(text, QStringLiteral("Ipi"));
    // A rate outside 0 to 100 clears both the rate and its value and ends quietly, where the
    // discount handlers abort instead.
    if (rate < 0 || rate > 100) {
        d.fieldByName(field).setNull();
        d.fieldByName(QStringLiteral("VLIPI")).setNull();
        return;
    }
    storeNumber(d, field, text, rate);
    // Keeps the value in step with the rate: a total of 200 at 5% gives 10. Without a positive
    // total the old value stays.
    if (num(d, kTotal) > 0)
        d.fieldByName(QStringLiteral("VLIPI")).setAsFloat(num(d, kTotal) * rate / 100);
}

void TEstoqueArq::VendaDetVLIPISetText(db::Query& d, const QString& field, const QString& text)
{
    const double value = typedNumber(text, QStringLiteral("Ipi"));
    // The reverse of VendaDetIPISetText: a value of 10 on a total of 200 gives a rate of 5. If
    // either is not above zero, the rate is left alone and just the value is stored.
    if (value > 0 && num(d, kTotal) > 0)
        d.fieldByName(QStringLiteral("IPI")).setAsFloat(value / num(d, kTotal) * 100);
    storeNumber(d, field, text, value);
}

void TEstoqueArq::VendaDetUNIDADESetText(db::Query& d, const QString& field, const QString& text)
{
    // The unit can be typed only while the line is being inserted. The store below relies on
    // refuse not returning.
    if (d.state() != db::DatasetState::Insert)
        refuse(nickname(hub_) + QStringLiteral(" não é permitido alterar a Unidade depois ")
                   + QStringLiteral(" do Registro ter sido gravado. Exclua e Inclua outra Vez !!!"),
               QStringLiteral("Atenção"), ui::clRed, QStringLiteral("Operação Incorreta !!!"));
    setFieldValue(d, field, shell::UpperCaseNoQuotes(text));
}

// ------------------------------------------------------------------ dispatch, conversion, service time, cost

void TEstoqueArq::VendaDetLUCROPRESUMIDOValidate(db::Query& d, const QString& field)
{
    // For an Expedicao document this field is held against the line's quantity as the amount
    // shipped. It may equal that quantity but not exceed it; other kinds are not checked.
    if (screen_.kind() == Kind::Expedicao && num(d, field) > num(d, kQtde))
        refuse(nickname(hub_) + QStringLiteral(" a quantidade expedida não pode ser maior que a Vendida !!!"), QStringLiteral("Atenção"),
               ui::clRed);
}

// Accepts from 0 up to and including the line's quantity.
void TEstoqueArq::OsDetALTURAValidate(db::Query& d, const QString& field)
{
    const double quantity = num(d, field);
    QString problem;
    if (quantity > num(d, kQtde))
        problem = QStringLiteral(", a quantidade a ser convertida não pode ser maior que a quantidade orçada !!!");
    else if (quantity < 0)
        problem = QStringLiteral(", a quantidade a ser convertida não pode ser negativo !!!");
    if (problem.isEmpty())
        return;
    say(nickname(hub_) + problem, QStringLiteral("Atenção !!!"), ui::clRed, QStringLiteral("ERRO"));
    // The edit is cancelled before the cursor returns to the cell, and the abort comes last so
    // that the message and the focus are done by then.
    d.cancel();
    screen_.focusGrid(MovementScreen::Grid::Items, QStringLiteral("ALTURA"), true);
    ui::quietAbort();
}

void TEstoqueArq::OsDetTERMINOSERVICOSetText(db::Query& d, const QString& field, const QString& text)
{
    // Text beginning with a space counts as no date at all and clears the field without a message.
    if (text.isEmpty() || text.at(0) == QLatin1Char(' ')) {
        setFieldValue(d, field, QString());
        return;
    }
    QDateTime moment;
    if (!shell::TryTextToDateTime(text, moment)) {
        say(QStringLiteral("Data Hora Invalida !!!"), QStringLiteral("Atenção"), ui::clRed);
        // An unreadable date also clears the field, but the user is told first; the edit itself is
        // not aborted.
        setFieldValue(d, field, QString());
        return;
    }
    storeAndValidate(d, field, [&](const db::Field& f) { f.setAsDateTime(moment); });
}

void TEstoqueArq::EstoquePRECOCUSTOValidate(db::Query& d, const QString& field)
{
    const double percent = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PercentualMenorPreco));
    // The minimum price is the cost plus the configured percentage: cost 50 with 20% gives 60.
    // With no percentage configured, the minimum already there is kept.
    if (percent > 0)
        d.fieldByName(QStringLiteral("PRECOMINIMO")).setAsFloat(num(d, field) * percent / 100 + num(d, field));
}

// ------------------------------------------------------------------ salesperson and commission

void TEstoqueArq::lineDefaults(db::Query& d)
{
    // The salesperson has to be stored first, because the name is read back from the line further
    // down to find the commission.
    setFieldValue(d, QStringLiteral("VENDEDOR"), remembered.UltimoVendedor);
    const db::Query& estoque = dataset(QStringLiteral("Estoque"));
    const double productCommission = num(estoque, QStringLiteral("COMISSAOPRODUTO"));
    // A negative commission on the product means that it pays none: the line gets 0 whoever the
    // salesperson is.
    if (productCommission < 0) {
        setFieldFloat(d, QStringLiteral("COMISSAO"), 0);
        return;
    }
    const QString seller = txt(d, QStringLiteral("VENDEDOR")).trimmed();
    if (seller.isEmpty())
        return;
    // −1 stands for no commission found. The sources follow in rising priority, each overwriting
    // the one before: the remembered commission, the salesperson's, the product's. With 3, 5 and 2
    // the line gets 2; if the product has 0, it gets 5.
    double commission = -1;
    if (remembered.UltimaComissao > 0)
        commission = remembered.UltimaComissao;
    // The line's own salesperson's percentage.
    const double own = sellerPercent(hub_, seller);
    if (own > 0)
        commission = own;
    if (productCommission > 0)
        commission = productCommission;
    // False when no source had a rate above zero; the commission is then not touched.
    if (commission >= 0)
        setFieldFloat(d, QStringLiteral("COMISSAO"), commission);
}

void TEstoqueArq::VendaDetVENDEDORSetText(db::Query& d, const QString& field, const QString& text)
{
    bool registered = false;
    const QString name = typedSalesperson(hub_, d, text, registered);
    // An empty name leaves the line as it is, while a name that is not registered is refused
    // before anything is stored.
    if (name.isEmpty())
        return;
    if (!registered)
        refuse(nickname(hub_) + QStringLiteral(", Funcionário não Cadastrado !!!"), QStringLiteral("Atenção"), ui::clRed);
    setFieldValue(d, field, name);
}

void TEstoqueArq::VendaDetVENDEDORValidate(db::Query& d, const QString& field)
{
    const QString seller = txt(d, field).trimmed();
    if (seller.isEmpty())
        return;
    db::Query row(&hub_.ZivaraRede);
    // Looks for a rate agreed for this salesperson and product. A row may belong to the line's
    // company or to none; the descending order puts the company's own row ahead of the general
    // one.
    if (firstRow(hub_, row, QStringLiteral("select comper from vendedorcom where nome=") + db::quote(seller) + QStringLiteral(" and codigo=")
                                + db::quote(txt(d, QStringLiteral("CODIGO"))) + QStringLiteral(" and (empresa=")
                                + db::quote(txt(d, QStringLiteral("EMPRESA"))) + QStringLiteral(" or empresa is null or empresa='')")
                                + QStringLiteral(" order by empresa desc limit 0,1"))) {
        setFieldFloat(d, QStringLiteral("COMISSAO"), row.field(0).asFloat());
        // An agreed rate settles the matter, even when it is 0; the product's commission is not
        // looked at.
        return;
    }
    const db::Query& estoque = dataset(QStringLiteral("Estoque"));
    // The product's percentage applies only if the document itself carries no commission.
    if (num(estoque, QStringLiteral("COMISSAOPRODUTO")) > 0 && num(Venda(), QStringLiteral("COMISSAO")) == 0)
        setFieldFloat(d, QStringLiteral("COMISSAO"), num(estoque, QStringLiteral("COMISSAOPRODUTO")));
    // A fixed commission per unit: 1.5 on a quantity of 4 gives 6. It is written last so that it
    // stands over an amount worked out from the percentage.
    if (num(estoque, QStringLiteral("COMISSAOVALORPRODUTO")) > 0)
        d.fieldByName(QStringLiteral("VLCOMISSAO")).setAsFloat(num(estoque, QStringLiteral("COMISSAOVALORPRODUTO")) * num(d, kQtde));
}

// The amount follows the percentage on the line total: 3% of 200 gives 6.
void TEstoqueArq::VendaDetCOMISSAOValidate(db::Query& d, const QString&)
{
    const double value = num(d, kTotal) * num(d, QStringLiteral("COMISSAO")) / 100;
    if (std::isfinite(value))
        d.fieldByName(QStringLiteral("VLCOMISSAO")).setAsFloat(value);
}

void TEstoqueArq::VendaDetVLCOMISSAOSetText(db::Query& d, const QString& field, const QString& text)
{
    const double value = typedNumber(text, QStringLiteral("Comissão"));
    storeNumber(d, field, text, value);
    // The way back from amount to percentage: 6 on a total of 200 gives 3. A total of zero would
    // mean a division by zero, so the percentage then stays.
    if (num(d, kTotal) != 0)
        setFieldFloat(d, QStringLiteral("COMISSAO"), value * 100 / num(d, kTotal));
}

// ------------------------------------------------------------------ taxes

void TEstoqueArq::Icms()
{
    db::Query& line = Detalhe();
    // Emptied before any exit, so that a hidden Icms column or a party that is not found does not
    // leave the state of an earlier document behind.
    state.EstadoCliente.clear();
    if (!screen_.columnShown(line, QStringLiteral("Icms")))
        return;
    const QString nick = nickname(hub_);
    const QString party = txt(Venda(), QStringLiteral("CLIENTE"));
    const bool customer = isCustomerKind(screen_.kind());
    db::Query p(&hub_.ZivaraRede);
    if (customer) {
        if (firstRow(hub_, p, QStringLiteral("select ESTADO,preco from cliente where Fantasia=") + db::quote(party) + QStringLiteral(" limit 0,1"))) {
            state.EstadoCliente = p.field(0).asString().trimmed();
            // A side effect beyond the tax: the customer's price setting goes into the hub's
            // settings, which this lookup shares with the rest of the program. It changes only if
            // the customer is found.
            shell::cfg::setText(hub_.settings, shell::cfg::PrecoCliente, p.field(1).asString().trimmed());
        }
    } else if (firstRow(hub_, p, QStringLiteral("select ESTADO from fornec where Fantasia=") + db::quote(party) + QStringLiteral(" limit 0,1"))) {
        state.EstadoCliente = p.field(0).asString().trimmed();
    }
    const QString st = state.EstadoCliente;
    const auto warn = [](const QString& text) { say(text, QStringLiteral("Atenção"), ui::clYellow); };
    // This is a warning and nothing more. The calculation below works with the party's state in
    // either case.
    if (shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa).trimmed().isEmpty())
        warn(nick + QStringLiteral(" o Estado da sua empresa está em branco, entre na função de configuração ")
             + QStringLiteral("e cadastre-o, vou assumir o Estado do Cliente [ ") + st + QStringLiteral(" ] !!!"));

    const db::Query& product = dataset(QStringLiteral("Estoque"));
    db::Query stateRow(&hub_.ZivaraRede);
    const bool stateFound = firstRow(hub_, stateRow, QStringLiteral("select * from estado where Descricao=") + db::quote(st)
                                                         + QStringLiteral(" limit 0,1"));
    // Reads a column of the state's row, or 0 when the state is not registered, so callers can
    // test the rate without looking at stateFound.
    const auto rate = [&](const char* column) { return stateFound ? num(stateRow, QLatin1String(column)) : 0.0; };
    const QString taxCode = txt(product, QStringLiteral("TRIBUTARIA")).trimmed();
    db::Query tax(&hub_.ZivaraRede);
    const bool taxFound = !taxCode.isEmpty()
                          && firstRow(hub_, tax, QStringLiteral("select ICMS,REDUCAO from tributo where codigo=") + db::quote(taxCode)
                                                     + QStringLiteral(" limit 0,1"));
    // The product's own base reduction comes before that of its tax code. If neither is above
    // zero, the line keeps what it has.
    const auto reduction = [&] {
        if (num(product, QStringLiteral("reducaobase")) > 0)
            line.fieldByName(QStringLiteral("ReducaoBase")).setAsFloat(num(product, QStringLiteral("reducaobase")));
        else if (taxFound && tax.field(1).asFloat() > 0)
            line.fieldByName(QStringLiteral("ReducaoBase")).setAsFloat(tax.field(1).asFloat());
    };
    const QString missing = nick + QStringLiteral(" o Estado [ ") + st + QStringLiteral(" ] não está Cadastrado, não posso definir ICMS");

    if (!customer) {
        if (!stateFound)
            warn(missing + QStringLiteral(" Verifique !!!"));
        if (rate("ICMSCOMPRA") != 0)
            line.fieldByName(QStringLiteral("Icms")).setAsFloat(rate("ICMSCOMPRA"));
        else
            warn(nick + QStringLiteral(" o Icms de Compra do Estado [ ") + st + QStringLiteral(" ] está Zerado Verifique !!!"));
        // Of the kinds that are not customer kinds, only Compra also receives the mva and the base
        // reduction; the others end with the state's purchase rate.
        if (screen_.kind() == Kind::Compra) {
            line.fieldByName(QStringLiteral("mva")).setAsFloat(num(product, QStringLiteral("mva")));
            reduction();
        }
        return;
    }
    // Substitution is filled in apart from the ordinary rate, and only if its column is shown.
    // Rate and presumed margin are written together, so a state with a zero rate changes neither.
    if (screen_.columnShown(line, QStringLiteral("IcmsSubstituicao"))) {
        if (!stateFound)
            warn(missing + QStringLiteral(" Substituição, Verifique !!!"));
        else if (rate("ICMSSUBSTITUICAO") != 0) {
            line.fieldByName(QStringLiteral("IcmsSubstituicao")).setAsFloat(rate("ICMSSUBSTITUICAO"));
            line.fieldByName(QStringLiteral("LucroPresumido")).setAsFloat(rate("MARGEMLUCROPRESUMIDA"));
        } else
            warn(nick + QStringLiteral(" o Icms Substituição do Estado [ ") + st + QStringLiteral(" ] está Zerado Verifique !!!"));
    }
    // The sale rate is settled in steps, where a later one overrides: first the tax code's rate,
    // then the product's own if above zero. A code with 18 and a product with 12 give 12.
    if (taxFound)
        line.fieldByName(QStringLiteral("Icms")).setAsFloat(tax.field(0).asFloat());
    if (num(product, QStringLiteral("icms")) > 0)
        line.fieldByName(QStringLiteral("Icms")).setAsFloat(num(product, QStringLiteral("icms")));
    line.fieldByName(QStringLiteral("mva")).setAsFloat(num(product, QStringLiteral("mva")));
    reduction();
    // Asks the line itself, so any rate it holds by now ends the search. The state's sale rate is
    // the last resort, for a line still at zero.
    if (num(line, QStringLiteral("Icms")) != 0)
        return;
    if (!stateFound)
        warn(missing + QStringLiteral(" Verifique !!!"));
    else if (rate("ICMSVENDA") != 0)
        line.fieldByName(QStringLiteral("Icms")).setAsFloat(rate("ICMSVENDA"));
    else
        warn(nick + QStringLiteral(" o Icms de Venda do Estado [ ") + st + QStringLiteral(" ] está Zerado Verifique !!!"));
}

void TEstoqueArq::ExisteCFOP(db::Query& d, const QString& field)
{
    const QString code = txt(d, field).trimmed();
    if (code.isEmpty())
        return;
    // An empty code was let through above; any other must exist in the natureza table.
    if (firstValue(hub_, QStringLiteral("select codigo from natureza where codigo=") + db::quote(code) + QStringLiteral(" limit 0,1")).isEmpty())
        refuse(nickname(hub_) + QStringLiteral(", Natureza da Operação não existe, Verifique !!!"), QStringLiteral("Atenção"), ui::clRed);
}

} // namespace stock
