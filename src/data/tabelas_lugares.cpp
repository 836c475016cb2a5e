// Table definitions: places, payment forms and the lookups the customer
// register chooses its values from. The neighbourhood, city and branch
// lookups are also filled with the values already typed into `cliente`.
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include <QProgressBar>

namespace data {

using namespace Qt::StringLiterals;

namespace {

// Walks the customers' values of `columns` (selected with the customer's
// recno by `select`): each value is cleaned of blanks at both ends and of
// the characters ' % ; " \ `, written back into the customer when cleaning
// changed it, and added to the lookup table when no row there has it yet.
void fillLookupFromCustomers(shell::HubContext& hub, const QString& select, const QStringList& columns,
                             const QString& lookup, const QString& lookupColumn, const QString& probe)
{
    // One query walks the customers and a second, `found`, is reused for every lookup. They must
    // stay separate, since opening a lookup on the first would lose the place in the walk.
    db::Query customers;
    if (!hub.sql().OpenQueryRetrying(customers, hub.ZivaraRede, select, false))
        return;
    // Set after the query is open, because the range is the number of rows it returned. The
    // position given at the end of each turn is counted against it.
    hub.panels().setRepairRowRange(customers.recordCount());
    db::Query found;
    // The lookup is asked again for every value, so repeats inside one run are caught: the first
    // customer in "Centro" causes the insert, and the second finds the row it made. For the same
    // reason a later run adds only names that are new since then.
    for (customers.first(); !customers.eof(); customers.next()) {
        // Read as text because it is joined to the where clause below without quotes. Each
        // `select` passed in must therefore include recno as well as all the names in `columns`.
        const QString recno = customers.fieldByName(u"recno"_s).asString();
        for (const QString& column : columns) {
            const QString value = customers.fieldByName(column).asString();
            if (value.isEmpty())
                continue;
            // Trimmed again after the strip, so that "Centro ;" gives the
            // same name as "Centro;".
            const QString clean = shell::TrimText(shell::StripSqlChars(shell::TrimText(value)));
            // This comes before the test for an empty result on purpose of order: " Centro;" is
            // saved back as "Centro", and a value of just ";" is saved back as an empty string
            // before it is skipped. Moving the empty test above would leave such a value in the
            // customer. Values that are already tidy cost no update.
            if (clean != value)
                hub.sql().ExecNetworkSql(u"update cliente set "_s + column + u"="_s + db::quote(clean) + u" where recno="_s
                                   + recno);
            // A value made only of removed characters names nothing.
            if (clean.isEmpty())
                continue;
            // The cleaned text is searched, not the typed one, so that customers with "Centro;"
            // and "Centro" share one row. The insert fills only `lookupColumn`; other columns of
            // the lookup table get no value.
            if (!hub.sql().LocateFields(found, hub.ZivaraRede, lookup, lookupColumn, clean, probe, QString()))
                hub.sql().ExecNetworkSql(u"insert into "_s + lookup + u" ("_s + lookupColumn + u") VALUES ("_s
                                   + db::quote(clean) + u")"_s);
            // Closed on every turn, whether or not a row was found, so the next column starts with
            // a free query.
            found.close();
        }
        // Reported once per customer, after all its columns, since the range counts rows and not
        // values.
        hub.panels().setRepairRowPosition(customers.recNo());
    }
    customers.close();
}

// Adds every branch of business in use by a customer to `atividad`, once.
void fillBranchesFromCustomers(shell::HubContext& hub)
{
    // The work table is an ordinary network table and not a TEMPORARY one, so it does not vanish
    // with the connection. It has to be dropped by hand at the end.
    const QString work = hub.sql().NewTempTableName();
    // A table left under the same name would make the create below fail, so it is removed first;
    // "if exists" covers the usual case of there being none.
    hub.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + work);
    // One row per distinct branch; a branch of blanks only equals ' '.
    hub.sql().ExecNetworkSql(u"create table "_s + work
                       + u" ENGINE=MyISAM select atividade from cliente where atividade<>' ' and atividade is not null "
                         u"group by atividade"_s);
    db::Query branches;
    db::Query found;
    // A failed open skips the loop but does not return, so that the drop at the end still runs.
    if (hub.sql().OpenQueryOnce(branches, hub.ZivaraRede, u"select * from "_s + work, false)) {
        for (branches.first(); !branches.eof(); branches.next()) {
            // The work table has a single column, hence field 0. The value is used as typed:
            // unlike the other lookups, this one neither cleans the text nor writes it back to the
            // customer.
            const QString branch = branches.field(0).asString();
            // The grouping removes repeats among the customers only. This lookup is still needed
            // for the branches that `atividad` already holds.
            if (!hub.sql().LocateFields(found, hub.ZivaraRede, u"atividad"_s, u"Atividade"_s, branch, u"recno"_s, QString()))
                hub.sql().ExecNetworkSql(u"insert into atividad (Atividade) VALUES ("_s + db::quote(branch) + u")"_s);
            found.close();
        }
    }
    // Closed before the drop, so that no result is still open on the table being removed.
    branches.close();
    hub.sql().ExecNetworkSqlQuietly(u"drop table "_s + work);
}

// Inserts the default rows when the table, probed on `probe`, has no row.
void seedWhenEmpty(BuildContext& ctx, const QString& probe, const QString& columns, const QList<QStringList>& rows)
{
    // The test is on the whole table and not row by row. If a user deletes some of the default
    // rows they stay deleted, but once the last row is gone the full list comes back the next time
    // this runs. `probe` is the column used for the test and should be one the table has.
    if (ctx.hub.sql().IsNetworkTableEmpty(ctx.def.table, probe, QString()))
        ctx.insertRows(columns, rows);
}

} // namespace

// Tables filled from `cliente` do so in their `after` step, which reads that table by its own
// name. Renaming a customer column used here means changing the select text and the column list
// together.
void registerPlaceTables(TableCatalog& catalog)
{
    catalog.add({.registryName = u"cep"_s,
                 .table = u"cep"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; cep varchar(9); TipoLogradouro varchar(10); Uf char(2); Cidade varchar(30); "
                            u"Bairro varchar(30); Logradouro varchar(60)"_s,
                 .indexes = {{u"cep"_s, u"cep"_s}, {u"bairro"_s, u"bairro"_s}}});

    catalog.add({.registryName = u"bairro"_s,
                 .table = u"bairro"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Bairro varchar(30)"_s,
                 .indexes = {{u"Bairro"_s, u"Bairro"_s}},
                 .after = [](BuildContext& ctx) {
                     // The where clause lets a customer through when any one of the three columns
                     // is filled, so the others may be empty and are skipped one by one. A
                     // customer with "Centro" for home and billing and nothing for business gives
                     // one row in `bairro`, because the second "Centro" finds the first.
                     fillLookupFromCustomers(ctx.hub,
                                             u"select recno,Bairro,BairroComercial,BairroCob from cliente "
                                             u"where bairro<>'' or BairroComercial<>'' or bairrocob<>''"_s,
                                             {u"Bairro"_s, u"BairroComercial"_s, u"BairroCob"_s}, u"bairro"_s, u"bairro"_s,
                                             u"bairro"_s);
                 }});

    catalog.add({.registryName = u"cidade"_s,
                 .table = u"cidade"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; cidade varchar(30); cidadecodigo varchar(10)"_s,
                 .indexes = {{u"cidade"_s, u"cidade"_s}, {u"cidadecodigo"_s, u"cidadecodigo"_s}},
                 .after = [](BuildContext& ctx) {
                     // Only the name is inserted, so a city found this way has no cidadecodigo
                     // until something else fills it.
                     fillLookupFromCustomers(ctx.hub, u"select recno,cidade from cliente where cidade<>''"_s, {u"cidade"_s},
                                             u"cidade"_s, u"cidade"_s, u"recno"_s);
                 }});

    catalog.add({.registryName = u"estado"_s,
                 .table = u"estado"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Codigo varchar(2); Descricao varchar(40); IcmsVenda double(8,2); "
                            u"IcmsCompra double(8,2); IcmsSubstituicao double(8,2); MargemLucroPresumida double(8,2); "
                            u"Mva double(10,4)"_s,
                 .indexes = {{u"Codigo"_s, u"Primary"_s}, {u"EstadoDescricao"_s, u"Descricao"_s}},
                 // The 27 states, Fernando de Noronha and abroad.
                 .after = [](BuildContext& ctx) {
                     // Values follow the order of the column text: code, name, sales rate,
                     // purchase rate. The row for SP thus gets IcmsVenda 12 and IcmsCompra 7.
                     // Sales is 12 except for BA and TO with 17, and purchase is 0 except for SP
                     // and GO with 7. The substitution, presumed margin and Mva columns are not
                     // seeded. Changing a rate here affects only tables that are still empty,
                     // never one already in use.
                     seedWhenEmpty(ctx, u"codigo"_s, u"codigo,descricao,IcmsVenda,IcmsCompra"_s,
                                   {{u"AM"_s, u"AMAZONAS"_s, u"12"_s, u"0"_s},
                                    {u"PA"_s, u"PARÁ"_s, u"12"_s, u"0"_s},
                                    {u"AC"_s, u"ACRE"_s, u"12"_s, u"0"_s},
                                    {u"RO"_s, u"RONDÔNIA"_s, u"12"_s, u"0"_s},
                                    {u"RR"_s, u"RORAIMA"_s, u"12"_s, u"0"_s},
                                    {u"AP"_s, u"AMAPÁ"_s, u"12"_s, u"0"_s},
                                    {u"MA"_s, u"MARANHÃO"_s, u"12"_s, u"0"_s},
                                    {u"PI"_s, u"PIAUÍ"_s, u"12"_s, u"0"_s},
                                    {u"CE"_s, u"CEARÁ"_s, u"12"_s, u"0"_s},
                                    {u"RN"_s, u"RIO GRANDE DO NORTE"_s, u"12"_s, u"0"_s},
                                    {u"PB"_s, u"PARAÍBA"_s, u"12"_s, u"0"_s},
                                    {u"PE"_s, u"PERNAMBUCO"_s, u"12"_s, u"0"_s},
                                    {u"AL"_s, u"ALAGOAS"_s, u"12"_s, u"0"_s},
                                    {u"FN"_s, u"FERNANDO DE NORONHA"_s, u"12"_s, u"0"_s},
                                    {u"SE"_s, u"SERGIPE"_s, u"12"_s, u"0"_s},
                                    {u"BA"_s, u"BAHIA"_s, u"17"_s, u"0"_s},
                                    {u"TO"_s, u"TOCANTINS"_s, u"17"_s, u"0"_s},
                                    {u"RJ"_s, u"RIO DE JANEIRO"_s, u"12"_s, u"0"_s},
                                    {u"SP"_s, u"SÃO PAULO"_s, u"12"_s, u"7"_s},
                                    {u"MG"_s, u"MINAS GERAIS"_s, u"12"_s, u"0"_s},
                                    {u"ES"_s, u"ESPÍRITO SANTO"_s, u"12"_s, u"0"_s},
                                    {u"PR"_s, u"PARANÁ"_s, u"12"_s, u"0"_s},
                                    {u"SC"_s, u"SANTA CATARINA"_s, u"12"_s, u"0"_s},
                                    {u"RS"_s, u"RIO GRANDE DO SUL"_s, u"12"_s, u"0"_s},
                                    {u"DF"_s, u"DISTRITO FEDERAL"_s, u"12"_s, u"0"_s},
                                    {u"GO"_s, u"GOIÁS"_s, u"12"_s, u"7"_s},
                                    {u"MT"_s, u"MATO GROSSO"_s, u"12"_s, u"0"_s},
                                    {u"MS"_s, u"MATO GROSSO DO SUL"_s, u"12"_s, u"0"_s},
                                    {u"EX"_s, u"EXTERIOR"_s, u"12"_s, u"0"_s}});
                 }});

    // Payment forms; the till's payment block names its slots 2 to 12
    // after them.
    catalog.add({.registryName = u"formapag"_s,
                 .table = u"formapag"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Descricao varchar(30); Administracao double(6,2); desconto double(6,2); "
                            u"acrescimo double(6,2); Tarifa double(8,2); Dias int; ClienteConta varchar(20); "
                            u"CodigoFormaPagamento varchar(20); TefRedeCartao varchar(20); MaxDias int; "
                            u"PercentualPreco double(8,2); valorcontemplado double(16,2); qtdediv int; p1 .. p6 int; "
                            u"Avista varchar(1); Promocao varchar(1); Revenda varchar(1); PromocaoRevenda varchar(1); "
                            u"ExibirInternet varchar(1); Comissao double(8,2)"_s,
                 .indexes = {{u"Descricao"_s, u"Primary"_s}},
                 .after = [](BuildContext& ctx) {
                     // The four values are name, administration, tariff and days. DINHEIRO is zero
                     // throughout, while the third row has administration 3.5, tariff 0 and 30
                     // days. Decimals are written with a point because they go into SQL. The
                     // columns not listed, such as MaxDias, p1 to p6 and Avista, get no value
                     // here.
                     seedWhenEmpty(ctx, u"descricao"_s, u"descricao,administracao,tarifa,dias"_s,
                                   {{u"DINHEIRO"_s, u"0"_s, u"0"_s, u"0"_s},
                                    {u"CHEQUE"_s, u"0"_s, u"0"_s, u"0"_s},
                                    {u"VISA"_s, u"3.5"_s, u"0"_s, u"30"_s},
                                    {u"CREDICARD"_s, u"4"_s, u"0"_s, u"30"_s},
                                    {u"TROCA"_s, u"0"_s, u"0"_s, u"0"_s},
                                    {u"AMERICAN"_s, u"3"_s, u"0"_s, u"30"_s},
                                    {u"DINNER"_s, u"4"_s, u"0"_s, u"30"_s},
                                    {u"BOLETO"_s, u"0"_s, u"0"_s, u"0"_s},
                                    {u"MASTERCARDD"_s, u"4"_s, u"0"_s, u"30"_s},
                                    {u"VISA ELETRON"_s, u"3.5"_s, u"0"_s, u"30"_s},
                                    {u"HIPERCARD"_s, u"4"_s, u"0"_s, u"30"_s},
                                    {u"TICKET ELETRONICO"_s, u"0"_s, u"0"_s, u"0"_s}});
                 }});

    // Branches of business; filled from the customers after the structure step.
    catalog.add({.registryName = u"atividad"_s,
                 .table = u"atividad"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Atividade varchar(20)"_s,
                 .after = [](BuildContext& ctx) { fillBranchesFromCustomers(ctx.hub); }});

    // How customers learned of the firm.
    catalog.add({.registryName = u"ciente"_s,
                 .table = u"ciente"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Descricao varchar(20)"_s,
                 .after = [](BuildContext& ctx) {
                     // Probe and column text differ only in case, which MySQL ignores in column
                     // names, so both mean the same column. With one column named, each inner list
                     // holds one value.
                     seedWhenEmpty(ctx, u"Descricao"_s, u"descricao"_s,
                                   {{u"JORNAL"_s}, {u"OUTDOOR"_s}, {u"REVISTA"_s}, {u"AMIGO"_s}, {u"BUSDOOR"_s},
                                    {u"FOLDER"_s}, {u"CONGRESSO"_s}});
                 }});

    // Referrers and their commission.
    catalog.add({.registryName = u"indica"_s,
                 .table = u"indica"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Indicacao varchar(60); Comissao double(16,4); Telefone varchar(40); "
                            u"Email varchar(60); Aniversario varchar(5); ContaDeposito varchar(50)"_s});
}

} // namespace data
