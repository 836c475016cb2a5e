#pragma once
// What the fuel screens' grids share: numbers and dates as a Brazilian
// user reads and types them.
#include "platform/db/query.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registerscreen.h"
#include "shell/routines/conversions.h"
#include "shell/components/windowhelpers.h"
#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

namespace fuel::internal {

inline const QString kAttention = QStringLiteral("Atenção");

inline const QLocale& brazil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// A number column with its decimals, right-aligned.
inline ui::GridColumn numberColumn(const QString& field, const QString& title, int decimals, bool editable = true)
{
    return {.field = field, .title = title, .editable = editable, .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
            .text = [decimals](const db::Field& f) { return f.isNull() ? QString() : brazil().toString(f.asFloat(), 'f', decimals); }};
}

// A date (or the day of a date and time) column.
inline ui::GridColumn dateColumn(const QString& field, const QString& title, const QString& format = QStringLiteral("dd/MM/yyyy"))
{
    return {.field = field, .title = title, .editable = true, .alignment = int(Qt::AlignCenter), .text = [format](const db::Field& f) {
                return f.isNull() ? QString()
                                  : (f.kind() == db::FieldKind::Date ? f.asDate() : f.asDateTime().date()).toString(format);
            }};
}

// A number as typed: a decimal comma, or a point where no comma is typed.
inline double typedNumber(const QString& text) { return shell::ParseTypedAmount(text); }

// A typed date into `f`; none, and said so, when it is no date.
inline void typeDate(const db::Field& f, const QString& typed)
{
    const QDate d = shell::TypedDate(typed);
    if (d.isValid()) {
        f.setAsDate(d);
    } else {
        f.setNull();
        ui::ShowMessageBox(QStringLiteral("Data Invalida !!!"), kAttention, QStringLiteral("OK"), 0, ui::clRed);
    }
}

// A typed number into `f`; none when nothing is typed.
inline void typeNumber(const db::Field& f, const QString& typed)
{
    if (typed.trimmed().isEmpty())
        f.setNull();
    else
        f.setAsFloat(typedNumber(typed));
}

// Enter on a grid's last column saves the row being typed, once the cell
// typed there is taken.
inline void saveOnceTaken(QObject* screen, shell::RegisterScreen* frame)
{
    QMetaObject::invokeMethod(
        screen, [frame] { ui::runGuarded([frame] { if (frame->editing()) frame->save(); }); }, Qt::QueuedConnection);
}

// The ledger pane's columns with three hidden ones at their end that its
// colours read: the due and payment days and the row's type.
inline std::vector<ui::GridColumn> withLedgerMarks(std::vector<ui::GridColumn> columns)
{
    const auto day = [](const db::Field& f) { return f.isNull() ? QString() : f.asDate().toString(Qt::ISODate); };
    columns.push_back({.field = QStringLiteral("DataVencimento"), .title = QStringLiteral("."), .text = day});
    columns.push_back({.field = QStringLiteral("DataPagamento"), .title = QStringLiteral("."), .text = day});
    columns.push_back({.field = QStringLiteral("Tipo"), .title = QStringLiteral(".")});
    return columns;
}

// The colour of a ledger row: overdue red, due later green (due today
// black), paid blue, type "8" purple, each over the one before.
inline QColor ledgerColour(const QDate& due, bool paid, const QString& type, const QDate& today)
{
    QColor colour = Qt::black;
    if (due.isValid() && due < today)
        colour = Qt::red;
    if (due.isValid() && due > today)
        colour = QColor(0, 128, 0);
    if (paid)
        colour = Qt::blue;
    if (type.trimmed() == QStringLiteral("8"))
        colour = QColor(128, 0, 128);
    return colour;
}

// Colours a ledger pane bound with withLedgerMarks, the marks hidden.
inline void colourLedger(QTableView* grid, ui::QueryGridModel* model)
{
    const int marks = model->columnCount() - 3;
    for (int c = marks; c < marks + 3; ++c)
        grid->setColumnHidden(c, true);
    model->setCellRule([model, marks](int row, int, int role) -> QVariant {
        if (role != Qt::ForegroundRole || row < 0)
            return {};
        return ledgerColour(QDate::fromString(model->text(row, marks), Qt::ISODate), !model->text(row, marks + 1).isEmpty(),
                            model->text(row, marks + 2), QDate::currentDate());
    });
}

// A list ordered by one of its columns, highest first: a click on a title
// makes that column the order and reads the list again (not while a row is
// being typed); the title of the order is marked.
class ListOrder {
public:
    ListOrder(QTableView* grid, ui::QueryGridModel* model, std::function<void()> reread,
              const QString& first = QStringLiteral("Numero"))
        : grid_(grid), model_(model), field_(first)
    {
        QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [this, reread](int section) {
            const QString field = model_->fieldName(section);
            if (field.isEmpty() || db::editing(*model_->dataset()))
                return;
            field_ = field;
            ui::runGuarded(reread);
        });
    }
    // " order by <field> desc", the title marked.
    QString clause() const
    {
        shell::ColorGridTitles(grid_, ui::clTeal, ui::clWhite, model_->columnOf(field_));
        return QStringLiteral(" order by ") + field_ + QStringLiteral(" desc");
    }
    const QString& field() const { return field_; }

private:
    QTableView* grid_;
    ui::QueryGridModel* model_;
    QString field_;
};

} // namespace fuel::internal
