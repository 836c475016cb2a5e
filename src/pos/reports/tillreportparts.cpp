// The parts of the till report panels made alike at every counter.
#include "pos/api/tillreportparts.h"
#include "fiscal/api/traits.h"
#include "fiscal/fiscal_api.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillreportpanel.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace pos {

// Makes the pieces the till report panels share: the filled and preset choice lists, the order
// Enter follows, the run and leave buttons, the memo panel and the printing on the fiscal printer.
// The buttons and keys made here do no report work themselves but call the controller, which must
// exist first. The lists have to be filled before resetReportChoices, as it picks its entries by
// text.
void fillReportLists(shell::HubContext& hub, QComboBox& operators, QComboBox& companies, bool everyOperator)
{
    hub.lists().FillComboFromTable(&operators, hub.ZivaraRede, u"senhagr"_s, u"Apelido"_s, {}, {}, everyOperator, true);
    hub.lists().FillComboFromTable(&companies, hub.ZivaraRede, u"empresa"_s, u"Descricao"_s, {}, {}, true, true);
}

void resetReportChoices(shell::HubContext& hub, QComboBox& operators, QComboBox& companies)
{
    // findText gives -1 for a user who is not in the list. That clears the selection, and the
    // typed text is emptied as well so that no earlier operator stays behind.
    const int user = operators.findText(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed());
    operators.setCurrentIndex(user);
    if (user < 0)
        operators.setEditText({});
    // A default company that is not found leaves none selected, which receiptsDetail reads as no
    // company filter.
    companies.setCurrentIndex(companies.findText(shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao).trimmed()));
}

// Hidden fields stay in the list, since enterReportField passes over them at each key; only fields
// that were never made are taken out.
QList<QWidget*> reportFieldOrder(const TillReportWidgets& f)
{
    QList<QWidget*> order{f.movement, f.statement, f.receipts, f.start, f.end, f.till, f.direct, f.operators, f.all, f.sales, f.orders,
                          f.products, f.companies};
    order.removeAll(nullptr);
    return order;
}

ReportPanelButtons addReportButtons(QFrame& panel, TillReportController& reports, QPushButton* leave)
{
    // The buttons take no focus, so a click leaves the cursor in the field being typed in. A leave
    // button passed in is wired just like a new one.
    ReportPanelButtons b{ui::button(&panel, u"SangriaSiga"_s, u"Enter"_s, Qt::NoFocus),
                         leave ? leave : ui::button(&panel, u"SangriaSaida"_s, u"Esc"_s, Qt::NoFocus)};
    b.run->setToolTip(u"Executar"_s);
    b.leave->setToolTip(u"Saída "_s);
    QObject::connect(b.run, &QPushButton::clicked, &reports, ui::guarded([&reports] { reports.SangriaSigaClick(); }));
    QObject::connect(b.leave, &QPushButton::clicked, &reports, ui::guarded([&reports] { reports.SangriaSaidaClick(); }));
    return b;
}

TillMemo addTillMemoPanel(QFrame& memoPanel, TillReportController& reports, const TillMemoLook& look)
{
    TillMemo m{new QPlainTextEdit(&memoPanel), ui::button(&memoPanel, look.print, look.printCaption, Qt::NoFocus),
               ui::button(&memoPanel, look.leave, u"Esc"_s, Qt::NoFocus)};
    m.memo->setObjectName(u"MemoSangria"_s);
    QFont mono(u"DejaVu Sans Mono"_s);
    // A fixed-pitch font keeps columns made with spaces in line.
    mono.setPixelSize(14);
    m.memo->setFont(mono);
    m.memo->setMinimumSize(360, 320);
    // A counter may supply its own print action for the button; Enter in the memo still goes to
    // SangriaImpClick.
    const std::function<void()> print = look.printed ? look.printed : [&reports] { reports.SangriaImpClick(); };
    QObject::connect(m.print, &QPushButton::clicked, &reports, ui::guarded(print));
    QObject::connect(m.leave, &QPushButton::clicked, &reports, ui::guarded([&reports] { reports.SangriaSaidaClick(); }));
    // In the other case the memo is registered among the fields where Enter has no action: the key
    // is swallowed, without even a line break, and Escape leaves.
    if (look.enterPrints)
        reports.installMemoKeys(*m.memo);
    else
        reports.installKeys({}, {}, {m.memo});
    return m;
}

// The result tells whether there was a driver to print with, not whether the printing succeeded.
bool printFiscalTillReport(shell::HubContext& hub, const QStringList& lines)
{
    const fiscal::PrinterTraits::TillReport& report =
        fiscal::printerTraits(shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal)).tillReport;
    // The printer's traits are tested first, so the port is not opened for a model that prints no
    // till report.
    if (!report.prints || !fiscal::AbrePortaFiscal(hub, u"Sangria"_s))
        return false;
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    // By line, each line is sent on its own between opening and closing the report, and blank ones
    // are dropped. Otherwise the whole text goes in a single call with its blank lines kept.
    if (driver && report.byLine) {
        driver->openManagementReport();
        for (const QString& line : lines)
            if (!line.isEmpty())
                driver->printManagementReport(line);
        driver->closeManagementReport();
    } else if (driver) {
        driver->printManagementReport(lines.join(u'\n'));
    }
    // The port was opened above, so it is closed even when no driver was found.
    fiscal::FechaPortaFiscal(hub);
    return driver != nullptr;
}

} // namespace pos
