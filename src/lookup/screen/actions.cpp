// The actions of single tables on the lookup-table screen: blocking the
// logged-in users, cloning a kit composition, capturing a queued price
// change, the activities of a record, the mail time stamps.
#include "lookup/screen/tabelasadmin.h"
#include "shell/components/registerscreen.h"
#include "shell/components/registerframe.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/routines/office.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include <QTableView>
#include "shell/cfg.h"

namespace lookup::internal {

namespace {

// A field the current table lacks gives an empty text, so callers need not test for it first.
QString text(db::Query& q, const char* field)
{
    const QString name = QString::fromUtf8(field);
    return q.hasField(name) ? q.fieldByName(name).asString() : QString();
}

} // namespace

// Re-reads the table and makes the row with that value current again.
void TTabelasAdmin::relocate(const QString& field, const QString& value)
{
    // The refresh comes first, and the current table is fetched and tested only after it.
    RefreshClick();
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen())
        return;
    // Zero means not found, as record numbers start at 1. Grid rows start at 0, so record 5 is
    // selected as row 4.
    int row = 0;
    for (q->first(); !q->eof(); q->next())
        if (q->fieldByName(field).asString() == value) {
            row = q->recNo();
            break;
        }
    if (row > 0) {
        q->moveTo(row);
        // Without a current cell Qt gives column -1, which is raised to 0.
        selectCell(row - 1, std::max(0, Grid1->currentIndex().column()));
        afterChange();
    }
}

// ------------------------------------------------------------------ logged-in users

void TTabelasAdmin::BloqueioClick() { blockUser(QStringLiteral("S")); }

// A single blank frees the user.
void TTabelasAdmin::DesbloqueioClick() { blockUser(QStringLiteral(" ")); }

void TTabelasAdmin::blockUser(const QString& flag)
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty())
        return;
    // The recno is kept as text before the update, because relocate re-reads the table and needs
    // it to find the same user again.
    const QString recno = text(*q, "RECNO");
    // The flag is written straight to the usuario table and not through the open dataset, so the
    // grid shows it only after relocate.
    hub_.sql().ExecNetworkSql(QStringLiteral("update usuario set bloqueio=") + db::quote(flag) + QStringLiteral(" where recno=")
                              + db::quote(recno));
    relocate(QStringLiteral("RECNO"), recno);
}

// ------------------------------------------------------------------ clone and capture

void TTabelasAdmin::BtClonarClick()
{
    db::Query* q = tabelaAtual_;
    // The destructor returns the focus to the grid on every way out, including the early returns
    // and an exception.
    struct Focus {
        QTableView* grid;
        ~Focus() { grid->setFocus(); }
    } focus{Grid1};
    if (!shell::askYes(QStringLiteral(", Deseja Clonar o Registro ?")))
        return;
    if (!q || !q->isOpen() || q->isEmpty() || nomeTabela_.compare(QLatin1String("kitprima"), Qt::CaseInsensitive) != 0)
        return;
    // An edit in progress is dropped, not saved, so unsaved changes do not go into the clone.
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    // Source and target are the same table, so the refresh that follows is what brings the clone
    // into the grid.
    hub_.lists().CopyRecordsToTable(*q, hub_.ZivaraRede, QStringLiteral("kitprima"), QStringLiteral("codigoproduto"), QString(),
                                    QStringLiteral("descricao"), QString(), QStringLiteral("1"));
    RefreshClick();
}

void TTabelasAdmin::BtCapturaClick()
{
    db::Query* q = tabelaAtual_;
    const QString nick = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    if (!q || !q->isOpen() || q->isEmpty()) {
        ui::ShowMessageBox(nick + QStringLiteral(", não existem dados para Capturar !!!"), QStringLiteral("Atenção"),
                           QStringLiteral("ERRO"), 0, ui::clRed);
        Grid1->setFocus();
        return;
    }
    if (!shell::askYes(QStringLiteral(", Deseja Capturar este Registro ?")))
        return;
    // Unsaved changes are discarded before the row is copied into the stock table.
    if (q->state() != db::DatasetState::Browse)
        q->cancel();
    // Both values are taken now because the copy, the log entry and the delete all depend on them,
    // and the refresh at the end re-reads the table.
    const QString empresa = text(*q, "empresa");
    const QString codigo = text(*q, "codigo");
    // A shop of one company leaves the column empty or null alike.
    const QString condition = QStringLiteral("coalesce(empresa,'')=") + db::quote(empresa) + QStringLiteral(" and Codigo=") + db::quote(codigo);
    // The order matters: the row is copied to estoque first and leaves precos last, so a copy that
    // throws keeps the queued change.
    hub_.lists().CopyRowToConnection(*q, hub_.ZivaraRede, QStringLiteral("estoque"), condition);
    hub_.auditLog().WriteAuditLog(QStringLiteral("Capturar Preço"),
                                  QStringLiteral("Empresa=") + empresa + QStringLiteral("\r\n") + QStringLiteral("Codigo=") + codigo);
    // The condition is the company and code, not the recno, so every queued change of that product
    // goes, not just the current row.
    hub_.sql().ExecNetworkSql(QStringLiteral("delete from precos where ") + condition);
    RefreshClick();
    ui::ShowMessageBox(nick + QStringLiteral(", Produto Capturado para Cadastro de Estoque !!!"), QStringLiteral("Atenção"),
                       QStringLiteral("ERRO"), 0, ui::clRed);
    Grid1->setFocus();
}

// ------------------------------------------------------------------ activities, mail, programme

void TTabelasAdmin::BtDuredivClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty())
        return;
    const QString table = nomeTabela_.toLower();
    const QString recno = text(*q, "recno");
    // The object key ends in the recno in brackets: ata record 12 gives "Ata=12[12]". A
    // sindicatodocumento row puts its own number in front, so number 45 in record 12 gives
    // "Sdc=45[12]". Tables not listed below open nothing.
    const QString tail = QLatin1Char('[') + recno + QLatin1Char(']');
    QString object, name;
    if (table == QLatin1String("sindicatolicitacao"))
        object = QStringLiteral("Lic=") + recno + tail, name = text(*q, "empresa");
    else if (table == QLatin1String("sindicatodocumento"))
        object = QStringLiteral("Sdc=") + text(*q, "numero") + tail, name = text(*q, "empresa");
    else if (table == QLatin1String("sindicatohomologacao"))
        object = QStringLiteral("Shm=") + recno + tail, name = text(*q, "trabalhador");
    else if (table == QLatin1String("ata"))
        object = QStringLiteral("Ata=") + recno + tail, name = text(*q, "numero") + QStringLiteral("  ") + text(*q, "data");
    else if (table == QLatin1String("sindicatodsst"))
        object = QStringLiteral("Dss=") + recno + tail, name = text(*q, "data");
    else
        return;
    hub_.office().OpenActivityForObject(object, name);
}

void TTabelasAdmin::Grid1DblClick()
{
    db::Query* q = tabelaAtual_;
    if (!q || !q->isOpen() || q->isEmpty())
        return;
    const QString field = model_->fieldName(Grid1->currentIndex().column()).toLower();
    if (field != QLatin1String("datahoraenvio") && field != QLatin1String("datahoraconfirmacao"))
        return;
    // A row already being edited or inserted must not be put into edit again; it takes the time
    // stamp along with its other changes.
    if (q->state() == db::DatasetState::Browse)
        q->edit();
    // The stamp is set through the module as a field value and is not posted here, so the row
    // stays in edit until it is saved or cancelled.
    tabela_->setFieldValue(*q, field, shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay));
    model_->refreshCurrent();
}

void TTabelasAdmin::DbgQueryEnter()
{
    // A pending sindicatodsst row is saved first, since sindicatoDstPrgInicio links new rows to it
    // by its recno. For other tables, or with nothing pending, nothing happens.
    db::Query* q = tabelaAtual_;
    if (q && q->isOpen() && q->state() != db::DatasetState::Browse
        && nomeTabela_.compare(QLatin1String("sindicatodsst"), Qt::CaseInsensitive) == 0)
        register_->save();
}

} // namespace lookup::internal
