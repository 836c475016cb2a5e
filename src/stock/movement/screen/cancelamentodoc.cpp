// The document screen's cancellation: the supervisor release, the panel
// "Cancelamento de Nota" with its two choices and the run; and the guards
// of "&Excluir" before the module's delete rules.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/cancellation.h"
#include "stock/movement/screen/panelkeys.h"
#include "stock/movement/internal.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

// Takes a cancellation through three steps: start() checks the document, asks for the supervisor's
// release and shows the panel, run() carries out the choice, and leave() gives it up. They share
// the module's CancelamentoEmCurso flag, which start() sets, run() requires and both endings
// clear. A refusal does not return, so each check protects the steps after it. The constructor
// only builds the panel and leaves it hidden. The electronic invoice check also serves
// ExclusaoPermitida, the separate guard for ordinary deletions.
DocumentCancellation::DocumentCancellation(DocumentContext& screen) : screen_(screen)
{
    using namespace ui::layout;
    panel_ = ui::panel(&screen_.documentWindow(), u"PnCancelarNota"_s);
    QLabel* title = ui::label(panel_, u"LbCancelarNota"_s, u"Cancelamento de Nota"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    keepSale_ = new QRadioButton(u"Cancelar a nota fiscal e manter a venda."_s, panel_);
    keepSale_->setObjectName(u"CkManterVenda"_s);
    keepSale_->setStyleSheet(u"color: blue;"_s);
    dropSale_ = new QRadioButton(u"Cancelar a nota fiscal excluindo a venda."_s, panel_);
    dropSale_->setObjectName(u"CkExcluirVenda"_s);
    dropSale_->setStyleSheet(u"color: red;"_s);
    QPushButton* siga = ui::button(panel_, u"SigaCancelamentoNota"_s, u"Siga"_s);
    siga->setToolTip(u"Efetivar Cancelamento"_s);
    QPushButton* esc = ui::button(panel_, u"SaidaCancelamentoNota"_s, u"Esc"_s);
    esc->setToolTip(u"Saída"_s);
    QObject::connect(siga, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { run(); }); });
    QObject::connect(esc, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { leave(); }); });
    // Enter on a choice runs the panel, Esc leaves it.
    onPanelKeys({keepSale_, dropSale_, siga, esc}, [this](int key) {
        const QWidget* focus = screen_.documentWindow().focusWidget();
        // Esc works from all four widgets, but Enter runs the cancellation only from a radio
        // button; on the two buttons the handler returns false and leaves the key alone.
        if (key == Qt::Key_Escape)
            leave();
        else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (focus == keepSale_ || focus == dropSale_))
            run();
        else
            return false;
        return true;
    });
    Column{Margins{10, 8, 10, 8}, Spacing{6}, title, keepSale_, dropSale_, Row{Stretch{}, siga, esc}}.attachTo(panel_);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    panel_->resize(panel_->sizeHint().expandedTo(QSize(380, 130)));
    panel_->hide();
}

// The tests run from cheap to costly: the danfe table is queried only in a matching edition and
// with a note number that is not blank. Three zeros are put in front whatever the length, so note
// 1234 is looked up as 0001234.
bool electronicInvoiceBlocks(shell::HubContext& hub, const QString& nf)
{
    const bool edition = shell::cfg::text(hub.settings, shell::cfg::VersaoEspecial) == u"PAF"_s || shell::cfg::text(hub.settings, shell::cfg::NomeModulo) == u"MORVEKHAUS"_s;
    return edition && !nf.trimmed().isEmpty()
           && !firstValue(hub, u"select recno from danfe where notafiscal="_s + db::quote(u"000"_s + nf.trimmed()) + u" limit 1"_s)
                   .isEmpty();
}

void refuseElectronicInvoice(DocumentContext& screen)
{
    // The focus moves first because refuse() does not return.
    screen.focusList();
    refuse(screen.nickname() + u" não é possível "_s + u"excluir este movimento pois existe Nota Fiscal Eletrônica associada, será necessário "
                                                       u"fazer o cancelamento pela tela de "_s
               + u"lançamento da nota Eletrônica."_s,
           u"Atenção"_s, ui::clRed, u"ERRO"_s);
}

void DocumentCancellation::start()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    const QString nick = screen_.nickname();
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        refuse(nick + u", não existe nada para ser cancelado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    // A pending edit is posted and the document refreshed before its fields are read, so the
    // checks below do not work on unsaved input.
    if (editing(v)) {
        v.post();
        screen_.refreshCurrentDocument();
    }
    // The panel is reused, so this undoes the hide() left by an earlier consigned sale.
    keepSale_->show();
    const QString nf = v.textOf(u"NF"_s).trimmed();
    const QString number = v.textOf(u"NUMERO"_s);
    if (electronicInvoiceBlocks(hub, nf))
        refuseElectronicInvoice(screen_);
    // A consigned sale must have a note and can only be cancelled together with the sale, so the
    // other choice is hidden. A linked return found for its company and recipient blocks it.
    if (screen_.documentKind() == Kind::VendaConsignada) {
        if (nf.isEmpty())
            refuse(nick + u", não existe Nota Fiscal Emitida para ser cancelado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        keepSale_->hide();
        dropSale_->setChecked(true);
        if (const QString linked = linkedHeaderFound(hub, v.textOf(u"EMPRESA"_s), v.textOf(u"DESTINATARIO"_s)); !linked.isEmpty())
            refuse(nick + u", não é possível excluir esta Venda pois existe uma devolução de consignação ["_s + linked
                       + u"] verifique !!!"_s,
                   u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }
    if (number.trimmed().isEmpty())
        refuse(nick + u", não existe nada para ser cancelado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    // Asked after the refusals above, so no supervisor is called for a document that cannot be
    // cancelled. The answer is kept in the module because run() is a later event and tests it
    // there.
    module.state.CancelamentoEmCurso =
        hub.rights().AuthorizeBySupervisor(u"Cancelamento de Movimento"_s, screen_.cancelRight(),
                                           u"Cancelamento Número:"_s + number + u" Fornecedor/Cliente:"_s + v.textOf(u"CLIENTE"_s)
                                               + u" Nota Fiscal:"_s + v.textOf(u"NF"_s),
                                           true, ui::clTeal, 0);
    if (!module.state.CancelamentoEmCurso)
        ui::quietAbort();
    // The caption names the note when there is one, otherwise the document: number 45 without a
    // note reads "Cancelar Número [45]".
    panel_->findChild<QLabel*>(u"LbCancelarNota"_s)->setText(nf.isEmpty() ? u"Cancelar Número ["_s + number + u"]"_s
                                                                         : u"Cancelar a Nota Fiscal Número ["_s + nf + u"]"_s);
    panel_->adjustSize();
    // At least 380 by 130, but the window's size is applied last and wins when it is smaller.
    panel_->resize(panel_->sizeHint().expandedTo(QSize(380, 130)).boundedTo(screen_.documentWindow().size()));
    // isHidden() tells whether the choice itself was hidden; isVisible() would be false for both
    // here, as the panel is not shown yet.
    screen_.showPanel(*panel_, keepSale_->isHidden() ? dropSale_ : keepSale_);
    panel_->raise();
}

void DocumentCancellation::run()
{
    TEstoqueArq& module = screen_.documentModule();
    // The release ends with the run, whatever its outcome.
    struct End {
        TEstoqueArq& module;
        QFrame* panel;
        // As a destructor it also runs when the cancellation leaves by an exception, and on the
        // abort just below, since the object is created before that test.
        ~End()
        {
            module.state.CancelamentoEmCurso = false;
            panel->hide();
        }
    } end{module, panel_};
    if (!module.state.CancelamentoEmCurso)
        ui::quietAbort();
    // The document kind is tested again, so a consigned sale drops the sale whatever the radio
    // buttons say.
    const bool drop = dropSale_->isChecked() || screen_.documentKind() == Kind::VendaConsignada;
    const TEstoqueArq::Cancelamento done = module.CancelaMovimento(drop);
    // Cleared here already, so that the list reopens with the release ended and the panel gone;
    // the destructor then repeats both without effect.
    module.state.CancelamentoEmCurso = false;
    panel_->hide();
    screen_.reopenList();
    // A number in mantido names a document that remains; the cursor is put on it after the
    // reopening, which comes first.
    if (!done.mantido.isEmpty())
        module.Venda().locate(u"NUMERO"_s, {done.mantido});
    screen_.focusList();
}

void DocumentCancellation::leave()
{
    // Leaving the panel gives the release up too, so no later line
    // deletion passes without one.
    screen_.documentModule().state.CancelamentoEmCurso = false;
    panel_->hide();
    screen_.focusList();
}

// True lets the deletion go on, false stops it without a message, and a refusal stops it with one.
bool TEstoqueSaida::ExclusaoPermitida(db::Query& q)
{
    db::Query& v = module->Venda();
    const db::Query& ledger = module->dataset(u"RecPag"_s);
    // Compares addresses, so this guard covers only the document's lines: with payments in the
    // ledger, they need the right VendaMudaVendaPaga.
    if (&q == &module->Detalhe() && ledger.isOpen() && !ledger.isEmpty() && !hub_.rights().UserHasRight(u"VendaMudaVendaPaga"_s)) {
        DbgVendaDetalhe->setFocus();
        refuse(nick() + u" não é possível "_s + u"excluir itens pois já existem pagamentos associados a esta Nota, "_s
                   + u"para tal é necessário excluir todos os pagamentos referentes a ["_s + v.textOf(u"NUMERO"_s)
                   + u"] no Módulo Financeiro."_s,
               u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }
    // The state of the Excluir button decides as well: where it is absent, hidden or disabled,
    // nothing is deleted, even if the request came another way.
    QPushButton* button = buttons.value(u"Excluir"_s);
    if (!button || button->isHidden() || !button->isEnabled() || !q.isOpen() || q.isEmpty())
        return false;
    if (v.isOpen() && !v.isEmpty() && electronicInvoiceBlocks(hub_, v.textOf(u"NF"_s)))
        refuseElectronicInvoice(*this);
    // The question appears only when the option is on, and any answer but SIM counts as no.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
        && ui::ShowMessageBox(nick() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clYellow) != u"SIM"_s)
        return false;
    return true;
}

} // namespace stock::internal
