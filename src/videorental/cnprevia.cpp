// The rental counter's payment preview, in the counter mode: the sale's
// discount as a value or a percentage (above the maximum only with a
// release), the switch between the sale prices and the promotion prices,
// and the send of the sale to a cashier as a counter note (`transito` and
// its `ittrans` lines, written together) with its printed note. At the
// cashier, a payment block composed at the counter fills the payment panel.
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "pos/api/promotionprices.h"
#include "pos/api/previewdiscount.h"
#include "pos/api/counternote.h"
#include "pos/api/rawreceipt.h"
#include "pos/api/salelines.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "videorental/cnbalcao.h"
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// A negative setting counts as zero, so number formatting gets no negative count of decimals: -1
// gives 0, 2 stays 2.
int decimalsOf(shell::HubContext& hub) { return std::max(0, shell::cfg::get(hub.settings, shell::cfg::Decimais)); }

} // namespace

// Needs PnPrevia and PreviaPagamento to exist already: the fields are built as children of the
// first, and the send button follows the text of the second.
void TCnBalcao::buildPreviewExtras()
{
    using namespace ui::layout;
    auto* fields = new QWidget(PnPrevia);
    fields->setObjectName(u"PnPreviaEnvio"_s);
    auto edit = [fields](const char* name, int width) { return ui::edit(fields, QString::fromLatin1(name), width); };
    auto label = [fields](const char* name, const QString& text) { return ui::label(fields, QString::fromLatin1(name), text); };
    PreviaTotal = label("PreviaTotal", u"0,00"_s);
    PreviaLiquido = label("PreviaLiquido", u"0,00"_s);
    for (QLabel* l : {PreviaTotal, PreviaLiquido})
        l->setStyleSheet(u"background:white;font-weight:bold;padding:2px 6px"_s);
    PreviaDescontoReal = edit("PreviaDescontoReal", 90);
    PreviaDescontoPercentual = edit("PreviaDescontoPercentual", 70);
    DescontoEspecial = ui::button(fields, u"DescontoEspecial"_s, u"&Desconto"_s);
    PreviaCartao = edit("PreviaCartao", 150);
    PreviaCheque = edit("PreviaCheque", 90);
    PreviaAgencia = edit("PreviaAgencia", 70);
    PreviaBanco = edit("PreviaBanco", 70);
    PreviaObserva = edit("PreviaObserva", 300);
    NumeroBalcao = edit("NumeroBalcao", 120);
    EnviarCaixa = ui::button(fields, u"EnviarCaixa"_s, u"&Enviar Caixa"_s);
    // Starts disabled because there is no plan yet; the textChanged handler below enables it.
    EnviarCaixa->setEnabled(false);
    Grid{label("LbPreviaTotal", u"Total"_s), PreviaTotal, label("LbPreviaLiquido", u"Líquido"_s), PreviaLiquido, br,
         label("LbPreviaDescontoReal", u"Desconto R$"_s), PreviaDescontoReal, label("LbPreviaDescontoPercentual", u"%"_s),
         PreviaDescontoPercentual, DescontoEspecial, br, label("LbPreviaCartao", u"Número do Cartão"_s), PreviaCartao,
         label("LbPreviaCheque", u"Número do 1o. Cheque"_s), PreviaCheque, br, label("LbPreviaBanco", u"Banco"_s), PreviaBanco,
         label("LbPreviaAgencia", u"Agência"_s), PreviaAgencia, br, label("LbPreviaObserva", u"Observações para Caixa:"_s),
         with(PreviaObserva).span(3), br, label("LbNumeroBalcao", u"Número"_s), NumeroBalcao, EnviarCaixa}
        .attachTo(fields);
    // Index 1 puts the fields right after the panel's first layout item. With a layout that is not
    // a QVBoxLayout they stay children of the panel but are not laid out.
    if (auto* layout = qobject_cast<QVBoxLayout*>(PnPrevia->layout()))
        layout->insertWidget(1, fields);
    // Typing a value clears the percentage; leaving either field applies it.
    connect(PreviaDescontoReal, &QLineEdit::textEdited, this, [this] { PreviaDescontoPercentual->setText(u"0,00"_s); });
    // editingFinished comes on Enter as well as on loss of focus, so the handler may meet a value
    // it has already applied and has to cope with it.
    connect(PreviaDescontoReal, &QLineEdit::editingFinished, this, ui::guarded([this] { PreviaDescontoRealExit(); }));
    connect(PreviaDescontoPercentual, &QLineEdit::editingFinished, this,
            ui::guarded([this] { PreviaDescontoPercentualExit(); }));
    connect(NumeroBalcao, &QLineEdit::editingFinished, this, ui::guarded([this] { NumeroBalcaoExit(); }));
    connect(DescontoEspecial, &QPushButton::clicked, this, ui::guarded([this] { DescontoEspecialClick(); }));
    connect(EnviarCaixa, &QPushButton::clicked, this, ui::guarded([this] { EnviarCaixaClick(); }));
    // A plan made offers the send, unless the counter sends only budgets.
    connect(PreviaPagamento, &QPlainTextEdit::textChanged, this, [this] {
        // A plan of only spaces or line breaks counts as no plan.
        const bool made = !PreviaPagamento->toPlainText().trimmed().isEmpty();
        // With settings_.EnviarCaixa set the button stays disabled even with a plan, and the focus
        // below goes to BtOrcamento instead.
        EnviarCaixa->setEnabled(made && !settings_.EnviarCaixa);
        // The focus moves only while the preview is on screen, so a plan text changed behind a
        // hidden panel does not pull the cursor away from the window.
        if (made && PnPrevia->isVisible())
            (EnviarCaixa->isEnabled() ? EnviarCaixa : BtOrcamento)->setFocus();
    });
}

// Puts the preview back to an undiscounted sale paid wholly in the first form: with a total of 50,
// PAGAMENTO1 gets 50 while PAGAMENTO2 to PAGAMENTO4 and DESCONTO get 0. refreshPaymentFields()
// runs last, once these amounts are in place.
void TCnBalcao::previewOpened()
{
    const int decimals = decimalsOf(hub_);
    setPaymentAmount(u"PAGAMENTO1"_s, TotalProdutos);
    for (const char* column : {"PAGAMENTO2", "PAGAMENTO3", "PAGAMENTO4", "DESCONTO"})
        setPaymentAmount(QString::fromLatin1(column), 0);
    // With no discount yet the net equals the total, so both labels take the text the window
    // already shows.
    PreviaTotal->setText(TotalDisplay->text());
    PreviaLiquido->setText(TotalDisplay->text());
    PreviaDescontoReal->setText(shell::FormatNumberText(0, decimals));
    PreviaDescontoPercentual->setText(shell::FormatNumberText(0, decimals));
    // clear() does not emit editingFinished, so emptying NumeroBalcao here does not start its
    // duplicate check.
    for (QLineEdit* e : {PreviaCartao, PreviaCheque, PreviaAgencia, PreviaBanco, PreviaObserva, NumeroBalcao})
        e->clear();
    EnviarCaixa->setEnabled(false);
    refreshPaymentFields();
}

// ------------------------------------------------------------ the preview's discount

pos::PreviewDiscountRules TCnBalcao::previewDiscountRules(const QString& releaseMode)
{
    // The callbacks run after this method has returned, so decimals and releaseMode are captured
    // by copy; a reference to either would dangle. They also hold this, so the rules must not
    // outlive the window.
    const int decimals = decimalsOf(hub_);
    // An operator with DireitoDescontoLivre gets 0 here in place of the configured maximum.
    return {.maximum = DireitoDescontoLivre ? 0 : settings_.DescontoMaximo,
            .discount =
                [this] {
                    // Reading the discount also stores it: the typed text goes into DESCONTO
                    // first, and the amount returned is the one the payment state then holds.
                    setPaymentAmount(u"DESCONTO"_s, shell::ParseFloatText(PreviaDescontoReal->text()));
                    return paymentAmount(u"DESCONTO"_s);
                },
            .store =
                [this, decimals](double value) {
                    // The amount and the field are written together. If only DESCONTO changed, the
                    // next read through the discount callback would put the old text back over it.
                    setPaymentAmount(u"DESCONTO"_s, value);
                    // setText() does not emit textEdited, so writing the value here leaves the
                    // percentage alone; only typing clears it.
                    PreviaDescontoReal->setText(shell::FormatNumberText(value, decimals));
                },
            .release =
                [this, releaseMode](double) {
                    // The release is only opened here, so the answer is Asked and neither a grant
                    // nor a refusal. The mode text tells which of the two discount fields asked.
                    openRelease(releaseMode, false);
                    return pos::PreviewDiscountRelease::Asked;
                },
            .percentText = [decimals](double percent) { return shell::FormatNumberText(percent, decimals); },
            .nick = [this](const QString& text) { return nick(text); },
            .decimals = decimals};
}

void TCnBalcao::PreviaDescontoRealExit()
{
    // Both discount exits hand over the same four widgets in the same order: value, percentage,
    // total, net. They differ in the function called and in the release mode.
    pos::takePreviewDiscountAmount({PreviaDescontoReal, PreviaDescontoPercentual, PreviaTotal, PreviaLiquido},
                                   previewDiscountRules(u"Desconto em Reais na Previa"_s));
}

void TCnBalcao::PreviaDescontoPercentualExit()
{
    pos::takePreviewDiscountPercent({PreviaDescontoReal, PreviaDescontoPercentual, PreviaTotal, PreviaLiquido},
                                    previewDiscountRules(u"Desconto Percentual na Previa"_s));
}

void TCnBalcao::DescontoEspecialClick()
{
    pos::switchPromotionPrices(DescontoEspecial, PreviaTotal, PreviaLiquido,
                               {.reprice =
                                    [this](bool toPromotion) {
                                        db::Query& it = cnDb_->ItBalcao;
                                        // A line still being edited or inserted is posted first,
                                        // so that the repricing does not run with a pending change
                                        // in the dataset.
                                        if (it.state() == db::DatasetState::Edit || it.state() == db::DatasetState::Insert)
                                            it.post();
                                        // The text returned is passed on unchanged to
                                        // switchPromotionPrices(). Line totals are worked out
                                        // through the window's own lineTotal().
                                        const QString kept = pos::repriceLines(
                                            hub_, toPromotion,
                                            {.salesOnly = true,
                                             .keepWithoutPromotion = true,
                                             .lineTotal = [this](double q, double p, double d, double s) {
                                                 return lineTotal(q, p, d, s);
                                             }});
                                        // repriceLines() is given the hub and not this dataset, so
                                        // the lines are opened again before the total is summed
                                        // and the grid reloaded.
                                        it.open();
                                        SomaTotal();
                                        gridModel_->reload();
                                        it.first();
                                        return kept;
                                    },
                                .displayedTotal = [this] { return TotalDisplay->text(); },
                                .discount = [this] { return paymentAmount(u"DESCONTO"_s); },
                                .cashTakesTheTotal =
                                    [this] {
                                        // Only PAGAMENTO1 is set to the new total; this callback
                                        // leaves the other payments as they are.
                                        setPaymentAmount(u"PAGAMENTO1"_s, TotalProdutos);
                                        refreshPaymentFields();
                                    },
                                .decimals = decimalsOf(hub_)});
}

// ------------------------------------------------------------ the send to a cashier

void TCnBalcao::NumeroBalcaoExit()
{
    NumeroBalcao->setStyleSheet(QString());
    // quietAbort() ends the whole action and not just this method. EnviarCaixaClick() relies on
    // that: when it calls here with a number already used, the send stops before anything is
    // written.
    if (pos::counterNoteNumberTaken(hub_, NumeroBalcao->text())) {
        ui::ShowMessageBox(nick(u", Este Número de Nota de Balcão já existe Impossível Duplicar !!!"_s),
                           u"Operação Incorreta"_s, u"OK"_s);
        NumeroBalcao->setFocus();
        ui::quietAbort();
    }
}

void TCnBalcao::EnviarCaixaClick()
{
    // While PnExcluir is open the send does not start; the focus goes back to the field that panel
    // is waiting for.
    if (PnExcluir->isVisible()) {
        ApelidoExclusao->setFocus();
        return;
    }
    const int decimals = decimalsOf(hub_);
    db::Query& block = cnDb_->CfBalcao;
    // The remark is kept in the payment block only when the block has a row. The note itself takes
    // the same text further down in either case.
    if (block.isOpen() && !block.isEmpty()) {
        block.edit();
        block.fieldByName(u"Observacoes"_s).setAsString(PreviaObserva->text().trimmed());
        block.post();
    }
    // A query of its own, so reading the lines does not move the window's ItBalcao. The same rows,
    // without cancelled lines and in Recno order, are later written as the note's lines.
    db::Query items;
    hub_.sql().OpenQueryRetrying(items, hub_.ZivaraLocal,
                                 u"select * from itbalcao where "_s + pos::lineNotCancelled() + u" order by Recno"_s, false);
    // A query that failed to open ends here just like a sale without lines.
    if (!items.isOpen() || items.isEmpty()) {
        ui::ShowMessageBox(nick(u", Não existem itens para Enviar p/ o Caixa !!!"_s), u"Atenção"_s, u"OK"_s);
        return;
    }
    // Checked before anything is asked or drawn: a typed number already
    // used, a cheque that is no number, a start date that is no date.
    NumeroBalcaoExit();
    pos::CounterNote note;
    // A result means a field was wrong: its text is shown, the focus goes to it and the send ends.
    // Otherwise note now holds what was read from these fields, and the rest of it is filled in
    // below.
    if (const auto wrong = pos::readPreviewNote({.banco = PreviaBanco,
                                                 .agencia = PreviaAgencia,
                                                 .cartao = PreviaCartao,
                                                 .cheque = PreviaCheque,
                                                 .formas = std::to_array(PreviaForma),
                                                 .datas = std::to_array(PreviaData),
                                                 .parcelas = std::to_array(PreviaQ),
                                                 .dias = Pb},
                                                note)) {
        ui::ShowMessageBox(nick(wrong->text), u"Atenção"_s, u"OK"_s);
        wrong->field->setFocus();
        ui::quietAbort();
    }
    // Any answer but SIM leaves the preview as it was, apart from the remark already posted to the
    // payment block.
    if (ui::ShowMessageBox(nick(u", Deseja Enviar estes itens para o Caixa ?"_s), u"Responda-me"_s, u"?"_s) != u"SIM"_s)
        return;
    // Only the percentage text is reset. DESCONTO keeps its amount and is what the note stores.
    PreviaDescontoPercentual->setText(shell::FormatNumberText(0, decimals));

    // The number: typed, or an "OR" one that no budget of the company has.
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    data::TGenericoDb& dm = data::moduleOf(hub_);
    // A typed number wins, without its outer spaces; a blank field draws a free one.
    const QString numero = NumeroBalcao->text().trimmed().isEmpty()
                               ? pos::freeCounterNoteNumber(hub_, company, data::kind::Quote, settings_.NumeroCaixa)
                               : NumeroBalcao->text().trimmed();
    // Only a drawn number can be empty at this point, since a typed one was tested for text above.
    if (numero.isEmpty()) {
        ui::ShowMessageBox(nick(u", não foi possível gerar o Número da Nota de Balcão, Verifique !!!"_s), u"Atenção"_s,
                           u"ERRO"_s);
        return;
    }
    note.numero = numero;
    note.empresa = company;
    note.cliente = NomeCliente->text().trimmed();
    note.vendedor = NomeVendedor->text().trimmed();
    note.observacoes = PreviaObserva->text().trimmed();
    note.formaPagamento = PreviaPagamento->toPlainText();
    note.data = workingDate();
    note.desconto = paymentAmount(u"DESCONTO"_s);
    // The stored total is net of the discount: 120,00 on the display with a discount of 20 gives
    // 100.
    note.total = shell::ParseFloatText(TotalDisplay->text()) - note.desconto;
    // Slots count from 1 and the array from 0, so PAGAMENTO1 goes to pagamentos[0] and PAGAMENTO4
    // to pagamentos[3].
    for (int slot = 1; slot <= 4; ++slot)
        note.pagamentos[size_t(slot - 1)] = paymentAmount(u"PAGAMENTO"_s + QString::number(slot));
    // Nothing on screen is cleared until this write succeeds. After a failure the preview stays
    // open with its data, and the message carries the module's last write error.
    if (!pos::writeCounterNote(hub_, note, items, {.title = u"Nota de Balcão"_s, .subject = numero, .blankCheck = true})) {
        ui::ShowMessageBox(nick(u", não foi possível gravar a Nota de Balcão ["_s + numero + u"]: "_s + dm.lastWriteError),
                           u"Atenção"_s, u"ERRO"_s);
        return;
    }
    // Stored: the typed number is no longer one to check.
    NumeroBalcao->clear();
    // Set before the printing below, because NotaBalcao() takes the number to print from
    // NumeroTransito and not from a parameter.
    NumeroTransito = numero;
    NumeroPendente = numero;
    if (settings_.ImprimeNota)
        NotaBalcao();
    ui::ShowMessageBox(nick(u", Número do Orçamento = [ "_s + numero + u" ]."_s), u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
    EnviarCaixa->setEnabled(false);
    PnPrevia->hide();
    // Comes after the printing: printDirectRoll() takes the seller and customer names from the
    // window's fields, so clearing them earlier could lose them from the printed note.
    LimparDados();
    DEntrada->setFocus();
}

// BalcaoPapel chooses the layout, and a paper not named here prints nothing. The note is read back
// from transito and ittrans, so it must be stored before this runs.
void TCnBalcao::NotaBalcao()
{
    setCursor(Qt::WaitCursor);
    // Trimmed and in capitals, so the case and outer spaces of the setting do not matter.
    const QString paper = settings_.BalcaoPapel.trimmed().toUpper();
    if (paper == u"BOBINA DIRETO NA IMPRESSORA"_s) {
        printDirectRoll(NumeroTransito, u"Nota de Balcão"_s, {}, u"transito"_s, u"ittrans"_s);
    } else if (paper == u"BEMATECH - MP20MI"_s || paper == u"BEMATECH - MP20CI"_s) {
        pos::ReceiptDocument d = pos::readReceiptRows(hub_, u"transito"_s, u"ittrans"_s, NumeroTransito, u"Recno"_s);
        // A number with no stored note creates no printer and prints nothing.
        if (d.found) {
            pos::RawReceiptPrinter printer(hub_);
            pos::ImprimirBobina12cmSemBarra(printer, d, u"BalcãoVendaMI"_s);
        }
    }
    unsetCursor();
    DEntrada->setFocus();
}

// ------------------------------------------------------------ at the cashier

// A block composed at the counter keeps its forms, dates, instalments and
// cheque or card data: the cashier's panel shows them (it has no days).
void TCnBalcao::fillFromCounterBlock()
{
    // Only a block whose TipoVenda is Balcão fills the panel; with any other, or with none, the
    // fields keep what they hold.
    db::Query& block = cnDb_->CfBalcao;
    if (!block.isOpen() || block.isEmpty() || block.fieldByName(u"TipoVenda"_s).asString() != u"Balcão"_s)
        return;
    // The three lists run in step: element 0 is the form, date and instalments of payment 2, and
    // element 2 those of payment 4. Changing the order of one list alone would mix up the
    // payments.
    pos::showCounterBlock(block, {.banco = Banco,
                                  .agencia = Agencia,
                                  .cartao = NumeroCartao,
                                  .cheque = Doc,
                                  .formas = {Forma2, Forma3, Forma4},
                                  .datas = {Contagem2, Contagem3, Contagem4},
                                  .parcelas = {Parcelas2, Parcelas3, Parcelas4}});
}

} // namespace videorental::internal
