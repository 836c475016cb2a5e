#include "parties/parties_api.h"
#include "parties/clientepotencial.h"
#include "shell/components/registerframe.h"
#include "platform/ui/controltext.h"
#include "parties/entrylist.h"
#include "data/posting.h"
#include "parties/api/mailing.h"
#include "parties/detached.h"
#include "parties/listing.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "platform/db/sqltext.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QCloseEvent>
#include <QFocusEvent>
#include <QResizeEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The filter, its summary and the order survive the screen within a run.
struct ListState {
    QString condition;
    QString description;
    QString sortField = u"Inclusao"_s;
    int sortColumn = 0;
};
ListState& listState()
{
    static ListState state;
    return state;
}

// The fields of the data page: field, caption, width of the field.
struct PageField {
    const char* field;
    const char16_t* caption;
    int width;
};
const PageField kDados[] = {
    {"TipoCli", u"Tipo do Cliente", 140},     {"FoneComercial", u"Fone Comercial", 140}, {"Celular", u"Celular", 140},
    {"Fax", u"Fax", 140},                     {"Identidade", u"Identidade", 140},       {"CPF", u"CPF", 140},
    {"CGC", u"C.N.P.J.", 160},                {"InscricaoEstadual", u"Inscrição Estadual", 140},
    {"InscricaoMunicipal", u"Inscrição Municipal", 140},                                {"Nascimento", u"Nascimento", 100},
    {"Email", u"Email", 260},                 {"Indicacao", u"Indicação", 200},        {"Ciente", u"Mídia Indicação", 140},
    {"Vendedor", u"Vendedor", 200},           {"Atividade", u"Atividade [ F3 ]", 140},   {"Endereco", u"Endereço", 300},
    {"Bairro", u"Bairro", 200},               {"Cidade", u"Cidade", 200},              {"Cep", u"CEP", 100},
    {"Pais", u"País", 160},                   {"Estado", u"Estado", 160},              {"UF", u"UF", 40},
    {"PlanoSaude", u"Plano de Saúde", 140},   {"Situacao", u"Situação", 160},          {"Extra1", u"Extra1", 140},
    {"Extra2", u"Extra2", 140},
};
constexpr int kMemoHeight = 60;

// The drop-down lists of the data page's fields.
const EntryList kEntryLists[] = {
    {"TipoCli", "tipocli", "tipo"},         {"Atividade", "atividad", "atividade"}, {"PlanoSaude", "convenio", "planosaude"},
    {"Indicacao", "indica", "Indicacao"},   {"Ciente", "ciente", "Descricao"},      {"Situacao", "situacao", "situacao"},
};
// The captions that open their lookup table: field, screen operation, and
// whether it opens modal.
const std::tuple<const char*, const char*, bool> kCaptionTables[] = {
    {"Indicacao", "TTabelasAdmin.EditarIndica", true},
    {"Ciente", "TTabelasAdmin.EditarOrigemIndicacao", false},
    {"Situacao", "TTabelasAdmin.EditarSituacao", false},
};

// The filter panel: field, caption, mask, width.
const std::vector<shell::PanelEdit> kFiltro = {
    {u"FtFantasia"_s, u"Nome Fantasia"_s, {}, 200},   {u"FtTipoCli"_s, u"Tipo do Cliente"_s, {}, 200},
    {u"FtNome"_s, u"Razão Social"_s, {}, 200},        {u"FtIndicacao"_s, u"Indicador"_s, {}, 200},
    {u"FtHistorico"_s, u"Observação"_s, {}, 200},     {u"FtCpf"_s, u"CPF"_s, {}, 200},
    {u"FtEmpresa"_s, u"Empresa"_s, {}, 200},          {u"FtPlanoSaude"_s, u"Plano de Saúde"_s, {}, 200},
    {u"FtEmail"_s, u"Email"_s, {}, 200},              {u"FtCgc"_s, u"C.N.P.J."_s, {}, 200},
    {u"FtBairro"_s, u"Bairro"_s, {}, 200},            {u"FtVendedor"_s, u"Vendedor"_s, {}, 200},
    {u"FtAtividade"_s, u"Atividade"_s, {}, 200},      {u"FtCidade"_s, u"Cidade"_s, {}, 200},
    {u"FtUF"_s, u"Sigla  do Estado "_s, {}, 200},
    {u"FtInclusaoInicio"_s, u" Inclusão "_s, u"99/99/9999 99:99"_s, 200}, {u"FtInclusaoFim"_s, u"Até"_s, u"99/99/9999 99:99"_s, 200},
    {u"FtAniversarioInicio"_s, u" Aniversário "_s, u"99/99"_s, 200},      {u"FtAniversarioFim"_s, u"Até"_s, u"99/99"_s, 200},
};
// The names stored upper-case without quotes.
bool upperField(const QString& field)
{
    static const QStringList fields = {u"empresa"_s, u"fantasia"_s, u"nome"_s, u"apelido"_s, u"atividade"_s};
    return fields.contains(field.toLower());
}

void setFieldWidgetText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != text)
            e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->currentText() != text)
            c->setEditText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        if (m->toPlainText() != text)
            m->setPlainText(text);
    }
}

ui::GridColumn dateTimeColumn(const QString& field, const QString& title, const QString& format)
{
    return {.field = field, .title = title, .editable = true, .alignment = int(Qt::AlignCenter), .text = [format](const db::Field& f) {
                return f.isNull() ? QString() : f.asDateTime().toString(format);
            }};
}

} // namespace

TClientePotencial::TClientePotencial(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), CliPot(&hub.ZivaraRede), Agenda(&hub.ZivaraRede), hub_(hub), rules_(hub)
{
    setObjectName(u"ClientePotencial"_s);
    setWindowTitle(u"Cliente Potencial"_s);
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildToolbar();
    cliPotModel = new ui::QueryGridModel(this);
    cliPotModel->bind(CliPot, {dateTimeColumn(u"Inclusao"_s, u"Inclusão"_s, u"dd/MM/yy hh:mm"_s),
                               dateTimeColumn(u"Contato"_s, u"Contato"_s, u"dd/MM hh:mm"_s),
                               {.field = u"Empresa"_s, .title = u"Empresa (F3)"_s, .editable = true},
                               {.field = u"Fantasia"_s, .title = u"Nome Fantasia"_s, .editable = true},
                               {.field = u"Nome"_s, .title = u"Razão Social"_s, .editable = true},
                               {.field = u"Apelido"_s, .title = u"Nome Contato"_s, .editable = true},
                               {.field = u"FoneResidencial"_s, .title = u"Fone Residêncial"_s, .editable = true}});
    cliPotModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (row != CliPot.recNo() - 1 && !goToRow(row))
            return false;
        setFieldText(field, text);
        return true;
    });
    // The read-only columns are silver.
    cliPotModel->setCellRule([](int, int column, int role) -> QVariant {
        if (column <= 1 && role == Qt::BackgroundRole)
            return QColor(0xC0, 0xC0, 0xC0);
        return {};
    });
    DbgCliente = shell::registerGrid(this, u"DbgCliente"_s, cliPotModel, {130, 100, 110, 220, 220, 110, 110}, this);
    connect(DbgCliente->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded([&] { sortBy(column); }); });
    shell::followRows(DbgCliente, showingRow_, [this] { return CliPot.recNo() - 1; }, [this](int row) { return goToRow(row); });
    layout->addWidget(DbgCliente, 1);
    buildPages();
    layout->addWidget(Pagina, 1);
    buildPanels();

    CliPot.events.beforeInsert = [this](db::Query& d) {
        if (!guardOpen_ && !(d.isEmpty() && Incluir->isVisibleTo(this) && Incluir->isEnabled()))
            ui::quietAbort();
    };
    CliPot.events.afterScroll = [this](db::Query&) { showRow(); };
    CliPot.events.afterCancel = [this](db::Query&) { oldName_.clear(); };
    Agenda.events.beforeInsert = [](db::Query&) { ui::quietAbort(); };
    resize(1000, 720);
    hub_.panels().TipoVideo(this);
}

TClientePotencial::~TClientePotencial() = default;

bool TClientePotencial::goToRow(int row)
{
    if (editing() && !GravarClick())
        return false;
    CliPot.moveTo(row + 1);
    return true;
}

bool TClientePotencial::editing() const
{
    return CliPot.state() == db::DatasetState::Edit || CliPot.state() == db::DatasetState::Insert;
}

void TClientePotencial::buildToolbar()
{
    using shell::plainVerb;
    std::vector<shell::Verb> verbs{
        plainVerb("Incluir", u"Insert"_s, {}, [this] { IncluirClick(); }),
        plainVerb("Gravar", u"&Salvar"_s, {}, [this] { GravarClick(); }),
        plainVerb("Cancelar", u"Cance&Lar"_s, {}, [this] { CancelarClick(); }),
        plainVerb("Excluir", u"&Excluir"_s, {}, [this] { ExcluirClick(); }),
        plainVerb("Filtro", u"&Filtro"_s, {}, [this] { FiltroClick(); }),
        plainVerb("FiltroOn", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { FiltroClick(); }, true),  // while a filter holds
        plainVerb("Imprimir", u"&Preview"_s, {}, [this] { ImprimirClick(); }),
        plainVerb("ListaEmail", u"Lista Email"_s, {}, [this] { ListaEmailClick(); }),
        plainVerb("BtEmail", u"Email"_s, {}, [this] { BtEmailClick(); }),
        plainVerb("Refresh", u"&Refresh"_s, {}, [this] { RefreshClick(); }),
        plainVerb("AgendaVisita", u"Agendar Visita"_s, u"Agenda de Visita"_s, [this] { BtAgendaVisitaClick(); }),
        plainVerb("Converter", u"&Converte Cliente"_s, u"Converter para Cliente"_s, [this] { ConverterClick(); }),
        plainVerb("StandBy", u"Converte Stand &By"_s, u"Cliente Para Posterior Análise"_s, [this] { StandByClick(); }),
        plainVerb("Saida", u"Esc"_s, {}, [this] { SaidaClick(); }),
    };
    verbs[5].inPlaceOfPrevious = true;
    // Two rows of buttons, so the screen fits the smallest workstation.
    verbs_ = new shell::VerbBar(hub_, this, u"PnBotoes"_s, std::move(verbs), {.push = true, .columns = 8, .fill = true});
    verbs_->bind({{&Incluir, "Incluir"}, {&Gravar, "Gravar"}, {&Cancelar, "Cancelar"}, {&Excluir, "Excluir"},
                  {&Filtro, "Filtro"}, {&FiltroOn, "FiltroOn"}, {&Imprimir, "Imprimir"}, {&ListaEmail, "ListaEmail"},
                  {&BtEmail, "BtEmail"}, {&Refresh, "Refresh"}, {&AgendaVisita, "AgendaVisita"},
                  {&Converter, "Converter"}, {&StandBy, "StandBy"}, {&Saida, "Saida"}});
    FiltroOn->setStyleSheet(u"color: red; font-weight: bold"_s);
    static_cast<QVBoxLayout*>(layout())->addWidget(verbs_);
    setEscapeButton(Saida);
}

void TClientePotencial::buildPages()
{
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(u"Pagina"_s);
    auto* dados = new QWidget(Pagina);
    dados->setObjectName(u"Dados do Cliente"_s);
    auto* grid = new QGridLayout(dados);
    grid->setVerticalSpacing(2);
    const int perColumn = (int(std::size(kDados)) + 2) / 3;
    int i = 0;
    for (const PageField& p : kDados) {
        const QString field = QString::fromLatin1(p.field);
        QWidget* w = nullptr;
        if (field == u"Vendedor"_s || field == u"Pais"_s || field == u"Estado"_s) {
            QComboBox* c = ui::combo(dados, field);
            c->setEditable(true);
            connect(c, &QComboBox::activated, this, [this, c, field] {
                if (!showingRow_ && CliPot.isOpen() && CliPot.currentRow() && c->currentText() != CliPot.textOf(field))
                    ui::runGuarded([&] { setFieldText(field, c->currentText()); });
            });
            connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c, field] {
                if (!showingRow_ && CliPot.isOpen() && CliPot.currentRow() && c->currentText() != CliPot.textOf(field))
                    ui::runGuarded([&] { setFieldText(field, c->currentText()); });
            });
            w = c;
        } else {
            QLineEdit* e = ui::edit(dados, field);
            e->setMaximumWidth(p.width + 40);
            if (field == u"Nascimento"_s)
                e->setInputMask(u"99/99/9999"_s);
            const auto store = ui::oncePerChange(e, [this, e, field] {
                if (showingRow_ || !CliPot.isOpen() || !CliPot.currentRow())
                    return;
                const QString stored = field == u"Nascimento"_s ? CliPot.fieldByName(field).asDate().toString(u"dd/MM/yyyy"_s)
                                                                : CliPot.textOf(field);
                if (e->text() == stored || (field == u"Nascimento"_s && stored.isEmpty() && e->text() == u"//"_s))
                    return;
                ui::runGuarded([&] { setFieldText(field, e->text()); });
            });
            connect(e, &QLineEdit::editingFinished, this, store);
            // A value chosen from the drop-down list is written, not typed:
            // it is stored at once.
            if (entryListOf(kEntryLists, field))
                connect(e, &QLineEdit::textChanged, this, [e, store] {
                    if (!e->isModified())
                        store();
                });
            // Enter stores the field (editingFinished) and moves on.
            connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
            w = e;
        }
        w->installEventFilter(this);
        edits.insert(field, w);
        QString caption = QString::fromUtf16(p.caption);
        if (field == u"Extra1"_s || field == u"Extra2"_s) {
            const QString configured =
                shell::cfg::get(hub_.settings, field == u"Extra1"_s ? shell::cfg::ClienteExtra1 : shell::cfg::ClienteExtra2).trimmed();
            if (!configured.isEmpty())
                caption = configured;
        }
        QLabel* l = ui::label(dados, u"Lb"_s + field, caption);
        l->setBuddy(w);
        for (const auto& [tableField, operation, modal] : kCaptionTables)
            if (field == QLatin1String(tableField)) {
                l->setProperty("lookupScreen", QString::fromLatin1(operation));
                l->setProperty("lookupModal", modal);
                l->setCursor(Qt::PointingHandCursor);
                l->setToolTip(u"Click aqui para Editar a Tabela de "_s + caption);
                l->installEventFilter(this);
            }
        grid->addWidget(l, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(w, i % perColumn, (i / perColumn) * 2 + 1);
        ++i;
    }
    auto* obs = new QPlainTextEdit(dados);
    obs->setObjectName(u"Historico"_s);
    obs->setMaximumHeight(kMemoHeight);
    obs->setToolTip(u"Duplo Click: Página Inteira"_s);
    obs->viewport()->installEventFilter(this);
    edits.insert(u"Historico"_s, obs);
    grid->addWidget(ui::label(dados, u"LbHistorico"_s, u"Obs.:"_s), perColumn, 0);
    grid->addWidget(obs, perColumn, 1, 1, 5);
    obs->installEventFilter(this);
    memoRow_ = perColumn;
    // The notes are stored as they are typed, as the other fields when
    // they are left.
    connect(obs, &QPlainTextEdit::textChanged, this, [this, obs] {
        if (showingRow_ || !CliPot.isOpen() || !CliPot.currentRow() || obs->toPlainText() == CliPot.textOf(u"Historico"_s))
            return;
        ui::runGuarded([&] { setFieldText(u"Historico"_s, obs->toPlainText()); });
    });
    Pagina->addTab(dados, u"Dados do Cliente"_s);

    auto* visitas = new QWidget(Pagina);
    visitas->setObjectName(u"Visitas"_s);
    auto* v = new QVBoxLayout(visitas);
    agendaModel = new ui::QueryGridModel(this);
    agendaModel->bind(Agenda, {{.field = u"Vendedor"_s, .title = u"Vendedor [F3]"_s},
                               dateTimeColumn(u"DataInicio"_s, u"Data Inicio"_s, u"dd/MM/yyyy hh:mm"_s),
                               dateTimeColumn(u"DataFim"_s, u"Data Fim"_s, u"dd/MM/yyyy hh:mm"_s),
                               {.field = u"Contato"_s, .title = u"Contato"_s},
                               {.field = u"VendaGerada"_s, .title = u"Venda Gerada"_s}});
    DbgAgenda = shell::browseGrid(visitas, u"DbgAgenda"_s, agendaModel, {200, 170, 170}, this);
    MemoAgenda = new QPlainTextEdit(visitas);
    MemoAgenda->setObjectName(u"MemoAgenda"_s);
    MemoAgenda->setReadOnly(true);
    MemoAgenda->setMaximumHeight(80);
    connect(DbgAgenda->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && Agenda.isOpen() && Agenda.moveTo(current.row() + 1))
            MemoAgenda->setPlainText(Agenda.textOf(u"Observacao"_s));
    });
    v->addWidget(DbgAgenda, 1);
    v->addWidget(MemoAgenda);
    Pagina->addTab(visitas, u"Visitas"_s);
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { showVisits(); }); });
}

void TClientePotencial::buildPanels()
{
    PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
    auto* fl = new QGridLayout(PnFiltro);
    fl->addWidget(ui::label(PnFiltro, u"LbFiltro"_s, u"Filtrar Clientes"_s), 0, 0, 1, 4);
    const int last = shell::addCaptionedEdits(fl, 1, 2, kFiltro, this, filterEdits);
    for (const auto& [key, e] : filterEdits.asKeyValueRange()) {
        if (key.startsWith(u"FtInclusao"_s))
            e->setMaximumWidth(140);
        else if (key.startsWith(u"FtAniversario"_s))
            e->setMaximumWidth(60);
        else if (key == u"FtUF"_s) {
            e->setMaxLength(2);
            e->setMaximumWidth(40);
        }
    }
    FtPessoa = ui::combo(PnFiltro, u"FtPessoa"_s);
    FtPessoa->addItems({QString(), u"Física"_s, u"Juridica"_s});
    fl->addWidget(ui::label(PnFiltro, u"LbFtPessoa"_s, u"Juridica ou Física"_s), last, 0);
    fl->addWidget(FtPessoa, last, 1);
    const auto filter = shell::panelButtons(PnFiltro, {{u"SigaFiltro"_s, u"Siga"_s, {}, [this] { SigaFiltroClick(); }},
                                                       {u"CancelaFiltro"_s, u"Cancelar"_s, {}, [this] { CancelaFiltroClick(); }},
                                                       {u"SaidaFiltro"_s, u"Esc"_s, {}, [this] {
                                                            hidePanels();
                                                            RefreshClick();
                                                        }}});
    for (int c = 0; c < 3; ++c)
        fl->addWidget(filter[size_t(c)], last + 1, c + 1);

    PnImprimir = shell::popupPanel(this, u"PnImprimir"_s);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(u"CbTipoListagem"_s);
    CbTipoListagem->addItem(u"Listagem Sintética"_s);
    CbTipoListagem->setMaximumHeight(60);
    CbTipoListagem->installEventFilter(this);
    const auto print = shell::panelButtons(PnImprimir, {{u"SigaImprimir"_s, u"Siga"_s, {}, [this] { SigaImprimirClick(); }},
                                                        {u"SaidaImprimir"_s, u"Esc"_s, {}, [this] { hidePanels(); }}});
    using namespace ui::layout;
    Grid{ui::layout::with(ui::label(PnImprimir, u"LbImprimir"_s, u"Imprimir Clientes"_s)).span(2), br,
         ui::layout::with(CbTipoListagem).span(2), br, print[0], print[1]}
        .attachTo(PnImprimir);

    PnListaEmail = shell::popupPanel(this, u"PnListaEmail"_s);
    NomeLista = ui::edit(PnListaEmail, u"NomeLista"_s, 260);
    NomeLista->installEventFilter(this);
    const auto list = shell::panelButtons(PnListaEmail, {{u"SigaLista"_s, u"Siga"_s, {}, [this] { SigaListaEmailClick(); }},
                                                         {u"SaidaLista"_s, u"Esc"_s, {}, [this] { hidePanels(); }}});
    Grid{ui::layout::with(ui::label(PnListaEmail, u"LbListaEmail"_s, u"Lista Email"_s)).span(2), br,
         ui::layout::with(ui::label(PnListaEmail, u"LbNomeLista"_s, u" Nome do Arquivo Para Gravar"_s)).span(2), br,
         ui::layout::with(NomeLista).span(2), br, list[0], list[1]}
        .attachTo(PnListaEmail);
}

// ------------------------------------------------------------------ opening

void TClientePotencial::EditarCliente(shell::HubContext& hub, const QString& mode, const QString& name, const QString& origin,
                                      QWidget* parent)
{
    bool created = false;
    auto* screen = shell::Screens::openSingle<TClientePotencial>(
        [&] {
            auto* s = new TClientePotencial(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    screen->prepare(mode, name, origin);
    if (!created)
        return;
    if (!mode.isEmpty())
        screen->exec();
    else
        screen->show();
}

void TClientePotencial::prepare(const QString& mode, const QString& name, const QString& origin)
{
    mode_ = mode;
    Excluir->setEnabled(hub_.rights().UserHasRight(u"clientepotencialexcluir"_s));
    Incluir->setEnabled(hub_.rights().UserHasRight(u"clientepotencialincluir"_s));
    Imprimir->setVisible(hub_.rights().UserHasRight(u"clientepotencialimprimir"_s));
    AgendaVisita->setEnabled(hub_.rights().UserHasRight(u"agendavisitaver"_s) && origin.isEmpty());
    Converter->setEnabled(hub_.rights().UserHasRight(u"clientepotencialconverter"_s));
    StandBy->setEnabled(origin != u"Movimento"_s);
    DbgCliente->setColumnHidden(2, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);

    // The salespeople still working and the resellers; the countries; the states.
    auto fill = [this](const char* field, const QString& sql) {
        auto* c = qobject_cast<QComboBox*>(edits.value(QString::fromLatin1(field)));
        c->clear();
        db::Query q(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
            return;
        for (q.first(); !q.eof(); q.next())
            c->addItem(q.field(0).asString());
    };
    fill("Vendedor", u"select distinct Nome from vendedor where tipo='VENDEDOR' and (Demissao='' or Demissao is null) union "
                     u"select distinct Fantasia from revenda where (Demissao='' or Demissao is null) order by 1"_s);
    fill("Pais", u"select distinct pais from pais order by pais"_s);
    fill("Estado", u"select Descricao from estado order by Codigo"_s);

    ListState& s = listState();
    const QString wanted = shell::TrimText(name);
    if (!wanted.isEmpty()) {
        s.condition = u"Fantasia="_s + db::quote(wanted);
        s.description.clear();
        MontaPrincipal();
        if (CliPot.isEmpty()) {
            s.condition.clear();
            if (shell::askYes(u", Cliente Potencial ["_s + wanted + u"] deseja Cadastra-lo agora ?"_s)) {
                guardOpen_ = true;
                IncluirClick();
                guardOpen_ = false;
                if (CliPot.state() == db::DatasetState::Insert) {
                    CliPot.fieldByName(u"Fantasia"_s).setAsString(shell::UpperCaseNoQuotes(wanted));
                    CliPot.fieldByName(u"Nome"_s).setAsString(shell::UpperCaseNoQuotes(wanted));
                    cliPotModel->refreshCurrent();
                    showRow();
                }
            } else {
                MontaPrincipal();
            }
        }
    } else {
        MontaPrincipal();
    }
    shell::ColorGridTitles(DbgCliente, ui::TColor(2631680), ui::clWhite, s.sortColumn);
    DbgCliente->setFocus();
}

void TClientePotencial::MontaPrincipal()
{
    ListState& s = listState();
    const ListLoad load = rules_.listLoad(s.condition, s.sortField);
    hub_.sql().OpenQueryRetrying(CliPot, hub_.ZivaraRede, load.sql, false);
    cliPotModel->reload();
    total_ = load.caption.section(u' ', 0, 0).toInt();
    setWindowTitle(load.caption);
    const bool filtered = !s.condition.isEmpty();
    Filtro->setVisible(!filtered);
    FiltroOn->setVisible(filtered);
    showRow();
}

void TClientePotencial::setCount(int delta)
{
    total_ = qMax(0, total_ + delta);
    setWindowTitle(QString::number(total_) + u" Clientes Potenciais"_s);
}

void TClientePotencial::sortBy(int column)
{
    if (editing() && !GravarClick())
        return;
    const QString field = cliPotModel->fieldName(column);
    if (field.isEmpty())
        return;
    listState().sortField = field;
    listState().sortColumn = column;
    MontaPrincipal();
    shell::ColorGridTitles(DbgCliente, ui::TColor(2631680), ui::clWhite, column);
}

void TClientePotencial::showRow()
{
    showingRow_ = true;
    const bool any = CliPot.isOpen() && CliPot.currentRow();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        QString text;
        if (any && CliPot.hasField(it.key()))
            text = it.key() == u"Nascimento"_s ? CliPot.fieldByName(it.key()).asDate().toString(u"dd/MM/yyyy"_s) : CliPot.textOf(it.key());
        setFieldWidgetText(it.value(), text);
    }
    if (any) {
        const QModelIndex current = DbgCliente->currentIndex();
        const int row = CliPot.recNo() - 1;
        if (!current.isValid() || current.row() != row)
            DbgCliente->setCurrentIndex(cliPotModel->index(row, current.isValid() && current.column() > 1 ? current.column() : 3));
    }
    showingRow_ = false;
    showVisits();
}

void TClientePotencial::showVisits()
{
    const QString name = CliPot.isOpen() && CliPot.currentRow() ? CliPot.textOf(u"Fantasia"_s) : QString();
    hub_.sql().OpenQueryRetrying(Agenda, hub_.ZivaraRede,
                                 u"select * from agenda where Fantasia="_s + db::quote(name) + u" order by DataInicio"_s, false);
    agendaModel->reload();
    MemoAgenda->setPlainText(Agenda.isOpen() && !Agenda.isEmpty() ? Agenda.textOf(u"Observacao"_s) : QString());
}

void TClientePotencial::showPanel(QFrame* panel, QWidget* focus)
{
    hidePanels();
    shell::showCentred(this, panel, focus);
}

void TClientePotencial::hidePanels()
{
    const bool any = PnFiltro->isVisible() || PnImprimir->isVisible() || PnListaEmail->isVisible();
    for (QFrame* p : {PnFiltro, PnImprimir, PnListaEmail})
        p->hide();
    Gravar->setEnabled(true);
    if (any)
        DbgCliente->setFocus();
}

// ------------------------------------------------------------------ rows

bool TClientePotencial::beginEdit()
{
    if (editing())
        return true;
    if (!CliPot.isOpen() || !CliPot.currentRow())
        return false;
    if (!hub_.rights().UserHasRight(u"clientepotencialalterar"_s)) {
        shell::tellUser(u", você não tem direito a alterar este arquivo !!!"_s, ui::clRed, u"ERRO"_s);
        showRow();
        ui::quietAbort();
    }
    if (!shell::askYes(u", Deseja Realmente alterar este Arquivo ?"_s)) {
        showRow();
        ui::quietAbort();
    }
    CliPot.edit();
    oldName_ = CliPot.textOf(u"Fantasia"_s);
    return true;
}

void TClientePotencial::setFieldText(const QString& field, const QString& typed)
{
    const QString key = field.toLower();
    if (key == u"inclusao"_s || key == u"contato"_s) {
        shell::tellUser(u" os Campos em Cinza não podem ser Alterados !!!"_s, ui::clRed);
        ui::quietAbort();
    }
    if (!beginEdit())
        return;
    const db::Field f = CliPot.fieldByName(field);
    if (upperField(key)) {
        const QString cleaned = shell::UpperCaseNoQuotes(typed).trimmed();
        f.setAsString(cleaned);
        // A new row takes its trade name as legal name until it has one.
        if (key == u"fantasia"_s && CliPot.state() == db::DatasetState::Insert && shell::TrimText(CliPot.textOf(u"Nome"_s)).isEmpty())
            CliPot.fieldByName(u"Nome"_s).setAsString(cleaned);
    } else if (key == u"nascimento"_s) {
        const QDate d = QDate::fromString(typed.trimmed(), u"dd/MM/yyyy"_s);
        if (typed.startsWith(u' ') || typed.trimmed().isEmpty() || typed.trimmed() == u"//"_s) {
            f.setNull();
        } else if (!d.isValid()) {
            f.setNull();
            ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        } else {
            f.setAsDate(d);
        }
    } else if (key == u"estado"_s || key == u"uf"_s) {
        // The state's name and its code go together.
        f.setAsString(typed);
        db::Query state(&hub_.ZivaraRede);
        const bool byName = key == u"estado"_s;
        if (hub_.sql().OpenQueryRetrying(state, hub_.ZivaraRede,
                                         u"select Codigo,Descricao from estado where "_s + (byName ? u"Descricao="_s : u"Codigo="_s)
                                             + db::quote(typed) + u" limit 0,1"_s,
                                         false)
            && !state.isEmpty())
            CliPot.fieldByName(byName ? u"UF"_s : u"Estado"_s).setAsString(state.field(byName ? 0 : 1).asString());
    } else if (key == u"cep"_s) {
        f.setAsString(typed);
        const QString cep = shell::TrimText(typed);
        if (!cep.isEmpty() && cep != u"-"_s) {
            db::Query any(&hub_.ZivaraRede);
            db::Query found(&hub_.ZivaraRede);
            if (hub_.sql().OpenQueryRetrying(any, hub_.ZivaraRede, u"select 1 from cep limit 0,1"_s, false) && any.isEmpty()) {
                shell::tellUser(u", a Tabela de CEP está vazia, você pode fazer o download dela no site da Zivara e facilitar "_s
                                    + u" o cadastramento de seus clientes, não existe custo para o download desta Tabela !!!"_s, ui::clYellow);
            } else if (hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede,
                                                    u"select Logradouro,Bairro,Uf,Cidade from cep where cep="_s + db::quote(typed)
                                                        + u" limit 0,1"_s,
                                                    false)
                       && !found.isEmpty()) {
                CliPot.fieldByName(u"Endereco"_s).setAsString(found.field(0).asString());
                CliPot.fieldByName(u"Bairro"_s).setAsString(found.field(1).asString());
                CliPot.fieldByName(u"UF"_s).setAsString(found.field(2).asString());
                CliPot.fieldByName(u"Cidade"_s).setAsString(found.field(3).asString());
            } else {
                shell::tellUser(u", não encontrei o CEP ["_s + typed
                                    + u"] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"_s, ui::clYellow);
            }
        }
    } else {
        f.setAsString(typed);
    }
    cliPotModel->refreshCurrent();
    showRow();
}

void TClientePotencial::refuse(const Refusal& r)
{
    if (!r.shown && !r.text.isEmpty())
        ui::ShowMessageBox(r.text, r.title, r.kind, 0, r.colour);
    const int column = cliPotModel->columnOf(r.field);
    if (column >= 0) {
        DbgCliente->setCurrentIndex(cliPotModel->index(qMax(0, CliPot.recNo() - 1), column));
        DbgCliente->setFocus();
    } else if (QWidget* w = edits.value(r.field)) {
        Pagina->setCurrentIndex(0);
        w->setFocus();
    }
}

bool TClientePotencial::postPending()
{
    return !editing() || GravarClick();
}

void TClientePotencial::IncluirClick()
{
    if (!CliPot.isOpen() || (!Incluir->isEnabled() && !guardOpen_))
        return;
    if (!postPending())
        return;
    DbgCliente->setFocus();
    const bool wasOpen = guardOpen_;
    guardOpen_ = true;
    CliPot.append();
    guardOpen_ = wasOpen;
    oldName_.clear();
    CliPot.fieldByName(u"TipoCli"_s).setAsString(u"BOM"_s);
    CliPot.fieldByName(u"Empresa"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    CliPot.fieldByName(u"Inclusao"_s).setAsDateTime(QDateTime::currentDateTime());
    cliPotModel->reload();
    showRow();
    DbgCliente->setCurrentIndex(cliPotModel->index(CliPot.recNo() - 1, 3));
}

bool TClientePotencial::GravarClick()
{
    // What is being typed is taken first: the toolbar takes no focus.
    ui::takeTypedText(this);
    if (!editing())
        return true;
    const bool isNew = CliPot.state() == db::DatasetState::Insert;
    if (auto refusal = rules_.checkBeforeSave(CliPot)) {
        refuse(*refusal);
        return false;
    }
    if (!CliPot.fieldByName(u"Nascimento"_s).isNull()) {
        const QDate birth = CliPot.fieldByName(u"Nascimento"_s).asDate();
        CliPot.fieldByName(u"Aniversario"_s).setAsString(birth.toString(u"dd/MM"_s));
    }
    const QString newName = CliPot.textOf(u"Fantasia"_s);
    const auto steps = isNew ? std::vector<RenameStep>{} : rules_.renameSteps(oldName_, newName);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The row and the rename through the visits and the documents are one write.
    const QString failure = postWithCascade(hub_, CliPot, [&](db::WriteStatements& w) { runRenameSteps(hub_, w, steps); });
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        hub_.panels().ShowStatusPanel(QString());
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente Potencial"_s, u"Falha ao gravar "_s + newName + u": "_s + failure);
        shell::tellUser(u", não foi possível gravar o Cliente Potencial, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        const QString keep = isNew ? QString() : oldName_;
        if (editing())
            CliPot.cancel();
        MontaPrincipal();
        if (!keep.isEmpty())
            CliPot.locate(u"Fantasia"_s, {keep});
        showRow();
        return false;
    }
    oldName_.clear();
    if (mode_ == u"Modal"_s)
        shell::cfg::setText(hub_.settings, shell::cfg::VidaCliente, newName);
    cliPotModel->refreshCurrent();
    if (isNew)
        setCount(1);
    showVisits();
    return true;
}

void TClientePotencial::CancelarClick()
{
    if (!CliPot.isOpen())
        return;
    CliPot.cancel();
    cliPotModel->reload();
    showRow();
}

void TClientePotencial::ExcluirClick()
{
    if (!Excluir->isEnabled() || !CliPot.isOpen())
        return;
    if (visitsLast_) {
        if (!Agenda.isOpen() || Agenda.isEmpty()) {
            shell::tellUser(u", Impossível Excluir, Arquivo de Agenda Vazio !!!"_s, ui::clRed);
            return;
        }
        const QModelIndex at = DbgAgenda->currentIndex();
        if (at.isValid())
            Agenda.moveTo(at.row() + 1);
        if (!shell::askYes(u", Deseja Excluir o Agendamento do dia [ "_s + Agenda.fieldByName(u"DataInicio"_s).asDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s) + u" ] ?"_s))
            return;
        Agenda.remove();
        agendaModel->reload();
        return;
    }
    if (CliPot.isEmpty()) {
        shell::tellUser(u", Impossível Excluir, Arquivo Vazio !!!"_s, ui::clRed);
        return;
    }
    if (!shell::askYes(u", Deseja Excluir [ "_s + CliPot.textOf(u"Nome"_s) + u" ] ?"_s))
        return;
    if (CliPot.state() == db::DatasetState::Insert) {
        CancelarClick();
        return;
    }
    if (editing())
        CliPot.cancel();
    CliPot.remove();
    cliPotModel->reload();
    setCount(-1);
    showRow();
}

void TClientePotencial::RefreshClick()
{
    if (!postPending())
        return;
    const QString at = CliPot.isOpen() && CliPot.currentRow() ? CliPot.textOf(u"Recno"_s) : QString();
    MontaPrincipal();
    if (!at.isEmpty())
        CliPot.locate(u"Recno"_s, {at});
    showRow();
}

// ------------------------------------------------------------------ filter

void TClientePotencial::FiltroClick()
{
    if (!postPending())
        return;
    showPanel(PnFiltro, filterEdits.value(u"FtFantasia"_s));
}

void TClientePotencial::SigaFiltroClick()
{
    auto v = [this](const char* name) {
        const QString t = filterEdits.value(QString::fromLatin1(name))->text();
        return t.trimmed() == u"/"_s || t.trimmed() == u"/  /  :"_s || t.trimmed() == u"//:"_s ? QString() : t;
    };
    ProspectFilterFields in;
    in.fantasia = v("FtFantasia");
    in.tipoCli = v("FtTipoCli");
    in.nome = v("FtNome");
    in.indicacao = v("FtIndicacao");
    in.historico = v("FtHistorico");
    in.cpf = v("FtCpf");
    in.empresa = v("FtEmpresa");
    in.planoSaude = v("FtPlanoSaude");
    in.email = v("FtEmail");
    in.cgc = v("FtCgc");
    in.bairro = v("FtBairro");
    in.vendedor = v("FtVendedor");
    in.atividade = v("FtAtividade");
    in.cidade = v("FtCidade");
    in.uf = v("FtUF");
    in.inclusionFrom = v("FtInclusaoInicio");
    in.inclusionTo = v("FtInclusaoFim");
    in.birthdayFrom = v("FtAniversarioInicio");
    in.birthdayTo = v("FtAniversarioFim");
    in.pessoa = FtPessoa->currentText();
    const Filter f = buildProspectFilter(in);
    listState().condition = f.condition;
    listState().description = f.description;
    hidePanels();
    MontaPrincipal();
}

void TClientePotencial::CancelaFiltroClick()
{
    for (QLineEdit* e : std::as_const(filterEdits))
        e->clear();
    FtPessoa->setCurrentIndex(0);
    listState().condition.clear();
    listState().description.clear();
    hidePanels();
    MontaPrincipal();
}

// ------------------------------------------------------------------ printout and lists

void TClientePotencial::ImprimirClick()
{
    if (!postPending())
        return;
    CbTipoListagem->setCurrentRow(0);
    showPanel(PnImprimir, CbTipoListagem);
    Gravar->setEnabled(false);
}

void TClientePotencial::SigaImprimirClick()
{
    if (!CliPot.isOpen() || !CbTipoListagem->currentItem())
        return;
    auto form = std::make_shared<printing::TGenerico01>(hub_);
    const QString summary = listState().description.isEmpty() ? u"Todo o Arquivo"_s : listState().description;
    setListingTitles(hub_, *form, u"Cadastro de Clientes Potenciais Sintético"_s,
                     summary + u", Total de Clientes "_s + QString::number(CliPot.recordCount()));
    static const ListingColumn columns[] = {{"Nome Fantasia", 210, "Fantasia"}, {"Cidade", 98, "Cidade"},
                                            {"UF", 22, "UF"},                  {"Contato", 86, "Apelido"},
                                            {"Fone Comercial", 80, "FoneComercial", report::Align::Left, true},
                                            {"Fone Res", 60, "FoneResidencial"}, {"Email", 142, "Email"}};
    setListingColumns(*form, columns, 8);
    lastReport = listRows(*form, CliPot);
    hidePanels();
    printing::ControleRetornoFoco = DbgCliente;
    printing::PreVisualizaNovo(this, lastReport, u"V"_s, {}, u"N"_s);
}

void TClientePotencial::ListaEmailClick()
{
    if (!postPending())
        return;
    NomeLista->clear();
    showPanel(PnListaEmail, NomeLista);
}

void TClientePotencial::SigaListaEmailClick()
{
    const QString typed = NomeLista->text().trimmed();
    if (typed.isEmpty()) {
        shell::tellUser(u", você deve colocar um nome da Lista que será Gerada !!!"_s, ui::clRed);
        NomeLista->setFocus();
        return;
    }
    QString line;
    {
        const Detached detached(CliPot);
        line = ProspectRules::emailList(CliPot);
    }
    QString error;
    if (!writeEmailList(hub_, typed, line, &error)) {
        shell::tellUser(u", não foi possível gravar a lista: "_s + error, ui::clRed, u"ERRO"_s);
        return;
    }
    shell::tellUser(u", Arquivo ["_s + emailListFile(typed) + u"] Gerado na Pasta ["_s + emailListFolder(hub_)
                        + u"] !!!"_s, ui::clGreen);
    hidePanels();
}

void TClientePotencial::BtEmailClick()
{
    if (!CliPot.isOpen() || !CliPot.currentRow() || !postPending())
        return;
    hub_.panels().AskObservation(u"Digite sua Mensagem de Email"_s, ui::clYellow, 0);
    // The note panel's memo, where the message was typed.
    const auto* memo = hub_.hubWindow().findChild<QPlainTextEdit*>(u"MemoDescricao"_s);
    const QString body = memo ? memo->toPlainText().trimmed() : QString();
    if (body.isEmpty())
        return;
    const QString fantasia = CliPot.textOf(u"Fantasia"_s);
    shell::Screens::open(hub_, u"TFormInternet.CriarEmail"_s,
                         {u"Direto"_s, CliPot.textOf(u"Email"_s), u"(Retorno) "_s + fantasia, body, shell::currentNickname(), fantasia}, this,
                         u"Email"_s);
}

// ------------------------------------------------------------------ moving a prospect on

bool TClientePotencial::askToMove(QPushButton* button, const QString& question)
{
    if (!button->isEnabled() || !CliPot.isOpen() || !postPending())
        return false;
    if (CliPot.isEmpty()) {
        ui::ShowMessageBox(shell::currentNickname() + u", não existem dados para serem convertidos !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        DbgCliente->setFocus();
        return false;
    }
    return shell::askYes(question);
}

void TClientePotencial::ConverterClick()
{
    if (!askToMove(Converter, u", Deseja Converter o Cliente Potencial em Cliente Definitivo ?"_s))
        return;
    QString failure;
    if (!rules_.convertToCustomer(CliPot, &failure)) {
        if (!failure.isEmpty())
            shell::tellUser(u", não foi possível converter, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        return;
    }
    RefreshClick();
    if (shell::askYes(u", Deseja Marcar Visita ?"_s))
        BtAgendaVisitaClick();
}

void TClientePotencial::StandByClick()
{
    if (!askToMove(StandBy, u", Deseja Converter o Cliente Potencial em Cliente Stand-By ?"_s))
        return;
    const QString failure = rules_.parkOnStandBy(CliPot);
    if (!failure.isEmpty()) {
        shell::tellUser(u", não foi possível converter, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        return;
    }
    RefreshClick();
}

void TClientePotencial::BtAgendaVisitaClick()
{
    shell::Screens::open(hub_, parties::screens::AgendaVisitaEditarCliente, {shell::cfg::text(hub_.settings, shell::cfg::NomeUsuarioCompleto)}, this, u"Agendar Visita"_s);
}

void TClientePotencial::SaidaClick()
{
    if (PnFiltro->isVisible()) {
        hidePanels();
        RefreshClick();
    } else if (PnImprimir->isVisible() || PnListaEmail->isVisible()) {
        hidePanels();
    } else if (!editing()) {
        close();
    }
}

// ------------------------------------------------------------------ keys

void TClientePotencial::toggleMemoPage()
{
    auto* memo = static_cast<QPlainTextEdit*>(edits.value(u"Historico"_s));
    auto* page = Pagina->widget(0);
    auto* grid = static_cast<QGridLayout*>(page->layout());
    if (!memoFull_) {
        grid->removeWidget(memo);
        memo->setParent(this);
        memo->setMaximumHeight(QWIDGETSIZE_MAX);
        memo->setGeometry(rect());
        memo->show();
        memo->raise();
    } else {
        memo->setParent(page);
        memo->setMaximumHeight(kMemoHeight);
        grid->addWidget(memo, memoRow_, 1, 1, 5);
        memo->show();
    }
    memoFull_ = !memoFull_;
    memo->setFocus();
}

void TClientePotencial::resizeEvent(QResizeEvent* event)
{
    ui::Screen::resizeEvent(event);
    if (memoFull_)
        edits.value(u"Historico"_s)->setGeometry(rect());
}

QWidget* TClientePotencial::nextField(const QString& field) const
{
    for (size_t i = 0; i + 1 < std::size(kDados); ++i)
        if (field == QLatin1String(kDados[i].field))
            return edits.value(QString::fromLatin1(kDados[i + 1].field));
    return edits.value(u"Historico"_s);
}

bool TClientePotencial::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == DbgAgenda)
            visitsLast_ = true;
        else if (watched == DbgCliente)
            visitsLast_ = false;
        auto* e = qobject_cast<QLineEdit*>(watched);
        const EntryList* list = e ? entryListOf(kEntryLists, edits.key(e)) : nullptr;
        if (list && !e->isReadOnly() && CliPot.isOpen() && CliPot.currentRow()
            && entersField(static_cast<QFocusEvent*>(event)->reason()))
            ui::runGuarded([&] { openEntryList(hub_, *list, e, nextField(edits.key(e))); });
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == static_cast<QPlainTextEdit*>(edits.value(u"Historico"_s))->viewport()) {
        toggleMemoPage();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* l = qobject_cast<QLabel*>(watched); l && l->property("lookupScreen").isValid()) {
            const QString caption = l->text();
            ui::runGuarded([&] {
                shell::Screens::open(hub_, l->property("lookupScreen").toString(),
                                     l->property("lookupModal").toBool() ? QStringList{u"M"_s} : QStringList{}, this, caption);
            });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Delete && (watched == edits.value(u"Vendedor"_s) || watched == edits.value(u"Atividade"_s))) {
            const QString field = edits.key(static_cast<QWidget*>(watched));
            ui::runGuarded([&] {
                setFieldText(field, QString());
                showRow();
            });
            return true;
        }
        if (watched == DbgCliente && key->key() == Qt::Key_Insert && Incluir->isVisibleTo(this)) {
            ui::runGuarded([this] {
                guardOpen_ = true;
                IncluirClick();
                guardOpen_ = false;
            });
            return true;
        }
        if (watched == DbgCliente && key->key() == Qt::Key_F3 && DbgCliente->currentIndex().column() == 2) {
            ui::runGuarded([this] {
                if (!beginEdit())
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
        if (watched == DbgCliente && enter) {
            if (!shell::toNextColumn(DbgCliente)) {
                Pagina->setCurrentIndex(0);
                edits.value(u"TipoCli"_s)->setFocus();
            }
            return true;
        }
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && enter && filterEdits.key(e).size()) {
            const QString name = filterEdits.key(e);
            if (name == u"FtAniversarioFim"_s)
                ui::runGuarded([this] { SigaFiltroClick(); });
            else
                focusNextChild();
            return true;
        }
        if (watched == NomeLista && enter) {
            ui::runGuarded([this] { SigaListaEmailClick(); });
            return true;
        }
        if (watched == CbTipoListagem && enter) {
            ui::runGuarded([this] { SigaImprimirClick(); });
            return true;
        }
        if (key->key() == Qt::Key_Escape && (PnFiltro->isVisible() || PnImprimir->isVisible() || PnListaEmail->isVisible())) {
            SaidaClick();
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TClientePotencial::closeEvent(QCloseEvent* event)
{
    if (editing())
        CliPot.cancel();
    CliPot.close();
    Agenda.close();
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
