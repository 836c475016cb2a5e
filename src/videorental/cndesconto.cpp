// Discounts at the rental counter: a line's discount and surcharge (F10),
// the sale's discount on the payment panel, and the release panel in which
// another user lets the cashier go past a limit. A release is decided by the
// releaser's own rights.
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "pos/api/tillreportpanel.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "pos/api/previewdiscount.h"
#include "pos/api/releaseanswer.h"
#include "pos/api/salediscount.h"
#include "pos/api/salelines.h"
#include "pos/pos_api.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnfaces.h"
#include "pos/api/linediscount.h"
#include "pos/api/linerules.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// The handlers below read amounts and choose the next field through this one parser, so both go by
// the same number.
double typedNumber(const QLineEdit* e) { return shell::ParseFloatText(e->text()); }

} // namespace

// Builds the line's panel, the discount row of the payment panel and the release panel, then hooks
// their fields to the key handling. PnForma and the two discount buttons must exist already, as
// this only adds to them.
void TCnBalcao::buildDiscounts()
{
    using namespace ui::layout;
    // The line's panel.
    PnDesconto = popUp(u"PnDesconto"_s, u"Desconto / Acréscimo por ítem"_s);
    {
        auto* fields = new QWidget(PnDesconto);
        auto edit = [fields](const char* name, int width) { return ui::edit(fields, QString::fromLatin1(name), width); };
        DbCodigo = edit("DbCodigo", 120);
        DbQtde = edit("DbQtde", 80);
        DescontoP = edit("DescontoP", 80);
        DescontoR = edit("DescontoR", 80);
        AcrescimoP = edit("AcrescimoP", 80);
        AcrescimoR = edit("AcrescimoR", 80);
        // Esc on this button passes false: the pending change to the line is dropped.
        QPushButton* DescontoSaida = ui::button(fields, u"DescontoSaida"_s, u"Esc"_s, Qt::NoFocus);
        Grid{ui::label(fields, u"LbDbCodigo"_s, u"Código"_s), DbCodigo, ui::label(fields, u"LbDbQtde"_s, u"Qtde"_s), DbQtde, br,
             ui::label(fields, u"LbDescontoP"_s, u"Desconto %"_s), DescontoP, ui::label(fields, u"LbDescontoR"_s, u"Desconto R$"_s),
             DescontoR, br, ui::label(fields, u"LbAcrescimoP"_s, u"Acréscimo %"_s), AcrescimoP,
             ui::label(fields, u"LbAcrescimoR"_s, u"Acréscimo R$"_s), AcrescimoR, br, DescontoSaida}
            .attachTo(fields);
        PnDesconto->layout()->addWidget(fields);
        connect(DescontoSaida, &QPushButton::clicked, this, ui::guarded([this] { DescontoSaidaClick(false); }));
    }
    // The sale's discount, above the payment slots.
    {
        auto* fields = new QWidget(PnForma);
        DbDesconto = ui::edit(fields, u"DbDesconto"_s, 110);
        DescontoPercentual = ui::edit(fields, u"DescontoPercentual"_s, 80);
        // The customer's prepaid credit, or what he owes, shown only.
        EdCredito = ui::edit(fields, u"EdCredito"_s, 90);
        EdDebito = ui::edit(fields, u"EdDebito"_s, 90);
        // Display fields only: read-only and out of the Tab order, so the keyboard goes from the
        // discount straight to the payment.
        for (QLineEdit* e : {EdCredito, EdDebito}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        Row{Margins{}, ui::label(fields, u"LbDbDesconto"_s, u"Desconto R$"_s), DbDesconto,
            ui::label(fields, u"LbDescontoPercentual"_s, u"%"_s), DescontoPercentual,
            ui::label(fields, u"LbEdCredito"_s, u"Crédito"_s), EdCredito, ui::label(fields, u"LbEdDebito"_s, u"Débito"_s),
            EdDebito, Stretch{}}
            .attachTo(fields);
        // Index 2 makes the row the third item of the payment panel. In a layout of another type
        // the row would not be inserted.
        if (auto* layout = qobject_cast<QVBoxLayout*>(PnForma->layout()))
            layout->insertWidget(2, fields);
    }
    // The release panel.
    PnExcluir = popUp(u"PnExcluir"_s, u"Liberação"_s);
    {
        auto* title = ui::label(PnExcluir, QString(), QString());
        PnExcluir->layout()->addWidget(title);
        // The fields are made by the shared release code, which gets two functions back from the
        // counter: one to check the answer and one to leave.
        const pos::ReleaseFields f = pos::addReleaseFields(*PnExcluir, *title, [this] { AutorizacaoExcluir(); },
                                                           [this] { ExcluirSaidaClick(); });
        // The four widgets are kept as members because opening, answering and resetting a release
        // hand them over again as a group.
        std::tie(TipoSenha, LbApelidoExclusao, ApelidoExclusao, SenhaExclusao) =
            std::tuple(f.TipoSenha, f.LbApelidoExclusao, f.ApelidoExclusao, f.SenhaExclusao);
    }
    // discountKey tells these fields apart by pointer, so a new discount field needs an entry here
    // and a branch there.
    for (QLineEdit* e : {DbCodigo, DbQtde, DescontoP, DescontoR, AcrescimoP, AcrescimoR, DbDesconto, DescontoPercentual})
        e->installEventFilter(this);
    buildPreviewExtras();
    connect(Desconto, &QPushButton::clicked, this, ui::guarded([this] { DescontoClick(); }));
    connect(DescontoItemImp, &QPushButton::clicked, this, ui::guarded([this] { DescontoClick(); }));
}

// ------------------------------------------------------------ the line's panel

void TCnBalcao::DescontoClick()
{
    // One faces object fills all four roles the shared line discount code asks for, which is why
    // it is passed four times below.
    RentalCounterFaces faces(*this);
    pos::LineDiscountRules rules = faces.lineDiscountRules();
    // Only the opening of the panel needs a way to show it, so this is added here and not in the
    // rules shared with the key handling.
    rules.show = [this](QWidget& focus) { showPopUp(PnDesconto, &focus); };
    // If the code can still be typed, a new line is being entered and the quantity on the display
    // is proposed. With a read-only code the panel stands on an existing line, whose quantity is
    // left alone.
    if (pos::openLineDiscount({faces, faces, faces, faces}, hasFiscalPrinter(),
                              {DbCodigo, DbQtde, DbProduto, nullptr, {DescontoP, DescontoR, AcrescimoP, AcrescimoR}}, rules)
        && !DbCodigo->isReadOnly())
        DbQtde->setText(QtdeDisplay->text());
}

// Turns the typed code into a pending line in ItBalcao. The code may be a range of serials, a
// serial that was bought or a product code. The line is filled but not posted here:
// DescontoSaidaClick(true) posts it, and Esc cancels it.
void TCnBalcao::DbCodigoEnter()
{
    if (DbCodigo->isReadOnly()) {
        DbQtde->setFocus();
        return;
    }
    const QString code = DbCodigo->text().trimmed();
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    // Shows the message and puts the focus back on the code, but does not end the method, so each
    // call is followed by a return.
    auto refuse = [this](const QString& text) {
        ui::ShowMessageBox(nick(text), u"Atenção"_s, u"OK"_s);
        DbCodigo->setFocus();
    };
    db::Query& est = cnDb_->Estoque;
    db::Query& it = cnDb_->ItBalcao;
    QString serial;  // a serial number that came in with a purchase
    // "A100-A105" is split at the first hyphen into "A100" and "A105"; "A-1-2" would give "A" and
    // "1-2". The second part is cut to 20 characters.
    if (settings_.UsaNumeroSerie && code.contains(u'-')) {
        // A range of serial numbers: each one back through the exchange
        // panel, the panel's own line dropped.
        DescontoSaidaClick(false);
        LancarSerial(code.section(u'-', 0, 0), code.section(u'-', 1).left(20), true);
        return;
    }
    if (settings_.UsaNumeroSerie) {
        db::Query inStock, bought;
        hub_.sql().OpenQueryRetrying(inStock, hub_.ZivaraRede,
                                     u"select recno from serie where CodigoBarra="_s + db::quote(code) + u" limit 1"_s, false);
        // A serial still in the table of serials for sale has not left the shop, so it cannot be
        // returned.
        if (!code.isEmpty() && inStock.isOpen() && !inStock.isEmpty()) {
            refuse(u", Serial Está disponivel para Venda não é possível haver Devolução, Verifique !!!"_s);
            return;
        }
        hub_.sql().OpenQueryRetrying(bought, hub_.ZivaraRede,
                                     u"select Codigo from seriecp where CodigoBarra="_s + db::quote(code) + u" and Empresa="_s
                                         + db::quote(company) + u" limit 1"_s,
                                     false);
        // A serial that came in with a purchase leads to its product code, which is then used to
        // open the product.
        if (!code.isEmpty() && bought.isOpen() && !bought.isEmpty()) {
            // Back in the stock of serials.
            const QString product = bought.field(0).asString();
            // The serial is written back before the line is filled; if the write fails, the method
            // ends with no line started.
            if (!data::run(data::moduleOf(hub_), u"Serie"_s, [&](db::WriteStatements& w) {
                    w.exec(u"insert into serie (Empresa,CodigoBarra,Codigo) values ("_s + db::quote(company) + u","_s
                           + db::quote(code) + u","_s + db::quote(product) + u")"_s);
                })) {
                refuse(u", não foi possível devolver o Serial ["_s + code + u"], Verifique !!!"_s);
                return;
            }
            // From here on a non-empty serial marks this case: it replaces the supplier's code on
            // the line and skips the choice of price.
            serial = code;
            if (!hub_.sql().OpenQueryRetrying(est, hub_.ZivaraRede,
                                              u"select * from estoque where Codigo="_s + db::quote(product) + u" and Empresa="_s
                                                  + db::quote(company) + u" limit 1"_s,
                                              false)
                || est.isEmpty()) {
                refuse(u", Código do produto não Existe."_s);
                return;
            }
        } else if (!locateProduct(code)) {
            refuse(u", Código do produto não Existe."_s);
            return;
        } else if (est.fieldByName(u"Codigo"_s).asString() != code) {
            // locateProduct may stop on a product whose own code differs from the typed text. With
            // serials in use only an exact product code is taken; without them, whatever it finds
            // is accepted.
            refuse(u", Código do Serial não existe, Verifique !!!"_s);
            return;
        }
    } else if (code.isEmpty() || !locateProduct(code)) {
        refuse(u", Código do produto não Existe."_s);
        return;
    }
    // A row already being inserted is filled again, so a second Enter on the code does not add a
    // second line.
    if (it.state() != db::DatasetState::Insert)
        it.append();
    auto p = [&est](const char* name) { return est.fieldByName(QString::fromLatin1(name)); };
    // A negative setting counts as no decimals.
    const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    // The plain sale price is the starting point, and it stays when the product has no other price
    // or came by its serial.
    double price = shell::RoundByPrecision(decimals, p("PrecoVenda").asFloat());
    if (serial.isEmpty()
        && (p("PrecoPromocao").asFloat() > 0 || p("PrecoRevenda").asFloat() > 0 || p("PrecoPromocaoRevenda").asFloat() > 0)) {
        // ChoosePrice gives its result through the PrecoEscolhido setting, so the setting must be
        // read after the call and before another product is priced.
        hub_.prices().ChoosePrice(est, u"0"_s);
        price = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::PrecoEscolhido));
    }
    // Writes the line's text fields; the description is cut to 70 characters, and the product type
    // and the type taken from the window title to one.
    auto set = [&it](const char* name, const QString& value) { it.fieldByName(QString::fromLatin1(name)).setAsString(value); };
    set("Codigo", p("Codigo").asString());
    set("CodigoFornecedor", serial.isEmpty() ? p("CodigoFornecedor").asString() : serial);
    set("Descricao", p("Descricao").asString().left(70));
    set("SitTrib", p("Tributaria").asString());
    set("Unidade", p("Unidade").asString());
    set("TipoProduto", p("TipoProduto").asString().left(1));
    set("Tipo", windowTitle().trimmed().left(1));
    set("Imprimiu", u" "_s);
    set("Vendedor", NomeVendedor->text().trimmed());
    // An empty, zero or fractional quantity below 1 becomes 1 here.
    it.fieldByName(u"Qtde"_s).setAsFloat(std::max(1.0, typedNumber(DbQtde)));
    it.fieldByName(u"PrecoVenda"_s).setAsFloat(price);
    // The total is that of one unit for now. With 3 units at 10.00 it reads 10.00 until Enter on
    // the quantity recalculates it as 30.00.
    it.fieldByName(u"Total"_s).setAsFloat(shell::RoundByPrecision(decimals, price));
    it.fieldByName(u"Comissao"_s).setAsFloat(0);
    it.fieldByName(u"VlComissao"_s).setAsFloat(0);
    DbProduto->setText(p("Descricao").asString());
    // The focus must go through the quantity, because its Enter is what multiplies the total.
    DbQtde->setFocus();
}

// Built anew at each use, so changed settings, rights or release function apply from the next
// field on.
pos::LineDiscountRules RentalCounterFaces::lineDiscountRules() const
{
    pos::LineDiscountRules r;
    r.maximum = c_.settings_.DescontoMaximo;
    r.unlimited = c_.DireitoDescontoLivre;
    // The same right is asked of the releaser in answerOwnRelease; the two names have to agree.
    r.right = u"cinelarcaixadesconto"_s;
    r.refusalKind = u"OK"_s;
    r.refusalColour = ui::clBlack;
    r.release = c_.liberacao;
    r.newLineOnPrinter = true;
    // The rules of the grid's cells: no negative value, no discount on a
    // promotion's or reseller's price where the settings say so.
    TCnBalcao& c = c_;
    // The function holds the counter itself and not this faces object, which the callers keep only
    // as a local variable.
    r.take = [&c](const QString& column, const QString& text) {
        pos::SaleLineRules(c.hub_, c.cnDb_->ItBalcao)
            .setDiscountOrSurcharge(column, text, {.promotionBlocksDiscount = c.settings_.PromocaoDesconto,
                                                   .refuseWhenPrinted = false,
                                                   .surchargePercentFromValue = false});
    };
    return r;
}

// The one way out of the line's panel: true posts the line, false gives up the change. Both
// refresh the total and the grid and return to item entry.
void TCnBalcao::DescontoSaidaClick(bool confirmed)
{
    db::Query& it = cnDb_->ItBalcao;
    if (confirmed) {
        // A line that was only looked at is still in Browse, and is put into edit so that the post
        // finds an open row.
        if (it.state() == db::DatasetState::Browse)
            it.edit();
        it.post();
    } else if (it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert) {
        it.cancel();
    }
    PnDesconto->hide();
    // Done after the post or cancel, so the total and the grid show the settled lines.
    SomaTotal();
    gridModel_->reload();
    DEntrada->setFocus();
}

// Returns true when the key has been dealt with and must go no further, false to let the field
// handle it as usual.
bool TCnBalcao::discountKey(QObject* field, int key, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    // The point is entered as a decimal comma: typing 12.5 gives 12,5. This comes first and so
    // holds for each field that reaches this method.
    if (text == u"."_s) {
        edit->insert(u","_s);
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (field == DbDesconto || field == DescontoPercentual) {
        // On the payment panel Enter and Tab take the value; any other key, Esc included, keeps
        // its usual effect.
        if (!enter && key != Qt::Key_Tab)
            return false;
        ui::runGuarded([this, field] {
            if (field == DbDesconto) {
                DbDescontoExit();
                // From the amount the focus moves on in any case, but from the percentage only if
                // it was accepted, so a refused one can be corrected.
                DescontoPercentual->setFocus();
            } else if (DescontoPercentualExit()) {
                Valor1->setFocus();
            }
        });
        return true;
    }
    if (key == Qt::Key_Escape) {
        ui::runGuarded([this] { DescontoSaidaClick(false); });
        return true;
    }
    // On the line's panel only Enter takes a value. Tab merely moves on and leaves the line
    // unchanged.
    if (!enter)
        return false;
    // Enter leads through the panel in order: code, quantity, discount in percent, discount in
    // money, surcharge in percent, surcharge in money. The line stays pending until a surcharge
    // field confirms it.
    ui::runGuarded([this, field] {
        db::Query& it = cnDb_->ItBalcao;
        RentalCounterFaces faces(*this);
        const pos::LineDiscountFaces counter(faces, faces, faces, faces);
        const pos::LineDiscountFields lineFields{DescontoP, DescontoR, AcrescimoP, AcrescimoR};
        const pos::LineDiscountRules rules = faces.lineDiscountRules();
        if (field == DbCodigo) {
            DbCodigoEnter();
        } else if (field == DbQtde) {
            if (it.state() == db::DatasetState::Browse)
                it.edit();
            const int decimals = std::max(0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
            it.fieldByName(u"Qtde"_s).setAsFloat(typedNumber(DbQtde));
            // Extra decimals are cut off, not rounded: with two decimals, 1.5 units at 3.33 make
            // 4.995, stored as 4.99.
            it.fieldByName(u"Total"_s).setAsFloat(
                shell::TruncateToPlaces(decimals, typedNumber(DbQtde) * it.fieldByName(u"PrecoVenda"_s).asFloat()));
            DescontoP->setFocus();
        } else if (field == DescontoP) {
            // A percentage above zero already gives the discount, so the field in money is
            // skipped; at zero it is offered. If the value is not taken, the focus does not move.
            if (pos::takeLineDiscountPercent(counter, lineFields, rules))
                (typedNumber(DescontoP) > 0 ? AcrescimoP : DescontoR)->setFocus();
        } else if (field == DescontoR) {
            if (pos::takeLineDiscountValue(counter, lineFields, rules))
                AcrescimoP->setFocus();
        } else if (field == AcrescimoP) {
            pos::takeLineSurchargePercent(counter, lineFields, rules);
            // A surcharge in percent finishes the line at once; without one the field in money is
            // offered.
            if (typedNumber(AcrescimoP) != 0)
                DescontoSaidaClick(true);
            else
                AcrescimoR->setFocus();
        } else if (field == AcrescimoR) {
            if (it.state() == db::DatasetState::Browse)
                it.edit();
            // The last field confirms the line with any value, zero included, so Enter through
            // empty fields also ends here.
            it.fieldByName(u"VlAcrescimo"_s).setAsFloat(typedNumber(AcrescimoR));
            DescontoSaidaClick(true);
        }
    });
    return true;
}

// ------------------------------------------------------------ the sale's discount

// The rental weighs the discount against its goods (rentals are paid apart)
// and releases it on its own panel.
pos::SaleDiscountRules TCnBalcao::saleDiscountRules()
{
    // Counts the lines not cancelled that carry a discount of their own; coalesce makes an unset
    // discount count as zero. It is a function so that the query runs only when the rules ask, and
    // a query that fails answers no.
    const auto itemsDiscounted = [this] {
        db::Query q(&hub_.ZivaraLocal);
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                            u"select count(*) from itbalcao where "_s + pos::lineNotCancelled()
                                                + u" and (coalesce(Desconto,0)>0 or coalesce(VlDesconto,0)>0)"_s,
                                            false)
               && q.field(0).asInteger() > 0;
    };
    // The limit is weighed against the goods' total, while the percentage is worked out from the
    // total on the display.
    return {.total = TotalProdutos,
            .percentBase = shell::ParseFloatText(TotalDisplay->text()),
            .exchange = TotalDevolvido,
            .maximum = settings_.DescontoMaximo,
            .unlimited = DireitoDescontoLivre,
            .itemsDiscounted = itemsDiscounted,
            .refusalColour = ui::clBlack,
            .cashAfterPercent = true,
            .release =
                [this](double) {
                    // Asked means that the answer comes later: the panel opens and this attempt
                    // ends. The mode text must be the one answerOwnRelease compares, or the
                    // release would not find its way back.
                    openRelease(u"Desconto no Total"_s);
                    return pos::SaleDiscountRelease::Asked;
                },
            .store = [this](const QString& column, double value) { setPaymentAmount(column, value); },
            .show = [this] {
                // The general refresh goes first, then the stored discount is written into its own
                // field with two decimals.
                refreshPaymentFields();
                DbDesconto->setText(shell::FormatNumberText(paymentAmount(u"DESCONTO"_s), 2));
            }};
}

void TCnBalcao::DbDescontoExit()
{
    // The typed amount is stored first, since the check that follows is handed the payment row
    // itself.
    setPaymentAmount(u"DESCONTO"_s, typedNumber(DbDesconto));
    pos::takeSaleDiscountAmount(hub_, cnDb_->CfBalcao, {DbDesconto, DescontoPercentual}, saleDiscountRules());
}

bool TCnBalcao::DescontoPercentualExit()
{
    // The result tells discountKey whether it may move on to the first payment value.
    return pos::takeSaleDiscountPercent(hub_, cnDb_->CfBalcao, {DbDesconto, DescontoPercentual},
                                        saleDiscountRules());
}

// ------------------------------------------------------------ the release panel

void TCnBalcao::openRelease(const QString& mode, bool beep)
{
    // The mode is kept in the release fields and comes back with the answer; the field to start on
    // is chosen by the shared code.
    QLineEdit* focus = pos::askReleaseFor({TipoSenha, LbApelidoExclusao, ApelidoExclusao, SenhaExclusao}, mode);
    if (beep)
        QApplication::beep();
    showPopUp(PnExcluir, focus);
}

void TCnBalcao::ExcluirSaidaClick()
{
    // The fields are cleared before the panel is hidden, so no typed password waits for the next
    // release.
    pos::resetRelease({TipoSenha, LbApelidoExclusao, ApelidoExclusao, SenhaExclusao});
    PnExcluir->hide();
    // Leaving a release asked from the line's panel gives up that line's change too. This must
    // precede the focus below, because DescontoSaidaClick sets the focus itself.
    if (PnDesconto->isVisible())
        DescontoSaidaClick(false);
    if (PnForma->isVisible())
        DbDesconto->setFocus();
    else
        DEntrada->setFocus();
}

void TCnBalcao::AutorizacaoExcluir()
{
    // A wrong password leaves the panel; what is released is decided by the
    // releaser's own rights.
    pos::answerRelease(
        hub_, {TipoSenha, LbApelidoExclusao, ApelidoExclusao, SenhaExclusao},
        {.panel = PnExcluir,
         .customer = NomeCliente->text(),
         .forms = {Forma2->currentText(), Forma3->currentText(), Forma4->currentText()},
         .leave = [this] { ExcluirSaidaClick(); },
         .pay = [this] { ExecutarPagamentoClick(); },
         .wrongPassword = [this] { ExcluirSaidaClick(); },
         .holdsNaturalPerson = [this](const pos::Releaser&, const QString& releaser) {
             // The right is looked up for the nickname that was typed, not for the cashier who is
             // logged on.
             return hub_.rights().NicknameHasRight(releaser, u"cinelarautorizapagamentopessoafisica"_s);
         },
         .naturalPersonReleased = [this] { DireitoPagamentoPessoaFisica = true; },
         .afterNaturalPerson = [this] { (PnForma->isVisible() ? static_cast<QWidget*>(Forma2) : PreviaForma[0])->setFocus(); },
         .other = [this](const QString& mode, const QString& releaser) { answerOwnRelease(mode, releaser); }});
}

// Finishes a release once the password has been accepted. The mode text picks the operation: first
// the table of simple ones, then the discounts. Each checks the releaser's right before anything
// is granted, and an unknown mode just closes the panel.
void TCnBalcao::answerOwnRelease(const QString& mode, const QString& releaser)
{
    auto holds = [&](const QString& right) { return hub_.rights().NicknameHasRight(releaser, right); };
    auto refused = [&](const QString& text) { ui::ShowMessageBox(releaser + text, u"Atenção"_s, u"OK"_s); };
    auto audit = [&](const QString& operation, const QString& detail) { hub_.auditLog().WriteAuditLog(operation, detail); };
    // The counter's own operations, each by its right.
    const struct {
        // An empty audit text means that this method writes no log entry for the operation.
        QStringView mode, right, refusal, audit;
        std::function<void()> run;
    } operations[] = {
        {u"Autorização para Relatório", u"joxyklojhbdopvugbmswkobp", u", Sua Senha não tem direito a Gerar Relatório !!!", {},
         [this] { tillReports->SangriaClick(); }},
        {u"Cancelar Cupom Aberto", u"cinelarcaixacancelacupomaberto",
         u", Sua Senha não tem direito a Cancelar Cupom Fiscal Aberto !!!", {}, [this] {
             CancelaCupomAbertoClick();
             ExcluirSaidaClick();
         }},
        {u"Cancelar Cupom", u"CinelarCaixaExcluir", u", Sua Senha não tem direito a Cancelar Cupom Fiscal !!!",
         u"Cancelamento Liberado por:", [this] {
             ExcluirSaidaClick();
             CancelaUltimoCupom();
         }}};
    // The first row with the same mode decides and returns, so the discount code below is reached
    // only by modes outside the table.
    for (const auto& o : operations) {
        if (mode != o.mode)
            continue;
        PnExcluir->hide();
        if (!holds(o.right.toString())) {
            refused(o.refusal.toString());
            // The panel is hidden already; this call also clears the release fields and puts the
            // focus back.
            return ExcluirSaidaClick();
        }
        if (!o.audit.isEmpty())
            audit(u"LIBERAÇÃO"_s, o.audit.toString() + releaser);
        return o.run();
    }
    // The three discount modes depend on one right. The refusal is shown once here, but the method
    // goes on, because each mode has its own way to undo or keep waiting.
    const bool discountMode = mode == u"Desconto no Total"_s || mode == u"Desconto Percentual na Previa"_s
                              || mode == u"Desconto em Reais na Previa"_s;
    const bool granted = holds(u"cinelarcaixadesconto"_s);
    if (discountMode && !granted)
        refused(u", Sua Senha não tem direito a Conceder Desconto maior que o Configurado !!!"_s);
    if (mode == u"Desconto no Total"_s) {
        // Refused, the panel stays for another releaser.
        pos::answerSaleDiscountRelease(hub_, cnDb_->CfBalcao, {DbDesconto, DescontoPercentual},
                                       saleDiscountRules(), granted);
        // The panel is still open at this point, so another user can try without the cashier
        // asking again.
        if (!granted)
            return;
        PnExcluir->hide();
        // With the discount granted the sale goes on at the first payment value.
        Valor1->setFocus();
        audit(u"Desconto"_s, u"Desconto no Total ->"_s + DescontoPercentual->text() + u", Liberado por:"_s + releaser);
        return;
    }
    if (mode == u"Desconto Percentual na Previa"_s || mode == u"Desconto em Reais na Previa"_s) {
        // The preview's discount taken again with the release answered:
        // refused, no discount is kept (the amount's, held already, goes).
        const bool percent = mode == u"Desconto Percentual na Previa"_s;
        pos::PreviewDiscountRules rules = previewDiscountRules(mode);
        // The rule that would ask for a release is replaced by the answer just given; otherwise
        // taking the discount again would open the panel once more.
        rules.release = [granted](double) {
            return granted ? pos::PreviewDiscountRelease::Granted : pos::PreviewDiscountRelease::Refused;
        };
        if (granted) {
            PnExcluir->hide();
        } else {
            ExcluirSaidaClick();
            // For a discount in money the percentage on the preview is cleared before the amount
            // is taken again as refused.
            if (!percent)
                PreviaDescontoPercentual->clear();
        }
        const pos::PreviewDiscountFields fields{PreviaDescontoReal, PreviaDescontoPercentual, PreviaTotal, PreviaLiquido};
        // Runs for both answers, so the preview's total and net amount are handled by the same
        // code, whether granted or refused.
        percent ? pos::takePreviewDiscountPercent(fields, rules) : pos::takePreviewDiscountAmount(fields, rules);
        audit(u"Desconto"_s, u"Desconto Especial Previa, Liberado por:"_s + releaser);
        if (!percent)
            PreviaValor1->setFocus();
        return;
    }
    ExcluirSaidaClick();
}

} // namespace videorental::internal
