// The fiscal functions of the counter: the fiscal menu from the mode bar,
// the printers' table and the CAT-52 panel of the utilities.
#include "pos/devices/fiscalfuncoes.h"
#include "pos/common/counterhelpers.h"
#include "fiscal/api/cat52.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "tef/tef_api.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The fields of the CAT-52 panel, made the first time it opens.
struct Cat52Fields {
    QLineEdit* edtDataInicio = nullptr;
    QLineEdit* edtDataFinal = nullptr;
    QLineEdit* edtPathCat52 = nullptr;
    QPushButton* BtCatSiga = nullptr;
    QPushButton* BtCatSaida = nullptr;
};

// Enter moves on (and runs the panel on its last field), Esc leaves.
class Cat52Keys : public QObject {
public:
    Cat52Keys(CounterContext& counter, Cat52Fields fields) : QObject(&counter.counterWindow()), counter_(counter), f_(fields) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            ui::runGuarded([this] { BtCatSaidaClick(counter_); });
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (watched == f_.edtDataInicio)
            f_.edtDataFinal->setFocus(Qt::TabFocusReason);
        else if (watched == f_.edtDataFinal)
            f_.edtPathCat52->setFocus(Qt::TabFocusReason);
        else
            f_.BtCatSiga->click();
        return true;
    }

private:
    CounterContext& counter_;
    Cat52Fields f_;
};

Cat52Fields cat52Fields(CounterContext& b)
{
    QFrame* pn = b.counterWindow().findChild<QFrame*>(u"pnCat52"_s);
    Cat52Fields f;
    f.edtDataInicio = pn->findChild<QLineEdit*>(u"edtDataInicio"_s);
    if (f.edtDataInicio) {
        f.edtDataFinal = pn->findChild<QLineEdit*>(u"edtDataFinal"_s);
        f.edtPathCat52 = pn->findChild<QLineEdit*>(u"edtPathCat52"_s);
        f.BtCatSiga = pn->findChild<QPushButton*>(u"BtCatSiga"_s);
        f.BtCatSaida = pn->findChild<QPushButton*>(u"BtCatSaida"_s);
        return f;
    }
    if (auto* title = pn->findChild<QLabel*>(u"pnCat52Titulo"_s))
        title->setText(u"CAT-52 (Nota Fiscal Paulista)"_s);
    f.edtDataInicio = ui::edit(pn, u"edtDataInicio"_s, 100);
    f.edtDataFinal = ui::edit(pn, u"edtDataFinal"_s, 100);
    for (QLineEdit* e : {f.edtDataInicio, f.edtDataFinal})
        e->setInputMask(u"99/99/9999;_"_s);
    f.edtPathCat52 = ui::edit(pn, u"edtPathCat52"_s, 300);
    QObject::connect(f.edtPathCat52, &QLineEdit::textEdited, f.edtPathCat52, [e = f.edtPathCat52](const QString& t) {
        const int at = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(at);
    });
    f.BtCatSiga = ui::button(pn, u"BtCatSiga"_s, u"Enter"_s, Qt::NoFocus);
    f.BtCatSaida = ui::button(pn, u"BtCatSaida"_s, u"Esc"_s, Qt::NoFocus);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Data Incial"_s, pn), 0, 0);
    grid->addWidget(f.edtDataInicio, 0, 1);
    grid->addWidget(new QLabel(u"Data Final"_s, pn), 1, 0);
    grid->addWidget(f.edtDataFinal, 1, 1);
    grid->addWidget(new QLabel(u"Caminho"_s, pn), 2, 0);
    grid->addWidget(f.edtPathCat52, 2, 1);
    auto* keys = new QHBoxLayout;
    keys->addWidget(f.BtCatSiga);
    keys->addWidget(f.BtCatSaida);
    auto* box = qobject_cast<QVBoxLayout*>(pn->layout());
    box->addLayout(grid);
    box->addLayout(keys);
    CounterContext* counter = &b;
    QWidget* window = &b.counterWindow();
    QObject::connect(f.BtCatSiga, &QPushButton::clicked, window, ui::guarded([counter] { BtCatSigaClick(*counter); }));
    QObject::connect(f.BtCatSaida, &QPushButton::clicked, window, ui::guarded([counter] { BtCatSaidaClick(*counter); }));
    auto* filter = new Cat52Keys(b, f);
    for (QLineEdit* e : {f.edtDataInicio, f.edtDataFinal, f.edtPathCat52})
        e->installEventFilter(filter);
    return f;
}

void onCounter(const QString& key, void (*handler)(CounterContext&))
{
    shell::Screens::registerOpener(key, [handler](const shell::ScreenRequest&) {
        if (CounterContext* counter = activeCounter())
            ui::runGuarded([counter, handler] { handler(*counter); });
    });
}

} // namespace

void registerFiscalFunctions()
{
    onCounter(pos::screens::BtPafClick, &BtPafClick);
    onCounter(pos::screens::BtTabelaImpressoraClick, &BtTabelaImpressoraClick);
    onCounter(pos::screens::BtNotaFiscalPaulistaClick, &BtNotaFiscalPaulistaClick);
}

void BtPafClick(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    db::Query q;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, u"select recno from itbalcao limit 1"_s, false) && !q.isEmpty()) {
        ui::ShowMessageBox(nick(b, u", Nao e possivel abrir o Menu Fiscal pois existe um cupom em andamento !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    shell::ScreenRequest request{hub, fiscal::screens::TMenuFiscalPAF, {}, &b.counterWindow()};
    request.modeless = true;
    shell::Screens::open(request);
}

void BtTabelaImpressoraClick(CounterContext& b)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } back;
    shell::Screens::open(b.hub(), lookup::screens::EditarImpFiscal, {}, &b.counterWindow());
}

void BtNotaFiscalPaulistaClick(CounterContext& b)
{
    b.hidePanel(u"PnUtil"_s);
    const Cat52Fields f = cat52Fields(b);
    QFrame* panel = b.counterWindow().findChild<QFrame*>(u"pnCat52"_s);
    panel->setEnabled(true);
    panel->adjustSize();
    shell::ShowCenteredPanel(panel, f.edtDataInicio, b.counterWindow().width(), b.counterWindow().height(), true);
    panel->raise();
    f.edtDataInicio->setFocus(Qt::OtherFocusReason);
}

void BtCatSigaClick(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    const Cat52Fields f = cat52Fields(b);
    if (!fiscal::GeraArquivoCat52(hub, f.edtDataInicio->text(), f.edtDataFinal->text(), f.edtPathCat52->text())) {
        ui::ShowMessageBox(nick(b, u", Erro ao Inicializar Porta da Impressora !!!"_s), u"Atenção"_s, u"OK"_s);
        QApplication::restoreOverrideCursor();
    }
    hub.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cat52"_s);
    QFrame* panel = b.counterWindow().findChild<QFrame*>(u"pnCat52"_s);
    panel->hide();
    panel->setEnabled(false);
    SaidaCupomClick(b);
}

void BtCatSaidaClick(CounterContext& b)
{
    b.hidePanel(u"pnCat52"_s);
    b.hidePanel(u"PnUtil"_s);
    SaidaCupomClick(b);
}

void SaidaCupomClick(CounterContext& b)
{
    // Leaving the card panels ends any administrative card operation.
    tef::SessaoTef(b.hub()).ModoAdministrativo = false;
    focusEntry(b);
}

} // namespace pos::internal
