/*
 * Keeps the restaurant's open sale in step with the database and the front screen. wireEvents ties
 * the datasets to their handlers: posting a line checks and totals it in beforePost, stores it
 * through data::post in writeFields, then in afterPost updates the stock shown, the sale's total
 * and the kitchen printout. The header takes a similar path through writeHeader. Scrolling a table
 * or a delivery order goes through Scroll, which reopens the sale's lines and repaints the screen.
 * Handlers share screen_, which may be null, and the quantity and total an edit started from, so
 * edit() has to run before a field changes.
 */
#include "restaurant/ruzavirdb.h"
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "fiscal/api/pole.h"
#include "fiscal/api/restaurant.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/single.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <array>
#include <bit>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace restaurant {

// A state code outside the four known ones gives an empty text, so the caller shows no word for
// it.
QString statusText(const QString& situacao)
{
    if (situacao == tableState::Free)
        return u"Livre"_s;
    if (situacao == tableState::Busy)
        return u"Ativa"_s;
    if (situacao == tableState::Bill)
        return u"Conta"_s;
    if (situacao == tableState::Idle)
        return u"Inativo"_s;
    return {};
}

// Tables are keyed by a number padded to three digits, so a typed "7" and a typed "007" both lead
// to the table "007".
QString tableKey(const QString& typed) { return shell::FormatZeroPadded(shell::ParseIntegerText(typed), 3); }

} // namespace restaurant

namespace restaurant::internal {

namespace {

QString txt(const db::Query& q, const QString& f) { return q.textOf(f); }
double num(const db::Query& q, const QString& f) { return q.numberOf(f); }

// Read from the hub's settings at each call and not from settings_, so it does not wait for
// loadScreenSettings.
QString defaultCompany(shell::HubContext& hub) { return shell::cfg::text(hub.settings, shell::cfg::EmpresaPadrao); }

QString moneyText(double v) { return shell::FormatNumberText(v, shell::MoneyDecimals()); }

} // namespace

// The hub window is the QObject parent and so owns this object. The datasets hold pointers to the
// hub's connections: the sale, tables and stock on the network one, Pizza on the temporary one and
// ItBalcao on the local one. The settings are read before the events are wired because the
// handlers consult them.
TRuzavirDb::TRuzavirDb(shell::HubContext& hub)
    : QObject(&hub.hubWindow()),
      VendaX(&hub.ZivaraRede),
      VendaDet(&hub.ZivaraRede),
      Mesasx(&hub.ZivaraRede),
      Estoque(&hub.ZivaraRede),
      Pizza(&hub.Tmp),
      ItBalcao(&hub.ZivaraLocal),
      hub_(hub),
      settings_(readSettings(hub))
{
    wireEvents();
}

// Callers get a reference to an object handed out by ui::single and must not delete it. The lambda
// is only the recipe for building it, with the hub as its argument.
TRuzavirDb& TRuzavirDb::of(shell::HubContext& hub)
{
    return *ui::single<TRuzavirDb>([&] { return new TRuzavirDb(hub); });
}

// settings_ is a copy, so the handlers go on using the old values after a change in the
// configuration until it is read again here.
void TRuzavirDb::loadScreenSettings() { settings_ = readSettings(hub_); }

// An empty optional means that the rule was met, and a refusal already marked as shown is not told
// a second time. Showing does not stop the caller: it has to cancel or abort by itself.
void TRuzavirDb::show(const std::optional<shell::Refusal>& r)
{
    if (r && !r->shown)
        ui::ShowMessageBox(r->text, r->title, r->kind, 0, r->colour);
}

// The lambdas capture this and live in datasets that are members of the same object, so they do
// not outlast it. writeFields takes the place of the row's storing and returns the recno of the
// row written.
void TRuzavirDb::wireEvents()
{
    VendaDet.events.afterInsert = [this](db::Query&) { previousQuantity = 0; };
    // Taken when the edit opens, while the row still has its stored figures. writeLine passes them
    // on as the values before the change; read any later, they would already be the new ones.
    VendaDet.events.afterEdit = [this](db::Query& d) {
        previousQuantity = num(d, u"QTDE"_s);
        previousTotal_ = num(d, u"TOTAL"_s);
    };
    VendaDet.events.beforePost = [this](db::Query&) { VendaDetBeforePost(); };
    VendaDet.events.writeFields = [this](db::Query& d) { return writeLine(d); };
    VendaDet.events.afterPost = [this](db::Query&) { VendaDetAfterPost(); };
    VendaDet.events.beforeScroll = [this](db::Query&) { ScrollProduto(); };
    VendaDet.events.afterScroll = [this](db::Query&) { ScrollProduto(); };
    VendaX.events.beforePost = [this](db::Query&) { VendaXBalcaoBeforePost(); };
    VendaX.events.writeFields = [this](db::Query& d) { return writeHeader(d); };
    // On the delivery page the header follows the order chosen in the list.
    VendaX.events.afterScroll = [this](db::Query&) {
        // showTableSale opens VendaX itself for a table. Without the page check, a scroll event
        // from that opening would start Scroll again from inside it.
        if (screen_ && screen_->onDeliveryPage())
            Scroll();
    };
    // A new sale may get its number only in beforePost, so the screen is given it after the post.
    VendaX.events.afterPost = [this](db::Query& d) {
        if (screen_)
            screen_->showNumeroVenda(txt(d, u"NUMERO"_s));
    };
    // The table is focused first because Scroll looks the sale up by the screen's focused table.
    // In the other order it would load the sale of the table just left.
    Mesasx.events.afterScroll = [this](db::Query& m) {
        if (screen_ && screen_->onListPage()) {
            screen_->focusTable(txt(m, u"MESA"_s));
            Scroll();
        }
    };
    ItBalcao.events.afterPost = [this](db::Query& i) {
        if (settings_.poleDisplay)
            fiscal::MostraTorre(1, 1, poleLine(txt(i, u"DESCRICAO"_s), num(i, u"PRECOVENDA"_s), txt(i, u"QTDE"_s), num(i, u"TOTAL"_s)));
    };
    Pizza.events.beforeInsert = [this](db::Query&) { PizzaBeforeInsert(); };
    Pizza.events.afterInsert = [this](db::Query&) { PizzaAfterInsert(); };
    Pizza.events.beforePost = [this](db::Query&) { PizzaBeforePost(); };
    Pizza.events.afterPost = [this](db::Query&) { PizzaAfterPost(); };
}

// ------------------------------------------------------------------ a line

void TRuzavirDb::VendaDetBeforePost()
{
    // The refusal is shown before the line is cancelled, and the abort then keeps the post from
    // going on to writeLine.
    db::Query& d = VendaDet;
    const double typed = num(d, u"QTDE"_s);
    if (auto r = RestaurantRules::wholeUnit(settings_.unidadeInteira, txt(d, u"UNIDADE"_s), typed)) {
        show(r);
        d.cancel();
        ui::quietAbort();
    }
    // The quantity and total worked out last, taken again for the same
    // figures: a table's lines repeat their quantities and prices.
    struct Worked {
        double typed = 0, qtde = 0;
        QString text;
        // What a number column stored of the text, written again as it is.
        std::optional<std::pair<QByteArray, db::FieldKind>> stored;
    };
    // Figures compared bit for bit: -0 and 0 may read differently.
    const auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    // One entry per thread, replaced when the typed figure differs. Three lines in a row with
    // quantity 1 are rounded and formatted once, and the later two reuse the result.
    static thread_local std::optional<Worked> quantity;
    if (!quantity || !same(quantity->typed, typed)) {
        const double qtde = shell::RoundByPrecision(3, typed);
        quantity = Worked{typed, qtde, shell::FormatNumberText(qtde, 3).remove(u'.')};
    }
    const double qtde = quantity->qtde;
    const db::Field qtdeField = d.fieldByName(u"QTDE"_s);
    // The stored bytes mean something only for a column of the same kind, so a change of kind
    // falls back to setting the text. Only Float and Integer columns leave bytes to reuse; other
    // kinds are set from the text each time.
    if (quantity->stored && quantity->stored->second == qtdeField.kind())
        qtdeField.setAsBytes(quantity->stored->first);
    else {
        qtdeField.setAsString(quantity->text);
        if ((qtdeField.kind() == db::FieldKind::Float || qtdeField.kind() == db::FieldKind::Integer) && !qtdeField.isNull())
            quantity->stored.emplace(qtdeField.asBytes(), qtdeField.kind());
    }
    using Figures = std::array<double, 4>;
    // The key holds the rounded quantity, price, discount and surcharge together with the number
    // of decimals, as lineTotal depends on all five. Leaving the decimals out would keep an old
    // total alive after that setting changed.
    static thread_local std::optional<std::pair<std::pair<Figures, int>, double>> total;
    const std::pair<Figures, int> figures{{qtde, num(d, u"PRECOVENDA"_s), num(d, u"VLDESCONTO"_s), num(d, u"VLACRESCIMO"_s)},
                                          settings_.decimals};
    if (!total || total->first.second != figures.second
        || !std::equal(figures.first.begin(), figures.first.end(), total->first.first.begin(), same))
        total.emplace(figures, lineTotal(figures.first[0], figures.first[1], figures.first[2], figures.first[3], figures.second));
    // Set before the table's opening text below, which reads TOTAL back from the row. Whatever
    // total the line carried before the post is replaced here.
    d.fieldByName(u"TOTAL"_s).setAsFloat(total->second);
    const bool inserting = d.state() == db::DatasetState::Insert;
    const bool delivery = screen_ && screen_->onDeliveryPage();
    const fiscal::PrinterTraits& printer = fiscal::printerTraits(settings_.impressoraFiscal);
    // Only a new line away from the delivery page is registered with the printer. An edited line
    // is already there, and registering it again would count it twice.
    if (printer.family == fiscal::PrinterFamily::Restaurant && !delivery && inserting) {
        fiscal::RestaurantLine line{txt(d, u"CODIGO"_s), txt(d, u"DESCRICAO"_s), txt(d, u"SITTRIB"_s), qtde,
                                    num(d, u"PRECOVENDA"_s), surchargePerUnit(num(d, u"VLACRESCIMO"_s), qtde), num(d, u"VLDESCONTO"_s)};
        fiscal::BemaRestRegisterTableItem(hub_, screen_ ? screen_->MesaFocada() : QString(), line);
    }
    // The first item of a table, where the state asks for the table's opening on paper.
    if (inserting && screen_ && !settings_.impressoraFiscal.isEmpty() && screen_->TotalDisplay() == 0
        && shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s) {
        // The screen gets the opening text in any case, while paper also needs a printer that
        // prints table openings and a fiscal session with a driver.
        const QStringList memo{u"Abertura da Mesa :"_s + screen_->MesaFocada(),
                               txt(d, u"CODIGO"_s) + u" - "_s + txt(d, u"DESCRICAO"_s) + u"  R$:"_s
                                   + shell::FormatNumberText(num(d, u"TOTAL"_s), 2)};
        screen_->tableOpened(memo);
        if (printer.printsTableOpening)
            if (fiscal::FiscalSession* s = fiscal::currentSession(); s && s->driver())
                s->driver()->printManagementReport(memo.join(u"\r\n"_s));
    }
}

// Gathers the line, its stock figures and its part in the sale's total into one record for a
// single data::post. An insert sends the columns that hold a value, an edit only the changed ones.
// It returns the recno that the post gave back, or aborts after telling the user.
std::uint64_t TRuzavirDb::writeLine(db::Query& d)
{
    const bool inserting = d.state() == db::DatasetState::Insert;
    LineLayout in;
    // The upper-case names are kept per column position. A different field count empties them, so
    // the names read next count as renamed and the row's layout is built again.
    if (inserting) {
        // A new line's columns that hold a value: the others stay null.
        if (int(upperNames_.size()) != d.fieldCount())
            upperNames_.assign(size_t(d.fieldCount()), {});
        std::vector<int> columns;
        columns.reserve(rowColumns_.size());
        bool renamed = false;
        for (int i = 0; i < d.fieldCount(); ++i)
            if (!d.field(i).isNull()) {
                auto& [name, upper] = upperNames_[size_t(i)];
                if (name != d.fieldDef(i).name) {
                    name = d.fieldDef(i).name;
                    upper = name.toUpper();
                    renamed = true;
                }
                if (upper != u"RECNO"_s)
                    columns.push_back(i);
            }
        // The same positions under other names need a new layout too, hence the renamed flag
        // beside the comparison of the columns.
        if (renamed || columns != rowColumns_) {
            blankRow_ = {};
            for (const int i : columns)
                blankRow_.insert(upperNames_[size_t(i)].second, QJsonValue());
            rowPlaces_.clear();
            // Each column's distance from the start of the row is noted once. The distances hold
            // while the set of keys stays the same, so later lines reach a value by position
            // without searching for its name.
            for (const int i : columns)
                rowPlaces_.push_back(blankRow_.constFind(upperNames_[size_t(i)].second) - blankRow_.constBegin());
            rowColumns_ = std::move(columns);
            lastRow_ = blankRow_;
            lastBytes_.assign(rowColumns_.size(), {});
        }
        // Laid over the row of the line before: only the columns whose
        // stored text (or kind) changed take a value again.
        in.row = lastRow_;
        std::optional<data::RowValues::iterator> first;
        // Two lines of the same table that differ only in CODIGO, DESCRICAO and TOTAL convert
        // three values; the rest come from the row before. begin() waits for the first difference,
        // so an identical row is not opened for writing at all.
        for (size_t k = 0; k < rowColumns_.size(); ++k) {
            const db::Field f = d.field(rowColumns_[k]);
            std::pair<QByteArray, db::FieldKind> stored{f.asBytes(), f.kind()};
            if (lastBytes_[k] == stored)
                continue;
            if (!first)
                first = in.row.begin();
            (*first + rowPlaces_[k]).value() = data::columnValue(f);
            lastBytes_[k] = std::move(stored);
        }
        // Kept together with lastBytes_: both must describe the same line, or the next comparison
        // would skip a column whose value in the row is out of date.
        lastRow_ = in.row;
    } else {
        // The row is addressed by its recno, and a column that was not edited stays out of the
        // record, so this edit does not write it back.
        const data::RowValues all = data::rowValues(d);
        in.recno = txt(d, u"RECNO"_s);
        for (const QString& f : d.changedFields())
            in.row.insert(f.toUpper(), all.value(f.toUpper()));
        in.previousTotal = previousTotal_;
    }
    in.codigo = txt(d, u"CODIGO"_s);
    // Stock goes by EMPRESABAIXA and falls back to the sale's company when that is blank.
    // VendaDetAfterPost chooses the company in the same way; the two must agree, or the product
    // read back would belong to another company's stock.
    in.stockCompany = txt(d, u"EMPRESABAIXA"_s).trimmed().isEmpty() ? txt(d, u"EMPRESA"_s) : txt(d, u"EMPRESABAIXA"_s);
    in.qtde = num(d, u"QTDE"_s);
    // An edit from 2 to 5 hands over 5 with a previous 2, and a new line of 5 hands over 5 with a
    // previous 0.
    in.previousQtde = inserting ? 0 : previousQuantity;
    in.total = num(d, u"TOTAL"_s);
    in.countsInTotal = countsIn(LineSum::Total, in.codigo, txt(d, u"TIPO"_s));
    in.numero = txt(d, u"NUMERO"_s);
    in.empresa = txt(d, u"EMPRESA"_s);
    in.decimals = settings_.decimals;
    data::LineRecord record = layOutLine(in);
    // The extra changes and the commit hook are taken out of their members as they are used, so
    // they go with this one line only. A failed post does not leave them waiting for the next
    // line.
    for (data::RowChange& change : std::exchange(withNextLine, {}))
        record.changes.push_back(std::move(change));
    data::PostResult result;
    if (!data::post(data::moduleOf(hub_), saleKind(), record, nullptr,
                    {.audit = u"Restaurante"_s,
                     .subject = u"Falha ao gravar o item da venda "_s + in.numero,
                     .steps = "restaurante",
                     .beforeCommit = std::exchange(beforeNextLineCommit, {})},
                    &result)) {
        ui::ShowMessageBox(shell::withNickname(u"não foi possível gravar o Ítem, nada foi alterado: "_s
                                               + data::moduleOf(hub_).lastWriteError),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    return result.lineRecno;
}

// Runs once the line is stored, so a failure from here on cannot undo it. A failed sum is
// therefore reported with a message and not with an abort.
void TRuzavirDb::VendaDetAfterPost()
{
    db::Query& d = VendaDet;
    lastLineRecno = std::uint64_t(num(d, u"RECNO"_s));
    if (settings_.poleDisplay)
        fiscal::MostraTorre(1, 1, poleLine(txt(d, u"DESCRICAO"_s), num(d, u"PRECOVENDA"_s), txt(d, u"QTDE"_s), num(d, u"TOTAL"_s)));
    if (screen_)
        screen_->clearKitchenNote();
    const QString company = txt(d, u"EMPRESABAIXA"_s).trimmed().isEmpty() ? txt(d, u"EMPRESA"_s) : txt(d, u"EMPRESABAIXA"_s);
    // A line of the strip: its product is held and the screen reads the
    // sale back; any other change of a line sums the sale again.
    const bool held = std::exchange(productHeld, false) && Estoque.isOpen() && !Estoque.isEmpty()
        && txt(Estoque, u"CODIGO"_s) == txt(d, u"CODIGO"_s);
    // The open row is adjusted without reading it again: a balance of 10 and a quantity of 2 show
    // 8.
    if (held)
        Estoque.showStored(u"SALDO"_s, shell::FormatSqlFloat(num(Estoque, u"SALDO"_s) - num(d, u"QTDE"_s)));
    else if (!SomaTotal(txt(d, u"NUMERO"_s)))
        // The line is written: the cashier is told that its sale's total is not.
        ui::ShowMessageBox(shell::withNickname(totalNotWritten(txt(d, u"NUMERO"_s))), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    // A held product skips the query, as Estoque is already on it. Otherwise the query leaves
    // Estoque on the line's product, whose printer is read just below. The service charge line,
    // the delivery page and a setting without automatic printing send nothing to the kitchen.
    if ((held
         || hub_.sql().OpenQueryRetrying(Estoque, hub_.ZivaraRede,
                                         u"select * from estoque where codigo="_s + db::quote(txt(d, u"CODIGO"_s))
                                             + u" and empresa="_s + db::quote(company) + u" limit 1"_s,
                                         false))
        && !Estoque.isEmpty() && txt(Estoque, u"DESCRICAO"_s) != u"TAXA DE SERVIÇOS"_s && settings_.impressaoAutomatica
        && screen_ && !screen_->onDeliveryPage()) {
        const QString printer = txt(Estoque, u"IMPRESSORARUZAVIR"_s).trimmed();
        if (!printer.isEmpty() && txt(d, u"CONVERTE"_s).isEmpty())
            screen_->ImprimirProduto(printer.toUpper(), txt(Estoque, u"IMPRESSORARUZAVIRREDE"_s).trimmed().toUpper());
    }
    // A line of the strip: the screen shows the total it reads back.
    if (!held)
        showTotals();
}

// "limit 0" fetches no rows, only the tables' columns. The query stands before the && so that all
// three tables are tried even after one fails. One failure leaves the flag false, and the next
// call tries again.
void TRuzavirDb::makeLineTables()
{
    if (lineTablesMade_)
        return;
    db::Query q(&hub_.ZivaraRede);
    lineTablesMade_ = true;
    for (const char* table : {"tributo", "vendedor", "venda"})
        lineTablesMade_ = hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select * from "_s + QLatin1String(table) + u" limit 0"_s, false)
            && lineTablesMade_;
}

// ------------------------------------------------------------------ the header

void TRuzavirDb::VendaXBalcaoBeforePost()
{
    db::Query& v = VendaX;
    // The refusal comes before the number is asked for, so a header turned back here does not draw
    // one. The focus goes to the people field because the rule looks at FRETE, which the screen
    // shows as the number of people.
    if (auto r = RestaurantRules::header(settings_.pessoasOpcional, num(v, u"FRETE"_s))) {
        show(r);
        if (screen_)
            screen_->focusPeople();
        ui::quietAbort();
    }
    if (txt(v, u"OPERADOR"_s).isEmpty())
        v.fieldByName(u"OPERADOR"_s).setAsString(shell::currentNickname());
    // A number is drawn only for a blank one and only for this module's type of sale; a number
    // already there is kept.
    if (txt(v, u"NUMERO"_s).trimmed().isEmpty() && txt(v, u"TIPO"_s) == saleKind().tipo.toString())
        v.fieldByName(u"NUMERO"_s)
            .setAsString(data::moduleOf(hub_).GeraNumero(txt(v, u"EMPRESA"_s), data::kind::Sale, u"Venda"_s,
                                                         settings_.numeroCaixa));
}

// A new header sends each column but RECNO, and an edited one sends only its changed columns under
// the stored recno. After a failed post the message is shown and the abort ends the caller's post.
std::uint64_t TRuzavirDb::writeHeader(db::Query& v)
{
    data::DocumentRecord r;
    r.kind = data::kind::Sale;
    r.numero = txt(v, u"NUMERO"_s);
    r.empresa = txt(v, u"EMPRESA"_s);
    data::RowValues all = data::rowValues(v);
    all.remove(u"RECNO"_s);
    if (v.state() == db::DatasetState::Insert)
        r.header = all;
    else {
        r.headerRecno = txt(v, u"RECNO"_s);
        for (const QString& f : v.changedFields())
            r.header.insert(f.toUpper(), all.value(f.toUpper()));
    }
    data::PostResult result;
    if (!data::post(data::moduleOf(hub_), saleKind(), r, nullptr, {.audit = u"Restaurante"_s, .subject = r.numero}, &result)) {
        ui::ShowMessageBox(shell::withNickname(u"não foi possível gravar a Venda: "_s + data::moduleOf(hub_).lastWriteError),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    return result.headerRecno;
}

// ------------------------------------------------------------------ totals

void TRuzavirDb::showTotals()
{
    if (!screen_)
        return;
    // The discount text is left empty unless the discount is above zero.
    const double desconto = num(VendaX, u"DESCONTOTOTAL"_s);
    screen_->showTotal(moneyText(num(VendaX, u"TOTAL"_s)), desconto > 0 ? u"Desc "_s + moneyText(desconto) : QString());
}

// The company comes from the header shown, so VendaX must be open on the sale before its lines are
// summed.
double TRuzavirDb::linesTotal(const QString& numero)
{
    return lineSum(hub_, LineSum::Total, numero, txt(VendaX, u"EMPRESA"_s));
}

// Tells whether the total shown already agreed with the lines. Lines of 50.00 less a discount of
// 5.00 agree with 45.00 and give true; a shown 40.00 is summed again and gives false, even when
// the repair succeeds. "written" reports whether that repair was stored. A sale that is not the
// one shown counts as agreeing.
bool TRuzavirDb::totalAsShown(const QString& numero, bool* written)
{
    if (written)
        *written = true;
    if (!VendaX.isOpen() || VendaX.isEmpty() || txt(VendaX, u"NUMERO"_s) != numero)
        return true;
    // Compared to the cent, the lines' sum carrying the float's noise.
    const double lines = linesTotal(numero) - num(VendaX, u"DESCONTOTOTAL"_s);
    if (std::fabs(lines - num(VendaX, u"TOTAL"_s)) < 0.005)
        return true;
    const bool summed = SomaTotal(numero);
    if (written)
        *written = summed;
    return false;
}

// Returns false only when a needed write failed; a sale that is not shown, or whose total is
// already right, gives true. A header being edited is left alone.
bool TRuzavirDb::SomaTotal(const QString& numero)
{
    // Only the header shown is recomputed here: another sale's lines never
    // set its total.
    bool written = true;
    if (VendaX.isOpen() && !VendaX.isEmpty() && !editing(VendaX) && txt(VendaX, u"NUMERO"_s) == numero) {
        const double soma = linesTotal(numero);
        const double desconto = num(VendaX, u"DESCONTOTOTAL"_s);
        if (num(VendaX, u"TOTAL"_s) != soma - desconto) {
            const double total = saleTotalOf(soma, desconto);
            data::DocumentRecord r;
            r.kind = data::kind::Sale;
            r.numero = numero;
            // Only TOTAL is sent, addressed by recno and past VendaX's own post, so the header's
            // checks do not run. The open row is then given the stored figure, and only after the
            // write succeeded.
            r.headerRecno = txt(VendaX, u"RECNO"_s);
            r.header = {{u"TOTAL"_s, total}};
            written = data::post(data::moduleOf(hub_), saleKind(), r, nullptr, {.audit = u"Restaurante"_s, .subject = numero});
            if (written)
                VendaX.showStored(u"TOTAL"_s, shell::FormatSqlFloat(total));
        }
    }
    showTotals();
    return written;
}

// Reads the module's last write error, so it must be called before another write replaces that
// error.
QString TRuzavirDb::totalNotWritten(const QString& numero) const
{
    return u"não foi possível gravar o Total da Venda ["_s + numero + u"]: "_s + data::moduleOf(hub_).lastWriteError
         + u". Tente novamente !!!"_s;
}

void TRuzavirDb::showStoredTotal(const QString& numero, double total)
{
    if (VendaX.isOpen() && !VendaX.isEmpty() && !editing(VendaX) && txt(VendaX, u"NUMERO"_s) == numero) {
        VendaX.showStored(u"TOTAL"_s, shell::FormatSqlFloat(total));
        showTotals();
    }
}

void TRuzavirDb::SomaMesaFast(const QString& numero)
{
    hub_.sql().OpenQueryRetrying(VendaX, hub_.ZivaraRede,
                                 u"select * from venda where numero="_s + db::quote(numero) + u" and empresa="_s
                                     + db::quote(defaultCompany(hub_)),
                                 false);
    // SomaTotal ends in showTotals, which would paint the front screen's total. With screen_ set
    // aside it returns at once, and the fast-food total is shown after the pointer is back.
    FrontScreen* screen = std::exchange(screen_, nullptr);
    SomaTotal(numero);
    screen_ = screen;
    if (screen_)
        screen_->showFastTotal(moneyText(num(VendaX, u"TOTAL"_s)));
}

// Sums by the default company and not by the header's, so VendaX need not be open on the sale.
double TRuzavirDb::ValorSemCourvert(const QString& numero)
{
    return lineSum(hub_, LineSum::ServiceBase, numero, defaultCompany(hub_));
}

[[noreturn]] void TRuzavirDb::AborteInclusao() { ui::quietAbort(); }

void TRuzavirDb::ScrollProduto()
{
    if (screen_ && VendaDet.isOpen())
        screen_->showLineWaiter(u"Garçom Produto = "_s + txt(VendaDet, u"VENDEDOR"_s));
}

// On the delivery page the header is already in VendaX and only its lines are fetched. Elsewhere
// the focused table's row in mesas names the sale, and showTableSale opens both header and lines.
// A table that is not found leaves the screen as it was.
void TRuzavirDb::Scroll()
{
    if (!screen_)
        return;
    const QString company = defaultCompany(hub_);
    if (screen_->onDeliveryPage()) {
        const QString numero = txt(VendaX, u"NUMERO"_s);
        screen_->showNumeroVenda(numero);
        screen_->showParties(u" "_s + txt(VendaX, u"CLIENTE"_s), txt(VendaX, u"VENDEDOR"_s));
        hub_.sql().OpenQueryRetrying(VendaDet, hub_.ZivaraRede,
                                     u"select * from vendadet where empresa="_s + db::quote(txt(VendaX, u"EMPRESA"_s))
                                         + u" and numero="_s + db::quote(numero),
                                     false);
        showTotals();
        screen_->MontaVenda();
        return;
    }
    db::Query table(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(table, hub_.ZivaraRede,
                                      u"select numerovenda,cliente,garcom,garcompadrao,mesa from mesas where mesa="_s
                                          + db::quote(screen_->MesaFocada()) + u" and empresa="_s + db::quote(company),
                                      false)
        || table.isEmpty())
        return;
    // The keys are the lower-case column names, since showTableParties and showTableSale look them
    // up in that spelling.
    QHash<QString, QString> row;
    for (const char* column : {"numerovenda", "cliente", "garcom", "garcompadrao"})
        row.insert(QString::fromLatin1(column), txt(table, QString::fromLatin1(column).toUpper()));
    showTableSale(row);
}

// Uses screen_ without testing it, so callers test it first. A blank customer becomes the
// configured one, and a table without a waiter of its own shows its default waiter.
void TRuzavirDb::showTableParties(const QHash<QString, QString>& table)
{
    screen_->showNumeroVenda(table.value(u"numerovenda"_s));
    QString cliente = table.value(u"cliente"_s);
    if (cliente.trimmed().isEmpty())
        cliente = settings_.caixaCliente;
    const QString garcom = table.value(u"garcom"_s).isEmpty() ? table.value(u"garcompadrao"_s) : table.value(u"garcom"_s);
    screen_->showParties(u" "_s + cliente, garcom);
}

// Builds a column to append to another select, hence the leading comma. It packs the sale into one
// text such as "12/50.0000/5.0000/2.0000/3/981/55.0000", in the order showsSaleRead splits it. The
// coalesce calls matter: concat_ws skips nulls, which would move the later figures one place
// forward.
QString TRuzavirDb::saleStateColumn(const QString& empresa, const QString& numero)
{
    // Made once for the company and sale of the run's lines.
    static thread_local QString madeFor[2], made;
    if (!made.isEmpty() && madeFor[0] == empresa && madeFor[1] == numero)
        return made;
    madeFor[0] = empresa;
    madeFor[1] = numero;
    const QString company = db::quote(empresa), sale = db::quote(numero);
    return made = u",(select concat_ws('/',vs.recno,coalesce(vs.total,0),coalesce(vs.descontototal,0),coalesce(vs.frete,0),"
           "(select concat(count(*),'/',coalesce(max(ds.recno),0),'/',coalesce(sum(ds.total),0)) from vendadet ds "
           "where ds.empresa="_s
        + company + u" and ds.numero="_s + sale + u")) from venda vs where vs.empresa="_s + company + u" and vs.numero="_s + sale
        + u" limit 1) as vendavista"_s;
}

// Sums up the sale as held in memory, to be compared with the server's. A closed or empty header,
// or a row being edited, gives nothing, as its figures may not be the stored ones. The lines are
// read by row index and the loop does not scroll VendaDet.
std::optional<TRuzavirDb::ShownSale> TRuzavirDb::shownSale() const
{
    if (!VendaX.isOpen() || VendaX.isEmpty() || editing(VendaX) || !VendaDet.isOpen() || editing(VendaDet)
        || txt(VendaX, u"NUMERO"_s).isEmpty())
        return std::nullopt;
    const int recnoAt = VendaDet.fieldIndex(u"RECNO"_s), totalAt = VendaDet.fieldIndex(u"TOTAL"_s);
    if (recnoAt < 0 || totalAt < 0)
        return std::nullopt;
    ShownSale s{.recno = txt(VendaX, u"RECNO"_s),
                .numero = txt(VendaX, u"NUMERO"_s),
                .total = num(VendaX, u"TOTAL"_s),
                .desconto = num(VendaX, u"DESCONTOTOTAL"_s),
                .frete = num(VendaX, u"FRETE"_s),
                .lines = VendaDet.recordCount()};
    for (int i = 0; i < s.lines; ++i) {
        s.last = std::max(s.last, qint64(db::Field(&VendaDet, recnoAt, i).asFloat()));
        s.sum += db::Field(&VendaDet, totalAt, i).asFloat();
    }
    return s;
}

namespace {

// A figure of the server's text ("8.0000", "-2", "17"): false when it is none.
bool readFigure(QStringView text, double& value)
{
    char digits[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof digits))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f)
            return false;
        digits[i] = char(c);
    }
    const char* end = digits + text.size();
    const auto [at, error] = std::from_chars(digits, end, value);
    return error == std::errc() && at == end;
}

} // namespace

// True means that the screen already holds what the server has. Doubt of any kind gives false:
// another sale, too few parts or an unreadable figure.
bool TRuzavirDb::showsSaleRead(const std::optional<ShownSale>& shown, QStringView state, const QString& tableSale)
{
    if (!shown || tableSale != shown->numero)
        return false;
    // recno/total/discount/people/lines/last line's recno/lines' sum
    std::array<QStringView, 7> sale;
    qsizetype from = 0;
    for (size_t k = 0; k < sale.size(); ++k) {
        // The last part takes the rest of the text, and the test for a slash below turns down a
        // text with more than seven parts. An empty text fails at the first search.
        const qsizetype end = k + 1 == sale.size() ? state.size() : state.indexOf(u'/', from);
        if (end < 0)
            return false;
        sale[k] = state.sliced(from, end - from);
        from = end + 1;
    }
    double figures[6];
    for (size_t k = 1; k < sale.size(); ++k)
        if (sale[k].contains(u'/') || !readFigure(sale[k], figures[k - 1]))
            return false;
    // The figures start at the second part, so figures[3] is the count of lines and figures[4] the
    // last recno. Both are whole numbers and are compared exactly.
    if (shown->recno != sale[0] || figures[3] != shown->lines || figures[4] != double(shown->last))
        return false;
    // Figures stored to four places, summed in doubles.
    const auto same = [](double a, double b) { return std::fabs(a - b) < 0.00005 * std::max(1.0, std::fabs(a)); };
    return same(shown->total, figures[0]) && same(shown->desconto, figures[1]) && same(shown->frete, figures[2])
        && same(shown->sum, figures[5]);
}

// Brings the screen up to date after a line was added without reading the sale again. "moved" is
// the change in the total: a shown 50.00 with 12.50 becomes 62.50, and zero leaves the total
// alone.
void TRuzavirDb::showLineAdded(const QHash<QString, QString>& table, double moved)
{
    if (!screen_)
        return;
    showTableParties(table);
    if (moved != 0)
        VendaX.showStored(u"TOTAL"_s, shell::FormatSqlFloat(num(VendaX, u"TOTAL"_s) + moved));
    showTotals();
    screen_->showPeople(txt(VendaX, u"FRETE"_s));
    screen_->lineAdded();
    screen_->MudaTituloProdutos();
}

// The lines and the header are opened with the same filter before anything is shown from them. A
// table without a sale has an empty number, and numero<>'' then makes both come back empty instead
// of matching rows stored without a number.
void TRuzavirDb::showTableSale(const QHash<QString, QString>& table)
{
    if (!screen_)
        return;
    const QString company = defaultCompany(hub_);
    const QString numero = table.value(u"numerovenda"_s);
    showTableParties(table);
    const QString where = u" where empresa="_s + db::quote(company) + u" and numero="_s + db::quote(numero) + u" and numero<>''"_s;
    hub_.sql().OpenQueryRetrying(VendaDet, hub_.ZivaraRede, u"select * from vendadet"_s + where, false);
    hub_.sql().OpenQueryRetrying(VendaX, hub_.ZivaraRede, u"select * from venda"_s + where, false);
    if (VendaDet.isEmpty())
        screen_->showTotal(u"0,00"_s, QString());
    else
        showTotals();
    screen_->showPeople(txt(VendaX, u"FRETE"_s));
    screen_->MontaVenda();
    screen_->MudaTituloProdutos();
}

// ------------------------------------------------------------------ typed fields

void TRuzavirDb::ReadOnly()
{
    ui::ShowMessageBox(shell::withNickname(u"este Campo não pode ser Alterado !!!"_s), u"Atenção"_s);
}

// A blank text aborts before the field is touched, so the former value stays.
void TRuzavirDb::BrancoNao(db::Query& d, const QString& field, const QString& text)
{
    if (text.trimmed().isEmpty()) {
        ui::ShowMessageBox(shell::withNickname(u"este Campo não pode ficar em Branco !!!"_s), u"Atenção"_s);
        ui::quietAbort();
    }
    d.fieldByName(field).setAsString(text);
}

// Unlike BrancoNao, a refused text also clears the field before the abort.
void TRuzavirDb::ValorNegativo(db::Query& d, const QString& field, const QString& text)
{
    if (auto r = RestaurantRules::negative(text)) {
        show(r);
        d.fieldByName(field).setNull();
        ui::quietAbort();
    }
    d.fieldByName(field).setAsString(text);
}

QString TRuzavirDb::releaseLog(const QString& lead) const
{
    return lead + txt(VendaX, u"NUMERO"_s) + u" "_s + txt(VendaX, u"PLACA"_s);
}

// A typed quantity is checked, authorised if the settings ask for it, and posted at once. The post
// runs the whole chain of VendaDetBeforePost, writeLine and VendaDetAfterPost.
void TRuzavirDb::VendaDetQTDESetText(const QString& text)
{
    db::Query& d = VendaDet;
    // A product with a kitchen printer in the stock table counts as a kitchen item for the rule.
    const bool kitchen = !hub_.sql()
                              .LookupFieldValue(u"estoque"_s, hub_.ZivaraRede, u"empresa;codigo"_s,
                                                txt(d, u"EMPRESA"_s) + u";"_s + txt(d, u"CODIGO"_s), u"impressoraruzavir"_s)
                              .trimmed()
                              .isEmpty();
    const double saldo = Estoque.isOpen() ? num(Estoque, u"SALDO"_s) : 0;
    if (auto r = RestaurantRules::typedQuantity(kitchen, text, saldo, settings_.estoqueNegativo)) {
        show(r);
        // The refusal's colour decides what becomes of the line: yellow leaves it in edit with
        // quantity 1, any other colour drops the edit.
        if (r->colour == ui::clYellow) {
            if (!editing(d))
                d.edit();
            d.fieldByName(u"QTDE"_s).setAsString(u"1"_s);
        } else if (editing(d))
            d.cancel();
        ui::quietAbort();
    }
    // A supervisor's refusal returns with the line unchanged and without an abort.
    if (!settings_.alterarQtde
        && !hub_.rights().AuthorizeBySupervisor(u"Senha para Alterar Quantidade"_s, u"RuzavirAlterarQtde"_s,
                                                releaseLog(u"Liberada Alterar Quantidade item Venda "_s), true, ui::clPurple, 0))
        return;
    // edit() comes before the new text because afterEdit keeps the old quantity and total, which
    // writeLine needs for the difference.
    if (!editing(d))
        d.edit();
    d.fieldByName(u"QTDE"_s).setAsString(text);
    // A provisional figure: 2 at 10.00 gives 20.00 here, and VendaDetBeforePost works it out again
    // with the discount and the surcharge.
    d.fieldByName(u"TOTAL"_s).setAsFloat(num(d, u"QTDE"_s) * num(d, u"PRECOVENDA"_s));
    d.post();
}

// Unlike the quantity, the new price is not posted here. The line stays in edit, and TOTAL follows
// when it is posted.
void TRuzavirDb::VendaDetPRECOVENDASetText(const QString& text)
{
    db::Query& d = VendaDet;
    if (auto r = RestaurantRules::negative(text)) {
        show(r);
        if (editing(d))
            d.cancel();
        ui::quietAbort();
    }
    if (!settings_.alterarPreco
        && !hub_.rights().AuthorizeBySupervisor(u"Senha para Alterar Preço"_s, u"CaixaAlterarPreco"_s,
                                                releaseLog(u"Liberada alterar valor item Venda "_s), true, ui::clPurple, 0))
        return;
    if (!editing(d))
        d.edit();
    d.fieldByName(u"PRECOVENDA"_s).setAsString(text);
}

void TRuzavirDb::VendaDetVENDEDORValidate()
{
    db::Query& d = VendaDet;
    if (!settings_.comissaoProduto)
        return;
    const QString vendedor = txt(d, u"VENDEDOR"_s);
    // Without a waiter there is no commission, so both columns are cleared rather than keeping the
    // former waiter's figures.
    if (vendedor.isEmpty()) {
        d.fieldByName(u"COMISSAO"_s).setNull();
        d.fieldByName(u"VLCOMISSAO"_s).setNull();
        return;
    }
    const QString percentual =
        hub_.sql().LookupFieldValue(u"vendedor"_s, hub_.ZivaraRede, u"nome"_s, vendedor, u"percentual"_s);
    if (percentual.isEmpty())
        return;
    const double p = shell::ParseFloatText(percentual);
    d.fieldByName(u"COMISSAO"_s).setAsFloat(p);
    // A total of 45.00 at 10 percent gives 4.50. It uses the TOTAL the line has at this moment.
    d.fieldByName(u"VLCOMISSAO"_s).setAsFloat(num(d, u"TOTAL"_s) * p / 100);
}

} // namespace restaurant::internal
