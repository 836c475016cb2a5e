// The fast-food counter: its pictures, pads, tables, launching, deleting and
// clearing.
#include "restaurant/fastfood.h"
#include "restaurant/changebox.h"
#include "restaurant/tablecounts.h"
#include "restaurant/transfers.h"
#include "restaurant/itemcancel.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/orderrules.h"
#include "restaurant/preaccount.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/salao.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/traits.h"
#include "platform/db/sqltext.h"
#include "pos/api/salelines.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QFile>
#include <QFont>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <algorithm>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// Labels and edits hold amounts as this text, and setQuantity and BtFastLancarClick read them back
// with ParseFloatText, so the format must stay one which that function can parse.
QString money(double v) { return shell::FormatNumberText(v, 2); }

// The pad's keys, at rest and while pressed.
const QString kKeyUp = u"QPushButton{background:navy;color:white;border:2px outset #8080c0;font-weight:bold}"_s;
const QString kKeyDown = u"QPushButton{background:yellow;color:navy;border:2px inset #808080;font-weight:bold}"_s;

// Shared by the product, table and group lists. Static movement keeps the user from dragging
// pictures about, which matters for ListProduto, whose row numbers are used as indexes.
QListWidget* pictureList(QWidget* parent, const QString& name, int icon)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setViewMode(QListView::IconMode);
    l->setIconSize(QSize(icon, icon));
    l->setResizeMode(QListView::Adjust);
    l->setMovement(QListView::Static);
    l->setWordWrap(true);
    // The cell is larger than the icon to leave room for the wrapped caption: an icon of 48 gives
    // a cell of 96 by 84.
    l->setGridSize(QSize(icon + 48, icon + 36));
    return l;
}

// The picture of an icon set by its number: a coloured square with the number.
QIcon pictureOf(int number, int size)
{
    static const QRgb colours[] = {0xFFC8281E, 0xFFE67814, 0xFF1E50B4, 0xFF1E8C32, 0xFFDC508C, 0xFF14828C, 0xFF7A4FB4};
    QPixmap pm(size, size);
    // The seven colours repeat, so number 9 takes the one at index 2. The number must be 0 or
    // more, because the cast would turn a negative one into a huge index; MontaGrupo and
    // MontaProduto clamp it, and MontaMesaFast tests it first.
    pm.fill(QColor::fromRgba(colours[size_t(number) % std::size(colours)]));
    return QIcon(pm);
}

} // namespace

// Only builds widgets; settings, rights, lists and the open sale are loaded by
// AtendimentoFastFood. The build order counts: buildPanels copies the font of LbTotalGeral, and
// paintGrids needs the grids and models that buildScreen makes.
TFastFood::TFastFood(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), DetFast(&hub.ZivaraRede), CfBalcao(&hub.ZivaraLocal), hub_(hub), db_(TRuzavirDb::of(hub))
{
    setObjectName(u"TFastFood"_s);
    setWindowTitle(u" Ruzavir"_s);
    setEnterAsTab(false);
    buildScreen();
    buildPanels();
    buildNotePanels();
    paintGrids();
}

TFastFood::~TFastFood() = default;

QString TFastFood::company() const { return shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao); }

// Page 1 is the tables page because buildScreen adds it second. Many handlers branch on this, so
// the order of the two pages must not change.
bool TFastFood::onTables() const { return PgFastGrid->currentIndex() == 1; }

// Does not come back to its caller: quietAbort ends the running handler. Callers count on that, as
// EscolheProduto does when it goes on to read the product straight after the check, so a path that
// may refuse has to run under ui::guarded or ui::runGuarded.
void TFastFood::refuse(const QString& text, QWidget* focus, const QString& kind)
{
    ui::ShowMessageBox(shell::withNickname(text), u"Atenção"_s, kind);
    if (focus)
        focus->setFocus();
    ui::quietAbort();
}

// Lays out the header, the pictures on the left and the launch strip, grids and buttons on the
// right, then connects the handlers. The connections come last, so filling the widgets here sets
// off none of them.
void TFastFood::buildScreen()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // The header: customer and total.
    auto* header = new QHBoxLayout;
    NomeCliente = ui::label(this, u"NomeCliente"_s);
    LbTotalGeral = ui::label(this, u"LbTotalGeral"_s, u"0,00"_s);
    QFont big = LbTotalGeral->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    // The payment panel's total and the change box take their font from this label, so it has to
    // be set before buildPanels runs.
    LbTotalGeral->setFont(big);
    header->addWidget(NomeCliente, 1);
    header->addWidget(ui::label(this, u"LbTotal"_s, u"Total R$"_s));
    header->addWidget(LbTotalGeral);
    root->addLayout(header);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Left: the products (or the table map over them) and the groups.
    auto* left = new QVBoxLayout;
    body->addLayout(left, 3);
    ListProduto = pictureList(this, u"ListProduto"_s, 48);
    PnMesaFast = ui::panel(this, u"PnMesaFast"_s);
    MesasFast = pictureList(PnMesaFast, u"MesasFast"_s, 32);
    QtAtivasFast = ui::label(PnMesaFast, u"QtAtivasFast"_s, u"Ativo = 0"_s);
    QtPrecontaFast = ui::label(PnMesaFast, u"QtPrecontaFast"_s, u"Conta = 0"_s);
    QtMesaLivreFast = ui::label(PnMesaFast, u"QtMesaLivreFast"_s, u"Livre = 0"_s);
    QtSemConsumoFast = ui::label(PnMesaFast, u"QtSemConsumoFast"_s, u"Inativo = 0"_s);
    auto* mapLayout = new QVBoxLayout(PnMesaFast);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->addWidget(MesasFast, 1);
    auto* counters = new QHBoxLayout;
    for (QLabel* l : {QtAtivasFast, QtPrecontaFast, QtMesaLivreFast, QtSemConsumoFast})
        counters->addWidget(l);
    mapLayout->addLayout(counters);
    PnMesaFast->hide();
    // The products and the table map share this place in the layout and are shown one at a time;
    // BtFastMesasClick and PgFastGridChange swap them.
    left->addWidget(ListProduto, 1);
    left->addWidget(PnMesaFast, 1);
    ListGrupo = pictureList(this, u"ListGrupo"_s, 32);
    ListGrupo->setFlow(QListView::LeftToRight);
    ListGrupo->setWrapping(false);
    ListGrupo->setFixedHeight(96);
    left->addWidget(ListGrupo);

    // Right: the launch strip, the two pages and the buttons.
    auto* right = new QVBoxLayout;
    body->addLayout(right, 2);
    auto* strip = new QGridLayout;
    PnFastProdutoDescricao = ui::label(this, u"PnFastProdutoDescricao"_s);
    PnFastProdutoDescricao->setFrameShape(QFrame::Panel);
    PnFastQtde = ui::button(this, u"PnFastQtde"_s, u"1"_s);
    LbFastPrecoUnitario = ui::label(this, u"LbFastPrecoUnitario"_s, u"0,00"_s);
    LbFastPrecoTotal = ui::label(this, u"LbFastPrecoTotal"_s, u"0,00"_s);
    BtFastLancar = ui::button(this, u"BtFastLancar"_s, u"Lançar"_s);
    LbFastMesa = ui::label(this, u"LbFastMesa"_s, u"Mesa"_s);
    FastMesa = ui::edit(this, u"FastMesa"_s, 60);
    LbFastGarcom = ui::label(this, u"LbFastGarcom"_s, u"Garçom"_s);
    FastGarcom = ui::combo(this, u"FastGarcom"_s);
    strip->addWidget(PnFastProdutoDescricao, 0, 0, 1, 4);
    strip->addWidget(ui::label(this, u"LbQtde"_s, u"Qtde"_s), 1, 0);
    strip->addWidget(PnFastQtde, 1, 1);
    strip->addWidget(LbFastPrecoUnitario, 1, 2);
    strip->addWidget(LbFastPrecoTotal, 1, 3);
    strip->addWidget(LbFastMesa, 2, 0);
    strip->addWidget(FastMesa, 2, 1);
    strip->addWidget(LbFastGarcom, 2, 2);
    strip->addWidget(FastGarcom, 2, 3);
    strip->addWidget(BtFastLancar, 3, 0, 1, 4);
    right->addLayout(strip);

    PgFastGrid = new QTabWidget(this);
    PgFastGrid->setObjectName(u"PgFastGrid"_s);
    itensModel_ = new ui::QueryGridModel(this);
    DbgFastFood = ui::gridView(PgFastGrid, u"DbgFastFood"_s, itensModel_);
    const auto moneyCell = [](const db::Field& f) { return money(f.asFloat()); };
    // The order of these columns is relied on elsewhere: the cell rule in paintGrids reads column
    // 3 for the deleted mark and column 4 for the long text, paintGrids hides column 4, and
    // showLineNote reads the note from it. A column put in between means changing all of those
    // numbers.
    itensModel_->bind(db_.ItBalcao, {{.field = u"QTDE"_s, .title = u"Qtde"_s},
                                     {.field = u"DESCRICAO"_s, .title = u"Descrição"_s},
                                     {.field = u"TOTAL"_s, .title = u"Total"_s, .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = moneyCell},
                                     {.field = u"IMPRIMIU"_s, .title = u"Situação"_s, .text = [](const db::Field& f) {
                                          // The word is more than a caption. The cell rule in
                                          // paintGrids compares the cell with this same text to
                                          // know a deleted line, so both must change together.
                                          return f.asString() == u"E"_s ? u"Excluído"_s : QString();
                                      }},
                                     {.field = u"DETALHADA"_s}});
    mesaModel_ = new ui::QueryGridModel(this);
    DbgProdutos = ui::gridView(PgFastGrid, u"DbgProdutos"_s, mesaModel_);
    // Here the kitchen mark is column 4 and the long text column 5, one further than on the
    // counter's grid. paintGrids and showLineNote use these numbers.
    mesaModel_->bind(DetFast, {{.field = u"QTDE"_s, .title = u"Qtde"_s},
                               {.field = u"DESCRICAO"_s, .title = u"Descrição"_s},
                               {.field = u"TOTAL"_s, .title = u"Total"_s, .alignment = int(Qt::AlignRight | Qt::AlignVCenter), .text = moneyCell},
                               {.field = u"VENDEDOR"_s, .title = u"Garçom"_s},
                               {.field = u"CONVERTE"_s},
                               {.field = u"DETALHADA"_s}});
    for (QTableView* grid : {DbgFastFood, DbgProdutos}) {
        grid->setColumnWidth(0, 50);
        grid->setColumnWidth(1, 140);
        grid->setColumnWidth(2, 70);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    // A touch on a line makes it the dataset's current one (the line "Excluir" takes).
    shell::followRows(DbgFastFood, quietRows_, [this] { return db_.ItBalcao.recNo() - 1; },
                      [this](int row) { return db_.ItBalcao.moveTo(row + 1); });
    // The view counts rows from 0 and the dataset counts records from 1, hence the minus one on
    // the way out and the plus one on the way in. Row 0 is record 1.
    shell::followRows(DbgProdutos, quietRows_, [this] { return DetFast.recNo() - 1; }, [this](int row) { return DetFast.moveTo(row + 1); });
    PgFastGrid->addTab(DbgFastFood, u"Fast Food"_s);
    PgFastGrid->addTab(DbgProdutos, u"Mesas"_s);
    right->addWidget(PgFastGrid, 1);

    auto* buttons = new QGridLayout;
    BtFastMesas = ui::button(this, u"BtFastMesas"_s, u"Mesas"_s);
    BtFastExcluir = ui::button(this, u"BtFastExcluir"_s, u"Excluir"_s);
    BtFastPagar = ui::button(this, u"BtFastPagar"_s, u"Pagar"_s);
    BtFastSaida = ui::button(this, u"BtFastSaida"_s, u"Sair"_s);
    BtObservacaoCozinha = ui::button(this, u"BtObservacaoCozinha"_s, u"Obs. Coz"_s);
    BtFastPreConta = ui::button(this, u"BtFastPreConta"_s, u"Pré Conta"_s);
    BtFastUtil = ui::button(this, u"BtFastUtil"_s, u"Utilitário"_s);
    BtFastFiscal = ui::button(this, u"BtFastFiscal"_s, u"Fiscal"_s);
    buttons->addWidget(BtFastUtil, 2, 0);
    buttons->addWidget(BtFastFiscal, 2, 1);
    buttons->addWidget(BtFastMesas, 0, 0);
    buttons->addWidget(BtFastExcluir, 0, 1);
    buttons->addWidget(BtObservacaoCozinha, 0, 2);
    buttons->addWidget(BtFastPagar, 1, 0);
    buttons->addWidget(BtFastSaida, 1, 1);
    buttons->addWidget(BtFastPreConta, 1, 2);
    for (QPushButton* b : {BtFastLancar, BtFastMesas, BtFastExcluir, BtFastPagar, BtFastSaida, PnFastQtde, BtObservacaoCozinha,
                           BtFastPreConta, BtFastUtil, BtFastFiscal}) {
        b->setMinimumHeight(44);
        // Without focus of their own, the buttons leave it where it was. If a press took it from
        // FastMesa, the FocusOut branch of eventFilter would rewrite the table number before the
        // button's handler ran.
        b->setFocusPolicy(Qt::NoFocus);
    }
    right->addLayout(buttons);

    connect(ListGrupo, &QListWidget::itemClicked, this,
            ui::guarded([this](QListWidgetItem* item) { MontaProduto(item->data(Qt::UserRole).toString()); }));
    connect(ListProduto, &QListWidget::itemClicked, this, ui::guarded([this](QListWidgetItem* item) { EscolheProduto(item); }));
    // The launch does not look at the item: it reads chosenCode_, db_.Estoque and the price
    // labels. Choosing the product first fills all of them for the picture that was
    // double-clicked.
    connect(ListProduto, &QListWidget::itemDoubleClicked, this, ui::guarded([this](QListWidgetItem* item) {
                EscolheProduto(item);
                BtFastLancarClick();
            }));
    // Setting the text is what loads the table: textChanged runs FastMesaChange, which acts on a
    // number of three characters. Touching the table whose number is already in the box changes no
    // text and so loads nothing.
    connect(MesasFast, &QListWidget::itemClicked, this, ui::guarded([this](QListWidgetItem* item) {
                FastMesa->setText(item->text());
            }));
    connect(FastMesa, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { FastMesaChange(); }));
    FastMesa->installEventFilter(this);
    // Connected after the pages were added, because adding the first page already changes the
    // current index, and PgFastGridChange would then run before the panels exist and the settings
    // are loaded.
    connect(PgFastGrid, &QTabWidget::currentChanged, this, ui::guarded([this](int i) { PgFastGridChange(i); }));
    connect(BtFastLancar, &QPushButton::clicked, this, ui::guarded([this] { BtFastLancarClick(); }));
    connect(BtFastExcluir, &QPushButton::clicked, this, ui::guarded([this] { BtFastExcluirClick(); }));
    connect(BtFastPagar, &QPushButton::clicked, this, ui::guarded([this] { BtFastPagarClick(); }));
    connect(BtFastSaida, &QPushButton::clicked, this, ui::guarded([this] { BtFastSaidaClick(); }));
    connect(BtFastMesas, &QPushButton::clicked, this, ui::guarded([this] { BtFastMesasClick(); }));
    connect(PnFastQtde, &QPushButton::clicked, this, ui::guarded([this] { PnFastQtdeClick(); }));
    connect(BtObservacaoCozinha, &QPushButton::clicked, this, ui::guarded([this] { BtObservacaoCozinhaClick(); }));
    connect(BtFastPreConta, &QPushButton::clicked, this, ui::guarded([this] { BtFastPreContaClick(); }));
    connect(BtFastUtil, &QPushButton::clicked, this, ui::guarded([this] { BtFastUtilClick(); }));
    connect(BtFastFiscal, &QPushButton::clicked, this, ui::guarded([this] { BtFastFiscalClick(); }));
    for (QTableView* grid : {DbgFastFood, DbgProdutos})
        connect(grid, &QTableView::clicked, this, ui::guarded([this, grid](const QModelIndex& at) { showLineNote(grid, at.row()); }));
}

// Builds the panels that float over the screen. They are children of the screen but belong to none
// of its layouts, so each starts hidden and is placed when it is shown. Their handlers share
// padTarget_ and the labels of the launch strip with the rest of the class.
void TFastFood::buildPanels()
{
    // The quantity panel: 1 to 9, "+" (the number pad) and its exit.
    PnFastQuantidade = ui::panel(this, u"PnFastQuantidade"_s);
    PnFastQuantidade->setFrameShape(QFrame::Box);
    PnFastQuantidade->setAutoFillBackground(true);
    auto* qg = new QGridLayout(PnFastQuantidade);
    for (int n = 1; n <= 9; ++n) {
        QPushButton* b = ui::button(PnFastQuantidade, u"BtQtde"_s + QString::number(n), QString::number(n));
        b->setMinimumSize(56, 44);
        // Three keys to a row: 5 gives row 1, column 1, counted from 0.
        qg->addWidget(b, (n - 1) / 3, (n - 1) % 3);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, n] {
                    PnFastQuantidade->hide();
                    setQuantity(QString::number(n));
                }));
    }
    QPushButton* plus = ui::button(PnFastQuantidade, u"BtMais"_s, u"+"_s);
    QPushButton* out = ui::button(PnFastQuantidade, u"BtFastSaidaQtde"_s, u"Esc"_s);
    qg->addWidget(plus, 3, 0);
    qg->addWidget(out, 3, 2);
    connect(plus, &QPushButton::clicked, this, ui::guarded([this] {
                PnFastQuantidade->hide();
                // The "+" key hands over to the number pad with the quantity button as its target,
                // and Image9Click recognises that target and calls setQuantity with what was
                // typed.
                AtivaNumeros(PnFastQtde);
            }));
    connect(out, &QPushButton::clicked, this, [this] { PnFastQuantidade->hide(); });
    PnFastQuantidade->hide();

    // The number pad.
    PnNumeros = ui::panel(this, u"PnNumeros"_s);
    PnNumeros->setFrameShape(QFrame::Box);
    PnNumeros->setAutoFillBackground(true);
    auto* ng = new QGridLayout(PnNumeros);
    PnFastEscolhaNumero = ui::label(PnNumeros, u"PnFastEscolhaNumero"_s);
    PnFastEscolhaNumero->setFrameShape(QFrame::Panel);
    ng->addWidget(PnFastEscolhaNumero, 0, 0, 1, 3);
    const QStringList keys{u"7"_s, u"8"_s, u"9"_s, u"4"_s, u"5"_s, u"6"_s, u"1"_s, u"2"_s, u"3"_s, u"0"_s, u","_s};
    for (int i = 0; i < keys.size(); ++i) {
        const QString k = keys[i];
        QPushButton* b = ui::button(PnNumeros, u"Numero"_s + (k == u","_s ? u"Virgula"_s : k), k);
        b->setMinimumSize(56, 44);
        b->setToolTip(k);
        b->setStyleSheet(kKeyUp);
        // Row 0 holds the display. The comma, with i = 10, lands in row 4, column 1, and leaves
        // column 2 of that row for the clear key.
        ng->addWidget(b, 1 + i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, k, b] { ClickBotao(k, b); }));
    }
    // The letter pad: each key types the letter of its hint.
    PnLetras = ui::panel(PnNumeros, u"PnLetras"_s);
    auto* lg = new QGridLayout(PnLetras);
    lg->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 26; ++i) {
        const QString letter = QString(QChar(u'A' + i));
        QPushButton* b = ui::button(PnLetras, u"Letra"_s + letter, letter);
        b->setMinimumSize(36, 36);
        b->setToolTip(letter);
        b->setStyleSheet(kKeyUp);
        b->setFocusPolicy(Qt::NoFocus);
        lg->addWidget(b, i / 9, i % 9);
        // The hint is data here, not just help: ClickBotao types whatever the tooltip holds, so
        // changing a letter key's hint changes what the key writes.
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { ClickBotao(b->toolTip(), b); }));
    }
    QPushButton* clear = ui::button(PnNumeros, u"ImagemLimparNumero"_s, u"Limpar"_s);
    QPushButton* ok = ui::button(PnNumeros, u"Image9"_s, u"OK"_s);
    QPushButton* esc = ui::button(PnNumeros, u"ImagemSaidaNumero"_s, u"Esc"_s);
    ng->addWidget(clear, 4, 2);
    ng->addWidget(ok, 5, 0, 1, 2);
    ng->addWidget(esc, 5, 2);
    ng->addWidget(PnLetras, 0, 3, 6, 1);
    connect(clear, &QPushButton::clicked, this, [this] { PnFastEscolhaNumero->clear(); });
    connect(ok, &QPushButton::clicked, this, ui::guarded([this] { Image9Click(); }));
    // Leaving this way writes nothing to the target; it only gets the focus back.
    connect(esc, &QPushButton::clicked, this, [this] {
        PnNumeros->hide();
        if (padTarget_)
            padTarget_->setFocus();
    });
    PnNumeros->hide();

    // The partial cancellation of a table's line.
    PnCancelar = ui::panel(this, u"PnCancelar"_s);
    PnCancelar->setFrameShape(QFrame::Box);
    PnCancelar->setAutoFillBackground(true);
    LbCancela = ui::label(PnCancelar, u"LbCancela"_s, u"Quantidade a Cancelar"_s);
    EdCancelamentoQtde = ui::edit(PnCancelar, u"EdCancelamentoQtde"_s, 80);
    QPushButton* cancelSiga = ui::button(PnCancelar, u"BtCancelarSiga"_s, u"Enter"_s);
    QPushButton* cancelEsc = ui::button(PnCancelar, u"BtCancelarSaida"_s, u"Esc"_s);
    ui::layout::Form{LbCancela, ui::layout::br, EdCancelamentoQtde, ui::layout::br, cancelSiga, cancelEsc}.attachTo(PnCancelar);
    connect(cancelSiga, &QPushButton::clicked, this, ui::guarded([this] { BtCancelarSigaClick(); }));
    connect(EdCancelamentoQtde, &QLineEdit::returnPressed, this, ui::guarded([this] { BtCancelarSigaClick(); }));
    connect(cancelEsc, &QPushButton::clicked, this, [this] { PnCancelar->hide(); });
    PnCancelar->hide();

    // The payment panel.
    PnFastPagar = ui::panel(this, u"PnFastPagar"_s);
    PnFastPagar->setFrameShape(QFrame::Box);
    PnFastPagar->setAutoFillBackground(true);
    auto* pg = new QGridLayout(PnFastPagar);
    FastTotalPagar = ui::label(PnFastPagar, u"FastTotalPagar"_s, u"R$ 0,00"_s);
    FastTotalPagar->setFont(LbTotalGeral->font());
    pg->addWidget(ui::label(PnFastPagar, u"LbFormas"_s, u"Formas de Pagamento"_s), 0, 0, 1, 2);
    pg->addWidget(FastTotalPagar, 0, 2, 1, 2);
    for (int k = 0; k < 4; ++k) {
        FastForma[size_t(k)] = ui::combo(PnFastPagar, u"FastForma"_s + QString::number(k + 1));
        FastForma[size_t(k)]->setMinimumWidth(200);
        Valor[size_t(k)] = ui::edit(PnFastPagar, u"Valor"_s + QString::number(k + 1), 110);
        // AtendimentoFastFood finds these buttons again by name, "Btx1" to "Btx4", to give them
        // their glyph, and glyph uses the pointer without a test. The names there and here must
        // agree.
        QPushButton* x = ui::button(PnFastPagar, u"Btx"_s + QString::number(k + 1), u"X"_s);
        x->setFocusPolicy(Qt::NoFocus);
        pg->addWidget(FastForma[size_t(k)], k + 1, 0, 1, 2);
        pg->addWidget(Valor[size_t(k)], k + 1, 2);
        pg->addWidget(x, k + 1, 3);
        connect(x, &QPushButton::clicked, this, [this, k] { Valor[size_t(k)]->setText(u"0,00"_s); });
        connect(Valor[size_t(k)], &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        // The filter is what opens the number pad when the amount is touched; see eventFilter.
        Valor[size_t(k)]->installEventFilter(this);
    }
    DbFastDesconto = ui::edit(PnFastPagar, u"DbFastDesconto"_s, 110);
    DbFastDesconto->installEventFilter(this);
    pg->addWidget(ui::label(PnFastPagar, u"LbDesconto"_s, u"  Desconto em R$"_s), 5, 0, 1, 2);
    pg->addWidget(DbFastDesconto, 5, 2);
    // The discount left: the cash slot takes the total less the discount; a
    // discount that reaches the total goes back to the cashier.
    connect(DbFastDesconto, &QLineEdit::editingFinished, this, ui::guarded([this] {
                // A discount of zero or less leaves all four amounts as they stand.
                const double d = shell::ParseFloatText(DbFastDesconto->text());
                if (d <= 0)
                    return;
                if (TotalFastFood <= d) {
                    ui::ShowMessageBox(u" Desconto Total não pode ser maior ou igual ao valor total da conta !!!"_s, u"Atenção"_s,
                                       u"OK"_s, 0, ui::clRed);
                    DbFastDesconto->setFocus();
                    DbFastDesconto->selectAll();
                    ui::quietAbort();
                }
                // Only the first slot is rewritten. With a total of 50,00 and a discount of 5,00
                // it becomes 45,00; amounts already typed in the other three slots are neither
                // changed nor taken off.
                Valor[0]->setText(money(TotalFastFood - d));
            }));
    BtFastExecutarPagamento = ui::button(PnFastPagar, u"BtFastExecutarPagamento"_s, u"F2 - Efetivar Pagamento"_s);
    QPushButton* payEsc = ui::button(PnFastPagar, u"BtFastSairPagamento"_s, u"Esc"_s);
    BtFastCalcular = ui::button(PnFastPagar, u"Calcular"_s, u"F6 Cálculo"_s);
    BtFastCalcular->setToolTip(u"Calculadora"_s);
    pg->addWidget(BtFastExecutarPagamento, 6, 0, 1, 2);
    pg->addWidget(BtFastCalcular, 6, 2);
    pg->addWidget(payEsc, 6, 3);
    connect(BtFastCalcular, &QPushButton::clicked, this, ui::guarded([this] { CalcularClick(); }));
    connect(BtFastExecutarPagamento, &QPushButton::clicked, this, ui::guarded([this] { BtFastExecutarPagamentoClick(); }));
    connect(payEsc, &QPushButton::clicked, this, ui::guarded([this] { BtFastSairPagamentoClick(); }));
    PnFastPagar->hide();

    // The box does not hide itself, so the callback does it and puts the focus back on the
    // products for the next sale.
    const ChangeBox change = changeBox(this, LbTotalGeral->font(), [this] {
        PnTroco->hide();
        ListProduto->setFocus();
    });
    PnTroco = change.panel;
    PnLbTroco = change.amount;
}

// Builds one panel for choosing notes and one for reading a line's note. The list of ready-made
// notes stays empty here; AtendimentoFastFood fills it from the database.
void TFastFood::buildNotePanels()
{
    // The ready-made notes of the counter's and the tables' lines.
    PnFastObservacaoCozinha = ui::panel(this, u"PnFastObservacaoCozinha"_s);
    PnFastObservacaoCozinha->setFrameShape(QFrame::Box);
    PnFastObservacaoCozinha->setAutoFillBackground(true);
    LbObservacaoCozinha = new QListWidget(PnFastObservacaoCozinha);
    LbObservacaoCozinha->setObjectName(u"LbObservacaoCozinha"_s);
    LbObservacaoCozinha->setMinimumSize(300, 240);
    QPushButton* siga = ui::button(PnFastObservacaoCozinha, u"BtSigaObsCozinha"_s, u"Siga"_s);
    QPushButton* sair = ui::button(PnFastObservacaoCozinha, u"BtSairObsCozinha"_s, u"Sair"_s);
    for (QPushButton* b : {siga, sair})
        b->setMinimumHeight(44);
    ui::layout::Form{ui::label(PnFastObservacaoCozinha, u"LbTituloObsCozinha"_s, u"Observação para Cozinha"_s), ui::layout::br,
                     LbObservacaoCozinha, ui::layout::br, siga, sair}
        .attachTo(PnFastObservacaoCozinha);
    // A touch anywhere on an entry ticks it or takes its tick away.
    connect(LbObservacaoCozinha, &QListWidget::itemClicked, this, [](QListWidgetItem* item) {
        // The entries are made without the user-checkable flag, so the list does not toggle the
        // box on its own. With that flag, a touch on the box itself would toggle twice and end
        // where it began.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(siga, &QPushButton::clicked, this, ui::guarded([this] { BtSigaObsCozinhaClick(); }));
    connect(sair, &QPushButton::clicked, this, [this] { BtSairObsCozinhaClick(); });
    PnFastObservacaoCozinha->hide();

    // A line's note, read back.
    PnObservacaoCozinha = ui::panel(this, u"PnObservacaoCozinha"_s);
    PnObservacaoCozinha->setFrameShape(QFrame::Box);
    PnObservacaoCozinha->setAutoFillBackground(true);
    EdObsCozinha = new QPlainTextEdit(PnObservacaoCozinha);
    EdObsCozinha->setObjectName(u"EdObsCozinha"_s);
    EdObsCozinha->setReadOnly(true);
    EdObsCozinha->setMinimumSize(320, 120);
    QPushButton* esc = ui::button(PnObservacaoCozinha, u"ObservacaoSaida"_s, u"Esc"_s);
    QPushButton* cancelar = ui::button(PnObservacaoCozinha, u"ObservacaoCancelar"_s, u"Cancelar"_s);
    esc->setToolTip(u"Saída"_s);
    cancelar->setToolTip(u"Limpar Observação"_s);
    ui::layout::Form{ui::label(PnObservacaoCozinha, u"LbTituloObservacao"_s, u"Observação para a Cozinha"_s), ui::layout::br,
                     EdObsCozinha, ui::layout::br, esc, cancelar}
        .attachTo(PnObservacaoCozinha);
    connect(esc, &QPushButton::clicked, this, [this] {
        EdObsCozinha->clear();
        PnObservacaoCozinha->hide();
    });
    connect(cancelar, &QPushButton::clicked, this, ui::guarded([this] { ObservacaoCancelarClick(); }));
    PnObservacaoCozinha->hide();
}

void TFastFood::paintGrids()
{
    // The counter's grid: even records light blue, a deleted line red, bold,
    // italic and struck out on white, the note glyph before the quantity of
    // a line with a note. The tables' grid: odd records light orange, the
    // printer glyph before the description of a line sent to the kitchen,
    // the quantity as on the counter's grid.
    const QIcon note = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    const QIcon sent = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (QTableView* grid : {DbgFastFood, DbgProdutos})
        grid->setStyleSheet(u"QTableView{selection-background-color:yellow;selection-color:black}"_s);
    // The long text and the kitchen mark are read by the rules, not shown.
    const auto hide = [this] {
        DbgFastFood->setColumnHidden(4, true);
        DbgProdutos->setColumnHidden(4, true);
        DbgProdutos->setColumnHidden(5, true);
    };
    // Run at once and again after every model reset, so that the columns stay hidden when the
    // header builds its sections anew on a reload.
    hide();
    for (ui::QueryGridModel* m : {itensModel_, mesaModel_})
        connect(m, &QAbstractItemModel::modelReset, this, hide);
    // The rule answers for four roles and returns an empty value for the others. For a line that
    // is not deleted it also returns nothing for colour of text and font.
    itensModel_->setCellRule([this, note](int row, int column, int role) -> QVariant {
        if (row < 0
            || (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole && role != Qt::DecorationRole))
            return {};
        // A deleted line is known by the text that the bound column shows, not by the stored
        // letter, so this must match the word given to the "Situação" column in buildScreen.
        const bool deleted = itensModel_->text(row, 3) == u"Excluído"_s;
        if (role == Qt::BackgroundRole)
            return deleted ? QColor(Qt::white) : ((row + 1) % 2 == 0 ? QColor(0xFF, 0xC6, 0xAA) : QColor(Qt::white));
        if (deleted && role == Qt::ForegroundRole)
            return QColor(Qt::red);
        if (deleted && role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            f.setItalic(true);
            f.setStrikeOut(true);
            return f;
        }
        // The "{" in the long text sets off the kitchen note, so finding one is enough to show the
        // glyph without taking the note apart. The tables' rule and showLineNote make the same
        // test.
        if (role == Qt::DecorationRole && column == 0 && itensModel_->text(row, 4).contains(u'{'))
            return note;
        return {};
    });
    mesaModel_->setCellRule([this, note, sent](int row, int column, int role) -> QVariant {
        if (row < 0 || (role != Qt::BackgroundRole && role != Qt::DecorationRole))
            return {};
        if (role == Qt::BackgroundRole) {
            // The quantity column has stripes of its own: records 2, 4 and so on are tinted here,
            // while the other columns tint records 1, 3 and so on.
            if (column == 0)
                return (row + 1) % 2 == 0 ? QColor(0xFF, 0xC6, 0xAA) : QColor(Qt::white);
            return (row + 1) % 2 == 1 ? QColor(0xDF, 0xEF, 0xFF) : QColor(Qt::white);
        }
        if (role != Qt::DecorationRole)
            return {};
        if (column == 0 && mesaModel_->text(row, 5).contains(u'{'))
            return note;
        if (column == 1 && mesaModel_->text(row, 4).trimmed() == u"C"_s)
            return sent;
        return {};
    });
}

// A picture that is not on disk leaves the button with its text and whatever icon it had. The
// button itself must exist, since the pointer is used as it comes.
void TFastFood::glyph(QPushButton* button, const QString& file)
{
    const QString path = hub_.inProgramFolder(u"bmp/"_s + file);
    if (QFile::exists(path))
        button->setIcon(QIcon(path));
}

// ------------------------------------------------------------------ kitchen notes

void TFastFood::BtObservacaoCozinhaClick()
{
    // The list is kept between uses, so the ticks of the last line are taken away before it opens
    // for another one.
    for (int i = 0; i < LbObservacaoCozinha->count(); ++i)
        LbObservacaoCozinha->item(i)->setCheckState(Qt::Unchecked);
    shell::showCentred(this, PnFastObservacaoCozinha, LbObservacaoCozinha);
}

void TFastFood::BtSairObsCozinhaClick()
{
    PnFastObservacaoCozinha->hide();
    ListProduto->setFocus();
}

void TFastFood::BtSigaObsCozinhaClick()
{
    // The guard closes the panel and returns the focus on every way out, the early returns
    // included, so no path below has to do it.
    struct Close {
        TFastFood* s;
        ~Close() { s->BtSairObsCozinhaClick(); }
    } close{this};
    // The same handler serves both pages: the dataset and the grid are picked together and have to
    // belong to the same page.
    db::Query& line = onTables() ? DetFast : db_.ItBalcao;
    QTableView* grid = onTables() ? DbgProdutos : DbgFastFood;
    if (!line.isOpen() || line.isEmpty()) {
        ui::ShowMessageBox(shell::withNickname(u"Não existem itens lançados para colocar observação !!!"_s), u"Operação Incorreta"_s,
                           u"OK"_s);
        return;
    }
    // The row touched in the grid wins over the dataset's own place; with no row current, the
    // dataset's present record is used.
    if (const QModelIndex at = grid->currentIndex(); at.isValid())
        line.moveTo(at.row() + 1);
    // Each ticked entry is put on a line of its own. The text starts with a line break, which
    // trimmed() removes before it is written, so the ticks "A" and "B" give "A", a break and "B".
    // With no tick the handler still goes on, with an empty note.
    QString notes;
    for (int i = 0; i < LbObservacaoCozinha->count(); ++i)
        if (LbObservacaoCozinha->item(i)->checkState() == Qt::Checked)
            notes += u"\r\n"_s + LbObservacaoCozinha->item(i)->text();
    // Two different numbers: the field RECNO is the stored key by which the line is updated, while
    // recNo() is the position in the dataset. Both are read before the write, because the query is
    // opened again afterwards and the position has to be restored.
    const QString recno = line.textOf(u"RECNO"_s);
    const int row = line.recNo();
    if (onTables()) {
        // writeKitchenNote answers with the reason for a refusal, and an empty text means that the
        // note was written. On a refusal the lines are not read again.
        if (const QString refusal = writeKitchenNote(hub_, recno, NumeroVenda, line.textOf(u"DESCRICAO"_s), notes.trimmed());
            !refusal.isEmpty())
            refuse(refusal, ListProduto, u"ERRO"_s);
        MontaItensMesaFast();
        DetFast.moveTo(row);
        return;
    }
    // The new text is built from DESCRICAO and not from the stored DETALHADA, so a second note
    // replaces the first instead of being added to it.
    hub_.sql().ExecLocalSql(u"update itbalcao set detalhada="_s + db::quote(withKitchenNote(line.textOf(u"DESCRICAO"_s), notes.trimmed())) + u" where recno="_s + db::quote(recno));
    hub_.sql().OpenQueryRetrying(db_.ItBalcao, hub_.ZivaraLocal, u"select * from itbalcao"_s, false);
    db_.ItBalcao.moveTo(row);
    itensModel_->reload();
}

void TFastFood::showLineNote(QTableView* grid, int row)
{
    // The long text is column 4 on the counter's grid and column 5 on the tables' grid, in the
    // order given to bind in buildScreen.
    const QString detalhada = (grid == DbgFastFood ? itensModel_ : mesaModel_)->text(row, grid == DbgFastFood ? 4 : 5);
    if (!detalhada.contains(u'{'))
        return;
    EdObsCozinha->setPlainText(kitchenNote(detalhada));
    // A "{" with nothing readable after it opens no panel.
    if (!EdObsCozinha->toPlainText().trimmed().isEmpty())
        shell::showCentred(this, PnObservacaoCozinha, EdObsCozinha);
}

void TFastFood::ObservacaoCancelarClick()
{
    EdObsCozinha->clear();
    PnObservacaoCozinha->hide();
    // On the tables page the button only closes the panel and the table's line keeps its note.
    // What follows writes to the counter's lines alone.
    if (onTables() || !db_.ItBalcao.isOpen() || db_.ItBalcao.isEmpty())
        return;
    const int row = db_.ItBalcao.recNo();
    // Copying the plain description over the long text drops the note together with its "{", so
    // the glyph goes away on the reload. It works on the dataset's current record, which
    // followRows keeps on the row touched.
    hub_.sql().ExecLocalSql(u"update itbalcao set detalhada=descricao where recno="_s + db::quote(db_.ItBalcao.textOf(u"RECNO"_s)));
    hub_.sql().OpenQueryRetrying(db_.ItBalcao, hub_.ZivaraLocal, u"select * from itbalcao"_s, false);
    db_.ItBalcao.moveTo(row);
    itensModel_->reload();
}

// ------------------------------------------------------------------ pre-account

void TFastFood::BtFastPreContaClick()
{
    // MesaFocada and NumeroVenda are set by MontaItensMesaFast, so the account is that of the
    // table last loaded, not of a number still being typed in the box.
    if (MesaFocada.isEmpty() || NumeroVenda.isEmpty() || !DetFast.isOpen() || DetFast.isEmpty())
        refuse(u"Mesa ["_s + MesaFocada + u"] não tem venda associada. Verifique !!!"_s, FastMesa);
    const RestaurantSettings& rs = db_.settings();
    // The printer that keeps table accounts prints no pre-account that marks the table: it is marked here.
    if (fiscal::printerTraits(rs.impressoraFiscal).family == fiscal::PrinterFamily::Restaurant) {
        data::DocumentRecord r;
        r.kind = data::kind::Sale;
        r.numero = NumeroVenda;
        // The table is found by its number and its company, and only its state is set; the sale's
        // number goes along as the subject of the record.
        r.changes.push_back({.table = u"mesas"_s, .key = {{u"mesa"_s, MesaFocada}, {u"empresa"_s, company()}},
                             .set = {{u"situacao"_s, tableState::Bill}}});
        data::post(data::moduleOf(hub_), saleKind(), r, nullptr, {.audit = u"Pré-Conta"_s, .subject = NumeroVenda});
    }
    printTableBill(db_, {.mesa = MesaFocada, .numero = NumeroVenda, .operador = shell::currentNickname(), .papel = rs.precontaPapel,
                         .topLines = tables_.linhasTopo, .footerLines = tables_.linhasRodape},
                   0);
    // The map is read again because the table's state may have changed, and `true` keeps the list
    // on screen while it is filled. The lines and the total follow.
    MontaMesaFast(true);
    MontaItensMesaFast();
}

// Watches the table box, the four amounts and the discount, where buildScreen and buildPanels
// install it. It is not a guarded slot, so what may abort runs inside ui::runGuarded.
bool TFastFood::eventFilter(QObject* watched, QEvent* event)
{
    // A touch on an amount, the discount or the table opens the number pad on it.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* w = qobject_cast<QWidget*>(watched);
        // One test covers the three kinds of target. Returning false afterwards lets the box
        // handle the release itself as well.
        if (w && (w == DbFastDesconto || w == FastMesa || std::find(Valor.begin(), Valor.end(), w) != Valor.end())) {
            ui::runGuarded([&] { AtivaNumeros(w); });
            return false;
        }
    }
    // Leaving the table box on the tables page: its number, at least 1, in
    // three digits, focuses that table.
    if (event->type() == QEvent::FocusOut && watched == FastMesa && onTables()) {
        // "7" becomes "007" and "0" becomes "001". Writing the padded number fires textChanged,
        // and FastMesaChange then finds three characters and loads the table.
        const QString key = shell::FormatZeroPadded(std::max<qint64>(shell::ParseIntegerText(FastMesa->text()), 1), 3);
        if (key != FastMesa->text())
            ui::runGuarded([&] { FastMesa->setText(key); });
    }
    return ui::Screen::eventFilter(watched, event);
}

// ------------------------------------------------------------------ opening

TFastFood* TFastFood::AtendimentoFastFood(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    // There is one such screen at a time. When it is already open it is returned as it stands:
    // settings, rights and lists are those read when it was made, and a change to them shows only
    // after it has been closed and opened again.
    TFastFood* s = shell::Screens::openSingle<TFastFood>([&] { return new TFastFood(hub, parent); }, &created);
    if (!created)
        return s;
    // The screen's whole working area, with or without a window manager
    // (without one a maximized window keeps its own size, the total cut).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        s->setGeometry(screen->availableGeometry());
    using namespace shell::cfg;
    // Comes before the rest of the loading because the steps below read db_.settings(), for
    // example for the customer's name in the header.
    s->db_.loadScreenSettings();
    // Lets lines with a price of zero be launched; BtFastLancarClick tests it on both pages.
    s->zeroAllowed_ = isOn(hub, networkOption::ExibirZeradoFast);
    s->servicoOpcional_ = !isOn(hub, networkOption::desativarservicoopcional);
    // Kept for the life of the screen. BtFastExcluirClick uses it to decide between asking the
    // user a question and asking for a supervisor's password.
    s->excluirItem_ = hub.rights().UserHasRight(u"RuzavirExcluirItem"_s);
    s->BtFastPagar->setEnabled(hub.rights().UserHasRight(u"ruzavirefetivarpagamento"_s));
    s->BtFastPreConta->setEnabled(hub.rights().UserHasRight(u"ruzaviremitirpreconta"_s));
    s->BtFastFiscal->setEnabled(!text(hub.settings, ImpressoraFiscal).trimmed().isEmpty());
    s->tables_ = readTableService(hub, s->company());

    // The ready-made kitchen notes and the buttons' glyphs.
    db::Query q(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select descricao from obscoz order by recno"_s, false))
        for (q.first(); !q.eof(); q.next()) {
            // Ticked by a touch anywhere on it (itemClicked), not by the box alone.
            auto* item = new QListWidgetItem(q.textOf(u"descricao"_s), s->LbObservacaoCozinha);
            // The user-checkable flag is left out on purpose; the toggle is done by the click
            // handler in buildNotePanels.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setCheckState(Qt::Unchecked);
        }
    for (const auto& [button, file] : {std::pair{s->BtFastMesas, "mesalivre.bmp"}, {s->BtFastLancar, "baixa.bmp"},
                                       {s->BtFastPagar, "money.bmp"}, {s->BtObservacaoCozinha, "anote.bmp"}, {s->BtFastPreConta, "mesaconta.bmp"},
                                       {s->BtFastExcluir, "cancela.bmp"}, {s->BtFastExecutarPagamento, "siga.bmp"},
                                       {s->BtFastUtil, "util.bmp"}, {s->BtFastCalcular, "maquina.bmp"}})
        s->glyph(button, QString::fromLatin1(file));
    // The names are those given in buildPanels; a name that is not found would hand glyph a null
    // pointer.
    for (int k = 1; k <= 4; ++k)
        s->glyph(s->PnFastPagar->findChild<QPushButton*>(u"Btx"_s + QString::number(k)), u"cancela.bmp"_s);
    s->glyph(s->PnFastPagar->findChild<QPushButton*>(u"BtFastSairPagamento"_s), u"saida.bmp"_s);

    // The waiters and the payment forms.
    s->FastGarcom->addItems(activeWaiters(hub));
    const bool fiscal = !text(hub.settings, ImpressoraFiscal).trimmed().isEmpty();
    for (int k = 0; k < 4; ++k) {
        // The first slot reads its forms from the local database. The other three do so only when
        // a fiscal printer is set, and otherwise read them from the network.
        db::Connection& c = (k == 0 || fiscal) ? hub.ZivaraLocal : hub.ZivaraRede;
        // Cash can be chosen in the first slot alone: the others leave DINHEIRO out, so it cannot
        // be entered twice. Exchanges and cash withdrawals are no way to pay a sale and are left
        // out of all four.
        const QString where = k == 0 ? u"Descricao<>'TROCA' and Descricao not like 'SANGRIA%'"_s
                                     : u"Descricao<>'DINHEIRO' and Descricao<>'TROCA' and Descricao not like 'SANGRIA%'"_s;
        db::Query f(&c);
        if (hub.sql().OpenQueryRetrying(f, c, u"select distinct Descricao from formapag where "_s + where + u" order by Descricao"_s, false))
            for (f.first(); !f.eof(); f.next())
                s->FastForma[size_t(k)]->addItem(f.textOf(u"Descricao"_s));
        // Adding items to a combo makes the first one current. Going back to -1 leaves the form
        // open until the cashier chooses one.
        s->FastForma[size_t(k)]->setCurrentIndex(-1);
    }
    openPaymentBlock(hub, s->CfBalcao);

    // The table page's controls are hidden on the counter page.
    s->PgFastGrid->setCurrentIndex(0);
    s->PgFastGridChange(0);
    s->MontaGrupo();
    s->ListProduto->setFocus();
    // The counter sale an interrupted run left is shown with its total.
    hub.sql().OpenQueryRetrying(s->db_.ItBalcao, hub.ZivaraLocal, u"select * from itbalcao"_s, false);
    s->itensModel_->reload();
    // Summed from the stored lines and not carried over from a variable, so the lines left by an
    // interrupted run count again.
    s->TotalFastFood = s->counterTotal();
    s->NomeCliente->setText(u" "_s + s->db_.settings().caixaCliente);
    s->FastFoodMostraTotal();
    tellIncompleteRestaurantSettings(hub);
    // Last of all, when the lines, the total and the payment forms are in place.
    s->finishPendingPayment();
    return s;
}

// Works on the stored lines through pos::runningTotal and not on what the grid shows, so it can be
// called whether or not the dataset has been refreshed.
double TFastFood::counterTotal() const
{
    // The fast food gives nothing back: every line not cancelled is sold.
    const std::optional<pos::RunningTotal> sum = pos::runningTotal(hub_, {.returnsApart = false});
    // Lines that cannot be read raise an error. Returning 0 instead would show a sale with items
    // as one that costs nothing.
    if (!sum)
        throw db::Error("itbalcao: the counter's lines cannot be read");
    return sum->goods;
}

// TotalFastFood serves both pages: it holds the counter's sum on one and the loaded table's sum on
// the other. Whoever changes the page or the lines has to set it before calling this.
void TFastFood::FastFoodMostraTotal() { LbTotalGeral->setText(money(TotalFastFood)); }

// ------------------------------------------------------------------ pictures

void TFastFood::MontaGrupo()
{
    db::Query q(&hub_.ZivaraRede);
    // -1 is a picture cleared (no button); a row never given one shows the first picture.
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select descricao,imfast from grupo where coalesce(imfast,0)>-1 order by descricao"_s,
                                 false);
    // When every group has had its picture cleared, the first query finds none; then all the
    // groups are shown rather than an empty strip.
    if (q.isEmpty())
        hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select descricao,imfast from grupo order by descricao"_s, false);
    ListGrupo->clear();
    QString first;
    for (q.first(); !q.eof(); q.next()) {
        const QString d = q.textOf(u"descricao"_s);
        if (first.isNull())
            first = d;
        // The second query may bring -1 and a row without a number counts as 0, so the picture is
        // clamped to 0 for pictureOf.
        const int image = std::max<int>(0, int(shell::ParseIntegerText(q.textOf(u"imfast"_s))));
        auto* item = new QListWidgetItem(pictureOf(image, 32), shell::CapitalizeWords(d), ListGrupo);
        // The caption is capitalised for display, so the name as stored is kept beside it. The
        // click handler passes this one to MontaProduto, which compares it with the stored group.
        item->setData(Qt::UserRole, d);
        item->setData(Qt::UserRole + 1, image);
    }
    // The first group opens with its products. With no group at all an empty name is passed, and
    // MontaProduto then shows the whole list without a message.
    MontaProduto(first);
}

// Fills the product list for one group. Service charges (TXSERVICO) are kept out, and the
// company's own products are the only ones read.
void TFastFood::MontaProduto(const QString& group)
{
    const bool raw = shell::cfg::isOn(hub_, shell::cfg::networkOption::ExibirMatPrimaFast);
    const QString kinds = raw ? u"tipoproduto in ('servico','produto','materia prima')"_s : u"tipoproduto in ('servico','produto')"_s;
    const QString base = u"select descricao,observacao,codigo,imfast from estoque where codigo<>'TXSERVICO' and empresa="_s
        + db::quote(company());
    db::Query q(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 base + u" and grupo="_s + db::quote(group) + u" and coalesce(imfast,0)>-1 and "_s + kinds + u" order by descricao"_s,
                                 false);
    // The second query drops the group and the picture conditions, so products whose picture was
    // cleared are listed too. Raw materials stay out of it, whatever the setting says.
    if (q.isEmpty()) {
        // Without any group there is no group to speak of: the whole list shows quietly.
        if (!group.isEmpty())
            ui::ShowMessageBox(shell::withNickname(u"Não existem produtos relacionados ao Grupo ["_s + group
                                                   + u"] serão exibidos todos os itens do cadastro !!!"_s),
                               u"Atenção"_s, u"OK"_s);
        hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, base + u" and tipoproduto in ('servico','produto')"_s, false);
    }
    ListProduto->clear();
    CodigosProdutoFast.clear();
    for (q.first(); !q.eof(); q.next()) {
        // The product's short note, when there is one, is the caption in place of its description.
        const QString obs = q.textOf(u"observacao"_s).trimmed();
        const int image = std::max<int>(0, int(shell::ParseIntegerText(q.textOf(u"imfast"_s))));
        auto* item = new QListWidgetItem(pictureOf(image, 48), shell::CapitalizeWords(obs.isEmpty() ? q.textOf(u"descricao"_s) : obs),
                                         ListProduto);
        item->setData(Qt::UserRole + 1, image);
        // The codes run parallel to the list: row 3 of ListProduto belongs to entry 3 here. Both
        // are emptied and filled together, and the list must not be sorted or filtered on its own.
        CodigosProdutoFast << q.textOf(u"codigo"_s);
    }
}

void TFastFood::EscolheProduto(QListWidgetItem* item)
{
    // A row without a code is ignored, which covers an item that is no longer in the list.
    const int i = ListProduto->row(item);
    if (i < 0 || i >= CodigosProdutoFast.size())
        return;
    db::Query& e = db_.Estoque;
    if (!hub_.sql().OpenQueryRetrying(e, hub_.ZivaraRede,
                                      u"select * from estoque where empresa="_s + db::quote(company()) + u" and codigo="_s
                                          + db::quote(CodigosProdutoFast[i]) + u" limit 1"_s,
                                      false)
        || e.isEmpty())
        refuse(u"Produto não localizado !!!"_s, ListProduto, u"ERRO"_s);
    // Set only once the product has been found, so a failed search leaves the earlier choice as it
    // was.
    chosenCode_ = CodigosProdutoFast[i];
    PnFastProdutoDescricao->setText(e.textOf(u"DESCRICAO"_s));
    // The unit price is cut, not rounded, and the total is worked out from the cut price.
    // setQuantity does the same from the label, so both ways lead to the same total.
    const double unit = shell::TruncateToDecimals(e.numberOf(u"PRECOVENDA"_s));
    LbFastPrecoUnitario->setText(money(unit));
    LbFastPrecoTotal->setText(money(shell::TruncateToDecimals(unit * shell::ParseFloatText(PnFastQtde->text()))));
    db::Query t(&hub_.ZivaraRede);
    // Set to zero before the search, so that a product whose tax code has no row does not take
    // over the rate of the product chosen before it.
    icms_ = 0;
    if (hub_.sql().OpenQueryRetrying(t, hub_.ZivaraRede,
                                     u"select icms,reducao from tributo where codigo="_s + db::quote(e.textOf(u"TRIBUTARIA"_s)) + u" limit 1"_s,
                                     false)
        && !t.isEmpty())
        icms_ = icmsRate(t.numberOf(u"ICMS"_s), t.numberOf(u"REDUCAO"_s));
}

// ------------------------------------------------------------------ quantity and the number pad

void TFastFood::PnFastQtdeClick()
{
    // The panel is hidden and may not have its final size yet, and its width and height are needed
    // for the limits below.
    PnFastQuantidade->adjustSize();
    const QPoint at = PnFastQtde->mapTo(this, QPoint(0, PnFastQtde->height() + 10));
    // Keeps the panel inside the screen's right and bottom edges. On a screen 1024 wide, a panel
    // of 180 starts at 844 at most.
    PnFastQuantidade->move(std::min(at.x(), width() - PnFastQuantidade->width()), std::min(at.y(), height() - PnFastQuantidade->height()));
    PnFastQuantidade->raise();
    PnFastQuantidade->show();
}

// The one place that changes the quantity after a product is chosen, so the total always follows
// it. A unit price of 12,50 and the text "3" give 37,50.
void TFastFood::setQuantity(const QString& text)
{
    PnFastQtde->setText(text);
    LbFastPrecoTotal->setText(
        money(shell::TruncateToDecimals(shell::ParseFloatText(LbFastPrecoUnitario->text()) * shell::ParseFloatText(text))));
}

// Opens the number pad for one widget and remembers it in padTarget_; Image9Click later writes to
// that widget, and the "Esc" key gives it the focus back.
void TFastFood::AtivaNumeros(QWidget* target)
{
    padTarget_ = target;
    // The table number and the quantity start from an empty display. The quantity is a button, so
    // the cast to a line edit leaves it out, while the table box is left out by name.
    PnFastEscolhaNumero->clear();
    // An amount that holds a value starts the display with it.
    if (auto* e = qobject_cast<QLineEdit*>(target); e && e != FastMesa && shell::ParseFloatText(e->text()) != 0)
        PnFastEscolhaNumero->setText(e->text());
    shell::showCentred(this, PnNumeros, nullptr);
}

// Adds the key to the end of the display, with no check of what is there already, and then flashes
// the key. Without a button it only types.
void TFastFood::ClickBotao(const QString& key, QPushButton* pressed)
{
    PnFastEscolhaNumero->setText(PnFastEscolhaNumero->text() + key);
    if (!pressed)
        return;
    pressed->setStyleSheet(kKeyDown);
    // Drawn at once, so that the pressed look is on screen during the pause and not only after the
    // handler has ended.
    pressed->repaint();
    ui::pause(100);
    pressed->setStyleSheet(kKeyUp);
}

// Delivers what was typed to the widget the pad was opened for. The quantity and the table need a
// form of their own; the amounts take the text as it is.
void TFastFood::Image9Click()
{
    const QString typed = PnFastEscolhaNumero->text();
    PnNumeros->hide();
    // An empty display gives a quantity of 1, not 0, which would make the total zero.
    if (padTarget_ == PnFastQtde)
        setQuantity(typed.isEmpty() ? u"1"_s : typed);
    else if (padTarget_ == FastMesa)
        FastMesa->setText(tableKey(typed));
    else if (auto* e = qobject_cast<QLineEdit*>(padTarget_))
        e->setText(typed);
    if (padTarget_)
        padTarget_->setFocus();
}

// ------------------------------------------------------------------ tables

void TFastFood::MontaMesaFast(bool fromTimer)
{
    // With `true` the list is filled while it stays visible, which avoids the flicker of hiding
    // it. Other callers that only refresh the map pass `true` as well, not just a timer.
    if (!fromTimer)
        MesasFast->hide();
    db::Query q(&hub_.ZivaraRede);
    // `tables_.filter` has to bring its own "where", because the text goes on with "and".
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                 u"select situacao,mesa,ultimopedido from mesas"_s + tables_.filter
                                     + u" and mesa<>'BLC' order by situacao,ultimopedido,mesa"_s,
                                 false);
    MesasFast->clear();
    int livre = 0, conta = 0, ativo = 0, inativo = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (q.first(); !q.eof(); q.next()) {
        const QString mesa = q.textOf(u"mesa"_s);
        const QString s = q.textOf(u"situacao"_s).left(1).toUpper();
        // Only the first table read finds the box empty and fills it. The signals are blocked
        // because a number of three characters would otherwise load that table through
        // FastMesaChange in the middle of this loop.
        if (FastMesa->text().trimmed().isEmpty()) {
            const QSignalBlocker quiet(FastMesa);
            FastMesa->setText(mesa);
        }
        // Only the first letter of the state counts: L is picture 2, C is 1 and F is 0. With
        // another letter the number stays -1 and the table gets no picture, unless the idle test
        // below gives it one.
        int image = -1;
        if (s == u"L"_s)
            image = 2, ++livre;
        else if (s == u"C"_s)
            image = 1, ++conta;
        else if (s == u"F"_s)
            image = 0, ++ativo;
        // Tables that are free or waiting for their bill never become idle. With idleSeconds at
        // 600, a last order 601 seconds ago makes the table idle, one of 600 does not, and a table
        // without a valid time of order counts as idle. A limit of 0 turns the test off.
        if (tables_.idleSeconds > 0 && s != u"C"_s && s != u"L"_s) {
            const QDateTime last = q.field(q.fieldIndex(u"ultimopedido"_s)).asDateTime();
            if (!last.isValid() || last.secsTo(now) > tables_.idleSeconds) {
                // Building the map thus also writes: the idle state is stored for the table, in
                // rows of this company or of none.
                hub_.sql().ExecNetworkSql(u"update mesas set situacao="_s + db::quote(tableState::Idle) + u" where mesa="_s + db::quote(mesa)
                                          + u" and (empresa is null or empresa='' or empresa="_s + db::quote(company()) + u")"_s);
                image = 3;
                ++inativo;
            }
        }
        auto* item = new QListWidgetItem(image >= 0 ? pictureOf(image, 32) : QIcon(), mesa, MesasFast);
        item->setData(Qt::UserRole + 1, image);
    }
    if (!fromTimer)
        MesasFast->show();
    // The labels and the numbers are matched by position, so the two lists must keep the same
    // order: active, bill, free, idle.
    showTableCounts<QLabel>({QtAtivasFast, QtPrecontaFast, QtMesaLivreFast, QtSemConsumoFast}, {ativo, conta, livre, inativo});
}

// Loads the table whose number is in the box and makes it the current one. It sets MesaFocada,
// NumeroVenda and TotalFastFood and opens VendaX and DetFast, and the pre-account, note, cancel
// and release handlers all work from those. It therefore has to run again after anything that
// changes the table's sale.
void TFastFood::MontaItensMesaFast()
{
    const QString table = FastMesa->text().trimmed();
    db::Query m(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(m, hub_.ZivaraRede,
                                      u"select recno,CobrarServicos,numerovenda from mesas where empresa="_s + db::quote(company())
                                          + u" and mesa="_s + db::quote(table) + u" limit 1"_s,
                                      false)
        || m.isEmpty()) {
        // Emptying the box fires textChanged, but FastMesaChange ignores a text that is not three
        // characters long. MesaFocada and NumeroVenda still name the table loaded before.
        FastMesa->clear();
        refuse(u"Mesa ["_s + table + u"] não Existe ou não está disponível em tela. Verifique !!!"_s, FastMesa, u"ERRO"_s);
    }
    // May be empty when the table has no sale; BtFastPreContaClick tests for that.
    NumeroVenda = m.textOf(u"numerovenda"_s).trimmed();
    MesaFocada = table;
    // The table's lines, the tip beside them.
    TotalFastFood = lineSum(hub_, LineSum::Total, NumeroVenda, company());
    FastFoodMostraTotal();
    hub_.sql().OpenQueryRetrying(db_.VendaX, hub_.ZivaraRede,
                                 u"select * from venda where numero="_s + db::quote(NumeroVenda) + u" and empresa="_s + db::quote(company()),
                                 false);
    // Removed lines are left out. The coalesce is needed for lines whose type is null: in SQL,
    // comparing null with the removed type is not true, so those lines would vanish from the
    // table.
    hub_.sql().OpenQueryRetrying(DetFast, hub_.ZivaraRede,
                                 u"select * from vendadet where empresa="_s + db::quote(company()) + u" and numero="_s
                                     + db::quote(NumeroVenda) + u" and coalesce(tipo,'')<>"_s + db::quote(lineType::Removed)
                                     + u" order by recno"_s,
                                 false);
    mesaModel_->reload();
}

void TFastFood::FastMesaChange()
{
    // Table numbers have three characters, so a shorter text is still being typed and loads
    // nothing. A box that is not visible is ignored too, which covers changes made while the
    // counter page is showing.
    if (!FastMesa->isVisible() || FastMesa->text().size() != 3)
        return;
    if (!onTables()) {
        PgFastGrid->setCurrentIndex(1);
        return;  // the page change focuses the table
    }
    MontaItensMesaFast();
}

void TFastFood::BtFastMesasClick()
{
    // The button's caption is the state: "Mesas" means that the map is closed, and any other text
    // that it is open. Closing the map leaves the tables page in front. PgFastGridChange tests the
    // same caption, so it cannot be changed in one place only.
    if (BtFastMesas->text() != u"Mesas"_s) {
        BtFastMesas->setText(u"Mesas"_s);
        glyph(BtFastMesas, u"mesalivre.bmp"_s);
        PnMesaFast->hide();
        ListProduto->show();
        return;
    }
    glyph(BtFastMesas, u"fastfood.bmp"_s);
    PgFastGrid->setCurrentIndex(1);
    BtFastMesas->setText(u"FastFood"_s);
    MontaMesaFast(false);
    ListProduto->hide();
    PnMesaFast->show();
}

// Runs on every change of page, and once directly when the screen opens. Each branch has to set
// the total again, since the two pages share one.
void TFastFood::PgFastGridChange(int index)
{
    const bool tables = index == 1;
    for (QWidget* w : {static_cast<QWidget*>(LbFastMesa), static_cast<QWidget*>(FastMesa), static_cast<QWidget*>(LbFastGarcom),
                       static_cast<QWidget*>(FastGarcom), static_cast<QWidget*>(BtFastPreConta)})
        w->setVisible(tables);
    if (tables) {
        MontaMesaFast(false);
        // Without a full number there is no table to load, and MontaItensMesaFast would refuse it
        // with a message.
        if (FastMesa->text().trimmed().size() == 3)
            MontaItensMesaFast();
        return;
    }
    if (BtFastMesas->text() != u"Mesas"_s) {
        BtFastMesas->setText(u"Mesas"_s);
        glyph(BtFastMesas, u"mesalivre.bmp"_s);
        PnMesaFast->hide();
    }
    ListProduto->show();
    // Coming from the tables page, the variable still holds the table's sum, so the counter's is
    // worked out again from its lines.
    TotalFastFood = counterTotal();
    FastFoodMostraTotal();
}

// ------------------------------------------------------------------ launching

void TFastFood::resetStrip()
{
    LbFastPrecoTotal->setText(u"0,00"_s);
    LbFastPrecoUnitario->setText(u"0,00"_s);
    PnFastQtde->setText(u"1"_s);
    PnFastProdutoDescricao->clear();
    // With no code chosen, pressing "Lançar" again cannot repeat the last product: the tables page
    // refuses and the counter page adds nothing.
    chosenCode_.clear();
    ListProduto->clearSelection();
    ListProduto->setCurrentItem(nullptr);
}

// Launches the chosen product either on a table, through db_.LancarVendaTerminal, or as a new line
// of the local counter sale. EscolheProduto must have run first: the code, the open product, the
// tax rate and the price labels all come from it.
void TFastFood::BtFastLancarClick()
{
    // Lines a failed clear left are the last sale's: they go before an item
    // is launched, and none is launched while they stay (told).
    if (!onTables() && pos::linesLeftByClear(hub_)) {
        // The clearing may fail again, which is why the state is asked for a second time before
        // going on.
        FastLimparDados();
        if (pos::linesLeftByClear(hub_))
            return;
    }
    // Taken from the label, so the line is charged exactly what the cashier sees.
    const double total = shell::ParseFloatText(LbFastPrecoTotal->text());
    if (onTables()) {
        if (PnFastProdutoDescricao->text().isEmpty() || chosenCode_.isEmpty())
            refuse(u"defina o produto que desena lançar !!!"_s, FastMesa);
        if (total == 0 && !zeroAllowed_)
            refuse(u"Valor não pode ficar zerado !!!"_s, FastMesa);
        const QString typed = FastMesa->text().trimmed();
        if (typed.isEmpty())
            refuse(u"Mesa não pode ficar em branco !!!"_s, FastMesa);
        const QString table = tableKey(typed);
        // Checked before anything is written, so a mistyped number gets a message and no line is
        // launched for it.
        if (hub_.sql().LookupFieldValue(u"mesas"_s, hub_.ZivaraRede, u"mesa;empresa"_s, table + u";"_s + company(), u"mesa"_s).isEmpty())
            refuse(u"Mesa ["_s + table + u"] não Existe ou não está disponível em tela. Verifique !!!"_s, FastMesa, u"ERRO"_s);
        // The table's sale (made, or repaired when its number has no sale),
        // the line with its stock and commission, the table's last order.
        db_.LancarVendaTerminal(FastGarcom->currentText(), table, chosenCode_, PnFastQtde->text(), QString(), company(), 0);
        // With this setting on, one waiter answers for the whole table: the waiter of the item
        // just launched is written to the sale and to the table, not to the line alone.
        if (shell::cfg::isOn(hub_, shell::cfg::networkOption::garcomgeral) && !FastGarcom->currentText().isEmpty()) {
            // Read after the launch, because the launch may have made the sale and given the table
            // its number.
            const QString numero = hub_.sql().LookupFieldValue(u"mesas"_s, hub_.ZivaraRede, u"mesa;empresa"_s, table + u";"_s + company(),
                                                               u"numerovenda"_s);
            const QString waiter = FastGarcom->currentText();
            // Both changes travel in one record, so that the sale and the table are written by a
            // single post and name the same waiter.
            data::DocumentRecord r;
            r.kind = data::kind::Sale;
            r.numero = numero;
            r.changes.push_back({.table = u"venda"_s, .key = {{u"numero"_s, numero}, {u"empresa"_s, company()}},
                                 .set = {{u"vendedor"_s, waiter}}});
            r.changes.push_back({.table = u"mesas"_s, .key = {{u"mesa"_s, table}, {u"empresa"_s, company()}},
                                 .set = {{u"garcom"_s, waiter}}});
            data::TGenericoDb& dm = data::moduleOf(hub_);
            if (!data::post(dm, saleKind(), r, nullptr, {.audit = u"Restaurante"_s, .subject = numero})) {
                // Nothing written: the waiter shown is the one the sale keeps, whose commission it pays.
                const QString stored = hub_.sql().LookupFieldValue(u"venda"_s, hub_.ZivaraRede, u"numero;empresa"_s,
                                                                   numero + u";"_s + company(), u"vendedor"_s);
                // A stored name that is not in the list gives -1, and the combo then shows no
                // waiter.
                FastGarcom->setCurrentIndex(FastGarcom->findText(stored.trimmed()));
                ui::ShowMessageBox(shell::withNickname(u"o item foi lançado, mas não foi possível gravar o Garçom ["_s + waiter + u"] na Mesa ["_s
                                                       + table + u"]: "_s + dm.lastWriteError + u". A Mesa segue com o Garçom ["_s
                                                       + stored.trimmed() + u"]: escolha o Garçom outra vez. Tente novamente !!!"_s),
                                   u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
            }
        }
        {
            // The lines are loaded once, further down, whether or not the number has changed.
            // Without the block, a changed text would load them a first time through
            // FastMesaChange.
            const QSignalBlocker quiet(FastMesa);
            FastMesa->setText(table);
        }
        if (PnMesaFast->isVisible())
            MontaMesaFast(false);
        MontaItensMesaFast();
        resetStrip();
        return;
    }
    // This comes before the test for a chosen product. After resetStrip the total is 0,00, so
    // pressing the button with nothing chosen brings this message, and the quiet return below is
    // reached only when zero prices are allowed.
    if (!(total > 0) && !zeroAllowed_)
        refuse(u"Valor não pode ficar zerado !!!"_s, ListProduto);
    if (chosenCode_.isEmpty())
        return;
    db::Query& e = db_.Estoque;
    db::Query& i = db_.ItBalcao;
    // A cancelled or finished sale may have left the dataset closed; appending needs it open.
    if (!i.isOpen())
        hub_.sql().OpenQueryRetrying(i, hub_.ZivaraLocal, u"select * from itbalcao"_s, false);
    const QString capture = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    i.append();
    i.fieldByName(u"CODIGO"_s).setAsString(e.textOf(u"CODIGO"_s));
    i.fieldByName(u"CODIGOFORNECEDOR"_s).setAsString(e.textOf(u"CODIGOFORNECEDOR"_s));
    i.fieldByName(u"EMPRESA"_s).setAsString(capture);
    i.fieldByName(u"EMPRESABAIXA"_s).setAsString(capture);
    i.fieldByName(u"CLASSIFICACAOFISCAL"_s).setAsString(e.textOf(u"CLASSIFICACAOFISCAL"_s));
    i.fieldByName(u"DESCRICAO"_s).setAsString(e.textOf(u"DESCRICAO"_s));
    i.fieldByName(u"DETALHADA"_s).setAsString(e.textOf(u"DETALHADA"_s));
    i.fieldByName(u"IPI"_s).setAsFloat(e.numberOf(u"IPI"_s));
    // The rate that EscolheProduto worked out for this product, 0 when its tax code has no row.
    i.fieldByName(u"ICMS"_s).setAsFloat(icms_);
    // Price and quantity are read back from the strip, not from the product, to stay in step with
    // the total below.
    i.fieldByName(u"PRECOVENDA"_s).setAsFloat(shell::ParseFloatText(LbFastPrecoUnitario->text()));
    i.fieldByName(u"QTDE"_s).setAsFloat(shell::ParseFloatText(PnFastQtde->text()));
    i.fieldByName(u"TOTAL"_s).setAsFloat(total);
    i.fieldByName(u"SITTRIB"_s).setAsString(e.textOf(u"TRIBUTARIA"_s));
    i.fieldByName(u"UNIDADE"_s).setAsString(e.textOf(u"UNIDADE"_s));
    // Only the first letter is stored, in upper case: "servico" becomes "S" and "produto" becomes
    // "P".
    i.fieldByName(u"TIPOPRODUTO"_s).setAsString(e.textOf(u"TIPOPRODUTO"_s).left(1).toUpper());
    i.post();
    // RECNO is not filled in here. Reading the lines again brings them as stored, and the deletion
    // and the notes find their line by that key.
    hub_.sql().OpenQueryRetrying(i, hub_.ZivaraLocal, u"select * from itbalcao"_s, false);
    itensModel_->reload();
    // The line's total is added to the running sum, with no second sum over the table. Deleting
    // does it the other way and sums everything again.
    TotalFastFood += total;
    FastFoodMostraTotal();
    resetStrip();
}

// ------------------------------------------------------------------ deleting

void TFastFood::BtFastExcluirClick()
{
    if (!onTables()) {
        // The line stays, marked, and counts in no total; a marked line is left alone.
        db::Query& i = db_.ItBalcao;
        if (!i.isOpen() || i.isEmpty())
            return;
        // The row touched in the grid is the one deleted; without one, the dataset's current
        // record is.
        if (const QModelIndex at = DbgFastFood->currentIndex(); at.isValid())
            i.moveTo(at.row() + 1);
        if (pos::isLine(i.textOf(u"IMPRIMIU"_s), pos::LinePrint::Cancelled))
            return;
        const int row = i.recNo();
        // The condition is repeated in the statement, so a line already marked in the table is not
        // marked again even if the dataset is behind.
        hub_.sql().ExecLocalSql(u"update itbalcao set "_s + pos::linePrintIs(pos::LinePrint::Cancelled) + u" where recno="_s + db::quote(i.textOf(u"RECNO"_s))
                                + u" and "_s + pos::lineNotCancelled());
        hub_.sql().OpenQueryRetrying(i, hub_.ZivaraLocal, u"select * from itbalcao"_s, false);
        i.moveTo(row);
        itensModel_->reload();
        // Summed again from the lines, since runningTotal leaves the cancelled ones out.
        TotalFastFood = counterTotal();
        FastFoodMostraTotal();
        return;
    }
    // With no line to delete, the button offers to release the table instead.
    if (!DetFast.isOpen() || DetFast.isEmpty()) {
        if (freeTableAsked())
            freeTable();
        return;
    }
    if (const QModelIndex at = DbgProdutos->currentIndex(); at.isValid())
        DetFast.moveTo(at.row() + 1);
    const QString recno = DetFast.textOf(u"RECNO"_s);
    const double qtde = DetFast.numberOf(u"QTDE"_s);
    bool holder = excluirItem_;
    // A user without the right needs a supervisor, and the text names the sale and its plate from
    // VendaX, which MontaItensMesaFast opened. A refusal ends the handler with nothing changed.
    if (!holder) {
        const bool granted = hub_.rights().AuthorizeBySupervisor(u"Senha para Excluir Ítem"_s, u"RuzavirExcluirItem"_s,
                                                                 u"Liberada excluir item Venda "_s + db_.VendaX.textOf(u"NUMERO"_s)
                                                                     + u" "_s + db_.VendaX.textOf(u"PLACA"_s),
                                                                 false, ui::clRed, 0);
        if (!granted)
            return;
    }
    if (qtde != 1) {
        // The label's tooltip carries the line's key to BtCancelarSigaClick. The line is thus
        // fixed when the panel opens, even if another row is touched meanwhile.
        LbCancela->setToolTip(recno);
        // The whole quantity is proposed, so confirming at once cancels the entire line; a line of
        // 3 proposes "3".
        EdCancelamentoQtde->setText(shell::FormatNumberText(qtde, 0));
        shell::showCentred(this, PnCancelar, EdCancelamentoQtde);
        return;
    }
    // Only the holder of the right is asked to confirm. When a supervisor has just given a
    // password, that takes the place of the question.
    if (holder && !askItemRemoval({u"Responda-me"_s}, DetFast.textOf(u"DESCRICAO"_s)))
        return;
    cancelTableLine(recno, qtde);
    // cancelTableLine has read the lines again, so an empty dataset means that the last one has
    // gone. Only then, and only for the holder of the right, is the release of the table offered.
    if (holder && (DetFast.isEmpty()) && freeTableAsked())
        freeTable();
}

// The second half of a cancellation begun in BtFastExcluirClick. The right was checked there,
// before the panel opened, and is not asked for again here.
void TFastFood::BtCancelarSigaClick()
{
    const double q = shell::ParseFloatText(EdCancelamentoQtde->text());
    PnCancelar->hide();
    cancelTableLine(LbCancela->toolTip(), q);
}

// cancelItem can fail in two ways: with a text, which is shown as an error, or without one, which
// ends quietly. The lines are read again only after a success, so in both other cases the grid
// stays as it was.
void TFastFood::cancelTableLine(const QString& recno, double quantity)
{
    QString error;
    if (!cancelItem(db_, {.recno = recno, .quantity = quantity, .mesaLabel = MesaFocada + u" - "_s + NumeroVenda}, &error)) {
        if (!error.isEmpty())
            refuse(error, DbgProdutos, u"ERRO"_s);
        return;
    }
    MontaItensMesaFast();
}

bool TFastFood::freeTableAsked()
{
    return askTableRelease({u"Responda-me"_s}, plateOf(MesaFocada));
}

// Callers ask first with freeTableAsked; this one does not. A failed release ends in refuse, so
// the message of success and the reloads run only when the table was really freed.
void TFastFood::freeTable()
{
    if (!freeEmptiedTable(hub_, MesaFocada, NumeroVenda, company(), u"Restaurante"_s))
        refuse(u"não foi possível Liberar a Mesa: "_s + data::moduleOf(hub_).lastWriteError, FastMesa, u"ERRO"_s);
    ui::ShowMessageBox(shell::withNickname(u"Mesa número [ "_s + MesaFocada + u" ] Liberada !!!"_s), u"Atenção"_s, u"OK"_s);
    MontaItensMesaFast();
    MontaMesaFast(true);
}

// ------------------------------------------------------------------ clearing and leaving

void TFastFood::FastLimparDados()
{
    // On the tables page nothing is deleted: the lines belong to the table's sale, and clearing
    // means only reading them and the map again. Without a table loaded there are no lines to
    // read.
    if (onTables()) {
        if (!MesaFocada.isEmpty())
            MontaItensMesaFast();
        MontaMesaFast(true);
        return;
    }
    // The clearing may leave lines behind. The total is still set to zero, and BtFastLancarClick
    // looks for such lines before it lets a new item in.
    pos::clearSaleLines(hub_);
    TotalFastFood = 0;
    hub_.sql().OpenQueryRetrying(db_.ItBalcao, hub_.ZivaraLocal, u"select * from itbalcao"_s, false);
    itensModel_->reload();
    NomeCliente->setText(u" "_s + db_.settings().caixaCliente);
    FastFoodMostraTotal();
}

void TFastFood::BtFastSaidaClick()
{
    // Summing the constant 1 counts the rows, so a sale whose lines are all cancelled still brings
    // the question.
    if (hub_.sql().SumField(u"itbalcao"_s, u"1"_s, QString(), u"LOCAL"_s) > 0) {
        const QString answer = ui::ShowMessageBox(
            shell::withNickname(u"Foram Feitos Lançamentos porém não foi concluído a Venda. "_s
                                u"A venda só é concluída com a efetivação do pagamento. "_s
                                u"Se você optar por sair todos os itens desta Venda Serão Excluidos."_s
                                u" Deseja Sair deste Módulo ?"_s),
            u"Responda-me"_s, u"?"_s, 0, ui::clRed);
        // Any answer but "SIM" stays on the screen with the lines untouched.
        if (answer != u"SIM"_s)
            return;
        // Deleted outright, so that the next opening does not bring the abandoned sale back.
        // Closing the window in another way does not come through here: the lines stay and
        // AtendimentoFastFood shows them again.
        hub_.sql().ExecLocalSql(u"delete from itbalcao"_s);
    }
    db_.ItBalcao.close();
    close();
}

void TFastFood::keyPressEvent(QKeyEvent* event)
{
    // F2 and F6 belong to the payment panel and go on to the base class while it is hidden. The
    // handlers are called directly and not by a signal, so they are wrapped in runGuarded here.
    if (event->key() == Qt::Key_F2 && PnFastPagar->isVisible()) {
        ui::runGuarded([this] { BtFastExecutarPagamentoClick(); });
        return;
    }
    if (event->key() == Qt::Key_F6 && PnFastPagar->isVisible()) {
        ui::runGuarded([this] { CalcularClick(); });
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // One press closes one panel, the first visible in this order. The number pad comes first
        // because it can lie over the payment panel, which is tried last and leaves through its
        // own handler.
        for (QFrame* p : {PnNumeros, PnFastQuantidade, PnCancelar, PnTroco, PnFastObservacaoCozinha, PnObservacaoCozinha})
            if (p->isVisible()) {
                p->hide();
                return;
            }
        if (PnFastPagar->isVisible()) {
            ui::runGuarded([this] { BtFastSairPagamentoClick(); });
            return;
        }
        // With nothing open the key is swallowed here, so the base class never sees it and the
        // counter is left only by its own button.
        return;
    }
    ui::Screen::keyPressEvent(event);
}

// "Utilitário": the front screen's utilities panel, over the front screen.
void TFastFood::BtFastUtilClick()
{
    // Abrir gives the front screen, which is shown if it is hidden and brought to the top before
    // its utilities panel opens; otherwise the panel would open behind this screen.
    TRestaurante* front = TRestaurante::Abrir(hub_, parentWidget());
    if (!front->isVisible())
        front->showMaximized();
    front->raise();
    front->activateWindow();
    front->UtilClick();
}

// "Fiscal": the fiscal printer's functions (the fiscal menu in the fiscal edition).
void TFastFood::BtFastFiscalClick()
{
    using namespace shell::cfg;
    // The button was enabled or disabled when the screen opened; the setting is read again here,
    // in case it has been emptied since.
    if (text(hub_.settings, ImpressoraFiscal).trimmed().isEmpty())
        return;
    // The change box of the last sale is closed first: left open behind the
    // fiscal panel, it kept the panel's keys.
    if (PnTroco->isVisible())
        PnTroco->hide();
    shell::Screens::open(hub_,
                         text(hub_.settings, VersaoEspecial) == u"PAF"_s ? QString(fiscal::screens::TMenuFiscalPAF)
                                                                        : QString(fiscal::screens::EditarFuncoesFiscais),
                         {}, this);
}

// "F6 Cálculo" of the payment panel: the calculator, modal.
void TFastFood::CalcularClick() { shell::Screens::open(hub_, shell::screens::ShowCalculator, {u"M"_s}, this); }

void TFastFood::closeEvent(QCloseEvent* event)
{
    // Covers the ways of closing that do not pass through BtFastSaidaClick, which closes the
    // dataset itself before calling close().
    db_.ItBalcao.close();
    ui::Screen::closeEvent(event);
}

} // namespace restaurant::internal
