// The keys of the supplier, staff, reseller and log register, the
// drop-down lists its fields open and the tables behind their captions.
#include "parties/cadastrocliente.h"
#include "shell/components/registerscreen.h"
#include "parties/cadastroparts.h"
#include "parties/entrylist.h"
#include "shell/components/registergrid.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include "shell/menu/screenkeys.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The drop-down list an edit of a register opens when it is entered, by the
// register's table (the supplier's state has no next field: its choice
// saves the row).
struct RegisterEntryList {
    const char* table;
    EntryList list;
};
// (The list lowers the case of what it is given: fixed words are raised
// again in the statement.)
const RegisterEntryList kRegisterEntryLists[] = {
    {"fornec", {"tipocli",
     "(select upper('atrasa') as valor union all select upper('bom') union all select upper('otimo') union all select upper('regular')"
     " union all select upper('ruim')) qualificacoes",
     "valor", "clientedesde", 7}},
    {"fornec", {"uf", "estado", "codigo", "estado", 7}},
    {"fornec", {"estado", "estado", "descricao", nullptr, 7}},
    {"vendedor", {"tipo", "(select distinct descricao from funcao) funcoes", "descricao", "setor", 7}},
    {"vendedor", {"setor", "(select distinct descricao from setor) setores", "descricao", "identidade", 7}},
    {"vendedor", {"estado", "estado", "descricao", "zona", 7}},
    {"vendedor", {"situacaosaude",
     "(select upper('normal') as valor union all select upper('auditivo') union all select upper('fisico') union all select upper('mental')"
     " union all select upper('multiplo') union all select upper('visual')) situacoes",
     "valor", nullptr, 7}},
    {"revenda", {"atividade", "atividad", "atividade", "inscricaoestadual", 7}},
    {"revenda", {"estado", "estado", "descricao", "exibiragendavisita", 7}},
    {"revenda", {"bairro", "bairro", "bairro", "cidade", 7, true}},
    {"revenda", {"setor", "(select distinct descricao from setor) setores", "descricao", "exibiragendavisita", 7}},
};

// The captions that open the table behind their field's list.
struct LookupCaption {
    const char* table;
    const char* field;
    const char* hint;
};
const LookupCaption kLookupCaptions[] = {
    {"vendedor", "tipo", "Click aqui para Editar a Tabela de Profissão"},
    {"vendedor", "setor", "Click aqui para Editar a Tabela de Setor"},
    {"revenda", "setor", "Click aqui para Editar a Tabela de Setor"},
};

template <class T, size_t N>
const T* findEntry(const T (&entries)[N], const QString& table, const QString& field)
{
    for (const T& e : entries)
        if (table == QLatin1String(e.table) && field == QLatin1String(e.field))
            return &e;
    return nullptr;
}

} // namespace

QString lookupCaptionHint(const QString& table, const QString& field)
{
    const LookupCaption* c = findEntry(kLookupCaptions, table, field);
    return c ? QString::fromUtf8(c->hint) : QString();
}

void TCadastroCliente::entryList(QLineEdit* edit)
{
    Register& r = cur();
    const QString field = r.edits->key(edit);
    const EntryList* l = nullptr;
    for (const RegisterEntryList& e : kRegisterEntryLists)
        if (r.table == QLatin1String(e.table) && field == QLatin1String(e.list.field))
            l = &e.list;
    if (!l || edit->isReadOnly() || !r.data->isOpen() || !r.data->currentRow())
        return;
    openEntryList(hub_, *l, edit, l->next ? r.edits->value(QString::fromLatin1(l->next)) : nullptr);
}

void TCadastroCliente::lookupCaptionClick(const QString& field)
{
    Register& r = cur();
    QLineEdit* edit = r.edits->value(field);
    const int row = r.data->recNo();
    if (field == u"tipo"_s)
        shell::OpenLookupTableEditor(hub_, u"funcao"_s, u"Função"_s, edit);
    else
        shell::Screens::open(hub_, lookup::screens::EditarSetor, {u"M"_s}, this, u"Setor / Departamento"_s);
    // The table may have renamed what the rows hold: the list is read
    // again and the same row shown.
    if (r.data->isOpen() && !editing(*r.data)) {
        load(r.data->sql);
        if (row > 0 && row <= r.data->recordCount())
            r.data->moveTo(row);
        showRow();
    }
    if (edit && edit->isVisible())
        edit->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------ keys and closing

bool TCadastroCliente::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::KeyPress)
        shell::ShowKeyboardLocks(StatusBar);
    if (event->type() == QEvent::MouseButtonPress && mode_ != Mode::None) {
        if (auto* l = qobject_cast<QLabel*>(watched); l && l->property("lookupField").isValid()) {
            ui::runGuarded([&] { lookupCaptionClick(l->property("lookupField").toString()); });
            return true;
        }
    }
    if (mode_ != Mode::None && shell::clickReopensList(watched, event))
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && cur().edits->key(e).size())
            ui::runGuarded([&] { entryList(e); });
    if (event->type() == QEvent::FocusIn && mode_ != Mode::None) {
        // Not when the focus comes back from the list or the window.
        if (auto* e = qobject_cast<QLineEdit*>(watched);
            e && cur().edits->key(e).size() && entersField(static_cast<QFocusEvent*>(event)->reason()))
            ui::runGuarded([&] { entryList(e); });
    }
    if (event->type() != QEvent::KeyPress || mode_ == Mode::None)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool esc = key->key() == Qt::Key_Escape;
    Register& r = cur();
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier)
        return true;
    if ((watched == static_cast<QObject*>(CbTipoListagem) || watched == NomeLista) && (enter || esc)) {
        ui::runGuarded([&] {
            if (!enter)
                hidePanels();
            else if (watched == NomeLista)
                SigaListaClick();
            else
                SigaImprimirClick();
        });
        return true;
    }
    if ((watched == EdPesquisar || watched == EdObs) && (enter || esc)) {
        ui::runGuarded([&] {
            if (enter && watched == EdPesquisar)
                LocalizarClick();
            else if (enter)
                GravarObsClick();
            else
                hidePanels();
        });
        return true;
    }
    for (auto* boxes : {&filterEdits, &staffFilterEdits, &logFilterEdits}) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || boxes->key(box).isEmpty())
            continue;
        if (esc) {
            hidePanels();
            return true;
        }
        if (enter) {
            if (box == filterEdits.value(u"FimFiltro"_s) || box == staffFilterEdits.value(u"AdmissaoFim"_s)
                || box == logFilterEdits.value(u"LogFiltroFim"_s))
                ui::runGuarded([this] { FiltrarClick(); });
            else
                focusNextChild();
            return true;
        }
    }
    if (watched == DbgAtividade || watched == DbgRotina) {
        if (key->key() != Qt::Key_Insert)
            return ui::Screen::eventFilter(watched, event);
        ui::runGuarded([&] { IncluirAtividadeClick(watched == DbgRotina); });
        return true;
    }
    if (key->key() == Qt::Key_Insert) {
        if (Incluir->isVisibleTo(this))
            ui::runGuarded([this] { register_->insert(); });
        return true;
    }
    if (watched != r.grid) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (enter && e && r.edits->key(e).size()) {
            // Enter takes the field; a refused one keeps the focus.
            emit e->editingFinished();
            if (cur().data->isOpen() && cur().data->currentRow() && e->text() == cur().data->textOf(e->objectName()))
                focusNextChild();
            return true;
        }
        return ui::Screen::eventFilter(watched, event);
    }
    db::Query& q = *r.data;
    if (q.isOpen() && q.isEmpty() && !key->text().isEmpty() && key->text().at(0).isPrint()) {
        // An empty list starts its first row from the grid: the typed key
        // opens the name's cell.
        ui::runGuarded([&] {
            q.append();
            r.marked.assign(1, false);
            r.model->reload();
            showRow();
            r.grid->setCurrentIndex(r.model->index(0, r.model->columnOf(r.nameField)));
        });
        return false;
    }
    const QModelIndex current = r.grid->currentIndex();
    const QString field = current.isValid() ? r.model->fieldName(current.column()) : QString();
    if (key->key() == Qt::Key_F3 && (field.compare(u"Empresa"_s, Qt::CaseInsensitive) == 0 || field == u"CLIENTE"_s)) {
        ui::runGuarded([&] {
            if (!beginEdit(true))
                return;
            if (field == u"CLIENTE"_s)
                shell::OpenF3Lookup(hub_, u"Cliente"_s, u"zivararede"_s, u"Fantasia"_s, u"Nome"_s, {}, u"Relação de Clientes"_s, 250, 250, 0,
                                    500, shell::FieldTarget{&q, field}, u"Fantasia"_s, {}, nullptr, {}, true);
            else
                pickFromTable(hub_, u"EmpresaV"_s, u"tmp"_s, u"Descricao"_s, u"Empresas do Grupo"_s, q, field);
            r.model->refreshCurrent();
        });
        return true;
    }
    if (enter || (key->key() == Qt::Key_Tab && current.isValid() && current.column() + 1 >= r.model->columnCount())) {
        if (!shell::toNextColumn(r.grid)) {
            r.pages->setCurrentIndex(0);
            r.pages->currentWidget()->findChild<QLineEdit*>()->setFocus();
        }
        return true;
    }
    if (esc && !editing(q)) {
        close();
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace parties::internal
