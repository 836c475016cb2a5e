// The entry line of the counter: a typed or read code becomes one row of
// the sale in progress, after the checks of the product, the printer and
// the stock.
#include "fiscal/fiscal_api.h"
#include "pos/api/linedeletion.h"
#include "pos/api/productentry.h"
#include "pos/api/productline.h"
#include "pos/api/salelines.h"
#include "pos/common/counterhelpers.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/writecount.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/entrylookup.h"
#include "pos/api/itemfeatures.h"
#include "pos/cash/fechamento.h"
#include "pos/api/linerules.h"
#include "pos/api/typedkeys.h"
#include "pos/counter/balcao.h"
#include "pos/counter/cliente.h"
#include "pos/dispatch/expedicaobalcao.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <cmath>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos {

namespace {

// A code as the tables' collation compares it: any case, trailing
// blanks ignored.
QString compared(const QString& code)
{
    QString key = code.toUpper();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

// The product's columns the shop counter reads of the row its entry finds:
// the item's checks, its row and its print, the price lists, the minimum
// price and the stock check, and the line over the grid. A column read of
// it elsewhere goes in here (a missing one stops the item with its name).
const QString kCounterProductColumns =
    u"CODIGO,EMPRESA,DESCRICAO,CODIGOFORNECEDOR,DETALHADA,UNIDADE,TIPOPRODUTO,ATIVO,OBSERVACAO,MINIMO,SALDO,"
    u"PESAVEL,TRIBUTARIA,COBRARICMS,ICMS,REDUCAOBASE,IPI,CLASSIFICACAOFISCAL,CODIGOIMPFISCAL,indic_producao,"
    u"indic_arredondamento,COMISSAOPRODUTO,COMISSAOVALORPRODUTO,PRECOVENDA,PRECOPROMOCAO,PRECOREVENDA,"
    u"PRECOPROMOCAOREVENDA,PRECOMINIMO"_s;

// A value as the items' double(16,4) columns store it.
double storedInItems(double value) { return std::round(value * 1e4) / 1e4; }

shell::Refusal entryRefusal(const QString& text, ui::TColor colour)
{
    shell::Refusal r;
    r.text = text;
    r.colour = colour;
    return r;
}

} // namespace

int entryKey(int key, const QString& entryText)
{
    if (key == '.' && entryText.startsWith(QLatin1Char('*')))
        return ',';
    if (key == ' ')
        return 0;
    if (key == 13 || key == 27 || key == 8 || key == 0 || key == '*')
        return key;
    const QString upper = shell::UpperCaseNoQuotes(QString(QChar(key)));
    return upper.isEmpty() ? 0 : upper.at(0).unicode();
}

QStringList paddedCodes(const QString& entry, int zeros)
{
    QStringList codes;
    for (int pad = 0; pad <= zeros; ++pad)
        codes << QString(pad, u'0') + entry;
    return codes;
}

QString paddedCodeList(const QString& entry, int zeros)
{
    QStringList quoted = paddedCodes(entry, zeros);
    for (QString& code : quoted)
        code = db::quote(code);
    return quoted.join(u',');
}

QString paddedCodeFound(const QString& entry, const QString& code)
{
    for (const QString& pad : {QString(), u"0"_s, u"00"_s, u"000"_s, u"0000"_s})
        if (compared(pad + entry) == compared(code))
            return pad + entry;
    return entry;
}

EntryMatch lookUpEntry(shell::HubContext& hub, db::Query& est, const QString& typed, const EntryLookupRules& rules)
{
    EntryMatch match;
    match.entry = typed;
    const QString& entry = typed;
    const QString columns = rules.productColumns.isEmpty() ? u"*"_s : rules.productColumns;
    auto find = [&](const QString& column, const QString& value) {
        return hub.sql().OpenQueryRetrying(est, hub.ZivaraRede,
                                           u"select "_s + columns + u" from estoque where empresa="_s + db::quote(rules.company) + u" and "_s
                                               + column + u"="_s + db::quote(value) + u" limit 1"_s,
                                           false)
               && !est.isEmpty();
    };
    auto field = [&est](const char* name) { return est.fieldByName(QString::fromLatin1(name)); };
    auto refused = [&](EntryMatch::Kind kind, const QString& text, ui::TColor colour, bool focus) {
        match.kind = kind;
        match.refusal = entryRefusal(text, colour);
        match.focusEntry = focus;
        return match;
    };
    const QString& filizola = rules.filizolaPrefix;
    const QString& toledo = rules.toledoPrefix;

    // A scale label: its first 5 (Filizola) or 7 (Toledo) characters are
    // the product's code or its manufacturer's code.
    const bool filizolaRead = !filizola.isEmpty() && !(rules.shopLabels && rules.automaticWeighing);
    const bool filizolaPrefixed = filizolaRead && entry.startsWith(filizola);
    const bool toledoPrefixed = !toledo.isEmpty() && entry.startsWith(toledo);
    if (filizolaPrefixed || toledoPrefixed) {
        if (rules.shopLabels && filizola.isEmpty() && rules.automaticWeighing)
            return match;  // the weighing reads it
        match.filizolaLabel = rules.shopLabels ? !filizola.isEmpty() : filizolaPrefixed;
        const QString code = entry.left(match.filizolaLabel ? 5 : 7);
        if (!find(u"CODIGO"_s, code) && !find(u"CODIGOFORNECEDOR"_s, code)) {
            if (!rules.shopLabels)
                return refused(EntryMatch::Kind::Refused, u", Código do produto não Existe."_s, ui::clYellow, false);
            return match.filizolaLabel
                       ? refused(EntryMatch::Kind::Refused, u", Código do produto Filizola não Existe."_s, ui::clYellow, true)
                       : refused(EntryMatch::Kind::Refused, u", Código do produto Toledo não Existe."_s, ui::clRed, true);
        }
        match.kind = EntryMatch::Kind::Label;
        return match;
    }

    // The code as typed, else with up to four zeros in front: one statement,
    // the shortest variant first. The same statement tells whether the
    // product has serials held by `serialCompany` (held_serial). Should it
    // fail (a table missing from a new database: the repair makes the first
    // table it names), the product is read on its own, as the serials are
    // below.
    const QString list = paddedCodeList(entry);
    const QString productWhere = u" where e.empresa="_s + db::quote(rules.company) + u" and e.CODIGO in ("_s + list
                                 + u") order by field(e.CODIGO,"_s + list + u") limit 1"_s;
    const bool serialCheck = !rules.serialCompany.isEmpty();
    const QString rowColumns = rules.productColumns.isEmpty() ? u"e.*"_s : rules.productColumns;
    QString hit;
    if (((serialCheck
          && hub.sql().OpenQueryRetrying(est, hub.ZivaraRede,
                                         u"select "_s + rowColumns + u",(select s.recno from serie s where s.codigo=e.CODIGO and s.empresa="_s
                                             + db::quote(rules.serialCompany) + u" limit 1) as held_serial from estoque e"_s
                                             + productWhere,
                                         false))
         || hub.sql().OpenQueryRetrying(est, hub.ZivaraRede, u"select "_s + rowColumns + u" from estoque e"_s + productWhere, false))
        && !est.isEmpty()) {
        hit = paddedCodeFound(entry, field("CODIGO").asString());
    }
    if (!hit.isEmpty()) {
        match.entry = hit;
        const auto heldSerial = [&] {
            if (est.hasField(u"held_serial"_s))
                return !field("held_serial").isNull();
            db::Query serie;
            return hub.sql().OpenQueryRetrying(serie, hub.ZivaraRede,
                                               u"select recno from serie where codigo="_s + db::quote(hit)
                                                   + u" and empresa="_s + db::quote(rules.serialCompany) + u" limit 1"_s,
                                               false)
                   && !serie.isEmpty();
        };
        if (serialCheck && heldSerial())
            return refused(EntryMatch::Kind::Refused,
                           u", Este produto só pode ser lançado pelo código de Serial, Verifique !!!"_s, ui::clRed, false);
        if (field("CODIGO").asString().size() == hit.size())
            match.kind = EntryMatch::Kind::Product;
        return match;
    }
    if (find(u"CODIGOFORNECEDOR"_s, entry)) {
        if (field("CODIGOFORNECEDOR").asString().size() == entry.size())
            match.kind = EntryMatch::Kind::Product;
        return match;
    }
    db::Query q;
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select recno from kit where KitCodigo="_s + db::quote(entry) + u" limit 1"_s, false)
        && !q.isEmpty()) {
        match.kind = EntryMatch::Kind::Kit;
        return match;
    }
    if (rules.serialsInUse && entry.contains(QLatin1Char('-'))) {
        match.kind = EntryMatch::Kind::SerialRange;
        match.rangeFirst = entry.section(u'-', 0, 0);
        match.rangeLast = entry.section(u'-', 1).left(20);
        return match;
    }
    if (hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                    u"select recno,Codigo from serie where Empresa="_s + db::quote(rules.company)
                                        + u" and CodigoBarra="_s + db::quote(entry) + u" limit 1"_s,
                                    false)
        && !q.isEmpty()) {
        const qint64 row = q.fieldByName(u"recno"_s).asInteger();
        if (find(u"CODIGO"_s, q.fieldByName(u"Codigo"_s).asString())) {
            match.kind = EntryMatch::Kind::SerialBarcode;
            match.serialRow = row;
        }
        return match;
    }
    return refused(EntryMatch::Kind::Unknown, u", Código do produto não Existe, Verifique !!!"_s, ui::clYellow, false);
}

} // namespace pos

namespace pos::internal {

const TBalcao::CouponTables& TBalcao::couponTables() const
{
    CouponTables& t = couponTables_;
    if (t.loaded)
        return t;
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select metodoaproximacao from configgrl limit 1"_s, false)
        && !q.isEmpty())
        t.roundingMethod = q.field(0).asString();
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select codigo,ICMS,REDUCAO from tributo"_s, false))
        for (q.first(); !q.eof(); q.next()) {
            const QString key = compared(q.field(0).asString());
            if (!t.taxes.contains(key))
                t.taxes.insert(key, {q.field(1).asFloat(), q.field(2).asFloat()});
        }
    t.loaded = true;
    return t;
}

void TBalcao::forgetCouponTables()
{
    couponTables_ = CouponTables();
    if (fiscal::FiscalSession* session = fiscal::currentSession())
        session->state.CodigosFiscais.clear();
}

bool TBalcao::registeredSeller(const QString& seller, const QString& company, double& percent) const
{
    const CouponTables& t = couponTables();
    const QString key = seller + u'|' + company;
    if (const auto known = t.sellers.constFind(key); known != t.sellers.constEnd()) {
        percent = *known;
        return true;
    }
    const std::optional<double> found = sellerPercent(hub_, seller, company);
    if (!found)
        return false;
    percent = *found;
    couponTables_.sellers.insert(key, percent);
    return true;
}

namespace {

// One line in the coupon's sums: the running total as the shop counter
// counts it (a line without kind stays out), and the code's quantity as the
// stock check counts it: sold when neither cancelled nor given back (a line
// of no print state or kind counts as neither), given back when returned.
// The key of a product's stock in the coupon's sums: its code and the
// company whose stock the line moves (a line of no company moves the
// default company's).
QString stockKey(const QString& code, const QString& company, const QString& defaultCompany)
{
    return compared(code) + u'|' + (company.trimmed().isEmpty() ? defaultCompany : company.trimmed());
}

template <class Sums>
void countLine(Sums& sums, const QString& key, const TotalLine& line)
{
    addToRunningTotal(sums.total, line, {.blankCounts = false});
    auto& [sold, returned] = sums.byCode[key];
    const QString kind = compared(line.kind);
    if (!line.kindBlank && kind == lineCode(LineKind::Returned))
        returned += line.quantity;
    else if (!line.kindBlank && !line.printedBlank && compared(line.printed) != lineCode(LinePrint::Cancelled))
        sold += line.quantity;
}

} // namespace

const TBalcao::CouponSums& TBalcao::couponSums()
{
    CouponSums& s = couponSums_;
    // A line the printer changed and the table would not record is summed as
    // the printer holds it.
    const QString printedAs = linePrintAsPrinted(hub_);
    if (s.known && s.writes == db::writesSent() && s.printedAs == printedAs)
        return s;
    s = CouponSums();
    s.printedAs = printedAs;
    db::Query q;
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                      u"select Codigo,Tipo,TipoProduto,"_s + printedAs
                                          + u",Total,Qtde,VlDesconto,EmpresaBaixa from itbalcao"_s,
                                      false))
        return s;
    const QString own = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    for (q.first(); !q.eof(); q.next())
        countLine(s, stockKey(q.field(0).asString(), q.field(7).asString(), own), totalLineAt(q, 1));
    s.known = true;
    s.writes = db::writesSent();
    return s;
}

void TBalcao::addPostedItemToSums()
{
    CouponSums& s = couponSums_;
    const quint64 now = db::writesSent();
    if (!s.known || s.writes + 1 != now) {
        s.known = false;
        return;
    }
    const db::Query& it = caixaDb_->ItBalcao;
    const auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)); };
    countLine(s,
              stockKey(f("Codigo").asString(), f("EmpresaBaixa").asString(),
                       shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)),
              {.kind = f("Tipo").asString(),
               .productKind = f("TipoProduto").asString(),
               .printed = f("Imprimiu").asString(),
               .kindBlank = f("Tipo").isNull(),
               .printedBlank = f("Imprimiu").isNull(),
               .total = storedInItems(f("Total").asFloat()),
               .quantity = storedInItems(f("Qtde").asFloat()),
               .discount = storedInItems(f("VlDesconto").asFloat())});
    s.writes = now;
}

bool TBalcao::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        ui::runGuarded([&] { CorSaida(w); });
        return ui::Screen::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return ui::Screen::eventFilter(watched, event);
    // The arrows of the entry line move the highlighted line of the sale.
    if (watched == DEntrada && caixaDb_ && moveSaleHighlight(*DbgVenda, k->key(), caixaDb_->ItBalcao.recNo() - 1))
        return true;
    // F2 and F10 of the entry line and the item panel.
    if (k->key() == Qt::Key_F2 && (watched == DEntrada || watched == DbCodigo)) {
        ui::runGuarded([this] { EstokClick(); });
        return true;
    }
    // F10 of the entry line is the item discount key's: not while the key is off.
    if (k->key() == Qt::Key_F10 && watched == DEntrada) {
        if (Desconto->isEnabled())
            ui::runGuarded([this] { DescontoClick(); });
        return true;
    }
    // Esc leaves the item panel from any of its fields.
    if (k->key() == Qt::Key_Escape && PnDesconto->isAncestorOf(static_cast<QWidget*>(watched))) {
        ui::runGuarded([this] { DescontoEscape(); });
        return true;
    }
    if (watched == DbCodigo || watched == DbQuantidade || watched == DbDescontoUnitario) {
        if (k->key() == Qt::Key_Period && (watched == DbQuantidade || watched == DbDescontoUnitario))
            return typeDecimalComma(static_cast<QWidget*>(watched));
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return ui::Screen::eventFilter(watched, event);
        ui::runGuarded([&] { DbCodigoKeyPress(static_cast<QWidget*>(watched)); });
        return true;
    }
    const int typed = typedKeyCode(*k);
    if (typed == 0 || (watched != DEntrada && watched != EdCodigoFabrica && watched != DbgVenda))
        return ui::Screen::eventFilter(watched, event);
    // A key the handler changes ("." into ",", lower into upper case) is
    // typed changed.
    return takeTypedKey(watched, typed, [&](int& key) {
        if (watched == DEntrada)
            return ui::runGuarded([&] { DEntradaKeyPress(watched, key); });
        ui::runGuarded([&] { watched == DbgVenda ? DbgVendaKeyPress(key) : EdCodigoFabricaKeyPress(key); });
        return true;
    });
}

bool TBalcao::printerReady()
{
    if (!hasFiscalPrinter() || shell::cfg::isOn(hub_, shell::cfg::networkOption::AgilizaImpressaoECF))
        return true;
    if (fiscal::CheckFiscalPrinterStatus(hub_) == 0) {
        ui::ShowMessageBox(u"A impressora fiscal está em erro, favor verificar os cabos e tentar novamente"_s,
                           u"Impressora Fiscal"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    return fiscal::VerificaImpressoraFiscal(hub_);
}

void TBalcao::DEntradaKeyPress(QObject* sender, int& key)
{
    CounterModule& m = counterModule();
    // 1. Every key.
    if (key == 10 && settings_.LeitorSerial.isEmpty())
        return;
    QString empresaItem = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    if (!shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura).isEmpty()) {
        empresaItem = shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura);
        shell::cfg::setText(hub_.settings, shell::cfg::EmpresaBaixa, QString());
    }
    DbgVenda->setEnabled(true);
    ComissaoItem = 0;
    PrecoItem = 0;
    if (key == 27) {
        close();
        return;
    }
    const QString mode = TipoAtendimento->text();
    if (mode == u"Expedição"_s && caixaDb_->ItBalcao.isOpen() && !caixaDb_->ItBalcao.isEmpty()) {
        ExpedicaoKeyPress(*this, key);
        return;
    }
    if (mode != u"Expedição"_s) {
        // A sale without its customer or seller asks for them when a code is
        // sent: what was typed or scanned stays in the entry line and goes in
        // once they are chosen.
        if (key == 13 && !salePartiesChosen(*this)) {
            key = 0;
            DEntrada->selectAll();
            return;
        }
    } else if (NomeCliente->text().trimmed().isEmpty()) {
        ui::ShowMessageBox(nick(u", é necessário Capturar o Caixa para usar a Expedição !!!"_s), kAttention, u"OK"_s,
                           0, ui::clRed);
        key = 0;
        return;
    }
    key = entryKey(key, DEntrada->text());
    if (key == 13) {
        // A refused code stays selected, also after a silent stop: the next
        // scan replaces it.
        const QScopeGuard selectRefused([this] {
            if (!DEntrada->text().isEmpty())
                DEntrada->selectAll();
        });
        if (!enterItem(sender, empresaItem, key))
            return;
    }

    // 1.9
    if (hasFiscalPrinter() && couponTables().roundingMethod != u"A"_s)
        m.QuantidadeProximoItem = shell::RoundByPrecision(3, m.QuantidadeProximoItem);
    QtdeDisplay->setText(shell::FormatGeneral(m.QuantidadeProximoItem));
    shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, QString());
}

bool TBalcao::enterItem(QObject* sender, const QString& empresaItem, int& key)
{
    CounterModule& m = counterModule();
    const CounterSettings& c = settings_;
    TCaixaDb& d = *caixaDb_;
    db::Query& est = d.dataset(u"Estoque"_s);
    const QString mode = TipoAtendimento->text();
    auto attention = [this](const QString& text, ui::TColor colour) {
        ui::ShowMessageBox(nick(text), kAttention, u"OK"_s, 0, colour);
    };

    // 2. Preliminaries.
    QString entry = DEntrada->text();
    if (entry.trimmed().isEmpty()) {
        if (shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) != u"Petrax"_s || !printerReady())
            return false;
        if (nozzleField_)
            nozzleField_->setFocus();
        key = 0;
        return true;
    }
    // Lines a failed clear left are the last sale's: they go before an item
    // is entered, and none is entered while they stay (told).
    if (linesLeftByClear(hub_)) {
        const bool dropped = dropLinesLeftByClear(hub_);
        reloadSale();
        if (!dropped)
            return false;
    }
    if (!printerReady())
        return false;
    // A closed till takes no new sale.
    if (mode == u"Caixa"_s && d.ItBalcao.isOpen() && d.ItBalcao.isEmpty() && !entry.contains(QLatin1Char('*'))
        && refuseSaleOnClosedTill(hub_, tillNumber())) {
        DEntrada->clear();
        return false;
    }

    // 3. The quantity multiplier.
    if (entry.contains(QLatin1Char('*'))) {
        const double v = SaleLineRules::multiplierOf(entry);
        if (v > 0) {
            m.QuantidadeProximoItem = v;
            DEntrada->clear();
        } else {
            attention(SaleLineRules::multiplierRefusal(entry, v), ui::clRed);
        }
        return true;
    }

    // 4. The code.
    auto field = [&est](const char* name) { return est.fieldByName(QString::fromLatin1(name)); };
    const QString filizola = c.CodigoFilizola, toledo = c.CodigoToledo;
    EntryLookupRules rules;
    rules.company = empresaItem;
    rules.filizolaPrefix = filizola;
    rules.toledoPrefix = toledo;
    rules.shopLabels = true;
    rules.automaticWeighing = !c.codigopesagemautomatico.isEmpty();
    rules.serialsInUse = c.SerieEmUso;
    rules.productColumns = kCounterProductColumns;
    if (!(sender && sender->objectName() == u"CodigoSerial"_s) && mode.toUpper() == u"CAIXA"_s
        && !shell::cfg::isOn(hub_, shell::cfg::networkOption::caixavendasemserial))
        rules.serialCompany = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const EntryMatch match = lookUpEntry(hub_, est, entry, rules);
    if (match.entry != entry) {
        entry = match.entry;
        DEntrada->setText(entry);
    }
    const bool labelPath = match.kind == EntryMatch::Kind::Label;
    const bool serialBarcode = match.kind == EntryMatch::Kind::SerialBarcode;
    const qint64 serialRow = match.serialRow;
    switch (match.kind) {
    case EntryMatch::Kind::Product:
    case EntryMatch::Kind::Label:
        break;
    case EntryMatch::Kind::SerialBarcode:
        DEntrada->setText(field("CODIGO").asString());
        break;
    case EntryMatch::Kind::Kit:
        if (auto* kit = featureAs<KitEntry>(*this, kKitFeature))
            kit->enterKit();
        return true;
    case EntryMatch::Kind::SerialRange:
        if (auto* serials = featureAs<SerialEntry>(*this, kSerialFeature))
            serials->enterRange(match.rangeFirst, match.rangeLast);
        return true;
    case EntryMatch::Kind::Nothing:
        return true;
    case EntryMatch::Kind::Unknown:
    case EntryMatch::Kind::Refused:
        attention(match.refusal->text, match.refusal->colour);
        if (match.focusEntry)
            DEntrada->setFocus();
        return match.kind == EntryMatch::Kind::Unknown;
    }

    // 5. The product's checks.
    const QString tributaria = field("TRIBUTARIA").asString();
    if (hasFiscalPrinter() && !couponTables_.heldTaxes.contains(tributaria)) {
        if (!fiscal::ItemTaxHeld(hub_, tributaria, field("DESCRICAO").asString())) {
            DEntrada->clear();
            DEntrada->setFocus();
            return false;
        }
        couponTables_.heldTaxes.insert(tributaria);
    }
    if (field("ATIVO").asString() == u"N"_s) {
        attention(u", Produto Inativo. Verifique no Cadastro de Estoque !!!"_s, ui::clRed);
        return false;
    }
    if (!field("OBSERVACAO").asString().trimmed().isEmpty())
        ui::ShowMessageBox(field("OBSERVACAO").asString(), u"Informativo"_s, u"OK"_s, 0, ui::clYellow);
    if (mode == u"Expedição"_s)
        return true;
    const bool labelPrefix =
        (!filizola.isEmpty() && entry.startsWith(filizola)) || (!toledo.isEmpty() && entry.startsWith(toledo));
    if (!labelPrefix && !SaldoDisponivel(field("CODIGO").asString(), 0, m.QuantidadeProximoItem, empresaItem, &est)) {
        DEntrada->setFocus();
        return false;
    }
    const QString tipoProduto = field("TIPOPRODUTO").asString();
    if (const QString alert = belowMinimumAlert(tipoProduto, field("MINIMO").asFloat(), field("SALDO").asFloat());
        !alert.isEmpty() && !shell::cfg::isOn(hub_, shell::cfg::localOption::AlertaSaldoNegativo))
        attention(alert, ui::clRed);

    // 6. Tax values.
    ReducaoItem = field("reducaobase").asFloat();
    if (field("COBRARICMS").asString() != u"T"_s) {
        // The coupon charges what the item's register charges: an item
        // printed on a rate register carries its tax code's rate.
        const auto& taxes = couponTables().taxes;
        const auto tax = taxes.constFind(compared(tributaria));
        IcmsItem = hasFiscalPrinter() && tax != taxes.constEnd() && fiscal::ItemTaxedAtRate(hub_, tributaria) ? tax->first : 0;
    } else if (field("icms").asFloat() > 0) {
        IcmsItem = field("icms").asFloat();
    } else {
        const auto& taxes = couponTables().taxes;
        const auto tax = taxes.constFind(compared(tributaria));
        const bool found = tax != taxes.constEnd();
        if (found && ReducaoItem == 0)
            ReducaoItem = tax->second;
        IcmsItem = IcmsVendaCliente != 0 ? IcmsVendaCliente : found ? tax->first : 0;
    }

    // 7. Commission. A seller the register does not hold stops the item:
    // no row carries him.
    double comissaoValorItem = 0;
    {
        double percent = 0;
        if (!sellerRegistered(*this, &percent)) {
            DEntrada->setFocus();
            return false;
        }
        const LineCommission commission =
            lineCommission(percent, field("COMISSAOPRODUTO").asFloat(), field("COMISSAOVALORPRODUTO").asFloat());
        if (commission.applies) {
            ComissaoItem = commission.percent;
            comissaoValorItem = commission.value;
        }
    }

    // 8. Price.
    const bool converterDolar = shell::cfg::isOn(hub_, shell::cfg::networkOption::ConverterDolar);
    double dollar = 0;
    if (!converterDolar) {
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select VALOR from dolar where Data="_s
                                             + db::quote(serverDate(hub_).toString(u"yyyy-MM-dd"_s)) + u" limit 1"_s,
                                         false)
            && !q.isEmpty())
            dollar = q.field(0).asFloat();
    }
    if (converterDolar)
        PrecoItem = shell::ParseFloatText(field("PRECOVENDA").asString());
    else
        PrecoItem = shell::TruncateToDecimals(field("PRECOVENDA").asFloat() * (dollar != 0 ? dollar : 1));
    const bool priceByForm = shell::cfg::isOn(hub_, shell::cfg::localOption::PagamentoPrecoPercentual);
    if (priceByForm && !shell::cfg::text(hub_.settings, shell::cfg::PrecoVenda).trimmed().isEmpty())
        PrecoItem = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PrecoVenda));
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::caixaexigeconfirmacao)
        && hub_.prices().ConfirmProduct(field("CODIGO").asString(), field("DESCRICAO").asString(),
                                        field("CODIGOFORNECEDOR").asString(), shell::FormatNumberText(PrecoItem, 2),
                                        shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura))
               != 1) {
        DEntrada->setFocus();
        return false;
    }

    // 9. The row.
    db::Query& it = d.ItBalcao;
    // The sale's kind is cleared by its first item; the next ones find it so.
    if (d.CfBalcao.isOpen() && !d.CfBalcao.isEmpty()
        && (d.CfBalcao.fieldByName(u"TipoVenda"_s).isNull() || !d.CfBalcao.fieldByName(u"TipoVenda"_s).asString().isEmpty())) {
        // The payment block is no item: the coupon's sums stay right.
        const bool sumsRight = couponSums_.known && couponSums_.writes == db::writesSent();
        d.CfBalcao.edit();
        d.CfBalcao.fieldByName(u"TipoVenda"_s).setAsString(QString());
        d.CfBalcao.post();
        if (sumsRight && db::writesSent() == couponSums_.writes + 1)
            couponSums_.writes = db::writesSent();
    }
    ProductLine line{.entry = entry,
                     .label = labelPath,
                     .filizolaLabel = !filizola.isEmpty(),
                     .serialBarcode = serialBarcode,
                     .company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura),
                     .mode = mode,
                     .seller = NomeVendedor->text(),
                     .paymentForm = shell::cfg::text(hub_.settings, shell::cfg::FormaPagamento),
                     .price = PrecoItem,
                     .icms = IcmsItem,
                     .reduction = ReducaoItem,
                     .quantity = m.QuantidadeProximoItem,
                     .shownQuantity = QtdeDisplay->text(),
                     .commission = {.applies = true, .percent = ComissaoItem, .value = comissaoValorItem}};
    ProductLineRules lineRules;
    lineRules.weigh = [this, &m] {
        if (auto* scale = featureAs<ScaleDevice>(*this, kScaleFeature))
            scale->itemEntryStep();
        return m.QuantidadeProximoItem;
    };
    if (!filizola.isEmpty())
        lineRules.labelStock = [&](double quantity) {
            return SaldoDisponivel(field("CODIGO").asString(), 0, quantity, empresaItem);
        };
    // Checked again at the weight: the stock was checked for the quantity
    // typed, and the scale reads into it.
    lineRules.weighedStock = [&, checked = m.QuantidadeProximoItem](double quantity) {
        return quantity <= checked || SaldoDisponivel(field("CODIGO").asString(), 0, quantity, empresaItem, &est);
    };
    const LineWrite written = writeProductLine(it, est, line, lineRules);
    m.QuantidadeProximoItem = line.quantity;
    if (written != LineWrite::Written) {
        if (written == LineWrite::BadLabel)
            attention(u", Valor da etiqueta da balança inválido, Verifique !!!"_s, ui::clRed);
        DEntrada->setFocus();
        return false;
    }
    if (serialBarcode)
        hub_.sql().ExecNetworkSql(u"delete from serie where recno="_s + QString::number(serialRow));

    // 12. The price list.
    CotacaoDolar = 1;
    if (!converterDolar) {
        if (dollar != 0)
            CotacaoDolar = dollar;
        else
            ui::ShowMessageBox(u"Data sem Valor do Dolar não Cadastrada !!!"_s, kAttention, u"ERRO"_s, 0, ui::clRed);
    }
    if (!LancamentoInterno && !priceByForm
        && (field("PRECOPROMOCAO").asFloat() > 0 || field("PRECOREVENDA").asFloat() > 0
            || field("PRECOPROMOCAOREVENDA").asFloat() > 0)) {
        hub_.prices().ChoosePrice(est, CbTipoPreco->currentText());
        it.fieldByName(u"PRECOVENDA"_s)
            .setAsFloat(shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PrecoEscolhido)) * CotacaoDolar);
    }

    // 13. Commission values.
    takeLineCommission(it, line.commission);

    // 14. Finish.
    DEntrada->clear();
    PnProduto->setText(u"  "_s + field("DESCRICAO").asString() + u" x "_s
                       + shell::FormatGeneral(m.QuantidadeProximoItem) + u" = "_s
                       + shell::FormatNumberText(field("PRECOVENDA").asFloat() * m.QuantidadeProximoItem,
                                                 std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais))));
    m.QuantidadeProximoItem = 1;
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::CaixaPedeCodFab)) {
        EdCodigoFabrica->clear();
        PnCodigoFabrica->adjustSize();
        PnCodigoFabrica->move((width() - PnCodigoFabrica->width()) / 2, (height() - PnCodigoFabrica->height()) / 2);
        PnCodigoFabrica->show();
        PnCodigoFabrica->raise();
        EdCodigoFabrica->setFocus();
        return false;
    }
    if (it.state() == db::DatasetState::Insert || it.state() == db::DatasetState::Edit)
        it.post();
    key = 0;
    return true;
}

bool TBalcao::SaldoDisponivel(const QString& codigo, int recno, double quantidade, const QString& company,
                              const db::Query* product)
{
    // The row the item entry has just read holds the same type and balance
    // a second read would find (no write of this workstation comes between;
    // another till's sale may land after either read alike), so it is used
    // when it is this product of this company.
    const bool readRow = product && product->isOpen() && !product->isEmpty()
                         && product->fieldByName(u"CODIGO"_s).asString() == codigo
                         && product->fieldByName(u"EMPRESA"_s).asString() == company;
    // A product the register does not hold has no stock to check; one whose
    // row could not be read is refused where the stock is checked.
    db::Query own;
    bool productRead = true;
    if (!readRow) {
        productRead = hub_.sql().OpenQueryRetrying(own, hub_.ZivaraRede,
                                                   u"select tipoproduto,saldo,descricao from estoque where codigo="_s
                                                       + db::quote(codigo) + u" and empresa="_s + db::quote(company)
                                                       + u" limit 1"_s,
                                                   false);
        if (productRead && own.isEmpty())
            return true;
    }
    const db::Query& q = readRow ? *product : own;
    // A return row being changed is never short of stock.
    if (caixaDb_) {
        db::Query& it = caixaDb_->ItBalcao;
        if (recno != 0) {
            db::Query row;
            if (hub_.sql().OpenQueryRetrying(row, hub_.ZivaraLocal,
                                             u"select tipo from itbalcao where recno="_s + db::quote(QString::number(recno)),
                                             false)
                && !row.isEmpty() && isLine(row.field(0).asString(), LineKind::Returned))
                return true;
        } else if (it.isOpen() && it.state() == db::DatasetState::Insert
                   && isLine(it.fieldByName(u"TIPO"_s).asString(), LineKind::Returned)) {
            return true;
        }
    }
    const QString mode = TipoAtendimento->text();
    const bool checked = (mode == u"Balcão"_s && !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativoOrcamento))
                         || (mode == u"Caixa"_s && !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo));
    if (!checked || (productRead && !isStockedKind(q.fieldByName(u"tipoproduto"_s).asString())))
        return true;
    // What the sale already holds of the product: sold less returned, as
    // the counter keeps it (a row left out: one read of the workstation's
    // items without it).
    std::optional<double> inSale;
    if (productRead) {
        if (recno != 0) {
            inSale = quantityInSale(hub_, codigo, recno, company);
        } else if (const CouponSums& sums = couponSums(); sums.known) {
            const auto [sold, returned] =
                sums.byCode.value(stockKey(codigo, company, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)));
            inSale = sold - returned;
        }
    }
    if (const std::optional<QString> refusal =
            stockShortage({.item = productRead ? codigo + u' ' + q.fieldByName(u"descricao"_s).asString() : codigo,
                           .asked = quantidade,
                           .balance = productRead ? std::optional<double>(q.fieldByName(u"saldo"_s).asFloat()) : std::nullopt,
                           .inSale = inSale,
                           .changing = recno != 0})) {
        ui::ShowMessageBox(nick(*refusal), u"Alerta Saldo"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    return true;
}

} // namespace pos::internal
