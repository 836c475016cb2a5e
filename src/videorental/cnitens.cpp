// The rental counter's sale in progress: the entry field turning a code
// into a line, the line rules, the totals, the rental periods and prices,
// the promotions, the customer and seller, and the fiscal coupon printed
// line by line.
#include "data/documentkinds.h"
#include "data/posting.h"
#include "fiscal/api/panel.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/files.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "pos/api/saleround.h"
#include "pos/api/productentry.h"
#include "pos/api/productline.h"
#include "pos/api/lineedit.h"
#include "pos/api/saleheader.h"
#include "pos/api/batchentry.h"
#include "pos/api/customerpick.h"
#include "pos/api/entrylookup.h"
#include "pos/api/linerules.h"
#include "pos/api/typedkeys.h"
#include "pos/api/salelines.h"
#include "pos/pos_api.h"
#include "shell/cfg.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnfaces.h"
#include "videorental/cnpagamento.h"
#include <QDir>
#include <QFile>
#include <QFont>
#include <QColor>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// Turns what is typed at the rental counter into sale lines and keeps grid, totals and coupon in
// step with them. DEntradaKeyPress passes Enter to enterItem, which finds the product and fills a
// row of ItBalcao that stays unposted until postPendingLine. Posting runs the dataset events: the
// line is totalled and printed before it is stored, then the grid and SomaTotal follow. A step
// that needs a panel ends the event with quietAbort while the row is still pending, and the
// panel's handler resumes from there. QuantidadePendente, periodPrices_, pendingSerialRow_ and the
// commission fields carry the state between these steps.
const QString kAttention = u"Atenção"_s;
// The lines shown outside the BALCAO mode. VerificaPromocao and CancelaUltimoCupom reopen the sale
// with this same text.
const QString kItemLines = u"select * from itbalcao where "_s
                            + pos::lineKindIn({pos::LineKind::Cashier, pos::LineKind::Rental, pos::LineKind::Returned});

// The lines the counter's grid shows in its mode.
QString linesOfMode(const QString& mode)
{
    // The mode is compared as unaccented capitals, unlike the "Balcão" of titles; another value,
    // an empty one included, gives the cashier's lines.
    return mode == u"BALCAO"_s ? u"select * from itbalcao where "_s + pos::lineKindIs(pos::LineKind::Counter) : kItemLines;
}

// Tells a filled document from a bare input mask: a CPF field holding just dots and a dash has no
// digit and counts as empty.
bool hasDigit(const QString& text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// The rows of a price or promotion table that serve the kind of day.
QString kindOfDayClause(const QString& kindOfDay)
{
    // The texts are those LimparDados writes to PnFeriado, so both places change together. "Dia
    // Normal" adds no condition. The clause starts with " and " and must follow an existing
    // condition.
    if (kindOfDay == u"Feríado"_s)
        return u" and Feriado='S'"_s;
    if (kindOfDay == u"Véspera Feríado"_s)
        return u" and VesperaFeriado='S'"_s;
    return {};
}

} // namespace

// ------------------------------------------------------------ panels and events

void TCnBalcao::buildItemPanels()
{
    // The rental period choice.
    PnEscolherLocacao = popUp(u"PnEscolherLocacao"_s, u"Escolha o Período da Locação"_s);
    Preco24 = ui::label(PnEscolherLocacao, u"Preco24"_s);
    Preco48 = ui::label(PnEscolherLocacao, u"Preco48"_s);
    Preco72 = ui::label(PnEscolherLocacao, u"Preco72"_s);
    LocacaoEscolhida = ui::edit(PnEscolherLocacao, u"LocacaoEscolhida"_s, 40);
    // Without focus of its own, the button leaves the keyboard in the edit when it is clicked.
    EscolherLocacaoSaida = ui::button(PnEscolherLocacao, u"EscolherLocacaoSaida"_s, u"Esc"_s, Qt::NoFocus);
    for (QWidget* w : std::initializer_list<QWidget*>{Preco24, Preco48, Preco72, LocacaoEscolhida, EscolherLocacaoSaida})
        PnEscolherLocacao->layout()->addWidget(w);
    // Key events of this edit reach the counter before the edit itself handles them.
    LocacaoEscolhida->installEventFilter(this);

    // The manufacturer code asked after each line.
    PnCodigoFabrica = popUp(u"PnCodigoFabrica"_s, u"Código de Fábrica"_s);
    EdCodigoFabrica = ui::edit(PnCodigoFabrica, u"EdCodigoFabrica"_s, 200);
    SigaCodigoFabrica = ui::button(PnCodigoFabrica, u"SigaCodigoFabrica"_s, u"Enter"_s, Qt::NoFocus);
    PnCodigoFabrica->layout()->addWidget(EdCodigoFabrica);
    PnCodigoFabrica->layout()->addWidget(SigaCodigoFabrica);
    EdCodigoFabrica->installEventFilter(this);
    connect(SigaCodigoFabrica, &QPushButton::clicked, this, ui::guarded([this] { SigaCodigoFabricaClick(); }));

    connect(Vendedor, &QPushButton::clicked, this, ui::guarded([this] { VendedorClick(); }));
    connect(VerCliente, &QPushButton::clicked, this, ui::guarded([this] { VerClienteClick(); }));
    connect(VerProdutos, &QPushButton::clicked, this, ui::guarded([this] { EstokClick(); }));
}

// The editable columns send their text through the cell editor set in wireItemEvents to editCell,
// so a typed value passes the line rules and is not written to the field directly.
std::vector<ui::GridColumn> TCnBalcao::itemColumns() const
{
    // Two places are fixed for the grid, while the line's total and the displayed total follow the
    // Decimais setting.
    auto money = [](const db::Field& f) { return shell::FormatNumberText(f.asFloat(), 2); };
    auto general = [](const db::Field& f) { return shell::FormatGeneral(f.asFloat()); };
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    return {{.field = u"CODIGO"_s, .title = u"Código"_s},
            {.field = u"DESCRICAO"_s, .title = u"Descrição do Produto"_s},
            {.field = u"UNIDADE"_s, .title = u"Und"_s, .editable = true},
            {.field = u"PRECOVENDA"_s, .title = u"Preço"_s, .editable = true, .alignment = right, .text = money},
            {.field = u"VLDESCONTO"_s, .title = u"Desc"_s, .alignment = right, .text = money},
            {.field = u"QTDE"_s, .title = u"Qtde"_s, .editable = true, .alignment = right, .text = general},
            {.field = u"TOTAL"_s, .title = u"Total"_s, .editable = true, .alignment = right, .text = money},
            {.field = u"SITTRIB"_s, .title = u"ST"_s, .editable = true},
            {.field = u"reducaobase"_s, .title = u"Red. Base"_s, .alignment = right, .text = general},
            {.field = u"classificacaofiscal"_s, .title = u"Class. Fiscal"_s},
            {.field = u"empresa"_s, .title = u"Empresa"_s}};
}

// The looks are laid one over the other and a later one wins: printed, cancelled, returned, then a
// product of type L. A cancelled line of type L ends up black, bold and struck out on the rental
// colour, since the last step changes the colours and the italics but not the strike-out.
QVariant TCnBalcao::itemCellLook(int row, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole && role != Qt::FontRole)
        return {};
    const db::Query& it = cnDb_->ItBalcao;
    // A repaint can come while the lines are closed, as LimparDados does between two sales, or for
    // a row that is gone; the cell then gets no look of its own.
    if (!it.isOpen() || row < 0 || row >= it.recordCount() || !it.hasField(u"InicioServico"_s))
        return {};
    auto f = [&](const char* name) { return it.fieldAt(row, QString::fromLatin1(name)); };
    const QString printed = f("Imprimiu").asString(), tipo = f("Tipo").asString();
    QColor text = Qt::black, back = Qt::white;
    QFont font = DbgVenda->font();
    font.setBold(true);
    if (pos::isLine(printed, pos::LinePrint::Printed)) {
        text = Qt::blue;
        font.setItalic(true);
        font.setBold(false);
    }
    if (pos::isLine(printed, pos::LinePrint::Cancelled)) {
        font.setBold(true);
        font.setItalic(true);
        font.setStrikeOut(true);
    }
    if (pos::isLine(tipo, pos::LineKind::Returned)) {
        text = Qt::black;
        // Equal times count as in time: a returned line is cyan when InicioServico is at or after
        // FimServico, and red when it is earlier.
        const bool inTime = f("InicioServico").asDateTime() >= f("FimServico").asDateTime();
        back = inTime ? QColor(0, 255, 255) : QColor(Qt::red);
    }
    if (f("TipoProduto").asString() == u"L"_s) {
        text = Qt::black;
        font.setItalic(pos::isLine(printed, pos::LinePrint::Printed));
        back = QColor(255, 168, 125);
    }
    if (role == Qt::ForegroundRole)
        return text;
    if (role == Qt::BackgroundRole)
        return back;
    return font;
}

void TCnBalcao::DbgVendaKeyPress(int& key)
{
    hub_.clock().restartIdleTimer();
    db::Query& it = cnDb_->ItBalcao;
    pos::saleGridKey(*DbgVenda, *DEntrada, key, gridModel_->fieldName(DbgVenda->currentIndex().column()), [&] {
        gridModel_->runPendingEdits();
        // The row is noted before the post, whose events reload the grid, so that the cursor can
        // be put back on it.
        const int row = it.recNo();
        // The pending edits may have posted the line already through editCell; then nothing is
        // left to post here.
        if (it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert) {
            it.post();
            SomaTotal();
            it.moveTo(row);
        }
    });
}

// Ties the grid and the lines' dataset to the counter's rules. The grid's editor and look come
// from here, and so does whatever happens around a post or a delete, so code that changes lines by
// direct SQL bypasses it and has to refresh grid and totals itself.
void TCnBalcao::wireItemEvents()
{
    if (!cnDb_)
        return;
    gridModel_->setCellEditor([this](int row, const QString& field, const QString& text) {
        editCell(row, field, text);
        return true;
    });
    gridModel_->setCellRule([this](int row, int, int role) { return itemCellLook(row, role); });
    db::QueryEvents& e = cnDb_->ItBalcao.events;
    // A new line starts with the mark that ItBalcaoBeforePost reads to decide whether it still has
    // to be printed.
    e.afterInsert = [](db::Query& q) { q.fieldByName(u"Imprimiu"_s).setAsString(pos::lineCode(pos::LinePrint::New)); };
    e.beforePost = [this](db::Query&) { ItBalcaoBeforePost(); };
    e.afterPost = [this](db::Query&) { ItBalcaoAfterPost(); };
    e.beforeDelete = [this](db::Query&) { ItBalcaoBeforeDelete(); };
}

// The date the counter works on is the one in the settings, which may differ from the clock's.
// Planned returns and the holiday check use it.
QDate TCnBalcao::workingDate() const
{
    const QString text = shell::cfg::text(hub_.settings, shell::cfg::DataDisplay);
    QDate d = QDate::fromString(text, u"dd/MM/yyyy"_s);
    // Qt reads a two-digit year as 19xx, so "05/03/24" becomes 1924 and the hundred years bring it
    // to 2024. A text that fits neither format falls back to the clock's date.
    if (!d.isValid())
        d = QDate::fromString(text, u"dd/MM/yy"_s).addYears(100);
    return d.isValid() ? d : relogioLocal().date();
}

QString TCnBalcao::weekdayName() const
{
    static const char* const names[] = {"SEGUNDA", "TERÇA", "QUARTA", "QUINTA", "SEXTA", "SÁBADO", "DOMINGO"};
    // Qt numbers the days from 1 for Monday to 7 for Sunday, hence the minus one. The names are
    // compared with DiaSemana in the category and promotion tables, so their spelling and accents
    // matter.
    return QString::fromUtf8(names[relogioLocal().date().dayOfWeek() - 1]);
}

// ------------------------------------------------------------ the entry field

void TCnBalcao::DEntradaKeyPress(int& key)
{
    hub_.clock().restartIdleTimer();
    // A captured company outranks the default one for this entry. It is emptied when the key runs
    // through to the end of this method, so the next product goes back to the default company.
    QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    if (!shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura).isEmpty()) {
        company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura);
        shell::cfg::setText(hub_.settings, shell::cfg::EmpresaBaixa, QString());
    }
    DbgVenda->setUpdatesEnabled(true);
    if (key == 27) {
        key = 0;
        SairClick();
        return;
    }
    // A sale needs its seller first; the key is lost.
    if (NomeVendedor->text().trimmed().isEmpty()) {
        key = 0;
        VendedorClick();
        return;
    }
    // The key may be changed or dropped according to what the field already holds; the caller gets
    // the result through the reference.
    key = pos::entryKey(key, DEntrada->text());
    if (key == 13) {
        // Enter is consumed before the entry is worked on, because enterItem may end the event
        // midway and would otherwise leave the key set.
        key = 0;
        enterItem(company);
    }
    // After a multiplier this shows the quantity waiting for the next product; after a line was
    // entered it shows 1 again.
    QtdeDisplay->setText(shell::FormatGeneral(QuantidadePendente));
    shell::cfg::setText(hub_.settings, shell::cfg::EmpresaCaptura, QString());
    DEntrada->setFocus();
}

// Can be called when nothing is pending: outside an insert or edit it returns at once. The empty
// entry, the multiplier, a kit and a serial range all end here.
void TCnBalcao::postPendingLine()
{
    db::Query& it = cnDb_->ItBalcao;
    if (it.state() != db::DatasetState::Insert && it.state() != db::DatasetState::Edit)
        return;
    // The post prints the line as well. When the printer refuses it, the event ends inside this
    // call and the label below keeps its text.
    it.post();
    // A line entered makes a free counter a sale in progress.
    if (PnProduto->text().trimmed().endsWith(u"Livre"_s))
        PnProduto->setText(u"Em Atendimento"_s);
}

// Works in a fixed order: leftovers, returns, empty entry, multiplier, product, checks, then the
// line. The checks come before the line is written, so a refusal there leaves no half-filled row.
// From writeProductLine on, ItBalcao has a pending row that must be posted, cancelled or handed to
// a panel before the method ends.
void TCnBalcao::enterItem(const QString& company)
{
    TCnDb& d = *cnDb_;
    db::Query& est = d.Estoque;
    db::Query& it = d.ItBalcao;
    const RentalSettings& c = settings_;
    auto attention = [this](const QString& text) { ui::ShowMessageBox(nick(text), kAttention, u"OK"_s, 0, ui::clYellow); };
    auto field = [&est](const char* name) { return est.fieldByName(QString::fromLatin1(name)); };

    // Lines a failed clear left are the last sale's: they go before anything
    // is entered, and stay out of the sale while they stay (told).
    if (!leftLinesCleared())
        return;
    // 6.1 Titles coming back are the return's.
    if (PnProduto->text() == u"Devolução"_s) {
        VerificaDevolucao();
        return;
    }
    // Enter on an empty field posts the line still pending, for example one whose manufacturer
    // code was left blank.
    QString entry = DEntrada->text();
    if (entry.trimmed().isEmpty()) {
        postPendingLine();
        return;
    }
    // 6.3 The multiplier.
    if (entry.contains(u'*')) {
        // "3*" sets the pending quantity to 3 and empties the field, so the next code is sold
        // three times over. A value of zero or less is refused and leaves both the field and the
        // quantity as they were.
        const double v = pos::SaleLineRules::multiplierOf(entry);
        if (v > 0) {
            QuantidadePendente = v;
            DEntrada->clear();
        } else {
            attention(pos::SaleLineRules::multiplierRefusal(entry, v));
        }
        postPendingLine();
        return;
    }
    // 6.4 The product.
    pos::EntryLookupRules rules;
    // The lookup places the product found in est, which the field() calls below read from.
    rules.company = company;
    rules.filizolaPrefix = c.CodigoFilizola.trimmed();
    rules.toledoPrefix = c.CodigoToledo.trimmed();
    rules.serialsInUse = settings_.UsaNumeroSerie;
    const pos::EntryMatch match = pos::lookUpEntry(hub_, est, entry, rules);
    using Found = pos::EntryMatch::Kind;
    // The lookup may settle on another code than the typed one; the field is brought in line so
    // that it shows what is being sold.
    if (match.entry != entry) {
        entry = match.entry;
        DEntrada->setText(entry);
    }
    const bool labelled = match.kind == Found::Label;
    const bool filizolaLabel = labelled && match.filizolaLabel;
    const bool serialBarcode = match.kind == Found::SerialBarcode;
    // The serial's row number is kept aside, since the serial is removed from the stock only after
    // its line is posted.
    const qint64 serialRow = match.serialRow;
    switch (match.kind) {
    case Found::Product:
    case Found::Label:
        break;
    case Found::SerialBarcode:
        // The field shows the product's own code in place of the serial that was read.
        DEntrada->setText(field("Codigo").asString());
        break;
    case Found::Refused:
        attention(match.refusal->text);
        // quietAbort ends the event and does not return, so this case needs no break. Unlike an
        // unknown code, a refused one leaves a pending line unposted.
        ui::quietAbort();
    case Found::Kit:
        // The kit's products come back into this method one at a time through enterCode; the call
        // after it posts the last one if it is still pending.
        LancarKit();
        postPendingLine();
        return;
    case Found::SerialRange:
        LancarSerial(match.rangeFirst, match.rangeLast);
        postPendingLine();
        return;
    case Found::Unknown:
        attention(match.refusal->text);
        postPendingLine();
        return;
    case Found::Nothing:
        postPendingLine();
        return;
    }

    // 7. The product's checks.
    const QString kind = field("TipoProduto").asString();
    // Only "N" blocks the sale; an empty Ativo counts as active.
    if (field("Ativo").asString() == u"N"_s) {
        attention(u", Produto Inativo. Verifique no Cadastro de Estoque !!!"_s);
        ui::quietAbort();
    }
    if (!field("Observacao").asString().trimmed().isEmpty())
        ui::ShowMessageBox(field("Observacao").asString(), u"Informativo"_s, u"OK"_s, 0, ui::clYellow);
    const double saldo = field("Saldo").asFloat();
    // A quantity and what the sale holds of the product already (sold less
    // given back) against its balance: short, the cashier is told.
    const bool stockChecked = !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo) && pos::isStockedKind(kind);
    // Used for the pending quantity now and again for a weighed one. With a balance of 5 and 4
    // already in the sale, asking for 2 comes to 6 and is short. It tells the cashier itself, so
    // callers just stop.
    const auto stockShort = [&](double quantity) {
        if (!stockChecked)
            return false;
        const std::optional<QString> refusal =
            pos::stockShortage({.item = field("Codigo").asString() + u' ' + field("Descricao").asString(),
                                .asked = quantity,
                                .balance = saldo,
                                .inSale = pos::quantityInSale(hub_, field("Codigo").asString())});
        if (refusal)
            attention(*refusal);
        return refusal.has_value();
    };
    if (stockShort(QuantidadePendente))
        ui::quietAbort();
    // A warning and not a refusal: the entry goes on after it.
    if (const QString alert = pos::belowMinimumAlert(kind, field("Minimo").asFloat(), saldo);
        !alert.isEmpty() && !c.AlertaSaldoNegativo)
        attention(alert);

    // 8. The tax rate.
    double icms = 0;
    {
        db::Query t;
        if (hub_.sql().OpenQueryRetrying(t, hub_.ZivaraLocal,
                                         u"select ICMS,Reducao from tributo where Codigo="_s
                                             + db::quote(field("Tributaria").asString()) + u" limit 1"_s,
                                         false)
            && !t.isEmpty()) {
            // The reduction is a percentage of the rate: 18 with a reduction of 50 gives 9.
            // Without a matching row, or when the read fails, icms stays 0.
            const double rate = t.field(0).asFloat(), reduction = t.field(1).asFloat();
            icms = reduction > 0 ? rate - rate * reduction / 100 : rate;
        }
    }
    // 9. The seller's commission.
    pos::ProductLine line{.entry = entry,
                          .label = labelled,
                          .filizolaLabel = filizolaLabel,
                          .serialBarcode = serialBarcode,
                          .company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaCaptura),
                          .mode = windowTitle(),
                          .seller = NomeVendedor->text(),
                          .paymentForm = shell::cfg::text(hub_.settings, shell::cfg::FormaPagamento),
                          .icms = icms,
                          .quantity = QuantidadePendente,
                          .shownQuantity = QtdeDisplay->text()};
    {
        // Trimmed because VendedorClick puts two spaces before the name, which would keep the
        // seller from being found.
        const QString seller = NomeVendedor->text().trimmed();
        const QString ownCompany = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
        if (const std::optional<double> percent = pos::sellerPercent(hub_, seller, ownCompany))
            line.commission = pos::lineCommission(*percent, field("ComissaoProduto").asFloat(),
                                                  field("ComissaoValorProduto").asFloat());
        else
            ui::ShowMessageBox(u"Vendedor ["_s + seller + u" / "_s + ownCompany + u"] não Encontrado"_s, kAttention,
                               u"ERRO"_s, 0, ui::clRed);
        // Kept on the counter because the price can still change, even in a later event of the
        // period panel, and takeCommission needs both figures then.
        comissaoPercent_ = line.commission.percent;
        comissaoValor_ = line.commission.value;
    }
    // 10. The unit price.
    const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // The register's price is rounded to the configured places; a negative setting counts as none.
    // Under PagamentoPrecoPercentual a price left in the settings replaces it, and an empty one
    // leaves the register's price standing.
    line.price = shell::RoundByPrecision(decimals, field("PrecoVenda").asFloat());
    if (c.PagamentoPrecoPercentual && !shell::cfg::text(hub_.settings, shell::cfg::PrecoVenda).trimmed().isEmpty())
        line.price = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PrecoVenda));

    // 11. The line.
    // The weight the scale reads is checked against the stock again: the
    // stock was checked for the quantity pending.
    const pos::ProductLineRules lineRules{
        .fiscalColumns = false,
        .labelQuantityRoundsUp = false,
        .totalPlaces = decimals,
        .weigh =
            [this] {
                // weighItem leaves the weight in QuantidadePendente. The capture named checked
                // still holds the quantity from before: with 1 checked, a weight of 0.450 passes
                // without another look at the stock, while 1.2 is checked again.
                weighItem();
                return QuantidadePendente;
            },
        .weighedStock = [&, checked = QuantidadePendente](double quantity) { return quantity <= checked || !stockShort(quantity); }};
    const pos::LineWrite written = pos::writeProductLine(it, est, line, lineRules);
    // Writing the line can change its quantity, as a weight or a label does, so the counter takes
    // over the figure that was written.
    QuantidadePendente = line.quantity;
    // Refused ends without a message here, while the outcomes other than Written are told as an
    // invalid scale label.
    if (written == pos::LineWrite::Refused)
        ui::quietAbort();
    if (written != pos::LineWrite::Written) {
        attention(u", Valor da etiqueta da balança inválido, Verifique !!!"_s);
        ui::quietAbort();
    }
    // The serial leaves the stock of serials when its line is posted.
    pendingSerialRow_ = serialBarcode ? serialRow : 0;

    // 14. A rental title; 15. the price choice for the others.
    observacao_ = field("Observacao").asString();
    // Stays false for a rental title without a category, which then goes through the price choice
    // like other products. When several periods are offered, rentalSteps does not come back and
    // LocacaoEscolhidaKeyPress finishes the line instead.
    bool categoryPriced = false;
    if (kind == u"Locação"_s)
        categoryPriced = rentalSteps();
    if (!categoryPriced && !LancandoEmLote && !c.PagamentoPrecoPercentual
        && (field("PrecoPromocao").asFloat() > 0 || field("PrecoRevenda").asFloat() > 0
            || field("PrecoPromocaoRevenda").asFloat() > 0)) {
        // ChoosePrice leaves its answer in the PrecoEscolhido setting, which the next line reads.
        // Lines of a batch skip the choice and keep the price already written.
        hub_.prices().ChoosePrice(est, u"0"_s);
        it.fieldByName(u"PrecoVenda"_s).setAsFloat(shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PrecoEscolhido)));
    }
    // 16. 17.
    takeCommission();
    // Done before the code panel and the post, because both can end the event, and the next
    // product must start from an empty field and a quantity of 1.
    DEntrada->clear();
    QuantidadePendente = 1;
    // 18. The manufacturer code, asked before the line is posted.
    if (c.CaixaPedeCodFab) {
        // The row stays in insert while the panel is open; SigaCodigoFabricaClick writes the code
        // and posts it.
        EdCodigoFabrica->clear();
        showPopUp(PnCodigoFabrica, EdCodigoFabrica);
        ui::quietAbort();
    }
    // 19.
    postPendingLine();
}

void TCnBalcao::takeCommission()
{
    // Uses the figures of the last product entered, so it must run before another one is, and
    // after the price is final.
    pos::takeLineCommission(cnDb_->ItBalcao, {.applies = true, .percent = comissaoPercent_, .value = comissaoValor_});
}

// Enters a code as if it had been typed and confirmed, so the lines of a batch pass the same
// checks as the cashier's, the need for a seller included.
void TCnBalcao::enterCode(const QString& code)
{
    DEntrada->setText(code);
    int key = 13;
    DEntradaKeyPress(key);
}

namespace {

// The rental counter as the host of a batch of lines: of the entry line, or
// (`returned`) of the exchange panel, whose lines go through the line rules.
class RentalBatch : public pos::BatchEntryHost {
public:
    // Made on the stack around one batch; it keeps references and must not outlive the counter.
    RentalBatch(shell::HubContext& hub, TCnBalcao& counter, bool returned) : hub_(hub), c_(counter), returned_(returned) {}
    shell::HubContext& hub() const override { return hub_; }
    void setInternalEntry(bool internal) override
    {
        // The flag makes ItBalcaoBeforePost leave totals and commissions as the batch wrote them,
        // and skips the price choice. Returned lines don't raise it and are totalled like typed
        // ones.
        if (!returned_)
            c_.LancandoEmLote = internal;
    }
    void enterCode(const QString& code) override
    {
        if (!returned_)
            return c_.enterCode(code);
        // A returned code is put into the exchange field and confirmed there with Enter, so the
        // exchange's own handler takes it.
        c_.CodigoTroca->setText(code);
        c_.CodigoTrocaKey(Qt::Key_Return);
    }
    void recountTotals() override { c_.SomaTotal(); }
    QString entryText() const override { return c_.DEntrada->text(); }
    void setEntryText(const QString& text) override { c_.DEntrada->setText(text); }
    QString quantityText() const override { return c_.QtdeDisplay->text(); }
    void resetQuantity() override
    {
        // The pending quantity and its display are set together; the display alone would not
        // change what the next line sells.
        c_.QuantidadePendente = 1;
        c_.QtdeDisplay->setText(u"1"_s);
    }

private:
    shell::HubContext& hub_;
    TCnBalcao& c_;
    bool returned_;
};

} // namespace

void TCnBalcao::LancarKit()
{
    // The same object is passed twice because the routine takes two of its interfaces as separate
    // arguments.
    RentalCounterFaces faces(*this);
    RentalBatch host(hub_, *this, false);
    pos::enterKit(host, faces, faces);
}

void TCnBalcao::LancarSerial(const QString& first, const QString& last, bool returned)
{
    RentalBatch host(hub_, *this, returned);
    // The ends of a returned range are trimmed, those of an entered one go as they are. The entry
    // field is emptied just for the latter, since the returned range was not typed there.
    pos::enterSerialRange(host, returned ? first.trimmed() : first, returned ? last.trimmed() : last);
    if (!returned)
        DEntrada->clear();
}

void TCnBalcao::SigaCodigoFabricaClick()
{
    db::Query& it = cnDb_->ItBalcao;
    const QString code = EdCodigoFabrica->text().trimmed();
    if (!code.isEmpty()) {
        // The row is normally still in insert from enterItem; if it has been posted meanwhile, it
        // is opened again to take the code. A blank code posts nothing here, and an empty Enter in
        // the entry field posts the line later.
        if (it.state() == db::DatasetState::Browse && !it.isEmpty())
            it.edit();
        it.fieldByName(u"CodigoFornecedor"_s).setAsString(code);
        postPendingLine();
    }
    SomePanel();
    DEntrada->setFocus();
}

// ------------------------------------------------------------ rentals

bool TCnBalcao::rentalSteps()
{
    // Works on the row enterItem has just written. False means the title has no category and still
    // needs a price; true means the category step is done. A declined title, a category without
    // prices and the period panel end the event instead of returning.
    TCnDb& d = *cnDb_;
    db::Query& est = d.Estoque;
    db::Query& it = d.ItBalcao;
    const QString code = it.fieldByName(u"Codigo"_s).asString();
    // A. The customer saw this title before (rentals only).
    {
        // Finds the latest rental of this title under the customer's name. A failed read or no
        // earlier rental asks nothing, and an answer other than "NAO" lets the rental go on.
        db::Query seen;
        if (hub_.sql().OpenQueryRetrying(seen, hub_.ZivaraRede,
                                         u"select os.Data from osdet join os on os.Numero=osdet.Numero and os.Empresa=osdet.Empresa"
                                         u" where "_s + data::kindIn({data::MovementKind::OS}, u"os.Tipo") + u" and os.Cliente="_s
                                             + db::quote(NomeCliente->text().trimmed()) + u" and osdet.Codigo="_s
                                             + db::quote(code) + u" order by os.Data desc limit 1"_s,
                                         false)
            && !seen.isEmpty()
            && ui::ShowMessageBox(u"Cliente já viu este Filme em ["_s + seen.field(0).asString()
                                      + u"] Deseja realmente Locar outra Vez ?"_s,
                                  u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
                   == u"NAO"_s) {
            // Cancelled before the abort: a row left in insert would be posted by the next empty
            // Enter.
            it.cancel();
            ui::quietAbort();
        }
    }
    // B. The category's price of the day.
    const QString category = est.fieldByName(u"Categoria"_s).asString().trimmed();
    if (category.isEmpty())
        return false;
    const QString weekday = weekdayName();
    const QString extra = kindOfDayClause(PnFeriado->text());
    db::Query row;
    const QString base = u"select Valor24,Valor48,Valor72 from categoria where Categoria="_s + db::quote(category);
    if (!hub_.sql().OpenQueryRetrying(row, hub_.ZivaraRede, base + u" and DiaSemana="_s + db::quote(weekday) + extra
                                          + u" order by recno limit 1"_s, false)
        || row.isEmpty())
        hub_.sql().OpenQueryRetrying(row, hub_.ZivaraRede, base + u" and DiaSemana='TODOS' order by recno limit 1"_s, false);
    // A query that failed may not be open at all, so that is tested before its rows. The line is
    // dropped, as a rental with a category is not entered without its price row.
    if (!row.isOpen() || row.isEmpty()) {
        ui::ShowMessageBox(nick(u", Não foi encontrada a Categoria ["_s + category + u"] para o dia ["_s + weekday
                                + u"], operação será abortada !!!"_s),
                           kAttention, u"OK"_s, 0, ui::clYellow);
        it.cancel();
        DEntrada->setFocus();
        ui::quietAbort();
    }
    // C. The line's rental values.
    it.fieldByName(u"InicioServico"_s).setAsDateTime(relogioLocal());
    // Carries the category, cut to 10 characters, so that VerificaPromocao can count lines by it.
    // The promotion's categories are cut to the same length there; change both together.
    it.fieldByName(u"Tanque"_s).setAsString(category.left(10));
    int offered = 0;
    for (int i = 0; i < 3; ++i) {
        // Kept on the counter because the period panel is answered in a later event, when this
        // query is gone.
        periodPrices_[i] = shell::ParseFloatText(row.field(i).asString());
        if (periodPrices_[i] > 0)
            ++offered;
    }
    // Does not return when the panel opens, so the loop below meets at most one price.
    if (offered >= 2)
        showPeriodChoice();
    // With just a 48-hour price of 8 and a quantity of 2, the line gets price 8, total 16 and a
    // return two days ahead. With no price above zero the line keeps what writeProductLine gave
    // it.
    for (int i = 0; i < 3; ++i)
        if (periodPrices_[i] > 0) {
            it.fieldByName(u"PrecoVenda"_s).setAsFloat(periodPrices_[i]);
            it.fieldByName(u"Total"_s).setAsFloat(periodPrices_[i] * it.fieldByName(u"Qtde"_s).asFloat());
            setPlannedReturn(i + 1);
        }
    return true;
}

void TCnBalcao::setPlannedReturn(int days)
{
    // The title is due at 23:50 of the day, not a number of hours after the rental: two days from
    // the 10th is the 12th at 23:50.
    cnDb_->ItBalcao.fieldByName(u"FimServico"_s).setAsDateTime(QDateTime(workingDate().addDays(days), QTime(23, 50, 0)));
}

void TCnBalcao::showPeriodChoice()
{
    QLabel* labels[] = {Preco24, Preco48, Preco72};
    const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // A period without a price stays hidden, and LocacaoEscolhidaKeyPress takes that as the sign
    // that it cannot be chosen. The second label reads "2 - 48 Hrs", the currency and the price,
    // and its first digit is the key to press.
    for (int i = 0; i < 3; ++i) {
        labels[i]->hide();
        if (periodPrices_[i] > 0) {
            labels[i]->setText(QString::number(i + 1) + u" - "_s + QString::number((i + 1) * 24) + u" Hrs "_s
                               + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda) + u" = "_s
                               + shell::FormatNumberText(periodPrices_[i], decimals));
            labels[i]->show();
        }
    }
    LocacaoEscolhida->clear();
    showPopUp(PnEscolherLocacao, LocacaoEscolhida);
    // Ends enterItem here with the row still in insert, so the commission, the clearing of the
    // field and the post are left to the panel's handler.
    ui::quietAbort();
}

void TCnBalcao::LocacaoEscolhidaKeyPress(QChar key)
{
    hub_.clock().restartIdleTimer();
    if (key == QChar(27)) {
        EscolherPrecoSaidaClick(true);
        return;
    }
    QLabel* labels[] = {Preco24, Preco48, Preco72};
    // Keys "1" to "3" become 0 to 2. A key below "1" gives a negative number, and both that and a
    // larger one are turned away before the arrays are indexed.
    const int choice = key.unicode() - '1';
    if (choice < 0 || choice > 2 || labels[choice]->isHidden()) {
        LocacaoEscolhida->setFocus();
        return;
    }
    db::Query& it = cnDb_->ItBalcao;
    if (it.state() == db::DatasetState::Browse) {
        // The line left the panel already.
        EscolherPrecoSaidaClick(false);
        return;
    }
    // Finishes what enterItem left when the panel opened: price, total, planned return and
    // commission have to be set before the post, because the post prints the line.
    it.fieldByName(u"PrecoVenda"_s).setAsFloat(periodPrices_[choice]);
    it.fieldByName(u"Total"_s).setAsFloat(periodPrices_[choice] * it.fieldByName(u"Qtde"_s).asFloat());
    setPlannedReturn(choice + 1);
    it.fieldByName(u"TipoPreco"_s).setAsString(u"1"_s);
    takeCommission();
    // Hidden before the post, which can end the event when the printer refuses the line and would
    // leave the panel standing.
    PnEscolherLocacao->hide();
    it.post();
    DEntrada->clear();
    QuantidadePendente = 1;
    QtdeDisplay->setText(u"1"_s);
    if (!observacao_.trimmed().isEmpty())
        ui::ShowMessageBox(observacao_, u"Informativo"_s, u"OK"_s, 0, ui::clYellow);
    // The line is posted by now, so this just closes the panel and gives the focus back to the
    // entry field.
    EscolherPrecoSaidaClick(false);
}

void TCnBalcao::EscolherPrecoSaidaClick(bool dropLine)
{
    db::Query& it = cnDb_->ItBalcao;
    // Only a row being inserted is dropped; an edit of a line already in the sale is left alone.
    if (dropLine && it.state() == db::DatasetState::Insert)
        it.cancel();
    PnEscolherLocacao->hide();
    DEntrada->clear();
    DEntrada->setFocus();
}

// ------------------------------------------------------------ line rules

double TCnBalcao::lineTotal(double quantity, double price, double discount, double surcharge) const
{
    // The shared routine takes the quantity last while this method takes it first; mind the order
    // when changing either call.
    return pos::SaleLineRules::cutLineTotal(price, discount, surcharge, quantity,
                                            shell::cfg::get(hub_.settings, shell::cfg::Decimais));
}

// Runs before a line is stored, whichever routine posts it. The amounts are settled first and the
// printing comes last, so the coupon gets the final figures. An abort here keeps the line out of
// the table.
void TCnBalcao::ItBalcaoBeforePost()
{
    db::Query& it = cnDb_->ItBalcao;
    auto f = [&it](const char* name) { return it.fieldByName(QString::fromLatin1(name)); };
    // A batch has set its own totals and commissions; its lines skip this part but are still
    // printed below.
    if (!LancandoEmLote) {
        pos::SaleLineRules(hub_, it).refuseFractional(settings_.UnidadeInteira);
        const QString filizola = settings_.CodigoFilizola.trimmed();
        // The test for an empty prefix is needed: with none configured and an empty entry field
        // the two texts would be equal, and the total would not be counted. The configured prefix
        // is compared with two characters.
        if (filizola.isEmpty() || DEntrada->text().left(2) != filizola)
            f("Total").setAsFloat(
                lineTotal(f("Qtde").asFloat(), f("PrecoVenda").asFloat(), f("VlDesconto").asFloat(), f("VlAcrescimo").asFloat()));
        // Counted from the total set just above, so it has to follow it: a total of 50 at 10
        // percent gives 5.
        if (f("Comissao").asFloat() > 0)
            f("VlComissao").setAsFloat(f("Total").asFloat() * f("Comissao").asFloat() / 100);
    }
    // A line already on the coupon is not sold a second time.
    const QString printed = f("Imprimiu").asString();
    if (hasFiscalPrinter() && pos::waitsForPrinter(printed)) {
        // Asked before printing and kept until ItBalcaoAfterPost, which then reads the lines again
        // instead of relying on the open query.
        rowsWrittenUnder_ = rowsWrittenUnder_ || pos::linePrintsHeld(hub_);
        // A line the printer did not take is cancelled, so the sale holds no line that is missing
        // from the coupon. The printed mark is set after a success for the same reason.
        if (!ImpressaoConcumitante()) {
            it.cancel();
            ui::quietAbort();
        }
        f("Imprimiu").setAsString(pos::lineCode(pos::LinePrint::Printed));
    }
}

void TCnBalcao::ItBalcaoAfterPost()
{
    db::Query& it = cnDb_->ItBalcao;
    // The serial leaves its table now that the line is stored, so an abort before the post keeps
    // it in stock. The zero stops a later post from deleting it again.
    if (pendingSerialRow_ != 0) {
        hub_.sql().ExecNetworkSql(u"delete from serie where recno="_s + QString::number(pendingSerialRow_));
        pendingSerialRow_ = 0;
    }
    const int row = it.recNo();
    // Reads the flag and lowers it in one step, so it serves this post alone.
    if (std::exchange(rowsWrittenUnder_, false)) {
        // Taken before the query is opened again, since opening loses the current row; the line is
        // then found by its Recno and not by its position.
        const QString posted = it.fieldByName(u"Recno"_s).asString();
        it.open();
        gridModel_->reload();
        it.locate(u"Recno"_s, {posted});
    } else {
        gridModel_->reload();
        if (row > 0)
            it.moveTo(row);
    }
    // The running total is counted afresh from the lines.
    SomaTotal();
}

// Gives the line's serial back to the stock, read from CodigoFornecedor while the row still
// exists. It is also called through the faces' releaseCurrentItem, so it must work on the current
// row without relying on a deletion in progress.
void TCnBalcao::ItBalcaoBeforeDelete()
{
    db::Query& it = cnDb_->ItBalcao;
    const QString serial = it.fieldByName(u"CodigoFornecedor"_s).asString().trimmed();
    if (settings_.UsaNumeroSerie && !serial.isEmpty())
        pos::giveSerialsBack(hub_, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao), true,
                             {{it.fieldByName(u"Tipo"_s).asString(), serial}});
}

// Takes a text typed into a grid cell through the shared edit rules. The line is posted and the
// sale recounted when those rules report a change; changes that need a release arrive at
// LiberaAlteracao through the callback.
void TCnBalcao::editCell(int row, const QString& fieldName, const QString& text)
{
    RentalCounterFaces faces(*this);
    const pos::LineEditRules rules{
        .priceTyped = DbgVenda->property("alteraPreco").toBool(),
        .valueDiscountTyped = true,
        .unit = {.company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                 .fromRegisteredPrice = true,
                 .refuseWhenPrinted = true},
        .discount = {.promotionBlocksDiscount = settings_.PromocaoDesconto,
                     .refuseWhenPrinted = true,
                     .surchargePercentFromValue = false},
        .release = [this](const QString& field, const QString& typed) { LiberaAlteracao(field, typed); }};
    if (pos::editSaleLine(hub_, cnDb_->ItBalcao, faces, row, fieldName, text, rules)) {
        postPendingLine();
        SomaTotal();
    }
}

// Writes a released value into the line without posting it. Depending on the refusal, the edit is
// cancelled and the event ended, or the method just returns with the line unchanged.
void TCnBalcao::LiberaAlteracao(const QString& field, const QString& text)
{
    db::Query& it = cnDb_->ItBalcao;
    if (it.state() == db::DatasetState::Browse)
        it.edit();
    const pos::SaleLineRules rules(hub_, it);
    const double typed = shell::ParseFloatText(text);
    rules.refuseWhenPrinted();
    rules.refuseNegative(typed);
    const QString code = it.fieldByName(u"Codigo"_s).asString();
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    db::Query product;
    const bool read = hub_.sql().OpenQueryRetrying(product, hub_.ZivaraRede,
                                                   u"select TipoProduto,Saldo,PrecoVenda from estoque where Codigo="_s
                                                       + db::quote(code) + u" and Empresa="_s + db::quote(company)
                                                       + u" limit 1"_s,
                                                   false);
    // Two cases are kept apart: read is false when the register could not be queried, found is
    // false when the product is not in it.
    const bool found = read && !product.isEmpty();
    const QString item = code + u' ' + it.fieldByName(u"Descricao"_s).asString();
    if (field == u"QTDE"_s) {
        // The line's own product: what the rest of the sale holds of it with
        // the typed quantity against its balance; a product whose register
        // could not be read is not taken unchecked.
        if ((!read || (found && pos::isStockedKind(product.field(0).asString())))
            && !shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo)
            && !pos::isLine(it.fieldByName(u"Tipo"_s).asString(), pos::LineKind::Returned)) {
            // The line's own Recno is passed so that its present quantity is not counted twice:
            // with a balance of 5 and 2 on other lines, typing 4 comes to 6 and is refused. An
            // unread balance is passed as unknown, not as zero.
            if (const std::optional<QString> refusal = pos::stockShortage(
                    {.item = item,
                     .asked = typed,
                     .balance = read ? std::optional<double>(product.field(1).asFloat()) : std::nullopt,
                     .inSale = pos::quantityInSale(hub_, code, it.fieldByName(u"Recno"_s).asInteger()),
                     .changing = true})) {
                it.cancel();
                ui::ShowMessageBox(nick(*refusal), kAttention, u"OK"_s);
                gridModel_->reload();
                ui::quietAbort();
            }
        }
        // A quantity is finished here and does not reach the price and discount checks below.
        it.fieldByName(u"Qtde"_s).setAsFloat(typed);
        return;
    }
    // Without the register there is no price to measure a discount against, so the change is
    // refused unless the user may give discounts freely.
    if (!read && !DireitoDescontoLivre) {
        it.cancel();
        ui::ShowMessageBox(nick(pos::registerUnreadRefusal(item, field == u"TOTAL"_s ? u"o valor"_s : u"o preço"_s)), kAttention,
                           u"OK"_s);
        gridModel_->reload();
        ui::quietAbort();
    }
    const double maximum = settings_.DescontoMaximo;
    if (found && !DireitoDescontoLivre
        && pos::SaleLineRules::discountAboveLimit(product.field(2).asFloat(), typed, maximum)) {
        ui::ShowMessageBox(nick(u", Não é possível dar um desconto acima do Permitido !!!"_s), u"Alerta"_s, u"ERRO"_s, 0,
                           ui::clRed);
        it.cancel();
        return;
    }
    it.fieldByName(field).setAsFloat(typed);
}

// ------------------------------------------------------------ totals

void TCnBalcao::customerAccount(double& credito, double& limite)
{
    // Both stay zero without a name, on a failed read and for a customer not found, so SomaTotal
    // can use them unchecked.
    credito = limite = 0;
    db::Query& c = cnDb_->Cliente;
    const QString name = NomeCliente->text().trimmed();
    if (name.isEmpty())
        return;
    // Read afresh each time: a sale just paid by the ticket credit has
    // spent it.
    hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                 u"select * from cliente where Fantasia="_s + db::quote(name) + u" limit 1"_s, false);
    if (c.isOpen() && !c.isEmpty()) {
        credito = c.fieldByName(u"credito"_s).asFloat();
        limite = c.fieldByName(u"LimiteCredito"_s).asFloat();
    }
}

// Counts the totals from the stored lines and sets them outright, so it can be called repeatedly
// without adding up. Callers must have posted a changed line first, or it is left out. Without
// sale data, or when the count fails, the totals become zero.
void TCnBalcao::SomaTotal()
{
    // In the return mode every line is a title coming back.
    const pos::RunningTotal sum =
        cnDb_ ? pos::runningTotal(hub_, {.rentalsApart = true, .everyLineRented = PnProduto->text() == u"Devolução"_s})
                    .value_or(pos::RunningTotal{})
              : pos::RunningTotal{};
    TotalProdutos = sum.goods;
    TotalDevolvido = sum.returned;
    TotalLocacao = sum.rented;
    TotalItens->setText(shell::FormatGeneral(sum.quantity));
    // Goods less what was returned plus rentals: 20, 5 and 12 show 27. It is shown before a
    // customer's debt is added below, so the debt does not appear in this figure.
    TotalDisplay->setText(shell::FormatNumberText(TotalProdutos - TotalDevolvido + TotalLocacao,
                                                  std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais))));
    double credito = 0, limite = 0;
    if (cnDb_)
        customerAccount(credito, limite);
    // A negative credit is a debt and goes on top of the goods: with -15, goods of 20 become 35,
    // and the faces' saleTotal includes it.
    if (credito < 0)
        TotalProdutos += -credito;
    // Offered for a sale that has rentals and nothing returned, and then if the credit or the
    // limit alone covers the rentals: for rentals of 12, a credit of 5 with a limit of 20 is
    // enough.
    bool shown = !(TotalDevolvido > 0 || TotalLocacao == 0);
    if (TotalLocacao > 0 && credito < TotalLocacao && limite < TotalLocacao)
        shown = false;
    CkPagamentoDevolucao->setVisible(shown);
}

// ------------------------------------------------------------ promotions

void TCnBalcao::VerificaPromocao()
{
    // In the return mode the lines are titles coming back, and no promotion applies to them.
    if (PnProduto->text() == u"Devolução"_s)
        return;
    const QDateTime now = relogioLocal();
    const QString weekday = weekdayName();
    const QString extra = kindOfDayClause(PnFeriado->text());
    const QString base = u"select LocadoCategoria,CategoriaGratis,QtdeLocado,QtdeLocarGratis,InicioPromocao,FimPromocao,"
                         u"PeriodoDiarioInicio,PeriodoDiarioFim from promocao where Ativo='S'"_s;
    db::Query promo;
    if (!hub_.sql().OpenQueryRetrying(promo, hub_.ZivaraRede,
                                      base + u" and DiaSemana="_s + db::quote(weekday) + extra + u" order by recno"_s, false)
        || promo.isEmpty())
        hub_.sql().OpenQueryRetrying(promo, hub_.ZivaraRede, base + u" and DiaSemana='TODOS' order by recno"_s, false);
    bool changed = false;
    const QString live = u" and "_s + pos::lineNotCancelled();
    for (promo.first(); promo.isOpen() && !promo.eof(); promo.next()) {
        // Cut to 10 characters to match the category that rentalSteps stored in Tanque.
        const QString rented = promo.field(0).asString().trimmed().left(10), free = promo.field(1).asString().trimmed().left(10);
        const qint64 each = shell::ParseIntegerText(promo.field(2).asString());
        const qint64 freeCount = shell::ParseIntegerText(promo.field(3).asString());
        // A row with a missing figure is passed over, which also keeps the division by each
        // further down from meeting a zero.
        if (rented.isEmpty() || free.isEmpty() || each <= 0 || freeCount <= 0)
            continue;
        const QDateTime from = promo.field(4).asDateTime(), to = promo.field(5).asDateTime();
        // A missing date leaves that end open, and the limits themselves still belong to the
        // promotion. The times of day below work the same way.
        if ((from.isValid() && now < from) || (to.isValid() && now > to))
            continue;
        const QTime start = promo.field(6).isNull() ? QTime() : promo.field(6).asTime();
        const QTime end = promo.field(7).isNull() ? QTime() : promo.field(7).asTime();
        const QTime time = now.time();
        if ((start.isValid() && time < start) || (end.isValid() && time > end))
            continue;
        // The free marks of an earlier row are undone first.
        hub_.sql().ExecLocalSql(u"update itbalcao set Checado='',Total=PrecoVenda*Qtde,VlDesconto=0,Desconto=0 "
                                u"where Checado='P'"_s);
        // Set even if this promotion turns out not to be earned, because undoing the marks has
        // already changed the stored lines and the screen must follow.
        changed = true;
        db::Query count;
        qint64 r = 0;
        if (hub_.sql().OpenQueryRetrying(count, hub_.ZivaraLocal,
                                         u"select count(*) from itbalcao where Tanque="_s + db::quote(rented) + live, false)
            && !count.isEmpty())
            r = count.field(0).asInteger();
        // The count is of lines and not of quantities, and leaves out cancelled ones.
        if (r < each)
            continue;
        // Whole groups count: 7 lines at one free for every 3 give 2. The free ones are the
        // earliest lines of the free category by Recno, and fewer are marked if the sale has
        // fewer.
        const qint64 f = r / each;
        db::Query lines;
        QStringList rows;
        if (hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraLocal,
                                         u"select Recno from itbalcao where Tanque="_s + db::quote(free) + live
                                             + u" order by Recno limit "_s + QString::number(f),
                                         false))
            for (lines.first(); !lines.eof(); lines.next())
                rows << QString::number(lines.field(0).asInteger());
        // The right is earned but no line of the free category is in the sale, so the cashier is
        // told to offer it.
        if (rows.isEmpty()) {
            ui::ShowMessageBox(nick(u", Cliente tem direito a promoção de levar ["_s + QString::number(f)
                                    + u"] Grátis, informe !!!"_s),
                               kAttention, u"OK"_s, 0, ui::clYellow);
            continue;
        }
        // Written straight to the table, past the dataset's events, so the zero total is not
        // counted anew by ItBalcaoBeforePost.
        hub_.sql().ExecLocalSql(u"update itbalcao set Checado='P',VlDesconto=PrecoVenda,Desconto=100,Total=0 where Recno in ("_s
                                + rows.join(u',') + u")"_s);
    }
    if (changed) {
        // The open query still holds the rows from before the updates; it is read again before the
        // grid and the totals are refreshed.
        hub_.sql().OpenQueryRetrying(cnDb_->ItBalcao, hub_.ZivaraLocal, kItemLines, false);
        gridModel_->reload();
        SomaTotal();
        MontaTela();
    }
}

// ------------------------------------------------------------ clearing the sale

void TCnBalcao::LimparDados()
{
    // The method also serves a counter without sale data, so the parts that touch the database
    // test this pointer.
    TCnDb* d = cnDb_.get();
    if (d) {
        // Closed first, so that the query is not left holding rows that the clearing removes.
        d->ItBalcao.close();
        pos::clearSaleLines(hub_);
    }
    PnEscolherLocacao->hide();
    // The logo beside the sale, by the screen's width.
    ImLogo->setPixmap(QPixmap(hub_.inProgramFolder(width() < 1024 ? u"bmp/vertical.jpg"_s : u"bmp/lgreg.bmp"_s)));
    if (d && d->CfBalcao.isOpen() && !d->CfBalcao.isEmpty()) {
        db::Query& b = d->CfBalcao;
        b.edit();
        // The payment fields are cleared when the header has a sale type; the discount goes back
        // to zero in either case.
        if (!b.fieldByName(u"TipoVenda"_s).asString().isEmpty())
            pos::clearHeaderPayment(b);
        b.fieldByName(u"Desconto"_s).setAsFloat(0);
        b.post();
    }
    TotalProdutos = TotalLocacao = TotalDevolvido = 0;
    // Just lowers the flag and sends nothing to the printer; a coupon that is really open has to
    // be cancelled beforehand, as CancelaCupomAbertoClick does.
    CupomFiscalAberto = false;
    QuantidadePendente = 1;
    QtdeDisplay->setText(u"1"_s);
    TotalDisplay->setText(u"0,00"_s);
    TotalItens->setText(u"0"_s);
    PnProduto->setText(u"Livre"_s);
    NomeCliente->setText(settings_.ClientePadrao);
    NomeVendedor->setText(settings_.VendedorPadrao);
    CkPagamentoDevolucao->hide();
    // Until a mode is set the lines stay closed, since the mode decides which kinds are read.
    if (d && !mode_.isEmpty()) {
        hub_.sql().OpenQueryRetrying(d->ItBalcao, hub_.ZivaraLocal, linesOfMode(mode_), false);
        gridModel_->reload();
    }
    // The kind of day of the next sale.
    PnFeriado->setText(u"Dia Normal"_s);
    // A failed read counts as no holiday, so the sale goes on at the normal day's prices.
    auto holiday = [this](const QDate& date) {
        db::Query q;
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                            u"select recno from feriado where DataFeriado="_s + db::sqlDate(date)
                                                + u" limit 1"_s,
                                            false)
               && !q.isEmpty();
    };
    const QDate today = workingDate();
    if (holiday(today))
        PnFeriado->setText(u"Feríado"_s);
    // Tested last, so it wins: when today and tomorrow are both holidays, the day is treated as
    // the eve and its prices and promotions apply.
    if (holiday(today.addDays(1)))
        PnFeriado->setText(u"Véspera Feríado"_s);
    DbgVenda->setUpdatesEnabled(true);
}

bool TCnBalcao::leftLinesCleared()
{
    // The usual case, in which the last clear removed its lines and the entry goes straight on.
    if (!pos::linesLeftByClear(hub_))
        return true;
    cnDb_->ItBalcao.close();
    const bool cleared = pos::dropLinesLeftByClear(hub_);
    // Opened again whether or not the lines went, so the screen shows what the table really holds.
    // The answer tells enterItem whether it may go on.
    hub_.sql().OpenQueryRetrying(cnDb_->ItBalcao, hub_.ZivaraLocal, linesOfMode(mode_), false);
    gridModel_->reload();
    SomaTotal();
    return cleared;
}

// ------------------------------------------------------------ the fiscal coupon

bool TCnBalcao::ImpressaoConcumitante(db::Query* charges)
{
    // Prints the current sale line with its product, or, when charges is given, a line of that
    // query without one. Callers learn from the result whether the line is on the coupon;
    // ItBalcaoBeforePost marks it as printed only then.
    pos::CouponLine line;
    line.items = charges ? charges : &cnDb_->ItBalcao;
    line.product = charges ? nullptr : &cnDb_->Estoque;
    line.customerName = NomeCliente->text();
    line.counter = fiscal::Counter::Rental;
    line.blankUnitOnYanco = true;
    line.dropLine = [this, charges](bool keepRow) {
        // The pending row is cancelled unless the routine asks to keep it. Charges come from
        // another query, so the sale's row is left alone for them.
        if (!keepRow && !charges)
            cnDb_->ItBalcao.cancel();
        PnProduto->clear();
        DEntrada->setFocus();
    };
    const bool printed = pos::printCouponLine(hub_, line, CupomFiscalAberto);
    // The look of a line depends on its print mark, so the grid is painted again.
    DbgVenda->viewport()->update();
    return printed;
}

void TCnBalcao::CancelaFiscalClick()
{
    // A cashier without the right to delete operations needs a releaser
    // who holds it, on the release panel, asked only for a coupon that may
    // go; its release cancels.
    if (CancelaFiscal->property("tag").toInt() != 1)
        return CancelaUltimoCupom();
    // Checked before the release panel opens, so no releaser is called for a coupon that cannot
    // go. CancelaUltimoCupom checks again when it runs.
    if (!lastCouponCancellable())
        ui::quietAbort();
    PnCupom->hide();
    openRelease(u"Cancelar Cupom"_s);
}

bool TCnBalcao::lastCouponCancellable()
{
    // A paid sale waiting for its posting owns the printer's last coupon:
    // it is posted first (and may then be cancelled as the last sale).
    const data::PendingMark mark(rentalPendingMarkPath(hub_));
    QJsonObject kept;
    QString phase;
    // The number is read before the pending sale is finished, because posting it releases the mark
    // that holds the record.
    const QString waiting =
        mark.read(kept, phase) ? data::documentRecordFromJson(kept[u"documento"_s].toObject()).numero.trimmed() : QString();
    // When a waiting sale was dealt with, the answer is false and this request cancels nothing.
    // The message appears if the mark is released and LastBuy shows that very number, which
    // together tell that the sale was written.
    if (finishPendingRental(false)) {
        // Written now: the cashier is told, and F3 again cancels it as the
        // last coupon. A sale still unwritten has told its own failure.
        if (!waiting.isEmpty() && !mark.held() && LastBuy->text().trimmed() == waiting)
            ui::ShowMessageBox(nick(u", a "_s + (kept[u"devolucao"_s].toBool() ? u"Devolução"_s : u"Venda"_s) + u" ["_s + waiting
                                    + u"], que aguardava ser gravada, foi gravada agora e nenhum cupom foi cancelado. Se ainda "_s
                                      u"quiser cancelar o último Cupom Fiscal, pressione F3 de novo !!!"_s),
                               kAttention, u"OK"_s, 0, ui::clYellow);
        return false;
    }
    const db::Query& it = cnDb_->ItBalcao;
    return fiscal::lastCouponCancellable(hub_, LastBuy->text(), it.isOpen() && !it.isEmpty());
}

void TCnBalcao::CancelaUltimoCupom()
{
    // Tested here as well because this method is reached both directly and after a release.
    if (!lastCouponCancellable())
        ui::quietAbort();
    PnCupom->hide();
    if (!fiscal::lastSaleToGo(hub_)) {
        SomePanel();
        return;
    }
    if (fiscal::CancelaUltimoCupom(hub_, LastBuy->text().trimmed())) {
        // The number belongs to a sale that is gone now, so it must not be offered for another
        // cancellation.
        LastBuy->clear();
        hub_.sql().OpenQueryRetrying(cnDb_->ItBalcao, hub_.ZivaraLocal, kItemLines, false);
        gridModel_->reload();
        SomaTotal();
    }
    SomePanel();
}

// Drops the sale on the screen together with its coupon. True means the sale was cleared; false
// means it was posted, or stays because its coupon could not be cancelled.
bool TCnBalcao::CancelaCupomAbertoClick()
{
    PnCupom->hide();
    // A paid sale waiting for its posting is posted, not cancelled.
    if (finishPendingRental(false))
        return false;
    // A coupon the printer would not cancel keeps the sale that is on it (the
    // printer's refusal is told where it was asked); one being paid is not
    // cancelled.
    const bool open = CupomFiscalAberto || pos::couponLeftOpen(hub_);
    // Read before the cancellation is tried, so the message below tells the state that led to the
    // refusal.
    const bool paying = data::PendingMark(rentalPendingMarkPath(hub_)).held();
    // A failed cancellation stops the method only if a coupon was open. Without one there is
    // nothing to cancel, and the sale is cleared all the same.
    if (!cancelOpenCoupon() && open) {
        if (paying)
            ui::ShowMessageBox(nick(u", o Cupom aberto já está sendo pago e não é cancelado: a venda continua na tela, termine-a "_s
                                    u"com F5 !!!"_s),
                               u"Atenção"_s, u"OK"_s);
        DEntrada->setFocus();
        return false;
    }
    LimparDados();
    SomePanel();
    return true;
}

// ------------------------------------------------------------ seller, customer, product

void TCnBalcao::VendedorClick()
{
    // The whole staff sells at the rental counter.
    const QString chosen = pos::pickSeller(hub_, {});
    // Closing the choice without a seller keeps the present one. The two leading spaces are for
    // display, and code that looks the name up trims them.
    if (!chosen.isEmpty())
        NomeVendedor->setText(u"  "_s + chosen);
    DEntrada->setFocus();
}

void TCnBalcao::VerClienteClick()
{
    const QString chosen =
        pos::pickCustomer(hub_, {.shown = NomeCliente->text().trimmed(), .defaultCustomer = settings_.ClientePadrao, .parent = this})
            .name;
    if (!chosen.isEmpty())
        NomeCliente->setText(chosen);
    if (!NomeCliente->text().trimmed().isEmpty()) {
        // The right was given for the customer shown before, so it is taken back and has to be
        // granted again.
        DireitoPagamentoPessoaFisica = false;
        // Without a document: neither its CPF nor its CNPJ holds a digit.
        db::Query c;
        // A failed read and a customer not in the register also count as being without a document,
        // so the doubtful case falls on the strict side.
        ClienteSemDocumento = !(hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                                             u"select CPF,CGC from cliente where Fantasia="_s
                                                                 + db::quote(NomeCliente->text().trimmed()) + u" limit 1"_s,
                                                             false)
                                && !c.isEmpty() && (hasDigit(c.field(0).asString()) || hasDigit(c.field(1).asString())));
        PnProduto->setText(u"Em Atendimento"_s);
        // The new customer's credit and limit enter the totals, so they are counted again.
        SomaTotal();
    }
    DEntrada->setFocus();
}

void TCnBalcao::EstokClick()
{
    // Emptied first, so that a code found afterwards comes from this visit to the product list and
    // not from an earlier one.
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, QString());
    shell::Screens::openIfPublished(hub_, stock::screens::TListaProdutosCaixa,
                                    {shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                                     shell::cfg::text(hub_.settings, shell::cfg::NomeModulo), QString(),
                                     settings_.PagamentoPrecoPercentual ? u"S"_s : u"N"_s},
                                    this);
    const QString code = shell::cfg::text(hub_.settings, shell::cfg::Produto);
    // Without a choice, the field keeps what was typed. Enter is pressed in both cases, so an
    // empty field posts a pending line.
    if (!code.trimmed().isEmpty())
        DEntrada->setText(code);
    int key = 13;
    DEntradaKeyPress(key);
    DEntrada->setFocus();
}

} // namespace videorental::internal
