#pragma once
// The kit chooser of the document screen, the counter and the workshop:
// every kit with its total value, filtered by the start of its description;
// the chosen kit's code is left in the hub's `Produto` once the stock holds
// its components.
#include "platform/ui/screen.h"
#include <QString>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace shell {
class HubContext;
}

namespace stock::internal {

struct KitListed {
    QString codigo, descricao;
    double valor = 0;
};

// The kits of table `kit`, one per code, ordered by description: a
// component priced from the product (its `tipopreco` "1" to "4") adds its
// quantity times that price, one with no price type its `valor`; a missing
// product or another price type adds nothing.
std::vector<KitListed> listKits(shell::HubContext& hub);

class TKitTmpForm : public ui::Screen {
    Q_OBJECT
public:
    explicit TKitTmpForm(shell::HubContext& hub, QWidget* parent = nullptr);

    // Builds the list and shows the window modally.
    int MontarKit();
    // The kits whose description starts with `text` (all when empty).
    void filtrar(const QString& text);
    // The kit on the grid's row, when the stock holds its components (unless
    // negative stock is allowed): `Produto` takes its code and the window
    // closes; otherwise the message, and the window stays.
    void KitSigaClick();

    QLineEdit* DescricaoProduto;
    QTableWidget* DbgKit;
    QPushButton* KitSiga;
    QPushButton* FiltroOff;
    QPushButton* SaidaKit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool componentsInStock(const QString& kit);
    shell::HubContext& hub_;
    std::vector<KitListed> kits_;
};

} // namespace stock::internal
