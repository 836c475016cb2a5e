// The rental receipt: the titles rented with their planned return day, the
// total and how the rental was paid, 48 columns on the roll printer.
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/directroll.h"
#include "pos/api/rawreceipt.h"
#include "shell/cfg.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnpagamento.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// An amount in 8 columns, right-aligned (never cut).
QString amount8(double v) { return pos::receipt::R(pos::receipt::N(v), 8); }
// The 48 columns match the width the receipt texts are centred to.
QString dashes() { return pos::receipt::rule(48); }

// A title's description cut to 41 and dotted to 42 columns.
QString dottedDescription(const QString& text)
{
    // The cut at 41 leaves room for at least one dot: a 6-letter title gets 36 dots, a 41-letter
    // one gets a single dot.
    const QString description = text.left(41);
    return pos::receipt::plain(description) + pos::receipt::rule(42 - int(description.trimmed().size()), u'.');
}

// What the lines of a rental or return add up to: their count, their total
// before promotional discounts and those discounts.
struct TitleTotals {
    int count = 0;
    double total = 0, promotional = 0;
    void add(const db::Query& line)
    {
        // The line's Total is already net, so the discount is added back: a Total of 8 with a
        // VlDesconto of 2 adds 10 to total and 2 to promotional.
        total += line.fieldByName(u"Total"_s).asFloat() + line.fieldByName(u"VlDesconto"_s).asFloat();
        promotional += line.fieldByName(u"VlDesconto"_s).asFloat();
        ++count;
    }
    // The total printed is the one before discounts; the discount line follows it only when there
    // was a discount.
    QStringList lines(const QString& countLabel, const QString& totalLabel) const
    {
        QStringList out{dashes(), countLabel + QString::number(count), totalLabel + amount8(total)};
        if (promotional > 0)
            out << u"Desconto Promocional.: R$  "_s + amount8(promotional);
        return out << dashes();
    }
};

// A 48-column receipt on the program's printer; nothing when it has no lines.
void printOnRoll(shell::HubContext& hub, const QStringList& lines)
{
    // rentalReceipt() and returnReceipt() return an empty list when their document cannot be read,
    // and this is where that turns into no printout.
    if (lines.isEmpty())
        return;
    pos::RawReceiptPrinter printer(hub);
    printer.takeDefaultPrinter();
    printer.print(lines);
}

} // namespace

// The first lines of the rental and return receipts: the shop, the working
// date (one format on both) and time, the number and operator, the customer.
QStringList TCnBalcao::receiptHead(const QString& numero, const QString& cliente) const
{
    const QString date = workingDate().toString(u"dd/MM/yyyy"_s);
    namespace r = pos::receipt;
    // The DC4 control character stands outside the centring call, so it takes none of the 48
    // columns of the shop's name. The time is the one the window's clock label shows.
    return {u" "_s, u" "_s, QString(QChar(r::DC4)) + r::C(shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa), 48),
            r::C(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1), 48),
            r::C(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2), 48), dashes(),
            date + u"  Hora: "_s + HoraNow->text(), u"Numero :"_s + numero + u"  Operador:"_s + NomeUsuario->text(),
            dashes(), u"Cliente :"_s + cliente, dashes()};
}

// The workstation's coupon message lines that hold something.
QStringList TCnBalcao::messageLines() const
{
    // Lines keep the order of the three settings. The list may be empty, and the receipts append
    // it without a test.
    QStringList out;
    for (const auto line : {shell::cfg::Fiscal01, shell::cfg::Fiscal02, shell::cfg::Fiscal03})
        if (const QString text = shell::cfg::text(hub_.settings, line); !text.trimmed().isEmpty())
            out << pos::receipt::plain(text);
    return out;
}

// Builds the receipt as a list of text lines from the os row and its osdet rows, and prints
// nothing itself. An empty list means that the rental was not found or a query failed.
QStringList TCnBalcao::rentalReceipt(const QString& numero)
{
    namespace r = pos::receipt;
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    // The company narrows the search only when MultiEmpresa is S; otherwise the number alone picks
    // the rental. The same condition serves the header and its lines, so both come from one
    // document.
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    const QString where = (multi ? u" where empresa="_s + db::quote(company) + u" and Numero="_s : u" where Numero="_s)
                          + db::quote(numero);
    db::Query header(&hub_.ZivaraRede), lines(&hub_.ZivaraRede), ledger(&hub_.ZivaraRede);
    // The lines are queried only once the header is found. A rental without lines still gets a
    // receipt, with a count of 0.
    if (!header.open(u"select * from os"_s + where) || header.isEmpty()
        || !lines.open(u"select * from osdet"_s + where + u" order by Recno"_s))
        return {};
    const QString cliente = header.fieldByName(u"Cliente"_s).asString();
    QStringList out = receiptHead(numero, cliente);
    TitleTotals totals;
    for (lines.first(); !lines.eof(); lines.next()) {
        // A line without a valid date still prints its title; only the day at the end is left out.
        const QDateTime due = lines.fieldByName(u"InicioServico"_s).asDateTime();
        const QString code = lines.fieldByName(u"Codigo"_s).asString().trimmed();
        // 42 columns of title, a space and the 5 of dd/MM fill the 48.
        out << dottedDescription(lines.fieldByName(u"Descricao"_s).asString()) + u" "_s
                   + (due.isValid() ? due.toString(u"dd/MM"_s) : QString());
        // The second row of a title also adds up to 48: the code filled to 11, 11 blanks, 10 for
        // Lote, 8 blanks and 8 for the price. The code is trimmed beforehand because its length
        // sets the padding.
        out << code + r::blanks(11 - code.size()) + r::blanks(11)
                   + r::L(lines.fieldByName(u"Lote"_s).asString(), 10) + r::blanks(8)
                   + amount8(lines.fieldByName(u"PrecoVenda"_s).asFloat());
        totals.add(lines);
    }
    out << totals.lines(u"Itens Locados........:"_s, u"Total Locacao........: R$  "_s);
    // How it was paid. The receipt reads the payment state, it writes none:
    // a rental is payable on return only when the payment on return posted
    // it so and no ledger row paid it.
    ledger.open(u"select FormaPagamento,ValorPrevisto from recpag where Documento like "_s
                + db::quote(db::likeText(numero) + u"%"_s) + u" and Cliente="_s + db::quote(cliente) + u" order by Documento"_s);
    // The ledger rows looked for are those of this customer whose document begins with the
    // rental's number. A ledger query that did not open counts as no row.
    const bool onReturn = payableOnReturn(header.fieldByName(u"Observacao"_s).asString(), ledger.isOpen() && !ledger.isEmpty());
    if (onReturn)
        out << u"Pagar na Devolucao...: R$  "_s + amount8(header.fieldByName(u"Total"_s).asFloat());
    else
        out << u"      ***     Pagamento Antecipado    ****      "_s << u"------------   Forma de Pagamento   ------------"_s
            << paidForms(numero, cliente, company);
    out << dashes() << messageLines();
    // Room for a signature: a dotted line with the customer's name centred below it.
    out << QString() << QString() << QString() << u"  ............................................  "_s
        << r::C(cliente, 48) << QString() << QString() << QString() << dashes() << r::C(u"Zivara - Locadora"_s, 48);
    // The blank lines feed the paper on past the last printed text.
    for (int i = 0; i < 11; ++i)
        out << QString();
    return out;
}

void TCnBalcao::ImprimirLocacao(const QString& numero)
{
    printOnRoll(hub_, rentalReceipt(numero));
}

// Works as rentalReceipt() does, but reads the return from venda and vendadet. It too gives an
// empty list when the header is missing or a query fails.
QStringList TCnBalcao::returnReceipt(const QString& numero)
{
    namespace r = pos::receipt;
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    db::Query header(&hub_.ZivaraRede), lines(&hub_.ZivaraRede), ledger(&hub_.ZivaraRede);
    if (!header.open(u"select * from venda where "_s + (multi ? u"empresa="_s + db::quote(company) + u" and "_s : QString())
                     + u"Numero="_s + db::quote(numero))
        || header.isEmpty())
        return {};
    // The company comes from the header just found. paidForms() gets it from there too, so the
    // cash book is searched under the document's own company even when the header was found by
    // number alone.
    const QString where = u" where "_s
                          + (multi ? u"empresa="_s + db::quote(header.fieldByName(u"Empresa"_s).asString()) + u" and "_s
                                   : QString())
                          + u"Numero="_s + db::quote(numero);
    if (!lines.open(u"select * from vendadet"_s + where + u" order by Recno"_s))
        return {};
    const QString cliente = header.fieldByName(u"Cliente"_s).asString();
    QStringList out = receiptHead(numero, cliente);
    // The day the titles came back, day and month of the return.
    const QString entrada = header.fieldByName(u"Data"_s).asDateTime().date().toString(u"dd/MM"_s);
    TitleTotals totals;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString code = lines.fieldByName(u"Codigo"_s).asString().trimmed();
        out << dottedDescription(lines.fieldByName(u"Descricao"_s).asString());
        // The fixed parts take 36 columns: 11 for the code, 6 and 5 for the two labels, 5 for the
        // return day, a space and 8 for the price. That leaves 12 of the 48 for Lote, which is not
        // cut here.
        out << code + r::blanks(11 - code.size()) + u"  Prv="_s + lines.fieldByName(u"Lote"_s).asString() + u" Ent="_s
                   + entrada + u" "_s + amount8(lines.fieldByName(u"PrecoVenda"_s).asFloat());
        totals.add(lines);
    }
    out << totals.lines(u"Itens Devolvidos.....:"_s, u"Locacao..............: R$  "_s);
    // What the return charged was paid at it, in the forms its rows name;
    // with nothing paid the titles were paid in advance. The receipt reads
    // that and writes nothing.
    const QStringList paid = paidForms(numero, cliente, header.fieldByName(u"Empresa"_s).asString());
    // An empty list is the sign of payment in advance: neither the ledger nor the cash book has a
    // payment for this return.
    if (!paid.isEmpty())
        out << u"---- Pago na Devolucao - Forma de Pagamento ----"_s << paid;
    else
        out << u"        ***     Pagamento Antecipado    ****    "_s << dashes();
    out << dashes() << messageLines() << QString() << QString() << QString() << dashes()
        << r::C(u"Zivara - Locadora"_s, 48);
    for (int i = 0; i < 13; ++i)
        out << QString();
    return out;
}

// The forms a document was paid with, one line each: its ledger rows,
// without them its cash-book rows (the change left out).
QStringList TCnBalcao::paidForms(const QString& numero, const QString& cliente, const QString& company) const
{
    namespace r = pos::receipt;
    db::Query paid(&hub_.ZivaraRede);
    // The ledger is searched by customer and by documents that begin with the number.
    paid.open(u"select FormaPagamento,ValorPrevisto from recpag where Documento like "_s
              + db::quote(db::likeText(numero) + u"%"_s) + u" and Cliente="_s + db::quote(cliente) + u" order by Documento"_s);
    // The cash book is asked only when the ledger gave nothing or did not open. Its pattern needs
    // -F right after the number, so for 123 a document 123-F1 counts and 123-T1 does not.
    if (!paid.isOpen() || paid.isEmpty())
        paid.open(u"select FormaPagamento,Valor from caixa where Empresa="_s + db::quote(company) + u" and Documento like "_s
                  + db::quote(db::likeText(numero) + u"-F%"_s) + u" order by Documento"_s);
    QStringList out;
    // Either query may be the one open here. The columns are read by position because the amount
    // is called ValorPrevisto in the ledger and Valor in the cash book.
    if (paid.isOpen())
        for (paid.first(); !paid.eof(); paid.next()) {
            const QString form = paid.field(0).asString().left(20);
            // The form is dotted to 20 columns: an 8-letter name gets 12 dots, and one cut to 20
            // gets none. With the 7 of the separator and the 8 of the amount a line has 35
            // columns.
            out << form + r::rule(20 - form.size(), u'.') + u":  R$  "_s + amount8(paid.field(1).asFloat());
        }
    return out;
}

void TCnBalcao::ImprimirDevolucao(const QString& numero)
{
    printOnRoll(hub_, returnReceipt(numero));
}

// The layouts a paper type names for a sale receipt, each test on its own.
// The port receipt is written here, the Windows rolls by the shop's
// layouts, the non-fiscal Bematech paper by its own.
enum class SaleLayout { BematechNaoFiscal, CounterMI, Direct, Roll15Budget, Thermal, Roll15, CashierMI };

// More than one row can hold, since the first two test different settings; the result then lists
// them in table order. For BOBINA 15 cm, the title Orçamento gives Roll15Budget in any window,
// another title gives Roll15 only in the cashier window, and elsewhere that paper adds no layout.
std::vector<SaleLayout> saleReceiptLayouts(const QString& paperType, const QString& counterPaper, bool cashierWindow,
                                           const QString& title)
{
    const QString paper = paperType.trimmed();
    const bool budget = title == u"Orçamento"_s;
    // The comparisons are case-sensitive, so the paper names must be stored exactly as written
    // here.
    const struct {
        bool holds;
        SaleLayout layout;
    } table[] = {
        {paperType == u"BEMATECH - NAO FISCAL"_s, SaleLayout::BematechNaoFiscal},
        {counterPaper == u"BEMATECH - NAO FISCAL"_s, SaleLayout::CounterMI},
        {paper == u"BOBINA DIRETO NA IMPRESSORA"_s, SaleLayout::Direct},
        {paper == u"BOBINA 15 cm"_s && budget, SaleLayout::Roll15Budget},
        {cashierWindow && paper == u"BEMATECH - TERMICA"_s, SaleLayout::Thermal},
        {cashierWindow && paper == u"BOBINA 15 cm"_s && !budget, SaleLayout::Roll15},
        {cashierWindow && (paper == u"BEMATECH - MP20CI"_s || paper == u"BEMATECH - MP20MI"_s), SaleLayout::CashierMI},
    };
    std::vector<SaleLayout> layouts;
    // With no row holding the list is empty, and NotaVenda() prints nothing.
    for (const auto& row : table)
        if (row.holds)
            layouts.push_back(row.layout);
    return layouts;
}

// The document is read from the two tables named, so one routine serves both sales and counter
// notes. The seller, customer and time come from the window instead, so its fields must still hold
// the right names when this is called.
void TCnBalcao::printDirectRoll(const QString& numero, const QString& title, const SalePayments& paid,
                                const QString& headerTable, const QString& lineTable)
{
    pos::ReceiptDocument d = pos::readReceiptRows(hub_, headerTable, lineTable, numero, u"Recno"_s);
    d.nomeVendedor = NomeVendedor->text();
    d.nomeCliente = NomeCliente->text();
    d.hora = HoraNow->text();
    d.pagamentos = paid.valores;
    // Copies from the first form on, so d.formas must have room for at least as many entries as
    // paid.formas.
    std::copy(paid.formas.begin(), paid.formas.end(), d.formas.begin());
    pos::RawReceiptPrinter printer(hub_);
    pos::printDirectRoll(printer, d, title, {.netUnitPrice = false, .grossWithDiscount = false});
}

// Prints the document whose number stands in LastBuy, so a caller has to set that field first, as
// SigaReImprimirClick() does.
void TCnBalcao::NotaVenda(const QString& paperType, const QString& title, const SalePayments& paid)
{
    setCursor(Qt::WaitCursor);
    const QString numero = LastBuy->text().trimmed();
    // The window counts as the cashier's when its title contains Caixa, so changing the window
    // title changes which layouts apply.
    for (const SaleLayout layout :
         saleReceiptLayouts(paperType, settings_.BalcaoPapel, windowTitle().contains(u"Caixa"_s), title))
        if (layout == SaleLayout::BematechNaoFiscal) {
            ImprimirVendaBematechNaoFiscal(numero, title);
        } else if (layout == SaleLayout::Direct) {
            printDirectRoll(numero, title, paid);
        } else if (layout == SaleLayout::Roll15 || layout == SaleLayout::Roll15Budget) {
            // The budget and the plain sale share the 15 cm paper but use two layouts, told apart
            // by the name passed to printRoll().
            printRoll(layout == SaleLayout::Roll15 ? u"BOBINA 15 cm"_s : u"BalcaoBOBINA 15 cm"_s, numero, title, paid);
        } else if (layout == SaleLayout::Thermal || layout == SaleLayout::CashierMI) {
            printRoll(layout == SaleLayout::Thermal ? u"CaixaTermica"_s : u"CaixaMI"_s, numero, title, paid);
        }
    unsetCursor();
    // The focus moves only when the entry field is visible and enabled, as printing can also be
    // asked for while it is not.
    if (DEntrada->isVisible() && DEntrada->isEnabled())
        DEntrada->setFocus();
}

// The number panel set for a reprint, offering the last document's number
// without its prefix.
void TCnBalcao::openReprint(const QString& title)
{
    PnUtil->hide();
    // The label is more than a caption: SigaReImprimirClick() reads this text back to decide what
    // to reprint.
    PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s)->setText(title);
    // Skips the first 3 characters and takes up to 11 after them: ABC12345 offers 12345. An empty
    // LastBuy offers an empty field.
    NumVendaEstornar->setText(LastBuy->text().trimmed().mid(3, 11));
    showPopUp(PnEstornar, NumVendaEstornar);
}

void TCnBalcao::ReimprimirLocacaoClick() { openReprint(u"Reimprimir Locação"_s); }

// This title and the one for returns are compared word for word in SigaReImprimirClick(), so a
// change to either must be made in both places. The rental title is the case left over there.
void TCnBalcao::ReimprimirVendaClick() { openReprint(u"Reimprimir Venda"_s); }

void TCnBalcao::ReimprimirDevolucaoClick() { openReprint(u"Reimprimir Devolução"_s); }

void TCnBalcao::SigaReImprimirClick()
{
    PnEstornar->hide();
    const QString n = NumVendaEstornar->text().trimmed();
    const QString title = PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s)->text();
    const bool returned = title == u"Reimprimir Devolução"_s;
    // The kind decides the prefix put before the typed number, and the table searched below goes
    // with it: venda for a return, os for a rental or a sale.
    const data::DocumentKind& kind =
        data::documentKind(returned ? data::MovementKind::DevolucaoCliente : data::MovementKind::OS);
    const QString numero = kind.prefix.toString() + n;
    db::Query row(&hub_.ZivaraRede);
    // One row is enough, as only the existence, number and customer are needed. The company is
    // part of this search whatever MultiEmpresa says, and a failed query is reported as not found.
    if (!row.open(u"select Numero,Cliente from "_s + (returned ? u"venda"_s : u"os"_s) + u" where Empresa="_s
                  + db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)) + u" and Numero="_s
                  + db::quote(numero) + u" limit 1"_s)
        || row.isEmpty()) {
        ui::ShowMessageBox(u"A Locação de Número "_s + numero + u" não foi Encontrada "_s
                               + u"no Movimento de Estoque + Locação, Portanto não vai ser Re-Impressa."_s,
                           u"Atenção"_s);
        return;
    }
    // Number and customer are shown as stored, so the operator can recognise the document before
    // confirming. Any answer but SIM prints nothing and writes no log entry.
    if (ui::ShowMessageBox(u"Deseja realmente Re-Imprimir a Locação de Número "_s + row.field(0).asString() + u", "_s
                               + u"Cliente [ "_s + row.field(1).asString() + u" ]"_s,
                           u"Responda-me"_s, u"?"_s)
        != u"SIM"_s) {
        SomePanel();
        return;
    }
    // The next reprint offers this number.
    LastBuy->setText(data::documentKind(data::MovementKind::OS).prefix.toString() + n);
    // LastBuy was set just above because NotaVenda() reads its number from there, while the other
    // two are given theirs as an argument.
    if (title == u"Reimprimir Venda"_s)
        NotaVenda(settings_.CaixaPapel, settings_.TituloCaixa);
    else if (returned)
        ImprimirDevolucao(numero);
    else
        ImprimirLocacao(numero);
    // Logged after the print call, with the chosen title and the number as typed, without its
    // prefix.
    hub_.auditLog().WriteAuditLog(u"Reimpressão"_s, title + u" ["_s + n + u"]"_s);
    SomePanel();
    DEntrada->setFocus();
}

} // namespace videorental::internal
