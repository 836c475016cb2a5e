#include "shell/components/registerframe.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/routines/text.h"
#include <QFile>
#include <algorithm>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

Verb plainVerb(const char* name, const QString& caption, const QString& tip, std::function<void()> action, bool hidden)
{
    return Verb{.name = QString::fromLatin1(name), .caption = caption, .hidden = hidden, .help = false, .tip = tip,
                .action = std::move(action)};
}

Verb plainVerb(const char* name, const QString& caption, const QString& tip, Standard standard, std::function<void()> action)
{
    Verb v = plainVerb(name, caption, tip, std::move(action));
    v.standard = standard;
    return v;
}

VerbBar::VerbBar(HubContext& hub, QWidget* parent, const QString& name, std::vector<Verb> verbs, Look look)
    : QWidget(parent), hub_(hub)
{
    setObjectName(name);
    QBoxLayout* bar = new QHBoxLayout(this);
    if (look.push) {
        bar->setContentsMargins(0, 0, 0, 0);
    } else {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ui::toQColor(hub_.panels().CorSolidaColor));
        pal.setColor(QPalette::ButtonText, Qt::black);
        setPalette(pal);
        bar->setContentsMargins(4, 4, 4, 4);
        bar->setSpacing(2);
    }
    QGridLayout* rows = nullptr;
    if (look.columns > 0) {
        rows = new QGridLayout;
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        bar->addLayout(rows);
    }
    int placed = 0;
    slots_.reserve(verbs.size());
    for (Verb& v : verbs) {
        Slot slot;
        slot.button = make(v, look);
        if (v.help) {
            slot.button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(slot.button, &QWidget::customContextMenuRequested, this,
                    ui::guarded([this, topic = v.name] { ShowHelpTopic(hub_, topic); }));
        }
        connect(slot.button, &QAbstractButton::clicked, this, ui::guarded([this, verb = v.name] {
                    // A click reaches only a usable verb; the action may
                    // close the screen, so nothing of the bar is read after.
                    if (const Slot* s = find(verb); s && s->verb.action)
                        s->verb.action();
                }));
        const int at = v.inPlaceOfPrevious && placed > 0 ? placed - 1 : placed++;
        if (rows)
            rows->addWidget(slot.button, at / look.columns, at % look.columns);
        else
            bar->addWidget(slot.button);
        slot.enabled = !v.disabled;
        slot.allowed = v.right.isEmpty() || hub_.rights().UserHasRight(v.right);
        if (v.hidden)
            slot.button->hide();
        slot.verb = std::move(v);
        slots_.push_back(std::move(slot));
    }
    if (!look.fill)
        bar->addStretch(1);
    for (Slot& s : slots_)
        apply(s);
}

QAbstractButton* VerbBar::make(const Verb& v, const Look& look)
{
    QAbstractButton* made = nullptr;
    if (look.push) {
        QPushButton* b = ui::button(this, v.name, v.caption, look.focus ? Qt::StrongFocus : Qt::NoFocus);
        b->setAutoDefault(false);
        if (look.fit > 0)
            b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QString(v.caption).remove(u'&')) + look.fit);
        made = b;
    } else {
        QToolButton* b = glyphButton(hub_, this, v.name, v.caption, v.glyph);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(58);
        made = b;
    }
    if (!v.tip.isEmpty())
        made->setToolTip(v.tip);
    made->setContextMenuPolicy(Qt::NoContextMenu);
    return made;
}

VerbBar::Slot* VerbBar::find(const QString& name)
{
    for (Slot& s : slots_)
        if (s.verb.name == name)
            return &s;
    return nullptr;
}

const VerbBar::Slot* VerbBar::find(const QString& name) const { return const_cast<VerbBar*>(this)->find(name); }

QAbstractButton* VerbBar::widget(const QString& name) const
{
    const Slot* s = find(name);
    return s ? s->button : nullptr;
}

QToolButton* VerbBar::button(const QString& name) const { return qobject_cast<QToolButton*>(widget(name)); }

QPushButton* VerbBar::pushButton(const QString& name) const { return qobject_cast<QPushButton*>(widget(name)); }

void VerbBar::bind(std::initializer_list<std::pair<QPushButton**, const char*>> members) const
{
    for (const auto& [member, name] : members)
        *member = pushButton(QString::fromLatin1(name));
}

void VerbBar::apply(Slot& s)
{
    int mask = EditStates::Browse;
    if (state_ == EditState::Insert)
        mask = EditStates::Insert;
    else if (state_ == EditState::Edit)
        mask = EditStates::Edit;
    s.button->setEnabled(s.enabled && s.allowed && (s.verb.states & mask));
}

void VerbBar::setState(EditState state)
{
    state_ = state;
    // A verb of every state is left as the screen enabled its button.
    for (Slot& s : slots_)
        if (s.verb.states != EditStates::Any)
            apply(s);
}

void VerbBar::setEnabled(const QString& name, bool on)
{
    if (Slot* s = find(name)) {
        s->enabled = on;
        apply(*s);
    }
}

void VerbBar::setOffered(const QString& name, bool on)
{
    if (Slot* s = find(name))
        s->button->setVisible(on);
}

void VerbBar::setAllowed(const QString& name, bool on)
{
    if (Slot* s = find(name)) {
        s->allowed = on;
        apply(*s);
    }
}

QString VerbBar::nameOf(Standard standard) const
{
    for (const Slot& s : slots_)
        if (s.verb.standard == standard)
            return s.verb.name;
    return {};
}

bool VerbBar::isOffered(const QString& name) const
{
    const Slot* s = find(name);
    return s && !s->button->isHidden();
}

bool VerbBar::usable(const QString& name) const
{
    const Slot* s = find(name);
    return s && !s->button->isHidden() && s->button->isEnabled();
}

bool VerbBar::trigger(const QString& name)
{
    const Slot* s = find(name);
    if (!s || !usable(name) || !s->verb.action)
        return false;
    s->verb.action();
    return true;
}

void VerbBar::follow(db::Query& dataset)
{
    auto sync = [bar = QPointer<VerbBar>(this)](db::Query& q) {
        if (!bar)
            return;
        // A change of state ends the edit a remembered answer was for.
        bar->saveAnswered_ = bar->cancelAnswered_ = false;
        switch (q.state()) {
        case db::DatasetState::Insert: bar->setState(EditState::Insert); break;
        case db::DatasetState::Edit: bar->setState(EditState::Edit); break;
        default: bar->setState(EditState::Browse); break;
        }
    };
    dataset.events.stateChanged = sync;
    sync(dataset);
}

bool VerbBar::confirm(const QString& text, bool& answered)
{
    if (text.isEmpty() || answered)
        return true;
    answered = askYes(text);
    return answered;
}

bool VerbBar::confirmSave() { return confirm(questions_.save, saveAnswered_); }

bool VerbBar::confirmCancel() { return confirm(questions_.cancel, cancelAnswered_); }

FilterPanel::FilterPanel(HubContext& hub, QWidget* parent, const QString& name, std::vector<Field> fields,
                         std::function<void()> onApply, std::function<void()> onCancel, int columns)
    : QWidget(parent), apply_(std::move(onApply)), cancel_(std::move(onCancel))
{
    setObjectName(name);
    // What a screen adds under the box (ticks, buttons) covers the list too.
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::Box);
    box->setAutoFillBackground(true);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    auto* title = new QLabel(QStringLiteral("Filtro"), box);
    title->setObjectName(name + QStringLiteral("Titulo"));
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(24);
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, ui::toQColor(hub.panels().CorSolidaColor));
    pal.setColor(QPalette::WindowText, ui::toQColor(hub.panels().CorSolidaFontColor));
    title->setPalette(pal);
    column->addWidget(title);
    auto* form = new QGridLayout;
    column->addLayout(form);
    columns = std::max(1, columns);
    for (const Field& f : fields) {
        auto* e = new QLineEdit(box);
        e->setObjectName(f.name);
        if (!f.mask.isEmpty())
            e->setInputMask(f.mask);
        const int at = int(fields_.size());
        auto* caption = new QLabel(f.caption, box);
        caption->setBuddy(e);
        form->addWidget(caption, at / columns, (at % columns) * 2);
        form->addWidget(e, at / columns, (at % columns) * 2 + 1);
        e->installEventFilter(this);
        fields_.push_back(e);
    }
    auto* verbs = new QHBoxLayout;
    column->addLayout(verbs);
    verbs->addStretch(1);
    siga_ = glyphButton(hub, box, QStringLiteral("Siga"), QStringLiteral("&Siga"), QStringLiteral("siga.bmp"));
    cancelar_ = glyphButton(hub, box, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), QStringLiteral("cancelar.bmp"));
    verbs->addWidget(siga_);
    verbs->addWidget(cancelar_);
    connect(siga_, &QToolButton::clicked, this, ui::guarded([this] {
                if (apply_)
                    apply_();
            }));
    connect(cancelar_, &QToolButton::clicked, this, ui::guarded([this] { cancel(); }));
    hide();
}

QLineEdit* FilterPanel::field(const QString& name) const
{
    for (QLineEdit* e : fields_)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

QString FilterPanel::text(const QString& name) const
{
    const QLineEdit* e = field(name);
    return e ? e->text().trimmed() : QString();
}

void FilterPanel::open()
{
    show();
    raise();
    if (!fields_.empty())
        fields_.front()->setFocus();
}

void FilterPanel::clear()
{
    for (QLineEdit* e : fields_)
        e->clear();
}

void FilterPanel::cancel()
{
    clear();
    hide();
    if (cancel_)
        cancel_();
}

bool FilterPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* e = qobject_cast<QLineEdit*>(watched);
    if (!e || event->type() != QEvent::KeyPress || !ui::isEnterKey(static_cast<QKeyEvent*>(event)))
        return QWidget::eventFilter(watched, event);
    ui::runGuarded([this, e] {
        const auto at = std::find(fields_.begin(), fields_.end(), e);
        const auto next = std::find_if(at == fields_.end() ? at : at + 1, fields_.end(),
                                       [this](QLineEdit* f) { return f->isEnabled() && f->isVisibleTo(this); });
        if (next == fields_.end())
            siga_->click();
        else
            (*next)->setFocus(Qt::TabFocusReason);
    });
    return true;
}

void FilterPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelar_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QToolButton* glyphButton(HubContext& hub, QWidget* parent, const QString& name, const QString& caption, const QString& glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QString path = hub.inProgramFolder(QStringLiteral("bmp/") + glyph);
    if (!glyph.isEmpty() && QFile::exists(path))
        b->setIcon(QIcon(path));
    return b;
}

DateField dateField(HubContext& hub, QWidget* screen, QWidget* parent, const QString& name, const QString& mask)
{
    DateField f;
    f.edit = new QLineEdit(parent);
    f.edit->setObjectName(name);
    f.edit->setInputMask(mask);
    f.calendar = calendarButton(hub, screen, parent, f.edit);
    return f;
}

QToolButton* calendarButton(HubContext& hub, QWidget* screen, QWidget* parent, QLineEdit* edit, const QString& glyph)
{
    QToolButton* calendar = glyphButton(hub, parent, QStringLiteral("Cal") + edit->objectName(), QString(), glyph);
    // Without its picture (none asked, or the file missing from the program
    // folder) the button still shows what it is.
    if (glyph.isEmpty() || calendar->icon().isNull()) {
        calendar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        calendar->setText(QStringLiteral("..."));
        calendar->setFocusPolicy(Qt::NoFocus);
    }
    calendar->setToolTip(QStringLiteral("Calendário"));
    QObject::connect(calendar, &QToolButton::clicked, screen, ui::guarded([&hub, screen, edit, calendar] {
                         const QPoint at = calendar->mapTo(screen, QPoint(0, 0));
                         ShowCalendarPopup(hub, edit, {}, screen->y() + at.y() + 10, screen->x() + at.x());
                     }));
    return calendar;
}

void tellUser(const QString& text, ui::TColor colour, const QString& kind)
{
    ui::ShowMessageBox(currentNickname() + text, QStringLiteral("Atenção"), kind, 0, colour);
}

bool askYes(const QString& text, int mode)
{
    return ui::ShowMessageBox(currentNickname() + text, QStringLiteral("Responda-me"), QStringLiteral("?"), mode, ui::clYellow)
           == QLatin1String("SIM");
}

} // namespace shell
