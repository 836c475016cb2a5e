// The document screen's prices: the choice of one of the product's prices
// for a line, and the shop's formulas run over the products of a document.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/pricechoice.h"
#include "stock/movement/internal.h"
#include "stock/api/product.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <cmath>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The six prices by key: the product column, the option that offers it and
// the name before its value.
struct PriceKey {
    const char* column;
    shell::cfg::NetworkOption option;
    const shell::cfg::TextSetting* nameSetting;  // null: the currency and a fixed word
    const char* word;
};
// The position is the contract: key '1' is entry 0 and key '6' entry 5. The label names, the
// captions, the price lines and the offered values use the same index, so reordering one means
// reordering all.
const PriceKey kPriceKeys[6] = {
    {"PRECOVENDA", shell::cfg::networkOption::VisivelPrecoVenda, &shell::cfg::NomePrecoVenda, ""},
    {"PRECOREVENDA", shell::cfg::networkOption::VisivelPrecoRevenda, &shell::cfg::NomePrecoRevenda, ""},
    {"PRECOCUSTO", shell::cfg::networkOption::VisivelPrecoCusto, nullptr, " Custo"},
    {"PRECOPROMOCAO", shell::cfg::networkOption::VisivelPrecoPromocao, &shell::cfg::NomePrecoPromocao, ""},
    {"PRECOPROMOCAOREVENDA", shell::cfg::networkOption::VisivelPrecoPromocaoRevenda, &shell::cfg::NomePrecoPromocaoRevenda, ""},
    {"PRECOCOMPRA", shell::cfg::networkOption::VisivelPrecoCompra, nullptr, " Compra"},
};
const char* const kPriceLabelNames[6] = {"PrecoVenda", "PrecoRevenda", "PrecoCusto", "PrecoPromocaoVenda",
                                         "PrecoPromocaoRevenda", "PrecoCompra"};

// The keys of the choice field: a price key or Esc chooses, the others type.
class PriceChoiceKeys : public QObject {
public:
    PriceChoiceKeys(QObject* parent, PriceChoice& choice) : QObject(parent), choice_(choice) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        // Other keys are left to the field. The test is on the typed text, not the key code, so a
        // digit counts whichever key produced it.
        if (k->key() != Qt::Key_Escape && !(text.size() == 1 && text[0] >= u'1' && text[0] <= u'6'))
            return false;
        // Esc is passed on as character 27, the value choose expects. The key is consumed
        // afterwards even if the choice was refused, so the digit is not typed into the field.
        ui::runGuarded([&] { choice_.choose(true, k->key() == Qt::Key_Escape ? QChar(27) : text[0]); });
        return true;
    }

private:
    PriceChoice& choice_;
};

} // namespace

// Builds the panel once, hidden, as a child of the document window. Later offers refill the same
// labels and show it again.
PriceChoice::PriceChoice(DocumentContext& screen) : screen_(screen)
{
    using namespace ui::layout;
    panel_ = ui::panel(&screen_.documentWindow(), u"PnEscolherPreco"_s);
    QLabel* title = ui::label(panel_, u"LbEscolherPreco"_s, u"Escolha o Preço de Venda"_s);
    // Starting captions; offer replaces the text of each price it shows.
    const char* const captions[6] = {"R$ Venda", "R$ Revenda", "R$ Custo", "R$ Promoção Venda", "R$ Promoção Revenda", "R$ Compra"};
    for (int i = 0; i < 6; ++i)
        priceLines_[i] = ui::label(panel_, QString::fromLatin1(kPriceLabelNames[i]), QString::fromUtf8(captions[i]));
    choice_ = ui::edit(panel_, u"PrecoEscolhido"_s, 40);
    // The filter keeps a reference to this object, so the object must live as long as the field
    // can receive keys.
    choice_->installEventFilter(new PriceChoiceKeys(choice_, *this));
    // Without focus of its own, the button leaves the cursor in the choice field when it is
    // clicked.
    QPushButton* esc = ui::button(panel_, u"SaidaEscolherPreco"_s, u"Esc"_s, Qt::NoFocus);
    QObject::connect(esc, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { leave(); }); });
    Column{Margins{8, 8, 8, 8}, Spacing{4}, title, priceLines_[0], priceLines_[1], priceLines_[2], priceLines_[3],
           priceLines_[4], priceLines_[5],
           Row{Spacing{4}, ui::label(panel_, u"LbSuaEscolha"_s, u"Sua Escollha ===>"_s), choice_, esc, Stretch{}}}
        .attachTo(panel_);
    panel_->resize(320, 230);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    panel_->hide();
}

// Loads the six prices of the current product, then settles the choice in order: the customer's
// list if one is set, the one visible price if there is just one, or the panel. With no visible
// price nothing happens.
void PriceChoice::offer()
{
    shell::HubContext& hub = screen_.documentHub();
    const db::Query& product = screen_.documentModule().dataset(u"Estoque"_s);
    // The values are kept as stored on the product, before any dollar rate; choose applies the
    // rate. Without a current product they become 0, so no price of an earlier product remains.
    for (int i = 0; i < 6; ++i)
        offered_[i] = product.isOpen() && product.currentRow() ? num(product, QString::fromLatin1(kPriceKeys[i].column)) : 0.0;
    // The customer's list counts sale, promotion, resale and resale
    // promotion; the keys count sale, resale, cost, promotion ...
    bool whole = false;
    // Text that is empty or not a whole number leaves the flag false, and the choice goes on to
    // the visible prices.
    const int list = shell::cfg::text(hub.settings, shell::cfg::PrecoCliente).trimmed().toInt(&whole);
    if (whole && list > 0) {
        // List 2 is the promotion price, so it maps to key '4', which is entry 3 of the price
        // table. A list number above 4 takes no price and opens no panel.
        static const QChar byList[] = {u'1', u'4', u'2', u'5'};
        if (list <= 4)
            choose(false, byList[list - 1]);
        return;
    }
    choice_->clear();
    const QString symbol = screen_.currencySymbol();
    const int decimals = std::max(0, shell::MoneyDecimals());
    int offered = 0;
    QChar last;
    for (int i = 0; i < 6; ++i) {
        const PriceKey& k = kPriceKeys[i];
        // Each line is hidden before its option is tested. Its hidden state afterwards tells
        // choose whether the price was offered.
        priceLines_[i]->hide();
        if (!shell::cfg::isOn(hub, k.option))
            continue;
        const QString name = k.nameSetting ? shell::cfg::text(hub.settings, *k.nameSetting) : symbol + QString::fromLatin1(k.word);
        priceLines_[i]->setText(QString::number(i + 1) + u" - "_s + name + u" = "_s + shell::FormatNumberText(offered_[i], decimals));
        priceLines_[i]->show();
        last = QChar(u'1' + i);
        ++offered;
    }
    // A single visible price is taken without showing the panel, as a choice that was not typed.
    if (offered == 1)
        choose(false, last);
    else if (offered > 1)
        screen_.showPanel(*panel_, choice_);
}

// Writes the chosen price and the resulting total into the current line, then closes the panel. A
// key other than 1 to 6 or Esc just restarts the idle timer.
void PriceChoice::choose(bool typed, QChar key)
{
    shell::HubContext& hub = screen_.documentHub();
    hub.clock().restartIdleTimer();
    const bool priceKey = key >= u'1' && key <= u'6';
    if (priceKey) {
        double factor = 1;
        // With the option on the price is taken as it is; with it off it is multiplied by the
        // document's rate, so 10 at a rate of 5 becomes 50. A missing rate is refused before the
        // line is touched.
        if (!shell::cfg::isOn(hub, shell::cfg::networkOption::ConverterDolar)) {
            // A rate of 0 converts nothing: it counts as no rate.
            const double rate = screen_.documentDollarRate();
            if (!(rate > 0))
                refuse(screen_.nickname() + u" não foi encontrada a Data ["_s + screen_.documentModule().Venda().textOf(u"DATA"_s)
                           + u"] na Tabela de Conversão do Dolar Operação Abortada !!!"_s,
                       u"Atenção"_s, ui::clYellow);
            factor = rate;
        }
        const int i = key.unicode() - u'1';
        db::Query& d = screen_.documentModule().Detalhe();
        if (d.isOpen() && d.currentRow()) {
            // The line is put into edit state if needed and is not posted here, so the new price
            // remains a pending edit.
            if (!editing(d))
                d.edit();
            // The hidden test applies to typed keys alone. A price taken through the customer's
            // list is chosen before the labels are updated, so their state may come from an
            // earlier offer.
            const double price = !typed || !priceLines_[i]->isHidden() ? offered_[i] * factor : 0.0;
            d.fieldByName(u"PRECOVENDA"_s).setAsFloat(price);
            // The line's total follows the price it takes.
            const double total = num(d, u"QTDE"_s) * (price + price * num(d, u"ACRESCIMO"_s) / 100 - price * num(d, u"DESCONTO"_s) / 100);
            // A result that is infinite or not a number is not written, and the line keeps its
            // former total.
            if (std::isfinite(total))
                d.fieldByName(u"TOTAL"_s).setAsFloat(total);
            screen_.refreshCurrentLine();
        }
    }
    if (priceKey || key == QChar(27))
        leave();
}

void PriceChoice::leave()
{
    // A choice made without the panel also ends here; returning early keeps the focus where it
    // was.
    if (panel_->isHidden())
        return;
    panel_->hide();
    screen_.focusLines();
}

// Recalculates the product prices of the current document from up to three configured formulas and
// writes them to the product table. The document's lines serve to find the products and are not
// changed.
void TEstoqueSaida::CalcularPrecoClick(bool fromButton)
{
    // The first formula yields the sale and resale prices, the second the promotion and the third
    // the resale promotion. A formula of blanks counts as not set, and one is enough to go on.
    const QString formulas[3] = {shell::cfg::text(hub_.settings, shell::cfg::FormulaCalculo).trimmed(), shell::cfg::text(hub_.settings, shell::cfg::FormulaCalculoPro).trimmed(),
                                 shell::cfg::text(hub_.settings, shell::cfg::FormulaCalculoProRev).trimmed()};
    if (formulas[0].isEmpty() && formulas[1].isEmpty() && formulas[2].isEmpty()) {
        say(nick() + u" essa função só pode ser executada se você definir no cadastro de Estoque a Fórmula de Calculo Personalizada."_s,
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        DbgVenda->setFocus();
        return;
    }
    const db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // Each product once, however many lines hold it: a second pass would
    // take the price just written for its old one.
    db::Query lines(&hub_.ZivaraRede);
    // If the lines can't be read the method ends without a message and no price is changed.
    if (!hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede,
                                      u"select distinct codigo,empresa from "_s + TabelaDetalhe + u" where numero="_s
                                          + db::quote(v.textOf(u"NUMERO"_s)) + u" and empresa="_s + db::quote(v.textOf(u"EMPRESA"_s)),
                                      true))
        return;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    for (lines.first(); !lines.eof(); lines.next()) {
        // The same condition selects the product and limits both updates, so they touch the same
        // rows.
        const QString where = u" where codigo="_s + db::quote(lines.field(0).asString()) + u" and empresa="_s
                              + db::quote(lines.field(1).asString());
        db::Query product(&hub_.ZivaraRede);
        // A line whose product is not found is passed over, and the rest are still calculated.
        if (!firstRow(hub_, product, u"select * from estoque"_s + where + u" limit 0,1"_s))
            continue;
        const PriceInputs in = priceInputsOf(product);
        // An empty value means that no price was produced, which keeps that column out of the
        // update.
        std::optional<double> sale, resale, promotion, resalePromotion;
        if (!formulas[0].isEmpty()) {
            const FormulaResult r = evaluatePriceFormula(PriceFormula::VendaRevenda, formulas[0], in);
            sale = r.value;
            resale = r.revenda;
        }
        if (!formulas[1].isEmpty())
            promotion = evaluatePriceFormula(PriceFormula::Promocao, formulas[1], in).value;
        if (!formulas[2].isEmpty())
            resalePromotion = evaluatePriceFormula(PriceFormula::PromocaoRevenda, formulas[2], in).value;
        // A price that came out 0 or less stays as it was; the old sale
        // price is kept before a new one is written.
        QStringList sets;
        if (sale && *sale > 0)
            sets << u"precovenda="_s + shell::FormatSqlFloat(*sale);
        if (resale && *resale > 0)
            sets << u"precorevenda="_s + shell::FormatSqlFloat(*resale);
        if (promotion && *promotion > 0)
            sets << u"precopromocao="_s + shell::FormatSqlFloat(*promotion);
        if (resalePromotion && *resalePromotion > 0)
            sets << u"precopromocaorevenda="_s + shell::FormatSqlFloat(*resalePromotion);
        if (sets.isEmpty())
            continue;
        const double stored = num(product, u"PRECOVENDA"_s);
        // (A formula without a sale price leaves the old price as well.)
        const bool keepOld = num(product, u"PRECOVENDAANTIGO"_s) == 0
                             || (sale && *sale > 0 && std::llround(stored * 10000) != std::llround(*sale * 10000));
        data::run(dm, u"Calcular Preço"_s, [&](db::WriteStatements& w) {
            // This has to run first: the next statement may overwrite the sale price being copied.
            if (keepOld)
                w.exec(u"update estoque set precovendaantigo=precovenda"_s + where);
            w.exec(u"update estoque set "_s + sets.join(u',') + where);
        });
    }
    // The success message is tied to the button; other callers get no message from here.
    if (fromButton)
        say(nick() + u" Calculo de Preço de Produtos Realizado com Sucesso!!!"_s, u"Sucesso"_s, ui::clGreen, u"ERRO"_s);
}

} // namespace stock::internal
