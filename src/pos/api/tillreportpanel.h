#pragma once
// A counter's till report panel (PnSangria) and the memo of the till report
// on the fiscal printer (PnMemoSangria), handled alike at every counter: F2
// opens the panel (a release for a user without the report right), set to
// today and this till; Enter checks the period and runs the chosen report;
// Esc leaves; F7 shows today's totals in the memo, whose Enter prints them.
// A counter keeps its panels' widgets and gives what it does its own way as
// rules.
#include "pos/api/tillreports.h"
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QFrame;
class QPlainTextEdit;
class QWidget;

namespace shell {
class HubContext;
}

namespace pos {

struct TillReportPanelRules {
    QWidget* window = nullptr;       // the reports' parent
    QFrame* panel = nullptr;         // the options panel
    QFrame* memoPanel = nullptr;     // the fiscal printer's memo panel
    // Its text (none: its MemoSangria).
    std::function<QPlainTextEdit*()> memo;
    QWidget* reportButton = nullptr; // the movement report's own sender
    QList<QFrame*> alsoHidden;       // hidden with the panels on leaving
    std::function<QString()> tillNumber;

    // The user holds the report right (none: every user does).
    std::function<bool()> hasRight;
    // Without the right: the release asked under `caption`, `detail` naming
    // it in the audit; true when the panel goes on at once.
    std::function<bool(const QString& caption, const QString& detail)> release;
    // The movement report asks the release again of a user without the
    // right and sets the fields back to today and this till.
    std::function<bool()> releaseMovementAgain;

    // The lists filled as they are now (none: the counter keeps them).
    std::function<void()> fillLists;
    // The fields set for a new run (none: today, the user, the default
    // company and this till).
    std::function<void()> reset;
    // Shows a panel centred on the counter with `focus` focused.
    std::function<void(QFrame& panel, QWidget& focus)> show;
    // The counter's entry takes the focus back.
    std::function<void()> focusBack;

    // The period's fields hold a time after the date.
    bool timedDates = false;
    // The movement report runs whatever report is chosen (the dispatch).
    std::function<bool()> movementAlways;
    // The counter's own report in place of the three: all Enter runs after
    // the date check.
    std::function<void()> run;
    // The options the three reports read.
    std::function<TillReportOptions()> options;
    TillReportRules rules;

    // The memo's lines (none: the memo is left as it is).
    std::function<std::optional<QStringList>()> fiscalLines;
};

class TillReportController : public QObject {
public:
    TillReportController(shell::HubContext& hub, QObject& owner, TillReportPanelRules rules);

    // F2: without the right the release, then the panel.
    void SangriaAcessoClick();
    // The panel set for a new run and shown.
    void SangriaClick();
    // Enter: the period checked and the chosen report(s) run.
    void SangriaSigaClick();
    // Esc: the panels hidden, the entry focused.
    void SangriaSaidaClick();
    // The movement report; any other sender than the panel's own shows the
    // fiscal printer's memo instead.
    void SangriaTelaClick(QWidget* sender);
    void SangriaTotalizador();
    void DetalheRecebimento();
    // F7: today's totals in the memo.
    void SangriaTelaFiscal();
    // Enter in the memo: printed as the fiscal printer's management report.
    void SangriaImpClick();

    // Enter and Esc on the panel's fields: Enter on a field of `order` goes
    // to the next one (on the company, runs); on a field of `running` runs;
    // on `others` does nothing. Esc leaves from any of them.
    void installKeys(const QList<QWidget*>& order, const QList<QWidget*>& running = {}, const QList<QWidget*>& others = {});
    // Enter in the memo prints it, Esc leaves.
    void installMemoKeys(QPlainTextEdit& memo);

private:
    // The panel as the shared run of the reports takes it.
    TillReportPanel reportPanel();
    void report(TillReport which);
    QPlainTextEdit* memo() const;

    shell::HubContext& hub_;
    TillReportPanelRules rules_;
};

} // namespace pos
