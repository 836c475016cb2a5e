/*
 * Describes the filter panel as data and turns typed text into SQL conditions. One list defines
 * the pages with their fields, the other gives each table its page, the conditions built from its
 * fields, the window title and some flags. The panel builds its tabs from the first list; when a
 * filter runs, it takes the table's rule and passes each field's text to filterCondition, which
 * answers with a condition or an empty string. Field names are the only link between the lists and
 * the widgets, so a name has to be spelled alike in both. Both lists are built on first use and
 * stay unchanged, so pointers into them remain valid.
 */
#include "lookup/screen/filters.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include <QDate>

namespace lookup::internal {

// Each entry gives the object name of the page, its caption and its fields; a true after a field's
// label marks a date and gives the edit a date mask. A page with shared set has no fields of its
// own and shows the company and period fields of the panel. Field names must be unique over all
// pages, because the panel searches for them by name without regard to the page.
const std::vector<FilterPageDef>& filterPages()
{
    static const std::vector<FilterPageDef> pages = {
        {"PgTrabalhador", "Trabalhador",
         {{"FtTrabNome", "Nome"}, {"FtTrabSede", "Sede"}, {"FtTrabEmpresa", "Empresa"}, {"FtTrabCidade", "Cidade"},
          {"FtTrabCpf", "CPF"}, {"FtTrabIdentidade", "Identidade"}, {"FtTrabFuncao", "Função"}, {"FtTrabCargoCipa", "Cargo Cipa"}}},
        {"PgHomologacao", "Homologação",
         {{"FtHomSede", "Sede"}, {"FtHomTrabalhador", "Trabalhador"}, {"FtHomAssistente", "Assistente"},
          {"FtHomData", "Data", true}, {"FtHomEmpresa", "Empresa"}, {"FtHomTipo", "Tipo"}, {"FtHomFuncao", "Função"},
          {"FtHomLocal", "Local"}, {"FtHomSituacao", "Situação"}}},
        {.page = "PgSintegra", .caption = "Sintegra", .shared = true},
        {"PgPerfil", "Perfil", {{"FtPerfil", "Perfil"}}},
        {"PgCep", "CEP",
         {{"FtCep", "CEP"}, {"FtCepUf", "UF"}, {"FtCepCidade", "Cidade"}, {"FtCepBairro", "Bairro"},
          {"FtCepLogradouro", "Logradouro"}}},
        {.page = "PgBordero", .caption = "Borderô", .shared = true},
        {"PgGeraNumero", "Gerar Numeração", {{"EdInicial", "Inicial"}, {"EdFinal", "Final"}}},
        {"PgCorreio", "Corrêio", {{"FtCorreioCliente", "Cliente"}, {"FtCorreioUsuario", "Usuário"}}},
        {"PgKit", "Kit", {{"FtKitCodigo", "Código do Kit"}, {"FtKitDescricao", "Descrição do Kit"}}},
        {"PgCarroVidro", "Carro x Vidro", {{"FtCarro", "Carro"}}},
        {"PgIntervencao", "Intervenção",
         {{"FtIntEprom", "Eprom"}, {"FtIntNumero", "Número"}, {"FtIntSerie", "Série"}, {"FtIntCliente", "Cliente"},
          {"FtIntTecnico", "Técnico Responsável"}, {"FtIntExecutor", "Técnico Executor"}, {"FtIntLacre", "Lacre"}}},
        {"PgJuridico", "Jurídico",
         {{"FtJurSede", "Sede"}, {"FtJurTrabalhador", "Trabalhador"}, {"FtJurEmpresa", "Empresa"},
          {"FtJurAdvogado", "Advogado"}, {"FtJurLocal", "Local"}, {"FtJurSituacao", "Situação"},
          {"FtJurInicio", "Data Inicio", true}, {"FtJurFim", "Data Fim", true}}},
        {"PgBase", "Base de Atuação",
         {{"FtBaseSede", "Sede"}, {"FtBaseCidade", "Cidade"}, {"FtBaseRodovia", "Rodovia"}, {"FtBaseObservacao", "Observacao"}}},
        {"PgProcesso", "Processo",
         {{"FtProSede", "Sede"}, {"FtProTrabalhador", "Trabalhador"}, {"FtProEmpresa", "Empresa"},
          {"FtProAdvogado", "Advogado"}, {"FtProLocal", "Local"}, {"FtProAndamento", "Andamento"}}},
        {"PgTriagem", "Triagem",
         {{"FtTriSede", "Sede"}, {"FtTriTrabalhador", "Trabalhador"}, {"FtTriEmpresa", "Empresa"}, {"FtTriTipo", "Tipo"},
          {"FtTriAtendente", "Atendente"}, {"FtTriData", "Data", true}, {"FtTriCidade", "Cidade"}}},
        {"PgLicitacao", "Licitacao",
         {{"FtLicOrgao", "Orgão"}, {"FtLicEmpresa", "Empresa"}, {"FtLicLocalObra", "Local da Obra"},
          {"FtLicCategoria", "Categoria"}, {"FtLicSubSede", "Sub Sede"}, {"FtLicSituacao", "Situação"},
          {"FtLicData", "Data", true}, {"FtLicFinalizado", "Finalizado", true}}},
        {"PgDocumento", "Documento", {}},
        {"PgSecretaria", "Secretária Geral",
         {{"FtDocSede", "Sede"}, {"FtDocSetor", "Setor"}, {"FtDocTipo", "Tipo"}, {"FtDocEmpresa", "Empresa"},
          {"FtDocModelo", "Modelo"}, {"FtDocData", "Data", true}, {"FtDocConclusao", "Conclusão", true}}},
        {"PgVersao", "Versão", {{"FtVersao", "Versao"}}},
        {"PgCipa", "Cipa",
         {{"FtCipaSede", "Sede"}, {"FtCipaTrabalhador", "Trabalhador"}, {"FtCipaEmpresa", "Empresa"},
          {"FtCipaCargo", "Cargo"}, {"FtCipaInicio", "Início Mandato", true}, {"FtCipaFim", "Fim Mandato", true}}},
        {"PgCombustivel", "Controle de Combustível",
         {{"FtViaSede", "Sede"}, {"FtViaData", "Data", true}, {"FtViaDestino", "Destino"},
          {"FtViaFuncionario", "Funcionário"}, {"FtViaVeiculo", "Veículo"}}},
        {"PgBeneficio", "Beneficio",
         {{"FtBenSede", "Sede"}, {"FtBenTrabalhador", "Trabalhador"}, {"FtBenEmpresa", "Empresa"}}},
        {"PgDespesa", "Despesa",
         {{"FtDesSede", "Sede"}, {"FtDesNome", "Nome"}, {"FtDesEmpresa", "Empresa"}, {"FtDesData", "Data", true},
          {"FtDesTipo", "Tipo"}, {"FtDesDescricao", "Descrição"}}},
        {"PgDsst", "DSST",
         {{"FtDsstSede", "Sede"}, {"FtDsstEmpresa", "Empresa"}, {"FtDsstTipo", "Tipo"},
          {"FtDsstResponsavel", "Responsável"}, {"FtDsstData", "Data", true}, {"FtDsstTrabalhador", "Trabalhador"},
          {"FtDsstAtendente", "Atendente"}, {"FtDsstLocal", "Local da Obra"}}},
        {"PgAssunto", "Assunto", {{"FtAssunto", "Assunto Título"}, {"FtAssuntoDescritiva", "Assunto Descritiva"}}},
    };
    return pages;
}

// Finds a page definition without regard to letter case, or gives null. The panel also searches
// for the page widget by the same name, and that search is exact, so rules should keep the
// spelling used in filterPages.
const FilterPageDef* filterPage(const QString& page)
{
    for (const FilterPageDef& p : filterPages())
        if (page.compare(QLatin1String(p.page), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Each rule holds the table, its page, the conditions as field and column, the start of the window
// title and the flags. The title is completed with the row count, as in " Tabela de Kit - 12
// Registro(s)". Labels and columns often differ: "Empresa" filters companhia in trabalhador, and
// "Trabalhador" filters autor in sindicatoprocesso. Column names go into the SQL as they stand, so
// they must come from this list and never from typed text.
const std::vector<FilterRule>& filterRules()
{
    using C = Cond;
    static const std::vector<FilterRule> rules = {
        {"assunto", "PgAssunto", {{"FtAssunto", "assunto"}}, " Assunto do Durediv - "},
        {"sindicatodsst", "PgDsst",
         {{"FtDsstSede", "sede"}, {"FtDsstEmpresa", "empresa"}, {"FtDsstTipo", "tipo"}, {"FtDsstResponsavel", "responsavel"},
          {"FtDsstData", "data", C::Date}, {"FtDsstTrabalhador", "trabalhador"}, {"FtDsstAtendente", "atendente"},
          {"FtDsstLocal", "local"}},
         " Acompanhamento de DSST - "},
        {"sindicatodespesa", "PgDespesa",
         {{"FtDesSede", "sede"}, {"FtDesNome", "nome"}, {"FtDesEmpresa", "empresa"}, {"FtDesData", "data", C::Date},
          {"FtDesTipo", "tipo"}, {"FtDesDescricao", "descricao"}},
         " Despesas - "},
        {"sindicatobeneficio", "PgBeneficio",
         {{"FtBenSede", "sede"}, {"FtBenTrabalhador", "trabalhador"}, {"FtBenEmpresa", "empresa"}}, " Beneficio - "},
        {"sindicatoviagem", "PgCombustivel",
         {{"FtViaSede", "sede"}, {"FtViaData", "data", C::Date}, {"FtViaDestino", "destino"},
          {"FtViaFuncionario", "funcionario"}, {"FtViaVeiculo", "veiculo"}},
         " Roteiro de Viagem - "},
        {"versao", "PgVersao", {{"FtVersao", "versao"}}, "Versão de Sistema - "},
        {"sindicatodocumento", "PgSecretaria",
         {{"FtDocSede", "sede"}, {"FtDocSetor", "setor"}, {"FtDocTipo", "tipo"}, {"FtDocEmpresa", "empresa"},
          {"FtDocModelo", "modelo"}, {"FtDocData", "data", C::Date}, {"FtDocConclusao", "conclusao", C::DayRange}},
         " Secretária Geral - "},
        {"sindicatocipa", "PgCipa",
         {{"FtCipaSede", "sede"}, {"FtCipaTrabalhador", "trabalhador"}, {"FtCipaEmpresa", "empresa"},
          {"FtCipaCargo", "cargo"}, {"FtCipaInicio", "mandato", C::Date}, {"FtCipaFim", "fimmandato", C::Date}},
         " Membros da Cipa - "},
        {"sindicatohomologacao", "PgHomologacao",
         {{"FtHomSede", "sede"}, {"FtHomTrabalhador", "trabalhador"}, {"FtHomAssistente", "atendente"},
          {"FtHomData", "Data", C::Date}, {"FtHomEmpresa", "empresa"}, {"FtHomTipo", "tipo"}, {"FtHomFuncao", "funcao"},
          {"FtHomLocal", "local"}, {"FtHomSituacao", "situacao"}},
         " Homologação - "},
        {"sindicatolicitacao", "PgLicitacao",
         {{"FtLicOrgao", "orgao"}, {"FtLicEmpresa", "empresa"}, {"FtLicLocalObra", "localobra"},
          {"FtLicCategoria", "categoria"}, {"FtLicSubSede", "subsede"}, {"FtLicSituacao", "situacao"},
          {"FtLicData", "data", C::Date}, {"FtLicFinalizado", "finalizado", C::Date}},
         " Licitação - "},
        {"trabalhador", "PgTrabalhador",
         {{"FtTrabNome", "nome"}, {"FtTrabSede", "sede"}, {"FtTrabEmpresa", "companhia"}, {"FtTrabCidade", "cidade"},
          {"FtTrabCpf", "cpf"}, {"FtTrabIdentidade", "identidade"}, {"FtTrabFuncao", "funcao"},
          {"FtTrabCargoCipa", "cargocipa"}},
         " Trabalhadores Sindicalizado - "},
        {"sindicatotriagem", "PgTriagem",
         {{"FtTriSede", "sede"}, {"FtTriTrabalhador", "trabalhador"}, {"FtTriEmpresa", "empresa"}, {"FtTriTipo", "tipo"},
          {"FtTriAtendente", "atendente"}},
         " Acompanhamento Triagem - "},
        {"sindicatobase", "PgBase",
         {{"FtBaseSede", "sede"}, {"FtBaseCidade", "cidade"}, {"FtBaseRodovia", "rodovia"},
          {"FtBaseObservacao", "observacao"}},
         " Base de Atuação - "},
        {"sindicatojuridico", "PgJuridico",
         {{"FtJurSede", "sede"}, {"FtJurTrabalhador", "trabalhador"}, {"FtJurEmpresa", "empresa"},
          {"FtJurAdvogado", "advogado"}, {"FtJurLocal", "local"}, {"FtJurSituacao", "situacao"}},
         " Acompanhamento Juridico - "},
        {"sindicatoprocesso", "PgProcesso",
         {{"FtProSede", "sede"}, {"FtProTrabalhador", "autor"}, {"FtProEmpresa", "empresa"}, {"FtProAdvogado", "advogado"},
          {"FtProLocal", "local"}, {"FtProAndamento", "andamento"}},
         " Acompanhamento de Processo - "},
        {"intervencao", "PgIntervencao",
         {{"FtIntEprom", "EpromEtiqueta"}, {"FtIntNumero", "numero"}, {"FtIntSerie", "placa"}, {"FtIntCliente", "cliente"},
          {"FtIntTecnico", "tecnico"}, {"FtIntExecutor", "tecnicoexecutor"},
          {"FtIntLacre", "numero1,numero2,numero3,numero4,numero5,numero6", C::AnyPrefix}},
         " Intervenção de Impressora Fiscal - ", ff::Quiet},
        {"correio", "PgCorreio", {{"FtCorreioCliente", "fantasia"}, {"FtCorreioUsuario", "usuario"}},
         " Controle de Correspondência - ", ff::Quiet | ff::NeedsCondition | ff::Mail},
        {"cep", "PgCep",
         {{"FtCep", "cep"}, {"FtCepUf", "uf", C::Exact}, {"FtCepCidade", "Cidade"}, {"FtCepBairro", "Bairro"},
          {"FtCepLogradouro", "Logradouro"}},
         " Tabela de CEP - ", ff::Quiet},
        {"kit", "PgKit", {{"FtKitCodigo", "KitCodigo"}, {"FtKitDescricao", "Descricao"}}, " Tabela de Kit - ", ff::Quiet},
        {"indica", "PgBordero", {{"EdEmpresa", "Indicacao"}}, "", ff::Quiet | ff::TitlesOnly},
        {"kitprima", "PgPerfil", {{"FtPerfil", "CodigoProduto", C::Exact}}, " Kit de Matéria Prima - ",
         ff::Quiet | ff::NoOrder},
        {"sint60a", "PgSintegra",
         {{"EdEmpresa", "Empresa"}, {"EdInicio", "emissao", C::DateFrom}, {"EdFim", "emissao", C::DateTo}},
         "Arquivo Sintegra Tipo 60 A - ", ff::Quiet | ff::NeedsCondition},
    };
    return rules;
}

// Gives the first rule of a table, letter case ignored, so a second rule for the same table would
// never be reached. Null means that the table has no filter: FiltroClick then opens nothing.
const FilterRule* filterRuleFor(const QString& table)
{
    for (const FilterRule& r : filterRules())
        if (table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

namespace {

// A date typed as "dd/mm/yyyy", or nothing when its day is not above 0.
QDate typedDate(const QString& text)
{
    // The first two characters are taken as the day. "00/05/2024" gives 0 and so a null date,
    // which filterCondition treats like a blank field.
    if (shell::ParseIntegerText(text.left(2)) <= 0)
        return {};
    QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        // A two-digit year is of this century up to 49, else of the last, as
        // the data layer reads one ("03/04/90" is a birthday of 1990).
        d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yy"));
        // Qt reads a two-digit year as 19yy, so the shift is made here: "03/04/24" is first read
        // as 1924 and becomes 2024, "49" becomes 2049, and "50" stays 1950. Four-digit years never
        // come this way, because the first format has already accepted them; a typed 1930 stays
        // 1930.
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    // Text with a day above 0 that is no real date, such as "31/02/2024", gives the first day of
    // year 1 instead of a null date. The difference matters to the caller: null drops the
    // condition, while this date keeps it, so with "=" a mistyped date does not bring every row as
    // a blank field would.
    return d.isValid() ? d : QDate(1, 1, 1);
}

// Builds a "starts with" condition: nome and "Jo" give nome like 'Jo%'. The percent sign is added
// after the escaping, so it keeps its meaning as a wildcard, and the quotes are written here,
// whereas the exact comparison gets them from db::quote.
QString like(const QString& column, const QString& text)
{
    return column + QStringLiteral(" like '") + db::likeEscape(text) + QStringLiteral("%'");
}

} // namespace

// Turns one field's text into one SQL condition without "where" or "and"; the caller joins the
// results. An empty string means no condition and must be left out of the join. The text is
// expected without surrounding blanks, as SigaFiltrarClick trims it; a text of blanks alone would
// otherwise count as typed.
QString filterCondition(const FilterCond& cond, const QString& text)
{
    const QString column = QString::fromUtf8(cond.column);
    switch (cond.cond) {
    case Cond::Prefix:
        return text.isEmpty() ? QString() : like(column, text);
    case Cond::Exact:
        return text.isEmpty() ? QString() : column + QLatin1Char('=') + db::quote(text);
    // One text is tried against several columns, listed with commas and no blanks between. For the
    // seal field "77" gives (numero1 like '77%' or numero2 like '77%' and so on up to numero6).
    // The parentheses are needed because "and" binds tighter than "or": without them the other
    // conditions would apply to one of the columns only.
    case Cond::AnyPrefix: {
        if (text.isEmpty())
            return {};
        QStringList any;
        for (const QString& c : column.split(QLatin1Char(',')))
            any << like(c, text);
        return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    case Cond::Date:
    case Cond::DateFrom:
    case Cond::DateTo:
    case Cond::DayRange: {
        // The dates have no test for empty text of their own, since typedDate decides when a field
        // counts as blank.
        const QDate d = typedDate(text);
        if (d.isNull())
            return {};
        // Covers one whole day of a column that may hold a time. For 05/03/2024 the range runs
        // from 5 March at 00:00, included, to 6 March at 00:00, excluded, so a row of 5 March at
        // 14:30 is found, which a comparison with the bare date by "=" would miss.
        if (cond.cond == Cond::DayRange)
            return column + QStringLiteral(">=") + db::sqlDateTime(QDateTime(d, QTime(0, 0))) + QStringLiteral(" and ")
                   + column + QStringLiteral("<") + db::sqlDateTime(QDateTime(d.addDays(1), QTime(0, 0)));
        // DateFrom and DateTo each give one bound, and a rule makes a period by naming the same
        // column twice, as sint60a does with emissao. Both bounds include the typed date, and when
        // only one is filled in the period stays open on the other side.
        const char* op = cond.cond == Cond::DateFrom ? ">=" : cond.cond == Cond::DateTo ? "<=" : "=";
        return column + QLatin1String(op) + db::sqlDate(d);
    }
    }
    // Reached only for a kind that the switch does not list; it then adds no condition.
    return {};
}

} // namespace lookup::internal
