// The serial panel of the counter: serial numbers read or typed are checked
// against the stock of serials (`serie`) and gathered in the scratch list
// `serialtmp`; leaving the panel enters their products into the sale, one
// line per product with the count of its serials. In the dispatch mode the
// panel records which serials leave with the dispatch note's item.
#include "pos/items/seriebalcao.h"
#include "pos/common/counterhelpers.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/items/kit.h"
#include "pos/api/itemfeatures.h"
#include "pos/dispatch/expedicaobalcao.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// The serial panel's fields, grid and buttons, made on `panel`.
void buildSerialPanel(CounterContext& b, QFrame& panel);

namespace {

// The feature: the button's panel and the serial panel.
class Serials : public SerialEntry {
public:
    explicit Serials(CounterContext& counter) : counter_(counter) {}
    void refreshCounts() override { refreshSerialCounts(counter_); }
    void enterRange(const QString& first, const QString& last) override { LancarSerial(counter_, first, last); }
    // The serials' panel, made when first used.
    void makePanels() override
    {
        // The panel is built once. Building it again would double the widgets, and the lookups by
        // object name count on one of each.
        if (panel)
            return;
        panel = counter_.makePanel(u"PnSerie"_s, u" Lançamento de Serial"_s);
        // Without sale data the frame stays bare, so the lookups of inPanel give null for its
        // fields.
        if (counter_.hasSaleData())
            buildSerialPanel(counter_, *panel);
        counter_.featureWidgetsMade();
    }
    QFrame* panel = nullptr;

private:
    CounterContext& counter_;
};

// The panel as made so far (null before its first use).
QFrame* madePanel(const CounterContext& b)
{
    const auto* serials = dynamic_cast<const Serials*>(b.feature(QString::fromLatin1(kSerialFeature)));
    return serials ? serials->panel : nullptr;
}
// The panel, made on first use.
QFrame* panelOf(const CounterContext& b)
{
    // Null when the counter has no feature under this name, or has one of another class; the cast
    // checks both cases.
    auto* serials = dynamic_cast<Serials*>(b.feature(QString::fromLatin1(kSerialFeature)));
    if (!serials)
        return nullptr;
    serials->makePanels();
    return serials->panel;
}
template <class T>
T* inPanel(const CounterContext& b, const QString& name)
{
    // Looking up a widget builds the panel when it is not there yet. Code that must not cause
    // that, such as hidePanel and refreshSerialCounts, asks madePanel first.
    QFrame* panel = panelOf(b);
    return panel ? panel->findChild<T*>(name) : nullptr;
}
QLineEdit* serialCodeField(const CounterContext& b) { return inPanel<QLineEdit>(b, u"CodigoSerial"_s); }
QLabel* countLabel(const CounterContext& b, const QString& name) { return inPanel<QLabel>(b, name); }
QTableView* grid(const CounterContext& b) { return inPanel<QTableView>(b, u"DbgSerie"_s); }
ui::QueryGridModel* gridModel(const CounterContext& b) { return inPanel<ui::QueryGridModel>(b, u"SerialModel"_s); }

// The mode is known by its title text alone. A change to that title would send the dispatch
// branches of this panel down the counter's path.
bool dispatchMode(const CounterContext& b) { return b.modeTitle() == u"Expedição"_s; }

void warn(CounterContext& b, const QString& text, const QString& kind = u"OK"_s)
{
    ui::ShowMessageBox(nick(b, text), kAttention, kind, 0, ui::clRed);
}

// The text is shown as given, so callers that want the nickname pass it through nick themselves.
// An answer other than SIM counts as a refusal.
bool ask(CounterContext& b, const QString& text)
{
    return ui::ShowMessageBox(text, u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s;
}

void focusCode(CounterContext& b)
{
    if (QLineEdit* e = serialCodeField(b)) {
        e->clear();
        e->setFocus();
    }
}

// Stops the key: the focus back on the serial field, the event ended.
[[noreturn]] void stop(CounterContext& b)
{
    if (QLineEdit* e = serialCodeField(b))
        e->setFocus();
    // Callers rely on this not returning: the lines after a stop(b) are not reached. The panel's
    // keys and buttons run their handlers through ui::runGuarded or ui::guarded, so the abort ends
    // there.
    ui::quietAbort();
}

db::Query& list(CounterContext& b) { return b.saleSerials(); }

void reloadList(CounterContext& b)
{
    db::Query& q = list(b);
    // The grid model is loaded from this same result, so a grid row and a record of the query
    // match by position. SerieExcluirClick depends on that to find the serial selected.
    q.open(u"select * from serialtmp order by codigofornecedor"_s);
    if (ui::QueryGridModel* model = gridModel(b))
        model->load(q);
    ui::QueryGridModel* m = gridModel(b);
    QTableView* g = grid(b);
    if (m && g) {
        static const struct {
            const char* field;
            const char* title;
        } shown[] = {{"codigofornecedor", "Serial"}, {"codigo", "Código"}, {"descricao", "Descrição"},
                     {"unidade", "Und"}, {"qtde", "Qtde"}};
        // All columns are hidden first, then the five listed ones are shown and titled. A column
        // added to serialtmp therefore stays out of sight until it is named above.
        for (int c = 0; c < m->columnCount(); ++c)
            g->setColumnHidden(c, true);
        for (const auto& s : shown) {
            const int c = m->columnOf(QLatin1String(s.field));
            if (c < 0)
                continue;
            g->setColumnHidden(c, false);
            m->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(s.title), Qt::DisplayRole);
        }
        g->resizeColumnsToContents();
    }
    refreshSerialCounts(b);
}

// A query that fails gives 0, the same answer as an empty list. The condition is raw SQL, so
// callers quote their values before passing them.
int listCount(CounterContext& b, const QString& condition = {})
{
    db::Query q(&b.hub().Tmp);
    if (!q.open(u"select count(*) from serialtmp"_s + (condition.isEmpty() ? QString() : u" where "_s + condition)))
        return 0;
    return int(q.field(0).asInteger());
}

// The current sale item (empty texts when the sale has none).
QString itemText(CounterContext& b, const char* name)
{
    db::Query& it = b.saleItems();
    return it.isOpen() && !it.isEmpty() ? it.textOf(QString::fromLatin1(name)) : QString();
}

// Closing the query does not empty serialtmp. Rows already entered into the sale stay there with
// their mark, and callers that want the list empty delete it themselves beforehand.
void hidePanel(CounterContext& b)
{
    if (QFrame* panel = madePanel(b))
        panel->hide();
    list(b).close();
    b.focusEntry();
}

// Enter in the counter and cashier modes: a serial in stock joins the list.
void gatherSerial(CounterContext& b, const QString& serial)
{
    shell::HubContext& hub = b.hub();
    // The whole list is searched, including serials already entered into the sale, so one serial
    // cannot be gathered twice while its row is there.
    if (listCount(b, u"codigofornecedor="_s + db::quote(serial)) > 0) {
        warn(b, u", Sérial já foi Lançado, Verifique !!!"_s);
        focusCode(b);
        return;
    }
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    db::Query serie(&hub.ZivaraRede);
    if (!serie.open(u"select Codigo from serie where Empresa="_s + db::quote(company) + u" and CodigoBarra="_s
                    + db::quote(serial) + u" limit 1"_s)
        || serie.isEmpty()) {
        warn(b, u", Sérial não encontrado, Verifique !!!"_s);
        serialCodeField(b)->setFocus();
        return;
    }
    const QString code = serie.field(0).asString();
    db::Query product(&hub.ZivaraRede);
    // The serial gives just the product's code; description and unit come from estoque. Each row
    // gets qtde 1, so that sum(qtde) in SerieSairClick equals the number of serials. lancado is
    // not filled in, which SerieSairClick reads as not yet entered.
    if (product.open(u"select Codigo,Descricao,Unidade from estoque where Codigo="_s + db::quote(code)
                     + u" and Empresa="_s + db::quote(company) + u" limit 1"_s)
        && !product.isEmpty())
        hub.sql().ExecTmpSql(u"insert into serialtmp (codigofornecedor,codigo,descricao,unidade,qtde) values ("_s
                             + db::quote(serial) + u","_s + db::quote(product.field(0).asString()) + u","_s
                             + db::quote(product.field(1).asString()) + u","_s + db::quote(product.field(2).asString())
                             + u",1)"_s);
    reloadList(b);
    focusCode(b);
}

// Enter in the dispatch mode: the serial belongs to the current item.
void gatherDispatchSerial(CounterContext& b, const QString& serial)
{
    shell::HubContext& hub = b.hub();
    const QString code = itemText(b, "Codigo");
    // The label itself holds the limit: reloadList has it recomputed after each serial as the
    // item's quantity less the rows listed. With Qtde 3 and three serials listed it shows 0, and a
    // fourth is refused.
    if (shell::ParseIntegerText(countLabel(b, u"SerialLancar"_s)->text()) == 0) {
        warn(b,
               u", o máximo de seriais que podem ser lançado para o produto ["_s + itemText(b, "Descricao") + u"] "_s
                   + u" é ["_s + itemText(b, "Qtde") + u"] "_s,
               u"ERRO"_s);
        stop(b);
    }
    // Here the serial must be known in seriecp for the current item's product. gatherSerial goes
    // the other way: it looks in serie by company and learns the product from the serial.
    db::Query bought(&hub.ZivaraRede);
    if (!bought.open(u"select recno from seriecp where codigo="_s + db::quote(code) + u" and codigobarra="_s
                     + db::quote(serial) + u" limit 1"_s)
        || bought.isEmpty()) {
        warn(b,
               u", não existe serial de compra disponível para o produto ["_s + code + u"] "_s + u"serial ["_s
                   + serial + u"]"_s,
               u"ERRO"_s);
        stop(b);
    }
    // Product and serial are compared together, so the same serial text under another product is
    // not a duplicate.
    if (listCount(b, u"codigo="_s + db::quote(code) + u" and codigofornecedor="_s + db::quote(serial)) > 0) {
        warn(b, u", serial já está sendo utilizado nesta expedição, impossível duplicar !!!"_s, u"ERRO"_s);
        stop(b);
    }
    // The empty lancado marks the row as still to be transferred. Company and document number are
    // stored with it because SigaSerialClick copies them from the row into serievn.
    hub.sql().ExecTmpSql(u"insert into serialtmp (codigofornecedor,codigo,empresa,lancado,numero) values ("_s
                         + db::quote(serial) + u","_s + db::quote(code) + u","_s
                         + db::quote(dispatchCompany(b)) + u",'',"_s
                         + db::quote(shell::cfg::text(hub.settings, shell::cfg::NumeroDocumento)) + u")"_s);
    reloadList(b);
    focusCode(b);
}

void openScreen(CounterContext& b, const QString& key)
{
    shell::ScreenRequest request{b.hub(), key, {}, &b.counterWindow()};
    // The screen is opened modeless, and BtSerieClick returns right after asking for it. Once the
    // customer or seller is chosen, the serial button has to be pressed again.
    request.modeless = true;
    shell::Screens::open(request);
}

// One filter serves both the serial field and the grid. Enter pressed on the grid therefore also
// submits the text of the serial field, not the selected row. The filter is a child of the counter
// window and keeps a reference to the counter, which must outlive it.
class SerialKeys : public QObject {
public:
    explicit SerialKeys(CounterContext& b) : QObject(&b.counterWindow()), b_(b) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The guard ends an abort raised by stop() inside the handler, so the filter still
            // returns true and the key goes no further.
            ui::runGuarded([this] { CodigoSerialEnter(b_); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            ui::runGuarded([this] { SerieSairClick(b_); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CounterContext& b_;
};

} // namespace

void refreshSerialCounts(CounterContext& b)
{
    // A panel not made yet shows the counts when it is (its list is read then).
    if (!madePanel(b))
        return;
    QLabel* total = countLabel(b, u"SerialTotal"_s);
    QLabel* left = countLabel(b, u"SerialLancar"_s);
    if (!total || !left || !b.hasSaleData())
        return;
    // The quantity is that of the current sale item, while the count covers the whole list. An
    // item with Qtde 5 and two serials listed shows 5 and 3. In the dispatch mode the second
    // number is the limit gatherDispatchSerial checks.
    const double quantity = shell::ParseFloatText(itemText(b, "Qtde"));
    total->setText(shell::FormatGeneral(quantity));
    left->setText(shell::FormatGeneral(quantity - listCount(b)));
}

void BtSerieClick(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    // Outside the dispatch mode a sale needs its customer and then its seller before serials are
    // taken; the first one missing opens its screen and ends the click.
    if (!dispatchMode(b)) {
        if (b.customerName().trimmed().isEmpty()) {
            openScreen(b, u"TBalcao.VerClienteClick"_s);
            return;
        }
        if (b.sellerName().trimmed().isEmpty()) {
            openScreen(b, u"TBalcao.VendedorClick"_s);
            return;
        }
    } else {
        db::Query& it = b.saleItems();
        if (!it.isOpen() || it.isEmpty()) {
            warn(b, u", não existe nota de expedição para lançar serial !!!"_s, u"ERRO"_s);
            b.focusSaleGrid();
            return;
        }
        // Serials of this item already recorded in serievn join the list marked '*'. They then
        // count against the item's quantity, cannot be deleted on the panel and are not
        // transferred again. With an empty list, Qtde 4 and one serial recorded, three remain to
        // be entered.
        db::Query left(&hub.ZivaraRede);
        if (left.open(u"select codigo,codigobarra,numero from serievn where empresa="_s
                      + db::quote(itemText(b, "Empresa")) + u" and numero="_s
                      + db::quote(shell::cfg::text(hub.settings, shell::cfg::NumeroDocumento)) + u" and codigo="_s
                      + db::quote(itemText(b, "Codigo"))))
            for (left.first(); !left.eof(); left.next())
                hub.sql().ExecTmpSql(u"insert into serialtmp (Numero,Empresa,codigo,lancado,codigofornecedor)  VALUES ("_s
                                     + db::quote(left.field(2).asString()) + u","_s + db::quote(itemText(b, "Empresa"))
                                     + u","_s + db::quote(left.field(0).asString()) + u",'*',"_s
                                     + db::quote(left.field(1).asString()) + u")"_s);
    }
    reloadList(b);
    if (QFrame* panel = panelOf(b))
        b.showPanel(*panel);
    focusCode(b);
}

void CodigoSerialEnter(CounterContext& b)
{
    // Spaces around the code are dropped, so that a blank reading merely keeps the focus and
    // reaches neither gathering function.
    const QString serial = serialCodeField(b)->text().trimmed();
    if (serial.isEmpty()) {
        serialCodeField(b)->setFocus();
        return;
    }
    if (dispatchMode(b))
        gatherDispatchSerial(b, serial);
    else
        gatherSerial(b, serial);
}

void SerieSairClick(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    if (listCount(b) == 0) {
        hidePanel(b);
        return;
    }
    // lancado tells the state of a row: null or empty is still pending, 'S' has been entered into
    // the sale, and '*' was read back from serievn.
    const QString notEntered = u"(lancado is null or lancado='')"_s;
    if (dispatchMode(b)) {
        // The question comes up for pending rows alone; with nothing but '*' rows the panel closes
        // at once. A refusal stops here, with the list and panel untouched. The delete below
        // empties the scratch list and leaves serievn as it is.
        if (listCount(b, notEntered) > 0
            && !ask(b, nick(b, u", os seriais ainda não foram transferidos se você sair agora todos serão apagados, confirma ?"_s)))
            stop(b);
        hub.sql().ExecTmpSql(u"delete from serialtmp"_s);
        hidePanel(b);
        return;
    }
    // One sale line per product, with the count of its serials.
    struct Line {
        QString code;
        qint64 quantity;
    };
    // The groups are copied out before any line is entered, because the loop below updates the
    // same table. Pending rows have no registro yet, so each product makes one group, ordered by
    // its lowest recno. Two serials of product 10 followed by one of product 20 give {10, 2} and
    // {20, 1}.
    std::vector<Line> lines;
    {
        db::Query q(&hub.Tmp);
        if (q.open(u"select codigo,sum(qtde) as qtde from serialtmp where "_s + notEntered
                   + u" group by codigo,registro order by min(recno)"_s))
            for (q.first(); !q.eof(); q.next())
                lines.push_back({q.field(0).asString(), q.field(1).asInteger()});
    }
    if (!lines.empty()) {
        if (!ask(b, nick(b, u", os seriais serão lançados na venda agora concorda ?"_s)))
            stop(b);
        QLineEdit* sender = serialCodeField(b);
        // The highest recno before and after an entry shows whether item entry really added a
        // line, since enterCodeFrom's outcome is not looked at here.
        auto lastRow = [&hub] {
            db::Query q(&hub.ZivaraLocal);
            return q.open(u"select max(recno) from itbalcao"_s) && !q.isEmpty() ? q.field(0).asInteger() : 0;
        };
        for (const Line& line : lines) {
            const qint64 before = lastRow();
            // The quantity goes in first, then the code it applies to, just as they would be
            // typed: "*2" and then "10" for two serials of product 10. Swapping the two calls
            // would leave the code without its quantity.
            b.enterCodeFrom(*sender, u"*"_s + QString::number(line.quantity));
            b.enterCodeFrom(*sender, line.code);
            // The product's serials point at the sale line just entered.
            const qint64 row = lastRow();
            // When no new line appeared, the product's serials stay pending and are offered again
            // the next time the panel is left. The test on registro keeps serials tied to an
            // earlier line of the same product from being moved to this one.
            if (row > before)
                hub.sql().ExecTmpSql(u"update serialtmp set lancado='S',registro="_s + db::quote(QString::number(row))
                                     + u" where codigo="_s + db::quote(line.code) + u" and registro is null"_s);
        }
        b.saleRowChanged();
    }
    hidePanel(b);
}

void SigaSerialClick(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    if (listCount(b) == 0) {
        warn(b, u", não existem seriais para transferir, Verifique !!!"_s);
        stop(b);
    }
    db::Query& it = b.saleItems();
    // Rows marked '*' are left out, as they are in serievn already; inserting them again would
    // record the same serial twice.
    db::Query rows(&hub.Tmp);
    if (rows.open(u"select recno,numero,empresa,codigo,codigofornecedor from serialtmp where lancado is null or lancado=''"_s))
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString code = rows.field(3).asString(), serial = rows.field(4).asString();
            hub.sql().ExecNetworkSql(u"insert into serievn (Numero,Empresa,codigo,codigobarra)  VALUES ("_s
                                     + db::quote(rows.field(1).asString()) + u","_s + db::quote(rows.field(2).asString())
                                     + u","_s + db::quote(code) + u","_s + db::quote(serial) + u")"_s);
            // The serial leaves the stock of serials once it is recorded on the note, so
            // gatherSerial will no longer find it there.
            hub.sql().ExecNetworkSql(u"delete from serie where codigo="_s + db::quote(code) + u" and codigobarra="_s
                                     + db::quote(serial));
            // Altura counts the serials transferred for the current sale item, and the loop does
            // not move to another item. With Qtde 3 and Altura at 2, this row brings the count to
            // 3 and Checado becomes OK; below the full quantity Checado is not touched.
            if (it.isOpen() && !it.isEmpty()) {
                it.edit();
                const double count = it.fieldByName(u"Altura"_s).asFloat() + 1;
                it.fieldByName(u"Altura"_s).setAsFloat(count);
                if (it.fieldByName(u"Qtde"_s).asFloat() == count)
                    it.fieldByName(u"Checado"_s).setAsString(u"OK"_s);
                it.post();
            }
            hub.sql().ExecTmpSql(u"delete from serialtmp where recno="_s + db::quote(rows.field(0).asString()));
        }
    // This clears what the loop did not take, namely the '*' rows brought in for display when the
    // panel opened. They are read from serievn again at the next opening.
    hub.sql().ExecTmpSql(u"delete from serialtmp"_s);
    hidePanel(b);
    b.refreshSaleGrid();
}

void SerieExcluirClick(CounterContext& b)
{
    db::Query& q = list(b);
    QTableView* g = grid(b);
    if (!q.isOpen() || q.isEmpty())
        stop(b);
    // Grid rows count from 0 and the query's records from 1, so the first row becomes record 1.
    // With no row selected, the query's current record is the one taken.
    if (g && g->currentIndex().isValid())
        q.moveTo(g->currentIndex().row() + 1);
    const QString entered = q.textOf(u"lancado"_s);
    // A serial already tied to a sale line must go with that line. Deleting it here would leave
    // the line's quantity higher than the number of its serials.
    if (!dispatchMode(b) && entered == u"S"_s) {
        ui::ShowMessageBox(u"Não é possível excluir um Serial já lançado na Venda, será necessário fazer a exclusão do ítem na Venda !!!"_s,
                           kAttention, u"ERRO"_s, 0, ui::clRed);
        stop(b);
    }
    if (dispatchMode(b) && entered == u"*"_s) {
        ui::ShowMessageBox(u"Não é possível excluir um Serial já lançado na Venda, será necessário fazer a exclusão pela movimentação de Estoque !!!"_s,
                           kAttention, u"ERRO"_s, 0, ui::clRed);
        stop(b);
    }
    if (ask(b, u"Deseja realmente excluir o Serial [ "_s + q.textOf(u"CodigoFornecedor"_s) + u" ] ?"_s))
        q.remove();
    // The reload runs after a refusal too; it rebuilds the grid and both counts from the table.
    reloadList(b);
    serialCodeField(b)->setFocus();
}

namespace {

bool rangeAllowed(shell::HubContext& hub, long long first, long long last)
{
    // Both ends are included: 100 to 104 is five codes. A last code below the first passes this
    // test, and the loop in enterSerialRange then makes no turn.
    if (last - first + 1 <= kMaxSerialRange)
        return true;
    ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", a Faixa de Seriais tem mais de "_s
                           + QString::number(kMaxSerialRange) + u" Códigos, Verifique !!!"_s,
                       kAttention, u"OK"_s, 0, ui::clRed);
    return false;
}

} // namespace

void LancarSerial(CounterContext& b, const QString& first, const QString& last)
{
    // CounterBatch lends the counter the host interface, so the range loop is written once,
    // against BatchEntryHost.
    CounterBatch host(b);
    enterSerialRange(host, first, last);
}

// Only the button is made here; the serial panel waits for its first use. The feature keeps a
// reference to the counter and must not outlive it. Without sale data the button is placed but not
// connected, so pressing it does nothing.
std::unique_ptr<CounterFeature> installSerials(CounterContext& b)
{
    auto feature = std::make_unique<Serials>(b);
    // The button, alone in its panel (the panel is what a mode shows).
    QFrame* buttonPanel = ui::panel(&b.counterWindow(), u"PnExibirSerie"_s);
    QPushButton* serieButton = ui::button(buttonPanel, u"BtSerie"_s, u"Lançar Número de Série"_s, Qt::NoFocus);
    {
        using namespace ui::layout;
        Row{Margins{}, serieButton}.attachTo(buttonPanel);
    }
    b.placeInLayout(u"featureButtons"_s, *buttonPanel);
    if (b.hasSaleData())
        QObject::connect(serieButton, &QPushButton::clicked, serieButton, ui::guarded([&b] { BtSerieClick(b); }));
    return feature;
}

// The panel must come with a QVBoxLayout already set, since the cast below is not checked. The
// object names given here are how inPanel finds the widgets again, so renaming one means changing
// its lookup as well.
void buildSerialPanel(CounterContext& b, QFrame& panel)
{
    auto* layout = static_cast<QVBoxLayout*>(panel.layout());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Serial"_s));
    auto* code = new QLineEdit;
    code->setObjectName(u"CodigoSerial"_s);
    code->setMinimumWidth(220);
    top->addWidget(code, 1);
    layout->addLayout(top);
    auto* view = new QTableView;
    view->setObjectName(u"DbgSerie"_s);
    // The view is the model's parent, which both frees the model with the view and lets findChild
    // reach it from the panel. setModel alone would do neither.
    auto* model = new ui::QueryGridModel(view);
    model->setObjectName(u"SerialModel"_s);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setMinimumSize(520, 200);
    layout->addWidget(view, 1);
    auto* counts = new QHBoxLayout;
    auto count = [&](const QString& name, const QString& caption) {
        counts->addWidget(new QLabel(caption));
        auto* l = new QLabel(u"0"_s);
        l->setObjectName(name);
        l->setMinimumWidth(50);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        counts->addWidget(l);
    };
    count(u"SerialTotal"_s, u"Quantidade:"_s);
    count(u"SerialLancar"_s, u"A Lançar:"_s);
    counts->addStretch(1);
    auto button = [&](const QString& name, const QString& caption) {
        auto* bt = new QPushButton(caption);
        bt->setObjectName(name);
        counts->addWidget(bt);
        return bt;
    };
    QPushButton* go = button(u"SigaSerial"_s, u"Efetivar"_s);
    QPushButton* del = button(u"SerieExcluir"_s, u"Excluir"_s);
    QPushButton* out = button(u"SerieSair"_s, u"Esc"_s);
    layout->addLayout(counts);
    auto* keys = new SerialKeys(b);
    code->installEventFilter(keys);
    view->installEventFilter(keys);
    // The buttons take no focus from the handlers' point of view: those that stay on the panel put
    // it back on the serial field themselves. The guard is what ends the abort of stop().
    QObject::connect(go, &QPushButton::clicked, go, ui::guarded([&b] { SigaSerialClick(b); }));
    QObject::connect(del, &QPushButton::clicked, del, ui::guarded([&b] { SerieExcluirClick(b); }));
    QObject::connect(out, &QPushButton::clicked, out, ui::guarded([&b] { SerieSairClick(b); }));
}

} // namespace pos::internal

namespace pos {

void enterSerialRange(BatchEntryHost& host, const QString& first, const QString& last)
{
    // The last code is cut to its first 20 characters before it is read as a number; the first one
    // is read whole.
    const qint64 from = shell::ParseIntegerText(first), to = shell::ParseIntegerText(last.left(20));
    if (!internal::rangeAllowed(host.hub(), from, to))
        return;
    host.setInternalEntry(true);
    // The flag is cleared by the destructor as well, so an exception that leaves the loop cannot
    // keep the host in internal entry.
    struct Reset {
        BatchEntryHost& host;
        ~Reset() { host.setInternalEntry(false); }
    } reset{host};
    // Numbers are padded with zeros to the length of the first code, which keeps the leading zeros
    // a serial is stored with. From "0098" to "0101" the codes entered are 0098, 0099, 0100 and
    // 0101.
    for (qint64 n = from; n <= to; ++n) {
        // A code that item entry refuses does not stop the ones after it.
        ui::runGuarded([&] { host.enterCode(shell::FormatZeroPadded(n, int(first.size()))); });
    }
    // The flag has to be off before the totals are recounted, and the destructor would clear it
    // only after that. Its second clearing sets the same value again.
    host.setInternalEntry(false);
    host.recountTotals();
}

} // namespace pos
