/*
 * Lets a supervisor keep the users of the program: their data, password hash, rights, photo,
 * accessible companies and mail settings. SenhaGr holds the ordered user list and the fields bound
 * through controls_, while SenhaFree (rights and photo) and VisiEmp (companies) are reopened for
 * the selected user by Scroll(). List row n stands for SenhaGr record n+1, so openUsers() refills
 * the list whenever the query is reopened. A save runs from GravarDireitoClick() through its
 * checks and BeforePost() to storeUser(), which writes user, rights and renames in one transaction
 * and then reloads. A user being inserted keeps his rights in pendingRights_ until that save.
 * Refusals leave through ui::quietAbort(), and callers judge success by whether SenhaGr is back in
 * Browse.
 */
#include "admin/rights/direitos.h"
#include "shell/routines/storedpictures.h"
#include "shell/components/registerframe.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/optionstore.h"
#include "admin/senhaen.h"
#include "data/genericodb.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/cursor.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/components/optiontree.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/dialogs/liberasenha.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/passwords.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include <QBuffer>
#include <algorithm>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// The name a clone carries until its data is completed.
const QString kCloneName = u"altere"_s;

// The tables that name a user, each column rewritten when he is renamed.
struct RightsCascadeStep {
    // storeUser() pastes table and column names into SQL unquoted, so they must stay fixed
    // identifiers written here and never come from input.
    const char* table;
    // Each column gets an update of its own, so a row naming the user in both responsavel and
    // atendente is corrected in both.
    std::vector<const char*> columns;
};
// Returns one shared list. storeUser() keeps pointers to its elements and later compares
// addresses, so the list must stay a single static object that does not change after it is built.
const std::vector<RightsCascadeStep>& cascadeSteps()
{
    // The order here is the step number shown while a rename runs. The status text ends in a fixed
    // "/07", so it has to change along with the number of entries.
    static const std::vector<RightsCascadeStep> steps{
        {"andamat", {"atendente"}},
        {"andamhs", {"atendente"}},
        {"atendcli", {"responsavel", "atendente"}},
        {"concluid", {"responsavel", "atendente"}},
        {"venda", {"operador"}},
        {"visiemp", {"apelido"}},
        {"os", {"operador"}},
    };
    return steps;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    return l;
}

} // namespace

// The order matters: controls_ exists before buildForm() binds to it, the widgets exist before
// wire() connects them, and the pictures come last because they are put on finished buttons. No
// user is read here; EditarDireitosNovo() calls openUsers() afterwards.
TDireitos::TDireitos(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), SenhaGr(&hub.ZivaraRede), SenhaFree(&hub.ZivaraRede), VisiEmp(&hub.ZivaraRede), hub_(hub),
      controls_(new DbControls(this))
{
    setObjectName(u"Direitos"_s);
    setWindowTitle(u"Usuários e Direitos de Uso no"_s);
    // Closing the window also deletes it, so a pointer got from aberto() or EditarDireitosNovo()
    // must not be kept beyond the close.
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
    wire();
    // FormCreate: scaled, pictures loaded, the companies page only for a
    // group of companies.
    hub_.panels().TipoVideo(this);
    // DrawGlyph-style file names are looked up in the program folder; two buttons share
    // excluir.bmp and two share pasta.bmp.
    const QString folder = hub_.programFolder();
    LoadGlyph(folder, CapturarFoto, u"camera.bmp"_s);
    LoadGlyph(folder, AdicionarImagem, u"pasta.bmp"_s);
    LoadGlyph(folder, ImSetor, u"pasta.bmp"_s);
    LoadGlyph(folder, LimparImagem, u"del.bmp"_s);
    LoadGlyph(folder, Clonar, u"clone.bmp"_s);
    LoadGlyph(folder, Cancelar, u"cancelar.bmp"_s);
    LoadGlyph(folder, ExcluirSenha, u"excluir.bmp"_s);
    LoadGlyph(folder, BtExcluir, u"excluir.bmp"_s);
    LoadGlyph(folder, GravarDireito, u"gravar.bmp"_s);
    LoadGlyph(folder, IncluirSenha, u"incluir.bmp"_s);
    LoadGlyph(folder, MouseHelp, u"help.bmp"_s);
    LoadGlyph(folder, Saida, u"saida.bmp"_s);
    LbSetor->setToolTip(u"Click aqui para Editar a Tabela de Setor"_s);
    ImSetor->setToolTip(u"Click aqui para Editar a Tabela de Setor"_s);
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa).trimmed().toUpper() == u"N"_s)
        Pg->setTabVisible(Pg->indexOf(PgEmpresa), false);
}

TDireitos::~TDireitos()
{
    // The window still hides after the datasets are gone (an editor left
    // open when the program ends): its bound controls must not write into
    // them as they lose the focus.
    delete controls_;
    controls_ = nullptr;
}

TDireitos* TDireitos::aberto() { return shell::Screens::openOf<TDireitos>(); }

// Builds the list, the photo row, the six pages and the button bar, and ends with the data
// bindings, which need the widgets and the datasets to exist. The object names are the member
// names, and the styles and searches that go by object name depend on them.
void TDireitos::buildForm()
{
    resize(900, 600);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);

    QuadroSenha = new QListWidget(this);
    QuadroSenha->setObjectName(u"QuadroSenha"_s);
    QuadroSenha->setMaximumWidth(200);
    QuadroSenha->setStyleSheet(u"QListWidget::item:selected { background: yellow; color: black; }"_s);
    top->addWidget(QuadroSenha);

    auto* middle = new QVBoxLayout;
    top->addLayout(middle, 1);
    auto* photoRow = new QHBoxLayout;
    middle->addLayout(photoRow);
    ImLogo = new QLabel(this);
    ImLogo->setObjectName(u"ImLogo"_s);
    ImLogo->setFixedSize(110, 120);
    ImLogo->setFrameShape(QFrame::Box);
    ImLogo->setAlignment(Qt::AlignCenter);
    photoRow->addWidget(ImLogo);
    auto* photoButtons = new QVBoxLayout;
    // The text is set as well as the tooltip, so the button still says what it does when its
    // picture cannot be loaded.
    auto tool = [this](const char* name, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setText(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    AdicionarImagem = tool("AdicionarImagem", u"Pegar Foto de Arquivo"_s);
    CapturarFoto = tool("CapturarFoto", u"Capturar Foto de Câmera"_s);
    LimparImagem = tool("LimparImagem", u"Apagar Foto"_s);
    for (QToolButton* b : {AdicionarImagem, CapturarFoto, LimparImagem})
        photoButtons->addWidget(b);
    photoButtons->addStretch();
    photoRow->addLayout(photoButtons);
    photoRow->addStretch();
    auto* allNone = new QVBoxLayout;
    // The helper makes the window the parent. Adding the button to a layout that belongs to a page
    // moves it onto that page, so no parent has to be passed for TestarFormula or BtExcluir.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    DireitoTotal = button("DireitoTotal", u"&Direito a Tudo..."_s);
    NenhumDireito = button("NenhumDireito", u"Nenhum Direito"_s);
    allNone->addWidget(DireitoTotal);
    allNone->addWidget(NenhumDireito);
    allNone->addStretch();
    photoRow->addLayout(allNone);

    Pg = new QTabWidget(this);
    Pg->setObjectName(u"Pg"_s);
    middle->addWidget(Pg, 1);
    auto page = [this](const char* name, const QString& title) {
        auto* w = new QWidget(Pg);
        w->setObjectName(QLatin1String(name));
        Pg->addTab(w, title);
        return w;
    };
    PgComplemento = page("PgComplemento", u"Complemento"_s);
    PgDireitos = page("PgDireitos", u"Direitos"_s);
    PgSenhaRemota = page("PgSenhaRemota", u"Senha Remota"_s);
    PgEmpresa = page("PgEmpresa", u"Empresa Acessível"_s);
    PgInternet = page("PgInternet", u"Internet"_s);
    PgOutros = page("PgOutros", u"Outros"_s);

    auto edit = [this](const char* name, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Complemento
    auto* form = new QFormLayout(PgComplemento);
    DbApelido = edit("DbApelido", PgComplemento);
    DbApelido->setMaxLength(40);
    form->addRow(caption(u"Usuário"_s, PgComplemento), DbApelido);
    EditSenha = edit("EditSenha", PgComplemento);
    EditSenha->setEchoMode(QLineEdit::Password);
    form->addRow(caption(u"Senha"_s, PgComplemento), EditSenha);
    DbNome = edit("DbNome", PgComplemento);
    DbNome->setMaxLength(50);
    form->addRow(caption(u"Nome Completo"_s, PgComplemento), DbNome);
    DbTipoUsuario = new QComboBox(PgComplemento);
    DbTipoUsuario->setObjectName(u"DbTipoUsuario"_s);
    DbTipoUsuario->addItems({u"NORMAL"_s, u"SUPERVISOR"_s});
    form->addRow(caption(u"Tipo Usuário"_s, PgComplemento), DbTipoUsuario);
    DbFeriasInicio = edit("DbFeriasInicio", PgComplemento);
    DbFeriasFim = edit("DbFeriasFim", PgComplemento);
    for (QLineEdit* e : {DbFeriasInicio, DbFeriasFim}) {
        e->setInputMask(u"99/99/99"_s);
        e->setMaximumWidth(90);
    }
    form->addRow(caption(u"Ferias Início"_s, PgComplemento), DbFeriasInicio);
    form->addRow(caption(u"Ferias Fim"_s, PgComplemento), DbFeriasFim);
    DbSexo = new QComboBox(PgComplemento);
    DbSexo->setObjectName(u"DbSexo"_s);
    DbSexo->addItems({u"M"_s, u"F"_s});
    DbSexo->setMaximumWidth(60);
    form->addRow(caption(u"Sexo"_s, PgComplemento), DbSexo);
    DbDesconto = edit("DbDesconto", PgComplemento);
    DbDesconto->setMaximumWidth(90);
    form->addRow(caption(u"Desconto % máximo"_s, PgComplemento), DbDesconto);
    auto* sectorRow = new QHBoxLayout;
    DbSetor = edit("DbSetor", PgComplemento);
    DbSetor->setMaxLength(30);
    ImSetor = new QToolButton(PgComplemento);
    ImSetor->setObjectName(u"ImSetor"_s);
    ImSetor->setText(u"..."_s);
    sectorRow->addWidget(DbSetor);
    sectorRow->addWidget(ImSetor);
    // The text is a link so that a click emits linkActivated, which wire() connects to the same
    // sector screen as the ImSetor button.
    LbSetor = caption(u"<a href=\"setor\">Setor / Departamento</a>"_s, PgComplemento);
    LbSetor->setObjectName(u"LbSetor"_s);
    form->addRow(LbSetor, sectorRow);
    DbEmpresa = edit("DbEmpresa", PgComplemento);
    DbEmpresa->setMaxLength(15);
    form->addRow(caption(u"Empresa"_s, PgComplemento), DbEmpresa);

    // Direitos
    auto* rightsLayout = new QVBoxLayout(PgDireitos);
    TreeDir = new shell::TOptionTree(PgDireitos);
    TreeDir->setObjectName(u"TreeDir"_s);
    rightsLayout->addWidget(TreeDir);
    PnProgresso = new QFrame(PgDireitos);
    PnProgresso->setObjectName(u"PnProgresso"_s);
    auto* progressLayout = new QHBoxLayout(PnProgresso);
    progressLayout->addWidget(new QLabel(u"Carregando"_s, PnProgresso));
    Progresso = new QProgressBar(PnProgresso);
    Progresso->setObjectName(u"Progresso"_s);
    progressLayout->addWidget(Progresso);
    rightsLayout->addWidget(PnProgresso);
    // Visible only while MontaTree() fills the tree, which reports its progress to Progresso.
    PnProgresso->hide();

    // Senha Remota
    auto* remote = new QVBoxLayout(PgSenhaRemota);
    auto* explanation = new QLabel(
        u"O sistema mostrará um número de 5 dígitos; chame o primeiro dígito de A, o segundo de B, o terceiro de C, "
        "o quarto de D e o quinto de E.\nEscreva a fórmula com essas letras, por exemplo (A+B*C*D) ou "
        "(A+B+C+D+E*10)*2, sem divisão."_s,
        PgSenhaRemota);
    explanation->setWordWrap(true);
    remote->addWidget(explanation);
    DbAlgoritimo = edit("DbAlgoritimo", PgSenhaRemota);
    DbAlgoritimo->setMaxLength(40);
    remote->addWidget(DbAlgoritimo);
    auto* testRow = new QHBoxLayout;
    TestarFormula = button("TestarFormula", u"Testar"_s);
    LbNumero = new QLabel(u"00000"_s, PgSenhaRemota);
    LbNumero->setObjectName(u"LbNumero"_s);
    LbSenhaCalculo = new QLabel(PgSenhaRemota);
    LbSenhaCalculo->setObjectName(u"LbSenhaCalculo"_s);
    testRow->addWidget(TestarFormula);
    testRow->addWidget(LbNumero);
    testRow->addWidget(LbSenhaCalculo);
    testRow->addStretch();
    remote->addLayout(testRow);
    remote->addStretch();

    // Empresa Acessível
    auto* companies = new QVBoxLayout(PgEmpresa);
    companies->addWidget(new QLabel(u"Se esta tabela estiver em Branco\r\nsignifica que o  usuário tem acesso \r\na todas as Empresas do Grupo ."_s,
                                    PgEmpresa));
    DbgEmpresa = new QTableWidget(0, 1, PgEmpresa);
    DbgEmpresa->setObjectName(u"DbgEmpresa"_s);
    DbgEmpresa->setHorizontalHeaderLabels({u"Empresa"_s});
    DbgEmpresa->horizontalHeader()->setStretchLastSection(true);
    // Cells cannot be typed in. A company name gets into a row through the F3 lookup in
    // eventFilter(), so names come from the company table.
    DbgEmpresa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgEmpresa->setSelectionBehavior(QAbstractItemView::SelectRows);
    companies->addWidget(DbgEmpresa);
    BtExcluir = button("BtExcluir", u"Excluir"_s);
    companies->addWidget(BtExcluir);

    // Internet
    auto* internet = new QFormLayout(PgInternet);
    DbWeb = new QPlainTextEdit(PgInternet);
    DbWeb->setObjectName(u"DbWeb"_s);
    internet->addRow(new QLabel(u"Sites acessíveis pelo Zivara ® Web Browser  [ Defina Sites Seguros ] "_s, PgInternet));
    internet->addRow(DbWeb);
    DbEmailAssinatura = edit("DbEmailAssinatura", PgInternet);
    DbEmailUsuario = edit("DbEmailUsuario", PgInternet);
    DbEmailSenha = edit("DbEmailSenha", PgInternet);
    DbEmailSenha->setEchoMode(QLineEdit::Password);
    internet->addRow(caption(u"Assinatura Email"_s, PgInternet), DbEmailAssinatura);
    internet->addRow(caption(u"Login Usuário"_s, PgInternet), DbEmailUsuario);
    internet->addRow(caption(u"Login Senha"_s, PgInternet), DbEmailSenha);

    using shell::plainVerb;
    auto* bar = new shell::VerbBar(
        hub_, this, u"Botoes"_s,
        {
            plainVerb("Clonar", u"Clonar"_s, {}, [this] { ClonarClick(); }),
            plainVerb("Cancelar", u"&Cancelar"_s, {}, [this] { CancelarClick(); }),
            plainVerb("ExcluirSenha", u"&Excluir"_s, {}, [this] { ExcluirSenhaClick(); }),
            plainVerb("GravarDireito", u"&Salvar"_s, {}, [this] { GravarDireitoClick(); }),
            plainVerb("IncluirSenha", u"Insert - Incluir Usuário"_s, {}, [this] { IncluirSenhaClick(); }),
            plainVerb("MouseHelp", u"F1 Help"_s, {}, [this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); }),
            plainVerb("Saida", u"Esc"_s, {},
                      [this] {
                          if (shell::askYes(u", Deseja Sair da Edição de Senhas ?"_s))
                              close();
                          else
                              QuadroSenha->setFocus();
                      }),
        },
        {.push = true, .focus = true, .fill = true});
    root->addWidget(bar);
    // Fills the button members by verb name. It has to run before setEscapeButton() uses Saida and
    // before the constructor puts pictures on these buttons.
    bar->bind({{&Clonar, "Clonar"}, {&Cancelar, "Cancelar"}, {&ExcluirSenha, "ExcluirSenha"}, {&GravarDireito, "GravarDireito"},
               {&IncluirSenha, "IncluirSenha"}, {&MouseHelp, "MouseHelp"}, {&Saida, "Saida"}});
    setEscapeButton(Saida);

    // The bound controls.
    controls_->bind(DbApelido, &SenhaGr, u"apelido"_s);
    controls_->bind(DbNome, &SenhaGr, u"nome"_s);
    controls_->bind(DbTipoUsuario, &SenhaGr, u"tipousuario"_s);
    controls_->bind(DbSexo, &SenhaGr, u"sexo"_s);
    controls_->bind(DbDesconto, &SenhaGr, u"descontopercentual"_s, [this](QString& text) {
        // Read as a typed amount ("7.5" is 7,50); empty is 0, no limit. A
        // text that is no number, or a negative one, would be read as no
        // limit too: refused.
        const double limit = shell::ValidTypedAmount(text, u"o Desconto % máximo"_s, DbDesconto, true);
        if (limit < 0)
            refuse(hubNickname() + u", o Desconto % máximo não pode ser negativo (em branco ou 0: sem limite) !!!"_s,
                   DbDesconto);
        // The text handed on is the checked number written with two decimals, so the spelling that
        // was typed does not reach the column.
        text = shell::FormatNumberText(limit, 2);
        return true;
    });
    controls_->bind(DbSetor, &SenhaGr, u"setor"_s);
    controls_->bind(DbEmpresa, &SenhaGr, u"empresa"_s);
    controls_->bind(DbAlgoritimo, &SenhaGr, u"algoritimo"_s);
    controls_->bind(DbWeb, &SenhaGr, u"homepage"_s);
    controls_->bind(DbEmailAssinatura, &SenhaGr, u"emailassinatura"_s);
    controls_->bind(DbEmailUsuario, &SenhaGr, u"emailusuario"_s);
    controls_->bind(DbEmailSenha, &SenhaGr, u"emailsenha"_s);
    for (QLineEdit* date : {DbFeriasInicio, DbFeriasFim}) {
        const QString column = date == DbFeriasInicio ? u"feriasinicio"_s : u"feriasfim"_s;
        // One converter serves both holiday dates. It decides by the first two characters, the
        // day: when they read as 0 the whole text counts as no date, even if a month or year was
        // typed.
        controls_->bind(date, &SenhaGr, column, [](QString& text) {
            // A blank mask gives an empty date; anything else must be a date.
            if (shell::ParseIntegerText(text.left(2).trimmed()) == 0) {
                text.clear();
                return true;
            }
            QDate day;
            if (!shell::TryTextToDate(text, day)) {
                ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
                // A date that cannot be read is reported and emptied, and the converter still
                // returns true, so it ends as no date and does not hold up the save.
                text.clear();
            }
            return true;
        });
    }
}

// Must run after buildForm(), since it connects the finished widgets, and before openUsers(),
// since the dataset handlers have to be in place when editing starts.
void TDireitos::wire()
{
    // The handlers can end in ui::quietAbort() after a refusal was shown. Wrapping them in
    // ui::guarded() keeps that abort inside the handler instead of letting it run into Qt's signal
    // code.
    auto run = [this](auto handler) { return ui::guarded(handler); };
    connect(QuadroSenha, &QListWidget::currentRowChanged, this, run([this](int row) {
        // Three changes are not a user's choice: those made by code while scrolling_ is set, row
        // -1 when the list has no current row, and the row already shown.
        if (scrolling_ || row < 0 || row == currentRow_)
            return;
        // A pending change is stored before another user is shown.
        if (SenhaGr.state() != db::DatasetState::Browse) {
            const bool stored = ui::runGuarded([this] { GravarDireitoClick(); });
            if (!stored || SenhaGr.state() != db::DatasetState::Browse) {
                // The save was refused, so the highlight goes back to the user still being edited.
                // scrolling_ keeps this correction from entering the handler again.
                scrolling_ = true;
                QuadroSenha->setCurrentRow(currentRow_);
                scrolling_ = false;
                return;
            }
            // The store refreshed the list; find the user clicked again.
            return;
        }
        currentRow_ = row;
        // List rows count from 0 and records from 1: clicking row 4 moves SenhaGr to record 5.
        // This holds because fillList() adds the users in the order of the query.
        SenhaGr.moveTo(row + 1);
        Scroll();
    }));
    connect(Pg, &QTabWidget::currentChanged, this, run([this] { PgChange(); }));
    connect(TestarFormula, &QPushButton::clicked, this, run([this] { TestarFormulaClick(); }));
    connect(DireitoTotal, &QPushButton::clicked, this, run([this] { DireitoTotalClick(true); }));
    connect(NenhumDireito, &QPushButton::clicked, this, run([this] { NenhumDireitoClick(true); }));
    connect(TreeDir, &QTreeWidget::itemDoubleClicked, this, run([this](QTreeWidgetItem* node, int) { TreeDirDblClick(node); }));
    connect(ImSetor, &QToolButton::clicked, this, run([this] { ImSetorClick(); }));
    connect(LbSetor, &QLabel::linkActivated, this, run([this] { ImSetorClick(); }));
    connect(CapturarFoto, &QToolButton::clicked, this, run([this] { CapturarFotoClick(); }));
    connect(AdicionarImagem, &QToolButton::clicked, this, run([this] { AdicionarImagemClick(); }));
    connect(LimparImagem, &QToolButton::clicked, this, run([this] { LimparImagemClick(); }));
    connect(BtExcluir, &QPushButton::clicked, this, run([this] { BtExcluirClick(); }));
    connect(DbSexo, &QComboBox::activated, this, [this] { focusNextChild(); });
    // The rename cascade knows the nickname the user had when his editing
    // began.
    SenhaGr.events.beforeEdit = [this](db::Query& q) { oldNickname_ = q.fieldByName(u"apelido"_s).asString(); };
    // Runs on each post of a company row. Aborting here leaves post() before anything is written,
    // so a row without a company name stays pending and does not reach visiemp.
    VisiEmp.events.beforePost = [this](db::Query& q) {
        if (q.fieldByName(u"descricao"_s).asString().trimmed().isEmpty()) {
            ui::ShowMessageBox(u"Nome da Empresa não pode ficar em Branco !!! !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0,
                               ui::clRed);
            DbgEmpresa->setFocus();
            ui::quietAbort();
        }
    };
    // The filter goes on the widgets that exist at this moment. A widget added later needs its own
    // installEventFilter(), or F1, the idle timer and the context help will not see its events.
    const QList<QWidget*> all = findChildren<QWidget*>();
    for (QWidget* w : all)
        w->installEventFilter(this);
}

// Keeps one editor at a time. When one is already open it is returned as it stands, without an
// audit entry, a reload or a move, so a pending edit in it survives.
TDireitos* TDireitos::EditarDireitosNovo(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    TDireitos* editor = shell::Screens::openSingle<TDireitos>([&] { return new TDireitos(hub, parent); }, &created);
    if (!created)
        return editor;
    hub.auditLog().WriteAuditLog(u"Direitos"_s, u"Senhas e Direitos"_s);
    editor->openUsers();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // Centres the window and moves it down by half of Altura, counting 20 extra pixels of
        // height. With a 1920 by 1080 area starting at 0,0, a 900 by 600 window and Altura 40, it
        // goes to x = 510 and y = 20 + (1080 - 620) / 2 = 250.
        const int altura = shell::cfg::text(hub.settings, shell::cfg::Altura).toInt();
        editor->move(r.left() + (r.width() - editor->width()) / 2,
                     r.top() + altura / 2 + (r.height() - (editor->height() + 20)) / 2);
    }
    editor->Pg->setCurrentWidget(editor->PgComplemento);
    editor->show();
    editor->QuadroSenha->setFocus();
    return editor;
}

QString TDireitos::hubNickname() const { return shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario); }

// Shows the message, places the focus and then aborts the running action. Callers write no return
// after it and count on the lines below not being reached. The focus argument may be null, as in
// storePhoto().
void TDireitos::refuse(const QString& text, QWidget* focus, const QString& captionText)
{
    ui::ShowMessageBox(text, captionText, u"ERRO"_s, 0, ui::clRed);
    if (focus)
        shell::DatasetLists::FocusControlSafely(focus);
    ui::quietAbort();
}

// Reads the users afresh and selects the given nickname, compared exactly; when it is empty or not
// found the first user is selected. Whatever was pending in SenhaGr is gone afterwards, so callers
// store or cancel it first.
void TDireitos::openUsers(const QString& nickname)
{
    SenhaGr.close();
    // The rights text and the photo are left out of this list query; Scroll() reads them for one
    // user at a time into SenhaFree. The column senha is needed because BeforePost() checks that a
    // password is held.
    hub_.sql().OpenQueryRetrying(SenhaGr, hub_.ZivaraRede,
                                 u"select recno,apelido,senha,nome,tipousuario,algoritimo,emailassinatura,emailusuario,"
                                 "emailsenha,homepage,sexo,descontopercentual,setor,empresa,feriasinicio,feriasfim from senhagr "
                                 "order by apelido"_s,
                                 true);
    setWindowTitle(u" Usuários e Direitos de Uso Qtde = "_s + QString::number(SenhaGr.recordCount()));
    fillList();
    int row = 0;
    if (!nickname.isEmpty())
        for (int i = 0; i < QuadroSenha->count(); ++i)
            if (QuadroSenha->item(i)->text() == nickname) {
                row = i;
                break;
            }
    // Stays -1 when there are no users, which tells the row handler that nothing is shown.
    currentRow_ = -1;
    if (QuadroSenha->count() > 0) {
        // The row is set with the handler silenced, so the user is shown once, by the Scroll()
        // below, and not a second time by the signal.
        scrolling_ = true;
        QuadroSenha->setCurrentRow(row);
        scrolling_ = false;
        currentRow_ = row;
        SenhaGr.moveTo(row + 1);
    }
    // Also called with an empty list, to blank the fields, photo and companies of the user shown
    // before.
    Scroll();
}

// Refills the list from SenhaGr in record order. Clearing and filling can change the current row,
// so scrolling_ is set meanwhile. It is false again on return, and a caller that then sets the row
// has to raise it once more.
void TDireitos::fillList()
{
    scrolling_ = true;
    QuadroSenha->clear();
    for (SenhaGr.first(); !SenhaGr.eof(); SenhaGr.next())
        QuadroSenha->addItem(SenhaGr.fieldByName(u"apelido"_s).asString());
    SenhaGr.first();
    scrolling_ = false;
}

// Goes through the row handler as a click would, and that handler may refuse to leave the current
// user. The result therefore compares currentRow_ with the wanted row instead of assuming the move
// succeeded.
bool TDireitos::selectUser(const QString& nickname)
{
    for (int i = 0; i < QuadroSenha->count(); ++i)
        if (QuadroSenha->item(i)->text() == nickname) {
            QuadroSenha->setCurrentRow(i);
            return currentRow_ == i;
        }
    return false;
}

QString TDireitos::selectedNickname() const
{
    return SenhaGr.isOpen() && !SenhaGr.isEmpty() ? SenhaGr.fieldByName(u"apelido"_s).asString() : QString();
}

// Shows the record SenhaGr stands on, so the caller must have moved there first. It reloads the
// bound fields, reopens the two queries of this user and resets what belonged to the previous one.
void TDireitos::Scroll()
{
    controls_->load(&SenhaGr);
    EditSenha->clear();
    const bool hasUser = SenhaGr.isOpen() && !SenhaGr.isEmpty();
    // The stored password is never shown; the placeholder says one is kept.
    EditSenha->setPlaceholderText(hasUser && !SenhaGr.fieldByName(u"senha"_s).asString().isEmpty() ? u"******"_s
                                                                                                   : QString());
    // Both are closed before the test for a user. With no user they stay closed, and showPhoto()
    // and showCompanies() then leave their places empty.
    SenhaFree.close();
    VisiEmp.close();
    if (hasUser) {
        const QString recno = SenhaGr.fieldByName(u"recno"_s).asString();
        hub_.sql().OpenQueryRetrying(SenhaFree, hub_.ZivaraRede,
                                     u"select recno,apelido,direitos,foto from senhagr where recno="_s + db::quote(recno), true);
        hub_.sql().OpenQueryRetrying(VisiEmp, hub_.ZivaraRede,
                                     u"select * from visiemp where apelido="_s + db::quote(selectedNickname())
                                         + u" order by Descricao"_s,
                                     true);
    }
    const QString type = hasUser ? SenhaGr.fieldByName(u"tipousuario"_s).asString().trimmed().toUpper() : QString();
    // The nicknames are compared without regard to case, so "ana" logged in still recognises the
    // record "ANA" as her own.
    const bool own = hasUser && selectedNickname().compare(hubNickname(), Qt::CaseInsensitive) == 0;
    // The formula page shows on the user's own record, or when a supervisor looks at a NORMAL
    // user. A supervisor looking at another supervisor does not see it.
    const bool supervising = shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario).trimmed().toUpper() == u"SUPERVISOR"_s && type == u"NORMAL"_s;
    Pg->setTabVisible(Pg->indexOf(PgSenhaRemota), own || supervising);
    showPhoto();
    showCompanies();
    // The number and answer belong to the formula of the user shown before, so they are reset.
    LbNumero->setText(u"00000"_s);
    LbSenhaCalculo->clear();
    // The tree is rebuilt now only if its page is in front; otherwise PgChange() builds it when
    // the page is opened.
    if (Pg->currentWidget() == PgDireitos)
        MontaTree();
}

// The label is cleared first, so a user without a photo, or with bytes Qt cannot read as a
// picture, shows an empty frame and not the previous photo.
void TDireitos::showPhoto()
{
    ImLogo->clear();
    if (!SenhaFree.isOpen() || SenhaFree.isEmpty())
        return;
    QImage picture;
    if (picture.loadFromData(SenhaFree.fieldByName(u"foto"_s).asBytes()))
        ImLogo->setPixmap(shell::framedPicture(picture, ImLogo->contentsRect().size()));
}

// Redraws the grid from VisiEmp in record order, so grid row n is record n+1. Code that turns a
// grid row into a record relies on this.
void TDireitos::showCompanies()
{
    DbgEmpresa->setRowCount(0);
    if (!VisiEmp.isOpen())
        return;
    DbgEmpresa->setRowCount(VisiEmp.recordCount());
    // The loop below moves the dataset to its end, so the position is kept and restored. Record 3
    // is selected again as grid row 2; 0 means there is no record to return to.
    const int current = VisiEmp.recNo();
    int row = 0;
    for (VisiEmp.first(); !VisiEmp.eof(); VisiEmp.next(), ++row)
        DbgEmpresa->setItem(row, 0, new QTableWidgetItem(VisiEmp.fieldByName(u"descricao"_s).asString()));
    if (current > 0)
        VisiEmp.moveTo(current);
    if (current > 0)
        DbgEmpresa->setCurrentCell(current - 1, 0);
}

// Decides whether Insert, Cancel and Delete act on the company rows or on the user. It is asked at
// the start of those actions, before they move the focus.
bool TDireitos::companyGridFocused() const
{
    return DbgEmpresa->hasFocus() && Pg->currentWidget() == PgEmpresa;
}

// Runs after the tab has already changed, also when code changes it. That is why a refused save
// has to bring the first page back instead of preventing the change.
void TDireitos::PgChange()
{
    // A user still being inserted is stored first.
    if (SenhaGr.state() == db::DatasetState::Insert && Pg->currentWidget() != PgComplemento) {
        if (!ui::runGuarded([this] { GravarDireitoClick(); }) || SenhaGr.state() == db::DatasetState::Insert) {
            // With the signals blocked, going back does not start this method a second time.
            const QSignalBlocker block(Pg);
            Pg->setCurrentWidget(PgComplemento);
            return;
        }
    }
    if (Pg->currentWidget() == PgDireitos)
        MontaTree();
}

// Builds a complete rights text from the catalogue, with the same mark on each line. What follows
// a "#" is dropped before the mark is added: "Vendas#12" becomes "Vendas[T]" or "Vendas[F]", and
// "Caixa" without a "#" becomes "Caixa[T]".
QString TDireitos::rightsText(bool granted) const
{
    const QStringList catalogue = data::moduleOf(hub_).catalogueLines(shell::cfg::SenhaBase);
    QStringList lines;
    for (const QString& line : catalogue) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype hash = line.indexOf(u'#');
        lines << (hash < 0 ? line : line.left(hash)) + (granted ? u"[T]"_s : u"[F]"_s);
    }
    return shell::JoinOptionText(lines);
}

// Starts a company row when the company grid has the focus, otherwise a new user. The new user
// lives in SenhaGr's Insert state and in pendingRights_ until GravarDireitoClick() stores him.
void TDireitos::IncluirSenhaClick()
{
    oldNickname_.clear();
    if (companyGridFocused()) {
        // Companies are tied to the user by nickname, and a user still being inserted has none
        // stored yet, so no row is started for him.
        if (!VisiEmp.isOpen() || SenhaGr.state() == db::DatasetState::Insert)
            return;
        // A company row left pending is posted before another begins. If it has no name, the
        // beforePost handler aborts and no second row is added.
        if (VisiEmp.state() != db::DatasetState::Browse)
            VisiEmp.post();
        VisiEmp.append();
        VisiEmp.fieldByName(u"apelido"_s).setAsString(selectedNickname());
        const int row = DbgEmpresa->rowCount();
        DbgEmpresa->setRowCount(row + 1);
        // An empty cell stands for the appended record. Its name comes from the F3 lookup, since
        // the grid takes no typing.
        DbgEmpresa->setItem(row, 0, new QTableWidgetItem());
        DbgEmpresa->setCurrentCell(row, 0);
        DbgEmpresa->setFocus();
        return;
    }
    storePending();
    {
        const QSignalBlocker block(Pg);
        Pg->setCurrentWidget(PgComplemento);
    }
    SenhaGr.append();
    SenhaGr.fieldByName(u"tipousuario"_s).setAsString(u"NORMAL"_s);
    controls_->load(&SenhaGr);
    EditSenha->clear();
    EditSenha->setPlaceholderText(QString());
    // Closing both removes the previous user's photo and companies from view, and it stops photo
    // actions from writing to his record while the new user is typed.
    SenhaFree.close();
    VisiEmp.close();
    showPhoto();
    showCompanies();
    // The new user's rights: every right refused until granted.
    newUserPending_ = true;
    pendingRights_ = rightsText(false);
    NenhumDireitoClick(false);
    // No list row belongs to the new user yet. Leaving currentRow_ at -1 lets a click on any row
    // pass the "already shown" test, and the row handler then stores the new user first.
    scrolling_ = true;
    QuadroSenha->clearSelection();
    QuadroSenha->setCurrentRow(-1);
    scrolling_ = false;
    currentRow_ = -1;
    DbApelido->setFocus();
}

// Checks the record, then writes it. Leaving a row, a page change, Clone, Insert and the formula
// test also come through here. It returns quietly when there is no record and aborts on a refusal,
// so callers look at the state of SenhaGr afterwards.
void TDireitos::GravarDireitoClick()
{
    // A value refused by its field stops the save (its message was shown).
    if (!controls_->commitAll(&SenhaGr))
        ui::quietAbort();
    const auto field = [this](const char* name) { return SenhaGr.fieldByName(QLatin1String(name)).asString().trimmed(); };
    if (!SenhaGr.isOpen() || (SenhaGr.isEmpty() && SenhaGr.state() != db::DatasetState::Insert))
        return;
    if (field("apelido").isEmpty()) {
        Pg->setCurrentWidget(PgComplemento);
        refuse(u"Apelido em Branco !!!"_s, DbApelido);
    }
    if (field("sexo").isEmpty())
        refuse(u"Defina o Sexo !!! Na página \"Complemento\", no campo \"Sexo\", escolha M ou F."_s, DbSexo);
    if (field("setor").isEmpty())
        refuse(u"Defina o Setor !!! Na página \"Complemento\", no campo \"Setor / Departamento\", escolha o setor na lista "
               "(setas e Enter ou duplo click); um setor novo é incluído clicando em \"Setor / Departamento\"."_s,
               DbSetor);
    // A nickname is one user's only: the login and the rename cascade find
    // users by it.
    const QString nickname = SenhaGr.fieldByName(u"apelido"_s).asString();
    // A new user has no number to leave out of the search. An existing one must be left out, or
    // his own row would count as a second owner of the nickname.
    const QString recno = SenhaGr.state() == db::DatasetState::Insert ? QString() : field("recno");
    db::Query other(&hub_.ZivaraRede);
    if (other.open(u"select recno from senhagr where apelido="_s + db::quote(nickname)
                   + (recno.isEmpty() ? QString() : u" and recno<>"_s + db::quote(recno)))
        && !other.isEmpty()) {
        Pg->setCurrentWidget(PgComplemento);
        refuse(hubNickname() + u", o Apelido [ "_s + nickname + u" ] já pertence a outro usuário, Verifique !!!"_s,
               DbApelido);
    }
    // The last supervisor stays one.
    if (!recno.isEmpty() && field("tipousuario").toUpper() != u"SUPERVISOR"_s && lastSupervisor(recno)) {
        Pg->setCurrentWidget(PgComplemento);
        refuse(u"Não é possível tornar este usuário NORMAL pois o sistema Ficará sem Supervisor. É necessário criar "
               "outro Supervisor antes !!!"_s,
               DbTipoUsuario);
    }
    // The record has to be in an editing state before BeforePost() can set the password column.
    // Saving without a change therefore posts as well.
    EditRow(SenhaGr);
    BeforePost();
    storeUser();
    if (VisiEmp.isOpen() && VisiEmp.state() != db::DatasetState::Browse) {
        VisiEmp.post();
        showCompanies();
    }
}

// True when this user is a supervisor and no other exists. With one supervisor the count is 1 and
// the answer is true; with two, "not exists" fails, the count is 0 and the answer is false. A
// NORMAL user also gives 0. It reads the stored type, not the one on the screen.
bool TDireitos::lastSupervisor(const QString& recno) const
{
    // A count the server does not answer keeps the supervisor: none is
    // removed or demoted unseen.
    db::Query q(&hub_.ZivaraRede);
    return !q.open(u"select count(*) from senhagr where recno="_s + db::quote(recno)
                  + u" and upper(trim(TipoUsuario))='SUPERVISOR' and not exists (select 1 from senhagr s where "
                    "upper(trim(s.TipoUsuario))='SUPERVISOR' and s.recno<>"_s
                  + db::quote(recno) + u")"_s)
        || q.isEmpty() || q.field(0).asInteger() > 0;
}

// Turns the typed password into the stored value and refuses a record that would have none. It
// must run just before the post and while SenhaGr is being edited.
void TDireitos::BeforePost()
{
    // A typed password is a new one: only its salted hash is stored.
    const QString typed = EditSenha->text();
    // An empty or blank box means the password is not being changed, so the stored hash stays.
    if (!typed.trimmed().isEmpty()) {
        const QString hash = shell::HashPassword(NormalizeTypedPassword(typed));
        if (hash.isEmpty())
            refuse(u"Senha Invalida !!!"_s, EditSenha);
        SenhaGr.fieldByName(u"senha"_s).setAsString(hash);
    }
    // Reached with nothing typed and nothing stored, as for a new user whose password was left
    // out.
    if (SenhaGr.fieldByName(u"senha"_s).asString().trimmed().isEmpty())
        refuse(u"Senha Invalida !!!"_s, EditSenha);
}

// Writes the user, the rights of a new user and the cascade of a rename as one unit: either
// everything is committed or the database stays as it was. On success it reloads the list on the
// saved user; on failure it reports and aborts.
void TDireitos::storeUser()
{
    db::Connection& connection = hub_.ZivaraRede;
    const QString oldNickname = oldNickname_;
    const bool inserting = SenhaGr.state() == db::DatasetState::Insert;
    const QString nickname = SenhaGr.fieldByName(u"apelido"_s).asString();
    // The comparison is exact, so changing "ana" to "Ana" counts as a rename and rewrites the
    // other tables too.
    const bool renamed = !inserting && !oldNickname.isEmpty() && oldNickname != nickname;
    // The tables the rename reaches, looked up before anything is written.
    std::vector<const RightsCascadeStep*> present;
    if (renamed)
        for (const RightsCascadeStep& step : cascadeSteps())
            if (hub_.sql().TableExists(connection, u"select recno from "_s + QLatin1String(step.table) + u" limit 0"_s))
                present.push_back(&step);

    QString error;
    {
        // The inner block sets the lifetime of the transaction. Messages, the audit entry and the
        // reload come after it, when the outcome is settled.
        db::WriteTransaction transaction(connection);
        if (!transaction.active())
            error = connection.lastErrorText();
        if (error.isEmpty()) {
            try {
                SenhaGr.post();
            } catch (const db::Error& e) {
                // The error is kept as text instead of leaving the method, so that the rollback,
                // the audit entry and the message below still happen.
                error = QString::fromStdString(e.what());
            }
            // Read after the post, so the rights update below can find the row just inserted.
            // After a failed post its value does not matter, because exec does nothing once error
            // is set.
            const QString recno = SenhaGr.fieldByName(u"recno"_s).asString();
            // The first failure stops the rest: later calls see a filled error and send nothing,
            // and the commit below is skipped.
            auto exec = [&](const QString& sql) {
                if (error.isEmpty() && !connection.execute(sql).ok)
                    error = connection.lastErrorText();
            };
            // The rights need a statement of their own because SenhaGr's query does not carry the
            // column direitos.
            if (inserting && newUserPending_)
                exec(u"update senhagr set direitos="_s + db::quote(pendingRights_) + u" where recno="_s + db::quote(recno));
            int stepNumber = 0;
            for (const RightsCascadeStep& step : cascadeSteps()) {
                // Counted before the skip, so the number is the place in the list and not the
                // count of tables done: "venda" shows as 04 even if an earlier table is absent.
                ++stepNumber;
                if (!renamed || std::find(present.begin(), present.end(), &step) == present.end())
                    continue;
                hub_.panels().ShowStatusPanel(u"Não Interrompa - [%1/07]"_s.arg(stepNumber, 2, 10, QLatin1Char('0')));
                // Renaming ANA to BIA sends, for atendcli, one update setting responsavel to 'BIA'
                // where it is 'ANA' and a second one doing the same for atendente.
                for (const char* column : step.columns)
                    exec(u"update "_s + QLatin1String(step.table) + u" set "_s + QLatin1String(column) + u"="_s
                         + db::quote(nickname) + u" where "_s + QLatin1String(column) + u"="_s + db::quote(oldNickname));
            }
            if (renamed)
                hub_.panels().ShowStatusPanel(QString());
            if (error.isEmpty() && !transaction.commit())
                error = transaction.error();
        }
        // An uncommitted transaction is rolled back here, before the audit.
    }
    if (!error.isEmpty()) {
        hub_.auditLog().WriteAuditLog(u"Direitos"_s, u"Usuário "_s + nickname + u" não gravado: "_s + error);
        // What the database holds is shown again.
        const bool stored = SenhaGr.state() == db::DatasetState::Browse;
        if (stored) {
            newUserPending_ = false;
            openUsers(inserting ? QString() : oldNickname);
        }
        ui::ShowMessageBox(hubNickname() + u", não foi possível gravar o usuário [ "_s + nickname + u" ]: "_s + error
                               + u" !!!"_s,
                           u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        // Tells the callers that the save failed, so a row or page change that depends on it is
        // called off.
        ui::quietAbort();
    }
    oldNickname_.clear();
    newUserPending_ = false;
    pendingRights_.clear();
    EditSenha->clear();
    // The logged user's own mail settings count from now on, without a new
    // login (the mail window signs with them).
    if (nickname.compare(hubNickname(), Qt::CaseInsensitive) == 0) {
        shell::cfg::set(hub_.settings, shell::cfg::EmailAssinatura, SenhaGr.fieldByName(u"emailassinatura"_s).asString());
        shell::cfg::set(hub_.settings, shell::cfg::EmailUsuario, SenhaGr.fieldByName(u"emailusuario"_s).asString());
        shell::cfg::set(hub_.settings, shell::cfg::EmailSenha, SenhaGr.fieldByName(u"emailsenha"_s).asString());
    }
    // Comes last, because it closes the record the mail settings above are read from and moves on
    // to the saved nickname in its new place in the list.
    openUsers(nickname);
}

// Drops the pending company row when the company grid has the focus, otherwise the pending user
// with his unsaved rights. Nothing is asked.
void TDireitos::CancelarClick()
{
    oldNickname_.clear();
    if (companyGridFocused()) {
        if (VisiEmp.isOpen() && DbgEmpresa->rowCount() > 0) {
            VisiEmp.cancel();
            showCompanies();
        }
        return;
    }
    // Noted before cancel(), which ends the Insert state. A dropped new user has no list row to go
    // back to, so the list is reloaded; a dropped edit only needs the stored values shown again.
    const bool inserting = SenhaGr.state() == db::DatasetState::Insert;
    SenhaGr.cancel();
    newUserPending_ = false;
    pendingRights_.clear();
    if (inserting)
        openUsers();
    else
        Scroll();
}

// Removes the selected company row, drops a user not yet stored, or deletes a stored user after a
// question, depending on the focus and the state.
void TDireitos::ExcluirSenhaClick()
{
    oldNickname_.clear();
    if (companyGridFocused()) {
        BtExcluirClick();
        return;
    }
    if (SenhaGr.state() == db::DatasetState::Insert) {
        CancelarClick();
        return;
    }
    if (!SenhaGr.isOpen() || SenhaGr.isEmpty())
        return;
    const QString nickname = selectedNickname();
    if (!shell::askYes(u" Deseja Excluir [ "_s + nickname + u" ] do Arquivo de Senhas ?"_s))
        return;
    const QString recno = SenhaGr.fieldByName(u"recno"_s).asString();
    // The type stored, not the one being typed.
    if (lastSupervisor(recno))
        refuse(u"Não é possível excluir este usuário pois o sistema Ficará sem Supervisor. É necessário criar outro "
               "Supervisor antes de Excluir !!!"_s,
               QuadroSenha);
    // Unsaved changes to this user are given up before the delete, so the reload and the row
    // change after it find nothing to store.
    SenhaGr.cancel();
    db::Connection& connection = hub_.ZivaraRede;
    QString error;
    {
        // The companies and the user go together or not at all. Each step runs only if the one
        // before succeeded, so a failure leaves its own text in the connection's last error.
        db::WriteTransaction transaction(connection);
        const bool deleted = transaction.active()
            && connection.execute(u"delete from visiemp where Apelido="_s + db::quote(nickname)).ok
            && connection.execute(u"delete from senhagr where recno="_s + db::quote(recno)).ok;
        if (!deleted)
            error = connection.lastErrorText();
        else if (!transaction.commit())
            error = transaction.error();
    }
    if (!error.isEmpty()) {
        hub_.auditLog().WriteAuditLog(u"Direitos"_s, u"Exclusão de "_s + nickname + u": "_s + error);
        refuse(hubNickname() + u", não foi possível excluir [ "_s + nickname + u" ]: "_s + error + u" !!!"_s, QuadroSenha);
    }
    hub_.auditLog().WriteAuditLog(u"Direitos"_s, u"Excluído Usuário "_s + nickname);
    // Taken before openUsers() resets currentRow_. After deleting row 3 the selection goes to row
    // 2; after deleting row 0 it stays on 0, and with no users left nothing is selected.
    const int row = std::max(0, currentRow_ - 1);
    openUsers();
    if (row < QuadroSenha->count())
        QuadroSenha->setCurrentRow(row);
}

// Clears the way for an action that leaves the current record. On return SenhaGr is in Browse,
// unless the save was refused, in which case the abort also ends the calling action.
void TDireitos::storePending()
{
    // Brings the text still in the controls into the record first, so the test below sees a name
    // that was typed but not yet written.
    controls_->commitAll(&SenhaGr);
    // A new user of whom nothing was typed yet is dropped; any other pending
    // change is stored first, or its refusal says what is missing.
    if (SenhaGr.state() == db::DatasetState::Insert && SenhaGr.fieldByName(u"apelido"_s).asString().trimmed().isEmpty()
        && SenhaGr.fieldByName(u"nome"_s).asString().trimmed().isEmpty() && EditSenha->text().isEmpty()) {
        CancelarClick();
        return;
    }
    if (SenhaGr.state() != db::DatasetState::Browse)
        GravarDireitoClick();
}

// Inserts a copy of the selected user straight into senhagr, under a placeholder nickname and
// name, and opens it for completion. Type, mail settings, sites, sector, company, sex and rights
// are copied; photo, discount limit, holidays and formula are not.
void TDireitos::ClonarClick()
{
    if (!SenhaGr.isOpen())
        return;
    storePending();
    if (SenhaGr.isEmpty())
        return;
    const QString nickname = selectedNickname();
    if (!shell::askYes(u" Deseja Clonar [ "_s + nickname + u" ] ?"_s))
        return;
    // An unfinished clone is recognised by its full name, still kCloneName. Once a real name is
    // saved, the next clone can be made.
    auto findClone = [this]() -> QString {
        db::Query q(&hub_.ZivaraRede);
        if (hub_.sql().LocateFields(q, hub_.ZivaraRede, u"senhagr"_s, u"nome"_s, kCloneName, u"apelido"_s, QString()))
            return q.fieldByName(u"apelido"_s).asString();
        return {};
    };
    const QString waiting = findClone();
    if (!waiting.isNull() && !waiting.isEmpty()) {
        SenhaGr.cancel();
        Pg->setCurrentWidget(PgComplemento);
        // Selected before the refusal, so the message appears with the waiting clone on the screen
        // and the focus in its nickname.
        selectUser(waiting);
        refuse(hubNickname() + u", já existe senha clonada esperando conclusão de cadastro, Verifique !!!"_s, DbApelido);
    }
    const auto value = [this](const char* name) { return db::quote(SenhaGr.fieldByName(QLatin1String(name)).asString()); };
    // Taken from SenhaFree, which Scroll() opened for the same user; the user list does not hold
    // the rights.
    const QString rights = SenhaFree.isOpen() && !SenhaFree.isEmpty() ? SenhaFree.fieldByName(u"direitos"_s).asString() : QString();
    // The clone's password is a word no typed password matches: it cannot
    // log in before a password is typed for it and saved.
    const bool ok = hub_.sql().ExecNetworkSql(
        u"insert into senhagr (apelido,senha,nome,tipousuario,EmailAssinatura,EmailUsuario,EmailSenha,HomePage,setor,"
        "empresa,sexo,direitos)   VALUES (' altere aqui','altere','altere',"_s
        + value("tipousuario") + u","_s + value("emailassinatura") + u","_s + value("emailusuario") + u","_s
        + value("emailsenha") + u","_s + value("homepage") + u","_s + value("setor") + u","_s + value("empresa") + u","_s
        + value("sexo") + u","_s + db::quote(rights) + u")"_s);
    if (!ok)
        refuse(hubNickname() + u", não foi possível clonar [ "_s + nickname + u" ] !!!"_s, QuadroSenha);
    SenhaGr.cancel();
    Pg->setCurrentWidget(PgComplemento);
    // The blank in front is part of the nickname inserted above. openUsers() compares exactly, so
    // without it the clone would not be found and the first user would be shown.
    openUsers(u" altere aqui"_s);
    DbApelido->setFocus();
}

// Saves the user first, so the formula tested is the one stored. The labels are set after the save
// because its reload resets them through Scroll().
void TDireitos::TestarFormulaClick()
{
    EditRow(SenhaGr);
    GravarDireitoClick();
    QString number = formulaNumber_;
    if (number.isEmpty()) {
        LbNumero->setText(u"00000"_s);
        // Draws until the number has five digits and no zero: 812 is too short, 40713 contains a
        // zero, 58213 is taken. A number preset in formulaNumber_ skips the draw.
        while (number.size() != 5 || number.contains(u'0'))
            number = QString::number(QRandomGenerator::global()->bounded(99999));
    }
    LbNumero->setText(number);
    const QString formula = SenhaGr.fieldByName(u"algoritimo"_s).asString();
    LbSenhaCalculo->setText(shell::TLiberaSenha::FormulaAnswer(formula, number));
}

void TDireitos::ImSetorClick()
{
    shell::Screens::open(hub_, lookup::screens::EditarSetor, {u"M"_s}, this, u"Setor / Departamento"_s);
    // The reload picks up changes made in the sector screen. While the user is being inserted or
    // edited it is left out, since it would discard what was typed.
    if (SenhaGr.state() == db::DatasetState::Browse)
        openUsers(selectedNickname());
}

// Shows the rights in force: the pending text for a new user, otherwise the stored text of the
// selected one, and an empty tree when there is neither. When the page is hidden it does nothing,
// as PgChange() calls it again on opening.
void TDireitos::MontaTree()
{
    if (Pg->currentWidget() != PgDireitos)
        return;
    const QString text = newUserPending_ ? pendingRights_
        : SenhaFree.isOpen() && !SenhaFree.isEmpty() ? SenhaFree.fieldByName(u"direitos"_s).asString()
                                                      : QString();
    const ui::WaitCursor wait;
    PnProgresso->show();
    TreeDir->MontaTree(text, Progresso);
    PnProgresso->hide();
}

// Switches one right. For a new user the change is made in pendingRights_ and saved with him; for
// a stored user it goes through ToggleStoredOption() on his row in senhagr.
void TDireitos::TreeDirDblClick(QTreeWidgetItem* node)
{
    if (newUserPending_) {
        QStringList lines = shell::SplitOptionText(pendingRights_);
        shell::TOptionTree::Toggle toggle;
        // False means there is nothing to switch for this node, and the text is left untouched.
        if (!TreeDir->toggleFor(node, lines, toggle))
            return;
        // Only the line of this right is replaced. The order of the lines stays, and the node
        // alone is redrawn, so the tree keeps its place.
        lines[toggle.line] = toggle.newLine;
        pendingRights_ = shell::JoinOptionText(lines);
        TreeDir->setOn(node, toggle.on);
        return;
    }
    OptionStore store;
    store.row = &SenhaFree;
    store.table = u"senhagr"_s;
    store.column = u"direitos"_s;
    ToggleStoredOption(*TreeDir, node, store);
}

void TDireitos::DireitoTotalClick(bool withSender) { setAllRights(true, withSender); }

void TDireitos::NenhumDireitoClick(bool withSender) { setAllRights(false, withSender); }

// For a new user the text stays in memory; for a stored one it is written to his row. withSender
// tells a click on the button, which posts at once, from the call in IncluirSenhaClick(), which
// runs with newUserPending_ set and so takes the first branch.
void TDireitos::setAllRights(bool granted, bool withSender)
{
    // The catalogue's lines replace the user's as a whole, in its order.
    const QString text = rightsText(granted);
    if (newUserPending_) {
        pendingRights_ = text;
    } else if (SenhaFree.isOpen() && !SenhaFree.isEmpty()) {
        EditRow(SenhaFree);
        SenhaFree.fieldByName(u"direitos"_s).setAsString(text);
        if (withSender)
            SenhaFree.post();
    }
    MontaTree();
}

// Writes the photo at once, without waiting for the save button. An empty array sets the column to
// null. While a new user is being typed SenhaFree is closed, so nothing happens.
void TDireitos::storePhoto(const QByteArray& bitmap)
{
    if (!SenhaFree.isOpen() || SenhaFree.isEmpty())
        return;
    EditRow(SenhaFree);
    if (bitmap.isEmpty())
        SenhaFree.fieldByName(u"foto"_s).setNull();
    else
        SenhaFree.fieldByName(u"foto"_s).setAsBytes(bitmap);
    try {
        SenhaFree.post();
    } catch (const db::Error&) {
        // Ends the edit of SenhaFree, so the refused picture does not stay pending and get posted
        // with a later change of rights.
        SenhaFree.cancel();
        ImLogo->clear();
        refuse(u"Foto muito Grande para ser Gravada no Banco de Dados !!!"_s, nullptr);
    }
    showPhoto();
}

void TDireitos::loadPhotoFile(const QString& path)
{
    QImageReader reader(path);
    // Turns the picture by the orientation noted in the file, as cameras and phones write it;
    // otherwise such photos would be stored lying on their side.
    reader.setAutoTransform(true);
    storePicture(reader.read());
}

void TDireitos::storePicture(const QImage& picture)
{
    // A file that cannot be read or a clipboard without a picture arrives here as a null image.
    // Without this return its empty bytes would reach storePhoto(), which takes them as the order
    // to erase the photo.
    if (picture.isNull())
        return;
    // Stored as a Windows bitmap, as the photos have always been.
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    storePhoto(bitmap);
}

void TDireitos::AdicionarImagemClick()
{
    const QString path = ui::OpenFileName(
        this, u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmap (*.Bmp)|*.bmp"_s,
        hub_.programFolder() + u"/bmp"_s);
    if (!path.isEmpty())
        loadPhotoFile(path);
}

// The picture comes from the clipboard, so it has to be copied there beforehand. With none there,
// storePicture() returns and the stored photo stays.
void TDireitos::CapturarFotoClick()
{
    storePicture(QGuiApplication::clipboard()->image());
}

void TDireitos::LimparImagemClick() { storePhoto({}); }

void TDireitos::BtExcluirClick()
{
    if (!VisiEmp.isOpen() || VisiEmp.isEmpty())
        return;
    const int row = DbgEmpresa->currentRow();
    if (row >= 0)
        VisiEmp.moveTo(row + 1);
    // A row not yet posted is only dropped; a stored one is deleted from visiemp, without a
    // question.
    if (VisiEmp.state() == db::DatasetState::Insert)
        VisiEmp.cancel();
    else
        VisiEmp.remove();
    showCompanies();
}

// Sees the events of the child widgets before they do. Returning true consumes the event; leaving
// the switch passes it on to its normal handling.
bool TDireitos::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Any key pressed in this window counts as activity and puts off the idle timeout.
        hub_.clock().restartIdleTimer();
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == QuadroSenha && key->key() == Qt::Key_Insert) {
            ui::runGuarded([this] { IncluirSenhaClick(); });
            return true;
        }
        if (watched == DbgEmpresa) {
            if (key->key() == Qt::Key_Insert) {
                ui::runGuarded([this] { IncluirSenhaClick(); });
                return true;
            }
            if (key->key() == Qt::Key_F3) {
                ui::runGuarded([this] {
                    if (!VisiEmp.isOpen() || VisiEmp.isEmpty())
                        return;
                    const int row = DbgEmpresa->currentRow();
                    // In Browse the dataset is moved to the row selected in the grid. A row being
                    // inserted or edited is already the current one and must not be left before
                    // the lookup fills it.
                    if (row >= 0 && VisiEmp.state() == db::DatasetState::Browse)
                        VisiEmp.moveTo(row + 1);
                    EditRow(VisiEmp);
                    shell::OpenF3Lookup(hub_, u"Empresa"_s, u"zivararede"_s, u"Descricao"_s, QString(), QString(),
                                        u"Empresas do Grupo"_s, 250, 0, 0, 250,
                                        shell::FieldTarget{&VisiEmp, u"descricao"_s}, u"Descricao"_s, QString(),
                                        nullptr, QString(), true);
                    showCompanies();
                });
                return true;
            }
            // Characters that print are answered with the hint and swallowed. Enter, Tab and the
            // arrows carry no printable text, so they still move through the grid.
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                ui::ShowMessageBox(u"Essa Tabela só pode ser alterada usando a tecla [ F3 ] Tecle (Enter)"_s,
                                   u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
                return true;
            }
        }
        if (key->key() == Qt::Key_F1) {
            shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::MouseButtonRelease: {
        // The sector and the company are chosen from their tables: their list
        // opens when the field is entered, or clicked while it has the focus
        // (as after a refusal that put the focus there).
        const bool entered = event->type() == QEvent::FocusIn && [&] {
            // Coming back to the window, closing a popup, or a plain setFocus() from code does not
            // count as entering. Otherwise the list would open again as soon as it closed, or on
            // top of a refusal that put the focus here. Tab and a mouse click do count.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::OtherFocusReason;
        }();
        if ((watched == DbSetor || watched == DbEmpresa) && (entered || shell::clickReopensList(watched, event))) {
            auto* target = static_cast<QLineEdit*>(watched);
            const bool sector = target == DbSetor;
            // The lower left corner of the field in screen coordinates, so the list opens right
            // beneath it.
            const QPoint below = target->mapToGlobal(QPoint(0, target->height()));
            ui::runGuarded([&] {
                shell::OpenComboLookup(hub_, sector ? u"setor"_s : u"empresa"_s, u"zivararede"_s, u"descricao"_s,
                                       QString(), target->width(), below.x(), below.y(), target->height() * 10, target,
                                       true, shell::FieldTarget{}, sector ? static_cast<QWidget*>(DbTipoUsuario)
                                                                          : static_cast<QWidget*>(DbDesconto));
            });
        }
        break;
    }
    case QEvent::ContextMenu:
        // When the widget has a help topic the right click shows it and the usual context menu is
        // suppressed; otherwise the menu appears as normal.
        if (shell::ShowHelpTopicOf(hub_, watched))
            return true;
        break;
    default:
        break;
    }
    return ui::Screen::eventFilter(watched, event);
}

// Catches Insert when the focused widget leaves the key unused, so a new user can be started from
// the other fields too. The user list and the company grid are served earlier, in eventFilter().
void TDireitos::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Insert) {
        ui::runGuarded([this] { IncluirSenhaClick(); });
        return;
    }
    ui::Screen::keyPressEvent(event);
}

// Closing discards unsaved changes in the three datasets without asking. Each is cancelled before
// it is closed, so no pending row is left to be posted.
void TDireitos::closeEvent(QCloseEvent* event)
{
    SenhaGr.cancel();
    SenhaGr.close();
    SenhaFree.cancel();
    SenhaFree.close();
    VisiEmp.cancel();
    VisiEmp.close();
    ui::Screen::closeEvent(event);
}

} // namespace admin::internal
