#pragma once
// The confirmation of each product item entry is about to add, when the
// workstation asks for it: the operator sees the product and accepts or
// rejects it. The hub's ConfirmProduct opens it through the screen table
// ("TConfirmaProduto").
#include "platform/ui/screen.h"
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

namespace shell {
class HubContext;
}

namespace pos::internal {

class TConfirmaProduto : public ui::Screen {
    Q_OBJECT
public:
    explicit TConfirmaProduto(shell::HubContext& hub, QWidget* parent = nullptr);

    // Shows the product: company, description, internal code, maker code
    // (hidden when empty) and the price text, each as the hub gives them.
    void mostrar(const QString& company, const QString& description, const QString& code,
                 const QString& supplierCode, const QString& price);

    bool aceito() const { return aceito_; }

    void PnEscolhaTranfereClick();
    void PnEscolhaOkClick();

    QFrame* PnEscolha;
    QLabel* PnEscolhaProduto;
    QLabel* LbEmpresa;
    QLabel* EdEmpresa;
    QLabel* PnEscolhaCodigo;
    QLabel* LbCodigoFabrica;
    QLabel* PnEscolhaCodigoFornecedor;
    QLabel* PnEscolhaPreco;
    QPushButton* PnEscolhaTranfere;
    QPushButton* PnEscolhaOk;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    shell::HubContext& hub_;
    bool aceito_ = false;
};

// Registers "TConfirmaProduto": args company, description, code, maker code,
// price; the answer "1" when accepted, "0" otherwise.
void registerConfirmaProduto();

} // namespace pos::internal
