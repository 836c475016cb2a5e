// The commercial contacts of the customer register: their grid on a page of
// its own, kept under the current customer; the toolbar acts on them while
// the grid has the focus.
#include "parties/gercliente.h"
#include "shell/components/registerframe.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

// Needs Paginas to exist, so buildPages calls it once the tab widget is there. The grid shows
// Contat through contatModel, and its cell edits go straight into that dataset.
void TGerCliente::buildContactsPage()
{
    auto* contacts = new QWidget(Paginas);
    contacts->setObjectName(u"PgContato"_s);
    DbgContato = new QTableView(contacts);
    DbgContato->setObjectName(u"DbgContato"_s);
    contatModel = new ui::QueryGridModel(this);
    contatModel->bind(Contat, {{.field = u"setor"_s, .title = u"Setor [F3]"_s, .editable = true},
                               {.field = u"msg"_s, .title = u"Devezi Conexão"_s, .editable = true},
                               {.field = u"CONTATO"_s, .title = u"Nome do Contato"_s, .editable = true},
                               {.field = u"CARGO"_s, .title = u"Cargo"_s, .editable = true},
                               {.field = u"ANIVERSARIO"_s, .title = u"Aniversário"_s, .editable = true},
                               {.field = u"TELEFONE"_s, .title = u"Telefones"_s, .editable = true},
                               {.field = u"EMAIL"_s, .title = u"Email"_s, .editable = true},
                               {.field = u"ENDERECO"_s, .title = u"Endereço"_s, .editable = true},
                               {.field = u"BAIRRO"_s, .title = u"Bairro"_s, .editable = true},
                               {.field = u"CEP"_s, .title = u"Cep"_s, .editable = true}});
    // The text is written into the dataset's current record, so the edited row is made current
    // first. Rows count from 0 and records from 1: row 2 is record 3. The dataset is not moved
    // while an edit is under way.
    contatModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (row != Contat.recNo() - 1 && !editing(Contat))
            Contat.moveTo(row + 1);
        if (!editing(Contat))
            Contat.edit();
        // These four columns are stored in capitals and trimmed; the others, EMAIL among them, are
        // stored as typed.
        const bool upper = QStringList{u"msg"_s, u"CONTATO"_s, u"ENDERECO"_s, u"BAIRRO"_s}.contains(field);
        Contat.fieldByName(field).setAsString(upper ? shell::TrimText(shell::UpperCaseNoQuotes(text)) : text);
        contatModel->refreshCurrent();
        return true;
    });
    DbgContato->setModel(contatModel);
    // Through eventFilter the focus turns the toolbar to the contacts, F3 picks a sector and Enter
    // walks the columns.
    DbgContato->installEventFilter(this);
    ListaEmailContato = ui::button(contacts, u"ListaEmailContato"_s, u"Lista Email"_s);
    connect(ListaEmailContato, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ListaEmailClick(true); }); });
    using namespace ui::layout;
    Column{DbgContato, Row{Stretch{}, ListaEmailContato}}.attachTo(contacts);
    Paginas->addTab(contacts, u"Contatos Comerciais"_s);
}

// Contacts hang on the customer's FANTASIA, so this has to run again when the current customer
// changes. With no open register or no current row the query runs with an empty name.
void TGerCliente::loadContacts()
{
    const QString name = Cliente.isOpen() && Cliente.currentRow() ? Cliente.textOf(u"FANTASIA"_s) : QString();
    hub_.sql().OpenQueryRetrying(Contat, hub_.ZivaraRede,
                                 u"select * from contat where Fantasia="_s + db::quote(name) + u" order by contato"_s, false);
    contatModel->reload();
    // The employees belong to the same customer. They are refreshed here only while their page is
    // in front; otherwise the tab change handler set in buildPages loads them when the page is
    // opened.
    if (Paginas->currentWidget() == PgFuncionario)
        loadEmployees();
}

} // namespace parties::internal
