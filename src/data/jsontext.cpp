#include "data/jsontext.h"
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace data {

namespace {

// Compact JSON text, as QJsonDocument writes it and reads it back (the same keys in the same order, no spaces, numbers that read back
// as the same doubles), transcoded from the record's own binary form
// (QCborValue::toCbor, which a QJsonObject holds its values in): the bytes are
// walked once, with no string made a value, and strings copied in runs
// between the characters that JSON escapes.
class JsonText {
public:
    // The value's text appended to `out`; false, `out` as it was, for what
    // JSON never holds.
    static bool append(QByteArray& out, const QCborValue& value)
    {
        const QByteArray cbor = value.toCbor();
        // No item of n bytes takes more than 8n characters (a string's byte
        // escaped takes 6, a double's 9 bytes at most 25, a comma included).
        const qsizetype size = out.size();
        out.resize(size + cbor.size() * 8 + 16);
        JsonText t(cbor, out.data() + size, out.data() + out.size());
        const bool whole = t.item(0) && t.p_ == t.end_;
        out.truncate(whole ? t.out_ - out.constData() : size);
        return whole;
    }
    // A text or a number on its own, as a value of the text.
    static void text(QByteArray& out, QStringView text)
    {
        const QByteArray bytes = text.toUtf8();
        const qsizetype size = out.size();
        out.resize(size + bytes.size() * 6 + 2);
        JsonText t(bytes, out.data() + size, out.data() + out.size());
        t.text(bytes.constData(), bytes.size());
        out.truncate(t.out_ - out.constData());
    }
    static void number(QByteArray& out, double d)
    {
        const qsizetype size = out.size();
        out.resize(size + 32);
        const QByteArray none;
        JsonText t(none, out.data() + size, out.data() + out.size());
        t.number(d);
        out.truncate(t.out_ - out.constData());
    }

private:
    JsonText(const QByteArray& cbor, char* out, char* outEnd)
        : p_(cbor.constData()), end_(p_ + cbor.size()), out_(out), outEnd_(outEnd)
    {
    }

    void put(char c) { *out_++ = c; }
    void put(const char* text, qsizetype n)
    {
        std::memcpy(out_, text, size_t(n));
        out_ += n;
    }
    // The head of an item: its major type and argument (definite lengths only).
    bool head(quint8& major, quint8& info, quint64& arg)
    {
        if (p_ == end_)
            return false;
        const auto b = quint8(*p_++);
        major = b >> 5;
        info = b & 31;
        if (info < 24) {
            arg = info;
            return true;
        }
        const int n = info == 24 ? 1 : info == 25 ? 2 : info == 26 ? 4 : info == 27 ? 8 : 0;
        if (n == 0 || end_ - p_ < n)
            return false;
        arg = 0;
        for (int i = 0; i < n; ++i)
            arg = (arg << 8) | quint8(p_[i]);
        p_ += n;
        return true;
    }
    void digits(auto value) { out_ = std::to_chars(out_, outEnd_, value).ptr; }
    // A whole number as its digits; any other finite number in the shortest
    // form that reads back as the same double; what JSON cannot hold, null.
    void number(double d)
    {
        if (!std::isfinite(d))
            put("null", 4);
        else if (d != 0 && d > -9.2e18 && d < 9.2e18 && double(qint64(d)) == d)
            digits(qint64(d));
        else
            digits(d);
    }
    void text(const char* p, qsizetype n)
    {
        static constexpr char hex[] = "0123456789abcdef";
        put('"');
        for (const char* const end = p + n; p != end; ++p) {
            const auto c = quint8(*p);
            if (c >= 0x20 && c != '"' && c != '\\') {
                put(char(c));
                continue;
            }
            put('\\');
            switch (c) {
            case '"': case '\\': put(char(c)); break;
            case '\b': put('b'); break;
            case '\f': put('f'); break;
            case '\n': put('n'); break;
            case '\r': put('r'); break;
            case '\t': put('t'); break;
            default: {
                const char u[] = {'u', '0', '0', hex[c >> 4], hex[c & 15]};
                put(u, 5);
            }
            }
        }
        put('"');
    }
    bool item(int depth)
    {
        quint8 major, info;
        quint64 arg;
        if (depth > 256 || !head(major, info, arg))
            return false;
        switch (major) {
        case 0:
            digits(arg);
            return true;
        case 1:
            if (arg > quint64(std::numeric_limits<qint64>::max()))
                return false;
            digits(-1 - qint64(arg));
            return true;
        case 3:
            if (arg > quint64(end_ - p_))
                return false;
            text(p_, qsizetype(arg));
            p_ += arg;
            return true;
        case 4:
        case 5: {
            put(major == 4 ? '[' : '{');
            for (quint64 i = 0; i < arg; ++i) {
                if (i)
                    put(',');
                if (major == 5) {
                    if (p_ == end_ || quint8(*p_) >> 5 != 3 || !item(depth + 1))
                        return false;
                    put(':');
                }
                if (!item(depth + 1))
                    return false;
            }
            put(major == 4 ? ']' : '}');
            return true;
        }
        case 7:
            switch (info) {
            case 20: put("false", 5); return true;
            case 21: put("true", 4); return true;
            case 22: case 23: put("null", 4); return true;
            case 26: {
                float f;
                const auto bits = quint32(arg);
                std::memcpy(&f, &bits, sizeof f);
                number(double(f));
                return true;
            }
            case 27: {
                double d;
                std::memcpy(&d, &arg, sizeof d);
                number(d);
                return true;
            }
            }
            return false;
        }
        return false;
    }

    const char* p_;
    const char* const end_;
    char* out_;
    char* const outEnd_;
};

} // namespace

void appendJson(QByteArray& out, const QJsonObject& o)
{
    if (!JsonText::append(out, QCborMap::fromJsonObject(o)))
        out += QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void appendJson(QByteArray& out, const QJsonArray& a)
{
    if (!JsonText::append(out, QCborArray::fromJsonArray(a)))
        out += QJsonDocument(a).toJson(QJsonDocument::Compact);
}

void appendJson(QByteArray& out, const QJsonValue& v)
{
    if (v.isObject())
        appendJson(out, v.toObject());
    else if (v.isArray())
        appendJson(out, v.toArray());
    else if (v.isString())
        appendJson(out, QStringView(v.toString()));
    else if (v.isDouble())
        appendJson(out, v.toDouble());
    else if (v.isBool())
        out += v.toBool() ? "true" : "false";
    else
        out += "null";
}

void appendJson(QByteArray& out, QStringView text) { JsonText::text(out, text); }

void appendJson(QByteArray& out, double number) { JsonText::number(out, number); }

QByteArray compactJson(const QJsonObject& o)
{
    QByteArray text;
    appendJson(text, o);
    return text;
}

} // namespace data
