/*
 * Holds the rules of the ledger table `recpag` for the screen that edits it, and of the temporary
 * table `arqdistr`, which holds the parts of a distribution. Typed text enters through
 * setFieldText and setPartText; the dataset events set in the constructor fill new rows, guard
 * edits and deletes, and check a row before posting. RecPagBeforePost also decides what else must
 * be written, and leaves it in members that writeRow then uses: the apportionment plan, the copies
 * to undo and the log texts. A refusal shows its message and throws ui::QuietAbort, which post()
 * turns into false. `screen` carries the tab and its switches, which most rules consult.
 */
#include "finance/ledger/cprarquivos.h"
#include <algorithm>
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "finance/account/accountrules.h"
#include "finance/ledger/ledgerlist.h"
#include "platform/db/crashpoint.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

namespace {

// The columns whose old text RecPagBeforeEdit keeps in ValoresAntes, under lower-case keys.
// RecPagBeforePost compares the two amounts with them.
const QString kAntes[] = {u"Empresa"_s,        u"Cliente"_s,        u"Documento"_s,      u"DataVencimento"_s,
                          u"ValorPrevisto"_s,  u"DataPagamento"_s,  u"ValorReal"_s,      u"FormaPagamento"_s,
                          u"ClienteConta"_s,   u"TipoLancamento"_s, u"Historico"_s,      u"CustoSecundario"_s,
                          u"CustoPrincipal"_s, u"NumeroDocumento"_s};

QString moneyText(double v) { return shell::FormatNumberText(v, 2); }

} // namespace

// Joins the rules to the two datasets: rows live in the shared database, the parts of a
// distribution in the temporary one. `today_` is read once here, and the later date tests use that
// day.
TCprArquivos::TCprArquivos(shell::HubContext& hub)
    : RecPag(&hub.ZivaraRede), ArqDistr(&hub.Tmp), hub_(hub), today_(QDate::currentDate())
{
    // The parts have their own events. They are checked like rows but never reach writeRow, which
    // is hooked to RecPag alone.
    ArqDistr.sql = u"select * from arqdistr"_s;
    ArqDistr.events.afterInsert = [this](db::Query&) { ArqDistrAfterInsert(); };
    ArqDistr.events.beforePost = [this](db::Query&) { ArqDistrBeforePost(); };
    // A stored part and a deleted part notify the screen through the same handler.
    ArqDistr.events.afterPost = [this](db::Query&) {
        if (onPartsChanged)
            onPartsChanged();
    };
    ArqDistr.events.afterDelete = ArqDistr.events.afterPost;
    RecPag.sql = u"select * from recpag"_s;
    RecPag.events.afterInsert = [this](db::Query&) { RecPagAfterInsert(); };
    RecPag.events.beforeEdit = [this](db::Query&) { RecPagBeforeEdit(); };
    RecPag.events.beforePost = [this](db::Query&) { RecPagBeforePost(); };
    RecPag.events.beforeDelete = [this](db::Query&) { RecPagBeforeDelete(); };
    // A cancelled edit drops the plan and the request to delete old copies, so the copies already
    // in the table stay as they are.
    RecPag.events.afterCancel = [this](db::Query&) {
        LimparAntes();
        apportionment_.reset();
        undoCopies_.clear();
    };
    // The running count is kept by hand: taken down here and raised in writeRow for a logged new
    // row.
    RecPag.events.afterDelete = [this](db::Query&) {
        LimparAntes();
        --screen.totalEventos;
        if (onCountChanged)
            onCountChanged();
    };
    // Takes over the write of the row, so that its statement and the apportionment's copies go in
    // one transaction.
    RecPag.events.writeRow = [this](db::Query&, const QString& statement) { return writeRow(statement); };
}

TCprArquivos::~TCprArquivos() = default;

// Chooses the default history by the tab's type; the paid and unpaid tabs of a side share one. A
// tab of another type, such as lost funds, gets an empty text.
QString TCprArquivos::historyDefault() const
{
    const QString& t = screen.tipoContaAtual;
    if (t == ledger::Receivable || t == ledger::Received)
        return receivables_.historico;
    if (t == ledger::Payable || t == ledger::Paid)
        return payables_.historico;
    if (t == ledger::CommissionOwed || t == ledger::CommissionPaid)
        return commissions_.historico;
    return {};
}

// ------------------------------------------------------------ the parts of a distribution

void TCprArquivos::ArqDistrAfterInsert()
{
    // A new part starts as a copy of the row being distributed, and takes as its amount what is
    // still left to distribute.
    db::Query& p = ArqDistr;
    for (const char16_t* f : {u"FormaPagamento", u"CustoPrincipal", u"Empresa", u"ClienteConta", u"Conciliado", u"Cliente",
                              u"Documento"}) {
        const QString name = QString::fromUtf16(f);
        p.fieldByName(name).setAsString(RecPag.textOf(name));
    }
    // Marks the part as distributed. planApportionment is not asked about rows with this mark, so
    // a part is not split again.
    p.fieldByName(u"TipoLancamento"_s).setAsString(ledger::Distributed);
    p.fieldByName(u"ValorPrevisto"_s).setAsFloat(screen.valorRestante);
    p.fieldByName(u"Tipo"_s).setAsString(screen.tipoContaAtual);
    // A date the row lacks is left unset in the part, not written as an invalid one.
    for (const char16_t* f : {u"DataDocumento", u"DataVencimento"})
        if (dateOf(QString::fromUtf16(f)).isValid())
            p.fieldByName(QString::fromUtf16(f)).setAsDate(dateOf(QString::fromUtf16(f)));
    // If the row is already paid, the part is proposed as paid too, with the whole remainder: with
    // 40.00 left, both amounts start at 40.00.
    if (dateOf(u"DataPagamento"_s).isValid()) {
        p.fieldByName(u"DataPagamento"_s).setAsDate(dateOf(u"DataPagamento"_s));
        p.fieldByName(u"ValorReal"_s).setAsFloat(screen.valorRestante);
    }
}

void TCprArquivos::ArqDistrBeforePost()
{
    // Each refuse() below throws, so the first failed check ends the post and the lines after it
    // may rely on it having passed.
    db::Query& p = ArqDistr;
    p.fieldByName(u"Empresa"_s).setAsString(p.textOf(u"Empresa"_s).trimmed().toUpper());
    const bool paid = p.fieldByName(u"DataPagamento"_s).asDate().isValid();
    const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    // A paid amount of zero is an error only together with a payment date; an unpaid part may
    // leave it at zero.
    if (p.numberOf(u"ValorReal"_s) == 0 && paid)
        refuse(u" Valor Realizado em Branco !!!"_s + partHint(currency + u" Pago"_s));
    if (p.numberOf(u"ValorPrevisto"_s) == 0)
        refuse(u" Valor Previsto em Branco !!!"_s + partHint(currency + u" Previsto"_s));
    // The centre and the plan are the row's: filled on the row itself.
    if (p.textOf(u"CustoPrincipal"_s).trimmed().isEmpty()
        && required(shell::cfg::principalobrigap, shell::cfg::PrincipalObrigaR))
        refuse(u" Centro de Resultado em Branco !!!"_s + requiredHint(u"Centro de resultado obrigatório"_s, u"Centro de Resultado"_s));
    if (p.textOf(u"CustoSecundario"_s).trimmed().isEmpty()
        && required(shell::cfg::secundarioobrigap, shell::cfg::SecundarioObrigaR))
        refuse(u" Plano de Contas em Branco !!!"_s + requiredHint(u"Plano de conta obrigatório"_s, u"Plano de Contas"_s));
    // The type is worked out again at each post: the tab's own type, or what afterPosting makes of
    // it when a paid amount is present.
    QString tipo = screen.tipoContaAtual;
    if (p.numberOf(u"ValorReal"_s) > 0)
        tipo = ledger::afterPosting(tipo, p.numberOf(u"ValorReal"_s));
    p.fieldByName(u"Tipo"_s).setAsString(tipo);
    if (p.textOf(u"Documento"_s).trimmed().isEmpty()
        && required(shell::cfg::documentoobrigatoriop, shell::cfg::DocumentoObrigatorioR))
        refuse(u", Documento em Branco !!!"_s + partHint(u"Documento"_s));
    // The payment form is looked up only while its column is shown, and the name must be found in
    // `formapag` as it stands.
    if (!p.fieldByName(u"DataDocumento"_s).asDate().isValid()
        && required(shell::cfg::datadocumentoobrigatoriop, shell::cfg::DataDocumentoObrigatorioR))
        refuse(u", Data do Documento em Branco !!!"_s + partHint(u"Emissão"_s));
    else if (screen.paymentFormShown && !exists(u"formapag"_s, u"descricao"_s, p.textOf(u"FormaPagamento"_s)))
        refuse(u", Forma de Pagamento não Cadastrada !!!"_s);
}

void TCprArquivos::setPartText(const QString& field, const QString& text)
{
    // Takes a part's column by name, without regard to case, and applies the rule for its kind:
    // expected amount, paid amount, date, or plain text.
    db::Query& p = ArqDistr;
    if (field.compare(u"ValorPrevisto"_s, Qt::CaseInsensitive) == 0) {
        // Looks at the mark of the row being distributed, not of the part. "No" lets the change
        // through, "Yes" needs the right, and any other content of the column is refused.
        const QString conciliado = RecPag.textOf(u"Conciliado"_s);
        if (conciliado != ledger::No && !(conciliado == ledger::Yes && CprAlterarConciliado)) {
            ui::ShowMessageBox(shell::currentNickname() + u", Você não tem direito a alterar Lançamentos Conciliados !!!"_s,
                               u"Atenção"_s, u"Atenção"_s, 0);
            ui::quietAbort();
        }
        // An unreadable amount gets the amount message, not a conversion error.
        shell::ValidateAmountText(text, u"o Valor Previsto"_s, nullptr);
        const double value = shell::ParseFloatText(text);
        // A part that already has a paid amount keeps both in step: paid 100 and expected retyped
        // as 120 makes both 120. With nothing paid, only the expected amount changes.
        if (value != p.numberOf(u"ValorReal"_s) && p.numberOf(u"ValorReal"_s) > 0)
            p.fieldByName(u"ValorReal"_s).setAsFloat(value);
        p.fieldByName(u"ValorPrevisto"_s).setAsFloat(value);
        return;
    }
    if (field.compare(u"ValorReal"_s, Qt::CaseInsensitive) == 0) {
        shell::ValidateAmountText(text, u"o Valor Pago"_s, nullptr);
        p.fieldByName(u"ValorReal"_s).setAsFloat(shell::ParseFloatText(text));
        return;
    }
    // The columns whose names begin with "Data" are dates.
    const bool date = field.startsWith(u"Data"_s, Qt::CaseInsensitive);
    if (date) {
        const QString t = text.trimmed();
        // An empty text or a day of 00, as in "00/00/0000", clears the date.
        if (t.isEmpty() || shell::ParseIntegerText(t.left(2)) == 0) {
            p.fieldByName(field).setNull();
        } else {
            // Validated before it is parsed, so an unreadable date ends in a message and the
            // column keeps its value.
            shell::ValidateDateText(t, u"a data"_s);
            p.fieldByName(field).setAsDate(shell::ParseDateText(t));
            // A payment date takes the expected value as paid.
            if (field.compare(u"DataPagamento"_s, Qt::CaseInsensitive) == 0 && p.numberOf(u"ValorReal"_s) == 0)
                p.fieldByName(u"ValorReal"_s).setAsFloat(p.numberOf(u"ValorPrevisto"_s));
        }
        return;
    }
    // Company, party and payment form are stored in capitals; the other texts as typed.
    const bool upper = field.compare(u"Empresa"_s, Qt::CaseInsensitive) == 0 || field.compare(u"Cliente"_s, Qt::CaseInsensitive) == 0
                       || field.compare(u"FormaPagamento"_s, Qt::CaseInsensitive) == 0;
    p.fieldByName(field).setAsString(upper ? text.toUpper() : text);
}

std::vector<DistributionPart> TCprArquivos::parts()
{
    // Gives the parts as plain values, in the dataset's order; an unopened dataset gives an empty
    // list.
    std::vector<DistributionPart> out;
    db::Query& p = ArqDistr;
    if (!p.isOpen())
        return out;
    // The loop moves the dataset's cursor, which the screen may be showing, so the current record
    // is remembered and restored. A record number of 0 means there is none to go back to.
    const int keep = p.recNo();
    for (p.first(); !p.eof(); p.next()) {
        auto t = [&p](const char16_t* f) { return p.textOf(QString::fromUtf16(f)); };
        auto d = [&p](const char16_t* f) { return p.fieldByName(QString::fromUtf16(f)).asDate(); };
        out.push_back({.empresa = t(u"Empresa"), .cliente = t(u"Cliente"), .documento = t(u"Documento"), .tipo = t(u"Tipo"),
                       .custoSecundario = t(u"CustoSecundario"), .custoPrincipal = t(u"CustoPrincipal"),
                       .formaPagamento = t(u"FormaPagamento"), .clienteConta = t(u"ClienteConta"),
                       .numeroDocumento = t(u"NumeroDocumento"), .historico = t(u"Historico"), .conciliado = t(u"Conciliado"),
                       .emissao = d(u"DataDocumento"), .vencimento = d(u"DataVencimento"), .pagamento = d(u"DataPagamento"),
                       .valorPrevisto = p.numberOf(u"ValorPrevisto"_s), .valorReal = p.numberOf(u"ValorReal"_s)});
    }
    if (keep > 0)
        p.moveTo(keep);
    return out;
}

QDate TCprArquivos::workingDate() const
{
    // The date set in the configuration, or `today_` when that text is not a date. It stamps the
    // rows and measures how late a payment is entered; due dates are judged by `today_`.
    const QDate d = shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    return d.isValid() ? d : today_;
}

void TCprArquivos::loadDefaults()
{
    // Reads the single row of `configgr`. When it cannot be read the members keep what they had.
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select * from configgr limit 1"_s) || q.isEmpty())
        return;
    // The two sides use the same column names with a last letter: "CustoPrincipalDefaultP" for
    // payables, "CustoPrincipalDefaultR" for receivables.
    auto side = [&](const QString& suffix, Defaults& d) {
        d.principal = q.textOf(u"CustoPrincipalDefault"_s + suffix);
        d.secundario = q.textOf(u"CustoSecundarioDefault"_s + suffix);
        d.forma = q.textOf(u"FormaPagamentoDefault"_s + suffix);
        d.conta = q.textOf(u"ContaClienteDefault"_s + suffix);
        d.historico = q.textOf(u"HistoricoDefault"_s + suffix);
        d.cliente = q.textOf(u"ClienteDefault"_s + suffix);
        d.lancamento = q.textOf(u"LancamentoDefault"_s + suffix).trimmed();
        // The type of entry is a required field, so an empty default becomes the normal type.
        if (d.lancamento.isEmpty())
            d.lancamento = ledger::Normal;
    };
    side(u"P"_s, payables_);
    side(u"R"_s, receivables_);
    // Filled by position, so this order must match the members of Defaults: centre, plan, payment
    // form, account, history, party, type of entry. Commissions have no default party.
    commissions_ = {q.textOf(u"ComissaoPrincipal"_s), q.textOf(u"ComissaoSecundario"_s), q.textOf(u"ComissaoForma"_s),
                    q.textOf(u"ComissaoConta"_s),     q.textOf(u"HistoricoDefaultC"_s),  QString(),
                    q.textOf(u"ComissaoLancamento"_s).trimmed()};
    if (commissions_.lancamento.isEmpty())
        commissions_.lancamento = ledger::Normal;
    // The late fine and interest that corrigido() applies.
    multa_ = q.numberOf(u"MultaAtraso"_s);
    juros_ = q.numberOf(u"JurosMora"_s);
}

void TCprArquivos::readRights()
{
    // Takes the rights that the amount and reconciliation rules test into members; a right granted
    // later is seen only after another call. The rights to create records are asked for at the
    // moment of use.
    const shell::Rights& r = hub_.rights();
    CprMudaValorReceber = r.UserHasRight(u"CprMudaValorReceber"_s);
    CprMudaValorRecebido = r.UserHasRight(u"CprMudaValorRecebido"_s);
    CprComissaoPagarAlteraValor = r.UserHasRight(u"CprComissaoPagarAlteraValor"_s);
    CprComissaoPagasAlteraValor = r.UserHasRight(u"CprComissaoPagasAlteraValor"_s);
    CprMudaValorPago = r.UserHasRight(u"CprMudaValorPago"_s);
    CprMudaValorPagar = r.UserHasRight(u"CprMudaValorPagar"_s);
    CprAlterarConciliado = r.UserHasRight(u"CprAlterarConciliado"_s);
    CprExcluirConciliado = r.UserHasRight(u"CprExcluirConciliado"_s);
}

// ------------------------------------------------------------ helpers

void TCprArquivos::put(const QString& field, const QString& value)
{
    // Writes only when the text differs, so setting a field to what it already holds does not
    // touch it.
    const db::Field f = RecPag.fieldByName(field);
    if (f.asString() != value)
        f.setAsString(value);
}

// Does not return: quietAbort throws after the message is closed. Callers count on that and carry
// on after a refuse() as if the condition had been met.
void TCprArquivos::refuse(const QString& text, const QString& caption)
{
    ui::ShowMessageBox(shell::currentNickname() + text, caption, u"OK"_s, 0, ui::clRed);
    ui::quietAbort();
}

// Like refuse(), and names the column so that the screen can put the cursor there before the
// exception leaves.
void TCprArquivos::refuseAt(const QString& field, const QString& text)
{
    ui::ShowMessageBox(shell::currentNickname() + text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    // Once the box is gone, the user is taken where the row must change.
    if (onFocus)
        onFocus(field);
    ui::quietAbort();
}

QString TCprArquivos::requiredHint(const QString& option, const QString& column) const
{
    // Commission rows follow the payables' options.
    const QString box = ledger::isExpense(screen.tipoContaAtual) ? u"Pagar"_s : u"Receber"_s;
    // chopped(1) takes off fieldHint's closing full stop so that the sentence can go on. The text
    // names the option to switch off and the box, "Pagar" or "Receber", where it is found.
    return fieldHint(column).chopped(1) + u", ou desmarque \""_s + option
           + u"\" em [Utilitários + Config], página Financeiro, quadro "_s + box + u'.';
}

QString TCprArquivos::unregisteredHint(const QString& column) const
{
    // Continues fieldHint's sentence in the same way, here with where a registered value can be
    // picked or added.
    return fieldHint(column).chopped(1) + u" com um item da sua lista, ou clique no título do campo para cadastrá-lo na tabela."_s;
}

QString TCprArquivos::partHint(const QString& column) const
{
    // The distribution panel has two titles, depending on whether the payment form is shown, and
    // the hint must name the one the user sees.
    return fieldHint(column, screen.paymentFormShown ? u"Distribuir Valores Financeiros"_s : u"Ratiar por Centro de Resultado"_s);
}

QString TCprArquivos::fieldHint(const QString& column, const QString& panel) const
{
    // A tab type that has no mode gives a hint without the screen's name. With a panel the hint
    // speaks of a column in it, without one of a field.
    const LedgerMode* mode = ledgerModeByCode(screen.tipoContaAtual);
    const QString where = mode ? u" da tela "_s + mode->nomeTipo.toString() : QString();
    const QString field = panel.isEmpty() ? u"o campo \""_s + column + u'"'
                                          : u"a coluna \""_s + column + u"\" do quadro \""_s + panel + u'"';
    return u" Preencha "_s + field + where + u'.';
}

bool TCprArquivos::required(shell::cfg::TrueFalseSetting payables, shell::cfg::TrueFalseSetting receivables) const
{
    // On unless switched off.
    const QString& t = screen.tipoContaAtual;
    // A stored text that begins with "F" switches the option off; an empty or missing value leaves
    // it on. Each option has one setting for the payable tabs and one for the receivable ones.
    if (t == ledger::Payable || t == ledger::Paid)
        return !shell::cfg::text(hub_.settings, payables).startsWith(u'F');
    if (t == ledger::Receivable || t == ledger::Received)
        return !shell::cfg::text(hub_.settings, receivables).startsWith(u'F');
    // On the commission and lost-funds tabs these options demand nothing.
    return false;
}

QDate TCprArquivos::dateOf(const QString& field) const { return RecPag.fieldByName(field).asDate(); }

int TCprArquivos::diasAtraso() const
{
    // Counts from the due date to today: due on the 1st and today the 5th gives 4. It is negative
    // before the due date and 0 without one.
    const QDate due = dateOf(u"DataVencimento"_s);
    return due.isValid() ? int(due.daysTo(today_)) : 0;
}

QString TCprArquivos::scrollHint() const
{
    // Nothing is said without a row or without an expected amount.
    if (!RecPag.isOpen() || RecPag.isEmpty() || number(u"ValorPrevisto"_s) <= 0)
        return {};
    const QString& t = screen.tipoContaAtual;
    // A paid amount above zero is what makes a row paid here; the payment date is not asked for
    // this.
    const bool paid = number(u"ValorReal"_s) > 0;
    QString hint;
    // Each test that holds writes over the one before, as the panel did.
    const struct {
        const char16_t* tipo;
        bool whenPaid;
        const char16_t* text;
    } moves[] = {{u"1", true, u"Documento Será Transferido para Contas Pagas."},
                 {u"2", true, u"Documento Será Transferido para Contas Recebidas."},
                 {u"3", false, u"Documento Será Transferido para Contas a Pagar."},
                 {u"4", false, u"Documento Será Transferido para Contas a Receber."},
                 {u"5", true, u"Documento Será Transferido para Comissões Pagas."},
                 {u"6", false, u"Documento Será Transferido para Comissões a Pagar."}};
    // Finds the row's coming move: a payable with a paid amount will go to the paid bills, and a
    // paid bill whose amount was taken away will go back. At most one entry fits.
    for (const auto& m : moves)
        if (t == QStringView(m.tipo) && paid == m.whenPaid)
            hint = QString::fromUtf16(m.text);
    const QDate due = dateOf(u"DataVencimento"_s);
    // For an unpaid row the due date has more to say than the move, and replaces it.
    if (due.isValid() && !dateOf(u"DataPagamento"_s).isValid()) {
        if (today_ > due)
            hint = u"Atenção. Documento Está com Atraso na Execução !!!"_s;
        if (today_ == due)
            hint = u"Atenção. Documento Vence Hoje !!!"_s;
        // Strictly more than 30 days: today 1 June, a bill due 1 July is 30 days off and gets no
        // such hint, one due 2 July does.
        if (today_.daysTo(due) > 30)
            hint = u"Documento a Vencer com mais de 30 dias !!!"_s;
    }
    // The last test, so it wins over the others. It compares the tab's type with the row's own,
    // which can differ while the row is being changed.
    if (t == u"2"_s && text(u"Tipo"_s) == u"8"_s)
        hint = u"Documento Será Transferido para Fundos Perdidos."_s;
    return hint;
}

double TCprArquivos::corrigido() const
{
    // What the row would cost today with fine and interest. The history text is handed over too,
    // as ledgerDebt reads the debt from it along with the amount and due date.
    return correctedDebt(ledgerDebt(number(u"ValorPrevisto"_s), text(u"Historico"_s), dateOf(u"DataVencimento"_s)), today_,
                         {multa_, juros_, 0});
}

// ------------------------------------------------------------ a new row

void TCprArquivos::RecPagAfterInsert()
{
    // Fills a new row from the configuration. The order counts: centre and plan are written before
    // the history, which may be copied from them.
    LimparAntes();
    // With the grid hidden the row is left bare for whoever inserts it.
    if (!screen.gridShown)
        return;
    // A shop of one company writes its rows with the empty company, as its
    // sales, products and customers, never with none.
    const QString empresa = shell::cfg::get(hub_.settings, shell::cfg::EmpresaPadrao);
    RecPag.fieldByName(u"Empresa"_s).setAsString(empresa);
    // With automatic numbering the row takes its number as soon as it is inserted, not when it is
    // posted.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::NumeracaoAutomatica))
        put(u"Documento"_s, data::moduleOf(hub_).GeraNumero(empresa, ledger::OwnNumberKind, u"recpag"_s));
    const QString& t = screen.tipoContaAtual;
    // Left null for a tab that belongs to neither side nor to commissions.
    const Defaults* d = nullptr;
    if (t == ledger::Payable || t == ledger::Paid)
        d = &payables_;
    else if (t == ledger::Receivable || t == ledger::Received)
        d = &receivables_;
    else if (t == ledger::CommissionOwed || t == ledger::CommissionPaid)
        d = &commissions_;
    // The commission tabs are left out here and get their type of entry further down, with the
    // other defaults.
    if (d && t != ledger::CommissionOwed && t != ledger::CommissionPaid)
        put(u"TipoLancamento"_s, d->lancamento);
    const QString hoje = today_.toString(u"dd/MM/yyyy"_s);
    put(u"DataDocumento"_s, hoje);
    put(u"DataVencimento"_s, hoje);
    put(u"Tipo"_s, t);
    // A new row starts as not reconciled.
    put(u"Conciliado"_s, ledger::No);
    if (!d)
        return;  // lost funds: no defaults of their own
    put(u"CustoPrincipal"_s, d->principal);
    put(u"CustoSecundario"_s, d->secundario);
    put(u"FormaPagamento"_s, d->forma);
    put(u"ClienteConta"_s, d->conta);
    if (d != &commissions_)
        put(u"Cliente"_s, d->cliente);
    else
        put(u"TipoLancamento"_s, d->lancamento);
    // A default history of "PRINCIPAL" or "SECUNDARIO" is not a text but an instruction: the
    // history takes the name of the default centre or plan. With "principal" and the centre
    // "LOJA", the history becomes "LOJA". Anything else is written as it stands.
    const QString h = d->historico.trimmed().toUpper();
    if (h != u"PRINCIPAL" && h != u"SECUNDARIO")
        put(u"Historico"_s, d->historico);
    else if (text(u"Historico"_s).isEmpty())
        put(u"Historico"_s, h == u"PRINCIPAL" ? d->principal : d->secundario);
}

// ------------------------------------------------------------ field rules

void TCprArquivos::setFieldText(const QString& field, const QString& value)
{
    // Sends typed text to the rule of its column, by name in lower case; a column without a rule
    // of its own is simply stored. A rule that refuses throws, and the new text is then not
    // stored.
    const QString f = field.toLower();
    if (f == u"datapagamento")
        RecPagDataPagamentoSetText(value);
    else if (f == u"valorreal")
        RecPagValorRealSetText(value);
    else if (f == u"valorprevisto")
        RecPagValorPrevistoSetText(value);
    else if (f == u"documento")
        RecPagDocumentoSetText(value);
    else if (f == u"datadocumento" || f == u"datavencimento")
        DataValida(field, value);
    else if (f == u"recno")
        refuse(u" os Campos em Cinza não podem ser Alterados !!!"_s);
    else if (f == u"cliente" && screen.clienteReadOnly) {
        // The customer of a receivable stays: the pending edit is dropped.
        ui::ShowMessageBox(shell::currentNickname() + u" os Campos em Cinza não podem ser Alterados !!!"_s, u"Atenção"_s, u"OK"_s);
        // The screen cancels the edit first, then the exception stops the handling of the typed
        // text.
        if (onCancel)
            onCancel();
        ui::quietAbort();
    }
    else if (f == u"custosecundario") {
        // Runs before the new plan is stored: if the user will not undo the existing apportionment
        // it throws, and the old plan stays.
        RecPagCUSTOSECUNDARIOValidate();
        put(field, value);
    } else if (f == u"empresa")
        put(field, value.trimmed().toUpper());
    else
        put(field, value);
}

void TCprArquivos::DataValida(const QString& field, const QString& value)
{
    // A whole date: day, month and year, with its bars or as the digits
    // alone (01122026, 011226); a day and month without the year are refused.
    QDate d;
    const QString typed = value.trimmed();
    // all_of is true for an empty text, so emptiness is excluded first.
    const bool digits = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    // "01/12" has a single bar and is refused here; "01/12/2026" goes on to the date parser, as do
    // texts of digits alone.
    if ((typed.count(u'/') < 2 && !digits) || !shell::TryTextToDate(typed, d)) {
        // A bad date clears the field before the message, so the former date is not kept.
        RecPag.fieldByName(field).setNull();
        const QString caption = field.compare(u"DataDocumento"_s, Qt::CaseInsensitive) == 0     ? u"Emissão"_s
                                : field.compare(u"DataVencimento"_s, Qt::CaseInsensitive) == 0 ? u"Vencimento"_s
                                                                                               : u"Pagamento"_s;
        // Uses the explanation for this particular mistake when there is one, and the general
        // advice on format otherwise.
        const QString why = shell::typedDateRefusal(typed, caption);
        ui::ShowMessageBox(shell::currentNickname() + u", "_s
                               + (why.isEmpty() ? u"Data Invalida na coluna "_s + caption
                                                      + u": digite o dia, o mês e o ano: dd/mm/aaaa ou ddmmaaaa."_s
                                                : why),
                           u"Atenção"_s, u"OK"_s);
        ui::quietAbort();
    }
    // The date is stored from one written form, so "01122026" and "01/12/2026" give the same text
    // and put() can tell an unchanged date.
    put(field, d.toString(u"dd/MM/yyyy"_s));
}

void TCprArquivos::RecPagDataPagamentoSetText(const QString& value)
{
    // A leading space is how an empty date mask such as "  /  /    " arrives. Clearing the payment
    // date also sets the paid amount to 0, since a paid amount without a date is refused at
    // posting.
    if (value.isEmpty() || value.at(0) == u' ') {
        RecPag.fieldByName(u"DataPagamento"_s).setNull();
        put(u"ValorReal"_s, u"0"_s);
        return;
    }
    // Throws on a bad date, so the paid amount below is touched only after a good one.
    DataValida(u"DataPagamento"_s, value);
    // A payment date is taken as payment in full when no amount was given; an amount already typed
    // is kept.
    if (number(u"ValorReal"_s) == 0)
        RecPag.fieldByName(u"ValorReal"_s).setAsFloat(number(u"ValorPrevisto"_s));
}

void TCprArquivos::RecPagValorRealSetText(const QString& value)
{
    // A new row may take any amount. On a stored row, a received bill and a paid commission need
    // their right, judged by the type in the row and not by the tab.
    const QString t = RecPag.textOf(u"Tipo"_s);
    const bool allowed = RecPag.state() == db::DatasetState::Insert
                         || !((t == ledger::Received && !CprMudaValorRecebido)
                              || (t == ledger::CommissionPaid && !CprComissaoPagasAlteraValor));
    if (!allowed)
        refuse(u" Você não tem Direito a Alterar o Valor de um evento já Recebido, operação Abortada !!!"_s);
    RecPag.fieldByName(u"ValorReal"_s).setAsFloat(shell::ParseTypedAmount(value));
    // Typing a paid amount to a row without payment date dates it today. A blank text does not.
    if (!value.trimmed().isEmpty() && !dateOf(u"DataPagamento"_s).isValid())
        RecPag.fieldByName(u"DataPagamento"_s).setAsDate(today_);
}

void TCprArquivos::RecPagValorPrevistoSetText(const QString& value)
{
    // Rows being inserted skip the rights. For a stored row the first rule whose type matches and
    // whose right is missing refuses; `held` is the cached right from readRights.
    if (RecPag.state() != db::DatasetState::Insert) {
        const QString t = RecPag.textOf(u"Tipo"_s);
        const struct {
            const QString& type;
            bool held;
            const char16_t* message;
        } rules[] = {
            {ledger::Receivable, CprMudaValorReceber, u" Você não tem Direito a Alterar o Valor a Receber, operação Abortada !!!"},
            {ledger::CommissionOwed, CprComissaoPagarAlteraValor, u" Você não tem Direito a Alterar o Valor a Receber, operação Abortada !!!"},
            {ledger::Received, CprMudaValorRecebido, u" Você não tem Direito a Alterar o Valor de um evento já Recebido, operação Abortada !!!"},
            {ledger::Payable, CprMudaValorPagar, u" Você não tem Direito a Alterar o Valor a Pagar, operação Abortada !!!"},
            {ledger::Paid, CprMudaValorPago, u" Você não tem Direito a Alterar o Valor de um Evento já Pago, operação Abortada !!!"},
        };
        for (const auto& r : rules)
            if (t == r.type && !r.held)
                refuse(QString::fromUtf16(r.message));
    }
    RecPag.fieldByName(u"ValorPrevisto"_s).setAsFloat(shell::ParseTypedAmount(value));
}

QString TCprArquivos::linkedDocumentRefusal(const QString& oldDocument) const
{
    // Gives the refusal text when the document number belongs to a record elsewhere, or an empty
    // text when it may be changed. The part before "-F" is the number of the origin: "AT00012-F2"
    // has the prefix "AT" and the origin "AT00012". Without "-F" there is no origin.
    const qsizetype f = oldDocument.indexOf(u"-F"_s);
    const QString origin = f < 0 ? QString() : oldDocument.left(f);
    auto found = [&](const QString& sql) {
        db::Query q(&hub_.ZivaraRede);
        return q.open(sql) && !q.isEmpty();
    };
    // Like `found`, but a record whose tipo is "C" does not hold the document.
    auto foundTipo = [&](const QString& sql) {
        db::Query q(&hub_.ZivaraRede);
        return q.open(sql) && !q.isEmpty() && q.textOf(u"tipo"_s).trimmed() != u"C";
    };
    const QString tail = u" e não pode ser alterado, será necessário Excluir e Lançar Novamente !!!"_s;
    // The first two letters decide which tables are searched; a prefix handled in one branch does
    // not go on to the next.
    const QString prefix = oldDocument.left(2).toUpper();
    namespace kind = data::kind;
    static const QStringList stockKinds = {kind::Consignment, kind::Shipment,      kind::PreOrder, kind::InternalEntry,
                                           kind::CustomerOrder, kind::InternalExit, kind::Sale,     kind::Purchase};
    // Stock movements are looked up in `venda` by number.
    if (stockKinds.contains(prefix)) {
        if (!origin.isEmpty() && foundTipo(u"select tipo from venda where numero="_s + db::quote(origin) + u" limit 1"_s))
            return u", esse Documento está Vinculado a uma Movimentação de Estoque"_s + tail;
        return {};
    }
    if (prefix == kind::ServiceOrder) {
        if (!origin.isEmpty() && found(u"select recno from os where numero="_s + db::quote(origin) + u" limit 1"_s))
            return u", esse Documento está Vinculado a uma Ordem de Serviço"_s + tail;
        return {};
    }
    // "OP" is looked up in `producao`. "AT" is looked up in three tables in turn, and the first
    // that has the origin gives its name to the message.
    if (prefix == u"AT" || prefix == u"OP") {
        const struct {
            const char16_t* table;
            const char16_t* what;
        } links[] = {{u"radiog", u"uma Odontograma"},
                     {u"concluid", u"uma Atendimento Concluído do Durediv"},
                     {u"atendcli", u"uma Atendimento Aberto do Durediv"}};
        if (origin.isEmpty())
            return {};
        if (prefix == u"OP")
            return found(u"select recno from producao where numero="_s + db::quote(origin) + u" limit 1"_s)
                       ? u", esse Documento está Vinculado a uma Ordem de Produção"_s + tail
                       : QString();
        for (const auto& l : links)
            if (found(u"select recno from "_s + QString::fromUtf16(l.table) + u" where numero="_s + db::quote(origin)
                      + u" limit 1"_s))
                return u", esse Documento está Vinculado a "_s + QString::fromUtf16(l.what) + tail;
        return {};
    }
    // With another prefix, the part before "-F" is looked up as an invoice number, in the sales
    // and then in the service orders.
    if (f >= 0
        && (foundTipo(u"select tipo from venda where nf="_s + db::quote(origin) + u" limit 1"_s)
            || foundTipo(u"select tipo from os where "_s + data::kindIn({data::MovementKind::OS}) + u" and nf="_s + db::quote(origin)
                         + u" limit 1"_s)))
        return u", esse Documento está Vinculado a uma Nota Fiscal na Movimentação de Estoque"_s + tail;
    return {};
}

void TCprArquivos::RecPagDocumentoSetText(const QString& value)
{
    // The number already in the row is what is tested for a link. The new one is tested only for
    // being in use.
    const QString old = text(u"Documento"_s);
    if (const QString refusal = linkedDocumentRefusal(old); !refusal.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + refusal, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        ui::quietAbort();
    }
    const QString t = value.trimmed();
    if (!t.isEmpty() && t != old) {
        db::Query q(&hub_.ZivaraRede);
        // A number in use is a question, not a refusal. On "no" the method returns quietly and the
        // row keeps its former number.
        if (q.open(u"select recno from recpag where documento="_s + db::quote(t) + u" limit 1"_s) && !q.isEmpty()
            && !shell::askYes(u", Número de Documento já existe, confirma duplicação ?"_s))
            return;
    }
    put(u"Documento"_s, value);
}

void TCprArquivos::RecPagCUSTOSECUNDARIOValidate()
{
    // Changing the plan matters here only when apportionment is in use and the row has a document,
    // since the copies are found by a number made from it.
    if (!screen.rateioExiste || text(u"Documento"_s).trimmed().isEmpty())
        return;
    // The number under which planApportionment files the copies. It must be derived in the same
    // way there, or the old copies would not be found.
    const QString copies = ledger::apportionmentCopy(shell::KeepDigits(text(u"Documento"_s)));
    if (!exists(u"recpag"_s, u"documento"_s, copies))
        return;
    // Any answer but yes throws, and setFieldText then never stores the new plan.
    if (!ask(u", este documento já foi Ratiado com o número [ "_s + copies + u" ] confirma desfazer ?"_s))
        ui::quietAbort();
    // The copies go when the row is written, in its transaction: a cancelled
    // edit keeps them.
    undoCopies_ = copies;
}

// ------------------------------------------------------------ edit guard

void TCprArquivos::RecPagBeforeEdit()
{
    // Decides whether the row may be edited at all, before the dataset enters edit mode. A refusal
    // throws, so the edit does not begin.
    if (!screen.alterarEnabled) {
        ui::ShowMessageBox(shell::currentNickname() + u"1 Você não tem Direito a Alterar este arquivo, operação Abortarda !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        if (onCancel)
            onCancel();
        ui::quietAbort();
    }
    // A reconciled row needs the right and then an explicit "SIM" as well.
    if (text(u"Conciliado"_s) == ledger::Yes) {
        if (!CprAlterarConciliado)
            refuse(u" Você não tem Direito a alterar Lançamentos Conciliados !!!"_s);
        if (ui::ShowMessageBox(shell::currentNickname() + u" Você tem Certeza de que quer alterar um Lançamento Conciliado !!!"_s,
                               u"Responda !!! "_s, u"?"_s, 0, ui::clYellow)
            != u"SIM")
            ui::quietAbort();
    }
    // The old values are taken only after the guards have passed, and replace those of the
    // previous edit.
    ValoresAntes.clear();
    for (const QString& f : kAntes)
        ValoresAntes.insert(f.toLower(), text(f));
}

// ------------------------------------------------------------ the row's names

bool TCprArquivos::exists(const QString& table, const QString& column, const QString& value) const
{
    // Only the value is quoted; table and column go into the statement as given, so they must be
    // fixed names, as the callers here pass. A failed query counts as "not there".
    db::Query q(&hub_.ZivaraRede);
    return q.open(u"select "_s + column + u" from "_s + table + u" where "_s + column + u"="_s + db::quote(value) + u" limit 1"_s)
           && !q.isEmpty();
}

bool TCprArquivos::ask(const QString& question) const
{
    // Only "SIM" is a yes; closing the box in another way counts as no.
    return ui::ShowMessageBox(shell::currentNickname() + question, u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM";
}

void TCprArquivos::openEditor(const QString& key, const QStringList& args) const
{
    // Gives no word on whether a record was saved, which is why checkAccount and checkPaymentForm
    // search the table again afterwards.
    shell::Screens::open(hub_, key, args);
}

// A table's row whose context letter (Tipox) is the row's side or "A".
bool TCprArquivos::fitsSide(const QString& table, const QString& description) const
{
    // "D" for the expense side, "R" for the other. A record marked "A" serves both, which is the
    // mark given to the plans and centres created from here.
    const QString letter = ledger::isExpense(screen.tipoContaAtual) ? u"D"_s : u"R"_s;
    db::Query q(&hub_.ZivaraRede);
    return q.open(u"select recno from "_s + table + u" where Descricao="_s + db::quote(description) + u" and (TipoX="_s
                  + db::quote(letter) + u" or TipoX='A') limit 1"_s)
           && !q.isEmpty();
}

// Reports two or more empty fields in a single message, and leads the user to the first. With one
// alone it returns, and the checks that follow in RecPagBeforePost deal with it. Its conditions
// have to match theirs.
void TCprArquivos::refuseMissingRequired()
{
    const QString& t = screen.tipoContaAtual;
    const bool cash = text(u"FormaPagamento"_s).trimmed().compare(u"DINHEIRO"_s, Qt::CaseInsensitive) == 0;
    // A payment date makes the account compulsory whatever the options say. Otherwise the unpaid
    // tabs follow their option, and an unpaid commission follows the payables' one.
    const bool accountRequired = ((t == ledger::Payable || t == ledger::CommissionOwed)
                                  && !shell::cfg::text(hub_.settings, shell::cfg::contaobrigatoriop).startsWith(u'F'))
                                 || (t == ledger::Receivable && !shell::cfg::text(hub_.settings, shell::cfg::ContaObrigatorioR).startsWith(u'F'))
                                 || dateOf(u"DataPagamento"_s).isValid();
    const bool commission = t == ledger::CommissionOwed || t == ledger::CommissionPaid;
    const bool payable = t == ledger::Payable || t == ledger::Paid;
    // A commission must name its person. On the other tabs an entry of the distributor type may go
    // without a party, or the option may be switched off.
    const bool partyRequired = commission
                               || (text(u"TipoLancamento"_s) != ledger::Distributor
                                   && !shell::cfg::text(hub_.settings, payable ? shell::cfg::clienteobrigatoriop : shell::cfg::ClienteObrigatorioR)
                                           .startsWith(u'F'));
    // The fields the row may not leave empty, in the screen's order: the
    // column each is stored in and its caption on the screen.
    const struct {
        const char* column;
        QString caption;
        // A field that is not required in this case is left out of the message and of the count.
        bool requiredHere;
    } fields[] = {
        {"TipoLancamento", u"Tipo de Lançamento"_s, true},
        {"NumeroDocumento", u"Cheque / Cartão / Banco"_s,
         !cash && required(shell::cfg::numerochequeobrigatoriop, shell::cfg::NumeroChequeObrigatorioR)},
        {"Historico", u"Histórico"_s, required(shell::cfg::historicoobrigatoriop, shell::cfg::HistoricoObrigatorioR)},
        {"ClienteConta", accountCaption(t), accountRequired},
        {"FormaPagamento", u"Forma de Pagamento"_s, required(shell::cfg::formaobrigatoriop, shell::cfg::FormaObrigatorioR)},
        {"CustoSecundario", u"Plano de Contas"_s, required(shell::cfg::secundarioobrigap, shell::cfg::SecundarioObrigaR)},
        {"CustoPrincipal", u"Centro de Resultado"_s, required(shell::cfg::principalobrigap, shell::cfg::PrincipalObrigaR)},
        {"DataVencimento", u"Vencimento"_s, true},
        {"Documento", u"Documento"_s, required(shell::cfg::documentoobrigatoriop, shell::cfg::DocumentoObrigatorioR)},
        {"Cliente", commission ? u"Vendedor"_s : payable ? u"Fornecedor"_s : u"Cliente"_s, partyRequired},
    };
    QStringList missing;
    QString first;
    for (const auto& f : fields) {
        const QString column = QLatin1String(f.column);
        // The due date is tested as a date, the rest as trimmed text, so a field of spaces counts
        // as empty.
        const bool empty = column == u"DataVencimento"_s ? !dateOf(column).isValid() : text(column).trimmed().isEmpty();
        if (!f.requiredHere || !empty)
            continue;
        missing << u'"' + f.caption + u'"';
        // The first in the table's order is where the cursor goes.
        if (first.isEmpty())
            first = column;
    }
    // One field alone is told by its own check, with its own words.
    if (missing.size() < 2)
        return;
    const LedgerMode* mode = ledgerModeByCode(t);
    const QString box = ledger::isExpense(t) ? u"Pagar"_s : u"Receber"_s;
    refuseAt(first, u", faltam "_s + QString::number(missing.size()) + u" campos obrigatórios"_s
                        + (mode ? u" da tela "_s + mode->nomeTipo.toString() : QString()) + u": "_s + missing.join(u", "_s)
                        + u". Preencha-os e clique em \"Salvar\"; um campo que esta loja não exige se desmarca em "
                          u"[Utilitários + Config], página Financeiro, quadro "_s
                        + box + u'.');
}

void TCprArquivos::checkAccount(bool inserting)
{
    // Passes an account that exists, or an empty one where none is needed; otherwise it refuses,
    // after offering to create the account to a user with the right.
    const QString conta = text(u"ClienteConta"_s).trimmed();
    // The "no account" mark cannot be typed into a new row. For stored rows RecPagBeforePost has
    // stopped the post before this point.
    if (conta == ledger::NoAccount) {
        if (inserting)
            refuse(u", Conta Corrente não Cadastrada !!!"_s + unregisteredHint(accountCaption(screen.tipoContaAtual)));
        return;
    }
    if (conta.isEmpty()) {
        // A paid row needs an account even when the option is off, so this comes before the
        // options.
        if (dateOf(u"DataPagamento"_s).isValid())
            refuse(u", Conta Corrente de um evento Concluído não pode ficar em Branco !!!"_s + fieldHint(accountCaption(screen.tipoContaAtual)));
        const QString& t = screen.tipoContaAtual;
        const bool requiredHere = ((t == ledger::Payable || t == ledger::CommissionOwed)
                                   && !shell::cfg::text(hub_.settings, shell::cfg::contaobrigatoriop).startsWith(u'F'))
                                  || (t == ledger::Receivable
                                      && !shell::cfg::text(hub_.settings, shell::cfg::ContaObrigatorioR).startsWith(u'F'));
        if (requiredHere)
            refuse(u", Conta Corrente em Branco !!!"_s + requiredHint(u"Conta obrigatória"_s, accountCaption(screen.tipoContaAtual)));
        return;
    }
    if (exists(u"conta"_s, u"ClienteConta"_s, conta))
        return;
    if (hub_.rights().UserHasRight(u"CprIncluirConta"_s)
        && ask(u" Conta Corrente, ( "_s + conta + u" ) não Encontrada. Deseja Criar ?"_s))
        openEditor(lookup::screens::EditarContaCorrente, {conta});
    // Looked up again because the user may have declined, lacked the right, or closed the editor
    // without saving.
    if (!exists(u"conta"_s, u"ClienteConta"_s, conta))
        refuse(u", Conta Corrente não Cadastrada !!!"_s + unregisteredHint(accountCaption(screen.tipoContaAtual)));
}

void TCprArquivos::checkPaymentForm()
{
    // Works like checkAccount: an empty form passes unless required, and an unknown one must be in
    // `formapag` by the end, created on the way if the user may and wishes to.
    const QString forma = text(u"FormaPagamento"_s).trimmed();
    if (forma.isEmpty()) {
        if (required(shell::cfg::formaobrigatoriop, shell::cfg::FormaObrigatorioR))
            refuse(u", Forma de Pagamento em Branco !!!"_s
                   + requiredHint(u"Forma de pagamento obrigatória"_s, u"Forma de Pagamento"_s));
        return;
    }
    if (exists(u"formapag"_s, u"Descricao"_s, forma))
        return;
    if (hub_.rights().UserHasRight(u"CprIncluirFPagamento"_s)
        && ask(u" Forma Pagamento ("_s + forma + u") não Encontrada. Deseja Cria-la ?"_s))
        openEditor(lookup::screens::EditarFormaPag, {u"M"_s});
    if (!exists(u"formapag"_s, u"Descricao"_s, forma))
        refuse(u", Forma de Pagamento não Cadastrada !!!"_s + unregisteredHint(u"Forma de Pagamento"_s));
}

void TCprArquivos::checkPlan()
{
    // Three questions in turn: is the plan registered, does it belong to this side of the ledger,
    // and may it go with the row's centre. The pair is looked at only for a plan that was
    // registered before.
    const QString plan = text(u"CustoSecundario"_s).trimmed();
    if (plan.isEmpty()) {
        if (required(shell::cfg::secundarioobrigap, shell::cfg::SecundarioObrigaR))
            refuse(u", Plano de Contas em Branco !!!"_s + requiredHint(u"Plano de conta obrigatório"_s, u"Plano de Contas"_s));
        return;
    }
    if (!exists(u"ccustos"_s, u"Descricao"_s, plan)) {
        if (!hub_.rights().UserHasRight(u"CprIncluirCSecundario"_s))
            refuse(u", Plano de Contas não Cadastrado !!!"_s + unregisteredHint(u"Plano de Contas"_s));
        // The new plan is marked "A", so it will fit expenses and income alike.
        if (ask(u", Plano de Contas ( "_s + plan + u" ) não Encontrado. Deseja Criar ?"_s))
            hub_.sql().ExecNetworkSql(u"insert into ccustos (descricao,tipox) VALUES ("_s + db::quote(plan) + u",'A')"_s);
        return;  // any other answer posts the plan as typed
    }
    if (!fitsSide(u"ccustos"_s, plan))
        refuse(u", Plano de Contas ( "_s + plan + u" ) esta cadastrado, porém para outro "_s
                   + u"Contexto, isto significa que ele já está definido como (Crédito) "_s
                   + u"e você está digitando (Débitos) ou ao Contrário."_s,
               u"Leia com Atenção..."_s);
    const QString centre = text(u"CustoPrincipal"_s).trimmed();
    // Pairs bind only a centre that has at least one row in `prisec`; a centre without any accepts
    // every plan. If "LOJA" is paired with "LUZ" alone, "LUZ" passes and "AGUA" leads to the
    // question below.
    if (centre.isEmpty() || !exists(u"prisec"_s, u"Principal"_s, centre))
        return;
    db::Query pair(&hub_.ZivaraRede);
    if (pair.open(u"select recno from prisec where Principal="_s + db::quote(centre) + u" and Secundario="_s + db::quote(plan)
                  + u" limit 1"_s)
        && !pair.isEmpty())
        return;
    // Without the right to create the pair the row is refused. With it, declining the question
    // stops the post without another message.
    if (!hub_.rights().UserHasRight(u"CprIncluirPriSec"_s))
        refuse(u". Centro de Resultado x Plano de Contas não Cadastrado !!! "_s);
    if (!ask(u", Centro de Resultado x Plano de Contas não Cadastrado deseja que eu crie essa Relação ?"_s))
        ui::quietAbort();
    hub_.sql().ExecNetworkSql(u"insert into prisec (Principal,Secundario)  VALUES ("_s + db::quote(centre) + u","_s
                              + db::quote(plan) + u")"_s);
}

void TCprArquivos::checkCentre()
{
    // The centre must exist in the end, unlike the plan, which may be posted as typed.
    const QString centre = text(u"CustoPrincipal"_s).trimmed();
    if (centre.isEmpty()) {
        if (required(shell::cfg::principalobrigap, shell::cfg::PrincipalObrigaR))
            refuse(u". Centro de Resultado em Branco !!!"_s
                   + requiredHint(u"Centro de resultado obrigatório"_s, u"Centro de Resultado"_s));
        return;
    }
    // An existing centre is judged by its side only; no record is offered for one that belongs to
    // the other side.
    if (exists(u"ccustop"_s, u"Descricao"_s, centre)) {
        if (!fitsSide(u"ccustop"_s, centre))
            refuse(u". Centro de Resultado ( "_s + centre + u" ) esta cadastrado, porém para outro "_s
                       + u"Contexto, isto significa que ele já está definido como (Crédito) e você está digitando (Débitos) ou ao Contrário."_s,
                   u"Leia com Atenção..."_s);
        return;
    }
    // The insert is made here, during the checks and ahead of the row's own write.
    if (hub_.rights().UserHasRight(u"CprIncluirCPrincipal"_s)
        && ask(u". Centro de Resultado ( "_s + centre + u" ) não Encontrado. Deseja Criar ?"_s))
        hub_.sql().ExecNetworkSql(u"insert into ccustop (descricao,tipox) VALUES ("_s + db::quote(centre) + u",'A')"_s);
    if (!exists(u"ccustop"_s, u"Descricao"_s, centre))
        refuse(u". Centro de Resultado não Cadastrado !!!"_s + unregisteredHint(u"Centro de Resultado"_s));
}

// The staff member's company against the row's, when the company is shown.
void TCprArquivos::staffCompany(const QString& name)
{
    // With a single company there is nothing to compare.
    if (!shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
        return;
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select empresa from vendedor where Nome="_s + db::quote(name) + u" limit 1"_s) || q.isEmpty())
        return;
    const QString theirs = q.textOf(u"empresa"_s).trimmed();
    const QString ours = text(u"Empresa"_s).trimmed().toUpper();
    // Compared without regard to case. On yes the row takes the staff member's company; on no it
    // keeps its own, and the post goes on either way.
    if (ours != theirs.toUpper()
        && ask(u" a Empresa ["_s + ours + u"] está diferente do que a do Funcionário(a) ["_s + theirs
               + u"] Deseja que eu corrija isso ?"_s))
        put(u"Empresa"_s, theirs);
}

void TCprArquivos::checkParty()
{
    // Looks for the party in the tables that suit the tab: staff and resellers for commissions;
    // suppliers, referrers and staff for payables; staff, resellers and customers for the rest. A
    // return accepts the name; a refusal throws.
    const QString name = text(u"Cliente"_s).trimmed();
    const QString& t = screen.tipoContaAtual;
    // Entries of the distributor type may leave the party empty on the payable and receivable
    // tabs.
    const bool distributor = text(u"TipoLancamento"_s) == ledger::Distributor;
    const shell::Rights& rights = hub_.rights();
    if (t == ledger::CommissionOwed || t == ledger::CommissionPaid) {
        if (name.isEmpty())
            refuseAt(u"Cliente"_s, u", Nome do Funcionário em Branco !!!"_s + fieldHint(u"Vendedor"_s));
        if (exists(u"vendedor"_s, u"Nome"_s, name)) {
            // May change the row's company, so the company itself is checked after the party.
            staffCompany(name);
            return;
        }
        if (exists(u"revenda"_s, u"fantasia"_s, name) || !rights.UserHasRight(u"VendedorIncluir"_s))
            return;
        if (ask(u" Funcionário(a) ( "_s + name + u" ) não Encontrado(a). Deseja Criar ?"_s)) {
            openEditor(parties::screens::EditarFuncionario, {name});
            return;
        }
        if (!exists(u"vendedor"_s, u"Nome"_s, name))
            refuseAt(u"Cliente"_s, u", Funcionário não Cadastrado, use F3 para Pesquisar Funcionários. "_s);
        return;
    }
    if (t == ledger::Payable || t == ledger::Paid) {
        if (name.isEmpty()) {
            if (shell::cfg::text(hub_.settings, shell::cfg::clienteobrigatoriop).startsWith(u'F') || distributor)
                return;
            refuseAt(u"Cliente"_s, u", Nome do Fornecedor em Branco !!!"_s + requiredHint(u"Fornecedor obrigatório"_s, u"Fornecedor"_s));
        }
        if (exists(u"indica"_s, u"indicacao"_s, name) || exists(u"fornec"_s, u"fantasia"_s, name))
            return;
        if (exists(u"vendedor"_s, u"Nome"_s, name)) {
            staffCompany(name);
            return;
        }
        // One right opens both offers below, the full record and the short one.
        const bool mayInclude = rights.UserHasRight(u"AeiIncluirFornec"_s);
        if (mayInclude && ask(u" Fornecedor ( "_s + name + u" ) não Encontrado. Deseja Criar ?"_s))
            openEditor(parties::screens::EditarFornecedor, {text(u"Empresa"_s), name});
        // Searches the three tables again, since the editor gives no answer and the name may by
        // now be in one of them.
        if (exists(u"fornec"_s, u"fantasia"_s, name) || exists(u"indica"_s, u"indicacao"_s, name) || exists(u"vendedor"_s, u"Nome"_s, name))
            return;
        // A payee of one bill (a landlord, a utility) may stand as a short
        // record of its name alone, when the user says so.
        if (mayInclude
            && ask(u", o Fornecedor ( "_s + name + u" ) não foi cadastrado. Deseja cadastrá-lo só com o nome para este lançamento ?"_s)) {
            // The name goes into Fantasia as well as Nome, because Fantasia is the column by which
            // suppliers are looked up here.
            hub_.sql().ExecNetworkSql(u"insert into fornec (Fantasia,Nome,Empresa,TipoCli) values ("_s + db::quote(name) + u","_s
                                      + db::quote(name) + u","_s + db::quote(text(u"Empresa"_s)) + u",'BOM')"_s);
            // Accepted only if the short record is really there; a failed insert falls through to
            // the refusal.
            if (exists(u"fornec"_s, u"fantasia"_s, name))
                return;
        }
        refuseAt(u"Cliente"_s, u", Fornecedor / Funcionário / Indicador não Cadastrado, use F3/F4/F5 para Pesquisar. "_s);
        return;
    }
    // Receivables and lost funds.
    if (name.isEmpty()) {
        if (shell::cfg::text(hub_.settings, shell::cfg::ClienteObrigatorioR).startsWith(u'F') || distributor)
            return;
        refuseAt(u"Cliente"_s, u", Nome do Cliente em Branco !!!"_s + requiredHint(u"Cliente obrigatório"_s, u"Cliente"_s));
    }
    if (exists(u"vendedor"_s, u"nome"_s, name) || exists(u"revenda"_s, u"fantasia"_s, name)
        || exists(u"cliente"_s, u"fantasia"_s, name))
        return;
    if (rights.UserHasRight(u"AeiIncluirCliente"_s) && ask(u" Cliente ( "_s + name + u" ) não Encontrado. Deseja Criar ?"_s)) {
        openEditor(parties::screens::GerClienteEditarCliente, {name, text(u"Empresa"_s)});
        // If the customer was not saved in the editor, the name is cleared and the cursor sent to
        // the field, so the user starts again from an empty one.
        if (!exists(u"cliente"_s, u"fantasia"_s, name)) {
            ui::ShowMessageBox(u"Cliente não Cadastrado, Operacao Abortada !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            put(u"Cliente"_s, QString());
            if (onFocus)
                onFocus(u"Cliente"_s);
            ui::quietAbort();
        }
        return;
    }
    refuseAt(u"Cliente"_s, u", Cliente não Cadastrado, use F3 para Pesquisar Clientes."_s + fieldHint(u"Cliente"_s));
}

// ------------------------------------------------------------ posting

void TCprArquivos::RecPagBeforePost()
{
    // Runs before each post. The first stage checks the typed row and applies only with
    // `screen.listEnabled`; the second applies to all rows and prepares what writeRow will need.
    // Several steps correct a field that a later step tests, so their order matters.
    const QString tipoConta = screen.tipoContaAtual;
    const bool inserting = RecPag.state() == db::DatasetState::Insert;
    const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
    // The same question as ask(), with a caption that can be chosen.
    auto yes = [](const QString& question, const QString& caption = u"Responda-me"_s) {
        return ui::ShowMessageBox(shell::currentNickname() + question, caption, u"?"_s, 0, ui::clYellow) == u"SIM";
    };
    const QDate now = today_;
    // A date in another year is worth a question except in January and December, when the
    // neighbouring year is usual. In June 2025 a date in March 2026 asks; in December 2025 one in
    // January 2026 does not.
    auto otherYear = [&](const QDate& d) { return d.isValid() && d.year() != now.year() && now.month() != 1 && now.month() != 12; };

    if (screen.listEnabled) {
        // Comes first so that several gaps are told together; the single checks below would stop
        // at the first.
        refuseMissingRequired();
        if (text(u"TipoLancamento"_s).trimmed().isEmpty())
            refuse(u", o tipo de Lançamento não pode ficar em Branco !!!"_s + fieldHint(u"Tipo de Lançamento"_s));
        // Stored rows with this mark are closed to changes, whatever the user's rights.
        if (text(u"ClienteConta"_s) == ledger::NoAccount && !inserting) {
            ui::ShowMessageBox(shell::currentNickname()
                                   + u", Esse evento foi alterado para Conta Corrente Inexistente por motivo de Distribuição de Pagamento, não é possível alterar este tipo de lançamento !!! "_s,
                               u"Atençao"_s, u"OK"_s, 0, ui::clRed);
            if (onCancel)
                onCancel();
            ui::quietAbort();
        }
        // Cash has no cheque, card or bank number to give.
        const bool cash = text(u"FormaPagamento"_s).trimmed().compare(u"DINHEIRO"_s, Qt::CaseInsensitive) == 0;
        if (!cash && text(u"NumeroDocumento"_s).trimmed().isEmpty()
            && required(shell::cfg::numerochequeobrigatoriop, shell::cfg::NumeroChequeObrigatorioR))
            refuse(u", número do Cheque / Cartão / Banco em Branco !!!"_s
                   + requiredHint(u"Número do cheque obrigatório"_s, u"Cheque / Cartão / Banco"_s));
        if (text(u"Historico"_s).trimmed().isEmpty()
            && required(shell::cfg::historicoobrigatoriop, shell::cfg::HistoricoObrigatorioR))
            refuse(u", Histórico em Branco !!!"_s + requiredHint(u"Histórico obrigatório"_s, u"Histórico"_s));
        checkAccount(inserting);
        checkPaymentForm();
        // The plan is checked before the centre, and reads the centre itself to look up their
        // pair.
        checkPlan();
        checkCentre();
        // From here on the mark is either yes or no, which the tests below rely on.
        if (text(u"Conciliado"_s) != ledger::Yes && text(u"Conciliado"_s) != ledger::No)
            put(u"Conciliado"_s, ledger::No);
        if (number(u"ValorReal"_s) == 0 && dateOf(u"DataPagamento"_s).isValid())
            refuse(u", Data Pagamento sem Valor Pago !!! "_s);
        // A row with nothing paid cannot stay reconciled. This precedes the step that dates
        // reconciled rows, which would otherwise give an unpaid row a payment date.
        if (text(u"Conciliado"_s) == ledger::Yes && number(u"ValorReal"_s) == 0)
            put(u"Conciliado"_s, ledger::No);
        if (!dateOf(u"DataDocumento"_s).isValid())
            RecPag.fieldByName(u"DataDocumento"_s).setAsDate(now);
        // On "no" the date is cleared, and the next check then refuses the row for want of a due
        // date.
        if (otherYear(dateOf(u"DataVencimento"_s))
            && !yes(u", O Ano da data de vencimento está diferente do ano atual. Confirma ?"_s))
            RecPag.fieldByName(u"DataVencimento"_s).setNull();
        if (!dateOf(u"DataVencimento"_s).isValid())
            refuse(u", Data Vencimento em Branco !!!"_s + fieldHint(u"Vencimento"_s));
        if (text(u"Documento"_s).trimmed().isEmpty()
            && required(shell::cfg::documentoobrigatoriop, shell::cfg::DocumentoObrigatorioR))
            refuse(u", Documento em Branco !!!"_s + requiredHint(u"Documento obrigatório"_s, u"Documento"_s));
        if (number(u"ValorPrevisto"_s) <= 0)
            refuse(u", Valor Previsto Menor ou Igual a 0 !!! "_s);
        // A reconciled row still here has a paid amount, so a missing payment date is filled with
        // today instead of being refused below.
        if (text(u"Conciliado"_s) == ledger::Yes && !dateOf(u"DataPagamento"_s).isValid())
            RecPag.fieldByName(u"DataPagamento"_s).setAsDate(now);
        // On "no" the payment date is cleared. The amount remains, so the row ends in the refusal
        // for a paid amount without a date.
        if (otherYear(dateOf(u"DataPagamento"_s))
            && !yes(u", O Ano da data do Pagamento está diferente do ano atual. Confirma ?"_s))
            RecPag.fieldByName(u"DataPagamento"_s).setNull();
        if (dateOf(u"DataPagamento"_s).isValid() && dateOf(u"DataPagamento"_s) > now
            && !yes(u", a Data do Pagamento está maior que a data de hoje, isto está correto ?"_s, u"Alerta"_s))
            ui::quietAbort();
        if (number(u"ValorReal"_s) != 0 && !dateOf(u"DataPagamento"_s).isValid())
            refuse(u", Valor Pago sem Data Pagamento !!! "_s);
        if (number(u"ValorReal"_s) < 0)
            refuse(u", Valores Negativos não são Permitidos !!! "_s);
        checkParty();
        // Placed after checkParty, which may have replaced the row's company with the staff
        // member's.
        if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa) && !text(u"Empresa"_s).trimmed().isEmpty()
            && !hub_.prices().EmpresaVisivel.contains(text(u"Empresa"_s).trimmed(), Qt::CaseInsensitive))
            refuse(u", Nome da Empresa não Cadastrado na Tabela de Grupo de Empresas !!! "_s);
        const double real = number(u"ValorReal"_s);
        const double previsto = number(u"ValorPrevisto"_s);
        // A paid amount that differs from the expected one is asked about only if one of the two
        // was changed in this edit, so saving a row for another reason does not raise it again.
        // Expected 100 and paid 90 give a difference of 10.00.
        if (real != 0 && real != previsto
            && !(ValoresAntes.value(u"valorreal"_s) == text(u"ValorReal"_s)
                 && ValoresAntes.value(u"valorprevisto"_s) == text(u"ValorPrevisto"_s))) {
            const double diff = std::abs(previsto - real);
            // With the option on, the difference must be entered and the question is skipped.
            const bool enter = shell::cfg::isOn(hub_, shell::cfg::networkOption::ObrigatorioLancarDiferenca)
                               || yes(u", Existe uma Diferença de ( "_s + moneyText(diff) + u" )"_s + u" entre o Valor ( "_s
                                      + currency + u" Previsto ) e ( "_s + currency
                                      + u" Pago ). Deseja Lançar esta Diferença "_s + u" para outra Conta ?"_s);
            if (enter) {
                // The screen receives the difference and this post is given up; the row is not
                // written by it.
                if (onDifference)
                    onDifference(diff);
                ui::quietAbort();
            }
            // Reached when the user chose to leave the difference as it is.
            put(u"Anexado"_s, u"D"_s);
        }
    }

    // Stage 2: every row.
    if (inserting && text(u"Tipo"_s) == ledger::Receivable) {
        // A new receivable may have the payment form's charge taken off its expected amount:
        // 200.00 at 3 percent becomes 194.00. A form that is not found counts as having no charge.
        db::Query form(&hub_.ZivaraRede);
        const double fee = form.open(u"select Administracao from formapag where Descricao="_s
                                     + db::quote(text(u"FormaPagamento"_s).trimmed()) + u" limit 1"_s)
                                   && !form.isEmpty()
                               ? form.numberOf(u"Administracao"_s)
                               : 0.0;
        if (fee > 0 && yes(u", Deseja abater o percentual de "_s + u"Administração da Forma de Pagamento ?"_s)) {
            const double v = number(u"ValorPrevisto"_s);
            RecPag.fieldByName(u"ValorPrevisto"_s).setAsFloat(shell::RoundHalfAwayFromZero(v - v * fee / 100, 2));
        }
    }
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::mudadiautil)) {
        const QString tail = u"Gostaria que eu mudasse para a Segunda ? Se não quiser que volte a perguntar defina na Configuração !!!"_s;
        // Both cases end on Monday: Sunday moves one day, Saturday two. `due` is updated in the
        // Sunday case, so the Saturday test sees the new date.
        QDate due = dateOf(u"DataVencimento"_s);
        if (due.isValid() && due.dayOfWeek() == Qt::Sunday
            && yes(u", A data de Vencimento ficou definida para um Domingo. "_s + tail))
            RecPag.fieldByName(u"DataVencimento"_s).setAsDate(due = due.addDays(1));
        if (due.isValid() && due.dayOfWeek() == Qt::Saturday
            && yes(u", A data de Vencimento ficou definida para um Sábado. "_s + tail))
            RecPag.fieldByName(u"DataVencimento"_s).setAsDate(due.addDays(2));
    }
    // Comes after the steps that may change the paid amount, as that amount decides whether the
    // row counts as paid or open.
    put(u"Tipo"_s, ledger::afterPosting(text(u"Tipo"_s), number(u"ValorReal"_s)));

    // The apportionment is decided now, its question before anything is written.
    apportionment_.reset();
    // Rows that are themselves distributed shares are not split again. The copies made by
    // copyInserts carry that type too.
    if (screen.rateioExiste && text(u"TipoLancamento"_s) != ledger::Distributed)
        apportionment_ = planApportionment();
    // Marks this row as the one whose amount was shared out.
    if (apportionment_)
        put(u"TipoLancamento"_s, ledger::Distributor);

    const QDate paid = dateOf(u"DataPagamento"_s);
    const QDate working = workingDate();
    // More than ten days: with a working date of 12 May, a payment dated 1 May is 11 days back and
    // is logged, one of 2 May is 10 and is not.
    retroactive_ = paid.isValid() && paid.daysTo(working) > 10;
    // The text is put together now, while the fields hold the values to be posted; writeRow logs
    // it only after the write has succeeded.
    if (retroactive_)
        retroDetail_ = u"Documento="_s + text(u"Documento"_s) + u" Histórico "_s + text(u"Historico"_s) + u" Data atual:"_s
                       + working.toString(u"dd/MM/yyyy"_s) + u" Pagamento:"_s + paid.toString(u"dd/MM/yyyy"_s)
                       + u" Valor:"_s + moneyText(number(u"ValorPrevisto"_s)) + u" Conta:"_s + text(u"ClienteConta"_s);

    put(u"Operador"_s, shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario));
    // The day comes from the working date and the time from the clock.
    RecPag.fieldByName(u"DataHoraAtualizado"_s).setAsDateTime(QDateTime(working, QTime::currentTime()));

    // Cleared for each post: writeRow takes a non-empty value as a sign of a new row to log and
    // count, and an old one would be logged again.
    auditOperation_.clear();
    if (inserting) {
        static const QHash<QString, std::pair<QString, QString>> inclusion = {
            {u"1"_s, {u"Inclusão A Pagar"_s, u" Fornecedor="_s}},  {u"2"_s, {u"Inclusão A Receber"_s, u" Cliente="_s}},
            {u"3"_s, {u"Inclusão Pagas"_s, u" Fornecedor="_s}},    {u"4"_s, {u"Inclusão Recebidas"_s, u" Cliente="_s}},
            {u"5"_s, {u"Inclusão Com Pagar"_s, u" Funcionário="_s}}, {u"6"_s, {u"Inclusão Com Pagas"_s, u" Funcionário="_s}}};
        // Chosen by the tab the row was entered on, not by the type it has just been given, so a
        // bill entered as paid on the payable tab is logged as a payable.
        if (const auto it = inclusion.constFind(tipoConta); it != inclusion.cend()) {
            const QString second = tipoConta == u"5" || tipoConta == u"6" ? u" Cliente="_s : it->second;
            auditOperation_ = it->first;
            auditDetail_ = (tipoConta == u"4" ? u" Documento="_s : u"Documento="_s) + text(u"Documento"_s) + it->second
                           + text(u"Cliente"_s) + u" Vencimento="_s + text(u"DataVencimento"_s) + second
                           + text(u"Cliente"_s) + u" Cheque/Cartão="_s + text(u"NumeroDocumento"_s);
        }
    }
}

std::optional<TCprArquivos::PlannedApportionment> TCprArquivos::planApportionment()
{
    // Decides whether the row is to be split among centres by the rules in `rateio`, and asks what
    // must be asked. It only reads, so a refusal or a "no" leaves nothing to take back.
    const QString plan = text(u"CustoSecundario"_s).trimmed();
    if (plan.isEmpty())
        return std::nullopt;
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select * from rateio where secundario="_s + db::quote(plan) + u" order by recno"_s) || q.isEmpty())
        return std::nullopt;
    // When the first rule names a company, the apportionment is bound to companies, and the row's
    // own must appear among the plan's rules; otherwise the row is posted unsplit.
    if (!q.textOf(u"EmpresaRateio"_s).trimmed().isEmpty()) {
        db::Query own(&hub_.ZivaraRede);
        if (!own.open(u"select recno from rateio where secundario="_s + db::quote(plan) + u" and EmpresaRateio="_s
                      + db::quote(text(u"Empresa"_s)) + u" limit 1"_s)
            || own.isEmpty())
            return std::nullopt;
    }
    PlannedApportionment p;
    // The same derivation as in RecPagCUSTOSECUNDARIOValidate, so both speak of the same copies.
    p.documento = ledger::apportionmentCopy(shell::KeepDigits(text(u"Documento"_s)));
    for (q.first(); !q.eof(); q.next())
        p.rules.push_back({q.textOf(u"Empresa"_s), q.textOf(u"PrincipalRatiar"_s), q.textOf(u"SecundarioRatiar"_s),
                           q.numberOf(u"Percentual"_s)});
    db::Query old(&hub_.ZivaraRede);
    if (old.open(u"select recno from recpag where documento="_s + db::quote(p.documento) + u" limit 1"_s) && !old.isEmpty()) {
        // If the user already agreed to undo these copies when changing the plan, the question is
        // not put a second time.
        if (undoCopies_ != p.documento
            && !shell::askYes(u", este documento já foi Ratiado com o número [ "_s + p.documento + u" ] confirma refazer ?"_s))
            return std::nullopt;  // the row is posted as typed, its old copies stay
        // Tells writeRow to delete the old copies before it inserts the new ones.
        p.redo = true;
    }
    return p;
}

QStringList TCprArquivos::copyInserts(const PlannedApportionment& plan) const
{
    // Makes one insert per rule, each a full copy of the current row with some columns replaced.
    // The row must still be current and hold its final values.
    const double v = number(u"ValorPrevisto"_s);
    const double real = number(u"ValorReal"_s);
    QStringList inserts;
    for (const ApportionmentRule& r : plan.rules) {
        data::RowValues row;
        for (int i = 0; i < RecPag.fieldCount(); ++i) {
            const db::FieldDef& def = RecPag.fieldDef(i);
            // Columns that belong to no table cannot be inserted, and `recno` is left out so that
            // a copy does not carry the number of the original.
            if (def.table.isEmpty() || def.name.compare(u"recno"_s, Qt::CaseInsensitive) == 0)
                continue;
            const db::Field f = RecPag.field(i);
            // A null column is left out of the insert instead of being written as an empty text.
            if (f.isNull())
                continue;
            switch (def.kind) {
            case db::FieldKind::Integer:
            case db::FieldKind::Float:
                row.insert(def.name, f.asFloat());
                break;
            case db::FieldKind::Date:
                // Dates are written year first, the form SQL reads, and not as the screen shows
                // them.
                row.insert(def.name, f.asDate().toString(u"yyyy-MM-dd"_s));
                break;
            case db::FieldKind::DateTime:
                row.insert(def.name, f.asDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
                break;
            default:
                row.insert(def.name, QString::fromUtf8(f.asBytes()));
            }
        }
        auto set = [&](const char* column, const QJsonValue& value) {
            // The key is removed without regard to case before the new one goes in. Otherwise
            // "EMPRESA" from the table and "Empresa" from here would both stand, and the insert
            // would name the column twice.
            for (auto it = row.begin(); it != row.end(); ++it)
                if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
                    row.erase(it);
                    break;
                }
            row.insert(QLatin1String(column), value);
        };
        // Copies are written as settled: paid on the due date, reconciled and of the realised
        // type. A 30 percent rule on an expected 1000.00 gives 300.00; the paid share is also
        // 300.00 when nothing is paid yet, but 270.00 when 900.00 was paid.
        const QDate due = dateOf(u"DataVencimento"_s);
        set("Empresa", r.empresa);
        set("Documento", plan.documento);
        set("CustoPrincipal", r.principal);
        set("CustoSecundario", r.secundario);
        set("ValorPrevisto", shell::RoundHalfAwayFromZero(v * r.percentual / 100, 2));
        set("Tipo", ledger::realise(text(u"Tipo"_s)));
        set("ValorReal", shell::RoundHalfAwayFromZero((real > 0 ? real : v) * r.percentual / 100, 2));
        set("TipoLancamento", ledger::Distributed);
        set("Conciliado", ledger::Yes);
        set("DataPagamento", due.toString(u"yyyy-MM-dd"_s));
        inserts << data::insertSql(u"recpag"_s, row);
    }
    return inserts;
}

std::uint64_t TCprArquivos::writeRow(const QString& statement)
{
    // Called by the dataset with the statement it has built. Runs that statement together with the
    // deletes and inserts of the apportionment, then does the logging. Returns the new row's
    // number, or 0 when nothing was inserted.
    std::uint64_t id = 0;
    // Moving from an optional leaves it still holding an emptied value, so the reset is needed to
    // make the plan really gone.
    const std::optional<PlannedApportionment> plan = std::move(apportionment_);
    apportionment_.reset();
    // Built before the transaction opens, from the fields as they were posted.
    const QStringList copies = plan ? copyInserts(*plan) : QStringList();
    // The copies to undo stay asked for until a write has removed them.
    const QString undo = undoCopies_;
    const bool ok = data::run(data::moduleOf(hub_), u"Financeiro"_s, [&](db::WriteStatements& w) {
        // Copies of an apportionment that is not being redone under the same number. When the plan
        // uses that number, the delete further down does it.
        if (!undo.isEmpty() && !(plan && plan->documento == undo))
            w.exec(u"delete from recpag where documento="_s + db::quote(undo));
        // An empty statement means the row itself has nothing to write, but the copies may still
        // have to be changed.
        if (!statement.isEmpty() && w.exec(statement) && statement.startsWith(u"INSERT"_s)) {
            db::Query last(&w.connection());
            // Read straight after the row's insert and on the same connection: the copies' inserts
            // below would replace the value.
            if (last.open(u"select last_insert_id()"_s) && !last.isEmpty())
                id = std::uint64_t(last.field(0).asFloat());
        }
        if (!plan)
            return;
        // The old copies share their number with the new, so they must go before the first insert
        // or the new ones would be deleted with them.
        if (plan->redo || plan->documento == undo)
            w.exec(u"delete from recpag where documento="_s + db::quote(plan->documento));
        for (const QString& copy : copies) {
            db::crashPoint("ledger-apportionment-copy");
            w.exec(copy);
        }
    });
    // The exception reaches post(), which keeps its text in `lastError`. `undoCopies_` is still
    // set, so a second try deletes the copies then, and nothing has been logged or counted.
    if (!ok)
        throw db::Error(data::moduleOf(hub_).lastWriteError.toStdString());
    undoCopies_.clear();
    // Logged only once the write has succeeded, so the log does not report rows that were rolled
    // back.
    if (!auditOperation_.isEmpty()) {
        hub_.auditLog().WriteAuditLog(auditOperation_, auditDetail_);
        ++screen.totalEventos;
        if (onCountChanged)
            onCountChanged();
    }
    if (retroactive_)
        hub_.auditLog().WriteAuditLog(u"Retroativo"_s, retroDetail_);
    return id;
}

bool TCprArquivos::post()
{
    // Tells the two kinds of failure apart: false with an empty `lastError` is a refusal the user
    // has already been shown, false with a text is a database error still to be told.
    lastError.clear();
    try {
        RecPag.post();
        // Reached only when the post succeeded; after a failure the old values stay for the next
        // attempt.
        LimparAntes();
        return true;
    } catch (const ui::QuietAbort&) {
        return false;
    } catch (const db::Error& e) {
        lastError = QString::fromStdString(e.what());
        return false;
    }
}

// ------------------------------------------------------------ delete guard

void TCprArquivos::RecPagBeforeDelete()
{
    // Two gates: the screen's own permission, then a supervisor's authorisation if the network
    // option asks for it. Either one stops the delete by throwing.
    if (!screen.excluirEnabled)
        refuse(u", você não pode Excluir esse lançamento, Verifique com o supervisor !!!"_s);
    if (!shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusaocomsenha))
        return;
    const LedgerMode* mode = ledgerModeByCode(screen.tipoContaAtual);
    // A tab without a mode has no delete right to ask for, so the delete is stopped without a
    // message.
    if (!mode)
        ui::quietAbort();
    // A reconciled row needs its own right in place of the tab's usual delete right.
    const QString right = text(u"Conciliado"_s) == ledger::Yes ? u"CprExcluirConciliado"_s : mode->excluir.toString();
    // Describes the row to the supervisor, and has to be put together now, while the row still
    // exists.
    const QString detail = mode->nomeTipo.toString() + u",  Cli/For="_s + text(u"Cliente"_s) + u"  Documento="_s
                           + text(u"Documento"_s) + u" Vencimento="_s + text(u"DataVencimento"_s) + u" Valor Previsto="_s
                           + moneyText(number(u"ValorPrevisto"_s)) + u" Histórico "_s + text(u"Historico"_s);
    if (!hub_.rights().AuthorizeBySupervisor(u"Exclusão de Financeiro"_s, right, detail, true, ui::clNavy, 0))
        ui::quietAbort();
}

} // namespace finance::internal
