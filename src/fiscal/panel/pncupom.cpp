/*
 * Runs the fiscal printer's functions (readings, Z reduction, drawer, authentication, coupon
 * cancellations) from a panel of buttons and function keys, and offers the same operations to
 * other screens as free functions. Those reach the one panel through PnCupom::of, which builds it
 * on first use. A click or key asks for confirmation or release where needed, opens the printer's
 * port, picks the model's library or the session's driver, and changes database rows only after
 * the printer has obeyed. An open counter takes part through the registered CounterPort; without
 * one the panel uses its own fallbacks. Failures usually leave by quietAbort, which the guarded
 * callers absorb.
 */
#include "shell/menu/screenkeys.h"
#include "data/documentkinds.h"
#include "fiscal/panel/pncupom.h"
#include "platform/ui/form.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rawmaterialexits.h"
#include "fiscal/daruma.h"
#include "fiscal/grfiscal.h"
#include "fiscal/models.h"
#include "fiscal/mp20.h"
#include "fiscal/urano.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/devices/ecf/dll1efc3.h"
#include "platform/devices/ecf/dll32phi.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QDate>
#include <QJsonObject>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

// Returned by reference so that registering and withdrawing write the same static pointer. The
// port is not owned here; it has to be withdrawn before the counter behind it is destroyed.
CounterPort*& registeredPort()
{
    static CounterPort* port = nullptr;
    return port;
}

bool supervisorRelease(shell::HubContext& hub, const QString& caption, const QString& key, const QString& detail)
{
    return hub.rights().AuthorizeBySupervisor(caption, key, detail, false, ui::clBlack, 0);
}

void openFiscalMemoryMenu(shell::HubContext& hub)
{
    // Qt applies a change of modality to a window when it is next shown, so it is set before
    // show(). No window is shown when OpenMenuFiscal gives none.
    if (QWidget* menu = OpenMenuFiscal(hub, nullptr)) {
        menu->setWindowModality(Qt::ApplicationModal);
        menu->show();
    }
}

} // namespace

void registerCounterPort(CounterPort* port) { registeredPort() = port; }

void withdrawCounterPort(CounterPort* port)
{
    // Only the port still registered is withdrawn. If counter A registers, then B, a late
    // withdrawal by A leaves B in place.
    if (registeredPort() == port)
        registeredPort() = nullptr;
}

CounterPort* counterPort() { return registeredPort(); }

// The goods the lines of document `number` give back when it goes, as
// stock moves of its kind (a kind that moves no stock took none): each line
// on its product's row by code and company; a returned or cancelled line
// moved none, and quote and dispatch lines are left out when
// `movingLinesOnly`. False when the rows cannot be read.
static bool goodsBack(shell::HubContext& hub, const data::DocumentKind& kind, const QString& lineTable, const QString& company,
                      const QString& number, bool movingLinesOnly, QJsonArray& moves)
{
    if (kind.stock == 0)
        return true;
    db::Query lines(&hub.ZivaraRede);
    // The subselect brings the recno of the product's row for the same company and code, or null
    // when the product no longer exists.
    if (!lines.open(u"select l.codigo,l.qtde,l.tipo,(select e.recno from estoque e where e.Empresa=l.Empresa and "
                    "e.codigo=l.codigo limit 1) as produto from "_s
                    + lineTable + u" l where l.Empresa="_s + db::quote(company) + u" and l.Numero="_s + db::quote(number)))
        return false;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString tipo = lines.fieldByName(u"tipo"_s).asString().trimmed();
        if (data::movedNoStock(tipo))
            continue;
        if (movingLinesOnly
            && (tipo == data::documentKind(data::MovementKind::Orcamento).tipo
                || tipo.compare(data::documentKind(data::MovementKind::Expedicao).tipo, Qt::CaseInsensitive) == 0))
            continue;
        // A line whose product row is gone has no stock to give back to; it is skipped and does
        // not fail the removal.
        if (lines.fieldByName(u"produto"_s).isNull())
            continue;
        // The quantity is negated because the move is posted under the document's own kind: a line
        // that sold 3 becomes a move of -3, which undoes it.
        moves.append(QJsonObject{{u"recno"_s, lines.fieldByName(u"produto"_s).asString()},
                                 {u"codigo"_s, lines.fieldByName(u"codigo"_s).asString()},
                                 {u"empresa"_s, company},
                                 {u"qtde"_s, -lines.fieldByName(u"qtde"_s).asFloat()}});
    }
    return true;
}

// The rows of a document found by company and number, and those of its
// payments, removed by the record.
static void removeDocument(data::DocumentRecord& r, const data::DocumentKind& kind, const QString& company, const QString& number)
{
    // Only queues the removals in the record; nothing is deleted until the record is posted. The
    // company is part of the key because a number alone does not single out a document among
    // companies.
    const data::RowValues key{{u"Empresa"_s, company}, {u"Numero"_s, number}};
    r.changes.push_back({.table = kind.lines.toString(), .key = key, .remove = true});
    r.changes.push_back({.table = kind.header.toString(), .key = key, .remove = true});
    data::removePaymentRows(r, company, number);
}

// What a cancelled coupon's removal writes exists before its transaction: a
// table is built by its first open, which would end the transaction, so the
// fiscal cash records are opened first, and the data module that posts the
// removal is made (its tables checked) then too, never inside it.
static void readyForRemoval(shell::HubContext& hub)
{
    db::Query records;
    hub.sql().OpenQueryRetrying(records, hub.ZivaraRede, u"select * from caixapaf limit 0"_s, false);
    data::moduleOf(hub);
}

// The panel's own removal of a cancelled coupon's sale, inside the caller's
// transaction: the goods back to stock (lines of services and excluded
// items moved none) with the raw materials its exits took, then its cash,
// fiscal cash, ledger rows, lines and header, posted by the sale's kind.
static bool removeCancelledSale(shell::HubContext& hub, const QString& table, const QString& company, const QString& number)
{
    // The kind told by the number is used only when its header table is the one asked for.
    // Otherwise the table decides: "os" gives the service order, anything else the plain sale.
    const data::DocumentKind* byNumber = data::documentKindOfNumber(number);
    const data::DocumentKind& kind =
        byNumber && byNumber->header == table ? *byNumber
                                              : data::documentKind(table == u"os"_s ? data::MovementKind::OS : data::MovementKind::Venda);
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.numero = number;
    r.empresa = company;
    if (!goodsBack(hub, kind, kind.lines.toString(), company, number, true, r.estoque))
        return false;
    // Kinds with service tables skip the raw materials. A read that fails here or above returns
    // false before anything is posted, and the caller then rolls back.
    if (!kind.serviceTables() && !data::layOutRawMaterialsBack(hub.ZivaraRede, company, number, QString(), r))
        return false;
    removeDocument(r, kind, company, number);
    return data::post(data::moduleOf(hub), kind, r, nullptr, {.audit = u"Fiscal"_s, .subject = number});
}

// The last argument, the sale's Placa as passed by cancelCounterSale, is not used by this default.
bool PanelDefaults::ExcluirVenda(const QString& table, const QString& company, const QString& number, const QString&)
{
    return removeCancelledSale(hub_, table, company, number);
}

// The sense is reversed: true means that no fuelling is pending and the Z reduction may go on.
bool PanelDefaults::VerificaBombaPendente() { return !internal::PnCupom::pendingFuelling(hub_); }

bool PanelDefaults::authorize(const QString& caption, const QString& key, const QString& detail)
{
    return supervisorRelease(hub_, caption, key, detail);
}

void PanelDefaults::memoriaFiscal() { openFiscalMemoryMenu(hub_); }

void EditarFuncoesFiscais(shell::HubContext& hub)
{
    if (auto* panel = internal::PnCupom::of(hub))
        panel->EditarFuncoesFiscais();
}

void RunCounterFiscalFunction(shell::HubContext& hub, FiscalFunction function)
{
    internal::PnCupom::of(hub)->runForRental(function);
}

// Asks no question and checks no right; CancelaFiscalClick does both before it gets to the same
// method, so other callers have to do it themselves.
bool CancelaUltimoCupom(shell::HubContext& hub, const QString& numero, bool removeSale, bool* cancelledOnPrinter)
{
    return internal::PnCupom::of(hub)->cancelLastCoupon(numero, removeSale, cancelledOnPrinter);
}

bool RemoveSaleOfCancelledCoupon(shell::HubContext& hub, const QString& numero)
{
    return internal::PnCupom::of(hub)->removeSaleOfCancelledCoupon(numero);
}

// Shows the refusal itself and returns false. The number is tested before the pending items, so a
// blank one gives the first message whatever is on the counter's screen.
bool lastCouponCancellable(shell::HubContext& hub, const QString& number, bool itemsPending)
{
    const QString nick = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    if (number.trimmed().isEmpty()) {
        ui::ShowMessageBox(nick + u", a última nota fiscal já foi excluída, não é possível  excluir as anteriores."_s,
                           u"Operação Incorreta"_s, u"OK"_s, 0, ui::clRed);
        return false;
    }
    if (itemsPending) {
        ui::ShowMessageBox(nick + u", existem itens pendentes no caixa, não é possível mais calcelar último cupom "
                                  u"fiscal, só é possível cancelar cupom aberto !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    }
    return true;
}

bool lastSaleToGo(shell::HubContext& hub)
{
    return ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", Deseja Excluir a última Venda ?"_s,
                              u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
           == u"SIM"_s;
}

// Works on the printer alone: no sale, stock or cash row changes here. For an open coupon a
// refusal is told in one combined message; for a closed one cancelOnPrinter shows its own, and the
// port is not opened here as cancelLastCoupon does.
bool CancelaCupomNaImpressora(shell::HubContext& hub, bool openCoupon)
{
    internal::PnCupom* panel = internal::PnCupom::of(hub);
    return openCoupon ? panel->cancelOpenCoupon() : panel->cancelOnPrinter(false);
}

void registerPanelScreens()
{
    shell::Screens::registerOpener(fiscal::screens::EditarFuncoesFiscais, [](const shell::ScreenRequest& r) {
        internal::PnCupom* panel = internal::PnCupom::of(r.hub);
        panel->EditarFuncoesFiscais();
        QWidget* front = panel->window();
        // In Qt, changing a window flag hides a visible window, so the flag is set before show().
        // raise and activateWindow then bring the window forward and give it the keyboard.
        front->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        front->show();
        front->raise();
        front->activateWindow();
    });
}

} // namespace fiscal

namespace fiscal::internal {

namespace {

const char* const kModuloBalcao = "Rezoru ro Zoved";
const char* const kModuloPosto = "Petrax";
const char* const kModuloRestaurante = "Ruzavir";
const char* const kNotCancelled = ", a impressora fiscal não cancelou o cupom !!!";
const char* const kSwedaCurta = "Sweda IF ST200,Sweda IF ST100,Sweda IF ST120,Sweda IF ST1000";

bool isDaruma(const QString& m) { return m == u"Daruma FS345"_s || m == u"Daruma FS600"_s; }
bool isElginIf(const QString& m) { return m == u"Elgin ECF IF 500 1E"_s || m == u"Mecaf"_s; }
// With no model configured the text is empty; the guard keeps it from being looked up in the list,
// so "no printer" never counts as a Sweda.
bool isSweda(const QString& m) { return !m.isEmpty() && inList(m, QLatin1String(kSwedaList)); }
bool isSwedaShort(const QString& m) { return !m.isEmpty() && inList(m, QLatin1String(kSwedaCurta)); }
bool oneOf(const QString& m, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (m == QLatin1String(n))
            return true;
    return false;
}

// Buttons start disabled; EditarFuncoesFiscais enables those that the model, the settings and the
// user's rights allow. Until it has run, KeyDown finds nothing to click.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    QPushButton* b = ui::button(parent, QLatin1String(name), caption);
    b->setEnabled(false);
    b->setMinimumHeight(34);
    b->setStyleSheet(u"text-align: left; padding-left: 8px; font-weight: bold;"_s);
    return b;
}

} // namespace

PnCupom::PnCupom(shell::HubContext& hub, QWidget* front) : QFrame(front), hub_(hub), front_(front)
{
    // PnCupom::of finds the panel again by this object name. Under another name each call would
    // build one more panel on the same window.
    setObjectName(u"PnCupom"_s);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    auto* header = new QFrame(this);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    ImCupom = new QLabel(u"  Impressora Fiscal"_s, header);
    ImCupom->setObjectName(u"ImCupom"_s);
    ImCupom->setMinimumHeight(32);
    SaidaCupom = new QPushButton(u"Esc"_s, header);
    SaidaCupom->setObjectName(u"SaidaCupom"_s);
    SaidaCupom->setToolTip(u"Saída "_s);
    SaidaCupom->setIcon(QIcon(hub.inProgramFolder(u"bmp/saida.bmp"_s)));
    // Without focus of its own, a click on this button does not take the keyboard away from the
    // field in use.
    SaidaCupom->setFocusPolicy(Qt::NoFocus);
    hl->addWidget(ImCupom, 1);
    hl->addWidget(SaidaCupom);
    layout->addWidget(header);

    CancelaFiscal = button(this, "CancelaFiscal", u"F3 - Cancela Último Cupom Fiscal"_s);
    CancelaCupomAberto = button(this, "CancelaCupomAberto", u"F4 - Cancela Cupom Aberto"_s);
    BotaoLeituraX = button(this, "BotaoLeituraX", u"F5 - Emissão de Leitura \"X\""_s);
    LeituraZ = button(this, "LeituraZ", u"F6 - Emissão de Redução \"Z\""_s);
    SangriaImp = button(this, "SangriaImp", u"F7 - Relatório de Movimento de Caixa na Impressora Fiscal"_s);
    AbrirGaveta = button(this, "AbrirGaveta", u"F8 - Abrir Gaveta de Dinheiro"_s);
    AbrirDiaFiscal = button(this, "AbrirDiaFiscal", u"F9 - Abrir dia Fiscal"_s);
    ImprimeMemoriaFiscal = button(this, "ImprimeMemoriaFiscal", u"F10 - Impressão da Memória Fiscal"_s);
    AutenticaDocumento = button(this, "AutenticaDocumento", u"F11 - Autenticar Documento"_s);
    AdminCancTEF = button(this, "AdminCancTEF", u"F12 - Administrativas de TEF ( Visa, Amex, Redecard )"_s);
    // Pairs each button with its handler. A new function also needs its key in KeyDown and its
    // enabling rule in EditarFuncoesFiscais.
    const std::pair<QPushButton*, void (PnCupom::*)()> handlers[] = {
        {CancelaFiscal, &PnCupom::CancelaFiscalClick},     {CancelaCupomAberto, &PnCupom::CancelaCupomAbertoClick},
        {BotaoLeituraX, &PnCupom::BotaoLeituraXClick},     {LeituraZ, &PnCupom::LeituraZClick},
        {SangriaImp, &PnCupom::SangriaImpClick},           {AbrirGaveta, &PnCupom::AbrirGavetaClick},
        {AbrirDiaFiscal, &PnCupom::AbrirDiaFiscalClick},   {ImprimeMemoriaFiscal, &PnCupom::ImprimeMemoriaFiscalClick},
        {AutenticaDocumento, &PnCupom::AutenticaDocumentoClick}, {AdminCancTEF, &PnCupom::AdminCancTEFClick},
    };
    for (const auto& [b, handler] : handlers) {
        layout->addWidget(b);
        // The handler is copied into the lambda because the array is gone once the constructor
        // returns. ui::guarded absorbs the quietAbort by which handlers leave; unguarded, it would
        // escape into Qt's event loop.
        connect(b, &QPushButton::clicked, this, ui::guarded([this, h = handler] { (this->*h)(); }));
    }
    connect(SaidaCupom, &QPushButton::clicked, this, [this] { SaidaCupomClick(); });
    setFixedWidth(520);
    adjustSize();
    // While the panel is shown its function keys are its own, wherever the
    // focus is (the counter's field under it included), unless a question
    // of its own is up.
    qApp->installEventFilter(this);
    if (front)
        front->installEventFilter(this);
}

// The panel is a child of the routine window, which therefore owns and deletes it. It keeps a
// reference to the hub of the first call: later calls return the same panel whatever hub they
// pass, so that first hub has to outlive it.
PnCupom* PnCupom::of(shell::HubContext& hub)
{
    TGrRotinaFiscal* front = TGrRotinaFiscal::instance();
    if (!front)
        front = new TGrRotinaFiscal(hub);
    if (auto* panel = front->findChild<PnCupom*>(u"PnCupom"_s))
        return panel;
    auto* panel = new PnCupom(hub, front);
    front->setEscapeButton(panel->SaidaCupom);
    return panel;
}

QString PnCupom::model() const { return shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed(); }
QString PnCupom::module() const { return shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo); }
QString PnCupom::nick(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }
// Given as Latin-1 bytes because the Schalter library takes a char pointer. The array has to live
// until the call ends, which a temporary inside the call expression does.
QByteArray PnCupom::nickname() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario).toLatin1(); }
bool PnCupom::counterModule() const
{
    return module() == QLatin1String(kModuloBalcao) || module() == QLatin1String(kModuloPosto);
}
bool PnCupom::pafMode() const { return shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s; }

void PnCupom::alert(const QString& text, const QString& caption) const
{
    ui::ShowMessageBox(text, caption, u"OK"_s, 0, ui::clRed);
}

// An open counter's port decides how the release is asked for; the supervisor's dialog is the
// fallback when no counter is registered.
bool PnCupom::authorize(const QString& caption, const QString& key, const QString& detail) const
{
    if (CounterPort* port = counterPort())
        return port->authorize(caption, key, detail);
    return supervisorRelease(hub_, caption, key, detail);
}

// Null both without a session and with a session that has no driver, so callers test one pointer.
// It is fetched anew on each use and not kept in the panel.
FiscalDriver* PnCupom::driver() const
{
    FiscalSession* s = currentSession();
    return s ? s->driver() : nullptr;
}

// True means the port is open and the operation may go on. On failure the message has been shown
// and any wait cursor undone, so the caller only returns.
bool PnCupom::openPort(const QString& operation, const QString& failure)
{
    if (fiscal::AbrePortaFiscal(hub_, operation))
        return true;
    alert(failure);
    QApplication::restoreOverrideCursor();
    return false;
}

// Needs a current session, since its state and front are dereferenced without a test.
// TrataRetornoECF turns the code into the text that is then shown.
void PnCupom::uranoReturn(int code) const
{
    QString text;
    TUranoImp(hub_, currentSession()->state, currentSession()->front()).TrataRetornoECF(code, text);
    alert(text);
}

void PnCupom::notOnThisModel(const QString& function) const
{
    ui::ShowMessageBox(nick(u", a impressora fiscal "_s + model() + u" não tem "_s + function + u" !!!"_s), u"Atenção"_s,
                       u"OK"_s, 0, ui::clYellow);
}

void PnCupom::runForRental(FiscalFunction function)
{
    // Resets rental_ in a destructor because a handler may leave by quietAbort. A plain assignment
    // after the switch would be skipped then, and the panel would go on treating its user as the
    // rental counter, which skips several releases.
    struct Back {
        bool& flag;
        ~Back() { flag = false; }
    } back{rental_};
    rental_ = true;
    switch (function) {
    case FiscalFunction::XReading: BotaoLeituraXClick(); break;
    case FiscalFunction::ZReduction: LeituraZClick(); break;
    case FiscalFunction::Drawer: AbrirGavetaClick(); break;
    case FiscalFunction::FiscalDay: AbrirDiaFiscalClick(); break;
    case FiscalFunction::FiscalMemory: ImprimeMemoriaFiscalClick(); break;
    case FiscalFunction::Authentication: AutenticaDocumentoClick(); break;
    }
}

// Hiding the window also ends the panel's hold on the function keys: eventFilter sees the Hide
// event and clears functionsShown_.
void PnCupom::SaidaCupomClick()
{
    if (front_)
        front_->hide();
}

// ------------------------------------------------------------------ preparing

void PnCupom::EditarFuncoesFiscais()
{
    // Arms the function keys in eventFilter. A panel built by PnCupom::of only to cancel a coupon
    // never gets here, and so takes no keys from other screens.
    functionsShown_ = true;
    show();
    adjustSize();
    if (front_) {
        front_->resize(width(), height() + 20);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect r = screen->availableGeometry();
            // Centres the window in the free area of the primary screen: with 1920 free pixels
            // from x = 0 and a width of 520, x becomes (1920 - 520) / 2 = 700.
            front_->move(r.x() + (r.width() - front_->width()) / 2, r.y() + (r.height() - front_->height()) / 2);
        }
    }
    // The drawer depends on its own setting and not on the printer model, so it can be enabled
    // even with no model configured.
    AbrirGaveta->setEnabled(shell::cfg::text(hub_.settings, shell::cfg::ExisteGaveta) == u"T"_s);
    const QString gradient = module() == QLatin1String(kModuloPosto)        ? u"#2e7d32"_s
                             : module() == QLatin1String(kModuloBalcao)     ? u"#1c4fa0"_s
                             : module() == QLatin1String(kModuloRestaurante) ? u"#a01c1c"_s
                                                                             : QString();
    if (!gradient.isEmpty())
        ImCupom->setStyleSheet(u"color: white; font-weight: bold; background: qlineargradient(x1:0, y1:0, x2:1, "
                               "y2:0, stop:0 %1, stop:1 white);"_s.arg(gradient));

    const QString m = model();
    // Without a model the buttons below keep the state they had, which is disabled on a new panel.
    if (!m.isEmpty()) {
        BotaoLeituraX->setEnabled(true);
        CancelaCupomAberto->setEnabled(true);
        LeituraZ->setEnabled(true);
        CancelaFiscal->setEnabled(hub_.rights().UserHasRight(u"CaixaExcluir"_s));
        // Needs both a configured TEF type and the user's right; either one missing leaves F12
        // without effect.
        AdminCancTEF->setEnabled(!shell::cfg::text(hub_.settings, shell::cfg::TipoTef).trimmed().isEmpty() &&
                                 hub_.rights().UserHasRight(u"CaixaAdministrativaTef"_s));
        ImprimeMemoriaFiscal->setEnabled(m != u"Mecaf"_s);
        const bool report = m == u"Bematech - MP20-FI"_s || isSweda(m) || IsBematechLibraryModel(m) ||
                            m == u"Daruma FS600"_s || m == u"Epson TM-T81FII"_s;
        SangriaImp->setEnabled(report);
        AutenticaDocumento->setEnabled(report);
        AbrirDiaFiscal->setEnabled(oneOf(m, {"Daruma FS345", "Yanco 8000", "Daruma FS600", "Epson TM-T81FII"}) ||
                                   isSweda(m));
    }
    move(0, 0);
    // Focus goes to the first function the user may run. With neither button enabled it stays
    // where it was.
    if (CancelaFiscal->isEnabled())
        CancelaFiscal->setFocus();
    else if (BotaoLeituraX->isEnabled())
        BotaoLeituraX->setFocus();
}

bool PnCupom::eventFilter(QObject* watched, QEvent* event)
{
    // Any way of hiding the window passes here, not just the Esc button, so the keys are given
    // back however the panel is closed.
    if (watched == front_ && event->type() == QEvent::Hide)
        functionsShown_ = false;
    // The filter on the application sees the events of all objects, so the tests narrow it down: a
    // key press, the panel opened by EditarFuncoesFiscais and visible, a widget as receiver, and
    // no modal dialog up. The last test leaves the keys of a question to the question.
    if (event->type() == QEvent::KeyPress && functionsShown_ && isVisible() && watched->isWidgetType()
        && !QApplication::activeModalWidget()) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        // Ctrl and Alt combinations pass on, so Alt+F4 still closes a window; Shift is not
        // excluded and counts as the plain key.
        if (key >= Qt::Key_F3 && key <= Qt::Key_F12 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The key is swallowed even when its button is disabled, so F5 never reaches the
            // counter's own F5 while the panel is up. The guard keeps a quietAbort from escaping
            // through Qt's event delivery.
            ui::runGuarded([&] { KeyDown(key); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// F3 and F7 are handled apart because they do more than click their button: F3 asks for a release
// naming the till and the last sale, and F7 passes its button to the counter. Returns true for a
// key of the panel even when nothing ran.
bool PnCupom::KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F3:
        if (CancelaFiscal->isEnabled() &&
            authorize(u"Cancela Cupom Fiscal"_s, u"CaixaExcluir"_s,
                      u"Cancelamento de Ultimo Cupom Fiscal ["_s + shell::cfg::text(hub_.settings, shell::cfg::NumeroCaixa) + u"] Venda ["_s +
                          shell::cfg::text(hub_.settings, shell::cfg::LastBuy) + u"]"_s))
            CancelaFiscalClick();
        return true;
    case Qt::Key_F7:
        if (SangriaImp->isEnabled() && counterPort())
            counterPort()->SangriaTelaClick(SangriaImp);
        return true;
    default:
        break;
    }
    const std::pair<int, QPushButton*> keys[] = {
        {Qt::Key_F4, CancelaCupomAberto}, {Qt::Key_F5, BotaoLeituraX},      {Qt::Key_F6, LeituraZ},
        {Qt::Key_F8, AbrirGaveta},        {Qt::Key_F9, AbrirDiaFiscal},     {Qt::Key_F10, ImprimeMemoriaFiscal},
        {Qt::Key_F11, AutenticaDocumento}, {Qt::Key_F12, AdminCancTEF},
    };
    for (const auto& [k, b] : keys)
        if (k == key) {
            // Clicking the button runs the same guarded handler as the mouse, so the two ways
            // cannot drift apart.
            if (b->isEnabled())
                b->click();
            return true;
        }
    return false;
}

// ------------------------------------------------------------------ the simple operations

void PnCupom::BotaoLeituraXClick()
{
    if (!fiscal::VerificaImpressoraFiscal(hub_))
        ui::quietAbort();
    const QString question = rental_ ? u", Deseja Realmente Executar Leitura (X) ?"_s : u", Deseja Imprimir Leitura X ?"_s;
    // Any answer but SIM closes the panel and ends the operation before a release is asked for or
    // the port is opened.
    if (ui::ShowMessageBox(nick(question), u"Responda-me"_s, u"?"_s, 0, ui::clYellow) != u"SIM"_s) {
        SaidaCupomClick();
        ui::quietAbort();
    }
    // The rental counter's button is enabled by the right itself.
    if (!rental_ && !hub_.rights().UserHasRight(u"CaixaImprimeLeituraX"_s) &&
        !authorize(u"Imprime Leitura X"_s, u"CaixaImprimeLeituraX"_s, u"Leitura X"_s))
        return;
    const QString m = model();
    if (isDaruma(m) && !fiscal::VerificaImpressoraFiscal(hub_))
        ui::quietAbort();
    // The audit row says whether the reading printed.
    bool printed = false;
    if (openPort(u"Leitura X"_s, nick(u", Erro ao Inicializar Porta da Impressora !!!"_s))) {
        // Forgets the last sale once the port is open. From then on lastCouponCancellable finds an
        // empty number and refuses F3, since the reading would follow that sale's coupon on the
        // printer.
        shell::cfg::setText(hub_.settings, shell::cfg::LastBuy, QString());
        if (m == u"Urano 1EFC"_s) {
            // 33 is the one answer of this library taken as success, here and in the other calls;
            // other codes are translated by uranoReturn. The Schalter library below answers 0
            // instead.
            const int code = ecf::dll1efc3().Relatorio_XZ("0");
            if (code != 33) {
                uranoReturn(code);
                ui::quietAbort();
            }
        } else if (m == u"Schalter 5SFI 1E"_s) {
            const int code = ecf::dll32phi().ecfLeituraX(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario).toLatin1().constData());
            printed = code == 0;
            if (code != 0)
                alert(u"Retorno Emitindo Leitura (X): "_s + QString::number(code));
        } else if (FiscalDriver* d = driver()) {
            // Library models are checked once more here, after the port was opened, and a failed
            // check ends the operation before the reading is sent.
            if ((IsBematechLibraryModel(m)) && !fiscal::VerificaImpressoraFiscal(hub_))
                ui::quietAbort();
            printed = d->xReading();
        } else if (rental_) {
            notOnThisModel(u"Leitura X"_s);
        } else {
            alert(nick(u", Erro de Comunicação com a Impressora !!!"_s));
            SaidaCupomClick();
            ui::quietAbort();
        }
    }
    hub_.auditLog().WriteAuditLog(u"Fiscal"_s, printed || !rental_ ? u"Leitura X"_s : u"Leitura X não impressa"_s);
}

void PnCupom::SangriaImpClick()
{
    // Does nothing outside the shop and fuel modules or without an open counter, as the cash
    // report belongs to the counter's screen.
    if (counterModule() && counterPort())
        counterPort()->SangriaTelaClick(nullptr);
}

void PnCupom::AbrirGavetaClick()
{
    if (!rental_ && !authorize(u"Abrir Caixa Registradora"_s, u"AbreCaixaRegistradora"_s, u"Abrir Caixa Registradora"_s))
        ui::quietAbort();
    if (!openPort(u"Gaveta"_s, u"Erro ao Inicializar Porta da Impressora !!!"_s))
        return;
    // The order of the cases matters. The two models with their own library come first, and the
    // Sweda case has to stand before the driver's, or a newer Sweda would be sent the drawer
    // command through its driver. Failures of the library calls are shown but do not abort.
    const QString m = model();
    if (m == u"Urano 1EFC"_s) {
        const int code = ecf::dll1efc3().AbreGaveta();
        if (code != 33)
            uranoReturn(code);
    } else if (m == u"Schalter 5SFI 1E"_s) {
        const int code = ecf::dll32phi().ecfAbreGaveta();
        if (code != 0)
            alert(u"Retorno Abrindo Gaveta: "_s + QString::number(code));
    } else if (isSweda(m) && !isSwedaShort(m)) {
        // The newer Sweda model has no drawer call of its own.
        if (rental_)
            notOnThisModel(u"Gaveta"_s);
    } else if (FiscalDriver* d = driver()) {
        d->openDrawer();
    } else if (rental_) {
        notOnThisModel(u"Gaveta"_s);
    } else if (m == u"Bematech - MP20-FI"_s) {
        alert(nick(u", Erro de Comunicação Física com a Impressora !!!"_s));
        SaidaCupomClick();
        ui::quietAbort();
    }
}

void PnCupom::AbrirDiaFiscalClick()
{
    if (!openPort(u"Dia Fiscal"_s, u"Erro ao Inicializar Porta da Impressora !!!"_s))
        return;
    const QString m = model();
    const bool served = isDaruma(m) || isSwedaShort(m) || m == u"Elgin FIT"_s || m == u"Epson TM-T81FII"_s ||
                        oneOf(m, {"Yanco 8000", "Bematech - MP2000 TH FI", "Bematech - MP2100 TH FI",
                                  "Bematech - MP3000 TH FI", "Bematech - MP6000 TH FI"});
    // An unserved model and a missing driver both give null and so share one path: the rental
    // counter is told, the panel itself stays silent.
    FiscalDriver* d = served ? driver() : nullptr;
    if (d)
        d->openFiscalDay();
    else if (rental_)
        notOnThisModel(u"Abertura do Dia Fiscal"_s);
}

void PnCupom::ImprimeMemoriaFiscalClick()
{
    if (!rental_ && !authorize(u"Memória Fiscal"_s, u"CaixaImprimeMemoriaFiscal"_s, u"Memória Fiscal"_s))
        ui::quietAbort();
    // The counter's port, if there is one, opens the menu in its own way; PnCupom's fallback opens
    // it as an application-modal window.
    if (CounterPort* port = counterPort())
        port->memoriaFiscal();
    else
        openFiscalMemoryMenu(hub_);
}

void PnCupom::AutenticaDocumentoClick()
{
    ui::ShowMessageBox(nick(u", Posicione o Documento para Autenticação e Tecle (Enter) !!!"_s), u"Autenticação"_s,
                       u"OK"_s, 0, ui::clYellow);
    if (openPort(u"Autentica"_s, nick(u", Erro ao Inicializar Porta da Impressora !!!"_s))) {
        const QString m = model();
        const bool prints = m == u"Bematech - MP20-FI"_s || m == u"Bematech - MP20-FI 2"_s || m == u"Elgin FIT"_s ||
                            m == u"Epson TM-T81FII"_s || isSweda(m);
        if (prints) {
            FiscalDriver* d = driver();
            // The audit row is written only when the driver confirms the printing. A missing
            // driver is treated like a refusal: message, panel closed, operation ended.
            if (d && d->authenticateDocument()) {
                hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Autenticação de Documento"_s);
            } else {
                alert(nick(u", Erro de Comunicação Física com a Impressora !!!"_s));
                SaidaCupomClick();
                ui::quietAbort();
            }
        } else if (rental_) {
            notOnThisModel(u"Autenticação de Documento"_s);
        }
    }
    SaidaCupomClick();
}

void PnCupom::AdminCancTEFClick()
{
    if (counterModule() && counterPort())
        counterPort()->AdminCancTEFClick();
}

// ------------------------------------------------------------------ Z reduction

bool PnCupom::pendingFuelling(shell::HubContext& hub)
{
    // A row of bomba with a sale number filled in is a fuelling still waiting for its sale. When
    // there is one, the pending fuellings' routine runs before the refusal is shown, and true
    // tells the caller to stop.
    db::Query pending(&hub.ZivaraRede);
    if (!pending.open(u"select * from bomba where numerovenda<>''"_s) || pending.isEmpty())
        return false;
    AbastecimentoPendenteAutomatico(hub);
    ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario)
                           + u", não é possível emitir a Redução Z pois existem abastecimentos pendentes !!!"_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    return true;
}

void PnCupom::LeituraZClick()
{
    // The day is not closed under a sale still on the counter's screen.
    if (CounterPort* port = counterPort(); port && port->saleHasItems()) {
        alert(nick(u", existem itens pendentes no caixa: termine ou cancele a venda antes de emitir a Redução Z !!!"_s));
        ui::quietAbort();
    }
    // The release comes before the warning, so a user without it never gets to the question.
    // Saying no to the question only returns, leaving the panel open.
    if (!authorize(u"Imprime Redução Z"_s, u"CaixaImprimeReducaoZ"_s, u"Redução Z"_s))
        ui::quietAbort();
    if (ui::ShowMessageBox(nick(u", Você está a ponto de Fazer a Redução (Z) isto significa que não será emitido "
                                "mais nenhum cupom fiscal hoje. Deseja Gerar Redução (Z) ?"_s),
                           u"Operação Perigosa"_s, u"?"_s, 0, ui::clRed) != u"SIM"_s)
        return;
    if (!openPort(u"Reducao Z"_s, nick(u", Erro ao Inicializar Porta da Impressora !!!"_s)))
        return;
    // Taken before the reduction and used after it, so the movement file is made for the day that
    // was being closed even if the setting changes meanwhile.
    const QString today = shell::cfg::text(hub_.settings, shell::cfg::DataDisplay);
    const bool fuelStation = pafMode() && module() == QLatin1String(kModuloPosto);
    if (pafMode()) {
        // What comes before the reduction: the pre-sales left without a
        // coupon cancelled, the pump meters printed while the day is still
        // open (and the reduction refused while fuellings wait for their
        // sale), and the previous month's fiscal-memory reading, which does
        // not depend on the day's reduction.
        if (module() == QLatin1String(kModuloBalcao) && counterPort())
            counterPort()->VerificaPreVendaPendentes();
        if (fuelStation) {
            // The meters are printed before the check, so a refusal for pending fuellings comes
            // after that printing but before the reduction.
            EncerrantesAutomatico(hub_);
            if (counterPort() ? !counterPort()->VerificaBombaPendente() : pendingFuelling(hub_))
                ui::quietAbort();
        }
        hub_.panels().ShowStatusPanel(u"Verificando Memoria Fiscal"_s);
        MemoriaFiscalMensal(hub_);
        hub_.panels().ShowStatusPanel(QString());
    }
    bool capture = false;
    // On false the message has been shown already; stopping here keeps meters, capture, movement
    // file and audit row untouched.
    if (!reduceOnPrinter(capture))
        return;
    // The day is closed: the pump meters become the next day's.
    if (fuelStation) {
        // These two statements depend on their order. A pump with EncerranteInicial 1000,
        // EncerranteFinal 1250 and MarcaLitros 250 first gets EncerranteInicial 1250; the second
        // sets the other two to 0. Run the other way round, the first would leave MarcaLitros at 0
        // and the copy would find no row, losing the meter.
        hub_.sql().ExecNetworkSql(u"update bomba set EncerranteInicial=EncerranteFinal where MarcaLitros>0"_s);
        hub_.sql().ExecNetworkSql(u"update bomba set MarcaLitros=0,EncerranteFinal=0 where marcalitros>0"_s);
    }
    // A failed capture shows its message and the reduction is not recorded.
    const bool captured = !capture || (counterPort() ? counterPort()->Sintegra60Click() : fiscal::Sintegra60Click(hub_));
    // The day's movement file, with the reduction's capture in it.
    if (pafMode()) {
        hub_.panels().ShowStatusPanel(u"Gerando - Movimento por ECF"_s);
        MovimentoEcfAutomatico(hub_, today, today);
        hub_.panels().ShowStatusPanel(QString());
    }
    // Tested only after the movement file, which is made for the closed day in either case.
    // Aborting here skips the audit row and leaves the panel open.
    if (!captured)
        ui::quietAbort();
    hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Redução Z"_s);
    // The day is closed on the printer: nothing of the panel is left to do
    // today, and the till's keys are the till's again.
    SaidaCupomClick();
}

// Returns true when the caller may go on, and sets `capture` when the reduction's data must then
// be fetched by Sintegra60Click. A refusal either returns false after one combined message or, for
// the Urano 1EFC and the MP20-FI, ends the operation by quietAbort.
bool PnCupom::reduceOnPrinter(bool& capture)
{
    const QString m = model();
    capture = false;
    if (m == u"Urano 1EFC"_s) {
        const int code = ecf::dll1efc3().Relatorio_XZ("1");
        if (code != 33) {
            uranoReturn(code);
            ui::quietAbort();
        }
        return true;
    }
    // This case has to return before the driver is asked: true here means "go on", not "printed",
    // and `capture` has to be set for the reduction to happen at all.
    if (m == u"Urano FIT"_s) {
        // The capture itself prints the reduction.
        capture = true;
        return true;
    }
    if (m == u"Bematech - MP20-FI"_s) {
        FiscalDriver* d = driver();
        if (!d || !d->zReduction()) {
            alert(nick(u", Erro de Comunicação Física com a Impressora !!!"_s));
            SaidaCupomClick();
            ui::quietAbort();
        }
        return true;
    }
    QStringList answers;
    {
        // Holds back the messages the driver shows, so a refusal can be told in one message with
        // the driver's words inside. The inner block ends before that message, or it would be held
        // as well.
        ui::HeldNotices held;
        bool reduced = false;
        if (isDaruma(m)) {
            // The library takes the date first; the day and the year follow.
            const QDate d = QDate::currentDate();
            // Ten digits in all: six for the date, then two for the day and two for the year.
            const QString text = d.toString(u"ddMMyy"_s) + d.toString(u"dd"_s) + d.toString(u"yy"_s);
            // A driver of another type leaves `reduced` false and so ends as a refusal, not as a
            // reduction that was never sent.
            if (auto* daruma = dynamic_cast<TDarumaImp*>(driver()))
                reduced = daruma->RetornoDaruma(daruma->ReducaoZ(text, u"1"_s));
            capture = true;
        } else if (m == u"Schalter 5SFI 1E"_s) {
            const int code = ecf::dll32phi().ecfReducaoZ(nickname().constData());
            reduced = code == 0;
            if (!reduced)
                alert(u"Retorno Emitindo Redução (Z): "_s + QString::number(code));
        } else if (FiscalDriver* d = driver()) {
            reduced = d->zReduction();
            capture = m == u"Epson TM-T81FII"_s || isSweda(m) || IsBematechLibraryModel(m);
        }
        // Done: what the driver told is shown as it was.
        if (reduced)
            return true;
        // take() collects the held messages for printerSaid, so they appear inside the message
        // below and not on their own.
        answers = held.take();
    }
    alert(nick(u", a Impressora Fiscal não fez a Redução Z"_s + printerSaid(answers)
               + u": nada foi capturado nem registrado. Verifique a Impressora Fiscal e emita a Redução Z de novo !!!"_s));
    return false;
}

// ------------------------------------------------------------------ coupon cancellations

void PnCupom::CancelaCupomAbertoClick()
{
    if (!fiscal::VerificaImpressoraFiscal(hub_))
        ui::quietAbort();
    // Without a counter there are no items to speak of, so the answer then depends on
    // couponMayBeOpen alone.
    const bool items = counterPort() && counterPort()->saleHasItems();
    // No sale on the screen and no coupon open on the printer: the coupon
    // the printer would cancel is the last one, closed, and its sale goes
    // with it, as F3 does.
    if (!items && !couponMayBeOpen()) {
        CancelaFiscalClick();
        return;
    }
    // Reached when the screen is empty but the printer may hold an open coupon. Declining is
    // written to the audit log before the panel closes.
    if (!items &&
        ui::ShowMessageBox(nick(u", não existem itens pendentes no caixa para cancelar cupom aberto, se você usar "
                                "essa função será excluído o último cupom fiscal e não será excluída a venda "
                                "correspondente, tem certeza que quer efetuar essa operação ?"_s),
                           u"Confirma"_s, u"?"_s, 0, ui::clYellow) != u"SIM"_s) {
        hub_.auditLog().WriteAuditLog(u"Cancela Cupom Aberto"_s, u"Cancelamento de cupom aberto sem itens pendentes."_s);
        SaidaCupomClick();
        ui::quietAbort();
    }
    if (!authorize(u"Cancela Cupom Aberto"_s, u"CaixaCancelaCupomAberto"_s,
                   u"Cancelamento de Cupom Aberto Caixa ["_s + shell::cfg::text(hub_.settings, shell::cfg::NumeroCaixa) + u"]"_s))
        ui::quietAbort();
    // For the Elgin IF and Mecaf models the port is opened here, because cancelOpenCoupon does not
    // open it for them.
    if (isElginIf(model()) && !fiscal::AbrePortaFiscal(hub_, u"Cancela Item"_s)) {
        alert(nick(u", Erro de Comunicação com a Impressora."_s));
        SaidaCupomClick();
        ui::quietAbort();
    }
    // The sale in progress stays when the printer did not cancel.
    if (!cancelOpenCoupon())
        ui::quietAbort();
    // The marker goes only after the printer has cancelled. Left behind, it would make
    // couponMayBeOpen report an open coupon on models that cannot tell.
    shell::DeleteFileIfExists(hub_.inProgramFolder(u"txt/cupom.txt"_s));
    fiscal::FechaPortaFiscal(hub_);
    if (counterModule() && counterPort())
        counterPort()->LimparDados();
    SaidaCupomClick();
}

bool PnCupom::couponMayBeOpen() const
{
    // -1 stands for "not known": it stays when there is no driver or when couponOpen leaves by an
    // abort, which the guard absorbs. 1 means open; 0 or any other answer that is not negative
    // means closed.
    int open = -1;
    if (FiscalDriver* d = driver())
        ui::runGuarded([&] { open = d->couponOpen(); });
    if (open >= 0)
        return open == 1;
    // A model whose status does not say: the marker of a coupon opened and
    // not closed.
    return data::PendingMark(hub_.inProgramFolder(u"txt/cupom.txt"_s)).held();
}

void PnCupom::CancelaFiscalClick()
{
    const QString number = shell::cfg::text(hub_.settings, shell::cfg::LastBuy).trimmed();
    // Pending items count only in the shop and fuel modules with a counter open; elsewhere only a
    // blank sale number refuses.
    if (!lastCouponCancellable(hub_, number, counterModule() && counterPort() && counterPort()->saleHasItems()))
        ui::quietAbort();
    if (!authorize(u"Cancelamento de Cupom"_s, u"CaixaExcluir"_s, u"Cancelamento de Cupom Fiscal "_s + number))
        ui::quietAbort();
    if (!lastSaleToGo(hub_)) {
        SaidaCupomClick();
        return;
    }
    // The result is not needed: by the time it returns, cancelLastCoupon has shown and logged what
    // happened.
    cancelLastCoupon(number, true);
}

// True only when the printer accepted the cancellation; on false a message has been shown, here or
// by the driver. No row is touched, and callers rely on that to leave the sale as it was after a
// refusal.
bool PnCupom::cancelOnPrinter(bool openCoupon)
{
    const QString m = model();
    if (m == u"Schalter 5SFI 1E"_s) {
        const int code = openCoupon ? ecf::dll32phi().ecfCancVenda(nickname().constData())
                                    : ecf::dll32phi().ecfCancDoc(nickname().constData());
        if (code != 0) {
            alert(nick((openCoupon ? u", Retorno Cancelando Venda: "_s : u", Retorno Cancelando Cupom: "_s)
                       + QString::number(code)));
            return false;
        }
        ecf::dll32phi().ecfLineFeed(1, 8);
        return true;
    }
    // Only the closed coupon goes through this library call; an open coupon on this model falls
    // through to the driver below.
    if (m == u"Urano 1EFC"_s && !openCoupon) {
        const int code = ecf::dll1efc3().CancelaCupom("1", "OPERADOR");
        if (code != 33)
            uranoReturn(code);
        return code == 33;
    }
    if (m == u"Bematech - MP20-FI"_s) {
        // The port is open already for the last coupon; the open coupon's
        // cancel opens it itself.
        auto* mp20 = dynamic_cast<TMp20Imp*>(driver());
        if (mp20 && (openCoupon ? mp20->Mp20CancelCouponChecked() : mp20->Mp20CancelCoupon()))
            return true;
        alert(nick(openCoupon ? u", Erro de Comunicação com a Impressora."_s
                              : u", Erro de Comunicação Física com a Impressora."_s));
        SaidaCupomClick();
        return false;
    }
    bool cancelled = false;
    QString answer;
    if (FiscalDriver* d = driver()) {
        cancelled = d->cancelCoupon();
        // The refusal text decides who speaks: if the driver has one it has shown it already, and
        // the general message below is left out to avoid telling the user twice.
        if (!cancelled)
            answer = d->refusalAnswer();
    }
    // A driver that read the printer's answer has shown it.
    if (!cancelled && answer.isEmpty())
        alert(nick(QLatin1String(kNotCancelled)));
    return cancelled;
}

bool PnCupom::cancelOpenCoupon()
{
    QStringList answers;
    {
        // The messages of cancelOnPrinter are held so that the user reads one text with the reason
        // and what to do next. On success the method returns before taking them.
        ui::HeldNotices held;
        if (cancelOnPrinter(true))
            return true;
        answers = held.take();
    }
    // What the driver and the printer said, in the one message.
    const QString said = printerSaid(answers, nick(QLatin1String(kNotCancelled)));
    // What to do, in the keys of the screen the panel was opened from.
    const QString todo = module() == QLatin1String(kModuloRestaurante)
                             ? u": a conta da mesa continua aberta. Verifique se a Impressora Fiscal está ligada e com papel e "_s
                               u"tecle F4 de novo nas funções da Impressora Fiscal (F11 Util, botão \"Impressora Fiscal\") !!!"_s
                             : u": a venda continua na tela. Verifique se a Impressora Fiscal está ligada e com papel e tecle "_s
                               u"F12 e F4 de novo, ou termine a venda com F5 !!!"_s;
    alert(nick(u", a Impressora Fiscal não cancelou o Cupom aberto"_s + said + todo), u"Atenção"_s);
    return false;
}

// Makes one bracketed text of the held messages, to be set inside a longer sentence. With the
// nickname CAIXA, "CAIXA, sem papel !!!" becomes " (sem papel)", and two messages are joined by ";
// ". `own`, the general refusal, is dropped because the sentence around says the same. An empty
// result means nothing worth quoting.
QString PnCupom::printerSaid(const QStringList& answers, const QString& own) const
{
    const QString prefix = nick(u", "_s);
    QStringList said;
    for (QString a : answers) {
        if (!own.isEmpty() && a == own)
            continue;
        if (a.startsWith(prefix))
            a = a.mid(prefix.size());
        // Strips the closing marks one by one, so " !!!" goes entirely. A message made of nothing
        // else ends empty and is left out.
        while (a.endsWith(u'!') || a.endsWith(u'.') || a.endsWith(u' '))
            a.chop(1);
        if (!a.isEmpty())
            said << a;
    }
    return said.isEmpty() ? QString() : u" ("_s + said.join(u"; "_s) + u")"_s;
}

// Order is the point of this method: compare the sale with the printer's last coupon, open the
// port, cancel on the printer, close the port, and only then change rows. Each step that fails
// returns false with the sale kept. After the printer has cancelled there is no way back, so later
// failures are logged and reported as a cancelled coupon whose sale remains.
bool PnCupom::cancelLastCoupon(const QString& number, bool removeSale, bool* cancelledOnPrinter)
{
    // Cleared first so that the early returns report "not cancelled". It is set right after the
    // printer agrees, before the rows, so the caller knows the coupon is gone even if the removal
    // of the sale then aborts.
    if (cancelledOnPrinter)
        *cancelledOnPrinter = false;
    // The coupon cancelled is the printer's last: a counter's sale on an
    // earlier coupon is never removed for it. The printer is asked before
    // its port is opened for the cancellation.
    const bool counterSale =
        removeSale && (counterModule() || (counterPort() && module() != QLatin1String(kModuloRestaurante)));
    if ((counterSale || (removeSale && module() == QLatin1String(kModuloRestaurante))) && !lastCouponMayBeSale(number)) {
        SaidaCupomClick();
        return false;
    }
    if (!fiscal::AbrePortaFiscal(hub_, u"Cancela Cupom"_s)) {
        alert(u"Erro ao Inicializar Porta da Impressora."_s);
        QApplication::restoreOverrideCursor();
        SaidaCupomClick();
        return false;
    }
    // Rows follow what the printer did: a refused cancellation leaves the
    // sale, its stock, its cash rows, the marker and the last sale as they
    // were.
    if (!cancelOnPrinter(false)) {
        fiscal::FechaPortaFiscal(hub_);
        // The refusal is kept in the audit log together with the driver's reason, when it has one.
        const QString answer = driver() ? driver()->refusalAnswer() : QString();
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal recusado pela impressora, Venda ("_s + number
                                                       + u") mantida"_s
                                                       + (answer.isEmpty() ? QString() : u": "_s + answer));
        return false;
    }
    fiscal::FechaPortaFiscal(hub_);
    if (cancelledOnPrinter)
        *cancelledOnPrinter = true;
    // Used when the sale has no rows yet, so there is nothing to compare or remove. Only the last
    // sale's number is forgotten, in the local table and in the settings, and the counter's screen
    // is emptied.
    if (!removeSale) {
        // A sale never written: only the workstation's last sale goes.
        hub_.sql().ExecLocalSql(u"update configgrl set ultimavenda=' '"_s);
        shell::cfg::setText(hub_.settings, shell::cfg::LastBuy, QString());
        if (counterModule() && counterPort())
            counterPort()->LimparDados();
    } else if (counterSale) {
        // The shop and fuel counters, and any other counter open with its port
        // (the rental's): the sale goes with its trail.
        cancelCounterSale(number);
    } else if (module() == QLatin1String(kModuloRestaurante)) {
        cancelRestaurantSale(number);
    }
    hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Sucesso no Cancelamento de Cupom Fiscal"_s);
    shell::DeleteFileIfExists(hub_.inProgramFolder(u"txt/cupom.txt"_s));
    SaidaCupomClick();
    return true;
}

// Ends the caller's write one way or the other. A failed commit is logged with its error and
// treated like a failed removal: rollback, then cancellationFailed. It returns normally only after
// a commit that worked, so the caller's next lines may take the sale as gone.
void PnCupom::commitCancellation(db::WriteTransaction& transaction, bool ok, const QString& number)
{
    if (ok && !transaction.commit()) {
        ok = false;
        hub_.auditLog().WriteAuditLog(u"Executa Sql Rede"_s, transaction.error());
    }
    if (!ok) {
        transaction.rollback();
        cancellationFailed(number);
    }
}

// Does not return: quietAbort ends the operation. The coupon stays cancelled on the printer, so
// the audit row and the message both name the sale that remains and has to be dealt with.
void PnCupom::cancellationFailed(const QString& number)
{
    hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cupom Cancelado e Venda ("_s + number + u") não excluída"_s);
    alert(nick(u", o cupom fiscal foi cancelado, mas a venda "_s + number + u" não foi excluída."_s));
    ui::quietAbort();
}

// Guards against removing the wrong sale: the printer cancels its last coupon, while LastBuy is
// only what this station remembers. False means cancel nothing, with the reason shown and logged.
// True also covers what cannot be compared, such as a sale without a coupon number or a session
// without a driver.
bool PnCupom::lastCouponMayBeSale(const QString& number)
{
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString table = number.startsWith(data::kind::ServiceOrder, Qt::CaseInsensitive) ? u"os"_s : u"venda"_s;
    const auto unreadable = [&](const QString& error) {
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal não conferido, Venda ("_s + number
                                                       + u") mantida: "_s + error);
        alert(nick(u", não foi possível conferir no banco de dados se o último Cupom Fiscal da impressora é o da Venda ["_s
                   + number + u"]: nada foi cancelado. Verifique a conexão com o servidor e tecle F3 de novo !!!"_s));
        return false;
    };
    db::Query sale(&hub_.ZivaraRede);
    if (!sale.open(u"select CupomFiscal from "_s + table + u" where Empresa="_s + db::quote(company) + u" and Numero="_s
                   + db::quote(number) + u" limit 1"_s))
        return unreadable(sale.lastErrorText());
    // A missing row, an empty field and a text that is not a number all give 0, which below counts
    // as nothing to compare.
    const qlonglong coupon = sale.isEmpty() ? 0 : sale.field(0).asString().trimmed().toLongLong();
    FiscalSession* session = fiscal::currentSession();
    FiscalDriver* d = driver();
    if (coupon <= 0 || !session || !d)
        return true;
    // The printer's number of its last document: the sale's coupon, or a
    // later one when documents followed it (its card vouchers, or the
    // coupon of a later sale).
    // The session's coupon number is the sale's to come: it is given back
    // as it was, whatever F3 then does.
    const QString held = std::exchange(session->state.NumeroCupom, QString());
    ui::runGuarded([&] { d->readCouponNumber(); });
    // Puts the held number back and takes the one just read in the same step. If the driver wrote
    // nothing, the empty text converts to 0, which is not above the coupon, and the cancellation
    // is allowed.
    const qlonglong last = std::exchange(session->state.NumeroCupom, held).trimmed().toLongLong();
    if (last <= coupon)
        return true;
    // The documents of this printer: the numbers of this till end as the
    // sale's does; a workshop order, numbered by its year, carries the
    // printer's identity.
    const qsizetype slash = number.lastIndexOf(u'/');
    const QString till = slash < 0 ? QString() : number.mid(slash);
    const QString serial = shell::cfg::text(hub_.settings, shell::cfg::identificacaofiscal).trimmed();
    // Finds the document with the highest coupon after the sale's. With coupon 100 and a printer
    // at 103 it looks for 101 to 103. Coupon numbers are cast because a comparison as text would
    // put "99" above "100".
    const auto later = [&](const QString& table) {
        QString ours = u"Numero like "_s + db::quote(u"%"_s + db::likeText(till));
        if (table == u"os"_s && !serial.isEmpty())
            ours = u"("_s + ours + u" or NumeroFabricacao="_s + db::quote(serial) + u")"_s;
        return u" where Empresa="_s + db::quote(company) + u" and Numero<>"_s + db::quote(number)
            + (till.isEmpty() ? QString() : u" and "_s + ours) + u" and cast(CupomFiscal as unsigned) between "_s
            + QString::number(coupon + 1) + u" and "_s + QString::number(last)
            + u" order by cast(CupomFiscal as unsigned) desc limit 1"_s;
    };
    // The first table with a later coupon decides and ends in a refusal; "os" is looked at only
    // when "venda" has none. Finding neither means the later documents were not sales, and the
    // coupon may be cancelled.
    for (const QString& t : {u"venda"_s, u"os"_s}) {
        db::Query q(&hub_.ZivaraRede);
        if (!q.open(u"select Numero,CupomFiscal from "_s + t + later(t))) {
            // A table that does not exist holds no sale.
            if (!hub_.sql().TableExists(hub_.ZivaraRede, u"select * from "_s + t + u" limit 0"_s))
                continue;
            return unreadable(q.lastErrorText());
        }
        if (q.isEmpty())
            continue;
        const QString other = q.field(0).asString().trimmed(), otherCoupon = q.field(1).asString().trimmed();
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal recusado: o Cupom Fiscal ["_s + otherCoupon
                                                       + u"] da Venda ("_s + other + u"), posterior ao da Venda ("_s + number
                                                       + u"), é o último da impressora; nada foi cancelado"_s);
        // A workshop order's coupon printed after the sale: the last sale
        // is right, its coupon is no longer the printer's last.
        if (t == u"os"_s && !till.isEmpty() && !other.endsWith(till)) {
            alert(nick(u", o último Cupom Fiscal da impressora não é o da Venda ["_s + number + u"]: é o Cupom Fiscal ["_s
                       + otherCoupon + u"], da Ordem ["_s + other + u"], impresso depois dela. Nada foi cancelado nem excluído: "_s
                       u"só o último Cupom Fiscal da impressora pode ser cancelado !!!"_s));
            return false;
        }
        alert(nick(u", o último Cupom Fiscal da impressora não é o da Venda ["_s + number + u"], a última registrada nesta "_s
                   u"estação: a Venda ["_s + other + u"], do Cupom Fiscal ["_s + otherCoupon + u"], foi gravada depois dela. "_s
                   u"Nada foi cancelado nem excluído. A última venda da estação está desatualizada: verifique o banco de "_s
                   u"dados local da estação antes de cancelar um cupom !!!"_s));
        return false;
    }
    return true;
}

// For a coupon already cancelled on the printer. The guard turns an abort inside into the returned
// result, so the caller is told and not unwound. A sale no longer there counts as done, which
// makes it possible to repeat the call.
bool PnCupom::removeSaleOfCancelledCoupon(const QString& number)
{
    return ui::runGuarded([&] { cancelCounterSale(number, true); });
}

// Removes the sale of a coupon the printer has cancelled, through the counter's ExcluirVenda or,
// without a counter, through removeCancelledSale. `goneIsDone` tells whether a missing sale is the
// wanted end or something to report.
void PnCupom::cancelCounterSale(const QString& number, bool goneIsDone)
{
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString table = number.startsWith(data::kind::ServiceOrder, Qt::CaseInsensitive) ? u"os"_s : u"venda"_s;
    const QString where = u" where Empresa="_s + db::quote(company) + u" and Numero="_s + db::quote(number);
    db::Query sale(&hub_.ZivaraRede);
    const bool read = sale.open(u"select * from "_s + table + where);
    if (goneIsDone) {
        // A sale that could not be read is never taken for one removed.
        if (!read)
            cancellationFailed(number);
        if (sale.isEmpty())
            return;
    }
    // Here the sale was expected to exist, so neither a failed read nor a missing row passes in
    // silence: both are shown, logged and end the operation before the last sale is forgotten.
    if (!read || sale.isEmpty()) {
        alert(u"A Última Venda de Número "_s + number +
              u" não foi Encontrada no Movimento de Estoque+Venda, Portanto não foi Excluída."_s);
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cupom Cancelado e Venda ("_s + number + u") não encontrada"_s);
        ui::quietAbort();
    }
    hub_.auditLog().WriteAuditLog(u"Fiscal"_s, u"Cancelamento de Cupom Fiscal ["_s + sale.fieldByName(u"CupomFiscal"_s).asString() +
                                                   u"] Referente a Venda ["_s + sale.fieldByName(u"Numero"_s).asString() + u"]."_s);

    // The sale leaves the database whole or not at all.
    readyForRemoval(hub_);
    // Opened only after readyForRemoval, whose table checks would end it. If it does not become
    // active nothing is removed and commitCancellation reports the failure.
    db::WriteTransaction transaction(hub_.ZivaraRede);
    bool ok = transaction.active();
    // The Placa is handed over only when the table has that column; for a table without it the
    // port gets an empty text.
    if (ok)
        ok = counterPort() ? counterPort()->ExcluirVenda(table, company, number,
                                                        sale.hasField(u"Placa"_s) ? sale.fieldByName(u"Placa"_s).asString()
                                                                                  : QString())
                           : removeCancelledSale(hub_, table, company, number);
    commitCancellation(transaction, ok, number);
    // Reached only after a commit. After a failure LastBuy still names the sale, so it is not lost
    // from view.
    hub_.sql().ExecLocalSql(u"update configgrl set ultimavenda=' '"_s);
    shell::cfg::setText(hub_.settings, shell::cfg::LastBuy, QString());
    if (counterPort())
        counterPort()->LimparDados();
}

// Unlike the counters' sale, this one is not deleted: header and lines are renumbered as a
// cancelled sale, while its payments are removed and its goods go back. All of it is laid out as
// one record for data::post.
void PnCupom::cancelRestaurantSale(const QString& number)
{
    hub_.sql().ExecLocalSql(u"update configgrl set ultimavenda=' '"_s);
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const QString emp = db::quote(company);
    const QString like = db::quote(db::likeText(number) + u"%"_s);
    QString cancelled;
    try {
        cancelled = data::moduleOf(hub_).GeraNumero(company, data::kind::CancelledSale, u"Venda"_s, shell::cfg::text(hub_.settings, shell::cfg::NumeroCaixa));
    } catch (const db::Error& e) {
        // The error is only logged here. `cancelled` stays empty, and the test below then stops
        // before any network row is changed.
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, QString::fromUtf8(e.what()));
    }
    // The sale becomes a cancelled sale keeping its old number in Placa; its
    // goods go back to stock once, and so do the raw materials its exits
    // took, the exits going. Another document made from the sale (its Placa
    // beginning with the number) goes too, its goods back; the cancelled
    // sale itself is not that document.
    if (cancelled.isEmpty())
        cancellationFailed(number);
    const data::DocumentKind& sale = data::documentKind(data::MovementKind::Venda);
    const data::DocumentKind& cancelledKind = data::documentKind(data::MovementKind::VendaCancelada);
    // Laid out inside the write: a read that fails ends it (db::Error).
    const auto layout = [&](const std::vector<data::RowValues>&) {
        // Turns a read that returned false into db::Error, so that the layout cannot go on with
        // half the goods or materials and post an incomplete return.
        const auto read = [](bool ok) {
            if (!ok)
                throw db::Error("the sale's rows could not be read");
        };
        data::DocumentRecord r;
        r.kind = sale.code.toString();
        r.numero = number;
        r.empresa = company;
        // `movingLinesOnly` is false, so quote and dispatch lines count here, unlike in
        // removeCancelledSale.
        read(goodsBack(hub_, sale, sale.lines.toString(), company, number, false, r.estoque));
        data::removePaymentRows(r, company, number);
        const data::RowValues ofSale{{u"Empresa"_s, company}, {u"Numero"_s, number}};
        // Both changes look rows up by the old number and write the new one. Sale N renumbered as
        // C ends with numero C and placa N in the header, and its lines follow it to C; changing
        // only one of the two would part the lines from their header.
        r.changes.push_back({.table = sale.header.toString(),
                             .key = ofSale,
                             .set = {{u"placa"_s, number}, {u"numero"_s, cancelled}, {u"tipo"_s, cancelledKind.tipo.toString()}}});
        r.changes.push_back({.table = sale.lines.toString(),
                             .key = ofSale,
                             .set = {{u"tipo"_s, cancelledKind.tipo.toString()}, {u"numero"_s, cancelled}}});
        read(data::layOutRawMaterialsBack(hub_.ZivaraRede, company, number, QString(), r));
        db::Query made(&hub_.ZivaraRede);
        // Takes at most one document, the one with the lowest recno. The raw material exits are
        // excluded because layOutRawMaterialsBack has just dealt with them; taken here too, their
        // goods would go back twice.
        read(made.open(u"select numero,recno from venda where Empresa="_s + emp + u" and placa like "_s + like + u" and numero not in ("_s
                       + db::quote(cancelled) + u","_s + db::quote(number) + u") and not ("_s
                       + data::rawMaterialExitsOf(company, number) + u") order by recno limit 1"_s));
        if (!made.isEmpty()) {
            const QString other = made.field(0).asString();
            const data::DocumentKind* otherKind = data::documentKindOfNumber(other);
            // The kind told by the other document's number is used only if it lives in the same
            // header table as the sale; otherwise it is handled as a plain sale.
            const data::DocumentKind& k = otherKind && otherKind->header == sale.header ? *otherKind : sale;
            data::DocumentRecord gone;
            gone.kind = k.code.toString();
            gone.numero = other;
            gone.empresa = company;
            read(goodsBack(hub_, k, k.lines.toString(), company, other, false, gone.estoque));
            gone.changes.push_back({.table = k.lines.toString(), .key = {{u"Empresa"_s, company}, {u"Numero"_s, other}}, .remove = true});
            // The header is removed by the recno just read, the lines by company and number.
            gone.changes.push_back({.table = k.header.toString(), .key = {{u"recno"_s, made.field(1).asString()}}, .remove = true});
            // Linked to the sale's record and not posted apart, so both are handed to the same
            // post.
            r.linked.push_back(std::move(gone));
        }
        return r;
    };
    bool ok = false;
    try {
        readyForRemoval(hub_);
        // The record is passed empty and the layout function fills it when post calls it, so the
        // rows are read within the write that changes them.
        ok = data::post(data::moduleOf(hub_), sale, {}, std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>(layout),
                        {.audit = u"Fiscal"_s, .subject = number});
    } catch (const db::Error& e) {
        hub_.auditLog().WriteAuditLog(u"Fiscal"_s, number + u": "_s + QString::fromUtf8(e.what()));
    }
    // Covers a post that returned false as well as one that threw, since `ok` is still false after
    // the catch. It does not return, so LastBuy is cleared only for a sale that was really
    // changed.
    if (!ok)
        cancellationFailed(number);
    shell::cfg::setText(hub_.settings, shell::cfg::LastBuy, QString());
}

} // namespace fiscal::internal
