// Undoing stored operations from the rental counter: deleting a sale or a
// rental with its ledger and cash-book rows ("2 - Excluir Operação", by the
// counters' shared routine), and
// the reversal of a rental, whose lines come back into the sale in progress
// ("3 - Estornar Produtos"). Each writes in one transaction. And F4, the
// current line deleted by the counters' shared routine.
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include <QJsonObject>
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/api/operationdeletion.h"
#include "pos/pos_api.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "videorental/cnbalcao.h"
#include "videorental/cnfaces.h"
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// A rental's number prefix ("OS-").
QString rentalPrefix() { return data::documentKind(data::MovementKind::OS).prefix.toString(); }

// The number panels' suffix: the till, else the year's last two digits.
QString numberSuffix(const QLabel* till)
{
    const QString t = till->text().trimmed();
    return t.isEmpty() ? QDate::currentDate().toString(u"yy"_s) : t;
}

} // namespace

void TCnBalcao::buildOperationDeletion()
{
    using namespace ui::layout;
    PnExcluirVenda = popUp(u"PnExcluirVenda"_s, u"Excluir Operação"_s);
    auto* fields = new QWidget(PnExcluirVenda);
    NumVenda = ui::edit(fields, u"NumVenda"_s, 140);
    MemoExcluir = ui::edit(fields, u"MemoExcluir"_s, 360);
    QPushButton* SigaExcluirVenda = ui::button(fields, u"SigaExcluirVenda"_s, u"Enter"_s, Qt::NoFocus);
    QPushButton* ExcluirSaida = ui::button(fields, u"ExcluirSaida"_s, u"Esc"_s, Qt::NoFocus);
    Grid{ui::label(fields, u"LbNumVenda"_s, u"Número "_s), NumVenda, br, ui::label(fields, u"LbMemoExcluir"_s, u"Motivo da Exclusão"_s),
         MemoExcluir, br, SigaExcluirVenda, ExcluirSaida}
        .attachTo(fields);
    PnExcluirVenda->layout()->addWidget(fields);
    for (QLineEdit* e : {NumVenda, MemoExcluir})
        e->installEventFilter(this);
    connect(SigaExcluirVenda, &QPushButton::clicked, this, ui::guarded([this] { SigaExcluirVendaClick(); }));
    connect(ExcluirSaida, &QPushButton::clicked, this, ui::guarded([this] {
                FecharArquivos(QString());
                DEntrada->setFocus();
            }));
}

void TCnBalcao::BtExcluirVendaClick()
{
    PnUtil->hide();
    NumVenda->setText(rentalPrefix() + u"00000/"_s + numberSuffix(NumCaixa));
    MemoExcluir->clear();
    showPopUp(PnExcluirVenda, NumVenda);
}

bool TCnBalcao::ExcluirVendaKey(QObject* field, int key)
{
    if (key == Qt::Key_Escape) {
        FecharArquivos(QString());
        DEntrada->setFocus();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (field == NumVenda)
        MemoExcluir->setFocus();
    else
        ui::runGuarded([this] { SigaExcluirVendaClick(); });
    return true;
}

bool TCnBalcao::operationToUndo(db::Query& header, const QString& sql, const QString& notFound, const QString& question)
{
    if (!hub_.sql().OpenQueryRetrying(header, hub_.ZivaraRede, sql, false) || header.isEmpty()) {
        ui::ShowMessageBox(notFound, u"Atenção"_s, u"OK"_s);
        DEntrada->setFocus();
        return false;
    }
    if (ui::ShowMessageBox(question + header.field(0).asString() + u", "_s + u"Cliente [ "_s + header.field(1).asString()
                               + u" ]"_s,
                           u"Responda-me"_s, u"?"_s)
        != u"SIM"_s) {
        FecharArquivos(QString());
        DEntrada->setFocus();
        return false;
    }
    return true;
}

// The operation deleted as every counter deletes it, by the rental's rules.
void TCnBalcao::SigaExcluirVendaClick()
{
    RentalCounterFaces faces(*this);
    const pos::OperationDeletionOutcome outcome = pos::deleteOperation(
        faces, {NumVenda->text(), MemoExcluir->text().trimmed(), [this] { PnExcluirVenda->hide(); }},
        faces.operationDeletionRules());
    if (outcome == pos::OperationDeletionOutcome::NoReason) {
        MemoExcluir->setFocus();
        return;
    }
    if (outcome == pos::OperationDeletionOutcome::Deleted)
        MemoExcluir->clear();
    if (outcome != pos::OperationDeletionOutcome::Refused)
        FecharArquivos(QString());
    DEntrada->setFocus();
}

// ------------------------------------------------------------ reversal

void TCnBalcao::EstornoClick()
{
    PnUtil->hide();
    PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s)->setText(u"Estornar Venda"_s);
    NumVendaEstornar->setText(u"00000/"_s + numberSuffix(NumCaixa));
    showPopUp(PnEstornar, NumVendaEstornar);
}

void TCnBalcao::SigaEstornarVendaClick()
{
    hub_.clock().restartIdleTimer();
    PnEstornar->hide();
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString typed = NumVendaEstornar->text().trimmed();
    const QString number = rentalPrefix() + typed;
    db::Query header, lines;
    if (!operationToUndo(header,
                         u"select Numero,Cliente,Vendedor,Empresa from os where Empresa="_s + db::quote(company)
                             + u" and Numero="_s + db::quote(number) + u" limit 1"_s,
                         u"A Venda de Número "_s + number + u" não foi Encontrada "_s
                             + u"no Movimento de Estoque + Locação, Portanto não vai ser possível o Estorno."_s,
                         u"Deseja realmente Estornar a Venda de Número "_s))
        return;
    // Each line with its product's kind: the titles and goods go back into
    // stock now and leave it again when the sale in progress is paid.
    if (!hub_.sql().OpenQueryRetrying(
            lines, hub_.ZivaraRede,
            u"select d.*,(select e.TipoProduto from estoque e where e.Codigo=d.Codigo and e.Empresa="_s
                u"coalesce(nullif(d.EmpresaBaixa,''),"_s
                + db::quote(company) + u") limit 1) as KindOfProduct from osdet d where d.Empresa="_s + db::quote(company)
                + u" and d.Numero="_s + db::quote(number) + u" order by d.Recno"_s,
            false))
        return;
    // The sale undone as a record of its kind: its goods back, its rows,
    // ledger and cash rows gone.
    const data::DocumentKind& kind = data::documentKind(data::MovementKind::OS);
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.numero = number;
    r.empresa = company;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString productKind = lines.fieldByName(u"KindOfProduct"_s).asString();
        if (productKind.isEmpty() || productKind == u"Serviço"_s)
            continue;
        const QString baixa = lines.fieldByName(u"EmpresaBaixa"_s).asString().trimmed();
        r.estoque.append(QJsonObject{{u"codigo"_s, lines.fieldByName(u"Codigo"_s).asString()},
                                     {u"empresa"_s, baixa.isEmpty() ? company : baixa},
                                     {u"qtde"_s, -lines.fieldByName(u"Qtde"_s).asFloat()}});
    }
    const data::RowValues byNumber{{u"Empresa"_s, company}, {u"Numero"_s, number}};
    r.changes.push_back({.table = kind.lines.toString(), .key = byNumber, .remove = true});
    r.changes.push_back({.table = kind.header.toString(), .key = byNumber, .remove = true});
    for (const QString& book : {u"recpag"_s, u"caixa"_s})
        r.changes.push_back(
            {.table = book, .key = {{u"Empresa"_s, company}}, .like = {{u"Documento"_s, db::likeText(number) + u"%"_s}}, .remove = true});
    data::TGenericoDb& dm = data::moduleOf(hub_);
    const bool ok = data::post(dm, kind, r, nullptr, {.audit = u"ESTORNO"_s, .subject = number});
    if (!ok) {
        ui::ShowMessageBox(u"A Venda de Número "_s + number + u" não foi Estornada: "_s + dm.lastWriteError, u"Atenção"_s,
                           u"ERRO"_s);
        DEntrada->setFocus();
        return;
    }
    NomeCliente->setText(header.field(1).asString());
    NomeVendedor->setText(header.field(2).asString());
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
        it.fieldByName(u"TipoProduto"_s).setAsString(lines.fieldByName(u"KindOfProduct"_s).asString().left(1));
        if (!lines.fieldByName(u"InicioServico"_s).isNull())
            it.fieldByName(u"FimServico"_s).setAsDateTime(lines.fieldByName(u"InicioServico"_s).asDateTime());
        it.fieldByName(u"Tanque"_s).setAsString(lines.fieldByName(u"Lote"_s).asString());
        it.post();
    }
    hub_.auditLog().WriteAuditLog(u"ESTORNO"_s, u"Estorno de Venda ["_s + number + u"]"_s);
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
