#pragma once
// The parts of a till report panel every counter makes alike; a counter
// lays them out among its own fields.
#include "pos/api/tillreports.h"
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace shell {
class HubContext;
}

namespace pos {

class TillReportController;

// The users' nicknames (a blank first where `everyOperator`) and the
// companies after a blank, as they are now.
void fillReportLists(shell::HubContext& hub, QComboBox& operators, QComboBox& companies, bool everyOperator = false);
// The user and the default company chosen; one not listed: the list blank.
void resetReportChoices(shell::HubContext& hub, QComboBox& operators, QComboBox& companies);

// The fields of a panel laid out by layOutReportFields in the order they
// stand, the order Enter walks.
QList<QWidget*> reportFieldOrder(const TillReportWidgets& f);

// Enter ("SangriaSiga") and Esc ("SangriaSaida", or the counter's `leave`).
struct ReportPanelButtons {
    QPushButton *run = nullptr, *leave = nullptr;
};
ReportPanelButtons addReportButtons(QFrame& panel, TillReportController& reports, QPushButton* leave = nullptr);

// The memo panel's text (MemoSangria, in a fixed-width face), its print
// button and Esc. Print, and Enter in the text where `enterPrints`, print
// it on the fiscal printer, or the counter's own way.
struct TillMemoLook {
    QString print, leave;
    QString printCaption = QStringLiteral("Enter");
    std::function<void()> printed;
    bool enterPrints = true;
};
struct TillMemo {
    QPlainTextEdit* memo = nullptr;
    QPushButton *print = nullptr, *leave = nullptr;
};
TillMemo addTillMemoPanel(QFrame& memoPanel, TillReportController& reports, const TillMemoLook& look);

// A till report as the fiscal printer's management report, as the model
// prints it: line by line (blank lines left out) or as one text. False
// when the model prints none or its port does not open.
bool printFiscalTillReport(shell::HubContext& hub, const QStringList& lines);

} // namespace pos
