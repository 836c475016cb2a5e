#pragma once
// A record kept as JSON text made straight from its fields: the text
// QJsonDocument would give data::toJson's object (the same keys, in its
// order, the same values), with no object built between.
#include "data/jsontext.h"
#include "data/record.h"
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace data {

namespace recordtext {

template <class T>
std::vector<const JsonField<T>*> byKey(std::span<const JsonField<T>> fields)
{
    std::vector<const JsonField<T>*> sorted;
    sorted.reserve(fields.size());
    for (const JsonField<T>& f : fields)
        sorted.push_back(&f);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return std::strcmp(a->key, b->key) < 0; });
    return sorted;
}

// The fields in their keys' order, as an object holds its keys: sorted once
// for the type's field list (another list of the type is sorted into `other`).
template <class T>
std::span<const JsonField<T>* const> byKey(std::span<const JsonField<T>> fields, std::vector<const JsonField<T>*>& other)
{
    struct Sorted {
        std::span<const JsonField<T>> fields;
        std::vector<const JsonField<T>*> order;
    };
    static const Sorted once{fields, byKey(fields)};
    if (fields.data() == once.fields.data() && fields.size() == once.fields.size())
        return once.order;
    other = byKey(fields);
    return other;
}

} // namespace recordtext

// The record's text appended to `out`.
template <class T>
void appendJsonText(QByteArray& out, const T& record, std::span<const JsonField<std::type_identity_t<T>>> fields)
{
    std::vector<const JsonField<T>*> other;
    const std::span<const JsonField<T>* const> sorted = recordtext::byKey(fields, other);
    out += '{';
    bool first = true;
    const auto key = [&](const char* name) {
        out += first ? "\"" : ",\"";
        out += name;
        out += "\":";
        first = false;
    };
    for (const JsonField<T>* f : sorted) {
        std::visit(jsoncodec::Visit{
                       [&](QString T::*m) { key(f->key); appendJson(out, QStringView(record.*m)); },
                       [&](bool T::*m) { key(f->key); out += record.*m ? "true" : "false"; },
                       [&](double T::*m) { key(f->key); appendJson(out, record.*m); },
                       [&](int T::*m) { key(f->key); out += QByteArray::number(record.*m); },
                       [&](RowValues T::*m) { key(f->key); appendJson(out, record.*m); },
                       [&](QJsonArray T::*m) { key(f->key); appendJson(out, record.*m); },
                       [&](QStringList T::*m) {
                           key(f->key);
                           out += '[';
                           for (qsizetype i = 0; i < (record.*m).size(); ++i) {
                               if (i)
                                   out += ',';
                               appendJson(out, QStringView((record.*m)[i]));
                           }
                           out += ']';
                       },
                       [&](std::vector<RowValues> T::*m) {
                           key(f->key);
                           out += '[';
                           for (size_t i = 0; i < (record.*m).size(); ++i) {
                               if (i)
                                   out += ',';
                               appendJson(out, (record.*m)[i]);
                           }
                           out += ']';
                       },
                       [&](const typename JsonField<T>::Custom& c) {
                           if (c.text) {
                               key(f->key);
                               c.text(out, record);
                               return;
                           }
                           // An undefined value is left out, as an object leaves it.
                           if (const QJsonValue v = c.write(record); !v.isUndefined()) {
                               key(f->key);
                               appendJson(out, v);
                           }
                       },
                   },
                   f->member);
    }
    out += '}';
}

template <class T>
QByteArray toJsonText(const T& record, std::span<const JsonField<std::type_identity_t<T>>> fields)
{
    QByteArray out;
    out.reserve(4096);
    appendJsonText(out, record, fields);
    return out;
}

} // namespace data
