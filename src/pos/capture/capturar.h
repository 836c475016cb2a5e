#pragma once
// The capture screen: pulls a waiting counter note, quote, pre-order or
// service orders into the sale in progress of the counter.
#include "platform/ui/screen.h"
#include "pos/api/countercontext.h"
#include "pos/common/queryfields.h"
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Query;
}
namespace ui {
class QueryGridModel;
}

namespace pos::internal {

// A typed document number in its stored form: kind letters, "-", eight
// digits, "/" and the till number (the two-digit year without one). On the
// service-order panel (`kind` "OS") a number without "/" takes "Os-".
QString completeDocumentNumber(const QString& typed, const QString& kind, const QString& till, const QDate& today);

// The name the capture is installed under.
inline constexpr char kCaptureFeature[] = "capture";

// Builds the buttons "Capturar Pré-Pedido" and "Capturar Ordem de Serviço"
// (each in its own panel on the counter's entry column) and wires them and
// the counter's keys F9 Capturar Balcão and F7 Cap Orçamento to their lists.
std::unique_ptr<CounterFeature> installCapture(CounterContext& counter);

// The mark of the service-order button: "Capturando OS" while the sale holds
// captured service orders, "Capturar Ordem de Serviço" once a sale was
// cleared, empty before.
QString serviceOrderMark(const CounterContext& counter);

// The values a capture hands on to the rest of the sale.
struct CaptureValues {
    QString NumeroPreVenda, NumeroDav, DocumentoCapturado, DataCapturada, CupomCapturado, PlacaCapturada;
    // The pre-sale the run before the Z sells (its `transito` row and the
    // till's mark on it): it goes with the sale's posting.
    QString RecnoPreVendaMarcada, MarcaPreVenda;
};
CaptureValues& captureValues();

class TCapturar : public ui::Screen {
    Q_OBJECT
public:
    TCapturar(CounterContext& counter, QWidget* parent = nullptr);

    // The openers: they show the window modally and return when it closes.
    void CapturarBalcao(bool showList);
    void CapturarOrcamento(const QString& kind, bool showList);
    void CapturarOrdemServico();
    // The dispatch panel: the paid sales (or the pending custody documents).
    void CapturarCaixa(bool showList);

    // The pulls.
    void CapturarBalcaoSigaClick();
    void CapturarOrcamentoSigaClick();
    void CapturarOrdemServicoClick();
    // Takes the sale on which the dispatch list stands.
    void CapturarCaixaSigaClick();
    // "&Custódia Pendente" / "&Vendas do Caixa": switches the dispatch list.
    void BtCustodiaClick();

    QFrame* PnCapturarBalcao;
    QFrame* PnCapturarOrcamento;
    QFrame* PnCapturarOrdemServico;
    QTableView* DbgCapturarBalcao;
    QTableView* DbgCapturarOrcamento;
    QTableView* DbgCapturarOrdemServico;
    QLineEdit* BalcaoNumero;
    QLineEdit* OrcamentoNumero;
    QLineEdit* OrdemServicoNumero;
    QLineEdit* OrdemServicoCliente;
    QLineEdit* OrdemServicoInicio;
    QLineEdit* OrdemServicoFim;
    QLabel* LbOrcamento;
    QPushButton* CapturarBalcaoSiga;
    QPushButton* CapturarBalcaoSaida;
    QPushButton* CapturarOrcamentoSiga;
    QPushButton* CapturarOrcamentoSaida;
    QPushButton* CapturarOS;
    QPushButton* CapturarOSSaida;
    QFrame* PnCapturarCaixa;
    QTableView* DbgCapturarCaixa;
    QLineEdit* CaixaNumero;
    QPushButton* CapturarCaixaSiga;
    QPushButton* CapturarCaixaSaida;
    QPushButton* BtCustodia;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* panel(const QString& name, const QString& label, QTableView*& grid, QLineEdit*& number,
                  QPushButton*& go, QPushButton*& out, const QString& goName, const QString& outName);
    void showPanel(QFrame* shown, QTableView* grid, db::Query& data, bool showList, const QString& caption);
    void loadGrid(QTableView* grid, db::Query& data);
    bool keyPress(QObject* watched, int key);
    void enterNumber(QLineEdit* field);
    void filterServiceOrders();
    void buildDispatchPanel();
    void enterDispatchNumber();
    // Appends one item row to the sale and posts it through the counter's
    // posting rules; false when those refused it.
    bool postItem(const std::function<void(db::Query&)>& fill);
    void stockRefused(const QString& description, const QString& number, const QString& operation);
    void reopenItems(const QString& condition);
    void pauseForPrinter(int ms);
    void showCustomer(const QString& customer, const QString& seller);

    CounterContext& counter_;
    QFrame* shown_ = nullptr;
    QTableView* shownGrid_ = nullptr;
    QString kind_;
};

} // namespace pos::internal
