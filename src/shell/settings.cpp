/*
 * Keeps named settings in one hash keyed by lower-case name, filled with the hub defaults on
 * construction. Reads fold the name through SettingKey, while writes and declarations lower it
 * with toLower, so both must produce the same key. A pointer, not owned here, selects the store
 * that currentSettings() hands out, so a store must be released before it is destroyed.
 */
#include "shell/settings.h"
#include <string>
#include <vector>

namespace shell {

// hubSettingDefaults() is generated from settings.def (settingdefaults.cpp).

namespace {

// The name's lower case in `key`, folded into `folded` when it must be.
void foldName(QStringView name, QVarLengthArray<char16_t, 64>& folded, QString& key)
{
    const char16_t* text = name.utf16();
    const qsizetype n = name.size();
    bool upper = false;
    for (qsizetype i = 0; i < n; ++i) {
        // From the first non-ASCII character on, toLower takes over, which keeps the key equal to
        // the one setValue and declare store.
        if (text[i] >= 0x80) {
            key = name.toString().toLower();
            return;
        }
        upper = upper || (text[i] >= u'A' && text[i] <= u'Z');
    }
    if (!upper) {
        key = QString::fromRawData(reinterpret_cast<const QChar*>(text), n);
        return;
    }
    folded.resize(n);
    // 'E' (69) becomes 'e' (101); other characters are copied as they are.
    for (qsizetype i = 0; i < n; ++i)
        folded[i] = text[i] >= u'A' && text[i] <= u'Z' ? char16_t(text[i] + 32) : text[i];
    key = QString::fromRawData(reinterpret_cast<const QChar*>(folded.constData()), n);
}

} // namespace

SettingKey::SettingKey(QStringView name) { foldName(name, folded_, key_); }

// Nothing is folded here: a key containing capitals would never match an entry.
SettingKey::SettingKey(const char16_t* key)
    : key_(QString::fromRawData(reinterpret_cast<const QChar*>(key), qsizetype(std::char_traits<char16_t>::length(key))))
{
}

Settings::Settings()
{
    for (const SettingDefault& d : hubSettingDefaults())
        declare(QString::fromUtf8(d.name), QString::fromUtf8(d.defaultValue));
}

QString Settings::value(const QString& name) const { return value(SettingKey(name)); }

QString Settings::value(const SettingKey& key) const
{
    const auto it = entries_.constFind(key.key());
    return it == entries_.cend() ? QString() : it->value;
}

void Settings::setValue(const QString& name, const QString& value)
{
    // An undeclared name gets an entry with an empty default, so reset() blanks it.
    Entry& e = entries_[name.toLower()];
    if (e.name.isEmpty())
        e.name = name;
    e.value = value;
}

bool Settings::contains(const QString& name) const { return contains(SettingKey(name)); }

bool Settings::contains(const SettingKey& key) const { return entries_.contains(key.key()); }

void Settings::declare(const QString& name, const QString& defaultValue)
{
    const QString key = name.toLower();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.insert(key, Entry{name, defaultValue, defaultValue});
        return;
    }
    // Only the default changes: redeclaring "3" as "5" still reads "3" until reset().
    it->defaultValue = defaultValue;
}

QString Settings::defaultOf(const QString& name) const
{
    const auto it = entries_.constFind(SettingKey(name).key());
    return it == entries_.cend() ? QString() : it->defaultValue;
}

void Settings::reset()
{
    for (Entry& e : entries_)
        e.value = e.defaultValue;
}

QStringList Settings::names() const
{
    QStringList out;
    // The order is the hash's, not that of declaration.
    for (const Entry& e : entries_)
        out << e.name;
    return out;
}

int Settings::integer(const QString& name) const { return integer(SettingKey(name)); }

int Settings::integer(const SettingKey& key) const
{
    bool ok = false;
    // " 12 " gives 12; "1.5", empty or overflowing text gives 0.
    const int n = value(key).trimmed().toInt(&ok);
    return ok ? n : 0;
}

namespace {
const Settings* current = nullptr;
}

const Settings& currentSettings()
{
    static const Settings defaults;
    return current ? *current : defaults;
}

void makeSettingsCurrent(const Settings* store) { current = store; }

void releaseCurrentSettings(const Settings* store)
{
    // The comparison keeps an older store's release from dropping a newer current one.
    if (current == store)
        current = nullptr;
}

} // namespace shell
