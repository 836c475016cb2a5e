#pragma once
// An old Paradox table file, read record by record: its fields by name and
// each value of the record read last, handed to a target that says whether
// it keeps text. pxlib's messages are kept, not printed.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>

namespace shell {

// Where one value read from a Paradox record goes.
class ParadoxValueTarget {
public:
    virtual ~ParadoxValueTarget() = default;
    // A text column: logical values become "T"/"F" and empty fields "".
    virtual bool isText() const = 0;
    virtual void setString(const QString& value) = 0;
    virtual void setInteger(qint64 value) = 0;
    virtual void setFloat(double value) = 0;
    virtual void setDate(const QDate& value) = 0;
    virtual void setTime(const QTime& value) = 0;
    virtual void setDateTime(const QDateTime& value) = 0;
    virtual void setBytes(const QByteArray& value) = 0;
};

class ParadoxReader {
public:
    explicit ParadoxReader(const QString& path);
    ~ParadoxReader();
    ParadoxReader(const ParadoxReader&) = delete;
    ParadoxReader& operator=(const ParadoxReader&) = delete;

    // False when the file is no Paradox table pxlib can read (error() says why).
    bool isOpen() const;
    const QString& error() const;
    // The fields' names, trimmed and in lower case, in the order of a record.
    const QStringList& fieldNames() const;
    int recordCount() const;
    // Reads record `r` (from 0); false when it cannot be read.
    bool readRecord(int r);
    // Writes field `index` of the record read last into `target`. False when
    // the value is a memo or blob kept in the ".mb" file, which is not read.
    bool copyValue(int index, ParadoxValueTarget& target);

private:
    struct SourceField;
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace shell
