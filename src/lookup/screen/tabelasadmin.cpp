#include "lookup/screen/tabelasadmin.h"
#include "platform/ui/screenfit.h"
#include "lookup/lookupdefs.h"
#include "lookup/screen/entries.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "platform/ui/form.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFile>
#include <QComboBox>
#include <QGridLayout>
#include <QTextEdit>
#include <QTextBrowser>
#include <QListWidget>
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"

namespace lookup::internal {

namespace {

const QColor kEvenRow(223, 239, 255);
const QColor kFocusedCell(255, 255, 0);
const QColor kReadOnlyCell(192, 192, 192);

bool isFloat(db::FieldKind k) { return k == db::FieldKind::Float; }

int firstVisibleTab(const QTabWidget* pages)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            return i;
    return 0;
}

// A column that shows the field's picture (the dental symbols).
bool isSymbol(const LookupField& f) { return f.name.contains(QLatin1String("simbolo"), Qt::CaseInsensitive); }

} // namespace

// ------------------------------------------------------------------ grid

void TTabelasAdmin::bindGrid()
{
    // The shown fields of TabelaAtual, read again at every reload (the
    // dataset changes with the entry).
    model_->bind([this] { return TabelaAtual(); },
                 [this] {
                     gridFields_.clear();
                     std::vector<ui::GridColumn> columns;
                     db::Query* q = TabelaAtual();
                     if (!q || !q->isOpen())
                         return columns;
                     const QString name = data().nameOf(*q);
                     for (const LookupField& f : data().fields(name))
                         if (!f.hidden && data().fieldVisible(name, f.name) && q->hasField(f.name)) {
                             gridFields_.push_back(&f);
                             columns.push_back({.field = f.name,
                                                .title = f.label(),
                                                .editable = !f.readOnly && !f.calculated && !isSymbol(f),
                                                .alignment = f.centred ? int(Qt::AlignCenter) : 0,
                                                .picture = isSymbol(f)});
                         }
                     return columns;
                 });
    model_->setRowNumbers(true);
    // A title the entry words anew.
    model_->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row >= 0 || role != Qt::DisplayRole || column >= int(gridFields_.size()))
            return {};
        const LookupField* f = gridFields_[size_t(column)];
        return labels_.value(f->name.toLower(), f->label());
    });
    // Typing a cell: a text that changes nothing starts no edit; another row
    // is made current first.
    model_->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query* q = TabelaAtual();
        if (!q)
            return false;
        if (q->state() == db::DatasetState::Browse && model_->text(row, model_->columnOf(field)) == text)
            return false;
        if (q->recNo() - 1 != row)
            rowChanged(row);
        if (q->state() == db::DatasetState::Browse)
            q->edit();
        data().setFieldText(*q, field, text);
        return true;
    });
}

// ------------------------------------------------------------------ drawing

LookupGridDelegate::LookupGridDelegate(TTabelasAdmin& screen) : QStyledItemDelegate(&screen), screen_(screen) {}

void LookupGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const bool selectedFocused = screen_.Grid1->hasFocus() && screen_.Grid1->currentIndex() == index;
    const LookupField* f = screen_.gridFields()[size_t(index.column())];
    QColor background;
    if ((index.row() + 1) % 2 == 0)
        background = kEvenRow;
    if (selectedFocused)
        background = kFocusedCell;
    if (f->readOnly)
        background = kReadOnlyCell;
    if (background.isValid()) {
        painter->fillRect(o.rect, background);
        o.backgroundBrush = background;
        o.state &= ~QStyle::State_Selected;
        if (selectedFocused || f->readOnly)
            o.palette.setColor(QPalette::Text, Qt::black);
    }
    // The balance in its own colours: green from zero up, red below.
    if (screen_.NomeTabela() == QLatin1String("Saldo")
        && screen_.model().fieldName(index.column()).compare(QLatin1String("clienteconta"), Qt::CaseInsensitive) != 0
        && screen_.model().fieldName(index.column()).compare(QLatin1String("recno"), Qt::CaseInsensitive) != 0) {
        const QString value = index.data(Qt::DisplayRole).toString().trimmed();
        if (!value.isEmpty())
            o.palette.setColor(QPalette::Text, shell::ParseFloatText(value) >= 0 ? QColor(0, 128, 0) : QColor(Qt::red));
    }
    QStyledItemDelegate::paint(painter, o, index);
    // The symbol: its left edge at the middle of the cell, its top at the cell's top.
    if (isSymbol(*f)) {
        const QImage symbol = screen_.model().picture(index);
        if (!symbol.isNull())
            painter->drawImage(QPoint(o.rect.left() + o.rect.width() / 2, o.rect.top()),
                               symbol.height() > o.rect.height() ? symbol.scaledToHeight(o.rect.height()) : symbol);
    }
}

QWidget* LookupGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = nullptr;
    const QStringList picks = screen_.pickList(screen_.model().fieldName(index.column()));
    if (!picks.isEmpty()) {
        // A column with a pick list: its values offered, any text typed.
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(picks);
        box->lineEdit()->installEventFilter(&screen_);
        editor = box;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (editor)
        editor->installEventFilter(&screen_);
    return editor;
}

void LookupGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void LookupGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ------------------------------------------------------------------ the screen

TTabelasAdmin::TTabelasAdmin(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(QStringLiteral("TabelasAdmin"));
    setWindowTitle(QStringLiteral("Adminitração de Tabelas"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setEnterAsTab(false);
    // FormCreate
    tabela_ = std::make_unique<TTabela>(hub_, this);
    build();
    filtroTabela_.clear();
    shell::ShowKeyboardLocks(Status);
}

TTabelasAdmin::~TTabelasAdmin()
{
    if (ui::openOne<TTabelasAdmin>() == this)
        ui::setOpenOne<TTabelasAdmin>(nullptr);
    tabela_->setScreen(nullptr);
}

TTabelasAdmin& TTabelasAdmin::instance(shell::HubContext& hub, QWidget* parent)
{
    // A screen still closing is left to its end: a new one opens.
    return *shell::Screens::openSingle<TTabelasAdmin>([&] { return new TTabelasAdmin(hub, parent); },
                                                       [](TTabelasAdmin& open) {
                                                           if (open.closing_)
                                                               return false;
                                                           shell::ActivateFormIfOpen(&open);
                                                           return true;
                                                       });
}

TTabelasAdmin* TTabelasAdmin::openScreen() { return shell::Screens::openOf<TTabelasAdmin>(); }

std::function<void(TTabelasAdmin&)>& TTabelasAdmin::modalRunner()
{
    static std::function<void(TTabelasAdmin&)> runner;
    return runner;
}

void TTabelasAdmin::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The toolbar, in its order; the entries offer and enable its verbs.
    using V = shell::Verb;
    const auto verb = [this](const char* name, const char* caption, const char* glyph, std::function<void()> action) {
        return V{.name = QString::fromUtf8(name), .caption = QString::fromUtf8(caption), .glyph = QString::fromUtf8(glyph),
                 .action = std::move(action)};
    };
    std::vector<V> verbs{
        verb("Excluir", "&Excluir", "excluir.bmp", [this] { ExcluirClick(); }),
        verb("Cancelar", "Cance&Lar", "cancelar.bmp", [this] { CancelarClick(); }),
        verb("Incluir", "Ins", "incluir.bmp", [this] { IncluirClick(); }),
        verb("Gravar", "&Salvar", "gravar.bmp", [this] { GravarClick(); }),
        verb("Imprimir", "&Preview", "preview.bmp", [this] { ImprimirClick(); }),
        verb("Alterar", "Alterar", "alterar.bmp", [this] { AlterarClick(); }),
        verb("Refresh", "&Refresh", "refresh.bmp", [this] { RefreshClick(); }),
        verb("Filtro", "&Filtro", "filtrar.bmp", [this] { FiltroClick(); }),
        verb("Limpar", "Limpar", "del.bmp", [this] { LimparClick(); }),
        verb("Sair", "Esc", "saida.bmp", [this] { Saida(); }),
        verb("BtDurediv", "Durediv", "durediv.bmp", [this] { BtDuredivClick(); }),
        verb("BtGeraNumero", "Gerar Números", "contagem.bmp", [this] { BtGeraNumeroClick(); }),
        verb("BtCaptura", "Capturar", "captura.bmp", [this] { BtCapturaClick(); }),
        verb("BtClonar", "Clonar", "clone.bmp", [this] { BtClonarClick(); }),
        verb("Desbloqueio", "Desbloqueio", "", [this] { DesbloqueioClick(); }),
        verb("Bloqueio", "Bloqueio", "", [this] { BloqueioClick(); }),
    };
    for (V& v : verbs) {
        if (v.name == QLatin1String("Alterar") || v.name == QLatin1String("BtDurediv"))
            v.help = false;
        if (v.name == QLatin1String("Limpar"))
            v.tip = QStringLiteral("Limpar Imagem");
        for (const char* offered : {"Filtro", "Limpar", "BtGeraNumero", "BtCaptura", "BtClonar", "Bloqueio", "Desbloqueio"})
            if (v.name == QLatin1String(offered))
                v.hidden = true;
        for (const char* enabled : {"Excluir", "Incluir", "Gravar", "Imprimir", "Alterar"})
            if (v.name == QLatin1String(enabled))
                v.disabled = true;
    }
    verbs_ = new shell::VerbBar(hub_, this, QStringLiteral("Botoes"), std::move(verbs));
    Botoes = verbs_;
    QToolButton** named[] = {&Excluir, &Cancelar, &Incluir, &Gravar, &Imprimir, &Alterar, &Refresh, &Filtro,
                             &Limpar, &Sair, &BtDurediv, &BtGeraNumero, &BtCaptura, &BtClonar, &Desbloqueio, &Bloqueio};
    const char* names[] = {"Excluir", "Cancelar", "Incluir", "Gravar", "Imprimir", "Alterar", "Refresh", "Filtro",
                           "Limpar", "Sair", "BtDurediv", "BtGeraNumero", "BtCaptura", "BtClonar", "Desbloqueio", "Bloqueio"};
    for (size_t i = 0; i < std::size(names); ++i)
        *named[i] = verbs_->button(QString::fromUtf8(names[i]));
    outer->addWidget(Botoes);

    Principal = new QWidget(this);
    Principal->setObjectName(QStringLiteral("Principal"));
    auto* main = new QGridLayout(Principal);
    main->setContentsMargins(0, 0, 0, 0);
    PnGrid = new QWidget(Principal);
    PnGrid->setObjectName(QStringLiteral("PnGrid"));
    auto* gridLayout = new QVBoxLayout(PnGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    model_ = new ui::QueryGridModel(this);
    bindGrid();
    delegate_ = new LookupGridDelegate(*this);
    Grid1 = ui::gridView(PnGrid, QStringLiteral("Grid1"), model_, 20);
    Grid1->setItemDelegate(delegate_);
    Grid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Grid1->setTabKeyNavigation(true);
    Grid1->installEventFilter(this);
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, ui::guarded([this](int c) { Grid1TitleClick(c); }));
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (!syncing_ && current.isValid() && current.row() != previous.row())
                    ui::runGuarded([&] { rowChanged(current.row()); });
            });
    gridLayout->addWidget(Grid1);
    main->addWidget(PnGrid, 0, 0);
    main->setRowStretch(0, 1);
    main->setColumnStretch(0, 1);

    Pg = new QTabWidget(Principal);
    Pg->setObjectName(QStringLiteral("Pg"));
    PgComplemento = new QWidget;
    PgComplemento->setObjectName(QStringLiteral("PgComplemento"));
    Pg->addTab(PgComplemento, QStringLiteral("Dados Complementares"));
    buildDetailPages();
    main->addWidget(Pg, 1, 0);
    outer->addWidget(Principal, 1);

    Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setSizeGripEnabled(false);
    const int widths[4] = {70, 100, 45, 30};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(Status);
        if (i == 1)
            StatusPanels[i]->setObjectName(QStringLiteral("PainelMaiusculas"));
        if (i == 2)
            StatusPanels[i]->setObjectName(QStringLiteral("PainelNum"));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        if (i < 3)
            StatusPanels[i]->setAlignment(Qt::AlignCenter);
        Status->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }
    outer->addWidget(Status);

    buildFilterPanel();
    buildPrintPanel();

    connect(Grid1, &QTableView::doubleClicked, this, ui::guarded([this] {
                if (gridDoubleClick_)
                    gridDoubleClick_();
            }));
    Grid1->viewport()->installEventFilter(this);
    Grid1->setMouseTracking(true);

    Botoes->hide();
    Principal->hide();
    Pg->hide();
}

// ------------------------------------------------------------------ Geral and DefineTabela

void TTabelasAdmin::Geral()
{
    filtroTabela_.clear();
    camposComplementares_ = QStringList(41, QString());
    labels_.clear();
    for (int i = 0; i < Pg->count(); ++i)
        Pg->setTabVisible(i, false);
    Pg->hide();
    for (int i = 0; i < 4; ++i) {
        memoFields_[i].clear();
        DbMemo[i]->setToolTip(QString());
    }
    for (int i = 0; i < 2; ++i) {
        richField_[i].clear();
        DBRich[i]->setToolTip(QString());
    }
    // The picture pages.
    groupIcons_ = false;
    imageField_.clear();
    PnImagemCaminho->hide();
    DbNomeImagem->clear();
    ImLogo->show();
    AdicionarImagem->show();
    LimparImagem->show();
    ImFotoProduto->hide();
    // The complementary page.
    for (int r = 0; r < 4; ++r)
        Pn[r]->hide();
    for (int i = 0; i < 40; ++i) {
        if (!Lb[i])
            continue;
        Lb[i]->hide();
        Lb[i]->setProperty("field", QString());
        Db[i]->hide();
        Db[i]->setProperty("field", QString());
    }
    dockPg(false, 0);
    restorePageOrder();
    CbTipoListagem->clear();
    PnImprimir->hide();
    for (int i = 0; i < PgFiltro->count(); ++i)
        PgFiltro->setTabVisible(i, false);
    DsQuery->load(*std::make_unique<db::Query>());
    pickLists_.clear();
    Grid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Grid1->setToolTip(QString());
    gridDoubleClick_ = nullptr;
    Limpar->hide();
    for (QToolButton* b : {BtGeraNumero, BtCaptura, BtClonar, Filtro, BtDurediv, Bloqueio, Desbloqueio})
        b->hide();
    for (QToolButton* b : {Alterar, Gravar, Incluir, Excluir, Imprimir})
        b->setEnabled(false);
    Gravar->show();
    Cancelar->setEnabled(true);
    Refresh->show();
    PnFiltroBordero->hide();
    if (PNSaldo)
        PNSaldo->hide();
    if (tabelaAtual_ && tabelaAtual_->state() != db::DatasetState::Browse && tabelaAtual_->isOpen())
        tabelaAtual_->cancel();
    tabelaAtual_ = nullptr;
    // The dataset of DsGeral and the bank, balance and account datasets are closed.
    for (const char* name : {"Banco", "Saldo", "Conta"})
        if (db::Query* d = tabela_->findDataset(QLatin1String(name)))
            d->close();
    model_->reload();
}

bool TTabelasAdmin::offer(const char* rule) const
{
    const QString r = QString::fromUtf8(rule);
    if (r == QLatin1String(kEveryone))
        return true;
    if (r == QLatin1String(kNobody))
        return false;
    if (r == QLatin1String(kSupervisor))
        return shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario) == QLatin1String("SUPERVISOR");
    return hub_.rights().UserHasRight(r);
}

bool TTabelasAdmin::Editar(const QString& entry, const QString& parameter)
{
    const EntryDef* def = entryDef(entry);
    if (!def)
        return false;
    runEntry(*def, parameter);
    return true;
}

void TTabelasAdmin::runEntry(const EntryDef& def, const QString& parameter)
{
    const QString nick = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    if ((def.flags & ef::SetorRight) && !hub_.rights().UserHasRight(QStringLiteral("tabelassetorver"))) {
        ui::ShowMessageBox(nick + QStringLiteral(", você não tem direito a ver a tabela de Setor, fale com seu SUPERVISOR !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        close();
        ui::quietAbort();
    }
    Geral();
    // The central tables are edited only in the maker's own edition; the
    // shops' installations read and print them.
    const bool editable = !(def.flags & ef::InHouse)
        || shell::cfg::text(hub_.settings, shell::cfg::NomeModulo).compare(QLatin1String(kInHouseModule), Qt::CaseInsensitive) == 0;
    QToolButton* shown[3] = {Excluir, Incluir, Imprimir};
    for (int i = 0; i < 3; ++i)
        if (QString::fromUtf8(def.offers[i]) != QLatin1String(kUnchanged))
            shown[i]->setVisible((editable || i == 2) && offer(def.offers[i]));
    if (QString::fromUtf8(def.offers[3]) != QLatin1String(kUnchanged))
        Alterar->setEnabled(editable && offer(def.offers[3]));
    nomeTabela_ = QString::fromUtf8(def.nomeTabela);
    db::Query& q = tabela_->dataset(QString::fromUtf8(def.dataset));

    Filtro->setVisible(def.flags & ef::Filtro);
    if (def.filterPage)
        if (QWidget* page = PgFiltro->findChild<QWidget*>(QString::fromUtf8(def.filterPage)))
            PgFiltro->setTabVisible(PgFiltro->indexOf(page), true);
    BtClonar->setVisible(def.flags & ef::Clonar);
    BtCaptura->setVisible(def.flags & ef::Captura);
    if (def.flags & ef::GeraNumero) {
        BtGeraNumero->show();
        BtGeraNumero->setEnabled(hub_.rights().UserHasRight(QStringLiteral("caixaenvelopegerarnumeracao")));
    }
    BtDurediv->setVisible((def.flags & ef::Durediv)
                          || ((def.flags & ef::DuredivByRight) && hub_.rights().UserHasRight(QString::fromUtf8(def.nomeTabela) + QStringLiteral("durediv"))));
    if (def.flags & ef::DentalPicture)
        gridDoubleClick_ = [this] { DentalEscolheImagem(); };
    if (def.flags & ef::ClearPicture)
        Limpar->show();
    if (def.flags & ef::SitePage)
        Pg->setTabVisible(Pg->indexOf(PgSite), true);
    if (def.flags & ef::PicturePath)
        imageField_ = QStringLiteral("jpeg");  // the table keeps no picture of its own: nothing shows
    if (def.listingKinds) {
        CbTipoListagem->clear();
        CbTipoListagem->addItems(QString::fromUtf8(def.listingKinds).split(QLatin1Char('|')));
        CbTipoListagem->setCurrentRow(0);
    }
    if (def.flags & ef::Dsst)
        dsstPages();
    if (def.flags & ef::Usuarios) {
        Gravar->hide();
        Desbloqueio->show();
        Bloqueio->show();
    }
    if (def.flags & ef::ReadOnlyHistory) {
        Gravar->hide();
        Cancelar->setEnabled(false);
    }
    if (def.flags & ef::MailStamps) {
        // The mail log opens on the items still waiting for confirmation.
        gridDoubleClick_ = [this] { Grid1DblClick(); };
        CkConfirmado->setChecked(false);
        CkPendenteConfirmacao->setChecked(true);
    }
    if (def.flags & ef::Picture)
        imageField_ = QStringLiteral("jpeg");
    if (def.flags & ef::GroupIcons) {
        // The fast-food icons of the groups, numbered from 0.
        Pg->setTabVisible(Pg->indexOf(PgTreeView), true);
        ImagemFast->clear();
        for (int i = 0; i < groupIconCount(); ++i)
            new QListWidgetItem(QIcon(QPixmap::fromImage(groupIcon(i))), QString::number(i), ImagemFast);
        groupIcons_ = true;
    }
    for (size_t i = 0; i < def.memos.size() && i < 4; ++i) {
        Pg->setTabText(Pg->indexOf(PgMemo[i]), QString::fromUtf8(def.memos[i].caption));
        memoFields_[i] = QString::fromUtf8(def.memos[i].field);
        DbMemo[i]->setToolTip(memoFields_[i]);
    }
    const TextPage riches[2] = {def.rich, def.rich2};
    for (int r = 0; r < 2; ++r)
        if (riches[r].field) {
            Pg->setTabText(Pg->indexOf(PgRich[r]), QString::fromUtf8(riches[r].caption));
            richField_[r] = QString::fromUtf8(riches[r].field);
            DBRich[r]->setToolTip(richField_[r]);
        }
    if (def.complement) {
        const QStringList rows = QString::fromUtf8(def.complement).split(QLatin1Char('/'));
        const int starts[4] = {0, 11, 21, 31};
        for (int r = 0; r < rows.size() && r < 4; ++r) {
            const QStringList names = rows[r].split(QLatin1Char(','));
            for (int i = 0; i < names.size(); ++i)
                camposComplementares_[starts[r] + i] = names[i].trimmed();
        }
    }
    if (def.flags & ef::DollarLabels) {
        const QString moeda = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
        labels_.insert(QStringLiteral("valor"), moeda + QStringLiteral(" Paralelo"));
        labels_.insert(QStringLiteral("valoroficial"), moeda + QStringLiteral(" Oficial"));
    }
    if (def.order) {
        campoOrdem_ = QString::fromUtf8(def.order);
        hub_.sql().OpenQueryRetrying(q, *q.connection(), QStringLiteral("select * from ") + tableOf(*datasetDef(QString::fromUtf8(def.dataset)))
                                                              + QStringLiteral(" order by ") + campoOrdem_, false);
    }

    QString title = QString::fromUtf8(def.title);
    if (def.param == Param::Title)
        title = parameter;
    if (def.flags & ef::CentralTitle)
        title += QLatin1String(kCentralSuffix);
    if (def.flags & ef::OneMinute)
        q.sql = QStringLiteral("select * from ") + tableOf(*datasetDef(QString::fromUtf8(def.dataset)))
            + QStringLiteral(" where recno=") + db::quote(parameter);
    if ((def.flags & ef::ChosenTitle)
        && shell::cfg::text(hub_.settings, shell::cfg::BaseFormaPagamento).compare(QLatin1String("local"), Qt::CaseInsensitive) == 0)
        title = QString::fromUtf8(def.secondTitle);
    if ((def.flags & ef::ChosenTitle) && QString::fromUtf8(def.dataset) == QLatin1String("FormaPag")) {
        // The payment forms of a workstation with a fiscal printer are its own.
        const bool local = title == QString::fromUtf8(def.secondTitle);
        q.close();
        q.setConnection(local ? &hub_.ZivaraLocal : &hub_.ZivaraRede);
    }
    if (def.flags & ef::ByCountry) {
        const QString pais = shell::cfg::text(hub_.settings, shell::cfg::GlobalPais);
        if (pais == QLatin1String("ANGOLA"))
            title = QString::fromUtf8(def.secondTitle);
        else if (pais != QLatin1String("BRASIL"))
            title = QStringLiteral("Estados");
    }
    QString mode = QString::fromUtf8(def.mode);
    if (def.param == Param::Mode || def.param == Param::Account)
        mode = parameter;
    if (def.param == Param::Account) {
        // The bank names the account's bank is checked against.
        db::Query& banks = tabela_->dataset(QStringLiteral("Banco"));
        hub_.sql().OpenQueryRetrying(banks, *banks.connection(), QStringLiteral("select * from banco order by codigo"), false);
    }
    if (def.param == Param::Account && !parameter.isEmpty()) {
        campoOrdem_ = QStringLiteral("clienteconta");
        hub_.sql().OpenQueryRetrying(q, *q.connection(), QStringLiteral("select * from conta order by clienteconta"), false);
        tabelaAtual_ = &q;
        auto guard = std::move(q.events.beforeInsert);
        q.events.beforeInsert = nullptr;
        q.append();
        q.events.beforeInsert = std::move(guard);
        tabela_->setFieldValue(q, QStringLiteral("clienteconta"), parameter);
    }
    const QString subject = def.param == Param::Subject ? parameter : QString();
    after_ = [this, &def, subject] {
        if (def.flags & ef::Maximised)
            setWindowState(windowState() | Qt::WindowMaximized);
        if (def.detailHeight > 0) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            Pg->setFixedHeight(screen.height() * def.detailHeight / 100);
            EdZoom[0]->setText(QString::number(def.detailHeight));
            if (def.flags & ef::Dsst)
                EdZoom[1]->setText(QString::number(def.detailHeight));
        }
        if (def.flags & ef::FirstPage)
            Pg->setCurrentIndex(firstVisibleTab(Pg));
        if (def.flags & ef::BuildPage)
            MontaPaginaComplementar();
        if (def.flags & ef::ComplementActive)
            Pg->setCurrentWidget(PgComplemento);
        if (def.dockRight > 0) {
            dockPg(true, def.dockRight);
            Pg->setCurrentWidget(PgRich[0]);
        }
        if (def.flags & ef::Dsst)
            Pg->setCurrentWidget(PgMemo[0]);
        if (def.flags & ef::Pickups)
            MontaPickup();
        if (def.flags & ef::Printers)
            printerPickLists();
        if (def.param == Param::Subject) {
            MontaPaginaComplementar();
            dockPg(true, 65);
            Pg->setCurrentWidget(PgRich[0]);
            if (!subject.isEmpty()) {
                filterEdit(QStringLiteral("FtAssunto"))->setText(subject);
                SigaFiltrarClick();
            }
        }
    };
    DefineTabela(q, title, mode);
}

void TTabelasAdmin::DefineTabela(db::Query& dataset, const QString& title, const QString& mode)
{
    // 1. The offers: an offered button is shown and usable.
    for (QToolButton* b : {Gravar, Incluir, Excluir, Imprimir})
        b->setEnabled(!b->isHidden());
    Alterar->setVisible(Alterar->isEnabled());
    // 2.
    tituloTabela_ = title;
    const bool keepInsert = tabelaAtual_ == &dataset && dataset.state() == db::DatasetState::Insert;
    tabelaAtual_ = &dataset;
    // 3., 5. The text pages named by the entry.
    bool pages = false;
    for (int i = 0; i < 4; ++i)
        if (!memoFields_[i].isEmpty()) {
            Pg->setTabVisible(Pg->indexOf(PgMemo[i]), true);
            pages = true;
        }
    // 4. The pictures of the group tables.
    const QString table = nomeTabela_.toLower();
    if (table == QLatin1String("grupo") || table == QLatin1String("subgrupo")) {
        const int i = Pg->indexOf(PgImagem);
        Pg->setTabVisible(i, true);
        Pg->setTabText(i, table == QLatin1String("grupo") ? QStringLiteral("Imagem do Grupo") : QStringLiteral("Imagem do Sub Grupo"));
        if (table == QLatin1String("grupo"))
            Pg->setCurrentIndex(i);
        pages = true;
    }
    for (int r = 0; r < 2; ++r)
        if (!richField_[r].isEmpty()) {
            Pg->setTabVisible(Pg->indexOf(PgRich[r]), true);
            Pg->setCurrentWidget(PgRich[r]);
            pages = true;
        }
    for (int i = 0; i < Pg->count(); ++i)
        pages = pages || Pg->isTabVisible(i);
    Pg->setVisible(pages);
    // 6. Caption and row count by show mode.
    const qint64 value = shell::ParseIntegerText(mode);
    const bool withCount = mode.isEmpty() || mode == QLatin1String("M") || value > 0;
    const bool modal = !(mode.isEmpty() || value > 0);
    // A table of the central database is made from its declared fields
    // when the server has none yet.
    const DatasetDef* def = datasetDef(tabela_->nameOf(dataset));
    const bool central = def && def->base == Base::Central;
    if (central && !keepInsert && !dataset.isOpen())
        tabela_->openDataset(tabela_->nameOf(dataset));
    if (withCount) {
        if (!keepInsert)
            hub_.sql().OpenQueryRetrying(dataset, *dataset.connection(), dataset.sql, true);
        setWindowTitle(QStringLiteral(" ") + title + QStringLiteral(" - ")
                       + QString::number(hub_.schema().GetLastRecno(&dataset, QString(), QString())) + QStringLiteral(" Registro(s)"));
    } else {
        if (!dataset.isOpen())
            hub_.sql().OpenQueryRetrying(dataset, *dataset.connection(), dataset.sql, true);
        setWindowTitle(QStringLiteral(" ") + title);
    }
    // 7. The grid.
    model_->reload();
    shell::ColorGridTitles(Grid1, hub_.panels().CorSolidaColor, hub_.panels().CorSolidaFontColor, 0);
    colunaOrdem_ = 0;
    // 8. - 11.
    Principal->show();
    Status->show();
    Grid1->show();
    Botoes->show();
    QApplication::restoreOverrideCursor();
    sizeAndPlace();
    MontaPickup();
    // 12.
    campoOrdem_ = dataset.fieldCount() > 0 ? dataset.fieldDef(0).name : QString();
    // 13.
    if (table == QLatin1String("formapag")) {
        const char* names[] = {"acrescimo", "desconto", "valorcontemplado", "qtdediv", "p1", "p2",
                               "p3", "p4", "p5", "p6", "exibirinternet"};
        for (int i = 0; i < 11; ++i)
            camposComplementares_[i] = QLatin1String(names[i]);
        MontaPaginaComplementar();
    }
    if (!gridFields_.empty() && dataset.recNo() > 0)
        selectCell(dataset.recNo() - 1, 0);
    afterChange();
    // 14.
    modal_ = modal;
    if (modal) {
        if (modalRunner()) {
            show();
            runAfter();
            modalRunner()(*this);
        } else {
            setWindowModality(Qt::ApplicationModal);
            exec();
        }
    } else {
        if (isVisible()) {
            MontaPaginaComplementar();
            runAfter();
        } else {
            show();
        }
        shell::DatasetLists::FocusControlSafely(Grid1);
    }
}

void TTabelasAdmin::runAfter()
{
    if (!after_)
        return;
    const auto after = std::move(after_);
    after_ = nullptr;
    after();
}

void TTabelasAdmin::sizeAndPlace()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int sw = screen.width(), sh = screen.height();
    const QFontMetrics fm(Grid1->font());
    int w = 40;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const LookupField* f = gridFields_[size_t(c)];
        const int chars = std::max<int>(f->size > 0 ? std::min(f->size, 60) : 10, int(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().size()));
        const int width = chars * fm.averageCharWidth() + 8;
        Grid1->setColumnWidth(c, width);
        w += width;
    }
    const int gridWidth = std::min(sw - 30, w);
    const int gridHeight = sh * 40 / 100;
    const int formHeight = sh * 60 / 100;
    Botoes->adjustSize();
    const int sairRight = Sair->geometry().right() + 1 + 15;
    int formWidth = gridWidth < sairRight ? sairRight : std::min(gridWidth + 60, sw - 30);
    const QString table = nomeTabela_.toLower();
    if (table == QLatin1String("saldo") || table == QLatin1String("sindicatolicitacao") || table == QLatin1String("sindicatohomologacao"))
        formWidth = sw * 90 / 100;
    if (table == QLatin1String("envelope"))
        formWidth = BtGeraNumero->geometry().right() + 1 + 5;
    PnGrid->setFixedWidth(gridWidth);
    PnGrid->setMinimumHeight(gridHeight);
    PnGrid->parentWidget()->layout()->setAlignment(PnGrid, Qt::AlignHCenter);
    const int altura = int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::Altura)));
    resize(formWidth, formHeight);
    move(screen.left() + (sw - formWidth) / 2, screen.top() + (sh - (altura + formHeight)) / 2 + altura);
    ui::fitIntoScreen(this);
}

void TTabelasAdmin::setWaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString TTabelasAdmin::rebuiltSelect() const
{
    return QStringLiteral("select * from ") + nomeTabela_ + QStringLiteral(" ") + filtroTabela_ + QStringLiteral(" order by ") + campoOrdem_;
}

const LookupField* TTabelasAdmin::declared(const QString& field) const
{
    return tabelaAtual_ ? tabela_->field(tabela_->nameOf(*tabelaAtual_), field) : nullptr;
}

// ------------------------------------------------------------------ rows and the grid

void TTabelasAdmin::selectCell(int row, int column)
{
    syncing_ = true;
    Grid1->setCurrentIndex(model_->index(row, column));
    syncing_ = false;
}

void TTabelasAdmin::rowChanged(int row)
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->recNo() - 1 == row)
        return;
    const int from = q->recNo() - 1;
    if (q->state() != db::DatasetState::Browse) {
        // Leaving a row saves it; a refusal keeps the user on it.
        const bool saved = ui::runGuarded([&] { tabela_->post(*q); });
        if (!saved) {
            selectCell(from, std::max(0, Grid1->currentIndex().column()));
            ui::quietAbort();
        }
        model_->reload();
    }
    q->moveTo(row + 1);
    afterChange();
}

// The detail pages follow the current row.
void TTabelasAdmin::afterChange()
{
    db::Query* q = tabelaAtual_;
    const bool row = q && q->isOpen() && q->recNo() > 0;
    const auto text = [&](const QString& field) {
        return row && !field.isEmpty() && q->hasField(field) ? q->fieldByName(field).asString() : QString();
    };
    syncing_ = true;
    for (int i = 0; i < 4; ++i)
        DbMemo[i]->setPlainText(text(memoFields_[i]));
    for (int r = 0; r < 2; ++r) {
        const QString t = text(richField_[r]);
        if (Qt::mightBeRichText(t))
            DBRich[r]->setHtml(t);
        else
            DBRich[r]->setPlainText(t);
    }
    for (int i = 0; i < 40; ++i)
        if (Db[i] && !Db[i]->isHidden())
            Db[i]->setText(text(Db[i]->property("field").toString()));
    QImage picture;
    if (row && !imageField_.isEmpty() && q->hasField(imageField_))
        picture.loadFromData(q->fieldByName(imageField_).asBytes());
    ImLogo->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture.scaled(ImLogo->size(), Qt::KeepAspectRatio)));
    syncing_ = false;
    Grid1->viewport()->update();
}

void TTabelasAdmin::saveMemo(int index)
{
    db::Query* q = tabelaAtual_;
    const QString field = index < 4 ? memoFields_[index] : richField_[index - 4];
    if (!q || field.isEmpty() || !q->hasField(field) || q->recNo() == 0)
        return;
    QString text;
    if (index < 4)
        text = DbMemo[index]->toPlainText();
    else
        text = DBRich[index - 4]->toHtml();
    if (q->state() == db::DatasetState::Browse) {
        if (q->fieldByName(field).asString() == text)
            return;
        q->edit();
    }
    q->fieldByName(field).setAsString(text);
}

void TTabelasAdmin::saveComplement(int slot)
{
    db::Query* q = tabelaAtual_;
    const QString field = Db[slot]->property("field").toString();
    if (!q || field.isEmpty() || !q->hasField(field) || q->recNo() == 0)
        return;
    const QString text = Db[slot]->text();
    if (q->state() == db::DatasetState::Browse) {
        if (q->fieldByName(field).asString() == text)
            return;
        q->edit();
    }
    tabela_->setFieldText(*q, field, text);
    model_->refreshCurrent();
}

// ------------------------------------------------------------------ buttons

void TTabelasAdmin::IncluirClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen())
        return;
    if (q->state() != db::DatasetState::Browse) {
        tabela_->post(*q);
        model_->reload();
    }
    q->events.beforeInsert = [this](db::Query& d) { tabela_->AntesIncluir(d); };
    struct Back {
        TTabelasAdmin* s;
        db::Query* q;
        ~Back() { q->events.beforeInsert = [t = s->tabela_.get()](db::Query& d) { t->AborteInclusao(d); }; }
    } back{this, q};
    q->append();
    model_->reload();
    // The caret waits in the first column the user can type in.
    const int row = q->recNo() - 1;
    int column = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!Grid1->isColumnHidden(c) && (model_->flags(model_->index(row, c)) & Qt::ItemIsEditable)) {
            column = c;
            break;
        }
    selectCell(row, column);
    afterChange();
    Grid1->setFocus();
}

void TTabelasAdmin::AlterarClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty())
        return;
    if (q->state() == db::DatasetState::Browse)
        q->edit();
    Grid1->setFocus();
}

void TTabelasAdmin::GravarClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->state() == db::DatasetState::Browse)
        return;
    tabela_->post(*q);
    const int row = q->recNo() - 1;
    model_->reload();
    selectCell(row, std::max(0, Grid1->currentIndex().column()));
}

void TTabelasAdmin::CancelarClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen())
        return;
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    model_->reload();
    if (q->recNo() > 0)
        selectCell(q->recNo() - 1, std::max(0, Grid1->currentIndex().column()));
    afterChange();
}

void TTabelasAdmin::RefreshClick()
{
    db::Query* q = tabelaAtual_;
    if (!q)
        return;
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    hub_.sql().OpenQueryRetrying(*q, *q->connection(), q->sql, true);
    model_->reload();
    if (q->recNo() > 0)
        selectCell(q->recNo() - 1, 0);
    afterChange();
}

void TTabelasAdmin::ExcluirClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty())
        return;
    const QString nick = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)) {
        if (nomeTabela_.compare(QLatin1String("usuario"), Qt::CaseInsensitive) == 0)
            ui::ShowMessageBox(nick + QStringLiteral(", Atenção. Excluir um usuário não bloqueia o mesmo para uso do sistema. Se você vai atualizar versão use a função de [BLOQUEIO] ")
                                   + QStringLiteral("e não esqueça de desbloqueiar depois !!!"),
                               QStringLiteral("Informativo"), QStringLiteral("OK"), 0, ui::clRed);
        if (ui::ShowMessageBox(nick + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"),
                               QStringLiteral("?"), 0, ui::clYellow)
            != QLatin1String("SIM"))
            return;
    }
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    const int row = q->recNo() - 1;
    q->remove();
    model_->reload();
    if (q->recordCount() > 0)
        selectCell(std::min(row, q->recordCount() - 1), 0);
    afterChange();
}

void TTabelasAdmin::Saida()
{
    // From a balance result back to its period panel.
    if (balanceResultShown()) {
        if (tabelaAtual_)
            tabelaAtual_->events.beforeInsert = nullptr;
        DadosEntradaSaldo();
        return;
    }
    close();
}

void TTabelasAdmin::Grid1TitleClick(int column)
{
    db::Query* q = tabelaAtual_;
    if (!q || column < 0 || column >= model_->columnCount())
        return;
    setWaitCursor(true);
    struct Restore {
        TTabelasAdmin* s;
        ~Restore() { s->setWaitCursor(false); }
    } restore{this};
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    colunaOrdem_ = column;
    campoOrdem_ = model_->fieldName(column);
    q->close();
    q->sql = rebuiltSelect();
    hub_.sql().OpenQueryRetrying(*q, *q->connection(), q->sql, true);
    model_->reload();
    shell::ColorGridTitles(Grid1, hub_.panels().CorSolidaColor, hub_.panels().CorSolidaFontColor, colunaOrdem_);
    MontaPickup();
    if (q->recNo() > 0)
        selectCell(q->recNo() - 1, column);
    afterChange();
}

// ------------------------------------------------------------------ LookupScreen

bool TTabelasAdmin::insertOffered() const { return Incluir->isEnabled(); }
bool TTabelasAdmin::alterOffered() const { return Alterar->isEnabled() && !Alterar->isHidden(); }
bool TTabelasAdmin::deleteOffered() const { return Excluir->isEnabled(); }

void TTabelasAdmin::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 4)
        StatusPanels[panel]->setText(text);
}

void TTabelasAdmin::focusGrid(const QString& fieldName, bool takeFocus)
{
    if (!fieldName.isEmpty()) {
        const int c = model_->columnOf(fieldName);
        if (c >= 0 && tabelaAtual_ && tabelaAtual_->recNo() > 0)
            selectCell(tabelaAtual_->recNo() - 1, c);
    }
    if (takeFocus)
        shell::DatasetLists::FocusControlSafely(Grid1);
}

void TTabelasAdmin::showWebPage(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        WebBrowser1->setHtml(QString::fromUtf8(file.readAll()));
}

bool TTabelasAdmin::groupIconPageShown() const { return groupIcons_ && Pg->currentWidget() == PgTreeView; }

void TTabelasAdmin::colorProgrammeGridTitles()
{
    // The programmes of the DSST row just reached.
    if (nomeTabela_.compare(QLatin1String("sindicatodsst"), Qt::CaseInsensitive) == 0)
        if (db::Query* programmes = tabela_->findDataset(QStringLiteral("SindicatoDstPrg")))
            DsQuery->load(*programmes);
    if (db::Query* programmes = tabela_->findDataset(QStringLiteral("SindicatoDstPrg")))
        DsQuery->load(*programmes);
    shell::ColorGridTitles(DbgQuery, hub_.panels().CorSolidaColor, hub_.panels().CorSolidaFontColor, -1);
}

void TTabelasAdmin::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    // FormShow: the complementary page, then what the entry sets afterwards.
    MontaPaginaComplementar();
    runAfter();
}

void TTabelasAdmin::resizeEvent(QResizeEvent* event)
{
    ui::Screen::resizeEvent(event);
    if (isVisible() && event->oldSize().isValid() && event->oldSize() != event->size())
        MontaPaginaComplementar();
}

// ------------------------------------------------------------------ keys

bool TTabelasAdmin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        bool consumed = false;
        // A refused key (a quiet abort) goes no further either.
        if (!ui::runGuarded([&] { consumed = handleKey(watched, static_cast<QKeyEvent*>(event)); }) || consumed)
            return true;
    }
    if (event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::Resize)
        for (int r = 0; r < 4; ++r)
            if (watched == Pn[r])
                placeRow(r);
    if (watched == DbgQuery && event->type() == QEvent::FocusIn)
        ui::runGuarded([this] { DbgQueryEnter(); });
    if (watched == Grid1 && event->type() == QEvent::FocusIn && tabelaAtual_)
        tabelaAtual_->events.beforeInsert = [t = tabela_.get()](db::Query& d) { t->AborteInclusao(d); };
    return ui::Screen::eventFilter(watched, event);
}

bool TTabelasAdmin::handleKey(QObject* watched, QKeyEvent* e)
{
    hub_.clock().restartIdleTimer();
    shell::ShowKeyboardLocks(Status);
    db::Query* q = tabelaAtual_;
    const bool inEditor = watched != Grid1 && qobject_cast<QWidget*>(watched) && Grid1->isAncestorOf(static_cast<QWidget*>(watched));
    // The cell editor itself (a pick list's box holds the typed-into edit).
    QWidget* editor = inEditor ? static_cast<QWidget*>(watched) : nullptr;
    while (editor && editor->parentWidget() != Grid1->viewport())
        editor = editor->parentWidget();
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier))
        return true;
    if (e->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(hub_, QStringLiteral("COMOUSAR"));
        return true;
    }
    if (e->key() == Qt::Key_Up && q && q->state() == db::DatasetState::Insert) {
        if (editor)
            emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        CancelarClick();
        return true;
    }
    if (e->key() == Qt::Key_F3)
        return F3Lookup();
    if (e->key() == Qt::Key_Insert && !inEditor) {
        verbs_->trigger(QStringLiteral("Incluir"));
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && PNSaldo && PNSaldo->isVisible()) {
        // The period panel: start, end, account.
        if (watched == InicioSaldo || watched == FimSaldo) {
            focusNextChild();
            return true;
        }
        return false;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (editor) {
            emit delegate_->commitData(editor);
            emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The cell's rule runs now that the editor is closed, before the
            // row is saved.
            model_->runPendingEdits();
        }
        const bool lastColumn = Grid1->currentIndex().column() == model_->columnCount() - 1;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (editor || watched == Grid1 || (lastColumn && box && !PnFiltroBordero->isAncestorOf(box))) {
            enterKey(e);
            return true;
        }
        if (box) {
            // A data edit of the pages or a field of the panels: the next control.
            focusNextChild();
            return true;
        }
        return false;
    }
    if (e->key() == Qt::Key_Escape && !inEditor) {
        if (q && q->state() != db::DatasetState::Browse) {
            CancelarClick();
            return true;
        }
        if (PnFiltroBordero->isVisible()) {
            SaidaFiltrarClick();
            return true;
        }
        if (PnImprimir->isVisible()) {
            SaidaImprimirClick();
            return true;
        }
        Saida();
        return true;
    }
    if (e->text() == QLatin1String(".") && inEditor && q) {
        const QString field = model_->fieldName(Grid1->currentIndex().column());
        const int i = q->fieldIndex(field);
        if (i >= 0 && isFloat(q->fieldDef(i).kind)) {
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                box->insert(QStringLiteral(","));
            return true;
        }
    }
    return false;
}

void TTabelasAdmin::enterKey(QKeyEvent*)
{
    db::Query* q = tabelaAtual_;
    const QModelIndex current = Grid1->currentIndex();
    const int last = model_->columnCount() - 1;
    if (!q || !q->isOpen() || !current.isValid())
        return;
    if (current.column() == last) {
        // The last column saves the row, changed or not.
        if (q->state() == db::DatasetState::Browse)
            q->edit();
        tabela_->post(*q);
        const int row = q->recNo() - 1;
        model_->reload();
        selectCell(row, 0);
        Grid1->setFocus();
        return;
    }
    selectCell(current.row(), current.column() + 1);
}

void TTabelasAdmin::keyPressEvent(QKeyEvent* event)
{
    bool consumed = false;
    ui::runGuarded([&] { consumed = handleKey(this, event); });
    if (!consumed)
        ui::Screen::keyPressEvent(event);
}

void TTabelasAdmin::closeEvent(QCloseEvent* event)
{
    // FormClose
    if (balanceResultShown()) {
        event->ignore();
        DadosEntradaSaldo();
        return;
    }
    closing_ = true;
    groupIcons_ = false;
    if (ui::openOne<TTabelasAdmin>() == this)
        ui::setOpenOne<TTabelasAdmin>(nullptr);
    QApplication::restoreOverrideCursor();
    Principal->hide();
    Geral();
    ui::Screen::closeEvent(event);
}

} // namespace lookup::internal
