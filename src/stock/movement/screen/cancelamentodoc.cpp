// The document screen's cancellation: the supervisor release, the panel
// "Cancelamento de Nota" with its two choices and the run; and the guards
// of "&Excluir" before the module's delete rules.
#include "stock/movement/screen/estoquesaida.h"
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

void TEstoqueSaida::buildCancelPanel()
{
    using namespace ui::layout;
    PnCancelarNota = ui::panel(this, u"PnCancelarNota"_s);
    QLabel* title = ui::label(PnCancelarNota, u"LbCancelarNota"_s, u"Cancelamento de Nota"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    CkManterVenda = new QRadioButton(u"Cancelar a nota fiscal e manter a venda."_s, PnCancelarNota);
    CkManterVenda->setObjectName(u"CkManterVenda"_s);
    CkManterVenda->setStyleSheet(u"color: blue;"_s);
    CkExcluirVenda = new QRadioButton(u"Cancelar a nota fiscal excluindo a venda."_s, PnCancelarNota);
    CkExcluirVenda->setObjectName(u"CkExcluirVenda"_s);
    CkExcluirVenda->setStyleSheet(u"color: red;"_s);
    QPushButton* siga = ui::button(PnCancelarNota, u"SigaCancelamentoNota"_s, u"Siga"_s);
    siga->setToolTip(u"Efetivar Cancelamento"_s);
    QPushButton* esc = ui::button(PnCancelarNota, u"SaidaCancelamentoNota"_s, u"Esc"_s);
    esc->setToolTip(u"Saída"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaCancelamentoNotaClick(); }); });
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaCancelamentoNotaClick(); }); });
    // Enter on a choice runs the panel, Esc leaves it.
    onPanelKeys({CkManterVenda, CkExcluirVenda, siga, esc}, [this](int key) {
        if (key == Qt::Key_Escape)
            SaidaCancelamentoNotaClick();
        else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (focusWidget() == CkManterVenda || focusWidget() == CkExcluirVenda))
            SigaCancelamentoNotaClick();
        else
            return false;
        return true;
    });
    Column{Margins{10, 8, 10, 8}, Spacing{6}, title, CkManterVenda, CkExcluirVenda, Row{Stretch{}, siga, esc}}.attachTo(PnCancelarNota);
    PnCancelarNota->setFrameShape(QFrame::Box);
    PnCancelarNota->setAutoFillBackground(true);
    PnCancelarNota->resize(PnCancelarNota->sizeHint().expandedTo(QSize(380, 130)));
    PnCancelarNota->hide();
}

bool TEstoqueSaida::electronicInvoiceBlocks(const QString& nf) const
{
    const bool edition = shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s || shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"MORVEKHAUS"_s;
    return edition && !nf.trimmed().isEmpty()
           && !firstValue(hub_, u"select recno from danfe where notafiscal="_s + db::quote(u"000"_s + nf.trimmed()) + u" limit 1"_s)
                   .isEmpty();
}

void TEstoqueSaida::refuseElectronicInvoice()
{
    DbgVenda->setFocus();
    refuse(nick() + u" não é possível "_s + u"excluir este movimento pois existe Nota Fiscal Eletrônica associada, será necessário "
                                              u"fazer o cancelamento pela tela de "_s
               + u"lançamento da nota Eletrônica."_s,
           u"Atenção"_s, ui::clRed, u"ERRO"_s);
}

void TEstoqueSaida::BtCancelaVendaClick()
{
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty())
        refuse(nick() + u", não existe nada para ser cancelado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    if (editing(v)) {
        v.post();
        vendaModel->refreshCurrent();
    }
    CkManterVenda->show();
    const QString nf = v.textOf(u"NF"_s).trimmed();
    const QString number = v.textOf(u"NUMERO"_s);
    if (electronicInvoiceBlocks(nf))
        refuseElectronicInvoice();
    if (kind_ == Kind::VendaConsignada) {
        if (nf.isEmpty())
            refuse(nick() + u", não existe Nota Fiscal Emitida para ser cancelado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        CkManterVenda->hide();
        CkExcluirVenda->setChecked(true);
        QString linked = v.textOf(u"DESTINATARIO"_s);
        linked = linked.remove(u'[').remove(u']').trimmed();
        if (!linked.isEmpty()
            && !firstValue(hub_, u"select recno from venda where empresa="_s + db::quote(v.textOf(u"EMPRESA"_s)) + u" and numero="_s
                                     + db::quote(linked) + u" limit 1"_s)
                    .isEmpty())
            refuse(nick() + u", não é possível excluir esta Venda pois existe uma devolução de consignação ["_s + linked
                       + u"] verifique !!!"_s,
                   u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }
    if (number.trimmed().isEmpty())
        refuse(nick() + u", não existe nada para ser cancelado !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    module->state.CancelamentoEmCurso =
        hub_.rights().AuthorizeBySupervisor(u"Cancelamento de Movimento"_s, DireitoCancelar,
                                            u"Cancelamento Número:"_s + number + u" Fornecedor/Cliente:"_s + v.textOf(u"CLIENTE"_s)
                                                + u" Nota Fiscal:"_s + v.textOf(u"NF"_s),
                                            true, ui::clTeal, 0);
    if (!module->state.CancelamentoEmCurso)
        ui::quietAbort();
    findChild<QLabel*>(u"LbCancelarNota"_s)->setText(nf.isEmpty() ? u"Cancelar Número ["_s + number + u"]"_s
                                                                   : u"Cancelar a Nota Fiscal Número ["_s + nf + u"]"_s);
    PnCancelarNota->adjustSize();
    PnCancelarNota->resize(PnCancelarNota->sizeHint().expandedTo(QSize(380, 130)).boundedTo(size()));
    shell::ShowCenteredPanel(PnCancelarNota, CkManterVenda->isHidden() ? CkExcluirVenda : CkManterVenda, width(), height(), true);
    PnCancelarNota->raise();
}

void TEstoqueSaida::SigaCancelamentoNotaClick()
{
    // The release ends with the run, whatever its outcome.
    struct End {
        TEstoqueSaida& s;
        ~End()
        {
            s.module->state.CancelamentoEmCurso = false;
            s.PnCancelarNota->hide();
        }
    } end{*this};
    if (!module->state.CancelamentoEmCurso)
        ui::quietAbort();
    const bool drop = CkExcluirVenda->isChecked() || kind_ == Kind::VendaConsignada;
    const TEstoqueArq::Cancelamento done = module->CancelaMovimento(drop);
    module->state.CancelamentoEmCurso = false;
    PnCancelarNota->hide();
    AbrirSql(listFieldOfColumn(ColunaOrdemLista));
    if (!done.mantido.isEmpty())
        module->Venda().locate(u"NUMERO"_s, {done.mantido});
    DbgVenda->setFocus();
}

void TEstoqueSaida::SaidaCancelamentoNotaClick()
{
    // Leaving the panel gives the release up too, so no later line
    // deletion passes without one.
    module->state.CancelamentoEmCurso = false;
    PnCancelarNota->hide();
    DbgVenda->setFocus();
}

bool TEstoqueSaida::ExclusaoPermitida(db::Query& q)
{
    db::Query& v = module->Venda();
    const db::Query& ledger = module->dataset(u"RecPag"_s);
    if (&q == &module->Detalhe() && ledger.isOpen() && !ledger.isEmpty() && !hub_.rights().UserHasRight(u"VendaMudaVendaPaga"_s)) {
        DbgVendaDetalhe->setFocus();
        refuse(nick() + u" não é possível "_s + u"excluir itens pois já existem pagamentos associados a esta Nota, "_s
                   + u"para tal é necessário excluir todos os pagamentos referentes a ["_s + v.textOf(u"NUMERO"_s)
                   + u"] no Módulo Financeiro."_s,
               u"Atenção"_s, ui::clRed, u"ERRO"_s);
    }
    QPushButton* button = buttons.value(u"Excluir"_s);
    if (!button || button->isHidden() || !button->isEnabled() || !q.isOpen() || q.isEmpty())
        return false;
    if (v.isOpen() && !v.isEmpty() && electronicInvoiceBlocks(v.textOf(u"NF"_s)))
        refuseElectronicInvoice();
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
        && ui::ShowMessageBox(nick() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clYellow) != u"SIM"_s)
        return false;
    return true;
}

} // namespace stock::internal
