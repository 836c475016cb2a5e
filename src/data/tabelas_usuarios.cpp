// Table definitions: users, sessions, the audit log and print-job kinds.
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QRegularExpression>

namespace data {

using namespace Qt::StringLiterals;

namespace {

// Earlier versions kept the users of each module in a table of its own; the
// running module's name picks the one that is carried into senhagr.
QString olderUserTable(const QString& moduleName)
{
    static const QHash<QString, QString> tables = {
        {u"DENTAL ZIVARA"_s, u"senhadt"_s}, {u"ESTOQUE"_s, u"senhaest"_s},  {u"ZIVARA"_s, u"senhavx"_s},
        {u"QUOREX"_s, u"senha"_s},          {u"REZORU RO ZOVED"_s, u"senhacx"_s}, {u"OFICINA"_s, u"senhaof"_s},
        {u"RUZAVIR"_s, u"senhatv"_s},       {u"ZENDARO"_s, u"senhazd"_s},  {u"PRODUCAO"_s, u"senhapd"_s},
        {u"TELMORA"_s, u"senhatm"_s},       {u"CINELAR"_s, u"senhacn"_s},  {u"PETRAX"_s, u"senhapx"_s},
        {u"COBRANCA"_s, u"senhaco"_s},      {u"SELETOR"_s, u"senhase"_s},  {u"SAUDE"_s, u"senhasa"_s},
        {u"TELEMARKETING"_s, u"senhate"_s}, {u"BENS"_s, u"senhabe"_s},     {u"TIRNAVAL"_s, u"senhatn"_s},
    };
    return tables.value(moduleName.toUpper());
}

// The rights catalogue, one line per right. The hub keeps it as the named
// text "SenhaBase".
QStringList rightsCatalogue(const shell::HubContext& hub)
{
    static const QRegularExpression lineEnd(u"\r\n|\n|\r"_s);
    return shell::cfg::get(hub.settings, shell::cfg::SenhaBase).split(lineEnd);
}

// The first line holding the right `key`: the line whose key in braces is
// `key` (any case); failing that, the first line whose key begins with it,
// for a column name cut short by the older table. A key is never matched
// inside another key ("venda" does not find "{vendaver}" while "{venda}"
// exists), so a right is never carried onto another.
int findRightLine(const QStringList& lines, const QString& key)
{
    const QString whole = u"{"_s + key + u"}"_s;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(whole, Qt::CaseInsensitive))
            return i;
    const QString start = u"{"_s + key;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(start, Qt::CaseInsensitive))
            return i;
    return -1;
}

// A date of the older table as the update writes it: 'yyyy-mm-dd' or null.
QString sqlDateOf(const db::Field& field)
{
    if (field.kind() == db::FieldKind::Date || field.kind() == db::FieldKind::DateTime) {
        const QDate day = field.asDate();
        return day.isValid() ? db::sqlDate(day) : u"null"_s;
    }
    return shell::FormatSqlDate(field.asString());
}

// Carries the users of the running module's older user table into senhagr,
// then drops that table and the sessions table; a run that finds no older
// table changes nothing. When a user could not be written in full, both
// tables stay and the next run tries again (a user already carried over is
// only brought up to date).
void mergeOlderUserTable(shell::HubContext& hub)
{
    const QString older = olderUserTable(shell::cfg::get(hub.settings, shell::cfg::NomeModulo));
    if (older.isEmpty())
        return;
    db::Query rows;
    if (!hub.sql().OpenQueryOnce(rows, hub.ZivaraRede, u"select * from "_s + older, false))
        return;
    // A table without these columns cannot be merged; it is left in place.
    for (const QString& column : {u"apelido"_s, u"nome"_s, u"tipousuario"_s, u"senha"_s}) {
        if (!rows.hasField(column)) {
            hub.auditLog().WriteAuditLog(u"System Comando"_s,
                              u"Arquivo de Senha "_s + older + u" sem a coluna "_s + column + u", não incorporado !!!"_s);
            rows.close();
            return;
        }
    }

    if (!rows.isEmpty()) {
        const QStringList catalogue = rightsCatalogue(hub);
        // Every one-character column holds one right of the user ("T" grants it).
        QList<int> flagColumns;
        for (int i = 0; i < rows.fieldCount(); ++i)
            if (rows.fieldDef(i).kind == db::FieldKind::String && rows.fieldDef(i).size == 1)
                flagColumns << i;

        db::Query found;
        bool allReached = true;
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString nickname = rows.fieldByName(u"apelido"_s).asString();
            const QString where = u" where apelido="_s + db::quote(nickname);

            // A user already in senhagr keeps name, type and password.
            bool reached = true;
            if (!hub.sql().LocateFields(found, hub.ZivaraRede, u"senhagr"_s, u"apelido"_s, nickname, u"apelido"_s, QString()))
                reached = hub.sql().ExecNetworkSql(u"insert into senhagr (apelido,nome,tipousuario,senha) VALUES ("_s + db::quote(nickname)
                                   + u","_s + db::quote(rows.fieldByName(u"nome"_s).asString()) + u","_s
                                   + db::quote(rows.fieldByName(u"tipousuario"_s).asString()) + u","_s
                                   + db::quote(rows.fieldByName(u"senha"_s).asString()) + u")"_s);
            found.close();

            for (const QString& column : {u"algoritimo"_s, u"emailassinatura"_s, u"homepage"_s, u"setor"_s}) {
                if (!rows.hasField(column))
                    continue;
                const QString value = rows.fieldByName(column).asString();
                if (!value.isEmpty())
                    reached = hub.sql().ExecNetworkSql(u"update senhagr set "_s + column + u"="_s + db::quote(value) + where) && reached;
            }
            if (rows.hasField(u"feriasinicio"_s)) {
                for (const QString& column : {u"feriasinicio"_s, u"feriasfim"_s}) {
                    if (!rows.hasField(column))
                        continue;
                    const db::Field field = rows.fieldByName(column);
                    if (!field.asString().isEmpty())
                        reached = hub.sql().ExecNetworkSql(u"update senhagr set "_s + column + u"="_s + sqlDateOf(field) + where)
                            && reached;
                }
            }

            QStringList rights;
            for (int index : flagColumns) {
                const QString key = rows.fieldDef(index).name;
                const QString mark = rows.field(index).asString() == u"T"_s ? u"[T]"_s : u"[F]"_s;
                const int line = findRightLine(rights, key);
                if (line >= 0) {
                    if (!rights[line].contains(u"[T]"_s) && !rights[line].contains(u"[F]"_s))
                        rights[line] += mark;
                    continue;
                }
                const int entry = findRightLine(catalogue, key);
                if (entry >= 0)
                    rights << shell::TrimText(catalogue[entry]) + mark;
                else
                    hub.auditLog().WriteAuditLog(u"System Comando"_s,
                                      u"Arquivo de Senha "_s + older + u" Variavel "_s + key + u" não encontrada !!!"_s);
            }
            QString text;
            for (const QString& line : rights)
                text += line + u"\r\n"_s;
            reached = hub.sql().ExecNetworkSql(u"update senhagr set direitos="_s + db::quote(text) + where) && reached;
            if (!reached) {
                allReached = false;
                hub.auditLog().WriteAuditLog(u"System Comando"_s,
                                  u"Arquivo de Senha "_s + older + u" Usuário "_s + nickname + u" não incorporado !!!"_s);
            }
        }
        if (!allReached) {
            rows.close();
            return;
        }
    }
    hub.sql().ExecNetworkSqlQuietly(u"drop table "_s + older);
    rows.close();
    // The sessions table is built afresh by its own builder; the schema
    // engine must not take it for present.
    hub.sql().ExecNetworkSqlQuietly(u"drop table usuario"_s);
    hub.schema().forgetSchemaCache();
}

} // namespace

QString auditLogColumns()
{
    return u"Sistema varchar(20); Data datetime; Usuario varchar(40); Operacao varchar(30); Detalhe blob; empresa varchar(15)"_s;
}

void registerUserTables(TableCatalog& catalog)
{
    // The users with their passwords and rights; natural key Apelido. The
    // password column holds a salted hash as text, hence its width.
    catalog.add({.registryName = u"senhagr"_s,
                 .table = u"senhagr"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Apelido varchar(40); Empresa varchar(15); Senha varchar(200); Nome varchar(50); "
                            u"TipoUsuario varchar(10); Algoritimo varchar(40); EmailAssinatura varchar(100); "
                            u"Emailusuario varchar(100); Emailsenha varchar(100); Sexo varchar(1); "
                            u"descontopercentual double(10,2); HomePage longblob; setor varchar(30); FeriasInicio date; "
                            u"FeriasFim date; Foto longblob; Direitos longblob"_s,
                 .indexes = {{u"Apelido"_s, u"Primary"_s}},
                 .after = [](BuildContext& ctx) {
                     if (shell::cfg::get(ctx.hub.settings, shell::cfg::SenhaBase).isEmpty())
                         ctx.dataModule.CarregaCatalogos();
                     mergeOlderUserTable(ctx.hub);
                     // Every user's rights up to the current rights catalogue.
                     ctx.dataModule.VerificaDireitosNovos();
                 }});

    // The sessions in progress: one row from login to logout.
    catalog.add({.registryName = u"usuario"_s,
                 .table = u"usuario"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Usuario varchar(40); Micro varchar(40); Sistema varchar(30); Data datetime; "
                            u"DataAtividade datetime; Bloqueio varchar(1); setor varchar(30); sexo varchar(1)"_s,
                 .indexes = {{u"usuario"_s, u"Usuario"_s}}});

    // The audit log: one table per month of the working date, "lg" + MM +
    // YYYY; on the network database when built with a sender (the audit
    // log's own repair), else on the workstation database.
    catalog.addBuilder(u"lg"_s, [](TGenericoDb& dm, bool withSender) {
        TableDef def;
        def.registryName = u"lg"_s;
        def.table = dm.hub().auditLog().auditTableName();
        def.selector = withSender ? u"Rede"_s : u"arq"_s;
        def.columns = auditLogColumns();
        buildTable(dm, def, withSender);
    });

    // Kinds of print job named on production orders; natural key Tipo.
    catalog.add({.registryName = u"tipoimp"_s,
                 .table = u"tipoimp"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Tipo varchar(30); Financeiro varchar(1); DiasEntrega int; Observacao blob"_s,
                 .indexes = {{u"Tipo"_s, u"Primary"_s}},
                 .after = [](BuildContext& ctx) {
                     if (!ctx.hub.sql().IsNetworkTableEmpty(u"tipoimp"_s, u"Tipo"_s, QString()))
                         return;
                     ctx.insertRows(u"Tipo,Financeiro,DiasEntrega"_s,
                                    {{u"Administração"_s, u"S"_s, u"0"_s},
                                     {u"Cliente"_s, u"S"_s, u"0"_s},
                                     {u"Criação"_s, u"N"_s, u"0"_s},
                                     {u"Embalagem"_s, u"N"_s, u"0"_s},
                                     {u"Revelação"_s, u"N"_s, u"0"_s},
                                     {u"Silk"_s, u"N"_s, u"0"_s}});
                 }});
}

} // namespace data
