// Table definitions: general lookups, time clock and company visibility.
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"

namespace data {

namespace {

// Whether a network table has no row. A table that cannot be read counts
// as not empty, so that nothing is written into it.
bool networkTableEmpty(BuildContext& ctx, const QString& table, const QString& field)
{
    db::Query q(&ctx.hub.ZivaraRede);
    if (!q.open(QStringLiteral("select ") + field + QStringLiteral(" from ") + table + QStringLiteral(" limit 0,1")))
        return false;
    return q.isEmpty();
}

// One insert per row on the network database, every value quoted.
void insertNetworkRows(BuildContext& ctx, const QString& table, const QString& columns, const QList<QStringList>& rows)
{
    for (const QStringList& row : rows) {
        QStringList values;
        for (const QString& v : row)
            values << db::quote(v);
        ctx.hub.sql().ExecNetworkSql(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
                               + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
}

QList<QStringList> oneColumn(const QStringList& values)
{
    QList<QStringList> rows;
    for (const QString& v : values)
        rows << QStringList{v};
    return rows;
}

void addStreetKinds(BuildContext& ctx)
{
    if (networkTableEmpty(ctx, QStringLiteral("logradouro"), QStringLiteral("logradouro")))
        insertNetworkRows(ctx, QStringLiteral("logradouro"), QStringLiteral("logradouro"),
                          oneColumn({QStringLiteral("Rua"), QStringLiteral("Trav"), QStringLiteral("Av")}));
}

// The occurrence names are keyed on the network side.
void keyOccurrences(BuildContext& ctx)
{
    ctx.hub.schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("tabocor"), QStringLiteral("Ocorrencia"), QStringLiteral("Primary"));
}

// The standard customer types on a new table; afterwards every type in use
// in the customer register that the table lacks (a blank or null type is
// none).
void addCustomerTypes(BuildContext& ctx)
{
    if (networkTableEmpty(ctx, QStringLiteral("tipocli"), QStringLiteral("Tipo"))) {
        insertNetworkRows(ctx, QStringLiteral("tipocli"), QStringLiteral("tipo"),
                          oneColumn({QStringLiteral("ATRASA"), QStringLiteral("BOM"), QStringLiteral("DEVEDOR"),
                                     QStringLiteral("INTERNET"), QStringLiteral("OFICIAL"), QStringLiteral("OTIMO"),
                                     QStringLiteral("POTENCIAL"), QStringLiteral("REGULAR"), QStringLiteral("RUIM")}));
        return;
    }
    ctx.hub.sql().ExecNetworkSql(QStringLiteral(
        "insert into tipocli (tipo) select c.tipocli from cliente c where c.tipocli<>' ' and c.tipocli is not null "
        "and not exists (select 1 from tipocli t where t.tipo=c.tipocli) group by c.tipocli"));
}

void addCountries(BuildContext& ctx)
{
    if (networkTableEmpty(ctx, QStringLiteral("pais"), QStringLiteral("pais")))
        insertNetworkRows(ctx, QStringLiteral("pais"), QStringLiteral("pais"),
                          oneColumn({QStringLiteral("BRASIL"), QStringLiteral("JAPÃO"), QStringLiteral("ANGOLA")}));
}

void addMaritalStates(BuildContext& ctx)
{
    if (networkTableEmpty(ctx, QStringLiteral("civil"), QStringLiteral("descricao")))
        insertNetworkRows(ctx, QStringLiteral("civil"), QStringLiteral("Descricao"),
                          oneColumn({QStringLiteral("CASADO"), QStringLiteral("SOLTEIRO"), QStringLiteral("DESQUITADO"),
                                     QStringLiteral("VIUVO"), QStringLiteral("OUTROS")}));
}

// The standard functions on a new table; then, on every run, each function
// typed in the salesperson register that the table lacks, once.
void addFunctions(BuildContext& ctx)
{
    if (networkTableEmpty(ctx, QStringLiteral("funcao"), QStringLiteral("descricao")))
        insertNetworkRows(ctx, QStringLiteral("funcao"), QStringLiteral("descricao"),
                          oneColumn({QStringLiteral("COMPRADOR"), QStringLiteral("VENDEDOR"), QStringLiteral("REVENDEDOR"),
                                     QStringLiteral("MÃO DE OBRA"), QStringLiteral("FUNCIONÁRIO"), QStringLiteral("GARÇOM")}));
    fillFunctionsFromStaff(ctx);
}

} // namespace

// Each function typed in the salesperson register that the function table
// lacks, once.
void fillFunctionsFromStaff(BuildContext& ctx)
{
    if (!ctx.networkTablesExist({QStringLiteral("funcao"), QStringLiteral("vendedor")}))
        return;
    ctx.hub.sql().ExecNetworkSql(QStringLiteral(
        "insert into funcao (descricao) select v.tipo from vendedor v where v.tipo<>'' and v.tipo is not null "
        "and not exists (select 1 from funcao f where f.descricao=v.tipo) group by v.tipo"));
}

namespace {

void addHealthPlan(BuildContext& ctx)
{
    if (networkTableEmpty(ctx, QStringLiteral("convenio"), QStringLiteral("PlanoSaude")))
        insertNetworkRows(ctx, QStringLiteral("convenio"),
                          QStringLiteral("PlanoSaude,Tipo,TabelaProcedimento,IndiceRelacionado,RegraFaturamento"),
                          {{QStringLiteral("PARTICULAR"), QStringLiteral("CLINICA"), QStringLiteral("PARTICULAR"),
                            QStringLiteral("PARTICULAR"), QStringLiteral("PAGAR REALIZADO")}});
}

void addServiceTypes(BuildContext& ctx)
{
    if (networkTableEmpty(ctx, QStringLiteral("tiposer"), QStringLiteral("descricao")))
        insertNetworkRows(ctx, QStringLiteral("tiposer"), QStringLiteral("Descricao"),
                          oneColumn({QStringLiteral("GARANTIA"), QStringLiteral("CONTRATO"), QStringLiteral("REVISÃO"),
                                     QStringLiteral("MANUTENÇÃO")}));
}

// The natures of operation are keyed on the network side; their factory
// descriptions keep the 40 characters the column holds.
void addNatures(BuildContext& ctx)
{
    ctx.hub.schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("natureza"), QStringLiteral("Codigo"), QStringLiteral("Primary"));
    ctx.hub.schema().CreateIndex(QStringLiteral("Rede"), QStringLiteral("natureza"), QStringLiteral("Descricao"), QStringLiteral("Descricao"));
    if (!networkTableEmpty(ctx, QStringLiteral("natureza"), QStringLiteral("codigo")))
        return;
    const QList<QStringList> natures = {
        {QStringLiteral("1.121"), QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO, EM VENDA À ORDEM, JÁ RECEBIDA DO VENDEDOR REMETENTE")},
        {QStringLiteral("2.126"), QStringLiteral("COMPRA PARA UTILIZAÇÃO NA PRESTAÇÃO DE SERVIÇO")},
        {QStringLiteral("3.202"), QStringLiteral("DEVOLUÇÃO DE VENDA DE MERCADORIA ADQUIRIDA")},
        {QStringLiteral("5.120"), QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA")},
    };
    QList<QStringList> rows;
    for (const QStringList& n : natures)
        rows << QStringList{n[0], n[1].left(40)};
    insertNetworkRows(ctx, QStringLiteral("natureza"), QStringLiteral("Codigo,Descricao"), rows);
}

} // namespace

void registerGeneralTables(TableCatalog& catalog)
{
    // Lookups.
    catalog.add({.registryName = QStringLiteral("logradouro"),
                 .table = QStringLiteral("logradouro"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; logradouro varchar(10)"),
                 .after = addStreetKinds});
    catalog.add({.registryName = QStringLiteral("tabocor"),
                 .table = QStringLiteral("tabocor"),
                 .selector = QStringLiteral("Tab"),
                 .columns = QStringLiteral(
                              "Recno int; Ocorrencia varchar(40)"),
                 .after = keyOccurrences});
    catalog.add({.registryName = QStringLiteral("tipocli"),
                 .table = QStringLiteral("tipocli"),
                 .selector = QStringLiteral("Tab"),
                 .columns = QStringLiteral(
                              "Recno int; Tipo varchar(10)"),
                 .after = addCustomerTypes});
    catalog.add({.registryName = QStringLiteral("pais"),
                 .table = QStringLiteral("pais"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; pais varchar(50)"),
                 .after = addCountries});
    catalog.add({.registryName = QStringLiteral("civil"),
                 .table = QStringLiteral("civil"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Descricao varchar(25)"),
                 .after = addMaritalStates});
    catalog.add({.registryName = QStringLiteral("funcao"),
                 .table = QStringLiteral("funcao"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; descricao varchar(20)"),
                 .after = addFunctions});
    catalog.add({.registryName = QStringLiteral("convenio"),
                 .table = QStringLiteral("convenio"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; PlanoSaude varchar(20); Tipo varchar(20); TabelaProcedimento varchar(30); "
                              "IndiceRelacionado varchar(30); RegraFaturamento varchar(20)"),
                 .after = addHealthPlan});
    catalog.add({.registryName = QStringLiteral("tiposer"),
                 .table = QStringLiteral("tiposer"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Descricao varchar(20)"),
                 .indexes = {{QStringLiteral("Descricao"), QStringLiteral("Primary")}},
                 .after = addServiceTypes});
    catalog.add({.registryName = QStringLiteral("natureza"),
                 .table = QStringLiteral("natureza"),
                 .selector = QStringLiteral("Tab"),
                 .columns = QStringLiteral(
                              "Recno int; Codigo varchar(5); Descricao varchar(40)"),
                 .after = addNatures});

    // The twelve user-named lists, on either side.
    for (int n = 1; n <= 12; ++n) {
        const QString name = QStringLiteral("titulo%1").arg(n, 2, 10, QLatin1Char('0'));
        catalog.add({.registryName = name,
                     .table = name,
                     .selector = QStringLiteral("*"),
                     .columns = QStringLiteral("Recno int; Descricao varchar(20)")});
    }

    // Time clock.
    catalog.add({.registryName = QStringLiteral("ponto"),
                 .table = QStringLiteral("ponto"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; usuario varchar(40); data date; Entradaturnoum time; Saidaturnoum time; "
                              "Entradaturnodois time; Saidaturnodois time; EntradaPrevistaturnoum time; "
                              "SaidaPrevistaturnoum time; EntradaPrevistaturnodois time; SaidaPrevistaturnodois time; "
                              "CorrecaoEntradaturnoum time; CorrecaoSaidaturnoum time; CorrecaoEntradaturnodois time; "
                              "CorrecaoSaidaturnodois time; motivo varchar(30); Ocorrencia varchar(100); "
                              "usuarioocorrencia varchar(15); micro varchar(50)"),
                 .indexes = {{QStringLiteral("usuariodata"), QStringLiteral("usuario,data")}}});
    catalog.add({.registryName = QStringLiteral("pontooco"),
                 .table = QStringLiteral("pontooco"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; descricao varchar(30); objetivo blob"),
                 .indexes = {{QStringLiteral("Descricao"), QStringLiteral("Descricao")}}});

    // The companies each user may see.
    catalog.add({.registryName = QStringLiteral("visiemp"),
                 .table = QStringLiteral("visiemp"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Descricao varchar(15); Apelido varchar(40)"),
                 .indexes = {{QStringLiteral("Descricao"), QStringLiteral("Descricao")}, {QStringLiteral("Apelido"), QStringLiteral("Apelido")}}});
}

} // namespace data
