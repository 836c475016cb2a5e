#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace admin::internal {

// The installation support: makes a fresh or upgraded installation usable at
// every start. It lays out the working folders and the database server's
// folder, installs the seed tables shipped beside the program, and writes
// the logos and button pictures that every screen loads by file name from
// the program folder's "bmp" folder. It never shows; the hub runs it while
// it is created, the login borrows its pictures.
//
// The database server of this platform is the private server of the program
// folder (created and started by the hub); its program files and its
// settings come with the platform's server package, so no server file is
// copied here.
class TApoioDazivid : public QObject {
    Q_OBJECT
public:
    explicit TApoioDazivid(shell::HubContext& hub, QObject* parent = nullptr);

    // The whole installation step: the server folder, the working folders,
    // the seed tables (when the database is reachable), the logos and the
    // glyph files. Nothing already present is overwritten: a picture the
    // shop put in place (its own logo) stays. `force` is accepted for the
    // server-set upgrade of the hub; it overwrites no picture.
    void CriaIcones(bool force);

    // The working folders under the program folder, in their order.
    static const QStringList& workingFolders();
    void CriaPastas();
    // The logos and the glyph files that are missing.
    void CriaLogos();
    void CriaGlifos();

    // The seed tables: a logical dump "<table>.sql" in the program folder
    // is loaded into this machine's database when the table is missing or
    // holds no row; a table with rows is never touched. Returns the number
    // of tables installed.
    static const QStringList& seedTables();
    int InstalaTabelasIniciais();

private:
    bool installSeed(const QString& table, const QString& dumpPath);
    shell::HubContext& hub_;
};

} // namespace admin::internal
