#pragma once
// The restaurant's front screen ("Ruzavir"): the table map and list, the
// sale of the focused table with its items, the entry strip (table, waiter,
// quantity, code, occupants) and the function keys, over the order data
// module. The panels of the payment, the transfers, the delivery, the pizza,
// the till and the fast food are served by their own screens in turn; until
// then their keys open a panel that says so.
#include "platform/db/query.h"
#include "platform/db/sideread.h"
#include "platform/ui/screen.h"
#include "pos/api/moneypanels.h"
#include "restaurant/tablepayment.h"
#include "restaurant/restaurant_api.h"
#include "restaurant/tableservice.h"
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pos {
class KeptRecord;
struct PayCards;
struct SaleInProgress;
}
namespace db {
class WriteStatements;
}

class QComboBox;
class QFrame;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace ui {
class QueryGridModel;
}
namespace pos {
class TillReportController;
}
namespace shell {
class HubContext;
}
namespace restaurant::internal {

class TRuzavirDb;
class FrontScale;

// What the screen reads once, when it is made (the settings, the rows and the rights).
// The paper's margins, the idle limit and the tables shown are the table service's.
struct FrontSettings : TableService {
    bool focarMesa = false, servicoOpcional = true, garcomGeral = false, garcomPorProduto = false;
    bool fecharMesaSemPreConta = false, garcomPadraoMesa = false, alertaSaldoNegativo = false;
    bool precontaDesconto = false, estoqueNegativo = false;
    int refreshSeconds = 0;
    QString mesaPadrao, caixaCliente, motoBoyPadrao, perfil, numeroCaixa;
    bool excluirItem = false, pagar = true, preConta = true, transferir = false, editarCaixa = false;
    double discountLimit = 0;               // the user's release limit, 0: none
};

class TRestaurante : public ui::Screen, public FrontScreen, public pos::TillHost {
    Q_OBJECT
public:
    explicit TRestaurante(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TRestaurante() override;

    // The menu's "&Atendimento": opens the screen once (raises the open one).
    static TRestaurante* Abrir(shell::HubContext& hub, QWidget* parent = nullptr);

    void AssimilaConfiguracao();
    void AtendimentoMesas();
    void LimparDados();
    // The payment panel's form lists filled again from the shop's forms:
    // slot 1 all of them, the others all but cash.
    void EncheFormaPagamento();
    // The panel made ready for the table accepted: the bill in slot 1 with
    // cash, the workstation's forms in slots 2 to 4.
    void ComoPagarProdutos();
    // The focused table's waiter: the one shown, else the table's default,
    // else the workstation's; false when there is none.
    bool takeDefaultWaiter();
    // Closes the working datasets; with ask "?" asks first (quiet abort on "NAO").
    void FecharArquivos(const QString& ask);
    void SairClick();

    // ---------------------------------------------------------- the map (mesas.cpp)
    // With `mapRead` (the map's column read beside a line's product), the
    // map is built from it, `ordered` (the line's table) moved as busy at
    // `orderedAt`, without reading it again.
    void MontaMesa(QWidget* sender, const QString& mapRead = {}, const QString& ordered = {}, const QString& orderedAt = {});
    void ArvoreItem(QListWidgetItem* item);
    void SetaMesaPerifericaNovo(const QString& table);
    void ReservarMesa();
    // The table set free; `emptiedSale`, a sale its order emptied, left for
    // the next table opened without a sale to take over.
    void LiberarMesa(const QString& table, const QString& emptiedSale = {});
    void PreContaClick();
    void EdMesaPrecontaExit(bool fromTableField);
    void EdMesaPagamentoExit();
    void ComoPagarClick();
    QString PosicaoReferente(std::uint64_t recno, int width);

    // ---------------------------------------------------------- the sale (entrada.cpp)
    // The focused table's sale. `known`: the table's row when read already
    // (filled when empty); `shown` set when it is the sale the screen
    // already holds, not read again.
    QString CriaVenda(QHash<QString, QString>* known = nullptr, bool* shown = nullptr);
    void postItem();
    void ExcluirClick();
    // The partial cancellation panel's Enter: the typed quantity of the line.
    void BtCancelarSigaClick();
    // Cancels a quantity of a line (all of it: the line goes), its trail and
    // voucher; the sale summed and shown again. A refusal is shown in `kind`
    // on `field` (the table box when none).
    void cancelLine(const QString& recno, double quantity, QWidget* field = nullptr, const QString& kind = QStringLiteral("ERRO"));
    // ---------------------------------------------------------- kitchen (salaocozinha.cpp)
    // F12, "Imprimir" (`fromButton`) and the utilities' kitchen reprint.
    void ImpClick(bool fromButton, bool reprintKitchen = false);
    int printKitchen(const QString& tipo, const QString& numero);
    void ImprimirProduto(const QString& impressora, const QString& impressoraRede) override;
    void BtObsCozinhaClick();
    // Alt+D: the kitchen note of the current line in the note panel.
    void AltD();
    // A click on a line of the items grid: the line becomes current and its kitchen note, if any, opens.
    void DbgVendaCellClick(int row);
    void ObservacaoSigaClick();
    void ObservacaoSaidaClick();
    // ---------------------------------------------------------- pre-account (salaopreconta.cpp)
    void PrecontaSigaClick();
    // ---------------------------------------------------------- service and tip (salaopreconta.cpp)
    void AltS();
    void CkTaxaServicoClick();
    void BtServicoClick();
    void EdRepiqueExit();
    // The colours of the service box by its state.
    void paintServiceBox();
    // The service box shown where the service is optional and the table charges it.
    void showServiceBox(const QString& table);
    // The sale's service line replaced by one of `amount` (none when 0), its total recomputed.
    bool writeServiceLine(const QString& numero, double amount);
    // The sale's service line set to `amount` (none when 0), laid out in `r`.
    void serviceChanges(data::DocumentRecord& r, const QString& numero, double amount, const QString& date);
    // A table asking for the bill made active again once the cashier agrees
    // to `question`: its service lines go, the table is busy and the sale
    // summed again; `dropsDiscount` also takes the bill's discount away.
    // False when the cashier did not agree, or when the write failed (the
    // cashier told, nothing written).
    struct TableRevival {
        QString question, audit;
        bool dropsDiscount = false;
    };
    bool reviveTable(const QString& mesa, const QString& tableCompany, const QString& numero, const TableRevival& how);
    // The revival's question, and its changes laid out in `r` once agreed
    // (for a caller that writes them with its own); false when not agreed.
    bool layOutRevival(data::DocumentRecord& r, const QString& mesa, const QString& tableCompany, const QString& numero,
                       const TableRevival& how);
    // ---------------------------------------------------------- transfers (salaotransfer.cpp)
    // "&T Mesa": the table transfer panel; its Enter moves or joins the tables.
    void BtTransferenciaClick();
    void BtTransfereSigaClick();
    // "&Item": the item transfer panel; its Enter moves a quantity of the line.
    void BtTransferenciaItemClick();
    void BtTransfereItemSigaClick();
    // The pizza's keys, and Esc on the utilities' buttons; true when the key was theirs.
    // `handled` is set as soon as the key is known to be theirs (a refusal ends the event quietly).
    bool TransferePress(QObject* watched, QKeyEvent* key, bool& handled);
    // Enter and Esc in the boxes of the small panels (transfers, pre-account, payment table,
    // pre-payment, waiters, kitchen note, cancellation, line discount).
    void installPanelKeys();
    // Enter in the pre-account's discount in money: refused above the sale's total or, unreleased, the shop's maximum.
    // The pre-account's discount as typed in `box` (a percentage, or money
    // of the sale's total): refused below 0 or above the total, released
    // above the user's limit. True when a release was given.
    bool checkPreAccountDiscount(QLineEdit& box, bool inMoney);
    // Closes every panel; the table field takes the focus.
    void SaidaClick();
    // ---------------------------------------------------------- line discount (salaodesconto.cpp)
    // F10: the discount and surcharge panel of the current line.
    void DescontoClick();
    void DescontoSaidaClick();
    // Enter, Esc and the decimal point in the panel's fields.
    void installDiscountKeys();
    // The rule of a field of the panel left; false for any other field.
    bool DescontoExit(QWidget* sender);
    // ---------------------------------------------------------- utilities (salaoutil.cpp)
    // F11: the utilities panel.
    void UtilClick();
    // The branch data exchange, when its program is in the program folder.
    void BtRivunaClick();
    void VendedorClick();
    void VendedorSigaClick();
    void VendedorSaidaClick();
    // The checks on leaving a field.
    void CorSaida(QWidget* sender);
    // ---------------------------------------------------------- pizza (salaopizza.cpp)
    // F9: the pizza panel; its flavours' keys, its Esc and its posting.
    void BtPizzaClick();
    void PizzaCodigoExit();
    void DbgPizzaEnter();
    bool PizzaKeyPress(QObject* watched, QKeyEvent* key, bool& handled);
    void PizzaSaidaClick();
    void PizzaSigaClick() override;
    int PizzaFatia() const override;
    QString PizzaValor() const override;
    void setPizzaValor(const QString& value) override;
    QString PizzaSubGrupo() const override;
    void focusPizzaGrid(const QString& field) override;
    // ---------------------------------------------------------- the till (salaocaixa.cpp)
    // The opening balance's panel, its Enter, and the day started at nothing.
    // The opening balance panel (PnSaldo).
    pos::OpeningPanel openingPanel();
    // The cash-movement report: its panel, handled as every counter's, the
    // profile's kinds, the run, the text printed.
    pos::TillReportController* tillReports_ = nullptr;
    void BtRelatoClick();
    void MeuPerfilClick();
    void RelImp();
    void BtRuzavirImprimirFechamentoCaixaClick();

    // ---------------------------------------------------------- the scale (salaobalanca.cpp)
    // Applying the configuration: the workstation's scale, and the product
    // every new weight orders (empty: none).
    void setUpScale(const QString& automaticCode);
    // The weight panel on the table views, when the workstation asks for it.
    void showScale();
    // A weighed product ordered: the weight read becomes the quantity.
    void weighItem();
    void TempoBalancaTimer();
    // Orders `code` for the focused table with the weight as its quantity.
    void PesoConstante(const QString& code);

    // ---------------------------------------------------------- delivery (salaodelivery.cpp)
    // The open orders, newest first; a number given is selected.
    void MontaDelivery(const QString& numero);
    void BtIncluirDeliveryClick();
    // "&Fazendo" and "&Viajando": the state of the order shown.
    void setDeliveryState(const QString& state);
    void BtConcluidoClick();
    // "F3 Clientes" (and a new order's dialog, `newOrder`): the customer of the table or of the order.
    void VerClienteClick(bool newOrder = false);
    // A new order for the remembered customer and the moto-boy shown; its number.
    QString CriaPedido();
    // The number of the order shown on the delivery page, empty when none.
    QString deliveryShown() const;
    // F6 on the delivery page: the pre-payment panel; its amounts on leaving a field, its keys, its Enter.
    void ImpDeliveryClick();
    bool ValorPagoDelivery1Exit(QWidget* sender);
    void PreDeliverySigaClick();
    void PrintDelivery();
    void ImprimirDelivery(const QString& paper);
    // F5 on the delivery page: the payment panel on the order shown.
    void deliveryPayment();
    QTableView* DbgDelivery = nullptr;
    ui::QueryGridModel* deliveryModel = nullptr;
    QPushButton *BtIncluirDelivery = nullptr, *BtFazendo = nullptr, *BtViajando = nullptr, *BtConcluido = nullptr;
    // The customer profile's tab: its caption, the order's notes and ledger rows.
    QWidget* PgPerfil = nullptr;
    QLabel* PnPerfil = nullptr;
    QPlainTextEdit* PnPerfilCliente = nullptr;
    QTableView* DbgPerfil = nullptr;
    ui::QueryGridModel* profileModel = nullptr;
    db::Query RecPag;
    QFrame* PnPreDelivery = nullptr;
    QLineEdit *EdPedidoDelivery = nullptr, *ValorPagoDelivery1 = nullptr, *ValorPagoDelivery2 = nullptr, *ContraVale = nullptr,
              *EdValorTroco = nullptr;
    QComboBox *FormaDelivery1 = nullptr, *FormaDelivery2 = nullptr;
    // The customer dialog: the name chosen (empty: none), given the name shown; the customer account's, unless a test answers.
    std::function<QString(const QString&)> chooseCustomer;

    // ---------------------------------------------------------- FrontScreen
    QString MesaFocada() const override;
    bool onDeliveryPage() const override;
    bool onListPage() const override;
    void focusTable(const QString& table) override;
    double TotalDisplay() const override;
    void showNumeroVenda(const QString& numero) override;
    void showTotal(const QString& total, const QString& discount) override;
    void showParties(const QString& cliente, const QString& vendedor) override;
    void showPeople(const QString& people) override;
    void focusPeople() override;
    void MontaVenda() override;
    void lineAdded() override;
    void MudaTituloProdutos() override;
    void showLineWaiter(const QString& text) override;

    // ---------------------------------------------------------- payment (paymentscreen.cpp)
    // F2 of the payment panel: the checks, the change, the card, the coupon and the one posting.
    void ExecutarPagamentoClick();
    // The payment a run left in the open-coupon mark: posted, or its coupon
    // cancelled; false when there is no mark to end.
    bool finishPendingPayment(bool atStart);
    void TrocoOkClick();
    // Leaves the payment panel; `keepTip` false (Esc, a refused payment) drops the tip line typed.
    void SaidaFormaClick(bool keepTip);
    // What is printed once a sale is paid: the receipt, the counter voucher and the counter's tickets.
    QJsonObject paymentReceipt(const TablePayment& p, double troco) const;
    void ImprimirComprovantePagamento(const QJsonObject& receipt);
    // The detailed payment's split, kept with the payment's mark (its sale,
    // customer, seller, date and company): the dialog that writes the
    // sale's ledger, once its payment is posted.
    static QJsonObject paymentSplit(const TablePayment& p, const QString& cliente, const QString& vendedor);
    // The detailed payment's split of a posted payment, from what its mark
    // keeps: sent, the mark goes; left, it stays for the next F2.
    void sendPaymentSplit(const QJsonObject& kept);
    void ImprimirContraVale(const QString& numero, double amount);
    void ImprimirTicketsBalcao(const QString& numero, const QString& empresa);
    // The sale's discount of the payment panel, in per cent or in money; false for any other field.
    bool paymentDiscountExit(QWidget* sender);
    QLineEdit *DescontoPercentual = nullptr, *DbDesconto = nullptr;
    // The panel as a new payment finds it: no change shown, the slots empty, the start dates today.
    void resetPaymentPanel();
    QWidget* buildPaymentControls(QWidget* panel);
    QList<QComboBox*> Formas;                 // the form lists of slots 2 to 12
    QList<QLineEdit*> Contagem;               // the start dates of slots 2 to 4
    QLineEdit *EdContraVale = nullptr, *Doc = nullptr, *Banco = nullptr, *Agencia = nullptr, *NumeroCartao = nullptr;
    QCheckBox *CkPagamentoDetalhado = nullptr, *CkContaDividida = nullptr;
    QFrame* PnTroco = nullptr;
    QLabel* PnLbTroco = nullptr;
    QPushButton* TrocoOk = nullptr;

    // The legend counters of the map's last build.
    int ativas = 0, contas = 0, livres = 0, inativas = 0;

    // The controls, found by their names.
    QLabel *NomeUsuario = nullptr, *DataNow = nullptr, *HoraNow = nullptr, *NomeCliente = nullptr, *NumeroCx = nullptr,
           *PnVersao = nullptr, *PnGarcon = nullptr, *NomeVendedor = nullptr, *NumeroVenda = nullptr, *LbMesaFocada = nullptr,
           *LbTotalDisplay = nullptr, *PnDescTot = nullptr, *LbProdutos = nullptr, *Vendedor = nullptr,
           *PnGarcomProduto = nullptr;
    QTabWidget *Pagina = nullptr, *PgComplemento = nullptr;
    QWidget *PgPeriferica = nullptr, *PgLinear = nullptr, *PgDelivery = nullptr, *PnVenda = nullptr;
    QListWidget* Arvore = nullptr;
    QPushButton *QtAtivas = nullptr, *QtPreConta = nullptr, *QtMesaLivre = nullptr, *QtSemconsumo = nullptr;
    QTableView *DbgMesas = nullptr, *DbgVenda = nullptr;
    QLineEdit *DbMesa = nullptr, *QtdeProdutos = nullptr, *DEntrada = nullptr, *DbPessoas = nullptr;
    QComboBox* DbGarcomProduto = nullptr;
    QHash<QString, QPushButton*> buttons;     // by name: "Saida", "Imprimir" ... "Item"
    // Panels.
    QFrame *PnPreConta = nullptr, *PnForma = nullptr, *PnVendedor = nullptr, *PnCancelar = nullptr;
    QLineEdit *EdMesaPreconta = nullptr, *DbOcupantes = nullptr, *EdDescontoPreConta = nullptr, *EdDescontoReal = nullptr;
    QLineEdit *EdMesaPagamento = nullptr, *ValorTotal = nullptr, *EdServico = nullptr, *EdRepique = nullptr;
    QComboBox* Forma1 = nullptr;              // the form list of slot 1
    QLineEdit* EdCancelamentoQtde = nullptr;
    QList<QLineEdit*> ValorPagamento;         // slots 1 to 12
    QLabel *LbDefVendedor = nullptr, *LbCancelarDescricao = nullptr;
    QFrame* PnObservacaoCozinha = nullptr;
    QCheckBox* CkTaxaServico = nullptr;
    QPushButton* BtServico = nullptr;
    QLabel* LbTroco = nullptr;
    // The payment panel's caption: the table, or on the delivery page the order.
    QLabel* LbMesaPagamento = nullptr;
    double troco_ = 0;  // the change after the tip, kept for the payment
    QLineEdit* EdObsCozinha = nullptr;
    QListWidget* ListaVendedor = nullptr;
    QFrame *PnTransferencia = nullptr, *PnTransferirItem = nullptr;
    QLineEdit *TransfereOrigem = nullptr, *TransfereDestino = nullptr, *TransfereItemDestino = nullptr,
              *TransferenciaItemQtde = nullptr;
    QLabel* EdItemTransferir = nullptr;
    QFrame* PnUtil = nullptr;
    QFrame* PnDesconto = nullptr;
    QLabel *LbDescontoDescricao = nullptr, *LbDescontoTotal = nullptr, *LbDescontoQtde = nullptr;
    QLineEdit *DescontoP = nullptr, *DescontoR = nullptr, *AcrescimoP = nullptr, *AcrescimoR = nullptr;
    QPushButton *BtRetirada = nullptr, *BtRecebimento = nullptr, *BtRelato = nullptr, *BtEdicaoCaixa = nullptr;
    QFrame *PnSaldo = nullptr, *PnRetirada = nullptr, *PnReceber = nullptr;
    QComboBox *FormaInicial = nullptr, *FormaRetirada = nullptr, *FormaReceber = nullptr;
    QLineEdit *CaixaInicial = nullptr, *ValorRetirada = nullptr, *FinalidadeRetirada = nullptr, *ValorReceber = nullptr,
              *FinalidadeReceber = nullptr;
    QFrame* PnPizza = nullptr;
    QLineEdit *PizzaCodigo = nullptr, *PizzaDescricao = nullptr, *PizzaFatiaEdit = nullptr, *PizzaValorEdit = nullptr,
              *PizzaSubGrupoEdit = nullptr;
    QTableView* DbgPizza = nullptr;
    ui::QueryGridModel* pizzaModel = nullptr;
    QFrame *PnSangria = nullptr, *PnMemoSangria = nullptr;
    QLineEdit *DataInicioSangria = nullptr, *DataFimSangria = nullptr;
    QComboBox *CbCaixa = nullptr, *CbOperador = nullptr, *CbEmpresa = nullptr;
    QListWidget* CbTipo = nullptr;
    QPlainTextEdit* MemoSangria = nullptr;
    QTimer *Relogio = nullptr, *TempoRefresh = nullptr;
    ui::QueryGridModel *mesasModel = nullptr, *vendaModel = nullptr;

    // The payment table field's marker (Alt+M): while -1 leaving a payment field proposes nothing.
    int mesaPagamentoMarker = 0;
    QString preparedPayment_;  // the sale the payment panel was made ready for
    bool waiterForTable_ = false;  // the waiter list was opened by the table entered
    bool pendingPaymentHadCard_ = false;  // the payment found in its mark was paid by a card too
    // The counter's mode (its panel shown): the map holds the counter's table alone.
    bool counterMode = false;
    // A supervisor's release (caption, right, log text): the hub's, unless a test answers.
    std::function<bool(const QString&, const QString&, const QString&)> authorize;
    db::Query CfBalcao;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    QWidget* buildHeader();
    QWidget* buildButtons();
    QWidget* buildItems();
    void buildPanels();
    void buildTransferPanels();
    void buildUtilPanel();
    void buildDiscountPanel();
    void buildTillPanels();
    void buildReportPanels();
    void buildPizzaPanel();
    void pizzaLookup(bool firstFlavour);
    void buildDeliveryPage();
    QWidget* buildProfileTab();
    void buildPreDeliveryPanel();
    void deliveryManChosen();
    void showOrderNotes();
    bool preDeliveryOrder(QString& recno, double& total) const;
    void fillTillForms();
    void fillPaymentForms(const QList<QComboBox*>& boxes);
    // The till's face for the withdrawal and entry panels.
    shell::HubContext& tillHub() const override { return hub_; }
    pos::TillDay tillDay() const override;
    void beforeMoneyPanel() override;
    void showMoneyPanel(QFrame& panel, QWidget& focus) override { showCentred(&panel, &focus); }
    void focusMoneyField(QWidget& field) override { refocus(&field); }
    void leaveMoneyPanel(QFrame& panel) override;
    pos::MoneyPanel moneyPanel(pos::MoneyWay way) const;
    void moneyPanelEnter(pos::MoneyWay way);
    void FormShow();
    void PaginaChange(int index);
    void RelogioTimer();
    void makeServiceRows();
    void applyProfile();
    bool FormKeyDown(int key, Qt::KeyboardModifiers mods);
    bool DEntradaKeyPress(QKeyEvent* event);
    bool DbgVendaKeyPress(QObject* watched, QKeyEvent* event);
    // The table's row of this company: its columns by name, empty when none.
    QHash<QString, QString> tableRow(const QString& table) const;
    // The same row read beside another table's (a line's product): the
    // columns the line uses, as one column "mesa_linha", of a left join of
    // `table` as "m"; and the row they give (empty when the table has none).
    static QString tableColumns();
    // The join of a product's read to the focused table's row, its table
    // and company marked "?".
    static QString tableJoinMarked();
    static QHash<QString, QString> tableRowOf(const db::Query& q);
    QString company() const;
    // The company of the sale shown, whose payment rows carry it: the
    // sale's own, else the workstation's.
    QString saleCompany() const;
    void showCentred(QWidget* panel, QWidget* focus);
    [[noreturn]] void refuse(const QString& text, QWidget* focus, const QString& kind = QStringLiteral("ERRO"),
                             const QString& caption = QStringLiteral("Atenção"));
    // A discount box back to "0,00" after its alert; a quiet stop.
    [[noreturn]] void discountAlert(QLineEdit* box, const QString& text);
    void writeTable(const QString& sql);
    void refocus(QWidget* field);
    // Where the focus goes back: the pre-account's table while its panel is open, else the table field.
    QWidget* tableField() const;
    // The row of `mesa` as the map shows it; a table not shown is refused,
    // the focus on `field`. With its sale: one without a sale or without
    // lines is refused too, else its sale is read.
    QHash<QString, QString> shownTable(const QString& mesa, QWidget* field);
    QHash<QString, QString> tableWithSale(const QString& mesa, QWidget* field);
    // The sale grid's columns in their shares of its width.
    void sizeSaleColumns();
    // The map's items as built last: their table and picture.
    struct MapItemShown {
        QString mesa;
        int picture = -1;
    };
    std::vector<MapItemShown> mapShown_;
    void proposeSlot(int k);
    TablePayment readPayment();
    // One press of the pay key, its steps' state (paymentscreen.cpp).
    struct TablePress;
    bool readTablePress(TablePress& t, pos::SaleInProgress& sale);
    bool checkTablePress(TablePress& t);
    std::optional<pos::PayCards> tableCards(TablePress& t);
    std::optional<pos::KeptRecord> layOutTablePress(TablePress& t);
    bool closeTableAccount(TablePress& t, bool closed);
    void afterTablePayment(TablePress& t);
    [[noreturn]] void refuseAtPayment(TablePress& t, const QString& text);

    shell::HubContext& hub_;
    TRuzavirDb& db_;
    FrontSettings cfg_;
    db::Query setor_;
    QString mesaFocada_ = QStringLiteral("001");
    // The table's sale as the server holds it and the map of tables, read
    // beside a line's product while the line is written.
    db::SideRead lineSideRead_;
    QString discountRecno_;  // the line the discount panel was opened on
    bool building_ = false;
    bool closing_ = false;
    bool refocusing_ = false;
    std::shared_ptr<FrontScale> scale_;
    QString deliveryCustomer_;  // the customer remembered for the next new order
    bool showingDelivery_ = false;
    // The cash-movement report as printed, printer commands included; the
    // preview shows it without them.
    QStringList cashReportLines_;
    QList<QIcon> pictures_;     // the map's, by state: occupied, pre-account, free, inactive   // a check puts the focus back: the field left meanwhile is not checked

};

} // namespace restaurant::internal
