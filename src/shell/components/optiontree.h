#pragma once
// The tree of option lines: the network and workstation options of the
// configuration screen and the rights of the users editor are stored as text
// lines, one option per line:
//   "[Module]<Group>(Item)|Action!{key}[T]"   (the action part optional)
// ending "[T]" (on, granted) or "[F]" (off, refused). The tree shows the
// lines sorted: module, group, item and action nodes, the node of an option
// with its on/off picture. A node is mapped back to its line by its absolute
// index (its position in depth-first order), which tags the line of the
// sorted working list that produced it.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

class QProgressBar;
class QWidget;

namespace shell {

// The working lists of one build: the stored lines in stored order, and the
// same lines sorted (case-insensitive), each line that produced an option's
// node followed by "{" + the node's absolute index + "}".
struct OptionLines {
    QStringList memo;
    QStringList list;
};

// The lines of a stored column (CR LF, LF or CR separated; a last empty line
// left out).
QStringList SplitOptionText(const QString& text);
// The lines joined back as the column stores them: each line followed by
// CR LF.
QString JoinOptionText(const QStringList& lines);

// The key of a line with its braces ("{confirmaexclusao}"), empty when none.
QString OptionKey(const QString& line);

// One option line turned on or off: its first "[F]" becomes "[T]" when it
// holds no "[T]", otherwise its first "[T]" becomes "[F]". `on` tells the
// new state.
QString FlipOptionLine(const QString& line, bool* on = nullptr);

class TOptionTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TOptionTree(QWidget* parent = nullptr);

    // Rebuilds the tree from the stored text; the progress bar (may be null)
    // follows the lines. Returns the number of nodes.
    int MontaTree(const QString& storedText, QProgressBar* progress = nullptr);
    // The working lists of the last build.
    const OptionLines& lines() const { return lines_; }

    // The node's absolute index (-1 for none).
    static int absoluteIndex(const QTreeWidgetItem* node);
    // The node with that absolute index (null when none).
    QTreeWidgetItem* nodeAt(int absoluteIndex) const;
    // Whether the node stands for an option and, then, whether it shows on.
    static bool isOption(const QTreeWidgetItem* node);
    static bool isOn(const QTreeWidgetItem* node);
    void setOn(QTreeWidgetItem* node, bool on);

    // The option key ("{key}") of the node, found through its tagged line;
    // empty for a node that stands for no option.
    QString keyOf(const QTreeWidgetItem* node) const;

    // What a double click on the node changes in a stored text (read again
    // just before, so other stores are kept): the index of the first stored
    // line carrying the node's key, and that line flipped. False when the
    // node stands for no option, no stored line carries its key, or the
    // node's text does not follow "(" or "|" in that line.
    struct Toggle {
        int line = -1;
        QString newLine;
        bool on = false;
        QString key;
    };
    bool toggleFor(const QTreeWidgetItem* node, const QStringList& storedLines, Toggle& toggle) const;

    // The two state pictures.
    static QIcon offIcon();
    static QIcon onIcon();

private:
    OptionLines lines_;
    QList<QTreeWidgetItem*> byIndex_;
};

} // namespace shell
