#pragma once
// The controls of the till reports' options panel (PnSangria), by name.
#include "pos/api/tillpanels.h"
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

namespace pos::internal {

template <typename T>
T* reportControl(TillPanels& counter, const QString& name)
{
    return counter.PnSangria->findChild<T*>(name);
}

inline QRadioButton* reportChoice(TillPanels& c, const QString& name) { return reportControl<QRadioButton>(c, name); }
inline QLineEdit* reportField(TillPanels& c, const QString& name) { return reportControl<QLineEdit>(c, name); }

} // namespace pos::internal
