// The keys of the prospect register's grids, before the pages and the
// panels take theirs: Insert includes a new row, F3 picks the company of a
// prospect or the salesperson of a visit, Enter goes on from column to
// column and from the last into the data page.
#include "parties/clientepotencial.h"
#include "parties/entrylist.h"
#include "platform/db/query.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

bool TClientePotencial::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // What Excluir deletes: a visit when their grid was focused last.
        if (watched == DbgAgenda)
            visitsLast_ = true;
        else if (watched == DbgCliente)
            visitsLast_ = false;
    }
    if (pageEvent(watched, event))
        return true;
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Insert runs the verb, as a click does: only for whom may include.
    if (watched == DbgCliente && key->key() == Qt::Key_Insert && Incluir->isVisibleTo(this)) {
        ui::runGuarded([this] { register_->bar()->trigger(u"Incluir"_s); });
        return true;
    }
    if (watched == DbgCliente && key->key() == Qt::Key_F3 && DbgCliente->currentIndex().column() == 2) {
        ui::runGuarded([this] {
            if (!register_->editOrAbort())
                return;
            pickFromTable(hub_, u"EmpresaV"_s, u"tmp"_s, u"Descricao"_s, u"Empresas do Grupo"_s, CliPot, u"Empresa"_s);
            cliPotModel->refreshCurrent();
        });
        return true;
    }
    if (watched == DbgAgenda && key->key() == Qt::Key_F3) {
        ui::runGuarded([this] {
            if (!Agenda.isOpen() || Agenda.isEmpty()) {
                shell::tellUser(u", Para alterar um é necessário Icnluir um Agendamento Primeiro !!!"_s, ui::clRed);
                return;
            }
            Agenda.edit();
            pickFromTable(hub_, u"Vendedor"_s, u"zivararede"_s, u"Nome"_s, u"Relação de Vendedores"_s, Agenda, u"Vendedor"_s);
            if (Agenda.state() == db::DatasetState::Edit)
                Agenda.post();
            agendaModel->refreshCurrent();
        });
        return true;
    }
    if (watched == DbgCliente && ui::isEnterKey(key)) {
        if (!shell::toNextColumn(DbgCliente)) {
            Pagina->setCurrentIndex(0);
            edits.value(u"TipoCli"_s)->setFocus();
        }
        return true;
    }
    if (panelKey(watched, key))
        return true;
    return ui::Screen::eventFilter(watched, event);
}

} // namespace parties::internal
