// The freight of a posted document as a payable: the panel the header post
// fills, and the one ledger row it writes, paid or to pay.
#include "stock/movement/screen/freight.h"
#include "stock/movement/screen/documentwrite.h"
#include "stock/movement/internal.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

// Builds the panel once and leaves it hidden; offer fills and shows it for each freight. The
// object names given here are the link to offer and write, which look the widgets up by name and
// use the result unchecked, so a name changed here must change there too.
FreightPayable::FreightPayable(DocumentContext& screen) : screen_(screen)
{
    using namespace ui::layout;
    QFrame* pn = ui::panel(&screen_.documentWindow(), u"PnFrete"_s);
    panel_ = pn;
    QLabel* title = ui::label(pn, u"LbFrete"_s, u"Pagamento do Frete"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QComboBox* supplier = ui::combo(pn, u"FornecedorFrete"_s);
    QComboBox* account = ui::combo(pn, u"ContaFrete"_s);
    QComboBox* form = ui::combo(pn, u"FormaFrete"_s);
    QComboBox* main = ui::combo(pn, u"PrincipalFrete"_s);
    QComboBox* second = ui::combo(pn, u"SecundarioFrete"_s);
    for (QComboBox* c : {account, form, main, second})
        c->setMinimumWidth(160);
    QLineEdit* cheque = ui::edit(pn, u"ChequeFrete"_s);
    QLineEdit* amount = ui::edit(pn, u"Valor"_s, 110);
    amount->setAlignment(Qt::AlignRight);
    QLineEdit* due = ui::edit(pn, u"VencimentoFrete"_s, 110);
    QLineEdit* paid = ui::edit(pn, u"PagamentoFrete"_s, 110);
    // The mask keeps its slashes in an empty edit, so a blank date cannot be told by isEmpty
    // alone; write looks at the first character instead.
    for (QLineEdit* date : {due, paid})
        date->setInputMask(u"99/99/9999"_s);
    QLineEdit* history = ui::edit(pn, u"HistoricoFrete"_s);
    auto* reconciled = new QRadioButton(u"Conciliado"_s, pn);
    reconciled->setObjectName(u"ConciliadoFrete"_s);
    auto* open = new QRadioButton(u"Não Conciliado"_s, pn);
    open->setObjectName(u"NaoConciliadoFrete"_s);
    // "Não Conciliado" is the starting choice, and offer sets it again each time the panel is
    // reused.
    open->setChecked(true);
    QPushButton* go = ui::button(pn, u"SigaFrete"_s, u"Enter"_s);
    QPushButton* esc = ui::button(pn, u"SaidaFrete"_s, u"Esc"_s);
    // The panel is the context of both connections, so they end with it. The lambdas hold this
    // object, which has to exist for as long as the buttons can be clicked.
    QObject::connect(go, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { write(); }); });
    QObject::connect(esc, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { leave(); }); });
    // The minimum width is the text's own size, so a narrow layout cannot clip a caption. The
    // texts go through fromUtf8 because of their accents.
    const auto caption = [pn](const char* name, const char* text) {
        QLabel* l = ui::label(pn, QString::fromLatin1(name), QString::fromUtf8(text));
        l->setMinimumWidth(l->sizeHint().width());
        return l;
    };
    // Radio buttons exclude each other only among siblings, so the two share this one widget,
    // which also lets them take a single grid row.
    auto* marks = new QWidget(pn);
    Row{Margins{0, 0, 0, 0}, reconciled, open, Stretch{}}.attachTo(marks);
    // The grid has four columns, caption and field twice. Wide fields span the last three, and
    // only the field columns, 1 and 3, stretch.
    Column{Margins{8, 8, 8, 8},
           Spacing{4},
           title,
           ui::layout::Grid{caption("LbFornecedorFrete", "Fornecedor [ Nome Fantasia ]"), with(supplier).span(3), br,
                caption("LbContaFrete", "Conta Saque"), account, caption("LbFormaFrete", "Forma de Pagamento"), form, br,
                caption("LbChequeFrete", "N.Cheque / Cartão"), cheque, caption("LbValor", "Valor"), amount, br,
                caption("LbPrincipalFrete", "Centro de Custo Principal"), main, caption("LbSecundarioFrete", "Centro de Custo Secundário"),
                second, br,
                caption("LbVencimentoFrete", "Vencimento"), due, caption("LbPagamentoFrete", "Pagamento"), paid, br,
                caption("LbHistoricoFrete", "Histórico do Pagamento"), with(history).span(3), br,
                with(marks).span(4), ColumnStretch{1, 1}, ColumnStretch{3, 1}},
           Row{Stretch{}, go, esc}}
        .attachTo(pn);
    // At least 700 wide, and wider when the captions and fields ask for more.
    pn->resize(std::max(700, pn->sizeHint().width()), pn->sizeHint().height());
    pn->setFrameShape(QFrame::Box);
    pn->setAutoFillBackground(true);
    panelKeys(pn, esc);
    pn->hide();
}

// Everything a previous freight left in the panel is replaced: the lists are read again, and the
// texts and the reconciled mark are set anew. Nothing is written to the ledger until write runs.
void FreightPayable::offer(double amount, const QString& history)
{
    shell::HubContext& hub = screen_.documentHub();
    QWidget* pn = panel_;
    const auto box = [pn](const QString& name) { return pn->findChild<QComboBox*>(name); };
    const auto field = [pn](const QString& name) { return pn->findChild<QLineEdit*>(name); };
    // Limits the two cost centre lists only; suppliers, accounts and payment forms are filled
    // without a condition.
    const QString cost = u"tipox in ('D','A')"_s;
    hub.lists().FillComboFromTable(box(u"FornecedorFrete"_s), hub.ZivaraRede, u"fornec"_s, u"Fantasia"_s, QString(), QString(), false, true);
    hub.lists().FillComboFromTable(box(u"ContaFrete"_s), hub.ZivaraRede, u"conta"_s, u"ClienteConta"_s, QString(), QString(), true, true);
    hub.lists().FillComboFromTable(box(u"FormaFrete"_s), hub.ZivaraRede, u"formapag"_s, u"Descricao"_s, QString(), QString(), true, true);
    hub.lists().FillComboFromTable(box(u"PrincipalFrete"_s), hub.ZivaraRede, u"ccustop"_s, u"Descricao"_s, cost, QString(), true, true);
    hub.lists().FillComboFromTable(box(u"SecundarioFrete"_s), hub.ZivaraRede, u"ccustos"_s, u"Descricao"_s, cost, QString(), true, true);
    // The document's supplier, when it is one; else the first of the list.
    const db::Query& v = screen_.documentModule().Venda();
    const int supplierAt = box(u"FornecedorFrete"_s)->findText(v.isOpen() && !v.isEmpty() ? v.textOf(u"CLIENTE"_s) : QString());
    // findText gives -1 when the name is not listed, and max turns that into 0; a supplier found
    // at 4 stays at 4.
    box(u"FornecedorFrete"_s)->setCurrentIndex(std::max(0, supplierAt));
    field(u"Valor"_s)->setText(shell::FormatNumberText(amount, 2));
    // Due today and with no payment date, the freight is written as still to pay unless the user
    // types a payment date.
    field(u"VencimentoFrete"_s)->setText(shell::FormatDateText(QDate::currentDate()));
    field(u"PagamentoFrete"_s)->clear();
    field(u"ChequeFrete"_s)->clear();
    field(u"HistoricoFrete"_s)->setText(history);
    pn->findChild<QRadioButton*>(u"NaoConciliadoFrete"_s)->setChecked(true);
    screen_.showPanel(*pn, box(u"FornecedorFrete"_s));
}

// All checks come before the insert, and the panel is left only after the row is written and the
// ledger read again. With no current document it returns at once and the panel stays open.
void FreightPayable::write()
{
    shell::HubContext& hub = screen_.documentHub();
    QWidget* pn = panel_;
    const auto box = [pn](const QString& name) { return pn->findChild<QComboBox*>(name); };
    const auto field = [pn](const QString& name) { return pn->findChild<QLineEdit*>(name); };
    db::Query& v = screen_.documentModule().Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // A masked date edit reads "  /  /    " when empty.
    const auto typed = [](QLineEdit* e) { return !e->text().isEmpty() && e->text().at(0) != u' ' && e->text().at(0) != u'/'; };
    QLineEdit* due = field(u"VencimentoFrete"_s);
    QLineEdit* paidOn = field(u"PagamentoFrete"_s);
    // Only the first character decides: "15/03/2024" counts as typed, while an edit starting with
    // a space or a slash counts as empty. An empty due date is allowed and is not validated.
    const bool hasDue = typed(due);
    if (hasDue)
        shell::ValidateDateText(due->text(), u"a data do Vencimento"_s, due);
    const bool paid = typed(paidOn);
    if (paid) {
        shell::ValidateDateText(paidOn->text(), u"a data do Pagamento"_s, paidOn);
        // An account is needed only for a freight already paid; one still to pay may leave it
        // blank.
        if (box(u"ContaFrete"_s)->currentText().trimmed().isEmpty()) {
            say(u"A Conta de Saque não pode ficar em Branco."_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
            box(u"ContaFrete"_s)->setFocus();
            ui::quietAbort();
        }
    }
    // Typed here with no key that turns the point into the comma: "50.5" is 50,50.
    const double amount = shell::ValidTypedAmount(field(u"Valor"_s)->text(), u"Valor"_s, field(u"Valor"_s), true);
    // The document date is the working date from the settings, not the clock's date that offer
    // proposes as due date.
    const QDate working = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    // The reconciled mark counts only together with a payment date; without one the row says NÃO
    // whatever button is checked.
    const bool reconciled = paid && pn->findChild<QRadioButton*>(u"ConciliadoFrete"_s)->isChecked();
    // The payment date picks the type: filled gives "3", empty gives "1". Dates are stored as
    // yyyy-MM-dd, whatever form the edits show.
    data::RowValues row{
        {u"Empresa"_s, v.textOf(u"EMPRESA"_s)},
        {u"documento"_s, freightDocument(v.textOf(u"NUMERO"_s))},
        {u"valorprevisto"_s, amount},
        {u"numerodocumento"_s, field(u"ChequeFrete"_s)->text()},
        {u"formapagamento"_s, box(u"FormaFrete"_s)->currentText()},
        {u"clienteconta"_s, box(u"ContaFrete"_s)->currentText()},
        {u"tipo"_s, paid ? u"3"_s : u"1"_s},
        {u"custosecundario"_s, box(u"SecundarioFrete"_s)->currentText()},
        {u"custoprincipal"_s, box(u"PrincipalFrete"_s)->currentText()},
        {u"historico"_s, field(u"HistoricoFrete"_s)->text()},
        {u"datadocumento"_s, working.toString(u"yyyy-MM-dd"_s)},
        {u"cliente"_s, box(u"FornecedorFrete"_s)->currentText()},
        {u"tipolancamento"_s, u"NORMAL"_s},
        {u"conciliado"_s, reconciled ? u"SIM"_s : u"NÃO"_s},
    };
    // Without a due date the column is left out of the insert, not sent as empty text.
    if (hasDue)
        row.insert(u"datavencimento"_s, shell::ParseDateText(due->text()).toString(u"yyyy-MM-dd"_s));
    // A freight of 50.50 paid on 15/03/2024 gets DataPagamento 2024-03-15 and ValorReal 50.50,
    // equal to valorprevisto. An unpaid one carries neither column.
    if (paid) {
        row.insert(u"DataPagamento"_s, shell::ParseDateText(paidOn->text()).toString(u"yyyy-MM-dd"_s));
        row.insert(u"ValorReal"_s, amount);
    }
    const DocumentWrite written = writeDocument(hub, [&](db::WriteStatements& w) -> QString {
        w.exec(data::insertSql(u"recpag"_s, row));
        return {};
    });
    // A failed write comes back as text in written.failure. The steps below belong to a stored
    // row, so they rely on refuseFailedWrite not coming back.
    if (!written.failure.isEmpty())
        refuseFailedWrite(hub, u"Frete"_s, u"a conta do Frete"_s, written.failure);
    screen_.documentModule().Debitos(u"Documento"_s);
    leave();
}

// Only hides the panel; what was typed stays in the fields until the next offer replaces it. The
// focus has to go somewhere visible, hence the list.
void FreightPayable::leave()
{
    panel_->hide();
    screen_.focusList();
}

} // namespace stock::internal
