// The branch's receive of the head office's package.
#include "exchange/receiving.h"
#include "admin/api/tabledumps.h"
#include "data/documentkinds.h"
#include "exchange/package.h"
#include "exchange/sending.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include <QDeadlineTimer>
#include <QFile>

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
    bool step(const QStringList& statements)
    {
        db::WriteTransaction tx(hub_.ZivaraRede);
        for (const QString& sql : statements)
            tx.statements().exec(sql);
        if (tx.commit())
            return true;
        hub_.auditLog().WriteAuditLog(u"ERRO"_s, u"Intercâmbio: "_s + (tx.statements().error().isEmpty() ? tx.error() : tx.statements().error()).left(300));
        return false;
    }

private:
    shell::HubContext& hub_;
    ExchangePackage& package_;
    QString zip_;
    db::Connection connection_;
    bool connected_ = false;
};

QString periodText(const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); }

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
    if (startExchangeProgram(hub, u"FILIAL-RECEBER-MATRIZ"_s, folder, head + u".zip"_s, dialUp)) {
        QDeadlineTimer deadline(std::chrono::minutes(10));
        while (QFile::exists(marker) && !deadline.hasExpired())
            ui::waitBetweenLooks(50);
    }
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

} // namespace exchange::internal
