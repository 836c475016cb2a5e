#pragma once
#include "platform/db/connection.h"
#include "shell/settings.h"
#include <QString>
#include <QStringList>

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

    Settings settings;
    QString setting(const QString& name) const { return settings.value(name); }
    void setSetting(const QString& name, const QString& value) { settings.setValue(name, value); }

    QString programFolder() const { return programFolder_; }
    // programFolder + "/" + name
    QString inProgramFolder(const QString& name) const;
    // The database base name (network and workstation databases).
    QString baseName() const { return baseName_; }
    // The scratch-table qualifier: the scratch database's name and a point.
    QString scratchQualifier() const { return baseName_ + QStringLiteral("tmp."); }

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
    bool HasNetworkOption(const QString& key) const { return ListaConfigRede.contains(key.toLower()); }
    bool HasLocalOption(const QString& key) const { return ListaConfigLocal.contains(key.toLower()); }

    // The rebuild gate of the self-repair: a missing table is rebuilt at the
    // first failure only when the program is not older than the database.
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
    };

    HubContext(const QString& programFolder, const QString& baseName);
    ~HubContext();

    Parts parts_;
    QString programFolder_;
    QString baseName_;
};

} // namespace shell
