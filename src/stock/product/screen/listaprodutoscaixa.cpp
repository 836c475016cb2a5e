/*
 * Shows a modal list of the products in estoque, narrows it as the user types or on Enter, and
 * hands the pick back through settings instead of a return value. Mostrar builds the screen,
 * prepare makes the base filter and the first list, and later searches rewrite the statement and
 * run it through open. EstoqueCx holds the rows and is kept in step with the grid, so the detail
 * boxes, the price panel and the capture read the product from its current record. eventFilter
 * hands out the keys, and PnEscolhaTranfereClick ends a successful pick.
 */
#include "stock/product/screen/listaprodutoscaixa.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "stock/api/product.h"
#include "stock/product/screen/kindcolours.h"
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

// Builds the statement of a typed search. The filter must already begin with its where, since the
// column test is joined with " and ". With filter "where Ativo<>'N'", column Codigo, prefix "%",
// typed AB and order descricao it gives: select * from estoque where Ativo<>'N' and Codigo like
// '%AB%' order by descricao. Just the typed text passes through likeEscape; the other parts go in
// as they stand, so they must be ready SQL. It sets no row limit, unlike the first list of
// prepare.
QString productSearchStatement(const QString& filter, const QString& column, const QString& prefix, const QString& typed,
                               const QString& order)
{
    return u"select * from estoque "_s + filter + u" and "_s + column + u" like '"_s + prefix + db::likeEscape(typed)
           + u"%' order by "_s + order;
}

namespace {

// Writes the two colours as a style sheet. QColor::name gives #rrggbb, so QColor(255, 0, 0)
// becomes #ff0000 and an alpha value would be dropped.
QString colourSheet(const QColor& back, const QColor& fore)
{
    return u"background-color: %1; color: %2;"_s.arg(back.name(), fore.name());
}

} // namespace

// Binds the two queries to their connections and builds the widgets, but reads no products;
// prepare does that and has to run before exec. Ordem is chosen here because the first statement
// of prepare already sorts by it.
TListaProdutosCaixa::TListaProdutosCaixa(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), EstoqueCx(&hub.ZivaraRede), Fimdia(&hub.Tmp), hub_(hub)
{
    setObjectName(u"ListaProdutosCaixa"_s);
    setWindowTitle(u"Relação de Produtos e Serviços"_s);
    // Enter has its own meaning in the boxes and the grid: searchKey searches or takes the row
    // with it.
    setEnterAsTab(false);
    Ordem = shell::cfg::isOn(hub_, shell::cfg::networkOption::listaprodutosaldomaior) ? u"saldo desc,descricao"_s : u"descricao"_s;
    // A company captured in an earlier list must not carry over, since PnEscolhaTranfereClick
    // compares the choice with this setting.
    shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, QString());
    buildScreen();
    resize(960, 560);
    hub_.panels().TipoVideo(this);
}

TListaProdutosCaixa::~TListaProdutosCaixa() = default;

QString TListaProdutosCaixa::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

// Makes the widgets first and arranges them after. The three panels at the end are children of the
// screen but stay out of its layout, so they can open over the grid. Object names matter here:
// prepare, showRow and eventFilter find several widgets by them.
void TListaProdutosCaixa::buildScreen()
{
    // The event filter is what gives a search box its keys: without it neither the search while
    // typing nor Enter, Down or the focus colour would work there.
    const auto box = [this](const char* name, int width) {
        QLineEdit* e = ui::edit(this, QString::fromLatin1(name), width);
        e->installEventFilter(this);
        return e;
    };
    DescricaoProduto = box("DescricaoProduto", 240);
    CodProduto = box("CodProduto", 110);
    SubGrupo = box("SubGrupo", 110);
    EdFornecedor = box("EdFornecedor", 180);
    CodFornecedor = box("CodFornecedor", 140);
    // Turns these four boxes to capitals while the user types; the description keeps its case.
    // setText raises no textEdited, so the handler does not call itself, and it is skipped when
    // nothing changes because it would move the caret to the end.
    for (QLineEdit* e : {CodProduto, SubGrupo, EdFornecedor, CodFornecedor})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    // searchKey swallows Enter in this box, so the signal comes from the loss of focus.
    connect(EdFornecedor, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { EdFornecedorExit(); }); });
    EditEmpresa = ui::edit(this, u"EditEmpresa"_s, 80);
    EditEmpresa->setReadOnly(true);
    EditEmpresa->setFocusPolicy(Qt::NoFocus);
    EditEmpresa->setStyleSheet(u"background-color: grey; color: white;"_s);
    CkBuscaQualquerLugar = new QCheckBox(u"&1 - Busca em qualquer parte da Descrição"_s, this);
    CkBuscaQualquerLugar->setObjectName(u"CkBuscaQualquerLugar"_s);
    CkBuscaQualquerLugar->setChecked(shell::cfg::isOn(hub_, shell::cfg::networkOption::listaprodutoqualquerpartedescricao));
    CkBuscaDetalhada = new QCheckBox(u"&2 - Busca na Descrição Detalhada"_s, this);
    CkBuscaDetalhada->setObjectName(u"CkBuscaDetalhada"_s);
    CkBuscaDetalhada->setToolTip(u"Busca na Detalhada só funciona se estiver em minusculo os dados no cadastro"_s);
    CkBuscaDetalhada->setChecked(shell::cfg::isOn(hub_, shell::cfg::networkOption::listaprodutodetalhada));
    // Without focus of their own these can be ticked while the caret stays in the search box.
    for (QCheckBox* c : {CkBuscaQualquerLugar, CkBuscaDetalhada})
        c->setFocusPolicy(Qt::NoFocus);

    DbgProduto = new QTableView(this);
    DbgProduto->setObjectName(u"DbgProduto"_s);
    DbgProduto->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgProduto->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgProduto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgProduto->verticalHeader()->setDefaultSectionSize(20);
    // Lets eventFilter take Enter as the pick and Up on the first row as the way back to the
    // description.
    DbgProduto->installEventFilter(this);
    // The columns share the width the rows are drawn in, known once the
    // view has laid out its viewport.
    DbgProduto->viewport()->installEventFilter(this);
    model = new ui::QueryGridModel(this);
    // Prices in the grid have two decimals whatever MoneyDecimals says; the cost box and the
    // panels follow MoneyDecimals.
    const auto money = [](const db::Field& f) { return shell::FormatNumberText(f.asFloat(), 2); };
    // The order counts: setColumnWidths gives its fixed parts to the first six visible columns.
    // The text of "Trib" ignores the field it is handed and calls trib(), which reads the record
    // EstoqueCx stands on at that moment.
    std::vector<ui::GridColumn> columns = {
        {.field = u"CODIGO"_s, .title = u"Código"_s},
        {.field = u"CODIGOFORNECEDOR"_s, .title = u"Cód Fábrica"_s},
        {.field = u"UNIDADE"_s, .title = u"Und"_s},
        {.field = u"DESCRICAO"_s, .title = u"Descrição"_s},
        {.field = u"TRIBUTARIA"_s, .title = u"Trib"_s, .alignment = Qt::AlignCenter,
         .text = [this](const db::Field&) { return trib(); }},
    };
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirSaldo))
        columns.push_back({.field = u"SALDO"_s, .title = u"Saldo"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    columns.push_back({.field = u"PRECOVENDA"_s, .title = priceDisplayName(hub_, SellingPrice::Venda),
                       .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirPrecoPromocaoRevenda))
        columns.push_back({.field = u"PRECOPROMOCAO"_s, .title = priceDisplayName(hub_, SellingPrice::Promocao),
                           .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirPrecoRevenda))
        columns.push_back({.field = u"PRECOREVENDA"_s, .title = priceDisplayName(hub_, SellingPrice::Revenda),
                           .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirPrecoPromocaoRevenda))
        columns.push_back({.field = u"PRECOPROMOCAOREVENDA"_s, .title = priceDisplayName(hub_, SellingPrice::PromocaoRevenda),
                           .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirFornecedor))
        columns.push_back({.field = u"FORNECEDOR"_s, .title = u"Fornecedor"_s});
    columns.push_back({.field = u"indic_arredondamento"_s, .title = u"IAT"_s, .alignment = Qt::AlignCenter});
    columns.push_back({.field = u"indic_producao"_s, .title = u"IPPT"_s, .alignment = Qt::AlignCenter});
    // Read by the row colours, never shown.
    const int hiddenFrom = int(columns.size());
    columns.push_back({.field = u"MINIMO"_s});
    columns.push_back({.field = u"TIPOPRODUTO"_s});
    // cellRule finds the balance by column name, so the field is bound even when the shop does not
    // show it. It was added above when shown, so it is never bound twice.
    if (!shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirSaldo))
        columns.push_back({.field = u"SALDO"_s});
    // Counted before the vector is moved into the model, after which its size can no longer be
    // relied on.
    const int columnCount = int(columns.size());
    model->bind(EstoqueCx, std::move(columns));
    model->setCellRule([this](int row, int column, int role) { return cellRule(row, column, role); });
    DbgProduto->setModel(model);
    // Hidden after setModel, because the header has no sections to hide until the view has its
    // model.
    for (int c = hiddenFrom; c < columnCount; ++c)
        DbgProduto->setColumnHidden(c, true);
    DbgProduto->setStyleSheet(u"QTableView { selection-background-color: rgb(255,255,0); selection-color: black; }"_s);
    // The section number is the model's column number, hidden columns included, so
    // DbgProdutoTitleClick can ask the model for the field directly.
    connect(DbgProduto->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded([this, column] { DbgProdutoTitleClick(column); }); });
    connect(DbgProduto, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { SigaProdutosClick(); }); });
    // Connected after setModel, which gives the view a new selection model. Grid rows count from 0
    // and records from 1, so row 4 is record 5. The query moves only when it stands elsewhere, and
    // the detail boxes are filled after the move because they read the current record.
    connect(DbgProduto->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != EstoqueCx.recNo() - 1)
            EstoqueCx.moveTo(current.row() + 1);
        showRow();
    });

    QPushButton* siga = ui::button(this, u"SigaProdutos"_s, u"Enter"_s, Qt::NoFocus);
    siga->setToolTip(u"Transfere"_s);
    QPushButton* saida = ui::button(this, u"SaidaProdutos"_s, u"Esc"_s, Qt::NoFocus);
    saida->setToolTip(u"Saída "_s);
    Captura = ui::button(this, u"Captura"_s, u"&Captura"_s, Qt::NoFocus);
    Captura->setToolTip(u"Captura Produto de Outra Emrpesa"_s);
    // Just the exact value "N" takes the capture away; an empty setting leaves the button in
    // place.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s) {
        Captura->hide();
        Captura->setEnabled(false);
    }
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaProdutosClick(); }); });
    connect(saida, &QPushButton::clicked, this, [this] { reject(); });
    connect(Captura, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CapturaClick(); }); });
    // Escape leaves by the same road as this button, except in the panels, whose keys eventFilter
    // treats first.
    setEscapeButton(saida);
    QPushButton* captura1 = ui::button(this, u"Captura1"_s, u"..."_s, Qt::NoFocus);
    captura1->setToolTip(u"Ver Tabela de Fornecedor"_s);
    captura1->setFixedWidth(28);
    // The lookup is given EdFornecedor as its target box. The focus returns there afterwards, so
    // that Enter goes on to apply the supplier as if it had been typed.
    connect(captura1, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            shell::OpenF3Lookup(hub_, u"fornec"_s, u"zivararede"_s, u"Fantasia"_s, {}, {}, u"Relação de Fornecedores"_s, 450,
                                0, 0, 450, shell::FieldTarget{}, u"Fantasia"_s, {}, EdFornecedor, {}, true);
            EdFornecedor->setFocus();
        });
    });

    // The detail of the current row.
    const auto detail = [this](const char* name) {
        QLineEdit* e = ui::edit(this, QString::fromLatin1(name));
        e->setReadOnly(true);
        e->installEventFilter(this);
        return e;
    };
    // The memos also pass their keys to eventFilter: Down leaves them for the grid, and Enter is
    // swallowed by searchKey because they are no line edits.
    const auto memo = [this](const char* name) {
        auto* e = new QPlainTextEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFixedHeight(44);
        e->installEventFilter(this);
        return e;
    };
    Observacao = memo("Observacao");
    Detalhada = memo("Detalhada");
    Embalagem = detail("Embalagem");
    PrecoCusto = detail("PrecoCusto");
    PrecoCusto->setStyleSheet(colourSheet(QColor(255, 255, 0), Qt::black));
    Extra1 = detail("Extra1");
    Localizacao = detail("Localizacao");
    Fornecedor = detail("Fornecedor");

    using namespace ui::layout;
    auto* layout = new QVBoxLayout(this);
    auto* search = new QGridLayout;
    // The order of the pairs is the order from left to right on the screen.
    const std::pair<QLineEdit*, const char*> boxes[] = {{DescricaoProduto, "Descrição do Produto"}, {CodProduto, "Código"},
                                                        {SubGrupo, "Sub-Grupo"}, {EdFornecedor, "Fornecedor"},
                                                        {CodFornecedor, "Código do Fornecedor"}, {EditEmpresa, "Empresa"}};
    int column = 0;
    for (const auto& [edit, caption] : boxes) {
        // The caption is named after its box, as in LbEditEmpresa and LbDescricaoProduto. prepare
        // and showRow look captions up by these names, so renaming a box renames what they must
        // search for.
        QLabel* l = ui::label(this, u"Lb"_s + edit->objectName(), QString::fromUtf8(caption));
        l->setBuddy(edit);
        search->addWidget(l, 0, column);
        // The supplier box shares its cell with the "..." button, so the captions above stay in
        // line with the boxes.
        if (edit == EdFornecedor)
            search->addLayout(Row{edit, captura1}.create(), 1, column++);
        else
            search->addWidget(edit, 1, column++);
    }
    layout->addLayout(search);
    layout->addLayout(Row{CkBuscaQualquerLugar, CkBuscaDetalhada, Stretch{}}.create());
    layout->addWidget(DbgProduto, 1);
    // The legend of the row colours.
    auto* legend = new QHBoxLayout;
    // The same pair of colours that cellRule gives a product below its minimum; change both
    // together.
    QLabel* low = ui::label(this, u"LbAbaixoMinimo"_s, u"Saldo abaixo do Mínimo"_s);
    low->setStyleSheet(colourSheet(Qt::white, QColor(255, 0, 0)));
    legend->addWidget(low);
    // Drawn from the table cellRule reads through kindColourOf, so a new kind appears in the
    // legend and in the rows at once.
    for (const KindColour& k : kKindColours) {
        QLabel* l = new QLabel(QString::fromUtf8(k.legend), this);
        l->setStyleSheet(colourSheet(k.back, k.fore));
        legend->addWidget(l);
    }
    legend->addStretch();
    layout->addLayout(legend);
    auto* details = new QGridLayout;
    const auto caption = [this](const char* name, const char* text) {
        return ui::label(this, QString::fromLatin1(name), QString::fromUtf8(text));
    };
    details->addWidget(caption("LbObservacao", "Histórico"), 0, 0);
    details->addWidget(Observacao, 1, 0, 1, 2);
    details->addWidget(caption("LbDetalhada", "Descrição Detalhada do Produto"), 0, 2);
    details->addWidget(Detalhada, 1, 2, 1, 3);
    const std::pair<QLineEdit*, QLabel*> detailLines[] = {
        {Embalagem, caption("LbEmbalagem", "Embalagem")},
        {PrecoCusto, caption("LbPrecoCusto", "Preço de Custo")},
        {Extra1, caption("LbExtra1", "Extra1")},
        {Localizacao, caption("LbLocalizacao", "Localização")},
        {Fornecedor, caption("LbFornecedor", "Fornecedor")}};
    // The counter served the search boxes above and starts again for the detail boxes.
    column = 0;
    for (const auto& [edit, label] : detailLines) {
        details->addWidget(label, 2, column);
        details->addWidget(edit, 3, column++);
    }
    // The shop may give this field its own caption; a blank setting leaves "Extra1".
    const QString extra1 = shell::cfg::text(hub_.settings, shell::cfg::NomeExtra1).trimmed();
    if (!extra1.isEmpty())
        findChild<QLabel*>(u"LbExtra1"_s)->setText(extra1);
    // The cost shows only where the shop wants it.
    const bool cost = shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirPrecoCusto);
    // Sets the hidden state explicitly. showRow asks isHidden, which answers rightly even for the
    // first list, filled before the screen itself is on view.
    PrecoCusto->setVisible(cost);
    findChild<QLabel*>(u"LbPrecoCusto"_s)->setVisible(cost);
    layout->addLayout(details);
    layout->addLayout(Row{Stretch{}, Captura, siga, saida}.create());

    // The panel that confirms a pick. It fills its own background so that the grid does not show
    // through.
    PnEscolha = ui::panel(this, u"PnEscolha"_s);
    PnEscolha->setFrameShape(QFrame::Box);
    PnEscolha->setAutoFillBackground(true);
    auto* lines = new QGridLayout(PnEscolha);
    const char* const choiceLines[][2] = {{"Codigo", "Código Interno :  "}, {"Fabrica", "Código Fábrica  :  "},
                                          {"Preco", "Preço de Venda  :  "}, {"Produto", "   Descrição do Produto"},
                                          {"Empresa", "  Empresa"}};
    int r = 0;
    for (const auto& line : choiceLines) {
        QLabel* caption = ui::label(PnEscolha, u"LbEscolha"_s + QString::fromLatin1(line[0]), QString::fromUtf8(line[1]));
        QLabel* value = ui::label(PnEscolha, u"Escolha"_s + QString::fromLatin1(line[0]));
        // The map keeps each value under its bare word and its caption under "Lb" plus that word,
        // so fillChoice can hide "Fabrica" and "LbFabrica" together.
        choice.insert(QString::fromLatin1(line[0]), value);
        choice.insert(u"Lb"_s + QString::fromLatin1(line[0]), caption);
        lines->addWidget(caption, r, 0);
        lines->addWidget(value, r++, 1);
    }
    QPushButton* transfere = ui::button(PnEscolha, u"PnEscolhaTranfere"_s, u"&Transfere para o Caixa"_s);
    QPushButton* ok = ui::button(PnEscolha, u"PnEscolhaOk"_s, u"&Finalizar Pesquisa"_s);
    QPushButton* refazer = ui::button(PnEscolha, u"PnEscolhaRefazer"_s, u"&Refazer Pesquisa"_s);
    lines->addLayout(Row{transfere, ok, refazer}.create(), r, 0, 1, 2);
    connect(transfere, &QPushButton::clicked, this, [this] { PnEscolhaTranfereClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { PnEscolhaOkClick(); });
    connect(refazer, &QPushButton::clicked, this, [this] { PnEscolhaRefazerClick(); });
    // Gives eventFilter the Escape of these buttons, which closes the whole list and not just the
    // panel.
    for (QPushButton* b : {transfere, ok, refazer})
        b->installEventFilter(this);
    PnEscolha->hide();

    // The price by payment form.
    PnPreco = ui::panel(this, u"PnPreco"_s);
    PnPreco->setFrameShape(QFrame::Box);
    PnPreco->setAutoFillBackground(true);
    auto* prices = new QVBoxLayout(PnPreco);
    prices->addWidget(ui::label(PnPreco, u"LbPnPreco"_s, u"Escolha o Preço (1) ou (2)"_s));
    // Column 0 is the payment form, 1 the sale price and 2 the resale price. DbgPrecoKeyPress
    // reads the cells by these numbers.
    DbgPreco = new QTableWidget(0, 3, PnPreco);
    DbgPreco->setObjectName(u"DbgPreco"_s);
    DbgPreco->horizontalHeader()->hide();
    DbgPreco->verticalHeader()->hide();
    DbgPreco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgPreco->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgPreco->setColumnWidth(0, 200);
    DbgPreco->setMinimumSize(460, 200);
    DbgPreco->installEventFilter(this);
    prices->addWidget(DbgPreco);
    PnPreco->hide();

    // The capture from another company.
    PnCaptura = ui::panel(this, u"PnCaptura"_s);
    PnCaptura->setFrameShape(QFrame::Box);
    PnCaptura->setAutoFillBackground(true);
    auto* capture = new QVBoxLayout(PnCaptura);
    PnCapturaTitulo = ui::label(PnCaptura, u"LbPnCaptura"_s, u" Produto Captura"_s);
    capture->addWidget(PnCapturaTitulo);
    DbgCaptura = new QTableView(PnCaptura);
    DbgCaptura->setObjectName(u"DbgCaptura"_s);
    DbgCaptura->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgCaptura->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgCaptura->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgCaptura->setMinimumSize(360, 180);
    DbgCaptura->installEventFilter(this);
    capturaModel = new ui::QueryGridModel(this);
    // Bound before Fimdia has any rows; CapturaClick opens the query and then reloads the model.
    capturaModel->bind(Fimdia, {{.field = u"empresa"_s, .title = u"Empresa"_s},
                                {.field = u"Total"_s, .title = u"Saldo"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter}});
    DbgCaptura->setModel(capturaModel);
    DbgCaptura->horizontalHeader()->setStretchLastSection(true);
    DbgCaptura->horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background-color: %1; color: white; font-size: 14pt; }"_s.arg(
            ui::toQColor(ui::clMaroon).name()));
    // Keeps Fimdia on the selected row, as for the product grid: CapturaKeyPress takes the company
    // from the current record, not from the view.
    connect(DbgCaptura->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != Fimdia.recNo() - 1)
            Fimdia.moveTo(current.row() + 1);
    });
    capture->addWidget(DbgCaptura);
    PnCaptura->hide();
}

// Runs the list and returns when it closes. The caller reads the result from settings: Produto for
// the code, EmpresaCaptura and EmpresaBaixa for a captured company, FormaPagamento and PrecoVenda
// when priceChoice asked for a price. Produto stays empty when the user leaves without a pick,
// because prepare clears it and just the transfer fills it.
void TListaProdutosCaixa::Mostrar(shell::HubContext& hub, const QString& company, const QString& moduleName,
                                  const QString& condition, bool priceChoice, QWidget* parent)
{
    TListaProdutosCaixa list(hub, parent);
    list.PnPrecoEnabled = priceChoice;
    list.prepare(company, moduleName, condition);
    list.exec();
}

// Turns the caller's company and condition into the base filter, then loads the first rows. The
// condition is bare SQL with neither where nor a leading "and": company 01 with condition Saldo>0
// gives where Empresa='01' and Ativo<>'N' and Saldo>0. The Ativo test also leaves out rows where
// Ativo is null, since SQL does not count such a comparison as true.
void TListaProdutosCaixa::prepare(const QString& company, const QString& moduleName, const QString& condition)
{
    company_ = company;
    condition_ = condition.trimmed();
    Q_UNUSED(moduleName);
    const QString and_ = condition_.isEmpty() ? QString() : u" and "_s + condition_;
    if (!company.isEmpty())
        baseFilter_ = u"where Empresa="_s + db::quote(company) + u" and Ativo<>'N'"_s + and_;
    else
        baseFilter_ = u"where Ativo<>'N'"_s + and_;
    // Filtro is the working filter, which a supplier may narrow; baseFilter_ stays as made here so
    // that EdFornecedorExit can go back to it.
    Filtro = baseFilter_;
    EditEmpresa->setText(company);
    const QString system = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo);
    // Without a company the box is still shown in these two systems. In others it starts hidden,
    // until showRow meets a row that has a company.
    const bool companyShown = !company.isEmpty() || system == u"CINELAR"_s || system == u"RUZAVIR"_s;
    EditEmpresa->setVisible(companyShown);
    findChild<QLabel*>(u"LbEditEmpresa"_s)->setVisible(companyShown);
    // Chooses between two ways of searching: when on, searchKey runs a statement on Enter; when
    // off, on each printable key in the description, code and supplier code boxes.
    searchOnEnter_ = shell::cfg::isOn(hub_, shell::cfg::localOption::buscaotimizadainternet);
    if (searchOnEnter_)
        findChild<QLabel*>(u"LbDescricaoProduto"_s)->setText(u"Digite Descrição + Enter"_s);
    // Cleared so that a product left by an earlier pick is not taken for the result of this list.
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, QString());
    // The ICMS rates of the tax codes, for the column "Trib".
    const bool local = QStringList{u"REZORU RO ZOVED"_s, u"RUZAVIR"_s, u"PETRAX"_s, u"CINELAR"_s}.contains(system);
    db::Connection& taxes = local ? hub_.ZivaraLocal : hub_.ZivaraRede;
    db::Query rates(&taxes);
    // The rates are loaded before open fills the grid, because trib() looks them up. If the query
    // fails the map stays empty and taxed products show a plain "T".
    if (hub_.sql().OpenQueryRetrying(rates, taxes, u"select codigo,icms from tributo"_s, false))
        for (rates.first(); !rates.eof(); rates.next())
            taxRates_.insert(rates.field(0).asString(), rates.field(1).asFloat());
    // Just the first fifty rows in the current order, so the screen opens quickly on a large
    // table. Typed searches and the supplier filter carry no limit.
    open(u"select * from estoque "_s + Filtro + u" order by "_s + Ordem + u" limit 0,50"_s);
    DescricaoProduto->setFocus();
}

// Every new list comes through here: it runs the statement, reloads the model and then puts the
// grid on the query's record. The order matters, as the index can be built only when the model
// knows the new rows. showRow is called outright because an empty result sets no current row, and
// the boxes must then be cleared.
void TListaProdutosCaixa::open(const QString& sql)
{
    hub_.sql().OpenQueryRetrying(EstoqueCx, hub_.ZivaraRede, sql, false);
    model->reload();
    if (!EstoqueCx.isEmpty())
        DbgProduto->setCurrentIndex(model->index(EstoqueCx.recNo() - 1, 0));
    setColumnWidths();
    shell::ColorGridTitles(DbgProduto, ui::clMaroon, ui::clWhite, SortColumn);
    showRow();
}

// Shares out the viewport width by counting visible columns, so a hidden one uses up no part. The
// six parts add up to 73. With the balance shown and the other options off there are nine columns,
// 73 + 3 * 8 = 97 parts; with every option on there are thirteen, 73 + 7 * 8 = 129, and the grid
// scrolls sideways.
void TListaProdutosCaixa::setColumnWidths()
{
    // The first six columns share the grid by fixed parts, the others take
    // eight parts in a hundred each.
    static const int parts[] = {11, 9, 5, 35, 5, 8};
    const int width = DbgProduto->viewport()->width();
    int shown = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (DbgProduto->isColumnHidden(c))
            continue;
        // In a viewport 900 wide the description gets 900 * 35 / 100 = 315; the whole division
        // rounds down.
        DbgProduto->setColumnWidth(c, width * (shown < 6 ? parts[shown] : 8) / 100);
        ++shown;
    }
}

// Fills the boxes under the grid from the current record of EstoqueCx, so the query must be moved
// before the call. With no open query or no rows the text helper gives empty strings, which clears
// the last product from the boxes.
void TListaProdutosCaixa::showRow()
{
    const bool row = EstoqueCx.isOpen() && !EstoqueCx.isEmpty();
    const auto text = [&](const char* field) { return row ? EstoqueCx.textOf(QString::fromLatin1(field)) : QString(); };
    Observacao->setPlainText(text("OBSERVACAO"));
    Detalhada->setPlainText(text("DETALHADA"));
    Embalagem->setText(text("embalagem"));
    Extra1->setText(text("ESTOQUEEXTRA1"));
    Localizacao->setText(text("LOCALIZACAO"));
    Fornecedor->setText(text("FORNECEDOR"));
    // The cost is read and formatted just where the shop shows it.
    if (!PrecoCusto->isHidden())
        PrecoCusto->setText(row ? shell::FormatNumberText(EstoqueCx.fieldByName(u"precocusto"_s).asFloat(),
                                                          shell::MoneyDecimals())
                                : QString());
    const QString company = text("EMPRESA");
    // An empty company leaves the box as it was. EdFornecedorExit reads this box, so the company
    // shown here also narrows a supplier search.
    if (!company.isEmpty()) {
        EditEmpresa->setText(company);
        EditEmpresa->show();
        findChild<QLabel*>(u"LbEditEmpresa"_s)->show();
    }
}

// Gives the colours of one cell, called for background and foreground separately. The tests run
// from weakest to strongest and each overwrites the one before; an empty answer leaves the grid's
// own colour.
QVariant TListaProdutosCaixa::cellRule(int row, int column, int role) const
{
    if (row < 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
        return {};
    const auto textOf = [&](const char* field) { return model->text(row, model->columnOf(QString::fromLatin1(field))); };
    std::optional<QColor> back, fore;
    // A minimum of 5 with a balance of 3 paints the row red on white; equal values do not.
    if (shell::ParseFloatText(textOf("MINIMO")) > shell::ParseFloatText(textOf("SALDO"))) {
        back = QColor(Qt::white);
        fore = QColor(255, 0, 0);
    }
    // The kind wins over the low balance: a "Consumo" product below its minimum is still black on
    // cyan.
    if (const KindColour* k = kindColourOf(textOf("TIPOPRODUTO"))) {
        back = k->back;
        fore = k->fore;
    }
    // Concerns the promotion cell alone, and there it wins over both row colours when the price is
    // above zero.
    if (model->fieldName(column).compare(u"PRECOPROMOCAO"_s, Qt::CaseInsensitive) == 0
        && shell::ParseFloatText(model->text(row, column)) > 0) {
        back = QColor(0, 255, 0);
        fore = QColor(Qt::black);
    }
    const std::optional<QColor>& colour = role == Qt::BackgroundRole ? back : fore;
    return colour ? QVariant(*colour) : QVariant();
}

// Sorts the list on screen by the clicked field, always ascending. It edits the statement last run
// instead of building a new one, so the current search and the limit of the first list remain:
// "order by descricao limit 0,50" becomes "order by precovenda limit 0,50".
void TListaProdutosCaixa::DbgProdutoTitleClick(int column)
{
    const QString field = model->fieldName(column).toLower();
    if (field.isEmpty())
        return;
    // With the option on, the balance stays the first key and the clicked field sorts among equal
    // balances, as in "saldo desc,codigo".
    const QString order = (shell::cfg::isOn(hub_, shell::cfg::networkOption::listaprodutosaldomaior) ? u"saldo desc,"_s : QString()) + field;
    QString sql = EstoqueCx.sql;
    // Looks for the order that is in the statement now, so Ordem may change only after the
    // replacement.
    const QString old = u"order by "_s + Ordem;
    if (const qsizetype at = sql.indexOf(old, 0, Qt::CaseInsensitive); at >= 0)
        sql.replace(at, old.size(), u"order by "_s + order);
    Ordem = order;
    // Set before open, which passes it on when it colours the titles.
    SortColumn = column;
    ui::WaitCursor wait;
    open(sql);
}

// Joins the typed text to the working filter and order, so a supplier already applied and the
// chosen sort both hold for the search.
void TListaProdutosCaixa::search(const QString& column, const QString& prefix, const QString& typed)
{
    open(productSearchStatement(Filtro, column, prefix, typed, Ordem));
}

// Makes the tax text of the current record. Substitution is tested first and gives "F 00" even
// when COBRARICMS is also "T"; without COBRARICMS it is "I 00". A taxed product shows its rate in
// two digits, 18 as "T 18" and 7 as "T 07". A code not found in taxRates_ reads as 0 and shows
// just "T".
QString TListaProdutosCaixa::trib() const
{
    if (EstoqueCx.textOf(u"COBRARICMSSUBSTITUICAO"_s) == u"T"_s)
        return u"F 00"_s;
    if (EstoqueCx.textOf(u"COBRARICMS"_s) != u"T"_s)
        return u"I 00"_s;
    const double rate = taxRates_.value(EstoqueCx.textOf(u"TRIBUTARIA"_s));
    if (rate <= 0)
        return u"T"_s;
    const bool whole = rate == std::floor(rate);
    return u"T "_s + (whole ? shell::FormatZeroPadded(qint64(rate), 2) : u"00"_s);
}

// Handles a key before its box does and returns true when the box must not see it. Enter searches
// or takes the row; a printable key searches at once unless searchOnEnter_ is on.
bool TListaProdutosCaixa::searchKey(QWidget* box, int key, const QString& text)
{
    // A leading "%" lets the text match anywhere in the field; without it the field must begin
    // with the text.
    const QString prefix = CkBuscaQualquerLugar->isChecked() ? u"%"_s : QString();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (box == EdFornecedor) {
            // Leaving the supplier box applies its filter.
            CodFornecedor->setFocus();
            // The focus may not move at once, for instance while the window is inactive. No focus
            // loss then reaches the supplier box, so its filter is applied by hand.
            if (!CodFornecedor->hasFocus())
                EdFornecedorExit();
            return true;
        }
        if (box == DbgProduto) {
            SigaProdutosClick();
            return true;
        }
        auto* edit = qobject_cast<QLineEdit*>(box);
        // Enter in an empty box does nothing, but it is still consumed.
        if (!edit || edit->text().isEmpty())
            return true;
        const QString description = DescricaoProduto->text().trimmed(), code = CodProduto->text().trimmed(),
                      subgroup = SubGrupo->text().trimmed(), factory = CodFornecedor->text().trimmed();
        // The first filled box decides, in the order description, code, sub-group, supplier's
        // code, and not the box where Enter was pressed. With text in both the description and the
        // sub-group, Enter in the sub-group acts on the description.
        if (!description.isEmpty()) {
            // When typing has already searched, the list fits the text and Enter takes the current
            // row.
            if (searchOnEnter_)
                search(u"Descricao"_s, prefix, description);
            else
                SigaProdutosClick();
        } else if (!code.isEmpty()) {
            // While typing searches, a code that differs from the current row's is refused if
            // several rows are left. With one row left that row is taken, so part of a code is
            // enough: typing 12 takes 1234 when nothing else matches. An empty list reaches
            // SigaProdutosClick, which does nothing.
            if (searchOnEnter_)
                search(u"codigo"_s, prefix, code);
            else if (code != EstoqueCx.textOf(u"CODIGO"_s) && EstoqueCx.recordCount() > 1)
                ui::ShowMessageBox(nick() + u", O Código ("_s + CodProduto->text() + u") não existe !!! Tecle (Enter)."_s,
                                   u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
            else
                SigaProdutosClick();
        } else if (!subgroup.isEmpty()) {
            // The sub-group is searched on Enter in both modes; the search by keystroke below does
            // not know this box.
            search(u"subgrupo"_s, prefix, subgroup);
        } else if (!factory.isEmpty()) {
            // Stricter than the code above: the text must equal the current row's supplier code,
            // however many rows are left.
            if (searchOnEnter_)
                search(u"codigofornecedor"_s, prefix, factory);
            else if (factory != EstoqueCx.textOf(u"CODIGOFORNECEDOR"_s))
                ui::ShowMessageBox(nick() + u", O Código do produto ("_s + CodFornecedor->text()
                                       + u") não foi Encontrado Tecle (Enter)."_s,
                                   u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
            else
                SigaProdutosClick();
        }
        return true;
    }
    // Keys that add no character go to the box untouched. Backspace is among them, so deleting
    // leaves the list as it is until the next character.
    if (searchOnEnter_ || key == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
        return false;
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!edit)
        return false;
    // The key has not reached the box yet, so it is added here. It is put in capitals as well,
    // because the textEdited handler that does so runs later.
    const QString typed = edit->text() + (edit == DescricaoProduto ? text : text.toUpper());
    // The column follows the box. The supplier's code is matched from its beginning here, whatever
    // the check box for searching anywhere says.
    if (edit == CodProduto)
        search(u"Codigo"_s, prefix, typed);
    else if (edit == DescricaoProduto)
        search(CkBuscaDetalhada->isChecked() ? u"Detalhada"_s : u"Descricao"_s, prefix, typed);
    else if (edit == CodFornecedor)
        search(u"CodigoFornecedor"_s, QString(), typed);
    // Not consumed, so that the box goes on to insert the character just searched for.
    return false;
}

// Sees the events of the boxes, the grids and the panel buttons before they do. The order of the
// key tests counts: the price and capture grids come before the general Escape, as they have an
// Escape of their own, and searchKey gets what is left.
bool TListaProdutosCaixa::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        // While the choice panel shows, the boxes hand the focus on.
        if (!PnEscolha->isHidden()) {
            // Queued, so that the focus change now under way finishes before the next one starts.
            if (auto* ok = findChild<QPushButton*>(u"PnEscolhaOk"_s))
                QMetaObject::invokeMethod(ok, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        } else if (!box->isReadOnly()) {
            // Marks the box being typed in; the read-only detail boxes keep their look.
            QPalette p = box->palette();
            p.setColor(QPalette::Base, ui::toQColor(ui::clInputFocus));
            box->setPalette(p);
        }
    } else if (box && event->type() == QEvent::FocusOut) {
        // An empty palette gives the box back the colours it inherits.
        box->setPalette(QPalette());
    }
    if (event->type() == QEvent::Resize && watched == DbgProduto->viewport())
        setColumnWidths();
    // Closes the capture panel when the focus goes outside it, but not when it passes to another
    // widget within it.
    if (watched == DbgCaptura && event->type() == QEvent::FocusOut && !PnCaptura->isHidden()
        && !PnCaptura->isAncestorOf(QApplication::focusWidget()))
        PnCaptura->hide();
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        bool consumed = false;
        if (w == DbgPreco) {
            ui::runGuarded([&] { consumed = DbgPrecoKeyPress(k->key(), k->text()); });
            return consumed;
        }
        if (w == DbgCaptura) {
            ui::runGuarded([&] { consumed = CapturaKeyPress(k->key()); });
            return consumed;
        }
        // The panel's buttons keep their own keys, Enter and the arrows included; Escape alone is
        // taken, and it closes the list.
        if (qobject_cast<QPushButton*>(w) && PnEscolha->isAncestorOf(w)) {
            if (k->key() != Qt::Key_Escape)
                return false;
            reject();
            return true;
        }
        if (k->key() == Qt::Key_Escape)
            return ui::Screen::eventFilter(watched, event);
        // With no current row the index gives -1, so Up returns to the description from an empty
        // grid too.
        if (w == DbgProduto && k->key() == Qt::Key_Up && DbgProduto->currentIndex().row() <= 0) {
            DescricaoProduto->setFocus();
            return true;
        }
        // Down goes from a box to the grid, on the row where the query stands. The lower bound of
        // 0 covers a query without a record. The supplier box is excepted, so Down does not leave
        // it.
        if (w != DbgProduto && k->key() == Qt::Key_Down && w != EdFornecedor) {
            DbgProduto->setFocus();
            DbgProduto->setCurrentIndex(model->index(std::max(0, EstoqueCx.recNo() - 1), 0));
            return true;
        }
        ui::runGuarded([&] { consumed = searchKey(w, k->key(), k->text()); });
        return consumed;
    }
    return ui::Screen::eventFilter(watched, event);
}

// Applies the supplier to the list. The filter is built anew from the company, the active test and
// the caller's condition, so a second supplier replaces the first instead of adding to it.
void TListaProdutosCaixa::EdFornecedorExit()
{
    const QString typed = EdFornecedor->text().trimmed();
    // The caller's condition stays: a supplier never widens the list past it.
    const QString and_ = condition_.isEmpty() ? QString() : u" and "_s + condition_;
    if (!typed.isEmpty()) {
        Filtro = (!EditEmpresa->isHidden() ? u"where empresa="_s + db::quote(EditEmpresa->text()) + u" and Ativo<>'N'"_s
                                                 : u"where Ativo<>'N'"_s)
                 + and_ + u" and Fornecedor like '"_s + db::likeEscape(typed) + u"%'"_s;
        // Run here at once; later searches keep the supplier through Filtro.
        open(u"select * from estoque "_s + Filtro + u" order by "_s + Ordem);
    } else if (Filtro.contains(u"fornecedor"_s, Qt::CaseInsensitive)) {
        // An emptied box just restores the filter. The rows on screen stay until the next search.
        Filtro = baseFilter_;
    }
}

// Without a price of its own the choice shows the sale price of the current record.
void TListaProdutosCaixa::fillChoice(const QString& company)
{
    fillChoice(company, shell::FormatNumberText(EstoqueCx.fieldByName(u"PRECOVENDA"_s).asFloat(), shell::MoneyDecimals()));
}

// Fills the choice panel with the product from the current record and with the company and price
// given by the caller. These labels are more than display: PnEscolhaTranfereClick reads the code
// and the company back from them.
void TListaProdutosCaixa::fillChoice(const QString& company, const QString& price)
{
    choice.value(u"Codigo"_s)->setText(u" "_s + EstoqueCx.textOf(u"CODIGO"_s));
    // Set without the leading space the other values get, since the transfer compares it as it
    // stands with EmpresaCaptura.
    choice.value(u"Empresa"_s)->setText(company);
    choice.value(u"Produto"_s)->setText(u" "_s + EstoqueCx.textOf(u"DESCRICAO"_s));
    const QString factory = EstoqueCx.textOf(u"CODIGOFORNECEDOR"_s);
    choice.value(u"Fabrica"_s)->setText(u" "_s + factory);
    // The caption goes with its value, so a product without a supplier's code leaves no bare
    // heading.
    choice.value(u"Fabrica"_s)->setVisible(!factory.isEmpty());
    choice.value(u"LbFabrica"_s)->setVisible(!factory.isEmpty());
    choice.value(u"Preco"_s)->setText(u" "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda) + u" "_s + price);
    // Sized to its lines and buttons before it shows: never laid out, its
    // buttons stood a few points wide and none high, and no click took them.
    PnEscolha->adjustSize();
}

// Takes the current row, by Enter, double click or button. With priceChoice the price panel comes
// first; otherwise three systems ask for confirmation in the choice panel and the others transfer
// at once. An empty list does nothing.
void TListaProdutosCaixa::SigaProdutosClick()
{
    if (!EstoqueCx.isOpen() || EstoqueCx.isEmpty())
        return;
    if (PnPrecoEnabled) {
        MostraPreco();
        return;
    }
    // The transfer reads the code from this label, so it must be set even when the panel is not
    // shown.
    choice.value(u"Codigo"_s)->setText(u" "_s + EstoqueCx.textOf(u"CODIGO"_s));
    const QString system = shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo);
    if (system != u"Rezoru ro Zoved"_s && system != u"Cinelar"_s && system != u"Ruzavir"_s) {
        PnEscolhaTranfereClick();
        return;
    }
    // Shows the product's own company, which replaces that of an earlier capture in the panel.
    fillChoice(EstoqueCx.textOf(u"EMPRESA"_s));
    shell::ShowCenteredPanel(PnEscolha, DbgProduto, width(), height(), true);
}

// Ends the list with a product: writes its code to the settings and accepts.
void TListaProdutosCaixa::PnEscolhaTranfereClick()
{
    const QString code = choice.value(u"Codigo"_s)->text().trimmed();
    // The company of a capture gives only the product it was captured for,
    // while the choice still shows it: another product, or one shown in its
    // own company, goes from there.
    if (code != capturedCode_
        || choice.value(u"Empresa"_s)->text() != shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura)) {
        // Capture product 100 from company 02, then transfer it: code and company both agree and
        // 02 is kept. Go back and pick 200 instead, and both company settings are emptied.
        shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, QString());
        shell::cfg::setText(hub_.settings, shell::cfg::EmpresaBaixa, QString());
    }
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, code);
    accept();
}

// Ends the search with nothing taken; the settings are cleared before the list closes.
void TListaProdutosCaixa::PnEscolhaOkClick()
{
    shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, QString());
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, QString());
    reject();
}

void TListaProdutosCaixa::PnEscolhaRefazerClick()
{
    // Hidden before the focus moves: while the panel is up, eventFilter sends the focus of any box
    // back to its button.
    PnEscolha->hide();
    DescricaoProduto->setFocus();
}

// Lists the payment forms with the sale and resale price of the current product under each. If the
// forms cannot be read, no panel opens and the list stays as it was.
void TListaProdutosCaixa::MostraPreco()
{
    db::Query forms(&hub_.ZivaraLocal);
    if (!hub_.sql().OpenQueryRetrying(forms, hub_.ZivaraLocal, u"select * from formapag order by descricao"_s, true))
        return;
    const double sale = EstoqueCx.fieldByName(u"PRECOVENDA"_s).asFloat();
    const double resale = EstoqueCx.fieldByName(u"PRECOREVENDA"_s).asFloat();
    const int decimals = shell::MoneyDecimals();
    DbgPreco->setRowCount(0);
    for (forms.first(); !forms.eof(); forms.next()) {
        // The percentage is added to the price: with 5 a price of 200 becomes 210, with -10 it
        // becomes 180, and with 0 it stays.
        const double percent = forms.fieldByName(u"PERCENTUALPRECO"_s).asFloat();
        const int row = DbgPreco->rowCount();
        DbgPreco->insertRow(row);
        DbgPreco->setItem(row, 0, new QTableWidgetItem(forms.fieldByName(u"DESCRICAO"_s).asString()));
        DbgPreco->setItem(row, 1, new QTableWidgetItem(shell::FormatNumberText(sale + sale * percent / 100, decimals)));
        DbgPreco->setItem(row, 2, new QTableWidgetItem(shell::FormatNumberText(resale + resale * percent / 100, decimals)));
        for (int c = 1; c < 3; ++c)
            DbgPreco->item(row, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    DbgPreco->setColumnWidth(0, 200);
    // Starts on the sale price of the first form, so Enter alone takes that one.
    if (DbgPreco->rowCount() > 0)
        DbgPreco->setCurrentCell(0, 1);
    PnPreco->adjustSize();
    shell::ShowCenteredPanel(PnPreco, DbgPreco, width(), height(), true);
}

// Handles the keys of the price table: Enter takes the price under the cursor, 1 the sale price
// and 2 the resale price of the current row. It returns true for a key the table must not see.
bool TListaProdutosCaixa::DbgPrecoKeyPress(int key, const QString& text)
{
    // Escape here ends the whole list, with form and price emptied, and does not go back to the
    // products.
    if (key == Qt::Key_Escape) {
        shell::cfg::setText(hub_.settings, shell::cfg::FormaPagamento, QString());
        shell::cfg::setText(hub_.settings, shell::cfg::PrecoVenda, QString());
        reject();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter || text == u"1"_s || text == u"2"_s) {
        const int row = DbgPreco->currentRow();
        if (row < 0)
            return true;
        // The resale price only where there is one: a form without it sells
        // at the sale price.
        const bool resale = ((enter && DbgPreco->currentColumn() == 2) || text == u"2"_s)
                            && shell::ParseFloatText(DbgPreco->item(row, 2)->text()) > 0;
        // In a row with 150 and 0, the key 2 therefore gives 150. The price is passed on as the
        // text shown, already rounded.
        const QString price = DbgPreco->item(row, resale ? 2 : 1)->text();
        shell::cfg::setText(hub_.settings, shell::cfg::FormaPagamento, DbgPreco->item(row, 0)->text());
        shell::cfg::setText(hub_.settings, shell::cfg::PrecoVenda, price);
        // Passes back the company the panel already holds, so one captured earlier is still there
        // when the transfer compares it.
        fillChoice(choice.value(u"Empresa"_s)->text(), price);
        PnPreco->hide();
        shell::ShowCenteredPanel(PnEscolha, findChild<QPushButton*>(u"PnEscolhaTranfere"_s), width(), height(), true);
        return true;
    }
    // Jumps to the first form that begins with the typed character. The search starts at the top
    // each time, so repeating a letter stays on the same row. The digits 1 and 2 never get here,
    // being choices above.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        const QString wanted = text.toUpper();
        for (int row = 0; row < DbgPreco->rowCount(); ++row)
            if (DbgPreco->item(row, 0)->text().toUpper().startsWith(wanted)) {
                DbgPreco->setCurrentCell(row, DbgPreco->currentColumn() < 0 ? 0 : DbgPreco->currentColumn());
                break;
            }
        return true;
    }
    return false;
}

// Shows which other companies stock the current product. Their balances are read from ZivaraRede
// and copied to the work table fimdia on the Tmp connection, which the panel's grid reads.
void TListaProdutosCaixa::CapturaClick()
{
    if (!EstoqueCx.isOpen() || EstoqueCx.isEmpty())
        return;
    // Emptied first, or the companies of the previous capture would be listed again.
    hub_.sql().ClearWorkTable(u"fimdia"_s, u"Tmp"_s);
    const QString description = EstoqueCx.textOf(u"DESCRICAO"_s);
    QString sql = u"select saldo,empresa from estoque where Codigo="_s + db::quote(EstoqueCx.textOf(u"CODIGO"_s));
    // Unless the shop allows negative stock, companies without a balance are left out.
    if (!shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo))
        sql += u" and Saldo>0 "_s;
    sql += u" and Empresa<>"_s + db::quote(EstoqueCx.textOf(u"EMPRESA"_s)) + u" order by Saldo desc"_s;
    db::Query others(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(others, hub_.ZivaraRede, sql, true))
        return;
    if (others.isEmpty()) {
        ui::ShowMessageBox(nick() + u", O Código ("_s + description + u") não existe Disponível em outras Empresas !!! Tecle (Enter)."_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
        DbgProduto->setFocus();
        return;
    }
    PnCapturaTitulo->setText(description);
    for (others.first(); !others.eof(); others.next())
        hub_.sql().ExecTmpSql(u"insert into fimdia (empresa,total) VALUES ("_s + db::quote(others.fieldByName(u"empresa"_s).asString())
                              + u","_s + shell::FormatSqlFloat(others.fieldByName(u"saldo"_s).asFloat()) + u")"_s);
    // The order of the panel is set here, by company; the order of the first query does not reach
    // it.
    if (!hub_.sql().OpenQueryRetrying(Fimdia, hub_.Tmp, u"select Empresa,Total from fimdia order by Empresa"_s, true))
        return;
    capturaModel->reload();
    PnCaptura->adjustSize();
    shell::ShowCenteredPanel(PnCaptura, DbgCaptura, width(), height(), true);
    // Puts the grid on its first row, so Enter can take a company without an arrow key first.
    DbgCaptura->setCurrentIndex(capturaModel->index(0, 0));
}

// Handles the keys of the capture grid. Escape closes just this panel and drops the captured
// company, while Enter takes the selected one and goes on to the choice panel; other keys are left
// to the grid.
bool TListaProdutosCaixa::CapturaKeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, QString());
        PnCaptura->hide();
        DescricaoProduto->setFocus();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (!Fimdia.isOpen() || Fimdia.isEmpty())
        return true;
    const QString company = Fimdia.fieldByName(u"Empresa"_s).asString();
    fillChoice(company);
    // The captured code, the company in the choice panel and EmpresaCaptura are set together.
    // PnEscolhaTranfereClick keeps the company just while all three agree with the product being
    // transferred.
    capturedCode_ = EstoqueCx.textOf(u"CODIGO"_s);
    shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, company);
    shell::cfg::setText(hub_.settings, shell::cfg::EmpresaBaixa, company);
    PnCaptura->hide();
    shell::ShowCenteredPanel(PnEscolha, findChild<QPushButton*>(u"PnEscolhaTranfere"_s), width(), height(), true);
    return true;
}

} // namespace stock::internal
