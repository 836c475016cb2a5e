// The price and margin rules of the product data module: a typed price can
// recompute a margin, a typed margin a price, the cost the minimum price, and
// the previous cost and sale price are remembered.
#include "stock/product/estoquearquivos.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

using namespace Qt::Literals::StringLiterals;

namespace stock::internal {

namespace {

// The typed fields read as amounts, with the name the amount message gives
// them.
const struct {
    const char16_t* field;
    const char16_t* label;
} kAmountFields[] = {{u"PRECOCUSTO", u"Preço de Custo"},
                     {u"PRECOCOMPRA", u"Preço de Compra"},
                     {u"PRECOVENDA", u"Preço de Venda"},
                     {u"PRECOREVENDA", u"Preço de Revenda"},
                     {u"PRECOPROMOCAO", u"Preço de Promoção"},
                     {u"PRECOPROMOCAOREVENDA", u"Preço de Promoção de Revenda"},
                     {u"PRECOMINIMO", u"Menor Preço"},
                     {u"CUSTOMEDIO", u"Custo Médio"},
                     {u"MARGEMLUCRO", u"Margem de Lucro"},
                     {u"MARGEMLUCROREVENDA", u"Margem de Lucro da Revenda"},
                     {u"IPI", u"IPI"},
                     {u"COMISSAOPRODUTO", u"Comissão"},
                     {u"COMISSAOVALORPRODUTO", u"Comissão em Valor"}};

const char16_t* amountLabel(const QString& field)
{
    for (const auto& f : kAmountFields)
        if (field == QStringView(f.field))
            return f.label;
    return nullptr;
}

// The margin of a price over a base, both above zero, rounded.
double marginOver(double price, double base) { return shell::RoundByPrecision(2, (price * 100 - base * 100) / base); }

} // namespace

bool TEstoqueArquivos::videoRental() const { return shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"CINELAR"_s; }

double TEstoqueArquivos::marginBase() const
{
    const double base = std::max(value(u"PRECOCUSTO"_s), value(u"PRECOCOMPRA"_s));
    return LucroIpi ? base * (1 + value(u"IPI"_s) / 100) : base;
}

bool TEstoqueArquivos::priceTextRule(const QString& field, QString& text)
{
    const char16_t* label = amountLabel(field);
    if (!label)
        return false;
    // The amount is read once, as typed amounts are, and the field keeps the
    // number its rules use. A text that is no amount is refused, not read as
    // zero.
    double typed = 0;
    const QString amount = shell::TypedAmountText(text);
    if (!amount.isEmpty()) {
        if (!shell::TryParseTypedAmount(amount, typed))
            shell::ValidateAmountText(amount, QString::fromUtf16(label), nullptr);
        text = amount;
    }
    const QString askMargin = nickname() + u", Deseja que recalcule o Valor da Margem de Lucro ? "_s;
    const double cost = value(u"PRECOCUSTO"_s);
    const double purchase = value(u"PRECOCOMPRA"_s);
    const double sale = value(u"PRECOVENDA"_s);
    if (field == u"PRECOCUSTO"_s) {
        if (typed > 0 && sale > 0 && cost > 0 && ask(askMargin))
            setNumber(u"MARGEMLUCRO"_s, marginOver(sale, typed));
        if (typed != cost && typed != 0)
            setNumber(u"PRECOCUSTOANTIGO"_s, cost);
    } else if (field == u"PRECOCOMPRA"_s) {
        if (typed > 0 && sale > 0 && purchase > 0 && ask(askMargin))
            setNumber(u"MARGEMLUCRO"_s, marginOver(sale, typed));
    } else if (field == u"PRECOVENDA"_s) {
        if (typed > 0) {
            if ((cost > 0 || purchase > 0) && ask(askMargin))
                setNumber(u"MARGEMLUCRO"_s, marginOver(typed, cost > 0 ? cost : purchase));
            if (typed != sale)
                setNumber(u"PRECOVENDAANTIGO"_s, sale);
        }
    } else if (field == u"MARGEMLUCRO"_s) {
        Estoque.fieldByName(field).setAsString(text);
        if (typed > 0) {
            if (videoRental()) {
                if (sale > 0)
                    setNumber(u"PRECOCOMPRA"_s, shell::RoundByPrecision(2, sale - typed * sale / 100));
            } else if (cost > 0 && screen_ && screen_->activeTab() == u"1 - Dados Complementares"_s) {
                setNumber(u"PRECOVENDA"_s, shell::RoundToDecimals(marginBase() * (1 + typed / 100)));
            }
        }
    } else if (field == u"MARGEMLUCROREVENDA"_s) {
        Estoque.fieldByName(field).setAsString(text);
        if (typed > 0 && cost > 0)
            setNumber(u"PRECOREVENDA"_s, shell::RoundToDecimals(cost * (1 + typed / 100)));
    } else if (field == u"COMISSAOPRODUTO"_s) {
        if (typed > 0)
            Estoque.fieldByName(u"COMISSAOVALORPRODUTO"_s).setNull();
    } else if (field == u"COMISSAOVALORPRODUTO"_s) {
        if (typed > 0)
            Estoque.fieldByName(u"COMISSAOPRODUTO"_s).setNull();
    }
    return true;
}

void TEstoqueArquivos::priceValidate(const QString& field)
{
    const double cost = value(u"PRECOCUSTO"_s);
    const double purchase = value(u"PRECOCOMPRA"_s);
    const double margin = value(u"MARGEMLUCRO"_s);
    const auto refuseNegative = [&](const QString& edit) {
        ui::ShowMessageBox(u"Não são permitidos valores negativos !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed, 0);
        if (screen_)
            screen_->focusEdit(QString(), edit);
        ui::quietAbort();
    };
    if (field == u"PRECOREVENDA"_s) {
        const double resale = value(field);
        if (resale > 0 && (cost > 0 || purchase > 0)
            && ask(nickname() + u", Deseja que recalcule o Valor da Margem de Lucro da Revenda ? "_s))
            setNumber(u"MARGEMLUCROREVENDA"_s, marginOver(resale, cost > 0 ? cost : purchase));
    } else if (field == u"PRECOCOMPRA"_s) {
        if (cost == 0 && purchase > 0)
            setNumber(u"PRECOCUSTO"_s, purchase);
        if (inserting() && !videoRental() && margin > 0 && purchase > 0)
            setNumber(u"PRECOVENDA"_s, shell::RoundByPrecision(2, marginBase() * (1 + margin / 100)));
    } else if (field == u"PRECOVENDA"_s) {
        const double sale = value(field);
        if (sale < 0)
            refuseNegative(u"PrecoVenda"_s);
        if (videoRental() && margin > 0 && sale > 0) {
            const double derived = shell::RoundByPrecision(2, sale - margin * sale / 100);
            setNumber(u"PRECOCUSTO"_s, derived);
            setNumber(u"PRECOCOMPRA"_s, derived);
        }
    } else if (field == u"PRECOPROMOCAO"_s) {
        if (value(field) < 0)
            refuseNegative(u"PrecoPromocao"_s);
    } else if (field == u"PRECOCUSTO"_s) {
        const double above = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PercentualMenorPreco));
        if (above > 0)
            setNumber(u"PRECOMINIMO"_s, shell::RoundToDecimals(cost * (1 + above / 100)));
    }
}

} // namespace stock::internal
