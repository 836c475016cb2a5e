// The document screen's serial panel: the serial numbers of the current
// line, typed or scanned one after the other, or made in one run from a
// starting number.
#include "stock/movement/screen/serials.h"
#include "stock/movement/screen/panelkeys.h"
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

// Lets the user list, enter, generate and delete the serial numbers of the document's current
// line. open() loads the SerieCp dataset for that line and sets the module's counters; the grid
// model and the row actions then share that one dataset, so its cursor and editing state decide
// what an action does. Rows are stored through save(), which enter(), leave() and generate() also
// call, and a QuietAbort rethrown there stops the caller too. Grid rows count from 0 and dataset
// records from 1, hence the repeated +1 and -1. suggest() fills the inputs that generate() later
// reads.
QString nextSerial(const QString& highest)
{
    // The text is expected to hold digits alone, as the query in suggest() ensures; any other
    // character would simply be moved on to the next character code.
    QString digits = highest.trimmed();
    if (digits.isEmpty())
        return u"000001"_s;
    // Counted on the digits themselves: a serial longer than any integer
    // still gets its successor.
    int i = int(digits.size()) - 1;
    // Adds one from the right, as on paper: a 9 becomes 0 and carries on, the first other digit
    // goes up by one and ends the loop. "0099" becomes "0100", keeping its leading zero.
    for (; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        digits[i] = u'0';
    }
    // The index falls below zero only when every digit was a 9, so the carry needs a new place:
    // "999" has become "000" and leaves as "1000".
    if (i < 0)
        digits.prepend(u'1');
    return digits;
}

SerialPanel::SerialPanel(DocumentContext& screen) : screen_(screen)
{
    using namespace ui::layout;
    panel_ = ui::panel(&screen_.documentWindow(), u"PnSerie"_s);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    QLabel* title = ui::label(panel_, u"LbSerie"_s, u"Número de Série"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // These fields only show values that open() and showCounts() write, so they take no focus and
    // Tab passes them by.
    const auto readOnly = [&](const char* name, int width) {
        QLineEdit* e = ui::edit(panel_, QString::fromLatin1(name), width);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(u"background:%1"_s.arg(ui::toQColor(ui::clSilver).name()));
        return e;
    };
    product_ = readOnly("EdProduto", 360);
    maximum_ = readOnly("QtdeMaxima", 60);
    posted_ = readOnly("QtLancado", 60);
    remaining_ = readOnly("QtResta", 60);
    size_ = ui::edit(panel_, u"TamanhoSerial"_s, 40);
    start_ = ui::edit(panel_, u"CodigoInicial"_s, 120);
    count_ = ui::edit(panel_, u"QtdeRequerida"_s, 50);

    grid_ = new QTableView(panel_);
    grid_->setObjectName(u"DbgSerie"_s);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->verticalHeader()->setFixedWidth(12);
    grid_->setMinimumSize(460, 200);
    model_ = new ui::QueryGridModel(grid_);
    model_->bind(screen_.documentModule().dataset(u"SerieCp"_s), {{.field = u"CODIGOBARRA"_s, .title = u"Código Barra"_s, .editable = true},
                                                    {.field = u"EMPRESA"_s, .title = u"Empresa"_s}});
    model_->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
        // While a row is being edited the text goes to that pending record, whatever row was
        // passed in. Otherwise the dataset is first brought to the edited row, and a failed move
        // rejects the text before any record is touched.
        if (!editing(s) && row != s.recNo() - 1 && !s.moveTo(row + 1))
            return false;
        if (!editing(s))
            s.edit();  // refused by the module: a stored serial is deleted, never changed
        screen_.documentModule().setFieldText(s, field, text);
        model_->refreshCurrent();
        return true;
    });
    grid_->setModel(model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, 260);
    QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, panel_,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
                // A pending row keeps the dataset where it is, so selecting another row does not
                // move away from unsaved text. The comparison with recNo() also stops the
                // selection set by the panel itself from causing a second move.
                if (!current.isValid() || !s.isOpen() || current.row() == s.recNo() - 1 || editing(s))
                    return;
                ui::runGuarded([&] { s.moveTo(current.row() + 1); });
            });
    // A serial typed into its cell and confirmed with Enter is saved at
    // once and the next row waits, so that a scanner can read one after
    // the other.
    QObject::connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, panel_,
            [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                // The views share their delegate: only this grid's editor.
                if (hint == QAbstractItemDelegate::SubmitModelCache && editor && editor->parentWidget() == grid_->viewport())
                    QMetaObject::invokeMethod(panel_, [this] { ui::runGuarded([this] { enter(); }); }, Qt::QueuedConnection);
            });

    // The buttons take no focus, so a click leaves the keyboard in the grid or input where it was.
    // Each action runs inside runGuarded, since save() and remove() can throw out of the click
    // handler.
    const auto button = [&](const char* name, const QString& caption, void (SerialPanel::*run)()) {
        QPushButton* b = ui::button(panel_, QString::fromLatin1(name), caption, Qt::NoFocus);
        QObject::connect(b, &QPushButton::clicked, panel_, [this, run] { ui::runGuarded([this, run] { (this->*run)(); }); });
        return b;
    };
    QPushButton* incluir = button("SerieIncluir", u"Incluir"_s, &SerialPanel::add);
    QPushButton* excluir = button("SerieExcluir", u"Excluir"_s, &SerialPanel::remove);
    delete_ = excluir;
    QPushButton* salvar = button("SerieSalvar", u"Salvar"_s, &SerialPanel::save);
    QPushButton* sair = button("SerieSair", u"Esc"_s, &SerialPanel::leave);
    QPushButton* sugestao = button("BtSerieSugestao", u"Sugestão"_s, &SerialPanel::suggest);
    sugestao->setToolTip(u"Sugeris o próximo número de série"_s);
    QPushButton* siga = button("SigaGeraBarra", u"Siga"_s, &SerialPanel::generate);

    const auto caption = [&](const char* name, const char* text) {
        return ui::label(panel_, QString::fromLatin1(name), QString::fromUtf8(text));
    };
    Column{Margins{6, 6, 6, 6},
           Spacing{4},
           title,
           Row{Spacing{4}, product_, Stretch{}},
           Row{Spacing{4}, caption("LbQtdeMaxima", "Qtde máxima"), maximum_, caption("LbQtLancado", "Lançado"), posted_,
               caption("LbQtResta", "Resta"), remaining_, Stretch{}},
           grid_,
           Row{Spacing{4}, incluir, excluir, salvar, Stretch{}, sair},
           Row{Spacing{4}, caption("LbTamanhoSerial", "Tamanho"), size_, caption("LbCodigoInicial", "Código Inicial"),
               start_, caption("LbQtdeRequerida", "Qtde"), count_, sugestao, siga, Stretch{}}}
        .attachTo(panel_);

    // One filter serves the grid and the three inputs. Esc leaves the panel from any of them,
    // while Enter saves a row only when the grid itself has the focus; in the inputs it passes
    // through unhandled.
    QObject* keys = panelKeyFilter(panel_, [this](QObject* watched, QKeyEvent* k) {
        if (k->key() == Qt::Key_Escape) {
            leave();
            return true;
        }
        // Enter in a cell's editor reaches the grid too: the editor's
        // closing saves that row.
        if (watched == grid_ && QApplication::focusWidget() == grid_
            && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            enter();
            return true;
        }
        return false;
    });
    for (QWidget* w : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(size_),
                       static_cast<QWidget*>(start_), static_cast<QWidget*>(count_)})
        w->installEventFilter(keys);
    panel_->hide();
}

bool SerialPanel::deleteEnabled() const { return delete_->isEnabled(); }

void SerialPanel::showCounts()
{
    // The numbers come from the module's state, not from counting the grid's rows. With a maximum
    // of 10 and 3 posted, the remainder shown is 7.
    const int posted = screen_.documentModule().state.SeriesLancadas;
    posted_->setText(QString::number(posted));
    remaining_->setText(QString::number(screen_.documentModule().state.SeriesMaximo - posted));
}

void SerialPanel::open()
{
    // An empty dataset is still accepted while it is being edited, because the line may be a new
    // one that has not been saved.
    db::Query& d = screen_.documentModule().Detalhe();
    if (!d.isOpen() || (d.isEmpty() && !editing(d)))
        return;
    product_->setText(txt(d, u"DESCRICAO"_s));
    // The limit is cut to a whole number while the field beside it shows the quantity as stored:
    // for 2.5 the limit is 2.
    screen_.documentModule().state.SeriesMaximo = int(num(d, u"QTDE"_s));
    maximum_->setText(shell::FormatGeneral(num(d, u"QTDE"_s)));
    screen_.documentModule().state.SeriesLancadas = 0;
    // These three kinds read their serials from seriecp and the others from serievn. Both results
    // land in the same SerieCp dataset, so the rest of the panel need not know which table is
    // behind it.
    const bool incoming = screen_.documentKind() == Kind::Compra || screen_.documentKind() == Kind::EntradaInterno || screen_.documentKind() == Kind::DevolucaoCliente;
    // Rows stored without a company count for every company.
    db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
    // A row left pending from an earlier use is dropped before the dataset is opened again for
    // another line.
    if (editing(s))
        s.cancel();
    screen_.documentHub().sql().OpenQueryRetrying(s, screen_.documentHub().ZivaraRede,
                                 u"select * from "_s + (incoming ? u"seriecp"_s : u"serievn"_s) + u" where (Empresa="_s
                                     + db::quote(txt(screen_.documentModule().Venda(), u"EMPRESA"_s)) + u" or Empresa='' or Empresa is Null)"_s
                                     + u" and Numero="_s + db::quote(txt(screen_.documentModule().Venda(), u"NUMERO"_s)) + u" and Codigo="_s
                                     + db::quote(txt(d, u"CODIGO"_s)) + u" order by CodigoBarra"_s,
                                 true);
    // The count can be taken only after the query has run; a dataset that did not open counts as
    // zero.
    screen_.documentModule().state.SeriesLancadas = s.isOpen() ? s.recordCount() : 0;
    showCounts();
    model_->reload();
    shell::ColorGridTitles(grid_, ui::clSilver, ui::clBlack, 0);
    // Zero turns padding off in generate() until the user types a size or suggest() sets one.
    size_->setText(u"0"_s);
    panel_->adjustSize();
    // The panel is fitted to its contents first and then held within the document window, which
    // may be smaller.
    panel_->resize(std::min(panel_->width(), screen_.documentWindow().width()), std::min(panel_->height(), screen_.documentWindow().height()));
    screen_.showPanel(*panel_, grid_);
    // The lower bound of 0 covers an empty result, where recNo() - 1 could fall below the first
    // row.
    grid_->setCurrentIndex(model_->index(std::max(0, s.recNo() - 1), 0));
}

void SerialPanel::add()
{
    db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    s.append();
    model_->reload();
    // The model must be reloaded before this, or it would have no index yet for the appended
    // record.
    grid_->setCurrentIndex(model_->index(s.recNo() - 1, 0));
    grid_->setFocus();
}

void SerialPanel::save()
{
    db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
    // With nothing pending this returns quietly, so callers may save without checking the state
    // first.
    if (!editing(s))
        return;
    try {
        s.post();
    } catch (const ui::QuietAbort&) {
        // After a refusal the grid and counts are brought back in line with the dataset, then the
        // exception goes on. That keeps enter() from appending another row and leave() from
        // closing the panel.
        model_->reload();
        showCounts();
        throw;
    }
    model_->reload();
    showCounts();
}

void SerialPanel::enter()
{
    db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    // The save comes before the append, so a refused serial stays the current row and no new one
    // is begun.
    save();
    s.append();
    s.fieldByName(u"EMPRESA"_s).setAsString(txt(screen_.documentModule().Venda(), u"EMPRESA"_s));
    model_->reload();
    grid_->setCurrentIndex(model_->index(s.recNo() - 1, 0));
    grid_->setFocus();
}

void SerialPanel::remove()
{
    db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    if (editing(s)) {
        // A row not yet saved only goes away.
        if (s.state() == db::DatasetState::Insert) {
            s.cancel();
            model_->reload();
            return;
        }
        // A stored row under edit loses its changes first, and the deletion then goes on to the
        // question below.
        s.cancel();
    }
    if (s.isEmpty())
        return;
    if (ui::ShowMessageBox(screen_.nickname() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        != u"SIM"_s)
        return;
    try {
        s.remove();
    } catch (const ui::QuietAbort&) {
        model_->reload();
        throw;
    }
    model_->reload();
    showCounts();
}

void SerialPanel::leave()
{
    db::Query& d = screen_.documentModule().Detalhe();
    // The line's RECNO is noted before MontaDetalhe() runs, so that the cursor can be put back on
    // the same line afterwards.
    const QString recno = d.isOpen() && !d.isEmpty() ? txt(d, u"RECNO"_s) : QString();
    db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
    const auto close = [&] {
        panel_->hide();
        screen_.MontaDetalhe();
        db::Query& lines = screen_.documentModule().Detalhe();
        if (!recno.isEmpty() && lines.isOpen())
            lines.locate(u"RECNO"_s, {recno});
        screen_.focusGrid(MovementScreen::Grid::Items, QString(), true);
    };
    if (editing(s)) {
        // An empty new row is only dropped; a typed one is saved first.
        if (s.state() == db::DatasetState::Insert && txt(s, u"CODIGOBARRA"_s).trimmed().isEmpty())
            s.cancel();
        else
            save();
    }
    // This is reached only if the save above did not throw; a refused serial leaves the panel open
    // with the row still there.
    close();
}

void SerialPanel::suggest()
{
    // The highest serial made of digits alone, taken as a number (in text
    // order "99" would stand above "100").
    db::Query q(&screen_.documentHub().ZivaraRede);
    QString highest;
    // Equal numbers are ordered by length, so "0100" comes before "100" and the wider form sets
    // the size.
    if (q.open(u"select trim(codigobarra) from seriecp where trim(codigobarra) regexp '^[0-9]+$' "
               u"order by cast(trim(codigobarra) as decimal(65,0)) desc, length(trim(codigobarra)) desc limit 1"_s)
        && !q.isEmpty())
        highest = q.field(0).asString().trimmed();
    // A failed query and a table without numeric serials both end here, and the numbering starts
    // at 000001 with size 6.
    if (highest.isEmpty()) {
        size_->setText(u"6"_s);
        start_->setText(u"000001"_s);
        return;
    }
    // For a highest serial of "0099" the size becomes 4 and the start "0100".
    size_->setText(QString::number(highest.size()));
    start_->setText(nextSerial(highest));
}

void SerialPanel::generate()
{
    db::Query& s = screen_.documentModule().dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    const qint64 start = shell::ParseIntegerText(start_->text());
    const qint64 count = shell::ParseIntegerText(count_->text());
    const int size = int(shell::ParseIntegerText(size_->text()));
    // A pending row is settled before the run: an empty new one is dropped, a typed one saved. If
    // that save is refused, no serial is generated.
    if (editing(s)) {
        if (s.state() == db::DatasetState::Insert && txt(s, u"CODIGOBARRA"_s).trimmed().isEmpty())
            s.cancel();
        else
            save();
    }
    // Each serial is saved by the module's rules; the first refused ends
    // the run, the ones before it staying saved.
    for (qint64 i = 0; i < count; ++i) {
        s.append();
        s.fieldByName(u"EMPRESA"_s).setAsString(txt(screen_.documentModule().Venda(), u"EMPRESA"_s));
        // Reading the start as an integer loses its leading zeros, so the size has to restore
        // them. Start 0098, count 3 and size 4 give 0098, 0099 and 0100; with size 0 they would be
        // 98, 99 and 100.
        const qint64 value = start + i;
        s.fieldByName(u"CODIGOBARRA"_s).setAsString(size > 0 ? shell::FormatZeroPadded(value, size) : QString::number(value));
        save();
    }
    // Needed even when the count is zero or less, since a pending empty row may just have been
    // cancelled.
    model_->reload();
    grid_->setFocus();
}

} // namespace stock::internal
