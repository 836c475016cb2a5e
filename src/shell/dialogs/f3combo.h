#pragma once
// The drop-down look-up list: a small borderless window under the caller's
// edit box with one search box and a one-column list. It does not wait:
// the value arrives later, when the user chooses, by the target being
// written; the window closes as soon as it loses the focus.
#include "shell/dialogs/f3sql.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace shell {

class HubContext;

class TF3ComboSql : public ui::Screen {
    Q_OBJECT
    HubContext& hub_;

public:
    explicit TF3ComboSql(HubContext& hub, QWidget* parent = nullptr);
    ~TF3ComboSql() override;

    // Builds and opens the list, places the window and shows it.
    void MontaSqlCombo(const QString& table, const QString& database, const QString& column, const QString& where,
                       int width, int left, int top, int height, QWidget* targetControl, bool listOnly,
                       const FieldTarget& targetField, QWidget* focusAfter, bool typedStands = false);
    // Takes the current row of the list into the target and closes.
    void DbgF3DblClick();

    QFrame* PnF3 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* ImagemTitulo = nullptr;
    QLineEdit* EditF2 = nullptr;
    QToolButton* BtFechar = nullptr;
    QTableView* Lista = nullptr;
    db::Query Query;
    ui::QueryGridModel* DsQuery = nullptr;

    bool initialValue() const { return initialValue_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool F2Press(QKeyEvent* event);
    bool ListaKeyDown(QKeyEvent* event);
    // False when the list went while it searched (a message of the read,
    // over it, closed it): nothing of it may be touched then.
    bool search(const QString& text);
    void showList();
    void enterInBox();
    void emptyTarget();
    void writeTarget(const QString& value);
    void refuseUnlisted(const QString& text);
    bool fieldWindowEvent(QObject* watched, QEvent* event);
    void placeControls();

    QString table_;
    QString column_;
    QString where_;
    QPointer<QWidget> targetControl_;
    FieldTarget targetField_;
    QPointer<QWidget> focusAfter_;
    QPointer<QWidget> owner_;  // the window of the field
    bool listOnly_ = true;
    // With listOnly_: Enter on a name typed takes the list's row that
    // begins with it, and the name as typed when none does.
    bool typedStands_ = false;
    bool initialValue_ = false;
    bool closed_ = false;
    bool chosen_ = false;  // closed by a choice
    bool escaped_ = false;  // closed by Esc: the focus stays in the field
    bool asking_ = false;   // a refusal is shown over the list
    int moveOn_ = 0;        // chosen by Tab (1) or Shift+Tab (-1)
    QPointer<QWidget> clickedAway_;  // the window a click went to
    QPointer<QWidget> fieldFocus_;   // the focus of the field's window at the opening
};

// The refusal of a name a list-only field does not list, saying where the
// name is registered (by the list's table).
QString unlistedMessage(const QString& nickname, const QString& typed, const QString& table);

// The field that Tab (forward) or Shift+Tab reaches from `field` in its window.
QWidget* neighbourField(QWidget* field, bool forward);

// Opens the drop-down list (see TF3ComboSql) and then ends the caller's
// event handler with a quiet abort: nothing after the call runs. Exactly one
// of the target control and the target field is given.
[[noreturn]] void OpenComboLookup(HubContext& hub, const QString& table, const QString& database, const QString& column,
                                  const QString& where, int width, int left, int top, int height,
                                  QWidget* targetControl, bool listOnly, const FieldTarget& targetField,
                                  QWidget* focusAfter, bool typedStands = false);

// The open drop-down list (null when none is open).
extern TF3ComboSql* F3ComboSql;

// Whether the event is a click in a field that already has the focus while
// no list is shown: its list opens again, as it does when the field is
// entered (a list closed by Esc or by a click back in its field).
bool clickReopensList(QObject* watched, QEvent* event);

} // namespace shell
