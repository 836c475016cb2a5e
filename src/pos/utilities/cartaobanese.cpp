/*
 * Puts the Banese card actions on the counter's utilities panel and hands them to the tef
 * functions. wireBanese builds the buttons and the NSU field, and must run before the click
 * functions, which find that field by name. Cancelling takes two steps: CancelaBaneseClick shows
 * the NSU panel, then its Enter key or button runs SigaCancelaBaneseClick, which checks the number
 * and asks for confirmation. Reprinting goes straight to tef, while the closing asks first.
 */
#include "pos/utilities/cartaobanese.h"
#include "pos/common/counterhelpers.h"
#include "pos/api/tillpanels.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "tef/tef_api.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos::internal {

using namespace Qt::StringLiterals;

namespace {

// Depends on the object name set in wireBanese; before that has run, the result is null.
QLineEdit* nsuField(TillPanels& b) { return b.PnCancelaBanese->findChild<QLineEdit*>(u"NumeroNsu"_s); }

// Enter confirms the NSU and Esc closes the panel without cancelling anything; both keys are
// consumed here. The filter is a child of the panels object, so b_ stays valid as long as it
// lives.
class NsuKeys : public QObject {
public:
    explicit NsuKeys(TillPanels& b) : QObject(&b), b_(b) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ui::runGuarded([this] { SigaCancelaBaneseClick(b_); });
                return true;
            }
            if (key == Qt::Key_Escape) {
                b_.PnCancelaBanese->hide();
                b_.counter.focusEntry();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TillPanels& b_;
};

} // namespace

void wireBanese(TillPanels& b)
{
    auto* util = qobject_cast<QVBoxLayout*>(b.PnUtil->layout());
    auto* group = new QHBoxLayout;
    group->addWidget(new QLabel(u"Cartão Banese"_s));
    const std::pair<const char*, void (*)(CounterContext&)> buttons[] = {
        {"Reimpressão Banese", &ReimprimeBaneseClick},
        {"Cancela Banese", &CancelaBaneseClick},
        {"Fechamento Banese", &FechamentoBaneseClick},
    };
    for (const auto& [caption, handler] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(caption));
        // The object name is the caption without its spaces, "Cancela Banese" giving
        // "CancelaBanese", so changing a caption also renames the button.
        button->setObjectName(QString::fromUtf8(caption).remove(u' '));
        // The handler is captured by copy because the table and the loop's binding are gone by the
        // time a click arrives.
        QObject::connect(button, &QPushButton::clicked, &b, ui::guarded([&b, handler = handler] { handler(b.counter); }));
        group->addWidget(button);
    }
    if (util)
        util->addLayout(group);

    auto* panel = qobject_cast<QVBoxLayout*>(b.PnCancelaBanese->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"Número do NSU"_s));
    auto* nsu = new QLineEdit;
    nsu->setObjectName(u"NumeroNsu"_s);
    nsu->setFixedWidth(120);
    row->addWidget(nsu);
    auto* go = new QPushButton(u"Enter"_s);
    go->setObjectName(u"SigaCancelaBanese"_s);
    row->addWidget(go);
    if (panel)
        panel->addLayout(row);
    nsu->installEventFilter(new NsuKeys(b));
    QObject::connect(go, &QPushButton::clicked, &b, ui::guarded([&b] { SigaCancelaBaneseClick(b); }));
}

void ReimprimeBaneseClick(CounterContext& context)
{
    TillPanels& b = tillPanels(context);
    b.PnUtil->hide();
    tef::ReimprimeBanese(b.counter.hub(), true);
}

void CancelaBaneseClick(CounterContext& context)
{
    TillPanels& b = tillPanels(context);
    b.PnUtil->hide();
    // The zeros are only a starting value, selected below so that typing replaces them; confirmed
    // unchanged, they are refused by the check for a number above zero.
    nsuField(b)->setText(u"00000"_s);
    b.PnCancelaBanese->adjustSize();
    b.PnCancelaBanese->move((b.tillWidth() - b.PnCancelaBanese->width()) / 2,
                            (b.tillHeight() - b.PnCancelaBanese->height()) / 2);
    b.PnCancelaBanese->show();
    b.PnCancelaBanese->raise();
    nsuField(b)->setFocus();
    nsuField(b)->selectAll();
}

void SigaCancelaBaneseClick(CounterContext& context)
{
    TillPanels& b = tillPanels(context);
    QLineEdit* nsu = nsuField(b);
    const qint64 number = shell::ParseIntegerText(nsu->text());
    if (number <= 0) {
        ui::ShowMessageBox(nick(b, u", o Número do NSU tem que ser maior que zero. Tecle (Enter) !!!"_s),
                           u"Dados Incorretos"_s, u"OK"_s, 0, ui::clRed);
        nsu->setFocus();
        // Aborts with the NSU panel still open and the focus back in its field, ready for another
        // number.
        ui::quietAbort();
    }
    // Padded to six digits, so 1234 becomes 001234. The call to tef further down reads this text
    // from the field, not the parsed number.
    nsu->setText(shell::FormatZeroPadded(number, 6));
    // Hidden before the question: any answer other than SIM leaves the panel closed and nothing
    // cancelled, and a new attempt starts from the utilities panel.
    b.PnCancelaBanese->hide();
    if (ui::ShowMessageBox(nick(b, u", Deseja Iniciar Processo de Cancelamento do Cartão Banese ?"_s),
                           u"Responda-me"_s, u"?"_s, 0, ui::clYellow) != u"SIM"_s)
        return;
    b.PnUtil->hide();
    tef::CancelaBanese(b.counter.hub(), nsu->text());
    b.counter.focusEntry();
}

void FechamentoBaneseClick(CounterContext& context)
{
    TillPanels& b = tillPanels(context);
    if (ui::ShowMessageBox(nick(b, u", Deseja Gerar Relatório de Fechamento de Caixa Banese ?"_s), u"Responda-me"_s,
                           u"?"_s, 0, ui::clYellow) != u"SIM"_s)
        return;
    b.PnUtil->hide();
    tef::FechamentoBanese(b.counter.hub());
    b.counter.focusEntry();
}

} // namespace pos::internal
