// The front screen's controls and their keys: the header, the table views,
// the button column with the entry strip, the items grid and the panels.
#include "restaurant/salao.h"
#include "shell/components/popuppanel.h"
#include "pos/api/fieldpanel.h"
#include <array>
#include <QCheckBox>
#include "restaurant/ruzavirdb.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "fiscal/api/session.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/hub/context.h"
#include "stock/api/product.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

// Builds the screen in dependency order. PnVenda comes first because the header, Pagina, the
// button column and the items box are all created on it. The big layout is attached once all four
// exist. Event filters go on last, since their fields are made across buildButtons(), buildItems()
// and buildPanels(). Moving the filter loops up would touch controls that do not exist yet.
void TRestaurante::buildScreen()
{
    PnVenda = ui::panel(this, u"PnVenda"_s);
    QWidget* header = buildHeader();
    Pagina = new QTabWidget(PnVenda);
    Pagina->setObjectName(u"Pagina"_s);
    PgPeriferica = new QWidget;
    PgPeriferica->setObjectName(u"PgPeriferica"_s);
    Arvore = new QListWidget(PgPeriferica);
    Arvore->setObjectName(u"Arvore"_s);
    Arvore->setViewMode(QListView::IconMode);
    Arvore->setResizeMode(QListView::Adjust);
    Arvore->setMovement(QListView::Static);
    Arvore->setIconSize(QSize(32, 32));
    Arvore->setGridSize(QSize(56, 56));
    QtAtivas = ui::button(PgPeriferica, u"QtAtivas"_s, u"Ativo = 0"_s, Qt::NoFocus);
    QtPreConta = ui::button(PgPeriferica, u"QtPreConta"_s, u"Conta = 0"_s, Qt::NoFocus);
    QtMesaLivre = ui::button(PgPeriferica, u"QtMesaLivre"_s, u"Livre = 0"_s, Qt::NoFocus);
    QtSemconsumo = ui::button(PgPeriferica, u"QtSemconsumo"_s, u"Inativo = 0"_s, Qt::NoFocus);
    {
        using namespace ui::layout;
        Column{Margins{2, 2, 2, 2}, with(Arvore).stretch(1), Row{QtAtivas, QtPreConta, QtMesaLivre, QtSemconsumo}}.attachTo(PgPeriferica);
    }
    PgLinear = new QWidget;
    PgLinear->setObjectName(u"PgLinear"_s);
    mesasModel = new ui::QueryGridModel(this);
    DbgMesas = ui::gridView(PgLinear, u"DbgMesas"_s, mesasModel);
    DbgMesas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The order of these columns matters: the colour rule below reads the state by column number.
    // SITUACAO is shown through statusText() from the first character of the stored value alone,
    // so anything after that character has no effect on the text or the colour.
    mesasModel->bind(db_.Mesasx, {{.field = u"FUMANTE"_s, .title = u"[ Fumante ]"_s},
                                  {.field = u"MESA"_s, .title = u"[ Mesa ]"_s},
                                  {.field = u"SITUACAO"_s, .title = u"[ Situação ]"_s,
                                   .text = [](const db::Field& f) { return statusText(f.asString().left(1)); }}});
    // Each row in its state's colour: occupied and idle blue, free black, pre-account red, on white.
    mesasModel->setCellRule([this](int row, int, int role) -> QVariant {
        // Background is answered before the state is looked at, so a row with an unknown state is
        // still white. Roles other than the two colours get an empty QVariant, as does the
        // foreground of a state none of the tests match.
        if (role == Qt::BackgroundRole)
            return QColor(Qt::white);
        if (role != Qt::ForegroundRole)
            return {};
        // Column 2 is the third one bound above, SITUACAO. The comparison is between displayed
        // texts, both made by statusText(), so a change of wording there needs no change here, but
        // inserting a column before it does.
        const QString state = mesasModel->text(row, 2);
        if (state == statusText(tableState::Busy) || state == statusText(tableState::Idle))
            return QColor(Qt::blue);
        if (state == statusText(tableState::Bill))
            return QColor(Qt::red);
        if (state == statusText(tableState::Free))
            return QColor(Qt::black);
        return {};
    });
    ui::layout::Column{ui::layout::Margins{2, 2, 2, 2}, DbgMesas}.attachTo(PgLinear);
    // The third tab added below takes PgDelivery, which nothing else in this method creates, so
    // this call has to stay ahead of the addTab() calls.
    buildDeliveryPage();
    // The order of adding fixes the indexes 0, 1 and 2 that PaginaChange() later receives. The
    // "&1" to "&3" in the captions give the pages Alt+1 to Alt+3.
    Pagina->addTab(PgPeriferica, u"&1 - Visão Periférica"_s);
    Pagina->addTab(PgLinear, u"&2 - Visão Linear"_s);
    Pagina->addTab(PgDelivery, u"&3 - Delivery"_s);
    QWidget* buttonColumn = buildButtons();
    QWidget* items = buildItems();
    {
        using namespace ui::layout;
        // The tabs and the items grid share the height 2 to 3: of 500 spare pixels, about 200 go
        // to Pagina and 300 to the items. The button column stays outside the stretched part, at
        // the right, under the header.
        Column{Margins{0, 0, 0, 0}, header,
               Row{Item(Column{with(Pagina).stretch(2), with(items).stretch(3)}).stretch(1), buttonColumn}}.attachTo(PnVenda);
        Column{Margins{0, 0, 0, 0}, PnVenda}.attachTo(this);
    }
    buildPanels();
    Relogio = new QTimer(this);
    // The interval is in milliseconds, so RelogioTimer() runs once a minute. The first run comes a
    // full minute after start(), not at once.
    Relogio->setInterval(60000);
    connect(Relogio, &QTimer::timeout, this, ui::guarded([this] { RelogioTimer(); }));
    Relogio->start();
    // Only created and connected here, with neither an interval nor a start. A QTimer's default
    // interval is 0, which fires on each pass of the event loop, so an interval must be set before
    // it is started.
    TempoRefresh = new QTimer(this);
    connect(TempoRefresh, &QTimer::timeout, this, ui::guarded([this] { MontaMesa(nullptr); }));
    // Connected after the tabs are in place on purpose: adding the first tab to an empty
    // QTabWidget already emits currentChanged, and PaginaChange() would then run on a half-built
    // screen.
    connect(Pagina, &QTabWidget::currentChanged, this, ui::guarded([this](int i) { PaginaChange(i); }));
    connect(Arvore, &QListWidget::currentItemChanged, this, ui::guarded([this](QListWidgetItem* item, QListWidgetItem*) {
                // While building_ is set, changes of the current icon are ignored, so filling the
                // list does not act as if the user had picked a table. Qt passes a null item when
                // no current one is left, so ArvoreItem() can receive null.
                if (!building_)
                    ArvoreItem(item);
            }));
    // Being in this list is what sends a control's keys and its loss of focus through
    // eventFilter(). A new entry field left out of it gets neither the CorSaida() call on leaving
    // nor the screen's key handling there.
    for (QWidget* w : std::initializer_list<QWidget*>{DbMesa, QtdeProdutos, DEntrada, DbPessoas, DbgVenda, Arvore,
                                                      DbGarcomProduto, EdMesaPreconta, DbOcupantes, EdDescontoPreConta,
                                                      EdMesaPagamento, Forma1, ListaVendedor,
                                                      EdCancelamentoQtde, EdObsCozinha, EdDescontoReal, EdRepique})
        w->installEventFilter(this);
    for (QLineEdit* e : ValorPagamento)
        e->installEventFilter(this);
    // Formas holds the forms of slots 2 to 12 only, which is why Forma1 is named in the list
    // above. Qt calls the filter installed last first, so any filter installPanelKeys() puts on
    // the same widgets sees a key before this screen does.
    for (QComboBox* c : Formas)
        c->installEventFilter(this);
    // Before the screen's own keys.
    installPanelKeys();
}

QWidget* TRestaurante::buildHeader()
{
    QWidget* h = ui::panel(PnVenda, u"PnCabecalho"_s);
    NomeUsuario = ui::label(h, u"NomeUsuario"_s);
    DataNow = ui::label(h, u"DataNow"_s);
    HoraNow = ui::label(h, u"HoraNow"_s);
    NomeCliente = ui::label(h, u"NomeCliente"_s);
    NumeroCx = ui::label(h, u"NumeroCx"_s);
    PnVersao = ui::label(h, u"PnVersao"_s);
    PnGarcon = ui::label(h, u"PnGarcon"_s, u"Garçom Mesa"_s);
    NomeVendedor = ui::label(h, u"NomeVendedor"_s);
    NumeroVenda = ui::label(h, u"NumeroVenda"_s);
    LbMesaFocada = ui::label(h, u"MesaFocada"_s);
    LbTotalDisplay = ui::label(h, u"TotalDisplay"_s, u"0,00"_s);
    PnDescTot = ui::label(h, u"PnDescTot"_s);
    QFont big = LbTotalDisplay->font();
    big.setPointSize(16);
    big.setBold(true);
    LbTotalDisplay->setFont(big);
    LbMesaFocada->setFont(big);
    using namespace ui::layout;
    // Each br closes a grid row. NomeCliente spans two columns so that the waiter's labels land in
    // the fourth one, under NumeroCx and above LbMesaFocada; dropping the span would shift them
    // one column to the left.
    Grid{Margins{4, 2, 4, 2}, ColumnStretch{3, 1},
         NomeUsuario, DataNow, HoraNow, NumeroCx, PnVersao, br,
         ui::label(h, u"LbCliente"_s, u"Cliente"_s), with(NomeCliente).span(2), Row{Margins{0, 0, 0, 0}, PnGarcon, NomeVendedor, Stretch{}}, br,
         ui::label(h, u"LbVenda"_s, u"Venda"_s), NumeroVenda, ui::label(h, u"LbMesa"_s, u"Mesa"_s), LbMesaFocada,
         LbTotalDisplay, PnDescTot}
        .attachTo(h);
    return h;
}

// Creates the column from one table and then the entry strip below it, and returns the panel for
// buildScreen() to place. The strip's fields are members because the key handling, the focus moves
// and the other panels use them.
QWidget* TRestaurante::buildButtons()
{
    QWidget* col = ui::panel(PnVenda, u"PnTipoAtendimento"_s);
    auto* layout = new QVBoxLayout(col);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    // The column's buttons top to bottom and what each runs (the utilities',
    // the discount's, the help's and the transfers' are their panels').
    using Run = void (*)(TRestaurante&);
    // A null run means that no click is connected here. The lambdas capture nothing, so they
    // convert to plain function pointers and get the screen as an argument when the button is
    // pressed.
    const struct {
        QString name, caption;
        Run run;
    } column[] = {
        {u"Saida"_s, u"Esc - Sair"_s, [](TRestaurante& s) { s.SairClick(); }},
        {u"Imprimir"_s, u"F12 Imprimir"_s, [](TRestaurante& s) { s.ImpClick(true); }},
        {u"Util"_s, u"F11 Util"_s, nullptr},
        {u"Desconto"_s, u"F10 Desconto"_s, nullptr},
        {u"Pizza"_s, u"F9 Pizza"_s, [](TRestaurante& s) { s.BtPizzaClick(); }},
        {u"Garcom"_s, u"F8 Garçom"_s, [](TRestaurante& s) { s.VendedorClick(); }},
        {u"Calcular"_s, u"F7 Cálculo"_s, [](TRestaurante& s) { shell::ShowCalculator(s.hub_, u"N"_s); }},
        {u"Help"_s, u"F1 Help"_s, nullptr},
        {u"Estoque"_s, u"F2  Produtos"_s, [](TRestaurante& s) {
             // The product chosen in the list is the code to post.
             stock::MostrarListaProdutos(s.hub_, s.company(), u"Ruzavir"_s, {}, false, &s);
             // The choice comes back through the Produto setting, read after the list call has
             // returned. An empty value leaves DEntrada as it was. Otherwise the code is only
             // placed in the field and given the focus; nothing is posted from here.
             const QString code = shell::cfg::text(s.hub_.settings, shell::cfg::Produto).trimmed();
             if (!code.isEmpty()) {
                 s.DEntrada->setText(code);
                 s.DEntrada->setFocus();
             }
         }},
        {u"Clientes"_s, u"F3 Clientes"_s, [](TRestaurante& s) { s.VerClienteClick(); }},
        {u"Excluir"_s, u"F4 Excluir"_s, [](TRestaurante& s) { s.ExcluirClick(); }},
        {u"Pagar"_s, u"F5 Pagar"_s, [](TRestaurante& s) { s.ComoPagarClick(); }},
        {u"PreConta"_s, u"F6 Pré-Conta"_s, [](TRestaurante& s) { s.PreContaClick(); }},
        {u"Delivery"_s, u"F6 Delivery"_s, [](TRestaurante& s) { s.ImpDeliveryClick(); }},
        {u"ObsCoz"_s, u"Obs. Coz"_s, [](TRestaurante& s) { s.BtObsCozinhaClick(); }},
        {u"MenuFiscal"_s, u"Menu Fiscal"_s, [](TRestaurante& s) { fiscal::OpenMenuFiscal(s.hub_, &s); }},
        {u"TMesa"_s, u"&T Mesa"_s, nullptr},
        {u"Item"_s, u"&Item"_s, nullptr}};
    for (const auto& [name, caption, run] : column) {
        // Without focus of their own, the buttons leave the cursor in the field being typed in
        // when they are clicked.
        QPushButton* b = ui::button(col, name, caption, Qt::NoFocus);
        // FormKeyDown() finds its buttons in this map by the same names, and uses what it finds
        // without a null check. Rename or remove an entry only together with its row there.
        buttons.insert(name, b);
        layout->addWidget(b);
        // The function pointer is copied into the lambda as go, because the column table is local
        // and gone by the time a button is clicked.
        if (run)
            connect(b, &QPushButton::clicked, this, ui::guarded([this, go = run] { go(*this); }));
    }
    DbMesa = ui::edit(col, u"DbMesa"_s, 60);
    DbGarcomProduto = ui::combo(col, u"DbGarcomProduto"_s);
    QtdeProdutos = ui::edit(col, u"QtdeProdutos"_s, 60);
    DEntrada = ui::edit(col, u"DEntrada"_s, 120);
    DbPessoas = ui::edit(col, u"DbPessoas"_s, 60);
    Vendedor = ui::label(col, u"Vendedor"_s, u"&Garçom"_s);
    Vendedor->setBuddy(DbGarcomProduto);
    auto* strip = new QWidget(col);
    {
        using namespace ui::layout;
        QLabel* ckMesa = ui::label(col, u"CkMesa"_s, u"&Mesa"_s);
        QLabel* ckQtde = ui::label(col, u"CkQtde"_s, u"&Qtde"_s);
        QLabel* ckCodigo = ui::label(col, u"CkCodigo"_s, u" &Código"_s);
        QLabel* ckOcupantes = ui::label(col, u"CkOcupantes"_s, u"Ocupantes"_s);
        // The buddies make the captions' letters work as keys: Alt+M goes to the table, Alt+Q to
        // the quantity and Alt+C to the code, as Alt+G does for the waiter. Ocupantes has no
        // marked letter, so it has no such key.
        ckMesa->setBuddy(DbMesa);
        ckQtde->setBuddy(QtdeProdutos);
        ckCodigo->setBuddy(DEntrada);
        ckOcupantes->setBuddy(DbPessoas);
        Form{ckMesa, DbMesa, br, Vendedor, DbGarcomProduto, br, ckQtde, QtdeProdutos, br, ckCodigo, DEntrada, br,
             ckOcupantes, DbPessoas}
            .attachTo(strip);
    }
    layout->addWidget(strip);
    layout->addStretch();
    // As wide as it is with every caption of the strip shown, so that the
    // buttons keep their place when a page hides the table's fields.
    col->setFixedWidth(col->sizeHint().width());
    // Each call places its second widget right after its first, so the pairs have to form a chain
    // in this order: table, waiter, quantity, code, occupants.
    setTabOrder(DbMesa, DbGarcomProduto);
    setTabOrder(DbGarcomProduto, QtdeProdutos);
    setTabOrder(QtdeProdutos, DEntrada);
    setTabOrder(DEntrada, DbPessoas);
    return col;
}

QWidget* TRestaurante::buildItems()
{
    QWidget* box = ui::panel(PnVenda, u"PnItens"_s);
    LbProdutos = ui::label(box, u"LbProdutos"_s, u"&Produtos"_s);
    vendaModel = new ui::QueryGridModel(this);
    DbgVenda = ui::gridView(box, u"DbgVenda"_s, vendaModel);
    LbProdutos->setBuddy(DbgVenda);
    // A sale's cells repeat their prices: the texts made last are taken again.
    const auto money = [](const db::Field& f) {
        // A four-entry cache shared by the price and total columns, refilled in rotation: the
        // fifth new value overwrites entry 0, since 4 % 4 is 0. The field's kind is part of the
        // key because equal bytes of another kind may stand for a different number.
        static thread_local std::array<std::pair<std::pair<QByteArray, db::FieldKind>, QString>, 4> made;
        static thread_local size_t next = 0;
        const std::pair<QByteArray, db::FieldKind> stored{f.asBytes(), f.kind()};
        // Entries not filled yet have a null text and are skipped. A null field never matches and
        // is never stored, so it is formatted anew each time.
        for (const auto& [key, text] : made)
            if (!text.isNull() && key == stored && !f.isNull())
                return text;
        QString text = shell::FormatNumberText(f.asFloat(), 2);
        if (!f.isNull())
            made[next++ % made.size()] = {stored, text};
        return text;
    };
    vendaModel->bind(db_.VendaDet, {{.field = u"CODIGO"_s, .title = u"Código"_s},
                                    {.field = u"DESCRICAO"_s, .title = u"Descrição"_s},
                                    {.field = u"MESAORIGEM"_s, .title = u"Trans"_s},
                                    {.field = u"UNIDADE"_s, .title = u"Und"_s},
                                    {.field = u"QTDE"_s, .title = u"Qtde"_s},
                                    {.field = u"DESCONTO"_s, .title = u"Desc %"_s},
                                    {.field = u"PRECOVENDA"_s, .title = u"Preço"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money},
                                    {.field = u"TOTAL"_s, .title = u"Total R$"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money}});
    PgComplemento = new QTabWidget(box);
    PgComplemento->setObjectName(u"PgComplemento"_s);
    // Created without a parent because addTab() on the next line takes ownership of it.
    PnGarcomProduto = ui::label(nullptr, u"PnGarcomProduto"_s);
    PgComplemento->addTab(PnGarcomProduto, u"Garçom Produto"_s);
    PgComplemento->addTab(buildProfileTab(), u"Perfil do Cliente"_s);
    // Index 1 is the customer profile, added just above. It starts hidden, so inserting a tab
    // before it would hide the wrong one.
    PgComplemento->setTabVisible(1, false);
    PgComplemento->setMaximumHeight(120);
    using namespace ui::layout;
    // The table's service charge: only Alt+S switches it.
    CkTaxaServico = new QCheckBox(u"&Sem Taxa Serviço"_s, box);
    CkTaxaServico->setObjectName(u"CkTaxaServico"_s);
    // clicked is used rather than toggled: it is not emitted by setChecked(), so code that sets
    // the box to show a table's state does not run the handler.
    connect(CkTaxaServico, &QCheckBox::clicked, this, ui::guarded([this](bool) { CkTaxaServicoClick(); }));
    paintServiceBox();
    Column{Margins{2, 2, 2, 2}, LbProdutos, with(DbgVenda).stretch(1), CkTaxaServico, PgComplemento}.attachTo(box);
    return box;
}

// Creates the panels as children of the screen itself, outside PnVenda's layout, so that showing
// one does not rearrange the sale behind it. Panels with plain rows go through
// pos::fieldPanelForm(), while the payment and waiter panels lay themselves out.
void TRestaurante::buildPanels()
{
    using namespace ui::layout;
    // Pre-account.
    PnPreConta = shell::popupPanel(this, u"PnPreConta"_s);
    EdMesaPreconta = ui::edit(PnPreConta, u"EdMesaPreconta"_s, 80);
    DbOcupantes = ui::edit(PnPreConta, u"DbOcupantes"_s, 80);
    EdDescontoPreConta = ui::edit(PnPreConta, u"EdDescontoPreConta"_s, 80);
    EdDescontoReal = ui::edit(PnPreConta, u"EdDescontoReal"_s, 80);
    PnPreConta->setLayout(pos::fieldPanelForm(
        *PnPreConta, {.title = u"Pré-Conta"_s,
                      .rows = {{u"Mesa"_s, EdMesaPreconta}, {u"Ocupantes"_s, DbOcupantes},
                               {u"Desconto %"_s, EdDescontoPreConta}, {u"Desconto R$"_s, EdDescontoReal}},
                      .buttons = {{u"PrecontaSiga"_s, u"Enter"_s, {}, [this] { PrecontaSigaClick(); }},
                                  {u"PrecontaSaida"_s, u"Esc"_s, {}, [this] { PnPreConta->hide(); DbMesa->setFocus(); }}}}));
    // textEdited fires for typing only, not for setText(). An amount typed in reais therefore
    // resets the percentage to 0,00, while code that fills EdDescontoReal leaves the percentage
    // alone.
    connect(EdDescontoReal, &QLineEdit::textEdited, this, [this] { EdDescontoPreConta->setText(u"0,00"_s); });
    // Payment: the table check, the service and the slots; the payment itself is the payment screen's.
    PnForma = shell::popupPanel(this, u"PnForma"_s);
    EdMesaPagamento = ui::edit(PnForma, u"EdMesaPagamento"_s, 80);
    ValorTotal = ui::edit(PnForma, u"ValorTotal"_s, 100);
    ValorTotal->setReadOnly(true);
    EdServico = ui::edit(PnForma, u"EdServico"_s, 100);
    EdRepique = ui::edit(PnForma, u"EdRepique"_s, 100);
    BtServico = ui::button(PnForma, u"BtServico"_s, u"&Serviço 10%"_s);
    BtServico->setToolTip(u"Inclui / Tira 10 % Serviço da Conta"_s);
    connect(BtServico, &QPushButton::clicked, this, ui::guarded([this] { BtServicoClick(); }));
    LbTroco = ui::label(PnForma, u"LbTroco"_s);
    // A form is chosen from the list (typing picks the one that matches).
    const auto formList = [](QWidget* parent, const QString& name) {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        // Editable so that typing completes against the list; NoInsert on the next line keeps
        // Enter from adding an unknown text as a new form.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Sized by a form name's length, not by the longest listed: twelve
        // slots fit the screen's width.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
        c->setMinimumWidth(130);
        return c;
    };
    Forma1 = formList(PnForma, u"Forma1"_s);
    auto* slotBox = new QWidget(PnForma);
    auto* grid = new QGridLayout(slotBox);
    // Slots are numbered from 1 and laid three to a row, each taking three columns: caption, form,
    // amount. Slot 5 gives row 4 / 3 = 1 and first column (4 % 3) * 3 = 3, so its caption, form
    // and amount sit in columns 3, 4 and 5.
    for (int i = 1; i <= 12; ++i) {
        // The validator set below lets through up to nine digits, then optionally a comma or point
        // with up to two decimals. "123,45" and an empty field pass; a sign or a thousands
        // separator, as in "1.234,50", cannot be typed.
        QLineEdit* e = ui::edit(slotBox, u"ValorPagamento"_s + QString::number(i), 90);
        // Amounts take numbers only.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}([.,][0-9]{0,2})?"_s), e));
        ValorPagamento << e;
        grid->addWidget(new QLabel(u"Pagamento "_s + QString::number(i), slotBox), (i - 1) / 3, ((i - 1) % 3) * 3);
        // The first slot has no combo here, as its form is Forma1, placed above the grid. The two
        // lists are thus offset: slot i has its amount at ValorPagamento[i - 1] and its form at
        // Formas[i - 2].
        if (i > 1) {
            Formas << formList(slotBox, u"Forma"_s + QString::number(i));
            grid->addWidget(Formas.last(), (i - 1) / 3, ((i - 1) % 3) * 3 + 1);
        }
        grid->addWidget(e, (i - 1) / 3, ((i - 1) % 3) * 3 + 2);
    }
    // Tab and Enter go slot by slot: the first amount, its form, then each
    // further slot's form and amount.
    QWidget::setTabOrder(ValorPagamento[0], Forma1);
    QWidget* previous = Forma1;
    // With i = 0 this links Forma1 to the form of slot 2 and then to ValorPagamento[1]; the last
    // round, i = 10, ends at ValorPagamento[11]. The i + 1 makes up for the missing first form in
    // Formas.
    for (int i = 0; i < int(Formas.size()); ++i) {
        QWidget::setTabOrder(previous, Formas[i]);
        QWidget::setTabOrder(Formas[i], ValorPagamento[i + 1]);
        previous = ValorPagamento[i + 1];
    }
    QPushButton* formaEsc = ui::button(PnForma, u"SaidaForma"_s, u"Esc"_s);
    LbMesaPagamento = ui::label(PnForma, u"LbMesaPagamento"_s, u"Mesa"_s);
    Form{LbMesaPagamento, EdMesaPagamento, br, ui::label(PnForma, {}, u"Total"_s), ValorTotal, br,
         ui::label(PnForma, {}, u"Serviço"_s), Row{EdServico, BtServico, Stretch{}}, br, ui::label(PnForma, {}, u"Repique"_s),
         Row{EdRepique, LbTroco, Stretch{}}, br,
         ui::label(PnForma, {}, u"Forma 1"_s), Forma1, br, slotBox, br,
         buildPaymentControls(PnForma), br,
         formaEsc}
        .attachTo(PnForma);
    connect(formaEsc, &QPushButton::clicked, this, ui::guarded([this] { SaidaFormaClick(false); }));
    // Partial cancellation of a line.
    PnCancelar = shell::popupPanel(this, u"PnCancelar"_s);
    LbCancelarDescricao = ui::label(PnCancelar, u"LbCancelarDescricao"_s);
    EdCancelamentoQtde = ui::edit(PnCancelar, u"EdCancelamentoQtde"_s, 80);
    PnCancelar->setLayout(pos::fieldPanelForm(
        *PnCancelar, {.title = u"Cancelamento de Ítem"_s, .beside = LbCancelarDescricao, .rows = {{u"Qtde"_s, EdCancelamentoQtde}},
                      .buttons = {{u"BtCancelarSiga"_s, u"Enter"_s, {}, [this] { BtCancelarSigaClick(); }},
                                  {u"CancelarSaida"_s, u"Esc"_s, {}, [this] { PnCancelar->hide(); DbMesa->setFocus(); }}}}));
    // Kitchen note of the item.
    PnObservacaoCozinha = shell::popupPanel(this, u"PnObservacaoCozinha"_s);
    EdObsCozinha = ui::edit(PnObservacaoCozinha, u"EdObsCozinha"_s, 400);
    // Counts characters, not pixels: Qt cuts longer text at 500, pasted text included.
    EdObsCozinha->setMaxLength(500);
    PnObservacaoCozinha->setLayout(pos::fieldPanelForm(
        *PnObservacaoCozinha,
        {.rows = {{{}, ui::label(PnObservacaoCozinha, {}, u"Observação para a Cozinha"_s)}, {{}, EdObsCozinha}},
         .buttons = {{u"ObservacaoSiga"_s, u"Enter"_s, u"Executar"_s, [this] { ObservacaoSigaClick(); }},
                     {u"ObservacaoSaida"_s, u"Esc"_s, u"Saída"_s, [this] { ObservacaoSaidaClick(); }},
                     {u"ObservacaoCancelar"_s, u"Cancelar"_s, u"Limpar Observação"_s, [this] { ObservacaoSaidaClick(); }}}}));
    // Waiters.
    PnVendedor = shell::popupPanel(this, u"PnVendedor"_s);
    LbDefVendedor = ui::label(PnVendedor, u"LbDefVendedor"_s);
    ListaVendedor = new QListWidget(PnVendedor);
    ListaVendedor->setObjectName(u"ListaVendedor"_s);
    QPushButton* vSiga = ui::button(PnVendedor, u"VendedorSiga"_s, u"Enter"_s);
    QPushButton* vEsc = ui::button(PnVendedor, u"VendedorSaida"_s, u"Esc"_s);
    Column{LbDefVendedor, ListaVendedor, Row{vSiga, vEsc}}.attachTo(PnVendedor);
    connect(vSiga, &QPushButton::clicked, this, ui::guarded([this] { VendedorSigaClick(); }));
    connect(vEsc, &QPushButton::clicked, this, ui::guarded([this] { VendedorSaidaClick(); }));
    connect(ListaVendedor, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { VendedorSigaClick(); }));
    buildTransferPanels();
    buildUtilPanel();
    buildDiscountPanel();
    buildPreDeliveryPanel();
}

// ------------------------------------------------------------------ keys

void TRestaurante::keyPressEvent(QKeyEvent* event)
{
    // Starts as false so that if the guarded call is cut short before assigning it, the key still
    // goes on to ui::Screen.
    bool handled = false;
    ui::runGuarded([&] { handled = FormKeyDown(event->key(), event->modifiers()); });
    if (!handled)
        ui::Screen::keyPressEvent(event);
}

// The function keys press their buttons, a button hidden or disabled taking
// none (the calculator's, the utilities' and the print's are pressed even
// hidden); F6 is the delivery's where it is shown, else the pre-account's;
// F2 in the payment panel pays. Insert and F1 do nothing.
bool TRestaurante::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    // The two F6 rows are tried from left to right, so their order is what gives the delivery
    // button precedence over the pre-account.
    static const struct {
        int key;
        const char* button;
        bool evenHidden;
    } keys[] = {{Qt::Key_F2, "Estoque", false}, {Qt::Key_F3, "Clientes", false}, {Qt::Key_F4, "Excluir", false},
                {Qt::Key_F5, "Pagar", false},   {Qt::Key_F6, "Delivery", false}, {Qt::Key_F6, "PreConta", false},
                {Qt::Key_F7, "Calcular", true}, {Qt::Key_F8, "Garcom", false},   {Qt::Key_F9, "Pizza", false},
                {Qt::Key_F10, "Desconto", false}, {Qt::Key_F11, "Util", true},  {Qt::Key_F12, "Imprimir", true}};
    if (key == Qt::Key_Escape) {
        SairClick();
        return true;
    }
    // Tested before the table, where F2 would otherwise press the products button behind the open
    // payment panel.
    if (key == Qt::Key_F2 && PnForma->isVisible()) {
        ExecutarPagamentoClick();
        return true;
    }
    // The result says that the key belongs to the screen, not that something was pressed. F6 with
    // both of its buttons hidden presses nothing and still returns true, so the key goes no
    // further.
    bool known = key == Qt::Key_Insert || key == Qt::Key_F1;
    for (const auto& k : keys) {
        if (k.key != key)
            continue;
        known = true;
        QPushButton* b = buttons.value(QString::fromLatin1(k.button));
        // isVisible() is also false when a parent is hidden. Leaving the loop after the click
        // keeps F6 from pressing both of its buttons; a button passed over lets the loop go on to
        // the next row.
        if (b->isEnabled() && (k.evenHidden || b->isVisible())) {
            b->click();
            break;
        }
    }
    return known;
}

// Sees the events of the watched controls before they do; returning true keeps the event from the
// control. Loss of focus is handled first and let through, then ShortcutOverride, and only key
// presses reach the chain of handlers at the end.
bool TRestaurante::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* w = qobject_cast<QWidget*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // CorSaida() is queued with a zero timer so that it runs after the focus has settled on
        // the next widget. Opening a combo's list or switching windows does not count as leaving
        // the field, nor does a move made while refocusing_ is set.
        if (w && !refocusing_ && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible())
            QTimer::singleShot(0, this, [this, w] { ui::runGuarded([&] { CorSaida(w); }); });
        return false;
    }
    // Alt+S (the service) and Alt+D (the kitchen note) in a field of the
    // strip, and Alt+M in the payment panel, are theirs, not a caption's.
    const bool stripField = watched == DEntrada || watched == DbMesa || watched == QtdeProdutos || watched == DbPessoas;
    // Casts the event without checking it, so call it only for ShortcutOverride and KeyPress,
    // which are both key events. Returns the key claimed by the screen, or 0 for none.
    const auto altKey = [&] {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::AltModifier))
            return 0;
        if (stripField && (key->key() == Qt::Key_S || key->key() == Qt::Key_D))
            return key->key();
        return PnForma->isVisible() && key->key() == Qt::Key_M ? key->key() : 0;
    };
    // Qt sends ShortcutOverride before it fires a shortcut. Accepting it makes the combination
    // arrive as an ordinary key press, handled further down; otherwise Alt+M would follow the
    // "&Mesa" caption and Alt+S a caption marked with S. The type test has to precede altKey().
    if (event->type() == QEvent::ShortcutOverride && altKey()) {
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    ui::runGuarded([&] {
        // These three are left alone altogether: handled stays false and neither the transfer
        // handler nor the function keys are tried from this filter.
        if (watched == ListaVendedor || watched == EdObsCozinha || watched == EdCancelamentoQtde)
            return;
        // A true result ends the chain, while handled, passed along as well, decides separately
        // whether the control still gets the key.
        if (TransferePress(watched, key, handled))
            return;
        // Alt+M in the payment panel: the table being paid is changed, the
        // slots propose nothing meanwhile.
        const int alt = altKey();
        if (alt == Qt::Key_M) {
            mesaPagamentoMarker = -1;
            EdMesaPagamento->setFocus();
            handled = true;
            return;
        }
        // The key is consumed even when nothing is done: Alt+S with the service box hidden is
        // swallowed rather than passed to a caption.
        if (alt) {
            handled = true;
            if (alt == Qt::Key_D)
                AltD();
            else if (CkTaxaServico->isVisible())
                AltS();
            return;
        }
        // The code field's own handler has first say; the function keys are tried only when it
        // declines the key.
        if (watched == DEntrada) {
            handled = DEntradaKeyPress(key);
            if (!handled)
                handled = FormKeyDown(key->key(), key->modifiers()) && key->key() != Qt::Key_Escape;
            return;
        }
        // Despite its name, it is given whichever watched control got this far, not just the items
        // grid, which is why watched is passed on.
        handled = DbgVendaKeyPress(watched, key);
        // Only the sale's own controls try the function keys here; the payment slots and panel
        // fields do not. Escape is tested before FormKeyDown() is called, so SairClick() does not
        // run from this line and the key passes on unhandled.
        if (!handled && (watched == DbMesa || watched == QtdeProdutos || watched == DbPessoas || watched == DbgVenda
                         || watched == Arvore || watched == DbGarcomProduto))
            handled = key->key() != Qt::Key_Escape && FormKeyDown(key->key(), key->modifiers());
    });
    return handled || ui::Screen::eventFilter(watched, event);
}

} // namespace restaurant::internal
