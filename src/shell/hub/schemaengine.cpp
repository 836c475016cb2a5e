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
#include <QSet>
#include <QtCore/QDebug>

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

QString cacheKey(const db::Connection& c, const QString& database) { return c.name() + QLatin1Char('/') + database; }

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

void SchemaEngine::ClearTableDefinition() { declaration_.clear(); }

// ------------------------------------------------------------------ where tables live

SchemaEngine::SchemaSide SchemaEngine::resolveSelector(const QString& selector)
{
    const QString word = selector.trimmed().toLower();
    SchemaSide side;
    if (word == QLatin1String("rede")) {
        side = {hub_.baseName_, &hub_.ZivaraRede, true, false};
    } else if (word == QLatin1String("tmp")) {
        side = {hub_.baseName_ + QStringLiteral("tmp"), &hub_.Tmp, false, true};
    } else if (word == QLatin1String("tmprede")) {
        side = {hub_.baseName_, &hub_.TmpRede, true, true};
    } else {
        side = {hub_.baseName_, &hub_.ZivaraLocal, false, false};
    }
    if (!side.connection->connected()) {
        if (side.connection == &hub_.TmpRede) {
            hub_.TmpRede.host = hub_.ZivaraRede.host;
            hub_.TmpRede.user = hub_.ZivaraRede.user;
            hub_.TmpRede.password = hub_.ZivaraRede.password;
            hub_.TmpRede.database = hub_.baseName_;
        }
        side.connection->connectCreatingDatabase();
    }
    return side;
}

void SchemaEngine::forgetSchemaCache() { schemaCache_.clear(); }

void SchemaEngine::buildSchemaCache(db::Connection& connection, const QString& database)
{
    QHash<QString, TableShape>& tables = schemaCache_[cacheKey(connection, database)];
    tables.clear();
    db::Query q(&connection);
    if (q.open(QStringLiteral("select lower(table_name), lower(column_name), lower(data_type), character_maximum_length "
                              "from information_schema.columns where table_schema = ")
               + db::quote(database) + QStringLiteral(" order by 1, ordinal_position"))) {
        for (q.first(); !q.eof(); q.next()) {
            TableShape& t = tables[q.field(0).asString()];
            const QString type = q.field(2).asString();
            t.columns.push_back({q.field(1).asString(), type, isTextType(type) ? int(q.field(3).asInteger()) : 0});
        }
    }
    if (q.open(QStringLiteral("select distinct lower(table_name), index_name from information_schema.statistics "
                              "where table_schema = ")
               + db::quote(database))) {
        for (q.first(); !q.eof(); q.next()) {
            auto it = tables.find(q.field(0).asString());
            if (it == tables.end())
                continue;
            const QString index = q.field(1).asString();
            if (index == QLatin1String("PRIMARY"))
                it->hasPrimaryKey = true;
            else
                it->indexes << index.toLower();
        }
    }
}

void SchemaEngine::refreshShape(db::Connection& connection, const QString& database, const QString& table)
{
    auto cache = schemaCache_.find(cacheKey(connection, database));
    if (cache == schemaCache_.end())
        return;  // loaded in full at the next need
    cache->remove(table);
    db::Query q(&connection);
    if (!q.open(QStringLiteral("select lower(column_name), lower(data_type), character_maximum_length "
                               "from information_schema.columns where table_schema = ")
                + db::quote(database) + QStringLiteral(" and table_name = ") + db::quote(table)
                + QStringLiteral(" order by ordinal_position"))
        || q.isEmpty())
        return;
    TableShape shape;
    for (q.first(); !q.eof(); q.next()) {
        const QString type = q.field(1).asString();
        shape.columns.push_back({q.field(0).asString(), type, isTextType(type) ? int(q.field(2).asInteger()) : 0});
    }
    if (q.open(QStringLiteral("select distinct index_name from information_schema.statistics where table_schema = ")
               + db::quote(database) + QStringLiteral(" and table_name = ") + db::quote(table))) {
        for (q.first(); !q.eof(); q.next()) {
            const QString index = q.field(0).asString();
            if (index == QLatin1String("PRIMARY"))
                shape.hasPrimaryKey = true;
            else
                shape.indexes << index.toLower();
        }
    }
    cache->insert(table, shape);
}

const SchemaEngine::TableShape* SchemaEngine::cachedShape(db::Connection& connection, const QString& database,
                                                          const QString& table)
{
    const QString key = cacheKey(connection, database);
    if (!schemaCache_.contains(key))
        buildSchemaCache(connection, database);
    auto cache = schemaCache_.find(key);
    auto it = cache->find(table);
    if (it != cache->end())
        return &*it;
    // Another machine may have created it since the cache was read.
    refreshShape(connection, database, table);
    it = cache->find(table);
    return it == cache->end() ? nullptr : &*it;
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

bool SchemaEngine::CreateTableFromDefinition(const QString& table, const QString& database, const QString& side)
{
    SchemaSide where;
    if (side.compare(QLatin1String("Rede"), Qt::CaseInsensitive) == 0)
        where = resolveSelector(QStringLiteral("Rede"));
    else if (database.toLower() == hub_.baseName_ + QStringLiteral("tmp"))
        where = resolveSelector(QStringLiteral("Tmp"));
    else if (side.compare(QLatin1String("TmpRede"), Qt::CaseInsensitive) == 0)
        where = resolveSelector(QStringLiteral("TmpRede"));
    else
        where = resolveSelector(QStringLiteral("Local"));

    const QString t = table.toLower();
    const bool logTable = !t.startsWith(QLatin1String("lg"));
    const QString path = where.database + QLatin1Char('/') + t + QStringLiteral(". Verifique.");
    if (declaration_.empty() || hub_.serverAway())
        return false;

    if (hub_.panels().repairWindowShown())
        hub_.panels().advanceRepairTable();
    else if (statusPanelOnCreate)
        hub_.ShowStatusPanel(QStringLiteral("Criando ") + t);

    QStringList columns;
    bool keyed = false;
    for (const ColumnDeclaration& c : declaration_) {
        if (c.name == QLatin1String("recno")) {
            columns << QStringLiteral("`recno` int NOT NULL AUTO_INCREMENT");
            keyed = true;
        } else {
            columns << columnSql(c.name, c.type, c.size);
        }
    }
    if (keyed)
        columns << QStringLiteral("PRIMARY KEY (`recno`)");
    const QString body = QStringLiteral("Create Table `") + t + QStringLiteral("` (") + columns.join(QStringLiteral(", "))
        + QLatin1Char(')');
    const QString engine = where.scratch ? QStringLiteral(" ENGINE=MyISAM") : QStringLiteral(" ENGINE=InnoDB");
    bool ok = schemaExec(*where.connection, body + engine);
    if (!ok) {
        if (logTable)
            hub_.WriteAuditLog(QStringLiteral("Criação Sql"), QStringLiteral("Tentativa 1\r\n") + body + engine + QStringLiteral("\r\n")
                                                             + where.connection->lastErrorText());
        ok = schemaExec(*where.connection, body);
        if (!ok && logTable)
            hub_.WriteAuditLog(QStringLiteral("Criação Sql"), QStringLiteral("Tentativa 2\r\n") + body + QStringLiteral("\r\n")
                                                             + where.connection->lastErrorText());
    }
    if (!ok) {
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
    refreshShape(*where.connection, where.database, t);
    return ok;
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
        MigrateOldParadoxTable(hub_, selector, t, *side.connection);
        return created;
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
    // a table another definition builds too).
    const bool shared = sharedTables.contains(t) && !side.scratch;
    QStringList drops;
    for (const ExistingColumn& c : existing.columns) {
        if (declared.contains(c.name) || shared)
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

    // Text columns whose declared size differs are changed; their data is kept.
    QStringList changes;
    for (const ExistingColumn& c : existing.columns) {
        const ColumnDeclaration* d = declared.value(c.name);
        if (!d || c.name == QLatin1String("recno") || !isTextType(d->type))
            continue;
        if (c.size == declaredSize(d->type, d->size) || (shared && c.size > declaredSize(d->type, d->size)))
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
    refreshShape(*side.connection, side.database, t);
}

// ------------------------------------------------------------------ rebuilds and clean-up

void SchemaEngine::RebuildTable(const QString& name, bool withSender)
{
    if (hub_.serverAway())
        return;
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
    auto dropIn = [this](db::Connection& c, const QString& database, bool scratch) {
        db::Query q(&c);
        if (!q.open(QStringLiteral("select table_name from information_schema.tables where table_schema = ") + db::quote(database)
                    + QStringLiteral(" and lower(table_name) like 'tmp%'")))
            return;
        for (q.first(); !q.eof(); q.next()) {
            const QString sql = QStringLiteral("drop table `") + q.field(0).asString() + QLatin1Char('`');
            if (scratch)
                hub_.ExecTmpSql(sql);
            else
                hub_.ExecLocalSql(sql);
        }
    };
    dropIn(hub_.Tmp, hub_.baseName_ + QStringLiteral("tmp"), true);
    dropIn(hub_.ZivaraLocal, hub_.baseName_, false);
    forgetSchemaCache();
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
