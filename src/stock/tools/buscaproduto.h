#pragma once
// The price check for customers: a full-screen window where a product's
// barcode is read and its description, group picture and price are shown,
// the promotion price before the sale price. Escape never closes it; the
// exit word or a click on the program's logo does. It empties itself every
// 150 seconds from the moment it is shown.
#include "platform/ui/screen.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace shell {
class HubContext;
}

namespace stock::internal {

class TBuscaProduto : public ui::Screen {
    Q_OBJECT
public:
    explicit TBuscaProduto(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TBuscaProduto() override;

    // Opens the screen modally and frees it when it closes.
    static void Mostrar(shell::HubContext& hub, QWidget* parent);

    // Enter in the search field.
    void Procurar();
    // The clearing timer's tick.
    void LimpezaTimer();

    QLineEdit* Escolha;
    QLabel* Descricao;
    QLabel* Figura;
    QLabel* LbPreco;
    QLabel* Preco;
    QLabel* ImagemZivara;
    QLabel* LogoEmpresa;
    QTimer* Limpeza;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void clearPrice();
    shell::HubContext& hub_;
};

} // namespace stock::internal
