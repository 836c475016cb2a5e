// Tables of the fuel station, the till audit and fiscal capture, users and
// sessions, customers and prospects, suppliers, salespeople and workers, and
// the place and payment-form lookups: columns in the right database, default
// rows written once, and a second build that changes nothing.
#include "fixtures.h"
#include "schema_check.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Selects the database a table is looked up in: Base is the hub's own database, Scratch the one
// whose name is that name with "tmp" appended.
enum class Side { Base, Scratch };

// One table as its documentation lists it: the registry name it is built
// under, the table (empty: the month's audit table), its database, the
// column count the documentation states and its column list.
struct Expected {
    // In C++ source the backslash is doubled, so "tmp\\lmc" is tmp, one backslash, then lmc at run
    // time. The prefix is part of the key passed to the builder and looked up in the catalogue,
    // and it never appears in the table name on the server.
    QString registryName;
    // Left empty for the "lg" entry, whose table name is not fixed; tableName() asks the hub for
    // it instead.
    QString table;
    // Stated separately because the registry prefix does not settle it: the "tmp\\" entries are
    // Scratch, yet "loc\\movtanque" is Base.
    Side side;
    // Deliberately redundant with the column list. A column lost or doubled while editing the long
    // text shows up as a count that no longer fits, instead of silently changing what the server
    // is checked against.
    int count;
    // Holds "name type" pairs separated by semicolons, in table order. The order is significant
    // because the parsed list is compared element by element with the one read from the server.
    QString columns;
};

// Gives the tests one place where the documentation's text form becomes the list form that
// serverColumns() is compared with.
QStringList expectedColumns(const QString& text) { return documentedColumns(text); }

// Serves as both the build plan and the checklist, so a new entry is built, compared and rebuilt
// without touching the tests. Entries are built in list order. Keep cliente ahead of cidade: the
// sample customer must exist when the city lookup is filled, which is where its one default row
// comes from.
const QList<Expected>& documentedTables()
{
    // A function-local static is constructed on the first call and then shared, so the reference
    // handed out stays valid for the rest of the run and the loops see the same entries in the
    // same order.
    static const QList<Expected> tables = {
        // ---- fuel station
        {"tanque", "tanque", Side::Base, 14,
         "Recno int; Nome varchar(10); Material varchar(20); CorNome int; Data datetime; Capacidade double(12,4); "
         "Ocupacao double(12,4); Minimo double(12,4); IcmsVenda double(12,4); IcmsCompra double(12,4); "
         "IcmsSubstituicao double(12,4); MargemLucroPresumido double(12,4); Empresa varchar(15); Codigo varchar(8)"},
        {"bomba", "bomba", Side::Base, 12,
         "Recno int; Nome varchar(2); Tanque varchar(10); Data datetime; SitTrib varchar(4); EncerranteInicial double(12,4); "
         "EncerranteFinal double(12,4); MarcaLitros double(12,4); Preco double(12,4); Status varchar(1); "
         "NumeroVenda varchar(15); imagem int"},
        {"moviment", "moviment", Side::Base, 25,
         "Recno int; Numero varchar(15); Funcionario varchar(40); Bomba varchar(2); Tanque varchar(10); Data date; "
         "InicioLitros double(14,4); FimLitros double(14,4); PrecoLitro double(14,4); TotalLitros double(14,4); "
         "Cliente varchar(60); Total double(14,4); Tipo varchar(1); DescontoTotal double(14,4); Empresa varchar(15); "
         "NF varchar(10); Serie varchar(3); Km int; Placa varchar(8); Cupom varchar(6); ClassificacaoFiscal varchar(15); "
         "AcrescimoTotal double(14,4); Natureza varchar(5); Observacao blob; Operador varchar(40)"},
        {"movdet", "movdet", Side::Base, 11,
         "Recno int; Empresa varchar(15); Numero varchar(15); Tipo varchar(1); Tanque varchar(10); Bomba varchar(2); "
         "InicioLitros double(14,4); FimLitros double(14,4); Data date; TotalLitros double(14,4); Total double(14,4)"},
        {"encerra", "encerra", Side::Base, 17,
         "Recno int; Bomba varchar(2); Data date; Funcionario varchar(40); InicioLitros double(12,4); FimLitros double(12,4); "
         "TotalLitros double(12,4); TotalValor double(12,4); FimLitrosReal double(12,4); TotalLitrosReal double(12,4); "
         "TotalValorReal double(12,4); DiferencaLitros double(12,4); DiferencaValor double(12,4); "
         "AtualizadoDataHora datetime; AtualizadoQuem varchar(20); Tanque varchar(10); Material varchar(20)"},
        {"encerratanque", "encerratanque", Side::Base, 5,
         "Recno int; Tanque varchar(10); Data date; TotalLitrosCalculado double(12,4); TotalLitrosInformado double(12,4)"},
        {"afere", "afere", Side::Base, 4, "Recno int; Bomba varchar(2); Data datetime; Litros double(12,4)"},
        {"preco", "preco", Side::Base, 4, "Recno int; Cliente varchar(60); Preco double(14,4); Desconto double(14,4)"},
        {"loc\\movtanque", "movtanque", Side::Base, 8,
         "Recno int; Nome varchar(10); Material varchar(20); Data date; Entrada double(12,4); Saida double(12,4); "
         "Saldo double(12,4); SaldoFisico double(12,4)"},
        {"tmp\\lmpcompra", "lmpcompra", Side::Scratch, 5,
         "Recno int; NotaFiscal varchar(15); Data date; Emitente varchar(90); Quantidade double(12,4)"},
        {"tmp\\lmpvenda", "lmpvenda", Side::Scratch, 5,
         "Recno int; NotaFiscal varchar(15); Data date; Destinatario varchar(90); Quantidade double(12,4)"},
        {"tmp\\relmov", "relmov", Side::Scratch, 9,
         "Recno int; Tanque varchar(10); Bomba varchar(2); Material varchar(20); InicioLitros double(12,4); "
         "FimLitros double(12,4); Afericao double(12,4); Total double(12,4); TotalFisico double(12,4)"},
        {"tmp\\lmc", "lmc", Side::Scratch, 20,
         "Recno int; Produto varchar(30); Pagina int; Data date; EstoqueAbertura blob; TotalAbertura double(12,4); "
         "VolumeRecebido blob; VolumeRecebidoTotal blob; TotalRecebido double(12,4); VolumeDisponivel double(12,4); "
         "ValorVendaDia double(12,4); ValorLitrosVendaDia double(12,4); EstoqueEscritural double(12,4); "
         "EstoqueFechamento double(12,4); Perdas double(12,4); Sobras double(12,4); Acumulado double(12,4); "
         "Observacoes blob; FechamentoFisico blob; Total double(12,4)"},

        // ---- till audit, fiscal capture, counter work tables
        {"apurado", "apurado", Side::Base, 15,
         "Recno int; Empresa varchar(15); NumeroCaixa varchar(2); Operador varchar(40); Data date; Abertura datetime; "
         "Fechamento datetime; Supervisao datetime; OperadorSupervisor varchar(40); SaldoSistema double(16,4); "
         "SaldoOperadora double(16,4); DiferencaValor double(16,4); ApuradoValor double(16,4); DiferencaQtde int; "
         "Observacao blob"},
        {"apuradodet", "apuradodet", Side::Base, 12,
         "Recno int; Empresa varchar(15); NumeroCaixa varchar(2); Operador varchar(40); Data date; "
         "FormaPagamento varchar(40); QtdeSistema int; QtdeOperadora int; QtdeDiferenca int; ValorSistema double(16,4); "
         "ValorOperadora double(16,4); ValorDiferenca double(16,4)"},
        {"apuradomae", "apuradomae", Side::Base, 12,
         "Recno int; Empresa varchar(15); Data date; Abertura datetime; Supervisao datetime; OperadorSupervisor varchar(40); "
         "SaldoSistema double(16,4); SaldoOperadora double(16,4); DiferencaValor double(16,4); ApuradoValor double(16,4); "
         "DiferencaQtde int; Observacao blob"},
        {"apuradomaedet", "apuradomaedet", Side::Base, 10,
         "Recno int; Empresa varchar(15); Data date; FormaPagamento varchar(40); QtdeSistema int; QtdeOperadora int; "
         "QtdeDiferenca int; ValorSistema double(16,4); ValorOperadora double(16,4); ValorDiferenca double(16,4)"},
        {"sint60a", "sint60a", Side::Base, 33,
         "Recno int; Empresa varchar(15); NumeroSerie varchar(20); Emissao date; EmissaoHora varchar(6); "
         "dataMovimento date; Imp5 double(14,4); Imp7 double(14,4); Imp12 double(14,4); Imp13 double(14,4); "
         "Imp17 double(14,4); Imp18 double(14,4); Imp19 double(14,4); Imp25 double(14,4); Imp27 double(14,4); "
         "ImpSubs double(14,4); ImpIsento double(14,4); ImpNaoIncidente double(14,4); ImpDesconto double(14,4); "
         "ImpISS double(14,4); ImpCancelamento double(14,4); NumeroSequencial varchar(3); PrimeiroCupom varchar(6); "
         "UltimoCupom varchar(6); ContadorZ varchar(6); ContadorReinicio varchar(6); VendaBruta double(14,4); "
         "TotalizadorGeral double(14,4); NumeroFabricacao varchar(20); Numero_Usuario varchar(20); "
         "mf_adicional varchar(1); Modelo_Ecf varchar(20); desc_issqn varchar(1)"},
        {"impfiscal", "impfiscal", Side::Base, 9,
         "Recno int; Empresa varchar(15); NumeroSerie varchar(20); NumeroFabricacao varchar(20); mf_adicional varchar(1); "
         "Modelo_Ecf varchar(20); Numero_Usuario varchar(20); ContadorReinicio varchar(6); GT varchar(20)"},
        {"tmp\\fimdia", "fimdia", Side::Scratch, 28,
         "Recno int; Tipo varchar(1); Forma varchar(40); Valor double(16,4); Numero varchar(15); Cliente varchar(60); "
         "Vendedor varchar(40); Data date; DescontoTotal double(16,4); Total double(16,4); Codigo varchar(11); "
         "Descricao varchar(80); Detalhada blob; PrecoVenda double(16,4); Qtde double(16,4); VlDesconto double(16,4); "
         "VlAcrescimo double(16,4); TotalProdutos double(16,4); TotalServicos double(16,4); CodigoFornecedor varchar(22); "
         "CupomFiscal varchar(8); Empresa varchar(20); Unidade varchar(3); Desconto double(16,4); Acrescimo double(16,4); "
         "Totalizador varchar(200); Operador varchar(40); Mesa varchar(20)"},
        {"tmp\\sangriaof", "sangriaof", Side::Scratch, 19,
         "Recno int; Documento varchar(15); NotaFiscal varchar(10); Cliente varchar(60); Vendedor varchar(40); Data date; "
         "Acrescimo double(16,4); Descontos double(16,4); Total double(16,4); Placa varchar(25); "
         "ValorServicos double(16,4); ValorProdutos double(16,4); CustosServicos double(16,4); CustosProdutos double(16,4); "
         "LucroReal double(16,4); LucroPercentual double(16,4); ValorMateriaPrima double(16,4); "
         "PrevisaoServico datetime; ConclusaoServico datetime"},
        {"tmp\\itcupom", "itcupom", Side::Scratch, 22,
         "Recno int; Numero varchar(15); Codigo varchar(11); CodigoFornecedor varchar(22); Descricao varchar(70); "
         "PrecoVenda double(16,4); ICMS double(16,4); SitTrib varchar(4); Unidade varchar(3); UnidadeTransicao varchar(3); "
         "Qtde double(16,4); Total double(16,4); Tipo varchar(1); Desconto double(16,4); VlDesconto double(16,4); "
         "Acrescimo double(16,4); VlAcrescimo double(16,4); Relacao double(16,4); Comissao double(16,4); "
         "VlComissao double(16,4); Vendedor varchar(40); TipoProduto varchar(1)"},

        // ---- users, sessions, audit log, print-job kinds. The password is
        // kept as a salted hash, so Senha is 200 wide (the list gives 20).
        {"senhagr", "senhagr", Side::Base, 18,
         "Recno int; Apelido varchar(40); Empresa varchar(15); Senha varchar(200); Nome varchar(50); "
         "TipoUsuario varchar(10); Algoritimo varchar(40); EmailAssinatura varchar(100); Emailusuario varchar(100); "
         "Emailsenha varchar(100); Sexo varchar(1); descontopercentual double(10,2); HomePage longblob; setor varchar(30); "
         "FeriasInicio date; FeriasFim date; Foto longblob; Direitos longblob"},
        {"usuario", "usuario", Side::Base, 9,
         "Recno int; Usuario varchar(40); Micro varchar(40); Sistema varchar(30); Data datetime; DataAtividade datetime; "
         "Bloqueio varchar(1); setor varchar(30); sexo varchar(1)"},
        {"lg", "", Side::Base, 6,
         "Sistema varchar(20); Data datetime; Usuario varchar(40); Operacao varchar(30); Detalhe blob; empresa varchar(15)"},
        {"tipoimp", "tipoimp", Side::Base, 5,
         "Recno int; Tipo varchar(30); Financeiro varchar(1); DiasEntrega int; Observacao blob"},

        // ---- customers, prospects, contacts
        {"cliente", "cliente", Side::Base, 89,
         "Recno int; Fantasia varchar(60); Nome varchar(60); Empresa varchar(15); Apelido varchar(20); TipoCli varchar(10); "
         "Historico blob; Identidade varchar(20); CPF varchar(14); Nascimento date; Aniversario varchar(5); CGC varchar(20); "
         "InscricaoEstadual varchar(20); Logradouro varchar(10); Numero varchar(10); Endereco varchar(60); "
         "Referencia varchar(50); Bairro varchar(30); Cidade varchar(30); Pais varchar(30); UF varchar(2); "
         "Estado varchar(40); CEP varchar(12); FoneResidencial varchar(40); FoneComercial varchar(40); "
         "FoneCobranca varchar(40); EnderecoComercial varchar(60); ComplementoComercial varchar(50); "
         "BairroComercial varchar(30); CEPComercial varchar(12); CidadeComercial varchar(30); Fax varchar(20); "
         "Email varchar(60); Vencimento tinyint(0); Vendedor varchar(40); VendedorAdicional blob; Atividade varchar(20); "
         "Zona varchar(20); EnderecoCob varchar(60); ComplementoCobranca varchar(50); BairroCob varchar(30); "
         "CidadeCob varchar(30); CEPCob varchar(12); UFCob varchar(2); EnderecoCobrar varchar(20); Ciente varchar(20); "
         "FormaPagamento varchar(30); ClienteDesde date; InscricaoMunicipal varchar(20); Extra1 varchar(20); "
         "Extra2 varchar(20); Juros double(5,2); Multa double(5,2); DiasPagar1 smallint(0); DiasPagar2 smallint(0); "
         "DiasPagar3 smallint(0); DiasPagar4 smallint(0); DiasPagar5 smallint(0); DiasPagar6 smallint(0); "
         "VendaProibida char(1); Indicacao char(60); PlanoSaude varchar(20); CarteiraPlano varchar(20); "
         "CarteiraValidade date; Dentista varchar(50); Sexo varchar(1); Foto longblob; Assinatura longblob; "
         "LimiteCredito double(10,2); LimiteDisponivel double(10,2); Profissao varchar(20); SalarioBruto double(10,2); "
         "SalarioLiquido double(10,2); EmpresaTrabalho varchar(60); DataAdmissao date; Conta varchar(15); "
         "Agencia varchar(15); Contribuinte char(1); Pai varchar(60); Mae varchar(60); Credito double(10,2); "
         "Preco varchar(1); DiasBloqueio int; DiasJuros int; Civil varchar(25); Codigo varchar(10); Matriz varchar(60); "
         "digital blob; Atualizado datetime"},
        {"clipot", "clipot", Side::Base, 56,
         "Recno int; Empresa varchar(15); Inclusao datetime; Contato datetime; TipoCli varchar(20); Fantasia varchar(60); "
         "Nome varchar(60); Apelido varchar(20); FoneComercial varchar(40); FoneResidencial varchar(40); "
         "Celular varchar(30); Identidade varchar(20); CPF varchar(14); Nascimento date; Aniversario varchar(5); "
         "CGC varchar(20); InscricaoEstadual varchar(20); Fax varchar(20); Email varchar(60); Indicacao varchar(60); "
         "Vendedor varchar(40); Atividade varchar(20); Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); "
         "Cidade varchar(30); Cep varchar(12); Pais varchar(30); Estado varchar(40); UF varchar(2); "
         "InscricaoMunicipal varchar(20); PlanoSaude varchar(20); Historico blob; LimiteCredito double(10,2); "
         "FormaPagamento varchar(30); Extra1 varchar(20); Extra2 varchar(20); Referencia varchar(50); Assinatura longblob; "
         "Foto longblob; EnderecoComercial varchar(60); ComplementoComercial varchar(50); BairroComercial varchar(30); "
         "CEPComercial varchar(12); CidadeComercial varchar(30); ClienteDesde date; Credito double(10,2); "
         "Preco varchar(1); DiasBloqueio int; DiasJuros int; Vencimento tinyint(0); Juros double(5,2); Multa double(5,2); "
         "Codigo varchar(10); Ciente varchar(20); Situacao varchar(30)"},
        {"clistdby", "clistdby", Side::Base, 34,
         "Recno int; Empresa varchar(15); Inclusao datetime; Contato datetime; TipoCli varchar(20); Fantasia varchar(60); "
         "Nome varchar(60); Apelido varchar(20); FoneComercial varchar(30); FoneResidencial varchar(30); "
         "Celular varchar(30); Identidade varchar(20); CPF varchar(14); Nascimento date; Aniversario varchar(5); "
         "CGC varchar(20); InscricaoEstadual varchar(20); Fax varchar(20); Email varchar(60); Indicacao varchar(60); "
         "Vendedor varchar(40); Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); Cidade varchar(30); "
         "Cep varchar(12); Estado varchar(40); UF varchar(2); InscricaoMunicipal varchar(20); Observacao blob; "
         "Extra1 varchar(20); Extra2 varchar(20); Atividade varchar(20); Situacao varchar(30)"},
        {"climkt", "climkt", Side::Base, 27,
         "Recno int; Nome varchar(60); Tipo varchar(20); Empresa varchar(15); ContatoNome varchar(30); "
         "TelefoneComercial varchar(30); TelefoneResidencial varchar(30); Celular varchar(30); Fax varchar(30); "
         "Email varchar(60); Indicacao varchar(20); Vendedor varchar(40); Logradouro varchar(10); Endereco varchar(60); "
         "Bairro varchar(30); Cidade varchar(30); Cep varchar(12); Estado varchar(30); UF varchar(2); Ligacao date; "
         "Observacao blob; Extra1 varchar(20); Extra2 varchar(20); Atividade varchar(20); Situacao varchar(30); "
         "CPF varchar(14); CGC varchar(20)"},
        {"clicont", "clicont", Side::Base, 60,
         "Recno int; Empresa varchar(15); Cliente varchar(60); Inicio date; Termino date; UltimaCompra date; "
         "DiaVencimento int; Valor double(16,4); Tipo varchar(60); NumeroContrato varchar(7); Vendedor varchar(40); "
         "TipoSenha varchar(40); Status varchar(20); Comissao double(16,4); DataCancelado date; "
         "MotivoCancelamento varchar(50); UltimoContato date; QuemContactou varchar(40); QtdeMaquinas int; "
         "QtdeComprada int; QtdeAluguel int; QtdeOficial int; BancoDados varchar(5); Versao varchar(5); "
         "VersaoDireito varchar(5); ValorOuro double(16,4); ValorDiamante double(16,4); Familia varchar(20); Motivo blob; "
         "Kit varchar(10); ImpressoraFiscal varchar(1); VersaoHomologada varchar(1); TEF varchar(1); Modulos varchar(30); "
         "UltimoFinanceiro date; TotalFinanceiro double(16,4); TotalFinanceiroAno double(16,4); PosicaoFinanceira int; "
         "PosicaoFinanceiraAno int; UltimoAtendimento date; QtdeAtendimentos int; TotalAtendimentosAno int; "
         "PosicaoAtendimento int; PosicaoAtendimentoAno int; QtdeAtendimentoPendente int; QtdeIndicacoes int; "
         "processado date; DataSuporteGratis date; ClienteDesde date; DataAssinaturaContrato date; "
         "DataAssinaturaContratoPrevisao date; DataInstalacao date; DataInstalacaoPrevisao date; DataAtividade date; "
         "DataAtividadePrevisao date; Perfil blob; PerfilAtualizou date; LinkContrato varchar(100); "
         "LinkAcordoP varchar(100); LinkAcordoR varchar(100)"},
        {"contat", "contat", Side::Base, 12,
         "Recno int; Setor varchar(30); Fantasia varchar(60); Cargo varchar(30); Contato varchar(50); "
         "Aniversario varchar(5); Telefone varchar(30); Email varchar(60); Endereco varchar(60); Bairro varchar(30); "
         "Cep varchar(12); msg char(1)"},

        // ---- suppliers, salespeople, resellers, workers
        {"fornec", "fornec", Side::Base, 34,
         "Recno int; Fantasia varchar(60); Nome varchar(60); Empresa varchar(15); Contato varchar(20); TipoCli varchar(10); "
         "Historico blob; CPF varchar(14); CGC varchar(20); InscricaoEstadual varchar(20); inatividade date; "
         "Fundacao date; Endereco varchar(60); Bairro varchar(30); Cidade varchar(30); UF varchar(2); Estado varchar(40); "
         "CEP varchar(12); FoneResidencial varchar(30); FoneComercial varchar(30); Fax varchar(20); Email varchar(60); "
         "ClienteDesde date; Atividade varchar(20); DiasPagar1 int; DiasPagar2 int; DiasPagar3 int; DiasPagar4 int; "
         "DiasPagar5 int; DiasPagar6 int; Desconto double(8,2); ccustop varchar(30); ccustos varchar(30); "
         "DadosBancarios varchar(40)"},
        {"forneccontato", "forneccontato", Side::Base, 11,
         "Recno int; Registro int; Cargo varchar(30); Contato varchar(50); Aniversario varchar(5); Telefone varchar(30); "
         "Email varchar(60); Endereco varchar(60); Bairro varchar(30); Cep varchar(12); msg char(1)"},
        {"vendedor", "vendedor", Side::Base, 68,
         "Recno int; Empresa varchar(15); Nome varchar(40); Apelido varchar(15); Percentual double(6,2); "
         "ValorFixo double(10,2); Email varchar(60); Identidade varchar(20); CPF varchar(14); Ctps varchar(19); "
         "Endereco varchar(60); Bairro varchar(30); Zona varchar(20); CEP varchar(12); FoneResidencial varchar(40); "
         "FoneComercial varchar(40); admissao date; Cidade varchar(30); Estado varchar(40); Aniversario date; "
         "Historico varchar(60); Tipo varchar(20); Saldo double(16,4); Credito double(16,4); Cliente varchar(60); "
         "Codigo varchar(4); senha varchar(10); dadosbancarios varchar(40); demissao date; DataPeriodico date; "
         "SituacaoSaude varchar(20); Salario double(16,4); Foto longblob; Setor varchar(30); perfil blob; "
         "FeriasInicio date; FeriasFim date; ExibirAgendaVisita varchar(1); RegistraPontoEletronico varchar(1); "
         "SegEntradaturnoum time; SegSaidaturnoum time; SegEntradaturnodois time; SegSaidaturnodois time; "
         "TerEntradaturnoum time; TerSaidaturnoum time; TerEntradaturnodois time; TerSaidaturnodois time; "
         "QuaEntradaturnoum time; QuaSaidaturnoum time; QuaEntradaturnodois time; QuaSaidaturnodois time; "
         "QuiEntradaturnoum time; QuiSaidaturnoum time; QuiEntradaturnodois time; QuiSaidaturnodois time; "
         "SexEntradaturnoum time; SexSaidaturnoum time; SexEntradaturnodois time; SexSaidaturnodois time; "
         "SabEntradaturnoum time; SabSaidaturnoum time; SabEntradaturnodois time; SabSaidaturnodois time; "
         "DomEntradaturnoum time; DomSaidaturnoum time; DomEntradaturnodois time; DomSaidaturnodois time; "
         "observacao text"},
        {"vendedoratividade", "vendedoratividade", Side::Base, 3, "Recno int; Registro int; NomeAtividade varchar(70)"},
        {"vendedorrotina", "vendedorrotina", Side::Base, 3, "Recno int; Registro int; NomeAtividade varchar(70)"},
        {"revenda", "revenda", Side::Base, 46,
         "Recno int; Empresa varchar(15); Fantasia varchar(60); RazaoSocial varchar(60); Percentual double(5,2); "
         "Email varchar(60); homepage varchar(100); Identidade varchar(20); CGC varchar(20); CPF varchar(14); "
         "InscricaoEstadual varchar(20); InscricaoMunicipal varchar(20); Endereco varchar(60); Bairro varchar(30); "
         "CEP varchar(12); FoneResidencial varchar(40); FoneComercial varchar(40); Celular varchar(40); Voip varchar(40); "
         "UF varchar(2); Fax varchar(20); admissao date; demissao date; Pais varchar(30); Cidade varchar(30); "
         "Estado varchar(40); Aniversario date; Historico varchar(60); Profissao varchar(20); Saldo double(16,4); "
         "Login varchar(20); senha varchar(10); Foto longblob; Setor varchar(30); perfil blob; FeriasInicio date; "
         "FeriasFim date; ExibirAgendaVisita varchar(1); Contacorrente varchar(100); Credito double(16,4); ordem int; "
         "Graduacao int; diasmaximodebito double(16,4); Atividade varchar(20); Contato varchar(20); FaturaRevenda char(1)"},
        {"trabalhador", "trabalhador", Side::Base, 34,
         "Recno int; Nome varchar(60); Companhia varchar(60); Sede varchar(15); Historico blob; Identidade varchar(20); "
         "CPF varchar(14); Nascimento date; Endereco varchar(60); Referencia varchar(50); Bairro varchar(30); "
         "Cidade varchar(30); UF varchar(2); Estado varchar(40); CEP varchar(12); Ctps varchar(19); "
         "FoneResidencial varchar(40); FoneComercial varchar(40); EnderecoComercial varchar(60); "
         "ComplementoComercial varchar(50); BairroComercial varchar(30); CEPComercial varchar(12); "
         "CidadeComercial varchar(30); Fax varchar(20); Email varchar(60); Sexo varchar(1); Foto longblob; "
         "Funcao varchar(20); Salario double(16,2); ContribuicaoSindical double(16,2); CargoCipa varchar(20); "
         "Admissao date; Demissao date; taxa varchar(1)"},

        // ---- places, payment forms, customer lookups
        {"cep", "cep", Side::Base, 7,
         "Recno int; cep varchar(9); TipoLogradouro varchar(10); Uf char(2); Cidade varchar(30); Bairro varchar(30); "
         "Logradouro varchar(60)"},
        {"bairro", "bairro", Side::Base, 2, "Recno int; Bairro varchar(30)"},
        {"cidade", "cidade", Side::Base, 3, "Recno int; cidade varchar(30); cidadecodigo varchar(10)"},
        {"estado", "estado", Side::Base, 8,
         "Recno int; Codigo varchar(2); Descricao varchar(40); IcmsVenda double(8,2); IcmsCompra double(8,2); "
         "IcmsSubstituicao double(8,2); MargemLucroPresumida double(8,2); Mva double(10,4)"},
        {"formapag", "formapag", Side::Base, 26,
         "Recno int; Descricao varchar(30); Administracao double(6,2); desconto double(6,2); acrescimo double(6,2); "
         "Tarifa double(8,2); Dias int; ClienteConta varchar(20); CodigoFormaPagamento varchar(20); "
         "TefRedeCartao varchar(20); MaxDias int; PercentualPreco double(8,2); valorcontemplado double(16,2); qtdediv int; "
         "p1 int; p2 int; p3 int; p4 int; p5 int; p6 int; Avista varchar(1); Promocao varchar(1); Revenda varchar(1); "
         "PromocaoRevenda varchar(1); ExibirInternet varchar(1); Comissao double(8,2)"},
        {"atividad", "atividad", Side::Base, 2, "Recno int; Atividade varchar(20)"},
        {"ciente", "ciente", Side::Base, 2, "Recno int; Descricao varchar(20)"},
        {"indica", "indica", Side::Base, 7,
         "Recno int; Indicacao varchar(60); Comissao double(16,4); Telefone varchar(40); Email varchar(60); "
         "Aniversario varchar(5); ContaDeposito varchar(50)"},
    };
    return tables;
}

// Builds one table the way the creation runs do: workstation entries with a
// sender, the others without.
void build(TestHub& hub, const QString& registryName)
{
    // The second argument is true for names starting with loc and one backslash, so
    // "loc\\movtanque" is built with a sender. "tmp\\lmc" also has a prefix but gets false, as do
    // plain names such as "tanque".
    hub.dataModule()->runBuilder(registryName, registryName.startsWith(QLatin1String("loc\\")));
}

// ================================================================ one hub with every table

class TabelasIIIaTodas : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one set of built tables. A
    // test that alters rows must therefore leave them as the others expect; the second-build test
    // empties tipoimp and ends with its six default rows written again.
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(QStringLiteral("t3a"));
        for (const Expected& t : documentedTables())
            build(*hub_, t.registryName);
    }
    static void TearDownTestSuite()
    {
        // The suite owns the hub through a plain pointer. Clearing it after the delete keeps a
        // stale address from being used if the suite is set up again in the same process.
        delete hub_;
        hub_ = nullptr;
    }
    static QString database(const Expected& t)
    {
        // With a base name of "x", a Scratch table is looked for in "xtmp" and a Base table in
        // "x".
        return hub_->folder().base() + (t.side == Side::Scratch ? QStringLiteral("tmp") : QString());
    }
    // The two ways of reaching through the hub differ: hub_-> calls TestHub itself, as in
    // hub_->folder(), while (*hub_)-> goes through TestHub's own arrow operator to the object it
    // wraps, which knows the audit table's name.
    static QString tableName(const Expected& t) { return t.table.isEmpty() ? (*hub_)->auditTableName() : t.table; }
    // Values are compared as UTF-8 bytes.
    static std::string value(const QString& table, const QString& column, const QString& where)
    {
        // The four-argument arg() fills the placeholders in one pass, so a percent sign inside a
        // column expression or condition is not taken for another placeholder. The condition is
        // passed with its "where" word, or empty for the whole table, and the lookup is limited to
        // the Base database.
        return serverValue(QStringLiteral("select %1 from `%2`.`%3` %4").arg(column, hub_->folder().base(), table, where))
            .toStdString();
    }
    // Static because the suite-level set-up and tear-down are static functions and have no fixture
    // object to store it in; GoogleTest creates a new fixture object for each test.
    static TestHub* hub_;
};
TestHub* TabelasIIIaTodas::hub_ = nullptr;

// Checks the documentation text against itself first, then the server against the text, and last
// the registration. The expectations are non-fatal, so one wrong table does not hide the
// differences in those after it.
TEST_F(TabelasIIIaTodas, EveryTableHasItsDocumentedColumnsInOrder)
{
    for (const Expected& t : documentedTables()) {
        // Adds the registry name to failures raised inside this pass of the loop; without it a
        // column mismatch would not say which table it belongs to.
        SCOPED_TRACE(t.registryName.toStdString());
        const QStringList expected = expectedColumns(t.columns);
        // For "afere" the text gives Recno, Bomba, Data and Litros, four entries against a stated
        // count of 4. A failure here points to the list in this test rather than to the table on
        // the server.
        EXPECT_EQ(expected.size(), t.count) << "column list and stated count differ";
        // List equality depends on order, so a column that exists with the right type but in
        // another position fails as well.
        EXPECT_EQ(serverColumns(database(t), tableName(t)), expected);
        // Attached to its registry name.
        EXPECT_TRUE(data::TGenericoDb::registryNames().contains(t.registryName));
        // Being listed in registryNames() and being present in the catalogue are checked
        // separately, since the two answers come from different objects.
        EXPECT_TRUE(data::catalog().has(t.registryName));
    }
}

// Checks the number of rows first and then their contents. The zero counts matter as much as the
// others: they show that building a table without defaults leaves it empty, even though cliente
// already holds a sample row that lookups can be filled from.
TEST_F(TabelasIIIaTodas, DefaultRowsOfAnEmptyDatabase)
{
    const QString base = hub_->folder().base();
    // Pairs a table with its expected number of rows. The names are plain ASCII, which is why
    // fromLatin1 is enough to convert them for the query.
    struct Count {
        const char* table;
        int rows;
    };
    // The sample customer's city is carried into the city lookup.
    for (const Count& c : {Count{"estado", 29}, Count{"formapag", 12}, Count{"ciente", 7}, Count{"tipoimp", 6},
                           Count{"cliente", 1}, Count{"fornec", 1}, Count{"vendedor", 2}, Count{"cidade", 1},
                           Count{"bairro", 0}, Count{"atividad", 0}, Count{"cep", 0}, Count{"indica", 0},
                           Count{"clipot", 0}, Count{"clistdby", 0}, Count{"climkt", 0}, Count{"clicont", 0},
                           Count{"contat", 0}, Count{"senhagr", 0}, Count{"revenda", 0}, Count{"trabalhador", 0}})
        EXPECT_EQ(rowCount(base, QString::fromLatin1(c.table)), c.rows) << c.table;

    // The rates print with two decimals because the columns are double(8,2), so a stored 12 reads
    // "12.00". The accented names also show that the text survived the trip to the server and
    // back, since the comparison is made on its bytes.
    EXPECT_EQ(value("estado", "concat(descricao,'/',icmsvenda,'/',icmscompra)", "where codigo='SP'"), "SÃO PAULO/12.00/7.00");
    EXPECT_EQ(value("estado", "concat(descricao,'/',icmsvenda,'/',icmscompra)", "where codigo='GO'"), "GOIÁS/12.00/7.00");
    EXPECT_EQ(value("estado", "concat(descricao,'/',icmsvenda)", "where codigo='BA'"), "BAHIA/17.00");
    // Ordering by recno checks the sequence in which the rows were written as well as their
    // presence. The 29 codes are the 26 Brazilian states and DF, plus FN and EX, and agree with
    // the count above.
    EXPECT_EQ(value("estado", "group_concat(codigo order by recno)", ""),
              "AM,PA,AC,RO,RR,AP,MA,PI,CE,RN,PB,PE,AL,FN,SE,BA,TO,RJ,SP,MG,ES,PR,SC,RS,DF,GO,MT,MS,EX");
    EXPECT_EQ(value("formapag", "group_concat(descricao order by recno)", ""),
              "DINHEIRO,CHEQUE,VISA,CREDICARD,TROCA,AMERICAN,DINNER,BOLETO,MASTERCARDD,VISA ELETRON,HIPERCARD,"
              "TICKET ELETRONICO");
    // The three parts show their column types: administracao is double(6,2) and gives 3.50, tarifa
    // is double(8,2) and gives 0.00, and dias is an int and gives a bare 30.
    EXPECT_EQ(value("formapag", "concat(administracao,'/',tarifa,'/',dias)", "where descricao='VISA ELETRON'"),
              "3.50/0.00/30");
    EXPECT_EQ(value("ciente", "group_concat(descricao order by recno)", ""),
              "JORNAL,OUTDOOR,REVISTA,AMIGO,BUSDOOR,FOLDER,CONGRESSO");
    // The inner concat joins the three fields of one row with colons and the outer group_concat
    // joins the rows with commas, so a single string covers the six rows, their fields and their
    // order.
    EXPECT_EQ(value("tipoimp", "group_concat(concat(tipo,':',financeiro,':',diasentrega) order by recno)", ""),
              "Administração:S:0,Cliente:S:0,Criação:N:0,Embalagem:N:0,Revelação:N:0,Silk:N:0");
    // No condition is needed here or for fornec because each of them holds exactly one row, as the
    // counts above require.
    EXPECT_EQ(value("cliente", "concat(tipocli,'/',pais)", ""), "BOM/BRASIL");
    EXPECT_EQ(value("fornec", "tipocli", ""), "BOM");
    // Two rows are expected, so they are joined in recno order; percentual is double(6,2), hence
    // "2.00".
    EXPECT_EQ(value("vendedor", "group_concat(concat(tipo,':',percentual,':',situacaosaude) order by recno)", ""),
              "VENDEDOR:2.00:NORMAL,GARÇOM:2.00:NORMAL");
}

// Takes row counts, rebuilds the whole list on the same hub and expects neither a structure
// statement nor a changed count. It then uses tipoimp to pin down when default rows are written:
// the decision depends on whether the table is empty, not on which default rows are missing.
TEST_F(TabelasIIIaTodas, ASecondBuildAddsNoRowAndChangesNoStructure)
{
    const QString base = hub_->folder().base();
    // Keyed by registry name rather than by table name, because the table field of "lg" is empty.
    QHash<QString, int> before;
    for (const Expected& t : documentedTables())
        before[t.registryName] = rowCount(database(t), tableName(t));
    (*hub_)->schema().schemaStatementCount = 0;
    // The statement counter has just been set to zero, so what it holds after this loop was caused
    // by the repeated builds and not by the first creation of the tables.
    for (const Expected& t : documentedTables())
        build(*hub_, t.registryName);
    EXPECT_EQ((*hub_)->schema().schemaStatementCount, 0) << "a second build altered a table";
    for (const Expected& t : documentedTables()) {
        // The audit table is left out of the row comparison because building can itself log to it,
        // as the user-merge tests below show. Its structure is still covered by the statement
        // count.
        if (t.registryName != QLatin1String("lg")) {
            EXPECT_EQ(rowCount(database(t), tableName(t)), before[t.registryName]) << qPrintable(t.registryName);
        }
    }

    // A table holding any row is left alone, even with one default row gone;
    // a table the user emptied gets its rows again.
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.tipoimp where tipo='Silk'").arg(base)));
    // Five of the six default rows are present at this point. Filling in the missing one would
    // undo a deletion made on purpose by a user, so the count has to stay at 5.
    build(*hub_, QStringLiteral("tipoimp"));
    EXPECT_EQ(rowCount(base, QStringLiteral("tipoimp")), 5);
    ASSERT_TRUE(serverExec(QStringLiteral("delete from `%1`.tipoimp").arg(base)));
    build(*hub_, QStringLiteral("tipoimp"));
    // Compares the relative order of the rows and not the recno values, so the test does not
    // depend on which numbers the refilled rows receive.
    EXPECT_EQ(value("tipoimp", "group_concat(tipo order by recno)", ""), "Administração,Cliente,Criação,Embalagem,Revelação,Silk");
}

// Reads the keys from the server's own index tables. Tables that also have a natural key, such as
// a code or a nickname, must still show recno alone as the primary key, while secondary indexes
// are checked by name and column order.
TEST_F(TabelasIIIaTodas, NaturalKeysAreRequestedButRecnoKeepsThePrimaryKey)
{
    const QString base = hub_->folder().base();
    // Returns the columns of one index as a comma-separated, lower-case list. Sorting by
    // seq_in_index keeps key order, so an index on numero then empresa would not pass for
    // "empresa,numero". Lower-casing makes the result independent of how the column names were
    // spelled at creation.
    auto indexColumns = [&](const QString& db, const QString& table, const QString& index) {
        return serverValue(QStringLiteral("select group_concat(lower(column_name) order by seq_in_index) from "
                                          "information_schema.statistics where table_schema='%1' and table_name='%2' "
                                          "and index_name='%3'")
                               .arg(db, table, index));
    };
    // An exact match with "recno" also rules out a composite primary key that merely contains it.
    for (const char* table : {"senhagr", "tipoimp", "estado", "formapag", "vendedor", "revenda"})
        EXPECT_EQ(indexColumns(base, QString::fromLatin1(table), "PRIMARY"), "recno") << table;
    // fimdia is a Scratch table, so the "tmp" suffix is added by hand here; indexColumns() takes
    // the database name as given. The index named Forma starts with tipo and has forma second.
    EXPECT_EQ(indexColumns(base + "tmp", "fimdia", "Forma"), "tipo,forma");
    EXPECT_EQ(indexColumns(base, "moviment", "PxEmpNum"), "empresa,numero");
    EXPECT_EQ(indexColumns(base, "movdet", "PxEmpNum"), "empresa,numero");
    EXPECT_EQ(indexColumns(base, "clipot", "Nome"), "nome");
    EXPECT_EQ(indexColumns(base, "estado", "EstadoDescricao"), "descricao");
    // The index on fornec is called "cliente" but covers fantasia, so it has to be looked up by
    // index name and not by the column it holds.
    EXPECT_EQ(indexColumns(base, "fornec", "cliente"), "fantasia");
    // Scratch tables are MyISAM, the others InnoDB.
    EXPECT_EQ(serverValue(QStringLiteral("select engine from information_schema.tables where table_schema='%1tmp' "
                                         "and table_name='lmc'").arg(base)),
              "MyISAM");
    // movtanque shows that a "loc\\" registry name does not make a scratch table: it sits in the
    // base database and uses InnoDB like its neighbours there.
    EXPECT_EQ(serverValue(QStringLiteral("select engine from information_schema.tables where table_schema='%1' "
                                         "and table_name='movtanque'").arg(base)),
              "InnoDB");
}

// ================================================================ fix-ups and fills from data in use

class TabelasIIIaAjustes : public ::testing::Test {
protected:
    // Builds just the two tables whose existing contents the tests alter. The lookup tables are
    // left for the test that needs them, so that it controls what the customer register holds when
    // they are filled.
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(QStringLiteral("t3b"));
        for (const char* name : {"cliente", "movdet"})
            build(*hub_, QString::fromLatin1(name));
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    // Statements are written with "DB." in front of table names, and the real database name is put
    // in here. The copy is needed because replace() changes the string in place and sql is const.
    // The replacement covers the whole text, so "DB." must not appear inside a quoted value. The
    // result is false when the server refuses the statement.
    static bool exec(const QString& sql) { return serverExec(QString(sql).replace(QLatin1String("DB."), base() + '.')); }
    static std::string value(const QString& sql)
    {
        // Uses the same "DB." substitution as exec() and returns the single result as UTF-8, so it
        // can be compared directly with a literal.
        return serverValue(QString(sql).replace(QLatin1String("DB."), base() + '.')).toStdString();
    }
    static QString base() { return hub_->folder().base(); }
    static TestHub* hub_;
};
TestHub* TabelasIIIaAjustes::hub_ = nullptr;

// Covers the repair of existing rows: a tipo that is empty or null becomes '2', while '1' and '2'
// stay as they are. The second build shows that the repair settles and does not touch rows again.
TEST_F(TabelasIIIaAjustes, FuelDetailWithoutKindBecomesAPurchase)
{
    // The table is shared by the suite, so it is emptied first to make the four rows below the
    // whole result.
    ASSERT_TRUE(exec("delete from DB.movdet"));
    ASSERT_TRUE(exec("insert into DB.movdet (numero,tipo) values ('A',''),('B',null),('C','1'),('D','2')"));
    build(*hub_, "movdet");
    // A null tipo makes concat() null, and group_concat leaves nulls out, so an unrepaired B would
    // vanish and give "A2,C1,D2". An unrepaired empty tipo would leave a bare "A". Both mistakes
    // are therefore visible in this one string.
    EXPECT_EQ(value("select group_concat(concat(numero,tipo) order by numero) from DB.movdet"), "A2,B2,C1,D2");
    build(*hub_, "movdet");
    EXPECT_EQ(value("select group_concat(concat(numero,tipo) order by numero) from DB.movdet"), "A2,B2,C1,D2");
}

// Removes columns from a table that already holds data and expects the build to restore them at
// their old positions. It needs the sample customer, so it has to run before the next test, which
// deletes the customers.
TEST_F(TabelasIIIaAjustes, MissingCustomerColumnsAreAddedInTheirPlaceKeepingTheRows)
{
    const QStringList full = serverColumns(base(), "cliente");
    // Fatal on purpose: the list read here is the yardstick for the rebuilt table, and an
    // incomplete one would make the later comparison meaningless.
    ASSERT_EQ(full.size(), 89);
    // The choice covers two situations. DiasPagar3 and DiasPagar4 are neighbours, so the position
    // of the second depends on the first being back already, and Atualizado is the last column,
    // with nothing after it.
    ASSERT_TRUE(exec("alter table DB.cliente drop DiasPagar3, drop DiasPagar4, drop Atualizado"));
    (*hub_)->forgetSchemaCache();
    // The columns were dropped by a direct statement, which the program's remembered view of the
    // structure would not reflect. That view has been discarded just before, so this build has to
    // compare against the real table.
    build(*hub_, "cliente");
    EXPECT_EQ(serverColumns(base(), "cliente"), full);
    // The sample customer is recognised by its tipocli. Finding it once shows that the table was
    // altered rather than dropped and created again with fresh rows of other content.
    EXPECT_EQ(value("select count(*) from DB.cliente where tipocli='BOM'"), "1");
}

// Building a lookup does two things to existing data: it cleans the customer fields it draws from
// and adds the distinct values to the lookup. The rows below mix clean, padded, quoted, blank and
// null values, and the loop repeats the builds to show that nothing is added twice.
TEST_F(TabelasIIIaAjustes, CustomerValuesAreCleanedAndAddedToTheLookupsOnce)
{
    // Built ahead of the loop so that INDUSTRIA can be entered by hand. Customer D carries the
    // same activity, which shows that a value already in the lookup is not added again.
    build(*hub_, "atividad");
    ASSERT_TRUE(exec("insert into DB.atividad (atividade) values ('INDUSTRIA')"));
    // Removes the sample customer as well; otherwise its city would join Campinas in the lookup.
    ASSERT_TRUE(exec("delete from DB.cliente"));
    // In SQL the doubled quote stands for a single one, so D is stored as O'Brien and must lose
    // the quote in cleaning. The other marks to be removed are outer spaces and a trailing
    // semicolon, as in ' Centro;' and 'Centro ;'. C has an activity made of spaces, and E has
    // nulls where the others have text.
    ASSERT_TRUE(exec("insert into DB.cliente (fantasia,bairro,bairrocomercial,bairrocob,cidade,atividade) values "
                     "('A',' Centro;','','','Campinas','COMERCIO'),"
                     "('B','Centro','  Vila Nova ','',' Campinas;','COMERCIO'),"
                     "('C','','','Vila Nova','','   '),"
                     "('D','O''Brien','Centro ;','','','INDUSTRIA'),"
                     "('E',null,null,'Centro',null,null)"));

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first build" : "second build");
        for (const char* name : {"bairro", "cidade", "atividad"})
            build(*hub_, name);
        // Three customer columns feed this one lookup: bairro, bairrocomercial and bairrocob.
        // Centro comes from A, B, D and E, Vila Nova from B and C, and OBrien from D, so seven
        // filled fields shrink to three rows.
        EXPECT_EQ(value("select group_concat(bairro order by bairro separator '|') from DB.bairro"), "Centro|OBrien|Vila Nova");
        // 'Campinas' and ' Campinas;' become the same value once cleaned and give a single row;
        // the empty and null cities give none.
        EXPECT_EQ(value("select group_concat(cidade order by cidade) from DB.cidade"), "Campinas");
        // COMERCIO occurs twice among the customers and is added once. The blank activity of C and
        // the null of E add nothing.
        EXPECT_EQ(value("select group_concat(atividade order by atividade) from DB.atividad"), "COMERCIO,INDUSTRIA");
        // The customer register itself is cleaned.
        EXPECT_EQ(value("select group_concat(concat_ws('/',fantasia,bairro,bairrocomercial,bairrocob,cidade) "
                        "order by fantasia separator '|') from DB.cliente"),
                  "A/Centro///Campinas|B/Centro/Vila Nova//Campinas|C///Vila Nova/|D/OBrien/Centro//|E/Centro");
    }
}

// ================================================================ users of the older per-module tables

class TabelasIIIaSenhas : public ::testing::Test {
protected:
    // senhagr is created once for the suite; SetUp() then puts the rows and the surrounding tables
    // back before each test.
    static void SetUpTestSuite()
    {
        hub_ = new TestHub(QStringLiteral("t3c"));
        build(*hub_, "senhagr");
    }
    static void TearDownTestSuite()
    {
        delete hub_;
        hub_ = nullptr;
    }
    // Restores the starting point: no users, a session table, no older tables and a three-line
    // catalogue of rights. vendaver is listed ahead of venda, so matching a name by its beginning
    // alone would hit the wrong line. NomeModulo is not reset, so each test sets the module it
    // needs, and the audit table is not emptied, so log rows from earlier tests remain.
    void SetUp() override
    {
        ASSERT_TRUE(exec("delete from DB.senhagr"));
        // A merge drops the session table, so it has to be built again before the next test can
        // tell whether it was dropped.
        build(*hub_, "usuario");
        // These are the two older tables the tests create. One that was deliberately kept by a
        // previous case would otherwise make the next "create table" fail.
        for (const char* t : {"senhavx", "senhaof"})
            exec(QStringLiteral("drop table if exists DB.") + t);
        (*hub_)->setSetting("SenhaBase", "[Vendas]<Venda>(Ver){vendaver}#T\r\n"
                                         "[Vendas]<Venda>(Acessar){venda}\r\n"
                                         "[Todos]<Venda>(Lucro Abaixo){liberavendalucroabaixo}#F\r\n");
    }
    static bool exec(const QString& sql) { return serverExec(QString(sql).replace(QLatin1String("DB."), base() + '.')); }
    static std::string value(const QString& sql)
    {
        return serverValue(QString(sql).replace(QLatin1String("DB."), base() + '.')).toStdString();
    }
    static QString base() { return hub_->folder().base(); }
    static bool exists(const QString& table) { return tableExists(base(), table); }
    // Creates an older user table under the given name. The first eight columns describe the user;
    // the last four are rights holding 'T' or 'F', one column per right. relcaixa has no line in
    // the catalogue, and liberavendalucroab is the catalogue's liberavendalucroabaixo cut to 18
    // characters. The function returns void because ASSERT_TRUE can be used only in such
    // functions.
    static void createOlder(const QString& table)
    {
        ASSERT_TRUE(exec("create table DB." + table
                         + " (apelido varchar(40), nome varchar(50), tipousuario varchar(10), senha varchar(20), "
                           "algoritimo varchar(40), setor varchar(30), feriasinicio date, feriasfim date, "
                           "venda char(1), vendaver char(1), relcaixa char(1), liberavendalucroab char(1))"));
    }
    static TestHub* hub_;
};
TestHub* TabelasIIIaSenhas::hub_ = nullptr;

// Follows two users through the merge: ANA is new to senhagr and is inserted, BIA is there already
// and is only completed. It then checks the rights text, the log, the dropped tables and a
// repeated build.
TEST_F(TabelasIIIaSenhas, OlderUsersAreCarriedOverOnceWithTheirRights)
{
    createOlder("senhavx");
    // The values are given without a column list, so they must follow the column order of
    // createOlder(). The last four are venda, vendaver, relcaixa and liberavendalucroab: T, F, T,
    // T for ANA and F, T, F, F for BIA.
    ASSERT_TRUE(exec("insert into DB.senhavx values "
                     "('ANA','Ana Lima','NORMAL','111222','','LOJA','2006-01-10',null,'T','F','T','T'),"
                     "('BIA','Bia Nova','NORMAL','333444','A+B','','2006-02-01','2006-02-20','F','T','F','F')"));
    // BIA differs from her older record in name, type, password and sector, so each field shows
    // which side won. Her older sector is empty, which is why ESTOQUE must survive, while
    // algoritimo and the holiday dates are unset here and are taken over.
    ASSERT_TRUE(exec("insert into DB.senhagr (apelido,nome,tipousuario,senha,setor) values "
                     "('BIA','Beatriz','SUPERVISOR','hash-da-bia','ESTOQUE')"));
    (*hub_)->setSetting("NomeModulo", "Zivara");

    build(*hub_, "senhagr");

    // Reads a user back as one string. concat_ws would drop null fields and shift the rest, so the
    // optional ones are replaced by "-" to keep their places.
    auto row = [](const char* nickname) {
        return value(QStringLiteral("select concat_ws('/',nome,tipousuario,senha,ifnull(algoritimo,'-'),ifnull(setor,'-'),"
                                    "ifnull(feriasinicio,'-'),ifnull(feriasfim,'-')) from DB.senhagr where apelido='%1'")
                         .arg(QLatin1String(nickname)));
    };
    // ANA's older algoritimo is an empty string and appears as "-", so it was left null instead of
    // being copied as empty text.
    EXPECT_EQ(row("ANA"), "Ana Lima/NORMAL/111222/-/LOJA/2006-01-10/-");
    // An existing user keeps name, type and password; non-empty extras are copied.
    EXPECT_EQ(row("BIA"), "Beatriz/SUPERVISOR/hash-da-bia/A+B/ESTOQUE/2006-02-01/2006-02-20");
    // Each right lands on its own catalogue line: "venda" is not carried
    // onto the line of "vendaver"; a name cut short finds its line.
    EXPECT_EQ(value("select direitos from DB.senhagr where apelido='ANA'"),
              "[Vendas]<Venda>(Acessar){venda}[T]\r\n"
              "[Vendas]<Venda>(Ver){vendaver}#T[F]\r\n"
              "[Todos]<Venda>(Lucro Abaixo){liberavendalucroabaixo}#F[T]\r\n");
    // Each line is the catalogue's own text with the older value appended in brackets, after a
    // "#T" or "#F" if there is one; that mark stays unchanged. BIA has venda F and vendaver T, the
    // reverse of ANA, so swapped lines would be noticed. The lines follow the column order of the
    // older table, not that of the catalogue.
    EXPECT_EQ(value("select direitos from DB.senhagr where apelido='BIA'"),
              "[Vendas]<Venda>(Acessar){venda}[F]\r\n"
              "[Vendas]<Venda>(Ver){vendaver}#T[T]\r\n"
              "[Todos]<Venda>(Lucro Abaixo){liberavendalucroabaixo}#F[F]\r\n");
    // A right the catalogue does not know is logged once per user.
    EXPECT_EQ(rowCount(base(), (*hub_)->auditTableName(),
                       "where operacao='System Comando' and detalhe like '%senhavx Variavel relcaixa%'"),
              2);
    // Both tables go once the merge has succeeded: the older users, now carried over, and the
    // sessions.
    EXPECT_FALSE(exists("senhavx"));
    EXPECT_FALSE(exists("usuario"));

    // The next build finds nothing to merge and changes nothing.
    const std::string all = value("select group_concat(concat_ws('/',apelido,senha,direitos) order by apelido) from DB.senhagr");
    // The merge dropped the session table, so it is put back to see whether the next build of
    // senhagr removes it a second time.
    build(*hub_, "usuario");
    build(*hub_, "senhagr");
    EXPECT_EQ(value("select group_concat(concat_ws('/',apelido,senha,direitos) order by apelido) from DB.senhagr"), all);
    // The module name is still set, but senhavx no longer exists. Dropping the sessions therefore
    // depends on an older table having been found and not on the module name alone.
    EXPECT_TRUE(exists("usuario"));
}

// A user the server refuses keeps the older table (and the sessions) in
// place; the next build carries him over and only then drops it.
TEST_F(TabelasIIIaSenhas, TheOlderTableStaysUntilEveryUserReachedTheNewOne)
{
    createOlder("senhavx");
    // Columns that are not listed stay null, so venda is the one right with a value for both
    // users.
    ASSERT_TRUE(exec("insert into DB.senhavx (apelido,nome,tipousuario,senha,venda) values "
                     "('ANA','Ana','NORMAL','1','T'),('RUIM','Rui','NORMAL','2','T')"));
    // Makes the server itself refuse one user. SQLSTATE 45000 is the general code for an error
    // raised by the user's own SQL, and a "before insert" trigger that signals it prevents the row
    // from being written. Other nicknames pass through unhindered.
    ASSERT_TRUE(exec("create trigger DB.recusa_ruim before insert on DB.senhagr for each row begin "
                     "if new.apelido = 'RUIM' then signal sqlstate '45000' set message_text = 'recusado'; end if; end"));
    (*hub_)->setSetting("NomeModulo", "Zivara");
    build(*hub_, "senhagr");
    // Removed before the expectations so that the second build meets no obstacle. The result is
    // not checked; "if exists" makes a missing trigger harmless.
    exec("drop trigger if exists DB.recusa_ruim");

    // One refused user does not undo the others: ANA is in the new table although RUIM failed in
    // the same build.
    EXPECT_EQ(value("select group_concat(apelido) from DB.senhagr"), "ANA");
    EXPECT_TRUE(exists("senhavx"));
    EXPECT_TRUE(exists("usuario"));
    // The failure is recorded with the older table's name and the nickname, so the reason the
    // table was kept can be found in the log.
    EXPECT_EQ(rowCount(base(), (*hub_)->auditTableName(),
                       "where operacao='System Comando' and detalhe like '%senhavx Usuário RUIM não incorporado%'"),
              1);

    // ANA is now present in both tables and RUIM only in the older one, so this build meets an
    // existing user and a new one together and must not duplicate ANA.
    build(*hub_, "senhagr");
    EXPECT_EQ(value("select group_concat(apelido order by apelido) from DB.senhagr"), "ANA,RUIM");
    // The closing brace in the pattern ties the match to venda itself, because vendaver would
    // continue with other letters. The server returns 1 for a match, so RUIM's rights arrived
    // along with his row.
    EXPECT_EQ(value("select direitos like '%{venda}[T]%' from DB.senhagr where apelido='RUIM'"), "1");
    EXPECT_FALSE(exists("senhavx"));
}

// Separates the conditions for a merge. The older table has to exist and the module has to be one
// that has such a table; the sessions are dropped in just those cases where the older table is.
TEST_F(TabelasIIIaSenhas, OnlyAnOlderTableThatExistsIsMergedAndDropped)
{
    struct Case {
        const char* module;
        // Doubles as the table name passed to createOlder() and as the switch that skips the
        // older-table check when it is empty.
        const char* older;  // created before the build (empty: none)
        bool withRow;
        bool olderDropped;
        // Kept apart from olderDropped because the last case has no older table to check, yet the
        // session table must still be found in place.
        bool sessionsDropped;
    };
    const Case cases[] = {
        {"OFICINA", "senhaof", false, true, true},    // empty older table: dropped with the sessions
        {"OUTRO MODULO", "senhavx", true, false, false}, // a module outside the list merges nothing
        {"", "senhavx", true, false, false},
        {"ZIVARA", "", false, false, false},          // no older table
    };
    for (const Case& c : cases) {
        // GoogleTest calls SetUp() once for the whole test, but each case needs its own clean
        // start: the first one drops the session table and the second leaves senhavx behind.
        SetUp();
        SCOPED_TRACE(c.module);
        const QString older = QString::fromLatin1(c.older);
        if (!older.isEmpty()) {
            createOlder(older);
            if (c.withRow) {
                ASSERT_TRUE(exec("insert into DB." + older + " (apelido,nome,tipousuario,senha) values ('ANA','Ana','NORMAL','1')"));
            }
        }
        (*hub_)->setSetting("NomeModulo", c.module);
        build(*hub_, "senhagr");
        if (!older.isEmpty()) {
            // The flag says "dropped" and the check asks "exists", hence the negation. For OFICINA
            // the table must be gone; for OUTRO MODULO and the empty module name it must remain.
            EXPECT_EQ(exists(older), !c.olderDropped);
        }
        EXPECT_EQ(exists("usuario"), !c.sessionsDropped);
        // Zero is right in each case for its own reason: OFICINA's older table is empty, the next
        // two keep ANA in a table that is not merged, and the last has nothing to read from.
        EXPECT_EQ(rowCount(base(), "senhagr"), 0);
    }
}

} // namespace
