#pragma once
// The forecourt sales ("Venda de Combustíveis"): one sale a row of
// `moviment` read off a nozzle's meter. Typing the end reading, the litres
// or the amount derives the rest; the save stores the sale, moves the
// nozzle's meter to the end reading and takes the litres out of the tank
// and the fuel's stock in one write, then offers the payment, whose ledger
// rows the pane below shows.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class QueryGridModel;
}
namespace shell {
class HubContext;
class RegisterScreen;
struct Refusal;
}

namespace fuel::internal {

class TPistaMovimento : public ui::Screen {
    Q_OBJECT
public:
    explicit TPistaMovimento(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TPistaMovimento() override;

    // Opens the screen (or brings the open one forward).
    static TPistaMovimento* Abrir(shell::HubContext& hub, QWidget* parent = nullptr);
    // The 50 latest sales, the current one's ledger rows.
    void MontaPrincipal();
    // A typed value into the current sale, through the sale's field rules.
    void setFieldText(const QString& field, const QString& text);
    // The payment of the current sale (refused when it has ledger rows).
    void ComoPagarClick();

    db::Query Moviment, RecPag;
    ui::QueryGridModel* model = nullptr;
    ui::QueryGridModel* recPagModel = nullptr;
    QTableView* DbgMoviment = nullptr;
    QTableView* DbgRecPag = nullptr;
    QHash<QString, QLineEdit*> edits;
    QLabel* Status = nullptr;
    QLabel* EdNumero = nullptr;
    QPushButton *Incluir = nullptr, *Gravar = nullptr, *Alterar = nullptr, *Cancelar = nullptr, *Excluir = nullptr,
                *Refresh = nullptr, *Pagamento = nullptr, *Saida = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void declareRegister();
    void FiltrarRecPag();
    void lookUp();
    std::optional<shell::Refusal> validate();
    std::optional<shell::Refusal> save();
    std::optional<shell::Refusal> remove();
    // The nozzle's price (read again), or the refusal of a reading that
    // cannot be priced.
    double nozzlePrice();
    [[noreturn]] void refuseTyped(const QString& text, bool cancel);
    double number(const char* field) const;
    bool multiCompany() const;

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;
};

} // namespace fuel::internal
