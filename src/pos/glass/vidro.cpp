// The glass pieces of a sale: the rules of the scratch rows of `vidro` (the
// product, its price per square metre, the areas to cut and to charge) and
// the grid they are typed into.
#include "pos/glass/vidro.h"
#include "pos/common/counterhelpers.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/common/counterdata.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <iterator>
#include <vector>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// The grid's columns: field of `vidro`, title, whether it can be typed into.
struct GlassColumn {
    // Matched without regard to case by glassColumnOf, so the rules may write "Altura" where this
    // holds "altura".
    const char* field;
    const char* title;
    // False for the values worked out by the rules; editGlassCell drops text typed for such a
    // column.
    bool typed;
    // Shown with two decimals by glassText.
    bool money;
};
// The position in this table is the column number in the grid. The alignment test and the widths
// in installGlassGrid go by that position, so a column added or moved here has to be matched
// there.
const GlassColumn kGlassColumns[] = {{"qtde", "Qtde", true, false},
                                     {"codigo", "Código [ F2 ]", true, false},
                                     {"descricao", "Descrição [ F2 ]", false, false},
                                     {"altura", "Altura", true, false},
                                     {"largura", "Largura", true, false},
                                     {"cobrar", "M Quadrado", false, true},
                                     {"base", "R$ Unitário", false, true},
                                     {"total", "R$ Total", false, true}};
constexpr int kGlassColumnCount = int(std::size(kGlassColumns));

// A linear search without regard to case: "Altura" gives 3. Fields the rules use but the grid does
// not show, such as "Unitario" and "Cortar", give -1, so callers check before indexing the table.
int glassColumnOf(const QString& field)
{
    for (int c = 0; c < kGlassColumnCount; ++c)
        if (field.compare(QLatin1String(kGlassColumns[c].field), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

namespace {

double requiredNumber(const db::Query& q, const char* field) { return q.fieldByName(QLatin1String(field)).asFloat(); }

void selectColumn(CounterContext& counter, const char* field)
{
    QTableView* grid = glassPanel(counter).DbgVidro;
    db::Query& v = pieces(counter);
    // recNo counts from 1 and the grid from 0; the lower bound keeps row 0 when recNo is 0.
    const int row = std::max(0, v.recNo() - 1);
    grid->setCurrentIndex(grid->model()->index(row, glassColumnOf(QLatin1String(field))));
    grid->setFocus(Qt::OtherFocusReason);
}

// The rounding code of a product ("10", "5", "05" or anything else).
QString roundingCode(CounterContext& counter, const QString& code)
{
    // The key is a pair: field names and values are both joined by semicolons and must stay in the
    // same order, product code first and company second.
    shell::HubContext& hub = counter.hub();
    return hub
        .sql().LookupFieldValue(u"estoque"_s, hub.ZivaraRede, u"Codigo;Empresa"_s,
                                code + u";"_s + shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao), u"estoqueextra3"_s)
        .trimmed();
}

// The cell editor: a dot is typed as a comma.
class GlassDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // Editors that are not line edits are left as they come.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString& t) {
                if (t.contains(QLatin1Char('.'))) {
                    // setText puts the cursor at the end, so the position is kept and restored.
                    // One character replaces one, so the position still fits. setText does not
                    // emit textEdited, so this handler does not call itself.
                    const int at = line->cursorPosition();
                    line->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
                    line->setCursorPosition(at);
                }
            });
        return w;
    }
};

ui::QueryGridModel* modelOf(CounterContext& counter)
{
    QTableView* grid = glassPanel(counter).DbgVidro;
    // The cast relies on installGlassGrid having put a QueryGridModel on the grid. Before that the
    // grid has no model and the result is null, which refreshGlassGrid checks.
    return grid ? static_cast<ui::QueryGridModel*>(grid->model()) : nullptr;
}

// How a piece's value reads in the grid.
QString glassText(const GlassColumn& c, const db::Field& f)
{
    // A value not filled in yet reads as blank, not as zero.
    if (f.isNull() || f.asString().isEmpty())
        return {};
    if (c.money)
        return shell::FormatNumberText(f.asFloat(), 2);
    if (QLatin1String(c.field) == "codigo"_L1 || QLatin1String(c.field) == "descricao"_L1)
        return f.asString();
    return shell::FormatGeneral(f.asFloat());
}

} // namespace

GlassMeasure measureGlass(const QString& roundingCode, double height, double width, double pieces, double pricePerM2)
{
    // Example with code "10", height 1.95, width 0.52, 2 pieces at 100: the measures round to 2.0
    // and 0.6, the height is then charged as 2.2, so cortar is 1.95 x 0.52 x 2 = 2.028, cobrar 2.2
    // x 0.6 x 2 = 2.64 and base 2.2 x 0.6 x 100 = 132.
    GlassMeasure m;
    const QString code = roundingCode.trimmed();
    // Stays null for any other code, and then the measures are charged as typed.
    double (*up)(double) = nullptr;
    if (code == u"10"_s)
        up = shell::RoundUpToTenths;
    else if (code == u"5"_s || code == u"05"_s)
        up = shell::RoundUpToTwentieths;
    double h = height, w = width;
    if (up) {
        h = up(height);
        w = up(width);
        // Taken before the whole-sheet step, so the centre field shows 2.0 for a height of 1.95
        // although 2.2 is charged. That step tests the typed height, with both limits excluded,
        // and applies only under a rounding code.
        m.shownHeight = h;
        m.shownWidth = w;
        // The band just short of a whole sheet is charged as the sheet.
        if (height > 1.91 && height < 2.2)
            h = 2.2;
    } else {
        m.shownHeight = height;
        m.shownWidth = width;
    }
    // The area to cut uses the typed measures, never the rounded ones.
    m.cortar = height * width * pieces;
    m.cobrar = h * w * pieces;
    // The price of a single piece: the number of pieces is left out here and comes in through
    // cobrar when the total is made.
    m.base = h * w * pricePerM2;
    return m;
}

// ------------------------------------------------------------ rules of a piece

void VidroAfterInsert(CounterContext& counter)
{
    db::Query& v = pieces(counter);
    v.fieldByName(u"Qtde"_s).setAsFloat(1);
    // A new row repeats the product of the last piece posted; before the first post there is none
    // and the code stays for the user to type.
    if (!TCaixaDb::LastGlassCode.isEmpty()) {
        v.fieldByName(u"Codigo"_s).setAsString(TCaixaDb::LastGlassCode);
        VidrocodigoValidate(counter);
    }
    // Comes after the code's rule, which writes the product's own description and would overwrite
    // this one.
    if (!TCaixaDb::LastGlassDescription.isEmpty())
        v.fieldByName(u"Descricao"_s).setAsString(TCaixaDb::LastGlassDescription);
}

// Fills description and unit price from the product's row. When the product is not found or the
// query fails, the row in edit is cancelled and quietAbort leaves by exception, so a caller's
// later steps do not run.
void VidrocodigoValidate(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    db::Query& v = pieces(counter);
    const QString code = v.fieldByName(u"Codigo"_s).asString().trimmed();
    db::Query& product = counter.workDataset(u"Estoque"_s);
    if (!hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                     u"select * from estoque where codigo="_s + db::quote(code) + u" and empresa="_s
                                         + db::quote(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao)) + u" limit 1"_s,
                                     false)
        || product.isEmpty()) {
        ui::ShowMessageBox(nick(counter, u", Produto não encontrado !!!"_s), u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        // Cancelled before the grid is refreshed, so that the grid shows the rows without the
        // refused change.
        v.cancel();
        refreshGlassGrid(counter);
        glassPanel(counter).DbgVidro->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    v.fieldByName(u"Descricao"_s).setAsString(product.fieldByName(u"DESCRICAO"_s).asString());
    // The chosen price comes back through the PrecoEscolhido setting, which the next line reads,
    // so the two must stay together. A negative list index counts as list 0.
    hub.prices().ChoosePrice(product, QString::number(std::max(0, counter.priceListIndex())));
    v.fieldByName(u"Unitario"_s).setAsFloat(shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::PrecoEscolhido)));
}

// Recalculates both areas and the piece price from the row as it stands, whichever measure was
// typed. The field name only decides what the centre field shows.
void CortarValidate(CounterContext& counter, const QString& field)
{
    db::Query& v = pieces(counter);
    const QString code = roundingCode(counter, v.fieldByName(u"Codigo"_s).asString().trimmed());
    const double height = requiredNumber(v, "Altura"), width = requiredNumber(v, "Largura");
    const GlassMeasure m = measureGlass(code, height, width, requiredNumber(v, "Qtde"), requiredNumber(v, "Unitario"));
    v.fieldByName(u"Cortar"_s).setAsFloat(m.cortar);
    v.fieldByName(u"Cobrar"_s).setAsFloat(m.cobrar);
    v.fieldByName(u"Base"_s).setAsFloat(m.base);
    // A change of quantity leaves the centre field as it was.
    const QString f = field.toLower();
    if (f == u"altura"_s)
        glassPanel(counter).EdCentro->setText(shell::FormatGeneral(m.shownHeight));
    else if (f == u"largura"_s)
        glassPanel(counter).EdCentro->setText(shell::FormatGeneral(m.shownWidth));
}

void VidroBeforePost(CounterContext& counter)
{
    db::Query& v = pieces(counter);
    // A blank code gives up the whole row, whereas a zero height or width below keeps it and puts
    // the grid on the cell to correct.
    if (v.fieldByName(u"Codigo"_s).asString().trimmed().isEmpty()) {
        ui::ShowMessageBox(nick(counter, u", Código do Produto não pode ficar em Branco !!!"_s), u"Alerta"_s, u"ERRO"_s,
                           0, ui::clRed);
        v.cancel();
        refreshGlassGrid(counter);
        glassPanel(counter).DbgVidro->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    if (requiredNumber(v, "Altura") == 0) {
        ui::ShowMessageBox(nick(counter, u", Altura não pode ficar zerada !!!"_s), u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        selectColumn(counter, "altura");
        ui::quietAbort();
    }
    if (requiredNumber(v, "Largura") == 0) {
        ui::ShowMessageBox(nick(counter, u", Largura não pode ficar zerada !!!"_s), u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
        selectColumn(counter, "largura");
        ui::quietAbort();
    }
    // Worked out only once the checks have passed. With 2.64 charged at 100 the total is 264,
    // which is the piece price of 132 times 2 pieces.
    v.fieldByName(u"Total"_s).setAsFloat(requiredNumber(v, "Cobrar") * requiredNumber(v, "Unitario"));
}

void VidroAfterPost(CounterContext& counter)
{
    db::Query& v = pieces(counter);
    // Read by VidroAfterInsert to start the next row; being set after the post, a refused or
    // cancelled piece does not change them.
    TCaixaDb::LastGlassCode = v.fieldByName(u"Codigo"_s).asString();
    TCaixaDb::LastGlassDescription = v.fieldByName(u"Descricao"_s).asString();
}

bool editGlassCell(CounterContext& counter, int row, const QString& field, const QString& text)
{
    if (!counter.hasSaleData())
        return false;
    // The rules refuse by quietAbort, which runGuarded stops here and turns into the result. The
    // plain returns inside leave without an abort, so ignored text is not a refusal.
    return ui::runGuarded([&] {
        db::Query& v = pieces(counter);
        if (!v.isOpen())
            return;
        const int column = glassColumnOf(field);
        // The -1 test must come first, as it guards the table index.
        if (column < 0 || !kGlassColumns[column].typed)
            return;  // typed text dropped
        // The grid's row counts from 0 and the dataset's from 1. The dataset moves only when it
        // stands on another row.
        if (v.recNo() != row + 1 && !v.moveTo(row + 1))
            return;
        // A row already being inserted or edited keeps its state.
        if (v.state() == db::DatasetState::Browse)
            v.edit();
        const QString f = field.toLower();
        if (f == u"codigo"_s) {
            v.fieldByName(u"Codigo"_s).setAsString(text.trimmed().toUpper());
            VidrocodigoValidate(counter);
        } else {
            // Stored before the rule runs, because CortarValidate reads the measures from the row
            // and not from the text.
            v.fieldByName(field).setAsFloat(shell::ParseFloatText(text));
            CortarValidate(counter, f);
        }
    });
}

void installGlassGrid(CounterContext& counter, QTableView* grid)
{
    // The rows as texts, the row in edit as typed.
    auto* model = new ui::QueryGridModel(grid);
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < kGlassColumnCount; ++i) {
        // A reference into the constant table, which outlives this function, so the text function
        // below may hold it.
        const GlassColumn& g = kGlassColumns[i];
        columns.push_back({.field = QLatin1String(g.field),
                           .title = QString::fromUtf8(g.title),
                           .editable = g.typed,
                           .alignment = int((i == 1 || i == 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter),
                           .text = [&g](const db::Field& f) { return glassText(g, f); }});
    }
    // The model and the dataset events keep this bare pointer, so the counter must outlive their
    // use.
    CounterContext* owner = &counter;
    model->bind([owner] { return &pieces(*owner); });
    model->setColumns(std::move(columns));
    model->setCellEditor([owner](int row, const QString& field, const QString& text) {
        const bool ok = editGlassCell(*owner, row, field, text);
        // Runs after a refusal too, since the rule may have cancelled the row; after a success it
        // brings in the calculated columns.
        refreshGlassGrid(*owner);
        return ok;
    });
    // A refused piece has put the grid where the typing goes on.
    model->setRefusalEndsEvent(true);
    // Set before the widths below: the header has no columns to size until the model is there.
    grid->setModel(model);
    grid->setItemDelegate(new GlassDelegate(grid));
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    // One width for each entry of kGlassColumns, in its order; the loop reads as many as that
    // table has.
    const int widths[] = {45, 75, 200, 65, 65, 85, 85, 85};
    for (int c = 0; c < kGlassColumnCount; ++c)
        grid->setColumnWidth(c, widths[c]);
    // The same dataset that pieces() returns, so rows added or posted from anywhere go through
    // these rules.
    db::QueryEvents& e = counter.workDataset(u"Vidro"_s).events;
    CounterContext* c = &counter;
    e.afterInsert = [c](db::Query&) { VidroAfterInsert(*c); };
    e.beforePost = [c](db::Query&) { VidroBeforePost(*c); };
    e.afterPost = [c](db::Query&) { VidroAfterPost(*c); };
}

void refreshGlassGrid(CounterContext& counter)
{
    // When the number of rows holds the grid keeps its cell; otherwise the
    // current row is the dataset's, in the column the grid was on.
    ui::QueryGridModel* m = modelOf(counter);
    if (!m)
        return;
    QTableView* grid = glassPanel(counter).DbgVidro;
    // Read before the refresh, which may lose the current cell.
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    db::Query& v = pieces(counter);
    if (m->refresh() && v.isOpen() && v.recNo() > 0)
        grid->setCurrentIndex(m->index(v.recNo() - 1, column));
}

} // namespace pos::internal
