// The head office's and the branch's packages, and the exchange program's start.
#include "exchange/sending.h"
#include "exchange/package.h"
#include "admin/api/tabledumps.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/routines/conversions.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace exchange::internal {

namespace {

QString dateText(const QDate& d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); }

// Whether the user declined a package without documents.
bool declinedEmpty(shell::HubContext& hub, const ExchangePackage& package, const AskEmpty& askEmpty)
{
    if (package.rows(u"venda"_s) != 0 || askEmpty())
        return false;
    hub.panels().ShowStatusPanel(QString());
    return true;
}

// This installation's package of the staged tables among `order`; what
// it holds, told in `summary`.
bool packOwn(shell::HubContext& hub, ExchangePackage& package, const QStringList& order, QString& error, QString* summary)
{
    hub.panels().ShowStatusPanel(u"Comprimindo Arquivos"_s);
    QDir().mkpath(sendFolder(hub));
    const bool packed = package.pack(ownPackage(hub), order, error);
    hub.panels().ShowStatusPanel(QString());
    if (packed && summary) {
        QStringList tables;
        for (const QString& table : order)
            if (package.staged(table))
                tables << table + u" ("_s + QString::number(package.rows(table)) + u")"_s;
        *summary = u"Pacote ["_s + QDir::toNativeSeparators(ownPackage(hub)) + u"] criado com "_s
            + QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(QFileInfo(ownPackage(hub)).size())
            + u", tabelas (registros): "_s + (tables.isEmpty() ? u"nenhuma"_s : tables.join(u", "_s)) + u"."_s;
    }
    return packed;
}

// A staging that failed stops the send: its table would travel empty, and
// the other end would take it for a table without rows. A table this
// shop's database does not have is not sent.
bool failedStaging(shell::HubContext& hub, const ExchangePackage& package, const QString& table, QString& error)
{
    hub.panels().ShowStatusPanel(QString());
    error = u"a tabela ["_s + table + u"] não pôde ser preparada para o envio ("_s + package.lastError()
        + u"). Nada foi enviado; veja o Log de Atividades e envie outra vez."_s;
    return false;
}

bool stageTable(shell::HubContext& hub, ExchangePackage& package, const QString& table, const QString& where, QString& error)
{
    if (!package.networkHas(table) || package.stage(table, where))
        return true;
    return failedStaging(hub, package, table, error);
}

// The items of the staged documents, when both tables are this shop's.
bool stageDetail(shell::HubContext& hub, ExchangePackage& package, const QString& header, const QString& detail, QString& error)
{
    if (!package.staged(header) || !package.networkHas(detail) || package.stageItems(header, detail))
        return true;
    return failedStaging(hub, package, detail, error);
}

// A ledger row with neither date belongs to no period: it travels always.
QString ledgerPeriod(const QStringList& dates, const QDate& start, const QDate& end)
{
    QStringList either, none;
    for (const QString& d : dates) {
        either << inPeriod(d, start, end);
        none << d + u" is null"_s;
    }
    return u"("_s + either.join(u" or "_s) + u" or ("_s + none.join(u" and "_s) + u"))"_s;
}

} // namespace

const QStringList& headOfficeItems()
{
    static const QStringList items = {u"Cliente"_s,      u"Estoque"_s,           u"Forma de Pagamento"_s, u"Grupo de Estoque"_s,
                                      u"Movimento de Estoque"_s, u"Sub-Grupo de Estoque"_s, u"Vendedor"_s,
                                      u"Movimento Financeiro"_s, u"Fornecedor"_s, u"Alteração de Preço"_s};
    return items;
}

QString sendFolder(shell::HubContext& hub) { return hub.inProgramFolder(u"internet/enviar"_s); }
QString receiveFolder(shell::HubContext& hub) { return hub.inProgramFolder(u"internet/recebido"_s); }
QString localFolder(shell::HubContext& hub) { return hub.inProgramFolder(u"internet/local"_s); }
QString refusedFolder(shell::HubContext& hub) { return hub.inProgramFolder(u"internet/recusado"_s); }

QString ownPackage(shell::HubContext& hub)
{
    return sendFolder(hub) + u"/"_s + packageCompany(shell::cfg::get(hub.settings, shell::cfg::FilialFTP)).toLower() + u".zip"_s;
}

bool headOfficeSend(shell::HubContext& hub, const QSet<QString>& ticked, const QDate& start, const QDate& end,
                    const AskEmpty& askEmpty, QString& error, QString* summary)
{
    ExchangePackage package(hub);
    if (!package.create()) {
        error = u"Não foi possível criar o banco de dados do pacote."_s;
        return false;
    }
    hub.panels().ShowStatusPanel(u"Criando Arquivos que serão Enviados para Filiais"_s);
    const QString ledger = ledgerPeriod({u"DataDocumento"_s, u"DataVencimento"_s, u"DataPagamento"_s}, start, end);
    const struct {
        const char* item;
        const char* tag;
        const char* table;
    } copies[] = {{"Movimento Financeiro", "[RecPag]", "recpag"},
                  {"Cliente", "[Cliente]", "cliente"},
                  {"Fornecedor", "[Fornecedor]", "fornec"},
                  {"Estoque", "[Estoque]", "estoque"},
                  {"Forma de Pagamento", "[Forma de Pagamento]", "formapag"},
                  {"Vendedor", "[Vendedor]", "vendedor"},
                  {"Alteração de Preço", "[Preços]", "precos"},
                  {"Grupo de Estoque", "[Grupo de Estoque]", "grupo"},
                  {"Sub-Grupo de Estoque", "[Sub Grupo de Estoque]", "subgrupo"},
                  {"Movimento de Estoque", "[Moviemento de Estoque]", "venda"}};
    QString tags;
    for (const auto& c : copies) {
        if (!ticked.contains(QString::fromUtf8(c.item)))
            continue;
        tags += QString::fromUtf8(c.tag);
        const QString table = QLatin1String(c.table);
        const QString where = table == u"recpag"_s ? ledger : table == u"venda"_s ? inPeriod(u"Data"_s, start, end) : QString();
        if (!stageTable(hub, package, table, where, error))
            return false;
    }
    hub.panels().ShowStatusPanel(u"Apagando os Registros fora do Período Específicado"_s);
    if (package.staged(u"venda"_s)) {
        if (declinedEmpty(hub, package, askEmpty))
            return false;
        hub.panels().ShowStatusPanel(u"Preparando Produtos Vendidos para Enviar para Filial"_s);
        if (!stageDetail(hub, package, u"venda"_s, u"vendadet"_s, error))
            return false;
    }
    if (!packOwn(hub, package,
                 {u"cliente"_s, u"formapag"_s, u"precos"_s, u"estoque"_s, u"grupo"_s, u"subgrupo"_s, u"vendedor"_s, u"fornec"_s,
                  u"venda"_s, u"vendadet"_s, u"recpag"_s},
                 error, summary))
        return false;
    hub.auditLog().WriteAuditLog(u"Matriz Enviar"_s, u"Enviando Início="_s + dateText(start) + u" Fim="_s + dateText(end)
                                                          + u" Arquivos FTP "_s + tags);
    return true;
}

QString shopCompany(shell::HubContext& hub, QString& error)
{
    const QString company = shell::cfg::get(hub.settings, shell::cfg::EmpresaPadrao).trimmed();
    if (!company.isEmpty())
        return company;
    db::Query companies(&hub.ZivaraRede);
    if (!companies.open(u"select Descricao from empresa where coalesce(Descricao,'')<>'' limit 2"_s)) {
        error = u"Não foi possível ler a Tabela de Empresas: "_s + companies.lastErrorText();
        return {};
    }
    if (companies.recordCount() == 1) {
        const QString only = companies.field(0).asString().trimmed();
        shell::cfg::set(hub.settings, shell::cfg::EmpresaPadrao, only);
        return only;
    }
    // A shop without a company table goes by its exchange name.
    if (companies.isEmpty())
        return shell::cfg::get(hub.settings, shell::cfg::FilialFTP).trimmed();
    error = u"Há mais de uma empresa na Tabela de Empresas e nenhuma é a padrão deste micro: escolha-a em Configuração › Micro "
          u"Local › Empresa Padrão, campo \"Preencher Nome de Empresa na Inclusão com\", e envie outra vez."_s;
    return {};
}

bool branchSend(shell::HubContext& hub, const QDate& start, const QDate& end, const AskEmpty& askEmpty, QString& error,
                QString* summary)
{
    // The audit rows travel under the shop's company.
    const QString shop = shopCompany(hub, error);
    if (shop.isEmpty())
        return false;
    ExchangePackage package(hub);
    if (!package.create()) {
        error = u"Não foi possível criar o banco de dados do pacote."_s;
        return false;
    }
    // The whole company name filters the rows; only the package's file is
    // named by its first characters.
    const QString company = db::quote(shell::cfg::get(hub.settings, shell::cfg::FilialFTP).trimmed());
    hub.panels().ShowStatusPanel(u"Criando Arquivos que serão Enviados para Matriz"_s);
    const QDate working = shell::ParseDateText(shell::cfg::get(hub.settings, shell::cfg::DataDisplay));
    const QString log = u"lg"_s + working.toString(u"MMyyyy"_s);
    // Rows written before the shop had a default company name none: they
    // travel under the shop's, so that the head office takes them.
    if (!stageTable(hub, package, log, QString(), error))
        return false;
    if (package.staged(log)
        && !package.exec(u"update "_s + admin::quoteName(package.database()) + u"."_s + admin::quoteName(u"ftp"_s + log)
                         + u" set Empresa="_s + db::quote(shop) + u" where coalesce(Empresa,'')=''"_s))
        return failedStaging(hub, package, log, error);
    const QString ours = u"Empresa="_s + company;
    const QString dated = ours + u" and "_s + inPeriod(u"Data"_s, start, end);
    const struct {
        const char* status;
        QString table, where;
    } steps[] = {{"1/7 - Preparando Vendas para Enviar para Matriz", u"venda"_s, dated},
                 {"2/7 - Preparando Contas a Receber para Enviar para Matriz", u"recpag"_s,
                  ledgerPeriod({u"DataDocumento"_s, u"DataPagamento"_s}, start, end)},
                 {"3/7 - Preparando Cliente para Enviar para Matriz", u"cliente"_s, ours},
                 {"4/7 - Preparando Apuração de Caixa para Enviar para Matriz", u"apurado"_s, dated},
                 {"5/7 - Preparando Detalhe da Apuração de Caixa para Enviar para Matriz", u"apuradodet"_s, dated},
                 {"6/7 - Preparando Movimento do Caixa para Enviar para Matriz", u"caixa"_s,
                  ours + u" and "_s + inPeriod(u"DataEmissao"_s, start, end)},
                 {"7/7 - Preparando Ordem de Serviço para Enviar para Matriz", u"os"_s, dated}};
    for (const auto& step : steps) {
        hub.panels().ShowStatusPanel(QString::fromUtf8(step.status));
        if (!stageTable(hub, package, step.table, step.where, error))
            return false;
    }
    if (declinedEmpty(hub, package, askEmpty))
        return false;
    hub.panels().ShowStatusPanel(u"Preparando Produtos Vendidos para Enviar para Matriz"_s);
    if (!stageDetail(hub, package, u"venda"_s, u"vendadet"_s, error))
        return false;
    hub.panels().ShowStatusPanel(u"Preparando Serviços para Enviar para Matriz"_s);
    if (!stageDetail(hub, package, u"os"_s, u"osdet"_s, error))
        return false;
    return packOwn(hub, package,
                   {u"cliente"_s, u"venda"_s, u"apurado"_s, u"apuradodet"_s, u"vendadet"_s, u"os"_s, u"osdet"_s, u"recpag"_s,
                    u"caixa"_s, log},
                   error, summary);
}

bool startExchangeProgram(shell::HubContext& hub, const QString& token, const QString& folder, const QString& file,
                          bool dialUp, const QStringList& packages)
{
    // What an earlier run left to say is not this run's.
    QFile::remove(folder + u"/rivuna.erro"_s);
    // The password goes in a file only this account reads, never on the
    // command line; the exchange program removes it once read.
    const QString secret = hub.inProgramFolder(u"internet/.rivuna"_s);
    QSaveFile f(secret);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(shell::cfg::get(hub.settings, shell::cfg::SenhaFTP).toUtf8());
    if (!f.commit())
        return false;
    QStringList args = {token,
                              shell::cfg::get(hub.settings, shell::cfg::EnderecoFtp),
                              shell::cfg::get(hub.settings, shell::cfg::UsuarioFtp),
                              secret,
                              folder + u"/"_s,
                              file,
                              dialUp ? u"SIM"_s : u"NAO"_s,
                              packageCompany(shell::cfg::get(hub.settings, shell::cfg::FilialFTP)).toLower()};
    db::Query row(&hub.ZivaraLocal);
    row.open(u"select FtpSemCriptografia from configgrl limit 1"_s);
    if (shell::cfg::read(row, shell::cfg::workstation::FtpSemCriptografia))
        args << u"--sem-criptografia"_s;
    for (const QString& name : packages)
        args << u"--pacote="_s + name;
    return QProcess::startDetached(hub.inProgramFolder(u"rivuna"_s), args, hub.inProgramFolder(QString()));
}

QString exchangeFaults(const QString& folder)
{
    QFile file(folder + u"/rivuna.erro"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(64 * 1024)).trimmed();
    file.close();
    file.remove();
    return text;
}

} // namespace exchange::internal
