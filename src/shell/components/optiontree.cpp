/*
 * Builds a tree of modules, groups, items and actions from stored option lines, and leads from a
 * node back to its line. MontaTree() sorts a working copy, numbers the nodes as it makes them and
 * adds an option node's number to the end of its line. keyOf() finds the line by that number and
 * takes its key; toggleFor() looks for the key in lines the caller supplies and hands back the
 * flipped line, storing nothing. A rebuild deletes the nodes and numbers them anew, so neither
 * pointers nor indexes may be kept across it.
 */
#include "shell/components/optiontree.h"
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>

namespace shell {

using namespace Qt::StringLiterals;

namespace {

constexpr int kIndexRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;  // -1 no option, 0 off, 1 on

// The text between the first `open` and the first `close` of a line, as the
// option lines have always been cut (a missing `open` cuts from the start,
// a missing or earlier `close` gives nothing).
QString between(const QString& line, QChar open, QChar close)
{
    const qsizetype a = line.indexOf(open);
    const qsizetype b = line.indexOf(close);
    // For "[M]<G>(I)" cut at "<" and ">", a is 3 and b is 5, so one character, "G", is taken. With
    // both marks missing the count is -1 and the result is empty.
    const qsizetype count = b - a - 1;
    return count <= 0 ? QString() : line.mid(a + 1, count);
}

// The module: from the second character up to the one before the first "]".
QString moduleOf(const QString& line)
{
    const qsizetype close = line.indexOf(u']');
    return close <= 1 ? QString() : line.mid(1, close - 1);
}

QIcon stateIcon(bool on)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(on ? QColor(0, 110, 0) : QColor(150, 0, 0), 1));
    p.setBrush(on ? QColor(40, 170, 40) : QColor(215, 50, 50));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (on) {
        const QPointF tick[] = {{4.5, 8.5}, {7, 11}, {11.5, 5}};
        p.drawPolyline(tick, 3);
    } else {
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    }
    return QIcon(picture);
}

QString tagOf(int index) { return u"{"_s + QString::number(index) + u"}"_s; }

} // namespace

QStringList SplitOptionText(const QString& text)
{
    // CR LF comes first among the choices, so that the pair counts as one line end and not as two.
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(lineEnd);
    // Text ending in a line break splits into one empty piece too many, and empty text into a
    // single one. Other blank lines stay, so that an index into the list still matches the stored
    // text.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString JoinOptionText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

QString OptionKey(const QString& line)
{
    const qsizetype open = line.indexOf(u'{');
    if (open < 0)
        return {};
    // The search starts after the "{", so the first pair counts: "{a}[T]{3}" gives "{a}".
    const qsizetype close = line.indexOf(u'}', open + 1);
    return close < 0 ? QString() : line.mid(open, close - open + 1);
}

QString FlipOptionLine(const QString& line, bool* on)
{
    QString flipped = line;
    const bool turnOn = !line.contains(u"[T]"_s);
    const qsizetype at = line.indexOf(turnOn ? u"[F]"_s : u"[T]"_s);
    // Both marks are three characters long, so the rest of the line keeps its place.
    if (at >= 0)
        flipped.replace(at, 3, turnOn ? u"[T]"_s : u"[F]"_s);
    if (on)
        *on = turnOn;
    return flipped;
}

TOptionTree::TOptionTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QIcon TOptionTree::offIcon()
{
    // Drawn at the first call and then shared; a pixmap needs the application object, so it cannot
    // be made while the program loads.
    static const QIcon icon = stateIcon(false);
    return icon;
}

QIcon TOptionTree::onIcon()
{
    static const QIcon icon = stateIcon(true);
    return icon;
}

int TOptionTree::MontaTree(const QString& storedText, QProgressBar* progress)
{
    setUpdatesEnabled(false);
    clear();
    // clear() has just deleted the nodes these pointers led to.
    byIndex_.clear();
    lines_.memo = SplitOptionText(storedText);
    lines_.list.clear();
    for (const QString& line : std::as_const(lines_.memo))
        if (!line.trimmed().isEmpty())
            lines_.list << line;
    // Each line is compared below with the one before it alone, so lines of one module, group and
    // item must stand together. Lines that differ only in case keep their stored order.
    std::stable_sort(lines_.list.begin(), lines_.list.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The bar moves in twentieths: each move repaints it at once, which on
    // every line took most of the build's time.
    const int lineCount = int(lines_.list.size());
    // 200 lines move the bar every 10; fewer than 20 would give a step of 0, and the remainder
    // below would divide by zero.
    const int progressStep = std::max(1, lineCount / 20);
    if (progress) {
        progress->setMaximum(lineCount);
        progress->setValue(0);
    }
    int done = 0;

    QString previousModule, previousGroup, previousItem;
    QTreeWidgetItem* moduleNode = nullptr;
    QTreeWidgetItem* groupNode = nullptr;
    QTreeWidgetItem* itemNode = nullptr;
    QList<QTreeWidgetItem*> roots;
    auto add = [this, &roots](QTreeWidgetItem* parent, const QString& text) {
        auto* node = new QTreeWidgetItem(QStringList{text});
        // The index is taken before the node joins byIndex_, so it equals its place there. Parents
        // are added before their children, which makes the numbering depth-first.
        node->setData(0, kIndexRole, int(byIndex_.size()));
        node->setData(0, kStateRole, -1);
        if (parent)
            parent->addChild(node);
        else
            roots << node;
        byIndex_ << node;
        return node;
    };

    for (QString& line : lines_.list) {
        const QString module = moduleOf(line);
        bool newModule = false;
        bool newGroup = false;
        if (byIndex_.isEmpty() || module != previousModule) {
            moduleNode = add(nullptr, module);
            newModule = true;
        }
        const QString group = between(line, u'<', u'>');
        // A new module forces a new group even when the group's name repeats, and a new group
        // forces a new item in the same way; otherwise the nodes would hang under the previous
        // parent.
        if (newModule || group != previousGroup) {
            groupNode = add(moduleNode, group);
            newGroup = true;
        }
        const QString item = between(line, u'(', u')');
        const bool hasAction = line.contains(u'|');
        QTreeWidgetItem* optionNode = nullptr;
        if (newModule || newGroup || item != previousItem) {
            itemNode = add(groupNode, item);
            // Without a "|" the item's own node is the option. A line that repeats the item and
            // has no action makes no node and gets no tag.
            optionNode = hasAction ? add(itemNode, between(line, u'|', u'!')) : itemNode;
        } else if (hasAction) {
            optionNode = add(itemNode, between(line, u'|', u'!'));
        }
        if (optionNode) {
            if (line.contains(u"[T]"_s))
                optionNode->setData(0, kStateRole, 1);
            else if (line.contains(u"[F]"_s))
                optionNode->setData(0, kStateRole, 0);
            // A line with neither mark leaves the state at -1, so its node has no picture and does
            // not count as an option.
            if (optionNode->data(0, kStateRole).toInt() >= 0)
                optionNode->setIcon(0, isOn(optionNode) ? onIcon() : offIcon());
            // The tag goes on after the line has been read, and on the sorted copy; the lines in
            // memo stay as stored.
            line += tagOf(absoluteIndex(optionNode));
        }
        previousModule = module;
        previousGroup = group;
        previousItem = item;
        if (progress && (++done % progressStep == 0 || done == lineCount))
            progress->setValue(done);
    }
    // The roots go in with their branches complete, so the view takes them in one step instead of
    // node by node.
    addTopLevelItems(roots);
    setUpdatesEnabled(true);
    return int(byIndex_.size());
}

int TOptionTree::absoluteIndex(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kIndexRole).toInt() : -1;
}

QTreeWidgetItem* TOptionTree::nodeAt(int index) const
{
    return index >= 0 && index < byIndex_.size() ? byIndex_.at(index) : nullptr;
}

bool TOptionTree::isOption(const QTreeWidgetItem* node)
{
    return node && node->data(0, kStateRole).toInt() >= 0;
}

bool TOptionTree::isOn(const QTreeWidgetItem* node)
{
    return node && node->data(0, kStateRole).toInt() == 1;
}

void TOptionTree::setOn(QTreeWidgetItem* node, bool on)
{
    if (!node)
        return;
    // This changes the node alone; the lists in lines_ keep the text of the last build.
    node->setData(0, kStateRole, on ? 1 : 0);
    node->setIcon(0, on ? onIcon() : offIcon());
}

QString TOptionTree::keyOf(const QTreeWidgetItem* node) const
{
    const int index = absoluteIndex(node);
    if (index < 0)
        return {};
    const QString tag = tagOf(index);
    // The braces belong to the tag, so "{3}" does not match a line ending in "{13}". The tag is
    // cut off before the key is read, or a line without a key would return its tag as one.
    for (const QString& line : lines_.list)
        if (line.endsWith(tag))
            return OptionKey(line.left(line.size() - tag.size()));
    return {};
}

bool TOptionTree::toggleFor(const QTreeWidgetItem* node, const QStringList& storedLines, Toggle& toggle) const
{
    const QString key = keyOf(node);
    if (key.isEmpty())
        return false;
    for (int i = 0; i < storedLines.size(); ++i) {
        const QString& line = storedLines.at(i);
        // The key is compared with its braces, so "{ab}" is not found inside "{abc}".
        if (!line.contains(key, Qt::CaseInsensitive))
            continue;
        // The node must stand for the line's item or action.
        const qsizetype at = line.indexOf(node->text(0));
        // An index of 0 or less means the text is missing or opens the line; turning it away first
        // keeps at - 1 a valid place to read.
        if (node->text(0).isEmpty() || at <= 0 || (line.at(at - 1) != u'(' && line.at(at - 1) != u'|'))
            return false;
        // The result is written here and nowhere else, so a false return leaves the caller's
        // toggle untouched.
        toggle.line = i;
        toggle.key = key;
        toggle.newLine = FlipOptionLine(line, &toggle.on);
        return true;
    }
    return false;
}

} // namespace shell
