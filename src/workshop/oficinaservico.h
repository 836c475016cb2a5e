#pragma once
// TOficinaServico: the workshop screen, where service orders and budgets are
// made on a vehicle or another object. It owns the workshop's data module
// (TOficinaDb) for as long as it is open, reads the workshop's settings and
// the user's rights once when it opens, and changes a document only through
// the data module's datasets: the number box says which document and kind,
// the header fields and the item grid hand what is typed to the module's
// rules, and the toolbar runs the lifecycle (new order or budget, find,
// save, cancel, delete) under the cached rights.
#include "fiscal/api/session.h"
#include "platform/ui/screen.h"
#include "shell/components/firstdayneeds.h"
#include "workshop/oficinadb.h"
#include "workshop/oficinatela.h"
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTimer;

namespace pos {
class KeptRecord;
struct PlanCoupon;
}
namespace data {
struct DocumentRecord;
struct MarkAt;
}
namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace report {
class BandedReport;
}
namespace print {
class PageReport;
}

namespace workshop::internal {

class NotaOficina;
class TOsFrenteVerso;

// The rights the screen caches when it opens, beyond those the data module reads.
struct OficinaTelaDireitos {
    bool intervencaoVer = false, ordemIncluir = false, orcamentoIncluir = false, agendaVer = false, veiculosVer = false,
         itensOrdemExcluir = false, veiculosVerContrato = false, orcamentoExcluir = false, ordemExcluir = false,
         orcamentoConverter = false, orcamentoIncluirItens = false, orcamentoPagamento = false, ordemPagamento = false;
};

// The workshop's configuration the screen caches when it opens.
struct OficinaConfig {
    bool visivelDefeito = false, visivelPlaca = false, visivelPerComissao = false, visivelValComissao = false,
         visivelPrevisao = false, visivelConclusao = false, usePrecoCusto = false, caracteresEspeciais = false,
         permiteDuasAbertas = false, servicoImprimeCodFab = false,
         orcamentoImprimeCodFab = false;
    QString clientePadrao, servicoTitulo, orcamentoTitulo, tipoOficina;
    // The texts printed on orders and on budgets.
    QString textoServico, textoOrcamento;
    QString labelPlaca, labelMarca, labelModelo, labelAno, labelCor, labelChassi, labelDescricao;
};

class TOficinaServico : public ui::Screen, public OficinaTela {
    Q_OBJECT
public:
    explicit TOficinaServico(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TOficinaServico() override;

    // Opens the screen: "M" modally, any other mode not, maximised, with the
    // focus on the number box.
    void FormaAtende(const QString& modo);
    void DefineDireitos();
    void AssimilaConfiguracao();
    // "Habilita" attaches the screen to the document and enables its
    // buttons; "Desabilita" detaches it.
    void HabilitaDesabilita(const QString& modo);

    // ---- the lifecycle
    void OSNovoClick();
    void ORNovoClick();
    // Enter in the number box: the document of the company and number.
    void OsNumeroEnter();
    // Entering the number box drops the header's pending changes.
    void OsNumeroEntrou();
    // Leaving the number box: the kind's caption, invoice field and converter.
    void OsNumeroExit();
    void GravarClick();
    void CancelarClick();
    void IncluirClick();
    void ExcluirClick();
    void DbgVendaEnter();
    // A click on the item grid's title: the items in that column's order.
    void OrdenarItens(int coluna);
    // "F3 Clientes": the customer account screen; the customer chosen there
    // goes into the header (asked when the plate's owner is another).
    void VerClienteClick();
    void escolherCliente(const QString& cliente);
    // "F8 Busca": the pending-orders search, and the document it chose.
    void BuscaClick();
    void CarregarEscolhido();
    // "F10 Converte": the budget on the screen becomes a service order.
    void ConverterClick();
    // Esc on a field: leave the workshop?
    void SairPergunta();

    // ---- dates by double click, the item's service times, the situations
    // The forecast (PREVISAOSERVICO) or the conclusion (CONCLUSAOSERVICO),
    // when empty, takes the current date and time; the conclusion without
    // the header's edit rule.
    void DataCabecalhoDblClick(const QString& campo);
    // Entering the item's service start or end: the header is written and
    // the items become the focused dataset.
    void ServicoEnter();
    // The item's service start (INICIOSERVICO) or end (TERMINOSERVICO), when
    // empty, takes the current date and time; the end needs the start.
    void ServicoDblClick(const QString& campo);
    // The item's service times as the current item holds them.
    void mostrarServico();
    // The situation picture or its title: the table of situations edited,
    // the list offered again.
    void SituacaoClick();
    void preencherSituacoes();
    // "Histórico": the object's history in the movement screen.
    void BtHistoricoClick();
    // "Siga" of the e-mail panel: the document to the e-mail window.
    void SigaEmailClick();

    // ---- payment, the fiscal coupon and the bank slips
    // "F5 Pagamento": the payment-split dialog writes the ledger rows; with
    // a fiscal printer the document is printed as a coupon paid by them; the
    // completion date and the coupon number are stamped; "F9 Imprimir" runs.
    void ComoPagarClick();
    // The order's coupon number as stored (the screen's when it cannot be read).
    QString cupomGravado(const db::Query& os) const;
    // The coupon of the document opened on the printer (raw materials left
    // out), its items sold, and its close, paid by the payments given (its
    // ledger rows' forms and amounts). A failed opening or item cancels
    // what the printer holds and stops quietly.
    pos::PlanCoupon abrirCupomOficina(const std::vector<fiscal::LedgerPaid>& pagos);
    // The closed coupon's number, empty when the printer did not report it.
    QString numeroCupomFechado();
    // A coupon the printer refused: the order stays paid, the cashier told
    // to press F5 again; the event ends.
    [[noreturn]] void cupomNaoImpresso();
    // One press of F5, its steps' state.
    struct WorkshopPress;
    bool checkWorkshopPress(WorkshopPress& t);
    std::optional<pos::KeptRecord> layOutWorkshopPress(WorkshopPress& t);
    void postarPagamento(WorkshopPress& t, const data::DocumentRecord& base);
    void carimbar(WorkshopPress& t, const data::MarkAt* at);
    void mostrarOrdemPaga(WorkshopPress& t);
    // "Cupom": the fiscal panel, and its "&Imprimir" on the line chosen.
    void ImpFiscalClick();
    void ImprimirFiscalClick();
    // "Boleto": one slip per ledger row (the marked ones when any are).
    void BtBoletoClick();
    // "F9 Imprimir": the print panel; its "&Preview" and "&Imprimir" run the
    // document chosen in either list for the order on screen; "Esc" closes it.
    void ImprimirNotaClick();
    void PreviewClick(bool preview);
    void SaidaImpressaoClick();
    // The roll documents (58 columns on the raw printer): "Ordem de Serviço
    // ( Bobina )", "Recebimento de Equipamento ( Bobina )", "Recibo de
    // Chamado Técnico ( Bobina )" and "Ordem de Serviço Externa ( Bobina )".
    QStringList linhasBobina(const QString& tipo);
    void ImprimirBobina(const QString& tipo);
    // "Ordem de Serviço Frente e Verso": the front page previewed, then the back.
    void OrdemFrenteVerso();
    std::shared_ptr<TOsFrenteVerso> ultimoFrenteVerso;
    // "Nota de Serviço Zivara": the field-service note of an order, previewed.
    void NotaServicoZivara();
    std::shared_ptr<print::PageReport> ultimaNotaServico;
    // "Carta Rápido": the record as 80-column plain text on the raw printer.
    void CartaRapido();
    QStringList linhasCartaRapido();
    // The page notes: each filler writes the order on screen into its note.
    void ColocaDadosOsAberta(NotaOficina& nota);
    void ColocaDadosReciboEntrega(NotaOficina& nota);
    void ColocaDadosOsAbertaDupla(NotaOficina& nota);
    void ColocaDadosOsAbertaDuplaSemLinha(NotaOficina& nota);
    void ColocaDadosOsAbertaDuplaProduto(NotaOficina& nota);
    void ColocaDadosOsAbertaDupla2(NotaOficina& nota);
    void ColocaDadosOsFechada(NotaOficina& nota);
    void ColocaDadosMateriaPrima(NotaOficina& nota);
    void ColocaDadosGarantia(NotaOficina& nota);
    void ColocaDadosCce(NotaOficina& nota);
    // The note of a page print type made, filled and printed ("V" preview,
    // "P" print); false when the text names no note.
    bool imprimirNota(const QString& tipo, const QString& modo);
    // The last note made (for the tests that read its paper).
    std::shared_ptr<report::BandedReport> ultimaNota;
    // The invoices of the order: the number proposed for them (a number that
    // cannot be built stops quietly), and the lines staged for the dialog.
    QString numeroNotaFiscal(const QString& tipo);
    void prepararNotaFiscal(const QString& tipo, const QString& numero);
    // Stamps kept from a coupon closed by a run that ended before they were
    // written are written now.
    void retomarCarimbos();
    // The registers a first order needs that the folder lacks, and the
    // panel that names and opens them, shown when any is missing.
    std::vector<shell::FirstDayNeed> faltaParaPrimeiraOrdem();
    void mostrarFaltas();
    // Whether the coupon of the order a run left on the printer closed: its
    // number when it did; else it is cancelled and nothing is answered.
    // `anterior` is the printer's last coupon number from before it. A
    // printer that does not answer sets `semResposta` (the question waits).
    QString cupomFechado(const QString& anterior, const QString& numero, bool* semResposta);

    // ---- the plate box
    void DbPlacaEnter();
    void SugestaoPlacaClick();
    void VeiculosClick();
    void AdicionaPlaca();
    // The next free numeric plate: the largest plate that is a number, plus one.
    QString sugestaoPlaca() const;

    // A key typed in the price choice: "1" to "4" take that price when shown,
    // and with Esc close the choice.
    void PrecoEscolhidoTecla(int key);

    // ---- the discount percent, apportioning, kits and products
    void DescPercentualExit();
    void RatiarDescontoClick();
    void KitClick();
    void EstokClick();
    // F3 on the item grid's description column: the product chosen in the
    // list goes into the line being inserted, else into a new line.
    void VerProdutosClick();
    // F3 on the item grid's employee column: the staff look-up into the line.
    void VendedorItemClick();
    // The item grid's own keys (Enter across the columns, the factory code
    // kept while browsing, F3 by column); true when the key is spent.
    bool DbgVendaTecla(const QKeyEvent& k);

    // ---- OficinaTela
    QString numero() const override;
    void setNumero(const QString& numero) override;
    QString empresa() const override;
    bool empresaVisivel() const override;
    QString legendaPlaca() const override;
    bool notaVisivel() const override;
    bool incluirHabilitado() const override;
    void focar(const QString& controle) override;
    void focarColuna(const QString& campo) override;
    const OficinaDireitos& direitos() const override { return direitos_; }
    const OficinaOpcoes& opcoes() const override { return opcoes_; }
    bool convertendo() const override { return convertendo_; }
    bool liberar(const QString& legenda, const QString& direito, const QString& historico) override;
    // The choice among the product's sale prices ("Escolha o Preço de Venda").
    void escolherPreco() override;
    int colunaOrdem() const override { return colunaOrdem_; }
    QString ordem() const override { return ordem_; }

    TOficinaDb& db() { return *db_; }
    const OficinaTelaDireitos& direitosTela() const { return tela_; }
    const OficinaConfig& config() const { return config_; }
    // Which dataset the save, cancel and delete act on.
    bool focoNoCabecalho() const { return focoCabecalho_; }
    void setFocoNoCabecalho(bool on) { focoCabecalho_ = on; }
    // The header fields show the header again.
    void mostrarCabecalho();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The panels shown stay centred over the grids as the window changes size.
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether the focus came by the user's own move (Tab, a click, a key).
    static bool entradaDoUsuario(Qt::FocusReason motivo);
    // The grid's columns fitted to its width: `larga` takes what is left,
    // the others as wide as their title or the sample of their contents.
    // Called again with no arguments after the columns change.
    static void ajustarColunas(QTableView* grade, int larga = -1, const QStringList& amostras = {});
    // A panel of the screen shown centred over the item grids.
    void mostrarPainel(QWidget* painel);
    // A panel hidden, the focus given back to the number box when it was in it.
    void fecharPainel(QWidget* painel);

private:
    void buildScreen();
    void buildHeader(QWidget* area);
    void buildToolbar(QWidget* area);
    void buildItems(QWidget* area);
    void buildPrintPanel();
    void buildPrintButtons();
    void buildPricePanel();
    void buildCouponPanel();
    void buildEmailPanel();
    void buildStartPanel();
    void coresDasGrades();
    void postarCabecalho();
    void listasImpressao(const QString& tipos);
    void proporNumero(const QString& tipo);
    void novoCabecalho(const QString& tipo);
    bool localizar(const QString& numero);
    QString nick() const;
    void guard(const std::function<void()>& f);
    void digitarCabecalho(const QString& campo, QLineEdit* e);
    QString ano() const;

    shell::HubContext& hub_;
    std::unique_ptr<TOficinaDb> db_;
    OficinaDireitos direitos_;
    OficinaOpcoes opcoes_;
    OficinaTelaDireitos tela_;
    OficinaConfig config_;
    bool convertendo_ = false;
    bool focoCabecalho_ = true;
    bool aberto_ = false;
    int colunaOrdem_ = 0;
    QString ordem_ = QStringLiteral("recno");
    QHash<QString, QLineEdit*> campos_;  // header field (upper case) -> its edit

public:
    // The controls the screen's code and tests find by name.
    QLineEdit *OsNumero, *DbPlaca, *DescPercentual;
    QComboBox* CbEmpresa;
    QLabel *LbEmpresa, *LbPlaca, *LbMarca, *LbModelo, *LbAno, *LbCor, *LbChassi, *LbDescricao, *LbFiscal, *LbKm,
        *LbConclusao, *Relogio_, *LbBobina;
    QLineEdit *DbInicio, *DbFim, *AtencaoDe;
    QPushButton *Situacao, *SigaEmail, *SaidaEmail;
    QFrame* PnEmail;
    shell::FirstDayNeeds* PnPrimeiraOrdem = nullptr;
    QLineEdit *OsFiscal, *DbKm, *DbConclusao, *DbMarca, *DbModelo, *DbAno, *DbCor, *DbChassi, *DbDescricao;
    QFrame* PnVeiculo;
    QTableView *DbgVenda, *DbgRecPag;
    ui::QueryGridModel *itens_, *pagamentos_;
    QPushButton *OSNovo, *ORNovo, *Incluir, *Gravar, *Cancelar, *BtAgenda, *ImpFiscal, *Converter, *Saida, *BtBoleto,
        *BtHistorico, *BtIntervencao, *Kit, *ImprimirNota, *Busca, *Calcular, *ComoPagar, *Excluir, *VerCliente,
        *VerProdutos, *Veiculos, *SugestaoPlaca, *RatiarDesconto;
    QFrame *PnImpressao, *PnEscolherPreco, *PnCupom;
    QListWidget* ImpressaoFiscal;
    QPushButton *ImprimirCupom, *SaidaCupom;
    QPushButton *Preview, *Imprimir, *DefineImpressora, *SaidaImpressao;
    QLabel* LinhasPreco[4];
    QLineEdit* PrecoEscolhido;
    QListWidget *TipoImpressao, *TipoImpressaoBobina;
    QTimer* Relogio;
};

} // namespace workshop::internal
