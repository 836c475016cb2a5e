// The front screen's pizza of several flavours (F9): the first flavour
// names the pizza and its price, the others share its slices in the work
// table of flavours; Enter posts one master line at the pizza's price and a
// line of no price per flavour carrying its share of the pizza.
#include "restaurant/salao.h"
#include "shell/components/popuppanel.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/orderrules.h"
#include "restaurant/pizzaslices.h"
#include "data/posting.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/registergrid.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// Runs the pizza panel from its opening to the posted lines. BtPizzaClick empties the work table
// and opens the panel, PizzaCodigoExit fixes the first flavour and the price, DbgPizzaEnter copies
// that flavour into the grid's first row, and PizzaSigaClick reads the table back and posts it.
// The grid, the keys and the buttons share db_.Pizza, so pending cell edits have to be run before
// its state is tested or its row posted. These columns must keep the order of the list bound in
// buildPizzaPanel, because widths, focus moves and F3 use their numbers.
enum PizzaColumn { ColCodigo, ColDescricao, ColFatias, ColValor, ColObs };

} // namespace

void TRestaurante::buildPizzaPanel()
{
    using namespace ui::layout;
    PnPizza = shell::popupPanel(this, u"PnPizza"_s);
    PizzaCodigo = ui::edit(PnPizza, u"PizzaCodigo"_s, 120);
    PizzaDescricao = ui::edit(PnPizza, u"PizzaDescricao"_s, 260);
    PizzaFatiaEdit = ui::edit(PnPizza, u"PizzaFatia"_s, 60);
    PizzaValorEdit = ui::edit(PnPizza, u"PizzaValor"_s, 100);
    PizzaSubGrupoEdit = ui::edit(PnPizza, u"PizzaSubGrupo"_s, 160);
    pizzaModel = new ui::QueryGridModel(PnPizza);
    // The code, the slices and the kitchen note can be typed; description and value are shown for
    // reading.
    pizzaModel->bind(db_.Pizza, {{.field = u"CODIGO"_s, .title = u"Código [F3]"_s, .editable = true},
                                 {.field = u"DESCRICAO"_s, .title = u"Descrição"_s},
                                 {.field = u"FATIAS"_s, .title = u"Fatias"_s, .editable = true},
                                 {.field = u"VALOR"_s, .title = u"Valor"_s,
                                  .text = [](const db::Field& f) { return shell::FormatNumberText(f.asFloat(), 4); }},
                                 {.field = u"OBS"_s, .title = u"Obs Cozinha"_s, .editable = true}});
    pizzaModel->setCellEditor([this](int, const QString& field, const QString& text) {
        db::Query& p = db_.Pizza;
        // A row already being inserted or edited takes the text directly. In Browse the current
        // row is first put in edit, and an empty table has no row for that, so the text is turned
        // down.
        if (p.state() == db::DatasetState::Browse) {
            if (p.isEmpty())
                return false;
            p.edit();
        }
        // Code and slices go through the data module's own setters instead of straight into the
        // field. The last branch takes whatever column is left, which is OBS today; another
        // editable column would need a branch of its own.
        if (field.compare(u"CODIGO"_s, Qt::CaseInsensitive) == 0)
            db_.PizzaCODIGOSetText(text.trimmed());
        else if (field.compare(u"FATIAS"_s, Qt::CaseInsensitive) == 0)
            db_.PizzaFATIASSetText(text.trimmed());
        else
            p.fieldByName(u"OBS"_s).setAsString(text.left(30));
        return true;
    });
    DbgPizza = ui::gridView(PnPizza, u"DbgPizza"_s, pizzaModel, 20);
    DbgPizza->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    // Enter stores the flavour's cell at once, before the grid's own Enter
    // moves to the next column.
    shell::storeCellOnEnter(DbgPizza);
    DbgPizza->setMinimumSize(560, 160);
    DbgPizza->setColumnWidth(ColCodigo, 80);
    DbgPizza->setColumnWidth(ColDescricao, 180);
    DbgPizza->setColumnWidth(ColFatias, 60);
    DbgPizza->setColumnWidth(ColValor, 90);
    // The buttons take no focus, so a click leaves it in the field or grid where the user was.
    QPushButton* siga = ui::button(PnPizza, u"PizzaSiga"_s, u"Enter"_s, Qt::NoFocus);
    siga->setToolTip(u"Executar Distribuição de Sabores"_s);
    QPushButton* cancelar = ui::button(PnPizza, u"PizzaCancelar"_s, u"Cance&lar"_s, Qt::NoFocus);
    cancelar->setToolTip(u"Cancelar Último Lançamento"_s);
    QPushButton* esc = ui::button(PnPizza, u"PizzaSaida"_s, u"Esc"_s, Qt::NoFocus);
    Column{ui::label(PnPizza, {}, u"Pizza Varios Sabores"_s),
           Row{ui::label(PnPizza, {}, u"Código [F3]"_s), PizzaCodigo, ui::label(PnPizza, {}, u"Descrição do Produto"_s), PizzaDescricao},
           Row{ui::label(PnPizza, {}, u"Total de Fatias"_s), PizzaFatiaEdit, ui::label(PnPizza, {}, u"Maior Valor"_s), PizzaValorEdit,
               ui::label(PnPizza, {}, u"Sub-Grupo Afim"_s), PizzaSubGrupoEdit},
           DbgPizza, Row{siga, cancelar, esc}}
        .attachTo(PnPizza);
    connect(siga, &QPushButton::clicked, this, ui::guarded([this] { PizzaSigaClick(); }));
    // Drops the row still being inserted or edited; flavours already posted to the work table
    // stay.
    connect(cancelar, &QPushButton::clicked, this, ui::guarded([this] {
        if (db_.Pizza.state() != db::DatasetState::Browse)
            db_.Pizza.cancel();
        pizzaModel->reload();
        DbgPizza->setFocus();
    }));
    connect(esc, &QPushButton::clicked, this, ui::guarded([this] { PizzaSaidaClick(); }));
    // PizzaKeyPress names the same six widgets. One added here has to be added there too, or its
    // keys are passed over.
    for (QWidget* w : std::initializer_list<QWidget*>{PizzaCodigo, PizzaDescricao, PizzaFatiaEdit, PizzaValorEdit, PizzaSubGrupoEdit,
                                                      DbgPizza})
        w->installEventFilter(this);
}

// The total of slices is read from its field at each call, so the text on screen is the one place
// it is held.
int TRestaurante::PizzaFatia() const { return int(shell::ParseIntegerText(PizzaFatiaEdit->text())); }
QString TRestaurante::PizzaValor() const { return PizzaValorEdit->text(); }
void TRestaurante::setPizzaValor(const QString& value) { PizzaValorEdit->setText(value); }
QString TRestaurante::PizzaSubGrupo() const { return PizzaSubGrupoEdit->text(); }

// FATIAS and OBS choose their own columns; another name falls to the code column.
void TRestaurante::focusPizzaGrid(const QString& field)
{
    pizzaModel->reload();
    const int column = field.compare(u"FATIAS"_s, Qt::CaseInsensitive) == 0 ? ColFatias
        : field.compare(u"OBS"_s, Qt::CaseInsensitive) == 0                ? ColObs
                                                                           : ColCodigo;
    // recNo counts from 1 and the model's rows from 0: record 3 is row 2. The row is then held
    // within the rows loaded, so with two rows it becomes row 1.
    const int row = std::max(0, int(db_.Pizza.recNo()) - 1);
    DbgPizza->setCurrentIndex(pizzaModel->index(std::min(row, std::max(0, pizzaModel->rowCount() - 1)), column));
    DbgPizza->setFocus();
}

// Client, seller and, where its box is shown, waiter have to be known before the panel opens. A
// missing client or seller opens its own choice and ends here, so the pizza has to be asked for
// again afterwards.
void TRestaurante::BtPizzaClick()
{
    // The configured counter client fills an empty name and is put on the table at once.
    // ReservarMesa trims the name, so the leading space is not stored.
    if (NomeCliente->text().trimmed().isEmpty() && !cfg_.caixaCliente.isEmpty()) {
        NomeCliente->setText(u" "_s + cfg_.caixaCliente);
        ReservarMesa();
    }
    if (NomeCliente->text().trimmed().isEmpty()) {
        VerClienteClick();
        return;
    }
    if (NomeVendedor->text().trimmed().isEmpty()) {
        VendedorClick();
        return;
    }
    if (DbGarcomProduto->isVisible() && DbGarcomProduto->currentText().trimmed().isEmpty())
        refuse(u"Defina o nome do Garçom !!!"_s, DbGarcomProduto);
    // The work table still holds the flavours of the last pizza, so it is emptied before it is
    // opened again.
    hub_.sql().ClearWorkTable(u"pizza"_s, u"Tmp"_s);
    hub_.sql().OpenQueryRetrying(db_.Pizza, hub_.Tmp, u"select * from pizza"_s, false);
    pizzaModel->reload();
    PizzaCodigo->clear();
    PizzaDescricao->clear();
    PizzaSubGrupoEdit->clear();
    PizzaFatiaEdit->setText(u"1"_s);
    // The price has to start at zero because PizzaCodigoExit feeds the price shown into the next
    // calculation.
    PizzaValorEdit->setText(u"0,00"_s);
    showCentred(PnPizza, PizzaCodigo);
}

void TRestaurante::PizzaCodigoExit()
{
    const QString typed = PizzaCodigo->text().trimmed();
    // Leaving the field empty is allowed, so that the user can move away without choosing a
    // product.
    if (typed.isEmpty())
        return;
    db::Query p(&hub_.ZivaraRede);
    if (!findPaddedProduct(hub_, p, company(), typed, u"codigo,descricao,subgrupo,precovenda"_s))
        refuse(u"código de Produto não existe !!!"_s, PizzaCodigo);
    PizzaCodigo->setText(p.textOf(u"CODIGO"_s));
    PizzaDescricao->setText(p.textOf(u"DESCRICAO"_s));
    PizzaSubGrupoEdit->setText(p.textOf(u"SUBGRUPO"_s));
    // pizzaValue receives the maiorValorPizza setting, the price shown so far and the product's
    // price, so choosing another first flavour works on from the earlier result.
    PizzaValorEdit->setText(shell::FormatNumberText(
        pizzaValue(db_.settings().maiorValorPizza, shell::ParseFloatText(PizzaValorEdit->text()), p.numberOf(u"PRECOVENDA"_s)), 2));
}

void TRestaurante::DbgPizzaEnter()
{
    // The first row is the first flavour.
    const QString code = PizzaCodigo->text().trimmed();
    // The flavour is written into the pending row, so there is nothing to do in Browse, nor before
    // the first flavour has both code and description.
    if (code.isEmpty() || PizzaDescricao->text().trimmed().isEmpty() || db_.Pizza.state() == db::DatasetState::Browse)
        return;
    // The search uses a query of its own, as db_.Pizza is holding an unposted row. A code already
    // in the table is not entered a second time.
    db::Query rows(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(rows, hub_.Tmp, u"select recno from pizza where codigo="_s + db::quote(code) + u" limit 1"_s, false)
        && !rows.isEmpty())
        return;
    db_.PizzaCODIGOSetText(code);
    pizzaModel->refreshCurrent();
}

// Returning false leaves the key to the usual handling. handled is set before each action because
// refuse and the actions may leave the method early.
bool TRestaurante::PizzaKeyPress(QObject* watched, QKeyEvent* event, bool& handled)
{
    const QList<QObject*> fields{PizzaCodigo, PizzaDescricao, PizzaFatiaEdit, PizzaValorEdit, PizzaSubGrupoEdit, DbgPizza};
    if (!fields.contains(watched))
        return false;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
        handled = true;
        PizzaSaidaClick();
        return true;
    }
    // In the grid F3 works on the code column alone; elsewhere it is treated like other keys.
    if (key == Qt::Key_F3 && (watched == PizzaCodigo || (watched == DbgPizza && DbgPizza->currentIndex().column() == ColCodigo))) {
        handled = true;
        pizzaLookup(watched == PizzaCodigo);
        return true;
    }
    // These fields are filled by PizzaCodigoExit. Keys that carry text are refused, while keys
    // without it, such as the arrows, still pass.
    if (!enter && (watched == PizzaDescricao || watched == PizzaValorEdit || watched == PizzaSubGrupoEdit)
        && !event->text().isEmpty()) {
        handled = true;
        refuse(u"Este campo não Pode ser Alterado diretamente !!!"_s, qobject_cast<QWidget*>(watched));
    }
    if (!enter)
        return false;
    handled = true;
    if (watched == PizzaCodigo) {
        PizzaCodigoExit();
        PizzaFatiaEdit->setFocus();
    } else if (watched == PizzaFatiaEdit) {
        if (PizzaFatia() < 1)
            refuse(u"a quantidade de Fatias tem que ser no mínimo 1 !!!"_s, PizzaFatiaEdit, u"ERRO"_s, u"Alerta"_s);
        if (pizzaModel->rowCount() == 0) {
            // The first row takes every slice (its insert events) and the first flavour.
            db_.Pizza.append();
            // append has taken the dataset out of Browse; without that DbgPizzaEnter would return
            // at once.
            DbgPizzaEnter();
        }
        focusPizzaGrid(u"FATIAS"_s);
    } else if (watched == DbgPizza) {
        // The text still in the cell has to reach the row before the row is posted or the column
        // changes.
        pizzaModel->runPendingEdits();
        const int column = DbgPizza->currentIndex().column();
        // Enter on the note ends the flavour: its row is posted and a new one opened on the code
        // column.
        if (column == ColObs) {
            if (db_.Pizza.state() != db::DatasetState::Browse)
                db_.Pizza.post();
            pizzaModel->reload();
            // The next flavour (or, with every slice given, the offer to post).
            db_.Pizza.append();
            focusPizzaGrid(u"CODIGO"_s);
        } else
            DbgPizza->setCurrentIndex(pizzaModel->index(DbgPizza->currentIndex().row(), column == ColFatias ? ColObs : ColFatias));
    }
    return true;
}

// F3: the products of the company, of the pizza's sub-group once it is known;
// the code chosen names the first flavour, or the flavour of the grid's row.
void TRestaurante::pizzaLookup(bool firstFlavour)
{
    QString where = u" where Empresa="_s + db::quote(company());
    if (!PizzaSubGrupoEdit->text().trimmed().isEmpty())
        where += u"     and SubGrupo="_s + db::quote(PizzaSubGrupoEdit->text().trimmed());
    // This edit is not shown; it just receives the code from the lookup and stays empty when
    // nothing is chosen.
    QLineEdit chosen;
    shell::OpenF3Lookup(hub_, u"estoque"_s, u"ZivaraRede"_s, u"Codigo"_s, u"Descricao"_s, QString(), u"Tabela de Produtos"_s, 100, 250,
                        0, 400, {}, u"Codigo"_s, where, &chosen, QString(), true);
    const QString code = chosen.text().trimmed();
    if (firstFlavour) {
        if (!code.isEmpty()) {
            PizzaCodigo->setText(code);
            // Runs the same steps as a typed code, so description, sub-group and price follow the
            // choice.
            PizzaCodigoExit();
        }
        refocus(PizzaFatiaEdit);
        return;
    }
    if (!code.isEmpty()) {
        // The code goes in through the model, so it takes the same path as one typed in the cell,
        // and the pending edit is run at once so that the refreshed row shows the product.
        pizzaModel->setData(pizzaModel->index(DbgPizza->currentIndex().row(), ColCodigo), code, Qt::EditRole);
        pizzaModel->runPendingEdits();
        pizzaModel->refreshCurrent();
    }
    refocus(DbgPizza);
}

// Only the unposted row is cancelled. The posted flavours stay in the work table until
// BtPizzaClick empties it.
void TRestaurante::PizzaSaidaClick()
{
    if (db_.Pizza.isOpen() && db_.Pizza.state() != db::DatasetState::Browse)
        db_.Pizza.cancel();
    PnPizza->hide();
    refocus(DbMesa);
}

// Settles the grid, shares the pizza among its flavours, posts the first flavour as an ordinary
// item, turns that line into the master and then adds the flavour lines. The order matters: the
// flavour lines need the master's recno, and the sale's number is not certain until the item has
// been posted.
void TRestaurante::PizzaSigaClick()
{
    const int slices = PizzaFatia();
    // A pizza of no slices has no shares to give: nothing is posted.
    if (slices < 1)
        refuse(u"a quantidade de Fatias tem que ser no mínimo 1 !!!"_s, PizzaFatiaEdit, u"ERRO"_s, u"Alerta"_s);
    db::Query& p = db_.Pizza;
    // Running the edits can put the row into edit, so it comes before the state is tested.
    pizzaModel->runPendingEdits();
    if (p.state() != db::DatasetState::Browse) {
        // Enter on the last note leaves an empty row open for a further flavour; without a code it
        // is dropped instead of posted.
        if (p.textOf(u"CODIGO"_s).trimmed().isEmpty())
            p.cancel();
        else
            p.post();
    }
    // The flavours and their shares, cut to the money's decimals.
    std::vector<PizzaFlavour> flavours;
    db::Query rows(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(rows, hub_.Tmp, u"select codigo,fatias,obs from pizza where codigo<>'' order by recno"_s, false))
        for (rows.first(); !rows.eof(); rows.next())
            flavours.push_back({.codigo = rows.field(0).asString(),
                                .fatias = double(shell::ParseIntegerText(rows.field(1).asString())),
                                .obs = rows.field(2).asString()});
    // The master line is made from flavours.front(), so the list must not be empty past this
    // point.
    if (flavours.empty())
        refuse(u"código de Produto não pode ficar em Branco !!!"_s, PizzaCodigo, u"ERRO"_s, u"Alerta"_s);
    sharePizza(flavours, slices, shell::MoneyDecimals());
    for (const PizzaFlavour& f : flavours)
        hub_.Tmp.execute(u"update pizza set qtde="_s + db::sqlNumber(f.share) + u" where codigo="_s + db::quote(f.codigo));

    // The master line: the first flavour posted as an ordinary item.
    const QString garcom = NomeVendedor->text().trimmed();
    // Waiter and price are read before the item is posted and used after it; the waiter is written
    // back to NomeVendedor through afterSlice.
    const QString price = PizzaValorEdit->text();
    QtdeProdutos->setText(u"1"_s);
    DEntrada->setText(flavours.front().codigo);
    // The key event is handed straight to DEntradaKeyPress instead of being queued, so the call
    // has returned before the sale's number is read.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    DEntradaKeyPress(&enter);
    // No number means that no sale was opened for the item, so there is no line to turn into a
    // pizza.
    const QString numero = db_.VendaX.textOf(u"NUMERO"_s).trimmed();
    if (numero.isEmpty())
        ui::quietAbort();
    NumeroVenda->setText(numero);
    const QString empresa = company();
    // The line just posted, of this company's sale: another company's sale
    // may have the same number.
    db::Query master(&hub_.ZivaraRede);
    // The highest recno is the newest line with this code. The empty lote leaves out lines already
    // marked as part of a pizza, such as the master of an earlier one with the same first flavour.
    // The third column is the company whose stock was used: empresabaixa when filled, otherwise
    // empresa.
    if (!hub_.sql().OpenQueryRetrying(master, hub_.ZivaraRede,
                                      u"select recno,qtde,coalesce(nullif(empresabaixa,''),empresa) from vendadet where numero="_s + db::quote(numero)
                                          + u" and empresa="_s + db::quote(empresa) + u" and codigo="_s
                                          + db::quote(flavours.front().codigo) + u" and (lote='' or lote is null) order by recno desc limit 1"_s,
                                      false)
        || master.isEmpty())
        ui::quietAbort();
    const QString masterRecno = master.field(0).asString();
    const double value = shell::ParseFloatText(price);
    data::TGenericoDb& dm = data::moduleOf(hub_);
    // The master names the pizza and carries its price; the stock leaves by
    // the flavours' shares, so the unit its post took goes back.
    data::LineRecord m;
    m.table = u"vendadet"_s;
    m.recno = masterRecno;
    // The item was entered with a quantity of 1, so price and total are the same value. LOTE marks
    // the line as the master, which also keeps it out of the search above for the next pizza.
    m.row = {{u"PRECOVENDA"_s, value}, {u"TOTAL"_s, value}, {u"LOTE"_s, PizzaMaster}};
    m.estoque.append(QJsonObject{{u"codigo"_s, flavours.front().codigo},
                                 {u"empresa"_s, master.field(2).asString()},
                                 {u"qtde"_s, -master.field(1).asFloat()},
                                 {u"casas"_s, db_.settings().decimals}});
    if (!data::post(dm, saleKind(), m, nullptr, {.audit = u"Pizza"_s, .subject = numero}))
        refuse(u"não foi possível gravar a Pizza: "_s + dm.lastWriteError, nullptr);

    // A line of no price per flavour, its share of the pizza, linked to the master.
    const bool tied = postPizzaSlices(db_, flavours,
                                      {.garcom = garcom,
                                       .destino = onDeliveryPage() ? numero : mesaFocada_,
                                       .empresa = empresa,
                                       .numero = numero,
                                       .masterRecno = masterRecno,
                                       .afterSlice = [&] { NomeVendedor->setText(garcom); }});
    // The panel closes before the outcome is known, so a refusal below leaves the user at the
    // table and not in the panel.
    PnPizza->hide();
    if (!tied) {
        // The slice posted last keeps its own price beside the pizza's: the
        // sale is shown as it stands, for the line to be taken out.
        db_.SomaTotal(numero);
        // The sale is read again before the message, so the line it speaks of is already on
        // screen.
        db_.Scroll();
        refuse(u"não foi possível ligar o último sabor à Pizza: "_s + dm.lastWriteError
                   + u". Exclua o sabor lançado com preço e lance a Pizza novamente !!!"_s,
               DbMesa);
    }
    // The total is worked out after the last flavour line, once the sale is complete.
    const bool summed = db_.SomaTotal(numero);
    PizzaValorEdit->clear();
    db_.Scroll();
    // Told last, with the panel closed and the sale shown, because the lines themselves are
    // already posted.
    if (!summed)
        refuse(db_.totalNotWritten(numero), DbMesa);
    refocus(DbMesa);
}

} // namespace restaurant::internal
