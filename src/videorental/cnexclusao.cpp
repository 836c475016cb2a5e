// Undoing stored operations from the rental counter, each by the counters'
// shared routines: deleting a sale or a rental with its ledger and cash-book
// rows ("2 - Excluir Operação"), the reversal of a rental, whose lines come
// back into the sale in progress ("3 - Estornar Produtos"), each in one
// transaction; and F4, the current line deleted.
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "pos/api/deletionpanel.h"
#include "platform/db/sqltext.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnfaces.h"
#include <QFrame>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace videorental::internal {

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
    pos::proposeDeletion(pos::deletionFields(*PnExcluirVenda),
                         data::kind::ServiceOrder + u"-00000/"_s + pos::tillNumberSuffix(hub_, NumCaixa->text()));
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
    PnProduto->setText(u"Em Atendimento"_s);
    // Rentals come back with their category and due moment.
    pos::takeBackReversedLines(faces, faces, lines, reversal,
                               {.kind = windowTitle().trimmed().left(1),
                                .printMark = {},
                                .namesInHeader = false,
                                .returnedTitlesStayOut = faces.operationReversalRules().returnedTitlesKeepStock,
                                .more = [](db::Query& line, std::vector<std::pair<QString, QString>>& values) {
                                    values.emplace_back(u"Checado"_s, u"''"_s);
                                    if (!line.fieldByName(u"InicioServico"_s).isNull())
                                        values.emplace_back(u"FimServico"_s,
                                                            db::sqlDateTime(line.fieldByName(u"InicioServico"_s).asDateTime()));
                                    values.emplace_back(u"Tanque"_s, db::quote(line.fieldByName(u"Lote"_s).asString()));
                                }});
    FecharArquivos(QString());
    DEntrada->setFocus();
}

// F4: the current line deleted as every counter deletes it, by the rental's rules.
void TCnBalcao::ExcluirClick()
{
    RentalCounterFaces faces(*this);
    pos::deleteCurrentLine({faces, faces, faces, faces}, faces.lineDeletionRules());
}

} // namespace videorental::internal
