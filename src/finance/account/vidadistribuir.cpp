// The customer account's distribution panel: the marks on the debts, the
// grid that composes the parts of a payment, and the distribution itself.
#include "finance/account/accountreceipts.h"
#include "shell/components/popuppanel.h"
#include "finance/account/vidacliente.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

// The columns of the composition grid, in their order.
const QStringList kPartColumns{u"DATAVENCIMENTO"_s, u"VALORPREVISTO"_s,  u"DATAPAGAMENTO"_s, u"VALORREAL"_s,
                               u"FORMAPAGAMENTO"_s, u"NUMERODOCUMENTO"_s, u"TIPOLANCAMENTO"_s, u"CLIENTECONTA"_s};
// The mark of the instalment rows a card split wrote (the unused `nf`).
const QString kInstalmentMark = u"PARC"_s;

// A null date becomes an invalid QDate, which is how the part code tells "no date": a part counts
// as paid further down only if payDate.isValid().
QDate partDate(const db::Field& f) { return f.isNull() ? QDate() : f.asDate(); }

// Fixed decimals, a comma and no thousands separator: 1234.5 with 2 places gives "1234,50". The
// text is more than display, since ParseFloatText reads it back from DtValorAtual and
// DtValorDistribuir.
QString plainAmount(double v, int places) { return QString::number(v, 'f', places).replace(u'.', u','); }

} // namespace

// Creates the panel's widgets and stores them in the dialog's public pointers. The fields stay
// empty here; openParts and DistribuirClick fill them each time the panel opens.
QWidget* TVidaCliente::buildDistribution()
{
    QWidget* pn = ui::panel(this, u"PnDistribuir"_s);
    pn->setAutoFillBackground(true);
    pn->setWindowTitle(u"Distribuir Recebimento"_s);
    DtValorAtual = ui::edit(pn, u"DtValorAtual"_s, 100);
    DtValorDistribuir = ui::edit(pn, u"DtValorDistribuir"_s, 100);
    EdValorPrevisto = ui::edit(pn, u"EdValorPrevisto"_s, 100);
    EdVencimento = ui::edit(pn, u"EdVencimento"_s, 100);
    EdDocumento = ui::edit(pn, u"EdDocumento"_s, 120);
    EdFormaPagamento = ui::edit(pn, u"EdFormaPagamento"_s, 150);
    // The user cannot type in these or tab into them. DtValorAtual and DtValorDistribuir also hold
    // working values: new rows and the remaining amount are computed from their text.
    for (QLineEdit* e : {DtValorAtual, DtValorDistribuir, EdValorPrevisto, EdVencimento, EdDocumento, EdFormaPagamento}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    partsModel_ = new ui::QueryGridModel(this);
    // The model needs its columns before the view is built on it, because the widths below address
    // sections 4 to 7 by number.
    bindParts();
    DbgPagarTmp = ui::gridView(pn, u"DbgPagarTmp"_s, partsModel_, 20);
    DbgPagarTmp->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    // Sections 4 to 7 are FORMAPAGAMENTO, NUMERODOCUMENTO, TIPOLANCAMENTO and CLIENTECONTA;
    // reordering kPartColumns means moving these widths too.
    DbgPagarTmp->horizontalHeader()->resizeSection(4, 122);
    DbgPagarTmp->horizontalHeader()->resizeSection(5, 105);
    DbgPagarTmp->horizontalHeader()->resizeSection(6, 91);
    DbgPagarTmp->horizontalHeader()->resizeSection(7, 75);
    // The dialog's eventFilter sees the grid's events before the grid does, so a key can be taken
    // before it opens a cell editor.
    DbgPagarTmp->installEventFilter(this);
    using shell::plainVerb;
    partVerbs_ = new shell::VerbBar(hub_, pn, u"BotoesDistribuir"_s,
                                    {plainVerb("Incluir", u"Ins"_s, u"Incluir Parcela"_s, [this] { IncluirClick(); }),
                                     plainVerb("Gravar", u"&Gravar"_s, u"Gravar Parcela"_s, [this] { GravarClick(); }),
                                     plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar Alteração"_s, [this] { CancelarClick(); }),
                                     plainVerb("Excluir", u"&Excluir"_s, u"Excluir Parcela"_s, [this] { ExcluirClick(); }),
                                     plainVerb("SigaDistribuir", u"&Siga"_s, u"Executar"_s, [this] { SigaDistribuirClick(); }),
                                     plainVerb("SaidaDistribuir", u"Esc"_s, u"Saída "_s, [this] { SaidaDistribuirClick(); })},
                                    {.push = true, .fit = 20});
    // Ties each button pointer to the verb of the same name in the list above, so the names must
    // match. SigaDistribuir has to be set before openParts disables it.
    partVerbs_->bind({{&Incluir, "Incluir"},
                      {&Gravar, "Gravar"},
                      {&Cancelar, "Cancelar"},
                      {&Excluir, "Excluir"},
                      {&SigaDistribuir, "SigaDistribuir"},
                      {&SaidaDistribuir, "SaidaDistribuir"}});
    using namespace ui::layout;
    Column{Row{ui::captioned(pn, u"CapValorAtual"_s, u"Valor Atual"_s, DtValorAtual).panel,
               ui::captioned(pn, u"CapValorDistribuir"_s, u"Distribuir Valor"_s, DtValorDistribuir).panel, Stretch{}},
           Row{ui::captioned(pn, u"CapValorPrevisto"_s, u"Valor Previsto"_s, EdValorPrevisto).panel,
               ui::captioned(pn, u"CapVencimento"_s, u"Vencimento"_s, EdVencimento).panel,
               ui::captioned(pn, u"CapDocumento"_s, u"Documento"_s, EdDocumento).panel,
               ui::captioned(pn, u"CapFormaPagamento"_s, u"Forma de Pagamento"_s, EdFormaPagamento).panel, Stretch{}},
           DbgPagarTmp, partVerbs_}
        .attachTo(pn);
    pn->resize(820, 360);
    return pn;
}

// Connects the grid to PagarTmp in three ways: how cells are shown, where an edited cell goes
// (setPartCell), and what happens when a row is inserted or posted.
void TVidaCliente::bindParts()
{
    // Parallel to kPartColumns and read by the same index, so a column added to one list needs its
    // title at the same place in the other.
    static const QStringList titles{u"Vencimento"_s,        u"Valor Previsto"_s,     u"Pagamento"_s,        u"Valor Pago"_s,
                                    u"Forma Pagamento [ F3 ]"_s, u"Che, Car, Ban, Agê"_s, u"Tipo Lançamento"_s, u"Conta [ F3 ]"_s};
    // A negative setting counts as zero decimal places.
    const int places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < kPartColumns.size(); ++i) {
        const QString& name = kPartColumns[i];
        ui::GridColumn c{.field = name, .title = titles[i], .editable = true};
        // The format follows the field name: DATA... columns show as dates, VALOR... columns as
        // right-aligned amounts, and the rest keep the model's own text. Null shows as an empty
        // cell, not as zero.
        if (name.startsWith(u"DATA"_s))
            c.text = [](const db::Field& f) { return f.isNull() ? QString() : shell::FormatDateText(f.asDate()); };
        else if (name.startsWith(u"VALOR"_s)) {
            c.text = [places](const db::Field& f) { return f.isNull() ? QString() : shell::FormatNumberText(f.asFloat(), places); };
            c.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
        }
        columns.push_back(std::move(c));
    }
    partsModel_->bind(PagarTmp, std::move(columns));
    partsModel_->setCellEditor([this](int row, const QString& field, const QString& text) { return setPartCell(row, field, text); });
    // Prefills a new row with the amount still to distribute: if DtValorDistribuir shows 200,00,
    // the row starts at 200. Over several debts it starts as paid today in full. For a single debt
    // it takes that debt's payment form and has no payment date, so it stays an open part until
    // one is entered.
    PagarTmp.events.afterInsert = [this](db::Query& q) {
        const QDate t = today();
        const double left = shell::ParseFloatText(DtValorDistribuir->text());
        q.fieldByName(u"DATAVENCIMENTO"_s).setAsDate(t);
        q.fieldByName(u"VALORPREVISTO"_s).setAsFloat(left);
        if (several_) {
            q.fieldByName(u"DATAPAGAMENTO"_s).setAsDate(t);
            q.fieldByName(u"VALORREAL"_s).setAsFloat(left);
        } else {
            q.fieldByName(u"FORMAPAGAMENTO"_s).setAsString(distributed_.formapagamento);
            // Setting a field in code does not run the field rules, so they are called here to
            // bring in the payment form's account.
            partFieldSet(u"FORMAPAGAMENTO"_s);
        }
        q.fieldByName(u"TIPOLANCAMENTO"_s).setAsString(u"NORMAL"_s);
        q.fieldByName(u"DOCUMENTO"_s).setAsString(distributed_.documento);
    };
    // Runs inside post(), so a row cannot be saved through PagarTmp without passing the check.
    PagarTmp.events.beforePost = [this](db::Query&) { checkPartBeforePost(); };
}

// Starts a new composition for `amount`. The caller must have set several_, distributed_,
// distributedDebts_ and distributedCharges_ first: several_ decides the visible fields here, and
// inserted rows read distributed_.
void TVidaCliente::openParts(double amount)
{
    const int places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    DtValorAtual->setText(plainAmount(amount, places));
    DtValorDistribuir->setText(plainAmount(amount, places));
    // The query is closed before its work table is cleared and reopened afterwards, so it does not
    // keep rows from an earlier opening.
    if (PagarTmp.isOpen())
        PagarTmp.close();
    hub_.sql().ClearWorkTable(u"pagartmp"_s, u"tmp"_s);
    hub_.sql().OpenQueryRetrying(PagarTmp, hub_.Tmp, u"select * from pagartmp order by recno"_s, false);
    partsModel_->reload();
    shell::ColorGridTitles(DbgPagarTmp, ui::clTeal, ui::clWhite, 0);
    // Stays disabled until afterPartsChanged finds nothing left to distribute.
    SigaDistribuir->setEnabled(false);
    // These four describe one debt, so they are hidden when several are paid together. Hiding the
    // parent takes the caption away with the field.
    for (QWidget* w : {EdValorPrevisto, EdVencimento, EdDocumento, EdFormaPagamento})
        w->parentWidget()->setVisible(!several_);
    // Undoes the disabling done by SaidaDistribuirClick.
    PnDistribuir->setEnabled(true);
    shell::showCentred(this, PnDistribuir, DbgPagarTmp);
}

// ------------------------------------------------------------ marks

void TVidaCliente::toggleMark()
{
    const Debt* d = currentDebt();
    if (!accountShown() || !d)
        return;
    // The key is a toggle: a debt already in marked_ loses its mark, another gains one. marked_
    // holds recno values, not grid rows, so a mark does not depend on the debt's position in the
    // list.
    const bool marking = !marked_.count(d->recno);
    // The mark is kept on the shared row too, for booklets and slips: a mark
    // the row did not take is not shown either.
    if (!rules_.markDebt(d->recno, marking)) {
        ui::ShowMessageBox(nick() + u", "_s + shell::TableUnwritten(u"recpag"_s, data::moduleOf(hub_).lastWriteError, false)
                               + u", a marca do débito não foi alterada !!!"_s,
                           u"Atenção"_s, u"ERRO"_s);
        debtsModel_->refresh();
        return;
    }
    if (marking)
        marked_.insert(d->recno);
    else
        marked_.erase(d->recno);
    debtsModel_->refresh();
}

void TVidaCliente::SelecionarClick()
{
    // At the counter the button takes the customer of the grid's row for
    // the sale, whether or not its account is shown.
    if (choosingForSale() && accountShown()) {
        SigaClienteClick();
        return;
    }
    if (choosingForSale() && !Cliente.isEmpty()) {
        // Grid rows count from 0 and query records from 1, so row 4 is record 5.
        if (DbgCliente->currentIndex().isValid())
            Cliente.moveTo(DbgCliente->currentIndex().row() + 1);
        // A name typed and not yet looked up is looked up first.
        const QString typed = NomePesquisaCliente->text().trimmed();
        // With "mer" typed and the cursor on "MERCADO" the row is accepted; on a name that does
        // not begin with the typed text, the search runs and nothing is chosen by this click.
        if (!typed.isEmpty() && !Cliente.textOf(u"fantasia"_s).trimmed().startsWith(typed, Qt::CaseInsensitive)) {
            searchName();
            return;
        }
        NomePesquisaCliente->setText(Cliente.textOf(u"fantasia"_s));
        chooseAtOnce();
        return;
    }
    if (!accountShown()) {
        ui::ShowMessageBox(nick() + u", defina Primeiro o Cliente pressionando (Enter) sobre o nome !!!"_s, u"Atenção"_s);
        DbgCliente->setFocus();
        return;
    }
    // Both directions start from no marks. The button's caption is the state: "&Selecionar" marks
    // all the debts listed, and the other caption leaves the set empty.
    marked_.clear();
    if (Selecionar->text() == u"&Selecionar"_s) {
        for (const Debt& d : debts_)
            marked_.insert(d.recno);
        if (!debts_.empty())
            DbgRecPag->setCurrentIndex(debtsModel_->index(0, 0));
        Selecionar->setText(u"De&Selecionar"_s);
    } else {
        Selecionar->setText(u"&Selecionar"_s);
    }
    debtsModel_->refresh();
    DbgRecPag->setFocus();
}

// ------------------------------------------------------------ opening and leaving

void TVidaCliente::BaixaMultipla()
{
    // Opens the panel for the marked debts together and expects at least one mark. distributed_ is
    // the highlighted debt if it is marked, otherwise the last marked one in list order, and goes
    // first in distributedDebts_. With debts 1 and 3 marked, highlighting 1 gives {1, 3}, while
    // highlighting 2 gives {3, 1}.
    several_ = true;
    totalMarcado_ = 0;
    const Debt* current = currentDebt();
    distributed_ = {};
    // Read once, so the total shown here and the later distribution use the same rates even if the
    // rate fields change while the panel is open.
    distributedCharges_ = charges();
    for (const Debt& d : debts_)
        if (marked_.count(d.recno)) {
            totalMarcado_ += correctedDebt(d, today(), distributedCharges_);
            if (!current || !marked_.count(current->recno))
                distributed_ = d;
        }
    if (current && marked_.count(current->recno))
        distributed_ = *current;
    // The debts as marked now: the marks may change while the panel is open.
    distributedDebts_ = {distributed_};
    for (const Debt& d : debts_)
        if (marked_.count(d.recno) && d.recno != distributed_.recno)
            distributedDebts_.push_back(d);
    const int places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // Rounded to the same places that openParts uses for its text, so totalMarcado_ and the amount
    // shown in the panel agree.
    totalMarcado_ = shell::RoundHalfAwayFromZero(totalMarcado_, places);
    openParts(totalMarcado_);
}

// Splits the one debt of the settlement panel. The amount to distribute comes from that panel's
// DbValorReal, not from the debt's expected value, which is shown for reference.
void TVidaCliente::DistribuirClick()
{
    const Debt* d = settlementDebt();
    if (!d)
        return;
    several_ = false;
    totalMarcado_ = 0;
    // Copied before PnBaixa is hidden below, because settlementDebt() gives a debt only while that
    // panel is open.
    distributed_ = *d;
    distributedDebts_ = {*d};
    distributedCharges_ = charges();
    EdValorPrevisto->setText(money(d->valorprevisto));
    EdVencimento->setText(shell::FormatDateText(d->datavencimento));
    EdDocumento->setText(d->documento);
    EdFormaPagamento->setText(d->formapagamento);
    PnBaixa->hide();
    openParts(fieldAmount(DbValorReal));
}

// Closes the composition and drops its rows from view; the marks on the debts stay. It serves both
// as the way out by Esc and as the last step of a completed distribution.
void TVidaCliente::SaidaDistribuirClick()
{
    if (PagarTmp.isOpen()) {
        // A row still being typed is cancelled rather than posted, so leaving neither checks it
        // nor saves it.
        if (PagarTmp.state() != db::DatasetState::Browse)
            PagarTmp.cancel();
        PagarTmp.close();
    }
    partsModel_->reload();
    PnDistribuir->hide();
    PnDistribuir->setEnabled(false);
    DbgCliente->setFocus();
}

// ------------------------------------------------------------ the composition grid

Part TVidaCliente::partOfRow() const
{
    // Reads the current record as it stands, including values not yet posted, which is what
    // checkPartBeforePost relies on.
    const db::Query& q = PagarTmp;
    Part p;
    p.due = partDate(q.fieldByName(u"DATAVENCIMENTO"_s));
    p.amount = q.fieldByName(u"VALORPREVISTO"_s).asFloat();
    p.payDate = partDate(q.fieldByName(u"DATAPAGAMENTO"_s));
    p.paid = q.fieldByName(u"VALORREAL"_s).asFloat();
    p.form = q.textOf(u"FORMAPAGAMENTO"_s).trimmed();
    p.account = q.textOf(u"CLIENTECONTA"_s).trimmed();
    p.numeroDocumento = q.textOf(u"NUMERODOCUMENTO"_s).trimmed();
    p.tipolancamento = q.textOf(u"TIPOLANCAMENTO"_s).trimmed();
    p.fee = q.fieldByName(u"TAXACARTAO"_s).asFloat();
    return p;
}

std::vector<Part> TVidaCliente::partsOfGrid()
{
    // Walks the whole query and then returns to the record it started from. It moves the cursor,
    // so call it with no row in edit or insert, as both callers do. A closed query gives an empty
    // list.
    std::vector<Part> out;
    if (!PagarTmp.isOpen())
        return out;
    const int at = PagarTmp.recNo();
    for (PagarTmp.first(); !PagarTmp.eof(); PagarTmp.next())
        out.push_back(partOfRow());
    // Record numbers start at 1, so with no current record there is nothing to go back to.
    if (at > 0)
        PagarTmp.moveTo(at);
    return out;
}

// Refreshes the grid and puts the cursor on a cell. A field that is not a column falls back to the
// first one; a row out of range leaves the cursor alone, but the grid still takes the focus.
void TVidaCliente::showParts(int row, const QString& field)
{
    partsModel_->reload();
    const int column = int(kPartColumns.indexOf(field.toUpper()));
    if (row >= 0 && row < partsModel_->rowCount())
        DbgPagarTmp->setCurrentIndex(partsModel_->index(row, std::max(0, column)));
    DbgPagarTmp->setFocus();
}

// Takes the text typed in one cell and returns false when the edit is refused. An accepted value
// is written to the row, then partFieldSet adjusts the related fields, then the grid is redrawn;
// the row itself is not posted here.
bool TVidaCliente::setPartCell(int row, const QString& field, const QString& text)
{
    if (!PagarTmp.isOpen())
        return false;
    // While a row is being inserted or edited, cells of other rows are refused, because moving the
    // query would leave the unfinished row. In browse, the query follows the cell: grid row 2 is
    // record 3.
    if (row + 1 != PagarTmp.recNo()) {
        if (PagarTmp.state() != db::DatasetState::Browse)
            return false;
        PagarTmp.moveTo(row + 1);
    }
    const QString c = field.toUpper();
    // The form and the account come from lookups, so free text is not accepted for them.
    if (c == u"FORMAPAGAMENTO"_s || c == u"CLIENTECONTA"_s) {
        ui::ShowMessageBox(nick() + u", para alterar este campo use [ F3 ] !!!"_s, u"Atenção"_s, u"OK"_s);
        return false;
    }
    if (c == u"TIPOLANCAMENTO"_s && !hub_.rights().UserHasRight(u"geralestbaixaalteratipo"_s))
        return false;
    // An amount as typed ("1.234,56", "50.5"); a text that is no amount is
    // refused, the cell as it was; an emptied cell is zero.
    double amount = 0;
    // Checked before edit() so that a bad amount does not touch the record.
    if (c.startsWith(u"VALOR"_s))
        amount = shell::ValidTypedAmount(text, c == u"VALORREAL"_s ? u"o Valor Pago"_s : u"o Valor Previsto"_s, DbgPagarTmp, true);
    PagarTmp.edit();
    const db::Field f = PagarTmp.fieldByName(c);
    if (c == u"DATAPAGAMENTO"_s || c == u"DATAVENCIMENTO"_s) {
        // A blank date mask such as "  /  /    " or "//" means no date, not an invalid one.
        if (text.isEmpty() || text.at(0) == u' ' || QString(text).remove(u'/').trimmed().isEmpty()) {
            f.setNull();
        } else {
            const QDate d = shell::ParseDateText(text);
            if (!d.isValid()) {
                ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s);
                return false;
            }
            // A future payment date is cleared rather than refused: the edit goes on with a null
            // date, and partFieldSet then empties the amount paid as well.
            if (c == u"DATAPAGAMENTO"_s && d > today()) {
                f.setNull();
                ui::ShowMessageBox(nick() + u", a Data do Pagamento não pode ser maior que a data de Hoje !!!"_s, u"Atenção"_s, u"OK"_s);
            } else {
                f.setAsDate(d);
            }
        }
    } else if (c.startsWith(u"VALOR"_s)) {
        f.setAsFloat(amount);
    } else if (c == u"TIPOLANCAMENTO"_s) {
        f.setAsString(text.trimmed().toUpper());
    } else {
        f.setAsString(text.trimmed());
    }
    partFieldSet(c);
    showParts(row, c);
    return true;
}

// Keeps the payment date and the amount paid in step, and the account in step with the payment
// form. Call it after the field is set. Other fields, the expected amount included, change nothing
// here.
void TVidaCliente::partFieldSet(const QString& field)
{
    db::Query& q = PagarTmp;
    const db::Field real = q.fieldByName(u"VALORREAL"_s);
    const db::Field pay = q.fieldByName(u"DATAPAGAMENTO"_s);
    const double expected = q.fieldByName(u"VALORPREVISTO"_s).asFloat();
    if (field == u"DATAPAGAMENTO"_s) {
        // No payment date means nothing paid. A new date on a part with nothing paid takes the
        // expected amount; an amount already entered is kept.
        if (pay.isNull())
            real.setNull();
        else if (real.asFloat() == 0)
            real.setAsFloat(expected);
    } else if (field == u"VALORREAL"_s) {
        // With 100 expected and 120 entered without a date, the date becomes today and the message
        // shows change of 20. The 120 stays in the row until partKey cuts it to 100 on a later
        // key.
        if (real.asFloat() > 0) {
            if (pay.isNull())
                pay.setAsDate(today());
            if (real.asFloat() > expected)
                ui::ShowMessageBox(u" Troco = "_s + money(real.asFloat() - expected), u"Troco..."_s, u"ERRO"_s);
        } else {
            pay.setNull();
        }
    } else if (field == u"FORMAPAGAMENTO"_s) {
        // A form that is not found, or has no account of its own, leaves the account already in
        // the row.
        const PaymentForm f = rules_.form(q.textOf(u"FORMAPAGAMENTO"_s));
        if (f.found && !f.account.isEmpty())
            q.fieldByName(u"CLIENTECONTA"_s).setAsString(f.account);
    }
}

// Runs from post() as its last gate. On a refusal it shows the reason, puts the cursor on the
// field at fault and relies on quietAbort to stop the post, so GravarClick does not go on to
// afterPartsChanged.
void TVidaCliente::checkPartBeforePost()
{
    db::Query& q = PagarTmp;
    const Part p = partOfRow();
    if (auto r = rules_.checkPart(p)) {
        if (r->field == u"FORMAPAGAMENTO"_s && !p.form.isEmpty())
            q.fieldByName(u"TAXACARTAO"_s).setAsFloat(0);
        ui::ShowMessageBox(nick() + r->message, u"Atenção..."_s, u"ERRO"_s);
        const int column = int(kPartColumns.indexOf(r->field));
        DbgPagarTmp->setCurrentIndex(partsModel_->index(std::max(0, q.recNo() - 1), std::max(0, column)));
        DbgPagarTmp->setFocus();
        ui::quietAbort();
    }
    const PaymentForm f = rules_.form(p.form);
    // The form's fee is a percentage of the amount paid: 200 paid at 2.5 gives 5. A part without a
    // payment date carries no fee.
    q.fieldByName(u"TAXACARTAO"_s).setAsFloat(p.payDate.isValid() ? p.paid * f.fee / 100 : 0);
}

// Brings the panel up to date after a row is saved or removed: splits a card part, recomputes what
// is left and, when that is zero, goes straight to the distribution. `splitSaved` is true only
// after a save, when the current row is the one just posted.
void TVidaCliente::afterPartsChanged(bool splitSaved)
{
    const int places = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // A card part the user saved becomes its instalments; the instalments
    // themselves are never cut again.
    if (splitSaved && PagarTmp.isOpen() && !PagarTmp.isEmpty() && PagarTmp.textOf(u"NF"_s) != kInstalmentMark) {
        const Part saved = partOfRow();
        const std::vector<Part> split = splitCardPart(saved, rules_.form(saved.form), places);
        if (!split.empty()) {
            // Read before the row is deleted. The document has to be carried separately because
            // Part has no field for it.
            const QString recno = PagarTmp.textOf(u"RECNO"_s);
            const QString documento = PagarTmp.textOf(u"DOCUMENTO"_s);
            QStringList values;
            // The order of these values must match the column list of the insert below. Each row
            // ends with kInstalmentMark, which stops a later save of that instalment from
            // splitting it again.
            for (const Part& p : split)
                values << u"("_s + db::quote(documento) + u","_s + db::sqlDate(p.due) + u","_s + db::sqlDate(p.payDate) + u","_s
                              + db::sqlNumber(p.amount, 4) + u","_s + db::sqlNumber(p.paid, 4) + u","_s + db::quote(p.form) + u","_s
                              + db::quote(p.tipolancamento) + u","_s + db::quote(p.account) + u","_s + db::quote(p.numeroDocumento)
                              + u","_s + db::sqlNumber(p.fee, 4) + u","_s + db::quote(kInstalmentMark) + u")"_s;
            // Writes to the table directly, so the new rows skip afterInsert and beforePost: their
            // fee and their other values come from splitCardPart as they are.
            db::Query w(&hub_.Tmp);
            w.exec(u"delete from pagartmp where recno="_s + db::quote(recno));
            w.exec(u"insert into pagartmp (documento,datavencimento,datapagamento,valorprevisto,valorreal,formapagamento,"
                   "tipolancamento,clienteconta,numerodocumento,taxacartao,nf) values "_s
                   + values.join(u','));
            // The rows changed behind PagarTmp, so it is reopened to see them, with the cursor on
            // the last instalment.
            PagarTmp.close();
            hub_.sql().OpenQueryRetrying(PagarTmp, hub_.Tmp, u"select * from pagartmp order by recno"_s, false);
            PagarTmp.last();
        }
    }
    // Recomputed from the full amount and all the rows each time, not reduced step by step, so
    // edits and removals need no correction of their own.
    const double left = remainingToDistribute(shell::ParseFloatText(DtValorAtual->text()), partsOfGrid(), places);
    DtValorDistribuir->setText(plainAmount(left, places));
    showParts(std::max(0, PagarTmp.recNo() - 1), kPartColumns.first());
    // Exactly zero: parts that add up to too much leave a negative rest, which keeps the button
    // disabled just as a missing amount does.
    const bool done = left == 0 && !PagarTmp.isEmpty();
    SigaDistribuir->setEnabled(done);
    // This still asks for confirmation. If the answer is no, the panel stays open with the button
    // enabled.
    if (done)
        SigaDistribuirClick();
}

// Starts a new part, saving the row in progress first. If that row fails its check, the aborted
// post should keep the new one from being added.
void TVidaCliente::IncluirClick()
{
    if (!PagarTmp.isOpen() || PnDistribuir->isHidden())
        return;
    if (PagarTmp.state() != db::DatasetState::Browse)
        GravarClick();
    // Saving the previous row may have completed the distribution and closed the panel, and then
    // there is nothing to add to.
    if (PnDistribuir->isHidden())
        return;
    PagarTmp.append();
    showParts(PagarTmp.recNo() - 1, u"VALORREAL"_s);
}

void TVidaCliente::GravarClick()
{
    if (!PagarTmp.isOpen() || PagarTmp.state() == db::DatasetState::Browse)
        return;
    // Edits the model still holds are applied first, so that post() checks and writes what was
    // typed last.
    partsModel_->runPendingEdits();
    PagarTmp.post();
    afterPartsChanged(true);
}

// Drops the unsaved changes of the current row. Saved parts do not change, so the remaining amount
// is not recomputed.
void TVidaCliente::CancelarClick()
{
    if (PagarTmp.isOpen() && PagarTmp.state() != db::DatasetState::Browse)
        PagarTmp.cancel();
    showParts(std::max(0, PagarTmp.recNo() - 1), kPartColumns.first());
}

void TVidaCliente::ExcluirClick()
{
    if (!PagarTmp.isOpen())
        return;
    // A row never saved is dropped without a question; a saved one needs confirmation, and its
    // unfinished edits are cancelled before it is removed.
    if (PagarTmp.state() == db::DatasetState::Insert) {
        PagarTmp.cancel();
    } else if (!PagarTmp.isEmpty()) {
        if (ui::ShowMessageBox(nick() + u", Confirma a Exclusão ?"_s, u"Responda-me"_s, u"?"_s) != u"SIM"_s)
            return;
        PagarTmp.cancel();
        PagarTmp.remove();
    }
    // False because the cursor now stands on another row, which must not be split as if it had
    // just been saved.
    afterPartsChanged(false);
}

// Opens the F3 list for the payment form or, for the other field it is called with, the deposit
// account. The lookup writes into PagarTmp itself, so the row must be in edit before it opens.
void TVidaCliente::lookupPartField(const QString& field)
{
    const bool form = field == u"FORMAPAGAMENTO"_s;
    if (PagarTmp.isEmpty() && PagarTmp.state() != db::DatasetState::Insert)
        return;
    PagarTmp.edit();
    shell::OpenF3Lookup(hub_, form ? u"FormaPag"_s : u"Conta"_s, u"zivararede"_s, form ? u"Descricao"_s : u"ClienteConta"_s,
                        QString(), QString(), form ? u"Formas de Pagamento"_s : u"Conta Depósito"_s, 250, 0, 0, 250,
                        shell::FieldTarget{&PagarTmp, field}, form ? u"Descricao"_s : u"ClienteConta"_s, QString(), nullptr,
                        QString(), true);
    // The chosen value did not pass through setPartCell, so the field rules are run here.
    partFieldSet(field);
    // Moves on to the next column: from FORMAPAGAMENTO to NUMERODOCUMENTO. CLIENTECONTA is the
    // last column, so the cursor stays there.
    showParts(PagarTmp.recNo() - 1, kPartColumns.value(kPartColumns.indexOf(field) + 1, field));
}

// Handles a key of the composition grid and returns true when the key is used up; false leaves it
// to the grid, for typing or moving.
bool TVidaCliente::partKey(QKeyEvent* key)
{
    if (!PagarTmp.isOpen())
        return false;
    // A part never records more than its amount: the excess was change.
    if (!PagarTmp.isEmpty()
        && PagarTmp.fieldByName(u"VALORREAL"_s).asFloat() > PagarTmp.fieldByName(u"VALORPREVISTO"_s).asFloat()) {
        PagarTmp.edit();
        PagarTmp.fieldByName(u"VALORREAL"_s).setAsFloat(PagarTmp.fieldByName(u"VALORPREVISTO"_s).asFloat());
        partsModel_->reload();
    }
    const QModelIndex at = DbgPagarTmp->currentIndex();
    const QString field = kPartColumns.value(std::max(0, at.column()));
    switch (key->key()) {
    case Qt::Key_Insert:
        IncluirClick();
        return true;
    case Qt::Key_F3:
        if (field == u"FORMAPAGAMENTO"_s || field == u"CLIENTECONTA"_s)
            lookupPartField(field);
        // F3 is used up on the other columns too, where it does nothing.
        return true;
    case Qt::Key_Escape:
        SaidaDistribuirClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks the row from left to right. On the last column it saves a row in progress,
        // or returns to the first column if there is nothing to save.
        if (at.column() < int(kPartColumns.size()) - 1) {
            DbgPagarTmp->setCurrentIndex(partsModel_->index(std::max(0, at.row()), at.column() + 1));
            return true;
        }
        if (PagarTmp.state() != db::DatasetState::Browse)
            GravarClick();
        else
            showParts(at.row(), kPartColumns.first());
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------ the distribution

void TVidaCliente::SigaDistribuirClick()
{
    // Carries out the distribution: saves a pending row, asks, hands the parts and debts to the
    // rules, then refreshes the account and offers the receipts. A hidden panel or a closed query
    // ends it at once.
    if (PnDistribuir->isHidden() || !PagarTmp.isOpen())
        return;
    if (PagarTmp.state() != db::DatasetState::Browse) {
        // Stops after the save because afterPartsChanged calls this method again when nothing is
        // left; going on here would ask the same question twice.
        GravarClick();
        return;
    }
    if (ui::ShowMessageBox(nick() + u", Deseja distribuir os valores agora ? "_s, u"Responda-me"_s, u"?"_s) != u"SIM"_s)
        return;
    Distribution d;
    d.customer = Cliente.textOf(u"fantasia"_s);
    d.charges = distributedCharges_;
    d.several = several_;
    d.parts = partsOfGrid();
    // The debts and charges kept when the panel opened, not the present marks, highlighted row or
    // rate fields.
    d.debts = distributedDebts_;
    const Outcome outcome = rules_.distribute(d);
    // The panel and its parts stay as they are after a refusal, so the user can correct them and
    // try again.
    if (!outcome.ok) {
        ui::ShowMessageBox(nick() + outcome.refusal, u"Atenção !!!"_s, u"ERRO"_s);
        return;
    }
    // Copied before the account is analysed again, so the receipt shows the total the panel was
    // opened with; it is 0 for a single debt.
    const double marked = totalMarcado_;
    for (const Debt& debt : d.debts)
        marked_.erase(debt.recno);
    PnDistribuir->hide();
    // Comes before the receipt header, which takes the customer's debt from balance_ and so shows
    // it as analysed after the payment.
    AnalisaCredito(true);
    const ReceiptHeader header = receiptHeader(hub_, d.customer, balance_.debt, Cliente.fieldByName(u"limitecredito"_s).asFloat());
    if (outcome.paidTotal > 0) {
        if (ui::ShowMessageBox(nick() + u", Deseja Imprimir Recibo de Pagamento ? "_s, u"Responda-me"_s, u"?"_s) == u"SIM"_s)
            printJob(u"Recibo de Pagamento"_s, paymentReceipt(header, outcome.lines, outcome.paidTotal, marked));
        else
            hub_.auditLog().WriteAuditLog(u"Prorrogação Impressão"_s, u"Não imprimiu Recibo de Pagamento do Cliente = "_s + d.customer
                                                                          + u" por desistência do operador"_s);
        totalMarcado_ = 0;
    }
    if (outcome.leftOpen) {
        if (ui::ShowMessageBox(nick() + u", Deseja Imprimir Recibo de Prorrogação de Pagamento ? "_s, u"Responda-me"_s, u"?"_s)
            == u"SIM"_s) {
            std::vector<ReceiptLine> open;
            int m = 0;
            for (const Part& p : d.parts) {
                // Counts all parts, paid ones included, so the suffix is the part's place in the
                // grid. For document 123 with the second of three parts paid, the open lines are
                // 123D1 and 123D3.
                ++m;
                if (!(p.payDate.isValid() && p.paid > 0))
                    open.push_back({distributed_.documento + u"D"_s + QString::number(m), today(), data::ledger::Distributor, p.amount, p.due});
            }
            printJob(u"Recibo de Prorrogação"_s, extensionReceipt(header, open, true));
        } else {
            hub_.auditLog().WriteAuditLog(u"Prorrogação Impressão"_s, u"Não imprimiu Recibo de Prorrogação do Cliente = "_s + d.customer
                                                                          + u" por desistência do operador"_s);
        }
    }
    // The panel is already hidden; this closes PagarTmp, empties the grid and returns the focus to
    // the customer list.
    SaidaDistribuirClick();
}

} // namespace finance::internal
