#pragma once
// The keys of the screen table (shell/menu/screens.h): the screens and
// operations the areas publish, under their given names, one namespace per
// area that registers them. The publishing area registers its opener under
// the key; any other part of the program opens it by the same key without
// including the publishing area's headers.
#include <QString>


namespace shell::screens {
// A record opened by its kind ("Financeiro", "Movimento" ...) and its key.
inline constexpr QLatin1String EditarEspecial{"TMenuPrincipal.EditarEspecial"};
// The configuration taken up by the main menu after the configuration screen
// closed: the title, the buttons, the fiscal printer's driver, the terminals.
inline constexpr QLatin1String AssimilaConfig{"TMenuPrincipal.AssimilaConfig"};
// The calculator {mode: "N" shown without waiting, any other modal}.
inline constexpr QLatin1String ShowCalculator{"ShowCalculator"};
} // namespace shell::screens

namespace admin::screens {
inline constexpr QLatin1String EditarSenha{"TSenhaEntrada.EditarSenha"};
inline constexpr QLatin1String CriaIcones{"TApoioDazivid.CriaIcones"};
inline constexpr QLatin1String BackupGenerico{"TBackupArq.BackupGenerico"};
inline constexpr QLatin1String ArquivarTabela{"TBackupArq.ArquivarTabela"};
inline constexpr QLatin1String MostraArquivarAtivar{"TArquivamento.MostraArquivarAtivar"};
inline constexpr QLatin1String TTabelaEmpresa{"TTabelaEmpresa"};
inline constexpr QLatin1String MontaTela{"TConfiguracaoGlobal.MontaTela"};
inline constexpr QLatin1String EditarDireitosNovo{"TDireitos.EditarDireitosNovo"};
inline constexpr QLatin1String TFormSql{"TFormSql"};
} // namespace admin::screens

namespace comms::screens {
// The activity register: shown with its filter run; on one activity {recno}
// or on a new activity of a document and customer {"0"; object; customer}.
inline constexpr QLatin1String MostraTela{"TAtendimento.MostraTela"};
inline constexpr QLatin1String AbreAtividade{"TAtendimento.AbreAtividade"};
inline constexpr QLatin1String PlayRandomFilm{"TMktFilme.PlayRandomFilm"};
// The shared picture viewer, modal: {the picture's file; the caption}.
inline constexpr QLatin1String DisplayFoto{"TMktFilme.DisplayFoto"};
inline constexpr QLatin1String Mostrar{"TProfessor.Mostrar"};
// The help window on a context (a control's name, or none for the module's
// topics).
inline constexpr QLatin1String MontaHelp{"THelpZivara.MontaHelp"};
// The restricted web browser and the store of the user's e-mails.
inline constexpr QLatin1String TWebZivara{"TWebZivara"};
// The messenger's windows the hub's timers open: the notice {""; three
// lines; the sender's place in the list}, the task-alert list and its closing.
inline constexpr QLatin1String TSinaloDisplay{"TSinaloDisplay"};
inline constexpr QLatin1String TSinaloAgendamentoTarefas{"TSinaloAgendamentoTarefas"};
inline constexpr QLatin1String TSinaloAgendamentoTarefasFechar{"TSinaloAgendamentoTarefas.Fechar"};
// The phone book (the main menu's "Agenda", the activity register's "Telefone").
inline constexpr QLatin1String TAgenda{"TAgenda"};
} // namespace comms::screens

namespace finance::screens {
inline constexpr QLatin1String TCprContas{"TCprContas"};
inline constexpr QLatin1String BoletoMostrar{"TBoletoBancario.Mostrar"};
inline constexpr QLatin1String TestaBoleto{"TDefineBoleto.TestaBoleto"};
inline constexpr QLatin1String VidaMostrar{"TVidaCliente.VidaMostrar"};
inline constexpr QLatin1String EditarCobranca{"TCobranca.EditarCobranca"};
// The bank statement and the transfer between accounts.
inline constexpr QLatin1String GeraExtrato{"TExtratoBancario.GeraExtrato"};
inline constexpr QLatin1String Doc{"TExtratoBancario.Doc"};
// The cheque layout editor, on the bank of an account (none: the first bank).
inline constexpr QLatin1String MostraConfiguracaoCheque{"TDefineCheque.MostraConfiguracaoCheque"};
// The receipt of the marked ledger rows of one party (its name, the ledger kind).
inline constexpr QLatin1String MontaRecibo{"TReciboNovo.MontaRecibo"};
// The ledger screen's custody, receipt, bills and service invoices, opened
// over the ledger screen that asks (the request's parent).
inline constexpr QLatin1String CustodiaClick{"TCprContas.CustodiaClick"};
inline constexpr QLatin1String BtReciboClick{"TCprContas.BtReciboClick"};
inline constexpr QLatin1String FaturaCompleta{"TCprContas.FaturaCompleta"};
inline constexpr QLatin1String MontaDuplicata{"TCprContas.MontaDuplicata"};
inline constexpr QLatin1String NotaFiscalServicoPrint{"TCprContas.NotaFiscalServicoPrint"};
inline constexpr QLatin1String NotaFiscalServicoProduto{"TCprContas.NotaFiscalServicoProduto"};
} // namespace finance::screens

namespace fiscal::screens {
inline constexpr QLatin1String AtivaImpressoraFiscal{"TGrRotinaFiscal.AtivaImpressoraFiscal"};
inline constexpr QLatin1String CapturaSerial{"TGrRotinaFiscal.CapturaSerial"};
inline constexpr QLatin1String OfereceFormasPagamento{"TGrRotinaFiscal.OfereceFormasPagamento"};
inline constexpr QLatin1String EditarFuncoesFiscais{"TGrRotinaFiscal.EditarFuncoesFiscais"};
inline constexpr QLatin1String TMenuFiscalPAF{"TMenuFiscalPAF"};
} // namespace fiscal::screens

namespace fuel::screens {
inline constexpr QLatin1String ContagemPetraxNova{"TGenericoDb.ContagemPetraxNova"};
inline constexpr QLatin1String Editartanque{"TTabelasPetrax.Editartanque"};
inline constexpr QLatin1String EditarAfericao{"TTabelasPetrax.EditarAfericao"};
inline constexpr QLatin1String EditarPrecoCliente{"TTabelasPetrax.EditarPrecoCliente"};
inline constexpr QLatin1String PistaMovimento{"TPistaMovimento"};
inline constexpr QLatin1String Encerrante{"TEncerrante"};
inline constexpr QLatin1String BalcaoEncerrante{"TBalcao.BtEncerranteClick"};
inline constexpr QLatin1String CompraCombustivel{"TCompraCombustivel"};
inline constexpr QLatin1String RelatorioPetrax{"TRelatorioPetrax.DefineForm"};
} // namespace fuel::screens

namespace lookup::screens {
// Every look-up table's window is published under this head and its entry
// ("TTabelasAdmin.EditarSetor"); the ones other areas open have their own
// constant below.
inline constexpr QLatin1String TabelasAdmin{"TTabelasAdmin."};
inline QString tabela(const QString& entry) { return QString(TabelasAdmin) + entry; }
inline constexpr QLatin1String EditarSetor{"TTabelasAdmin.EditarSetor"};
inline constexpr QLatin1String EditarContaCorrente{"TTabelasAdmin.EditarContaCorrente"};
inline constexpr QLatin1String EditarFormaPag{"TTabelasAdmin.EditarFormaPag"};
inline constexpr QLatin1String EditarTributo{"TTabelasAdmin.EditarTributo"};
inline constexpr QLatin1String EditarIndica{"TTabelasAdmin.EditarIndica"};
inline constexpr QLatin1String EditarOrigemIndicacao{"TTabelasAdmin.EditarOrigemIndicacao"};
inline constexpr QLatin1String EditarSituacao{"TTabelasAdmin.EditarSituacao"};
inline constexpr QLatin1String EditarImpFiscal{"TTabelasAdmin.EditarImpFiscal"};
inline constexpr QLatin1String EditarTransportadora{"TTabelasAdmin.EditarTransportadora"};
inline constexpr QLatin1String EditarNatureza{"TTabelasAdmin.EditarNatureza"};
inline constexpr QLatin1String EditarMargem{"TTabelasAdmin.EditarMargem"};
inline constexpr QLatin1String EditarIntervencao{"TTabelasAdmin.EditarIntervencao"};
inline constexpr QLatin1String DadosEntradaSaldo{"TTabelasAdmin.DadosEntradaSaldo"};
inline constexpr QLatin1String EditarSint60A{"TTabelasAdmin.EditarSint60A"};
inline constexpr QLatin1String EditarPrecos{"TTabelasAdmin.EditarPrecos"};
inline constexpr QLatin1String EditarPontoOco{"TTabelasAdmin.EditarPontoOco"};
inline constexpr QLatin1String EditarBomba{"TTabelasAdmin.EditarBomba"};
} // namespace lookup::screens

namespace parties::screens {
inline constexpr QLatin1String AgendaVisitaEditarCliente{"TAgendaVisita.EditarCliente"};
inline constexpr QLatin1String ClientePotencialEditarCliente{"TClientePotencial.EditarCliente"};
inline constexpr QLatin1String GerClienteEditarCliente{"TGerCliente.EditarCliente"};
inline constexpr QLatin1String EditarFornecedor{"TCadastroCliente.EditarFornecedor"};
inline constexpr QLatin1String EditarFuncionario{"TCadastroCliente.EditarFuncionario"};
inline constexpr QLatin1String EditarLog{"TCadastroCliente.EditarLog"};
inline constexpr QLatin1String EditarDentista{"TTabelaDentista.EditarDentista"};
inline constexpr QLatin1String EditarRevenda{"TZivaraRevenda.EditarRevenda"};
} // namespace parties::screens

namespace pos::screens {
inline constexpr QLatin1String FormaAtende{"TBalcao.FormaAtende"};
inline constexpr QLatin1String ComoPagarClick{"TBalcao.ComoPagarClick"};
inline constexpr QLatin1String PreviaClick{"TBalcao.PreviaClick"};
inline constexpr QLatin1String ComoPagarPetrax{"TBalcao.ComoPagarPetrax"};
inline constexpr QLatin1String ExecutarPagamentoClick{"TBalcao.ExecutarPagamentoClick"};
inline constexpr QLatin1String BtFuncoesImpressoraFiscalClick{"TBalcao.BtFuncoesImpressoraFiscalClick"};
inline constexpr QLatin1String VerClienteClick{"TBalcao.VerClienteClick"};
inline constexpr QLatin1String VendedorClick{"TBalcao.VendedorClick"};
inline constexpr QLatin1String LancarKit{"TBalcao.LancarKit"};
inline constexpr QLatin1String KitClick{"TBalcao.KitClick"};
inline constexpr QLatin1String ExcluirClick{"TBalcao.ExcluirClick"};
inline constexpr QLatin1String SangriaAcessoClick{"TBalcao.SangriaAcessoClick"};
inline constexpr QLatin1String SangriaTelaClick{"TBalcao.SangriaTelaClick"};
inline constexpr QLatin1String SangriaTotalizador{"TBalcao.SangriaTotalizador"};
inline constexpr QLatin1String VerificaPreVendaPendentes{"TBalcao.VerificaPreVendaPendentes"};
inline constexpr QLatin1String EditarCaixa{"TApuracaoCaixa.EditarCaixa"};
inline constexpr QLatin1String TConfirmaProduto{"TConfirmaProduto"};
// The counter's fiscal entries: the fiscal menu (refused while a sale has
// items), the table of fiscal printers and the CAT-52 panel.
inline constexpr QLatin1String BtPafClick{"TBalcao.BtPafClick"};
inline constexpr QLatin1String BtTabelaImpressoraClick{"TBalcao.BtTabelaImpressoraClick"};
inline constexpr QLatin1String BtNotaFiscalPaulistaClick{"TBalcao.BtNotaFiscalPaulistaClick"};
} // namespace pos::screens

namespace printing::screens {
// The e-mail window on a stored document or on the text typed in the hub's
// note panel (kind "Direto"): the ten texts of CriarEmail (header table,
// company, number, item order column, title, attention line, customer,
// kind, seller, extra condition), then, when given, an address offered among
// the suggestions and a subject the user cannot change.
inline constexpr QLatin1String CriarEmail{"TFormInternet.CriarEmail"};
inline constexpr QLatin1String NotaServicoShow{"TNotaFiscalServico.NotaServicoShow"};
inline constexpr QLatin1String MostrarNotaFiscal{"TNotaFiscalVenda.MostrarNotaFiscal"};
// The layout designers of the pre-printed forms, non-modal, one of each.
inline constexpr QLatin1String TDefineFiscal{"TDefineFiscal"};
inline constexpr QLatin1String TDefineFatura{"TDefineFatura"};
inline constexpr QLatin1String TDefineServico{"TDefineServico"};
inline constexpr QLatin1String TDefineServicoFatura{"TDefineServicoFatura"};
inline constexpr QLatin1String TDefineCarne{"TDefineCarne"};
} // namespace printing::screens

namespace reports::screens {
inline constexpr QLatin1String TMenuRelatorio{"TMenuRelatorio"};
inline constexpr QLatin1String RelatorioContas{"TMenuRelatorio.RelatorioContas"};
inline constexpr QLatin1String TGraficos{"TGraficos"};
} // namespace reports::screens

namespace restaurant::screens {
inline constexpr QLatin1String MicroTerminalAbrir{"MicroTerminal.Abrir"};
inline constexpr QLatin1String MicroTerminalFechar{"MicroTerminal.Fechar"};
inline constexpr QLatin1String PollRestaurantHandhelds{"PollRestaurantHandhelds"};
inline constexpr QLatin1String PollShopHandhelds{"PollShopHandhelds"};
inline constexpr QLatin1String AtendimentoMesas{"TRestaurante.AtendimentoMesas"};
inline constexpr QLatin1String AtendimentoFastFood{"TRestaurante.AtendimentoFastFood"};
} // namespace restaurant::screens

namespace stock::screens {
inline constexpr QLatin1String TEstoqueCadastro{"TEstoqueCadastro"};
inline constexpr QLatin1String EditarProduto{"TEstoqueCadastro.EditarProduto"};
inline constexpr QLatin1String TEstoqueSaida{"TEstoqueSaida"};
inline constexpr QLatin1String DefineNota{"TEstoqueSaida.DefineNota"};
inline constexpr QLatin1String FiltroSigaClick{"TEstoqueSaida.FiltroSigaClick"};
inline constexpr QLatin1String HistoricoClick{"TEstoqueSaida.HistoricoClick"};
inline constexpr QLatin1String MontarKit{"TKitTmpForm.MontarKit"};
inline constexpr QLatin1String TListaProdutosCaixa{"TListaProdutosCaixa"};
inline constexpr QLatin1String MostraAjuste{"TAutoria.MostraAjuste"};
inline constexpr QLatin1String MostraTransfere{"TAutoria.MostraTransfere"};
inline constexpr QLatin1String MontarUnirVendas{"TAutoria.MontarUnirVendas"};
inline constexpr QLatin1String MostraCapturarTxt{"TAutoria.MostraCapturarTxt"};
inline constexpr QLatin1String Lob{"TAutoria.Lob"};
inline constexpr QLatin1String DefineProverbios{"TAutoria.DefineProverbios"};
inline constexpr QLatin1String ConfigurarEtiqueta{"TAutoria.ConfigurarEtiqueta"};
inline constexpr QLatin1String MostraCpEtiqueta{"TCodigoBarra.MostraCpEtiqueta"};
inline constexpr QLatin1String TBuscaProduto{"TBuscaProduto"};
inline constexpr QLatin1String ContagemEstoque{"TGenericoDb.ContagemEstoque"};
// The balances of a stock table recounted {table; last date 'yyyy-mm-dd'; kinds;
// mode; filter; product}; answers "1" when they were counted.
inline constexpr QLatin1String ContagemNova{"TGenericoDb.ContagemNova"};
// The raw materials of a sale's recipe products issued {number; company; date dd/mm/yyyy}.
inline constexpr QLatin1String BaixaMateriaPrima{"TGenericoDb.BaixaMateriaPrima"};
} // namespace stock::screens

namespace videorental::screens {
// The rental counter opened in a mode ("CAIXA" or "BALCAO") with its title.
inline constexpr QLatin1String FormaAtende{"TCnBalcao.FormaAtende"};
} // namespace videorental::screens

namespace timeclock::screens {
inline constexpr QLatin1String TPontoEletronico{"TPontoEletronico"};
} // namespace timeclock::screens

namespace exchange::screens {
// The exchange panel in a role: {"MATRIZ"}, {"FILIAL"} or {"LOCAL"}.
inline constexpr QLatin1String MostraRivuna{"TAutoria.MostraRivuna"};
} // namespace exchange::screens

namespace workshop::screens {
// The workshop screen, opened in a mode ("M": modal, any other: not).
inline constexpr QLatin1String FormaAtende{"TOficinaServico.FormaAtende"};
// The object register: the menu's {incluir; excluir; imprimir; alterar
// ("T"/"F"); filter title; company}, or a caller's {plate; customer;
// special characters ("T"/"F"); company}.
inline constexpr QLatin1String MostraVeiculo{"TListaVeiculos.MostraVeiculo"};
inline constexpr QLatin1String TListaVeiculos{"TListaVeiculos"};
// The workshop's report menu.
inline constexpr QLatin1String RelatoriosOficina{"TRelatoriosOficina.DefineForm"};
} // namespace workshop::screens
