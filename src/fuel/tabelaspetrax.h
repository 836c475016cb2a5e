#pragma once
// The fuel tables ("Adminitração de Tabelas"): the storage tanks with their
// daily closings and their day history, the calibrations of the nozzles and
// the customers' prices, one table at a time as the menu opens it. A tank
// renamed carries its new name into the documents, the nozzles and the
// closings in the write that stores it.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <array>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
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

class TTabelasPetrax : public ui::Screen {
    Q_OBJECT
public:
    enum Table { Tanques = 0, Afericao = 1, Precos = 2 };

    explicit TTabelasPetrax(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TTabelasPetrax() override;

    // Opens the screen (or brings the open one forward) on a table.
    static TTabelasPetrax* Abrir(shell::HubContext& hub, Table table, QWidget* parent = nullptr);
    // Switches the screen to a table: its rows read, its verbs by its rights.
    void Editartanque();
    void EditarAfericao();
    void EditarPrecoCliente();

    Table current() const { return table_; }
    db::Query& data(Table t);
    // A typed value into the current row of the table shown, through its
    // field rules.
    void setFieldText(const QString& field, const QString& text);
    void ImprimirClick();
    void RefreshClick();

    db::Query Tanque, Afere, Preco, Fechamento, Historico;
    std::array<ui::QueryGridModel*, 3> models{};
    std::array<QTableView*, 3> grids{};
    // Each table's order, by a clicked title (none: as stored).
    std::array<QString, 3> orderBy_{};
    ui::QueryGridModel* fechamentoModel = nullptr;
    ui::QueryGridModel* historicoModel = nullptr;
    QTableView* DbgFechamento = nullptr;
    QTableView* DbgHistorico = nullptr;
    QStackedWidget* Pilha = nullptr;
    QTabWidget* Paginas = nullptr;
    QProgressBar* Nivel = nullptr;
    QLabel* Status = nullptr;
    QPushButton *Incluir = nullptr, *Gravar = nullptr, *Cancelar = nullptr, *Excluir = nullptr, *Refresh = nullptr,
                *Imprimir = nullptr, *Saida = nullptr;
    QPushButton *IncluirFechamento = nullptr, *GravarFechamento = nullptr, *ExcluirFechamento = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildGrids();
    void buildLowerPages();
    void declareRegisters();
    void open(Table table);
    void reload(Table table);
    void setCaption();
    // The lower pages and the gauge of the tank on the row.
    void showTank();
    // The F3 look-up of the column under the cursor.
    void lookUp();
    std::optional<shell::Refusal> validateTank();
    std::optional<shell::Refusal> saveTank();
    std::optional<shell::Refusal> removeTank();
    std::optional<shell::Refusal> validateCalibration();
    void refuseTyped(const QString& text);
    bool multiCompany() const;

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;
    shell::RegisterScreen* closings_ = nullptr;
    Table table_ = Tanques;
};

} // namespace fuel::internal
