#include "stock/product/screen/estoquecadastro.h"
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
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  "_s;

// The columns every list of the register reads (the pictures are read apart).
QString camposEstoque()
{
    return u"customedio,ipi,margemlucro,comissaoproduto,observacao,precovenda,recno,precopromocao,precopromocaorevenda,"
           "precorevenda,tipoproduto,peso,custooperacional,custofrete,creditoicms,debitoicms,impostos,margemlucrorevenda,"
           "cobraricmssubstituicao,valoradicional,comissaovalorproduto,precominimo,impressoraruzavir,classificacaofiscal,"
           "categoria,reducaobase,embalagem,precocompra,atualizado,fornecedor,grupo,subgrupo,cobraricms,tributaria,"
           "detalhada,validade,estoqueextra1,estoqueextra2,estoqueextra3,codbarra,precocusto,indic_arredondamento,"
           "indic_producao,empresa,empresabaixa,codigo,descricao,codigofornecedor,minimo,pesavel,ativo,saldo,localizacao,"
           "unidade,titulooriginal,pais,idioma,anoproducao,midia,duracao,atores,imfast,legenda,precocustoantigo,"
           "precovendaantigo,basecalculoicmsfixa,icms,pis,cofins,codigoimpfiscal,descricaoetiqueta,natureza,"
           "impressoraruzavirrede,tempopreparo,resumo,descritiva,impressoraruzavirpapel,mva,ncm"_s;
}

struct Caption {
    const char* field;
    const char* text;
};
// The captions of the fields on the tabs.
const Caption kCaptions[] = {
    {"PESO", "Peso"}, {"TIPOPRODUTO", "Tipo"}, {"ESTOQUEEXTRA1", "Extra1"}, {"ESTOQUEEXTRA2", "Extra2"},
    {"ESTOQUEEXTRA3", "Extra3"}, {"PRECOCOMPRA", "Compra"}, {"PRECOCUSTO", "Custo"}, {"CUSTOMEDIO", "Custo Médio"},
    {"PRECOCUSTOANTIGO", "Custo Anterior"}, {"PRECOVENDA", "Venda"}, {"PRECOVENDAANTIGO", "Venda Anterior"},
    {"PRECOPROMOCAO", "Promoção"}, {"PRECOREVENDA", "Revenda"}, {"PRECOPROMOCAOREVENDA", "Prom Revenda"},
    {"PRECOMINIMO", "Menor Preço"}, {"MARGEMLUCRO", "LcV %"}, {"MARGEMLUCROREVENDA", "LcR %"},
    {"COMISSAOPRODUTO", "Comissão %"}, {"COMISSAOVALORPRODUTO", "Comissão Valor"}, {"CODBARRA", "Etiquetas"},
    {"VALIDADE", "Última Compra"}, {"ATUALIZADO", "Atualizado"}, {"LOCALIZACAO", "Localização"},
    {"OBSERVACAO", "Observação"}, {"EMBALAGEM", "Embalagem"}, {"DETALHADA", "Descrição Detalhada"},
    {"GRUPO", "Grupo"}, {"SUBGRUPO", "Sub Grupo"}, {"UNIDADE", "Unidade"}, {"FORNECEDOR", "Fornecedor"},
    {"MINIMO", "Mínimo"}, {"TRIBUTARIA", "Situação Tributária"}, {"CLASSIFICACAOFISCAL", "Classificação Fiscal"},
    {"REDUCAOBASE", "Redução Base"}, {"COBRARICMS", "Tributar Icms"}, {"COBRARICMSSUBSTITUICAO", "Icms Subst."},
    {"ICMS", "Icms %"}, {"BASECALCULOICMSFIXA", "Base Fixa"}, {"IPI", "IPI"}, {"NATUREZA", "Natureza"},
    {"CODIGOIMPFISCAL", "Código Impressora Fiscal"}, {"MVA", "MVA"}, {"INDIC_ARREDONDAMENTO", "Arredondamento (A/T)"},
    {"INDIC_PRODUCAO", "Produção (P/T)"}, {"NCM", "NCM"}, {"DESCRICAOETIQUETA", "Descrição Etiqueta"},
    {"RESUMO", "Descrição Resumida"}, {"DESCRITIVA", "Descrição Detalhada"}, {"CUSTOOPERACIONAL", "% Operacional"},
    {"CUSTOFRETE", "% Frete"}, {"CREDITOICMS", "Crédito Icms"}, {"DEBITOICMS", "Débito Icms"},
    {"IMPOSTOS", "Impostos"}, {"VALORADICIONAL", "Adicionar este Valor ao Final"}, {"PIS", "Pis"},
    {"COFINS", "Cofins"}, {"IMPRESSORARUZAVIR", "Impressora"}, {"IMPRESSORARUZAVIRREDE", "Impressora Rede"},
    {"IMPRESSORARUZAVIRPAPEL", "Tipo Impressora"}, {"TEMPOPREPARO", "Tempo Preparo (min)"},
    {"EMPRESABAIXA", "Empresa Estoque"}, {"ANOPRODUCAO", "Ano Produção"}, {"MIDIA", "Mídia"},
    {"DURACAO", "Duração"}, {"IDIOMA", "Idioma"}, {"PAIS", "País"}, {"ATORES", "Atores"},
    {"TITULOORIGINAL", "Título Original"}, {"LEGENDA", "Legenda"}, {"CATEGORIA", "Categoria"},
    // Columns of the list with no field on a tab.
    {"EMPRESA", "Empresa"}, {"CODIGO", "Código"}, {"DESCRICAO", "Descrição"},
    {"CODIGOFORNECEDOR", "Código Fornecedor"}, {"PESAVEL", "Pesável"}, {"ATIVO", "Ativo"}, {"SALDO", "Saldo"},
};

QString captionOf(const QString& field)
{
    for (const Caption& c : kCaptions)
        if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.text);
    return field;
}

// The field of a caption; empty when none has it.
QString fieldOfCaption(const QString& caption)
{
    for (const Caption& c : kCaptions)
        if (QString::fromUtf8(c.text) == caption)
            return QString::fromLatin1(c.field);
    return {};
}

// The prices and margins the right "EstAlterarPreco" opens.
const QStringList kPriceFields = {u"PRECOVENDA"_s, u"PRECOCOMPRA"_s, u"PRECOCUSTO"_s, u"MARGEMLUCROREVENDA"_s,
                                  u"MARGEMLUCRO"_s, u"PRECOREVENDA"_s, u"PRECOPROMOCAOREVENDA"_s, u"PRECOPROMOCAO"_s};
// The fields only users who see costs see.
const QStringList kCostFields = {u"PRECOCOMPRA"_s, u"PRECOCUSTO"_s, u"MARGEMLUCRO"_s, u"MARGEMLUCROREVENDA"_s,
                                 u"CUSTOMEDIO"_s, u"PRECOCUSTOANTIGO"_s};

// The amounts shown as money: the configured decimals, right-aligned.
const QStringList kProductMoneyFields = {u"PRECOCOMPRA"_s,   u"PRECOCUSTO"_s,    u"CUSTOMEDIO"_s,    u"PRECOCUSTOANTIGO"_s,
                                  u"PRECOVENDA"_s,    u"PRECOVENDAANTIGO"_s, u"PRECOPROMOCAO"_s, u"PRECOREVENDA"_s,
                                  u"PRECOPROMOCAOREVENDA"_s, u"PRECOMINIMO"_s};
bool isMoneyField(const QString& field) { return kProductMoneyFields.contains(field.toUpper()); }
// A field's value as the register shows it ("7,50" for a price of 7.5); an
// empty field stays empty.
QString productValueText(const db::Field& f, const QString& field)
{
    if (!isMoneyField(field) || f.isNull() || f.asString().isEmpty())
        return f.asString();
    return shell::FormatNumberText(f.asFloat(), std::max(0, shell::MoneyDecimals())).remove(u'.');
}
QString productValueText(const db::Query& q, const QString& field)
{
    return isMoneyField(field) && q.hasField(field) ? productValueText(q.fieldByName(field), field) : q.textOf(field);
}

// The columns each formula sets, in the order its results are applied.
const char* const kFormulaColumns[] = {"precovenda", "precorevenda", "precopromocao", "precopromocaorevenda"};

} // namespace

TEstoqueCadastro::TEstoqueCadastro(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"EstoqueCadastro"_s);
    setWindowTitle(u"Cadastro de Estoque"_s);
    setEnterAsTab(false);
    module = std::make_unique<TEstoqueArquivos>(hub_, this);
    {
        db::Query count(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(count, hub_.ZivaraRede, u"select count(recno) from estoque"_s, false) && !count.isEmpty())
            totalEstoque_ = int(count.field(0).asInteger());
        module->TotalProdutos = totalEstoque_;
    }
    SqlEstoqueInicial = u"select "_s + camposEstoque() + u" from estoque order by codigo,empresa limit 0,100"_s;
    {
        db::Query list(&hub_.Tmp);
        if (hub_.sql().OpenQueryRetrying(list, hub_.Tmp, u"select descricao from empresav"_s, false))
            for (list.first(); !list.eof(); list.next())
                companies_ << list.field(0).asString();
    }
    buildScreen();
    AssimilaConfiguracao();
    currencyCaptions();
    resize(1000, 700);
    module->Estoque.events.afterScroll = [this, scroll = module->Estoque.events.afterScroll](db::Query& q) {
        if (scroll)
            scroll(q);
        showRow();
    };
    hub_.panels().TipoVideo(this);
}

TEstoqueCadastro::~TEstoqueCadastro()
{
    // Hiding the dialog takes the focus off its edits: what they hold is no
    // typing to store. It is hidden here, while the screen is whole, not by
    // the dialog's own destructor after it.
    showingRow_ = true;
    hide();
}

QString TEstoqueCadastro::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

// ------------------------------------------------------------------ building

void TEstoqueCadastro::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    DbgEstoque = new QTableView(this);
    DbgEstoque->setObjectName(u"DbgEstoque"_s);
    model = new ui::QueryGridModel(this);
    std::vector<ui::GridColumn> columns;
    for (const QString& f : productColumns())
        if (f != u"RECNO"_s)
            columns.push_back({.field = f,
                               .title = f.toUpper(),
                               .editable = f != u"ATUALIZADO"_s && f != u"SALDO"_s,
                               .alignment = isMoneyField(f) ? int(Qt::AlignRight | Qt::AlignVCenter) : 0,
                               .text = [f](const db::Field& v) { return productValueText(v, f); }});
    model->bind(module->Estoque, std::move(columns));
    model->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query& e = module->Estoque;
        if (!editing(e) && row != e.recNo() - 1 && !e.moveTo(row + 1))
            return false;
        typeValue(field, text);
        return true;
    });
    model->setCellRule([this](int row, int column, int role) { return cellRule(row, column, role); });
    DbgEstoque->setModel(model);
    DbgEstoque->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgEstoque->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                | QAbstractItemView::EditKeyPressed);
    DbgEstoque->verticalHeader()->setDefaultSectionSize(20);
    DbgEstoque->setMinimumHeight(200);
    DbgEstoque->installEventFilter(this);
    layout->addWidget(DbgEstoque, 1);
    connect(DbgEstoque->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (showingRow_ || !current.isValid() || current.row() == module->Estoque.recNo() - 1
                    || editing(module->Estoque))
                    return;
                ui::runGuarded([&] { module->Estoque.moveTo(current.row() + 1); });
            });
    connect(DbgEstoque->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        ui::runGuarded([&] {
            OrdemEstoque = model->fieldName(section);
            module->openProducts(u"select "_s + camposEstoque() + u" from estoque "_s + WhereEstoque_ + u" order by "_s
                                 + OrdemEstoque);
            model->reload();
            shell::ColorGridTitles(DbgEstoque, ui::clMaroon, ui::clWhite, section);
            setWindowTitle(kCaption + QString::number(module->Estoque.recordCount()) + u" Itens"_s);
            showRow();
        });
    });
    buildTabs();
    buildPictureTabs();
    layout->addWidget(Pagina);
    auto* bar = new QHBoxLayout;
    const int widths[] = {70, 180, 50};
    for (int i = 0; i < 3; ++i) {
        Status[i] = ui::label(this, u"Status"_s + QString::number(i));
        Status[i]->setFrameShape(QFrame::Panel);
        Status[i]->setFrameShadow(QFrame::Sunken);
        Status[i]->setMinimumWidth(widths[i]);
        bar->addWidget(Status[i], i == 2 ? 1 : 0);
    }
    layout->addLayout(bar);
    shell::ShowKeyboardLocks(Status[1], Status[2]);
    buildFilterPanel();
    buildSerialPanel();
    buildClonePanel();
    buildPrintPanel();
}

void TEstoqueCadastro::buildSerialPanel()
{
    PnSerie = ui::panel(this, u"PnSerie"_s);
    PnSerie->setFrameShape(QFrame::Box);
    PnSerie->setAutoFillBackground(true);
    DbgSerie = new QTableView(PnSerie);
    DbgSerie->setObjectName(u"DbgSerie"_s);
    DbgSerie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgSerie->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgSerie->setMinimumSize(420, 220);
    DbgSerie->installEventFilter(this);
    auto* m = new ui::QueryGridModel(this);
    m->bind(module->Serie, {{.field = u"CODIGOBARRA"_s, .title = u"Código de Barra"_s}, {.field = u"numero"_s, .title = u"numero"_s}});
    DbgSerie->setModel(m);
    DbgSerie->horizontalHeader()->setStretchLastSection(true);
    QPushButton* exit = ui::button(PnSerie, u"SaidaProdutosAssociados"_s, u"Esc"_s);
    connect(exit, &QPushButton::clicked, this, [this] { SaidaProdutosAssociadosClick(); });
    using namespace ui::layout;
    Column{ui::label(PnSerie, u"LbPnSerie"_s, u"Produtos Associados"_s), DbgSerie, Row{Stretch{}, exit}}.attachTo(PnSerie);
    PnSerie->hide();
}

void TEstoqueCadastro::BtSerieClick()
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || !q.currentRow())
        return;
    hub_.sql().OpenQueryRetrying(module->Serie, hub_.ZivaraRede,
                                 u"select * from serie where Codigo="_s + db::quote(q.textOf(u"CODIGO"_s)) + u" and Empresa="_s
                                     + db::quote(q.textOf(u"EMPRESA"_s)) + u" order by Empresa,Codigo,CodigoBarra"_s,
                                 true);
    static_cast<ui::QueryGridModel*>(DbgSerie->model())->reload();
    PnSerie->adjustSize();
    shell::ShowCenteredPanel(PnSerie, DbgSerie, width(), height(), true);
}

void TEstoqueCadastro::SaidaProdutosAssociadosClick()
{
    module->Serie.close();
    static_cast<ui::QueryGridModel*>(DbgSerie->model())->reload();
    PnSerie->hide();
    DbgEstoque->setCurrentIndex(model->index(std::max(0, module->Estoque.recNo() - 1), 1));
    DbgEstoque->setFocus();
}

// ------------------------------------------------------------------ listings

std::pair<QPushButton*, QPushButton*> TEstoqueCadastro::panelButtons(QFrame* panel, const QString& runName,
                                                                     const QString& runCaption, const QString& exitName,
                                                                     std::function<void()> run, std::function<void()> exit)
{
    QPushButton* go = ui::button(panel, runName, runCaption);
    go->setToolTip(u"Executar"_s);
    QPushButton* out = ui::button(panel, exitName, u"Esc"_s);
    out->setToolTip(u"Saída"_s);
    connect(go, &QPushButton::clicked, this, [run] { ui::runGuarded(run); });
    connect(out, &QPushButton::clicked, this, [exit] { exit(); });
    return {go, out};
}

void TEstoqueCadastro::buildPrintPanel()
{
    PnImprimir = ui::panel(this, u"PnImprimir"_s);
    PnImprimir->setFrameShape(QFrame::Box);
    PnImprimir->setAutoFillBackground(true);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(u"CbTipoListagem"_s);
    CbTipoListagem->setMinimumSize(760, 330);
    CbTipoListagem->installEventFilter(this);
    CbEmpresaPreview = ui::combo(PnImprimir, u"CbEmpresaPreview"_s);
    CbEmpresaPreview->setEditable(true);
    CbEmpresaPreview->addItems(companies_);
    CbEmpresaPreview->setCurrentIndex(-1);
    CbEmpresaPreview->installEventFilter(this);
    connect(CbEmpresaPreview, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (text != text.toUpper())
            CbEmpresaPreview->setEditText(text.toUpper());
    });
    LbEmpresaPreview = ui::label(PnImprimir, u"LbEmpresaPreview"_s, u"Empresa"_s);
    ProgressoImpressao = new QProgressBar(PnImprimir);
    ProgressoImpressao->setObjectName(u"ProgressoImpressao"_s);
    auto [run, exit] = panelButtons(PnImprimir, u"SigaImprimir"_s, u"&Siga"_s, u"SaidaImprimir"_s, [this] { AntesImprimir(); },
                                    [this] { SaidaImprimirClick(); });
    connect(CbTipoListagem, &QListWidget::itemActivated, this, [this] { ui::runGuarded([this] { AntesImprimir(); }); });
    using namespace ui::layout;
    Column{ui::label(PnImprimir, u"LbImprimir"_s, u"Listagens "_s), CbTipoListagem,
           Row{LbEmpresaPreview, CbEmpresaPreview, Stretch{}}, ProgressoImpressao, Row{Stretch{}, run, exit}}
        .attachTo(PnImprimir);
    PnImprimir->hide();
    listings = std::make_unique<ProductListings>(hub_, module->Estoque);
    listings->setMaximum = [this](int maximum) {
        ProgressoImpressao->setMaximum(std::max(1, maximum));
        ProgressoImpressao->setValue(0);
    };
    listings->setPosition = [this](int at) { ProgressoImpressao->setValue(std::min(at, ProgressoImpressao->maximum())); };
}

QString TEstoqueCadastro::labelCaption(const QString& field) const
{
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() && l->buddy()->property("field").toString() == field)
            return l->text().remove(u'&');
    return captionOf(field);
}

ListingContext TEstoqueCadastro::listingContext() const
{
    ListingContext c;
    const std::pair<const char*, const char*> labels[] = {
        {"LbCompra", "PRECOCOMPRA"},       {"LbCusto", "PRECOCUSTO"},       {"LbCustoMedio", "CUSTOMEDIO"},
        {"LbVenda", "PRECOVENDA"},         {"LbPromocao", "PRECOPROMOCAO"}, {"LbRevenda", "PRECOREVENDA"},
        {"LbPromocaoRevenda", "PRECOPROMOCAOREVENDA"}, {"LbExtra1", "ESTOQUEEXTRA1"}, {"LbExtra2", "ESTOQUEEXTRA2"},
        {"LbExtra3", "ESTOQUEEXTRA3"}};
    for (const auto& [name, field] : labels)
        c.captions.insert(QString::fromLatin1(name), labelCaption(QString::fromLatin1(field)));
    c.companyName = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);
    c.logo = logo.isEmpty() ? QImage() : QImage(logo);
    c.currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    c.legenda = LegendaFiltro;
    c.where = WhereEstoque_;
    c.sortField = OrdemEstoque;
    return c;
}

void TEstoqueCadastro::fillListingList()
{
    // Once: a caption changed later shows when the screen opens again.
    if (CbTipoListagem->count() == 0) {
        CbTipoListagem->addItems(listingCatalogue(listingContext().captions));
        CbTipoListagem->setCurrentRow(0);
    }
}

void TEstoqueCadastro::DefineImprimir()
{
    fillListingList();
    for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"})
        buttons.value(QString::fromLatin1(name))->setEnabled(false);
    ProgressoImpressao->setMaximum(1);
    ProgressoImpressao->setValue(0);
    const bool company = WhereEstoque_.isEmpty() && shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    CbEmpresaPreview->setVisible(company);
    LbEmpresaPreview->setVisible(company);
    PnImprimir->adjustSize();
    shell::ShowCenteredPanel(PnImprimir, CbTipoListagem, width(), height(), true);
    PnImprimir->raise();
    findChild<QPushButton*>(u"SigaImprimir"_s)->setEnabled(true);
}

void TEstoqueCadastro::SaidaImprimirClick()
{
    PnImprimir->hide();
    SaidaObjetosClick();
}

void TEstoqueCadastro::AntesImprimir()
{
    printing::ControleRetornoFoco = CbTipoListagem;
    const QString code = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text().left(7) : QString();
    const bool boxShown = !CbEmpresaPreview->isHidden();
    const QString company = CbEmpresaPreview->currentText().trimmed();
    if (auto r = ProductRules(hub_).checkListingCompany(code, boxShown, company)) {
        showRefusal(*r, this);
        return;
    }
    if (code != u"Tipo 03"_s && boxShown) {
        for (int i = 0; i < CbEmpresaEstoque->count(); ++i)
            CbEmpresaEstoque->item(i)->setCheckState(CbEmpresaEstoque->item(i)->text() == company ? Qt::Checked
                                                                                                   : Qt::Unchecked);
    }
    if (boxShown) {
        // The list is read again on the companies marked; the panels stay.
        const bool printing = PnImprimir->isVisible();
        FiltroSigaClick();
        if (printing) {
            for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"})
                buttons.value(QString::fromLatin1(name))->setEnabled(false);
            PnImprimir->show();
            PnImprimir->raise();
        }
    }
    SigaImprimirClick();
}

void TEstoqueCadastro::SigaImprimirClick()
{
    const QString code = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text().left(7) : QString();
    BuiltListing built;
    {
        ProductWaitCursor wait(this);
        built = listings->build(code, listingContext());
    }
    if (!built.report)
        return;
    lastListing = built.report;
    if (built.secondEngine) {
        // The listing leaves the list where it stood; the preview is handed
        // no dataset, which may be gone before the preview is closed.
        printing::PreVisualizaNovo(this, built.report, u"V"_s);
    } else {
        print::PrintOrPreviewReport(this, *built.report, u"V"_s);
    }
    CbTipoListagem->setFocus();
}

void TEstoqueCadastro::FiltroPreviewClick()
{
    fillListingList();
    FiltroSigaClick();
    SigaImprimirClick();
}

void TEstoqueCadastro::buildClonePanel()
{
    PnClonar = ui::panel(this, u"PnClonar"_s);
    PnClonar->setFrameShape(QFrame::Box);
    PnClonar->setAutoFillBackground(true);
    EdClone = ui::edit(PnClonar, u"EdClone"_s);
    EdCodigoClone = ui::edit(PnClonar, u"EdCodigoClone"_s);
    EdCodigoClone->setMaxLength(11);
    const auto choice = [this](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), PnClonar);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    CkClonarUnico = choice("CkClonarUnico", "Informe Qtde de Clones");
    CkClonarTodas = choice("CkClonarTodas", "Clonar para Todas as Empresas o ítem em foco");
    CkClonarEmpresa = choice("CkClonarEmpresa", "Clonar Todos os Itens para Empresa");
    CkIgualarPreco = choice("CkIgualarPreco", "Igualar os Preços, Grupo, SubGrupo, Fornecedor, Unidade em função da Empresa ");
    CkClonarUnico->setChecked(true);
    CkClonarTodas->setEnabled(shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s);
    CbEmpresaClone = ui::combo(PnClonar, u"CbEmpresaClone"_s);
    CbEmpresaPreco = ui::combo(PnClonar, u"CbEmpresaPreco"_s);
    for (QComboBox* c : {CbEmpresaClone, CbEmpresaPreco}) {
        c->addItem(QString());
        c->addItems(companies_);
        c->installEventFilter(this);
    }
    ClonarProgresso = new QProgressBar(PnClonar);
    ClonarProgresso->setObjectName(u"ClonarProgresso"_s);
    auto [run, exit] = panelButtons(PnClonar, u"SigaClone"_s, u"Enter"_s, u"SaidaClone"_s, [this] { SigaCloneClick(); },
                                    [this] { SaidaCloneClick(); });
    for (QLineEdit* e : {EdClone, EdCodigoClone}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::returnPressed, this, [this] { ui::runGuarded([this] { SigaCloneClick(); }); });
    }
    using namespace ui::layout;
    Column{ui::label(PnClonar, u"LbClonar"_s, u"Clonar Produto"_s),
           Row{CkClonarUnico, EdClone, ui::label(PnClonar, u"LbCodigoClone"_s, u"Código"_s), EdCodigoClone},
           CkClonarTodas,
           Row{CkClonarEmpresa, CbEmpresaClone},
           Row{CkIgualarPreco, CbEmpresaPreco},
           ClonarProgresso,
           Row{Stretch{}, run, exit}}
        .attachTo(PnClonar);
    PnClonar->hide();
}

void TEstoqueCadastro::BtEstoqueClonarClick()
{
    ClonarProgresso->setValue(0);
    if (!module->Estoque.isOpen() || module->Estoque.isEmpty()) {
        ui::ShowMessageBox(nick() + u", não existem Produtos Para Clonar !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    EdClone->setText(u"1"_s);
    PnClonar->adjustSize();
    shell::ShowCenteredPanel(PnClonar, EdClone, width(), height(), true);
    PnClonar->raise();
}

void TEstoqueCadastro::SaidaCloneClick()
{
    PnClonar->hide();
    SaidaObjetosClick();
}

void TEstoqueCadastro::refreshList()
{
    const QString recno = module->Estoque.textOf(u"RECNO"_s);
    module->openProducts(module->Estoque.sql);
    if (!recno.isEmpty())
        module->Estoque.locate(u"RECNO"_s, {recno});
    model->reload();
    showRow();
}

void TEstoqueCadastro::SigaCloneClick()
{
    CloneChoice choice;
    choice.mode = CkClonarTodas->isChecked()     ? CloneMode::AllCompanies
                  : CkClonarEmpresa->isChecked() ? CloneMode::AllToCompany
                  : CkIgualarPreco->isChecked()  ? CloneMode::CopyPrices
                                                 : CloneMode::Quantity;
    choice.code = EdCodigoClone->text();
    choice.quantity = EdClone->text();
    choice.company = choice.mode == CloneMode::CopyPrices ? CbEmpresaPreco->currentText() : CbEmpresaClone->currentText();
    ProductCloner cloner(hub_, *module);
    cloner.setMaximum = [this](int maximum) { ClonarProgresso->setMaximum(std::max(1, maximum)); };
    cloner.setPosition = [this](int at) { ClonarProgresso->setValue(at); };
    CloneOutcome outcome;
    {
        ProductWaitCursor wait(this);
        outcome = cloner.run(choice);
    }
    if (!outcome.ran()) {
        if (QWidget* w = PnClonar->findChild<QWidget*>(outcome.focus))
            w->setFocus();
        return;
    }
    refreshList();
    if (choice.mode == CloneMode::AllToCompany)
        ui::ShowMessageBox(nick() + u", Clonagem Concluída com Sucesso !!!"_s, u"Sucesso !!!"_s, u"OK"_s, 0, ui::clGreen);
    SaidaCloneClick();
}

// ------------------------------------------------------------------ pictures

void TEstoqueCadastro::buildPictureTabs()
{
    QWidget* photo = findChild<QWidget*>(u"PgAdicional"_s);
    auto* grid = static_cast<QGridLayout*>(photo->layout());
    ImLogo = ui::label(photo, u"ImLogo"_s, QString());
    ImLogo->setToolTip(u"Fotografia"_s);
    ImLogo->setFixedSize(218, 156);
    ImLogo->setFrameShape(QFrame::Box);
    ImLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto pictureButton = [&](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(photo);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(32, 32));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    ImLocalFoto = pictureButton("ImLocalFoto", "Localizar Imagens", QStyle::SP_DirOpenIcon);
    ImLocArq = pictureButton("ImLocArq", "Capturar Imagem da área de Transferência", QStyle::SP_DialogSaveButton);
    ImFotoProduto = pictureButton("ImFotoProduto", "", QStyle::SP_FileIcon);
    ImFotoProduto->setFixedSize(105, 91);
    ImFotoProduto->setIconSize(QSize(101, 87));
    ImFotoProduto->setIcon(QIcon());
    QPushButton* add = ui::button(photo, u"AdicionarImagem"_s, u"Capturar Foto de Área de Transferência / Câmera"_s, Qt::NoFocus);
    QPushButton* clear = ui::button(photo, u"LimparImagem"_s, u"Apagar Foto"_s, Qt::NoFocus);
    QPushButton* file = ui::button(photo, u"CapturarFoto"_s, u"Pegar Foto de Arquivo"_s, Qt::NoFocus);
    DbLocalFoto = ui::edit(photo, u"DbLocalFoto"_s);
    DbLocalFoto->setReadOnly(true);
    DbLocalFoto->installEventFilter(this);
    using namespace ui::layout;
    auto* box = new QGridLayout;
    box->addWidget(ui::label(photo, u"LbImagemProduto"_s, u"Imagem Produto"_s), 0, 0);
    box->addWidget(ImLogo, 1, 0, 4, 1);
    box->addWidget(add, 1, 1);
    box->addWidget(clear, 2, 1);
    box->addWidget(file, 3, 1);
    box->addWidget(ui::label(photo, u"LbLocalFoto"_s, u"Local onde está o arquivo da Foto do Produto"_s), 0, 2, 1, 3);
    box->addWidget(DbLocalFoto, 1, 2, 1, 3);
    box->addWidget(ImFotoProduto, 2, 2, 3, 1);
    box->addWidget(ImLocalFoto, 2, 3);
    box->addWidget(ImLocArq, 2, 4);
    box->setColumnStretch(5, 1);
    grid->addLayout(box, grid->rowCount(), 0, 1, 8);
    connect(add, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { AdicionarImagemClick(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { LimparImagemClick(); }); });
    connect(file, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CapturarFotoClick(false); }); });
    connect(ImLocalFoto, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { CapturarFotoClick(true); }); });
    connect(ImLocArq, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { ImLocArqClick(); }); });
    connect(ImFotoProduto, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { ImFotoProdutoClick(); }); });

    // The restaurant's food picture.
    QWidget* food = findChild<QWidget*>(u"PgRuzavir"_s);
    auto* foodGrid = static_cast<QGridLayout*>(food->layout());
    auto* group = new QGroupBox(u" Imagem Fast Food "_s, food);
    group->setObjectName(u"GbImagemFast"_s);
    ImagemFast = new QListWidget(group);
    ImagemFast->setObjectName(u"ImagemFast"_s);
    ImagemFast->setViewMode(QListView::IconMode);
    ImagemFast->setIconSize(QSize(48, 48));
    ImagemFast->setMovement(QListView::Static);
    ImagemFast->setMinimumHeight(150);
    for (int i = 0; i < foodPictureCount(); ++i) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(foodPicture(i))), QString::number(i), ImagemFast);
        item->setToolTip(foodPictureName(i));
    }
    ImagemFastAtual = new QToolButton(group);
    ImagemFastAtual->setObjectName(u"ImagemFastAtual"_s);
    ImagemFastAtual->setText(u"Imagem Atual"_s);
    ImagemFastAtual->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ImagemFastAtual->setFocusPolicy(Qt::NoFocus);
    ImagemFastAtual->setIconSize(QSize(64, 64));
    ImagemFastAtual->setFixedSize(100, 96);
    QPushButton* none = ui::button(group, u"BtLimparImagem"_s, u"Limpar"_s, Qt::NoFocus);
    none->setToolTip(u"Limpar Imagem"_s);
    Row{ImagemFast, Column{ImagemFastAtual, none, Stretch{}}}.attachTo(group);
    foodGrid->addWidget(group, foodGrid->rowCount(), 0, 1, 8);
    connect(ImagemFast, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!showingRow_ && item)
            ui::runGuarded([this, item] { ImagemFastSelectItem(item); });
    });
    connect(none, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtLimparImagemClick(); }); });
}

void TEstoqueCadastro::loadPhotoTab()
{
    db::Query& pic = module->EstoqueImagem;
    pic.close();
    const QString recno = module->Estoque.textOf(u"RECNO"_s);
    QByteArray bitmap;
    QString path;
    if (!recno.isEmpty()) {
        pic.setConnection(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(pic, hub_.ZivaraRede,
                                         u"select recno,fotoproduto,localfotoproduto from estoque where recno="_s + db::quote(recno),
                                         false)
            && !pic.isEmpty()) {
            bitmap = pic.fieldByName(u"FOTOPRODUTO"_s).asBytes();
            path = pic.textOf(u"LOCALFOTOPRODUTO"_s);
        }
    }
    QImage logo;
    if (!bitmap.isEmpty())
        logo.loadFromData(bitmap);
    ImLogo->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
    DbLocalFoto->setText(path);
    // A file that cannot be read leaves the preview empty.
    previewImage_ = path.isEmpty() ? QImage() : QImage(path);
    ImFotoProduto->setIcon(previewImage_.isNull() ? QIcon() : QIcon(QPixmap::fromImage(previewImage_)));
}

bool TEstoqueCadastro::savePictures(const QByteArray* bitmap, const QString* path)
{
    db::Query& pic = module->EstoqueImagem;
    if (!pic.isOpen() || pic.isEmpty())
        return false;
    try {
        pic.edit();
        if (bitmap) {
            if (bitmap->isEmpty())
                pic.fieldByName(u"FOTOPRODUTO"_s).setNull();
            else
                pic.fieldByName(u"FOTOPRODUTO"_s).setAsBytes(*bitmap);
        }
        if (path)
            pic.fieldByName(u"LOCALFOTOPRODUTO"_s).setAsString(*path);
        pic.post();
    } catch (const db::Error& e) {
        pic.cancel();
        ui::ShowMessageBox(nick() + u", a Foto não foi gravada: "_s + QString::fromStdString(e.what()), u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        return false;
    }
    loadPhotoTab();
    return true;
}

void TEstoqueCadastro::CapturarFotoClick(bool fromLocalizar)
{
    const QString file = ui::OpenFileName(
        this, u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmap (*.Bmp)|*.bmp"_s, QString());
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (fromLocalizar) {
        savePictures(nullptr, &file);
        return;
    }
    QString error;
    const QByteArray bitmap = bitmapOfPictureFile(file, &error);
    if (bitmap.isEmpty()) {
        ui::ShowMessageBox(nick() + u", não foi possível ler a Foto "_s + file + u": "_s + error, u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        return;
    }
    savePictures(&bitmap, nullptr);
}

void TEstoqueCadastro::AdicionarImagemClick()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return;
    const QByteArray bitmap = bitmapBytes(image);
    savePictures(&bitmap, nullptr);
}

void TEstoqueCadastro::LimparImagemClick()
{
    const QByteArray none;
    savePictures(&none, nullptr);
}

void TEstoqueCadastro::ImLocArqClick()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return;
    const db::Query& q = module->Estoque;
    const QString folder = hub_.sql().SelectTextNetwork(u"select CaminhoFotoEstoque from configgr"_s);
    const QString path = capturePath(folder, hub_.programFolder(), q.textOf(u"EMPRESA"_s), q.textOf(u"CODIGO"_s));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "BMP")) {
        // Both pictures stay as they were: the row never names a file that
        // was not written.
        ui::ShowMessageBox(nick() + u", não foi possível gravar a Foto em "_s + path + u" !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        return;
    }
    const QByteArray none;
    savePictures(&none, &path);
}

void TEstoqueCadastro::ImFotoProdutoClick()
{
    if (previewImage_.isNull())
        return;
    showPictureViewer(this, previewImage_, module->Estoque.textOf(u"DESCRICAO"_s));
}

void TEstoqueCadastro::ColocaImagem(int number)
{
    const QImage picture = foodPicture(number);
    ImagemFastAtual->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    ImagemFastAtual->setProperty("imagem", picture.isNull() ? -1 : number);
}

void TEstoqueCadastro::ImagemFastSelectItem(QListWidgetItem* item)
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || !q.currentRow() || q.textOf(u"RECNO"_s).isEmpty())
        return;
    const int number = item->text().toInt();
    const QString current = q.textOf(u"IMFAST"_s);
    if (!current.isEmpty() && current.toInt() == number)
        return;
    if (!shell::askYes(u", Deseja alterar a imagem do fast food deste produto ?"_s))
        return;
    // Only the picture's number is written: no question, no checks and
    // nothing carried to other tables.
    const QString recno = q.textOf(u"RECNO"_s);
    if (!hub_.ZivaraRede.execute(u"update estoque set imfast="_s + QString::number(number) + u" where recno="_s + db::quote(recno))
             .ok) {
        ui::ShowMessageBox(nick() + u", a Imagem não foi gravada: "_s + hub_.ZivaraRede.lastErrorText(), u"Atenção"_s, u"OK"_s,
                           0, ui::clRed);
        return;
    }
    refreshList();
    ColocaImagem(number);
}

void TEstoqueCadastro::BtLimparImagemClick()
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || !q.currentRow())
        return;
    if (q.state() != db::DatasetState::Edit && q.state() != db::DatasetState::Insert)
        module->Alterar(true);
    module->setFieldValue(u"IMFAST"_s, u"-1"_s);
    module->Gravar();
    model->refreshCurrent();
    ColocaImagem(-1);
}

void TEstoqueCadastro::buildCinelarFilter()
{
    // The video shop's own fields; its lists come from the classification
    // tables.
    auto* page = new QWidget(FiltroPaginas);
    page->setObjectName(u"PgFiltroCinelar"_s);
    auto* grid = new QGridLayout(page);
    const struct {
        const char* name;
        const char* caption;
        const char* table;   // null: a typed field
        const char* column;
        const char* database;
        bool blank;          // a leading blank item
    } fields[] = {{"CodigoCinelar", "Código", nullptr, nullptr, nullptr, false},
                  {"CodigoFabricaCinelar", "Código de Fábrica", nullptr, nullptr, nullptr, false},
                  {"DescricaoCinelar", "Descrição Resumida do Produto", nullptr, nullptr, nullptr, false},
                  {"TituloOriginalCinelar", "Título Original", nullptr, nullptr, nullptr, false},
                  {"TematicaCinelar", "Temática", "extra2", "descricao", "zivararede", false},
                  {"MidiaCinelar", "Midia", nullptr, nullptr, nullptr, false},
                  {"AtoresCinelar", "Atores", nullptr, nullptr, nullptr, false},
                  {"DiretorCinelar", "Diretor / Autor", "extra1", "descricao", "zivararede", false},
                  {"CategoriaCinelar", "Categoria", "categoria", "categoria", "zivararede", false},
                  {"IdiomaCinelar", "Idioma", nullptr, nullptr, nullptr, false},
                  {"GeneroCinelar", "Gênero", "subgrupo", "descricao", "zivararede", true},
                  {"GrupoCinelar", "Grupo", "grupo", "descricao", "zivararede", true},
                  {"ProdutoraCinelar", "Produtora", "extra3", "descricao", "zivararede", false},
                  {"DistribuidoraCinelar", "Distribuidora", "fornec", "fantasia", "zivararede", false},
                  {"PaisCinelar", "País", nullptr, nullptr, nullptr, false},
                  {"LegendaCinelar", "Legenda", nullptr, nullptr, nullptr, false},
                  {"AnoProducaoCinelar", "Ano Produção", nullptr, nullptr, nullptr, false},
                  {"LocalCinelar", "Localizaçào", nullptr, nullptr, nullptr, false},
                  {"EmpresaCinelar", "Empresa", "empresav", "descricao", "tmp", true}};
    int i = 0;
    for (const auto& f : fields) {
        const QString name = QString::fromLatin1(f.name);
        QWidget* control = nullptr;
        if (!f.table) {
            QLineEdit* e = ui::edit(page, name);
            filterEdits.insert(name, e);
            control = e;
        } else {
            QComboBox* c = ui::combo(page, name);
            if (f.blank)
                c->addItem(QString());
            db::Connection& connection = hub_.sql().connectionFor(QString::fromLatin1(f.database));
            db::Query list(&connection);
            const QString column = QString::fromLatin1(f.column);
            if (hub_.sql().OpenQueryRetrying(list, connection,
                                             u"select distinct "_s + column + u" from "_s + QString::fromLatin1(f.table)
                                                 + u" order by "_s + column,
                                             false))
                for (list.first(); !list.eof(); list.next())
                    c->addItem(list.field(0).asString());
            c->setCurrentIndex(-1);
            cinelarCombos.insert(name, c);
            control = c;
        }
        QLabel* l = ui::label(page, u"Lb"_s + name, QString::fromUtf8(f.caption));
        l->setBuddy(control);
        grid->addWidget(l, i / 3 * 2, i % 3);
        grid->addWidget(control, i / 3 * 2 + 1, i % 3);
        ++i;
    }
    grid->setRowStretch(i / 3 * 2 + 2, 1);
    FiltroPaginas->addTab(page, u"Filtro Cinelar"_s);
}

void TEstoqueCadastro::buildFilterPanel()
{
    PnFiltro = ui::panel(this, u"PnFiltro"_s);
    PnFiltro->setFrameShape(QFrame::Box);
    PnFiltro->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(PnFiltro);
    FiltroPaginas = new QTabWidget(PnFiltro);
    FiltroPaginas->setObjectName(u"PgFiltro"_s);
    outer->addWidget(FiltroPaginas);
    auto* general = new QWidget(FiltroPaginas);
    general->setObjectName(u"PgFiltroGeral"_s);
    FiltroPaginas->addTab(general, u"Filtro Geral"_s);
    auto* grid = new QGridLayout(general);
    const char* const fields[][2] = {
        {"CodigoFiltro", "Código "}, {"DescricaoFiltro", "Descrição Resumida do Produto"},
        {"CodigoFabricaFiltro", "Código de Fábrica"}, {"FornecedorFiltro", "Nome do Fornecedor ( Enter Adiciona )"},
        {"GrupoFiltro", "Grupo"}, {"SubGrupoFiltro", "Sub-Grupo"}, {"Extra1Filtro", "Extra1"}, {"Extra2Filtro", "Extra2"},
        {"Extra3Filtro", "Extra3"}, {"LocalFiltro", "Local"}, {"VendaMenor", "Preço de Venda Menor"},
        {"VendaMaior", "Preço de Venda Maior"}, {"CompraMenor", "Preço de Compra Menor"},
        {"CompraMaior", "Preço de Compra Maior"}, {"AtualizadoInicio", "Atualização Início"},
        {"AtualizadoFim", "Atualização Fim"}, {"CompraInicio", "Última Compra Início"}, {"CompraFim", "Última Compra Fim"}};
    int i = 0;
    for (const auto& f : fields) {
        const QString name = QString::fromLatin1(f[0]);
        QLineEdit* e = ui::edit(PnFiltro, name);
        QLabel* l = ui::label(PnFiltro, u"Lb"_s + name, QString::fromUtf8(f[1]));
        l->setBuddy(e);
        grid->addWidget(l, i / 3 * 2, i % 3);
        if (name.contains(u"Inicio"_s) || name.endsWith(u"Fim"_s)) {
            // A date takes its calendar beside it.
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(shell::calendarButton(hub_, this, PnFiltro, e, {}));
            grid->addLayout(row, i / 3 * 2 + 1, i % 3);
        } else {
            grid->addWidget(e, i / 3 * 2 + 1, i % 3);
        }
        filterEdits.insert(name, e);
        ++i;
    }
    for (const char* date : {"AtualizadoInicio", "AtualizadoFim", "CompraInicio", "CompraFim"})
        filterEdits.value(QString::fromLatin1(date))->setInputMask(u"99/99/9999"_s);
    int row = (i + 2) / 3 * 2;
    const auto combo = [&](const char* name, const char* caption, const QStringList& items, int column) {
        QComboBox* c = ui::combo(PnFiltro, QString::fromLatin1(name));
        c->addItems(items);
        grid->addWidget(ui::label(PnFiltro, u"Lb"_s + QString::fromLatin1(name), QString::fromUtf8(caption)), row, column);
        grid->addWidget(c, row + 1, column);
        return c;
    };
    FiltroPesavel = combo("FiltroPesavel", "Produto Pesável", {u"N"_s, u"S"_s}, 0);
    FiltroPesavel->setCurrentIndex(-1);
    FiltroAtivo = combo("FiltroAtivo", "Ativo S/N", {u"S"_s, u"N"_s, u"Ambos"_s}, 1);
    FiltroTipo = combo("FiltroTipo", "Tipo de Produto",
                       {QString(), u"Consumo"_s, u"Locação"_s, u"Matéria Prima"_s, u"Patrimônio"_s, u"Produto"_s, u"Serviço"_s}, 2);
    row += 2;
    FornecedorLista = new QPlainTextEdit(PnFiltro);
    FornecedorLista->setObjectName(u"FornecedorLista"_s);
    FornecedorLista->setMaximumHeight(60);
    grid->addWidget(FornecedorLista, row, 0);
    CbEmpresaEstoque = new QListWidget(PnFiltro);
    CbEmpresaEstoque->setObjectName(u"CbEmpresaEstoque"_s);
    CbEmpresaEstoque->setMaximumHeight(60);
    for (const QString& company : companies_) {
        auto* item = new QListWidgetItem(company, CbEmpresaEstoque);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    grid->addWidget(CbEmpresaEstoque, row, 1);
    auto* balances = new QVBoxLayout;
    for (const char* choice : {"Abaixo do Mínimo", "Saldo Zerado", "Saldo Negativo", "Todos os Tipos", "Saldo Positivo",
                               "Saldo = Mínimo", "Diferente de Zero"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(choice), PnFiltro);
        radio->setChecked(qstrcmp(choice, "Todos os Tipos") == 0);
        saldoChoices << radio;
        balances->addWidget(radio);
    }
    grid->addLayout(balances, row, 2);
    ++row;
    FiltroPromocao = new QCheckBox(u"Produtos em Promoção"_s, PnFiltro);
    FiltroPromocao->setObjectName(u"FiltroPromocao"_s);
    ComoFiltrar = ui::combo(PnFiltro, u"ComoFiltrar"_s);
    ComoFiltrar->addItems({u"Começando com"_s, u"Diferente"_s, u"Em Qualquer Parte"_s, u"Exatamente Igual"_s});
    QPushButton* cancel = ui::button(PnFiltro, u"CancelaFiltro"_s, u"&Cancelar"_s);
    QPushButton* clear = ui::button(PnFiltro, u"LimpaCampos"_s, u"&Limpar Campos"_s);
    QPushButton* run = ui::button(PnFiltro, u"FiltroSiga"_s, u"&Filtrar"_s);
    run->setToolTip(u"Filtrar Agora"_s);
    QPushButton* preview = ui::button(PnFiltro, u"Preview"_s, u"Previe&w"_s);
    preview->setToolTip(u"Filtrar e Imprimir a Listagem escolhida"_s);
    connect(preview, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { FiltroPreviewClick(); }); });
    QPushButton* exit = ui::button(PnFiltro, u"SaidaFiltro"_s, u"Esc"_s);
    using namespace ui::layout;
    grid->addWidget(FiltroPromocao, row, 0);
    buildCinelarFilter();
    outer->addLayout(Row{ui::label(PnFiltro, u"LbComoFiltrar"_s, u"Metodologia Filtro"_s), ComoFiltrar, Stretch{}, cancel, clear,
                         run, preview, exit}
                         .create());
    connect(cancel, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CancelaFiltroClick(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { LimpaCamposClick(); });
    connect(run, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { FiltroSigaClick(); }); });
    connect(exit, &QPushButton::clicked, this, [this] { SaidaObjetosClick(); });
    // Enter in the supplier edit adds the name to the supplier list.
    QLineEdit* supplier = filterEdits.value(u"FornecedorFiltro"_s);
    connect(supplier, &QLineEdit::returnPressed, this, [this, supplier] {
        if (!supplier->text().isEmpty())
            FornecedorLista->appendPlainText(supplier->text());
    });
    PnFiltro->installEventFilter(this);
    for (QWidget* w : PnFiltro->findChildren<QWidget*>())
        w->installEventFilter(this);
    PnFiltro->hide();
}

QWidget* TEstoqueCadastro::buildToolbar()
{
    using shell::plainVerb;
    std::vector<shell::Verb> verbs{
        plainVerb("FiltroOn", u"&Filtro On"_s, u"Filtro Ativo"_s, [this] { FiltroOffClick(); }, true),  // while a filter holds
        plainVerb("FiltroOff", u"&Filtro Off"_s, u"Filtrar Produtos"_s, [this] { FiltroOffClick(); }),
        plainVerb("Incluir", u"Incluir"_s, u"Incluir Novo"_s, [this] { IncluirClick(); }),
        plainVerb("Gravar", u"&Salvar"_s, u"Salvar Registro"_s, [this] { GravarClick(); }),
        plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar"_s, [this] { CancelarClick(); }),
        plainVerb("Alterar", u"Alterar"_s, u"Alterar Registro"_s, [this] { AlterarClick(); }),
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Registro"_s, [this] { ExcluirClick(); }),
        plainVerb("Imprimir", u"&Preview"_s, u"Relatórios"_s, [this] { DefineImprimir(); }),
        plainVerb("Calculadora", u"&Total"_s, u"Calculadora"_s,
                  [this] { shell::Screens::open({hub_, u"TFormDazivid.ShowCalculator"_s, {u"N"_s}, this, nullptr, {}, true}); }),
        plainVerb("Calendario", u"&Data"_s, u"Calendário"_s,
                  [this] { shell::Screens::open({hub_, u"TFormDazivid.ShowCalendar"_s, {}, this, nullptr, {}, true}); }),
        plainVerb("BtCodigoBarra", u"Barra"_s, u"Etiquetas de Código de Barra"_s,
                  [this] {
                      PnCodigoBarra::mostrar(hub_, this, camposEstoque(), [this] { return module->Estoque.sql; },
                                             [this](const QString& sql) {
                                                 module->openProducts(sql);
                                                 model->reload();
                                             });
                  }),
        plainVerb("BtEstoqueClonar", u"Clo&nar"_s, u"Clonar Produto"_s, [this] { BtEstoqueClonarClick(); }),
        plainVerb("BtSerie", u"N.Série"_s, u"Produtos Associados"_s, [this] { BtSerieClick(); }),
        plainVerb("MouseHelp", u"F1 Help"_s, u"Ajuda"_s, [this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); }),
        plainVerb("Config", u"Config"_s, u"Configuração do Estoque"_s,
                  [this] { PnConfigEstoque::mostrar(hub_, this, [this] { AssimilaConfiguracao(); }); }),
        plainVerb("Sair", u"Esc"_s, u"Saída"_s, [this] { close(); }),
    };
    // Two rows of buttons, so that the screen fits a 1024 x 768 display.
    auto* bar = new shell::VerbBar(hub_, this, u"Botoes"_s, std::move(verbs), {.push = true, .columns = 8});
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        buttons.insert(b->objectName(), b);
    setEscapeButton(buttons.value(u"Sair"_s));
    return bar;
}

namespace {

// The lookup table behind a classification caption, by field.
const QHash<QString, QString> kCaptionTables = {
    {u"GRUPO"_s, u"Grupo"_s}, {u"SUBGRUPO"_s, u"SubGrupo"_s}, {u"UNIDADE"_s, u"Unidade"_s},
    {u"TRIBUTARIA"_s, u"SituacaoTributaria"_s}, {u"NATUREZA"_s, u"NaturezaOperacao"_s},
    {u"ESTOQUEEXTRA1"_s, u"Extra1"_s}, {u"ESTOQUEEXTRA2"_s, u"Extra2"_s}, {u"ESTOQUEEXTRA3"_s, u"Extra3"_s},
    {u"CATEGORIA"_s, u"Categoria"_s}, {u"FORNECEDOR"_s, QString()}};

// The drop-down list a field opens when it is entered: its table, database
// and column, the field that takes the focus after a choice and the list's
// height in rows. Fields of the product are named by field, those of the
// filter panel by control.
struct EntryLookup {
    const char* control;
    const char* table;
    const char* database;
    const char* column;
    const char* next;
    int rows;
};
const EntryLookup kEntryLookups[] = {
    {"EMPRESABAIXA", "empresav", "tmp", "descricao", nullptr, 8},
    {"UNIDADE", "unidade", "zivararede", "descricao", "OBSERVACAO", 10},
    {"GRUPO", "grupo", "zivararede", "descricao", "SUBGRUPO", 8},
    {"SUBGRUPO", "subgrupo", "zivararede", "descricao", "PRECOMINIMO", 8},
    {"FORNECEDOR", "fornec", "zivararede", "fantasia", "GRUPO", 10},
    {"GrupoFiltro", "grupo", "zivararede", "descricao", "SubGrupoFiltro", 8},
    {"SubGrupoFiltro", "subgrupo", "zivararede", "descricao", "FiltroPesavel", 8},
    {"Extra1Filtro", "extra1", "zivararede", "descricao", "VendaMenor", 8},
    {"Extra2Filtro", "extra2", "zivararede", "descricao", "Extra3Filtro", 8},
    {"Extra3Filtro", "extra3", "zivararede", "descricao", "LocalFiltro", 6},
};

} // namespace

QLineEdit* TEstoqueCadastro::fieldEdit(QWidget* parent, const QString& field, QLineEdit* given)
{
    const QString key = field.toUpper();
    const QString name = edits.contains(key) ? parent->objectName() + key : key;
    QLineEdit* e = given ? given : ui::edit(parent, name);
    e->setObjectName(name);
    e->setMinimumWidth(60);
    if (!edits.contains(key))
        edits.insert(key, e);
    e->setProperty("field", key);
    if (isMoneyField(key))
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->installEventFilter(this);
    const auto store = ui::oncePerChange(e, [this, e, key] {
        db::Query& q = module->Estoque;
        if (showingRow_ || !q.isOpen() || !q.currentRow() || e->isReadOnly() || e->text() == q.textOf(key)
            || e->text() == productValueText(q, key))
            return;
        ui::runGuarded([&] { typeValue(key, e->text()); });
    });
    connect(e, &QLineEdit::editingFinished, this, store);
    // A value chosen from a drop-down list is written into the edit, not
    // typed: it is stored at once.
    connect(e, &QLineEdit::textChanged, this, [e, store] {
        if (!e->isModified())
            store();
    });
    return e;
}

void TEstoqueCadastro::typeValue(const QString& field, const QString& text)
{
    try {
        if (!editing(module->Estoque))
            module->Alterar(false);
        module->setFieldText(field, text);
    } catch (const ui::QuietAbort&) {
        model->refreshCurrent();
        showRow();
        throw;
    }
    model->refreshCurrent();
    showRow();
}

QWidget* TEstoqueCadastro::fieldTab(const QString& name, const QString& caption, const QStringList& fields)
{
    auto* w = new QWidget(Pagina);
    w->setObjectName(name);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    const int perColumn = std::max(1, (int(fields.size()) + 3) / 4);
    int i = 0;
    for (const QString& f : fields) {
        // The classification fields and the restaurant's printers are lists
        // that take a typed value too.
        QComboBox* list = nullptr;
        if (listedFields(name).contains(f.toUpper())) {
            list = new QComboBox(w);
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
        }
        QLineEdit* e = fieldEdit(w, f, list ? list->lineEdit() : nullptr);
        QWidget* control = e;
        if (list) {
            list->setObjectName(e->objectName());
            fieldLists.insert(e, list);
            fillList(e);
            control = list;
        }
        QLabel* l = ui::label(w, u"Lb"_s + e->objectName(), captionOf(f));
        l->setBuddy(control);
        if (kCaptionTables.contains(f.toUpper())) {
            l->setProperty("field", f.toUpper());
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
        if (!labels.contains(f.toUpper()))
            labels.insert(f.toUpper(), l);
        grid->addWidget(l, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(control, i % perColumn, (i / perColumn) * 2 + 1);
        ++i;
    }
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(perColumn, 1);
    Pagina->addTab(w, caption);
    return w;
}

QStringList TEstoqueCadastro::listedFields(const QString& tab)
{
    if (tab == u"Complemento"_s)
        return {u"ESTOQUEEXTRA1"_s, u"ESTOQUEEXTRA2"_s, u"ESTOQUEEXTRA3"_s};
    if (tab == u"PgCinelar"_s)
        return {u"CATEGORIA"_s, u"ESTOQUEEXTRA1"_s, u"ESTOQUEEXTRA2"_s, u"ESTOQUEEXTRA3"_s};
    if (tab == u"PgRuzavir"_s)
        return {u"IMPRESSORARUZAVIR"_s, u"IMPRESSORARUZAVIRREDE"_s};
    return {};
}

void TEstoqueCadastro::fillList(QLineEdit* edit)
{
    QComboBox* list = fieldLists.value(edit);
    if (!list)
        return;
    const QString field = edit->property("field").toString();
    const QString kept = edit->text();
    QStringList items;
    if (field.startsWith(u"IMPRESSORARUZAVIR"_s)) {
        items << u"    "_s << print::installedPrinters();
    } else {
        const bool category = field == u"CATEGORIA"_s;
        const QString table = category ? u"categoria"_s : u"extra"_s + field.right(1);
        const QString column = category ? u"Categoria"_s : u"Descricao"_s;
        db::Query values(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(values, hub_.ZivaraRede,
                                         u"select distinct "_s + column + u" from "_s + table + u" order by "_s + column, false))
            for (values.first(); !values.eof(); values.next())
                items << values.field(0).asString();
    }
    const bool showing = showingRow_;
    showingRow_ = true;  // refilling is no change of the product
    list->clear();
    list->addItems(items);
    edit->setText(kept);
    showingRow_ = showing;
}

void TEstoqueCadastro::buildTabs()
{
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(u"Pagina"_s);
    const auto split = [](const char* list) { return QString::fromLatin1(list).split(u' '); };
    fieldTab(u"PgCinelar"_s, u"&0 - Cinelar"_s,
             split("UNIDADE TIPOPRODUTO LOCALIZACAO DETALHADA PRECOVENDA PRECOPROMOCAO PRECOREVENDA PRECOPROMOCAOREVENDA "
                   "ANOPRODUCAO MIDIA DURACAO IDIOMA PAIS ATORES TITULOORIGINAL LEGENDA CATEGORIA SUBGRUPO ESTOQUEEXTRA1 "
                   "ESTOQUEEXTRA2 ESTOQUEEXTRA3 FORNECEDOR GRUPO"));
    fieldTab(u"Complemento"_s, u"1 - Dados Complementares"_s,
             split("PESO TIPOPRODUTO ESTOQUEEXTRA1 ESTOQUEEXTRA2 ESTOQUEEXTRA3 PRECOCOMPRA PRECOCUSTO CUSTOMEDIO "
                   "PRECOCUSTOANTIGO PRECOVENDA PRECOVENDAANTIGO PRECOPROMOCAO PRECOREVENDA PRECOPROMOCAOREVENDA PRECOMINIMO "
                   "MARGEMLUCRO MARGEMLUCROREVENDA COMISSAOPRODUTO COMISSAOVALORPRODUTO CODBARRA VALIDADE ATUALIZADO "
                   "LOCALIZACAO OBSERVACAO EMBALAGEM DETALHADA GRUPO SUBGRUPO UNIDADE FORNECEDOR"));
    fieldTab(u"PgFiscal"_s, u"2 - Fiscal"_s,
             split("TRIBUTARIA CLASSIFICACAOFISCAL REDUCAOBASE COBRARICMS COBRARICMSSUBSTITUICAO ICMS BASECALCULOICMSFIXA "
                   "IPI NATUREZA CODIGOIMPFISCAL MVA INDIC_ARREDONDAMENTO INDIC_PRODUCAO NCM"));
    fieldTab(u"PgAdicional"_s, u"3 - Foto"_s, split("DESCRICAOETIQUETA"));
    fieldTab(u"TabSheet1"_s, u"4 - Home Page"_s, split("RESUMO DESCRITIVA"));
    buildCalculatorTab(fieldTab(u"CalcularPreco"_s, u"5 - Calcular Preço"_s,
                                split("PRECOCOMPRA PRECOCUSTO CUSTOOPERACIONAL CUSTOFRETE COMISSAOPRODUTO CREDITOICMS "
                                      "DEBITOICMS IMPOSTOS IPI VALORADICIONAL MARGEMLUCRO MARGEMLUCROREVENDA PIS COFINS "
                                      "PRECOVENDA PRECOREVENDA")));
    {
        auto* w = new QWidget(Pagina);
        w->setObjectName(u"PgCotacao"_s);
        auto* grid = new QTableView(w);
        grid->setObjectName(u"DbgCotacao"_s);
        auto* m = new ui::QueryGridModel(this);
        m->bind(module->Cotacao, {{.field = u"FORNECEDOR"_s, .title = u"Fornecedor [ F3 ]"_s}, {.field = u"DATA"_s, .title = u"Data"_s},
                                  {.field = u"PESO"_s, .title = u"Peso"_s}, {.field = u"PRECOVENDA"_s, .title = u"Preço"_s},
                                  {.field = u"NOTA"_s, .title = u"Nota"_s}, {.field = u"TAMANHO"_s, .title = u"Tamanho"_s},
                                  {.field = u"PRECOTONELADA"_s, .title = u"R$ Tonelada"_s}, {.field = u"QTDE"_s, .title = u"Qtde"_s},
                                  {.field = u"CUSTOLIQUIDO"_s, .title = u"Custo Líquido"_s},
                                  {.field = u"CUSTOBRUTO"_s, .title = u"Custo Bruto"_s}});
        grid->setModel(m);
        grid->installEventFilter(this);
        using namespace ui::layout;
        Column{grid}.attachTo(w);
        Pagina->addTab(w, u"6 - Cotação"_s);
        setProperty("cotacaoModel", QVariant::fromValue<QObject*>(m));
    }
    fieldTab(u"PgRuzavir"_s, u"7 - Ruzavir"_s,
             split("IMPRESSORARUZAVIR IMPRESSORARUZAVIRREDE IMPRESSORARUZAVIRPAPEL TEMPOPREPARO EMPRESABAIXA"));
    auto* formulas = new QWidget(Pagina);
    formulas->setObjectName(u"PgFormula"_s);
    buildFormulaTab(formulas);
    Pagina->addTab(formulas, u"8 - Fórmula Personalizada"_s);
    {
        auto* w = new QWidget(Pagina);
        w->setObjectName(u"PgComissao"_s);
        auto* grid = new QTableView(w);
        grid->setObjectName(u"DbgComissao"_s);
        auto* m = new ui::QueryGridModel(this);
        m->bind([this] { return &module->VendedorCom; });
        grid->setModel(m);
        grid->installEventFilter(this);
        using namespace ui::layout;
        Column{grid}.attachTo(w);
        Pagina->addTab(w, u"9 - Comissão Vendedor"_s);
        setProperty("comissaoModel", QVariant::fromValue<QObject*>(m));
    }
    // The tab "3 - Foto" and the restaurant tab serve their modules.
    const QString moduleName = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo);
    Pagina->setTabVisible(Pagina->indexOf(findChild<QWidget*>(u"PgRuzavir"_s)),
                          moduleName == u"RUZAVIR"_s || moduleName == u"REZORU RO ZOVED"_s);
    Pagina->setCurrentIndex(0);
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PaginaChange(); }); });
}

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
        const QString $ = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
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
    const shell::cfg::TextSetting stored[] = {shell::cfg::FormulaCalculo, shell::cfg::FormulaCalculoPro,
                                              shell::cfg::FormulaCalculoProRev};
    for (int i = 0; i < 3; ++i) {
        auto* w = new QWidget(pages);
        MemoFormula[i] = new QPlainTextEdit(w);
        MemoFormula[i]->setObjectName(QString::fromLatin1(list[i].memo));
        MemoFormula[i]->setPlainText(shell::cfg::text(hub_.settings, stored[i]));
        auto* transformed = new QPlainTextEdit(w);
        transformed->setObjectName(QString::fromLatin1(list[i].transformed));
        transformed->setReadOnly(true);
        QPushButton* test = ui::button(w, u"TestarFormula"_s + QString::number(i), u"Testar Fórmula"_s, Qt::NoFocus);
        QPushButton* save = ui::button(w, u"GravarFormula"_s + QString::number(i), u"Salvar"_s, Qt::NoFocus);
        const auto kind = PriceFormula(i);
        connect(test, &QPushButton::clicked, this, [this, kind] { ui::runGuarded([&] { TestarFormulaClick(kind, true); }); });
        connect(save, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GravarFormulaClick(); }); });
        auto* row = new QHBoxLayout;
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
        static_cast<QBoxLayout*>(w->layout())->addLayout(row);
        pages->addTab(w, QString::fromUtf8(list[i].caption));
    }
    auto* help = new QPlainTextEdit(pages);
    help->setObjectName(u"MemoPersona"_s);
    help->setReadOnly(true);
    help->setFont(QFont(u"Courier New"_s, 9));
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

void TEstoqueCadastro::setCaption(const char* field, const QString& text)
{
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() && l->buddy()->property("field").toString() == QLatin1String(field))
            l->setText(text);
}

void TEstoqueCadastro::currencyCaptions()
{
    const QString money = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    setCaption("PRECOCOMPRA", money + u" Compra"_s);
    setCaption("PRECOCUSTO", money + u" Custo"_s);
    setCaption("CUSTOMEDIO", money + u" Custo Médio"_s);
    setCaption("COMISSAOVALORPRODUTO", u"Com em "_s + money);
    titleListByCaptions();
}

void TEstoqueCadastro::AssimilaConfiguracao()
{
    const QString money = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    const std::pair<const char*, SellingPrice> prices[] = {{"PRECOVENDA", SellingPrice::Venda},
                                                           {"PRECOPROMOCAO", SellingPrice::Promocao},
                                                           {"PRECOREVENDA", SellingPrice::Revenda},
                                                           {"PRECOPROMOCAOREVENDA", SellingPrice::PromocaoRevenda}};
    const bool dollar = !shell::cfg::isOn(hub_, shell::cfg::networkOption::ConverterDolar);
    const std::pair<const char*, const char*> dollarNames[] = {{"PRECOVENDA", "US$ Venda"},
                                                               {"PRECOPROMOCAO", "US$ Promoção"},
                                                               {"PRECOREVENDA", "US$ Revenda"},
                                                               {"PRECOPROMOCAOREVENDA", "US$ Promo Revenda"}};
    for (int i = 0; i < 4; ++i) {
        QString name = dollar ? QString::fromUtf8(dollarNames[i].second) : priceDisplayName(hub_, prices[i].second);
        if (name == money + u" Venda"_s)
            name = money + u" &Venda"_s;
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() && l->buddy()->property("field").toString() == QLatin1String(prices[i].first))
                l->setText(name);
    }
    // Purchase and cost follow the dollar table too; a new screen puts the
    // currency symbol back on them afterwards (currencyCaptions), so they
    // read "US$" only once the configuration panel has applied it.
    for (const char* f : {"PRECOCOMPRA", "PRECOCUSTO"})
        setCaption(f, (dollar ? u"US$"_s : money) + (qstrcmp(f, "PRECOCOMPRA") == 0 ? u" Compra"_s : u" Custo"_s));
    const shell::cfg::TextSetting extraNames[] = {shell::cfg::NomeExtra1, shell::cfg::NomeExtra2, shell::cfg::NomeExtra3};
    for (int i = 1; i <= 3; ++i) {
        const QString named = shell::cfg::text(hub_.settings, extraNames[i - 1]);
        if (!named.isEmpty())
            findChild<QLabel*>(u"LbExtra%1Filtro"_s.arg(i))->setText(named);
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() && l->buddy()->property("field").toString() == u"ESTOQUEEXTRA"_s + QString::number(i)) {
                if (!named.isEmpty())
                    l->setText(named);
                l->setToolTip(u"Click aqui para Editar a Tabela de "_s + l->text().trimmed());
            }
    }
    const std::pair<const char*, const char*> hints[] = {
        {"GRUPO", "Click aqui para Editar a Tabela de Grupo"},
        {"SUBGRUPO", "Click aqui para Editar a Tabela de Sub Grupo"},
        {"UNIDADE", "Click aqui para Editar a Tabela de Unidades"},
        {"TRIBUTARIA", "Click aqui para Editar a Tabela de Situação Tributária"},
        {"NATUREZA", "Click aqui para Editar a Tabela de Natureza da Operação"},
        {"FORNECEDOR", "Click aqui para Editar a Tabela de Fornecedor"},
        {"EMPRESABAIXA", "Click aqui para Editar a Tabela de Empresa"}};
    for (const auto& [field, hint] : hints)
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() && l->buddy()->property("field").toString() == QLatin1String(field))
                l->setToolTip(QString::fromUtf8(hint));
    titleListByCaptions();
}

void TEstoqueCadastro::titleListByCaptions()
{
    // The list's titles are the fields' captions, currency names included,
    // each column wide enough for its whole title.
    // (Measured in bold: the sort mark draws its title so.)
    QHeaderView* titles = DbgEstoque->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = labelCaption(model->fieldName(c).toUpper());
        model->setHeaderData(c, Qt::Horizontal, title, Qt::DisplayRole);
        const int wanted = metrics.horizontalAdvance(title) + 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
        if (titles->sectionSize(c) < wanted)
            titles->resizeSection(c, wanted);
    }
}

// ------------------------------------------------------------------ opening

void TEstoqueCadastro::prepare()
{
    const bool mayAlter = hub_.rights().UserHasRight(u"EstAlterarEstoque"_s);
    QStringList open;
    if (hub_.rights().UserHasRight(u"EstAlterarPreco"_s))
        open << kPriceFields;
    if (hub_.rights().UserHasRight(u"estalterarminimo"_s))
        open << u"MINIMO"_s;
    module->setAlterationDenied(!mayAlter, open);
    buttons.value(u"Excluir"_s)->setVisible(hub_.rights().UserHasRight(u"EstExcluirEstoque"_s));
    buttons.value(u"Incluir"_s)->setVisible(hub_.rights().UserHasRight(u"EstIncluirEstoque"_s));
    buttons.value(u"Imprimir"_s)->setVisible(hub_.rights().UserHasRight(u"EstImprimirEstoque"_s));
    buttons.value(u"Alterar"_s)->setEnabled(mayAlter);
    buttons.value(u"Config"_s)->setEnabled(hub_.rights().UserHasRight(u"estoqueconfigestoque"_s));
    const bool costs = hub_.rights().UserHasRight(u"VerCustos"_s);
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (!kCostFields.contains(e->property("field").toString()))
            continue;
        e->setVisible(costs);
        for (QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == e)
                l->setVisible(costs);
    }
    // A minimum price worked out from the cost is the program's own.
    if (shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PercentualMenorPreco)) != 0) {
        for (QLineEdit* e : findChildren<QLineEdit*>())
            if (e->property("field").toString() == u"PRECOMINIMO"_s) {
                e->setReadOnly(true);
                e->setProperty("noFocusColours", true);
                e->setStyleSheet(u"background-color: rgb(192,192,192);"_s);
                e->setFocusPolicy(Qt::NoFocus);
            }
    }
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s;
    CbEmpresaEstoque->setVisible(multi);
    reloadList();
    const int companyColumn = model->columnOf(u"EMPRESA"_s);
    if (companyColumn >= 0)
        DbgEstoque->setColumnHidden(companyColumn, !multi);
    shell::ColorGridTitles(DbgEstoque, ui::clMaroon, ui::clWhite, multi ? 1 : 0);
}

void TEstoqueCadastro::reloadList()
{
    ProductWaitCursor wait(this);
    if (totalEstoque_ <= 100) {
        module->openProducts(SqlEstoqueInicial);
        setWindowTitle(kCaption + QString::number(module->Estoque.recordCount()) + u" Registro(s)"_s);
    } else if (SqlEstoqueInicial.contains(u"limit"_s, Qt::CaseInsensitive)) {
        module->openProducts(u"select "_s + camposEstoque() + u" from estoque order by atualizado desc limit 0,100"_s);
        setWindowTitle(kCaption + QString::number(totalEstoque_) + u" Registro(s) Mostrado últimos 100 - Use Filtro"_s);
    } else {
        module->openProducts(SqlEstoqueInicial);
        setWindowTitle(kCaption + u"Registro Específico"_s);
    }
    model->reload();
    showRow();
    if (!module->Estoque.isEmpty())
        DbgEstoque->setCurrentIndex(model->index(module->Estoque.recNo() - 1, 0));
}

namespace {
// The open register, reloaded and brought forward (null), or a new one.
TEstoqueCadastro* openRegister(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    TEstoqueCadastro* screen = shell::Screens::openSingle<TEstoqueCadastro>(
        [&] {
            auto* s = new TEstoqueCadastro(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    if (created)
        return screen;
    ui::runGuarded([&] { screen->reloadList(); });
    screen->raise();
    screen->activateWindow();
    return nullptr;
}
} // namespace

void TEstoqueCadastro::Mostrar(shell::HubContext& hub, QWidget* parent)
{
    TEstoqueCadastro* screen = openRegister(hub, parent);
    if (!screen)
        return;
    screen->prepare();
    screen->show();
    screen->DbgEstoque->setFocus();
}

void TEstoqueCadastro::MostrarProduto(shell::HubContext& hub, const QString& company, const QString& code, QWidget* parent)
{
    TEstoqueCadastro* screen = openRegister(hub, parent);
    if (!screen)
        return;
    QString where = u" where codigo="_s + db::quote(code);
    if (!company.isEmpty())
        where += u" and empresa="_s + db::quote(company);
    screen->SqlEstoqueInicial = u"select "_s + camposEstoque() + u" from estoque"_s + where;
    screen->prepare();
    if (company.isEmpty()) {
        screen->show();
        return;
    }
    screen->selectTab(u"5 - Calcular Preço"_s);
    screen->focusEdit(u"5 - Calcular Preço"_s, u"CalcularPrecoPRECOCUSTO"_s);
    screen->exec();
}

// ------------------------------------------------------------------ rows

void TEstoqueCadastro::showRow()
{
    showingRow_ = true;
    const db::Query& q = module->Estoque;
    const bool any = q.isOpen() && q.currentRow();
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        const QString field = e->property("field").toString();
        if (field.isEmpty())
            continue;
        const QString text = any ? productValueText(q, field) : QString();
        if (e->text() != text)
            e->setText(text);
    }
    if (any && activeTab() == u"7 - Ruzavir"_s)
        ColocaImagem(q.textOf(u"IMFAST"_s).isEmpty() ? -1 : q.textOf(u"IMFAST"_s).toInt());
    if (any && activeTab() == u"3 - Foto"_s)
        loadPhotoTab();
    if (any) {
        const QModelIndex current = DbgEstoque->currentIndex();
        const int row = q.recNo() - 1;
        if (current.isValid() && current.row() != row)
            DbgEstoque->setCurrentIndex(model->index(row, current.column()));
    }
    showingRow_ = false;
}

QVariant TEstoqueCadastro::cellRule(int row, int column, int role) const
{
    if (row < 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
        return {};
    const db::Query& q = module->Estoque;
    const QString field = model->fieldName(column).toUpper();
    const auto number = [&](const char* name) { return shell::ParseFloatText(model->text(row, model->columnOf(QLatin1String(name)))); };
    const auto textOf = [&](const char* name) { return model->text(row, model->columnOf(QLatin1String(name))); };
    std::optional<QColor> back, fore;
    if ((row + 1) % 2 == 0)
        back = QColor(223, 239, 255);
    if (field == u"SALDO"_s)
        back = QColor(192, 192, 192);
    const QString kind = textOf("TIPOPRODUTO");
    for (const KindColour& k : kKindColours)
        if (kind == QString::fromUtf8(k.kind)) {
            back = k.back;
            fore = k.fore;
        }
    if (textOf("ATIVO") != u"S"_s) {
        back = QColor(255, 255, 128);
        fore = QColor(Qt::black);
    }
    if (field == u"SALDO"_s) {
        const double balance = number("SALDO");
        if (number("MINIMO") > balance) {
            back = QColor(Qt::white);
            fore = QColor(255, 0, 0);
        }
        if (balance < 0) {
            back = QColor(255, 0, 0);
            fore = QColor(Qt::white);
        }
    }
    (void)q;
    if (role == Qt::BackgroundRole && back)
        return *back;
    if (role == Qt::ForegroundRole && fore)
        return *fore;
    return {};
}

// ------------------------------------------------------------------ toolbar

void TEstoqueCadastro::IncluirClick()
{
    module->Incluir();
    model->reload();
    DbgEstoque->setCurrentIndex(model->index(module->Estoque.recNo() - 1, std::max(0, model->columnOf(u"CODIGO"_s))));
    showRow();
}

void TEstoqueCadastro::GravarClick()
{
    // What is being typed is taken first: the toolbar takes no focus.
    ui::takeTypedText(this);
    if (!editing(module->Estoque))
        return;
    module->Gravar();
    model->reload();
    showRow();
}

void TEstoqueCadastro::CancelarClick()
{
    module->Cancelar();
    model->reload();
    showRow();
}

void TEstoqueCadastro::AlterarClick()
{
    module->Alterar(true);
    model->refreshCurrent();
}

void TEstoqueCadastro::ExcluirClick()
{
    if (!module->Estoque.isOpen() || module->Estoque.isEmpty())
        return;
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
        && !shell::askYes(u", Deseja Excluir este Registro ?"_s))
        return;
    module->Excluir();
    model->reload();
    showRow();
}

void TEstoqueCadastro::selectTab(const QString& caption)
{
    for (int i = 0; i < Pagina->count(); ++i)
        if (Pagina->tabText(i) == caption)
            Pagina->setCurrentIndex(i);
}

void TEstoqueCadastro::PaginaChange()
{
    const QString tab = activeTab();
    if (tab == u"3 - Foto"_s) {
        if (auto r = ProductRules(hub_).checkPhotoTab(module->Estoque)) {
            showRefusal(*r, this);
            ui::quietAbort();
        }
        loadPhotoTab();
    } else if (tab == u"7 - Ruzavir"_s) {
        ColocaImagem(module->Estoque.isOpen() && module->Estoque.currentRow() ? module->Estoque.textOf(u"IMFAST"_s).toInt() : -1);
    } else if (tab == u"6 - Cotação"_s) {
        module->MontaCotacao();
        static_cast<ui::QueryGridModel*>(property("cotacaoModel").value<QObject*>())->reload();
    } else if (tab == u"9 - Comissão Vendedor"_s) {
        module->MontaComissao();
        static_cast<ui::QueryGridModel*>(property("comissaoModel").value<QObject*>())->reload();
    }
}

// ------------------------------------------------------------------ filter

QString TEstoqueCadastro::chosenBalance() const
{
    for (QRadioButton* r : saldoChoices)
        if (r->isChecked())
            return r->text();
    return u"Todos os Tipos"_s;
}

QString TEstoqueCadastro::minimumFilter() const
{
    if (WhereEstoque_.isEmpty())
        return {};
    const QString balance = chosenBalance();
    return balance == u"Abaixo do Mínimo"_s || balance == u"Saldo = Mínimo"_s ? balance : QString();
}

void TEstoqueCadastro::FiltroOffClick()
{
    module->Cancelar();
    for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"})
        buttons.value(QString::fromLatin1(name))->setEnabled(false);
    PnFiltro->adjustSize();
    const bool cinelar = FiltroPaginas->currentWidget()->objectName() == u"PgFiltroCinelar"_s;
    shell::ShowCenteredPanel(PnFiltro, filterEdits.value(cinelar ? u"CodigoCinelar"_s : u"CodigoFiltro"_s), width(), height(),
                             true);
    PnFiltro->raise();
}

void TEstoqueCadastro::SaidaObjetosClick()
{
    PnFiltro->hide();
    for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"}) {
        QPushButton* b = buttons.value(QString::fromLatin1(name));
        b->setEnabled(!b->isHidden());
    }
    buttons.value(u"Alterar"_s)->setEnabled(hub_.rights().UserHasRight(u"EstAlterarEstoque"_s));
    DbgEstoque->setFocus();
}

void TEstoqueCadastro::FiltroSigaClick()
{
    if (FiltroPaginas->currentWidget()->objectName() == u"PgFiltroCinelar"_s) {
        // The video shop's tab fills the general fields it shares.
        const std::pair<const char*, const char*> shared[] = {
            {"CodigoCinelar", "CodigoFiltro"}, {"CodigoFabricaCinelar", "CodigoFabricaFiltro"},
            {"DescricaoCinelar", "DescricaoFiltro"}, {"GeneroCinelar", "SubGrupoFiltro"}, {"GrupoCinelar", "GrupoFiltro"},
            {"DistribuidoraCinelar", "FornecedorFiltro"}, {"DiretorCinelar", "Extra1Filtro"},
            {"TematicaCinelar", "Extra2Filtro"}, {"ProdutoraCinelar", "Extra3Filtro"}};
        for (const auto& [from, to] : shared) {
            const QString name = QString::fromLatin1(from);
            const QString text = cinelarCombos.contains(name) ? cinelarCombos.value(name)->currentText()
                                                              : filterEdits.value(name)->text();
            filterEdits.value(QString::fromLatin1(to))->setText(text);
        }
    }
    ProductFilterFields f;
    f.tituloOriginal = filterEdits.value(u"TituloOriginalCinelar"_s)->text();
    f.categoria = cinelarCombos.value(u"CategoriaCinelar"_s)->currentText();
    f.anoProducao = filterEdits.value(u"AnoProducaoCinelar"_s)->text();
    f.midia = filterEdits.value(u"MidiaCinelar"_s)->text();
    f.legenda = filterEdits.value(u"LegendaCinelar"_s)->text();
    f.localCinelar = filterEdits.value(u"LocalCinelar"_s)->text();
    f.method = ComoFiltrar->currentIndex() < 0 ? QString() : ComoFiltrar->currentText();
    const auto text = [this](const char* name) { return filterEdits.value(QString::fromLatin1(name))->text(); };
    f.codigo = text("CodigoFiltro").toUpper();
    f.descricao = text("DescricaoFiltro").toUpper();
    f.codigoFabrica = text("CodigoFabricaFiltro");
    f.fornecedor = text("FornecedorFiltro").trimmed();
    for (const QString& line : FornecedorLista->toPlainText().split(u'\n', Qt::SkipEmptyParts))
        f.fornecedores << line.trimmed();
    f.tipoProduto = FiltroTipo->currentText();
    f.localizacao = text("LocalFiltro");
    for (int i = 0; i < 3; ++i) {
        f.extra[i] = text(QStringLiteral("Extra%1Filtro").arg(i + 1).toLatin1().constData());
        f.extraCaption[i] = findChild<QLabel*>(u"LbExtra%1Filtro"_s.arg(i + 1))->text();
    }
    f.pesavel = FiltroPesavel->currentText();
    f.ativo = FiltroAtivo->currentText();
    f.promocao = FiltroPromocao->isChecked();
    f.saldo = chosenBalance();
    f.companiesShown = !CbEmpresaEstoque->isHidden();
    for (int i = 0; i < CbEmpresaEstoque->count(); ++i) {
        f.companies << CbEmpresaEstoque->item(i)->text();
        if (CbEmpresaEstoque->item(i)->checkState() == Qt::Checked)
            f.checkedCompanies << CbEmpresaEstoque->item(i)->text();
    }
    f.grupo = text("GrupoFiltro");
    f.subgrupo = text("SubGrupoFiltro");
    f.atualizadoInicio = text("AtualizadoInicio");
    f.atualizadoFim = text("AtualizadoFim");
    f.compraInicio = text("CompraInicio");
    f.compraFim = text("CompraFim");
    // The amounts are checked before anything is filtered.
    const std::tuple<const char*, const char*, std::optional<double>*> amounts[] = {
        {"VendaMenor", "O Menor Valor do Preço de Venda", &f.vendaMenor},
        {"VendaMaior", "O Maior Valor do Preço de Venda", &f.vendaMaior},
        {"CompraMenor", "O Menor Valor do Preço de Compra", &f.compraMenor},
        {"CompraMaior", "O Maior Valor do Preço de Compra", &f.compraMaior}};
    for (const auto& [name, label, target] : amounts) {
        QLineEdit* e = filterEdits.value(QString::fromLatin1(name));
        if (e->text().trimmed().isEmpty())
            continue;
        shell::ValidateAmountText(e->text().trimmed(), QString::fromUtf8(label), e);
        double v = 0;
        shell::TryTextToFloat(e->text().trimmed(), v);
        *target = v;
    }
    ProductWaitCursor wait(this);
    const ProductFilterCondition c = buildProductFilter(f);
    WhereEstoque_ = c.where;
    LegendaFiltro = c.legend;
    buttons.value(u"FiltroOn"_s)->setVisible(!WhereEstoque_.isEmpty());
    buttons.value(u"FiltroOff"_s)->setVisible(WhereEstoque_.isEmpty());
    module->openProducts(u"select "_s + camposEstoque() + u" from estoque "_s + WhereEstoque_ + u" order by "_s + OrdemEstoque);
    module->Estoque.setFiltered(!minimumFilter().isEmpty());
    model->reload();
    shell::ColorGridTitles(DbgEstoque, ui::clMaroon, ui::clWhite, std::max(0, model->columnOf(OrdemEstoque)));
    setWindowTitle(kCaption + QString::number(module->Estoque.recordCount()) + u" Itens"_s);
    showRow();
    SaidaObjetosClick();
}

void TEstoqueCadastro::CancelaFiltroClick()
{
    WhereEstoque_.clear();
    module->openProducts(u"select "_s + camposEstoque() + u" from estoque order by "_s + OrdemEstoque);
    module->Estoque.setFiltered(false);
    model->reload();
    shell::ColorGridTitles(DbgEstoque, ui::clMaroon, ui::clWhite, std::max(0, model->columnOf(OrdemEstoque)));
    setWindowTitle(kCaption + QString::number(module->Estoque.recordCount()) + u" Itens"_s);
    buttons.value(u"FiltroOn"_s)->hide();
    buttons.value(u"FiltroOff"_s)->show();
    showRow();
    SaidaObjetosClick();
}

void TEstoqueCadastro::LimpaCamposClick()
{
    for (const char* name : {"CodigoFiltro", "DescricaoFiltro", "FornecedorFiltro", "GrupoFiltro", "SubGrupoFiltro",
                             "LocalFiltro", "CodigoFabricaFiltro", "VendaMenor", "VendaMaior", "CompraMenor", "CompraMaior",
                             "CompraInicio", "CompraFim"})
        filterEdits.value(QString::fromLatin1(name))->clear();
    FornecedorLista->clear();
    FiltroTipo->setCurrentIndex(0);
    saldoChoices.at(3)->setChecked(true);
    FiltroPesavel->setCurrentIndex(-1);
    FiltroAtivo->setCurrentIndex(0);
    if (FiltroPaginas->currentWidget()->objectName() == u"PgFiltroCinelar"_s) {
        for (const char* name : {"CodigoCinelar", "CodigoFabricaCinelar", "DescricaoCinelar", "TituloOriginalCinelar",
                                 "AnoProducaoCinelar", "MidiaCinelar", "LegendaCinelar", "LocalCinelar"})
            filterEdits.value(QString::fromLatin1(name))->clear();
        for (QComboBox* c : std::as_const(cinelarCombos))
            c->setCurrentIndex(-1);
    }
}

// ------------------------------------------------------------------ calculators

void TEstoqueCadastro::CalcularPrecoClick(int calculator)
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || q.isEmpty())
        return;
    const CalculatedPrices prices = calculator == 1 ? calculatePrice1(priceInputsOf(q)) : calculatePrice2(priceInputsOf(q));
    if (auto r = ProductRules(hub_).checkCalculatedPrices(prices, fieldOfCaption(prices.refusedField))) {
        showRefusal(*r, this);
        ui::quietAbort();
    }
    // Any pending change is saved first, with its own checks.
    if (editing(q))
        module->Gravar();
    module->Alterar(true);
    if (prices.venda)
        q.fieldByName(u"PRECOVENDA"_s).setAsFloat(*prices.venda);
    if (prices.revenda)
        q.fieldByName(u"PRECOREVENDA"_s).setAsFloat(*prices.revenda);
    try {
        module->Gravar();
    } catch (const ui::QuietAbort&) {
        model->refreshCurrent();
        showRow();
        throw;
    }
    model->reload();
    showRow();
}

void TEstoqueCadastro::GravarFormulaClick()
{
    const shell::cfg::TextSetting stored[] = {shell::cfg::FormulaCalculo, shell::cfg::FormulaCalculoPro,
                                              shell::cfg::FormulaCalculoProRev};
    QString texts[3];
    for (int i = 0; i < 3; ++i)
        texts[i] = normalizedPriceFormula(MemoFormula[i]->toPlainText());
    hub_.sql().ExecNetworkSql(u"update configgr set FormulaCalculo="_s + db::quote(texts[0]) + u",FormulaCalculoPro="_s
                              + db::quote(texts[1]) + u",FormulaCalculoProRev="_s + db::quote(texts[2]));
    for (int i = 0; i < 3; ++i) {
        shell::cfg::setText(hub_.settings, stored[i], texts[i]);
        MemoFormula[i]->setPlainText(texts[i]);
    }
}

void TEstoqueCadastro::TestarFormulaClick(PriceFormula formula, bool save)
{
    if (save)
        GravarFormulaClick();
    const shell::cfg::TextSetting stored[] = {shell::cfg::FormulaCalculo, shell::cfg::FormulaCalculoPro,
                                              shell::cfg::FormulaCalculoProRev};
    const char* const transformedNames[] = {"Transformado", "TransformadoPro", "TransformadoProRev"};
    const int i = int(formula);
    const bool any = module->Estoque.isOpen() && module->Estoque.currentRow();
    const FormulaResult r = evaluatePriceFormula(formula, shell::cfg::text(hub_.settings, stored[i]),
                                                 any ? priceInputsOf(module->Estoque) : PriceInputs{});
    findChild<QPlainTextEdit*>(QString::fromLatin1(transformedNames[i]))->setPlainText(r.transformed);
    const int decimals = shell::MoneyDecimals();
    switch (formula) {
    case PriceFormula::VendaRevenda:
        Resultado[0]->setText(shell::FormatNumberText(r.value, decimals));
        Resultado[1]->setText(r.revenda ? shell::FormatNumberText(*r.revenda, decimals) : QString());
        Resultado[0]->setProperty("value", r.value);
        Resultado[1]->setProperty("value", r.revenda.value_or(0));
        break;
    case PriceFormula::Promocao:
    case PriceFormula::PromocaoRevenda:
        Resultado[i + 1]->setText(shell::FormatNumberText(r.value, decimals));
        Resultado[i + 1]->setProperty("value", r.value);
        break;
    }
}

void TEstoqueCadastro::FormulaPersonalizadaClick()
{
    db::Query& q = module->Estoque;
    if (!q.isOpen() || q.isEmpty())
        return;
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
    if (!any)
        return;
    const QString recno = q.textOf(u"RECNO"_s);
    for (int i = 0; i < 4; ++i)
        if (values[i] > 0)
            hub_.sql().ExecNetworkSql(u"update estoque set "_s + QString::fromLatin1(kFormulaColumns[i]) + u"='"_s
                                      + shell::FormatSqlFloat(values[i]) + u"' where recno="_s + db::quote(recno));
    const int at = q.recNo();
    module->openProducts(q.sql);
    q.moveTo(at);
    model->reload();
    showRow();
}

// ------------------------------------------------------------------ keys

namespace {
// The fields where a full stop is the decimal comma.
const QStringList kDecimalFields = {u"PRECOCOMPRA"_s, u"PRECOVENDA"_s, u"PRECOREVENDA"_s, u"IPI"_s, u"PESO"_s,
                                    u"PRECOCUSTO"_s, u"PRECOPROMOCAO"_s, u"CUSTOMEDIO"_s, u"PRECOMINIMO"_s,
                                    u"PRECOPROMOCAOREVENDA"_s, u"MARGEMLUCRO"_s, u"COMISSAOVALORPRODUTO"_s};
} // namespace

bool TEstoqueCadastro::shortcutKey(int key)
{
    const std::tuple<int, const char*, const char*> keys[] = {
        {Qt::Key_0, "&0 - Cinelar", "CATEGORIA"},
        {Qt::Key_1, "1 - Dados Complementares", "ComplementoTIPOPRODUTO"},
        {Qt::Key_2, "2 - Fiscal", "PgFiscalTRIBUTARIA"},
        {Qt::Key_3, "5 - Calcular Preço", "CalcularPrecoPRECOCUSTO"},
        {Qt::Key_4, "6 - Cotação", "DbgCotacao"},
        {Qt::Key_5, "7 - Ruzavir", "IMPRESSORARUZAVIR"},
        {Qt::Key_6, "8 - Fórmula Personalizada", "MemoFormula"},
    };
    for (const auto& [k, tab, control] : keys)
        if (k == key && tabShown(QString::fromUtf8(tab))) {
            focusEdit(QString::fromUtf8(tab), QString::fromLatin1(control));
            return true;
        }
    if (key == Qt::Key_V && activeTab() == u"1 - Dados Complementares"_s)
        focusEdit({}, u"ComplementoPRECOVENDA"_s);
    return true;
}

void TEstoqueCadastro::entryLookup(QLineEdit* edit)
{
    // The product's lists on the data tab and the stock company's; the
    // filter panel's by control.
    const bool inFilter = PnFiltro->isAncestorOf(edit);
    const QString key = inFilter ? edit->objectName() : edit->property("field").toString();
    // A field shown on two pages (the video shop's and the general one)
    // offers its list on both.
    if (!inFilter && !edit->property("field").isValid())
        return;
    if (!inFilter && (edit->isReadOnly() || !module->Estoque.isOpen() || !module->Estoque.currentRow()))
        return;
    const EntryLookup* lookup = nullptr;
    for (const EntryLookup& l : kEntryLookups)
        if (key == QLatin1String(l.control))
            lookup = &l;
    if (!lookup)
        return;
    QString table = QString::fromLatin1(lookup->table), column = QString::fromLatin1(lookup->column), where;
    if (!inFilter && key == u"SUBGRUPO"_s) {
        // A group with its own subgroups lists only those.
        const QString group = module->Estoque.textOf(u"GRUPO"_s);
        if (!group.isEmpty()
            && !hub_.sql().LookupFieldValue(u"grusub"_s, hub_.ZivaraRede, u"grupo"_s, group, u"subgrupo"_s).isEmpty()) {
            table = u"grusub"_s;
            column = u"subgrupo"_s;
            where = u" where grupo="_s + db::quote(group);
        }
    }
    QWidget* next = nullptr;
    if (lookup->next) {
        const QString name = QString::fromLatin1(lookup->next);
        next = inFilter ? PnFiltro->findChild<QWidget*>(name) : nextOnPage(edit, name);
    }
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    shell::OpenComboLookup(hub_, table, QString::fromLatin1(lookup->database), column, where, edit->width(), below.x(),
                           below.y(), edit->height() * lookup->rows, edit, true, shell::FieldTarget{}, next);
}

QWidget* TEstoqueCadastro::nextOnPage(QLineEdit* edit, const QString& field) const
{
    // The field named to follow, on the page the user is typing in; where
    // that page does not show it, the next field of the page itself.
    QWidget* page = edit->parentWidget();
    if (qobject_cast<QComboBox*>(page))
        page = page->parentWidget();
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
        if (e->property("field").toString() == field)
            return e;
    const auto takesTyping = [page](QWidget* w) {
        auto* e = qobject_cast<QLineEdit*>(w);
        return e && page->isAncestorOf(e) && !e->isReadOnly() && e->isEnabled() && e->focusPolicy() != Qt::NoFocus;
    };
    QWidget* w = edit->parentWidget() != page ? edit->parentWidget() : edit;
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (takesTyping(n) && n != edit)
            return n;
    return nullptr;
}

void TEstoqueCadastro::captionClick(const QString& field, QLabel* caption)
{
    ui::WaitCursor wait;
    QLineEdit* edit = qobject_cast<QLineEdit*>(caption->buddy());
    if (field == u"FORNECEDOR"_s) {
        shell::Screens::open({hub_, u"TCadastroCliente.EditarFornecedor"_s, {QString(), QString(), u"M"_s}, this});
        return;
    }
    const QString table = kCaptionTables.value(field);
    const bool titled = field.startsWith(u"ESTOQUEEXTRA"_s) || field == u"CATEGORIA"_s;
    shell::OpenLookupTableEditor(hub_, table, titled ? caption->text() : QString(), edit);
    if (titled) {
        model->refreshCurrent();
        if (edit)
            fillList(edit);
        showRow();
    }
}

bool TEstoqueCadastro::f3Key(QObject* watched)
{
    auto* grid = qobject_cast<QTableView*>(watched);
    if (!grid)
        return false;
    auto* m = qobject_cast<ui::QueryGridModel*>(grid->model());
    const QString field = m ? m->fieldName(grid->currentIndex().column()).toUpper() : QString();
    if (grid == DbgEstoque && field == u"EMPRESA"_s) {
        // Choosing the company is no change of the product to confirm: the
        // question is set aside for this edit only.
        db::Query& q = module->Estoque;
        if (!q.isOpen() || !q.currentRow())
            return true;
        auto beforeEdit = std::move(q.events.beforeEdit);
        q.events.beforeEdit = nullptr;
        try {
            if (!editing(q))
                q.edit();
            shell::OpenF3Lookup(hub_, u"EmpresaV"_s, u"tmp"_s, u"Descricao"_s, {}, {}, u"Empresas do Grupo"_s, 110, 0, 0,
                                250, shell::FieldTarget{&q, u"EMPRESA"_s}, u"Descricao"_s, {}, nullptr, {}, true);
        } catch (...) {
            q.events.beforeEdit = std::move(beforeEdit);
            throw;
        }
        q.events.beforeEdit = std::move(beforeEdit);
        model->refreshCurrent();
        showRow();
        return true;
    }
    const bool quotation = grid->objectName() == u"DbgCotacao"_s && field == u"FORNECEDOR"_s;
    const bool commission = grid->objectName() == u"DbgComissao"_s && field == u"NOME"_s;
    if (!quotation && !commission)
        return false;
    db::Query* list = m->dataset();
    if (!list || !list->isOpen())
        return true;
    if (!editing(*list))
        list->isEmpty() ? list->append() : list->edit();
    shell::OpenF3Lookup(hub_, quotation ? u"Fornec"_s : u"vendedor"_s, u"zivararede"_s, u"Nome"_s, {}, {},
                        quotation ? u"Fornecedores"_s : u"Vendedores"_s, 100, 0, 0, 300,
                        shell::FieldTarget{list, m->fieldName(grid->currentIndex().column())}, u"Nome"_s, {}, nullptr, {},
                        true);
    m->refreshCurrent();
    const int next = quotation ? m->columnOf(u"DATA"_s) : m->columnOf(u"ComPer"_s);
    if (next >= 0)
        grid->setCurrentIndex(m->index(grid->currentIndex().row(), next));
    grid->setFocus();
    return true;
}

bool TEstoqueCadastro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        // A classification caption shows the product's value as the hint of
        // the field beside it.
        if (auto* caption = qobject_cast<QLabel*>(watched); caption && caption->property("field").isValid() && caption->buddy()
            && module->Estoque.isOpen() && module->Estoque.currentRow())
            caption->buddy()->setToolTip(module->Estoque.textOf(caption->property("field").toString()));
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* caption = qobject_cast<QLabel*>(watched); caption && caption->property("field").isValid()) {
            ui::runGuarded([&] { captionClick(caption->property("field").toString(), caption); });
            return true;
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (shell::clickReopensList(watched, event))
            ui::runGuarded([&] { entryLookup(edit); });
        if (event->type() == QEvent::FocusIn) {
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, ui::toQColor(ui::clInputFocus));
            edit->setPalette(p);
            // Not when the focus comes back from the list or the window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason)
                ui::runGuarded([&] { entryLookup(edit); });
        } else if (event->type() == QEvent::FocusOut) {
            edit->setPalette(QPalette());
            // The filter's dates are checked as they are left.
            if (PnFiltro->isVisible() && !edit->inputMask().isEmpty()) {
                QString digits = edit->text();
                if (!digits.remove(u'/').remove(u'_').trimmed().isEmpty())
                    ui::runGuarded([&] { shell::ValidateDateText(edit->text(), u"a Data"_s, edit); });
            }
        }
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Every key shows the keyboard's locks, Caps Lock and Num Lock included.
    shell::ShowKeyboardLocks(Status[1], Status[2]);
    if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
        bool consumed = false;
        ui::runGuarded([&] { consumed = f3Key(watched); });
        if (consumed)
            return true;
    }
    if (k->key() == Qt::Key_Escape && PnFiltro->isVisible()) {
        SaidaObjetosClick();
        return true;
    }
    if (k->key() == Qt::Key_Escape && PnSerie->isVisible()) {
        SaidaProdutosAssociadosClick();
        return true;
    }
    if (k->key() == Qt::Key_Escape && PnImprimir->isVisible()) {
        SaidaImprimirClick();
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && PnImprimir->isAncestorOf(w))
        return ui::Screen::eventFilter(watched, event);
    if (k->key() == Qt::Key_Escape && PnClonar->isVisible()) {
        SaidaCloneClick();
        return true;
    }
    if (watched == DbLocalFoto && k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
        const QString none;
        ui::runGuarded([&] { savePictures(nullptr, &none); });
        return true;
    }
    if ((watched == CbEmpresaClone || watched == CbEmpresaPreco) && k->key() == Qt::Key_Delete) {
        static_cast<QComboBox*>(watched)->setCurrentIndex(0);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && PnClonar->isAncestorOf(w))
        return ui::Screen::eventFilter(watched, event);
    if ((watched == FiltroPesavel || watched == FiltroTipo) && k->key() == Qt::Key_Delete) {
        // Delete takes the choice away.
        static_cast<QComboBox*>(watched)->setCurrentIndex(-1);
        return true;
    }
    if (auto* w = qobject_cast<QWidget*>(watched); w && PnFiltro->isAncestorOf(w))
        return ui::Screen::eventFilter(watched, event);
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier)
        return true;  // Ctrl+Delete never deletes a row, nor does any Ctrl key act
    if (mods == Qt::AltModifier) {
        ui::runGuarded([&] { shortcutKey(k->key()); });
        return true;
    }
    const bool inGrid = watched == DbgEstoque;
    const QString field = inGrid ? model->fieldName(DbgEstoque->currentIndex().column()).toUpper()
                                 : watched->property("field").toString();
    if (k->text() == u"."_s && (inGrid ? field == u"MINIMO"_s : kDecimalFields.contains(field))) {
        if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            e->insert(u","_s);
            return true;
        }
    }
    if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && fieldLists.contains(e) && !e->isReadOnly()) {
            ui::runGuarded([&] { typeValue(e->property("field").toString(), QString()); });
            return true;
        }
    }
    if (k->key() == Qt::Key_F1 && mods == Qt::NoModifier) {
        shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
        return true;
    }
    if (k->key() == Qt::Key_Tab && mods == Qt::NoModifier && inGrid && field == u"SALDO"_s) {
        // From the balance to the product's type.
        focusEdit(u"1 - Dados Complementares"_s, u"ComplementoTIPOPRODUTO"_s);
        return true;
    }
    if (k->key() == Qt::Key_Insert) {
        if (incluirVisible())
            ui::runGuarded([this] { IncluirClick(); });
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && inGrid) {
        const QModelIndex at = DbgEstoque->currentIndex();
        if (at.isValid() && at.column() < model->columnCount() - 2)
            DbgEstoque->setCurrentIndex(model->index(at.row(), at.column() + 1));
        else
            focusEdit(u"&0 - Cinelar"_s, u"CATEGORIA"_s);
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !inGrid) {
        // Enter stores the field and goes on to the next one.
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            emit e->editingFinished();
        focusNextChild();
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

// ------------------------------------------------------------------ ProductScreen

void TEstoqueCadastro::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 3)
        Status[panel]->setText(text);
}

void TEstoqueCadastro::focusGridColumn(const QString& field, bool takeFocus)
{
    const int column = model->columnOf(field);
    if (column >= 0)
        DbgEstoque->setCurrentIndex(model->index(std::max(0, module->Estoque.recNo() - 1), column));
    if (takeFocus)
        DbgEstoque->setFocus();
}

void TEstoqueCadastro::focusEdit(const QString& tab, const QString& control)
{
    if (!tab.isEmpty())
        selectTab(tab);
    QWidget* w = findChild<QWidget*>(control);
    if (!w)
        w = edits.value(control.toUpper());
    if (w) {
        w->setFocus();
        setProperty("focusedControl", w->objectName());
    }
}

QString TEstoqueCadastro::activeTab() const { return Pagina->tabText(Pagina->currentIndex()); }

bool TEstoqueCadastro::tabShown(const QString& tab) const
{
    for (int i = 0; i < Pagina->count(); ++i)
        if (Pagina->tabText(i) == tab)
            return Pagina->isTabVisible(i);
    return false;
}

// The screen may hold its controls in a scrolled area: a control is shown
// unless the screen hid it.
bool TEstoqueCadastro::incluirVisible() const { return !buttons.value(u"Incluir"_s)->isHidden(); }
bool TEstoqueCadastro::incluirEnabled() const { return buttons.value(u"Incluir"_s)->isEnabled(); }
bool TEstoqueCadastro::alterarEnabled() const { return buttons.value(u"Alterar"_s)->isEnabled(); }

bool TEstoqueCadastro::columnShown(const QString& field) const
{
    const int column = model->columnOf(field);
    return column >= 0 && !DbgEstoque->isColumnHidden(column);
}

void TEstoqueCadastro::setHint(const QString& control, const QString& text)
{
    if (QWidget* w = findChild<QWidget*>(control))
        w->setToolTip(text);
}

void TEstoqueCadastro::setWaitCursor(bool on)
{
    if (on && waitDepth_++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && waitDepth_ > 0 && --waitDepth_ == 0)
        QApplication::restoreOverrideCursor();
}

} // namespace stock::internal
