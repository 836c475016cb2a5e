// The e-mail window's addresses: the suggestions of the customer in focus
// and the address book over the registers.
#include "printing/api/forminternet.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRubberBand>
#include <QTableView>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

// The registers of the address book.
struct Source {
    const char* name;        // the button's objectName
    const char* caption;
    const char* hint;
    const char* table;
    // Joined into the SQL unquoted by searchList, together with table, so both must be plain names
    // that exist in the database. The column is searched, sorted by and shown in the grid.
    const char* nameColumn;
    const char* title;       // of the name column
    const char* searchLabel;
    const char* icon;
};

// The position in this table is the source number that BtTipoClick takes and source_ keeps.
// Customers must stay at position 0: the contact grid is shown and filled for source 0 alone, and
// BtListaClick opens the panel on it.
constexpr Source kSources[] = {
    {"BtCliente", "&Cliente", "Clientes Especiais", "cliente", "fantasia", "Nome Fantasia", "Nome para pesquisa de Cliente",
     "cliente.bmp"},
    {"BtAmigos", "&Amigos", "Amigos e Parceiros", "amigos", "nome", "Nome", "Nome para pesquisa de Parceiro", "smile.bmp"},
    {"BtFornecedor", "&Fornecedor", "Fornecedores", "fornec", "fantasia", "Nome Fantasia", "Nome para pesquisa de Fornecedor",
     "fornec.bmp"},
    {"BtFuncionarios", "F&uncionarios", "Vendedores", "vendedor", "nome", "Nome", "Nome para pesquisa de Vendedor",
     "vendedor.bmp"},
    {"BtPotencial", "&Potencial", "Cliente Potencial", "clipot", "fantasia", "Nome Fantasia",
     "Nome para pesquisa de Potencial", "clipot.bmp"},
    {"BtIndicador", "&Indicador", "Indicador de Cliente", "indica", "indicacao", "Indicação",
     "Nome para pesquisa de Indicador", "indicador.bmp"},
};

// The source last chosen in the address book, for the whole run.
int lastSource = 0;

// Decodes UTF-8 in spite of its name, which the table needs for texts with accents such as
// "Indicação".
QString latin(const char* text) { return QString::fromUtf8(text); }

} // namespace

// Builds the address book panel hidden and connects its controls; BtListaClick shows it later. It
// must run before any search or click, because searchList, listRowChanged and transfer work on the
// widgets and models created here. Each model is made before its grid, since browseGrid takes the
// model as an argument.
void TFormInternet::buildAddressBook()
{
    PnLista = shell::popupPanel(this, u"PnLista"_s);
    ImTitulo = ui::label(PnLista, u"ImTitulo"_s, u" Lista de Endereços de Email"_s);
    // The title bar in the theme's colours, dragged to move the panel.
    ImTitulo->setAutoFillBackground(true);
    QPalette title = ImTitulo->palette();
    title.setColor(QPalette::Window, ui::toQColor(hub_.panels().CorSolidaColor));
    title.setColor(QPalette::WindowText, ui::toQColor(hub_.panels().CorSolidaFontColor));
    ImTitulo->setPalette(title);
    QFont bold = ImTitulo->font();
    bold.setBold(true);
    ImTitulo->setFont(bold);
    ImTitulo->setFixedHeight(24);
    ImTitulo->setCursor(Qt::SizeAllCursor);
    // A label has no signals for dragging, so its mouse events are sent to eventFilter of this
    // dialog, which moves the panel.
    ImTitulo->installEventFilter(this);
    QList<QWidget*> buttons;
    for (int i = 0; i < int(std::size(kSources)); ++i) {
        const Source& s = kSources[i];
        QPushButton* b = ui::button(PnLista, latin(s.name), latin(s.caption));
        b->setToolTip(latin(s.hint));
        const QString icon = hub_.inProgramFolder(u"bmp/"_s + latin(s.icon));
        // When the bitmap is not on disk, the button simply keeps its caption without an icon.
        if (QFileInfo::exists(icon))
            b->setIcon(QIcon(icon));
        // The position is captured by value, so the button still opens its own register after the
        // loop has ended.
        connect(b, &QPushButton::clicked, this, ui::guarded([this, i] { BtTipoClick(i); }));
        sourceButtons << b;
        buttons << b;
    }
    ImFonte = ui::label(PnLista, u"ImFonte"_s);
    ImFonte->setFixedSize(24, 24);
    LbPesquisa = ui::label(PnLista, u"LbPesquisa"_s, latin(kSources[0].searchLabel));
    NomePesquisa = ui::edit(PnLista, u"NomePesquisa"_s, 260);
    // textEdited reports the user's typing and not setText. The handler can therefore rewrite the
    // field without calling itself again, and BtTipoClick can clear the field without starting a
    // second search.
    connect(NomePesquisa, &QLineEdit::textEdited, this, ui::guarded([this](const QString& text) {
                // An upper-case field.
                const int at = NomePesquisa->cursorPosition();
                // setText moves the cursor to the end, so the position read before it is put back
                // after it. Without that, a letter typed in the middle of a name would throw the
                // cursor to the end of the field.
                NomePesquisa->setText(text.toUpper());
                NomePesquisa->setCursorPosition(at);
                searchList();
            }));
    listModel_ = new ui::QueryGridModel(this);
    DbLista = shell::browseGrid(PnLista, u"DbLista"_s, listModel_, {}, nullptr);
    DbLista->setFixedHeight(190);
    // Arrow keys and clicks both change the current row, so the address field and the contacts
    // follow either of them.
    connect(DbLista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            ui::guarded([this] { listRowChanged(); }));
    EmailLista = ui::edit(PnLista, u"EmailLista"_s);
    EmailLista->setReadOnly(true);
    EmailLista->setMinimumWidth(300);
    Transfere = ui::button(PnLista, u"Transfere"_s, u"Email Principal"_s);
    TransfereCopia = ui::button(PnLista, u"TransfereCopia"_s, u"Cópia"_s);
    contactModel_ = new ui::QueryGridModel(this);
    DbContato = shell::browseGrid(PnLista, u"DbContato"_s, contactModel_, {}, nullptr);
    DbContato->setFixedHeight(110);
    TransfereContato = ui::button(PnLista, u"TransfereContato"_s, u"Email Principal"_s);
    TransfereContatoCopia = ui::button(PnLista, u"TransfereContatoCopia"_s, u"Cópia"_s);
    Saida = ui::button(PnLista, u"Saida"_s, u"Esc"_s);
    for (QPushButton* b : {Transfere, TransfereCopia, TransfereContato, TransfereContatoCopia}) {
        const QString icon = hub_.inProgramFolder(u"bmp/baixa.bmp"_s);
        if (QFileInfo::exists(icon))
            b->setIcon(QIcon(icon));
    }
    // Reads the address from the grid's current row at the moment of the click. Without a current
    // row it gives an empty text, which transfer answers with a message. It captures nothing, so
    // the copies held by the four connections do not depend on this method's local variables.
    auto rowAddress = [](const ui::QueryGridModel* model, const QTableView* grid) {
        const int row = grid->currentIndex().row();
        return row < 0 ? QString() : model->text(row, model->columnOf(u"email"_s)).trimmed();
    };
    connect(Transfere, &QPushButton::clicked, this,
            ui::guarded([this, rowAddress] { transfer(Destino, rowAddress(listModel_, DbLista)); }));
    connect(TransfereCopia, &QPushButton::clicked, this,
            ui::guarded([this, rowAddress] { transfer(Copia, rowAddress(listModel_, DbLista)); }));
    connect(TransfereContato, &QPushButton::clicked, this,
            ui::guarded([this, rowAddress] { transfer(Destino, rowAddress(contactModel_, DbContato)); }));
    connect(TransfereContatoCopia, &QPushButton::clicked, this,
            ui::guarded([this, rowAddress] { transfer(Copia, rowAddress(contactModel_, DbContato)); }));
    connect(Saida, &QPushButton::clicked, this, ui::guarded([this] { SaidaClick(); }));

    using namespace ui::layout;
    // The button row takes positions 0 to 5 by hand, matching the six entries of kSources. A
    // register added to the table needs its place here too, and one removed would leave at(5) out
    // of range.
    Column{Margins{4, 4, 4, 4},
           ImTitulo,
           Row{buttons.at(0), buttons.at(1), buttons.at(2), buttons.at(3), buttons.at(4), buttons.at(5)},
           Row{ImFonte, LbPesquisa, NomePesquisa, Stretch{}},
           DbLista,
           Row{ui::label(PnLista, u"LbEmailLista"_s, u"Email"_s), with(EmailLista).stretch(1), Transfere, TransfereCopia},
           DbContato,
           Row{Stretch{}, TransfereContato, TransfereContatoCopia, Saida}}
        .attachTo(PnLista);
    PnLista->hide();
}

// Rebuilds both lists of ready entries from the seller and from the name in focus. The seller's
// entries come first and do not depend on the focus. A customer with an e-mail or a salesperson
// ends the search after its own entries; a customer row with neither falls through to the
// prospects (clipot) and then to the suppliers (fornec).
void TFormInternet::fillSuggestions()
{
    ListaDestino->clear();
    ListaCopia->clear();
    // One row of a register by a name, read quietly (a failed look-up
    // offers nothing).
    auto row = [this](db::Query& q, const QString& sql) {
        // An opened query without rows counts as not found, so a caller may read its fields right
        // after a true result.
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false) && !q.isEmpty();
    };
    // Looks one name up in one register and offers its address. Table and column are fixed texts
    // of this method and are joined in as they are, while the name comes from data and goes
    // through db::quote. A blank name is skipped before any query is made.
    auto suggestFrom = [&](const QString& table, const QString& nameColumn, const QString& name, const QString& tag) {
        if (name.trimmed().isEmpty())
            return;
        db::Query q(&hub_.ZivaraRede);
        if (row(q, u"select "_s + nameColumn + u",email from "_s + table + u" where "_s + nameColumn + u"="_s + db::quote(name)))
            suggest(q.textOf(nameColumn), tag, q.textOf(u"email"_s));
    };
    const QString& seller = seller_;
    if (!seller.isEmpty()) {
        suggestFrom(u"vendedor"_s, u"nome"_s, seller, u" [vendedor associado] < "_s);
        suggestFrom(u"revenda"_s, u"fantasia"_s, seller, u" [Revenda associada] < "_s);
    }
    const QString focus = EdFoco->text();
    if (focus.trimmed().isEmpty())
        return;
    db::Query customer(&hub_.ZivaraRede);
    if (!row(customer, u"select fantasia,email,vendedor,indicacao from cliente where fantasia="_s + db::quote(focus)))
        return;
    const QString email = customer.textOf(u"email"_s);
    const QString salesperson = customer.textOf(u"vendedor"_s);
    // Either of the two is enough for this branch. With a salesperson but no address, suggest
    // drops the customer's own entry, and the salesperson, contacts and referrer can still be
    // offered.
    if (!email.trimmed().isEmpty() || !salesperson.trimmed().isEmpty()) {
        suggest(customer.textOf(u"fantasia"_s), u" [email principal] < "_s, email);
        suggestFrom(u"vendedor"_s, u"nome"_s, salesperson, u" [vendedor cad cliente] < "_s);
        suggestFrom(u"revenda"_s, u"fantasia"_s, salesperson, u" [Revenda] < "_s);
        db::Query contacts(&hub_.ZivaraRede);
        // Gives one entry for each contact row of the customer, with name and sector joined by a
        // dash. Contacts without an address are dropped inside suggest.
        if (row(contacts, u"select contato,setor,email from contat where fantasia="_s + db::quote(focus)))
            for (contacts.first(); !contacts.eof(); contacts.next())
                suggest(shell::CapitalizeWords(contacts.textOf(u"contato"_s)) + u" - "_s
                            + shell::CapitalizeWords(contacts.textOf(u"setor"_s)),
                        u" [Contato Cliente] < "_s, contacts.textOf(u"email"_s));
        suggestFrom(u"indica"_s, u"indicacao"_s, customer.textOf(u"indicacao"_s), u" [Indicador] < "_s);
        return;
    }
    db::Query prospect(&hub_.ZivaraRede);
    // A prospect needs an address of its own to count. A salesperson alone is not enough here,
    // unlike in the customer branch above.
    if (row(prospect, u"select fantasia,email,vendedor,indicacao from clipot where fantasia="_s + db::quote(focus))
        && !prospect.textOf(u"email"_s).trimmed().isEmpty()) {
        suggest(prospect.textOf(u"fantasia"_s), u" [email principal] < "_s, prospect.textOf(u"email"_s));
        suggestFrom(u"vendedor"_s, u"nome"_s, prospect.textOf(u"vendedor"_s), u" [vendedor] < "_s);
        suggestFrom(u"indica"_s, u"indicacao"_s, prospect.textOf(u"indicacao"_s), u" [Indicador] < "_s);
        return;
    }
    // The last resort: the same name looked up among the suppliers, which adds nothing when there
    // is no such row or its address is blank.
    suggestFrom(u"fornec"_s, u"fantasia"_s, focus, u" [email principal] < "_s);
}

// Adds the same entry to both lists, or nothing when the address is blank. The tag brings the
// opening bracket and this method the closing one, so that pickSuggestion can cut the address out
// again: the tag " [vendedor] < " with the address " ABC " makes the entry end in " [vendedor] <
// abc >".
void TFormInternet::suggest(const QString& name, const QString& tag, const QString& address)
{
    if (address.trimmed().isEmpty())
        return;
    const QString entry = shell::CapitalizeWords(name) + tag + address.trimmed().toLower() + u" >"_s;
    ListaDestino->addItem(entry);
    ListaCopia->addItem(entry);
}

void TFormInternet::pickSuggestion(QPlainTextEdit* into, const QString& entry)
{
    // The address between the angle brackets; an entry without them (the
    // caller's own address) is the address itself.
    const qsizetype open = entry.indexOf(u'<');
    // In "Ana [vendedor] < abc >" the brackets are at 15 and 21, so mid(16, 5) takes " abc " and
    // trimming leaves "abc". An opening bracket with no closing one after it gives an empty
    // address, and nothing is added.
    const qsizetype close = entry.indexOf(u'>');
    const QString address =
        (open >= 0 ? (close > open ? entry.mid(open + 1, close - open - 1) : QString()) : entry).trimmed();
    if (address.isEmpty())
        return;
    // Addresses are collected with semicolons: "a" in the field and "b" picked give "a;b". A field
    // holding nothing but spaces is replaced, so the list does not begin with a separator.
    const QString typed = into->toPlainText();
    into->setPlainText(typed.trimmed().isEmpty() ? address : typed + u";"_s + address);
}

// Opens on the customers each time, whatever register was in use before.
void TFormInternet::BtListaClick()
{
    shell::showCentred(this, PnLista, NomePesquisa);
    BtTipoClick(0);
}

// Switches the address book to another register. The source is used as an index without a check,
// so callers must pass a position of kSources, as the buttons and BtListaClick do. The field is
// cleared and source_ set before searchList, which reads both; the new register is thus listed
// from its beginning.
void TFormInternet::BtTipoClick(int source)
{
    const Source& s = kSources[source];
    NomePesquisa->clear();
    const QString icon = hub_.inProgramFolder(u"bmp/"_s + latin(s.icon));
    // A missing bitmap sets an empty picture, so the icon of the register shown before does not
    // stay behind.
    ImFonte->setPixmap(QFileInfo::exists(icon) ? QPixmap(icon).scaled(24, 24) : QPixmap());
    LbPesquisa->setText(latin(s.searchLabel));
    lastSource = source;
    source_ = source;
    const bool contactsShown = source == 0;
    for (QWidget* w : {static_cast<QWidget*>(DbContato), static_cast<QWidget*>(TransfereContato),
                       static_cast<QWidget*>(TransfereContatoCopia)})
        w->setVisible(contactsShown);
    contacts_.reset();
    // Loading a query that was never opened empties the contact grid, so the last customer's
    // contacts do not linger when the register changes.
    contactModel_->load(*std::make_unique<db::Query>());
    searchList();
    NomePesquisa->setFocus();
}

// Lists the names that begin with the typed text, and runs again on each edit of the field. Typing
// "an" searches for like 'AN%'; an empty field searches for '%', which matches any name that is
// not null. It ends by selecting the first row and showing its address.
void TFormInternet::searchList()
{
    hub_.clock().restartIdleTimer();
    const Source& s = kSources[source_];
    const QString name = latin(s.nameColumn);
    const QString typed = shell::UpperCaseNoQuotes(NomePesquisa->text());
    // The query is held in a member, so it outlives this call; assigning the new one destroys the
    // one from the previous search.
    list_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(*list_, hub_.ZivaraRede,
                                 u"select "_s + name + u",email from "_s + latin(s.table) + u" where "_s + name + u" like "_s
                                     + db::quote(typed + u"%"_s) + u" order by "_s + name,
                                 false);
    listModel_->load(*list_);
    // The first column's title depends on the register, so it is set again after each load.
    listModel_->setHeaderData(0, Qt::Horizontal, latin(s.title), Qt::DisplayRole);
    // The address is hidden from view but stays in the model, where listRowChanged and the
    // transfer buttons look it up by column name.
    DbLista->setColumnHidden(listModel_->columnOf(u"email"_s), true);
    DbLista->setColumnWidth(0, 420);
    const shell::Panels& panels = hub_.panels();
    shell::ColorGridTitles(DbLista, panels.CorSolidaColor, panels.CorSolidaFontColor, -1);
    if (listModel_->rowCount() > 0)
        DbLista->setCurrentIndex(listModel_->index(0, 0));
    // Called directly as well as through the row signal: when the search finds nothing, no row
    // becomes current, and the address and contacts of the earlier list must still be cleared.
    listRowChanged();
}

// Brings the address field and, for customers, the contact grid in line with the current row. It
// also serves an empty list, where the row is -1 and both are emptied.
void TFormInternet::listRowChanged()
{
    const int row = DbLista->currentIndex().row();
    EmailLista->setText(row < 0 ? QString() : listModel_->text(row, listModel_->columnOf(u"email"_s)));
    if (source_ != 0)
        return;
    // The customer's contacts.
    contacts_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
    // Contacts are tied to the customer by name: column 0 is the name column that searchList
    // selected. Without a row the query stays unopened, and loading it below empties the grid.
    if (row >= 0)
        hub_.sql().OpenQueryRetrying(*contacts_, hub_.ZivaraRede,
                                     u"select contato,email,fantasia from contat where fantasia="_s
                                         + db::quote(listModel_->text(row, 0)),
                                     false);
    contactModel_->load(*contacts_);
    contactModel_->setHeaderData(0, Qt::Horizontal, u"Nome do Contato"_s, Qt::DisplayRole);
    contactModel_->setHeaderData(1, Qt::Horizontal, u"Email"_s, Qt::DisplayRole);
    // Column 2 is fantasia, the customer's name used as the condition, which would repeat the same
    // text on each row.
    DbContato->setColumnHidden(2, true);
    DbContato->setColumnWidth(0, 240);
    DbContato->setColumnWidth(1, 240);
    if (contactModel_->rowCount() > 0)
        DbContato->setCurrentIndex(contactModel_->index(0, 0));
}

// Adds an address from the grids to the recipient or copy field, joined with a semicolon. Unlike
// pickSuggestion it tells the user when there is no address, since a button was pressed for it,
// and it trims what the field already held. The panel stays open, so several addresses can be
// transferred in a row.
void TFormInternet::transfer(QPlainTextEdit* into, const QString& address)
{
    if (address.trimmed().isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u", não existe email para Transferir !!!"_s, u"Atenção"_s, u"ERRO"_s);
        return;
    }
    const QString typed = into->toPlainText().trimmed();
    into->setPlainText(typed.isEmpty() ? address.trimmed() : typed + u";"_s + address.trimmed());
}

// Nothing has to be confirmed on leaving, because transfer has already written the addresses into
// the mail's fields.
void TFormInternet::SaidaClick()
{
    PnLista->hide();
    Destino->setFocus();
}

// Serves two widgets: the address book's title, for dragging, and the connection list, for its
// keys. Returning true ends the event here; whatever neither case takes goes on to QDialog.
bool TFormInternet::eventFilter(QObject* watched, QEvent* event)
{
    // The address book is dragged by its title: an outline follows the
    // mouse and the panel moves on release.
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
                            || event->type() == QEvent::MouseButtonRelease;
    if (watched == ImTitulo && mouseEvent) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The point is relative to the title label and serves as the distance between the
            // mouse and the outline's corner during the drag.
            dragStart_ = mouse->position().toPoint();
            // Made at the first drag and used again afterwards; the dialog is its parent and frees
            // it.
            if (!dragOutline_)
                dragOutline_ = new QRubberBand(QRubberBand::Rectangle, this);
            dragOutline_->setGeometry(PnLista->geometry());
            dragOutline_->show();
            return true;
        case QEvent::MouseMove:
            // A visible outline is the sign that a press started the drag. The mouse position is
            // turned into dialog coordinates and the press offset is taken off: the mouse at (300,
            // 200) with an offset of (20, 10) puts the corner at (280, 190).
            if (dragOutline_ && dragOutline_->isVisible())
                dragOutline_->move(mapFromGlobal(mouse->globalPosition().toPoint()) - dragStart_);
            return true;
        case QEvent::MouseButtonRelease:
            if (dragOutline_ && dragOutline_->isVisible()) {
                dragOutline_->hide();
                // The panel itself moves once, here, to where the outline was left.
                PnLista->move(dragOutline_->pos());
            }
            return true;
        default:
            break;
        }
    }
    // A false result from dialListKey lets the list handle the key itself, which keeps the arrow
    // keys working.
    if (watched == ConexaoEncontrada && event->type() == QEvent::KeyPress)
        return dialListKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

} // namespace printing
