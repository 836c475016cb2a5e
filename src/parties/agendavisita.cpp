/*
 * Shows a week of visits in a grid, one row per salesperson and hour with seven day columns, and
 * lets the user add, change, confirm, conclude, remove, filter and print them. A rebuild takes the
 * date, the salesperson, the sector and filter_ to rules_, keeps the answer in rows_ and refills
 * the grid from it. Opening a day cell puts a visit into current and shows it in a popup panel;
 * saving reads the panel back into current and passes it to rules_ through the register's
 * callbacks. changing_ tells a stored visit from a new one and has to agree with the register's
 * state. prepare must run before the screen is used, since it fills the combos, sets the date and
 * does the first rebuild.
 */
#include "parties/agendavisita.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
#include "platform/db/query.h"
#include "parties/entrylist.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "data/documentkinds.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The index is the number of days after monday_, so the order must stay Monday first to match the
// dates put under the titles.
const char16_t* const kDayTitles[7] = {u"Seg", u"Ter", u"Qua", u"Qui", u"Sex", u"Sáb", u"Dom"};
// Writes the start and end fields and parses them back in readVisit, so it has to agree with the
// input mask of DataInicio; a mismatch would make each start read back as invalid.
const QString kStamp = u"dd/MM/yyyy hh:mm:ss"_s;
// The visited party is chosen from the customers' or the prospects' names.
const EntryList kPartyLists[] = {{"EdCliente", "cliente", "fantasia"}, {"EdClientePotencial", "clipot", "fantasia"}};
// The customer box: column, caption.
const std::pair<const char*, const char16_t*> kPartyBox[] = {
    {"APELIDO", u"Contato"},  {"ENDERECO", u"Endereço"}, {"FONECOMERCIAL", u"Fone Comercial"}, {"FONERESIDENCIAL", u"Fone Residencial"},
    {"FAX", u"Fax"},          {"BAIRRO", u"Bairro"},     {"CIDADE", u"Cidade"},                {"ESTADO", u"Estado"},
    {"EMAIL", u"Email"},      {"ATIVIDADE", u"Atividade"}, {"REFERENCIA", u"Referência"},      {"TIPOCLI", u"Tipo"}};
// Role under which a day cell carries the recno of its visit. DbgAgendaDblClick reads it back, and
// a value above zero means there is a stored visit to load.
constexpr int kRecnoRole = Qt::UserRole + 1;

// Gives the date held in the settings, or the computer's date when that text can't be read as one.
QDate workingDate(shell::HubContext& hub)
{
    const QString today = shell::cfg::text(hub.settings, shell::cfg::DataDisplay);
    QDate d = QDate::fromString(today, u"dd/MM/yyyy"_s);
    // Qt puts a two-digit year in the 1900s, so 05/03/24 parses as 1924 and the hundred years
    // bring it to 2024. If this parse fails too, adding years to an invalid date leaves it
    // invalid, and the last line falls back to today.
    if (!d.isValid())
        d = QDate::fromString(today, u"dd/MM/yy"_s).addYears(100);
    return d.isValid() ? d : QDate::currentDate();
}

// Day and month with two digits, the time unpadded, then who.
QString stampText(const QDateTime& at, const QString& who)
{
    // A visit that was not confirmed has no valid time, and its label must then stay blank even if
    // a name is present.
    if (!at.isValid())
        return {};
    // For 5 March at 09:07 by ANA this gives "05/03 9:7 ANA".
    return at.toString(u"dd/MM"_s) + u" "_s + QString::number(at.time().hour()) + u":"_s + QString::number(at.time().minute()) + u" "_s
           + who;
}

} // namespace

TAgendaVisita::TAgendaVisita(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub), rules_(hub)
{
    setObjectName(u"AgendaVisita"_s);
    setWindowTitle(u"Agenda de Visita"_s);
    // Enter has its own uses in eventFilter, such as rebuilding the week or opening a cell, so it
    // must not be turned into a Tab for the whole screen.
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Needs the vertical layout to be in place already, because it adds its two rows to layout().
    // The calls also fix the order from top to bottom: the header rows come before the grid.
    buildTop();
    weekModel = new QStandardItemModel(this);
    DbgAgenda = shell::browseGrid(this, u"DbgAgenda"_s, weekModel, {}, this);
    DbgAgenda->verticalHeader()->hide();
    DbgAgenda->horizontalHeader()->setStretchLastSection(true);
    // Row and column go over as plain numbers, because BtEscolherVendedorClick uses the same
    // method with row -1, for which there is no model index.
    connect(DbgAgenda, &QTableView::doubleClicked, this,
            [this](const QModelIndex& at) { ui::runGuarded([&] { DbgAgendaDblClick(at.row(), at.column()); }); });
    layout->addWidget(DbgAgenda, 1);
    buildVisitPanel();
    buildPanels();
    buildFilterPanel();
    resize(1000, 720);
    hub_.panels().TipoVideo(this);
}

TAgendaVisita::~TAgendaVisita() = default;

void TAgendaVisita::buildTop()
{
    auto* bar = ui::panel(this, u"PnTopo"_s);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    CbVendedor = ui::combo(bar, u"CbVendedor"_s);
    CbVendedor->setMinimumWidth(200);
    CbSetor = ui::combo(bar, u"CbSetor"_s);
    CbSetor->setMinimumWidth(120);
    DataInicial = ui::edit(bar, u"DataInicial"_s, 90);
    // With a mask the empty field reads as "//" and not as an empty string. That parses as no
    // date, and BtMontarClick then uses the working date.
    DataInicial->setInputMask(u"99/99/9999"_s);
    // Through eventFilter, Delete returns either combo to its blank entry and Enter in the date
    // rebuilds the week.
    for (QWidget* w : {static_cast<QWidget*>(CbVendedor), static_cast<QWidget*>(CbSetor), static_cast<QWidget*>(DataInicial)})
        w->installEventFilter(this);
    // The buttons take no focus and are never the automatic default, so the focus stays in the
    // fields or the grid, and Enter keeps the meaning eventFilter gives it.
    auto button = [&](const char* name, const QString& caption) {
        QPushButton* b = ui::button(bar, QString::fromLatin1(name), caption, Qt::NoFocus);
        b->setAutoDefault(false);
        return b;
    };
    BtMontar = button("BtMontar", u"Montar Agenda"_s);
    BtEscolherVendedor = button("BtEscolherVendedor", u"Escolher Vendedor"_s);
    BtImprimir = button("BtImprimir", u"&Imprimir"_s);
    BtFiltro = button("BtFiltro", u"Filtro"_s);
    BtRefresh = button("BtRefresh", u"Refresh"_s);
    Saida = button("Saida", u"Esc"_s);
    // This legend repeats the colours fillWeek gives to confirmed and concluded cells; change both
    // together.
    QLabel* blue = ui::label(bar, u"LbConfirmado"_s, u" Confirmado "_s);
    blue->setStyleSheet(u"background: #0000FF; color: white"_s);
    QLabel* lime = ui::label(bar, u"LbConcluido"_s, u" Concluído "_s);
    lime->setStyleSheet(u"background: #00FF00; color: black"_s);
    row->addWidget(ui::label(bar, u"LbVendedor"_s, u"Vendedor"_s));
    row->addWidget(CbVendedor);
    row->addWidget(ui::label(bar, u"LbSetor"_s, u"Setor"_s));
    row->addWidget(CbSetor);
    row->addWidget(ui::label(bar, u"LbDataInicial"_s, u"Dia"_s));
    row->addWidget(DataInicial);
    row->addStretch();
    // The buttons and the legend on a second row, so the screen fits the
    // smallest workstation.
    auto* buttons = ui::panel(this, u"PnBotoes"_s);
    auto* second = new QHBoxLayout(buttons);
    second->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(BtMontar), static_cast<QWidget*>(BtEscolherVendedor), static_cast<QWidget*>(BtImprimir),
                       static_cast<QWidget*>(BtFiltro), static_cast<QWidget*>(BtRefresh), static_cast<QWidget*>(blue), static_cast<QWidget*>(lime)})
        second->addWidget(w);
    second->addStretch();
    second->addWidget(Saida);
    // The cast relies on the constructor having installed a QVBoxLayout; another kind of layout
    // there would make it invalid.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    static_cast<QVBoxLayout*>(layout())->addWidget(buttons);
    connect(BtMontar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtMontarClick(); }); });
    connect(BtEscolherVendedor, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtEscolherVendedorClick(); }); });
    connect(BtImprimir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ImprimirClick(); }); });
    connect(BtFiltro, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { FiltroClick(); }); });
    connect(BtRefresh, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BtMontarClick(); }); });
    connect(Saida, &QPushButton::clicked, this, [this] { close(); });
    setEscapeButton(Saida);
}

// Builds the popup that edits one visit: three tabs of fields, a read-only box with the party's
// data, and the register's buttons. The tab captions also serve as page names, since focusRefused
// finds a tab by comparing its caption with the refusal's page. A caption can't be changed without
// changing the refusals that name it.
void TAgendaVisita::buildVisitPanel()
{
    PnDados = shell::popupPanel(this, u"PnDados"_s);
    auto* v = new QVBoxLayout(PnDados);
    LbTitulo = ui::label(PnDados, u"LbTitulo"_s, u"Inclusão de Visita"_s);
    v->addWidget(LbTitulo);
    PaginaDados = new QTabWidget(PnDados);
    PaginaDados->setObjectName(u"PaginaDados"_s);
    auto* complemento = new QWidget(PaginaDados);
    complemento->setObjectName(u"Complemento"_s);
    auto* g = new QGridLayout(complemento);
    EdCliente = ui::edit(complemento, u"EdCliente"_s, 300);
    EdClientePotencial = ui::edit(complemento, u"EdClientePotencial"_s, 300);
    DbVendedor = ui::combo(complemento, u"DbVendedor"_s);
    // Editable, so that a visit can show and keep a salesperson who is not in the list; showVisit
    // puts such a name in as free text.
    DbVendedor->setEditable(true);
    DataInicio = ui::edit(complemento, u"DataInicio"_s, 170);
    DataInicio->setInputMask(u"99/99/9999 99:99:99"_s);
    DataFim = ui::edit(complemento, u"DataFim"_s, 170);
    // The end can't be typed. A double click, caught in eventFilter, stamps the present time
    // through DataFimDblClick.
    DataFim->setReadOnly(true);
    DataFim->setToolTip(u"Fim Visita ( Duplo Click )"_s);
    Contato = ui::edit(complemento, u"Contato"_s, 200);
    Valor = ui::edit(complemento, u"Valor"_s, 100);
    DbDocumento = ui::edit(complemento, u"DbDocumento"_s, 120);
    Local = ui::edit(complemento, u"Local"_s, 200);
    Marcou = ui::label(complemento, u"Marcou"_s);
    Confirmou = ui::label(complemento, u"Confirmou"_s);
    EditarDoc = ui::button(complemento, u"EditarDoc"_s, u"Editar Doc"_s);
    int r = 0;
    // Adds one row: caption, field and, if given, a widget to the right of the field. r moves on
    // with each call, so after the nine calls it is 9, the row the customer box goes into.
    auto add = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        g->addWidget(ui::label(complemento, u"Lb"_s + w->objectName(), caption), r, 0);
        g->addWidget(w, r, 1);
        if (extra)
            g->addWidget(extra, r, 2);
        ++r;
    };
    add(u"Cliente"_s, EdCliente);
    add(u"Digite o nome do Cliente Potencial + (Enter)"_s, EdClientePotencial);
    add(u"Vendedor / Funcionário"_s, DbVendedor);
    add(u"Data Prevista"_s, DataInicio, Marcou);
    add(u"Fim Visita ( Duplo Click )"_s, DataFim, Confirmou);
    add(u"Contato"_s, Contato);
    add(u"Valor"_s, Valor);
    add(u"Documento"_s, DbDocumento, EditarDoc);
    add(u"Local"_s, Local);
    g->setRowStretch(r, 1);
    // The data of the party visited, read-only.
    auto* box = new QGroupBox(u"Dados do Cliente"_s, complemento);
    box->setObjectName(u"DadosCliente"_s);
    auto* bg = new QGridLayout(box);
    bg->setVerticalSpacing(1);
    int b = 0;
    for (const auto& [column, caption] : kPartyBox) {
        QLabel* value = ui::label(box, u"Cli"_s + QString::fromLatin1(column));
        value->setMinimumWidth(220);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        // The key is the database column, which showParty looks up in the row it finds. A further
        // pair in kPartyBox is therefore enough to show one more column.
        partyLabels.insert(QString::fromLatin1(column), value);
        // Two pairs a row, so the panel fits the smallest screen.
        bg->addWidget(ui::label(box, u"LbCli"_s + QString::fromLatin1(column), QString::fromUtf16(caption)), b / 2, (b % 2) * 2);
        // Each pair fills two grid columns. For b = 5 the row is 5 / 2 = 2, the caption goes to
        // column 2 and the value to column 3.
        bg->addWidget(value, b / 2, (b % 2) * 2 + 1);
        ++b;
    }
    g->addWidget(box, r, 0, 1, 3);
    // The box now sits in the row that was given the stretch above, so the stretch moves to the
    // empty row below it and the box keeps its natural height.
    g->setRowStretch(r, 0);
    g->setRowStretch(r + 1, 1);
    for (QLineEdit* e : {EdCliente, EdClientePotencial})
        e->installEventFilter(this);
    // A name chosen from a list shows its data at once; a prospect's typed
    // start shows the first prospect so named, and the start comes next.
    connect(EdCliente, &QLineEdit::textChanged, this, [this] {
        // setText clears the modified flag while typing sets it, so the query runs for a name put
        // in by code, as from the list, and not at every keystroke.
        if (!EdCliente->isModified() && !EdCliente->text().isEmpty())
            showParty(u"cliente"_s, EdCliente->text(), false);
    });
    connect(EdClientePotencial, &QLineEdit::textChanged, this, [this] {
        if (!EdClientePotencial->isModified() && !EdClientePotencial->text().isEmpty())
            showParty(u"clipot"_s, EdClientePotencial->text(), false);
    });
    connect(EdClientePotencial, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses the focus. Only a text the user
        // typed, and that is not blank, starts a search.
        if (!EdClientePotencial->isModified() || shell::TrimText(EdClientePotencial->text()).isEmpty())
            return;
        // Cleared before the focus moves: leaving the field can raise editingFinished again, and
        // with the flag still set the same search would run twice.
        EdClientePotencial->setModified(false);
        showParty(u"clipot"_s, shell::TrimText(EdClientePotencial->text()), true);
        DataInicio->setFocus();
    });
    PaginaDados->addTab(complemento, u"Complemento"_s);
    Observacao = new QPlainTextEdit(PaginaDados);
    Observacao->setObjectName(u"Observação"_s);
    // Lets eventFilter catch typing here, so that a stored observation is extended through the
    // PnAndamento panel and not edited in place.
    Observacao->installEventFilter(this);
    PaginaDados->addTab(Observacao, u"Observação"_s);
    Conclusao = new QPlainTextEdit(PaginaDados);
    Conclusao->setObjectName(u"Conclusão da Visita"_s);
    PaginaDados->addTab(Conclusao, u"Conclusão da Visita"_s);
    v->addWidget(PaginaDados, 1);
    using shell::plainVerb;
    // The visit panel is the register of the screen's own record, the visit
    // it holds: open, it is an edit (a new visit, or a stored one changed).
    register_ = new shell::RegisterScreen(hub_, PnDados, u"BotoesDados"_s,
                                          {
                                              plainVerb("Gravar", u"&Gravar"_s, {}, shell::Standard::Save),
                                              plainVerb("IncluirNovo", u"&Incluir Novo"_s, {}, [this] { IncluirNovoClick(); }),
                                              plainVerb("Confirmado", u"&Confirmado"_s, {}, [this] { BtConfirmadoClick(); }),
                                              plainVerb("Excluir", u"&Excluir"_s, {}, shell::Standard::Remove),
                                              plainVerb("SaidaDados", u"Esc"_s, {}, shell::Standard::Cancel),
                                          },
                                          {.push = true, .focus = true, .fill = true});
    declareRegister();
    shell::VerbBar* buttons = register_->bar();
    // Links the bar's buttons to the members. DbgAgendaDblClick switches IncluirNovo and
    // Confirmado through these pointers, so this must be done before a visit is first opened.
    buttons->bind({{&Gravar, "Gravar"}, {&IncluirNovo, "IncluirNovo"}, {&Confirmado, "Confirmado"}, {&Excluir, "Excluir"},
                   {&SaidaDados, "SaidaDados"}});
    v->addWidget(buttons);
    PnDados->setMinimumSize(640, 420);
    connect(EditarDoc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { MovimentoEstoqueClick(); }); });
    // QLineEdit has no signal for a double click, so it is taken from the event filter.
    DataFim->installEventFilter(this);
}

// Builds two small popups. One takes text to add to an observation already written, the other asks
// for the salesperson whose visits are to be printed. Their Esc buttons just hide them and change
// nothing.
void TAgendaVisita::buildPanels()
{
    using namespace ui::layout;
    PnAndamento = shell::popupPanel(this, u"PnAndamento"_s);
    DadosObservacao = new QPlainTextEdit(PnAndamento);
    DadosObservacao->setObjectName(u"DadosObservacao"_s);
    DadosObservacao->setMinimumSize(400, 120);
    const auto progress = shell::panelButtons(PnAndamento, {{u"SigaAndamento"_s, u"Siga"_s, {}, [this] { SigaAndamentoClick(); }},
                                                            {u"SaidaAndamento"_s, u"Esc"_s, {}, [this] { PnAndamento->hide(); }}});
    Grid{with(ui::label(PnAndamento, u"LbAndamento"_s, u"Observação"_s)).span(2), br, with(DadosObservacao).span(2), br,
         progress[0], progress[1]}
        .attachTo(PnAndamento);

    PnImprimir = shell::popupPanel(this, u"PnImprimir"_s);
    CbVendedorImpressao = ui::combo(PnImprimir, u"CbVendedorImpressao"_s);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(u"CbTipoListagem"_s);
    CbTipoListagem->addItem(u"Listagem Sintética de Clientes Agendados"_s);
    CbTipoListagem->setMaximumHeight(50);
    const auto print = shell::panelButtons(PnImprimir, {{u"SigaImprimir"_s, u"Siga"_s, {}, [this] { SigaImprimirClick(); }},
                                                        {u"SaidaImprimir"_s, u"Esc"_s, {}, [this] { PnImprimir->hide(); }}});
    Grid{with(ui::label(PnImprimir, u"LbImprimir"_s, u"Imprimir Agenda"_s)).span(2), br, with(CbVendedorImpressao).span(2), br,
         with(CbTipoListagem).span(2), br, print[0], print[1]}
        .attachTo(PnImprimir);
}

// Builds the filter popup. What is entered here has no effect on the week until SigaFiltroClick
// has checked it and copied it into filter_.
void TAgendaVisita::buildFilterPanel()
{
    PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
    auto* g = new QGridLayout(PnFiltro);
    g->addWidget(ui::label(PnFiltro, u"LbFiltro"_s, u"Filtrar Agenda"_s), 0, 0, 1, 4);
    FtVendedor = ui::combo(PnFiltro, u"FtVendedor"_s);
    FtCliente = ui::edit(PnFiltro, u"FtCliente"_s, 260);
    // An empty field with this mask still yields its separators, which is why periodEnd looks for
    // digits and doesn't test for an empty string.
    auto period = [&](const QString& name) {
        QLineEdit* e = ui::edit(PnFiltro, name, 130);
        e->setInputMask(u"99/99/9999 99:99"_s);
        return e;
    };
    FtMarcadoInicio = period(u"FtMarcadoInicio"_s);
    FtMarcadoFim = period(u"FtMarcadoFim"_s);
    FtVisitadoInicio = period(u"FtVisitadoInicio"_s);
    FtVisitadoFim = period(u"FtVisitadoFim"_s);
    FtSemVendedor = new QCheckBox(u"Agenda sem Vendedor"_s, PnFiltro);
    FtSemVendedor->setObjectName(u"FtSemVendedor"_s);
    g->addWidget(ui::label(PnFiltro, u"LbFtVendedor"_s, u"Vendedor / Funcionário"_s), 1, 0);
    g->addWidget(FtVendedor, 1, 1, 1, 3);
    g->addWidget(ui::label(PnFiltro, u"LbFtCliente"_s, u"Cliente"_s), 2, 0);
    g->addWidget(FtCliente, 2, 1, 1, 3);
    g->addWidget(ui::label(PnFiltro, u"LbFtMarcado"_s, u"Data Prevista de"_s), 3, 0);
    g->addWidget(FtMarcadoInicio, 3, 1);
    g->addWidget(ui::label(PnFiltro, u"LbFtMarcadoAte"_s, u"até"_s), 3, 2);
    g->addWidget(FtMarcadoFim, 3, 3);
    g->addWidget(ui::label(PnFiltro, u"LbFtVisitado"_s, u"Visitado de"_s), 4, 0);
    g->addWidget(FtVisitadoInicio, 4, 1);
    g->addWidget(ui::label(PnFiltro, u"LbFtVisitadoAte"_s, u"até"_s), 4, 2);
    g->addWidget(FtVisitadoFim, 4, 3);
    g->addWidget(FtSemVendedor, 5, 1, 1, 3);
    const auto filter = shell::panelButtons(PnFiltro, {{u"SigaFiltro"_s, u"Siga"_s, {}, [this] { SigaFiltroClick(); }},
                                                       {u"LimparCampos"_s, u"Limpar Campos"_s, {}, [this] { LimparCamposClick(); }},
                                                       {u"CancelarFiltro"_s, u"Cancelar Filtro"_s, {}, [this] { CancelarFiltroClick(); }},
                                                       {u"SaidaFiltro"_s, u"Esc"_s, {}, [this] {
                                                            // Hides the popup without touching filter_, so the
                                                            // week stays filtered as before, and the fields keep
                                                            // what was typed.
                                                            PnFiltro->hide();
                                                            DbgAgenda->setFocus();
                                                        }}});
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : filter) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 6, 0, 1, 4);
    // Every field of the popup needs the filter, as eventFilter is what makes Enter step to the
    // next field and Esc close the popup.
    for (QWidget* w : std::initializer_list<QWidget*>{FtVendedor, FtCliente, FtMarcadoInicio, FtMarcadoFim, FtVisitadoInicio,
                                                      FtVisitadoFim, FtSemVendedor})
        w->installEventFilter(this);
}

// ------------------------------------------------------------------ opening

void TAgendaVisita::EditarCliente(shell::HubContext& hub, const QString& name, QWidget* parent)
{
    // Stays false when a screen is already open. That one is only prepared again for the new name,
    // without setting its window flag or showing it a second time.
    bool created = false;
    auto* screen = shell::Screens::openSingle<TAgendaVisita>(
        [&] {
            auto* s = new TAgendaVisita(hub, parent);
            // No pointer to the screen is kept here, so it has to free itself when it is closed.
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    // Runs before the window is shown, so a new screen appears with its combos and week already
    // filled.
    screen->prepare(name);
    if (created) {
        screen->setWindowFlag(Qt::WindowStaysOnTopHint);
        screen->showMaximized();
    }
}

// Resets the screen for one salesperson: refills the lists from rules_, selects the name, returns
// the date to the working date and rebuilds the week. It also runs on a screen that is already
// open, hence the clearing of each combo first.
void TAgendaVisita::prepare(const QString& name)
{
    const QStringList people = rules_.salespeople();
    for (QComboBox* c : {CbVendedor, DbVendedor, FtVendedor}) {
        c->clear();
        // The blank entry must stay at index 0, because the Delete key, LimparCamposClick and the
        // fallbacks for a name not found select index 0 to mean no choice.
        c->addItem(QString());
        c->addItems(people);
    }
    CbSetor->clear();
    CbSetor->addItem(QString());
    CbSetor->addItems(rules_.sectors());
    const int at = CbVendedor->findText(shell::TrimText(name));
    // findText gives -1 for a name that is not in the list; that falls back to the blank entry,
    // and the week is then asked for without a salesperson.
    CbVendedor->setCurrentIndex(at > 0 ? at : 0);
    DataInicial->setText(workingDate(hub_).toString(u"dd/MM/yyyy"_s));
    // The right covers typing the document number only. Without it the field is grey and
    // read-only, but its number can still be opened with EditarDoc.
    const bool mayType = hub_.rights().UserHasRight(u"agendavisitaalteradoc"_s);
    DbDocumento->setReadOnly(!mayType);
    DbDocumento->setStyleSheet(mayType ? QString() : u"background: #C0C0C0"_s);
    // Comes last because it reads the combos and the date set above.
    BtMontarClick();
}

// ------------------------------------------------------------------ the week

void TAgendaVisita::BtMontarClick()
{
    QDate reference = QDate::fromString(DataInicial->text(), u"dd/MM/yyyy"_s);
    if (!reference.isValid())
        reference = workingDate(hub_);
    // The grid titles count from Seg, so monday_ has to be the Monday of the reference date's
    // week: for Thursday 07/03/2024 that is 04/03/2024.
    monday_ = weekMonday(reference);
    // rows_ matches the grid row for row. DbgAgendaDblClick takes the salesperson from it by row
    // number, and ImprimirClick its list of names, so it must not be replaced without calling
    // fillWeek.
    rows_ = rules_.week(monday_, CbVendedor->currentText(), CbSetor->currentText(), filter_);
    fillWeek();
}

// Rebuilds the grid model from rows_ and monday_ alone, without a query. Column 0 is the
// salesperson, 1 the hour and 2 to 8 the days; DbgAgendaDblClick counts on these positions.
void TAgendaVisita::fillWeek()
{
    // Drops the headers along with the rows, so the titles have to be set again each time.
    weekModel->clear();
    QStringList titles = {u"Vendedor / Funcionário"_s, u"Hora"_s};
    for (int d = 0; d < 7; ++d)
        // The weekday over its date, so that seven days and the whole first
        // title fit the screen's width.
        titles << QString::fromUtf16(kDayTitles[d]) + u'\n' + monday_.addDays(d).toString(u"dd/MM/yyyy"_s);
    weekModel->setHorizontalHeaderLabels(titles);
    const QColor paleBlue(0xDF, 0xEE, 0xFF);
    for (size_t r = 0; r < rows_.size(); ++r) {
        const WeekRow& w = rows_[r];
        QList<QStandardItem*> items;
        auto* who = new QStandardItem(w.vendedor);
        who->setBackground(QColor(0xC0, 0xC0, 0xC0));
        // Keeps hours and minutes, for example 09:30 out of 09:30:00.
        items << who << new QStandardItem(w.hora.left(5));
        for (const WeekCell& c : w.days) {
            auto* item = new QStandardItem(c.fantasia);
            // The recno travels with the cell, so a double click can load the visit without
            // searching by name or hour.
            item->setData(c.recno, kRecnoRole);
            // Concluded is tested before confirmed, so a visit that is both shows green. A cell
            // without a name keeps the row's normal background whatever its flags say.
            if (c.concluded && !c.fantasia.isEmpty()) {
                item->setBackground(QColor(0x00, 0xFF, 0x00));
                item->setForeground(Qt::black);
            } else if (c.confirmed && !c.fantasia.isEmpty()) {
                item->setBackground(QColor(0x00, 0x00, 0xFF));
                item->setForeground(Qt::white);
            } else if ((r + 1) % 2 == 0) {
                // r counts from 0, so r = 1, the second row on screen, is the first one tinted.
                item->setBackground(paleBlue);
            }
            items << item;
        }
        // The hour follows the banding of its row, while the salesperson's cell stays grey in all
        // rows.
        if ((r + 1) % 2 == 0)
            items[1]->setBackground(paleBlue);
        weekModel->appendRow(items);
    }
    // Set after the refill, since clearing the model also makes the view forget its column widths.
    DbgAgenda->setColumnWidth(0, 180);
    DbgAgenda->setColumnWidth(1, 60);
    for (int d = 0; d < 7; ++d)
        DbgAgenda->setColumnWidth(2 + d, 110);
    shell::ColorGridTitles(DbgAgenda, ui::TColor(2631680), ui::clWhite, 0);
}

// ------------------------------------------------------------------ the visit panel

void TAgendaVisita::showPanel(QFrame* panel, QWidget* focus)
{
    shell::showCentred(this, panel, focus);
}

// Fills the customer box from the first row of the table whose fantasia equals the name, or begins
// with it when prefix is true. The box is emptied first, so an empty name, a failed query or no
// match leaves it blank. table goes into the SQL unquoted and must be a fixed table name from the
// code, never text typed by the user.
void TAgendaVisita::showParty(const QString& table, const QString& name, bool prefix)
{
    for (QLabel* l : std::as_const(partyLabels))
        l->clear();
    if (name.isEmpty())
        return;
    db::Query q(&hub_.ZivaraRede);
    // With prefix, a typed Mar becomes like 'Mar%', and the ordering with its limit of one row
    // picks the alphabetically first match.
    const QString where = prefix ? u" like "_s + db::quote(db::likeText(name) + u"%"_s) : u"="_s + db::quote(name);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select * from "_s + table + u" where fantasia"_s + where + u" order by fantasia limit 0,1"_s,
                                      false)
        || q.isEmpty())
        return;
    for (auto it = partyLabels.begin(); it != partyLabels.end(); ++it)
        if (q.hasField(it.key()))
            it.value()->setText(q.fieldByName(it.key()).asString());
}

// Opens the visit panel for a grid cell: as an edit when the cell holds a stored visit, otherwise
// as a new visit on that day. Row -1 means no cell, which gives a new visit without a salesperson.
void TAgendaVisita::DbgAgendaDblClick(int row, int column)
{
    PaginaDados->setCurrentIndex(0);
    // These start disabled, and only the branch for a stored visit enables them again, so a new
    // visit offers no confirming or removing.
    IncluirNovo->setEnabled(false);
    Confirmado->setEnabled(false);
    register_->bar()->setEnabled(u"Excluir"_s, false);
    EdCliente->clear();
    EdClientePotencial->clear();
    // Emptying the two name fields doesn't clear the box, because their handlers ignore an empty
    // text; it has to be done here.
    showParty({}, {}, false);
    const bool cell = row >= 0;
    // Column 2 gives day 0 and column 8 gives day 6. The salesperson and hour columns give -1, and
    // a double click on them opens nothing.
    const int day = column >= 2 && column < 9 ? column - 2 : -1;
    if (cell && day < 0)
        return;
    const QDate date = monday_.addDays(qMax(0, day));
    const QTime now = QTime::currentTime();
    const qint64 recno = cell ? weekModel->item(row, column)->data(kRecnoRole).toLongLong() : 0;
    // A recno that yields no visit is treated like an empty cell, so the panel opens for a new
    // visit.
    const auto stored = recno > 0 ? rules_.visit(recno) : std::nullopt;
    if (stored) {
        current = *stored;
        // changing_ and the register's state are set as a pair, here and in the branch for a new
        // visit. The save, the removal and the confirmation each depend on one of them.
        changing_ = true;
        register_->setState(shell::EditState::Edit);
        LbTitulo->setText(u"Alteração de Visita"_s);
        register_->bar()->setEnabled(u"Excluir"_s, true);
        IncluirNovo->setEnabled(true);
        Confirmado->setEnabled(true);
        // A visit holds only the party's name, not which table it came from, so the customers are
        // searched first. A name found in both counts as a customer; one not found, or a failed
        // query, is shown as a prospect.
        db::Query q(&hub_.ZivaraRede);
        const bool customer = hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                                           u"select recno from cliente where fantasia="_s + db::quote(current.fantasia)
                                                               + u" limit 0,1"_s,
                                                           false)
                              && !q.isEmpty();
        (customer ? EdCliente : EdClientePotencial)->setText(current.fantasia);
        showParty(customer ? u"cliente"_s : u"clipot"_s, current.fantasia, false);
        showVisit();
        // A stored visit already has its party, so the focus goes to the date. A new one starts at
        // the customer, where gaining the focus can open the list of names.
        showPanel(PnDados, DataInicio);
        return;
    }
    current = Visit{};
    current.vendedor = cell ? rows_[size_t(row)].vendedor : QString();
    // The time is rebuilt without milliseconds, which kStamp doesn't write; the value read back
    // from the field then equals this one.
    current.inicio = QDateTime(date, QTime(now.hour(), now.minute(), now.second()));
    changing_ = false;
    register_->setState(shell::EditState::Insert);
    LbTitulo->setText(u"Inclusão de Visita"_s);
    showVisit();
    showPanel(PnDados, EdCliente);
}

void TAgendaVisita::BtEscolherVendedorClick()
{
    const QModelIndex at = DbgAgenda->currentIndex();
    // Uses the day of the current cell. With no current cell, or one in the first two columns,
    // column 2 stands in, which is the Monday.
    DbgAgendaDblClick(-1, at.isValid() && at.column() >= 2 ? at.column() : 2);
}

// Copies current into the panel, as the counterpart of readVisit; a field added to one belongs in
// the other too. The party's name is not set here, because the caller has to choose between the
// customer's and the prospect's field.
void TAgendaVisita::showVisit()
{
    const int at = DbVendedor->findText(current.vendedor);
    if (at >= 0)
        DbVendedor->setCurrentIndex(at);
    else
        DbVendedor->setEditText(current.vendedor);
    DataInicio->setText(current.inicio.isValid() ? current.inicio.toString(kStamp) : QString());
    DataFim->setText(current.fim.isValid() ? current.fim.toString(kStamp) : QString());
    Contato->setText(current.contato);
    // 1234.5 is shown as 1.234,50. TryParseTypedAmount has to accept this form, as readVisit
    // parses the field again even when the user didn't touch it.
    Valor->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(current.valor, 'f', 2));
    DbDocumento->setText(current.vendaGerada);
    Local->setText(current.local);
    Observacao->setPlainText(current.observacao);
    Conclusao->setPlainText(current.conclusao);
    Marcou->setText(stampText(current.marcou, current.quemMarcou));
    Confirmou->setText(stampText(current.confirmado, current.quemConfirmou));
}

// Copies the panel into current before a save. The amount is checked before anything is assigned,
// so when this returns false current is unchanged.
bool TAgendaVisita::readVisit()
{
    // The value as amounts are typed (none is zero); a text that is no
    // amount is refused, not kept as zero.
    const QString typedValue = Valor->text().trimmed();
    double value = 0;
    if (!typedValue.isEmpty() && !shell::TryParseTypedAmount(typedValue, value)) {
        register_->refuse(Refusal{.text = shell::currentNickname() + u", o Valor ["_s + typedValue
                                          + u"] não é um valor, por favor Verifique !!!"_s,
                                  .page = u"Complemento"_s,
                                  .field = u"Valor"_s});
        return false;
    }
    current.valor = value;
    const QString customer = shell::TrimText(EdCliente->text());
    // The customer's field wins when both are filled; the prospect's name counts only when the
    // customer's is blank.
    current.fantasia = customer.isEmpty() ? shell::TrimText(EdClientePotencial->text()) : customer;
    current.vendedor = shell::TrimText(DbVendedor->currentText());
    // An incomplete start becomes an invalid QDateTime in current and is not refused at this
    // point.
    current.inicio = QDateTime::fromString(DataInicio->text(), kStamp);
    // An empty end gives a null date, which marks a visit still open; a null datafim is also what
    // the printout selects by.
    current.fim = DataFim->text().trimmed().isEmpty() ? QDateTime() : QDateTime::fromString(DataFim->text(), kStamp);
    current.contato = Contato->text();
    current.vendaGerada = DbDocumento->text();
    current.local = Local->text();
    current.observacao = Observacao->toPlainText();
    current.conclusao = Conclusao->toPlainText();
    return true;
}

// Shows the tab and then the field a refusal points at. The tab comes first, since a field on a
// hidden tab can't take the focus. The field names are those of the refusals and differ from the
// widgets' names in places: VendaGerada leads to DbDocumento. An unknown page or field leaves
// things as they are.
void TAgendaVisita::focusRefused(const Refusal& r)
{
    for (int i = 0; i < PaginaDados->count(); ++i)
        if (PaginaDados->tabText(i) == r.page)
            PaginaDados->setCurrentIndex(i);
    if (r.field == u"DataInicio"_s)
        DataInicio->setFocus();
    else if (r.field == u"Vendedor"_s)
        DbVendedor->setFocus();
    else if (r.field == u"VendaGerada"_s)
        DbDocumento->setFocus();
    else if (r.field == u"Valor"_s)
        Valor->setFocus();
}

// Tells the register how to handle a visit: rights, questions, checks and what follows each
// outcome. beforeSave brings the panel into current, and the save callback hands current to
// rules_. A save or a removal rebuilds the week; a cancel doesn't, as nothing was stored.
void TAgendaVisita::declareRegister()
{
    register_->add({
        .record = true,
        .rights = {.insert = {u"agendavisitaincluir"_s}, .alter = {u"agendavisitaalterar"_s}, .remove = {u"agendavisitaexcluir"_s}},
        .refusals = {.insert = u" você não tem direito a inluir Agendanento !!!"_s},
        .ask = {.remove = shell::Ask::Always,
                .removeText = [this] { return u", tem certeza que deseja cancelar o Agendamento de ["_s + current.fantasia + u"] ?"_s; },
                .insertText = [this] { return u", deseja incluir Novo Agendamento de ["_s + current.fantasia + u"] ?"_s; },
                .mode = 2},
        .rules = {.validate = [this]() -> std::optional<Refusal> {
                      // The right to alter is asked at saving and not at opening, so a user
                      // without it can still open a visit and read it. A new visit passes, because
                      // its right is declared under rights.insert.
                      if (register_->inserting() || register_->may(shell::Standard::Alter))
                          return std::nullopt;
                      return Refusal{.text = shell::currentNickname() + u" você não tem direito a alterar Agendanento !!!"_s};
                  },
                  .save = [this] { return rules_.save(current, register_->inserting()); },
                  .mayRemove = [this]() -> std::optional<Refusal> {
                      // Only a visit that came from the database can be removed. The empty Refusal
                      // stops the removal without giving a text.
                      if (changing_)
                          return std::nullopt;
                      return Refusal{};
                  },
                  .remove = [this]() -> std::optional<Refusal> {
                      // remove returns its message on success and an empty string on failure, the
                      // reverse of the usual error string.
                      const QString message = rules_.remove(current);
                      if (message.isEmpty())
                          return Refusal{.text = shell::currentNickname() + u", não foi possível excluir o Agendamento, nada foi alterado."_s,
                                         .kind = u"ERRO"_s};
                      ui::ShowMessageBox(message, u"Atenção"_s, u"OK"_s, 0, ui::clGreen);
                      return std::nullopt;
                  }},
        .on = {.focus = [this](const Refusal& r) { focusRefused(r); },
               .beforeSave = [this] {
                   // Returning false gives up the save, which happens here when the panel is
                   // closed or when readVisit has refused the amount.
                   if (!PnDados->isVisible())
                       return false;
                   return readVisit();
               },
               .saved = [this](bool) { leavePanel(true); },
               .cancelled = [this] { leavePanel(false); },
               .removed = [this] { leavePanel(true); }},
    });
}

void TAgendaVisita::IncluirNovoClick()
{
    if (!PnDados->isVisible())
        return;
    // The panel is read before the register is asked to insert, because the question put to the
    // user names current.fantasia.
    if (!readVisit())
        return;
    // The panel's visit as a new one: a refused save leaves the stored one in its edit.
    register_->insert();
    // If the insert was not granted, inserting() is false and no save is tried. If the save fails,
    // a visit that was opened from the database goes back to Edit, while one that was new stays an
    // insert.
    if (register_->inserting() && !register_->save() && changing_)
        register_->setState(shell::EditState::Edit);
}

// Closes the panel together with the note popup that may be open over it, and returns the focus to
// the grid. rebuild is true after a save or a removal, when the rows on screen are out of date.
void TAgendaVisita::leavePanel(bool rebuild)
{
    PnAndamento->hide();
    PnDados->hide();
    if (rebuild)
        BtMontarClick();
    DbgAgenda->setFocus();
}

void TAgendaVisita::BtConfirmadoClick()
{
    if (!changing_)
        return;
    // confirm returns a refusal or nothing. The label is set only after it succeeds, from the time
    // and name then in current.
    if (auto r = rules_.confirm(current)) {
        register_->refuse(*r);
        return;
    }
    Confirmou->setText(stampText(current.confirmado, current.quemConfirmou));
    // The panel closes here without going through the register's save or cancel, so its edit state
    // has to be ended by hand.
    register_->setState(shell::EditState::Browse);
    leavePanel(false);
}

void TAgendaVisita::DataFimDblClick()
{
    // A stored visit that already has its conclusion may not get a new end. In other cases the
    // stamp goes into the field only, and reaches current when the visit is saved.
    if (changing_ && current.concluded()) {
        register_->refuse(rules_.concludedRefusal());
        return;
    }
    DataFim->setText(QDateTime::currentDateTime().toString(kStamp));
}

void TAgendaVisita::SigaAndamentoClick()
{
    const QString added = DadosObservacao->toPlainText();
    // A blank addition is ignored. Otherwise the text goes on a new line below the existing
    // observation, still inside the panel, and is stored with the visit's next save.
    if (!added.trimmed().isEmpty())
        Observacao->setPlainText(Observacao->toPlainText() + u"\r\n"_s + added);
    PnAndamento->hide();
    Observacao->setFocus();
}

void TAgendaVisita::MovimentoEstoqueClick()
{
    const QString number = shell::TrimText(DbDocumento->text());
    if (number.isEmpty())
        return;
    // The letters count anywhere in the number and in either case, so at15 and 15AT both go to
    // this screen and the document tables are not searched.
    if (number.toUpper().contains(u"AT"_s)) {
        shell::Screens::open(hub_, comms::screens::MostraTela, {shell::currentNickname(), u"0"_s, number, u"NaoConcluido"_s}, this,
                             u"Editar Doc"_s);
        return;
    }
    // The document screen on that one document, found in its kind's header table.
    const data::DocumentKind* kind = data::documentKindOfNumber(number);
    // A number that fits no known kind is looked for among the sales.
    const QString header = kind ? kind->header.toString() : u"venda"_s;
    db::Query q(&hub_.ZivaraRede);
    // If a number occurs more than once, the row with the highest recno is taken. A failed query
    // ends in the same message as a number not found.
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select recno from "_s + header + u" where numero="_s + db::quote(number)
                                          + u" order by recno desc limit 1"_s,
                                      false)
        || q.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u", O documento "_s + number
                               + u" não foi encontrado no Movimento: confira o número no campo Documento da Agenda !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        DbDocumento->setFocus();
        return;
    }
    shell::Screens::open(hub_, stock::screens::FiltroSigaClick, {q.field(0).asString(), number}, this, u"Editar Doc"_s);
}

// ------------------------------------------------------------------ filter

namespace {

// A period's end as typed ("dd/mm/yyyy hh:mm"): none when nothing is
// typed, the day's first or last minute when only the day is. False when
// what is typed is no date.
bool periodEnd(const QString& typed, bool last, QDateTime& out)
{
    // Cleared first, so an empty field reports success with an invalid date, meaning no limit on
    // that side.
    out = {};
    // The mask's slashes and colon are present even in an empty field, so only digits show that
    // something was typed.
    QString digits = typed;
    digits.remove(QRegularExpression(u"[^0-9]"_s));
    if (digits.isEmpty())
        return true;
    const QDate day = QDate::fromString(typed.left(10), u"dd/MM/yyyy"_s);
    if (!day.isValid())
        return false;
    // In 05/03/2024 14:30 the date is the first ten characters and the time starts at position 11.
    // With only the day typed, just the colon is left there.
    QString clock = typed.mid(11);
    if (clock.remove(u':').trimmed().isEmpty()) {
        out = QDateTime(day, last ? QTime(23, 59, 59) : QTime(0, 0));
        return true;
    }
    const QTime time = QTime::fromString(typed.mid(11).trimmed(), u"HH:mm"_s);
    if (!time.isValid())
        return false;
    // The closing minute counts in full: an end typed as 14:30 becomes 14:30:59, while a start
    // stays at 14:30:00.
    out = QDateTime(day, last ? time.addSecs(59) : time);
    return true;
}

} // namespace

void TAgendaVisita::FiltroClick()
{
    // Puts the salesperson back to the one in the applied filter, in case the combo was changed
    // and the popup left with Esc. The other fields keep their last text.
    const int at = FtVendedor->findText(filter_.vendedor);
    FtVendedor->setCurrentIndex(at > 0 ? at : 0);
    showPanel(PnFiltro, FtVendedor);
}

void TAgendaVisita::SigaFiltroClick()
{
    // Collected in a local copy, so a bad date in any of the four fields leaves filter_ and the
    // week as they were and the popup open.
    WeekFilter f;
    f.vendedor = shell::TrimText(FtVendedor->currentText());
    f.fantasia = shell::TrimText(FtCliente->text());
    f.withoutSalesperson = FtSemVendedor->isChecked();
    const struct {
        QLineEdit* edit;
        bool last;
        QDateTime* out;
    } ends[] = {{FtMarcadoInicio, false, &f.scheduledFrom},
                {FtMarcadoFim, true, &f.scheduledTo},
                {FtVisitadoInicio, false, &f.visitedFrom},
                {FtVisitadoFim, true, &f.visitedTo}};
    for (const auto& e : ends)
        if (!periodEnd(e.edit->text(), e.last, *e.out)) {
            ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            e.edit->setFocus();
            return;
        }
    filter_ = f;
    // The yellow button reminds the user that the grid is showing a filtered week.
    BtFiltro->setStyleSheet(filter_.active() ? u"background: #FFFF00"_s : QString());
    PnFiltro->hide();
    BtMontarClick();
    DbgAgenda->setFocus();
}

void TAgendaVisita::LimparCamposClick()
{
    // Clears the fields only; filter_ stays in force until SigaFiltroClick or CancelarFiltroClick
    // changes it.
    FtVendedor->setCurrentIndex(0);
    for (QLineEdit* e : {FtCliente, FtMarcadoInicio, FtMarcadoFim, FtVisitadoInicio, FtVisitadoFim})
        e->clear();
    FtSemVendedor->setChecked(false);
    FtVendedor->setFocus();
}

void TAgendaVisita::CancelarFiltroClick()
{
    LimparCamposClick();
    filter_ = {};
    BtFiltro->setStyleSheet(QString());
    PnFiltro->hide();
    BtMontarClick();
    // Comes after LimparCamposClick, which had moved the focus to a field of the popup that is now
    // hidden.
    DbgAgenda->setFocus();
}

// ------------------------------------------------------------------ printout

void TAgendaVisita::ImprimirClick()
{
    CbVendedorImpressao->clear();
    CbVendedorImpressao->addItem(QString());
    // Offers just the salespeople in the week on screen. One with several hours has several rows,
    // so a name already in the combo is skipped.
    for (const WeekRow& r : rows_)
        if (CbVendedorImpressao->findText(r.vendedor) < 0)
            CbVendedorImpressao->addItem(r.vendedor);
    // Starts on the salesperson chosen at the top of the screen, or on the blank entry if that one
    // has no row this week.
    CbVendedorImpressao->setCurrentIndex(qMax(0, CbVendedorImpressao->findText(CbVendedor->currentText())));
    CbTipoListagem->setCurrentRow(0);
    showPanel(PnImprimir, CbVendedorImpressao);
}

void TAgendaVisita::SigaImprimirClick()
{
    const QString who = shell::TrimText(CbVendedorImpressao->currentText());
    if (who.isEmpty()) {
        shell::tellUser(u", é necessário definir o nome do Vendedor !!!"_s, ui::clRed);
        return;
    }
    // Every open visit of the salesperson, any date, with the address of the
    // customer or else of the prospect visited.
    auto from = [](const char* column) {
        // Builds one column as a nested choice: the customer's value, else the prospect's, else an
        // empty text. The tables are matched by name because that is what the visit stores. A
        // customer whose column is null also falls through to the prospect.
        const QString c = QString::fromLatin1(column);
        return u"coalesce((select "_s + c + u" from cliente where cliente.fantasia=a.fantasia limit 1),(select "_s + c
               + u" from clipot where clipot.fantasia=a.fantasia limit 1),'')"_s;
    };
    db::Query rows(&hub_.ZivaraRede);
    // The aliases Data, Endereco, Bairro, Cliente and Telefone are the field names used by the
    // columns table below and must change together with it.
    if (!hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede,
                                      u"select a.datainicio as Data,"_s + from("endereco") + u" as Endereco,"_s + from("bairro")
                                          + u" as Bairro,a.fantasia as Cliente,"_s + from("fonecomercial")
                                          + u" as Telefone from agenda a where a.vendedor="_s + db::quote(who)
                                          + u" and a.datafim is null and a.datainicio is not null order by a.datainicio"_s,
                                      false))
        return;
    auto form = std::make_shared<printing::TGenerico01>(hub_);
    form->TituloPrincipal = u"Clientes Agendados"_s;
    form->TituloSecundario = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    form->TituloTerciario = u"Todo o Arquivo - Vendedor: "_s + who + u" ("_s + QString::number(rows.recordCount()) + u")"_s;
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);
    if (!logo.isEmpty())
        form->Imagem = QImage(logo);
    struct Column {
        const char16_t* caption;
        double width;
        const char* field;
        report::Align align = report::Align::Left;
    };
    static const Column columns[] = {{u"Data Visita", 70, "Data", report::Align::Center},
                                     {u"Endereço", 250, "Endereco"},
                                     {u"Bairro", 100, "Bairro"},
                                     {u"Nome Cliente", 200, "Cliente"},
                                     {u"Telefone", 100, "Telefone"}};
    // Millimetres in one pixel at 96 pixels to the inch. A width of 70 becomes about 18.5 mm, and
    // the five columns add up to 720, which is 190.5 mm.
    constexpr double kUnit = 25.4 / 96.0;
    for (size_t i = 0; i < std::size(columns); ++i) {
        form->Lb[i].caption = QString::fromUtf16(columns[i].caption);
        form->Lb[i].width = columns[i].width * kUnit;
        form->Db[i].field = form->Db[i].hint = QString::fromLatin1(columns[i].field);
        form->Db[i].align = columns[i].align;
        form->Db[i].fontSize = 8;
    }
    rows.first();
    // Held in a member, so the report outlives this call and remains available to the preview.
    lastReport = form->PrGenerico(rows);
    PnImprimir->hide();
    printing::ControleRetornoFoco = DbgAgenda;
    printing::PreVisualizaNovo(this, lastReport, u"V"_s, {}, u"N"_s);
}

// ------------------------------------------------------------------ keys

bool TAgendaVisita::eventFilter(QObject* watched, QEvent* event)
{
    // Opens the list of names when the focus enters either party field for a reason entersField
    // accepts. The event is not consumed, so the field still handles its own focus change.
    if (event->type() == QEvent::FocusIn && (watched == EdCliente || watched == EdClientePotencial)
        && entersField(static_cast<QFocusEvent*>(event)->reason())) {
        auto* e = static_cast<QLineEdit*>(watched);
        ui::runGuarded([&] {
            // The result is dereferenced unchecked, so the object names of the two fields must
            // match the entries of kPartyLists.
            openEntryList(hub_, *entryListOf(kPartyLists, e->objectName()), e, DataInicio);
        });
    }
    if (watched == DataFim && event->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] { DataFimDblClick(); });
        // Consumed, so the field doesn't also select the word under the mouse.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == CbVendedor || watched == CbSetor) && key->key() == Qt::Key_Delete) {
            static_cast<QComboBox*>(watched)->setCurrentIndex(0);
            return true;
        }
        if (auto* w = qobject_cast<QWidget*>(watched); w && PnFiltro->isAncestorOf(w)) {
            if (key->key() == Qt::Key_Escape) {
                PnFiltro->hide();
                DbgAgenda->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // The check box is the last field of the popup, so Enter there applies the filter;
                // in the other fields it moves on to the next one.
                if (watched == FtSemVendedor)
                    ui::runGuarded([this] { SigaFiltroClick(); });
                else
                    focusNextChild();
                return true;
            }
        }
        if (watched == DataInicial && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ui::runGuarded([this] { BtMontarClick(); });
            return true;
        }
        if (watched == DbgAgenda && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter takes the same path as a double click, including doing nothing on the
            // salesperson and hour columns.
            const QModelIndex at = DbgAgenda->currentIndex();
            if (at.isValid())
                ui::runGuarded([&] { DbgAgendaDblClick(at.row(), at.column()); });
            return true;
        }
        // An observation once written is only added to.
        if (watched == Observacao && changing_ && !current.observacao.trimmed().isEmpty() && !key->text().isEmpty()) {
            // Reached only for keys that produce text, so the arrows still move through the
            // observation. The test looks at current, so a stored visit with a blank observation
            // can be typed into directly. The key itself is swallowed and doesn't appear in the
            // popup.
            DadosObservacao->clear();
            showPanel(PnAndamento, DadosObservacao);
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace parties::internal
