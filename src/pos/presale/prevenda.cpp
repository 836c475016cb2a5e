// The budget and the pre-sale of the counter: the sale in progress and its
// payment plan stored for later, the header and its lines in one write.
#include "pos/api/counternote.h"
#include "pos/presale/prevenda.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "pos/api/instalmentplan.h"
#include "pos/api/salelines.h"
#include "pos/common/counterstate.h"
#include "pos/capture/capturar.h"
#include "pos/payment/pagamento.h"
#include "pos/payment/previa.h"
#include "pos/receipts/notavenda.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "pos/common/counterhelpers.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

QString company(const CounterContext& b) { return shell::cfg::text(b.hub().settings, shell::cfg::EmpresaPadrao); }
bool pafEdition(const CounterContext& b) { return shell::cfg::text(b.hub().settings, shell::cfg::VersaoEspecial) == u"PAF"_s; }
QString isoDate(const QDate& d) { return d.toString(u"yyyy-MM-dd"_s); }

// The release panel in front stops the operation on its nickname field.
void stopForReleasePanel(CounterContext& b)
{
    // A panel that is missing from the window counts as not in front, and the operation goes on.
    auto* release = b.counterWindow().findChild<QWidget*>(u"PnExcluir"_s);
    if (!release || !release->isVisible())
        return;
    if (auto* user = b.counterWindow().findChild<QWidget*>(u"ApelidoExclusao"_s))
        user->setFocus(Qt::OtherFocusReason);
    ui::quietAbort();
}

// False covers both no row and a query that failed. The limit is added here, so the SQL passed in
// must not end with one of its own.
bool exists(CounterContext& b, const QString& sql)
{
    db::Query q;
    return b.hub().sql().OpenQueryRetrying(q, b.hub().ZivaraRede, sql + u" limit 1"_s, false) && !q.isEmpty();
}

bool budgetExists(CounterContext& b, const QString& number)
{
    return exists(b, u"select recno from os where Empresa="_s + db::quote(company(b)) + u" and Numero="_s
                         + db::quote(number));
}

// The rows of the sale in progress, each column by name (lower case).
struct ItemRow {
    // Keys are lower case and both accessors lower the name asked for, so callers may write the
    // column in any case. An unknown column reads as null.
    QHash<QString, QJsonValue> values;
    QJsonValue operator[](const char* name) const { return values.value(QString::fromLatin1(name).toLower()); }
    // For text columns only: a number held as a JSON double comes back as an empty string.
    QString text(const char* name) const { return (*this)[name].toString(); }
};

// A row still being edited is posted first, because the select reads the table and would miss the
// change. The rows come in recno order, the order in which the budget's lines are then stored.
std::vector<ItemRow> saleItems(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    if (b.saleItems().isOpen() && (b.saleItems().state() == db::DatasetState::Edit
                                           || b.saleItems().state() == db::DatasetState::Insert))
        b.saleItems().post();
    std::vector<ItemRow> rows;
    db::Query q;
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, u"select * from itbalcao order by recno"_s, false))
        return rows;
    const QStringList names = q.fieldNames();
    for (q.first(); !q.eof(); q.next()) {
        ItemRow r;
        for (const QString& name : names) {
            const db::Field f = q.fieldByName(name);
            QJsonValue v;
            // Null is kept apart from zero and empty text, so the stored line gets a null where
            // the sale had one. Integers and floats both travel as doubles.
            if (f.isNull())
                v = QJsonValue::Null;
            else if (f.kind() == db::FieldKind::Integer || f.kind() == db::FieldKind::Float)
                v = f.asFloat();
            else
                v = f.asString();
            r.values.insert(name.toLower(), v);
        }
        rows.push_back(r);
    }
    return rows;
}

// The counter after a stored document: the next sale, the entry field.
void nextSale(CounterContext& b)
{
    shell::HubContext& hub = b.hub();
    b.clearSale();
    const QString mode = b.modeTitle();
    // The first letter of the mode title is also the Tipo of its rows, so a title beginning with B
    // reloads the rows of type B. Other modes keep the query they have.
    if (mode.startsWith(u'B') || mode.startsWith(u'C'))
        hub.sql().OpenQueryRetrying(b.saleItems(), hub.ZivaraLocal,
                                    u"select * from itbalcao where Tipo="_s + db::quote(mode.left(1)) + u" order by "_s
                                        + b.settings().OrdemProdutos,
                                    true);
    b.refreshSaleGrid();
    focusEntry(b);
}

// The callers do not return after this; they rely on quietAbort to end the event before anything
// further is printed or cleared.
void writeFailed(CounterContext& b, const QString& what)
{
    ui::ShowMessageBox(nick(b, u", Não foi possível gravar "_s + what
                                   + u". Nada foi gravado, tente novamente !!!"_s),
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    ui::quietAbort();
}

} // namespace

QString minasNumber(const QString& number)
{
    const QString quote = data::documentKind(data::MovementKind::Orcamento).prefix.toString();
    // Drops one zero right after the prefix: if the prefix were XX, XX0123 would become XX123, and
    // XX0012 would become XX012.
    return quote + QString(number).remove(quote + u'0').trimmed();
}

// ============================================================ the budget

void BtOrcamentoClick(CounterContext& b, bool fromPreview)
{
    // Stores the sale as a budget in os and osdet. The plan text is either the one already in the
    // preview or is built here from the header's payment slots. The checks come first, then the
    // number, the single write, the message and the optional print; the sale is cleared only after
    // the write succeeded.
    if (!b.hasSaleData())
        return;
    shell::HubContext& hub = b.hub();
    PaymentPanel* pay = PaymentPanel::of(b);
    PreviewPanel* preview = PreviewPanel::of(b);
    const CounterSettings& config = b.settings();
    db::Query& cf = b.saleHeader();
    // 1. 2.
    if (pay)
        pay->noteAttached = false;
    stopForReleasePanel(b);
    // 3.
    if (fromPreview) {
        // From the preview the text must already exist, since this path does not build it from the
        // slots.
        if (preview->PreviaPagamento->toPlainText().isEmpty()) {
            ui::ShowMessageBox(u"Não é possível Gerar Orçamento sem Gerar a Previa Primeiro !!! Verifique !!!"_s,
                               u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
            preview->SigaPrevia->setFocus(Qt::OtherFocusReason);
            ui::quietAbort();
        }
    } else {
        // Has to run before the loop below, which reads the amounts from the sale header and not
        // from the edit fields.
        storeTypedAmounts(b);
        std::array<double, 4> amounts{};
        // Slot 1 goes to index 0. With a closed or empty header the loop does not run and the four
        // amounts stay zero.
        for (int slot = 1; slot <= 4 && cf.isOpen() && !cf.isEmpty(); ++slot)
            amounts[size_t(slot - 1)] = cf.fieldByName(u"Pagamento"_s + QString::number(slot)).asFloat();
        preview->PreviaPagamento->setPlainText(slotLines(amounts,
                                                         {pay->formaCombo(2)->currentText(), pay->formaCombo(3)->currentText(),
                                                          pay->formaCombo(4)->currentText()},
                                                         decimals(hub))
                                                   .join(u'\n'));
    }
    // 4.
    if (pay)
        pay->PnMemoBalcao->clear();
    previewPanel(b).PnPrevia->hide();
    paymentPanel(b).PnForma->hide();
    b.recountTotals();

    // 5. 6. The header.
    const double desconto = cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(u"Desconto"_s).asFloat() : 0.0;
    // Taken after recountTotals, so it rests on the recounted lines. The stored total is net: a
    // sale of 100 with a discount of 5 is stored as 95.
    const double total = b.saleTotal() - desconto;
    const QString seller = b.sellerName().trimmed();
    // Decides where the commission goes: on, each line carries the seller and its own commission;
    // off, the seller's percentage goes to the header. It is never stored in both.
    const bool commissionPerLine = shell::cfg::isOn(hub, shell::cfg::localOption::ComissaoProduto);
    double commission = 0;
    if (!commissionPerLine) {
        db::Query q;
        if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                        u"select Percentual from vendedor where Empresa="_s + db::quote(company(b))
                                            + u" and Nome="_s + db::quote(seller) + u" limit 1"_s,
                                        false)
            && !q.isEmpty())
            commission = q.field(0).asFloat();
    }
    // 7. The number: a captured budget stored again keeps its number and
    // date while no budget holds them; otherwise one is drawn before the
    // write.
    QDate date = serverDate(hub);
    QString number;
    const QString captured = captureValues().DocumentoCapturado.trimmed();
    const QString till = b.tillNumber();
    // The captured number is tried only with convorcsemapagar off. If a budget already holds it, a
    // new one is drawn and the date stays today's; the captured date is taken only together with
    // the captured number, and only when it parses.
    if (!captured.isEmpty() && !config.convorcsemapagar) {
        number = captured;
        if (budgetExists(b, number))
            number = data::moduleOf(hub).GeraNumero(company(b), pafEdition(b) ? u"DAV"_s : data::kind::Quote, u"os"_s, till);
        else if (const QDate kept = shell::ParseDateText(captureValues().DataCapturada); kept.isValid())
            date = kept;
    } else {
        number = data::moduleOf(hub).GeraNumero(company(b), u"DAV"_s, u"Os"_s, till);
    }
    // Stops before the write, so a failed draw leaves no row behind.
    if (number.isEmpty())
        writeFailed(b, u"o Orçamento"_s);
    shell::cfg::setText(hub.settings, shell::cfg::LastBuy, number);

    // Numero always holds the full number. Placa differs from it only in Minas Gerais, and only
    // for a number containing the Quote kind, where it takes the form from minasNumber. Tipo 3 is
    // the same here and on the lines.
    data::RowValues header{{u"Numero"_s, number},
                           {u"Empresa"_s, company(b)},
                           {u"Cliente"_s, b.customerName().trimmed()},
                           {u"Operador"_s, shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario).trimmed()},
                           {u"Data"_s, isoDate(date)},
                           {u"Tipo"_s, u"3"_s},
                           {u"Vendedor"_s, seller},
                           {u"DescontoTotal"_s, desconto},
                           {u"Total"_s, total},
                           {u"Placa"_s, shell::cfg::text(hub.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s && number.contains(data::kind::Quote)
                                            ? minasNumber(number)
                                            : number}};
    // A percentage of zero, which is also what an unknown seller or a failed query leaves, puts
    // neither column in the header. With 3 percent on a net total of 95, VlComissao is 2.85.
    if (!commissionPerLine && commission != 0) {
        header.insert(u"Comissao"_s, commission);
        header.insert(u"VlComissao"_s, shell::RoundToDecimals(commission * total / 100));
    }
    // 9. The lines: the goods the total charges. An item cancelled on the
    // printer is in no total; goods handed back in an exchange are given back
    // only by the sale that posts the exchange, which a budget does not: each
    // stored here would be sold by the capture and the automatic coupon.
    std::vector<data::RowValues> lines;
    for (const ItemRow& it : saleItems(b)) {
        if (isLine(it.text("Imprimiu"), LinePrint::Cancelled) || isLine(it.text("Tipo"), LineKind::Returned))
            continue;
        // The date is the server's day even when the header keeps the date of a captured budget.
        data::RowValues line{{u"Numero"_s, number}, {u"Data"_s, isoDate(serverDate(hub))}, {u"Detalhada"_s, it.text("Detalhada")},
                             {u"Empresa"_s, company(b)}, {u"Tipo"_s, u"3"_s}};
        // The names serve twice: as columns of osdet and, lowered by ItemRow, as columns of
        // itbalcao. A name added here must exist in both tables; one missing from itbalcao would
        // be sent as null.
        for (const char* column : {"Codigo", "Descricao", "PrecoVenda", "CodigoFornecedor", "ICMS", "Qtde", "Desconto",
                                   "Acrescimo", "Total", "SitTrib", "Unidade", "ClassificacaoFiscal", "VlDesconto",
                                   "VlAcrescimo"})
            line.insert(QString::fromLatin1(column), it[column]);
        if (commissionPerLine) {
            line.insert(u"Vendedor"_s, seller);
            line.insert(u"Comissao"_s, it["Comissao"]);
            line.insert(u"VlComissao"_s, it["VlComissao"]);
        }
        lines.push_back(line);
    }
    // 8. 9. One write.
    const bool written = data::run(data::moduleOf(hub), u"Orçamento"_s, [&](db::WriteStatements& w) {
        w.exec(data::insertSql(u"os"_s, header));
        w.insertRows(u"osdet"_s, lines);
    });
    // Nothing has been cleared yet at this point, so the sale and the captured number are still
    // there for another try.
    if (!written)
        writeFailed(b, u"o Orçamento"_s);

    // 10.
    const QString shown = shell::cfg::text(hub.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s ? minasNumber(number) : number;
    // Set before NotaVenda runs and emptied in step 12, so the setting holds a number only while
    // this document is being shown and printed.
    shell::cfg::setText(hub.settings, shell::cfg::NumeroDocumentoImpresso, shown);
    ui::ShowMessageBox(nick(b, u", Número do Orçamento = [ "_s + shown + u" ]."_s), u"Atenção"_s, u"ERRO"_s, 0,
                       ui::clYellow);
    // 11.
    if (shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty()
        && ui::ShowMessageBox(nick(b, u", Deseja Imprimir Orçamento ?"_s), u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
               == u"SIM"_s)
        NotaVenda(b, config.balcaopapel, u"Orçamento"_s, u"OsDet"_s, u"Os"_s);
    // 12.
    shell::cfg::setText(hub.settings, shell::cfg::NumeroDocumentoImpresso, QString());
    // Forgotten only now that the budget is stored; otherwise the next sale would try to take over
    // the same number and date.
    captureValues().DocumentoCapturado.clear();
    captureValues().DataCapturada.clear();
    nextSale(b);
}

// ============================================================ the pre-sale

void NumeroBalcaoExit(CounterContext& b)
{
    PreviewPanel* p = PreviewPanel::of(b);
    // refuse has to end the event here: EnviarCaixaClick calls this function without an answer to
    // check and goes straight on to read the cheque and draw the number.
    if (counterNoteNumberTaken(b.hub(), p->NumeroBalcao->text()))
        refuse(b, u", Este Número de Nota de Balcão já existe Impossível Duplicar !!!"_s, p->NumeroBalcao,
               u"Operação Incorreta"_s);
}

// Stores the sale as a counter note for the cashier. Everything that can refuse on the screen's
// data runs before the question to the user, and the number is drawn only after a yes, so a
// refusal or a no uses up no number. The envelope is checked twice, early for a quick answer and
// again inside the write.
void EnviarCaixaClick(CounterContext& b)
{
    if (!b.hasSaleData())
        return;
    shell::HubContext& hub = b.hub();
    PreviewPanel* p = PreviewPanel::of(b);
    const CounterSettings& config = b.settings();
    db::Query& cf = b.saleHeader();
    // The observation is posted to the sale header before any check, so it stays there even when
    // the sending is refused.
    if (cf.isOpen() && !cf.isEmpty()) {
        cf.edit();
        cf.fieldByName(u"Observacoes"_s).setAsString(p->PreviaObserva->text().trimmed());
        cf.post();
    }
    const QString note = p->PreviaObserva->text().trimmed();
    // 1. The envelope.
    const bool envelopes = config.caixanumeroenvelopeobriga;
    // Stays zero when the note is empty; the write then skips the claim, so envelope 0 is never
    // touched.
    int envelope = 0;
    if (envelopes) {
        if (!note.isEmpty()) {
            bool numeric = false;
            envelope = note.toInt(&numeric);
            db::Query q;
            // Text that is not a number, a query that fails and an envelope without a row all get
            // the same refusal. The number is parsed first, so only digits from toInt reach the
            // SQL.
            if (!numeric
                || !hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                                u"select usado from envelope where numero="_s + QString::number(envelope)
                                                    + u" limit 1"_s,
                                                false)
                || q.isEmpty())
                refuse(b, u", Número do Envelope não encontrado na Tabela de Envelopes !!!"_s, p->PreviaObserva);
            // Only an early answer: another till can still take the envelope before the write,
            // which is why the claim below tests it again.
            if (q.field(0).asString() == u"S"_s)
                refuse(b, u", Este Número de Envelope já foi utilizado, Verifique !!!"_s, p->PreviaObserva);
        } else {
            db::Query q;
            // Without an envelope number the note may still go, unless the sale holds an item of
            // type S.
            if (hub.sql().OpenQueryRetrying(q, hub.ZivaraLocal, u"select recno from itbalcao where tipoproduto='S' limit 1"_s,
                                            false)
                && !q.isEmpty())
                refuse(b, u", Informe qual o número do Envelope !!!"_s, p->PreviaObserva);
        }
    }
    // 2. 3. 4.
    stopForReleasePanel(b);
    if (b.saleItems().isOpen()
        && (b.saleItems().state() == db::DatasetState::Edit || b.saleItems().state() == db::DatasetState::Insert))
        b.saleItems().post();
    // Opened after the pending edit is posted, so it includes the last change. The same query is
    // handed to writeCounterNote for the lines and must stay open until then.
    db::Query items;
    if (!hub.sql().OpenQueryRetrying(items, hub.ZivaraLocal, u"select * from itbalcao order by recno"_s, false)
        || items.isEmpty())
        refuse(b, u", Não existem itens para Enviar p/ o Caixa !!!"_s, nullptr);
    const QString typed = p->NumeroBalcao->text().trimmed();
    // The typed number is checked again here, since another note may have taken it after the field
    // was left.
    NumeroBalcaoExit(b);
    // The cheque and the start dates, read before anything is asked or drawn.
    CounterNote n;
    // Fills the cheque, card, forms, dates and instalments of n, or returns the text and field of
    // the first problem. The remaining members are set further down, once the number is known.
    if (const auto wrong = readPreviewNote({.banco = p->PreviaBanco,
                                            .agencia = p->PreviaAgencia,
                                            .cartao = p->PreviaCartao,
                                            .cheque = p->PreviaCheque,
                                            .formas = {p->PreviaForma2, p->PreviaForma3, p->PreviaForma4},
                                            .datas = p->PreviaData,
                                            .parcelas = p->PreviaQ,
                                            .dias = p->Pb},
                                           n))
        refuse(b, wrong->text, wrong->field);
    // 5.
    if (ui::ShowMessageBox(nick(b, u", Deseja Enviar estes itens para o Caixa ?"_s), u"Responda-me"_s, u"?"_s, 0,
                           ui::clYellow)
        != u"SIM"_s)
        ui::quietAbort();
    // 6.
    p->PreviaDescontoPercentual->setText(shell::FormatNumberText(0, decimals(hub)));
    // 7. The number, free among the budgets too.
    const QString kind = pafEdition(b) ? u"PV"_s : data::kind::Quote;
    // Drawn even when a number was typed; the typed one then takes its place, so with 120 drawn
    // and 77 typed the note is stored as 77.
    const QString drawn = freeCounterNoteNumber(hub, company(b), kind, b.tillNumber());
    if (drawn.isEmpty())
        writeFailed(b, u"a Pré-Venda"_s);
    shell::cfg::setText(hub.settings, shell::cfg::LastBuy, drawn);
    const QString number = typed.isEmpty() ? drawn : typed;
    // 10. The header. 11. The lines.
    auto block = [&cf](const QString& column) {
        // Without an open header row each amount and the discount read as zero.
        return cf.isOpen() && !cf.isEmpty() ? cf.fieldByName(column).asFloat() : 0.0;
    };
    n.numero = number;
    n.empresa = company(b);
    n.cliente = b.customerName().trimmed();
    n.vendedor = b.sellerName().trimmed();
    n.observacoes = note;
    // The edit separates lines with a bare line feed; the note is stored with carriage return and
    // line feed.
    n.formaPagamento = p->PreviaPagamento->toPlainText().split(u'\n').join(u"\r\n"_s);
    n.data = serverDate(hub);
    n.desconto = block(u"Desconto"_s);
    // Starts from the total on the display, not from saleTotal as the budget does. A display of
    // 250 with a discount of 10 stores 240.
    n.total = shell::ParseFloatText(b.displayedTotal()) - n.desconto;
    for (int slot = 1; slot <= 4; ++slot)
        n.pagamentos[size_t(slot - 1)] = block(u"Pagamento"_s + QString::number(slot));
    // 10. 11. 12. One write; the envelope is claimed in it only while free.
    bool envelopeTaken = false;
    const bool written = writeCounterNote(
        hub, n, items, {.title = u"Pré-Venda"_s, .first = [&](db::WriteStatements& w) {
            // The null test is needed because in SQL a null usado is not different from S, and a
            // new envelope would never match. Only an update that ran and changed no row means the
            // envelope was taken; an update that failed returns here and is not reported as a used
            // envelope.
            if (!envelopes || note.isEmpty()
                || !w.exec(u"update envelope set usado='S',numeroorcamento="_s + db::quote(number) + u" where numero="_s
                           + QString::number(envelope) + u" and (usado is null or usado<>'S')"_s)
                || w.affectedRows() != 0)
                return;
            // Set before the write is failed on purpose, so the code after it can tell a used
            // envelope from a database error.
            envelopeTaken = true;
            w.fail(u"envelope already used"_s);
        }});
    // Tested before written, so the user hears about the envelope and is taken to its field
    // instead of getting the general message.
    if (envelopeTaken)
        refuse(b, u", Este Número de Envelope já foi utilizado, Verifique !!!"_s, p->PreviaObserva);
    if (!written)
        writeFailed(b, u"a Pré-Venda"_s);

    // 13.
    shell::cfg::setText(hub.settings, shell::cfg::NumeroDocumentoImpresso, number);
    // Printed only with the option on and no fiscal printer configured. NumeroDocumentoImpresso is
    // already set for it and is emptied again before the next sale.
    if (config.BalcaoImprimeNota && shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty())
        NotaBalcao(b, number);
    // 14.
    ui::ShowMessageBox(nick(b, u", Número do Orçamento = [ "_s + number + u" ]."_s), u"Atenção"_s, u"ERRO"_s, 0,
                       ui::clYellow);
    // 15.
    p->EnviarCaixa->setEnabled(false);
    PreviaSaidaClick(b);
    shell::cfg::setText(hub.settings, shell::cfg::NumeroDocumentoImpresso, QString());
    nextSale(b);
}

} // namespace pos::internal
