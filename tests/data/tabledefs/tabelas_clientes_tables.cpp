// The reference column lists of the tables that src/data/tabelas_clientes.cpp defines.
#include "reference_table.h"

namespace testing_support {

// Describes six client-related tables as plain data, held in a list that is filled once and then
// only read. An entry carries its column count beside the column text, so the two describe the
// same thing twice and have to be changed together. The index value is either a written index
// list, as for clipot, or the marker kUnchecked. The entries do not refer to each other: a column
// that occurs in several tables is spelled out again in each, with its own type and width. The
// function takes no arguments and depends on no earlier call.
const std::vector<ReferenceTable>& tabelasClientesTables()
{
    // An item such as "DiasPagar1 .. DiasPagar6 smallint" is one piece of text that stands for six
    // columns of one type. The cliente string has 84 items, 83 plain ones and this range, so its
    // count is 83 + 6 = 89. Semicolons separate the columns because commas already occur inside
    // types such as double(10,2). Widths differ between similar tables and can't be copied across:
    // FoneComercial is varchar(40) in cliente and clipot but varchar(30) in clistdby, and
    // Indicacao is char(60) in cliente, varchar(60) in clipot and clistdby, and varchar(20) in
    // climkt.
    static const std::vector<ReferenceTable> tables = {
        {"cliente", Db::Main, "cliente", 89,
         "Recno int; Fantasia varchar(60); Nome varchar(60); Empresa varchar(15); Apelido varchar(20); "
         "TipoCli varchar(10); Historico blob; Identidade varchar(20); CPF varchar(14); Nascimento date; "
         "Aniversario varchar(5); CGC varchar(20); InscricaoEstadual varchar(20); Logradouro varchar(10); "
         "Numero varchar(10); Endereco varchar(60); Referencia varchar(50); Bairro varchar(30); "
         "Cidade varchar(30); Pais varchar(30); UF varchar(2); Estado varchar(40); CEP varchar(12); "
         "FoneResidencial varchar(40); FoneComercial varchar(40); FoneCobranca varchar(40); "
         "EnderecoComercial varchar(60); ComplementoComercial varchar(50); BairroComercial varchar(30); "
         "CEPComercial varchar(12); CidadeComercial varchar(30); Fax varchar(20); Email varchar(60); "
         "Vencimento tinyint; Vendedor varchar(40); VendedorAdicional blob; Atividade varchar(20); "
         "Zona varchar(20); EnderecoCob varchar(60); ComplementoCobranca varchar(50); "
         "BairroCob varchar(30); CidadeCob varchar(30); CEPCob varchar(12); UFCob varchar(2); "
         "EnderecoCobrar varchar(20); Ciente varchar(20); FormaPagamento varchar(30); ClienteDesde date; "
         "InscricaoMunicipal varchar(20); Extra1 varchar(20); Extra2 varchar(20); Juros double(5,2); "
         "Multa double(5,2); DiasPagar1 .. DiasPagar6 smallint; VendaProibida char(1); "
         "Indicacao char(60); PlanoSaude varchar(20); CarteiraPlano varchar(20); CarteiraValidade date; "
         "Dentista varchar(50); Sexo varchar(1); Foto longblob; Assinatura longblob; "
         "LimiteCredito double(10,2); LimiteDisponivel double(10,2); Profissao varchar(20); "
         "SalarioBruto double(10,2); SalarioLiquido double(10,2); EmpresaTrabalho varchar(60); "
         "DataAdmissao date; Conta varchar(15); Agencia varchar(15); Contribuinte char(1); "
         "Pai varchar(60); Mae varchar(60); Credito double(10,2); Preco varchar(1); DiasBloqueio int; "
         "DiasJuros int; Civil varchar(25); Codigo varchar(10); Matriz varchar(60); digital blob; "
         "Atualizado datetime",
         kUnchecked, 1},
        {"clipot", Db::Main, "clipot", 56,
         "Recno int; Empresa varchar(15); Inclusao datetime; Contato datetime; TipoCli varchar(20); "
         "Fantasia varchar(60); Nome varchar(60); Apelido varchar(20); FoneComercial varchar(40); "
         "FoneResidencial varchar(40); Celular varchar(30); Identidade varchar(20); CPF varchar(14); "
         "Nascimento date; Aniversario varchar(5); CGC varchar(20); InscricaoEstadual varchar(20); "
         "Fax varchar(20); Email varchar(60); Indicacao varchar(60); Vendedor varchar(40); "
         "Atividade varchar(20); Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); "
         "Cidade varchar(30); Cep varchar(12); Pais varchar(30); Estado varchar(40); UF varchar(2); "
         "InscricaoMunicipal varchar(20); PlanoSaude varchar(20); Historico blob; "
         "LimiteCredito double(10,2); FormaPagamento varchar(30); Extra1 varchar(20); Extra2 varchar(20); "
         "Referencia varchar(50); Assinatura longblob; Foto longblob; EnderecoComercial varchar(60); "
         "ComplementoComercial varchar(50); BairroComercial varchar(30); CEPComercial varchar(12); "
         "CidadeComercial varchar(30); ClienteDesde date; Credito double(10,2); Preco varchar(1); "
         "DiasBloqueio int; DiasJuros int; Vencimento tinyint; Juros double(5,2); Multa double(5,2); "
         "Codigo varchar(10); Ciente varchar(20); Situacao varchar(30)",
         "fantasia(fantasia) nome(nome)", 0},
        {"clistdby", Db::Main, "clistdby", 34,
         "Recno int; Empresa varchar(15); Inclusao datetime; Contato datetime; TipoCli varchar(20); "
         "Fantasia varchar(60); Nome varchar(60); Apelido varchar(20); FoneComercial varchar(30); "
         "FoneResidencial varchar(30); Celular varchar(30); Identidade varchar(20); CPF varchar(14); "
         "Nascimento date; Aniversario varchar(5); CGC varchar(20); InscricaoEstadual varchar(20); "
         "Fax varchar(20); Email varchar(60); Indicacao varchar(60); Vendedor varchar(40); "
         "Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); Cidade varchar(30); "
         "Cep varchar(12); Estado varchar(40); UF varchar(2); InscricaoMunicipal varchar(20); "
         "Observacao blob; Extra1 varchar(20); Extra2 varchar(20); Atividade varchar(20); "
         "Situacao varchar(30)",
         kUnchecked, 0},
        {"climkt", Db::Main, "climkt", 27,
         "Recno int; Nome varchar(60); Tipo varchar(20); Empresa varchar(15); ContatoNome varchar(30); "
         "TelefoneComercial varchar(30); TelefoneResidencial varchar(30); Celular varchar(30); "
         "Fax varchar(30); Email varchar(60); Indicacao varchar(20); Vendedor varchar(40); "
         "Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); Cidade varchar(30); "
         "Cep varchar(12); Estado varchar(30); UF varchar(2); Ligacao date; Observacao blob; "
         "Extra1 varchar(20); Extra2 varchar(20); Atividade varchar(20); Situacao varchar(30); "
         "CPF varchar(14); CGC varchar(20)",
         kUnchecked, 0},
        {"clicont", Db::Main, "clicont", 60,
         "Recno int; Empresa varchar(15); Cliente varchar(60); Inicio date; Termino date; "
         "UltimaCompra date; DiaVencimento int; Valor double(16,4); Tipo varchar(60); "
         "NumeroContrato varchar(7); Vendedor varchar(40); TipoSenha varchar(40); Status varchar(20); "
         "Comissao double(16,4); DataCancelado date; MotivoCancelamento varchar(50); UltimoContato date; "
         "QuemContactou varchar(40); QtdeMaquinas int; QtdeComprada int; QtdeAluguel int; "
         "QtdeOficial int; BancoDados varchar(5); Versao varchar(5); VersaoDireito varchar(5); "
         "ValorOuro double(16,4); ValorDiamante double(16,4); Familia varchar(20); Motivo blob; "
         "Kit varchar(10); ImpressoraFiscal varchar(1); VersaoHomologada varchar(1); TEF varchar(1); "
         "Modulos varchar(30); UltimoFinanceiro date; TotalFinanceiro double(16,4); "
         "TotalFinanceiroAno double(16,4); PosicaoFinanceira int; PosicaoFinanceiraAno int; "
         "UltimoAtendimento date; QtdeAtendimentos int; TotalAtendimentosAno int; PosicaoAtendimento int; "
         "PosicaoAtendimentoAno int; QtdeAtendimentoPendente int; QtdeIndicacoes int; processado date; "
         "DataSuporteGratis date; ClienteDesde date; DataAssinaturaContrato date; "
         "DataAssinaturaContratoPrevisao date; DataInstalacao date; DataInstalacaoPrevisao date; "
         "DataAtividade date; DataAtividadePrevisao date; Perfil blob; PerfilAtualizou date; "
         "LinkContrato varchar(100); LinkAcordoP varchar(100); LinkAcordoR varchar(100)",
         kUnchecked, 0},
        {"contat", Db::Main, "contat", 12,
         "Recno int; Setor varchar(30); Fantasia varchar(60); Cargo varchar(30); Contato varchar(50); "
         "Aniversario varchar(5); Telefone varchar(30); Email varchar(60); Endereco varchar(60); "
         "Bairro varchar(30); Cep varchar(12); msg char(1)",
         kUnchecked, 0},
    };
    // Returning a const reference avoids copying these long strings on each call. A caller that
    // writes "const auto&" reads the shared list, while one that writes plain "auto" gets its own
    // copy of the whole vector. The const also keeps callers from adding or editing entries, which
    // matters because a change would be seen by every later caller in the same process. Concurrent
    // first calls are allowed, since the language runs the initialiser of a local static once and
    // makes other threads wait for it.
    return tables;
}

} // namespace testing_support
