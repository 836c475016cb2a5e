// The customer account's tabs besides the debts: the last payments, the
// contacts, the signature with the commercial address and the credits; and
// the projection of the fine into the open debts.
#include "finance/account/vidacliente.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QColor>
#include <array>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

// The values are tab positions. They must follow the order in which buildAccount adds the debts
// tab and buildTabs adds the other four, since PageChange and setTabVisible use them as indexes.
enum Page { DebtsPage, PaymentsPage, ContactsPage, SignaturePage, CreditsPage };

// The commercial address of the signature tab: its columns in field order.
const QStringList kSignatureColumns{u"enderecocomercial"_s, u"complementocomercial"_s, u"cepcomercial"_s,
                                    u"cidadecomercial"_s, u"bairrocomercial"_s};

// The payments with their status: days early, on time or late.
const QString kPaymentsSelect =
    u"select documento,datadocumento,formapagamento,datavencimento,valorprevisto,datapagamento,valorreal,"
    "case when datapagamento<datavencimento then concat('Ótimo   = ',lpad(datediff(datavencimento,datapagamento),4,'0')) "
    "when datapagamento=datavencimento then 'Pontual = 0000' "
    "else concat('Atraso  = ',lpad(datediff(datapagamento,datavencimento),4,'0')) end as situacao "
    "from recpag where cliente="_s;

// Shared by the payments, contacts and credits grids: they are read only, and a click selects the
// whole row.
QTableView* tabGrid(QWidget* parent, const QString& name, ui::QueryGridModel* model)
{
    QTableView* g = ui::gridView(parent, name, model, 20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

} // namespace

// Paginas must exist and already hold the debts tab when this runs; buildAccount sees to that. The
// three queries are bound here but opened later, by PageChange, when their tab is shown.
QWidget* TVidaCliente::buildTabs(QWidget* parent)
{
    const QString moeda = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    // A negative number of decimals in the settings counts as zero.
    const int places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // A null date or amount is shown as a blank cell, so an amount that was not recorded does not
    // look like 0,00.
    const auto date = [](const db::Field& f) { return f.isNull() ? QString() : shell::FormatDateText(f.asDate()); };
    const auto amount = [places](const db::Field& f) { return f.isNull() ? QString() : shell::FormatNumberText(f.asFloat(), places); };
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);

    pagoModel_ = new ui::QueryGridModel(this);
    pagoModel_->bind(Pago, {{u"documento"_s, u"Documento"_s},
                            {.field = u"datadocumento"_s, .title = u"Emissão"_s, .text = date},
                            {u"formapagamento"_s, u"Forma Pagamento"_s},
                            {.field = u"datavencimento"_s, .title = u"Vencimento"_s, .text = date},
                            {.field = u"valorprevisto"_s, .title = moeda + u" Valor"_s, .alignment = right, .text = amount},
                            {.field = u"datapagamento"_s, .title = u"Pagamento"_s, .text = date},
                            {.field = u"valorreal"_s, .title = moeda + u" Valor"_s, .alignment = right, .text = amount},
                            {u"situacao"_s, u"Status"_s}});
    // Colours the whole row by the first word of the status that kPaymentsSelect writes. A payment
    // due on the 10th and made on the 7th reads "Ótimo   = 0003" and turns cyan; one made on the
    // 10th turns green. What is left, late payments and a blank status, turns red. Changing the
    // words in the select means changing them here too.
    pagoModel_->setCellRule([this](int row, int, int role) -> QVariant {
        if (row < 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole) || row >= pagoModel_->rowCount())
            return {};
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        const QString status = pagoModel_->text(row, pagoModel_->columnOf(u"situacao"_s));
        return status.startsWith(u"Ótimo"_s) ? QColor(Qt::cyan) : status.startsWith(u"Pontual"_s) ? QColor(Qt::green) : QColor(Qt::red);
    });
    DbgPago = tabGrid(parent, u"DbgPago"_s, pagoModel_);
    connect(DbgPago->horizontalHeader(), &QHeaderView::sectionClicked, this, &TVidaCliente::sortPayments);

    contatModel_ = new ui::QueryGridModel(this);
    // The second column must stay at position 1: PageChange renames its title by that number.
    contatModel_->bind(Contat, {{u"contato"_s, u"Nome"_s},
                                {u"cargo"_s, u"Cargo"_s},
                                {u"aniversario"_s, u"Aniversário"_s},
                                {u"telefone"_s, u"Telefone"_s},
                                {u"bairro"_s, u"Bairro"_s}});
    DbgContat = tabGrid(parent, u"DbgContat"_s, contatModel_);

    QWidget* signature = ui::panel(parent, u"PnAssinatura"_s);
    EdEnderecoComercial = ui::edit(signature, u"EdEnderecoComercial"_s);
    EdComplementoComercial = ui::edit(signature, u"EdComplementoComercial"_s);
    EdCepComercial = ui::edit(signature, u"EdCepComercial"_s, 100);
    EdCidadeComercial = ui::edit(signature, u"EdCidadeComercial"_s);
    EdBairroComercial = ui::edit(signature, u"EdBairroComercial"_s);
    // Without the filter the Enter key in these fields would not reach signatureKey, and the
    // address could not be saved from the keyboard.
    for (QLineEdit* e : {EdEnderecoComercial, EdComplementoComercial, EdCepComercial, EdCidadeComercial, EdBairroComercial})
        e->installEventFilter(this);
    {
        using namespace ui::layout;
        Form{ui::label(signature, QString(), u"Endereço Comercial"_s), EdEnderecoComercial, br,
             ui::label(signature, QString(), u"Complemento Comercial"_s), EdComplementoComercial, br,
             ui::label(signature, QString(), u"Cep Comercial"_s), EdCepComercial, br,
             ui::label(signature, QString(), u"Cidade Comercial"_s), EdCidadeComercial, br,
             ui::label(signature, QString(), u"Bairro Comercial"_s), EdBairroComercial}
            .attachTo(signature);
    }

    QWidget* credits = ui::panel(parent, u"PnCreditos"_s);
    creditosModel_ = new ui::QueryGridModel(this);
    creditosModel_->bind(Creditos, {{.field = u"data"_s, .title = u"Data / Hora"_s},
                                    {u"motivo"_s, u"Descrição"_s},
                                    {.field = u"valor"_s, .title = moeda + u" Valor"_s, .alignment = right, .text = amount}});
    // The sign is read back from the text on the screen, so the amount must stay the third column.
    // The thousands points are taken out before the text is parsed: "-1.250,00" becomes "-1250,00"
    // and is red. Zero and above are blue.
    creditosModel_->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row < 0 || row >= creditosModel_->rowCount())
            return {};
        if (role == Qt::BackgroundRole)
            return QColor(Qt::white);
        if (role != Qt::ForegroundRole)
            return {};
        Q_UNUSED(column);
        const double v = shell::ParseFloatText(creditosModel_->text(row, 2).remove(u'.'));
        return v < 0 ? QColor(Qt::red) : QColor(Qt::blue);
    });
    DbgCreditos = tabGrid(credits, u"DbgCreditos"_s, creditosModel_);
    PnSaldoCreditos = ui::label(credits, u"PnSaldoCreditos"_s, u"0,00"_s);
    {
        using namespace ui::layout;
        Row{DbgCreditos, Column{ui::label(credits, QString(), u"Saldo"_s), PnSaldoCreditos, Stretch{}}}.attachTo(credits);
    }

    Paginas->addTab(DbgPago, u"&2 - 50 últimos Pagamentos Efetivados"_s);
    Paginas->addTab(DbgContat, u"&3 - Contatos"_s);
    Paginas->addTab(signature, u"&4 Assinatura"_s);
    Paginas->addTab(credits, u"&5 Créditos"_s);
    // Credits are kept by the video rental only.
    Paginas->setTabVisible(CreditsPage, shell::cfg::get(hub_.settings, shell::cfg::NomeModulo) == u"CINELAR"_s);
    connect(Paginas, &QTabWidget::currentChanged, this, [this] { PageChange(); });
    return Paginas;
}

// Loads what the tab in front needs, and nothing before an account is shown. It runs when the tab
// changes and at the end of showAccount, so a new customer's data is read even if the tab stays
// the same.
void TVidaCliente::PageChange()
{
    if (!accountShown_ || Cliente.isEmpty())
        return;
    const QString name = Cliente.textOf(u"fantasia"_s);
    switch (Paginas->currentIndex()) {
    case DebtsPage: {
        // A customer whose trade name equals the legal name gets the third tab as dependants, with
        // the kinship as second column. With two different names it shows contacts and their
        // position.
        const bool dependants = name == Cliente.textOf(u"nome"_s);
        Paginas->setTabText(ContactsPage, dependants ? u"&3 - Dependentes"_s : u"&3 - Contatos"_s);
        contatModel_->setHeaderData(1, Qt::Horizontal, dependants ? u"Parentesco"_s : u"Cargo"_s, Qt::DisplayRole);
        NomePesquisaCliente->setText(name);
        break;
    }
    case PaymentsPage:
        // Opening the tab starts again from the latest payments, whatever column had been chosen
        // in sortPayments.
        ordemPagos_ = u"datapagamento"_s;
        hub_.sql().OpenQueryRetrying(
            Pago, hub_.ZivaraRede,
            kPaymentsSelect
                + db::quote(name) + u" and Tipo='4' and valorreal>0 order by datapagamento desc limit 0,50"_s,
            false);
        pagoModel_->reload();
        // The last number is the column the list is ordered by; 5 is datapagamento in the order
        // bound in buildTabs.
        shell::ColorGridTitles(DbgPago, ui::clTeal, ui::clWhite, 5);
        break;
    case ContactsPage:
        hub_.sql().OpenQueryRetrying(Contat, hub_.ZivaraRede,
                                     u"select * from contat where Fantasia="_s + db::quote(name) + u" order by contato"_s, false);
        contatModel_->reload();
        shell::ColorGridTitles(DbgContat, ui::clTeal, ui::clWhite, 0);
        break;
    case SignaturePage:
        // The fields in this array must stand in the order of kSignatureColumns, or an address
        // part would be shown in the wrong field. saveSignature relies on the same order.
        for (int i = 0; i < kSignatureColumns.size(); ++i)
            std::array{EdEnderecoComercial, EdComplementoComercial, EdCepComercial, EdCidadeComercial, EdBairroComercial}[size_t(i)]
                ->setText(Cliente.textOf(kSignatureColumns[i]));
        EdEnderecoComercial->setFocus();
        break;
    case CreditsPage:
        hub_.sql().OpenQueryRetrying(Creditos, hub_.ZivaraRede,
                                     u"select * from creditos where fantasia="_s + db::quote(name) + u" order by data desc limit 0,100"_s,
                                     false);
        creditosModel_->reload();
        // The balance is the credito field of the customer's row and not a sum of the grid, which
        // stops at the 100 latest entries.
        PnSaldoCreditos->setText(money(Cliente.fieldByName(u"credito"_s).asFloat()));
        shell::ColorGridTitles(DbgCreditos, ui::clTeal, ui::clWhite, 0);
        break;
    default:
        break;
    }
}

// Rereads the payments ordered by the clicked column, in ascending order. This query has no row
// limit and no test on valorreal, so it can show more rows than the tab did when it was opened.
void TVidaCliente::sortPayments(int column)
{
    const QString field = pagoModel_->fieldName(column);
    // The status is worked out in the select and is not a column of recpag; a click on it is
    // answered with a message.
    if (field == u"situacao"_s) {
        ui::ShowMessageBox(nick() + u", essa coluna não pode ser Ordenada !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        DbgPago->setFocus();
        return;
    }
    // An empty name would leave the "order by" of the query without a column. The name comes from
    // the columns bound to the model, not from typed text, and is therefore joined to the query
    // without quotes.
    if (field.isEmpty() || Cliente.isEmpty())
        return;
    ordemPagos_ = field;
    hub_.sql().OpenQueryRetrying(
        Pago, hub_.ZivaraRede,
        kPaymentsSelect
            + db::quote(Cliente.textOf(u"fantasia"_s)) + u" and Tipo='4' order by "_s + field,
        false);
    pagoModel_->reload();
    shell::ColorGridTitles(DbgPago, ui::clTeal, ui::clWhite, column);
}

// Called by eventFilter for an Enter. False means the control is none of the address fields, and
// eventFilter goes on to its other cases.
bool TVidaCliente::signatureKey(QObject* watched)
{
    const std::array fields{EdEnderecoComercial, EdComplementoComercial, EdCepComercial, EdCidadeComercial, EdBairroComercial};
    const auto at = std::find(fields.begin(), fields.end(), watched);
    if (at == fields.end())
        return false;
    // Enter goes from field to field; on the last one it saves.
    if (at + 1 != fields.end())
        (*(at + 1))->setFocus();
    else
        saveSignature();
    return true;
}

void TVidaCliente::saveSignature()
{
    if (Cliente.isEmpty())
        return;
    // Same order as kSignatureColumns, because the names and the values are passed as two parallel
    // lists.
    const QStringList values{EdEnderecoComercial->text(), EdComplementoComercial->text(), EdCepComercial->text(),
                             EdCidadeComercial->text(), EdBairroComercial->text()};
    // The address goes to the table the dialog works on, cliente or clipot. When the write fails
    // the tab stays open with the typed text still there, so Enter can be tried again.
    if (!rules_.saveCommercialAddress(tabelaCliente_, Cliente.textOf(u"fantasia"_s), kSignatureColumns, values)) {
        ui::ShowMessageBox(nick() + u", o endereço comercial não foi gravado !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    ui::ShowMessageBox(nick() + u", Gravado informação em Cliente !!!"_s, u"Atenção..."_s, u"OK"_s, 0, ui::clYellow);
    // The change of tab runs PageChange by itself, which puts the customer's name back in the
    // search field.
    Paginas->setCurrentIndex(DebtsPage);
    DbgCliente->setFocus();
}

// Goes from the checks that change nothing to the write: released rates, a fine above or below
// zero, the operator's answer, and then the projection through rules_. A stop before the question
// also clears the box.
void TVidaCliente::ProjetarClick()
{
    // A rate typed and not yet released is asked first, alone.
    if (!settleRates()) {
        Projetar->setChecked(false);
        return;
    }
    // Read after settleRates, which may have put an earlier rate back in a field.
    const Charges c = charges();
    const QString name = Cliente.textOf(u"fantasia"_s);
    if (c.fine == 0) {
        ui::ShowMessageBox(nick() + u", Para Projetar Multa é necessário colocar o Juros !!! Operação Abortada !!! "_s, u"Atenção"_s,
                           u"ERRO"_s, 0, ui::clYellow);
        Projetar->setChecked(false);
        EdMulta->setFocus();
        return;
    }
    if (ui::ShowMessageBox(nick() + u", deseja que projete a multa direto no Financeiro ?"_s, u"Responda-me"_s, u"?"_s) != u"SIM"_s) {
        hub_.auditLog().WriteAuditLog(u"Projeção de Multa"_s, u"Não projetou Multa no Financeiro para o Cliente = "_s + name);
        return;
    }
    hub_.auditLog().WriteAuditLog(u"Projeção de Multa"_s, u"Projetado Multa no Financeiro para o Cliente = "_s + name);
    // debts_ is the list loadDebts read last, so a document filter in use at that time also limits
    // which debts are projected.
    if (!rules_.projectFine(debts_, c)) {
        ui::ShowMessageBox(nick() + u", a Multa não foi projetada: nenhum débito foi alterado !!!"_s, u"Atenção"_s, u"ERRO"_s);
        return;
    }
    // The balance follows the projected values at once.
    AnalisaCredito(true);
}

} // namespace finance::internal
