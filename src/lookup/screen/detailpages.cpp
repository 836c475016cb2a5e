// The detail pages of the lookup-table screen: the complementary page, the
// pick lists of the grid, the pictures of the groups, the fast-food icons,
// the formatted texts, the dental symbols, and the F3 look-ups.
#include "lookup/lookupdefs.h"
#include "shell/routines/storedpictures.h"
#include "lookup/screen/f3rules.h"
#include "lookup/screen/tabelasadmin.h"
#include "shell/components/registerscreen.h"
#include "shell/components/registerframe.h"
#include "platform/db/query.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QTextCharFormat>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace lookup::internal {

namespace {

// Holds a caption from 2 to 18 and an edit from 19 to 41, the vertical places used in
// buildDetailPages and placeRow. Changing one means changing the others.
constexpr int kRowHeight = 44;
// The first slot of each row of the complementary page and its slot count.
constexpr int kRowStart[4] = {0, 11, 21, 31};
// The rows cover slots 0-10, 11-19, 21-29 and 31-39. Slots 20 and 30 belong to no row, so
// buildDetailPages makes no label or edit for them; loops over Lb and Db should go through these
// tables instead of counting from 0 to 39.
constexpr int kRowSlots[4] = {11, 9, 9, 9};

// The built-in fast-food pictures of the product groups.
const char* const kFastFood[] = {"LANCHE", "PIZZA", "BEBIDA", "SUCO", "DOCE", "SALADA",
                                 "CAFÉ", "SORVETE", "PRATO", "PORÇÃO", "CERVEJA", "ÁGUA"};
// Paired by index with kFastFood, so both lists must keep the same length. The index is also what
// the column imfast stores: reordering the entries would give groups already saved another
// picture.
const QRgb kFastFoodColours[] = {0xFFC8281E, 0xFFE67814, 0xFF1E50B4, 0xFF1E8C32, 0xFFDC508C, 0xFF14828C,
                                 0xFF8C5A28, 0xFF783CA0, 0xFF142864, 0xFFB4A014, 0xFFD2961E, 0xFF3C8CDC};

// A field without a size counts as 10, the same weight MontaPaginaComplementar gives a name it
// cannot find among the fields.
int displayWidth(const LookupField& f) { return f.size > 0 ? f.size : 10; }

} // namespace

// Places the slots of one row from left to right and returns a left edge and a width for each. The
// first pass divides the panel by display width alone; when a slot would fall below its `least`,
// the whole row is divided again with those minimums granted first. `least` may be shorter than
// `widths`; slots beyond its end have no minimum.
std::vector<std::pair<int, int>> complementLayout(const std::vector<int>& widths, int panelWidth, const std::vector<int>& least)
{
    // The 10 added to each width stands for the gap in front of the slot, so the gaps take their
    // share of the panel too.
    int total = 0;
    for (int w : widths)
        total += w + 10;
    std::vector<int> shares;
    bool cut = false;
    for (size_t k = 0; k < widths.size(); ++k) {
        // Widths 20 and 10 in a panel of 400 give a total of 50 and shares of 160 and 80, placed
        // at 10 and 180. A total of 0 is caught before the division.
        shares.push_back(total > 0 ? int(double(widths[k]) * 100.0 / total * panelWidth / 100.0) : 0);
        cut = cut || (k < least.size() && shares.back() < least[k]);
    }
    if (cut) {
        // What each slot needs, then the rest of the row by display width.
        int needed = 10 * int(widths.size());
        int weights = 0;
        for (size_t k = 0; k < widths.size(); ++k) {
            // With the same widths and a minimum of 100 each, the share of 80 is too small. The
            // row needs 20 + 200 = 220, which leaves 180 to divide 2 to 1: the shares become 220
            // and 160, at 10 and 240, ending exactly at 400.
            needed += k < least.size() ? least[k] : 0;
            weights += widths[k];
        }
        // In a panel too narrow for the minimums nothing is left to divide. The slots then keep
        // their minimum width and the row runs past the right edge.
        const int rest = std::max(0, panelWidth - needed);
        for (size_t k = 0; k < widths.size(); ++k)
            shares[k] = (k < least.size() ? least[k] : 0) + (weights > 0 ? int(double(rest) * widths[k] / weights) : 0);
    }
    std::vector<std::pair<int, int>> cells;
    int left = 10;
    for (int width : shares) {
        cells.emplace_back(left, width);
        left += width + 10;
    }
    return cells;
}

// Builds the detail pages and adds them to Pg, which must exist together with PgComplemento. The
// widgets start out generic: other methods fill in captions, fields and visibility for the table
// at hand. Signals that would save data check syncing_, so values put in by the program are not
// written back as if the user had typed them.
void TTabelasAdmin::buildDetailPages()
{
    // Dados Complementares: four rows of label and edit pairs.
    auto* complement = new QVBoxLayout(PgComplemento);
    complement->setContentsMargins(0, 0, 0, 0);
    complement->setSpacing(0);
    for (int r = 0; r < 4; ++r) {
        Pn[r] = new QWidget(PgComplemento);
        Pn[r]->setObjectName(QStringLiteral("Pn%1").arg(r + 1));
        Pn[r]->setFixedHeight(kRowHeight);
        Pn[r]->installEventFilter(this);
        complement->addWidget(Pn[r]);
        for (int i = kRowStart[r]; i < kRowStart[r] + kRowSlots[r]; ++i) {
            Lb[i] = new QLabel(Pn[r]);
            Lb[i]->setObjectName(QStringLiteral("Lb%1").arg(i));
            // A provisional place; placeRow sets the real one once the slots in use are known.
            Lb[i]->setGeometry(0, 2, 60, 16);
            Db[i] = new QLineEdit(Pn[r]);
            Db[i]->setObjectName(QStringLiteral("Db%1").arg(i));
            Db[i]->setGeometry(0, 19, 60, 22);
            Db[i]->installEventFilter(this);
            connect(Db[i], &QLineEdit::editingFinished, this, [this, i] {
                // editingFinished also arrives when the edit merely loses the focus, so a slot
                // that is not in use must be kept from saving.
                if (!syncing_ && !Db[i]->isHidden())
                    ui::runGuarded([&] { saveComplement(i); });
            });
            Lb[i]->hide();
            Db[i]->hide();
        }
        Pn[r]->hide();
    }
    complement->addStretch(1);

    // The memo pages.
    for (int i = 0; i < 4; ++i) {
        // Made without a parent, since addTab() hands the page over to the tab widget. The same
        // holds for the other pages added below.
        PgMemo[i] = new QWidget;
        PgMemo[i]->setObjectName(i == 0 ? QStringLiteral("PgMemo") : QStringLiteral("PgMemo%1").arg(i));
        auto* l = new QVBoxLayout(PgMemo[i]);
        DbMemo[i] = new QPlainTextEdit(PgMemo[i]);
        DbMemo[i]->setObjectName(i == 0 ? QStringLiteral("DbMemo") : QStringLiteral("DBMemo%1").arg(i));
        DbMemo[i]->installEventFilter(this);
        // textChanged comes for text set by the program as well as for typing, so syncing_ has to
        // be on while a memo is loaded.
        connect(DbMemo[i], &QPlainTextEdit::textChanged, this, [this, i] {
            if (!syncing_)
                ui::runGuarded([&] { saveMemo(i); });
        });
        l->addWidget(DbMemo[i]);
        Pg->addTab(PgMemo[i], QString());
    }

    // The formatted-text pages, each with its preview, colour, font and
    // footer-size controls.
    for (int r = 0; r < 2; ++r) {
        PgRich[r] = new QWidget;
        PgRich[r]->setObjectName(r == 0 ? QStringLiteral("PgRich") : QStringLiteral("PgRich1"));
        auto* l = new QVBoxLayout(PgRich[r]);
        auto* bar = new QHBoxLayout;
        Preview[r] = shell::glyphButton(hub_, PgRich[r], r == 0 ? QStringLiteral("Preview") : QStringLiteral("Preview1"),
                                 QStringLiteral("Preview"), QStringLiteral("preview.bmp"));
        Cor[r] = shell::glyphButton(hub_, PgRich[r], r == 0 ? QStringLiteral("Cor") : QStringLiteral("Cor1"), QStringLiteral("Cor"),
                             QStringLiteral("cores.bmp"));
        Fonte[r] = shell::glyphButton(hub_, PgRich[r], r == 0 ? QStringLiteral("Fonte") : QStringLiteral("Fonte1"),
                               QStringLiteral("Fonte"), QStringLiteral("fonte.bmp"));
        auto* zoomLabel = new QLabel(QStringLiteral("Tamanho Rodapé %"), PgRich[r]);
        // The text is given before textChanged is connected, so the initial 30 does not go through
        // EdZoomChange.
        EdZoom[r] = new QLineEdit(QStringLiteral("30"), PgRich[r]);
        EdZoom[r]->setObjectName(r == 0 ? QStringLiteral("EdZoom") : QStringLiteral("EdZoomx"));
        EdZoom[r]->setFixedWidth(40);
        for (QWidget* w : std::initializer_list<QWidget*>{Preview[r], Cor[r], Fonte[r], zoomLabel, EdZoom[r]})
            bar->addWidget(w);
        bar->addStretch(1);
        l->addLayout(bar);
        DBRich[r] = new QTextEdit(PgRich[r]);
        DBRich[r]->setObjectName(r == 0 ? QStringLiteral("DBRich") : QStringLiteral("DBRich1"));
        DBRich[r]->installEventFilter(this);
        l->addWidget(DBRich[r]);
        connect(DBRich[r], &QTextEdit::textChanged, this, [this, r] {
            // saveMemo numbers the texts in one series: 0 to 3 are the plain memos, 4 and 5 the
            // formatted ones.
            if (!syncing_)
                ui::runGuarded([&] { saveMemo(4 + r); });
        });
        connect(Fonte[r], &QToolButton::clicked, this, ui::guarded([this, r] { FonteClick(r); }));
        connect(Cor[r], &QToolButton::clicked, this, ui::guarded([this, r] { CorClick(r); }));
        connect(Preview[r], &QToolButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
        connect(EdZoom[r], &QLineEdit::textChanged, this, ui::guarded([this, r] { EdZoomChange(EdZoom[r]); }));
        Pg->addTab(PgRich[r], QString());
    }

    // The picture of the row.
    PgImagem = new QWidget;
    PgImagem->setObjectName(QStringLiteral("PgImagem"));
    {
        auto* l = new QHBoxLayout(PgImagem);
        ImLogo = new QLabel(PgImagem);
        ImLogo->setObjectName(QStringLiteral("ImLogo"));
        ImLogo->setMinimumSize(160, 100);
        ImLogo->setFrameShape(QFrame::Box);
        ImLogo->setAlignment(Qt::AlignCenter);
        ImFotoProduto = new QLabel(PgImagem);
        ImFotoProduto->setObjectName(QStringLiteral("ImFotoProduto"));
        ImFotoProduto->setMinimumSize(160, 100);
        ImFotoProduto->setAlignment(Qt::AlignCenter);
        auto* side = new QVBoxLayout;
        AdicionarImagem = shell::glyphButton(hub_, PgImagem, QStringLiteral("AdicionarImagem"), QStringLiteral("&Adicionar"), QStringLiteral("incluir.bmp"));
        LimparImagem = shell::glyphButton(hub_, PgImagem, QStringLiteral("LimparImagem"), QStringLiteral("&Remover"), QStringLiteral("del.bmp"));
        PnImagemCaminho = new QWidget(PgImagem);
        PnImagemCaminho->setObjectName(QStringLiteral("PnImagemCaminho"));
        auto* path = new QHBoxLayout(PnImagemCaminho);
        path->setContentsMargins(0, 0, 0, 0);
        DbNomeImagem = new QLineEdit(PnImagemCaminho);
        DbNomeImagem->setObjectName(QStringLiteral("DbNomeImagem"));
        DbNomeImagem->setReadOnly(true);
        ImLocalFoto = shell::glyphButton(hub_, PnImagemCaminho, QStringLiteral("ImLocalFoto"), QString(), QStringLiteral("f3dbedit.bmp"));
        ImLocalFoto->setToolTip(QStringLiteral("Localizar Imagens"));
        auto* clipboard = shell::glyphButton(hub_, PnImagemCaminho, QStringLiteral("ImCapturaFoto"), QString(), QStringLiteral("camera.bmp"));
        clipboard->setToolTip(QStringLiteral("Capturar Imagem da área de Transferência"));
        path->addWidget(DbNomeImagem, 1);
        path->addWidget(ImLocalFoto);
        path->addWidget(clipboard);
        side->addWidget(AdicionarImagem);
        side->addWidget(LimparImagem);
        side->addWidget(PnImagemCaminho);
        side->addStretch(1);
        l->addWidget(ImLogo, 1);
        l->addWidget(ImFotoProduto, 1);
        l->addLayout(side);
        connect(AdicionarImagem, &QToolButton::clicked, this, ui::guarded([this] { AdicionarImagemClick(); }));
        connect(LimparImagem, &QToolButton::clicked, this, ui::guarded([this] { LimparImagemClick(); }));
        connect(ImLocalFoto, &QToolButton::clicked, this, ui::guarded([this] { ImLocalFotoClick(); }));
    }
    Pg->addTab(PgImagem, QStringLiteral("Imagem"));

    // The web page of the row.
    PgSite = new QWidget;
    PgSite->setObjectName(QStringLiteral("PgSite"));
    {
        auto* l = new QVBoxLayout(PgSite);
        WebBrowser1 = new QTextBrowser(PgSite);
        WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
        // Keeps the browser from following a clicked link by itself.
        WebBrowser1->setOpenLinks(false);
        l->addWidget(WebBrowser1);
    }
    Pg->addTab(PgSite, QStringLiteral("Site"));

    // The fast-food icons of the product groups.
    PgTreeView = new QWidget;
    PgTreeView->setObjectName(QStringLiteral("PgTreeView"));
    {
        auto* l = new QHBoxLayout(PgTreeView);
        ImagemFast = new QListWidget(PgTreeView);
        ImagemFast->setObjectName(QStringLiteral("ImagemFast"));
        ImagemFast->setViewMode(QListView::IconMode);
        ImagemFast->setIconSize(QSize(48, 48));
        ImagemFast->setResizeMode(QListView::Adjust);
        ImagemFast->setMovement(QListView::Static);
        auto* side = new QVBoxLayout;
        auto* caption = new QLabel(QStringLiteral("Imagem Atual"), PgTreeView);
        caption->setObjectName(QStringLiteral("LbImagemAtual"));
        // A right click on the caption opens its help topic instead of a menu.
        caption->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(caption, &QWidget::customContextMenuRequested, this,
                ui::guarded([this] { shell::ShowHelpTopic(hub_, QStringLiteral("LbImagemAtual")); }));
        ImagemFastAtual = new QToolButton(PgTreeView);
        ImagemFastAtual->setObjectName(QStringLiteral("ImagemFastAtual"));
        ImagemFastAtual->setIconSize(QSize(64, 64));
        ImagemFastAtual->setFixedSize(76, 76);
        BtLimparImagem = shell::glyphButton(hub_, PgTreeView, QStringLiteral("BtLimparImagem"), QStringLiteral("Limpar"), QStringLiteral("del.bmp"));
        side->addWidget(caption);
        side->addWidget(ImagemFastAtual);
        side->addWidget(BtLimparImagem);
        side->addStretch(1);
        l->addWidget(ImagemFast, 1);
        l->addLayout(side);
        // The text of an item is the number of its icon, and that number is passed on to be
        // stored. Items with a descriptive text would be read as 0, the first picture.
        connect(ImagemFast, &QListWidget::itemClicked, this, ui::guarded([this](QListWidgetItem* item) {
                    if (groupIcons_ && item)
                        ImagemFastSelectItem(item->text().toInt());
                }));
        connect(BtLimparImagem, &QToolButton::clicked, this, ui::guarded([this] { BtLimparImagemClick(); }));
    }
    Pg->addTab(PgTreeView, QStringLiteral("Imagem Grupo Fast  Food"));

    // A second grid on a detail dataset.
    PgQuery = new QWidget;
    PgQuery->setObjectName(QStringLiteral("PgQuery"));
    {
        auto* l = new QVBoxLayout(PgQuery);
        DbgQuery = new QTableView(PgQuery);
        DbgQuery->setObjectName(QStringLiteral("DbgQuery"));
        // This model shows the programmes of the sindicatodsst table; dsstPages loads it and
        // PgChange keeps its dataset informed.
        DsQuery = new ui::QueryGridModel(this);
        DbgQuery->setModel(DsQuery);
        DbgQuery->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DbgQuery->installEventFilter(this);
        l->addWidget(DbgQuery);
    }
    Pg->addTab(PgQuery, QStringLiteral("Programa"));
    // Taken after the last page is added, this is the order restorePageOrder goes back to. A page
    // added further down would be missing from it.
    for (int i = 0; i < Pg->count(); ++i)
        pageOrder_.push_back(Pg->widget(i));
    // Connected after the tabs are in place, because a tab widget reports a change of the current
    // page as soon as it gets its first one.
    connect(Pg, &QTabWidget::currentChanged, this, [this] {
        if (!syncing_)
            ui::runGuarded([this] { PgChange(); });
    });

    // The dialogs of the pages are made when first asked for (few entries
    // use them, and each costs as much to build as a page).

    // Data edits turn light yellow while they have the focus.
    for (QWidget* w : Pg->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            ui::installFocusColours(w);
}

// Moves the pages to the right of the grid, at a percentage of the screen width, or back beneath
// it. Each branch first releases the fixed size the other one may have set, or the pages would
// keep a size that no longer suits their place.
void TTabelasAdmin::dockPg(bool right, int percent)
{
    // The cast is not checked, so Principal must keep a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(Principal->layout());
    grid->removeWidget(Pg);
    // MontaPaginaComplementar reads this and leaves the height alone while the pages stand on the
    // right.
    pgRight_ = right;
    if (right) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Pg->setMinimumHeight(0);
        Pg->setMaximumHeight(QWIDGETSIZE_MAX);
        // On a screen 1920 wide, 40 percent gives 768 pixels. That leaves the grid 1920 - 768 - 20
        // = 1132 in the calculation below.
        Pg->setFixedWidth(screen.width() * percent / 100);
        grid->addWidget(Pg, 0, 1);
        // The grid gives up the room the pages take, so that the window
        // stays inside the screen.
        const int room = screen.width() - Pg->width() - 20;
        // The grid panel is narrowed only if its minimum width would not fit the room, and not
        // below 200 pixels.
        if (PnGrid->minimumWidth() > room)
            PnGrid->setFixedWidth(std::max(200, room));
        // Both layouts are brought up to date here because minimumSizeHint() is read next and
        // would otherwise still describe the old arrangement.
        Principal->layout()->activate();
        layout()->activate();
        const int wanted = std::min(std::max(width(), minimumSizeHint().width()), screen.width());
        // QRect::right() is left + width - 1, so one is added to get the true edge. A window
        // reaching beyond it is resized and centred; one that fits stays where the user put it.
        if (x() + wanted > screen.right() + 1) {
            resize(wanted, height());
            move(screen.left() + (screen.width() - wanted) / 2, y());
        }
    } else {
        Pg->setMinimumWidth(0);
        Pg->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(Pg, 1, 0);
    }
}

void TTabelasAdmin::restorePageOrder()
{
    // Moving tabs can report a change of the current page, which would run PgChange in the middle
    // of the reordering.
    const QSignalBlocker block(Pg);
    // Works from the left: after step i the places 0 to i are final. Later moves take a page from
    // further right and insert it behind them, so they do not disturb what is done.
    for (int i = 0; i < int(pageOrder_.size()); ++i) {
        const int at = Pg->indexOf(pageOrder_[size_t(i)]);
        if (at != i)
            Pg->tabBar()->moveTab(at, i);
    }
}

void TTabelasAdmin::dsstPages()
{
    // "Laudo", "Solicitação", "Posição da Empresa", "Imagem", "Parecer",
    // "Oficio", "Texto", "Programa".
    const QSignalBlocker block(Pg);
    // The array sets the order of the tabs, and its pages end up side by side wherever the
    // leftmost of them stood. Pages outside it keep their order among themselves.
    QWidget* order[] = {PgMemo[0], PgMemo[1], PgMemo[2], PgImagem, PgMemo[3], PgRich[1], PgRich[0], PgQuery};
    // Starts at the tab count, a value no page position can reach, so the loop finds the leftmost
    // of the eight.
    int first = Pg->count();
    for (QWidget* page : order)
        first = std::min(first, Pg->indexOf(page));
    for (int i = 0; i < int(std::size(order)); ++i)
        Pg->tabBar()->moveTab(Pg->indexOf(order[i]), first + i);
    // Positions are asked for again after the moves, since those have shifted the tabs.
    const int picture = Pg->indexOf(PgImagem);
    Pg->setTabText(picture, QStringLiteral("Imagem"));
    Pg->setTabVisible(picture, true);
    // For this table the picture is shown from the file path kept in the row, so the path line and
    // the photo replace the logo and the add and remove buttons.
    PnImagemCaminho->show();
    ImFotoProduto->show();
    ImLogo->hide();
    AdicionarImagem->hide();
    LimparImagem->hide();
    const int programme = Pg->indexOf(PgQuery);
    Pg->setTabText(programme, QStringLiteral("Programa"));
    Pg->setTabVisible(programme, true);
    // Without the programmes dataset the page is still shown, and the model keeps what it had.
    if (db::Query* programmes = tabela_->findDataset(QStringLiteral("SindicatoDstPrg")))
        DsQuery->load(*programmes);
}

// ------------------------------------------------------------------ complementary page

void TTabelasAdmin::MontaPaginaComplementar()
{
    // Lays out the complementary page for the current table from camposComplementares_, which maps
    // slot numbers to field names. It works without a dataset too: the captions are then the bare
    // field names and the widths the default of 10.
    db::Query* q = tabelaAtual_;
    const QString dataset = q ? tabela_->nameOf(*q) : QString();
    for (int r = 0; r < 4; ++r) {
        std::vector<int> widths;
        std::vector<int> cells;
        for (int i = kRowStart[r]; i < kRowStart[r] + kRowSlots[r]; ++i) {
            // A slot without an entry gives an empty name and is passed over; the slots after it
            // move up, because placeRow sees just the collected ones.
            const QString name = camposComplementares_.value(i);
            if (name.isEmpty())
                continue;
            const LookupField* f = q ? tabela_->field(dataset, name) : nullptr;
            Lb[i]->setText(f ? f->label() : name);
            // placeRow reads this weight back from the label, so it has to be set before the call
            // at the end of the row.
            Lb[i]->setProperty("weight", f ? displayWidth(*f) : 10);
            // The first caption of a row sets the colours for the rest of it.
            if (i != kRowStart[r])
                Lb[i]->setPalette(Lb[kRowStart[r]]->palette());
            Db[i]->setProperty("field", name);
            Lb[i]->show();
            Db[i]->show();
            cells.push_back(i);
        }
        // The first slot decides for the row: if it has no field the row is hidden, even when
        // later slots have one.
        const bool shown = !camposComplementares_.value(kRowStart[r]).isEmpty();
        Pn[r]->setVisible(shown);
        if (r == 0 && shown) {
            Pg->show();
            Pg->setTabVisible(Pg->indexOf(PgComplemento), true);
        }
        // Kept on the row itself so that placeRow can be run again for a new width without going
        // through the field names.
        Pn[r]->setProperty("cells", QVariant::fromValue(QList<int>(cells.begin(), cells.end())));
        placeRow(r);
    }
    // The pages get 30 percent of the window and one row height for each shown row after the
    // first. A window 600 high with two rows gives 180 + 44 = 224.
    int height = this->height() * 30 / 100;
    for (int r = 0; r < 2; ++r) {
        // Unblocked, the reset to 30 would run EdZoomChange, which sets the height of the pages by
        // itself.
        const QSignalBlocker block(EdZoom[r]);
        EdZoom[r]->setText(QStringLiteral("30"));
    }
    // isHidden() is used because isVisible() would be false for a row whose tab is not in front.
    for (int r = 1; r < 4; ++r)
        if (!Pn[r]->isHidden())
            height += Pn[r]->height();
    if (!pgRight_)
        Pg->setFixedHeight(height);
    afterChange();
}

void TTabelasAdmin::placeRow(int r)
{
    // The slots in use, in display order, as MontaPaginaComplementar left them. The k-th place
    // computed below belongs to the k-th slot in this list, so the order must not change between
    // the two.
    const QList<int> cells = Pn[r]->property("cells").value<QList<int>>();
    std::vector<int> widths, least;
    for (int i : cells) {
        const int weight = Lb[i]->property("weight").toInt();
        widths.push_back(weight);
        // The caption whole, and room for the value: a code or number
        // (up to a CNPJ's 18 characters) whole, a longer text its first ten.
        const int characters = weight > 18 ? 10 : std::max(weight, 2);
        // The larger of the two widths counts, so neither caption nor value is cut. The text is
        // measured in the font the widget has now, so a change of font calls for a new placing.
        least.push_back(std::max(Lb[i]->fontMetrics().horizontalAdvance(Lb[i]->text()) + 4,
                                 Db[i]->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 12));
    }
    // The places depend on the present width of the row, so they hold until it is resized.
    const auto placed = complementLayout(widths, Pn[r]->width(), least);
    for (size_t k = 0; k < placed.size(); ++k) {
        const int i = cells[int(k)];
        Lb[i]->setGeometry(placed[k].first, 2, placed[k].second, 16);
        Db[i]->setGeometry(placed[k].first, 19, placed[k].second, 22);
    }
}

// ------------------------------------------------------------------ pick lists

void TTabelasAdmin::MontaPickup()
{
    // Cleared first, so a table without a branch below has no pick lists and does not inherit
    // those of the table shown before. The keys are field names in lower case.
    pickLists_.clear();
    const QString table = nomeTabela_.toLower();
    const QStringList weekdays = {QStringLiteral("SEGUNDA"), QStringLiteral("TERÇA"),  QStringLiteral("QUARTA"),
                                  QStringLiteral("QUINTA"),  QStringLiteral("SEXTA"),  QStringLiteral("SÁBADO"),
                                  QStringLiteral("DOMINGO"), QStringLiteral("TODOS")};
    if (table == QLatin1String("promocao")) {
        pickLists_.insert(QStringLiteral("diasemana"), weekdays);
        // FillComboFromTable fills a combo box, so one that is never shown serves as a carrier and
        // its entries are copied out.
        QComboBox categories;
        hub_.lists().FillComboFromTable(&categories, hub_.ZivaraRede, QStringLiteral("Categoria"), QStringLiteral("Categoria"),
                                        QString(), QString(), false, true);
        QStringList names;
        for (int i = 0; i < categories.count(); ++i)
            names << categories.itemText(i);
        pickLists_.insert(QStringLiteral("locadocategoria"), names);
        pickLists_.insert(QStringLiteral("categoriagratis"), names);
    } else if (table == QLatin1String("convenio")) {
        pickLists_.insert(QStringLiteral("tipo"), {QStringLiteral("DENTISTA"), QStringLiteral("CLINICA")});
        pickLists_.insert(QStringLiteral("regrafaturamento"), {QStringLiteral("PAGAR REALIZADO"), QStringLiteral("PAGAR TODOS")});
    } else if (table == QLatin1String("kit")) {
        // The empty first entry lets the price kind be left blank. The others are numbered from 1
        // while the array counts from 0, so the first reads "1 - " followed by the configured name
        // of the sale price.
        QStringList prices = {QString()};
        const shell::cfg::TextSetting names[] = {shell::cfg::NomePrecoVenda, shell::cfg::NomePrecoPromocao, shell::cfg::NomePrecoRevenda,
                                                 shell::cfg::NomePrecoPromocaoRevenda};
        for (int i = 0; i < 4; ++i)
            prices << QString::number(i + 1) + QStringLiteral(" - ") + shell::cfg::get(hub_.settings, names[i]);
        pickLists_.insert(QStringLiteral("tipopreco"), prices);
    } else if (table == QLatin1String("versao")) {
        pickLists_.insert(QStringLiteral("so"), {QStringLiteral("Windows"), QStringLiteral("Linux")});
        pickLists_.insert(QStringLiteral("local"), {QStringLiteral("Brasil"), QStringLiteral("USA")});
    } else if (table == QLatin1String("formapag")) {
        pickLists_.insert(QStringLiteral("tefredecartao"),
                          {QStringLiteral("AMEX"), QStringLiteral("REDECARD"), QStringLiteral("TECBAN"),
                           QStringLiteral("VISANET"), QStringLiteral("HIPERCARD"), QStringLiteral("BANESE")});
    } else if (table == QLatin1String("categoria")) {
        pickLists_.insert(QStringLiteral("diasemana"), weekdays);
    } else if (table == QLatin1String("sindicatodocumento")) {
        pickLists_.insert(QStringLiteral("tipo"), {QStringLiteral("Entrada"), QStringLiteral("Saída")});
        pickLists_.insert(QStringLiteral("modelo"),
                          {QStringLiteral("ACT-Específica"), QStringLiteral("ACT-PLR"), QStringLiteral("ADCT"), QStringLiteral("Ata"),
                           QStringLiteral("CCT-Montagem"), QStringLiteral("CCT-Pesada"), QStringLiteral("Oficio")});
    }
    if (table == QLatin1String("termpreconta"))
        printerPickLists();
}

// The pre-account terminals: the printers of this machine and the paper kinds.
void TTabelasAdmin::printerPickLists()
{
    QStringList printers;
    // If the printers cannot be listed, the list stays empty and the paper kinds are offered all
    // the same; the screen must still open on such a machine.
    try {
        printers = print::installedPrinters();
    } catch (...) {
    }
    pickLists_.insert(QStringLiteral("impressora"), printers);
    pickLists_.insert(QStringLiteral("precontapapel"),
                      {QStringLiteral("Bematech - MP20MI"), QStringLiteral("Bematech - MP4000TH"),
                       QStringLiteral("Bematech - MP2100TH"), QStringLiteral("Procomp"), QStringLiteral("Procomp DOS"),
                       QStringLiteral("Genérica"), QStringLiteral("Lx 300")});
}

void TTabelasAdmin::PgChange()
{
    // The picture of the current group is drawn when its page comes to the front. The tests stand
    // in this order because fieldByName needs an open dataset with a row and that column.
    if (Pg->currentWidget() == PgTreeView && groupIcons_ && tabelaAtual_ && tabelaAtual_->isOpen()
        && !tabelaAtual_->isEmpty() && tabelaAtual_->hasField(QStringLiteral("imfast")))
        ColocaImagem(tabelaAtual_->fieldByName(QStringLiteral("imfast")).asString());
    // Runs the scroll handler of the programmes by hand, as turning to the page does not itself
    // move the dataset.
    if (Pg->currentWidget() == PgQuery)
        if (db::Query* programmes = tabela_->findDataset(QStringLiteral("SindicatoDstPrg")))
            tabela_->AntesScroll(*programmes);
}

// ------------------------------------------------------------------ F3

bool TTabelasAdmin::F3Lookup()
{
    // Opens the look-up that belongs to the current grid column and lets it write into the row.
    // False means that there is no open dataset or no rule for the column, so the caller may treat
    // the key otherwise; true means the key is dealt with.
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen())
        return false;
    const QModelIndex current = Grid1->currentIndex();
    const QString field = model_->fieldName(current.column());
    const QString dataset = tabela_->nameOf(*q);
    const DatasetDef* def = datasetDef(dataset);
    const F3Rule* rule = def ? f3RuleFor(tableOf(*def), field) : nullptr;
    if (!rule)
        return false;
    // Some look-ups are narrowed by another value of the row. Without that value the user is asked
    // to fill it in first, before the row is put into edit.
    if ((rule->flags & f3::NeedsRowValue) && f3RowValue(*rule, *q).isEmpty()) {
        ui::ShowMessageBox(QStringLiteral("Defina primeiro o nome do Cliente !!!"), QStringLiteral("Atenção"),
                           QStringLiteral("Erro"), 0, ui::clRed);
        ui::quietAbort();
    }
    // The look-up writes into the row, so a row being browsed is put into edit first. In an empty
    // dataset there is nothing to edit, and the key counts as handled without a look-up. A row
    // already being inserted or edited goes on as it is.
    if (q->state() == db::DatasetState::Browse) {
        if (q->isEmpty())
            return true;
        q->edit();
    }
    const F3Call call = f3Call(*rule, F3Context{hub_, *tabela_, *q, dataset});
    // The rule's flag chooses the connection: scratch tables are read from Tmp, the others from
    // the network database. The FieldTarget names the dataset and field of the current column as
    // the place for the chosen value.
    shell::OpenF3Lookup(hub_, call.table, (call.flags & f3::Scratch) ? QStringLiteral("Tmp") : QStringLiteral("ZivaraRede"),
                        call.columns[0], call.columns[1], call.columns[2], call.caption, call.widths[0], call.widths[1],
                        call.widths[2], call.base, shell::FieldTarget{q, field}, call.returned, call.where, nullptr,
                        QString(), true);
    model_->refreshCurrent();
    afterChange();
    // Moves on to the next column so that input can continue from the keyboard. In the last column
    // the selection stays, and the grid gets the focus back either way.
    if (call.flags & f3::NextColumn) {
        if (current.column() + 1 < model_->columnCount())
            selectCell(current.row(), current.column() + 1);
        Grid1->setFocus();
    }
    return true;
}

// ------------------------------------------------------------------ pictures

std::function<QString()>& TTabelasAdmin::pictureChooser()
{
    // One function shared by all instances of the screen, empty until somebody assigns it. The
    // caller gets a reference, so assigning to the result installs a replacement for the file
    // dialog in chooseFigura.
    static std::function<QString()> chooser;
    return chooser;
}

QString TTabelasAdmin::chooseFigura()
{
    if (pictureChooser())
        return pictureChooser()();
    // The dialog is made on first use and kept, so later calls open the same one. It belongs to
    // the screen, which deletes it.
    if (!EscolheFigura) {
        EscolheFigura = new QFileDialog(this, QStringLiteral("Escolha o Símbolo que será associado a Ocorrência Dentária"),
                                        hub_.inProgramFolder(QStringLiteral("bmp")));
        EscolheFigura->setObjectName(QStringLiteral("EscolheFigura"));
        EscolheFigura->setOption(QFileDialog::DontUseNativeDialog);
        EscolheFigura->setFileMode(QFileDialog::ExistingFile);
        EscolheFigura->setNameFilters({QStringLiteral("All (*.jpg *.jpeg *.bmp)"),
                                       QStringLiteral("JPEG Image File (*.jpg)"),
                                       QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)")});
    }
    // Cancelling gives an empty text. The callers test for that, and for a file that does not
    // exist, before they touch the data.
    if (EscolheFigura->exec() != QDialog::Accepted)
        return {};
    return EscolheFigura->selectedFiles().value(0);
}

QString TTabelasAdmin::pictureField() const
{
    // The column holding the picture bytes: a fixed one for sindicatodsst, otherwise the
    // configured name, or JPEG when none is configured.
    const QString table = nomeTabela_.toLower();
    if (table == QLatin1String("sindicatodsst"))
        return QStringLiteral("imagemjpg");
    return imageField_.isEmpty() ? QStringLiteral("JPEG") : imageField_;
}

void TTabelasAdmin::AdicionarImagemClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen())
        return;
    // An empty table gets a new row to carry the picture; an existing row goes into edit. A row
    // already being changed is left in its state.
    if (q->state() == db::DatasetState::Browse) {
        if (q->isEmpty())
            register_->insert();
        else
            q->edit();
    }
    const QString file = chooseFigura();
    if (file.isEmpty() || !QFile::exists(file))
        return;
    storePicture(file);
}

// A chosen picture goes into the row as JPEG data; a bitmap is converted
// first (quality 100).
void TTabelasAdmin::storePicture(const QString& file)
{
    // Expects the row to be in edit or insert already, which AdicionarImagemClick sees to before
    // calling.
    db::Query* q = tabelaAtual_;
    QString jpeg = file;
    if (file.toUpper().contains(QLatin1String(".BMP"))) {
        QImage bitmap;
        bitmap.load(file);
        // ConvertBitmapToJpeg works on a file name, so the bitmap is copied to a fixed place in
        // the program folder and the result is read from foto.JPG beside it. The chosen file
        // itself is not altered.
        const QString foto = hub_.inProgramFolder(QStringLiteral("bmp/foto.bmp"));
        QDir().mkpath(QFileInfo(foto).absolutePath());
        bitmap.save(foto, "BMP");
        shell::ConvertBitmapToJpeg(foto);
        jpeg = hub_.inProgramFolder(QStringLiteral("bmp/foto.JPG"));
    }
    QFile in(jpeg);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    QImage picture;
    // Decoded as JPG on purpose: the contents must be JPEG whatever the file is called, and
    // anything else is refused before the row is written.
    if (!picture.loadFromData(bytes, "JPG")) {
        ui::ShowMessageBox(QStringLiteral("Arquivo de imagem inválido"), QStringLiteral("ERRO"), QStringLiteral("OK"), 0, ui::clRed);
        ui::quietAbort();
    }
    // The picture also goes to the clipboard, replacing what was there.
    QGuiApplication::clipboard()->setImage(picture);
    const QString field = pictureField();
    if (q->hasField(field))
        q->fieldByName(field).setAsBytes(bytes);
    register_->save();
}

void TTabelasAdmin::LimparImagemClick()
{
    db::Query* q = tabelaAtual_;
    const QString table = nomeTabela_.toLower();
    if (!q || !q->isOpen() || q->isEmpty())
        return;
    if (q->state() == db::DatasetState::Browse)
        q->edit();
    // The column depends on the table: JPEG for the two group tables, imagemjpg for sindicatodsst.
    if (table == QLatin1String("grupo") || table == QLatin1String("subgrupo"))
        q->fieldByName(QStringLiteral("JPEG")).setNull();
    else if (table == QLatin1String("sindicatodsst"))
        q->fieldByName(QStringLiteral("imagemjpg")).setNull();
    register_->save();
}

void TTabelasAdmin::ImLocalFotoClick()
{
    db::Query* q = tabelaAtual_;
    // Limited to sindicatodsst, the table whose rows keep the path of a picture file instead of
    // relying on its bytes alone.
    if (!q || !q->isOpen() || q->isEmpty() || nomeTabela_.compare(QLatin1String("sindicatodsst"), Qt::CaseInsensitive) != 0)
        return;
    if (q->state() == db::DatasetState::Browse)
        q->edit();
    const QString file = chooseFigura();
    if (file.isEmpty() || !QFile::exists(file))
        return;
    // The absolute path is stored, so loading the picture later does not depend on the current
    // folder of the program.
    q->fieldByName(QStringLiteral("caminhoimagem")).setAsString(QFileInfo(file).absoluteFilePath());
    register_->save();
    // Called after the save, since it reads the path back from the row.
    CarregarFigura();
}

void TTabelasAdmin::CarregarFigura()
{
    db::Query* q = tabelaAtual_;
    // No dataset, a closed one or one without the column gives an empty path, which empties both
    // the path line and the picture.
    const QString path = q && q->isOpen() && q->hasField(QStringLiteral("caminhoimagem"))
                             ? q->fieldByName(QStringLiteral("caminhoimagem")).asString()
                             : QString();
    DbNomeImagem->setText(path);
    QImage picture;
    if (!path.isEmpty())
        picture.load(path);
    // A file that has been moved or cannot be read clears the picture, while its path remains
    // visible above.
    if (picture.isNull())
        ImFotoProduto->clear();
    else
        ImFotoProduto->setPixmap(shell::framedPicture(picture, ImFotoProduto->contentsRect().size()));
}

// ------------------------------------------------------------------ fast-food icons

int TTabelasAdmin::groupIconCount() const { return int(std::size(kFastFood)); }

QImage TTabelasAdmin::groupIcon(int number) const
{
    // Valid numbers run from 0 to 11. Others give a null image, which ColocaImagem turns into an
    // empty icon; the -1 stored by BtLimparImagemClick relies on this.
    if (number < 0 || number >= groupIconCount())
        return {};
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgba(kFastFoodColours[number]));
    // Without a pen the circle has no outline. The white pen set afterwards is for the caption.
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 44, 44);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    // The names contain accented letters in UTF-8, so a Latin-1 conversion would spoil them.
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QString::fromUtf8(kFastFood[number]));
    return image;
}

void TTabelasAdmin::ColocaImagem(const QString& number)
{
    const int n = int(shell::ParseIntegerText(number));
    // The icon passes through a short-lived file: number 7 becomes bmp/007. The name has no
    // extension, so the format "BMP" must be given both when saving and when loading.
    const QString file = hub_.inProgramFolder(QStringLiteral("bmp/") + shell::FormatZeroPadded(n, 3));
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QImage picture = groupIcon(n);
    if (!picture.isNull() && picture.save(file, "BMP"))
        ImagemFastAtual->setIcon(QIcon(QPixmap(file, "BMP")));
    else
        ImagemFastAtual->setIcon(QIcon());
    // The pixmap has been read into memory by now, so the file can go.
    shell::DeleteFileIfExists(file);
}

void TTabelasAdmin::ImagemFastSelectItem(int number)
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty() || !q->hasField(QStringLiteral("imfast")))
        return;
    // A click on the picture already in use ends here, without a question and without a save.
    if (q->fieldByName(QStringLiteral("imfast")).asString() == QString::number(number))
        return;
    // Asked before the row goes into edit, so a refusal leaves the data and the state of the
    // dataset untouched.
    if (!shell::askYes(QStringLiteral(", Deseja alterar a imagem do fast food deste produto ?")))
        return;
    if (q->state() == db::DatasetState::Browse)
        q->edit();
    q->fieldByName(QStringLiteral("imfast")).setAsString(QString::number(number));
    register_->save();
    ColocaImagem(QString::number(number));
}

void TTabelasAdmin::BtLimparImagemClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty() || !q->hasField(QStringLiteral("imfast")))
        return;
    if (q->state() == db::DatasetState::Browse)
        q->edit();
    // "No picture" is stored as -1, because 0 is a valid number and stands for the first picture.
    q->fieldByName(QStringLiteral("imfast")).setAsString(QStringLiteral("-1"));
    register_->save();
    ImagemFastAtual->setIcon(QIcon(hub_.inProgramFolder(QStringLiteral("bmp/naofumante.bmp"))));
}

// ------------------------------------------------------------------ formatted texts

void TTabelasAdmin::FonteClick(int page)
{
    if (!FontDialog1) {
        FontDialog1 = new QFontDialog(this);
        FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
    }
    // The dialog starts from the font at the text cursor, so accepting it unchanged keeps that
    // font.
    FontDialog1->setCurrentFont(DBRich[page]->currentFont());
    if (FontDialog1->exec() != QDialog::Accepted)
        return;
    QTextCharFormat format;
    format.setFont(FontDialog1->selectedFont());
    // Merging changes the font properties alone and leaves others, such as the colour, as they
    // were. It applies to the selected text, or without a selection to what is typed next.
    DBRich[page]->mergeCurrentCharFormat(format);
}

void TTabelasAdmin::CorClick(int page)
{
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
    }
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    // The format carries nothing but the foreground, so the font of the text survives the merge.
    QTextCharFormat format;
    format.setForeground(ColorDialog1->selectedColor());
    DBRich[page]->mergeCurrentCharFormat(format);
}

void TTabelasAdmin::EdZoomChange(QLineEdit* edit)
{
    const QString text = edit->text();
    // Runs at each keystroke. A single digit is still being typed: without this wait, the 4 of
    // "45" would be rejected as less than 20.
    if (text.size() < 2)
        return;
    qint64 value = shell::ParseIntegerText(text);
    if (value < 20) {
        ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + QStringLiteral(" o valor mínimo para expandir é 20 !!!"),
                           QStringLiteral("Informativo"), QStringLiteral("OK"), 0, ui::clRed);
        // Setting the corrected text would otherwise call this method again.
        const QSignalBlocker block(edit);
        edit->setText(QStringLiteral("20"));
        value = 20;
    }
    // The number is a percentage of the window height: 45 in a window 600 high makes the pages 270
    // high.
    Pg->setFixedHeight(int(height() * value / 100));
}

// ------------------------------------------------------------------ dental symbols

// The symbol goes into the row itself: the row keeps its record number and
// the columns the screen does not show (the health plan of a procedure).
void TTabelasAdmin::DentalEscolheImagem()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty() || !q->hasField(QStringLiteral("SIMBOLO")))
        return;
    const QString file = chooseFigura();
    if (file.isEmpty() || !QFile::exists(file))
        return;
    QFile in(file);
    QImage symbol;
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    // The decoded image serves as a check that the file is a picture Qt can read. The original
    // bytes are stored, with no conversion as in storePicture.
    if (!symbol.loadFromData(bytes))
        return;
    // Remembered because closing and reopening the dataset below loses the current position.
    const int row = q->recNo();
    // Changes still pending in the row are dropped, so the post below writes the symbol on top of
    // the stored values.
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    // The screen's handlers must not react to the edit, post and reopening below. The guard brings
    // them back when the method ends, also if one of the calls throws.
    shell::DatasetLists::SuspendQueryEvents(*q);
    struct Restore {
        db::Query* q;
        ~Restore() { shell::DatasetLists::RestoreQueryEvents(*q); }
    } restore{q};
    q->edit();
    q->fieldByName(QStringLiteral("SIMBOLO")).setAsBytes(bytes);
    q->post();
    q->close();
    q->open();
    // The reopened dataset may hold fewer rows, so the old position is used only if it still
    // exists.
    if (row > 0 && row <= q->recordCount())
        q->moveTo(row);
    model_->reload();
    // Record numbers start at 1 and grid rows at 0, so record 3 is grid row 2. Without a current
    // cell the column is -1 and becomes 0.
    if (row > 0 && row <= q->recordCount())
        selectCell(row - 1, std::max(0, Grid1->currentIndex().column()));
}

void TTabelasAdmin::LimparClick()
{
    db::Query* q = tabelaAtual_;
    // Clearing applies to the table motivo alone, compared without regard to case.
    if (!q || !q->isOpen() || q->isEmpty() || nomeTabela_.compare(QLatin1String("motivo"), Qt::CaseInsensitive) != 0)
        return;
    if (q->state() == db::DatasetState::Browse)
        q->edit();
    q->fieldByName(QStringLiteral("SIMBOLO")).setNull();
    // Unlike DentalEscolheImagem, which posts the dataset itself, this goes through the ordinary
    // save of the register.
    register_->save();
}

} // namespace lookup::internal
