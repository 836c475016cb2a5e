#pragma once
// The product search list of every sales screen: the user looks a product
// up by description, code, subgroup, factory code or supplier and hands the
// chosen one back in the hub's field "Produto".
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QVariant>
#include <QHash>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTableView;
class QTableWidget;

namespace ui {
class QueryGridModel;
}
namespace shell {
class HubContext;
}

namespace stock::internal {

// The statement of a search: the list's filter, the column matching the
// pattern (the typed text with its wildcards escaped, after the prefix) and
// the order.
QString productSearchStatement(const QString& filter, const QString& column, const QString& prefix,
                               const QString& typed, const QString& order);

class TListaProdutosCaixa : public ui::Screen {
    Q_OBJECT
public:
    explicit TListaProdutosCaixa(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TListaProdutosCaixa() override;

    // Opens the list on a company's products (all when empty) that meet the
    // caller's condition and waits for the choice; `priceChoice` offers the
    // price by payment form.
    static void Mostrar(shell::HubContext& hub, const QString& company, const QString& moduleName,
                        const QString& condition, bool priceChoice = false, QWidget* parent = nullptr);
    // The same on this list, without waiting: the filter and the first list.
    void prepare(const QString& company, const QString& moduleName, const QString& condition);

    // A key typed into a search box (or the grid); true when it was consumed.
    bool searchKey(QWidget* box, int key, const QString& text);
    void SigaProdutosClick();
    void EdFornecedorExit();
    void PnEscolhaTranfereClick();
    void PnEscolhaOkClick();
    void PnEscolhaRefazerClick();
    // The price by payment form: the panel with one row per form.
    void MostraPreco();
    // A key on the price grid; true when it was consumed.
    bool DbgPrecoKeyPress(int key, const QString& text);
    // The capture of the current product from another company.
    void CapturaClick();
    // A key on the capture grid; true when it was consumed.
    bool CapturaKeyPress(int key);
    // A click on a column title orders the list by that column.
    void DbgProdutoTitleClick(int column);

    db::Query EstoqueCx;
    // The statement the list shows.
    QString Filtro;
    QString Ordem;
    QLineEdit* DescricaoProduto = nullptr;
    QLineEdit* CodProduto = nullptr;
    QLineEdit* SubGrupo = nullptr;
    QLineEdit* EdFornecedor = nullptr;
    QLineEdit* CodFornecedor = nullptr;
    QLineEdit* EditEmpresa = nullptr;
    QCheckBox* CkBuscaQualquerLugar = nullptr;
    QCheckBox* CkBuscaDetalhada = nullptr;
    QTableView* DbgProduto = nullptr;
    ui::QueryGridModel* model = nullptr;
    QFrame* PnEscolha = nullptr;
    QHash<QString, QLabel*> choice;  // the lines of the choice panel
    QPushButton* Captura = nullptr;
    bool PnPrecoEnabled = false;
    QFrame* PnPreco = nullptr;
    QTableWidget* DbgPreco = nullptr;
    QFrame* PnCaptura = nullptr;
    QLabel* PnCapturaTitulo = nullptr;
    QTableView* DbgCaptura = nullptr;
    db::Query Fimdia;
    ui::QueryGridModel* capturaModel = nullptr;
    // The detail boxes under the grid.
    QPlainTextEdit* Observacao = nullptr;
    QPlainTextEdit* Detalhada = nullptr;
    QLineEdit* Embalagem = nullptr;
    QLineEdit* PrecoCusto = nullptr;
    QLineEdit* Extra1 = nullptr;
    QLineEdit* Localizacao = nullptr;
    QLineEdit* Fornecedor = nullptr;
    int SortColumn = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void open(const QString& sql);
    void search(const QString& column, const QString& prefix, const QString& typed);
    void fillChoice(const QString& company);
    void fillChoice(const QString& company, const QString& price);
    void showRow();
    void setColumnWidths();
    QVariant cellRule(int row, int column, int role) const;
    QString trib() const;
    QString nick() const;

    shell::HubContext& hub_;
    QString baseFilter_;
    QString company_;
    QString condition_;
    // The product the company of the capture was chosen for.
    QString capturedCode_;
    bool searchOnEnter_ = false;
    QHash<QString, double> taxRates_;
};

} // namespace stock::internal
