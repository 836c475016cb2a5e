// The rental counter's keys, the utilities panel, the payment slots,
// leaving and closing.
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/api/panel.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "pos/api/linedeletion.h"
#include "pos/api/branchexchange.h"
#include "pos/api/typedkeys.h"
#include "pos/api/countercontext.h"
#include "pos/api/exchangequestion.h"
#include "pos/api/saleround.h"
#include "pos/pos_api.h"
#include "pos/api/paymentrules.h"
#include "shell/cfg.h"
#include <QComboBox>
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "tef/tef_api.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnfaces.h"
#include "videorental/cnpagamento.h"
#include "videorental/counterport.h"
#include "shell/menu/screenkeys.h"
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace videorental::internal {

// Asks the local sale table for a single row, so the cost stays the same however long the sale is.
// An open that answers false counts as no items, just like an empty table.
bool RentalCounterPort::saleHasItems()
{
    db::Query lines;
    return hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraLocal, u"select recno from itbalcao limit 1"_s, false)
           && !lines.isEmpty();
}

void RentalCounterPort::LimparDados() { counter_.LimparDados(); }

// Rentals (table "os") are deleted here; any other table, or a counter without its data module,
// goes to the panel's default. When placa begins with the customer-return kind, the return is
// deleted first, and a failure there stops the method with the rental still in place. With any
// other placa that step is skipped.
bool RentalCounterPort::ExcluirVenda(const QString& table, const QString& company, const QString& number,
                                     const QString& placa)
{
    TCnDb* d = counter_.CnDb();
    if (!d || table != u"os"_s)
        return fiscal::PanelDefaults::ExcluirVenda(table, company, number, placa);
    // The rental goes with its cash-book, fiscal cash and ledger rows in one
    // write, after the return it made.
    if (placa.startsWith(data::kind::CustomerReturn) && !d->ExcluirDevolucao(placa, company, number))
        return false;
    return d->deleteRental(company, number, u"Cancelamento de Cupom Fiscal"_s, counter_.settings().NumeroCaixa);
}

// ------------------------------------------------------------ keys

bool TCnBalcao::eventFilter(QObject* watched, QEvent* event)
{
    // The visibility test keeps this to a field whose panel is still open; once the panel is
    // hidden, a late focus-out has nothing left to close.
    if (event->type() == QEvent::FocusOut && watched == LocacaoEscolhida && PnEscolherLocacao->isVisible()) {
        // Leaving the period field: a digit without its price keeps the
        // focus there; anything else closes the panel, and the line waiting
        // for its period goes as with Esc (never an open line without one).
        const QString typed = LocacaoEscolhida->text().trimmed();
        QLabel* labels[] = {Preco24, Preco48, Preco72};
        // The digit becomes an index into labels: "1" gives 0 (Preco24), "3" gives 2 (Preco72).
        // Empty text, two characters or a digit such as "0" or "7" falls outside 0 to 2 and takes
        // the closing branch.
        const int choice = typed.size() == 1 ? typed.at(0).unicode() - '1' : -1;
        // The focus is still moving while this event is handled, so setFocus waits for the next
        // turn of the event loop; called at once it could be overridden. Passing the field as
        // context drops the call if the field is destroyed first.
        if (choice >= 0 && choice <= 2 && labels[choice]->isHidden())
            QTimer::singleShot(0, LocacaoEscolhida, [this] { LocacaoEscolhida->setFocus(); });
        else
            ui::runGuarded([this] { EscolherPrecoSaidaClick(true); });
        return ui::Screen::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        // Payment slots are known by the paymentField property, which refreshPaymentFields stamps
        // on them. A field without it passes through here untouched.
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->property("paymentField").isValid())
            ui::runGuarded([this, field] { CorSaida(field); });
        return ui::Screen::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // F2 in the payment panel pays.
    if (key->key() == Qt::Key_F2 && PnForma->isVisible() && PnForma->isAncestorOf(qobject_cast<QWidget*>(watched))) {
        // The focus does not leave the slot on F2, so its text would not be in the block yet.
        // CorSaida takes it before the button runs. The key is consumed even when the button is
        // disabled.
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->property("paymentField").isValid())
            ui::runGuarded([this, field] { CorSaida(field); });
        if (ExecutarPagamentoNormal->isEnabled())
            ExecutarPagamentoNormal->click();
        return true;
    }
    // Tab or Enter out of a payment slot: what is still to pay spreads at
    // once (the focus leaving it does the same).
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->property("paymentField").isValid()
        && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        ui::runGuarded([this, field] { CorSaida(field); });
        return ui::Screen::eventFilter(watched, event);
    }
    if (watched == EdUtil) {
        // Escape is given its control character explicitly, because EdUtilKeyPress tests for code
        // 27 and the event's own text may be empty. Keys with text are consumed here, so the
        // letters and digits never appear in the field; keys without text, such as the arrows, go
        // on to it.
        const QString text = key->key() == Qt::Key_Escape ? u"\x1b"_s : key->text();
        if (!text.isEmpty()) {
            ui::runGuarded([this, c = text.at(0)] { EdUtilKeyPress(c); });
            return true;
        }
        return false;
    }
    // discountKey has the first say on the discount and deletion panels and on the two discount
    // fields; a key it does not take goes on to the base filter.
    if (auto* w = qobject_cast<QWidget*>(watched);
        w && (PnDesconto->isAncestorOf(w) || PnExcluir->isAncestorOf(w) || w == DbDesconto || w == DescontoPercentual))
        return discountKey(watched, key->key(), key->text()) || ui::Screen::eventFilter(watched, event);
    // Returning true in every case means the field never edits itself: what a key does is up to
    // LocacaoEscolhidaKeyPress. Keys without text, such as the arrows, are swallowed with no call.
    if (watched == LocacaoEscolhida) {
        // Every key is the period panel's.
        const QChar c = key->key() == Qt::Key_Escape ? QChar(27) : key->text().isEmpty() ? QChar() : key->text().at(0);
        if (!c.isNull())
            ui::runGuarded([this, c] { LocacaoEscolhidaKeyPress(c); });
        return true;
    }
    if (watched == NumVendaEstornar && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        SigaEstornarVenda->click();
        return true;
    }
    if (watched == EdCodigoFabrica && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        ui::runGuarded([this] { SigaCodigoFabricaClick(); });
        return true;
    }
    // Escape abandons the factory code: the panels are hidden and the focus goes back to the entry
    // line, without running the search.
    if (watched == EdCodigoFabrica && key->key() == Qt::Key_Escape) {
        SomePanel();
        DEntrada->setFocus();
        return true;
    }
    // From here the order of the tests matters. Arrows are tried first, then characters typed on
    // the grid, then the function keys, and last the characters typed on the entry line. The row
    // handed to the highlight is the record number less one, so record 1 is row 0.
    const int k = key->key();
    // The arrows of the entry line move the highlighted line of the sale.
    if (watched == DEntrada && cnDb_ && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && pos::moveSaleHighlight(*DbgVenda, k, cnDb_->ItBalcao.recNo() - 1))
        return true;
    if (watched == DbgVenda && (k == Qt::Key_Up || k == Qt::Key_Down) && cnDb_
        && cnDb_->ItBalcao.state() == db::DatasetState::Edit) {
        // The line being changed is posted before the arrow moves.
        ui::runGuarded([this] {
            // The row is noted before the post, since posting and totalling may leave the dataset
            // on another record. Going back to it makes the arrow step from the line the cashier
            // was on; the event is then passed on so that the grid still moves.
            const int row = cnDb_->ItBalcao.recNo();
            cnDb_->ItBalcao.post();
            SomaTotal();
            cnDb_->ItBalcao.moveTo(row);
        });
        return ui::Screen::eventFilter(watched, event);
    }
    // Escape and Tab can carry text too, so they are excluded by name; otherwise they would be
    // taken as typed characters and never reach the branches below.
    if (watched == DbgVenda && !key->text().isEmpty() && k != Qt::Key_Escape && k != Qt::Key_Tab)
        return pos::takeTypedKey(watched, pos::typedKeyCode(*key), [this](int& code) {
            ui::runGuarded([this, &code] { DbgVendaKeyPress(code); });
            return true;
        });
    // Function keys and Escape are consumed on both widgets, including F9, for which
    // runFunctionKey has no case.
    if (watched == DEntrada || watched == DbgVenda) {
        if ((k >= Qt::Key_F1 && k <= Qt::Key_F12) || k == Qt::Key_Escape) {
            ui::runGuarded([this, k] { runFunctionKey(k); });
            return true;
        }
        // Insert and Delete are swallowed on the entry line, so Delete does not erase text there.
        if (k == Qt::Key_Insert || k == Qt::Key_Delete)
            return true;
        // Tab stays with the entry line instead of walking through the window's other controls.
        if (k == Qt::Key_Tab) {
            DEntrada->setFocus();
            return true;
        }
    }
    // Ctrl and Alt combinations are left to the field and the window, so shortcuts such as copy
    // still work. A code of 0 means the key types nothing. The code goes to DEntradaKeyPress by
    // reference, so the handler can change it.
    if (const int typed = pos::typedKeyCode(*key);
        watched == DEntrada && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && typed != 0)
        return pos::takeTypedKey(watched, typed, [this](int& code) {
            return ui::runGuarded([this, &code] { DEntradaKeyPress(code); });
        });
    return ui::Screen::eventFilter(watched, event);
}

// Most keys press the matching button through click(), which does nothing on a disabled button,
// and test its visibility first, so a key cannot reach an action the window is hiding. F11 and
// Escape have no such test and work at any time.
void TCnBalcao::runFunctionKey(int key)
{
    switch (key) {
    case Qt::Key_F1: shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); break;
    case Qt::Key_F2:
        // F2 is ignored while the sale grid has the focus, even though the filter has already
        // consumed the key.
        if (VerProdutos->isVisible() && !DbgVenda->hasFocus())
            VerProdutos->click();
        break;
    case Qt::Key_F3: if (VerCliente->isVisible()) VerCliente->click(); break;
    case Qt::Key_F4: if (Excluir->isVisible()) Excluir->click(); break;
    case Qt::Key_F5:
        // F5 does not press the button: it checks promotions and then opens the payment, in that
        // order, so that the payment starts from the sale as the check left it.
        if (ComoPagar->isVisible()) {
            VerificaPromocao();
            showPayment();
        }
        break;
    case Qt::Key_F6: if (Calcular->isEnabled() && Calcular->isVisible()) Calcular->click(); break;
    case Qt::Key_F7: if (BtDevolucaoLocacao->isVisible()) BtDevolucaoLocacao->click(); break;
    case Qt::Key_F8: if (Vendedor->isVisible()) Vendedor->click(); break;
    case Qt::Key_F10: if (Desconto->isVisible() && Desconto->isEnabled()) Desconto->click(); break;
    case Qt::Key_F11: UtilClick(); break;
    // F12 depends on two different buttons: Cupom must be enabled and Desconto visible.
    case Qt::Key_F12: if (Cupom->isEnabled() && Desconto->isVisible()) Cupom->click(); break;
    case Qt::Key_Escape: SairClick(); break;
    default: break;
    }
}

// ------------------------------------------------------------ panels

void TCnBalcao::SomePanel()
{
    // Hides every panel in this list, whichever is open, so callers need not know the current one.
    // The period panel is not in it; that one is closed through EscolherPrecoSaidaClick. Hiding a
    // panel that holds the focus also sends a focus-out to its field.
    for (QFrame* p : {PnEstornar, PnReceber, PnExcluirVenda, PnRetirada, PnTroca, PnUtil, PnSaldo, PnPrevia, PnCupom,
                      PnSangria, PnDesconto, PnForma, PnExcluir, PnCodigoFabrica})
        p->hide();
}

void TCnBalcao::UtilClick()
{
    EdUtil->clear();
    showPopUp(PnUtil, EdUtil);
}

// Letters choose a page and digits act on the page showing. For instance "a" brings up
// PgAdministrativa, and "2" then runs its second button, Retirada. Anything that is neither
// letter, digit nor Escape is ignored.
void TCnBalcao::EdUtilKeyPress(QChar key)
{
    if (key == QChar(27)) {
        for (QFrame* p : {PnExcluirVenda, PnUtil, PnCodigoFabrica, PnEstornar, PnTroca, PnReceber, PnRetirada})
            p->hide();
        DEntrada->setFocus();
        return;
    }
    static const QHash<QChar, QString> pages = {{u'i', u"PgImpressao"_s}, {u'a', u"PgAdministrativa"_s},
                                                {u'p', u"PgPesquisa"_s},  {u'c', u"PgCaptura"_s},
                                                {u's', u"PgSupervisor"_s}};
    if (key.isLetter()) {
        // A letter outside the table gives an empty name, which matches no named page, so the
        // current page stays. Capitals work as well, through toLower.
        const QString name = pages.value(key.toLower());
        for (int i = 0; i < PgFerramenta->count(); ++i)
            if (PgFerramenta->widget(i)->objectName() == name)
                PgFerramenta->setCurrentIndex(i);
        return;
    }
    if (!key.isDigit())
        return;
    const QString page = PgFerramenta->currentWidget()->objectName();
    const int digit = key.digitValue();
    if (page == u"PgPesquisa"_s) {
        // The search pages open inside the panel, which stays.
        if (digit >= 1 && digit <= PgSubPesquisa->count())
            PgSubPesquisa->setCurrentIndex(digit - 1);
        return;
    }
    // The buttons run whether they are enabled or not.
    static const QHash<QString, QStringList> buttons = {
        {u"PgImpressao"_s, {u"ReimprimirLocacao"_s, u"ReimprimirDevolucao"_s, u"Reimprimir"_s}},
        {u"PgAdministrativa"_s, {u"BtExcluirVenda"_s, u"Retirada"_s, u"Entrada"_s}},
        {u"PgCaptura"_s, {u"CapturarOrcamento"_s, u"CapturarBalcao"_s}},
        {u"PgSupervisor"_s, {u"EdicaoCaixa"_s, u"BtRivuna"_s, u"Estorno"_s}}};
    const QStringList names = buttons.value(page);
    // Digit 0, a digit past the end of the list and a page without an entry (an empty list) all
    // stop here, before the panel is hidden.
    if (digit < 1 || digit > names.size())
        return;
    // The panel goes first, so that whatever the button opens is not sharing the window with it.
    // The signal is emitted directly because click() would do nothing on a disabled button.
    PnUtil->hide();
    if (auto* b = PnUtil->findChild<QPushButton*>(names.at(digit - 1)))
        Q_EMIT b->clicked();
}

void TCnBalcao::BtRivunaClick()
{
    // Grupo is closed from the ready callback and not before the call, so it stays open if the
    // exchange never gets that far. The callback tests cnDb_ because the counter may have no data
    // module.
    pos::runBranchExchange(hub_, {.missing = pos::exchangeProgramMissing(u"Quorex"_s), .parent = this, .ready = [this] {
                                      if (cnDb_)
                                          cnDb_->Grupo.close();
                                  }});
    Figura->update();
    DEntrada->setFocus();
}

// ------------------------------------------------------------ payment slots

void TCnBalcao::showPayment()
{
    // Opens either the preview or the cash payment. Panels are hidden and the fields refilled from
    // the block before the choice, so both start from stored amounts and not from text left by an
    // earlier opening.
    SomePanel();
    resetPaymentExtras();
    refreshPaymentFields();
    const QString today = workingDate().toString(u"dd/MM/yyyy"_s);
    // The window title decides the mode. The preview returns before the empty-sale test and the
    // customer's account, so neither applies to it.
    if (windowTitle().contains(u"Balcão"_s)) {
        previewOpened();
        for (int i = 0; i < 3; ++i) {
            PreviaData[i]->setText(today);
            PreviaQ[i]->setText(u"1"_s);
        }
        PreviaPagamento->clear();
        showPopUp(PnPrevia, PreviaValor1);
        return;
    }
    for (QLineEdit* e : {Contagem2, Contagem3, Contagem4})
        e->setText(today);
    for (QLineEdit* e : {Parcelas2, Parcelas3, Parcelas4})
        e->setText(u"1"_s);
    ExecutarPagamentoNormal->setEnabled(true);
    // A line still being edited is posted before the test, so that a sale whose first line is
    // pending is not refused as empty.
    postPendingLine();
    if (!saleHasLines()) {
        ui::ShowMessageBox(nick(u", O Total a Pagar está Zerado!!!  Verifique Por Favor."_s), u"Atenção"_s, u"OK"_s);
        DEntrada->setFocus();
        return;
    }
    // A negative setting would make no sense as a number of decimals, so it counts as 0.
    const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    ValorTotal->setText(u"Total "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda) + u" "_s
                        + shell::FormatNumberText(TotalProdutos - TotalDevolvido + TotalLocacao, decimals));
    DescontoPercentual->setText(shell::FormatNumberText(0, decimals));
    // The customer's credit, or his debt.
    double credito = 0, limite = 0;
    customerAccount(credito, limite);
    // One signed balance feeds two fields: 50 shows as credit 50 and debt 0, while -50 shows as
    // credit 0 and debt 50.
    EdCredito->setText(shell::FormatNumberText(credito > 0 ? credito : 0, 2));
    EdDebito->setText(shell::FormatNumberText(credito > 0 ? 0 : -credito, 2));
    // Slots 2 to 4 offer this workstation's forms, or none: never a form
    // nobody chose.
    {
        QComboBox* formas[] = {Forma2, Forma3, Forma4};
        const shell::cfg::TextSetting defaults[] = {shell::cfg::CaixaForma2, shell::cfg::CaixaForma3, shell::cfg::CaixaForma4};
        for (int i = 0; i < 3; ++i) {
            const QString form = shell::cfg::text(hub_.settings, defaults[i]).trimmed();
            // findText ignores case here and answers -1 for a form not in the list, which leaves
            // the slot with nothing chosen, the same as an empty setting.
            formas[i]->setCurrentIndex(form.isEmpty() ? -1 : formas[i]->findText(form, Qt::MatchFixedString));
        }
    }
    // A block not composed at the counter starts afresh: the rentals offered
    // to the customer's prepaid credit, the goods (less those brought back)
    // and the rentals the credit does not pay to cash.
    // The ticket slot is offered only while the customer's credit can pay
    // rentals.
    bool ticket = paymentAmount(u"TOTAL"_s) > 0;
    if (cnDb_->CfBalcao.isOpen() && !cnDb_->CfBalcao.isEmpty()
        && cnDb_->CfBalcao.fieldByName(u"TipoVenda"_s).asString() != u"Balcão"_s) {
        // The old amounts are cleared before the new split. With credit 30, rentals 50, goods 100
        // and 20 brought back, TOTAL takes 30 and PAGAMENTO1 takes 100 - 20 + 50 - 30 = 100,
        // together the 130 due. The column TOTAL holds the part paid by credit, not the sale's
        // total.
        for (const char* column : {"TOTAL", "PAGAMENTO1", "PAGAMENTO2", "PAGAMENTO3", "PAGAMENTO4"})
            setPaymentAmount(QString::fromLatin1(column), 0);
        ticket = TotalLocacao > 0 && credito > 0;
        const double byCredit = ticket ? std::min(credito, TotalLocacao) : 0;
        if (ticket)
            setPaymentAmount(u"TOTAL"_s, byCredit);
        setPaymentAmount(u"PAGAMENTO1"_s, TotalProdutos - TotalDevolvido + TotalLocacao - byCredit);
        // The fields were filled before the split, so they are filled again to show it.
        refreshPaymentFields();
    }
    Valor0->setVisible(ticket);
    if (auto* label = PnForma->findChild<QLabel*>(u"LbValor0"_s))
        label->setVisible(ticket);
    fillFromCounterBlock();
    DbDesconto->setText(shell::FormatNumberText(paymentAmount(u"DESCONTO"_s), decimals));
    // Goods brought back worth exactly what is paid now, the rentals with
    // the goods (or more, without change given): the exchange is confirmed
    // and posted without payment.
    const QString question = pos::exchangeQuestion(
        {.due = TotalProdutos + (payingOnReturn() ? 0 : TotalLocacao) - TotalDevolvido, .returned = TotalDevolvido,
         .goods = TotalProdutos},
        {.givesChange = shell::cfg::isOn(hub_, shell::cfg::localOption::ForneceTroco), .changeVoucher = false});
    // No question means an ordinary payment. The focus goes to the credit slot when it is offered,
    // otherwise to the first cash slot.
    if (question.isEmpty()) {
        showPopUp(PnForma, ticket ? Valor0 : Valor1);
        return;
    }
    // Any answer but "SIM" leaves the sale as it is, with the grid reloaded and no payment panel
    // opened.
    if (ui::ShowMessageBox(nick(question), u"Responda-me"_s, u"?"_s) != u"SIM"_s) {
        gridModel_->reload();
        return;
    }
    // The totals are taken afresh because this path pays without the panel, so the cashier has no
    // later chance to see them.
    SomaTotal();
    ExecutarPagamentoClick();
}

// Answers 0 when there is no data module, or the block is closed or empty, so callers can add and
// compare without testing first.
double TCnBalcao::paymentAmount(const QString& column) const
{
    return cnDb_ && cnDb_->CfBalcao.isOpen() && !cnDb_->CfBalcao.isEmpty() ? cnDb_->CfBalcao.fieldByName(column).asFloat() : 0;
}

void TCnBalcao::setPaymentAmount(const QString& column, double value)
{
    db::Query& block = cnDb_->CfBalcao;
    if (!block.isOpen() || block.isEmpty())
        return;
    block.edit();
    // Anything below 0.001 is stored as 0. This removes rounding residue such as 0.0004 and also
    // turns a negative amount into 0, for instance when the goods brought back exceed the sale.
    block.fieldByName(column).setAsFloat(value < 0.001 ? 0 : value);
    block.post();
}

// The payment panel and the preview share the columns: Valor1 and PreviaValor1 both show
// PAGAMENTO1, so an amount typed in one appears in the other. The property set here is what
// eventFilter looks for and what takePaymentField uses to find the column.
void TCnBalcao::refreshPaymentFields()
{
    const std::pair<QLineEdit*, const char*> fields[] = {
        {Valor0, "TOTAL"},        {Valor1, "PAGAMENTO1"},       {Valor2, "PAGAMENTO2"},
        {Valor3, "PAGAMENTO3"},   {Valor4, "PAGAMENTO4"},       {PreviaValor1, "PAGAMENTO1"},
        {PreviaValor2, "PAGAMENTO2"}, {PreviaValor3, "PAGAMENTO3"}, {PreviaValor4, "PAGAMENTO4"}};
    for (auto [field, column] : fields) {
        field->setProperty("paymentField", QString::fromLatin1(column));
        field->setText(shell::FormatNumberText(paymentAmount(QString::fromLatin1(column)), 2));
    }
}

void TCnBalcao::takePaymentField(QLineEdit* field)
{
    const QString column = field->property("paymentField").toString();
    // A refused text is replaced by the stored amount before the message, so the bad text is not
    // still there when the field is next left. quietAbort then breaks off the whole action, and
    // the spreading in CorSaida does not run.
    if (const auto refusal = TCnDb::paymentAmountRefusal(field->text())) {
        field->setText(shell::FormatNumberText(paymentAmount(column), 2));
        ui::ShowMessageBox(nick(refusal->text), u"Alerta"_s, refusal->kind);
        ui::quietAbort();
    }
    const double typed = field->text().trimmed().isEmpty() ? 0 : shell::ParseFloatText(field->text());
    // A block composed at the counter is recomposed here only when the
    // cashier says so; otherwise the field keeps the counter's amount.
    db::Query& block = cnDb_->CfBalcao;
    // Both amounts are truncated before comparing, so leaving the field unchanged does not raise
    // the question over a stray fraction.
    if (column.startsWith(u"PAGAMENTO"_s) && !PnPrevia->isVisible() && block.isOpen() && !block.isEmpty()
        && block.fieldByName(u"TipoVenda"_s).asString() == u"Balcão"_s
        && shell::TruncateToDecimals(typed) != shell::TruncateToDecimals(paymentAmount(column))) {
        if (ui::ShowMessageBox(u"Se vc alterar este campo o sistema recalculará todos os dados do Pagamento vindas do Balcão. "_s
                                   u"Confirma ?"_s,
                               u"Atenção !!!"_s, u"?"_s)
            != u"SIM"_s) {
            field->setText(shell::FormatNumberText(paymentAmount(column), 2));
            return;
        }
        // Clearing TipoVenda makes the block an ordinary one. CorSaida reads it straight
        // afterwards and spreads the rest, and the question is not asked again for this block.
        block.edit();
        block.fieldByName(u"TipoVenda"_s).setAsString(QString());
        block.post();
    }
    setPaymentAmount(column, typed);
}

void TCnBalcao::CorSaida(QWidget* widget)
{
    auto* field = qobject_cast<QLineEdit*>(widget);
    // closing_ stops the focus-out events that arrive while the window shuts from writing to
    // datasets already closed.
    if (!field || !cnDb_ || closing_)
        return;
    // The typed amount must be in the block before the sums below, which read the discount and the
    // credit from it.
    takePaymentField(field);
    // What is still to pay, spread over the next slot.
    const double toPay = std::trunc(TotalProdutos * 100 + 1e-6) / 100 - paymentAmount(u"DESCONTO"_s) - TotalDevolvido
                         + TotalLocacao;
    // The tiny addition before the truncation above matters: 19.99 times 100 comes out just under
    // 1999 in floating point and would lose a cent. With goods 100, discount 10, returns 20 and
    // rentals 50, toPay is 120; a credit part of 30 leaves 90 for the cash slots.
    const double ticket = paymentAmount(u"TOTAL"_s);
    const bool spread = cnDb_->CfBalcao.fieldByName(u"TIPOVENDA"_s).asString() != u"Balcão"_s || PnPrevia->isVisible();
    // The ticket field (slot 0) always passes on to the cash; the others
    // only on a block not composed at the counter, or in the preview.
    const QLineEdit* const amounts[3][2] = {{Valor1, PreviaValor1}, {Valor2, PreviaValor2}, {Valor3, PreviaValor3}};
    // -1 means nothing is spread. That is the result for slot 4, which has no slot after it, and
    // for the cash slots of a counter block the cashier chose to keep.
    int slot = field == Valor0 ? 0 : -1;
    if (spread)
        for (int n = 1; n <= 3 && slot < 0; ++n)
            if (field == amounts[n - 1][0] || field == amounts[n - 1][1])
                slot = n;
    if (slot >= 0)
        pos::cascadeSlot(cnDb_->CfBalcao, slot, toPay - ticket);
    // Shows the slots the spreading changed and rewrites the typed amount in the standard format.
    refreshPaymentFields();
}

// ------------------------------------------------------------ leaving

void TCnBalcao::SairClick()
{
    // FecharArquivos returns nothing, so close() follows whenever it comes back normally.
    FecharArquivos(u"?"_s);
    close();
}

// Only the text "?" asks before leaving; with any other text the panels are just hidden. A busy
// cursor is taken off first, so that it does not cover the question.
void TCnBalcao::FecharArquivos(const QString& pergunta)
{
    QApplication::restoreOverrideCursor();
    if (pergunta == u"?"_s) {
        RentalCounterFaces faces(*this);
        pos::askToLeave({faces, faces, faces}, faces.leaveRules());
    }
    PnCupom->hide();
    SomePanel();
}

// The coupon open on the printer is cancelled and its marker goes.
bool TCnBalcao::cancelOpenCoupon()
{
    // A sale whose coupon is being closed or was closed is in the pending
    // mark: its coupon is paid and never cancelled here.
    if (data::PendingMark(rentalPendingMarkPath(hub_)).held())
        return false;
    // The marker is removed only after the printer has cancelled. If the cancellation fails the
    // file stays, and the coupon is still marked as open.
    if (!fiscal::CancelaCupomNaImpressora(hub_, true))
        return false;
    QFile::remove(pos::openCouponMarkerPath(hub_));
    return true;
}

void TCnBalcao::closeEvent(QCloseEvent* event)
{
    // Set before anything else, because the steps below can move the focus and CorSaida must
    // already be turning those events away.
    closing_ = true;
    hub_.sql().ExecLocalSql(u"update cfbalcao set desconto=0"_s);
    // The datasets are closed before itbalcao is emptied further down, so none of them is open on
    // rows being removed.
    if (cnDb_) {
        for (db::Query* q : {&cnDb_->CfBalcao, &cnDb_->ConfigCn, &cnDb_->Empresa, &cnDb_->ItBalcao, &cnDb_->Grupo, &cnDb_->Caixa})
            q->close();
    }
    Relogio->stop();
    unsetCursor();
    // The TEF leftovers, unless a card still waits on its manager's answer.
    tef::RemoveDialLeftovers(hub_);
    hub_.sql().ClearWorkTable(u"itbalcao"_s, u"Local"_s);
    // The port refers to this window, so it is withdrawn before the window goes; the fiscal side
    // must not call a counter that has closed.
    if (port_)
        fiscal::withdrawCounterPort(port_.get());
    // The program-wide settings are the program's again.
    giveBackSettings();
    ui::Screen::closeEvent(event);
}

} // namespace videorental::internal
