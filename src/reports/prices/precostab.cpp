/*
 * Builds the price tab of the report centre and runs the calculation picked in its list. The text
 * of the selected item is the key to everything: SelecaoPrecos uses its position to decide which
 * boxes are visible, and RelatorioPrecos matches it to a CostKind or PriceKind. Cost kinds pass
 * just the two dates to runCost; price kinds first gather the widgets into a PriceParams for
 * runPrices. Both runs come back as a result struct, which is turned into one message at most
 * before the centre's title is restored. Widgets are found again by object name, so a name given
 * in build must match the one used later, letter for letter.
 */
#include "reports/prices/precostab.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/messagebox.h"
#include "reports/centre/menurelatorio.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reports::internal {

// The order is a contract: SelecaoPrecos tests positions 0 to 10 and RelatorioPrecos compares with
// items[0] to items[10]. Inserting or moving a text shifts both, so all three places must change
// together. The closing blank entry, at position 11, starts nothing.
const QStringList& priceItems()
{
    // Built once, on the first call, so the reference handed out stays valid for every caller.
    static const QStringList items = {
        u"Cálculo Geral"_s,
        u"Cálculo de Custo Médio ( Compra / Qtde de Compras )"_s,
        u"Cálculo de Custo Médio ( Total Geral / Qtde )"_s,
        u"Cálculo de Custo Médio ( Empresa Enquadramento Normal )"_s,
        u"Cálculo de Preço de Custo"_s,
        u"Cálculo de Preço de Venda pelo Custo Médio"_s,
        u"Cálculo de Preço de Venda pelo Preço de Compra"_s,
        u"Cálculo de Preço de Venda pelo Preço de Custo + % Lucro + Valor Adicional"_s,
        u"Cálculo de Preço de Revenda em Função do Preço de Venda"_s,
        u"Cálculo de Preço de Prom Revenda em Função do Preço de Venda"_s,
        u"Cálculo de Preço de Promoção em Função do Preço de Venda"_s,
        QString(),
    };
    return items;
}

namespace {
// The tick boxes that SelecaoPrecos shows for the general adjustment alone. The spellings repeat
// those given to check() in build, the capital J of "AJustePromocao" included, since object names
// are compared case-sensitively.
const char* const kPriceBoxes[] = {"AjusteCusto", "AjusteCompra", "AjusteRevenda", "AJustePromocao",
                                   "AjustePromocaoRevenda", "AjusteVenda", "AjusteLucro"};
} // namespace

// build has to come first: loadLists looks up by name the combo boxes that build creates.
PriceTab::PriceTab(shell::HubContext& hub, TMenuRelatorio& centre, QWidget* parent)
    : QWidget(parent), hub_(hub), centre_(centre)
{
    setObjectName(u"Precos"_s);
    build();
    loadLists();
}

// Creates the widgets with their object names and lays them out. Apart from the IPI box nothing is
// hidden here, so the groups all stay in view until a first selection makes SelecaoPrecos sort
// them out.
void PriceTab::build()
{
    list_ = new QListWidget(this);
    list_->setObjectName(u"TipoRelatorioEspecial"_s);
    list_->addItems(priceItems());
    auto* LbTipo = ui::label(this, u"LbTipoCalculo"_s, u"Tipo de Cálculo"_s);

    auto* PeriodoPreco = new QGroupBox(u" Período a Analisar "_s, this);
    PeriodoPreco->setObjectName(u"PeriodoPreco"_s);
    // The names given to the two date fields are the ones runCostKind reads the period from.
    const shell::DateField inicio = shell::dateField(hub_, &centre_, PeriodoPreco, u"InicioPreco"_s);
    const shell::DateField fim = shell::dateField(hub_, &centre_, PeriodoPreco, u"FimPreco"_s);
    ui::layout::Row{ui::label(PeriodoPreco, u"LbInicioPreco"_s, u"Início"_s), inicio.edit, inicio.calendar,
                    ui::label(PeriodoPreco, u"LbFimPreco"_s, u"Fim"_s), fim.edit, fim.calendar}
        .attachTo(PeriodoPreco);

    auto* SelecaoPreco = new QGroupBox(u" Selecão Específica "_s, this);
    SelecaoPreco->setObjectName(u"SelecaoPreco"_s);
    {
        using namespace ui::layout;
        // Each label is named "Lb" plus the name of its field, and SelecaoPrecos hides and shows
        // the two by those names; a renamed field needs its label's name checked there too.
        Form{ui::label(SelecaoPreco, u"LbGrupoPreco"_s, u"Grupo"_s), ui::combo(SelecaoPreco, u"GrupoPreco"_s), br,
             ui::label(SelecaoPreco, u"LbSubGrupoPreco"_s, u"Sub-Grupo"_s), ui::combo(SelecaoPreco, u"SubGrupoPreco"_s),
             br, ui::label(SelecaoPreco, u"LbFornecedorPreco"_s, u"Fornecedor [ Fantasia ]"_s),
             ui::edit(SelecaoPreco, u"FornecedorPreco"_s), br,
             ui::label(SelecaoPreco, u"LbEmpresaPreco"_s, u"Empresa"_s), ui::combo(SelecaoPreco, u"EmpresaPreco"_s)}
            .attachTo(SelecaoPreco);
    }

    auto* Arredondamento = new QGroupBox(u" Arredondamento dos Centavos "_s, this);
    Arredondamento->setObjectName(u"Arredondamento"_s);
    // Sharing Arredondamento as parent is what makes the radio buttons exclude one another; Qt
    // groups them by parent widget.
    auto radio = [&](const QString& name, const QString& caption) {
        auto* r = new QRadioButton(caption, Arredondamento);
        r->setObjectName(name);
        return r;
    };
    auto* aceita = radio(u"AceitaTudo"_s, u"Aceite os decimais conforme resultado dos cálculos"_s);
    aceita->setChecked(true);
    ui::layout::Column{aceita, radio(u"DesprezeDecimais"_s, u"Despreze Décimos e Centezimos"_s),
                       radio(u"DesprezeCentezimos"_s, u"Despreze Centezimos"_s)}
        .attachTo(Arredondamento);

    auto* GrPrecos = new QGroupBox(this);
    GrPrecos->setObjectName(u"GrPrecos"_s);
    auto* percentual = ui::edit(GrPrecos, u"PercentualVenda"_s);
    percentual->setText(u"0,00"_s);
    percentual->setToolTip(u"Percentual de Ajuste"_s);
    // Sends the field's events through eventFilter, which handles the typed decimal point and the
    // reformatting on leaving.
    percentual->installEventFilter(this);
    auto check = [&](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, GrPrecos);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* usarIpi = check("CkUsarIpi", u"Usar IPI"_s);
    // Stays hidden until the sale price from the cost price (position 7) is selected.
    usarIpi->hide();
    {
        using namespace ui::layout;
        Grid{ui::label(GrPrecos, u"LbPercentual"_s, u"Percentual de Ajuste == >"_s), percentual, usarIpi, br,
             check("AjusteCusto", u"Custo"_s), check("AjusteCompra", u"Compra"_s), check("AjusteRevenda", u"Revenda"_s),
             check("AJustePromocao", u"Promoção"_s), br, check("AjustePromocaoRevenda", u"Promoção Revenda"_s),
             check("AjusteVenda", u"Venda"_s), check("AjusteLucro", u"% de  Lucro"_s)}
            .attachTo(GrPrecos);
        Row{Column{LbTipo, list_}, Column{PeriodoPreco, SelecaoPreco, Arredondamento, GrPrecos, Stretch{}}}.attachTo(this);
    }
    connect(list_, &QListWidget::itemSelectionChanged, this, ui::guarded([this] { SelecaoPrecos(); }));
}

// Fills the three combo boxes. A query that can't be opened leaves its box empty, and the loop
// goes on with the next one.
void PriceTab::loadLists()
{
    // The companies are those the user may see, as the calculations keep to
    // them (the login's list of them).
    const struct {
        const char* name;
        db::Connection* connection;
        const char* sql;
    } lists[] = {{"GrupoPreco", &hub_.ZivaraRede, "select descricao from grupo order by descricao"},
                 {"SubGrupoPreco", &hub_.ZivaraRede, "select descricao from subgrupo order by descricao"},
                 {"EmpresaPreco", &hub_.Tmp, "select descricao from empresav order by descricao"}};
    for (const auto& [name, connection, sql] : lists) {
        auto* box = c<QComboBox>(QString::fromLatin1(name));
        db::Query q(connection);
        if (hub_.sql().OpenQueryRetrying(q, *connection, QString::fromLatin1(sql), false))
            for (q.first(); !q.eof(); q.next())
                box->addItem(q.textOf(u"descricao"_s));
        // Adding to an empty combo box makes Qt select the first entry. Without this reset the tab
        // would start with a group, sub-group and company already chosen, and priceParams would
        // pass them on as filters.
        box->setCurrentIndex(-1);
    }
}

// A list can keep a current item that is no longer selected, so both are checked. With nothing
// selected the result is an empty text, which RelatorioPrecos matches to no calculation.
QString PriceTab::selectedItem() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Puts the tab in a base state first, with percentage and rounding shown and period, filters and
// tick boxes hidden, and then lets the blocks below adjust it for the row. The order matters: row
// 0 hides SelecaoPreco in its own block and gets it back from the later one it shares with rows 5
// to 10.
void PriceTab::SelecaoPrecos()
{
    const QString item = selectedItem();
    // An empty selection finds the blank closing entry, position 11, which none of the blocks
    // below handles, so the base state remains.
    const int row = int(priceItems().indexOf(item));
    auto show = [this](const QString& name, bool on) { c<QWidget>(name)->setVisible(on); };
    // Empties the filters as well as showing or hiding them. priceParams reads these fields
    // whether visible or not, so a group left over from an earlier calculation would otherwise
    // still narrow the next one. EmpresaPreco is not in the list and keeps its choice.
    auto selection = [&](bool on) {
        for (const char* n : {"GrupoPreco", "SubGrupoPreco", "FornecedorPreco", "LbGrupoPreco", "LbSubGrupoPreco",
                              "LbFornecedorPreco"})
            show(QString::fromLatin1(n), on);
        c<QComboBox>(u"GrupoPreco"_s)->setCurrentIndex(-1);
        c<QComboBox>(u"SubGrupoPreco"_s)->setCurrentIndex(-1);
        c<QLineEdit>(u"FornecedorPreco"_s)->clear();
    };
    auto priceBoxes = [&](bool on) {
        for (const char* n : kPriceBoxes)
            show(QString::fromLatin1(n), on);
    };
    show(u"CkUsarIpi"_s, false);
    show(u"GrPrecos"_s, true);
    selection(false);
    show(u"SelecaoPreco"_s, true);
    show(u"PeriodoPreco"_s, false);
    show(u"Arredondamento"_s, true);
    priceBoxes(false);
    if (row == 0) {
        show(u"Arredondamento"_s, false);
        show(u"SelecaoPreco"_s, false);
        show(u"PeriodoPreco"_s, true);
        priceBoxes(true);
    }
    // The four cost calculations work from the period alone: runCost receives no percentage,
    // rounding or product filter.
    if (row >= 1 && row <= 4) {
        show(u"GrPrecos"_s, false);
        show(u"Arredondamento"_s, false);
        show(u"SelecaoPreco"_s, false);
        show(u"PeriodoPreco"_s, true);
    }
    // The general adjustment and the six price calculations are the ones that take product
    // filters.
    if (row == 0 || (row >= 5 && row <= 10)) {
        selection(true);
        show(u"SelecaoPreco"_s, true);
    }
    // The box is ticked again on each selection of this calculation, so clearing it lasts only
    // until the user moves to another row and back.
    if (row == 7) {
        show(u"CkUsarIpi"_s, true);
        c<QCheckBox>(u"CkUsarIpi"_s)->setChecked(true);
    }
}

// Rewrites the typed percentage with the money decimals and drops any palette set on the field. It
// runs each time the field loses focus.
void PriceTab::PercentualVendaExit()
{
    auto* e = c<QLineEdit>(u"PercentualVenda"_s);
    e->setText(shell::FormatNumberText(shell::ParseTypedAmount(e->text()), shell::MoneyDecimals()));
    e->setPalette(QPalette());
}

// On focus out the text is reformatted and the event still goes on to the base class, as the field
// needs it too. Returning true happens only when typePointAsComma has dealt with the event, which
// keeps the original key from reaching the field.
bool PriceTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == c<QLineEdit>(u"PercentualVenda"_s)) {
        if (event->type() == QEvent::FocusOut)
            ui::guarded([this] { PercentualVendaExit(); })();
        else if (shell::typePointAsComma(watched, event))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString PriceTab::nickname() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

// Reads the whole tab into one struct, hidden widgets included, whatever the kind. The kind is
// only stored here; choosing which values count is left to the calculation.
PriceParams PriceTab::priceParams(PriceKind kind) const
{
    PriceParams p;
    p.kind = kind;
    auto text = [this](const QString& name) {
        // Tries the name as a combo box first and as a line edit otherwise. GrupoPreco is found at
        // once, while FornecedorPreco, built with ui::edit, falls through to the second lookup.
        if (auto* box = c<QComboBox>(name))
            return box->currentText();
        return c<QLineEdit>(name)->text();
    };
    p.selection.fornecedor = text(u"FornecedorPreco"_s);
    p.selection.grupo = text(u"GrupoPreco"_s);
    p.selection.subGrupo = text(u"SubGrupoPreco"_s);
    p.selection.empresa = text(u"EmpresaPreco"_s);
    // Two fields of the stock tab narrow the selection too.
    if (auto* extra = centre_.findChild<QComboBox*>(u"CbExtra1"_s))
        p.selection.extra1 = extra->currentText();
    // As with CbExtra1 above, the field belongs to the centre and may not be found; its filter
    // then stays empty.
    if (auto* supplier = centre_.findChild<QLineEdit*>(u"CbFornecedorEstoque"_s))
        p.selection.fornecedorEstoque = supplier->text();
    p.percent = shell::ParseTypedAmount(c<QLineEdit>(u"PercentualVenda"_s)->text());
    // AceitaTudo needs no test of its own: when neither of the other two buttons is checked, the
    // decimals are kept.
    p.cut = c<QRadioButton>(u"DesprezeDecimais"_s)->isChecked()     ? CentsCut::Whole
            : c<QRadioButton>(u"DesprezeCentezimos"_s)->isChecked() ? CentsCut::OneDecimal
                                                                    : CentsCut::Keep;
    p.usarIpi = c<QCheckBox>(u"CkUsarIpi"_s)->isChecked();
    auto ticked = [this](const char* n) { return c<QCheckBox>(QString::fromLatin1(n))->isChecked(); };
    p.columns.venda = ticked("AjusteVenda");
    p.columns.lucro = ticked("AjusteLucro");
    p.columns.compra = ticked("AjusteCompra");
    p.columns.custo = ticked("AjusteCusto");
    p.columns.promocao = ticked("AJustePromocao");
    p.columns.promocaoRevenda = ticked("AjustePromocaoRevenda");
    p.columns.revenda = ticked("AjusteRevenda");
    return p;
}

// Matches the selected text to its calculation; a blank text matches none and nothing happens. The
// last argument of runPriceKind is true for positions 8, 9 and 10, which apply the typed
// percentage to the sale price, and false for those that work from the margin.
void PriceTab::RelatorioPrecos()
{
    const QString item = selectedItem();
    const QStringList& items = priceItems();
    if (item == items[2])
        runCostKind(CostKind::Total, u"Calculando Custo Médio de Moviment - Ativo"_s);
    else if (item == items[3])
        runCostKind(CostKind::TotalNormal, u"Calculando Custo Médio de Moviment - Ativo"_s);
    else if (item == items[1])
        runCostKind(CostKind::Average, u"Calculando Custo Médio de Produtos - Histórico"_s);
    else if (item == items[4])
        runCostKind(CostKind::CostPrice, u"Calculando Preço de Custo de Produtos - Histórico"_s);
    else if (item == items[5])
        runPriceKind(PriceKind::SaleFromAverage, u"Calculando Preço de Venda de Produtos x Custo Médio"_s,
                     u", Cálculo de Preço de Venda pelo Custo Médio Realizado."_s, false);
    else if (item == items[7])
        runPriceKind(PriceKind::SaleFromCost, u"Calculando Preço de Venda de Produtos x Preço de Custo"_s,
                     u", Cálculo de Preço de Venda pelo Preço de Custo."_s, false);
    else if (item == items[8])
        runPriceKind(PriceKind::Resale, u"Calculando Preço de Revenda"_s,
                     u", Cálculo de Preço de Revenda realizado com Sucesso."_s, true);
    else if (item == items[6])
        runPriceKind(PriceKind::SaleFromPurchase, u"Calculando Preço de Venda de Produtos x Preço de Compra"_s,
                     u", Cálculo de Preço de Venda pelo Preço de Compra."_s, false);
    else if (item == items[9])
        runPriceKind(PriceKind::PromotionResale, u"Calculando Preço de Promoção de Revenda"_s,
                     u", Cálculo de Preço de Promoção de Revenda realizado com Sucesso."_s, true);
    else if (item == items[10])
        runPriceKind(PriceKind::Promotion, u"Calculando Preço de Promoção"_s,
                     u", Cálculo de Preço de Promoção realizado com Sucesso."_s, true);
    else if (item == items[0]) {
        // The general adjustment is the one kind with columns to choose, so it first requires a
        // ticked column and then a confirmation. Any answer other than "SIM" ends here with
        // nothing run.
        if (!priceParams(PriceKind::General).columns.any()) {
            ui::ShowMessageBox(nickname() + u", Defina qual o tipo de Preço que deseja ajustar "_s
                                   + u"(Compra, Venda, Custo ...)"_s,
                               u"Atenção"_s, u"ERRO"_s);
            return;
        }
        if (ui::ShowMessageBox(nickname() + u", Você Realmente deseja que eu "_s
                                   + u"faça o ajuste dos preços dos produtos segundo suas especificações ?"_s,
                               u"Responda"_s, u"?"_s)
            == u"SIM"_s)
            runGeneral();
    }
}

// Runs one cost calculation over the typed period. The dates are checked before the cursor and
// title change, so a refusal at that point finds nothing to put back.
void PriceTab::runCostKind(CostKind kind, const QString& title)
{
    const QString inicio = c<QLineEdit>(u"InicioPreco"_s)->text();
    const QString fim = c<QLineEdit>(u"FimPreco"_s)->text();
    // A date left blank ("  /  /    ") limits nothing.
    if (hasDigits(inicio))
        shell::ValidateDateText(inicio, u"a data de Início da Análise"_s);
    if (hasDigits(fim))
        shell::ValidateDateText(fim, u"a data do Fim da Análise"_s);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    centre_.MudaTitulo(title);
    const CostRun run = runCost(hub_, kind, inicio, fim);
    // Override cursors are stacked by Qt, so this undoes exactly the one set above, and does so
    // before a message box waits for the user.
    QApplication::restoreOverrideCursor();
    // A refused date gives ok false with an empty failure. toldFailure then shows nothing, as the
    // refusal has already had its own message.
    if (run.ok)
        ui::ShowMessageBox(nickname() + costFinalText(kind), u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    else
        toldFailure(run.failure, u"Nenhum custo foi alterado"_s);
    centre_.Restaurar();
}

// Shared by the price kinds other than General. needsPercent has two uses: it demands a percentage
// other than zero before starting, and it tells refusedNegative which correction to suggest.
void PriceTab::runPriceKind(PriceKind kind, const QString& title, const QString& finalText, bool needsPercent)
{
    const PriceParams params = priceParams(kind);
    if (needsPercent && params.percent == 0) {
        ui::ShowMessageBox(u"Defina primeiro o Percentual de Ajuste a processar !!!"_s, u"Atenção"_s, u"OK"_s);
        c<QLineEdit>(u"PercentualVenda"_s)->setFocus();
        return;
    }
    centre_.MudaTitulo(title);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PriceRun run = runPrices(hub_, params);
    QApplication::restoreOverrideCursor();
    // The order gives one message at most: a failure stops the chain, then a negative price does,
    // and success is announced only when neither was reported and the run is ok.
    if (!toldFailure(run.failure, u"Nenhum preço foi alterado"_s) && !refusedNegative(run, needsPercent) && run.ok)
        ui::ShowMessageBox(nickname() + finalText, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    centre_.Restaurar();
}

// Returns true when there was a failure and it was shown, so that callers can skip their other
// messages; an empty text shows nothing. nothingDone is the caller's wording for what was left
// unchanged.
bool PriceTab::toldFailure(const QString& failure, const QString& nothingDone)
{
    if (failure.isEmpty())
        return false;
    ui::ShowMessageBox(nickname() + u", "_s + failure + u". "_s + nothingDone
                           + u": verifique a conexão com o servidor e tecle Siga de novo !!!"_s,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    return true;
}

// Tells the user which products blocked the run and returns true if there were any. The message
// gives the full count but lists ten codes at most: with 12 products it says 12, shows the first
// ten and ends in " ...".
bool PriceTab::refusedNegative(const PriceRun& run, bool byPercentage)
{
    if (run.negative.isEmpty())
        return false;
    const qsizetype shown = 10;
    QString codes = run.negative.mid(0, shown).join(u", "_s);
    if (run.negative.size() > shown)
        codes += u" ..."_s;
    // A price worked out from the percentage is put right in this tab, one worked out from the
    // margin in the product register, so the advice differs and only the first case moves the
    // focus to the percentage field.
    const QString where = byPercentage ? u"Corrija o Percentual de Ajuste."_s
                                       : u"Corrija os preços e a Margem de Lucro desses produtos no Cadastro de Estoque."_s;
    ui::ShowMessageBox(nickname() + (byPercentage ? u", o Percentual de Ajuste"_s : u", o cálculo"_s)
                           + u" deixaria negativo ou zerado o preço de "_s + QString::number(run.negative.size()) + u" produto(s) ("_s
                           + codes + u"): nenhum preço foi alterado. "_s + where,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    if (byPercentage)
        c<QLineEdit>(u"PercentualVenda"_s)->setFocus();
    return true;
}

// Runs the general adjustment once RelatorioPrecos has checked the columns and had the
// confirmation. Unlike runPriceKind it reports how many products were processed.
void PriceTab::runGeneral()
{
    const QString text = c<QLineEdit>(u"PercentualVenda"_s)->text();
    PriceParams params = priceParams(PriceKind::General);
    // A text that is not a number is refused like a zero percentage.
    double q = 0;
    // TryTextToFloat fills q, so the test for zero has to come after it. A text such as "abc"
    // stops at the failed conversion, and "0" converts but stops at the last test.
    if (text == u"0,00"_s || !shell::TryTextToFloat(text, q) || q == 0) {
        ui::ShowMessageBox(nickname() + u", o valor % para alterar o Preço de Venda tem que ser > 0,00, Verifique !!!"_s,
                           u"Erro"_s, u"OK"_s);
        return;
    }
    // Replaces the percentage priceParams read with the more lenient ParseTypedAmount, so the run
    // uses the very value that was just checked.
    params.percent = q;
    centre_.MudaTitulo(u"Ajustando Valores do Estoque -- "_s + text + u" %"_s);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PriceRun run = runPrices(hub_, params);
    QApplication::restoreOverrideCursor();
    // A run that is not ok but brings neither a failure nor negative codes ends without a message;
    // the title is restored in each case.
    if (toldFailure(run.failure, u"Nenhum preço foi alterado"_s) || refusedNegative(run, true) || !run.ok) {
        centre_.Restaurar();
        return;
    }
    // The run can succeed and still find no product matching the filters, which is told apart from
    // a real adjustment by its own text and the red colour.
    if (run.rows == 0)
        ui::ShowMessageBox(nickname() + u", Nenhum Produto fois ajustado, pois não atendeu as suas especificações."_s,
                           u"Sucesso"_s, u"OK"_s, 0, ui::clRed);
    else
        ui::ShowMessageBox(nickname() + u", Ajuste de Preço realizado com Sucesso. Foram ajustados "_s
                               + QString::number(run.rows) + u" Produto(s)"_s,
                           u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    centre_.Restaurar();
}

} // namespace reports::internal
