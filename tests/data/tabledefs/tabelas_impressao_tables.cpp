// The reference column lists of the tables that src/data/tabelas_impressao.cpp defines.
#include "reference_table.h"

namespace testing_support {

const std::vector<ReferenceTable>& tabelasImpressaoTables()
{
    static const std::vector<ReferenceTable> tables = {
        {"loc\\tstnf", Db::Main, "tstnf", 17,
         "Numero varchar(15); Codigo varchar(11); Descricao varchar(70); PrecoVenda double(16,4); "
         "CodigoFornecedor varchar(22); ICMS double(16,4); Qtde double(16,4); Desconto double(16,4); "
         "Acrescimo double(16,4); Total double(16,4); SitTrib varchar(4); Unidade varchar(3); "
         "ClassificacaoFiscal varchar(15); IPI double(16,4); VlIPI double(16,4); Detalhada blob; "
         "Empresa varchar(15)",
         kUnchecked},
        {"loc\\dadosnf", Db::Main, "dadosnf", 55,
         "Natureza varchar(40); NumeroNotaFiscal int; Entrada char(1); Saida char(1); CFOP varchar(5); "
         "Emissao date; DataES date; HoraES varchar(5); BaseIcms double(16,4); ValorIcms double(16,4); "
         "BaseIcmsSubs double(16,4); ValorIcmsSubs double(16,4); ValorProdutos double(16,4); "
         "ValorFrete double(16,4); ValorSeguro double(16,4); OutrasDespesas double(16,4); "
         "ValorIPI double(16,4); ValorTotal double(16,4); ValorINSS double(16,4); ValorPIS double(16,4); "
         "ValorCOFINS double(16,4); ValorCSLL double(16,4); ValorIrrf double(16,4); PerINSS double(16,4); "
         "PerPIS double(16,4); PerCOFINS double(16,4); PerCSLL double(16,4); PerIrrf double(16,4); "
         "TransNome varchar(50); Frete varchar(1); Placa varchar(15); UF1 varchar(2); "
         "TransCGC varchar(20); TransEnd varchar(50); TransMun varchar(30); TransInsc varchar(20); "
         "UF2 varchar(2); TransQtde varchar(10); TransEspecie varchar(20); TransMarca varchar(20); "
         "TransNumero varchar(20); TransPesoBruto varchar(20); TransPesoLiquido varchar(20); "
         "Obs1 .. Obs6 varchar(50); Obs1Cab varchar(150); Obs2Cab varchar(150); Obs3Cab varchar(150); "
         "Obs4Cab varchar(150); Obs5Cab varchar(150); Obs6Cab varchar(150)",
         kUnchecked},
        {"loc\\impnf", Db::Main, "impnf", 74,
         "NumeroNota varchar(8); Numero varchar(15); Entrada varchar(3); Saida varchar(3); "
         "CFOP varchar(5); Natureza varchar(40); Cliente varchar(60); CPFCGC varchar(20); Emissao date; "
         "DataES date; HoraES varchar(5); Endereco varchar(50); Bairro varchar(30); CEP varchar(12); "
         "Municipio varchar(30); FoneFax varchar(40); UF varchar(2); InscricaoEstadual varchar(20); "
         "Fatura1 varchar(20); VencimentoFatura1 date; ValorFatura1 double(16,4); Fatura2 varchar(20); "
         "VencimentoFatura2 date; ValorFatura2 double(16,4); Fatura3 varchar(20); VencimentoFatura3 date; "
         "ValorFatura3 double(16,4); Fatura4 varchar(20); VencimentoFatura4 date; "
         "ValorFatura4 double(16,4); Fatura5 varchar(20); VencimentoFatura5 date; "
         "ValorFatura5 double(16,4); Fatura6 varchar(20); VencimentoFatura6 date; "
         "ValorFatura6 double(16,4); BaseIcms double(16,4); ValorIcms double(16,4); "
         "BaseIcmsSubs double(16,4); ValorIcmsSubs double(16,4); ValorProdutos double(16,4); "
         "ValorFrete double(16,4); ValorSeguro double(16,4); OutrasDespesas double(16,4); "
         "ValorIPI double(16,4); ValorTotal double(16,4); TransNome varchar(50); Frete varchar(1); "
         "Placa varchar(15); UF1 varchar(2); TransCGC varchar(20); TransEnd varchar(50); "
         "TransMun varchar(30); TransInsc varchar(20); UF2 varchar(2); TransQtde varchar(10); "
         "TransEspecie varchar(20); TransMarca varchar(20); TransNumero varchar(20); "
         "TransPesoBruto varchar(20); TransPesoLiquido varchar(20); Obs1 .. Obs6 varchar(50); "
         "Obs1Cab varchar(150); Obs2Cab varchar(150); Obs3Cab varchar(150); Obs4Cab varchar(150); "
         "Obs5Cab varchar(150); Obs6Cab varchar(150); Empresa varchar(15)",
         kUnchecked},
        {"loc\\impdup", Db::Main, "impdup", 17,
         "NumeroNota varchar(8); Cliente varchar(60); CPFCGC varchar(20); Emissao date; "
         "Endereco varchar(60); Bairro varchar(30); CEP varchar(12); Municipio varchar(30); "
         "FoneFax varchar(40); UF varchar(2); InscricaoEstadual varchar(20); Extenso varchar(200); "
         "ValorFatura double(16,4); Fatura varchar(18); ValorDuplicata double(16,4); "
         "Duplicata varchar(18); VencimentoFatura date",
         kUnchecked},
        {"nfimp", Db::Main, "nfimp", 1,
         "Numero varchar(30)",
         kUnchecked},
        {"transpor", Db::Main, "transpor", 8,
         "Recno int; Nome varchar(60); Placa varchar(15); Endereco varchar(50); Municipio varchar(30); "
         "UF varchar(2); InscricaoEstadual varchar(20); CNPJ varchar(20)",
         kUnchecked},
        {"loc\\configdp", Db::Main, "configdp", 51,
         "PapelAlt double(10,4); PapelLargura int; Atualizado datetime; FTVLeft int; FTVTop int; "
         "FTVWidth int; FTNLeft int; FTNTop int; FTNWidth int; DPVLeft int; DPVTop int; DPVWidth int; "
         "DPNLeft int; DPNTop int; DPNWidth int; FTDLeft int; FTDTop int; FTDWidth int; CliLeft int; "
         "CliTop int; CliWidth int; CPFLeft int; CPFTop int; CPFWidth int; EmtLeft int; EmtTop int; "
         "EmtWidth int; EndLeft int; EndTop int; EndWidth int; BaiLeft int; BaiTop int; BaiWidth int; "
         "CEPLeft int; CEPTop int; CEPWidth int; MunLeft int; MunTop int; MunWidth int; UFLeft int; "
         "UFTop int; UFWidth int; FoneLeft int; FoneTop int; FoneWidth int; InsLeft int; InsTop int; "
         "InsWidth int; ExtLeft int; ExtTop int; ExtWidth int",
         kUnchecked},
        {"loc\\confignsf", Db::Main, "confignsf", 146,
         "QtdeFaturas varchar(2); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
         "PapelLargura int; Atualizado datetime; Obs1 varchar(100); Obs1CabLeft int; Obs1CabTop int; "
         "Obs1CabWidth int; Obs2 varchar(100); Obs2CabLeft int; Obs2CabTop int; Obs2CabWidth int; "
         "Obs3 varchar(100); Obs3CabLeft int; Obs3CabTop int; Obs3CabWidth int; Obs4 varchar(100); "
         "Obs4CabLeft int; Obs4CabTop int; Obs4CabWidth int; Obs5 varchar(100); Obs5CabLeft int; "
         "Obs5CabTop int; Obs5CabWidth int; Obs6 varchar(100); Obs6CabLeft int; Obs6CabTop int; "
         "Obs6CabWidth int; NumLeft int; NumTop int; NumWidth int; CFOLeft int; CFOTop int; CFOWidth int; "
         "NomeServico varchar(50); NomLeft int; NomTop int; NomWidth int; CliLeft int; CliTop int; "
         "CliWidth int; CPFLeft int; CPFTop int; CPFWidth int; EmtLeft int; EmtTop int; EmtWidth int; "
         "VenLeft int; VenTop int; VenWidth int; EndLeft int; EndTop int; EndWidth int; BaiLeft int; "
         "BaiTop int; BaiWidth int; CEPLeft int; CEPTop int; CEPWidth int; MunLeft int; MunTop int; "
         "MunWidth int; UFLeft int; UFTop int; UFWidth int; CodLeft int; CodWidth int; CUNLeft int; "
         "CUNWidth int; CQTLeft int; CQTWidth int; CDELeft int; CDEWidth int; CUTLeft int; CUTWidth int; "
         "CVTLeft int; CVTWidth int; IssLeft int; IssTop int; IssWidth int; AliLeft int; AliTop int; "
         "AliWidth int; JurLeft int; JurTop int; JurWidth int; IrrfNomeLeft int; IrrfNomeTop int; "
         "IrrfNomeWidth int; IrrfLeft int; IrrfTop int; IrrfWidth int; VLSLeft int; VLSTop int; "
         "VLSWidth int; DescLeft int; DescTop int; DescWidth int; VLTLeft int; VLTTop int; VLTWidth int; "
         "FTNLeft int; FTNTop int; FTNWidth int; DPVLeft int; DPVTop int; DPVWidth int; DPNLeft int; "
         "DPNTop int; DPNWidth int; FTDLeft int; FTDTop int; FTDWidth int; CliFatLeft int; CliFatTop int; "
         "CliFatWidth int; CPFFatLeft int; CPFFatTop int; CPFFatWidth int; EndFatLeft int; EndFatTop int; "
         "EndFatWidth int; BaiFatLeft int; BaiFatTop int; BaiFatWidth int; CEPFatLeft int; CEPFatTop int; "
         "CEPFatWidth int; MunFatLeft int; MunFatTop int; MunFatWidth int; UFFatLeft int; UFFatTop int; "
         "UFFatWidth int; InsFatLeft int; InsFatTop int; InsFatWidth int; ExtFatLeft int; ExtFatTop int; "
         "ExtFatWidth int; NumRodLeft int; NumRodTop int; NumRodWidth int; JurosAtraso double(16,4)",
         kUnchecked},
        {"loc\\confignf", Db::Main, "confignf", 255,
         "FonteLetra varchar(20); CabecalhoTam int; RodapeTam int; PapelAlt double(10,4); "
         "PapelLargura int; FonteSize int; ServicoTam int; Obs1CabLeft int; Obs1CabTop int; "
         "Obs1CabWidth int; Obs2CabLeft int; Obs2CabTop int; Obs3CabLeft int; Obs3CabTop int; "
         "Obs4CabLeft int; Obs4CabTop int; Obs5CabLeft int; Obs5CabTop int; Obs6CabLeft int; "
         "Obs6CabTop int; EntLeft int; EntTop int; EntWidth int; SaiLeft int; SaiTop int; SaiWidth int; "
         "NumLeft int; NumTop int; NumWidth int; NatLeft int; NatTop int; NatWidth int; CFOLeft int; "
         "CFOTop int; CFOWidth int; CliLeft int; CliTop int; CliWidth int; CPFLeft int; CPFTop int; "
         "CPFWidth int; EmtLeft int; EmtTop int; EmtWidth int; DtSELeft int; DtSETop int; DtSEWidth int; "
         "HrSELeft int; HrSETop int; HrSEWidth int; EndLeft int; EndTop int; EndWidth int; BaiLeft int; "
         "BaiTop int; BaiWidth int; CEPLeft int; CEPTop int; CEPWidth int; MunLeft int; MunTop int; "
         "MunWidth int; FaxLeft int; FaxTop int; FaxWidth int; UFLeft int; UFTop int; UFWidth int; "
         "InsLeft int; InsTop int; InsWidth int; FT1Left int; FT1Top int; FT1Width int; VF1Left int; "
         "VF1Top int; VF1Width int; PF1Left int; PF1Top int; PF1Width int; FT2Left int; FT2Top int; "
         "VF2Left int; VF2Top int; PF2Left int; PF2Top int; FT3Left int; FT3Top int; VF3Left int; "
         "VF3Top int; PF3Left int; PF3Top int; FT4Left int; FT4Top int; VF4Left int; VF4Top int; "
         "PF4Left int; PF4Top int; FT5Left int; FT5Top int; VF5Left int; VF5Top int; PF5Left int; "
         "PF5Top int; FT6Left int; FT6Top int; VF6Left int; VF6Top int; PF6Left int; PF6Top int; "
         "Atualizado datetime; QtdeFaturas varchar(1); CCDLeft int; CCDWidth int; CDELeft int; "
         "CDEWidth int; CSTLeft int; CSTWidth int; CUNLeft int; CUNWidth int; CQTLeft int; CQTWidth int; "
         "CUTLeft int; CUTWidth int; CFLeft int; CFWidth int; CVTLeft int; CVTWidth int; CICLeft int; "
         "CICWidth int; IPIPLeft int; IPIPWidth int; IPIVLeft int; IPIVWidth int; BicLeft int; "
         "BIcTop int; BIcWidth int; IcmLeft int; IcmTop int; IcmWidth int; BISLeft int; BISTop int; "
         "BISWidth int; VISLeft int; VISTop int; VISWidth int; VLPLeft int; VLPTop int; VLPWidth int; "
         "VLFLeft int; VLFTop int; VLFWidth int; VLSLeft int; VLSTop int; VLSWidth int; OUTLeft int; "
         "OUTTop int; OUTWidth int; IPILeft int; IPITop int; IPIWidth int; VLTLeft int; VLTTop int; "
         "VLTWidth int; TNMLeft int; TNMTop int; TNMWidth int; TENLeft int; TENTop int; TENWidth int; "
         "TMNLeft int; TMNTop int; TMNWidth int; TEMLeft int; TEMTop int; TEMWidth int; TPLLeft int; "
         "TPLTop int; TPLWidth int; TUALeft int; TUATop int; TUAWidth int; TUBLeft int; TUBTop int; "
         "TUBWidth int; TCGLeft int; TCGTop int; TCGWidth int; TINLeft int; TINTop int; TINWidth int; "
         "TQTLeft int; TQTTop int; TQTWidth int; TESLeft int; TESTop int; TESWidth int; TMALeft int; "
         "TMATop int; TMAWidth int; TNULeft int; TNUTop int; TNUWidth int; TPBLeft int; TPBTop int; "
         "TPBWidth int; TPSLeft int; TPSTop int; TPSWidth int; NNBLeft int; NNBTop int; NNBWidth int; "
         "Ob1Left int; Ob1Top int; Ob1Width int; Ob2Left int; Ob2Top int; Ob3Left int; Ob3Top int; "
         "Ob4Left int; Ob4Top int; Ob5Left int; Ob5Top int; Ob6Left int; Ob6Top int; RodEmiLeft int; "
         "RodEmiTop int; ImprimeServico char(1); ImprimeDocumentoNFiscal char(1); "
         "ImprimeObservacaoSuperior char(1); CodSer1Left int; CodSer1Top int; CodSer1Width int; "
         "DescSer1Left int; DescSer1Width int; ValSer1Left int; ValSer1Width int; TotSer1Left int; "
         "TotSer1Width int; QtdSer1Left int; UndSer1Left int; CodSer2Top int; CodSer3Top int; "
         "CodSer4Top int; BaseIssLeft int; BaseIssTop int; BaseIssWidth int; AliqIssLeft int; "
         "AliqIssTop int; IssLeft int; IssTop int; IssWidth int; TotalServicoLeft int; "
         "TotalServicoTop int; TotalServicoWidth int",
         kUnchecked},
    };
    return tables;
}

} // namespace testing_support
