// The reference column lists of the tables that src/data/tabelas_cadastros.cpp defines.
#include "reference_table.h"

namespace testing_support {

const std::vector<ReferenceTable>& tabelasCadastrosTables()
{
    // The dentista count can be checked by its pattern. The first 25 columns run from Recno to
    // Comissao. After them come seven day prefixes, Seg to Dom, each with three parts of the day,
    // Man, Tar and Noi, each of these with four columns, Ini, Fim, Int and Cad: 7 x 3 x 4 = 84,
    // and 25 + 84 = 109. The names differ by their letters and not by a number, so the run
    // notation cannot shorten them and each one is written out.
    static const std::vector<ReferenceTable> tables = {
        {"unidade", Db::Main, "unidade", 4,
         "Recno int; descricao varchar(3); Relacao double(10,4); Unidade varchar(3)",
         ""},
        {"grupo", Db::Main, "grupo", 5,
         "Recno int; descricao varchar(30); JPEG longblob; MargemLucro double(16,4); imfast int",
         "descricao(descricao)"},
        {"subgrupo", Db::Main, "subgrupo", 3,
         "Recno int; descricao varchar(30); JPEG longblob",
         "descricao(descricao)"},
        {"grusub", Db::Main, "grusub", 3,
         "Recno int; grupo varchar(30); subgrupo varchar(30)",
         ""},
        {"extra1", Db::Main, "extra1", 2,
         "Recno int; Descricao varchar(70)",
         "descricao(descricao)"},
        {"extra2", Db::Main, "extra2", 2,
         "Recno int; Descricao varchar(70)",
         "descricao(descricao)"},
        {"extra3", Db::Main, "extra3", 2,
         "Recno int; Descricao varchar(70)",
         "descricao(descricao)"},
        {"feriado", Db::Main, "feriado", 3,
         "Recno int; DataFeriado date; Descricao varchar(40)",
         ""},
        {"veiculos", Db::Main, "veiculos", 13,
         "Recno int; Placa varchar(25); Marca varchar(20); Modelo varchar(20); Ano varchar(20); "
         "Cor varchar(20); Cliente varchar(60); Chassi varchar(20); Descricao blob; Data date; "
         "ContratoNumero varchar(20); ContratoVencimento date; Preventiva varchar(1)",
         ""},
        {"bens", Db::Main, "bens", 27,
         "Recno int; Empresa varchar(15); Numero varchar(15); Bem varchar(50); Fornecedor varchar(60); "
         "Tombamento varchar(10); Local varchar(50); NotaFiscal varchar(10); Comodato varchar(10); "
         "Serial varchar(15); Cliente varchar(60); Tipo varchar(20); GrupoBens varchar(20); QtdeBens int; "
         "DataAquicao date; ValorOriginal double(14,4); ValorDolar double(14,4); "
         "ValorIndice double(14,4); Garantia date; DataBaixa date; ValorBaixa double(14,4); "
         "Observacao blob; FotoDocumento longblob; FotoBem longblob; DataSeguro date; "
         "Seguradora varchar(60); Historico varchar(100)",
         ""},
        {"bensdet", Db::Main, "bensdet", 7,
         "Recno int; Empresa varchar(15); Numero varchar(15); Data date; Tipo varchar(15); "
         "Descricao varchar(150); Foto longblob",
         ""},
        {"dentista", Db::Main, "dentista", 109,
         "Recno int; Empresa varchar(15); Nome varchar(50); CRO varchar(13); Especialidade varchar(22); "
         "Identidade varchar(20); Cpf varchar(20); ResidencialEndereco varchar(60); "
         "ResidencialBairro varchar(40); ResidencialCidade varchar(40); ResidencialUf varchar(2); "
         "ResidencialCep varchar(10); ResidencialTelefone varchar(40); ResidencialFax varchar(40); "
         "ComercialEndereco varchar(60); ComercialBairro varchar(40); ComercialCidade varchar(40); "
         "ComercialUf varchar(2); ComercialCep varchar(10); ComercialTelefone varchar(40); "
         "ComercialFax varchar(40); email varchar(60); Nascimento date; Demissao date; "
         "Comissao double(16,4); SegManIni time; SegManFim time; SegManInt int; SegManCad int; "
         "SegTarIni time; SegTarFim time; SegTarInt int; SegTarCad int; SegNoiIni time; SegNoiFim time; "
         "SegNoiInt int; SegNoiCad int; TerManIni time; TerManFim time; TerManInt int; TerManCad int; "
         "TerTarIni time; TerTarFim time; TerTarInt int; TerTarCad int; TerNoiIni time; TerNoiFim time; "
         "TerNoiInt int; TerNoiCad int; QuaManIni time; QuaManFim time; QuaManInt int; QuaManCad int; "
         "QuaTarIni time; QuaTarFim time; QuaTarInt int; QuaTarCad int; QuaNoiIni time; QuaNoiFim time; "
         "QuaNoiInt int; QuaNoiCad int; QuiManIni time; QuiManFim time; QuiManInt int; QuiManCad int; "
         "QuiTarIni time; QuiTarFim time; QuiTarInt int; QuiTarCad int; QuiNoiIni time; QuiNoiFim time; "
         "QuiNoiInt int; QuiNoiCad int; SexManIni time; SexManFim time; SexManInt int; SexManCad int; "
         "SexTarIni time; SexTarFim time; SexTarInt int; SexTarCad int; SexNoiIni time; SexNoiFim time; "
         "SexNoiInt int; SexNoiCad int; SabManIni time; SabManFim time; SabManInt int; SabManCad int; "
         "SabTarIni time; SabTarFim time; SabTarInt int; SabTarCad int; SabNoiIni time; SabNoiFim time; "
         "SabNoiInt int; SabNoiCad int; DomManIni time; DomManFim time; DomManInt int; DomManCad int; "
         "DomTarIni time; DomTarFim time; DomTarInt int; DomTarCad int; DomNoiIni time; DomNoiFim time; "
         "DomNoiInt int; DomNoiCad int",
         ""},
        {"migratxt", Db::Main, "migratxt", 4,
         "Recno int; Estoque blob; Cliente blob; fornecedor blob",
         ""},
        {"loc\\empresaftp", Db::Main, "empresaftp", 1,
         "Descricao varchar(15)",
         ""},
        {"loc\\ajuste", Db::Main, "ajuste", 9,
         "Codigo varchar(11); Descricao varchar(80); CodigoFornecedor varchar(22); "
         "SaldoDesejado double(16,4); SaldoAtual double(16,4); SaldoDiferenca double(16,4); "
         "Unidade varchar(3); Empresa varchar(15); Valor double(16,4)",
         ""},
    };
    // The texts are built from adjacent string literals, which the compiler joins with nothing in
    // between. Each piece but the last must therefore end in a semicolon and a space, or the type
    // at its end runs into the next column name. The tables empresaftp and ajuste have no Recno,
    // so code that walks this list cannot count on that column being there. The list is a
    // function-local static: it is filled on the first call, and the returned reference stays
    // valid for later callers.
    return tables;
}

} // namespace testing_support
