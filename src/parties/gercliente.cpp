// The customer register: its toolbar and list, its opening on one named
// customer, and the edit, save, cancel and deletion of a row. Its pages,
// contacts, panels, pictures, clone, e-mail list and keys stand beside it in
// files of their own (gercliente*.cpp), the rules of a typed column in
// customerfields.cpp.
#include "parties/gercliente.h"
#include "parties/cascade.h"
#include "parties/customerfields.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/cursomenu.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QShowEvent>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

// The order of the steps matters: buildScreen creates the grid, models and pages that
// declareRegisters hands to the register, and the Cliente handlers are set last because they use
// all of these.
TGerCliente::TGerCliente(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Cliente(&hub.ZivaraRede), Contat(&hub.ZivaraRede), VendedorSaude(&hub.ZivaraRede), hub_(hub), rules_(hub),
      fieldRules_(hub)
{
    setObjectName(u"GerCliente"_s);
    setWindowTitle(u"Cliente"_s);
    setEnterAsTab(false);
    buildScreen();
    // A right click shows the control's help topic; on Clonar it pops up
    // the course menu about the button instead.
    shell::ConnectHelpTopics(this, hub_);
    // Has to follow ConnectHelpTopics; the other way round the help topic would be connected again
    // beside the course menu.
    disconnect(Clonar, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(Clonar, &QWidget::customContextMenuRequested, this,
            ui::guarded([this](const QPoint& at) { shell::CursoMenu(hub_)->popupFor(Clonar, Clonar->mapToGlobal(at)); }));
    declareRegisters();
    Cliente.events.afterInsert = [this](db::Query& q) { ClienteAfterInsert(q); };
    Cliente.events.afterScroll = [this](db::Query&) { ClienteAfterScroll(); };
    Cliente.events.afterCancel = [this](db::Query&) { clearOld(); };
    hub_.panels().TipoVideo(this);
}

TGerCliente::~TGerCliente()
{
    // closeEvent does this clean-up too and sets closed_, so it runs here just for a screen
    // destroyed without having been closed.
    if (!closed_)
        ui::runGuarded([this] { dropNamelessRows(); });
    // Hiding the dialog takes the focus off its edits: what they hold is no
    // typing to store. It is hidden here, while the screen is whole, not by
    // the dialog's own destructor after it.
    Cliente.close();
    // With Cliente closed first, setFieldText returns at its first test for any text the edits
    // hand over while they lose the focus.
    hide();
}

// ------------------------------------------------------------------ building

void TGerCliente::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    using shell::plainVerb;
    std::vector<shell::Verb> verbs{
        plainVerb("Busca", u"&Busca"_s, u"Localizar Evento"_s, [this] { BuscaClick(); }),
        plainVerb("Filtro", u"&Filtro"_s, u"Selecionar Clientes"_s, [this] { FiltroClick(); }),
        plainVerb("FiltroAtivo", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { FiltroClick(); }, true),  // while a filter holds
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Registro"_s, shell::Standard::Remove),
        plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar"_s, shell::Standard::Cancel),
        plainVerb("Incluir", u"Incluir"_s, u"Incluir Novo"_s, shell::Standard::Insert),
        plainVerb("Salvar", u"&Salvar"_s, u"Salvar Registro"_s, shell::Standard::Save),
        plainVerb("Refresh", u"&Refresh"_s, u"Rearumar Arquivo"_s, [this] { RefreshClick(); }),
        plainVerb("Atividade", u"Atividade"_s, u"Tabela de Atividade"_s, [this] { AtividadeClick(); }),
        plainVerb("Clonar", u"Clo&nar"_s, u"Clonar Cliente"_s, [this] { ClonarClick(); }),
        plainVerb("ListaEmail", u"Lista Email"_s, u"Gera Arquivo com Lista de Email"_s, [this] { ListaEmailClick(false); }),
        plainVerb("Preview", u"&Preview"_s, u"Imprimir Clientes"_s, [this] { PreviewClick(); }),
        plainVerb("MalaDireta", u"Mala Direta"_s, u"Gerar Etiquetas de Mala Direta"_s, [this] { MalaDiretaClick(); }),
        plainVerb("Saida", u"Esc"_s, u"Saída "_s, [this] { close(); }),
    };
    // Each button as wide as its caption: the whole bar fits a 1024-pixel screen.
    register_ = new shell::RegisterScreen(hub_, this, u"Botoes"_s, std::move(verbs), {.push = true, .fit = 20});
    // The strings tie each button member to the verb of the same name above, so a verb must be
    // renamed in both lists together.
    register_->bar()->bind({{&Busca, "Busca"}, {&Filtro, "Filtro"}, {&FiltroAtivo, "FiltroAtivo"}, {&Excluir, "Excluir"},
                  {&Cancelar, "Cancelar"}, {&Incluir, "Incluir"}, {&Salvar, "Salvar"}, {&Refresh, "Refresh"},
                  {&Atividade, "Atividade"}, {&Clonar, "Clonar"}, {&ListaEmail, "ListaEmail"}, {&Preview, "Preview"},
                  {&MalaDireta, "MalaDireta"}, {&Saida, "Saida"}});
    layout->addWidget(register_->bar());
    setEscapeButton(Saida);

    model = new ui::QueryGridModel(this);
    // The column positions are used elsewhere: prepare hides column 0, the company, and
    // startColumn and the title colouring take column 1, the trade name. The widths given to
    // registerGrid follow the same order.
    model->bind(Cliente, {{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                          {.field = u"FANTASIA"_s, .title = u"Nome Fantasia"_s, .editable = true},
                          {.field = u"NOME"_s, .title = u"Razão Social"_s, .editable = true},
                          {.field = u"APELIDO"_s, .title = u"Nome Contato"_s, .editable = true},
                          {.field = u"ATIVIDADE"_s, .title = u"Atividade [ F3 ]"_s, .editable = true}});
    // The move to the row must succeed first, since setFieldText writes into the current row of
    // Cliente. After that the answer is true even when the value was refused, as setFieldText
    // reports the refusal itself.
    model->setCellEditor([this](int row, const QString& field, const QString& text) {
        return goToRow(row) && (setFieldText(field, text), true);
    });
    // Rows of an even number are light blue; the current cell is yellow
    // with black text.
    model->setCellRule([](int row, int, int role) -> QVariant {
        // The rows are counted from 1 here, so index 1, the second row, is the first blue one.
        if (row >= 0 && role == Qt::BackgroundRole && (row + 1) % 2 == 0)
            return QColor(223, 239, 255);
        return {};
    });
    DbgCliente = shell::registerGrid(this, u"DbgCliente"_s, model, {100, 240, 280, 120, 130}, this);
    DbgCliente->setMinimumHeight(200);
    {
        QPalette p = DbgCliente->palette();
        p.setColor(QPalette::Highlight, Qt::yellow);
        p.setColor(QPalette::HighlightedText, Qt::black);
        DbgCliente->setPalette(p);
    }
    // Beside the grid: the photo and its buttons.
    const PhotoControls photo = pictureControls(this, u"FOTO"_s, u"ImLogo"_s, u"Foto"_s, u"Fotografia"_s, QSize(120, 140));
    ImLogo = photo.picture;
    {
        using namespace ui::layout;
        auto* top = new QHBoxLayout;
        top->addWidget(DbgCliente, 1);
        top->addLayout(Column{ImLogo, photo.paste, photo.take, photo.clear, Stretch{}}.create());
        layout->addLayout(top, 1);
    }
    connect(DbgCliente->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        ui::runGuarded([&] {
            // Sorting reopens Cliente through loadList, and the new row not yet saved would be
            // lost.
            if (Cliente.state() == db::DatasetState::Insert) {
                shell::tellUser(u" Você está em modo de Inclusão não é possível redefinir order de exibição !!!"_s, ui::clRed);
                DbgCliente->setFocus();
                return;
            }
            loadList(model->fieldName(section));
        });
    });

    // Creates Paginas and the edits, which declareRegisters needs later on.
    buildPages();
    layout->addWidget(Paginas);
    Status = ui::label(this, u"Status"_s);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Status);
    buildFilterPanel();
    buildEmailPanel();
    buildSearchPanel();
    buildPrintPanel();
    buildMailingPanel();
}

void TGerCliente::declareRegisters()
{
    // Two registers are declared with the same rights: the customers first, as number 0, then the
    // contacts, as number 1. actOnContacts activates them by these numbers, so the order of the
    // add calls must stay.
    const shell::RegisterRights rights{
        .insert = {u"AeiIncluirCliente"_s}, .alter = {u"AeiAlterarCliente"_s}, .remove = {u"AeiExcluirCliente"_s}, .hide = true};
    register_->add({
        .data = &Cliente, .grid = DbgCliente, .model = model, .pages = Paginas, .edits = &edits, .nameField = u"FANTASIA"_s,
        .startColumn = [] { return 1; },
        .rights = rights,
        .ask = {.whenEditingBegins = true, .remove = shell::Ask::ByOption},
        .rules = {.validate = [this] { return rules_.checkBeforeSave(Cliente, Cliente.state() == db::DatasetState::Insert, restaurant_); },
                  .save = [this] {
                      // A price level of 0 is stored as null; showControls reads it back as level
                      // 0, the first entry.
                      if (Cliente.textOf(u"preco"_s) == u"0"_s)
                          Cliente.fieldByName(u"preco"_s).setNull();
                      // The birthday is kept a second time as day and month: a birth on the 7th of
                      // March gives 07/03.
                      const db::Field birth = Cliente.fieldByName(u"NASCIMENTO"_s);
                      if (!birth.isNull() && birth.asDate().isValid())
                          Cliente.fieldByName(u"ANIVERSARIO"_s).setAsString(birth.asDate().toString(u"dd/MM"_s));
                      // The name is trimmed before it is stored and handed to the rename, so that
                      // the other tables receive the same text as the customer row.
                      const QString name = shell::TrimText(Cliente.textOf(u"FANTASIA"_s));
                      Cliente.fieldByName(u"FANTASIA"_s).setAsString(name);
                      // A new row has no earlier name, and the empty text keeps the cascade from
                      // running. For a stored row runRename is called at each save; whether the
                      // name changed is not tested here.
                      const QString before = register_->inserting() ? QString() : register_->storedName();
                      // The row and its rename cascade are one write: a failure takes both back.
                      return saveRegisterRow(hub_, Cliente, u"Cliente"_s, name, [&](db::WriteStatements& w) {
                          if (!before.isEmpty())
                              rules_.runRename(w, before, name);
                      });
                  },
                  .mayRemove = [this] { return rules_.checkDeletable(Cliente.isEmpty(), !Contat.isEmpty()); },
                  .remove = [this]() -> std::optional<Refusal> {
                      // The search goes by the stored name, not by one typed but not yet saved,
                      // because the other tables still hold the stored one.
                      if (const QString reason = rules_.deletionReason(register_->storedName()); !reason.isEmpty())
                          return Refusal{.text = u"Impossível Excluir. Registro Usado em "_s + reason + u" !!!"_s};
                      // An open edit is dropped first, so the deletion does not act on a
                      // half-typed row.
                      if (editing(Cliente))
                          Cliente.cancel();
                      Cliente.remove();
                      return std::nullopt;
                  }},
        .on = {.shown = [this] { showControls(); },
               .inserted = [this] { loadContacts(); },
               .editing = [this] {
                   // The old values must be taken as the edit begins, before the first typed value
                   // reaches the row; afterSave compares against them for the audit log.
                   rememberOld();
                   Status->setText(u"Alteração"_s);
               },
               .beforeSave = [this] {
                   storeFocused();
                   return true;
               },
               .saved = [this](bool isNew) { afterSave(isNew); },
               .reread = [this](const QString& kept) {
                   clearOld();
                   reopenAt(kept);
               },
               .cancelled = [this] {
                   clearOld();
                   Status->clear();
               },
               .removed = [this] {
                   clearOld();
                   // Loads the list anew instead of just reopening it, so the total in the window
                   // title is also taken afresh.
                   loadList(sortField());
               }},
    });
    register_->followGrid(0);
    // The contacts of the customer shown.
    register_->add({
        .data = &Contat, .grid = DbgContato, .model = contatModel,
        .rights = rights,
        .ask = {.remove = shell::Ask::Always,
                .removeText = [this] { return u", Deseja Excluir este Contato ("_s + Contat.textOf(u"CONTATO"_s) + u") ?"_s; }},
        .rules = {.mayInsert = [this]() -> std::optional<Refusal> {
                      // A contact is tied to its customer by the trade name, which is not settled
                      // while the customer is being edited. The refusal is empty, so it carries no
                      // message of its own.
                      if (Cliente.isEmpty() || editing(Cliente))
                          return Refusal{};
                      return std::nullopt;
                  },
                  .validate = [this]() -> std::optional<Refusal> {
                      auto r = rules_.checkContactAnswer(Contat.textOf(u"msg"_s));
                      if (r)
                          r->field = u"msg"_s;
                      return r;
                  }},
        .on = {.inserted = [this] {
                   // This copy of the name is the link to the customer; the answer in msg starts
                   // as N.
                   Contat.fieldByName(u"FANTASIA"_s).setAsString(Cliente.textOf(u"FANTASIA"_s));
                   Contat.fieldByName(u"msg"_s).setAsString(u"N"_s);
               },
               .saved = [this](bool) { contatModel->reload(); }},
    });
    // Adding the contacts came last, so the customers are made the active register again.
    register_->activate(0);
}

void TGerCliente::actOnContacts(bool on)
{
    // Without a change the register is not activated a second time.
    if (on == contactsActive)
        return;
    contactsActive = on;
    register_->activate(on ? 1 : 0);
}

// True also when there was nothing to save; false means the save did not go through and the caller
// should stay on the row.
bool TGerCliente::savePending() { return !editing(Cliente) || register_->save(); }

bool TGerCliente::goToRow(int row) { return register_->goToRow(row); }

// ------------------------------------------------------------------ opening

void TGerCliente::EditarCliente(shell::HubContext& hub, const QString& name, const QString& company, const QString& phone,
                                const QString& mode, QWidget* parent)
{
    bool created = false;
    // If the screen is already open it is reused, and created stays false. prepare still runs on
    // it with the new name, but it is not shown or executed again.
    TGerCliente* screen = shell::Screens::openSingle<TGerCliente>(
        [&] {
            auto* s = new TGerCliente(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    screen->prepare(name, company, phone);
    if (!created)
        return;
    // A named customer, or mode M, makes the caller wait until the screen closes; otherwise it
    // opens beside the others. The screen deletes itself on closing, so it must not be touched
    // after exec.
    if (mode == u"M"_s || !shell::TrimText(name).isEmpty())
        screen->exec();
    else
        screen->show();
}

void TGerCliente::dropNamelessRows()
{
    // Removes the rows whose trade name is empty, null or 0. It runs before a screen is filled and
    // again when it closes.
    hub_.sql().ExecNetworkSql(u"delete from cliente where Fantasia='' or fantasia is null or fantasia='0'"_s);
}

QString TGerCliente::sortField() const { return u"FANTASIA"_s; }

void TGerCliente::prepare(const QString& name, const QString& company, const QString& phone)
{
    // Everything below is set anew at each call, because the screen may be one that was already
    // open for another customer or with other rights.
    dropNamelessRows();
    DbgCliente->setColumnHidden(0, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);
    clearOld();
    Clonar->setVisible(register_->may(shell::Standard::Insert));
    Preview->setVisible(hub_.rights().UserHasRight(u"AeiImprimirCliente"_s));
    // isVisibleTo asks whether Preview would show once the screen does. isVisible would be false
    // here for a screen not yet shown, and would hide MalaDireta each time.
    MalaDireta->setVisible(Preview->isVisibleTo(this));
    Atividade->setEnabled(hub_.rights().UserHasRight(u"clienteveratividadetipocli"_s));
    // Read once per opening and handed to apply with each typed value.
    mayAlterKeys_ = hub_.rights().UserHasRight(u"ClienteAlterarCampos"_s);
    if (restaurant_) {
        hub_.lists().FillComboDistinct(TipoClienteRuzavir, hub_.ZivaraRede, u"tipocli"_s, u"Tipo"_s, {}, true);
        hub_.lists().FillComboDistinct(CbFormaUsual, hub_.ZivaraRede, u"formapag"_s, u"Descricao"_s, {}, true);
        hub_.lists().FillComboFromTable(VendedorRuzavir, hub_.ZivaraRede, u"vendedor"_s, u"nome"_s, {}, u"limit 0,500"_s, false, true);
        Paginas->setCurrentWidget(PgRuzavir);
    }
    // The code and its caption go together (whichever page is current).
    const bool showCode = hub_.rights().UserHasRight(u"aeiclientevercodigo"_s);
    // Both controls must exist by now, as neither pointer is tested. The keys of edits are in
    // lower case.
    edits.value(u"codigo"_s)->setVisible(showCode);
    findChild<QLabel*>(u"Lbcodigo"_s)->setVisible(showCode);
    createMode_ = false;
    const QString wanted = shell::TrimText(name);
    // From here there are three ways: without a name the list is loaded, a known name opens just
    // that customer, and an unknown one starts a new row with the name filled in.
    if (wanted.isEmpty()) {
        loadList(sortField());
        DbgCliente->setFocus();
        return;
    }
    db::Query known(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(known, hub_.ZivaraRede,
                                     u"select recno from cliente where fantasia="_s + db::quote(wanted) + u" limit 0,1"_s, false)
        && !known.isEmpty()) {
        hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente where fantasia="_s + db::quote(wanted), false);
        model->reload();
        loadContacts();
        showRow();
        shell::ColorGridTitles(DbgCliente, ui::clMaroon, ui::clWhite, 1);
        setWindowTitle(u" Edição de Cliente Específico"_s);
        return;
    }
    // Reads no rows but gives the dataset its columns, which the insert needs. The filter buttons
    // go off because a filter would reload the list under the new row.
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente order by fantasia limit 0,0"_s, false);
    Filtro->setEnabled(false);
    FiltroAtivo->setEnabled(false);
    // The customer named is registered anew: only by whom may include.
    register_->insert();
    // The register may have refused the insert, for instance for want of the right; the screen
    // then stays empty and createMode_ stays false.
    if (Cliente.state() != db::DatasetState::Insert)
        return;
    // Makes afterSave leave the new name in the settings and close the screen. The values below
    // overwrite some that ClienteAfterInsert has just filled: the company becomes the caller's,
    // even when that is empty.
    createMode_ = true;
    Cliente.fieldByName(u"FONERESIDENCIAL"_s).setAsString(phone);
    Cliente.fieldByName(u"TIPOCLI"_s).setAsString(u"BOM"_s);
    Cliente.fieldByName(u"EMPRESA"_s).setAsString(company);
    Cliente.fieldByName(u"FANTASIA"_s).setAsString(wanted);
    Cliente.fieldByName(u"CGC"_s).setAsString(QString());
    Cliente.fieldByName(u"NOME"_s).setAsString(wanted);
    Cliente.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
    Cliente.fieldByName(u"UF"_s).setAsString(rules_.stateCounterpart(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa), true));
    Cliente.fieldByName(u"CIDADE"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::CidadePadrao));
    model->reload();
    showRow();
    setWindowTitle(u"Inclusão de Clientes"_s);
}

void TGerCliente::loadList(const QString& orderField, bool capped)
{
    // The total and the cap are kept in members because showCount uses them again after an insert,
    // without another query.
    const ListLoad load = rules_.listLoad(filter.condition, orderField, capped ? 100 : 0);
    listTotal_ = load.total;
    listCap_ = load.cap;
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, load.sql, false);
    model->reload();
    showCount();
    const int sorted = model->columnOf(orderField);
    // A sort field that is not a grid column gives a negative index, and the trade name's title is
    // coloured instead.
    shell::ColorGridTitles(DbgCliente, ui::clMaroon, ui::clWhite, sorted < 0 ? 1 : sorted);
    loadContacts();
    showRow();
}

// ------------------------------------------------------------------ rows

void TGerCliente::ClienteAfterInsert(db::Query& q)
{
    // Drops the values remembered from an earlier edit, which afterSave would otherwise take for
    // those of the new customer.
    clearOld();
    Status->setText(u"Inclusão"_s);
    Paginas->setCurrentWidget(firstPage());
    q.fieldByName(u"TIPOCLI"_s).setAsString(u"BOM"_s);
    q.fieldByName(u"contribuinte"_s).setAsString(u"T"_s);
    q.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
    // The shop's state comes with its code.
    q.fieldByName(u"UF"_s).setAsString(rules_.stateCounterpart(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa), true));
    q.fieldByName(u"CIDADE"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::CidadePadrao));
    q.fieldByName(u"EMPRESA"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    q.fieldByName(u"CLIENTEDESDE"_s).setAsDate(QDate::currentDate());
    q.fieldByName(u"PAIS"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::GlobalPais));
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::SugiraCodigoCliente))
        q.fieldByName(u"codigo"_s).setAsString(data::moduleOf(hub_).ProximoCodigoCliente());
    prefills_.clear();
    // The texts are read back from the row, so they are held as the row gives them, under
    // lower-case names. The date in CLIENTEDESDE and the contribuinte mark are filled above but
    // not kept here.
    for (const QString& field : {u"TIPOCLI"_s, u"ESTADO"_s, u"UF"_s, u"CIDADE"_s, u"EMPRESA"_s, u"PAIS"_s, u"codigo"_s})
        prefills_.insert(field.toLower(), q.textOf(field));
}

void TGerCliente::ClienteAfterScroll()
{
    // Runs for each move to another row, which makes walking the list costly; Detached holds this
    // handler aside for such walks.
    Status->clear();
    loadContacts();
    showRow();
}

// Goes through the register, whose shown handler leads to showControls.
void TGerCliente::showRow() { register_->show(); }

void TGerCliente::showControls()
{
    const bool any = Cliente.isOpen() && Cliente.currentRow();
    for (auto it = boundControls.begin(); it != boundControls.end(); ++it) {
        const QString text = any ? Cliente.textOf(it.key()) : QString();
        // Carriage returns are left out of the comparison, so a text with Windows line ends equals
        // the same text in the control. A control that already shows the value is not written
        // again.
        if (ui::controlText(it.value()).remove(u'\r') == QString(text).remove(u'\r'))
            continue;
        ui::setControlText(it.value(), text);
        // A name the list lacks shows none.
        if (auto* c = qobject_cast<QComboBox*>(it.value()); c && c->currentText() != text)
            c->setCurrentIndex(-1);
    }
    if (CbPreco) {
        // An empty level is the first entry.
        const int level = any ? Cliente.textOf(u"preco"_s).trimmed().toInt() : 0;
        CbPreco->setCurrentIndex(level >= 0 && level < CbPreco->count() ? level : 0);
    }
    showPictures();
}

void TGerCliente::rememberOld()
{
    oldName_ = Cliente.textOf(u"FANTASIA"_s);
    oldLimit_ = Cliente.textOf(u"LIMITECREDITO"_s);
    oldDue_ = Cliente.textOf(u"VENCIMENTO"_s);
    // Tells an old name that was empty from no old name at all.
    remembered_ = true;
}

void TGerCliente::clearOld()
{
    oldName_.clear();
    oldLimit_.clear();
    oldDue_.clear();
    remembered_ = false;
}

bool TGerCliente::beginEdit() { return register_->beginEdit(); }

void TGerCliente::setFieldText(const QString& fieldName, const QString& typed)
{
    // Typed values from the grid cells come through here, and edits can still report theirs while
    // the screen closes; with the dataset closed the text is dropped.
    if (!Cliente.isOpen())
        return;
    // The first typed value opens the edit, which also remembers the old values. On an empty list,
    // or when the edit is not granted, the text is discarded.
    if (Cliente.state() == db::DatasetState::Browse) {
        if (Cliente.isEmpty())
            return;
        if (!beginEdit())
            return;
    }
    const CustomerFieldRules::Typed t = fieldRules_.apply(Cliente, fieldName, typed, mayAlterKeys_);
    // apply clears showRow just for a refused tax number, so the refusal is present here and can
    // be read without a test. showRow() is left out on purpose, to keep the typed text in its
    // control.
    if (!t.showRow) {
        // What was typed stays on screen, to be mended.
        model->refreshCurrent();
        register_->refuse(*t.refusal);
        return;
    }
    if (t.refusal)
        register_->refuse(*t.refusal);
    model->refreshCurrent();
    showRow();
    // next is empty for most columns, and the look-up then gives null, which leaves the focus
    // alone.
    if (QLineEdit* e = edits.value(t.next))
        e->setFocus();
}

void TGerCliente::reopenAt(const QString& fantasia)
{
    // Runs the same SQL again, so the filter, order and cap of the last load stay. The total
    // behind the window title is not counted anew.
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, Cliente.sql, false);
    // The cursor is put back by name, since row numbers may have shifted.
    if (!fantasia.isEmpty())
        Cliente.locate(u"FANTASIA"_s, {fantasia});
    model->reload();
    loadContacts();
    showRow();
}

void TGerCliente::showCount()
{
    // With a filter the title counts the rows that were read; without one it is built from the
    // total and the cap of the last load.
    setWindowTitle(filter.condition.isEmpty() ? CustomerRules::listCaption(listTotal_, listCap_)
                                              : QString::number(Cliente.recordCount()) + u" Cliente(s)"_s);
}

void TGerCliente::afterSave(bool isNew)
{
    const QString name = Cliente.textOf(u"FANTASIA"_s);
    model->refreshCurrent();
    if (isNew && !createMode_) {
        // The list is not queried again after an insert, so the total is kept up by hand.
        ++listTotal_;
        showCount();
    }
    // A customer registered on another screen's behalf ends here: the name goes into the settings
    // and the screen closes. The audit entries and the check of the head office below are not
    // reached.
    if (createMode_) {
        createMode_ = false;
        shell::cfg::setText(hub_.settings, shell::cfg::NomeCliente, name);
        clearOld();
        close();
        return;
    }
    const QString limit = Cliente.textOf(u"LIMITECREDITO"_s);
    const QString due = Cliente.textOf(u"VENCIMENTO"_s);
    if (isNew)
        hub_.auditLog().WriteAuditLog(u"Inclusão de Clientes"_s,
                                      u"Incluído cliente "_s + name + u" Vencimento="_s + due + u" Limite="_s + limit);
    // The old name is trimmed for the comparison because the save has trimmed the new one; a
    // difference in outer spaces is no rename.
    if (remembered_ && !shell::TrimText(oldName_).isEmpty() && shell::TrimText(oldName_) != name)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Alterado Nome Fantasia de ["_s + oldName_ + u"] para ["_s + name + u"] !!!!"_s);
    // New rows are not excluded here, unlike in the due-day test. The old limit is empty for them,
    // so a new customer with a limit of 500 gets an entry from [] to [500] besides the one for the
    // inclusion.
    if (limit != oldLimit_)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Alterado Limite de Crédito do Cliente ["_s + name + u"] de ["_s + oldLimit_
                                                                   + u"] para ["_s + limit + u"] !!!!"_s);
    if (!isNew && due != oldDue_)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s,
                                      u"Alterado Vencimento do Cliente ("_s + name + u") de ("_s + oldDue_ + u") para ("_s + due + u") !!!!"_s);
    // Must come after the comparisons above, which need the old values.
    clearOld();
    loadContacts();
    const QString head = Cliente.textOf(u"matriz"_s);
    if (!head.isEmpty()) {
        db::Query found(&hub_.ZivaraRede);
        // The row is already stored at this point, so a missing head office is a warning that
        // leads to its field and does not undo the save. A look-up that fails raises no warning.
        if (hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede, u"select recno from cliente where fantasia="_s + db::quote(head) + u" limit 0,1"_s,
                                         false)
            && found.isEmpty()) {
            register_->refuse({shell::withNickname(u"Empresa Matriz não existe !!!"_s), u"OK"_s, ui::clRed, u"Endereço"_s, u"matriz"_s});
            Status->clear();
            return;
        }
    }
    Status->setText(u"Gravado"_s);
}

void TGerCliente::RefreshClick()
{
    // Reopening the dataset would throw away the open edit.
    if (editing(Cliente))
        return;
    reopenAt(Cliente.isEmpty() ? QString() : Cliente.textOf(u"FANTASIA"_s));
}

void TGerCliente::AtividadeClick()
{
    shell::OpenLookupTableEditor(hub_, u"atividad"_s, u"Atividade"_s, DbgCliente);
    DbgCliente->setFocus();
}


void TGerCliente::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // the screen then keeps its place and focus.
    if (event->spontaneous())
        return;
    shell::PlaceUnderTopBar(this, hub_);
    DbgCliente->setFocus();
}

void TGerCliente::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        // Set before the work, so that neither a second close event nor the destructor repeats it.
        closed_ = true;
        ui::runGuarded([this] {
            // An edit still open was dropped when the frame asked.
            if (editing(Cliente))
                Cliente.cancel();
            // Comes after the cancel, so a row still being typed is out of the way, and before the
            // datasets are closed.
            dropNamelessRows();
            Contat.close();
            Cliente.close();
        });
    }
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
