// The counter's preview of the payment: the panel PnPrevia opened by F5 in
// counter mode, its discount fields, the promotion switch, and the plan
// "&Fazer Prévia" writes into `pagartmp` and shows as text.
#include "pos/payment/previa.h"
#include "pos/api/typedkeys.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/api/instalmentplan.h"
#include "pos/api/previewdiscount.h"
#include "pos/common/counterstate.h"
#include "pos/items/exclusaoitem.h"
#include "pos/payment/pagamento.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>
#include "pos/common/counterhelpers.h"
#include "finance/api/creditrules.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

// ============================================================ the plan

std::vector<InstalmentRow> planPreview(const PreviewInput& in)
{
    // Everything comes from `in`, so the caller has to read the block, the widgets and the
    // settings beforehand. The amount due is net of the discount: goods of 100,00 with a discount
    // of 10,00 give a devido of 90,00, while the cash amount goes in as it was typed.
    PaymentComposition c{.hoje = in.workingDate,
                         .devido = in.totalProdutos - in.desconto,
                         .dinheiro = in.pagamento1,
                         .diasSlot2 = in.dayOffsets,
                         .roundedShares = true,
                         .changeSuffixWidth = 2};
    // Index 0 to 2 stands for payment slots 2 to 4; slot 1 is cash and travels in `dinheiro`.
    for (size_t i = 0; i < 3; ++i) {
        const PreviewSlot& s = in.paymentSlots[i];
        c.outras[i] = {.forma = s.forma, .valor = s.amount, .parcelas = s.count, .inicio = s.first, .dias = s.formDays};
    }
    // The settings' days of instalments 1 to 6; 30 a month where one is blank.
    for (size_t k = 0; k < 6; ++k)
        if (const QString days = in.parcelaDias[k].trimmed(); !days.isEmpty())
            c.offsets[k] = days.toInt();
    // valorReal is filled only when the row has a valid payment date; otherwise it stays empty,
    // which is not the same as an amount of zero. mid(1) drops the first character of the sufixo
    // and keeps the rest as the document.
    std::vector<InstalmentRow> rows;
    for (const PlanRow& p : paymentPlan(c))
        rows.push_back({.vencimento = p.vencimento,
                        .valorPrevisto = p.previsto,
                        .dataPagamento = p.pagamento,
                        .valorReal = p.pagamento.isValid() ? std::optional(p.real) : std::nullopt,
                        .forma = p.forma,
                        .documento = p.sufixo.mid(1),
                        .historico = u""_s});
    return rows;
}

// One text line per row, in the order of the rows: currency, amount, due date, document and form.
// An empty plan gives an empty list, and so an empty text in the panel.
QStringList previewPlanLines(const std::vector<InstalmentRow>& rows, const QString& currency, int decimals)
{
    QStringList lines;
    for (const InstalmentRow& r : rows)
        lines << currency + u" "_s + shell::FormatNumberText(r.valorPrevisto, decimals) + u" -  "_s
                     + shell::FormatDateText(r.vencimento) + u" - "_s + r.documento + u" - "_s + r.forma;
    return lines;
}

// ============================================================ the panel

namespace {

// Each call is an edit and post of its own, so the value is already posted when the caller goes on
// to showBlock. Don't call it between another edit and post of the same block, because its post
// would end that edit early.
void setBlock(CounterContext& b, const QString& field, double value)
{
    db::Query& cf = block(b);
    cf.edit();
    cf.fieldByName(field).setAsFloat(value);
    cf.post();
}

QLabel* display(QWidget* parent, const QString& name)
{
    QLabel* l = ui::label(parent, name, u"0,00"_s);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    l->setStyleSheet(u"background:black;color:#37e24d;font-size:18px;font-weight:bold;padding:2px 8px"_s);
    return l;
}

// A refusal: the message, the focus on the field, a quiet abort.
// A refusal that gives the focus back to the entry line.
[[noreturn]] void refuseToEntry(CounterContext& b, const QString& text)
{
    // quietAbort does not return, so the focus has to move before it. Callers rely on this and
    // write no return after a refusal.
    ui::ShowMessageBox(nick(b, text), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    b.focusEntry();
    ui::quietAbort();
}

// The amounts of the panel into the payment block.
void storePreviewAmount(CounterContext& b, QLineEdit* field)
{
    // eventFilter calls this with whichever line edit lost the focus, not just the discount and
    // the four amounts. Those five go along so that storePanelAmount can work with them; the
    // amounts must stay in slot order, 1 to 4.
    PreviewPanel* p = PreviewPanel::of(b);
    storePanelAmount(b, field, p->PreviaDescontoReal, {p->PreviaValor1, p->PreviaValor2, p->PreviaValor3, p->PreviaValor4});
}

// A button clicked through its Alt shortcut can leave the focus in the field being typed in, so no
// FocusOut has stored that amount yet. Storing all five fields here brings the block up to date
// before SigaPreviaClick reads it.
void storeAll(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    storePreviewAmount(b, p->PreviaDescontoReal);
    for (int slot = 1; slot <= 4; ++slot)
        storePreviewAmount(b, p->valor(slot));
}

// The payment block shown in the amount fields.
void showBlock(CounterContext& b)
{
    // The block is the master copy and the fields are a formatted view of it. Text typed but not
    // yet stored is lost here, so storePreviewAmount has to run first, as eventFilter does.
    PreviewPanel* p = PreviewPanel::of(b);
    const int places = decimals(b.hub());
    for (int slot = 1; slot <= 4; ++slot)
        p->valor(slot)->setText(
            shell::FormatNumberText(blockValue(b, u"Pagamento"_s + QString::number(slot)), places));
    p->PreviaDescontoReal->setText(shell::FormatNumberText(blockValue(b, u"Desconto"_s), places));
}

// Without a payment panel there is nobody to ask, and the result is false, which
// previewDiscountRules turns into a refused release.
bool authorizeDiscount(CounterContext& b, const QString& log, double percent)
{
    PaymentPanel* payment = PaymentPanel::of(b);
    return payment && payment->authorize(u"Liberação de Desconto"_s, u"CaixaDesconto"_s, log, false, percent);
}

DaysFields dayFields(PreviewPanel& p) { return {p.Pb, p.LbPb}; }

} // namespace

// The counter window is the QObject parent and deletes this object along with itself. The object
// name set below is the same text that made and of look up, so the two must change together.
PreviewPanel::PreviewPanel(CounterContext& c) : QObject(&c.counterWindow()), counter(c)
{
    setObjectName(u"PreviewPanel"_s);
    build();
}

PreviewPanel* PreviewPanel::made(const CounterContext& c)
{
    return static_cast<PreviewPanel*>(paymentObject(c, u"PreviewPanel"_s, false));
}

// Differs from made only in the last flag. previewPanel and the handlers in this file use the
// result without a null check, so they count on getting an object back.
PreviewPanel* PreviewPanel::of(const CounterContext& c)
{
    return static_cast<PreviewPanel*>(paymentObject(c, u"PreviewPanel"_s, true));
}

PreviewPanel& previewPanel(const CounterContext& counter) { return *PreviewPanel::of(counter); }

// The list starts at slot 2 because the cash row has no combo box. Only slots 2 to 4 may be asked
// for, whereas valor also takes slot 1.
QComboBox* PreviewPanel::forma(int slot) const
{
    return slotWidget(slot, 2, {PreviaForma2, PreviaForma3, PreviaForma4});
}

QLineEdit* PreviewPanel::valor(int slot) const
{
    return slotWidget(slot, 1, {PreviaValor1, PreviaValor2, PreviaValor3, PreviaValor4});
}

// This list does three jobs: build installs the event filter on its widgets and chains the Tab key
// through them, and Enter walks along it. A field left out would not store its amount on leaving,
// nor react to Esc or Enter. Within a slot the amount comes before the form, which
// PreviaForma2Exit needs.
QList<QWidget*> PreviewPanel::tabOrder() const
{
    QList<QWidget*> order{NumeroBalcao, PreviaDescontoReal, PreviaDescontoPercentual, PreviaValor1};
    for (int slot = 2; slot <= 4; ++slot)
        order << valor(slot) << forma(slot) << PreviaQ[slot - 2] << PreviaData[slot - 2];
    order << PreviaBanco << PreviaAgencia << PreviaCheque << PreviaCartao;
    for (QLineEdit* e : Pb)
        order << e;
    order << PreviaObserva << EdObsBalcao << SigaPrevia << EnviarCaixa << BtOrcamento;
    return order;
}

void PreviewPanel::build()
{
    CounterContext& b = counter;
    PnPrevia = b.makeLoosePanel(u"PnPrevia"_s, u"Prévia do Pagamento"_s);
    QFrame* pn = PnPrevia;
    // makeSlotFields supplies the combos of slots 2 to 4 but the amounts of slots 1 to 3 only;
    // PreviaValor4 is made further down. forma and valor return these members, so they must be
    // assigned before the slot loop and tabOrder use them.
    const SlotFields made = makeSlotFields(b, pn, u"Previa"_s);
    std::tie(PreviaForma2, PreviaForma3, PreviaForma4) = std::tuple_cat(made.formas);
    std::tie(PreviaValor1, PreviaValor2, PreviaValor3) = std::tuple_cat(made.valores);
    DescontoEspecial = ui::button(pn, u"DescontoEspecial"_s, u"Desconto Especial"_s, Qt::NoFocus);
    LbObsBalcao = ui::label(pn, u"LbObsBalcao"_s, u"Observação:"_s);
    EdObsBalcao = ui::edit(pn, u"EdObsBalcao"_s);
    DescontoBalcaoConcedido = ui::label(pn, u"DescontoBalcaoConcedido"_s, QString());
    auto* box = qobject_cast<QVBoxLayout*>(pn->layout());
    box->setSpacing(4);

    auto* top = new QHBoxLayout;
    PreviaSaida = ui::button(pn, u"PreviaSaida"_s, u"Esc"_s, Qt::NoFocus);
    DescontoEspecial->setText(u"&Desconto"_s);
    PreviaTotal = display(pn, u"PreviaTotal"_s);
    PreviaLiquido = display(pn, u"PreviaLiquido"_s);
    top->addWidget(PreviaSaida);
    top->addWidget(DescontoEspecial);
    top->addStretch(1);
    top->addWidget(panelCaption(pn, u"Total"_s));
    top->addWidget(PreviaTotal);
    top->addWidget(panelCaption(pn, u"Líquido"_s));
    top->addWidget(PreviaLiquido);
    box->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    NumeroBalcao = ui::edit(pn, u"NumeroBalcao"_s, 120);
    // No validator, so letters may be typed as well as digits.
    NumeroBalcao->setValidator(nullptr);
    // setText moves the cursor to the end, so the position is saved and put back; otherwise typing
    // in the middle of the text would jump. setText does not emit textEdited, so this handler does
    // not call itself.
    connect(NumeroBalcao, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = NumeroBalcao->cursorPosition();
        NumeroBalcao->setText(text.toUpper());
        NumeroBalcao->setCursorPosition(at);
    });
    PreviaDescontoReal = ui::edit(pn, u"PreviaDescontoReal"_s, 110);
    PreviaDescontoPercentual = ui::edit(pn, u"PreviaDescontoPercentual"_s, 80);
    // previewDiscountRules parses this label as the discount already granted, so it starts as a
    // number rather than as the empty text it was made with.
    DescontoBalcaoConcedido->setText(u"0,00"_s);
    grid->addWidget(panelCaption(pn, u"Número"_s), 0, 0);
    grid->addWidget(NumeroBalcao, 0, 1);
    addDiscountRow(*grid, 1, pn, PreviaDescontoReal, PreviaDescontoPercentual, DescontoBalcaoConcedido);
    grid->addWidget(panelCaption(pn, u"Forma de Pagamento"_s), 2, 0);
    grid->addWidget(panelCaption(pn, u"Valor"_s), 2, 1);
    grid->addWidget(panelCaption(pn, u"Parcelas"_s), 2, 2);
    grid->addWidget(panelCaption(pn, u"Data Inicial"_s), 2, 3);
    PreviaForma1 = addCashRow(*grid, 3, pn, u"PreviaForma1"_s, PreviaValor1);
    // Has to exist before the loop, which asks valor(4) for it.
    PreviaValor4 = ui::edit(pn, u"PreviaValor4"_s);
    // Rows 2 and 3 of the grid hold the captions and the cash line, so slot 2 lands in row 4 and
    // slot 4 in row 6. The date and count arrays start at slot 2, hence the index slot - 2.
    for (int slot = 2; slot <= 4; ++slot) {
        const SlotRow row = addSlotRow(*grid, slot + 2, slot, forma(slot), valor(slot),
                                       {u"PreviaData"_s, u"99/99/9999;_"_s, 3}, {u"PreviaQ"_s, 2});
        PreviaData[size_t(slot - 2)] = row.date;
        PreviaQ[size_t(slot - 2)] = row.count;
    }
    alignAmounts({PreviaValor1, PreviaValor2, PreviaValor3, PreviaValor4},
                 {PreviaDescontoReal, PreviaDescontoPercentual});
    box->addLayout(grid);

    auto* cheque = new QGridLayout;
    const ChequeFields fields =
        addChequeFields(*cheque, pn, {u"PreviaBanco"_s, u"PreviaAgencia"_s, u"PreviaCheque"_s, u"PreviaCartao"_s});
    PreviaBanco = fields.banco;
    PreviaAgencia = fields.agencia;
    PreviaCheque = fields.cheque;
    PreviaCartao = fields.cartao;
    box->addLayout(cheque);

    auto* days = new QHBoxLayout;
    for (int i = 0; i < 10; ++i) {
        LbPb[i] = ui::label(pn, u"LbPb"_s + QString::number(i + 1), u"P"_s + QString::number(i + 1));
        Pb[i] = ui::edit(pn, u"Pb"_s + QString::number(i + 1), 38);
        days->addWidget(LbPb[i]);
        days->addWidget(Pb[i]);
    }
    days->addStretch(1);
    box->addLayout(days);
    // The day fields start hidden; PreviaForma2Exit shows them when the form of slot 2 calls for
    // days.
    showDays(dayFields(*this), false, true);

    auto* notes = new QGridLayout;
    PreviaObserva = ui::edit(pn, u"PreviaObserva"_s);
    LbObsBalcao->setText(u"Observação Bobina:"_s);
    notes->addWidget(panelCaption(pn, u"Observações para Caixa"_s), 0, 0);
    notes->addWidget(PreviaObserva, 0, 1);
    notes->addWidget(LbObsBalcao, 1, 0);
    notes->addWidget(EdObsBalcao, 1, 1);
    box->addLayout(notes);

    PreviaPagamento = new QPlainTextEdit(pn);
    PreviaPagamento->setObjectName(u"PreviaPagamento"_s);
    PreviaPagamento->setReadOnly(true);
    PreviaPagamento->setFocusPolicy(Qt::NoFocus);
    PreviaPagamento->setFixedHeight(90);
    box->addWidget(PreviaPagamento);

    auto* keys = new QHBoxLayout;
    SigaPrevia = ui::button(pn, u"SigaPrevia"_s, u"&Fazer Prévia"_s, Qt::StrongFocus);
    EnviarCaixa = ui::button(pn, u"EnviarCaixa"_s, u"&Enviar Caixa"_s, Qt::StrongFocus);
    BtOrcamento = ui::button(pn, u"BtOrcamento"_s, u"&Gerar Orçamento"_s, Qt::StrongFocus);
    // EnviarCaixa is enabled only at the end of SigaPreviaClick. Entering a field, reopening the
    // panel or leaving it disables the button again, so a plan cannot be sent after its inputs may
    // have changed.
    EnviarCaixa->setEnabled(false);
    keys->addWidget(SigaPrevia);
    keys->addWidget(EnviarCaixa);
    keys->addWidget(BtOrcamento);
    box->addLayout(keys);

    QWidget* previous = nullptr;
    for (QWidget* w : tabOrder()) {
        w->installEventFilter(this);
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // The handlers may leave through quietAbort, so each one is wrapped in ui::guarded and does
    // not run bare from the Qt signal.
    connect(PreviaSaida, &QPushButton::clicked, this, ui::guarded([this] { PreviaSaidaClick(counter); }));
    connect(SigaPrevia, &QPushButton::clicked, this, ui::guarded([this] { SigaPreviaClick(counter); }));
    connect(DescontoEspecial, &QPushButton::clicked, this, ui::guarded([this] { DescontoEspecialClick(counter); }));
    connect(BtOrcamento, &QPushButton::clicked, this, ui::guarded([this] { paymentActions(counter).quote(counter, true); }));
    connect(EnviarCaixa, &QPushButton::clicked, this, ui::guarded([this] { paymentActions(counter).sendToTill(counter); }));
    // The payment panel's own budget key.
    connect(paymentPanel(b).BtEmitirOrcamento, &QPushButton::clicked, this, ui::guarded([this] { paymentActions(counter).quote(counter, false); }));
    // Typing an amount makes the old percentage meaningless, so it goes back to zero. textEdited
    // fires for the user's typing only; the setText in showBlock does not trigger it, and a
    // percentage just taken survives the refresh.
    connect(PreviaDescontoReal, &QLineEdit::textEdited, this, [this] {
        PreviaDescontoPercentual->setText(u"0,00"_s);
    });
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    CounterContext& b = counter;
    auto* w = qobject_cast<QWidget*>(watched);
    // While the panel is hidden its widgets get no special treatment. PreviaSaidaClick depends on
    // this to leave a field without storing or checking it.
    if (!w || !PnPrevia->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Buttons leave before the line that disables EnviarCaixa. Without this exit, the focus
        // SigaPreviaClick gives to EnviarCaixa would switch the button off at once, and so would
        // tabbing between the buttons.
        if (qobject_cast<QPushButton*>(w))
            return false;
        EnviarCaixa->setEnabled(false);
        if (w == PreviaValor1)
            ui::runGuarded([&] { PreviaValor1Enter(b); });
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        return false;
    }
    case QEvent::FocusOut: {
        // Switching to another window or opening a combo's list takes the focus away but does not
        // mean the user has finished with the field, so nothing is stored or checked.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(w))
            ui::runGuarded([&] {
                // Storing comes first because the exit handlers below read the block, not the
                // text. The amount fields are then rewritten from the block, which puts what was
                // typed into the usual number format; the other fields keep their text.
                storePreviewAmount(b, line);
                if (line == PreviaDescontoReal || line == valor(1) || line == valor(2) || line == valor(3)
                    || line == valor(4))
                    showBlock(b);
            });
        // The focus a refusal puts back runs no checks of the field it leaves.
        if (reason == Qt::OtherFocusReason)
            return false;
        // Reached only when the user moves on, for instance by Tab or the mouse. A focus set by
        // code with OtherFocusReason has stored the amount above but skips these handlers.
        if (w == PreviaDescontoPercentual)
            ui::runGuarded([&] { PreviaDescontoPercentualExit(b); });
        else if (w == PreviaDescontoReal)
            ui::runGuarded([&] { PreviaDescontoRealExit(b); });
        else if (w == PreviaForma2)
            ui::runGuarded([&] { PreviaForma2Exit(b); });
        else if (w == NumeroBalcao)
            ui::runGuarded([&] { paymentActions(b).noteNumberLeft(b); });
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys handled here count as activity too, so the idle timer restarts before any of them
        // is consumed.
        b.hub().clock().restartIdleTimer();
        // Ctrl and Alt combinations pass through to the button shortcuts, such as Alt+F for
        // SigaPrevia. Keypad keys carry a different modifier and still reach the switch, so the
        // keypad's Enter works.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (k->key()) {
        case Qt::Key_Escape:
            ui::runGuarded([&] { PreviaSaidaClick(b); });
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter presses the focused button instead of moving on. On a disabled button the key
            // is swallowed and nothing happens.
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                if (button->isEnabled())
                    button->click();
                return true;
            }
            focusNextShown(tabOrder(), w, PnPrevia);
            return true;
        }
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

// ============================================================ opening and leaving

void PreviaClick(CounterContext& b)
{
    // Without sale data the key does nothing, and the panel and the block stay as they were.
    if (!b.hasSaleData())
        return;
    PreviewPanel* p = PreviewPanel::of(b);
    shell::HubContext& hub = b.hub();
    // 1.
    if (b.saleItems().isOpen())
        b.saleItems().post();
    // Sale lines still being edited were posted just above, so the recount includes them. The zero
    // check and the amounts below all depend on these fresh totals.
    b.recountTotals();
    for (QLineEdit* e : p->PreviaQ)
        e->setText(u"1"_s);
    for (QLineEdit* e : {p->PreviaBanco, p->PreviaAgencia, p->PreviaCheque, p->PreviaCartao})
        e->clear();
    // 2.
    if (b.displayedTotal() == u"0,00"_s)
        refuseToEntry(b, u", O Total a Pagar está Zerado!!!  Verifique Por Favor."_s);
    // 3.
    if (shell::cfg::isOn(hub, shell::cfg::networkOption::vendapedirsenhalucroabaixo))
        finance::CreditRules(hub).ChecaLucroVenda(b.customerName().trimmed(), u"itbalcao"_s,
                                            shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao));
    // 4.
    db::Query& cf = block(b);
    // The refusals above come first, so a sale that is turned away leaves the block alone. From
    // here the whole sale starts out as cash: a total of 150,00 gives Pagamento1 = 150,00, with
    // the other three slots and the discount at 0.
    openPaymentBlock(b);
    cf.edit();
    cf.fieldByName(u"Pagamento1"_s).setAsFloat(b.saleTotal());
    for (const QString& f : {u"Pagamento2"_s, u"Pagamento3"_s, u"Pagamento4"_s, u"Desconto"_s})
        cf.fieldByName(f).setAsFloat(0);
    cf.post();
    // 5.
    if (const std::optional<QString> reference = deliveryReference(b)) {
        QLineEdit* note = previewPanel(b).EdObsBalcao;
        note->setText(note->text().trimmed().isEmpty() ? *reference : note->text() + u" "_s + *reference);
    }
    // 6.
    const QString today = shell::FormatDateText(serverDate(hub));
    for (QLineEdit* e : p->PreviaData)
        e->setText(today);
    p->PreviaDescontoPercentual->setText(u"0,00"_s);
    p->PreviaTotal->setText(b.displayedTotal());
    p->PreviaLiquido->setText(b.displayedTotal());
    // 7.
    for (int slot = 2; slot <= 4; ++slot)
        p->forma(slot)->setCurrentIndex(p->forma(slot)->findText(configgrl(b, u"CaixaForma"_s + QString::number(slot))));
    // 8.
    p->PreviaPagamento->clear();
    // The settings' days fill P1 to P6. A blank setting is stored as null rather than 0, which
    // keeps "no days configured" apart from "due on the same day".
    cf.edit();
    for (int i = 1; i <= 6; ++i) {
        const QString days = shell::cfg::text(hub.settings, InstallmentDays[i - 1]).trimmed();
        if (days.isEmpty())
            cf.fieldByName(u"P"_s + QString::number(i)).setNull();
        else
            cf.fieldByName(u"P"_s + QString::number(i)).setAsInteger(days.toInt());
    }
    cf.fieldByName(u"Observacoes"_s).setAsString(QString());
    cf.post();
    p->PreviaObserva->clear();
    p->NumeroBalcao->clear();
    showDays(dayFields(*p), false, true);
    p->EnviarCaixa->setEnabled(false);
    // Only now do the amount fields take the values posted above. Until this call they still show
    // the previous preview.
    showBlock(b);
    // 9.
    previewPanel(b).PnPrevia->adjustSize();
    shell::ShowCenteredPanel(previewPanel(b).PnPrevia, p->NumeroBalcao, b.counterWindow().width(), b.counterWindow().height(), true);
    previewPanel(b).PnPrevia->raise();
    p->NumeroBalcao->setFocus(Qt::OtherFocusReason);
}

void PreviaSaidaClick(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    // Hiding comes before moving the focus. eventFilter ignores a hidden panel, so leaving neither
    // stores nor checks the field being typed in. The payment block is not undone here; the next
    // PreviaClick resets it.
    previewPanel(b).PnPrevia->hide();
    p->EnviarCaixa->setEnabled(false);
    focusEntry(b);
}

// ============================================================ field handlers

void PreviaValor1Enter(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    p->EnviarCaixa->setEnabled(false);
    // Entering the cash field recalculates it each time and replaces what was there. A sale of
    // 200,00 with a discount of 20,00 and an exchange of 30,00 gives 150,00. The amounts of slots
    // 2 to 4 are not subtracted, so the user lowers the cash by hand when splitting the payment.
    setBlock(b, u"Pagamento1"_s,
             shell::RoundToDecimals(b.saleTotal() - blockValue(b, u"Desconto"_s) - b.exchangeTotal()));
    showBlock(b);
    previewPanel(b).PreviaValor1->selectAll();
}

void PreviaForma2Exit(CounterContext& b)
{
    // Only slot 2 decides whether the day fields are shown. Its amount is read from the block,
    // where leaving PreviaValor2 has already stored it, since that field comes before the combo in
    // the tab order.
    PreviewPanel* p = PreviewPanel::of(b);
    const QString forma = previewPanel(b).PreviaForma2->currentText();
    showDays(dayFields(*p), takesDays(b.settings().FormaPagamentoDias, forma, blockValue(b, u"Pagamento2"_s)), true);
}

namespace {

// The shop's preview discount: the maximum of its settings, a dialog's
// release logged with what was offered, a refusal emptying the plan.
PreviewDiscountRules previewDiscountRules(CounterContext& b, const QString& offered)
{
    // The current discount is handed over as a callback, not as a number, because store can change
    // the block while the rules are being applied and a value read at the start would go stale.
    // `offered` serves only the log text, which is put together when a release is actually asked
    // for.
    PreviewPanel* p = PreviewPanel::of(b);
    shell::HubContext& hub = b.hub();
    return {.maximum = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::DescontoMaximo)),
            .granted = shell::ParseFloatText(p->DescontoBalcaoConcedido->text()),
            .discount = [&b] { return blockValue(b, u"Desconto"_s); },
            .store =
                [&b](double value) {
                    // Posting to the block comes first, since showBlock fills the fields from it.
                    setBlock(b, u"Desconto"_s, value);
                    showBlock(b);
                },
            .release =
                [&b, p, offered](double percent) {
                    const QString log = u"Desconto no Total Balcão superior ao Configurado o Cliente(a) "_s
                                        + b.customerName().trimmed() + u" Desconto de "_s + offered
                                        + u" sobre Total Venda:"_s + p->PreviaTotal->text();
                    return authorizeDiscount(b, log, percent) ? PreviewDiscountRelease::Granted
                                                              : PreviewDiscountRelease::Refused;
                },
            .percentText = [&b](double percent) { return percentText(b, shell::RoundByPrecision(3, percent)); },
            .nick = [&b](const QString& text) { return nick(b, text); },
            .refusedRelease = [p] { p->PreviaPagamento->clear(); },
            .afterRelease = p->PreviaValor1,
            .refusalColour = ui::clRed,
            .decimals = decimals(hub)};
}

PreviewDiscountFields previewDiscountFields(PreviewPanel* p)
{
    // The order is amount, percentage, total, net. The members are filled by position, and two
    // neighbours of the same type could be swapped without the compiler noticing.
    return {p->PreviaDescontoReal, p->PreviaDescontoPercentual, p->PreviaTotal, p->PreviaLiquido};
}

} // namespace

void PreviaDescontoPercentualExit(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    // This text is for the release log only; the fields themselves go to
    // takePreviewDiscountPercent. Parsing and formatting it again makes "5" and "5,0" read alike
    // in the log.
    const QString typed = percentText(b, shell::ParseFloatText(p->PreviaDescontoPercentual->text()));
    takePreviewDiscountPercent(previewDiscountFields(p), previewDiscountRules(b, typed + u"%"_s));
}

void PreviaDescontoRealExit(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    shell::HubContext& hub = b.hub();
    // The amount is read from the block, which eventFilter has updated from the field just before
    // calling this handler.
    const QString offered = shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + u" "_s
                            + shell::FormatNumberText(blockValue(b, u"Desconto"_s), decimals(hub));
    takePreviewDiscountAmount(previewDiscountFields(p), previewDiscountRules(b, offered));
}

void DescontoEspecialClick(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    // The button's caption doubles as the state of the switch: build starts it as "&Desconto", and
    // SigaPreviaClick tests for "&Acrescimo". Changing either text means changing it in every
    // place that compares it.
    switchPromotionPrices(p->DescontoEspecial, p->PreviaTotal, p->PreviaLiquido,
                          {.reprice = [&b](bool toPromotion) { return applyPromotionPrices(b, toPromotion); },
                           .displayedTotal = [&b] { return b.displayedTotal(); },
                           .discount = [&b] { return blockValue(b, u"Desconto"_s); },
                           .cashTakesTheTotal = [&b] {
                               // New prices change the sale total, so the cash amount is set again
                               // from it; otherwise the block would keep the total of the old
                               // prices. The total is read when the callback runs, not when it is
                               // created.
                               setBlock(b, u"Pagamento1"_s, b.saleTotal());
                               showBlock(b);
                           },
                           .decimals = decimals(b.hub())});
}

// ============================================================ "&Fazer Prévia"

void SigaPreviaClick(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    shell::HubContext& hub = b.hub();
    const CounterSettings& config = b.settings();
    // Read once, so that the date checks and the plan work with the same day even if midnight
    // passes in between.
    const QDate today = serverDate(hub);
    // The checks below read amounts from the block, so the fields have to be stored before the
    // first of them. A check that refuses leaves this function before the plan is written, and
    // `pagartmp` then keeps its former rows.
    storeAll(b);
    const QString formas[4] = {p->PreviaForma1->text(), previewPanel(b).PreviaForma2->currentText(), previewPanel(b).PreviaForma3->currentText(),
                               previewPanel(b).PreviaForma4->currentText()};

    // 1. A private customer's forms wait for a release.
    PaymentReleaseFlags& release = paymentReleaseFlags();
    if (!config.FormaPagamentoPessoaFisica.isEmpty() && !release.PagamentoPessoaFisicaLiberado
        && release.ClientePessoaFisica) {
        // All four forms are looked at, even those of slots without an amount. Opening the release
        // panel ends this run without a plan; once the release flag is set, another click gets
        // past this step.
        for (const QString& f : formas)
            if (!f.isEmpty() && config.FormaPagamentoPessoaFisica.contains(f)) {
                openReleasePanel(b, QString::fromUtf16(kLiberarPessoaFisica));
                ui::quietAbort();
            }
    }
    // 2. The day offsets.
    std::vector<int> offsets;
    if (const QString refusal = readDays(p->Pb, offsets); !refusal.isEmpty())
        refuse(b, refusal, p->Pb[0]);
    // 3. The first dates: none before today, and a slot that pays has a real one.
    std::array<QDate, 3> first;
    // A slot without an amount may hold an unreadable date, and its entry in `first` then stays an
    // invalid QDate. A readable date before today is refused even for such a slot, while today
    // itself passes.
    for (int slot = 2; slot <= 4; ++slot) {
        QLineEdit* field = p->PreviaData[slot - 2];
        QDate d;
        if (!shell::TryTextToDate(field->text().trimmed(), d)) {
            if (amountUsed(blockValue(b, u"Pagamento"_s + QString::number(slot))))
                refuse(b, u", A data Inicial para Contagem de Pré-Datado não é uma data válida."_s, field);
            continue;
        }
        if (d < today)
            refuse(b, u", A data Inicial para Contagem de Pré-Datado não pode ser Menor que a data de Hoje."_s, field);
        first[slot - 2] = d;
    }
    // 4. The counts.
    std::array<int, 3> counts{};
    // toInt gives 0 for empty or non-numeric text, so the test for less than 1 catches those too.
    // Slots without an amount are checked as well; they pass because PreviaClick sets each count
    // to 1.
    for (int slot = 2; slot <= 4; ++slot) {
        QLineEdit* field = p->PreviaQ[slot - 2];
        const int n = field->text().trimmed().toInt();
        if (n < 1)
            refuse(b, u", A Quantidade de Parcelas tem que ser no mínimo = 1 ."_s, field);
        if (const QString refusal = instalmentCountRefusal(field->text()); !refusal.isEmpty())
            refuse(b, refusal, field);
        counts[slot - 2] = n;
    }
    // 5.
    db::Query& cf = block(b);
    cf.edit();
    cf.post();
    const double desconto = blockValue(b, u"Desconto"_s);
    // Index slot - 1, cash first. The discount counts as paid in the sum check below: a sale of
    // 100,00 passes with 50,00 + 30,00 + 10,00 + 0 and a discount of 10,00. With an exchange in
    // the sale that check is skipped.
    double pagamentos[4];
    for (int slot = 1; slot <= 4; ++slot)
        pagamentos[slot - 1] = blockValue(b, u"Pagamento"_s + QString::number(slot));
    // 6.
    if (b.exchangeTotal() == 0
        && cutAmount(b.saleTotal()) > cutAmount(pagamentos[0] + pagamentos[1] + pagamentos[2] + pagamentos[3] + desconto))
        refuse(b, u", A Soma dos valores Pagos pelo Cliente tem que ser igual ou maior que o valor da Conta, por favor verifique !!!"_s,
               previewPanel(b).PreviaValor1);
    // 7.
    auto linesPriced = [&](const QString& condition) {
        // Asks only whether one such line exists, hence the limit of 1. A query that cannot be
        // opened gives false, the same answer as finding no line. The condition is pasted into the
        // SQL as it stands, so pass fixed text only, as both callers do.
        db::Query q;
        return hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, u"select recno from itbalcao where "_s + condition + u" limit 1"_s,
                                           false)
               && !q.isEmpty();
    };
    if (desconto > 0 && config.PromocaoDesconto && linesPriced(u"TipoPreco in ('P','R')"_s))
        refuse(b, u", não é permitido dar desconto, pois existem Produtos com valor de Revenda ou de Promoção !!!"_s,
               p->PreviaDescontoReal, u"Alerta"_s, u"ERRO"_s);
    // 8. Every slot that pays names its form; what the sale puts on credit
    // is checked all together.
    std::vector<CreditSlot> credit;
    for (int slot = 2; slot <= 4; ++slot) {
        if (!amountUsed(pagamentos[slot - 1]))
            continue;
        // A combo can be blank here without the user having touched it: PreviaClick selects the
        // configured form with findText, which gives -1, no selection, when the list does not
        // contain it.
        QComboBox* combo = p->forma(slot);
        if (combo->currentText().trimmed().isEmpty())
            refuse(b, u", Informe qual a forma de pagamento "_s + QString::number(slot) + u"."_s, combo);
        credit.push_back({.combo = combo, .forma = combo->currentText(), .amount = pagamentos[slot - 1],
                          .start = first[size_t(slot - 2)], .parcelas = counts[size_t(slot - 2)]});
    }
    // Runs once, after the loop, so that the slots are judged as one list; the list is empty when
    // only cash pays. It comes before the checks of each single form.
    LiberaCredito(b, credit);
    for (int slot = 2; slot <= 4; ++slot) {
        if (!amountUsed(pagamentos[slot - 1]))
            continue;
        QComboBox* combo = p->forma(slot);
        const QString f = combo->currentText();
        PermiteForma(b, f);
        // The form is looked up with its parentheses, so "CHEQUE" does not match an entry such as
        // "(CHEQUE PRE)". The price query stands last in the condition, so the database is asked
        // only when the settings and the button's caption have not already decided.
        if (config.PagamentoDesconto && config.FormasComDias.contains(u"("_s + f + u")"_s)
            && (previewPanel(b).DescontoEspecial->text() == u"&Acrescimo"_s || linesPriced(u"TipoPreco='P'"_s)))
            refuse(b, u", Não é possível efetivar Pagamento com Preços de Promoção Para Formas de Pagamento Pré-Datada que não seja Cartão de Crédito !!!"_s,
                   combo);
    }

    // The plan.
    PreviewInput in;
    in.workingDate = today;
    in.pagamento1 = pagamentos[0];
    in.desconto = desconto;
    in.totalProdutos = b.saleTotal();
    in.dayOffsets = offsets;
    for (int slot = 2; slot <= 4; ++slot) {
        PreviewSlot& s = in.paymentSlots[slot - 2];
        s.forma = formas[slot - 1];
        s.amount = pagamentos[slot - 1];
        s.count = counts[slot - 2];
        s.first = first[slot - 2];
        // The form's own days are looked up only for a slot that pays; other slots keep the
        // default and cost no lookup.
        if (amountUsed(s.amount) && !s.forma.trimmed().isEmpty())
            s.formDays = paymentForm(hub, s.forma).dias;
    }
    // Passed on as raw text, blanks included, because planPreview treats a blank as "keep the
    // default interval".
    for (int i = 0; i < 6; ++i)
        in.parcelaDias[i] = shell::cfg::text(hub.settings, InstallmentDays[i]);
    // Cash needs permission like the other forms, but only when some is being paid. This is the
    // last check before the plan is worked out and written.
    if (amountUsed(in.pagamento1))
        PermiteForma(b, u"DINHEIRO"_s);
    const std::vector<InstalmentRow> rows = planPreview(in);

    // The table and the text below come from the same rows, so what the panel shows matches what
    // was written.
    writeInstalmentTable(b, rows);
    // 4. The text.
    p->PreviaPagamento->setPlainText(
        previewPlanLines(rows, shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda), decimals(hub)).join(u'\n'));
    // 5.
    if (config.enviarcaixa) {
        // With this setting on, EnviarCaixa stays disabled and the budget button is the next step.
        p->BtOrcamento->setFocus(Qt::OtherFocusReason);
    } else {
        // Enabled before it gets the focus, because Qt gives no focus to a disabled widget.
        p->EnviarCaixa->setEnabled(true);
        p->EnviarCaixa->setFocus(Qt::OtherFocusReason);
    }
}

// ============================================================ the payment panel's preview

void SigaPreviaCaixaClick(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    shell::HubContext& hub = b.hub();
    // 1. 2.
    p->PnFormaBalcao->setText(u"Prévia do Pagamento"_s);
    // Has to run before the loop below, which builds its text from the rows of PagarTmp and
    // computes no plan of its own.
    PagarAVistaClick(b, true);
    // 3.
    p->PnMemoBalcao->clear();
    db::Query& table = b.workDataset(u"PagarTmp"_s);
    QStringList lines;
    // The cursor may stand anywhere after the payment step, so the loop starts by going back to
    // the first row.
    for (table.first(); !table.eof(); table.next()) {
        const QString forma = table.fieldByName(u"FormaPagamento"_s).asString();
        // The administration fee goes into the displayed amount only; ValorPrevisto in the table
        // is not changed. The text can therefore show more than the table holds, unlike the text
        // of SigaPreviaClick, which shows the planned value as it is.
        const double due = hub.prices().AddAdministrationFee(forma, u"local"_s, table.fieldByName(u"ValorPrevisto"_s).asFloat());
        lines << shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda) + u" "_s + shell::FormatNumberText(due, decimals(hub)) + u" -  "_s
                     + shell::FormatDateText(table.fieldByName(u"DataVencimento"_s).asDate()) + u" "_s
                     + table.fieldByName(u"Documento"_s).asString() + u" - "_s + forma;
    }
    p->PnMemoBalcao->setPlainText(lines.join(u'\n'));
    // Closed only once the text is complete, since the loop reads its fields straight from the
    // open dataset.
    table.close();
}

} // namespace pos::internal
