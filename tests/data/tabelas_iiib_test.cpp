// Layout, messenger, dental, glass, union, alert and category tables: their
// structure on an empty single-machine database, their indexes, their
// default rows, and a second build that changes nothing.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/db/sqltext.h"
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Builds a set of tables once on an empty test database and compares what the server reports with
// the expectations written here: columns, keys, indexes and default rows. expectedTables() drives
// the builds and the structure checks; it pairs a registry name with a table, a side and a column
// list, and the longer lists come from the helpers above it. The side picks the database: Scratch
// is the base name plus tmp, while Network and Local share the base database. The tests only read,
// except the last, which builds again and compares snapshots from before and after.
enum class Side { Network, Local, Scratch };

struct Expected {
    const char* registryName;
    const char* table;
    Side side;
    int columns;  // the column count, -1 where none is given
    // Columns in table order as "name type", parted by semicolons. A range such as Pr01 .. Pr10
    // double(16,4) stands for ten columns, which is how precocontrato comes to 11 with its one
    // other column.
    QString list;
};

// ----------------------------------------------------------------- column lists

// The printed fields of the service invoice in layout order; item fields
// have no Top.
struct InvoiceField {
    // Start of the column names: Num stands for NumLeft, NumTop and NumWidth.
    const char* prefix;
    // True where the table has no Top column for the field. confignsList() then leaves the column
    // out, and the defaults test must not ask for it, since a select on a missing column would
    // fail.
    bool item;
    // In top, -1 on an item field means there is no such column. On IrrfNome, which is not an
    // item, -1 means the three columns exist and are null in the default row.
    int left, top, width;  // -1: no default
};
// One array feeds both the column list and the expected default values, so the order here has to
// be the column order of the table. There are 68 fields, 6 of them item fields: 62 * 3 + 6 * 2 =
// 198 columns. A new field changes the 215 given for configns in expectedTables() by three, or by
// two if it is an item.
const InvoiceField kInvoiceFields[] = {
    {"Num", false, 707, 45, 63},    {"Cli", false, 125, 247, 490},  {"CPF", false, 84, 314, 150},
    {"Emt", false, 496, 103, 81},   {"Ven", false, 560, 45, 100},   {"End", false, 83, 268, 250},
    {"Bai", false, 338, 267, 215},  {"CEP", false, 463, 291, 103},  {"Mun", false, 84, 291, 217},
    {"Fax", false, 169, 309, 226},  {"UF", false, 637, 291, 20},    {"Ins", false, 301, 315, 169},
    {"Inm", false, 485, 315, 169},  {"Ext", false, 81, 373, 671},   {"FT1", false, 10, 147, 147},
    {"PF1", false, 205, 147, 50},   {"Ret", false, 458, 197, 130},  {"Liq", false, 458, 220, 130},
    {"FPF1", false, 80, 90, 53},    {"VF1", false, 304, 147, 86},   {"FT2", false, 411, 147, 149},
    {"PF2", false, 590, 147, 54},   {"VF2", false, 684, 147, 85},   {"FT3", false, 10, 169, 148},
    {"PF3", false, 205, 169, 53},   {"VF3", false, 304, 169, 86},   {"FT4", false, 411, 169, 148},
    {"PF4", false, 590, 169, 52},   {"VF4", false, 685, 169, 84},   {"Cod", true, 10, -1, 50},
    {"CUN", true, 67, -1, 30},      {"CQT", true, 122, -1, 45},     {"CDE", true, 187, -1, 345},
    {"CUT", true, 560, -1, 81},     {"CVT", true, 666, -1, 80},     {"Iss", false, 318, 71, 70},
    {"IrrfNome", false, -1, -1, -1}, {"Irrf", false, 685, 40, 70},  {"VLS", false, 685, 10, 70},
    {"Desc", false, 550, 71, 70},   {"VLT", false, 685, 71, 70},    {"Num1", false, 43, 225, 94},
    {"DP1", false, 23, 144, 149},   {"VD1", false, 211, 144, 84},   {"FPD1", false, 80, 90, 100},
    {"PD1", false, 330, 144, 46},   {"DP2", false, 390, 144, 148},  {"VD2", false, 597, 144, 84},
    {"PD2", false, 701, 144, 52},   {"DP3", false, 23, 174, 149},   {"VD3", false, 211, 174, 84},
    {"PD3", false, 330, 174, 46},   {"DP4", false, 390, 174, 148},  {"VD4", false, 597, 174, 84},
    {"PD4", false, 701, 174, 52},   {"Obs", false, 40, 286, 510},   {"Tot", false, 19, 406, 122},
    {"Issbase", false, 24, 52, 82}, {"Irrfal", false, 152, 52, 82}, {"issal", false, 262, 52, 82},
    {"inssvl", false, 26, 140, 82}, {"inssal", false, 26, 120, 82}, {"Pisvl", false, 126, 140, 82},
    {"Pisal", false, 126, 120, 82}, {"Cofinsvl", false, 256, 140, 82}, {"Cofinsal", false, 256, 120, 82},
    {"Csllvl", false, 402, 140, 82}, {"Csllal", false, 402, 120, 82},
};

// Eleven columns that close both configns and impnfs. The text has no separator at either end, so
// whatever stands before it has to end in "; ".
const char* const kWithheld = "BaseIss double(16,4); Irrfaliquota double(16,4); issaliquota double(16,4); "
                              "inssvalor double(16,4); inssaliquota double(16,4); Pisvalor double(16,4); "
                              "Pisaliquota double(16,4); Cofinsvalor double(16,4); Cofinsaliquota double(16,4); "
                              "Csllvalor double(16,4); Csllaliquota double(16,4)";

// Puts the configns list together in three parts: 6 general columns, 198 from kInvoiceFields and
// the 11 of kWithheld, which gives the 215 expected of the table.
QString confignsList()
{
    QString s = QStringLiteral("QtdeFaturas varchar(2); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
                               "PapelLargura int; Atualizado datetime; ");
    for (const InvoiceField& f : kInvoiceFields) {
        // Every piece ends in "; ", so the next one can follow directly. Num adds "NumLeft int;
        // NumTop int; NumWidth int; ", and the item field Cod adds "CodLeft int; CodWidth int; ".
        s += QLatin1String(f.prefix) + QStringLiteral("Left int; ");
        if (!f.item)
            s += QLatin1String(f.prefix) + QStringLiteral("Top int; ");
        s += QLatin1String(f.prefix) + QStringLiteral("Width int; ");
    }
    return s + QLatin1String(kWithheld);
}

// The order is that of the columns in configcarne, where the prefix changes slowest. Seven
// prefixes with four slots and three places make 84 columns, 88 together with the four general
// ones.
const char* const kCouponPrefixes[] = {"cli", "End", "Emi", "Ven", "Doc", "Tot", "Val"};

// Lists the booklet layout with the four slots of one prefix side by side: cli1Left, cli1Top,
// cli1Width, cli2Left and so on up to Val4Width. impcarneList() nests the other way round, so the
// two loops cannot be shared.
QString configcarneList()
{
    QString s = QStringLiteral("Recno int; PapelAlt double(10,4); PapelLargura int; Atualizado datetime");
    for (const char* p : kCouponPrefixes)
        for (int slot = 1; slot <= 4; ++slot)
            for (const char* place : {"Left", "Top", "Width"})
                s += QStringLiteral("; ") + QLatin1String(p) + QString::number(slot) + QLatin1String(place)
                     + QStringLiteral(" int");
    return s;
}

// Lists the values printed in the booklet, slot by slot: the seven columns of slot 1 come before
// those of slot 2. With recno in front that is 1 + 4 * 7 = 29 columns.
QString impcarneList()
{
    QString s = QStringLiteral("recno int");
    for (int n = 1; n <= 4; ++n) {
        // For n = 1 the pass adds Cli1, end1, emi1, ven1, doc1, tot1 and val1. Text and dates come
        // first and the two amounts last, and that order is part of what the column test compares.
        const QString k = QString::number(n);
        s += QStringLiteral("; Cli") + k + QStringLiteral(" varchar(60); end") + k + QStringLiteral(" varchar(100); emi")
             + k + QStringLiteral(" date; ven") + k + QStringLiteral(" date; doc") + k + QStringLiteral(" varchar(40); tot")
             + k + QStringLiteral(" double(16,4); val") + k + QStringLiteral(" double(16,4)");
    }
    return s;
}

// Ends in "; " on purpose, because expectedTables() appends kWithheld directly. Dropping that
// separator would run Observacao and BaseIss together into one entry. No total is given for this
// table, so its count is -1 and only the comparison with the server checks it.
const char* const kImpnfs =
    "NumeroNota varchar(8); Numero varchar(18); Cliente varchar(60); CPFCGC varchar(20); Emissao date; "
    "Endereco varchar(50); Vendedor varchar(20); Bairro varchar(30); CEP varchar(12); Municipio varchar(30); "
    "FoneFax varchar(40); UF varchar(2); InscricaoEstadual varchar(20); InscricaoMunicipal varchar(20); "
    "Fatura1 varchar(20); VencimentoFatura1 date; ValorFatura1 double(16,4); Fatura2 varchar(20); "
    "FormaPagamento varchar(20); VencimentoFatura2 date; DescontoTotal double(16,4); ValorFatura2 double(16,4); "
    "Fatura3 varchar(20); VencimentoFatura3 date; ValorFatura3 double(16,4); Fatura4 varchar(20); "
    "VencimentoFatura4 date; ValorFatura4 double(16,4); Codigo varchar(11); Descricao varchar(70); "
    "PrecoVenda double(16,4); Qtde double(16,4); Total double(16,4); Unidade varchar(3); Iss double(16,4); "
    "AliquotaIss double(16,4); Irrf double(16,4); ValorServicos double(16,4); ValorTotal double(16,4); "
    "Juros varchar(80); Duplicata1 varchar(20); VencimentoDuplicata1 date; FormaPagamento1 varchar(20); "
    "ValorDuplicata1 double(16,4); Duplicata2 varchar(20); VencimentoDuplicata2 date; ValorDuplicata2 double(16,4); "
    "Duplicata3 varchar(20); VencimentoDuplicata3 date; ValorDuplicata3 double(16,4); Duplicata4 varchar(20); "
    "VencimentoDuplicata4 date; ValorDuplicata4 double(16,4); Natureza varchar(10); NomeServico varchar(50); "
    "Obs1 varchar(100); Obs2 varchar(100); Obs3 varchar(100); Obs4 varchar(100); Obs5 varchar(100); "
    "Obs6 varchar(100); CliFat varchar(100); CPFFat varchar(30); EndFat varchar(100); BaiFat varchar(100); "
    "CEPFat varchar(15); MunFat varchar(40); UFFat varchar(2); InsFat varchar(30); Extenso varchar(200); "
    "Retido double(16,4); Liquido double(16,4); TotalCanhoto double(16,4); Observacao blob; ";

// Used for conversa and for its history conversahst, so the two are held to the same columns in
// the same order. Copying a message by position, without naming the target columns, depends on
// that.
const char* const kConversa = "Recno int; usuarioorigem varchar(40); usuariodestino varchar(40); "
                              "DataHoraEnviado datetime; DataHoraRecebido datetime; assunto longblob";

// Lists the applicant table: 72 columns written out, then 5 languages with 4 columns, 5 skills
// with 3 columns, and the closing text. 72 + 20 + 15 + 1 gives the 108 expected.
QString selecaoList()
{
    QString s = QStringLiteral(
        "Recno int; Empresa varchar(15); Nome varchar(60); Numero varchar(15); Foto longblob; DataCadastro date; "
        "EmpresaAtual varchar(40); Situacao varchar(25); Origem varchar(15); EndResEndereco varchar(60); "
        "EndResCep varchar(10); EndResNumero varchar(10); EndResComplemento varchar(40); EndResBairro varchar(40); "
        "EndResCidade varchar(40); EndEmail varchar(40); EndHomePage varchar(40); EndResUF varchar(2); "
        "EndResReferencia varchar(40); EndResFoneComercial varchar(30); EndResFoneResidencial varchar(30); "
        "EndResFoneCelular varchar(30); EndResCasaPropria varchar(30); DocCpf varchar(20); DocPis varchar(20); "
        "DocTituloEleitor varchar(20); DocTituloZona varchar(10); DocTituloSecao varchar(10); DocRgNumero varchar(20); "
        "DocRgUF varchar(20); DocCTPSSerie varchar(20); DocCTPSNumero varchar(20); DocHabilitacaoCategoria varchar(25); "
        "DocHabilitacaoNumero varchar(25); DocHabilitacaoVencimento date; DocReservistaNumero varchar(25); "
        "DocReservistaCategoria varchar(25); FormacaoCurso1 varchar(30); FormacaoFormaturaAno1 int; "
        "FormacaoCurso2 varchar(30); FormacaoFormaturaAno2 int; FormacaoCurso3 varchar(30); FormacaoFormaturaAno3 int; "
        "PessoalSexo varchar(1); PessoalEstadoCivil varchar(25); PessoalNomeConjuge varchar(60); PessoalPai varchar(60); "
        "PessoalNascimento date; PessoalMae varchar(60); PessoalNaturalidade varchar(30); "
        "PessoalNacionalidade varchar(30); PessoalPeso double(16,4); PessoalAltura double(16,4); "
        "PessoalCabeca double(16,4); PessoalCamisa double(16,4); PessoalCalca double(16,4); PessoalSapato double(16,4); "
        "PessoalConjunto varchar(20); PessoalSalarioPretendido double(16,4); PessoalSalarioAceitavel double(16,4); "
        "PessoalCargo varchar(30); PessoalFumante char(1); PessoalAprendiz char(1); PessoalSindicalizado char(1); "
        "PessoalDeficiente char(1); PessoalAparencia varchar(20); PessoalRaca varchar(20); PessoalFilhosQtde int; "
        "PessoalFilhosNomes blob; EscolaGrauInstrucao varchar(25); EscolaLe char(1); EscolaEscreve char(1)");
    for (int n = 1; n <= 5; ++n) {
        // The separator is part of i, so each use of it opens a new column. For n = 1 the result
        // is "; EscolaIdioma1 varchar(20); EscolaIdioma1Le char(1)", followed by the Escreve and
        // Fala columns of the same language.
        const QString i = QStringLiteral("; EscolaIdioma") + QString::number(n);
        s += i + QStringLiteral(" varchar(20)") + i + QStringLiteral("Le char(1)") + i + QStringLiteral("Escreve char(1)")
             + i + QStringLiteral("Fala char(1)");
    }
    for (int n = 1; n <= 5; ++n) {
        const QString k = QString::number(n);
        // Here the number stands in the middle of two of the names: HabilidadeCargo1,
        // HabilidadeTempo1Inicio, HabilidadeTempo1Fim.
        s += QStringLiteral("; HabilidadeCargo") + k + QStringLiteral(" varchar(30); HabilidadeTempo") + k
             + QStringLiteral("Inicio date; HabilidadeTempo") + k + QStringLiteral("Fim date");
    }
    return s + QStringLiteral("; ExperienciaDescritiva blob");
}

// Lists the intervention table: 32 columns written out, 7 letters with 3 columns, two ranges of 6
// and 8 closing columns. 32 + 21 + 12 + 8 gives the 73 expected.
QString intervencaoList()
{
    QString s = QStringLiteral(
        "Recno int; Numero varchar(15); cliente varchar(60); Placa varchar(25); TipoEquipamento varchar(10); "
        "Coo1 varchar(20); Coo2 varchar(20); Cro1 varchar(20); Cro2 varchar(20); Crz1 varchar(20); Crz2 varchar(20); "
        "Nf1 varchar(20); Nf2 varchar(20); Gt1 double(16,4); Gt2 double(16,4); Bruta1 double(16,4); "
        "Bruta2 double(16,4); Cancelamento1 double(16,4); Cancelamento2 double(16,4); Desconto1 double(16,4); "
        "Desconto2 double(16,4); Acrescimo1 double(16,4); Acrescimo2 double(16,4); Isento1 double(16,4); "
        "Isento2 double(16,4); Substituicao1 double(16,4); Substituicao2 double(16,4); NaoTributado1 double(16,4); "
        "NaoTributado2 double(16,4); Iss1 double(16,4); Iss2 double(16,4); isstrib double(16,4)");
    for (const char* l : {"A", "B", "C", "D", "E", "F", "G"})
        s += QStringLiteral("; Trib%1 varchar(20); Trib%2 double(16,4); Trib%3 double(16,4)")
                 .arg(QLatin1String(l) + QLatin1Char('1'), QLatin1String(l) + QLatin1Char('2'),
                      QLatin1String(l) + QLatin1Char('3'));
    return s + QStringLiteral("; Numero1 .. Numero6 varchar(20); Cor1 .. Cor6 varchar(20); Local varchar(40); "
                              "DataInicio date; DataFim date; Motivo varchar(250); Tecnico varchar(40); "
                              "TecnicoExecutor varchar(40); EpromEtiqueta varchar(20); EpromVersao varchar(20)");
}

// Used for radiogdt and radiogdthst alike. The range Dente0 .. Dente15 starts at 0 and so counts
// as 16 columns; with the other 19 that makes 35.
const char* const kRadiogdt =
    "Recno int; Numero varchar(15); Empresa varchar(15); Tipo varchar(1); Ocorrencia varchar(60); "
    "Dente0 .. Dente15 varchar(10); Simbolo blob; Desenho char(1); Desconto double(14,4); Acrescimo double(14,4); "
    "Total double(14,4); PlanoSaude varchar(20); Dentista varchar(50); DentistaConvidado varchar(50); "
    "QtdeUs double(14,4); Fator double(14,4); Fatura varchar(12); Inicio datetime; Fim datetime; Sequencia varchar(10)";
// Used for fotorad and fotoradhst, which therefore have to stay identical in names, types and
// order.
const char* const kFotorad = "Recno int; Empresa varchar(15); Numero varchar(15); Cliente varchar(60); "
                             "Descricao varchar(60); Data date; Observacao blob; Foto longblob";
// The common shape of five lookup tables: orgaodt, outros, periapic, periodon and anomalia. A
// column added for one of them needs a list of its own, or the other four fail the column test.
const char* const kSymbols = "Recno int; Descricao varchar(60); Simbolo blob";
// The 23 columns shared by the seven weekday tables and agnhst. The tables espera and
// tmp\agendatmp hold similar data, but with other columns in another order, so they have their own
// lists.
const char* const kAppointment =
    "Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; Motivo varchar(30); Telefone varchar(40); "
    "Paciente varchar(60); Servico varchar(60); Retorno varchar(60); QuemGerou varchar(20); DataHoraGerou datetime; "
    "QuemMarcou varchar(20); DataHoraMarcou datetime; QuemConfirmou varchar(20); DataHoraConfirmado datetime; "
    "QuemConfirmouChegada varchar(20); DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); "
    "DataHoraAtendimento datetime; QuemFezConclusao varchar(20); DataHoraConclusao datetime; Observacao varchar(100); "
    "Empresa varchar(15)";

// The table of expectations that the builds and several tests walk through. It is put together
// anew on every call, so no test can change what another one sees. A table added here is built by
// the suite and gets the registry, column and key checks; its indexes and default rows are checked
// for exact values only if it is also entered in the cases of those tests.
std::vector<Expected> expectedTables()
{
    const Side N = Side::Network, L = Side::Local, T = Side::Scratch;
    // The order of the rows is the order in which buildAll() builds the tables. Watch radiog and
    // radioghst: they have the same 18 columns, but DentistaResponsavel, Total and Conclusao stand
    // in different places, so neither list can replace the other and rows cannot be copied between
    // them by position.
    return {
        // service invoice
        {"loc\\configns", "configns", L, 215, confignsList()},
        {"loc\\impnfs", "impnfs", L, -1, QLatin1String(kImpnfs) + QLatin1String(kWithheld)},
        // payment booklet
        {"loc\\configcarne", "configcarne", L, 88, configcarneList()},
        {"loc\\impcarne", "impcarne", L, 29, impcarneList()},
        // messenger, applicants, interventions, prices
        {"conversa", "conversa", N, 6, QLatin1String(kConversa)},
        {"conversahst", "conversahst", N, 6, QLatin1String(kConversa)},
        {"selecao", "selecao", N, 108, selecaoList()},         // 108 columns as listed
        {"intervencao", "intervencao", N, 73, intervencaoList()},  // 73 columns as listed
        {"tmp\\precos", "precos", T, 21,
         QStringLiteral("NomeDisplay varchar(30); Venda01 .. Venda10 double(16,4); Adesao01 .. Adesao10 double(16,4)")},
        {"tmp\\precocontrato", "precocontrato", T, 11, QStringLiteral("tipo varchar(20); Pr01 .. Pr10 double(16,4)")},
        // dental records
        {"radiog", "radiog", N, 18,
         QStringLiteral("Recno int; Empresa varchar(15); Numero varchar(15); NF varchar(10); Cliente varchar(60); "
                        "PlanoSaude varchar(20); Data date; Denticao blob; DentistaResponsavel varchar(50); "
                        "Estilo varchar(20); Tipo varchar(1); Dentista varchar(50); Observacao blob; "
                        "DescontoTotal double(14,4); Total double(14,4); Conclusao datetime; Origem varchar(15); "
                        "DentistaOutro varchar(50)")},
        {"radioghst", "radioghst", N, 18,
         QStringLiteral("Recno int; Empresa varchar(15); Numero varchar(15); NF varchar(10); Cliente varchar(60); "
                        "PlanoSaude varchar(20); Data date; Denticao blob; Estilo varchar(20); Tipo varchar(1); "
                        "Dentista varchar(50); DentistaResponsavel varchar(50); Observacao blob; "
                        "DescontoTotal double(14,4); Conclusao datetime; Total double(14,4); Origem varchar(15); "
                        "DentistaOutro varchar(50)")},
        {"radiogdt", "radiogdt", N, 35, QLatin1String(kRadiogdt)},
        {"radiogdthst", "radiogdthst", N, 35, QLatin1String(kRadiogdt)},
        {"fotorad", "fotorad", N, 8, QLatin1String(kFotorad)},
        {"fotoradhst", "fotoradhst", N, 8, QLatin1String(kFotorad)},
        {"tmp\\radiotmp", "radiotmp", T, 7,
         QStringLiteral("Recno int; Ocorrencia varchar(60); Dentes varchar(200); Simbolo blob; Desenho char(1); "
                        "Descontos double(14,4); Total double(14,4)")},
        {"reloc", "reloc", N, 5,
         QStringLiteral("Recno int; Dente varchar(10); Ocorrencia varchar(60); Simbolo longblob; Desenho longblob")},
        {"reldente", "reldente", N, 2, QStringLiteral("Dente varchar(10); NomeDente varchar(50)")},
        {"procede", "procede", N, 12,
         QStringLiteral("Recno int; Descricao varchar(60); Simbolo blob; Valor double(14,4); PlanoSaude varchar(20); "
                        "CodigoPlano varchar(20); DescricaoPlano varchar(40); IndiceRelacionado varchar(30); "
                        "Grupo varchar(1); ComPer double(14,4); ComVal double(14,4); Custo double(14,4)")},
        {"convenious", "convenious", N, 3, QStringLiteral("Recno int; PlanoSaude varchar(20); Indice double(14,4)")},
        // dental lookups and appointments
        {"orgaodt", "orgaodt", N, 3, QLatin1String(kSymbols)},
        {"outros", "outros", N, 3, QLatin1String(kSymbols)},
        {"periapic", "periapic", N, 3, QLatin1String(kSymbols)},
        {"periodon", "periodon", N, 3, QLatin1String(kSymbols)},
        {"anomalia", "anomalia", N, 3, QLatin1String(kSymbols)},
        {"espdente", "espdente", N, 2, QStringLiteral("Recno int; Descricao varchar(50)")},
        {"motivo", "motivo", N, 5,
         QStringLiteral("Recno int; Descricao varchar(30); Duracao int; Comissao double(14,4); Simbolo blob")},
        {"segunda", "segunda", N, 23, QLatin1String(kAppointment)},
        {"terca", "terca", N, 23, QLatin1String(kAppointment)},
        {"quarta", "quarta", N, 23, QLatin1String(kAppointment)},
        {"quinta", "quinta", N, 23, QLatin1String(kAppointment)},
        {"sexta", "sexta", N, 23, QLatin1String(kAppointment)},
        {"sabado", "sabado", N, 23, QLatin1String(kAppointment)},
        {"domingo", "domingo", N, 23, QLatin1String(kAppointment)},
        {"agnhst", "agnhst", N, 23, QLatin1String(kAppointment)},
        {"espera", "espera", N, 22,
         QStringLiteral("Recno int; Dentista varchar(50); Atendente varchar(40); Data datetime; DataEvento date; "
                        "Motivo varchar(30); Telefone varchar(40); Paciente varchar(60); Servico varchar(60); "
                        "Retorno varchar(60); DataHoraConfirmado datetime; DataHoraChegada datetime; "
                        "DataHoraAtendimento datetime; DataHoraConclusao datetime; Observacao varchar(100); "
                        "QuemGerou varchar(20); QuemMarcou varchar(20); QuemConfirmou varchar(20); "
                        "QuemConfirmouChegada varchar(20); QuemIniciouAtendimento varchar(20); "
                        "QuemFezConclusao varchar(20); Empresa varchar(15)")},
        {"tmp\\agendatmp", "agendatmp", T, 26,
         QStringLiteral("Recno int; Dentista varchar(50); Atendente varchar(40); DataHora datetime; Data date; "
                        "Hora time; Motivo varchar(30); Telefone varchar(40); Paciente varchar(60); "
                        "Servico varchar(60); Retorno varchar(60); Observacao varchar(100); QuemGerou varchar(20); "
                        "DataHoraGerou datetime; QuemMarcou varchar(20); DataHoraMarcou datetime; "
                        "QuemConfirmou varchar(20); DataHoraConfirmado datetime; QuemConfirmouChegada varchar(20); "
                        "DataHoraChegada datetime; QuemIniciouAtendimento varchar(20); DataHoraAtendimento datetime; "
                        "QuemFezConclusao varchar(20); DataHoraConclusao datetime; Livre blob; Empresa varchar(15)")},
        // vehicle glass
        {"carro", "carro", N, 2, QStringLiteral("Recno int; Carro varchar(60)")},
        {"tipvidro", "tipvidro", N, 2, QStringLiteral("Recno int; Vidro varchar(30)")},
        {"vidro", "vidro", N, 5,
         QStringLiteral("Recno int; Carro varchar(60); Vidro varchar(30); Altura double(16,4); Largura double(16,4)")},
        {"tmp\\kitfilme", "kitfilme", T, 2, QStringLiteral("Recno int; carro varchar(60)")},
        // trade unions
        {"sindicatocalculo", "sindicatocalculo", N, 17,
         QStringLiteral("Recno int; numeracao varchar(20); admissao date; demissao date; salariobase double(12,4); "
                        "salariodevido double(12,4); trabalhador varchar(60); funcao varchar(20); ctps varchar(20); "
                        "contato varchar(20); empresa varchar(60); cnpj varchar(20); horatrabalho int; "
                        "perchoraextra1 int; perchoraextra2 int; perchoraextra3 int; perchoraextra4 int")},
        {"sindicatojuridico", "sindicatojuridico", N, 9,
         QStringLiteral("Recno int; trabalhador varchar(60); empresa varchar(60); datahora datetime; local varchar(60); "
                        "advogado varchar(60); sede varchar(15); situacao varchar(20); observacao text")},
        {"sindicatoprocesso", "sindicatoprocesso", N, 12,
         QStringLiteral("Recno int; numero varchar(20); Autor varchar(60); empresa varchar(60); local varchar(60); "
                        "datahora datetime; advogado varchar(60); andamento varchar(20); sede varchar(15); "
                        "valor double(10,2); pago double(10,2); pauta text")},
        {"sindicatotriagem", "sindicatotriagem", N, 11,
         QStringLiteral("Recno int; trabalhador varchar(60); empresa varchar(60); local varchar(60); Funcao varchar(20); "
                        "datahora datetime; situacao varchar(20); tipo varchar(20); sede varchar(15); "
                        "atendente varchar(20); texto blob")},
        {"sindicatocomunicacao", "sindicatocomunicacao", N, 12,
         QStringLiteral("Recno int; ano varchar(10); numero varchar(10); impresso varchar(20); qtde int; valor int; "
                        "autorizado varchar(60); assunto varchar(60); data date; funcionario varchar(60); "
                        "localfoto varchar(200); parecer text")},
        {"sindicatocipa", "sindicatocipa", N, 10,
         QStringLiteral("Recno int; sede varchar(15); trabalhador varchar(60); empresa varchar(60); local varchar(60); "
                        "cargo varchar(20); funcao varchar(20); mandato date; fimmandato date; livre text")},
        {"sindicatohomologacao", "sindicatohomologacao", N, 16,
         QStringLiteral("Recno int; sede varchar(15); empresa varchar(60); trabalhador varchar(60); funcao varchar(20); "
                        "avisoprevio date; data date; situacao varchar(20); tipo varchar(20); valor double(10,2); "
                        "dataresalva date; valorresalva double(10,2); prazo int; atendente varchar(20); "
                        "local varchar(60); observacao blob")},
        {"sindicatolicitacao", "sindicatolicitacao", N, 17,
         QStringLiteral("Recno int; orgao varchar(40); categoria varchar(30); tipoobra varchar(60); subsede varchar(20); "
                        "localobra varchar(40); empresa varchar(60); data date; finalizado date; edital varchar(40); "
                        "enderecoobra blob; trabalhadores int; prazodias int; valor double(10,2); "
                        "valoraditivo double(10,2); situacao varchar(25); obs text")},
        {"sindicatobase", "sindicatobase", N, 6,
         QStringLiteral("Recno int; sede varchar(15); cidade varchar(40); rodovia varchar(40); km int; "
                        "observacao varchar(80)")},
        {"sindicatodespesa", "sindicatodespesa", N, 12,
         QStringLiteral("Recno int; sede varchar(15); nome varchar(60); empresa varchar(60); localobra varchar(100); "
                        "data date; situacao varchar(20); tipo varchar(20); Valor double(16,2); descricao varchar(20); "
                        "associado varchar(1); motivo text")},
        {"sindicatobeneficio", "sindicatobeneficio", N, 14,
         QStringLiteral("Recno int; sede varchar(15); trabalhador varchar(60); empresa varchar(60); "
                        "localobra varchar(100); admissao date; demissao date; numerodependente int; "
                        "dependente varchar(50); parentesco varchar(30); nascimento date; telefone varchar(50); "
                        "associado varchar(1); motivo text")},
        {"sindicatodocumento", "sindicatodocumento", N, 17,
         QStringLiteral("Recno int; numero varchar(20); Setor varchar(30); sede varchar(15); empresa varchar(60); "
                        "data date; pauta varchar(60); texto blob; resposta blob; tipo varchar(15); modelo varchar(20); "
                        "envolvidos text; prazo date; retorno datetime; destinatario varchar(60); status varchar(20); "
                        "conclusao datetime")},
        {"sindicatoviagem", "sindicatoviagem", N, 14,
         QStringLiteral("Recno int; sede varchar(15); data date; origem varchar(60); destino varchar(60); km int; "
                        "ticket int; ValorTicket double(16,2); funcionario varchar(40); motivo varchar(60); "
                        "historico text; veiculo varchar(20); placa varchar(8); combustivel varchar(20)")},
        {"sindicatodsst", "sindicatodsst", N, 22,
         QStringLiteral("Recno int; sede varchar(15); empresa varchar(60); data date; qtdetraba int; local varchar(60); "
                        "responsavel varchar(60); participante varchar(60); funcionario varchar(200); "
                        "conformidade text; solicitacao text; posicao text; parecer text; texto text; oficio text; "
                        "prazo date; caminhoimagem varchar(200); tipo varchar(20); Atendente varchar(20); "
                        "trabalhador varchar(60); funcao varchar(20); imagemjpg longblob")},
        {"sindicatodsstprg", "sindicatodsstprg", N, 12,
         QStringLiteral("Recno int; Dsst int; empresa varchar(60); programa varchar(30); prazo date; entregue date; "
                        "responsavel varchar(60); contato varchar(30); inicio date; fim date; parecer varchar(40); "
                        "conclusao varchar(40)")},
        // alerts, courses, rental categories
        {"loc\\sinaloalerta", "sinaloalerta", L, 11,
         QStringLiteral("Recno int; RecnoRelacionado int; AplicativoRelacionado varchar(50); ClienteAssunto varchar(60); "
                        "Atividade varchar(100); Situacao varchar(30); Responsavel varchar(40); DataHoraAviso datetime; "
                        "DataHoraCriacao datetime; usuario varchar(40); Documento varchar(20)")},
        {"curso", "curso", N, 6,
         QStringLiteral("Recno int; Titulo varchar(50); Revisao varchar(10); DataRevisao date; script longblob; "
                        "Imagem blob")},
        {"categoria", "categoria", N, 12,
         QStringLiteral("Recno int; Categoria varchar(15); DiaSemana varchar(10); Valor24 double(16,4); "
                        "Valor48 double(16,4); Valor72 double(16,4); Ticket24 double(16,4); Ticket48 double(16,4); "
                        "Ticket72 double(16,4); ValorTicket double(16,4); Feriado char(1); VesperaFeriado char(1)")},
    };
}

// The indexes of a table other than its primary key, "name(col,col)" in
// lower case, sorted by name.
QStringList indexesOf(const QString& database, const QString& table)
{
    // The inner select makes one row per index and joins its columns by seq_in_index, because the
    // order within an index matters: (dentista,data) is not (data,dentista). The outer select
    // sorts by index name and joins with '|', since the comma is already taken by the columns. A
    // table with both numero and cliente gives "cliente(cliente)|numero(numero)".
    const QString text = serverValue(
        QStringLiteral("select group_concat(concat(lower(index_name), '(', cols, ')') order by lower(index_name) "
                       "separator '|') from (select index_name, group_concat(lower(column_name) order by seq_in_index) "
                       "cols from information_schema.statistics where table_schema = %1 and table_name = %2 and "
                       "index_name <> 'PRIMARY' group by index_name) x")
            .arg(db::quote(database), db::quote(table)));
    // With no index left the result is empty. Splitting an empty string would give a list holding
    // one empty string, which is not equal to the empty list the tests expect.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

// A fingerprint of a table's rows (every column of every row), to see that
// a build changed nothing.
QString contentOf(const QString& database, const QString& table)
{
    // The columns are read from the server and not from expectedTables(), so the fingerprint
    // follows the table as it really is at that moment.
    QStringList columns;
    for (const QString& line : serverColumns(database, table))
        columns << QStringLiteral("ifnull(`%1`, '<null>')").arg(line.section(QLatin1Char(' '), 0, 0));
    // Without columns the select below would have nothing to join and would not be a valid
    // statement.
    if (columns.isEmpty())
        return QString();
    // One md5 per row, joined and hashed again, keeps the result short even for tables with
    // pictures. The row count goes in front. For an empty table group_concat() is null, and the
    // inner ifnull() turns that into "0:" where concat() would otherwise return null for the whole
    // expression.
    return serverValue(QStringLiteral("select concat(count(*), ':', ifnull(md5(group_concat(md5(concat_ws('|', %1)) "
                                      "order by 1)), '')) from `%2`.`%3`")
                           .arg(columns.join(QLatin1Char(',')), database, table));
}

// Holds one hub for the whole suite, with the tables already built when the first test starts. The
// tests share that state, so a new one must not change rows: the default rows and the fingerprints
// are checked on the same tables.
class TabelasIIIb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = std::make_unique<TestHub>(QStringLiteral("t4b"));
        // Must follow the creation of the hub, which buildAll() uses through the static pointer.
        // Since it runs before any test, also when a single test is selected, the tests find
        // finished tables in whatever order they run.
        buildAll();
    }
    // Ends the hub together with the suite. Otherwise the static pointer would hold it until the
    // program exits.
    static void TearDownTestSuite() { hub_.reset(); }

    // Builds every table through its registry entry, as the full build does
    // (workstation entries with a sender).
    static void buildAll()
    {
        for (const Expected& e : expectedTables()) {
            const QString name = QLatin1String(e.registryName);
            // A name without a registry entry is passed over here without a message, because a
            // fixture set-up is a poor place to judge it; EveryTableHasItsRegistryEntry reports it
            // by name. The flag given to build() is true for loc\configns and false for tmp\precos
            // and conversa.
            if (const shell::TableRegistry::Entry* entry = (*hub_)->schema().tableRegistry.find(name))
                entry->build(name.startsWith(QLatin1String("loc\\")));
        }
    }

    // Gives the database a table is expected in. Local and Network lead to the same one, because
    // on a single machine the workstation tables live beside the shared ones; only Scratch adds
    // tmp to the name.
    static QString database(Side side)
    {
        return side == Side::Scratch ? hub_->folder().base() + QStringLiteral("tmp") : hub_->folder().base();
    }
    static QString base() { return hub_->folder().base(); }

    static std::unique_ptr<TestHub> hub_;
};
std::unique_ptr<TestHub> TabelasIIIb::hub_;

// A table has to be known in three places: the list of names, the catalogue with its definition,
// and the registry of builders that buildAll() uses. Checking them apart shows which one was
// forgotten.
TEST_F(TabelasIIIb, EveryTableHasItsRegistryEntry)
{
    const QStringList& registry = data::TGenericoDb::registryNames();
    for (const Expected& e : expectedTables()) {
        const QString name = QLatin1String(e.registryName);
        EXPECT_TRUE(registry.contains(name)) << e.registryName;
        const data::TableDef* def = data::catalog().definition(name);
        // ASSERT and not EXPECT, because the next line reads through the pointer. A missing
        // definition therefore ends the whole test, and the tables after it in the list are not
        // looked at in that run.
        ASSERT_NE(def, nullptr) << e.registryName;
        EXPECT_EQ(def->table, QLatin1String(e.table)) << e.registryName;
        EXPECT_NE((*hub_)->schema().tableRegistry.find(name), nullptr) << e.registryName;
    }
}

// Compares in two steps: first the written list with its stated count, then the server with the
// list. A failure in the first step points to a slip in the expectations, one in the second to the
// built table.
TEST_F(TabelasIIIb, ColumnsInDocumentedOrderOnTheirDatabase)
{
    for (const Expected& e : expectedTables()) {
        SCOPED_TRACE(e.table);
        const QStringList documented = documentedColumns(e.list);
        // Skips impnfs, the one table entered with -1.
        if (e.columns >= 0) {
            EXPECT_EQ(documented.size(), e.columns);
        }
        // The lists compared are ordered, so a column in the wrong place fails just like a missing
        // one. The expectations say "Recno int" where the server is read as "recno int(11)";
        // documentedColumns() has to bring the short form to the server's form for the two to be
        // equal.
        EXPECT_EQ(serverColumns(database(e.side), QLatin1String(e.table)), documented);
        // Never on the other side: scratch tables only in the scratch database
        // and the others never there.
        const QString other = e.side == Side::Scratch ? base() : base() + QStringLiteral("tmp");
        EXPECT_FALSE(tableExists(other, QLatin1String(e.table)));
    }
}

// Reads the rule from the list itself: a table whose first column is Recno must have it as its
// auto-increment primary key, and the others must have no such key. The others are configns,
// impnfs, precos, precocontrato and reldente.
TEST_F(TabelasIIIb, RecnoIsTheAutoIncrementKeyWhereItComesFirst)
{
    for (const Expected& e : expectedTables()) {
        SCOPED_TRACE(e.table);
        // Case does not count, because the lists write both "Recno int" and "recno int", the
        // latter in impcarneList().
        const bool recnoFirst = e.list.trimmed().startsWith(QLatin1String("Recno"), Qt::CaseInsensitive);
        // Asks for columns that are both in the primary key and auto-increment. A primary key
        // without auto-increment is therefore not returned, and the expected value for a table
        // such as reldente is the empty string.
        const QString key = serverValue(
            QStringLiteral("select group_concat(lower(column_name)) from information_schema.columns where table_schema = "
                           "%1 and table_name = %2 and column_key = 'PRI' and extra like '%auto_increment%'")
                .arg(db::quote(database(e.side)), db::quote(QLatin1String(e.table))));
        // QString() is null, but Qt compares a null string and an empty one as equal, so either
        // answer of the server passes.
        EXPECT_EQ(key, recnoFirst ? QStringLiteral("recno") : QString());
    }
}

TEST_F(TabelasIIIb, IndexesAsDocumented)
{
    const QStringList appointmentIndex = {QStringLiteral("dentdata(dentista,data)")};
    // Names and columns are in lower case, and the indexes of one table are sorted by name, as
    // indexesOf() returns them: dentdata comes before segpac. An empty list is a check too: it
    // demands that there is no index besides the primary key, as for agnhst, although the weekday
    // tables with the same columns have two.
    const std::pair<const char*, QStringList> cases[] = {
        {"conversa", {"usuarioorigem(usuarioorigem)"}},
        {"conversahst", {"usuarioorigem(usuarioorigem)"}},
        {"selecao", {}},
        {"intervencao", {}},
        {"radiog", {"cliente(cliente)", "numero(numero)"}},
        {"radioghst", {"cliente(cliente)"}},
        {"radiogdt", {}},
        {"reloc", {"reloc(dente)"}},
        {"reldente", {}},
        {"procede", {"descricao(descricao)"}},
        {"convenious", {}},
        {"orgaodt", {}},
        {"motivo", {}},
        {"segunda", {"dentdata(dentista,data)", "segpac(paciente)"}},
        {"terca", {"dentdata(dentista,data)", "terpac(paciente)"}},
        {"quarta", {"dentdata(dentista,data)", "quapac(paciente)"}},
        {"quinta", {"dentdata(dentista,data)", "quipac(paciente)"}},
        {"sexta", {"dentdata(dentista,data)", "sexpac(paciente)"}},
        {"sabado", {"dentdata(dentista,data)", "sabpac(paciente)"}},
        {"domingo", {"dentdata(dentista,data)", "dompac(paciente)"}},
        {"agnhst", {}},
        {"espera", {}},
        {"carro", {}},
        {"tipvidro", {}},
        {"vidro", {"carro(carro)"}},
        {"sindicatocalculo", {"numeracao(numeracao)"}},
        {"sindicatoprocesso", {"numero(numero)"}},
        {"sindicatodocumento", {"numero(numero)"}},
        {"sindicatohomologacao", {}},
        {"sindicatodsst", {}},
        {"curso", {}},
        {"categoria", {}},
    };
    // Network tables, read from the base database.
    for (const auto& [table, expected] : cases)
        EXPECT_EQ(indexesOf(base(), QLatin1String(table)), expected) << table;
    // The workstation tables, also read from the base database, have no index besides a primary
    // key.
    for (const char* table : {"configns", "impnfs", "configcarne", "impcarne", "sinaloalerta"})
        EXPECT_EQ(indexesOf(base(), QLatin1String(table)), QStringList()) << table;
    // The same demand for the scratch tables, which need the other database name.
    for (const char* table : {"precos", "precocontrato", "radiotmp", "agendatmp", "kitfilme"})
        EXPECT_EQ(indexesOf(base() + QStringLiteral("tmp"), QLatin1String(table)), QStringList()) << table;
}

TEST_F(TabelasIIIb, DefaultRowsOfANewDatabase)
{
    // The numbers belong to a first build on an empty database. The 13 rows of vidro agree with
    // the other checks on the catalogue: 7 for KADETT, which TabelasIIIbAjustes counts, 2 for PICK
    // CORSA and 4 for KOMBI NOVA. A changed default catalogue needs both places updated.
    const std::pair<const char*, int> counts[] = {
        {"configns", 1}, {"configcarne", 1}, {"procede", 3}, {"convenious", 1}, {"orgaodt", 18}, {"outros", 1},
        {"periapic", 5}, {"periodon", 12},   {"anomalia", 20}, {"espdente", 1}, {"motivo", 20}, {"carro", 73},
        {"tipvidro", 18}, {"vidro", 13},
        // no rows
        {"impnfs", 0}, {"impcarne", 0}, {"conversa", 0}, {"conversahst", 0}, {"selecao", 0}, {"intervencao", 0},
        {"radiog", 0}, {"radiogdt", 0}, {"reloc", 0}, {"reldente", 0}, {"segunda", 0}, {"agnhst", 0}, {"espera", 0},
        {"sindicatohomologacao", 0}, {"sinaloalerta", 0}, {"curso", 0}, {"categoria", 0}};
    for (const auto& [table, n] : counts)
        EXPECT_EQ(rowCount(base(), QLatin1String(table)), n) << table;
    // Scratch tables start empty; they are counted apart because they live in the other database.
    for (const char* table : {"precos", "precocontrato", "radiotmp", "agendatmp", "kitfilme"})
        EXPECT_EQ(rowCount(base() + QStringLiteral("tmp"), QLatin1String(table)), 0) << table;
}

// Builds one long select and the matching row of expected values from kInvoiceFields, then
// compares both as text. The result starts "707 45 63 125 247 490", the places of Num and Cli. A
// mismatch shows up at its position in the text, so the field has to be counted off from there.
TEST_F(TabelasIIIb, ServiceInvoiceLayoutDefaults)
{
    QStringList columns, expected;
    for (const InvoiceField& f : kInvoiceFields) {
        const QString p = QLatin1String(f.prefix);
        // Writes -1 as "-", the same mark that ifnull() gives for a null column. IrrfNome
        // therefore becomes "- - -" on both sides.
        const auto value = [](int v) { return v < 0 ? QStringLiteral("-") : QString::number(v); };
        // ifnull() is needed because concat_ws() leaves out nulls: the numbers behind a null
        // column would move up and the two texts would no longer line up.
        columns << QStringLiteral("ifnull(%1Left,'-')").arg(p);
        expected << value(f.left);
        // An item field adds two values, not three: Cod gives "10 50". The column and its expected
        // value are added under the same condition, which keeps the two lists at the same length.
        if (!f.item) {
            columns << QStringLiteral("ifnull(%1Top,'-')").arg(p);
            expected << value(f.top);
        }
        columns << QStringLiteral("ifnull(%1Width,'-')").arg(p);
        expected << value(f.width);
    }
    EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', %1) from `%2`.configns")
                              .arg(columns.join(QLatin1Char(',')), base())),
              expected.join(QLatin1Char(' ')));
    // The general columns, which are not in kInvoiceFields. The cast turns PapelAlt, a double with
    // four decimals, into 1122, so the text does not depend on how the server prints doubles.
    EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', QtdeFaturas, CabecalhoTam, RodapeTam, cast(PapelAlt as signed), "
                                         "PapelLargura) from `%1`.configns")
                              .arg(base())),
              QStringLiteral("4 455 448 1122 793"));
    // Empty: the income-tax name, the change date and the withheld values.
    EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.configns where IrrfNomeLeft is null and Atualizado "
                                         "is null and coalesce(BaseIss, Irrfaliquota, issaliquota, inssvalor, "
                                         "inssaliquota, Pisvalor, Pisaliquota, Cofinsvalor, Cofinsaliquota, Csllvalor, "
                                         "Csllaliquota) is null")
                              .arg(base())),
              QStringLiteral("1"));
}

TEST_F(TabelasIIIb, BookletLayoutDefaults)
{
    // field: slot 1 .. 4 as Left, Top, Width
    const std::pair<const char*, const char*> places[] = {
        {"cli", "14 38 339 380 38 339 202 204 339 382 204 339"},
        {"End", "14 62 339 380 62 339 14 226 339 380 228 339"},
        {"Emi", "14 90 177 380 90 177 14 254 177 380 254 177"},
        {"Ven", "220 88 133 586 90 133 220 252 133 586 252 133"},
        {"Doc", "14 120 177 380 120 177 14 284 177 380 284 177"},
        {"Tot", "14 148 177 380 148 177 14 312 177 380 312 177"},
        {"Val", "220 152 133 586 152 133 220 316 133 586 316 133"},
    };
    // One query per field, so a failure names the field and shows only its twelve numbers.
    for (const auto& [field, expected] : places) {
        QStringList columns;
        // Builds the columns in the order of the strings above: cli1Left, cli1Top, cli1Width,
        // cli2Left and so on. No ifnull() is used here, since each of these columns has a default;
        // a null would be left out and make the text too short.
        for (int slot = 1; slot <= 4; ++slot)
            for (const char* place : {"Left", "Top", "Width"})
                columns << QLatin1String(field) + QString::number(slot) + QLatin1String(place);
        EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', %1) from `%2`.configcarne")
                                  .arg(columns.join(QLatin1Char(',')), base())),
                  QLatin1String(expected))
            << field;
    }
    // The comparison with curdate() is made on the server and gives 1, so no date has to be
    // written into the test. Unlike configns, whose Atualizado starts as null, this table gets the
    // day of the build.
    EXPECT_EQ(serverValue(QStringLiteral("select concat_ws(' ', cast(PapelAlt as signed), PapelLargura, date(Atualizado) = curdate()) "
                                         "from `%1`.configcarne")
                              .arg(base())),
              QStringLiteral("450 213 1"));
}

// Checks the default rows of the dental tables by content, where DefaultRowsOfANewDatabase only
// counts them: values and plans, pictures, and the first and last text of the lookup lists.
TEST_F(TabelasIIIb, DentalDefaults)
{
    // Ordering by recno makes the test cover the order of insertion as well. The three rows carry
    // PARTICULAR as plan and as index, the same value the fix-up gives to rows without one.
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(concat(descricao, '=', cast(valor as signed), '/', planosaude, '/', "
                                         "indicerelacionado) order by recno separator '|') from `%1`.procede")
                              .arg(base())),
              QStringLiteral("IMPLANTE STANDARD=900/PARTICULAR/PARTICULAR|IMPLANTE OSSEOTITE=1900/PARTICULAR/PARTICULAR|"
                             "COROA CERAMICA=990/PARTICULAR/PARTICULAR"));
    // There is no limit or order here because the table has a single default row.
    EXPECT_EQ(serverValue(QStringLiteral("select concat(planosaude, '=', cast(indice as signed)) from `%1`.convenious").arg(base())),
              QStringLiteral("PARTICULAR=1"));
    // Every symbol row carries the same small BMP picture.
    for (const char* table : {"procede", "orgaodt", "outros", "periapic", "periodon", "anomalia"}) {
        // count(distinct) does not count nulls, so this alone would accept a table where some rows
        // have no picture. The query after it closes that gap.
        EXPECT_EQ(serverValue(QStringLiteral("select count(distinct simbolo) from `%1`.`%2`").arg(base(), QLatin1String(table))),
                  QStringLiteral("1"))
            << table;
        // Counts the rows that break the rule, hence the expected 0. The null test has to be
        // written out: comparing null with 'BM' gives null, not true, and such a row would not be
        // counted. BM is the signature at the start of a BMP file.
        EXPECT_EQ(serverValue(QStringLiteral("select count(*) from `%1`.`%2` where left(simbolo, 2) <> 'BM' or simbolo is null")
                                  .arg(base(), QLatin1String(table))),
                  QStringLiteral("0"))
            << table;
    }
    // SQL counts bytes from 1, so position 19 is offset 18, where a BMP keeps its width and height
    // as 32-bit numbers, low byte first; offset 28 holds the bits per pixel. The length fits: 14 +
    // 40 bytes of headers, 16 colours of 4 bytes, and 5 rows of 3 bytes padded to 4, that is 54 +
    // 64 + 20 = 138.
    EXPECT_EQ(serverValue(QStringLiteral("select concat(length(simbolo), ':', hex(substring(simbolo, 19, 8)), ':', "
                                         "hex(substring(simbolo, 29, 2))) from `%1`.orgaodt limit 1")
                              .arg(base())),
              QStringLiteral("138:0600000005000000:0400"));  // 6 x 5 pixels, 4 bits per pixel

    // First and last rows, in the order given, accents kept.
    const std::tuple<const char*, const char*, const char*> ends[] = {
        {"orgaodt", "Outros", "Resto Radicular"},
        {"outros", "Outros", "Outros"},
        {"periapic", "Aumento  do espaço periamentário", "Rarefação óssea periapical difusa"},
        {"periodon", "Cálculo dentário", "Perda óssea Localizada (Vestibular/lingual)"},
        {"anomalia", "Anodontia", "Transposição"},
        {"motivo", "ARCO LINGUAL", "TROCA DE RETRAÇÃO"},
        {"espdente", "Cirurgião Dentista", "Cirurgião Dentista"},
    };
    for (const auto& [table, first, last] : ends) {
        // First and last are found by sorting on recno in both directions, so no row number has to
        // be known.
        EXPECT_EQ(serverValue(QStringLiteral("select descricao from `%1`.`%2` order by recno limit 1")
                                  .arg(base(), QLatin1String(table))),
                  QString::fromUtf8(first))
            << table;
        EXPECT_EQ(serverValue(QStringLiteral("select descricao from `%1`.`%2` order by recno desc limit 1")
                                  .arg(base(), QLatin1String(table))),
                  QString::fromUtf8(last))
            << table;
    }
    // The reasons for an appointment come with a description only. This is why motivo is not among
    // the tables whose pictures are checked above.
    EXPECT_EQ(rowCount(base(), QStringLiteral("motivo"), QStringLiteral("where duracao is null and comissao is null and "
                                                                          "simbolo is null")),
              20);
}

// The catalogue keeps its names at a fixed width, 10 characters for the model and 30 for the
// glass, filled up with blanks. Other checks depend on it, so these queries look for rows of any
// other width and expect none.
TEST_F(TabelasIIIb, GlassCatalogueIsBlankPadded)
{
    // char_length() counts characters, not bytes. With length() a name such as 'PRÊMIO    ' would
    // come out as 11 in UTF-8 and be reported although it is padded correctly.
    EXPECT_EQ(rowCount(base(), QStringLiteral("carro"), QStringLiteral("where char_length(carro) <> 10")), 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("tipvidro"), QStringLiteral("where char_length(vidro) <> 30")), 0);
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro"),
                       QStringLiteral("where char_length(carro) <> 10 or char_length(vidro) <> 30")),
              0);
    // The brackets make blanks at the ends visible. This name fills its ten characters exactly, so
    // nothing is padded.
    EXPECT_EQ(serverValue(QStringLiteral("select concat('[', carro, ']') from `%1`.carro order by recno limit 1").arg(base())),
              QStringLiteral("[ASTRA N.4P]"));
    EXPECT_EQ(serverValue(QStringLiteral("select concat('[', carro, ']') from `%1`.carro order by recno desc limit 1")
                              .arg(base())),
              QStringLiteral("[VOLKSWAGEM]"));
    // Names as the catalogue spells them, padding included; PALI0 is written with the digit zero.
    // The count of 3 means that each of the three occurs once, provided none is there twice.
    EXPECT_EQ(rowCount(base(), QStringLiteral("carro"), QStringLiteral("where carro in ('PALI0 4P  ', 'PRÊMIO    ', "
                                                                         "'CELTA     ')")),
              3);
    EXPECT_EQ(serverValue(QStringLiteral("select concat('[', vidro, ']') from `%1`.tipvidro order by recno limit 1")
                              .arg(base())),
              QStringLiteral("[CANTO DIR.                    ]"));
    // leftJustified(30) adds 22 blanks to the 8 letters, which saves counting them in the literal.
    EXPECT_EQ(serverValue(QStringLiteral("select vidro from `%1`.tipvidro order by recno desc limit 1").arg(base())),
              QStringLiteral("TRASEIRO").leftJustified(30));
    // The sizes in metres, grouped by model in the catalogue's order.
    EXPECT_EQ(serverValue(QStringLiteral("select group_concat(concat(trim(carro), ':', trim(vidro), ':', cast(altura as decimal(6,2)), 'x', "
                                         "cast(largura as decimal(6,2))) order by recno separator '|') from `%1`.vidro where recno <= 3")
                              .arg(base())),
              QStringLiteral("KADETT:DIANTEIRO:0.65x1.50|KADETT:DIANTEIRO:0.65x1.50|KADETT:TRASEIRO:0.65x1.10"));
    // Another repeated entry, the same door twice. The model needs no trim() because PICK CORSA
    // already has ten characters, while the glass name is padded to 30.
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro"), QStringLiteral("where carro = 'PICK CORSA' and trim(vidro) = 'PORTA' "
                                                                         "and altura = 0.5 and largura = 1")),
              2);
    EXPECT_EQ(rowCount(base(), QStringLiteral("vidro"), QStringLiteral("where carro = 'KOMBI NOVA' and trim(vidro) = "
                                                                         "'LATERAL DIR.'")),
              4);
}

// Proves that a build can be repeated: run on tables that already exist and hold their default
// rows, it must leave rows, columns and indexes as they were.
TEST_F(TabelasIIIb, SecondBuildAddsNothingAndChangesNothing)
{
    // Takes one line per table, "name=rows/columns/indexes", in the order of expectedTables().
    // Because both snapshots have the same order, comparing the two lists is enough, and a line
    // that differs starts with the name of its table.
    const auto snapshot = [] {
        QStringList s;
        for (const Expected& e : expectedTables()) {
            const QString db = database(e.side), table = QLatin1String(e.table);
            s << table + QLatin1Char('=') + contentOf(db, table) + QLatin1Char('/')
                     + serverColumns(db, table).join(QLatin1Char(',')) + QLatin1Char('/')
                     + indexesOf(db, table).join(QLatin1Char(','));
        }
        return s;
    };
    const QStringList before = snapshot();
    // This is the second build: the first ran in SetUpTestSuite(), also when this test is started
    // alone.
    buildAll();
    EXPECT_EQ(snapshot(), before);
}

} // namespace
