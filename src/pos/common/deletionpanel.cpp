// The counters' delete panel: its fields, its keys and its Enter; the
// reversed lines taken back.
#include "pos/api/deletionpanel.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/countercontext.h"
#include "pos/api/salelines.h"
#include "pos/common/cancelamentovenda.h"
#include "pos/common/returnedserials.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos {

// Builds the panel's fields under the object names that deletionFields later searches for, so a
// renamed field must be changed in both. The panel must already have a QVBoxLayout as its layout,
// since the rows are added to that one.
DeletionPanel addDeletionFields(QFrame& panel, std::function<void()> go, std::function<void()> leave)
{
    DeletionPanel p{&panel, ui::edit(&panel, u"NumVenda"_s), new QPlainTextEdit(&panel)};
    p.MemoExcluir->setObjectName(u"MemoExcluir"_s);
    p.MemoExcluir->setFixedHeight(80);
    // Tab moves on to the next field instead of putting a tab character in the reason.
    p.MemoExcluir->setTabChangesFocus(true);
    auto* enter = ui::button(&panel, u"SigaExcluirVenda"_s, u"Enter"_s, Qt::NoFocus);
    auto* exit = ui::button(&panel, u"SaidaExcluir"_s, u"Esc"_s, Qt::NoFocus);
    auto* layout = qobject_cast<QVBoxLayout*>(panel.layout());
    layout->addWidget(ui::label(&panel, u"LbNumVenda"_s, u"Número da Operação"_s));
    layout->addWidget(p.NumVenda);
    layout->addWidget(ui::label(&panel, u"LbMemoExcluir"_s, u"Motivo da Exclusão"_s));
    layout->addWidget(p.MemoExcluir);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(enter);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // Enter on the number goes to the reason, on the reason deletes (a
    // reason's lines are broken by the panel's width, never by Enter).
    shell::panelKeys(&panel, {p.NumVenda, p.MemoExcluir}, leave, [reason = p.MemoExcluir, go](QObject* field, const QKeyEvent& key) {
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
        // False means the key was not used here.
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        field == reason ? go() : reason->setFocus();
        return true;
    });
    // The key handler above already holds its own copies of `go` and `leave`; moving them any
    // earlier would hand it empty functions.
    QObject::connect(enter, &QPushButton::clicked, &panel, ui::guarded(std::move(go)));
    QObject::connect(exit, &QPushButton::clicked, &panel, ui::guarded(std::move(leave)));
    return p;
}

// Finds again the fields addDeletionFields put on the panel. On a panel without them both field
// pointers come back null.
DeletionPanel deletionFields(QFrame& panel)
{
    return {&panel, panel.findChild<QLineEdit*>(u"NumVenda"_s), panel.findChild<QPlainTextEdit*>(u"MemoExcluir"_s)};
}

// The till number trimmed, or, when it is blank, the last two digits of the working date's year:
// 2005 % 100 is 5, padded to "05". A DataDisplay setting that does not parse as a date gives way
// to the computer's own date.
QString tillNumberSuffix(shell::HubContext& hub, const QString& till)
{
    if (!till.trimmed().isEmpty())
        return till.trimmed();
    const QDate date = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    return QString::number((date.isValid() ? date : QDate::currentDate()).year() % 100).rightJustified(2, u'0');
}

// The old reason is cleared so that it cannot be carried over to another operation.
void proposeDeletion(const DeletionPanel& p, const QString& number)
{
    p.NumVenda->setText(number);
    p.MemoExcluir->clear();
}

// Runs deleteOperation on what the panel holds. The reason is trimmed first, so one made of blanks
// arrives empty. Hiding the panel is handed over as a callback, which leaves its moment to
// deleteOperation. A missing reason puts the cursor in its field; the text is cleared only after a
// deletion, so after another outcome it is still there for a new attempt.
OperationDeletionOutcome deletePanelOperation(CounterSetup& counter, const DeletionPanel& p, const OperationDeletionRules& rules)
{
    QFrame* panel = p.panel;
    const OperationDeletionOutcome outcome =
        deleteOperation(counter, {p.NumVenda->text(), p.MemoExcluir->toPlainText().trimmed(), [panel] { panel->hide(); }}, rules);
    if (outcome == OperationDeletionOutcome::NoReason)
        shell::DatasetLists::FocusControlSafely(p.MemoExcluir);
    if (outcome == OperationDeletionOutcome::Deleted)
        p.MemoExcluir->clear();
    return outcome;
}

// Leaves `q` open on the header for the caller to read. False covers both a query that did not
// open and a number that was not found. `table` enters the SQL as it is, so it must be a plain
// table name.
bool operationHeader(shell::HubContext& hub, db::Query& q, const QString& table, const QString& company, const QString& numero)
{
    hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                u"select * from "_s + table + u" where Empresa="_s + db::quote(company) + u" and Numero="_s
                                    + db::quote(numero) + u" limit 1"_s,
                                false);
    return q.isOpen() && !q.isEmpty();
}

// Puts the lines of a reversed sale back into the workstation's itbalcao, one insert per line,
// then has the sale reread the table. `lines` needs Codigo, Descricao, Qtde and
// TipoProdutoEstoque, which are read without checking that they exist.
void takeBackReversedLines(CounterSale& sale, CounterSetup& setup, db::Query& lines, const OperationReversal& reversal,
                           const ReversedLineRules& rules)
{
    shell::HubContext& hub = setup.hub();
    db::Query columns;
    // No rows are wanted, only the column names, to know which fields the local table can take.
    hub.sql().OpenQueryRetrying(columns, hub.ZivaraLocal, u"select * from itbalcao limit 0"_s, false);
    // With namesInHeader, the sale gets "Ana" as " Ana", while the cfbalcao row gets the trimmed
    // name.
    const QString space = rules.namesInHeader ? u" "_s : QString();
    sale.setCustomerName(space + reversal.customer);
    sale.setSellerName(space + reversal.seller);
    if (rules.namesInHeader)
        hub.sql().ExecLocalSql(u"update cfbalcao set vendedor="_s + db::quote(reversal.seller.trimmed()) + u", cliente="_s
                               + db::quote(reversal.customer.trimmed()));
    // Columns with the same name on both sides; one missing from either is skipped. Tipo,
    // TipoProduto and Imprimiu are absent because they are worked out for each line below.
    static const char* const copied[] = {"Codigo",   "CodigoFornecedor", "Descricao",           "Detalhada",
                                         "Unidade",  "Total",            "ICMS",                "ReducaoBase",
                                         "PrecoVenda", "VlDesconto",     "VlAcrescimo",         "Qtde",
                                         "SitTrib",  "Desconto",         "Acrescimo",           "Comissao",
                                         "VlComissao", "ClassificacaoFiscal", "Vendedor",       "Numero",
                                         "EmpresaBaixa"};
    // Written as SQL numbers instead of quoted text. The lookup is case-sensitive, so a name must
    // be spelled exactly as in `copied`.
    static const QStringList numeric{u"Total"_s,      u"ICMS"_s,     u"ReducaoBase"_s, u"PrecoVenda"_s,
                                     u"VlDesconto"_s, u"VlAcrescimo"_s, u"Qtde"_s,     u"Desconto"_s,
                                     u"Acrescimo"_s,  u"Comissao"_s,  u"VlComissao"_s};
    static const QString returnedNote = u" [Troca]"_s;
    // The sale is gone from the server already: a line the workstation's
    // table refuses is told, for the cashier to enter it again.
    QStringList lost;
    for (lines.first(); lines.isOpen() && !lines.eof(); lines.next()) {
        const QString stored = lines.hasField(u"Tipo"_s) ? lines.fieldByName(u"Tipo"_s).asString().trimmed() : QString();
        // A line cancelled on the printer was never sold: it stays out.
        if (isLine(stored, StoredLine::Cancelled))
            continue;
        // The deletion gives no stock back for a title already returned, by this same test, so the
        // line must not be sold again here.
        if (lines.hasField(u"TerminoServico"_s)
            && internal::titleCameBack(rules.returnedTitlesStayOut, lines.fieldByName(u"TerminoServico"_s).asString()))
            continue;
        // Goods the customer gave back come back as returned goods, their
        // serial held in stock again as the exchange panel holds it.
        const bool returned = isLine(stored, StoredLine::Returned);
        QStringList names, values;
        for (const char* c : copied) {
            const QString name = QString::fromLatin1(c);
            if (!lines.hasField(name) || !columns.hasField(name))
                continue;
            const db::Field f = lines.fieldByName(name);
            QString text = f.asString();
            // Only a note at the very end is cut: "Camisa [Troca]" becomes "Camisa".
            if (returned && name == u"Detalhada"_s && text.endsWith(returnedNote))
                text.chop(returnedNote.size());
            names << name;
            // Null is tested first; otherwise an empty field would be stored as a zero or an empty
            // text.
            values << (f.isNull()                  ? u"null"_s
                       : numeric.contains(name)    ? db::sqlNumber(f.asFloat())
                                                   : db::quote(text));
        }
        // Values here are finished SQL text, already quoted, because they are joined into the
        // insert unchanged. TipoProduto keeps only the first letter, so "Serviço" gives "S".
        std::vector<std::pair<QString, QString>> further{
            {u"Tipo"_s, db::quote(returned ? lineCode(LineKind::Returned) : rules.kind)},
            {u"TipoProduto"_s, db::quote(lines.fieldByName(u"TipoProdutoEstoque"_s).asString().left(1))}};
        // The returned mark takes precedence over the caller's printMark. With neither, Imprimiu
        // is left out of the insert.
        if (returned)
            further.emplace_back(u"Imprimiu"_s, db::quote(lineCode(LinePrint::Returned)));
        else if (!rules.printMark.isEmpty())
            further.emplace_back(u"Imprimiu"_s, db::quote(rules.printMark));
        const QString serial = lines.hasField(u"CodigoFornecedor"_s) ? lines.fieldByName(u"CodigoFornecedor"_s).asString().trimmed()
                                                                      : QString();
        if (returned && !serial.isEmpty())
            internal::holdReturnedSerial(hub, serial, lines.fieldByName(u"Codigo"_s).asString(), setup.tillNumber());
        // The caller's additions must also be finished SQL, and must not repeat a column already
        // named, which would make the insert fail.
        if (rules.more)
            rules.more(lines, further);
        for (const auto& [name, value] : further) {
            names << name;
            values << value;
        }
        // A refused line does not stop the others; its code, description and quantity are kept for
        // the message.
        if (!hub.sql().ExecLocalSql(u"insert into itbalcao ("_s + names.join(u',') + u") values ("_s + values.join(u',') + u")"_s))
            lost << lines.fieldByName(u"Codigo"_s).asString().trimmed() + u" "_s + lines.fieldByName(u"Descricao"_s).asString().trimmed()
                        + u" (Qtde "_s + shell::FormatNumberText(lines.fieldByName(u"Qtde"_s).asFloat(), 2) + u")"_s;
    }
    // The inserts went straight to the table, so the sale is reread before the cashier is told of
    // lost lines.
    sale.reloadSale();
    if (!lost.isEmpty())
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", a Venda de Número "_s + reversal.number
                               + u" foi estornada, mas "_s + shell::TableUnwritten(u"itbalcao"_s, {}, false)
                               + u" e estes Itens não voltaram para a Venda: "_s + lost.join(u"; "_s)
                               + u". Lance-os de novo !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
}

} // namespace pos
