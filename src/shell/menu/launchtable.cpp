// The launcher's buttons: tab, name, caption, right, how each opens its
// screen and what it opens, and the picture file of the bmp folder.
#include "shell/menu/menuprincipal.h"

namespace shell {

// Hands out one shared table, so a button is added, moved or renamed by editing a row. Values are
// matched to fields by position, and one left out in the middle would shift those after it; an
// unused text is therefore written as "". The last value, the arguments that launchArguments
// splits, may be dropped. Rows of a tab stand together, and a caller walking the vector meets them
// in this order. The name differs in every row, while tabs, rights and targets repeat, so use the
// name to identify a button.
const std::vector<LaunchEntry>& launchTable()
{
    // The letter goes with the form of the target. 'F' rows carry a word such as Pagar or Comiss
    // Paga, not a class; every 'T' row names a TTabelasAdmin method; '-' rows have neither target
    // nor right. Elsewhere a filled target is a class, a class with a method after the dot, or the
    // bare ShowCalculator. An empty target does not imply '-': BtMenuBotao1 to BtMenuBotao5,
    // BtMenuAcesso and BtMenuSaida are 'S' rows without one. Buttons may also share a right:
    // BtMenuPriSec and BtMenuRateio both use CprVerPriSec, so changing what that right means
    // touches both.
    static const std::vector<LaunchEntry> table = {
        // tab PgCaixa
        {"PgCaixa", "BtMenuCaixa", "&Caixa", "CaixaVer", 'S', "TBalcao.FormaAtende", "logocaixa.bmp"},
        {"PgCaixa", "BtMenuBalcao", "&Balcão", "BalcaoVer", 'S', "TBalcao.FormaAtende", "balcao.bmp"},
        {"PgCaixa", "BtMenuExpedicao", "&Expedição", "caixaexpedicaoacesso", 'S', "TBalcao.FormaAtende", ""},
        {"PgCaixa", "BtMenuConsulta", "Consul&ta", "caixaconsultaver", 'S', "TBuscaProduto", "busca.bmp"},
        {"PgCaixa", "BtMenuEnvelope", "Envelope", "caixaenvelopever", 'T', "TTabelasAdmin.EditarEnvelope", "envelope.bmp"},
        {"PgCaixa", "BtMenuTransfere", "Transferência", "caixaTransfere", 'C', "TAutoria.MostraTransfere", "modulo.bmp"},
        // tab PgEstoque
        {"PgEstoque", "BtMenuEstoque", "&Estoque", "EstVerEstoque", 'N', "TEstoqueCadastro", "estoque.bmp"},
        {"PgEstoque", "BtMenuMovimento", "&Movimento", "MovimentoVer", 'S', "TEstoqueSaida", "movimento.bmp"},
        {"PgEstoque", "BtMenuAjuste", "&Ajuste", "VerAjusteEstoque", 'C', "TAutoria.MostraAjuste", ""},
        {"PgEstoque", "BtMenuContagem", "Conta&gem", "contagemver", 'S', "TFormDazivid.ShowStockCount", "contagem.bmp"},
        {"PgEstoque", "BtMenuKit", "&Kit", "verkit", 'C', "TTabelasAdmin.EditarKit", "modulo.bmp"},
        {"PgEstoque", "BtMenuSintegra60", "Sintegra 60", "sintegra60ver", 'T', "TTabelasAdmin.EditarSint60A", "modulo.bmp"},
        {"PgEstoque", "BtUnirVendas", "Unir Vendas", "estoqueunirvendas", 'C', "TAutoria.MontarUnirVendas", "modulo.bmp"},
        // tab PgEstoqueTabelas
        {"PgEstoqueTabelas", "BtMenuTributo", "Tribut&O", "vertributo", 'C', "TTabelasAdmin.EditarTributo", ""},
        {"PgEstoqueTabelas", "BtMenuGrupo", "G&Rupo", "vergrupo", 'C', "TTabelasAdmin.EditarGrupo", ""},
        {"PgEstoqueTabelas", "BtMenuSubGrupo", "&SubGrupo", "versubgrupo", 'C', "TTabelasAdmin.EditarSubGrupo", ""},
        {"PgEstoqueTabelas", "BtMenuGrupoxSubGrupo", "Grupo x Subgrupo", "grusubver", 'C', "TTabelasAdmin.EditarGruSub", ""},
        {"PgEstoqueTabelas", "BtMenuNatureza", "&Natureza", "vernatureza", 'C', "TTabelasAdmin.EditarNatureza", ""},
        {"PgEstoqueTabelas", "BtMenuUnidade", "&UniDade", "verunidade", 'C', "TTabelasAdmin.EditarUnidade", ""},
        // tab PgTabelasGerais
        {"PgTabelasGerais", "BtMenuFormaPagamento", "For&ma Pag", "FormaPagamentoVer", 'C', "TTabelasAdmin.EditarFormaPag", "pagar.bmp"},
        {"PgTabelasGerais", "BtMenuEstado", "&Estados", "estadover", 'T', "TTabelasAdmin.EditarEstado", "estado.bmp"},
        {"PgTabelasGerais", "BtMenuCidade", "Cidades", "cidadever", 'T', "TTabelasAdmin.EditarCidade", "estado.bmp"},
        {"PgTabelasGerais", "BtMenuCliente", "&Cliente", "AeiVerCliente", 'N', "TGerCliente.EditarCliente", "cliente.bmp"},
        {"PgTabelasGerais", "BtMenuFornecedor", "&Fornecedor", "FornecedorVer", 'C', "TCadastroCliente.EditarFornecedor", "fornec.bmp"},
        {"PgTabelasGerais", "BtMenuVendedor", "Funcionário", "VendedorVer", 'C', "TCadastroCliente.EditarFuncionario", "vendedor.bmp"},
        {"PgTabelasGerais", "BtMenuEmpresa", "Emp&resa", "EmpresaVer", 'C', "TTabelaEmpresa", "tabela.bmp"},
        {"PgTabelasGerais", "BtMenuDolar", "Dolar", "DolarVer", 'C', "TTabelasAdmin.EditarDolar", "dolar.bmp"},
        {"PgTabelasGerais", "BtMenuRevenda", "Revendas", "revendaver", 'C', "TZivaraRevenda.EditarRevenda", "revenda.bmp"},
        // tab PgRuzavir
        {"PgRuzavir", "BtMenuAtendimento", "&Atendimento", "RuzavirAtendimentoVer", 'S', "TRestaurante.AtendimentoMesas", "ruzavir.bmp"},
        {"PgRuzavir", "BtMenuFastFood", "Fast Food", "RuzavirAtendimentoVer", 'S', "TRestaurante.AtendimentoFastFood", "fastfood.bmp"},
        {"PgRuzavir", "BtMenuMesa", "&Mesas", "MesaVer", 'T', "TTabelasAdmin.EditarMesas", "mesalivre.bmp"},
        {"PgRuzavir", "BtMenuRuzavirCozinha", "Observação Cozinha", "CozinhaVer", 'T', "TTabelasAdmin.EditarObsCoz", "modulo.bmp"},
        {"PgRuzavir", "BtMenuReceita", "&Receitas", "ReceitaVer", 'T', "TTabelasAdmin.EditarKitPrima", "modulo.bmp"},
        {"PgRuzavir", "BtMenuTermPreconta", "Terminal", "TermPreContaVer", 'T', "TTabelasAdmin.EditarTermPreConta", "modulo.bmp"},
        {"PgRuzavir", "BtMenuPocket", "Pocket", "PocketVer", 'T', "TTabelasAdmin.EditarPocketOf", "modulo.bmp"},
        {"PgRuzavir", "BtMenuRuzavirBalcao", "Balcão", "", '-', "", ""},
        // tab PgOficina
        {"PgOficina", "BtMenuOficina", "Atendimento", "OficinaOrdemServicoVer", 'R', "TOficinaServico.FormaAtende", "logoservico.bmp", "N"},
        {"PgOficina", "BtMenuVeiculos", "Veiculos", "Oficinaveiculosver", 'S', "TListaVeiculos.MostraVeiculo", ""},
        {"PgOficina", "BtIntervencao", "Intervenção", "intervencaover", 'C', "TTabelasAdmin.EditarIntervencao", "impfiscal.bmp"},
        {"PgOficina", "Historico", "&Histórico", "", 'S', "TEstoqueSaida.HistoricoClick", ""},
        {"PgOficina", "BtAlmoxarifado", "&Almoxarifado", "", '-', "", ""},
        // tab PgPetrax
        {"PgPetrax", "BtMenuEntradaCombustivel", "E&ntrada", "EntradaVer", 'R', "TCompraCombustivel", ""},
        {"PgPetrax", "BtMenuSaidaCombustivel", "&Vendas", "VendasVer", 'R', "TPistaMovimento", ""},
        {"PgPetrax", "BtMenuEncerrante", "&Encerrante", "EncerranteVer", 'R', "TEncerrante", ""},
        {"PgPetrax", "BtMenuCaixaPetrax", "&Caixa", "petraxcaixaver", 'S', "TBalcao.FormaAtende", "logopetrax.bmp"},
        {"PgPetrax", "BtMenuAfericao", "&Aferição", "AfericaoVer", 'C', "TTabelasPetrax.EditarAfericao", ""},
        {"PgPetrax", "BtMenuTanque", "&Tanques", "TanqueVer", 'C', "TTabelasPetrax.Editartanque", ""},
        {"PgPetrax", "BtMenuBomba", "&Bico", "BicoVer", 'C', "TTabelasAdmin.EditarBomba", ""},
        {"PgPetrax", "BtMenuPreco", "Preço", "PrecoVer", 'C', "TTabelasPetrax.EditarPrecoCliente", ""},
        {"PgPetrax", "BtMenuVeiculo", "&Veiculos", "petraxVeiculoVer", 'S', "TListaVeiculos", ""},
        // tab PgCinelar
        {"PgCinelar", "BtBalcaoCinelar", "&Balcão", "cinelarbalcaover", 'S', "TBalcao.FormaAtende", ""},
        {"PgCinelar", "BtMenuCaixaCinelar", "&Caixa", "cinelarcaixaver", 'S', "TCnBalcao.FormaAtende", "logocinelar.bmp"},
        // tab PgFinanceiro
        {"PgFinanceiro", "BtMenuPagar", "&Pagar", "CprVerPagar", 'F', "Pagar", ""},
        {"PgFinanceiro", "BtMenuPago", "Pa&gas", "CprVerPago", 'F', "Pagas", ""},
        {"PgFinanceiro", "BtMenuReceber", "&Receber", "CprVerReceber", 'F', "Receber", ""},
        {"PgFinanceiro", "BtMenuRecebido", "Rece&bido", "CprVerRecebido", 'F', "Recebido", "recebido.bmp"},
        {"PgFinanceiro", "BtMenuPerdido", "P&erdido", "CprVerPerdido", 'F', "Perdido", "bomba.bmp"},
        {"PgFinanceiro", "BtMenuComissaoPagar", "&Com Pagar", "cprvercomissaopagar", 'F', "Comiss Pagar", ""},
        {"PgFinanceiro", "BtMenuComissaoPaga", "Co&m Pagas", "cprvercomissaopagas", 'F', "Comiss Paga", ""},
        {"PgFinanceiro", "BtMenuSaldoConta", "&Saldo", "CprVerSaldo", 'R', "TTabelasAdmin.DadosEntradaSaldo", ""},
        {"PgFinanceiro", "BtMenuExtrato", "&Extrato", "CprExtrato", 'C', "TExtratoBancario.GeraExtrato", "fatura.bmp"},
        {"PgFinanceiro", "BtMenuDoc", "&Doc", "CprFazerDoc", 'C', "TExtratoBancario.Doc", ""},
        // tab PgCobranca
        {"PgCobranca", "BtMenuCobranca", "Cobrança", "CobrancaVer", 'R', "TCobranca.EditarCobranca", "logocobranca.bmp"},
        {"PgCobranca", "BtOcorrencia", "Ocorrência", "OcorrenciaVer", 'T', "TTabelasAdmin.EditarTabelaOcorrencia", ""},
        {"PgCobranca", "BtBordero", "Borderô", "BorderoVer", 'T', "TTabelasAdmin.EditarBordero", ""},
        // tab PgPet
        {"PgPet", "BtCadastroAnimal", "&Animais", "", '-', "", ""},
        // tab PgTabelasFinanceiro
        {"PgTabelasFinanceiro", "BtMenuCustoPrincipal", "&Resultado", "CprVerCPrincipal", 'T', "TTabelasAdmin.EditarCustoPrincipal", ""},
        {"PgTabelasFinanceiro", "BtMenuCustoSecundario", "&Plano Conta", "CprVerCSecundario", 'T', "TTabelasAdmin.EditarCustoSecundario", ""},
        {"PgTabelasFinanceiro", "BtMenuPriSec", "Pri &X Sec", "CprVerPriSec", 'C', "TTabelasAdmin.EditarPriSec", ""},
        {"PgTabelasFinanceiro", "BtMenuRateio", "Ra&teio", "CprVerPriSec", 'C', "TTabelasAdmin.EditarRateio", "rateio.bmp"},
        {"PgTabelasFinanceiro", "BtMenuContaCorrente", "&Conta", "CprVerConta", 'T', "TTabelasAdmin.EditarContaCorrente", ""},
        {"PgTabelasFinanceiro", "BtMenuBanco", "&Banco", "CprVerBanco", 'T', "TTabelasAdmin.EditarBanco", ""},
        // tab PgRelatorio
        {"PgRelatorio", "BtMenuRelatorio", "Relatório", "geralrelatoriover", 'R', "TMenuRelatorio", "relato.bmp"},
        {"PgRelatorio", "BtMenuGrafico", "Gráfico", "graficover", 'S', "TGraficos", "grafico.bmp"},
        {"PgRelatorio", "BtMenuRelatorioOficina", "Oficina", "oficinarelatoriover", 'C', "TRelatoriosOficina.DefineForm", "relato.bmp"},
        {"PgRelatorio", "BtMenuRelatorioPetrax", "Petrax", "relatopetrax", 'R', "TRelatorioPetrax.DefineForm", "relato.bmp"},
        // tab PgUtilitarios
        {"PgUtilitarios", "BtMenuConfig", "&Config", "utilitarioconfigurar", 'S', "TConfiguracaoGlobal.MontaTela", "global.bmp"},
        {"PgUtilitarios", "BtMenuDireito", "&Direitos", "utilitariodireitos", 'R', "TDireitos.EditarDireitosNovo", "direitos.bmp"},
        {"PgUtilitarios", "BtMenuRivuna", "&FTP", "utilitarioftp", 'S', "TAutoria.MostraRivuna", "rivuna.bmp"},
        {"PgUtilitarios", "BtMenuCapturarEmpresa", "Cap&turar", "utilitariocapturarempresa", 'C', "TAutoria.MostraRivuna", "captura.bmp", "LOCAL"},
        {"PgUtilitarios", "BtMenuArquivar", "Ar&quivar", "utilitarioarquivar", 'C', "TArquivamento.MostraArquivarAtivar", "arquivar.bmp"},
        {"PgUtilitarios", "BtMenuAtivar", "&Ativar", "utilitarioativar", 'C', "TArquivamento.MostraArquivarAtivar", "Ativar.bmp"},
        {"PgUtilitarios", "BtMenuImportar", "&Importar Txt", "utilitarioimportartxt", 'C', "TAutoria.MostraCapturarTxt", "converte.bmp"},
        // tab PgSystem
        {"PgSystem", "BtMenuLog", "&Log", "verlog", 'C', "TCadastroCliente.EditarLog", "log.bmp"},
        {"PgSystem", "BtMenuRede", "Rede", "systemrede", 'S', "TFormDazivid.ShowNetworkSetup", "rede.bmp"},
        {"PgSystem", "BtMenuBackup", "&Backup", "utilitariofazerbackup", 'C', "TBackupArq.BackupGenerico", "backup.bmp", "1"},
        {"PgSystem", "BtMenuRestaura", "&Restaura", "utilitariorestaurarbackup", 'C', "TBackupArq.BackupGenerico", "restaura.bmp", "2"},
        {"PgSystem", "BtMenuUsuarioAtivo", "Usuários", "systemusuario", 'T', "TTabelasAdmin.EditarUsuarios", "usuarios.bmp"},
        {"PgSystem", "BtMenuSql", "Comandos", "systemsql", 'R', "TFormSql", "sql.bmp"},
        // tab PgSuaEmpresa: the customer's own programs
        {"PgSuaEmpresa", "BtMenuBotao1", "", "", 'S', "", "botao1.bmp"},
        {"PgSuaEmpresa", "BtMenuBotao2", "", "", 'S', "", "botao2.bmp"},
        {"PgSuaEmpresa", "BtMenuBotao3", "", "", 'S', "", "botao3.bmp"},
        {"PgSuaEmpresa", "BtMenuBotao4", "", "", 'S', "", "botao4.bmp"},
        {"PgSuaEmpresa", "BtMenuBotao5", "", "", 'S', "", "botao5.bmp"},
        // the always-available buttons
        {"PgAdicional", "BtMenuDurediv", "&Durediv", "", 'S', "TAtendimento.MostraTela", "durediv.bmp"},
        {"PgAdicional", "BtMenuAcesso", "Acess&o", "", 'S', "", "chave.bmp"},
        {"PgAdicional", "BtMenuAgendaTelefone", "Agenda", "agendaver", 'S', "TAgenda", "agenda.bmp"},
        {"PgAdicional", "BtMenuPonto", "Ponto", "", 'S', "TPontoEletronico", "ponto.bmp"},
        {"PgAdicional", "BtMenuVisita", "Visita", "", 'S', "TAgendaVisita.EditarCliente", "agendavisita.bmp"},
        {"PgAdicional", "BtMenuInternet", "Internet", "webacesso", 'R', "TWebZivara", "internet.bmp"},
        {"PgAdicional", "BtMenuMestre", "Mestre", "", 'R', "TProfessor.Mostrar", "mestre.bmp"},
        {"PgAdicional", "BtMenuNovidade", "F1 - Help", "", 'S', "THelpZivara", "novo.bmp"},
        {"PgAdicional", "BtMenuCalculadora", "Total", "", 'S', "ShowCalculator", "maquina.bmp"},
        {"PgAdicional", "BtMenuSaida", "Esc", "", 'S', "", "saida.bmp"},
        {"PgMorvek", "BtEsquerdoZorUrad", "Novidades Zivara", "", 'T', "TTabelasAdmin.EditarZorUrad", "modulo.bmp"},
        {"PgMorvek", "BtMenuAtualiza", "Atualizar Versão", "", '-', "", "atualiza.bmp"},
        {"PgMorvek", "BtMenuDireitoAutoral", "Autoria", "", 'S', "TAutoria.Lob", "autor.bmp"},
    };
    // The table is built on the first call, and C++ makes other threads that arrive meanwhile wait
    // until it is complete; later calls return the same object without building anything. It is
    // const and lives until the program ends, so a pointer or reference to an entry stays valid
    // between calls, and callers cannot add or reorder rows at run time. Keep the return type a
    // reference: by value, each call would copy the whole vector, and a pointer taken into that
    // temporary copy would dangle once the statement ends.
    return table;
}

// Gives the values a row carries beside its target, in order, as a fresh list that can be changed
// without touching the table. They let one target serve several buttons: BtMenuBackup and
// BtMenuRestaura both name TBackupArq.BackupGenerico and differ here by "1" and "2", while
// BtMenuRivuna and BtMenuCapturarEmpresa share TAutoria.MostraRivuna, the first with an empty list
// and the second with "LOCAL". A shared target does not imply arguments, though: BtMenuArquivar
// and BtMenuAtivar both name TArquivamento.MostraArquivarAtivar and both give an empty list, so
// this result cannot tell them apart.
QStringList launchArguments(const LaunchEntry& entry)
{
    // Naming UTF-8 here keeps the result independent of the machine's own code page, so an
    // accented argument would come through whole as long as its bytes in the table are UTF-8.
    // fromUtf8 also accepts a null pointer and gives an empty string for it, so a null text and an
    // empty one look the same to the test below, and a row without arguments needs no check before
    // this line.
    const QString args = QString::fromUtf8(entry.args);
    // The empty case is caught first because Qt splits an empty string into a list of one empty
    // string, and a caller counting arguments would see one where the row has none. Otherwise "1"
    // gives one item, "A|B" two, and "A||B" three with an empty one in the middle, since split
    // keeps empty parts by default. Nothing is trimmed or converted: spaces around a bar stay, and
    // "1" is still text. A value cannot contain a bar itself, as there is no escape for it. No row
    // of the table holds a bar, so each gives at most one item.
    return args.isEmpty() ? QStringList() : args.split(QLatin1Char('|'));
}

} // namespace shell
