/*
 * Turns receivables of the ledger list into received rows, at a value reduced for the days still
 * left until they fall due. CustodiaClick checks the marked rows, or the whole list when none is
 * marked, and copies them into the work table arqdistr. SigaCustodiaClick puts the custody date
 * and each net value there, PreviewCustodiaClick prints the table, and ExecutaDistribuicaoClick
 * passes its rows to writeCustody, which updates recpag. These steps share arqdistr, so the
 * simulation has to come before preview and posting; the enabled state of the two buttons keeps
 * that order.
 */
#include "finance/ledger/custody.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "data/posting.h"
#include "finance/ledger/cprcontas.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

namespace {

// Two decimals for the grid, the totals and the preview. SigaCustodiaClick reads the gross total
// back from this text with ParseFloatText, so the two formats have to agree.
QString custodyMoney(double value) { return shell::FormatNumberText(value, 2); }

const QString kCustodyTitle = u"Custódia de Cheque / Antecipação de Cartão"_s;

} // namespace

// Simple interest by the day on the face value, with a month taken as 30 days. The days run from
// the due date to the custody date, so an early custody counts negative and lowers the value. For
// 1000.00 at 3 % a month a day is worth 1.00: custody 30 days before the due date gives 970.00,
// and 10 days after it gives 1010.00. An invalid date makes daysTo answer 0, which leaves the face
// value.
double custodyNet(double valorPrevisto, const QDate& vencimento, const QDate& custodia, double monthlyRate)
{
    const double perDay = valorPrevisto / 100 * (monthlyRate / 30);
    return shell::RoundHalfAwayFromZero(valorPrevisto + double(vencimento.daysTo(custodia)) * perDay, 2);
}

// The check on the type alone, empty when the row may go on. It reads just tipo and documento, so
// writeCustody can repeat it on rows it has fetched with few columns.
std::optional<QString> custodyStateRefusal(const LedgerEntry& row)
{
    // A row kept under the old letter code is read by its code.
    const QString tipo = ledger::typeCode(row.tipo.trimmed());
    if (tipo == ledger::Receivable)
        return std::nullopt;
    const QString documento = row.documento.trimmed().isEmpty() ? u"sem documento"_s : row.documento.trimmed();
    if (tipo == ledger::Received)
        return u"Não é possível fazer Custódia de lançamentos já Recebidos ("_s + documento + u") !!!"_s;
    if (tipo == ledger::Lost)
        return u"Não é possível fazer Custódia de lançamentos em Fundos Perdidos ("_s + documento + u") !!!"_s;
    // Whatever is neither receivable, received nor lost ends here, a payable row for example.
    return u"Só é possível fazer Custódia de lançamentos a Receber ("_s + documento + u") !!!"_s;
}

// The full check made when the panel is filled. The state comes first, so a received row that is
// also distributed is refused for being received. Reconciliation counts only for marked rows;
// without marks a reconciled receivable passes.
std::optional<QString> custodyRefusal(const LedgerEntry& row, bool marked)
{
    if (std::optional<QString> refusal = custodyStateRefusal(row))
        return refusal;
    if (row.tipoLancamento == ledger::Distributed)
        return u"Não é possível fazer Custódia de lançamentos do tipo Distribuído !!!"_s;
    if (marked && row.conciliado == ledger::Yes)
        return u"Não é possível fazer Custódia de lançamentos Conciliados !!!"_s;
    return std::nullopt;
}

// Posts all the rows or reports false. An empty list also answers false, with nothing written and
// no message set here. The caller shows the module's lastWriteError, so a refusal found inside the
// write reaches the user through w.fail.
bool writeCustody(shell::HubContext& hub, const std::vector<CustodyRow>& rows, const QString& conta, const QString& forma)
{
    if (rows.empty())
        return false;
    // Quoted once and stored as the operator of each updated row.
    const QString nickname = db::quote(shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario));
    QStringList changes, quoted;
    for (const CustodyRow& r : rows) {
        quoted << db::quote(r.recno);
        // The net value becomes ValorReal and the custody date becomes DataPagamento, while
        // ValorPrevisto and the due date stay as they were. The value is rounded again to cents,
        // so a caller passing more decimals still stores two.
        changes << u"update recpag set Tipo="_s + db::quote(ledger::Received) + u",DataPagamento="_s + db::sqlDate(r.custodia)
                       + u",ValorReal="_s + shell::FormatSqlFloat(shell::RoundHalfAwayFromZero(r.valorReal, 2))
                       + u",ClienteConta="_s + db::quote(conta) + u",FormaPagamento="_s + db::quote(forma) + u",operador="_s
                       + nickname + u",DataHoraAtualizado=now() where recno="_s + db::quote(r.recno);
    }
    try {
        return data::run(data::moduleOf(hub), u"Custódia"_s, [&](db::WriteStatements& w) {
            // The rows as they stand now, held until the write ends: one
            // received or lost meanwhile (on another workstation, or by a
            // custody posted before) is not received again.
            db::Query now(&w.connection());
            // The lock has to be taken in the same write as the updates below; a check made before
            // it could be outdated by the time they run.
            if (!now.open(u"select recno,documento,tipo from recpag where recno in ("_s + quoted.join(u',') + u") for update"_s)) {
                w.fail(now.lastErrorText());
                return;
            }
            // Every locked row is checked before the first update is issued, so one refused row
            // keeps the whole batch from being posted.
            for (now.first(); !now.eof(); now.next())
                if (std::optional<QString> refusal = custodyStateRefusal(
                        {.recno = now.textOf(u"recno"_s), .documento = now.textOf(u"documento"_s), .tipo = now.textOf(u"tipo"_s)})) {
                    w.fail(*refusal);
                    return;
                }
            for (const QString& change : changes)
                w.exec(change);
        });
    } catch (const db::Error& e) {
        // A database error is logged and turned into false, so the caller handles it like a
        // refusal.
        hub.auditLog().WriteAuditLog(u"Custódia"_s, QString::fromStdString(e.what()));
        return false;
    }
}

// ------------------------------------------------------------ the panel

CustodyPanel::CustodyPanel(shell::HubContext& hub, TCprContas& screen)
    : QFrame(&screen), hub_(hub), screen_(screen), work_(&hub.Tmp)
{
    setObjectName(u"PnCustodiaDistribuir"_s);
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* title = ui::label(this, u"PnLbDistribuir"_s, kCustodyTitle);
    title->setStyleSheet(u"QLabel { color: black; background: #FFFF80; }"_s);
    title->setAlignment(Qt::AlignCenter);
    model_ = new ui::QueryGridModel(this);
    // The model reads work_ through this pointer and keeps no rows of its own choosing, so each
    // reopening or closing of work_ is followed by model_->reload().
    model_->bind([this] { return &work_; }, [] {
        auto money = [](const db::Field& f) { return custodyMoney(f.asFloat()); };
        auto date = [](const db::Field& f) { return f.asDate().toString(u"dd/MM/yyyy"_s); };
        return std::vector<ui::GridColumn>{
            {.field = u"Documento"_s, .title = u"Documento"_s},
            {.field = u"DataVencimento"_s, .title = u"Data Vencimento"_s, .alignment = Qt::AlignCenter, .text = date},
            {.field = u"ValorPrevisto"_s, .title = u"Valor Previsto"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .text = money},
            {.field = u"DataPagamento"_s, .title = u"Data Custódia"_s, .alignment = Qt::AlignCenter, .text = date},
            {.field = u"ValorReal"_s, .title = u"Valor Custódiado - Juros"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .text = money}};
    });
    grid = ui::gridView(this, u"DbgCustodia"_s, model_, 20);
    grid->setMinimumSize(700, 160);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setStyleSheet(u"QHeaderView::section { background: #FFFF80; }"_s);

    QFrame* strip = ui::panel(this, u"PnCustodia"_s);
    const shell::DateField date = shell::dateField(hub_, &screen_, strip, u"DataCustodia"_s);
    DataCustodia = date.edit;
    TaxaCustodia = ui::edit(strip, u"TaxaCustodia"_s, 60);
    ContaCustodia = ui::combo(strip, u"ContaCustodia"_s);
    FormaCustodia = ui::combo(strip, u"FormaCustodia"_s);
    // The three totals are results: read only and out of the tab order, they change just through
    // setText in the click handlers.
    auto readOnly = [strip](const char16_t* name) {
        QLineEdit* e = ui::edit(strip, QString::fromUtf16(name), 100);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    CustodiaTotal = readOnly(u"CustodiaTotal");
    CustodiaLiquido = readOnly(u"CustodiaLiquido");
    CustodiaPerda = readOnly(u"CustodiaPerda");
    SigaCustodia = ui::button(strip, u"SigaCustodia"_s, u"Siga"_s);
    SigaCustodia->setToolTip(u"Simular Custódia"_s);
    PreviewCustodia = ui::button(strip, u"PreviewCustodia"_s, u"&Preview"_s);
    PreviewCustodia->setToolTip(u"Excluir Evento"_s);
    Distribuir = ui::button(this, u"DistribuirCustodia"_s, u"&Distribuir"_s);
    Sair = ui::button(this, u"SairCustodia"_s, u"Esc"_s);
    // The handlers end a refused step with quietAbort, so each click goes through runGuarded.
    connect(SigaCustodia, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaCustodiaClick(); }); });
    connect(PreviewCustodia, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { PreviewCustodiaClick(); }); });
    connect(Distribuir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ExecutaDistribuicaoClick(); }); });
    // Passing true marks this as the user's own Esc, the case in which the leave hook below asks
    // before the custody is dropped.
    connect(Sair, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { screen_.SaidaObjetos(true); }); });
    // A date or rate changed after the simulation is not posted until simulated again.
    connect(DataCustodia, &QLineEdit::textEdited, this, [this] { stale(); });
    connect(TaxaCustodia, &QLineEdit::textEdited, this, [this] { stale(); });
    using namespace ui::layout;
    Grid{ui::label(strip, u"LbDataCustodia"_s, u" Data:"_s), Row{DataCustodia, date.calendar},
         ui::label(strip, u"LbTaxaCustodia"_s, u" Taxa % juros Mês:"_s), TaxaCustodia,
         ui::label(strip, u"LbContaCustodia"_s, u" Conta:"_s), ContaCustodia,
         ui::label(strip, u"LbFormaCustodia"_s, u" Forma:"_s), FormaCustodia, br,
         ui::label(strip, u"LbCustodiaTotal"_s, u" Total Bruto:"_s), CustodiaTotal,
         ui::label(strip, u"LbCustodiaLiquido"_s, u" Total Líduido:"_s), CustodiaLiquido,
         ui::label(strip, u"LbCustodiaPerda"_s, u" Valor da Perda:"_s), CustodiaPerda, SigaCustodia, PreviewCustodia}
        .attachTo(strip);
    Column{title, grid, strip, Row{Stretch{}, Distribuir, Sair}}.attachTo(this);
    hide();
    // The screen closes the panel, so the clean-up is registered there. work_ is closed and the
    // grid reloaded before arqdistr is emptied, which keeps the grid from showing rows that are
    // gone.
    screen_.addSidePanel(this, {.leave = [] { return shell::askYes(u", Deseja Abandonar a Custódia ?"_s); },
                                .closed = [this] {
                                    work_.close();
                                    model_->reload();
                                    db::Query q(&hub_.Tmp);
                                    q.exec(u"delete from arqdistr"_s);
                                }});
}

// One panel per ledger screen, found by its type among the direct children and built at the first
// request. The screen is its Qt parent and deletes it, so callers must not.
CustodyPanel* CustodyPanel::of(shell::HubContext& hub, TCprContas& screen)
{
    if (auto* panel = screen.findChild<CustodyPanel*>(QString(), Qt::FindDirectChildrenOnly))
        return panel;
    return new CustodyPanel(hub, screen);
}

// Closes the panel before the message appears, then ends the step. Callers have no return after
// it: if quietAbort came back, CustodiaClick would go on to add the row it had just refused.
void CustodyPanel::refuse(const QString& text)
{
    screen_.SaidaObjetos();
    ui::ShowMessageBox(text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    ui::quietAbort();
}

// Blocks preview and posting until SigaCustodiaClick has run again, because the net values in
// arqdistr belong to the former date and rate.
void CustodyPanel::stale()
{
    Distribuir->setEnabled(false);
    PreviewCustodia->setEnabled(false);
}

// Copies one ledger row into the work table. The ledger's recno goes into the column Empresa,
// since arqdistr has a recno of its own that orders the rows and addresses them in the simulation.
// ValorReal is left out and gets its value only in SigaCustodiaClick.
void CustodyPanel::addRow(const LedgerEntry& row)
{
    db::Query q(&hub_.Tmp);
    q.exec(u"insert into arqdistr (Empresa,NumeroDocumento,Documento,DataVencimento,ValorPrevisto,DataPagamento) values ("_s
           + db::quote(row.recno) + u","_s + db::quote(row.numeroDocumento) + u","_s + db::quote(row.documento) + u","_s
           + db::sqlDate(row.vencimento) + u","_s + shell::FormatSqlFloat(row.valorPrevisto) + u","_s
           + db::sqlDate(row.pagamento) + u')');
}

// Fills and opens the panel. Nothing happens when the list is closed or empty.
void CustodyPanel::CustodiaClick()
{
    TCprArquivos& dm = screen_.dados();
    db::Query& list = dm.RecPag;
    if (!list.isOpen() || list.isEmpty())
        return;
    DataCustodia->setText(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    TaxaCustodia->setText(u"0,00"_s);
    // The row's pending edit is written first, so the checks and the copy below see the saved
    // values; a refused write ends the opening here.
    screen_.saveRow();
    db::Query clear(&hub_.Tmp);
    // Rows left from an earlier use would otherwise be added to the totals and posted again.
    clear.exec(u"delete from arqdistr"_s);
    for (auto [box, sql] : {std::pair{ContaCustodia, u"select distinct clienteconta from conta order by clienteconta"_s},
                            std::pair{FormaCustodia, u"select descricao from formapag order by descricao"_s}}) {
        box->clear();
        db::Query q(&hub_.ZivaraRede);
        if (q.open(sql))
            for (q.first(); !q.eof(); q.next())
                box->addItem(q.field(0).asString());
        // No account or form is preselected; SigaCustodiaClick refuses blanks, so the user has to
        // choose both.
        box->setCurrentIndex(-1);
    }
    PreviewCustodia->setEnabled(false);
    Distribuir->setEnabled(false);
    for (QLineEdit* e : {CustodiaTotal, CustodiaLiquido, CustodiaPerda})
        e->setText(u"0,00"_s);
    LedgerOperations ops(hub_, dm.today());
    const QStringList marked = ops.marked();
    // The loops below move the list's own cursor, so its position is kept and restored on each way
    // out that follows a move.
    const int keep = list.recNo();
    // Reads whichever row the cursor is on at the moment of the call, so the list must be
    // positioned first.
    auto entry = [&list] {
        return LedgerEntry{.recno = list.textOf(u"Recno"_s), .documento = list.textOf(u"Documento"_s),
                           .tipo = list.textOf(u"Tipo"_s), .tipoLancamento = list.textOf(u"TipoLancamento"_s),
                           .numeroDocumento = list.textOf(u"NumeroDocumento"_s), .conciliado = list.textOf(u"Conciliado"_s),
                           .vencimento = list.fieldByName(u"DataVencimento"_s).asDate(),
                           .pagamento = list.fieldByName(u"DataPagamento"_s).asDate(),
                           .valorPrevisto = list.numberOf(u"ValorPrevisto"_s)};
    };
    if (marked.isEmpty()) {
        // The whole list; only the row under the cursor is checked whole,
        // every row for its state.
        if (auto r = custodyRefusal(entry(), false))
            refuse(*r);
        // The whole list is checked in a first pass and copied in a second, so a refusal on the
        // last row comes before any row was added.
        for (list.first(); !list.eof(); list.next())
            if (auto r = custodyStateRefusal(entry())) {
                list.moveTo(keep);
                refuse(*r);
            }
        for (list.first(); !list.eof(); list.next())
            addRow(entry());
    } else {
        for (const QString& recno : marked) {
            // A marked row that the list does not hold, for instance because the filter leaves it
            // out, is passed over and does not enter the custody.
            if (!list.locate(u"Recno"_s, {recno}))
                continue;
            if (auto r = custodyRefusal(entry(), true)) {
                list.moveTo(keep);
                refuse(*r);
            }
            addRow(entry());
        }
    }
    list.moveTo(keep);
    work_.close();
    work_.open(u"select * from arqdistr order by recno"_s);
    model_->reload();
    // The sum comes from rows(), which runs its own query, so the cursor of work_ behind the grid
    // is not moved.
    double gross = 0;
    for (const CustodyRow& r : rows())
        gross += r.valorPrevisto;
    CustodiaTotal->setText(custodyMoney(gross));
    screen_.showPanel(this, grid);
    grid->setCurrentIndex(model_->index(0, 0));
}

// Reads the work table afresh, translating its columns back: Empresa is the ledger's recno and
// DataPagamento the custody date. Before a simulation that date is still the row's own payment
// date. A failed query gives an empty list, which writeCustody answers with false.
std::vector<CustodyRow> CustodyPanel::rows() const
{
    std::vector<CustodyRow> out;
    db::Query q(&hub_.Tmp);
    if (q.open(u"select * from arqdistr order by recno"_s))
        for (q.first(); !q.eof(); q.next())
            out.push_back({.recno = q.textOf(u"Empresa"_s), .documento = q.textOf(u"Documento"_s),
                           .numeroDocumento = q.textOf(u"NumeroDocumento"_s),
                           .vencimento = q.fieldByName(u"DataVencimento"_s).asDate(),
                           .custodia = q.fieldByName(u"DataPagamento"_s).asDate(),
                           .valorPrevisto = q.numberOf(u"ValorPrevisto"_s), .valorReal = q.numberOf(u"ValorReal"_s)});
    return out;
}

// The simulation: validates the inputs, then writes the date and the net value of every row into
// arqdistr. It can be repeated, because each run starts from ValorPrevisto and not from the
// previous ValorReal.
void CustodyPanel::SigaCustodiaClick()
{
    shell::ValidateDateText(DataCustodia->text(), u"a Data da Custódia"_s, DataCustodia);
    const double rate = shell::ParseFloatText(TaxaCustodia->text());
    auto stop = [](const QString& text, QWidget* focus) {
        ui::ShowMessageBox(text, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        focus->setFocus();
        ui::quietAbort();
    };
    // Zero is refused too, so the 0,00 set at opening has to be replaced. The figure is used as a
    // monthly percentage.
    if (rate <= 0)
        stop(u"Taxa de Juros diária da Custódia não pode ser menor que zero !!!"_s, TaxaCustodia);
    if (ContaCustodia->currentText().trimmed().isEmpty())
        stop(u"Conta da Custódia não pode Ficar em Branco !!!"_s, ContaCustodia);
    if (FormaCustodia->currentText().trimmed().isEmpty())
        stop(u"Forma de Pagamento da Custódia não pode Ficar em Branco !!!"_s, FormaCustodia);
    const QDate date = shell::ParseDateText(DataCustodia->text());
    double net = 0;
    db::Query q(&hub_.Tmp);
    q.exec(u"update arqdistr set DataPagamento="_s + db::sqlDate(date));
    q.open(u"select recno,DataVencimento,ValorPrevisto from arqdistr order by recno"_s);
    QStringList updates;
    for (q.first(); !q.eof(); q.next()) {
        const double value = custodyNet(q.numberOf(u"ValorPrevisto"_s), q.fieldByName(u"DataVencimento"_s).asDate(), date, rate);
        // Adds values already rounded to cents, so the net total equals the sum of the grid's
        // column and of what will be posted.
        net += value;
        // The updates are collected and run after the loop because q itself executes them; running
        // one inside would disturb the result being walked.
        updates << u"update arqdistr set ValorReal="_s + shell::FormatSqlFloat(value) + u" where recno="_s + q.textOf(u"recno"_s);
    }
    for (const QString& u : updates)
        q.exec(u);
    CustodiaLiquido->setText(custodyMoney(net));
    // Gross less net: 2000.00 gross with 1970.00 net shows a loss of 30.00. A custody after the
    // due dates makes it negative.
    CustodiaPerda->setText(custodyMoney(shell::ParseFloatText(CustodiaTotal->text()) - net));
    work_.close();
    work_.open(u"select * from arqdistr order by recno"_s);
    model_->reload();
    Distribuir->setEnabled(true);
    PreviewCustodia->setEnabled(true);
}

void CustodyPanel::PreviewCustodiaClick()
{
    printing::TGenerico01 form(hub_);
    form.TituloPrincipal = u"Custódia de Cheque / Cartão"_s;
    form.TituloSecundario = shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa);
    form.TituloTerciario = u"Taxa:"_s + custodyMoney(shell::ParseFloatText(TaxaCustodia->text())) + u"%  Conta:"_s
                           + ContaCustodia->currentText() + u" Forma Pagamento:"_s + FormaCustodia->currentText() + u" Perda:"_s
                           + CustodiaPerda->text();
    form.Imagem = QImage(shell::cfg::get(hub_.settings, shell::cfg::LogoEmpresa));
    // At 96 pixels to the inch, a column of 200 becomes about 52.9 mm.
    constexpr double unit = 25.4 / 96.0;  // a pixel of the layout in millimetres
    const struct {
        const char16_t *caption, *field;
        int width;
        report::Align align;
        bool money;
    } columns[] = {{u"Documento", u"Documento", 200, report::Align::Center, false},
                   {u"Número Cheque", u"numerodocumento", 100, report::Align::Left, false},
                   {u"Data Vencimento", u"datavencimento", 110, report::Align::Center, false},
                   {u"Valor Previsto", u"valorprevisto", 110, report::Align::Right, true},
                   {u"Data Pagamento", u"datapagamento", 110, report::Align::Center, false},
                   {u"Valor Real", u"valorreal", 110, report::Align::Right, true}};
    // Caption and value share the index i, which keeps each heading over its own column; a new
    // column belongs in the table above.
    for (size_t i = 0; i < std::size(columns); ++i) {
        form.Lb[i].caption = QString::fromUtf16(columns[i].caption);
        form.Lb[i].width = columns[i].width * unit;
        form.Db[i].field = form.Db[i].hint = QString::fromUtf16(columns[i].field);
        form.Db[i].align = columns[i].align;
        if (columns[i].money)
            form.Db[i].helpKeyword = u"#,##0.00"_s;
    }
    form.Soma[0].field = u"ValorPrevisto"_s;
    form.Soma[1].field = u"valorreal"_s;
    form.SomaLabel[0] = u"Total:"_s;
    // A query of its own, so that producing the report does not move work_ under the grid.
    db::Query rows(&hub_.Tmp);
    rows.open(u"select * from arqdistr order by recno"_s);
    printing::PreVisualizaNovo(&screen_, form.PrGenerico(rows), u"V"_s, {}, {}, nullptr, &hub_);
    grid->setCurrentIndex(model_->index(0, 0));
}

// Posts the simulated rows. On failure the panel stays open with its simulation, since the step
// ends before anything is unmarked or closed.
void CustodyPanel::ExecutaDistribuicaoClick()
{
    // Covers calls that do not come from the button: without a current simulation nothing is
    // posted.
    if (!Distribuir->isEnabled())
        return;
    if (!writeCustody(hub_, rows(), ContaCustodia->currentText(), FormaCustodia->currentText())) {
        ui::ShowMessageBox(data::moduleOf(hub_).lastWriteError, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    LedgerOperations ops(hub_, screen_.dados().today());
    // Marks are removed only after the write succeeded, and before the refresh, so the list is
    // read again without them.
    ops.unmark(ops.marked());
    screen_.RefreshClick();
    ui::ShowMessageBox(u"Todos os Valores Foram Custódiados."_s, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
    // Closing comes last because it empties arqdistr; without the argument it does not count as
    // the user's Esc.
    screen_.SaidaObjetos();
}

// Ties the menu entry to the panel. The request's parent must be a ledger screen; for another
// parent, or none, the cast gives null and nothing opens.
void registerCustodyScreens()
{
    shell::Screens::registerOpener(finance::screens::CustodiaClick, [](const shell::ScreenRequest& r) {
        if (auto* screen = qobject_cast<TCprContas*>(r.parent))
            CustodyPanel::of(r.hub, *screen)->CustodiaClick();
    });
}

} // namespace finance::internal
