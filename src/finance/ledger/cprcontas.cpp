/*
 * Runs the ledger window: a grid over one dataset, entry fields for the same row below it, a
 * filter panel and a toolbar that follows the mode and the user's rights. Choosing a mode goes
 * through EditarContasRecPag, which sets the type condition, the order and the rights;
 * FiltroSigaClick then turns the filter fields into SQL and AbrirContas opens the list. Typed
 * values reach the dataset through the rules of `dm_`, and saveRow stores the row through the
 * register. The mode, `history_`, the condition and join strings and the order are shared, so they
 * must be set before the list is opened or counted.
 */
#include "shell/components/windowhelpers.h"
#include "finance/ledger/cprcontas.h"
#include "data/genericodb.h"
#include "shell/components/popuppanel.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/context.h"
#include "shell/hub/prices.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/menu/screenkeys.h"
#include <QCoreApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QStringListModel>
#include <QChildEvent>
#include <map>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace finance::internal {

using namespace Qt::StringLiterals;
namespace ledger = data::ledger;

// The callbacks hung on the data module capture this window, and some of them use the grid, the
// entry fields or the register. buildScreen creates those further down, so nothing may fire a row
// event before it has run. No mode is open when the constructor ends; abrirModo opens the first
// one.
TCprContas::TCprContas(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), hub_(hub), dm_(std::make_unique<TCprArquivos>(hub))
{
    setObjectName(u"CprContas"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    OrdemPadrao = u"desc"_s;
    TituloFiltro = u"Todo o Arquivo"_s;
    dm_->loadDefaults();
    {
        db::Query q(&hub_.ZivaraRede);
        // A query that fails to open counts as "rules exist", so a read error does not switch the
        // apportionment off. With a table that opens and holds no row the flag is false.
        dm_->screen.rateioExiste = !q.open(u"select recno from rateio limit 1"_s) || !q.isEmpty();
    }
    dm_->onCancel = [this] { cancelRow(); };
    // The caption follows every row added or removed: count and sum as the
    // list's condition stands.
    dm_->onCountChanged = [this] {
        // The count comes first because the title is composed from totalEventos and SomaEventos,
        // which contarEventos has just refreshed. In the other order the caption would show the
        // figures from before the change.
        contarEventos();
        TituloFormulario();
    };
    dm_->onDifference = [this](double difference) { Diferenca(difference); };
    dm_->onFocus = [this](const QString& field) { focusField(field); };
    buildScreen();
    // The rows this workstation marks are unmarked when it closes.
    db::Query m(&hub_.Tmp);
    // The scratch table is emptied as the window is built, so marking starts from nothing whatever
    // was left in it before.
    m.exec(u"delete from marca"_s);
}

TCprContas::~TCprContas() = default;

// Creates the register together with its bar, so it has to run before declareRegister adds the
// dataset and before the layout places `verbs_`. The verbs built hidden wait for a mode:
// applyRights decides which of them are offered.
void TCprContas::buildToolbar()
{
    // The operations built here run their panels; the others stand in for
    // the screens that come with the printing and custody of the ledger.
    const std::map<QString, void (TCprContas::*)()> panels{
        {u"Rateio"_s, &TCprContas::RateioClick},       {u"Clonar"_s, &TCprContas::ClonarClick},
        {u"BaixaMultipla"_s, &TCprContas::BaixaMultiplaClick}, {u"Comissao"_s, &TCprContas::ComissaoClick},
        {u"Perdido"_s, &TCprContas::PerdidoClick},     {u"AtivarPerdido"_s, &TCprContas::AtivarPerdidoClick},
        {u"Cheque"_s, &TCprContas::ChequeClick},       {u"Distribuir"_s, &TCprContas::DistribuirClick},
        {u"Imprimir"_s, &TCprContas::ImprimirClick},
        {u"BtBoleto"_s, &TCprContas::BtBoletoClick}};
    // Builds a verb from its name alone. The name picks its action: first among the panel methods
    // of this class, then among the screens opened by standIn. Both maps are consulted while the
    // toolbar is built, and the action keeps its own copy of what it found, so the local map may
    // go out of scope afterwards.
    auto panelVerb = [this, &panels](const char16_t* name, const char16_t* caption, const char16_t* glyph) {
        const QString n = QString::fromUtf16(name);
        // The custody and the receipt are published by the ledger's bills.
        static const std::map<QString, QLatin1String> published{{u"Custodia"_s, finance::screens::CustodiaClick},
                                                                {u"BtRecibo"_s, finance::screens::BtReciboClick}};
        std::function<void()> action;
        // A name found in neither map makes `published.at` throw while the window is being built,
        // not at the first click. A new panel verb therefore needs its entry in one of the two
        // maps.
        if (const auto it = panels.find(n); it != panels.end())
            action = [this, slot = it->second] { (this->*slot)(); };
        else
            action = [this, key = QString(published.at(n))] { standIn(key); };
        return shell::Verb{.name = n, .caption = QString::fromUtf16(caption), .glyph = QString::fromUtf16(glyph),
                           .states = shell::EditStates::Browse, .hidden = true, .action = action};
    };
    // The order of this list is the order on the bar. There are 22 verbs in rows of 11, Rateio to
    // Imprimir and Agrupar to Sair, so one more verb would start a third row.
    register_ = new shell::RegisterScreen(hub_, this, u"PnIconis"_s, {
        panelVerb(u"Rateio", u"R&ateio", u"rateio.bmp"),
        panelVerb(u"Clonar", u"Clo&nar", u"clone.bmp"),
        panelVerb(u"BaixaMultipla", u"Bai&xa", u"baixa.bmp"),
        panelVerb(u"Comissao", u"Co&missão", u"aperto.bmp"),
        {.name = u"FiltroOff"_s, .caption = u"&Filtro"_s, .glyph = u"filtroof.bmp"_s, .states = shell::EditStates::Any,
         .tip = u"Selecionar Lançamentos"_s, .action = [this] { FiltroOffClick(); }},
        {.name = u"Excluir"_s, .caption = u"&Excluir"_s, .glyph = u"excluir.bmp"_s, .states = shell::EditStates::Browse,
         .hidden = true, .tip = u"Excluir Lançamento"_s, .standard = shell::Standard::Remove},
        {.name = u"Cancelar"_s, .caption = u"Cance&Lar"_s, .glyph = u"cancelar.bmp"_s, .states = shell::EditStates::Editing,
         .tip = u"Desfazer última Alteração"_s, .standard = shell::Standard::Cancel},
        {.name = u"Incluir"_s, .caption = u"Incluir"_s, .glyph = u"incluir.bmp"_s, .states = shell::EditStates::Browse,
         .hidden = true, .tip = u"Incluir Lançamento"_s, .standard = shell::Standard::Insert},
        {.name = u"Gravar"_s, .caption = u"&Salvar"_s, .glyph = u"gravar.bmp"_s, .states = shell::EditStates::Any,
         .tip = u"Salvar Lançamento"_s, .standard = shell::Standard::Save},
        {.name = u"Refresh"_s, .caption = u"Refresh&z"_s, .glyph = u"refresh.bmp"_s, .states = shell::EditStates::Browse,
         .tip = u"Rearumar Arquivo"_s, .action = [this] { RefreshClick(); }},
        panelVerb(u"Imprimir", u"&Preview", u"preview.bmp"),
        {.name = u"Agrupar"_s, .caption = u"Agrupar"_s, .glyph = u"modulo.bmp"_s, .states = shell::EditStates::Browse,
         .hidden = true, .tip = u"Agrupar os itens Selecionados no Topo"_s, .action = [this] { AgruparClick(); }},
        panelVerb(u"BtBoleto", u"B&oleto", u"boleto.bmp"),
        panelVerb(u"Perdido", u"Perdido", u"bomba.bmp"),
        panelVerb(u"AtivarPerdido", u"Ativar", u"smile.bmp"),
        panelVerb(u"Custodia", u"Custódia", u"custodia.bmp"),
        {.name = u"Historico"_s, .caption = u"Histórico"_s, .glyph = u"arquivar.bmp"_s, .states = shell::EditStates::Browse,
         .hidden = true, .tip = u"Histórico de Lançamentos"_s, .action = [this] { HistoricoClick(); }},
        {.name = u"Ativo"_s, .caption = u"Ativo"_s, .glyph = u"ativar.bmp"_s, .states = shell::EditStates::Browse,
         .hidden = true, .tip = u"Ativo de Lançamentos"_s, .action = [this] { AtivoClick(); }},
        panelVerb(u"Cheque", u"C&heque", u"recibo.bmp"),
        panelVerb(u"Distribuir", u"Distrib&uir", u"distribuir.bmp"),
        panelVerb(u"BtRecibo", u"Recibo", u"recibo.bmp"),
        {.name = u"Sair"_s, .caption = u"Esc"_s, .glyph = u"saida.bmp"_s, .states = shell::EditStates::Any,
         .tip = u"Saída "_s, .action = [this] { close(); }},
    // Two rows: every caption whole on a 1024 display.
    }, {.columns = 11});
    verbs_ = register_->bar();
}

// Hands the dataset, the grid and the rules of saving and removing to the register. The grid and
// its model are passed as pointers, so both must exist by now. The insert and remove rights are
// not set here because they depend on the mode; applyRights fills them in.
void TCprContas::declareRegister()
{
    db::Query& q = dm_->RecPag;
    register_->add({
        .data = &q,
        .grid = grid_,
        .model = model_,
        // The grid's cells are written by the grid's own keys.
        .takesTyping = false,
        .rights = {.hide = true},
        .ask = {.remove = shell::Ask::ByOption},
        .rules = {
            .save = [this]() -> std::optional<shell::Refusal> {
                // The position is noted before the post because the `saved` step reloads the model
                // and needs it to put the cursor back. recNo counts from 1.
                rowBeforeSave_ = dm_->RecPag.recNo();
                if (dm_->post())
                    return std::nullopt;
                // A refused post leaves the row in edit, so the grid redraws it with its pending
                // values. The refusal carries lastError, while a rule that refused has already
                // shown its own message.
                model_->refreshCurrent();
                return shell::Refusal{.text = dm_->lastError};
            },
            .mayRemove = [this]() -> std::optional<shell::Refusal> {
                // A reconciled row needs the separate right CprExcluirConciliado, which readRights
                // reads at the mode change. It comes on top of the mode's own delete right.
                if (dm_->RecPag.textOf(u"Conciliado"_s) == ledger::Yes && !dm_->CprExcluirConciliado)
                    return shell::Refusal{.text = u"Você não tem direito a Excluir Lançamentos Conciliados !!!"_s};
                return std::nullopt;
            },
        },
        .on = {
            .shown = [this] { showRow(); },
            .inserted = [this] { grid_->setFocus(); },
            .beforeSave = [this] {
                // A cell editor still open holds text the dataset has not received. Its edit is
                // run first so that the save writes what the user sees in the cell.
                model_->runPendingEdits();
                return true;
            },
            .saved = [this](bool) {
                // Dataset positions count from 1 and grid rows from 0: a row saved at position 5
                // is found again with moveTo(5) and shown at grid index 4.
                const int row = rowBeforeSave_;
                model_->reload();
                dm_->RecPag.moveTo(row);
                grid_->setCurrentIndex(model_->index(row - 1, 0));  // the grid stays on the row
                showRow();
                // This must follow setCurrentIndex, because a change of the grid's current row
                // clears this label. Set earlier, the word could vanish at once.
                statusGravado_->setText(u"Gravado"_s);
                contarEventos();  // an amount changed changes the sum
                TituloFormulario();
            },
            .removed = [this] { TituloFormulario(); },
        },
    });
}

// Puts the window together in dependency order: toolbar, mode box, model, grid, entry fields,
// filter, panels, then the register's declaration and the layout. The model comes before the grid
// that shows it, and the grid before the connections and event filters hung on it.
void TCprContas::buildScreen()
{
    buildToolbar();
    // The box lists just the modes the user has the right to view. abrirModo searches this box, so
    // a mode left out here cannot be opened by its name either.
    tipoConta_ = ui::combo(this, u"CbTipoConta"_s);
    for (const LedgerMode& m : ledgerModes())
        if (hub_.rights().UserHasRight(m.viewRight.toString()))
            tipoConta_->addItem(m.name.toString());
    // The box starts with nothing chosen; otherwise the first mode would look open while no list
    // is.
    tipoConta_->setCurrentIndex(-1);
    // textActivated is raised by the user's choice and not by setCurrentIndex, so abrirModo can
    // set the box itself without being called a second time.
    connect(tipoConta_, &QComboBox::textActivated, this, [this](const QString& name) { abrirModo(name); });
    first50_ = new QCheckBox(u"Mostrar 50 Registro"_s, this);
    first50_->setObjectName(u"CkFirst50"_s);

    model_ = new ui::QueryGridModel(this);
    // The columns are described by a function because their titles and number depend on the mode.
    // `mode_` is null until a mode is opened, so every use of it here is guarded.
    model_->bind([this] { return &dm_->RecPag; }, [this] {
        const QString currency = shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda);
        auto money = [](const db::Field& f) { return shell::FormatNumberText(f.asFloat(), 2); };
        std::vector<ui::GridColumn> c;
        if (shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa))
            c.push_back({.field = u"Empresa"_s, .title = u"Empresa [ F3 ]"_s, .editable = true});
        // A receivable's customer without the right to change it takes no
        // typing: a key on it opens nothing.
        c.push_back({.field = u"Cliente"_s, .title = mode_ ? mode_->partyTitle.toString() : QString(),
                     .editable = !dm_->screen.clienteReadOnly});
        c.push_back({.field = u"Documento"_s, .title = u"Documento"_s, .editable = true});
        c.push_back({.field = u"DataDocumento"_s, .title = u"Emissão"_s, .editable = true, .alignment = Qt::AlignCenter});
        c.push_back({.field = u"DataVencimento"_s, .title = u"Vencimento"_s, .editable = true, .alignment = Qt::AlignCenter});
        c.push_back({.field = u"ValorPrevisto"_s, .title = currency + u" Previsto"_s, .editable = true,
                     .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
        c.push_back({.field = u"DataPagamento"_s, .title = u"Pagamento"_s, .editable = true, .alignment = Qt::AlignCenter});
        c.push_back({.field = u"ValorReal"_s, .title = currency + u" Pago"_s, .editable = true,
                     .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
        // Days late and the corrected value, read as the grid reads each row.
        const bool late = mode_ && (mode_->code == u"1" || mode_->code == u"2" || mode_->code == u"5" || mode_->code == u"8");
        const bool corrected = mode_ && (mode_->code == u"2" || mode_->code == u"8");
        // The computed columns borrow a real field and replace its text. They stand after the real
        // DataVencimento and ValorPrevisto columns, so a search by field name from the left, as in
        // focusField, meets the editable column first. DbgRecPagTitleClick recognises them by the
        // titles "Dias" and "Corrigido": a title changed here must be changed there too.
        if (late)
            c.push_back({.field = u"DataVencimento"_s, .title = u"Dias"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter,
                         .text = [this](const db::Field&) { return QString::number(dm_->diasAtraso()); }});
        if (corrected)
            c.push_back({.field = u"ValorPrevisto"_s, .title = u"Corrigido"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter,
                         .text = [this](const db::Field&) { return shell::FormatNumberText(dm_->corrigido(), 2); }});
        const bool shortTitle = mode_ && (mode_->code == u"2" || mode_->code == u"8");
        c.push_back({.field = u"Conciliado"_s, .title = shortTitle ? u"Conc"_s : u"Conciliado"_s, .alignment = Qt::AlignCenter});
        c.push_back({.field = u"nf"_s, .title = u"NF"_s});
        return c;
    });
    // Receives the text typed into a cell. The archive refuses it, and so does a row that cannot
    // be reached because the pending edit of another row was not posted. A browsing row is put in
    // edit first, which runs the edit guard, and the text then goes through the same field rules
    // as the entry area.
    model_->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (history_ || !goToRow(row))
            return false;
        if (dm_->RecPag.state() == db::DatasetState::Browse)
            dm_->RecPag.edit();
        dm_->setFieldText(field, text);
        return true;
    });
    // Colours a cell from the data of its row. The dataset has one cursor, so the rule moves it to
    // the painted row, reads, and puts it back before returning; left elsewhere, painting alone
    // would change the current row for the rest of the screen.
    model_->setCellRule([this](int row, int, int role) -> QVariant {
        if (row < 0 || !mode_ || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
            return {};
        db::Query& q = dm_->RecPag;
        // The cursor may be moved just for painting only while browsing. During an edit or an
        // insert the cells fall back to their default colours. Grid row 0 is dataset position 1,
        // hence the `row + 1` below.
        if (q.state() != db::DatasetState::Browse || row >= q.recordCount())
            return {};
        const int keep = q.recNo();
        q.moveTo(row + 1);
        const RowColours c = rowColours(mode_->code, q.textOf(u"Tipo"_s).trimmed(), q.fieldByName(u"DataVencimento"_s).asDate(),
                                        !q.fieldByName(u"DataPagamento"_s).asDate().isValid(), q.numberOf(u"ValorReal"_s),
                                        dm_->today());
        q.moveTo(keep);
        const QColor& colour = role == Qt::BackgroundRole ? c.background : c.text;
        return colour.isValid() ? QVariant(colour) : QVariant();
    });
    grid_ = ui::gridView(this, u"DbgRecPag"_s, model_, 20);
    statusGravado_ = ui::label(this, u"StatusGravado"_s);
    statusGravado_->setMinimumWidth(70);
    statusDica_ = ui::label(this, u"StatusDica"_s);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::runGuarded([this, column] { DbgRecPagTitleClick(column); }); });
    // The grid's current row drives the dataset: goToRow posts the pending edit of the row being
    // left before it moves, then the entry fields are refilled. The saved mark is cleared because
    // it spoke of the previous row. With no current index the row is -1, which goToRow turns down.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        goToRow(current.row());
        statusGravado_->clear();
        showRow();
    });
    // Built before the layout below, which places it; it also fills `entries_`, the list that
    // showRow, focusField, applyRights and the event filter go through.
    QWidget* entry = buildEntryArea();

    realizado_ = shell::glyphButton(hub_, this, u"Realizar"_s, u"&Realizado"_s, QString());
    connect(realizado_, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { RealizarClick(); }); });
    conciliado_ = shell::glyphButton(hub_, this, u"Conciliar"_s, u"&Conciliado"_s, QString());
    connect(conciliado_, &QToolButton::clicked, this, [this] { ui::runGuarded([this] { ConciliarClick(); }); });

    // The names in the first column are keys: filterFields, LimpaCamposClick, applyRights and
    // abrirRegistro look the fields up by them. A field renamed or added here needs the same
    // change there. The third entry of a line is the input mask of dates and times.
    filtro_ = new shell::FilterPanel(hub_, this, u"PnFiltro"_s,
        {{u"EdPrincipal"_s, u"Centro de Resultado"_s, {}},
         {u"EdSecundario"_s, u"Plano de Contas"_s, {}},
         {u"EdForma"_s, u"Forma de Pagamento"_s, {}},
         {u"ClienteFilter"_s, u"Cliente / Fornecedor / Vendedor"_s, {}},
         {u"EdEmpresa"_s, u"Empresa"_s, {}},
         {u"EdConta"_s, u"Conta Bancária"_s, {}},
         {u"HistoricoFilter"_s, u"Histórico"_s, {}},
         {u"DocumentoFilter"_s, u"Documento"_s, {}},
         {u"ChequeFilter"_s, u"Cheque / Cartão / Banco / Boleto"_s, {}},
         {u"RegistroFilter"_s, u"Registro"_s, {}},
         {u"NotaFiscalFilter"_s, u"NF"_s, {}},
         {u"EdOperador"_s, u"Operador"_s, {}},
         {u"InicioPrevisto"_s, u"Vencimento Início"_s, u"99/99/9999"_s},
         {u"FimPrevisto"_s, u"Vencimento Fim"_s, u"99/99/9999"_s},
         {u"InicioRealizado"_s, u"Pagamento Início"_s, u"99/99/9999"_s},
         {u"FimRealizado"_s, u"Pagamento Fim"_s, u"99/99/9999"_s},
         {u"InicioEmissao"_s, u"Emissão Início"_s, u"99/99/9999"_s},
         {u"FimEmissao"_s, u"Emissão Fim"_s, u"99/99/9999"_s},
         {u"InicioAtualizado"_s, u"Atualizado Início"_s, u"99/99/9999 99:99"_s},
         {u"FimAtualizado"_s, u"Atualizado Fim"_s, u"99/99/9999 99:99"_s},
         {u"MenorValor"_s, u"Maior que"_s, {}},
         {u"MaiorValor"_s, u"Menor que"_s, {}},
         {u"EdAtividadeFiltro"_s, u"Atividade"_s, {}},
         {u"EdIndicacaoFiltro"_s, u"Indicação"_s, {}},
         {u"EdVendedorFiltro"_s, u"Vendedor da Venda"_s, {}},
         {u"EdVendedorCliente"_s, u"Vendedor Cadastro Cliente"_s, {}}},
        [this] { FiltroSigaClick(true); }, [this] { CancelaFiltroClick(); }, 2);
    filtro_->hide();  // it opens over the list, centred
    // The ticks of the panel, below its fields.
    QWidget* ticks = ui::panel(filtro_, u"PnTipoEspecial"_s);
    tipoEspecial_ = new QListWidget(ticks);
    tipoEspecial_->setObjectName(u"CbTipo"_s);
    // filterFields reads these ticks by position, 0 for "Normal" to 6 for "Cheque Preenchido".
    // Reordering the texts would silently give a tick another meaning.
    for (const char16_t* kind : {u"Normal", u"Distribuidor", u"Distribuído", u"Conciliado SIM", u"Conciliado NÃO",
                                 u"Cheque em Branco", u"Cheque Preenchido"}) {
        auto* item = new QListWidgetItem(QString::fromUtf16(kind), tipoEspecial_);
        // The item joined the list in its constructor, so count() already includes it.
        // "Distribuído" is checked with a count of 3, and "Conciliado SIM", with a count of 4,
        // starts unchecked.
        item->setCheckState(tipoEspecial_->count() <= 3 ? Qt::Checked : Qt::Unchecked);
    }
    tipoEspecial_->setMaximumHeight(80);
    sentido_ = new QCheckBox(u"Ordem Decrescente"_s, ticks);
    sentido_->setObjectName(u"CkSentido"_s);
    razao_ = new QCheckBox(u"Cliente Razão Social"_s, ticks);
    razao_->setObjectName(u"CkRazao"_s);
    chequeVazio_ = new QCheckBox(u"Sem Cheque"_s, ticks);
    chequeVazio_->setObjectName(u"CkChequeBranco"_s);
    {
        using namespace ui::layout;
        Row{tipoEspecial_, Column{sentido_, razao_, chequeVazio_}}.attachTo(ticks);
    }
    filtro_->layout()->addWidget(ticks);
    // Emptying the fields and dropping the filter are buttons of their own:
    // dropping it keeps the fields for the next "Filtrar".
    QWidget* clearing = ui::panel(filtro_, u"PnFiltroBotoes"_s);
    QPushButton* limpar = ui::button(clearing, u"LimparCampos"_s, u"&Limpar Campos"_s);
    limpar->setToolTip(u"Limpar Campos do Filtro"_s);
    connect(limpar, &QPushButton::clicked, this, [this] { LimpaCamposClick(); });
    QPushButton* anular = ui::button(clearing, u"AnularFiltro"_s, u"&Anular Filtro"_s);
    // Drops the condition and reopens the list at once, then closes the panel. It does not touch
    // the texts typed in it, which LimpaCamposClick empties.
    connect(anular, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            CancelaFiltroClick();
            filtro_->hide();
            grid_->setFocus();
        });
    });
    {
        using namespace ui::layout;
        Row{limpar, anular, Stretch{}}.attachTo(clearing);
    }
    filtro_->layout()->addWidget(clearing);
    buildPanels();
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ui::runGuarded([this, index] { DuploClick(index.column()); }); });
    // A double click marks a row; typing opens the cell.
    grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Both filters are needed: the grid receives the function keys and the typed point, while its
    // viewport is the parent of the cell editors and reports each new one.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    // Called here because the register takes the pointers of the grid and the model, which did not
    // exist when buildToolbar created it.
    declareRegister();

    using namespace ui::layout;
    Column{Row{verbs_}, Row{ui::label(this, u"LbTipo"_s, u"Tipo"_s), tipoConta_, first50_, Stretch{}},
           Row{grid_}, Row{entry}, Row{realizado_, conciliado_, Stretch{}},
           Row{statusGravado_, statusDica_, Stretch{}}}
        .attachTo(this);
    resize(1000, 700);
}

// The lookup table behind an entry field: the right to see it, its refusal
// and its entry of the lookup-table screen (opened modal but for the
// accounts, whose one text would name a new account).
const TCprContas::LookupTableEntry* TCprContas::lookupTableOf(const QString& field)
{
    // The table is static, so the pointer returned to callers stays valid. A field that is not
    // listed gives null, which buildEntryArea uses to decide which captions can be clicked.
    static const LookupTableEntry tables[] = {
        {u"CustoPrincipal", u"CprVerCPrincipal", u", Você não tem direito a ver a Tabela de Centro de Resultado !!!",
         u"EditarCustoPrincipal", true},
        {u"CustoSecundario", u"CprVerCSecundario", u", Você não tem direito a ver a Tabela de Plano de Contas !!!",
         u"EditarCustoSecundario", true},
        {u"FormaPagamento", u"FormaPagamentoVer", u", Você não tem direito a ver a Tabela de Forma de Pagamento !!!",
         u"EditarFormaPag", true},
        {u"ClienteConta", u"CprVerConta", u", Você não tem direito a ver a Tabela de Conta Corrente !!!",
         u"EditarContaCorrente", false},
    };
    for (const LookupTableEntry& t : tables)
        if (field == QStringView(t.field))
            return &t;
    return nullptr;
}

// Opens the lookup table behind an entry field and brings its changes back into the list. Fields
// without a table are ignored.
void TCprContas::openLookupTable(const QString& field)
{
    const LookupTableEntry* t = lookupTableOf(field);
    if (!t)
        return;
    // The right is not tested again below, so the code relies on refuse leaving the method after
    // its message.
    if (!hub_.rights().UserHasRight(QString::fromUtf16(t->right)))
        refuse(QString::fromUtf16(t->refusal), grid_);
    shell::Screens::open(hub_, lookup::screens::tabela(QString::fromUtf16(t->entry)),
                         t->modal ? QStringList{u"M"_s} : QStringList{}, this);
    // What was changed there shows in the list; a row being typed stays.
    if (dm_->RecPag.isOpen() && dm_->RecPag.state() == db::DatasetState::Browse) {
        // The list is reopened from the database, which loses the cursor, so the position is kept
        // as a grid row: position 5 becomes row 4, and goToRow turns it back into 5. If the list
        // has become shorter than that, goToRow refuses and the cursor stays where reopening left
        // it.
        const int row = dm_->RecPag.recNo() - 1;
        RefreshClick();
        goToRow(row);
        model_->refreshCurrent();
        showRow();
    }
    grid_->setFocus();
}

// Builds the fields under the grid from one table of name, dataset field and caption. `p` collects
// the panels in that order, with the entry kind added last as p[6]; the layout at the end picks
// them by index, so a new field shifts the numbers used there.
QWidget* TCprContas::buildEntryArea()
{
    QWidget* area = ui::panel(this, u"PnEntrada"_s);
    const struct {
        const char16_t* name;
        const char16_t* field;
        const char16_t* caption;
    } fields[] = {{u"ECustoPrincipal", u"CustoPrincipal", u"Centro de Resultado"},
                  {u"ECustoSecundario", u"CustoSecundario", u"Plano de Contas"},
                  {u"EformaPagamento", u"FormaPagamento", u"Forma de Pagamento"},
                  {u"EContaCorrente", u"ClienteConta", u"Conta"},
                  {u"EHistorico", u"Historico", u"Histórico"},
                  {u"ECheque", u"NumeroDocumento", u"Cheque / Cartão / Banco"}};
    std::vector<QWidget*> p;
    for (const auto& f : fields) {
        QLineEdit* e = ui::edit(area, QString::fromUtf16(f.name));
        const QString field = QString::fromUtf16(f.field);
        entries_.push_back({field, e});
        // editingFinished also comes when the focus merely leaves the field. entryChanged compares
        // the text with the row, so passing through the fields does not start an edit.
        connect(e, &QLineEdit::editingFinished, this, [this, field, e] {
            ui::runGuarded([&] { entryChanged(field, e->text()); });
        });
        const ui::CaptionedField c = ui::captioned(area, QString::fromUtf16(f.name) + u"Caption"_s, QString::fromUtf16(f.caption), e);
        p.push_back(c.panel);
        // The captions of the table-backed fields open their lookup table.
        if (lookupTableOf(field)) {
            c.caption->setToolTip(u"Click aqui para Editar a Tabela"_s);
            c.caption->setCursor(Qt::PointingHandCursor);
            c.caption->installEventFilter(this);
            tableCaptions_.push_back({c.caption, field});
        }
    }
    // The pick lists under the cost centre, plan, form and account fields;
    // the history takes its default on entering the plan or the form.
    for (const EntryField& e : entries_)
        if (e.field == u"CustoPrincipal" || e.field == u"CustoSecundario" || e.field == u"FormaPagamento"
            || e.field == u"ClienteConta") {
            // The completer starts without a list. DbEnter fills it when the field gets the focus,
            // so it offers what the tables hold at that moment.
            auto* list = new QCompleter(e.edit);
            list->setCaseSensitivity(Qt::CaseInsensitive);
            list->setMaxVisibleItems(8);
            e.edit->setCompleter(list);
            e.edit->installEventFilter(this);
        }
    lancamento_ = ui::combo(area, u"ELancamento"_s);
    for (const QString& kind : data::ledger::entryKinds())
        lancamento_->addItem(kind);
    connect(lancamento_, &QComboBox::activated, this, [this] {
        ui::runGuarded([this] { entryChanged(u"TipoLancamento"_s, lancamento_->currentText()); });
    });
    // The filter catches Enter in this box, which stores the kind and saves the row.
    lancamento_->installEventFilter(this);
    atualizado_ = ui::label(area, u"LbAtualizado"_s);
    p.push_back(ui::captioned(area, u"ELancamentoCaption"_s, u"Tipo de Lançamento"_s, lancamento_).panel);
    using namespace ui::layout;
    Grid{p[0], p[1], p[2], br, p[3], p[4], p[5], br, p[6], atualizado_}.attachTo(area);
    return area;
}

// Prepares a table-backed field as the focus enters it: loads its pick list and, for the plan and
// the form, fills in an empty history. The archive and an empty list are left alone because there
// is no row to write.
void TCprContas::DbEnter(const EntryField& e)
{
    db::Query& q = dm_->RecPag;
    if (history_ || !q.isOpen() || q.isEmpty())
        return;
    QString sql;
    if (e.field == u"CustoPrincipal")
        sql = u"select descricao from ccustop order by descricao"_s;
    else if (e.field == u"FormaPagamento")
        sql = u"select descricao from formapag order by descricao"_s;
    else if (e.field == u"ClienteConta")
        sql = u"select clienteconta from conta order by clienteconta"_s;
    else {
        // The plans linked to the row's cost centre, when it has any.
        const QString centre = q.textOf(u"CustoPrincipal"_s);
        // A first query with limit 1 asks whether the cost centre has linked plans. With at least
        // one link the list is confined to the linked plans; with none, or when that query fails,
        // the complete table of plans is offered.
        db::Query linked(&hub_.ZivaraRede);
        sql = linked.open(u"select secundario from prisec where principal="_s + db::quote(centre) + u" limit 1"_s) && !linked.isEmpty()
                  ? u"select secundario from prisec where principal="_s + db::quote(centre) + u" order by secundario"_s
                  : u"select descricao from ccustos order by descricao"_s;
    }
    QStringList items;
    db::Query list(&hub_.ZivaraRede);
    if (list.open(sql))
        for (list.first(); !list.eof(); list.next())
            items << list.field(0).asString();
    // The first visit finds no string list model and creates one owned by the completer; later
    // visits just replace its texts. A failed query leaves the list empty.
    if (auto* model = qobject_cast<QStringListModel*>(e.edit->completer()->model()))
        model->setStringList(items);
    else
        e.edit->completer()->setModel(new QStringListModel(items, e.edit->completer()));
    // Entering the plan or the form gives an empty history its default.
    if ((e.field == u"CustoSecundario" || e.field == u"FormaPagamento") && q.textOf(u"Historico"_s).isEmpty()) {
        // The configured default is either a text or one of two words that point to a field of the
        // row. With "SECUNDARIO" and the plan "Aluguel" the history becomes "Aluguel"; with the
        // same setting and an empty plan nothing is written and the row is not put in edit. A
        // history already filled is not replaced.
        const QString d = dm_->historyDefault();
        const QString history = d == u"PRINCIPAL"    ? q.textOf(u"CustoPrincipal"_s)
                                : d == u"SECUNDARIO" ? q.textOf(u"CustoSecundario"_s)
                                                     : d;
        if (!history.isEmpty()) {
            if (q.state() == db::DatasetState::Browse)
                q.edit();
            q.fieldByName(u"Historico"_s).setAsString(history);
            showRow();
        }
    }
}

// Copies the dataset's current row into the entry fields and the status labels, and empties them
// when there is no row. Setting the texts from code does not raise editingFinished, so nothing is
// written back to the row.
void TCprContas::showRow()
{
    const db::Query& q = dm_->RecPag;
    const bool rows = q.isOpen() && !q.isEmpty();
    for (const EntryField& e : entries_)
        e.edit->setText(rows ? q.textOf(e.field) : QString());
    const QSignalBlocker quiet(lancamento_);
    // A kind missing from the box gives -1 and leaves the box blank, which does not alter the
    // row's value.
    lancamento_->setCurrentIndex(rows ? lancamento_->findText(q.textOf(u"TipoLancamento"_s)) : -1);
    atualizado_->setText(rows ? u"Registro "_s + q.textOf(u"Recno"_s) + u"  "_s + q.textOf(u"Operador"_s) + u"  "_s
                                    + q.textOf(u"DataHoraAtualizado"_s)
                              : QString());
    statusDica_->setText(dm_->scrollHint());
}

// The way from an entry field to the row. Equal text returns early, which keeps an untouched row
// out of edit; otherwise the row enters edit through the guard, the field's rule takes the text,
// and the grid redraws the row.
void TCprContas::entryChanged(const QString& field, const QString& text)
{
    db::Query& q = dm_->RecPag;
    if (history_ || !q.isOpen() || q.isEmpty() || q.textOf(field) == text)
        return;
    if (q.state() == db::DatasetState::Browse)
        q.edit();  // through the edit guard
    dm_->setFieldText(field, text);
    model_->refreshCurrent();
}

// Sees events of the grid, its viewport, the cell editors, the entry fields and the clickable
// captions before they do. Returning true consumes an event. The order of the tests matters: the
// grid's special keys are handled before the return that leaves cell editors their remaining keys.
bool TCprContas::eventFilter(QObject* watched, QEvent* event)
{    if (event->type() == QEvent::FocusIn)
        for (const EntryField& e : entries_)
            if (watched == e.edit && e.edit->completer()) {
                ui::runGuarded([this, &e] { DbEnter(e); });
                break;
            }    // The editors the grid opens take a comma for the point in the amounts.
    // Cell editors are created as they are needed, so they cannot be given the filter in advance.
    // The viewport reports each new child, and a line edit gets the filter then; the tests for
    // `inGrid` below rely on it.
    if (watched == grid_->viewport() && event->type() == QEvent::ChildPolished)
        if (auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
            editor->installEventFilter(this);
    // The release of the left button on a caption opens its table. The event ends here, so the
    // caption does not handle it as well.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (const auto& [caption, field] : tableCaptions_)
            if (watched == caption) {
                ui::runGuarded([this, f = field] { openLookupTable(f); });
                return true;
            }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // `partesGrid_` may still be null, so it is tested first. A key that partsKey does not
        // handle goes on through the rest of the filter.
        if (partesGrid_ && watched == partesGrid_
            && (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4 || key->key() == Qt::Key_F5)) {
            bool handled = false;
            ui::runGuarded([&] { handled = partsKey(key->key()); });
            if (handled)
                return true;
        }
        // True for the grid itself and for an editor open in one of its cells, because editors are
        // children of the viewport. Ctrl+Delete is swallowed in both places.
        const bool inGrid = watched == grid_ || (watched->parent() == grid_->viewport());
        if (inGrid && key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier)
            return true;
        // In the two amount columns a typed point is entered as a comma, so 12.5 becomes 12,5. The
        // current column decides; in a document or name column the point stays a point.
        if (inGrid && key->text() == u"."_s) {
            const QString f = model_->fieldName(grid_->currentIndex().column());
            if (f.compare(u"ValorReal"_s, Qt::CaseInsensitive) == 0 || f.compare(u"ValorPrevisto"_s, Qt::CaseInsensitive) == 0)
                return shell::typePointAsComma(watched, event);
        }
        // The test is for the grid alone and not `inGrid`: with a cell editor open these keys
        // belong to the editor.
        if (watched == grid_ && (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4 || key->key() == Qt::Key_F5)) {
            bool handled = false;
            ui::runGuarded([&] { handled = partyKey(key->key()); });
            if (handled)
                return true;
        }
    }
    // The grid's own editors keep their keys.
    if (watched->parent() == grid_->viewport())
        return false;
    // Enter in the entry kind saves the row.
    if (watched == lancamento_ && event->type() == QEvent::KeyPress) {
        // The kind is stored before saving because the box may show a value not yet written to the
        // row. Should the save be refused, saveRow aborts and the focus does not move to the grid.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::runGuarded([this] {
                entryChanged(u"TipoLancamento"_s, lancamento_->currentText());
                saveRow();
                grid_->setFocus();
            });
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

// Saves the pending row first, so that the screen being opened reads what the user has just typed.
// The mode's code goes with it as the argument, or an empty text when no mode is open.
void TCprContas::standIn(const QString& key)
{
    saveRow();
    shell::Screens::open(hub_, key, {mode_ ? mode_->code.toString() : QString()}, this);
}

// Gives the registered name only when the list was filtered by customer with the "Razão Social"
// box ticked. The name was found by the last run of FiltroSigaClick; in other cases the row's own
// party is used.
QString TCprContas::receiptParty() const
{
    if (razao_->isChecked() && !filtro_->field(u"ClienteFilter"_s)->text().trimmed().isEmpty())
        return NomeRazaoSocial;
    return dm_->RecPag.textOf(u"Cliente"_s);
}

// Takes a grid row counted from 0 and brings the dataset's cursor there, counted from 1. A row out
// of range gives false. Staying on the same row leaves its edit pending, so several fields can be
// typed before one post; moving elsewhere posts first, and a refused post keeps the cursor where
// it was.
bool TCprContas::goToRow(int row)
{
    db::Query& q = dm_->RecPag;
    if (row < 0 || row >= q.recordCount())
        return false;
    if (q.recNo() == row + 1)
        return true;
    if (q.state() != db::DatasetState::Browse && !dm_->post())
        return false;
    return q.moveTo(row + 1);
}

// ------------------------------------------------------------ modes

bool TCprContas::abrirModo(const QString& name)
{
    // A name missing from the box is either unknown or a mode the user may not view. Both give
    // false, and the current mode stays.
    const int index = tipoConta_->findText(name);
    const LedgerMode* m = ledgerModeByName(name);
    if (index < 0 || !m)
        return false;
    tipoConta_->setCurrentIndex(index);
    EditarContasRecPag(m->code.toString(), m->orderColumn.toString());
    return true;
}

// Shows one record by way of the ordinary filter: the panel is opened, its record field is filled,
// and the filter runs as if the user had pressed the button, which also hides the panel again.
void TCprContas::abrirRegistro(const QString& name, const QString& recno)
{
    if (!abrirModo(name))
        return;
    FiltroOffClick();
    filtro_->field(u"RegistroFilter"_s)->setText(recno);
    FiltroSigaClick(true);
}

// Sets what the toolbar, the buttons and the fields allow for the current mode, user and view.
// `mode_` must be set, and `history_` too, since the archive's restrictions come last and override
// the rights granted above them.
void TCprContas::applyRights()
{
    const shell::Rights& r = hub_.rights();
    // A mode with an empty key has no such right to grant, so an empty key means no rather than
    // yes.
    auto has = [&r](QStringView key) { return !key.isEmpty() && r.UserHasRight(key.toString()); };
    // The row's verbs take the rights of the mode.
    register_->current().rights.insert = {mode_->incluir.toString()};
    register_->current().rights.remove = {mode_->excluir.toString()};
    // Activating the register's entry again puts the insert and remove rights just assigned into
    // effect.
    register_->activate(0);
    verbs_->setOffered(u"Imprimir"_s, has(mode_->imprimir));
    verbs_->setOffered(u"Distribuir"_s, has(mode_->distribuir));
    const bool alterar = has(mode_->alterar);
    dm_->screen.alterarEnabled = alterar;
    dm_->screen.clienteReadOnly = mode_->code == u"2" && !r.UserHasRight(u"cpraltclireceber"_s);
    dm_->screen.excluirEnabled = has(mode_->excluir);
    realizado_->setEnabled(alterar);
    // Lost funds have no right of their own to change the entry kind: the box stays shut.
    lancamento_->setEnabled(has(mode_->tipoLancamento));
    conciliado_->setEnabled(has(mode_->conciliar));
    const QString code = mode_->code.toString();
    const bool receivable = code == ledger::Receivable;
    // These verbs are withdrawn first and then offered by mode, so nothing offered by the previous
    // mode survives the change.
    for (const char16_t* v : {u"BaixaMultipla", u"Cheque", u"BtRecibo", u"Clonar", u"Comissao", u"Perdido", u"Custodia",
                              u"BtBoleto", u"AtivarPerdido", u"Rateio"})
        verbs_->setOffered(QString::fromUtf16(v), false);
    verbs_->setOffered(u"Clonar"_s, code != ledger::Lost && code != ledger::CommissionPaid && code != ledger::Paid);
    verbs_->setOffered(u"BtRecibo"_s, code != ledger::Lost);
    verbs_->setOffered(u"Cheque"_s, code == ledger::Payable);
    verbs_->setOffered(u"Custodia"_s, receivable || code == ledger::Received);
    verbs_->setOffered(u"Comissao"_s, receivable || code == ledger::Received);
    verbs_->setOffered(u"BtBoleto"_s, receivable);
    verbs_->setOffered(u"Perdido"_s, receivable);
    verbs_->setOffered(u"AtivarPerdido"_s, code == ledger::Lost);
    verbs_->setOffered(u"Rateio"_s, code != ledger::Lost);
    verbs_->setOffered(u"Agrupar"_s, !history_ && (code == ledger::Payable || receivable));
    const bool archived = !mode_->historyCondition.isEmpty();
    verbs_->setOffered(u"Historico"_s, archived && !history_ && r.UserHasRight(u"cprverhistorico"_s));
    verbs_->setOffered(u"Ativo"_s, history_);
    if (history_) {
        // The archive is read only.
        for (const char16_t* v : {u"Incluir", u"Excluir", u"Gravar", u"Cancelar", u"Distribuir"})
            verbs_->setOffered(QString::fromUtf16(v), false);
        realizado_->setEnabled(false);
        conciliado_->setEnabled(false);
        lancamento_->setEnabled(false);
    }
    // The fields become read-only in the archive but are not disabled, so their text can still be
    // selected and copied.
    for (const EntryField& e : entries_)
        e.edit->setReadOnly(history_);
    // The customer's fields filter the receivable modes only.
    const bool customerFields = receivable || code == ledger::Received;
    for (const char16_t* f : {u"EdAtividadeFiltro", u"EdIndicacaoFiltro", u"EdVendedorFiltro", u"EdVendedorCliente"})
        filtro_->field(QString::fromUtf16(f))->setEnabled(customerFields);
    verbs_->setOffered(u"Gravar"_s, !history_);
    verbs_->setOffered(u"Cancelar"_s, !history_);
    // This verb needs both a suitable mode and a right of its own, separate from the mode's
    // rights.
    verbs_->setOffered(u"BaixaMultipla"_s, (code == ledger::Payable || receivable || code == ledger::CommissionOwed)
                                                && r.UserHasRight(u"financeirobaixamultipla"_s));
}

// The one path through which modes are opened and reopened. It settles the conditions, the order
// and the rights, then calls FiltroSigaClick to open the list. A column click, the archive and the
// grouping pass through here as well, with the mode unchanged.
void TCprContas::EditarContasRecPag(const QString& tipo, const QString& campoOrdem)
{
    const LedgerMode* m = ledgerModeByCode(tipo);
    if (!m)
        return;
    // A pending edit is cancelled, not saved. A caller that wants it kept has to save first, as
    // AgruparClick does.
    if (dm_->RecPag.state() != db::DatasetState::Browse)
        dm_->RecPag.cancel();
    mode_ = m;
    // The label is found by its object name, made up from the name given in buildEntryArea. If
    // that name changes, the search returns null and the caption keeps its old text without any
    // error.
    if (auto* caption = findChild<QLabel*>(u"EContaCorrenteCaptionCaption"_s))
        caption->setText(accountCaption(tipo));
    // A mode without an archive cannot stay in the archive view, so the flag is dropped before the
    // conditions and rights below read it.
    if (m->historyCondition.isEmpty() && history_) {
        history_ = false;
        OrdemPadrao = u"desc"_s;
    }
    dm_->screen.tipoContaAtual = tipo;
    dm_->readRights();
    // Has to run before the next assignment, because it compares the new mode with the condition
    // of the previous one, still held in CondicaoTipo.
    if (!keepsFilter(*m, CondicaoTipo))
        LimpaCamposClick();  // the filter of an unrelated type is not carried over
    // CondicaoTipo is a complete condition, to which the restrictions below are joined with "and".
    // The filter's condition is appended after a mere space, so it must be empty or bring its own
    // connective.
    CondicaoTipo = (history_ ? m->historyCondition : m->liveCondition).toString();
    if (!hub_.rights().UserHasRight(u"cprverusuariologado"_s))
        CondicaoTipo += u" and operador="_s + db::quote(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario));
    // A user who sees fewer companies than the group has sees their rows
    // alone: the list, its count and its sum.
    if (const QString companies = visibleCompaniesCondition((history_ ? u"hstconta"_s : u"recpag"_s) + u".empresa"_s,
                                                            hub_.prices().EmpresaVisivel, data::moduleOf(hub_).EmpresaGrupo.size());
        !companies.isEmpty())
        CondicaoTipo += u" and "_s + companies;
    // OrdemPadrao serves as a flag: its text enters no statement here, and descending order comes
    // from the check box. While it is set the mode's default column is used; a column click or a
    // filter run by the user clears it, and OrdemLista then stays as it is. campoOrdem counts only
    // when neither gives an order.
    if (!OrdemPadrao.isEmpty())
        OrdemLista = (tipo == u"1" || tipo == u"2" || tipo == u"5") ? u"recpag.datavencimento"_s
                     : history_                                     ? u"hstconta.datadocumento"_s
                                                                    : u"recpag.datadocumento"_s;
    else if (OrdemLista.isEmpty())
        OrdemLista = campoOrdem;
    applyRights();
    // The columns must match the new mode before the party column is looked up and stretched. The
    // rows themselves come with FiltroSigaClick below.
    model_->reload();
    if (const int party = model_->columnOf(u"Cliente"_s); party >= 0)
        grid_->horizontalHeader()->setSectionResizeMode(party, QHeaderView::Stretch);
    // Passing false keeps the default order in force and leaves the filter panel as it is, shown
    // or hidden.
    FiltroSigaClick(false);
    show();
    grid_->setFocus();
}

// ------------------------------------------------------------ order

void TCprContas::DbgRecPagTitleClick(int column)
{
    const QString field = model_->fieldName(column);
    if (!mode_ || field.isEmpty())
        return;
    // Without this the mode switch below would put its default order back in place of the clicked
    // column.
    OrdemPadrao.clear();
    // The record number and the title are read now because the switch reopens the dataset and
    // rebuilds the columns.
    const QString recno = dm_->RecPag.textOf(u"Recno"_s);
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The computed columns order by the due date.
    const bool computed = title == u"Dias" || title == u"Corrigido";
    // The table name in front avoids an ambiguous column when a filter joins other tables. A click
    // on "Dias" in the live list gives recpag.datavencimento, since the number of days is not a
    // stored column.
    OrdemLista = (history_ ? u"hstconta."_s : u"recpag."_s) + (computed ? u"datavencimento"_s : field);
    EditarContasRecPag(mode_->code.toString(), OrdemLista);
    // The cursor returns to the same record, wherever the new order has put it. If it is no longer
    // in the list, the position left by reopening stands.
    if (!recno.isEmpty() && dm_->RecPag.locate(u"Recno"_s, {recno})) {
        grid_->setCurrentIndex(model_->index(dm_->RecPag.recNo() - 1, column));
        showRow();
    }
}

// ------------------------------------------------------------ history

void TCprContas::HistoricoClick()
{
    if (!mode_ || mode_->historyCondition.isEmpty())
        return;
    filtro_->hide();
    // Set before the mode is opened again, because the table, the condition and the rights are
    // chosen by it.
    history_ = true;
    // An order left by a column click carries the name of the table being left. Setting the flag
    // makes the mode switch choose the order column anew.
    OrdemPadrao = u"desc"_s;
    EditarContasRecPag(mode_->code.toString(), OrdemLista);
}

void TCprContas::AtivoClick()
{
    filtro_->hide();
    history_ = false;
    OrdemPadrao = u"desc"_s;
    EditarContasRecPag(mode_->code.toString(), OrdemLista);
}

// ------------------------------------------------------------ list

void TCprContas::AbrirContas(const QString& ordem)
{
    const QString& J = JuncaoFiltro;
    const QString where = u" where "_s + CondicaoTipo + u' ' + CondicaoFiltro;
    const QString desc = sentido_->isChecked() ? u" desc "_s : QString();
    // The limit applies to the rows shown, not to the count and sum, which cover everything the
    // filter matches.
    const QString limit = first50_->isChecked() ? u" limit 0,50"_s : QString();
    const QString table = history_ ? u"hstconta"_s : u"recpag"_s;
    contarEventos();
    dm_->RecPag.close();
    // The exchange clears the request as it reads it, so the next opening is ordinary again. This
    // statement names recpag directly, which holds because AgruparClick refuses the archive; it
    // ignores the limit and the descending box.
    if (std::exchange(agruparMarcados_, false)) {
        // Once: the marked rows ("Z") first, by due date.
        OrdemLista = u"datavencimento"_s;
        dm_->RecPag.open(u"select distinct recpag.* from recpag "_s + J + where + u" order by anexado desc,datavencimento"_s);
    } else {
        // A join of the filter can match one ledger row several times; distinct over the table's
        // own columns shows it once.
        dm_->RecPag.open(u"select distinct "_s + table + u".* from "_s + table + u' ' + J + where + u" order by "_s + ordem + desc
                         + limit);
    }
    model_->reload();
    showRow();
}

// Counts and sums what the current condition matches and leaves both results for the title. It
// uses a query of its own, so the list's cursor does not move.
void TCprContas::contarEventos()
{
    if (!mode_)
        return;
    const QString& J = JuncaoFiltro;
    const QString where = u" where "_s + CondicaoTipo + u' ' + CondicaoFiltro;
    const QString table = history_ ? u"hstconta"_s : u"recpag"_s;
    // A filter's join (a customer's sales, customers of one name) repeats
    // a row once a match: each row counts once, as the list shows it.
    const bool expected = !history_ && (mode_->code == u"1" || mode_->code == u"2" || mode_->code == u"5" || mode_->code == u"8");
    // The inner query keeps the record number beside the amount. A row of 100 matched by three
    // sales then gives one row and 100, not 3 and 300; and two different rows of 50 stay apart and
    // sum to 100, where distinct on the amount alone would merge them into 50.
    const QString rows = u"(select distinct "_s + table + u".recno,"_s + table + u'.' + (expected ? u"valorprevisto"_s : u"valorreal"_s)
                         + u" as valor from "_s + table + u' ' + J + where + u") rows_listed"_s;
    db::Query q(&hub_.ZivaraRede);
    const bool read = q.open(u"select count(*),Sum(valor) from "_s + rows) && !q.isEmpty();
    // A failed read gives zero for both, so the title does not keep the figures of an earlier
    // list.
    dm_->screen.totalEventos = read ? int(q.field(0).asInteger()) : 0;
    SomaEventos = read ? q.field(1).asFloat() : 0.0;
}

// Reloads the list and looks for the same record by its number, since its position may have
// changed. False means there was no current row or it no longer meets the condition, for instance
// because the change moved it out of this mode.
bool TCprContas::reloadKeepingRow()
{
    const QString recno = dm_->RecPag.textOf(u"Recno"_s);
    // Without a current cell the column is -1; max turns that into the first one.
    const int column = std::max(0, grid_->currentIndex().column());
    AbrirContas(OrdemLista);
    TituloFormulario();
    if (recno.isEmpty() || !dm_->RecPag.locate(u"Recno"_s, {recno}))
        return false;
    grid_->setCurrentIndex(model_->index(dm_->RecPag.recNo() - 1, column));
    showRow();
    return true;
}

// Entry fields are searched before grid columns, so a field present in both gets the focus below
// the grid. Names are compared without regard to case, and an unknown name does nothing.
void TCprContas::focusField(const QString& field)
{
    for (const EntryField& e : entries_)
        if (e.field.compare(field, Qt::CaseInsensitive) == 0) {
            e.edit->setFocus();
            return;
        }
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->fieldName(c).compare(field, Qt::CaseInsensitive) == 0) {
            grid_->setCurrentIndex(model_->index(std::max(0, grid_->currentIndex().row()), c));
            grid_->setFocus();
            return;
        }
}

// Needs contarEventos to have run for the current condition; it reads the stored results and
// counts nothing itself.
void TCprContas::TituloFormulario()
{
    if (!mode_)
        return;
    setWindowTitle(ledgerTitle(*mode_, history_, dm_->screen.totalEventos, SomaEventos, first50_->isChecked(),
                               shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda)));
}

LedgerFilterFields TCprContas::filterFields() const
{
    LedgerFilterFields f;
    auto t = [this](const char16_t* name) { return filtro_->field(QString::fromUtf16(name))->text(); };
    f.principal = t(u"EdPrincipal");
    f.secundario = t(u"EdSecundario");
    f.forma = t(u"EdForma");
    f.cliente = t(u"ClienteFilter");
    f.empresa = t(u"EdEmpresa");
    f.conta = t(u"EdConta");
    f.historico = t(u"HistoricoFilter");
    f.documento = t(u"DocumentoFilter");
    f.cheque = t(u"ChequeFilter");
    f.registro = t(u"RegistroFilter");
    f.nf = t(u"NotaFiscalFilter");
    f.operador = t(u"EdOperador");
    f.vencimentoInicio = t(u"InicioPrevisto");
    f.vencimentoFim = t(u"FimPrevisto");
    f.pagamentoInicio = t(u"InicioRealizado");
    f.pagamentoFim = t(u"FimRealizado");
    f.emissaoInicio = t(u"InicioEmissao");
    f.emissaoFim = t(u"FimEmissao");
    f.menorValor = t(u"MenorValor");
    f.maiorValor = t(u"MaiorValor");
    f.atualizadoInicio = t(u"InicioAtualizado");
    f.atualizadoFim = t(u"FimAtualizado");
    f.customerFieldsShown = mode_ && (mode_->code == ledger::Receivable || mode_->code == ledger::Received);
    f.atividade = t(u"EdAtividadeFiltro");
    f.indicacao = t(u"EdIndicacaoFiltro");
    f.vendedorVenda = t(u"EdVendedorFiltro");
    f.vendedorCliente = t(u"EdVendedorCliente");
    // The numbers are positions in the tick list as buildScreen fills it, so the two must change
    // together.
    auto ticked = [this](int row) { return tipoEspecial_->item(row)->checkState() == Qt::Checked; };
    f.normal = ticked(0);
    f.distribuidor = ticked(1);
    f.distribuido = ticked(2);
    f.conciliadoSim = ticked(3);
    f.conciliadoNao = ticked(4);
    f.chequeBranco = ticked(5);
    f.chequePreenchido = ticked(6);
    f.chequeVazio = chequeVazio_->isChecked();
    f.razaoSocial = razao_->isChecked();
    return f;
}

// The pending row is saved before the panel opens because running the filter reopens the list. A
// refused save aborts here and the panel stays shut.
void TCprContas::FiltroOffClick()
{
    saveRow();
    fillFilterLists();
    shell::showCentred(this, filtro_, nullptr);
    filtro_->open();
}

// Turns the panel's fields into condition, joins and caption, then opens the list. `byUser` tells
// the user's own filtering, which gives up the default order and hides the panel, from the call
// made by a mode switch.
void TCprContas::FiltroSigaClick(bool byUser)
{
    if (!mode_)
        return;
    if (byUser)
        OrdemPadrao.clear();
    // Finds the customers whose registered name begins with the typed text and returns their trade
    // names, the names by which the ledger filter knows them. The registered name of the first
    // match goes into `first`; with no match it is left untouched and the list is empty.
    const auto customers = [this](const QString& prefix, QString& first) {
        QStringList names;
        db::Query q(&hub_.ZivaraRede);
        if (q.open(u"select Fantasia,Nome from cliente where Nome like "_s + db::quote(db::likeText(prefix) + u'%')))
            for (q.first(); !q.eof(); q.next()) {
                if (names.isEmpty())
                    first = q.textOf(u"Nome"_s);
                names << q.textOf(u"Fantasia"_s);
            }
        return names;
    };
    NomeRazaoSocial.clear();
    const LedgerFilter lf = buildLedgerFilter(filterFields(), *mode_, history_, shell::cfg::get(hub_.settings, shell::cfg::GlobalMoeda),
                                              customers, &NomeRazaoSocial);
    if (lf.refusal) {
        // An invalid field stops everything before the shared strings are replaced, so the list
        // and its condition remain those of the last valid filter. The validators are given the
        // field and its label to report on, and quietAbort ends the method even if they return.
        QLineEdit* field = filtro_->field(lf.refusal->field);
        if (lf.refusal->kind == LedgerFilterRefusal::Date)
            shell::ValidateDateText(lf.refusal->text, lf.refusal->label, field);
        shell::ValidateAmountText(lf.refusal->text, lf.refusal->label, field);
        ui::quietAbort();
    }
    CondicaoFiltro = lf.condition;
    JuncaoFiltro = lf.joins;
    TituloFiltro = lf.caption;
    if (byUser)
        filtro_->hide();
    AbrirContas(OrdemLista);
    TituloFormulario();
}

// Shows the marked rows at the top once. The row is saved first because the mode switch would
// cancel its edit; the flag then travels through EditarContasRecPag and FiltroSigaClick to
// AbrirContas, which clears it.
void TCprContas::AgruparClick()
{
    if (!mode_ || history_)
        return;
    saveRow();
    agruparMarcados_ = true;
    EditarContasRecPag(mode_->code.toString(), OrdemLista);
}

void TCprContas::LimpaCamposClick()
{
    // The emission dates, the document, the ticks and the check boxes stay.
    for (const char16_t* f : {u"EdPrincipal", u"EdSecundario", u"EdEmpresa", u"EdAtividadeFiltro", u"EdConta",
                              u"EdVendedorFiltro", u"EdVendedorCliente", u"ClienteFilter", u"EdForma", u"ChequeFilter",
                              u"InicioPrevisto", u"FimPrevisto", u"InicioRealizado", u"FimRealizado", u"RegistroFilter",
                              u"HistoricoFilter", u"MenorValor", u"MaiorValor", u"NotaFiscalFilter", u"InicioAtualizado",
                              u"FimAtualizado", u"EdOperador", u"EdIndicacaoFiltro"})
        filtro_->field(QString::fromUtf16(f))->clear();
}

// Empties the shared strings and opens the list directly, without FiltroSigaClick, which would
// read the panel's fields and build the same filter again.
void TCprContas::CancelaFiltroClick()
{
    JuncaoFiltro.clear();
    CondicaoFiltro.clear();
    // The listings' heading says what they print: every row again.
    TituloFiltro = u"Todo o Arquivo"_s;
    OrdemPadrao.clear();
    first50_->setChecked(false);
    if (mode_) {
        AbrirContas(OrdemLista);
        TituloFormulario();
    }
}

void TCprContas::RefreshClick()
{
    AbrirContas(OrdemLista);
    TituloFormulario();
}

// ------------------------------------------------------------ the row

void TCprContas::RealizarClick()
{
    db::Query& q = dm_->RecPag;
    if (q.isEmpty())
        return;
    // Entering edit runs the guard, so the rights on the row are checked before a value is
    // touched. A row already in edit keeps its pending changes.
    if (q.state() == db::DatasetState::Browse)
        q.edit();
    // Values already typed are respected. With 150 expected and nothing paid, the paid amount
    // becomes 150; a paid amount of 140 stays 140, and an existing payment date is kept.
    if (!q.fieldByName(u"DataPagamento"_s).asDate().isValid())
        q.fieldByName(u"DataPagamento"_s).setAsDate(dm_->today());
    if (q.numberOf(u"ValorReal"_s) == 0)
        q.fieldByName(u"ValorReal"_s).setAsFloat(q.numberOf(u"ValorPrevisto"_s));
    saveRow();
}

// Marks the row as reconciled, completing its payment date and amount where they are missing. The
// row is saved first, so that an ordinary edit goes through its own checks before this one starts
// without the guard.
void TCprContas::ConciliarClick()
{
    db::Query& q = dm_->RecPag;
    if (q.isEmpty())
        return;
    saveRow();
    // Reconciling needs neither the alter right nor the question of a reconciled row.
    const auto guard = std::exchange(q.events.beforeEdit, nullptr);
    // The guard is off for this one call and is put back before anything else happens, so later
    // edits are checked as usual.
    q.edit();
    q.events.beforeEdit = guard;
    // The amounts are read before the lines below can fill them in. With the guard skipped, the
    // snapshot of old values was not taken, so the two amounts of a row already paid are entered
    // in it by hand.
    const QString real = q.textOf(u"ValorReal"_s);
    const QString previsto = q.textOf(u"ValorPrevisto"_s);
    if (q.fieldByName(u"DataPagamento"_s).asDate().isValid() || q.numberOf(u"ValorReal"_s) != 0) {
        dm_->ValoresAntes.insert(u"valorreal"_s, real);
        dm_->ValoresAntes.insert(u"valorprevisto"_s, previsto);
    }
    if (!q.fieldByName(u"DataPagamento"_s).asDate().isValid())
        q.fieldByName(u"DataPagamento"_s).setAsDate(dm_->today());
    if (q.numberOf(u"ValorReal"_s) == 0)
        q.fieldByName(u"ValorReal"_s).setAsFloat(q.numberOf(u"ValorPrevisto"_s));
    // Written only when it differs, so a row already reconciled does not count as changed by this
    // field.
    if (q.textOf(u"Conciliado"_s) != ledger::Yes)
        q.fieldByName(u"Conciliado"_s).setAsString(ledger::Yes);
    saveRow();
    grid_->setFocus();
}

// The common save of this screen. A refusal aborts the running action, so callers can go on to
// reload, open a screen or move the focus knowing the row was stored.
void TCprContas::saveRow()
{
    if (!register_->save())
        ui::quietAbort();
}

void TCprContas::cancelRow() { register_->cancel(); }

// ------------------------------------------------------------ keys and closing

void TCprContas::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier)
        return;  // the grid never deletes a row by Ctrl+Delete
    if (event->key() == Qt::Key_Insert) {
        // Insert follows what is open: in the distribution panel it adds a part, in another panel
        // it does nothing, and with no panel open it starts a new ledger row by way of the
        // toolbar.
        if (openPanel_ == distribuir_)
            ui::runGuarded([this] { IncluirDistribuirClick(); });
        else if (!openPanel_)
            verbs_->trigger(u"Incluir"_s);
        return;
    }
    // Escape closes the innermost thing first: an open operation panel, and the window only when
    // neither a panel nor the filter is showing. With the filter visible the key passes to the
    // base class.
    if (event->key() == Qt::Key_Escape && openPanel_) {
        ui::runGuarded([this] { SaidaObjetos(true); });
        return;
    }
    if (event->key() == Qt::Key_Escape && !filtro_->isVisible()) {
        close();
        return;
    }
    ui::Screen::keyPressEvent(event);
}

// The open panel is closed first, while the window and its data still exist, and then the marks
// are removed.
void TCprContas::closeEvent(QCloseEvent* event)
{
    // Only the marks this screen set are cleared.
    if (openPanel_)
        SaidaObjetos();
    ops().unmark(markedHere_);
    markedHere_.clear();
    CondicaoFiltro.clear();
    JuncaoFiltro.clear();
    ui::Screen::closeEvent(event);
}

} // namespace finance::internal
