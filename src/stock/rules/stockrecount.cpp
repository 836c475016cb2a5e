// The stock recounts: the balances of a stock table rebuilt from every
// movement line, and the full repair-and-recount of the stock-count window.
// A recount of the register takes one lock of the database server
// (data::RecountLock), so only one of them runs in the whole network at a
// time; its work tables are its own, so a report recounting its own copy
// of the register rows needs no lock.
#include "stock/rules/stockrecount.h"
#include "stock/api/stockrules.h"
#include "data/documentkinds.h"
#include "data/documentrepair.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/recountlock.h"
#include "platform/db/connection.h"
#include "platform/db/snapshot.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QDateTime>
#include <QMap>
#include <QProgressBar>
#include <algorithm>
#include <optional>

namespace stock::internal {

namespace {

// The recount may follow the upgrade's question answered by its count-down,
// with nobody at the screen: its closing messages answer themselves.
constexpr int kAnswersItselfAfter = 60;

// The window caption and the step gauge of the stock-count window.
void showStep(shell::HubContext& hub, const QString& caption)
{
    hub.hubWindow().setWindowTitle(caption);
    hub.panels().advanceStockCountStep();
}

// Sums movement lines of the work copy per product, company and unit into a
// scratch table and applies them to the stock table: first the sums in the
// stock row's own unit, then (when converting) the sums in a packaging unit,
// multiplied by its factor, on the rows of its base unit. A sum applied in
// its own unit is not converted again, so each line counts once.
class GroupApplier {
public:
    GroupApplier(shell::HubContext& hub, QString stockTable, QString batchTable, QString workTable)
        : hub_(hub), stock_(std::move(stockTable)), batches_(std::move(batchTable)), work_(std::move(workTable)),
          entries_(hub.sql().NewTempTableName()), exits_(hub.sql().NewTempTableName())
    {
    }

    // The sums' scratch tables are this recount's own.
    void dropSums()
    {
        for (const QString& t : {entries_, exits_})
            hub_.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + t);
    }

    // Whether every statement ran: a sum that failed leaves the balances
    // short of its lines, so the recount must not be written.
    bool apply(const QString& condition, const QString& quantity, const QString& companyColumn, bool add, bool convert)
    {
        const QString sums = add ? entries_ : exits_;
        const QString sign = add ? QStringLiteral("+") : QStringLiteral("-");
        auto& sql = hub_.sql();
        const QString sameRow = QStringLiteral(" t.codigo=s.codigo and t.empresa=s.empresa and t.unidade=s.unidade");
        bool ok = sql.ExecNetworkSql(QStringLiteral("drop table if exists ") + sums)
            && sql.ExecNetworkSql(QStringLiteral("create table ") + sums
                                  + QStringLiteral(" (codigo varchar(30), empresa varchar(30), unidade varchar(20), qtde double, "
                                                   "fator double not null default 0, key grupo (codigo,empresa,unidade)) "
                                                   "engine=MyISAM"))
            && sql.ExecNetworkSql(QStringLiteral("insert into ") + sums + QStringLiteral(" (codigo,empresa,unidade,qtde) select codigo,")
                                  + companyColumn + QStringLiteral(",unidade,sum(") + quantity + QStringLiteral(") from ") + work_
                                  + QStringLiteral(" where ") + condition + QStringLiteral(" group by codigo,") + companyColumn
                                  + QStringLiteral(",unidade"))
            && sql.ExecNetworkSql(QStringLiteral("update ") + stock_ + QStringLiteral(" t inner join ") + sums
                                  + QStringLiteral(" s on") + sameRow + QStringLiteral(" set t.saldo=t.saldo") + sign
                                  + QStringLiteral("s.qtde"));
        if (!ok || !convert)
            return ok;
        return sql.ExecNetworkSql(QStringLiteral("update ") + sums
                                  + QStringLiteral(" s inner join (select descricao,max(relacao) as relacao,max(unidade) as unidade "
                                                   "from unidade group by descricao) u on s.unidade=u.descricao "
                                                   "set s.unidade=u.unidade,s.fator=u.relacao where not exists (select 1 from ")
                                  + stock_ + QStringLiteral(" t where") + sameRow + QLatin1Char(')'))
            && sql.ExecNetworkSql(QStringLiteral("update ") + stock_
                                  + QStringLiteral(" t inner join (select codigo,empresa,unidade,sum(qtde*fator) as qtde from ")
                                  + sums + QStringLiteral(" where fator<>0 group by codigo,empresa,unidade) s on") + sameRow
                                  + QStringLiteral(" set t.saldo=t.saldo") + sign + QStringLiteral("s.qtde"));
    }

    // Batch balances, in the product's unit as the product's sums are: a
    // line in a packaging unit of the product's counts its quantity times
    // the unit's factor; a line in the stock row's own unit, or in a unit
    // without a factor for it, counts its quantity.
    bool applyBatches(const QString& condition, bool add)
    {
        const QString sums = add ? entries_ : exits_;
        const QString rowOfUnit = QStringLiteral("exists (select 1 from ") + stock_
            + QStringLiteral(" t where t.codigo=w.codigo and t.empresa=w.empresa and t.unidade=%1)");
        const QString factor = QStringLiteral("case when ") + rowOfUnit.arg(QStringLiteral("w.unidade"))
            + QStringLiteral(" then 1 when u.relacao<>0 and ") + rowOfUnit.arg(QStringLiteral("u.unidade"))
            + QStringLiteral(" then u.relacao else 1 end");
        auto& sql = hub_.sql();
        return sql.ExecNetworkSql(QStringLiteral("drop table if exists ") + sums)
            && sql.ExecNetworkSql(QStringLiteral("create table ") + sums
                                  + QStringLiteral(" engine=MyISAM select w.codigo,w.empresa,w.lote,sum(w.qtde*(") + factor
                                  + QStringLiteral(")) as qtde from ") + work_
                                  + QStringLiteral(" w left join (select descricao,max(relacao) as relacao,max(unidade) as unidade "
                                                   "from unidade group by descricao) u on w.unidade=u.descricao where ")
                                  + condition + QStringLiteral(" group by w.codigo,w.empresa,w.lote"))
            && sql.ExecNetworkSql(QStringLiteral("update ") + batches_ + QStringLiteral(" v inner join ") + sums
                                  + QStringLiteral(" s on v.codigo=s.codigo and v.empresa=s.empresa and v.lote=s.lote "
                                                   "set v.saldo=coalesce(v.saldo,0)")
                                  + (add ? QStringLiteral("+") : QStringLiteral("-")) + QStringLiteral("s.qtde"));
    }

private:
    shell::HubContext& hub_;
    QString stock_;
    QString batches_;
    QString work_;
    QString entries_;
    QString exits_;
};

// FISCAL mode: only the lines of documents with an invoice or a fiscal
// coupon stay in the work copy.
void keepFiscalLines(shell::HubContext& hub, const QString& work, const QString& header, const QString& marker)
{
    hub.sql().ExecNetworkSql(QStringLiteral("update ") + work + QStringLiteral(" w inner join ") + header
                             + QStringLiteral(" h on w.empresa=h.empresa and w.numero=h.numero set w.") + marker
                             + QStringLiteral("='X' where h.nf<>'' or h.cupomfiscal<>''"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from ") + work + QStringLiteral(" where ") + marker
                             + QStringLiteral(" is null or ") + marker + QStringLiteral("<>'X'"));
}

} // namespace

// ================================================================== recount from movements

bool StockRecount::ContagemNova(const QString& tabela, const QString& dataLimite, const QString& tipos,
                                const QString& modo, const QString& filtro, const QString& codigo) const
{
    if (!data::isPlainTableName(tabela))
        return false;
    // The lock guards the register itself; a report recounting a copy of
    // its own works on tables of its own and runs beside any other recount.
    std::optional<data::RecountLock> lock;
    if (tabela.compare(QStringLiteral("estoque"), Qt::CaseInsensitive) == 0) {
        lock.emplace(data::moduleOf(hub_));
        if (!lock->held())
            return false;
    }
    // Batch balances are rebuilt only by the full recount, which zeroes
    // them first: a recount of a work copy or after the offline till's
    // upload would count the same lines twice.
    return recountMovements(tabela, dataLimite, tipos, modo, filtro, codigo, false);
}

bool StockRecount::recountMovements(const QString& tabela, const QString& dataLimite, const QString& tipos,
                                    const QString& modo, const QString& filtro, const QString& codigo, bool batches) const
{
    shell::HubContext& hub = hub_;
    showStep(hub, QStringLiteral("Contando Estoque"));
    // The register's flags and prices are set by a recount of the register
    // only: a report recounting its own copy leaves them as they are.
    if (tabela.compare(QStringLiteral("estoque"), Qt::CaseInsensitive) == 0) {
        hub.sql().ExecNetworkSql(QStringLiteral("update estoque set indic_producao='T',indic_arredondamento='T' where indic_producao is null"));
        const QString places = QString::number(std::max(0, shell::MoneyDecimals()));
        QStringList rounding;
        for (const char* price : {"precovenda", "precopromocao", "precorevenda", "precopromocaorevenda"})
            rounding << QLatin1String(price) + QStringLiteral("=round(") + QLatin1String(price) + QLatin1Char(',')
                    + places + QLatin1Char(')');
        hub.sql().ExecNetworkSql(QStringLiteral("update estoque set ") + rounding.join(QLatin1Char(',')));
    }

    // The balances are counted from the movements as they stood at one
    // moment, into scratch copies of the balance rows taken at that same
    // moment; each row then moves by the difference, so a sale posted while
    // the recount runs (absent from the snapshot) keeps its own movement of
    // the balance and counts once.
    // A shop that never kept a batch may have no batch table yet: it is made,
    // empty, before the snapshot, so that the balances are recounted all the
    // same.
    if (batches)
        data::moduleOf(hub).runBuilder(QStringLiteral("validade"), false);
    db::Snapshot snapshot(hub.ZivaraRede, hub.ZivaraRede.database);
    if (!snapshot.open()) {
        hub.auditLog().WriteAuditLog(QStringLiteral("Contagem"), QStringLiteral("Contagem não realizada: ") + snapshot.lastError());
        return false;
    }
    // A scratch table of `columns` of `table` plus the balance "antes" at the
    // snapshot and the recounted "saldo" (from zero).
    auto balanceCopy = [&](const QString& table, const QString& columns, const QString& keys) {
        const QString copy = hub.sql().NewTempTableName();
        hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + copy);
        const QString select = QStringLiteral("select ") + columns + QStringLiteral(",saldo as antes,0e0 as saldo from ") + table;
        hub.sql().ExecNetworkSql(QStringLiteral("create table ") + copy + QStringLiteral(" engine=MyISAM ") + select
                                 + QStringLiteral(" where 1=0"));
        hub.sql().ExecNetworkSql(QStringLiteral("alter table ") + copy + QStringLiteral(" modify saldo double, add key recno (recno), add key grupo (")
                                 + keys + QLatin1Char(')'));
        return snapshot.copyInto(select, hub.ZivaraRede, copy) ? copy : QString();
    };
    const QString balances = balanceCopy(tabela, QStringLiteral("recno,codigo,empresa,unidade,tipoproduto"),
                                         QStringLiteral("codigo,empresa,unidade"));
    const QString batchBalances = batches ? balanceCopy(QStringLiteral("validade"), QStringLiteral("recno,codigo,empresa,lote"),
                                                        QStringLiteral("codigo,empresa,lote"))
                                          : QStringLiteral("validade");
    auto dropScratch = [&] {
        for (const QString& t : {balances, batches ? batchBalances : QString()})
            if (!t.isEmpty())
                hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + t);
    };
    if (balances.isEmpty() || batchBalances.isEmpty()) {
        hub.auditLog().WriteAuditLog(QStringLiteral("Contagem"), QStringLiteral("Contagem não realizada: ") + snapshot.lastError());
        dropScratch();
        return false;
    }

    const bool fiscal = modo == QLatin1String("FISCAL");
    const QString upToLimit = QStringLiteral("data<=") + db::quote(dataLimite)
        + (codigo.isEmpty() ? QString() : QStringLiteral(" and Codigo=") + db::quote(codigo));
    const QString counted = upToLimit + (filtro.isEmpty() ? QString() : QStringLiteral(" and ") + filtro);
    const QString work = hub.sql().NewTempTableName();
    GroupApplier groups(hub, balances, batchBalances, work);

    // A work copy of a movement table as the snapshot holds it, restricted
    // to the kinds asked for. The first table that could not be copied or
    // summed whole stops the recount: nothing of it is written.
    QString failed;
    auto copy = [&](const QString& table) {
        showStep(hub, QStringLiteral("Contando Estoque [") + table + QLatin1Char(']'));
        hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
        hub.sql().ExecNetworkSql(QStringLiteral("create table ") + work + QStringLiteral(" engine=MyISAM select * from ") + table
                                 + QStringLiteral(" where 1=0"));
        QString sql = QStringLiteral("select * from ") + table;
        if (!tipos.isEmpty())
            sql += QStringLiteral(" where (") + table + QStringLiteral(".tipo in ") + tipos + QStringLiteral(") ");
        if (!snapshot.copyInto(sql, hub.ZivaraRede, work))
            failed = table;
        return failed.isEmpty();
    };
    auto summed = [&](const QString& table, bool ok) {
        if (!ok && failed.isEmpty())
            failed = table;
        return ok;
    };

    // Raw materials of production orders: every line goes out, in the stock
    // row's own unit.
    for (const auto& [table, header] : {std::pair{QStringLiteral("matphst"), QStringLiteral("prodhst")},
                                        std::pair{QStringLiteral("matprima"), QStringLiteral("producao")}}) {
        if (!failed.isEmpty() || hub.sql().IsNetworkTableEmpty(table, QStringLiteral("recno"), QString()))
            continue;
        if (!copy(table))
            break;
        hub.sql().ExecNetworkSql(QStringLiteral("alter table ") + work + QStringLiteral(" add index empnum (empresa,numero)"));
        if (fiscal)
            keepFiscalLines(hub, work, header, QStringLiteral("item"));
        summed(table, groups.apply(counted, QStringLiteral("qtde"), QStringLiteral("empresa"), false, false));
        hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
    }

    // Service orders: only the lines of kind 0 go out; a line with an area
    // counts area times quantity.
    for (const auto& [table, header] : {std::pair{QStringLiteral("osdethst"), QStringLiteral("oshst")},
                                        std::pair{QStringLiteral("osdet"), QStringLiteral("os")}}) {
        if (!failed.isEmpty() || hub.sql().IsNetworkTableEmpty(table, QStringLiteral("recno"), QString()))
            continue;
        if (!copy(table))
            break;
        if (fiscal)
            keepFiscalLines(hub, work, header, QStringLiteral("contagem"));
        const QString serviceOrder = data::kindIn({data::MovementKind::OS});
        // A service order's line takes its batch's goods by its quantity,
        // whatever its area, as the order's posting does.
        summed(table, (!batches || groups.applyBatches(serviceOrder + QStringLiteral(" and ") + counted, false))
                          && groups.apply(serviceOrder + QStringLiteral(" and metroquadrado>0 and ") + counted,
                                   QStringLiteral("metroquadrado*qtde"), QStringLiteral("empresa"), false, true)
                          && groups.apply(serviceOrder + QStringLiteral(" and (metroquadrado<=0 or metroquadrado is null) and ")
                                              + counted,
                                          QStringLiteral("qtde"), QStringLiteral("empresa"), false, true));
        hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
    }

    // Sales, purchases and the other movements, and production items.
    const struct {
        QString table;
        QString header;
        bool production;
    } movements[] = {{QStringLiteral("dethst"), QStringLiteral("movihst"), false},
                     {QStringLiteral("vendadet"), QStringLiteral("venda"), false},
                     {QStringLiteral("prodthst"), QStringLiteral("prodhst"), true},
                     {QStringLiteral("produtos"), QStringLiteral("producao"), true}};
    for (const auto& m : movements) {
        if (!failed.isEmpty() || hub.sql().IsNetworkTableEmpty(m.table, QStringLiteral("recno"), QString()))
            continue;
        if (!copy(m.table))
            break;
        if (fiscal && !m.production)
            keepFiscalLines(hub, work, m.header, QStringLiteral("contagem"));
        // A production item comes in once it has been produced.
        const QString entries = QStringLiteral("tipo in ") + data::tiposMovingStock(+1, true)
            + (m.production ? QStringLiteral(" and DataConclusao is not null") : QString()) + QStringLiteral(" and ")
            + counted;
        const QString exitKinds = QStringLiteral("tipo in ") + data::tiposMovingStock(-1, true) + QStringLiteral(" and ");
        const QString exits = exitKinds + counted;
        const bool batchesSummed = !batches || (groups.applyBatches(entries, true) && groups.applyBatches(exits, false));
        summed(m.table, batchesSummed && groups.apply(entries, QStringLiteral("qtde"), QStringLiteral("empresa"), true, true)
                            && groups.apply(exits + QStringLiteral(" and (empresabaixa='' or empresabaixa is null)"),
                                            QStringLiteral("qtde"), QStringLiteral("empresa"), false, true)
                            // Exits charged to another company lower that company's stock:
                            // the filter names the rows counted, not the lines' own
                            // company, and only the rows counted take the sums.
                            && groups.apply(exitKinds + upToLimit + QStringLiteral(" and empresabaixa<>''"), QStringLiteral("qtde"),
                                            QStringLiteral("empresabaixa"), false, false));
        hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
    }

    hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
    summed(balances, hub.sql().ExecNetworkSql(QStringLiteral("update ") + balances
                                              + QStringLiteral(" set saldo=0 where tipoproduto='Serviço'")));
    groups.dropSums();

    // The corrections go in together, or none when a movement table could
    // not be read or summed whole.
    bool written = failed.isEmpty();
    if (written) {
        // A row nothing moved since the snapshot takes the count as it is.
        const QString corrected = QStringLiteral("if(t.saldo<=>s.antes,s.saldo,coalesce(t.saldo,0)+s.saldo-coalesce(s.antes,0))");
        written = data::run(data::moduleOf(hub), QStringLiteral("Contagem"), [&](db::WriteStatements& w) {
            w.exec(QStringLiteral("update ") + tabela + QStringLiteral(" t inner join ") + balances
                   + QStringLiteral(" s on t.recno=s.recno set t.saldo=") + corrected);
            if (batches)
                w.exec(QStringLiteral("update validade t inner join ") + batchBalances
                       + QStringLiteral(" s on t.recno=s.recno set t.saldo=") + corrected);
        });
    } else {
        hub.auditLog().WriteAuditLog(QStringLiteral("Contagem"), QStringLiteral("Contagem não realizada [") + failed
                                                                     + QStringLiteral("]: ") + snapshot.lastError());
    }
    dropScratch();
    return written;
}

// ================================================================== full recount

bool StockRecount::ContagemEstoque() const
{
    shell::HubContext& hub = hub_;
    data::TGenericoDb& dm = data::moduleOf(hub);
    data::RecountLock lock(dm);
    if (!lock.held())
        return false;

    const QDateTime start = QDateTime::currentDateTime();
    hub.auditLog().WriteAuditLog(QStringLiteral("Contagem"), QStringLiteral("Contagem de Estoque"));
    hub.panels().setStockCountStepRange(75);
    hub.panels().setStockCountStep(1);
    // Six decimals while the recount runs (the price rounding keeps them).
    const QString savedDecimals = shell::cfg::text(hub.settings, shell::cfg::Decimais);
    struct RestoreDecimals {
        shell::HubContext& hub;
        QString value;
        ~RestoreDecimals() { shell::cfg::setText(hub.settings, shell::cfg::Decimais, value); }
    } restoreDecimals{hub, savedDecimals};
    shell::cfg::setText(hub.settings, shell::cfg::Decimais, QStringLiteral("6"));
    ui::WaitCursor cursor;
    int lost = 0;

    dm.DefinindoNumeracao();
    AjustandoDurediv();

    data::repairDocumentKinds(dm, [&] { showStep(hub, QStringLiteral("Ajustando Tipo de Movimento")); });

    // The lookup tables get every value in use.
    const struct {
        const char* caption;
        const char* source;
        const char* column;
        const char* lookup;
    } lookups[] = {{"Montando Tabela de Extra 1", "estoque", "estoqueextra1", "extra1"},
                   {"Montando Tabela de Extra 2", "estoque", "estoqueextra2", "extra2"},
                   {"Montando Tabela de Extra 3", "estoque", "estoqueextra3", "extra3"},
                   {"Montando Função em Vendedor", "vendedor", "tipo", "funcao"},
                   {"Montando Grupo", "estoque", "grupo", "grupo"},
                   {"Montando Sub Grupo", "estoque", "subgrupo", "subgrupo"},
                   {"Montando Unidade", "estoque", "unidade", "unidade"}};
    for (const auto& l : lookups) {
        showStep(hub, QString::fromUtf8(l.caption));
        const QString work = hub.sql().NewTempTableName();
        const QString column = QLatin1String(l.column);
        QString sql = QStringLiteral("create table ") + work + QStringLiteral(" engine=MyISAM select distinct ") + column
            + QStringLiteral(" as descricao from ") + QLatin1String(l.source) + QStringLiteral(" where ") + column
            + QStringLiteral(" is not null and trim(") + column + QStringLiteral(")<>''");
        if (column == QLatin1String("tipo"))
            sql += QStringLiteral(" and ") + column + QStringLiteral(" not like '%''%'");
        hub.sql().ExecNetworkSql(sql);
        hub.sql().ExecNetworkSql(QStringLiteral("insert into ") + QLatin1String(l.lookup) + QStringLiteral(" (descricao) select w.descricao from ")
                                 + work + QStringLiteral(" w where not exists (select 1 from ") + QLatin1String(l.lookup)
                                 + QStringLiteral(" l where l.descricao=w.descricao)"));
        hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
    }

    // The lines take their document's date; a line without a document has
    // none and is never counted.
    const struct {
        const char* lines;
        const char* header;
        const char* clearing;
        const char* filling;
    } dated[] = {{"vendadet", "venda", "Analisando Registros Fragmentados Venda ", "Colocando Data Produtos Venda "},
                 {"dethst", "movihst", "Analisando Registros Fragmentados Venda Histórico",
                  "Colocando Data Produtos Venda Histórico"},
                 {"osdet", "os", "Analisando Registros Fragmentados Ordem de Serviço", "Colocando Data Produtos Ordem de Serviço"},
                 {"osdethst", "oshst", "Analisando Registros Fragmentados Ordem de Serviço Histórico",
                  "Colocando Data Produtos Ordem de Serviço Histórico"}};
    // One statement per table: a line without a document gets no date.
    for (const auto& d : dated) {
        showStep(hub, QString::fromUtf8(d.clearing));
        showStep(hub, QString::fromUtf8(d.filling));
        data::dateLinesByHeader(dm, QLatin1String(d.lines), QLatin1String(d.header));
    }

    // Lines without a document: written to the audit log, counted, deleted.
    const int places = std::max(0, shell::MoneyDecimals());
    for (const auto& [lines, header] : {std::pair{"vendadet", "venda"}, std::pair{"dethst", "movihst"},
                                        std::pair{"osdet", "os"}, std::pair{"osdethst", "oshst"},
                                        std::pair{"matprima", "produtos"}}) {
        const QString l = QLatin1String(lines);
        const QString h = QLatin1String(header);
        data::markLinesWithoutHeader(dm, l, h, l == QLatin1String("matprima") ? QStringLiteral(" and l.item=h.item") : QString());
        db::Query orphans(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(orphans, hub.ZivaraRede,
                                         QStringLiteral("select codigo,empresa,numero,qtde,precovenda from ") + l
                                             + QStringLiteral(" where contagem='1' order by recno"),
                                         false))
            continue;
        hub.panels().setStockCountRange(std::max(1, orphans.recordCount()));
        int row = 0;
        for (orphans.first(); !orphans.eof(); orphans.next()) {
            ++lost;
            hub.hubWindow().setWindowTitle(QStringLiteral("Produtos sem Movimento ") + l + QLatin1Char('=') + QString::number(lost));
            hub.panels().setStockCountPosition(++row);
            const QString company = orphans.field(1).asString();
            hub.auditLog().WriteAuditLog(QStringLiteral("Fragmento"),
                                         QStringLiteral("Cod:") + orphans.field(0).asString()
                                             + (company.isEmpty() ? QString() : QStringLiteral("  Empresa:") + company)
                                             + QStringLiteral("   Numero:") + orphans.field(2).asString() + QStringLiteral("  Qtde:")
                                             + orphans.field(3).asString() + QStringLiteral("  Valor Unitario:")
                                             + shell::FormatNumberText(orphans.field(4).asFloat(), places));
        }
        if (!orphans.isEmpty())
            data::dropLinesWithoutHeader(dm, l);
    }

    data::markDaysSalesCounted(dm, shell::FormatSqlDate(shell::cfg::get(hub.settings, shell::cfg::DataDisplay)));
    hub.sql().ExecNetworkSql(QStringLiteral("update estoque set CobrarIcms='F' where CobrarIcms='' or CobrarIcms is null"));
    hub.sql().ExecNetworkSql(QStringLiteral("update estoque set Tributaria='000' where CobrarIcms='T' and Tributaria='' or (Tributaria is null)"));
    hub.sql().ExecNetworkSql(QStringLiteral("update estoque set Ativo='S' where (Ativo is null) or (Ativo='')"));

    const bool balancesCounted =
        recountMovements(QStringLiteral("estoque"), QStringLiteral("9999-12-30"), QString(), QString(), QString(), QString(), true);

    // Serial numbers: what was bought, less what went out, plus what came back.
    if (!hub.sql().IsNetworkTableEmpty(QStringLiteral("seriecp"), QStringLiteral("recno"), QString())) {
        showStep(hub, QStringLiteral("Contagem de Número de Série Compra"));
        hub.sql().ExecNetworkSql(QStringLiteral("delete from serie"));
        hub.sql().ExecNetworkSql(QStringLiteral("insert into serie (Empresa,Numero,Codigo,CodigoBarra) "
                                                "select Empresa,Numero,Codigo,CodigoBarra from seriecp"));
        dm.runBuilder(QStringLiteral("serievn"), false);
        dm.runBuilder(QStringLiteral("seriecp"), false);
        for (const char* table : {"serievn", "seriecp"}) {
            const QString t = QLatin1String(table);
            hub.sql().ExecNetworkSql(QStringLiteral("update ") + t + QStringLiteral(" set contagem='0'"));
            hub.sql().ExecNetworkSql(QStringLiteral("update ") + t
                                     + QStringLiteral(" s inner join vendadet v on s.numero=v.numero and s.empresa=v.empresa "
                                                      "and s.codigo=v.codigo set s.contagem='1'"));
        }
        for (const auto& [table, label] : {std::pair{"serievn", " Serial Saída:"}, std::pair{"seriecp", " Serial Entrada:"}}) {
            const QString t = QLatin1String(table);
            db::Query orphans(&hub.ZivaraRede);
            if (!hub.sql().OpenQueryRetrying(orphans, hub.ZivaraRede,
                                             QStringLiteral("select codigobarra,codigo,empresa,numero from ") + t
                                                 + QStringLiteral(" where contagem='0' order by recno"),
                                             false))
                continue;
            const QString crlf = QStringLiteral("\r\n");
            for (orphans.first(); !orphans.eof(); orphans.next()) {
                ++lost;
                hub.hubWindow().setWindowTitle(QStringLiteral("Serial sem Movimento ") + t + QLatin1Char('=') + QString::number(lost));
                hub.auditLog().WriteAuditLog(QStringLiteral("Fragmento"),
                                             QString::fromUtf8(label) + orphans.field(0).asString() + crlf + QStringLiteral(" Código:")
                                                 + orphans.field(1).asString() + crlf + QStringLiteral(" Empresa:")
                                                 + orphans.field(2).asString() + crlf + QStringLiteral(" Número:")
                                                 + orphans.field(3).asString() + crlf);
            }
            if (!orphans.isEmpty())
                hub.sql().ExecNetworkSql(QStringLiteral("delete from ") + t + QStringLiteral(" where contagem='0'"));
        }
        for (const char* table : {"vendadet", "dethst", "osdet", "osdethst"}) {
            const QString t = QLatin1String(table);
            showStep(hub, QStringLiteral("Contagem de Número de Série [") + t + QLatin1Char(']'));
            db::Query lines(&hub.ZivaraRede);
            if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                             QStringLiteral("select empresa,codigo,codigofornecedor,tipo,numero from ") + t
                                                 + QStringLiteral(" where codigofornecedor<>'' order by recno"),
                                             false))
                continue;
            hub.panels().setStockCountRange(std::max(1, lines.recordCount()));
            int row = 0;
            for (lines.first(); !lines.eof(); lines.next()) {
                hub.panels().setStockCountPosition(++row);
                const QString kind = lines.field(3).asString().toUpper();
                const QString company = db::quote(lines.field(0).asString());
                const QString product = db::quote(lines.field(1).asString());
                const QString serial = db::quote(lines.field(2).asString());
                if (kind.size() == 1 && QStringLiteral("1658A").contains(kind))
                    hub.sql().ExecNetworkSql(QStringLiteral("delete from serie where empresa=") + company + QStringLiteral(" and codigo=")
                                             + product + QStringLiteral(" and codigobarra=") + serial
                                             + QStringLiteral(" order by recno limit 1"));
                else if (kind.size() == 1 && QStringLiteral("7B4").contains(kind))
                    hub.sql().ExecNetworkSql(QStringLiteral("insert into serie (empresa,codigo,codigobarra,numero) values (") + company
                                             + QLatin1Char(',') + product + QLatin1Char(',') + serial + QLatin1Char(',')
                                             + db::quote(lines.field(4).asString()) + QLatin1Char(')'));
            }
        }
    }
    hub.sql().ExecNetworkSql(QStringLiteral("update serie inner join serievn on serie.codigo=serievn.codigo and serie.empresa=serievn.empresa "
                                            "set serie.codigobarra='...' where serie.codigobarra=serievn.codigobarra"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from serie where codigobarra='...'"));

    hub.auditLog().WriteAuditLog(QStringLiteral("Contagem"), QStringLiteral("Duração da Contagem = ") + shell::FormatElapsedSince(start));

    // The fuel station's tanks, when it is part of the program.
    if (!hub.sql().IsNetworkTableEmpty(QStringLiteral("moviment"), QStringLiteral("recno"), QString()))
        shell::Screens::openIfPublished(hub, fuel::screens::ContagemPetraxNova, {QStringLiteral("estoque")});

    hub.hubWindow().setWindowTitle(QStringLiteral("Contagem de Estoque"));
    hub.panels().setStockCountStep(0);
    hub.panels().setStockCountPosition(0);
    shell::cfg::setText(hub.settings, shell::cfg::Decimais, savedDecimals);
    const QString elapsed = shell::FormatElapsedSince(start);
    // Before the login (a new installation's first start) nobody is greeted.
    const QString nickname = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    const QString greeting = nickname.isEmpty() ? QString() : nickname + QStringLiteral(", ");
    if (!balancesCounted) {
        // The balances are written in one step or not at all: they stand as
        // they were, and the cashier must not read them as recounted.
        ui::ShowMessageBox(greeting
                               + QStringLiteral("os Saldos do Estoque não foram recontados (o motivo está no arquivo de Log) e "
                                                "continuam como estavam: faça a Contagem de Estoque de novo !!! Duração da Contagem = ")
                               + elapsed,
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clYellow);
        return false;
    }
    ui::ShowMessageBox(lost == 0 ? greeting + QStringLiteral("Contagem Concluída com Sucesso !!! Duração da Contagem = ") + elapsed
                                 : greeting
                               + QStringLiteral("Foram Detectados Registros perdidos em seus arquivos, estes registros foram "
                                                "colocados no arquivo de Log, Qtde=")
                               + QString::number(lost) + QStringLiteral(" !!! Duração da Contagem = ") + elapsed,
                       QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clYellow, kAnswersItselfAfter);
    return true;
}

// ================================================================== the stock-count window and the offline till

void registerRecountScreens()
{
    shell::Screens::registerOpener(stock::screens::ContagemEstoque, [](const shell::ScreenRequest& r) {
        StockRecount(r.hub).ContagemEstoque();
    });
    // {table; last date 'yyyy-mm-dd'; kinds; mode; filter; product}
    // Answers "1" when the balances were counted.
    shell::Screens::registerOpener(stock::screens::ContagemNova, [](const shell::ScreenRequest& r) {
        const bool counted = StockRecount(r.hub).ContagemNova(r.args.value(0), r.args.value(1, QStringLiteral("9999-12-30")),
                                                              r.args.value(2), r.args.value(3), r.args.value(4), r.args.value(5));
        if (r.answer)
            *r.answer = counted ? QStringLiteral("1") : QString();
    });
    // Answers "1" when the exits were written (or none was needed).
    shell::Screens::registerOpener(stock::screens::BaixaMateriaPrima, [](const shell::ScreenRequest& r) {
        const bool issued = StockRules(r.hub).BaixaMateriaPrima(r.args.value(0), r.args.value(1), r.args.value(2));
        if (r.answer)
            *r.answer = issued ? QStringLiteral("1") : QString();
    });
}

// ================================================================== the activity tables' upkeep

namespace {

QString recnoListText(const QList<qint64>& recnos)
{
    QStringList out;
    for (qint64 r : recnos)
        out << QString::number(r);
    return out.join(QLatin1Char(','));
}

} // namespace

void StockRecount::AjustandoDurediv() const
{
    shell::HubContext& hub = hub_;
    hub.hubWindow().setWindowTitle(QStringLiteral("Ajustando Durediv"));
    hub.sql().ExecNetworkSql(QStringLiteral("update atendcli inner join senhagr on atendcli.responsavel=senhagr.apelido "
                                            "set atendcli.empresa=senhagr.empresa,atendcli.setor=senhagr.setor"));
    hub.hubWindow().update();

    const QString work = hub.sql().NewTempTableName();
    if (hub.sql().IsNetworkTableEmpty(QStringLiteral("andamat"), QStringLiteral("recno"), QString()))
        return;
    // The steps present now: steps written while this runs wait for the
    // next recount.
    if (!hub.sql().ExecNetworkSql(QStringLiteral("create table ") + work
                                  + QStringLiteral(" engine=MyISAM select recno,numero,numero as local from andamat")))
        return;
    hub.sql().ExecNetworkSql(QStringLiteral("update ") + work + QStringLiteral(" w inner join atendcli on w.numero=atendcli.numero set w.local='A'"));
    hub.sql().ExecNetworkSql(QStringLiteral("update ") + work + QStringLiteral(" w inner join concluid on w.numero=concluid.numero set w.local='H'"));
    hub.sql().ExecNetworkSql(QStringLiteral("delete from ") + work + QStringLiteral(" where local='A'"));

    // Concluded activities: per activity, the copy into the history and the
    // delete of exactly the copied steps go together; a copy that fails
    // leaves its steps for the next recount.
    QMap<QString, QList<qint64>> concluded;
    int steps = 0;
    {
        db::Query q(&hub.ZivaraRede);
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        QStringLiteral("select recno,numero from ") + work
                                            + QStringLiteral(" where local='H' order by recno"),
                                        false))
            for (q.first(); !q.eof(); q.next(), ++steps)
                concluded[q.field(1).asString()].append(q.field(0).asInteger());
    }
    hub.panels().setStockCountRange(std::max(1, steps));
    int done = 0;
    for (auto it = concluded.cbegin(); it != concluded.cend(); ++it) {
        const QString recnos = recnoListText(it.value());
        data::run(data::moduleOf(hub), QStringLiteral("Executa Sql Rede"), [&](db::WriteStatements& w) {
            w.exec(QStringLiteral("insert into andamhs (recno,Atendente,Inicio,Lido,Fim,ciente,Andamento,Numero) "
                                  "select null,Atendente,Inicio,Lido,Fim,ciente,Andamento,Numero from andamat where recno in (")
                   + recnos + QStringLiteral(") order by recno"));
            w.exec(QStringLiteral("delete from andamat where recno in (") + recnos + QLatin1Char(')'));
        });
        done += int(it.value().size());
        hub.panels().setStockCountPosition(done);
    }
    hub.sql().ExecNetworkSql(QStringLiteral("delete from ") + work + QStringLiteral(" where local='H'"));

    // What is left belongs to no activity: those steps go, by their record
    // numbers, so a step written meanwhile stays.
    db::Query orphans(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(orphans, hub.ZivaraRede, QStringLiteral("select recno from ") + work, false))
        return;
    QList<qint64> recnos;
    for (orphans.first(); !orphans.eof(); orphans.next())
        recnos.append(orphans.field(0).asInteger());
    orphans.close();
    for (qsizetype i = 0; i < recnos.size(); i += 1000)
        hub.sql().ExecNetworkSql(QStringLiteral("delete from andamat where recno in (") + recnoListText(recnos.mid(i, 1000))
                                 + QLatin1Char(')'));
    hub.sql().ExecNetworkSql(QStringLiteral("drop table if exists ") + work);
}

} // namespace stock::internal
