#pragma once
// The card panel PnVendaCartao: title, data area (network, transaction
// number, amount), customer and operator messages and the OK button.
#include <QFrame>

class QLabel;
class QPushButton;
class QTextEdit;

namespace tef::internal {

class CardPanel : public QFrame {
    Q_OBJECT
public:
    explicit CardPanel(QWidget* parent = nullptr);

    QLabel* PnTitVendaCartao;
    QFrame* MensagemDados;
    QLabel* LbDocumento;
    QLabel* NCupom;
    QLabel* LbRede;
    QLabel* EdNomeRede;
    QLabel* LbTransacao;
    QLabel* EdNumeroTransacao;
    QLabel* LbValorVenda;
    QLabel* ValorVenda;
    QFrame* MensagemCliente;
    QLabel* LbMensagemCliente;
    QTextEdit* msgcliente;
    QFrame* MensagemOperador;
    QLabel* LbMensagemOperador;
    QTextEdit* msgoperador;
    QLabel* Aguardando;   // while the manager is waited on
    QFrame* Panel45;
    QPushButton* ButOK;

    // The title and the fonts of the fields in one colour.
    void setColour(const QColor& colour);
};

} // namespace tef::internal
