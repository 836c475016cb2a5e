// Titles and goods coming back to the rental counter: F7 puts the counter in
// return mode, where each title typed is found among the open rentals and
// entered with what its return charges; the exchange panel takes goods back
// in a sale. Both are posted by the payment key (cnpagamentotela.cpp).
#include "data/documentkinds.h"
#include "fiscal/api/session.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/goodsexchange.h"
#include "pos/api/salelines.h"
#include "shell/cfg.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "videorental/cnbalcao.h"
#include "videorental/cndevolucao.h"
#include "videorental/cnfaces.h"
#include "videorental/cnpagamento.h"
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace videorental::internal {

// Works only from its arguments; the caller reads the clock, the rental and the title. Lateness
// decides first, and `early` needs a different date as well. With a return planned for the 10th at
// 18:00, the 10th at 09:00 is neither early nor late and gives no message, the 9th is early, and
// the 10th at 18:01 is late. The messages begin with a comma because the caller puts the user's
// nickname before them.
ReturnCharge returnCharge(bool payable, const QDateTime& planned, const QDateTime& now, double rentalPrice,
                          const QString& title)
{
    ReturnCharge c;
    const bool late = now > planned;
    // `||` binds tighter than `?:`, so this reads (payable or late) ? rentalPrice : 0. A title
    // that is both payable and late still pays one rental price, not two, and the number of days
    // late never multiplies it.
    const bool early = !late && now.date() != planned.date();
    // Paid in advance: a late title pays one rental more, the others nothing.
    c.price = payable || late ? rentalPrice : 0;
    if (late) {
        // A day begun late counts as a day.
        const qint64 seconds = planned.secsTo(now);
        // Adding 86399 before the division rounds up: 25 hours late is 90000 seconds, (90000 +
        // 86399) / 86400 = 2 days. The minimum of 1 covers a title late by less than a whole
        // second, where secsTo gives 0.
        const qint64 days = std::max<qint64>(1, (seconds + 86399) / 86400);
        c.message = u", Atraso na entrega !!! O título ["_s + title.trimmed() + u"] tinha a devolução prevista para "_s
                    + planned.toString(u"dd/MM/yyyy HH:mm"_s) + u" e está com "_s + QString::number(days)
                    + (days == 1 ? u" dia"_s : u" dias"_s) + u" de atraso: a devolução cobra R$ "_s
                    + shell::FormatNumberText(c.price, 2) + u" de locação."_s;
    } else if (early) {
        // This notice depends on the date alone, so a payable rental returned early shows it too
        // and is still charged.
        c.message = u", Atecipado Previsto ["_s + planned.toString(u"dd/MM/yyyy HH:mm:ss"_s) + u"] !!!"_s;
    }
    return c;
}

// Enters return mode only from the "Livre" state with no line in the sale. With lines present in
// another state it warns and changes nothing; when already in "Devolução" it does nothing, so a
// return under way keeps its customer and its lines.
void TCnBalcao::BtDevolucaoLocacaoClick()
{
    hub_.clock().restartIdleTimer();
    if (PnProduto->text() == u"Livre"_s && !saleHasLines()) {
        // VerificaDevolucao takes an empty name as "no customer yet" and compares every later
        // title with the one it sets, so a name left over here would refuse the first title of
        // another customer.
        NomeCliente->clear();
        PnProduto->setText(u"Devolução"_s);
        DEntrada->setFocus();
        return;
    }
    if (PnProduto->text() != u"Devolução"_s && saleHasLines()) {
        ui::ShowMessageBox(nick(u", não é possível entrar no modo de Devolução com produtos lançados !!!"_s), u"Atenção"_s,
                           u"OK"_s, 0, ui::clYellow);
        DEntrada->setFocus();
    }
}

// Asks the workstation's own table instead of the screen, and one row is enough to answer. A query
// that could not be opened answers false, the same as an empty sale.
bool TCnBalcao::saleHasLines() const
{
    db::Query q;
    return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select recno from itbalcao limit 1"_s, false) && !q.isEmpty();
}

// Turns the typed code into one returned line: find the open rental, check its customer, settle
// whether it is payable, compute the charge, then post the line. Every refusal leaves before the
// append, so a rejected code adds no line.
void TCnBalcao::VerificaDevolucao()
{
    const QString code = DEntrada->text();
    auto attention = [this](const QString& text) {
        ui::ShowMessageBox(nick(text), u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        DEntrada->setFocus();
    };
    // The open lines of the title, of rentals with a planned return, oldest
    // first; those this return already takes are passed over, so that a
    // title comes back once for each copy out.
    db::Query open, taken;
    // The workstation's returned lines, by rental.
    if (!hub_.sql().OpenQueryRetrying(taken, hub_.ZivaraLocal,
                                      u"select Numero,count(*) from itbalcao where "_s
                                          + pos::lineKindIs(pos::LineKind::Returned) + u" and Codigo="_s + db::quote(code)
                                          + u" group by Numero"_s,
                                      false)
        || !hub_.sql().OpenQueryRetrying(open, hub_.ZivaraRede,
                                         u"select Numero,InicioServico,PrecoVenda from osdet where Codigo="_s
                                             + db::quote(code) + u" and "_s + data::kindIn({data::MovementKind::OS})
                                             + u" and TerminoServico is null and InicioServico is not null order by Recno"_s,
                                         false))
        return;
    // Counts per rental number the copies of this title already entered in the return; the loop
    // below uses the counts up as it passes over open lines.
    QHash<QString, qlonglong> already;
    for (taken.first(); !taken.eof(); taken.next())
        already[taken.field(0).asString()] = taken.field(1).asInteger();
    bool found = false;
    // Each open line uses up one already taken copy of its rental, and the first line with none
    // left is chosen. With rental 10 holding two copies and one already taken, the first row sees
    // 1 and lowers it to 0, and the second row sees 0 and is picked. A rental missing from the
    // hash starts at 0, so its first line is picked at once.
    for (open.first(); !open.eof(); open.next())
        if (already[open.field(0).asString()]-- <= 0) {
            found = true;
            break;
        }
    if (!found) {
        attention(u", não foi encontrada locação para o código ["_s + code + u"] !!!"_s);
        return;
    }
    // The break left `open` on the chosen row, so these fields belong to that copy. InicioServico
    // holds the planned return moment of a rental line, and the query has already left out rows
    // where it is null.
    const QString numero = open.field(0).asString();
    const QDateTime planned = open.field(1).asDateTime();
    const double rentalPrice = open.field(2).asFloat();

    db::Query header, customer, ledger;
    if (!hub_.sql().OpenQueryRetrying(header, hub_.ZivaraRede,
                                      u"select Cliente,Observacao from os where Numero="_s + db::quote(numero) + u" limit 1"_s,
                                      false)
        || header.isEmpty())
        return;
    const QString cliente = header.field(0).asString();
    if (!hub_.sql().OpenQueryRetrying(customer, hub_.ZivaraRede,
                                      u"select recno from cliente where Fantasia="_s + db::quote(cliente) + u" limit 1"_s,
                                      false)
        || customer.isEmpty())
        return;
    // One return serves one customer.
    if (!NomeCliente->text().isEmpty() && NomeCliente->text() != cliente) {
        attention(u", cliente ["_s + cliente + u"] da Devolução deste Filme é diferente do Cliente em Processo de "_s
                  + u"Devolução atual ["_s + NomeCliente->text() + u"] !!!"_s);
        return;
    }
    // The result is not tested here because the ledger row is only evidence for the payment
    // question: the isOpen test below makes a failed query count as no row found, and the return
    // goes on.
    hub_.sql().OpenQueryRetrying(ledger, hub_.ZivaraRede,
                                 u"select recno from recpag where Documento like "_s
                                     + db::quote(db::likeText(numero) + u"%"_s) + u" and Cliente="_s + db::quote(cliente)
                                     + u" limit 1"_s,
                                 false);
    const bool payable = payableOnReturn(header.field(1).asString(), ledger.isOpen() && !ledger.isEmpty());
    PnPagamentoDevolucao->setVisible(payable);
    // From here on the return belongs to this customer, and the check above compares the following
    // titles with this name.
    NomeCliente->setText(cliente);

    db::Query product;
    hub_.sql().OpenQueryRetrying(product, hub_.ZivaraRede,
                                 u"select Codigo,CodigoFornecedor,Descricao,Tributaria,Unidade from estoque where Codigo="_s
                                     + db::quote(code) + u" and Empresa="_s
                                     + db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)) + u" limit 1"_s,
                                 false);
    // Read once, so that the lateness charged and the FimServico stored in the line come from the
    // same moment.
    const QDateTime now = relogioLocal();
    // A title with no row in the product table is still returned; its code then stands in for the
    // description in the message.
    const ReturnCharge charge = returnCharge(payable, planned, now, rentalPrice,
                                             product.isOpen() && !product.isEmpty() ? product.field(2).asString() : code);
    if (!charge.message.isEmpty())
        ui::ShowMessageBox(nick(charge.message), u"Atenção"_s, u"OK"_s, 0, ui::clYellow);

    db::Query& it = cnDb_->ItBalcao;
    it.append();
    auto set = [&it](const char* name, const QString& value) { it.fieldByName(QString::fromLatin1(name)).setAsString(value); };
    auto setF = [&it](const char* name, double value) { it.fieldByName(QString::fromLatin1(name)).setAsFloat(value); };
    // Gives an empty string when the product was not found, so the line is posted with blank
    // description, tax and unit fields, and with the typed code as its Codigo.
    auto fromProduct = [&product](int column) { return product.isOpen() && !product.isEmpty() ? product.field(column).asString() : QString(); };
    set("Tipo", pos::lineCode(pos::LineKind::Returned));
    set("Imprimiu", pos::lineCode(pos::LinePrint::Returned));
    set("Numero", numero);
    // The returned line keeps the planned return as its start and the actual return as its end.
    it.fieldByName(u"InicioServico"_s).setAsDateTime(planned);
    it.fieldByName(u"FimServico"_s).setAsDateTime(now);
    set("Codigo", fromProduct(0).isEmpty() ? code : fromProduct(0));
    set("CodigoFornecedor", fromProduct(1));
    set("Descricao", fromProduct(2).left(70));
    set("SitTrib", fromProduct(3));
    set("Unidade", fromProduct(4));
    setF("Qtde", shell::ParseFloatText(QtdeDisplay->text()) > 0 ? shell::ParseFloatText(QtdeDisplay->text()) : 1);
    setF("PrecoVenda", charge.price);
    setF("Total", charge.price);
    // The line names a seller, but a return charge carries no commission.
    setF("Comissao", 0);
    setF("VlComissao", 0);
    set("Vendedor", NomeVendedor->text().trimmed());
    // Posted before the total is refreshed and the field emptied for the next title. The count of
    // copies already taken reads these lines, so the same code typed again moves on to the next
    // copy out.
    it.post();
    SomaTotal();
    DEntrada->clear();
    DEntrada->setFocus();
}

// Tries the house code first and the supplier's code only when that finds nothing, so a house code
// wins over an equal supplier code. On success the shared Estoque query stays open on the product
// found. False covers both an unknown code and a failed query.
bool TCnBalcao::locateProduct(const QString& code)
{
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    db::Query& est = cnDb_->Estoque;
    auto find = [&](const QString& column) {
        return hub_.sql().OpenQueryRetrying(est, hub_.ZivaraRede,
                                            u"select * from estoque where "_s + column + u"="_s + db::quote(code)
                                                + u" and Empresa="_s + db::quote(company) + u" limit 1"_s,
                                            false)
               && !est.isEmpty();
    };
    return find(u"Codigo"_s) || find(u"CodigoFornecedor"_s);
}

// ------------------------------------------------------------ the exchange

void TCnBalcao::buildExchangePanel()
{
    PnTroca = popUp(u"PnTroca"_s, u"Devolução"_s);
    // Builds one handler per key, with `k` captured by value, so that the fields of the panel all
    // lead to CodigoTrocaKey. Only the code field is kept, since TrocaClick clears and focuses it.
    const auto key = [this](int k) { return [this, k] { CodigoTrocaKey(k); }; };
    CodigoTroca =
        pos::makeExchangeFields(*PnTroca, false, {key(Qt::Key_Return), key(Qt::Key_Return), key(Qt::Key_Escape), key(Qt::Key_F2)})
            .code;
    connect(Troca, &QPushButton::clicked, this, ui::guarded([this] { TrocaClick(); }));
}

namespace {

// The rental opens its exchange without a right of its own; a code of no
// product is refused (serials come back on the line panel); prices go by
// the lists alone, at no dollar rate.
pos::ExchangeRules rentalExchange(bool serials)
{
    // Only the use of serials varies with the settings. TrocaClick and DevolucaoSigaClick both
    // take their rules from here, so the check on opening and the entry of an item follow the same
    // ones.
    return {.serialsInUse = serials, .codesMayBeSerials = false, .needsRight = false, .convertsDollar = false,
            .pricesByPaymentForm = false};
}

} // namespace

// The code field is emptied before the panel may show, so no code of an earlier exchange can be
// entered again. The one `faces` object is passed four times because it fills each of the four
// roles the shared routine asks for.
void TCnBalcao::TrocaClick()
{
    hub_.clock().restartIdleTimer();
    PnUtil->hide();
    CodigoTroca->clear();
    RentalCounterFaces faces(*this);
    if (pos::exchangeMayOpen({faces, faces, faces, faces}, rentalExchange(settings_.UsaNumeroSerie)))
        showPopUp(PnTroca, CodigoTroca);
}

// F2 looks a product up and then carries on as if its code had been typed and Enter pressed. With
// VerProdutos not visible, F2 matches no branch and does nothing.
void TCnBalcao::CodigoTrocaKey(int key)
{
    hub_.clock().restartIdleTimer();
    if (key == Qt::Key_F2 && VerProdutos->isVisible()) {
        // The product list hands its choice back through this setting. Clearing it first means
        // that an empty value afterwards can only be read as nothing chosen, not as an older
        // choice.
        shell::cfg::setText(hub_.settings, shell::cfg::Produto, QString());
        shell::Screens::openIfPublished(hub_, stock::screens::TListaProdutosCaixa,
                                        {shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                                         shell::cfg::text(hub_.settings, shell::cfg::NomeModulo), QString(),
                                         settings_.PagamentoPrecoPercentual ? u"S"_s : u"N"_s},
                                        this);
        const QString code = shell::cfg::text(hub_.settings, shell::cfg::Produto);
        if (code.trimmed().isEmpty())
            return;
        CodigoTroca->setText(code);
        // Changing the key lets the chosen code run through the same Enter branch below.
        key = Qt::Key_Return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        DevolucaoSigaClick();
    else if (key == Qt::Key_Escape) {
        // Escape drops the exchange and gives the keyboard back to the counter's entry field.
        FecharArquivos(QString());
        DEntrada->setFocus();
    }
}

// The code field enters as the panel's button does.
void TCnBalcao::DevolucaoSigaClick()
{
    RentalCounterFaces faces(*this);
    const pos::ExchangePanel panel{CodigoTroca, nullptr, [this] { return shell::FormatGeneral(QuantidadePendente); },
                                   [this] {
                                       // The pending quantity and its display go back to 1
                                       // together; VerificaDevolucao reads the display, so leaving
                                       // one behind would carry the old quantity into a later
                                       // line.
                                       QuantidadePendente = 1;
                                       QtdeDisplay->setText(u"1"_s);
                                   },
                                   [] { return 0.0; }};
    pos::enterReturnedItem({faces, faces, faces, faces}, panel, rentalExchange(settings_.UsaNumeroSerie), true);
}

} // namespace videorental::internal

namespace videorental::internal {

// isHidden tells whether the box itself was hidden, while isVisible would also be false whenever a
// parent panel is not on screen. In return mode the answer is false whatever the box says.
bool TCnBalcao::payingOnReturn() const
{
    return PnProduto->text() != u"Devolução"_s && !CkPagamentoDevolucao->isHidden() && CkPagamentoDevolucao->isChecked();
}

QString TCnBalcao::printedItemNumber(qlonglong recno) const
{
    // The printer numbers the items it printed, cancelled ones included: a
    // title taken off the coupon for its payment at the return (returned on
    // the printer, not a line brought back) keeps its number too.
    db::Query printed;
    if (!hub_.sql().OpenQueryRetrying(printed, hub_.ZivaraLocal,
                                      u"select count(*) from itbalcao where ("_s + pos::linePrintIs(pos::LinePrint::Printed) + u" or "_s
                                          + pos::linePrintIs(pos::LinePrint::Cancelled) + u" or ("_s
                                          + pos::linePrintIs(pos::LinePrint::Returned) + u" and "_s
                                          + pos::lineKindIsNot(pos::LineKind::Returned) + u")) and Recno<="_s
                                          + QString::number(recno),
                                      false)
        || printed.isEmpty())
        return {};
    // Padded to three digits; a longer number keeps all its digits.
    return QString::number(printed.field(0).asInteger()).rightJustified(3, u'0');
}

// Takes each printed rental title off the coupon while its line stays in the sale. It stops at the
// first failure, and the titles done before it keep their new mark; since only printed lines are
// selected, a later call goes on with the rest. With no printed rental it answers true, with no
// printer driver false.
bool TCnBalcao::cancelPrintedRentals()
{
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    db::Query rentals;
    if (!driver
        || !hub_.sql().OpenQueryRetrying(rentals, hub_.ZivaraLocal,
                                         u"select Recno from itbalcao where "_s + pos::linePrintIs(pos::LinePrint::Printed)
                                             + u" and TipoProduto="_s + db::quote(pos::RentalTitle) + u" order by Recno"_s,
                                         false))
        return false;
    for (rentals.first(); !rentals.eof(); rentals.next()) {
        const qlonglong recno = rentals.field(0).asInteger();
        bool cancelled = false;
        // Worked out afresh for each title. The mark set on the previous ones still counts in
        // printedItemNumber, so after item 001 is taken off, the second title is still 002.
        const QString item = printedItemNumber(recno);
        // A driver call that fails under the guard and one that merely answers false are treated
        // alike: the line keeps its printed mark.
        if (!ui::runGuarded([&] { cancelled = driver->cancelItem(item); }) || !cancelled) {
            ui::ShowMessageBox(nick(u", não foi possível cancelar o item ["_s + item + u"] no Cupom Fiscal, Verifique !!!"_s),
                               u"Atenção"_s, u"ERRO"_s);
            return false;
        }
        // Off the coupon, still in the sale.
        RentalCounterFaces faces(*this);
        // The line is marked only after the printer has cancelled the item, so the table does not
        // show a title as off the coupon while it is still on it.
        if (!ui::runGuarded([&] {
                pos::markLineAfterPrinter(hub_, faces, recno, pos::LinePrint::Returned,
                                          u"a locação do item ["_s + item + u"] foi retirada"_s);
            }))
            return false;
    }
    return true;
}

// The charges of a return are sold on the fiscal coupon, each title at its
// charge: money is never taken without its fiscal document. A title that
// charges nothing is not printed; a return that charges nothing opens no
// coupon. A line printed before (an earlier F2 stopped by a refusal) is not
// printed again. True when the coupon is open.
bool TCnBalcao::printReturnCharges()
{
    if (!hasFiscalPrinter())
        return false;
    db::Query charges(&hub_.ZivaraLocal);
    // Returned lines are entered with the Returned print mark, so they are selected until the loop
    // below marks them Printed. The coalesce keeps lines whose mark is null, which a plain
    // comparison would drop. All columns are read because the whole row is handed to the printing
    // routine.
    if (!hub_.sql().OpenQueryRetrying(charges, hub_.ZivaraLocal,
                                      u"select * from itbalcao where "_s + pos::lineKindIs(pos::LineKind::Returned)
                                          + u" and Total>0.001 and "_s + pos::lineNotCancelled() + u" and coalesce(Imprimiu,'')<>"_s
                                          + db::quote(pos::lineCode(pos::LinePrint::Printed)) + u" order by Recno"_s,
                                      false))
        return CupomFiscalAberto;
    for (charges.first(); !charges.eof(); charges.next()) {
        // A refused line ends the run before it is marked, so the next attempt selects it again,
        // while the lines printed before it are already left out.
        if (!ImpressaoConcumitante(&charges))
            ui::quietAbort();
        RentalCounterFaces faces(*this);
        // Marked line by line, right after each one prints, and not once at the end, so that an
        // interruption cannot lead to a charge being printed twice.
        pos::markLineAfterPrinter(hub_, faces, charges.fieldByName(u"Recno"_s).asInteger(), pos::LinePrint::Printed,
                                  u"a devolução do título ["_s + charges.fieldByName(u"Codigo"_s).asString().trimmed()
                                      + u"] foi cobrada"_s);
    }
    // With nothing to print the loop does not run, and the answer is simply whether a coupon was
    // already open.
    return CupomFiscalAberto;
}

} // namespace videorental::internal
