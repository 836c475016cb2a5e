// The forecourt till's work: the nozzle's open sale and the fuellings added
// to it.
#include "fuel/pista.h"
#include "data/genericodb.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "data/record.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QHeaderView>
#include <QJsonObject>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace fuel {

namespace {

const QString kAttention = u"Atenção"_s;

// A column of the nozzle's row (empty when there is no such nozzle).
QString nozzleField(shell::HubContext& hub, const QString& nozzle, const QString& column)
{
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select "_s + column + u" from bomba where nome="_s + db::quote(nozzle) + u" limit 1"_s,
                                     false)
        || q.isEmpty())
        return {};
    return q.field(0).asString().trimmed();
}

QString text(const db::Query& q, const char* field) { return q.textOf(QLatin1String(field)); }

// The customer, then the seller, asked for when the sale has none; true
// when both are set afterwards.
bool salePartiesChosen(pos::CounterContext& counter)
{
    const auto blank = [](const QString& name) { return name.trimmed().isEmpty(); };
    if (blank(counter.customerName()))
        counter.chooseCustomer();
    if (blank(counter.customerName()))
        return false;
    if (blank(counter.sellerName()))
        counter.chooseSeller();
    return !blank(counter.sellerName());
}

} // namespace

QString ForecourtTill::nick(const QString& text) const { return shell::cfg::text(counter_.hub().settings, shell::cfg::ApelidoUsuario) + text; }
QString ForecourtTill::company() const { return shell::cfg::text(counter_.hub().settings, shell::cfg::EmpresaPadrao); }

void ForecourtTill::refuse(const QString& text, QWidget* focus, const QString& kind)
{
    ui::ShowMessageBox(nick(text), kAttention, kind, 0, ui::clRed);
    focus->setFocus(Qt::OtherFocusReason);
    ui::quietAbort();
}

void ForecourtTill::lookUpNozzle(const QString& nozzle)
{
    shell::HubContext& hub = counter_.hub();
    FuelNozzle& n = nozzle_;
    db::Query bomba;
    if (!hub.sql().OpenQueryRetrying(bomba, hub.ZivaraRede,
                                     u"select tanque, preco from bomba where nome="_s + db::quote(nozzle) + u" limit 1"_s,
                                     false)
        || bomba.isEmpty())
        refuse(u", Bico não Cadastrado !!!"_s, EdBico);
    n.TanqueBico = bomba.field(0).asString().trimmed();
    n.PrecoBico = bomba.field(1).asFloat();
    if (n.PrecoBico == 0)
        refuse(u", Preço do Bico está Zerado !!!"_s, EdBico);
    db::Query tanque;
    if (n.TanqueBico.isEmpty()
        || !hub.sql().OpenQueryRetrying(tanque, hub.ZivaraRede,
                                        u"select material, codigo from tanque where nome="_s + db::quote(n.TanqueBico)
                                            + u" limit 1"_s,
                                        false)
        || tanque.isEmpty())
        refuse(u", Tanque Associado ao Bico não Cadastrado ou em Branco !!!"_s, EdBico);
    if (tanque.field(0).asString().trimmed().isEmpty())
        refuse(u", O Material Armazenado no Tanque ["_s + n.TanqueBico + u"] está em Branco Verifique !!!"_s, EdBico);
    const QString product = tanque.field(1).asString().trimmed();
    if (product.isEmpty())
        refuse(u", O Código do Produto Armazenado no Tanque ["_s + n.TanqueBico + u"] está em Branco Verifique !!!"_s,
               EdBico);
    n.ProdutoBico = product;
}

bool ForecourtTill::openProduct(db::Query& product)
{
    shell::HubContext& hub = counter_.hub();
    return hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                       u"select * from estoque where codigo="_s + db::quote(nozzle_.ProdutoBico)
                                           + u" and empresa="_s + db::quote(company()) + u" limit 1"_s,
                                       false)
           && !product.isEmpty();
}

// The grid of the nozzle's sale: the columns a cashier reads, in the fuel
// screen's colours.
void ForecourtTill::showLines()
{
    ui::QueryGridModel* model = model_.data();
    if (!model || !counter_.hasSaleData())
        return;
    db::Query& lines = counter_.workDataset(u"VendaDetX"_s);
    model->load(lines);
    static const struct {
        const char* field;
        const char* title;
    } shown[] = {{"CODIGO", "Código"}, {"DESCRICAO", "Descrição"}, {"QTDE", "Litros"}, {"PRECOVENDA", "Preço"},
                 {"TOTAL", "Total"}};
    for (int c = 0; c < model->columnCount(); ++c)
        DbgPetrax->setColumnHidden(c, true);
    int position = 0;
    for (const auto& s : shown) {
        const int c = model->columnOf(QLatin1String(s.field));
        if (c < 0)
            continue;
        DbgPetrax->setColumnHidden(c, false);
        DbgPetrax->horizontalHeader()->moveSection(DbgPetrax->horizontalHeader()->visualIndex(c), position);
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
    DbgPetrax->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void ForecourtTill::MontaVendaPetrax(const QString& nozzle)
{
    shell::HubContext& hub = counter_.hub();
    if (!counter_.hasSaleData())
        return;
    // 1.
    counter_.showSaleNumber(nozzleField(hub, nozzle, u"numerovenda"_s));
    const QString number = db::quote(counter_.shownSaleNumber());
    // 2.
    db::Query& sale = counter_.workDataset(u"VendaX"_s);
    hub.sql().OpenQueryRetrying(sale, hub.ZivaraRede, u"select * from venda where numero="_s + number, false);
    hub.sql().OpenQueryRetrying(counter_.workDataset(u"VendaDetX"_s), hub.ZivaraRede,
                                u"select * from vendadet where numero="_s + number + u" order by recno"_s, false);
    // 3. A free nozzle shows the till's customer and seller, those its
    // first fuelling will open the sale with.
    const bool open = sale.isOpen() && !sale.isEmpty();
    db::Query& block = counter_.saleHeader();
    const bool till = block.isOpen() && !block.isEmpty();
    counter_.setSellerName(u" "_s + (open ? text(sale, "vendedor") : till ? text(block, "vendedor").trimmed() : QString()));
    counter_.setCustomerName(u" "_s + (open ? text(sale, "cliente") : till ? text(block, "cliente").trimmed() : QString()));
    counter_.showTotal(u" "_s + shell::FormatNumberText(open ? sale.fieldByName(u"total"_s).asFloat() : 0.0, 2));
    // The item count counts the nozzle's lines.
    db::Query& lines = counter_.workDataset(u"VendaDetX"_s);
    counter_.showItemCount(QString::number(lines.isOpen() ? lines.recordCount() : 0));
    // 4.
    showLines();
}

QString ForecourtTill::CriaVenda(const QString& nozzle)
{
    shell::HubContext& hub = counter_.hub();
    // 1. 2.
    if (shell::ParseIntegerText(nozzle) == 0) {
        ui::ShowMessageBox(nick(u", Defina o Bico !!!"_s), kAttention, u"?"_s, 0, ui::clRed);
        EdBico->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    const QString status = nozzleField(hub, nozzle, u"status"_s);
    if (status == u"D"_s) {
        ui::ShowMessageBox(nick(u", o Bico ["_s + nozzle + u"] está desativado. Verifique !!!"_s), kAttention,
                           u"ERRO"_s, 0, ui::clRed);
        EdBico->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    // 3. The number is drawn before the write, in its own statement.
    QString number;
    try {
        number = data::moduleOf(hub).GeraNumero(company(), data::kind::Sale, u"Venda"_s, counter_.tillNumber());
    } catch (const db::Error& e) {
        hub.auditLog().WriteAuditLog(u"Petrax"_s, QString::fromUtf8(e.what()));
    }
    if (number.isEmpty()) {
        ui::ShowMessageBox(nick(u", não foi possível gerar o número da venda do Bico ["_s + nozzle
                                + u"]. Tente novamente !!!"_s),
                           kAttention, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    return number;
}

QString ForecourtTill::otherCompanysSale(const QString& nozzle, const QString& number, const QString& owner) const
{
    return nick(u", o Bico ["_s + nozzle + u"] está com a venda "_s + number + u" aberta"_s
                + (owner.isEmpty() ? QString() : u" da empresa ["_s + owner + u"]"_s) + u", que não é da empresa ["_s + company()
                + u"] deste caixa: o abastecimento não foi lançado. Verifique !!!"_s);
}

void ForecourtTill::refuseOtherCompanysSale(const QString& nozzle)
{
    // The sale a nozzle holds is the company's that opened it: a fuelling
    // of another company's till would hang under its number without
    // raising its total.
    const QString number = counter_.shownSaleNumber().trimmed();
    if (number.isEmpty())
        return;
    shell::HubContext& hub = counter_.hub();
    const shell::GuardLookup owner = hub.sql().LookUpGuard(
        hub.ZivaraRede, u"venda"_s,
        u"select Empresa from venda where Numero="_s + db::quote(number) + u" order by Empresa="_s + db::quote(company()) + u" desc limit 1"_s);
    QString told;
    if (!owner.unread.isEmpty()) {
        told = owner.unread;
    } else if (!owner.found) {
        // A sale gone from every company (deleted meanwhile) can take no
        // fuelling and is never paid, and only its payment frees the
        // nozzle: the nozzle is freed here, while it still holds that
        // number, and the fuelling opens a new sale on it.
        if (!releaseNozzle(nozzle, number))
            told = nick(u", o Bico ["_s + nozzle + u"] está com a venda "_s + number + u", que não foi encontrada, e "_s
                        + shell::TableUnwritten(u"bomba"_s, {}, false)
                        + u": o Bico não foi liberado e o abastecimento não foi lançado. Verifique !!!"_s);
        else {
            ui::ShowMessageBox(nick(u", o Bico ["_s + nozzle + u"] estava com a venda "_s + number
                                    + u", que não foi encontrada: o Bico foi liberado e o abastecimento será lançado numa venda nova."_s),
                               kAttention, u"OK"_s, 0, ui::clRed);
            MontaVendaPetrax(nozzle);
        }
    } else if (owner.first.trimmed().compare(company().trimmed(), Qt::CaseInsensitive) != 0) {
        // Company names compare as the server compares them.
        told = otherCompanysSale(nozzle, number, owner.first.trimmed());
    }
    if (told.isEmpty())
        return;
    ui::ShowMessageBox(told, kAttention, u"ERRO"_s, 0, ui::clRed);
    EdBico->setFocus(Qt::OtherFocusReason);
    ui::quietAbort();
}

data::DocumentRecord ForecourtTill::fuelling(const Fuelling& f, const QJsonObject& nozzleRow) const
{
    shell::HubContext& hub = counter_.hub();
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::Venda);
    const QString empresa = company();
    const QDate day = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    const QJsonValue date = day.isValid() ? QJsonValue(day.toString(u"yyyy-MM-dd"_s)) : QJsonValue(QJsonValue::Null);
    const double total = shell::TruncateToPlaces(2, f.price * f.litres);
    data::DocumentRecord d;
    d.kind = kind.code.toString();
    d.empresa = empresa;
    // The nozzle as it stands under its lock: free, its first fuelling opens
    // the sale under the number drawn for it and claims the nozzle; holding
    // a sale (this till's, or one another till opened meanwhile), the
    // fuelling joins it, when that sale is of this till's company (a sale
    // another company's till opened meanwhile refuses the fuelling).
    const QString held = nozzleRow.value(u"NUMEROVENDA"_s).toString().trimmed();
    const bool opening = held.isEmpty();
    d.numero = opening ? f.number : held;
    if (!opening)
        d.guards.push_back({.table = u"venda"_s,
                            .key = {{u"Empresa"_s, empresa}, {u"Numero"_s, held}},
                            .refusal = otherCompanysSale(f.nozzle, held, QString()),
                            .lock = true});
    if (opening) {
        d.header = {{u"operador"_s, shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)},
                    {u"Tipo"_s, kind.tipo.toString()},
                    {u"Numero"_s, d.numero},
                    {u"Empresa"_s, empresa},
                    {u"Data"_s, date},
                    {u"Placa"_s, u"Bico "_s + f.nozzle},
                    {u"Cliente"_s, f.customer},
                    {u"Vendedor"_s, f.seller},
                    {u"Total"_s, total}};
        d.changes.push_back({u"bomba"_s, {{u"Nome"_s, f.nozzle}}, {}, {{u"status"_s, u"A"_s}, {u"numerovenda"_s, d.numero}}});
    } else {
        d.changes.push_back({u"venda"_s, {{u"Empresa"_s, empresa}, {u"Numero"_s, d.numero}}, {}, {}, {{u"Total"_s, total}}});
    }
    const db::Query& p = *f.product;
    data::RowValues line{{u"Numero"_s, d.numero}, {u"Empresa"_s, empresa}, {u"Data"_s, date}, {u"Tipo"_s, kind.tipo.toString()},
                         {u"PrecoVenda"_s, f.price}, {u"Total"_s, total}, {u"Qtde"_s, f.litres},
                         {u"Icms"_s, p.fieldByName(u"icms"_s).asFloat()}, {u"Desconto"_s, 0}, {u"Acrescimo"_s, 0},
                         {u"VlDesconto"_s, 0}, {u"VlAcrescimo"_s, 0}};
    for (const auto& [column, field] : {std::pair{"Codigo", "CODIGO"}, {"Descricao", "DESCRICAO"},
                                        {"CodigoFornecedor", "CODIGOFORNECEDOR"}, {"Detalhada", "DETALHADA"},
                                        {"ClassificacaoFiscal", "CLASSIFICACAOFISCAL"}, {"SitTrib", "TRIBUTARIA"},
                                        {"Unidade", "UNIDADE"}, {"indic_arrend_truc", "indic_arredondamento"},
                                        {"indic_producao", "indic_producao"}})
        line[QLatin1String(column)] = text(p, field);
    d.lines.push_back(line);
    // The fuel leaves the stock and the tank; the nozzle's meter moves, with
    // the forecourt's movement row of its readings, as the counter's own
    // fuel sale writes them.
    const bool multi = shell::cfg::get(hub.settings, shell::cfg::MultiEmpresa);
    d.estoque << QJsonObject{{u"codigo"_s, text(p, "CODIGO")}, {u"empresa"_s, multi ? empresa : QString()}, {u"qtde"_s, f.litres}};
    d.changes.push_back({u"tanque"_s, {{u"Nome"_s, f.tank}}, {}, {}, {{u"Ocupacao"_s, -f.litres}}});
    d.changes.push_back({u"bomba"_s, {{u"Nome"_s, f.nozzle}}, {}, {}, {{u"EncerranteFinal"_s, f.litres}}});
    const data::RowValues movement{{u"Numero"_s, d.numero}, {u"operador"_s, shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)},
                                   {u"Funcionario"_s, f.seller}, {u"Data"_s, date}, {u"Cliente"_s, f.customer},
                                   {u"Empresa"_s, empresa}, {u"Cupom"_s, QString()}, {u"Tipo"_s, kind.tipo.toString()},
                                   {u"Bomba"_s, f.nozzle}, {u"Tanque"_s, f.tank}, {u"PrecoLitro"_s, f.price},
                                   {u"TotalLitros"_s, f.litres}, {u"Total"_s, total}};
    d.meters.push_back({u"bomba"_s, {{u"Nome"_s, f.nozzle}}, u"MarcaLitros"_s, f.litres, u"moviment"_s, movement,
                        u"InicioLitros"_s, u"FimLitros"_s});
    return d;
}

void ForecourtTill::LancarItemPetrax(const QString& nozzle, double litres, double price)
{
    shell::HubContext& hub = counter_.hub();
    // 1. A new sale takes the customer and seller the cashier chose for it
    // (showing the free nozzle's empty sale blanks them).
    const QString customer = counter_.customerName(), seller = counter_.sellerName();
    MontaVendaPetrax(nozzle);
    refuseOtherCompanysSale(nozzle);
    Fuelling f;
    if (counter_.shownSaleNumber().trimmed().isEmpty()) {
        counter_.setCustomerName(customer);
        counter_.setSellerName(seller);
        f.number = CriaVenda(nozzle);
    }
    // 2. The fuelling is one post of the sale: on a free nozzle the header
    // and the claim, then the line, the sale's total, the nozzle's meters,
    // the tank, the stock and the movement row.
    db::Query product;
    if (!openProduct(product))
        ui::quietAbort();
    f.nozzle = nozzle;
    f.tank = nozzle_.TanqueBico;
    f.litres = litres;
    f.price = price;
    f.customer = counter_.customerName().trimmed();
    f.seller = counter_.sellerName().trimmed();
    f.product = &product;
    // A table is built by its first open, which would end the post's
    // transaction: the tables it writes are opened once before.
    for (const char* t : {"venda", "vendadet", "estoque", "tanque", "bomba", "moviment"}) {
        const QString table = QLatin1String(t);
        if (tablesReady_.contains(table))
            continue;
        db::Query q;
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede, u"select * from "_s + table + u" limit 0"_s, false))
            tablesReady_.insert(table);
    }
    data::DocumentRecord posted;
    const bool written = data::post(
        data::moduleOf(hub), data::documentKind(data::MovementKind::Venda),
        {{u"bomba"_s, {{u"Nome"_s, nozzle}}, u"numerovenda"_s}},
        [&](const std::vector<data::RowValues>& locked) {
            posted = fuelling(f, locked.front());
            return posted;
        },
        {.audit = u"Petrax"_s, .subject = u"Bico "_s + nozzle});
    if (!written) {
        MontaVendaPetrax(nozzle);
        ui::ShowMessageBox(nick(u", o Abastecimento do Bico ["_s + nozzle + u"] não foi gravado ("_s
                                + data::moduleOf(hub).lastWriteError
                                + u"). Tecle Enter nos Litros para gravá-lo de novo !!!"_s),
                           kAttention, u"OK"_s, 0, ui::clRed);
        EdQtde->setFocus(Qt::OtherFocusReason);
        ui::quietAbort();
    }
    // 4.
    if (posted.numero != counter_.shownSaleNumber().trimmed())
        counter_.showSaleNumber(posted.numero);
    MontaVendaPetrax(nozzle);
}

void ForecourtTill::saleCleared()
{
    partiesAsked_ = false;
    if (!nozzleFieldsShown())
        return;
    // Once the payment's windows are gone: the cashier types the next
    // fuelling at once, into the nozzle.
    QTimer::singleShot(0, this, [this] {
        QWidget& till = counter_.counterWindow();
        if (!till.isVisible() || QApplication::activeModalWidget() || !EdBico->isVisible())
            return;
        if (QApplication::activeWindow() == &till && !EdBico->hasFocus() && (!till.focusWidget() || till.focusWidget() == EdBico))
            EdBico->setFocus(Qt::OtherFocusReason);
    });
}

bool ForecourtTill::takeTillParties()
{
    const auto blank = [](const QString& name) { return name.trimmed().isEmpty(); };
    if (blank(counter_.customerName()) && !tillCustomer_.isEmpty())
        counter_.setCustomerName(u" "_s + tillCustomer_);
    if (blank(counter_.sellerName()) && !tillSeller_.isEmpty())
        counter_.setSellerName(u" "_s + tillSeller_);
    return !blank(counter_.customerName()) && !blank(counter_.sellerName());
}

void ForecourtTill::askSaleParties(QLineEdit* field, Qt::FocusReason reason)
{
    if (!nozzleFieldsShown() || takeTillParties())
        return;
    // Asked when the cashier clicks the fields, never while the program
    // moves the focus (it tabs to them itself): a window the cashier did
    // not call would take the keys typed next.
    const bool cashier = reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    if (partiesAsked_ || !cashier)
        return;
    partiesAsked_ = true;
    // After the focus has come: the choice's window takes it.
    QTimer::singleShot(0, this, ui::guarded([this, back = QPointer<QLineEdit>(field)] {
        if (takeTillParties())
            return;
        const bool customer = counter_.customerName().trimmed().isEmpty(), seller = counter_.sellerName().trimmed().isEmpty();
        salePartiesChosen(counter_);
        if (customer && !counter_.customerName().trimmed().isEmpty())
            tillCustomer_ = counter_.customerName().trimmed();
        if (seller && !counter_.sellerName().trimmed().isEmpty())
            tillSeller_ = counter_.sellerName().trimmed();
        // The cashier types on where the click was: the till's window and
        // the field, its text selected to be typed over.
        if (back) {
            back->window()->activateWindow();
            back->setFocus(Qt::OtherFocusReason);
            back->selectAll();
        }
    }));
}

bool ForecourtTill::moveAmongFields(QObject* field, bool forward)
{
    const QList<QLineEdit*> order{EdBico, EdQtde, EdValor};
    const qsizetype at = order.indexOf(qobject_cast<QLineEdit*>(field));
    const qsizetype next = at + (forward ? 1 : -1);
    if (at < 0 || next < 0 || next >= order.size())
        return false;
    order[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    order[next]->selectAll();
    return true;
}

bool ForecourtTill::releaseNozzle(const QString& nozzle, const QString& heldSale)
{
    return counter_.hub().sql().ExecNetworkSql(u"update bomba set status='L',numerovenda='' where nome="_s + db::quote(nozzle)
                                               + (heldSale.isEmpty() ? QString() : u" and numerovenda="_s + db::quote(heldSale)));
}

void ForecourtTill::LimpaBico(const QString& nozzle)
{
    releaseNozzle(nozzle);
    MontaVendaPetrax(nozzle);
}

void ForecourtTill::PetraxKeyPress(QObject* sender, int& key)
{
    shell::HubContext& hub = counter_.hub();
    // 1.
    hub.clock().restartIdleTimer();
    // 2.
    if (key == 27) {
        key = 0;
        counter_.counterWindow().close();
        return;
    }
    // 3. The customer and the seller first. They are asked for when a
    // nozzle field is entered; a key typed without them is refused, never
    // sent to a window opened under the cashier's typing.
    if (!takeTillParties()) {
        key = 0;
        ui::ShowMessageBox(nick(u", esta venda está sem "_s
                                + (counter_.customerName().trimmed().isEmpty() ? u"Cliente: escolha-o com F3"_s
                                                                               : u"Vendedor: escolha-o com F8"_s)
                                + u" e digite de novo. Para não escolher a cada venda, informe o Cliente e o Vendedor "
                                  "Padrão em Configuração Global, página Rezoru ro Zoved + Petrax, aba Caixa."_s),
                           kAttention, u"OK"_s, 0, ui::clYellow);
        return;
    }
    // 4.
    if (key == '.')
        key = ',';
    if (key != 13)
        return;
    key = 0;
    const QString nozzle = EdBico->text().trimmed().toUpper();
    // 5.1
    if (sender == EdBico) {
        lookUpNozzle(nozzle);
        EdQtde->setFocus(Qt::OtherFocusReason);
        return;
    }
    double litres = shell::ParseFloatText(EdQtde->text());
    // 5.2
    if (sender == EdQtde && litres == 0) {
        EdValor->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (sender != EdQtde && sender != EdValor)
        return;
    // 5.3
    lookUpNozzle(nozzle);
    db::Query product;
    if (!openProduct(product)) {
        const QString empresa = company();
        refuse(u", Não Existe Cadastrado em Estoque o Produto [código = "_s + nozzle_.ProdutoBico
                   + (empresa.isEmpty() ? u"] !!!"_s : u"] [Empresa = "_s + empresa + u"] !!!"_s),
               EdQtde);
    }
    // 5.4 An amount without litres is sold as the litres it buys (three
    // decimals, raised until they reach the amount).
    const double amount = shell::ParseFloatText(EdValor->text());
    if (litres <= 0 && amount > 0)
        litres = shell::DivideRoundUp3(amount, nozzle_.PrecoBico);
    if (litres <= 0)
        refuse(u", A quantidade de Combustivel e Valor não pode ser menor ou igual a Zero !!!"_s, EdQtde);
    // 5.5
    LancarItemPetrax(nozzle, litres, nozzle_.PrecoBico);
    // 5.6
    counter_.showProductLine(u"  "_s + text(product, "DESCRICAO") + u" x "_s + shell::FormatGeneral(litres) + u" = "_s
                             + shell::FormatNumberText(product.fieldByName(u"PRECOVENDA"_s).asFloat() * litres,
                                                       shell::MoneyDecimals()));
    EdBico->clear();
    EdQtde->clear();
    EdValor->clear();
    EdBico->setFocus(Qt::OtherFocusReason);
}

} // namespace fuel
