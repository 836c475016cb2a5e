/*
 * Decides which pick list belongs to a field of a table and with what filter it opens. A fixed
 * rule table maps "table.field" names to a source table, columns, widths, caption and returned
 * column. f3RuleFor() finds the rule, and f3Call() copies it into a call that the rule's hook may
 * still change. The hooks cover the cases that depend on the current row, the network options or
 * linked records. Rules are shared and constant, so whatever varies from one call to the next
 * belongs in the F3Call.
 */
#include "lookup/screen/f3rules.h"
#include "lookup/lookup_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/cfg.h"

namespace lookup::internal {

namespace {

// A column the row does not have gives empty text instead of a failed lookup, so callers cannot
// tell a missing column from an empty one.
QString rowText(db::Query& row, const char* field)
{
    const QString name = QString::fromUtf8(field);
    return row.hasField(name) ? row.fieldByName(name).asString() : QString();
}

// The products of a kit: the kinds the network options let in.
void kitProduto(const F3Context& c, F3Call& call)
{
    // Each network option is paired with the condition it lets in; a further product kind needs
    // only another line here.
    const struct {
        shell::cfg::NetworkOption option;
        const char* condition;
    } kinds[] = {{shell::cfg::networkOption::kitexibirservico, "tipoproduto='Serviço'"},
                 {shell::cfg::networkOption::kitexibirproduto, " tipoproduto='produto'"},
                 {shell::cfg::networkOption::kitexibirmatprima, " tipoproduto='matéria prima'"},
                 {shell::cfg::networkOption::kitexibirlocacao, " tipoproduto='locação'"}};
    QStringList on;
    for (const auto& k : kinds)
        if (shell::cfg::isOn(c.hub, k.option))
            on << QString::fromUtf8(k.condition);
    // With the service and product options on, the two conditions are joined by "or" inside one
    // pair of brackets. With no option on, the filter is empty and products of every kind are
    // listed, not none.
    call.where = on.isEmpty() ? QString() : QStringLiteral(" where (") + on.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Whether the installation has several companies is judged by the visibility of the EMPRESA field
// of KitPrima, not by a setting of its own.
bool multiCompanyKitPrima(const F3Context& c) { return c.module.fieldVisible(QStringLiteral("KitPrima"), QStringLiteral("EMPRESA")); }

// The raw materials or the products of a kit composition, of the row's
// company in a multi-company installation.
void kitPrimaKinds(const F3Context& c, F3Call& call, const char* kinds, const char* company, const int single[3], int singleBase)
{
    // The kinds must arrive in brackets. The company condition is added with "and", which binds
    // tighter than "or", so without them it would restrict only the last kind.
    call.where = QStringLiteral(" where ") + QString::fromUtf8(kinds);
    const bool multi = multiCompanyKitPrima(c);
    if (multi)
        call.where += QStringLiteral(" and Empresa=") + db::quote(rowText(c.row, company));
    // With several companies these widths and the base of 400 replace the caller's, for raw
    // materials and products alike. The third product column, 0 wide otherwise, then gets 20.
    const int multiple[3] = {20, 60, 20};
    for (int i = 0; i < 3; ++i)
        call.widths[i] = multi ? multiple[i] : single[i];
    call.base = multi ? 400 : singleBase;
}

// Raw materials are filtered by the company in EMPRESABAIXA, while products use EMPRESA. The
// single-company widths and base repeat those in the rule table, and the ones given here take
// effect because the hook runs last; a change belongs in both places.
void kitPrimaMateria(const F3Context& c, F3Call& call)
{
    const int single[3] = {15, 60, 25};
    kitPrimaKinds(c, call, "(TipoProduto='Matéria Prima' or TipoProduto='Serviço')", "EMPRESABAIXA", single, 350);
}

void kitPrimaProduto(const F3Context& c, F3Call& call)
{
    const int single[3] = {30, 70, 0};
    kitPrimaKinds(c, call, "(TipoProduto='Produto' or TipoProduto='Serviço')", "EMPRESA", single, 350);
}

// The target account of an apportionment: the accounts linked to the chosen
// result centre when there are links, else the whole chart of accounts.
void rateioDestino(const F3Context& c, F3Call& call)
{
    // Without a chosen centre no query is made, and the call keeps the whole chart of accounts
    // from its rule.
    const QString centre = rowText(c.row, "principalratiar");
    bool linked = false;
    if (!centre.isEmpty()) {
        db::Query q;
        linked = c.hub.sql().LocateFields(q, c.hub.ZivaraRede, QStringLiteral("prisec"), QStringLiteral("principal"), centre,
                                    QStringLiteral("principal"), QString());
        q.close();
    }
    if (linked) {
        // Table, column and returned field change together, because the linked accounts are held
        // in secundario and not in descricao. Caption, width and base stay those of the rule.
        call.table = QStringLiteral("prisec");
        call.columns[0] = QStringLiteral("secundario");
        call.returned = QStringLiteral("secundario");
        call.where = QStringLiteral(" where principal=") + db::quote(centre);
    }
}

// The adjoining literals form one string, so each part except the last must end in a comma. Names
// are compared without trimming, and a space after a comma would keep that name from matching.
constexpr const char* kSede = "sindicatodespesa.sede,sindicatobeneficio.sede,sindicatoviagem.sede,sindicatocipa.sede,"
                              "sindicatodsst.sede,sindicatodocumento.sede,sindicatohomologacao.sede,trabalhador.sede,"
                              "sindicatotriagem.sede,sindicatobase.sede,sindicatojuridico.sede,sindicatoprocesso.sede,"
                              "sindicatodocumento.setor";

} // namespace

// The table is built on the first call and kept until the program ends, so pointers to its rules
// stay valid. The first matching rule wins; a field named in two rules gets the earlier one.
const std::vector<F3Rule>& f3Rules()
{
    // Short rules are written by position: targets, table, columns, widths, returned column,
    // caption, base and, where needed, a fixed filter. Rules with flags, a row filter or a hook
    // name their members, which leaves the skipped ones at their defaults. A new member placed
    // between the positional ones would shift the short rules.
    static const std::vector<F3Rule> rules = {
        // Shared by many fields.
        {kSede, "Empresa", {"Descricao"}, {110}, "Descricao", "Relação de Sedes", 250},
        {"kit.empresa,sint60a.EMPRESA,mesas.empresa", "Empresa", {"Descricao"}, {110}, "Descricao", "Relação de Empresas", 250},
        {"kitprima.EMPRESA,kitprima.EMPRESABAIXA", "Empresa", {"Descricao"}, {100}, "Descricao", "Tabela de Empresas", 250},
        {"sindicatodespesa.empresa,sindicatobeneficio.empresa,sindicatocipa.empresa,sindicatodsst.empresa,"
         "sindicatodocumento.empresa,sindicatohomologacao.empresa",
         "cliente", {"fantasia", "nome", "cgc"}, {60, 40, 0}, "fantasia", "Relação de Empresas", 450},
        {"sindicatolicitacao.empresa,sindicatotriagem.empresa,sindicatojuridico.empresa,sindicatoprocesso.empresa,"
         "trabalhador.companhia",
         "cliente", {"fantasia", "nome"}, {60, 40}, "fantasia", "Relação de Empresas", 450},
        {"sindicatobeneficio.trabalhador,sindicatocipa.trabalhador,sindicatohomologacao.trabalhador,"
         "sindicatotriagem.trabalhador,sindicatojuridico.trabalhador,sindicatoprocesso.autor",
         "Trabalhador", {"nome", "identidade", "cpf"}, {60, 20, 20}, "nome", "Relação de Trabalhadores", 450},
        {"sindicatoviagem.funcionario,intervencao.tecnico,intervencao.tecnicoexecutor", "Vendedor", {"Empresa", "Nome", "Tipo"},
         {20, 50, 30}, "Nome", "Relação de Funcionários", 450, " where Demissao='' or Demissao is null"},
        // One field each.
        {"bomba.tanque", "Tanque", {"Nome"}, {110}, "Nome", "Relação de Tanques", 250},
        {"grusub.grupo", "grupo", {"descricao"}, {50}, "descricao", "Grupo de Produto", 400},
        {"grusub.subgrupo", "subgrupo", {"descricao"}, {50}, "descricao", "Subgrupo de Produto", 400},
        {.targets = "vidro.vidro", .table = "TipVidro", .columns = {"Vidro"}, .widths = {110}, .returned = "Vidro",
         .caption = "Relação de Vidros", .base = 250, .flags = f3::NextColumn},
        {.targets = "vidro.carro", .table = "Carro", .columns = {"Carro"}, .widths = {110}, .returned = "Carro",
         .caption = "Relação de Carros", .base = 250, .flags = f3::NextColumn},
        {"unidade.UNIDADE", "Unidade", {"Descricao"}, {110}, "Descricao", "Tabela de Unidades", 250},
        {"correio.fantasia,clidesc.fantasia", "Cliente", {"Fantasia", "Nome"}, {50, 50}, "Fantasia", "Clientes", 400},
        {"intervencao.cliente", "Cliente", {"Fantasia", "nome"}, {50, 50}, "fantasia", "Arquivo de Clientes", 400},
        {.targets = "intervencao.placa", .table = "veiculos", .columns = {"Cliente", "Placa"}, .widths = {80, 20},
         .returned = "placa", .caption = "Arquivo de Série de Impressora", .base = 400, .filterColumn = "cliente",
         .filterField = "cliente", .flags = f3::NeedsRowValue},
        {"formapag.clienteconta", "Conta", {"ClienteConta"}, {110}, "ClienteConta", "Conta Corrente", 250},
        {"motivo.DESCRICAO", "procede", {"Descricao", "planosaude"}, {80, 30}, "descricao", "Tabela de Procedimentos", 400},
        {"transpor.uf", "estado", {"codigo", "descricao"}, {30, 80}, "codigo", "Tabela de Estados", 400},
        {.targets = "convenio.TABELAPROCEDIMENTO", .table = "Procede", .columns = {"PlanoSaude", "Descricao"},
         .widths = {40, 60}, .returned = "PlanoSaude", .caption = "Tabela de Procedimentos", .base = 400,
         .filterColumn = "PlanoSaude", .filterField = "PLANOSAUDE"},
        {"convenio.INDICERELACIONADO", "ConvenioUs", {"PlanoSaude", "Indice"}, {70, 30}, "PlanoSaude", "Tabela de Índice (US)", 300},
        {"convenious.PLANOSAUDE", "Convenio", {"PlanoSaude"}, {110}, "PlanoSaude", "Relação de Convênios", 250},
        {"mesas.GARCOMPADRAO", "Vendedor", {"Nome"}, {110}, "Nome", "Relação de Garçons", 250,
         " where Demissao='' or Demissao is null"},
        {"conta.NOMEBANCO", "Banco", {"Descricao"}, {110}, "Descricao", "Relação de Bancos", 250},
        {"prisec.PRINCIPAL", "Ccustop", {"Descricao"}, {110}, "Descricao", "Centro de Resultado", 250},
        {"prisec.SECUNDARIO", "ccustos", {"Descricao"}, {110}, "Descricao", "Plano de Contas", 250},
        {.targets = "rateio.empresarateio,rateio.empresa", .table = "empresav", .columns = {"Descricao"}, .widths = {110},
         .returned = "Descricao", .caption = "Empreas do Grupo", .base = 250, .flags = f3::Scratch},
        {"rateio.secundario", "ccustos", {"Descricao"}, {110}, "Descricao", "Plano de Contas Ratiado", 250},
        {"rateio.principalratiar", "ccustop", {"Descricao"}, {110}, "Descricao", "Centro de Resultado Destino", 250},
        // Fields with conditions.
        {.targets = "kit.CODIGOPRODUTO", .table = "Estoque", .columns = {"Codigo", "Descricao", "Saldo"},
         .widths = {25, 60, 15}, .returned = "Codigo", .caption = "Código de Produtos", .base = 450, .hook = kitProduto},
        {.targets = "kitprima.CODIGO", .table = "Estoque", .columns = {"Codigo", "Descricao", "TipoProduto"},
         .widths = {15, 60, 25}, .returned = "Codigo", .caption = "Relação de Matéria Prima", .base = 350,
         .hook = kitPrimaMateria},
        {.targets = "kitprima.CODIGOPRODUTO", .table = "Estoque", .columns = {"Codigo", "Descricao", "TipoProduto"},
         .widths = {30, 70, 0}, .returned = "Codigo", .caption = "Relação de Produtos e Serviços", .base = 350,
         .hook = kitPrimaProduto},
        {.targets = "rateio.secundarioratiar", .table = "ccustos", .columns = {"descricao"}, .widths = {110},
         .returned = "descricao", .caption = "Plano de Contas Destino", .base = 250, .hook = rateioDestino},
    };
    return rules;
}

// Compares whole names without regard to case: "KITPRIMA" and "codigo" match "kitprima.CODIGO" but
// not "kitprima.CODIGOPRODUTO". A field with no rule gives null, which the caller has to check
// for.
const F3Rule* f3RuleFor(const QString& table, const QString& field)
{
    const QString target = table + QLatin1Char('.') + field;
    for (const F3Rule& r : f3Rules())
        for (const QString& t : QString::fromUtf8(r.targets).split(QLatin1Char(',')))
            if (t.compare(target, Qt::CaseInsensitive) == 0)
                return &r;
    return nullptr;
}

// Gives the row's value that the rule filters by. Empty text can mean that the rule has no such
// field, that the row lacks the column or that the value itself is empty.
QString f3RowValue(const F3Rule& rule, db::Query& row)
{
    return rule.filterField ? rowText(row, rule.filterField) : QString();
}

// Fills the call in rising order of precedence: the rule's constants, its fixed filter, the filter
// by row value, and the hook.
F3Call f3Call(const F3Rule& rule, const F3Context& context)
{
    F3Call call;
    call.table = QString::fromUtf8(rule.table);
    // Rules may name fewer than three columns; the unused ones are null in the rule and become
    // empty text in the call.
    for (int i = 0; i < 3; ++i) {
        call.columns[i] = rule.columns[i] ? QString::fromUtf8(rule.columns[i]) : QString();
        call.widths[i] = rule.widths[i];
    }
    call.returned = QString::fromUtf8(rule.returned);
    call.caption = QString::fromUtf8(rule.caption);
    call.base = rule.base;
    call.flags = rule.flags;
    // A filter by row value replaces this fixed one and is not joined to it, so a rule that needs
    // both has to build them in a hook. An empty row value does not drop the filter: the column is
    // then compared with empty text.
    if (rule.filter)
        call.where = QString::fromUtf8(rule.filter);
    // A value of the row enters the filter quoted by the db layer.
    if (rule.filterColumn)
        call.where = QStringLiteral(" where ") + QString::fromUtf8(rule.filterColumn) + QLatin1Char('=')
                     + db::quote(f3RowValue(rule, context.row));
    // The hook must stay last, because it overwrites parts of the finished call: kitProduto() sets
    // the filter, and rateioDestino() may change the table and columns as well.
    if (rule.hook)
        rule.hook(context, call);
    return call;
}

} // namespace lookup::internal
