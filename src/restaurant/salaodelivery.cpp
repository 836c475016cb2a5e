// The front screen's delivery page: the open orders taken by telephone,
// newest first, moved through their states (being prepared, on its way,
// concluded once paid); a new order for a customer chosen in the customer
// dialog; the pre-payment panel (F6) with the amounts the moto-boy collects,
// and the delivery ticket and counter voucher it prints. Every write is a
// record of the order's kind through the one post.
#include "restaurant/salao.h"
#include "data/rawmaterialexits.h"
#include "shell/components/popuppanel.h"
#include "pos/api/fieldpanel.h"
#include "restaurant/deliveryticket.h"
#include "pos/api/customerpick.h"
#include "restaurant/ruzavirdb.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include "shell/routines/text.h"
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTime>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// These two values of NF are what makes an order open: MontaDelivery selects on them, so an order
// whose NF is changed to anything else drops out of the list the next time it is read.
const QString kFazendo = u"FAZENDO"_s, kViajando = u"VIAJANDO"_s;

const data::DocumentKind& orderKind() { return data::documentKind(data::MovementKind::Pedido); }

// Posts one record of the order's kind under the Delivery audit, with the order number as subject.
// On failure the reason is shown and quietAbort ends the whole action, which is why the callers
// ignore the result and simply go on to their next step: that step runs when the record was
// written.
bool postOrder(shell::HubContext& hub, const data::DocumentRecord& r)
{
    if (data::post(data::moduleOf(hub), orderKind(), r, nullptr, {.audit = u"Delivery"_s, .subject = r.numero}))
        return true;
    ui::ShowMessageBox(shell::withNickname(u"não foi possível gravar o Pedido: "_s + data::moduleOf(hub).lastWriteError),
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    ui::quietAbort();
}

// The base of each record posted here: kind and number, with the company left unset. CriaPedido
// adds the company and header, orderChange adds a row change, and the payment and voucher code add
// their own rows.
data::DocumentRecord orderRecord(const QString& numero)
{
    data::DocumentRecord r;
    r.kind = data::kind::CustomerOrder;
    r.numero = numero;
    return r;
}

// A change of the order's own row.
data::DocumentRecord orderChange(const QString& numero, const QString& recno, data::RowValues set)
{
    data::DocumentRecord r = orderRecord(numero);
    // The key joins recno and number, so the change lands on the row that was read and still
    // carries that number. The callers take recno from VendaX or from preDeliveryOrder.
    r.changes.push_back({.table = u"venda"_s, .key = {{u"recno"_s, recno}, {u"numero"_s, numero}}, .set = std::move(set)});
    return r;
}

// The customer's telephone as the order keeps it: home, home/business, or business.
QString phonesOf(const QString& home, const QString& business)
{
    // Both are trimmed first, so a number made of blanks counts as missing. With "111" and "222"
    // the result is "111/222"; with one of them missing the other stands alone without a slash,
    // and with neither the result is empty.
    const QString h = home.trimmed(), b = business.trimmed();
    if (h.isEmpty())
        return b;
    return b.isEmpty() ? h : h + u"/"_s + b;
}

QString deliveryMoney(double v) { return shell::FormatNumberText(v, 2); }

} // namespace

// Builds the list over db_.VendaX, the same query the rest of the page takes its current order
// from. The grid row and the query's record must therefore stay in step, which followRows does in
// one direction and MontaDelivery in the other.
void TRestaurante::buildDeliveryPage()
{
    PgDelivery = new QWidget;
    PgDelivery->setObjectName(u"PgDelivery"_s);
    deliveryModel = new ui::QueryGridModel(this);
    // The position of the columns matters: the colour rule reads NF as column 3 and the same index
    // is hidden below. PLACA carries the customer's telephone, as CriaPedido writes it.
    deliveryModel->bind(db_.VendaX, {{.field = u"PLACA"_s, .title = u"Telefone"_s},
                                     {.field = u"NUMERO"_s, .title = u"Número"_s},
                                     {.field = u"TOTAL"_s, .title = u"Total"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter,
                                      .text = [](const db::Field& f) { return deliveryMoney(f.asFloat()); }},
                                     {.field = u"NF"_s, .title = u"Situação"_s}});
    // Being prepared in blue, on its way in red; every other row on light blue.
    deliveryModel->setCellRule([this](int row, int, int role) -> QVariant {
        // Rows count from 0, so rows 1, 3 and 5, the second, fourth and sixth on screen, get the
        // light blue.
        if (role == Qt::BackgroundRole)
            return row % 2 == 1 ? QColor(0xDF, 0xEE, 0xFF) : QColor(Qt::white);
        if (role != Qt::ForegroundRole)
            return {};
        // The state comes from the hidden column 3. A value other than the two open states gets no
        // colour of its own.
        const QString state = deliveryModel->text(row, 3).trimmed();
        if (state == kFazendo)
            return QColor(Qt::blue);
        if (state == kViajando)
            return QColor(Qt::red);
        return {};
    });
    for (int i = 0; i < 4; ++i)
        deliveryModel->setHeaderData(i, Qt::Horizontal, QColor(i == 0 ? Qt::darkGreen : Qt::red), Qt::BackgroundRole);
    DbgDelivery = shell::browseGrid(PgDelivery, u"DbgDelivery"_s, deliveryModel, {160, 150, 110}, this);
    DbgDelivery->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The state is shown by the text colour alone; the column has to stay in the model because the
    // cell rule reads it.
    DbgDelivery->setColumnHidden(3, true);
    DbgDelivery->setStyleSheet(u"QTableView { selection-background-color: yellow; selection-color: black; }"_s);
    // Records count from 1 and grid rows from 0, so record 1 is row 0 and both lambdas shift by
    // one. MontaDelivery holds showingDelivery_ true while it refills the list, so that its own
    // moves are not taken for the user's.
    shell::followRows(DbgDelivery, showingDelivery_, [this] { return db_.VendaX.recNo() - 1; },
                      [this](int row) {
                          db_.VendaX.moveTo(row + 1);
                          showOrderNotes();
                          return true;
                      });
    // The buttons take no focus, so a click leaves the keyboard where it was, normally on the grid
    // or a field.
    BtIncluirDelivery = ui::button(PgDelivery, u"BtIncluirDelivery"_s, u"&Novo Pedido"_s, Qt::NoFocus);
    BtFazendo = ui::button(PgDelivery, u"BtFazendo"_s, u"&Fazendo"_s, Qt::NoFocus);
    BtViajando = ui::button(PgDelivery, u"BtViajando"_s, u"&Viajando"_s, Qt::NoFocus);
    BtConcluido = ui::button(PgDelivery, u"BtConcluido"_s, u"&Concluído"_s, Qt::NoFocus);
    // The handlers go through ui::guarded because they can end in quietAbort or refuse, which must
    // stop the action at this point and not travel on into Qt's event loop.
    connect(BtIncluirDelivery, &QPushButton::clicked, this, ui::guarded([this] { BtIncluirDeliveryClick(); }));
    connect(BtFazendo, &QPushButton::clicked, this, ui::guarded([this] { setDeliveryState(kFazendo); }));
    connect(BtViajando, &QPushButton::clicked, this, ui::guarded([this] { setDeliveryState(kViajando); }));
    connect(BtConcluido, &QPushButton::clicked, this, ui::guarded([this] { BtConcluidoClick(); }));
    using namespace ui::layout;
    Column{Margins{2, 2, 2, 2}, with(DbgDelivery).stretch(1), Row{BtIncluirDelivery, BtFazendo, BtViajando, BtConcluido, Stretch{}}}
        .attachTo(PgDelivery);
    // The customer dialog: the counters' pick of a customer.
    chooseCustomer = [this](const QString& preselected) {
        // Just the name comes back from the pick, and an empty one is read by VerClienteClick as
        // nothing chosen. The default customer is the one set up for the till.
        return pos::pickCustomer(hub_, {.shown = preselected, .defaultCustomer = cfg_.caixaCliente, .parent = this}).name;
    };
}

// The delivery page's customer profile: whose it is, the order's notes and its ledger rows.
QWidget* TRestaurante::buildProfileTab()
{
    PgPerfil = new QWidget;
    PgPerfil->setObjectName(u"PgPerfil"_s);
    PnPerfil = ui::label(PgPerfil, u"PnPerfil"_s);
    PnPerfilCliente = new QPlainTextEdit(PgPerfil);
    PnPerfilCliente->setObjectName(u"PnPerfilCliente"_s);
    PnPerfilCliente->setReadOnly(true);
    profileModel = new ui::QueryGridModel(this);
    // The grid is bound once to RecPag; showOrderNotes opens that query again for each order shown
    // and then reloads this model.
    profileModel->bind(RecPag, {{.field = u"Documento"_s, .title = u"Documento"_s},
                                {.field = u"FormaPagamento"_s, .title = u"Forma"_s},
                                {.field = u"ValorPrevisto"_s, .title = u"Valor"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter,
                                 .text = [](const db::Field& f) { return deliveryMoney(f.asFloat()); }}});
    DbgPerfil = shell::browseGrid(PgPerfil, u"DbgPerfil"_s, profileModel, {150, 70, 70}, this, 18);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, PnPerfil, Row{with(PnPerfilCliente).stretch(1), with(DbgPerfil).stretch(1)}}.attachTo(PgPerfil);
    return PgPerfil;
}

// Builds the panel without amounts; ImpDeliveryClick fills and shows it. Each box reports to this
// screen through the event filter, and the amounts are worked out in ValorPagoDelivery1Exit from
// whatever the boxes hold at that moment.
void TRestaurante::buildPreDeliveryPanel()
{
    PnPreDelivery = shell::popupPanel(this, u"PnPreDelivery"_s);
    EdPedidoDelivery = ui::edit(PnPreDelivery, u"EdPedidoDelivery"_s, 140);
    FormaDelivery1 = ui::combo(PnPreDelivery, u"FormaDelivery1"_s);
    FormaDelivery2 = ui::combo(PnPreDelivery, u"FormaDelivery2"_s);
    ValorPagoDelivery1 = ui::edit(PnPreDelivery, u"ValorPagoDelivery1"_s, 110);
    ValorPagoDelivery2 = ui::edit(PnPreDelivery, u"ValorPagoDelivery2"_s, 110);
    ContraVale = ui::edit(PnPreDelivery, u"ContraVale"_s, 110);
    EdValorTroco = ui::edit(PnPreDelivery, u"EdValorTroco"_s, 110);
    PnPreDelivery->setLayout(pos::fieldPanelForm(
        *PnPreDelivery, {.title = u"Delivery"_s,
                         .rows = {{u"Pedido"_s, EdPedidoDelivery}, {u"Forma de Pagamento 1"_s, FormaDelivery1},
                                  {u"Valor Pagamento 1"_s, ValorPagoDelivery1}, {u"Forma de Pagamento 2"_s, FormaDelivery2},
                                  {u"Valor Pagamento 2"_s, ValorPagoDelivery2}, {u"Contra Vale"_s, ContraVale},
                                  {u"Troco"_s, EdValorTroco}},
                         .buttons = {{u"PreDeliverySaida"_s, u"Esc"_s, {}, [this] { SaidaClick(); }, Qt::NoFocus}}}));
    // Leaving a box works out the amounts.
    for (QWidget* w : std::initializer_list<QWidget*>{EdPedidoDelivery, FormaDelivery1, ValorPagoDelivery1, FormaDelivery2,
                                                      ValorPagoDelivery2, ContraVale, EdValorTroco})
        w->installEventFilter(this);
    // Entering the second form proposes what is left to pay, as leaving it does.
    connect(FormaDelivery2, &QComboBox::activated, this, ui::guarded([this](int) { ValorPagoDelivery1Exit(FormaDelivery2); }));
}

// ------------------------------------------------------------------ the list

void TRestaurante::MontaDelivery(const QString& numero)
{
    // The front screen is shared with the tables, so the parts that belong to them, the service
    // charge and the preliminary bill button, give way here to the profile tab and the delivery
    // button, and the waiter label is renamed.
    CkTaxaServico->hide();
    PgComplemento->show();
    PgComplemento->setTabVisible(PgComplemento->indexOf(PgPerfil), true);
    PgComplemento->setCurrentWidget(PgPerfil);
    PnGarcon->setText(u"Moto-Boy"_s);
    // Raised before the query is opened again and lowered after the row is selected: in between,
    // the record and the grid row do not yet agree.
    showingDelivery_ = true;
    // The company's own orders are taken, and also those with no company recorded. A failed or
    // concluded state is not listed, since NF must hold one of the two open values.
    hub_.sql().OpenQueryRetrying(db_.VendaX, hub_.ZivaraRede,
                                 u"select * from venda where "_s + data::kindIn({data::MovementKind::Pedido})
                                     + u" and (empresa="_s + db::quote(company())
                                     + u" or empresa is null or empresa='') and (NF="_s + db::quote(kFazendo) + u" or NF="_s
                                     + db::quote(kViajando) + u") order by numero desc"_s,
                                 false);
    // The model shows what VendaX holds, so it is reloaded after the query is opened and before a
    // row index is asked of it below.
    deliveryModel->reload();
    buttons.value(u"Delivery"_s)->show();
    buttons.value(u"PreConta"_s)->hide();
    // Callers that have just changed or made an order pass its number so the cursor returns to it.
    // With an empty number there is nothing to find and the query stays where opening left it.
    if (!numero.isEmpty())
        db_.VendaX.locate(u"NUMERO"_s, {numero}, false);
    // The query's record drives the grid here, the reverse of the row handler: record 3, for
    // example, selects row 2. An empty list has no row to select.
    if (!db_.VendaX.isEmpty())
        DbgDelivery->setCurrentIndex(deliveryModel->index(db_.VendaX.recNo() - 1, 0));
    showingDelivery_ = false;
    // The selection above was made with the flag up, so what follows a change of order is run here
    // by hand, after the final record is settled.
    db_.Scroll();
    showOrderNotes();
}

// Refills the profile tab from VendaX's current record. A closed or empty query blanks the title,
// the notes and the ledger rows, so nothing of the previous order stays on screen.
void TRestaurante::showOrderNotes()
{
    const bool shown = db_.VendaX.isOpen() && !db_.VendaX.isEmpty();
    const QString cliente = shown ? db_.VendaX.textOf(u"CLIENTE"_s).trimmed() : QString();
    PnPerfil->setText(cliente.isEmpty() ? QString() : u"Perfil de  "_s + cliente);
    PnPerfilCliente->setPlainText(shown ? db_.VendaX.textOf(u"OBSERVACAO"_s) : QString());
    const QString numero = deliveryShown();
    // Without an order the query is still opened, with a limit that gives no rows, so the grid has
    // its fields but stays empty. Otherwise the rows are those of the sale's company whose
    // Documento starts with the order number.
    hub_.sql().OpenQueryRetrying(RecPag, hub_.ZivaraRede,
                                 numero.isEmpty() ? u"select * from recpag limit 0,0"_s
                                                  : u"select * from recpag where Empresa="_s + db::quote(saleCompany())
                                                        + u" and Documento like "_s + db::quote(db::likeText(numero) + u"%"_s)
                                                        + u" order by recno"_s,
                                 false);
    profileModel->reload();
}

// The number of the current record, or an empty text when the query is closed or has no rows. The
// handlers use that empty answer as their test for having no order to act on.
QString TRestaurante::deliveryShown() const
{
    return db_.VendaX.isOpen() && !db_.VendaX.isEmpty() ? db_.VendaX.textOf(u"NUMERO"_s).trimmed() : QString();
}

// ------------------------------------------------------------------ a new order

void TRestaurante::BtIncluirDeliveryClick()
{
    if (!onDeliveryPage())
        return;
    // An order needs a moto-boy before a customer. With a name already on screen the customer
    // dialog and the order follow at once; without one the configured moto-boy is used, and
    // failing that the waiter dialog is opened and deliveryManChosen continues from there.
    if (!NomeVendedor->text().trimmed().isEmpty()) {
        // Emptied before the dialog so that a customer kept from an earlier order cannot serve for
        // this one; CriaPedido stops when it finds the name empty.
        deliveryCustomer_.clear();
        VerClienteClick(true);
        CriaVenda();
        // The order made: its first quantity is next.
        QtdeProdutos->setFocus();
        return;
    }
    if (cfg_.motoBoyPadrao.isEmpty()) {
        VendedorClick();
        return;
    }
    // The name must be in the box before the next step, because CriaPedido reads the moto-boy from
    // it.
    NomeVendedor->setText(cfg_.motoBoyPadrao);
    VendedorSigaClick();
}

// The waiter dialog's Enter on the delivery page: the order shown takes the
// moto-boy, and without a customer shown a new order is made.
void TRestaurante::deliveryManChosen()
{
    // With no row selected in the list, the name already in the box is kept.
    if (QListWidgetItem* chosen = ListaVendedor->currentItem())
        NomeVendedor->setText(chosen->text());
    const QString name = NomeVendedor->text().trimmed();
    // Hidden before the write: a failed post aborts, and the dialog would otherwise be left open
    // over the page.
    PnVendedor->hide();
    // Needs both a name and an order shown; with either missing nothing is written and the name
    // just waits in the box for the next order.
    if (!name.isEmpty() && !deliveryShown().isEmpty())
        postOrder(hub_, orderChange(deliveryShown(), db_.VendaX.textOf(u"RECNO"_s), {{u"VENDEDOR"_s, name}}));
    // A customer on screen means the choice was for the order already there, so changing its
    // moto-boy is all that happens. Otherwise the customer is asked for and a new order made.
    if (NomeCliente->text().trimmed().isEmpty()) {
        deliveryCustomer_.clear();
        VerClienteClick(true);
        CriaVenda();
    }
    VendedorSaidaClick();
}

// Makes the order from the moto-boy and customer already chosen: collects telephone and notes,
// takes a number, posts the header, then reads the list again with the cursor on the new order. It
// returns the number; each way of failing ends the action and returns nothing.
QString TRestaurante::CriaPedido()
{
    const QString garcom = NomeVendedor->text().trimmed();
    // The waiter dialog is opened and this attempt is dropped; the order is started afresh from
    // that dialog's answer.
    if (garcom.isEmpty()) {
        VendedorClick();
        ui::quietAbort();
    }
    const QString cliente = deliveryCustomer_.trimmed();
    // No customer was chosen, which is a cancelled dialog and not an error, so it ends without a
    // message.
    if (cliente.isEmpty())
        ui::quietAbort();
    const QString empresa = company();
    db::Query q(&hub_.ZivaraRede);
    // Both stay empty if the customer's row is not found, and the order is still made. The notes
    // begin with the customer's historico and gain a line, date and description, for each item of
    // the latest three sales. The limit counts sales, not items: sales of 2, 1 and 4 items add 7
    // lines.
    QString placa, observacao;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select FoneResidencial,FoneComercial,historico from cliente where Fantasia="_s
                                         + db::quote(cliente) + u" limit 1"_s,
                                     false)
        && !q.isEmpty()) {
        placa = phonesOf(q.textOf(u"FoneResidencial"_s), q.textOf(u"FoneComercial"_s));
        observacao = q.textOf(u"historico"_s);
    }
    // What the customer asked for the last three times.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select v.data,d.descricao from (select numero,empresa,data,recno from venda where cliente="_s
                                         + db::quote(cliente) + u" and "_s
                                         + data::kindIn({data::MovementKind::Pedido, data::MovementKind::Venda})
                                         + u" order by data desc,recno desc limit 3) v join vendadet d on d.numero=v.numero and "
                                           u"d.empresa=coalesce(v.empresa,'') order by v.data desc,v.recno desc,d.recno"_s,
                                     false))
        for (q.first(); !q.eof(); q.next())
            observacao += shell::crlf() + shell::FormatDateText(q.field(0).asDate()) + u" - "_s + q.field(1).asString();
    // An exception while numbering is swallowed on purpose: the number stays empty and the test
    // below gives the same refusal as for a number that came back empty.
    QString numero;
    try {
        numero = data::moduleOf(hub_).GeraNumero(empresa, data::kind::CustomerOrder, u"venda"_s, cfg_.numeroCaixa);
    } catch (const std::exception&) {
    }
    if (numero.isEmpty())
        refuse(u"não foi possível numerar o Pedido !!!"_s, nullptr);
    data::DocumentRecord r = orderRecord(numero);
    r.empresa = empresa;
    // The date is the working date kept in the settings, not the computer's clock. NF starts as
    // being prepared, which puts the order in the list at once, and the total starts at zero
    // because no item exists yet.
    r.header = {{u"EMPRESA"_s, empresa},
                {u"NUMERO"_s, numero},
                {u"TIPO"_s, orderKind().tipo.toString()},
                {u"DATA"_s, shell::FormatIsoDate(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay))},
                {u"PLACA"_s, placa},
                {u"CLIENTE"_s, cliente},
                {u"VENDEDOR"_s, garcom},
                {u"OPERADOR"_s, shell::currentNickname().trimmed()},
                {u"NF"_s, kFazendo},
                {u"OBSERVACAO"_s, observacao},
                {u"TOTAL"_s, 0.0}};
    postOrder(hub_, r);
    // Has to follow the post, since the list is read back from the database and would not contain
    // the order before it.
    MontaDelivery(numero);
    return numero;
}

// ------------------------------------------------------------------ states

void TRestaurante::setDeliveryState(const QString& state)
{
    if (!onDeliveryPage() || deliveryShown().isEmpty())
        return;
    // Copied before the post because MontaDelivery opens VendaX again and needs the number to
    // return to the same order.
    const QString numero = deliveryShown();
    postOrder(hub_, orderChange(numero, db_.VendaX.textOf(u"RECNO"_s), {{u"NF"_s, state}}));
    MontaDelivery(numero);
}

// Takes the order out of the open list, provided a ledger row exists for it. The proof is a recpag
// row whose Documento starts with the order number; without it the user is told and the state
// stays as it was.
void TRestaurante::BtConcluidoClick()
{
    if (!onDeliveryPage() || deliveryShown().isEmpty())
        return;
    const QString numero = deliveryShown();
    QString sql = u"select recno from recpag where Documento like "_s + db::quote(db::likeText(numero) + u"%"_s);
    // The company narrows the search just when the installation is set for several companies.
    if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
        sql += u" and Empresa="_s + db::quote(company());
    db::Query q(&hub_.ZivaraRede);
    // A query that could not be opened counts as no payment found, so a read failure refuses the
    // conclusion instead of letting it pass.
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql + u" limit 1"_s, false) || q.isEmpty()) {
        ui::ShowMessageBox(shell::withNickname(u"não é possível concluir pois não existem Pagamentos Associados !!!"_s), u"Atenção"_s);
        refocus(DbgDelivery);
        ui::quietAbort();
    }
    // Emptying NF is the conclusion: the row stays in venda, but it no longer matches the two open
    // states.
    postOrder(hub_, orderChange(numero, db_.VendaX.textOf(u"RECNO"_s), {{u"NF"_s, QString()}}));
    // The concluded order is no longer in the list, so no number is given to return to.
    MontaDelivery({});
}

// ------------------------------------------------------------------ the customer dialog

void TRestaurante::VerClienteClick(bool newOrder)
{
    // For a new order the dialog starts with no customer marked; for a change it starts on the one
    // shown. A chooser that was not set gives the same result as a cancelled dialog.
    const QString chosen = chooseCustomer ? chooseCustomer(newOrder ? QString() : NomeCliente->text().trimmed()) : QString();
    // Away from the delivery page the same dialog serves the tables: a chosen name reserves the
    // table, and focus goes back to the table field either way.
    if (!onDeliveryPage()) {
        if (!chosen.isEmpty()) {
            NomeCliente->setText(u" "_s + chosen);
            ReservarMesa();
        }
        refocus(tableField());
        return;
    }
    // Nothing is written here. The name is kept in deliveryCustomer_, empty if the dialog was
    // cancelled, and the caller goes on to make the order. The box shows it with a leading space,
    // which its readers trim off.
    if (newOrder) {
        deliveryCustomer_ = chosen;
        if (!chosen.isEmpty())
            NomeCliente->setText(u" "_s + chosen);
        return;
    }
    const QString numero = deliveryShown();
    if (chosen.isEmpty() || numero.isEmpty() || db_.VendaX.textOf(u"CLIENTE"_s).trimmed().isEmpty())
        return;
    // Any answer but SIM, including a closed box, leaves the order as it is.
    if (ui::ShowMessageBox(shell::withNickname(u"Deseja Realmente alterar o nome do Cliente ?"_s), u"Responda-me"_s, u"?"_s)
        != u"SIM"_s)
        return;
    const QString home = hub_.sql().LookupFieldValue(u"cliente"_s, hub_.ZivaraRede, u"Fantasia"_s, chosen, u"FoneResidencial"_s);
    // The customer and the telephone change in one record, so the list cannot show the new name
    // beside the old number.
    postOrder(hub_, orderChange(numero, db_.VendaX.textOf(u"RECNO"_s), {{u"CLIENTE"_s, chosen}, {u"PLACA"_s, home}}));
    MontaDelivery(numero);
}

// ------------------------------------------------------------------ the pre-payment panel (F6)

void TRestaurante::ImpDeliveryClick()
{
    if (!onDeliveryPage() || deliveryShown().isEmpty())
        return;
    // The lists must be filled before a form is selected, as there would be no entry for DINHEIRO
    // to match.
    fillPaymentForms({FormaDelivery1, FormaDelivery2});
    EdPedidoDelivery->setText(deliveryShown());
    FormaDelivery1->setCurrentText(u"DINHEIRO"_s);
    // The opening proposal is the whole total in cash, with no second form, no change and no
    // voucher. For an order of 80 the boxes read 80 and 0.
    ValorPagoDelivery1->setText(deliveryMoney(db_.VendaX.numberOf(u"TOTAL"_s)));
    EdValorTroco->setText(u"0,00"_s);
    ContraVale->setText(u"0,00"_s);
    // No second form is selected, which PreDeliverySigaClick accepts as long as the second amount
    // is zero.
    FormaDelivery2->setCurrentIndex(-1);
    ValorPagoDelivery2->setText(u"0,00"_s);
    // Shown after the boxes are filled: ValorPagoDelivery1Exit does nothing while the panel is
    // hidden, so filling them sets off no calculation.
    showCentred(PnPreDelivery, ValorPagoDelivery1);
    ValorPagoDelivery1->selectAll();
}

// The order typed in the panel: its record number and total; false when there is none.
bool TRestaurante::preDeliveryOrder(QString& recno, double& total) const
{
    // Looks up the number typed, which may differ from the order shown. The company condition is
    // the list's, but the state is not tested, so a concluded order is found too. The two results
    // are left untouched when the answer is false.
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select recno,total from venda where numero="_s + db::quote(EdPedidoDelivery->text().trimmed())
                                          + u" and "_s + data::kindIn({data::MovementKind::Pedido}) + u" and (empresa="_s
                                          + db::quote(company()) + u" or empresa is null or empresa='') limit 1"_s,
                                      false)
        || q.isEmpty())
        return false;
    recno = q.textOf(u"recno"_s);
    total = q.numberOf(u"total"_s);
    return true;
}

// Works out the amounts when one of these boxes is left. False means that the widget is not one it
// handles; true means it is, even if the panel is hidden or the number typed matches no order and
// nothing was calculated.
bool TRestaurante::ValorPagoDelivery1Exit(QWidget* sender)
{
    const QList<QWidget*> fields{EdPedidoDelivery, ValorPagoDelivery1, ValorPagoDelivery2, ContraVale, FormaDelivery2};
    if (!fields.contains(sender))
        return false;
    if (!PnPreDelivery->isVisible())
        return true;
    QString recno;
    double total = 0;
    if (!preDeliveryOrder(recno, total))
        return true;
    // Moves the page to the order typed, so the screen's current record follows the panel.
    db_.VendaX.locate(u"NUMERO"_s, {EdPedidoDelivery->text().trimmed()}, true);
    // A typed amount is written back with two decimals, so 50 becomes 50,00 and text and value
    // agree before the sums.
    if (sender == ValorPagoDelivery1 || sender == ValorPagoDelivery2) {
        auto* box = static_cast<QLineEdit*>(sender);
        box->setText(deliveryMoney(shell::ParseFloatText(box->text())));
    }
    // With a total of 80 and 100 in the first box, the change below becomes 20. Lowering the first
    // amount to 70 brings it back to zero.
    const double v1 = shell::ParseFloatText(ValorPagoDelivery1->text()), v2 = shell::ParseFloatText(ValorPagoDelivery2->text());
    // The change follows the amounts as they are corrected: none once they
    // no longer pass the total.
    EdValorTroco->setText(deliveryMoney(std::max(0.0, v1 + v2 - total)));
    // Proposes the remainder when the second amount is zero: total 80 and first amount 50 give 30.
    // An amount already typed there is left alone. The change needs no second calculation, since
    // the two amounts now equal the total.
    if (total > v1 && v2 == 0)
        ValorPagoDelivery2->setText(deliveryMoney(total - v1));
    return true;
}

// Confirms the panel in a fixed order: the number is checked, the amount to collect is stored on
// the order, the forms and the sum are checked, and then the ticket is printed. A refusal stops at
// the box that has to be corrected.
void TRestaurante::PreDeliverySigaClick()
{
    const double v1 = shell::ParseFloatText(ValorPagoDelivery1->text()), v2 = shell::ParseFloatText(ValorPagoDelivery2->text());
    QString recno;
    double total = 0;
    const bool found = preDeliveryOrder(recno, total);
    // An open order of the page only: another number is never mixed with
    // the order shown.
    const QString numero = EdPedidoDelivery->text().trimmed();
    // Being in the database is not enough, because the lookup also finds concluded orders; the
    // number must also be located in the open list. That locate makes it the current record, which
    // the ticket is printed from.
    if (onDeliveryPage() && (!found || !db_.VendaX.locate(u"NUMERO"_s, {numero}, true)))
        refuse(u"o Pedido ["_s + numero + u"] não está entre os Pedidos de Delivery em aberto, Verifique !!!"_s, EdPedidoDelivery);
    // What the moto-boy collects is kept on the order, whatever the checks say after.
    if (onDeliveryPage() && found && total > 0) {
        // FRETE receives the sum of both amounts, 100 for 70 and 30. deliveryPayment reads it
        // later to propose the cash.
        postOrder(hub_, orderChange(EdPedidoDelivery->text().trimmed(), recno, {{u"FRETE"_s, v1 + v2}}));
        // VendaX still holds the old FRETE, so its own statement is run again. Opening it loses
        // the position, hence the second locate.
        hub_.sql().OpenQueryRetrying(db_.VendaX, hub_.ZivaraRede, db_.VendaX.sql, false);
        db_.VendaX.locate(u"NUMERO"_s, {EdPedidoDelivery->text().trimmed()}, true);
    }
    if (v1 > 0 && FormaDelivery1->currentText().trimmed().isEmpty())
        refuse(u"Forma de Pagamento 1 não pode ficar em branco pois existe valor na forma de Pagamento 1 !!!"_s, FormaDelivery1);
    if (v2 > 0 && FormaDelivery2->currentText().trimmed().isEmpty())
        refuse(u"Forma de Pagamento 2 não pode ficar em branco pois existe valor na forma de Pagamento 2 !!!"_s, FormaDelivery2);
    // Both sides are cut to the same decimals before they are compared. For a total of 80, amounts
    // of 50 and 30 pass, 50 and 20 are refused, and 100 passes with the excess as change.
    if (shell::TruncateToDecimals(total) > shell::TruncateToDecimals(v1 + v2))
        refuse(u"o somatório da Forma de Pagamento 1 e 2 não pode ser menor que o total !!!"_s, ValorPagoDelivery1);
    PrintDelivery();
}

// Prints the ticket, then handles the voucher. The panel is hidden but keeps its values, and
// ImprimirDelivery still reads the forms, amounts and change from its boxes.
void TRestaurante::PrintDelivery()
{
    PnPreDelivery->hide();
    const QString numero = EdPedidoDelivery->text().trimmed();
    // With no paper configured the ticket is skipped, but the voucher below is still printed and
    // recorded.
    if (!db_.settings().precontaPapel.trimmed().isEmpty())
        ImprimirDelivery(db_.settings().precontaPapel.trimmed());
    const double voucher = shell::ParseFloatText(ContraVale->text());
    if (voucher > 0) {
        ImprimirContraVale(numero, voucher);
        data::DocumentRecord r = orderRecord(numero);
        // The voucher also becomes a row of the till. Its day comes from the working date in the
        // settings and its moment from the computer's clock; prePayment sets it apart from the
        // rows of the order's payment.
        r.caixa.push_back(counterVoucherRow({.empresa = company(), .cliente = NomeCliente->text().trimmed(), .caixa = cfg_.numeroCaixa,
                                             .mesa = mesaFocada_, .numero = numero, .vendedor = NomeVendedor->text().trimmed(),
                                             .operador = shell::currentNickname().trimmed(),
                                             .hoje = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay)),
                                             .agora = QDateTime::currentDateTime(), .valor = voucher, .prePayment = true}));
        postOrder(hub_, r);
        // Cleared once the row is posted, so confirming the panel again does not issue the same
        // voucher twice. If the post fails, this is not reached and the value stays in the box.
        ContraVale->setText(u"0,00"_s);
    }
    refocus(DbgDelivery);
}

// ------------------------------------------------------------------ its payment (F5)

// The payment panel on the order shown, without a table; a payment made
// before is undone first, once confirmed.
void TRestaurante::deliveryPayment()
{
    const QString numero = deliveryShown();
    if (numero.isEmpty())
        return;
    // The payment's rows are those of the order's company: another company
    // of the database may have an order of the same number. The voucher the
    // pre-payment gave is the till's, not the payment's: it neither makes
    // the payment a redo nor goes with it.
    const QString empresa = saleCompany();
    // The one pattern serves both the search in caixa and the removal from recpag, so the two
    // cover the same documents.
    const QString paid = db::likeText(numero) + u"%"_s;
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select recno from caixa where Empresa="_s + db::quote(empresa) + u" and Documento like "_s
                                         + db::quote(paid) + u" and "_s + notPrePaymentVoucher() + u" order by recno"_s,
                                     false)
        && !q.isEmpty()) {
        // The row numbers are collected before the question is asked, so what is removed is
        // exactly what was found, and the voucher's row, filtered out by the query, is kept.
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << q.textOf(u"recno"_s);
        if (ui::ShowMessageBox(shell::withNickname(u"já existe lançamento feito no Movimento de Caixa. Deseja Refazer ?"_s), u"Atenção"_s,
                               u"?"_s)
            != u"SIM"_s) {
            // Declined: the key was answered, nothing more to run.
            refocus(DbgDelivery);
            return;
        }
        data::DocumentRecord r = orderRecord(numero);
        for (const QString& recno : rows)
            r.changes.push_back({.table = u"caixa"_s, .key = {{u"recno"_s, recno}}, .remove = true});
        // The ledger rows go by company and document pattern, not one by one, as no list of them
        // was read.
        r.changes.push_back({.table = u"recpag"_s, .key = {{u"Empresa"_s, empresa}}, .like = {{u"Documento"_s, paid}}, .remove = true});
        // The raw materials that payment took go back: the new payment
        // takes them again.
        QString unread;
        // The returned materials are added to the same record as the removals. Nothing has been
        // posted yet, so a failure here leaves the old payment whole.
        if (!data::layOutRawMaterialsBack(hub_.ZivaraRede, empresa, numero, QString(), r, &unread))
            refuse(shell::TableUnread(u"venda"_s, unread, false) + u", o pagamento não foi refeito !!!"_s, DbgDelivery);
        postOrder(hub_, r);
    }
    mesaPagamentoMarker = 0;
    resetPaymentPanel();
    // The stored total is settled from the order's lines before any amount is proposed from it.
    if (!db_.SomaTotal(numero))
        // The total stored is not the lines': the panel is not opened on it.
        refuse(db_.totalNotWritten(numero), DbgDelivery);
    EdMesaPagamento->setText(mesaFocada_);
    // The table box is filled but hidden, and the label names the order in its place.
    EdMesaPagamento->hide();
    LbMesaPagamento->setText(u"Pedido "_s + numero);
    const double total = shell::TruncateToDecimals(db_.VendaX.numberOf(u"TOTAL"_s));
    ValorTotal->setText(deliveryMoney(db_.VendaX.numberOf(u"TOTAL"_s)));
    // The discount percentage is read from the order's SERIE field, stored there as text.
    DescontoPercentual->setText(deliveryMoney(shell::ParseFloatText(db_.VendaX.textOf(u"SERIE"_s))));
    // This order's own service figure, the slots prepared as a table's
    // are, and cash proposed for what the moto-boy collects when the
    // pre-payment took more than the total.
    EdServico->setText(deliveryMoney(db_.ValorSemCourvert(numero) * 0.1));
    ComoPagarProdutos();
    // With a total of 80 and 100 noted by the pre-payment, 100 is proposed; with nothing noted
    // FRETE is lower and the total stands. The EdRepique amount then comes off: 5 there turns 100
    // into 95.
    const double cash = std::max(total, db_.VendaX.numberOf(u"FRETE"_s)) - shell::TruncateToDecimals(shell::ParseFloatText(EdRepique->text()));
    ValorPagamento[0]->setReadOnly(false);
    ValorPagamento[0]->setText(deliveryMoney(cash));
    // The counter row gets the same amount as the first box so the two agree; when that query has
    // no row there is nothing to fill.
    if (CfBalcao.isOpen() && !CfBalcao.isEmpty()) {
        CfBalcao.edit();
        CfBalcao.fieldByName(u"PAGAMENTO1"_s).setAsFloat(cash);
        CfBalcao.post();
    }
    // The order's payment starts at what is paid in the first slot, as a
    // table's does once its number is taken.
    showCentred(PnForma, ValorPagamento[0]);
}

// ------------------------------------------------------------------ the ticket

void TRestaurante::ImprimirDelivery(const QString& paper)
{
    using namespace shell::cfg;
    // Gathers all that the ticket needs into one DeliveryTicket, from the customer, the order, its
    // items, the till and the panel; deliveryTicketLines then lays it out for each copy.
    db::Query q(&hub_.ZivaraRede);
    DeliveryTicket t;
    t.paper = paper;
    t.empresa = text(hub_.settings, NomeEmpresa);
    t.address = {text(hub_.settings, EnderecoEmpresa1), text(hub_.settings, EnderecoEmpresa2)};
    // Both come from VendaX's current record and not from the panel, so VendaX must be on the
    // right order before the call; PreDeliverySigaClick locates it.
    const QString numero = deliveryShown(), empresa = db_.VendaX.textOf(u"EMPRESA"_s);
    // If the customer is not found by name, this part of the ticket stays blank and printing goes
    // on.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select Fantasia,FoneResidencial,FoneComercial,Endereco,EnderecoCob,Bairro,Referencia,historico "
                                     u"from cliente where Fantasia="_s
                                         + db::quote(db_.VendaX.textOf(u"CLIENTE"_s).trimmed()) + u" limit 1"_s,
                                     false)
        && !q.isEmpty())
        t.customer = {q.textOf(u"Fantasia"_s), q.textOf(u"FoneResidencial"_s), q.textOf(u"FoneComercial"_s),
                      q.textOf(u"Endereco"_s), q.textOf(u"EnderecoCob"_s), q.textOf(u"Bairro"_s), q.textOf(u"Referencia"_s),
                      q.textOf(u"historico"_s)};
    t.motoboy = NomeVendedor->text();
    t.date = text(hub_.settings, DataDisplay);
    t.time = text(hub_.settings, HoraDisplay);
    t.operador = NomeUsuario->text();
    const int clock = shell::ParseTimeToMinutes(t.time);
    // Minutes since midnight. The configured time wins, and the computer's clock is used when it
    // is blank: 19:30 is 70,200,000 milliseconds, which gives 1170.
    t.minutesNow = t.time.trimmed().isEmpty() ? QTime::currentTime().msecsSinceStartOfDay() / 60000 : clock;
    db::Query row(&hub_.ZivaraLocal);
    // These two options belong to the workstation, so they are read from the local database;
    // without a row the ticket keeps its own defaults.
    if (hub_.sql().OpenQueryRetrying(row, hub_.ZivaraLocal, u"select * from configgrl limit 1"_s, false) && !row.isEmpty()) {
        t.tempoEntrega = int(read(row, workstation::TempoEntrega));
        // A stored zero or negative count still prints one copy.
        t.copies = int(std::max<qint64>(1, read(row, workstation::ruzavirviasdelivery)));
    }
    t.numero = numero;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select qtde,numero,precovenda,total,descricao,detalhada,codigo,lote,empresa from vendadet "
                                     u"where numero="_s
                                         + db::quote(numero) + u" and empresa="_s + db::quote(empresa) + u" order by recno"_s,
                                     false))
        for (q.first(); !q.eof(); q.next()) {
            // The number printed is taken from the first item read; an order without items keeps
            // the one set above.
            if (t.items.empty())
                t.numero = q.textOf(u"numero"_s);
            QString name = q.textOf(u"descricao"_s);
            // Items with this lote are printed under their stock subgroup, looked up by company
            // and code together. If the subgroup is blank, the item's own description stays.
            if (q.textOf(u"lote"_s) == u"Master"_s) {
                const QString group = hub_.sql().LookupFieldValue(u"estoque"_s, hub_.ZivaraRede, u"empresa;codigo"_s,
                                                                  q.textOf(u"empresa"_s) + u";"_s + q.textOf(u"codigo"_s),
                                                                  u"subgrupo"_s);
                if (!group.trimmed().isEmpty())
                    name = group;
            }
            t.items.push_back({name, q.textOf(u"qtde"_s), q.numberOf(u"precovenda"_s), q.numberOf(u"total"_s),
                               q.textOf(u"detalhada"_s)});
        }
    t.total = db_.VendaX.numberOf(u"TOTAL"_s);
    t.decimals = shell::MoneyDecimals();
    // Payments already entered for the order go on the ticket too, with the pre-payment voucher
    // left out because it is not a payment of the order.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select valor,formapagamento from caixa where Empresa="_s + db::quote(saleCompany())
                                         + u" and Documento like "_s + db::quote(db::likeText(numero) + u"%"_s) + u" and "_s
                                         + notPrePaymentVoucher() + u" order by recno"_s,
                                     false))
        for (q.first(); !q.eof(); q.next())
            t.cashRows.push_back({q.numberOf(u"valor"_s), q.textOf(u"formapagamento"_s)});
    // The panel's figures as they stand in its boxes, beside the change stored on the order
    // itself.
    t.forma1 = FormaDelivery1->currentText();
    t.forma2 = FormaDelivery2->currentText();
    t.valor1 = shell::ParseFloatText(ValorPagoDelivery1->text());
    t.valor2 = shell::ParseFloatText(ValorPagoDelivery2->text());
    t.troco = shell::ParseFloatText(EdValorTroco->text());
    t.storedChange = db_.VendaX.numberOf(u"ICMSFRETE"_s);
    t.maiorValorPizza = db_.settings().maiorValorPizza;
    t.fracaoPizza = isOn(hub_, networkOption::fracaopizza);
    t.messages = {text(hub_.settings, Fiscal01), text(hub_.settings, Fiscal02), text(hub_.settings, Fiscal03)};
    t.topLines = cfg_.linhasTopo;
    t.bottomLines = cfg_.linhasRodape;
    const QString printer = receiptPrinter(hub_);
    const bool cutter = isOn(hub_, localOption::ruzavirimpressoraguilhotina);
    for (int copy = 1; copy <= t.copies; ++copy) {
        printReceiptLines(hub_, printer, u"Delivery"_s, deliveryTicketLines(t, copy));
        // Without a cutter the message holds the next copy until the paper has been cut, and it
        // also follows the last one. A single copy needs no pause.
        if (t.copies > 1 && !cutter)
            ui::ShowMessageBox(shell::withNickname(u"Corte o papel da impressão via [ "_s + QString::number(copy) + u" ] !!!"_s),
                               u"Atenção"_s, u"ERRO"_s);
    }
}

} // namespace restaurant::internal
