/*
 * Maintains the group's companies and keeps their names consistent across the database. The grid,
 * the edits, the counter table and the logo all work on the single Empresa dataset: input goes
 * through setFieldText, and showRow copies the current row back to the widgets. The dataset's
 * events enforce the rules, so posting runs EmpresaBeforePost and then EmpresaAfterPost, whose
 * cascade carries a new name into the other tables inside the transaction opened by post().
 * NomeAnterior links these steps: it holds the stored name during an edit and is empty for a new
 * company. Deleting first looks for rows that still name the company, and closing settles the
 * multi-company mode.
 */
#include "admin/company/tabelaempresa.h"
#include "shell/routines/storedpictures.h"
#include "shell/components/registergrid.h"
#include "platform/ui/screenfit.h"
#include "data/genericodb.h"
#include "data/tabledef.h"
#include "platform/db/connection.h"
#include "platform/ui/cursor.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/menu/screens.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QBuffer>
#include <algorithm>
#include <iterator>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <optional>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin::internal {

namespace {

// A dataset field and its caption. For an edit the field name is also the widget's object name
// and, in lower case, its key in edits.
struct Column {
    const char* field;
    const char* title;
};
// The order fixes the grid's columns, and the widths set in the constructor follow it by position.
const Column kGridColumns[] = {
    {"Descricao", "Nome Empresa"}, {"Fantasia", "Fantasia"}, {"RazaoSocial", "Razão Social"}, {"CNPJ", "CNPJ"}, {"CGA", "CGA"},
};
// The position in this array is the column in Numeracao. The header, showRow and the itemChanged
// handler all look a counter up by that index.
const Column kCounters[] = {
    {"NumeroVenda", "N.Venda"},
    {"NumeroCompra", "N.Compra"},
    {"NumeroOrcamento", "N.Orcamento"},
    {"NumeroOrdemServico", "N.Ordem Serviço"},
    {"NumeroEntradaInterna", "N.Ent.Interna"},
    {"NumeroSaidaInterna", "N.Saida Interna"},
    {"NumeroPedido", "N.Pedido"},
    {"NumeroDevCliente", "N. Dev.Cliente"},
    {"NumeroDevFornecedor", "N.Dev.Fornecedor"},
    {"NumeroPedidoFornecedor", "N.Ped.Fornecedor"},
    {"NumeroNotaFiscal", "N.Nota Fiscal"},
    {"NumeroCompraConsignada", "N.Compra Consignada"},
};
const Column kAddressFields[] = {
    {"InscricaoEstadual", "Inscrição Estadual"}, {"Endereco", "Endereço"},          {"Cidade", "Cidade"},
    {"Cep", "Cep"},                             {"CodigoConvenio", "Código Convênio"}, {"Bairro", "Bairro"},
    {"SiglaEstado", "Estado"},                  {"Contato", "Contato"},            {"CodigoNatureza", "Código Natureza"},
    {"FaxEstado", "Fax"},                       {"CodigoArquivo", "Código Arquivo"}, {"Complemento", "Complemento"},
    {"Numero", "Número"},                       {"Telefone", "Telefone"},          {"InscricaoMunicipal", "Inscrição Municipal"},
};

// The tables whose Empresa column names another firm than one of the
// group's companies: the member's employer of the union's records and the
// full name the configuration prints on documents. A rename leaves them be,
// as it leaves the monthly audit logs, which keep what was done under the
// name of its day, and a company they name may still be deleted.
const char* const kOtherFirm[] = {
    "configgr",           "sindicatobeneficio", "sindicatocalculo", "sindicatocipa",        "sindicatodespesa",
    "sindicatodocumento", "sindicatodsst",      "sindicatodsstprg", "sindicatohomologacao", "sindicatojuridico",
    "sindicatolicitacao", "sindicatoprocesso",  "sindicatotriagem",
};

// One table the rename cascade carries a company's name through.
struct CompanyCascadeStep {
    // In lower case, so it can be compared with the names above and with the server's list of
    // tables.
    QString table;
    bool company = false;  // its Empresa
    bool lowered = false;  // its EmpresaBaixa
};

// Every table the program defines (its scratch tables aside) with an Empresa
// or an EmpresaBaixa column, in the catalogue's order, but those of
// kOtherFirm: a table added to the schema is renamed with the others.
const std::vector<CompanyCascadeStep>& companyCascade()
{
    // Built on the first call and kept for the life of the program. deletionChecks holds pointers
    // into this vector, so it must not change after that.
    static const std::vector<CompanyCascadeStep> steps = [] {
        std::vector<CompanyCascadeStep> out;
        const data::TableCatalog& catalog = data::catalog();
        for (const QString& name : catalog.registryNames()) {
            const data::TableDef* def = catalog.definition(name);
            if (!def || def->selector.contains(QLatin1String("tmp"), Qt::CaseInsensitive))
                continue;
            const QString table = def->table.toLower();
            if (std::any_of(std::begin(kOtherFirm), std::end(kOtherFirm), [&](const char* t) { return table == QLatin1String(t); }))
                continue;
            CompanyCascadeStep found{table};
            for (const data::ColumnSpec& c : data::parseColumns(def->columns)) {
                // Or-ed over the columns, so a match is not lost when later columns differ.
                found.company = found.company || c.name.compare(QLatin1String("Empresa"), Qt::CaseInsensitive) == 0;
                found.lowered = found.lowered || c.name.compare(QLatin1String("EmpresaBaixa"), Qt::CaseInsensitive) == 0;
            }
            if (!found.company && !found.lowered)
                continue;
            // A table two definitions build has the columns of both.
            auto known = std::find_if(out.begin(), out.end(), [&](const CompanyCascadeStep& s) { return s.table == table; });
            if (known == out.end()) {
                out.push_back(found);
            } else {
                known->company = known->company || found.company;
                known->lowered = known->lowered || found.lowered;
            }
        }
        return out;
    }();
    return steps;
}

// How the refusal to delete a company names the tables the screen has always
// told by what they hold; any other table is named by itself.
const std::pair<const char*, const char*> kInUse[] = {
    {"moviment", ", Impossível Excluir, Empresa utilizada na Moviemtação de Combustivel no Petrax !!!"},
    {"vendedor", ", Impossível Excluir, Empresa utilizada na Tabela de Vendedor / Funcionário !!!"},
    {"recpag", ", Impossível Excluir, Empresa utilizada no Arquivo de Contas a Pagar/Pagas/Receber/Recebidas/Fundos Perdidos/"
               "Comissão a Pagar/Comissões Pagas !!!"},
    {"cliente", ", Impossível Excluir, Empresa utilizada no Arquivo de Clientes !!!"},
    {"fornec", ", Impossível Excluir, Empresa utilizada no Arquivo de Fornecedores !!!"},
    {"estoque", ", Impossível Excluir, Empresa utilizada no Arquivo de Estoque !!!"},
    {"venda", ", Impossível Excluir, Empresa utilizada no Arquivo de Movimentação de Estoque !!!"},
    {"os", ", Impossível Excluir, Empresa utilizada no Arquivo de Movimentação de Estoque Ordem de Serviço/Orçamento !!!"},
    {"caixa", ", Impossível Excluir, Empresa utilizada no Movimento de Caixa !!!"},
};

// The place of a table among those of kInUse; past them for any other.
int inUseRank(const QString& table)
{
    // "cliente" gives 3, for instance, and a table that is not listed gives 9, the size of the
    // array. That sorts it after the listed ones and tells inUseMessage to use the general text.
    const auto named = std::find_if(std::begin(kInUse), std::end(kInUse), [&](const auto& t) { return table == QLatin1String(t.first); });
    return int(std::distance(std::begin(kInUse), named));
}

// The tables a company must be absent from before it is deleted: those a
// rename carries its name through, so that no row is left naming a company
// that is gone; the ones of kInUse first, in their order.
const std::vector<const CompanyCascadeStep*>& deletionChecks()
{
    static const std::vector<const CompanyCascadeStep*> checks = [] {
        std::vector<const CompanyCascadeStep*> out;
        for (const CompanyCascadeStep& step : companyCascade())
            out.push_back(&step);
        // A stable sort, because the unlisted tables all share one rank and are to keep the
        // catalogue's order among themselves.
        std::stable_sort(out.begin(), out.end(),
                         [](const CompanyCascadeStep* a, const CompanyCascadeStep* b) { return inUseRank(a->table) < inUseRank(b->table); });
        return out;
    }();
    return checks;
}

// The refusal for a company found in the table, after the nickname.
QString inUseMessage(const QString& table)
{
    const int rank = inUseRank(table);
    if (rank < int(std::size(kInUse)))
        return QString::fromUtf8(kInUse[rank].second);
    return QStringLiteral(", Impossível Excluir, Empresa utilizada na Tabela ") + table + QStringLiteral(" !!!");
}

// Pads to two digits for the progress texts: 7 becomes "07", while 123 stays "123".
QString twoDigits(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// The grid draws its selected and focused cell yellow with black text.
class YellowCurrentCell : public shell::RegisterCellDelegate {
public:
    using shell::RegisterCellDelegate::RegisterCellDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_HasFocus || option->state & QStyle::State_Selected) {
            option->backgroundBrush = QColor(255, 255, 0);
            // Both text roles are set because the style picks one or the other depending on
            // whether the cell is drawn as selected.
            option->palette.setColor(QPalette::Text, Qt::black);
            option->palette.setColor(QPalette::HighlightedText, Qt::black);
            option->palette.setColor(QPalette::Highlight, QColor(255, 255, 0));
        }
    }
};

} // namespace

// ---------------------------------------------------------------- screen

TTabelaEmpresa::TTabelaEmpresa(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Empresa(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(QStringLiteral("TabelaEmpresa"));
    setWindowTitle(QStringLiteral(" Tabela de Empresas do Grupo"));
    picturesFolder_ = hub_.programFolder() + QStringLiteral("/bmp");
    auto* layout = new QVBoxLayout(this);

    DbgEmpresa = new QTableView(this);
    DbgEmpresa->setObjectName(QStringLiteral("DbgEmpresa"));
    model = new ui::QueryGridModel(this);
    std::vector<ui::GridColumn> columns;
    for (const Column& c : kGridColumns)
        columns.push_back({.field = QLatin1String(c.field), .title = QString::fromUtf8(c.title), .editable = true});
    model->bind(Empresa, std::move(columns));
    // Typing a cell moves to its row (posting a pending change first) and
    // goes through the field rules.
    model->setCellEditor([this](int row, const QString& field, const QString& text) {
        // goToRow fails when the pending row is refused. The text is then rejected rather than
        // written into a row the user did not type in.
        if (!goToRow(row))
            return false;
        setFieldText(field, text);
        return true;
    });
    DbgEmpresa->setModel(model);
    DbgEmpresa->setItemDelegate(new YellowCurrentCell(DbgEmpresa));
    DbgEmpresa->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgEmpresa->setSelectionBehavior(QAbstractItemView::SelectItems);
    DbgEmpresa->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    DbgEmpresa->verticalHeader()->setDefaultSectionSize(20);
    DbgEmpresa->setMinimumHeight(160);
    DbgEmpresa->setMinimumWidth(870);
    // One width for each entry of kGridColumns, in the same order.
    const int widths[] = {120, 200, 260, 140, 120};
    for (int c = 0; c < int(std::size(widths)); ++c)
        DbgEmpresa->setColumnWidth(c, widths[c]);
    DbgEmpresa->installEventFilter(this);
    layout->addWidget(DbgEmpresa, 1);
    connect(DbgEmpresa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // recNo counts from 1 and grid rows from 0. When both already agree, the selection
                // was moved by showRow to follow the dataset, and there is nothing to do.
                if (!current.isValid() || current.row() == Empresa.recNo() - 1)
                    return;
                // Stays false when goToRow is aborted by an exception, so that case also puts the
                // selection back. The step back is queued because the selection model is still in
                // the middle of its own change.
                bool moved = false;
                ui::runGuarded([&] { moved = goToRow(current.row()); });
                if (!moved && previous.isValid())
                    QMetaObject::invokeMethod(this, [this, previous] { DbgEmpresa->setCurrentIndex(previous); }, Qt::QueuedConnection);
            });

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    auto addEdit = [this](QGridLayout* grid, int row, int column, const Column& c) {
        auto* label = new QLabel(QString::fromUtf8(c.title), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(c.field));
        label->setBuddy(edit);
        // Each pair takes two grid columns: logical column 1 has its label in grid column 2 and
        // its edit in 3.
        grid->addWidget(label, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        edit->setMinimumWidth(220);
        // The key is in lower case; a lookup with the field's original spelling would find
        // nothing.
        edits.insert(QString::fromLatin1(c.field).toLower(), edit);
        edit->installEventFilter(this);
        // textEdited fires for the user's typing and not for setText, so showRow can fill the edit
        // without starting a change. The value is passed on unsettled, because rewriting it at
        // each keystroke would disturb the typing.
        connect(edit, &QLineEdit::textEdited, this, [this, field = QString::fromLatin1(c.field)](const QString& text) {
            ui::runGuarded([&] { setFieldText(field, text, false); });
        });
        // The typed value is settled (upper-cased where due) on leaving.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field = QString::fromLatin1(c.field)] {
            // Only a change already under way is settled. Without the state test, merely passing
            // through a field would put the row into edit mode.
            if (!showingRow_ && Empresa.isOpen() && Empresa.state() != db::DatasetState::Browse && Empresa.currentRow())
                ui::runGuarded([&] { setFieldText(field, edit->text()); });
        });
    };
    auto* address = new QWidget(this);
    auto* addressGrid = new QGridLayout(address);
    // Two fields a row: entry 5 lands in row 2, right-hand column.
    for (int i = 0; i < int(std::size(kAddressFields)); ++i)
        addEdit(addressGrid, i / 2, i % 2, kAddressFields[i]);
    // Has to follow the loop that fills edits. The mask admits only digits, eight at the most.
    edits.value(QStringLiteral("cep"))->setInputMask(QStringLiteral("99999999"));
    Paginas->addTab(address, QStringLiteral("Nota Eletrônica, Dados para Sintegra, DMS"));

    auto* logo = new QWidget(this);
    auto* logoLayout = new QHBoxLayout(logo);
    Logomarca = new QLabel(logo);
    Logomarca->setObjectName(QStringLiteral("Logomarca"));
    Logomarca->setFixedSize(150, 70);
    Logomarca->setFrameShape(QFrame::Box);
    Logomarca->setAlignment(Qt::AlignCenter);
    LogoJPG = new QPushButton(QStringLiteral("Logotipo Formato JPG"), logo);
    LogoJPG->setObjectName(QStringLiteral("LogoJPG"));
    LogoBMP = new QPushButton(QStringLiteral("Logotipo Formato BMP"), logo);
    LogoBMP->setObjectName(QStringLiteral("LogoBMP"));
    auto* help = new QLabel(QStringLiteral("A logomarca é impressa nas listagens de uma só empresa (recibos, notas de venda). "
                                           "Use uma imagem de cerca de 60 pixels de altura por 140 de largura (1,60 cm por 3,80 cm)."),
                            logo);
    help->setWordWrap(true);
    auto* logoButtons = new QVBoxLayout;
    logoButtons->addWidget(LogoJPG);
    logoButtons->addWidget(LogoBMP);
    logoButtons->addStretch();
    logoLayout->addWidget(Logomarca);
    logoLayout->addLayout(logoButtons);
    logoLayout->addWidget(help, 1);
    Paginas->addTab(logo, QStringLiteral("Logomarca"));
    connect(LogoJPG, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { LogoJPGClick(); }); });
    connect(LogoBMP, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { LogoBMPClick(); }); });

    Numeracao = new QTableWidget(1, int(std::size(kCounters)), this);
    Numeracao->setObjectName(QStringLiteral("Numeracao"));
    for (int c = 0; c < int(std::size(kCounters)); ++c) {
        Numeracao->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kCounters[c].title)));
        Numeracao->setColumnWidth(c, 95);
    }
    Numeracao->verticalHeader()->hide();
    // Unlike textEdited, itemChanged also fires when the program sets a cell. showingRow_ keeps
    // the values written by showRow from coming back as edits.
    connect(Numeracao, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (showingRow_)
            return;
        ui::runGuarded([&] { setFieldText(QLatin1String(kCounters[item->column()].field), item->text()); });
    });
    Paginas->addTab(Numeracao, QStringLiteral("Numeração"));

    auto* fiscal = new QWidget(this);
    auto* fiscalGrid = new QGridLayout(fiscal);
    addEdit(fiscalGrid, 0, 0, {"Serial", "Serial da Impressora"});
    addEdit(fiscalGrid, 1, 0, {"NumeroSequencial", "Número Sequencial da Imrpessora"});
    fiscalGrid->setColumnStretch(2, 1);
    Paginas->addTab(fiscal, QStringLiteral("Sintegra de Impressora Fiscal"));

    auto* sale = new QWidget(this);
    auto* saleGrid = new QGridLayout(sale);
    addEdit(saleGrid, 0, 0, {"EmpresaNomeCompleto", "Nome da Empresa"});
    addEdit(saleGrid, 1, 0, {"VendaMensagem", "Mensagem"});
    addEdit(saleGrid, 2, 0, {"VendaDados", "Dados"});
    Paginas->addTab(sale, QStringLiteral("Complemento Venda"));
    layout->addWidget(Paginas);

    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* name, const QString& text, const QString& picture) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter from pressing a button while the user is moving between fields.
        b->setAutoDefault(false);
        b->setIcon(QIcon(hub_.programFolder() + QStringLiteral("/bmp/") + picture));
        bar->addWidget(b);
        return b;
    };
    Excluir = button("Excluir", QStringLiteral("&Excluir"), QStringLiteral("excluir.bmp"));
    Cancelar = button("Cancelar", QStringLiteral("Cance&Lar"), QStringLiteral("cancelar.bmp"));
    Incluir = button("Incluir", QStringLiteral("Ins"), QStringLiteral("incluir.bmp"));
    Gravar = button("Gravar", QStringLiteral("&Salvar"), QStringLiteral("gravar.bmp"));
    Saida = button("Saida", QStringLiteral("Esc"), QStringLiteral("saida.bmp"));
    bar->addStretch();
    layout->addLayout(bar);
    connect(Excluir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ExcluirClick(); }); });
    connect(Cancelar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { CancelarClick(); }); });
    connect(Incluir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { IncluirClick(); }); });
    connect(Gravar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GravarClick(); }); });
    connect(Saida, &QPushButton::clicked, this, [this] { SaidaClick(); });
    setEscapeButton(Saida);

    auto* status = new QHBoxLayout;
    // The first three panels have fixed widths and the fourth takes the remaining space. Panel 0
    // shows what is happening to the row: Inclusão, Alteração or Gravado.
    const int panelWidths[] = {70, 100, 45, 30};
    for (int i = 0; i < 4; ++i) {
        Panels[i] = new QLabel(this);
        Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        Panels[i]->setFrameShape(QFrame::Panel);
        Panels[i]->setFrameShadow(QFrame::Sunken);
        if (i < 3)
            Panels[i]->setFixedWidth(panelWidths[i]);
        status->addWidget(Panels[i], i == 3 ? 1 : 0);
    }
    layout->addLayout(status);

    // Wired at the end of the constructor, since the handlers use the panels, the edits and the
    // grid created above.
    Empresa.events.beforeInsert = [this](db::Query& q) { EmpresaBeforeInsert(q); };
    Empresa.events.afterInsert = [this](db::Query& q) { EmpresaAfterInsert(q); };
    Empresa.events.beforeEdit = [this](db::Query& q) { EmpresaBeforeEdit(q); };
    Empresa.events.afterEdit = [this](db::Query& q) { EmpresaAfterEdit(q); };
    Empresa.events.beforePost = [this](db::Query& q) { EmpresaBeforePost(q); };
    Empresa.events.afterPost = [this](db::Query& q) { EmpresaAfterPost(q); };
    Empresa.events.afterCancel = [this](db::Query& q) { EmpresaAfterCancel(q); };
    // Leaving a row clears the state panels just as a cancel does, hence the shared handler.
    Empresa.events.beforeScroll = [this](db::Query& q) { EmpresaAfterCancel(q); };
    Empresa.events.afterScroll = [this](db::Query&) { showRow(); };
    Empresa.events.beforeDelete = [this](db::Query& q) { EmpresaBeforeDelete(q); };
    Empresa.events.beforeClose = [this](db::Query& q) { EmpresaBeforeClose(q); };

    hub_.panels().TipoVideo(this);
}

TTabelaEmpresa::~TTabelaEmpresa()
{
    // Closing without the close event (a screen freed by its owner) still
    // settles the multi-company mode.
    if (!closing_)
        ui::runGuarded([this] { FormClose(); });
}

void TTabelaEmpresa::Mostra(shell::HubContext& hub, QWidget* parent)
{
    // The form lives on this stack frame and is built only if openSingle calls the factory. exec
    // blocks until the window closes, and the optional destroys it on return. When a screen is
    // already open, created stays false and no second one is run.
    std::optional<TTabelaEmpresa> form;
    bool created = false;
    shell::Screens::openSingle<TTabelaEmpresa>([&] { return &form.emplace(hub, parent); }, &created);
    if (created)
        form->exec();
}

void TTabelaEmpresa::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    // The window system sends spontaneous show events, for instance on restoring a minimised
    // window. Loading again then would discard the user's place, so only the program's own show
    // counts.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(); });
}

void TTabelaEmpresa::FormShow()
{
    // Comes first, because the title further down counts the rows that this loads.
    reopen();
    shell::ColorGridTitles(DbgEmpresa, ui::clNavy, ui::clWhite, 0);
    // The visibility of the buttons doubles as the right itself: setFieldText, EmpresaBeforeInsert
    // and the Ins key ask whether Incluir is hidden instead of reading the rights again.
    Excluir->setVisible(hub_.rights().UserHasRight(QStringLiteral("EmpresaExcluir")));
    Incluir->setVisible(hub_.rights().UserHasRight(QStringLiteral("EmpresaIncluir")));
    // Typing is not blocked by this flag. The refusal comes in EmpresaBeforePost, and a new row is
    // exempt from it.
    SemDireitoAlterar = !hub_.rights().UserHasRight(QStringLiteral("EmpresaAlterar"));
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // The size is cut to the available area before the position is worked out from it. With an
        // offset of 40, 1000 available and a height of 600, the top becomes (40 + 1000 - 600 - 27)
        // / 2 = 206.
        resize(qMin(width(), r.width()), qMin(height(), r.height()));
        const int top = shell::cfg::text(hub_.settings, shell::cfg::Altura).toInt();
        move((r.width() - width()) / 2, (top + r.height() - height() - 27) / 2);
        ui::fitIntoScreen(this);
    }
    setWindowTitle(QStringLiteral(" Tabela de Empresas do Grupo ( Total = %1 )").arg(Empresa.recordCount()));
    DbgEmpresa->setFocus();
}

void TTabelaEmpresa::reopen(const QString& keepName)
{
    // A reopen is no close of the screen: the visible companies stay.
    const auto beforeClose = std::exchange(Empresa.events.beforeClose, {});
    hub_.sql().OpenQueryRetrying(Empresa, hub_.ZivaraRede, QStringLiteral("select * from empresa order by Descricao"), false);
    // Put back at once, so that the real close in FormClose still runs the handler.
    Empresa.events.beforeClose = beforeClose;
    if (!keepName.isEmpty())
        Empresa.locate(QStringLiteral("Descricao"), {keepName});
    // The model and the widgets describe the rows of the previous open, so both are refreshed
    // after the dataset has its new position.
    model->reload();
    showRow();
}

void TTabelaEmpresa::showRow()
{
    // Marks the widgets as being filled by the program. While it is set, the Numeracao and
    // editingFinished handlers write nothing to the dataset.
    showingRow_ = true;
    // With no current row each edit and counter is blanked, so no value of a company shown earlier
    // stays on the screen.
    const bool any = Empresa.isOpen() && Empresa.currentRow();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        const QString text = any && Empresa.hasField(it.key()) ? Empresa.fieldByName(it.key()).asString() : QString();
        // Text that is already right is not set again, since setText would move the cursor of a
        // field the user is typing in.
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    for (int c = 0; c < Numeracao->columnCount(); ++c) {
        const QString text = any ? Empresa.fieldByName(QLatin1String(kCounters[c].field)).asString() : QString();
        // The cells are created on the first pass and reused afterwards.
        if (!Numeracao->item(0, c))
            Numeracao->setItem(0, c, new QTableWidgetItem);
        Numeracao->item(0, c)->setText(text);
    }
    // Remains a null image when the row has no logo or its bytes cannot be decoded, and is handed
    // to framedPicture in that state.
    QImage image;
    if (any && !Empresa.fieldByName(QStringLiteral("Logomarca")).isNull())
        image.loadFromData(Empresa.fieldByName(QStringLiteral("Logomarca")).asBytes());
    Logomarca->setPixmap(shell::framedPicture(image, Logomarca->contentsRect().size()));
    if (any) {
        // Moves the grid's selection to the dataset's row and keeps the column. As recNo already
        // matches, the currentRowChanged handler returns at once and no loop arises.
        const QModelIndex current = DbgEmpresa->currentIndex();
        const int row = Empresa.recNo() - 1;
        if (!current.isValid() || current.row() != row)
            DbgEmpresa->setCurrentIndex(model->index(row, current.isValid() ? current.column() : 0));
    }
    showingRow_ = false;
}

void TTabelaEmpresa::setPanel(int panel, const QString& text) { Panels[panel]->setText(text); }

// Takes a grid row counted from 0 and moves the dataset to the record counted from 1, so row 3 is
// record 4. A pending change is posted first; false means it was refused and the dataset has not
// been moved to the requested row.
bool TTabelaEmpresa::goToRow(int row)
{
    if (row == Empresa.recNo() - 1)
        return true;
    if (Empresa.state() == db::DatasetState::Edit || Empresa.state() == db::DatasetState::Insert) {
        if (!post())
            return false;
    }
    Empresa.moveTo(row + 1);
    return true;
}

// The single way in for text from the grid, the edits and the counters. It puts the dataset into
// edit or insert mode if needed, stores the value and refreshes the grid's row. Pass settled as
// false while the user is still typing, so the text is stored exactly as typed.
void TTabelaEmpresa::setFieldText(const QString& field, const QString& text, bool settled)
{
    if (field.isEmpty() || !Empresa.isOpen())
        return;
    if (Empresa.state() == db::DatasetState::Browse) {
        if (Empresa.isEmpty()) {
            // Typing in an empty table starts a new row, as the grid would.
            if (Incluir->isHidden())
                return;
            // Passes through EmpresaBeforeInsert, which admits a row into an empty table as long
            // as Incluir is visible.
            Empresa.append();
        } else {
            Empresa.edit();
        }
    }
    QString value = text;
    // Maiusculas: the stored addresses are upper-cased, without quotes.
    if (settled
        && (field.compare(QLatin1String("RazaoSocial"), Qt::CaseInsensitive) == 0
            || field.compare(QLatin1String("Endereco"), Qt::CaseInsensitive) == 0))
        value = shell::TrimText(shell::UpperCaseNoQuotes(text));
    Empresa.fieldByName(field).setAsString(value);
    model->refreshCurrent();
    // The widgets are rewritten only when settling changed the text; otherwise they already show
    // it.
    if (value != text)
        showRow();
}

// ----------------------------------------------------------------- adding

void TTabelaEmpresa::EmpresaBeforeInsert(db::Query&)
{
    // AntesIncluir until the first use of "Ins", AborteInclusao after it: a
    // row is added while "Ins" is offered, and after its first use only to
    // an empty table.
    const bool allowed = !Incluir->isHidden() && (!guardStrict_ || Empresa.isEmpty());
    if (!allowed)
        ui::quietAbort();
}

void TTabelaEmpresa::IncluirClick()
{
    // The change in progress is saved first. If it is refused, no new row is started and the user
    // stays on the one that needs attention.
    if (Empresa.state() == db::DatasetState::Edit || Empresa.state() == db::DatasetState::Insert) {
        if (!post())
            return;
    }
    // Lifted for this one append, because EmpresaBeforeInsert would otherwise refuse a row in a
    // table that already has companies. Set again right after, it stops other ways in, such as the
    // Down key on the last row.
    guardStrict_ = false;
    Empresa.append();
    guardStrict_ = true;
    model->reload();
    showRow();
    // showRow keeps the column the user was in. This moves to column 0, the company's name, which
    // a new row needs in order to be stored.
    DbgEmpresa->setCurrentIndex(model->index(Empresa.recNo() - 1, 0));
    DbgEmpresa->setFocus();
}

void TTabelaEmpresa::EmpresaAfterInsert(db::Query&)
{
    // An empty former name is how cascade recognises a new company, so nothing may be left here
    // from an earlier edit.
    NomeAnterior.clear();
    setPanel(3, {});
    setPanel(0, QStringLiteral("Inclusão"));
}

// Read before the edit begins, while the field still holds the stored name. At post time it
// already holds the new one, and the rows to rename could no longer be found.
void TTabelaEmpresa::EmpresaBeforeEdit(db::Query& q) { NomeAnterior = q.fieldByName(QStringLiteral("Descricao")).asString(); }

void TTabelaEmpresa::EmpresaAfterEdit(db::Query&)
{
    setPanel(3, {});
    setPanel(0, QStringLiteral("Alteração"));
}

void TTabelaEmpresa::EmpresaAfterCancel(db::Query&)
{
    setPanel(0, {});
    setPanel(3, {});
}

// ---------------------------------------------------------------- posting

void TTabelaEmpresa::EmpresaBeforePost(db::Query& q)
{
    const QString nick = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const bool isNew = q.state() == db::DatasetState::Insert;
    const QString name = q.fieldByName(QStringLiteral("Descricao")).asString();
    if (SemDireitoAlterar && !isNew) {
        ui::ShowMessageBox(nick + QStringLiteral(" Você não tem Direito a Alterar esta Tabela, operação Abortarda !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"));
        // The typed values are discarded before the abort, so the user is not held on a row that
        // can never be saved. The name checks below abort without a cancel and leave the row open
        // for correction.
        q.cancel();
        ui::quietAbort();
    }
    if (name.contains(QLatin1Char('\''))) {
        ui::ShowMessageBox(nick + QStringLiteral(", não é permitido Apóstrofo no Nome da Empresa !!!"), QStringLiteral("Atenção"),
                           QStringLiteral("OK"));
        DbgEmpresa->setCurrentIndex(model->index(q.recNo() - 1, 0));
        DbgEmpresa->setFocus();
        ui::quietAbort();
    }
    // An existing company cannot lose its name: its rows would be left
    // naming no company.
    if (!isNew && name.trimmed().isEmpty()) {
        ui::ShowMessageBox(nick + QStringLiteral(", Nome da Empresa não pode ficar em Branco !!!"), QStringLiteral("Atenção"),
                           QStringLiteral("OK"), 0, ui::clRed);
        DbgEmpresa->setCurrentIndex(model->index(q.recNo() - 1, 0));
        DbgEmpresa->setFocus();
        ui::quietAbort();
    }
    {
        db::Query same(&hub_.ZivaraRede);
        if (same.open(QStringLiteral("select recno from empresa where descricao=") + hub_.ZivaraRede.quote(name))) {
            // Finding the row itself is no duplicate. Editing recno 7, a result of 7 alone passes,
            // while 7 and 9 is refused. A new row has no number to exclude, so one match is enough
            // to refuse it.
            const QString own = isNew ? QString() : q.fieldByName(QStringLiteral("recno")).asString();
            for (same.first(); !same.eof(); same.next())
                if (same.field(0).asString() != own) {
                    DbgEmpresa->setCurrentIndex(model->index(q.recNo() - 1, 0));
                    DbgEmpresa->setFocus();
                    ui::ShowMessageBox(nick + QStringLiteral(", nome de Empresa já existe !!!"), QStringLiteral("Atenção"),
                                       QStringLiteral("OK"), 0, ui::clRed);
                    ui::quietAbort();
                }
        }
    }
    // Asked when the table is reported as holding no company yet, because saving the first one
    // turns the installation into a multi-company one when the screen closes.
    if (hub_.sql().IsNetworkTableEmpty(QStringLiteral("Empresa"), QStringLiteral("descricao"), QString())) {
        const QString question =
            nick + QStringLiteral(", você está Preenchendo a Tabela de Multi-Empresa ")
            + QStringLiteral("ela foi criada para gerenciar varias empresas de um Mesmo Grupo, ou seja se você quer ")
            + QStringLiteral("gerenciar varias Empresas ou Filiais pertencentes a você preencha aqui o nome de todas elas ")
            + QStringLiteral("porém se você quer cadastrar apenas uma empresa coloque o nome dela em (Utilitários) e depois ")
            + QStringLiteral("(Configuração). Depois deste esclarecimento você ainda quer gravar esta empresa ?");
        // Only the answer "NAO" drops the row; the post goes on with any other.
        if (ui::ShowMessageBox(question, QStringLiteral("Atenção"), QStringLiteral("ERRO1"), 0, ui::clYellow) == QLatin1String("NAO")) {
            q.cancel();
            ui::quietAbort();
        }
    }
}

// Carries the name just posted into the other tables: a rename replaces the old name, while a new
// company settles the rows that name none. It is reached through EmpresaAfterPost while the
// transaction of post() is open, and reports failure by throwing db::Error so that post() rolls
// back the row and the updates together.
void TTabelaEmpresa::cascade(const QString& name)
{
    db::Connection& c = hub_.ZivaraRede;
    const QString now = c.quote(name);
    const QString before = c.quote(NomeAnterior);
    const QStringList tables = db::existingTables(hub_.ZivaraRede);
    const QSet<QString> present(tables.begin(), tables.end());
    // The first statement that fails ends the cascade; going on would mix tables under the old
    // name with tables under the new one.
    auto run = [&](const QString& sql) {
        if (!c.execute(sql).ok)
            throw db::Error(c.lastErrorText().toStdString());
    };
    // A new company: the rows naming none (the install's own, what a shop
    // kept before it went multi-company) go to the first company; one added
    // later leaves them to the default company, so that a branch never takes
    // the shop's own customer and products.
    QString adopter;
    if (NomeAnterior.isEmpty()) {
        db::Query companies(&c);
        if (!companies.open(QStringLiteral("select count(*) from empresa")))
            throw db::Error(companies.lastErrorText().toStdString());
        // The posted row is already part of the count, so 1 means this is the first company and it
        // adopts the rows itself. With a count of 3 the default company gets them. If no default
        // is set, adopter is blank and the rows stay as they are.
        adopter = companies.field(0).asInteger() <= 1 ? name : shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao).trimmed();
    }
    // The users' visible companies first, then every table naming one.
    const std::vector<CompanyCascadeStep>& steps = companyCascade();
    // One more than the tables, for the visible companies. With 40 tables the panel shows 01/41
    // for visiemp, and the loop starts at 02/41.
    const int total = int(steps.size()) + 1;
    hub_.panels().ShowStatusPanel(QStringLiteral("Não Interrompa - ") + twoDigits(1) + QLatin1Char('/') + QString::number(total));
    if (!NomeAnterior.isEmpty() && present.contains(QStringLiteral("visiemp")))
        run(QStringLiteral("update visiemp set Descricao=") + now + QStringLiteral(" where Descricao=") + before);
    for (int i = 0; i < int(steps.size()); ++i) {
        hub_.panels().ShowStatusPanel(QStringLiteral("Não Interrompa - ") + twoDigits(i + 2) + QLatin1Char('/')
                                      + QString::number(total));
        // The steps come from the catalogue in a fixed order, and the panel counts a table that is
        // then skipped too, so the progress reaches the total on each installation.
        const CompanyCascadeStep& step = steps[size_t(i)];
        // A table this installation does not have is skipped.
        if (!present.contains(step.table))
            continue;
        if (!NomeAnterior.isEmpty()) {
            if (step.company)
                run(QStringLiteral("update ") + step.table + QStringLiteral(" set Empresa=") + now + QStringLiteral(" where Empresa=")
                    + before);
            // A separate statement, because a table may have either column or both, and each may
            // name the company in different rows.
            if (step.lowered)
                run(QStringLiteral("update ") + step.table + QStringLiteral(" set EmpresaBaixa=") + now
                    + QStringLiteral(" where EmpresaBaixa=") + before);
        } else if (step.company && !adopter.isEmpty()) {
            // Only rows with a null or empty Empresa are touched; one that already names a company
            // keeps it. EmpresaBaixa is not filled in here.
            run(QStringLiteral("update ") + step.table + QStringLiteral(" set Empresa=") + c.quote(adopter)
                + QStringLiteral(" where Empresa is null or Empresa=''"));
        }
    }
    hub_.panels().ShowStatusPanel(QString());
}

void TTabelaEmpresa::EmpresaAfterPost(db::Query& q)
{
    const ui::WaitCursor wait;
    const QString name = q.fieldByName(QStringLiteral("Descricao")).asString();
    // The comparison is case-sensitive, so changing "Loja" to "LOJA" also runs the cascade. For a
    // new company the former name is empty, which always differs from the name that post()
    // requires. An edit that leaves the name alone updates no other table.
    if (NomeAnterior != name)
        cascade(name);
}

// Saves the pending row together with its cascade. True means that nothing is left pending: the
// row was stored, there was no change, or an unnamed new row was dropped. False means it was
// refused or failed, and callers then stay where they are.
bool TTabelaEmpresa::post()
{
    if (Empresa.state() != db::DatasetState::Edit && Empresa.state() != db::DatasetState::Insert)
        return true;
    db::Connection& c = hub_.ZivaraRede;
    const bool isNew = Empresa.state() == db::DatasetState::Insert;
    // A new row left without a name is dropped, as if posted and deleted.
    if (isNew && Empresa.fieldByName(QStringLiteral("Descricao")).asString().trimmed().isEmpty()) {
        Empresa.cancel();
        model->reload();
        showRow();
        return true;
    }
    // The row and what follows it in one transaction; what failed is said
    // once the transaction is gone.
    QString failure;
    // Three outcomes are kept apart: refused (a rule said no and the user has already been told),
    // not begun (no transaction could be opened) and a failure text. Each needs a different
    // recovery below.
    bool refused = false, begun = true;
    // Taken now, as the log entry for a failure needs it after the rollback.
    const QString name = Empresa.fieldByName(QStringLiteral("Descricao")).asString();
    {
        // The inner block ends the transaction's life before a message box opens, so it is not
        // held open while the user reads.
        db::WriteTransaction transaction(c);
        if (!transaction.active()) {
            begun = false;
            failure = c.lastErrorText();
        } else {
            // The edits store their text unsettled until they are left. A post that comes earlier
            // would save it in mixed case, so both fields are settled here if they still need it.
            for (const QString& field : {QStringLiteral("RazaoSocial"), QStringLiteral("Endereco")}) {
                const QString typed = Empresa.fieldByName(field).asString();
                if (shell::TrimText(shell::UpperCaseNoQuotes(typed)) != typed)
                    setFieldText(field, typed);
            }
            try {
                // Returns only after the before and after handlers have run, so the commit that
                // follows covers the row and each table the cascade updated.
                Empresa.post();
                if (!transaction.commit())
                    throw db::Error(transaction.error().toStdString());
            } catch (const ui::QuietAbort&) {
                // The handler that aborted has already shown its own message, so this path adds
                // none.
                transaction.rollback();
                refused = true;
            } catch (const db::Error& e) {
                transaction.rollback();
                failure = QString::fromStdString(e.what());
                // An empty failure text means success further down, so an error without a message
                // still has to leave something in it.
                if (failure.isEmpty())
                    failure = QStringLiteral("?");
            }
        }
    }
    if (refused) {
        model->reload();
        showRow();
        return false;
    }
    // Nothing was sent to the table, so the row stays pending with what the user typed and can be
    // saved again.
    if (!begun) {
        ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + QStringLiteral(", ") + failure,
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
        return false;
    }
    if (!failure.isEmpty()) {
        // A cascade that broke off leaves its "Não Interrompa" progress on the panel, and nothing
        // else on this path would clear it.
        hub_.panels().ShowStatusPanel(QString());
        hub_.auditLog().WriteAuditLog(QStringLiteral("Empresa"), QStringLiteral("Falha ao gravar a empresa ") + name + QStringLiteral(": ") + failure);
        ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario)
                               + QStringLiteral(", não foi possível gravar a Empresa, nada foi alterado: ") + failure,
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
        // The dataset believes the row stored; read back what the server has.
        reopen(isNew ? QString() : NomeAnterior);
        // Cleared only after the reopen, which uses the old name to find the company again.
        NomeAnterior.clear();
        return false;
    }
    setPanel(0, QStringLiteral("Gravado"));
    setPanel(3, {});
    // The former name has served its purpose; the next edit records its own.
    NomeAnterior.clear();
    model->refreshCurrent();
    DbgEmpresa->setFocus();
    return true;
}

void TTabelaEmpresa::GravarClick() { post(); }

void TTabelaEmpresa::CancelarClick()
{
    Empresa.cancel();
    model->reload();
    showRow();
}

// --------------------------------------------------------------- deleting

void TTabelaEmpresa::ExcluirClick()
{
    const QString nick = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    if (Empresa.isEmpty()) {
        ui::ShowMessageBox(nick + QStringLiteral(", Impossível Excluir, Arquivo Vazio !!!"), QStringLiteral("Erro"), QStringLiteral("ERRO"));
        return;
    }
    if (ui::ShowMessageBox(nick + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"), QStringLiteral("?"))
        != QLatin1String("SIM"))
        return;
    // A row never stored has nothing to remove from the table or to look up elsewhere, so
    // cancelling it is enough.
    if (Empresa.state() == db::DatasetState::Insert) {
        Empresa.cancel();
    } else {
        // Goes back to the stored values first. remove() triggers LocalizaEmpresa, which must
        // search for the name other tables hold and not for one half typed.
        Empresa.cancel();
        Empresa.remove();
    }
    model->reload();
    showRow();
    setWindowTitle(QStringLiteral(" Tabela de Empresas do Grupo ( Total = %1 )").arg(Empresa.recordCount()));
}

void TTabelaEmpresa::EmpresaBeforeDelete(db::Query&) { LocalizaEmpresa(); }

// Stops the delete if a table still names the company. It returns normally when none does, and
// otherwise shows the reason and aborts by exception, which keeps remove() from going on.
void TTabelaEmpresa::LocalizaEmpresa()
{
    const QString name = Empresa.fieldByName(QStringLiteral("Descricao")).asString();
    // Rows with an empty Empresa belong to no company in particular, so an unnamed row has nothing
    // to search for.
    if (name.isEmpty())
        return;
    const ui::WaitCursor wait;
    const std::vector<const CompanyCascadeStep*>& checks = deletionChecks();
    // A table that could not be looked at is no table found free: the
    // delete stops, naming it.
    const auto refuseUnread = [this](const QString& table, const QString& error) {
        hub_.panels().ShowStatusPanel(QString());
        ui::ShowMessageBox(shell::CheckUnread(table, error), QStringLiteral("Erro"), QStringLiteral("ERRO"), 0, ui::clRed);
        // Throws, so the code after a call to this lambda runs only if the table could be read.
        ui::quietAbort();
    };
    // Every machine asks the server which of the tables exist; with no list
    // not one of them was checked.
    QStringList present;
    QString listError;
    if (!db::readTableNames(hub_.ZivaraRede, hub_.ZivaraRede.database, present, listError) && !checks.empty())
        refuseUnread(checks.front()->table, listError);
    const QString quoted = hub_.ZivaraRede.quote(name);
    const QString total = twoDigits(int(checks.size()));
    for (int i = 0; i < int(checks.size()); ++i) {
        hub_.panels().ShowStatusPanel(QStringLiteral("Localizando Empresa - ") + twoDigits(i + 1) + QLatin1Char('/') + total);
        const CompanyCascadeStep& step = *checks[size_t(i)];
        if (!present.contains(step.table))
            continue;
        // companyCascade keeps only tables with at least one of the two columns, so this list is
        // never empty and the where clause always has a condition. For a table with both it reads:
        // where Empresa='Loja' or EmpresaBaixa='Loja'.
        QStringList naming;
        if (step.company)
            naming << QStringLiteral("Empresa=") + quoted;
        if (step.lowered)
            naming << QStringLiteral("EmpresaBaixa=") + quoted;
        db::Query used(&hub_.ZivaraRede);
        // One matching row is enough to refuse, so the server need not find the rest.
        if (!used.open(QStringLiteral("Select 1 from ") + step.table + QStringLiteral(" where ") + naming.join(QStringLiteral(" or "))
                       + QStringLiteral(" limit 1")))
            refuseUnread(step.table, used.lastErrorText());
        if (!used.isEmpty()) {
            hub_.panels().ShowStatusPanel(QString());
            ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + inUseMessage(step.table),
                               QStringLiteral("Atenção"), QStringLiteral("OK"));
            ui::quietAbort();
        }
    }
    // Reached only when no table named the company; the refusals above clear the panel themselves.
    hub_.panels().ShowStatusPanel(QString());
}

// ------------------------------------------------------------------ logos

void TTabelaEmpresa::storeLogo(const QImage& image)
{
    // A picture that could not be read leaves the stored logo as it is.
    if (image.isNull())
        return;
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // Reduces the picture to 24-bit colour without transparency, so the field always receives a
    // BMP whatever format was chosen.
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    // A row already being edited or inserted is left in its state, and the post below then saves
    // its other changes along with the logo.
    if (Empresa.state() == db::DatasetState::Browse)
        Empresa.edit();
    Empresa.fieldByName(QStringLiteral("Logomarca")).setAsBytes(bitmap);
    post();
    showRow();
}

void TTabelaEmpresa::LogoJPGClick()
{
    if (Empresa.isEmpty())
        return;
    if (Empresa.state() == db::DatasetState::Browse)
        Empresa.edit();
    const QString file = ui::OpenFileName(
        this, QStringLiteral("All (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"),
        hub_.programFolder());
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // A file that does not decode gives a null image, which storeLogo ignores.
    storeLogo(QImage(file));
    // The working directory is set back to the program folder, since choosing a file may have
    // changed it.
    QDir::setCurrent(hub_.programFolder());
}

namespace {
// A file of a folder whatever the case of its name; the name as given when
// there is none.
QString fileAnyCase(const QString& folder, const QString& name)
{
    // On a case-sensitive file system "LOGOEMP.BMP" would not be found as "logoEmp.bmp". Going
    // through the directory finds it, so an existing file is reused instead of a second one
    // appearing beside it.
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(name);
}
} // namespace

void TTabelaEmpresa::LogoBMPClick()
{
    if (Empresa.isEmpty())
        return;
    const QString file = ui::OpenFileName(this, QStringLiteral("Bmp|*.bmp"), picturesFolder_);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const QImage picture(file);
    if (picture.isNull())
        return;
    // Shows the chosen picture on the button while the files are written; the button's usual
    // picture returns at the end.
    LogoBMP->setIcon(QIcon(QPixmap::fromImage(picture)));
    if (Empresa.state() == db::DatasetState::Browse)
        Empresa.edit();
    // The program folder keeps the last logo as a bitmap and a JPEG for
    // the listings that print it.
    QDir().mkpath(picturesFolder_);
    // Saved first, because the JPEG is made from this file and not from the image in memory.
    const QString bitmap = fileAnyCase(picturesFolder_, QStringLiteral("logoEmp.bmp"));
    picture.save(bitmap, "BMP");
    shell::ConvertBitmapToJpeg(bitmap);
    const QImage jpeg(fileAnyCase(picturesFolder_, QStringLiteral("LogoEmp.jpg")));
    // The JPEG is read back and preferred, with the chosen bitmap as the fallback if it cannot be
    // loaded. Either way storeLogo puts a BMP into the field.
    storeLogo(jpeg.isNull() ? picture : jpeg);
    LogoBMP->setIcon(QIcon(fileAnyCase(picturesFolder_, QStringLiteral("NaoFumante.bmp"))));
    QDir::setCurrent(hub_.programFolder());
}

// --------------------------------------------------------- keys and close

bool TTabelaEmpresa::eventFilter(QObject* watched, QEvent* event)
{
    // Typing or moving the mouse in a watched widget counts as activity, so the idle time starts
    // over before the event is handled further.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == DbgEmpresa) {
        const QModelIndex current = DbgEmpresa->currentIndex();
        // Swallowed, so this key does nothing in the grid; deleting goes through the Excluir
        // button with its question and checks.
        if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier)
            return true;
        // Swallowed even when the user may not add a company, so the grid does not act on the key
        // itself.
        if (key->key() == Qt::Key_Insert) {
            if (!Incluir->isHidden())
                ui::runGuarded([this] { IncluirClick(); });
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter walks through the cells from left to right, but from CNPJ it jumps to the
            // first page instead of going on to CGA. In the last column it does nothing.
            if (current.isValid() && model->fieldName(current.column()) == QLatin1String("CNPJ")) {
                Paginas->setCurrentIndex(0);
                edits.value(QStringLiteral("inscricaoestadual"))->setFocus();
            } else if (current.isValid() && current.column() + 1 < model->columnCount()) {
                DbgEmpresa->setCurrentIndex(model->index(current.row(), current.column() + 1));
            }
            return true;
        }
        if (key->key() == Qt::Key_Down && current.isValid() && current.row() + 1 >= model->rowCount()) {
            // Past the last row: a new one, while the guards admit it.
            ui::runGuarded([this] {
                // Saves the last row before leaving it. The append still passes
                // EmpresaBeforeInsert, so once Ins has been used a new row starts here only if the
                // table is empty.
                if (!post())
                    return;
                Empresa.append();
                model->reload();
                showRow();
            });
            return true;
        }
    }
    // Telefone serves as the end of the address page: Enter saves the company and goes back to the
    // grid.
    if (watched == edits.value(QStringLiteral("telefone")) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        ui::runGuarded([this] {
            // In browse mode post() would return at once. Starting an edit makes it run the checks
            // and show Gravado even when nothing was changed.
            if (Empresa.state() == db::DatasetState::Browse && !Empresa.isEmpty())
                Empresa.edit();
            if (post())
                DbgEmpresa->setCurrentIndex(model->index(qMax(0, Empresa.recNo() - 1), 0));
            // Outside the test, so the focus returns to the grid after a refusal as well.
            DbgEmpresa->setFocus();
        });
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

void TTabelaEmpresa::SaidaClick() { close(); }

void TTabelaEmpresa::closeEvent(QCloseEvent* event)
{
    // Runs before the base class handles the event, while the dataset is still open.
    ui::runGuarded([this] { FormClose(); });
    ui::Screen::closeEvent(event);
}

void TTabelaEmpresa::FormClose()
{
    if (closing_)
        return;
    // Set before any work, because both closeEvent and the destructor call this and the settings
    // must be settled only once.
    closing_ = true;
    // Closing does not save: a change still pending is dropped here, so the test below sees only
    // stored companies.
    Empresa.cancel();
    // The mode follows the table's content: with no company left it goes to "N" and both the
    // default company and the local one are blanked, since they could only name a company that no
    // longer exists. Otherwise it is "S".
    if (hub_.sql().IsNetworkTableEmpty(QStringLiteral("empresa"), QStringLiteral("descricao"), QString())) {
        shell::cfg::setText(hub_.settings, shell::cfg::MultiEmpresa, QStringLiteral("N"));
        shell::cfg::set(hub_.settings, shell::cfg::EmpresaPadrao, QString());
        hub_.sql().ExecLocalSql(QStringLiteral("update configgrl set empresalocal=''"));
    } else {
        shell::cfg::setText(hub_.settings, shell::cfg::MultiEmpresa, QStringLiteral("S"));
    }
    // Comes last, because it triggers EmpresaBeforeClose, and the access step there should find
    // the new mode already in the settings.
    Empresa.close();
}

void TTabelaEmpresa::EmpresaBeforeClose(db::Query&)
{
    data::moduleOf(hub_).EmpresaAcesso();
}

} // namespace admin::internal
