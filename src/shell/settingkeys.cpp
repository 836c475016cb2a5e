/*
 * Translates between the texts in which settings are stored and the types the program works with.
 * The get and set overloads do this for the settings store, with yes/no kept as "S" or "N" and
 * true/false as "T" or "F". The read overloads do it for a database row, with a default for an
 * empty column. Options are looked up in the hub's lists, and setOn changes the local one in table
 * configgrl first and in the list afterwards.
 */
#include "shell/settingkeys.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/components/optiontree.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/settings.h"

namespace shell::cfg {

QString textOfKey(const Settings& store, const char16_t* key) { return store.value(SettingKey::declared(key)); }

void setTextOf(Settings& store, const char16_t* name, const QString& value)
{
    store.setValue(QString::fromUtf16(name), value);
}

bool holdsKey(const Settings& store, const char16_t* key) { return store.contains(SettingKey::declared(key)); }

void declare(Settings& store, TextSetting setting, const QString& defaultValue)
{
    store.declare(QString::fromUtf16(setting.name), defaultValue);
}

QString get(const Settings& store, TextSetting setting) { return text(store, setting); }
int get(const Settings& store, IntegerSetting setting) { return store.integer(SettingKey::declared(setting.key)); }
double get(const Settings& store, DecimalSetting setting) { return ParseFloatText(text(store, setting)); }
// The comparison is exact: a stored "s" or "S" with a blank counts as no, unlike in the column
// reading below, which trims and ignores case.
bool get(const Settings& store, YesNoSetting setting) { return text(store, setting) == u"S"; }
bool get(const Settings& store, TrueFalseSetting setting) { return text(store, setting) == u"T"; }

void set(Settings& store, TextSetting setting, const QString& value) { setTextOf(store, setting.name, value); }
void set(Settings& store, IntegerSetting setting, int value)
{
    setTextOf(store, setting.name, QString::number(value));
}
void set(Settings& store, YesNoSetting setting, bool on)
{
    setTextOf(store, setting.name, on ? QStringLiteral("S") : QStringLiteral("N"));
}
void set(Settings& store, TrueFalseSetting setting, bool on)
{
    setTextOf(store, setting.name, on ? QStringLiteral("T") : QStringLiteral("F"));
}

namespace {

// The column's text, or its stand-in when it is empty or absent.
QString columnText(const db::Query& row, const char16_t* column, const char16_t* defaultValue)
{
    const QString name = QString::fromUtf16(column);
    // A closed or empty query and a missing column all give an empty text, so the default takes
    // over in each case.
    const QString text =
        row.isOpen() && !row.isEmpty() && row.hasField(name) ? row.fieldByName(name).asString() : QString();
    // A text of blanks is not empty and is returned as it is, without the default.
    return text.isEmpty() ? QString::fromUtf16(defaultValue) : text;
}

} // namespace

QString read(const db::Query& row, WorkstationColumn<Type::Text> column)
{
    return columnText(row, column.name, column.defaultValue);
}

qint64 read(const db::Query& row, WorkstationColumn<Type::Integer> column)
{
    return ParseIntegerText(columnText(row, column.name, column.defaultValue));
}

double read(const db::Query& row, WorkstationColumn<Type::Decimal> column)
{
    return ParseFloatText(columnText(row, column.name, column.defaultValue));
}

bool read(const db::Query& row, WorkstationColumn<Type::YesNo> column)
{
    return columnText(row, column.name, column.defaultValue).trimmed().toUpper() == u"S";
}

// The option lists hold their lines in lower case, as the options' keys are.
bool isOn(const HubContext& hub, LocalOption option)
{
    return hub.ListaConfigLocal.contains(SettingKey::declared(option.key).key());
}

bool isOn(const HubContext& hub, NetworkOption option)
{
    return hub.ListaConfigRede.contains(SettingKey::declared(option.key).key());
}

// False means that the row, the option's line or the update failed, and the list in memory is then
// unchanged. An option already in the wanted state still gives true.
bool setOn(HubContext& hub, LocalOption option, bool on)
{
    const QString key = SettingKey::declared(option.key).key();
    db::Query row(&hub.ZivaraLocal);
    if (!row.open(QStringLiteral("select recno,configuracaolocal from configgrl order by recno limit 1")) || row.isEmpty())
        return false;
    QStringList lines = SplitOptionText(row.field(1).asString());
    bool found = false;
    for (QString& line : lines) {
        // The key is compared together with its braces and without regard to letter case.
        if (OptionKey(line).compare(QLatin1Char('{') + key + QLatin1Char('}'), Qt::CaseInsensitive) != 0)
            continue;
        found = true;
        bool isOnNow = line.contains(QLatin1String("[T]"));
        // A line is flipped only when its mark differs from the wanted state; flipping it
        // regardless would reverse an option already set correctly.
        if (isOnNow != on)
            line = FlipOptionLine(line, &isOnNow);
    }
    if (!found || !hub.sql().ExecLocalSql(QStringLiteral("update configgrl set configuracaolocal=") + db::quote(JoinOptionText(lines))
                                          + QStringLiteral(" where recno=") + row.field(0).asString()))
        return false;
    // Reached only after the table was updated. Removing the key before adding it keeps it in the
    // list once, however often the option is switched on.
    hub.ListaConfigLocal.removeAll(key);
    if (on)
        hub.ListaConfigLocal << key;
    return true;
}

} // namespace shell::cfg
