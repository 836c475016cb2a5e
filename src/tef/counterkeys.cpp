// The counter's administrative TEF controls: the panels "Administrativas
// de TEF" and "ADM. TEF Sotech" with their buttons, and Ctrl+F1 to Ctrl+F3.
#include "tef/tef_api.h"
#include "shell/hub/context.h"
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVariant>
#include <functional>
#include "shell/cfg.h"

namespace tef {

using namespace Qt::StringLiterals;

namespace {

// The position is in the coordinates of the panel's parent, so the panel is centred when it sits
// directly in the window. A window 800 wide and a panel 300 wide give x = 250.
void showCentred(QWidget* window, QFrame* panel)
{
    // The size has to settle first, as the position below is worked out from the panel's width and
    // height.
    panel->adjustSize();
    panel->move((window->width() - panel->width()) / 2, (window->height() - panel->height()) / 2);
    panel->show();
    panel->raise();
}

QPushButton* addButton(QFrame* panel, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, panel);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    b->setStyleSheet(u"text-align:left;padding:4px 10px"_s);
    // Without a layout the button is still a child of the panel, but nobody places it.
    if (panel->layout())
        panel->layout()->addWidget(b);
    return b;
}

// The label is found by name, the panel's own object name followed by "Titulo". A panel without
// such a label keeps its look and nothing fails.
void setTitle(QFrame* panel, const QString& text)
{
    if (auto* title = panel->findChild<QLabel*>(panel->objectName() + u"Titulo"_s))
        title->setText(text);
}

} // namespace

void installCounterTefControls(shell::HubContext& hub, const CounterTefControls& c)
{
    // The property on the window marks the work as done. A second run would add the buttons twice
    // and register each key twice, and Qt does not activate a shortcut whose key is ambiguous.
    if (!c.window || c.window->property("tefControls").toBool())
        return;
    c.window->setProperty("tefControls", true);
    // The handlers below outlive this call, so they hold plain pointers to the hub, the window and
    // the panel. The hub must therefore live as long as the window.
    shell::HubContext* h = &hub;
    QWidget* window = c.window;
    QFrame* sotech = c.PnAdmTefSotech;
    // A family runs at once, or with the TEF kind "Sotech" opens its panel.
    auto family = [h, window, sotech](const char* kind, void (*run)(shell::HubContext&)) {
        return [h, window, sotech, kind, run] {
            // The kind is read when the control is used, not at installation, so a changed setting
            // counts from the next click or key.
            if (shell::cfg::text(h->settings, shell::cfg::TipoTef) == u"Sotech"_s) {
                sotech->hide();
                showCentred(window, sotech);
                // The window remembers which family opened the panel. The panel's buttons read
                // this property later, and the last family opened replaces the one before.
                window->setProperty("TipoAdmSotech", QString::fromLatin1(kind));
                return;
            }
            run(*h);
        };
    };
    const auto visa = family("TipoVisa", &RunVisanetAdminTransaction);
    const auto hiper = family("TipoHiper", &RunHipercardAdminTransaction);
    const auto tecban = family("TipoTecBan", &RunTecbanAdminTransaction);

    setTitle(c.PnAdmTEF, u"Administrativas de TEF"_s);
    QPushButton* esc = addButton(c.PnAdmTEF, u"PnAdmTEFEsc"_s, u"Esc"_s);
    esc->setToolTip(u"Saída "_s);
    QObject::connect(esc, &QPushButton::clicked, c.PnAdmTEF, &QWidget::hide);
    QObject::connect(addButton(c.PnAdmTEF, u"AdminTEF_Visa_RedeCard"_s,
                               u"[Ctrl + F1] - Administrativas de TEF ( Visa, Amex, Redecard )  "_s),
                     &QPushButton::clicked, window, visa);
    QObject::connect(addButton(c.PnAdmTEF, u"AdminTEFHiperCard"_s, u"[Ctrl + F2] - Administrativas de TEF ( HiperCard )   "_s),
                     &QPushButton::clicked, window, hiper);
    QObject::connect(addButton(c.PnAdmTEF, u"AdminTEFTecBan"_s, u"[Ctrl + F3] - Administrativas de TEF ( TecBan )   "_s),
                     &QPushButton::clicked, window, tecban);
    if (c.AdminCancHiperTEF)
        QObject::connect(c.AdminCancHiperTEF, &QPushButton::clicked, window,
                         [window, p = c.PnAdmTEF] { showCentred(window, p); });

    setTitle(sotech, u"ADM. TEF Sotech"_s);
    QPushButton* sotechEsc = addButton(sotech, u"PnAdmTefSotechEsc"_s, u"Esc"_s);
    QObject::connect(sotechEsc, &QPushButton::clicked, sotech, &QWidget::hide);
    QPushButton* reprint = addButton(sotech, u"ReimpressaoSotech"_s, u"Reimpressão"_s);
    reprint->setEnabled(false);
    QPushButton* cancel = addButton(sotech, u"CancalamentoSotech"_s, u"Cancelamento"_s);
    auto bySotechKind = [h, window](bool cancellation) {
        return [h, window, cancellation] {
            // The code must be in place before the transaction starts: RequestTefAdministrative
            // turns "CANC" into a field 011 line and then clears it. An empty text asks for the
            // plain administrative request.
            SessaoTef(*h).CodigoAdministrativo = cancellation ? u"CANC"_s : QString();
            const QString kind = window->property("TipoAdmSotech").toString();
            // The texts must match those given to family above. With another value, or none, no
            // transaction starts.
            if (kind == u"TipoVisa"_s)
                RunVisanetAdminTransaction(*h);
            else if (kind == u"TipoHiper"_s)
                RunHipercardAdminTransaction(*h);
            else if (kind == u"TipoTecBan"_s)
                RunTecbanAdminTransaction(*h);
        };
    };
    QObject::connect(cancel, &QPushButton::clicked, window, bySotechKind(true));
    QObject::connect(reprint, &QPushButton::clicked, window, bySotechKind(false));

    // The keys share the buttons' handlers, so the Sotech choice is the same by key and by click.
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_F1, visa}, {Qt::Key_F2, hiper}, {Qt::Key_F3, tecban}};
    for (const auto& [key, action] : keys) {
        auto* s = new QShortcut(QKeySequence(Qt::CTRL | key), window);
        // The shortcut belongs to the window and not to a button, so it works while the panel is
        // hidden.
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, window, action);
    }
}

} // namespace tef
