// Table definitions: suppliers, salespeople, resellers and workers.
#include "data/tabledef.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/cfg.h"
#include "shell/routines/staffpasswords.h"

namespace data {

using namespace Qt::StringLiterals;

namespace {

// The weekly shift times of a salesperson or employee: for each weekday,
// Monday first, the entry and exit of the first and of the second shift.
QString shiftColumns()
{
    QStringList out;
    for (const char16_t* day : {u"Seg", u"Ter", u"Qua", u"Qui", u"Sex", u"Sab", u"Dom"})
        for (const char16_t* part : {u"Entradaturnoum", u"Saidaturnoum", u"Entradaturnodois", u"Saidaturnodois"})
            out << QString::fromUtf16(day) + QString::fromUtf16(part) + u" time"_s;
    return out.join(u"; "_s);
}

} // namespace

void registerSupplierTables(TableCatalog& catalog)
{
    // The supplier register; suppliers are referenced by Fantasia.
    catalog.add({.registryName = u"fornec"_s,
                 .table = u"fornec"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Fantasia varchar(60); Nome varchar(60); Empresa varchar(15); Contato varchar(20); "
                            u"TipoCli varchar(10); Historico blob; CPF varchar(14); CGC varchar(20); "
                            u"InscricaoEstadual varchar(20); inatividade date; Fundacao date; Endereco varchar(60); "
                            u"Bairro varchar(30); Cidade varchar(30); UF varchar(2); Estado varchar(40); CEP varchar(12); "
                            u"FoneResidencial varchar(30); FoneComercial varchar(30); Fax varchar(20); Email varchar(60); "
                            u"ClienteDesde date; Atividade varchar(20); DiasPagar1 .. DiasPagar6 int; Desconto double(8,2); "
                            u"ccustop varchar(30); ccustos varchar(30); DadosBancarios varchar(40)"_s,
                 .indexes = {{u"cliente"_s, u"Fantasia"_s}, {u"Nome"_s, u"Nome"_s}},
                 // One sample supplier in a register that has none.
                 .after = [](BuildContext& ctx) {
                     if (!ctx.hub.sql().IsNetworkTableEmpty(u"fornec"_s, u"Fantasia"_s, QString()))
                         return;
                     ctx.insertRows(u"fantasia,nome,Contato,TipoCli,cidade,UF,Estado"_s,
                                    {{u"FORNECEDOR"_s, u"FORNECEDOR PADRÃO"_s, QString(), u"BOM"_s, u"SÃO PAULO"_s, u"SP"_s,
                                      u"SÃO PAULO"_s}});
                 }});

    // People at a supplier; Registro is the supplier's record number.
    catalog.add({.registryName = u"forneccontato"_s,
                 .table = u"forneccontato"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Registro int; Cargo varchar(30); Contato varchar(50); Aniversario varchar(5); "
                            u"Telefone varchar(30); Email varchar(60); Endereco varchar(60); Bairro varchar(30); "
                            u"Cep varchar(12); msg char(1)"_s});

    // Salespeople and employees; referenced by Nome.
    catalog.add({.registryName = u"vendedor"_s,
                 .table = u"vendedor"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); Nome varchar(40); Apelido varchar(15); Percentual double(6,2); "
                            u"ValorFixo double(10,2); Email varchar(60); Identidade varchar(20); CPF varchar(14); "
                            u"Ctps varchar(19); Endereco varchar(60); Bairro varchar(30); Zona varchar(20); CEP varchar(12); "
                            u"FoneResidencial varchar(40); FoneComercial varchar(40); admissao date; Cidade varchar(30); "
                            u"Estado varchar(40); Aniversario date; Historico varchar(60); Tipo varchar(20); "
                            u"Saldo double(16,4); Credito double(16,4); Cliente varchar(60); Codigo varchar(4); "
                            u"senha varchar(200); dadosbancarios varchar(40); demissao date; DataPeriodico date; "
                            u"SituacaoSaude varchar(20); Salario double(16,4); Foto longblob; Setor varchar(30); "
                            u"perfil blob; FeriasInicio date; FeriasFim date; ExibirAgendaVisita varchar(1); "
                            u"RegistraPontoEletronico varchar(1); "_s
                     + shiftColumns() + u"; observacao text"_s,
                 .indexes = {{u"recno"_s, u"Primary"_s}, {u"Nome"_s, u"Nome"_s}},
                 // A salesperson and a waiter in a table that has nobody,
                 // of the workstation's company (none on a new install), so
                 // that the counter finds them; the kinds typed in the
                 // register go to the functions.
                 .after = [](BuildContext& ctx) {
                     if (ctx.hub.sql().IsNetworkTableEmpty(u"vendedor"_s, u"recno"_s, QString())) {
                         const QString columns =
                             u"nome,apelido,percentual,Email,cidade,estado,tipo,situacaosaude,empresa"_s;
                         QString company = shell::cfg::get(ctx.hub.settings, shell::cfg::EmpresaPadrao).trimmed();
                         if (company.isNull())
                             company = QStringLiteral("");  // written as '', never null
                         ctx.insertRows(columns, {{u"VENDEDOR"_s, u"VENDEDOR"_s, u"2"_s, QString(), u"SÃO PAULO"_s,
                                                   u"SÃO PAULO"_s, u"VENDEDOR"_s, u"NORMAL"_s, company}});
                         ctx.insertRows(columns, {{u"GARÇOM"_s, u"GARÇOM"_s, u"2"_s, QString(), u"SÃO PAULO"_s,
                                                   u"SÃO PAULO"_s, u"GARÇOM"_s, u"NORMAL"_s, company}});
                     }
                     fillFunctionsFromStaff(ctx);
                     // Passwords of older versions, kept as typed, become
                     // their hashes.
                     shell::HashClearStaffPasswords(ctx.connection());
                 }});

    // The "Rotinas de Trabalho" lists of a vendedor row (Registro).
    for (const QString& name : {u"vendedoratividade"_s, u"vendedorrotina"_s})
        catalog.add({.registryName = name,
                     .table = name,
                     .selector = u"Rede"_s,
                     .columns = u"Recno int; Registro int; NomeAtividade varchar(70)"_s});

    // Resellers, found and ordered by Fantasia.
    catalog.add({.registryName = u"revenda"_s,
                 .table = u"revenda"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); Fantasia varchar(60); RazaoSocial varchar(60); "
                            u"Percentual double(5,2); Email varchar(60); homepage varchar(100); Identidade varchar(20); "
                            u"CGC varchar(20); CPF varchar(14); InscricaoEstadual varchar(20); InscricaoMunicipal varchar(20); "
                            u"Endereco varchar(60); Bairro varchar(30); CEP varchar(12); FoneResidencial varchar(40); "
                            u"FoneComercial varchar(40); Celular varchar(40); Voip varchar(40); UF varchar(2); Fax varchar(20); "
                            u"admissao date; demissao date; Pais varchar(30); Cidade varchar(30); Estado varchar(40); "
                            u"Aniversario date; Historico varchar(60); Profissao varchar(20); Saldo double(16,4); "
                            u"Login varchar(20); senha varchar(10); Foto longblob; Setor varchar(30); perfil blob; "
                            u"FeriasInicio date; FeriasFim date; ExibirAgendaVisita varchar(1); Contacorrente varchar(100); "
                            u"Credito double(16,4); ordem int; Graduacao int; diasmaximodebito double(16,4); "
                            u"Atividade varchar(20); Contato varchar(20); FaturaRevenda char(1)"_s,
                 .indexes = {{u"recno"_s, u"Primary"_s}}});

    // The members of the labour-union module.
    catalog.add({.registryName = u"trabalhador"_s,
                 .table = u"trabalhador"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Nome varchar(60); Companhia varchar(60); Sede varchar(15); Historico blob; "
                            u"Identidade varchar(20); CPF varchar(14); Nascimento date; Endereco varchar(60); "
                            u"Referencia varchar(50); Bairro varchar(30); Cidade varchar(30); UF varchar(2); Estado varchar(40); "
                            u"CEP varchar(12); Ctps varchar(19); FoneResidencial varchar(40); FoneComercial varchar(40); "
                            u"EnderecoComercial varchar(60); ComplementoComercial varchar(50); BairroComercial varchar(30); "
                            u"CEPComercial varchar(12); CidadeComercial varchar(30); Fax varchar(20); Email varchar(60); "
                            u"Sexo varchar(1); Foto longblob; Funcao varchar(20); Salario double(16,2); "
                            u"ContribuicaoSindical double(16,2); CargoCipa varchar(20); Admissao date; Demissao date; "
                            u"taxa varchar(1)"_s,
                 .indexes = {{u"trabalhador"_s, u"nome"_s}}});
}

} // namespace data
