#pragma once
// The F3 look-up window: a modal list of up to fifty rows of one table with
// up to three search boxes; the chosen row's value goes into the caller's
// control or dataset field. Also the pieces the drop-down list shares with
// it: the caller's targets and the search statements.
#include "platform/db/query.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/screen.h"
#include <QPointer>
#include <optional>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace shell {

class HubContext;

// A string field of a dataset that receives a chosen value.
struct FieldTarget {
    db::Query* dataset = nullptr;
    QString name;
    explicit operator bool() const { return dataset != nullptr && !name.isEmpty(); }
    db::Field field() const { return dataset->fieldByName(name); }
};

// The statement pieces of a caller's where clause: what comes before the
// condition (joins), the condition itself (without the word "where") and
// the caller's own ordering (from "order by" on).
struct WhereParts {
    QString prefix;
    QString condition;
    QString order;
};
WhereParts splitWhereClause(const QString& where);
// A prefix search of `column` on a table: the caller's condition (kept as
// one term) and the typed text taken literally, ordered by the caller's own
// order or by the column.
QString prefixSearchSql(const QString& columns, const QString& table, const QString& where, const QString& column,
                        const QString& typed, int limit);

class TF3AjudaSql : public ui::Screen {
    Q_OBJECT
    HubContext& hub_;

public:
    explicit TF3AjudaSql(HubContext& hub, QWidget* parent = nullptr);
    ~TF3AjudaSql() override;

    // Builds the statements, opens the list, lays the window out and shows
    // it modally; returns when it has closed.
    void MontaSqlF3(const QString& table, const QString& database, const QString& firstColumn,
                    const QString& secondColumn, const QString& thirdColumn, const QString& caption, int width1,
                    int width2, int width3, int gridWidth, const FieldTarget& targetField,
                    const QString& returnColumn, const QString& where, QWidget* targetControl,
                    const QString& extraColumn, bool doubleClickChooses);

    // Lays the window out with the column of box `searched` (0, 1, 2) marked.
    void MontaTelaSql(int searched);
    // The choice of the current row (or of the typed text after "&Aceite").
    void DbgF3DblClick();
    void AceitaClick();
    void SaidaF2Click();

    QFrame* PnF2 = nullptr;
    QFrame* PnTitulo = nullptr;
    QLabel* ImagemTitulo = nullptr;
    QLabel* LbTitulo = nullptr;
    QToolButton* BtFechar = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EditF2 = nullptr;
    QLineEdit* EditF2Aux = nullptr;
    QLineEdit* EditF2Aux1 = nullptr;
    QTableView* DbgF3 = nullptr;
    QPushButton* Siga = nullptr;
    QPushButton* Aceita = nullptr;
    QPushButton* Editar = nullptr;
    QPushButton* SaidaF2 = nullptr;
    db::Query Query;
    ui::QueryGridModel* DsQuery = nullptr;

    // The statements built for the current call.
    const QString& initialSql() const { return initialSql_; }
    const QString& secondColumnSql() const { return secondSql_; }
    const QString& thirdColumnSql() const { return thirdSql_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool F2Press(QLineEdit* box, QKeyEvent* event);
    bool DbgF3KeyDown(QKeyEvent* event);
    void DbgF3CellClick(const QModelIndex& index);
    void openList(const QString& sql, int searched);
    void reportEmptyList();
    QString columnOf(const QLineEdit* box) const;
    int indexOf(const QLineEdit* box) const;
    int currentRow() const;

    QString table_;
    QString columnList_;
    QString searchColumns_[3];
    QString returnColumn_;
    QString where_;
    QString initialSql_;
    QString secondSql_;
    QString thirdSql_;
    int gridWidth_ = 400;
    int widths_[3] = {100, 0, 0};
    QPointer<QWidget> targetControl_;
    FieldTarget targetField_;
    bool acceptTyped_ = false;
    bool doubleClickChooses_ = true;
    QPoint dragStart_;
    bool dragging_ = false;
};

// The F3 look-up (see TF3AjudaSql). Exactly one of the target field and the
// target control is given; a target field's dataset must already be in edit
// or insert state.
void OpenF3Lookup(HubContext& hub, const QString& table, const QString& database, const QString& firstColumn,
                  const QString& secondColumn, const QString& thirdColumn, const QString& caption, int width1,
                  int width2, int width3, int gridWidth, const FieldTarget& targetField, const QString& returnColumn,
                  const QString& where, QWidget* targetControl, const QString& extraColumn, bool doubleClickChooses);

// The open F3 window (null when none is open).
extern TF3AjudaSql* F3AjudaSql;

} // namespace shell
