// Old Paradox tables damaged on disk: the reader refuses them at once with
// the program's message, where pxlib would read for ever or the fields
// would be read past their record. The sound table is one of the fuzz
// seeds; each damage is a few bytes of it changed.
#include "shell/hub/paradoxreader.h"
#include "sourcedir.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray soundTable(const char* name = "cidades")
{
    QFile f(testing_support::testSourceDir() + QStringLiteral("/../fuzz/corpus/paradox/") + QLatin1String(name) + QStringLiteral(".db"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QString writeTable(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("cidades.db"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

class Collect : public shell::ParadoxValueTarget {
public:
    bool isText() const override { return true; }
    void setString(const QString& value) override { text = value; }
    void setInteger(qint64 value) override { text = QString::number(value); }
    void setFloat(double value) override { text = QString::number(value); }
    void setDate(const QDate&) override {}
    void setTime(const QTime&) override {}
    void setDateTime(const QDateTime& value) override { text = value.toString(Qt::ISODate); }
    void setBytes(const QByteArray&) override {}
    QString text;
};

TEST(ParadoxFile, TheSoundTableReadsWhole)
{
    QTemporaryDir dir;
    shell::ParadoxReader file(writeTable(dir, soundTable()));
    ASSERT_TRUE(file.isOpen()) << file.error().toStdString();
    EXPECT_EQ(file.fieldNames(), QStringList({"codigo", "cidade", "uf", "ibge"}));
    ASSERT_EQ(file.recordCount(), 3);
    ASSERT_TRUE(file.readRecord(1));
    Collect city;
    ASSERT_TRUE(file.copyValue(1, city));
    EXPECT_EQ(city.text, QStringLiteral("SÃO CRISTÓVÃO"));
}

TEST(ParadoxFile, ADamagedTableIsRefusedAtOnce)
{
    // The header: record size at 0, header size at 2 (2048), block size in
    // KB at 5, record count at 6, first block at 0x0E, the key at 0x25, the
    // fields' types and lengths from 0x78, their count at 0x21, the file's version at 0x39. The one block starts at 2048 with
    // the next block and the offset of its last record.
    const struct {
        const char* damage;
        std::function<void(QByteArray&)> change;
    } cases[] = {
        {"cut short", [](QByteArray& b) { b.truncate(4000); }},
        {"a header cut before its block", [](QByteArray& b) { b.truncate(1113); }},
        {"more records counted than the blocks hold", [](QByteArray& b) { b[0x06] = 4; }},
        {"a block holding more records than counted", [](QByteArray& b) { b[2048 + 4] = 0x01; b[2048 + 5] = 0x01; }},
        {"a block that holds none of the counted records", [](QByteArray& b) { b[2048 + 4] = 0; b[2048 + 5] = char(0x80); }},
        {"a chain of blocks that loops", [](QByteArray& b) { b[2048] = 1; }},
        {"an encrypted table", [](QByteArray& b) { b.replace(0x22, 4, QByteArray(4, char(0xFF))); }},
        {"a field longer than the record", [](QByteArray& b) { b[0x7B] = 0x40; }},
        {"more fields than a table has", [](QByteArray& b) { b[0x21] = char(0xFF); b[0x22] = 0x0F; }},
        {"more fields than the header names", [](QByteArray& b) { b[0x21] = char(200); }},
        {"a number longer than its kind", [](QByteArray& b) { b[0x79] = 4; b[0x7B] = 28; }},
        {"a file version after the last one", [](QByteArray& b) { b[0x39] = 0x0E; }},
        {"a key in a data header the version has not", [](QByteArray& b) { b[0x39] = 4; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        QByteArray bytes = soundTable();
        c.change(bytes);
        QTemporaryDir dir;
        shell::ParadoxReader file(writeTable(dir, bytes));
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.error(), QStringLiteral("Arquivo Paradox inválido"));
        EXPECT_EQ(file.recordCount(), 0);
        EXPECT_FALSE(file.readRecord(0));
    }
}

TEST(ParadoxFile, ATimestampPastAnyDateGivesNoValue)
{
    // The first record's "Momento", a timestamp of 8 bytes at 44 of the
    // record, as written and set to some 10^307 milliseconds.
    QByteArray bytes = soundTable("valores");
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        if (damaged)
            bytes.replace(2048 + 6 + 44, 8, QByteArray::fromHex("ffe0000000000000"));
        QTemporaryDir dir;
        shell::ParadoxReader file(writeTable(dir, bytes));
        ASSERT_TRUE(file.isOpen()) << file.error().toStdString();
        ASSERT_TRUE(file.readRecord(0));
        Collect value;
        file.copyValue(int(file.fieldNames().indexOf(QStringLiteral("momento"))), value);
        EXPECT_EQ(value.text.isEmpty(), damaged) << value.text.toStdString();
    }
}

} // namespace
