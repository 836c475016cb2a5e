// Moving a document's goods to another company of the group: a purchase or
// an internal entry leaves its company as an internal exit and enters the
// other as an internal entry; any other document enters the chosen company
// as an internal entry, with its serial numbers. One transaction, the
// numbers drawn first.
#include "stock/movement/screen/transfer.h"
#include "stock/movement/screen/documentwrite.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include <QJsonObject>
#include <map>
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The line columns a transferred line carries; an exit-side copy leaves
// out the tax situation.
const QStringList kTransferLineColumns = {u"data"_s,      u"total"_s,         u"qtde"_s,       u"codigo"_s,
                                  u"descricao"_s, u"codigofornecedor"_s, u"unidade"_s, u"icms"_s,
                                  u"sittrib"_s,   u"precovenda"_s,    u"icmssubstituicao"_s, u"mva"_s,
                                  u"lucropresumido"_s, u"desconto"_s, u"vldesconto"_s, u"acrescimo"_s,
                                  u"vlacrescimo"_s, u"detalhada"_s};

// A copy of the source line `row` under a new number, company and kind.
data::RowValues copyLine(const data::RowValues& row, const QString& number, const QString& company, const QString& tipo, bool withTaxes)
{
    // With withTaxes false, icms and sittrib are dropped, so 16 of the 18 listed columns are
    // copied. run() passes true for the single entry and false for both copies of a purchase-side
    // transfer.
    QStringList columns;
    for (const QString& c : kTransferLineColumns)
        if (withTaxes || (c != u"icms"_s && c != u"sittrib"_s))
            columns << c;
    // The number, company and kind are absent from the column list on purpose of the copy: the new
    // line takes them from these three values, and nothing ties it to the source document's number
    // or company.
    return copyOfRow(row, columns, {{u"numero"_s, number}, {u"empresa"_s, company}, {u"tipo"_s, tipo}});
}

// One line of the source document as readLines() finds it: recno leads back to the full row when
// the line is copied, the other fields serve the product check, the serial numbers and the stock
// movement.
struct TransferLine {
    QString recno, code, factoryCode;
    double qtde = 0;
};

} // namespace

// Builds the panel once and leaves it hidden. Apart from panel_, no widget is kept in a member:
// open(), lookUp() and run() find them again by the object names given here, so a name changed
// here must be changed there too.
CompanyTransfer::CompanyTransfer(DocumentContext& screen) : screen_(screen)
{
    shell::HubContext& hub = screen_.documentHub();
    using namespace ui::layout;
    QFrame* pn = ui::panel(&screen_.documentWindow(), u"PnTransfere"_s);
    panel_ = pn;
    QLabel* title = ui::label(pn, u"LbTransfere"_s, u"Transferência de Produtos"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QComboBox* exitCompany = ui::combo(pn, u"CbEmpresaTransfere"_s);
    QComboBox* entryCompany = ui::combo(pn, u"CbEmpresaEntrada"_s);
    for (QComboBox* c : {exitCompany, entryCompany})
        hub.lists().FillComboFromTable(c, hub.Tmp, u"empresav"_s, u"Descricao"_s, QString(), QString(), true, true);
    QLineEdit* customer = ui::edit(pn, u"EdClienteSaida"_s);
    QLineEdit* supplier = ui::edit(pn, u"EdFornecedorEntrada"_s);
    QComboBox* cfop = ui::combo(pn, u"CfopTransfere"_s);
    // The CFOP may be typed as well as picked. run() reads the box's current text, trims it and
    // writes it as the natureza of each document it makes.
    cfop->setEditable(true);
    cfop->setMaxVisibleItems(7);
    hub.lists().FillComboFromTable(cfop, hub.ZivaraRede, u"natureza"_s, u"Codigo"_s, QString(), QString(), true, true);
    QPushButton* captura1 = ui::button(pn, u"Captura1"_s, u"..."_s, Qt::NoFocus);
    QPushButton* captura2 = ui::button(pn, u"Captura2"_s, u"..."_s, Qt::NoFocus);
    for (QPushButton* b : {captura1, captura2}) {
        b->setToolTip(u"Ver Tabela de Clientes"_s);
        b->setFixedWidth(28);
    }
    QObject::connect(captura1, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { lookUp(false); }); });
    QObject::connect(captura2, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { lookUp(true); }); });
    QPushButton* go = ui::button(pn, u"TransfereSiga"_s, u"Enter"_s);
    QPushButton* esc = ui::button(pn, u"TransfereSaida"_s, u"Esc"_s);
    // run() breaks off in the middle through quietAbort when a check fails, so the click goes
    // through runGuarded, which is the outer frame for that exit.
    QObject::connect(go, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { run(); }); });
    QObject::connect(esc, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { screen_.leavePanels(); }); });
    Column{Margins{8, 8, 8, 8},
           Spacing{4},
           title,
           ui::layout::Grid{ui::label(pn, u"LbEmpresaTransfere"_s, u"Empresa Destino Saída"_s), exitCompany, br,
                ui::label(pn, u"LbEmpresaEntrada"_s, u"Empresa Destino Entrada"_s), entryCompany, br,
                ui::label(pn, u"LbClienteSaida"_s, u"Cliente Destino Saída"_s), customer, captura1, br,
                ui::label(pn, u"LbFornecedorEntrada"_s, u"Fornecedor Destino Entrada"_s), supplier, captura2, br,
                ui::label(pn, u"LbCfopTransfere"_s, u"CFOP"_s), cfop, ColumnStretch{1, 1}},
           Row{Stretch{}, go, esc}}
        .attachTo(pn);
    pn->resize(480, 230);
    pn->setFrameShape(QFrame::Box);
    pn->setAutoFillBackground(true);
    panelKeys(pn, esc);
    pn->hide();
}

// The guards run before the panel's fields are touched, so a refused document leaves them as they
// were. What they establish may change while the panel stands open, which is why run() tests the
// earlier transfer again under the lock.
void CompanyTransfer::open()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    if (screen_.historyShown())
        refuse(screen_.nickname() + u" Não é possível Transferir no Histórico !!!  Verifique Por Favor."_s, u"Atenção"_s, ui::clRed);
    // Tells the reason, gives the focus back to the list and aborts. The calls below have no
    // return after them: the code following each one counts on control not coming back.
    const auto stop = [this](const QString& text) {
        say(screen_.nickname() + text, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        screen_.focusList();
        ui::quietAbort();
    };
    // Only the exact text N turns the transfer down; any other value of the setting, an empty one
    // included, lets it go on.
    if (shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"N"_s)
        stop(u" esta opção só pode ser usada se você usar Multi-Empresa."_s);
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        stop(u" não Existem Lançamentos para Transferir."_s);
    // A pending edit is posted first because run() copies the header and the lines from the
    // database and not from the edit buffer. Left unposted, the change would be missing from the
    // new documents.
    if (editing(v)) {
        v.post();
        screen_.refreshCurrentDocument();
    }
    // PLACA holds the number of the document an earlier transfer made, written there by run(). It
    // blocks a second transfer only while a document with that number exists: with 1234 in PLACA
    // and no 1234 in venda, the transfer is allowed again. An empty PLACA skips the query.
    const QString link = v.textOf(u"PLACA"_s).trimmed();
    if (!link.isEmpty() && !firstValue(hub, u"select numero from venda where numero="_s + db::quote(link) + u" limit 1"_s).isEmpty())
        stop(u", esta Saída Interna já Gerou uma Entrada Interna = "_s + link + u" !!!"_s);

    QWidget* pn = panel_;
    auto* exitCompany = pn->findChild<QComboBox*>(u"CbEmpresaTransfere"_s);
    auto* customer = pn->findChild<QLineEdit*>(u"EdClienteSaida"_s);
    // These two kinds yield two documents, an exit and an entry, and so need a second company and
    // a supplier. run() works out the same condition for itself; the two must agree, or it would
    // check fields that are hidden here.
    const bool purchaseSide = screen_.documentKind() == Kind::Compra || screen_.documentKind() == Kind::EntradaInterno;
    // The names must match the constructor's object names exactly, as the pointer findChild
    // returns is used at once.
    for (const char* name : {"CbEmpresaEntrada", "LbEmpresaEntrada", "EdFornecedorEntrada", "LbFornecedorEntrada", "Captura2"})
        pn->findChild<QWidget*>(QString::fromLatin1(name))->setVisible(purchaseSide);
    // Both party fields start from the document's own CLIENTE. run() looks the first up in cliente
    // and the second in fornec, so a name known to only one of the tables has to be replaced in
    // the other field.
    customer->setText(v.textOf(u"CLIENTE"_s));
    pn->findChild<QLineEdit*>(u"EdFornecedorEntrada"_s)->setText(v.textOf(u"CLIENTE"_s));
    // On the purchase side the goods leave the document's own company, so the box shows that
    // company and is locked. Otherwise it is where the user chooses the destination.
    exitCompany->setEnabled(!purchaseSide);
    if (purchaseSide) {
        const QString company = v.textOf(u"EMPRESA"_s);
        // findText gives -1 for a company missing from the list, and setting index -1 would leave
        // the locked box blank, which run() refuses. Adding the text first makes sure the second
        // findText succeeds.
        if (exitCompany->findText(company) < 0)
            exitCompany->addItem(company);
        exitCompany->setCurrentIndex(exitCompany->findText(company));
    }
    // The exit company is disabled on the purchase side, so the customer is handed over in its
    // place. The cast gives both branches of the conditional one pointer type.
    screen_.showPanel(*pn, purchaseSide ? static_cast<QWidget*>(customer) : exitCompany);
}

void CompanyTransfer::lookUp(bool supplier)
{
    shell::HubContext& hub = screen_.documentHub();
    QLineEdit* target = screen_.documentWindow().findChild<QLineEdit*>(supplier ? u"EdFornecedorEntrada"_s : u"EdClienteSaida"_s);
    // The look-up works on fantasia, the same column that run() later compares with the field's
    // text, so a picked name passes that check as long as the row is there.
    shell::OpenF3Lookup(hub, supplier ? u"fornec"_s : u"cliente"_s, u"Rede"_s, u"fantasia"_s, QString(), QString(),
                        supplier ? u"Tabela de Fornecedor"_s : u"Tabela de Clientes"_s, 300, 0, 0, 400, shell::FieldTarget{},
                        u"fantasia"_s, QString(), target, QString(), true);
}

// The fields and products are checked first without locks, then the numbers are drawn, and then
// postDocument calls back to build the documents from rows read again under lock. Nothing found by
// the first pass is relied on inside the write, apart from the panel's values and the source's
// keys.
void CompanyTransfer::run()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    QWidget* pn = panel_;
    auto* exitCompanyBox = pn->findChild<QComboBox*>(u"CbEmpresaTransfere"_s);
    auto* entryCompanyBox = pn->findChild<QComboBox*>(u"CbEmpresaEntrada"_s);
    auto* customerEdit = pn->findChild<QLineEdit*>(u"EdClienteSaida"_s);
    auto* supplierEdit = pn->findChild<QLineEdit*>(u"EdFornecedorEntrada"_s);
    const QString cfop = pn->findChild<QComboBox*>(u"CfopTransfere"_s)->currentText().trimmed();
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    const bool purchaseSide = screen_.documentKind() == Kind::Compra || screen_.documentKind() == Kind::EntradaInterno;
    // Unlike the one in open(), this puts the focus on the field at fault and leaves the panel
    // open, so the entry can be corrected and sent again.
    const auto stop = [this](const QString& text, QWidget* field) {
        say(screen_.nickname() + text, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        field->setFocus();
        ui::quietAbort();
    };
    const auto named = [&hub](const QString& table, const QString& name) {
        return !firstValue(hub, u"select fantasia from "_s + table + u" where fantasia="_s + db::quote(name) + u" limit 1"_s).isEmpty();
    };
    // The keys are taken as plain strings up front, so they stay the same through the write and
    // the reload whatever happens to the dataset's current row. recno finds the header, source
    // together with origin finds its lines.
    const QString origin = v.textOf(u"EMPRESA"_s), source = v.textOf(u"NUMERO"_s), recno = v.textOf(u"RECNO"_s);
    const QString customer = customerEdit->text().trimmed(), supplier = supplierEdit->text().trimmed();
    const QString exitCompany = exitCompanyBox->currentText().trimmed(), entryCompany = entryCompanyBox->currentText().trimmed();
    if (customer.isEmpty())
        stop(u" cliente destino não pode ficar em branco."_s, customerEdit);
    if (!named(u"cliente"_s, customer))
        stop(u" cliente destino não encontrado."_s, customerEdit);
    if (purchaseSide) {
        if (supplier.isEmpty())
            stop(u" Fornecedor destino não pode ficar em branco."_s, supplierEdit);
        if (!named(u"fornec"_s, supplier))
            stop(u" Fornecedor destino não encontrado."_s, supplierEdit);
    } else if (exitCompany == origin) {
        // Only the single entry needs this comparison. On the purchase side the exit company is
        // the origin itself, set and locked by open().
        stop(u" a Empresa destino não pode ser igual a Empresa Origem."_s, exitCompanyBox);
    }
    if (exitCompany.isEmpty())
        stop(u" a Empresa destino não pode ficar Branco."_s, exitCompanyBox);
    if (purchaseSide && entryCompany.isEmpty())
        stop(u" a Empresa Entrada não pode ficar Branco."_s, entryCompanyBox);

    // The lines, and every product in each company that the transfer moves.
    const auto readLines = [&](bool lock) {
        // Called twice: plainly for the early product check, and with "for update" inside the
        // write, where the rows must not change until it ends. Ordering by recno keeps the copies
        // in the source's order and takes the locks in the same sequence each time.
        std::vector<TransferLine> out;
        db::Query q(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                          u"select recno,codigo,codigofornecedor,qtde from vendadet where Numero="_s + db::quote(source)
                                              + u" and Empresa="_s + db::quote(origin) + u" order by recno"_s
                                              + (lock ? u" for update"_s : QString()),
                                          true))
            ui::quietAbort();
        // The factory code is trimmed so that one made of blanks counts as empty when the serial
        // numbers are looked up.
        for (q.first(); !q.eof(); q.next())
            out.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString().trimmed(), q.field(3).asFloat()});
        return out;
    };
    // Each product must exist in every company whose stock will move: two on the purchase side,
    // one otherwise.
    const QStringList companies = purchaseSide ? QStringList{exitCompany, entryCompany} : QStringList{exitCompany};
    // Returns the message for the first gap found, or an empty string when there is none. It runs
    // one query for each line and company, so ten lines on the purchase side take up to twenty.
    const auto missingProduct = [&](const std::vector<TransferLine>& lines) -> QString {
        for (const TransferLine& l : lines)
            for (const QString& company : companies)
                if (firstValue(hub, u"select recno from estoque where codigo="_s + db::quote(l.code) + u" and empresa="_s
                                         + db::quote(company) + u" limit 1"_s)
                        .isEmpty())
                    return u"O Produto de Código="_s + l.code + u" não existe para a Empresa "_s + company;
        return {};
    };
    // This early pass lets a missing product be reported before any number is drawn and before the
    // write begins.
    if (const QString missing = missingProduct(readLines(false)); !missing.isEmpty()) {
        say(missing, u"Atenção !!!"_s, ui::clRed);
        screen_.focusLines();
        ui::quietAbort();
    }

    // The numbers first.
    data::TGenericoDb& dm = data::moduleOf(hub);
    // On the single-entry side exitNumber stays empty and the exit company box holds the
    // destination, so the entry's number is drawn for that company. An empty number where one is
    // needed ends the method without writing anything.
    const QString exitNumber = purchaseSide ? dm.GeraNumero(exitCompany, data::kind::InternalExit, u"Venda"_s) : QString();
    const QString entryNumber =
        dm.GeraNumero(purchaseSide ? entryCompany : exitCompany, data::kind::InternalEntry, u"Venda"_s);
    if (entryNumber.isEmpty() || (purchaseSide && exitNumber.isEmpty()))
        return;
    // The number recorded in the source's placa. If a purchase gets exit 501 and entry 502, it is
    // linked to 501; a sale whose entry is 502 is linked to 502.
    const QString link = purchaseSide ? exitNumber : entryNumber;
    const QString destination = purchaseSide ? entryCompany : exitCompany;
    // Taken once, so the notes on the source and on the new documents carry the same time.
    const QString moment = shell::FormatDateTimeText(QDateTime::currentDateTime());
    const QString nickText = screen_.nickname();

    const data::DocumentKind& entryKind = data::documentKind(Kind::EntradaInterno);
    const data::DocumentKind& exitKind = data::documentKind(Kind::SaidaInterno);
    // The kind given to postDocument has to be that of the record the callback returns: the exit
    // on the purchase side, the entry otherwise.
    const data::DocumentKind& made = purchaseSide ? exitKind : entryKind;
    // The validity date comes from the date setting and not from the clock. A text that gives no
    // valid date becomes an empty string here, which the stock step below turns into 0000-00-00.
    const QString workingDate = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)).toString(Qt::ISODate);
    // The lock request names a single venda row, found by recno, and the callback receives it as
    // the front of locked. The callback only fills in records; the write itself is left to
    // postDocument.
    const DocumentWrite done = postDocument(
        hub, made, {{u"venda"_s, {{u"recno"_s, recno}}}},
        [&](const std::vector<data::RowValues>& locked) {
            // The document under its lock: a transfer made meanwhile at
            // another workstation stops this one.
            const data::RowValues& header = locked.front();
            // An empty row means the lock found no document with this recno any more.
            if (header.isEmpty())
                refuseInWrite(nickText + u" o documento ["_s + source + u"] foi excluído em outra estação !!!"_s);
            const QString previous = text(header, u"PLACA"_s).trimmed();
            if (!previous.isEmpty()
                && !firstValue(hub, u"select numero from venda where numero="_s + db::quote(previous) + u" limit 1"_s).isEmpty())
                refuseInWrite(nickText + u", esta Saída Interna já Gerou uma Entrada Interna = "_s + previous + u" !!!"_s);
            // The lines are read again, now locked, because quantities or products may have
            // changed since the first check; that first list is not used here. A refusal at this
            // point is carried out as text and shown once the write is over.
            const std::vector<TransferLine> lines = readLines(true);
            if (const QString missing = missingProduct(lines); !missing.isEmpty())
                refuseInWrite(missing);

            // For document 1200 of company LOJA1 the note starts "Transferido de [LOJA1 1200] em".
            // It replaces the source's own observation, which is not copied.
            const QString note = u"Transferido de ["_s + origin + u' ' + source + u"] em "_s + moment;
            const auto newDocument = [&](const data::DocumentKind& kind, const QString& number, const QString& company,
                                         const QString& party, bool withNf) {
                data::DocumentRecord d;
                d.kind = kind.code.toString();
                d.numero = number;
                d.empresa = company;
                // The date, seller, placa and total come from the locked header; number, kind,
                // company, party, operator, CFOP and note are set anew. The nf goes along only
                // with the single entry, not with the pair made from a purchase.
                QStringList copied{u"data"_s, u"vendedor"_s, u"placa"_s, u"total"_s};
                if (withNf)
                    copied << u"nf"_s;
                d.header = copyOfRow(header, copied,
                                     {{u"numero"_s, number}, {u"tipo"_s, kind.tipo.toString()}, {u"empresa"_s, company},
                                      {u"cliente"_s, party}, {u"operador"_s, nickText}, {u"natureza"_s, cfop},
                                      {u"observacao"_s, note}});
                return d;
            };
            // Without a purchase side this stays an empty record, which is neither filled nor
            // returned.
            data::DocumentRecord exit = purchaseSide ? newDocument(exitKind, exitNumber, exitCompany, customer, false)
                                                     : data::DocumentRecord();
            // A single entry goes to the company in the exit box with the customer as its party; a
            // paired one goes to the entry company with the supplier.
            data::DocumentRecord entry = purchaseSide ? newDocument(entryKind, entryNumber, entryCompany, supplier, false)
                                                      : newDocument(entryKind, entryNumber, exitCompany, customer, true);
            const QString sent = u"Transferido Para ["_s + destination + u' ' + link + u"] em "_s + moment;
            const QString observation = text(header, u"OBSERVACAO"_s);
            data::DocumentRecord& r = purchaseSide ? exit : entry;
            // The source's link and note travel with the record that is returned, so they are
            // written in the same transaction as the new documents. An existing observation is
            // kept, with the new note on a line below it.
            r.changes.push_back({.table = u"venda"_s,
                                 .key = {{u"recno"_s, recno}},
                                 .set = {{u"placa"_s, link},
                                         {u"observacao"_s, observation.isEmpty() ? sent : observation + u"\r\n"_s + sent}}});

            // A product's stock moves by its document's kind; its row's
            // validity date, and at the entry its costs, go with it.
            const auto move = [&](data::DocumentRecord& d, const QString& code, const QString& company, double qtde,
                                  const data::RowValues& costs) {
                // Each line adds a stock movement of its own, while custos keeps one row for each
                // product and company. Two lines of the same product with 2 and 3 units give two
                // movements but one row, that of the second line.
                d.estoque.append(QJsonObject{{u"codigo"_s, code}, {u"empresa"_s, company}, {u"qtde"_s, qtde}});
                // An empty costs map, as passed for the exit and for the single entry, leaves just
                // the validity date to be set on the product's row.
                data::RowValues set = costs;
                set.insert(u"codigo"_s, code);
                set.insert(u"empresa"_s, company);
                set.insert(u"validade"_s, workingDate.isEmpty() ? u"0000-00-00"_s : workingDate);
                for (data::RowValues& c : d.custos)
                    if (c.value(u"codigo"_s) == set.value(u"codigo"_s) && c.value(u"empresa"_s) == set.value(u"empresa"_s)) {
                        // Replacing the earlier row loses no average, because the figure passed
                        // for a repeated product already builds on the one before.
                        c = set;
                        return;
                    }
                d.custos.push_back(set);
            };
            // Fetches the whole row inside the write, since readLines() brings only four of its
            // columns. It gives an empty row when the recno finds nothing.
            const auto lineRow = [&](const TransferLine& l) {
                const std::vector<data::RowValues> rows = rowsInWrite(hub, u"select * from vendadet where recno="_s + db::quote(l.recno));
                return rows.empty() ? data::RowValues() : rows.front();
            };
            // The products whose serial numbers are already queued. The serievn query goes by
            // document and product and not by line, so a second line of the same product would
            // otherwise bring the same numbers again.
            QSet<QString> serialsCopied;
            std::map<QString, double> averages;  // the entry's average cost as each line leaves it
            for (const TransferLine& l : lines) {
                // The truncated quantity is used for the stock movement alone; the copied line
                // takes its qtde from the source row.
                const double qtde = shell::TruncateToDecimals(l.qtde);
                const data::RowValues row = lineRow(l);
                if (!purchaseSide) {
                    entry.lines.push_back(copyLine(row, entryNumber, exitCompany, entryKind.tipo.toString(), true));
                    // The serial numbers that left with the document, once per
                    // product, enter the company bought and in stock.
                    std::vector<data::RowValues> serials;
                    if (!serialsCopied.contains(l.code)) {
                        serialsCopied.insert(l.code);
                        // Values read in the write are asked for by upper-case column names, while
                        // the rows to be inserted use lower-case ones.
                        for (const data::RowValues& sv : rowsInWrite(hub, u"select codigobarra,codigo from serievn where empresa="_s
                                                                             + db::quote(origin) + u" and numero="_s + db::quote(source)
                                                                             + u" and codigo="_s + db::quote(l.code) + u" order by recno"_s))
                            serials.push_back({{u"empresa"_s, exitCompany},
                                               {u"codigobarra"_s, sv.value(u"CODIGOBARRA"_s)},
                                               {u"codigo"_s, sv.value(u"CODIGO"_s)},
                                               {u"numero"_s, entryNumber}});
                    }
                    // The same rows go to both tables. The check keeps a product without serial
                    // numbers, or a repeated line, from queueing inserts with no rows.
                    if (!serials.empty()) {
                        entry.inserts.push_back({u"seriecp"_s, serials, {}});
                        entry.inserts.push_back({u"serie"_s, serials, {}});
                    }
                    // The line's supplier code may itself be the bar code of a unit the origin
                    // company bought. If seriecp has it there, that unit also enters the
                    // destination, under this line's product code and the new entry's number.
                    if (!l.factoryCode.isEmpty()) {
                        const std::vector<data::RowValues> bought =
                            rowsInWrite(hub, u"select codigobarra from seriecp where empresa="_s + db::quote(origin) + u" and codigobarra="_s
                                                 + db::quote(l.factoryCode) + u" limit 1"_s);
                        if (!bought.empty()) {
                            const data::RowValues serial{{u"empresa"_s, exitCompany},
                                                         {u"codigobarra"_s, bought.front().value(u"CODIGOBARRA"_s)},
                                                         {u"codigo"_s, l.code},
                                                         {u"numero"_s, entryNumber}};
                            entry.inserts.push_back({u"serie"_s, {serial}, {}});
                            entry.inserts.push_back({u"seriecp"_s, {serial}, {}});
                        }
                    }
                    move(entry, l.code, exitCompany, qtde, {});
                    continue;
                }
                // On the purchase side each source line is copied twice, once leaving and once
                // entering, both times without icms and sittrib.
                exit.lines.push_back(copyLine(row, exitNumber, exitCompany, exitKind.tipo.toString(), false));
                move(exit, l.code, exitCompany, qtde, {});
                entry.lines.push_back(copyLine(row, entryNumber, entryCompany, entryKind.tipo.toString(), false));
                // The entry takes the exit company's cost; its average cost
                // the mean of that and its own.
                const std::vector<data::RowValues> from = rowsInWrite(
                    hub, u"select coalesce(precocusto,0) as custo from estoque where codigo="_s + db::quote(l.code) + u" and empresa="_s
                             + db::quote(exitCompany) + u" limit 1"_s);
                // A null cost reads as 0 through coalesce, and so does a product row that is not
                // found.
                const double cost = from.empty() ? 0.0 : number(from.front(), u"CUSTO"_s);
                auto average = averages.find(l.code);
                // The stored average is read only at the product's first line. Nothing has been
                // written yet when the next line comes, so a second read would give the old value
                // and drop the step already taken.
                if (average == averages.end()) {
                    const std::vector<data::RowValues> to = rowsInWrite(
                        hub, u"select coalesce(customedio,0) as medio from estoque where codigo="_s + db::quote(l.code)
                                 + u" and empresa="_s + db::quote(entryCompany) + u" limit 1"_s);
                    average = averages.emplace(l.code, to.empty() ? 0.0 : number(to.front(), u"MEDIO"_s)).first;
                }
                // With a cost of 10 and a stored average of 14, the first line gives (10 + 14) / 2
                // = 12 and a second line of the same product (10 + 12) / 2 = 11. The last value is
                // the one left in custos. Quantities carry no weight in this mean.
                average->second = (cost + average->second) / 2;
                move(entry, l.code, entryCompany, qtde, {{u"customedio"_s, average->second}, {u"precocusto"_s, cost}});
            }
            // The entry is attached to the exit, so that one returned record carries both. It is
            // moved and must not be used afterwards, hence its place after the loop that fills it.
            if (purchaseSide)
                exit.linked.push_back(std::move(entry));
            return purchaseSide ? exit : entry;
        },
        u"Transferencia"_s, source + u" -> "_s + link);
    // A refusal is a rule that turned the transfer down, a failure an error in the write. The
    // refusal's box opens here, after postDocument has returned, so no locks wait for the user to
    // answer it.
    if (!done.refusal.isEmpty()) {
        say(done.refusal, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        screen_.focusList();
        ui::quietAbort();
    }
    // Nothing below tests for failure again: this call has to leave the method, or the success
    // message would follow.
    if (!done.failure.isEmpty())
        refuseFailedPost(hub, u"a transferência"_s, done.failure);
    // The panel is hidden only after a successful write. Reloading by recno keeps the source
    // document current and brings in its new placa and observation.
    pn->hide();
    screen_.reloadDocument(recno);
    say(purchaseSide ? u"Transferência Efetivada com Sucesso Saída Interna Gerada com Número ("_s + link + u")"_s
                     : u"Transferência Efetivada com Sucesso Entrada Interna Gerada com Número ("_s + link + u")"_s,
        u"Sucesso !!!"_s, ui::clGreen);
    screen_.leaveConversion();
}

} // namespace stock::internal
