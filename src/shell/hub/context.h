#pragma once
#include "platform/db/connection.h"
#include "shell/settings.h"
#include <QString>
#include <QStringList>
#include <QObject>
#include <memory>
#include <vector>

class QWidget;

namespace os {
class DialUp;
}

namespace shell {

class AuditLog;
class SqlHelpers;
class Clock;
class Panels;
class SchemaEngine;
class DatasetLists;
class Rights;
class Printers;
class Prices;
class NetworkLocation;
class TextFiles;
class OfficeRoutines;
class LostServerWatch;
class TFormDazivid;

// What most of the program takes from the hub: the settings, the database
// connections, the option and rights lists, the program folder and the hub's
// parts. The hub (dazivid.h) is one of these; code that needs no more than
// this takes a HubContext& and includes this header alone. Code that calls
// into a part includes that part's header (sqlhelpers.h, auditlog.h ...).
class HubContext {
public:
    HubContext(const HubContext&) = delete;
    HubContext& operator=(const HubContext&) = delete;

    // The hub's parts, made and owned by the hub.
    AuditLog& auditLog() const { return *parts_.auditLog; }
    SqlHelpers& sql() const { return *parts_.sql; }
    Clock& clock() const { return *parts_.clock; }
    Panels& panels() const { return *parts_.panels; }
    SchemaEngine& schema() const { return *parts_.schema; }
    DatasetLists& lists() const { return *parts_.lists; }
    Rights& rights() const { return *parts_.rights; }
    Printers& printers() const { return *parts_.printers; }
    Prices& prices() const { return *parts_.prices; }
    NetworkLocation& networkLocation() const { return *parts_.networkLocation; }
    TextFiles& textFiles() const { return *parts_.textFiles; }
    OfficeRoutines& office() const { return *parts_.office; }
    // The hub's own window, where its panels show (title, repaint ...).
    QWidget& hubWindow() const { return *hubWindow_; }
    // The hub's dial-up connection (asynchronous, English texts): its
    // notifications show in the status line.
    os::DialUp& dialUp() const { return *dialUp_; }

    // Services that live as long as the hub (made by the areas above it, such
    // as a data module made on first use): they go, last adopted first, before
    // anything of the hub does.
    void adopt(std::unique_ptr<QObject> service) { adopted_.push_back(std::move(service)); }

    // The database server stopped answering: one notice, no table repair or
    // creation and the audit rows kept until a retry finds it back.
    LostServerWatch* lostServer = nullptr;
    bool serverAway() const;

    Settings settings;
    // A setting by its name as a text, for the tests' fixtures: the program
    // reads and writes through shell::cfg (test_structure keeps it so).
    QString setting(const QString& name) const { return settings.value(name); }
    void setSetting(const QString& name, const QString& value) { settings.setValue(name, value); }

    QString programFolder() const { return programFolder_; }
    // programFolder + "/" + name
    QString inProgramFolder(const QString& name) const;
    // The database base name (network and workstation databases).
    QString baseName() const { return baseName_; }
    // The scratch-table qualifier: the scratch database's name and a point.
    // Quoted: the base name is the program folder's, which may hold a "-".
    QString scratchQualifier() const
    {
        return QLatin1Char('`') + QString(baseName_).replace(QLatin1Char('`'), QStringLiteral("``")) + QStringLiteral("tmp`.");
    }
    // The session marker of the login: program folder + module name without
    // blanks + ".txt".
    QString sessionMarkerPath() const;
    // The country profile (Perfil.ini in the program folder) into the
    // currency settings; a missing profile is written for Brazil first.
    void LoadCountryProfile();
    void WriteCountryProfile(const QString& country);

    db::Connection ZivaraRede{QStringLiteral("ZivaraRede")};
    db::Connection ZivaraLocal{QStringLiteral("ZivaraLocal")};
    db::Connection Tmp{QStringLiteral("Tmp")};
    db::Connection TmpRede{QStringLiteral("TmpRede")};
    db::Connection zCriar{QStringLiteral("zCriar")};
    db::Connection ZComparador{QStringLiteral("ZComparador")};
    db::Connection ZivaraCaptura{QStringLiteral("ZivaraCaptura")};
    db::Connection PastaEmpresa{QStringLiteral("PastaEmpresa")};
    db::Connection Cervanto{QStringLiteral("Cervanto")};

    // The option lines of the workstation and of the network (lower case).
    QStringList ListaConfigRede;
    QStringList ListaConfigLocal;
    // The logged user's rights.
    QStringList ListaDireitos;
    // The support memo some routines leave their lines in.
    QStringList MemoApoio;
    bool HasNetworkOption(const QString& key) const { return ListaConfigRede.contains(SettingKey(key).key()); }
    bool HasLocalOption(const QString& key) const { return ListaConfigLocal.contains(SettingKey(key).key()); }

    // The rebuild gate of the self-repair: a missing table is rebuilt at the
    // first failure only when the program is not older than the databases
    // (the highest version recorded on this machine and on the server); a
    // table is never stripped of columns by an older program.
    qint64 programVersionNumber = 0;
    qint64 recordedVersionNumber = 0;
    bool rebuildGateHolds() const { return programVersionNumber >= recordedVersionNumber; }

protected:
    struct Parts {
        AuditLog* auditLog = nullptr;
        SqlHelpers* sql = nullptr;
        Clock* clock = nullptr;
        Panels* panels = nullptr;
        SchemaEngine* schema = nullptr;
        DatasetLists* lists = nullptr;
        Rights* rights = nullptr;
        Printers* printers = nullptr;
        Prices* prices = nullptr;
        NetworkLocation* networkLocation = nullptr;
        TextFiles* textFiles = nullptr;
        OfficeRoutines* office = nullptr;
    };

    HubContext(const QString& programFolder, const QString& baseName);
    ~HubContext();

    Parts parts_;
    QWidget* hubWindow_ = nullptr;
    os::DialUp* dialUp_ = nullptr;
    std::vector<std::unique_ptr<QObject>> adopted_;
    QString programFolder_;
    QString baseName_;
};

// The program folder shared by the family's modules installed below one
// "dove50" folder.
QString AdjustProgramFolder(const QString& folder);
// Position of a module name in the module table (23 when unknown) and the
// short code of a position.
int ModuleNumber(const QString& name);
QString ModuleCode(int number);
// The module names of the table, in its order.
QStringList ModuleNames();

} // namespace shell
