#include "lookup/screen/tabelasadmin.h"
#include "shell/routines/storedpictures.h"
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
#include "shell/components/registerscreen.h"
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
#include <QRegularExpression>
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
#include <QTimer>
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
    declareRegister();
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
    const auto standard = [&verb](const char* name, const char* caption, const char* glyph, shell::Standard what) {
        V v = verb(name, caption, glyph, {});
        v.standard = what;
        return v;
    };
    std::vector<V> verbs{
        standard("Excluir", "&Excluir", "excluir.bmp", shell::Standard::Remove),
        standard("Cancelar", "Cance&Lar", "cancelar.bmp", shell::Standard::Cancel),
        standard("Incluir", "Ins", "incluir.bmp", shell::Standard::Insert),
        standard("Gravar", "&Salvar", "gravar.bmp", shell::Standard::Save),
        verb("Imprimir", "&Preview", "preview.bmp", [this] { ImprimirClick(); }),
        standard("Alterar", "Alterar", "alterar.bmp", shell::Standard::Alter),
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
    register_ = new shell::RegisterScreen(hub_, this, QStringLiteral("Botoes"), std::move(verbs));
    Botoes = register_->bar();
    QToolButton** named[] = {&Excluir, &Cancelar, &Incluir, &Gravar, &Imprimir, &Alterar, &Refresh, &Filtro,
                             &Limpar, &Sair, &BtDurediv, &BtGeraNumero, &BtCaptura, &BtClonar, &Desbloqueio, &Bloqueio};
    const char* names[] = {"Excluir", "Cancelar", "Incluir", "Gravar", "Imprimir", "Alterar", "Refresh", "Filtro",
                           "Limpar", "Sair", "BtDurediv", "BtGeraNumero", "BtCaptura", "BtClonar", "Desbloqueio", "Bloqueio"};
    for (size_t i = 0; i < std::size(names); ++i)
        *named[i] = register_->bar()->button(QString::fromUtf8(names[i]));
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
    ImLogo->setPixmap(shell::framedPicture(picture, ImLogo->contentsRect().size()));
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

void TTabelasAdmin::declareRegister()
{
    // The table shown is the register: its data module's guards and post
    // are its rules (setData follows the table opened).
    register_->add({
        .takesTyping = false,
        .ask = {.remove = shell::Ask::ByOption},
        .rules = {.save = [this] {
                      tabela_->post(*tabelaAtual_);
                      return std::optional<shell::Refusal>{};
                  },
                  .mayRemove = [this]() -> std::optional<shell::Refusal> {
                      if (!tabelaAtual_->isEmpty() && shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
                          && nomeTabela_.compare(QLatin1String("usuario"), Qt::CaseInsensitive) == 0)
                          ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario)
                                                 + QStringLiteral(", Atenção. Excluir um usuário não bloqueia o mesmo para uso do sistema. Se você vai atualizar versão use a função de [BLOQUEIO] ")
                                                 + QStringLiteral("e não esqueça de desbloqueiar depois !!!"),
                                             QStringLiteral("Informativo"), QStringLiteral("OK"), 0, ui::clRed);
                      return std::nullopt;
                  }},
        .on = {.inserted = [this] {
                   model_->reload();
                   // The caret waits in the first column the user can type in.
                   const int row = tabelaAtual_->recNo() - 1;
                   int column = 0;
                   for (int c = 0; c < model_->columnCount(); ++c)
                       if (!Grid1->isColumnHidden(c) && (model_->flags(model_->index(row, c)) & Qt::ItemIsEditable)) {
                           column = c;
                           break;
                       }
                   selectCell(row, column);
                   afterChange();
                   Grid1->setFocus();
               },
               .editing = [this] { Grid1->setFocus(); },
               // A complement field still being typed (the toolbar takes no
               // focus, so it was never left) is stored before the save.
               .beforeSave = [this] {
                   for (int i = 0; i < int(std::size(Db)); ++i)
                       if (Db[i] && Db[i]->hasFocus() && !Db[i]->isHidden())
                           saveComplement(i);
                   return true;
               },
               .saved = [this](bool) {
                   const int row = tabelaAtual_->recNo() - 1;
                   model_->reload();
                   selectCell(row, std::max(0, Grid1->currentIndex().column()));
                   // The pages show what the save set (a new nozzle's meters).
                   afterChange();
                   recountTitle();
               },
               .cancelled = [this] { showTable(-1); },
               .removed = [this] {
                   showTable(0);
                   recountTitle();
               },
               .appending = [this](db::Query& d) { tabela_->AntesIncluir(d); }},
    });
}

void TTabelasAdmin::recountTitle()
{
    static const QRegularExpression counted(QStringLiteral(" - \\d+ Registro\\(s\\)$"));
    QString title = windowTitle();
    if (!tabelaAtual_ || !title.contains(counted))
        return;
    title.replace(counted, QStringLiteral(" - ") + QString::number(tabelaAtual_->recordCount()) + QStringLiteral(" Registro(s)"));
    setWindowTitle(title);
}

void TTabelasAdmin::showTable(int column)
{
    model_->reload();
    if (tabelaAtual_->recNo() > 0)
        selectCell(tabelaAtual_->recNo() - 1, column < 0 ? std::max(0, Grid1->currentIndex().column()) : column);
    afterChange();
}

void TTabelasAdmin::cancelEdit() { register_->cancel(); }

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
    keepOnScreen();
    // Once the pages have taken their rows, again.
    QTimer::singleShot(0, this, [this] { keepOnScreen(); });
    runAfter();
}

void TTabelasAdmin::keepOnScreen()
{
    // The complementary page makes the window as tall as its rows need: it
    // is raised until its bottom is on the screen (the menu's bar may lose
    // the window's top rather than the window its buttons).
    layout()->activate();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int frame = std::max(0, frameGeometry().height() - height());
    const int needed = std::min(std::max(height(), minimumSizeHint().height()), area.height() - frame);
    if (needed != height())
        resize(width(), needed);
    const int bottom = y() + needed + frame;
    if (bottom > area.bottom() + 1)
        move(x(), std::max(area.top(), area.bottom() + 1 - needed - frame));
}

void TTabelasAdmin::resizeEvent(QResizeEvent* event)
{
    ui::Screen::resizeEvent(event);
    if (isVisible() && event->oldSize().isValid() && event->oldSize() != event->size())
        MontaPaginaComplementar();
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
