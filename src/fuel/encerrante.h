#pragma once
// The pump meter closings ("Encerrante de Bomba"): for one nozzle, one
// attendant and one day, the real final reading typed at the pump set
// against what that attendant's forecourt sales on the nozzle add up to.
// The save works the closing out from the sales and the day's calibration;
// one nozzle, attendant and day is closed once.
#include "fuel/fuelscreen.h"
#include <QDate>

namespace fuel::internal {

class ListOrder;

class TEncerrante : public ui::Screen {
    Q_OBJECT
public:
    explicit TEncerrante(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TEncerrante() override;

    // Opens the screen (or brings the open one forward); `modal`: the
    // counter's button, which waits for it to close.
    static TEncerrante* Abrir(shell::HubContext& hub, QWidget* parent, bool modal);
    // The 50 newest closings from yesterday on.
    void Montar();
    // A typed value into the current closing, through its field rules.
    void setFieldText(const QString& field, const QString& text);
    // The listing of the closings shown.
    void ImprimirClick();
    // The filter panel: the closings of the dates, nozzle and attendant
    // typed, or all of them.
    void FiltroSigaClick();
    void FiltroCancelaClick();
    QFrame* PnFiltro = nullptr;
    QHash<QString, QLineEdit*> filterEdits;

    db::Query Encerra;
    ui::QueryGridModel* model = nullptr;
    QTableView* DbgEncerra = nullptr;
    QLabel *Atualizado = nullptr, *Quem = nullptr, *Status = nullptr;
    QPushButton *Incluir = nullptr, *Gravar = nullptr, *Alterar = nullptr, *Cancelar = nullptr, *Excluir = nullptr,
                *Refresh = nullptr, *Imprimir = nullptr, *Saida = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<shell::Refusal> validate();
    std::optional<shell::Refusal> save();
    // The closing worked out from the day's sales of its nozzle and attendant.
    std::optional<shell::Refusal> calcular();
    std::optional<shell::Refusal> duplicate();
    void lookUp();
    void showFilter(bool on);
    void showList(const QString& sql);
    // The closings highest in the column clicked.
    void sortByTitle();

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;
    QString listSql_;
    std::unique_ptr<ListOrder> order_;
};

} // namespace fuel::internal
