// The companies of the group (table `empresa`) and the companies the logged
// user may see: the hub's lists, the scratch table `empresav` and the
// company filter that screens append to their statements.
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/cfg.h"

namespace data {

using namespace Qt::StringLiterals;

void registerCompanyTables(TableCatalog& catalog)
{
    // One row per company of the group; every other table names a company
    // by its short name `Descricao`. No index besides the key, no default
    // row.
    catalog.add({.registryName = u"empresa"_s,
                 .table = u"empresa"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Descricao varchar(15); Recno int; NumeroVenda int; NumeroCompra int; "
                            u"NumeroCompraConsignada int; NumeroOrcamento int; NumeroOrdemServico int; "
                            u"NumeroEntradaInterna int; NumeroSaidaInterna int; NumeroPedido int; NumeroDevCliente int; "
                            u"NumeroDevFornecedor int; NumeroPedidoFornecedor int; NumeroNotaFiscal int; "
                            u"Fantasia varchar(60); Cidade varchar(40); CNPJ varchar(30); CGA varchar(30); "
                            u"InscricaoEstadual varchar(30); RazaoSocial varchar(60); SiglaEstado varchar(2); "
                            u"FaxEstado varchar(20); CodigoConvenio varchar(1); CodigoNatureza varchar(1); "
                            u"CodigoArquivo varchar(1); Endereco varchar(100); Numero varchar(5); Complemento varchar(22); "
                            u"Bairro varchar(15); Cep varchar(10); Contato varchar(28); Telefone varchar(20); "
                            u"Serial varchar(20); NumeroSequencial varchar(3); Logomarca longblob; "
                            u"InscricaoMunicipal varchar(20); EmpresaNomeCompleto varchar(50); VendaMensagem varchar(90); "
                            u"VendaDados varchar(90)"_s});
}

QString TGenericoDb::CompanyFilter(const QStringList& companies, const QString& column)
{
    if (companies.isEmpty())
        return {};
    QStringList terms;
    for (const QString& name : companies)
        terms << column + u"="_s + db::quote(name);
    return u"("_s + terms.join(u" or "_s) + u")"_s;
}

QString TGenericoDb::visibleCompaniesOnly() const
{
    if (!shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
        return {};
    for (const QString& company : EmpresaGrupo)
        if (!hub_.prices().EmpresaVisivel.contains(company))
            return FiltroEmpresaVisivel.isEmpty() ? u"(1=0)"_s : FiltroEmpresaVisivel;
    return {};
}

void TGenericoDb::EmpresaAcesso()
{
    shell::HubContext& hub = hub_;
    hub.panels().ShowStatusPanel(u"Montando Empresa Local"_s);
    hub.prices().EmpresaVisivel.clear();
    EmpresaGrupo.clear();
    hub.sql().ClearWorkTable(u"empresav"_s, u"tmp"_s);

    // Every company of the group, in name order.
    db::Query companies(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(companies, hub.ZivaraRede, u"select descricao from empresa order by descricao"_s, false))
        for (companies.first(); !companies.eof(); companies.next())
            EmpresaGrupo << companies.field(0).asString();
    companies.close();

    // The user's own companies; none listed means every company.
    db::Query own(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(own, hub.ZivaraRede,
                                    u"select descricao from visiemp where apelido="_s
                                        + db::quote(shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario)),
                                    true)) {
        if (own.isEmpty())
            hub.prices().EmpresaVisivel = EmpresaGrupo;
        else
            for (own.first(); !own.eof(); own.next())
                hub.prices().EmpresaVisivel << own.field(0).asString();
        // The scratch list in one statement.
        QStringList values;
        for (const QString& name : std::as_const(hub.prices().EmpresaVisivel))
            values << u"("_s + db::quote(name) + u")"_s;
        if (!values.isEmpty())
            hub.sql().ExecTmpSql(u"insert ignore into empresav (descricao) VALUES "_s + values.join(u","_s));
    }
    own.close();
    // Its next reader opens it on the new rows.
    EmpresaV.close();

    FiltroEmpresaVisivel = CompanyFilter(hub.prices().EmpresaVisivel);
    hub.panels().ShowStatusPanel(QString());
}

} // namespace data
