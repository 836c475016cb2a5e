#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

namespace shell {

// A setting's name as the store and the option lists key it: its lower
// case. The ASCII names every setting has are folded on the stack, with no
// text allocated; any other name is lowered as QString::toLower lowers it.
// The key may point into the name: it lives no longer than the name.
class SettingKey {
public:
    explicit SettingKey(QStringView name);
    // A declared setting's key, lowered when the declarations were generated.
    static SettingKey declared(const char16_t* key) { return SettingKey(key); }
    SettingKey(const SettingKey&) = delete;
    SettingKey& operator=(const SettingKey&) = delete;
    const QString& key() const { return key_; }

private:
    explicit SettingKey(const char16_t* key);

    QVarLengthArray<char16_t, 64> folded_;
    QString key_;
};

// The program-wide named settings: the hub's global settings and the
// configuration columns loaded at login, in one store. Names are compared
// without regard to letter case. Each known name has its default; a name
// never written and without a default reads empty.
class Settings {
public:
    Settings();

    QString value(const QString& name) const;
    QString value(const SettingKey& key) const;
    void setValue(const QString& name, const QString& value);
    bool contains(const QString& name) const;
    bool contains(const SettingKey& key) const;
    // Registers a name with its default (used by the configuration loads);
    // a value already written is kept.
    void declare(const QString& name, const QString& defaultValue);
    QString defaultOf(const QString& name) const;
    // Every setting back to its default.
    void reset();
    QStringList names() const;

    // Whole-number reading of a setting (0 when it is not a number).
    int integer(const QString& name) const;
    int integer(const SettingKey& key) const;

    QString operator[](const QString& name) const { return value(name); }

private:
    struct Entry {
        QString name;
        QString value;
        QString defaultValue;
    };
    QHash<QString, Entry> entries_;  // key: lower-case name
};

// The global settings of the hub with their defaults, in the order of their
// groups.
struct SettingDefault {
    const char* name;
    const char* defaultValue;
};
const std::vector<SettingDefault>& hubSettingDefaults();

// The store the program's leaf helpers read (conversions, text routines):
// the hub's store while a hub lives, a store of the defaults otherwise.
const Settings& currentSettings();
// The hub makes its store current at its creation and releases it at its
// end (releasing a store that is not current does nothing).
void makeSettingsCurrent(const Settings* store);
void releaseCurrentSettings(const Settings* store);

} // namespace shell
