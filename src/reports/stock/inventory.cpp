/*
 * Builds the stock inventory of a chosen end date and sends it to the output that the selected
 * title asks for. The register rows passing the filter are copied into a work table, whose
 * balances are recounted up to that date; rows without balance or of unticked types are then
 * removed and the rest valued to the cent. The result moves into a table of the run, on which the
 * `Inventario` dataset is opened for the preview, the generic output and the text files. The steps
 * depend on their order, since removal and valuation both need the recounted balance.
 */
#include "reports/stock/inventory.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "reports/especial/especialforms.h"
#include "reports/centre/genericoutput.h"
#include "reports/stock/inventoryfiles.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "reports/stock/stockanalysis.h"
#include "reports/stock/stockreports.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Compared whole with the centre's selected title, accents included, so a change here has to be
// made in the title list as well. A title matching none of them still builds the table but prints
// nothing.
const QString kGerencial = u"Inventário Gerencial"_s;
const QString kFiscal = u"Inventário Fiscal"_s;
const QString kGerencialArquivo = u"Inventário Gerencial em Arquivo"_s;
const QString kFiscalArquivo = u"Inventário Fiscal em Arquivo"_s;

// Whether a product type is to be dropped: the style list offers it and it
// is not ticked. A list that does not offer the types (another title's
// panel, the Sintegra run) keeps every type.
bool typeLeftOut(const TMenuRelatorio& centre, const QString& type)
{
    const auto* estilo = centre.findChild<QListWidget*>(u"CbEstilo"_s);
    if (!estilo)
        return false;
    for (int i = 0; i < estilo->count(); ++i)
        if (estilo->item(i)->text() == type)
            return estilo->item(i)->checkState() != Qt::Checked;
    return false;
}

// "Custo Médio" chosen in place of "Preço Custo" (the fiscal titles' box).
bool averageCostChosen(const TMenuRelatorio& centre)
{
    // isVisibleTo asks whether the box would show if the tab did, so the answer does not depend on
    // the tab being the one on screen. A missing or hidden box means the ordinary cost price.
    const auto* total = centre.findChild<QCheckBox*>(u"CkTotal"_s);
    return total && centre.stockTab() && total->isVisibleTo(centre.stockTab()) && !total->isChecked();
}

} // namespace

// Starts from the general settings and overrides them only when the company has a non-blank
// `RazaoSocial`. Both lines change together, so the name never comes from one source and the
// registration data from the other. If `configgr` cannot be read or has no row, the third line is
// still built, with blank data and the end date.
FiscalInventoryHeader fiscalInventoryHeader(shell::HubContext& hub, const QString& firstEmpresa, const QString& dataFim)
{
    const auto terciario = [&](const QString& razao, const QString& cnpj, const QString& ie) {
        return u"Empresa:"_s + razao + u"    C.N.P.J.:"_s + cnpj + u"   Inscrição Estadual:"_s + ie + u" Data Fim "_s
               + dataFim;
    };
    FiscalInventoryHeader h;
    h.secundario = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    db::Query config(&hub.ZivaraRede);
    if (config.open(u"select RazaoSocial,CnpjEmpresa,InscricaoEstadualEmpresa from configgr limit 1"_s) && !config.eof())
        h.terciario = terciario(config.fieldByName(u"RazaoSocial"_s).asString(),
                                config.fieldByName(u"CnpjEmpresa"_s).asString(),
                                config.fieldByName(u"InscricaoEstadualEmpresa"_s).asString());
    else
        h.terciario = terciario({}, {}, {});
    if (firstEmpresa.isEmpty())
        return h;
    db::Query company(&hub.ZivaraRede);
    if (company.open(u"select RazaoSocial,Cnpj,InscricaoEstadual from empresa where Descricao="_s + db::quote(firstEmpresa)
                     + u" limit 1"_s)
        && !company.eof()) {
        const QString razao = company.fieldByName(u"RazaoSocial"_s).asString();
        if (!razao.trimmed().isEmpty()) {
            h.secundario = razao;
            h.terciario = terciario(razao, company.fieldByName(u"Cnpj"_s).asString(),
                                    company.fieldByName(u"InscricaoEstadual"_s).asString());
        }
    }
    return h;
}

QString RelInventarioGerencial(TMenuRelatorio& centre, const QString& origem)
{
    shell::HubContext& hub = centre.hub();
    const bool sintegra = origem == u"Sintegra"_s;
    const QString title = centre.selectedTitle();
    const bool fiscal = sintegra || title == kFiscal || title == kFiscalArquivo;

    centre.setSteps(0, 16);
    centre.MudaTitulo(u"Gerando Inventário - Carga de Produtos"_s);
    centre.setSteps(1, 16);
    centre.FiltroEstoque({}, {});
    const StockFilter& filter = centre.filter();

    // The table is built and recounted in the network database (the
    // recount works on a plain table name there), then moved into the
    // run's own table, which the centre drops when the run ends.
    const QString work = hub.sql().NewTempTableName();
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + work);
    const QString prices = averageCostChosen(centre) ? u"precocompra,customedio as precocusto,"_s
                                                     : u"precocompra,precocusto,"_s;
    // The total columns are selected as copies of `saldo`, and the text ones as copies of
    // ClassificacaoFiscal, just to give them a column type; the updates below overwrite or clear
    // them. `precocusto` is the average cost under an alias when that was chosen, so the later
    // steps need not know which price is in use.
    hub.sql().ExecNetworkSql(
        u"create table "_s + work
        + u" ENGINE=MyISAM select recno,codigo,codigofornecedor,descricao,unidade,saldo,empresa,"_s + prices
        + u"customedio as precocustomedio,precovenda,tipoproduto,saldo as TotalCompra,saldo as TotalCusto,"
          u"saldo as TotalCustoMedio,saldo as TotalVenda,ClassificacaoFiscal as aliquota,fornecedor as nome,"
          u"saldo as BaseIcmsSubstituicao,ClassificacaoFiscal as AliquotaSub from estoque "_s
        + filter.whereEstoqueSemOrdem);
    // The register's assets, however their type is accented.
    hub.sql().ExecNetworkSql(u"delete from "_s + work + u" where TipoProduto like 'Patrim_nio'"_s);
    // Nulls become 0 first. The next update then fills a missing cost from the average only where
    // there is one: a cost of 0 with an average of 12.50 becomes 12.50, while a product with
    // neither keeps its null or 0.
    hub.sql().ExecNetworkSql(u"update "_s + work + u" set precocustomedio=0 where precocustomedio is null"_s);
    hub.sql().ExecNetworkSql(u"update "_s + work
                             + u" set precocusto=precocustomedio where (precocusto=0 or precocusto is null) "
                               u"and precocustomedio>0"_s);
    hub.sql().ExecNetworkSql(u"update "_s + work + u" set AliquotaSub='',aliquota='',nome='',BaseIcmsSubstituicao=0"_s);
    hub.sql().ExecNetworkSql(u"alter table "_s + work + u" add index codigoEmpx (codigo,Empresa)"_s);

    // The balances up to the end date; the register and the batches are
    // left as they are. Balances that could not be counted are no
    // inventory of that date: the report stops, Sintegra gets no table.
    const QDate end = shell::ParseDateText(boxText(centre, u"FimMovimento"_s));
    // Without a readable end date the limit lies so far ahead that it cuts off no real movement.
    const QString limit = end.isValid() ? end.toString(u"yyyy-MM-dd"_s) : u"9999-12-30"_s;
    // The fiscal run passes no list of kinds and the FISCAL mark instead, so the kinds ticked in
    // the filter affect the managerial inventory only. On failure the work table is dropped and an
    // empty name returned, which callers must take as no inventory.
    if (!recountCopy(hub, work, limit, fiscal ? QString() : filter.listaTiposMovimento, fiscal ? u"FISCAL"_s : QString())) {
        if (!sintegra)
            stopUncounted(hub, work);
        hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + work);
        return {};
    }
    // Placed between the recount and the deletions, so the work table handed over still has its
    // zero balances and all its product types.
    shell::Screens::openIfPublished(hub, fuel::screens::ContagemPetraxNova, {work});

    centre.setSteps(6, 16);
    centre.MudaTitulo(u"Gerando Inventário - Apagando Saldo Zerado"_s);
    // Has to follow the recount, because until then `saldo` is the register's present balance and
    // not that of the end date. Negative balances are kept and lower the totals.
    hub.sql().ExecNetworkSql(u"delete from "_s + work + u" where saldo=0 or saldo is null"_s);
    for (const auto& [type, caption] : {std::pair{u"Matéria Prima"_s, u"Limpando Matéria Prima"_s},
                                        {u"Produto"_s, u"Limpando Tipo Produto"_s},
                                        {u"Serviço"_s, u"Limpando Tipo Serviço"_s}}) {
        if (!typeLeftOut(centre, type))
            continue;
        centre.MudaTitulo(u"Gerando Inventário - "_s + caption);
        hub.sql().ExecNetworkSql(u"delete from "_s + work + u" where TipoProduto="_s + db::quote(type));
    }
    centre.setSteps(8, 16);
    centre.MudaTitulo(u"Gerando Inventário - Efetivando Calculos"_s);
    // Each row's values to the cent, as every output prints them, so that the
    // rows add up to the total the preview, the text files and Sintegra give
    // (a half cent rounds away from zero).
    const auto cents = [](const QString& price) { return centsOf(price + u"*Saldo"_s); };
    // Uses the cost as completed above: a balance of 4 at a cost filled in as 12.50 gives a
    // TotalCusto of 50.00.
    hub.sql().ExecNetworkSql(u"update "_s + work + u" set TotalCompra="_s + cents(u"PrecoCompra"_s) + u",TotalCusto="_s
                             + cents(u"PrecoCusto"_s) + u",TotalCustoMedio="_s + cents(u"PrecoCustoMedio"_s)
                             + u",TotalVenda="_s + cents(u"PrecoVenda"_s));

    // The work table is named with its database because the run's table may be created in another
    // one. A table made from a select does not inherit indexes, so the product and company index
    // is added again.
    const QString table = centre.run().createAs(u"inventario"_s, u"select * from "_s + hub.baseName() + u"."_s + work);
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + work);
    if (!table.isEmpty())
        hub.sql().ExecNetworkSql(u"alter table "_s + table + u" add index codigoEmpx (codigo,Empresa)"_s);
    centre.setSteps(9, 16);
    db::Query* inventario = centre.data().dataset(u"Inventario"_s);
    if (inventario && !table.isEmpty())
        hub.sql().OpenQueryRetrying(*inventario, hub.ZivaraRede, u"select * from "_s + table, true);
    if (sintegra)
        return table;

    centre.DuracaoRelatorio();
    if (title == kGerencial) {
        ImpressaoGenerica(centre, u"Inventário Gerencial de Estoque"_s, u"1N"_s);
    } else if (title == kFiscal && inventario) {
        // The sort comes before first() because the header takes its company from the leading row.
        // With several companies in the inventory, the chosen order therefore decides whose data
        // head the page.
        if (!centre.data().ordering.isEmpty())
            centre.SetaOrdem(*inventario, u"Inventario"_s, centre.data().ordering);
        inventario->first();
        const FiscalInventoryHeader header =
            fiscalInventoryHeader(hub, inventario->isOpen() && !inventario->eof()
                                           ? inventario->fieldByName(u"Empresa"_s).asString()
                                           : QString(),
                                  boxText(centre, u"FimMovimento"_s));
        // Alternate lines shaded only with the workstation's "ImprimeAmarelo".
        auto form = inventarioFiscal(*inventario, {}, shell::cfg::isOn(hub, shell::cfg::localOption::ImprimeAmarelo));
        form->subtitle = header.secundario;
        form->thirdTitle = header.terciario;
        centre.lastGeneric = form;
        previewSecondForm(&centre, form, hub);
    } else if (title == kGerencialArquivo) {
        // The file titles go through the generic output under their own names;
        // writeInventoryFileOfTitle compares against "ArquivoInvFiscal" exactly to choose the
        // fiscal layout.
        ImpressaoGenerica(centre, u"ArquivoInvGerencial"_s, u"1N"_s);
    } else if (title == kFiscalArquivo) {
        ImpressaoGenerica(centre, u"ArquivoInvFiscal"_s, u"1N"_s);
    }
    if (inventario)
        inventario->close();
    centre.Restaurar();
    return table;
}

void registerInventoryReports()
{
    TMenuRelatorio::registerRoutine(u"RelInventarioGerencial"_s,
                                    [](TMenuRelatorio& c, const QString&) { RelInventarioGerencial(c, {}); });
    // Writing a file closes the dataset, and so does the end of the report. The writer therefore
    // reopens it when it finds it closed and the run still has its inventory table, so that the
    // file gets its rows.
    setInventoryFileWriter([](TMenuRelatorio& c, const QString& title) {
        if (db::Query* q = c.data().dataset(u"Inventario"_s); q && !q->isOpen() && c.run().has(u"inventario"_s))
            c.hub().sql().OpenQueryRetrying(*q, c.hub().ZivaraRede, u"select * from "_s + c.run().table(u"inventario"_s),
                                            true);
        writeInventoryFileOfTitle(c, title);
    });
}

} // namespace reports::internal
