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
        // A text that is not valid UTF-16 (a lone surrogate) reaches the
        // binary form as '?': one that holds a '?' is left to Qt, which
        // escapes what it cannot encode.
        const bool whole = t.item(0) && t.p_ == t.end_ && !t.question_;
        out.truncate(whole ? t.out_ - out.constData() : size);
        return whole;
    }
    // A text or a number on its own, as a value of the text.
    static void text(QByteArray& out, QStringView text)
    {
        if (!text.isValidUtf16()) {
            // Its lone surrogates escaped, as Qt's writer escapes them.
            const QByteArray json = QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
            out.append(json.constData() + 1, json.size() - 2);
            return;
        }
        const QByteArray bytes = text.toUtf8();
        const qsizetype size = out.size();
        out.resize(size + bytes.size() * 6 + 2);
        JsonText t(bytes, out.data() + size, out.data() + out.size());
        t.text(bytes.constData(), bytes.size());
        out.truncate(t.out_ - out.constData());
    }
    // A number as QJsonValue holds it: a whole one within 2^53 an integer
    // (-0 as 0), any other a double; or, tagged a double, as a double.
    static void number(QByteArray& out, double d, bool tagged = false)
    {
        const qsizetype size = out.size();
        out.resize(size + 32);
        const QByteArray none;
        JsonText t(none, out.data() + size, out.data() + out.size());
        if (tagged)
            t.doubleNumber(d);
        else
            t.number(d);
        out.truncate(t.out_ - out.constData());
    }
    static void integer(QByteArray& out, qint64 n)
    {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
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
    // A whole number QJsonValue keeps as an integer (within 2^53 either
    // side) as its digits; any other as a double.
    void number(double d)
    {
        if (d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0)
            digits(qint64(d));
        else
            doubleNumber(d);
    }
    // A double as Qt's writer gives it: the shortest digits that read back
    // as the same double, in the shorter of the plain and the exponent form
    // (the plain one when they are as long), the exponent with two digits
    // at least; what JSON cannot hold, null.
    void doubleNumber(double d)
    {
        if (!std::isfinite(d)) {
            put("null", 4);
            return;
        }
        char sci[32];
        const char* const sciEnd = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
        const char* p = sci;
        if (*p == '-')
            put(*p++);
        char digit[20];
        int n = 0;
        const char* e = p;
        for (; *e != 'e'; ++e)
            if (*e != '.')
                digit[n++] = *e;
        int exponent = 0;
        std::from_chars(e + (e[1] == '+' ? 2 : 1), sciEnd, exponent);
        const int point = exponent + 1; // digits before the point
        const int exponentForm = (n > 1) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
        const int plainForm = point <= 0 ? 2 - point : point > n ? point - n : 0;
        if (plainForm > exponentForm) {
            put(p, sciEnd - p);
            return;
        }
        if (point <= 0) {
            put('0');
            put('.');
            for (int i = point; i < 0; ++i)
                put('0');
            put(digit, n);
        } else if (point >= n) {
            put(digit, n);
            for (int i = n; i < point; ++i)
                put('0');
        } else {
            put(digit, point);
            put('.');
            put(digit + point, n - point);
        }
    }
    void text(const char* p, qsizetype n)
    {
        static constexpr char hex[] = "0123456789abcdef";
        put('"');
        for (const char* const end = p + n; p != end; ++p) {
            const auto c = quint8(*p);
            question_ = question_ || c == '?';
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
                doubleNumber(double(f));
                return true;
            }
            case 27: {
                double d;
                std::memcpy(&d, &arg, sizeof d);
                doubleNumber(d);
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
    bool question_ = false;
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
    switch (v.type()) {
    case QJsonValue::Object:
        appendJson(out, v.toObject());
        break;
    case QJsonValue::Array:
        appendJson(out, v.toArray());
        break;
    case QJsonValue::String:
        appendJson(out, QStringView(v.toString()));
        break;
    case QJsonValue::Double: {
        // Held as an integer or as a double, as the value says.
        const QCborValue number = QCborValue::fromJsonValue(v);
        if (number.isInteger())
            JsonText::integer(out, number.toInteger());
        else
            JsonText::number(out, number.toDouble(), true);
        break;
    }
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        break;
    default:
        out += "null";
    }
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
