#include "parties/parties_api.h"
#include "parties/gercliente.h"
#include "parties/detached.h"
#include "parties/entrylist.h"
#include "parties/photofile.h"
#include "shell/components/registerframe.h"
#include "shell/components/fieldpage.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registergrid.h"
#include "parties/api/mailing.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/cursomenu.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include <span>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

const shell::PageFields kComplemento = {
    {u"TIPOCLI"_s, u"Qualificação"_s},          {u"VENDEDOR"_s, u"Vendedor"_s},
    {u"FONERESIDENCIAL"_s, u"Fone Resid / Celular"_s}, {u"FONECOMERCIAL"_s, u"Telefone Comercial"_s},
    {u"FAX"_s, u"Fax"_s},                       {u"NASCIMENTO"_s, u"Nascimento"_s},
    {u"CPF"_s, u"C.P.F."_s},                    {u"IDENTIDADE"_s, u"Identidade"_s},
    {u"CGC"_s, u"C.N.P.J."_s},                  {u"INSCRICAOESTADUAL"_s, u"Inscrição Estadual"_s},
    {u"INSCRICAOMUNICIPAL"_s, u"Inscrição Municipal"_s}, {u"HISTORICO"_s, u"Obs.:"_s},
    {u"EXTRA1"_s, u"Extra1"_s},                 {u"EXTRA2"_s, u"Extra2"_s},
    {u"ciente"_s, u"Mídia Indicação"_s},        {u"mae"_s, u"Nome da Mãe"_s},
    {u"codigo"_s, u"Código"_s},                 {u"ZONA"_s, u"Zona"_s},
    {u"pai"_s, u"Nome do Pai"_s},
};
const shell::PageFields kEndereco = {
    {u"CEP"_s, u"Cep"_s},                  {u"ENDERECO"_s, u"Endereço + Número"_s}, {u"numero"_s, u"Número"_s},
    {u"logradouro"_s, u"Logradouro"_s},    {u"BAIRRO"_s, u"Bairro"_s},              {u"CIDADE"_s, u"Cidade"_s},
    {u"UF"_s, u"UF"_s},                    {u"ESTADO"_s, u"Estado"_s},              {u"REFERENCIA"_s, u"Referência"_s},
    {u"EMAIL"_s, u"E-Mail"_s},             {u"ENDERECOCOB"_s, u"Endereço de Cobrança"_s}, {u"BAIRROCOB"_s, u"Bairro Cobrança"_s},
    {u"CIDADECOB"_s, u"Cidade Cobrança"_s}, {u"UFCOB"_s, u"UF Cob"_s},              {u"CEPCOB"_s, u"Cep Cobrança"_s},
    {u"COMPLEMENTOCOBRANCA"_s, u"Endereço de Cobrança Complemento"_s},          {u"matriz"_s, u"Empresa Matriz"_s},
    {u"PAIS"_s, u"País"_s},                {u"FONECOBRANCA"_s, u"Telefone Cobrança"_s},
};
const shell::PageFields kCondicoes = {
    {u"MULTA"_s, u"Multa por Atrazo"_s},     {u"JUROS"_s, u"Juros Dia"_s},         {u"LIMITECREDITO"_s, u"Limite de Crédito R$"_s},
    {u"VENCIMENTO"_s, u"Dia Vencimento"_s},  {u"CLIENTEDESDE"_s, u"Cliente desde"_s}, {u"diasbloqueio"_s, u"Qtde Dias Bloq"_s},
    {u"diasjuros"_s, u"Dias Juros"_s},       {u"preco"_s, u"Preço Praticado"_s},   {u"civil"_s, u"Estado Civil"_s},
    {u"INDICACAO"_s, u"Indicação"_s},        {u"agencia"_s, u"Agência"_s},         {u"conta"_s, u"Conta"_s},
    {u"FORMAPAGAMENTO"_s, u"Forma de Pagamento Usual"_s},
};
const shell::PageFields kClinica = {
    {u"DENTISTA"_s, u"Dentista / Médico"_s}, {u"PLANOSAUDE"_s, u"Plano de Saúde"_s}, {u"CARTEIRAPLANO"_s, u"Número Carteira"_s},
    {u"CARTEIRAVALIDADE"_s, u"Validade Carteira"_s}, {u"SEXO"_s, u"Sexo"_s},
};
const shell::PageFields kAnalise = {
    {u"SALARIOBRUTO"_s, u"Salário Bruto"_s},       {u"SALARIOLIQUIDO"_s, u"Salário Líquido"_s},
    {u"EMPRESATRABALHO"_s, u"Empresa que Trabalha"_s}, {u"PROFISSAO"_s, u"Profissão"_s},
    {u"DATAADMISSAO"_s, u"Data Admissão"_s},       {u"ENDERECOCOMERCIAL"_s, u"Endereço Comercial"_s},
    {u"BAIRROCOMERCIAL"_s, u"Bairro Comercial"_s}, {u"CIDADECOMERCIAL"_s, u"Cidade Comercial"_s},
    {u"COMPLEMENTOCOMERCIAL"_s, u"Complemento Comercial"_s}, {u"CEPCOMERCIAL"_s, u"Cep Comercial"_s},
};
const std::vector<shell::PanelEdit> kFilter = {
    {u"FtFantasia"_s, u"Nome Fantasia"_s}, {u"FtNome"_s, u"Razão Social"_s},  {u"FtEmpresa"_s, u"Empresa"_s},
    {u"FtCidade"_s, u"Cidade"_s},          {u"FtTipoCli"_s, u"Tipo do Cliente"_s}, {u"FtCpf"_s, u"CPF"_s},
    {u"FtUf"_s, u"Sigla  do Estado "_s},   {u"FtVendedor"_s, u"Vendedor"_s},  {u"FtCgc"_s, u"C.N.P.J."_s},
    {u"FtAtividade"_s, u"Atividade"_s},    {u"FtBairro"_s, u"Bairro"_s},      {u"FtExtra1"_s, u"Extra1"_s},
    {u"FtExtra2"_s, u"Extra2"_s},          {u"FtEmail"_s, u"Email"_s},        {u"FtCodigo"_s, u"Código"_s},
    {u"FtIndicador"_s, u"Indicador"_s},    {u"FtZona"_s, u"Zona"_s},          {u"FtTelefones"_s, u"Telefones"_s},
    // Each range on one line, its start on the left (two fields a line).
    {u"FtAniversarioInicio"_s, u"Dia/Mês Início"_s, u"99/99"_s}, {u"FtAniversarioFim"_s, u"Dia/Mês Fim"_s, u"99/99"_s},
    {u"FtDesdeInicio"_s, u"Data Início"_s, u"99/99/9999"_s}, {u"FtDesdeFim"_s, u"Data Fim"_s, u"99/99/9999"_s},
    {u"FtPlanoSaude"_s, u"Plano Saúde"_s},
};

// Typed into capitals, without quotes, trimmed.
const QStringList kUpperFields = {u"empresa"_s, u"apelido"_s, u"atividade"_s, u"pais"_s, u"dentista"_s, u"profissao"_s,
                                  u"empresatrabalho"_s, u"enderecocomercial"_s, u"complementocomercial"_s,
                                  u"cidadecomercial"_s, u"bairrocomercial"_s, u"matriz"_s, u"fantasia"_s, u"nome"_s};
const QStringList kCustomerDateFields = {u"nascimento"_s, u"clientedesde"_s, u"carteiravalidade"_s, u"dataadmissao"_s};
// Money, typed with the decimal comma.
const QStringList kCustomerMoneyFields = {u"limitecredito"_s, u"multa"_s, u"juros"_s, u"salariobruto"_s, u"salarioliquido"_s};

struct LookupLabel;
} // namespace

// The lookup table a caption opens; null when it opens none.
const LookupLabel* lookupLabelOf(const QString& field);

TGerCliente::TGerCliente(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Cliente(&hub.ZivaraRede), Contat(&hub.ZivaraRede), VendedorSaude(&hub.ZivaraRede), hub_(hub), rules_(hub)
{
    setObjectName(u"GerCliente"_s);
    setWindowTitle(u"Cliente"_s);
    setEnterAsTab(false);
    buildScreen();
    // A right click shows the control's help topic; on Clonar it pops up
    // the course menu about the button instead.
    shell::ConnectHelpTopics(this, hub_);
    disconnect(Clonar, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(Clonar, &QWidget::customContextMenuRequested, this,
            ui::guarded([this](const QPoint& at) { shell::CursoMenu(hub_)->popupFor(Clonar, Clonar->mapToGlobal(at)); }));
    Cliente.events.beforeInsert = [this](db::Query&) {
        if (!guardOpen_ && !(Cliente.isEmpty() && Incluir->isVisibleTo(this) && Incluir->isEnabled()))
            ui::quietAbort();
    };
    Cliente.events.afterInsert = [this](db::Query& q) { ClienteAfterInsert(q); };
    Cliente.events.afterScroll = [this](db::Query&) { ClienteAfterScroll(); };
    Cliente.events.afterCancel = [this](db::Query&) { clearOld(); };
    hub_.panels().TipoVideo(this);
}

TGerCliente::~TGerCliente()
{
    if (!closed_)
        ui::runGuarded([this] { dropNamelessRows(); });
    // Hiding the dialog takes the focus off its edits: what they hold is no
    // typing to store. It is hidden here, while the screen is whole, not by
    // the dialog's own destructor after it.
    showingRow_ = true;
    hide();
}

// ------------------------------------------------------------------ building

PhotoControls TGerCliente::pictureControls(QWidget* parent, const QString& field, const QString& name, const QString& buttons,
                                           const QString& hint, QSize size)
{
    return photoControls(parent, name, hint, size, buttons,
                         {.take = [this, field] { PegarFotoClick(field); },
                          .paste = [this, field] { CapturarFotoClick(field); },
                          .clear = [this, field] { ApagarFotoClick(field); }});
}

void TGerCliente::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    using shell::plainVerb;
    std::vector<shell::Verb> verbs{
        plainVerb("Busca", u"&Busca"_s, u"Localizar Evento"_s, [this] { BuscaClick(); }),
        plainVerb("Filtro", u"&Filtro"_s, u"Selecionar Clientes"_s, [this] { FiltroClick(); }),
        plainVerb("FiltroAtivo", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { FiltroClick(); }, true),  // while a filter holds
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Registro"_s, [this] { ExcluirClick(); }),
        plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar"_s, [this] { CancelarClick(); }),
        plainVerb("Incluir", u"Incluir"_s, u"Incluir Novo"_s, [this] { IncluirClick(); }),
        plainVerb("Salvar", u"&Salvar"_s, u"Salvar Registro"_s, [this] { SalvarClick(); }),
        plainVerb("Refresh", u"&Refresh"_s, u"Rearumar Arquivo"_s, [this] { RefreshClick(); }),
        plainVerb("Atividade", u"Atividade"_s, u"Tabela de Atividade"_s, [this] { AtividadeClick(); }),
        plainVerb("Clonar", u"Clo&nar"_s, u"Clonar Cliente"_s, [this] { ClonarClick(); }),
        plainVerb("ListaEmail", u"Lista Email"_s, u"Gera Arquivo com Lista de Email"_s, [this] { ListaEmailClick(false); }),
        plainVerb("Preview", u"&Preview"_s, u"Imprimir Clientes"_s, [this] { PreviewClick(); }),
        plainVerb("MalaDireta", u"Mala Direta"_s, u"Gerar Etiquetas de Mala Direta"_s, [this] { MalaDiretaClick(); }),
        plainVerb("Saida", u"Esc"_s, u"Saída "_s, [this] { close(); }),
    };
    // Each button as wide as its caption: the whole bar fits a 1024-pixel screen.
    verbs_ = new shell::VerbBar(hub_, this, u"Botoes"_s, std::move(verbs), {.push = true, .fit = 20});
    verbs_->bind({{&Busca, "Busca"}, {&Filtro, "Filtro"}, {&FiltroAtivo, "FiltroAtivo"}, {&Excluir, "Excluir"},
                  {&Cancelar, "Cancelar"}, {&Incluir, "Incluir"}, {&Salvar, "Salvar"}, {&Refresh, "Refresh"},
                  {&Atividade, "Atividade"}, {&Clonar, "Clonar"}, {&ListaEmail, "ListaEmail"}, {&Preview, "Preview"},
                  {&MalaDireta, "MalaDireta"}, {&Saida, "Saida"}});
    layout->addWidget(verbs_);
    setEscapeButton(Saida);

    model = new ui::QueryGridModel(this);
    model->bind(Cliente, {{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                          {.field = u"FANTASIA"_s, .title = u"Nome Fantasia"_s, .editable = true},
                          {.field = u"NOME"_s, .title = u"Razão Social"_s, .editable = true},
                          {.field = u"APELIDO"_s, .title = u"Nome Contato"_s, .editable = true},
                          {.field = u"ATIVIDADE"_s, .title = u"Atividade [ F3 ]"_s, .editable = true}});
    model->setCellEditor([this](int row, const QString& field, const QString& text) {
        return goToRow(row) && (setFieldText(field, text), true);
    });
    // Rows of an even number are light blue; the current cell is yellow
    // with black text.
    model->setCellRule([](int row, int, int role) -> QVariant {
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
    shell::followRows(DbgCliente, showingRow_, [this] { return Cliente.recNo() - 1; }, [this](int row) { return goToRow(row); });
    connect(DbgCliente->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        ui::runGuarded([&] {
            if (Cliente.state() == db::DatasetState::Insert) {
                shell::tellUser(u" Você está em modo de Inclusão não é possível redefinir order de exibição !!!"_s, ui::clRed);
                DbgCliente->setFocus();
                return;
            }
            loadList(model->fieldName(section));
        });
    });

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

void TGerCliente::buildPages()
{
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(u"Paginas"_s);
    auto page = [this](const char* name, const QString& caption, const shell::PageFields& fields) {
        QWidget* w = shell::addFieldPage(Paginas, QString::fromLatin1(name), caption, fields, 3, this, edits,
                                         [this](const QString& field, QLineEdit* e) {
                                             if (showingRow_ || !Cliente.isOpen() || !Cliente.currentRow()
                                                 || e->text() == Cliente.textOf(field))
                                                 return;
                                             ui::runGuarded([&] { setFieldText(field, e->text()); });
                                         });
        for (const auto& [field, caption] : fields)
            if (lookupLabelOf(field.toLower())) {
                auto* l = w->findChild<QLabel*>(u"Lb"_s + field);
                l->setProperty("lookupField", field.toLower());
                l->setCursor(Qt::PointingHandCursor);
                l->installEventFilter(this);
            }
        return w;
    };
    page("Complemento", u"Dados Complementares"_s, kComplemento);
    page("Endereco", u"Endereço"_s, kEndereco);
    QWidget* conditions = page("Condicoes", u"Condições Comerciais"_s, kCondicoes);
    // The price level practised is chosen by its name; the edit behind the
    // list keeps the level's digit.
    CbPreco = new QComboBox(conditions);
    CbPreco->setObjectName(u"CbPreco"_s);
    CbPreco->addItem(u"0 - Todos"_s);
    for (const shell::cfg::TextSetting name : {shell::cfg::NomePrecoVenda, shell::cfg::NomePrecoPromocao, shell::cfg::NomePrecoRevenda,
                                               shell::cfg::NomePrecoPromocaoRevenda})
        CbPreco->addItem(QString::number(CbPreco->count()) + u" - "_s + shell::cfg::get(hub_.settings, name));
    connect(CbPreco, &QComboBox::activated, this, [e = edits.value(u"preco"_s)](int level) { e->setText(QString::number(level)); });
    shell::standInFor(edits.value(u"preco"_s), CbPreco);
    {
        // The additional salespeople: one name a line, added from the list.
        auto* grid = static_cast<QGridLayout*>(conditions->layout());
        CbVendedorExtra = new QComboBox(conditions);
        CbVendedorExtra->setObjectName(u"CbVendedorExtra"_s);
        CbVendedorExtra->setEditable(true);
        CbVendedorExtra->setInsertPolicy(QComboBox::NoInsert);
        CbVendedorExtra->setMinimumWidth(150);
        hub_.lists().FillComboFromTable(CbVendedorExtra, hub_.ZivaraRede, u"vendedor"_s, u"nome"_s,
                                        u"tipo like 'VENDEDOR%' or tipo='REVENDEDOR'"_s, {}, false, true);
        CbVendedorExtra->setCurrentIndex(-1);
        CbVendedorExtra->installEventFilter(this);
        auto* extra = new QPlainTextEdit(conditions);
        extra->setObjectName(u"VendedorAdicional"_s);
        extra->setTabChangesFocus(true);
        extra->setMinimumWidth(150);
        extra->installEventFilter(this);
        boundControls.insert(u"vendedoradicional"_s, extra);
        extra->setFixedHeight(3 * extra->fontMetrics().lineSpacing() + 12);
        // Under the fields, so that the page keeps to the screen's width.
        using namespace ui::layout;
        grid->addLayout(Row{ui::label(conditions, u"LbVendedorExtra"_s, u"Vendedores Adicionais"_s), CbVendedorExtra, extra}.create(),
                        grid->rowCount(), 0, 1, 6);
    }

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
    contatModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (row != Contat.recNo() - 1 && !editing(Contat))
            Contat.moveTo(row + 1);
        if (!editing(Contat))
            Contat.edit();
        const bool upper = QStringList{u"msg"_s, u"CONTATO"_s, u"ENDERECO"_s, u"BAIRRO"_s}.contains(field);
        Contat.fieldByName(field).setAsString(upper ? shell::TrimText(shell::UpperCaseNoQuotes(text)) : text);
        contatModel->refreshCurrent();
        return true;
    });
    DbgContato->setModel(contatModel);
    DbgContato->installEventFilter(this);
    ListaEmailContato = ui::button(contacts, u"ListaEmailContato"_s, u"Lista Email"_s);
    connect(ListaEmailContato, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ListaEmailClick(true); }); });
    using namespace ui::layout;
    Column{DbgContato, Row{Stretch{}, ListaEmailContato}}.attachTo(contacts);
    Paginas->addTab(contacts, u"Contatos Comerciais"_s);
    QWidget* clinic = page("PgDental", u"Clínica"_s, kClinica);
    QWidget* analysis = page("PgAnalise", u"Análise de Crédito"_s, kAnalise);
    const PhotoControls signature =
        pictureControls(analysis, u"ASSINATURA"_s, u"ImAssinatura"_s, u"Assinatura"_s, u"Assinatura"_s, QSize(200, 70));
    ImAssinatura = signature.picture;
    {
        using namespace ui::layout;
        auto* grid = static_cast<QGridLayout*>(analysis->layout());
        // Under the fields, so that the page keeps to the screen's width.
        grid->addLayout(Row{ImAssinatura, Column{signature.paste, signature.take, signature.clear}, Stretch{}}.create(),
                        grid->rowCount(), 0, 1, 6);
    }
    Paginas->setTabVisible(Paginas->indexOf(clinic), false);
    buildShortRecord();
    buildEmployeesPage();
    connect(Paginas, &QTabWidget::currentChanged, this, [this](int index) {
        contactsActive = Paginas->widget(index)->objectName() == u"PgContato"_s;
        if (Paginas->widget(index) == PgFuncionario)
            ui::runGuarded([this] { loadEmployees(); });
    });

    // The salesperson's label opens the staff register.
    if (QLabel* seller = findChild<QLabel*>(u"LbVENDEDOR"_s)) {
        seller->setToolTip(u"Click aqui para Editar a Tabela de Vendedor"_s);
        seller->installEventFilter(this);
    }
    const QString extra1 = shell::cfg::text(hub_.settings, shell::cfg::ClienteExtra1), extra2 = shell::cfg::text(hub_.settings, shell::cfg::ClienteExtra2);
    if (auto* l = findChild<QLabel*>(u"LbEXTRA1"_s); l && !extra1.isEmpty())
        l->setText(extra1);
    if (auto* l = findChild<QLabel*>(u"LbEXTRA2"_s); l && !extra2.isEmpty())
        l->setText(extra2);
    const QString module = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo);
    if (module == u"SAUDE"_s) {
        findChild<QLabel*>(u"LbEXTRA1"_s)->setText(u"Coordenacao PCMSO"_s);
        findChild<QLabel*>(u"LbEXTRA2"_s)->setText(u"Elaboracao PCMSO"_s);
    }
    if (module == u"SAUDE"_s || module == u"CINELAR"_s)
        findChild<QLabel*>(u"LbCLIENTEDESDE"_s)->setText(u"Data Contrato"_s);
    if (module == u"CINELAR"_s)
        model->setColumns({{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                           {.field = u"FANTASIA"_s, .title = u"Nome Fantasia"_s, .editable = true},
                           {.field = u"NOME"_s, .title = u"Titular"_s, .editable = true},
                           {.field = u"APELIDO"_s, .title = u"Nome Contato"_s, .editable = true},
                           {.field = u"ATIVIDADE"_s, .title = u"Atividade [ F3 ]"_s, .editable = true}});
    if (module == u"DENTAL ZIVARA"_s) {
        findChild<QLabel*>(u"LbVENDEDOR"_s)->setText(u"Atendente"_s);
        Paginas->setTabVisible(Paginas->indexOf(clinic), true);
    }
    if (shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) == u"ANGOLA"_s) {
        findChild<QLabel*>(u"LbCGC"_s)->setText(u"NIF"_s);
        findChild<QLabel*>(u"LbCEP"_s)->setText(u"C.P."_s);
        findChild<QLabel*>(u"LbCEPCOB"_s)->setText(u"C.P.Cobrança"_s);
        findChild<QLabel*>(u"LbLIMITECREDITO"_s)->setText(u"Limite de Crédito Kz"_s);
        for (const QString& f : {u"INSCRICAOESTADUAL"_s, u"INSCRICAOMUNICIPAL"_s}) {
            edits.value(f.toLower())->hide();
            findChild<QLabel*>(u"Lb"_s + f)->hide();
        }
    }
}

// The restaurant keeps a short record of its customers on a page of its
// own, in front of the others; its controls edit the same columns.
void TGerCliente::buildShortRecord()
{
    // An installation uses the restaurant when its main menu shows it (an
    // option of the whole network) or when the program runs as the
    // restaurant module.
    restaurant_ = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"RUZAVIR"_s || shell::cfg::isOn(hub_, shell::cfg::networkOption::zivarafiscalvisivelruzavir);
    PgRuzavir = new QWidget(Paginas);
    PgRuzavir->setObjectName(u"PgRuzavir"_s);
    auto* grid = new QGridLayout(PgRuzavir);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(PgRuzavir);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    TipoClienteRuzavir = combo("TipoClienteRuzavir", true);
    VendedorRuzavir = combo("VendedorRuzavir", false);
    CbFormaUsual = combo("CbFormaUsual", true);
    auto* memo = new QPlainTextEdit(PgRuzavir);
    memo->setObjectName(u"HistoricoRuzavir"_s);
    memo->setTabChangesFocus(true);
    const struct {
        const char* field;
        const char* caption;
        QWidget* control;  // null: a line edit
    } fields[] = {
        {"tipocli", "Qualificação", TipoClienteRuzavir},
        {"vendedor", "Vendedor", VendedorRuzavir},
        {"foneresidencial", "Fone Resid / Celular", nullptr},
        {"fonecomercial", "Telefone Comercial", nullptr},
        {"formapagamento", "Forma de Pagamento Usual", CbFormaUsual},
        {"endereco", "Endereço + Número", nullptr},
        {"bairro", "Bairro", nullptr},
        {"referencia", "Referência", nullptr},
        {"enderecocob", "   Endereço de Cobrança :", nullptr},
        {"historico", "Obs.:", memo},
        {"cep", "Cep", nullptr},
        {"email", "E-Mail", nullptr},
        {"clientedesde", "Cliente desde", nullptr},
    };
    int row = 0;
    QWidget* previous = nullptr;
    for (const auto& f : fields) {
        const QString field = QString::fromLatin1(f.field);
        QWidget* control = f.control;
        if (!control) {
            auto* e = ui::edit(PgRuzavir, field + u"Ruzavir"_s);
            connect(e, &QLineEdit::editingFinished, this, [this, e] { storeShort(e); });
            control = e;
        } else if (auto* c = qobject_cast<QComboBox*>(control)) {
            connect(c, &QComboBox::activated, this, [this, c] { storeShort(c); });
            if (c->lineEdit())
                connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { storeShort(c); });
        }
        QLabel* l = ui::label(PgRuzavir, u"LbRuzavir"_s + field, QString::fromUtf8(f.caption));
        l->setBuddy(control);
        // Two columns of fields, six rows each, and the memo beside them.
        if (control == memo) {
            grid->addWidget(l, 0, 4);
            grid->addWidget(memo, 1, 4, 5, 1);
        } else {
            grid->addWidget(l, row % 6, (row / 6) * 2);
            grid->addWidget(control, row % 6, (row / 6) * 2 + 1);
            ++row;
        }
        control->setMinimumWidth(control == memo ? 200 : 150);
        control->installEventFilter(this);
        boundControls.insert(field, control);
        // Tab and Enter follow the fields' order.
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    ClienteDesdeRuzavir = qobject_cast<QLineEdit*>(boundControls.value(u"clientedesde"_s));
    for (int c = 1; c < 5; c += 2)
        grid->setColumnStretch(c, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(6, 1);
    Paginas->insertTab(0, PgRuzavir, u"Ruzavir"_s);
    Paginas->setTabVisible(0, restaurant_);
}

// The employees of a customer firm, read only, for the health module.
void TGerCliente::buildEmployeesPage()
{
    PgFuncionario = new QWidget(Paginas);
    PgFuncionario->setObjectName(u"PgFuncionario"_s);
    vendedorModel = new ui::QueryGridModel(this);
    vendedorModel->bind(VendedorSaude, {{.field = u"NOME"_s, .title = u"Nome"_s},
                                        {.field = u"IDENTIDADE"_s, .title = u"Identidate"_s},
                                        {.field = u"CPF"_s, .title = u"CPF"_s},
                                        {.field = u"FONERESIDENCIAL"_s, .title = u"Fone Residêncial"_s},
                                        {.field = u"FONECOMERCIAL"_s, .title = u"Fone Comercial"_s},
                                        {.field = u"ANIVERSARIO"_s, .title = u"Nascimento"_s},
                                        {.field = u"TIPO"_s, .title = u"Função"_s},
                                        {.field = u"ADMISSAO"_s, .title = u"Admissão"_s},
                                        {.field = u"DEMISSAO"_s, .title = u"Demissão"_s},
                                        {.field = u"DATAPERIODICO"_s, .title = u"Último Períodico"_s},
                                        {.field = u"SITUACAOSAUDE"_s, .title = u"Saúde"_s}});
    DbgVendedor = shell::browseGrid(PgFuncionario, u"DbgVendedor"_s, vendedorModel, {}, nullptr);
    using namespace ui::layout;
    Column{DbgVendedor}.attachTo(PgFuncionario);
    // The health module shows it third, the others not at all.
    const bool health = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"SAUDE"_s;
    Paginas->insertTab(health ? 2 : Paginas->indexOf(findChild<QWidget*>(u"PgAnalise"_s)), PgFuncionario, u"Funcionário"_s);
    Paginas->setTabVisible(Paginas->indexOf(PgFuncionario), health);
}

QWidget* TGerCliente::firstPage() const { return restaurant_ ? PgRuzavir : findChild<QWidget*>(u"Complemento"_s); }

void TGerCliente::storeShort(QWidget* control)
{
    if (showingRow_ || !Cliente.isOpen() || !Cliente.currentRow())
        return;
    const QString field = boundControls.key(control);
    QString text = ui::controlText(control);
    // A memo keeps its lines ended by CR LF; a stored text is the same
    // whichever ends it has.
    if (qobject_cast<QPlainTextEdit*>(control))
        text.replace(u"\n"_s, u"\r\n"_s);
    if (field.isEmpty() || QString(text).remove(u'\r') == Cliente.textOf(field).remove(u'\r'))
        return;
    ui::runGuarded([&] { setFieldText(field, text); });
}

// The toolbar's buttons take no focus, so the field being typed in has not
// been left when the customer is saved: its text is stored first.
void TGerCliente::storeFocused()
{
    if (contactsActive)
        return;
    // Save has taken what was typed already (takeTypedText); the focused
    // control is stored as its own rule does.
    QWidget* w = focusWidget();
    // The restaurant page's lists and memo are stored by their own rule;
    // an editable list's line edit stands for its list.
    if (auto* c = w ? qobject_cast<QComboBox*>(w->parentWidget()) : nullptr; c && c->lineEdit() == w)
        w = c;
    if (w && !boundControls.key(w).isEmpty())
        storeShort(w);
}

void TGerCliente::loadEmployees()
{
    if (!Paginas->isTabVisible(Paginas->indexOf(PgFuncionario)))
        return;
    const QString name = Cliente.isOpen() && Cliente.currentRow() ? Cliente.textOf(u"FANTASIA"_s) : QString();
    hub_.sql().OpenQueryRetrying(VendedorSaude, hub_.ZivaraRede,
                                 u"select * from vendedor where Cliente="_s + db::quote(name) + u" order by Nome"_s, false);
    vendedorModel->reload();
    Paginas->setTabText(Paginas->indexOf(PgFuncionario), u"Funcionário = "_s + QString::number(VendedorSaude.recordCount()));
}

void TGerCliente::buildFilterPanel()
{
    PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
    auto* grid = new QGridLayout(PnFiltro);
    grid->addWidget(ui::label(PnFiltro, u"TituloFiltro"_s, u"Filtrar Clientes"_s), 0, 0, 1, 4);
    const int row = shell::addCaptionedEdits(grid, 1, 2, kFilter, this, filterEdits);
    // The health plan is a filter of the dental clinic only.
    if (shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) != u"DENTAL ZIVARA"_s) {
        filterEdits.value(u"FtPlanoSaude"_s)->hide();
        PnFiltro->findChild<QLabel*>(u"LbFtPlanoSaude"_s)->hide();
    }
    PessoaFisica = new QCheckBox(u"Pessoa Física"_s, PnFiltro);
    PessoaFisica->setObjectName(u"PessoaFisica"_s);
    PessoaJuridica = new QCheckBox(u"Pessoa Jurídica"_s, PnFiltro);
    PessoaJuridica->setObjectName(u"PessoaJuridica"_s);
    grid->addWidget(PessoaFisica, row, 0, 1, 2);
    grid->addWidget(PessoaJuridica, row, 2, 1, 2);
    const auto buttons = shell::panelButtons(PnFiltro, {{u"BtFiltrar"_s, u"&Filtro"_s, u"Executar"_s, [this] { FiltrarClick(); }},
                                                        {u"BtFiltroSaida"_s, u"Esc"_s, u"Saída"_s,
                                                         [this] {
                                                             PnFiltro->hide();
                                                             Filtro->setEnabled(true);
                                                             FiltroAtivo->setEnabled(true);
                                                             Salvar->setEnabled(true);
                                                             DbgCliente->setFocus();
                                                         }},
                                                        {u"BtFiltroCancelar"_s, u"Cancelar"_s, u"Cancelar Filtro"_s,
                                                         [this] { CancelarFiltroClick(); }}});
    using namespace ui::layout;
    grid->addLayout(Row{Stretch{}, buttons[0], buttons[1], buttons[2]}.create(), row + 1, 0, 1, 4);
}

void TGerCliente::buildEmailPanel()
{
    PnListaEmail = shell::popupPanel(this, u"PnListaEmail"_s);
    NomeLista = ui::edit(PnListaEmail, u"NomeLista"_s, 240);
    NomeLista->installEventFilter(this);
    connect(NomeLista, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toLower())
            NomeLista->setText(text.toLower());
    });
    const auto buttons = shell::panelButtons(PnListaEmail, {{u"SigaLista"_s, u"Siga"_s, u"Gerar Email"_s, [this] { SigaListaClick(); }},
                                                            {u"SaidaLista"_s, u"Esc"_s, {}, [this] {
                                                                 PnListaEmail->hide();
                                                                 DbgCliente->setFocus();
                                                             }}});
    using namespace ui::layout;
    Column{ui::label(PnListaEmail, u"LbNomeLista"_s, u" Nome do Arquivo Para Gravar"_s), NomeLista,
           Row{Stretch{}, buttons[0], buttons[1]}}
        .attachTo(PnListaEmail);
}

void TGerCliente::buildSearchPanel()
{
    PnPesquisar = shell::popupPanel(this, u"PnPesquisar"_s);
    auto* grid = new QGridLayout(PnPesquisar);
    grid->addWidget(ui::label(PnPesquisar, u"TituloPesquisar"_s, u"Pesquisar Cliente"_s), 0, 0, 1, 2);
    const int row = shell::addCaptionedEdits(grid, 1, 1,
                                             {{u"EdCliente"_s, u"Nome Fantasia"_s, {}, 220}, {u"EdRazaoSocial"_s, u"Razão Social"_s, {}, 220},
                                              {u"BcCpf"_s, u"CPF"_s, {}, 220}, {u"BcCnpj"_s, u"CNPJ"_s, {}, 220}},
                                             this, searchEdits);
    for (QLineEdit* e : std::as_const(searchEdits)) {
        // Typing into one field clears the others; the names go in capitals.
        connect(e, &QLineEdit::textEdited, this, [this, e, name = e->objectName()](const QString& text) {
            for (QLineEdit* other : std::as_const(searchEdits))
                if (other != e)
                    other->clear();
            if (name.startsWith(u"Ed"_s) && text != text.toUpper())
                e->setText(text.toUpper());
        });
    }
    const auto buttons = shell::panelButtons(PnPesquisar, {{u"BtPesquisar"_s, u"Enter"_s, u"Executar"_s, [this] { PesquisarClick(); }},
                                                           {u"BtPesquisarSaida"_s, u"Esc"_s, u"Saída"_s, [this] {
                                                                PnPesquisar->hide();
                                                                DbgCliente->setFocus();
                                                            }}});
    using namespace ui::layout;
    grid->addLayout(Row{Stretch{}, buttons[0], buttons[1]}.create(), row, 0, 1, 2);
}

// ------------------------------------------------------------------ opening

void TGerCliente::EditarCliente(shell::HubContext& hub, const QString& name, const QString& company, const QString& phone,
                                const QString& mode, QWidget* parent)
{
    bool created = false;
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
    if (mode == u"M"_s || !shell::TrimText(name).isEmpty())
        screen->exec();
    else
        screen->show();
}

void TGerCliente::dropNamelessRows()
{
    hub_.sql().ExecNetworkSql(u"delete from cliente where Fantasia='' or fantasia is null or fantasia='0'"_s);
}

QString TGerCliente::sortField() const { return u"FANTASIA"_s; }

void TGerCliente::prepare(const QString& name, const QString& company, const QString& phone)
{
    dropNamelessRows();
    DbgCliente->setColumnHidden(0, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);
    clearOld();
    Excluir->setVisible(hub_.rights().UserHasRight(u"AeiExcluirCliente"_s));
    Incluir->setVisible(hub_.rights().UserHasRight(u"AeiIncluirCliente"_s));
    Clonar->setVisible(Incluir->isVisibleTo(this));
    Preview->setVisible(hub_.rights().UserHasRight(u"AeiImprimirCliente"_s));
    MalaDireta->setVisible(Preview->isVisibleTo(this));
    Atividade->setEnabled(hub_.rights().UserHasRight(u"clienteveratividadetipocli"_s));
    mayAlter_ = hub_.rights().UserHasRight(u"AeiAlterarCliente"_s);
    mayAlterKeys_ = hub_.rights().UserHasRight(u"ClienteAlterarCampos"_s);
    if (restaurant_) {
        hub_.lists().FillComboDistinct(TipoClienteRuzavir, hub_.ZivaraRede, u"tipocli"_s, u"Tipo"_s, {}, true);
        hub_.lists().FillComboDistinct(CbFormaUsual, hub_.ZivaraRede, u"formapag"_s, u"Descricao"_s, {}, true);
        hub_.lists().FillComboFromTable(VendedorRuzavir, hub_.ZivaraRede, u"vendedor"_s, u"nome"_s, {}, u"limit 0,500"_s, false, true);
        Paginas->setCurrentWidget(PgRuzavir);
    }
    // The code and its caption go together (whichever page is current).
    const bool showCode = hub_.rights().UserHasRight(u"aeiclientevercodigo"_s);
    edits.value(u"codigo"_s)->setVisible(showCode);
    findChild<QLabel*>(u"Lbcodigo"_s)->setVisible(showCode);
    createMode_ = false;
    const QString wanted = shell::TrimText(name);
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
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente order by fantasia limit 0,0"_s, false);
    Filtro->setEnabled(false);
    FiltroAtivo->setEnabled(false);
    mayAlter_ = true;
    createMode_ = true;
    guardOpen_ = true;
    Cliente.append();
    guardOpen_ = false;
    Cliente.fieldByName(u"FONERESIDENCIAL"_s).setAsString(phone);
    Cliente.fieldByName(u"TIPOCLI"_s).setAsString(u"BOM"_s);
    Cliente.fieldByName(u"EMPRESA"_s).setAsString(company);
    Cliente.fieldByName(u"FANTASIA"_s).setAsString(wanted);
    Cliente.fieldByName(u"CGC"_s).setAsString(QString());
    Cliente.fieldByName(u"NOME"_s).setAsString(wanted);
    Cliente.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
    Cliente.fieldByName(u"CIDADE"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::CidadePadrao));
    model->reload();
    showRow();
    setWindowTitle(u"Inclusão de Clientes"_s);
}

void TGerCliente::loadList(const QString& orderField, bool capped)
{
    const ListLoad load = rules_.listLoad(filter.condition, orderField, capped ? 100 : 0);
    listTotal_ = load.total;
    listCap_ = load.cap;
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, load.sql, false);
    model->reload();
    showCount();
    const int sorted = model->columnOf(orderField);
    shell::ColorGridTitles(DbgCliente, ui::clMaroon, ui::clWhite, sorted < 0 ? 1 : sorted);
    loadContacts();
    showRow();
}

// ------------------------------------------------------------------ rows

void TGerCliente::ClienteAfterInsert(db::Query& q)
{
    clearOld();
    Status->setText(u"Inclusão"_s);
    Paginas->setCurrentWidget(firstPage());
    q.fieldByName(u"TIPOCLI"_s).setAsString(u"BOM"_s);
    q.fieldByName(u"contribuinte"_s).setAsString(u"T"_s);
    q.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
    q.fieldByName(u"CIDADE"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::CidadePadrao));
    q.fieldByName(u"EMPRESA"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    q.fieldByName(u"CLIENTEDESDE"_s).setAsDate(QDate::currentDate());
    q.fieldByName(u"PAIS"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::GlobalPais));
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::SugiraCodigoCliente))
        q.fieldByName(u"codigo"_s).setAsString(data::moduleOf(hub_).ProximoCodigoCliente());
}

void TGerCliente::ClienteAfterScroll()
{
    Status->clear();
    loadContacts();
    showRow();
}

void TGerCliente::loadContacts()
{
    const QString name = Cliente.isOpen() && Cliente.currentRow() ? Cliente.textOf(u"FANTASIA"_s) : QString();
    hub_.sql().OpenQueryRetrying(Contat, hub_.ZivaraRede,
                                 u"select * from contat where Fantasia="_s + db::quote(name) + u" order by contato"_s, false);
    contatModel->reload();
    if (Paginas->currentWidget() == PgFuncionario)
        loadEmployees();
}

void TGerCliente::showRow()
{
    showingRow_ = true;
    const bool any = Cliente.isOpen() && Cliente.currentRow();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        const QString text = any ? Cliente.textOf(it.key()) : QString();
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    for (auto it = boundControls.begin(); it != boundControls.end(); ++it) {
        const QString text = any ? Cliente.textOf(it.key()) : QString();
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
    if (any) {
        const QModelIndex current = DbgCliente->currentIndex();
        const int row = Cliente.recNo() - 1;
        if (!current.isValid() || current.row() != row)
            DbgCliente->setCurrentIndex(model->index(row, current.isValid() ? current.column() : 1));
    }
    showPictures();
    showingRow_ = false;
}

void TGerCliente::rememberOld()
{
    oldName_ = Cliente.textOf(u"FANTASIA"_s);
    oldLimit_ = Cliente.textOf(u"LIMITECREDITO"_s);
    oldDue_ = Cliente.textOf(u"VENCIMENTO"_s);
    remembered_ = true;
}

void TGerCliente::clearOld()
{
    oldName_.clear();
    oldLimit_.clear();
    oldDue_.clear();
    remembered_ = false;
}

bool TGerCliente::beginEdit()
{
    if (editing(Cliente))
        return true;
    if (!Cliente.isOpen() || !Cliente.currentRow())
        return false;
    if (!mayAlter_) {
        shell::tellUser(u" Você não tem Direito a Alterar este arquivo, operação Abortarda !!!"_s, ui::clRed);
        showRow();
        return false;
    }
    if (!shell::askYes(u", Deseja Realmente alterar este Arquivo ?"_s)) {
        showRow();
        return false;
    }
    rememberOld();
    Cliente.edit();
    Status->setText(u"Alteração"_s);
    return true;
}

void TGerCliente::refuse(const Refusal& r)
{
    if (!r.shown && !r.text.isEmpty())
        ui::ShowMessageBox(r.text, r.title, r.kind, 0, r.colour);
    for (int i = 0; i < Paginas->count(); ++i)
        if (!r.page.isEmpty() && Paginas->tabText(i) == r.page)
            Paginas->setCurrentIndex(i);
    if (QLineEdit* e = edits.value(r.field.toLower()); e && !r.page.isEmpty()) {
        if (e->isVisibleTo(this))
            e->setFocus();
    } else if (const int column = model->columnOf(r.field); column >= 0) {
        DbgCliente->setCurrentIndex(model->index(qMax(0, Cliente.recNo() - 1), column));
        DbgCliente->setFocus();
    }
}

void TGerCliente::setFieldText(const QString& fieldName, const QString& typed)
{
    if (!Cliente.isOpen())
        return;
    if (Cliente.state() == db::DatasetState::Browse) {
        if (Cliente.isEmpty())
            return;
        if (!beginEdit())
            return;
    }
    const QString key = fieldName.toLower();
    const bool isNew = Cliente.state() == db::DatasetState::Insert;
    const db::Field field = Cliente.fieldByName(fieldName);
    QString value = typed;
    auto done = [&] {
        model->refreshCurrent();
        showRow();
    };
    if (kUpperFields.contains(key) || key == u"limitecredito"_s) {
        if (key != u"limitecredito"_s)
            value = shell::TrimText(shell::UpperCaseNoQuotes(typed));
        if (auto r = rules_.checkKeyChange(key, isNew, mayAlterKeys_)) {
            refuse(*r);
            return done();
        }
    }
    if (kCustomerDateFields.contains(key)) {
        const QString t = typed.trimmed();
        QDate d;
        if (auto r = rules_.checkDate(typed, typed.startsWith(u' ') || t.isEmpty() || t == u"/  /"_s, d))
            refuse(*r);
        if (d.isValid())
            field.setAsDate(d);
        else
            field.setNull();
        return done();
    }
    if (key == u"codigo"_s) {
        const QString code = CustomerRules::normaliseCode(typed);
        if (auto r = rules_.checkCode(code)) {
            refuse(*r);
            return done();
        }
        if (code.isEmpty())
            field.setNull();
        else
            field.setAsString(code);
        return done();
    }
    if (key == u"vencimento"_s) {
        if (auto r = rules_.checkDueDay(typed)) {
            refuse(*r);
            return done();
        }
        if (shell::TrimText(typed).isEmpty())
            field.setNull();
        else
            field.setAsString(shell::TrimText(typed));
        return done();
    }
    if (key == u"cpf"_s || key == u"cgc"_s) {
        const QString fantasia = Cliente.textOf(u"FANTASIA"_s);
        const QString nome = Cliente.textOf(u"NOME"_s);
        const auto r = key == u"cpf"_s ? rules_.checkCpf(typed, fantasia, nome) : rules_.checkCnpj(typed, fantasia, nome);
        field.setAsString(typed);
        model->refreshCurrent();
        if (r) {
            refuse(*r);
            return;
        }
        return done();
    }
    if (key == u"cep"_s) {
        const QString cep = shell::TrimText(typed);
        const std::optional<CepAddress> a = rules_.findCep(cep);
        field.setAsString(cep);
        if (!a) {
            if (!cep.isEmpty())
                shell::tellUser(u", não encontrei o CEP ["_s + cep
                                    + u"] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"_s, ui::clYellow);
            return done();
        }
        const QString street = Cliente.textOf(u"ENDERECO"_s);
        const bool fill = street.isEmpty() || street == a->logradouro
            || shell::askYes(u", já existe um endereço cadastrado ["_s + street + u"] deseja substitur por ["_s + a->logradouro + u"] ?"_s);
        if (fill) {
            Cliente.fieldByName(u"ENDERECO"_s).setAsString(a->logradouro);
            Cliente.fieldByName(u"BAIRRO"_s).setAsString(a->bairro);
            Cliente.fieldByName(u"logradouro"_s).setAsString(a->tipoLogradouro);
            Cliente.fieldByName(u"UF"_s).setAsString(a->uf);
            Cliente.fieldByName(u"CIDADE"_s).setAsString(a->cidade);
            if (Cliente.textOf(u"PAIS"_s).isEmpty())
                Cliente.fieldByName(u"PAIS"_s).setAsString(u"BRASIL"_s);
        }
        done();
        if (QLineEdit* e = edits.value(u"numero"_s))
            e->setFocus();
        return;
    }
    field.setAsString(value);
    if (key == u"fantasia"_s && isNew && shell::TrimText(Cliente.textOf(u"NOME"_s)).isEmpty())
        Cliente.fieldByName(u"NOME"_s).setAsString(value);
    if (key == u"atividade"_s && !isNew)
        hub_.auditLog().WriteAuditLog(u"Alteração de Atividade"_s,
                                      u"Alteração de Atividade cliente "_s + Cliente.textOf(u"FANTASIA"_s) + u" para "_s + value);
    if (key == u"estado"_s || key == u"uf"_s) {
        const bool byName = key == u"estado"_s;
        if (const QString other = rules_.stateCounterpart(value, byName); !other.isEmpty())
            Cliente.fieldByName(byName ? u"UF"_s : u"ESTADO"_s).setAsString(other);
    }
    done();
}

bool TGerCliente::goToRow(int row)
{
    if (row == Cliente.recNo() - 1)
        return true;
    if (editing(Cliente) && !SalvarClick())
        return false;
    Cliente.moveTo(row + 1);
    return true;
}

// ------------------------------------------------------------------ toolbar

void TGerCliente::IncluirClick()
{
    if (contactsActive) {
        if (Cliente.isEmpty() || editing(Cliente))
            return;
        if (editing(Contat))
            Contat.post();
        Contat.append();
        Contat.fieldByName(u"FANTASIA"_s).setAsString(Cliente.textOf(u"FANTASIA"_s));
        Contat.fieldByName(u"msg"_s).setAsString(u"N"_s);
        contatModel->reload();
        DbgContato->setCurrentIndex(contatModel->index(Contat.recNo() - 1, 0));
        DbgContato->setFocus();
        return;
    }
    if (editing(Cliente) && !SalvarClick())
        return;
    guardOpen_ = true;
    Cliente.append();
    guardOpen_ = false;
    model->reload();
    loadContacts();
    showRow();
    DbgCliente->setCurrentIndex(model->index(Cliente.recNo() - 1, 1));
    DbgCliente->setFocus();
}

bool TGerCliente::SalvarClick()
{
    // What is being typed is taken first: the toolbar takes no focus.
    ui::takeTypedText(this);
    if (contactsActive && editing(Contat)) {
        if (auto r = rules_.checkContactAnswer(Contat.textOf(u"msg"_s))) {
            DbgContato->setCurrentIndex(contatModel->index(Contat.recNo() - 1, 1));
            ui::ShowMessageBox(r->text, r->title, r->kind, 0, r->colour);
            return false;
        }
        Contat.post();
        contatModel->reload();
        return true;
    }
    storeFocused();
    if (!editing(Cliente))
        return true;
    const bool isNew = Cliente.state() == db::DatasetState::Insert;
    if (auto r = rules_.checkBeforeSave(Cliente, isNew, restaurant_)) {
        refuse(*r);
        return false;
    }
    if (Cliente.textOf(u"preco"_s) == u"0"_s)
        Cliente.fieldByName(u"preco"_s).setNull();
    const db::Field birth = Cliente.fieldByName(u"NASCIMENTO"_s);
    if (!birth.isNull() && birth.asDate().isValid())
        Cliente.fieldByName(u"ANIVERSARIO"_s).setAsString(birth.asDate().toString(u"dd/MM"_s));
    const QString newName = shell::TrimText(Cliente.textOf(u"FANTASIA"_s));
    Cliente.fieldByName(u"FANTASIA"_s).setAsString(newName);

    // The row and its rename cascade are one write: a failure takes both back.
    QString failure;
    {
        db::WriteTransaction tx(hub_.ZivaraRede);
        if (!tx.active()) {
            failure = tx.error();
        } else {
            try {
                Cliente.post();
                if (!isNew && remembered_)
                    rules_.runRename(tx.statements(), oldName_, newName);
                if (!tx.commit())
                    failure = tx.statements().ok() ? tx.error() : tx.statements().error();
            } catch (const db::Error& e) {
                failure = QString::fromStdString(e.what());
            }
        }
    }
    if (!failure.isEmpty()) {
        hub_.panels().ShowStatusPanel(QString());
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Falha ao gravar o cliente "_s + newName + u": "_s + failure);
        shell::tellUser(u", não foi possível gravar o Cliente, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        // The dataset may believe the row stored: read back what the server has.
        const QString keep = isNew ? QString() : oldName_;
        if (editing(Cliente))
            Cliente.cancel();
        clearOld();
        reopenAt(keep);
        return false;
    }
    afterSave(isNew);
    return true;
}

void TGerCliente::reopenAt(const QString& fantasia)
{
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, Cliente.sql, false);
    if (!fantasia.isEmpty())
        Cliente.locate(u"FANTASIA"_s, {fantasia});
    model->reload();
    loadContacts();
    showRow();
}

void TGerCliente::showCount()
{
    setWindowTitle(filter.condition.isEmpty() ? CustomerRules::listCaption(listTotal_, listCap_)
                                              : QString::number(Cliente.recordCount()) + u" Cliente(s)"_s);
}

void TGerCliente::afterSave(bool isNew)
{
    const QString name = Cliente.textOf(u"FANTASIA"_s);
    model->refreshCurrent();
    if (isNew && !createMode_) {
        ++listTotal_;
        showCount();
    }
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
    if (remembered_ && !shell::TrimText(oldName_).isEmpty() && shell::TrimText(oldName_) != name)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Alterado Nome Fantasia de ["_s + oldName_ + u"] para ["_s + name + u"] !!!!"_s);
    if (limit != oldLimit_)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Alterado Limite de Crédito do Cliente ["_s + name + u"] de ["_s + oldLimit_
                                                                   + u"] para ["_s + limit + u"] !!!!"_s);
    if (!isNew && due != oldDue_)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s,
                                      u"Alterado Vencimento do Cliente ("_s + name + u") de ("_s + oldDue_ + u") para ("_s + due + u") !!!!"_s);
    clearOld();
    loadContacts();
    const QString head = Cliente.textOf(u"matriz"_s);
    if (!head.isEmpty()) {
        db::Query found(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede, u"select recno from cliente where fantasia="_s + db::quote(head) + u" limit 0,1"_s,
                                         false)
            && found.isEmpty()) {
            refuse({shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u", Empresa Matriz não existe !!!"_s, u"OK"_s, ui::clRed, u"Endereço"_s, u"matriz"_s});
            Status->clear();
            return;
        }
    }
    Status->setText(u"Gravado"_s);
}

void TGerCliente::CancelarClick()
{
    clearOld();
    if (contactsActive) {
        Contat.cancel();
        contatModel->reload();
        return;
    }
    Cliente.cancel();
    model->reload();
    showRow();
    Status->clear();
}

void TGerCliente::RefreshClick()
{
    if (editing(Cliente))
        return;
    reopenAt(Cliente.isEmpty() ? QString() : Cliente.textOf(u"FANTASIA"_s));
}

void TGerCliente::ExcluirClick()
{
    if (contactsActive) {
        if (Contat.isEmpty())
            return;
        if (shell::askYes(u", Deseja Excluir este Contato ("_s + Contat.textOf(u"CONTATO"_s) + u") ?"_s)) {
            if (Contat.state() == db::DatasetState::Insert)
                Contat.cancel();
            else
                Contat.remove();
            contatModel->reload();
        }
        return;
    }
    if (auto r = rules_.checkDeletable(Cliente.isEmpty(), !Contat.isEmpty())) {
        refuse(*r);
        return;
    }
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
        && !shell::askYes(u", Deseja Excluir este Registro ?"_s))
        return;
    if (Cliente.state() == db::DatasetState::Insert) {
        Cliente.cancel();
        model->reload();
        showRow();
        return;
    }
    const QString name = remembered_ ? oldName_ : Cliente.textOf(u"FANTASIA"_s);
    const QString reason = rules_.deletionReason(name);
    if (!reason.isEmpty()) {
        ui::ShowMessageBox(u"Impossível Excluir. Registro Usado em "_s + reason + u" !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    if (editing(Cliente))
        Cliente.cancel();
    Cliente.remove();
    clearOld();
    loadList(sortField());
}

void TGerCliente::BuscaClick()
{
    shell::showCentred(this, PnPesquisar, searchEdits.value(u"EdCliente"_s));
}

void TGerCliente::PesquisarClick()
{
    if (editing(Cliente) && !SalvarClick())
        return;
    auto text = [this](const char* name) { return shell::TrimText(searchEdits.value(QString::fromLatin1(name))->text()); };
    auto byName = [this](const QString& field, const QString& name) { return Cliente.locate(field, {name}, true, true); };
    // A tax number is looked up in the whole register, then in the list.
    auto byNumber = [&](const QString& column, const QString& number) {
        db::Query found(&hub_.ZivaraRede);
        return hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede,
                                            u"select fantasia from cliente where "_s + column + u"="_s + db::quote(number) + u" limit 0,1"_s, false)
            && !found.isEmpty() && byName(u"FANTASIA"_s, found.field(0).asString());
    };
    std::optional<bool> found;
    if (!text("EdCliente").isEmpty())
        found = byName(u"FANTASIA"_s, text("EdCliente"));
    if (!text("EdRazaoSocial").isEmpty())
        found = byName(u"NOME"_s, text("EdRazaoSocial"));
    if (!text("BcCpf").isEmpty())
        found = byNumber(u"cpf"_s, text("BcCpf"));
    if (!text("BcCnpj").isEmpty())
        found = byNumber(u"cgc"_s, text("BcCnpj"));
    if (found && !*found)
        shell::tellUser(u", não foi localizado nada parecido com o que vc solicitou na Busca !!!"_s, ui::clRed);
    PnPesquisar->hide();
    DbgCliente->setCurrentIndex(model->index(qMax(0, Cliente.recNo() - 1), 0));
    DbgCliente->setFocus();
}

void TGerCliente::FiltroClick()
{
    shell::showCentred(this, PnFiltro, nullptr);
    findChild<QPushButton*>(u"BtFiltrar"_s)->setEnabled(true);
    Salvar->setEnabled(false);
    Filtro->setEnabled(false);
    FiltroAtivo->setEnabled(false);
    filterEdits.value(u"FtFantasia"_s)->setFocus();
}

void TGerCliente::FiltrarClick()
{
    if (PessoaFisica->isChecked() && PessoaJuridica->isChecked()) {
        PessoaFisica->setChecked(false);
        PessoaJuridica->setChecked(false);
    }
    auto v = [this](const char* name) { return shell::TrimText(filterEdits.value(QString::fromLatin1(name))->text()).toUpper(); };
    FilterFields in;
    in.fantasia = v("FtFantasia");
    in.nome = v("FtNome");
    in.empresa = v("FtEmpresa");
    in.cidade = v("FtCidade");
    in.tipoCli = v("FtTipoCli");
    in.cpf = v("FtCpf");
    in.uf = v("FtUf");
    in.vendedor = v("FtVendedor");
    in.cgc = v("FtCgc");
    in.atividade = v("FtAtividade");
    in.bairro = v("FtBairro");
    in.extra1 = v("FtExtra1");
    in.extra2 = v("FtExtra2");
    in.email = v("FtEmail");
    in.codigo = v("FtCodigo");
    in.indicacao = v("FtIndicador");
    in.zona = v("FtZona");
    in.telefones = v("FtTelefones");
    in.planoSaude = v("FtPlanoSaude");
    in.extra1Label = findChild<QLabel*>(u"LbEXTRA1"_s)->text();
    in.extra2Label = findChild<QLabel*>(u"LbEXTRA2"_s)->text();
    in.birthdayFrom = filterEdits.value(u"FtAniversarioInicio"_s)->text();
    in.birthdayTo = filterEdits.value(u"FtAniversarioFim"_s)->text();
    in.sinceFrom = filterEdits.value(u"FtDesdeInicio"_s)->text();
    in.sinceTo = filterEdits.value(u"FtDesdeFim"_s)->text();
    in.pessoaFisica = PessoaFisica->isChecked();
    in.pessoaJuridica = PessoaJuridica->isChecked();
    filter = buildFilter(in);
    const bool active = !filter.condition.isEmpty();
    Filtro->setVisible(!active);
    FiltroAtivo->setVisible(active);
    loadList(sortField());
    findChild<QPushButton*>(u"BtFiltroSaida"_s)->click();
}

void TGerCliente::CancelarFiltroClick()
{
    filter = {};
    Filtro->setVisible(true);
    FiltroAtivo->setVisible(false);
    loadList(sortField(), false);
    findChild<QPushButton*>(u"BtFiltroSaida"_s)->click();
}

// ------------------------------------------------------------------ pictures

void TGerCliente::showPictures()
{
    const bool any = Cliente.isOpen() && Cliente.currentRow();
    for (auto [label, field] : {std::pair{ImLogo, u"FOTO"_s}, std::pair{ImAssinatura, u"ASSINATURA"_s}})
        showPhoto(label, any ? Cliente.fieldByName(field).asBytes() : QByteArray());
}

void TGerCliente::PegarFotoClick(const QString& field)
{
    if (Cliente.isEmpty() && !editing(Cliente))
        IncluirClick();
    else if (!beginEdit())
        return;
    const QString file = ui::OpenFileName(
        this, u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmap (*.Bmp)|*.bmp"_s, hub_.programFolder() + u"/bmp"_s);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // A picture that cannot be read changes nothing; a bitmap is kept as a
    // JPEG, a JPEG as it came.
    QString error;
    const QByteArray bytes = photoFileBytes(file, &error);
    if (bytes.isEmpty()) {
        shell::tellUser(u", não foi possível ler a imagem ["_s + file + u"]: "_s + error, ui::clRed);
        return;
    }
    Cliente.fieldByName(field).setAsBytes(bytes);
    showPictures();
    SalvarClick();
}

void TGerCliente::CapturarFotoClick(const QString& field)
{
    const QImage image = clipboardPicture();
    if (image.isNull()) {
        shell::tellUser(u", não existe imagem na Área de Transferência !!!"_s, ui::clRed);
        return;
    }
    if (!beginEdit())
        return;
    Cliente.fieldByName(field).setAsBytes(photoBytes(image));
    showPictures();
}

void TGerCliente::AtividadeClick()
{
    shell::OpenLookupTableEditor(hub_, u"atividad"_s, u"Atividade"_s, DbgCliente);
    DbgCliente->setFocus();
}

void TGerCliente::ApagarFotoClick(const QString& field)
{
    if (!beginEdit())
        return;
    Cliente.fieldByName(field).setNull();
    showPictures();
}

// ------------------------------------------------------------------ clone and e-mail list

void TGerCliente::ClonarClick()
{
    if (editing(Cliente) && !SalvarClick())
        return;
    DbgCliente->setFocus();
    if (Cliente.isEmpty())
        return;
    if (auto r = rules_.checkNoPendingClone()) {
        ui::ShowMessageBox(r->text, r->title, r->kind, 0, r->colour);
        if (!Cliente.locate(u"FANTASIA"_s, {kCloneName})) {
            // Not in the list shown: the list becomes the clone.
            hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente where fantasia="_s + db::quote(kCloneName), false);
            model->reload();
        }
        loadContacts();
        showRow();
        return;
    }
    if (!shell::askYes(u", Deseja Clonar este Cliente ?"_s))
        return;
    // Every column but the row number, the name waiting for its own and the
    // working date as the customer's start.
    QStringList columns, values;
    for (const QString& name : Cliente.fieldNames()) {
        const QString key = name.toLower();
        if (key == u"recno"_s)
            continue;
        columns << u"`"_s + name + u"`"_s;
        if (key == u"fantasia"_s)
            values << db::quote(kCloneName);
        else if (key == u"clientedesde"_s)
            values << shell::FormatSqlDate(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
        else
            values << u"`"_s + name + u"`"_s;
    }
    const QString recno = Cliente.textOf(u"RECNO"_s);
    if (!hub_.sql().ExecNetworkSql(u"insert into cliente ("_s + columns.join(u","_s) + u") select "_s + values.join(u","_s)
                                   + u" from cliente where recno="_s + db::quote(recno)))
        return;
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente where fantasia="_s + db::quote(kCloneName), false);
    model->reload();
    loadContacts();
    shell::ColorGridTitles(DbgCliente, ui::clMaroon, ui::clWhite, 1);
    showRow();
    shell::tellUser(u", Clone Gerado com Sucesso !!!"_s, ui::clYellow);
    DbgCliente->setFocus();
}

void TGerCliente::ListaEmailClick(bool contacts)
{
    if (contacts && Contat.isEmpty()) {
        shell::tellUser(u", não existem contatos para gerar arquivo para email !!!"_s, ui::clRed);
        return;
    }
    contactList_ = contacts;
    shell::showCentred(this, PnListaEmail, NomeLista);
}

void TGerCliente::SigaListaClick()
{
    if (shell::TrimText(NomeLista->text()).isEmpty()) {
        shell::tellUser(u", você deve colocar um nome da Lista que será Gerada !!!"_s, ui::clRed);
        NomeLista->setFocus();
        return;
    }
    QString line;
    if (contactList_) {
        for (int r = 1; r <= Contat.recordCount(); ++r) {
            Contat.moveTo(r);
            if (!shell::TrimText(Contat.textOf(u"EMAIL"_s)).isEmpty())
                line += Contat.textOf(u"CONTATO"_s) + u"<"_s + Contat.textOf(u"EMAIL"_s) + u">;"_s;
        }
    } else {
        if (editing(Cliente) && !SalvarClick())
            return;
        // The list is walked detached from the screen and left where it was.
        std::vector<std::pair<QString, QString>> customers;
        {
            const Detached detached(Cliente);
            for (int r = 1; r <= Cliente.recordCount(); ++r) {
                Cliente.moveTo(r);
                customers.emplace_back(Cliente.textOf(u"FANTASIA"_s), Cliente.textOf(u"EMAIL"_s));
            }
        }
        line = rules_.emailList(customers);
    }
    QString error;
    if (!writeEmailList(hub_, NomeLista->text(), line, &error)) {
        shell::tellUser(u", não foi possível gravar o arquivo "_s + error, ui::clRed, u"ERRO"_s);
        return;
    }
    shell::tellUser(u", Arquivo ["_s + shell::TrimText(NomeLista->text()) + u"] Gerado na Pasta ["_s
                        + emailListFolder(hub_) + u"] !!!"_s, ui::clGreen);
    findChild<QPushButton*>(u"SaidaLista"_s)->click();
}

// ------------------------------------------------------------------ keys and close

namespace {

// The drop-down list an edit opens when it is entered: table, column,
// condition and the edit that takes the focus after a choice.
struct CustomerEntryList {
    const char* field;
    const char* table;
    const char* column;
    const char* condition;
    const char* next;
};
const CustomerEntryList kCustomerEntryLists[] = {
    // Each active salesperson once.
    {"vendedor",
     "(select distinct nome from vendedor where tipo='VENDEDOR' and (demissao='' or demissao is null)) ativos", "nome",
     "", "foneresidencial"},
    {"tipocli", "tipocli", "tipo", "", "vendedor"},
    {"ciente", "ciente", "descricao", "", "pai"},
    {"logradouro", "logradouro", "logradouro", "", "bairro"},
    {"bairro", "bairro", "bairro", "", "cidade"},
    {"cidade", "cidade", "cidade", "", "uf"},
    {"uf", "estado", "codigo", "", "estado"},
    {"estado", "estado", "descricao", "", "referencia"},
    {"ufcob", "estado", "codigo", "", "cepcob"},
    {"civil", "civil", "descricao", "", "indicacao"},
    {"indicacao", "indica", "Indicacao", "", "agencia"},
    {"formapagamento", "formapag", "descricao", "", "salariobruto"},
    {"dentista", "dentista", "nome", "", "planosaude"},
    {"planosaude", "convenio", "planosaude", "", "carteiraplano"},
};

// The lookup table a caption opens, by field: editor table and title.
struct LookupLabel {
    const char* field;
    const char* table;
    const char* title;
};
const LookupLabel kLookupLabels[] = {
    {"civil", "civil", "Civil"}, {"tipocli", "tipocli", "Tipo de Cliente"},
    {"ciente", "origemindicacao", "Origem da Indicação"}, {"logradouro", "logradouro", "Logradouro"},
    {"indicacao", "indicacao", "Indicação"}, {"cep", "cep", "Cep"}, {"bairro", "bairro", "Bairro"},
    {"estado", "estado", "Estado"}, {"pais", "estado", "Estado"}, {"cidade", "cidade", "cidade"},
    {"planosaude", "planosaude", "Plano de Saúde"}, {"profissao", "funcao", "Função"},
    {"dentista", nullptr, "Dentista / Médico"}};

} // namespace

const LookupLabel* lookupLabelOf(const QString& field)
{
    for (const LookupLabel& l : kLookupLabels)
        if (field == QLatin1String(l.field))
            return &l;
    return nullptr;
}

void TGerCliente::entryList(QLineEdit* edit)
{
    const QString field = edits.key(edit);
    if (field.isEmpty() || edit->isReadOnly() || !Cliente.isOpen() || !Cliente.currentRow())
        return;
    for (const CustomerEntryList& l : kCustomerEntryLists) {
        if (field != QLatin1String(l.field))
            continue;
        const QPoint below = edit->mapToGlobal(QPoint(0, edit->height()));
        shell::OpenComboLookup(hub_, QString::fromLatin1(l.table), u"zivararede"_s, QString::fromLatin1(l.column),
                               QString::fromLatin1(l.condition), edit->width(), below.x(), below.y(), edit->height() * 8, edit,
                               true, shell::FieldTarget{}, edits.value(QString::fromLatin1(l.next)));
    }
}

void TGerCliente::lookupLabelClick(const QString& field)
{
    const LookupLabel* l = lookupLabelOf(field);
    if (!l)
        return;
    QLineEdit* edit = edits.value(field);
    if (!l->table) {
        // The dentists have their own register.
        if (!hub_.rights().UserHasRight(u"dentistaver"_s)) {
            ui::ShowMessageBox(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + u", Você não tem Direito a Ver a Tabela de Dentista !!!"_s,
                               u"Atenção"_s, u"Erro"_s, 0, ui::clRed);
            throw ui::QuietAbort();
        }
        shell::Screens::open({hub_, u"TTabelaDentista.EditarDentista"_s, {}, this});
    } else {
        shell::OpenLookupTableEditor(hub_, QString::fromLatin1(l->table), QString::fromUtf8(l->title), edit);
        if (field == u"tipocli"_s && restaurant_) {
            hub_.lists().FillComboDistinct(TipoClienteRuzavir, hub_.ZivaraRede, u"tipocli"_s, u"Tipo"_s, {}, true);
            showRow();
        }
    }
    if (edit)
        edit->setFocus();
}

bool TGerCliente::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* l = qobject_cast<QLabel*>(watched); l && l->property("lookupField").isValid()) {
            ui::runGuarded([&] { lookupLabelClick(l->property("lookupField").toString()); });
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == u"LbVENDEDOR"_s) {
        ui::runGuarded([this] { shell::Screens::open(hub_, parties::screens::EditarFuncionario, {}, this, u"Vendedor"_s); });
        return true;
    }
    const bool shortControl = !boundControls.key(qobject_cast<QWidget*>(watched)).isEmpty();
    if (shortControl && event->type() == QEvent::FocusIn)
        contactsActive = false;
    // The memo keeps its lines until it is left.
    if (shortControl && event->type() == QEvent::FocusOut && qobject_cast<QPlainTextEdit*>(watched))
        storeShort(static_cast<QWidget*>(watched));
    if (shell::clickReopensList(watched, event))
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && edits.values().contains(e))
            ui::runGuarded([&] { entryList(e); });
    if (event->type() == QEvent::FocusIn) {
        if (watched == DbgContato)
            contactsActive = true;
        else if (watched == DbgCliente || edits.values().contains(qobject_cast<QLineEdit*>(watched)))
            contactsActive = false;
        // Not when the focus comes back from the list or the window.
        if (auto* e = qobject_cast<QLineEdit*>(watched);
            e && edits.values().contains(e) && entersField(static_cast<QFocusEvent*>(event)->reason()))
            ui::runGuarded([&] { entryList(e); });
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier)
        return true;
    if (key->key() == Qt::Key_F1) {
        ui::runGuarded([this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); });
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && !edits.key(e).isEmpty()) {
        const QString field = edits.key(e);
        if (key->text() == u"."_s && kCustomerMoneyFields.contains(field)) {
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
        ui::runGuarded([this] { IncluirClick(); });
        return true;
    }
    if (key->key() == Qt::Key_Escape && PnPesquisar->isVisible()) {
        findChild<QPushButton*>(u"BtPesquisarSaida"_s)->click();
        return true;
    }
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
            const QString field = current.isValid() ? (contact ? contatModel : model)->fieldName(current.column()) : QString();
            if (!contact && field == u"ATIVIDADE"_s) {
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
            const QString name = CbVendedorExtra->currentText();
            if (shell::TrimText(name).isEmpty() || !beginEdit())
                return;
            const db::Field extra = Cliente.fieldByName(u"VENDEDORADICIONAL"_s);
            extra.setAsString(extra.asString() + name + u"\r\n"_s);
            showRow();
        });
        return true;
    }
    if (enter && shortControl && !qobject_cast<QPlainTextEdit*>(watched)) {
        // Enter stores the field and goes on; the last one saves the
        // customer and returns to the list.
        storeShort(static_cast<QWidget*>(watched));
        if (watched == ClienteDesdeRuzavir) {
            ui::runGuarded([this] { saveToList(); });
        } else {
            focusNextChild();
        }
        return true;
    }
    if (watched == DbgCliente && enter) {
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
        if (!shell::toNextColumn(DbgContato)) {
            ui::runGuarded([this] {
                if (SalvarClick())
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
            auto toPage = [this](const char* page, const char* field) {
                Paginas->setCurrentWidget(findChild<QWidget*>(QString::fromLatin1(page)));
                edits.value(QString::fromLatin1(field).toLower())->setFocus();
            };
            if (filterEdits.value(name) == e) {
                if (name == u"FtDesdeFim"_s)
                    filterEdits.value(u"FtFantasia"_s)->setFocus();
                else
                    focusNextChild();
                return true;
            }
            emit e->editingFinished();
            if (name == u"pai"_s)
                toPage("Endereco", "CEP");
            else if (name == u"FONECOBRANCA"_s)
                toPage("Condicoes", "MULTA");
            else if (name == u"FORMAPAGAMENTO"_s)
                toPage("PgAnalise", "SALARIOBRUTO");
            else if (name == u"CEPCOMERCIAL"_s) {
                Paginas->setCurrentWidget(findChild<QWidget*>(u"Complemento"_s));
                ui::runGuarded([this] { saveToList(); });
            } else
                focusNextChild();
            return true;
        }
    }
    if (key->key() == Qt::Key_Escape && PnFiltro->isVisible()) {
        findChild<QPushButton*>(u"BtFiltroSaida"_s)->click();
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

void TGerCliente::saveToList()
{
    if (editing(Cliente) && SalvarClick()) {
        DbgCliente->setCurrentIndex(model->index(qMax(0, Cliente.recNo() - 1), 1));
        DbgCliente->setFocus();
    }
}

void TGerCliente::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (event->spontaneous())
        return;
    shell::PlaceUnderTopBar(this, hub_);
    DbgCliente->setFocus();
}

void TGerCliente::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        ui::runGuarded([this] {
            if (editing(Cliente))
                Cliente.cancel();
            dropNamelessRows();
            Contat.close();
            Cliente.close();
        });
    }
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
