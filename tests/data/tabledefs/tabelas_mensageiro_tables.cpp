// The reference column lists of the tables that src/data/tabelas_mensageiro.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Supplies expected layouts for two groups of tables: four under Db::Main, whose two names agree,
// and two under Db::Scratch, whose first name carries a tmp folder and whose second does not. The
// vector is built once, on the first call, and shared as a const reference, so a caller can read
// the rows but not alter them for the next one. Columns are kept as text in a small notation, with
// a semicolon between columns and two dots for a numbered run. The count beside the text lets a
// dropped or doubled column be noticed when a long row is edited.
const std::vector<ReferenceTable>& tabelasMensageiroTables()
{
    // Counts include each member of a numbered run. For precos, NomeDisplay is one column, Venda01
    // .. Venda10 adds ten and Adesao01 .. Adesao10 adds ten, giving 21; precocontrato is 1 + 10 =
    // 11. In intervencao, Numero is a column of its own beside Numero1 .. Numero6, so that name
    // accounts for seven of the 73. The zero padding in Venda01 belongs to the column name, and
    // Venda1 would be a different column. The two scratch tables have no Recno, so code that walks
    // these rows must not expect it as the first column.
    static const std::vector<ReferenceTable> tables = {
        {"conversa", Db::Main, "conversa", 6,
         "Recno int; usuarioorigem varchar(40); usuariodestino varchar(40); DataHoraEnviado datetime; "
         "DataHoraRecebido datetime; assunto longblob",
         "caixaentrada(usuariodestino,usuarioorigem,datahorarecebido,datahoraenviado) usuarioorigem(usuarioorigem)", 0},
        {"conversahst", Db::Main, "conversahst", 6,
         "Recno int; usuarioorigem varchar(40); usuariodestino varchar(40); DataHoraEnviado datetime; "
         "DataHoraRecebido datetime; assunto longblob",
         "usuarioorigem(usuarioorigem)", 0},
        {"selecao", Db::Main, "selecao", 108,
         "Recno int; Empresa varchar(15); Nome varchar(60); Numero varchar(15); Foto longblob; "
         "DataCadastro date; EmpresaAtual varchar(40); Situacao varchar(25); Origem varchar(15); "
         "EndResEndereco varchar(60); EndResCep varchar(10); EndResNumero varchar(10); "
         "EndResComplemento varchar(40); EndResBairro varchar(40); EndResCidade varchar(40); "
         "EndEmail varchar(40); EndHomePage varchar(40); EndResUF varchar(2); "
         "EndResReferencia varchar(40); EndResFoneComercial varchar(30); "
         "EndResFoneResidencial varchar(30); EndResFoneCelular varchar(30); "
         "EndResCasaPropria varchar(30); DocCpf varchar(20); DocPis varchar(20); "
         "DocTituloEleitor varchar(20); DocTituloZona varchar(10); DocTituloSecao varchar(10); "
         "DocRgNumero varchar(20); DocRgUF varchar(20); DocCTPSSerie varchar(20); "
         "DocCTPSNumero varchar(20); DocHabilitacaoCategoria varchar(25); "
         "DocHabilitacaoNumero varchar(25); DocHabilitacaoVencimento date; "
         "DocReservistaNumero varchar(25); DocReservistaCategoria varchar(25); "
         "FormacaoCurso1 varchar(30); FormacaoFormaturaAno1 int; FormacaoCurso2 varchar(30); "
         "FormacaoFormaturaAno2 int; FormacaoCurso3 varchar(30); FormacaoFormaturaAno3 int; "
         "PessoalSexo varchar(1); PessoalEstadoCivil varchar(25); PessoalNomeConjuge varchar(60); "
         "PessoalPai varchar(60); PessoalNascimento date; PessoalMae varchar(60); "
         "PessoalNaturalidade varchar(30); PessoalNacionalidade varchar(30); PessoalPeso double(16,4); "
         "PessoalAltura double(16,4); PessoalCabeca double(16,4); PessoalCamisa double(16,4); "
         "PessoalCalca double(16,4); PessoalSapato double(16,4); PessoalConjunto varchar(20); "
         "PessoalSalarioPretendido double(16,4); PessoalSalarioAceitavel double(16,4); "
         "PessoalCargo varchar(30); PessoalFumante char(1); PessoalAprendiz char(1); "
         "PessoalSindicalizado char(1); PessoalDeficiente char(1); PessoalAparencia varchar(20); "
         "PessoalRaca varchar(20); PessoalFilhosQtde int; PessoalFilhosNomes blob; "
         "EscolaGrauInstrucao varchar(25); EscolaLe char(1); EscolaEscreve char(1); "
         "EscolaIdioma1 varchar(20); EscolaIdioma1Le char(1); EscolaIdioma1Escreve char(1); "
         "EscolaIdioma1Fala char(1); EscolaIdioma2 varchar(20); EscolaIdioma2Le char(1); "
         "EscolaIdioma2Escreve char(1); EscolaIdioma2Fala char(1); EscolaIdioma3 varchar(20); "
         "EscolaIdioma3Le char(1); EscolaIdioma3Escreve char(1); EscolaIdioma3Fala char(1); "
         "EscolaIdioma4 varchar(20); EscolaIdioma4Le char(1); EscolaIdioma4Escreve char(1); "
         "EscolaIdioma4Fala char(1); EscolaIdioma5 varchar(20); EscolaIdioma5Le char(1); "
         "EscolaIdioma5Escreve char(1); EscolaIdioma5Fala char(1); HabilidadeCargo1 varchar(30); "
         "HabilidadeTempo1Inicio date; HabilidadeTempo1Fim date; HabilidadeCargo2 varchar(30); "
         "HabilidadeTempo2Inicio date; HabilidadeTempo2Fim date; HabilidadeCargo3 varchar(30); "
         "HabilidadeTempo3Inicio date; HabilidadeTempo3Fim date; HabilidadeCargo4 varchar(30); "
         "HabilidadeTempo4Inicio date; HabilidadeTempo4Fim date; HabilidadeCargo5 varchar(30); "
         "HabilidadeTempo5Inicio date; HabilidadeTempo5Fim date; ExperienciaDescritiva blob",
         "", 0},
        {"intervencao", Db::Main, "intervencao", 73,
         "Recno int; Numero varchar(15); cliente varchar(60); Placa varchar(25); "
         "TipoEquipamento varchar(10); Coo1 varchar(20); Coo2 varchar(20); Cro1 varchar(20); "
         "Cro2 varchar(20); Crz1 varchar(20); Crz2 varchar(20); Nf1 varchar(20); Nf2 varchar(20); "
         "Gt1 double(16,4); Gt2 double(16,4); Bruta1 double(16,4); Bruta2 double(16,4); "
         "Cancelamento1 double(16,4); Cancelamento2 double(16,4); Desconto1 double(16,4); "
         "Desconto2 double(16,4); Acrescimo1 double(16,4); Acrescimo2 double(16,4); Isento1 double(16,4); "
         "Isento2 double(16,4); Substituicao1 double(16,4); Substituicao2 double(16,4); "
         "NaoTributado1 double(16,4); NaoTributado2 double(16,4); Iss1 double(16,4); Iss2 double(16,4); "
         "isstrib double(16,4); TribA1 varchar(20); TribA2 double(16,4); TribA3 double(16,4); "
         "TribB1 varchar(20); TribB2 double(16,4); TribB3 double(16,4); TribC1 varchar(20); "
         "TribC2 double(16,4); TribC3 double(16,4); TribD1 varchar(20); TribD2 double(16,4); "
         "TribD3 double(16,4); TribE1 varchar(20); TribE2 double(16,4); TribE3 double(16,4); "
         "TribF1 varchar(20); TribF2 double(16,4); TribF3 double(16,4); TribG1 varchar(20); "
         "TribG2 double(16,4); TribG3 double(16,4); Numero1 .. Numero6 varchar(20); "
         "Cor1 .. Cor6 varchar(20); Local varchar(40); DataInicio date; DataFim date; "
         "Motivo varchar(250); Tecnico varchar(40); TecnicoExecutor varchar(40); "
         "EpromEtiqueta varchar(20); EpromVersao varchar(20)",
         "", 0},
        {"tmp\\precos", Db::Scratch, "precos", 21,
         "NomeDisplay varchar(30); Venda01 .. Venda10 double(16,4); Adesao01 .. Adesao10 double(16,4)",
         "", 0},
        {"tmp\\precocontrato", Db::Scratch, "precocontrato", 11,
         "tipo varchar(20); Pr01 .. Pr10 double(16,4)",
         "", 0},
    };
    // The conversa and conversahst rows have the same six columns but not the same indexes: both
    // list usuarioorigem, and only conversa adds caixaentrada over four columns. A column change
    // in one therefore has to be weighed for the other, while the index texts must stay separate.
    // Order inside the brackets matters, because a composite index serves searches that start from
    // its leading columns, here usuariodestino and then usuarioorigem. Index texts use lower case
    // where the column text has DataHoraRecebido, so matching one against the other has to ignore
    // case.
    return tables;
}

} // namespace testing_support
