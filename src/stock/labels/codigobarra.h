#pragma once
// The label generator: the list of label lines (`detalhe` of the scratch
// database), its buttons and the print options; "Siga" packs the labels
// into sheet rows and previews the sheet of the workstation's kind.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include "stock/labels/etiquetas.h"
#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace print {
class PageReport;
}
namespace ui {
class QueryGridModel;
}

namespace stock::internal {

class TCodigoBarra : public ui::Screen {
    Q_OBJECT
public:
    explicit TCodigoBarra(shell::HubContext& hub, QWidget* parent = nullptr);

    // Prepares the list and the settings, then shows the generator modally
    // (`modal` false: shown without waiting, for tests).
    void MostraCpEtiqueta(bool modal = true);
    void prepare();

    // "Siga": the rows packed and the sheet previewed; in a test run the
    // sample rows instead.
    void BtEtiquetaSigaClick();
    void SigaCpTeste();
    bool testRun = false;
    void BtEtiquetaIncluirClick();
    void BtEtiquetaExcluirClick();
    void BtEtiquetaSalvarClick();
    void BtEtiquetaLimparClick();
    void BtEtiquetaSerialClick();
    void BtEtiquetaSaidaClick();
    void CargaConfiguracaoEtiqueta();
    // Typing in a column of the list.
    void setLineText(const QString& field, const QString& text);
    // The options of the screen for one print run.
    LabelOptions options() const;

    db::Query CpEtiqueta;
    QTableView* DbgCpEtiqueta = nullptr;
    ui::QueryGridModel* model = nullptr;
    QLineEdit* FontSize = nullptr;       // "Tamanho Letra"
    QLineEdit* FontSizePreco = nullptr;  // "Tamanho Letra Preço"
    QCheckBox* CkLocal = nullptr;
    QCheckBox* CkLinha = nullptr;
    QCheckBox* CkSemPreco = nullptr;
    QCheckBox* CkFabrica = nullptr;
    QRadioButton* CkCodigoInterno = nullptr;
    QRadioButton* CkCodigoFabrica = nullptr;
    QLineEdit* Legenda[4] = {};
    QLineEdit* Parcelas[4] = {};
    QTabWidget* Opcoes = nullptr;
    QHash<QString, QPushButton*> buttons;
    LabelSettings settings;
    // The last sheet shown (tests look at it).
    std::shared_ptr<report::BandedReport> lastSheet;

private:
    void openList(const QString& order = QStringLiteral("numero"));
    void beforePost();
    void printSheet();
    QString nick() const;

    shell::HubContext& hub_;
};

// The register's generation ("Geração de Código de Barras"): the choices of
// its panel.
struct LabelGeneration {
    bool codigoFabrica = false;   // "Em Função do Código Fábrica"
    bool zerar = false;           // "Zerar a quantidade de etiquetas no estoque depois da Geração"
    bool umaPorProduto = false;   // "Gerar (1) uma etiqueta para cada Produto"
    bool compras = false;         // "Gerar em Função das Compras"
    bool entradas = false;        // "Gerar em Função das Entradas Internas"
    QString inicio, fim;          // "99/99/9999"
};
// Fills the list from the products with pending labels (the register's
// query text `registerSql` keeps its filter) and answers the product
// selection; `selected` runs on it once read, before any count is zeroed
// (the register shows those products).
QString gerarEtiquetas(shell::HubContext& hub, const LabelGeneration& g, const QString& productColumns,
                       const QString& registerSql, const std::function<void(const QString&)>& selected = {});

} // namespace stock::internal
