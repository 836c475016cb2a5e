// Old Paradox table files as an earlier installation (or a damaged disk)
// left them in the program folder: the header and field list pxlib opens,
// then every record read and each value handed to a column of each kind.
#include "fuzz/support.h"
#include "shell/hub/paradoxreader.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Takes any value, as a text column or a typed one.
class AnyColumn : public shell::ParadoxValueTarget {
public:
    explicit AnyColumn(bool text) : text_(text) {}
    bool isText() const override { return text_; }
    void setString(const QString& value) override { (void)value.size(); }
    void setInteger(qint64) override {}
    void setFloat(double) override {}
    void setDate(const QDate& value) override { (void)value.toString(Qt::ISODate); }
    void setTime(const QTime& value) override { (void)value.toString(Qt::ISODate); }
    void setDateTime(const QDateTime& value) override { (void)value.toString(Qt::ISODate); }
    void setBytes(const QByteArray& value) override { (void)value.size(); }

private:
    bool text_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzing::scratch() + QStringLiteral("/table.db");
    fuzzing::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    shell::ParadoxReader file(path);
    if (!file.isOpen())
        return 0;
    AnyColumn text(true), typed(false);
    // A header may claim any number of records: the first ones show the reading.
    const int count = std::min(file.recordCount(), 8);
    for (int r = 0; r < count; ++r) {
        if (!file.readRecord(r))
            break;
        for (int f = 0; f < int(file.fieldNames().size()); ++f) {
            file.copyValue(f, text);
            file.copyValue(f, typed);
        }
    }
    return 0;
}
