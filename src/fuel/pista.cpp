// The forecourt till on the counter: its fields, the nozzle list and the
// grid of the nozzle's sale, their keys, and the till's registration.
#include "fuel/pista.h"
#include "fuel/firstday.h"
#include "fuel/fuel_api.h"
#include "fuel/pistamovimento.h"
#include "pos/api/typedkeys.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QFocusEvent>
#include <QTableView>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace fuel {

namespace {

// A caption beside the fields: white letters on the theme's blue.
QLabel* caption(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = ui::label(parent, name, text);
    l->setStyleSheet(u"background:#1f4e8c;color:white;font-weight:bold;padding:2px 6px"_s);
    // On a narrow display the captions give up their margins first.
    l->setMinimumWidth(24);
    return l;
}

bool atForecourt(const shell::HubContext& hub)
{
    return shell::cfg::get(hub.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s;
}

// Key presses of the nozzle fields.
class FuelKeys : public QObject {
public:
    explicit FuelKeys(ForecourtTill& till) : QObject(&till), till_(till) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The nozzle field holds a nozzle's name (the first one on opening):
        // entered, it is typed over, so that the keys make the nozzle
        // typed and none is cut off.
        if (event->type() == QEvent::FocusIn) {
            if (watched == till_.EdBico)
                QTimer::singleShot(0, till_.EdBico, [field = till_.EdBico] { field->selectAll(); });
            till_.askSaleParties(qobject_cast<QLineEdit*>(watched), static_cast<QFocusEvent*>(event)->reason());
            return false;
        }
        // A click on the field that has the focus already.
        if (event->type() == QEvent::MouseButtonPress) {
            till_.askSaleParties(qobject_cast<QLineEdit*>(watched), Qt::MouseFocusReason);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && till_.moveAmongFields(watched, k->key() == Qt::Key_Tab))
            return true;
        const int typed = pos::typedKeyCode(*k);
        // The dot is typed as a comma.
        return typed != 0
               && pos::takeTypedKey(watched, typed, [&](int& key) { return ui::runGuarded([&] { till_.PetraxKeyPress(watched, key); }); });
    }

private:
    ForecourtTill& till_;
};

std::unique_ptr<pos::CounterFeature> installForecourt(pos::CounterContext& counter)
{
    return std::make_unique<ForecourtTill>(counter);
}

} // namespace

ForecourtTill::ForecourtTill(pos::CounterContext& counter) : counter_(counter)
{
    buildFields();
    buildNozzleScreen();
    CapturaBico = new QTimer(&counter_.counterWindow());
    CapturaBico->setObjectName(u"CapturaBico"_s);
    CapturaBico->setInterval(5000);
    wire();
}

ForecourtTill::~ForecourtTill()
{
    if (CapturaBico)
        CapturaBico->stop();
}

// The nozzle, the litres and the amount, above the counter's quantity.
void ForecourtTill::buildFields()
{
    using namespace ui::layout;
    PnPetrax = ui::panel(&counter_.counterWindow(), u"PnPetrax"_s);
    LbQtdePetrax = caption(PnPetrax, u"LbQtdePetrax"_s, u"Qtde"_s);
    EdBico = ui::edit(PnPetrax, u"EdBico"_s);
    EdBico->setPlaceholderText(u"Bico"_s);
    EdQtde = ui::edit(PnPetrax, u"EdQtde"_s);
    PnCifrao = ui::label(PnPetrax, u"PnCifrao"_s, u"R$"_s);
    EdValor = ui::edit(PnPetrax, u"EdValor"_s);
    Row{Margins{}, EdBico, LbQtdePetrax, EdQtde, PnCifrao, EdValor}.attachTo(PnPetrax);
    PnPetrax->hide();
    counter_.placeInLayout(u"nozzleFields"_s, *PnPetrax);
}

// The nozzles and the sale of the one chosen, in the sale grid's stead.
void ForecourtTill::buildNozzleScreen()
{
    using namespace ui::layout;
    PnTelaPetrax = ui::panel(&counter_.counterWindow(), u"PnTelaPetrax"_s);
    ListaBicos = new QListWidget(PnTelaPetrax);
    ListaBicos->setObjectName(u"ListaBicos"_s);
    ListaBicos->setViewMode(QListView::IconMode);
    ListaBicos->setMaximumHeight(110);
    DbgPetrax = new QTableView(PnTelaPetrax);
    DbgPetrax->setObjectName(u"DbgPetrax"_s);
    Column{Margins{}, ListaBicos, with(DbgPetrax).stretch(1)}.attachTo(PnTelaPetrax);
    PnTelaPetrax->hide();
    counter_.placeInLayout(u"nozzleScreen"_s, *PnTelaPetrax);
}

// The counter's keys, then the till's own, on the fields; the nozzle list
// and the grid of the nozzle's sale.
void ForecourtTill::wire()
{
    for (QWidget* w : std::initializer_list<QWidget*>{DbgPetrax, ListaBicos, EdBico, EdQtde, EdValor})
        counter_.takeCounterKeys(*w);
    auto* keys = new FuelKeys(*this);
    for (QLineEdit* e : {EdBico, EdQtde, EdValor})
        e->installEventFilter(keys);
    counter_.setNozzleField(*EdBico);
    EdBico->setMaxLength(2);
    QObject::connect(EdBico, &QLineEdit::textEdited, EdBico, [e = EdBico](const QString& t) {
        if (t != t.toUpper()) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        }
    });

    // Choosing a nozzle in the list shows its sale.
    QObject::connect(ListaBicos, &QListWidget::currentItemChanged, this,
                     ui::guarded([this](QListWidgetItem* item, QListWidgetItem*) {
                         if (!item || item->text() == EdBico->text())
                             return;
                         EdBico->setText(item->text());
                         MontaVendaPetrax(item->text());
                     }));

    auto* model = new ui::QueryGridModel(DbgPetrax);
    DbgPetrax->setModel(model);
    DbgPetrax->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgPetrax->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgPetrax->verticalHeader()->hide();
    // Bold black on white; the focused selection on yellow.
    DbgPetrax->setStyleSheet(u"QTableView{font-weight:bold;color:black;background:white;"
                             u"selection-background-color:yellow;selection-color:black}"_s);
    model_ = model;
}

void ForecourtTill::configured()
{
    if (atForecourt(counter_.hub()))
        PnPetrax->show();
}

bool ForecourtTill::nozzleFieldsShown() const { return PnPetrax->isVisibleTo(&counter_.counterWindow()); }
QString ForecourtTill::currentNozzle() const { return EdBico->text(); }
QString ForecourtTill::typedAmount() const { return EdValor->text(); }

void ForecourtTill::openNozzleScreen()
{
    shell::HubContext& hub = counter_.hub();
    if (!shell::cfg::get(hub.settings, shell::cfg::ConcentradorModelo).isEmpty()) {
        // No concentrator dialogue is built: the litres and amount fields
        // stay for the cashier to type.
        concentratorCodes = {u"$FF"_s, u"$00"_s, u"$01"_s, u"$02"_s, u"$03"_s, u"$04"_s, u"$05"_s, u"$06"_s,
                             u"$07"_s, u"$FF"_s, u"$00"_s, u"$01"_s, u"$02"_s, u"$03"_s, u"$04"_s, u"$05"_s,
                             u"$06"_s, u"$07"_s, u"$08"_s, u"$00"_s, u"$01"_s, QString()};
        concentratorCommands = {u"L27"_s, u"L28"_s, u"L29"_s, u"L2A"_s, u"L2B"_s, u"L2C"_s, u"L2D"_s, u"L2E"_s,
                                u"L2F"_s, u"L27"_s, u"L28"_s, u"L29"_s, u"L2A"_s, u"L2B"_s, u"L2C"_s, u"L2D"_s,
                                u"L2E"_s, u"L2F"_s, u"L30"_s, u"L28"_s, u"L29"_s, QString()};
    }
    ListaBicos->clear();
    if (counter_.hasSaleData()) {
        db::Query& bomba = counter_.workDataset(u"Bomba"_s);
        hub.sql().OpenQueryRetrying(bomba, hub.ZivaraRede, u"select * from bomba limit 0"_s, false);
        hub.sql().ExecNetworkSql(u"update bomba set marcalitros=0 where marcalitros is null"_s);
        hub.sql().ExecNetworkSql(u"update bomba set EncerranteInicial=0 where EncerranteInicial is null"_s);
        hub.sql().ExecNetworkSql(u"update bomba set EncerranteFinal=0 where EncerranteFinal is null"_s);
        if (hub.sql().OpenQueryRetrying(bomba, hub.ZivaraRede, u"select * from bomba order by nome"_s, false))
            for (bomba.first(); !bomba.eof(); bomba.next())
                ListaBicos->addItem(bomba.fieldByName(u"nome"_s).asString());
    }
    EdBico->setText(u"01"_s);
    PnTelaPetrax->show();
    // A station without its fuel, tank or nozzle yet is told what to make.
    internal::showFirstDayNeeds(hub, &counter_.counterWindow());
}

void ForecourtTill::hideNozzleScreen() { PnTelaPetrax->hide(); }
bool ForecourtTill::nozzleScreenShown() const { return PnTelaPetrax->isVisible(); }
QString ForecourtTill::nozzleSales() const { return internal::nozzleSales(); }

void registerForecourt() { pos::registerCounterFeature(QString::fromLatin1(pos::kForecourtFeature), &installForecourt); }

} // namespace fuel
