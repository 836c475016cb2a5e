// The option tree: stored lines shown sorted as module, group, item and
// action nodes; a node mapped back to its line by its depth-first index; the
// flip a double click asks of the stored text.
#include "shell/components/optiontree.h"
#include <QStringList>
#include <gtest/gtest.h>

using shell::TOptionTree;

namespace {

QStringList texts(const QTreeWidgetItem* node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

TEST(OptionTree, ActionsBecomeChildrenOfTheirItemInSortedOrder)
{
    TOptionTree tree;
    // Stored out of order, with an empty line.
    const QString stored = QStringLiteral("[A]<G>(I)|Y!{k3}[F]\r\n\r\n[A]<G>(I)|X!{k2}[T]\r\n");
    EXPECT_EQ(tree.MontaTree(stored), 5);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* a = tree.topLevelItem(0);
    EXPECT_EQ(a->text(0), QStringLiteral("A"));
    QTreeWidgetItem* g = a->child(0);
    QTreeWidgetItem* i = g->child(0);
    EXPECT_EQ(texts(i), (QStringList{"X", "Y"}));
    QTreeWidgetItem* x = i->child(0);
    QTreeWidgetItem* y = i->child(1);
    // Depth-first indexes: A 0, G 1, I 2, X 3, Y 4.
    EXPECT_EQ(TOptionTree::absoluteIndex(y), 4);
    EXPECT_EQ(tree.nodeAt(3), x);
    EXPECT_TRUE(TOptionTree::isOn(x));
    EXPECT_TRUE(TOptionTree::isOption(y));
    EXPECT_FALSE(TOptionTree::isOn(y));
    for (QTreeWidgetItem* none : {a, g, i})
        EXPECT_FALSE(TOptionTree::isOption(none)) << none->text(0).toStdString();
    // The sorted list carries each option line's node index; the memo keeps
    // the stored order.
    EXPECT_EQ(tree.lines().list, (QStringList{"[A]<G>(I)|X!{k2}[T]{3}", "[A]<G>(I)|Y!{k3}[F]{4}"}));
    EXPECT_EQ(tree.lines().memo.first(), QStringLiteral("[A]<G>(I)|Y!{k3}[F]"));

    const QStringList lines = shell::SplitOptionText(stored);
    TOptionTree::Toggle toggle;
    for (QTreeWidgetItem* none : {a, g, i})
        EXPECT_FALSE(tree.toggleFor(none, lines, toggle));
    ASSERT_TRUE(tree.toggleFor(y, lines, toggle));
    EXPECT_EQ(toggle.line, 0);
    EXPECT_EQ(toggle.key, QStringLiteral("{k3}"));
    EXPECT_TRUE(toggle.on);
    EXPECT_EQ(toggle.newLine, QStringLiteral("[A]<G>(I)|Y!{k3}[T]"));
    ASSERT_TRUE(tree.toggleFor(x, lines, toggle));
    EXPECT_EQ(toggle.line, 2);
    EXPECT_FALSE(toggle.on);
}

TEST(OptionTree, LinesOfDifferentModulesGroupsAndItems)
{
    TOptionTree tree;
    tree.MontaTree(QStringLiteral("[b]<G>(Solo){s}[T]\r\n[A]<H>(J){j}[F]\r\n[A]<G>(I){i}[T]\r\n[A]<G>(I){dup}[T]\r\n"));
    // Sorted without regard to case: A before b; two lines on one item
    // without actions give the item's node once.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    QTreeWidgetItem* a = tree.topLevelItem(0);
    EXPECT_EQ(texts(a), (QStringList{"G", "H"}));
    EXPECT_EQ(texts(a->child(0)), QStringList{"I"});
    QTreeWidgetItem* solo = tree.topLevelItem(1)->child(0)->child(0);
    EXPECT_EQ(solo->text(0), QStringLiteral("Solo"));
    EXPECT_TRUE(TOptionTree::isOption(solo));
    EXPECT_TRUE(TOptionTree::isOn(solo));
    EXPECT_EQ(solo->childCount(), 0);
}

TEST(OptionTree, AKeyOnTwoStoredLinesTogglesTheFirst)
{
    TOptionTree tree;
    const QString stored = QStringLiteral("[N]<G>(Item){k}[F]\r\n[M]<G>(Item){K}[T]\r\n[M]<G>(Outro){o}[T]\r\n");
    tree.MontaTree(stored);
    const QStringList lines = shell::SplitOptionText(stored);
    // Either node of the key flips the first stored line carrying it.
    for (int module : {0, 1}) {
        QTreeWidgetItem* item = tree.topLevelItem(module)->child(0)->child(0);
        ASSERT_EQ(item->text(0), QStringLiteral("Item"));
        TOptionTree::Toggle toggle;
        ASSERT_TRUE(tree.toggleFor(item, lines, toggle));
        EXPECT_EQ(toggle.line, 0);
        EXPECT_EQ(toggle.newLine, QStringLiteral("[N]<G>(Item){k}[T]"));
    }
    // A node whose text is not in the line found by its key flips nothing.
    QTreeWidgetItem* other = tree.topLevelItem(0)->child(0)->child(1);
    ASSERT_EQ(other->text(0), QStringLiteral("Outro"));
    TOptionTree::Toggle toggle;
    ASSERT_TRUE(tree.toggleFor(other, lines, toggle));
    EXPECT_EQ(toggle.line, 2);
    QStringList renamed = lines;
    renamed[2] = QStringLiteral("[M]<G>(Mudou){o}[T]");
    EXPECT_FALSE(tree.toggleFor(other, renamed, toggle));
}

TEST(OptionTree, ALineWithoutItemCannotBeToggled)
{
    TOptionTree tree;
    const QString stored = QStringLiteral("[M]<G>{semitem}[T]\r\n");
    tree.MontaTree(stored);
    QTreeWidgetItem* item = tree.topLevelItem(0)->child(0)->child(0);
    EXPECT_TRUE(item->text(0).isEmpty());
    TOptionTree::Toggle toggle;
    EXPECT_FALSE(tree.toggleFor(item, shell::SplitOptionText(stored), toggle));
}

TEST(OptionTree, FlipOptionLine)
{
    const struct {
        const char* line;
        const char* flipped;
        bool on;
    } cases[] = {
        {"[A]<G>(I){k}[F]", "[A]<G>(I){k}[T]", true},
        {"[A]<G>(I){k}[T]", "[A]<G>(I){k}[F]", false},
        {"[A]<G>(I){k}#F[F]", "[A]<G>(I){k}#F[T]", true},
        // A line with both states: it holds "[T]", so its first "[T]" goes.
        {"[A]<G>(I){k}[F][T]", "[A]<G>(I){k}[F][F]", false},
    };
    for (const auto& c : cases) {
        bool on = false;
        EXPECT_EQ(shell::FlipOptionLine(QString::fromUtf8(c.line), &on), QString::fromUtf8(c.flipped)) << c.line;
        EXPECT_EQ(on, c.on) << c.line;
    }
}

} // namespace
