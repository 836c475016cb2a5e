// The forecourt till: the nozzle fields, the nozzle list, the nozzle's open
// sale and the fuellings added to it.
#include "pos/fuel/bicos.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/counter/balcao.h"
#include "pos/counter/caixadb.h"
#include "pos/counter/cliente.h"
#include "shell/hub/clock.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/conversions.h"
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

const QString kAttention = u"Atenção"_s;

// The user's nickname comes first, which is why the message texts in this file begin with a comma.
QString nick(const TBalcao& counter, const QString& text) { return counter.hub().setting(u"ApelidoUsuario"_s) + text; }

// A refusal: the message, the focus back on the field, the key's work ends.
[[noreturn]] void refuse(TBalcao& counter, const QString& text, QWidget* focus, const QString& kind = u"OK"_s)
{
    // The message is shown before the focus moves, and quietAbort then unwinds out of the key's
    // work. Code after a call to refuse can therefore rely on the check having passed.
    ui::ShowMessageBox(nick(counter, text), kAttention, kind, 0, ui::clRed);
    focus->setFocus(Qt::OtherFocusReason);
    ui::quietAbort();
}

QString company(const TBalcao& counter) { return counter.hub().setting(u"EmpresaPadrao"_s); }

// A column of the nozzle's row (empty when there is no such nozzle).
QString nozzleField(TBalcao& counter, const QString& nozzle, const QString& column)
{
    // The column name goes into the statement as it stands, so pass fixed names; the nozzle name
    // is quoted. A failed query and an unknown nozzle both come back as an empty string, so
    // callers cannot tell them apart from a blank column.
    shell::TFormDazivid& hub = counter.hub();
    db::Query q;
    if (!hub.OpenQueryRetrying(q, hub.ZivaraRede,
                               u"select "_s + column + u" from bomba where nome="_s + db::quote(nozzle) + u" limit 1"_s,
                               false)
        || q.isEmpty())
        return {};
    return q.field(0).asString().trimmed();
}

// The nozzle's row, its tank and the tank's product; refused with the
// nozzle's messages. Sets the nozzle values of the screen.
void lookUpNozzle(TBalcao& counter, const QString& nozzle)
{
    shell::TFormDazivid& hub = counter.hub();
    // The result goes into the shared nozzle record, which openProduct and PetraxKeyPress read
    // afterwards. The fields are filled one by one, so a refusal halfway leaves the new price or
    // tank beside the product of the previous lookup.
    FuelNozzle& n = fuelNozzle();
    db::Query bomba;
    if (!hub.OpenQueryRetrying(bomba, hub.ZivaraRede,
                               u"select tanque, preco from bomba where nome="_s + db::quote(nozzle) + u" limit 1"_s,
                               false)
        || bomba.isEmpty())
        refuse(counter, u", Bico não Cadastrado !!!"_s, counter.EdBico);
    n.TanqueBico = bomba.field(0).asString().trimmed();
    // A zero price is refused here, which also keeps it from being the divisor when PetraxKeyPress
    // turns an amount into litres.
    n.PrecoBico = bomba.field(1).asFloat();
    if (n.PrecoBico == 0)
        refuse(counter, u", Preço do Bico está Zerado !!!"_s, counter.EdBico);
    // A blank tank name is refused without a query, with the same message as a tank that is not
    // found.
    db::Query tanque;
    if (n.TanqueBico.isEmpty()
        || !hub.OpenQueryRetrying(tanque, hub.ZivaraRede,
                                  u"select material, codigo from tanque where nome="_s + db::quote(n.TanqueBico)
                                      + u" limit 1"_s,
                                  false)
        || tanque.isEmpty())
        refuse(counter, u", Tanque Associado ao Bico não Cadastrado ou em Branco !!!"_s, counter.EdBico);
    if (tanque.field(0).asString().trimmed().isEmpty())
        refuse(counter, u", O Material Armazenado no Tanque ["_s + n.TanqueBico + u"] está em Branco Verifique !!!"_s,
               counter.EdBico);
    // The material above is only checked for being filled in; this code is what finds the product
    // in stock.
    const QString product = tanque.field(1).asString().trimmed();
    if (product.isEmpty())
        refuse(counter,
               u", O Código do Produto Armazenado no Tanque ["_s + n.TanqueBico + u"] está em Branco Verifique !!!"_s,
               counter.EdBico);
    n.ProdutoBico = product;
}

// The fuel's product row in the company, or false.
bool openProduct(TBalcao& counter, db::Query& product)
{
    // Works on the product code left by the last lookUpNozzle, so that call has to come first. The
    // caller's query stays open on the row for its fields to be read.
    shell::TFormDazivid& hub = counter.hub();
    return hub.OpenQueryRetrying(product, hub.ZivaraRede,
                                 u"select * from estoque where codigo="_s + db::quote(fuelNozzle().ProdutoBico)
                                     + u" and empresa="_s + db::quote(company(counter)) + u" limit 1"_s,
                                 false)
           && !product.isEmpty();
}

QString text(const db::Query& q, const char* field) { return q.textOf(QLatin1String(field)); }

// The grid of the nozzle's sale: the columns a cashier reads, in the
// fuel screen's colours.
struct FuelGrid {
    // Owned by the DbgPetrax grid, not by this struct; wireFuel sets it and clears it again when
    // the model is destroyed.
    ui::QueryGridModel* model = nullptr;
};
FuelGrid& fuelGrid()
{
    static FuelGrid grid;
    return grid;
}

void showLines(TBalcao& counter)
{
    // There is nothing to fill before wireFuel has run, after the grid is gone, or while the
    // counter has no data module.
    ui::QueryGridModel* model = fuelGrid().model;
    if (!model || !counter.CaixaDb())
        return;
    db::Query& lines = counter.CaixaDb()->dataset(u"VendaDetX"_s);
    model->load(lines);
    // The order of this table is the order of the columns on screen.
    static const struct {
        const char* field;
        const char* title;
    } shown[] = {{"CODIGO", "Código"}, {"DESCRICAO", "Descrição"}, {"QTDE", "Litros"}, {"PRECOVENDA", "Preço"},
                 {"TOTAL", "Total"}};
    // Everything is hidden first and the listed columns are shown again, because the query selects
    // every column of vendadet.
    for (int c = 0; c < model->columnCount(); ++c)
        counter.DbgPetrax->setColumnHidden(c, true);
    // Counts only the columns found. Were CODIGO missing, DESCRICAO would move to position 0 and
    // take the green title.
    int position = 0;
    for (const auto& s : shown) {
        const int c = model->columnOf(QLatin1String(s.field));
        if (c < 0)
            continue;
        counter.DbgPetrax->setColumnHidden(c, false);
        // moveSection works with visual positions while c is the model's column, so the current
        // visual index is looked up each time; earlier moves have already shifted it.
        counter.DbgPetrax->horizontalHeader()->moveSection(counter.DbgPetrax->horizontalHeader()->visualIndex(c),
                                                            position);
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(s.title), Qt::DisplayRole);
        // Titles centred, black with yellow letters; the first green with
        // white letters.
        model->setHeaderData(c, Qt::Horizontal, position == 0 ? QColor(Qt::darkGreen) : QColor(Qt::black),
                             Qt::BackgroundRole);
        model->setHeaderData(c, Qt::Horizontal, position == 0 ? QColor(Qt::white) : QColor(Qt::yellow),
                             Qt::ForegroundRole);
        model->setHeaderData(c, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
        ++position;
    }
    counter.DbgPetrax->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// Key presses of the nozzle fields.
class FuelKeys : public QObject {
public:
    // The counter is the parent and deletes the filter, so the reference kept here does not
    // outlive it.
    explicit FuelKeys(TBalcao& counter) : QObject(&counter), counter_(counter) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // Ctrl and Alt combinations pass through untouched, so shortcuts keep working in the
        // nozzle fields.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        int key = typedKeyCode(*k);
        if (key == 0)
            return false;
        // PetraxKeyPress answers through key: 0 means taken, another value means replaced. The
        // typed code is kept to tell these cases apart. Enter and Esc are swallowed whatever the
        // outcome, and so is a key whose handling was aborted.
        const int typed = key;
        if (!ui::runGuarded([&] { PetraxKeyPress(counter_, watched, key); }) || key == 0 || typed == 13
            || typed == 27)
            return true;
        // An unchanged character goes on to the line edit, which inserts it itself. A changed one,
        // such as '.' turned into ',', is inserted here and the original event is swallowed, or
        // both characters would appear.
        if (key == typed)
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            line->insert(QString(QChar(key)));  // the dot typed as a comma
        return true;
    }

private:
    TBalcao& counter_;
};

} // namespace

FuelNozzle& fuelNozzle()
{
    static FuelNozzle n;
    return n;
}

void wireFuel(TBalcao& counter)
{
    // The nozzle record outlives a counter, so each new counter starts with a blank one.
    fuelNozzle() = {};
    auto* keys = new FuelKeys(counter);
    // One filter serves the three fields; PetraxKeyPress tells them apart by the watched object.
    for (QLineEdit* e : {counter.EdBico, counter.EdQtde, counter.EdValor})
        e->installEventFilter(keys);
    counter.EdBico->setMaxLength(2);
    QObject::connect(counter.EdBico, &QLineEdit::textEdited, counter.EdBico, [e = counter.EdBico](const QString& t) {
        // textEdited fires for typing and not for setText, so writing the capitals back does not
        // call this again. setText moves the cursor to the end, hence the saved position.
        if (t != t.toUpper()) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        }
    });

    TBalcao* c = &counter;
    // Choosing a nozzle in the list shows its sale.
    QObject::connect(counter.ListaBicos, &QListWidget::currentItemChanged, c,
                     ui::guarded([c](QListWidgetItem* item, QListWidgetItem*) {
                         // The current item also changes to none, for example when the list is
                         // cleared. When the field already names this nozzle the sale is not
                         // loaded again.
                         if (!item || item->text() == c->EdBico->text())
                             return;
                         c->EdBico->setText(item->text());
                         MontaVendaPetrax(*c, item->text());
                     }));

    auto* model = new ui::QueryGridModel(counter.DbgPetrax);
    counter.DbgPetrax->setModel(model);
    counter.DbgPetrax->setEditTriggers(QAbstractItemView::NoEditTriggers);
    counter.DbgPetrax->setSelectionBehavior(QAbstractItemView::SelectRows);
    counter.DbgPetrax->verticalHeader()->hide();
    // Bold black on white; the focused selection on yellow.
    counter.DbgPetrax->setStyleSheet(u"QTableView{font-weight:bold;color:black;background:white;"
                                     u"selection-background-color:yellow;selection-color:black}"_s);
    fuelGrid().model = model;
    // Without this, showLines could use a model that went away together with its grid.
    QObject::connect(model, &QObject::destroyed, [] { fuelGrid().model = nullptr; });
}

void MontaVendaPetrax(TBalcao& counter, const QString& nozzle)
{
    shell::TFormDazivid& hub = counter.hub();
    if (!counter.CaixaDb())
        return;
    TCaixaDb& d = *counter.CaixaDb();
    // 1.
    counter.PnNumeroVenda->setText(nozzleField(counter, nozzle, u"numerovenda"_s));
    // The number is read back from the label just filled from the nozzle's row. That label is the
    // state CriaVenda and LancarItemPetrax work with; it is blank for a free nozzle.
    const QString number = db::quote(counter.PnNumeroVenda->text());
    // 2.
    hub.OpenQueryRetrying(d.VendaX, hub.ZivaraRede, u"select * from venda where numero="_s + number, false);
    hub.OpenQueryRetrying(d.dataset(u"VendaDetX"_s), hub.ZivaraRede,
                          u"select * from vendadet where numero="_s + number + u" order by recno"_s, false);
    // 3. A free nozzle shows the till's customer and seller, those its
    // first fuelling will open the sale with.
    const bool open = d.VendaX.isOpen() && !d.VendaX.isEmpty();
    db::Query& block = d.CfBalcao;
    // The open sale's names win, then those of the till's own row, then nothing. The labels get a
    // leading space, so readers trim them: with neither source the label holds " ", which
    // PetraxKeyPress takes as not yet chosen.
    const bool till = block.isOpen() && !block.isEmpty();
    counter.NomeVendedor->setText(u" "_s + (open ? text(d.VendaX, "vendedor") : till ? text(block, "vendedor").trimmed() : QString()));
    counter.NomeCliente->setText(u" "_s + (open ? text(d.VendaX, "cliente") : till ? text(block, "cliente").trimmed() : QString()));
    counter.TotalDisplay->setText(
        u" "_s + shell::FormatNumberText(open ? d.VendaX.fieldByName(u"total"_s).asFloat() : 0.0, 2));
    // 4.
    showLines(counter);
}

void CriaVenda(TBalcao& counter, const QString& nozzle)
{
    shell::TFormDazivid& hub = counter.hub();
    // 1. 2.
    if (shell::ParseIntegerText(nozzle) == 0) {
        // A nozzle name that reads as the number 0 is turned away before any query or write.
        ui::ShowMessageBox(nick(counter, u", Defina o Bico !!!"_s), kAttention, u"?"_s, 0, ui::clRed);
        counter.EdBico->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    // Only an explicit 'D' stops here. An unreadable status reads as blank and goes on, and the
    // condition in the claim below tests the stored status once more.
    const QString status = nozzleField(counter, nozzle, u"status"_s);
    if (status == u"D"_s) {
        ui::ShowMessageBox(nick(counter, u", o Bico ["_s + nozzle + u"] está desativado. Verifique !!!"_s), kAttention,
                           u"ERRO"_s, 0, ui::clRed);
        counter.EdBico->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    // 3. The number is drawn before the write, in its own statement.
    QString number;
    // A database error is logged and leaves the number empty, so it ends in the same refusal as a
    // number that came back blank. Nothing has been written to the nozzle or the sales at that
    // point.
    try {
        number = data::moduleOf(hub).GeraNumero(company(counter), data::kind::Sale, u"Venda"_s, counter.tillNumber());
    } catch (const db::Error& e) {
        hub.WriteAuditLog(u"Petrax"_s, QString::fromUtf8(e.what()));
    }
    if (number.isEmpty()) {
        ui::ShowMessageBox(nick(counter, u", não foi possível gerar o número da venda do Bico ["_s + nozzle
                                             + u"]. Tente novamente !!!"_s),
                           kAttention, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // 4. 5. The nozzle is claimed only while it is free, and the header goes
    // with the claim: two tills never open two sales on one nozzle.
    bool claimed = false;
    // The update is itself the test for a free nozzle: its where clause demands a blank
    // numerovenda. Reading first and updating afterwards would let two tills both find the nozzle
    // free.
    const bool written =
        data::WriteTransaction::run(data::moduleOf(hub), u"Petrax"_s, [&](data::WriteStatements& w) {
            if (!w.exec(u"update bomba set status='A',numerovenda="_s + db::quote(number) + u" where nome="_s
                        + db::quote(nozzle) + u" and (numerovenda='' or numerovenda is null) and "
                                              u"(status<>'D' or status is null)"_s))
                return;
            // No affected row means the nozzle was not free, so the sale header is not inserted
            // and the number drawn above goes unused.
            claimed = w.affectedRows() > 0;
            if (!claimed)
                return;
            // The customer and seller come from the labels, so they must be on screen before this
            // method is called. The nozzle is stored in placa: nozzle 05 gives "Bico 05". The
            // total starts at 0 and is recomputed with each fuelling.
            w.exec(u"insert into venda (operador,tipo,numero,empresa,data,placa,cliente,vendedor,total) values ("_s
                   + db::quote(hub.setting(u"ApelidoUsuario"_s)) + u",'1',"_s + db::quote(number) + u","_s
                   + db::quote(company(counter)) + u","_s + shell::FormatSqlDate(hub.setting(u"DataDisplay"_s))
                   + u","_s + db::quote(u"Bico "_s + nozzle) + u","_s
                   + db::quote(counter.NomeCliente->text().trimmed()) + u","_s
                   + db::quote(counter.NomeVendedor->text().trimmed()) + u",0)"_s);
        });
    if (!written) {
        ui::ShowMessageBox(nick(counter, u", não foi possível abrir a venda do Bico ["_s + nozzle
                                             + u"]. Tente novamente !!!"_s),
                           kAttention, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    // After a claim only the number is new on screen. Otherwise the screen is reloaded, which puts
    // the number of the sale now on the nozzle into the label LancarItemPetrax reads next.
    if (claimed)
        counter.PnNumeroVenda->setText(number);
    else
        MontaVendaPetrax(counter, nozzle);  // another till opened it meanwhile
}

void LancarItemPetrax(TBalcao& counter, const QString& nozzle, double litres, double price)
{
    shell::TFormDazivid& hub = counter.hub();
    // 1. A new sale takes the customer and seller the cashier chose for it
    // (showing the free nozzle's empty sale blanks them).
    const QString customer = counter.NomeCliente->text(), seller = counter.NomeVendedor->text();
    // The nozzle is read again before posting, since another till may have opened or freed its
    // sale since it was last shown.
    MontaVendaPetrax(counter, nozzle);
    // A blank number means the nozzle is free. The saved names go back first because CriaVenda
    // writes the header from these two labels.
    if (counter.PnNumeroVenda->text().trimmed().isEmpty()) {
        counter.NomeCliente->setText(customer);
        counter.NomeVendedor->setText(seller);
        CriaVenda(counter, nozzle);
    }
    // 2.
    const QString number = counter.PnNumeroVenda->text().trimmed();
    if (!number.isEmpty()) {
        // No message is needed on failure: PetraxKeyPress opens the same product row, with its own
        // refusal, before calling here.
        db::Query product;
        if (!openProduct(counter, product))
            ui::quietAbort();
        // The total is cut to two places, not rounded: 10.333 litres at 5.49 make 56.72817, which
        // is stored as 56.72.
        const double total = shell::TruncateToPlaces(2, price * litres);
        const QString empresa = company(counter);
        auto q = [](const QString& v) { return db::quote(v); };
        // Numbers are put into SQL form before being quoted, so the comma typed on screen does not
        // reach the statement.
        auto n = [](double v) { return db::quote(shell::FormatSqlFloat(v)); };
        // Description, tax fields and unit are copied from the stock row into the line, so it
        // keeps the values of the moment of sale. The price is the one passed in, which
        // PetraxKeyPress takes from the nozzle.
        const QString line =
            u"insert into vendadet (Numero,Empresa,Data,Codigo,Tipo,Descricao,CodigoFornecedor,Detalhada,"
            u"ClassificacaoFiscal,PrecoVenda,Total,Icms,Qtde,Desconto,Acrescimo,VlDesconto,VlAcrescimo,SitTrib,Unidade,"
            u"indic_arrend_truc,indic_producao) VALUES ("_s
            + q(number) + u","_s + q(empresa) + u","_s + shell::FormatSqlDate(hub.setting(u"DataDisplay"_s)) + u","_s
            + q(text(product, "CODIGO")) + u",'1',"_s + q(text(product, "DESCRICAO")) + u","_s
            + q(text(product, "CODIGOFORNECEDOR")) + u","_s + q(text(product, "DETALHADA")) + u","_s
            + q(text(product, "CLASSIFICACAOFISCAL")) + u","_s + n(price) + u","_s + n(total) + u","_s
            + n(product.fieldByName(u"icms"_s).asFloat()) + u","_s + n(litres) + u",'0','0','0','0',"_s
            + q(text(product, "TRIBUTARIA")) + u","_s + q(text(product, "UNIDADE")) + u","_s
            + q(text(product, "indic_arredondamento")) + u","_s + q(text(product, "indic_producao")) + u")"_s;
        // Used twice in the total's update below: once to choose the lines to add up and once to
        // choose the sale.
        const QString sale = u" where numero="_s + q(number) + u" and Empresa="_s + q(empresa);
        // 2.2 to 3: the line, the meters and the sale's total together.
        const bool written =
            data::WriteTransaction::run(data::moduleOf(hub), u"Petrax"_s, [&](data::WriteStatements& w) {
                // The line goes in before the total is computed, because the total is the sum of
                // the stored lines: 56.72 and 20.00 give 76.72. The meters are raised inside the
                // statement, so the stored value is increased without being read to the screen
                // first.
                w.exec(line);
                w.exec(u"update bomba set MarcaLitros=MarcaLitros+"_s + n(litres) + u",EncerranteFinal=EncerranteFinal+"_s
                       + n(litres) + u" where nome="_s + q(nozzle));
                w.exec(u"update venda set total=(select coalesce(sum(total),0) from vendadet"_s + sale + u")"_s + sale);
            });
        // The screen is reloaded to show what the database really holds. The abort then leaves
        // PetraxKeyPress before it clears the fields, so the typed values stay for another
        // attempt.
        if (!written) {
            MontaVendaPetrax(counter, nozzle);
            ui::ShowMessageBox(nick(counter, u", o Abastecimento do Bico ["_s + nozzle
                                                 + u"] não foi gravado. Tente novamente !!!"_s),
                               kAttention, u"OK"_s, 0, ui::clRed);
            counter.EdQtde->setFocus(Qt::OtherFocusReason);
            ui::quietAbort();
        }
    }
    // 4.
    MontaVendaPetrax(counter, nozzle);
}

void LimpaBico(TBalcao& counter, const QString& nozzle)
{
    // Blanking numerovenda is what makes the nozzle claimable again in CriaVenda. The sale itself
    // is not touched, and the reload shows the nozzle as the database has it afterwards.
    counter.hub().ExecNetworkSql(u"update bomba set status='L',numerovenda='' where nome="_s + db::quote(nozzle));
    MontaVendaPetrax(counter, nozzle);
}

void PetraxKeyPress(TBalcao& counter, QObject* sender, int& key)
{
    shell::TFormDazivid& hub = counter.hub();
    // 1.
    hub.clock().restartIdleTimer();
    // 2.
    if (key == 27) {
        // Zero tells FuelKeys that the key was taken.
        key = 0;
        counter.close();
        return;
    }
    // 3. The customer and the seller first; the key that asked for them
    // goes on to its field once they are chosen.
    if ((counter.NomeCliente->text().trimmed().isEmpty() || counter.NomeVendedor->text().trimmed().isEmpty())
        && !salePartiesChosen(counter)) {
        // The character is dropped when the choice was not completed, so no fuelling can be typed
        // without both names.
        key = 0;
        return;
    }
    // 4.
    if (key == '.')
        key = ',';
    // Digits and letters leave here unchanged, and a dot leaves as a comma; FuelKeys then deals
    // with the insertion. Only Enter goes further.
    if (key != 13)
        return;
    key = 0;
    const QString nozzle = counter.EdBico->text().trimmed().toUpper();
    // 5.1
    if (sender == counter.EdBico) {
        // A refusal aborts inside the lookup, so the focus moves to the litres only for a nozzle
        // with a price, a tank and a product.
        lookUpNozzle(counter, nozzle);
        counter.EdQtde->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Enter on blank or zero litres is the way to sell by amount: it leads to the EdValor field
    // instead of refusing.
    double litres = shell::ParseFloatText(counter.EdQtde->text());
    // 5.2
    if (sender == counter.EdQtde && litres == 0) {
        counter.EdValor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The nozzle is looked up again below because its field may have changed since Enter was
    // pressed there, and the shared record may still describe another nozzle.
    if (sender != counter.EdQtde && sender != counter.EdValor)
        return;
    // 5.3
    lookUpNozzle(counter, nozzle);
    db::Query product;
    if (!openProduct(counter, product)) {
        const QString empresa = company(counter);
        refuse(counter,
               u", Não Existe Cadastrado em Estoque o Produto [código = "_s + fuelNozzle().ProdutoBico
                   + (empresa.isEmpty() ? u"] !!!"_s : u"] [Empresa = "_s + empresa + u"] !!!"_s),
               counter.EdQtde);
    }
    // 5.4 An amount without litres is sold as the litres it buys (three
    // decimals, raised until they reach the amount).
    const double amount = shell::ParseFloatText(counter.EdValor->text());
    // Typed litres win over a typed amount. For 50.00 at 5.49 the division gives 9.1074..., raised
    // to 9.108. LancarItemPetrax then cuts 9.108 x 5.49 = 50.00292 to 50.00, whereas 9.107 would
    // have come to 49.99.
    if (litres <= 0 && amount > 0)
        litres = shell::DivideRoundUp3(amount, fuelNozzle().PrecoBico);
    if (litres <= 0)
        refuse(counter, u", A quantidade de Combustivel e Valor não pode ser menor ou igual a Zero !!!"_s,
               counter.EdQtde);
    // 5.5
    LancarItemPetrax(counter, nozzle, litres, fuelNozzle().PrecoBico);
    // 5.6
    counter.PnProduto->setText(u"  "_s + text(product, "DESCRICAO") + u" x "_s + shell::FormatGeneral(litres)
                               + u" = "_s
                               + shell::FormatNumberText(product.fieldByName(u"PRECOVENDA"_s).asFloat() * litres,
                                                         shell::MoneyDecimals()));
    // The fields are emptied only after the posting has gone through; every refusal or abort above
    // leaves them as typed. The focus returns to the nozzle for the next fuelling.
    counter.EdBico->clear();
    counter.EdQtde->clear();
    counter.EdValor->clear();
    counter.EdBico->setFocus(Qt::OtherFocusReason);
}

} // namespace pos::internal
