// The front screen's transfers: a whole table moved to a free table or joined
// into an occupied one ("&T Mesa"), a quantity of one line moved to another
// table ("&Item"), and the Enter and Esc keys of the small panels. Each
// transfer asks its questions first and then writes its rows in one run.
#include "restaurant/salao.h"
#include "shell/components/popuppanel.h"
#include "pos/api/fieldpanel.h"
#include "restaurant/orderrules.h"
#include "restaurant/preaccount.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/transfers.h"
#include "pos/api/moneykeys.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/traits.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// A refusal of a transfer: its box in red, the focus back on the field, a quiet stop.
[[noreturn]] void refuseAs(const QString& caption, const QString& kind, const QString& text, QWidget* focus)
{
    ui::ShowMessageBox(shell::withNickname(text), caption, kind, 0, ui::clRed);
    // The focus is optional: a null widget leaves it where it is.
    if (focus)
        focus->setFocus();
    // Ends the running action, which is what lets this function be marked noreturn and lets
    // callers go on without an else.
    ui::quietAbort();
}

// The table of the company: its recno, state and sale; false when there is none.
bool tableOf(shell::HubContext& hub, const QString& company, const QString& mesa, db::Query& q)
{
    // A failed query and a missing table both give false, so the caller reports either one as a
    // table that does not exist. On success q stays open on the row for the caller to read.
    return hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                       u"select recno,situacao,numerovenda from mesas where empresa="_s + db::quote(company)
                                           + u" and mesa="_s + db::quote(mesa) + u" limit 1"_s,
                                       false)
        && !q.isEmpty();
}

} // namespace

// Builds the two transfer panels and wires their buttons. The TMesa and Item buttons must already
// be in the buttons map, since a missing key gives a null pointer and the tooltip below is set
// through it.
void TRestaurante::buildTransferPanels()
{
    PnTransferencia = shell::popupPanel(this, u"PnTransferencia"_s);
    TransfereOrigem = ui::edit(PnTransferencia, u"TransfereOrigem"_s, 80);
    TransfereDestino = ui::edit(PnTransferencia, u"TransfereDestino"_s, 80);
    PnTransferencia->setLayout(pos::fieldPanelForm(
        *PnTransferencia, {.title = u"Transferir Mesa"_s,
                           .rows = {{u"Mesa Origem"_s, TransfereOrigem}, {u"Mesa Destino"_s, TransfereDestino}},
                           .buttons = {{u"BtTransfereSiga"_s, u"Enter"_s, {}, [this] { BtTransfereSigaClick(); }},
                                       {u"TransfereSaida"_s, u"Esc"_s, {}, [this] { SaidaClick(); }}}}));

    PnTransferirItem = shell::popupPanel(this, u"PnTransferirItem"_s);
    EdItemTransferir = ui::label(PnTransferirItem, u"EdItemTransferir"_s);
    EdItemTransferir->setMinimumWidth(240);
    TransfereItemDestino = ui::edit(PnTransferirItem, u"TransfereItemDestino"_s, 80);
    TransferenciaItemQtde = ui::edit(PnTransferirItem, u"TransferenciaItemQtde"_s, 80);
    PnTransferirItem->setLayout(pos::fieldPanelForm(
        *PnTransferirItem, {.title = u"Transferir Ítem"_s,
                            .rows = {{u"Ítem a Transferir"_s, EdItemTransferir}, {u"Mesa Destino"_s, TransfereItemDestino},
                                     {u"Qtde"_s, TransferenciaItemQtde}},
                            .buttons = {{u"BtTransfereItemSiga"_s, u"Enter"_s, {}, [this] { BtTransfereItemSigaClick(); }},
                                        {u"TransfereItemSaida"_s, u"Esc"_s, {}, [this] { SaidaClick(); }}}}));
    // The boxes pass their events through this form first, so that it can act on keys before the
    // boxes do.
    for (QWidget* w : std::initializer_list<QWidget*>{TransfereOrigem, TransfereDestino, TransfereItemDestino, TransferenciaItemQtde})
        w->installEventFilter(this);
    connect(buttons.value(u"TMesa"_s), &QPushButton::clicked, this, ui::guarded([this] { BtTransferenciaClick(); }));
    connect(buttons.value(u"Item"_s), &QPushButton::clicked, this, ui::guarded([this] { BtTransferenciaItemClick(); }));
    buildPizzaPanel();
    buttons.value(u"Item"_s)->setToolTip(u"Transferência de Ítem"_s);
    // The line a waiter clicks is the one the item keys act on: taken after
    // the check of the field the click left (leaving the table field reads
    // the table's lines again).
    connect(DbgVenda, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A zero timer runs after the events now being handled. The row number is copied because
        // the model index may no longer be valid once the lines have been read again. The call has
        // its own guard, as it runs after the click handler has returned.
        QTimer::singleShot(0, this, [this, row = index.row()] { ui::runGuarded([&] { DbgVendaCellClick(row); }); });
    });
}

// The common way out of the panels, used by Esc and by a finished transfer alike. It hides the
// whole set instead of asking which one is open, so a new small panel has to be added to this list
// to be closed by it.
void TRestaurante::SaidaClick()
{
    for (QWidget* p : std::initializer_list<QWidget*>{PnTransferencia, PnTransferirItem, PnPreConta, PnForma, PnCancelar,
                                                      PnObservacaoCozinha, PnVendedor, PnUtil, PnDesconto, PnSaldo, PnRetirada,
                                                      PnReceber, PnSangria, PnMemoSangria, PnPizza, PnPreDelivery})
        if (p)
            p->hide();
    // The marker is cleared with the panels, so it does not outlive the panel in which it was set.
    mesaPagamentoMarker = 0;
    refocus(DbMesa);
}

// ------------------------------------------------------------------ the table transfer

void TRestaurante::BtTransferenciaClick()
{
    BtRetirada->setEnabled(false);
    BtRecebimento->setEnabled(false);
    PnUtil->hide();
    // The origin is a proposal that can be overtyped; the confirmation reads it from the box and
    // not from the current table.
    TransfereOrigem->setText(DbMesa->text());
    TransfereDestino->clear();
    showCentred(PnTransferencia, TransfereOrigem);
}

// Moves everything on one table to another. The order is: checks, the case of an origin without a
// sale, the bill, the fiscal printer and last the rows, after which the screen follows the sale to
// its new table.
void TRestaurante::BtTransfereSigaClick()
{
    // Both numbers are brought to the key form before they are compared, so one table typed in two
    // ways is still recognised as the same. The boxes are rewritten to show what will be used.
    const QString origem = tableKey(TransfereOrigem->text()), destino = tableKey(TransfereDestino->text());
    TransfereOrigem->setText(origem);
    TransfereDestino->setText(destino);
    if (destino == origem)
        refuse(u"Mesa Destino não pode ser igual a mesa origem. Verifique !!!"_s, TransfereDestino);
    const QString co = company();
    db::Query to(&hub_.ZivaraRede), from(&hub_.ZivaraRede);
    // The destination is looked up before the origin, so when both are wrong the message is about
    // the destination.
    if (!tableOf(hub_, co, destino, to))
        refuse(u"Mesa destino ["_s + destino + u"] não Existe. Verifique !!!"_s, TransfereDestino);
    if (!tableOf(hub_, co, origem, from))
        refuse(u"Mesa Origem ["_s + origem + u"] não existe. Verifique !!!"_s, TransfereOrigem);
    // The first character of the state decides. A free origin has nothing to move, which differs
    // from an occupied one that has no sale yet, handled below.
    if (from.textOf(u"situacao"_s).left(1) == tableState::Free)
        refuse(u"Mesa Origem ["_s + origem + u"] está Livre não existe dados para Transferir. Verifique !!!"_s, TransfereOrigem);
    // An empty saleTo is allowed and means that the destination has no sale of its own to join; an
    // empty saleFrom must not get past the next block.
    const QString saleFrom = from.textOf(u"numerovenda"_s).trimmed(), saleTo = to.textOf(u"numerovenda"_s).trimmed();
    data::TGenericoDb& dm = data::moduleOf(hub_);
    if (saleFrom.isEmpty()) {
        // An origin that never ordered is freed and nothing moves: its lines
        // are none, and an empty number must not re-point anyone's lines.
        if (ui::ShowMessageBox(shell::withNickname(u"Mesa Origem ["_s + origem + u"] ainda não consumiu nada deseja que eu a torne Livre ?"_s),
                               u"Responda-me"_s, u"?"_s)
            != u"SIM"_s) {
            // Declining keeps the panel open with the focus on the origin, so another table can be
            // typed.
            refocus(TransfereOrigem);
            ui::quietAbort();
        }
        if (!freeTable(hub_, origem, co, u"Transferência de Mesa"_s))
            refuse(u"não foi possível liberar a Mesa: "_s + dm.lastWriteError, TransfereOrigem);
        SaidaClick();
        MontaMesa(DbMesa);
        // The work is complete here; the quiet stop keeps an empty saleFrom from reaching the
        // transfer below.
        ui::quietAbort();
    }
    // The origin's bill printed anew, naming the table it goes to.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::ImprimaPrecontaTrocaMesa) && !db_.settings().precontaPapel.isEmpty())
        ImprimirPreContaNova(db_, {.mesa = origem, .numero = saleFrom, .operador = shell::currentNickname(), .destino = destino,
                                   .impressora = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraPadraoPreConta).trimmed(),
                                   .papel = db_.settings().precontaPapel, .topLines = cfg_.linhasTopo,
                                   .footerLines = cfg_.linhasRodape});
    // The printer that keeps an account per table moves the account first.
    if (fiscal::printerTraits(db_.settings().impressoraFiscal).family == fiscal::PrinterFamily::Restaurant)
        fiscal::BemaRestTransferTable(hub_, origem, destino);

    // Both sale numbers are handed over, so that the transfer can tell a move to a table without a
    // sale from a join with an existing one. The same company is used for the two tables and the
    // sale.
    const bool written = transferTable(hub_, {.origem = origem, .destino = destino, .origemCompany = co, .destinoCompany = co,
                                              .saleCompany = co, .saleFrom = saleFrom, .saleTo = saleTo,
                                              .multiEmpresa = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa)});
    // Tested before the panel is closed, so after a failure the numbers typed are still there for
    // another try.
    if (!written)
        refuse(u"não foi possível transferir a Mesa: "_s + dm.lastWriteError, TransfereOrigem);
    SaidaClick();
    // The origin's lines now belong to the destination, so the focus moves there before the lines
    // are read and the table is drawn.
    focusTable(destino);
    db_.Scroll();
    MontaMesa(QtdeProdutos);
}

// ------------------------------------------------------------------ the item transfer

void TRestaurante::BtTransferenciaItemClick()
{
    const db::Query& d = db_.VendaDet;
    if (!d.isOpen() || d.isEmpty()) {
        ui::ShowMessageBox(shell::withNickname(u"Não Existem Itens Lançados para Transferir !!!"_s), u"Operação Incorreta"_s, u"OK"_s, 0,
                           ui::clRed);
        SaidaClick();
        return;
    }
    if (const auto r = RestaurantRules::alreadyCancelled(d.textOf(u"TIPO"_s), d.textOf(u"DESCRICAO"_s)))
        refuse(r->text, DbMesa, r->kind, r->title);
    EdItemTransferir->setText(d.textOf(u"DESCRICAO"_s));
    TransfereItemDestino->clear();
    // One unit is proposed, whatever the line holds; a larger quantity has to be typed.
    TransferenciaItemQtde->setText(u"1"_s);
    showCentred(PnTransferirItem, TransfereItemDestino);
}

// Moves part or all of one line to another table. The checks that need no release come before the
// password, with a missing table and a quantity of zero or less refused after it. The
// destination's sale is opened last, so a refused transfer does not leave a new empty sale behind.
void TRestaurante::BtTransfereItemSigaClick()
{
    db::Query& d = db_.VendaDet;
    // Tested again although the panel's opening did the same, since the lines may have changed
    // while the panel was open.
    if (!d.isOpen() || d.isEmpty())
        refuseAs(u"Operação Incorreta"_s, u"OK"_s, u"Não Existem Itens Lançados para Transferir !!!"_s, DbMesa);
    const QString saleFrom = NumeroVenda->text().trimmed(), origem = mesaFocada_;
    // The waiter and the customer are taken from the origin's sale, to be given to the destination
    // when a sale has to be opened for it.
    const QString garcom = db_.VendaX.textOf(u"VENDEDOR"_s), cliente = db_.VendaX.textOf(u"CLIENTE"_s);
    // The sale's own company comes first, and the shop's stands in when the sale names none. The
    // table rows are looked up under company() in either case.
    const QString empresa = db_.VendaX.textOf(u"EMPRESA"_s).isEmpty() ? company() : db_.VendaX.textOf(u"EMPRESA"_s);
    const QString destino = tableKey(TransfereItemDestino->text());
    TransfereItemDestino->setText(destino);
    if (const auto r = RestaurantRules::alreadyCancelled(d.textOf(u"TIPO"_s), d.textOf(u"DESCRICAO"_s)))
        refuse(r->text, DbMesa, r->kind, r->title);
    // q is what the line holds and c what is to be moved. On a line of 3, typing 3 is accepted and
    // 4 is refused.
    const double q = d.numberOf(u"QTDE"_s), c = shell::ParseFloatText(TransferenciaItemQtde->text());
    const QString recno = d.textOf(u"RECNO"_s), descricao = d.textOf(u"DESCRICAO"_s);
    if (c > q)
        refuseAs(u"Operação Incorreta"_s, u"OK"_s, u"quantidade não pode ser maior que o lançado no ítem !!!"_s, TransferenciaItemQtde);
    db::Query to(&hub_.ZivaraRede);
    // The result is kept and not acted on yet: the state can be read only from a row that was
    // found, and the missing table is reported after the password.
    const bool found = tableOf(hub_, company(), destino, to);
    // A table asking for the bill takes no more items, because its total has already been worked
    // out and printed.
    if (found && to.textOf(u"situacao"_s).left(1) == tableState::Bill)
        refuseAs(u"Operação Incorreta"_s, u"OK"_s, u"mesa ["_s + destino + u"] em pré-conta impossível transferir  !!!"_s,
                 TransfereItemDestino);
    if (!authorize(u"Senha para Transferir Ítem"_s, u"transferiritem"_s,
                   u"Liberada Transferência item Venda "_s + saleFrom + u" "_s + db_.VendaX.textOf(u"PLACA"_s) + u"  "_s + descricao))
        ui::quietAbort();
    if (!found)
        refuseAs(u"Atenção"_s, u"ERRO"_s, u"Mesa ["_s + destino + u"] não Existe ou não está disponível em tela. Verifique !!!"_s,
                 TransfereItemDestino);
    if (c <= 0)
        refuseAs(u"Operação Incorreta"_s, u"OK"_s, u"quantidade não pode ser menor ou igual a zero !!!"_s, TransferenciaItemQtde);
    // The quantity is written back in the form in which it was understood.
    TransferenciaItemQtde->setText(shell::FormatGeneral(c));
    PnTransferirItem->hide();

    // The destination's sale: the table's, or one made for it now.
    QString saleTo = to.textOf(u"numerovenda"_s).trimmed();
    // A destination with a sale gets the date in the DataDisplay setting; one whose sale is opened
    // just below gets today's date instead.
    QString date = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)).toString(Qt::ISODate);
    if (saleTo.isEmpty()) {
        // The new sale's number comes back through saleTo. If it is still empty the sale was not
        // opened, and the item must not be moved to an empty number.
        db_.CriaVendaPocket(garcom, destino, cliente, empresa, saleTo);
        date = QDate::currentDate().toString(Qt::ISODate);
        if (saleTo.trimmed().isEmpty())
            refuseAs(u"Atenção"_s, u"ERRO"_s, u"não foi possível abrir a venda da Mesa ["_s + destino + u"]"_s, DbMesa);
    }
    bool lastLine = false;
    data::TGenericoDb& dm = data::moduleOf(hub_);
    // The quantity to move and the line's full quantity go together, so a part can be told from
    // the whole: 1 of 3 leaves 2 on the origin's line, and 3 of 3 leaves nothing there.
    const bool written = transferItem(hub_, {.recno = recno, .quantity = c, .lineQuantity = q, .origem = origem,
                                             .origemCompany = company(), .saleFrom = saleFrom, .saleTo = saleTo,
                                             .saleCompany = empresa, .date = date},
                                      &lastLine);
    if (!written)
        refuseAs(u"Atenção"_s, u"ERRO"_s, u"não foi possível transferir o Ítem: "_s + dm.lastWriteError, DbMesa);
    SaidaClick();
    // When the origin's last line has gone, the focus follows it to the destination; otherwise the
    // waiter stays at the origin, which still has lines.
    if (lastLine)
        focusTable(destino);
    db_.Scroll();
    MontaMesa(DbMesa);
}

// ------------------------------------------------------------------ the panels' keys

void TRestaurante::discountAlert(QLineEdit* box, const QString& text)
{
    // The box is zeroed before the message, so the refused discount cannot be picked up by a later
    // confirmation.
    box->setText(u"0,00"_s);
    ui::ShowMessageBox(shell::withNickname(text), u"Alerta"_s, u"ERRO"_s, 0, ui::clRed);
    // The limit checks have no else after calling this, so it must end the action and not return
    // to them.
    ui::quietAbort();
}

// The return value says whether the key was dealt with here, while handled carries the answer for
// the event itself. The pizza panel is asked first, so a key it takes does not reach the Esc test.
bool TRestaurante::TransferePress(QObject* watched, QKeyEvent* event, bool& handled)
{
    if (PizzaKeyPress(watched, event, handled))
        return true;
    // Esc on the utilities' buttons closes the panels.
    if (event->key() != Qt::Key_Escape || !PnUtil->isAncestorOf(qobject_cast<QWidget*>(watched)))
        return false;
    handled = true;
    SaidaClick();
    return true;
}

// Gives each small panel its key handler: the order of its boxes, what Enter does after the last
// one, and what Esc does. Most panels share the leave below, and a panel with its own way out
// passes a different one.
void TRestaurante::installPanelKeys()
{
    // Enter goes from box to box and runs the panel from the last one shown,
    // Esc closes the panels; "." stays "." in these boxes.
    // Esc in a table box puts the default table back first.
    const auto leave = [this] {
        // Just the two boxes that hold a table number are reset. The focused box is read before
        // SaidaClick, which hides the panels and moves the focus.
        if (auto* box = qobject_cast<QLineEdit*>(focusWidget()); box && (box == EdMesaPreconta || box == EdMesaPagamento))
            box->setText(cfg_.mesaPadrao);
        SaidaClick();
    };
    // The same list serves as the order and as the boxes where "." is kept, which suits panels
    // made wholly of plain text boxes.
    const auto steps = [&](std::vector<QWidget*> order, std::function<void()> confirm) {
        return pos::MoneyPanelSteps{.order = order, .confirm = std::move(confirm), .leave = leave, .plainText = order};
    };
    new pos::MoneyPanelKeys(this, steps({TransfereOrigem, TransfereDestino}, [this] { BtTransfereSigaClick(); }));
    // The destination and the quantity get separate handlers, so Enter does not step from one to
    // the other. To change the proposed quantity, the user has to move to its box before
    // confirming from the destination.
    new pos::MoneyPanelKeys(this, steps({TransfereItemDestino}, [this] { BtTransfereItemSigaClick(); }));
    // The item transfer runs from its destination: Enter in the quantity runs nothing.
    new pos::MoneyPanelKeys(this, steps({TransferenciaItemQtde}, [] {}));
    // Enter on the payment's table confirms nothing; it moves on to the first payment value.
    new pos::MoneyPanelKeys(this, steps({EdMesaPagamento}, [this] { ValorPagamento.value(0)->setFocus(); }));
    pos::MoneyPanelSteps preAccount =
        steps({EdMesaPreconta, DbOcupantes, EdDescontoPreConta, EdDescontoReal}, [this] { PrecontaSigaClick(); });
    // The money discount gets its check as part of the key handling, ahead of the pre-account that
    // Enter in this last box confirms. The true says that the box holds money and not a
    // percentage.
    preAccount.entered = [this](QWidget* field) {
        if (field == EdDescontoReal)
            checkPreAccountDiscount(*EdDescontoReal, true);
    };
    new pos::MoneyPanelKeys(this, std::move(preAccount));
    // The waiters' list, the kitchen note and the partial cancellation.
    new pos::MoneyPanelKeys(this, {.order = {ListaVendedor}, .confirm = [this] { VendedorSigaClick(); }, .leave = [this] { VendedorSaidaClick(); }});
    // Esc goes to the note's own exit and not to SaidaClick, so the other panels are left alone.
    new pos::MoneyPanelKeys(this, {.order = {EdObsCozinha},
                                   .confirm = [this] { ObservacaoSigaClick(); },
                                   .leave = [this] { ObservacaoSaidaClick(); },
                                   .plainText = {EdObsCozinha}});
    new pos::MoneyPanelKeys(this, {.order = {EdCancelamentoQtde},
                                   .confirm = [this] { BtCancelarSigaClick(); },
                                   .leave =
                                       [this] {
                                           // Closes this one panel and returns to the table; the
                                           // payment marker that SaidaClick would clear is kept.
                                           PnCancelar->hide();
                                           DbMesa->setFocus();
                                       },
                                   .plainText = {EdCancelamentoQtde}});
    installDiscountKeys();
    // The delivery's pre-payment: its order's number is text.
    new pos::MoneyPanelKeys(this, {.order = {EdPedidoDelivery, FormaDelivery1, ValorPagoDelivery1, FormaDelivery2, ValorPagoDelivery2,
                                             ContraVale, EdValorTroco},
                                   .confirm = [this] { PreDeliverySigaClick(); },
                                   .leave = leave,
                                   .plainText = {EdPedidoDelivery}});
}

// True means that a discount above the limit was released by password, false that it was within
// the limit. A discount that is refused gives no result, as the action ends with the box zeroed.
bool TRestaurante::checkPreAccountDiscount(QLineEdit& box, bool inMoney)
{
    // Against the sale's total and the user's own limit (else the shop's),
    // whichever box it is typed in.
    const double typed = shell::ParseFloatText(box.text());
    // Without an open sale the total is zero, so any money discount above zero is refused by the
    // test below.
    const double total = db_.VendaX.isOpen() ? db_.VendaX.numberOf(u"TOTAL"_s) : 0;
    if (typed < 0)
        discountAlert(&box, u"não são permitidos valores negativos !!!"_s);
    // The ceiling is the whole sale, in the unit of the box: on a total of 200, up to 200 in money
    // or 100 as a percentage. The full value itself still passes.
    if (typed > (inMoney ? total : 100))
        discountAlert(&box, inMoney ? u"não pode dara desconto maior qu 100 % !!!"_s : u"não são permitidos desconto maior que 100% !!!"_s);
    const double limit = cfg_.discountLimit;
    // A limit of zero or less means that none is set. A limit of 10 on a total of 200 allows 20 in
    // money: 15 passes, and 25 asks for the password. In the percentage box the 10 is compared
    // directly.
    if (limit <= 0 || (inMoney ? total * limit / 100 : limit) >= typed)
        return false;
    if (!authorize(u"Liberação de Desconto"_s, u"ruzavirdesconto"_s,
                   u"Desconto no Total Ruzavir superior ao Configurado o Cliente(a) "_s + NomeCliente->text().trimmed()
                       + u" Desconto de "_s + (inMoney ? u"R$ "_s : QString()) + box.text() + u"% sobre Total Venda:"_s
                       + shell::FormatNumberText(total, 2))) {
        // Zeroed before the stop, so a discount that was not released does not stay in the box for
        // the next confirmation.
        box.setText(shell::FormatNumberText(0, shell::MoneyDecimals()));
        refocus(&box);
        ui::quietAbort();
    }
    return true;
}

} // namespace restaurant::internal
