// Table definitions: messenger, applicants, interventions and price work tables.
#include "data/tabledef.h"

namespace data {

namespace {

// conversa and conversahst keep the same columns in the same order: the
// messenger moves a delivered message with "insert ... select null, ...".
const char* const kMessageColumns =
    "Recno int; usuarioorigem varchar(40); usuariodestino varchar(40); DataHoraEnviado datetime; "
    "DataHoraRecebido datetime; assunto longblob";

// Builds the definition for either message table, with the one name serving as registry name and
// table name. Both take their columns from the same constant, which is what keeps the move between
// them valid; a column wanted in only one of them would break it.
TableDef messageTable(const QString& name)
{
    TableDef def;
    def.registryName = name;
    def.table = name;
    def.selector = QStringLiteral("Rede");
    def.columns = QLatin1String(kMessageColumns);
    // This assignment replaces the whole list, so it has to come before the push_back that adds
    // the inbox index. In the end `conversa` has two indexes and `conversahst` just this one.
    def.indexes = {{QStringLiteral("usuarioorigem"), QStringLiteral("usuarioorigem")}};
    // A chat reads and counts one user's unread messages from another in
    // the order they were sent, whatever else waits.
    if (name == QLatin1String("conversa"))
        def.indexes.push_back({QStringLiteral("caixaentrada"),
                               QStringLiteral("usuariodestino,usuarioorigem,DataHoraRecebido,DataHoraEnviado")});
    return def;
}

// The text is put together from fixed pieces and numbered groups. Every piece but the last ends in
// "; " so that the next can follow directly; dropping one of these endings would run two columns
// together.
QString applicantColumns()
{
    QString text = QStringLiteral(
        // record
        "Recno int; Empresa varchar(15); Nome varchar(60); Numero varchar(15); Foto longblob; DataCadastro date; "
        "EmpresaAtual varchar(40); Situacao varchar(25); Origem varchar(15); "
        // home address and contact
        "EndResEndereco varchar(60); EndResCep varchar(10); EndResNumero varchar(10); EndResComplemento varchar(40); "
        "EndResBairro varchar(40); EndResCidade varchar(40); EndEmail varchar(40); EndHomePage varchar(40); "
        "EndResUF varchar(2); EndResReferencia varchar(40); EndResFoneComercial varchar(30); "
        "EndResFoneResidencial varchar(30); EndResFoneCelular varchar(30); EndResCasaPropria varchar(30); "
        // documents
        "DocCpf varchar(20); DocPis varchar(20); DocTituloEleitor varchar(20); DocTituloZona varchar(10); "
        "DocTituloSecao varchar(10); DocRgNumero varchar(20); DocRgUF varchar(20); DocCTPSSerie varchar(20); "
        "DocCTPSNumero varchar(20); DocHabilitacaoCategoria varchar(25); DocHabilitacaoNumero varchar(25); "
        "DocHabilitacaoVencimento date; DocReservistaNumero varchar(25); DocReservistaCategoria varchar(25); ");
    // education
    for (int n = 1; n <= 3; ++n)
        text += QStringLiteral("FormacaoCurso%1 varchar(30); FormacaoFormaturaAno%1 int; ").arg(n);
    // personal
    text += QStringLiteral(
        "PessoalSexo varchar(1); PessoalEstadoCivil varchar(25); PessoalNomeConjuge varchar(60); "
        "PessoalPai varchar(60); PessoalNascimento date; PessoalMae varchar(60); PessoalNaturalidade varchar(30); "
        "PessoalNacionalidade varchar(30); PessoalPeso double(16,4); PessoalAltura double(16,4); "
        "PessoalCabeca double(16,4); PessoalCamisa double(16,4); PessoalCalca double(16,4); "
        "PessoalSapato double(16,4); PessoalConjunto varchar(20); PessoalSalarioPretendido double(16,4); "
        "PessoalSalarioAceitavel double(16,4); PessoalCargo varchar(30); PessoalFumante char(1); "
        "PessoalAprendiz char(1); PessoalSindicalizado char(1); PessoalDeficiente char(1); "
        "PessoalAparencia varchar(20); PessoalRaca varchar(20); PessoalFilhosQtde int; PessoalFilhosNomes blob; "
        // schooling
        "EscolaGrauInstrucao varchar(25); EscolaLe char(1); EscolaEscreve char(1); ");
    // arg() replaces every %1 in the text, so n = 2 gives EscolaIdioma2, EscolaIdioma2Le,
    // EscolaIdioma2Escreve and EscolaIdioma2Fala. A loop is used instead of the " .. " shorthand
    // because it keeps the four columns of one language side by side, 20 columns in all.
    for (int n = 1; n <= 5; ++n)
        text += QStringLiteral("EscolaIdioma%1 varchar(20); EscolaIdioma%1Le char(1); EscolaIdioma%1Escreve char(1); "
                               "EscolaIdioma%1Fala char(1); ")
                    .arg(n);
    // previous jobs
    for (int n = 1; n <= 5; ++n)
        text += QStringLiteral("HabilidadeCargo%1 varchar(30); HabilidadeTempo%1Inicio date; HabilidadeTempo%1Fim date; ")
                    .arg(n);
    // The last column carries no "; " and closes the list, so new groups belong before this line.
    return text + QStringLiteral("ExperienciaDescritiva blob");
}

// The seal columns Numero1 to Numero6 are separate from Numero, the plain column near the start,
// and do not follow the before and after pairing.
QString interventionColumns()
{
    // Pairs ending in 1 and 2: the reading before and after the intervention.
    QString text = QStringLiteral(
        "Recno int; Numero varchar(15); cliente varchar(60); Placa varchar(25); TipoEquipamento varchar(10); "
        "Coo1 varchar(20); Coo2 varchar(20); Cro1 varchar(20); Cro2 varchar(20); Crz1 varchar(20); Crz2 varchar(20); "
        "Nf1 varchar(20); Nf2 varchar(20); "
        "Gt1 double(16,4); Gt2 double(16,4); Bruta1 double(16,4); Bruta2 double(16,4); "
        "Cancelamento1 double(16,4); Cancelamento2 double(16,4); Desconto1 double(16,4); Desconto2 double(16,4); "
        "Acrescimo1 double(16,4); Acrescimo2 double(16,4); Isento1 double(16,4); Isento2 double(16,4); "
        "Substituicao1 double(16,4); Substituicao2 double(16,4); NaoTributado1 double(16,4); "
        "NaoTributado2 double(16,4); Iss1 double(16,4); Iss2 double(16,4); isstrib double(16,4); ");
    // taxed totalisers A to G: the rate as printed, before, after
    for (char letter = 'A'; letter <= 'G'; ++letter) {
        // Holds the common start of three names, "TribA" on the first turn and "TribG" on the
        // seventh.
        const QString trib = QStringLiteral("Trib") + QLatin1Char(letter);
        // For A this adds "TribA1 varchar(20); TribA2 double(16,4); TribA3 double(16,4); ". The
        // digits mean something else here than in the pairs above: 1 is the rate as text, and the
        // readings before and after are 2 and 3. The seven letters give 21 columns.
        text += trib + QStringLiteral("1 varchar(20); ") + trib + QStringLiteral("2 double(16,4); ") + trib
                + QStringLiteral("3 double(16,4); ");
    }
    // seals
    text += QStringLiteral("Numero1 .. Numero6 varchar(20); Cor1 .. Cor6 varchar(20); "
                           "Local varchar(40); DataInicio date; DataFim date; Motivo varchar(250); Tecnico varchar(40); "
                           "TecnicoExecutor varchar(40); EpromEtiqueta varchar(20); EpromVersao varchar(20)");
    return text;
}

} // namespace

// Definitions are filled field by field, and those fields not set, such as the indexes of the
// tables below, keep what TableDef gives them.
void registerMessengerTables(TableCatalog& catalog)
{
    // messageTable compares the name exactly, upper and lower case included, so another spelling
    // here would silently lose the inbox index.
    catalog.add(messageTable(QStringLiteral("conversa")));
    catalog.add(messageTable(QStringLiteral("conversahst")));

    TableDef selecao;
    selecao.registryName = QStringLiteral("selecao");
    selecao.table = QStringLiteral("selecao");
    selecao.selector = QStringLiteral("Rede");
    selecao.columns = applicantColumns();
    // The definition is moved to spare a copy of its long column text. `selecao` must not be read
    // after this line.
    catalog.add(std::move(selecao));

    TableDef intervencao;
    intervencao.registryName = QStringLiteral("intervencao");
    intervencao.table = QStringLiteral("intervencao");
    intervencao.selector = QStringLiteral("Rede");
    intervencao.columns = interventionColumns();
    catalog.add(std::move(intervencao));

    // A work table without a Recno column, so its rows cannot be addressed by recno as in the
    // tables above. The two ranges stand for ten columns each, numbered with two digits from 01 to
    // 10, which makes 21 with NomeDisplay.
    TableDef precos;
    precos.registryName = QStringLiteral("tmp\\precos");
    precos.table = QStringLiteral("precos");
    precos.selector = QStringLiteral("Tmp");
    precos.columns = QStringLiteral("NomeDisplay varchar(30); Venda01 .. Venda10 double(16,4); "
                                    "Adesao01 .. Adesao10 double(16,4)");
    catalog.add(std::move(precos));

    // Also without Recno: `tipo` and the ten prices Pr01 to Pr10. Code that builds these names
    // from a number has to pad it, as Pr1 does not exist.
    TableDef precocontrato;
    precocontrato.registryName = QStringLiteral("tmp\\precocontrato");
    precocontrato.table = QStringLiteral("precocontrato");
    precocontrato.selector = QStringLiteral("Tmp");
    precocontrato.columns = QStringLiteral("tipo varchar(20); Pr01 .. Pr10 double(16,4)");
    catalog.add(std::move(precocontrato));
}

} // namespace data
