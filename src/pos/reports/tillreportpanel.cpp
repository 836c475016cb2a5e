// The till report panel handled alike at every counter.
#include "pos/api/tillreportpanel.h"
#include "platform/ui/quietabort.h"
#include <QFrame>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace pos {

// Runs the till report panel from the counter's rules: opening it with a release if needed,
// filling and resetting its fields, starting the chosen report and closing it again. What differs
// between counters comes in as callbacks, several of them optional, so the order of the steps
// stays here. The screen reports go through report() to showTillReport, which comes back to
// SangriaSaidaClick when it is done. The fiscal report takes another way, by a memo panel whose
// text is then printed.
TillReportController::TillReportController(shell::HubContext& hub, QObject& owner, TillReportPanelRules rules)
    : QObject(&owner), hub_(hub), rules_(std::move(rules))
{
}

// A rule set without hasRight opens the panel to everyone. With it, a user lacking the right needs
// a release naming this till, and a false release leaves the panel closed.
void TillReportController::SangriaAcessoClick()
{
    if (rules_.hasRight && !rules_.hasRight()
        && !rules_.release(u"Autorização para Relatório"_s,
                           u"Liberação de Para Emitir Relatório de Caixa, Local Caixa ["_s + rules_.tillNumber().trimmed() + u"]"_s))
        return;
    SangriaClick();
}

void TillReportController::SangriaClick()
{
    // The lists come before the reset, which selects the user and the company by searching them.
    if (rules_.fillLists)
        rules_.fillLists();
    for (const char* gauge : {"RelatorioEtapa", "RelatorioProgresso"})
        if (auto* bar = rules_.panel->findChild<QProgressBar*>(QString::fromLatin1(gauge)))
            bar->setValue(0);
    // A counter's own reset replaces the common one entirely; the two are not combined.
    if (rules_.reset)
        rules_.reset();
    else
        resetReportFields(hub_, reportFieldsOf(*rules_.panel), rules_.tillNumber());
    rules_.show(*rules_.panel, *rules_.panel->findChild<QLineEdit*>(u"DataInicioSangria"_s));
}

void TillReportController::SangriaSigaClick()
{
    checkReportDates(hub_, rules_.panel->findChild<QLineEdit*>(u"DataInicioSangria"_s),
                     rules_.panel->findChild<QLineEdit*>(u"DataFimSangria"_s), rules_.timedDates);
    // A counter's own run takes over right after the date check, including the return of the
    // focus.
    if (rules_.run) {
        rules_.run();
        return;
    }
    const auto chosen = [this](const QString& name) {
        const QRadioButton* r = rules_.panel->findChild<QRadioButton*>(name);
        return r && r->isChecked();
    };
    if (chosen(u"CkTotalIndependente"_s))
        ui::runGuarded([this] { SangriaTotalizador(); });
    // Separate tests, not a chain of else: where movementAlways answers true, the movement report
    // runs whichever button is checked, and a checked receipts report follows it.
    if (chosen(u"CkCaixaTela"_s) || (rules_.movementAlways && rules_.movementAlways()))
        ui::runGuarded([this] { SangriaTelaClick(rules_.reportButton); });
    if (chosen(u"CkDetalheRecebimento"_s))
        ui::runGuarded([this] { DetalheRecebimento(); });
    rules_.focusBack();
}

// The one way out of both the options and the memo panel, so it hides them both whichever is open.
// A counter without a memo panel leaves that pointer null.
void TillReportController::SangriaSaidaClick()
{
    for (QFrame* p : rules_.alsoHidden)
        p->hide();
    rules_.panel->hide();
    if (rules_.memoPanel)
        rules_.memoPanel->hide();
    rules_.focusBack();
}

void TillReportController::SangriaTelaClick(QWidget* sender)
{
    // The sender picks the output: the report button gives the screen report, and any other widget
    // the fiscal memo.
    if (sender != rules_.reportButton) {
        SangriaTelaFiscal();
        return;
    }
    // A user without the right gets today's report of this till only.
    if (rules_.releaseMovementAgain && rules_.releaseMovementAgain() && rules_.hasRight && !rules_.hasRight()) {
        if (!rules_.release(u"Autorização para Relatório"_s,
                            u"Liberação de Para Emitir Relatório de Caixa na impressora Fiscal, Local Caixa ["_s
                                + rules_.tillNumber().trimmed() + u"]"_s))
            return;
        // Runs after the release and before report() reads the fields, so dates, operator or till
        // typed by this user are replaced by the defaults.
        resetReportFields(hub_, reportFieldsOf(*rules_.panel), rules_.tillNumber());
    }
    report(TillReport::Movement);
}

void TillReportController::SangriaTotalizador() { report(TillReport::Statement); }

void TillReportController::DetalheRecebimento() { report(TillReport::Receipts); }

void TillReportController::report(TillReport which) { showTillReport(hub_, reportPanel(), which); }

// Put together afresh for each report. The leave callback holds this controller, so the result
// must not outlive it.
TillReportPanel TillReportController::reportPanel()
{
    return {.window = rules_.window,
            .panel = rules_.panel,
            .options = rules_.options,
            .progress = reportGauges(*rules_.panel),
            .leave = [this] { SangriaSaidaClick(); },
            .rules = rules_.rules};
}

// Without a rule of its own the memo is found by the name that addTillMemoPanel gives it.
QPlainTextEdit* TillReportController::memo() const
{
    return rules_.memo ? rules_.memo() : rules_.memoPanel->findChild<QPlainTextEdit*>(u"MemoSangria"_s);
}

void TillReportController::SangriaTelaFiscal()
{
    QPlainTextEdit* memo = this->memo();
    // Read before the panel goes: a read refused leaves the cashier on it.
    const std::optional<QStringList> lines = rules_.fiscalLines();
    rules_.panel->hide();
    // When no lines come back the memo keeps its former text, and the memo panel opens all the
    // same.
    if (lines)
        memo->setPlainText(lines->join(u'\n'));
    rules_.show(*rules_.memoPanel, *memo);
}

void TillReportController::SangriaImpClick()
{
    // Prints the memo as it stands now, with whatever was changed in it since it was filled.
    pos::printTillOnFiscalPrinter(hub_, memo()->toPlainText());
    SangriaSaidaClick();
}

// Enter depends on the list a field is in: in running it starts the report at once, in order it
// moves on or runs, and in others it does nothing. Escape leaves from all three. The lists are
// captured by value because the key filter outlives this call.
void TillReportController::installKeys(const QList<QWidget*>& order, const QList<QWidget*>& running, const QList<QWidget*>& others)
{
    reportKeys(
        *this, order + running + others,
        [this, order, running](QWidget* w) {
            if (running.contains(w))
                SangriaSigaClick();
            else if (order.contains(w))
                enterReportField(*rules_.panel, order, w, [this] { SangriaSigaClick(); });
        },
        [this] { SangriaSaidaClick(); });
}

void TillReportController::installMemoKeys(QPlainTextEdit& memo)
{
    reportKeys(*this, {&memo}, [this](QWidget*) { SangriaImpClick(); }, [this] { SangriaSaidaClick(); });
}

} // namespace pos
