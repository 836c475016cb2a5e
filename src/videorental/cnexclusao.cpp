// Undoing stored operations from the rental counter: deleting a sale or a
// rental with its ledger and cash-book rows ("2 - Excluir Operação", by the
// counters' shared routine), and
// the reversal of a rental, whose lines come back into the sale in progress
// ("3 - Estornar Produtos"). Each writes in one transaction. And F4, the
// current line deleted by the counters' shared routine.
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "pos/api/deletionpanel.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnfaces.h"
#include <QFrame>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// A rental's number prefix ("OS-").
QString rentalPrefix() { return data::documentKind(data::MovementKind::OS).prefix.toString(); }

} // namespace

void TCnBalcao::buildOperationDeletion()
{
    PnExcluirVenda = popUp(u"PnExcluirVenda"_s, u"Excluir Operação"_s);
    const pos::DeletionPanel p = pos::addDeletionFields(*PnExcluirVenda, [this] { SigaExcluirVendaClick(); }, [this] {
        FecharArquivos(QString());
        DEntrada->setFocus();
    });
    NumVenda = p.NumVenda;
    MemoExcluir = p.MemoExcluir;
}

void TCnBalcao::BtExcluirVendaClick()
{
    PnUtil->hide();
    pos::proposeDeletion(pos::deletionFields(*PnExcluirVenda), rentalPrefix() + u"00000/"_s + pos::tillNumberSuffix(hub_, NumCaixa->text()));
    showPopUp(PnExcluirVenda, NumVenda);
}

// The operation deleted as every counter deletes it, by the rental's rules.
void TCnBalcao::SigaExcluirVendaClick()
{
    RentalCounterFaces faces(*this);
    const pos::OperationDeletionOutcome outcome =
        pos::deletePanelOperation(faces, pos::deletionFields(*PnExcluirVenda), faces.operationDeletionRules());
    if (outcome == pos::OperationDeletionOutcome::NoReason)
        return;
    if (outcome == pos::OperationDeletionOutcome::Deleted || outcome == pos::OperationDeletionOutcome::Declined)
        FecharArquivos(QString());
    DEntrada->setFocus();
}

// ------------------------------------------------------------ reversal

void TCnBalcao::EstornoClick()
{
    PnUtil->hide();
    PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s)->setText(u"Estornar Venda"_s);
    NumVendaEstornar->setText(u"00000/"_s + pos::tillNumberSuffix(hub_, NumCaixa->text()));
    showPopUp(PnEstornar, NumVendaEstornar);
}

void TCnBalcao::SigaEstornarVendaClick()
{
    hub_.clock().restartIdleTimer();
    PnEstornar->hide();
    RentalCounterFaces faces(*this);
    db::Query lines;
    const pos::OperationReversal reversal = pos::reverseOperation(faces, NumVendaEstornar->text(), lines, faces.operationReversalRules());
    if (reversal.outcome == pos::OperationDeletionOutcome::Declined)
        FecharArquivos(QString());
    if (reversal.outcome != pos::OperationDeletionOutcome::Deleted) {
        DEntrada->setFocus();
        return;
    }
    NomeCliente->setText(reversal.customer);
    NomeVendedor->setText(reversal.seller);
    // The lines come back into the sale in progress as lines of this screen,
    // rentals with their category and due moment.
    db::Query& it = cnDb_->ItBalcao;
    const QString tipo = windowTitle().trimmed().left(1);
    for (lines.first(); !lines.eof(); lines.next()) {
        it.append();
        for (const char* c : {"Codigo", "CodigoFornecedor", "Descricao", "Unidade", "ICMS", "PrecoVenda", "VlDesconto",
                              "VlAcrescimo", "Qtde", "Total", "SitTrib", "Desconto", "Acrescimo", "Comissao", "VlComissao",
                              "Vendedor", "Numero", "EmpresaBaixa"}) {
            const QString column = QString::fromLatin1(c);
            if (lines.hasField(column))
                it.fieldByName(column).setAsString(lines.fieldByName(column).asString());
        }
        it.fieldByName(u"Tipo"_s).setAsString(tipo);
        it.fieldByName(u"Checado"_s).setAsString(QString());
        it.fieldByName(u"TipoProduto"_s).setAsString(lines.fieldByName(u"TipoProdutoEstoque"_s).asString().left(1));
        if (!lines.fieldByName(u"InicioServico"_s).isNull())
            it.fieldByName(u"FimServico"_s).setAsDateTime(lines.fieldByName(u"InicioServico"_s).asDateTime());
        it.fieldByName(u"Tanque"_s).setAsString(lines.fieldByName(u"Lote"_s).asString());
        it.post();
    }
    PnProduto->setText(u"Em Atendimento"_s);
    SomaTotal();
    FecharArquivos(QString());
    DEntrada->setFocus();
}

} // namespace videorental::internal

namespace videorental::internal {

// F4: the current line deleted as every counter deletes it, by the rental's rules.
void TCnBalcao::ExcluirClick()
{
    RentalCounterFaces faces(*this);
    pos::deleteCurrentLine({faces, faces, faces, faces}, faces.lineDeletionRules());
}

} // namespace videorental::internal
