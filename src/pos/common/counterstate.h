#pragma once
// What the counter keeps beside its window, read by the posting and the
// features that have no window at hand: the module values of the run, the
// settings of the open counter, the marks on the workstation's disk and the
// working date; and the opening of the counter.
#include "pos/api/countersettings.h"
#include <QDate>
#include <QString>

class QWidget;

namespace shell {
class HubContext;
}

namespace pos::internal {

// The counter's module state: one copy for the program, set again at each
// opening.
struct CounterModule {
    QString ModoAtendimento;
    QString EmpresaAnterior;
    bool ExibeFiguras = false;
    bool FormasRestritas = false;
    QString DocumentoCapturado;
    double QuantidadeProximoItem = 1;
};
CounterModule& counterModule();

// The settings of the open counter; their defaults while none is open.
const CounterSettings& counterSettings();

// The file that marks a coupon closed on the printer whose sale is not
// posted yet: the next opening leaves that coupon to the posting's retry.
QString postingPendingMarkPath(const shell::HubContext& hub);
// The open-coupon marker.
QString openCouponMarkerPath(const shell::HubContext& hub);

// The working date: the database server's, as the hub holds it.
QDate serverDate(const shell::HubContext& hub);

// Creates the counter (or takes the open one) and opens it in the mode.
void openCounter(shell::HubContext& hub, const QString& mode, const QString& title, const QString& caption,
                 QWidget* parent);

} // namespace pos::internal
