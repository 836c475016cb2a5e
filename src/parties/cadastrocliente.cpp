/*
 * Runs one screen that serves four registers: suppliers, staff, the event log and resellers. Each
 * has its own query, grid panel and row marks in a Register record, and mode_ tells which one
 * cur() hands out. An opening call enters a mode, which resets the screen and activates the
 * matching register of the shell's frame, then loads the rows with load() and reveals the panel
 * with showRegister(). Typed values from grid cells and field pages meet in setFieldText(), which
 * begins the edit, stores the value and redraws the row; saving, deleting and renaming go through
 * the callbacks given in declareRegisters(). The loading_ flag silences the scroll handler while
 * code walks the rows.
 */
#include "parties/cadastrocliente.h"
#include "parties/cadastroparts.h"
#include "parties/cadastrorules.h"
#include "shell/components/calculadora.h"
#include "shell/components/registerframe.h"
#include "platform/ui/controltext.h"
#include "data/posting.h"
#include "shell/components/fieldpage.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "shell/components/registerscreen.h"
#include "parties/cascade.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include <QTableView>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include "shell/cfg.h"
#include "shell/routines/staffpasswords.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Column name and caption of each edit on the supplier's first page. The page's edits are looked
// up by the lower-cased column name, so u"CGC" here is reached as edits.value(u"cgc"). The Estado
// entry also gets a listener of its own in addPage, which matches this exact spelling.
const Fields kSupplierComplemento = {
    {u"TipoCli"_s, u"Qualificação"_s},          {u"ClienteDesde"_s, u"Data Inicio"_s},
    {u"Fundacao"_s, u"Fundação"_s},             {u"inatividade"_s, u"Desativado"_s},
    {u"FoneComercial"_s, u"Telefone Comercial"_s}, {u"FoneResidencial"_s, u"Fone Residencial/Celular"_s},
    {u"Fax"_s, u"Fax"_s},                       {u"Email"_s, u"E-Mail"_s},
    {u"CGC"_s, u"C.N.P.J."_s},                  {u"cpf"_s, u"C.P.F."_s},
    {u"InscricaoEstadual"_s, u"Inscrição Estadual"_s}, {u"Historico"_s, u"Obs.:"_s},
    {u"Endereco"_s, u"Endereço"_s},             {u"Bairro"_s, u"   Bairro"_s},
    {u"CEP"_s, u"   Cep"_s},                    {u"Cidade"_s, u"Cidade"_s},
    {u"UF"_s, u"UF"_s},                         {u"Estado"_s, u"Estado"_s},
};
const Fields kSupplierCondicoes = {
    {u"DiasPagar1"_s, u"P1"_s}, {u"DiasPagar2"_s, u"P2"_s}, {u"DiasPagar3"_s, u"P3"_s}, {u"DiasPagar4"_s, u"P4"_s},
    {u"DiasPagar5"_s, u"P5"_s}, {u"DiasPagar6"_s, u"P6"_s}, {u"dadosbancarios"_s, u"Dados Bancários"_s},
};

} // namespace

TCadastroCliente::TCadastroCliente(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Fornec(&hub.ZivaraRede), Vendedor(&hub.ZivaraRede), Log(&hub.ZivaraRede), Revenda(&hub.ZivaraRede),
      Atividade(&hub.ZivaraRede), Rotina(&hub.ZivaraRede), hub_(hub),
      supplierRules_(hub), staffRules_(hub), resellerRules_(hub, true), customerRules_(hub),
      fieldRules_(hub)
{
    setObjectName(u"CadastroCliente"_s);
    setWindowTitle(u"Fornecedores + Vendedores + Log"_s);
    setEnterAsTab(false);
    // The log has no field pages, yet its record needs a table of edits to point to. The empty one
    // is static so that the pointer stays valid after the constructor returns.
    static QHash<QString, QLineEdit*> none;
    // The four null pointers are the panel, grid, model and pages, filled in later by
    // addRegisterPanel. After the edits come the table, the name column, then the column and value
    // that mark a row: an empty value means that any non-blank text marks it, so a supplier with
    // an inatividade date is marked, while a log row is marked just when Usuario is "ERRO".
    suppliers_ = {&Fornec, nullptr, nullptr, nullptr, nullptr, &edits, u"fornec"_s, u"Fantasia"_s, u"inatividade"_s, {}, ui::clRed, {}};
    staff_ = {&Vendedor, nullptr, nullptr, nullptr, nullptr, &staffEdits, u"vendedor"_s, u"NOME"_s, u"DEMISSAO"_s, {}, ui::clRed, {}};
    resellers_ = {&Revenda, nullptr, nullptr, nullptr, nullptr, &resellerEdits, u"revenda"_s, u"Fantasia"_s, u"DEMISSAO"_s, {}, ui::clRed, {}};
    log_ = {&Log, nullptr, nullptr, nullptr, nullptr, &none, {}, u"Operacao"_s, u"Usuario"_s, u"ERRO"_s, ui::clMaroon, {}};
    // The screen must be built first: declareRegisters copies the grid, model and pages pointers
    // out of the records, and they are still null before this call.
    buildScreen();
    declareRegisters();
    shell::ConnectHelpTopics(this, hub_);
    // Hooked up after building, so the handlers find Status and the panels in place. While
    // loading_ is set a scroll is a walk by code, not a move of the user, and redrawing for it
    // would repaint the controls once per row.
    for (db::Query* q : {&Fornec, &Vendedor, &Log, &Revenda}) {
        q->events.afterInsert = [this](db::Query& d) { afterInsert(d); };
        q->events.afterScroll = [this](db::Query&) {
            if (loading_)
                return;
            Status->clear();
            showRow();
        };
    }
    hub_.panels().TipoVideo(this);
}

TCadastroCliente::~TCadastroCliente() = default;

// The grid column of the current sort, used both for the title that drawTitles paints and for the
// column the frame starts on. A negative result from columnOf means that the grid doesn't show
// sortColumn, and a fixed column is taken instead.
int TCadastroCliente::highlighted()
{
    const int column = cur().model->columnOf(sortColumn);
    return column >= 0 ? column : (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s ? 1 : 0);
}

// ------------------------------------------------------------------ building

void TCadastroCliente::buildScreen()
{
    // The layout has to exist before buildToolbar, which fetches it through layout() to add the
    // bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildToolbar();
    buildSupplierPanel();
    buildStaffPanel();
    // The four register panels share this layout with the same stretch. resetMode hides them all
    // and showRegister shows the current one, which then takes the whole space.
    layout->addWidget(PNFornecedor, 1);
    layout->addWidget(PnVendedor, 1);
    buildLogPanel();
    layout->addWidget(PnLog, 1);
    buildResellerPanel();
    layout->addWidget(PnRevenda, 1);
    // The status bar: the register's state, then the Caps Lock and Num Lock
    // panels.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(u"StatusBar"_s);
    StatusBar->setSizeGripEnabled(false);
    Status = ui::label(StatusBar, u"Status"_s);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    StatusBar->addWidget(Status, 1);
    layout->addWidget(StatusBar);
    // The pop-up panels are not added to the layout here; showPanel centres them over the screen.
    // hidePanels touches every one without a null check, so they must be built before the first
    // change of mode.
    buildSearchPanel();
    buildFilterPanel();
    buildStaffFilterPanel();
    buildObservationPanel();
    buildLogFilterPanel();
    buildPrintPanels();
}

void TCadastroCliente::buildToolbar()
{
    using shell::plainVerb;
    // FiltroOff and FiltroOn run the same handler and differ in look. enterMode offers the first
    // and withdraws the second, since a fresh mode has no filter.
    std::vector<shell::Verb> verbs{
        plainVerb("Incluir", u"Insert"_s, u"Incluir Novo"_s, shell::Standard::Insert),
        plainVerb("Alterar", u"Alterar"_s, u"Alterar Registro"_s, shell::Standard::Alter),
        plainVerb("Gravar", u"&Salvar"_s, u"Salvar Registro"_s, shell::Standard::Save),
        plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar"_s, shell::Standard::Cancel),
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Registro"_s, shell::Standard::Remove),
        plainVerb("Pesquisar", u"&Busca"_s, u"Localizar"_s, [this] { PesquisarClick(); }),
        plainVerb("FiltroOff", u"&Filtro"_s, u"Filtrar"_s, [this] { FiltroClick(); }),
        plainVerb("FiltroOn", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { FiltroClick(); }, true),  // while a filter holds
        plainVerb("Imprimir", u"&Preview"_s, u"Imprimir"_s, [this] { ImprimirClick(); }),
        plainVerb("BotaoMalaDireta", u"Mala Direta"_s, u"Etiquetas de Mala Direta"_s, [this] { MalaDiretaClick(); }),
        plainVerb("ListaEmail", u"Lista Email"_s, u"Gera Arquivo com Lista de Email"_s, [this] { ListaEmailClick(); }),
        plainVerb("Calculadora", u"&Total"_s, u"Calculadora"_s,
                  [this] { shell::ShowCalculator(hub_, u"N"_s); }),
        plainVerb("Saida", u"Esc"_s, u"Saída"_s, [this] { close(); }),
    };
    register_ = new shell::RegisterScreen(hub_, this, u"PNIconis"_s, std::move(verbs), {.push = true, .fit = 24});
    // Ties the button members to the verbs by name, so each string must match one given to
    // plainVerb above. The rest of the screen enables, hides and focuses the buttons through these
    // members.
    register_->bar()->bind({{&Incluir, "Incluir"}, {&Alterar, "Alterar"}, {&Gravar, "Gravar"}, {&Cancelar, "Cancelar"},
                  {&Excluir, "Excluir"}, {&Pesquisar, "Pesquisar"}, {&FiltroOff, "FiltroOff"}, {&FiltroOn, "FiltroOn"},
                  {&Imprimir, "Imprimir"}, {&BotaoMalaDireta, "BotaoMalaDireta"}, {&ListaEmail, "ListaEmail"},
                  {&Calculadora, "Calculadora"}, {&Saida, "Saida"}});
    // The cast holds because buildScreen installs a QVBoxLayout before calling this method.
    static_cast<QVBoxLayout*>(layout())->addWidget(register_->bar());
    setEscapeButton(Saida);
}

void TCadastroCliente::declareRegisters()
{
    // One register of the frame for each mode, in the order of Mode.
    // A register only read declares no rights and no rules.
    const auto declare = [this](Register& mode, shell::RegisterRights rights, const QString& noun,
                                std::function<std::optional<Refusal>(bool isNew)> validate,
                                std::function<void(db::WriteStatements&, const QString&, const QString&)> rename,
                                std::function<QString(const QString&)> removal) {
        // The callbacks below outlive this call. They may keep references to q and mode, which are
        // members of the screen, but must copy validate, rename and removal, which are parameters
        // and end with it.
        db::Query& q = *mode.data;
        shell::Register r{
            .data = &q, .grid = mode.grid, .model = mode.model, .pages = mode.pages, .edits = mode.edits, .nameField = mode.nameField,
            .startColumn = [this] { return highlighted(); },
            .display = [&q, this](const QString& field, const QString& text) { return shownText(q, field, text); },
            .rights = rights,
            .refusals = {.open = u" Você não tem Direito a Ver o Arquivo de Fornecedores, operação Abortada !!!"_s,
                         .alter = u" Você não tem Direito a Alterar este arquivo, operação Abortada !!!"_s},
            .ask = {.whenEditingBegins = true, .remove = shell::Ask::ByOption},
            .on = {.shown = [this] { showControls(); },
                   .inserted = [this] { cur().marked.push_back(false); },
                   .editing = [this] { Status->setText(u"Alteração"_s); },
                   .saved = [this](bool) {
                       // The edit may have set or cleared the date that marks the row, so the
                       // marks are rebuilt before the row is repainted.
                       rememberMarked();
                       cur().model->refreshCurrent();
                       Status->setText(u"Gravado"_s);
                       // The window title doubles as a flag: openSuppliers sets it when called
                       // with a name, and the screen then closes after the first save. setCaption
                       // replaces the title, which ends that behaviour.
                       if (windowTitle() == u"Inclusão de Fornecedor"_s)
                           close();
                   },
                   .reread = [this](const QString& kept) {
                       // Runs the query's own SQL again, so a filter or order in it is kept, then
                       // returns to the row by its name because the reread loses the position.
                       load(cur().data->sql);
                       if (!kept.isEmpty())
                           cur().data->locate(cur().nameField, {kept});
                   },
                   .cancelled = [this] {
                       // A cancelled insert takes its row away, so the mark appended when it was
                       // inserted has to go too; rebuilding the marks brings them back in step
                       // with the rows.
                       rememberMarked();
                       Status->clear();
                   },
                   .removed = [this] { rememberMarked(); }}};
        // The log declares no insert right and so gets no rules. That is why its declaration can
        // pass empty functions: nothing ever calls them.
        if (!rights.insert.isEmpty()) {
            r.rules = {
                .validate = [this, &q, validate] { return validate(q.state() == db::DatasetState::Insert); },
                .save = [this, &q, &mode, noun, rename] {
                    const QString name = q.textOf(mode.nameField);
                    // An insert has no earlier name, so before stays empty and the cascade is
                    // skipped. For a stored row it is the name before the edit, which other tables
                    // may still hold.
                    const QString before = register_->inserting() ? QString() : register_->storedName();
                    // The row and its rename cascade are one write: a failure takes both back.
                    return saveRegisterRow(hub_, q, noun, name, [&](db::WriteStatements& w) {
                        if (!before.isEmpty())
                            rename(w, before, name);
                    });
                },
                .remove = [this, &q, &mode, removal]() -> std::optional<Refusal> {
                    // Asked with the stored name, not the one being typed, and before anything
                    // changes. An empty text means that the row may go; otherwise the refusal
                    // points the user to the name field.
                    if (const QString refusal = removal(register_->storedName()); !refusal.isEmpty())
                        return Refusal{.text = refusal, .kind = u"ERRO"_s, .field = mode.nameField};
                    // A pending edit is dropped first, so the deletion starts from the stored row.
                    if (editing(q))
                        q.cancel();
                    // A staff member also has activity and routine lines in other tables, which
                    // removeStaff deletes in the same transaction.
                    if (&q == &Vendedor)
                        return removeStaff();
                    q.remove();
                    return std::nullopt;
                }};
        }
        register_->add(std::move(r));
    };
    // Column 0 is the company, hidden by resetMode when MultiEmpresa is "N". This is a function
    // and not a value because the column's visibility is settled on entering a mode, long after
    // the declarations.
    const auto companyShown = [this] { return !cur().grid->isColumnHidden(0); };
    declare(suppliers_,
            {.open = {u"FornecedorVer"_s}, .insert = {u"AeiIncluirFornec"_s}, .alter = {u"AeiAlterarFornec"_s},
             .remove = {u"AeiExcluirFornec"_s}, .hide = true},
            u"Fornecedor"_s,
            [this, companyShown](bool isNew) { return supplierRules_.checkBeforeSave(Fornec, isNew, companyShown()); },
            [this](db::WriteStatements& w, const QString& before, const QString& name) { supplierRules_.runRename(w, before, name); },
            [this](const QString& name) { return supplierRules_.deletionRefusal(name); });
    declare(staff_,
            {.insert = {u"VendedorIncluir"_s}, .alter = {u"VendedorAlterar"_s}, .remove = {u"VendedorExcluir"_s}, .hide = true},
            u"Funcionário"_s,
            [this, companyShown](bool isNew) {
                return staffRules_.checkBeforeSave(Vendedor, isNew, companyShown(), vendedorModel->columnOf(u"CLIENTE"_s) >= 0);
            },
            [this](db::WriteStatements& w, const QString& before, const QString& name) { staffRules_.runRename(w, before, name); },
            [this](const QString& name) { return staffRules_.deletionRefusal(name); });
    declare(log_, {}, {}, {}, {}, {});
    declare(resellers_,
            {.insert = {u"RevendaIncluir"_s}, .alter = {u"RevendaAlterar"_s}, .remove = {u"RevendaExcluir"_s}, .hide = true},
            u"Revenda"_s,
            [this, companyShown](bool isNew) { return resellerRules_.checkResellerBeforeSave(Revenda, isNew, companyShown()); },
            [this](db::WriteStatements& w, const QString& before, const QString& name) { resellerRules_.runRename(w, before, name); },
            [this](const QString& name) { return resellerRules_.deletionRefusal(name); });
    // The indexes follow the order of the declare calls: suppliers 0, staff 1, log 2, resellers 3.
    // enterMode relies on it when it activates int(mode) - 1, so a new register needs its place in
    // both Mode and this sequence.
    for (int index = 0; index < 4; ++index)
        register_->followGrid(index);
}

// True when the caller may go on: no mode is active, no row is being edited, or the edited row was
// saved. False means that the save was refused and the edit is still open.
bool TCadastroCliente::savePending() { return mode_ == Mode::None || !editing(*cur().data) || register_->save(); }

// Creates the panel, model and grid of a register and stores them in its record. With a pages name
// it also adds the tab widget and lays both out; without one it stops after the grid, sets no
// layout and leaves r.pages null.
void TCadastroCliente::addRegisterPanel(Register& r, const QString& panelName, const QString& gridName,
                                        std::vector<ui::GridColumn> columns, std::initializer_list<int> widths,
                                        const QString& pagesName)
{
    QFrame* panel = ui::panel(this, panelName);
    r.panel = panel;
    r.model = new ui::QueryGridModel(this);
    // The value is written to the query's current row, so the cursor must reach the edited row
    // first; if it can't, nothing is stored. The comma expression then yields true whatever
    // setFieldText did, so the result says only that the row was reached.
    r.model->setCellEditor([this](int row, const QString& field, const QString& text) {
        return goToRow(row) && (setFieldText(field, text), true);
    });
    // Even rows light blue, a deactivated or dismissed row red with white text.
    r.model->setCellRule([&r](int row, int, int role) -> QVariant {
        // A negative row stands for no data row, so no colour applies.
        if (row < 0)
            return {};
        // The marks are a separate list that can be shorter than the model while rows are
        // changing. The size check lets such a row paint as unmarked instead of reading past the
        // end.
        const bool off = row < int(r.marked.size()) && r.marked[size_t(row)];
        if (role == Qt::BackgroundRole) {
            if (off)
                return ui::toQColor(r.markColour);
            // Rows count from 0, so index 1, the second row on screen, is the first light blue
            // one. The test comes after the mark, whose colour therefore wins on even rows.
            if ((row + 1) % 2 == 0)
                return ui::toQColor(kEvenRow);
        }
        if (role == Qt::ForegroundRole && off)
            return ui::toQColor(ui::clWhite);
        return {};
    });
    r.grid = shell::registerGrid(panel, gridName, r.model, {}, this);
    r.grid->setMinimumHeight(200);
    connect(r.grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ui::runGuarded([&] { TituloClick(section); }); });
    // Binding gives the model its columns, so the widths can be set only afterwards. They apply
    // from the left: for suppliers 100 goes to Empresa and 240 to Fantasia.
    r.model->bind(*r.data, std::move(columns));
    int column = 0;
    for (int width : widths)
        r.grid->setColumnWidth(column++, width);
    if (pagesName.isEmpty())
        return;
    r.pages = new QTabWidget(panel);
    r.pages->setObjectName(pagesName);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, r.grid, r.pages}.attachTo(panel);
}

// Adds a tab of edits for the given columns. The edits land in the register's table under
// lower-case names, and what is entered in them is passed to setFieldText.
void TCadastroCliente::addPage(Register& r, const char* name, const QString& caption, const Fields& fields, int columns)
{
    db::Query* data = r.data;
    QWidget* w = shell::addFieldPage(r.pages, QString::fromLatin1(name), caption, fields, columns, this, *r.edits,
                                     [this, data](const QString& field, QLineEdit* e) {
                                         // Skips values that nobody entered: the frame is filling
                                         // the edits, there is no row, or another register is
                                         // current. The text is compared with what shownText gives
                                         // rather than with the raw field, so a password edit left
                                         // on its placeholder doesn't overwrite the stored hash.
                                         if (register_->showing() || !data->isOpen() || !data->currentRow() || data != cur().data
                                             || e->text() == shownText(*data, field, data->textOf(field)))
                                             return;
                                         ui::runGuarded([&] { setFieldText(field, e->text()); });
                                     });
    for (const auto& [field, text] : fields) {
        QLineEdit* e = r.edits->value(field.toLower());
        // The supplier's state, chosen from its list, saves the row.
        if (data == &Fornec && field == u"Estado"_s)
            connect(e, &QLineEdit::textChanged, this, [this, e, name = field] {
                // QLineEdit clears its modified flag when code sets the text and raises it when
                // the user types. An unmodified change outside a redraw is thus a choice put in
                // from the list, and the comparison with the query confirms that the value has
                // already reached the row.
                if (!e->isModified() && cur().data == &Fornec && !register_->showing() && editing(Fornec)
                    && e->text() == Fornec.textOf(name))
                    ui::runGuarded([this] {
                        if (register_->save()) {
                            DbgFornecedor->setFocus();
                            // recNo counts from 1 and model rows from 0. qMax keeps the index at 0
                            // when there is no current record.
                            DbgFornecedor->setCurrentIndex(fornecModel->index(qMax(0, Fornec.recNo() - 1), 0));
                        }
                    });
            });
        // A field with a lookup gets a caption that acts like a link. The label carries the field
        // name in a property and reports its events to this screen's event filter, which can tell
        // from it which field was meant.
        if (const QString hint = lookupCaptionHint(r.table, field.toLower()); !hint.isEmpty()) {
            auto* l = w->findChild<QLabel*>(u"Lb"_s + field);
            l->setProperty("lookupField", field.toLower());
            l->setToolTip(hint);
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
    }
}

void TCadastroCliente::buildSupplierPanel()
{
    // Empresa must stay the first column: resetMode hides column 0 when MultiEmpresa is "N", and
    // the checks before saving read that column's visibility.
    addRegisterPanel(suppliers_, u"PNFornecedor"_s, u"DbgFornecedor"_s,
                     {{.field = u"Empresa"_s, .title = u"Empresa (F3)"_s, .editable = true},
                      {.field = u"Fantasia"_s, .title = u"Nome Fantasia"_s, .editable = true},
                      {.field = u"Nome"_s, .title = u"Razão Social"_s, .editable = true},
                      {.field = u"Contato"_s, .title = u"Nome do Contato"_s, .editable = true},
                      moneyColumn(u"Desconto"_s, u"Desconto"_s),
                      {.field = u"Atividade"_s, .title = u"Atividade"_s, .editable = true}},
                     {100, 240, 250, 130, 70, 130}, u"PaginasFornecedor"_s);
    // The named members are copies of the record's pointers, so they can be taken only once
    // addRegisterPanel has filled them.
    PNFornecedor = suppliers_.panel;
    DbgFornecedor = suppliers_.grid;
    fornecModel = suppliers_.model;
    PaginasFornecedor = suppliers_.pages;
    addPage(suppliers_, "Complemento", u"Complemento"_s, kSupplierComplemento, 3);
    addPage(suppliers_, "CondicoesComerciais", u"Condições Comerciais"_s, kSupplierCondicoes, 2);
    // Every position may stay blank, so a field can be emptied.
    edits.value(u"cgc"_s)->setInputMask(u"00000000/0000-00;_"_s);
    edits.value(u"cpf"_s)->setInputMask(u"000.000.000-00;_"_s);
}

// ------------------------------------------------------------------ opening

void TCadastroCliente::EditarFornecedor(shell::HubContext& hub, const QString& company, const QString& name, const QString& mode,
                                        QWidget* parent)
{
    // Reuses an open screen or makes one, with created telling which. When openSuppliers returns
    // false it has already closed the screen for lack of the right, so the screen must not be
    // presented. A supplier name has the same effect on the last argument as mode "M".
    bool created = false;
    TCadastroCliente* screen = openRegisterScreen<TCadastroCliente>(hub, parent, &created);
    if (screen->openSuppliers(company, name))
        presentRegisterScreen(screen, created, !shell::TrimText(name).isEmpty() || mode == u"M"_s);
}

void TCadastroCliente::resetMode()
{
    // Brings back the buttons that a previous mode may have hidden, before the new mode decides on
    // its own.
    ListaEmail->setVisible(true);
    for (QPushButton* b : {Pesquisar, Gravar, Excluir, Incluir, Cancelar})
        b->setVisible(true);
    // Edits still open are cancelled, not saved, before the queries close. A caller that wants to
    // keep them has to run savePending first.
    for (Register* r : {&suppliers_, &staff_, &log_, &resellers_}) {
        if (editing(*r->data))
            r->data->cancel();
        r->data->close();
        r->panel->hide();
        r->grid->setColumnHidden(0, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);
    }
    supplierFilter = {};
    staffFilter = {};
    resellerFilter = {};
    for (db::Query* lines : {&Atividade, &Rotina}) {
        if (editing(*lines))
            lines->cancel();
        lines->close();
    }
    listsOwner_ = -1;
    // mode_ still names the old mode here. Its panel was hidden above, so hidePanels finds the
    // grid invisible and leaves the focus alone.
    hidePanels();
}

// Prepares the screen for a register without loading rows: the caller follows with load() or a
// query of its own, then showRegister(). The filter button goes back to its inactive form because
// resetMode has emptied the filters.
void TCadastroCliente::enterMode(Mode mode, bool print, bool mailLabels, const QString& searchCaption)
{
    resetMode();
    mode_ = mode;
    register_->activate(int(mode) - 1);
    shell::VerbBar* bar = register_->bar();
    bar->setOffered(u"Imprimir"_s, print);
    bar->setOffered(u"FiltroOff"_s, true);
    bar->setOffered(u"FiltroOn"_s, false);
    bar->setOffered(u"BotaoMalaDireta"_s, mailLabels);
    LbPesquisar->setText(searchCaption);
}

// Goes to the row named wanted and starts editing it without asking, or begins a new row named
// newName. The search runs over the rows of the open query, so the register must be loaded before
// this call.
void TCadastroCliente::openNamed(const QString& wanted, const QString& newName)
{
    Register& r = cur();
    if (!r.data->locate(r.nameField, {wanted}, true, false)) {
        // Registered anew: only by whom may include.
        register_->insert();
        // The insert can be refused, which leaves the query out of the Insert state; writing the
        // name then would hit no new row.
        if (r.data->state() == db::DatasetState::Insert)
            r.data->fieldByName(r.nameField).setAsString(newName);
        r.model->reload();
    } else {
        register_->beginEdit(false);
    }
    showRow();
}

// Runs last in an opening. enableIcons looks at which buttons are visible, so the verbs must have
// been offered already, and the grid can take the focus only once its panel is shown.
void TCadastroCliente::showRegister()
{
    enableIcons();
    drawTitles();
    cur().panel->show();
    cur().grid->setFocus();
}

bool TCadastroCliente::openSuppliers(const QString& company, const QString& name)
{
    // The right is asked of the frame's active register, so suppliers are activated first. mode_
    // and the data change only after the check has passed.
    register_->activate(int(Mode::Suppliers) - 1);
    if (!register_->mayOpen()) {
        close();
        return false;
    }
    enterMode(Mode::Suppliers, hub_.rights().UserHasRight(u"AeiImprimirFornec"_s), true, u"Nome Fantasia"_s);
    sortColumn = u"Fantasia"_s;
    const QString wanted = shell::TrimText(name);
    if (wanted.isEmpty()) {
        load(u"select * from fornec order by fantasia"_s);
        setCaption();
    } else {
        setWindowTitle(u"Inclusão de Fornecedor"_s);
        db::Query known(&hub_.ZivaraRede);
        // Looks for the name before choosing what to load: a known supplier is opened alone.
        if (hub_.sql().OpenQueryRetrying(known, hub_.ZivaraRede,
                                         u"select recno from fornec where fantasia="_s + db::quote(wanted) + u" limit 0,1"_s, false)
            && !known.isEmpty()) {
            load(u"select * from fornec where Fantasia="_s + db::quote(wanted));
        } else {
            // A query with no rows still brings the table's columns, which the insert below needs
            // for its fields.
            load(u"select * from fornec limit 0,0"_s);
            // Registered anew: only by whom may include.
            register_->insert();
            if (Fornec.state() == db::DatasetState::Insert) {
                // The insert has already run afterInsert, which put in the default company. The
                // values here come later and win, so the new row gets the caller's company.
                Fornec.fieldByName(u"Empresa"_s).setAsString(company);
                Fornec.fieldByName(u"Fantasia"_s).setAsString(wanted);
                Fornec.fieldByName(u"Nome"_s).setAsString(wanted);
                Fornec.fieldByName(u"TipoCli"_s).setAsString(u"BOM"_s);
                Fornec.fieldByName(u"Estado"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
                fornecModel->reload();
                showRow();
            }
        }
    }
    showRegister();
    return true;
}

void TCadastroCliente::setCaption()
{
    if (mode_ == Mode::Log)
        setWindowTitle(QString::number(Log.recordCount()) + u" Evento(s)"_s);
    else if (mode_ == Mode::Resellers)
        setWindowTitle(QString::number(Revenda.recordCount()) + u" Revendedor(es)"_s);
    else if (mode_ == Mode::Staff)
        setWindowTitle(QString::number(Vendedor.recordCount()) + u" Funcionário(s)"_s);
    else
        setWindowTitle(QString::number(Fornec.recordCount()) + u" Fornecedore(s)"_s);
}

void TCadastroCliente::load(const QString& sql)
{
    Register& r = cur();
    // Held through the opening and the marking so that scrolls don't redraw. The marks are ready
    // before the model reloads, because the grid's colours read them, and showRow then draws the
    // controls once.
    loading_ = true;
    hub_.sql().OpenQueryRetrying(*r.data, hub_.ZivaraRede, sql, false);
    rememberMarked();
    loading_ = false;
    r.model->reload();
    Status->clear();
    showRow();
}

// Rebuilds the list of marked rows by visiting each one, since the grid can't read the mark column
// of a row that isn't current. Record i goes to entry i - 1: with a date on the second of three
// suppliers the result is false, true, false. It returns before moving the cursor when a row is
// being edited, as leaving that row would disturb the edit.
void TCadastroCliente::rememberMarked()
{
    Register& r = cur();
    db::Query& q = *r.data;
    r.marked.assign(size_t(q.recordCount()), false);
    if (q.isEmpty() || editing(q))
        return;
    // load() calls this with loading_ already set. Restoring the earlier value instead of clearing
    // it keeps the handler silent until load() is done.
    const bool was = loading_;
    loading_ = true;
    const int at = q.recNo();
    for (int i = 1; i <= q.recordCount(); ++i) {
        q.moveTo(i);
        const QString mark = shell::TrimText(q.textOf(r.markField));
        r.marked[size_t(i - 1)] = r.markValue.isEmpty() ? !mark.isEmpty() : mark == r.markValue;
    }
    q.moveTo(at);
    loading_ = was;
}

void TCadastroCliente::drawTitles() { shell::ColorGridTitles(cur().grid, ui::clGreen, ui::clWhite, highlighted()); }

// Redraws through the frame, which fills the edits and calls back showControls for what it doesn't
// know: notes, lists, photo and event detail.
void TCadastroCliente::showRow()
{
    if (mode_ != Mode::None)
        register_->show();
}

void TCadastroCliente::showControls()
{
    db::Query& q = *cur().data;
    // Without a current row the controls are emptied, so nothing of the previous row stays on
    // view.
    const bool any = q.isOpen() && q.currentRow();
    if (mode_ == Mode::Staff) {
        Observacao->setPlainText(any ? q.textOf(u"observacao"_s) : QString());
        showPersonLists();
    }
    showPhotoOfRow();
    if (mode_ == Mode::Log) {
        LogDetalhe->setPlainText(any ? q.textOf(u"Detalhe"_s) : QString());
        const bool error = any && q.textOf(u"Usuario"_s) == u"ERRO"_s;
        // The style is set for every event, with an empty one for ordinary events; otherwise the
        // red of an error would remain on the next row.
        LogDetalhe->setStyleSheet(error ? u"QPlainTextEdit { background-color: rgb(255,0,0); color: white; }"_s : QString());
    }
}


// ------------------------------------------------------------------ panels

void TCadastroCliente::disableIcons()
{
    // Keeps the user from acting on the register while a pop-up panel is open. Saida is not in the
    // list, so the screen can still be left.
    for (QPushButton* b : {Pesquisar, FiltroOff, FiltroOn, Excluir, Cancelar, Incluir, Gravar, Imprimir, Calculadora})
        b->setEnabled(false);
}

void TCadastroCliente::enableIcons()
{
    for (QPushButton* b : {Pesquisar, Cancelar, Calculadora})
        b->setEnabled(true);
    // isVisibleTo ignores whether the screen itself is shown yet, so this also works during
    // opening. A button hidden from the user stays disabled.
    for (QPushButton* b : {FiltroOff, FiltroOn, Excluir, Incluir, Gravar, Imprimir})
        b->setEnabled(b->isVisibleTo(this));
}

void TCadastroCliente::showPanel(QFrame* panel, QWidget* focus)
{
    disableIcons();
    shell::showCentred(this, panel, focus);
}

void TCadastroCliente::hidePanels()
{
    for (QFrame* p : {PnPesquisar, PnFiltro, PnFiltroVendedor, PnObs, PnFiltroLog, PnImprimir, PnMalaDireta, PnListaEmail})
        p->hide();
    enableIcons();
    if (mode_ == Mode::None)
        return;
    Register& r = cur();
    if (r.grid->isVisibleTo(this)) {
        r.grid->setFocus();
        // An empty query has no row to select. Otherwise record 1 is model row 0, hence the
        // subtraction.
        if (r.data->isOpen() && !r.data->isEmpty())
            r.grid->setCurrentIndex(r.model->index(r.data->recNo() - 1, 0));
    }
}

// ------------------------------------------------------------------ rows

void TCadastroCliente::afterInsert(db::Query& q)
{
    Status->setText(u"Inclusão"_s);
    // Defaults of a new row, written by the query's insert hook before any caller adds its own
    // values. The last branch is the staff's, as the log declares no right to insert.
    if (&q == &Fornec) {
        q.fieldByName(u"TipoCli"_s).setAsString(u"BOM"_s);
        q.fieldByName(u"Estado"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
        q.fieldByName(u"Empresa"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    } else if (&q == &Revenda) {
        q.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
        q.fieldByName(u"EMPRESA"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
        q.fieldByName(u"senha"_s).setAsString(u"**********"_s);
    } else {
        q.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
        q.fieldByName(u"EMPRESA"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
        // No password until the person chooses one.
    }
}

QString TCadastroCliente::shownText(const db::Query& q, const QString& field, const QString& text) const
{
    // A person's password is kept as a hash: its edit shows that there is
    // one, and what is typed there becomes the new one.
    if (&q == &Vendedor && field.compare(u"senha"_s, Qt::CaseInsensitive) == 0 && shell::IsPasswordHash(text))
        return QString::fromUtf16(shell::kStaffPasswordShown);
    return text;
}

bool TCadastroCliente::beginEdit(bool ask) { return mode_ != Mode::None && register_->beginEdit(ask); }

void TCadastroCliente::setFieldText(const QString& fieldName, const QString& typed)
{
    Register& r = cur();
    db::Query& q = *r.data;
    if (!q.isOpen())
        return;
    // A row at rest must first enter editing, which may ask the user and can be refused; the value
    // is then dropped. A row already being edited or inserted goes straight on.
    if (q.state() == db::DatasetState::Browse && (q.isEmpty() || !beginEdit(true)))
        return;
    if (&q == &Revenda && fieldName.compare(u"cep"_s, Qt::CaseInsensitive) == 0)
        return storeResellerCep(typed);
    // No result means that the value was stored. A refusal that is just a notice shows its message
    // and carries on to the redraw; any other stops here.
    if (const auto refusal = fieldRules_.store(q, r.table, fieldName, typed)) {
        if (!refusal->notice)
            return register_->refuse(*refusal);
        ui::ShowMessageBox(refusal->text, refusal->title, refusal->kind, 0, refusal->colour);
    }
    r.model->refreshCurrent();
    showRow();
    // The last field of a row saves it and gives the grid the focus.
    if (RegisterFieldRules::endsRow(r.table, fieldName) && register_->save()) {
        r.grid->setFocus();
        r.grid->setCurrentIndex(r.model->index(qMax(0, q.recNo() - 1), 0));
    }
}

bool TCadastroCliente::goToRow(int row)
{
    return mode_ != Mode::None && register_->goToRow(row);
}

// ------------------------------------------------------------------ staff

std::optional<Refusal> TCadastroCliente::removeStaff()
{
    // The person goes with its activities and routines, or nothing goes.
    const QString owner = QString::number(Vendedor.fieldByName(u"RECNO"_s).asInteger());
    QString failure;
    {
        // The inner block ends the transaction before the rows are read again below. A failure
        // inside it, whether reported or thrown, ends up as text in failure.
        db::WriteTransaction tx(hub_.ZivaraRede);
        try {
            if (!tx.active())
                failure = tx.error();
            else {
                Vendedor.remove();
                for (const char16_t* lines : {u"vendedoratividade", u"vendedorrotina"})
                    tx.statements().exec(u"delete from "_s + QString::fromUtf16(lines) + u" where registro="_s + owner);
                // When the commit fails because of a statement, the statement's own error says
                // more than the transaction's, so it is preferred.
                if (!tx.commit())
                    failure = tx.statements().ok() ? tx.error() : tx.statements().error();
            }
        } catch (const db::Error& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    if (failure.isEmpty())
        return std::nullopt;
    // The query has dropped the person from its rows even though the database kept them, so the
    // list is read again to show the true state.
    load(Vendedor.sql);
    return Refusal{.text = shell::currentNickname() + u", não foi possível excluir o Funcionário, nada foi alterado: "_s + failure,
                   .kind = u"ERRO"_s};
}

void TCadastroCliente::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising. Placing
    // the window and moving the focus again would undo what the user had arranged.
    if (event->spontaneous())
        return;
    shell::PlaceUnderTopBar(this, hub_, 1000);
    shell::ShowKeyboardLocks(StatusBar);
    if (mode_ != Mode::None)
        cur().grid->setFocus();
    if (askFilterOnShow_) {
        // Cleared before the message appears, so a further show event doesn't ask again.
        askFilterOnShow_ = false;
        ui::ShowMessageBox(u"Defina no Filtro o que deseja Ver !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        FiltroClick();
    }
}

void TCadastroCliente::closeEvent(QCloseEvent* event)
{
    ui::runGuarded([this] {
        for (db::Query* q : {&Fornec, &Vendedor, &Log, &Revenda, &Atividade, &Rotina}) {
            // Closing discards an unfinished edit without asking.
            if (editing(*q))
                q->cancel();
            q->close();
        }
        // The name is set only while a work table exists. It is cleared after the drop so that a
        // second close has nothing left to remove.
        if (!scratchTable.isEmpty())
            hub_.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + scratchTable);
        scratchTable.clear();
    });
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
