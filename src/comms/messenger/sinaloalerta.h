#pragma once
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace shell {
class HubContext;
}

namespace comms::internal {

// The task-alert list ("Alerta de Tarefas"): the logged user's pending
// alerts of the workstation's table, filtered by code; a double click opens
// the activity, and a step's alert is pushed later ("Siga") or back to its
// deadline ("Descartar"). Closing it empties the table; the hub's alert
// timers run again.
class TSinaloAgendamentoTarefas : public QWidget {
    Q_OBJECT
public:
    explicit TSinaloAgendamentoTarefas(shell::HubContext& hub);
    ~TSinaloAgendamentoTarefas() override;

    // A filter button: the rows of its code; empty: every row.
    void select(const QString& code);
    void BtAlertaSigaClick();
    void BtDescartarClick();
    void DbgAlertaDblClick(int row);

    QTableWidget* DbgAlerta = nullptr;
    QFrame* PnRedefinir = nullptr;
    QComboBox* CbPeriodo = nullptr;
    QPushButton *BtNaoVisto = nullptr, *BtNaoCiente = nullptr, *BtAtrasado = nullptr, *BtPendenteConclusao = nullptr,
                *BtAlerta = nullptr;
    QTimer* TimerEntrada = nullptr;

    // The delay of a period item in seconds; the empty item gives the last
    // one chosen in this run (none yet: 0).
    static int delayOf(const QString& period);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void countButtons();
    void countButton(const QString& code);
    void rowChanged();
    // The alert row of the grid's row (its recno), or -1.
    qint64 recnoAt(int row) const;
    QString columnAt(int row, const QString& column) const;
    void removeRow(int row);

    shell::HubContext& hub_;
    QString code_;
    QPoint dragFrom_;
    bool dragging_ = false;
    QLabel* LbTitulo = nullptr;
};

} // namespace comms::internal
