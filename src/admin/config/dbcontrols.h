#pragma once
// Controls bound to a column of a dataset's current row, as the data-aware
// controls of the configuration and users screens: a control shows its
// column; what the user typed is written into the row when the control is
// left (or before the row is stored), through the column's rule. Typing
// alone never stores: the row is stored by the screen's save or by an
// action that stores at once.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace db {
class Query;
}

namespace admin::internal {

class DbControls : public QObject {
    Q_OBJECT
public:
    // The rule of a column, run with the text typed before it reaches the
    // row: it may rewrite the text, or refuse it (after its own message) by
    // returning false; the control then shows the column again.
    using Rule = std::function<bool(QString& text)>;

    explicit DbControls(QObject* parent = nullptr) : QObject(parent) {}

    // Binds a line edit, combo box, plain-text memo or a tick (a yes/no
    // column, "S" when ticked).
    void bind(QWidget* control, db::Query* dataset, const QString& column, Rule rule = {});
    // Runs after a control was left and its text written (the validated
    // edits); may refuse by a quiet abort.
    void setAfterLeave(QWidget* control, std::function<void(QWidget*)> check);
    // Gives a bound control its column's rule.
    void setRule(QWidget* control, Rule rule);
    // How a bound control shows its column's stored text (a sealed secret
    // shown opened); its rule stores the text back.
    void setShown(QWidget* control, std::function<QString(const QString&)> shown);

    // Every control of the dataset (all when null) shows its column.
    void load(const db::Query* dataset = nullptr);
    // One control shows its column again.
    void reload(QWidget* control);
    // Writes the control's text into its column when it differs; false when
    // its rule refused it.
    bool commit(QWidget* control);
    // Writes every changed control of the dataset (all when null).
    bool commitAll(const db::Query* dataset = nullptr);

    // Whether a control shows a text its column does not hold yet, or a
    // dataset of the controls was edited and not stored.
    bool hasUnsavedChanges() const;

    QWidget* controlOf(const QString& column) const;
    QString columnOf(const QWidget* control) const;
    db::Query* datasetOf(const QWidget* control) const;
    bool isBound(const QWidget* control) const { return indexOf(control) >= 0; }
    QList<QWidget*> controls() const;

    // The text a control shows.
    static QString textOf(const QWidget* control);
    static void setTextOf(QWidget* control, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QPointer<QWidget> control;
        db::Query* dataset = nullptr;
        QString column;
        Rule rule;
        std::function<void(QWidget*)> afterLeave;
        std::function<QString(const QString&)> shown;
        QString storedText() const;
    };
    int indexOf(const QWidget* control) const;
    bool write(QWidget* control);
    // The control left: its text written, then its check after leaving.
    void leave(QWidget* control);
    void show(Binding& b);
    std::vector<Binding> bindings_;
    bool loading_ = false;
    bool written_ = false;  // a typed text went into its row since the last full load
};

// The dataset's current row put into edit state (a new row appended when it
// has none), so a column can be written.
void EditRow(db::Query& dataset);

} // namespace admin::internal

class QAbstractButton;

namespace admin::internal {

// A button's picture from the program folder's "bmp" folder (none when the
// file is missing).
void LoadGlyph(const QString& programFolder, QAbstractButton* button, const QString& file);

} // namespace admin::internal
