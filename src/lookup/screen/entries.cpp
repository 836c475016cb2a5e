/*
 * Holds the fixed table that describes the lookup screens, one row per entry name, and the search
 * that finds a row by that name. A row ties the entry to its dataset, table name and title, and
 * adds only the settings in which the screen departs from the defaults: permissions, sort order,
 * flags, extra fields, memos or a filter page. entryDefs builds the table on its first call and
 * hands out the same vector from then on. entryDef walks that vector and returns a pointer into
 * it, so both functions share one read-only set of rows and need no setup call beforehand.
 */
#include "lookup/screen/entries.h"

namespace lookup::internal {

namespace {

// These four aliases stand in an offers list wherever a row has no permission name of its own. The
// list is positional, and the rows with names show the order: delete, insert, print, change, as in
// cepexcluir, cepincluir, N, cepalterar. A value moved by one slot still compiles but governs a
// different action.
constexpr const char* E = kEveryone;
// Mostly fills the third slot, print, as in {E, E, N, E}. Writing it in all four slots, as
// EditarImpFiscal does, differs from leaving offers out: a row without offers, such as
// EditarMargem, takes whatever default EntryDef gives the member.
constexpr const char* N = kNobody;
// Used by two rows only. EditarPrioridade has {S, E, N, S}, so delete and change take this value
// while insert takes E; EditarFeriado has {S, S, N, S}, which puts insert under it as well.
constexpr const char* S = kSupervisor;
// Appears only in the print slot, in EditarTipoImp and EditarPontoOco, whose other three slots
// name their own permissions. It is a separate constant from N, so swapping one for the other
// changes what the row asks for.
constexpr const char* U = kUnchanged;

} // namespace

// Returns the whole table by const reference, so callers share one copy and cannot alter it. Short
// rows are written positionally: entry, dataset, nomeTabela, title, param, mode, offers, then the
// sort field, which is why an empty string often holds the mode place just to reach offers. Longer
// rows use designated initialisers, which C++ accepts only in the order the members are declared.
// One row cannot mix the two styles, so giving a positional row a named member means rewriting the
// whole row.
const std::vector<EntryDef>& entryDefs()
{
    // Being a function-local static, the vector is built once, on the first call, and the language
    // makes that safe when several threads arrive together. Some members work in pairs:
    // secondTitle appears only beside ChosenTitle or ByCountry, and an empty title only with
    // Param::Title, in the three EditarExtra rows. Filtro and filterPage are independent:
    // EditarKitPrima has the flag without a page, EditarCep a page without the flag. A complement
    // string lists field names split by commas and slashes; adjacent literals are joined with
    // nothing between them, so each piece must keep its trailing separator or two names fuse into
    // one.
    static const std::vector<EntryDef> defs = {
        // Finance
        {"EditarPriSec", "PriSec", "PriSec", "Centro Resultado x Plano de Contas", Param::None, "",
         {"CprExcluirPriSec", "CprIncluirPriSec", "CprImprimirPriSec", "CprAlterarPriSec"}},
        {"EditarRateio", "Rateio", "rateio", "Rateio de Plano de Contas", Param::None, "",
         {"excluirrateio", "incluirrateio", "imprimirrateio", "alterarrateio"}},
        {"EditarCustoPrincipal", "Ccustop", "ccustop", "Centro de Resultado", Param::Mode, "",
         {"CprExcluirCPrincipal", "CprIncluirCPrincipal", "CprImprimirCPrincipal", "CprAlterarcPrincipal"}},
        {"EditarCustoSecundario", "CcustoS", "ccustos", "Plano de Contas", Param::Mode, "",
         {"CprExcluirCSecundario", "CprIncluirCSecundario", "CprImprimirCSecundario", "CprAlterarcSecundario"}},
        {.entry = "EditarBanco", .dataset = "Banco", .nomeTabela = "Banco", .title = "Bancos",
         .offers = {"CprExcluirBanco", "CprIncluirBanco", "CprImprimirBanco", "CprAlterarBanco"},
         .memos = {{"Observação para Boleto", "instrucao"}}, .detailHeight = 20},
        {.entry = "EditarContaCorrente", .dataset = "Conta", .nomeTabela = "Conta", .title = "Conta Corrente",
         .param = Param::Account, .offers = {"CprExcluirConta", "CprIncluirConta", "CprImprimirConta", "CprAlterarConta"},
         .flags = ef::Maximised | ef::FirstPage,
         .complement = "nomecedente,tipoconta,codigocedente,digitocodigocedente,especie,aceite,cip/carteira,"
                       "carteiraprotesto,diasprotesto,jurosmora,multa,carteiraprotestocodigo,convenio,cpfcnpj/"
                       "sacadoravalista,empresaavalista,convenioprotesto,nossonumero,nossonumeroprotesto,numerolote"},
        {.entry = "EditarFormaPag", .dataset = "FormaPag", .nomeTabela = "formapag", .title = "Forma de Pagamento",
         .param = Param::Mode,
         .offers = {"CprExcluirFPagamento", "CprIncluirFPagamento", "CprImprimirFPagamento", "CprAlterarFPagamento"},
         .flags = ef::ChosenTitle, .secondTitle = "Forma de Pagamento ( Tabela )"},
        {.entry = "EditarBordero", .dataset = "Bordero", .nomeTabela = "bordero", .title = "Borderô de Recebimentos Parcelados",
         .filterPage = "PgBordero"},
        {"EditarTabelaOcorrencia", "TabOco", "TabOco", "Tabela de Ocorrência de Cobrança"},
        {.entry = "EditarDolar", .dataset = "Dolar", .nomeTabela = "Dolar", .title = "Dolar Diário",
         .offers = {"DolarExcluir", "DolarIncluir", "DolarImprimir", "DolarAlterar"}, .flags = ef::DollarLabels},
        {"EditarMargem", "Margem", "Margem", "Margem de Lucro para Comissão"},
        // Places, customers and parties
        {.entry = "EditarEstado", .dataset = "Estado", .nomeTabela = "Estado", .title = "Estados Brasileiros",
         .flags = ef::ByCountry, .secondTitle = "Províncias Angolanas"},
        {"EditarCidade", "Cidade", "cidade", "Cidades", Param::Mode},
        {"EditarBairro", "Bairro", "bairro", "Bairro", Param::Mode, "", {"bairroexcluir", "bairroincluir", N, "bairroalterar"}},
        {.entry = "EditarCep", .dataset = "Cep", .nomeTabela = "cep", .title = "CEP - Mostrado apenas os primeiros",
         .param = Param::Mode, .offers = {"cepexcluir", "cepincluir", N, "cepalterar"}, .filterPage = "PgCep"},
        {"EditarLogradouro", "Logradouro", "logradouro", "Logradouro", Param::Mode, "",
         {"logradouroexcluir", "logradouroincluir", N, "logradouroalterar"}},
        {"EditarCivil", "Civil", "civil", "Tabela de Estado Civil", Param::Mode},
        {"EditarTipoCli", "TipoCli", "TipoCli", "Tipo de Cliente", Param::Mode, "",
         {"tipocliexcluir", "tipocliincluir", N, "tipoclialterar"}},
        {"EditarOrigemIndicacao", "Ciente", "ciente", "Origem da Indicação", Param::Mode, "",
         {"origemindicacaoexcluir", "origemindicacaoincluir", N, "origemindicacaoalterar"}},
        {.entry = "EditarIndica", .dataset = "Indica", .nomeTabela = "indica", .title = "Quem está Indicando",
         .param = Param::Mode, .offers = {"indicacaoexcluir", "indicacaoincluir", "indicacaoimprimir", "indicacaoalterar"},
         .filterPage = "PgBordero"},
        {"EditarAtividad", "Atividad", "Atividad", "Atividade de Cliente", Param::Mode},
        {"EditarFuncao", "Funcao", "Funcao", "Tabela de Funçoes", Param::Mode},
        {.entry = "EditarSetor", .dataset = "Setor", .nomeTabela = "setor", .title = "Tabela de Setor / Departamento",
         .param = Param::Mode,
         .offers = {"tabelassetorexcluir", "tabelassetorincluir", "tabelassetorimprimir", "tabelassetoralterar"},
         .flags = ef::SetorRight, .rich = {"Funções / Competência", "funcoes"}},
        {"EditarSituacao", "Situacao", "Situacao", "Tabela de Situação", Param::None, "",
         {"situacaosecundariaexcluir", "situacaosecundariaincluir", N, "situacaosecundariaalterar"}},
        {"EditarClienteDesconto", "CliDesc", "clidesc", "Tabela de Desconto Especial por Cliente"},
        {"EditarTransportadora", "Transpor", "transpor", "Tabela de Transportadora", Param::None, "M", {E, E, N, E}},
        // Stock and fiscal
        {.entry = "EditarGrupo", .dataset = "Grupo", .nomeTabela = "Grupo", .title = "Grupo de Estoque",
         .param = Param::Mode, .offers = {"grupoexcluir", "grupoincluir", "grupoimprimir", "grupoalterar"},
         .flags = ef::Picture | ef::GroupIcons},
        {.entry = "EditarSubGrupo", .dataset = "SubGrupo", .nomeTabela = "SubGrupo", .title = "Sub-Grupo de Estoque",
         .param = Param::Mode, .offers = {"subgrupoexcluir", "subgrupoincluir", "subgrupoimprimir", "subgrupoalterar"},
         .flags = ef::Picture},
        {"EditarGruSub", "GruSub", "grusub", "Grupo x SubGrupo de Estoque", Param::Mode, "",
         {"grusubexcluir", "grusubincluir", "grusubimprimir", "grusubalterar"}},
        {"EditarUnidade", "Unidade", "Unidade", "Unidade de Estoque", Param::Mode, "",
         {"excluirunidade", "incluirunidade", "imprimirunidade", "alterarunidade"}},
        {.entry = "EditarTributo", .dataset = "Tributo", .nomeTabela = "Tributo", .title = "Situação Tributária",
         .param = Param::Mode, .offers = {E, E, N, N}, .flags = ef::ChosenTitle,
         .secondTitle = "Situação Tributária (Tabela Local)"},
        {"EditarNatureza", "Natureza", "Natureza", "Natureza da Operação", Param::Mode, "", {E, E, E, E}, "codigo"},
        {.entry = "EditarKit", .dataset = "Kit", .nomeTabela = "Kit", .title = "Kit de Produtos",
         .offers = {"excluirkit", "incluirkit", "imprimirkit", "alterarkit"}, .flags = ef::Filtro | ef::Pickups,
         .filterPage = "PgKit"},
        {.entry = "EditarKitPrima", .dataset = "KitPrima", .nomeTabela = "kitprima", .title = "Kit de Matéria Prima",
         .order = "codigoproduto", .flags = ef::Filtro | ef::Clonar},
        {"EditarExtra1", "Extra1", "Extra1", "", Param::Title, "M"},
        {"EditarExtra2", "Extra2", "Extra2", "", Param::Title, "M"},
        {"EditarExtra3", "Extra3", "Extra3", "", Param::Title, "M"},
        {.entry = "EditarPrecos", .dataset = "Precos", .nomeTabela = "precos",
         .title = "Tabela de Precos com Alteracoes do Estoque para Filiais", .offers = {N, N, E, N}, .flags = ef::Captura},
        {.entry = "EditarSint60A", .dataset = "Sint60A", .nomeTabela = "sint60a", .title = "Arquivo Sintegra Tipo 60 A",
         .flags = ef::Filtro | ef::Maximised | ef::BuildPage | ef::FirstPage,
         .complement = "imp5,imp7,imp12,imp13,imp17,imp18,imp19,imp25,imp27/impsubs,ImpIsento,ImpNaoIncidente,"
                       "ImpDesconto,ImpISS,ImpCancelamento/PrimeiroCupom,UltimoCupom,ContadorZ/ContadorReinicio,"
                       "VendaBruta,TotalizadorGeral",
         .filterPage = "PgSintegra"},
        {"EditarImpFiscal", "ImpFiscal", "impfiscal", "Tabela de Impressoras Fiscais", Param::None, "", {N, N, N, N}},
        {.entry = "EditarIntervencao", .dataset = "Intervencao", .nomeTabela = "intervencao",
         .title = "Intervenção de Impressora Fiscal",
         .offers = {"intervencaoexcluir", "intervencaoincluir", "intervencaoimprimir", "intervencaoalterar"},
         .flags = ef::Filtro, .filterPage = "PgIntervencao"},
        // Counter, restaurant, fuel and workshop
        {.entry = "EditarUsuarios", .dataset = "Usuario", .nomeTabela = "Usuario", .title = "Usuários Ativos no Sistema",
         .mode = "M", .offers = {E, N, N, N}, .flags = ef::Usuarios},
        {.entry = "EditarEnvelope", .dataset = "Envelope", .nomeTabela = "envelope",
         .title = "Controle de Numeração de Envelope",
         .offers = {"caixaenvelopeexcluir", "caixaenvelopeincluir", N, "caixaenvelopealterar"}, .flags = ef::GeraNumero},
        {.entry = "EditarMesas", .dataset = "Mesas", .nomeTabela = "Mesas", .title = "Mesas",
         .offers = {"MesaExcluir", "MesaIncluir", "MesaImprimir", "MesaAlterar"}, .flags = ef::BuildPage,
         .complement = "ultimopedido,abertura"},
        {"EditarObsCoz", "ObsCoz", "obscoz", "Observação para a Cozinha", Param::None, "",
         {"cozinhaexcluir", "cozinhaincluir", N, "cozinhaalterar"}, "codigo"},
        {.entry = "EditarTermPreConta", .dataset = "TermPreConta", .nomeTabela = "termpreconta",
         .title = "Terminais com impressora de Pré-conta",
         .offers = {"TermPreContaExcluir", "TermPreContaIncluir", N, "TermPreContaAlterar"},
         .flags = ef::BuildPage | ef::Printers},
        {.entry = "EditarBomba", .dataset = "Bomba", .nomeTabela = "bomba", .title = "Bicos da Pista",
         .offers = {"BicoExcluir", "BicoIncluir", "BicoImprimir", "BicoAlterar"}, .flags = ef::BuildPage,
         .complement = "encerranteinicial,encerrantefinal,marcalitros"},
        {"EditarTipoSer", "TipoSer", "TipoSer", "Tabela de Situação", Param::Mode, "",
         {"tiposervicoexcluir", "tiposervicoincluir", "tiposervicoimprimir", "tiposervicoalterar"}},
        // Production and car film
        {"EditarAtividade", "ProdAtiv", "prodativ", "Tabela de Atividade de Produção", Param::Mode, "",
         {"tabelaprocessoexcluir", "tabelaprocessoincluir", "tabelaprocessoimprimir", "tabelaprocessoalterar"}},
        {.entry = "EditarTipoImp", .dataset = "TipoImp", .nomeTabela = "tipoimp", .title = "Tabela de Tipo de Impressão",
         .offers = {"tabelaimpressaoexcluir", "tabelaimpressaoincluir", U, "tabelaimpressaoalterar"},
         .memos = {{"Observação que deve Impressir no Rodape da Ordem de Producao", "observacao"}}},
        {"EditarTabOcor", "TabOcor", "tabocor", "Tabela de Ocorrência", Param::None, "",
         {"tabelaocorrenciaexcluir", "tabelaocorrenciaincluir", N, "tabelaocorrenciaalterar"}, "ocorrencia"},
        {"EditarOperador", "Operador", "operador", "Tabela de Operador de Processos", Param::None, "",
         {"tabelaoperadorexcluir", "tabelaoperadorincluir", N, "tabelaoperadoralterar"}, "operador"},
        {"EditarDestino", "Destino", "destino", "Tabela de Destino de Produção", Param::None, "",
         {"tabeladestinoexcluir", "tabeladestinoincluir", N, "tabeladestinoalterar"}, "destino"},
        {"EditarMaquina", "Maquina", "maquina", "Tabela de Máquinas", Param::None, "",
         {"tabelamaquinaexcluir", "tabelamaquinaincluir", N, "tabelamaquinaalterar"}, "maquina"},
        {"EditarCarro", "Carro", "carro", "Tabela de Tipo de Carro", Param::None, "",
         {"telmoracarroexcluir", "telmoracarroincluir", N, "telmoracarroalterar"}, "carro"},
        {"EditarTipVidro", "TipVidro", "tipvidro", "Tabela de Tipo de Vidro", Param::None, "",
         {"telmoratipovidroexcluir", "telmoratipovidroincluir", N, "telmoratipovidroalterar"}, "vidro"},
        {.entry = "EditarVidro", .dataset = "Vidro", .nomeTabela = "vidro", .title = "Tabela Carro x Vidro",
         .offers = {"telmoracarrovidroexcluir", "telmoracarrovidroincluir", N, "telmoracarrovidroalterar"},
         .order = "carro", .flags = ef::Filtro, .filterPage = "PgCarroVidro"},
        // Video rental, activities, time clock and others
        {"EditarPromocao", "Promocao", "promocao", "Tabela de Promoção de Locação", Param::None, "",
         {"cinelarpromocaoexcluir", "cinelarpromocaoincluir", "cinelarpromocaoimprimir", "cinelarpromocaoalterar"}},
        {"EditarCategoria", "Categoria", "categoria", "Categoria dos Filmes", Param::Mode, "", {E, E, N, E}},
        {.entry = "EditarIcAtividade", .dataset = "IcAtividade", .nomeTabela = "icatividade",
         .title = "Tabela de Atividades do Durediv",
         .offers = {"duredivatividadeexcluir", "duredivatividadeincluir", N, "duredivatividadealterar"},
         .memos = {{"Descrição da Atividade", "descricaoatividade"}, {"Encaminhar Acompanhamento", "Acompanhamento"}}},
        {.entry = "EditarAssunto", .dataset = "Assunto", .nomeTabela = "assunto", .title = "Assunto do Durediv",
         .param = Param::Subject,
         .offers = {"duredivassuntoexcluir", "duredivassuntoincluir", N, "duredivassuntoalterar"},
         .flags = ef::Filtro | ef::Maximised | ef::BuildPage, .rich = {"Descrição do Assunto", "descricao"},
         .filterPage = "PgAssunto"},
        {"EditarPrioridade", "Priori", "Priori", "Tipo de Prioridade", Param::None, "", {S, E, N, S}, "prioridade"},
        {.entry = "EditarSinaloAlerta", .dataset = "SinaloAlerta", .nomeTabela = "sinaloalerta",
         .title = "Sinalo Alerta de Atividade",
         .offers = {"sinaloalertaexcluir", "sinaloalertaincluir", "sinaloalertaimprimir", "sinaloalertaalterar"},
         .memos = {{"Descrição do Comando SQL", "sintaxe"}, {"Acompanhamento", "Acompanhamento"},
                   {"Mensagem Padrão", "MensagemPadrao"}}},
        {.entry = "EditarPontoOco", .dataset = "PontoOco", .nomeTabela = "pontooco",
         .title = "Ocorrência de Registro de Frequência",
         .offers = {"pontoeletronicoocorrenciaexcluir", "pontoeletronicoocorrenciaincluir", U,
                    "pontoeletronicoocorrenciaalterar"},
         .memos = {{"Descrição da Ocorrência", "objetivo"}}},
        {"EditarFeriado", "Feriado", "feriado", "Tabela de Feríados", Param::None, "", {S, S, N, S}},
        {.entry = "EditarAgendaHistorico", .dataset = "AgnHst", .nomeTabela = "agnhst",
         .title = "Arquivo de Histórico de Agendamentos", .offers = {N, N, E, N}, .flags = ef::ReadOnlyHistory},
    };
    // The reference, and any pointer to a row, stays valid until static objects are destroyed at
    // program exit, because nothing adds, removes or moves rows after construction.
    return defs;
}

// Finds the row for an entry name by comparing it with each row in turn, ignoring case:
// "editarvidro" and "EDITARVIDRO" both give the row whose dataset is Vidro. The whole name has to
// match, so "EditarKit" never lands on EditarKitPrima, and EditarAtividad and EditarAtividade
// remain two different screens. The result points into the shared table; the caller must not
// delete it and may keep it while the program runs.
const EntryDef* entryDef(const QString& entry)
{
    // The loop variable has to be a reference, since its address is returned; a copy by value
    // would leave the caller with a pointer to an object that dies with the iteration. The scan
    // stops at the first match, so a new row whose name differs from an earlier one only in case
    // could not be reached. Entry names are plain ASCII, which makes the Latin-1 view exact and
    // spares a QString per row; the titles contain accented letters, so the same wrapper would not
    // suit them if the source is UTF-8.
    for (const EntryDef& d : entryDefs())
        if (entry.compare(QLatin1String(d.entry), Qt::CaseInsensitive) == 0)
            return &d;
    // Reached when no row has the name, and also for an empty or null QString, because every row
    // has a non-empty entry. Callers have to test for nullptr before reading any member.
    return nullptr;
}

} // namespace lookup::internal
