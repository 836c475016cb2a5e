// Table definitions: customers, prospects and contacts.
#include "data/tabledef.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"

namespace data {

using namespace Qt::StringLiterals;

// Adds six definitions: the customer register, three tables of prospect and marketing records, the
// contracts and the contacts. Firms are tied together by text instead of a row number, so the
// widths have to agree: Fantasia is varchar(60) in cliente, clipot, clistdby and contat, and so
// are Cliente in clicont and Matriz in cliente. Widening the name in one table alone would let it
// hold names that the others cannot. Five tables use the selector Rede; clicont has its own. In
// cliente, the entry "DiasPagar1 .. DiasPagar6" stands for six numbered columns, so column text
// cannot be treated as one name per entry.
void registerCustomerTables(TableCatalog& catalog)
{
    // The customer register; customers are referenced everywhere by Fantasia.
    catalog.add({.registryName = u"cliente"_s,
                 .table = u"cliente"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Fantasia varchar(60); Nome varchar(60); Empresa varchar(15); Apelido varchar(20); "
                            u"TipoCli varchar(10); Historico blob; Identidade varchar(20); CPF varchar(14); Nascimento date; "
                            u"Aniversario varchar(5); CGC varchar(20); InscricaoEstadual varchar(20); Logradouro varchar(10); "
                            u"Numero varchar(10); Endereco varchar(60); Referencia varchar(50); Bairro varchar(30); "
                            u"Cidade varchar(30); Pais varchar(30); UF varchar(2); Estado varchar(40); CEP varchar(12); "
                            u"FoneResidencial varchar(40); FoneComercial varchar(40); FoneCobranca varchar(40); "
                            u"EnderecoComercial varchar(60); ComplementoComercial varchar(50); BairroComercial varchar(30); "
                            u"CEPComercial varchar(12); CidadeComercial varchar(30); Fax varchar(20); Email varchar(60); "
                            u"Vencimento tinyint(0); Vendedor varchar(40); VendedorAdicional blob; Atividade varchar(20); "
                            u"Zona varchar(20); EnderecoCob varchar(60); ComplementoCobranca varchar(50); BairroCob varchar(30); "
                            u"CidadeCob varchar(30); CEPCob varchar(12); UFCob varchar(2); EnderecoCobrar varchar(20); "
                            u"Ciente varchar(20); FormaPagamento varchar(30); ClienteDesde date; InscricaoMunicipal varchar(20); "
                            u"Extra1 varchar(20); Extra2 varchar(20); Juros double(5,2); Multa double(5,2); "
                            u"DiasPagar1 .. DiasPagar6 smallint(0); VendaProibida char(1); Indicacao char(60); "
                            u"PlanoSaude varchar(20); CarteiraPlano varchar(20); CarteiraValidade date; Dentista varchar(50); "
                            u"Sexo varchar(1); Foto longblob; Assinatura longblob; LimiteCredito double(10,2); "
                            u"LimiteDisponivel double(10,2); Profissao varchar(20); SalarioBruto double(10,2); "
                            u"SalarioLiquido double(10,2); EmpresaTrabalho varchar(60); DataAdmissao date; Conta varchar(15); "
                            u"Agencia varchar(15); Contribuinte char(1); Pai varchar(60); Mae varchar(60); Credito double(10,2); "
                            u"Preco varchar(1); DiasBloqueio int; DiasJuros int; Civil varchar(25); Codigo varchar(10); "
                            u"Matriz varchar(60); digital blob; Atualizado datetime"_s,
                 .indexes = {{u"cliente"_s, u"Fantasia"_s}},
                 // One sample customer in a register that has none.
                 .after = [](BuildContext& ctx) {
                     // Emptiness is asked of the network table itself through the hub, by table
                     // name and key column, while addUnits for unidade asks the context. Any
                     // existing row ends the hook, whatever its name, so a register that already
                     // has customers never gains the sample. The sample is not protected in any
                     // other way: if the register is emptied completely, the next run of the hook
                     // writes it again. The lambda captures nothing and reaches both the hub and
                     // the insert through ctx, so it can be stored in the catalog and run later,
                     // after this function has returned.
                     if (!ctx.hub.sql().IsNetworkTableEmpty(u"cliente"_s, u"recno"_s, QString()))
                         return;
                     // The outer braces hold the list of rows and the inner ones a single row,
                     // whose seven values match the seven column names by position. Thus fantasia
                     // gets CONSUMIDOR, nome gets CONSUMIDOR FINAL, tipocli gets BOM, uf gets SP,
                     // and cidade and estado both get SÃO PAULO. Adding a column means adding a
                     // value at the same place. The values must fit the definition above: uf has
                     // two characters and tipocli ten. The name in fantasia matters most, because
                     // other records refer to a customer by it. The accented letters need this
                     // source to be read in its own encoding when it is compiled.
                     ctx.insertRows(u"fantasia,nome,tipocli,cidade,pais,uf,estado"_s,
                                    {{u"CONSUMIDOR"_s, u"CONSUMIDOR FINAL"_s, u"BOM"_s, u"SÃO PAULO"_s, u"BRASIL"_s, u"SP"_s,
                                      u"SÃO PAULO"_s}});
                 }});

    // Prospects: converted into customers or set aside into clistdby.
    catalog.add({.registryName = u"clipot"_s,
                 .table = u"clipot"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); Inclusao datetime; Contato datetime; TipoCli varchar(20); "
                            u"Fantasia varchar(60); Nome varchar(60); Apelido varchar(20); FoneComercial varchar(40); "
                            u"FoneResidencial varchar(40); Celular varchar(30); Identidade varchar(20); CPF varchar(14); "
                            u"Nascimento date; Aniversario varchar(5); CGC varchar(20); InscricaoEstadual varchar(20); "
                            u"Fax varchar(20); Email varchar(60); Indicacao varchar(60); Vendedor varchar(40); "
                            u"Atividade varchar(20); Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); "
                            u"Cidade varchar(30); Cep varchar(12); Pais varchar(30); Estado varchar(40); UF varchar(2); "
                            u"InscricaoMunicipal varchar(20); PlanoSaude varchar(20); Historico blob; "
                            u"LimiteCredito double(10,2); FormaPagamento varchar(30); Extra1 varchar(20); Extra2 varchar(20); "
                            u"Referencia varchar(50); Assinatura longblob; Foto longblob; EnderecoComercial varchar(60); "
                            u"ComplementoComercial varchar(50); BairroComercial varchar(30); CEPComercial varchar(12); "
                            u"CidadeComercial varchar(30); ClienteDesde date; Credito double(10,2); Preco varchar(1); "
                            u"DiasBloqueio int; DiasJuros int; Vencimento tinyint(0); Juros double(5,2); Multa double(5,2); "
                            u"Codigo varchar(10); Ciente varchar(20); Situacao varchar(30)"_s,
                 .indexes = {{u"Fantasia"_s, u"Fantasia"_s}, {u"Nome"_s, u"Nome"_s}}});

    // Resembles clipot but is not a copy of it, so rows have to be moved by column name and not by
    // position. Atividade, for example, stands before Logradouro in clipot and after Extra2 here.
    // This table has Observacao where clipot has Historico, and it has no columns for Pais,
    // PlanoSaude, LimiteCredito, Foto or the commercial address. FoneComercial and FoneResidencial
    // take 30 characters here against 40 there, so the length matters when a number is carried
    // over. No index is declared, whereas clipot has one on Fantasia and one on Nome.
    catalog.add({.registryName = u"clistdby"_s,
                 .table = u"clistdby"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Empresa varchar(15); Inclusao datetime; Contato datetime; TipoCli varchar(20); "
                            u"Fantasia varchar(60); Nome varchar(60); Apelido varchar(20); FoneComercial varchar(30); "
                            u"FoneResidencial varchar(30); Celular varchar(30); Identidade varchar(20); CPF varchar(14); "
                            u"Nascimento date; Aniversario varchar(5); CGC varchar(20); InscricaoEstadual varchar(20); "
                            u"Fax varchar(20); Email varchar(60); Indicacao varchar(60); Vendedor varchar(40); "
                            u"Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); Cidade varchar(30); "
                            u"Cep varchar(12); Estado varchar(40); UF varchar(2); InscricaoMunicipal varchar(20); "
                            u"Observacao blob; Extra1 varchar(20); Extra2 varchar(20); Atividade varchar(20); "
                            u"Situacao varchar(30)"_s});

    // These records use their own column names, so moving one into clipot or cliente needs a
    // mapping. TelefoneComercial corresponds to FoneComercial, TelefoneResidencial to
    // FoneResidencial and Tipo to TipoCli. There is no Fantasia column: a record is known by Nome,
    // which is also what the index covers. Widths differ as well: Fax has 30 characters here and
    // 20 in clipot, while Indicacao has 20 here and 60 there. The index bears the name of the
    // table, as the one of cliente does; the second string of the pair is the indexed column.
    catalog.add({.registryName = u"climkt"_s,
                 .table = u"climkt"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Nome varchar(60); Tipo varchar(20); Empresa varchar(15); ContatoNome varchar(30); "
                            u"TelefoneComercial varchar(30); TelefoneResidencial varchar(30); Celular varchar(30); "
                            u"Fax varchar(30); Email varchar(60); Indicacao varchar(20); Vendedor varchar(40); "
                            u"Logradouro varchar(10); Endereco varchar(60); Bairro varchar(30); Cidade varchar(30); "
                            u"Cep varchar(12); Estado varchar(30); UF varchar(2); Ligacao date; Observacao blob; "
                            u"Extra1 varchar(20); Extra2 varchar(20); Atividade varchar(20); Situacao varchar(30); "
                            u"CPF varchar(14); CGC varchar(20)"_s,
                 .indexes = {{u"climkt"_s, u"nome"_s}}});

    // Customer contracts: kept in the workstation database.
    catalog.add({.registryName = u"clicont"_s,
                 .table = u"clicont"_s,
                 .selector = u"Zivara\\Arq"_s,
                 .columns = u"Recno int; Empresa varchar(15); Cliente varchar(60); Inicio date; Termino date; "
                            u"UltimaCompra date; DiaVencimento int; Valor double(16,4); Tipo varchar(60); "
                            u"NumeroContrato varchar(7); Vendedor varchar(40); TipoSenha varchar(40); Status varchar(20); "
                            u"Comissao double(16,4); DataCancelado date; MotivoCancelamento varchar(50); UltimoContato date; "
                            u"QuemContactou varchar(40); QtdeMaquinas int; QtdeComprada int; QtdeAluguel int; "
                            u"QtdeOficial int; BancoDados varchar(5); Versao varchar(5); VersaoDireito varchar(5); "
                            u"ValorOuro double(16,4); ValorDiamante double(16,4); Familia varchar(20); Motivo blob; "
                            u"Kit varchar(10); ImpressoraFiscal varchar(1); VersaoHomologada varchar(1); TEF varchar(1); "
                            u"Modulos varchar(30); UltimoFinanceiro date; TotalFinanceiro double(16,4); "
                            u"TotalFinanceiroAno double(16,4); PosicaoFinanceira int; PosicaoFinanceiraAno int; "
                            u"UltimoAtendimento date; QtdeAtendimentos int; TotalAtendimentosAno int; "
                            u"PosicaoAtendimento int; PosicaoAtendimentoAno int; QtdeAtendimentoPendente int; "
                            u"QtdeIndicacoes int; processado date; DataSuporteGratis date; ClienteDesde date; "
                            u"DataAssinaturaContrato date; DataAssinaturaContratoPrevisao date; DataInstalacao date; "
                            u"DataInstalacaoPrevisao date; DataAtividade date; DataAtividadePrevisao date; Perfil blob; "
                            u"PerfilAtualizou date; LinkContrato varchar(100); LinkAcordoP varchar(100); "
                            u"LinkAcordoR varchar(100)"_s});

    // People at a customer or supplier firm, found by the firm's Fantasia.
    catalog.add({.registryName = u"contat"_s,
                 .table = u"contat"_s,
                 .selector = u"Rede"_s,
                 .columns = u"Recno int; Setor varchar(30); Fantasia varchar(60); Cargo varchar(30); Contato varchar(50); "
                            u"Aniversario varchar(5); Telefone varchar(30); Email varchar(60); Endereco varchar(60); "
                            u"Bairro varchar(30); Cep varchar(12); msg char(1)"_s});
}

} // namespace data
