#include "data/genericodb.h"
#include "data/rowqueries.h"
#include "data/tabledef.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/cfg.h"
#include <QProgressBar>

namespace data {

namespace {

std::vector<TGenericoDb*>& modules()
{
    static std::vector<TGenericoDb*> live;
    return live;
}

} // namespace

const std::vector<TGenericoDb*>& internal::liveModules() { return modules(); }

TGenericoDb& moduleOf(shell::HubContext& hub)
{
    const auto& live = modules();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (&(*it)->hub() == &hub)
            return **it;
    auto own = std::make_unique<TGenericoDb>(hub);
    TGenericoDb& made = *own;
    made.CadastrosCreate();
    hub.adopt(std::move(own));
    return made;
}

TGenericoDb::TGenericoDb(shell::HubContext& hub, QObject* parent) : QObject(parent), hub_(hub)
{
    setObjectName(QStringLiteral("GenericoDb"));
    modules().push_back(this);
    for (db::Query* q : {&Empresa, &HstRecPag, &Estoque, &Venda, &Contador, &Validade, &Versao, &VendaDet, &MovTanque,
                         &Cliente, &FormaPag, &RecPag, &Kit, &ConfigSenha, &SenhaGr, &EstoqueFree, &DetalheFree,
                         &VendaFree, &ArqRedeFree, &ClienteFree, &ArqFree, &FormaFree, &RecPagFree, &SenhaFree,
                         &ConversaFree, &KitFree, &SerieFree, &UnidadeFree, &FuncaoFree, &PreContaFree})
        q->setConnection(&hub.ZivaraRede);
    EmpresaV.setConnection(&hub.Tmp);
    ImpNF.setConnection(&hub.ZivaraLocal);
    Saldo.setConnection(&hub.Tmp);
    OficialFree.setConnection(&hub.PastaEmpresa);
    Empresa.sql = QStringLiteral("select * from empresa");
    EmpresaV.sql = QStringLiteral("select * from empresav order by descricao");
    HstRecPag.sql = QStringLiteral("select * from hstconta");
    Estoque.sql = QStringLiteral("select * from estoque ");
    Venda.sql = QStringLiteral("select * from venda order by empresa,numero");
    Contador.sql = QStringLiteral("select * from contador");
    Validade.sql = QStringLiteral("select * from validade order by empresa,codigo,lote");
    VendaDet.sql = QStringLiteral("select * from vendadet");
    MovTanque.sql = QStringLiteral("select * from movtanque");
    Cliente.sql = QStringLiteral("select * from cliente");
    FormaPag.sql = QStringLiteral("select * from formapag");
    ImpNF.sql = QStringLiteral("select * from impnf");
    RecPag.sql = QStringLiteral("select * from recpag");
    Kit.sql = QStringLiteral("select * from kit");
    Saldo.sql = QStringLiteral("select * from saldo");
    ConfigSenha.sql = QStringLiteral("select * from configgr");
    SenhaGr.sql = QStringLiteral("select foto from senhagr");

    // Esc on the hub stops a running walk after its current table.
    hub.panels().stopFullTableBuild = [this] { stopWalk = true; };
}

TGenericoDb::~TGenericoDb()
{
    std::erase(modules(), this);
    hub_.panels().stopFullTableBuild = nullptr;
    hub_.schema().tableRegistry.clear();
}

void TGenericoDb::runBuilder(const QString& registryName, bool withSender)
{
    const TableCatalog& c = catalog();
    if (const TableDef* def = c.definition(registryName)) {
        buildTable(*this, *def, withSender);
        return;
    }
    if (const TableCatalog::CustomBuilder* b = c.builder(registryName))
        (*b)(*this, withSender);
}

void TGenericoDb::CadastrosCreate()
{
    // The option and rights catalogues of the program.
    CarregaCatalogos();

    // The registry, in its fixed order; names whose definition is not part
    // of the program are skipped.
    hub_.schema().tableRegistry.clear();
    for (const QString& name : registryNames()) {
        if (!catalog().has(name))
            continue;
        hub_.schema().tableRegistry.add(name, [this, name](bool withSender) { runBuilder(name, withSender); });
    }

    // Where the workstation database is the network database, a workstation
    // twin and its network table are one table.
    hub_.schema().sharedTables.clear();
    const bool oneDatabase = shell::cfg::get(hub_.settings, shell::cfg::IpServidor).trimmed().isEmpty()
        || shell::cfg::get(hub_.settings, shell::cfg::CaixaOffAtivado) == QLatin1String("T");
    if (oneDatabase) {
        for (const shell::TableRegistry::Entry& e : hub_.schema().tableRegistry.entries()) {
            if (!e.name.startsWith(QLatin1String("loc\\")))
                continue;
            const QString bare = e.name.mid(4);
            const TableDef* local = catalog().definition(e.name);
            const TableDef* network = catalog().definition(bare);
            if (hub_.schema().tableRegistry.find(bare))
                hub_.schema().sharedTables.insert(local ? local->table.toLower() : bare);
            if (network && local && network->table.toLower() != local->table.toLower())
                hub_.schema().sharedTables.insert(network->table.toLower());
        }
    }

    // The clean-up reads the table lists first: the month's audit table
    // (made by the first log line when missing) is then looked up in them.
    hub_.schema().DropLeftoverTempTables();
    hub_.auditLog().WriteAuditLog(QStringLiteral("Iniciando Systemas"), QStringLiteral("Iniciando Systemas"));
    shell::cfg::setText(hub_.settings, shell::cfg::MultiEmpresa, hub_.sql().IsNetworkTableEmpty(QStringLiteral("Empresa"), QStringLiteral("Descricao"), QString())
                        ? QStringLiteral("N") : QStringLiteral("S"));
}

void TGenericoDb::walk(const std::function<bool(const QString&)>& take, bool senderForAll)
{
    stopWalk = false;
    hub_.panels().setRepairTableRange(shell::TableRegistry::kSlots);
    hub_.panels().setRepairTablePosition(0);
    // The declared tables that are missing are made together first; each
    // builder then finds its table and writes its default rows, in order.
    const auto withSenderFor = [senderForAll](const QString& name) {
        return senderForAll || name.startsWith(QLatin1String("loc\\"));
    };
    std::vector<shell::SchemaEngine::TableToMake> missing;
    for (const shell::TableRegistry::Entry& e : hub_.schema().tableRegistry.entries()) {
        const TableDef* def = take(e.name) ? catalog().definition(e.name) : nullptr;
        if (!def)
            continue;
        missing.push_back({builtSelector(*def, withSenderFor(e.name)), def->table,
                           [def](shell::SchemaEngine& schema) { declareTable(schema, *def); }});
    }
    hub_.schema().CreateMissingTables(missing);
    for (const shell::TableRegistry::Entry& e : hub_.schema().tableRegistry.entries()) {
        // Without the server no table can be built: the walk ends instead
        // of trying every builder against it.
        if (stopWalk || hub_.serverAway())
            break;
        if (!take(e.name))
            continue;
        e.build(withSenderFor(e.name));
    }
}

void TGenericoDb::CriaTodosArquivos()
{
    walk([](const QString&) { return true; }, false);
}

void TGenericoDb::CriaTodosArquivosLocais()
{
    walk([](const QString& n) { return n.startsWith(QLatin1String("loc\\")); }, true);
}

void TGenericoDb::CriaTodosArquivosTmp()
{
    walk([](const QString& n) { return n.startsWith(QLatin1String("tmp\\")); }, true);
}

// Whether the statement answers at least one row of the network database.
bool anyNetworkRow(shell::HubContext& hub, const QString& sql)
{
    db::Query q(&hub.ZivaraRede);
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, sql, false) && !q.isEmpty();
}

} // namespace data
