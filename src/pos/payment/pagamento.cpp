// The payment panel PnForma of the counter: how the sale in progress is
// paid (cash and three other forms), opened by F5 in cashier mode and on the
// fuel screen.
#include "pos/payment/pagamento.h"
#include "pos/api/typedkeys.h"
#include "pos/api/counternote.h"
#include "pos/api/exchangequestion.h"
#include "pos/api/instalmentplan.h"
#include "pos/api/salelines.h"
#include "data/genericodb.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screen.h"
#include "pos/api/countercontext.h"
#include "pos/common/counterstate.h"
#include "pos/payment/previa.h"
#include "pos/payment/tabelaformas.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QRubberBand>
#include <QVBoxLayout>
#include <tuple>
#include "pos/common/counterhelpers.h"
#include "pos/common/queryfields.h"
#include "finance/api/creditrules.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Valor1Enter uses this to leave the cash amount of a fuel sale as it is.
bool fuelScreen(const CounterContext& b) { return shell::cfg::text(b.hub().settings, shell::cfg::SistemaAtivo) == u"Petrax"_s; }


// The fields a key moves through, in the panel's tab order.
QList<QWidget*> paymentTabOrder(const PaymentPanel& p)
{
    // One list serves three purposes: the Tab chain, the move made by Enter, and the fields that
    // get the panel's event filter. A field left out of it loses its key handling, its focus
    // checks and the storing of its amount.
    QList<QWidget*> order{p.DbDesconto, p.DescontoPercentual, p.Valor1};
    // Arrays that start at slot 2 are read with slot - 2; this shift recurs throughout the panel.
    for (int slot = 2; slot <= 4; ++slot)
        order << p.valor(slot) << p.formaCombo(slot) << p.Contagem[slot - 2] << p.Parcelas[slot - 2];
    order << p.Banco << p.Agencia << p.Doc << p.NumeroCartao;
    for (QLineEdit* e : p.P)
        order << e;
    order << p.ObservacaoCupom << p.EdPetraxPlaca << p.EdPetraxHodometro << p.CkPagamentoDetalhado << p.ObservaBalcao;
    return order;
}

void focusNext(const PaymentPanel& p, QWidget* from) { focusNextShown(paymentTabOrder(p), from, p.PnForma); }

// The typed text of an amount field goes into the payment block.
void storePaymentAmount(CounterContext& b, QLineEdit* field)
{
    // May be called with any line edit of the panel. A field that is neither the discount nor one
    // of the four amounts matches no column and nothing is stored.
    PaymentPanel* p = PaymentPanel::of(b);
    storePanelAmount(b, field, p->DbDesconto, {p->Valor1, p->Valor2, p->Valor3, p->Valor4});
}

void restartIdleTimer(CounterContext& b) { b.hub().clock().restartIdleTimer(); }

} // namespace

// A closed or empty payment block reads as 0, so callers need not open it first.
double blockValue(CounterContext& b, const QString& field)
{
    db::Query& cf = block(b);
    return cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(field).asFloat() : 0;
}

QLabel* panelCaption(QWidget* parent, const QString& text)
{
    QLabel* l = ui::label(parent, {}, text);
    l->setStyleSheet(u"font-weight:bold;color:#1f4e8c"_s);
    return l;
}

void addDiscountRow(QGridLayout& grid, int row, QWidget* parent, QLineEdit* amount, QLineEdit* percent, QLabel* items)
{
    percent->setText(u"0,00"_s);
    items->setStyleSheet(u"background:#e4e4e4;border:1px solid #8a9bb0;padding:2px 4px"_s);
    // The captions are named after their fields ("Lb" + name), so that a
    // counter hiding a field hides its caption with it.
    auto caption = [parent](const QString& text, const QLineEdit* field) {
        QLabel* l = panelCaption(parent, text);
        l->setObjectName(u"Lb"_s + field->objectName());
        return l;
    };
    grid.addWidget(caption(u"Desconto"_s, amount), row, 0);
    grid.addWidget(amount, row, 1);
    grid.addWidget(caption(u"Desconto %"_s, percent), row, 2);
    grid.addWidget(percent, row, 3);
    grid.addWidget(panelCaption(parent, u"Desc. Itens %"_s), row, 4);
    grid.addWidget(items, row, 5);
}

QLabel* addCashRow(QGridLayout& grid, int row, QWidget* parent, const QString& name, QLineEdit* amount)
{
    QLabel* cash = ui::label(parent, name, u"Dinheiro"_s);
    cash->setStyleSheet(u"background:white;border:1px solid #8a9bb0;padding:2px 4px;font-weight:bold"_s);
    grid.addWidget(cash, row, 0);
    grid.addWidget(amount, row, 1);
    return cash;
}

// Lays out one payment slot and names its new fields with prefix plus slot number, such as
// Contagem2. The amount must already have its parent, because the new fields are created under
// that same widget.
SlotRow addSlotRow(QGridLayout& grid, int row, int slot, QComboBox* combo, QLineEdit* amount,
                   const SlotDateField& date, const SlotCountField& count)
{
    QWidget* parent = amount->parentWidget();
    combo->setEditable(false);
    combo->setMinimumWidth(170);
    SlotRow fields;
    fields.date = ui::edit(parent, date.prefix + QString::number(slot), 100);
    fields.date->setInputMask(date.mask);
    fields.count = ui::edit(parent, count.prefix + QString::number(slot), 50);
    fields.count->setText(u"1"_s);
    grid.addWidget(combo, row, 0);
    grid.addWidget(amount, row, 1);
    grid.addWidget(fields.date, row, date.column);
    grid.addWidget(fields.count, row, count.column);
    return fields;
}

void alignAmounts(std::initializer_list<QLineEdit*> amounts, std::initializer_list<QLineEdit*> discounts)
{
    for (QLineEdit* amount : amounts) {
        amount->setFixedWidth(110);
        amount->setAlignment(Qt::AlignRight);
    }
    for (QLineEdit* discount : discounts)
        discount->setAlignment(Qt::AlignRight);
}

// The names must come in the order bank, agency, cheque, card, since captions and returned fields
// follow it by position.
ChequeFields addChequeFields(QGridLayout& grid, QWidget* parent, const std::array<QString, 4>& names)
{
    ChequeFields f;
    f.banco = ui::edit(parent, names[0], 60);
    f.agencia = ui::edit(parent, names[1], 70);
    f.cheque = ui::edit(parent, names[2], 90);
    f.cartao = ui::edit(parent, names[3], 160);
    const char* const captions[] = {"Banco", "Agência", "N.do 1o. Cheque", "Cartão"};
    QLineEdit* const fields[] = {f.banco, f.agencia, f.cheque, f.cartao};
    for (int column = 0; column < 4; ++column) {
        grid.addWidget(panelCaption(parent, QString::fromUtf8(captions[column])), 0, column);
        grid.addWidget(fields[column], 1, column);
    }
    return f;
}

// Searches forward from the given widget and wraps around at the end of the list. Hidden and
// disabled widgets are passed over, and the starting widget itself is tried last. If it is not in
// the list, indexOf gives -1 and the search starts at the first entry.
void focusNextShown(const QList<QWidget*>& order, QWidget* from, const QWidget* panel)
{
    const int at = order.indexOf(from);
    for (int i = 1; i <= order.size(); ++i) {
        QWidget* w = order.at((at + i) % order.size());
        if (w->isVisibleTo(panel) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Turns a field into its column by comparing pointers: the discount is Desconto, position 0 of
// amounts is Pagamento1. With no match the column stays empty and storeBlockAmount does nothing.
void storePanelAmount(CounterContext& b, const QLineEdit* field, const QLineEdit* discount,
                      const std::array<QLineEdit*, 4>& amounts)
{
    QString column;
    if (field == discount)
        column = u"Desconto"_s;
    for (int slot = 1; slot <= 4; ++slot)
        if (field == amounts[size_t(slot - 1)])
            column = u"Pagamento"_s + QString::number(slot);
    storeBlockAmount(b, field, column);
}

void storeBlockAmount(CounterContext& b, const QLineEdit* field, const QString& column)
{
    db::Query& cf = block(b);
    if (column.isEmpty() || !cf.isOpen() || cf.isEmpty())
        return;
    const double typed = shell::ParseFloatText(field->text());
    // Leaving a field without changing it writes nothing. A negative amount is passed on even when
    // it equals the stored value, so takeHeaderAmount gets to deal with it.
    if (std::abs(typed - cf.fieldByName(column).asFloat()) < 0.00001 && typed >= 0)
        return;
    cf.edit();
    // Must sit between edit and post: the block has to be in edit state to take the value, and
    // post saves it.
    b.takeHeaderAmount(column, field->text());
    cf.post();
}

// Saves the discount and the four amounts in one go. Fields are normally stored when they lose the
// focus, so text in the one still being typed in would otherwise be missing from the block. Does
// nothing while the panel is hidden.
void storeTypedAmounts(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    if (!p || !paymentPanel(b).PnForma->isVisible())
        return;
    storePaymentAmount(b, p->DbDesconto);
    for (int slot = 1; slot <= 4; ++slot)
        storePaymentAmount(b, p->valor(slot));
}

// ============================================================ the panel

PaymentPanel::PaymentPanel(CounterContext& c) : QObject(&c.counterWindow()), counter(c)
{
    // paymentObject finds the panel by this name, so it is set before build: a lookup made while
    // building then finds this panel.
    setObjectName(u"PaymentPanel"_s);
    // Held as a function member so that the way a supervisor is asked can be replaced;
    // LiberaCredito calls it through the panel.
    authorize = [this](const QString& title, const QString& key, const QString& log, bool reason, double discount) {
        return counter.hub().rights().AuthorizeBySupervisor(title, key, log, reason, ui::TColor(0x808000), discount);
    };
    build();
}

// Finds one of the payment's objects by name among the direct children of the counter window. With
// make set, a missing one causes the panels to be built and is looked up once more; the result is
// still null if the payment feature is not there.
QObject* paymentObject(const CounterContext& c, const QString& name, bool make)
{
    QObject* found = c.counterWindow().findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    if (found || !make)
        return found;
    makePaymentPanels(c);
    return c.counterWindow().findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
}

// Gives the panel if it already exists and null otherwise, for callers that must not cause it to
// be built. The static_cast relies on the object name being used for a PaymentPanel and nothing
// else.
PaymentPanel* PaymentPanel::made(const CounterContext& c)
{
    return static_cast<PaymentPanel*>(paymentObject(c, u"PaymentPanel"_s, false));
}

// Builds the panel on first use, so even a simple question asked through here has the cost and
// effects of creating all the controls.
PaymentPanel* PaymentPanel::of(const CounterContext& c)
{
    return static_cast<PaymentPanel*>(paymentObject(c, u"PaymentPanel"_s, true));
}

// Returns 0 for a combo that is not one of the three forms; the event filter uses this to tell
// form combos from other widgets.
int PaymentPanel::slotOf(const QComboBox* combo) const
{
    for (int slot = 2; slot <= 4; ++slot)
        if (combo == formaCombo(slot))
            return slot;
    return 0;
}

QComboBox* PaymentPanel::formaCombo(int slot) const { return slotWidget(slot, 2, {Forma2, Forma3, Forma4}); }

QLineEdit* PaymentPanel::valor(int slot) const { return slotWidget(slot, 1, {Valor1, Valor2, Valor3, Valor4}); }

// Creates the controls from top to bottom, then the event filters, the Tab chain and the
// connections. That last part must stay at the end: paymentTabOrder and the handlers read controls
// from all the sections above.
void PaymentPanel::build()
{
    CounterContext& b = counter;
    PnForma = b.makeLoosePanel(u"PnForma"_s, u"  Pagamento"_s);
    PnPagPetraxPanel = b.makeLoosePanel(u"PnPagPetrax"_s, u"  Pagamento"_s);
    PnTroco = b.makeLoosePanel(u"PnTroco"_s, u"Troco"_s);
    QFrame* pn = PnForma;
    // This also puts the SlotCascade filter on Valor1 to Valor3. The panel's own filter goes on
    // later, and Qt runs the last installed filter first, so on leaving a field the amount is
    // stored before the cascade computes with it. Installing them the other way round would
    // cascade the old amount.
    const SlotFields made = makeSlotFields(b, pn, QString());
    std::tie(Forma2, Forma3, Forma4) = std::tuple_cat(made.formas);
    std::tie(Valor1, Valor2, Valor3) = std::tuple_cat(made.valores);
    ExecutarPagamentoNormal = ui::button(pn, u"ExecutarPagamentoNormal"_s, u"Executar Pagamento"_s, Qt::NoFocus);
    BtEmitirOrcamento = ui::button(pn, u"BtEmitirOrcamento"_s, u"F3 - Emitir Orçamento"_s, Qt::NoFocus);
    DescontoEspecialCaixa = ui::button(pn, u"DescontoEspecialCaixa"_s, u"Desconto Especial"_s, Qt::NoFocus);
    LbObservacao = ui::label(pn, u"LbObservacao"_s, u"Observação:"_s);
    ObservacaoCupom = ui::edit(pn, u"ObservacaoCupom"_s);
    DescontoConcedido = ui::label(pn, u"DescontoConcedido"_s, QString());
    auto* box = qobject_cast<QVBoxLayout*>(pn->layout());
    box->setSpacing(4);
    // The title is found under the name makeLoosePanel gave it and then renamed, so a later search
    // for PnFormaTitulo finds nothing.
    LbPagamento = pn->findChild<QLabel*>(u"PnFormaTitulo"_s);
    LbPagamento->setObjectName(u"LbPagamento"_s);
    LbPagamento->setCursor(Qt::SizeAllCursor);
    LbPagamento->installEventFilter(this);

    auto* top = new QHBoxLayout;
    SaidaForma = new QPushButton(u"Esc"_s, pn);
    SaidaForma->setObjectName(u"SaidaForma"_s);
    SigaPreviaCaixa = new QPushButton(u"&Previa"_s, pn);
    SigaPreviaCaixa->setObjectName(u"SigaPreviaCaixa"_s);
    DescontoEspecialCaixa->setText(u"&Desconto"_s);
    for (QPushButton* button : {SaidaForma, DescontoEspecialCaixa, SigaPreviaCaixa})
        button->setFocusPolicy(Qt::NoFocus);
    ValorTotal = new QLabel(pn);
    ValorTotal->setObjectName(u"ValorTotal"_s);
    ValorTotal->setStyleSheet(u"background:black;color:#37e24d;font-size:22px;font-weight:bold;padding:2px 8px"_s);
    ValorTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(SaidaForma);
    top->addWidget(DescontoEspecialCaixa);
    top->addWidget(SigaPreviaCaixa);
    addFormTableAndCalculator(b, top);
    top->addStretch(1);
    top->addWidget(ValorTotal);
    box->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    DbDesconto = ui::edit(pn, u"DbDesconto"_s, 110);
    DescontoPercentual = ui::edit(pn, u"DescontoPercentual"_s, 80);
    DescontoConcedido->setText(DescontoConcedido->text().isEmpty() ? u"0,00"_s : DescontoConcedido->text());
    addDiscountRow(*grid, 0, pn, DbDesconto, DescontoPercentual, DescontoConcedido);
    grid->addWidget(panelCaption(pn, u"Forma de Pagamento"_s), 1, 0);
    grid->addWidget(panelCaption(pn, u"Valor"_s), 1, 1);
    grid->addWidget(panelCaption(pn, u"Data Inicial"_s), 1, 2);
    grid->addWidget(panelCaption(pn, u"Parcelas"_s), 1, 3);
    Forma1 = addCashRow(*grid, 2, pn, u"Forma1"_s, Valor1);
    // Made apart from the other amounts because it has no cascade: no slot follows it to take the
    // rest.
    Valor4 = ui::edit(pn, u"Valor4"_s);
    for (int slot = 2; slot <= 4; ++slot) {
        // Cash sits in grid row 2, so slots 2 to 4 fall in rows 3 to 5.
        const SlotRow row = addSlotRow(*grid, slot + 1, slot, formaCombo(slot), valor(slot),
                                       {u"Contagem"_s, u"99/99/9999"_s, 2}, {u"Parcelas"_s, 3});
        Contagem[size_t(slot - 2)] = row.date;
        Parcelas[size_t(slot - 2)] = row.count;
    }
    alignAmounts({Valor1, Valor2, Valor3, Valor4}, {DbDesconto, DescontoPercentual});
    box->addLayout(grid);

    auto* pag2 = new QFrame(pn);
    pag2->setObjectName(u"PnPag2"_s);
    auto* cheque = new QGridLayout(pag2);
    cheque->setContentsMargins(0, 0, 0, 0);
    const ChequeFields fields = addChequeFields(*cheque, pag2, {u"Banco"_s, u"Agencia"_s, u"Doc"_s, u"NumeroCartao"_s});
    Banco = fields.banco;
    Agencia = fields.agencia;
    Doc = fields.cheque;
    NumeroCartao = fields.cartao;
    box->addWidget(pag2);

    auto* days = new QHBoxLayout;
    // The ten days fields start hidden; they are shown when the form in slot 2 asks for days and
    // that slot has an amount.
    for (int i = 0; i < 10; ++i) {
        LbP[i] = new QLabel(u"P"_s + QString::number(i + 1), pn);
        LbP[i]->setObjectName(u"LbP"_s + QString::number(i + 1));
        P[i] = ui::edit(pn, u"P"_s + QString::number(i + 1), 38);
        days->addWidget(LbP[i]);
        days->addWidget(P[i]);
        LbP[i]->hide();
        P[i]->hide();
    }
    days->addStretch(1);
    box->addLayout(days);

    auto* note = new QHBoxLayout;
    LbObservacao->setText(u"Observação:"_s);
    note->addWidget(LbObservacao);
    note->addWidget(ObservacaoCupom, 1);
    CkPagamentoDetalhado = new QCheckBox(u"Pa&gamento Detalhado"_s, pn);
    CkPagamentoDetalhado->setObjectName(u"CkPagamentoDetalhado"_s);
    note->addWidget(CkPagamentoDetalhado);
    box->addLayout(note);

    PnPagPetrax = new QFrame(pn);
    // Named differently from the loose panel PnPagPetrax created above, so a search by name cannot
    // mix up the two.
    PnPagPetrax->setObjectName(u"PnPagPetraxForma"_s);
    auto* fuel = new QHBoxLayout(PnPagPetrax);
    fuel->setContentsMargins(0, 0, 0, 0);
    EdPetraxPlaca = ui::edit(PnPagPetrax, u"EdPetraxPlaca"_s, 100);
    EdPetraxHodometro = ui::edit(PnPagPetrax, u"EdPetraxHodometro"_s, 100);
    fuel->addWidget(panelCaption(PnPagPetrax, u" Placa do Carro:"_s));
    fuel->addWidget(EdPetraxPlaca);
    fuel->addWidget(panelCaption(PnPagPetrax, u" Hodômetro:"_s));
    fuel->addWidget(EdPetraxHodometro);
    fuel->addStretch(1);
    PnPagPetrax->hide();
    box->addWidget(PnPagPetrax);

    auto* pag1 = new QFrame(pn);
    pag1->setObjectName(u"PnPag1"_s);
    auto* counterNote = new QHBoxLayout(pag1);
    counterNote->setContentsMargins(0, 0, 0, 0);
    ObservaBalcao = ui::edit(pag1, u"ObservaBalcao"_s);
    counterNote->addWidget(panelCaption(pag1, u"Obs. Balcão:"_s));
    counterNote->addWidget(ObservaBalcao, 1);
    box->addWidget(pag1);
    PnFormaBalcao = new QLabel(u"Forma de Pagamento Vinda do Balcão"_s, pn);
    PnFormaBalcao->setObjectName(u"PnFormaBalcao"_s);
    PnFormaBalcao->setStyleSheet(u"background:#1f4e8c;color:white;padding:1px 4px"_s);
    PnMemoBalcao = new QPlainTextEdit(pn);
    PnMemoBalcao->setObjectName(u"PnMemoBalcao"_s);
    PnMemoBalcao->setReadOnly(true);
    PnMemoBalcao->setFocusPolicy(Qt::NoFocus);
    PnMemoBalcao->setFixedHeight(56);
    box->addWidget(PnFormaBalcao);
    box->addWidget(PnMemoBalcao);

    auto* panel33 = new QFrame(pn);
    panel33->setObjectName(u"Panel33"_s);
    auto* keys = new QHBoxLayout(panel33);
    keys->setContentsMargins(0, 0, 0, 0);
    ExecutarPagamentoNormal->setText(u"F2 - Efetivar Pagamento"_s);
    // The finishing of the sale, through its release gate.
    QObject::connect(ExecutarPagamentoNormal, &QPushButton::clicked, &b.counterWindow(),
                     ui::guarded([&b] { paymentActions(b).pay(b); }));
    keys->addWidget(ExecutarPagamentoNormal);
    keys->addWidget(BtEmitirOrcamento);
    box->addWidget(panel33);

    // The change panel.
    auto* troco = qobject_cast<QVBoxLayout*>(PnTroco->layout());
    TrocoTexto = PnTroco->findChild<QLabel*>(u"PnTrocoTitulo"_s);
    TrocoTexto->setText(u"Troco = 0,00"_s);
    TrocoTexto->setStyleSheet(TrocoTexto->styleSheet() + u";font-size:26px;padding:10px 24px"_s);
    TrocoOk = new QPushButton(u"OK"_s, PnTroco);
    TrocoOk->setObjectName(u"TrocoOk"_s);
    troco->addWidget(TrocoOk, 0, Qt::AlignHCenter);
    TrocoOk->installEventFilter(this);

    // Keys and focus of every field.
    for (QWidget* w : paymentTabOrder(*this))
        w->installEventFilter(this);
    // setTabOrder links widgets in pairs, so the chain is built by joining each field to the one
    // before it.
    QWidget* previous = nullptr;
    for (QWidget* w : paymentTabOrder(*this)) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // textChanged also fires when code sets the text. The flag lets just the cashier's own typing
    // start the discount calculation, so code that writes this field clears it first when no
    // calculation is wanted.
    connect(DescontoPercentual, &QLineEdit::textChanged, this, [this] {
        if (percentageAttached)
            ui::runGuarded([this] { DescontoPercentualChange(counter); });
    });
    // The note is copied while the flag is on, from the opening of the panel until
    // SaidaFormaClick; changes made outside that time do not reach ObservacaoCupomTexto.
    connect(ObservacaoCupom, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (noteAttached)
            ObservacaoCupomTexto = text;
    });
    for (QLineEdit* e : P)
        e->setValidator(nullptr);
    connect(SaidaForma, &QPushButton::clicked, this, ui::guarded([this] { SaidaFormaClick(counter); }));
    connect(DescontoEspecialCaixa, &QPushButton::clicked, this,
            ui::guarded([this] { DescontoEspecialCaixaClick(counter); }));
    connect(TrocoOk, &QPushButton::clicked, this, ui::guarded([this] { TrocoOkClick(counter); }));
    connect(SigaPreviaCaixa, &QPushButton::clicked, this, ui::guarded([this] { SigaPreviaCaixaClick(counter); }));
}

// Handles three things: dragging the panel by its title, Enter on the change panel's button, and
// the focus and keys of the payment fields. Returning true swallows the event. Focus events always
// get false, so the widget itself and the SlotCascade filter still receive them.
bool PaymentPanel::eventFilter(QObject* watched, QEvent* event)
{
    CounterContext& b = counter;
    // Dragging the panel by its title.
    if (watched == LbPagamento) {
        const QEvent::Type type = event->type();
        // Filters out other events before the cast below, which is valid for mouse events alone.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto* m = static_cast<QMouseEvent*>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            if (m->button() != Qt::LeftButton)
                return false;
            dragging_ = true;
            dragStart_ = m->globalPosition().toPoint();
            // With the mouse grabbed, moves and the release still arrive when the pointer leaves
            // the label. The release branch must give it back, or the rest of the window gets no
            // clicks.
            LbPagamento->grabMouse();
            // Created on the first drag and reused afterwards; the counter window owns it as its
            // parent.
            if (!dragOutline_)
                dragOutline_ = new QRubberBand(QRubberBand::Rectangle, &b.counterWindow());
            dragOutline_->setGeometry(PnForma->geometry());
            dragOutline_->show();
            return true;
        case QEvent::MouseMove:
            if (!dragging_)
                return false;
            // The panel stays put during the drag, so the outline is placed from the panel's
            // unchanged position plus the whole distance since the press, not step by step.
            dragOutline_->setGeometry(
                PnForma->geometry().translated(m->globalPosition().toPoint() - dragStart_ + QPoint(0, 25)));
            return true;
        case QEvent::MouseButtonRelease: {
            if (!dragging_ || m->button() != Qt::LeftButton)
                return false;
            dragging_ = false;
            LbPagamento->releaseMouse();
            dragOutline_->hide();
            // Pressing at (100,100) and releasing at (130,90) moves the panel by (30,-10).
            const QPoint shift = m->globalPosition().toPoint() - dragStart_;
            PnForma->move(PnForma->pos() + shift);
            return true;
        }
        default:
            return false;
        }
    }
    if (watched == TrocoOk && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A push button that is not a default button answers Space but not Enter, so Enter is
        // turned into a click here.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TrocoOk->click();
            return true;
        }
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Focus changes while the panel is being filled or closed must not touch the payment
        // block.
        if (!PnForma->isVisible())
            return false;
        // What the cascade of the slot just left wrote.
        ui::runGuarded([&] { showPaymentBlock(b); });
        if (w == DbDesconto) {
            // While the amount is being edited, a change in the percent field comes from code and
            // must not start the percentage calculation.
            percentageAttached = false;
            DbDesconto->selectAll();
        } else if (w == DescontoPercentual) {
            percentageAttached = true;
            DescontoPercentual->selectAll();
            // If the PnExcluir panel is open, the focus is passed on to its user field instead of
            // staying in the percentage.
            if (auto* release = b.counterWindow().findChild<QWidget*>(u"PnExcluir"_s); release && release->isVisible())
                if (auto* user = b.counterWindow().findChild<QWidget*>(u"ApelidoExclusao"_s))
                    user->setFocus(Qt::OtherFocusReason);
        } else if (w == Valor1) {
            ui::runGuarded([&] { Valor1Enter(b); });
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->selectAll();
        }
        return false;
    }
    case QEvent::FocusOut: {
        // Switching to another window or opening a combo's list takes the focus away for a moment,
        // but the cashier has not left the field, so nothing is stored or checked.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!PnForma->isVisible() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Comes before the test on the reason below: a typed amount is kept even when code moved
        // the focus, and the discount checks after it read the stored value.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            ui::runGuarded([&] { storePaymentAmount(b, line); });
        // A field is left by the cashier (keys, mouse); the focus a refusal
        // puts back runs no checks of the field it leaves.
        if (reason == Qt::OtherFocusReason)
            return false;
        if (w == DbDesconto)
            ui::runGuarded([&] { DbDescontoExit(b); });
        else if (w == DescontoPercentual)
            ui::runGuarded([&] { DescontoPercentualExit(b); });
        // Each step has its own guard, so a refusal in the first does not keep the instalments
        // from being proposed.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && slotOf(combo) > 0) {
            ui::runGuarded([&] { checkChosenForm(b, combo); });
            ui::runGuarded([&] { proposeInstalments(b, slotOf(combo), true); });
        }
        // A new instalment count can move the first due date. Passing false keeps the count just
        // typed from being replaced by the form's own.
        for (int slot = 2; slot <= 4; ++slot)
            if (w == Parcelas[size_t(slot - 2)])
                ui::runGuarded([&] { proposeInstalments(b, slot, false); });
        // The days fields follow the form in slot 2, so they are shown or hidden once that choice
        // is made.
        if (w == Forma2)
            ui::runGuarded([&] { Forma2Saida(b); });
        // Must stay false: for Valor1 to Valor3 the cascade filter runs after this one and would
        // not see a swallowed event.
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        restartIdleTimer(b);
        // Shortcuts with Ctrl or Alt, such as the buttons' mnemonics, go on to their usual
        // handling.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (k->key()) {
        case Qt::Key_F2:
        case Qt::Key_F3: {
            // While the preview is open both keys are swallowed, so the payment behind it cannot
            // be started from here.
            if (previewPanel(b).PnPrevia->isVisible())
                return true;
            if (k->key() == Qt::Key_F3) {
                if (BtEmitirOrcamento->isVisible())
                    BtEmitirOrcamento->click();
                return true;
            }
            // F2 works without the field losing the focus, so what FocusOut would do is done here
            // by hand: store the typed amount, reread the block and run the discount checks. If a
            // step aborts, runGuarded returns false and the payment does not start.
            const bool ran = ui::runGuarded([&] {
                if (auto* line = qobject_cast<QLineEdit*>(w))
                    storePaymentAmount(b, line);
                db::Query& cf = block(b);
                // Has to follow the storing above; reading the block again first would replace it
                // before the typed amount was in it.
                b.hub().sql().OpenQueryRetrying(cf, b.hub().ZivaraLocal, u"select * from cfbalcao"_s, true);
                const double desconto = blockValue(b, u"Desconto"_s);
                if (w == DescontoPercentual || w == DbDesconto) {
                    if (desconto > 0)
                        DbDescontoExit(b);
                    // A discount refused pays nothing: the cashier sees
                    // the sale without it first.
                    if (shell::ParseFloatText(DescontoPercentual->text()) > 0 && !DescontoPercentualExit(b))
                        ui::quietAbort();
                } else if (netTotal(b) != 0) {
                    DescontoPercentual->setText(
                        percentText(b, shell::RoundByPrecision(3, desconto * 100 / netTotal(b))));
                }
            });
            // Goes through the button rather than calling pay directly: a click on a disabled
            // button does nothing, so disabling it also blocks F2.
            if (ran)
                ExecutarPagamentoNormal->click();
            return true;
        }
        case Qt::Key_Escape:
            // The percentage is put back to zero before the panel closes, because SaidaFormaClick
            // does not clear this field itself.
            if (w == DescontoPercentual)
                DescontoPercentual->setText(percentText(b, 0));
            ui::runGuarded([&] { SaidaFormaClick(b); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter goes from the amount to the percentage and on to cash, and elsewhere to the
            // next shown field. The Tab reason matters: with OtherFocusReason the FocusOut branch
            // would skip the checks of the field being left.
            if (w == DbDesconto)
                DescontoPercentual->setFocus(Qt::TabFocusReason);
            else if (w == DescontoPercentual)
                Valor1->setFocus(Qt::TabFocusReason);
            else
                focusNext(*this, w);
            return true;
        case Qt::Key_Delete:
            // A slot's form chosen by mistake is taken back.
            if (auto* combo = qobject_cast<QComboBox*>(w); combo && slotOf(combo) > 0) {
                // Index -1 leaves the combo without a form. In other fields the key is let through
                // and deletes text as usual.
                combo->setCurrentIndex(-1);
                return true;
            }
            return false;
        case Qt::Key_Period:
            return typeDecimalComma(w);
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

namespace {

// The payment's panels, made when first used: a counter is opened many
// times a day and paid through only after a sale. They go with the feature,
// before the counter's controls: their event filters read controls of
// several panels (PnForma, PnTroco ...), and one of those panels closing
// while another still has the focus would reach a panel already gone.
class PaymentFeature : public CounterFeature {
public:
    PaymentFeature(CounterContext& counter, const PaymentActions& actions) : actions(actions), counter_(counter) {}
    // The panels are children of the counter window, which would delete them later. Deleting them
    // here, earlier, is allowed in Qt: an object removes itself from its parent, so it is not
    // deleted twice. Pointers that were never filled are null and deleting them does nothing.
    ~PaymentFeature() override
    {
        delete preview;
        delete payment;
        delete calculatorHolder_;
    }
    // The calculator of the till tools belongs in the payment panel: it
    // leaves the tools' panel at once and waits, hidden, for the panel.
    void holdCalculator()
    {
        QWidget& window = counter_.counterWindow();
        QWidget* calculator = window.findChild<QPushButton*>(u"Maquina"_s);
        if (!calculator)
            return;
        // The holder is hidden and belongs to the window, so the button keeps a parent but is not
        // shown until it is moved elsewhere. A counter without that button gets no holder.
        calculatorHolder_ = new QWidget(&window);
        calculatorHolder_->hide();
        calculator->setParent(calculatorHolder_);
    }
    void makePanels() override { make(); }
    void make()
    {
        // Building the panels can lead back here, since PaymentPanel::of asks for them when they
        // are not found. making_ ends such a nested call, which would otherwise start a second
        // set.
        if (payment || making_)
            return;
        making_ = true;
        payment = new PaymentPanel(counter_);
        preview = new PreviewPanel(counter_);
        making_ = false;
        // Deleted after the panels exist, because deleting it earlier would destroy the button it
        // holds along with it.
        delete calculatorHolder_;
        calculatorHolder_ = nullptr;
        counter_.featureWidgetsMade();
    }
    PaymentPanel* payment = nullptr;
    PreviewPanel* preview = nullptr;
    // A copy kept in the feature, so the reference paymentActions hands out is good for as long as
    // the feature exists.
    const PaymentActions actions;

private:
    CounterContext& counter_;
    QWidget* calculatorHolder_ = nullptr;
    bool making_ = false;
};

// Runs the cascade of the amount slot a field stands for when it is left.
class SlotCascade : public QObject {
public:
    // Parented to the counter window, which deletes it; that is why makeSlotFields can create one
    // without keeping the pointer.
    SlotCascade(CounterContext& counter, const std::array<QLineEdit*, 3>& amounts)
        : QObject(&counter.counterWindow()), counter_(counter), amounts_(amounts)
    {
        for (QLineEdit* field : amounts_)
            field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        // Position 0 is the amount of slot 1, hence n + 1.
        for (int n = 0; n < 3; ++n)
            if (watched == amounts_[size_t(n)])
                ui::runGuarded([&] { CascataPagamento(counter_, n + 1); });
        return false;
    }

private:
    CounterContext& counter_;
    std::array<QLineEdit*, 3> amounts_;
};

} // namespace

// Only the calculator button is moved at this point; the panels wait for make. The caller owns the
// returned feature and ends the payment's panels by destroying it.
std::unique_ptr<CounterFeature> installPayment(CounterContext& counter, const PaymentActions& actions)
{
    auto feature = std::make_unique<PaymentFeature>(counter, actions);
    feature->holdCalculator();
    return feature;
}

// Requires the payment feature to be registered with the counter: the result of feature() is
// dereferenced, and the reference cast throws if it is of another type. makePaymentPanels uses the
// pointer cast instead and tolerates another type.
const PaymentActions& paymentActions(const CounterContext& counter)
{
    return dynamic_cast<const PaymentFeature&>(*counter.feature(QString::fromLatin1(kPaymentFeature))).actions;
}

void makePaymentPanels(const CounterContext& counter)
{
    if (auto* payment = dynamic_cast<PaymentFeature*>(counter.feature(QString::fromLatin1(kPaymentFeature))))
        payment->make();
}

PaymentPanel& paymentPanel(const CounterContext& counter) { return *PaymentPanel::of(counter); }

// Creates the form combos of slots 2 to 4 and the amounts of slots 1 to 3, with the cascade
// already attached. The prefix lets a second panel have the same set under other names; the amount
// of slot 4 is left to the caller.
SlotFields makeSlotFields(CounterContext& counter, QWidget* panel, const QString& prefix)
{
    SlotFields f;
    for (int slot = 2; slot <= 4; ++slot)
        f.formas[size_t(slot - 2)] = ui::combo(panel, prefix + u"Forma"_s + QString::number(slot));
    for (int slot = 1; slot <= 3; ++slot)
        f.valores[size_t(slot - 1)] = ui::edit(panel, prefix + u"Valor"_s + QString::number(slot));
    new SlotCascade(counter, f.valores);
    return f;
}

// When an amount is left, works out what is still due and hands it to the next slot. It reads the
// block, not the fields, so the typed amount must have been stored before this runs.
void CascataPagamento(CounterContext& b, int slot)
{
    if (!b.hasSaleData() || slot < 1 || slot > 3)
        return;
    db::Query& cf = block(b);
    if (!cf.isOpen() || cf.isEmpty())
        return;
    // The amounts of a sale of this type are left as they are, unless the preview is open.
    if (cf.fieldByName(u"TipoVenda"_s).asString() == u"Balcão"_s && !previewPanel(b).PnPrevia->isVisible())
        return;
    shell::HubContext& hub = b.hub();
    if (slot == 1) {
        cf.post();
    } else {
        // Drops a pending edit and rereads the saved row, so the sum of the earlier slots uses
        // stored amounts. Slot 1 posts its pending edit instead.
        cf.cancel();
        hub.sql().OpenQueryRetrying(cf, hub.ZivaraLocal, u"select * from cfbalcao"_s, true);
        if (cf.isEmpty())
            return;
    }
    // A sale of 100 with a discount of 10 and no exchange leaves 90 to be shared among the slots.
    const double total = shell::RoundByPrecision(2, b.saleTotal());
    pos::cascadeSlot(cf, slot, total - cf.fieldByName(u"Desconto"_s).asFloat() - b.exchangeTotal());
}

} // namespace pos::internal

namespace pos {

// Writes into the slot after the given one what the slots up to it leave of the due. Due 90 with
// 50 in slot 1 puts 40 in slot 2. Slot 0 puts the whole due in slot 1. Slots further on are not
// touched, so they keep their old amounts until their own turn.
void cascadeSlot(db::Query& block, int slot, double due)
{
    if (!block.isOpen() || block.isEmpty() || slot < 0 || slot > 3)
        return;
    double paid = 0;
    for (int n = 1; n <= slot; ++n)
        paid += block.fieldByName(u"Pagamento"_s + QString::number(n)).asFloat();
    const double rest = due - paid;
    block.edit();
    // An overpaid sale, or a rest below a tenth of a cent, becomes 0, so no negative or invisible
    // amount lands in a slot.
    block.fieldByName(u"Pagamento"_s + QString::number(slot + 1)).setAsFloat(rest < 0.001 ? 0 : rest);
    block.post();
}

} // namespace pos

namespace pos::internal {

// ============================================================ opening

void showPaymentBlock(CounterContext& b)
{
    // Copies the block over the amount fields, replacing what they show. It runs each time a field
    // of the open panel gains the focus, which works because the field left before it was stored
    // first.
    PaymentPanel* p = PaymentPanel::of(b);
    db::Query& cf = block(b);
    if (!p || !cf.isOpen() || cf.isEmpty())
        return;
    const int places = decimals(b.hub());
    for (int slot = 1; slot <= 4; ++slot)
        p->valor(slot)->setText(
            shell::FormatNumberText(cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat(), places));
    p->DbDesconto->setText(shell::FormatNumberText(cf.fieldByName(u"Desconto"_s).asFloat(), places));
}

namespace {

void showDayFields(PaymentPanel& p, bool shown) { showDays({p.P, p.LbP}, shown); }

// Mixes two sources: the form comes from the combo and the amount from the stored block.
// Pagamento2 must therefore be stored before this is asked.
bool dayFieldsApply(CounterContext& b)
{
    return takesDays(b.settings().FormaPagamentoDias, paymentPanel(b).Forma2->currentText(), blockValue(b, u"Pagamento2"_s));
}

void showTotal(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    p->ValorTotal->setText(u"Total "_s + shell::cfg::text(b.hub().settings, shell::cfg::GlobalMoeda) + u" "_s
                           + shell::FormatNumberText(netTotal(b), decimals(b.hub())));
}

void showPanel(CounterContext& b, QWidget* focus)
{
    // The printer's forms are read again once for this sale.
    fiscal::EsqueceFormasProgramadas();
    // The days fields or the fuel row may have been shown or hidden since the last time, so the
    // size is worked out again before the panel is centred with it.
    paymentPanel(b).PnForma->adjustSize();
    shell::ShowCenteredPanel(paymentPanel(b).PnForma, focus, b.counterWindow().width(), b.counterWindow().height(), true);
    paymentPanel(b).PnForma->raise();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// The sale's lines held in the grid while the panel is open.
void freezeGrid(CounterContext& b, bool frozen) { b.setSaleGridEnabled(!frozen); }

// Returns false solely when a fiscal printer is configured and its check fails. The profit check
// runs only if its network option is on, and its outcome does not change the result here.
bool profitAndPrinterChecked(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    if (!shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty() && !fiscal::VerificaImpressoraFiscal(hub))
        return false;
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::vendapedirsenhalucroabaixo))
        finance::CreditRules(hub).ChecaLucroVenda(b.customerName().trimmed(), u"itbalcao"_s,
                                            shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
    return true;
}

// findText gives -1 for a name the combo does not list, which leaves it without a form rather than
// on the previous one.
void selectForm(QComboBox* combo, const QString& name) { combo->setCurrentIndex(combo->findText(name)); }

} // namespace

// Reads one column of the first configgrl row as text, empty if there is none. The column name is
// pasted into the SQL unquoted, so it must come from code and not from typed text.
QString configgrl(CounterContext& b, const QString& column)
{
    db::Query q;
    if (!b.hub().sql().OpenQueryRetrying(q, b.hub().ZivaraLocal, u"select "_s + column + u" from configgrl limit 0,1"_s, false)
        || q.isEmpty())
        return {};
    return q.field(0).asString();
}

// Makes sure the payment block is open and has a row. The steps after it call edit and read fields
// without checking again, so an empty cfbalcao gets a blank row here.
void openPaymentBlock(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    db::Query& cf = block(b);
    if (!cf.isOpen() || cf.isEmpty()) {
        hub.sql().OpenQueryRetrying(cf, hub.ZivaraLocal, u"select * from cfbalcao"_s, true);
        if (cf.isEmpty()) {
            cf.append();
            cf.post();
        }
    }
}

// Nothing is returned when delivery is off or the customer is not found; a customer found with a
// blank Referencia returns an empty text, which is a different answer.
std::optional<QString> deliveryReference(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    if (!shell::cfg::isOn(hub, shell::cfg::localOption::Delivery))
        return std::nullopt;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select Referencia from cliente where Fantasia="_s
                                         + db::quote(b.customerName().trimmed()) + u" limit 1"_s,
                                     false)
        || q.isEmpty())
        return std::nullopt;
    return q.field(0).asString();
}

// Starts the payment of the sale: checks first, then the totals, then ComoPagarProdutos fills and
// shows the panel. In Balcão mode it opens the preview screen instead and this panel is not shown.
void ComoPagarClick(CounterContext& b)
{
    if (!b.hasSaleData())
        return;
    PaymentPanel* p = PaymentPanel::of(b);
    // 1. 2.
    if (!profitAndPrinterChecked(b))
        return;
    // 3.
    showDayFields(*p, false);
    // 4.
    db::Query& items = b.saleItems();
    // A line still being edited is saved before the totals are counted, so its amount is part of
    // them.
    items.post();
    b.recountTotals();
    // 6.
    if (b.modeTitle() == u"Balcão"_s) {
        shell::Screens::open(shell::ScreenRequest{b.hub(), u"TBalcao.PreviaClick"_s, {}, &b.counterWindow()});
        return;
    }
    p->PnFormaBalcao->setText(u"Forma de Pagamento Vinda do Balcão"_s);
    p->CkPagamentoDetalhado->setChecked(false);
    if (items.isOpen())
        items.first();
    // Freezes the lines so they cannot change under the payment. Paths in ComoPagarProdutos that
    // end without the panel must unfreeze them; on a normal close SaidaFormaClick does it.
    freezeGrid(b, true);
    paymentPanel(b).ExecutarPagamentoNormal->setEnabled(true);
    ComoPagarProdutos(b);
}

// Prepares the panel for one sale: clears the fields, brings the block in line with the total,
// refuses a sale without seller or lines, loads the default forms and asks the exchange question.
// The panel is shown only after all this, so the focus handlers, which ignore a hidden panel, stay
// quiet meanwhile.
void ComoPagarProdutos(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    shell::HubContext& hub = b.hub();
    db::Query& cf = block(b);
    // Comes first because the days test, the reset and the payment sum below all read this row.
    openPaymentBlock(b);
    // 1.
    if (dayFieldsApply(b))
        showDayFields(*p, true);
    // 2.
    paymentPanel(b).ObservacaoCupom->clear();
    p->ObservaBalcao->clear();
    if (const std::optional<QString> reference = deliveryReference(b))
        paymentPanel(b).ObservacaoCupom->setText(*reference);
    // 3.
    for (QLineEdit* e : p->Parcelas)
        e->setText(u"1"_s);
    for (QLineEdit* e : {p->Doc, p->Banco, p->Agencia, p->NumeroCartao})
        e->clear();
    p->chequeNumber = 0;
    // 4.
    showTotal(b);
    fiscal::MostraTorreSeLigada(b.hub(), u" Total = "_s + b.displayedTotal());
    // 5. The payment reset.
    const bool balcao = counterSale(block(b));
    // The amounts in the block may be left from an earlier total. With 100 shown, no DescontoTotal
    // and 60 stored, they do not match, so the whole due goes to cash and slots 2 to 4 are
    // emptied. A counter sale keeps its amounts, except when there is an exchange.
    double paid = 0;
    for (int slot = 1; slot <= 4; ++slot)
        paid += cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat();
    const double shown = shell::ParseFloatText(b.displayedTotal());
    if ((!balcao && std::abs(shown - cf.fieldByName(u"DescontoTotal"_s).asFloat() - paid) > 0.00001)
        || b.exchangeTotal() != 0) {
        if (!paymentActions(b).capturingOrders(b))
            p->PnMemoBalcao->clear();
        // The whole due in cash, the other slots empty: one write.
        cf.edit();
        cf.fieldByName(u"Pagamento1"_s).setAsFloat(netTotal(b));
        for (int slot = 2; slot <= 4; ++slot) {
            cf.fieldByName(u"Pagamento"_s + QString::number(slot)).setAsFloat(0);
            cf.fieldByName(u"Forma"_s + QString::number(slot)).setAsString(QString());
        }
        cf.post();
    }
    // 6.
    if (b.sellerName().trimmed().isEmpty()) {
        ui::ShowMessageBox(nick(b, u", Nome do Vendedor não pode ficar em Branco !!!  Verifique Por Favor."_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        // The grid is released before the abort, since nothing after quietAbort would do it and
        // the cashier must be able to go on with the sale.
        freezeGrid(b, false);
        ui::quietAbort();
    }
    db::Query& items = b.saleItems();
    db::Query lines;
    // Asks the table itself for a line, independently of what the grid's dataset currently holds.
    if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraLocal, u"select recno from itbalcao limit 1"_s, false)
        || lines.isEmpty()) {
        ui::ShowMessageBox(nick(b, u", O Total a Pagar está Zerado!!!  Verifique Por Favor."_s), u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
        freezeGrid(b, false);
        ui::quietAbort();
    }
    // 7. The workstation's default forms, read together.
    {
        db::Query forms;
        const bool read = hub.sql().OpenQueryRetrying(forms, hub.ZivaraLocal,
                                                      u"select CaixaForma2,CaixaForma3,CaixaForma4 from configgrl limit 0,1"_s,
                                                      false)
                          && !forms.isEmpty();
        // If the workstation's forms cannot be read, the three combos are left empty instead of
        // keeping the last sale's choice.
        for (int slot = 2; slot <= 4; ++slot)
            selectForm(p->formaCombo(slot), read ? forms.field(slot - 2).asString() : QString());
    }
    b.counterWindow().setCursor(Qt::WaitCursor);
    // 8.
    {
        db::Query q;
        p->DescontoNosItens = hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal,
                                                          u"select recno from itbalcao where VlDesconto>0 or VlAcrescimo>0 "
                                                          u"limit 1"_s,
                                                          false)
                              && !q.isEmpty();
    }
    // Detached before the text is set two lines below; otherwise writing zero would start the
    // percentage calculation.
    p->percentageAttached = false;
    p->releasedPercent.reset();
    p->DescontoPercentual->setText(percentText(b, 0));
    // Has to follow the choice of the default forms, because the instalments and dates are
    // proposed from the form selected in each combo.
    proposeSlots(b);
    // 9. Exchanges.
    const QString question = exchangeQuestion({.due = netTotal(b), .returned = b.exchangeTotal(), .goods = b.saleTotal()},
                                              {.givesChange = shell::cfg::isOn(hub, shell::cfg::localOption::ForneceTroco)});
    if (!question.isEmpty()) {
        b.counterWindow().unsetCursor();
        // "SIM" pays right away through the button, without showing the panel. With another answer
        // the lines are released. Both ways end at the return below, so the panel is not opened
        // after the question.
        if (ui::ShowMessageBox(nick(b, question), u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s) {
            b.recountTotals();
            hub.sql().OpenQueryRetrying(items, hub.ZivaraLocal,
                                        u"select * from itbalcao where "_s + lineKindIs(LineKind::Cashier) + u" order by "_s
                                            + b.settings().OrdemProdutos,
                                        true);
            b.refreshSaleGrid();
            paymentPanel(b).ExecutarPagamentoNormal->click();
        } else {
            freezeGrid(b, false);
        }
        return;
    }
    p->ObservacaoCupomTexto.clear();
    p->noteAttached = true;
    showPaymentBlock(b);
    showPanel(b, p->DbDesconto);
    // 10. The payment a counter workstation chose.
    if (counterSale(block(b))) {
        p->ObservaBalcao->setText(cf.fieldByName(u"Observacoes"_s).asString());
        showCounterBlock(cf,
                         {.banco = p->Banco,
                          .agencia = p->Agencia,
                          .cartao = p->NumeroCartao,
                          .cheque = p->Doc,
                          .formas = {p->Forma2, p->Forma3, p->Forma4},
                          .datas = p->Contagem,
                          .parcelas = p->Parcelas,
                          .dias = p->P},
                         true);
        // The counter's choice stands as typed there.
        for (int slot = 2; slot <= 4; ++slot) {
            // Marks the form as already proposed, so proposeInstalments leaves the count from the
            // counter alone when the combo is left.
            p->formaCombo(slot)->setProperty("proposedForm", p->formaCombo(slot)->currentText().trimmed());
            // A valid date is marked as typed, which keeps proposeInstalments from replacing it;
            // without one the field stays open to a proposal.
            p->Contagem[slot - 2]->setModified(shell::TypedDate(p->Contagem[slot - 2]->text()).isValid());
        }
    }
    // 11.
    if (paymentActions(b).capturingOrders(b)) {
        // While orders are being captured the discount cannot be changed, so the focus goes to
        // cash. The other branch must enable the fields again, because the same panel is reused
        // for the next sale.
        for (QWidget* w : {static_cast<QWidget*>(paymentPanel(b).DescontoConcedido), static_cast<QWidget*>(p->DbDesconto),
                           static_cast<QWidget*>(p->DescontoPercentual)})
            w->setEnabled(false);
        paymentPanel(b).Valor1->setFocus(Qt::OtherFocusReason);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(paymentPanel(b).DescontoConcedido), static_cast<QWidget*>(p->DbDesconto),
                           static_cast<QWidget*>(p->DescontoPercentual)})
            w->setEnabled(true);
    }
    // 12.
    b.counterWindow().unsetCursor();
}

// The fuel screen's way to open the panel. The displayed total goes whole into cash, the other
// slots and the discount are emptied, and the plate and odometer row is shown. There is no
// exchange question, no default form and no check on the seller.
void ComoPagarPetrax(CounterContext& b)
{
    if (!b.hasSaleData())
        return;
    PaymentPanel* p = PaymentPanel::of(b);
    if (!profitAndPrinterChecked(b))
        return;
    // The plate and odometer are typed once for the nozzle's sale: a press
    // the printer or a check refused finds them still typed.
    if (p->petraxSale != b.shownSaleNumber().trimmed()) {
        p->EdPetraxPlaca->clear();
        p->EdPetraxHodometro->clear();
        p->petraxSale = b.shownSaleNumber().trimmed();
    }
    p->PnPagPetrax->show();
    showDayFields(*p, false);
    p->CkPagamentoDetalhado->setChecked(false);
    paymentPanel(b).ExecutarPagamentoNormal->setEnabled(true);
    db::Query& cf = block(b);
    if (!cf.isOpen() || cf.isEmpty())
        b.hub().sql().OpenQueryRetrying(cf, b.hub().ZivaraLocal, u"select * from cfbalcao"_s, true);
    const double shown = shell::ParseFloatText(b.displayedTotal());
    // A single edit covers all the fields up to the post below, so the row is saved once and not
    // with half of the slots reset.
    cf.edit();
    cf.fieldByName(u"Pagamento1"_s).setAsFloat(shown);
    // Slots 2 to 4 start without a form, as the block says: a form left in a
    // slot without an amount stops the card check of F2.
    for (int slot = 2; slot <= 4; ++slot) {
        cf.fieldByName(u"Pagamento"_s + QString::number(slot)).setAsFloat(0);
        cf.fieldByName(u"Forma"_s + QString::number(slot)).setAsString(QString());
        p->formaCombo(slot)->setCurrentIndex(-1);
    }
    // The first due dates start today, as at the counter: a form chosen and
    // paid at once has its date (left blank, a card was refused for it).
    proposeSlots(b);
    cf.fieldByName(u"Desconto"_s).setAsFloat(0);
    cf.post();
    // The exchange is added back because the amounts due subtract it again: 50 shown with an
    // exchange of 10 gives a sale total of 60, and 60 - 10 is the 50 to pay.
    b.setSaleTotal(shown + b.exchangeTotal());
    showTotal(b);
    p->noteAttached = true;
    showPaymentBlock(b);
    showPanel(b, paymentPanel(b).Valor1);
}

// Closes the panel without paying: the discount is dropped, the lines are released and the focus
// returns to the entry field. Escape and the Esc button both end here.
void SaidaFormaClick(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    // The flags go off first, so text changes made after this neither reach the stored note nor
    // start a discount calculation.
    p->noteAttached = false;
    p->percentageAttached = false;
    p->releasedPercent.reset();
    paymentPanel(b).PnForma->hide();
    p->PnPagPetrax->hide();
    if (b.hasSaleData()) {
        db::Query& cf = block(b);
        // A pending edit is cancelled before the table is updated directly; the reread afterwards
        // makes the block show the zero discount that was written behind its back.
        if (cf.state() == db::DatasetState::Edit || cf.state() == db::DatasetState::Insert)
            cf.cancel();
        b.hub().sql().ExecLocalSql(u"update cfbalcao set desconto=0"_s);
        b.hub().sql().OpenQueryRetrying(cf, b.hub().ZivaraLocal, u"select * from cfbalcao"_s, true);
    }
    freezeGrid(b, false);
    b.focusEntry();
    b.counterWindow().unsetCursor();
    // If the change is on show, its button gets the focus last, overriding the entry field, so
    // that Enter closes it.
    if (paymentPanel(b).PnTroco->isVisible())
        p->TrocoOk->setFocus(Qt::OtherFocusReason);
}

QString printerFormCode(shell::HubContext& hub, const QString& forma)
{
    return hub.sql().LookupFieldValue(u"formapag"_s, hub.ZivaraLocal, u"descricao"_s, forma, u"CodigoFormaPagamento"_s).trimmed();
}

// Gives the text of the refusal, or empty when the form may be used. Without a configured printer
// there is nothing to ask, and only an answer equal to false refuses the form.
QString formNotHeldRefusal(shell::HubContext& hub, const QString& code, const QString& forma)
{
    if (shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty() || fiscal::FormaPagamentoProgramada(hub, code) != false)
        return {};
    return u", a Forma de Pagamento ["_s + forma.trimmed()
           + u"] não está programada na Impressora Fiscal. Pague com outra forma ou programe-a na Impressora "_s
             u"pela Configuração !!!"_s;
}

// Warns about a form the fiscal printer does not hold and puts the focus back on the combo. The
// chosen form is not cleared and nothing is aborted, so the caller goes on with its next step.
void checkChosenForm(CounterContext& b, QComboBox* combo)
{
    const QString forma = combo->currentText().trimmed();
    if (forma.isEmpty())
        return;
    shell::HubContext& hub = b.hub();
    QString code = printerFormCode(hub, forma);
    // A form registered without a printer code is looked up in the printer by its own name.
    if (code.isEmpty())
        code = forma;
    const QString refusal = formNotHeldRefusal(hub, code, forma);
    if (refusal.isEmpty())
        return;
    ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + refusal, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    // OtherFocusReason tells the event filter that this is not the cashier moving, so the field
    // that loses the focus runs no checks and cannot raise a second message.
    combo->setFocus(Qt::OtherFocusReason);
}

// Starts the three slots afresh with today's date. Setting the text also clears the field's
// modified mark, and the emptied property forgets the last form, so the proposal for each slot can
// fill both count and date again.
void proposeSlots(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    const QString today = shell::FormatDateText(serverDate(b.hub()));
    for (QLineEdit* e : p->Contagem)
        e->setText(today);
    // Each slot's form proposes its instalments.
    for (int slot = 2; slot <= 4; ++slot) {
        p->formaCombo(slot)->setProperty("proposedForm", QVariant());
        ui::runGuarded([&] { proposeInstalments(b, slot, true); });
    }
}

// Fills in a slot's count and first due date from its form. formChosen is true when the form was
// picked or the panel opened, and then the count may be set; it is false when the cashier left the
// count field, and then only the date is worked out again.
void proposeInstalments(CounterContext& b, int slot, bool formChosen)
{
    PaymentPanel* p = PaymentPanel::of(b);
    QComboBox* combo = p->formaCombo(slot);
    const QString forma = combo->currentText().trimmed();
    if (forma.isEmpty())
        return;
    QLineEdit* count = p->Parcelas[size_t(slot - 2)];
    QLineEdit* first = p->Contagem[size_t(slot - 2)];
    shell::HubContext& hub = b.hub();
    const PaymentForm form = paymentForm(hub, forma);
    if (!form.found)
        return;
    // The form's count once, when it is chosen: the cashier's own count
    // typed after stays.
    if (formChosen) {
        // Passing over the combo again with the same form changes nothing; otherwise a count typed
        // by the cashier would be overwritten each time.
        if (combo->property("proposedForm").toString() == forma)
            return;
        combo->setProperty("proposedForm", forma);
        // A form without a count of its own leaves the field as it is.
        if (form.qtdediv > 0)
            count->setText(QString::number(form.qtdediv));
    }
    // The first due date, unless the cashier typed one.
    if (first->isModified())
        return;
    std::array<QString, 6> configured;
    for (int i = 0; i < 6; ++i)
        configured[size_t(i)] = shell::cfg::text(hub.settings, InstallmentDays[i]);
    // A blank, zero or unreadable count is treated as one instalment.
    const int n = std::max(1, count->text().trimmed().toInt());
    first->setText(shell::FormatDateText(proposedFirstDue(form, configured, n, serverDate(hub))));
}

void Forma2Saida(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    showDayFields(*p, dayFieldsApply(b));
}

// Each time cash gains the focus it is filled with the whole due, so an amount typed there earlier
// is replaced: 100 less a discount of 10 and no exchange gives 90. Fuel and counter sales are left
// alone, because their amounts were set when the panel was opened or at the counter.
void Valor1Enter(CounterContext& b)
{
    if (fuelScreen(b) || counterSale(block(b)))
        return;
    db::Query& cf = block(b);
    if (!cf.isOpen() || cf.isEmpty())
        return;
    cf.edit();
    cf.fieldByName(u"Pagamento1"_s)
        .setAsFloat(shell::TruncateToDecimals(b.saleTotal() - cf.fieldByName(u"Desconto"_s).asFloat()
                                              - b.exchangeTotal()));
    cf.post();
    // The text is written from the block after saving, so the field shows the stored value; it
    // must be set before selectAll, since setText drops the selection.
    paymentPanel(b).Valor1->setText(shell::FormatNumberText(cf.fieldByName(u"Pagamento1"_s).asFloat(), decimals(b.hub())));
    paymentPanel(b).Valor1->selectAll();
}

} // namespace pos::internal
