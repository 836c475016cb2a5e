#pragma once
#include <QString>

// The named settings declared in src/shell/settings.def. Each setting is a
// constant of one of these types in the generated `shell/cfg.h`
// (`shell::cfg::EmpresaPadrao`); the type says where its value lives and how
// it reads, so a misspelt or misused setting does not compile:
//   if (cfg::get(hub.settings, cfg::MultiEmpresa)) ...     ("S")
//   cfg::set(hub.settings, cfg::EmpresaPadrao, company);
//   cfg::read(row, cfg::workstation::codigosangria)       (configgrl)
//   cfg::isOn(hub, cfg::localOption::caixaoff)            (option lines)

namespace db {
class Query;
}

namespace shell {
class Settings;
class HubContext;
} // namespace shell

namespace shell::cfg {

enum class Type { Text, Integer, Decimal, YesNo, TrueFalse };

// A setting of the settings store. Its key is its name in lower case, as
// the store keys it, lowered when the declarations were generated.
template <Type T>
struct Setting {
    constexpr Setting(const char16_t* name, const char16_t* key) : name(name), key(key) {}
    const char16_t* name;
    const char16_t* key;
};
using TextSetting = Setting<Type::Text>;
using IntegerSetting = Setting<Type::Integer>;
using DecimalSetting = Setting<Type::Decimal>;
using YesNoSetting = Setting<Type::YesNo>;
using TrueFalseSetting = Setting<Type::TrueFalse>;

// A column of the workstation row `configgrl`, with the value that stands in
// for an empty one.
template <Type T>
struct WorkstationColumn {
    const char16_t* name;
    const char16_t* defaultValue;
};

// A line of the workstation's option list and of the network's, with its
// key as the setting's.
struct LocalOption {
    constexpr LocalOption(const char16_t* name, const char16_t* key) : name(name), key(key) {}
    const char16_t* name;
    const char16_t* key;
};
struct NetworkOption {
    constexpr NetworkOption(const char16_t* name, const char16_t* key) : name(name), key(key) {}
    const char16_t* name;
    const char16_t* key;
};

// The store's settings, each read as its type says: a whole number as
// `Settings::integer` reads it, a yes/no true on "S", a true/false on "T".
QString get(const Settings& store, TextSetting setting);
int get(const Settings& store, IntegerSetting setting);
double get(const Settings& store, DecimalSetting setting);
bool get(const Settings& store, YesNoSetting setting);
bool get(const Settings& store, TrueFalseSetting setting);
void set(Settings& store, TextSetting setting, const QString& value);
void set(Settings& store, IntegerSetting setting, int value);
void set(Settings& store, YesNoSetting setting, bool on);
void set(Settings& store, TrueFalseSetting setting, bool on);

// The stored text of any setting, as it stands (a yes/no setting may hold
// neither "S" nor "N").
QString textOfKey(const Settings& store, const char16_t* key);
void setTextOf(Settings& store, const char16_t* name, const QString& value);
template <Type T>
QString text(const Settings& store, Setting<T> setting)
{
    return textOfKey(store, setting.key);
}
template <Type T>
void setText(Settings& store, Setting<T> setting, const QString& value)
{
    setTextOf(store, setting.name, value);
}

// Whether the store holds a setting: one with a default, or one written.
bool holdsKey(const Settings& store, const char16_t* key);
template <Type T>
bool holds(const Settings& store, Setting<T> setting)
{
    return holdsKey(store, setting.key);
}
// Gives a setting its default (a value already written is kept).
void declare(Settings& store, TextSetting setting, const QString& defaultValue);

// A column of the workstation row (a dataset on `configgrl`), its stand-in
// when the column is empty, absent or the row is missing.
QString read(const db::Query& row, WorkstationColumn<Type::Text> column);
qint64 read(const db::Query& row, WorkstationColumn<Type::Integer> column);
double read(const db::Query& row, WorkstationColumn<Type::Decimal> column);
bool read(const db::Query& row, WorkstationColumn<Type::YesNo> column);

// Whether a line of an option list is on.
bool isOn(const HubContext& hub, LocalOption option);
bool isOn(const HubContext& hub, NetworkOption option);
// Turns a workstation option on or off in this workstation's stored lines
// (`configgrl`) and in the hub's list; false when the row or the option's
// line is not there or the row could not be written.
bool setOn(HubContext& hub, LocalOption option, bool on);

} // namespace shell::cfg
