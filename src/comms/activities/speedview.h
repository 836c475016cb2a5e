#pragma once
// The activity statistics window: a period, "Siga", and the pies, bars and
// grids of what the period's computation counted.
#include "comms/activities/speedstats.h"
#include <QDialog>
#include <functional>

class QLineEdit;
class QTabWidget;
class QTableWidget;
class QLabel;
class QBoxLayout;

namespace comms {

class TVxVelocidade : public QDialog {
public:
    TVxVelocidade(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TVxVelocidade() override;

    QLineEdit* GraficoInicio = nullptr;
    QLineEdit* GraficoFim = nullptr;
    QTabWidget* Paginas = nullptr;
    QTableWidget* Ranking = nullptr;
    QTableWidget* MediaEmpresa = nullptr;
    QTableWidget* MediaAtendimento = nullptr;
    QTableWidget* TotalResponsavel = nullptr;
    QLabel* CaptionEmpresa = nullptr;
    void SigaGraficoClick();
    const internal::SpeedResult& result() const { return result_; }
    // A double click on an activity of "Total por Responsável": its number
    // and whether it is still open.
    std::function<void(const QString& number, bool open)> onActivity;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showResponsible(int row);
    void watch(QWidget* w);
    void pickDate(QLineEdit* box);
    shell::HubContext& hub_;
    internal::SpeedStats stats_;
    internal::SpeedResult result_;
    std::vector<QWidget*> charts_;
    // Where each page's charts go: the first page's charts beside its grids,
    // the third page's in an upper and a lower row.
    QBoxLayout* chartsOf_[5] = {};
    QBoxLayout* rankingPage_ = nullptr;
};

}  // namespace comms
