// The branch's receive of the head office's package.
#include "exchange/receiving.h"
#include "admin/api/tabledumps.h"
#include "data/documentkinds.h"
#include "exchange/package.h"
#include "exchange/sending.h"
#include "platform/db/connection.h"
#include "platform/db/crashpoint.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "stock/api/stockrules.h"
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <functional>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace exchange::internal {

namespace {

// The network table's columns, lower case, in order.
QStringList networkColumns(shell::HubContext& hub, const QString& table)
{
    db::Query q(&hub.ZivaraRede);
    QStringList names;
    if (!q.open(u"select lower(column_name) from information_schema.columns where table_schema=database() and table_name="_s
                + db::quote(table) + u" order by ordinal_position"_s))
        return names;
    for (q.first(); !q.eof(); q.next())
        names << q.field(0).asString();
    return names;
}

class Intake {
public:
    Intake(shell::HubContext& hub, ExchangePackage& package, const QString& zipPath)
        : hub_(hub), package_(package), zip_(zipPath)
    {
        admin::copyAccount(hub.ZivaraRede, connection_, package.database());
        connected_ = connection_.connect();
    }

    // Loads the package's dump of `table` into its staging table, made like
    // the network table; false when the package has none (or it cannot be
    // read: audited).
    bool load(const QString& table)
    {
        if (const auto known = loaded_.constFind(table); known != loaded_.cend())
            return *known;
        const bool ok = loadOnce(table);
        loaded_.insert(table, ok);
        return ok;
    }
    bool loadOnce(const QString& table)
    {
        const QStringList columns = networkColumns(hub_, table);
        if (!connected_ || columns.isEmpty())
            return false;
        const QString staging = u"ftp"_s + table;
        if (!package_.exec(u"create table "_s + admin::quoteName(package_.database()) + u"."_s + admin::quoteName(staging)
                           + u" like "_s + admin::quoteName(table)))
            return false;
        bool present = false;
        QString error;
        if (admin::loadEntryRows(connection_, staging, columns, zip_, error, &present))
            return true;
        if (present)
            hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: "_s + error.left(300));
        return false;
    }

    // The network table's columns but recno, quoted, with a prefix.
    QString columns(const QString& table, const QString& prefix = QString()) const
    {
        QStringList names;
        for (const QString& c : networkColumns(hub_, table))
            if (c != u"recno"_s)
                names << prefix + admin::quoteName(c);
        return names.join(u","_s);
    }

    QString staging(const QString& table) const
    {
        return admin::quoteName(package_.database()) + u"."_s + admin::quoteName(u"ftp"_s + table);
    }

    // Runs a step's statements in one transaction; a failure leaves the
    // network table as it was (audited).
    // `crashStep` names the point after the first statement (a delete, as
    // a rule) and `more` runs in the transaction after the statements.
    bool step(const QStringList& statements, const QByteArray& crashStep = {}, const std::function<void()>& more = {})
    {
        db::WriteTransaction tx(hub_.ZivaraRede);
        for (const QString& sql : statements) {
            tx.statements().exec(sql);
            if (!crashStep.isEmpty() && &sql == &statements.first())
                db::crashPoint(crashStep.constData());
        }
        if (more && tx.statements().ok())
            more();
        if (tx.commit())
            return true;
        hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: "_s + (tx.statements().error().isEmpty() ? tx.error() : tx.statements().error()).left(300));
        return false;
    }

private:
    shell::HubContext& hub_;
    ExchangePackage& package_;
    QString zip_;
    QHash<QString, bool> loaded_;
    db::Connection connection_;
    bool connected_ = false;
};

QString periodText(const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); }

// The exchange program removes the marker when it has finished; one that
// never does is given up after a while.
void waitForMarker(const QString& marker)
{
    QDeadlineTimer deadline(std::chrono::minutes(10));
    while (QFile::exists(marker) && !deadline.hasExpired())
        ui::waitBetweenLooks(50);
}

} // namespace

bool branchTakeIn(shell::HubContext& hub, const QString& zipPath, const QDate& start, const QDate& end, QString& error)
{
    ExchangePackage package(hub);
    if (!package.create()) {
        error = u"Não foi possível criar o banco de dados do pacote."_s;
        return false;
    }
    hub.panels().ShowStatusPanel(u"Descompactando Arquivos Recebidos"_s);
    Intake intake(hub, package, zipPath);
    const QString ours = u"Empresa="_s + db::quote(shell::cfg::get(hub.settings, shell::cfg::FilialFTP).trimmed());
    QString tags;
    const struct {
        const char* table;
        bool ownCompany;
        const char* tag;
    } registers[] = {{"cliente", false, "[Cliente]"},         {"formapag", false, "[Forma de Pagamento]"},
                     {"grupo", false, "[Grupo de Estoque]"},  {"precos", false, "[Preços]"},
                     {"subgrupo", false, "[SubGrupo de Estoque]"}, {"vendedor", true, "[Vendedor]"},
                     {"fornec", false, "[Fornecedor]"},       {"estoque", true, "[Estoque]"}};
    for (const auto& r : registers) {
        const QString table = QLatin1String(r.table);
        if (!intake.load(table) || package.rows(table) == 0)
            continue;
        hub.panels().ShowStatusPanel(u"Adicionando "_s + table);
        const QString cols = intake.columns(table);
        // Salespeople and stock are emptied for every company, then hold
        // this installation's rows alone.
        if (intake.step({u"delete from "_s + admin::quoteName(table),
                         u"insert into "_s + admin::quoteName(table) + u" ("_s + cols + u") select "_s + cols + u" from "_s
                             + intake.staging(table) + (r.ownCompany ? u" where "_s + ours : QString())}))
            tags += QString::fromUtf8(r.tag);
    }
    if (intake.load(u"recpag"_s)) {
        db::Query staged(&hub.ZivaraRede);
        const bool any = staged.open(u"select count(*) from "_s + intake.staging(u"recpag"_s) + u" where "_s + ours)
            && !staged.isEmpty() && staged.field(0).asInteger() > 0;
        const QString cols = intake.columns(u"recpag"_s);
        if (any
            && intake.step({u"delete n from recpag n join "_s + intake.staging(u"recpag"_s)
                                + u" s on n.Documento=s.Documento and n.Cliente=s.Cliente and n.Historico=s.Historico"
                                  u" and n.Empresa=s.Empresa where s."_s + ours,
                            u"insert into recpag ("_s + cols + u") select "_s + cols + u" from "_s + intake.staging(u"recpag"_s)
                                + u" where "_s + ours}))
            tags += u"[Financeiro]"_s;
    }
    if (intake.load(u"venda"_s)) {
        // Purchases, internal entries and internal exits.
        const QString kinds = data::kindIn({data::MovementKind::Compra, data::MovementKind::EntradaInterno, data::MovementKind::SaidaInterno});
        tags += u"[Compra, Entrada Interna, Saída Interna]"_s;
        const QString docs = u"(select distinct Empresa, Numero from "_s + intake.staging(u"venda"_s) + u" where "_s + ours
            + u" and "_s + kinds + u")"_s;
        QStringList statements;
        if (intake.load(u"vendadet"_s)) {
            const QString cols = intake.columns(u"vendadet"_s);
            statements << u"delete d from vendadet d join "_s + docs + u" s on d.Empresa=s.Empresa and d.Numero=s.Numero"_s
                       << u"insert into vendadet ("_s + cols + u") select "_s + intake.columns(u"vendadet"_s, u"i."_s) + u" from "_s
                    + intake.staging(u"vendadet"_s) + u" i join "_s + docs + u" s on i.Empresa=s.Empresa and i.Numero=s.Numero"_s;
        }
        const QString cols = intake.columns(u"venda"_s);
        statements << u"delete v from venda v join "_s + docs + u" s on v.Empresa=s.Empresa and v.Numero=s.Numero"_s
                   << u"insert into venda ("_s + cols + u") select "_s + cols + u" from "_s + intake.staging(u"venda"_s) + u" where "_s
                + ours + u" and "_s + kinds;
        intake.step(statements);
    }
    hub.panels().ShowStatusPanel(QString());
    hub.auditLog().WriteAuditLog(u"Filial Receber"_s, u"Filial Recebido FTP Início="_s + periodText(start) + u" Fim="_s + periodText(end)
                                                           + u" Arquivos="_s + tags);
    return true;
}

void branchReceive(shell::HubContext& hub, const QDate& start, const QDate& end, bool dialUp)
{
    const QString head = packageCompany(shell::cfg::get(hub.settings, shell::cfg::MatrizFtp)).toLower();
    const QString folder = receiveFolder(hub);
    const QString zip = folder + u"/"_s + head + u".zip"_s;
    const QString marker = folder + u"/"_s + head + u".db"_s;
    QFile::remove(zip);
    {
        QFile m(marker);
        if (m.open(QIODevice::WriteOnly))
            m.write("\r\n");
    }
    // The exchange program removes the marker when it has finished; a
    // program that never does is given up after a while.
    if (startExchangeProgram(hub, u"FILIAL-RECEBER-MATRIZ"_s, folder, head + u".zip"_s, dialUp))
        waitForMarker(marker);
    const bool arrived = !QFile::exists(marker) && QFile::exists(zip);
    QFile::remove(marker);
    QString error;
    if (!arrived || !branchTakeIn(hub, zip, start, end, error)) {
        ui::ShowMessageBox(error.isEmpty() ? u"Operação mal Sucedida, Tente Outra Vez."_s : error, u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clRed);
        return;
    }
    ui::ShowMessageBox(u"Sucesso na Recepção dos Arquivos Vindo da Matriz !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clGreen);
    QFile success(folder + u"/sucesso.db"_s);
    if (success.open(QIODevice::WriteOnly))
        success.write("\r\n");
}

// ---------------------------------------------------------------------------
// The head office's receive of its branches' packages.

namespace {

using Counts = std::map<std::tuple<QString, QString, QString>, double>;

// Adds the quantities a select gives (codigo, tipo, unidade, quantity) to
// `counts`, with `sign`.
void addCounts(shell::HubContext& hub, Counts& counts, const QString& sql, double sign)
{
    db::Query q(&hub.ZivaraRede);
    if (!q.open(sql))
        return;
    for (q.first(); !q.eof(); q.next())
        counts[{q.field(0).asString(), q.field(1).asString(), q.field(2).asString()}] += sign * q.field(3).asFloat();
}

// One branch's package merged, step by step, into the network tables: each
// step checks its staged rows, audits its start and end, and runs its
// deletes, merges and stock counts in one transaction, so that a step cut
// short leaves the rows it would have replaced.
class BranchMerge {
public:
    BranchMerge(shell::HubContext& hub, ExchangePackage& package, Intake& intake, const QString& branch, const QDate& start,
                const QDate& end)
        : hub_(hub), package_(package), intake_(intake), branch_(branch), start_(start), end_(end),
          ours_(u"Empresa="_s + db::quote(branch))
    {
    }

    void run()
    {
        const QString log = u"lg"_s + shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)).toString(u"MMyyyy"_s);
        simple(u"caixa"_s, ours_ + u" and "_s + inPeriod(u"DataEmissao"_s, start_, end_), u"Caixa"_s, u"Caixa"_s,
               u"Incorporando Movimento de Caixa"_s);
        const QString logRange = ours_ + u" and Data>="_s + timeBound(start_, u"00:00:01"_s) + u" and Data<="_s
            + timeBound(end_, u"23:59:59"_s);
        simple(log, logRange, log, log, u"Incorporando Log ["_s + log + u"]"_s, ours_);
        ledger();
        customers();
        if (intake_.load(u"fornec"_s))
            simple(u"fornec"_s, ours_, u"Fornecedor"_s, u"Fornecedor"_s, u"Incorporando Fornecedores"_s, {}, false);
        documents(u"venda"_s, u"vendadet"_s, u"Vendas"_s, u"Venda"_s, u"Incorporando Vendas"_s);
        documents(u"os"_s, u"osdet"_s, u"Ordem de Serviço"_s, u"Ordem de Serviço"_s, u"Incorporando Ordem de Serviço"_s);
        tillAudits();
    }

private:
    static QString timeBound(const QDate& d, const QString& time)
    {
        return d.isValid() ? u"'"_s + d.toString(u"yyyy-MM-dd"_s) + u" "_s + time + u"'"_s : u"null"_s;
    }
    QString text(const QString& label) const
    {
        return u"Captura da Empresa="_s + branch_ + u" Início="_s + periodText(start_) + u" Fim="_s + periodText(end_)
            + u" Arquivo ["_s + label + u"]"_s;
    }
    void audit(const QString& detail) { hub_.auditLog().WriteAuditLog(u"Capturar Internet"_s, detail); }
    void emptyRow(const QString& label) { audit(u"Arquivo Origem Vazio, "_s + text(label)); }
    void startRow(const QString& label, const QString& status)
    {
        began_ = QDateTime::currentDateTime();
        hub_.panels().ShowStatusPanel(status);
        audit(text(label));
    }
    // Where a test may cut a step short: after its first delete.
    static QByteArray crashStep(const QString& table) { return "exchange.merge." + table.toLatin1(); }
    void endRow(const QString& label) { audit(text(label) + u" ( Duração="_s + shell::FormatElapsedSince(began_) + u")"_s); }
    // Whether the package holds staged rows of `table` (alias s) that
    // `where` keeps (loading its dump first; a table the package lacks
    // holds none).
    bool any(const QString& table, const QString& where)
    {
        if (!intake_.load(table))
            return false;
        db::Query q(&hub_.ZivaraRede);
        return q.open(u"select 1 from "_s + intake_.staging(table) + u" s where "_s + where + u" limit 1"_s) && !q.isEmpty();
    }
    QString merge(const QString& table, const QString& where, const QString& alias = QString()) const
    {
        const QString prefix = alias.isEmpty() ? QString() : alias + u"."_s;
        return u"insert into "_s + admin::quoteName(table) + u" ("_s + intake_.columns(table) + u") select "_s
            + intake_.columns(table, prefix) + u" from "_s + intake_.staging(table) + u" "_s + alias + u" where "_s + where;
    }

    // Delete the branch's rows `where` keeps, then merge the staged ones.
    // `check` narrows the staging check when it differs.
    void simple(const QString& table, const QString& where, const QString& emptyLabel, const QString& label,
                const QString& status, const QString& check = QString(), bool writesEmpty = true)
    {
        if (!any(table, check.isEmpty() ? where : check)) {
            if (writesEmpty)
                emptyRow(emptyLabel);
            return;
        }
        startRow(label, status);
        intake_.step({u"delete from "_s + admin::quoteName(table) + u" where "_s + where, merge(table, where)},
                     crashStep(table));
        endRow(label);
    }

    void customers()
    {
        if (!any(u"cliente"_s, ours_)) {
            emptyRow(u"Cliente"_s);
            return;
        }
        startRow(u"Clientes"_s, u"Incorporando Clientes"_s);
        // Staged customers without a display name are not taken.
        intake_.step({u"delete from cliente where "_s + ours_, merge(u"cliente"_s, ours_ + u" and Fantasia is not null"_s)},
                     crashStep(u"cliente"_s));
        endRow(u"Clientes"_s);
    }

    // A staged ledger row is taken unless a matching row (document,
    // document date, customer, company) is already paid here; the unpaid
    // matches it replaces are deleted.
    void ledger()
    {
        if (!any(u"recpag"_s, ours_)) {
            emptyRow(u"Financeiro"_s);
            return;
        }
        startRow(u"Financeiro"_s, u"Incorporando Financeiro"_s);
        const QString take = admin::quoteName(package_.database()) + u".ftptomar"_s;
        const QString match = u"n.Documento=trim(s.Documento) and n.DataDocumento=s.DataDocumento and n.Cliente=s.Cliente"
                              u" and n.Empresa=s.Empresa"_s;
        package_.exec(u"drop table if exists "_s + take);
        if (package_.exec(u"create table "_s + take + u" (recno int primary key) select s.recno from "_s
                          + intake_.staging(u"recpag"_s) + u" s where s."_s + ours_ + u" and ("_s
                          + inPeriod(u"s.DataDocumento"_s, start_, end_) + u" or "_s
                          + inPeriod(u"s.DataPagamento"_s, start_, end_)
                          + u") and not exists (select 1 from recpag n where "_s + match + u" and year(n.DataPagamento)>0)"_s))
            intake_.step({u"delete n from recpag n join "_s + intake_.staging(u"recpag"_s) + u" s on "_s + match + u" join "_s
                              + take + u" t on t.recno=s.recno"_s,
                          merge(u"recpag"_s, u"s.recno in (select recno from "_s + take + u")"_s, u"s"_s)},
                         crashStep(u"recpag"_s));
        endRow(u"Financeiro"_s);
    }

    // The staged documents of the period replace the head office's of the
    // same numbers with all their items; the stock balances then move by
    // the difference between the received items and the replaced ones, so
    // that receiving a period again counts nothing twice.
    void documents(const QString& header, const QString& detail, const QString& startLabel, const QString& endLabel,
                   const QString& status)
    {
        const QString where = ours_ + u" and "_s + inPeriod(u"Data"_s, start_, end_);
        if (!any(header, where))
            return;
        startRow(startLabel, status);
        const bool items = intake_.load(detail);
        const QString numbers = u"(select distinct Numero from "_s + intake_.staging(header) + u" where "_s + where + u")"_s;
        Counts counts;
        addCounts(hub_, counts,
                  u"select d.Codigo,d.Tipo,d.Unidade,sum(d.Qtde) from "_s + admin::quoteName(detail) + u" d join "_s + numbers
                      + u" s on d.Numero=s.Numero where d."_s + ours_ + u" group by 1,2,3"_s,
                  -1);
        if (items)
            addCounts(hub_, counts,
                      u"select Codigo,Tipo,Unidade,sum(Qtde) from "_s + intake_.staging(detail) + u" where "_s + where
                          + u" group by 1,2,3"_s,
                      1);
        QStringList statements{u"delete d from "_s + admin::quoteName(detail) + u" d join "_s + numbers
                                   + u" s on d.Numero=s.Numero where d."_s + ours_,
                               u"delete h from "_s + admin::quoteName(header) + u" h join "_s + numbers
                                   + u" s on h.Numero=s.Numero where h."_s + ours_,
                               merge(header, where)};
        if (items)
            statements << merge(detail, where);
        const QDateTime began = began_;
        intake_.step(statements, crashStep(header), [&] {
            hub_.panels().ShowStatusPanel(u"Contando Estoque de ["_s + branch_ + u"]"_s);
            const stock::StockRules rules(hub_);
            for (const auto& [key, quantity] : counts)
                if (qAbs(quantity) > 1e-9)
                    rules.ContarEstoque(branch_, std::get<0>(key), QString::number(quantity, 'f', 4).replace(u'.', u','),
                                        std::get<2>(key), std::get<1>(key));
        });
        endRow(endLabel);
        const QString count = u"Contando Estoque da Empresa="_s + branch_ + u" Início="_s + periodText(start_) + u" Fim="_s
            + periodText(end_);
        audit(count);
        audit(count + u" ( Duração="_s + shell::FormatElapsedSince(began) + u")"_s);
    }

    // A closing already here for the same operator, day and till is
    // replaced with its details, signed or not.
    void tillAudits()
    {
        const QString where = u"s."_s + ours_ + u" and "_s + inPeriod(u"s.Data"_s, start_, end_);
        if (!any(u"apurado"_s, where)) {
            emptyRow(u"Apuração de Caixa"_s);
            return;
        }
        startRow(u"Apuração de Caixa"_s, u"Incorporando Apuração de Caixa"_s);
        const QString closings = u"(select distinct s.Operador,s.Data,s.NumeroCaixa,s.Empresa from "_s
            + intake_.staging(u"apurado"_s) + u" s where "_s + where + u")"_s;
        const QString same = u" c on x.Operador=c.Operador and x.Data=c.Data and x.NumeroCaixa=c.NumeroCaixa and x.Empresa=c.Empresa"_s;
        QStringList statements{u"delete x from apurado x join "_s + closings + same,
                               u"delete x from apuradodet x join "_s + closings + same, merge(u"apurado"_s, where, u"s"_s)};
        if (intake_.load(u"apuradodet"_s))
            statements << u"insert into apuradodet ("_s + intake_.columns(u"apuradodet"_s) + u") select "_s
                    + intake_.columns(u"apuradodet"_s, u"x."_s) + u" from "_s + intake_.staging(u"apuradodet"_s) + u" x join "_s
                    + closings + same;
        intake_.step(statements, crashStep(u"apurado"_s));
        endRow(u"Apuração de Caixa"_s);
    }

    shell::HubContext& hub_;
    ExchangePackage& package_;
    Intake& intake_;
    QString branch_;
    QDate start_, end_;
    QString ours_;
    QDateTime began_;
};

} // namespace

void headOfficeTakeIn(shell::HubContext& hub, const QString& branch, const QString& zipPath, const QDate& start,
                      const QDate& end)
{
    ExchangePackage package(hub);
    if (!package.create())
        return;
    Intake intake(hub, package, zipPath);
    BranchMerge(hub, package, intake, branch, start, end).run();
}

void headOfficeReceive(shell::HubContext& hub, const QStringList& branches, const QDate& start, const QDate& end,
                       bool dialUp)
{
    db::Connection& local = hub.sql().connectionFor(u"local"_s);
    hub.sql().ClearWorkTable(u"empresaftp"_s, u"local"_s);
    for (const QString& branch : branches)
        local.execute(u"insert into empresaftp (Descricao) values ("_s + db::quote(branch) + u")"_s);
    if (hub.sql().IsTableEmptyIn(u"empresaftp"_s, u"local"_s, u"descricao"_s)) {
        ui::ShowMessageBox(u"Você não definiu a Empresa que vai receber os Dados Verifique."_s, u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clRed);
        return;
    }
    const QString folder = receiveFolder(hub);
    const QString marker = folder + u"/control.db"_s;
    {
        QFile m(marker);
        if (m.open(QIODevice::WriteOnly))
            m.write("\r\n");
    }
    if (!startExchangeProgram(hub, u"MATRIZ-RECEBER-FILIAL"_s, folder, u"control.zip"_s, dialUp)) {
        QFile::remove(marker);
        ui::ShowMessageBox(u"Não foi possível iniciar o programa de intercâmbio [rivuna] !!!"_s, u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clRed);
        return;
    }
    // What came before the wait ended is taken.
    waitForMarker(marker);
    QFile::remove(marker);
    const QDateTime began = QDateTime::currentDateTime();
    for (;;) {
        db::Query next(&local);
        if (!next.open(u"select Descricao from empresaftp order by descricao limit 1"_s) || next.isEmpty())
            break;
        const QString branch = next.field(0).asString();
        // Packages are named by the company's first characters, lower case.
        const QString zip = folder + u"/"_s + packageCompany(branch).toLower() + u".zip"_s;
        // A missing package takes in nothing: every step finds it empty.
        if (QFile::exists(zip))
            hub.panels().ShowStatusPanel(u"Descompactando Arquivos Recebidos"_s);
        headOfficeTakeIn(hub, branch, zip, start, end);
        QFile::remove(zip);
        if (!local.execute(u"delete from empresaftp where Descricao="_s + db::quote(branch)).ok)
            break;
    }
    hub.panels().ShowStatusPanel(QString());
    ui::ShowMessageBox(u"Captura Internet concluída com Sucesso Duracao = "_s + shell::FormatElapsedSince(began) + u" !!!"_s,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clGreen);
}

} // namespace exchange::internal
