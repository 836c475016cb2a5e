// The reference column lists of the tables that src/data/tabelas_fornecedores.cpp defines.
#include "reference_table.h"

namespace testing_support {

const std::vector<ReferenceTable>& tabelasFornecedoresTables()
{
    static const std::vector<ReferenceTable> tables = {
        {"fornec", Db::Main, "fornec", 34,
         "Recno int; Fantasia varchar(60); Nome varchar(60); Empresa varchar(15); Contato varchar(20); "
         "TipoCli varchar(10); Historico blob; CPF varchar(14); CGC varchar(20); "
         "InscricaoEstadual varchar(20); inatividade date; Fundacao date; Endereco varchar(60); "
         "Bairro varchar(30); Cidade varchar(30); UF varchar(2); Estado varchar(40); CEP varchar(12); "
         "FoneResidencial varchar(30); FoneComercial varchar(30); Fax varchar(20); Email varchar(60); "
         "ClienteDesde date; Atividade varchar(20); DiasPagar1 .. DiasPagar6 int; Desconto double(8,2); "
         "ccustop varchar(30); ccustos varchar(30); DadosBancarios varchar(40)",
         "cliente(fantasia) nome(nome)", 1},
        {"forneccontato", Db::Main, "forneccontato", 11,
         "Recno int; Registro int; Cargo varchar(30); Contato varchar(50); Aniversario varchar(5); "
         "Telefone varchar(30); Email varchar(60); Endereco varchar(60); Bairro varchar(30); "
         "Cep varchar(12); msg char(1)",
         kUnchecked},
        {"vendedor", Db::Main, "vendedor", 68,
         "Recno int; Empresa varchar(15); Nome varchar(40); Apelido varchar(15); Percentual double(6,2); "
         "ValorFixo double(10,2); Email varchar(60); Identidade varchar(20); CPF varchar(14); "
         "Ctps varchar(19); Endereco varchar(60); Bairro varchar(30); Zona varchar(20); CEP varchar(12); "
         "FoneResidencial varchar(40); FoneComercial varchar(40); admissao date; Cidade varchar(30); "
         "Estado varchar(40); Aniversario date; Historico varchar(60); Tipo varchar(20); "
         "Saldo double(16,4); Credito double(16,4); Cliente varchar(60); Codigo varchar(4); "
         "senha varchar(200); dadosbancarios varchar(40); demissao date; DataPeriodico date; "
         "SituacaoSaude varchar(20); Salario double(16,4); Foto longblob; Setor varchar(30); perfil blob; "
         "FeriasInicio date; FeriasFim date; ExibirAgendaVisita varchar(1); "
         "RegistraPontoEletronico varchar(1); SegEntradaturnoum time; SegSaidaturnoum time; "
         "SegEntradaturnodois time; SegSaidaturnodois time; TerEntradaturnoum time; TerSaidaturnoum time; "
         "TerEntradaturnodois time; TerSaidaturnodois time; QuaEntradaturnoum time; QuaSaidaturnoum time; "
         "QuaEntradaturnodois time; QuaSaidaturnodois time; QuiEntradaturnoum time; QuiSaidaturnoum time; "
         "QuiEntradaturnodois time; QuiSaidaturnodois time; SexEntradaturnoum time; SexSaidaturnoum time; "
         "SexEntradaturnodois time; SexSaidaturnodois time; SabEntradaturnoum time; SabSaidaturnoum time; "
         "SabEntradaturnodois time; SabSaidaturnodois time; DomEntradaturnoum time; DomSaidaturnoum time; "
         "DomEntradaturnodois time; DomSaidaturnodois time; observacao text",
         kUnchecked, 2},
        {"vendedoratividade", Db::Main, "vendedoratividade", 3,
         "Recno int; Registro int; NomeAtividade varchar(70)",
         kUnchecked},
        {"vendedorrotina", Db::Main, "vendedorrotina", 3,
         "Recno int; Registro int; NomeAtividade varchar(70)",
         kUnchecked},
        {"revenda", Db::Main, "revenda", 46,
         "Recno int; Empresa varchar(15); Fantasia varchar(60); RazaoSocial varchar(60); "
         "Percentual double(5,2); Email varchar(60); homepage varchar(100); Identidade varchar(20); "
         "CGC varchar(20); CPF varchar(14); InscricaoEstadual varchar(20); "
         "InscricaoMunicipal varchar(20); Endereco varchar(60); Bairro varchar(30); CEP varchar(12); "
         "FoneResidencial varchar(40); FoneComercial varchar(40); Celular varchar(40); Voip varchar(40); "
         "UF varchar(2); Fax varchar(20); admissao date; demissao date; Pais varchar(30); "
         "Cidade varchar(30); Estado varchar(40); Aniversario date; Historico varchar(60); "
         "Profissao varchar(20); Saldo double(16,4); Login varchar(20); senha varchar(10); Foto longblob; "
         "Setor varchar(30); perfil blob; FeriasInicio date; FeriasFim date; "
         "ExibirAgendaVisita varchar(1); Contacorrente varchar(100); Credito double(16,4); ordem int; "
         "Graduacao int; diasmaximodebito double(16,4); Atividade varchar(20); Contato varchar(20); "
         "FaturaRevenda char(1)",
         kUnchecked, 0},
        {"trabalhador", Db::Main, "trabalhador", 34,
         "Recno int; Nome varchar(60); Companhia varchar(60); Sede varchar(15); Historico blob; "
         "Identidade varchar(20); CPF varchar(14); Nascimento date; Endereco varchar(60); "
         "Referencia varchar(50); Bairro varchar(30); Cidade varchar(30); UF varchar(2); "
         "Estado varchar(40); CEP varchar(12); Ctps varchar(19); FoneResidencial varchar(40); "
         "FoneComercial varchar(40); EnderecoComercial varchar(60); ComplementoComercial varchar(50); "
         "BairroComercial varchar(30); CEPComercial varchar(12); CidadeComercial varchar(30); "
         "Fax varchar(20); Email varchar(60); Sexo varchar(1); Foto longblob; Funcao varchar(20); "
         "Salario double(16,2); ContribuicaoSindical double(16,2); CargoCipa varchar(20); Admissao date; "
         "Demissao date; taxa varchar(1)",
         kUnchecked, 0},
    };
    return tables;
}

} // namespace testing_support
