// The front screen's frame: its making, the settings it reads once, the
// table-service opening, the show-time checks, the pages, the clock, the
// keys, the clearing of the sale in progress, the closing and the waiter
// dialog.
#include "restaurant/salao.h"
#include "shell/components/popuppanel.h"
#include "pos/api/saleheader.h"
#include "pos/api/customerpick.h"
#include "pos/api/tillmovement.h"
#include "stock/api/stockrules.h"
#include "tef/tef_api.h"
#include <algorithm>
#include <array>
#include <span>
#include <QCheckBox>
#include "restaurant/ruzavirdb.h"
#include "restaurant/tableservice.h"
#include "restaurant/columnplaces.h"
#include "restaurant/tablemap.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "fiscal/api/session.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/marketing.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace restaurant::internal {


// Binds the screen to the run's one TRuzavirDb, so the sale and table queries used here belong to
// the module and outlive the window. The order matters: buildScreen comes before the steps that
// touch widgets, and setFrontScreen comes last, so the module is handed a screen that is already
// built and configured.
TRestaurante::TRestaurante(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), RecPag(&hub.ZivaraRede), CfBalcao(&hub.ZivaraLocal), hub_(hub), db_(TRuzavirDb::of(hub))
{
    setObjectName(u"TRestaurante"_s);
    setWindowTitle(u" Ruzavir"_s);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setEnterAsTab(false);
    buildScreen();
    // Creation.
    shell::cfg::set(hub_.settings, shell::cfg::SistemaAtivo, u"Ruzavir"_s);
    cfg_.excluirItem = hub_.rights().UserHasRight(u"RuzavirExcluirItem"_s);
    // The caption picks the colour of the supervisor's dialog: one that starts with "Libera" is
    // shown in teal, another in red. Rewording a caption can therefore change how the request
    // looks.
    authorize = [this](const QString& caption, const QString& right, const QString& text) {
        return hub_.rights().AuthorizeBySupervisor(caption, right, text, false, caption.startsWith(u"Libera"_s) ? ui::clTeal : ui::clRed, 0);
    };
    makeServiceRows();
    if (shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa) == u"MINAS GERAIS"_s)
        buttons.value(u"Imprimir"_s)->setEnabled(false);
    RelogioTimer();
    applyProfile();
    AssimilaConfiguracao();
    db_.setFrontScreen(this);
}

TRestaurante::~TRestaurante()
{
    // Deletion on close happens after the close itself, so another screen may have registered in
    // the meantime. The comparison keeps this destructor from unhooking that one.
    if (db_.frontScreen() == this)
        db_.setFrontScreen(nullptr);
}

// The set-up runs just for a screen made by this call. When one is already open it is returned
// with its sale and focus as they stand, apart from the cursor going to the table field.
// AtendimentoMesas may ask for the window to close, but it queues that, so the pointer is still
// valid in the lines after it.
TRestaurante* TRestaurante::Abrir(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    TRestaurante* s = shell::Screens::openSingle<TRestaurante>([&] { return new TRestaurante(hub, parent); }, &created);
    if (created) {
        s->setAttribute(Qt::WA_DeleteOnClose);
        // The screen's whole working area, with or without a window manager.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            s->setGeometry(screen->availableGeometry());
        s->AtendimentoMesas();
    }
    if (s->DbMesa->isVisible())
        s->DbMesa->setFocus();
    return s;
}

QString TRestaurante::company() const { return shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao); }

// A sale keeps the company written in its own header, which can differ from the one configured
// here. With no sale open, or a header whose company is blank, the configured one is the answer.
QString TRestaurante::saleCompany() const
{
    const QString own = db_.VendaX.isOpen() ? db_.VendaX.textOf(u"EMPRESA"_s) : QString();
    return own.trimmed().isEmpty() ? company() : own;
}

// The service products and the counter table, once (per company when the
// database holds several).
void TRestaurante::makeServiceRows()
{
    const bool multi = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    const QString empresa = company();
    const QString byCompany = multi ? u" and empresa="_s + db::quote(empresa) : QString();
    db::Query q(&hub_.ZivaraRede);
    QStringList inserts;
    // True only when the read worked and found nothing. A failed read counts as "not missing", so
    // a connection error can't lead to a second row being inserted for a code that exists.
    const auto missing = [&](const QString& table, const QString& key, const QString& value) {
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                            u"select 1 from "_s + table + u" where "_s + key + u"="_s + db::quote(value)
                                                + byCompany + u" limit 1"_s,
                                            false)
            && q.isEmpty();
    };
    // With several companies the column and its value are put in front of both lists together,
    // each with its own comma; with a single company both are empty. Changing one without the
    // other would shift the values against their columns.
    const QString companyColumn = multi ? u"Empresa,"_s : QString();
    const QString companyValue = multi ? db::quote(empresa) + u","_s : QString();
    for (const auto& [codigo, descricao] : {std::pair{specialCode::ServiceCharge, u"TAXA DE SERVIÇOS"_s},
                                            std::pair{specialCode::Cover, specialCode::Cover}})
        if (missing(u"estoque"_s, u"Codigo"_s, codigo))
            inserts << u"insert into estoque ("_s + companyColumn + u"Codigo,CodigoFornecedor,Descricao,Unidade,Ativo,TipoProduto) values ("_s
                           + companyValue + db::quote(codigo) + u","_s + db::quote(codigo) + u","_s + db::quote(descricao)
                           + u",'UND','S','Serviço')"_s;
    if (missing(u"mesas"_s, u"mesa"_s, u"BLC"_s))
        inserts << u"insert into mesas ("_s + companyColumn + u"mesa,situacao) values ("_s + companyValue + u"'BLC','L')"_s;
    // The inserts are gathered first and written in one run, so an opening that finds all its rows
    // in place starts no write.
    if (!inserts.isEmpty())
        data::run(data::moduleOf(hub_), u"Ruzavir"_s, [&](db::WriteStatements& w) {
            for (const QString& s : inserts)
                w.exec(s);
        });
}

void TRestaurante::applyProfile()
{
    // The profile is kept in cfg_ because PaginaChange and AtendimentoMesas look at it again: a
    // button hidden here would come back if the later page change didn't test for "Loja" too.
    cfg_.perfil = shell::cfg::text(hub_.settings, shell::cfg::RuzavirPerfil);
    if (cfg_.perfil != u"Loja"_s)
        return;
    PnGarcon->setText(u"Vendedor"_s);
    Vendedor->setText(u"Vendedor"_s);
    for (const char* b : {"Imprimir", "Pizza", "PreConta"})
        buttons.value(QString::fromLatin1(b))->hide();
    PgComplemento->hide();
}

void TRestaurante::AssimilaConfiguracao()
{
    using namespace shell::cfg;
    // Must come first: settings() returns a reference to what the module holds, and the values
    // copied below would otherwise be those of an earlier load.
    db_.loadScreenSettings();
    // The till, the stock rule, the walk-in customer and the default waiter as the module read them.
    const RestaurantSettings& module = db_.settings();
    cfg_.numeroCaixa = module.numeroCaixa;
    cfg_.estoqueNegativo = module.estoqueNegativo;
    cfg_.caixaCliente = module.caixaCliente.trimmed();
    cfg_.motoBoyPadrao = module.motoBoyPadrao;
    cfg_.focarMesa = isOn(hub_, networkOption::RuzavirFocarMesa);
    // The stored option turns the feature off, so its sense is reversed here: option on gives
    // servicoOpcional false. showServiceBox reads the same option directly and negates it as well.
    cfg_.servicoOpcional = !isOn(hub_, networkOption::desativarservicoopcional);
    cfg_.alertaSaldoNegativo = isOn(hub_, localOption::AlertaSaldoNegativo);
    cfg_.precontaDesconto = isOn(hub_, localOption::PrecontaDesconto);
    for (const char* n : {"EdDescontoPreConta", "EdDescontoReal"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(n)))
            w->setVisible(cfg_.precontaDesconto);
    NumeroCx->setText(cfg_.numeroCaixa);
    cfg_.garcomGeral = isOn(hub_, networkOption::garcomgeral);
    cfg_.garcomPorProduto = isOn(hub_, networkOption::garcomporproduto);
    DbGarcomProduto->setVisible(cfg_.garcomPorProduto);
    Vendedor->setVisible(cfg_.garcomPorProduto);
    if (!cfg_.garcomPorProduto)
        PgComplemento->hide();
    cfg_.fecharMesaSemPreConta = isOn(hub_, networkOption::FecharMesaSemPreConta);
    cfg_.garcomPadraoMesa = isOn(hub_, networkOption::garcompadraomesa);

    // Assigns only the TableService part of cfg_; the members that cfg_ adds to that base keep the
    // values given above. Everything in the base is replaced at once, so a base member set before
    // this line would be lost.
    static_cast<TableService&>(cfg_) = readTableService(hub_, company());
    db::Query row(&hub_.ZivaraLocal);
    hub_.sql().OpenQueryRetrying(row, hub_.ZivaraLocal, u"select * from configgrl limit 1"_s, false);
    cfg_.refreshSeconds = int(read(row, workstation::RefreshMesa));
    cfg_.mesaPadrao = read(row, workstation::mesapadrao).trimmed();
    // The setting is in seconds and the timer takes milliseconds: 15 gives an interval of 15000.
    // Zero or a negative value turns the refresh off, and the explicit stop matters when the
    // settings are read again while the timer runs.
    if (cfg_.refreshSeconds > 0) {
        TempoRefresh->setInterval(cfg_.refreshSeconds * 1000);
        TempoRefresh->start();
    } else
        TempoRefresh->stop();
    // A blank value at the workstation leaves the setting already in memory as it is instead of
    // wiping it.
    const QString lastBuy = read(row, workstation::ultimavenda);
    if (!lastBuy.isEmpty())
        set(hub_.settings, LastBuy, lastBuy);
    // The workstation's fixed table is the only one typed.
    if (!cfg_.mesaFixa.isEmpty()) {
        DbMesa->setText(cfg_.mesaFixa);
        DbMesa->setStyleSheet(u"background-color: #C0C0C0"_s);
        DbMesa->setReadOnly(true);
    }
    // The user's discount limit: his own, else the configured one.
    cfg_.discountLimit = shell::PickFirstPositiveAmount(text(hub_.settings, DescontoMaximoUsuario), text(hub_.settings, DescontoMaximo));
    buttons.value(u"MenuFiscal"_s)->setEnabled(!module.impressoraFiscal.isEmpty());
    setUpScale(read(row, workstation::codigopesagemautomatico));
}

// Prepares the screen for table service, once, right after Abrir creates it. The rights are read
// into cfg_ as well as applied to the buttons, the payment block is opened before its forms are
// filled, and only then is a table focused. Leftovers of an interrupted payment are dealt with
// before the table is shown for work.
void TRestaurante::AtendimentoMesas()
{
    PnVenda->show();
    buttons.value(u"Delivery"_s)->hide();
    NomeUsuario->setText(u" "_s + shell::currentNickname());
    DbGarcomProduto->clear();
    DbGarcomProduto->addItems(activeWaiters(hub_));
    DbGarcomProduto->setCurrentIndex(-1);
    hub_.sql().OpenQueryRetrying(db_.Mesasx, hub_.ZivaraRede, u"select * from mesas "_s + cfg_.filter + u" order by situacao,mesa"_s,
                                 false);
    PnVersao->setText(u"Versão: "_s + shell::TMarketing::PegaVersao());
    for (const char* b : {"Estoque", "Clientes", "Pagar", "Excluir", "Desconto"})
        buttons.value(QString::fromLatin1(b))->show();
    if (cfg_.perfil == u"Loja"_s)
        buttons.value(u"Desconto"_s)->show();
    cfg_.pagar = hub_.rights().UserHasRight(u"ruzavirefetivarpagamento"_s);
    cfg_.preConta = hub_.rights().UserHasRight(u"ruzaviremitirpreconta"_s);
    cfg_.transferir = hub_.rights().UserHasRight(u"TransferirMesa"_s);
    cfg_.editarCaixa = hub_.rights().UserHasRight(u"RuzavirEditarCaixa"_s);
    buttons.value(u"Pagar"_s)->setEnabled(cfg_.pagar);
    buttons.value(u"PreConta"_s)->setEnabled(cfg_.preConta);
    buttons.value(u"TMesa"_s)->setEnabled(cfg_.transferir);
    QtdeProdutos->setText(u"1"_s);
    // Signals are held back so that choosing the first page announces no page change yet: the
    // focused table and the payment forms are set further down, and a handler run now would work
    // without them.
    Pagina->blockSignals(true);
    Pagina->setCurrentWidget(PgPeriferica);
    Pagina->blockSignals(false);
    // Mesasx belongs to the shared module while this handler captures the screen. FecharArquivos
    // has to take it off again, or an insert made after the window is gone would call through a
    // dead pointer.
    db_.Mesasx.events.beforeInsert = [this](db::Query&) { db_.AborteInclusao(); };
    openPaymentBlock(hub_, CfBalcao);
    EncheFormaPagamento();
    // The focused table: the first with a sale.
    mesaFocada_ = u"001"_s;
    // Table 001 stays focused when this read fails or when no table has a sale. The condition
    // names no company, and the order is that of the mesa column.
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select mesa from mesas where numerovenda<>'' order by mesa limit 1"_s, false)
        && !q.isEmpty())
        mesaFocada_ = q.textOf(u"mesa"_s);
    focusTable(mesaFocada_);
    db_.Scroll();
    // A coupon left open on the fiscal printer by a sale that never posted.
    if (!shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).isEmpty()) {
        // The marker file is removed in the last branch only after the printer accepted the
        // cancellation. With no fiscal session, no driver or a refused cancellation it stays on
        // disk, so the next opening finds it and tries again.
        const QString marker = paymentMarkPath(hub_);
        // Not the coupon of a counter's sale still held for posting.
        const bool held = data::PendingMark(hub_.inProgramFolder(u"txt/vendapendente.txt"_s)).held();
        // A payment left in the mark is posted or its coupon cancelled; a
        // bare marker is a coupon left open.
        if (QFile::exists(marker) && !held) {
            if (!data::PendingMark(marker).held())
                data::PendingMark(marker).remove();  // a payment's mark already cleared: no coupon open
            else if (!finishPendingPayment(true))
                if (fiscal::FiscalSession* s = fiscal::currentSession(); s && s->driver() && s->driver()->cancelCoupon())
                    QFile::remove(marker);
        }
        // Without an identification that is stored or can be captured now, the screen doesn't stay
        // open. The close is queued because Abrir is still using the screen at this point, and the
        // return skips both the card settlement and the table's display below.
        if (shell::cfg::text(hub_.settings, shell::cfg::identificacaofiscal).trimmed().isEmpty() && !fiscal::CapturaSerial(hub_)) {
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
    }
    // A card a payment left approved when the program ended is undone
    // here, before this till or another screen takes a card again.
    // Not the card of a payment whose coupon closed and that was finished
    // from its mark: the card paid that coupon.
    if (!shell::cfg::text(hub_.settings, shell::cfg::TipoTef).trimmed().isEmpty() && !pendingPaymentHadCard_
        && tef::CardsPending(hub_))
        tef::SettleLeftCards(hub_);
    MontaMesa(DbMesa);
    db_.Scroll();
}

void TRestaurante::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and must not repeat the opening checks. The zero timer lets this event finish
    // first, so FormShow's dialogs don't run inside the handling of the show event.
    ui::Screen::showEvent(event);
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { FormShow(); }); });
}

void TRestaurante::FormShow()
{
    tellIncompleteRestaurantSettings(hub_);
    // The update names neither a table nor a company: whichever rows of mesas are in state A go to
    // F each time FormShow runs.
    data::run(data::moduleOf(hub_), u"Ruzavir"_s, [&](db::WriteStatements& w) { w.exec(u"update mesas set situacao='F' where situacao='A'"_s); });
    // The opening balance of the till: asked once a day per company and operator.
    const QDate today = QDate::fromString(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay), u"dd/MM/yyyy"_s);
    const pos::OpeningDay day{.company = company(), .operador = shell::currentNickname(), .day = today};
    db_.VendaDet.events.beforeInsert = {};
    MontaMesa(DbMesa);
    fillTillForms();
    pos::openTheDay(*this, day, openingPanel());
}

// The index is ignored and the current page is read from Pagina, which is why other code can call
// this with any number. The table fields are first shown for all pages; the delivery branch then
// hides them and returns early, so the service box at the end is refreshed for the table pages
// alone.
void TRestaurante::PaginaChange(int)
{
    buttons.value(u"Delivery"_s)->hide();
    buttons.value(u"PreConta"_s)->setVisible(cfg_.perfil != u"Loja"_s);
    PgComplemento->setTabVisible(PgComplemento->indexOf(PgPerfil), false);
    if (!cfg_.garcomPorProduto || cfg_.perfil == u"Loja"_s)
        PgComplemento->hide();
    // The table and its people, with their captions, belong to the table
    // pages, and so does the focused table of the header.
    const auto tableFields = [this](bool on) {
        // Some of these captions are looked up by name and may be absent, so each pointer is
        // tested before use. The products' title is rebuilt along with them, since it depends on
        // the same page.
        for (QWidget* w : {static_cast<QWidget*>(DbMesa), static_cast<QWidget*>(DbPessoas), findChild<QWidget*>(u"CkMesa"_s),
                           findChild<QWidget*>(u"CkOcupantes"_s), findChild<QWidget*>(u"LbMesa"_s),
                           static_cast<QWidget*>(LbMesaFocada)})
            if (w)
                w->setVisible(on);
        MudaTituloProdutos();
    };
    tableFields(true);
    QWidget* page = Pagina->currentWidget();
    showScale();
    if (page == PgPeriferica) {
        SetaMesaPerifericaNovo(mesaFocada_);
        MontaMesa(DbMesa);
    } else if (page == PgLinear) {
        hub_.sql().OpenQueryRetrying(db_.Mesasx, hub_.ZivaraRede,
                                     u"select * from mesas "_s + cfg_.filter + u" order by situacao,mesa"_s, false);
        mesasModel->reload();
        MontaMesa(DbMesa);
    } else {
        tableFields(false);
        MontaDelivery({});
        QtdeProdutos->setFocus();
        return;
    }
    // Back from the delivery page the table shows its service box again.
    showServiceBox(mesaFocada_);
}

void TRestaurante::RelogioTimer()
{
    // A configured date that can't be parsed falls back to the computer's date, so the header
    // still shows a day and its weekday. The hour is shown as stored, with no such fallback.
    const QDate d = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    DataNow->setText(u" "_s + shell::FormatDateWithWeekday(d.isValid() ? d : QDate::currentDate()));
    HoraNow->setText(shell::cfg::text(hub_.settings, shell::cfg::HoraDisplay));
}

void TRestaurante::LimparDados()
{
    DbPessoas->clear();
    DbGarcomProduto->setCurrentIndex(-1);
    // The counter's payment block is cleared by editing its existing row, not by deleting it, so
    // the controls bound to it keep a record. Editing needs a current row, hence the test for an
    // open query that isn't empty.
    if (CfBalcao.isOpen() && !CfBalcao.isEmpty()) {
        CfBalcao.first();
        CfBalcao.edit();
        pos::clearHeaderPayment(CfBalcao, 12);
        CfBalcao.post();
    }
    LbTotalDisplay->setText(u"0,00"_s);
    PnDescTot->clear();
    // Comes after the labels are reset, so whatever the module shows for the current sale isn't
    // wiped by the clearing.
    db_.Scroll();
}

// With "?" the operator is asked first, and an answer other than SIM leaves through the quiet
// abort before anything is closed. Called with another text, as closeEvent does, it closes without
// asking. The queries are the module's own, so closing them here affects whoever else uses the
// module.
void TRestaurante::FecharArquivos(const QString& ask)
{
    if (ask == u"?"_s
        && ui::ShowMessageBox(shell::withNickname(u"Deseja Sair deste Módulo ?"_s), u"Responda-me"_s, u"?"_s) != u"SIM"_s)
        ui::quietAbort();
    db_.VendaX.close();
    db_.VendaDet.close();
    db_.Mesasx.close();
    db_.Estoque.close();
    db_.Mesasx.events.beforeInsert = {};
    db_.VendaDet.events.beforeInsert = {};
    for (QWidget* p : {static_cast<QWidget*>(PnPreConta), static_cast<QWidget*>(PnForma), static_cast<QWidget*>(PnCancelar),
                       static_cast<QWidget*>(PnVendedor), static_cast<QWidget*>(PnObservacaoCozinha)})
        p->hide();
}

void TRestaurante::SairClick()
{
    // A refusal aborts out of this call, so the two lines below don't run and the window stays.
    // Once accepted, closing_ tells closeEvent that the queries are closed already and needn't be
    // closed a second time.
    FecharArquivos(u"?"_s);
    closing_ = true;
    close();
}

void TRestaurante::closeEvent(QCloseEvent* event)
{
    // The timers stop before the queries are closed, so no tick of the clock, the table refresh or
    // the scale arrives while the screen is being taken down.
    Relogio->stop();
    TempoRefresh->stop();
    if (auto* weighing = findChild<QTimer*>(u"TempoBalanca"_s))
        weighing->stop();
    if (!closing_)
        ui::runGuarded([this] { FecharArquivos({}); });
    // The card manager's leftovers, unless a card still waits on its answer:
    // a confirmation or undoing not taken yet stays for it.
    tef::RemoveDialLeftovers(hub_);
    // Unhooked already at the close, without waiting for the destructor, which runs later: in
    // between, the module would still be calling a screen that has been closed.
    if (db_.frontScreen() == this)
        db_.setFrontScreen(nullptr);
    ui::Screen::closeEvent(event);
}

// ------------------------------------------------------------------ the waiter dialog

void TRestaurante::VendedorClick()
{
    // The title follows the caption that applyProfile may have changed: under the "Loja" profile
    // it reads "Definição do Vendedor".
    LbDefVendedor->setText(u"Definição do "_s + PnGarcon->text());
    ListaVendedor->clear();
    ListaVendedor->addItems(pos::activeSellers(hub_, company(), {.excluded = stock::rawMaterialExitStaff()}));
    showCentred(PnVendedor, ListaVendedor);
    // No waiter chosen until the operator picks one (the list's focus made the first current).
    ListaVendedor->setCurrentRow(-1);
    ListaVendedor->clearSelection();
}

// Confirms the dialog in one of three ways: on the delivery page the choice goes to the delivery
// handling; with a waiter still owed to the table and none picked, the dialog stays open;
// otherwise a picked name is stored and the dialog closes. Confirming with nothing picked and
// nothing owed changes no record.
void TRestaurante::VendedorSigaClick()
{
    if (onDeliveryPage()) {
        deliveryManChosen();
        return;
    }
    QListWidgetItem* chosen = ListaVendedor->selectedItems().value(0, nullptr);
    if (!chosen && waiterForTable_)
        return;  // the table's waiter is still to be chosen
    if (chosen) {
        const QString name = chosen->text();
        NomeVendedor->setText(name);
        const QHash<QString, QString> row = tableRow(mesaFocada_);
        const QString numero = row.value(u"numerovenda"_s);
        // The header is edited only if the sale loaded in VendaX is the one the focused table
        // holds now. Otherwise the waiter's name could land in another table's sale. The table's
        // row takes the name in either case.
        if (!numero.isEmpty() && db_.VendaX.isOpen() && !db_.VendaX.isEmpty()
            && db_.VendaX.textOf(u"NUMERO"_s) == numero) {
            db_.VendaX.edit();
            db_.VendaX.fieldByName(u"VENDEDOR"_s).setAsString(name);
            db_.VendaX.post();
        }
        // The default waiter is replaced only where the option asks for it; elsewhere the table
        // keeps its garcompadrao while garcom changes with this sale.
        QString set = u"garcom="_s + db::quote(name);
        if (cfg_.garcomPadraoMesa)
            set += u",garcompadrao="_s + db::quote(name);
        writeTable(u"update mesas set "_s + set + u" where mesa="_s + db::quote(mesaFocada_) + u" and empresa="_s
                   + db::quote(company()));
    }
    VendedorSaidaClick();
}

void TRestaurante::VendedorSaidaClick()
{
    PnVendedor->hide();
    // The exchange reads and clears the flag in one step and stands on the left of the test, so
    // the flag is cleared even when the pre-bill panel is open. If it stayed set, the next
    // confirmation without a choice would refuse to close the dialog.
    const bool askedAtTheTable = std::exchange(waiterForTable_, false) && !PnPreConta->isVisible();
    if (!askedAtTheTable && (PnPreConta->isVisible() || DbMesa->isVisible())) {
        tableField()->setFocus();
        return;
    }
    // Asked as the table was entered, or on the delivery page, whose line
    // of fields starts at it: the quantity is next.
    QtdeProdutos->setFocus();
    QtdeProdutos->selectAll();
}

void TRestaurante::showCentred(QWidget* panel, QWidget* focus) { shell::showCentred(this, panel, focus); }

// Does not return to its caller: after the message and the refocus, the quiet abort leaves the
// action under way. Callers can rely on the lines after a refusal not being run, and the focus has
// to be set before the abort.
void TRestaurante::refuse(const QString& text, QWidget* focus, const QString& kind, const QString& caption)
{
    ui::ShowMessageBox(shell::withNickname(text), caption, kind, 0, ui::clRed);
    refocus(focus);
    ui::quietAbort();
}

void TRestaurante::refocus(QWidget* field)
{
    if (!field)
        return;
    // Focus events are delivered while setFocus runs, so the flag is up for just that time and
    // lets code reached by those events tell this move from one made by the operator.
    refocusing_ = true;
    field->setFocus();
    refocusing_ = false;
}

QWidget* TRestaurante::tableField() const
{
    // While the pre-bill panel is open the table is typed there, so focus has to return to its
    // field and not to the one behind it.
    return PnPreConta->isVisible() ? static_cast<QWidget*>(EdMesaPreconta) : DbMesa;
}

void TRestaurante::writeTable(const QString& sql)
{
    // The text is executed as it comes, with no values bound, so callers must quote what they put
    // in it, as VendedorSigaClick does with db::quote.
    data::run(data::moduleOf(hub_), u"Ruzavir"_s, [&](db::WriteStatements& w) { w.exec(sql); });
}

namespace {

// Which row of mesas is `table`'s for `company`, its columns led by `alias`.
QString tableConditionMarked(const QString& alias)
{
    // Two values are expected, the table and then the company. A row whose company is blank or
    // null matches for whichever company asks. The parentheses hold the three alternatives
    // together; without them the "or" would let in rows of other tables. The alias carries its own
    // dot, as in "m.", or is empty.
    return alias + u"mesa=? and ("_s + alias + u"empresa=? or "_s + alias + u"empresa='' or "_s + alias + u"empresa is null)"_s;
}

QString tableCondition(const QString& alias, const QString& table, const QString& company)
{
    return db::withValues(tableConditionMarked(alias), {table, company});
}

// The ones a line reads of its table: the row it stamps, its state and
// sale, and the parties shown with the sale.
const char* const kLineTableColumns[] = {"recno", "situacao", "numerovenda", "garcom", "garcompadrao", "cliente", "empresa"};

// The table's columns beside a line's product, as one column: its recno,
// then each text in hex (as UTF-8, so that no text breaks it), by commas;
// null when the product has no such table.
const QString& lineTableColumn()
{
    // Built once and reused. The explicit test on recno is needed because concat_ws skips null
    // arguments instead of returning null, so a product without a table would otherwise yield a
    // text. The order of kLineTableColumns is the format itself: tableRowOf reads the pieces back
    // by position, so both sides must keep using that one array.
    static const QString column = [] {
        return u",if(m.recno is null,null,concat_ws(',',m.recno"_s + hexTextsOf(u"m", std::span(kLineTableColumns).subspan(1))
            + u")) as mesa_linha"_s;
    }();
    return column;
}

} // namespace

// The text starts with a comma, so it goes after at least one selected column, and it refers to
// the alias m that tableJoinMarked introduces: a query needs both.
QString TRestaurante::tableColumns() { return lineTableColumn(); }

// Keys are the column names in lower case. A failed read and a table that doesn't exist both give
// an empty hash, whose lookups return empty text, so callers see "no sale" in both cases and can't
// tell them apart.
QHash<QString, QString> TRestaurante::tableRow(const QString& table) const
{
    QHash<QString, QString> row;
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select * from mesas where "_s + tableCondition(QString(), table, company()) + u" limit 1"_s,
                                     false)
        && !q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.fieldDef(i).name.toLower(), q.field(i).asString());
    return row;
}

// A left join, so the product's row is still returned when the table isn't found; mesa_linha is
// null then. The two marks take the table and the company, in that order, at their place in the
// full statement.
QString TRestaurante::tableJoinMarked() { return u" left join mesas m on "_s + tableConditionMarked(u"m."_s); }

// Gives the same lower-case keys as tableRow but only the columns in kLineTableColumns. A caller
// that needs another one, such as cobrarservicos, has to use tableRow, since here its lookup would
// just return empty text.
QHash<QString, QString> TRestaurante::tableRowOf(const db::Query& q)
{
    QHash<QString, QString> row;
    static thread_local ColumnPlaces places;
    const int place = places.at(q, 0, u"mesa_linha"_s);
    if (place < 0 || q.isEmpty() || q.field(place).isNull())
        return row;
    // The row read last, taken again while the table's text holds.
    static thread_local QString lastText;
    // The whole text is compared, recno included, so a different table or a change in one of its
    // columns misses the cache and is decoded anew. Being per thread, the two statics need no
    // lock.
    static thread_local QHash<QString, QString> lastRow;
    const QString text = q.field(place).asString();
    if (!lastRow.isEmpty() && text == lastText)
        return lastRow;
    std::array<QString, std::size(kLineTableColumns)> texts;
    // Text that can't be decoded, or that has no recno, gives an empty row and leaves the cached
    // one alone, so a bad read isn't remembered.
    if (!readHexTexts(text, texts, 1) || texts.front().isEmpty())
        return row;
    row.reserve(qsizetype(texts.size()));
    for (size_t k = 0; k < texts.size(); ++k)
        row.insert(QLatin1String(kLineTableColumns[k]), texts[k]);
    lastText = text;
    lastRow = row;
    return row;
}

// ------------------------------------------------------------------ FrontScreen

QString TRestaurante::MesaFocada() const { return mesaFocada_; }
bool TRestaurante::onDeliveryPage() const { return Pagina->currentWidget() == PgDelivery; }
bool TRestaurante::onListPage() const { return Pagina->currentWidget() == PgLinear; }

void TRestaurante::focusTable(const QString& table)
{
    // The service box follows the table: shown where the service is optional
    // and the table charges it, on again for another table.
    if (CkTaxaServico && table != mesaFocada_) {
        // This has to happen before mesaFocada_ changes, because the comparison above is what
        // detects a new table. Focusing the same table again leaves the operator's choice in the
        // box untouched.
        CkTaxaServico->setChecked(false);
        showServiceBox(table);
    }
    mesaFocada_ = table;
    // The header label follows the focused table in every case, whereas a read-only table field,
    // used for a workstation's fixed table, keeps its own text.
    LbMesaFocada->setText(table);
    if (!DbMesa->isReadOnly())
        DbMesa->setText(table);
}

void TRestaurante::showServiceBox(const QString& table)
{
    // Only an explicit N in cobrarservicos hides the box when the service is optional. A blank
    // value, or a table whose row couldn't be read, leaves it visible.
    CkTaxaServico->setVisible(!shell::cfg::isOn(hub_, shell::cfg::networkOption::desativarservicoopcional)
                              && tableRow(table).value(u"cobrarservicos"_s).trimmed() != u"N"_s);
    paintServiceBox();
}

// The figure is parsed from the label, so it is the total the operator sees and not a fresh
// reading of the sale.
double TRestaurante::TotalDisplay() const { return shell::ParseFloatText(LbTotalDisplay->text()); }
void TRestaurante::showNumeroVenda(const QString& numero) { NumeroVenda->setText(numero); }

void TRestaurante::showTotal(const QString& total, const QString& discount)
{
    LbTotalDisplay->setText(total);
    PnDescTot->setText(discount);
}

void TRestaurante::showParties(const QString& cliente, const QString& vendedor)
{
    NomeCliente->setText(cliente);
    NomeVendedor->setText(vendedor);
}

void TRestaurante::showPeople(const QString& people) { DbPessoas->setText(people); }
void TRestaurante::focusPeople() { DbPessoas->setFocus(); }
void TRestaurante::showLineWaiter(const QString& text) { PnGarcomProduto->setText(text); }

void TRestaurante::MudaTituloProdutos()
{
    // A delivery order's items are no table's.
    LbProdutos->setText(mesaFocada_.isEmpty() || onDeliveryPage() ? u"&Produtos"_s : u"Mesa "_s + mesaFocada_ + u" &Produtos"_s);
}

void TRestaurante::MontaVenda()
{
    vendaModel->reload();
    sizeSaleColumns();
}

void TRestaurante::lineAdded()
{
    // Tells the model of one added row, where MontaVenda makes it reload; use this only when the
    // rest of the sale's lines are unchanged.
    vendaModel->rowAdded();
    sizeSaleColumns();
}

void TRestaurante::sizeSaleColumns()
{
    // The shares are percentages that add up to 94, leaving a little of the width free. At 1000
    // pixels the second column gets 370; below 600 the widths are worked out as for 600, so it
    // doesn't fall under 222. A width is set only when it differs, which spares the view a
    // needless layout after each line.
    const int w = std::max(DbgVenda->viewport()->width(), 600);
    const int share[] = {10, 37, 6, 6, 7, 8, 10, 10};
    for (int i = 0; i < 8; ++i)
        if (const int width = w * share[i] / 100; DbgVenda->columnWidth(i) != width)
            DbgVenda->setColumnWidth(i, width);
}

} // namespace restaurant::internal
