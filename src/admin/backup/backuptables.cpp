// The tables a backup offers, in the panel's order, and the lines of the
// monthly audit logs.
#include "admin/backup/backuparq.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include <algorithm>

namespace admin::internal {

namespace {

// A row of the list below, turned into a display line by lineText and read back by
// parseCatalogueLine, so the text of a row also decides the values the rest of the panel gets. Row
// order matters twice: it is the order of the catalogue, and when several rows share a table name
// the first one lends its description to a schema table that lives in the other place.
struct Item {
    // Plain ASCII, in capitals here. The parser lowers it, which is what lets it match the
    // lower-case names that schemaTables gives.
    const char* table;
    // Three characters, short ones filled with a trailing space ("Cx ", "Rh "). It must not
    // contain " - ", because tableCatalogue splits the area from the description at the first one.
    const char* area;
    // UTF-8 text with accents. It must not hold a bracket, a parenthesis or an "@", which the
    // parser searches for as marks. The word "Site" in it is not just wording: it sets the site
    // flag of the parsed line, as in "Site Tópicos", so rewording such a row changes which
    // database it counts for.
    const char* description;
    // 'R' or 'L', written after the "@" of the line.
    char location;
    // When true, the line ends in "<C>". The parser sets no field from it, so afterwards it is
    // found only in the line's text.
    bool c;
};

// The tables' areas and descriptions, in the panel's order, with those of
// older versions and of the site's database that the schema no longer
// builds. Every table the schema defines is offered whether it is here or
// not (see tableCatalogue); one that is not comes after these, by its name.
const Item items[] = {
    {"BENSDET", "Fin", "Bens Patrimoniais Detalhe", 'R', false},
    {"BENS", "Fin", "Bens Patrimoniais", 'R', false},
    {"BORDERO", "Fin", "Borderô", 'R', false},
    {"OCORREUHST", "Hst", "Ocorrências Histórico", 'R', false},
    {"OCORREU", "Ger", "Ocorrências", 'R', false},
    {"TABOCO", "Ger", "Tabela de Ocorrências", 'R', false},
    {"APURADODET", "Cx ", "Apurado Detalhe", 'R', false},
    {"APURADOMAEDET", "Cx ", "Apurado Mãe Detalhe", 'R', false},
    {"APURADOMAE", "Cx ", "Apurado Mãe", 'R', false},
    {"APURADO", "Cx ", "Apurado", 'R', false},
    {"ITTRANS", "Cx ", "Itens em Trânsito", 'R', false},
    {"ENVELOPE", "Cx ", "Envelopes", 'R', false},
    {"CAIXA", "Cx ", "Caixa", 'R', false},
    {"TRANSITO", "Cx ", "Trânsito", 'R', false},
    {"DOMINGO", "Ger", "Agenda Domingo", 'R', false},
    {"QUARTA", "Ger", "Agenda Quarta", 'R', false},
    {"QUINTA", "Ger", "Agenda Quinta", 'R', false},
    {"SABADO", "Ger", "Agenda Sábado", 'R', false},
    {"SEGUNDA", "Ger", "Agenda Segunda", 'R', false},
    {"SEXTA", "Ger", "Agenda Sexta", 'R', false},
    {"TERCA", "Ger", "Agenda Terça", 'R', false},
    {"DENTISTA", "Den", "Dentistas", 'R', false},
    {"ESPDENTE", "Den", "Especialidades", 'R', false},
    {"RADIOGDT", "Den", "Radiografias Detalhe", 'R', false},
    {"MOTIVO", "Den", "Motivos", 'R', false},
    {"RADIOG", "Den", "Radiografias", 'R', false},
    {"PERIODON", "Den", "Periodonto", 'R', false},
    {"ANOMALIA", "Den", "Anomalias", 'R', false},
    {"ORGAODT", "Den", "Órgãos Dentais", 'R', false},
    {"OUTROS", "Den", "Outros", 'R', false},
    {"PROCEDE", "Den", "Procedimentos", 'R', false},
    {"PERIAPIC", "Den", "Periapical", 'R', false},
    {"CONVENIO", "Den", "Convênios", 'R', false},
    {"FOTORAD", "Den", "Fotos", 'R', false},
    {"BIBLIA", "Ger", "Bíblia", 'R', false},
    {"ATA", "Ger", "Atas", 'R', false},
    {"ZORURAD", "Ger", "Novidades", 'R', false},
    {"BUGS", "Ger", "Ocorrências do Sistema", 'R', false},
    {"DAZIVID", "Ger", "Cadastro do Sistema", 'R', false},
    {"PROJETOOCORRENCIA", "Ger", "Projetos Ocorrências", 'R', false},
    {"PROJETOETAPA", "Ger", "Projetos Etapas", 'R', false},
    {"PROJETO", "Ger", "Projetos", 'R', false},
    {"CURSOAUDIO", "Ger", "Cursos Áudio", 'R', false},
    {"CURSO", "Ger", "Cursos", 'R', false},
    {"AJUSTE", "Est", "Ajuste de Estoque", 'L', false},
    {"PRECOS", "Est", "Preços", 'R', false},
    {"CONFIGCARNE", "Fin", "Configuração de Carnê", 'L', true},
    {"CONFIGNF", "Est", "Configuração de Nota Fiscal Produtos", 'L', true},
    {"CONFIGNSF", "Est", "Configuração de Nota Fiscal Serviços Fatura", 'L', true},
    {"CONFIGNS", "Est", "Configuração de Nota Fiscal Serviços", 'L', true},
    {"DANFE", "Est", "Danfe", 'R', false},
    {"NATUREZA", "Est", "Natureza de Operação", 'R', false},
    {"SERIE", "Est", "Séries", 'R', false},
    {"OS", "Est", "Ordem de Serviço", 'R', false},
    {"OSDET", "Est", "Ordem de Serviço Detalhe", 'R', false},
    {"ESTOQUE", "Est", "Produtos + Serviços + Matéria Prima Cadastro", 'R', false},
    {"VENDEDORCOM", "Est", "Comissões de Funcionários", 'R', false},
    {"COTACAO", "Est", "Cotações", 'R', false},
    {"GRUPO", "Est", "Grupos", 'R', false},
    {"GRUSUB", "Est", "Grupo x Subgrupo", 'R', false},
    {"KIT", "Est", "Kits", 'R', false},
    {"SERIECP", "Est", "Séries de Compra", 'R', false},
    {"SERIEVN", "Est", "Séries de Venda", 'R', false},
    {"SUBGRUPO", "Est", "Subgrupos", 'R', false},
    {"EXTRA1", "Est", "Extra 1", 'R', false},
    {"EXTRA2", "Est", "Extra 2", 'R', false},
    {"EXTRA3", "Est", "Extra 3", 'R', false},
    {"SINT60A", "Est", "Sintegra 60A", 'R', false},
    {"TRANSPOR", "Est", "Transportadoras", 'R', false},
    {"TRIBUTO", "Est", "Tributos", 'R', false},
    {"UNIDADE", "Est", "Unidades", 'R', false},
    {"VALIDADE", "Est", "Validades", 'R', false},
    {"VENDA", "Est", "Venda + Compra + Pedido...", 'R', false},
    {"VENDADET", "Est", "Venda + Compra + Pedido... Detalhe", 'R', false},
    {"VIDRO", "Est", "Vidros", 'R', false},
    {"CARRO", "Est", "Carros", 'R', false},
    {"TIPVIDRO", "Est", "Tipos de Vidro", 'R', false},
    {"BANCO", "Fin", "Bancos", 'R', false},
    {"PRISEC", "Fin", "Contas Primárias e Secundárias", 'R', false},
    {"CCUSTOP", "Fin", "Centros de Custo Principais", 'R', false},
    {"CONFIGDP", "Fin", "Configuração de Duplicatas", 'L', false},
    {"CONTA", "Fin", "Contas", 'R', false},
    {"RECPAG", "Fin", "Contas a Pagar e Receber", 'R', false},
    {"DOLAR", "Fin", "Dólar", 'R', false},
    {"FORMAPAG", "Fin", "Formas de Pagamento", 'R', false},
    {"CCUSTOS", "Fin", "Centros de Custo", 'R', false},
    {"RATEIO", "Fin", "Rateios", 'R', false},
    {"CONVERSAHST", "Hst", "Conversas Histórico", 'R', false},
    {"CONVERSA", "Ger", "Conversas", 'R', false},
    {"LEMBRETEHST", "Hst", "Lembretes Histórico", 'R', false},
    {"LEMBRETE", "Ger", "Lembretes", 'R', false},
    {"CLICONT", "Ger", "Contatos de Clientes", 'R', false},
    {"CORREIO", "Ger", "Correio", 'R', false},
    {"SOFTWARE", "Ger", "Softwares", 'R', false},
    {"MODULO", "Ger", "Site Módulos", 'R', false},
    {"NOVIDADE", "Ger", "Site Novidades", 'R', false},
    {"TOPICO", "Ger", "Site Tópicos", 'R', false},
    {"UTIL", "Ger", "Site Utilitários", 'R', false},
    {"VERSAO", "Ger", "Site Versões", 'R', false},
    {"HOMOLOGADA", "Ger", "Site Homologadas", 'R', false},
    {"DICAS", "Ger", "Dicas", 'R', false},
    {"SENHAGR", "Ger", "Grupos de Senhas", 'R', false},
    {"ATIVIDAD", "Ger", "Atividades", 'R', false},
    {"BAIRRO", "Ger", "Bairros", 'R', false},
    {"CEP", "Ger", "Cep", 'R', false},
    {"CIDADE", "Ger", "Cidades", 'R', false},
    {"CLIENTE", "Ger", "Clientes", 'R', false},
    {"CONFIGGR", "Ger", "Configuração Global", 'R', false},
    {"CONFIGGRL", "Ger", "Configuração Local Todos os Módulos", 'L', false},
    {"EMPRESA", "Ger", "Empresas", 'R', false},
    {"VISIEMP", "Ger", "Visitas a Empresas", 'R', false},
    {"ESTADO", "Ger", "Estados", 'R', false},
    {"FORNECCONTATO", "Ger", "Contatos de Fornecedores", 'R', false},
    {"FORNEC", "Ger", "Fornecedores", 'R', false},
    {"VENDEDORROTINA", "Ger", "Rotinas de Funcionários", 'R', false},
    {"VENDEDORATIVIDADE", "Ger", "Atividades de Funcionários", 'R', false},
    {"VENDEDOR", "Ger", "Funcionários", 'R', false},
    {"INDICA", "Ger", "Indicações", 'R', false},
    {"LOGRADOURO", "Ger", "Logradouros", 'R', false},
    {"MIGRATXT", "Ger", "Migração", 'R', false},
    {"PAIS", "Ger", "Países", 'R', false},
    {"PONTO", "Ger", "Ponto Eletrônico", 'R', false},
    {"PROCEDIMENTO", "Ger", "Procedimentos", 'R', false},
    {"REVENDA", "Ger", "Revendas", 'R', false},
    {"SETOR", "Ger", "Setores", 'R', false},
    {"FUNCAO", "Ger", "Funções", 'R', false},
    {"CIENTE", "Ger", "Ciente", 'R', false},
    {"SINCRONIZA", "Ger", "Sincronização", 'R', false},
    {"SITUACAO", "Ger", "Situações", 'R', false},
    {"AMIGOS", "Ger", "Amigos", 'R', false},
    {"TIPOCLI", "Ger", "Tipos de Cliente", 'R', false},
    {"TIPOSER", "Ger", "Tipos de Serviço", 'R', false},
    {"TRABALHADOR", "Ger", "Trabalhadores", 'R', false},
    {"USUARIO", "Ger", "Usuários", 'R', false},
    {"MESAS", "Ger", "Mesas", 'R', false},
    {"OBSCOZ", "Ger", "Observações da Cozinha", 'R', false},
    {"TERMPRECONTA", "Ger", "Termos de Pré-Conta", 'R', false},
    {"HSTCONTA", "Hst", "Contas Arquivadas", 'R', false},
    {"AGNHST", "Hst", "Agenda Histórico", 'R', false},
    {"HSTCOBRA", "Hst", "Cobranças Histórico", 'R', false},
    {"OSDETHST", "Hst", "Ordem de Serviço Detalhe Histórico", 'R', false},
    {"DETHST", "Hst", "Venda Detalhe Histórico", 'R', false},
    {"FOTORADHST", "Hst", "Fotos Histórico", 'R', false},
    {"CAIXAHST", "Hst", "Caixa Histórico", 'R', false},
    {"OSHST", "Hst", "Ordem de Serviço Histórico", 'R', false},
    {"RADIOGDTHST", "Hst", "Radiografias Detalhe Histórico", 'R', false},
    {"RADIOGHST", "Hst", "Radiografias Histórico", 'R', false},
    {"MOVIHST", "Hst", "Venda Histórico", 'R', false},
    {"AGENDA", "Ger", "Agenda", 'R', false},
    {"CLIMKT", "Ger", "Clientes Marketing", 'R', false},
    {"CLIPOT", "Ger", "Clientes Potenciais", 'R', false},
    {"CLISTDBY", "Ger", "Clientes em Espera", 'R', false},
    {"LIGACAO", "Ger", "Ligações", 'R', false},
    {"POSVENDAHST", "Hst", "Pós-Venda Histórico", 'R', false},
    {"POSVENDA", "Ger", "Pós-Venda", 'R', false},
    {"ESCVENDEDOR", "Ger", "Escala de Funcionários", 'R', false},
    {"INTERVENCAO", "Ger", "Intervenções", 'R', false},
    {"VEICULOS", "Ger", "Veículos", 'R', false},
    {"AFERE", "Pet", "Aferições", 'R', false},
    {"MOVDET", "Pet", "Movimento Detalhe", 'R', false},
    {"ENCERRATANQUE", "Pet", "Encerrantes de Tanque", 'R', false},
    {"ENCERRA", "Pet", "Encerrantes", 'R', false},
    {"MOVIMENT", "Pet", "Movimento", 'R', false},
    {"BOMBA", "Pet", "Bicos", 'R', false},
    {"PRECO", "Pet", "Preços de Combustível", 'R', false},
    {"TANQUE", "Pet", "Tanques", 'R', false},
    {"CAIXAPAF", "Cx ", "Caixa PAF", 'R', false},
    {"CAIXAPAF", "Cx ", "Caixa PAF", 'R', false},
    {"DAV", "Est", "Documento Auxiliar de Venda", 'R', false},
    {"DAVDET", "Est", "Documento Auxiliar de Venda Detalhe", 'R', false},
    {"PVDET", "Est", "Pré-Venda Detalhe", 'R', false},
    {"PV", "Est", "Pré-Venda", 'R', false},
    {"IMPFISCAL", "Cx ", "Impressoras Fiscais", 'R', false},
    {"MATPHST", "Hst", "Matéria Prima Histórico", 'R', false},
    {"PRODHST", "Hst", "Produção Histórico", 'R', false},
    {"PROCHST", "Hst", "Processos Histórico", 'R', false},
    {"PRODTHST", "Hst", "Produtos da Produção Histórico", 'R', false},
    {"KITPRIMA", "Pro", "Kit de Matéria Prima", 'R', false},
    {"MATPRIMA", "Pro", "Matéria Prima", 'R', false},
    {"PRODUCAO", "Pro", "Produção", 'R', false},
    {"PROCESSO", "Pro", "Processos", 'R', false},
    {"PRODUTOS", "Pro", "Produtos da Produção", 'R', false},
    {"DESTINO", "Pro", "Destinos", 'R', false},
    {"MAQUINA", "Pro", "Máquinas", 'R', false},
    {"TABOCOR", "Ger", "Tabela de Ocorrências", 'R', false},
    {"TIPOIMP", "Ger", "Tipos de Impressão", 'R', false},
    {"TITULO01", "Ger", "Título 01", 'R', false},
    {"TITULO02", "Ger", "Título 02", 'R', false},
    {"TITULO03", "Ger", "Título 03", 'R', false},
    {"TITULO04", "Ger", "Título 04", 'R', false},
    {"TITULO05", "Ger", "Título 05", 'R', false},
    {"TITULO06", "Ger", "Título 06", 'R', false},
    {"TITULO07", "Ger", "Título 07", 'R', false},
    {"TITULO08", "Ger", "Título 08", 'R', false},
    {"TITULO09", "Ger", "Título 09", 'R', false},
    {"TITULO10", "Ger", "Título 10", 'R', false},
    {"TITULO11", "Ger", "Título 11", 'R', false},
    {"TITULO12", "Ger", "Título 12", 'R', false},
    {"ASSUNTO", "Jur", "Assuntos", 'R', false},
    {"ANDAMHS", "Jur", "Andamentos Histórico", 'R', false},
    {"ANDAMAT", "Jur", "Andamentos", 'R', false},
    {"CONCLUID", "Jur", "Concluídos", 'R', false},
    {"ATENDCLI", "Ger", "Atendimento a Clientes", 'R', false},
    {"ICATIVIDADE", "Ger", "Atividades Internas", 'R', false},
    {"ICBUGOK", "Ger", "Ocorrências Resolvidas", 'R', false},
    {"ICBUG", "Ger", "Ocorrências Internas", 'R', false},
    {"ICEMAILENTREGUE", "Ger", "E-mails Entregues", 'R', false},
    {"ICEMAILV", "Ger", "E-mails Verificados", 'R', false},
    {"ICEMAILESTRANHO", "Ger", "E-mails Estranhos", 'R', false},
    {"ICEMAILREC", "Ger", "E-mails Recebidos", 'R', false},
    {"MALACLI", "Ger", "Mala Direta", 'R', false},
    {"PERFIL", "Ger", "Perfis", 'R', false},
    {"POCKETOF", "Ger", "Pocket", 'R', false},
    {"PRIORI", "Ger", "Prioridades", 'R', false},
    {"SELECAO", "Rh ", "Seleção", 'R', false},
    {"CURSOS", "Rh ", "Cursos", 'R', false},
    {"EMPREGO", "Rh ", "Empregos", 'R', false},
    {"CURSO", "Rh ", "Cursos do Candidato", 'R', false},
    {"CIVIL", "Rh ", "Estado Civil", 'R', false},
    {"INSTRUC", "Rh ", "Instrução", 'R', false},
    {"IDIOMA", "Rh ", "Idiomas", 'R', false},
    {"PROFISSA", "Rh ", "Profissões", 'R', false},
    {"SITSEL", "Rh ", "Situação da Seleção", 'R', false},
    {"HABILITA", "Rh ", "Habilitações", 'R', false},
    {"SINDICATOBENEFICIO", "Sin", "Benefícios", 'R', false},
    {"SINDICATOCIPA", "Sin", "Cipa", 'R', false},
    {"SINDICATODESPESA", "Sin", "Despesas", 'R', false},
    {"SINDICATODSST", "Sin", "DSST", 'R', false},
    {"SINDICATOHOMOLOGACAO", "Sin", "Homologações", 'R', false},
    {"SINDICATOJURIDICO", "Sin", "Jurídico", 'R', false},
    {"SINDICATOLICITACAO", "Sin", "Licitações", 'R', false},
    {"SINDICATOPROCESSO", "Sin", "Processos", 'R', false},
    {"SINDICATODSSTPRG", "Sin", "DSST Programas", 'R', false},
    {"SINDICATOTRIAGEM", "Sin", "Triagem", 'R', false},
    {"SINDICATOVIAGEM", "Sin", "Viagens", 'R', false},
    {"SINDICATOCOMUNICACAO", "Sin", "Comunicação", 'R', false},
    {"SINDICATODOCUMENTO", "Sin", "Documentos", 'R', false},
    {"CATEGORIA", "Ger", "Categorias", 'R', false},
    {"CREDITOS", "Ger", "Créditos", 'R', false},
    {"CLIDESC", "Ger", "Descontos de Clientes", 'R', false},
    {"FERIADO", "Ger", "Feriados", 'R', false},
    {"PROMOCAO", "Est", "Promoções", 'R', false},
    {"CONTADOR", "Ger", "Contadores de Documentos", 'R', false},
    {"CONTAT", "Ger", "Contatos de Empresas", 'R', false},
    {"EMAIL", "Ger", "E-mails", 'R', false},
    {"ESPERA", "Den", "Lista de Espera", 'R', false},
    {"PONTOOCO", "Ger", "Ocorrências do Ponto", 'R', false},
    {"MARGEM", "Est", "Margens de Comissão", 'R', false},
    {"TERMINALOF", "Cx ", "Terminais Off-Line", 'R', false},
    {"RELOC", "Den", "Ocorrências dos Dentes", 'R', false},
    {"RELDENTE", "Den", "Dentes", 'R', false},
    {"CONVENIOUS", "Den", "Índices dos Convênios", 'R', false},
    {"SINDICATOBASE", "Sin", "Bases", 'R', false},
    {"SINDICATOCALCULO", "Sin", "Cálculos", 'R', false},
    {"OPERADOR", "Pro", "Operadores", 'R', false},
    {"PRODATIV", "Pro", "Atividades da Produção", 'R', false},
    {"ICTAREFA", "Ger", "Tarefas Internas", 'R', false},
    {"ICEXECUTADO", "Ger", "Tarefas Executadas", 'R', false},
    {"MOVTANQUE", "Pet", "Movimento de Tanques", 'L', false},
    {"DADOSNF", "Est", "Dados da Nota Fiscal", 'L', false},
    {"EMPRESAFTP", "Ger", "Empresas FTP", 'L', false},
};

// Builds the one text format that parseCatalogueLine reads. Padding aligns the columns and never
// cuts: "(Est - Preços)" has 14 characters, so 46 spaces follow, "[PRECOS]" begins at position 60
// and "@R" at position 78. Longer parts push the rest to the right, which is harmless since the
// parser looks for the marks and not for the columns.
QString lineText(const QString& table, const QString& area, const QString& description, QChar location, bool c)
{
    // The area and the description are joined by " - " inside one pair of parentheses. The parser
    // returns them as a single string, and tableCatalogue relies on this separator to take them
    // apart again.
    QString text = QLatin1Char('(') + area + QStringLiteral(" - ") + description + QLatin1Char(')');
    // The width counts characters of the decoded QString, so an accented letter takes one column
    // and not its two UTF-8 bytes.
    text = text.leftJustified(60) + QLatin1Char('[') + table + QLatin1Char(']');
    // A table name of up to 16 letters leaves the "@" at position 78. SINDICATOBENEFICIO, with 18,
    // moves it to position 80.
    text = text.leftJustified(78) + QLatin1Char('@') + location;
    // Added after the location letter, so the character right behind the "@" stays the location.
    if (c)
        text += QStringLiteral("      <C>");
    return text;
}

// Decodes a row of the list for the function above.
QString lineText(const Item& i)
{
    // The area and description go through fromUtf8 because the rows hold accented text. Read as
    // Latin-1, each accented letter would become two wrong characters and upset the padding too.
    // The table names are ASCII, so Latin-1 is enough for them.
    return lineText(QLatin1String(i.table), QString::fromUtf8(i.area), QString::fromUtf8(i.description), QLatin1Char(i.location), i.c);
}

} // namespace

// Walks the registry once and keeps the first appearance of each (table, location) pair, so the
// result follows the registry's order. The names come out in lower case, the form in which
// catalogue lines hold theirs.
std::vector<std::pair<QString, QChar>> schemaTables()
{
    std::vector<std::pair<QString, QChar>> out;
    const data::TableCatalog& catalog = data::catalog();
    for (const QString& name : data::TGenericoDb::registryNames()) {
        const data::TableDef* def = catalog.definition(name);
        // A registry name without a definition is passed over, and that test must stay first
        // because the selector is read through the same pointer. Scratch tables are recognised in
        // two ways: by the "tmp\" prefix of the registry name, or by "tmp" anywhere in the
        // selector, in either case of letters. A lasting table whose selector contained those
        // letters would therefore be left out as well.
        if (!def || name.startsWith(QLatin1String("tmp\\")) || def->selector.contains(QLatin1String("tmp"), Qt::CaseInsensitive))
            continue;
        // The "loc\" prefix of the registry name alone decides the place; any other name counts as
        // a network table.
        const std::pair<QString, QChar> table{def->table.toLower(),
                                              name.startsWith(QLatin1String("loc\\")) ? QLatin1Char('L') : QLatin1Char('R')};
        // The whole pair is compared, not just the name. Two registry names leading to the same
        // network table give one entry, while a table defined both for the workstation and for the
        // network gives two, one 'L' and one 'R'.
        if (std::find(out.begin(), out.end(), table) == out.end())
            out.push_back(table);
    }
    return out;
}

// Reads the fields back by searching for their marks, each search on its own from the start of the
// text. A missing or unclosed mark leaves just its own field at the default: an empty description,
// an empty table, or 'R' for the location.
CatalogueLine parseCatalogueLine(const QString& text)
{
    CatalogueLine line;
    // The full text is kept as given, padding and any "<C>" included.
    line.text = text;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    // The search for the closing mark starts after the opening one, so a stray ")" earlier in the
    // text is not taken for it. Without an opening mark there is no search, and -1 makes the test
    // below fail.
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open + 1);
    // Takes what lies between the marks, at most 150 characters. For "(Est - Produtos)" the marks
    // are at 0 and 15, so 14 characters are copied from position 1: "Est - Produtos". The area
    // stays part of the description.
    if (open >= 0 && close > open)
        line.description = text.mid(open + 1, qMin<qsizetype>(close - open - 1, 150));
    const qsizetype b = text.indexOf(QLatin1Char('['));
    const qsizetype e = b < 0 ? -1 : text.indexOf(QLatin1Char(']'), b + 1);
    // At most 30 characters of the name are kept, then trimmed and lowered. The comparisons in
    // tableCatalogue depend on the lower case.
    if (b >= 0 && e > b)
        line.table = text.mid(b + 1, qMin<qsizetype>(e - b - 1, 30)).trimmed().toLower();
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // Only the single character behind the first "@" counts, raised to a capital. The length test
    // covers a text that ends in "@", where reading the next position would go past the end; that
    // text gets 'R', as does one without the mark.
    line.location = at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar(QLatin1Char('R'));
    // Looks in the whole line and minds the case. The table name stands there in capitals, so in
    // the lines built here a match can only come from the description.
    line.site = text.contains(QStringLiteral("Site"));
    return line;
}

// Builds the list on the first call and returns the same one afterwards, so references and
// pointers to its lines stay valid. The lines of the list above come first, in their order,
// followed by the schema's tables that were still lacking, in registry order.
const std::vector<CatalogueLine>& tableCatalogue()
{
    // The static is filled once, and the registry is consulted only then: a table registered after
    // the first call does not show up here.
    static const std::vector<CatalogueLine> lines = [] {
        std::vector<CatalogueLine> out;
        // Each row goes through its text form and back, so that listed tables and those added from
        // the schema obey the same parsing rules.
        for (const Item& i : items)
            out.push_back(parseCatalogueLine(lineText(i)));
        // Then every table the schema defines and the list above leaves out
        // (a workstation's twin of a network table by that table's
        // description): the backup takes what the program builds.
        for (const auto& entry : schemaTables()) {
            const QString& table = entry.first;
            const QChar location = entry.second;
            // Compares names alone, leaving the location aside. Both uses below need it: one adds
            // the location test, the other wants a namesake wherever it lives.
            const auto same = [&](const CatalogueLine& l) { return l.table == table; };
            // A table counts as present only if name and location both match. If the list has a
            // table as 'L' and the schema also defines it as 'R', the network one gets a line of
            // its own. Lines added in earlier turns of the loop are searched too.
            if (std::any_of(out.begin(), out.end(), [&](const CatalogueLine& l) { return same(l) && l.location == location; }))
                continue;
            // Reached when no line has this name in this location, so a hit here is the table's
            // twin in the other place. The first hit in list order is used.
            const auto described = std::find_if(out.begin(), out.end(), same);
            // The twin's description is split at its first " - ": "Est - Ajuste de Estoque" gives
            // "Est" and "Ajuste de Estoque", and any later " - " stays in the second part. A
            // padded area survives, since "Cx  - Caixa" yields "Cx " with its space. A table with
            // no twin gets the area "Ger" and its own name as description. The new line is
            // complete before push_back may move the vector's storage, so reading through the
            // iterator here is sound.
            out.push_back(parseCatalogueLine(described != out.end()
                                                 ? lineText(table.toUpper(), described->description.section(QStringLiteral(" - "), 0, 0),
                                                            described->description.section(QStringLiteral(" - "), 1), location, false)
                                                 : lineText(table.toUpper(), QStringLiteral("Ger"), table.toUpper(), location, false)));
        }
        return out;
    }();
    return lines;
}

// Returns 31 names, newest first. From 31 March 2024 they run from lg032024 through lg022024 down
// to lg092021.
QStringList monthlyLogTables(const QDate& reference)
{
    // One table per month, back over thirty months: steps of a calendar
    // month, so a short month is never stepped over and its log is kept.
    QStringList out;
    for (int k = 0; k <= 30; ++k) {
        // Counted from the reference each time. When the target month is shorter, QDate falls back
        // to its last day, so 31 March less one month is still in February.
        const QDate d = reference.addMonths(-k);
        // Month and year are filled with zeros to two and four digits, giving names of a fixed
        // eight characters. An invalid date has month and year 0 and would yield "lg000000" in
        // every turn.
        out << QStringLiteral("lg") + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'))
                + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    }
    return out;
}

// Joins two runs of 31 months. With a working date in March 2024 and a machine date in May 2024,
// the first run covers March 2024 back to September 2021; the second adds only lg052024 and
// lg042024, at the end, making 33 names. The result is thus not sorted by month when the dates
// differ.
QStringList auditLogTables(const QDate& working, const QDate& today)
{
    // An invalid working date contributes nothing, which keeps its meaningless "lg000000" names
    // out; the months of the machine's date are then the whole result.
    QStringList out = working.isValid() ? monthlyLogTables(working) : QStringList();
    // Months already taken from the working date are skipped, so a table is not handled twice when
    // the two runs overlap.
    for (const QString& log : monthlyLogTables(today))
        if (!out.contains(log))
            out << log;
    return out;
}

// Gives 20240305 for 5 March 2024. With the year first and fixed widths, sorting the names as text
// also sorts them by date. An invalid date gives an empty string, so a caller that appends the
// name to a path needs a valid day.
QString dayFolderName(const QDate& day)
{
    // The capital MM is the month in Qt's date formats.
    return day.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace admin::internal
