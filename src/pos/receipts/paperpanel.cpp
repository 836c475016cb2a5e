// The paper-type panel of the counter's utilities: the two paper types in
// memory, changed for as long as the counter stays open.
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/api/tillpanels.h"
#include "pos/receipts/notavenda.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The common way out for the Esc key and both buttons. It also takes down the memo panel if that
// is showing, and gives the keyboard back to the counter's entry.
void leave(TillPanels& counter)
{
    counter.PnImpressao->hide();
    if (counter.PnMemoSangria->isVisible())
        counter.PnMemoSangria->hide();
    counter.counter.focusEntry();
}

// Keys in either combo: the idle film starts over; Enter is taken, Esc
// leaves.
class PaperKeys : public QObject {
public:
    // A QObject child of the panels it refers to, which therefore own and delete it.
    explicit PaperKeys(TillPanels& counter) : QObject(&counter), counter_(counter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // Done before the key is examined, so Enter and Esc count as activity too. The timer may
        // be absent.
        if (QTimer* film = counter_.counter.hub().clock().TempoFilme) {
            film->stop();
            film->start();
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
        if (key == Qt::Key_Escape) {
            ui::runGuarded([this] { leave(counter_); });
            return true;
        }
        // Other keys go on to the combo, so arrows and letters still change the choice.
        return false;
    }

private:
    TillPanels& counter_;
};

// Null until build has run, which is how the click handler tells whether the panel has its
// contents.
QComboBox* paperCombo(TillPanels& counter, const QString& name) { return counter.PnImpressao->findChild<QComboBox*>(name); }

// Meant to run once per panel, as a second run would add the rows again. The panel has to come
// with its title label and a vertical box layout; neither is checked.
void build(TillPanels& counter)
{
    QFrame* panel = counter.PnImpressao;
    panel->findChild<QLabel*>(u"PnImpressaoTitulo"_s)->setText(u"Tipos de Papel"_s);
    auto* box = static_cast<QVBoxLayout*>(panel->layout());
    auto* keys = new PaperKeys(counter);
    // One filter object serves both combos.
    auto addCombo = [&](const QString& name, const QString& caption, const QStringList& items) {
        QComboBox* combo = ui::combo(panel, name);
        combo->addItems(items);
        combo->setEditable(false);
        combo->installEventFilter(keys);
        box->addWidget(ui::captioned(panel, name + u"Painel"_s, caption, combo).panel);
    };
    // The texts are the paper type values themselves: Gravar hands on the text shown, and opening
    // the panel looks the value up by exact match. An entry spelled differently here would no
    // longer match the one in memory.
    addCombo(u"CbPapelCaixa"_s, u"Tipo do Papel Caixa"_s,
             {u"A4"_s, u"A5"_s, u"BEMATECH - MP20CI"_s, u"BEMATECH - MP20MI"_s, u"BEMATECH - TERMICA"_s, u"BOBINA"_s,
              u"BOBINA 12 cm"_s, u"BOBINA 15 cm"_s, u"BOBINA 12 cm sem Código de Barra"_s, u"BOBINA 7 cm"_s,
              u"BOBINA DIRETO NA IMPRESSORA"_s, u"CARTA"_s, u"CARTA RAPIDO"_s, u"ESPECIAL COM DOLAR"_s,
              u"NOTA FISCAL DE SERVIÇOS"_s, u"PERSONALIZADO"_s});
    // A shorter choice, eleven of the sixteen types above.
    addCombo(u"CbPapelBalcao"_s, u"Tipo do Papel do Balcão e Orçamento"_s,
             {u"A4"_s, u"A5"_s, u"BEMATECH - MP20MI"_s, u"BOBINA"_s, u"BOBINA 12 cm"_s,
              u"BOBINA 12 cm sem Código de Barra"_s, u"BOBINA 7 cm"_s, u"CARTA"_s, u"CARTA RAPIDO"_s,
              u"ESPECIAL COM DOLAR"_s, u"PERSONALIZADO"_s});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* save = ui::button(panel, u"GravarTipoImpressao"_s, u"Gravar"_s);
    QPushButton* esc = ui::button(panel, u"SaidaTipoImpressao"_s, u"Esc"_s);
    buttons->addWidget(save);
    buttons->addWidget(esc);
    box->addLayout(buttons);
    // The handlers run after build has returned, so they copy this pointer. It is also the context
    // of the connections, which end when the panels are destroyed.
    TillPanels* c = &counter;
    // The till's type goes first, the counter's second. Both are read before the panel closes.
    QObject::connect(save, &QPushButton::clicked, c, ui::guarded([c] {
                         c->counter.setPaperTypes(paperCombo(*c, u"CbPapelCaixa"_s)->currentText(),
                                                  paperCombo(*c, u"CbPapelBalcao"_s)->currentText());
                         leave(*c);
                     }));
    QObject::connect(esc, &QPushButton::clicked, c, ui::guarded([c] { leave(*c); }));
}

} // namespace

void BtCaixaPapeImpressaoClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    // Built at the first click and reused afterwards.
    if (!paperCombo(counter, u"CbPapelCaixa"_s))
        build(counter);
    counter.PnUtil->hide();
    const CounterSettings& config = counter.counter.settings();
    QComboBox* cashier = paperCombo(counter, u"CbPapelCaixa"_s);
    QComboBox* desk = paperCombo(counter, u"CbPapelBalcao"_s);
    // Set at each opening, so a choice abandoned with Esc does not reappear. Trimming lets a
    // padded value match; a type missing from the list gives -1, which shows the combo with
    // nothing selected.
    cashier->setCurrentIndex(cashier->findText(config.caixapapel.trimmed()));
    desk->setCurrentIndex(desk->findText(config.balcaopapel.trimmed()));
    // Sized to its contents before the call that places it in the till's area.
    counter.PnImpressao->adjustSize();
    shell::ShowCenteredPanel(counter.PnImpressao, cashier, counter.tillWidth(), counter.tillHeight(), true);
    counter.PnImpressao->raise();
}

} // namespace pos::internal
