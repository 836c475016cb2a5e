// The branch's receive of the head office's package.
#include "exchange/receiving.h"
#include "admin/api/tabledumps.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/stagedposting.h"
#include "data/rowvalues.h"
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
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <map>
#include <optional>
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
        // A table this shop has not used yet (a head office that never
        // opened its own counter has no cash book) is made first, as its own
        // screens would make it: the package's rows are never taken for
        // empty for want of it.
        hub_.sql().MakeMissingTable(hub_.ZivaraRede, table);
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
        // The staging table is loaded in one transaction: one flush of the
        // log for the table, not one for every batch of its rows.
        db::WriteTransaction load(connection_);
        const bool loaded = admin::loadEntryRows(connection_, staging, columns, zip, error, perTable_ ? nullptr : &present);
        if (!loaded)
            load.rollback();
        if (loaded && !load.commit())
            error = load.error();
        else if (loaded) {
            // A fresh table has no statistics: the merge's joins would be
            // planned blind over its rows.
            package_.exec(u"analyze table "_s + admin::quoteName(package_.database()) + u"."_s + admin::quoteName(staging));
            return true;
        }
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
    // a rule) and `more` runs in the transaction after the statements (a
    // failure it meets fails the step).
    bool step(const QStringList& statements, const QByteArray& crashStep = {},
              const std::function<void(db::WriteStatements&)>& more = {})
    {
        db::WriteTransaction tx(hub_.ZivaraRede);
        for (const QString& sql : statements) {
            tx.statements().exec(sql);
            if (!crashStep.isEmpty() && &sql == &statements.first())
                db::crashPoint(crashStep.constData());
        }
        if (more && tx.statements().ok())
            more(tx.statements());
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
    if (!arrived) {
        ui::ShowMessageBox(u"Operação mal Sucedida, Tente Outra Vez."_s + (faults.isEmpty() ? QString() : u"\n"_s + faults),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    // A package not wholly taken in is kept aside for a look at it.
    QString error;
    if (!branchTakeIn(hub, zip, start, end, error)) {
        setAside(hub, zip);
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

// One company's staged tables merged, step by step, into the network
// tables (a branch's package at the head office, or the capture from
// disk): each step checks its staged rows, audits its start and end, and
// runs its deletes, merges and stock counts in one transaction, so that a
// step cut short leaves the rows it would have replaced.
class CompanyMerge {
public:
    // Where the merge runs: the head office taking a branch's package, the
    // capture from disk, or a branch taking the head office's package.
    enum class Side { HeadOffice, Capture, Branch };
    CompanyMerge(shell::HubContext& hub, ExchangePackage& package, Intake& intake, const QString& company, const QDate& start,
                 const QDate& end, Side side)
        : hub_(hub), package_(package), intake_(intake), company_(company), start_(start), end_(end),
          ours_(u"Empresa="_s + db::quote(company)), side_(side), capture_(side == Side::Capture)
    {
    }

    // The head office's steps for a branch's package.
    void branchPackage()
    {
        const QString log = u"lg"_s + shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay)).toString(u"MMyyyy"_s);
        if (anotherCompanys({u"caixa"_s, log, u"cliente"_s, u"venda"_s, u"os"_s, u"apurado"_s, u"recpag"_s}))
            return;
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
        outOfPeriod();
    }

    // Companies whose names begin with the same 8 characters send under one
    // package name: a package that holds rows of other companies and none
    // of this one is another's. It fails, naming whose rows it holds, and
    // nothing of it is taken. A refused dump is left to its step to tell.
    bool anotherCompanys(const QStringList& tables)
    {
        QStringList others;
        for (const QString& table : tables) {
            if (!intake_.load(table)) {
                if (!intake_.refusal(table).isEmpty())
                    return false;
                continue;
            }
            if (any(table, u"s."_s + ours_))
                return false;
            db::Query q(&hub_.ZivaraRede);
            if (q.open(u"select distinct trim(Empresa) from "_s + intake_.staging(table) + u" where coalesce(trim(Empresa),'')<>''"_s))
                for (q.first(); !q.eof(); q.next())
                    if (const QString other = q.field(0).asString(); !others.contains(other))
                        others << other;
        }
        if (others.isEmpty())
            return false;
        others.sort();
        const QString name = packageCompany(company_).toLower() + u".zip"_s;
        fail(u"Pacote"_s, u"Pacote"_s,
             u"o pacote ["_s + name + u"] não traz nenhum registro desta empresa, e sim de ["_s + others.join(u"], ["_s)
                 + u"]: empresas cujos nomes começam pelos mesmos 8 caracteres enviam o mesmo pacote."_s,
             true,
             u"Receba outra vez em Receber dados das Filiais marcando só a empresa de que ele é; este foi guardado na pasta ["_s
                 + QDir::toNativeSeparators(refusedFolder(hub_)) + u"]."_s);
        return true;
    }

    // The package's movement of this company that the period left out
    // (its steps take their rows by date): told with the dates it holds,
    // audited and counted as a step not taken, so that the package is kept
    // for a receive with a period that takes it. The month's audit log
    // travels whole and is not asked.
    void outOfPeriod()
    {
        const struct {
            const char* table;
            const char* date;
        } dated[] = {{"caixa", "DataEmissao"}, {"venda", "Data"}, {"os", "Data"}, {"apurado", "Data"}};
        QStringList spans;
        for (const auto& d : dated) {
            const QString table = QLatin1String(d.table), date = u"s."_s + QLatin1String(d.date);
            if (intake_.load(table))
                spans << u"select min("_s + date + u") lo,max("_s + date + u") hi,coalesce(sum(not "_s + inPeriod(date, start_, end_)
                        + u"),0) n from "_s + intake_.staging(table) + u" s where s."_s + ours_;
        }
        // A ledger row left out is taken by its payment date, else by its
        // document's.
        if (intake_.load(u"recpag"_s))
            spans << u"select min(d),max(d),count(*) from (select coalesce(s.DataPagamento,s.DataDocumento) d from "_s
                    + intake_.staging(u"recpag"_s) + u" s where s."_s + ours_ + u" and not coalesce("_s + ledgerPeriod()
                    + u",0)) l"_s;
        if (spans.isEmpty())
            return;
        db::Query q(&hub_.ZivaraRede);
        if (!q.open(u"select min(lo),max(hi),sum(n) from ("_s + spans.join(u" union all "_s) + u") t"_s) || q.isEmpty()
            || q.field(2).asInteger() == 0)
            return;
        const QString from = periodText(q.field(0).asDate()), to = periodText(q.field(1).asDate());
        const QString chosen = periodText(start_) + u" a "_s + periodText(end_);
        failures_ << u"Movimento fora do Período"_s;
        audit(u"Arquivo Não Capturado, "_s + text(u"Fora do Período"_s) + u": movimento de "_s + from + u" a "_s + to);
        ui::ShowMessageBox(u"O pacote da empresa ["_s + company_ + u"] traz movimento de "_s + from + u" a "_s + to
                               + u" fora do período escolhido ("_s + chosen + u"), que não foi capturado; o pacote foi guardado "
                                 u"na pasta ["_s + QDir::toNativeSeparators(refusedFolder(hub_)) + u"].\nReceba outra vez em "
                                 u"Receber dados das Filiais com Início "_s + from + u" e Fim "_s + to + u" em Defina o Período."_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    }

    // The capture's steps, in their order, each when `runs` says its item
    // is ticked and its archives are there.
    void capture(const std::function<bool(const QString& item)>& runs)
    {
        if (runs(u"Cadastro de Estoque"_s)
            && simple({.table = u"estoque"_s, .where = ours_, .emptyLabel = u"Estoque"_s, .label = u"Estoque"_s,
                       .status = u"Incorporando Estoque"_s, .emptyName = u"Estoque"_s}))
            standing(ours_);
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
                       .status = u"Incorporando Vendas"_s, .countStatus = u"Contando Estoque Geral"_s});
    }

    // A branch's steps for the head office's package: each register the
    // package holds replaces the rows here of the same key and keeps the
    // others (salespeople and products: of this company alone), then the
    // company's ledger rows replace their copies (null meeting null) and
    // its purchases, internal entries and exits are posted. The tags of
    // what was taken.
    QString headOfficePackage()
    {
        const struct {
            const char* table;
            QStringList keys;
            bool ownCompany;
            const char* tag;
        } registers[] = {{"cliente", {u"Fantasia"_s}, false, "[Cliente]"},
                         {"formapag", {u"Descricao"_s}, false, "[Forma de Pagamento]"},
                         {"grupo", {u"Descricao"_s}, false, "[Grupo de Estoque]"},
                         {"precos", {u"Empresa"_s, u"Codigo"_s}, false, "[Preços]"},
                         {"subgrupo", {u"Descricao"_s}, false, "[SubGrupo de Estoque]"},
                         {"vendedor", {u"Empresa"_s, u"Apelido"_s}, true, "[Vendedor]"},
                         {"fornec", {u"Fantasia"_s}, false, "[Fornecedor]"},
                         {"estoque", {u"Empresa"_s, u"Codigo"_s}, true, "[Estoque]"}};
        QString tags;
        for (const auto& r : registers) {
            const QString table = QLatin1String(r.table);
            const QString label = QString::fromUtf8(r.tag).mid(1).chopped(1);
            if (refused({table}, label, label) || !intake_.load(table) || package_.rows(table) == 0)
                continue;
            // A register of this company alone replaces every row here: one
            // that holds none of its rows would leave it without any.
            if (r.ownCompany && !any(table, u"s."_s + ours_)) {
                fail(label, label,
                     u"o pacote da Matriz não traz nenhum registro desta empresa e nada foi apagado"_s, false,
                     u"Confira em Configuração › Internet e FTP, campo \"Nome da Empresa Filial\", que ele é o nome com que a "
                     u"Matriz cadastra esta filial, e receba outra vez em Receber dados da Matriz."_s);
                continue;
            }
            hub_.panels().ShowStatusPanel(u"Adicionando "_s + table);
            // A row without its key is not taken: nothing could find it.
            QStringList same, taken;
            if (r.ownCompany)
                taken << u"s."_s + ours_;
            for (const QString& key : r.keys) {
                same << u"n."_s + key + u"=s."_s + key;
                taken << u"s."_s + key + u" is not null"_s;
            }
            const QString where = taken.join(u" and "_s);
            QStringList statements;
            if (r.ownCompany)
                statements << u"delete from "_s + admin::quoteName(table) + u" where not ("_s + ours_ + u")"_s;
            statements << u"delete n from "_s + admin::quoteName(table) + u" n join "_s + intake_.staging(table) + u" s on "_s
                    + same.join(u" and "_s) + u" where "_s + where
                       << merge(table, where, u"s"_s);
            if (!intake_.step(statements, crashStep(table))) {
                fail(label, label, intake_.stepError(), false);
                continue;
            }
            tags += QString::fromUtf8(r.tag);
            // The balances the head office sends stand: they hold its
            // documents' quantities already.
            if (table == u"estoque"_s)
                standing(ours_);
        }
        // The company's ledger rows replace their copies, null meeting null,
        // but for a copy paid here.
        if (!refused({u"recpag"_s}, u"Financeiro"_s, u"Financeiro"_s) && any(u"recpag"_s, u"s."_s + ours_)) {
            const std::optional<QStringList> statements =
                ledgerStatements(u"n.Documento<=>s.Documento and n.Cliente<=>s.Cliente and n.Historico<=>s.Historico"
                                 u" and n.Empresa<=>s.Empresa"_s,
                                 u"s."_s + ours_);
            if (statements && intake_.step(*statements, crashStep(u"recpag"_s)))
                tags += u"[Financeiro]"_s;
            else
                fail(u"Financeiro"_s, u"Financeiro"_s, statements ? intake_.stepError() : hub_.ZivaraRede.lastErrorText(), false);
        }
        // Purchases, internal entries and internal exits move the stock here
        // by their lines less the ones they replace, so that a package taken
        // in again moves nothing; a product whose balance came in this
        // package keeps that balance.
        const QString kinds = data::kindIn({data::MovementKind::Compra, data::MovementKind::EntradaInterno,
                                            data::MovementKind::SaidaInterno});
        if (documents({.header = u"venda"_s, .detail = u"vendadet"_s, .startLabel = u"Compra, Entrada Interna, Saída Interna"_s,
                       .endLabel = u"Compra, Entrada Interna, Saída Interna"_s,
                       .status = u"Incorporando Compra, Entrada Interna e Saída Interna"_s, .kinds = u" and "_s + kinds,
                       .period = false}))
            tags += u"[Compra, Entrada Interna, Saída Interna]"_s;
        return tags;
    }

    // A step that could not run: told on the screen with why (its file and
    // line where the archive says), audited and counted, so that the run
    // does not end as a success. `kept`: its archive goes to the refused
    // folder; otherwise it was never there. `todo`, when given, says what
    // to do instead.
    void fail(const QString& label, const QString& name, const QString& why, bool kept = true, const QString& todo = {})
    {
        failures_ << name;
        audit(u"Arquivo Não Capturado, "_s + text(label) + u": "_s + why.left(300));
        // A package that is no zip fails every step alike: said once.
        if (told_.contains(why))
            return;
        told_.insert(why);
        const QString again = takeAgain();
        const QString steps = !todo.isEmpty() ? todo
                            : kept ? u"Peça à origem um arquivo novo e "_s + again + u"; este foi guardado na pasta ["_s
                                  + QDir::toNativeSeparators(refusedFolder(hub_)) + u"]."_s
                                   : u"Ponha o arquivo na pasta e "_s + again + u"."_s;
        ui::ShowMessageBox(u"Arquivo "_s + name + u" da empresa ["_s + company_ + u"] não foi capturado: "_s + why + u"\n"_s + steps,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    }
    // Where this receive is run again.
    QString takeAgain() const
    {
        return side_ == Side::Capture  ? u"capture outra vez em Utilitários › Capturar"_s
             : side_ == Side::Branch ? u"receba outra vez em Receber dados da Matriz"_s
                                     : u"receba outra vez em Receber dados das Filiais"_s;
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
        hub_.auditLog().WriteAuditLog(operation(), detail);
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
    QString operation() const
    {
        return side_ == Side::Capture ? u"Capturar HD"_s : side_ == Side::Branch ? u"Filial Receber"_s : u"Capturar Internet"_s;
    }
    // The branch writes one audit row for its whole receive; the head
    // office and the capture one for each step's start and end.
    bool stepRows() const { return side_ != Side::Branch; }
    void startRow(const QString& label, const QString& status)
    {
        began_ = QDateTime::currentDateTime();
        hub_.panels().ShowStatusPanel(status);
        if (stepRows())
            audit(text(label));
    }
    // The staged products of `where` keep the balances the package gives.
    void standing(const QString& where)
    {
        db::Query q(&hub_.ZivaraRede);
        if (q.open(u"select Codigo from "_s + intake_.staging(u"estoque"_s) + u" where "_s + where))
            for (q.first(); !q.eof(); q.next())
                standing_.insert(q.field(0).asString());
    }
    // Where a test may cut a step short: after its first delete.
    static QByteArray crashStep(const QString& table) { return "exchange.merge." + table.toLatin1(); }
    void endRow(const QString& label)
    {
        if (stepRows())
            audit(text(label) + u" ( Duração="_s + shell::FormatElapsedSince(began_) + u")"_s);
    }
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
    bool run(const QStringList& statements, const QString& table, const QString& label, const QString& endLabel,
             const QString& name, const std::function<void(db::WriteStatements&)>& more = {})
    {
        if (intake_.step(statements, crashStep(table), more)) {
            endRow(endLabel);
            return true;
        }
        fail(label, name, intake_.stepError());
        return false;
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
        QString dated;        // the date column whose span in the package bounds the delete
    };
    // Delete the company's rows `where` keeps, then merge the staged ones;
    // whether it did. With `dated`, only the rows here from the package's
    // first to its last date go: a period chosen wider than the one sent
    // leaves the days the package does not bring as they are.
    bool simple(const Simple& s)
    {
        const QString name = s.emptyName.isEmpty() ? s.label : s.emptyName;
        if (refused({s.table}, s.label, name))
            return false;
        if (!any(s.table, s.check.isEmpty() ? s.where : s.check)) {
            if (s.writesEmpty)
                emptyRow(s.emptyLabel, s.emptyName);
            return false;
        }
        startRow(s.label, s.status);
        QStringList statements;
        if (s.deletes) {
            QString span;
            if (!s.dated.isEmpty()) {
                const QString staged = u" from "_s + intake_.staging(s.table) + u" where "_s + s.where + s.taken + u")"_s;
                span = u" and "_s + s.dated + u" between (select min("_s + s.dated + u")"_s + staged + u" and (select max("_s
                    + s.dated + u")"_s + staged;
            }
            statements << u"delete from "_s + admin::quoteName(s.table) + u" where "_s + s.where + span;
        }
        statements << merge(s.table, s.where + s.taken);
        return run(statements, s.table, s.label, s.label, name);
    }
    void cashBook()
    {
        simple({.table = u"caixa"_s, .where = ours_ + u" and "_s + inPeriod(u"DataEmissao"_s, start_, end_), .emptyLabel = u"Caixa"_s,
                .label = u"Caixa"_s, .status = u"Incorporando Movimento de Caixa"_s, .emptyName = u"Movimento de Caixa"_s,
                .dated = u"DataEmissao"_s});
    }
    void auditLog(const QString& log)
    {
        simple({.table = log,
                .where = ours_ + u" and Data>="_s + timeBound(start_, u"00:00:01"_s) + u" and Data<="_s + timeBound(end_, u"23:59:59"_s),
                .emptyLabel = log, .label = log, .status = u"Incorporando Log ["_s + log + u"]"_s, .emptyName = log, .check = ours_,
                .dated = u"Data"_s});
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
    // already settled (ledgerStatements). The unsettled matches it replaces
    // are deleted. The capture takes the rows of the period by their
    // document date; a package, by either date.
    void ledger()
    {
        if (refused({u"recpag"_s}, u"Financeiro"_s, u"Financeiro"_s))
            return;
        if (!any(u"recpag"_s, ours_)) {
            emptyRow(u"Financeiro"_s, u"Financeiro"_s);
            return;
        }
        startRow(u"Financeiro"_s, u"Incorporando Financeiro"_s);
        // Null-safe: a row with no document date (taken by its payment
        // date) still meets its earlier copy instead of being added again.
        const QString match = u"n.Documento<=>trim(s.Documento) and n.DataDocumento<=>s.DataDocumento and n.Cliente<=>s.Cliente"
                              u" and n.Empresa<=>s.Empresa"_s;
        const std::optional<QStringList> statements = ledgerStatements(match, u"s."_s + ours_ + u" and ("_s + ledgerPeriod() + u")"_s);
        if (!statements) {
            fail(u"Financeiro"_s, u"Financeiro"_s, hub_.ZivaraRede.lastErrorText());
            return;
        }
        run(*statements, u"recpag"_s, u"Financeiro"_s, u"Financeiro"_s, u"Financeiro"_s);
    }
    // The staged ledger rows (alias s) the period takes. A package's row
    // without either date belongs to no period: the branch packs it, and
    // it is taken (once: it meets its copy).
    QString ledgerPeriod() const
    {
        return capture_ ? inPeriod(u"s.DataDocumento"_s, start_, end_)
                        : inPeriod(u"s.DataDocumento"_s, start_, end_) + u" or "_s + inPeriod(u"s.DataPagamento"_s, start_, end_)
                + u" or (s.DataDocumento is null and s.DataPagamento is null)"_s;
    }
    // The statements by which the staged ledger rows `where` keeps (alias
    // s) replace their matches here (alias n, by `match`), but for those
    // whose match is already settled here: with an amount, for the
    // capture; paid, for a package at either end, so that a payment taken
    // here is not undone by the other end's unpaid copy. None when the
    // work table of the rows taken cannot be made.
    std::optional<QStringList> ledgerStatements(const QString& match, const QString& where)
    {
        const QString take = admin::quoteName(package_.database()) + u".tomar"_s;
        const QString settled = capture_ ? u"coalesce(n.ValorReal,0)<>0"_s : u"year(n.DataPagamento)>0"_s;
        package_.exec(u"drop table if exists "_s + take);
        if (!package_.exec(u"create table "_s + take + u" (recno int primary key) select s.recno from "_s
                           + intake_.staging(u"recpag"_s) + u" s where "_s + where
                           + u" and not exists (select 1 from recpag n where "_s + match + u" and "_s + settled + u")"_s))
            return std::nullopt;
        return QStringList{u"delete n from recpag n join "_s + intake_.staging(u"recpag"_s) + u" s on "_s + match + u" join "_s
                               + take + u" t on t.recno=s.recno"_s,
                           merge(u"recpag"_s, u"s.recno in (select recno from "_s + take + u")"_s, u"s"_s)};
    }

    struct Documents {
        QString header, detail, startLabel, endLabel, status;
        QString kinds;        // narrows the documents taken
        bool recount = true;  // the stock moves by the items
        bool period = true;   // only the documents dated in the period
        QString countStatus;  // shown while the stock is counted (default: the company's)
    };
    // The staged documents replace the ones here of the same numbers with
    // all their items, each posted as its kind posts it; the stock balances
    // move by the difference between the received items and the replaced
    // ones (a product whose balance the package set stands), so that taking
    // a period in again counts nothing twice. A moved product this
    // installation lacks is named, on the screen and in the audit log.
    // Whether any document was taken.
    bool documents(const Documents& d)
    {
        const QString where = ours_ + (d.period ? u" and "_s + inPeriod(u"Data"_s, start_, end_) : QString()) + d.kinds;
        if (refused({d.header, d.detail}, d.startLabel, d.startLabel) || !any(d.header, where))
            return false;
        startRow(d.startLabel, d.status);
        // The documents taken, by their keys, for the joins of the post.
        const QString taken = admin::quoteName(package_.database()) + u".tomar"_s + d.header;
        package_.exec(u"drop table if exists "_s + taken);
        if (!package_.exec(u"create table "_s + taken + u" (index (Empresa,Numero)) select Empresa,Numero,Tipo from "_s
                           + intake_.staging(d.header) + u" where "_s + where)) {
            fail(d.startLabel, d.startLabel, hub_.ZivaraRede.lastErrorText());
            return false;
        }
        // Installations number their documents each on its own: a document
        // here under a staged one's number that never came in from a
        // package, and whose kind or lines differ from the staged one's, is
        // another document. It stays, and the staged one is not taken.
        QString why;
        const std::optional<QStringList> others = otherDocuments(d, taken, why);
        if (!others) {
            fail(d.startLabel, d.startLabel, why.isEmpty() ? package_.lastError() : why);
            return false;
        }
        QString standing;
        if (!standing_.isEmpty()) {
            QStringList codes;
            for (const QString& code : std::as_const(standing_))
                codes << db::quote(code);
            codes.sort();
            standing = codes.join(u',');
        }
        const data::StagedDocuments staged{.header = d.header, .lines = d.detail, .stagedHeader = intake_.staging(d.header),
                                           .stagedLines = intake_.staging(d.detail), .taken = taken, .where = where,
                                           .items = intake_.load(d.detail), .recount = d.recount, .standing = standing,
                                           .crashStep = crashStep(d.header)};
        data::StagedResult posted;
        const QDateTime began = began_;
        if (d.recount)
            hub_.panels().ShowStatusPanel(d.countStatus.isEmpty() ? u"Contando Estoque de ["_s + company_ + u"]"_s : d.countStatus);
        // The documents new here are kept as received, before the post
        // puts them here.
        const QString record = u"insert into docrecebido (Tabela,Empresa,Numero) select distinct "_s + db::quote(d.header)
            + u",t.Empresa,t.Numero from "_s + taken + u" t where not exists (select 1 from "_s + admin::quoteName(d.header)
            + u" o where o.Empresa<=>t.Empresa and o.Numero<=>t.Numero) and not exists (select 1 from docrecebido r where r.Tabela="_s
            + db::quote(d.header) + u" and r.Empresa<=>t.Empresa and r.Numero<=>t.Numero)"_s;
        if (!run({}, d.header, d.startLabel, d.endLabel, d.startLabel, [&](db::WriteStatements& w) {
                w.exec(record);
                data::postStaged(hub_.ZivaraRede, staged, w, &posted);
            }))
            return false;
        if (!others->isEmpty())
            fail(d.startLabel, u"Documento"_s,
                 u"esta instalação já tem outro documento com o número ["_s + others->join(u"], ["_s)
                     + u"], que foi mantido, e o recebido com esse número não foi capturado"_s,
                 true,
                 u"Confira os dois em Estoque › Movimento, aqui e na origem. Se forem documentos diferentes, lance o da origem "
                 u"outra vez lá, com um número novo, exclua lá o antigo, envie e "_s
                     + takeAgain()
                     + u". Se for o mesmo documento, alterado num dos lados, fica o daqui: altere-o no lado certo e envie-o ao "
                       u"outro. O pacote foi guardado na pasta ["_s
                     + QDir::toNativeSeparators(refusedFolder(hub_)) + u"]."_s);
        if (side_ != Side::Branch && !posted.uncounted.empty()) {
            QStringList notices;
            bool productsMissing = false, unitsMissing = false;
            for (const data::UncountedLine& l : posted.uncounted) {
                if (l.productUnit.isEmpty()) {
                    productsMissing = true;
                    notices << u"produto ["_s + l.codigo + u"] da filial ["_s + l.empresa + u"] não cadastrado na Matriz: estoque não contado"_s;
                } else {
                    unitsMissing = true;
                    notices << u"produto ["_s + l.codigo + u"] da filial ["_s + l.empresa + u"] na unidade ["_s + l.unidade
                                   + u"], sem relação com ["_s + l.productUnit + u"] em Unidades: estoque não contado"_s;
                }
            }
            notices.removeDuplicates();
            for (const QString& notice : std::as_const(notices))
                audit(notice);
            ui::ShowMessageBox(u"Recebido da empresa ["_s + company_ + u"]:\n"_s + notices.join(u"\n"_s)
                                   + (productsMissing ? u"\nCadastre o produto no menu Estoque › Estoque para a empresa ["_s
                                                            + company_ + u"] e acerte o saldo dele em Estoque › Ajuste."_s
                                                      : QString())
                                   + (unitsMissing ? u"\nCadastre a unidade com a sua relação no menu Estoque › Tabelas de "
                                                     u"Estoque › Unidade e acerte o saldo do produto em Estoque › Ajuste."_s
                                                   : QString()),
                               u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
        }
        for (const QString& numero : std::as_const(posted.unknownKinds))
            hub_.auditLog().WriteAuditLog(operation(), u"Documento "_s + numero + u" da empresa ["_s + company_
                                                           + u"] de tipo desconhecido: recebido sem movimentar o estoque"_s);
        if (!stepRows())
            return true;
        const QString count = u"Contando Estoque da Empresa="_s + company_ + u" Início="_s + periodText(start_) + u" Fim="_s
            + periodText(end_);
        audit(count);
        audit(count + u" ( Duração="_s + shell::FormatElapsedSince(began) + u")"_s);
        return true;
    }
    // The staged documents of `taken` that another document here holds the
    // number of (one that did not come in as new from a package, of
    // another kind or with other lines), by number; they go from `taken`.
    // None when the statements fail.
    std::optional<QStringList> otherDocuments(const Documents& d, const QString& taken, QString& error)
    {
        hub_.sql().MakeMissingTable(hub_.ZivaraRede, u"docrecebido"_s);
        const auto lines = [](const QString& table) {
            return u"(select group_concat(concat_ws(':',l.Codigo,l.Unidade,l.Qtde) order by l.Codigo,l.Unidade,l.Qtde "
                   u"separator ',') from "_s
                + table + u" l where l.Empresa<=>t.Empresa and l.Numero<=>t.Numero)"_s;
        };
        const bool items = intake_.load(d.detail);
        const QString others = admin::quoteName(package_.database()) + u".outro"_s + d.header;
        const QString same = u" on c.Empresa<=>t.Empresa and c.Numero<=>t.Numero"_s;
        package_.exec(u"drop table if exists "_s + others);
        if (!package_.exec(u"create table "_s + others + u" (index (Empresa,Numero)) select distinct t.Empresa,t.Numero from "_s
                           + taken + u" t join "_s + admin::quoteName(d.header)
                           + u" o on o.Empresa<=>t.Empresa and o.Numero<=>t.Numero where not exists (select 1 from docrecebido r "
                             u"where r.Tabela="_s
                           + db::quote(d.header) + u" and r.Empresa<=>t.Empresa and r.Numero<=>t.Numero) and (not (o.Tipo<=>t.Tipo)"_s
                           + (items ? u" or not ("_s + lines(admin::quoteName(d.detail)) + u"<=>"_s + lines(intake_.staging(d.detail))
                                          + u")"_s
                                    : QString())
                           + u")"_s))
            return std::nullopt;
        QStringList numbers;
        db::Query q(&hub_.ZivaraRede);
        if (!q.open(u"select Numero from "_s + others + u" order by Numero"_s)) {
            error = q.lastErrorText();
            return std::nullopt;
        }
        for (q.first(); !q.eof(); q.next())
            numbers << q.field(0).asString();
        if (!numbers.isEmpty() && !package_.exec(u"delete t from "_s + taken + u" t join "_s + others + u" c"_s + same))
            return std::nullopt;
        return numbers;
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
    Side side_;
    bool capture_ = false;
    QSet<QString> standing_;
    QDateTime began_;
    QStringList failures_;
    QSet<QString> told_;
};

} // namespace

bool branchTakeIn(shell::HubContext& hub, const QString& zipPath, const QDate& start, const QDate& end, QString& error)
{
    ExchangePackage package(hub);
    if (!package.create()) {
        error = u"Não foi possível criar o banco de dados do pacote; veja o Log de Atividades e receba outra vez em Receber dados "
                u"da Matriz."_s;
        return false;
    }
    // Each step takes this company's rows, and its salespeople and
    // products replace every company's: a name that is no company here
    // would leave it none.
    const QString company = shell::cfg::get(hub.settings, shell::cfg::FilialFTP).trimmed();
    db::Query companies(&hub.ZivaraRede);
    if (company.isEmpty()
        || (companies.open(u"select count(*),coalesce(sum(trim(Descricao)="_s + db::quote(company) + u"),0) from empresa"_s)
            && !companies.isEmpty() && companies.field(0).asInteger() > 0 && companies.field(1).asInteger() == 0)) {
        error = u"A empresa desta filial ["_s + company + u"], em Configuração › Internet e FTP, campo \"Nome da Empresa Filial\", "
                u"não é nenhuma das empresas cadastradas: escolha nele a empresa desta filial e receba outra vez em Receber dados "
                u"da Matriz. Nada foi recebido; o pacote está na pasta ["_s
            + QDir::toNativeSeparators(refusedFolder(hub)) + u"]."_s;
        hub.auditLog().WriteAuditLog(u"Filial Receber"_s, u"Filial Recebido FTP Início="_s + periodText(start) + u" Fim="_s
                                                               + periodText(end) + u" Não Recebido: empresa ["_s + company
                                                               + u"] não cadastrada"_s);
        return false;
    }
    hub.panels().ShowStatusPanel(u"Descompactando Arquivos Recebidos"_s);
    Intake intake(hub, package, zipPath);
    CompanyMerge merge(hub, package, intake, company, start, end, CompanyMerge::Side::Branch);
    const QString tags = merge.headOfficePackage();
    hub.panels().ShowStatusPanel(QString());
    if (!merge.failures().isEmpty()) {
        error = u"Recepção dos dados da Matriz não concluída, não foi recebido: "_s + merge.failures().join(u", "_s)
            + u". Corrija o que as mensagens anteriores apontam e receba outra vez em Receber dados da Matriz; o pacote recusado "
              u"está na pasta ["_s
            + QDir::toNativeSeparators(refusedFolder(hub)) + u"]."_s;
        hub.auditLog().WriteAuditLog(u"Filial Receber"_s, u"Filial Recebido FTP Início="_s + periodText(start) + u" Fim="_s
                                                               + periodText(end) + u" Arquivos="_s + tags + u" Não Recebido="_s
                                                               + merge.failures().join(u","_s));
        return false;
    }
    hub.auditLog().WriteAuditLog(u"Filial Receber"_s, u"Filial Recebido FTP Início="_s + periodText(start) + u" Fim="_s + periodText(end)
                                                           + u" Arquivos="_s + tags);
    return true;
}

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
    CompanyMerge merge(hub, package, intake, branch, start, end, CompanyMerge::Side::HeadOffice);
    merge.branchPackage();
    return merge.failures();
}

void headOfficeReceive(shell::HubContext& hub, const QStringList& branches, const QDate& start, const QDate& end,
                       bool dialUp)
{
    // A package is named by its company's first 8 characters: two ticked
    // branches named alike would be taken from one package.
    std::map<QString, QStringList> byPackage;
    for (const QString& branch : branches)
        if (QStringList& named = byPackage[packageCompany(branch).toLower() + u".zip"_s]; !named.contains(branch))
            named << branch;
    QStringList clashes;
    for (const auto& [name, named] : byPackage)
        if (named.size() > 1)
            clashes << u"["_s + named.join(u"] e ["_s) + u"] têm o mesmo pacote ["_s + name + u"]"_s;
    if (!clashes.isEmpty()) {
        ui::ShowMessageBox(u"As empresas "_s + clashes.join(u"; as empresas "_s)
                               + u", pois o nome do pacote são os 8 primeiros caracteres do nome da empresa. Nada foi recebido: "
                                 u"marque só uma delas e receba outra vez em Receber dados das Filiais."_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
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
        const QString name = packageCompany(branch).toLower() + u".zip"_s;
        const QString zip = folder + u"/"_s + name;
        // A branch whose package did not come is not received (named,
        // unless the exchange program's failure said why already); a
        // package with a step that could not run is kept aside.
        if (!QFile::exists(zip)) {
            if (faults.isEmpty()) {
                failed << branch + u" (o pacote ["_s + name + u"] não chegou)"_s;
                hub.auditLog().WriteAuditLog(u"Capturar Internet"_s, u"Arquivo Não Capturado, Captura da Empresa="_s + branch
                                                                         + u" Início="_s + periodText(start) + u" Fim="_s
                                                                         + periodText(end) + u" Arquivo [Pacote]: o pacote ["_s
                                                                         + name + u"] não chegou"_s);
            }
        } else {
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
    CompanyMerge merge(hub, package, intake, company, start, end, CompanyMerge::Side::Capture);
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
