// The customer, seller and price type of the sale in progress.
#include "pos/counter/cliente.h"
#include "platform/ui/typeahead.h"
#include "pos/api/customerpick.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "pos/counter/balcao.h"
#include "pos/counter/teclas.h"
#include "pos/items/exclusaoitem.h"
#include "pos/payment/pagamento.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The service mode decides: BALCAO and CAIXA have a default customer of their own, and other modes
// use the general one.
QString defaultCustomer(const TBalcao& counter)
{
    const CounterModule& m = counterModule();
    const CounterSettings& c = counter.settings();
    return m.ModoAtendimento == u"BALCAO"_s ? c.balcaocliente
           : m.ModoAtendimento == u"CAIXA"_s ? c.caixacliente
                                             : c.defaultCustomer;
}

// What the account window leaves for the sale when it takes a customer:
// the code, the activity and the credit, from the customer register. A
// name not registered leaves no credit.
void takeCustomerValues(shell::HubContext& hub, const QString& name)
{
    // A query that fails is treated like a name that is not registered. Code and activity are
    // overwritten in both cases, so nothing of the previous customer stays behind.
    db::Query q;
    const bool found = hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                                   u"select Codigo,Atividade from cliente where Fantasia="_s
                                                       + db::quote(name) + u" limit 1"_s,
                                                   false)
                       && !q.isEmpty();
    shell::cfg::setText(hub.settings, shell::cfg::ClienteCodigo, found ? q.field(0).asString().trimmed() : QString());
    shell::cfg::setText(hub.settings, shell::cfg::AtividadeCliente, found ? q.field(1).asString().trimmed() : QString());
    if (!found) {
        // The credit settings are cleared together, otherwise the previous customer's limit would
        // be offered to this one.
        for (const shell::cfg::TextSetting s : {shell::cfg::LimiteCredito, shell::cfg::LimiteDisponivel,
                                                shell::cfg::LimiteRestante, shell::cfg::VencimentoFidelidade})
            shell::cfg::setText(hub.settings, s, QString());
        return;
    }
    creditoCliente(hub, name);
    // Has to follow creditoCliente(): the remaining credit starts out equal to the available
    // limit, and chooseCustomer() then takes the sale's total off it.
    shell::cfg::setText(hub.settings, shell::cfg::LimiteRestante, shell::cfg::text(hub.settings, shell::cfg::LimiteDisponivel));
}

// The customer account window of the finance area when the program has it;
// until then a pick from the customer list, which tells no credit.
void pickCustomer(TBalcao& counter)
{
    // A name picked from the list has its values filled in here, while an empty pick leaves the
    // settings alone. Nothing is returned; chooseCustomer() reads the chosen name from the
    // VidaCliente setting.
    const PickedCustomer picked =
        pos::pickCustomer(counter.hub(), {.shown = counter.customerName().trimmed(), .defaultCustomer = defaultCustomer(counter), .parent = &counter});
    if (picked.fromList && !picked.name.isEmpty())
        takeCustomerValues(counter.hub(), picked.name);
}

// Writes one column of the current CfBalcao row and posts it at once; without an open, filled
// dataset it does nothing.
void postBlock(TBalcao& counter, const char* column, const QString& text)
{
    db::Query& cf = counter.CaixaDb()->CfBalcao;
    if (!cf.isOpen() || cf.isEmpty())
        return;
    // A row already being edited or inserted is not put into edit again; its pending changes are
    // posted along with this column.
    if (cf.state() == db::DatasetState::Browse)
        cf.edit();
    cf.fieldByName(QString::fromLatin1(column)).setAsString(text);
    cf.post();
}

} // namespace

void VerClienteClick(TBalcao& counter) { counter.chooseCustomer(); }

// Runs the pick and then carries its result through the sale: the stored name, price type, payment
// flags, tax rate, credit balance and, for Petrax, the sale row. The order matters, because the
// later steps look the customer up by the name shown on screen, which step 2 sets.
void TBalcao::chooseCustomer()
{
    TBalcao& counter = *this;
    shell::HubContext& hub = counter.hub();
    if (!counter.CaixaDb())
        return;
    counter.setCursor(Qt::WaitCursor);
    pickCustomer(counter);
    counter.unsetCursor();

    // 2.
    const QString chosen = shell::cfg::text(hub.settings, shell::cfg::VidaCliente).trimmed();
    if (!chosen.isEmpty()) {
        // Posted before the label is set, so that the label can show the value as the row holds
        // it.
        postBlock(counter, "cliente", chosen);
        // The name as the block keeps it: a longer one is cut to its column.
        const db::Query& cf = counter.CaixaDb()->CfBalcao;
        counter.NomeCliente->setText(u" "_s + (cf.isOpen() && !cf.isEmpty() ? cf.textOf(u"cliente"_s) : chosen));
    }

    // 3.
    counter.IcmsVendaCliente = 0;
    const CounterSettings& config = counter.settings();
    db::Query customer;
    // Searches by the name on display, so leaving the list without a choice refreshes the values
    // of the customer already there.
    if (hub.sql().OpenQueryRetrying(customer, hub.ZivaraRede,
                                    u"select preco,CGC,INSCRICAOESTADUAL,UF from cliente where Fantasia="_s
                                        + db::quote(counter.NomeCliente->text().trimmed()) + u" limit 1"_s,
                                    false)
        && !customer.isEmpty()) {
        bool number = false;
        const int priceType = customer.field(0).asString().trimmed().toInt(&number);
        // A preco that is blank, not a number or beyond the combo's entries leaves the price type
        // as it was. A preco of "2" selects index 2, which CbTipoPrecoChange() maps to
        // PRECOPROMOCAO.
        if (number && priceType >= 0 && priceType < counter.CbTipoPreco->count())
            counter.CbTipoPreco->setCurrentIndex(priceType);
        const QString cgc = customer.field(1).asString().trimmed();
        if (!config.FormaPagamentoPessoaFisica.trimmed().isEmpty()) {
            PaymentReleaseFlags& flags = paymentReleaseFlags();
            // A release given for the previous customer must not carry over to the new one.
            flags.PagamentoPessoaFisicaLiberado = false;
            bool whole = false;
            // The customer counts as a physical person when the first three characters of CGC read
            // as the number zero: "000..." does, "123..." does not. An empty CGC, or one with a
            // dot among those three, fails to parse and gives false.
            const int head = cgc.left(3).toInt(&whole);
            flags.ClientePessoaFisica = whole && head == 0;
        }
        const QString uf = customer.field(3).asString().trimmed();
        db::Query state;
        // The state's rate applies to a customer with UF, CGC and state registration all filled
        // in; otherwise IcmsVendaCliente keeps the 0 set above.
        if (!uf.isEmpty() && !cgc.isEmpty() && !customer.field(2).asString().trimmed().isEmpty()
            && hub.sql().OpenQueryRetrying(state, hub.ZivaraRede,
                                           u"select ICMSVENDA from estado where codigo="_s + db::quote(uf) + u" limit 1"_s,
                                           false)
            && !state.isEmpty())
            counter.IcmsVendaCliente = state.field(0).asFloat();
    }

    // 4. The credit left after this sale.
    if (!chosen.isEmpty()) {
        if (shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::LimiteDisponivel)) > 0 && config.ExibirLimite) {
            // With 500 remaining and a total of 120, the panel shows a balance of 380 and the
            // setting keeps it, where MostraLimite() picks it up for later changes.
            const double left = shell::ParseFloatText(shell::cfg::text(hub.settings, shell::cfg::LimiteRestante))
                                - shell::ParseFloatText(counter.TotalDisplay->text());
            const QString text = shell::FormatNumberText(left, 2);
            counter.PnSaldo->setText(u"Saldo = "_s + text);
            counter.PnSaldo->show();
            shell::cfg::setText(hub.settings, shell::cfg::LimiteRestante, text);
        } else {
            counter.PnSaldo->hide();
        }
    }

    // 5.
    if (shell::cfg::text(counter.hub().settings, shell::cfg::SistemaAtivo) == u"Petrax"_s) {
        // The sale row gets the shown name as well. Posting it runs VendaBalcaoBeforePost(), so a
        // row still without a number may receive one here.
        db::Query& sale = counter.CaixaDb()->VendaX;
        if (sale.isOpen() && !sale.isEmpty() && sale.hasField(u"CLIENTE"_s)) {
            sale.edit();
            sale.fieldByName(u"CLIENTE"_s).setAsString(counter.NomeCliente->text().trimmed());
            sale.post();
        }
    }
    focusEntry();
}

// Stores the picked seller in the CfBalcao row and then shows the name read back from that row.
// The list is not opened when there is no row to store it in.
void VendedorClick(TBalcao& counter)
{
    shell::HubContext& hub = counter.hub();
    if (!counter.CaixaDb())
        return;
    db::Query& cf = counter.CaixaDb()->CfBalcao;
    if (cf.isOpen() && !cf.isEmpty()) {
        // A list left without a choice leaves the block as it was.
        const QString chosen = pickSeller(hub, {.sellersOnly = true});
        if (!chosen.isEmpty()) {
            cf.edit();
            cf.fieldByName(u"vendedor"_s).setAsString(chosen);
            cf.post();
            counter.setSellerName(u" "_s + cf.fieldByName(u"vendedor"_s).asString().trimmed());
        }
    }
    focusEntry(counter);
}

// Asks for whichever party is missing, customer first, and returns true once both are named. If
// the customer is still blank after the dialog, the seller is not asked for.
bool salePartiesChosen(TBalcao& counter)
{
    // The item's choices open by themselves: the codes typed after the item
    // are the counter's, not the choice's.
    if (counter.customerName().trimmed().isEmpty()) {
        // The guard lives until the end of this block, so it covers this one dialog and no more.
        const ui::OpensByItself byItself;
        VerClienteClick(counter);
    }
    if (counter.customerName().trimmed().isEmpty())
        return false;
    if (counter.sellerName().trimmed().isEmpty()) {
        const ui::OpensByItself byItself;
        VendedorClick(counter);
    }
    return !counter.sellerName().trimmed().isEmpty();
}

// Looks up the seller on display for the default company and tells the cashier when there is no
// match. percent may be null, and it is written on success alone, so the caller's value survives a
// failure.
bool sellerRegistered(TBalcao& counter, double* percent)
{
    shell::HubContext& hub = counter.hub();
    const QString seller = counter.sellerName().trimmed();
    const QString company = shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao);
    double found = 0;
    if (counter.registeredSeller(seller, company, found)) {
        if (percent)
            *percent = found;
        return true;
    }
    ui::ShowMessageBox(company.isEmpty()
                           ? u"Vendedor ["_s + seller + u"] não Encontrado !!! Cadestre na Tabela de Vendedores !!!"_s
                           : u"Vendedor ["_s + seller + u"] Empresa ["_s + company
                                 + u"] não Encontrado !!! Cadestre na Tabela de Vendedores !!!"_s,
                       u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    return false;
}

// Hands out a reference to one list shared by the whole program, which CbTipoPrecoChange()
// rewrites in place. It starts with the columns of price type 0, before a type has been chosen.
QStringList& shownPriceColumns()
{
    static QStringList columns{u"PRECOVENDA"_s, u"PRECOPROMOCAO"_s};
    return columns;
}

void CbTipoPrecoChange(TBalcao& counter)
{
    // Indexed by price type; a null second entry means that the type shows a single price column.
    static const char* const byType[][2] = {{"PRECOVENDA", "PRECOPROMOCAO"}, {"PRECOVENDA", nullptr},
                                            {"PRECOPROMOCAO", nullptr},      {"PRECOREVENDA", nullptr},
                                            {"PRECOPROMOCAOREVENDA", nullptr}};
    // A combo without a selection reports -1 and falls back to type 0, while an index above 4 is
    // held at 4, which keeps the table access within its five rows.
    const int index = std::clamp(counter.priceListIndex(), 0, 4);
    QStringList& shown = shownPriceColumns();
    shown.clear();
    for (const char* column : byType[index])
        if (column)
            shown << QLatin1String(column);
    // The clamped index is what gets stored, so the setting agrees with the columns just listed.
    counter.settings().TipoPrecoEscolhido = index;
    focusEntry(counter);
}

void TBalcao::chooseSeller() { VendedorClick(*this); }

} // namespace pos::internal
