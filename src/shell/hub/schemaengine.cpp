// The schema engine: every table is declared column by column by its builder
// and then created, or compared with the table on the server and brought
// into line (missing columns added, undeclared ones dropped, text sizes
// changed). Network and workstation tables use InnoDB, scratch tables MyISAM.
#include "shell/hub/schemaengine.h"
#include "shell/hub/dazivid.h"
#include "shell/hub/paradoxmigration.h"
#include "shell/routines/text.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QtCore/QDebug>
#include <atomic>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

namespace shell {

namespace {

bool isTextType(const QString& type) { return type == QLatin1String("varchar") || type == QLatin1String("char"); }

// The size a declared column is compared by: its length for texts, 0 else.
int declaredSize(const QString& type, const QString& size)
{
    if (!isTextType(type))
        return 0;
    bool ok = false;
    const int n = size.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The column type as the server takes it.
QString typeSpec(const QString& type, const QString& size)
{
    static const QSet<QString> sizeless = {
        QStringLiteral("blob"), QStringLiteral("longblob"), QStringLiteral("mediumblob"), QStringLiteral("tinyblob"),
        QStringLiteral("text"), QStringLiteral("mediumtext"), QStringLiteral("longtext"), QStringLiteral("tinytext"),
        QStringLiteral("date"), QStringLiteral("datetime"), QStringLiteral("time"), QStringLiteral("timestamp")};
    const QString s = size.trimmed();
    if (sizeless.contains(type) || s.isEmpty())
        return type;
    if ((type == QLatin1String("int") || type == QLatin1String("integer") || type == QLatin1String("tinyint")
         || type == QLatin1String("smallint") || type == QLatin1String("bigint"))
        && (s == QLatin1String("0")))
        return type;
    if ((type == QLatin1String("double") || type == QLatin1String("float")) && !s.contains(QLatin1Char(',')))
        return type;
    return type + QLatin1Char('(') + s + QLatin1Char(')');
}

QString columnSql(const QString& name, const QString& type, const QString& size)
{
    return QLatin1Char('`') + name + QStringLiteral("` ") + typeSpec(type, size);
}

// Connections to the same server and database see the same tables.
QString cacheKey(const db::Connection& c, const QString& database)
{
    return db::tcpHost(c.host) + QLatin1Char(':') + QString::number(db::hostPort(c.host, c.port)) + QLatin1Char('/') + database;
}

void showOn(QLabel* label, const QString& text)
{
    if (!label)
        return;
    label->setText(text);
    label->repaint();
}

} // namespace

SchemaEngine::SchemaEngine(TFormDazivid& hub) : hub_(hub) {}
SchemaEngine::~SchemaEngine() = default;

// ------------------------------------------------------------------ declaration

void SchemaEngine::RegisterColumnDefinition(const QString& name, const QString& type, const QString& size)
{
    if (declaration_.size() >= 300)
        return;
    declaration_.push_back({name.trimmed().toLower(), type.trimmed().toLower(), size.trimmed()});
}

void SchemaEngine::ClearTableDefinition()
{
    declaration_.clear();
    indexDeclaration_.clear();
}

void SchemaEngine::RegisterIndexDefinition(const QString& nameOrFields, const QString& fieldsOrPrimary)
{
    indexDeclaration_.push_back({nameOrFields, fieldsOrPrimary});
}

// ------------------------------------------------------------------ where tables live

namespace {

// The database a connection works on: the one it was given (a workstation's
// own and scratch databases may be named apart from the network's), else
// `fallback`, the name the program folder gives.
QString databaseOf(const db::Connection& c, const QString& fallback)
{
    return c.database.isEmpty() ? fallback : c.database;
}

} // namespace

SchemaEngine::SchemaSide SchemaEngine::resolveSelector(const QString& selector)
{
    const QString word = selector.trimmed().toLower();
    SchemaSide side;
    if (word == QLatin1String("rede")) {
        side = {databaseOf(hub_.ZivaraRede, hub_.baseName()), &hub_.ZivaraRede, true, false};
    } else if (word == QLatin1String("tmp")) {
        side = {databaseOf(hub_.Tmp, hub_.baseName() + QStringLiteral("tmp")), &hub_.Tmp, false, true};
    } else if (word == QLatin1String("tmprede")) {
        side = {hub_.baseName(), &hub_.TmpRede, true, true};
    } else {
        side = {databaseOf(hub_.ZivaraLocal, hub_.baseName()), &hub_.ZivaraLocal, false, false};
    }
    if (!side.connection->connected()) {
        if (side.connection == &hub_.TmpRede) {
            hub_.TmpRede.host = hub_.ZivaraRede.host;
            hub_.TmpRede.user = hub_.ZivaraRede.user;
            hub_.TmpRede.password = hub_.ZivaraRede.password;
            hub_.TmpRede.database = hub_.baseName();
        }
        side.connection->connectCreatingDatabase();
    }
    return side;
}

void SchemaEngine::forgetSchemaCache() { schemaCache_.clear(); }

void SchemaEngine::forgetTable(db::Connection& connection, const QString& database, const QString& table)
{
    auto cache = schemaCache_.find(cacheKey(connection, database));
    if (cache != schemaCache_.end())
        cache->insert(table.toLower(), TableShape{});  // there or not, read at its next need
}

void SchemaEngine::buildSchemaCache(db::Connection& connection, const QString& database)
{
    // The names only; a table's shape is read when it is first needed.
    QHash<QString, TableShape>& tables = schemaCache_[cacheKey(connection, database)];
    tables.clear();
    for (const QString& name : db::tableNames(connection, database))
        tables.insert(name, TableShape{});
}

bool SchemaEngine::readTableShape(db::Connection& connection, const QString& database, const QString& table,
                                  TableShape& shape)
{
    // The table's own definition, as the server writes it: no catalogue view
    // (whose scans build temporary tables on the server) is read.
    shape = TableShape{};
    db::Query q(&connection);
    if (!q.open(QStringLiteral("show create table `") + database + QStringLiteral("`.`") + table + QLatin1Char('`'))
        || q.isEmpty() || q.fieldCount() < 2)
        return false;
    static const QRegularExpression column(QStringLiteral(R"(^\s*`((?:[^`]|``)+)`\s+([A-Za-z]+)(?:\((\d+))?)"));
    static const QRegularExpression key(QStringLiteral(R"(^\s*(?:UNIQUE |FULLTEXT |SPATIAL )?KEY\s+`((?:[^`]|``)+)`)"));
    const QStringList lines = q.field(1).asString().split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1Char(')')))
            break;
        if (const auto m = column.match(line); m.hasMatch()) {
            const QString type = m.captured(2).toLower();
            shape.columns.push_back({m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")).toLower(), type,
                                     isTextType(type) ? m.captured(3).toInt() : 0});
        } else if (line.trimmed().startsWith(QLatin1String("PRIMARY KEY"))) {
            shape.hasPrimaryKey = true;
        } else if (const auto k = key.match(line); k.hasMatch()) {
            shape.indexes << k.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")).toLower();
        }
    }
    shape.loaded = true;
    return true;
}

void SchemaEngine::refreshShape(db::Connection& connection, const QString& database, const QString& table)
{
    auto cache = schemaCache_.find(cacheKey(connection, database));
    if (cache == schemaCache_.end())
        return;  // loaded in full at the next need
    TableShape shape;
    if (readTableShape(connection, database, table, shape))
        cache->insert(table, shape);
    else if (!connection.lastErrorIsLostServer())
        cache->remove(table);
    else
        cache->insert(table, TableShape{});  // read again at the next need
}

bool SchemaEngine::knowsTable(const QString& selector, const QString& table)
{
    const SchemaSide side = resolveSelector(selector);
    const auto cache = schemaCache_.constFind(cacheKey(*side.connection, side.database));
    if (cache == schemaCache_.cend())
        return false;
    const auto it = cache->constFind(table.toLower());
    return it != cache->cend() && it->loaded;
}

const SchemaEngine::TableShape* SchemaEngine::cachedShape(db::Connection& connection, const QString& database,
                                                          const QString& table)
{
    const QString key = cacheKey(connection, database);
    QSet<QString>* fresh = readInRebuild_.empty() ? nullptr : &readInRebuild_.back();
    if (!schemaCache_.contains(key)) {
        buildSchemaCache(connection, database);
        if (fresh)
            fresh->insert(key);  // the whole list was just read
    }
    auto cache = schemaCache_.find(key);
    if (fresh && !fresh->contains(key)) {
        // A rebuild reads the table it looks at again: it may have gone or
        // changed since it was known. A table known missing is found at its
        // creation if it is there after all.
        const QString entry = key + QLatin1Char('/') + table;
        if (!fresh->contains(entry)) {
            fresh->insert(entry);
            auto known = cache->find(table);
            if (known != cache->end() && known->loaded)
                *known = TableShape{};
        }
    }
    auto it = cache->find(table);
    if (it == cache->end())
        return nullptr;  // a table another machine creates meanwhile is found when its creation fails
    if (!it->loaded)
        refreshShape(connection, database, table);
    it = cache->find(table);
    return it == cache->end() || !it->loaded ? nullptr : &*it;
}

bool SchemaEngine::schemaExec(db::Connection& connection, const QString& sql)
{
    ++schemaStatementCount;
    if (qEnvironmentVariableIsSet("ZIVARA_DEBUG_SCHEMA"))
        qWarning().noquote() << "schema:" << sql;
    if (connection.execute(sql).ok)
        return true;
    // Columns dropped and added again leave space behind in the row of an
    // InnoDB table; the table is rebuilt once and the change tried again.
    constexpr int rowSizeTooLarge = 1118;
    if (connection.lastErrorNumber() != rowSizeTooLarge || !sql.startsWith(QLatin1String("alter table `")))
        return false;
    const QString table = sql.section(QLatin1Char('`'), 1, 1);
    if (!connection.execute(QStringLiteral("alter table `") + table + QStringLiteral("` FORCE")).ok)
        return false;
    return connection.execute(sql).ok;
}

// ------------------------------------------------------------------ creation

SchemaEngine::DeclaredSql SchemaEngine::declaredSql() const
{
    DeclaredSql out;
    TableShape& shape = out.shape;
    shape.loaded = true;
    for (const ColumnDeclaration& c : declaration_) {
        if (c.name == QLatin1String("recno")) {
            out.columns << QStringLiteral("`recno` int NOT NULL AUTO_INCREMENT");
            out.keyed = true;
        } else {
            out.columns << columnSql(c.name, c.type, c.size);
        }
        shape.columns.push_back({c.name, c.type, declaredSize(c.type, c.size)});
    }
    if (out.keyed)
        out.columns << QStringLiteral("PRIMARY KEY (`recno`)");
    shape.hasPrimaryKey = out.keyed;
    // The declared indexes go into the creation itself, as CreateIndex would
    // add them (one primary key, each name once).
    for (const IndexDeclaration& i : indexDeclaration_) {
        const bool primary = i.fieldsOrPrimary.trimmed().toLower() == QLatin1String("primary");
        const QString name = i.nameOrFields.trimmed();
        if (primary) {
            if (shape.hasPrimaryKey)
                continue;
            shape.hasPrimaryKey = true;
            out.keys << QStringLiteral("PRIMARY KEY (") + i.nameOrFields + QLatin1Char(')');
        } else {
            if (name.isEmpty() || shape.indexes.contains(name.toLower()))
                continue;
            shape.indexes << name.toLower();
            out.keys << QStringLiteral("KEY `") + name + QStringLiteral("` (") + i.fieldsOrPrimary + QLatin1Char(')');
        }
    }
    return out;
}

QString SchemaEngine::declaredTableStatement(const QString& qualifiedName, bool withKeys) const
{
    const DeclaredSql declared = declaredSql();
    return QStringLiteral("Create Table ") + qualifiedName + QStringLiteral(" (")
        + (declared.columns + (withKeys ? declared.keys : QStringList())).join(QStringLiteral(", ")) + QStringLiteral(") ENGINE=InnoDB");
}

bool SchemaEngine::CreateTableFromDefinition(const QString& table, const QString& database, const QString& side)
{
    SchemaSide where;
    if (side.compare(QLatin1String("Rede"), Qt::CaseInsensitive) == 0)
        where = resolveSelector(QStringLiteral("Rede"));
    else if (database.toLower() == databaseOf(hub_.Tmp, hub_.baseName() + QStringLiteral("tmp")).toLower())
        where = resolveSelector(QStringLiteral("Tmp"));
    else if (side.compare(QLatin1String("TmpRede"), Qt::CaseInsensitive) == 0)
        where = resolveSelector(QStringLiteral("TmpRede"));
    else
        where = resolveSelector(QStringLiteral("Local"));

    const QString t = table.toLower();
    const bool logTable = !t.startsWith(QLatin1String("lg"));
    const QString path = where.database + QLatin1Char('/') + t + QStringLiteral(". Verifique.");
    createFoundTable_ = false;
    if (declaration_.empty() || hub_.serverAway())
        return false;

    if (hub_.panels().repairWindowShown())
        hub_.panels().advanceRepairTable();
    else if (statusPanelOnCreate)
        hub_.ShowStatusPanel(QStringLiteral("Criando ") + t);

    const DeclaredSql declared = declaredSql();
    TableShape shape = declared.shape;
    const QStringList& columns = declared.columns;
    const QStringList& keys = declared.keys;
    const bool keyed = declared.keyed;
    auto bodyOf = [&](const QStringList& extra) {
        return QStringLiteral("Create Table `") + t + QStringLiteral("` (") + (columns + extra).join(QStringLiteral(", "))
            + QLatin1Char(')');
    };
    const QString body = bodyOf({});
    const QString engine = where.scratch ? QStringLiteral(" ENGINE=MyISAM") : QStringLiteral(" ENGINE=InnoDB");
    constexpr int tableExists = 1050;
    bool ok = schemaExec(*where.connection, bodyOf(keys) + engine);
    bool indexed = ok;
    if (!ok && !keys.isEmpty() && where.connection->lastErrorNumber() != tableExists && !hub_.serverAway()) {
        // An index the server refuses does not keep the table from being
        // made: CreateIndex tries it again on its own.
        ok = schemaExec(*where.connection, body + engine);
    }
    if (!ok && where.connection->lastErrorNumber() != tableExists && !hub_.serverAway()) {
        if (logTable)
            hub_.WriteAuditLog(QStringLiteral("Criação Sql"), QStringLiteral("Tentativa 1\r\n") + body + engine + QStringLiteral("\r\n")
                                                             + where.connection->lastErrorText());
        ok = schemaExec(*where.connection, body);
        if (!ok && logTable && where.connection->lastErrorNumber() != tableExists)
            hub_.WriteAuditLog(QStringLiteral("Criação Sql"), QStringLiteral("Tentativa 2\r\n") + body + QStringLiteral("\r\n")
                                                             + where.connection->lastErrorText());
    }
    if (!ok && where.connection->lastErrorNumber() == tableExists) {
        // Another workstation made it since the catalogue was read: it is
        // compared like any existing table.
        createFoundTable_ = true;
        refreshShape(*where.connection, where.database, t);
    } else if (!ok && !hub_.serverAway()) {
        const QString error = where.connection->lastErrorText();
        if (!keyed) {
            ui::ShowMessageBox(withNickname(error), QStringLiteral("Atenção (03) !!!"), QStringLiteral("OK"), 0, ui::clRed);
            ui::ShowMessageBox(QStringLiteral("2. Não foi Possível Criar ") + path, QStringLiteral("Atenção"),
                               QStringLiteral("OK"), 0, ui::clRed, 20);
        } else {
            ui::ShowMessageBox(QStringLiteral("1 - Não foi Possível Criar ") + path, QStringLiteral("Atenção"),
                               QStringLiteral("OK"), 0, ui::clRed, 20);
        }
    }
    if (!hub_.panels().repairWindowShown() && statusPanelOnCreate)
        hub_.ShowStatusPanel({});
    if (ok) {
        if (!indexed) {
            shape.indexes.clear();
            shape.hasPrimaryKey = keyed;
        }
        // What was just made is known without asking the server again.
        const QString key = cacheKey(*where.connection, where.database);
        if (!schemaCache_.contains(key))
            buildSchemaCache(*where.connection, where.database);
        else
            schemaCache_[key].insert(t, shape);
    }
    return ok;
}

int SchemaEngine::CreateMissingTables(const std::vector<TableToMake>& tables, int sessions)
{
    // Below this many tables the sessions cost more than they save.
    constexpr int kWorthSharing = 8;
    if (hub_.serverAway() || sessions < 1)
        return 0;
    // The session a creation goes over: the server and database of its
    // side, with the side's own account.
    struct Session {
        QString host, database, user, password;
        unsigned port = 0;
        unsigned timeout = 5;
    };
    struct Job {
        int session = 0;
        QString key;  // the cache of its database
        QString table;
        QString sql;
        TableShape shape;
        bool sent = false;  // its session answered
        bool made = false;
    };
    std::vector<Session> sessionsOf;
    std::map<QString, int> sessionIndex;
    std::vector<Job> jobs;
    QSet<QString> planned;
    for (const TableToMake& m : tables) {
        const SchemaSide side = resolveSelector(m.selector);
        if (!side.connection->connected())
            continue;
        const QString t = m.table.toLower();
        const QString key = cacheKey(*side.connection, side.database);
        // Only the names of a database's tables are read: a table that is
        // there is its builder's to compare.
        if (!schemaCache_.contains(key))
            buildSchemaCache(*side.connection, side.database);
        if (schemaCache_[key].contains(t) || planned.contains(key + QLatin1Char('/') + t))
            continue;
        ClearTableDefinition();
        m.declare(*this);
        if (!declaration_.empty()) {
            const db::Connection& c = *side.connection;
            auto [at, added] = sessionIndex.emplace(key, int(sessionsOf.size()));
            if (added)
                sessionsOf.push_back({c.host, side.database, c.user, c.password, c.port, c.connectTimeoutSeconds});
            const DeclaredSql declared = declaredSql();
            jobs.push_back({at->second, key, t,
                            QStringLiteral("Create Table `") + t + QStringLiteral("` (")
                                + (declared.columns + declared.keys).join(QStringLiteral(", ")) + QLatin1Char(')')
                                + (side.scratch ? QStringLiteral(" ENGINE=MyISAM") : QStringLiteral(" ENGINE=InnoDB")),
                            declared.shape});
            planned.insert(key + QLatin1Char('/') + t);
        }
        ClearTableDefinition();
    }
    if (int(jobs.size()) < kWorthSharing)
        return 0;

    // Each helper thread takes the next creation in turn, on a session of
    // its own per database, made, used and closed on that thread; this
    // thread only waits for them. One the server refuses is left to its
    // builder, which tries it again its own way and says what failed.
    const auto sessionFor = [&sessionsOf](int index) {
        const Session& s = sessionsOf[size_t(index)];
        auto c = std::make_unique<db::Connection>(QStringLiteral("criacao"));
        c->host = s.host;
        c->port = s.port;
        c->database = s.database;
        c->user = s.user;
        c->password = s.password;
        c->connectTimeoutSeconds = s.timeout;
        // Its statements go to the observer from this thread, below.
        c->observed = false;
        return c;
    };
    std::atomic<size_t> next{0};
    const auto work = [&] {
        std::map<int, std::unique_ptr<db::Connection>> own;
        for (size_t i = next++; i < jobs.size(); i = next++) {
            Job& job = jobs[i];
            std::unique_ptr<db::Connection>& c = own[job.session];
            if (!c) {
                c = sessionFor(job.session);
                c->connect();
            }
            job.sent = c->connected();
            job.made = job.sent && c->execute(job.sql).ok;
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (int n = 0; n < std::min<int>(sessions, int(jobs.size())); ++n)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads: those started take every creation; with none,
        // the builders make their tables.
    }
    for (std::thread& h : helpers)
        h.join();
    std::map<int, std::unique_ptr<db::Connection>> told;
    for (const Job& job : jobs)
        if (job.sent) {
            std::unique_ptr<db::Connection>& c = told[job.session];
            if (!c)
                c = sessionFor(job.session);
            db::Connection::observe(*c, job.sql);
        }

    int made = 0;
    for (const Job& job : jobs) {
        if (job.sent)
            ++schemaStatementCount;
        if (!job.made)
            continue;
        ++made;
        schemaCache_[job.key].insert(job.table, job.shape);
        if (hub_.panels().repairWindowShown())
            hub_.panels().advanceRepairTable();
    }
    return made;
}

// ------------------------------------------------------------------ comparison

bool SchemaEngine::SyncTableStructure(const QString& selector, const QString& table, QLabel* label,
                                      QProgressBar* gauge, QProgressBar*)
{
    struct ClearAtEnd {
        SchemaEngine* engine;
        ~ClearAtEnd() { engine->ClearTableDefinition(); }
    } clearAtEnd{this};
    // A table that cannot be read while the server is away is not missing.
    if (hub_.serverAway())
        return false;

    const QString t = table.toLower();
    const SchemaSide side = resolveSelector(selector);
    if (gauge)
        gauge->setValue(std::min(gauge->value() + 1, gauge->maximum()));
    const QString path = side.database + QLatin1Char('/') + t;
    const bool logTable = !t.startsWith(QLatin1String("lg"));

    const TableShape* shape = cachedShape(*side.connection, side.database, t);
    if (!shape) {
        showOn(label, QStringLiteral("Criando ") + path);
        const bool created = CreateTableFromDefinition(
            t, side.database, side.connection == &hub_.TmpRede ? QStringLiteral("TmpRede") : side.network ? QStringLiteral("Rede") : QString());
        shape = createFoundTable_ ? cachedShape(*side.connection, side.database, t) : nullptr;
        if (!shape) {
            MigrateOldParadoxTable(hub_, selector, t, *side.connection);
            return created;
        }
    }
    showOn(label, QStringLiteral("Analisando ") + t);
    const TableShape existing = *shape;  // a copy: the cache changes below

    QHash<QString, const ColumnDeclaration*> declared;
    for (const ColumnDeclaration& c : declaration_)
        declared.insert(c.name, &c);
    QHash<QString, const ExistingColumn*> present;
    for (const ExistingColumn& c : existing.columns)
        present.insert(c.name, &c);

    bool result = true;
    db::Connection& conn = *side.connection;

    // Missing columns, in declared order, each after its declared neighbour.
    QStringList adds;
    bool recnoMissing = false;
    QString previous;
    for (const ColumnDeclaration& c : declaration_) {
        if (!present.contains(c.name)) {
            if (c.name == QLatin1String("recno")) {
                recnoMissing = true;
            } else {
                adds << QStringLiteral("ADD COLUMN ") + columnSql(c.name, c.type, c.size)
                        + (previous.isEmpty() ? QStringLiteral(" FIRST") : QStringLiteral(" AFTER `") + previous + QLatin1Char('`'));
            }
        }
        previous = c.name;
    }
    if (recnoMissing) {
        // The table is turned over to the auto-increment key: the old primary
        // key and the indexes named after columns go.
        showOn(label, QStringLiteral("Adicionando Estrutura ") + path + QStringLiteral(" [recno]"));
        if (existing.hasPrimaryKey)
            schemaExec(conn, QStringLiteral("alter table `") + t + QStringLiteral("` drop Primary Key"));
        for (const ExistingColumn& c : existing.columns)
            if (existing.indexes.contains(c.name))
                schemaExec(conn, QStringLiteral("alter table `") + t + QStringLiteral("` drop Index `") + c.name + QLatin1Char('`'));
        const QString sql = QStringLiteral("alter table `") + t
            + QStringLiteral("` ADD `recno` int NOT NULL AUTO_INCREMENT FIRST, ADD PRIMARY KEY (`recno`)");
        if (!schemaExec(conn, sql)) {
            result = false;
            ui::ShowMessageBox(QStringLiteral("1 - Não foi Possível Alterar a Estrutura do arquivo ") + t + QStringLiteral(".frm Verifique."),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
            ui::ShowMessageBox(QStringLiteral("1 -") + sql + QStringLiteral("\r\n") + conn.lastErrorText(),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        }
    }
    if (!adds.isEmpty()) {
        showOn(label, QStringLiteral("Adicionando Estrutura ") + path);
        const QString sql = QStringLiteral("alter table `") + t + QStringLiteral("` ") + adds.join(QStringLiteral(", "));
        if (!schemaExec(conn, sql)) {
            result = false;
            ui::ShowMessageBox(QStringLiteral("2 - Não foi Possível Alterar a Estrutura do arquivo ") + t + QStringLiteral(".frm Verifique."),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
            ui::ShowMessageBox(QStringLiteral("2 -") + sql + QStringLiteral("\r\n") + conn.lastErrorText(),
                               QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        }
    }

    // Columns no longer declared are dropped, with their data (not those of
    // a table another definition builds too). A program older than the
    // databases drops nothing: the columns are a newer version's.
    const bool shared = sharedTables.contains(t) && !side.scratch;
    const bool newerColumns = !side.scratch && !hub_.rebuildGateHolds();
    QStringList drops;
    for (const ExistingColumn& c : existing.columns) {
        if (declared.contains(c.name) || shared || newerColumns)
            continue;
        if (logTable)
            hub_.WriteAuditLog(QStringLiteral("Reestruturação Exclusão"), QStringLiteral("Restruturação Exclusão Campo [") + c.name
                                                                         + QStringLiteral("]\r\n[Arquivo ") + path + QStringLiteral("]"));
        drops << QStringLiteral("drop `") + c.name + QLatin1Char('`');
    }
    if (!drops.isEmpty()) {
        const QString sql = QStringLiteral("alter table `") + t + QStringLiteral("` ") + drops.join(QStringLiteral(", "));
        if (!schemaExec(conn, sql)) {
            result = false;
            if (logTable)
                hub_.WriteAuditLog(QStringLiteral("Reestruturação Exclusão"), sql + QStringLiteral("\r\n") + conn.lastErrorText());
        }
    }

    // Text columns declared wider are widened; one wider than declared
    // stays so, since narrowing it would cut the texts it holds.
    QStringList changes;
    for (const ExistingColumn& c : existing.columns) {
        const ColumnDeclaration* d = declared.value(c.name);
        if (!d || c.name == QLatin1String("recno") || !isTextType(d->type))
            continue;
        const int size = declaredSize(d->type, d->size);
        if (c.size == size || (size > 0 && c.size > size))
            continue;
        if (logTable)
            hub_.WriteAuditLog(QStringLiteral("Reestruturação de Tamanho"), QStringLiteral("Restruturação de tamanho Campo [") + c.name
                                                                           + QStringLiteral("]\r\n[Arquivo ") + path + QStringLiteral("]"));
        changes << QStringLiteral("change `") + c.name + QStringLiteral("` ") + columnSql(c.name, d->type, d->size);
    }
    if (!changes.isEmpty()) {
        const QString sql = QStringLiteral("alter table `") + t + QStringLiteral("` ") + changes.join(QStringLiteral(", "));
        if (!schemaExec(conn, sql)) {
            result = false;
            if (logTable)
                hub_.WriteAuditLog(QStringLiteral("Reestruturação de Tamanho"), sql + QStringLiteral("\r\n") + conn.lastErrorText());
        }
    }

    if (recnoMissing || !adds.isEmpty() || !drops.isEmpty() || !changes.isEmpty())
        refreshShape(conn, side.database, t);
    MigrateOldParadoxTable(hub_, selector, t, conn);
    return result;
}

void SchemaEngine::CreateIndex(const QString& selector, const QString& table, const QString& nameOrFields,
                               const QString& fieldsOrPrimary)
{
    const QString t = table.toLower();
    const SchemaSide side = resolveSelector(selector);
    const TableShape* shape = cachedShape(*side.connection, side.database, t);
    const bool primary = fieldsOrPrimary.trimmed().toLower() == QLatin1String("primary");
    // An index that is already there is left alone (no failed statement).
    if (shape && ((primary && shape->hasPrimaryKey) || (!primary && shape->indexes.contains(nameOrFields.trimmed().toLower()))))
        return;
    const QString sql = primary
        ? QStringLiteral("alter table `") + t + QStringLiteral("` ADD Primary Key (") + nameOrFields + QLatin1Char(')')
        : QStringLiteral("alter table `") + t + QStringLiteral("` ADD INDEX `") + nameOrFields.trimmed() + QStringLiteral("` (")
            + fieldsOrPrimary + QLatin1Char(')');
    if (!schemaExec(*side.connection, sql)) {
        hub_.WriteAuditLog(QStringLiteral("Indexa Sql"), t + QLatin1Char(' ') + sql + QStringLiteral("\r\n") + side.connection->lastErrorText());
        return;
    }
    auto cache = schemaCache_.find(cacheKey(*side.connection, side.database));
    if (cache == schemaCache_.end())
        return;
    auto it = cache->find(t);
    if (it == cache->end() || !it->loaded)
        return;
    if (primary)
        it->hasPrimaryKey = true;
    else
        it->indexes << nameOrFields.trimmed().toLower();
}

// ------------------------------------------------------------------ rebuilds and clean-up

void SchemaEngine::RebuildTable(const QString& name, bool withSender)
{
    if (hub_.serverAway())
        return;
    // A table is rebuilt when it was found missing or damaged: what the
    // engine knows of each table the rebuild looks at is read again (the
    // lists of the databases are kept).
    readInRebuild_.emplace_back();
    struct EndOfRebuild {
        std::vector<QSet<QString>>& sets;
        ~EndOfRebuild() { sets.pop_back(); }
    } endOfRebuild{readInRebuild_};
    // The entry of that name, and with it every workstation and scratch twin
    // whose name contains it, in slot order (a twin may stand before or after
    // its network table).
    int slot = 0;
    for (const TableRegistry::Entry& e : tableRegistry.entries()) {
        if (slot++ >= TableRegistry::kSlots || e.name.isEmpty())
            break;
        if (e.name == name) {
            if (name != QLatin1String("lg"))
                hub_.WriteAuditLog(QStringLiteral("Reestruturação de Arquivo"), QStringLiteral("Restruturação do arquivo [") + name + QLatin1Char(']'));
            if (e.build)
                e.build(withSender);
            continue;
        }
        if (e.name.contains(name) && (e.name.startsWith(QLatin1String("tmp")) || e.name.startsWith(QLatin1String("loc"))) && e.build)
            e.build(withSender);
    }
}

void SchemaEngine::DropLeftoverTempTables()
{
    // Only this workstation's work tables: on the server's own workstation
    // (or one without a server of its own) these databases are the ones
    // every workstation of the shop draws its work tables in, and another
    // workstation's may be in use.
    auto dropIn = [this](db::Connection& c, const QString& database, bool scratch) {
        const QStringList names = db::tableNames(c, database);
        const bool listRead = c.connected() && c.lastErrorNumber() == 0;
        // The list just read is what the engine knows of the database: the
        // tables it knew and are gone are forgotten, those new to it known
        // by name (their shapes read at their first need). A list that
        // could not be read changes nothing.
        if (listRead) {
            const QString key = cacheKey(c, database);
            QHash<QString, TableShape>& known = schemaCache_[key];
            const QSet<QString> present(names.begin(), names.end());
            for (auto it = known.begin(); it != known.end();)
                it = present.contains(it.key()) ? std::next(it) : known.erase(it);
            for (const QString& name : names)
                if (!known.contains(name))
                    known.insert(name, TableShape{});
        }
        for (const QString& name : names) {
            if (!hub_.sql().IsOwnTempTableName(name))
                continue;
            const QString sql = QStringLiteral("drop table `") + name + QLatin1Char('`');
            if (scratch)
                hub_.ExecTmpSql(sql);
            else
                hub_.ExecLocalSql(sql);
            forgetTable(c, database, name);
        }
    };
    dropIn(hub_.Tmp, databaseOf(hub_.Tmp, hub_.baseName() + QStringLiteral("tmp")), true);
    dropIn(hub_.ZivaraLocal, databaseOf(hub_.ZivaraLocal, hub_.baseName()), false);
}

int SchemaEngine::GetLastRecno(db::Query* dataset, const QString& table, const QString& field)
{
    if (!table.isEmpty()) {
        db::Query q;
        if (!hub_.OpenQueryRetrying(q, hub_.ZivaraRede, QStringLiteral("select ") + field + QStringLiteral(" from ") + table
                                                  + QStringLiteral(" order by recno desc limit 0,1"),
                               false)
            || q.isEmpty())
            return 0;
        return int(q.fieldByName(QStringLiteral("recno")).asInteger());
    }
    if (!dataset)
        return 0;
    const bool wasOpen = dataset->isOpen();
    if (!wasOpen) {
        dataset->sql = dataset->sql.toLower();
        if (!dataset->open())
            return 0;
    }
    const int count = dataset->recordCount();
    if (!wasOpen)
        dataset->close();
    else
        dataset->first();
    return count;
}

void SchemaEngine::ClearTable(const QString& table)
{
    hub_.sql().QueryRede.close();
    hub_.sql().QueryRede.exec(QStringLiteral("delete from ") + table.toLower());
    hub_.sql().QueryRede.close();
}

} // namespace shell
