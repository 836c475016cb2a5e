#include "admin/apoio.h"
#include "admin/figuras.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace admin::internal {

namespace {

// The path of a file of the program folder as it is on the disk (any letter
// case), or as named when it does not exist.
QString existingPath(const shell::HubContext& hub, const QString& relative)
{
    const QFileInfo info(hub.inProgramFolder(relative));
    return os::findFileNoCase(info.absolutePath(), info.fileName());
}

bool existsAnyCase(const shell::HubContext& hub, const QString& relative)
{
    return QFileInfo::exists(existingPath(hub, relative));
}

// The statements of a logical dump: comment lines skipped, a statement ends
// with the line that ends with ";".
QStringList dumpStatements(const QString& text)
{
    QStringList statements;
    QString current;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.endsWith(QLatin1Char('\r')) ? rawLine.chopped(1) : rawLine;
        const QString trimmed = line.trimmed();
        if (current.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))))
            continue;
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace

TApoioDazivid::TApoioDazivid(shell::HubContext& hub, QObject* parent) : QObject(parent), hub_(hub)
{
    setObjectName(QStringLiteral("ApoioDazivid"));
}

const QStringList& TApoioDazivid::workingFolders()
{
    static const QStringList folders = {
        QStringLiteral("banco"),          QStringLiteral("txt"),           QStringLiteral("txt/ponto"),
        QStringLiteral("htm"),            QStringLiteral("pdf"),           QStringLiteral("xls"),
        QStringLiteral("bmp"),            QStringLiteral("som"),           QStringLiteral("swf"),
        QStringLiteral("nfe"),            QStringLiteral("foto"),          QStringLiteral("curso"),
        QStringLiteral("som/PlvPendente"), QStringLiteral("som/PlvConcluido"), QStringLiteral("internet"),
        QStringLiteral("internet/enviar"), QStringLiteral("internet/recebido"), QStringLiteral("internet/local"),
    };
    return folders;
}

const QStringList& TApoioDazivid::seedTables()
{
    static const QStringList tables = {QStringLiteral("cidade"), QStringLiteral("biblia"), QStringLiteral("cep"),
                                       QStringLiteral("dicas")};
    return tables;
}

void TApoioDazivid::CriaIcones(bool force)
{
    Q_UNUSED(force);
    // The private server keeps its data below "mysql"; the server itself
    // creates its data folder and the databases.
    QDir().mkpath(hub_.inProgramFolder(QStringLiteral("mysql")));
    InstalaTabelasIniciais();
    CriaPastas();
    CriaLogos();
    CriaGlifos();
}

void TApoioDazivid::CriaPastas()
{
    for (const QString& folder : workingFolders())
        QDir().mkpath(hub_.inProgramFolder(folder));
}

void TApoioDazivid::CriaLogos()
{
    if (!existsAnyCase(hub_, QStringLiteral("imagem/logodental.bmp"))) {
        QDir().mkpath(hub_.inProgramFolder(QStringLiteral("imagem")));
        SavePictureIfMissing(DrawLogo(Logo::Product), hub_.inProgramFolder(QStringLiteral("imagem/logodental.bmp")));
    }
    // The shop's own logo, once saved as logotipo.jpg, is never replaced.
    const bool shopLogo = existsAnyCase(hub_, QStringLiteral("bmp/logotipo.jpg"));
    if (!shopLogo)
        SavePictureIfMissing(DrawLogo(Logo::Product), hub_.inProgramFolder(QStringLiteral("bmp/logotipo.bmp")));
    const struct {
        const char* file;
        Logo kind;
    } logos[] = {
        {"bmp/logomarcamorvek.bmp", Logo::Maker}, {"bmp/lg.bmp", Logo::Product},
        {"bmp/vertical.bmp", Logo::Vertical},     {"bmp/verticalpeq.bmp", Logo::VerticalSmall},
        {"bmp/lgreg.bmp", Logo::ProductAlt},      {"bmp/logorminiatura.bmp", Logo::Miniature},
        {"bmp/lgtrevamo.bmp", Logo::ProductLine},
    };
    for (const auto& logo : logos)
        SavePictureIfMissing(DrawLogo(logo.kind), hub_.inProgramFolder(QLatin1String(logo.file)));
    if (!shopLogo) {
        const QImage bitmap(existingPath(hub_, QStringLiteral("bmp/logotipo.bmp")));
        if (!bitmap.isNull())
            bitmap.save(hub_.inProgramFolder(QStringLiteral("bmp/logotipo.jpg")), "JPG", 100);
    }
}

void TApoioDazivid::CriaGlifos()
{
    // Every start passes here: a picture already there is not even drawn.
    for (const QString& name : glyphFileNames())
        if (!existsAnyCase(hub_, QStringLiteral("bmp/") + name))
            SavePictureIfMissing(DrawGlyph(name), hub_.inProgramFolder(QStringLiteral("bmp/") + name));
}

int TApoioDazivid::InstalaTabelasIniciais()
{
    int installed = 0;
    for (const QString& table : seedTables()) {
        const QString dump = existingPath(hub_, table + QStringLiteral(".sql"));
        if (QFileInfo::exists(dump) && installSeed(table, dump))
            ++installed;
    }
    return installed;
}

bool TApoioDazivid::installSeed(const QString& table, const QString& dumpPath)
{
    db::Connection& connection = hub_.ZivaraLocal;
    if (!connection.connected())
        return false;  // the server is not up yet: the next start installs it
    db::Query probe(&connection);
    bool exists = true;
    if (!probe.open(QStringLiteral("select 1 from ") + table + QStringLiteral(" limit 0,1"))) {
        constexpr int noSuchTable = 1146;
        if (probe.lastErrorNumber() != noSuchTable)
            return false;  // the table cannot be read now; nothing is risked
        exists = false;
    } else if (!probe.isEmpty()) {
        return false;  // rows of the shop's own are never replaced
    }
    probe.close();

    QFile file(dumpPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList statements = dumpStatements(QString::fromUtf8(file.readAll()));
    bool ok = true, made = exists;
    for (const QString& statement : statements) {
        const QString head = statement.trimmed();
        // Nothing of the dump drops a table; an existing (empty) table keeps
        // its structure and only receives the rows.
        if (head.startsWith(QLatin1String("drop"), Qt::CaseInsensitive))
            continue;
        if (exists && !head.startsWith(QLatin1String("insert"), Qt::CaseInsensitive))
            continue;
        if (!hub_.sql().ExecLocalSql(statement)) {
            ok = false;
            break;
        }
        made = made || head.startsWith(QLatin1String("create"), Qt::CaseInsensitive);
    }
    // A load that stopped halfway leaves the table empty, so that the next
    // start loads it whole instead of taking its first rows for the shop's.
    if (!ok) {
        if (made)
            hub_.sql().ExecLocalSql(QStringLiteral("delete from ") + table);
        hub_.auditLog().WriteAuditLog(QStringLiteral("Tabela Inicial"), QStringLiteral("A carga de ") + dumpPath
                                                                            + QStringLiteral(" falhou; a tabela ") + table
                                                                            + QStringLiteral(" ficou vazia e será carregada no próximo início"));
    }
    hub_.schema().forgetSchemaCache();
    return ok;
}

} // namespace admin::internal
