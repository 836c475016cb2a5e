// The ledger screen's print panel: the listings of what its list shows
// (synthetic, with history, analytic, issued slips, the collection route
// sheet), the copy of a cheque and the documents of the list's rows.
#include "finance/ledger/cprcontas.h"
#include "finance/account/accountrules.h"
#include "finance/ledger/ledgerlist.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "printing/api/registerforms.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

namespace {

// The items of the print panel by the ledger mode.
QStringList printItems(const QString& mode)
{
    // The captions double as keys: EscolheImpressao looks up the last choice by them and
    // imprimirClick picks the listing by comparing them, so a caption changed here must change
    // there too. The order within each returned list does not matter, as the widget sorts its
    // items. Modes not named below get the three plain listings.
    const QString analitica = u"Listagem Analítica"_s, sintetica = u"Listagem Sintética"_s,
                  historico = u"Listagem Sintética com Histórico"_s, boletos = u"Listagem de Boletos Emitidos"_s,
                  copia = u"Cópia de Cheque"_s, nfs = u"Nota Fiscal Serviços"_s, nfsp = u"Nota Fiscal Serviço sem Produto"_s;
    if (mode == ledger::Payable)
        return {copia, analitica, sintetica, historico};
    if (mode == ledger::Receivable)
        return {u"Fatura"_s, u"Fatura Completa"_s, analitica, boletos, sintetica, historico, nfs, nfsp, u"Romaneio de Cobrança"_s};
    if (mode == ledger::Paid)
        return {copia, analitica, boletos, sintetica, historico};
    if (mode == ledger::Received)
        return {analitica, boletos, sintetica, historico, nfs, nfsp};
    return {analitica, sintetica, historico};
}

// The party's phone: the commercial one, else the home one.
QString partyPhone(db::Connection& rede, const QString& table, const QString& key, const QString& name)
{
    // table and key go into the statement as they are, so they must be fixed names from the
    // caller; only the party's name is quoted. A failed query and an unknown name both give an
    // empty phone.
    db::Query q(&rede);
    if (!q.open(u"select FoneComercial,FoneResidencial from "_s + table + u" where "_s + key + u'=' + db::quote(name) + u" limit 1"_s)
        || q.isEmpty())
        return {};
    const QString commercial = q.textOf(u"FoneComercial"_s);
    return commercial.trimmed().isEmpty() ? q.textOf(u"FoneResidencial"_s) : commercial;
}

// One column of a tabular listing, as placeColumns takes it. A column either names a field, or
// leaves the field empty and gives a formula that makes the text from the row.
struct ListColumn {
    QString caption;
    int width;       // pixels
    QString field;
    report::Align align = report::Align::Left;
    // Asks for two decimals. Formula columns leave it false, since they return finished text.
    bool number = false;
    // 0 when the column asks for no size of its own.
    double fontSize = 0;
    report::Formula formula = {};
};

// Fills captions and data slots side by side, slot i for column i. Columns beyond the size of
// form.Db are dropped, and Lb is indexed by the same i, so it must have at least as many slots as
// Db. The longest set passed here has 12 columns.
void placeColumns(printing::TGenerico01& form, const std::vector<ListColumn>& columns)
{
    for (size_t i = 0; i < columns.size() && i < form.Db.size(); ++i) {
        const ListColumn& c = columns[i];
        form.Lb[i] = {c.caption, 0, c.width * report::kPixel};
        form.Db[i].field = form.Db[i].hint = c.field;
        form.Db[i].formula = c.formula;
        form.Db[i].align = c.align;
        form.Db[i].fontSize = c.fontSize;
        // The number format travels in helpKeyword.
        if (c.number)
            form.Db[i].helpKeyword = u"#,##0.00"_s;
    }
}

} // namespace

// Builds the panel with an empty list; EscolheImpressao fills it at each opening, because the
// items depend on the mode. That method and imprimirClick find the list by its object name within
// imprimir_, so the name must not be changed here alone.
QFrame* TCprContas::buildPrintPanel()
{
    QFrame* p = ui::panel(this, u"PnImprimir"_s);
    auto* list = new QListWidget(p);
    list->setObjectName(u"CbTipoListagem"_s);
    // Items added later are sorted in as well, so row 0 is the first caption in sort order and not
    // the first one printItems returns.
    list->setSortingEnabled(true);
    QPushButton* siga = ui::button(p, u"imprimir"_s, u"Siga"_s);
    siga->setToolTip(u"Enter = Executar "_s);
    QPushButton* impressora = ui::button(p, u"DefineImpressoraListagem"_s, u"Impressora"_s);
    impressora->setToolTip(u"Escolher Impressora"_s);
    QPushButton* esc = ui::button(p, u"SaidaImprimir"_s, u"Esc"_s);
    esc->setToolTip(u"Saída"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { imprimirClick(); }); });
    connect(impressora, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { DefineImpressoraClick(); }); });
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaImprimirClick(); }); });
    // Activating an item, by Enter for instance, takes the same path as the Siga button.
    connect(list, &QListWidget::itemActivated, this, [this] { ui::runGuarded([this] { imprimirClick(); }); });
    using namespace ui::layout;
    Column{ui::label(p, u"LbPreview"_s, u"Preview"_s), list, Row{siga, impressora, esc}}.attachTo(p);
    return p;
}

// Opens the print panel for the current mode and keeps the output mode, which is used only later,
// when the listing is built and shown. Does nothing while no mode is set.
void TCprContas::EscolheImpressao(const QString& outputMode)
{
    if (!mode_)
        return;
    modoSaida_ = outputMode;
    saveRow();
    auto* list = imprimir_->findChild<QListWidget*>(u"CbTipoListagem"_s);
    // Copied before clear(), which deletes the items.
    const QString chosen = list->currentItem() ? list->currentItem()->text() : QString();
    list->clear();
    list->addItems(printItems(mode_->code.toString()));
    const QList<QListWidgetItem*> again = list->findItems(chosen, Qt::MatchExactly);
    // The previous choice stays selected if the new mode offers it too; otherwise the first item
    // is taken, so Siga has something to run.
    list->setCurrentItem(again.isEmpty() || chosen.isEmpty() ? list->item(0) : again.first());
    showPanel(imprimir_, list);
}

// Acts only when the print panel is the one open, so the call from imprimirClick leaves any other
// panel alone.
void TCprContas::SaidaImprimirClick()
{
    if (openPanel_ == imprimir_)
        SaidaObjetos();
}

// The report is moved into lastListing_, so the member and not the parameter has to be passed on.
// It keeps the report alive after this call, until the next listing replaces it. An empty mode
// falls back to "V", the preview.
void TCprContas::showListing(std::shared_ptr<report::BandedReport> report, const QString& mode)
{
    lastListing_ = std::move(report);
    printing::ControleRetornoFoco = grid_;
    printing::PreVisualizaNovo(this, lastListing_, mode.isEmpty() ? u"V"_s : mode, {}, {}, nullptr, &hub_);
}

// Runs the chosen item. The choice is read first; then the row is saved, the panel closed and a
// visible filter panel run, and only then is an empty choice turned away, so those steps happen
// even when nothing prints. The filter has to come before the listing, because MontaImpressao
// reads the statement held in dm_->RecPag.
void TCprContas::imprimirClick()
{
    auto* list = imprimir_->findChild<QListWidget*>(u"CbTipoListagem"_s);
    const QString item = list->currentItem() ? list->currentItem()->text() : QString();
    saveRow();
    SaidaImprimirClick();
    if (filtro_ && filtro_->isVisible())
        FiltroSigaClick(true);
    if (item.isEmpty() || !mode_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives the cursor back on every way out, exceptions included. Override cursors
    // stack, so a missed restore would leave the wait cursor showing.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (item == u"Listagem Sintética"_s)
        MontaImpressao(u"CprSintetico"_s);
    else if (item == u"Listagem Sintética com Histórico"_s)
        MontaImpressao(u"CprHistorico"_s);
    else if (item == u"Listagem de Boletos Emitidos"_s)
        MontaImpressao(u"Boletos Emitidos"_s);
    else if (item == u"Romaneio de Cobrança"_s)
        MontaImpressao(u"Romaneio de Cobrança"_s);
    else if (item == u"Listagem Analítica"_s)
        MontaImpressao(u"CprAnalitico"_s);
    else if (item == u"Cópia de Cheque"_s) {
        // The entries this cheque paid carry "Ref." and its document.
        const LedgerEntry current = currentRow();
        // For a current row with document 123, the rows wanted are those whose NumeroDocumento is
        // exactly "Ref.123".
        const QString reference = u"Ref."_s + current.documento;
        // A result of 0 means that no entry refers to this cheque; the current row, found by its
        // recno, is then copied alone.
        if (fillCopyRows([&reference](const db::Query& q) { return q.textOf(u"NumeroDocumento"_s) == reference; }) == 0)
            fillCopyRows([&current](const db::Query& q) { return q.textOf(u"recno"_s) == current.recno; });
        db::Query rows(&hub_.Tmp);
        rows.open(u"select * from recpagtp order by recno"_s);
        const QString currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda) + u' ';
        // A single copied row heads the copy with its own data and expected amount. With two or
        // more, no one of them stands for the whole cheque.
        if (rows.recordCount() < 2)
            MontaCopiaCheque(rows.textOf(u"NUMERODOCUMENTO"_s), currency + shell::FormatNumberText(rows.numberOf(u"VALORPREVISTO"_s), 2),
                             rows.textOf(u"CLIENTE"_s), rows.textOf(u"clienteconta"_s));
        else  // headed by the cheque row itself
            MontaCopiaCheque(current.numeroDocumento, currency + shell::FormatNumberText(current.amount(), 2), current.cliente,
                             current.clienteConta);
    } else {
        // The bills and service invoices of the list print from their own
        // screens, over this one, in preview.
        const std::pair<const char16_t*, QLatin1String> printed[] = {
            {u"Fatura Completa", finance::screens::FaturaCompleta},
            {u"Fatura", finance::screens::MontaDuplicata},
            {u"Nota Fiscal Serviços", finance::screens::NotaFiscalServicoPrint},
            {u"Nota Fiscal Serviço sem Produto", finance::screens::NotaFiscalServicoProduto}};
        // Whole captions are compared, so "Fatura" does not catch "Fatura Completa", and at most
        // one screen opens.
        for (const auto& [caption, key] : printed)
            if (item == QString::fromUtf16(caption)) {
                saveRow();
                shell::Screens::open(hub_, key, {mode_ ? mode_->code.toString() : QString(), u"V"_s}, this);
            }
    }
    grid_->setFocus();
}

// Builds the listing that kind names and passes it to showListing. mode_ must be set, which
// imprimirClick checks. The synthetic listing and the route sheet first copy their rows into the
// work table recpagtp, where looked-up phones and addresses can be added, and return from their
// own branch. The others print the list's query directly: the analytic one through a banded form
// of its own, the slips and the history listing through the last line.
void TCprContas::MontaImpressao(const QString& kind)
{
    const QString code = mode_->code.toString();
    const QString titleWord = mode_->nomeTipo.toString();
    // Title of the party column. It stays empty for a mode outside these pairs, such as lost
    // funds, and that also switches off the phone lookup below.
    const QString party = code == ledger::Payable || code == ledger::Paid           ? u"Fornecedor"_s
                          : code == ledger::Receivable || code == ledger::Received ? u"Cliente"_s
                          : code == ledger::CommissionOwed || code == ledger::CommissionPaid ? u"Vendedor"_s
                                                                                             : QString();
    const QString currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    const QString valor = u"Valor "_s + currency;
    // Lost funds are not counted as paid, so their history listing shows the expected amount.
    const bool paidMode = code == ledger::Paid || code == ledger::Received || code == ledger::CommissionPaid;
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);

    printing::TGenerico01 form(hub_);
    form.TituloSecundario = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    form.TituloTerciario = TituloFiltro;
    form.Imagem = logo.isEmpty() ? QImage() : QImage(logo);
    const report::Align C = report::Align::Center, R = report::Align::Right;
    // Read once and captured by value in the formulas below. Those are stored in the report's
    // columns, so they must not refer to locals of this function.
    const double multa = dm_->multa(), juros = dm_->juros();
    const QDate today = dm_->today();
    // Positive when overdue: due on 1 March with today 11 March gives 10. A date still ahead gives
    // a negative number, an invalid one 0.
    auto daysLate = [today](const db::Query& q) {
        const QDate due = q.fieldByName(u"DataVencimento"_s).asDate();
        return due.isValid() ? int(due.daysTo(today)) : 0;
    };
    // What the customer account charges for the row.
    const auto correctedOf = [=](const db::Query& q) {
        // Needs ValorPrevisto, Historico and DataVencimento in the row it is given. It runs on
        // rows of the work table, so HISTORICO has to be copied there although no column of those
        // listings shows it.
        return correctedDebt(ledgerDebt(q.numberOf(u"ValorPrevisto"_s), q.textOf(u"Historico"_s),
                                        q.fieldByName(u"DataVencimento"_s).asDate()),
                             today, {multa, juros, 0});
    };
    const report::Formula corrigido = [=](const db::Query& q) { return shell::FormatNumberText(correctedOf(q), 2); };

    // The whole list, read again by its own statement.
    db::Query list(&hub_.ZivaraRede);
    // A query object of its own, so walking it to the end does not move the position of the
    // screen's dataset.
    list.open(dm_->RecPag.sql);

    if (kind == u"CprSintetico"_s || kind == u"Romaneio de Cobrança"_s) {
        const bool route = kind != u"CprSintetico"_s;
        // Only the marked rows, or every row when none is marked.
        QSet<QString> marked;
        {
            db::Query m(&hub_.Tmp);
            // If the marks cannot be read the set stays empty, and the whole list prints as if
            // nothing were marked.
            if (m.open(u"select marca from marca"_s))
                for (m.first(); !m.eof(); m.next())
                    marked.insert(m.field(0).asString());
        }
        // Emptied before filling: the cheque copy reads this table too, and rows left from an
        // earlier print would show up in this one.
        hub_.sql().ClearWorkTable(u"recpagtp"_s, u"Tmp"_s);
        db::Query tmp(&hub_.Tmp);
        // Where partyPhone looks: vendedor is searched by Nome, fornec and cliente by Fantasia.
        const QString table = code == ledger::Payable || code == ledger::Paid ? u"fornec"_s
                              : code == ledger::CommissionOwed || code == ledger::CommissionPaid ? u"vendedor"_s
                                                                                                 : u"cliente"_s;
        const QString key = table == u"vendedor"_s ? u"Nome"_s : u"Fantasia"_s;
        for (list.first(); !list.eof(); list.next()) {
            if (!marked.isEmpty() && !marked.contains(list.textOf(u"recno"_s)))
                continue;
            db::RowValues v;
            // Each name is read from the list and written under the same name in recpagtp, so both
            // sides must have it.
            for (const char16_t* f : {u"EMPRESA", u"CLIENTE", u"DOCUMENTO", u"DATADOCUMENTO", u"DATAVENCIMENTO", u"VALORPREVISTO",
                                      u"DATAPAGAMENTO", u"VALORREAL", u"CONCILIADO", u"NUMERODOCUMENTO", u"FORMAPAGAMENTO", u"NF",
                                      u"HISTORICO"}) {
                const QString name = QString::fromUtf16(f);
                const db::Field value = list.fieldByName(name);
                // A null field is left out of the insert, so its column takes the work table's
                // default.
                if (value.isNull())
                    continue;
                // The prefix of the name picks the conversion: DATA fields become ISO dates, or
                // null when invalid, VALOR fields become numbers and the rest text. A field added
                // to the names above is converted by the same rule.
                if (name.startsWith(u"DATA"_s))
                    v[name] = value.asDate().isValid() ? QJsonValue(value.asDate().toString(Qt::ISODate)) : QJsonValue();
                else if (name.startsWith(u"VALOR"_s))
                    v[name] = value.asFloat();
                else
                    v[name] = value.asString();
            }
            const QString cliente = list.textOf(u"Cliente"_s);
            if (route) {
                // One lookup for each printed row, by trade name and in cliente whatever the mode.
                // Without a match the row still goes in, with phone, address and CPF unset.
                db::Query c(&hub_.ZivaraRede);
                if (c.open(u"select FoneComercial,FoneResidencial,Endereco,Bairro,CPF from cliente where Fantasia="_s + db::quote(cliente)
                           + u" limit 1"_s)
                    && !c.isEmpty()) {
                    const QString commercial = c.textOf(u"FoneComercial"_s);
                    v[u"TELEFONE"_s] = commercial.trimmed().isEmpty() ? c.textOf(u"FoneResidencial"_s) : commercial;
                    v[u"ENDERECO"_s] = c.textOf(u"Endereco"_s) + u' ' + c.textOf(u"Bairro"_s);
                    // CUSTOPRINCIPAL is borrowed to carry the CPF, and the route sheet's CPF
                    // column reads it from there. It is not among the fields copied above, so
                    // nothing is overwritten.
                    v[u"CUSTOPRINCIPAL"_s] = c.textOf(u"CPF"_s);
                }
            } else if (!party.isEmpty()) {
                v[u"TELEFONE"_s] = partyPhone(hub_.ZivaraRede, table, key, cliente);
            }
            tmp.exec(db::insertSql(u"recpagtp"_s, v));
        }
        db::Query rows(&hub_.Tmp);
        // recno is not among the copied fields, so this orders by the work table's own number and
        // not by the entry's.
        rows.open(u"select * from recpagtp order by recno"_s);
        std::vector<ListColumn> cols;
        if (route) {
            form.TituloPrincipal = u"Romaneio de Cobrança"_s;
            // Rows not yet due show a negative number.
            const report::Formula atraso = [=](const db::Query& q) { return QString::number(daysLate(q)); };
            // The widths add up to 698 pixels. Atraso and Corrigido name no field, as their text
            // comes from formulas.
            cols = {{u"Cliente"_s, 110, u"Cliente"_s, {}, false, 7},
                    {u"CPF"_s, 66, u"CustoPrincipal"_s, {}, false, 7},
                    {u"Documento"_s, 86, u"Documento"_s, {}, false, 7},
                    {u"NF"_s, 40, u"nf"_s, {}, false, 7},
                    {u"Vencim."_s, 44, u"DataVencimento"_s, {}, false, 7},
                    {u"Atraso"_s, 32, {}, R, false, 7, atraso},
                    {valor, 50, u"ValorPrevisto"_s, R, true, 7},
                    {u"Corrigido"_s, 46, {}, R, false, 7, corrigido},
                    {u"Endereço / Bairro"_s, 150, u"Endereco"_s, {}, false, 7},
                    {u"Telefone"_s, 74, u"Telefone"_s, {}, false, 7}};
        } else {
            form.TituloPrincipal = u"Listagem Sintética de "_s + titleWord;
            // These nine columns take 578 pixels in every mode. The extra ones below bring the
            // width to 718 for payables, 698 for receivables and 717 otherwise, which is worth
            // keeping in mind when widening one.
            cols = {{u"Emp"_s, 30, u"Empresa"_s},
                    {party, 100, u"Cliente"_s},
                    {u"Telefone"_s, 70, u"Telefone"_s},
                    {u"Chq/Ban/Agc"_s, 100, u"NumeroDocumento"_s, {}, false, 7},
                    {u"Documento"_s, 100, u"Documento"_s, {}, false, 7},
                    {u"NF"_s, 34, u"nf"_s},
                    {u"Emissão"_s, 46, u"DataDocumento"_s, C},
                    {u"Vencim."_s, 48, u"DataVencimento"_s, C},
                    {valor, 50, u"ValorPrevisto"_s, R, true}};
            // Summed over the work table, so the totals cover just the rows that print: the marked
            // ones when there are marks.
            double expected = 0, real = 0, corrected = 0;
            for (rows.first(); !rows.eof(); rows.next()) {
                expected += rows.numberOf(u"ValorPrevisto"_s);
                real += rows.numberOf(u"ValorReal"_s);
                corrected += correctedOf(rows);
            }
            // Receivables add what the debt comes to today. Modes other than these two,
            // commissions owed and lost funds included, fall into the last branch and show payment
            // date, real amount and reconciliation.
            if (code == ledger::Payable) {
                cols.push_back({u"Forma Pag"_s, 140, u"FormaPagamento"_s});
            } else if (code == ledger::Receivable) {
                cols.push_back({u"Forma Pag"_s, 70, u"FormaPagamento"_s});
                cols.push_back({u"Corrigido"_s, 50, {}, R, false, 0, corrigido});
            } else {
                cols.push_back({u"Pagam."_s, 42, u"DataPagamento"_s, C});
                cols.push_back({valor, 50, u"ValorReal"_s, R, true});
                cols.push_back({u"Conciliad"_s, 47, u"Conciliado"_s, C});
            }
            // The second slot carries the corrected sum for receivables and the real sum for the
            // other modes. The route sheet sets no totals.
            form.SomaLabel = {u"Total Previsto: "_s + shell::FormatNumberText(expected, 2),
                              code == ledger::Receivable ? u"Corrigido: "_s + shell::FormatNumberText(corrected, 2)
                                                         : u"Total Real: "_s + shell::FormatNumberText(real, 2),
                              QString(), QString()};
        }
        placeColumns(form, cols);
        showListing(form.PrGenerico(rows), modoSaida_);
        return;
    }

    // The listings over the list itself, every row.
    double expected = 0, real = 0;
    // These totals run over the whole list and take no account of marks, unlike those of the
    // synthetic listing.
    for (list.first(); !list.eof(); list.next()) {
        expected += list.numberOf(u"ValorPrevisto"_s);
        real += list.numberOf(u"ValorReal"_s);
    }
    if (kind == u"Boletos Emitidos"_s) {
        form.TituloPrincipal = u"Boletos Emitidos"_s;
        // The widths add up to 700 pixels.
        placeColumns(form, {{u"Emp"_s, 30, u"Empresa"_s},
                            {party, 150, u"Cliente"_s},
                            {u"Chq/Ban/Agc"_s, 60, u"NumeroDocumento"_s},
                            {u"Documento"_s, 106, u"Documento"_s},
                            {u"Emissão"_s, 54, u"DataDocumento"_s, C},
                            {u"Vencimento"_s, 58, u"DataVencimento"_s},
                            {valor, 52, u"ValorPrevisto"_s, R, true},
                            {u"Histórico"_s, 150, u"Historico"_s},
                            {u"NF"_s, 40, u"nf"_s}});
        form.SomaLabel = {u"Total Previsto: "_s + shell::FormatNumberText(expected, 2), QString(), QString(), QString()};
    } else if (kind == u"CprHistorico"_s) {
        form.TituloPrincipal = u"Listagem Sintética de "_s + titleWord + u" com Histórico"_s;
        // In a paid mode the party column shrinks from 190 to 90 to make room for the payment date
        // and the real amount: 646 pixels in all there, 694 otherwise.
        std::vector<ListColumn> cols = {{u"Empresa"_s, 50, u"Empresa"_s},
                                        {party, paidMode ? 90 : 190, u"Cliente"_s},
                                        {u"Chq/Ban/Agc"_s, 130, u"NumeroDocumento"_s, {}, false, 7},
                                        {u"Documento"_s, 104, u"Documento"_s, {}, false, 7},
                                        {u"NF"_s, 40, u"nf"_s},
                                        {u"Emissão"_s, 60, u"DataDocumento"_s, C},
                                        {u"Vencimento"_s, 60, u"DataVencimento"_s, C}};
        if (paidMode) {
            cols.push_back({u"Pagamento"_s, 60, u"DataPagamento"_s, C});
            cols.push_back({valor, 52, u"ValorReal"_s, R, true});
        } else {
            cols.push_back({valor, 60, u"ValorPrevisto"_s, R, true});
        }
        placeColumns(form, cols);
        // The history gets no column; its field is handed over by name instead.
        form.MbDetalhada = u"Historico"_s;
        form.SomaLabel = {u"Total Previsto..:   "_s + shell::FormatNumberText(expected, 2),
                          paidMode ? u"Total Real..:   "_s + shell::FormatNumberText(real, 2) : QString(), QString(), QString()};
    } else if (kind == u"CprAnalitico"_s) {
        // Three lines per entry, each caption before its value (places in points).
        printing::TImpGenerico03 bands(hub_);
        bands.TituloPrincipal = u"Listagem Analítica de "_s + titleWord;
        // bands is a separate form object, so the titles and the logo already set on form have to
        // be carried over.
        bands.TituloSecundario = form.TituloSecundario;
        bands.TituloTerciario = TituloFiltro;
        bands.Imagem = form.Imagem;
        // 58 pixels at 96 to the inch are 43.5 points. The lines below start at 2, 16 and 30, so
        // the third has 13.5 points left; a fourth would need a taller band.
        bands.BandaDados = 58 * 72.0 / 96.0;
        // One caption and its value, sharing a top. They have separate left edges so that the
        // value can start clear of the caption.
        struct Pair {
            QString caption;
            double top, captionLeft;
            const char16_t* field;
            double left, width;
            report::Format format = report::Format::Text;
        };
        const report::Format N = report::Format::Number;
        // Places are set by hand: "Documento:" stands at 0, its value runs from 55 to 145, and
        // "Emissão:" follows at 150, so a wider value would run into its neighbour. Where the
        // caption is empty the value stands alone.
        const Pair pairs[] = {
            {{}, 2, 0, u"Empresa", 0, 50},
            {party, 2, 55, u"Cliente", 110, 200},
            {u"Centro Resultado:"_s, 2, 320, u"CustoPrincipal", 400, 150},
            {u"Plano de Contas:"_s, 2, 560, u"CustoSecundario", 635, 150},
            {u"Documento:"_s, 16, 0, u"Documento", 55, 90},
            {u"Emissão:"_s, 16, 150, u"DataDocumento", 195, 50},
            {u"Tipo:"_s, 16, 255, u"TipoLancamento", 280, 90},
            {u"C.Corrente:"_s, 16, 380, u"ClienteConta", 435, 110},
            {u"Conciliado"_s, 16, 555, u"Conciliado", 605, 40},
            {u"Forma Pag:"_s, 30, 0, u"FormaPagamento", 55, 110},
            {u"Cheque/Cartão:"_s, 30, 175, u"NumeroDocumento", 250, 110},
            {u"Vc:"_s, 30, 370, u"DataVencimento", 390, 50},
            {{}, 30, 445, u"ValorPrevisto", 445, 60, N},
            {u"Pagam:"_s, 30, 515, u"DataPagamento", 550, 50},
            {{}, 30, 605, u"ValorReal", 605, 60, N},
        };
        // Caption and value share an index, so Lb and Db must each have room for the 15 pairs.
        for (size_t i = 0; i < std::size(pairs); ++i) {
            bands.Lb[i] = {pairs[i].caption, pairs[i].top, pairs[i].captionLeft};
            bands.Db[i] = {QString::fromUtf16(pairs[i].field), pairs[i].top, pairs[i].left, pairs[i].width, pairs[i].format};
        }
        bands.QrSumarioVisivel = true;
        // The two amount captions stand left of their totals, at 380 before 440 and at 540 before
        // 600.
        bands.QrTotal = {printing::BandLabel{u"Total:"_s, 4, 0}, printing::BandLabel{u"Previsto "_s + currency, 4, 380},
                         printing::BandLabel{u"Real "_s + currency, 4, 540}};
        // The sums are asked for by field name, so expected and real from the loop above are not
        // used in this branch. Each box is 5 points wider on both sides than the value box in the
        // rows: 440 to 510 against 445 to 505 for ValorPrevisto.
        bands.QrExpressao = {printing::BandTotal{u"ValorPrevisto"_s, 4, 440, 70}, printing::BandTotal{u"ValorReal"_s, 4, 600, 70}};
        // The analytic listing always previews.
        showListing(bands.PrImpGenerico(list), u"V"_s);
        return;
    }
    // Shared end of the slips and the history listing, whose columns and totals were set on form
    // above.
    showListing(form.PrGenerico(list), modoSaida_);
}

} // namespace finance::internal
