// The capture screen and the pulls of waiting documents into the sale in
// progress: counter notes sent to the till, quotes, pre-orders and service
// orders. Every pulled item goes through the counter's item posting, so a
// fiscal cashier prints it as it comes.
#include "pos/capture/capturar.h"
#include "pos/api/salelines.h"
#include "pos/payment/pagamento.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "data/record.h"
#include "data/rowvalues.h"
#include "pos/common/cancelamentovenda.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>
#include "pos/common/counterhelpers.h"
#include "data/posting.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// One set of values for the whole process, created on first use. They outlive the capture window,
// which is how CapturarBalcaoSigaClick can tell on a later capture which counter note the sale
// already holds.
CaptureValues& captureValues()
{
    static CaptureValues values;
    return values;
}

// Turns what the cashier typed into a full document number. With kind "XX", no till number and the
// year 2031, "123" becomes "XX-00000123/31"; with till "07" it becomes "XX-00000123/07". Text that
// already contains the kind, in either case, is returned trimmed but otherwise untouched.
QString completeDocumentNumber(const QString& typed, const QString& kind, const QString& till, const QDate& today)
{
    const QString text = typed.trimmed();
    if (text.contains(kind, Qt::CaseInsensitive))
        return text;
    // The part after the slash is the till number when there is one, otherwise the last two digits
    // of the year: mid(2, 2) of "2031" is "31".
    const QString suffix = till.trimmed().isEmpty() ? QString::number(today.year()).mid(2, 2) : till.trimmed();
    const int slash = int(text.indexOf(u'/'));
    QString prefix = kind + u"-"_s;
    // Service orders typed without a slash take the mixed-case prefix "Os-"; with a slash they
    // keep the prefix built from the kind.
    if (kind == data::kind::ServiceOrder && slash < 0)
        prefix = u"Os-"_s;
    // A typed slash keeps its own suffix, cut to the slash and two characters: "45/07" gives the
    // number 00000045 followed by "/07".
    if (slash >= 0)
        return prefix + shell::FormatZeroPadded(shell::ParseIntegerText(text.left(slash)), 8) + text.mid(slash, 3);
    return prefix + shell::FormatZeroPadded(shell::ParseIntegerText(text), 8) + u"/"_s + suffix;
}

namespace {

// Documents are captured only from the till's own company.
QString tillCompanyCondition(shell::HubContext& hub)
{
    return u"Empresa="_s + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
}

bool workstationHasItems(shell::HubContext& hub)
{
    // Looks at the workstation's local table, not at the network, so it answers for the sale on
    // this screen alone. It also answers false when the query cannot be opened.
    db::Query q(&hub.ZivaraLocal);
    return q.open(u"select recno from itbalcao limit 1"_s) && !q.isEmpty();
}

// The memo panel of the counter that shows what a capture brought along.
QPlainTextEdit* memoPanel(CounterContext& counter)
{
    QWidget& window = counter.counterWindow();
    // The payment panel holds it, once made.
    makePaymentPanels(counter);
    // The panel is looked up by object name after the payment panels were made. When it is not
    // found, a hidden read-only one is created as a child of the window; the next call finds it by
    // the same name, so it is not created twice.
    auto* memo = window.findChild<QPlainTextEdit*>(u"PnMemoBalcao"_s);
    if (!memo) {
        memo = new QPlainTextEdit(&window);
        memo->setObjectName(u"PnMemoBalcao"_s);
        memo->setReadOnly(true);
        memo->setGeometry(window.width() / 2 - 220, window.height() / 2 - 90, 440, 180);
        memo->hide();
    }
    return memo;
}

// One line of a service order's ledger row in the memo.
QString ledgerLine(shell::HubContext& hub, const QString& form, double paid, double due, const QString& dueDate)
{
    // Pads the payment form with dots to 20 characters and the amount with blanks on its left to
    // 15, so the rows line up. An 8-character form gets 12 dots, and a 6-character amount gets 9
    // blanks. The max with 0 keeps a long amount from asking for a negative count.
    const QString name = form.trimmed().left(20);
    const QString dots = QString(std::max<qsizetype>(0, 20 - form.left(20).size()), u'.');
    const QString amount = money(hub, paid > 0 ? paid : due);
    const QString blanks = QString(std::max<qsizetype>(0, 15 - amount.size()), u' ');
    // A paid amount above zero marks the row as "A Vista" and needs no date; otherwise the amount
    // due is shown together with its due date.
    if (paid > 0)
        return u" A Vista => "_s + name + dots + u" "_s + blanks + amount;
    return u" A Prazo => "_s + name + dots + u" "_s + blanks + amount + u"   Data = "_s + dueDate;
}

// Writes a text only when the dataset has that column. The capture methods rely on this to copy
// the same list of names between tables whose columns differ: a name the target lacks is skipped
// rather than raising an error.
void set(db::Query& q, const char* name, const QString& value)
{
    const QString n = QString::fromLatin1(name);
    if (q.hasField(n))
        q.fieldByName(n).setAsString(value);
}
// The same rule as set, for numbers: a column the target dataset lacks is passed over.
void setF(db::Query& q, const char* name, double value)
{
    const QString n = QString::fromLatin1(name);
    if (q.hasField(n))
        q.fieldByName(n).setAsFloat(value);
}
// Discount and surcharge values go through here before they reach a sale line, so they are held to
// two decimals.
double cut2(double value) { return shell::CutMoneyDecimals(2, value); }

// The feature: the buttons of the pre-orders and of the service orders, each
// alone in its panel on the counter's entry column.
class Capture : public CounterFeature {
public:
    explicit Capture(CounterContext& counter) : counter_(counter)
    {
        // Each button is made inside its own panel and the counter is asked to place that panel by
        // name. The buttons take no focus, so clicking one does not pull the focus out of the
        // entry field. Clicks are connected later, in installCapture.
        const auto make = [&counter](QFrame*& panel, QPushButton*& button, const QString& panelName,
                                     const QString& buttonName, const QString& caption, const QString& place) {
            panel = ui::panel(&counter.counterWindow(), panelName);
            button = ui::button(panel, buttonName, caption, Qt::NoFocus);
            ui::layout::Row{ui::layout::Margins{}, button}.attachTo(panel);
            counter.placeInLayout(place, *panel);
        };
        make(serviceOrdersPanel, serviceOrders, u"PnCapturarOrdemServico"_s, u"BtCapturarOrdemServico"_s,
             u"Capturar Ordem de Serviço"_s, u"serviceOrders"_s);
        make(preOrdersPanel, preOrders, u"PnCapturarPrePedido"_s, u"BtCapturarPrePedido"_s,
             u"Capturar Pré-Pedido"_s, u"preOrders"_s);
    }
    // The cashier captures what the settings allow; the counter, the dispatch
    // and the forecourt capture neither.
    void configured() override
    {
        const QString title = counter_.modeTitle();
        const CounterSettings& c = counter_.settings();
        // In a mode with a title other than these three, both buttons keep the enabled state they
        // had; only the system check that follows can still change it.
        if (title == u"Balcão"_s || title == u"Expedição"_s) {
            serviceOrders->setEnabled(false);
            preOrders->setEnabled(false);
        } else if (title == u"Caixa"_s) {
            serviceOrders->setEnabled(c.CapturarOrdemServicoVisivel);
            preOrders->setEnabled(c.CapturarPrePedidoVisivel);
        }
        // This check comes after the mode and overrides it: under this active system neither
        // button is offered, whatever the cashier's settings allow.
        if (shell::cfg::text(counter_.hub().settings, shell::cfg::SistemaAtivo) == u"Petrax"_s) {
            serviceOrders->setEnabled(false);
            preOrders->setEnabled(false);
        }
        // Visibility is taken from the enabled state, so the rules above need to set only one
        // flag. The panel is hidden along with its button, otherwise an empty frame would keep its
        // place in the entry column.
        serviceOrders->setVisible(serviceOrders->isEnabled());
        preOrders->setVisible(preOrders->isEnabled());
        serviceOrdersPanel->setVisible(serviceOrders->isEnabled());
        preOrdersPanel->setVisible(preOrders->isEnabled());
    }
    // A new sale holds no captured service orders.
    void saleCleared() override { serviceOrders->setToolTip(u"Capturar Ordem de Serviço"_s); }

    QFrame* serviceOrdersPanel = nullptr;
    QPushButton* serviceOrders = nullptr;
    QFrame* preOrdersPanel = nullptr;
    QPushButton* preOrders = nullptr;

private:
    CounterContext& counter_;
};

// The cast is unchecked: the feature registered under kCaptureFeature must be the object
// installCapture made, and it must be installed before this is called.
Capture& captureOf(CounterContext& counter)
{
    return *static_cast<Capture*>(counter.feature(QString::fromLatin1(kCaptureFeature)));
}

// The mark lives in the button's tooltip, so that text is state and not only a hint.
// serviceOrderMark reads it back, CapturarOrdemServicoClick compares it with "Capturando OS", and
// saleCleared puts the plain caption back. Changing one of these texts means changing the others.
void setServiceOrderMark(CounterContext& counter, const QString& mark)
{
    captureOf(counter).serviceOrders->setToolTip(mark);
}

} // namespace

// ---------------------------------------------------------------- the window

TCapturar::TCapturar(CounterContext& counter, QWidget* parent) : ui::Screen(parent), counter_(counter)
{
    setObjectName(u"TCapturar"_s);
    // Enter must arrive as a key in eventFilter, where keyPress decides what it does in each
    // field, so the screen's own handling of Enter as Tab is turned off.
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // panel() returns the frame and fills the grid, number field and two buttons through its
    // reference parameters, so these members are usable only after this call.
    PnCapturarBalcao = panel(u"PnCapturarBalcao"_s, u"Escolha a Venda de Balcão a Capturar e Tecle ( Enter )"_s,
                             DbgCapturarBalcao, BalcaoNumero, CapturarBalcaoSiga, CapturarBalcaoSaida,
                             u"CapturarBalcaoSiga"_s, u"CapturarBalcaoSaida"_s);
    PnCapturarOrcamento = panel(u"PnCapturarOrcamento"_s, QString(), DbgCapturarOrcamento, OrcamentoNumero,
                                CapturarOrcamentoSiga, CapturarOrcamentoSaida, u"CapturarOrcamentoSiga"_s,
                                u"CapturarOrcamentoSaida"_s);
    // panel() names its title "LbTitulo" in each frame. This one is found and renamed because its
    // text changes: captureQuote sets it for a quote or a pre-order before the window is shown.
    LbOrcamento = PnCapturarOrcamento->findChild<QLabel*>(u"LbTitulo"_s);
    LbOrcamento->setObjectName(u"LbOrcamento"_s);
    PnCapturarOrdemServico = panel(u"PnCapturarOrdemServico"_s, u"Escolha a Ordem de Serviço e Tecle ( Enter )"_s,
                                   DbgCapturarOrdemServico, OrdemServicoNumero, CapturarOS, CapturarOSSaida,
                                   u"CapturarOS"_s, u"CapturarOSSaida"_s);
    BalcaoNumero->setObjectName(u"BalcaoNumero"_s);
    OrcamentoNumero->setObjectName(u"OrcamentoNumero"_s);
    OrdemServicoNumero->setObjectName(u"OrdemServicoNumero"_s);
    DbgCapturarBalcao->setObjectName(u"DbgCapturarBalcao"_s);
    DbgCapturarOrcamento->setObjectName(u"DbgCapturarOrcamento"_s);
    DbgCapturarOrdemServico->setObjectName(u"DbgCapturarOrdemServico"_s);
    {
        // The service-order filter: customer and period.
        auto* row = new QHBoxLayout;
        auto field = [&](const QString& name, const QString& caption, int width) {
            QLineEdit* e = ui::addCaptionedField(row, name, caption, width);
            // The filter fields need the event filter as well, since Enter in them moves on to the
            // next one and in the last one starts the search.
            e->installEventFilter(this);
            return e;
        };
        OrdemServicoCliente = field(u"OrdemServicoCliente"_s, u"Cliente"_s, 260);
        OrdemServicoInicio = field(u"OrdemServicoInicio"_s, u"Data Início"_s, 90);
        OrdemServicoFim = field(u"OrdemServicoFim"_s, u"Data Fim"_s, 90);
        // With this mask an untouched date is not an empty text: the slashes remain. That is why
        // filterServiceOrders tests the day's digits instead of asking whether the field is empty.
        for (QLineEdit* e : {OrdemServicoInicio, OrdemServicoFim})
            e->setInputMask(u"99/99/9999;_"_s);
        row->addStretch();
        // The frame's layout holds title, grid and bottom row at 0, 1 and 2, so inserting at 2
        // puts the filter between the grid and the number field. Adding a widget in panel() above
        // that place would shift it.
        static_cast<QVBoxLayout*>(PnCapturarOrdemServico->layout())->insertLayout(2, row);
    }
    // The dispatch panel is built apart from panel() and has to exist before the loop below, which
    // adds all four frames to the layout and hides them; showPanel later shows just one.
    buildDispatchPanel();
    for (QFrame* p : {PnCapturarBalcao, PnCapturarOrcamento, PnCapturarOrdemServico, PnCapturarCaixa}) {
        layout->addWidget(p);
        p->hide();
    }
    // Column titles of the grids.
    struct Look {
        QTableView* grid;
        const char* style;
    };
    for (const Look& l : {Look{DbgCapturarBalcao, "background:#008000;color:white"},
                          Look{DbgCapturarOrcamento, "background:#FF8040;color:black"},
                          Look{DbgCapturarOrdemServico, "background:#800040;color:white"}})
        l.grid->horizontalHeader()->setStyleSheet(u"QHeaderView::section{"_s + QString::fromLatin1(l.style) + u"}"_s);

    auto close = [this] { reject(); };
    for (QPushButton* b : {CapturarBalcaoSaida, CapturarOrcamentoSaida, CapturarOSSaida})
        connect(b, &QPushButton::clicked, this, close);
    connect(CapturarBalcaoSiga, &QPushButton::clicked, this, ui::guarded([this] { CapturarBalcaoSigaClick(); }));
    connect(CapturarOrcamentoSiga, &QPushButton::clicked, this,
            ui::guarded([this] { CapturarOrcamentoSigaClick(); }));
    // This button does not capture. It tells the user to go through the fields up to Data Fim and
    // returns to the number, because service orders are captured from enterNumber or
    // filterServiceOrders.
    connect(CapturarOS, &QPushButton::clicked, this, ui::guarded([this] {
                ui::ShowMessageBox(nick(counter_.hub(), u", Tecle Enter até o último campo Data Fim !!!"_s),
                                   u"Atenção"_s);
                OrdemServicoNumero->setFocus();
            }));
    // A double click only copies the number into the field. Capture still waits for Enter there,
    // so the order is looked up again and confirmed by the user.
    connect(DbgCapturarOrdemServico, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        auto* model = static_cast<ui::QueryGridModel*>(DbgCapturarOrdemServico->model());
        OrdemServicoNumero->setText(model->text(index.row(), model->columnOf(u"NUMERO"_s)));
    });
}

// Builds the frame shared by counter notes, quotes and service orders. The widgets belong to the
// frame through its layout, and the frame to this window, so none is deleted by hand. The buttons
// are left unconnected because each kind has its own handler, set in the constructor.
QFrame* TCapturar::panel(const QString& name, const QString& label, QTableView*& grid, QLineEdit*& number,
                         QPushButton*& go, QPushButton*& out, const QString& goName, const QString& outName)
{
    auto* p = new QFrame(this);
    p->setObjectName(name);
    // showPanel reads this size back: the frame's width becomes the window's, and its height is
    // used when the list is shown.
    p->resize(640, 380);
    auto* box = new QVBoxLayout(p);
    auto* title = new QLabel(label);
    title->setObjectName(u"LbTitulo"_s);
    title->setStyleSheet(u"font-weight:bold"_s);
    box->addWidget(title);
    grid = new QTableView;
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // The model is a child of its grid and stays for the window's life; loadGrid refills it and
    // casts grid->model() back to this type, so a different model must not be set.
    grid->setModel(new ui::QueryGridModel(grid));
    grid->installEventFilter(this);
    box->addWidget(grid, 1);
    auto* bottom = new QHBoxLayout;
    auto* numberBox = new QVBoxLayout;
    numberBox->addWidget(new QLabel(u"Escolha o Número"_s));
    number = new QLineEdit;
    number->setFixedWidth(160);
    number->installEventFilter(this);
    numberBox->addWidget(number);
    bottom->addLayout(numberBox);
    bottom->addStretch();
    go = new QPushButton(u"Enter"_s);
    go->setObjectName(goName);
    go->setToolTip(u"Capturar Agora"_s);
    // In a dialog an auto-default button would react to Enter by itself, beside the handling in
    // keyPress; both buttons are therefore taken out of that.
    go->setAutoDefault(false);
    out = new QPushButton(u"Esc"_s);
    out->setObjectName(outName);
    out->setToolTip(u"Saída "_s);
    out->setAutoDefault(false);
    bottom->addWidget(go);
    bottom->addWidget(out);
    box->addLayout(bottom);
    return p;
}

void TCapturar::loadGrid(QTableView* grid, db::Query& data)
{
    auto* model = static_cast<ui::QueryGridModel*>(grid->model());
    // The current record is noted before the model loads the dataset and restored afterwards,
    // because the caller goes on to use the position: showPanel selects the row from it, and the
    // capture methods read the current record's fields.
    const int row = data.recNo();
    model->load(data);
    if (row > 0)
        data.moveTo(row);
    struct Col {
        const char* field;
        int width;
        const char* title;
    };
    std::vector<Col> cols;
    if (grid == DbgCapturarBalcao)
        cols = {{"NUMERO", 110, "NUMERO"}, {"DATA", 70, "DATA"}, {"CLIENTE", 244, "CLIENTE"}, {"VENDEDOR", 73, "VENDEDOR"},
                {"TOTAL", 70, "TOTAL"}};
    else
        cols = {{"NUMERO", grid == DbgCapturarOrcamento ? 104 : 113, "NUMERO"}, {"DATA", 67, "DATA"},
                {"CLIENTE", 194, "Nome do Cliente"}, {"VENDEDOR", grid == DbgCapturarOrcamento ? 129 : 126, "Vendedor"},
                {"TOTAL", 79, "TOTAL"}};
    // First hides every column, then shows only the listed ones. The queries are "select *", so
    // without this each column of the table would appear.
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnHidden(c, true);
    for (const Col& c : cols) {
        const int index = model->columnOf(QString::fromLatin1(c.field));
        // A listed field that the query did not return is skipped instead of being used with index
        // -1.
        if (index < 0)
            continue;
        grid->setColumnHidden(index, false);
        grid->setColumnWidth(index, c.width);
        model->setHeaderData(index, Qt::Horizontal, QString::fromUtf8(c.title), Qt::DisplayRole);
        // The position of the entry in `cols` is the wanted visual position: TOTAL, the fifth
        // entry, moves to 4. Working in list order keeps the columns already placed on its left
        // where they are.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(index), int(&c - cols.data()));
    }
}

// Shows one of the hidden frames and runs the window until it is accepted or rejected; exec()
// blocks, so CapturarBalcao and its siblings return only when the capture is over. The dataset
// must be open and already stand on the record to be offered.
void TCapturar::showPanel(QFrame* shown, QTableView* grid, db::Query& data, bool showList, const QString& caption)
{
    shown_ = shown;
    shownGrid_ = grid;
    loadGrid(grid, data);
    grid->setVisible(showList);
    if (!data.isEmpty()) {
        // Dataset records count from 1 and grid rows from 0: record 3 is row 2. The max keeps a
        // position of 0 from becoming row -1.
        grid->selectRow(std::max(0, data.recNo() - 1));
        grid->setCurrentIndex(grid->model()->index(std::max(0, data.recNo() - 1), 0));
    }
    // Without the list only the title and the number row remain, so 155 replaces the frame's
    // height. With a frame 380 high the window is 400 with the list and 175 without it.
    const int height = showList ? shown->height() : 155;
    setFixedSize(shown->width(), height + 20);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height - 20) / 2);
    shown->show();
    setWindowTitle(caption);
    // Of the four number fields only the one inside the shown frame takes the focus; the others
    // sit in hidden frames.
    for (QLineEdit* e : {BalcaoNumero, OrcamentoNumero, OrdemServicoNumero, CaixaNumero})
        if (e->parentWidget() == shown || shown->isAncestorOf(e))
            e->setFocus();
    exec();
}

void TCapturar::CapturarBalcao(bool showList)
{
    db::Query& data = counter_.workDataset(u"Transito"_s);
    // The list opens on its first note, whereas quotes and service orders open on their last
    // record.
    data.last();
    data.first();
    showPanel(PnCapturarBalcao, DbgCapturarBalcao, data, showList, u"Capturar Balcão"_s);
}

void TCapturar::CapturarOrcamento(const QString& kind, bool showList)
{
    // Kept for enterNumber, which picks the number prefix, the table and the type code from it.
    // The caption set below matters as well: CapturarOrcamentoSigaClick looks for "Orçamento" in
    // the window title to tell a quote from a pre-order.
    kind_ = kind;
    db::Query& data = counter_.workDataset(u"VendaX"_s);
    // The list was read in recno order, so the grid opens on the row with the highest recno.
    data.last();
    showPanel(PnCapturarOrcamento, DbgCapturarOrcamento, data, showList, u"Capturar "_s + kind);
}

void TCapturar::CapturarOrdemServico()
{
    db::Query& data = counter_.workDataset(u"VendaX"_s);
    data.last();
    showPanel(PnCapturarOrdemServico, DbgCapturarOrdemServico, data, true, u"Capturar Ordem de Serviço"_s);
}

// ---------------------------------------------------------------- keys

bool TCapturar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Typing in the watched fields counts as activity, so the idle timer starts again with
        // each key, including those keyPress does not take.
        counter_.hub().clock().restartIdleTimer();
        bool taken = false;
        ui::runGuarded([&] { taken = keyPress(watched, k->key()); });
        if (taken)
            return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

// Decides what a key does in the grids and fields of the window; true means the key is used up,
// false lets the widget handle it. Enter on a grid row captures or copies it, and Enter in a field
// moves on, searches or looks the number up.
bool TCapturar::keyPress(QObject* watched, int key)
{
    auto* grid = qobject_cast<QTableView*>(watched);
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    // These keys are used up everywhere in the window, so Delete changes neither a grid nor a
    // number being typed; Backspace still edits the field.
    if (key == Qt::Key_Control || key == Qt::Key_Delete)
        return true;
    if (grid) {
        const int row = grid->currentIndex().row();
        QLineEdit* number = grid == DbgCapturarBalcao ? BalcaoNumero
                            : grid == DbgCapturarOrcamento ? OrcamentoNumero
                            : grid == DbgCapturarCaixa     ? CaixaNumero
                                                            : OrdemServicoNumero;
        // Up on the first row, or with no row selected (-1), leads back to the number field; Down
        // in that field is the way into the grid.
        if (key == Qt::Key_Up && row <= 0) {
            number->setFocus();
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        db::Query& data = grid == DbgCapturarBalcao ? counter_.workDataset(u"Transito"_s) : counter_.workDataset(u"VendaX"_s);
        // The click methods take no argument and read the dataset's current record, so it must be
        // moved to the chosen row first. Row 0 is record 1, hence the plus one.
        if (row >= 0)
            data.moveTo(row + 1);
        if (grid == DbgCapturarBalcao)
            CapturarBalcaoSigaClick();
        else if (grid == DbgCapturarCaixa)
            CapturarCaixaSigaClick();
        else if (grid == DbgCapturarOrcamento)
            CapturarOrcamentoSigaClick();
        else {
            // Service orders differ from the other grids: Enter only fills in the number, and a
            // second Enter in that field looks the order up and asks for confirmation.
            auto* model = static_cast<ui::QueryGridModel*>(grid->model());
            OrdemServicoNumero->setText(model->text(row, model->columnOf(u"NUMERO"_s)));
            OrdemServicoNumero->setFocus();
        }
        return true;
    }
    if (!field)
        return false;
    // The grid is hidden when the settings do not show the list, so focus moves only to a visible
    // one. The key counts as used either way.
    if (key == Qt::Key_Down
        && (field == BalcaoNumero || field == OrcamentoNumero || field == OrdemServicoNumero || field == CaixaNumero)) {
        QTableView* g = field == BalcaoNumero      ? DbgCapturarBalcao
                        : field == OrcamentoNumero ? DbgCapturarOrcamento
                        : field == CaixaNumero     ? DbgCapturarCaixa
                                                   : DbgCapturarOrdemServico;
        if (g->isVisible())
            g->setFocus();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Enter runs through the service-order filter in the order customer, start date, end date, and
    // the last field starts the search. An empty order number leads into this chain, while a typed
    // one goes to enterNumber.
    if (field == OrdemServicoCliente)
        OrdemServicoInicio->setFocus();
    else if (field == OrdemServicoInicio)
        OrdemServicoFim->setFocus();
    else if (field == OrdemServicoFim)
        filterServiceOrders();
    else if (field == OrdemServicoNumero && field->text().trimmed().isEmpty())
        OrdemServicoCliente->setFocus();
    else if (field == CaixaNumero)
        enterDispatchNumber();
    else
        enterNumber(field);
    return true;
}

// Looks up the document whose number was typed and asks the user to confirm it by customer and
// total before capturing. Any answer but "SIM" closes the window with nothing taken.
void TCapturar::enterNumber(QLineEdit* field)
{
    shell::HubContext& hub = counter_.hub();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    const bool serviceOrder = field == OrdemServicoNumero;
    const bool preOrder = field == OrcamentoNumero && kind_ == u"Pré-Pedido"_s;
    // A number typed is completed with the prefix of the kind captured.
    const QString& numberKind = serviceOrder ? data::kind::ServiceOrder : preOrder ? data::kind::PreOrder : data::kind::Quote;
    // A counter note completes its number with the quote prefix, since it is neither a service
    // order nor a pre-order. The completed number is written back so the user sees what was
    // searched for.
    const QString number = completeDocumentNumber(field->text(), numberKind, counter_.tillNumber(), QDate::currentDate());
    field->setText(number);
    CounterContext& d = counter_;
    if (field == BalcaoNumero) {
        db::Query& tr = d.workDataset(u"Transito"_s);
        // The counter note is searched in the rows already read, by company and number together,
        // because a number alone could belong to another company.
        if (!hub.sql().LocateRow(tr, u"Transito"_s, u"Empresa;Numero"_s, company + u";"_s + number)) {
            ui::ShowMessageBox(nick(hub, u", Número: "_s + number + u" não foi Encontrado !!!"_s), u"Atenção"_s, u"OK"_s,
                               0, ui::clRed);
            // The list in memory may be behind the network when the note is not in it, so it is
            // read again and shown before the user tries another number.
            hub.sql().OpenQueryRetrying(tr, hub.ZivaraRede,
                                        u"select * from transito where Origem='B' and empresa="_s + db::quote(company)
                                            + u" order by numero"_s,
                                        false);
            loadGrid(DbgCapturarBalcao, tr);
            field->setFocus();
            return;
        }
        if (ui::ShowMessageBox(nick(hub, u", a Nota de Balcão a ser capturada Pertence a ["_s + fieldText(tr, "CLIENTE")
                                             + u"] no valor de ["_s + money(hub, fieldNumber(tr, "TOTAL")) + u"] ?"_s),
                               u"Responda-me"_s, u"?"_s)
            != u"SIM"_s) {
            field->setFocus();
            reject();
            return;
        }
        CapturarBalcaoSigaClick();
        return;
    }
    // A pre-order is looked up where pre-orders are kept.
    const QString table = (serviceOrder || kind_ != u"Pré-Pedido"_s) ? u"Os"_s : u"Venda"_s;
    db::Query& vx = d.workDataset(u"VendaX"_s);
    const QString kindCondition = serviceOrder ? u"0"_s : (kind_ == u"Pré-Pedido"_s ? u"D"_s : u"3"_s);
    // This replaces the list in VendaX by the single document asked for. CapturarOrdemServicoClick
    // works through VendaX to its end, so here it takes just this one order.
    if (!hub.sql().OpenQueryRetrying(vx, hub.ZivaraRede,
                                     u"select * from "_s + table.toLower() + u" where "_s + tillCompanyCondition(hub)
                                         + u" and Numero="_s + db::quote(number) + u" and Tipo="_s + db::quote(kindCondition),
                                     false)
        || vx.isEmpty()) {
        ui::ShowMessageBox(nick(hub, u", Número: "_s + company + u" "_s + number + u" não foi Encontrado !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        field->clear();
        field->setFocus();
        return;
    }
    const QString question = serviceOrder ? u", a Ordem de Serviço a ser capturada Pertence a ["_s
                                          : u", a Nota de Balcão a ser capturada Pertence a ["_s;
    if (ui::ShowMessageBox(nick(hub, question + fieldText(vx, "CLIENTE") + u"] no valor de ["_s + money(hub, fieldNumber(vx, "TOTAL"))
                                         + u"] ?"_s),
                           u"Responda-me"_s, u"?"_s)
        != u"SIM"_s) {
        field->setFocus();
        reject();
        return;
    }
    if (serviceOrder)
        CapturarOrdemServicoClick();
    else
        CapturarOrcamentoSigaClick();
}

// Searches service orders by customer and period, or by number when no customer is given, and
// captures what it finds at once. The result is not confirmed here: each order that matches goes
// to CapturarOrdemServicoClick.
void TCapturar::filterServiceOrders()
{
    shell::HubContext& hub = counter_.hub();
    const QString number = OrdemServicoNumero->text().trimmed();
    const QString client = OrdemServicoCliente->text().trimmed();
    if (number.isEmpty() && client.isEmpty()) {
        ui::ShowMessageBox(nick(hub, u", é necessário definir um Número ou o Nome do Cliente !!!"_s), u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
        OrdemServicoNumero->setFocus();
        return;
    }
    QString filter = tillCompanyCondition(hub) + u" and "_s;
    // A customer takes precedence over a number and matches from the beginning of the name.
    // likeEscape keeps a typed % or _ from acting as a wildcard.
    if (!client.isEmpty())
        filter += u"(cupomfiscal is null or cupomfiscal<>'OK') and Tipo='0' and cliente like '"_s + db::likeEscape(client)
                 + u"%'"_s;
    else
        // A number without a customer selects that order.
        filter += u"(cupomfiscal is null or cupomfiscal<>'OK') and Tipo='0' and Numero="_s
                 + db::quote(completeDocumentNumber(number, data::kind::ServiceOrder, counter_.tillNumber(), QDate::currentDate()));
    // The two dates are independent limits, so either may stay blank. For "15/03/2031" the first
    // two characters give 15 and the limit is added; an untouched field gives no day above 0 and
    // is left out of the filter.
    for (auto [edit, label, op] : {std::tuple{OrdemServicoInicio, u"a data Início"_s, u" data>="_s},
                                   std::tuple{OrdemServicoFim, u"a data Fim"_s, u" data<="_s}}) {
        const QString text = edit->text();
        if (shell::ParseIntegerText(text.left(2)) <= 0)
            continue;
        shell::ValidateDateText(text, label, edit);
        filter += u" and"_s + op + shell::FormatSqlDate(text);
    }
    const QString sql = u"select * from os where "_s + filter + u" order by numero"_s;
    db::Query& vx = counter_.workDataset(u"VendaX"_s);
    hub.sql().OpenQueryRetrying(vx, hub.ZivaraRede, sql, false);
    // The query is also left in the Filtro setting, where code outside this window can read the
    // last filter used.
    shell::cfg::setText(hub.settings, shell::cfg::Filtro, sql);
    loadGrid(DbgCapturarOrdemServico, vx);
    // With no match the window stays open with the empty grid, and the user can change the filter.
    if (!vx.isOpen() || vx.isEmpty())
        return;
    // The capture runs from the current record to the end of the dataset, so it has to start on
    // the first order found.
    vx.first();
    CapturarOrdemServicoClick();
}

// ---------------------------------------------------------------- pulling

bool TCapturar::postItem(const std::function<void(db::Query&)>& fill)
{
    db::Query& it = counter_.saleItems();
    try {
        it.append();
        fill(it);
        it.post();
        return true;
    } catch (const ui::QuietAbort&) {
        // A line given up halfway is still being edited, so it is cancelled; otherwise the next
        // append would meet a dataset that is not in Browse. Exceptions other than QuietAbort are
        // not caught here.
        if (it.state() != db::DatasetState::Browse)
            it.cancel();
        return false;
    }
}

// Only tells the user and writes the audit entry. Leaving the line out of the sale is up to the
// caller.
void TCapturar::stockRefused(const QString& description, const QString& number, const QString& operation)
{
    shell::HubContext& hub = counter_.hub();
    ui::ShowMessageBox(nick(hub, u", Saldo insuficiente no Produto ["_s + description + u"] não será lançado na Venda !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    hub.auditLog().WriteAuditLog(operation, u"Informado ao Operador que Produto ["_s + description
                                                + u"] não foi lançado na venda por motivo de saldo insuficiente documento número ["_s
                                                + number + u"]!!!"_s);
}

void TCapturar::reopenItems(const QString& condition)
{
    // Reads the sale's lines again from the workstation's table, in recno order, which is the
    // order they were entered. `condition` is put into the statement as it stands, so it must be
    // finished SQL, as lineKindIn and lineKindIs build it.
    shell::HubContext& hub = counter_.hub();
    hub.sql().OpenQueryRetrying(counter_.saleItems(), hub.ZivaraLocal,
                                u"select * from itbalcao where "_s + condition + u" order by recno"_s, false);
}

void TCapturar::pauseForPrinter(int ms)
{
    // The wait applies only where a fiscal printer is configured; without one the lines follow
    // each other with no delay.
    if (!shell::cfg::text(counter_.hub().settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty())
        ui::pause(ms);
}

void TCapturar::showCustomer(const QString& customer, const QString& seller)
{
    // Both names are set with a blank in front, so code that compares them must trim first, as
    // CapturarBalcaoSigaClick does with the customer.
    counter_.setCustomerName(u" "_s + customer);
    counter_.setSellerName(u" "_s + seller);
}

namespace {

// The payment block of the sale in progress, in edit.
db::Query& editPaymentBlock(shell::HubContext& hub, CounterContext& d)
{
    // Reads the payment block and leaves it in edit, or in append when there is none yet, so there
    // is one block to fill in either case. The caller must post it.
    db::Query& cf = d.saleHeader();
    hub.sql().OpenQueryRetrying(cf, hub.ZivaraLocal, u"select * from cfbalcao"_s, false);
    if (cf.isEmpty())
        cf.append();
    else
        cf.edit();
    return cf;
}

// The captured document's discount and note, into the payment block; with
// `addToHeld` (the sale holds documents captured before, whose discount
// the cashier cannot change any more) its discount adds to theirs.
void takeDiscountAndNote(shell::HubContext& hub, CounterContext& d, const db::Query& document, bool addToHeld = false)
{
    db::Query& cf = editPaymentBlock(hub, d);
    // With a held discount of 5.00 and a document discount of 3.00 the block gets 8.00 when
    // `addToHeld` is set, and 3.00 when it is not. The note does not add up: the document's text
    // replaces the one in the block.
    setF(cf, "DESCONTO", fieldNumber(document, "DESCONTOTOTAL") + (addToHeld ? fieldNumber(cf, "DESCONTO") : 0.0));
    set(cf, "OBSERVACOES", fieldText(document, "OBSERVACAO"));
    cf.post();
}

// `found` stays false both for an unknown product and for a failed read. The captures then skip
// the balance check, so a line that is not a known stock product is not refused for lack of stock.
// Where a product letter is needed, it stays "P".
struct ProductCheck {
    bool found = false;
    QString kind;
    double balance = 0;
};
ProductCheck product(shell::HubContext& hub, const QString& code, const QString& company)
{
    db::Query q(&hub.ZivaraRede);
    ProductCheck p;
    if (q.open(u"select tipoproduto,saldo from estoque where Codigo="_s + db::quote(code) + u" and Empresa="_s
               + db::quote(company) + u" limit 1"_s)
        && !q.isEmpty()) {
        p.found = true;
        p.kind = q.field(0).asString();
        p.balance = q.field(1).asFloat();
    }
    return p;
}

// A product counts as controlled by serial while the table serie has at least one row for it in
// the till's own company.
bool serialControlled(shell::HubContext& hub, const QString& code)
{
    db::Query q(&hub.ZivaraRede);
    return q.open(u"select recno from serie where Codigo="_s + db::quote(code) + u" and Empresa="_s
                  + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u" limit 1"_s)
           && !q.isEmpty();
}

bool pafMode(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s; }

// A counter note pulled into the sale is taken in one write: its row, still
// there, and its items removed. False when another counter took it
// (`elsewhere`) or the write failed: nothing changed.
bool takeCounterNote(shell::HubContext& hub, const QString& recno, const QString& number, bool& elsewhere)
{
    elsewhere = false;
    return data::run(
        data::moduleOf(hub), u"Capturar Balcão"_s,
        [&](db::WriteStatements& w) {
            elsewhere = false;
            // Deleting the row is what claims the note. Two tills may both have it in their lists,
            // but only one delete finds the row.
            if (!w.exec(u"delete from transito where recno="_s + db::quote(recno)))
                return;
            // No row affected means another till was first. fail() makes the write unsuccessful,
            // and `elsewhere` tells the caller which of its two messages to show.
            if (w.affectedRows() == 0) {
                elsewhere = true;
                w.fail(u"a Nota de Balcão já foi capturada em outro Caixa"_s);
                return;
            }
            // The items go only after the header row was won, so a till that comes second does not
            // remove lines that are not its own.
            w.exec(u"delete from ittrans where numero="_s + db::quote(number));
        },
        number);
}

// The lines of a counter note the sale did not take go back to the note,
// under its number, to be captured again: its total theirs, its discount
// left on the sale that took it.
bool giveBackCounterNoteLines(shell::HubContext& hub, const db::Query& note, const std::vector<data::RowValues>& lines)
{
    data::RowValues header = data::rowValues(note);
    // The note and its lines are inserted as new rows, so the keys of the deleted ones are
    // dropped.
    header.remove(u"RECNO"_s);
    double total = 0;
    std::vector<data::RowValues> rows;
    for (data::RowValues line : lines) {
        total += line.value(u"TOTAL"_s).toDouble();
        line.remove(u"RECNO"_s);
        rows.push_back(std::move(line));
    }
    // The total is built from the lines that return: 10.00 and 4.50 give 14.50. The discount goes
    // back as 0 because the payment block of the sale has already taken it.
    header.insert(u"TOTAL"_s, total);
    header.insert(u"DESCONTO"_s, 0);
    return data::run(
        data::moduleOf(hub), u"Capturar Balcão"_s,
        [&](db::WriteStatements& w) {
            // The lines are written only when the header went in, so no lines are left behind
            // without their note.
            if (w.insertRows(u"transito"_s, {header}))
                w.insertRows(u"ittrans"_s, rows);
        },
        fieldText(note, "NUMERO"));
}

} // namespace

// Pulls the current counter note into the sale. The note is first removed from the network, so no
// other till can take it, then its payment data and lines are posted here, and the lines the sale
// did not accept are put back under the same number.
void TCapturar::CapturarBalcaoSigaClick()
{
    shell::HubContext& hub = counter_.hub();
    CounterContext& d = counter_;
    db::Query& tr = d.workDataset(u"Transito"_s);
    if (!tr.isOpen() || tr.isEmpty())
        return;
    const QString customer = fieldText(tr, "CLIENTE");
    const QString shown = counter_.customerName().trimmed();
    // The sale may already hold lines when the note is for the customer shown. A different
    // customer is refused only while lines are pending; a name left from before with an empty sale
    // does not block the capture.
    if (!shown.isEmpty() && shown != customer.trimmed() && workstationHasItems(hub)) {
        ui::ShowMessageBox(
            nick(hub, u", não é possivel capturar este balcão pois existem Itens Pendentes no seu Caixa e estes são para "
                      u"outro Cliente. Conclua primeiro a venda em seu caixa e então volte a capturar o Balcão."_s),
            u"Operação Incorreta !!!"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    const QString number = fieldText(tr, "NUMERO");
    // A note's discount and payments fill the sale's payment block: a
    // second note would replace those of the one already on the sale.
    const QString held = captureValues().NumeroPreVenda;
    db::Query heldLines(&hub.ZivaraLocal);
    // The earlier note blocks a new one only while lines with its number are still in the sale,
    // and a read that fails is treated as if they were. The same number passes, so lines given
    // back to a note can be captured again into the sale that took the rest.
    if (!held.isEmpty() && held != number
        && (!heldLines.open(u"select recno from itbalcao where Numero="_s + db::quote(held) + u" limit 1"_s)
            || !heldLines.isEmpty())) {
        ui::ShowMessageBox(nick(hub, u", não é possivel capturar a Nota de Balcão Número: "_s + number
                                         + u" pois a venda em seu caixa já tem os itens da Nota de Balcão Número: "_s + held
                                         + u". Conclua primeiro esta venda e então volte a capturar o Balcão."_s),
                           u"Operação Incorreta !!!"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    const QString recno = fieldText(tr, "RECNO");
    // The lines have to be read before takeCounterNote, which deletes them from ittrans; from then
    // on this result is the only copy the capture works with.
    db::Query items(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(items, hub.ZivaraRede, u"select * from ittrans where Numero="_s + db::quote(number), false))
        return;
    bool elsewhere = false;
    if (!takeCounterNote(hub, recno, number, elsewhere)) {
        ui::ShowMessageBox(nick(hub, elsewhere ? u", a Nota de Balcão Número: "_s + number
                                                     + u" já foi capturada em outro Caixa e não será lançada nesta Venda !!!"_s
                                               : u", a Nota de Balcão Número: "_s + number + u" não pôde ser capturada: "_s
                                                     + data::moduleOf(hub).lastWriteError
                                                     + u". Nada foi alterado, capture-a novamente pelo botão Capturar Balcão !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        reject();
        return;
    }
    // Moves the window far below the screen instead of closing it, so the counter can be seen
    // while the lines are posted; accept() at the end closes it.
    move(x(), 30000);
    // Set only once the note has really been taken. After a refused or failed capture the sale
    // still refers to the note it held before.
    captureValues().NumeroPreVenda = number;
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.NumeroPreVendaCapturada = number;
    hub.auditLog().WriteAuditLog(u"Capturar Balcão"_s, u"ORÇAMENTO NÚMERO = "_s + number);

    // The note's payment fields go into the block before the lines are posted. Names the note
    // lacks are skipped, which leaves the block's own value in place.
    db::Query& cf = editPaymentBlock(hub, d);
    for (const char* name : {"TIPOVENDA", "OBSERVACOES", "DESCONTO", "FORMA2", "FORMA3", "FORMA4", "PAGAMENTO1",
                             "PAGAMENTO2", "PAGAMENTO3", "PAGAMENTO4", "Q2", "Q3", "Q4", "DATA2", "DATA3", "DATA4",
                             "BANCO", "AGENCIA", "NUMEROCHEQUE", "NUMEROCARTAO", "P1", "P2", "P3", "P4", "P5", "P6",
                             "P7", "P8", "P9", "P10"})
        if (tr.hasField(QString::fromLatin1(name)))
            set(cf, name, fieldText(tr, name));
    cf.post();
    showCustomer(customer, fieldText(tr, "VENDEDOR"));
    QPlainTextEdit* memo = memoPanel(counter_);
    memo->setPlainText(fieldText(tr, "FORMAPAGAMENTO"));

    const bool negativeStock = shell::cfg::isOn(hub, shell::cfg::networkOption::EstoqueNegativo);
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    std::vector<data::RowValues> left;  // the note's lines the sale did not take
    QStringList leftNames;
    for (items.first(); items.isOpen() && !items.eof(); items.next()) {
        const QString code = fieldText(items, "CODIGO");
        if (!negativeStock) {
            const ProductCheck p = product(hub, code, company);
            // Equal is enough: a balance of 3 covers a quantity of 3, while a balance of 2 refuses
            // the line. A refused line is kept in `left` in full, because its row in ittrans no
            // longer exists.
            if (p.found && p.balance < fieldNumber(items, "QTDE")) {
                stockRefused(fieldText(items, "DESCRICAO"), fieldText(items, "NUMERO"), u"CAPTURA BALCÃO"_s);
                left.push_back(data::rowValues(items));
                leftNames << fieldText(items, "DESCRICAO");
                continue;
            }
        }
        const bool posted = postItem([&](db::Query& it) {
            set(it, "CODIGO", code);
            set(it, "CODIGOFORNECEDOR", fieldText(items, "CODIGOFORNECEDOR"));
            set(it, "DESCRICAO", fieldText(items, "DESCRICAO").remove(u'"'));
            set(it, "detalhada", fieldText(items, "detalhada").remove(u'"'));
            set(it, "UNIDADE", fieldText(items, "UNIDADE"));
            setF(it, "ICMS", fieldNumber(items, "ICMS"));
            // The same value has a different column name in the two tables: basereducao in the
            // note, reducaobase in the sale.
            setF(it, "reducaobase", fieldNumber(items, "basereducao"));
            setF(it, "PRECOVENDA", fieldNumber(items, "PRECOVENDA"));
            setF(it, "VLDESCONTO", cut2(fieldNumber(items, "VLDESCONTO")));
            setF(it, "VLACRESCIMO", cut2(fieldNumber(items, "VLACRESCIMO")));
            set(it, "classificacaofiscal", fieldText(items, "classificacaofiscal"));
            setF(it, "QTDE", fieldNumber(items, "QTDE"));
            // The product units its unit holds (1 CX of 12: 12), as chosen.
            setF(it, "RELACAO", fieldNumber(items, "RELACAO"));
            set(it, "SITTRIB", fieldText(items, "SITTRIB"));
            set(it, "TIPO", lineCode(LineKind::Cashier));
            setF(it, "DESCONTO", cut2(fieldNumber(items, "DESCONTO")));
            for (const char* n : {"ACRESCIMO", "COMISSAO", "VLCOMISSAO"})
                setF(it, n, fieldNumber(items, n));
            // NUMERO has to come along: the check for a note already held finds that note's lines
            // in itbalcao by it.
            for (const char* n : {"VENDEDOR", "NUMERO", "EMPRESABAIXA", "TIPOPRODUTO", "FORMAPAGAMENTO", "EMPRESA"})
                set(it, n, fieldText(items, n));
            set(it, "IMPRIMIU", lineCode(LinePrint::New));
            setF(it, "TOTAL", fieldNumber(items, "TOTAL"));
        });
        // A line whose posting was given up is treated like one refused for stock and returns to
        // the note.
        if (!posted) {
            left.push_back(data::rowValues(items));
            leftNames << fieldText(items, "DESCRICAO");
        }
        pauseForPrinter(1000);
    }
    if (!left.empty()) {
        // This is a second write, separate from the one that took the note, so it can fail by
        // itself. The message then names the lines and the error, since those lines are in neither
        // the sale nor the note.
        const bool kept = giveBackCounterNoteLines(hub, tr, left);
        ui::ShowMessageBox(nick(hub, u", os itens ["_s + leftNames.join(u", "_s) + u"] da Nota de Balcão Número: "_s + number
                                         + (kept ? u" não foram lançados na Venda e ficaram na Nota de Balcão para serem capturados de novo !!!"_s
                                                 : u" não foram lançados na Venda e não puderam voltar à Nota de Balcão: "_s
                                                       + data::moduleOf(hub).lastWriteError + u" !!!"_s)),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    }

    if (pafMode(hub) && !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty()) {
        // Read after the lines were posted, as posting is what makes the fiscal printer work; the
        // value is stored with the note in pv.
        const QString coo = fiscal::LeInformacaoFiscal(hub, u"coofinal"_s);
        hub.sql().ExecNetworkSql(u"insert into pv (Numero,Data,Empresa,Cliente,total,Vendedor,FormaPagamento,CupomFiscal)  VALUES ("_s
                                 + QStringList{db::quote(number), shell::FormatSqlDate(fieldText(tr, "DATA")), db::quote(fieldText(tr, "EMPRESA")),
                                               db::quote(customer), db::quote(shell::FormatSqlFloat(fieldNumber(tr, "TOTAL"))),
                                               db::quote(fieldText(tr, "VENDEDOR")), db::quote(fieldText(tr, "FORMAPAGAMENTO")), db::quote(coo)}
                                       .join(u',')
                                 + u")"_s);
        // The record in pvdet is made from the note's own lines, walked again from the first. The
        // values must stay in the order of the column list below, because they are joined by
        // position.
        for (items.first(); items.isOpen() && !items.eof(); items.next()) {
            QStringList v;
            for (const char* n : {"NUMERO", "CODIGO", "DESCRICAO"})
                v << db::quote(fieldText(items, n));
            v << db::quote(shell::FormatSqlFloat(fieldNumber(items, "PRECOVENDA"))) << db::quote(fieldText(items, "CODIGOFORNECEDOR"));
            for (const char* n : {"ICMS", "QTDE", "TOTAL", "VLACRESCIMO", "VLDESCONTO"})
                v << db::quote(shell::FormatSqlFloat(fieldNumber(items, n)));
            for (const char* n : {"UNIDADE", "SITTRIB", "VENDEDOR", "EMPRESA", "classificacaofiscal"})
                v << db::quote(fieldText(items, n));
            v << db::quote(shell::FormatSqlFloat(fieldNumber(items, "basereducao")));
            hub.sql().ExecNetworkSql(u"insert into pvdet (Numero,codigo,Descricao,precovenda,codigofornecedor,icms,qtde,total,"
                                     u"vlacrescimo,vldesconto,unidade,sittrib,Vendedor,Empresa,ClassificacaoFiscal,BaseReducao)  VALUES ("_s
                                     + v.join(u',') + u")"_s);
        }
    }

    // The sale is read again with returned lines included, and only then are the grid and the
    // totals brought up to date from it.
    reopenItems(lineKindIn({LineKind::Cashier, LineKind::Returned}));
    counter_.refreshSaleGrid();
    counter_.recountTotals();
    accept();
}

// Pulls the current quote or pre-order into an empty sale in three steps: decide for each line
// whether it may go in, remove the document from the network where the settings say so, then post
// the lines. A document that cannot be taken thus leaves the sale untouched.
void TCapturar::CapturarOrcamentoSigaClick()
{
    shell::HubContext& hub = counter_.hub();
    CounterContext& d = counter_;
    db::Query& vx = d.workDataset(u"VendaX"_s);
    if (!vx.isOpen() || vx.isEmpty())
        return;
    // The window title set by CapturarOrcamento decides the kind, and through it the tables,
    // messages and rules below.
    const bool quote = windowTitle().contains(u"Orçamento"_s);
    const QString kind = quote ? u"Orçamento"_s : u"Pré-Pedido"_s;
    const data::DocumentKind& captured = data::documentKind(quote ? data::MovementKind::Orcamento : data::MovementKind::PrePedido);
    const QString itemTable = captured.lines.toString();
    const QString number = fieldText(vx, "NUMERO");
    const QString company = fieldText(vx, "EMPRESA");
    shell::cfg::setText(hub.settings, shell::cfg::NumeroOrcamento, number);
    captureValues().DocumentoCapturado = number;
    captureValues().DataCapturada = fieldText(vx, "DATA");
    // Unlike a counter note, a quote or pre-order is not added to lines already there, not even
    // for the same customer.
    if (workstationHasItems(hub)) {
        ui::ShowMessageBox(nick(hub, u", não é possivel capturar este "_s + kind
                                         + u" pois existem Itens Pendentes na Tela. Conclua primeiro a venda ou exclua os "
                                           u"itens pendentes e então volte a capturar o Orçamento."_s),
                           u"Operação Incorreta !!!"_s, u"OK"_s, 0, ui::clYellow);
        return;
    }
    const QString mode = counter_.modeTitle();
    const CounterSettings& c = counter_.settings();
    const bool cashier = mode.toUpper() == u"CAIXA"_s;
    // The balance is checked in two cases: at the cashier when the network does not allow negative
    // stock, and at the counter when its own setting for quotes does not. In other modes only the
    // serial rule can refuse a line.
    const bool fullPath = (!shell::cfg::isOn(hub, shell::cfg::networkOption::EstoqueNegativo) && cashier)
                          || (!c.EstoqueNegativoOrcamento && mode == u"Balcão"_s);
    const bool fiscalPrinter = !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    // The lines of a quote are deleted unless convorcsemapagar is set; PAF mode deletes the lines
    // of both kinds whatever that setting says.
    const bool deleteItems = (quote && !c.convorcsemapagar) || pafMode(hub);

    // Read in full before the removal below, because the lines are posted from this result after
    // their rows may be gone.
    db::Query items(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(items, hub.ZivaraRede,
                                u"select * from "_s + itemTable + u" where Numero="_s + db::quote(number) + u" and Empresa="_s
                                    + db::quote(company) + u" order by recno"_s,
                                true);
    // What of each line goes into the sale, told before anything is taken.
    struct LineChoice {
        bool refused = false;
        double quantity = 0, total = 0;
        QString letter;
    };
    // One entry per line, in the order of `items`. The posting loop finds its entry by counting
    // rows, so both loops must walk the same result in the same order and a refused line must have
    // its entry too.
    std::vector<LineChoice> choices;
    for (items.first(); items.isOpen() && !items.eof(); items.next()) {
        double quantity = shell::ParseFloatText(fieldText(items, "Qtde"));
        // The rounding comes before the total, so quantity and total agree on the receipt: 1.2344
        // becomes 1.234, and the total is worked out from that.
        if (fiscalPrinter && shell::cfg::text(hub.settings, shell::cfg::metodoaproximacao) != u"A"_s)
            quantity = shell::RoundByPrecision(3, quantity);
        // The total is worked out anew instead of copied: a price of 10.00 with 1.00 off and 0.50
        // added, times 2, gives 19.00.
        const double total = (fieldNumber(items, "PrecoVenda") - fieldNumber(items, "VlDesconto") + fieldNumber(items, "VlAcrescimo")) * quantity;
        QString letter = u"P"_s;
        const QString code = fieldText(items, "Codigo");
        bool skip = false;
        const ProductCheck p = product(hub, code, fieldText(items, "Empresa"));
        if (p.found)
            letter = p.kind.left(1);
        // Refuses a line whose product is sold by serial number, because a capture cannot know
        // which piece is handed over; the cashier has to enter it by its serial.
        auto serialCheck = [&] {
            if (!serialControlled(hub, code))
                return;
            ui::ShowMessageBox(nick(hub, u", Este produto só pode ser lançado pelo código de Serial, não será lançado "
                                         u"automáticamente, faça o lançamento pelo Número de Série pela tela do caixa !!!"_s),
                               u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            skip = true;
        };
        if (fullPath) {
            if (p.found) {
                // For a cashier who may not sell without a serial, the serial rule is applied in
                // place of the balance comparison; in the other cases of this branch the balance
                // decides.
                if (cashier && !c.caixavendasemserial)
                    serialCheck();
                else if (p.balance < quantity) {
                    stockRefused(fieldText(items, "Descricao"), fieldText(items, "Numero"), u"Captura "_s + kind);
                    skip = true;
                }
            }
        } else if (!c.caixavendasemserial) {
            serialCheck();
        }
        choices.push_back({skip, quantity, total, letter});
    }

    // The document goes as if pulled whole, a line refused with it: its lines
    // and header in one write of the captured document's kind, each row read
    // for update first. A document another counter took meanwhile changes
    // nothing and pulls nothing.
    const QString headerTable = captured.header.toString();
    const QString headerRecno = fieldText(vx, "recno");
    const bool pafDav = quote && pafMode(hub) && mode == u"Caixa"_s;
    // A quote's header goes when the quote is recorded as a DAV or when convorcsemapagar is off. A
    // pre-order has a setting of its own. A header that stays can be captured again.
    const bool headerGoes = quote ? pafDav || !c.convorcsemapagar : !c.convorcsemapagarprepedido;
    std::vector<data::RowChange> removals;
    std::vector<data::RowGuard> lineGuards;
    // Each line to be removed gets a guard for its row as well, so that the write notices a row
    // another till removed in the meantime.
    if (deleteItems)
        for (items.first(); items.isOpen() && !items.eof(); items.next()) {
            const QString recno = fieldText(items, "recno");
            removals.push_back({.table = itemTable, .key = {{u"recno"_s, recno}}, .remove = true});
            lineGuards.push_back(capturedRowGuard(itemTable, recno));
        }
    // Stays true when neither header nor lines are to be removed: there is nothing to claim, and
    // the document is simply copied into the sale.
    bool taken = true;
    if (headerGoes && !quote) {
        // A pre-order header is removed through the function that also leaves a trail, and the
        // line removals are handed over so that they belong to the same write.
        taken = deleteHeaderWithTrail(hub, vx, headerTable, counter_.tillNumber(), removals);
    } else if (headerGoes || !removals.empty()) {
        data::DocumentRecord r;
        r.kind = captured.code.toString();
        r.numero = number;
        r.empresa = company;
        // The header is guarded even when only the lines go, so a document whose header has
        // vanished is not captured from its remaining lines.
        r.guards.push_back(capturedRowGuard(headerTable, headerRecno));
        r.guards.insert(r.guards.end(), lineGuards.begin(), lineGuards.end());
        r.changes = std::move(removals);
        if (headerGoes)
            r.changes.push_back({.table = headerTable, .key = {{u"recno"_s, headerRecno}}, .remove = true});
        taken = data::post(data::moduleOf(hub), captured, r, nullptr, {.audit = u"Captura "_s + kind, .subject = number});
    }
    if (!taken) {
        // The values set at the start are taken back, because no document was captured; VendaX is
        // closed as its record can no longer be relied on.
        captureValues().DocumentoCapturado.clear();
        captureValues().DataCapturada.clear();
        ui::ShowMessageBox(nick(hub, u", o "_s + kind + u" Número ["_s + number + u"] não foi capturado: "_s
                                         + data::moduleOf(hub).lastWriteError + u". Nada foi lançado na Venda !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        vx.close();
        reject();
        return;
    }

    move(x(), 30000);
    showCustomer(fieldText(vx, "CLIENTE"), fieldText(vx, "VENDEDOR"));
    captureValues().CupomCapturado = fieldText(vx, "CUPOMFISCAL");
    captureValues().PlacaCapturada = fieldText(vx, "PLACA");
    captureValues().NumeroDav = number;
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.NumeroDavCapturado = number;
    hub.auditLog().WriteAuditLog(u"Captura "_s + kind, kind + u" Número = "_s + number);

    // The sale was empty until now, so the document's discount replaces the one in the payment
    // block and does not add to it.
    takeDiscountAndNote(hub, d, vx);
    // Opens the sale's lines of the type about to be posted. The type is the first letter of the
    // mode title, "B" for Balcão and "C" for Caixa, and the new lines get that same letter.
    if (mode.startsWith(u'B'))
        reopenItems(lineKindIs(LineKind::Counter));
    else if (mode.startsWith(u'C'))
        reopenItems(lineKindIs(LineKind::Cashier));

    bool firstRead = true;
    size_t row = 0;
    for (items.first(); items.isOpen() && !items.eof(); items.next(), ++row) {
        // The decision made before the removal is used here and the stock is not looked at again,
        // so the user has already been told about each line that stays out.
        const LineChoice& line = choices[row];
        const QString code = fieldText(items, "Codigo");
        if (!line.refused)
            postItem([&](db::Query& it) {
                set(it, "CODIGO", code);
                for (const char* n : {"CodigoFornecedor", "Descricao", "Detalhada", "Unidade", "ClassificacaoFiscal",
                                      "SitTrib", "Vendedor", "Numero", "EmpresaBaixa"})
                    set(it, n, fieldText(items, n));
                for (const char* n : {"Icms", "ReducaoBase", "Desconto", "Acrescimo", "Comissao", "VlComissao"})
                    setF(it, n, fieldNumber(items, n));
                // For goods sold by area the two prices change places. With PrecoUnitario 40 and
                // PrecoVenda 100 the sale line gets PRECOVENDA 40 and PRECOUNITARIO 100; without
                // an area both keep their own place. Pre-orders do not use this and leave
                // PRECOUNITARIO unset.
                const bool squareMetres = quote && fieldNumber(items, "MetroQuadrado") > 0;
                setF(it, "PRECOVENDA", squareMetres ? fieldNumber(items, "PrecoUnitario") : fieldNumber(items, "PrecoVenda"));
                if (quote) {
                    setF(it, "PRECOUNITARIO", squareMetres ? fieldNumber(items, "PrecoVenda") : fieldNumber(items, "PrecoUnitario"));
                    for (const char* n : {"Altura", "Largura", "MetroQuadrado"})
                        setF(it, n, fieldNumber(items, n));
                }
                setF(it, "VLDESCONTO", cut2(fieldNumber(items, "VlDesconto")));
                setF(it, "VLACRESCIMO", cut2(fieldNumber(items, "VlAcrescimo")));
                setF(it, "QTDE", line.quantity);
                set(it, "TIPO", mode.left(1));
                set(it, "TIPOPRODUTO", line.letter);
                set(it, "IMPRIMIU", lineCode(LinePrint::New));
                setF(it, "TOTAL", line.total);
            });
        // The first line is followed by a longer wait than the others, 4 seconds against 1, and
        // only where a fiscal printer is configured.
        pauseForPrinter(firstRead ? 4000 : 1000);
        firstRead = false;
    }

    // In PAF mode at the cashier the quote also leaves a row in dav, with the printer's data read
    // after its lines were posted. The counter read as "coofinal" fills both coo and cupomfiscal.
    if (pafDav) {
        const QString ccf = fiscal::LeInformacaoFiscal(hub, u"ccf_cvc_cbp"_s);
        const QString coo = fiscal::LeInformacaoFiscal(hub, u"coofinal"_s);
        hub.sql().ExecNetworkSql(
            u"insert into dav (Numero,data,tipo,total,NumeroFabricacao,Numero_Usuario,mf_adicional,ccf_cvc_cbp,coo,"
            u"Modelo_ecf,cupomfiscal)  VALUES ("_s
            + QStringList{db::quote(number), shell::FormatSqlDate(fieldText(vx, "DATA")), db::quote(fieldText(vx, "TIPO")),
                          db::quote(shell::FormatSqlFloat(fieldNumber(vx, "TOTAL"))),
                          db::quote(fiscal::LeInformacaoFiscal(hub, u"numeroserie"_s)),
                          db::quote(fiscal::LeInformacaoFiscal(hub, u"numerousuario"_s)),
                          db::quote(fiscal::LeInformacaoFiscal(hub, u"mfadicional"_s)), db::quote(ccf), db::quote(coo),
                          db::quote(fiscal::LeInformacaoFiscal(hub, u"modelo"_s)), db::quote(coo)}
                  .join(u',')
            + u")"_s);
    }
    // Closed only here, since the customer, the note and the dav row above still read their values
    // from it.
    vx.close();
    reopenItems(lineKindIn({LineKind::Cashier, LineKind::Counter, LineKind::Returned}));
    counter_.refreshSaleGrid();
    counter_.recountTotals();
    accept();
}

namespace {

// A service order pulled into the sale is taken in one write of the order's
// kind: its header, read for update while no counter has taken it, marked as
// gone to the coupon, and the ledger rows shown in the memo removed, so the
// customer does not owe them a second time. An order another counter took
// meanwhile changes nothing.
enum class OrderTake { Taken, TakenElsewhere, Failed };
// Thrown while the record is being built, to leave data::post before anything is written. It lets
// takeOrder tell an order that was already taken from a write that failed, as post itself answers
// only true or false.
struct OrderTakenElsewhere {};

OrderTake takeOrder(shell::HubContext& hub, const db::Query& order, const QStringList& ledgerRecnos)
{
    const QString number = fieldText(order, "NUMERO");
    // The kind is found from the number and falls back to the service order when the number
    // matches none; it decides which header table is locked and updated.
    const data::DocumentKind* found = data::documentKindOfNumber(number);
    const data::DocumentKind& kind = found ? *found : data::documentKind(data::MovementKind::OS);
    const QString recno = fieldText(order, "recno");
    // The extra condition is part of the lock: an order that already has something in CupomFiscal
    // gives no row, which is how a capture by another till shows up.
    const std::vector<data::RowLock> locks{{.table = kind.header.toString(),
                                            .key = {{u"recno"_s, recno}},
                                            .columns = u"recno"_s,
                                            .also = u"CupomFiscal is null or CupomFiscal=''"_s}};
    try {
        const bool written = data::post(
            data::moduleOf(hub), kind, locks,
            [&](const std::vector<data::RowValues>& locked) {
                if (locked.empty() || locked.front().isEmpty())
                    throw OrderTakenElsewhere{};
                data::DocumentRecord r;
                r.kind = kind.code.toString();
                r.numero = number;
                r.empresa = fieldText(order, "EMPRESA");
                r.headerRecno = recno;
                // This mark makes the order disappear from the list captureServiceOrders reads,
                // which wants CupomFiscal empty. Unlike a counter note, the order itself is not
                // deleted.
                r.header = {{u"CupomFiscal"_s, u"OK"_s}};
                // The ledger rows are removed in the same write as the mark, so the order cannot
                // end up marked while its debts remain, or the other way round.
                for (const QString& row : ledgerRecnos)
                    r.changes.push_back({.table = u"recpag"_s, .key = {{u"recno"_s, row}}, .remove = true});
                return r;
            },
            {.audit = u"CAPTURA OS"_s, .subject = number});
        return written ? OrderTake::Taken : OrderTake::Failed;
    } catch (const OrderTakenElsewhere&) {
        return OrderTake::TakenElsewhere;
    }
}

} // namespace

// Pulls service orders into the sale, from the current record of VendaX to its end: one after
// enterNumber, possibly several after filterServiceOrders. Each order is taken in a write of its
// own, so a failure in one leaves those before it captured.
void TCapturar::CapturarOrdemServicoClick()
{
    shell::HubContext& hub = counter_.hub();
    CounterContext& d = counter_;
    db::Query& vx = d.workDataset(u"VendaX"_s);
    if (!vx.isOpen() || vx.isEmpty())
        return;
    const QString mode = counter_.modeTitle();
    const bool negativeStock = shell::cfg::isOn(hub, shell::cfg::networkOption::EstoqueNegativo);
    const bool fiscalPrinter = !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    QStringList ledgerLines;
    bool captured = false;
    // Orders of this sale captured before keep their discount.
    const bool heldBefore = serviceOrderMark(counter_) == u"Capturando OS"_s && workstationHasItems(hub);
    bool firstRead = true;
    move(x(), 30000);
    for (; !vx.eof(); vx.next()) {
        const QString number = fieldText(vx, "NUMERO");
        const QString company = fieldText(vx, "EMPRESA");
        db::Query items(&hub.ZivaraRede);
        hub.sql().OpenQueryRetrying(items, hub.ZivaraRede,
                                    u"select * from osdet where Numero="_s + db::quote(number) + u" and Empresa="_s
                                        + db::quote(company) + u" order by recno"_s,
                                    false);
        // An order without lines ends the loop, but not the method: the sale is still read again
        // and totalled for the orders already taken.
        if (!items.isOpen() || items.isEmpty()) {
            ui::ShowMessageBox(nick(hub, u", não existem itens na Ordem de Serviço Número = ["_s + number + u"] !!!"_s),
                               u"Atenção !!!"_s, u"OK"_s, 0, ui::clRed);
            break;
        }
        // An order picked without a customer needs an empty sale. With a customer in the filter
        // the check is left out, which is what allows several orders of that customer to be
        // gathered in one sale.
        if (OrdemServicoCliente->text().trimmed().isEmpty() && workstationHasItems(hub)) {
            ui::ShowMessageBox(nick(hub, u", não é possivel capturar esta ordem de Serviço pois existem Itens Pendentes na "
                                         u"Tela. Conclua primeiro a venda ou exclua os itens pendentes e então volte a "
                                         u"capturar a Ordem de Serviço."_s),
                               u"Operação Incorreta !!!"_s, u"OK"_s, 0, ui::clRed);
            break;
        }
        // The ledger rows of the order and of its invoice, shown in the memo
        // and removed as the order is taken.
        const QString nf = fieldText(vx, "NF").trimmed();
        QString documents = data::ledger::documentCondition(number);
        // The brackets are needed because the condition follows others joined by "and", which
        // binds tighter than "or"; without them the invoice part would match rows of other
        // customers and companies.
        if (!nf.isEmpty())
            documents = u"( "_s + documents + u" or "_s + data::ledger::documentCondition(nf) + u")"_s;
        db::Query ledger(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede,
                                         u"Select * from recpag where Empresa="_s + db::quote(company) + u" and Cliente="_s
                                             + db::quote(fieldText(vx, "CLIENTE")) + u" and "_s + documents
                                             + u" Order by Documento"_s,
                                         false))
            break;
        // Both lists are filled before takeOrder, which deletes these rows. The texts are kept
        // apart from `ledgerLines` until the order is really taken.
        QStringList orderLedger, ledgerRecnos;
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            orderLedger << ledgerLine(hub, fieldText(ledger, "FORMAPAGAMENTO"), fieldNumber(ledger, "VALORREAL"),
                                      fieldNumber(ledger, "VALORPREVISTO"), fieldText(ledger, "DATAVENCIMENTO"));
            ledgerRecnos << fieldText(ledger, "recno");
        }
        const OrderTake take = takeOrder(hub, vx, ledgerRecnos);
        if (take != OrderTake::Taken) {
            ui::ShowMessageBox(
                nick(hub, take == OrderTake::TakenElsewhere
                              ? u", a Ordem de Serviço Número = ["_s + number
                                    + u"] já foi capturada em outro Caixa e não será lançada nesta Venda !!!"_s
                              : u", a Ordem de Serviço Número = ["_s + number + u"] não pôde ser capturada: "_s
                                    + data::moduleOf(hub).lastWriteError
                                    + u". Nada foi alterado, capture-a novamente pelo botão Capturar Ordem de Serviço !!!"_s),
                u"Atenção !!!"_s, u"OK"_s, 0, ui::clRed);
            // Only this order is left out; the loop goes on with the next one.
            continue;
        }
        // Added only after success, so the memo shows the ledger rows that were removed and none
        // that still stand.
        ledgerLines << orderLedger;
        captured = true;
        shell::cfg::setText(hub.settings, shell::cfg::NumeroOrcamento, number);
        captureValues().DocumentoCapturado = number;
        captureValues().DataCapturada = fieldText(vx, "DATA");
        showCustomer(fieldText(vx, "CLIENTE"), fieldText(vx, "VENDEDOR"));
        hub.auditLog().WriteAuditLog(u"CAPTURA OS"_s, u"ORDEM DE SERVIÇO NÚMERO = "_s + number);
        takeDiscountAndNote(hub, d, vx, captured || heldBefore);
        if (mode.startsWith(u'C'))
            reopenItems(lineKindIs(LineKind::Cashier));
        for (items.first(); !items.eof(); items.next()) {
            QString letter = u"P"_s;
            const ProductCheck p = product(hub, fieldText(items, "CODIGO"), fieldText(items, "EMPRESA"));
            if (p.found)
                letter = p.kind.left(1);
            // A line is refused for stock only when its number starts with the quote prefix and
            // its product letter is not "S". Lines of other service orders are posted even when
            // the balance is below the quantity.
            const bool refused = !negativeStock && p.found && p.balance < fieldNumber(items, "QTDE")
                                 && fieldText(items, "NUMERO").startsWith(data::kind::Quote) && letter != u"S"_s;
            if (refused)
                stockRefused(fieldText(items, "DESCRICAO"), fieldText(items, "NUMERO"), u"Captura Ordem Serviço"_s);
            else
                postItem([&](db::Query& it) {
                    for (const char* n : {"CODIGO", "CODIGOFORNECEDOR", "DESCRICAO", "DETALHADA", "UNIDADE",
                                          "CLASSIFICACAOFISCAL", "SITTRIB", "VENDEDOR", "NUMERO", "EMPRESABAIXA"})
                        set(it, n, fieldText(items, n));
                    for (const char* n : {"ICMS", "ALTURA", "LARGURA", "METROQUADRADO", "QTDE", "DESCONTO", "ACRESCIMO",
                                          "COMISSAO", "VLCOMISSAO"})
                        setF(it, n, fieldNumber(items, n));
                    // As with quotes, a line with an area swaps the two prices: PRECOUNITARIO 40
                    // and PRECOVENDA 100 arrive as 100 and 40. Here any value other than zero
                    // counts as an area.
                    const bool squareMetres = fieldNumber(items, "METROQUADRADO") != 0;
                    setF(it, "PRECOVENDA", squareMetres ? fieldNumber(items, "PRECOUNITARIO") : fieldNumber(items, "PRECOVENDA"));
                    setF(it, "PRECOUNITARIO", squareMetres ? fieldNumber(items, "PRECOVENDA") : fieldNumber(items, "PRECOUNITARIO"));
                    setF(it, "VLDESCONTO", cut2(fieldNumber(items, "VLDESCONTO")));
                    setF(it, "VLACRESCIMO", cut2(fieldNumber(items, "VLACRESCIMO")));
                    set(it, "TIPO", mode.left(1));
                    set(it, "TIPOPRODUTO", letter);
                    set(it, "IMPRIMIU", lineCode(LinePrint::New));
                    setF(it, "TOTAL", fieldNumber(items, "TOTAL") * fieldNumber(items, "QTDE"));
                });
            if (fiscalPrinter)
                pauseForPrinter(firstRead ? 4000 : 1000);
            // Set outside the printer check, and after the first line of the first order, so the
            // longer wait happens once per capture and not once per order.
            firstRead = false;
        }
    }
    // Marks the sale as holding service orders, until saleCleared puts the button's plain text
    // back.
    if (captured)
        setServiceOrderMark(counter_, u"Capturando OS"_s);
    reopenItems(lineKindIn({LineKind::Cashier, LineKind::Counter, LineKind::Returned}));
    counter_.refreshSaleGrid();
    counter_.recountTotals();

    // The ledger rows of the orders taken, shown in the memo.
    QPlainTextEdit* memo = memoPanel(counter_);
    // The text is set even when it is empty, so that rows of an earlier capture do not remain; the
    // panel is shown only when there is something to read.
    memo->setPlainText(ledgerLines.join(u'\n'));
    memo->setVisible(!ledgerLines.isEmpty());
    vx.close();
    accept();
}

// ---------------------------------------------------------------- the counter's buttons

namespace {

// Reads a capture list; false (after its message) when it is empty.
bool readList(CounterContext& counter, db::Query& data, const QString& sql, const QString& emptyText, ui::TColor colour)
{
    shell::HubContext& hub = counter.hub();
    hub.sql().OpenQueryRetrying(data, hub.ZivaraRede, sql, true);
    // A list that could not be opened is answered like an empty one: message, closed dataset and
    // false, so the callers do not build the window for it.
    if (data.isOpen() && !data.isEmpty())
        return true;
    ui::ShowMessageBox(nick(hub, emptyText), u"Atenção"_s, u"OK"_s, 0, colour);
    data.close();
    return false;
}

void closeCapture(CounterContext& counter)
{
    CounterContext& d = counter;
    // The work datasets belong to the counter and not to the window, so they are closed here after
    // it has finished, whether it captured something or was left with Esc.
    for (const char* n : {"VendaX", "Transito", "ItTrans", "OrDet"})
        d.workDataset(QString::fromLatin1(n)).close();
    db::Query& it = d.saleItems();
    if (it.isOpen())
        it.first();
}

void captureBalcao(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    if (readList(counter, counter.workDataset(u"Transito"_s),
                 u"select * from transito where Origem='B' and empresa="_s + db::quote(company) + u" order by numero"_s,
                 u", Não existe Nenhuma Nota de Balcão Pendente para Capturar !!!"_s, ui::clRed)) {
        // The window lives on the stack: CapturarBalcao returns only when it is closed, so
        // closeCapture runs after the last use of the list and the window is gone when the
        // function ends.
        TCapturar w(counter, &counter.counterWindow());
        w.CapturarBalcao(counter.settings().BalcaoVerOrcamentoCapturar);
        closeCapture(counter);
    }
    // The entry field gets the focus back whether or not there was a list to show, so the cashier
    // can go on typing.
    focusEntry(counter);
}

void captureQuote(CounterContext& counter, bool preOrder)
{
    shell::HubContext& hub = counter.hub();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    // A quote is pulled line by line through the fiscal printer, so where one is configured it has
    // to pass its check before the list is offered. Pre-orders skip this check.
    if (!preOrder && !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty() && !fiscal::VerificaImpressoraFiscal(hub))
        return;
    const QString sql = preOrder ? u"select * from venda where Empresa="_s + db::quote(company)
                                       + u" and "_s + data::kindIn({data::MovementKind::PrePedido}) + u" order by recno"_s
                                 : u"select * from os where Empresa="_s + db::quote(company)
                                       + u" and "_s + data::kindIn({data::MovementKind::Orcamento}) + u" order by recno"_s;
    const QString empty = preOrder ? u", Não existe Nenhum Pré-Pedido Pendente para Capturar !!!"_s
                                   : u", Não existe Nenhum Orçamento Pendente para Capturar !!!"_s;
    if (readList(counter, counter.workDataset(u"VendaX"_s), sql, empty, ui::clYellow)) {
        TCapturar w(counter, &counter.counterWindow());
        w.LbOrcamento->setText(preOrder ? u"Escolha o Pré-Pedido a Capturar e Tecle ( Enter )"_s
                                        : u"Escolha o Orçamento a Capturar e Tecle ( Enter )"_s);
        // Pre-orders show their list in each case; for quotes the setting decides, and without the
        // list the number has to be typed.
        w.CapturarOrcamento(preOrder ? u"Pré-Pedido"_s : u"Orçamento"_s,
                            preOrder || counter.settings().BalcaoVerOrcamentoCapturar);
        closeCapture(counter);
        // For this combination of settings the entry stays closed once the window has been left,
        // so no further items are typed into the sale.
        if (!preOrder && shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s
            && shell::cfg::text(hub.settings, shell::cfg::SistemaAtivo) == u"Rezoru ro Zoved"_s)
            counter.setEntryEnabled(false);
    }
    focusEntry(counter);
}

void captureServiceOrders(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    // The condition on CupomFiscal matches the one takeOrder locks with: orders already marked are
    // not offered, and takeOrder checks again because another till may mark one while the list is
    // open.
    if (readList(counter, counter.workDataset(u"VendaX"_s),
                 u"select * from os where "_s + tillCompanyCondition(hub) + u" and "_s + data::kindIn({data::MovementKind::OS})
                     + u" and (CupomFiscal='' or CupomFiscal is null) order by recno"_s,
                 u", Não existe Nenhum Ordem de Serviço Pendente de Impressão de Cupom Fiscal para Capturar !!!"_s,
                 ui::clRed)) {
        TCapturar w(counter, &counter.counterWindow());
        w.CapturarOrdemServico();
        closeCapture(counter);
    }
    focusEntry(counter);
}

} // namespace

std::unique_ptr<CounterFeature> installCapture(CounterContext& counter)
{
    auto capture = std::make_unique<Capture>(counter);
    // The feature is returned even without sale data, since captureOf and serviceOrderMark expect
    // it to exist, but its buttons are not connected because there is no sale to pull into.
    if (!counter.hasSaleData())
        return capture;
    QWidget* window = &counter.counterWindow();
    CounterContext* c = &counter;
    // A button the counter does not have is passed over. The window is the context of the
    // connection, so the connection ends with it; the handlers keep a plain pointer to the
    // counter, which must therefore live as long as the window.
    const auto wire = [window](QAbstractButton* button, std::function<void()> run) {
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, window, ui::guarded(std::move(run)));
    };
    wire(counter.counterButton(u"CapturarBalcao"_s), [c] { captureBalcao(*c); });
    wire(counter.counterButton(u"BtCaixaCapturarOrcamento"_s), [c] { captureQuote(*c, false); });
    wire(capture->preOrders, [c] { captureQuote(*c, true); });
    wire(capture->serviceOrders, [c] { captureServiceOrders(*c); });
    return capture;
}

QString serviceOrderMark(const CounterContext& counter)
{
    // Returns the tooltip setServiceOrderMark wrote, "Capturando OS" once a service order was
    // captured into the sale. The feature must be installed, as for captureOf.
    return static_cast<const Capture*>(counter.feature(QString::fromLatin1(kCaptureFeature)))->serviceOrders->toolTip();
}


} // namespace pos::internal
