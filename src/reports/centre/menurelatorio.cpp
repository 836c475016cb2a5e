#include "reports/centre/menurelatorio.h"
#include "reports/centre/output.h"
#include "reports/especial/especialtab.h"
#include "reports/stock/stockreports.h"
#include "reports/finance/financetab.h"
#include "reports/commission/comissaotab.h"
#include "reports/prices/precostab.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "reports/stock/dispatch.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockpanel.h"
#include "shell/cfg.h"
#include "platform/db/sqltext.h"
#include "shell/components/registerframe.h"
#include "shell/dialogs/f3combo.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

const QString kCaption = u"Geração de Relatórios"_s;

QHash<QString, TMenuRelatorio::Routine>& routines()
{
    static QHash<QString, TMenuRelatorio::Routine> table;
    return table;
}

QList<CheckItem> checkItems(const QListWidget* list)
{
    QList<CheckItem> items;
    if (!list)
        return items;
    for (int i = 0; i < list->count(); ++i)
        items << CheckItem{list->item(i)->text(), list->item(i)->checkState() == Qt::Checked};
    return items;
}

QListWidget* checkList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

// "01/mm/yyyy" of the working date.
QString monthStart(shell::HubContext& hub)
{
    const QString working = shell::cfg::get(hub.settings, shell::cfg::DataDisplay);
    QDate d = QDate::fromString(working, u"dd/MM/yyyy"_s);
    if (!d.isValid())
        d = QDate::currentDate();
    return u"01/"_s + d.toString(u"MM/yyyy"_s);
}

QString today(shell::HubContext& hub)
{
    const QString working = shell::cfg::get(hub.settings, shell::cfg::DataDisplay);
    QDate d = QDate::fromString(working, u"dd/MM/yyyy"_s);
    if (!d.isValid())
        d = QDate::currentDate();
    return QDate::currentDate().toString(u"dd"_s) + d.toString(u"/MM/yyyy"_s);
}

} // namespace

int TMenuRelatorio::scalePercent(int screenWidth)
{
    if (screenWidth > 1024)
        return 128;
    return screenWidth * 100 / 800;  // integer division: the whole percentage below
}

void TMenuRelatorio::registerRoutine(const QString& name, Routine routine) { routines().insert(name, std::move(routine)); }

void TMenuRelatorio::unregisterRoutine(const QString& name) { routines().remove(name); }

TMenuRelatorio::TMenuRelatorio(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint
                             | Qt::WindowCloseButtonHint),
      hub_(hub), run_(std::make_unique<RunTables>(hub))
{
    registerStockReports();
    setObjectName(u"MenuRelatorio"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    ColunasEstoqueSugestao = u"codigo,empresa,descricao,unidade,peso,precocompra,impostos,custofrete,codigofornecedor,"
                             u"fornecedor,precocusto,customedio,precovenda"_s;
    // A run killed with the program left its tables: they go now, and only
    // this workstation's.
    RunTables::dropLeftovers(hub_);

    auto* PnRelatorio = ui::panel(this, u"PnRelatorio"_s);
    auto* top = ui::panel(PnRelatorio, u"SistemaOperacional"_s);
    buildTopBar(top);
    Rel = new QTabWidget(PnRelatorio);
    Rel->setObjectName(u"Rel"_s);
    // The pages change by Ctrl+Tab; the keys stay on the page's controls.
    Rel->tabBar()->setFocusPolicy(Qt::NoFocus);
    financeTab_ = new FinanceTab(hub_, *this, Rel);
    Rel->addTab(financeTab_, u"Financeiro"_s);
    stockTab_ = new QWidget(Rel);
    stockTab_->setObjectName(u"Estoque"_s);
    buildStockTab(stockTab_);
    Rel->addTab(stockTab_, u"Estoque"_s);
    comissaoTab_ = new ComissaoTab(hub_, *this, Rel);
    Rel->addTab(comissaoTab_, u"Comissão"_s);
    Rel->addTab(new PriceTab(hub_, *this, Rel), u"Cálculo de Preços"_s);
    especialTab_ = new EspecialTab(hub_, *this, Rel);
    QWidget* especial = especialTab_;
    Rel->addTab(especial, u"Especial"_s);
    connect(Rel, &QTabWidget::currentChanged, this, ui::guarded([this, especial] {
                if (Rel->currentWidget() == especial) {
                    especialTab_->activate();
                    showShipTo();
                }
            }));
    ui::layout::Column{top, Rel}.attachTo(PnRelatorio);
    ui::layout::Column{PnRelatorio}.attachTo(this);

    // The scale of the screen.
    const int width = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 1024;
    const int percent = scalePercent(width);
    QFont f = font();
    if (width == 640)
        f = QFont(u"Small Fonts"_s, 7);
    else if (f.pointSizeF() > 0)
        // The program's font is already the right size on a 1024-wide
        // screen, where the scale is 128 %: the centre's pages are laid out
        // by their layouts, so the font follows the scale from there and a
        // 1024x768 screen shows every page whole.
        f.setPointSizeF(f.pointSizeF() * percent / 128.0);
    setFont(f);
    setProperty("scalePercent", percent);
    // The form's top from the command line's first word.
    const QStringList args = QCoreApplication::arguments();
    const int topEdge = args.size() > 1 ? int(shell::ParseIntegerText(args.at(1))) : 0;

    data_ = std::make_unique<TRelArquivos>(hub_, *run_);
    TipoRelatorioEstoque->setCurrentRow(0);
    TipoRelatorioEstoqueClickCheck(nullptr);
    loadCompanies();
    DefineForm();
    applyRights();
    adjustSize();
    move((width - this->width()) / 2, topEdge);
}

TMenuRelatorio::~TMenuRelatorio()
{
    if (run_)
        run_->dropAll();
}

void TMenuRelatorio::buildTopBar(QWidget* bar)
{
    // Speed buttons: the keys stay on the field being typed.
    SigaRelatorio = ui::button(bar, u"SigaRelatorio"_s, u"&Siga"_s, Qt::NoFocus);
    SigaRelatorio->setToolTip(u"Executar"_s);
    SigaRelatorio->setEnabled(false);
    auto* help = ui::button(bar, u"MouseHelp"_s, u"F1 - Help"_s, Qt::NoFocus);
    help->setToolTip(u"Click Botão Direito do Mouse em Cima da Dúvida"_s);
    auto* mestre = ui::button(bar, u"BtMestre"_s, u"Mestre"_s, Qt::NoFocus);
    mestre->setToolTip(u"Curso Audio Visual"_s);
    auto* sair = ui::button(bar, u"Sair"_s, u"Esc"_s, Qt::NoFocus);
    sair->setToolTip(u"Saída "_s);
    auto* versao = ui::panel(bar, u"PnVersao"_s);
    Etapa = new QProgressBar(versao);
    Etapa->setObjectName(u"Etapa"_s);
    Progresso = new QProgressBar(versao);
    Progresso->setObjectName(u"Progresso"_s);
    Duracao = ui::label(versao, u"Duracao"_s, u"00:00"_s);
    Duracao->setToolTip(u"Duração do Último Relatório"_s);
    ui::layout::Row{Etapa, Progresso, Duracao}.attachTo(versao);
    ui::layout::Row{SigaRelatorio, help, mestre, sair, ui::layout::Stretch{}, versao}.attachTo(bar);
    setEscapeButton(sair);
    connect(SigaRelatorio, &QPushButton::clicked, this, ui::guarded([this] { SigaRelatorioClick(); }));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); }));
    connect(mestre, &QPushButton::clicked, this, ui::guarded([this] {
                shell::Screens::open(hub_, comms::screens::Mostrar, {u"Estoque"_s}, this, u"Mestre"_s);
            }));
}

void TMenuRelatorio::buildStockTab(QWidget* tab)
{
    TipoRelatorioEstoque = new QListWidget(tab);
    TipoRelatorioEstoque->setObjectName(u"TipoRelatorioEstoque"_s);
    TipoRelatorioEstoque->addItems(stockTitles());
    TipoRelatorioEstoque->setSortingEnabled(true);
    TipoRelatorioEstoque->sortItems();

    auto* LbEstoque = ui::label(tab, u"LbEstoque"_s, u"Dados a Processar"_s);
    auto* CbEstoque = checkList(tab, u"CbEstoque"_s);
    auto* LbOrdem = ui::label(tab, u"LbOrdem"_s, u"Ordenação"_s);
    auto* CbOrdem = new QListWidget(tab);
    CbOrdem->setObjectName(u"CbOrdem"_s);
    auto* LbEstilo = ui::label(tab, u"LbEstilo"_s, u"Especial"_s);
    auto* CbEstilo = checkList(tab, u"CbEstilo"_s);
    auto* LbEmpresaEstoque = ui::label(tab, u"LbEmpresaEstoque"_s, u"Empresa"_s);
    auto* CbEmpresaEstoque = checkList(tab, u"CbEmpresaEstoque"_s);

    auto* ModeloEstoque = new QGroupBox(u" Modelo "_s, tab);
    ModeloEstoque->setObjectName(u"ModeloEstoque"_s);
    auto* sint = new QRadioButton(u"Sintético"_s, ModeloEstoque);
    sint->setObjectName(u"RdEstoqueSintetico"_s);
    sint->setChecked(true);
    auto* super = new QRadioButton(u"Super Sintético"_s, ModeloEstoque);
    super->setObjectName(u"RdSuperSintetico"_s);
    auto* anal = new QRadioButton(u"Analítico"_s, ModeloEstoque);
    anal->setObjectName(u"RdEstoqueAnalitico"_s);
    ui::layout::Column{sint, super, anal}.attachTo(ModeloEstoque);
    for (QRadioButton* r : {sint, super, anal})
        connect(r, &QRadioButton::clicked, this, ui::guarded([this, r] {
                    if (armedRadios_.contains(r->objectName()))
                        TipoRelatorioEstoqueClickCheck(r);
                }));

    auto* PeriodoMovimento = new QGroupBox(u" Período a Analisar "_s, tab);
    PeriodoMovimento->setObjectName(u"PeriodoMovimento"_s);
    auto* LbInicio = ui::label(PeriodoMovimento, u"LbInicio"_s, u"Início"_s);
    const shell::DateField inicio = shell::dateField(hub_, this, PeriodoMovimento, u"InicioMovimento"_s);
    const shell::DateField fim = shell::dateField(hub_, this, PeriodoMovimento, u"FimMovimento"_s);
    // Each date shows whole ("dd/mm/yyyy") beside its calendar button.
    for (QLineEdit* e : {inicio.edit, fim.edit})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 16);
    if (inicio.calendar)
        inicio.calendar->setObjectName(u"Image1"_s);
    if (fim.calendar)
        fim.calendar->setObjectName(u"Image2"_s);
    ui::layout::Row{LbInicio, inicio.edit, inicio.calendar, fim.edit, fim.calendar}.attachTo(PeriodoMovimento);
    inicio.edit->installEventFilter(this);

    auto* CbSelecao = new QGroupBox(u" Selecão Específica "_s, tab);
    CbSelecao->setObjectName(u"CbSelecao"_s);
    auto* grid = new QGridLayout(CbSelecao);
    int rowNo = 0;
    auto add = [&](const QString& label, const QString& caption, QWidget* field) {
        grid->addWidget(ui::label(CbSelecao, label, caption), rowNo, 0);
        grid->addWidget(field, rowNo, 1);
        ++rowNo;
    };
    auto combo = [&](const QString& name) {
        QComboBox* box = ui::combo(CbSelecao, name);
        box->installEventFilter(this);
        return box;
    };
    add(u"LbGrupo"_s, u"Grupo"_s, combo(u"CbGrupo"_s));
    add(u"LbSubGrupo"_s, u"Sub-Grupo"_s, combo(u"CbSubGrupo"_s));
    add(u"LbTipoCliente"_s, u"Tipo Cliente"_s, combo(u"CbTipoCliente"_s));
    add(u"LbClienteEstoque"_s, u"Cliente [ Fantasia ]"_s, ui::edit(CbSelecao, u"CbClienteEstoque"_s));
    add(u"LbFornecedorEstoque"_s, u"Fornecedor Cadastro Estoque"_s, ui::edit(CbSelecao, u"CbFornecedorEstoque"_s));
    add(u"LbFornecedorCompra"_s, u"Fornecedor  [ Movimentação de Estoque ]"_s, ui::edit(CbSelecao, u"CbFornecedorCompra"_s));
    add(u"LbFuncionarioEstoque"_s, u"Funcionário / Vendedor"_s, ui::edit(CbSelecao, u"CbFuncionarioEstoque"_s));
    add(u"LbCodigo"_s, u"Código do Produto"_s, ui::edit(CbSelecao, u"CbCodigo"_s));
    add(u"LbCodigoFabrica"_s, u"Código de Fábrica"_s, ui::edit(CbSelecao, u"CbCodigoFabrica"_s));
    add(u"LbProduto"_s, u"Produto"_s, ui::edit(CbSelecao, u"CbProduto"_s));
    add(u"LbExtra1"_s, u"Extra 1"_s, combo(u"CbExtra1"_s));
    add(u"LbUF"_s, u"UF"_s, ui::edit(CbSelecao, u"EdUf"_s));
    add(u"LbCidade"_s, u"Cidade"_s, ui::edit(CbSelecao, u"EdCidade"_s));
    add(u"LbBairro"_s, u"Bairro"_s, ui::edit(CbSelecao, u"EdBairro"_s));
    add(u"LbAtividade"_s, u"Atividade"_s, ui::edit(CbSelecao, u"EdAtividade"_s));
    for (const QString& name : {u"CbClienteEstoque"_s, u"CbFornecedorEstoque"_s, u"CbFornecedorCompra"_s,
                                u"CbFuncionarioEstoque"_s, u"CbProduto"_s})
        c<QLineEdit>(name)->installEventFilter(this);
    add(u"LbFormaEstoque"_s, u"Forma de Pagamento"_s, combo(u"CbFormaEstoque"_s));
    add(u"LbEmpresaBaixa"_s, u"Empresa Baixa"_s, combo(u"CbEmpresaBaixa"_s));
    auto* ListaFornecedor = checkList(CbSelecao, u"ListaFornecedor"_s);
    grid->addWidget(ListaFornecedor, rowNo++, 1);

    auto* GrupoAbc = new QGroupBox(tab);
    GrupoAbc->setObjectName(u"GrupoAbc"_s);
    ui::layout::Row{ui::label(GrupoAbc, u"LbA"_s, u"A"_s), ui::edit(GrupoAbc, u"A"_s, 50), ui::label(GrupoAbc, u"LbB"_s, u"B"_s),
                    ui::edit(GrupoAbc, u"B"_s, 50), ui::label(GrupoAbc, u"LbC"_s, u"C"_s), ui::edit(GrupoAbc, u"C"_s, 50)}
        .attachTo(GrupoAbc);
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s})
        c<QLineEdit>(name)->installEventFilter(this);
    auto* CbOutros = new QGroupBox(tab);
    CbOutros->setObjectName(u"CbOutros"_s);
    auto* CkTotal = new QRadioButton(u"Total"_s, CbOutros);
    CkTotal->setObjectName(u"CkTotal"_s);
    CkTotal->setChecked(true);
    auto* CkSaldo = new QRadioButton(u"Saldo"_s, CbOutros);
    CkSaldo->setObjectName(u"CkSaldo"_s);
    ui::layout::Row{CkTotal, CkSaldo, ui::label(CbOutros, u"LbFaturaVencimento"_s, u"Venc:"_s),
                    ui::edit(CbOutros, u"EdFaturaVencimento"_s, 90)}
        .attachTo(CbOutros);

    using namespace ui::layout;
    Row{Column{TipoRelatorioEstoque, PeriodoMovimento, ModeloEstoque},
        Column{LbEstoque, CbEstoque, LbEmpresaEstoque, CbEmpresaEstoque, LbOrdem, CbOrdem, LbEstilo, CbEstilo},
        Column{CbSelecao, GrupoAbc, CbOutros, Stretch{}}}
        .attachTo(tab);

    // The panel follows the selection, which a click changes after the
    // current row and a key before it: by mouse or key alike the panel is
    // the chosen title's.
    connect(TipoRelatorioEstoque, &QListWidget::itemSelectionChanged, this,
            ui::guarded([this] { TipoRelatorioEstoqueClickCheck(TipoRelatorioEstoque); }));
    TipoRelatorioEstoque->installEventFilter(this);
}

void TMenuRelatorio::loadCompanies()
{
    auto* list = c<QListWidget>(u"CbEmpresaEstoque"_s);
    auto* baixa = c<QComboBox>(u"CbEmpresaBaixa"_s);
    if (!shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa)) {
        for (const QString& name : {u"LbEmpresaEstoque"_s, u"CbEmpresaEstoque"_s, u"LbEmpresaBaixa"_s, u"CbEmpresaBaixa"_s})
            if (QWidget* w = c<QWidget>(name))
                w->hide();
        return;
    }
    db::Query q(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(q, hub_.Tmp, u"select * from empresav"_s, false))
        for (q.first(); !q.eof(); q.next()) {
            auto* item = new QListWidgetItem(q.textOf(u"DESCRICAO"_s), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            baixa->addItem(q.textOf(u"DESCRICAO"_s));
        }
    // No write-off company until one is chosen: a company taken by default
    // would leave the other companies' exits out of the movement reports.
    baixa->setCurrentIndex(-1);
}

void TMenuRelatorio::DefineForm()
{
    c<QLineEdit>(u"InicioMovimento"_s)->setText(monthStart(hub_));
    c<QLineEdit>(u"FimMovimento"_s)->setText(today(hub_));
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select descricao from grupo order by descricao"_s, false)) {
        auto* grupo = c<QComboBox>(u"CbGrupo"_s);
        for (q.first(); !q.eof(); q.next())
            grupo->addItem(q.textOf(u"descricao"_s));
        grupo->setCurrentIndex(-1);
    }
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select descricao from subgrupo order by descricao"_s, false)) {
        auto* sub = c<QComboBox>(u"CbSubGrupo"_s);
        for (q.first(); !q.eof(); q.next())
            sub->addItem(q.textOf(u"descricao"_s));
        sub->setCurrentIndex(-1);
    }
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select descricao from formapag where descricao<>'' and descricao is not null"_s, false)) {
        auto* forma = c<QComboBox>(u"CbFormaEstoque"_s);
        for (q.first(); !q.eof(); q.next())
            forma->addItem(q.textOf(u"descricao"_s));
        forma->setCurrentIndex(-1);
    }
    // The product's Extra 1 under its configured name, and the customer
    // types: lists a user picks from, a blank first for none.
    if (const QString extra = shell::cfg::get(hub_.settings, shell::cfg::NomeExtra1).trimmed(); !extra.isEmpty())
        c<QLabel>(u"LbExtra1"_s)->setText(extra);
    const std::pair<const char16_t*, const char16_t*> lists[] = {
        {u"CbExtra1", u"select distinct Descricao from extra1 where coalesce(Descricao,'')<>'' order by Descricao"},
        {u"CbTipoCliente", u"select distinct Tipo from tipocli where coalesce(Tipo,'')<>'' order by Tipo"}};
    for (const auto& [name, sql] : lists) {
        auto* box = c<QComboBox>(QString::fromUtf16(name));
        box->clear();
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, QString::fromUtf16(sql), false))
            for (q.first(); !q.eof(); q.next())
                box->addItem(q.field(0).asString());
        box->setCurrentIndex(-1);
    }
    SigaRelatorio->setEnabled(true);
}

void TMenuRelatorio::applyRights()
{
    const shell::Rights& rights = hub_.rights();
    const bool financeiro = rights.UserHasRight(u"relatoriofinanceirover"_s);
    const bool estoque = rights.UserHasRight(u"relatorioestoquever"_s);
    const bool comissao = rights.UserHasRight(u"relatoriocomissaover"_s);
    const bool precos = rights.UserHasRight(u"relatoriocalculoprecover"_s);
    const bool especial = rights.UserHasRight(u"relatorioespecialver"_s);
    const bool shown[] = {financeiro, estoque, comissao, precos, especial};
    for (int i = 0; i < 5; ++i)
        Rel->setTabVisible(i, shown[i]);
    static const char* const lists[] = {"TipoRelatorio", "TipoRelatorioEstoque", "GerarVendedor", "TipoRelatorioEspecial"};
    for (int i = 0; i < 4; ++i)
        if (shown[i]) {
            Rel->setCurrentIndex(i);
            QWidget* focus = c<QWidget>(QString::fromLatin1(lists[i]));
            if (!focus)
                focus = Rel->widget(i)->findChild<QListWidget*>();
            activeList_ = focus;
            break;
        }
}

// ------------------------------------------------------------------ the run

QString TMenuRelatorio::selectedTitle() const
{
    const QList<QListWidgetItem*> selected = TipoRelatorioEstoque->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TMenuRelatorio::SigaRelatorioClick()
{
    Restaurar();
    const int page = Rel->currentIndex();
    if (page == 0 && Rel->isTabVisible(0))
        financeTab_->RelatorioContas();
    if (page == 1 && Rel->isTabVisible(1))
        RelatorioEstoque();
    if (page == 2 && Rel->isTabVisible(2))
        comissaoTab_->RelGerarComissao();
    if (page == 3 && Rel->isTabVisible(3))
        findChild<PriceTab*>()->RelatorioPrecos();
    if (page == 4 && Rel->isTabVisible(4))
        especialTab_->RelatorioEspecial();
}

void TMenuRelatorio::RelatorioEstoque()
{
    auto* types = c<QListWidget>(u"CbEstoque"_s);
    if (shown(u"CbEstoque"_s)) {
        bool any = false;
        for (const CheckItem& i : checkItems(types))
            any = any || i.checked;
        if (Rel->currentWidget() != stockTab_ || !any) {
            QApplication::restoreOverrideCursor();
            ui::ShowMessageBox(u"Defina primeiro o tipo de dados a processar (Compra, Venda, Orçamento, Pedido...), "
                               u"Operação Abortada !!!"_s,
                               u"Atenção"_s, u"OK"_s);
            ui::quietAbort();
        }
    }
    const QString title = selectedTitle();
    if (title.isEmpty()) {
        ui::ShowMessageBox(u"Defina primeiro o Tipo de Relatório a processar !!!"_s, u"Atenção"_s, u"OK"_s);
        ui::quietAbort();
    }
    if (!stockTab_->isEnabled())
        return;
    const ModelChecks checks{c<QRadioButton>(u"RdEstoqueSintetico"_s)->isChecked(),
                             c<QRadioButton>(u"RdEstoqueAnalitico"_s)->isChecked(),
                             c<QRadioButton>(u"RdSuperSintetico"_s)->isChecked()};
    for (const TitleRoute& r : routesFor(title, checks))
        runRoutine(r.routine, r.argument);
}

void TMenuRelatorio::runRoutine(const QString& routine, const QString& argument)
{
    data_->title = selectedTitle();
    data_->analytic = c<QRadioButton>(u"RdEstoqueAnalitico"_s)->isChecked();
    if (auto* ordem = c<QListWidget>(u"CbOrdem"_s); ordem && ordem->currentItem())
        data_->ordering = ordem->currentItem()->text();
    data_->orderingVisible = shown(u"CbOrdem"_s);
    // Whatever way the routine leaves, its tables go with it.
    struct Cleanup {
        TMenuRelatorio& centre;
        ~Cleanup() { centre.Restaurar(); }
    } cleanup{*this};
    const auto it = routines().constFind(routine);
    if (it != routines().constEnd())
        (*it)(*this, argument);
    else
        noteUnrouted(selectedTitle(), routine);
}

void TMenuRelatorio::Restaurar()
{
    if (data_) {
        for (const QString& name : {u"MoviTot"_s, u"Moviment"_s})
            if (db::Query* q = data_->dataset(name))
                q->close();
        for (const QString& name : {u"TotAnali"_s, u"Sangria"_s, u"ReceTmp"_s})
            if (db::Query* q = data_->dataset(name)) {
                q->events.beforeScroll = {};
                q->events.afterScroll = {};
            }
    }
    MudaTitulo(kCaption);
    setSteps(0, Etapa->maximum());
    setRows(0, Progresso->maximum());
    run_->dropAll();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TMenuRelatorio::MudaTitulo(const QString& texto)
{
    setWindowTitle(texto);
    repaint();
}

void TMenuRelatorio::setSteps(int value, int maximum)
{
    Etapa->setMaximum(maximum);
    Etapa->setValue(value);
    Etapa->repaint();
}

void TMenuRelatorio::setRows(int value, int maximum)
{
    Progresso->setMaximum(maximum);
    Progresso->setValue(value);
    Progresso->repaint();
}

void TMenuRelatorio::DuracaoRelatorio()
{
    QString detail;
    auto part = [&detail](const QString& head, const QString& text) {
        if (!text.isEmpty())
            detail += head + text + u" ]\r\n"_s;
    };
    part(u"[ Financeiro:"_s, FiltroFinanceiro);
    part(u"[ Cliente:"_s, FiltroClienteFinanceiro);
    part(u"[ Movimento:"_s, filter_.whereMovimento);
    part(u"[ Detalhe:"_s, filter_.filtroDetalhe);
    part(u"[ Detalhe:"_s, filter_.whereCliente);
    part(u"[ Estoque:"_s, filter_.whereEstoque);
    Duracao->setText(shell::FormatElapsedSince(filter_.inicioRelatorio.isValid() ? filter_.inicioRelatorio
                                                                                  : QDateTime::currentDateTime()));
    hub_.auditLog().WriteAuditLog(u"Tempo Relatório"_s, windowTitle() + u" "_s + Duracao->text() + u"\r\n"_s + detail);
}

void TMenuRelatorio::SetaOrdem(db::Query& consulta, const QString& tabela, const QString& campos)
{
    consulta.close();
    consulta.sql.clear();
    const QString sql = u"select * from "_s + run_->table(tabela.toLower()) + u" order by "_s + shell::RemoveAccents(campos);
    db::Connection* connection = consulta.connection() ? consulta.connection() : &hub_.ZivaraRede;
    hub_.sql().OpenQueryRetrying(consulta, *connection, sql, false);
}

// ------------------------------------------------------------------ the filter

bool TMenuRelatorio::shown(const QString& name) const
{
    const QWidget* w = c<QWidget>(name);
    return w && w->isVisibleTo(stockTab_);
}

StockFilterInput TMenuRelatorio::readFilterInput(const QString& prefix, bool open) const
{
    StockFilterInput in;
    in.title = selectedTitle();
    in.prefix = prefix;
    in.open = open;
    in.typesVisible = shown(u"LbEstoque"_s);
    in.types = checkItems(c<QListWidget>(u"CbEstoque"_s));
    in.companiesVisible = shown(u"CbEmpresaEstoque"_s);
    in.companies = checkItems(c<QListWidget>(u"CbEmpresaEstoque"_s));
    in.periodVisible = shown(u"PeriodoMovimento"_s);
    in.start = c<QLineEdit>(u"InicioMovimento"_s)->text();
    in.end = c<QLineEdit>(u"FimMovimento"_s)->text();
    auto field = [this](const QString& name) {
        FilterField f;
        f.visible = shown(name);
        if (auto* e = c<QLineEdit>(name))
            f.text = e->text();
        else if (auto* combo = c<QComboBox>(name))
            f.text = combo->currentIndex() < 0 && !combo->isEditable() ? QString() : combo->currentText();
        return f;
    };
    in.fornecedorCompra = field(u"CbFornecedorCompra"_s);
    in.cliente = field(u"CbClienteEstoque"_s);
    in.funcionario = field(u"CbFuncionarioEstoque"_s);
    in.codigo = field(u"CbCodigo"_s);
    in.codigoCaption = c<QLabel>(u"LbCodigo"_s)->text();
    in.codigoFabrica = field(u"CbCodigoFabrica"_s);
    in.produto = field(u"CbProduto"_s);
    in.uf = field(u"EdUf"_s);
    in.cidade = field(u"EdCidade"_s);
    in.bairro = field(u"EdBairro"_s);
    in.atividade = field(u"EdAtividade"_s);
    in.fornecedorEstoque = field(u"CbFornecedorEstoque"_s);
    in.extra1 = field(u"CbExtra1"_s);
    in.extra1Caption = c<QLabel>(u"LbExtra1"_s)->text();
    in.grupo = field(u"CbGrupo"_s);
    in.subGrupo = field(u"CbSubGrupo"_s);
    if (shown(u"CbEstilo"_s))
        in.estilo = checkItems(c<QListWidget>(u"CbEstilo"_s));
    return in;
}

void TMenuRelatorio::FiltroEstoque(const QString& modo, const QString& prefixo)
{
    // The typed dates first: a wrong one stops the run where it is.
    if (shown(u"PeriodoMovimento"_s)) {
        const std::pair<const char*, const char*> dates[] = {{"InicioMovimento", "a data de Início do Movimento"},
                                                             {"FimMovimento", "a data do Fim do Movimento"}};
        for (const auto& [name, label] : dates) {
            auto* edit = c<QLineEdit>(QString::fromLatin1(name));
            if (edit->isVisibleTo(stockTab_) && !shell::FormatIsoDate(edit->text()).isEmpty())
                shell::ValidateDateText(edit->text(), QString::fromUtf8(label), edit);
        }
    }
    StockFilterInput in = readFilterInput(prefixo, modo == u"abrir"_s);
    if (in.companiesVisible)
        in.registeredCompanies =
            int(shell::ParseIntegerText(hub_.sql().SelectTextNetwork(u"select count(empresa.descricao) from empresa"_s)));
    StockFilter out = buildStockFilter(in);
    if (!out.refusal.isEmpty()) {
        ui::ShowMessageBox(out.refusal, u"Atenção"_s, u"OK"_s);
        ui::quietAbort();
    }
    filter_ = out;
    PesoEstoque = false;
    if (in.open) {
        hub_.sql().OpenQueryRetrying(*data_->dataset(u"Cliente"_s), hub_.ZivaraRede, out.clienteSql, false);
        hub_.sql().OpenQueryRetrying(*data_->dataset(u"Estoque"_s), hub_.ZivaraRede, out.estoqueSql, false);
    }
}

void TMenuRelatorio::TipoRelatorioEstoqueClickCheck(QWidget* sender)
{
    PesoEstoque = false;
    armedRadios_ = applyStockPanel(stockTab_, selectedTitle(), monthStart(hub_), sender);
}

// ------------------------------------------------------------------ keys and closing

void TMenuRelatorio::RelatoDown(QWidget* sender, int key)
{
    static const QStringList lookups = {u"CbGrupo"_s, u"CbSubGrupo"_s, u"CbTipoCliente"_s, u"CbExtra1"_s, u"CbFormaEstoque"_s,
                                        u"CbEmpresaBaixa"_s};
    if (key == Qt::Key_Delete && sender && lookups.contains(sender->objectName()))
        if (auto* combo = qobject_cast<QComboBox*>(sender))
            combo->setCurrentIndex(-1);
    if (key == Qt::Key_F1)
        shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
}

void TMenuRelatorio::openLookup(QLineEdit* edit)
{
    struct Lookup {
        const char* edit;
        const char* table;
        const char* column;
        int rows;
    };
    static const Lookup lookups[] = {{"CbFuncionarioEstoque", "vendedor", "nome", 10},
                                     {"CbFornecedorCompra", "fornec", "fantasia", 9},
                                     {"CbClienteEstoque", "cliente", "fantasia", 8},
                                     {"CbFornecedorEstoque", "fornec", "fantasia", 5},
                                     {"CbProduto", "estoque", "descricao", 13}};
    for (const Lookup& l : lookups) {
        if (edit->objectName() != QLatin1String(l.edit) || !edit->isVisible())
            continue;
        QString table = QString::fromLatin1(l.table);
        QString column = QString::fromLatin1(l.column);
        // The best and worst sellers are counted by operator.
        if (edit->objectName() == u"CbFuncionarioEstoque"_s && selectedTitle() == u"Produtos Mais e Menos Vendido"_s) {
            table = u"senhagr"_s;
            column = u"apelido"_s;
        }
        const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
        shell::OpenComboLookup(hub_, table, u"zivararede"_s, column, QString(), edit->width(), below.x(), below.y(),
                               edit->height() * l.rows, edit, false, shell::FieldTarget{}, nullptr);
    }
}

void TMenuRelatorio::typeAheadCustomers(const QString& typed)
{
    hub_.sql().OpenQueryRetrying(*data_->dataset(u"Cliente"_s), hub_.ZivaraRede,
                                 u"select * from cliente where Fantasia like "_s + db::quote(db::likeText(typed) + u"%"_s)
                                     + u" order by Fantasia limit 0,100"_s,
                                 false);
}

void TMenuRelatorio::showShipTo()
{
    QFile file(hub_.inProgramFolder(u"mobil.txt"_s));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString first = QString::fromLocal8Bit(file.readLine()).trimmed();
    c<QLineEdit>(u"ShipMobil"_s)->setText(first);
}

bool TMenuRelatorio::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->objectName() == u"InicioMovimento"_s)
        ui::runGuarded([this] { Restaurar(); });
    if (event->type() == QEvent::FocusIn) {
        // Not when the focus comes back from the list or the window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (auto* e = qobject_cast<QLineEdit*>(watched);
            e && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason)
            ui::runGuarded([&] { openLookup(e); });
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // The amounts take a decimal comma, typed as a point.
        static const QStringList amounts = {u"A"_s, u"B"_s, u"C"_s};
        if (edit && key->text() == u"."_s && amounts.contains(edit->objectName())) {
            edit->insert(u","_s);
            return true;
        }
        if (edit && edit->objectName() == u"CbClienteEstoque"_s && key->key() != Qt::Key_Backspace
            && !key->text().isEmpty() && key->text().at(0).isPrint())
            ui::runGuarded([&] { typeAheadCustomers(edit->text() + key->text()); });
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_F1) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (qobject_cast<QComboBox*>(w) && key->key() == Qt::Key_Delete) {
                ui::runGuarded([&] { RelatoDown(w, key->key()); });
                return true;
            }
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TMenuRelatorio::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    // The active page's list takes the keys, once the dialog has placed
    // its own first focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (activeList_ && activeList_->isEnabled())
                activeList_->setFocus();
        },
        Qt::QueuedConnection);
}

void TMenuRelatorio::changeEvent(QEvent* event)
{
    ui::Screen::changeEvent(event);
    // Activated the first time: the active page's list takes the keys.
    if (event->type() == QEvent::ActivationChange && activeList_ && !activated_) {
        activated_ = true;
        activeList_->setFocus();
    }
}

void TMenuRelatorio::closeEvent(QCloseEvent* event)
{
    ui::runGuarded([this] { Restaurar(); });
    ui::Screen::closeEvent(event);
}

} // namespace reports::internal
