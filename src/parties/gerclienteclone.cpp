// The clone of a customer: a copy of the row under a name waiting for its
// own, one at a time.
#include "parties/gercliente.h"
#include "shell/components/registerscreen.h"
#include "shell/components/registerframe.h"
#include "shell/components/windowhelpers.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

void TGerCliente::ClonarClick()
{
    if (!savePending())
        return;
    DbgCliente->setFocus();
    if (Cliente.isEmpty())
        return;
    if (auto r = rules_.checkNoPendingClone()) {
        ui::ShowMessageBox(r->text, r->title, r->kind, 0, r->colour);
        if (!Cliente.locate(u"FANTASIA"_s, {kCloneName})) {
            // Not in the list shown: the list becomes the clone.
            hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente where fantasia="_s + db::quote(kCloneName), false);
            model->reload();
        }
        loadContacts();
        showRow();
        return;
    }
    if (!shell::askYes(u", Deseja Clonar este Cliente ?"_s))
        return;
    // Every column but the row number, the name waiting for its own and the
    // working date as the customer's start.
    QStringList columns, values;
    for (const QString& name : Cliente.fieldNames()) {
        const QString key = name.toLower();
        if (key == u"recno"_s)
            continue;
        columns << u"`"_s + name + u"`"_s;
        if (key == u"fantasia"_s)
            values << db::quote(kCloneName);
        else if (key == u"clientedesde"_s)
            values << shell::FormatSqlDate(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
        else
            values << u"`"_s + name + u"`"_s;
    }
    const QString recno = Cliente.textOf(u"RECNO"_s);
    if (!hub_.sql().ExecNetworkSql(u"insert into cliente ("_s + columns.join(u","_s) + u") select "_s + values.join(u","_s)
                                   + u" from cliente where recno="_s + db::quote(recno)))
        return;
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente where fantasia="_s + db::quote(kCloneName), false);
    model->reload();
    loadContacts();
    shell::ColorGridTitles(DbgCliente, ui::clMaroon, ui::clWhite, 1);
    showRow();
    shell::tellUser(u", Clone Gerado com Sucesso !!!"_s, ui::clYellow);
    DbgCliente->setFocus();
}

} // namespace parties::internal
