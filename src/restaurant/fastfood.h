#pragma once
// The fast-food counter: group and product picture buttons, the quantity and
// number pads, the counter sale of the workstation (`itbalcao`) and the
// fast-food tables (`mesas` with their open sales), and the payment in four
// forms. The payment is the table payment's one posting (tablepayment.h):
// the cards of slots 2 to 4 are asked first, then the sale is numbered, its
// coupon sold and closed and the whole sale written as one record.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include "restaurant/tablepayment.h"
#include "restaurant/tableservice.h"
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace pos {
class KeptRecord;
struct PayCards;
struct SaleInProgress;
}
namespace ui {
class QueryGridModel;
}
namespace shell {
class HubContext;
}

namespace restaurant::internal {

class TRuzavirDb;

// A counter line as the sale writes it (an `itbalcao` row not marked "E").
struct FastLine {
    QString codigo, codigoFornecedor, descricao, unidade, sitTrib, tipoProduto, empresaBaixa, classificacaoFiscal;
    QString detalhada, tipoPreco;
    QString recno, lote, tipo;  // a table's stored line
    double qtde = 0, precoVenda = 0, total = 0, icms = 0, ipi = 0, comissao = 0, vlcomissao = 0;
};

// What the payment panel holds when F2 is pressed.
struct FastPayment {
    double total = 0;                        // the sale's lines
    double desconto = 0;
    std::array<double, 4> valores{};
    std::array<QString, 4> formas;
    std::array<PaymentForm, 4> formasPag;
    bool promotionLines = false;             // a line at a reseller's or promotion price
};

// The panel's refusals in the order they are checked; nothing is written
// when one refuses. `field` names the control to focus.
std::optional<shell::Refusal> checkFastPayment(const FastPayment& p, bool tef, bool fiscalCodes);

// The ledger's work rows of a fast-food payment: the cash kept (its change
// netted out) and each card or other form, settled now or falling due after
// the form's days, net of its fee; numbered "-F01" on.
std::vector<WorkRow> fastWorkRows(const TablePayment& p);

// The coupon's closing text of a sale: the last three digits of its counter.
QString senhaText(const QString& numero);

class TFastFood : public ui::Screen {
    Q_OBJECT
public:
    explicit TFastFood(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TFastFood() override;

    // The menu's "Fast Food": opens the screen once (raises the open one).
    static TFastFood* AtendimentoFastFood(shell::HubContext& hub, QWidget* parent = nullptr);

    // ---------------------------------------------------------- pictures and tables
    void MontaGrupo();
    void MontaProduto(const QString& group);
    void EscolheProduto(QListWidgetItem* item);
    void MontaMesaFast(bool fromTimer);
    void MontaItensMesaFast();
    void FastMesaChange();
    void BtFastMesasClick();
    void PgFastGridChange(int index);
    // ---------------------------------------------------------- launching
    void BtFastLancarClick();
    void BtFastExcluirClick();
    void FastLimparDados();
    void BtFastSaidaClick();
    // The quantity panel and the number pad.
    void PnFastQtdeClick();
    void setQuantity(const QString& text);
    void AtivaNumeros(QWidget* target);
    // A key of the number pad or of the letter pad: its text appended to
    // the display, the key shown pressed a moment.
    void ClickBotao(const QString& key, QPushButton* pressed = nullptr);
    void Image9Click();
    // ---------------------------------------------------------- kitchen notes
    // "Obs. Coz": the ready-made notes, none ticked.
    void BtObservacaoCozinhaClick();
    // "Siga": the ticked notes become the note of the current line.
    void BtSigaObsCozinhaClick();
    void BtSairObsCozinhaClick();
    // A touch on a line of a grid: its note, when it has one, in the note panel.
    void showLineNote(QTableView* grid, int row);
    // The note panel's "Cancelar": the counter line's note removed.
    void ObservacaoCancelarClick();
    // ---------------------------------------------------------- pre-account
    // "Pré Conta": the focused table's bill printed, the table asking for it.
    void BtFastPreContaClick();
    // ---------------------------------------------------------- tools
    void BtFastUtilClick();
    void BtFastFiscalClick();
    void CalcularClick();
    // ---------------------------------------------------------- paying (fastfoodpayment.cpp)
    void BtFastPagarClick();
    void BtFastExecutarPagamentoClick();
    void BtFastSairPagamentoClick();
    // A payment whose posting did not end (its coupon closed, or being
    // closed) is ended; false when there is none.
    bool finishPendingPayment();

    double TotalFastFood = 0;
    QStringList CodigosProdutoFast;       // the product of each picture, in order
    QString MesaFocada, NumeroVenda;

    QListWidget *ListGrupo = nullptr, *ListProduto = nullptr, *MesasFast = nullptr;
    QLabel *PnFastProdutoDescricao = nullptr, *LbFastPrecoUnitario = nullptr, *LbFastPrecoTotal = nullptr,
           *LbTotalGeral = nullptr, *LbFastMesa = nullptr, *LbFastGarcom = nullptr, *NomeCliente = nullptr,
           *QtAtivasFast = nullptr, *QtPrecontaFast = nullptr, *QtMesaLivreFast = nullptr, *QtSemConsumoFast = nullptr,
           *PnFastEscolhaNumero = nullptr, *FastTotalPagar = nullptr, *PnLbTroco = nullptr, *LbCancela = nullptr;
    QPushButton *PnFastQtde = nullptr, *BtFastLancar = nullptr, *BtFastExcluir = nullptr, *BtFastPagar = nullptr,
                *BtFastSaida = nullptr, *BtFastMesas = nullptr, *BtFastExecutarPagamento = nullptr;
    QLineEdit *FastMesa = nullptr, *DbFastDesconto = nullptr, *EdCancelamentoQtde = nullptr;
    QComboBox* FastGarcom = nullptr;
    std::array<QComboBox*, 4> FastForma{};
    std::array<QLineEdit*, 4> Valor{};
    QTabWidget* PgFastGrid = nullptr;
    QTableView *DbgFastFood = nullptr, *DbgProdutos = nullptr;
    QFrame *PnFastQuantidade = nullptr, *PnNumeros = nullptr, *PnLetras = nullptr, *PnFastPagar = nullptr, *PnMesaFast = nullptr,
           *PnTroco = nullptr, *PnCancelar = nullptr, *PnFastObservacaoCozinha = nullptr, *PnObservacaoCozinha = nullptr;
    QListWidget* LbObservacaoCozinha = nullptr;
    QPlainTextEdit* EdObsCozinha = nullptr;
    QPushButton *BtObservacaoCozinha = nullptr, *BtFastPreConta = nullptr, *BtFastUtil = nullptr, *BtFastFiscal = nullptr,
                *BtFastCalcular = nullptr;
    db::Query DetFast, CfBalcao;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    void buildPanels();
    void buildNotePanels();
    // The grids' colours, marks and glyphs.
    void paintGrids();
    // A button's glyph from the program's picture folder, when it is there.
    void glyph(QPushButton* button, const QString& file);
    void FastFoodMostraTotal();
    double counterTotal() const;
    void resetStrip();
    bool onTables() const;
    // The sale's lines of the focused table, the totals.
    void cancelTableLine(const QString& recno, double quantity);
    void BtCancelarSigaClick();
    bool freeTableAsked();
    void freeTable();
    QString company() const;
    void refuse(const QString& text, QWidget* focus, const QString& kind = QStringLiteral("OK"));
    // The counter's lines as the sale writes them.
    std::vector<FastLine> counterLines() const;
    // Every line of the focused table's sale, as stored.
    std::vector<FastLine> tableLines() const;
    FastPayment readFastPayment();
    TablePayment tablePayment(const FastPayment& f, const QString& numero, const QString& placa);
    data::DocumentRecord saleRecord(const TablePayment& p, const std::vector<FastLine>& lines, bool counter);
    void afterPayment(const TablePayment& p, bool counter);
    // One press of the pay key, its steps' state (fastfoodpayment.cpp).
    struct FoodPress;
    bool checkFoodPress(FoodPress& t);
    std::optional<pos::PayCards> foodCards(FoodPress& t);
    bool numberFoodPress(FoodPress& t, pos::SaleInProgress& sale);
    std::optional<pos::KeptRecord> layOutFoodPress(FoodPress& t);
    void refuseAtPayment(FoodPress& t, const QString& text);

    shell::HubContext& hub_;
    TRuzavirDb& db_;
    ui::QueryGridModel *itensModel_ = nullptr, *mesaModel_ = nullptr;
    QWidget* padTarget_ = nullptr;
    QString chosenCode_;
    double icms_ = 0;
    bool quietRows_ = false;
    bool zeroAllowed_ = false, rawMaterials_ = false, excluirItem_ = false, servicoOpcional_ = true;
    TableService tables_;  // the paper's margins, the idle limit, the tables shown
};

} // namespace restaurant::internal
