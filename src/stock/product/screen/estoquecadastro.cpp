/*
 * Shows the stock table as a grid over tabs of field edits and stores what is typed in either. The
 * data module holds the product query; a row change there runs showRow, which copies the current
 * record into the edits and puts the grid cursor on it. Typing goes the other way: a cell or an
 * edit hands its text to typeValue, which opens an edit in the data module if none is open and
 * then shows the row again. The flag showingRow_ separates the two directions, so that text the
 * screen writes itself is not stored as a change. A new screen must be built, then prepared with
 * the user's rights, then shown.
 */
#include "stock/product/screen/estoquecadastro.h"
#include "shell/components/registergrid.h"
#include "stock/product/screen/productcaptions.h"
#include "shell/components/calculadora.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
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

// Start of the window title. The code that opens a list appends the count or the kind of list, so
// the trailing space belongs to it.
const QString kProductRegisterCaption = u"Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  "_s;

QString camposEstoque()
{
    // One column list serves the queries that fill the register, so that the grid and the edits
    // find the same fields whichever query ran last. RECNO is not shown in the grid but must stay:
    // refreshList and settleEdit find a product again by it. IMFAST is read by showRow.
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

namespace {

// One field name with its default caption. The name is plain ASCII in capitals; the text holds
// accented letters and has to be decoded as UTF-8, not Latin-1.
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

} // namespace

// Looks the name up without regard to case, so the lower-case names of camposEstoque work too:
// "peso" gives "Peso". These are the default captions, before AssimilaConfiguracao and
// currencyCaptions put configured names on the labels.
QString fieldCaption(const QString& field)
{
    for (const Caption& c : kCaptions)
        if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.text);
    // A field outside the table is its own caption: "RECNO" comes back as "RECNO".
    return field;
}

// The reverse of fieldCaption, by exact text, case and accents included. The first match wins,
// which matters where two fields share a caption: "Descrição Detalhada" stands for both DETALHADA
// and DESCRITIVA and gives DETALHADA, the earlier entry.
QString captionField(const QString& caption)
{
    for (const Caption& c : kCaptions)
        if (QString::fromUtf8(c.text) == caption)
            return QString::fromLatin1(c.field);
    // Empty for a text outside the table, such as a caption renamed by the configuration.
    return {};
}

// The lookup table behind a classification caption, by field.
extern const QHash<QString, QString> kCaptionTables = {
    {u"GRUPO"_s, u"Grupo"_s}, {u"SUBGRUPO"_s, u"SubGrupo"_s}, {u"UNIDADE"_s, u"Unidade"_s},
    {u"TRIBUTARIA"_s, u"SituacaoTributaria"_s}, {u"NATUREZA"_s, u"NaturezaOperacao"_s},
    {u"ESTOQUEEXTRA1"_s, u"Extra1"_s}, {u"ESTOQUEEXTRA2"_s, u"Extra2"_s}, {u"ESTOQUEEXTRA3"_s, u"Extra3"_s},
    {u"CATEGORIA"_s, u"Categoria"_s}, {u"FORNECEDOR"_s, QString()}};

namespace {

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
// The list holds capitals, so the name is raised first. Margins and commissions are not in it and
// are shown as they are stored.
bool isMoneyField(const QString& field) { return kProductMoneyFields.contains(field.toUpper()); }
// A field's value as the register shows it ("7,50" for a price of 7.5); an
// empty field stays empty.
QString productValueText(const db::Field& f, const QString& field)
{
    // Null and empty are tested before the conversion, since asFloat would have to make a number
    // of them and the edit would show an amount nobody entered.
    if (!isMoneyField(field) || f.isNull() || f.asString().isEmpty())
        return f.asString();
    // A negative number of decimals in the configuration counts as none. The dots that group
    // thousands are removed and the decimal comma stays: with two decimals, 1234.5 is shown as
    // "1234,50" and not "1.234,50".
    return shell::FormatNumberText(f.asFloat(), std::max(0, shell::MoneyDecimals())).remove(u'.');
}
QString productValueText(const db::Query& q, const QString& field)
{
    // Only a money field that the query really holds goes through fieldByName; other names are
    // left to textOf.
    return isMoneyField(field) && q.hasField(field) ? productValueText(q.fieldByName(field), field) : q.textOf(field);
}

} // namespace

// The order of the steps matters. The data module comes first because the grid binds to its query;
// the controls come before declareRegister, which hands them to the register; the captions come
// last because they are written on labels that must exist.
TEstoqueCadastro::TEstoqueCadastro(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"EstoqueCadastro"_s);
    setWindowTitle(u"Cadastro de Estoque"_s);
    setEnterAsTab(false);
    module = std::make_unique<TEstoqueArquivos>(hub_, this);
    {
        // The number of products decides in reloadList whether the whole table is listed or just
        // the last hundred. If the count fails, the total keeps the value it had.
        db::Query count(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(count, hub_.ZivaraRede, u"select count(recno) from estoque"_s, false) && !count.isEmpty())
            totalEstoque_ = int(count.field(0).asInteger());
        module->TotalProdutos = totalEstoque_;
    }
    // The word "limit" in this text is also a mark: reloadList reads it to tell the general list
    // from the one MostrarProduto puts here, which has none. Changing the text must keep that
    // difference.
    SqlEstoqueInicial = u"select "_s + camposEstoque() + u" from estoque order by codigo,empresa limit 0,100"_s;
    {
        // The company names are read once, when the screen is built, and kept for its lifetime.
        db::Query list(&hub_.Tmp);
        if (hub_.sql().OpenQueryRetrying(list, hub_.Tmp, u"select descricao from empresav"_s, false))
            for (list.first(); !list.eof(); list.next())
                companies_ << list.field(0).asString();
    }
    buildScreen();
    declareRegister();
    AssimilaConfiguracao();
    currencyCaptions();
    resize(1000, 700);
    // The handler already on the query is captured before it is replaced, and runs first.
    // Assigning without that copy would silence whatever was listening before. After it, showRow
    // brings the edits and the grid cursor to the new row.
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
    // The pieces are built in the order they need each other: the toolbar creates the register and
    // fills the button table, the model is bound before the grid takes it, and the tabs come
    // before the picture tabs that add to them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    model = new ui::QueryGridModel(this);
    std::vector<ui::GridColumn> columns;
    // RECNO is left out of the grid though the query carries it. ATUALIZADO and SALDO are shown
    // but take no typing in the grid. Each column formats its value with productValueText, so a
    // price reads the same in the grid and on the tabs.
    for (const QString& f : productColumns())
        if (f != u"RECNO"_s)
            columns.push_back({.field = f,
                               .title = f.toUpper(),
                               .editable = f != u"ATUALIZADO"_s && f != u"SALDO"_s,
                               .alignment = isMoneyField(f) ? int(Qt::AlignRight | Qt::AlignVCenter) : 0,
                               .text = [f](const db::Field& v) { return productValueText(v, f); }});
    model->bind(module->Estoque, std::move(columns));
    // A filter may match tens of thousands of products: the grid reads the
    // rows it shows.
    model->setWindowed(true);
    // Stores a text typed in a cell. Grid rows count from 0 and records from 1: row 4 is record 5,
    // so the query is moved to row + 1 unless it stands there. During an edit no move is made,
    // because it would leave the record being changed. A failed move returns false and nothing is
    // stored.
    model->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query& e = module->Estoque;
        if (!editing(e) && row != e.recNo() - 1 && !e.moveTo(row + 1))
            return false;
        typeValue(field, text);
        return true;
    });
    model->setCellRule([this](int row, int column, int role) { return cellRule(row, column, role); });
    DbgEstoque = ui::gridView(this, u"DbgEstoque"_s, model, 20);
    // The title of the current cell's column stands out, as it always has.
    DbgEstoque->horizontalHeader()->setHighlightSections(true);
    // A plain click on a cell just selects it; typing, a double click or the edit key opens the
    // editor.
    DbgEstoque->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                | QAbstractItemView::EditKeyPressed);
    shell::storeCellOnEnter(DbgEstoque);
    DbgEstoque->setMinimumHeight(200);
    DbgEstoque->installEventFilter(this);
    layout->addWidget(DbgEstoque, 1);
    // Moving the cursor in the grid moves the query. Three cases are left alone: showRow placing
    // the cursor itself, a row the query already stands on, and an open edit, whose record must
    // not be left behind.
    connect(DbgEstoque->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (showingRow_ || !current.isValid() || current.row() == module->Estoque.recNo() - 1
                    || editing(module->Estoque))
                    return;
                ui::runGuarded([&] { module->Estoque.moveTo(current.row() + 1); });
            });
    // Sorting by a title reopens the query, which would lose an open edit, so the edit is settled
    // first and a refusal leaves the list as it was. The new query keeps the filter in
    // WhereEstoque_ but has no limit: after the opening list of a hundred products, a click on a
    // title lists the matching products in full.
    connect(DbgEstoque->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        ui::runGuarded([&] {
            if (!settleEdit(false))
                return;
            // The section is the column's index in the model; its field name becomes the sort
            // order.
            OrdemEstoque = model->fieldName(section);
            module->openProducts(u"select "_s + camposEstoque() + u" from estoque "_s + WhereEstoque_ + u" order by "_s
                                 + OrdemEstoque);
            model->reload();
            shell::ColorGridTitles(DbgEstoque, ui::clMaroon, ui::clWhite, section);
            setWindowTitle(kProductRegisterCaption + QString::number(module->Estoque.recordCount()) + u" Itens"_s);
            showRow();
        });
    });
    buildTabs();
    buildPictureTabs();
    layout->addWidget(Pagina);
    auto* bar = new QHBoxLayout;
    // Minimum widths of the three status panels; the last one also takes the spare width.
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

// Ends an open edit before something that needs the list at rest. The result says whether the
// caller may go on. With onProduct set, the query must also stand on the product that was being
// edited when this returns.
bool TEstoqueCadastro::settleEdit(bool onProduct)
{
    db::Query& q = module->Estoque;
    // With no edit open there is nothing to settle, and the current row is left as it is whatever
    // onProduct says.
    if (!editing(q))
        return true;
    // State and record number are read now, since settling closes the edit and may leave the query
    // on another row.
    const bool inserting = q.state() == db::DatasetState::Insert;
    const QString recno = q.textOf(u"RECNO"_s);
    bool settled = false;
    showingListAfter([&] {
        settled = register_->settleEdit();
        if (settled && onProduct) {
            // A new product has no record number until it is stored, so the data module is asked
            // for it afterwards; an altered one keeps the number read above. An empty number means
            // there is no product to stand on, and the caller is told no.
            const QString product = inserting ? module->savedRecno() : recno;
            settled = !product.isEmpty();
            if (settled)
                module->requireCurrent(product);
        }
    });
    return settled;
}

// Runs work that may change the list and then shows the result, on success and after a quiet abort
// alike. The abort is passed on once the screen is up to date, so the caller's own steps still
// stop. Any other exception goes through without a refresh.
void TEstoqueCadastro::showingListAfter(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ui::QuietAbort&) {
        model->reload();
        showRow();
        throw;
    }
    model->reload();
    showRow();
}

// Runs the last product query again, filter and order included, and returns to the product that
// was current. Its number is taken first because reopening loses the place. If the product no
// longer matches the query, locate does not find it.
void TEstoqueCadastro::refreshList()
{
    const QString recno = module->Estoque.textOf(u"RECNO"_s);
    module->openProducts(module->Estoque.sql);
    if (!recno.isEmpty())
        module->Estoque.locate(u"RECNO"_s, {recno});
    model->reload();
    showRow();
}

QWidget* TEstoqueCadastro::buildToolbar()
{
    using shell::plainVerb;
    // Verbs with a Standard kind are carried out by the register, through the rules given in
    // declareRegister; the others carry their own action. FiltroOn and FiltroOff are two faces of
    // one action and call the same method.
    std::vector<shell::Verb> verbs{
        plainVerb("FiltroOn", u"&Filtro On"_s, u"Filtro Ativo"_s, [this] { FiltroOffClick(); }, true),  // while a filter holds
        plainVerb("FiltroOff", u"&Filtro Off"_s, u"Filtrar Produtos"_s, [this] { FiltroOffClick(); }),
        plainVerb("Incluir", u"Incluir"_s, u"Incluir Novo"_s, shell::Standard::Insert),
        plainVerb("Gravar", u"&Salvar"_s, u"Salvar Registro"_s, shell::Standard::Save),
        plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar"_s, shell::Standard::Cancel),
        // The data module begins the edit: it keeps the row's values and asks
        // its question of a typed change only.
        plainVerb("Alterar", u"Alterar"_s, u"Alterar Registro"_s, shell::Standard::Alter,
                  [this] {
                      module->Alterar(true);
                      model->refreshCurrent();
                  }),
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Registro"_s, shell::Standard::Remove),
        plainVerb("Imprimir", u"&Preview"_s, u"Relatórios"_s, [this] { DefineImprimir(); }),
        plainVerb("Calculadora", u"&Total"_s, u"Calculadora"_s,
                  [this] { shell::ShowCalculator(hub_, u"N"_s); }),
        plainVerb("Calendario", u"&Data"_s, u"Calendário"_s,
                  [this] { shell::ShowCalendarPopup(hub_, nullptr, {}, 0, 0); }),
        plainVerb("BtCodigoBarra", u"Barra"_s, u"Etiquetas de Código de Barra"_s,
                  [this] {
                      // The label panel receives a function for the query text, not the text
                      // itself, so it gets the list as it stands when it asks, after any later
                      // filter or sort. The second function lets the panel put its own selection
                      // into the grid.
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
    register_ = new shell::RegisterScreen(hub_, this, u"Botoes"_s, std::move(verbs), {.push = true, .columns = 8});
    shell::VerbBar* bar = register_->bar();
    // Buttons are found later by the verb's name. prepare and SaidaObjetosClick use the result
    // without testing it, so a verb renamed above must be renamed there as well.
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        buttons.insert(b->objectName(), b);
    setEscapeButton(buttons.value(u"Sair"_s));
    return bar;
}

void TEstoqueCadastro::declareRegister()
{
    // Ties the product query, its grid and the tabs to the standard buttons. Saving and removing
    // are left to the data module, which holds the rules for them; an empty Refusal tells the
    // register that nothing more stands in the way.
    register_->add({
        .data = &module->Estoque, .grid = DbgEstoque, .model = model, .pages = Pagina,
        .startColumn = [this] { return std::max(0, model->columnOf(u"CODIGO"_s)); },
        // Without the right to alter, an edit still takes the fields the
        // user may change (the data module refuses the others).
        .rights = {.insert = {u"EstIncluirEstoque"_s}, .remove = {u"EstExcluirEstoque"_s}, .hide = true},
        .ask = {.remove = shell::Ask::ByOption},
        .rules = {.save = [this] {
                      module->Gravar();
                      return std::optional<shell::Refusal>{};
                  },
                  .remove = [this] {
                      module->Excluir();
                      return std::optional<shell::Refusal>{};
                  }},
        .on = {.shown = [this] { showRow(); },
               .saved = [this](bool) {
                   // Storing may change what the list shows, so the grid is read again before the
                   // edits.
                   model->reload();
                   showRow();
               }},
    });
}

// Makes an edit for a field, or takes over the one given, which is the line edit inside a
// drop-down list. Either way it gets the same name, marking and storing, so the rest of the screen
// need not tell the two apart.
QLineEdit* TEstoqueCadastro::fieldEdit(QWidget* parent, const QString& field, QLineEdit* given)
{
    const QString key = field.toUpper();
    // The first edit of a field is named after the field; a later one has its tab's name in front.
    // PRECOCUSTO appears first on Complemento, so the one on the price calculator is
    // CalcularPrecoPRECOCUSTO, the name MostrarProduto asks for. Changing the order in which the
    // tabs are built changes these names.
    const QString name = edits.contains(key) ? parent->objectName() + key : key;
    QLineEdit* e = given ? given : ui::edit(parent, name);
    e->setObjectName(name);
    e->setMinimumWidth(60);
    // The table keeps the first edit alone. Code that must reach a field on several tabs searches
    // by the "field" property instead.
    if (!edits.contains(key))
        edits.insert(key, e);
    // This property links an edit to its field: showRow fills by it, and prepare hides or locks by
    // it.
    e->setProperty("field", key);
    if (isMoneyField(key))
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->installEventFilter(this);
    // Stores the text if it is a real change. It is compared with both the raw and the formatted
    // value: a price of 7.5 is shown as "7,50", and leaving that edit untouched must not begin an
    // alteration. Text written by showRow, a closed or empty query and a read-only edit are left
    // out too.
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
        // Qt clears the modified mark when text is set by code and sets it on typing. Unmarked
        // text is therefore stored here, and typed text waits for editingFinished. showRow sets
        // text by code as well; showingRow_ stops it inside the store.
        if (!e->isModified())
            store();
    });
    return e;
}

// The one way in for typed values, from the grid and the tabs. It opens an edit on the current
// record if none is open, then gives the text to the data module, which may refuse it.
void TEstoqueCadastro::typeValue(const QString& field, const QString& text)
{
    try {
        if (!editing(module->Estoque))
            module->Alterar(false);
        module->setFieldText(field, text);
    } catch (const ui::QuietAbort&) {
        // After a refusal the row is shown again, so the refused text gives way to the record's
        // value, and the abort goes on to the caller.
        model->refreshCurrent();
        showRow();
        throw;
    }
    // The field may stand on several tabs and in the grid, so the whole row is shown again, not
    // just the control that was typed in.
    model->refreshCurrent();
    showRow();
}

// Builds a tab of captioned edits, filled downwards in up to four columns, and adds it to the
// pages. The name becomes the widget's object name and the prefix of repeated edits.
QWidget* TEstoqueCadastro::fieldTab(const QString& name, const QString& caption, const QStringList& fields)
{
    auto* w = new QWidget(Pagina);
    w->setObjectName(name);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    // A division by four, rounded up, gives the rows per column: 30 fields make 33 / 4 = 8 rows,
    // in columns of 8, 8, 8 and 6; 5 fields make 2 rows. The minimum of 1 keeps an empty list from
    // dividing by zero below.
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
        // For a list, its inner line edit is the field's edit, so showing and storing work as for
        // a plain one. The list itself is what goes into the layout.
        QLineEdit* e = fieldEdit(w, f, list ? list->lineEdit() : nullptr);
        QWidget* control = e;
        if (list) {
            list->setObjectName(e->objectName());
            // Kept by edit, so that fillList can find the list again from the edit it is given.
            fieldLists.insert(e, list);
            fillList(e);
            control = list;
        }
        QLabel* l = ui::label(w, u"Lb"_s + e->objectName(), fieldCaption(f));
        l->setBuddy(control);
        // The caption of a classification field also acts as a button: the hand cursor says so,
        // and the event filter receives its clicks with the field named in the property.
        if (kCaptionTables.contains(f.toUpper())) {
            l->setProperty("field", f.toUpper());
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
        if (!labels.contains(f.toUpper()))
            labels.insert(f.toUpper(), l);
        // A caption and its control take two grid columns. With 8 rows per column, field number 9,
        // counting from 0, goes to row 1, caption in column 2 and control in column 3.
        grid->addWidget(l, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(control, i % perColumn, (i / perColumn) * 2 + 1);
        ++i;
    }
    // The odd columns hold the controls and share the spare width; the captions keep their own
    // size.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    // The empty row below the last field takes the spare height, which keeps the fields together
    // at the top.
    grid->setRowStretch(perColumn, 1);
    Pagina->addTab(w, caption);
    return w;
}

// Whether a field is a list depends on the tab, by its object name. A field named here for another
// tab still gets a plain edit, and a tab not named here has no lists.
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

// Fills the list behind an edit from the installed printers or from the field's own table. An edit
// without a list is left alone.
void TEstoqueCadastro::fillList(QLineEdit* edit)
{
    QComboBox* list = fieldLists.value(edit);
    if (!list)
        return;
    const QString field = edit->property("field").toString();
    // Clearing and filling an editable list changes the text in its edit, so the product's value
    // is kept and put back at the end.
    const QString kept = edit->text();
    QStringList items;
    if (field.startsWith(u"IMPRESSORARUZAVIR"_s)) {
        // A blank entry comes first, so that a product can be set to no printer from the list as
        // well.
        items << u"    "_s << print::installedPrinters();
    } else {
        const bool category = field == u"CATEGORIA"_s;
        // The table's number is the last character of the field: ESTOQUEEXTRA2 reads the distinct
        // Descricao values of extra2. If the query fails, the list stays empty and the edit still
        // takes typed text.
        const QString table = category ? u"categoria"_s : u"extra"_s + field.right(1);
        const QString column = category ? u"Categoria"_s : u"Descricao"_s;
        db::Query values(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(values, hub_.ZivaraRede,
                                         u"select distinct "_s + column + u" from "_s + table + u" order by "_s + column, false))
            for (values.first(); !values.eof(); values.next())
                items << values.field(0).asString();
    }
    // The old value of the flag is restored, not simply false, so that a refill during showRow
    // does not end its protection early.
    const bool showing = showingRow_;
    showingRow_ = true;  // refilling is no change of the product
    list->clear();
    list->addItems(items);
    edit->setText(kept);
    showingRow_ = showing;
}

void TEstoqueCadastro::gridTab(const QString& name, const QString& gridName, const QString& caption,
                               ui::QueryGridModel* tabModel, const char* property)
{
    // The model is kept on the screen under the property name given. PaginaChange reads it back by
    // the same name and casts it without a test, so the names here and there must agree.
    auto* w = new QWidget(Pagina);
    w->setObjectName(name);
    auto* grid = new QTableView(w);
    grid->setObjectName(gridName);
    grid->setModel(tabModel);
    grid->installEventFilter(this);
    using namespace ui::layout;
    Column{grid}.attachTo(w);
    Pagina->addTab(w, caption);
    // The tab's model, read again when the tab is shown.
    setProperty(property, QVariant::fromValue<QObject*>(tabModel));
}

void TEstoqueCadastro::buildTabs()
{
    // The captions given below are also how the code knows a tab: PaginaChange, showRow and
    // MostrarProduto compare them whole, number included. A changed caption has to be changed
    // there too.
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(u"Pagina"_s);
    // The names are parted at single spaces. Where a list runs over several lines, the pieces join
    // without a gap, so a piece that is not the last must end in a space or two field names would
    // become one.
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
    // The calculator works on ordinary field edits: the tab is built like the others and then
    // handed over to receive the rest of its controls.
    buildCalculatorTab(fieldTab(u"CalcularPreco"_s, u"5 - Calcular Preço"_s,
                                split("PRECOCOMPRA PRECOCUSTO CUSTOOPERACIONAL CUSTOFRETE COMISSAOPRODUTO CREDITOICMS "
                                      "DEBITOICMS IMPOSTOS IPI VALORADICIONAL MARGEMLUCRO MARGEMLUCROREVENDA PIS COFINS "
                                      "PRECOVENDA PRECOREVENDA")));
    auto* cotacao = new ui::QueryGridModel(this);
    cotacao->bind(module->Cotacao,
                  {{.field = u"FORNECEDOR"_s, .title = u"Fornecedor [ F3 ]"_s}, {.field = u"DATA"_s, .title = u"Data"_s},
                   {.field = u"PESO"_s, .title = u"Peso"_s}, {.field = u"PRECOVENDA"_s, .title = u"Preço"_s},
                   {.field = u"NOTA"_s, .title = u"Nota"_s}, {.field = u"TAMANHO"_s, .title = u"Tamanho"_s},
                   {.field = u"PRECOTONELADA"_s, .title = u"R$ Tonelada"_s}, {.field = u"QTDE"_s, .title = u"Qtde"_s},
                   {.field = u"CUSTOLIQUIDO"_s, .title = u"Custo Líquido"_s},
                   {.field = u"CUSTOBRUTO"_s, .title = u"Custo Bruto"_s}});
    gridTab(u"PgCotacao"_s, u"DbgCotacao"_s, u"6 - Cotação"_s, cotacao, "cotacaoModel");
    fieldTab(u"PgRuzavir"_s, u"7 - Ruzavir"_s,
             split("IMPRESSORARUZAVIR IMPRESSORARUZAVIRREDE IMPRESSORARUZAVIRPAPEL TEMPOPREPARO EMPRESABAIXA"));
    auto* formulas = new QWidget(Pagina);
    formulas->setObjectName(u"PgFormula"_s);
    buildFormulaTab(formulas);
    Pagina->addTab(formulas, u"8 - Fórmula Personalizada"_s);
    auto* comissao = new ui::QueryGridModel(this);
    comissao->bind([this] { return &module->VendedorCom; });
    gridTab(u"PgComissao"_s, u"DbgComissao"_s, u"9 - Comissão Vendedor"_s, comissao, "comissaoModel");
    // The tab "3 - Foto" and the restaurant tab serve their modules; the
    // restaurant's also where its menu tab is shown.
    const QString moduleName = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo);
    // The tab is hidden, not left out, so its edits exist in any configuration and showRow fills
    // them like the others.
    Pagina->setTabVisible(Pagina->indexOf(findChild<QWidget*>(u"PgRuzavir"_s)),
                          moduleName == u"RUZAVIR"_s || moduleName == u"REZORU RO ZOVED"_s
                              || shell::cfg::isOn(hub_, shell::cfg::networkOption::zivarafiscalvisivelruzavir));
    Pagina->setCurrentIndex(0);
    // Connected after the tabs are in place, so that adding them and choosing the first one does
    // not run PaginaChange while the screen is half built.
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PaginaChange(); }); });
}

QList<QLabel*> TEstoqueCadastro::fieldLabels(const QString& field) const { return labelsByField().value(field); }

// Gathers the captions by the field of the control they belong to, taken from the buddy's "field"
// property. A label without a buddy is no field caption and is left out. The search walks the
// whole screen, so a caller with many fields should fetch the result once.
QHash<QString, QList<QLabel*>> TEstoqueCadastro::labelsByField() const
{
    QHash<QString, QList<QLabel*>> byField;
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy())
            byField[l->buddy()->property("field").toString()] << l;
    return byField;
}

// A field may have a caption on several tabs; the text goes on each label found for it.
void TEstoqueCadastro::setCaption(const char* field, const QString& text)
{
    for (QLabel* l : fieldLabels(QLatin1String(field)))
        l->setText(text);
}

void TEstoqueCadastro::currencyCaptions()
{
    // Puts the configured currency in front of the cost captions: with "R$" as the currency,
    // PRECOCOMPRA reads "R$ Compra". The grid titles are taken from the captions, so they are
    // renewed last.
    const QString money = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    setCaption("PRECOCOMPRA", money + u" Compra"_s);
    setCaption("PRECOCUSTO", money + u" Custo"_s);
    setCaption("CUSTOMEDIO", money + u" Custo Médio"_s);
    setCaption("COMISSAOVALORPRODUTO", u"Com em "_s + money);
    titleListByCaptions();
}

void TEstoqueCadastro::AssimilaConfiguracao()
{
    // Applies the configured names to the captions, the filter panel and the grid titles. It runs
    // once when the screen is built and again from the configuration panel, so it must give the
    // right result on labels that were already renamed.
    const QString money = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    const std::pair<const char*, SellingPrice> prices[] = {{"PRECOVENDA", SellingPrice::Venda},
                                                           {"PRECOPROMOCAO", SellingPrice::Promocao},
                                                           {"PRECOREVENDA", SellingPrice::Revenda},
                                                           {"PRECOPROMOCAOREVENDA", SellingPrice::PromocaoRevenda}};
    // The dollar names are used while the option ConverterDolar is off; with it on, the selling
    // prices take the names from priceDisplayName.
    const bool dollar = !shell::cfg::isOn(hub_, shell::cfg::networkOption::ConverterDolar);
    const std::pair<const char*, const char*> dollarNames[] = {{"PRECOVENDA", "US$ Venda"},
                                                               {"PRECOPROMOCAO", "US$ Promoção"},
                                                               {"PRECOREVENDA", "US$ Revenda"},
                                                               {"PRECOPROMOCAOREVENDA", "US$ Promo Revenda"}};
    for (int i = 0; i < 4; ++i) {
        QString name = dollar ? QString::fromUtf8(dollarNames[i].second) : priceDisplayName(hub_, prices[i].second);
        // The ampersand underlines the V and makes it the key that jumps to the price. It is added
        // just for the plain name, since a configured name may hold any text.
        if (name == money + u" Venda"_s)
            name = money + u" &Venda"_s;
        setCaption(prices[i].first, name);
    }
    // Purchase and cost follow the dollar table too; a new screen puts the
    // currency symbol back on them afterwards (currencyCaptions), so they
    // read "US$" only once the configuration panel has applied it.
    for (const char* f : {"PRECOCOMPRA", "PRECOCUSTO"})
        setCaption(f, (dollar ? u"US$"_s : money) + (qstrcmp(f, "PRECOCOMPRA") == 0 ? u" Compra"_s : u" Custo"_s));
    // In the order of the numbers 1 to 3, because the loop takes entry i - 1 for extra field i.
    const shell::cfg::TextSetting extraNames[] = {shell::cfg::NomeExtra1, shell::cfg::NomeExtra2, shell::cfg::NomeExtra3};
    for (int i = 1; i <= 3; ++i) {
        // A name left empty in the configuration keeps the caption the label already has.
        const QString named = shell::cfg::text(hub_.settings, extraNames[i - 1]);
        if (!named.isEmpty())
            findChild<QLabel*>(u"LbExtra%1Filtro"_s.arg(i))->setText(named);
        for (QLabel* l : fieldLabels(u"ESTOQUEEXTRA"_s + QString::number(i))) {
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
    // The texts are the hints for captions that lead to a lookup table; they are UTF-8 and decoded
    // as such.
    for (const auto& [field, hint] : hints)
        for (QLabel* l : fieldLabels(QLatin1String(field)))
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
    // The labels are gathered once, not once a column.
    const QHash<QString, QList<QLabel*>> labels = labelsByField();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = labelCaption(model->fieldName(c).toUpper(), labels);
        model->setHeaderData(c, Qt::Horizontal, title, Qt::DisplayRole);
        // The title's width plus both header margins and 12 pixels for air: a title of 80 pixels
        // with margins of 4 asks for 80 + 8 + 12 = 100.
        const int wanted = metrics.horizontalAdvance(title) + 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
        // Columns are widened but not narrowed, so a width the user has drawn out survives a
        // change of captions.
        if (titles->sectionSize(c) < wanted)
            titles->resizeSection(c, wanted);
    }
}

// ------------------------------------------------------------------ opening

void TEstoqueCadastro::prepare()
{
    // Applies the user's rights to a new screen and loads its first list. It must run before the
    // screen is shown. For MostrarProduto it must also run after SqlEstoqueInicial is set, because
    // reloadList opens that query.
    const bool mayAlter = hub_.rights().UserHasRight(u"EstAlterarEstoque"_s);
    // The fields that stay open to a user without the general right to alter. The Alterar button
    // is then disabled, but typing in one of these still begins an edit through typeValue, and the
    // data module decides by this list.
    QStringList open;
    if (hub_.rights().UserHasRight(u"EstAlterarPreco"_s))
        open << kPriceFields;
    if (hub_.rights().UserHasRight(u"estalterarminimo"_s))
        open << u"MINIMO"_s;
    module->setAlterationDenied(!mayAlter, open);
    buttons.value(u"Imprimir"_s)->setVisible(hub_.rights().UserHasRight(u"EstImprimirEstoque"_s));
    buttons.value(u"Alterar"_s)->setEnabled(mayAlter);
    buttons.value(u"Config"_s)->setEnabled(hub_.rights().UserHasRight(u"estoqueconfigestoque"_s));
    const bool costs = hub_.rights().UserHasRight(u"VerCustos"_s);
    // The search covers the whole screen, not the edits table, because cost fields stand on more
    // than one tab and the table knows the first edit only. An edit and its caption are shown or
    // hidden together.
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
                // The store function in fieldEdit passes over read-only edits, so the calculated
                // price is not written back. Without focus the edit is also skipped by the Tab
                // key.
                e->setReadOnly(true);
                e->setProperty("noFocusColours", true);
                e->setStyleSheet(u"background-color: rgb(192,192,192);"_s);
                e->setFocusPolicy(Qt::NoFocus);
            }
    }
    // Any setting other than "N", an empty one included, counts as several companies.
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
    // Three cases. Up to 100 products, the initial query is opened as it is. Above that, the
    // general list, known by its "limit", is replaced by the 100 most recently updated: with 5000
    // products the title gives 5000 and the hint to use the filter. A query without a limit comes
    // from MostrarProduto and is opened unchanged, however large the table.
    if (totalEstoque_ <= 100) {
        module->openProducts(SqlEstoqueInicial);
        setWindowTitle(kProductRegisterCaption + QString::number(module->Estoque.recordCount()) + u" Registro(s)"_s);
    } else if (SqlEstoqueInicial.contains(u"limit"_s, Qt::CaseInsensitive)) {
        module->openProducts(u"select "_s + camposEstoque() + u" from estoque order by atualizado desc limit 0,100"_s);
        setWindowTitle(kProductRegisterCaption + QString::number(totalEstoque_) + u" Registro(s) Mostrado últimos 100 - Use Filtro"_s);
    } else {
        module->openProducts(SqlEstoqueInicial);
        setWindowTitle(kProductRegisterCaption + u"Registro Específico"_s);
    }
    model->reload();
    showRow();
    // The reloaded grid has no cursor, so it is put on the query's record; record 1 is row 0.
    if (!module->Estoque.isEmpty())
        DbgEstoque->setCurrentIndex(model->index(module->Estoque.recNo() - 1, 0));
}

namespace {
// The open register, reloaded and brought forward (null), or a new one.
TEstoqueCadastro* openRegister(shell::HubContext& hub, QWidget* parent)
{
    // Tells a new screen from one already open. Only a new one is returned, for the caller to
    // prepare and show; an open one is refreshed and raised here, and null tells the caller that
    // nothing is left to do.
    bool created = false;
    TEstoqueCadastro* screen = shell::Screens::openSingle<TEstoqueCadastro>(
        [&] {
            auto* s = new TEstoqueCadastro(hub, parent);
            // The screen deletes itself when it is closed, so no caller may keep the pointer
            // beyond that.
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
    // Rights and list come before show, so the user does not see fields that are about to be
    // hidden.
    screen->prepare();
    screen->show();
    screen->DbgEstoque->setFocus();
}

void TEstoqueCadastro::MostrarProduto(shell::HubContext& hub, const QString& company, const QString& code, QWidget* parent)
{
    // Opens the register on one product. An empty company finds the code in any company and shows
    // an ordinary window; with a company, the price calculator opens as a modal dialog.
    TEstoqueCadastro* screen = openRegister(hub, parent);
    if (!screen)
        return;
    QString where = u" where codigo="_s + db::quote(code);
    if (!company.isEmpty())
        where += u" and empresa="_s + db::quote(company);
    // Has no limit on purpose: reloadList then treats it as a specific selection. It must be set
    // before prepare, which opens it.
    screen->SqlEstoqueInicial = u"select "_s + camposEstoque() + u" from estoque"_s + where;
    screen->prepare();
    if (company.isEmpty()) {
        screen->show();
        return;
    }
    screen->selectTab(u"5 - Calcular Preço"_s);
    // The cost edit of the calculator tab, by the prefixed name fieldEdit gave it. The plain name
    // would find the one on the complementary data tab.
    screen->focusEdit(u"5 - Calcular Preço"_s, u"CalcularPrecoPRECOCUSTO"_s);
    // Returns when the dialog is closed. The screen deletes itself then and must not be used after
    // this call.
    screen->exec();
}

// ------------------------------------------------------------------ rows

void TEstoqueCadastro::showRow()
{
    // Writes the current record into the edits and puts the grid cursor on it. While the flag is
    // set, neither the edits' store nor the grid's row change reacts, which would otherwise start
    // an alteration or move the query from within its own scroll event.
    showingRow_ = true;
    const db::Query& q = module->Estoque;
    const bool any = q.isOpen() && q.currentRow();
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // Edits without the property belong to no product field, such as those of a panel, and
        // keep their text.
        const QString field = e->property("field").toString();
        if (field.isEmpty())
            continue;
        // With no current record the edits are emptied, so they do not go on showing the last
        // product.
        const QString text = any ? productValueText(q, field) : QString();
        // Setting a text again would move the text cursor and drop the undo history, so an
        // unchanged edit is left alone.
        if (e->text() != text)
            e->setText(text);
    }
    // Pictures are loaded for the tab in front only; PaginaChange loads them when the tab is
    // opened. An empty picture number is passed as -1, since converting it would give 0.
    if (any && activeTab() == u"7 - Ruzavir"_s)
        ColocaImagem(q.textOf(u"IMFAST"_s).isEmpty() ? -1 : q.textOf(u"IMFAST"_s).toInt());
    if (any && activeTab() == u"3 - Foto"_s)
        loadPhotoTab();
    if (any) {
        // A reloaded grid has no cursor: the next time it takes the focus (a
        // dialog closing) it would put one on its first row and move the
        // register there. The cursor stands on the product shown.
        const QModelIndex current = DbgEstoque->currentIndex();
        const int row = q.recNo() - 1;
        // The column is kept when the row changes, so going down a column stays in it. A grid
        // without a cursor starts at CODIGO, or at the first column if that one is missing.
        if (!current.isValid() || current.row() != row)
            DbgEstoque->setCurrentIndex(
                model->index(row, current.isValid() ? current.column() : std::max(0, model->columnOf(u"CODIGO"_s))));
    }
    showingRow_ = false;
}

QVariant TEstoqueCadastro::cellRule(int row, int column, int role) const
{
    // Only the two colour roles have rules; for the rest, and for no row, the empty value leaves
    // the grid's own look.
    if (row < 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
        return {};
    const db::Query& q = module->Estoque;
    const QString field = model->fieldName(column).toUpper();
    // Values are read through the model by row, not from the query, because the cell being painted
    // is usually not on the query's current record.
    const auto number = [&](const char* name) { return shell::ParseFloatText(model->text(row, model->columnOf(QLatin1String(name)))); };
    const auto textOf = [&](const char* name) { return model->text(row, model->columnOf(QLatin1String(name))); };
    std::optional<QColor> back, fore;
    // The rules are applied from weak to strong, a later one replacing the colours of an earlier:
    // stripes, the grey balance column, the product kind, an inactive product, and last the
    // balance warnings. Rows count from 0, so rows 1, 3 and 5 get the stripe.
    if ((row + 1) % 2 == 0)
        back = QColor(223, 239, 255);
    if (field == u"SALDO"_s)
        back = QColor(192, 192, 192);
    if (const KindColour* k = kindColourOf(textOf("TIPOPRODUTO"))) {
        back = k->back;
        fore = k->fore;
    }
    // Anything but "S" counts as inactive, an empty value included.
    if (textOf("ATIVO") != u"S"_s) {
        back = QColor(255, 255, 128);
        fore = QColor(Qt::black);
    }
    if (field == u"SALDO"_s) {
        // A balance of 4 with a minimum of 10 is red on white. A balance of -2 with a minimum of 0
        // meets both tests and ends white on red, because the negative test comes second.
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

void TEstoqueCadastro::selectTab(const QString& caption)
{
    // An unknown caption leaves the tab as it is. A real change of tab raises currentChanged, so
    // PaginaChange runs before this returns.
    for (int i = 0; i < Pagina->count(); ++i)
        if (Pagina->tabText(i) == caption)
            Pagina->setCurrentIndex(i);
}

void TEstoqueCadastro::PaginaChange()
{
    // Loads what a tab needs when it comes to the front, so that pictures, quotations and
    // commissions cost nothing until they are looked at.
    const QString tab = activeTab();
    if (tab == u"3 - Foto"_s) {
        if (auto r = ProductRules(hub_).checkPhotoTab(module->Estoque)) {
            showRefusal(*r, this);
            // Ends the change here, after the user has read the refusal, so the photo is not
            // loaded. The guard around the signal handler takes the abort.
            ui::quietAbort();
        }
        loadPhotoTab();
    } else if (tab == u"7 - Ruzavir"_s) {
        ColocaImagem(module->Estoque.isOpen() && module->Estoque.currentRow() ? module->Estoque.textOf(u"IMFAST"_s).toInt() : -1);
    } else if (tab == u"6 - Cotação"_s) {
        // The query is rebuilt first; the grid's model is then told to read it again, as it does
        // not follow by itself.
        module->MontaCotacao();
        static_cast<ui::QueryGridModel*>(property("cotacaoModel").value<QObject*>())->reload();
    } else if (tab == u"9 - Comissão Vendedor"_s) {
        module->MontaComissao();
        static_cast<ui::QueryGridModel*>(property("comissaoModel").value<QObject*>())->reload();
    }
}

// The filter, clone and print panels left.
void TEstoqueCadastro::SaidaObjetosClick()
{
    // Returns the screen to normal use when a panel is left: the toolbar works again and the focus
    // goes back to the grid.
    PnFiltro->hide();
    for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"}) {
        QPushButton* b = buttons.value(QString::fromLatin1(name));
        // A hidden button stays disabled, so a verb taken from the user does not come back by its
        // shortcut. isHidden is asked because it tells a button hidden on purpose from one whose
        // window is not on display.
        b->setEnabled(!b->isHidden());
    }
    // Alterar is handled apart because prepare disables it without hiding it; by the rule above it
    // would be enabled for a user who lacks the right.
    buttons.value(u"Alterar"_s)->setEnabled(hub_.rights().UserHasRight(u"EstAlterarEstoque"_s));
    DbgEstoque->setFocus();
}

// ------------------------------------------------------------------ ProductScreen

void TEstoqueCadastro::setStatusText(int panel, const QString& text)
{
    // A panel number outside 0 to 2 is ignored.
    if (panel >= 0 && panel < 3)
        Status[panel]->setText(text);
}

void TEstoqueCadastro::focusGridColumn(const QString& field, bool takeFocus)
{
    // Moves the cursor within the current record's row, so the query does not move. With no record
    // the row falls back to 0, and an unknown field leaves the cursor where it is.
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
    // The exact object name is tried first, which reaches a repeated edit on a given tab; a field
    // name in any case then finds the field's first edit. If neither fits, the focus stays.
    QWidget* w = findChild<QWidget*>(control);
    if (!w)
        w = edits.value(control.toUpper());
    if (w) {
        w->setFocus();
        // The name is also kept as a property, which can be read even when the window is not
        // active and the control has no focus yet.
        setProperty("focusedControl", w->objectName());
    }
}

QString TEstoqueCadastro::activeTab() const { return Pagina->tabText(Pagina->currentIndex()); }

bool TEstoqueCadastro::tabShown(const QString& tab) const
{
    // Tells whether the tab is offered to the user, not whether it is in front. A caption that no
    // tab bears gives false.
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
    // A field without a column counts as not shown, just like a hidden column.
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
    // Calls may be nested, and Qt stacks override cursors, so a depth is counted: for on, on, off,
    // off, the cursor is set at the first call and restored at the last. An off without an on
    // changes nothing, which keeps the count from going below zero.
    if (on && waitDepth_++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!on && waitDepth_ > 0 && --waitDepth_ == 0)
        QApplication::restoreOverrideCursor();
}

} // namespace stock::internal
