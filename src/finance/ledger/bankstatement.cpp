/*
 * Prints the statement of one account and posts transfers between two accounts, on one screen with
 * two panels of which one is shown at a time. For a statement, the panel's choices go through
 * statementSelect to the ledger; the rows are sorted, given a running balance from the opening
 * one, written to the work table extrat and read back for the report and its preview. For a
 * transfer, the panel is gathered into a TransferRequest, which has to pass checkTransfer before
 * postTransfer writes its two recpag rows. A refusal shows its message, moves the focus and leaves
 * the handler, so buttons are enabled again before it.
 */
#include "finance/ledger/bankstatement.h"
#include "finance/ledger/panelhelpers.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

// Builds one statement from a shared head and a period condition per kind; both ends of the period
// are included. No order is set here, so the caller can append its own "order by".
QString statementSelect(StatementKind kind, const QString& account, const QDate& from, const QDate& to)
{
    const QString a = db::sqlDate(from), b = db::sqlDate(to);
    // The rows the opening balance counts: a row of no kind is no distributed part.
    const QString head = u"select * from recpag where "_s + ledger::notDistributedSql() + u" and Tipo<>"_s
                         + db::quote(ledger::Planned) + u" and ClienteConta="_s + db::quote(account);
    switch (kind) {
    // The outer parentheses hold the two alternatives together, or the "or" would let in rows of
    // other accounts. With a period of 01/03 to 31/03, a row due on 10/03 and unpaid is listed,
    // while one due on 10/03 but paid on 05/04 meets neither alternative.
    case StatementKind::Futuro:
        return head + u" and ((DataPagamento>="_s + a + u" and ValorReal>0 and DataPagamento<="_s + b + u")"_s
               + u" or (DataVencimento>="_s + a + u" and DataVencimento<="_s + b + u" and DataPagamento is null))"_s;
    // The Conciliado column is not tested, so reconciled and unreconciled payments both come out.
    case StatementKind::Realizado:
        return head + u" and DataPagamento>="_s + a + u" and DataPagamento<="_s + b + u" and DataPagamento is not null and ValorReal>0"_s;
    // This kind leaves the switch and uses the return below it, which also gives the function a
    // result on every path.
    case StatementKind::Conciliado:
        break;
    }
    return head + u" and DataPagamento>="_s + a + u" and DataPagamento<="_s + b + u" and ValorReal>0 and Conciliado="_s
           + db::quote(ledger::Yes);
}

namespace {

// The amount typed or pasted, its point a decimal comma when it has no comma
// ("1500.50" is 1.500,50); none when it is no number.
std::optional<double> transferAmount(const QString& valor)
{
    double amount = 0;
    if (!shell::TryParseTypedAmount(valor, amount))
        return std::nullopt;
    return amount;
}

} // namespace

// Returns the first rule that fails, so the order of the tests decides which message the user
// sees. SigaDocClick picks the field to focus by comparing these texts; a reworded message has to
// be changed there too.
std::optional<QString> checkTransfer(const TransferRequest& r)
{
    const std::optional<double> amount = transferAmount(r.valor);
    if (!amount)
        return u"Valor Invalido !!!"_s;
    // Looks at the first two characters alone: a day that reads as 0 is refused before the sign of
    // the amount is judged. The whole date is parsed further down.
    if (shell::ParseIntegerText(r.data.left(2)) == 0)
        return u"Data Incorreta !!!"_s;
    if (*amount <= 0)
        return u"Valor não pode ser menor ou igual a Zero !!!"_s;
    QDate date;
    if (!shell::TryTextToDate(r.data, date))
        return u"Data Incorreta !!!"_s;
    if (r.contaSaque.trimmed().isEmpty() || r.contaDeposito.trimmed().isEmpty())
        return u"Informe a Conta Saque e a Conta Depósito !!!"_s;
    // The companies are required in multi-company use only. Otherwise SigaDocClick passes both
    // empty, so they compare equal in the next test and the accounts alone decide. With companies,
    // the same account may appear on both sides as long as the companies differ.
    if (r.companies && r.empresaOrigem.trimmed().isEmpty())
        return u"Informe a Empresa Origem !!!"_s;
    if (r.companies && r.empresaDestino.trimmed().isEmpty())
        return u"Informe a Empresa Destino !!!"_s;
    // Nothing moves from an account to itself.
    if (r.contaSaque.trimmed() == r.contaDeposito.trimmed() && r.empresaOrigem.trimmed() == r.empresaDestino.trimmed())
        return u"A Conta Saque e a Conta Depósito são a mesma !!!"_s;
    if (r.forma.trimmed().isEmpty())
        return u"Informe a Forma de Pagamento !!!"_s;
    return std::nullopt;
}

// Parses the typed amount and date again without testing them, so the request must have passed
// checkTransfer first.
bool postTransfer(shell::HubContext& hub, const TransferRequest& r)
{
    const double amount = shell::ParseTypedAmount(r.valor);
    const QDate date = shell::ParseDateText(r.data);
    // Builds one side of the transfer. The two sides differ only in type, company, history and
    // account; amount, dates, cheque, document and cost centres are the same on both.
    auto row = [&](const QString& tipo, const QString& empresa, const QString& historico, const QString& conta) {
        data::RowValues v;
        v[u"Empresa"_s] = empresa;
        v[u"Documento"_s] = r.documento;
        // The document date is the day of posting, while the due and payment dates both come from
        // the date typed on the panel.
        v[u"DataDocumento"_s] = r.today.toString(Qt::ISODate);
        v[u"DataVencimento"_s] = date.toString(Qt::ISODate);
        v[u"DataPagamento"_s] = date.toString(Qt::ISODate);
        // Expected and real amounts are equal and the payment date is filled, so both rows are
        // settled from the start and statementSelect finds them by payment date.
        v[u"ValorPrevisto"_s] = amount;
        v[u"ValorReal"_s] = amount;
        v[u"Conciliado"_s] = r.conciliado ? ledger::Yes : ledger::No;
        v[u"Tipo"_s] = tipo;
        v[u"CustoPrincipal"_s] = r.principal;
        v[u"CustoSecundario"_s] = r.secundario;
        v[u"FormaPagamento"_s] = r.forma;
        v[u"Historico"_s] = historico;
        v[u"ClienteConta"_s] = conta;
        v[u"TipoLancamento"_s] = ledger::Distributor;
        v[u"NumeroDocumento"_s] = r.cheque;
        return v;
    };
    // Both rows go into one insertRows call within one run, since a withdrawal without its deposit
    // would change the total of the accounts. The history of each row names the opposite account:
    // the paid row sits on contaSaque and mentions contaDeposito, and the received row the
    // reverse.
    const bool written = data::run(data::moduleOf(hub), u"DOC"_s, [&](data::WriteStatements& w) {
        w.insertRows(u"recpag"_s, {row(ledger::Paid, r.empresaOrigem, u"Transferência para Conta "_s + r.contaDeposito, r.contaSaque),
                                   row(ledger::Received, r.empresaDestino, u"Transferência da Conta "_s + r.contaSaque,
                                       r.contaDeposito)});
    });
    // The audit line waits for the result, so a transfer that failed leaves no record of having
    // been made.
    if (written)
        hub.auditLog().WriteAuditLog(u"DOC"_s, u"Valor="_s + shell::TypedAmountText(r.valor) + u" Forma de Pagamento="_s + r.forma + u" Conta Origem="_s
                                                   + r.contaSaque + u" Conta Depósito="_s + r.contaDeposito);
    return written;
}

// ------------------------------------------------------------ the screen

TExtratoBancario::TExtratoBancario(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"ExtratoBancario"_s);
    // The opener keeps no pointer to the screen, so closing the window is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    buildStatementPanel();
    buildTransferPanel();
    // Runs after both panels are built, because findChild can find the two labels only once they
    // exist. SigaDocClick later reads this visibility back to learn whether companies apply.
    const bool companies = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    for (QWidget* w : {static_cast<QWidget*>(CbEmpresaOrigem), static_cast<QWidget*>(CbEmpresaDestino),
                       findChild<QWidget*>(u"LbEmpresaOrigem"_s), findChild<QWidget*>(u"LbEmpresaDestino"_s)})
        w->setVisible(companies);
}

TExtratoBancario::~TExtratoBancario() = default;

void TExtratoBancario::buildStatementPanel()
{
    extrato_ = ui::panel(this, u"PnExtrato"_s);
    QFrame* p = extrato_;
    ComboConta = ui::combo(p, u"ComboConta"_s);
    auto radio = [](QWidget* parent, const char16_t* name, const char16_t* caption) {
        auto* r = new QRadioButton(QString::fromUtf16(caption), parent);
        r->setObjectName(QString::fromUtf16(name));
        return r;
    };
    // Radio buttons exclude each other within one parent, so separate group boxes keep the
    // statement kind and the print order independent.
    auto* tipo = new QGroupBox(u" Tipo de Extrato "_s, p);
    tipo->setObjectName(u"GrupoTipo"_s);
    Conciliado = radio(tipo, u"Conciliado", u"Conciliado");
    Realizado = radio(tipo, u"Realizado", u"Realizado e Conciliado");
    Futuro = radio(tipo, u"Futuro", u"Futuro");
    Conciliado->setChecked(true);
    auto* ordem = new QGroupBox(u" Ordem de Impressão "_s, p);
    ordem->setObjectName(u"GrupoOrdem"_s);
    Data = radio(ordem, u"Data", u"por Data");
    Cheque = radio(ordem, u"Cheque", u"por Número do Cheque");
    Data->setChecked(true);
    auto* datas = new QGroupBox(u" Data do Pagamento "_s, p);
    datas->setObjectName(u"GrupoData"_s);
    const shell::DateField inicio = shell::dateField(hub_, this, datas, u"Inicio"_s);
    const shell::DateField fim = shell::dateField(hub_, this, datas, u"Fim"_s);
    Inicio = inicio.edit;
    Fim = fim.edit;
    // The handler uses SigaExtrato, which is created further down, so the initial setChecked calls
    // have to stay above these connections. One change of kind fires for the button switched off
    // and for the one switched on; both set the title from the state of Futuro.
    for (QRadioButton* r : {Conciliado, Realizado, Futuro})
        connect(r, &QRadioButton::toggled, this, [this, datas] {
            datas->setTitle(Futuro->isChecked() ? u" Data do Vencimento "_s : u" Data do Pagamento "_s);
            SigaExtrato->setEnabled(true);
        });
    CkSaldoConciliado = new QCheckBox(u"Saldo Anterior Conciliado"_s, p);
    CkSaldoConciliado->setObjectName(u"CkSaldoConciliado"_s);
    CkSaldoConciliado->setChecked(true);
    SigaExtrato = ui::button(p, u"SigaExtrato"_s, u"&Siga"_s);
    // GerarExtrato may end in refuse(), which does not return, so the click runs it inside
    // runGuarded.
    connect(SigaExtrato, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GerarExtrato(); }); });
    QPushButton* saida = ui::button(p, u"SaidaExtrato"_s, u"Esc"_s);
    connect(saida, &QPushButton::clicked, this, &QWidget::close);
    for (QWidget* w : {static_cast<QWidget*>(ComboConta), static_cast<QWidget*>(Inicio), static_cast<QWidget*>(Fim)})
        w->installEventFilter(this);
    connect(ComboConta, &QComboBox::currentIndexChanged, this, [this] { SigaExtrato->setEnabled(true); });
    // textEdited reports the user's typing and not setText, which is why GeraExtrato enables the
    // button itself after filling in the dates.
    connect(Inicio, &QLineEdit::textEdited, this, [this] { SigaExtrato->setEnabled(true); });
    connect(Fim, &QLineEdit::textEdited, this, [this] { SigaExtrato->setEnabled(true); });
    using namespace ui::layout;
    Column{Conciliado, Realizado, Futuro}.attachTo(tipo);
    Column{Data, Cheque}.attachTo(ordem);
    Form{ui::label(datas, u"LbInicio"_s, u"Início"_s), Row{inicio.edit, inicio.calendar}, br,
         ui::label(datas, u"LbFim"_s, u"Fim"_s), Row{fim.edit, fim.calendar}}
        .attachTo(datas);
    Column{Form{ui::label(p, u"LbConta"_s, u"Conta Corrente"_s), ComboConta}, Row{tipo, ordem}, datas, CkSaldoConciliado,
           Row{Stretch{}, SigaExtrato, saida}}
        .attachTo(p);
    setEscapeButton(saida);
}

void TExtratoBancario::buildTransferPanel()
{
    transferencia_ = ui::panel(this, u"PnTransferencia"_s);
    QFrame* p = transferencia_;
    auto pick = [p](const char16_t* name) {
        QComboBox* c = ui::combo(p, QString::fromUtf16(name));
        return c;
    };
    ContaSaque = pick(u"ContaSaque");
    ContaDeposito = pick(u"ContaDeposito");
    CbForma = pick(u"CbForma");
    Cbprincipal = pick(u"Cbprincipal");
    CbSecundario = pick(u"CbSecundario");
    CbEmpresaOrigem = pick(u"CbEmpresaOrigem");
    CbEmpresaDestino = pick(u"CbEmpresaDestino");
    ChequeTransferencia = ui::edit(p, u"ChequeTransferencia"_s);
    DocumentoTransferencia = ui::edit(p, u"DocumentoTransferencia"_s);
    const shell::DateField data = shell::dateField(hub_, this, p, u"DataTransferencia"_s);
    DataTransferencia = data.edit;
    ValorTransferencia = ui::edit(p, u"ValorTransferencia"_s);
    // The filter gives this field its decimal comma, its check on leaving and the enabling of
    // SigaDoc on focus.
    ValorTransferencia->installEventFilter(this);
    RdConciliado = new QRadioButton(u"Conciliado"_s, p);
    RdConciliado->setObjectName(u"RdConciliado"_s);
    // Only RdConciliado is read later; this button shares its parent, so choosing it is what
    // unchecks the other.
    auto* naoConciliado = new QRadioButton(u"Não Conciliado"_s, p);
    naoConciliado->setObjectName(u"RadioButton2"_s);
    RdConciliado->setChecked(true);
    SigaDoc = ui::button(p, u"SigaDoc"_s, u"&Siga"_s);
    connect(SigaDoc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaDocClick(); }); });
    QPushButton* saida = ui::button(p, u"SaidaDoc"_s, u"Esc"_s);
    connect(saida, &QPushButton::clicked, this, &QWidget::close);
    for (QComboBox* c : {ContaSaque, ContaDeposito, CbForma, Cbprincipal, CbSecundario})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SigaDoc->setEnabled(true); });
    connect(ValorTransferencia, &QLineEdit::textEdited, this, [this] { SigaDoc->setEnabled(true); });
    using namespace ui::layout;
    Column{Form{ui::label(p, u"LbContaSaque"_s, u"Conta Saque"_s), ContaSaque, br,
                ui::label(p, u"LbContaDeposito"_s, u"Conta Depósito"_s), ContaDeposito, br,
                ui::label(p, u"LbForma"_s, u"Forma de Pagamento"_s), CbForma, br,
                ui::label(p, u"LbPrincipal"_s, u"Centro de Custo Principal"_s), Cbprincipal, br,
                ui::label(p, u"LbSecundario"_s, u"Centro de Custo Secundário"_s), CbSecundario, br,
                ui::label(p, u"LbCheque"_s, u"Número do Cheque"_s), ChequeTransferencia, br,
                ui::label(p, u"LbDocumento"_s, u"Documento"_s), DocumentoTransferencia, br,
                ui::label(p, u"LbData"_s, u"Data"_s), Row{data.edit, data.calendar, Stretch{}}, br,
                ui::label(p, u"LbValor"_s, u"Valor"_s), ValorTransferencia, br,
                ui::label(p, u"LbEmpresaOrigem"_s, u"Empresa Origem"_s), CbEmpresaOrigem, br,
                ui::label(p, u"LbEmpresaDestino"_s, u"Empresa Destino"_s), CbEmpresaDestino},
           Row{RdConciliado, naoConciliado, Stretch{}}, Row{Stretch{}, SigaDoc, saida}}
        .attachTo(p);
}

// Hides the other panel, sizes the window to this panel's hint plus 2 pixels each way, then
// stretches the panel over the whole window. The caller sets the focus afterwards, once the panel
// is visible.
void TExtratoBancario::showPanel(QFrame* panel)
{
    for (QFrame* f : {extrato_, transferencia_})
        f->setVisible(f == panel);
    panel->adjustSize();
    resize(panel->sizeHint() + QSize(2, 2));
    panel->move(0, 0);
    panel->resize(size());
    if (const QScreen* s = QApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        // Subtracting the window's own centre turns a centre point into a top-left corner. An area
        // of 1920x1040 at the origin and a window of 600x400 give (959,519) - (299,199) =
        // (660,320).
        move(area.center() - rect().center());
    }
    show();
}

// Ends the running handler: nothing after a call to it is executed. The message comes first and
// the focus second, so the cursor is in the field to correct once the box is closed. Callers have
// to enable their button before calling.
void TExtratoBancario::refuse(const QString& text, QWidget* focus, const QString& caption)
{
    ui::ShowMessageBox(text, caption, u"OK"_s);
    if (focus)
        focus->setFocus();
    ui::quietAbort();
}

// Conciliado is the result when neither of the other two is checked, matching the button checked
// at the start.
StatementKind TExtratoBancario::kind() const
{
    return Futuro->isChecked() ? StatementKind::Futuro : Realizado->isChecked() ? StatementKind::Realizado : StatementKind::Conciliado;
}

// Prepares and shows the statement panel; the statement itself is made by GerarExtrato when &Siga
// is pressed.
void TExtratoBancario::GeraExtrato()
{
    setWindowTitle(u"Extrato Bancário"_s);
    SigaExtrato->setEnabled(true);
    const QDate today = QDate::currentDate();
    // The period offered runs from the first of the current month to today: on 17 March it is
    // 01/03 to 17/03 of that year.
    Inicio->setText(u"01/"_s + today.toString(u"MM/yyyy"_s));
    Fim->setText(today.toString(u"dd/MM/yyyy"_s));
    const bool all = hub_.rights().UserHasRight(u"cpracessoinvestimento"_s);
    fillBox(ComboConta, hub_.ZivaraRede,
            u"select ClienteConta from conta"_s + (all ? QString() : u" where tipo<>'I' and tipo<>'S'"_s) + u" order by ClienteConta"_s);
    showPanel(extrato_);
    ComboConta->setFocus();
}

// Refills the lists and clears the typed fields before showing the panel. The company lists are
// read from the Tmp database, the others from ZivaraRede.
void TExtratoBancario::Doc()
{
    setWindowTitle(u"DOC - Transferência entre Contas"_s);
    SigaDoc->setEnabled(true);
    fillBox(ContaSaque, hub_.ZivaraRede, u"select clienteconta from conta order by clienteconta"_s);
    fillBox(ContaDeposito, hub_.ZivaraRede, u"select clienteconta from conta order by clienteconta"_s);
    fillBox(Cbprincipal, hub_.ZivaraRede, u"select Descricao from ccustop order by Descricao"_s);
    fillBox(CbSecundario, hub_.ZivaraRede, u"select Descricao from ccustos order by Descricao"_s);
    fillBox(CbForma, hub_.ZivaraRede, u"select Descricao from formapag order by Descricao"_s);
    fillBox(CbEmpresaOrigem, hub_.Tmp, u"select Descricao from empresav order by Descricao"_s);
    fillBox(CbEmpresaDestino, hub_.Tmp, u"select Descricao from empresav order by Descricao"_s);
    for (QLineEdit* e : {DocumentoTransferencia, ChequeTransferencia, ValorTransferencia})
        e->clear();
    DataTransferencia->setText(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    showPanel(transferencia_);
    ContaSaque->setFocus();
}

// Validates the panel, collects the ledger rows in memory, sorts them, and only then computes the
// balances, because each Saldo depends on the order of printing. The finished rows pass through
// extrat to the report.
void TExtratoBancario::GerarExtrato()
{
    // Stays disabled during the run so that a second click cannot start another. The refusals
    // below and the end of the method enable it again, as does focus or an edit in one of the
    // panel's inputs.
    SigaExtrato->setEnabled(false);
    shell::ValidateDateText(Inicio->text(), u"a data Início"_s, Inicio);
    shell::ValidateDateText(Fim->text(), u"a data Fim"_s, Fim);
    const QString account = ComboConta->currentText().trimmed();
    if (account.isEmpty()) {
        SigaExtrato->setEnabled(true);
        refuse(u"Informe a Conta para Extrato !!!"_s, ComboConta);
    }
    // Refuses only when the ledger has no rows at all. An account without rows in the period
    // passes, and its closing balance equals the opening one.
    if (hub_.sql().IsNetworkTableEmpty(u"recpag"_s, u"recno"_s, QString())) {
        SigaExtrato->setEnabled(true);
        refuse(u"Nada a Processar !!!"_s, ComboConta);
    }
    const QDate from = shell::ParseDateText(Inicio->text()), to = shell::ParseDateText(Fim->text());
    // The report later reads extrat without a filter, so rows left by an earlier statement would
    // be printed with the new ones.
    hub_.sql().ClearWorkTable(u"extrat"_s, u"Tmp"_s);
    // If the account's row is not found, the limit stays 0 and the second title stays empty.
    double limit = 0;
    QString title2;
    {
        db::Query c(&hub_.ZivaraRede);
        if (c.open(u"select clienteconta,NumeroConta,NomeBanco,Agencia,limite from conta where clienteconta="_s + db::quote(account))
            && !c.isEmpty()) {
            limit = c.numberOf(u"limite"_s);
            title2 = u"Conta:"_s + c.textOf(u"clienteconta"_s) + u"  Número:"_s + c.textOf(u"NumeroConta"_s) + u"  Banco:"_s
                     + c.textOf(u"NomeBanco"_s) + u"  Agência:"_s + c.textOf(u"Agencia"_s);
        }
    }
    // The balance before the start date, from which the running balance sets out; the check box
    // decides which flag is passed for reconciled rows.
    const double opening = data::moduleOf(hub_).CalculaSaldoAnterior(account, Inicio->text(),
                                                                      CkSaldoConciliado->isChecked() ? ledger::Yes : ledger::No);
    struct Line {
        QDate data;
        QString principal, secundario, historico, numero, conciliado;
        double entrada = 0, saida = 0;
    };
    std::vector<Line> lines;
    db::Query q(&hub_.ZivaraRede);
    // Reading by recno fixes the order of rows that tie in the sort below. If the query does not
    // open, the list stays empty and the opening balance is carried through.
    if (q.open(statementSelect(kind(), account, from, to) + u" order by recno"_s))
        for (q.first(); !q.eof(); q.next()) {
            Line l;
            const double real = q.numberOf(u"ValorReal"_s), expected = q.numberOf(u"ValorPrevisto"_s);
            // A real amount above zero marks a paid row, dated by its payment; otherwise the due
            // date is used, which concerns the open rows of Futuro.
            l.data = real > 0 ? q.fieldByName(u"DataPagamento"_s).asDate() : q.fieldByName(u"DataVencimento"_s).asDate();
            l.principal = q.textOf(u"CustoPrincipal"_s);
            l.secundario = q.textOf(u"CustoSecundario"_s);
            l.numero = q.textOf(u"NumeroDocumento"_s);
            l.conciliado = q.textOf(u"Conciliado"_s);
            // The cut at 70 characters comes after the payment form is added, so a long history
            // can lose part or all of the form.
            l.historico = (q.textOf(u"Historico"_s) + u" [Forma="_s + q.textOf(u"FormaPagamento"_s) + u']').left(70);
            const QString tipo = q.textOf(u"Tipo"_s);
            // Settled types take the real amount and open types the expected one, each as money
            // out or money in. A row of another type keeps both at 0: it is listed but does not
            // move the balance.
            if (tipo == ledger::Paid || tipo == ledger::CommissionPaid)
                l.saida = real;
            else if (tipo == ledger::Received)
                l.entrada = real;
            else if (tipo == ledger::Payable || tipo == ledger::CommissionOwed)
                l.saida = expected;
            else if (tipo == ledger::Receivable)
                l.entrada = expected;
            lines.push_back(l);
        }
    // Both sorts are stable, so rows of the same day or cheque number keep their recno order.
    // Cheque numbers are compared as text: "10" comes before "9", and rows without a number come
    // first.
    if (Data->isChecked())
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.data < b.data; });
    else
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return a.numero.compare(b.numero, Qt::CaseInsensitive) < 0;
        });
    double balance = opening, in = 0, out = 0;
    std::vector<data::RowValues> rows;
    for (const Line& l : lines) {
        // With an opening balance of 100, an entry of 50 gives 150 and then an outgoing 30 gives
        // 120; the totals are 50 in and 30 out.
        balance = l.entrada + balance - l.saida;
        in += l.entrada;
        out += l.saida;
        data::RowValues v;
        // A row without a valid date is stored with null.
        v[u"Data"_s] = l.data.isValid() ? QJsonValue(l.data.toString(Qt::ISODate)) : QJsonValue();
        v[u"CustoPrincipal"_s] = l.principal;
        v[u"CustoSecundario"_s] = l.secundario;
        v[u"Historico"_s] = l.historico;
        v[u"NumeroDocumento"_s] = l.numero;
        v[u"Conciliado"_s] = l.conciliado;
        v[u"Entrada"_s] = l.entrada;
        v[u"Saida"_s] = l.saida;
        // Signed, so the single printed Valor column shows money going out as negative.
        v[u"Valor"_s] = l.entrada - l.saida;
        v[u"Saldo"_s] = balance;
        rows.push_back(v);
    }
    closing_ = balance;
    db::Query tmp(&hub_.Tmp);
    // Inserted one by one in printing order, since the select below restores that order by recno;
    // another order would make the Saldo column jump.
    for (const data::RowValues& v : rows)
        tmp.exec(db::insertSql(u"extrat"_s, v));
    db::Query extrat(&hub_.Tmp);
    extrat.open(u"select * from extrat order by recno"_s);

    printing::TGenerico01 form(hub_);
    const StatementKind k = kind();
    form.TituloPrincipal = k == StatementKind::Futuro      ? u"Extrato Bancário Futuro"_s
                           : k == StatementKind::Realizado ? u"Extrato Bancário Realizado"_s
                                                           : u"Extrato Bancário Conciliado"_s;
    form.TituloSecundario = title2;
    auto money = [](double v) { return shell::FormatNumberText(v, 2); };
    // The opening balance is labelled with the day before the period: a start on 01/03/2024 shows
    // 29/02/2024.
    form.TituloTerciario = u"Período de "_s + Inicio->text() + u" até "_s + Fim->text() + u"  Limite = "_s + money(limit)
                           + u"  Saldo em: "_s + shell::FormatDateText(from.addDays(-1)) + u" = "_s + money(opening);
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);
    form.Imagem = logo.isEmpty() ? QImage() : QImage(logo);
    struct Col {
        const char16_t* caption;
        int width;
        const char16_t* field;
        report::Align align;
        bool number;
    };
    // Each field has to be a column filled in extrat above. Entrada and Saida are stored there
    // too, but the report shows them only as totals.
    const Col cols[] = {{u"Data", 50, u"Data", report::Align::Center, false},
                        {u"Custo Principal", 98, u"CustoPrincipal", report::Align::Left, false},
                        {u"Custo Secundário", 102, u"CustoSecundario", report::Align::Left, false},
                        {u"Histórico", 220, u"Historico", report::Align::Left, false},
                        {u"Cheque", 58, u"NumeroDocumento", report::Align::Left, false},
                        {u"Valor", 60, u"Valor", report::Align::Right, true},
                        {u"Saldo", 70, u"Saldo", report::Align::Right, true},
                        {u"Conc.", 40, u"Conciliado", report::Align::Center, false}};
    // Caption and data cell share the index i, so the order of cols is the order of the columns on
    // paper. Numeric columns also get the two-decimal format.
    for (size_t i = 0; i < std::size(cols); ++i) {
        form.Lb[i] = {QString::fromUtf16(cols[i].caption), 0, cols[i].width * report::kPixel};
        form.Db[i].field = form.Db[i].hint = QString::fromUtf16(cols[i].field);
        form.Db[i].align = cols[i].align;
        if (cols[i].number)
            form.Db[i].helpKeyword = u"#,##0.00"_s;
    }
    // The account limit is added for this one total only; with a balance of 120 and a limit of 500
    // it shows 620, while Saldo and closing_ remain 120.
    form.SomaLabel = {u"Total Entrada: "_s + money(in), u"Total Saídas: "_s + money(out),
                      u"Saldo com Limite: "_s + money(limit + balance), u"Saldo: "_s + money(balance)};
    report_ = form.PrGenerico(extrat);
    SigaExtrato->setEnabled(true);
    QWidget* chosen = k == StatementKind::Futuro ? Futuro : k == StatementKind::Realizado ? Realizado : Conciliado;
    // Set before the preview opens, to the radio button of the kind just printed.
    printing::ControleRetornoFoco = chosen;
    printing::PreVisualizaNovo(this, report_, u"V"_s, {}, {}, nullptr, &hub_);
}

// Watches the two dates, the account box and the transfer amount. Only the typed point is
// swallowed; every other event goes on to the base class.
bool TExtratoBancario::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == ComboConta || watched == Inicio || watched == Fim)
            SigaExtrato->setEnabled(true);
        else if (watched == ValorTransferencia)
            SigaDoc->setEnabled(true);
    } else if (event->type() == QEvent::FocusOut && watched == ValorTransferencia && ValorTransferencia->isVisible()) {
        // The visibility test keeps the amount from being checked when focus is lost because the
        // panel is hidden or closed.
        ui::runGuarded([this] { ValorTransferenciaExit(); });
    } else if (event->type() == QEvent::KeyPress && watched == ValorTransferencia) {
        // A point typed into the amount is its decimal comma.
        auto* key = static_cast<QKeyEvent*>(event);
        // The comma is inserted at the cursor and the key event ends here, or the point would be
        // entered as well. Pasted text does not come this way; transferAmount deals with its
        // point.
        if (key->text() == u"."_s) {
            ValorTransferencia->insert(u","_s);
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

// Only warns and leaves the focus where the user moved it. The same conditions are enforced by
// checkTransfer when &Siga is pressed.
void TExtratoBancario::ValorTransferenciaExit()
{
    const std::optional<double> amount = transferAmount(ValorTransferencia->text());
    if (!amount)
        ui::ShowMessageBox(u"Valor Invalido !!!"_s, u"Atenção"_s, u"OK"_s);
    else if (*amount <= 0)
        ui::ShowMessageBox(u"Valor não pode ser menor ou igual a Zero !!!"_s, u"Atenção"_s, u"OK"_s);
}

// Takes a snapshot of the panel, checks it, posts it and closes. After a refusal or a failed write
// the panel stays open with its contents, so the user can correct and repeat.
void TExtratoBancario::SigaDocClick()
{
    SigaDoc->setEnabled(false);
    // Asks whether the box is hidden relative to its panel, which is the constructor's setting,
    // whatever the state of the window.
    const bool companies = CbEmpresaOrigem->isVisibleTo(transferencia_);
    const TransferRequest r{.contaSaque = ContaSaque->currentText(),
                            .contaDeposito = ContaDeposito->currentText(),
                            .forma = CbForma->currentText(),
                            .principal = Cbprincipal->currentText(),
                            .secundario = CbSecundario->currentText(),
                            .empresaOrigem = companies ? CbEmpresaOrigem->currentText() : QString(),
                            .empresaDestino = companies ? CbEmpresaDestino->currentText() : QString(),
                            .companies = companies,
                            .cheque = ChequeTransferencia->text(),
                            .documento = DocumentoTransferencia->text(),
                            .data = DataTransferencia->text(),
                            .valor = ValorTransferencia->text(),
                            .conciliado = RdConciliado->isChecked(),
                            .today = QDate::currentDate()};
    if (const auto refusal = checkTransfer(r)) {
        // Maps the message to its field by text. "Valor" as a prefix covers both amount messages;
        // what matches nothing is about the accounts, missing or identical, and goes to
        // ContaSaque.
        QWidget* focus = *refusal == u"Data Incorreta !!!"_s ? static_cast<QWidget*>(DataTransferencia)
                         : refusal->startsWith(u"Valor"_s)   ? static_cast<QWidget*>(ValorTransferencia)
                         : refusal->contains(u"Forma"_s)     ? static_cast<QWidget*>(CbForma)
                         : refusal->contains(u"Empresa Origem"_s) ? static_cast<QWidget*>(CbEmpresaOrigem)
                         : refusal->contains(u"Empresa Destino"_s) ? static_cast<QWidget*>(CbEmpresaDestino)
                                                             : static_cast<QWidget*>(ContaSaque);
        // Must come before refuse(), which does not return; otherwise the button would stay
        // disabled.
        SigaDoc->setEnabled(true);
        refuse(*refusal, focus);
    }
    if (!postTransfer(hub_, r)) {
        SigaDoc->setEnabled(true);
        refuse(u"A Transferência não foi gravada: "_s + data::moduleOf(hub_).lastWriteError, SigaDoc);
    }
    // The button is still disabled here and the screen closes next, so one filled panel is not
    // posted twice.
    ui::ShowMessageBox(u"DOC - Transferência entre Contas foi Efetivada com Sucesso !!!"_s, u"Informação"_s, u"OK"_s);
    close();
}

void registerBankStatementScreens()
{
    // Makes an opener for either mode. The flag is captured by value because the returned function
    // is called long after this one has ended.
    auto opener = [](bool transfer) {
        return [transfer](const shell::ScreenRequest& r) {
            auto* screen = new TExtratoBancario(r.hub, r.parent);
            if (transfer)
                screen->Doc();
            else
                screen->GeraExtrato();
        };
    };
    shell::Screens::registerOpener(finance::screens::GeraExtrato, opener(false));
    shell::Screens::registerOpener(finance::screens::Doc, opener(true));
}

} // namespace finance::internal
