// The payment-split dialog: its form, the opening on a document, the mode,
// the keyboard, the document discount and the work-row grid. The composing
// tabs are in composicao.cpp, the posting to the ledger in envio.cpp.
#include "finance/pagamentovenda.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/calculadora.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace finance::internal {

// Runs the modal dialog that splits a document's total into payment rows. PagamentoMostrar builds
// the screen, and prepare loads the document into Os, then the party and the defaults. The rows
// live in the work table pagartmp, read through PagarTmp and shown by DsPagarTmp; a changed row
// stays pending until postPendingRow posts it, and the checks before the post may break off the
// running action. Discounts take another path, through Os back to the document itself. The
// function here hands out the clock behind today(), by reference, so that it can be replaced.
std::function<QDate()>& workstationToday()
{
    static std::function<QDate()> today = [] { return QDate::currentDate(); };
    return today;
}

namespace {

// This text also takes part in choosing the mode: prepare looks for "Receber / " in the button's
// caption. With this default in place the dialog is in receiving mode, so a caller that pays has
// to pass a captionEnviar of its own.
const QString kCaptionReceber = u"F8 - Distribua os Valores acima para Contas a Receber / Recebidas"_s;

// A width of zero leaves the field free to stretch with its layout. The object name matters beyond
// looks, since the form's widgets are told apart by it.
QLineEdit* edit(const QString& name, int width = 0, bool upper = false)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    if (width > 0)
        e->setFixedWidth(width);
    // textEdited fires for the operator's typing and not for setText, so the correction below
    // doesn't call itself, and texts put in by the code keep their case.
    if (upper)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                // setText sends the cursor to the end. Without putting it back, a letter typed in
                // the middle of a word would throw the operator out of place.
                const int at = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(at);
            }
        });
    return e;
}

// With this mask an untouched field still returns its two slashes as text, so isEmpty() doesn't
// tell that nothing was typed; maskEmpty is the test to use.
QLineEdit* dateEdit(const QString& name)
{
    QLineEdit* e = edit(name, 90);
    e->setInputMask(u"99/99/9999;_"_s);
    return e;
}

// A captioned field in a grid of fields.
void place(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field)
{
    // The caption takes the given row and the field the one below, so stacked fields step by two
    // rows, as 0 and 2 in the head of the form. The label isn't returned; a caller that needs it
    // fetches it from its grid cell.
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row + 1, column);
}

// With tab focus alone, a mouse click on the button leaves the focus where it was. The work that
// eventFilter does when a field is left therefore doesn't run on such a click, and the grid's
// append block stays as it is.
QPushButton* button(const QString& name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The list belongs to no layout. It stays hidden until eventFilter places it under its field.
QListWidget* popupList(const QString& name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSortingEnabled(true);
    l->hide();
    return l;
}

// The text of a mask edit with nothing typed is blanks and separators.
bool maskEmpty(const QLineEdit* e) { return e->text().remove(u'/').trimmed().isEmpty(); }

} // namespace

// ============================================================ the work-row grid

static const QStringList& workColumns()
{
    // The position of a name is its column number in the grid. The titles in bindWorkRows, the
    // widths and the date columns 1 and 3 in build, and selectColumn all count on this order, so a
    // new column has to be added in each of those places.
    static const QStringList c{u"CLIENTE"_s,       u"DATAVENCIMENTO"_s,  u"VALORPREVISTO"_s, u"DATAPAGAMENTO"_s,
                               u"VALORREAL"_s,     u"FORMAPAGAMENTO"_s,  u"CONCILIADO"_s,    u"CLIENTECONTA"_s,
                               u"NUMERODOCUMENTO"_s, u"custoprincipal"_s, u"custosecundario"_s};
    return c;
}

// Gives the model its columns, its titles and the way back for typed text. The format follows from
// the start of the field name: DATA for dates, VALOR for amounts with two decimals, plain text for
// the rest; a null shows as an empty cell.
void TPagamentoVenda::bindWorkRows()
{
    // Dates and values as the user types them; the cost columns are chosen
    // with F3 only.
    std::vector<ui::GridColumn> columns;
    for (const QString& name : workColumns()) {
        ui::GridColumn c{.field = name, .editable = name != u"custoprincipal"_s && name != u"custosecundario"_s};
        if (name.startsWith(u"DATA"_s))
            c.text = [](const db::Field& f) { return f.isNull() ? QString() : shell::FormatDateText(f.asDate()); };
        else if (name.startsWith(u"VALOR"_s)) {
            c.text = [](const db::Field& f) { return f.isNull() ? QString() : shell::FormatNumberText(f.asFloat(), 2); };
            c.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
        } else
            c.text = [](const db::Field& f) { return f.isNull() ? QString() : f.asString(); };
        columns.push_back(std::move(c));
    }
    // The columns are moved into the model, so the local list can't be used after this call.
    DsPagarTmp->bind(PagarTmp, std::move(columns));
    DsPagarTmp->setRowNumbers(true);
    // Just the header is answered here: it comes with a negative row in the display role. Other
    // requests get an empty value back and keep the model's own behaviour.
    DsPagarTmp->setCellRule([this](int row, int column, int role) -> QVariant {
        if (row >= 0 || role != Qt::DisplayRole)
            return {};
        // The entries for columns 2 and 4 are left empty as place holders. Their titles carry the
        // currency from the settings, which a static list made once could not follow, so they are
        // put together below at each request.
        static const QStringList titles{u"Cliente / Fornecedor [ F3 ]"_s, u"Vencimento"_s, {}, u"Pagamento"_s, {},
                                        u"Forma Pagamento [ F3 ]"_s, u"Conc"_s, u"Conta Corrente [ F3 ]"_s,
                                        u"Chq / Banco / Agência / Cartão"_s, u"Centro Resultado [F3]"_s,
                                        u"Plano de Contas [F3]"_s};
        if (column == 2 || column == 4)
            return QString(u"Valor "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda));
        return titles.value(column);
    });
    // A refused text leaves setWorkCellText by an abort and doesn't reach the return. True
    // therefore also covers columns whose typed text is passed over without a change.
    DsPagarTmp->setCellEditor([this](int row, const QString& field, const QString& text) {
        setWorkCellText(row, field, text);
        return true;
    });
}

// ============================================================ the form

TPagamentoVenda::TPagamentoVenda(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                             | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Os(&hub.ZivaraRede), Forma(&hub.ZivaraRede), PagarTmp(&hub.Tmp), hub_(hub)
{
    setObjectName(u"PagamentoVenda"_s);
    setModal(true);
    // The form has to stand before the lists are filled and the row events are wired, since both
    // use widgets that build creates.
    build();
    hub_.panels().TipoVideo(this);
    // The connection of the payment-form look-ups.
    formaConnection_ = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty() ? u"ZivaraRede"_s : u"ZivaraLocal"_s;
    // One pass fills the three pop-up lists with the same descriptions. When the query fails they
    // stay empty and the dialog still opens.
    db::Query formas(&hub_.sql().connectionFor(formaConnection_));
    if (hub_.sql().OpenQueryRetrying(formas, hub_.sql().connectionFor(formaConnection_), u"select descricao from formapag"_s, false))
        for (formas.first(); !formas.eof(); formas.next())
            for (QListWidget* l : {CartaoPreEntradaLista, NomeCartaoPreLista, CcFormaLista})
                l->addItem(formas.field(0).asString());
    // These events have to be in place before the first row is added: the party's name, the checks
    // and the running total of the work rows all come from them.
    wireWorkRows();
}

TPagamentoVenda::~TPagamentoVenda()
{
    // The grids ask the screen's rules while they are laid out: they are
    // hidden while the screen is whole, and ask nothing after.
    hide();
    // The rule holds a pointer to this screen. The model is a child object, which Qt destroys
    // after the members of this class are gone, so the rule is taken away while they still exist.
    DsPagarTmp->setCellRule({});
}

// Creates the whole form once. The tabs come before the connections, because buildPre creates
// Image8, IncrementarMes and LbFrequencia that the connections name, and the event filters come
// last, so that they reach the fields of the tabs as well.
void TPagamentoVenda::build()
{
    const QString moeda = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    PnPagamento = new QFrame;
    PnPagamento->setObjectName(u"PnPagamento"_s);
    PnPagamento->setMinimumWidth(1000);
    outer->addWidget(PnPagamento);
    auto* box = new QVBoxLayout(PnPagamento);
    box->setContentsMargins(6, 6, 6, 4);

    auto* head = new QGridLayout;
    ValorTotal = edit(u"ValorTotal"_s, 110);
    ValorTotal->setReadOnly(true);
    ValorTotal->setAlignment(Qt::AlignRight);
    DbDesconto = edit(u"DbDesconto"_s, 100);
    DbDesconto->setAlignment(Qt::AlignRight);
    DescontoPercentual = edit(u"DescontoPercentual"_s, 80);
    DescontoPercentual->setAlignment(Qt::AlignRight);
    DataEmissao = dateEdit(u"DataEmissao"_s);
    EdMelhorDia = edit(u"EdMelhorDia"_s, 60);
    EdMelhorDia->setReadOnly(true);
    place(head, 0, 0, u"Valor Total "_s + moeda, ValorTotal);
    place(head, 0, 1, u"Desconto em "_s + moeda, DbDesconto);
    place(head, 0, 2, u"Desconto em %"_s, DescontoPercentual);
    place(head, 0, 3, u"Data Emissão"_s, DataEmissao);
    place(head, 0, 4, u"Melhor Dia"_s, EdMelhorDia);
    // The caption made by place is needed later: prepare hides it together with EdMelhorDia when
    // the dialog is in paying mode.
    LbMelhorDia = qobject_cast<QLabel*>(head->itemAtPosition(0, 4)->widget());
    LbMelhorDia->setObjectName(u"LbMelhorDia"_s);
    CbPrincipal = edit(u"CbPrincipal"_s, 0, true);
    CbSecundario = edit(u"CbSecundario"_s, 0, true);
    CbConta = edit(u"CbConta"_s, 0, true);
    place(head, 2, 0, u"Centro de Resultado"_s, CbPrincipal);
    place(head, 2, 2, u"Plano de Contas"_s, CbSecundario);
    place(head, 2, 4, u"Conta Corrente"_s, CbConta);
    // place gives a field one column. The two cost fields are taken out and put back in the same
    // row with a span of two columns, which keeps their captions and buddies as place made them.
    head->removeWidget(CbPrincipal);
    head->addWidget(CbPrincipal, 3, 0, 1, 2);
    head->removeWidget(CbSecundario);
    head->addWidget(CbSecundario, 3, 2, 1, 2);
    head->setColumnStretch(5, 1);
    box->addLayout(head);

    TSForma = new QTabWidget;
    TSForma->setObjectName(u"TSForma"_s);
    TSForma->addTab(PgaVista = buildVista(), u"F2 - A Vista"_s);
    TSForma->addTab(PgPreDatado = buildPre(), u"F3 - A Prazo"_s);
    TSForma->addTab(PgCartaoPre = buildCartao(), u"F4 - Cartão a Vista / Pré-Datado"_s);
    TSForma->addTab(PgContaCliente = buildConta(), u"F5 - Conta Cliente"_s);
    TSForma->addTab(PgMultiplo = buildMultiplo(), u"F6 - Múltipla Forma"_s);
    TSForma->setFixedHeight(190);
    box->addWidget(TSForma);

    auto* actions = new QHBoxLayout;
    SigaPagamento = button(u"SigaPagamento"_s, u"F7 Distribuir"_s);
    Help = button(u"Help"_s, u"F1 Help"_s);
    Calculadora = button(u"Calculadora"_s, u"&Total"_s, u"Calculadora"_s);
    SaidaPagamento = button(u"SaidaPagamento"_s, u"Esc"_s);
    actions->addWidget(SigaPagamento);
    actions->addStretch();
    actions->addWidget(Help);
    actions->addWidget(Calculadora);
    actions->addWidget(SaidaPagamento);
    box->addLayout(actions);

    box->addWidget(new QLabel(u"Assim vai Ficar a Distribuição do Pagamento no Financeiro, Após você distribuir os Valores..."_s));
    DbgPagar = new QTableView;
    DbgPagar->setObjectName(u"DbgPagar"_s);
    DbgPagar->setToolTip(u"Pré-Distribuição"_s);
    DsPagarTmp = new ui::QueryGridModel(this);
    // The columns are bound before the view receives the model, because the width loop below reads
    // the titles through headerData.
    bindWorkRows();
    DbgPagar->setModel(DsPagarTmp);
    DbgPagar->setSelectionBehavior(QAbstractItemView::SelectItems);
    DbgPagar->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgPagar->verticalHeader()->setDefaultSectionSize(20);
    DbgPagar->setMinimumHeight(170);
    // Each column at least as wide as its title and, for the dates, a whole
    // date: the grid scrolls sideways rather than cut them.
    const int widths[] = {180, 80, 80, 80, 80, 130, 40, 120, 170, 150, 150};
    const QFontMetrics titleFont = DbgPagar->horizontalHeader()->fontMetrics();
    // Measured in the grid's own font, with 28 pixels more for the cell's margins, since the font
    // may differ between workstations.
    const int dateWidth = DbgPagar->fontMetrics().horizontalAdvance(u"00/00/0000"_s) + 28;
    for (int i = 0; i < 11; ++i) {
        const QString title = DsPagarTmp->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // The listed width is a minimum. A title that measures 90 pixels in a column listed with
        // 80 gives 106, and the date columns are then raised to dateWidth if that is wider still.
        int width = std::max(widths[i], titleFont.horizontalAdvance(title) + 16);
        if (i == 1 || i == 3)
            width = std::max(width, dateWidth);
        DbgPagar->setColumnWidth(i, width);
    }
    box->addWidget(DbgPagar, 1);

    auto* gridButtons = new QHBoxLayout;
    Incluir = button(u"Incluir"_s, u"Ins"_s, u"Incluir  Item"_s);
    ExcluirPagar = button(u"ExcluirPagar"_s, u"&Excluir"_s, u"Excluir Item"_s);
    GravarPagar = button(u"GravarPagar"_s, u"&Salvar"_s, u"Gravar"_s);
    RealizarPagar = button(u"RealizarPagar"_s, u"&Realizar"_s, u"Realizar Pagamento Com desconto"_s);
    for (QPushButton* b : {Incluir, ExcluirPagar, GravarPagar, RealizarPagar})
        gridButtons->addWidget(b);
    gridButtons->addStretch();
    gridButtons->addWidget(new QLabel(u"Total"_s));
    Total = edit(u"Total"_s, 110);
    Total->setReadOnly(true);
    Total->setAlignment(Qt::AlignRight);
    Total->setText(u"0,00"_s);
    gridButtons->addWidget(Total);
    box->addLayout(gridButtons);
    Historico = new QPlainTextEdit;
    Historico->setObjectName(u"Historico"_s);
    Historico->setFixedHeight(44);
    box->addWidget(Historico);
    EnviarParaContas = button(u"EnviarParaContas"_s, kCaptionReceber);
    box->addWidget(EnviarParaContas);

    StatusPagar = new QStatusBar;
    StatusPagar->setObjectName(u"StatusPagar"_s);
    StatusPagar->setSizeGripEnabled(false);
    const int panelWidths[] = {70, 100, 45, 35};
    for (int i = 0; i < 4; ++i) {
        StatusPanel[i] = new QLabel;
        StatusPanel[i]->setMinimumWidth(panelWidths[i]);
        StatusPagar->addWidget(StatusPanel[i]);
    }
    outer->addWidget(StatusPagar);

    // This panel is a child of the dialog outside the layouts, so it lies over the form instead of
    // pushing it apart. RealizarPagarClick centres and shows it.
    PnPagamentoDesconto = new QFrame(this);
    PnPagamentoDesconto->setObjectName(u"PnPagamentoDesconto"_s);
    PnPagamentoDesconto->setFrameShape(QFrame::Box);
    PnPagamentoDesconto->setAutoFillBackground(true);
    auto* pd = new QVBoxLayout(PnPagamentoDesconto);
    pd->addWidget(new QLabel(u"Pagamento com Desconto"_s));
    pd->addWidget(new QLabel(u"Informe o % de Desconto"_s));
    EdPagamentoDesconto = edit(u"EdPagamentoDesconto"_s, 90);
    pd->addWidget(EdPagamentoDesconto);
    pd->addWidget(new QLabel(u"Histórico do Cliente"_s));
    PagamentoDescontoHistorico = new QPlainTextEdit;
    PagamentoDescontoHistorico->setObjectName(u"PagamentoDescontoHistorico"_s);
    PagamentoDescontoHistorico->setReadOnly(true);
    pd->addWidget(PagamentoDescontoHistorico);
    auto* pdb = new QHBoxLayout;
    PagamentoDescontoSiga = button(u"PagamentoDescontoSiga"_s, u"Siga"_s);
    PagamentoDescontoSaida = button(u"PagamentoDescontoSaida"_s, u"Esc"_s);
    pdb->addWidget(PagamentoDescontoSiga);
    pdb->addWidget(PagamentoDescontoSaida);
    pd->addLayout(pdb);
    PnPagamentoDesconto->resize(320, 220);
    PnPagamentoDesconto->hide();

    // refuse and ui::quietAbort break off a slot in the middle. The guard ends that at the signal,
    // so it doesn't travel on into Qt's event loop; a new button should be connected the same way.
    const auto on = [this](QPushButton* b, void (TPagamentoVenda::*slot)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, slot] { (this->*slot)(); }));
    };
    on(SigaPagamento, &TPagamentoVenda::SigaPagamentoClick);
    on(EnviarParaContas, &TPagamentoVenda::EnviarParaContasClick);
    on(SaidaPagamento, &TPagamentoVenda::SaidaPagamentoClick);
    on(Incluir, &TPagamentoVenda::IncluirClick);
    on(ExcluirPagar, &TPagamentoVenda::ExcluirPagarClick);
    on(GravarPagar, &TPagamentoVenda::GravarPagarClick);
    on(RealizarPagar, &TPagamentoVenda::RealizarPagarClick);
    on(PagamentoDescontoSiga, &TPagamentoVenda::PagamentoDescontoSigaClick);
    on(PagamentoDescontoSaida, &TPagamentoVenda::PagamentoDescontoSaidaClick);
    connect(Help, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowHelpTopic(hub_, u"COMOUSAR"_s); }));
    connect(Calculadora, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowCalculator(hub_, u"M"_s); }));
    // The calendar opens at the lower left corner of the button and fills DataContagem. The
    // position is handed over with the vertical value first.
    connect(Image8, &QToolButton::clicked, this, ui::guarded([this] {
        const QPoint at = Image8->mapToGlobal(QPoint(0, Image8->height()));
        shell::ShowCalendarPopup(hub_, DataContagem, {}, at.y(), at.x());
    }));
    // The frequency is hidden and not emptied, so a value typed before is still in the field while
    // the box is ticked and shows again when it is cleared.
    connect(IncrementarMes, &QCheckBox::toggled, this, [this](bool on) {
        Frequencia->setVisible(!on);
        LbFrequencia->setVisible(!on);
    });
    // TSFormaChange throws the work rows away, which is meant for a tab the operator clicks. When
    // setTab changes the page from code the flag is up and the rows stay under the caller's
    // control.
    connect(TSForma, &QTabWidget::currentChanged, this, ui::guarded([this](int) {
        if (!programmaticTab_)
            TSFormaChange();
    }));
    connect(DbgPagar->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            ui::guarded([this](const QModelIndex& now, const QModelIndex&) {
                if (!now.isValid())
                    return;
                // Grid rows count from 0 and records from 1, so grid row 2 is record 3. When both
                // already agree, the change came from the screen following the dataset and there
                // is nothing to move.
                if (now.row() + 1 != PagarTmp.recNo()) {
                    // The row being left is posted before the dataset moves. If its checks refuse
                    // it, the slot ends here and the dataset stays on that row with the changes
                    // still pending.
                    postPendingRow();
                    PagarTmp.moveTo(now.row() + 1);
                }
                // The history is no column of the grid, so its box has to be refilled whenever
                // another row becomes current.
                Historico->setPlainText(PagarTmp.textOf(u"historico"_s));
            }));
    setEscapeButton(SaidaPagamento);

    // eventFilter gives these widgets their lists, the comma for a typed dot and the work done on
    // leaving a field. A field created after this loop would have none of it.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QListWidget*>(w)
            || w == DbgPagar)
            w->installEventFilter(this);
}

QWidget* TPagamentoVenda::buildVista()
{
    auto* page = new QWidget;
    page->setObjectName(u"PgaVista"_s);
    auto* g = new QGridLayout(page);
    CbForma = edit(u"CbForma"_s, 220, true);
    ChequeBanco = edit(u"ChequeBanco"_s, 220);
    // Shows the same amount as ValorTotal. prepare and saveDocument write both together, so code
    // that changes the total has to go through saveDocument.
    DBEdit5 = edit(u"DBEdit5"_s, 110);
    DBEdit5->setReadOnly(true);
    DBEdit5->setAlignment(Qt::AlignRight);
    place(g, 0, 0, u"Forma de Pagamento"_s, CbForma);
    place(g, 0, 1, u"No. Cheque / Nome Banco "_s, ChequeBanco);
    place(g, 0, 2, u"Valor "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda), DBEdit5);
    g->setRowStretch(2, 1);
    g->setColumnStretch(3, 1);
    return page;
}

QWidget* TPagamentoVenda::buildPre()
{
    auto* page = new QWidget;
    page->setObjectName(u"PgPreDatado"_s);
    auto* g = new QGridLayout(page);
    DataEntrada = dateEdit(u"DataEntrada"_s);
    Entrada = edit(u"Entrada"_s, 90);
    Entrada->setToolTip(u"Valor da Entrada"_s);
    CbPreDatado = edit(u"CbPreDatado"_s, 200, true);
    g->addWidget(new QLabel(u"  Dados do Valor de Entrada "_s), 0, 0, 1, 3);
    place(g, 1, 0, u"Data"_s, DataEntrada);
    place(g, 1, 1, u"Valor "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda), Entrada);
    place(g, 1, 2, u"Forma de Pagamento"_s, CbPreDatado);
    g->addWidget(new QLabel(u" Vencimento das Parcelas "_s), 3, 0, 1, 3);
    DataContagem = dateEdit(u"DataContagem"_s);
    Image8 = new QToolButton;
    Image8->setObjectName(u"Image8"_s);
    Image8->setText(u"..."_s);
    Image8->setToolTip(u"Calendário"_s);
    auto* contagem = new QHBoxLayout;
    contagem->addWidget(DataContagem);
    contagem->addWidget(Image8);
    g->addWidget(new QLabel(u"Data Inicial da Contagem"_s), 4, 0);
    g->addLayout(contagem, 5, 0);
    static const char* hints[] = {"Primeira Prestação", "Segunda Prestação", "Terceira Prestação",
                                  "Quarta Prestação",   "Quinta Prestação",  "Sexta Prestação"};
    auto* days = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        // P1 to P6 hold the days of the instalments. prepare fills them from the settings and then
        // lets the party's own days replace them.
        P[i] = edit(u"P"_s + QString::number(i + 1), 40);
        // The hints are narrow strings with accented letters, so they are decoded as UTF-8
        // explicitly.
        P[i]->setToolTip(QString::fromUtf8(hints[i]));
        auto* col = new QVBoxLayout;
        col->addWidget(new QLabel(u"P"_s + QString::number(i + 1)));
        col->addWidget(P[i]);
        days->addLayout(col);
    }
    // The six small columns sit beside the starting date and span its caption row and its field
    // row, so that both blocks line up.
    g->addLayout(days, 4, 1, 2, 2);
    Frequencia = edit(u"Frequencia"_s, 60);
    QtdeParcelas = edit(u"QtdeParcelas"_s, 60);
    IncrementarMes = new QCheckBox(u"Incrementar Mês"_s);
    IncrementarMes->setObjectName(u"IncrementarMes"_s);
    juros = edit(u"juros"_s, 60);
    juros->setToolTip(u"Acrescentar este % em Cada Parcela"_s);
    place(g, 1, 3, u"Frequência"_s, Frequencia);
    // The caption is kept because the month check box hides and shows it together with the field.
    LbFrequencia = qobject_cast<QLabel*>(g->itemAtPosition(1, 3)->widget());
    LbFrequencia->setObjectName(u"LbFrequencia"_s);
    place(g, 1, 4, u"Qtde Parcelas"_s, QtdeParcelas);
    g->addWidget(IncrementarMes, 2, 5);
    place(g, 4, 3, u"% Juros nas Parcelas"_s, juros);
    g->setColumnStretch(6, 1);
    return page;
}

QWidget* TPagamentoVenda::buildCartao()
{
    auto* page = new QWidget;
    page->setObjectName(u"PgCartaoPre"_s);
    auto* g = new QGridLayout(page);
    DataEntradaCartao = dateEdit(u"DataEntradaCartao"_s);
    ValorEntradaCartao = edit(u"ValorEntradaCartao"_s, 90);
    ValorEntradaCartao->setToolTip(u"Valor da Entrada"_s);
    ValorEntradaCartao->setText(u"0,00"_s);
    CartaoPreEntrada = edit(u"CartaoPreEntrada"_s, 180, true);
    NomeCartaoPre = edit(u"NomeCartaoPre"_s, 180, true);
    NumeroCartaoPre = edit(u"NumeroCartaoPre"_s, 180, true);
    DataContagemCartao = dateEdit(u"DataContagemCartao"_s);
    g->addWidget(new QLabel(u" Dados do Valor de Entrada "_s), 0, 0, 1, 3);
    place(g, 1, 0, u"Data"_s, DataEntradaCartao);
    place(g, 1, 1, u"Valor "_s + shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda), ValorEntradaCartao);
    place(g, 1, 2, u"Forma de Pagamento"_s, CartaoPreEntrada);
    place(g, 1, 3, u"Nome do Cartão"_s, NomeCartaoPre);
    place(g, 1, 4, u"No. Cartão / Validade"_s, NumeroCartaoPre);
    place(g, 3, 0, u"Data Inicial da Contagem"_s, DataContagemCartao);
    static const char* hints[] = {"Primeira Prestação", "Segunda Prestação", "Terceira Prestação",
                                  "Quarta Prestação",   "Quinta Prestação",  "Sexta Prestação"};
    auto* days = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        CartaoP[i] = edit(u"CartaoP"_s + QString::number(i + 1), 40);
        CartaoP[i]->setToolTip(QString::fromUtf8(hints[i]));
        auto* col = new QVBoxLayout;
        col->addWidget(new QLabel(u"P"_s + QString::number(i + 1)));
        col->addWidget(CartaoP[i]);
        days->addLayout(col);
    }
    days->addStretch();
    g->addLayout(days, 3, 1, 2, 4);
    g->setColumnStretch(5, 1);
    g->setRowStretch(5, 1);
    // The page is the parent of both the lists and their fields, so eventFilter can use the
    // field's own coordinates to place a list below it.
    CartaoPreEntradaLista = popupList(u"CartaoPreEntradaLista"_s, page);
    NomeCartaoPreLista = popupList(u"NomeCartaoPreLista"_s, page);
    return page;
}

QWidget* TPagamentoVenda::buildConta()
{
    auto* page = new QWidget;
    page->setObjectName(u"PgContaCliente"_s);
    auto* g = new QGridLayout(page);
    // More than a display: its text is the party's name that wireWorkRows and appendRow write into
    // new rows, so it must be filled before a row is added.
    CCFantasia = edit(u"CCFantasia"_s, 300);
    CCSaldo = edit(u"CCSaldo"_s, 100);
    CCCredito = edit(u"CCCredito"_s, 100);
    CCDia = edit(u"CCDia"_s, 60);
    for (QLineEdit* e : {CCFantasia, CCSaldo, CCCredito, CCDia})
        e->setReadOnly(true);
    CCSaldo->setText(u"0,00"_s);
    CCCredito->setText(u"0,00"_s);
    CbFormaCc = edit(u"CbFormaCc"_s, 200, true);
    place(g, 0, 0, u"Nome Fantasia do Cliente"_s, CCFantasia);
    place(g, 0, 1, u"Saldo"_s, CCSaldo);
    place(g, 0, 2, u"Limite de Crédito"_s, CCCredito);
    place(g, 0, 3, u"Dia do mês para Pagamento"_s, CCDia);
    place(g, 2, 0, u"Forma de Pagamento"_s, CbFormaCc);
    g->setColumnStretch(4, 1);
    g->setRowStretch(4, 1);
    CcFormaLista = popupList(u"CcFormaLista"_s, page);
    return page;
}

QWidget* TPagamentoVenda::buildMultiplo()
{
    auto* page = new QWidget;
    page->setObjectName(u"PgMultiplo"_s);
    auto* g = new QGridLayout(page);
    for (int i = 0; i < 4; ++i) {
        // Names count from 1 while the array counts from 0: index 1 is the field Valor2 under the
        // caption Forma2. Index 0 has the caption Dinheiro instead.
        Valor[i] = edit(u"Valor"_s + QString::number(i + 1), 100);
        Valor[i]->setReadOnly(true);
        place(g, 0, i, i == 0 ? u"Dinheiro"_s : u"Forma"_s + QString::number(i + 1), Valor[i]);
    }
    g->setColumnStretch(4, 1);
    g->setRowStretch(2, 1);
    return page;
}

// ============================================================ helpers

QString TPagamentoVenda::nick(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

QDate TPagamentoVenda::today() const { return workstationToday()(); }

// Shows the message, marks the cell, moves the focus and then aborts, so a caller's next statement
// isn't reached. The checks in this class rely on that and have no return after the call. When
// both a column and a widget are given, the widget gets the focus last.
void TPagamentoVenda::refuse(const QString& text, QWidget* focus, const QString& column)
{
    ui::ShowMessageBox(nick(text), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    if (!column.isEmpty())
        selectColumn(column);
    if (focus)
        shell::DatasetLists::FocusControlSafely(focus);
    ui::quietAbort();
}

// The SIM answer alone counts as consent; closing the box in another way is taken as a no.
bool TPagamentoVenda::ask(const QString& text)
{
    return ui::ShowMessageBox(nick(text), u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s;
}

// Gives an empty text when the document isn't open or has no row, so callers can build texts from
// it without asking first.
QString TPagamentoVenda::documentText(const QString& name) const
{
    return Os.isOpen() && !Os.isEmpty() ? Os.textOf(name) : QString();
}

QString TPagamentoVenda::numero() const { return numero_; }
QString TPagamentoVenda::nf() const { return nf_; }

// Zero stands for a missing document too. Code that must tell the two apart looks at
// documentFound_.
double TPagamentoVenda::documentTotal() const
{
    return Os.isOpen() && !Os.isEmpty() ? Os.fieldByName(u"TOTAL"_s).asFloat() : 0;
}

// The name must be written exactly as in workColumns, case included. For an unknown name no cell
// is chosen and the grid merely gets the focus.
void TPagamentoVenda::selectColumn(const QString& column)
{
    const int c = workColumns().indexOf(column);
    // Record numbers start at 1. The lower bound covers a dataset without a current record, where
    // the subtraction would give a negative row.
    const int row = std::max(0, PagarTmp.recNo() - 1);
    if (c >= 0 && DsPagarTmp->rowCount() > row)
        DbgPagar->setCurrentIndex(DsPagarTmp->index(row, c));
    shell::DatasetLists::FocusControlSafely(DbgPagar);
}

// Changes the page without the effects of a click: the rows aren't cleared, the account balance
// isn't computed and the focus doesn't move. A caller that needs one of these has to do it itself.
void TPagamentoVenda::setTab(QWidget* page)
{
    programmaticTab_ = true;
    TSForma->setCurrentWidget(page);
    programmaticTab_ = false;
}

// ============================================================ opening

void TPagamentoVenda::prepare(const PagamentoChamada& chamada)
{
    // The order of the steps below counts. The caption is set before the mode is read from it, the
    // mode is known before the party's table is chosen, and values from the caller and the
    // settings go in first so that the party's own can replace them.
    call_ = chamada;
    const QString sql = chamada.documentSql;
    // An activity is recognised by the table name in the caller's query. It is handled as a
    // receipt, has no kind of its own and takes its dates from the clock text of the settings
    // instead of the document.
    activity_ = sql.contains(u"atendcli"_s);
    if (!chamada.captionEnviar.isEmpty())
        EnviarParaContas->setText(chamada.captionEnviar);
    // The document is read twice with the same query. This one gives the kind, the numbers and the
    // date, while Os below stays open and takes the discount.
    db::Query apoio(&hub_.ZivaraRede);
    const bool apoioOpen = hub_.sql().OpenQueryRetrying(apoio, hub_.ZivaraRede, sql, false) && !apoio.isEmpty();
    DataEmissao->setText(shell::FormatDateText(chamada.emissao));
    const struct {
        QWidget* page;
        const char16_t* word;
    } words[] = {{PgaVista, u"Vista"}, {PgPreDatado, u"Pre"}, {PgCartaoPre, u"Cartao"}, {PgContaCliente, u"Conta"}};
    for (const auto& w : words) {
        // An empty abas shows the four pages, and a page named in abasOcultas is hidden in either
        // case. With Vista and Conta in abas and PgContaCliente in abasOcultas, F2 alone remains
        // of the four.
        bool shown = chamada.abas.isEmpty() || chamada.abas.contains(QString::fromUtf16(w.word));
        if (chamada.abasOcultas.contains(w.page->objectName()))
            shown = false;
        TSForma->setTabVisible(TSForma->indexOf(w.page), shown);
    }
    // The multiple-form page follows the counter's flag alone; abas and abasOcultas have no say
    // over it.
    TSForma->setTabVisible(TSForma->indexOf(PgMultiplo), chamada.blocoBalcao);
    singleDocument_ = !chamada.documentoUnico.isEmpty();
    const shell::cfg::TextSetting parcelas[] = {shell::cfg::Parcela1, shell::cfg::Parcela2, shell::cfg::Parcela3,
                                                shell::cfg::Parcela4, shell::cfg::Parcela5, shell::cfg::Parcela6};
    for (int i = 0; i < 6; ++i) {
        // A setting left empty doesn't touch the field, so it adds nothing and erases nothing.
        const QString days = shell::cfg::get(hub_.settings, parcelas[i]);
        if (!days.isEmpty())
            P[i]->setText(days);
    }
    CbPrincipal->setText(chamada.custoPrincipal);
    CbSecundario->setText(chamada.custoSecundario);
    CbConta->setText(chamada.contaCliente);
    CbForma->setText(chamada.formaPagamento);
    CbPreDatado->setText(chamada.formaPagamento);

    // The document; its discount is written back to it.
    documentFound_ = hub_.sql().OpenQueryRetrying(Os, hub_.ZivaraRede, sql, true) && !Os.isEmpty();
    const double total = documentTotal();
    // The total before the document's discount: a TOTAL of 90 with a DESCONTOTOTAL of 10 gives
    // 100. The discount methods work from this figure, so that repeated changes don't build on a
    // total that is already reduced.
    grossTotal_ = total + (documentFound_ ? Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat() : 0);
    ValorTotal->setText(shell::FormatNumberText(total, 2));
    DBEdit5->setText(ValorTotal->text());
    DbDesconto->setText(shell::FormatNumberText(documentFound_ ? Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat() : 0, 2));
    tipo_ = apoioOpen && !activity_ ? apoio.textOf(u"Tipo"_s) : QString();
    numero_ = apoioOpen ? apoio.textOf(u"numero"_s) : QString();
    nf_ = apoioOpen ? apoio.textOf(u"nf"_s) : QString();

    // The mode: what is received or what is paid.
    const QString party = chamada.cliente;
    // One of three things makes it a receipt: an activity, a named party whose document kind is
    // empty or not found in the listed characters, or a caption with "Receber / ". A document of
    // kind S is thus a payment only if the caption lacks those words.
    receivable_ = activity_ || (!party.isEmpty() && (tipo_.isEmpty() || !u"S29F4"_s.contains(tipo_)))
        || EnviarParaContas->text().contains(u"Receber / "_s);
    // The mode picks the table, customers or suppliers, and the party is matched by its trade
    // name. A failed query counts as a party that wasn't found.
    db::Query partyRow(&hub_.ZivaraRede);
    const bool found = hub_.sql().OpenQueryRetrying(partyRow, hub_.ZivaraRede,
                                                    u"select * from "_s + (receivable_ ? u"cliente"_s : u"fornec"_s)
                                                        + u" where Fantasia="_s + db::quote(party),
                                                    false)
        && !partyRow.isEmpty();
    CCFantasia->setText(party);
    if (receivable_) {
        setWindowTitle(u"Lançar Recebimentos"_s);
    } else {
        setWindowTitle(u"Lançar Pagamento Saída"_s);
        EdMelhorDia->hide();
        LbMelhorDia->hide();
    }
    if (found) {
        // The party's days replace the general ones one by one. If the settings gave 30 for the
        // first instalment and the party has 28, P1 becomes 28; where the party has nothing, the
        // 30 stays.
        for (int i = 0; i < 6; ++i) {
            const QString days = partyRow.textOf(u"DiasPagar"_s + QString::number(i + 1));
            if (!days.isEmpty())
                P[i]->setText(days);
        }
        // These fields are read for customers only. For a supplier the payment form stays the one
        // the caller passed.
        if (receivable_) {
            PagamentoDescontoHistorico->setPlainText(partyRow.textOf(u"Historico"_s));
            EdMelhorDia->setText(partyRow.textOf(u"Vencimento"_s));
            CCDia->setText(partyRow.textOf(u"Vencimento"_s));
            const QString forma = partyRow.textOf(u"FormaPagamento"_s);
            // A customer without a form of his own keeps the caller's choice already standing in
            // both fields.
            if (!forma.isEmpty()) {
                CbForma->setText(forma);
                CbPreDatado->setText(forma);
            }
            CCCredito->setText(shell::FormatNumberText(shell::ParseFloatText(partyRow.textOf(u"LimiteCredito"_s)),
                                                       shell::MoneyDecimals()));
        }
    } else {
        // Without a registered party the fields are emptied, while the instalment days keep the
        // values from the settings.
        PagamentoDescontoHistorico->clear();
        EdMelhorDia->clear();
        CCDia->clear();
        CCCredito->setText(u"0"_s);
    }
    hub_.sql().OpenQueryRetrying(Forma, hub_.ZivaraRede, u"select * from formapag"_s, false);

    // The dates of the instalments.
    QString start;
    if (activity_) {
        // The setting holds date and time in one text, and its first ten characters are the date.
        start = shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay).left(10);
    } else {
        const QDate d = apoioOpen ? apoio.fieldByName(u"Data"_s).asDate() : QDate();
        // A missing date or one before the year 2000 isn't used as a start. A document dated
        // 30/12/1899, for instance, gets the date from the settings instead.
        start = d.isValid() && d.year() > 1999 ? shell::FormatDateText(d) : shell::cfg::text(hub_.settings, shell::cfg::DataDisplay);
    }
    for (QLineEdit* e : {DataEntrada, DataContagem, DataEntradaCartao, DataContagemCartao})
        e->setText(start);
    Entrada->setText(u"0,00"_s);
    // The counter's payment block, shown on "F6 - Múltipla Forma".
    db::Query bloco(&hub_.ZivaraLocal);
    // The counter's amounts are in the workstation's own database and are read only when the
    // caller asks for them. If there is no row, the four fields are left as they are.
    if (chamada.blocoBalcao && bloco.open(u"select Pagamento1,Pagamento2,Pagamento3,Pagamento4 from cfbalcao limit 1"_s) && !bloco.isEmpty())
        for (int i = 0; i < 4; ++i)
            Valor[i]->setText(shell::FormatNumberText(bloco.field(i).asFloat(), 2));

    // The work table may still hold rows from an earlier use, so it is emptied before the first
    // page appears. setTab on the next line wouldn't do it, as it keeps TSFormaChange from
    // running.
    clearWork();
    setTab(TSForma->isTabVisible(TSForma->indexOf(PgaVista)) ? PgaVista : PgPreDatado);

    // The form fits the panel, centred on the screen.
    adjustSize();
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // The size is cut to the free screen area first, so that the move below centres the window
        // by its final size.
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
        move(area.center() - rect().center());
    }
}

// ============================================================ the work table

void TPagamentoVenda::clearWork()
{
    // The dataset is closed, the table emptied and the dataset opened again, in this order, so
    // that PagarTmp doesn't hold rows that are gone. A row still pending is dropped without a
    // post, and so without its checks.
    if (PagarTmp.isOpen())
        PagarTmp.close();
    hub_.sql().ClearWorkTable(u"pagartmp"_s, u"tmp"_s);
    hub_.sql().OpenQueryRetrying(PagarTmp, hub_.Tmp, u"Select * from pagartmp"_s, false);
    refreshGrid();
    shell::ColorGridTitles(DbgPagar, ui::clTeal, ui::clWhite, 0);
    Historico->clear();
    // The total is otherwise written after a post or a removal, so it has to be set back by hand
    // here.
    Total->setText(shell::FormatNumberText(0, shell::MoneyDecimals()));
}

// Brings the grid in line with the dataset after rows changed. It doesn't post anything, so it can
// be called while a row is pending.
void TPagamentoVenda::refreshGrid()
{
    DsPagarTmp->reload();
    if (PagarTmp.isOpen() && !PagarTmp.isEmpty()) {
        // Reloading may lose the current cell. It is set again on the dataset's record and in the
        // column it had, or in the first one when there was none.
        DbgPagar->setCurrentIndex(DsPagarTmp->index(PagarTmp.recNo() - 1, std::max(0, DbgPagar->currentIndex().column())));
        // While a row is being edited or inserted, the box may hold text that isn't in the row
        // yet. Refilling it then would wipe what the operator typed.
        if (PagarTmp.state() == db::DatasetState::Browse)
            Historico->setPlainText(PagarTmp.textOf(u"historico"_s));
    }
}

// Hangs the rules for a work row on the dataset itself, so that they hold for rows typed in the
// grid and for rows made by the composing tabs alike. Panel 0 of the status bar shows what is
// happening to the row.
void TPagamentoVenda::wireWorkRows()
{
    PagarTmp.events.beforeInsert = [this](db::Query&) {
        // Rows come from Ins or the composing tabs, not from the grid's own
        // append past the last row.
        if (gridAppendBlocked_)
            ui::quietAbort();
    };
    PagarTmp.events.afterInsert = [this](db::Query& q) {
        StatusPanel[0]->setText(u"Inclusão"_s);
        StatusPanel[3]->clear();
        // PagarTmpBeforePost accepts just the two ledger words here, so a new row starts with a
        // valid one.
        q.fieldByName(u"CONCILIADO"_s).setAsString(data::ledger::No);
        q.fieldByName(u"CLIENTE"_s).setAsString(CCFantasia->text());
    };
    PagarTmp.events.afterEdit = [this](db::Query&) {
        StatusPanel[0]->setText(u"Alteração"_s);
        StatusPanel[3]->clear();
    };
    PagarTmp.events.beforePost = [this](db::Query&) { PagarTmpBeforePost(); };
    PagarTmp.events.afterPost = [this](db::Query&) { PagarTmpAfterPost(); };
    PagarTmp.events.afterCancel = [this](db::Query&) {
        StatusPanel[0]->clear();
        StatusPanel[3]->clear();
    };
}

// Runs the checks before a row is stored. The first that fails shows its message, selects the cell
// and aborts the post, so the row stays pending for correction. The one thing it fills in itself
// is the settlement of a cash row.
void TPagamentoVenda::PagarTmpBeforePost()
{
    db::Query& q = PagarTmp;
    const QString conta = q.textOf(u"CLIENTECONTA"_s);
    if (!conta.isEmpty()) {
        db::Query c(&hub_.ZivaraRede);
        // An empty account passes, a filled one has to exist in the table. A query that fails is
        // treated like an account that wasn't found, so the row isn't stored on a doubt.
        if (!hub_.sql().OpenQueryRetrying(c, hub_.ZivaraRede,
                                          u"select clienteconta from conta where clienteconta="_s + db::quote(conta), false)
            || c.isEmpty())
            refuse(u", Conta Corrente não Cadastrada !!!"_s, DbgPagar, u"CLIENTECONTA"_s);
    }
    const QString conciliado = q.textOf(u"CONCILIADO"_s);
    if (conciliado != data::ledger::Yes && conciliado != data::ledger::No)
        refuse(u", Conciliado tem que ser (SIM ou NÃO) !!!"_s, DbgPagar, u"CONCILIADO"_s);
    const db::Field pagamento = q.fieldByName(u"DATAPAGAMENTO"_s);
    if (conciliado == data::ledger::Yes && (pagamento.isNull() || !pagamento.asDate().isValid()))
        refuse(u", Conciliado (SIM) tem que ter data de Pagamento !!!"_s, DbgPagar, u"DATAPAGAMENTO"_s);
    const db::Field vencimento = q.fieldByName(u"DATAVENCIMENTO"_s);
    // Worked out before the cash rule, which must not compare a missing date. The refusal for it
    // follows further down.
    const bool semVencimento = vencimento.isNull() || !vencimento.asDate().isValid();
    // Cash due today or earlier counts as paid on its due date at the full expected value,
    // replacing what stood there. A row of 50,00 due today gets 50,00 as its real value; the same
    // row due tomorrow stays open.
    if (q.textOf(u"FORMAPAGAMENTO"_s) == u"DINHEIRO"_s && !semVencimento && vencimento.asDate() <= today()) {
        pagamento.setAsDate(vencimento.asDate());
        q.fieldByName(u"VALORREAL"_s).setAsFloat(q.fieldByName(u"VALORPREVISTO"_s).asFloat());
    }
    if (semVencimento)
        refuse(u", a Data de Vencimento não pode ficar em Branco !!!"_s, DbgPagar, u"DATAVENCIMENTO"_s);
    // Zero alone is refused, so the sign of the value isn't tested here.
    if (q.fieldByName(u"VALORPREVISTO"_s).asFloat() == 0)
        refuse(u", o valor Previsto não pode ficar zerado !!!"_s, DbgPagar, u"VALORPREVISTO"_s);
}

// Also called directly by ExcluirPagarClick, because removing a row changes the total without a
// post.
void TPagamentoVenda::PagarTmpAfterPost()
{
    StatusPanel[0]->setText(u"Gravado"_s);
    StatusPanel[3]->clear();
    // The sum is taken in the table and not from the grid, so it covers stored rows; a change
    // still pending isn't in it.
    const double sum = hub_.sql().SumField(u"pagartmp"_s, u"valorprevisto"_s, {}, u"tmp"_s);
    Total->setText(shell::FormatNumberText(sum, shell::MoneyDecimals()));
}

// Stores the row being edited or inserted, if there is one. Each way out returns true; a refused
// row shows itself by the abort that leaves this method, so callers place the call before whatever
// must not happen with a bad row.
bool TPagamentoVenda::postPendingRow()
{
    if (!PagarTmp.isOpen())
        return true;
    const db::DatasetState s = PagarTmp.state();
    if (s != db::DatasetState::Edit && s != db::DatasetState::Insert)
        return true;
    // For an existing row the box is written even when empty, which lets the operator erase a
    // history. For a new row an empty box is passed over, so that a history already set in the row
    // isn't lost.
    if (s == db::DatasetState::Edit || !Historico->toPlainText().isEmpty())
        PagarTmp.fieldByName(u"historico"_s).setAsString(Historico->toPlainText());
    PagarTmp.post();
    refreshGrid();
    return true;
}

// Adds one composed payment and posts it at once. Dates, amounts and form come from r; the party,
// the account, the cost columns and the invoice number come from the form as it stands at that
// moment.
void TPagamentoVenda::appendRow(const WorkRow& r)
{
    // F7 also works from the grid, where the block is up. It is lifted for this one append and put
    // back to what it was, so the grid itself still can't add rows.
    const bool blocked = gridAppendBlocked_;
    gridAppendBlocked_ = false;
    PagarTmp.append();
    gridAppendBlocked_ = blocked;
    const auto set = [this](const QString& name, const QString& value) {
        PagarTmp.fieldByName(name).setAsString(value);
    };
    set(u"CLIENTE"_s, CCFantasia->text());
    PagarTmp.fieldByName(u"DATAVENCIMENTO"_s).setAsDate(r.vencimento);
    PagarTmp.fieldByName(u"VALORPREVISTO"_s).setAsFloat(r.previsto);
    // Without a payment date neither the date nor the real value is written, so the row stays open
    // even if r.real has an amount.
    if (r.pagamento.isValid()) {
        PagarTmp.fieldByName(u"DATAPAGAMENTO"_s).setAsDate(r.pagamento);
        PagarTmp.fieldByName(u"VALORREAL"_s).setAsFloat(r.real);
    }
    set(u"FORMAPAGAMENTO"_s, r.forma);
    set(u"DOCUMENTO"_s, r.documento);
    set(u"CONCILIADO"_s, data::ledger::No);
    set(u"CLIENTECONTA"_s, CbConta->text());
    set(u"NUMERODOCUMENTO"_s, r.numeroDocumento);
    set(u"historico"_s, r.historico);
    set(u"custoprincipal"_s, CbPrincipal->text());
    set(u"custosecundario"_s, CbSecundario->text());
    set(u"nf"_s, nf());
    // When the checks refuse the row, the grid is refreshed first so that the operator sees it,
    // and the abort goes on so that the caller doesn't add the remaining rows.
    try {
        PagarTmp.post();
    } catch (...) {
        refreshGrid();
        throw;
    }
    refreshGrid();
}

// ============================================================ the grid's own operations

void TPagamentoVenda::IncluirClick()
{
    // The key, or a click on a button that takes no mouse focus, can come while the grid has the
    // focus and the block is up. Without this line beforeInsert would abort the append.
    gridAppendBlocked_ = false;
    // A pending row that fails its checks stops here, and no new one is begun.
    postPendingRow();
    // Read before the append, because afterwards the current record is the new, empty row.
    rememberedDocument_ = PagarTmp.isEmpty() ? QString() : PagarTmp.textOf(u"DOCUMENTO"_s);
    PagarTmp.append();
    QString documento = u"1"_s;
    if (!rememberedDocument_.isEmpty()) {
        // The last character is counted up and the rest kept: 1234/1 is followed by 1234/2, and
        // 1234/9 by 1234/10. With no document to follow, the number is 1.
        const qint64 last = shell::ParseIntegerText(rememberedDocument_.right(1));
        documento = rememberedDocument_.left(rememberedDocument_.size() - 1) + shell::FormatInteger(last + 1);
    }
    PagarTmp.fieldByName(u"DOCUMENTO"_s).setAsString(documento);
    // postPendingRow writes a filled box into a new row, so the text of the previous row has to be
    // gone or it would be stored again.
    Historico->clear();
    DsPagarTmp->reload();
    DbgPagar->setCurrentIndex(DsPagarTmp->index(PagarTmp.recNo() - 1, 0));
    shell::DatasetLists::FocusControlSafely(DbgPagar);
}

void TPagamentoVenda::ExcluirPagarClick()
{
    // A row not yet posted isn't in the table, so cancelling it is enough and the total doesn't
    // change.
    if (PagarTmp.state() == db::DatasetState::Insert) {
        PagarTmp.cancel();
    } else if (!PagarTmp.isEmpty()) {
        // Pending changes are given up first, so that the removal works on the stored row and no
        // check gets in its way.
        PagarTmp.cancel();
        PagarTmp.remove();
        PagarTmpAfterPost();
        // The call above leaves the word for a stored row in the panel, which would be wrong after
        // a removal.
        StatusPanel[0]->clear();
    }
    refreshGrid();
}

void TPagamentoVenda::GravarPagarClick()
{
    // On an empty table saving starts a row, which then goes through the same checks as a typed
    // one.
    if (PagarTmp.isEmpty() && PagarTmp.state() != db::DatasetState::Insert)
        PagarTmp.append();
    // Puts a row that is merely displayed into editing. Without it postPendingRow would find
    // nothing to do, and a change made in the history box alone wouldn't be stored.
    PagarTmp.edit();
    postPendingRow();
}

// Takes the text typed in a cell into the pending row without posting it. Refusals come before the
// edit begins, so a refused text leaves the row as it was.
void TPagamentoVenda::setWorkCellText(int row, const QString& column, const QString& text)
{
    // The grid may ask for another row than the dataset's current one. That one is posted first,
    // and if it is refused the new text isn't applied to either row.
    if (row + 1 != PagarTmp.recNo()) {
        postPendingRow();
        PagarTmp.moveTo(row + 1);
    }
    const QString c = column.toUpper();
    // These three columns take their value from the F3 look-up; typed text is passed over without
    // a message.
    if (c == u"CLIENTE"_s || c == u"CUSTOPRINCIPAL"_s || c == u"CUSTOSECUNDARIO"_s)
        return;
    // An account can't be typed but it can be removed: blank text gets past this test and sets the
    // field to null further down.
    if (c == u"CLIENTECONTA"_s && !text.trimmed().isEmpty()) {
        ui::ShowMessageBox(nick(u", use a tecla F3 para escolher !!!."_s), u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        ui::quietAbort();
    }
    // A row's form typed in the grid is one of the list's, as on the tabs.
    if (c == u"FORMAPAGAMENTO"_s && !formaListada(shell::UpperCaseNoQuotes(text)))
        refuse(u", Forma de Pagamento não Existe, Por Favor Verifique !!! Tecle F3 na coluna para escolher."_s, DbgPagar,
               u"FORMAPAGAMENTO"_s);
    // An amount as typed ("50.5" is 50,5); a text that is no amount is
    // refused, the cell as it was; an emptied cell is zero.
    double amount = 0;
    if (c.startsWith(u"VALOR"_s))
        amount = shell::ValidTypedAmount(text, c == u"VALORREAL"_s ? u"o Valor Pago"_s : u"o Valor Previsto"_s, DbgPagar, true);
    PagarTmp.edit();
    const db::Field f = PagarTmp.fieldByName(column);
    if (c == u"FORMAPAGAMENTO"_s || c == u"CONCILIADO"_s) {
        f.setAsString(shell::UpperCaseNoQuotes(text));
    } else if (c == u"CLIENTECONTA"_s) {
        f.setNull();
    } else if (c == u"DATAPAGAMENTO"_s) {
        // An emptied date cell arrives as an empty text or with a blank in first place. It undoes
        // the payment, so the real value goes back to zero with the date.
        if (text.isEmpty() || text.at(0) == u' ') {
            f.setNull();
            PagarTmp.fieldByName(u"VALORREAL"_s).setAsFloat(0);
        } else {
            f.setAsDate(shell::ParseDateText(text));
            // A typed payment date settles the row at its expected value: 100,00 expected gives
            // 100,00 paid. This replaces a paid amount typed before, so a different amount has to
            // be entered after the date.
            PagarTmp.fieldByName(u"VALORREAL"_s).setAsFloat(PagarTmp.fieldByName(u"VALORPREVISTO"_s).asFloat());
        }
    } else if (c == u"DATAVENCIMENTO"_s) {
        // With the slashes taken out, an untouched date mask is blank. The null is accepted here
        // and refused later, when the row is posted.
        if (QString(text).remove(u'/').trimmed().isEmpty())
            f.setNull();
        else
            f.setAsDate(shell::ParseDateText(text));
    } else if (c.startsWith(u"VALOR"_s)) {
        f.setAsFloat(amount);
    } else {
        f.setAsString(text);
    }
    DsPagarTmp->reload();
}

// ============================================================ settlement of one row with a discount

void TPagamentoVenda::RealizarPagarClick()
{
    // The position is worked out at each opening, since the dialog may have changed its size in
    // between.
    PnPagamentoDesconto->move((width() - PnPagamentoDesconto->width()) / 2, (height() - PnPagamentoDesconto->height()) / 2);
    PnPagamentoDesconto->show();
    PnPagamentoDesconto->raise();
    EdPagamentoDesconto->setFocus();
}

// Settles the current row on its due date, less the percentage typed in the panel. The result goes
// through postPendingRow, so the usual checks apply, and the panel stays open if they refuse.
void TPagamentoVenda::PagamentoDescontoSigaClick()
{
    if (PagarTmp.isEmpty()) {
        ui::ShowMessageBox(nick(u", Você precisa Distribuir os Pagamento com [ F7 ] antes de Realizar a Baixa com Desconto !!!"_s),
                           u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
        shell::DatasetLists::FocusControlSafely(SigaPagamento);
        ui::quietAbort();
    }
    const double percent = shell::ParseFloatText(EdPagamentoDesconto->text());
    PagarTmp.edit();
    const QDate due = PagarTmp.fieldByName(u"DATAVENCIMENTO"_s).asDate();
    const double previsto = PagarTmp.fieldByName(u"VALORPREVISTO"_s).asFloat();
    PagarTmp.fieldByName(u"DATAPAGAMENTO"_s).setAsDate(due);
    // The discount is cut to its decimals, not rounded, before it is taken off. A row of 200,00
    // with 10 % gives a discount of 20,00 and a real value of 180,00; the expected value stays at
    // 200,00.
    PagarTmp.fieldByName(u"VALORREAL"_s).setAsFloat(previsto - shell::TruncateToDecimals(previsto * percent / 100));
    postPendingRow();
    PnPagamentoDesconto->hide();
}

void TPagamentoVenda::PagamentoDescontoSaidaClick()
{
    PnPagamentoDesconto->hide();
    shell::DatasetLists::FocusControlSafely(DbgPagar);
}

// ============================================================ F3 in the grid

void TPagamentoVenda::gridLookup()
{
    const int column = DbgPagar->currentIndex().column();
    const QString name = workColumns().value(column);
    // Each mode leaves out the one kind that belongs to the other side; entries of another kind
    // are offered in both.
    const QString tipox = receivable_ ? u" where Tipox<>'D'"_s : u" where Tipox<>'R'"_s;
    struct Look {
        QString table, shown, connection, where, title;
    };
    // One entry says which table, column and connection serve the current column. The payment
    // forms follow formaConnection_, the other tables are read from the network database. A column
    // without a look-up ends the method with the row untouched.
    Look look;
    if (name == u"CLIENTE"_s)
        look = receivable_ ? Look{u"Cliente"_s, u"Fantasia"_s, u"ZivaraRede"_s, {}, u"Relação de Clientes"_s}
                           : Look{u"Fornec"_s, u"Fantasia"_s, u"ZivaraRede"_s, {}, u"Relação de Fornecedores"_s};
    else if (name == u"FORMAPAGAMENTO"_s)
        look = {u"FormaPag"_s, u"Descricao"_s, formaConnection_, {}, u"Formas de Pagamento"_s};
    else if (name == u"custoprincipal"_s)
        look = {u"ccustop"_s, u"Descricao"_s, u"ZivaraRede"_s, tipox, u"Centro de Resultados"_s};
    else if (name == u"custosecundario"_s)
        look = {u"ccustos"_s, u"Descricao"_s, u"ZivaraRede"_s, tipox, u"Plano de Contas"_s};
    else if (name == u"CLIENTECONTA"_s)
        look = {u"Conta"_s, u"ClienteConta"_s, u"ZivaraRede"_s, {}, u"Conta Corrente"_s};
    else
        return;
    // The look-up writes straight into the row, so there has to be a stored row or one being
    // inserted.
    if (PagarTmp.isEmpty() && PagarTmp.state() != db::DatasetState::Insert)
        return;
    // The chosen value is put into the dataset's field by the look-up, which needs the row in
    // editing. It stays pending afterwards, like typed text.
    PagarTmp.edit();
    shell::OpenF3Lookup(hub_, look.table, look.connection, look.shown, {}, {}, look.title, 300, 0, 0, 320,
                        shell::FieldTarget{&PagarTmp, name}, look.shown, look.where, nullptr, {}, true);
    DsPagarTmp->reload();
    const int row = std::max(0, PagarTmp.recNo() - 1);
    // Moves one column on, so that the operator can go on filling the row. In the last column,
    // number 10, the smaller value keeps the cursor where it is.
    DbgPagar->setCurrentIndex(DsPagarTmp->index(row, std::min(column + 1, DsPagarTmp->columnCount() - 1)));
    DbgPagar->setFocus();
}

// ============================================================ tabs and keys

void TPagamentoVenda::TSFormaChange()
{
    // The rows were composed from the fields of the page just left, so they are dropped and have
    // to be distributed again with F7.
    clearWork();
    // The balance is reset before the test, so that a figure from an earlier visit doesn't stay on
    // the other pages.
    CCSaldo->setText(u"0"_s);
    accountBalance_ = 0;
    if (TSForma->currentWidget() == PgContaCliente)
        computeAccountBalance();
    shell::DatasetLists::FocusControlSafely(DataEmissao);
    for (QListWidget* l : {CartaoPreEntradaLista, NomeCartaoPreLista, CcFormaLista})
        l->hide();
}

void TPagamentoVenda::SaidaPagamentoClick() { reject(); }

void TPagamentoVenda::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    // handled is raised before each action starts, so a key whose action was broken off still
    // counts as used and isn't passed on to the base class.
    ui::runGuarded([&] { PagamentoKeyDown(event, handled); });
    if (handled) {
        event->accept();
        return;
    }
    ui::Screen::keyPressEvent(event);
}

// The order of the blocks decides what a key means. Insert comes first, then the grid's own keys,
// and what the grid doesn't claim falls through to the tabs and the two main actions.
void TPagamentoVenda::PagamentoKeyDown(QKeyEvent* event, bool& handled)
{
    const int key = event->key();
    const bool onGrid = focusWidget() == DbgPagar;
    if (key == Qt::Key_Insert) {
        handled = true;
        IncluirClick();
        return;
    }
    // F3 has two meanings: the look-up while the grid has the focus, the instalment page
    // elsewhere. This test must therefore stay ahead of the tab keys.
    if (key == Qt::Key_F3 && onGrid) {
        handled = true;
        gridLookup();
        return;
    }
    // On the grid F5 and F6 are swallowed, so they don't change the page and cost the operator the
    // rows he is working on. F7 and F8 act as they do elsewhere.
    if (onGrid && (key == Qt::Key_F5 || key == Qt::Key_F6 || key == Qt::Key_F7 || key == Qt::Key_F8)) {
        handled = true;
        if (key == Qt::Key_F8)
            EnviarParaContasClick();
        else if (key == Qt::Key_F7)
            SigaPagamentoClick();
        return;
    }
    if (key == Qt::Key_F1) {
        handled = true;
        shell::ShowHelpTopic(hub_, u"COMOUSAR"_s);
        return;
    }
    // Qt numbers the function keys in sequence, so the range covers F2 to F5. F6 lies outside it
    // and leaves the composed rows in place.
    if (key >= Qt::Key_F2 && key <= Qt::Key_F5)
        clearWork();
    const struct {
        int key;
        QWidget* page;
    } pages[] = {{Qt::Key_F2, PgaVista}, {Qt::Key_F3, PgPreDatado}, {Qt::Key_F4, PgCartaoPre},
                 {Qt::Key_F5, PgContaCliente}, {Qt::Key_F6, PgMultiplo}};
    for (const auto& p : pages)
        if (key == p.key) {
            handled = true;
            // A hidden page isn't opened, yet its key is still counted as handled.
            if (TSForma->isTabVisible(TSForma->indexOf(p.page))) {
                setTab(p.page);
                // The account's open row is found as a click on the tab
                // finds it: without it F8 would open a second one.
                if (p.page == PgContaCliente)
                    computeAccountBalance();
            }
        }
    if (key == Qt::Key_F7) {
        handled = true;
        SigaPagamentoClick();
    } else if (key == Qt::Key_F8) {
        handled = true;
        EnviarParaContasClick();
    }
    // setTab doesn't touch the focus, so it is moved here to the field where TSFormaChange puts it
    // after a click.
    if (key == Qt::Key_F2 || key == Qt::Key_F3 || key == Qt::Key_F4 || key == Qt::Key_F5 || key == Qt::Key_F7
        || key == Qt::Key_F8)
        shell::DatasetLists::FocusControlSafely(DataEmissao);
}

// The drop-down look-up of a field, opened under it (over the fields that
// follow) when the operator enters the field or clicks in it.
void TPagamentoVenda::openFieldList(QWidget* w)
{
    const QString tipox = receivable_ ? u" where Tipox<>'D'"_s : u" where Tipox<>'R'"_s;
    // The list is a window of its own, so it needs the field's lower left corner in screen
    // coordinates.
    const QPoint at = w->mapToGlobal(QPoint(0, w->height()));
    // next is the field that follows once a choice is made, which is how the operator is led
    // through the form. The guard is here because the method is called from eventFilter, outside a
    // guarded slot.
    const auto combo = [&](const QString& table, const QString& column, const QString& connection, const QString& where,
                           QWidget* next, bool typedStands = false) {
        ui::runGuarded([&] {
            shell::OpenComboLookup(hub_, table, connection, column, where, w->width(), at.x(), at.y(), w->height() * 8, w,
                                   true, {}, next, typedStands);
        });
    };
    // A form typed whole stands when the list lacks it (the workstation's
    // list with a fiscal printer); F7 checks it.
    if (w == CbForma)
        combo(u"formapag"_s, u"descricao"_s, formaConnection_, {}, ChequeBanco, true);
    else if (w == CbPreDatado)
        combo(u"formapag"_s, u"descricao"_s, formaConnection_, {}, DataContagem, true);
    else if (w == CbPrincipal)
        combo(u"ccustop"_s, u"descricao"_s, u"zivararede"_s, tipox, CbSecundario);
    else if (w == CbSecundario) {
        db::Query q(&hub_.ZivaraRede);
        // When the chosen result centre has accounts tied to it in prisec, those alone are
        // offered. If there are none, or the query fails, the whole table for the current mode is
        // shown instead.
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select principal from prisec where principal="_s + db::quote(CbPrincipal->text())
                                             + u" limit 1"_s,
                                         false)
            && !q.isEmpty())
            combo(u"prisec"_s, u"secundario"_s, u"zivararede"_s, u" where principal="_s + db::quote(CbPrincipal->text()),
                  CbConta);
        else
            combo(u"ccustos"_s, u"descricao"_s, u"zivararede"_s, tipox, CbConta);
    } else if (w == CbConta)
        combo(u"conta"_s, u"clienteconta"_s, u"zivararede"_s, u" where tipo<>'I'"_s, SigaPagamento);
}

bool TPagamentoVenda::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // A click in the field that already has the focus opens its list again.
    if (shell::clickReopensList(watched, event) && isVisible())
        openFieldList(w);
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // While the discount panel is open, Esc isn't taken here, so it doesn't close the whole
        // dialog by this way.
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && !PnPagamentoDesconto->isVisible()) {
            SaidaPagamento->click();
            return true;
        }
        // A dot typed into an amount arrives as a comma.
        if (k->text() == u"."_s && qobject_cast<QLineEdit*>(w)) {
            static_cast<QLineEdit*>(w)->insert(u","_s);
            return true;
        }
        // Three fields have a list of their own on their page; for the others the pointer is null
        // and the block below is skipped.
        QListWidget* list = w == CbFormaCc ? CcFormaLista
            : w == CartaoPreEntrada      ? CartaoPreEntradaLista
            : w == NomeCartaoPre         ? NomeCartaoPreLista
                                         : nullptr;
        if (list) {
            auto* e = static_cast<QLineEdit*>(w);
            // Down passes the focus into the list, and the Enter branch further on brings the
            // choice back to the field.
            if (k->key() == Qt::Key_Down && list->isVisible()) {
                list->setFocus();
                return true;
            }
            // Enter takes the marked entry only with something typed and the list in view, so
            // passing through an empty field doesn't fill it. The key isn't swallowed and goes on
            // to the field.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !e->text().isEmpty()
                && list->currentItem() && list->isVisible())
                e->setText(list->currentItem()->text());
            // The filter sees the key before the field does, so the new character is added by hand
            // for the search: VI in the field and a typed s look for VIS.
            if (!k->text().isEmpty() && k->text().at(0).isPrint())
                shell::DatasetLists::SelectListItemByPrefix(list, (e->text() + k->text()).toUpper());
        }
        // Here the focus is in the list itself. The choice goes into the field the list belongs
        // to, the list closes and the focus moves to the field after it. A double click comes
        // through here as well.
        if (auto* l = qobject_cast<QListWidget*>(w); l && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            QLineEdit* target = l == CcFormaLista ? CbFormaCc : l == CartaoPreEntradaLista ? CartaoPreEntrada : NomeCartaoPre;
            QWidget* next = l == CcFormaLista ? CbPrincipal : l == CartaoPreEntradaLista ? NomeCartaoPre : NumeroCartaoPre;
            if (l->currentItem())
                target->setText(l->currentItem()->text());
            l->hide();
            next->setFocus();
            return true;
        }
        if (w == DbgPagar && (k->key() == Qt::Key_Down)) {
            // The grid adds rows only with Ins.
            if (DbgPagar->currentIndex().row() + 1 >= DsPagarTmp->rowCount())
                return true;
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        auto* f = static_cast<QFocusEvent*>(event);
        QListWidget* list = w == CbFormaCc ? CcFormaLista
            : w == CartaoPreEntrada      ? CartaoPreEntradaLista
            : w == NomeCartaoPre         ? NomeCartaoPreLista
                                         : nullptr;
        // A field's list is drawn while the field or the list itself has the
        // focus; moving on to any other field takes it away.
        for (QListWidget* l : {CartaoPreEntradaLista, NomeCartaoPreLista, CcFormaLista})
            if (l != list && l != w)
                l->hide();
        if (list) {
            // These are the coordinates of the page, which the list and its field have in common
            // as their parent.
            list->setGeometry(w->x(), w->y() + w->height(), w->width(), 120);
            list->show();
            list->raise();
        }
        if (w == DbgPagar) {
            // From now on an append is refused unless IncluirClick or appendRow lifts the block;
            // leaving the grid lifts it too.
            gridAppendBlocked_ = true;
            for (QListWidget* l : {CartaoPreEntradaLista, NomeCartaoPreLista, CcFormaLista})
                l->hide();
        }
        // The drop-down look-ups open when the operator moves into the field.
        const bool byOperator = f->reason() == Qt::TabFocusReason || f->reason() == Qt::BacktabFocusReason
            || f->reason() == Qt::MouseFocusReason;
        // Focus given by code has another reason, so a check that sends the operator back to a
        // field doesn't open a list over it.
        if (byOperator && isVisible())
            openFieldList(w);
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        // A message box or a pop-up over the dialog does not leave the field.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason || leaving_)
            return false;
        // The work below can show a message or move the focus, which brings further FocusOut
        // events to this filter. The flag keeps them from starting the same work inside itself.
        leaving_ = true;
        ui::runGuarded([&] {
            if (w == DataEmissao && isVisible() && !maskEmpty(DataEntrada))
                shell::ValidateDateText(DataEntrada->text(), u"a data do Primeiro Pagamento"_s, DataEntrada);
            else if (w == ValorEntradaCartao)
                Entrada->setText(shell::FormatNumberText(shell::ParseFloatText(ValorEntradaCartao->text()), shell::MoneyDecimals()));
            else if (w == Entrada)
                Entrada->setText(shell::FormatNumberText(shell::ParseFloatText(Entrada->text()), shell::MoneyDecimals()));
            else if (w == DbDesconto) {
                // The amount has to be in Os before DbDescontoExit runs, since that method reads
                // the discount from the document and not from the field.
                OSDescontoTotalSetText(DbDesconto->text());
                DbDescontoExit();
            } else if (w == DescontoPercentual)
                DescontoPercentualExit();
            else if (w == Historico && PagarTmp.isOpen() && !PagarTmp.isEmpty()) {
                // Compared first, so that merely passing through the box doesn't put the row in
                // editing and post it.
                if (PagarTmp.textOf(u"historico"_s) != Historico->toPlainText()) {
                    PagarTmp.edit();
                    postPendingRow();
                }
            } else if (w == DbgPagar)
                gridAppendBlocked_ = false;
            // Without any discount the document keeps its gross total.
            if (documentFound_ && shell::ParseFloatText(DescontoPercentual->text()) == 0
                && Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat() == 0 && documentTotal() != grossTotal_) {
                Os.edit();
                Os.fieldByName(u"TOTAL"_s).setAsFloat(grossTotal_);
                saveDocument();
            }
        });
        // Reached after a refusal too, because runGuarded ends the abort. With the flag left up,
        // later exits from a field would do nothing.
        leaving_ = false;
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* l = qobject_cast<QListWidget*>(w)) {
            // A double click is handed to this same method as an Enter key, so both ways of
            // choosing from a list share one piece of code. The event is passed directly and
            // doesn't go through Qt's queue.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            return eventFilter(l, &enter);
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

// ============================================================ the document discount

bool TPagamentoVenda::discountReleased(double amount)
{
    // Tells whether a discount of the given amount may stand, and asks for a supervisor when it is
    // above the configured maximum. It changes nothing in the document, so the caller has to put
    // its field back on false.
    const double maximum = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::DescontoMaximo));
    // The limit applies to numbers whose first two characters occur in the listed text, VN or OS
    // for example. Other documents pass at once, as they do when the maximum is zero or less.
    const QString kind = Os.textOf(u"NUMERO"_s).left(2);
    if (kind.isEmpty() || !u"VNOSPDPP"_s.contains(kind) || maximum <= 0)
        return true;
    // The share of the whole discount, the items' included, in the total
    // before any discount of the document.
    const double items = call_.descontoItens;
    // With a gross total of 90, item discounts of 10 and a document discount of 5, the base is 100
    // and the share 15 %. A maximum of 10 would then call the supervisor, although the 5 alone
    // would not.
    const double base = grossTotal_ + items;
    const double percent = base > 0 ? (amount + items) * 100 / base : 0;
    const int decimals = shell::MoneyDecimals();
    // Both sides are rounded alike, so that a share equal to the maximum isn't held back by the
    // tail of a floating-point division.
    if (shell::RoundToDecimals(percent) <= shell::RoundToDecimals(maximum))
        return true;
    ui::ShowMessageBox(nick(u" Desconto superior ao Máximo permitido na configuração que é de ("_s
                            + shell::FormatNumberText(maximum, 2)
                            + u" %). Será necessário entrar com a Senha do Supervisor ou desistir da "
                              u"Operação. Tecle (Enter) !!!"_s),
                       u"Liberação de Desconto !!!"_s, u"OK"_s);
    return hub_.rights().AuthorizeBySupervisor(u"Liberação de Desconto"_s, u"Supervisor"_s,
                                               u"Liberada Desconto superior ao Configurado o Cliente(a) "_s
                                                   + Os.textOf(u"CLIENTE"_s) + u" Número:"_s + Os.textOf(u"NUMERO"_s)
                                                   + u" Desconto de "_s + shell::FormatNumberText(percent, decimals),
                                               false, ui::clTeal, 0);
}

// Takes the typed discount into the document. A positive amount needs its release first, an empty
// field or a zero removes the discount, and a negative one ends the action without a change.
void TPagamentoVenda::OSDescontoTotalSetText(const QString& text)
{
    if (!documentFound_)
        return;
    const double amount = shell::ParseFloatText(text);
    if (amount > 0) {
        if (!discountReleased(amount)) {
            // After a refusal the field shows the discount the document still has, not the one
            // typed.
            DbDesconto->setText(shell::FormatNumberText(Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat(), 2));
            return;
        }
        applyDiscount(amount);
        return;
    }
    // A text that can't be read as a number may come out as zero, so whatever was typed is checked
    // before it is taken as a wish to remove the discount.
    if (!text.trimmed().isEmpty())
        shell::ValidateAmountText(text.trimmed(), u"Valor Desconto"_s, DbDesconto);
    if (amount < 0)
        ui::quietAbort();
    applyDiscount(0);
}

// Leaves the document in editing; the post is made by saveDocument, which the exit of the field
// calls afterwards.
void TPagamentoVenda::applyDiscount(double amount)
{
    const double current = Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat();
    Os.edit();
    // The old discount is given back and the new one taken off: a TOTAL of 90 with 10 changed to
    // 25 becomes 75. With an unchanged discount the total isn't touched.
    if (amount != current)
        Os.fieldByName(u"TOTAL"_s).setAsFloat(documentTotal() - amount + current);
    Os.fieldByName(u"DESCONTOTOTAL"_s).setAsFloat(amount);
}

void TPagamentoVenda::saveDocument()
{
    if (!documentFound_)
        return;
    // Callers must have called Os.edit() and set the fields. The display is refreshed after the
    // post, so it shows what the document holds.
    Os.post();
    ValorTotal->setText(shell::FormatNumberText(documentTotal(), 2));
    DBEdit5->setText(ValorTotal->text());
    DbDesconto->setText(shell::FormatNumberText(Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat(), 2));
}

// Leads from the discount to the first field to fill on the current page. The multiple-form page
// has none, and there the focus is left alone.
void TPagamentoVenda::focusTabFirstField()
{
    QWidget* page = TSForma->currentWidget();
    QWidget* first = page == PgaVista ? static_cast<QWidget*>(CbForma)
        : page == PgPreDatado        ? (DataEntrada->isEnabled() ? DataEntrada : CbPreDatado)
        : page == PgCartaoPre        ? DataEntradaCartao
        : page == PgContaCliente     ? CbFormaCc
                                     : nullptr;
    if (first)
        shell::DatasetLists::FocusControlSafely(first);
}

void TPagamentoVenda::DbDescontoExit()
{
    if (!documentFound_)
        return;
    const double discount = Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat();
    Os.edit();
    if (discount > 0) {
        // The percentage refers to the total before the discount, so the discount is added back:
        // 10 off with 90 left gives 10 * 100 / 100, that is 10 %. It is worked out before TOTAL is
        // set again.
        DescontoPercentual->setText(shell::FormatNumberText(discount * 100 / (discount + documentTotal()), shell::MoneyDecimals()));
        // Computed from the gross total and not from the current one, so leaving the field twice
        // doesn't take the discount off twice.
        Os.fieldByName(u"TOTAL"_s).setAsFloat(grossTotal_ - discount);
        saveDocument();
        focusTabFirstField();
    } else {
        // No discount left means the gross total comes back, and both discount fields end at zero.
        Os.fieldByName(u"TOTAL"_s).setAsFloat(grossTotal_);
        saveDocument();
        DescontoPercentual->setText(u"0,00"_s);
    }
}

void TPagamentoVenda::DescontoPercentualExit()
{
    if (!documentFound_)
        return;
    const double percent = shell::ParseFloatText(DescontoPercentual->text());
    // Zero or an empty percentage isn't a removal: it leaves the discount as it is. Removing goes
    // through the amount field.
    if (percent <= 0)
        return;
    // Ten per cent of a gross total of 250 is a discount of 25, which leaves 225 as the new total.
    const double discount = percent * grossTotal_ / 100;
    if (!discountReleased(discount)) {
        // Refused: the document keeps its discount, and the field shows it again.
        const double current = Os.fieldByName(u"DESCONTOTOTAL"_s).asFloat();
        DescontoPercentual->setText(current > 0 ? shell::FormatNumberText(current * 100 / (current + documentTotal()),
                                                                          shell::MoneyDecimals())
                                                : u"0,00"_s);
        return;
    }
    // Discount and total are changed in one edit and posted together, so the document isn't stored
    // with one of them out of step.
    Os.edit();
    Os.fieldByName(u"DESCONTOTOTAL"_s).setAsFloat(discount);
    Os.fieldByName(u"TOTAL"_s).setAsFloat(grossTotal_ - discount);
    saveDocument();
    focusTabFirstField();
}

} // namespace finance::internal

// ============================================================ the published call

namespace finance {

// Blocks until the dialog is closed. prepare has to come before exec, as it sets the mode, the
// visible pages and an empty work table.
std::optional<PaymentPlan> PagamentoMostrar(shell::HubContext& hub, const PagamentoChamada& chamada, QWidget* parent)
{
    internal::TPagamentoVenda dialog(hub, parent);
    dialog.prepare(chamada);
    dialog.exec();
    // The plan is taken while the dialog still exists. How the dialog was closed isn't looked at,
    // so sentPlan is the only word the caller gets about what was sent.
    return dialog.sentPlan();
}

} // namespace finance
