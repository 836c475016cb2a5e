// The offline till: loading the reference tables from the server and
// sending the movements recorded locally back to it.
#include "shell/routines/offlinetill.h"
#include "shell/routines/text.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "shell/cfg.h"
#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

namespace shell {

namespace {


// A value of a row as the target statement needs it: binary columns as hex,
// texts quoted by the connection.
QString rowValue(db::Connection& target, const db::FieldDef& def, const db::Value& v)
{
    if (v.null)
        return QStringLiteral("NULL");
    if (def.kind == db::FieldKind::Blob)
        return v.bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + QString::fromLatin1(v.bytes.toHex());
    return target.quote(QString::fromUtf8(v.bytes));
}

// Appends rows of an open dataset to the table of the same name on another
// connection, field by field; the target numbers the rows (`recno` is not
// copied). The rows go in batches; after each batch that was written,
// `written` gets the conditions that find its rows in the source table:
// "recno=n", or every column's value where the table has no `recno`.
class RowCopier {
public:
    RowCopier(HubContext& hub, db::Query& source, db::Connection& target, const QString& table)
        : hub_(hub), source_(source), target_(target), table_(table)
    {
    }

    // False when the target table cannot be read (nothing is copied).
    bool prepare()
    {
        db::Query probe;
        if (!hub_.sql().OpenQueryRetrying(probe, target_, QStringLiteral("select * from ") + table_ + QStringLiteral(" limit 0,1"), true))
            return false;
        QStringList names;
        for (int i = 0; i < probe.fieldCount(); ++i) {
            const QString name = probe.fieldDef(i).name;
            if (name.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0)
                continue;
            const int from = source_.fieldIndex(name);
            if (from < 0)
                continue;
            columns_.push_back(from);
            names << QLatin1Char('`') + name + QLatin1Char('`');
        }
        recno_ = source_.fieldIndex(QStringLiteral("recno"));
        prefix_ = QStringLiteral("insert into ") + table_ + QStringLiteral(" (") + names.join(QLatin1Char(','))
            + QStringLiteral(") VALUES ");
        return !columns_.empty();
    }

    // Copies the current row only.
    bool copyCurrent() { return flush({rowText()}); }

    // Copies every row; false at the first batch that failed (the batches
    // before it stay written).
    bool copyAll(const std::function<void(const QStringList&)>& written)
    {
        QStringList rows;
        QStringList keys;
        qsizetype size = 0;
        for (source_.first(); !source_.eof(); source_.next()) {
            rows << rowText();
            keys << sourceKey();
            size += rows.last().size();
            if (rows.size() >= 200 || size > 512 * 1024) {
                if (!flush(rows))
                    return false;
                if (written)
                    written(keys);
                rows.clear();
                keys.clear();
                size = 0;
            }
            if (hub_.panels().progressWindowShown())
                hub_.panels().setProgressPosition(source_.recNo());
        }
        if (!rows.isEmpty()) {
            if (!flush(rows))
                return false;
            if (written)
                written(keys);
        }
        return true;
    }

    // The condition that finds the current row in the source table.
    QString sourceKey() const
    {
        if (recno_ >= 0)
            return QStringLiteral("recno=") + QString::number(source_.field(recno_).asInteger());
        const db::Row* row = source_.currentRow();
        QStringList parts;
        for (int i = 0; i < source_.fieldCount(); ++i)
            parts << QLatin1Char('`') + source_.fieldDef(i).name + QStringLiteral("`<=>")
                    + rowValue(*source_.connection(), source_.fieldDef(i), (*row)[size_t(i)]);
        return parts.join(QStringLiteral(" and "));
    }

private:
    QString rowText() const
    {
        const db::Row* row = source_.currentRow();
        QStringList values;
        for (int from : columns_)
            values << rowValue(target_, source_.fieldDef(from), (*row)[size_t(from)]);
        return QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
    }

    bool flush(const QStringList& rows)
    {
        if (target_.execute(prefix_ + rows.join(QLatin1Char(','))).ok)
            return true;
        hub_.auditLog().WriteAuditLog(QStringLiteral("Caixa Off"), QStringLiteral("Falha ao copiar [") + table_ + QStringLiteral("] ")
                                          + QString::number(rows.size()) + QStringLiteral(" registro(s)") + crlf()
                                          + target_.lastErrorText());
        return false;
    }

    HubContext& hub_;
    db::Query& source_;
    db::Connection& target_;
    QString table_;
    std::vector<int> columns_;
    int recno_ = -1;
    QString prefix_;
};

// Deletes rows of a workstation table found by the conditions of
// RowCopier: by their numbers, or one row per condition of a table without
// `recno`.
void deleteLocalRows(HubContext& hub, const QString& table, const QStringList& keys)
{
    QStringList numbers;
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String("recno=")))
            numbers << key.mid(6);
        else
            hub.sql().ExecLocalSql(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + key + QStringLiteral(" limit 1"));
    }
    for (qsizetype at = 0; at < numbers.size(); at += 500)
        hub.sql().ExecLocalSql(QStringLiteral("delete from ") + table + QStringLiteral(" where recno in (")
                               + numbers.mid(at, 500).join(QLatin1Char(',')) + QLatin1Char(')'));
}

QString tillNumber(HubContext& hub)
{
    QString number = cfg::get(hub.settings, cfg::NumeroCaixa).trimmed();
    if (number.isEmpty()) {
        db::Query q;
        if (TryOpenQuery(q, hub.ZivaraLocal, QStringLiteral("select numerocaixa from configgrl limit 0,1")) && !q.isEmpty())
            number = q.field(0).asString().trimmed();
    }
    return number;
}

// The ledger rows this till changed after the last load, not sent yet: the
// rows the unload sends in mode "Caixa" and the load keeps. Every row the
// load copied is older than its stamp; a till never loaded has all its rows
// pending.
QString pendingLedgerCondition(HubContext& hub)
{
    return QStringLiteral("datahoraatualizado is not null and datahoraatualizado>"
                          "coalesce((select max(ultimacarga) from configgrl),'1000-01-01')"
                          " and coalesce(operador,'') like '%(")
        + db::likeEscape(tillNumber(hub)) + QStringLiteral(")%'");
}

void giveFocusBack(QWidget* focusBack)
{
    if (!focusBack)
        return;
    focusBack->activateWindow();
    if (focusBack->isEnabled() && focusBack->isVisible())
        focusBack->setFocus();
}

// Sends every row of a workstation table to the server and deletes the rows
// that reached it. Tables without rows are skipped unless `evenEmpty`.
// True when the table held rows.
bool sendTable(HubContext& hub, const QString& table, const QString& caption, int step, bool showError, bool evenEmpty)
{
    db::Query rows;
    const QString sql = QStringLiteral("select * from ") + table;
    const bool opened = showError ? hub.sql().OpenQueryRetrying(rows, hub.ZivaraLocal, sql, true)
                                  : TryOpenQuery(rows, hub.ZivaraLocal, sql);
    if (!opened)
        return false;
    const bool any = !rows.isEmpty();
    if (!any && !evenEmpty)
        return false;
    hub.panels().ShowProgressWindow(caption, rows.recordCount(), 16, step);
    RowCopier copier(hub, rows, hub.ZivaraRede, table);
    if (any && copier.prepare())
        copier.copyAll([&](const QStringList& written) { deleteLocalRows(hub, table, written); });
    rows.close();
    return any;
}

} // namespace

// ================================================================== load

void CargaDados(HubContext& hub, const QString& mode, QWidget* focusBack)
{
    hub.auditLog().WriteAuditLog(QStringLiteral("Aviso"), QStringLiteral("Sistema de Caixa estava trabalhando em OFF e agora ficou em ON"));
    const bool fullSet = mode == QLatin1String("Caixa");

    struct Load {
        QString table;
        QString select;
        QString caption;
        int step;
        bool tillOnly;
    };
    const QList<Load> loads = {
        {QStringLiteral("estoque"),
         QStringLiteral("select * from estoque where empresa=") + db::quote(cfg::get(hub.settings, cfg::EmpresaPadrao)),
         QStringLiteral("Fazendo Carga de Dados de Estoque"), 2, false},
        {QStringLiteral("senhagr"), QStringLiteral("select * from senhagr"), QStringLiteral("Fazendo Carga de Senha"), 7, false},
        {QStringLiteral("empresa"), QStringLiteral("select * from empresa"), QStringLiteral("Fazendo Carga de Empresa"), 8, false},
        {QStringLiteral("configgr"), QStringLiteral("select * from configgr"), QStringLiteral("Fazendo Carga de Configuração"), 8, false},
        {QStringLiteral("vendedor"), QStringLiteral("select * from vendedor"), QStringLiteral("Fazendo Carga de Vendedor"), 10, false},
        {QStringLiteral("cliente"), QStringLiteral("select * from cliente"), QStringLiteral("Fazendo Carga de Cliente"), 9, true},
        {QStringLiteral("grupo"), QStringLiteral("select * from grupo"), QStringLiteral("Fazendo Carga de Grupo"), 11, true},
        {QStringLiteral("subgrupo"), QStringLiteral("select * from subgrupo"), QStringLiteral("Fazendo Carga de SubGrupo"), 12, true},
        {QStringLiteral("kit"), QStringLiteral("select * from kit"), QStringLiteral("Fazendo Carga de Kit"), 13, true},
        {QStringLiteral("conta"), QStringLiteral("select * from conta"), QStringLiteral("Fazendo Carga de Conta"), 14, true},
        {QStringLiteral("recpag"), QStringLiteral("select * from recpag where valorreal=0 or valorreal is null"),
         QStringLiteral("Fazendo Carga de Financeiro"), 15, true},
    };

    // The ledger rows of this till not sent yet, counted before the load
    // copies the server's open rows (its own among them, which are no rows
    // waiting to be sent).
    QString unsent = QStringLiteral("?");
    {
        db::Query count;
        if (TryOpenQuery(count, hub.ZivaraLocal, QStringLiteral("select count(*) from recpag where ") + pendingLedgerCondition(hub))
            && !count.isEmpty())
            unsent = count.field(0).asString();
    }

    for (const Load& load : loads) {
        if (load.tillOnly && !fullSet)
            continue;
        if (load.table == QLatin1String("estoque"))
            hub.panels().ShowProgressWindow(load.caption, 0, 16, 1);
        db::Query server;
        // The local copy is replaced only after the server's rows were read.
        if (!hub.sql().OpenQueryRetrying(server, hub.ZivaraRede, load.select, true))
            continue;
        hub.panels().ShowProgressWindow(load.caption, server.recordCount(), 16, load.step);

        // Ledger rows of this till not yet sent stay; the unload sends them.
        QString keep;
        if (load.table == QLatin1String("recpag"))
            keep = QStringLiteral(" where not (") + pendingLedgerCondition(hub) + QLatin1Char(')');

        // One transaction: a copy that fails gives the local table back.
        // Without a transaction the local table is not touched at all.
        db::WriteTransaction transaction(hub.ZivaraLocal);
        if (!transaction.active())
            continue;
        bool ok = hub.sql().ExecLocalSql(QStringLiteral("delete from ") + load.table + keep);
        if (ok && !server.isEmpty()) {
            RowCopier copier(hub, server, hub.ZivaraLocal, load.table);
            ok = copier.prepare() && copier.copyAll({});
        }
        if (ok)
            transaction.commit();
        else
            transaction.rollback();
        server.close();
    }

    // The stamp never passes a ledger row of this till that was not sent:
    // the row would no longer be pending, and the next load would drop it.
    if (unsent == QLatin1String("0"))
        hub.sql().ExecLocalSql(QStringLiteral("update configgrl set ultimacarga=")
                               + FormatSqlDateTime(cfg::get(hub.settings, cfg::DataHoraDisplay)));
    else
        hub.auditLog().WriteAuditLog(QStringLiteral("Caixa Off"),
                                     QStringLiteral("Carga sem nova data: lançamentos do Financeiro deste caixa ainda não "
                                                    "enviados ao Servidor (")
                                         + unsent + QLatin1Char(')'));
    hub.panels().hideProgressWindow();
    hub.panels().closeHubWindow();
    hub.hubWindow().move(hub.hubWindow().x(), -20000);
    giveFocusBack(focusBack);
}

// ================================================================== unload

namespace {

// What the unload does once a table was sent.
enum class AfterSend {
    Nothing,
    HidePanelsIfSent,
    RecountIfSent,
    HidePanels,
};

// A workstation table the unload sends, in the order it is sent.
struct Unload {
    QString table;
    QString caption;
    int step;
    bool showError;
    bool evenEmpty;
    bool tillOnly;
    AfterSend after;
    // The ledger: a till sends only the rows it changed after the last load.
    bool ledger = false;
};

QList<Unload> unloads(HubContext& hub)
{
    return {
        {QStringLiteral("os"), QStringLiteral("Enviando O.S./Orçamento para o Servidor"), 1, true, false, true, AfterSend::Nothing},
        {QStringLiteral("osdet"), QStringLiteral("Enviando O.S./Orçamento Produtos para o Servidor"), 2, true, false, true,
         AfterSend::HidePanelsIfSent},
        {QStringLiteral("venda"), QStringLiteral("Enviando Venda para o Servidor"), 1, true, false, false, AfterSend::Nothing},
        {QStringLiteral("vendadet"), QStringLiteral("Enviando Venda Detalhe para o Servidor"), 2, true, false, false,
         AfterSend::RecountIfSent},
        {QStringLiteral("recpag"), QStringLiteral("Enviando Financeiro para o Servidor"), 2, true, true, false, AfterSend::HidePanels,
         true},
        {QStringLiteral("caixa"), QStringLiteral("Enviando Movimento de Caixa para o Servidor"), 4, true, true, false,
         AfterSend::Nothing},
        {hub.auditLog().auditTableName(), QStringLiteral("Enviando Log para o Servidor"), 5, false, true, false, AfterSend::Nothing},
    };
}

// A till sends the ledger rows it changed after the last load, each
// replacing the server's matching open item.
void sendPendingLedger(HubContext& hub)
{
    db::Query rows;
    if (hub.sql().OpenQueryRetrying(rows, hub.ZivaraLocal,
                                    QStringLiteral("select * from recpag where ") + pendingLedgerCondition(hub), false)
        && !rows.isEmpty()) {
        hub.panels().ShowProgressWindow(QStringLiteral("Enviando Financeiro para o Servidor"), rows.recordCount(), 16, 3);
        RowCopier copier(hub, rows, hub.ZivaraRede, QStringLiteral("recpag"));
        QStringList sent;
        if (copier.prepare()) {
            for (rows.first(); !rows.eof(); rows.next()) {
                // The same item still open on the server is replaced by
                // this row: the row is sent first, the open item removed
                // after it arrived.
                db::Query match;
                QString openItem;
                const QString lookup =
                    QStringLiteral("select recno,valorreal,valorprevisto,documento,cliente,historico from recpag where  Documento=")
                    + db::quote(rows.fieldByName(QStringLiteral("Documento")).asString().trimmed())
                    + QStringLiteral(" and valorprevisto=") + db::sqlNumber(rows.fieldByName(QStringLiteral("ValorPrevisto")).asFloat())
                    + QStringLiteral(" and datadocumento<=>")
                    + (rows.fieldByName(QStringLiteral("datadocumento")).isNull()
                           ? QStringLiteral("null")
                           : db::sqlDate(rows.fieldByName(QStringLiteral("datadocumento")).asDate()))
                    + QStringLiteral(" and Cliente=") + db::quote(rows.fieldByName(QStringLiteral("Cliente")).asString());
                if (hub.sql().OpenQueryRetrying(match, hub.ZivaraRede, lookup, false) && !match.isEmpty()
                    && match.fieldByName(QStringLiteral("valorreal")).asFloat() == 0)
                    openItem = match.fieldByName(QStringLiteral("recno")).asString();
                match.close();
                if (copier.copyCurrent()) {
                    sent << copier.sourceKey();
                    if (!openItem.isEmpty())
                        hub.sql().ExecNetworkSql(QStringLiteral("delete from recpag where recno=") + db::quote(openItem));
                }
                hub.panels().setProgressPosition(rows.recNo());
            }
        }
        rows.close();
        deleteLocalRows(hub, QStringLiteral("recpag"), sent);
    }
}

} // namespace

void DescargaDados(HubContext& hub, const QString& mode, QWidget* focusBack, const std::function<void()>& recountStock)
{
    hub.auditLog().WriteAuditLog(QStringLiteral("Aviso"), QStringLiteral("Sistema estava trabalhando em OFF e agora ficou em ON"));
    hub.panels().ShowProgressWindow(QStringLiteral("Descarregando Dados no Servidor"), 0, 16, 6);
    const bool till = mode == QLatin1String("Caixa");
    auto hidePanels = [&] {
        hub.panels().hideProgressWindow();
        hub.panels().hideStockCountWindow();
    };

    for (const Unload& u : unloads(hub)) {
        if (u.tillOnly && !till)
            continue;
        if (till && u.ledger) {
            sendPendingLedger(hub);
            continue;
        }
        const bool sent = sendTable(hub, u.table, u.caption, u.step, u.showError, u.evenEmpty);
        switch (u.after) {
        case AfterSend::Nothing:
            break;
        case AfterSend::HidePanelsIfSent:
            if (sent)
                hidePanels();
            break;
        case AfterSend::RecountIfSent:
            if (sent) {
                hub.panels().hideProgressWindow();
                const QScreen* screen = QGuiApplication::primaryScreen();
                const int screenHeight = screen ? screen->geometry().height() : 768;
                const int panelHeight = hub.panels().repairWindowHeight();
                hub.panels().ShowRepairProgressWindow(QStringLiteral("Descarga Caixa OFF"), QString(),
                                                      (screenHeight - panelHeight) / 2);
                if (recountStock)
                    recountStock();
                hub.panels().hideStockCountWindow();
            }
            break;
        case AfterSend::HidePanels:
            hidePanels();
            break;
        }
    }

    hidePanels();
    hub.panels().closeHubWindow();
    giveFocusBack(focusBack);
}

QStringList unloadedTables(HubContext& hub)
{
    QStringList tables;
    for (const Unload& u : unloads(hub))
        tables << u.table;
    return tables;
}

} // namespace shell
