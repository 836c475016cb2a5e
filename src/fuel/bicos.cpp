// The forecourt till's work: the nozzle's open sale and the fuellings added
// to it.
#include "fuel/pista.h"
#include "data/genericodb.h"
#include "data/posting.h"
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
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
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
    // 4.
    showLines();
}

void ForecourtTill::CriaVenda(const QString& nozzle)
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
    // 4. 5. The nozzle is claimed only while it is free, and the header goes
    // with the claim: two tills never open two sales on one nozzle.
    bool claimed = false;
    const bool written =
        data::run(data::moduleOf(hub), u"Petrax"_s, [&](db::WriteStatements& w) {
            if (!w.exec(u"update bomba set status='A',numerovenda="_s + db::quote(number) + u" where nome="_s
                        + db::quote(nozzle) + u" and (numerovenda='' or numerovenda is null) and "
                                              u"(status<>'D' or status is null)"_s))
                return;
            claimed = w.affectedRows() > 0;
            if (!claimed)
                return;
            w.exec(u"insert into venda (operador,tipo,numero,empresa,data,placa,cliente,vendedor,total) values ("_s
                   + db::quote(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)) + u",'1',"_s + db::quote(number) + u","_s
                   + db::quote(company()) + u","_s + shell::FormatSqlDate(shell::cfg::text(hub.settings, shell::cfg::DataDisplay))
                   + u","_s + db::quote(u"Bico "_s + nozzle) + u","_s
                   + db::quote(counter_.customerName().trimmed()) + u","_s
                   + db::quote(counter_.sellerName().trimmed()) + u",0)"_s);
        });
    if (!written) {
        ui::ShowMessageBox(nick(u", não foi possível abrir a venda do Bico ["_s + nozzle + u"]. Tente novamente !!!"_s),
                           kAttention, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    if (claimed)
        counter_.showSaleNumber(number);
    else
        MontaVendaPetrax(nozzle);  // another till opened it meanwhile
}

void ForecourtTill::LancarItemPetrax(const QString& nozzle, double litres, double price)
{
    shell::HubContext& hub = counter_.hub();
    // 1. A new sale takes the customer and seller the cashier chose for it
    // (showing the free nozzle's empty sale blanks them).
    const QString customer = counter_.customerName(), seller = counter_.sellerName();
    MontaVendaPetrax(nozzle);
    if (counter_.shownSaleNumber().trimmed().isEmpty()) {
        counter_.setCustomerName(customer);
        counter_.setSellerName(seller);
        CriaVenda(nozzle);
    }
    // 2.
    const QString number = counter_.shownSaleNumber().trimmed();
    if (!number.isEmpty()) {
        db::Query product;
        if (!openProduct(product))
            ui::quietAbort();
        const double total = shell::TruncateToPlaces(2, price * litres);
        const QString empresa = company();
        auto q = [](const QString& v) { return db::quote(v); };
        auto n = [](double v) { return db::quote(shell::FormatSqlFloat(v)); };
        const QString line =
            u"insert into vendadet (Numero,Empresa,Data,Codigo,Tipo,Descricao,CodigoFornecedor,Detalhada,"
            u"ClassificacaoFiscal,PrecoVenda,Total,Icms,Qtde,Desconto,Acrescimo,VlDesconto,VlAcrescimo,SitTrib,Unidade,"
            u"indic_arrend_truc,indic_producao) VALUES ("_s
            + q(number) + u","_s + q(empresa) + u","_s + shell::FormatSqlDate(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)) + u","_s
            + q(text(product, "CODIGO")) + u",'1',"_s + q(text(product, "DESCRICAO")) + u","_s
            + q(text(product, "CODIGOFORNECEDOR")) + u","_s + q(text(product, "DETALHADA")) + u","_s
            + q(text(product, "CLASSIFICACAOFISCAL")) + u","_s + n(price) + u","_s + n(total) + u","_s
            + n(product.fieldByName(u"icms"_s).asFloat()) + u","_s + n(litres) + u",'0','0','0','0',"_s
            + q(text(product, "TRIBUTARIA")) + u","_s + q(text(product, "UNIDADE")) + u","_s
            + q(text(product, "indic_arredondamento")) + u","_s + q(text(product, "indic_producao")) + u")"_s;
        const QString sale = u" where numero="_s + q(number) + u" and Empresa="_s + q(empresa);
        // 2.2 to 3: the line, the meters and the sale's total together.
        const bool written =
            data::run(data::moduleOf(hub), u"Petrax"_s, [&](db::WriteStatements& w) {
                w.exec(line);
                w.exec(u"update bomba set MarcaLitros=MarcaLitros+"_s + n(litres) + u",EncerranteFinal=EncerranteFinal+"_s
                       + n(litres) + u" where nome="_s + q(nozzle));
                w.exec(u"update venda set total=(select coalesce(sum(total),0) from vendadet"_s + sale + u")"_s + sale);
            });
        if (!written) {
            MontaVendaPetrax(nozzle);
            ui::ShowMessageBox(nick(u", o Abastecimento do Bico ["_s + nozzle + u"] não foi gravado. Tente novamente !!!"_s),
                               kAttention, u"OK"_s, 0, ui::clRed);
            EdQtde->setFocus(Qt::OtherFocusReason);
            ui::quietAbort();
        }
    }
    // 4.
    MontaVendaPetrax(nozzle);
}

void ForecourtTill::LimpaBico(const QString& nozzle)
{
    counter_.hub().sql().ExecNetworkSql(u"update bomba set status='L',numerovenda='' where nome="_s + db::quote(nozzle));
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
    // 3. The customer and the seller first; the key that asked for them
    // goes on to its field once they are chosen.
    if ((counter_.customerName().trimmed().isEmpty() || counter_.sellerName().trimmed().isEmpty())
        && !salePartiesChosen(counter_)) {
        key = 0;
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
