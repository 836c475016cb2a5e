// A pizza of several flavours: the front screen's work table of flavours,
// the terminals' slices and the fraction a kitchen ticket prints.
#include "restaurant/ruzavirdb.h"
#include "restaurant/orderrules.h"
#include "restaurant/pizzaslices.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

using namespace Qt::StringLiterals;

namespace restaurant {

QString QuantidadeFracionada(double q)
{
    // The plain number is the fallback: 0.75 matches no row and stays a number, while 0.3333 falls
    // between 0.33 and 0.35 and becomes "1/3".
    QString text = shell::FormatGeneral(q);
    struct Row {
        double from, to;
        const char* text;
    };
    // Tested in this order, each match replacing the text.
    static const Row rows[] = {{0.5, 0.5, "1/2"},     {0.33, 0.35, "1/3"}, {0.25, 0.25, "1/4"},  {0.2, 0.2, "1/5"},
                               {0.16, 0.18, "1/6"},   {0.14, 0.15, "1/7"}, {0.125, 0.125, "1/8"}, {0.11, 0.12, "1/9"},
                               {0.1, 0.1, "1/10"},    {0.08, 0.09, "1/12"}, {0.09, 0.09, "1/11"}};
    // The loop has no break, so the last match wins. 0.09 first matches the 0.08 to 0.09 row as
    // "1/12" and is then replaced by "1/11"; moving that row up would lose it.
    for (const Row& r : rows)
        if (q >= r.from && q <= r.to)
            text = QString::fromLatin1(r.text);
    return text;
}

} // namespace restaurant

namespace restaurant::internal {

namespace {

void refuse(const QString& text, const QString& caption = u"Alerta"_s)
{
    ui::ShowMessageBox(shell::withNickname(text), caption, u"ERRO"_s, 0, ui::clRed);
}

} // namespace

// The slices the stored rows take.
static int slicesGiven(shell::HubContext& hub)
{
    // Reads through a query of its own, so the current row of the Pizza dataset does not move. A
    // query that does not open counts as 0 slices.
    db::Query rows(&hub.Tmp);
    int given = 0;
    if (hub.sql().OpenQueryRetrying(rows, hub.Tmp, u"select fatias from pizza"_s, false))
        for (rows.first(); !rows.eof(); rows.next())
            given += int(shell::ParseIntegerText(rows.field(0).asString()));
    return given;
}

void TRuzavirDb::PizzaBeforeInsert()
{
    // Returning lets the insert go on, which happens as long as the stored slices differ from the
    // total. At 8 of 8 the pizza is full and the cashier is asked whether to finish it.
    const int total = screen_ ? screen_->PizzaFatia() : 0;
    if (slicesGiven(hub_) != total)
        return;
    if (ui::ShowMessageBox(shell::withNickname(u"Gostaria de Efetivar agora ?"_s), u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        == u"SIM"_s) {
        if (screen_)
            screen_->PizzaSigaClick();
    } else if (screen_)
        screen_->focusPizzaGrid(u"CODIGO"_s);
    // Both answers end here: a full pizza takes no further row, so the insert is stopped even
    // after a "no", which only puts the grid back on the code.
    ui::quietAbort();
}

void TRuzavirDb::PizzaAfterInsert()
{
    const int total = screen_ ? screen_->PizzaFatia() : 0;
    // The new flavour is offered all that is left: with 8 slices in total and rows of 3 and 2
    // stored, it starts at 3.
    Pizza.fieldByName(u"FATIAS"_s).setAsInteger(total - slicesGiven(hub_));
    if (screen_)
        screen_->focusPizzaGrid(u"CODIGO"_s);
}

void TRuzavirDb::PizzaBeforePost()
{
    // This is where a blank code is caught, because PizzaCODIGOSetText accepts an empty text. Each
    // failed check puts the grid on the field at fault and aborts, so the row is not posted.
    if (Pizza.textOf(u"CODIGO"_s).trimmed().isEmpty()) {
        refuse(u"código de Produto não pode ficar em Branco !!!"_s);
        if (screen_)
            screen_->focusPizzaGrid(u"CODIGO"_s);
        ui::quietAbort();
    }
    if (Pizza.numberOf(u"FATIAS"_s) <= 0) {
        refuse(u"a quantidade de Fatias tem que ser no mínimo 1 !!!"_s);
        if (screen_)
            screen_->focusPizzaGrid(u"FATIAS"_s);
        ui::quietAbort();
    }
}

void TRuzavirDb::PizzaAfterPost()
{
    // The value shown keeps the stored one: nothing to write.
}

// A flavour refused: its code cleared, the grid back on it, a quiet stop.
void TRuzavirDb::refuseFlavour(const QString& text, const QString& caption)
{
    refuse(text, caption);
    Pizza.fieldByName(u"CODIGO"_s).setAsString(QString());
    if (screen_)
        screen_->focusPizzaGrid(u"CODIGO"_s);
    // The abort leaves the caller too, so code after a call to refuseFlavour runs only for an
    // accepted flavour.
    ui::quietAbort();
}

void TRuzavirDb::PizzaCODIGOSetText(const QString& text)
{
    if (text.isEmpty()) {
        Pizza.fieldByName(u"CODIGO"_s).setAsString(QString());
        return;
    }
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    // The look-up leaves the product in Estoque. Its code is what gets stored, not the typed text,
    // and PizzaCODIGOValidate reads the same record, so Estoque must not move between the two.
    if (!internal::findPaddedProduct(hub_, Estoque, company, text, u"*"_s))
        refuseFlavour(u"código de Produto não existe !!!"_s, u"Atenção !!!"_s);
    Pizza.fieldByName(u"CODIGO"_s).setAsString(Estoque.textOf(u"CODIGO"_s));
    PizzaCODIGOValidate();
}

// The flavour as its code's look-up read it into Estoque.
void TRuzavirDb::PizzaCODIGOValidate()
{
    // Without a screen the expected subgroup is empty, and only a product with an empty subgroup
    // passes.
    const QString subGroup = screen_ ? screen_->PizzaSubGrupo() : QString();
    if (Estoque.textOf(u"SUBGRUPO"_s) != subGroup)
        refuseFlavour(u"Sub-Grupo deste Produto diferente do Produto Principal impossível usar !!!"_s);
    const double price = Estoque.numberOf(u"PRECOVENDA"_s);
    const double shown = screen_ ? shell::ParseFloatText(screen_->PizzaValor()) : 0;
    // The pizza's value is worked out from the one on the screen and this flavour's price, then
    // written back, so the next flavour starts from the result.
    const double value = pizzaValue(settings_.maiorValorPizza, shown, price);
    if (screen_)
        screen_->setPizzaValor(shell::FormatNumberText(value, 2));
    const int total = screen_ ? screen_->PizzaFatia() : 0;
    const double shares = hub_.sql().SumField(u"pizza"_s, u"qtde"_s, QString(), u"Tmp"_s);
    // Once the stored shares add up to the total, this row takes the remainder so that the rows
    // sum to the pizza's value: with a value of 50.00 and 37.50 stored, it gets 12.50. The test on
    // total keeps an empty table, where 0 would equal 0, out of this branch.
    if (total > 0 && shares == total)
        Pizza.fieldByName(u"VALOR"_s).setAsFloat(value - hub_.sql().SumField(u"pizza"_s, u"valor"_s, QString(), u"Tmp"_s));
    else
        Pizza.fieldByName(u"VALOR"_s).setAsFloat(settings_.maiorValorPizza ? value : price);
    Pizza.fieldByName(u"DESCRICAO"_s).setAsString(Estoque.textOf(u"DESCRICAO"_s));
    Pizza.fieldByName(u"EMPRESABAIXA"_s).setAsString(Estoque.textOf(u"EMPRESABAIXA"_s));
}

void TRuzavirDb::PizzaFATIASSetText(const QString& text)
{
    const int total = screen_ ? screen_->PizzaFatia() : 0;
    const int sum = slicesGiven(hub_);
    const int typed = int(shell::ParseIntegerText(text));
    // The typed slices must fit beside the stored ones, or not exceed what the row already has.
    // With 8 in total and 5 stored, 3 is accepted and 4 is refused and set back to 3. The second
    // test lets a row already counted in the sum keep or lower its slices: at 8 of 8, a row of 4
    // can still become 2.
    if (total >= typed + sum || typed <= Pizza.numberOf(u"FATIAS"_s)) {
        Pizza.fieldByName(u"FATIAS"_s).setAsString(text);
        return;
    }
    refuse(u"Quantidade de Fatias está superior ao Total de Fatias Definida !!!"_s);
    Pizza.fieldByName(u"FATIAS"_s).setAsInteger(total - sum);
    if (screen_)
        screen_->focusPizzaGrid(u"FATIAS"_s);
    ui::quietAbort();
}

// `taken` gets the stored slices plus the requested ones even when nothing is inserted, so a
// caller can tell a refusal by comparing it with the total. With 8 in total and 6 stored, asking
// for 2 inserts a row and gives "8", while asking for 3 inserts none and gives "9".
void TRuzavirDb::LancarFatiasPizzaTerminal(const QString& terminal, const QString& codigo, const QString& totalFatias,
                                           const QString& fatias, QString& taken)
{
    db::Query sum(&hub_.Tmp);
    hub_.sql().OpenQueryRetrying(sum, hub_.Tmp,
                                 u"select coalesce(sum(fatias),0) from pizzaterm where terminal="_s + db::quote(terminal), false);
    // The coalesce in the query covers a terminal with no rows, whose sum would be null; the
    // isEmpty() test covers a query without a result. Both count as 0.
    const qint64 count = (sum.isEmpty() ? 0 : sum.field(0).asInteger()) + shell::ParseIntegerText(fatias);
    if (shell::ParseIntegerText(totalFatias) >= count)
        hub_.Tmp.execute(db::insertSql(u"pizzaterm"_s, {{u"terminal"_s, terminal},
                                                            {u"codigo"_s, codigo},
                                                            {u"totalfatias"_s, double(shell::ParseIntegerText(totalFatias))},
                                                            {u"fatias"_s, double(shell::ParseIntegerText(fatias))}}));
    taken = QString::number(count);
}

void TRuzavirDb::ApagarFatiasPizzaTerminal(const QString& terminal)
{
    // Removes all flavours of the terminal at once, so its next count starts from 0 again.
    hub_.Tmp.execute(u"delete from pizzaterm where terminal="_s + db::quote(terminal));
}

} // namespace restaurant::internal
