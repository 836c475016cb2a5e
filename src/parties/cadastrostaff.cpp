// The staff register: its panel with the pages of a person, the person's
// activities and work routines, the dated observations, and its opening.
#include "parties/cadastrocliente.h"
#include "shell/components/registerscreen.h"
#include "parties/cadastroparts.h"
#include "shell/components/registerframe.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The order is that of the page. CPF, senha and salario must stay, since their boxes are used
// without a null test. The last two, dadosbancarios and Historico, are the staff fields at which
// RegisterFieldRules::endsRow closes the row.
const Fields kStaffComplemento = {
    {u"TIPO"_s, u"Profissão"_s},           {u"setor"_s, u"Setor / Departamento"_s},
    {u"IDENTIDADE"_s, u"Identidade"_s},    {u"CPF"_s, u"C.P.F."_s},
    {u"ENDERECO"_s, u"Endereço"_s},        {u"BAIRRO"_s, u"Bairro"_s},
    {u"CEP"_s, u"Cep"_s},                  {u"CIDADE"_s, u"Cidade"_s},
    {u"ESTADO"_s, u"Estado"_s},            {u"ZONA"_s, u"Zona"_s},
    {u"EMAIL"_s, u"E-Mail"_s},             {u"FONECOMERCIAL"_s, u"Telefones"_s},
    {u"ADMISSAO"_s, u"Admissão"_s},        {u"DEMISSAO"_s, u"Demissão"_s},
    {u"ANIVERSARIO"_s, u"Nascimento"_s},   {u"DATAPERIODICO"_s, u"Último Períodico"_s},
    {u"SITUACAOSAUDE"_s, u"Situação Física"_s}, {u"salario"_s, u"Salário"_s},
    {u"feriasinicio"_s, u"Ferias Início"_s}, {u"feriasfim"_s, u"Ferias Fim"_s},
    {u"exibiragendavisita"_s, u"Agenda Visita"_s}, {u"registrapontoeletronico"_s, u"Registra Ponto Eletrônico"_s},
    {u"senha"_s, u"Senha Pocket / Ponto"_s}, {u"dadosbancarios"_s, u"Dados Bancários"_s},
    {u"Historico"_s, u"Histórico"_s},
};

// Builds the 28 clock columns from seven day prefixes and four parts: `seg` and `entradaturnoum`
// give `segentradaturnoum`, captioned "Segunda Entrada Manhã". Every part must keep "turno" in its
// name, for that is how RegisterFieldRules knows a clock time.
Fields clockFields()
{
    Fields out;
    const std::pair<const char16_t*, const char16_t*> days[] = {{u"seg", u"Segunda"}, {u"ter", u"Terça"}, {u"qua", u"Quarta"},
                                                               {u"qui", u"Quinta"}, {u"sex", u"Sexta"}, {u"sab", u"Sábado"},
                                                               {u"dom", u"Domingo"}};
    const std::pair<const char16_t*, const char16_t*> parts[] = {{u"entradaturnoum", u"Entrada Manhã"},
                                                                {u"saidaturnoum", u"Saída Manhã"},
                                                                {u"entradaturnodois", u"Entrada Tarde"},
                                                                {u"saidaturnodois", u"Saída Tarde"}};
    // Days are the outer loop, so the four times of one day stand together.
    for (const auto& [prefix, day] : days)
        for (const auto& [column, caption] : parts)
            out.push_back({QString::fromUtf16(prefix) + QString::fromUtf16(column),
                           QString::fromUtf16(day) + u" "_s + QString::fromUtf16(caption)});
    return out;
}

} // namespace

void TCadastroCliente::buildStaffPanel()
{
    // The grid's columns depend on the installation: set when it opens.
    addRegisterPanel(staff_, u"PnVendedor"_s, u"DbgVendedor"_s, {}, {}, u"PaginasVendedor"_s);
    // Copied before the pages are made, because the notes page and both list pages take
    // PaginasVendedor as their parent.
    PnVendedor = staff_.panel;
    DbgVendedor = staff_.grid;
    vendedorModel = staff_.model;
    PaginasVendedor = staff_.pages;
    addPage(staff_, "ComplementoVendedor", u"Complemento"_s, kStaffComplemento, 3);
    // Index 0 is the page added just above, so the photo must follow that call and the page must
    // stay first.
    FotoVendedor = addPhoto(PaginasVendedor->widget(0), u"Vendedor"_s);
    addPage(staff_, "PontoEletronico", u"Ponto Eletrônico"_s, clockFields(), 4);
    auto* notes = new QWidget(PaginasVendedor);
    notes->setObjectName(u"Observacoes"_s);
    Observacao = new QPlainTextEdit(notes);
    Observacao->setObjectName(u"Observacao"_s);
    // Read-only because an observation isn't edited in place: new text is typed in EdObs, and
    // GravarObsClick puts it together with the older text.
    Observacao->setReadOnly(true);
    // Without a focus policy the button leaves the keyboard focus where it was when it is clicked.
    QPushButton* add = ui::button(notes, u"BtIncluirObs"_s, u"Incluir"_s, Qt::NoFocus);
    connect(add, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { IncluirObsClick(); }); });
    {
        using namespace ui::layout;
        Column{Observacao, Row{Stretch{}, add}}.attachTo(notes);
    }
    PaginasVendedor->addTab(notes, u"Observações"_s);
    PaginasVendedor->addTab(buildPersonListPage(false), u"Atividades"_s);
    PaginasVendedor->addTab(buildPersonListPage(true), u"Rotinas de Trabalho"_s);
    staffEdits.value(u"cpf"_s)->setInputMask(u"000.000.000-00;_"_s);
    staffEdits.value(u"senha"_s)->setEchoMode(QLineEdit::Password);
    staffEdits.value(u"senha"_s)->setMaxLength(10);
    // Goes through the same list that made the boxes, so each one exists. The mask fixes only the
    // shape: "99:99" can still be typed, and it is clockTime that judges it.
    for (const auto& [field, caption] : clockFields())
        staffEdits.value(field.toLower())->setInputMask(u"00:00;_"_s);
    PnVendedor->hide();
}

// One builder serves both lists; `routine` picks the query, the model and grid members, the object
// names and the captions. Both tables keep their text in `nomeatividade`, so the editing code is
// shared.
QWidget* TCadastroCliente::buildPersonListPage(bool routine)
{
    const QString name = routine ? u"Rotina"_s : u"Atividade"_s;
    db::Query& data = routine ? Rotina : Atividade;
    auto* page = new QWidget(PaginasVendedor);
    page->setObjectName(routine ? u"RotinasTrabalho"_s : u"Atividades"_s);
    auto* model = new ui::QueryGridModel(this);
    model->bind(data, {{.field = u"nomeatividade"_s, .title = routine ? u"Rotina de Trabalho"_s : u"Atividade"_s, .editable = true}});
    // The editor outlives this call: `data` refers to a member query of the screen and `model` is
    // a child of it, so both stay valid as long as the screen does.
    model->setCellEditor([this, &data, model](int row, const QString& field, const QString& text) {
        bool stored = false;
        ui::runGuarded([&] {
            if (!data.isOpen() || !data.currentRow())
                return;
            // Grid rows count from 0 and records from 1, so row 2 is record 3. While a line is
            // being edited the cursor isn't moved, and the text goes to that line.
            if (row != data.recNo() - 1 && !editing(data))
                data.moveTo(row + 1);
            const QString value = shell::StripSqlChars(shell::TrimText(text));
            if (value.isEmpty()) {
                // A new line left empty is dropped; a line keeps its text.
                if (data.state() == db::DatasetState::Insert)
                    data.cancel();
                // Brings the stored text back into the cell, or takes the dropped new line out of
                // the grid.
                model->reload();
                return;
            }
            // A line just appended is already in insert state and must not be put in edit again.
            if (!editing(data))
                data.edit();
            data.fieldByName(field).setAsString(value);
            data.post();
            model->refreshCurrent();
            // Set last, so each earlier way out reports the text as not stored.
            stored = true;
        });
        return stored;
    });
    QTableView* grid = shell::registerGrid(page, u"Dbg"_s + name, model, {}, this);
    grid->horizontalHeader()->setStretchLastSection(true);
    QPushButton* add = ui::button(page, u"BtIncluir"_s + name, u"Incluir"_s, Qt::NoFocus);
    QPushButton* remove = ui::button(page, u"BtExcluir"_s + name, u"Excluir"_s, Qt::NoFocus);
    connect(add, &QPushButton::clicked, this, [this, routine] { ui::runGuarded([&] { IncluirAtividadeClick(routine); }); });
    connect(remove, &QPushButton::clicked, this, [this, routine] { ui::runGuarded([&] { ExcluirAtividadeClick(routine); }); });
    (routine ? DbgRotina : DbgAtividade) = grid;
    (routine ? rotinaModel : atividadeModel) = model;
    using namespace ui::layout;
    Column{grid, Row{Stretch{}, add, remove}}.attachTo(page);
    return page;
}

// Keeps the activities and routines in step with the person shown. listsOwner_ remembers whose
// lines are loaded, so redrawing the same person costs no query and doesn't disturb a line being
// typed.
void TCadastroCliente::showPersonLists()
{
    const bool any = mode_ == Mode::Staff && Vendedor.isOpen() && Vendedor.currentRow();
    // The owner is 0 outside the staff mode, with no current row, and for a new person whose RECNO
    // is still null; the lists are then closed and stay empty.
    const qint64 owner = any && !Vendedor.fieldByName(u"RECNO"_s).isNull() ? Vendedor.fieldByName(u"RECNO"_s).asInteger() : 0;
    if (owner == listsOwner_)
        return;
    listsOwner_ = owner;
    for (auto [data, model] : {std::pair{&Atividade, atividadeModel}, std::pair{&Rotina, rotinaModel}}) {
        // A line half typed belongs to the person being left, so it is dropped before the query
        // closes.
        if (editing(*data))
            data->cancel();
        data->close();
        if (owner > 0)
            hub_.sql().OpenQueryRetrying(*data, hub_.ZivaraRede,
                                         u"select * from "_s + (data == &Rotina ? u"vendedorrotina"_s : u"vendedoratividade"_s)
                                             + u" where registro="_s + QString::number(owner) + u" order by recno"_s,
                                         false);
        model->reload();
    }
}

void TCadastroCliente::IncluirAtividadeClick(bool routine)
{
    // The visibility of the Incluir button doubles as the permission to add. isVisibleTo looks at
    // the button relative to this screen, so the answer doesn't depend on the window itself being
    // on display.
    if (mode_ != Mode::Staff || !Vendedor.isOpen() || Vendedor.isEmpty() || !Incluir->isVisibleTo(this))
        return;
    // The lines hang on the person's record number: a new or changed
    // person is saved first.
    if (!savePending())
        return;
    // Saving may have just given a new person a record number. The owner then goes from 0 to that
    // number and the lists open; otherwise they would still be closed at the test below.
    showPersonLists();
    db::Query& data = routine ? Rotina : Atividade;
    QTableView* grid = routine ? DbgRotina : DbgAtividade;
    ui::QueryGridModel* model = routine ? rotinaModel : atividadeModel;
    if (!data.isOpen())
        return;
    // A second press of Incluir replaces the unfinished line instead of adding another.
    if (editing(data))
        data.cancel();
    data.append();
    // Ties the line to the person. The owner is above 0 here, since showPersonLists opens the
    // query only then.
    data.fieldByName(u"registro"_s).setAsInteger(listsOwner_);
    model->reload();
    // The tab comes to the front before its grid takes the focus, and the cell chosen is the new
    // line's: record 4 is grid row 3.
    PaginasVendedor->setCurrentWidget(grid->parentWidget());
    grid->setFocus();
    grid->setCurrentIndex(model->index(data.recNo() - 1, 0));
}

void TCadastroCliente::ExcluirAtividadeClick(bool routine)
{
    db::Query& data = routine ? Rotina : Atividade;
    ui::QueryGridModel* model = routine ? rotinaModel : atividadeModel;
    if (mode_ != Mode::Staff || !data.isOpen() || data.isEmpty() || !Excluir->isVisibleTo(this))
        return;
    // A line not yet saved is dropped without a question, as nothing stored is lost.
    if (data.state() == db::DatasetState::Insert) {
        data.cancel();
    } else {
        if (!shell::askYes(u", Deseja Excluir ["_s + data.textOf(u"nomeatividade"_s) + u"] ?"_s))
            return;
        // A pending change to the line is given up first, so the removal acts on a line that is
        // not in edit.
        if (editing(data))
            data.cancel();
        data.remove();
    }
    model->reload();
}

void TCadastroCliente::buildObservationPanel()
{
    PnObs = shell::popupPanel(this, u"PnObs"_s);
    EdObs = ui::edit(PnObs, u"EdObs"_s, 420);
    // As event filter, the screen sees the keys typed in EdObs before the box does; Enter and Esc,
    // which the label offers, are keys for the screen to handle.
    EdObs->installEventFilter(this);
    using namespace ui::layout;
    Column{ui::label(PnObs, u"LbObs"_s, u"Descreva a Observação e Telce (Enter) ou (Esc) para sair"_s), EdObs}.attachTo(PnObs);
}

void TCadastroCliente::EditarFuncionario(shell::HubContext& hub, const QString& name, QWidget* parent)
{
    bool created = false;
    TCadastroCliente* screen = openRegisterScreen<TCadastroCliente>(hub, parent, &created);
    screen->openStaff(name);
    // openStaff has run by now, so the screen is presented with its rows loaded; a name of only
    // spaces counts as none.
    presentRegisterScreen(screen, created, !shell::TrimText(name).isEmpty());
}

// Prepares the register for staff and loads it. Columns, filter boxes and the salary are set at
// each opening from the current settings, because the screen may be one already open.
void TCadastroCliente::openStaff(const QString& name)
{
    enterMode(Mode::Staff, hub_.rights().UserHasRight(u"VendedorImprimir"_s), false, u"Nome do Funcionário"_s);
    // The health module adds the customer: a ninth column in the grid and its box and label in the
    // filter.
    const bool health = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"SAUDE"_s;
    std::vector<ui::GridColumn> columns = {{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                                           {.field = u"NOME"_s, .title = u"Nome do Funcionário"_s, .editable = true},
                                           {.field = u"CODIGO"_s, .title = u"Código"_s, .editable = true},
                                           {.field = u"ctps"_s, .title = u"CTPS"_s, .editable = true},
                                           {.field = u"APELIDO"_s, .title = u"Apelido"_s, .editable = true},
                                           moneyColumn(u"PERCENTUAL"_s, u"Comissão %"_s),
                                           moneyColumn(u"VALORFIXO"_s, u"Comissão Fixa"_s),
                                           {.field = u"FONERESIDENCIAL"_s, .title = u"Fone Residêncial"_s, .editable = true}};
    if (health)
        columns.push_back({.field = u"CLIENTE"_s, .title = u"Cliente [F3]"_s, .editable = true});
    vendedorModel->setColumns(std::move(columns));
    // Matched to the columns by position, the last, 180, being for CLIENTE. The loop runs to the
    // model's column count, so a new column needs a width here or the read passes the end of the
    // array.
    const int widths[] = {100, 220, 60, 120, 100, 95, 110, 130, 180};
    for (int c = 0; c < vendedorModel->columnCount(); ++c)
        DbgVendedor->setColumnWidth(c, widths[c]);
    // Column 0 is EMPRESA, which has no use where only one company is kept; it must stay first in
    // the list for this index to hold.
    DbgVendedor->setColumnHidden(0, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);
    for (const char16_t* box : {u"EdFtCliente", u"LbEdFtCliente"})
        if (QWidget* w = PnFiltroVendedor->findChild<QWidget*>(QString::fromUtf16(box)))
            w->setVisible(health);
    sortColumn = u"Nome"_s;
    // Shows staff with no dismissal date, null or blank, up to the first 500 by name; sortColumn
    // above names the same order.
    load(u"select * from vendedor where(demissao is null or demissao=' ') order by nome limit 0,500"_s);
    setCaption();
    // Trimmed and upper-cased first, so " Supervisor " counts as well. Other users see neither the
    // salary box nor its label, hidden together so that no caption is left alone.
    const bool supervisor = shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario).trimmed().toUpper() == u"SUPERVISOR"_s;
    staffEdits.value(u"salario"_s)->setVisible(supervisor);
    findChild<QLabel*>(u"Lbsalario"_s)->setVisible(supervisor);
    const QString wanted = shell::TrimText(name);
    if (!wanted.isEmpty())
        openNamed(wanted, wanted);
    showRegister();
}

void TCadastroCliente::IncluirObsClick()
{
    if (mode_ != Mode::Staff || !Vendedor.isOpen() || Vendedor.isEmpty())
        return;
    // The box is reused, so the text of the last observation is cleared before the panel shows.
    EdObs->clear();
    showPanel(PnObs, EdObs);
}

void TCadastroCliente::GravarObsClick()
{
    const QString text = shell::TrimText(EdObs->text());
    // The blank test comes first, so an empty text doesn't put the person in edit. On either
    // failure the panel is left as it is.
    if (text.isEmpty() || !beginEdit(false))
        return;
    QString date;
    hub_.clock().ReadServerDate(date);
    // The column is replaced whole, so the old text has to be passed in with the new one, its time
    // stamp and the user's nickname, or the earlier observations would be lost.
    Vendedor.fieldByName(u"observacao"_s)
        .setAsString(observationHistory(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay), shell::currentNickname(), text, Vendedor.textOf(u"observacao"_s)));
    // If the save fails, the panel stays open and the typed text is still there to try again.
    if (!register_->save())
        return;
    hidePanels();
    // Refreshes the page from the saved row before Observacao takes the focus, so the new
    // observation can be read at once.
    showRow();
    PaginasVendedor->setCurrentWidget(Observacao->parentWidget());
    Observacao->setFocus();
}

} // namespace parties::internal
