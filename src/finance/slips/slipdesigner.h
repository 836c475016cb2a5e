#pragma once
// The pre-printed slip: the designer where the user drags the seven fields
// onto a model of the bank's form (positions kept in the bank's row of
// `banco`), and the report that prints the rows of `boleto` there.
#include "finance/slips/issuing.h"
#include "platform/print/pages.h"
#include "platform/ui/screen.h"
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace finance::internal {

// The matrix slips: one page of 250 x 101.5 mm per row of `boleto`, each
// field at the bank's position (in report pixels, 96 to the inch).
class TBoletoImpressao : public print::PageReport {
public:
    struct Row {
        QDate vencimento, emissao;
        QString documento, instrucao, complemento;
        double valor = 0;
    };
    TBoletoImpressao(shell::HubContext& hub, const MatrixLayout& layout);

    const MatrixLayout& layout() const { return layout_; }
    const std::vector<Row>& rows() const { return rows_; }
    int pageCount() const override { return int(rows_.size()); }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

private:
    MatrixLayout layout_;
    std::vector<Row> rows_;
};

class TDefineBoleto : public ui::Screen {
    Q_OBJECT
public:
    TDefineBoleto(shell::HubContext& hub, QWidget* parent = nullptr);

    // Opens the designer (one at a time) on the bank of that description,
    // modally; none or an unknown one: the first bank.
    static void TestaBoleto(shell::HubContext& hub, QWidget* parent, const QString& bank);

    QComboBox* NomeBanco;
    QFrame* Modelo;
    // LocalPagamento, Vencimento, Emissao, Documento, Valor, Instrucao,
    // Complemento, in this order.
    std::array<QLabel*, 7> campos{};
    QLabel* StatusFoco;
    QLabel* PosicaoObjeto;
    QLabel* Tamanho;
    QPushButton* Gravar;
    QPushButton* Imprimir;
    QPushButton* Sair;

    QLabel* campo(const QString& name) const;
    bool changed() const { return changed_; }
    QString banco() const;

    void AssimilaBanco();
    void GravaBanco();
    void ImprimirClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildScreen();
    void showPlace(QLabel* label);

    shell::HubContext& hub_;
    bool changed_ = false;
    bool loading_ = false;
    QPoint anchor_;
    bool resizing_ = false;
    bool dragging_ = false;
};

} // namespace finance::internal
