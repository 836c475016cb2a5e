// The reference column lists of the tables that src/data/tabelas_notaservico.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Describes two wide tables as text, one made mostly of integer positions and sizes and the other
// of values such as names, dates and amounts. Both are filed under Db::Main although their first
// names begin with a loc folder, so the database has to be read from its own field and not worked
// out from the path. The vector is filled on the first call and the same const object is returned
// after that. Neither table has a Recno column.
const std::vector<ReferenceTable>& tabelasNotaservicoTables()
{
    // The 215 of configns can be checked by groups: 6 leading columns, 62 names with Left, Top and
    // Width (186), 6 names with only Left and Width (12), and 11 closing doubles, so 6 + 186 + 12
    // + 11 = 215. The six short groups are Cod, CUN, CQT, CDE, CUT and CVT; giving them a Top
    // column would make the row differ from its count. The impnfs row has -1 in the count place,
    // which cannot be a number of columns, so do not size anything from it; its text spells out 85
    // columns with Obs1 .. Obs6 taken as six.
    static const std::vector<ReferenceTable> tables = {
        {"loc\\configns", Db::Main, "configns", 215,
         "QtdeFaturas varchar(2); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
         "PapelLargura int; Atualizado datetime; NumLeft int; NumTop int; NumWidth int; CliLeft int; "
         "CliTop int; CliWidth int; CPFLeft int; CPFTop int; CPFWidth int; EmtLeft int; EmtTop int; "
         "EmtWidth int; VenLeft int; VenTop int; VenWidth int; EndLeft int; EndTop int; EndWidth int; "
         "BaiLeft int; BaiTop int; BaiWidth int; CEPLeft int; CEPTop int; CEPWidth int; MunLeft int; "
         "MunTop int; MunWidth int; FaxLeft int; FaxTop int; FaxWidth int; UFLeft int; UFTop int; "
         "UFWidth int; InsLeft int; InsTop int; InsWidth int; InmLeft int; InmTop int; InmWidth int; "
         "ExtLeft int; ExtTop int; ExtWidth int; FT1Left int; FT1Top int; FT1Width int; PF1Left int; "
         "PF1Top int; PF1Width int; RetLeft int; RetTop int; RetWidth int; LiqLeft int; LiqTop int; "
         "LiqWidth int; FPF1Left int; FPF1Top int; FPF1Width int; VF1Left int; VF1Top int; VF1Width int; "
         "FT2Left int; FT2Top int; FT2Width int; PF2Left int; PF2Top int; PF2Width int; VF2Left int; "
         "VF2Top int; VF2Width int; FT3Left int; FT3Top int; FT3Width int; PF3Left int; PF3Top int; "
         "PF3Width int; VF3Left int; VF3Top int; VF3Width int; FT4Left int; FT4Top int; FT4Width int; "
         "PF4Left int; PF4Top int; PF4Width int; VF4Left int; VF4Top int; VF4Width int; CodLeft int; "
         "CodWidth int; CUNLeft int; CUNWidth int; CQTLeft int; CQTWidth int; CDELeft int; CDEWidth int; "
         "CUTLeft int; CUTWidth int; CVTLeft int; CVTWidth int; IssLeft int; IssTop int; IssWidth int; "
         "IrrfNomeLeft int; IrrfNomeTop int; IrrfNomeWidth int; IrrfLeft int; IrrfTop int; IrrfWidth int; "
         "VLSLeft int; VLSTop int; VLSWidth int; DescLeft int; DescTop int; DescWidth int; VLTLeft int; "
         "VLTTop int; VLTWidth int; Num1Left int; Num1Top int; Num1Width int; DP1Left int; DP1Top int; "
         "DP1Width int; VD1Left int; VD1Top int; VD1Width int; FPD1Left int; FPD1Top int; FPD1Width int; "
         "PD1Left int; PD1Top int; PD1Width int; DP2Left int; DP2Top int; DP2Width int; VD2Left int; "
         "VD2Top int; VD2Width int; PD2Left int; PD2Top int; PD2Width int; DP3Left int; DP3Top int; "
         "DP3Width int; VD3Left int; VD3Top int; VD3Width int; PD3Left int; PD3Top int; PD3Width int; "
         "DP4Left int; DP4Top int; DP4Width int; VD4Left int; VD4Top int; VD4Width int; PD4Left int; "
         "PD4Top int; PD4Width int; ObsLeft int; ObsTop int; ObsWidth int; TotLeft int; TotTop int; "
         "TotWidth int; IssbaseLeft int; IssbaseTop int; IssbaseWidth int; IrrfalLeft int; IrrfalTop int; "
         "IrrfalWidth int; issalLeft int; issalTop int; issalWidth int; inssvlLeft int; inssvlTop int; "
         "inssvlWidth int; inssalLeft int; inssalTop int; inssalWidth int; PisvlLeft int; PisvlTop int; "
         "PisvlWidth int; PisalLeft int; PisalTop int; PisalWidth int; CofinsvlLeft int; CofinsvlTop int; "
         "CofinsvlWidth int; CofinsalLeft int; CofinsalTop int; CofinsalWidth int; CsllvlLeft int; "
         "CsllvlTop int; CsllvlWidth int; CsllalLeft int; CsllalTop int; CsllalWidth int; "
         "BaseIss double(16,4); Irrfaliquota double(16,4); issaliquota double(16,4); "
         "inssvalor double(16,4); inssaliquota double(16,4); Pisvalor double(16,4); "
         "Pisaliquota double(16,4); Cofinsvalor double(16,4); Cofinsaliquota double(16,4); "
         "Csllvalor double(16,4); Csllaliquota double(16,4)",
         "", 1},
        {"loc\\impnfs", Db::Main, "impnfs", -1,
         "NumeroNota varchar(8); Numero varchar(18); Cliente varchar(60); CPFCGC varchar(20); "
         "Emissao date; Endereco varchar(50); Vendedor varchar(20); Bairro varchar(30); CEP varchar(12); "
         "Municipio varchar(30); FoneFax varchar(40); UF varchar(2); InscricaoEstadual varchar(20); "
         "InscricaoMunicipal varchar(20); Fatura1 varchar(20); VencimentoFatura1 date; "
         "ValorFatura1 double(16,4); Fatura2 varchar(20); FormaPagamento varchar(20); "
         "VencimentoFatura2 date; DescontoTotal double(16,4); ValorFatura2 double(16,4); "
         "Fatura3 varchar(20); VencimentoFatura3 date; ValorFatura3 double(16,4); Fatura4 varchar(20); "
         "VencimentoFatura4 date; ValorFatura4 double(16,4); Codigo varchar(11); Descricao varchar(70); "
         "PrecoVenda double(16,4); Qtde double(16,4); Total double(16,4); Unidade varchar(3); "
         "Iss double(16,4); AliquotaIss double(16,4); Irrf double(16,4); ValorServicos double(16,4); "
         "ValorTotal double(16,4); Juros varchar(80); Duplicata1 varchar(20); VencimentoDuplicata1 date; "
         "FormaPagamento1 varchar(20); ValorDuplicata1 double(16,4); Duplicata2 varchar(20); "
         "VencimentoDuplicata2 date; ValorDuplicata2 double(16,4); Duplicata3 varchar(20); "
         "VencimentoDuplicata3 date; ValorDuplicata3 double(16,4); Duplicata4 varchar(20); "
         "VencimentoDuplicata4 date; ValorDuplicata4 double(16,4); Natureza varchar(10); "
         "NomeServico varchar(50); Obs1 .. Obs6 varchar(100); CliFat varchar(100); CPFFat varchar(30); "
         "EndFat varchar(100); BaiFat varchar(100); CEPFat varchar(15); MunFat varchar(40); "
         "UFFat varchar(2); InsFat varchar(30); Extenso varchar(200); Retido double(16,4); "
         "Liquido double(16,4); TotalCanhoto double(16,4); Observacao blob; BaseIss double(16,4); "
         "Irrfaliquota double(16,4); issaliquota double(16,4); inssvalor double(16,4); "
         "inssaliquota double(16,4); Pisvalor double(16,4); Pisaliquota double(16,4); "
         "Cofinsvalor double(16,4); Cofinsaliquota double(16,4); Csllvalor double(16,4); "
         "Csllaliquota double(16,4)",
         "", 0},
    };
    // Both rows end with the same eleven double(16,4) columns, from BaseIss to Csllaliquota, in
    // the same order, so a change to one of these names or types should be compared with the other
    // row. The long texts are adjacent string literals that the compiler joins with nothing in
    // between. Each piece except the last must therefore end with its own semicolon and space;
    // without them the last column of one piece would run into the first of the next, and the text
    // would still compile.
    return tables;
}

} // namespace testing_support
