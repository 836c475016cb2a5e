// The price tabs of the product register: the calculators and the shop's
// own price formulas.
#include "stock/product/screen/estoquecadastro.h"
#include "stock/product/screen/productcaptions.h"
#include "shell/components/registerframe.h"
#include "stock/product/productrules.h"
#include "stock/labels/paineisetiqueta.h"
#include "stock/product/screen/kindcolours.h"
#include "stock/product/productfilter.h"
#include "stock/product/clone.h"
#include "stock/product/pictures.h"
#include "platform/ui/filedialog.h"
#include "platform/print/pages.h"
#include "printing/api/preview.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/print/systemprinters.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QGroupBox>
#include <QDir>
#include <QStyle>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The columns each formula sets, in the order its results are applied.
const char* const kFormulaColumns[] = {"precovenda", "precorevenda", "precopromocao", "precopromocaorevenda"};

} // namespace
// Builds the calculator and formula tabs and applies their prices to the product in focus. The
// calculator buttons compute from the product's fields, have the result checked by ProductRules
// and save through the module. The shop's formulas are typed in three memos and stored in configgr
// and in hub_.settings; evaluation reads the settings, not the memos. Results pass between
// handlers in the "value" property of the Resultado fields, whose order 0 to 3 must match
// kFormulaColumns. Both tabs have to be built before the personalised formulas are applied, since
// their results are written to the formula tab's fields.
void TEstoqueCadastro::buildCalculatorTab(QWidget* page)
{
    auto* grid = static_cast<QGridLayout*>(page->layout());
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } list[] = {{"CalcularPreco1", "Calcular 1", "Executar Calculo Especial Conforme Formula no Icone ao Lado"},
                {"CalcularPreco2", "Fórmula 2", "Executar Calculo Padrao  "},
                {"BtFormula", "Fórmula", "Como é Feito o Cálculo"},
                {"FormulaPersonalizada", "Fórmula Person.", "Aplicar as Fórmulas Personalizadas"}};
    auto* row = new QHBoxLayout;
    for (const auto& b : list) {
        QPushButton* button = ui::button(page, QString::fromLatin1(b.name), QString::fromUtf8(b.caption), Qt::NoFocus);
        button->setToolTip(QString::fromUtf8(b.hint));
        // Kept under the object name, which the connects below use as the key. A name changed in
        // the list has to be changed there too, or value() returns null and the button does
        // nothing.
        buttons.insert(button->objectName(), button);
        row->addWidget(button);
    }
    row->addStretch();
    grid->addLayout(row, grid->rowCount(), 0, 1, 6);
    connect(buttons.value(u"CalcularPreco1"_s), &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CalcularPrecoClick(1); }); });
    connect(buttons.value(u"CalcularPreco2"_s), &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CalcularPrecoClick(2); }); });
    connect(buttons.value(u"FormulaPersonalizada"_s), &QPushButton::clicked, this,
            [this] { ui::runGuarded([this] { FormulaPersonalizadaClick(); }); });
    connect(buttons.value(u"BtFormula"_s), &QPushButton::clicked, this, [this] {
        // An ordinary variable named $, holding the currency text from the settings. It is read at
        // each click, so a changed setting shows the next time.
        const QString $ = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
        // Text for the user only; calculatePrice1 and calculatePrice2 do the computing, and a
        // change there does not reach these lines. Following the text with cost 100, freight 10%,
        // IPI 5% and ICMS credit 12%: 10 + 5 - 12.60 gives an initial cost of 102.40. With a
        // margin of 30 and no deductions the sale price is 133.12; with deductions of 18 it is
        // 10240 / 52, about 196.92.
        const QStringList lines = {
            u"(VL Frete = "_s + $ + u" de Custo * Custo Frete) / 100 "_s,
            u"(VL IPI = "_s + $ + u" de Custo * IPI ) /100 "_s,
            u"(VL Crédito Icms =(Credito Icms/100)*("_s + $ + u" Custo + VL IPI)"_s,
            u"("_s + $ + u" Venda =("_s + $ + u" de Custo)+(VL Frete)+(VL IPI)-(VL Crédito Icms)"_s,
            u"("_s + $ + u" Custo Inicial =("_s + $ + u" Custo)+(VL Frete)+(VL IPI)-(VL Crédito Icms)"_s,
            u" Se Custo Operacional>0 então "_s,
            u"("_s + $ + u" Venda =(100*("_s + $ + u" Venda))/(100-Custo Operacional)"_s,
            u"(Se Comissão Produto>0 então "_s,
            u"("_s + $ + u" Venda =(100*("_s + $ + u" Venda+(Comissão Produto/100*VL Operacional)))/(100-Comissão Produto)"_s,
            u"(VL Operacional = "_s + $ + u" Venda * Comissão Produto/100)"_s,
            u"(VL Comissão = "_s + $ + u" Venda * Comissão Produto/100)"_s,
            u" Se Déb Icms>0 então "_s,
            u"("_s + $ + u" Venda =(100*("_s + $ + u" Venda+(Déb Icms/100*(VL Operacional+VL Comissão+VL Frete))))/(100-Déb Icms)"_s,
            u"(VL Déb Icms = "_s + $ + u" Venda * Déb Icms/100)"_s,
            u" Se Imposto>0 então "_s,
            u"("_s + $ + u" Venda =((100*("_s + $ + u" Venda+(Imposto/100*(VL Operacional+VL Comissão+VL Frete+VL Déb Icms))))/(100-Imposto)"_s,
            u"(VL Imposto = "_s + $ + u" Venda * Imposto/100)"_s,
            u" Se Imposto+Déb Icms+Comissão Produto+Custo Operacional<>0 então "_s,
            u"("_s + $ + u" Venda = (100*"_s + $ + u" Custo Inicial)/(100-Margem Lucro-(Imposto+Déb Icms+Comissão Produto+Custo Operacional))+Valor Adicional"_s,
            u" Caso Contrário "_s,
            u"("_s + $ + u" Venda = (Margem Lucro * "_s + $ + u" Custo Inicial/100)+"_s + $ + u" Custo Inicial+Valor Adicional)"_s,
            u" Se Imposto+Déb Icms+Comissão Produto+Custo Operacional>0 então "_s,
            u"("_s + $ + u" Revenda = (100*"_s + $ + u" Custo Inicial)/(100-Margem Lucro Revenda-(Imposto+Déb Icms+Comissão Produto+Custo Operacional))+Valor Adicional)"_s,
            u" Caso Contrário "_s,
            u"("_s + $ + u" Revenda =(Margem Lucro Revenda * "_s + $ + u" Custo Inicial/100)+"_s + $ + u" Custo Inicial+Valor Adicional)"_s,
        };
        ui::ShowMessageBox(lines.join(u"\r\n"_s) + u"\r\n"_s, u" Fórmula de Cálculo de Preço !!!"_s, u"OK"_s);
    });
}

void TEstoqueCadastro::buildFormulaTab(QWidget* page)
{
    auto* pages = new QTabWidget(page);
    pages->setObjectName(u"PaginaFormula"_s);
    const struct {
        const char* caption;
        const char* memo;
        const char* transformed;
    } list[] = {{"Canculando Venda e Revenda", "MemoFormula", "Transformado"},
                {"Calculando Promoção", "MemoFormulaPro", "TransformadoPro"},
                {"Calculando Promoção Revenda", "MemoFormulaProRev", "TransformadoProRev"}};
    const char* const results[][2] = {{"ResultadoVenda", "R$ Venda"}, {"ResultadoRevenda", "R$ Revenda"},
                                      {"ResultadoPromocao", "R$ Promoção"}, {"ResultadoPromocaoRevenda", "R$ Promoção Revenda"}};
    // The order follows the PriceFormula values 0, 1 and 2. The same list stands in
    // GravarFormulaClick and TestarFormulaClick, and all three have to stay in step with the
    // captions and memo names above.
    const shell::cfg::TextSetting stored[] = {shell::cfg::FormulaCalculo, shell::cfg::FormulaCalculoPro,
                                              shell::cfg::FormulaCalculoProRev};
    for (int i = 0; i < 3; ++i) {
        auto* w = new QWidget(pages);
        MemoFormula[i] = new QPlainTextEdit(w);
        MemoFormula[i]->setObjectName(QString::fromLatin1(list[i].memo));
        MemoFormula[i]->setPlainText(shell::cfg::text(hub_.settings, stored[i]));
        auto* transformed = new QPlainTextEdit(w);
        // No member holds this field: TestarFormulaClick finds it by this name, so the names there
        // must be the same.
        transformed->setObjectName(QString::fromLatin1(list[i].transformed));
        transformed->setReadOnly(true);
        QPushButton* test = ui::button(w, u"TestarFormula"_s + QString::number(i), u"Testar Fórmula"_s, Qt::NoFocus);
        QPushButton* save = ui::button(w, u"GravarFormula"_s + QString::number(i), u"Salvar"_s, Qt::NoFocus);
        // A copy for the lambda, since the loop counter is gone when the button is clicked.
        const auto kind = PriceFormula(i);
        // Passing true makes a test save first, so the formula tried is the one in the memo. Like
        // the save button, it stores all three formulas, not just this page's.
        connect(test, &QPushButton::clicked, this, [this, kind] { ui::runGuarded([&] { TestarFormulaClick(kind, true); }); });
        connect(save, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GravarFormulaClick(); }); });
        auto* row = new QHBoxLayout;
        // The first page gets two results and the others one each: page 0 makes fields 0 and 1,
        // page 1 makes field 2 and page 2 makes field 3.
        for (int r = (i == 0 ? 0 : i + 1); r < (i == 0 ? 2 : i + 2); ++r) {
            Resultado[r] = ui::edit(w, QString::fromLatin1(results[r][0]), 120);
            Resultado[r]->setReadOnly(true);
            row->addWidget(ui::label(w, u"Lb"_s + QString::fromLatin1(results[r][0]), QString::fromUtf8(results[r][1])));
            row->addWidget(Resultado[r]);
        }
        row->addStretch();
        row->addWidget(test);
        row->addWidget(save);
        using namespace ui::layout;
        Column{ui::label(w, {}, u"Fórmula"_s), MemoFormula[i], ui::label(w, {}, u"Transformando"_s), transformed}.attachTo(w);
        // The cast counts on attachTo having given the page a box layout; the result row is then
        // added under the memos.
        static_cast<QBoxLayout*>(w->layout())->addLayout(row);
        pages->addTab(w, QString::fromUtf8(list[i].caption));
    }
    auto* help = new QPlainTextEdit(pages);
    help->setObjectName(u"MemoPersona"_s);
    help->setReadOnly(true);
    help->setFont(QFont(u"Courier New"_s, 9));
    // Help text only: if the letters the formulas accept change, this has to be edited by hand.
    help->setPlainText(
        u" Considere que: (C=Preco de Custo) (P=Preco de Compra) (O=%Custo Operacional) (F=% Frete)\n"
        "(S=% comissão Produto) (G=Crédito Icms) (D=Débito Icms) (I=Impostos) (H=IPI) (M=%Margem\n"
        "Lucro) (K=% Margem Lucro Revenda) (Y=Custo Médio) defina a Fórmula usando os Principios\n"
        "matemáticos de Adição, multipicação e divisão no Tocante a parenteses.\n"
        "    (V=Preco Venda) (R=Preco Revenda) (X=Promoção) (Z=Promoção Revenda)\n"
        "    Multiplicar = ( * )    Dividir =  ( / )\n"
        "    Exemplo: V=(C*O)+(C*F)+((C*F)+(C*O)*I) ; R=(C*F)+(I*O) \n"
        "             X=(C*O)+(C*F)\n"
        "             Z=(C*O)*I"_s);
    pages->addTab(help, u"Como montar a fórmula"_s);
    using namespace ui::layout;
    Column{pages}.attachTo(page);
}

void TEstoqueCadastro::CalcularPrecoClick(int calculator)
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || q.isEmpty())
        return;
    // Only 1 selects the first calculator; any other number runs the second.
    const CalculatedPrices prices = calculator == 1 ? calculatePrice1(priceInputsOf(q)) : calculatePrice2(priceInputsOf(q));
    // The prices are checked before the product is put into edit. The caption of the field the
    // calculator refused goes along, so the message can name it as the screen does.
    if (auto r = ProductRules(hub_).checkCalculatedPrices(prices, captionField(prices.refusedField))) {
        showRefusal(*r, this);
        ui::quietAbort();
    }
    // Any pending change is saved first, with its own checks, and the
    // prices go only to the product they were calculated for.
    if (editing(q))
        showingListAfter([&] { module->GravarMantendo(); });
    module->Alterar(true);
    // Tests whether the calculator gave a price, not how large it is: a computed 0 is written, and
    // a missing price leaves the column as it was.
    if (prices.venda)
        q.fieldByName(u"PRECOVENDA"_s).setAsFloat(*prices.venda);
    if (prices.revenda)
        q.fieldByName(u"PRECOREVENDA"_s).setAsFloat(*prices.revenda);
    try {
        module->Gravar();
    } catch (const ui::QuietAbort&) {
        // When the save is given up, the grid row and the fields are brought back in line with the
        // query. The exception is then passed on to the guard around the click.
        model->refreshCurrent();
        showRow();
        throw;
    }
    model->reload();
    showRow();
}

// Stores the three formulas together, whichever page the button was pressed on.
void TEstoqueCadastro::GravarFormulaClick()
{
    const shell::cfg::TextSetting stored[] = {shell::cfg::FormulaCalculo, shell::cfg::FormulaCalculoPro,
                                              shell::cfg::FormulaCalculoProRev};
    QString texts[3];
    // All texts are normalised first, so the database, the settings and the memos receive the same
    // wording.
    for (int i = 0; i < 3; ++i)
        texts[i] = normalizedPriceFormula(MemoFormula[i]->toPlainText());
    // There is no where clause: the formulas apply to every row of configgr, not to one user or
    // company.
    hub_.sql().ExecNetworkSql(u"update configgr set FormulaCalculo="_s + db::quote(texts[0]) + u",FormulaCalculoPro="_s
                              + db::quote(texts[1]) + u",FormulaCalculoProRev="_s + db::quote(texts[2]));
    for (int i = 0; i < 3; ++i) {
        // The settings copy is what TestarFormulaClick evaluates, so a new formula takes effect
        // without reading configgr again.
        shell::cfg::setText(hub_.settings, stored[i], texts[i]);
        MemoFormula[i]->setPlainText(texts[i]);
    }
}

// Evaluates one stored formula and shows its transformed text and results. With save false, as
// FormulaPersonalizadaClick calls it, text typed in a memo but not yet saved has no part in the
// result.
void TEstoqueCadastro::TestarFormulaClick(PriceFormula formula, bool save)
{
    if (save)
        GravarFormulaClick();
    const shell::cfg::TextSetting stored[] = {shell::cfg::FormulaCalculo, shell::cfg::FormulaCalculoPro,
                                              shell::cfg::FormulaCalculoProRev};
    const char* const transformedNames[] = {"Transformado", "TransformadoPro", "TransformadoProRev"};
    const int i = int(formula);
    // Without a product in focus the formula is evaluated on default inputs, so it can be tried on
    // an empty list.
    const bool any = module->Estoque.isOpen() && module->Estoque.currentRow();
    const FormulaResult r = evaluatePriceFormula(formula, shell::cfg::text(hub_.settings, stored[i]),
                                                 any ? priceInputsOf(module->Estoque) : PriceInputs{});
    findChild<QPlainTextEdit*>(QString::fromLatin1(transformedNames[i]))->setPlainText(r.transformed);
    const int decimals = shell::MoneyDecimals();
    switch (formula) {
    case PriceFormula::VendaRevenda:
        Resultado[0]->setText(shell::FormatNumberText(r.value, decimals));
        // A formula without a resale part shows an empty field, while its property below is set to
        // 0. FormulaPersonalizadaClick skips a 0, so the product's resale price is left alone.
        Resultado[1]->setText(r.revenda ? shell::FormatNumberText(*r.revenda, decimals) : QString());
        // The unformatted number is kept beside the text. With two decimals, a result of 12.3456
        // loses digits on the screen but is applied from here in full.
        Resultado[0]->setProperty("value", r.value);
        Resultado[1]->setProperty("value", r.revenda.value_or(0));
        break;
    case PriceFormula::Promocao:
    case PriceFormula::PromocaoRevenda:
        // Fields 0 and 1 belong to the first formula, so the others sit one place on: formula 1
        // goes to field 2 and formula 2 to field 3.
        Resultado[i + 1]->setText(shell::FormatNumberText(r.value, decimals));
        Resultado[i + 1]->setProperty("value", r.value);
        break;
    }
}

// Computes the shop's formulas for the product in focus and writes the prices with one update on
// its key. Unlike CalcularPrecoClick, it does not go through the module's Alterar and Gravar, nor
// through checkCalculatedPrices.
void TEstoqueCadastro::FormulaPersonalizadaClick()
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || q.isEmpty())
        return;
    // The formulas read the product as stored: a pending change is saved or
    // dropped first, and the list read again after a save must still stand
    // on it.
    if (!settleEdit(true))
        return;
    // All three are evaluated again for this product, so results left in the fields by an earlier
    // one are not applied.
    for (int i = 0; i < 3; ++i)
        TestarFormulaClick(PriceFormula(i), false);
    // The results are applied as computed: a shown text of a million or
    // more would not read back.
    double values[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        values[i] = Resultado[i]->property("value").toDouble();
        any = any || values[i] > 0;
    }
    // With no positive result the set list would be empty and the update would not be valid SQL.
    if (!any)
        return;
    // Read after settleEdit, which may have saved and read the list again.
    const QString recno = q.textOf(u"RECNO"_s);
    // The prices go in together, or none when the server refuses them.
    QStringList sets;
    // Zero and negative results leave their column as it is: values of 25.5, 0, 19.9 and 0 set
    // precovenda and precopromocao and nothing else.
    for (int i = 0; i < 4; ++i)
        if (values[i] > 0)
            sets << QString::fromLatin1(kFormulaColumns[i]) + u"='"_s + shell::FormatSqlFloat(values[i]) + u"'"_s;
    if (!hub_.sql().ExecNetworkSql(u"update estoque set "_s + sets.join(u',') + u" where recno="_s + db::quote(recno)))
        ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u", "_s
                               + shell::TableUnwritten(u"estoque"_s, {}, false)
                               + u": os preços da Fórmula Personalizada não foram gravados !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    // The position is noted before openProducts runs the list's own statement again, and the
    // cursor is then put back on it. This happens after a failed update too, so the screen shows
    // what is stored.
    const int at = q.recNo();
    module->openProducts(q.sql);
    q.moveTo(at);
    model->reload();
    showRow();
}

} // namespace stock::internal
