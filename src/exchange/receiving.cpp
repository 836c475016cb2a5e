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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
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
    // `zipPath`: the package holding every table's dump, under the staging
    // name ("ftp" + table). A folder with `perTable`: one archive per table
    // ("<table>.zip", its dump under the table's own name).
    Intake(shell::HubContext& hub, ExchangePackage& package, const QString& zipPath, bool perTable = false)
        : hub_(hub), package_(package), zip_(zipPath), prefix_(perTable ? QString() : u"ftp"_s), perTable_(perTable)
    {
        admin::copyAccount(hub.ZivaraRede, connection_, package.database());
        connected_ = connection_.connect();
    }

    // Loads the package's dump of `table` into its staging table, made like
    // the network table; false when the package has none, or when its
    // archive is refused, damaged or unreadable (audited, and its reason
    // kept: `refusal`).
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
        const QString zip = perTable_ ? zip_ + u"/"_s + table + u".zip"_s : zip_;
        if (!QFile::exists(zip))
            return false;
        const QString staging = prefix_ + table;
        if (!package_.exec(u"create table "_s + admin::quoteName(package_.database()) + u"."_s + admin::quoteName(staging)
                           + u" like "_s + admin::quoteName(table)))
            return false;
        // A table's own archive holds its dump alone; a package holds one
        // entry per table and may lack some.
        bool present = true;
        QString error;
        if (admin::loadEntryRows(connection_, staging, columns, zip, error, perTable_ ? nullptr : &present))
            return true;
        if (!present)
            return false;
        refusals_.insert(table, error);
        hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: "_s + error.left(300));
        return false;
    }

    // Why the archive of `table` could not be loaded (naming the file and,
    // for a statement, its line); empty when it loaded or there was none.
    QString refusal(const QString& table) const { return refusals_.value(table); }
    // Why the last step that failed did.
    const QString& stepError() const { return stepError_; }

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
        return admin::quoteName(package_.database()) + u"."_s + admin::quoteName(prefix_ + table);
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
        stepError_ = tx.statements().error().isEmpty() ? tx.error() : tx.statements().error();
        hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: "_s + stepError_.left(300));
        return false;
    }

private:
    shell::HubContext& hub_;
    ExchangePackage& package_;
    QString zip_;
    QString prefix_;
    bool perTable_ = false;
    QHash<QString, bool> loaded_;
    QHash<QString, QString> refusals_;
    QString stepError_;
    db::Connection connection_;
    bool connected_ = false;
};

QString periodText(const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); }

// The exchange program removes the marker when it has finished; one that
// never does is given up after a while (false).
bool waitForMarker(const QString& marker)
{
    QDeadlineTimer deadline(std::chrono::minutes(10));
    while (QFile::exists(marker) && !deadline.hasExpired())
        ui::waitBetweenLooks(50);
    return !QFile::exists(marker);
}

// Moves an archive that could not be taken in into the refused folder,
// beside the ones kept before (never over them).
void setAside(shell::HubContext& hub, const QString& path)
{
    if (!QFile::exists(path))
        return;
    const QString folder = refusedFolder(hub);
    QDir().mkpath(folder);
    const QFileInfo info(path);
    QString target = folder + u"/"_s + info.fileName();
    for (int n = 2; QFile::exists(target); ++n)
        target = folder + u"/"_s + info.completeBaseName() + u"-"_s + QString::number(n) + u"."_s + info.suffix();
    if (!QFile::rename(path, target) && QFile::copy(path, target))
        QFile::remove(path);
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
    // The exchange program's reason, when it left one.
    const QString faults = exchangeFaults(folder);
    QString error;
    if (!arrived || !branchTakeIn(hub, zip, start, end, error)) {
        if (error.isEmpty())
            error = u"Operação mal Sucedida, Tente Outra Vez."_s + (faults.isEmpty() ? QString() : u"\n"_s + faults);
        ui::ShowMessageBox(error, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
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

// One company's staged tables merged, step by step, into the network
// tables (a branch's package at the head office, or the capture from
// disk): each step checks its staged rows, audits its start and end, and
// runs its deletes, merges and stock counts in one transaction, so that a
// step cut short leaves the rows it would have replaced.
class CompanyMerge {
public:
    CompanyMerge(shell::HubContext& hub, ExchangePackage& package, Intake& intake, const QString& company, const QDate& start,
                 const QDate& end, bool capture)
        : hub_(hub), package_(package), intake_(intake), company_(company), start_(start), end_(end),
          ours_(u"Empresa="_s + db::quote(company)), capture_(capture)
    {
    }

    // The head office's steps for a branch's package.
    void branchPackage()
    {
        const QString log = u"lg"_s + shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)).toString(u"MMyyyy"_s);
        cashBook();
        auditLog(log);
        ledger();
        customers();
        if (intake_.load(u"fornec"_s) || !intake_.refusal(u"fornec"_s).isEmpty())
            suppliers();
        documents({.header = u"venda"_s, .detail = u"vendadet"_s, .startLabel = u"Vendas"_s, .endLabel = u"Venda"_s,
                   .status = u"Incorporando Vendas"_s});
        serviceOrders();
        tillAudits();
    }

    // The capture's steps, in their order, each when `runs` says its item
    // is ticked and its archives are there.
    void capture(const std::function<bool(const QString& item)>& runs)
    {
        if (runs(u"Cadastro de Estoque"_s))
            simple({.table = u"estoque"_s, .where = ours_, .emptyLabel = u"Estoque"_s, .label = u"Estoque"_s,
                    .status = u"Incorporando Estoque"_s, .emptyName = u"Estoque"_s});
        if (runs(u"Produtos com Alterações Cadastrais"_s))
            simple({.table = u"precos"_s, .where = ours_, .emptyLabel = u"Alteração de Preços"_s, .label = u"Alteração de Preços"_s,
                    .status = u"Incorporando Alteração de Preços"_s, .emptyName = u"Alteração Preços"_s, .deletes = false});
        if (runs(u"Movimento do Rezoru ro Zoved"_s))
            cashBook();
        if (runs(u"Cliente"_s))
            customers();
        if (runs(u"Fornecedor"_s))
            suppliers();
        if (runs(u"Movimento Financeiro"_s))
            ledger();
        if (runs(u"Log de Atividades"_s))
            auditLog(u"lg"_s + start_.toString(u"MMyyyy"_s));
        if (runs(u"Ordem de Serviço e Orçamento"_s))
            serviceOrders();
        if (runs(u"Apuração de Caixa"_s))
            tillAudits();
        if (runs(u"Movimento de Estoque ( Entrada Interna + Compra )"_s))
            documents({.header = u"venda"_s, .detail = u"vendadet"_s, .startLabel = u"Entrada Interna e Compra"_s,
                       .endLabel = u"Entrada Interna e Compra"_s, .status = u"Incorporando Entrada Interna e Compra"_s,
                       .kinds = u" and (Tipo=2 or Tipo=4)"_s});
        if (runs(u"Movimento de Estoque"_s))
            documents({.header = u"venda"_s, .detail = u"vendadet"_s, .startLabel = u"Vendas"_s, .endLabel = u"Venda"_s,
                       .status = u"Incorporando Vendas"_s});
    }

    // A step that could not run: told on the screen with why (its file and
    // line where the archive says), audited and counted, so that the run
    // does not end as a success. `kept`: its archive goes to the refused
    // folder; otherwise it was never there.
    void fail(const QString& label, const QString& name, const QString& why, bool kept = true)
    {
        failures_ << name;
        audit(u"Arquivo Não Capturado, "_s + text(label) + u": "_s + why.left(300));
        // A package that is no zip fails every step alike: said once.
        if (told_.contains(why))
            return;
        told_.insert(why);
        const QString again = capture_ ? u"capture outra vez em Utilitários › Capturar"_s
                                       : u"receba outra vez em Receber dados das Filiais"_s;
        const QString todo = kept ? u"Peça à origem um arquivo novo e "_s + again + u"; este foi guardado na pasta ["_s
                + QDir::toNativeSeparators(refusedFolder(hub_)) + u"]."_s
                                  : u"Ponha o arquivo na pasta e "_s + again + u"."_s;
        ui::ShowMessageBox(u"Arquivo "_s + name + u" da empresa ["_s + company_ + u"] não foi capturado: "_s + why + u"\n"_s + todo,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    }
    // The steps that did not run, in their order.
    const QStringList& failures() const { return failures_; }

private:
    static QString timeBound(const QDate& d, const QString& time)
    {
        return d.isValid() ? u"'"_s + d.toString(u"yyyy-MM-dd"_s) + u" "_s + time + u"'"_s : u"null"_s;
    }
    QString text(const QString& label) const
    {
        return u"Captura da Empresa="_s + company_ + u" Início="_s + periodText(start_) + u" Fim="_s + periodText(end_)
            + u" Arquivo ["_s + label + u"]"_s;
    }
    void audit(const QString& detail)
    {
        hub_.auditLog().WriteAuditLog(capture_ ? u"Capturar HD"_s : u"Capturar Internet"_s, detail);
    }
    // The empty row; the capture also says so when the table has a name
    // for it.
    void emptyRow(const QString& label, const QString& name = QString())
    {
        audit(u"Arquivo Origem Vazio, "_s + text(label));
        if (capture_ && !name.isEmpty())
            ui::ShowMessageBox(u"Arquivo "_s + name + u" da empresa ["_s + company_ + u"] está vazio !!!"_s, u"Atenção"_s, u"ERRO"_s,
                               0, ui::clYellow);
    }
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
    // Whether the archive of one of the step's tables was refused (the step
    // then failed, told).
    bool refused(const QStringList& tables, const QString& label, const QString& name)
    {
        for (const QString& table : tables) {
            intake_.load(table);
            if (const QString why = intake_.refusal(table); !why.isEmpty()) {
                fail(label, name, why);
                return true;
            }
        }
        return false;
    }
    // Runs a step's statements; a failure is told.
    void run(const QStringList& statements, const QString& table, const QString& label, const QString& endLabel,
             const QString& name, const std::function<void()>& more = {})
    {
        if (intake_.step(statements, crashStep(table), more))
            endRow(endLabel);
        else
            fail(label, name, intake_.stepError());
    }
    QString merge(const QString& table, const QString& where, const QString& alias = QString()) const
    {
        const QString prefix = alias.isEmpty() ? QString() : alias + u"."_s;
        return u"insert into "_s + admin::quoteName(table) + u" ("_s + intake_.columns(table) + u") select "_s
            + intake_.columns(table, prefix) + u" from "_s + intake_.staging(table) + u" "_s + alias + u" where "_s + where;
    }

    struct Simple {
        QString table, where, emptyLabel, label, status;
        QString emptyName;    // the capture's empty message
        QString check;        // the staging check, when it differs from `where`
        QString taken;        // what else a merged row must be
        bool deletes = true;  // the company's rows go first
        bool writesEmpty = true;
    };
    // Delete the company's rows `where` keeps, then merge the staged ones.
    void simple(const Simple& s)
    {
        const QString name = s.emptyName.isEmpty() ? s.label : s.emptyName;
        if (refused({s.table}, s.label, name))
            return;
        if (!any(s.table, s.check.isEmpty() ? s.where : s.check)) {
            if (s.writesEmpty)
                emptyRow(s.emptyLabel, s.emptyName);
            return;
        }
        startRow(s.label, s.status);
        QStringList statements;
        if (s.deletes)
            statements << u"delete from "_s + admin::quoteName(s.table) + u" where "_s + s.where;
        statements << merge(s.table, s.where + s.taken);
        run(statements, s.table, s.label, s.label, name);
    }
    void cashBook()
    {
        simple({.table = u"caixa"_s, .where = ours_ + u" and "_s + inPeriod(u"DataEmissao"_s, start_, end_), .emptyLabel = u"Caixa"_s,
                .label = u"Caixa"_s, .status = u"Incorporando Movimento de Caixa"_s, .emptyName = u"Movimento de Caixa"_s});
    }
    void auditLog(const QString& log)
    {
        simple({.table = log,
                .where = ours_ + u" and Data>="_s + timeBound(start_, u"00:00:01"_s) + u" and Data<="_s + timeBound(end_, u"23:59:59"_s),
                .emptyLabel = log, .label = log, .status = u"Incorporando Log ["_s + log + u"]"_s, .emptyName = log, .check = ours_});
    }
    // Staged customers without a display name are not taken.
    void customers()
    {
        simple({.table = u"cliente"_s, .where = ours_, .emptyLabel = u"Cliente"_s, .label = u"Clientes"_s,
                .status = u"Incorporando Clientes"_s, .emptyName = u"Clientes"_s, .taken = u" and Fantasia is not null"_s});
    }
    // A branch's package without suppliers writes nothing for them.
    void suppliers()
    {
        simple({.table = u"fornec"_s, .where = ours_, .emptyLabel = u"Fornecedor"_s, .label = u"Fornecedor"_s,
                .status = u"Incorporando Fornecedores"_s, .emptyName = u"Fornecedor"_s});
    }

    // A staged ledger row is taken unless its match here (document,
    // document date, customer, company, empty ones meeting empty ones) is
    // already settled: paid, for a
    // branch's package; with an amount, for the capture. The unsettled
    // matches it replaces are deleted. The capture takes the rows of the
    // period by their document date; a package, by either date.
    void ledger()
    {
        if (refused({u"recpag"_s}, u"Financeiro"_s, u"Financeiro"_s))
            return;
        if (!any(u"recpag"_s, ours_)) {
            emptyRow(u"Financeiro"_s, u"Financeiro"_s);
            return;
        }
        startRow(u"Financeiro"_s, u"Incorporando Financeiro"_s);
        const QString take = admin::quoteName(package_.database()) + u".tomar"_s;
        // Null-safe: a row with no document date (taken by its payment
        // date) still meets its earlier copy instead of being added again.
        const QString match = u"n.Documento<=>trim(s.Documento) and n.DataDocumento<=>s.DataDocumento and n.Cliente<=>s.Cliente"
                              u" and n.Empresa<=>s.Empresa"_s;
        const QString period = capture_ ? inPeriod(u"s.DataDocumento"_s, start_, end_)
                                        : inPeriod(u"s.DataDocumento"_s, start_, end_) + u" or "_s
                + inPeriod(u"s.DataPagamento"_s, start_, end_);
        const QString settled = capture_ ? u"coalesce(n.ValorReal,0)<>0"_s : u"year(n.DataPagamento)>0"_s;
        package_.exec(u"drop table if exists "_s + take);
        if (!package_.exec(u"create table "_s + take + u" (recno int primary key) select s.recno from "_s
                           + intake_.staging(u"recpag"_s) + u" s where s."_s + ours_ + u" and ("_s + period
                           + u") and not exists (select 1 from recpag n where "_s + match + u" and "_s + settled + u")"_s)) {
            fail(u"Financeiro"_s, u"Financeiro"_s, hub_.ZivaraRede.lastErrorText());
            return;
        }
        run({u"delete n from recpag n join "_s + intake_.staging(u"recpag"_s) + u" s on "_s + match + u" join "_s + take
                 + u" t on t.recno=s.recno"_s,
             merge(u"recpag"_s, u"s.recno in (select recno from "_s + take + u")"_s, u"s"_s)},
            u"recpag"_s, u"Financeiro"_s, u"Financeiro"_s, u"Financeiro"_s);
    }

    struct Documents {
        QString header, detail, startLabel, endLabel, status;
        QString kinds;        // narrows the documents taken
        bool recount = true;  // the stock moves by the items
    };
    // The staged documents of the period replace the ones here of the same
    // numbers with all their items; the stock balances then move by the
    // difference between the received items and the replaced ones, so
    // that taking a period in again counts nothing twice.
    void documents(const Documents& d)
    {
        const QString where = ours_ + u" and "_s + inPeriod(u"Data"_s, start_, end_) + d.kinds;
        if (refused({d.header, d.detail}, d.startLabel, d.startLabel) || !any(d.header, where))
            return;
        startRow(d.startLabel, d.status);
        const bool items = intake_.load(d.detail);
        const QString numbers = u"(select distinct Numero from "_s + intake_.staging(d.header) + u" where "_s + where + u")"_s;
        Counts counts;
        if (d.recount) {
            addCounts(hub_, counts,
                      u"select d.Codigo,d.Tipo,d.Unidade,sum(d.Qtde) from "_s + admin::quoteName(d.detail) + u" d join "_s + numbers
                          + u" s on d.Numero=s.Numero where d."_s + ours_ + u" group by 1,2,3"_s,
                      -1);
            if (items)
                addCounts(hub_, counts,
                          u"select Codigo,Tipo,Unidade,sum(Qtde) from "_s + intake_.staging(d.detail) + u" where "_s + where
                              + u" group by 1,2,3"_s,
                          1);
        }
        QStringList statements{u"delete x from "_s + admin::quoteName(d.detail) + u" x join "_s + numbers
                                   + u" s on x.Numero=s.Numero where x."_s + ours_,
                               u"delete x from "_s + admin::quoteName(d.header) + u" x join "_s + numbers
                                   + u" s on x.Numero=s.Numero where x."_s + ours_,
                               merge(d.header, where)};
        if (items)
            statements << merge(d.detail, where);
        const QDateTime began = began_;
        const qsizetype failed = failures_.size();
        run(statements, d.header, d.startLabel, d.endLabel, d.startLabel, [&] {
            if (counts.empty())
                return;
            hub_.panels().ShowStatusPanel(u"Contando Estoque de ["_s + company_ + u"]"_s);
            const stock::StockRules rules(hub_);
            for (const auto& [key, quantity] : counts)
                if (qAbs(quantity) > 1e-9)
                    rules.ContarEstoque(company_, std::get<0>(key), QString::number(quantity, 'f', 4).replace(u'.', u','),
                                        std::get<2>(key), std::get<1>(key));
        });
        if (failures_.size() > failed)
            return;
        const QString count = u"Contando Estoque da Empresa="_s + company_ + u" Início="_s + periodText(start_) + u" Fim="_s
            + periodText(end_);
        audit(count);
        audit(count + u" ( Duração="_s + shell::FormatElapsedSince(began) + u")"_s);
    }
    void serviceOrders()
    {
        documents({.header = u"os"_s, .detail = u"osdet"_s, .startLabel = u"Ordem de Serviço"_s, .endLabel = u"Ordem de Serviço"_s,
                   .status = u"Incorporando Ordem de Serviço"_s});
    }

    // A closing already here for the same operator, day and till is
    // replaced with its details, signed or not.
    void tillAudits()
    {
        const QString where = u"s."_s + ours_ + u" and "_s + inPeriod(u"s.Data"_s, start_, end_);
        if (refused({u"apurado"_s, u"apuradodet"_s}, u"Apuração de Caixa"_s, u"Apuração de Caixa"_s))
            return;
        if (!any(u"apurado"_s, where)) {
            emptyRow(u"Apuração de Caixa"_s, u"Apuração de Caixa"_s);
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
        run(statements, u"apurado"_s, u"Apuração de Caixa"_s, u"Apuração de Caixa"_s, u"Apuração de Caixa"_s);
    }

    shell::HubContext& hub_;
    ExchangePackage& package_;
    Intake& intake_;
    QString company_;
    QDate start_, end_;
    QString ours_;
    bool capture_ = false;
    QDateTime began_;
    QStringList failures_;
    QSet<QString> told_;
};

} // namespace

QStringList headOfficeTakeIn(shell::HubContext& hub, const QString& branch, const QString& zipPath, const QDate& start,
                             const QDate& end)
{
    ExchangePackage package(hub);
    if (!package.create()) {
        ui::ShowMessageBox(u"Não foi possível criar o banco de dados do pacote da empresa ["_s + branch
                               + u"]; veja o Log de Atividades e receba outra vez."_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return {u"Pacote"_s};
    }
    Intake intake(hub, package, zipPath);
    CompanyMerge merge(hub, package, intake, branch, start, end, false);
    merge.branchPackage();
    return merge.failures();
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
    // Only the ticked branches' packages are fetched.
    QStringList packages;
    for (const QString& branch : branches)
        packages << packageCompany(branch).toLower() + u".zip"_s;
    if (!startExchangeProgram(hub, u"MATRIZ-RECEBER-FILIAL"_s, folder, u"control.zip"_s, dialUp, packages)) {
        QFile::remove(marker);
        ui::ShowMessageBox(u"Não foi possível iniciar o programa de intercâmbio [rivuna] !!!"_s, u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clRed);
        return;
    }
    // What came before the wait ended is taken; a run that failed has said
    // why, and a branch whose package it did not bring is not taken in.
    QString faults;
    if (!waitForMarker(marker))
        faults = u"O programa de intercâmbio [rivuna] não terminou a recepção em 10 minutos. Verifique a conexão com a Internet "
                 u"e os dados do FTP em Configuração › Internet e FTP e receba outra vez."_s;
    else
        faults = exchangeFaults(folder);
    QFile::remove(marker);
    QStringList failed;
    if (!faults.isEmpty()) {
        ui::ShowMessageBox(u"A recepção dos pacotes das Filiais pelo FTP falhou:\n"_s + faults, u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clRed);
        failed << u"os pacotes do FTP"_s;
    }
    const QDateTime began = QDateTime::currentDateTime();
    for (;;) {
        db::Query next(&local);
        if (!next.open(u"select Descricao from empresaftp order by descricao limit 1"_s) || next.isEmpty())
            break;
        const QString branch = next.field(0).asString();
        // Packages are named by the company's first characters, lower case.
        const QString zip = folder + u"/"_s + packageCompany(branch).toLower() + u".zip"_s;
        // A missing package takes in nothing: every step finds it empty.
        // A package with a step that could not run is kept aside.
        if (QFile::exists(zip) || faults.isEmpty()) {
            if (QFile::exists(zip))
                hub.panels().ShowStatusPanel(u"Descompactando Arquivos Recebidos"_s);
            const QStringList steps = headOfficeTakeIn(hub, branch, zip, start, end);
            if (steps.isEmpty()) {
                QFile::remove(zip);
            } else {
                setAside(hub, zip);
                failed << branch + u" ("_s + steps.join(u", "_s) + u")"_s;
            }
        }
        if (!local.execute(u"delete from empresaftp where Descricao="_s + db::quote(branch)).ok)
            break;
    }
    hub.panels().ShowStatusPanel(QString());
    if (failed.isEmpty()) {
        ui::ShowMessageBox(u"Captura Internet concluída com Sucesso Duracao = "_s + shell::FormatElapsedSince(began) + u" !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clGreen);
        return;
    }
    ui::ShowMessageBox(u"Captura Internet não concluída, não foi recebido: "_s + failed.join(u"; "_s)
                           + u". Corrija o que as mensagens anteriores apontam e receba outra vez em "
                             u"Receber dados das Filiais; os pacotes recusados estão na pasta ["_s
                           + QDir::toNativeSeparators(refusedFolder(hub)) + u"]."_s,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
}

const QStringList& captureItems()
{
    static const QStringList items = {u"Apuração de Caixa"_s,
                                      u"Cadastro de Estoque"_s,
                                      u"Cliente"_s,
                                      u"Fornecedor"_s,
                                      u"Log de Atividades"_s,
                                      u"Movimento de Estoque"_s,
                                      u"Movimento de Estoque ( Entrada Interna + Compra )"_s,
                                      u"Movimento do Rezoru ro Zoved"_s,
                                      u"Movimento Financeiro"_s,
                                      u"Ordem de Serviço e Orçamento"_s,
                                      u"Produtos com Alterações Cadastrais"_s};
    return items;
}

QStringList captureArchives(const QString& item, const QDate& start)
{
    static const QHash<QString, QStringList> archives = {
        {u"Cadastro de Estoque"_s, {u"estoque.zip"_s}},
        {u"Produtos com Alterações Cadastrais"_s, {u"precos.zip"_s}},
        {u"Movimento do Rezoru ro Zoved"_s, {u"caixa.zip"_s}},
        {u"Cliente"_s, {u"cliente.zip"_s}},
        {u"Fornecedor"_s, {u"fornec.zip"_s}},
        {u"Movimento Financeiro"_s, {u"recpag.zip"_s}},
        {u"Ordem de Serviço e Orçamento"_s, {u"os.zip"_s, u"osdet.zip"_s}},
        {u"Apuração de Caixa"_s, {u"apurado.zip"_s, u"apuradodet.zip"_s}},
        {u"Movimento de Estoque ( Entrada Interna + Compra )"_s, {u"venda.zip"_s, u"vendadet.zip"_s}},
        {u"Movimento de Estoque"_s, {u"venda.zip"_s, u"vendadet.zip"_s}}};
    if (item == u"Log de Atividades"_s)
        return {u"lg"_s + start.toString(u"MMyyyy"_s) + u".zip"_s};
    return archives.value(item);
}

void diskCapture(shell::HubContext& hub, const QString& company, const QDate& start, const QDate& end, const QSet<QString>& ticked)
{
    const QString folder = localFolder(hub);
    ExchangePackage package(hub);
    if (!package.create()) {
        ui::ShowMessageBox(u"Não foi possível criar o banco de dados do pacote."_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    const QDateTime began = QDateTime::currentDateTime();
    Intake intake(hub, package, folder, true);
    CompanyMerge merge(hub, package, intake, company, start, end, true);
    // A step's archives go once it has run, whatever it found, so that a
    // capture is not repeated by accident; the archives of a step that
    // could not run are kept aside.
    QStringList done;
    qsizetype failedBefore = 0;
    auto settle = [&] {
        const bool failed = merge.failures().size() > failedBefore;
        for (const QString& name : std::as_const(done))
            if (failed)
                setAside(hub, folder + u"/"_s + name);
            else
                QFile::remove(folder + u"/"_s + name);
        done.clear();
        failedBefore = merge.failures().size();
    };
    merge.capture([&](const QString& item) {
        settle();
        if (!ticked.contains(item))
            return false;
        const QStringList archives = captureArchives(item, start);
        // The till audits need their closings; their details may be absent.
        const QStringList needed = item == u"Apuração de Caixa"_s ? archives.mid(0, 1) : archives;
        for (const QString& name : needed)
            if (const QString path = folder + u"/"_s + name; !QFile::exists(path)) {
                merge.fail(item, item, u"o arquivo ["_s + QDir::toNativeSeparators(path) + u"] não foi encontrado."_s, false);
                failedBefore = merge.failures().size();
                return false;
            }
        done = archives;
        return true;
    });
    settle();
    hub.panels().ShowStatusPanel(QString());
    if (merge.failures().isEmpty()) {
        ui::ShowMessageBox(u"Captura concluída com Sucesso Duracao = "_s + shell::FormatElapsedSince(began) + u" !!!"_s, u"Atenção"_s,
                           u"ERRO"_s, 0, ui::clYellow);
        return;
    }
    ui::ShowMessageBox(u"Captura não concluída, não foi capturado: "_s + merge.failures().join(u", "_s)
                           + u". Corrija o que as mensagens anteriores apontam e capture outra vez em "
                             u"Utilitários › Capturar; os arquivos recusados estão na pasta ["_s
                           + QDir::toNativeSeparators(refusedFolder(hub)) + u"]."_s,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
}

} // namespace exchange::internal
