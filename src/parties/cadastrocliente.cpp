#include "parties/cadastrocliente.h"
#include "shell/components/registerframe.h"
#include "platform/ui/controltext.h"
#include "data/posting.h"
#include "parties/entrylist.h"
#include "parties/photofile.h"
#include "shell/components/fieldpage.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "platform/ui/filedialog.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QComboBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

using Fields = shell::PageFields;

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
    for (const auto& [prefix, day] : days)
        for (const auto& [column, caption] : parts)
            out.push_back({QString::fromUtf16(prefix) + QString::fromUtf16(column),
                           QString::fromUtf16(day) + u" "_s + QString::fromUtf16(caption)});
    return out;
}

const std::vector<shell::PanelEdit> kSupplierFilter = {
    {u"EdNomeCliente"_s, u"Nome do Fornecedor"_s}, {u"EdTipoCliente"_s, u"Qualidade"_s}, {u"EdEmpresa"_s, u"Empresa"_s},
    {u"EdCGC"_s, u"C.N.P.J."_s},                   {u"FiltroBairro"_s, u"Bairro"_s},     {u"EdAtividade"_s, u"Atividade"_s},
    {u"EdCidade"_s, u"Cidade"_s},                  {u"EdUF"_s, u"Sigla  do Estado "_s},
    {u"InicioFiltro"_s, u"Dia/Mês Início"_s, u"00/00"_s}, {u"FimFiltro"_s, u"Dia/Mês Fim"_s, u"00/00"_s},
};
const std::vector<shell::PanelEdit> kStaffFilter = {
    {u"EdFtNome"_s, u"Nome"_s},          {u"EdFtCliente"_s, u"Cliente"_s},
    {u"EdFtSetor"_s, u"Setor"_s},        {u"EdFtFuncao"_s, u"Função"_s},
    {u"EdFtEmpresa"_s, u"Empresa"_s},    {u"EdFtIdentidade"_s, u"Identidade"_s},
    {u"AniversarioInicio"_s, u"Aniversário Início"_s, u"00/00"_s}, {u"AniversarioFim"_s, u"Aniversário Fim"_s, u"00/00"_s},
    {u"AdmissaoInicio"_s, u"Admissão Início"_s, u"00/00/0000"_s}, {u"AdmissaoFim"_s, u"Admissão Fim"_s, u"00/00/0000"_s},
};

// Trimmed and cleaned of the characters a name may not hold.
const QStringList kCleanFields = {u"empresa"_s, u"fantasia"_s, u"nome"_s, u"atividade"_s, u"apelido"_s};
const QStringList kRegisterDateFields = {u"clientedesde"_s, u"fundacao"_s,      u"inatividade"_s,  u"admissao"_s, u"demissao"_s,
                                         u"aniversario"_s,  u"dataperiodico"_s, u"feriasinicio"_s, u"feriasfim"_s};
// Numbers typed with a decimal comma (or point).
const QStringList kRegisterMoneyFields = {u"desconto"_s, u"percentual"_s, u"valorfixo"_s, u"salario"_s};

constexpr ui::TColor kEvenRow = 16773087;

// The drop-down list an edit of a register opens when it is entered: the
// register's table, the field, the table and column listed and the field
// that takes the focus after a choice (none: the supplier's state, whose
// choice saves the row).
struct RegisterEntryList {
    const char* table;
    const char* field;
    const char* list;
    const char* column;
    const char* next;
};
// (The list lowers the case of what it is given: fixed words are raised
// again in the statement.)
const RegisterEntryList kRegisterEntryLists[] = {
    {"fornec", "tipocli",
     "(select upper('atrasa') as valor union all select upper('bom') union all select upper('otimo') union all select upper('regular')"
     " union all select upper('ruim')) qualificacoes",
     "valor", "clientedesde"},
    {"fornec", "uf", "estado", "codigo", "estado"},
    {"fornec", "estado", "estado", "descricao", nullptr},
    {"vendedor", "tipo", "(select distinct descricao from funcao) funcoes", "descricao", "setor"},
    {"vendedor", "setor", "(select distinct descricao from setor) setores", "descricao", "identidade"},
    {"vendedor", "estado", "estado", "descricao", "zona"},
    {"vendedor", "situacaosaude",
     "(select upper('normal') as valor union all select upper('auditivo') union all select upper('fisico') union all select upper('mental')"
     " union all select upper('multiplo') union all select upper('visual')) situacoes",
     "valor", nullptr},
    {"revenda", "atividade", "atividad", "atividade", "inscricaoestadual"},
    {"revenda", "estado", "estado", "descricao", "exibiragendavisita"},
    {"revenda", "bairro", "bairro", "bairro", "cidade"},
    {"revenda", "setor", "(select distinct descricao from setor) setores", "descricao", "exibiragendavisita"},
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

// The open screen of the class, or a new one that frees itself when closed.
template <class T>
T* openScreen(shell::HubContext& hub, QWidget* parent, bool* created)
{
    return shell::Screens::openSingle<T>(
        [&] {
            auto* s = new T(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        created);
}

// Shows a screen just opened on a register: modal for one named row (or
// when asked), otherwise as a window of its own when it is new.
void present(QDialog* screen, bool created, bool modal)
{
    if (modal)
        screen->exec();
    else if (created)
        screen->show();
}

ui::GridColumn moneyColumn(const QString& field, const QString& title)
{
    return {.field = field,
            .title = title,
            .editable = true,
            .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
            .text = [](const db::Field& f) {
                return f.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.asFloat(), 'f', 2);
            }};
}

} // namespace

TCadastroCliente::TCadastroCliente(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Fornec(&hub.ZivaraRede), Vendedor(&hub.ZivaraRede), Log(&hub.ZivaraRede), Revenda(&hub.ZivaraRede),
      Atividade(&hub.ZivaraRede), Rotina(&hub.ZivaraRede), hub_(hub),
      supplierRules_(hub), staffRules_(hub), resellerRules_(hub, true), customerRules_(hub)
{
    setObjectName(u"CadastroCliente"_s);
    setWindowTitle(u"Fornecedores + Vendedores + Log"_s);
    setEnterAsTab(false);
    static QHash<QString, QLineEdit*> none;
    suppliers_ = {&Fornec, nullptr, nullptr, nullptr, nullptr, &edits, u"fornec"_s, u"Fantasia"_s, u"inatividade"_s, {}, ui::clRed, {}};
    staff_ = {&Vendedor, nullptr, nullptr, nullptr, nullptr, &staffEdits, u"vendedor"_s, u"NOME"_s, u"DEMISSAO"_s, {}, ui::clRed, {}};
    resellers_ = {&Revenda, nullptr, nullptr, nullptr, nullptr, &resellerEdits, u"revenda"_s, u"Fantasia"_s, u"DEMISSAO"_s, {}, ui::clRed, {}};
    log_ = {&Log, nullptr, nullptr, nullptr, nullptr, &none, {}, u"Operacao"_s, u"Usuario"_s, u"ERRO"_s, ui::clMaroon, {}};
    buildScreen();
    shell::ConnectHelpTopics(this, hub_);
    for (db::Query* q : {&Fornec, &Vendedor, &Log, &Revenda}) {
        // New rows come from the Insert button or key, except in an empty list.
        q->events.beforeInsert = [this](db::Query& d) {
            if (!guardOpen_ && !(d.isEmpty() && Incluir->isVisibleTo(this) && Incluir->isEnabled()))
                ui::quietAbort();
        };
        q->events.afterInsert = [this](db::Query& d) { afterInsert(d); };
        q->events.afterScroll = [this](db::Query&) {
            if (loading_)
                return;
            Status->clear();
            showRow();
        };
        q->events.afterCancel = [this](db::Query&) { oldName_.clear(); };
    }
    hub_.panels().TipoVideo(this);
}

TCadastroCliente::~TCadastroCliente() = default;

int TCadastroCliente::highlighted()
{
    const int column = cur().model->columnOf(sortColumn);
    return column >= 0 ? column : (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s ? 1 : 0);
}

// ------------------------------------------------------------------ building

void TCadastroCliente::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildToolbar();
    buildSupplierPanel();
    buildStaffPanel();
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
    std::vector<shell::Verb> verbs{
        plainVerb("Incluir", u"Insert"_s, u"Incluir Novo"_s, [this] { IncluirClick(); }),
        plainVerb("Alterar", u"Alterar"_s, u"Alterar Registro"_s, [this] { AlterarClick(); }),
        plainVerb("Gravar", u"&Salvar"_s, u"Salvar Registro"_s, [this] { GravarClick(); }),
        plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar"_s, [this] { CancelarClick(); }),
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Registro"_s, [this] { ExcluirClick(); }),
        plainVerb("Pesquisar", u"&Busca"_s, u"Localizar"_s, [this] { PesquisarClick(); }),
        plainVerb("FiltroOff", u"&Filtro"_s, u"Filtrar"_s, [this] { FiltroClick(); }),
        plainVerb("FiltroOn", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { FiltroClick(); }, true),  // while a filter holds
        plainVerb("Imprimir", u"&Preview"_s, u"Imprimir"_s, [this] { ImprimirClick(); }),
        plainVerb("BotaoMalaDireta", u"Mala Direta"_s, u"Etiquetas de Mala Direta"_s, [this] { MalaDiretaClick(); }),
        plainVerb("ListaEmail", u"Lista Email"_s, u"Gera Arquivo com Lista de Email"_s, [this] { ListaEmailClick(); }),
        plainVerb("Calculadora", u"&Total"_s, u"Calculadora"_s,
                  [this] { shell::Screens::open({hub_, u"TFormDazivid.ShowCalculator"_s, {u"N"_s}, this, nullptr, {}, true}); }),
        plainVerb("Saida", u"Esc"_s, u"Saída"_s, [this] { close(); }),
    };
    verbs_ = new shell::VerbBar(hub_, this, u"PNIconis"_s, std::move(verbs), {.push = true, .fit = 24});
    verbs_->bind({{&Incluir, "Incluir"}, {&Alterar, "Alterar"}, {&Gravar, "Gravar"}, {&Cancelar, "Cancelar"},
                  {&Excluir, "Excluir"}, {&Pesquisar, "Pesquisar"}, {&FiltroOff, "FiltroOff"}, {&FiltroOn, "FiltroOn"},
                  {&Imprimir, "Imprimir"}, {&BotaoMalaDireta, "BotaoMalaDireta"}, {&ListaEmail, "ListaEmail"},
                  {&Calculadora, "Calculadora"}, {&Saida, "Saida"}});
    static_cast<QVBoxLayout*>(layout())->addWidget(verbs_);
    setEscapeButton(Saida);
}

void TCadastroCliente::bindGrid(Register& r, QFrame* panel, const QString& gridName)
{
    r.panel = panel;
    r.model = new ui::QueryGridModel(this);
    r.model->setCellEditor([this](int row, const QString& field, const QString& text) {
        return goToRow(row) && (setFieldText(field, text), true);
    });
    // Even rows light blue, a deactivated or dismissed row red with white text.
    r.model->setCellRule([&r](int row, int, int role) -> QVariant {
        if (row < 0)
            return {};
        const bool off = row < int(r.marked.size()) && r.marked[size_t(row)];
        if (role == Qt::BackgroundRole) {
            if (off)
                return ui::toQColor(r.markColour);
            if ((row + 1) % 2 == 0)
                return ui::toQColor(kEvenRow);
        }
        if (role == Qt::ForegroundRole && off)
            return ui::toQColor(ui::clWhite);
        return {};
    });
    r.grid = shell::registerGrid(panel, gridName, r.model, {}, this);
    r.grid->setMinimumHeight(200);
    shell::followRows(r.grid, showingRow_, [data = r.data] { return data->recNo() - 1; }, [this](int row) { return goToRow(row); });
    connect(r.grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { ui::runGuarded([&] { TituloClick(section); }); });
}

QTabWidget* TCadastroCliente::addPages(Register& r, const QString& name)
{
    r.pages = new QTabWidget(r.panel);
    r.pages->setObjectName(name);
    return r.pages;
}

void TCadastroCliente::addPage(Register& r, const char* name, const QString& caption, const Fields& fields, int columns)
{
    db::Query* data = r.data;
    QWidget* w = shell::addFieldPage(r.pages, QString::fromLatin1(name), caption, fields, columns, this, *r.edits,
                                     [this, data](const QString& field, QLineEdit* e) {
                                         if (showingRow_ || !data->isOpen() || !data->currentRow() || data != cur().data
                                             || e->text() == data->textOf(field))
                                             return;
                                         ui::runGuarded([&] { setFieldText(field, e->text()); });
                                     });
    for (const auto& [field, text] : fields) {
        QLineEdit* e = r.edits->value(field.toLower());
        // The supplier's state, chosen from its list, saves the row.
        if (data == &Fornec && field == u"Estado"_s)
            connect(e, &QLineEdit::textChanged, this, [this, e, field] {
                if (!e->isModified() && cur().data == &Fornec && !showingRow_ && editing(Fornec)
                    && e->text() == Fornec.textOf(field))
                    ui::runGuarded([this] {
                        if (GravarClick()) {
                            DbgFornecedor->setFocus();
                            DbgFornecedor->setCurrentIndex(fornecModel->index(qMax(0, Fornec.recNo() - 1), 0));
                        }
                    });
            });
        if (const LookupCaption* c = findEntry(kLookupCaptions, r.table, field.toLower())) {
            auto* l = w->findChild<QLabel*>(u"Lb"_s + field);
            l->setProperty("lookupField", field.toLower());
            l->setToolTip(QString::fromUtf8(c->hint));
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
    }
}

void TCadastroCliente::buildSupplierPanel()
{
    PNFornecedor = ui::panel(this, u"PNFornecedor"_s);
    bindGrid(suppliers_, PNFornecedor, u"DbgFornecedor"_s);
    DbgFornecedor = suppliers_.grid;
    fornecModel = suppliers_.model;
    fornecModel->bind(Fornec, {{.field = u"Empresa"_s, .title = u"Empresa (F3)"_s, .editable = true},
                               {.field = u"Fantasia"_s, .title = u"Nome Fantasia"_s, .editable = true},
                               {.field = u"Nome"_s, .title = u"Razão Social"_s, .editable = true},
                               {.field = u"Contato"_s, .title = u"Nome do Contato"_s, .editable = true},
                               moneyColumn(u"Desconto"_s, u"Desconto"_s),
                               {.field = u"Atividade"_s, .title = u"Atividade"_s, .editable = true}});
    const int widths[] = {100, 240, 250, 130, 70, 130};
    for (int c = 0; c < 6; ++c)
        DbgFornecedor->setColumnWidth(c, widths[c]);
    PaginasFornecedor = addPages(suppliers_, u"PaginasFornecedor"_s);
    addPage(suppliers_, "Complemento", u"Complemento"_s, kSupplierComplemento, 3);
    addPage(suppliers_, "CondicoesComerciais", u"Condições Comerciais"_s, kSupplierCondicoes, 2);
    // Every position may stay blank, so a field can be emptied.
    edits.value(u"cgc"_s)->setInputMask(u"00000000/0000-00;_"_s);
    edits.value(u"cpf"_s)->setInputMask(u"000.000.000-00;_"_s);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, DbgFornecedor, PaginasFornecedor}.attachTo(PNFornecedor);
}

void TCadastroCliente::buildStaffPanel()
{
    PnVendedor = ui::panel(this, u"PnVendedor"_s);
    bindGrid(staff_, PnVendedor, u"DbgVendedor"_s);
    DbgVendedor = staff_.grid;
    vendedorModel = staff_.model;
    vendedorModel->bind(Vendedor, {});
    PaginasVendedor = addPages(staff_, u"PaginasVendedor"_s);
    addPage(staff_, "ComplementoVendedor", u"Complemento"_s, kStaffComplemento, 3);
    FotoVendedor = addPhoto(PaginasVendedor->widget(0), u"Vendedor"_s);
    addPage(staff_, "PontoEletronico", u"Ponto Eletrônico"_s, clockFields(), 4);
    auto* notes = new QWidget(PaginasVendedor);
    notes->setObjectName(u"Observacoes"_s);
    Observacao = new QPlainTextEdit(notes);
    Observacao->setObjectName(u"Observacao"_s);
    Observacao->setReadOnly(true);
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
    for (const auto& [field, caption] : clockFields())
        staffEdits.value(field.toLower())->setInputMask(u"00:00;_"_s);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, DbgVendedor, PaginasVendedor}.attachTo(PnVendedor);
    PnVendedor->hide();
}

QLabel* TCadastroCliente::addPhoto(QWidget* page, const QString& suffix)
{
    const PhotoControls photo = photoControls(page, u"Foto"_s + suffix, u"Fotografia"_s, QSize(120, 140), u"Foto"_s + suffix,
                                              {.take = [this] { PegarFotoClick(); },
                                               .paste = [this] { CapturarFotoClick(); },
                                               .clear = [this] { ApagarFotoClick(); }});
    using namespace ui::layout;
    auto* grid = static_cast<QGridLayout*>(page->layout());
    grid->addLayout(Column{photo.picture, photo.take, photo.paste, photo.clear, Stretch{}}.create(), 0, grid->columnCount(),
                    grid->rowCount(), 1);
    return photo.picture;
}

void TCadastroCliente::showPhotoOfRow()
{
    QLabel* picture = mode_ == Mode::Staff ? FotoVendedor : mode_ == Mode::Resellers ? FotoRevenda : nullptr;
    if (!picture)
        return;
    const db::Query& q = *cur().data;
    showPhoto(picture, q.isOpen() && q.currentRow() ? q.fieldByName(u"foto"_s).asBytes() : QByteArray());
}

void TCadastroCliente::PegarFotoClick()
{
    if (mode_ != Mode::Staff && mode_ != Mode::Resellers)
        return;
    db::Query& q = *cur().data;
    if (!q.isOpen())
        return;
    if (q.isEmpty() && !editing(q))
        IncluirClick();
    else if (!beginEdit(true))
        return;
    if (!editing(q))
        return;
    const QString file = ui::OpenFileName(
        this, u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmap (*.Bmp)|*.bmp"_s, hub_.programFolder() + u"/bmp"_s);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // A picture that cannot be read changes nothing.
    QString error;
    const QByteArray bytes = photoFileBytes(file, &error);
    if (bytes.isEmpty()) {
        shell::tellUser(u", não foi possível ler a imagem ["_s + file + u"]: "_s + error, ui::clRed);
        return;
    }
    q.fieldByName(u"foto"_s).setAsBytes(bytes);
    showPhotoOfRow();
    GravarClick();
}

void TCadastroCliente::CapturarFotoClick()
{
    if (mode_ != Mode::Staff && mode_ != Mode::Resellers)
        return;
    const QImage image = clipboardPicture();
    if (image.isNull()) {
        shell::tellUser(u", não há Foto na Área de Transferência !!!"_s, ui::clYellow);
        return;
    }
    if (!beginEdit(true))
        return;
    cur().data->fieldByName(u"foto"_s).setAsBytes(photoBytes(image));
    showPhotoOfRow();
}

void TCadastroCliente::ApagarFotoClick()
{
    if ((mode_ != Mode::Staff && mode_ != Mode::Resellers) || !beginEdit(true))
        return;
    cur().data->fieldByName(u"foto"_s).setNull();
    showPhotoOfRow();
}

QWidget* TCadastroCliente::buildPersonListPage(bool routine)
{
    const QString name = routine ? u"Rotina"_s : u"Atividade"_s;
    db::Query& data = routine ? Rotina : Atividade;
    auto* page = new QWidget(PaginasVendedor);
    page->setObjectName(routine ? u"RotinasTrabalho"_s : u"Atividades"_s);
    auto* model = new ui::QueryGridModel(this);
    model->bind(data, {{.field = u"nomeatividade"_s, .title = routine ? u"Rotina de Trabalho"_s : u"Atividade"_s, .editable = true}});
    model->setCellEditor([this, &data, model](int row, const QString& field, const QString& text) {
        bool stored = false;
        ui::runGuarded([&] {
            if (!data.isOpen() || !data.currentRow())
                return;
            if (row != data.recNo() - 1 && !editing(data))
                data.moveTo(row + 1);
            const QString value = shell::StripSqlChars(shell::TrimText(text));
            if (value.isEmpty()) {
                // A new line left empty is dropped; a line keeps its text.
                if (data.state() == db::DatasetState::Insert)
                    data.cancel();
                model->reload();
                return;
            }
            if (!editing(data))
                data.edit();
            data.fieldByName(field).setAsString(value);
            data.post();
            model->refreshCurrent();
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

void TCadastroCliente::showPersonLists()
{
    const bool any = mode_ == Mode::Staff && Vendedor.isOpen() && Vendedor.currentRow();
    const qint64 owner = any && !Vendedor.fieldByName(u"RECNO"_s).isNull() ? Vendedor.fieldByName(u"RECNO"_s).asInteger() : 0;
    if (owner == listsOwner_)
        return;
    listsOwner_ = owner;
    for (auto [data, model] : {std::pair{&Atividade, atividadeModel}, std::pair{&Rotina, rotinaModel}}) {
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
    if (mode_ != Mode::Staff || !Vendedor.isOpen() || Vendedor.isEmpty() || !Incluir->isVisibleTo(this))
        return;
    // The lines hang on the person's record number: a new or changed
    // person is saved first.
    if (editing(Vendedor) && !GravarClick())
        return;
    showPersonLists();
    db::Query& data = routine ? Rotina : Atividade;
    QTableView* grid = routine ? DbgRotina : DbgAtividade;
    ui::QueryGridModel* model = routine ? rotinaModel : atividadeModel;
    if (!data.isOpen())
        return;
    if (editing(data))
        data.cancel();
    data.append();
    data.fieldByName(u"registro"_s).setAsInteger(listsOwner_);
    model->reload();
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
    if (data.state() == db::DatasetState::Insert) {
        data.cancel();
    } else {
        if (!shell::askYes(u", Deseja Excluir ["_s + data.textOf(u"nomeatividade"_s) + u"] ?"_s))
            return;
        if (editing(data))
            data.cancel();
        data.remove();
    }
    model->reload();
}

void TCadastroCliente::buildSearchPanel()
{
    PnPesquisar = shell::popupPanel(this, u"PnPesquisar"_s);
    LbPesquisar = ui::label(PnPesquisar, u"LbPesquisar"_s, u"Nome Fantasia"_s);
    EdPesquisar = ui::edit(PnPesquisar, u"EdPesquisar"_s, 260);
    EdPesquisar->installEventFilter(this);
    using namespace ui::layout;
    Column{LbPesquisar, EdPesquisar}.attachTo(PnPesquisar);
}

namespace {

// A floating filter panel: its title and its boxes two to a row.
QGridLayout* filterPanel(QFrame* panel, const QString& title, const std::vector<shell::PanelEdit>& boxes,
                         QHash<QString, QLineEdit*>& edits, QObject* filter)
{
    auto* grid = new QGridLayout(panel);
    grid->addWidget(ui::label(panel, u"Titulo"_s + panel->objectName(), title), 0, 0, 1, 4);
    shell::addCaptionedEdits(grid, 1, 2, boxes, filter, edits);
    return grid;
}

} // namespace

// The run, Esc and Cancelar buttons of a filter panel (named with the
// suffix), in a row under its boxes.
void TCadastroCliente::addFilterButtons(QFrame* panel, const QString& suffix, int row)
{
    const auto buttons = shell::panelButtons(panel, {{u"BtFiltrar"_s + suffix, u"Siga"_s, {}, [this] { FiltrarClick(); }},
                                                     {u"BtFiltro"_s + suffix + u"Saida"_s, u"Esc"_s, {}, [this] { hidePanels(); }},
                                                     {u"BtFiltro"_s + suffix + u"Cancelar"_s, u"Cancelar"_s, {},
                                                      [this] { CancelarFiltroClick(); }}});
    using namespace ui::layout;
    static_cast<QGridLayout*>(panel->layout())
        ->addLayout(Row{Stretch{}, buttons[0], buttons[1], buttons[2]}.create(), row, 0, 1, 4);
}

void TCadastroCliente::buildFilterPanel()
{
    PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
    QGridLayout* grid = filterPanel(PnFiltro, u"Filtrar Fornecedor"_s, kSupplierFilter, filterEdits, this);
    addFilterButtons(PnFiltro, {}, grid->rowCount());
}

void TCadastroCliente::buildStaffFilterPanel()
{
    PnFiltroVendedor = shell::popupPanel(this, u"PnFiltroVendedor"_s);
    QGridLayout* grid = filterPanel(PnFiltroVendedor, u"Filtrar Funcionário"_s, kStaffFilter, staffFilterEdits, this);
    // The admission dates take their calendars beside them.
    for (const char16_t* name : {u"AdmissaoInicio", u"AdmissaoFim"}) {
        QLineEdit* e = staffFilterEdits.value(QString::fromUtf16(name));
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(e), &row, &column, &rows, &columns);
        grid->removeWidget(e);
        auto* box = new QHBoxLayout;
        box->addWidget(e);
        box->addWidget(shell::calendarButton(hub_, this, PnFiltroVendedor, e, {}));
        grid->addLayout(box, row, column);
    }
    CkAtivo = new QCheckBox(u"Funcionário Ativo"_s, PnFiltroVendedor);
    CkAtivo->setObjectName(u"CkAtivo"_s);
    CkAtivo->setChecked(true);
    CkDemitido = new QCheckBox(u"Funcionário Demitido"_s, PnFiltroVendedor);
    CkDemitido->setObjectName(u"CkDemitido"_s);
    const int row = grid->rowCount();
    grid->addWidget(CkAtivo, row, 0, 1, 2);
    grid->addWidget(CkDemitido, row, 2, 1, 2);
    addFilterButtons(PnFiltroVendedor, u"Vendedor"_s, row + 1);
}

void TCadastroCliente::buildObservationPanel()
{
    PnObs = shell::popupPanel(this, u"PnObs"_s);
    EdObs = ui::edit(PnObs, u"EdObs"_s, 420);
    EdObs->installEventFilter(this);
    using namespace ui::layout;
    Column{ui::label(PnObs, u"LbObs"_s, u"Descreva a Observação e Telce (Enter) ou (Esc) para sair"_s), EdObs}.attachTo(PnObs);
}

// ------------------------------------------------------------------ opening

void TCadastroCliente::EditarFornecedor(shell::HubContext& hub, const QString& company, const QString& name, const QString& mode,
                                        QWidget* parent)
{
    bool created = false;
    TCadastroCliente* screen = openScreen<TCadastroCliente>(hub, parent, &created);
    if (screen->openSuppliers(company, name))
        present(screen, created, !shell::TrimText(name).isEmpty() || mode == u"M"_s);
}

void TCadastroCliente::EditarFuncionario(shell::HubContext& hub, const QString& name, QWidget* parent)
{
    bool created = false;
    TCadastroCliente* screen = openScreen<TCadastroCliente>(hub, parent, &created);
    screen->openStaff(name);
    present(screen, created, !shell::TrimText(name).isEmpty());
}

void TCadastroCliente::resetMode()
{
    ListaEmail->setVisible(true);
    for (QPushButton* b : {Pesquisar, Gravar, Excluir, Incluir, Cancelar})
        b->setVisible(true);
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
    oldName_.clear();
    for (db::Query* lines : {&Atividade, &Rotina}) {
        if (editing(*lines))
            lines->cancel();
        lines->close();
    }
    listsOwner_ = -1;
    hidePanels();
}

void TCadastroCliente::offerVerbs(const ModeRights& held, bool mailLabels)
{
    verbs_->setOffered(u"Excluir"_s, held.excluir);
    verbs_->setOffered(u"Incluir"_s, held.incluir);
    verbs_->setOffered(u"Imprimir"_s, held.imprimir);
    Alterar->setEnabled(held.alterar);
    verbs_->setOffered(u"FiltroOff"_s, true);
    verbs_->setOffered(u"FiltroOn"_s, false);
    verbs_->setOffered(u"BotaoMalaDireta"_s, mailLabels);
}

bool TCadastroCliente::openSuppliers(const QString& company, const QString& name)
{
    if (!hub_.rights().UserHasRight(u"FornecedorVer"_s)) {
        shell::tellUser(u" Você não tem Direito a Ver o Arquivo de Fornecedores, operação Abortada !!!"_s, ui::clRed);
        close();
        return false;
    }
    resetMode();
    mode_ = Mode::Suppliers;
    const auto& rights = hub_.rights();
    offerVerbs({rights.UserHasRight(u"AeiExcluirFornec"_s), rights.UserHasRight(u"AeiIncluirFornec"_s),
                rights.UserHasRight(u"AeiImprimirFornec"_s), rights.UserHasRight(u"AeiAlterarFornec"_s)},
               true);
    LbPesquisar->setText(u"Nome Fantasia"_s);
    sortColumn = u"Fantasia"_s;
    const QString wanted = shell::TrimText(name);
    if (wanted.isEmpty()) {
        load(u"select * from fornec order by fantasia"_s);
        setCaption();
    } else {
        setWindowTitle(u"Inclusão de Fornecedor"_s);
        db::Query known(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(known, hub_.ZivaraRede,
                                         u"select recno from fornec where fantasia="_s + db::quote(wanted) + u" limit 0,1"_s, false)
            && !known.isEmpty()) {
            load(u"select * from fornec where Fantasia="_s + db::quote(wanted));
        } else {
            load(u"select * from fornec limit 0,0"_s);
            guardOpen_ = true;
            Fornec.append();
            guardOpen_ = false;
            Fornec.fieldByName(u"Empresa"_s).setAsString(company);
            Fornec.fieldByName(u"Fantasia"_s).setAsString(wanted);
            Fornec.fieldByName(u"Nome"_s).setAsString(wanted);
            Fornec.fieldByName(u"TipoCli"_s).setAsString(u"BOM"_s);
            Fornec.fieldByName(u"Estado"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
            Alterar->setEnabled(true);
            suppliers_.marked.assign(1, false);
            fornecModel->reload();
            showRow();
        }
    }
    enableIcons();
    drawTitles();
    PNFornecedor->show();
    DbgFornecedor->setFocus();
    return true;
}

void TCadastroCliente::openStaff(const QString& name)
{
    resetMode();
    mode_ = Mode::Staff;
    const auto& rights = hub_.rights();
    offerVerbs({rights.UserHasRight(u"VendedorExcluir"_s), rights.UserHasRight(u"VendedorIncluir"_s),
                rights.UserHasRight(u"VendedorImprimir"_s), rights.UserHasRight(u"VendedorAlterar"_s)},
               false);
    LbPesquisar->setText(u"Nome do Funcionário"_s);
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
    const int widths[] = {100, 220, 60, 120, 100, 95, 110, 130, 180};
    for (int c = 0; c < vendedorModel->columnCount(); ++c)
        DbgVendedor->setColumnWidth(c, widths[c]);
    DbgVendedor->setColumnHidden(0, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);
    for (const char16_t* box : {u"EdFtCliente", u"LbEdFtCliente"})
        if (QWidget* w = PnFiltroVendedor->findChild<QWidget*>(QString::fromUtf16(box)))
            w->setVisible(health);
    sortColumn = u"Nome"_s;
    load(u"select * from vendedor where(demissao is null or demissao=' ') order by nome limit 0,500"_s);
    setCaption();
    const bool supervisor = shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario).trimmed().toUpper() == u"SUPERVISOR"_s;
    staffEdits.value(u"salario"_s)->setVisible(supervisor);
    findChild<QLabel*>(u"Lbsalario"_s)->setVisible(supervisor);
    const QString wanted = shell::TrimText(name);
    if (!wanted.isEmpty()) {
        if (!Vendedor.locate(u"NOME"_s, {wanted}, true, false)) {
            guardOpen_ = true;
            Vendedor.append();
            guardOpen_ = false;
            Vendedor.fieldByName(u"NOME"_s).setAsString(wanted);
            staff_.marked.push_back(false);
            vendedorModel->reload();
        } else {
            Vendedor.edit();
            oldName_ = Vendedor.textOf(u"NOME"_s);
        }
        showRow();
    }
    enableIcons();
    drawTitles();
    PnVendedor->show();
    DbgVendedor->setFocus();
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
    loading_ = true;
    hub_.sql().OpenQueryRetrying(*r.data, hub_.ZivaraRede, sql, false);
    rememberMarked();
    loading_ = false;
    r.model->reload();
    Status->clear();
    showRow();
}

void TCadastroCliente::rememberMarked()
{
    Register& r = cur();
    db::Query& q = *r.data;
    r.marked.assign(size_t(q.recordCount()), false);
    if (q.isEmpty() || editing(q))
        return;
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

void TCadastroCliente::showRow()
{
    if (mode_ == Mode::None)
        return;
    Register& r = cur();
    db::Query& q = *r.data;
    showingRow_ = true;
    const bool any = q.isOpen() && q.currentRow();
    for (auto it = r.edits->begin(); it != r.edits->end(); ++it) {
        const QString text = any && q.hasField(it.key()) ? q.textOf(it.key()) : QString();
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    if (mode_ == Mode::Staff) {
        Observacao->setPlainText(any ? q.textOf(u"observacao"_s) : QString());
        showPersonLists();
    }
    showPhotoOfRow();
    if (mode_ == Mode::Log) {
        LogDetalhe->setPlainText(any ? q.textOf(u"Detalhe"_s) : QString());
        const bool error = any && q.textOf(u"Usuario"_s) == u"ERRO"_s;
        LogDetalhe->setStyleSheet(error ? u"QPlainTextEdit { background-color: rgb(255,0,0); color: white; }"_s : QString());
    }
    if (any) {
        const QModelIndex current = r.grid->currentIndex();
        const int row = q.recNo() - 1;
        if (!current.isValid() || current.row() != row)
            r.grid->setCurrentIndex(r.model->index(row, current.isValid() ? current.column() : highlighted()));
    }
    showingRow_ = false;
}

// ------------------------------------------------------------------ panels

void TCadastroCliente::disableIcons()
{
    for (QPushButton* b : {Pesquisar, FiltroOff, FiltroOn, Excluir, Cancelar, Incluir, Gravar, Imprimir, Calculadora})
        b->setEnabled(false);
}

void TCadastroCliente::enableIcons()
{
    for (QPushButton* b : {Pesquisar, Cancelar, Calculadora})
        b->setEnabled(true);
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
        if (r.data->isOpen() && !r.data->isEmpty())
            r.grid->setCurrentIndex(r.model->index(r.data->recNo() - 1, 0));
    }
}

// ------------------------------------------------------------------ rows

void TCadastroCliente::afterInsert(db::Query& q)
{
    oldName_.clear();
    Status->setText(u"Inclusão"_s);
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
        // A filler until the person chooses a password.
        q.fieldByName(u"senha"_s).setAsString(u"**********"_s);
    }
}

bool TCadastroCliente::beginEdit(bool ask)
{
    db::Query& q = *cur().data;
    if (editing(q))
        return true;
    if (!q.isOpen() || !q.currentRow())
        return false;
    if (!Alterar->isEnabled()) {
        shell::tellUser(u" Você não tem Direito a Alterar este arquivo, operação Abortada !!!"_s, ui::clRed);
        showRow();
        return false;
    }
    if (ask && !shell::askYes(u", Deseja Realmente alterar este Arquivo ?"_s)) {
        showRow();
        return false;
    }
    q.edit();
    oldName_ = q.textOf(cur().nameField);
    Status->setText(u"Alteração"_s);
    return true;
}

void TCadastroCliente::refuse(const Refusal& r)
{
    if (!r.shown && !r.text.isEmpty())
        ui::ShowMessageBox(r.text, r.title, r.kind, 0, r.colour);
    Register& g = cur();
    QLineEdit* e = g.edits->value(r.field.toLower());
    const int column = g.model->columnOf(r.field);
    if (column >= 0 && (r.page.isEmpty() || !e)) {
        g.grid->setCurrentIndex(g.model->index(qMax(0, g.data->recNo() - 1), column));
        g.grid->setFocus();
    } else if (e) {
        g.pages->setCurrentWidget(e->parentWidget());
        e->setFocus();
    }
}

bool TCadastroCliente::setStaffField(const QString& key, const db::Field& field, const QString& typed)
{
    if (key == u"cpf"_s) {
        if (typed.startsWith(u' ') || shell::KeepDigits(typed).isEmpty()) {
            field.setAsString(QString());
            return true;
        }
        if (auto r = staffRules_.checkCpfTyped(typed, Vendedor.textOf(u"NOME"_s))) {
            refuse(*r);
            return false;
        }
        field.setAsString(shell::TrimText(typed));
        return true;
    }
    if (key == u"codigo"_s) {
        QString code;
        if (auto r = staffRules_.checkCode(typed, &code)) {
            refuse(*r);
            return false;
        }
        if (code.isEmpty())
            field.setNull();
        else
            field.setAsString(code);
        return true;
    }
    if (key.contains(u"turno"_s)) {
        const std::optional<QString> time = clockTime(typed);
        if (!time)
            ui::ShowMessageBox(u"Horário Invalido !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        if (!time || time->isEmpty())
            field.setNull();
        else
            field.setAsString(*time);
        return true;
    }
    return false;
}

void TCadastroCliente::setFieldText(const QString& fieldName, const QString& typed)
{
    Register& r = cur();
    db::Query& q = *r.data;
    if (!q.isOpen())
        return;
    if (q.state() == db::DatasetState::Browse && (q.isEmpty() || !beginEdit(true)))
        return;
    const QString key = fieldName.toLower();
    const db::Field field = q.fieldByName(fieldName);
    auto done = [&] {
        r.model->refreshCurrent();
        showRow();
    };
    if (&q == &Revenda && (key == u"empresa"_s || key == u"fantasia"_s || key == u"razaosocial"_s)) {
        field.setAsString(shell::TrimText(shell::UpperCaseNoQuotes(typed)));
        return done();
    }
    if (&q == &Revenda && key == u"cep"_s) {
        const QString cep = shell::TrimText(typed);
        hub_.panels().ShowStatusPanel(u"Localizando CEP"_s);
        const std::optional<CepAddress> a = customerRules_.findCep(cep);
        hub_.panels().ShowStatusPanel(QString());
        field.setAsString(cep);
        if (!a) {
            shell::tellUser(u", não encontrei o CEP ["_s + cep
                                + u"] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"_s, ui::clYellow);
        } else {
            const QString street = Revenda.textOf(u"ENDERECO"_s);
            if (street.isEmpty() || street == a->logradouro
                || shell::askYes(u", já existe um endereço cadastrado ["_s + street + u"] deseja substitur por ["_s + a->logradouro + u"] ?"_s)) {
                Revenda.fieldByName(u"ENDERECO"_s).setAsString(a->logradouro);
                Revenda.fieldByName(u"BAIRRO"_s).setAsString(a->bairro);
                Revenda.fieldByName(u"uf"_s).setAsString(a->uf);
                Revenda.fieldByName(u"CIDADE"_s).setAsString(a->cidade);
            }
        }
        done();
        if (QLineEdit* e = resellerEdits.value(u"endereco"_s))
            e->setFocus();
        return;
    }
    if (&q == &Revenda && key == u"cpf"_s) {
        if (typed.startsWith(u' ') || shell::KeepDigits(typed).isEmpty()) {
            field.setAsString(QString());
            return done();
        }
        if (auto refusal = resellerRules_.checkCpfTyped(typed, Revenda.textOf(u"Fantasia"_s))) {
            refuse(*refusal);
            return;
        }
        field.setAsString(shell::TrimText(typed));
        return done();
    }
    if (kCleanFields.contains(key)) {
        const QString value = shell::StripSqlChars(shell::TrimText(typed));
        field.setAsString(value);
        if (&q == &Fornec && key == u"fantasia"_s && shell::TrimText(Fornec.textOf(u"Nome"_s)).isEmpty())
            Fornec.fieldByName(u"Nome"_s).setAsString(value);
        return done();
    }
    if (kRegisterDateFields.contains(key)) {
        const QString t = typed.trimmed();
        if (shell::KeepDigits(t).left(2).toInt() == 0) {
            field.setNull();
            return done();
        }
        QDate d;
        if (auto r = customerRules_.checkDate(t, false, d))
            ui::ShowMessageBox(r->text, r->title, r->kind, 0, r->colour);
        if (d.isValid())
            field.setAsDate(d);
        else
            field.setNull();
        return done();
    }
    if (kRegisterMoneyFields.contains(key)) {
        // A point typed is the decimal comma.
        const QString t = shell::TrimText(typed).replace(u',', u'.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (t.isEmpty() || !ok)
            field.setNull();
        else
            field.setAsFloat(v);
        return done();
    }
    if (&q == &Vendedor) {
        if (setStaffField(key, field, typed))
            return done();
        if (key == u"cpf"_s || key == u"codigo"_s)
            return;
    } else if (key == u"cgc"_s) {
        if (auto refusal = supplierRules_.checkCnpjTyped(typed)) {
            refuse(*refusal);
            return;
        }
    } else if (key == u"cpf"_s) {
        if (auto refusal = supplierRules_.checkCpfTyped(typed, Fornec.textOf(u"Fantasia"_s), Fornec.textOf(u"Nome"_s))) {
            refuse(*refusal);
            return;
        }
    }
    if (key == u"estado"_s || (key == u"uf"_s && &q == &Fornec)) {
        const bool byName = key == u"estado"_s;
        const QString value = shell::TrimText(typed);
        field.setAsString(value);
        db::Query state(&hub_.ZivaraRede);
        if (&q == &Fornec
            && hub_.sql().OpenQueryRetrying(state, hub_.ZivaraRede,
                                            u"select descricao,codigo from estado where "_s + (byName ? u"descricao="_s : u"codigo="_s)
                                                + db::quote(value) + u" limit 0,1"_s,
                                            false)
            && !state.isEmpty())
            Fornec.fieldByName(byName ? u"UF"_s : u"Estado"_s).setAsString(state.field(byName ? 1 : 0).asString());
        return done();
    }
    const db::FieldKind kind = field.kind();
    if (kind == db::FieldKind::Integer || kind == db::FieldKind::Float) {
        const QString t = shell::TrimText(typed);
        if (t.isEmpty())
            field.setNull();
        else
            field.setAsString(t);
        return done();
    }
    field.setAsString(typed);
    done();
    // The bank details and the one-line note (and a reseller's telephones)
    // end the typing of a row: it is saved and the grid takes the focus.
    static const QStringList staffLast = {u"dadosbancarios"_s, u"historico"_s};
    static const QStringList resellerLast = {u"historico"_s, u"contacorrente"_s, u"celular"_s, u"fonecomercial"_s,
                                             u"foneresidencial"_s};
    if ((&q == &Vendedor && staffLast.contains(key)) || (&q == &Revenda && resellerLast.contains(key))) {
        if (GravarClick()) {
            r.grid->setFocus();
            r.grid->setCurrentIndex(r.model->index(qMax(0, q.recNo() - 1), 0));
        }
    }
}

bool TCadastroCliente::goToRow(int row)
{
    db::Query& q = *cur().data;
    if (row == q.recNo() - 1)
        return true;
    if (editing(q) && !GravarClick())
        return false;
    q.moveTo(row + 1);
    return true;
}

// ------------------------------------------------------------------ toolbar

void TCadastroCliente::IncluirClick()
{
    if (mode_ == Mode::None || !Incluir->isVisibleTo(this) || !cur().data->isOpen())
        return;
    Register& r = cur();
    if (editing(*r.data) && !GravarClick())
        return;
    r.grid->setFocus();
    guardOpen_ = true;
    r.data->append();
    guardOpen_ = false;
    r.marked.push_back(false);
    r.model->reload();
    showRow();
    r.grid->setCurrentIndex(r.model->index(r.data->recNo() - 1, highlighted()));
}

void TCadastroCliente::AlterarClick()
{
    if (mode_ != Mode::None)
        beginEdit(false);
}

bool TCadastroCliente::GravarClick()
{
    // What is being typed is taken first: the toolbar takes no focus.
    ui::takeTypedText(this);
    if (mode_ == Mode::None)
        return true;
    Register& r = cur();
    db::Query& q = *r.data;
    if (!q.isOpen() || q.isEmpty())
        return true;
    if (!editing(q) && !beginEdit(true))
        return false;
    const bool isNew = q.state() == db::DatasetState::Insert;
    const bool companyShown = !r.grid->isColumnHidden(0);
    const bool staff = mode_ == Mode::Staff;
    const bool resellers = mode_ == Mode::Resellers;
    const auto refusal = resellers ? resellerRules_.checkResellerBeforeSave(q, isNew, companyShown)
                         : staff   ? staffRules_.checkBeforeSave(q, isNew, companyShown, r.model->columnOf(u"CLIENTE"_s) >= 0)
                                   : supplierRules_.checkBeforeSave(q, isNew, companyShown);
    if (refusal) {
        refuse(*refusal);
        return false;
    }
    const QString newName = q.textOf(r.nameField);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The row and its rename cascade are one write: a failure takes both back.
    const QString failure = postWithCascade(hub_, q, [&](db::WriteStatements& w) {
        if (!isNew && resellers)
            resellerRules_.runRename(w, oldName_, newName);
        else if (!isNew && staff)
            staffRules_.runRename(w, oldName_, newName);
        else if (!isNew)
            supplierRules_.runRename(w, oldName_, newName);
    });
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        const QString what = resellers ? u"Revenda"_s : staff ? u"Funcionário"_s : u"Fornecedor"_s;
        hub_.panels().ShowStatusPanel(QString());
        hub_.auditLog().WriteAuditLog(u"Alteração "_s + what, u"Falha ao gravar "_s + newName + u": "_s + failure);
        shell::tellUser(u", não foi possível gravar o "_s + what + u", nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        const QString keep = isNew ? QString() : oldName_;
        if (editing(q))
            q.cancel();
        oldName_.clear();
        load(q.sql);
        if (!keep.isEmpty())
            q.locate(r.nameField, {keep});
        showRow();
        return false;
    }
    oldName_.clear();
    rememberMarked();
    r.model->refreshCurrent();
    Status->setText(u"Gravado"_s);
    if (windowTitle() == u"Inclusão de Fornecedor"_s)
        close();
    return true;
}

void TCadastroCliente::CancelarClick()
{
    if (mode_ == Mode::None || !cur().data->isOpen())
        return;
    cur().data->cancel();
    oldName_.clear();
    rememberMarked();
    cur().model->reload();
    showRow();
    Status->clear();
}

void TCadastroCliente::ExcluirClick()
{
    if (mode_ == Mode::None)
        return;
    Register& r = cur();
    db::Query& q = *r.data;
    if (!q.isOpen() || q.isEmpty() || !Excluir->isEnabled())
        return;
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
        && !shell::askYes(u", Deseja Excluir este Registro ?"_s))
        return;
    if (q.state() == db::DatasetState::Insert) {
        CancelarClick();
        return;
    }
    const QString name = editing(q) && !oldName_.isEmpty() ? oldName_ : q.textOf(r.nameField);
    const QString refusal = mode_ == Mode::Staff       ? staffRules_.deletionRefusal(name)
                            : mode_ == Mode::Resellers ? resellerRules_.deletionRefusal(name)
                                                       : supplierRules_.deletionRefusal(name);
    if (!refusal.isEmpty()) {
        ui::ShowMessageBox(refusal, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        r.grid->setFocus();
        return;
    }
    if (editing(q))
        q.cancel();
    if (mode_ == Mode::Staff) {
        // The person goes with its activities and routines, or nothing goes.
        const QString owner = QString::number(q.fieldByName(u"RECNO"_s).asInteger());
        QString failure;
        {
            db::WriteTransaction tx(hub_.ZivaraRede);
            try {
                if (!tx.active())
                    failure = tx.error();
                else {
                    q.remove();
                    for (const char16_t* lines : {u"vendedoratividade", u"vendedorrotina"})
                        tx.statements().exec(u"delete from "_s + QString::fromUtf16(lines) + u" where registro="_s + owner);
                    if (!tx.commit())
                        failure = tx.statements().ok() ? tx.error() : tx.statements().error();
                }
            } catch (const db::Error& e) {
                failure = QString::fromStdString(e.what());
            }
        }
        if (!failure.isEmpty()) {
            shell::tellUser(u", não foi possível excluir o Funcionário, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
            load(q.sql);
            return;
        }
    } else {
        q.remove();
    }
    oldName_.clear();
    rememberMarked();
    r.model->reload();
    showRow();
}

void TCadastroCliente::PesquisarClick()
{
    EdPesquisar->clear();
    showPanel(PnPesquisar, EdPesquisar);
}

void TCadastroCliente::LocalizarClick()
{
    const QString typed = shell::TrimText(EdPesquisar->text());
    db::Query& q = *cur().data;
    if (!typed.isEmpty() && q.isOpen() && !(editing(q) && !GravarClick()))
        q.locate(cur().nameField, {typed}, true, true);
    hidePanels();
    showRow();
}

void TCadastroCliente::FiltroClick()
{
    if (mode_ == Mode::Log) {
        showPanel(PnFiltroLog, LogFiltroOperacao);
        FiltroOn->setEnabled(true);
        FiltroOff->setEnabled(true);
    } else if (mode_ == Mode::Staff || mode_ == Mode::Resellers)
        showPanel(PnFiltroVendedor, staffFilterEdits.value(u"EdFtNome"_s));
    else
        showPanel(PnFiltro, filterEdits.value(u"EdNomeCliente"_s));
}

void TCadastroCliente::FiltrarClick()
{
    if (mode_ == Mode::Log)
        return runLogFilter();
    if (mode_ == Mode::None || (editing(*cur().data) && !GravarClick()))
        return;
    Filter* active = nullptr;
    QString table;
    if (mode_ == Mode::Staff || mode_ == Mode::Resellers) {
        auto v = [this](const char* name) { return staffFilterEdits.value(QString::fromLatin1(name))->text(); };
        StaffFilterFields in;
        in.nameColumn = mode_ == Mode::Resellers ? u"Fantasia"_s : u"Nome"_s;
        in.nome = v("EdFtNome");
        if (staffFilterEdits.value(u"EdFtCliente"_s)->isVisibleTo(this))
            in.cliente = v("EdFtCliente");
        in.setor = v("EdFtSetor");
        in.funcao = v("EdFtFuncao");
        in.empresa = v("EdFtEmpresa");
        in.identidade = v("EdFtIdentidade");
        in.ativo = CkAtivo->isChecked();
        in.demitido = CkDemitido->isChecked();
        in.birthdayFrom = v("AniversarioInicio");
        in.birthdayTo = v("AniversarioFim");
        in.admissionFrom = v("AdmissaoInicio");
        in.admissionTo = v("AdmissaoFim");
        if (mode_ == Mode::Resellers) {
            // The boxes of columns a reseller has not stay out.
            in.cliente.clear();
            in.funcao.clear();
            in.empresa.clear();
            in.admissionFrom.clear();
            in.admissionTo.clear();
            resellerFilter = buildStaffFilter(in);
            active = &resellerFilter;
            table = u"revenda"_s;
        } else {
            staffFilter = buildStaffFilter(in);
            active = &staffFilter;
            table = u"vendedor"_s;
        }
    } else {
        auto v = [this](const char* name) { return filterEdits.value(QString::fromLatin1(name))->text(); };
        SupplierFilterFields in;
        in.nome = v("EdNomeCliente");
        in.tipo = v("EdTipoCliente");
        in.empresa = v("EdEmpresa");
        in.cgc = v("EdCGC");
        in.bairro = v("FiltroBairro");
        in.atividade = v("EdAtividade");
        in.cidade = v("EdCidade");
        in.uf = v("EdUF");
        in.foundedFrom = v("InicioFiltro");
        in.foundedTo = v("FimFiltro");
        supplierFilter = buildSupplierFilter(in);
        active = &supplierFilter;
        table = u"fornec"_s;
    }
    const bool on = !active->condition.isEmpty();
    if (on)
        load(u"select * from "_s + table + u" where "_s + active->condition + u" order by "_s + sortColumn);
    FiltroOn->setVisible(on);
    FiltroOff->setVisible(!on);
    setCaption();
    drawTitles();
    hidePanels();
}

void TCadastroCliente::CancelarFiltroClick()
{
    if (mode_ == Mode::None || (editing(*cur().data) && !GravarClick()))
        return;
    if (mode_ == Mode::Resellers) {
        resellerFilter = {};
        load(u"select * from revenda order by "_s + sortColumn);
        setWindowTitle(QString::number(Revenda.recordCount()) + u" Revendas"_s);
    } else if (mode_ == Mode::Log) {
        if (Log.isOpen())
            load(u"select * from "_s + scratchTable + u" order by "_s + sortColumn);
        setCaption();
        drawTitles();
    } else if (mode_ == Mode::Staff) {
        staffFilter = {};
        load(u"select * from vendedor order by "_s + sortColumn + u" limit 0,500"_s);
        setWindowTitle(QString::number(Vendedor.recordCount()) + u" Funcionários"_s);
    } else {
        supplierFilter = {};
        load(u"select * from fornec order by "_s + sortColumn);
        setWindowTitle(QString::number(Fornec.recordCount()) + u" Fornecedores"_s);
    }
    FiltroOn->setVisible(false);
    FiltroOff->setVisible(true);
    hidePanels();
}

void TCadastroCliente::TituloClick(int column)
{
    if (mode_ == Mode::None)
        return;
    Register& r = cur();
    const QString field = r.model->fieldName(column);
    if (field.isEmpty() || !r.data->isOpen())
        return;
    if (editing(*r.data) && !GravarClick())
        return;
    sortColumn = field;
    if (mode_ == Mode::Log)
        load(u"select * from "_s + scratchTable + u" order by "_s + field + u" limit 0,500"_s);
    else if (mode_ == Mode::Resellers)
        load(u"select * from revenda order by "_s + field + u" limit 0,500"_s);
    else if (mode_ == Mode::Staff && !staffFilter.condition.isEmpty())
        load(u"select * from vendedor where "_s + staffFilter.condition + u" order by "_s + field);
    else if (mode_ == Mode::Staff)
        load(u"select * from vendedor order by "_s + field + u" limit 0,500"_s);
    else
        load(u"select * from fornec "_s
             + (supplierFilter.condition.isEmpty() ? QString() : u"where "_s + supplierFilter.condition + u" "_s) + u"order by "_s + field
             + u" limit 0,500"_s);
    drawTitles();
}

void TCadastroCliente::IncluirObsClick()
{
    if (mode_ != Mode::Staff || !Vendedor.isOpen() || Vendedor.isEmpty())
        return;
    EdObs->clear();
    showPanel(PnObs, EdObs);
}

void TCadastroCliente::GravarObsClick()
{
    const QString text = shell::TrimText(EdObs->text());
    if (text.isEmpty() || !beginEdit(false))
        return;
    QString date;
    hub_.clock().ReadServerDate(date);
    Vendedor.fieldByName(u"observacao"_s)
        .setAsString(observationHistory(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay), shell::currentNickname(), text, Vendedor.textOf(u"observacao"_s)));
    if (!GravarClick())
        return;
    hidePanels();
    showRow();
    PaginasVendedor->setCurrentWidget(Observacao->parentWidget());
    Observacao->setFocus();
}

// ------------------------------------------------------------------ resellers

namespace {

const Fields kResellerCadastro = {
    {u"IDENTIDADE"_s, u"Identidade"_s},          {u"CPF"_s, u"C.P.F."_s},
    {u"cgc"_s, u"CNPJ"_s},                       {u"inscricaoestadual"_s, u"Inscrição Estadual"_s},
    {u"inscricaomunicipal"_s, u"Inscrição Municipal"_s}, {u"atividade"_s, u"Atividade"_s},
    {u"CEP"_s, u"Cep"_s},                        {u"ENDERECO"_s, u"Endereço"_s},
    {u"BAIRRO"_s, u"Bairro"_s},                  {u"CIDADE"_s, u"Cidade"_s},
    {u"ESTADO"_s, u"Estado"_s},                  {u"uf"_s, u"UF"_s},
    {u"FONECOMERCIAL"_s, u"Telefone Comercial"_s}, {u"FONERESIDENCIAL"_s, u"Telefone Residêncial"_s},
    {u"celular"_s, u"Celular"_s},                {u"EMAIL"_s, u"E-Mail"_s},
    {u"homepage"_s, u"Home page"_s},             {u"contacorrente"_s, u"Dados Bancários"_s},
    {u"ADMISSAO"_s, u"Admissão"_s},              {u"DEMISSAO"_s, u"Demissão"_s},
    {u"ANIVERSARIO"_s, u"Nascimento"_s},         {u"HISTORICO"_s, u"Histórico"_s},
    {u"setor"_s, u"   Setor"_s},                 {u"exibiragendavisita"_s, u"Agenda Visita"_s},
};
const Fields kResellerSite = {
    {u"feriasinicio"_s, u"Ferias Início"_s}, {u"feriasfim"_s, u"Ferias Fim"_s}, {u"login"_s, u"Login"_s},
    {u"senha"_s, u"Senha"_s},                {u"ordem"_s, u"Ordem Exibir"_s},   {u"graduacao"_s, u"Graduação"_s},
    {u"faturarevenda"_s, u"Fatura Revenda ?"_s},
};

} // namespace

void TCadastroCliente::buildResellerPanel()
{
    PnRevenda = ui::panel(this, u"PnRevenda"_s);
    bindGrid(resellers_, PnRevenda, u"DbgRevenda"_s);
    DbgRevenda = resellers_.grid;
    revendaModel = resellers_.model;
    revendaModel->bind(Revenda, {{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                                 {.field = u"Fantasia"_s, .title = u"Nome Fantasia"_s, .editable = true},
                                 {.field = u"RazaoSocial"_s, .title = u"Razão Social"_s, .editable = true},
                                 {.field = u"contato"_s, .title = u"Contato"_s, .editable = true},
                                 moneyColumn(u"PERCENTUAL"_s, u"Comissão %"_s)});
    const int widths[] = {100, 250, 250, 150, 90};
    for (int c = 0; c < 5; ++c)
        DbgRevenda->setColumnWidth(c, widths[c]);
    PaginasRevenda = addPages(resellers_, u"PaginasRevenda"_s);
    addPage(resellers_, "Cadastro", u"Cadastro"_s, kResellerCadastro, 3);
    addPage(resellers_, "SiteAdicional", u"Site - Adicional"_s, kResellerSite, 2);
    FotoRevenda = addPhoto(PaginasRevenda->widget(1), u"Revenda"_s);
    resellerEdits.value(u"cpf"_s)->setInputMask(u"000.000.000-00;_"_s);
    resellerEdits.value(u"cgc"_s)->setInputMask(u"00000000/0000-00;_"_s);
    resellerEdits.value(u"senha"_s)->setEchoMode(QLineEdit::Password);
    resellerEdits.value(u"senha"_s)->setMaxLength(10);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, DbgRevenda, PaginasRevenda}.attachTo(PnRevenda);
    PnRevenda->hide();
}

void TCadastroCliente::openResellers(const QString& name)
{
    resetMode();
    mode_ = Mode::Resellers;
    const auto& rights = hub_.rights();
    offerVerbs({rights.UserHasRight(u"RevendaExcluir"_s), rights.UserHasRight(u"RevendaIncluir"_s),
                rights.UserHasRight(u"RevendaImprimir"_s), rights.UserHasRight(u"RevendaAlterar"_s)},
               false);
    LbPesquisar->setText(u"Nome Fantasia da Revenda"_s);
    // The staff filter's boxes of columns a reseller has.
    for (const char16_t* box : {u"EdFtCliente", u"EdFtFuncao", u"EdFtEmpresa", u"AdmissaoInicio", u"AdmissaoFim"})
        for (const QString& name : {QString::fromUtf16(box), u"Lb"_s + QString::fromUtf16(box)})
            if (QWidget* w = PnFiltroVendedor->findChild<QWidget*>(name))
                w->setVisible(false);
    sortColumn = u"Fantasia"_s;
    load(u"select * from revenda where(demissao is null or demissao=' ') order by Fantasia limit 0,500"_s);
    setCaption();
    const QString wanted = shell::TrimText(name);
    if (!wanted.isEmpty()) {
        if (!Revenda.locate(u"Fantasia"_s, {wanted}, true, false)) {
            guardOpen_ = true;
            Revenda.append();
            guardOpen_ = false;
            Revenda.fieldByName(u"Fantasia"_s).setAsString(wanted.toUpper());
            resellers_.marked.push_back(false);
            revendaModel->reload();
        } else {
            Revenda.edit();
            oldName_ = Revenda.textOf(u"Fantasia"_s);
        }
        showRow();
    }
    enableIcons();
    drawTitles();
    PnRevenda->show();
    DbgRevenda->setFocus();
}

TZivaraRevenda::TZivaraRevenda(shell::HubContext& hub, QWidget* parent) : TCadastroCliente(hub, parent)
{
    setObjectName(u"ZivaraRevenda"_s);
    setWindowTitle(u"Revendedores"_s);
}

void TZivaraRevenda::EditarRevenda(shell::HubContext& hub, const QString& name, QWidget* parent)
{
    bool created = false;
    TZivaraRevenda* screen = openScreen<TZivaraRevenda>(hub, parent, &created);
    screen->openResellers(name);
    present(screen, created, !shell::TrimText(name).isEmpty());
}

// ------------------------------------------------------------------ the log viewer

void TCadastroCliente::buildLogPanel()
{
    PnLog = ui::panel(this, u"PnLog"_s);
    bindGrid(log_, PnLog, u"DbgLog"_s);
    DbgLog = log_.grid;
    logModel = log_.model;
    logModel->bind(Log, {{.field = u"Empresa"_s, .title = u"Empresa"_s},
                         {.field = u"Sistema"_s, .title = u"Sistema"_s},
                         {.field = u"Data"_s,
                          .title = u"Data"_s,
                          .alignment = int(Qt::AlignCenter),
                          .text = [](const db::Field& f) { return f.isNull() ? QString() : f.asDateTime().toString(u"dd/MM/yy HH:mm"_s); }},
                         {.field = u"Operacao"_s, .title = u"Operação"_s},
                         {.field = u"Usuario"_s, .title = u"Usuário"_s}});
    const int widths[] = {100, 140, 135, 260, 180};
    for (int c = 0; c < 5; ++c)
        DbgLog->setColumnWidth(c, widths[c]);
    // Error rows stay maroon when selected.
    logModel->setCellRule([this](int row, int, int role) -> QVariant {
        const bool error = row >= 0 && row < int(log_.marked.size()) && log_.marked[size_t(row)];
        if (error && role == Qt::BackgroundRole)
            return ui::toQColor(ui::clMaroon);
        if (error && role == Qt::ForegroundRole)
            return ui::toQColor(ui::clWhite);
        if (role == Qt::BackgroundRole && row >= 0 && (row + 1) % 2 == 0)
            return ui::toQColor(kEvenRow);
        return {};
    });
    DbgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogDetalhe = new QPlainTextEdit(PnLog);
    LogDetalhe->setObjectName(u"LogDetalhe"_s);
    LogDetalhe->setReadOnly(true);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, DbgLog, ui::label(PnLog, u"LbLogDetalhe"_s, u"Descrição Detalhada da Atividade"_s), LogDetalhe}
        .attachTo(PnLog);
    PnLog->hide();
}

void TCadastroCliente::buildLogFilterPanel()
{
    static const char* const kOperations[] = {
        "Agenda Visita Exclusão", "Altera Data", "Altera Valor", "Alteração", "Alteração Arquivo", "Arquivamento", "Ativamento", "Aviso",
        "Backup Programado", "Baixa Multipla", "Baixa Pagamento", "Capturar HD", "Capturar Internet", "Capturar Preço",
        "Cheque Multiplo", "Cheque Simples", "Comando Sql", "Config", "Contagem", "Conversão", "Data Antiga", "Desconto Liberação",
        "Desfragmentação", "Direitos", "Distribuir", "Doc", "Email", "Email Inexistente", "Entrada Automática", "Erro", "Excluir Ítem",
        "Exclusão", "Exclusão Caixa", "Exclusão de Movimento", "Exclusão Devolução", "Expedição", "Filial Receber", "Fiscal",
        "Fragmento", "Fundos Perdidos Ativado", "Fundos Perdidos Envio", "Graficos", "Impressora", "Inatividade", "Inclusão",
        "Inclusão a Pagar", "Inclusão a Receber", "Inclusão Com Pagar", "Inclusão Com Pagas", "Inclusão de Clientes",
        "Inclusão Pagas", "Indexa Sql", "Informativo Ignorado", "Informativo Recebido", "Liberação Atendimento", "Liberação Remota",
        "Marcação Dentista Diferente", "Matriz Enviar", "Matriz Receber", "Memória Fiscal", "Númeração de Envelope",
        "Númeração de Nota Fiscal", "Ponto Ocorrência", "Preço Abaixo do Mínimo", "Produto Desativado", "Projeçao de Multa",
        "Prorrogação", "Prorrogação Impressão", "Reimpressão de Nota Fiscal", "Reimpressão de Produto", "Retroativo", "Saída",
        "Senha", "Senha Alterar", "Senha Email", "Senha Errada", "System Comando", "System Open", "Ruzavir", "TEF Confirmação",
        "Tempo Relatório"};
    PnFiltroLog = shell::popupPanel(this, u"PnFiltroLog"_s);
    QStringList operations;
    for (const char* o : kOperations)
        operations << QString::fromUtf8(o);
    operations.sort(Qt::CaseInsensitive);
    LogFiltroOperacao = ui::combo(PnFiltroLog, u"LogFiltroOperacao"_s);
    LogFiltroOperacao->addItems(operations);
    LogFiltroSistema = ui::combo(PnFiltroLog, u"LogFiltroSistema"_s);
    LogFiltroSistema->addItems({u"Quorex"_s, u"Rezoru ro Zoved"_s});
    for (QComboBox* c : {LogFiltroOperacao, LogFiltroSistema}) {
        c->setEditable(true);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        c->installEventFilter(this);
    }
    auto box = [this](const char* name) {
        QLineEdit* e = ui::edit(PnFiltroLog, QString::fromLatin1(name));
        logFilterEdits.insert(QString::fromLatin1(name), e);
        e->installEventFilter(this);
        return e;
    };
    QLineEdit* user = box("LogFiltroUsuario");
    QLineEdit* start = box("LogFiltroInicio");
    QLineEdit* end = box("LogFiltroFim");
    QLineEdit* text = box("LogFiltroTexto");
    QLineEdit* company = box("LogFiltroEmpresa");
    for (QLineEdit* e : {start, end})
        e->setInputMask(u"99/99/9999 99:99;_"_s);
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    start->setText(today + u" 00:01"_s);
    end->setText(today + u" 23:59"_s);
    const auto buttons = shell::panelButtons(PnFiltroLog, {{u"BtFiltrarLog"_s, u"Siga"_s, {}, [this] { runLogFilter(); }},
                                                           {u"BtFiltroLogSaida"_s, u"Esc"_s, {}, [this] { hidePanels(); }},
                                                           {u"BtFiltroLogCancelar"_s, u"Cancelar"_s, {}, [this] { CancelarFiltroClick(); }}});
    auto caption = [this](const char* name, const QString& text) { return ui::label(PnFiltroLog, QString::fromLatin1(name), text); };
    using namespace ui::layout;
    Grid{with(caption("TituloFiltroLog", u"Filtrar Log"_s)).span(2), br,
         caption("LbLogFiltroOperacao", u"Operação"_s), LogFiltroOperacao, br,
         caption("LbLogFiltroUsuario", u"Usuário"_s), user, br,
         caption("LbLogFiltroSistema", u"Sistema"_s), LogFiltroSistema, br,
         caption("LbLogFiltroInicio", u"Início"_s), start, br,
         caption("LbLogFiltroFim", u"Fim"_s), end, br,
         caption("LbLogFiltroTexto", u"Texto"_s), text, br,
         caption("LbLogFiltroEmpresa", u"Empresa"_s), company, br,
         Item(Row{Stretch{}, buttons[0], buttons[1], buttons[2]}).span(2)}
        .attachTo(PnFiltroLog);
}

void TCadastroCliente::EditarLog(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    TCadastroCliente* screen = openScreen<TCadastroCliente>(hub, parent, &created);
    screen->openLog();
    if (created)
        screen->show();
    else
        screen->FiltroClick();
}

void TCadastroCliente::openLog()
{
    resetMode();
    mode_ = Mode::Log;
    for (QPushButton* b : {ListaEmail, Pesquisar, Gravar, Excluir, Incluir, Cancelar, BotaoMalaDireta})
        b->setVisible(false);
    FiltroOff->setVisible(true);
    FiltroOn->setVisible(false);
    Imprimir->setVisible(true);
    Alterar->setEnabled(false);
    sortColumn = u"data"_s;
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s;
    for (const char16_t* name : {u"LogFiltroEmpresa", u"LbLogFiltroEmpresa"})
        PnFiltroLog->findChild<QWidget*>(QString::fromUtf16(name))->setVisible(multi);
    if (scratchTable.isEmpty())
        scratchTable = hub_.sql().NewTempTableName();
    setWindowTitle(u"Log de Atividades"_s);
    enableIcons();
    drawTitles();
    PnLog->show();
    askFilterOnShow_ = !isVisible();
    if (!askFilterOnShow_)
        FiltroClick();
}

void TCadastroCliente::runLogFilter()
{
    LogFilterFields in;
    in.operacao = LogFiltroOperacao->currentText();
    in.usuario = logFilterEdits.value(u"LogFiltroUsuario"_s)->text();
    if (logFilterEdits.value(u"LogFiltroEmpresa"_s)->isVisibleTo(this))
        in.empresa = logFilterEdits.value(u"LogFiltroEmpresa"_s)->text();
    in.texto = logFilterEdits.value(u"LogFiltroTexto"_s)->text();
    in.sistema = LogFiltroSistema->currentText();
    in.inicio = logFilterEdits.value(u"LogFiltroInicio"_s)->text();
    in.fim = logFilterEdits.value(u"LogFiltroFim"_s)->text();
    const LogFilter filter = buildLogFilter(in);
    if (!filter.valid) {
        shell::tellUser(u", informe o Início e o Fim com data e hora válidas !!!"_s, ui::clRed);
        logFilterEdits.value(u"LogFiltroInicio"_s)->setFocus();
        return;
    }
    logFilter = filter;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    Log.close();
    fillLogTable(hub_, scratchTable, filter);
    load(u"select * from "_s + scratchTable + u" order by "_s + (sortColumn == u"data"_s ? u"data desc"_s : sortColumn));
    QGuiApplication::restoreOverrideCursor();
    drawTitles();
    FiltroOn->setVisible(true);
    FiltroOff->setVisible(false);
    setCaption();
    hidePanels();
}

// ------------------------------------------------------------------ lists and lookup tables

void TCadastroCliente::entryList(QLineEdit* edit)
{
    Register& r = cur();
    const QString field = r.edits->key(edit);
    const RegisterEntryList* l = findEntry(kRegisterEntryLists, r.table, field);
    if (!l || edit->isReadOnly() || !r.data->isOpen() || !r.data->currentRow())
        return;
    const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
    shell::OpenComboLookup(hub_, QString::fromLatin1(l->list), u"zivararede"_s, QString::fromLatin1(l->column), {}, edit->width(),
                           below.x(), below.y(), edit->height() * 7, edit, true, shell::FieldTarget{},
                           l->next ? r.edits->value(QString::fromLatin1(l->next)) : nullptr);
}

void TCadastroCliente::lookupCaptionClick(const QString& field)
{
    Register& r = cur();
    QLineEdit* edit = r.edits->value(field);
    const int row = r.data->recNo();
    if (field == u"tipo"_s)
        shell::OpenLookupTableEditor(hub_, u"funcao"_s, u"Função"_s, edit);
    else
        shell::Screens::open(hub_, u"TTabelasAdmin.EditarSetor"_s, {u"M"_s}, this, u"Setor / Departamento"_s);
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
            ui::runGuarded([this] { IncluirClick(); });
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

void TCadastroCliente::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (event->spontaneous())
        return;
    shell::PlaceUnderTopBar(this, hub_, 1000);
    shell::ShowKeyboardLocks(StatusBar);
    if (mode_ != Mode::None)
        cur().grid->setFocus();
    if (askFilterOnShow_) {
        askFilterOnShow_ = false;
        ui::ShowMessageBox(u"Defina no Filtro o que deseja Ver !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        FiltroClick();
    }
}

void TCadastroCliente::closeEvent(QCloseEvent* event)
{
    ui::runGuarded([this] {
        for (db::Query* q : {&Fornec, &Vendedor, &Log, &Revenda, &Atividade, &Rotina}) {
            if (editing(*q))
                q->cancel();
            q->close();
        }
        if (!scratchTable.isEmpty())
            hub_.sql().ExecNetworkSqlQuietly(u"drop table if exists "_s + scratchTable);
        scratchTable.clear();
    });
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
