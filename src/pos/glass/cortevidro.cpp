// The cutting panel "Corte de Vidros" of the counter: the list of pieces,
// its print on the roll printer and its transfer into the sale.
#include "platform/db/query.h"
#include "pos/common/counterhelpers.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "pos/api/salelines.h"
#include "pos/glass/vidro.h"
#include "shell/components/rawprinter.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/hub/printers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// A new piece at the end of the list, the focus on the column to type.
void appendPiece(CounterContext& counter)
{
    // Without an open piece list there is nothing to append to; BtVidroClick is what opens it.
    db::Query& v = pieces(counter);
    if (!v.isOpen())
        return;
    v.append();
    refreshGlassGrid(counter);
    QTableView* grid = glassPanel(counter).DbgVidro;
    // Should the new row already carry a code, typing starts at the quantity instead of the code.
    // recNo counts from 1 and the grid's rows from 0, so record 3 is row 2.
    const bool coded = !v.fieldByName(u"Codigo"_s).asString().trimmed().isEmpty();
    grid->setCurrentIndex(grid->model()->index(v.recNo() - 1, glassColumnOf(coded ? u"qtde"_s : u"codigo"_s)));
    grid->setFocus(Qt::OtherFocusReason);
}

// Enter in the grid: the row is posted on the last column, else the next
// column is selected.
void enterInGrid(CounterContext& counter)
{
    QTableView* grid = glassPanel(counter).DbgVidro;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    // The last column is taken from the model, so it follows the grid's column set. A refusal
    // while posting is caught by runGuarded, and the selection is not moved on by this method.
    const int last = grid->model()->columnCount() - 1;
    if (current.column() >= last) {
        ui::runGuarded([&] {
            pieces(counter).post();
            refreshGlassGrid(counter);
        });
        return;
    }
    grid->setCurrentIndex(grid->model()->index(current.row(), current.column() + 1));
}

// F2: the product list chooses the row's product.
void chooseProduct(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    QTableView* grid = glassPanel(counter).DbgVidro;
    db::Query& v = pieces(counter);
    // The chosen code needs a row to go into, so an empty list gets one first.
    if (v.isEmpty())
        appendPiece(counter);
    // The product list hands its choice back through this setting. It is emptied beforehand so
    // that closing the list without a choice does not bring in the product of an earlier one.
    shell::cfg::setText(hub.settings, shell::cfg::Produto, QString());
    shell::ScreenRequest request{hub, stock::screens::TListaProdutosCaixa,
                                 {shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), shell::cfg::text(hub.settings, shell::cfg::NomeModulo),
                                  u"tipoproduto<>'Patrimônio' and tipoproduto<>'Consumo'"_s,
                                  counter.settings().PagamentoPrecoPercentual ? u"S"_s : u"N"_s},
                                 &counter.counterWindow()};
    shell::Screens::open(request);
    // An empty answer leaves the row as it was. The lower bound of 0 keeps the row index valid
    // should recNo be 0.
    const QString code = shell::cfg::text(hub.settings, shell::cfg::Produto);
    if (!code.isEmpty())
        editGlassCell(counter, std::max(0, v.recNo() - 1), u"codigo"_s, code);
    refreshGlassGrid(counter);
    grid->setFocus(Qt::OtherFocusReason);
}

class GlassKeys : public QObject {
public:
    // The filter belongs to the counter's window and is deleted with it.
    explicit GlassKeys(CounterContext& counter) : QObject(&counter.counterWindow()), counter_(counter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        GlassPanel& p = glassPanel(counter_);
        // This must come before the test below, which lets every other Ctrl or Alt combination
        // pass.
        if ((k->modifiers() & Qt::AltModifier) && k->key() == Qt::Key_D) {
            p.VidroDataEntrega->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // A key a cell's editor left over reaches the grid too: it is the
        // editor's.
        if (watched == p.DbgVidro && p.DbgVidro->indexWidget(p.DbgVidro->currentIndex()))
            return false;
        // Keys passed over above, such as those meant for an open cell editor, do not restart the
        // idle timer here.
        counter_.hub().clock().restartIdleTimer();
        // Esc closes the panel from the grid and from the delivery date alike. The other keys act
        // on the grid's current row, so in the date field they are left to the field.
        switch (k->key()) {
        case Qt::Key_Escape:
            ui::runGuarded([this] { VidroSaidaClick(counter_); });
            return true;
        case Qt::Key_F2:
            if (watched != p.DbgVidro)
                return false;
            ui::runGuarded([this] { chooseProduct(counter_); });
            return true;
        case Qt::Key_Insert:
            if (watched != p.DbgVidro)
                return false;
            ui::runGuarded([this] { appendPiece(counter_); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (watched != p.DbgVidro)
                return false;
            ui::runGuarded([this] { enterInGrid(counter_); });
            return true;
        default:
            return false;
        }
    }

private:
    CounterContext& counter_;
};

// The feature: its button, its panel and their state.
void buildPanel(CounterContext& counter, GlassPanel& p);

// The button is built by installGlass, while the panel waits for the first glassPanel call. The
// two share one GlassPanel, so the panel's pointers are filled in two stages.
class Glass : public CounterFeature {
public:
    explicit Glass(CounterContext& counter) : counter_(counter) {}
    // The cutting panel, made when first used.
    void makePanels() override
    {
        // glassPanel calls this on every access, so it has to return at once when the panel
        // exists.
        if (panel.PnVidro)
            return;
        // The pointer is stored before buildPanel runs. Anything there that asks for glassPanel
        // then finds the panel made, instead of starting to build it again.
        panel.PnVidro = counter_.makePanel(u"PnVidro"_s, u"Corte de Vidros"_s);
        // A counter without sale data gets just the empty frame, without grid, fields or buttons.
        if (counter_.hasSaleData())
            buildPanel(counter_, panel);
        counter_.featureWidgetsMade();
    }
    // Shown where the mode's settings allow the cutting (never at a
    // forecourt).
    void configured() override
    {
        const QString title = counter_.modeTitle();
        const bool fuel = shell::cfg::text(counter_.hub().settings, shell::cfg::SistemaAtivo) == u"Petrax"_s;
        // All conditions must hold: the mode is Balcão or Caixa, the cutting setting is on, and
        // the active system is not Petrax. A Caixa with the setting off shows no button.
        const bool allowed = (title == u"Balcão"_s || title == u"Caixa"_s) && counter_.settings().CorteVisivel && !fuel;
        panel.BtVidro->setEnabled(allowed);
        panel.PnExibirVidro->setVisible(allowed);
    }
    // Public because glassPanel hands out a reference to it; the feature has to outlive every use
    // of that reference.
    GlassPanel panel;

private:
    CounterContext& counter_;
};

// The button's panel on the counter's entry column.
void buildButton(CounterContext& counter, GlassPanel& p)
{
    p.PnExibirVidro = ui::panel(&counter.counterWindow(), u"PnExibirVidro"_s);
    // The button takes no focus, so clicking it does not pull the keyboard away from the field in
    // use.
    p.BtVidro = ui::button(p.PnExibirVidro, u"BtVidro"_s, u"Lançar &Corte de Vidro"_s, Qt::NoFocus);
    ui::layout::Row{ui::layout::Margins{}, p.BtVidro}.attachTo(p.PnExibirVidro);
    counter.placeInLayout(u"glass"_s, *p.PnExibirVidro);
}

void buildPanel(CounterContext& counter, GlassPanel& p)
{
    QFrame* pn = p.PnVidro;
    // The cast relies on makePanel giving the frame a QVBoxLayout; another kind of layout there
    // would break everything added below.
    auto* box = static_cast<QVBoxLayout*>(pn->layout());
    p.DbgVidro = new QTableView(pn);
    p.DbgVidro->setObjectName(u"DbgVidro"_s);
    p.DbgVidro->setMinimumSize(760, 260);
    box->addWidget(p.DbgVidro, 1);

    auto* fields = new QHBoxLayout;
    auto* lbDate = new QLabel(u"&Data da Entrega"_s, pn);
    p.VidroDataEntrega = ui::edit(pn, u"VidroDataEntrega"_s);
    // With this mask the text is not empty even when nothing was typed: the separators remain.
    // VidroImprimirClick therefore looks for a digit to tell whether a date was entered.
    p.VidroDataEntrega->setInputMask(u"99/99/99 99:99"_s);
    p.VidroDataEntrega->setFixedWidth(120);
    lbDate->setBuddy(p.VidroDataEntrega);
    auto* lbCentro = new QLabel(u"Centro"_s, pn);
    p.EdCentro = ui::edit(pn, u"EdCentro"_s);
    p.EdCentro->setReadOnly(true);
    // The field only displays; without focus it is also left out of the Tab order.
    p.EdCentro->setFocusPolicy(Qt::NoFocus);
    p.EdCentro->setFixedWidth(80);
    fields->addWidget(lbDate);
    fields->addWidget(p.VidroDataEntrega);
    fields->addSpacing(20);
    fields->addWidget(lbCentro);
    fields->addWidget(p.EdCentro);
    fields->addStretch(1);
    box->addLayout(fields);

    auto* buttons = new QHBoxLayout;
    p.VidroIncluir = ui::button(pn, u"VidroIncluir"_s, u"Incluir"_s, Qt::NoFocus);
    p.VidroExcluir = ui::button(pn, u"VidroExcluir"_s, u"Excluir"_s, Qt::NoFocus);
    p.VidroImprimir = ui::button(pn, u"VidroImprimir"_s, u"Imprimir"_s, Qt::NoFocus);
    p.VidroLimpar = ui::button(pn, u"VidroLimpar"_s, u"&Limpar"_s, Qt::NoFocus);
    p.VidroTransferir = ui::button(pn, u"VidroTransferir"_s, u"&Cortar"_s, Qt::NoFocus);
    p.BtOrcar = ui::button(pn, u"BtOrcar"_s, u"&Orçamento"_s, Qt::NoFocus);
    p.VidroSaida = ui::button(pn, u"VidroSaida"_s, u"Esc"_s, Qt::NoFocus);
    for (QPushButton* b : {p.VidroIncluir, p.VidroExcluir, p.VidroImprimir, p.VidroLimpar, p.VidroTransferir, p.BtOrcar,
                           p.VidroSaida})
        buttons->addWidget(b);
    box->addLayout(buttons);
    // The panel starts disabled. BtVidroClick enables it when it is shown, and VidroSaidaClick
    // disables it again.
    pn->setEnabled(false);

    installGlassGrid(counter, p.DbgVidro);
    // One filter watches both widgets and tells them apart by the watched object.
    auto* keys = new GlassKeys(counter);
    p.DbgVidro->installEventFilter(keys);
    p.VidroDataEntrega->installEventFilter(keys);
    // Enter in a cell's editor: the value is taken, then Enter works as on
    // the grid.
    CounterContext* c = &counter;
    QWidget* window = &counter.counterWindow();
    // Qt's delegate closes an editor with SubmitModelCache when Enter commits it. Tab and Esc
    // close it with other hints, so they do not trigger the move to the next column.
    QObject::connect(p.DbgVidro->itemDelegate(), &QAbstractItemDelegate::closeEditor, window,
                     [c](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         if (hint == QAbstractItemDelegate::SubmitModelCache)
                             ui::runGuarded([c] { enterInGrid(*c); });
                     });

    // Serves the handlers that take nothing but the counter. Each runs through ui::guarded, so
    // that an abort inside it ends with the click.
    auto on = [c, window](QPushButton* b, void (*run)(CounterContext&)) {
        QObject::connect(b, &QPushButton::clicked, window, ui::guarded([c, run] { run(*c); }));
    };
    on(p.VidroSaida, VidroSaidaClick);
    on(p.VidroLimpar, VidroLimparClick);
    on(p.VidroIncluir, VidroIncluirClick);
    on(p.VidroExcluir, VidroExcluirClick);
    on(p.VidroImprimir, VidroImprimirClick);
    // The two buttons share one transfer. True joins pieces of the same code into one sale line;
    // false, for the Orçamento button, makes a line for each piece.
    QObject::connect(p.VidroTransferir, &QPushButton::clicked, window,
                     ui::guarded([c] { VidroTransferirClick(*c, true); }));
    QObject::connect(p.BtOrcar, &QPushButton::clicked, window, ui::guarded([c] { VidroTransferirClick(*c, false); }));
}

// A line of the sale made of pieces.
struct GlassLine {
    QString code;
    QString description;
    double price = 0;
    // The sum of the rounded amounts of the pieces in this line. No quantity is kept here; it is
    // worked out from total and price when the line is written.
    double total = 0;
    QString supplierCode, taxCode, unit;
};

} // namespace

GlassPanel& glassPanel(CounterContext& counter)
{
    // The cast holds only while the feature registered under this key is a Glass. Asking for the
    // panel also builds it when that has not happened yet.
    auto* glass = static_cast<Glass*>(counter.feature(QString::fromLatin1(kGlassFeature)));
    glass->makePanels();
    return glass->panel;
}

std::unique_ptr<CounterFeature> installGlass(CounterContext& counter)
{
    auto glass = std::make_unique<Glass>(counter);
    // The panel struct is reached directly, because the counter does not hold this feature until
    // the returned pointer has been handed over.
    GlassPanel& p = glass->panel;
    buildButton(counter, p);
    // Without sale data the button is placed but its click is connected to nothing.
    if (counter.hasSaleData()) {
        CounterContext* c = &counter;
        QObject::connect(p.BtVidro, &QPushButton::clicked, &counter.counterWindow(),
                         ui::guarded([c] { BtVidroClick(*c); }));
    }
    return glass;
}

void BtVidroClick(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    GlassPanel& p = glassPanel(counter);
    // 1. 2.
    counter.hidePanel(u"PnDesconto"_s);
    // The rows come from the vidro work table, so pieces left there when the panel was closed
    // appear again.
    hub.sql().OpenQueryRetrying(pieces(counter), hub.Tmp, u"select * from vidro order by codigo"_s, true);
    refreshGlassGrid(counter);
    // 3. The titles in the theme's colours.
    const QColor back = ui::toQColor(hub.panels().CorSolidaColor);
    const QColor fore = ui::toQColor(hub.panels().CorSolidaFontColor);
    p.DbgVidro->horizontalHeader()->setStyleSheet(
        u"QHeaderView::section{background:%1;color:%2;font-weight:bold}"_s.arg(back.name(), fore.name()));
    // 4.
    QAbstractButton* cashEntry = counter.counterButton(u"BtCaixaEntrada"_s);
    if (!p.PnVidro->isVisible())  // "Limpar" opens it again: the kept state stays
        p.EntradaAntesVidro = cashEntry && cashEntry->isEnabled();
    // Cash entry stays off while the panel is open; VidroSaidaClick puts back the state saved
    // above. Saving it again on a reopening from VidroLimparClick would record the disabled state,
    // and the button would then stay off after the panel closes.
    if (cashEntry)
        cashEntry->setEnabled(false);
    p.VidroDataEntrega->clear();
    p.EdCentro->clear();
    p.BtVidro->setEnabled(false);
    // 5.
    p.PnVidro->setEnabled(true);
    // The size must be settled before the panel is centred in the window.
    p.PnVidro->adjustSize();
    const QWidget& window = counter.counterWindow();
    shell::ShowCenteredPanel(p.PnVidro, p.DbgVidro, window.width(), window.height(), true);
    p.PnVidro->raise();
    p.DbgVidro->setFocus(Qt::OtherFocusReason);
    // An empty list has no row to select.
    if (!pieces(counter).isEmpty())
        p.DbgVidro->setCurrentIndex(p.DbgVidro->model()->index(0, 0));
}

void VidroSaidaClick(CounterContext& counter)
{
    // Undoes what BtVidroClick changed. The piece rows are not cleared, so the next opening finds
    // them in the work table.
    GlassPanel& p = glassPanel(counter);
    p.PnVidro->hide();
    p.PnVidro->setEnabled(false);
    if (QAbstractButton* cashEntry = counter.counterButton(u"BtCaixaEntrada"_s))
        cashEntry->setEnabled(p.EntradaAntesVidro);
    p.BtVidro->setEnabled(true);
    counter.focusSaleGrid();
}

void VidroLimparClick(CounterContext& counter)
{
    db::Query& v = pieces(counter);
    // The row being edited is dropped and the query closed before the table is emptied, so that no
    // pending row can be written back. BtVidroClick then opens the empty list again.
    v.cancel();
    v.close();
    counter.hub().sql().ClearWorkTable(u"vidro"_s, u"Tmp"_s);
    BtVidroClick(counter);
}

void VidroIncluirClick(CounterContext& counter) { appendPiece(counter); }

void VidroExcluirClick(CounterContext& counter)
{
    db::Query& v = pieces(counter);
    // With no current row there is no code to ask about and nothing to remove.
    if (!v.isOpen() || v.isEmpty())
        return;
    // The message box answers with the text of the chosen button; any answer other than SIM keeps
    // the piece.
    if (ui::ShowMessageBox(nick(counter, u", Deseja Excluir ["_s + v.fieldByName(u"Codigo"_s).asString() + u"] ?"_s),
                           u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        == u"SIM"_s)
        v.remove();
    refreshGlassGrid(counter);
    glassPanel(counter).DbgVidro->setFocus(Qt::OtherFocusReason);
}

void VidroImprimirClick(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    db::Query& v = pieces(counter);
    if (!v.isOpen())
        return;
    // The row still being edited is stored first, so that it is on the printout too.
    v.post();
    // Lines are 79 characters wide and longer text is cut. The 19 characters of the title
    // "Medicoes para Corte" get (79 - 19) / 2 = 30 spaces in front.
    auto centred = [](const QString& text) {
        const QString t = text.left(79);
        return QString((79 - int(t.size())) / 2, QLatin1Char(' ')) + t;
    };
    // The whole text is gathered before the printer is opened, so reading the pieces cannot fail
    // in the middle of a print job.
    QStringList lines{u" "_s, u" "_s, u" "_s};
    // The control character is put in front after the centring, so it does not count towards the
    // 79 columns.
    lines << QString(QChar(15)) + centred(shell::RemoveAccents(shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa)));
    lines << u" "_s << centred(u"Medicoes para Corte"_s) << u" "_s;
    QString delivery = glassPanel(counter).VidroDataEntrega->text();
    // An untouched field still returns the separators of its mask; without a digit the delivery is
    // printed blank.
    if (!delivery.contains(QRegularExpression(u"[0-9]"_s)))
        delivery.clear();
    lines << u"Cliente:"_s + shell::RemoveAccents(counter.customerName().trimmed())
          << u"Vendedor:"_s + shell::RemoveAccents(counter.sellerName().trimmed())
          << u"Previsao Entrega:"_s + delivery << u" "_s;
    lines << u"  Qtde  |            Descricao              | Altura | Largura | Metro | Total "_s << u" "_s;
    const int decimals = shell::MoneyDecimals();
    // The walk below moves the current record, so the position is remembered and restored for the
    // grid.
    const int at = v.recNo();
    for (v.first(); !v.eof(); v.next()) {
        auto n = [&v](const char* f) { return v.fieldByName(QLatin1String(f)).asFloat(); };
        // Quantity and description are both cut and padded to their column. The other figures are
        // only padded, so a longer number pushes the rest of its line to the right.
        lines << shell::FormatGeneral(n("Qtde")).left(8).rightJustified(8) + u"|"_s
                     + v.fieldByName(u"Descricao"_s).asString().left(35).leftJustified(35) + u"|"_s
                     + shell::FormatNumberText(n("Altura"), 3).rightJustified(6) + u" | "_s
                     + shell::FormatNumberText(n("Largura"), 3).rightJustified(6) + u"|"_s
                     + shell::FormatNumberText(n("Cobrar"), decimals).rightJustified(7) + u"|"_s
                     + shell::FormatNumberText(n("Total"), decimals).rightJustified(7);
    }
    if (at > 0)
        v.moveTo(at);
    lines << u" "_s;
    // Blank lines at the end push the last printed lines clear of the printer.
    for (int i = 0; i < 10; ++i)
        lines << QString();
    shell::TRAWPrinter* printer = hub.printers().PrintDos;
    // The checks run from left to right and stop at the first failure, so a document is begun only
    // with a printer present and a default one found.
    if (!printer || !printer->GetDefaultPrinter() || !printer->BeginDoc()) {
        ui::ShowMessageBox(nick(counter, u", não foi possível Imprimir as Medições, verifique a Impressora !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    for (const QString& line : lines)
        printer->WriteLn(line);
    // A failure when closing the document gets the same message, as the printout cannot be relied
    // on then.
    if (!printer->EndDoc())
        ui::ShowMessageBox(nick(counter, u", não foi possível Imprimir as Medições, verifique a Impressora !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
}

void VidroTransferirClick(CounterContext& counter, bool merge)
{
    shell::HubContext& hub = counter.hub();
    GlassPanel& p = glassPanel(counter);
    db::Query& v = pieces(counter);
    db::Query& it = counter.saleItems();
    const QString mode = counter.modeTitle();
    // 1.
    if (mode != u"Expedição"_s) {
        // Choosing a name does not resume the transfer: the button has to be pressed again. With
        // both names blank, the first press asks for the customer and a later one for the seller.
        if (counter.customerName().trimmed().isEmpty()) {
            counter.chooseCustomer();
            return;
        }
        if (counter.sellerName().trimmed().isEmpty()) {
            counter.chooseSeller();
            return;
        }
    }
    // 2.
    if (!v.isOpen() || v.isEmpty()) {
        ui::ShowMessageBox(nick(counter, u", não existem produtos para Transferir !!!"_s), u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clRed);
        p.DbgVidro->setFocus(Qt::OtherFocusReason);
        return;
    }
    // 3.
    v.post();
    // The row being edited was posted just above, so it takes part in the transfer, and the grid
    // is refreshed to show it as stored.
    refreshGlassGrid(counter);

    // The lines the pieces make, worked out before anything is written.
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    std::vector<GlassLine> lines;
    // Holds one code per piece, repeats included and even when merging, because the replacement
    // step below takes out one earlier sale line per entry.
    QStringList codes;
    for (v.first(); !v.eof(); v.next()) {
        auto n = [&v](const char* f) { return v.fieldByName(QLatin1String(f)).asFloat(); };
        const QString code = v.fieldByName(u"Codigo"_s).asString();
        codes << code;
        db::Query product;
        // A code missing from the company's stock ends the transfer here, while the sale is still
        // untouched.
        if (!hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                         u"select * from estoque where codigo="_s + db::quote(code) + u" and empresa="_s
                                             + db::quote(company) + u" limit 1"_s,
                                         false)
            || product.isEmpty()) {
            ui::ShowMessageBox(nick(counter, u", Produto ["_s + code + u"] não encontrado !!!"_s), u"Atenção"_s,
                               u"ERRO"_s, 0, ui::clRed);
            p.DbgVidro->setFocus(Qt::OtherFocusReason);
            return;
        }
        auto pt = [&product](const char* f) { return product.fieldByName(QLatin1String(f)).asString(); };
        // The price comes from the piece, not from the stock row. It is rounded before the
        // multiplication, so that the amount matches the price the line will show.
        const double price = shell::RoundToDecimals(n("Unitario"));
        const double amount = shell::RoundToDecimals(n("Cobrar") * price);
        // Points into the vector. That is sound because a new line is added only when no target
        // was found, so the vector does not grow while the pointer is in use.
        GlassLine* target = nullptr;
        if (merge)
            for (GlassLine& l : lines)
                if (l.code.compare(code, Qt::CaseInsensitive) == 0)
                    target = &l;
        if (target) {
            // A merged piece is charged at the price of the first piece of its code. With 0.5 at
            // 100.00 the line starts at 50.00; a second piece of 0.25 adds 25.00, whatever its own
            // price, making 75.00.
            target->total = shell::RoundToDecimals(target->total + shell::RoundToDecimals(n("Cobrar") * target->price));
            continue;
        }
        GlassLine l;
        l.code = code;
        // The measures go into the description. When pieces are merged, the line keeps those of
        // its first piece.
        l.description = pt("DESCRICAO") + u" [Q="_s + shell::FormatGeneral(n("Qtde")) + u" A="_s
                        + shell::FormatNumberText(n("Altura"), 3) + u" L="_s + shell::FormatNumberText(n("Largura"), 3)
                        + u"]"_s;
        l.price = price;
        l.total = amount;
        l.supplierCode = pt("CODIGOFORNECEDOR");
        l.taxCode = pt("TRIBUTARIA");
        l.unit = pt("UNIDADE");
        lines.push_back(l);
    }

    // A fiscal printer counts as present when its setting is not blank. Lines go through the item
    // posting only in modes other than Balcão and Expedição.
    const bool fiscal = !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    const bool printing = fiscal && mode != u"Balcão"_s && mode != u"Expedição"_s;
    // The line type is the first letter of the mode: "C" for Caixa, "B" for Balcão.
    const QString tipo = mode.left(1);
    const QString seller = counter.sellerName().trimmed();
    // The sale's lines are written with their events off (the item posting
    // rules must not price them again).
    it.post();
    // Undoes the switches on every way out, including the early return below and an exception. It
    // must be built before the events are cleared, since it keeps the copy to put back.
    struct Restore {
        CounterContext& c;
        db::QueryEvents events;
        db::Query& it;
        ~Restore()
        {
            it.events = events;
            c.setInternalEntry(false);
            c.setSaleGridUpdates(true);
        }
    } restore{counter, it.events, it};
    it.events = {};
    counter.setSaleGridUpdates(false);

    // 4. The lines an earlier transfer made are replaced: one per piece, the
    // first of its code. A line already on the fiscal coupon is never taken
    // out behind the printer's back.
    std::vector<int> replaced;
    {
        // The sale's rows are copied first, so the matching can be finished, or refused, before a
        // single line is removed.
        struct SaleRow {
            int recno;
            QString code, printed;
            bool taken = false;
        };
        std::vector<SaleRow> rows;
        for (it.first(); !it.eof(); it.next())
            rows.push_back({int(it.fieldByName(u"recno"_s).asInteger()), it.fieldByName(u"Codigo"_s).asString(),
                            it.fieldByName(u"Imprimiu"_s).asString()});
        // Each piece takes at most one row, and a taken row is not matched again. Codes A, A, B
        // against sale rows A, A, A, B take the first two A rows and the B row; the third A stays.
        for (const QString& code : codes)
            for (SaleRow& r : rows) {
                if (r.taken || pos::isLine(r.printed, pos::LinePrint::Cancelled) || pos::isLine(r.printed, pos::LinePrint::Returned)
                    || r.code.compare(code, Qt::CaseInsensitive) != 0)
                    continue;
                // Nothing has been removed yet at this point, so the refusal leaves the sale's
                // lines as they were.
                if (pos::isLine(r.printed, pos::LinePrint::Printed)) {
                    ui::ShowMessageBox(nick(counter, u", o Produto ["_s + code
                                                         + u"] já foi impresso no Cupom Fiscal e não pode ser "
                                                           u"substituído. Exclua o item antes de Transferir !!!"_s),
                                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
                    p.DbgVidro->setFocus(Qt::OtherFocusReason);
                    return;
                }
                r.taken = true;
                replaced.push_back(r.recno);
                break;
            }
    }
    // Rows are found by recno, not by position, because positions shift as lines are removed.
    for (int recno : replaced)
        if (it.locate(u"recno"_s, {QString::number(recno)}))
            it.remove();
    // 5. At a cashier with a fiscal printer each line goes through the item
    // posting, so that it is printed like any item (its price and total as
    // made here).
    if (printing) {
        // The events return only now, after the removals, so those run without the posting rules
        // while the new lines run with them.
        it.events = restore.events;
        counter.setInternalEntry(true);
    }
    bool first = true;
    // With a fiscal printer configured there is a pause between lines, but none before the first.
    for (const GlassLine& l : lines) {
        if (fiscal && !first)
            ui::pause(500);
        first = false;
        it.append();
        // Short form for the text fields; the numeric ones are set as numbers below.
        auto set = [&it](const char* f, const QString& value) { it.fieldByName(QLatin1String(f)).setAsString(value); };
        set("CODIGO", l.code);
        set("CODIGOFORNECEDOR", l.supplierCode);
        set("DESCRICAO", l.description);
        set("detalhada", l.description);
        it.fieldByName(u"PRECOVENDA"_s).setAsFloat(l.price);
        set("SITTRIB", l.taxCode);
        set("UNIDADE", l.unit);
        set("IMPRIMIU", u" "_s);
        set("TIPO", tipo);
        // Commission is written as zero explicitly, so the line does not depend on a default.
        it.fieldByName(u"COMISSAO"_s).setAsFloat(0);
        it.fieldByName(u"VLCOMISSAO"_s).setAsFloat(0);
        set("VENDEDOR", seller);
        it.fieldByName(u"TOTAL"_s).setAsFloat(l.total);
        // The quantity is derived so that price times quantity leads back to the total: 75.00 at
        // 100.00 gives 0.750. A price of zero gives quantity 0 instead of a division by zero.
        it.fieldByName(u"QTDE"_s).setAsFloat(l.price != 0 ? shell::RoundByPrecision(3, l.total / l.price) : 0);
        it.post();
    }
    // 6.
    it.events = restore.events;
    // Restore would do this too, but only when the method ends; the recount and the refresh below
    // need the normal state already.
    counter.setInternalEntry(false);
    // Lines written with the events off did not pass through the posting rules, so the totals are
    // counted anew from the finished sale.
    counter.recountTotals();
    counter.refreshSaleGrid();
    // The pieces stay in their table after the panel closes. A second transfer of the same list
    // therefore meets its own earlier lines, which the replacement step above takes out first.
    VidroSaidaClick(counter);
}

} // namespace pos::internal
