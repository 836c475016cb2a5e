#pragma once
// The parts of a till report panel every counter makes alike: its lists of
// users and companies, the user and the company chosen for a new run, its
// Enter and Esc, and the memo panel with its print and leave keys. A
// counter lays them out among its own fields.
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

// The users' nicknames (where `everyOperator`, a blank first: every user)
// and the companies after a blank (every company), as they are now.
void fillReportLists(shell::HubContext& hub, QComboBox& operators, QComboBox& companies, bool everyOperator = false);
// The user and the default company chosen; one not listed leaves its list
// blank (every one).
void resetReportChoices(shell::HubContext& hub, QComboBox& operators, QComboBox& companies);

// The options panel's Enter ("SangriaSiga") and Esc ("SangriaSaida", or the
// counter's own `leave`) running and leaving the reports.
struct ReportPanelButtons {
    QPushButton *run = nullptr, *leave = nullptr;
};
ReportPanelButtons addReportButtons(QFrame& panel, TillReportController& reports, QPushButton* leave = nullptr);

// The memo panel: its text, a print button and Esc, each named by the
// counter. Print and the memo's Enter print it on the fiscal printer unless
// the counter prints it its own way; Esc leaves.
struct TillMemoLook {
    QString print, leave;
    QString printCaption = QStringLiteral("Enter");
    // The counter's own printing (none: the fiscal printer's report).
    std::function<void()> printed;
    // The memo's Enter prints (else it does nothing there).
    bool enterPrints = true;
};
struct TillMemo {
    QPlainTextEdit* memo = nullptr;
    QPushButton *print = nullptr, *leave = nullptr;
};
TillMemo addTillMemoPanel(QFrame& memoPanel, TillReportController& reports, const TillMemoLook& look);

// A till report on the fiscal printer as its management report, as the
// model prints it: line by line (blank lines left out) or as one text.
// False when the model prints none or its port does not open.
bool printFiscalTillReport(shell::HubContext& hub, const QStringList& lines);

} // namespace pos
