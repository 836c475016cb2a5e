// The fuzz seeds of the waiters' devices read as their layout says: a TR100
// terminal's order lines, and a handheld's request files claimed from the
// exchange folder as a poll claims them.
#include "fixtures.h"
#include "sourcedir.h"
#include "restaurant/terminals/handheldfiles.h"
#include "restaurant/terminals/requestlines.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace restaurant::internal;
using namespace Qt::StringLiterals;

namespace {

QByteArray seed(const char* target, const char* name)
{
    QFile f(testing_support::testSourceDir() + u"/../fuzz/corpus/"_s + QLatin1String(target) + u'/' + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(RequestLines, Tr100SeedsReadAsTheirLayout)
{
    const struct {
        const char* name;
        Tr100Order read;
    } cases[] = {
        {"pedido.txt", {u"005"_s, u"123"_s, u"2"_s}},
        {"meio.txt", {u"005"_s, u"123"_s, u"1,5"_s}},
        {"espacos.txt", {u"012"_s, u"F123"_s, u"3"_s}},
        // A ":" before the ";": no product, so nothing is posted.
        {"trocado.txt", {u"000"_s, QString(), QString()}},
    };
    for (const auto& c : cases) {
        QByteArray buffer = seed("tr100_order", c.name);
        buffer.append('\0').append("after the end");
        const Tr100Order read = readTr100Order(tr100Message(buffer.constData(), buffer.size()));
        EXPECT_EQ(read.table, c.read.table) << c.name;
        EXPECT_EQ(read.code, c.read.code) << c.name;
        EXPECT_EQ(read.quantity, c.read.quantity) << c.name;
    }
}

TEST(RequestLines, HandheldSeedsAreClaimedAndReadAsTheirLayout)
{
    QTemporaryDir dir;
    const HandheldFolder folder{dir.path(), u"palm1"_s};
    const auto claimed = [&](const char* name) {
        QFile f(dir.filePath(u"PII"_s + u"Palm1.TXT"_s));   // any letter case
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(seed("handheld_request", name));
        f.close();
        const QStringList lines = folder.claim(u"pii"_s).value_or(QStringList{u"not claimed"_s});
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << name;
        return lines;
    };

    // The order stops at its blank line; accents come from Windows-1252.
    const QList<HandheldItemLine> order = readHandheldOrder(claimed("pedido.txt"));
    ASSERT_EQ(order.size(), 2);
    EXPECT_EQ(order[0].table, u"005"_s);
    EXPECT_EQ(order[0].waiter, u"JOÃO"_s);
    EXPECT_EQ(order[0].quantity, u"2"_s);
    EXPECT_EQ(order[0].code, u"00123"_s);
    EXPECT_EQ(order[0].customer, u"BALCÃO"_s);
    EXPECT_EQ(order[0].note, u"SEM GELO"_s);
    EXPECT_EQ(order[1].quantity, u"1,5"_s);
    EXPECT_EQ(order[1].note, u"SEM CEBOLA, BEM PASSADO"_s);

    const HandheldPreAccount preAccount = readHandheldPreAccount(claimed("preconta.txt"));
    EXPECT_EQ(preAccount.table, u"009"_s);
    EXPECT_EQ(preAccount.people, 4);

    const HandheldItemCancel cancel = readHandheldItemCancel(claimed("cancela.txt"));
    EXPECT_EQ(cancel.table, u"005"_s);
    EXPECT_DOUBLE_EQ(cancel.quantity, 1.5);
    EXPECT_EQ(cancel.code, u"00123"_s);

    const HandheldMove move = readHandheldMove(claimed("troca.txt"));
    EXPECT_EQ(move.origem, u"005"_s);
    EXPECT_EQ(move.destino, u"007"_s);
    EXPECT_DOUBLE_EQ(move.quantity, 2);
    EXPECT_EQ(move.code, u"00123"_s);
    EXPECT_EQ(move.waiter, u"MARIA"_s);
}

} // namespace
