// The keys and look-ups of the customer register: the drop-down lists its
// edits open, the tables behind their captions, F3 on its grids, Enter from
// field to field and page to page, and Esc on its panels.
#include "parties/gercliente.h"
#include "shell/components/registerscreen.h"
#include "parties/customerfields.h"
#include "parties/entrylist.h"
#include "shell/menu/screenkeys.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/components/windowhelpers.h"
#include "platform/ui/controltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The drop-down list an edit opens when it is entered, and the edit that
// takes the focus after a choice.
const EntryList kCustomerEntryLists[] = {
    // Each active salesperson once.
    {"vendedor", "(select distinct nome from vendedor where tipo='VENDEDOR' and (demissao='' or demissao is null)) ativos",
     "nome", "foneresidencial"},
    {"tipocli", "tipocli", "tipo", "vendedor"},
    {"ciente", "ciente", "descricao", "pai"},
    {"logradouro", "logradouro", "logradouro", "bairro"},
    {"bairro", "bairro", "bairro", "cidade", 8, true},
    {"cidade", "cidade", "cidade", "uf", 8, true},
    {"uf", "estado", "codigo", "estado"},
    {"estado", "estado", "descricao", "referencia"},
    {"ufcob", "estado", "codigo", "cepcob"},
    {"civil", "civil", "descricao", "indicacao"},
    {"indicacao", "indica", "Indicacao", "agencia"},
    {"formapagamento", "formapag", "descricao", "salariobruto"},
    {"dentista", "dentista", "nome", "planosaude"},
    {"planosaude", "convenio", "planosaude", "carteiraplano"},
};

// The lookup table a caption opens, by field: editor table and title.
struct LookupLabel {
    // In small letters, as the keys of edits are; lookupLabelOf compares it exactly.
    const char* field;
    // Null stands for the dentists, who open a screen of their own instead of the table editor.
    const char* table;
    // Read as UTF-8 because of its accents, while the field and table names are read as Latin-1.
    const char* title;
};
// Field and table names may differ, as with ciente and origemindicacao, and two fields may share a
// table, as estado and pais do.
const LookupLabel kLookupLabels[] = {
    {"civil", "civil", "Civil"}, {"tipocli", "tipocli", "Tipo de Cliente"},
    {"ciente", "origemindicacao", "Origem da Indicação"}, {"logradouro", "logradouro", "Logradouro"},
    {"indicacao", "indicacao", "Indicação"}, {"cep", "cep", "Cep"}, {"bairro", "bairro", "Bairro"},
    {"estado", "estado", "Estado"}, {"pais", "estado", "Estado"}, {"cidade", "cidade", "cidade"},
    {"planosaude", "planosaude", "Plano de Saúde"}, {"profissao", "funcao", "Função"},
    {"dentista", nullptr, "Dentista / Médico"}};

// The lookup table a caption opens; null when it opens none.
const LookupLabel* lookupLabelOf(const QString& field)
{
    // The comparison heeds capitals, so callers pass the field in small letters: "CEP" would find
    // nothing where "cep" does.
    for (const LookupLabel& l : kLookupLabels)
        if (field == QLatin1String(l.field))
            return &l;
    return nullptr;
}

} // namespace

// buildPages asks this to decide which labels become clickable. It shares its table with
// lookupLabelClick, so a label marked this way has something to open.
bool TGerCliente::captionOpensTable(const QString& field) { return lookupLabelOf(field) != nullptr; }

// Called when an edit is entered or clicked again. It does nothing for an edit outside the
// register's pages, a read-only one, or when no customer is current to take the choice.
void TGerCliente::entryList(QLineEdit* edit)
{
    const QString field = edits.key(edit);
    if (field.isEmpty() || edit->isReadOnly() || !Cliente.isOpen() || !Cliente.currentRow())
        return;
    // The entry's last name says where the focus goes after a choice: from bairro to cidade, then
    // to uf.
    if (const EntryList* l = entryListOf(kCustomerEntryLists, field))
        openEntryList(hub_, *l, edit, edits.value(QString::fromLatin1(l->next)));
}

void TGerCliente::lookupLabelClick(const QString& field)
{
    const LookupLabel* l = lookupLabelOf(field);
    if (!l)
        return;
    // May be null when no edit goes by this field, hence the test before the focus is set at the
    // end.
    QLineEdit* edit = edits.value(field);
    if (!l->table) {
        // The dentists have their own register.
        if (!hub_.rights().UserHasRight(u"dentistaver"_s)) {
            shell::tellUser(u", Você não tem Direito a Ver a Tabela de Dentista !!!"_s, ui::clRed, u"Erro"_s);
            // quietAbort must not return: the screen opens right below it, and it is what keeps a
            // user without the right out.
            ui::quietAbort();
        }
        shell::Screens::open({hub_, parties::screens::EditarDentista, {}, this});
    } else {
        shell::OpenLookupTableEditor(hub_, QString::fromLatin1(l->table), QString::fromUtf8(l->title), edit);
        // The restaurant page has its own list of customer types, filled from the same table. It
        // is filled again after the table was edited, and showRow then puts the current customer's
        // values back on the screen.
        if (field == u"tipocli"_s && restaurant_) {
            hub_.lists().FillComboDistinct(TipoClienteRuzavir, hub_.ZivaraRede, u"tipocli"_s, u"Tipo"_s, {}, true);
            showRow();
        }
    }
    if (edit)
        edit->setFocus();
}

// Takes the events of the labels, edits, lists and grids that install this screen as their filter.
// The tests run from top to bottom and the first that returns ends the matter, so their order is
// part of the behaviour. True keeps the event from the control; what no test takes goes on to
// ui::Screen.
bool TGerCliente::eventFilter(QObject* watched, QEvent* event)
{
    // Keys and mouse moves over the watched controls count as activity, whatever is done with them
    // afterwards.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::MouseButtonPress) {
        // buildPages sets lookupField on the captions that open a table; other labels fall through
        // to the tests below.
        if (auto* l = qobject_cast<QLabel*>(watched); l && l->property("lookupField").isValid()) {
            ui::runGuarded([&] { lookupLabelClick(l->property("lookupField").toString()); });
            return true;
        }
    }
    // The mark is set when a click enters a prefilled edit and is used once. Only line edits
    // receive it, so the cast holds.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("selectOnRelease").toBool()) {
        watched->setProperty("selectOnRelease", false);
        static_cast<QLineEdit*>(watched)->selectAll();
    }
    // This caption has no lookupField, so its press passes the test above and the release opens
    // the staff register.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == u"LbVENDEDOR"_s) {
        ui::runGuarded([this] { shell::Screens::open(hub_, parties::screens::EditarFuncionario, {}, this, u"Vendedor"_s); });
        return true;
    }
    // True for the controls in boundControls: those of the restaurant page and the memo of
    // additional salespeople. An object that is no widget becomes null, finds no key and gives
    // false.
    const bool shortControl = !boundControls.key(qobject_cast<QWidget*>(watched)).isEmpty();
    if (shortControl && event->type() == QEvent::FocusIn)
        actOnContacts(false);
    // The memo keeps its lines until it is left.
    if (shortControl && event->type() == QEvent::FocusOut && qobject_cast<QPlainTextEdit*>(watched))
        storeShort(static_cast<QWidget*>(watched));
    if (shell::clickReopensList(watched, event))
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && edits.values().contains(e))
            ui::runGuarded([&] { entryList(e); });
    // The control that takes the focus decides whether the toolbar acts on the contacts or on the
    // customer.
    if (event->type() == QEvent::FocusIn) {
        if (watched == DbgContato)
            actOnContacts(true);
        else if (watched == DbgCliente || edits.values().contains(qobject_cast<QLineEdit*>(watched)))
            actOnContacts(false);
        // Not when the focus comes back from the list or the window.
        if (auto* e = qobject_cast<QLineEdit*>(watched);
            e && edits.values().contains(e) && entersField(static_cast<QFocusEvent*>(event)->reason())) {
            // A new customer's prefill clicked into is selected, as Tab
            // selects it: once the click has placed the cursor.
            const auto prefill = prefills_.constFind(edits.key(e));
            // All the conditions must hold: entered by mouse, a customer being inserted, a prefill
            // that is not empty and a text still equal to it. A prefilled "SP" left as it was is
            // selected; changed to "RJ" it is not.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && Cliente.state() == db::DatasetState::Insert
                && prefill != prefills_.cend() && !prefill->isEmpty() && e->text() == *prefill)
                e->setProperty("selectOnRelease", true);
            ui::runGuarded([&] { entryList(e); });
        }
    }
    // Everything below deals with keys, which makes the cast to QKeyEvent valid.
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Ctrl+Delete is swallowed here, so no watched control gets to act on it.
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier)
        return true;
    if (key->key() == Qt::Key_F1) {
        ui::runGuarded([this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); });
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && !edits.key(e).isEmpty()) {
        const QString field = edits.key(e);
        // The point is typed as the decimal comma, so 12.5 becomes 12,5 in money fields.
        if (key->text() == u"."_s && CustomerFieldRules::isMoney(field)) {
            e->insert(u","_s);
            return true;
        }
        // Del empties the usual payment form and the referrer at once.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier
            && (field == u"formapagamento"_s || field == u"indicacao"_s)) {
            ui::runGuarded([&] { setFieldText(field, QString()); });
            return true;
        }
    }
    if (key->key() == Qt::Key_Insert && Incluir->isVisibleTo(this)) {
        ui::runGuarded([this] { register_->insert(); });
        return true;
    }
    // Esc clicks the panel's own exit button, so its handler both hides the panel and restores the
    // focus. The print panel calls its method instead.
    if (key->key() == Qt::Key_Escape && PnPesquisar->isVisible()) {
        findChild<QPushButton*>(u"BtPesquisarSaida"_s)->click();
        return true;
    }
    // Enter moves through the search fields and starts the search from the last one. The key is
    // swallowed in both cases, so the general Enter rules below do not see it.
    if (enter && searchEdits.key(qobject_cast<QLineEdit*>(watched)).size()) {
        if (watched == searchEdits.value(u"BcCnpj"_s))
            ui::runGuarded([this] { PesquisarClick(); });
        else
            focusNextChild();
        return true;
    }
    if (key->key() == Qt::Key_Escape && PnImprimir->isVisible()) {
        SaidaImprimirClick();
        return true;
    }
    if (key->key() == Qt::Key_Escape && PnMalaDireta->isVisible()) {
        findChild<QPushButton*>(u"SaidaMalaDireta"_s)->click();
        return true;
    }
    if (enter && (watched == CbTipoListagem || watched == QtdeEtiqueta)) {
        ui::runGuarded([&] {
            if (watched == CbTipoListagem)
                SigaImprimirClick();
            else
                SigaMalaDiretaClick();
        });
        return true;
    }
    if (key->key() == Qt::Key_Escape && PnListaEmail->isVisible()) {
        findChild<QPushButton*>(u"SaidaLista"_s)->click();
        return true;
    }
    if (watched == NomeLista && enter) {
        ui::runGuarded([this] { SigaListaClick(); });
        return true;
    }
    if (key->key() == Qt::Key_F3 && (watched == DbgCliente || watched == DbgContato)) {
        // The branch of business and the contact's sector are chosen from
        // their tables.
        ui::runGuarded([&] {
            const bool contact = watched == DbgContato;
            const QModelIndex current = contact ? DbgContato->currentIndex() : DbgCliente->currentIndex();
            // Without a current cell the field name stays empty, no branch matches, and F3 is
            // still swallowed.
            const QString field = current.isValid() ? (contact ? contatModel : model)->fieldName(current.column()) : QString();
            if (!contact && field == u"ATIVIDADE"_s) {
                // When the customer cannot be edited, this leaves the inner function only; the key
                // counts as handled.
                if (!beginEdit())
                    return;
                pickFromTable(hub_, u"atividad"_s, u"zivararede"_s, u"Atividade"_s, u"Tabela de Atividade"_s, Cliente, u"ATIVIDADE"_s);
                model->refreshCurrent();
            } else if (!contact && field == u"EMPRESA"_s) {
                if (!beginEdit())
                    return;
                pickFromTable(hub_, u"EmpresaV"_s, u"tmp"_s, u"Descricao"_s, u"Empresas do Grupo"_s, Cliente, u"EMPRESA"_s);
                model->refreshCurrent();
            } else if (contact && field == u"setor"_s && !Contat.isEmpty()) {
                // The picked value is written into the current contact, so the dataset is put into
                // edit first unless it already is; an empty contact list is ruled out above.
                if (!editing(Contat))
                    Contat.edit();
                pickFromTable(hub_, u"setor"_s, u"zivararede"_s, u"Descricao"_s, u"Setores"_s, Contat, u"setor"_s);
                contatModel->refreshCurrent();
            }
        });
        return true;
    }
    if (enter && watched == CbVendedorExtra) {
        // The name goes on its own line under the others.
        ui::runGuarded([this] {
            // With "BIA" already stored on its line, choosing ANA gives "BIA\r\nANA\r\n". A blank
            // name, or a customer that cannot be edited, adds nothing.
            const QString name = CbVendedorExtra->currentText();
            if (shell::TrimText(name).isEmpty() || !beginEdit())
                return;
            const db::Field extra = Cliente.fieldByName(u"VENDEDORADICIONAL"_s);
            extra.setAsString(extra.asString() + name + u"\r\n"_s);
            showRow();
        });
        return true;
    }
    // Memos are left out so that Enter starts a new line in them.
    if (enter && shortControl && !qobject_cast<QPlainTextEdit*>(watched)) {
        // Enter stores the field and goes on; the last one saves the
        // customer and returns to the list.
        storeShortOnce(static_cast<QWidget*>(watched));
        if (watched == ClienteDesdeRuzavir) {
            ui::runGuarded([this] { saveToList(); });
        } else {
            focusNextChild();
        }
        return true;
    }
    if (watched == DbgCliente && enter) {
        // toNextColumn gives false when there is no column left to go to; Enter then leaves the
        // list for the first field of the first page, which depends on whether the restaurant page
        // is in use.
        if (!shell::toNextColumn(DbgCliente)) {
            Paginas->setCurrentWidget(firstPage());
            if (restaurant_)
                TipoClienteRuzavir->setFocus();
            else
                edits.value(u"tipocli"_s)->setFocus();
        }
        return true;
    }
    if (watched == DbgContato && enter) {
        // After the last column Enter saves, and only a successful save puts the cursor back in
        // the first column of the current contact.
        if (!shell::toNextColumn(DbgContato)) {
            ui::runGuarded([this] {
                if (register_->save())
                    DbgContato->setCurrentIndex(contatModel->index(qMax(0, Contat.recNo() - 1), 0));
            });
        }
        return true;
    }
    if (enter) {
        if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            // The last field of a page leads to the next page; the last of
            // all saves the customer.
            const QString name = e->objectName();
            // Pages are found by object name, fields by their key in edits, which is in small
            // letters: "CEP" is looked up as "cep".
            auto toPage = [this](const char* page, const char* field) {
                Paginas->setCurrentWidget(findChild<QWidget*>(QString::fromLatin1(page)));
                edits.value(QString::fromLatin1(field).toLower())->setFocus();
            };
            // For an edit outside the filter panel the look-up gives null, which never equals e.
            // Enter in the last date goes back to the first field and does not apply the filter.
            if (filterEdits.value(name) == e) {
                if (name == u"FtDesdeFim"_s)
                    filterEdits.value(u"FtFantasia"_s)->setFocus();
                else
                    focusNextChild();
                return true;
            }
            // The key is swallowed here, so the edit does not get to announce the end of editing
            // itself. Without this signal the text would not be stored before the focus moves on.
            emit e->editingFinished();
            // These names end their pages in the field tables and are spelled as there, "pai" in
            // small letters. Moving a page's last field means changing this chain too.
            if (name == u"pai"_s)
                toPage("Endereco", "CEP");
            else if (name == u"FONECOBRANCA"_s)
                toPage("Condicoes", "MULTA");
            else if (name == u"FORMAPAGAMENTO"_s)
                toPage("PgAnalise", "SALARIOBRUTO");
            else if (name == u"CEPCOMERCIAL"_s) {
                // The tabs go back to Complemento first, so that the next customer starts on it,
                // and saveToList then takes the focus to the list.
                Paginas->setCurrentWidget(findChild<QWidget*>(u"Complemento"_s));
                ui::runGuarded([this] { saveToList(); });
            } else
                focusNextChild();
            return true;
        }
    }
    // The filter panel comes last among the panels; if another one is open as well, Esc closes
    // that one first.
    if (key->key() == Qt::Key_Escape && PnFiltro->isVisible()) {
        findChild<QPushButton*>(u"BtFiltroSaida"_s)->click();
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

// Without an edit under way, or when the save fails, the focus stays where it is. The row is
// worked out after the save, from the record then current, and goes to column 1.
void TGerCliente::saveToList()
{
    if (editing(Cliente) && register_->save()) {
        DbgCliente->setCurrentIndex(model->index(qMax(0, Cliente.recNo() - 1), 1));
        DbgCliente->setFocus();
    }
}

} // namespace parties::internal
