// The rental till's own money and printer functions: the opening balance,
// the withdrawal and the entry (recorded as every counter records them, by
// the shop's till), and the fiscal printer's functions of the F12 panel (run
// by the fiscal panel), each on its button and its function key.
#include "videorental/cnbalcao.h"
#include "videorental/counterport.h"
#include "pos/api/tillreportpanel.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "pos/api/moneykeys.h"
#include "pos/api/moneypanels.h"
#include "pos/api/tillmovement.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include <QScopeGuard>
#include <QTabWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// The fiscal panel's keys on its buttons: F3 to F12 run the enabled
// button's function, Esc leaves; every other key is swallowed.
class FiscalPanelKeys : public QObject {
public:
    // The key and button pairs are copied in, so the caller's list may go out of scope afterwards.
    // As a child of its parent, the filter is deleted with it.
    FiscalPanelKeys(QObject* parent, std::vector<std::pair<int, QPushButton*>> keys, std::function<void()> leave)
        : QObject(parent), keys_(std::move(keys)), leave_(std::move(leave))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Key presses alone are examined. Mouse, focus and paint events go on untouched, so the
        // buttons still work by click.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Esc is tested before the key table and works whichever button has the focus.
        if (k == Qt::Key_Escape) {
            ui::runGuarded(leave_);
            return true;
        }
        // Keys that move the focus or press the focused button are let through. Without this
        // exception the swallowing below would leave the panel without Tab, arrows, Space and
        // Enter.
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left
            || k == Qt::Key_Right || k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)
            return QObject::eventFilter(watched, event);
        // The button is clicked rather than its function called, so key and mouse run the same
        // slots. A disabled button does not react, yet its key is still consumed below.
        for (const auto& [key, button] : keys_)
            if (key == k && button->isEnabled())
                button->click();
        // Returning true stops the event here, so neither the focused button nor the widgets
        // around it see the key.
        return true;
    }

private:
    // The buttons are borrowed pointers, not owned by the filter. They have to live as long as it
    // does.
    std::vector<std::pair<int, QPushButton*>> keys_;
    std::function<void()> leave_;
};

} // namespace

// Fills panels that already exist (PnRetirada, PnReceber, PnSaldo, PnCupom) and wires their
// buttons and keys. Those panels and their payment form combos must be made before the call. It
// belongs in the construction of the counter, once, because another run would add the widgets and
// connections again.
void TCnBalcao::installTillFunctions()
{
    installSearchPages();

    // The withdrawal and the entry: value, form (already on the panel),
    // purpose, Enter.
    auto fields = [this](QFrame* panel, QComboBox* form, const char* value, const char* purpose, const char* go,
                         QLineEdit*& valueEdit, QLineEdit*& purposeEdit, QPushButton*& goButton) {
        // The cast is unchecked: both money panels must have a QVBoxLayout.
        auto* layout = static_cast<QVBoxLayout*>(panel->layout());
        valueEdit = ui::edit(panel, QString::fromLatin1(value), 120);
        purposeEdit = ui::edit(panel, QString::fromLatin1(purpose));
        goButton = ui::button(panel, QString::fromLatin1(go), u"Enter"_s, Qt::NoFocus);
        // The rows are placed around the form combo, which is already in the layout. With the
        // combo at 2, the first three inserts go to 2, 3 and 4 and push it down to 5; the purpose
        // label, its field and the button then take 6, 7 and 8. That is why at + 3 is skipped.
        const int at = layout->indexOf(form);
        layout->insertWidget(at, ui::label(panel, u"Lb"_s + QString::fromLatin1(value), u"Valor"_s));
        layout->insertWidget(at + 1, valueEdit);
        layout->insertWidget(at + 2, ui::label(panel, u"LbForma"_s + QString::fromLatin1(value), u"Forma de Pagamento"_s));
        layout->insertWidget(at + 4, ui::label(panel, u"Lb"_s + QString::fromLatin1(purpose), u"Finalidade"_s));
        layout->insertWidget(at + 5, purposeEdit);
        layout->insertWidget(at + 6, goButton);
    };
    fields(PnRetirada, FormaRetirada, "ValorRetirada", "FinalidadeRetirada", "RetiradaSiga", ValorRetirada,
           FinalidadeRetirada, RetiradaSiga);
    fields(PnReceber, FormaReceber, "ValorReceber", "FinalidadeReceber", "ReceberSiga", ValorReceber, FinalidadeReceber,
           ReceberSiga);
    // Both captions are found by object name, so renaming the labels where the panels are made
    // means changing the names here too.
    PnRetirada->findChild<QLabel*>(u"LbPnRetirada"_s)->setText(u"Retirada de dinheiro do Caixa"_s);
    PnReceber->findChild<QLabel*>(u"LbPnReceber"_s)->setText(u"Outros Recebimentos no Caixa"_s);
    // The button and the panel's keys end in the same moneyPanelEnter, which tells the two panels
    // apart by the direction passed.
    connect(RetiradaSiga, &QPushButton::clicked, this, ui::guarded([this] { moneyPanelEnter(pos::MoneyWay::Out); }));
    connect(ReceberSiga, &QPushButton::clicked, this, ui::guarded([this] { moneyPanelEnter(pos::MoneyWay::In); }));
    // Shared by the withdrawal, the entry and the opening balance: leaving one of them puts the
    // focus back in DEntrada, ready for the next item.
    auto leave = [this] {
        SomePanel();
        DEntrada->setFocus();
    };
    // The fields are listed in their order on the panel: value, form, purpose.
    new pos::MoneyPanelKeys(this, {{ValorRetirada, FormaRetirada, FinalidadeRetirada}, [this] { moneyPanelEnter(pos::MoneyWay::Out); }, leave});
    new pos::MoneyPanelKeys(this, {{ValorReceber, FormaReceber, FinalidadeReceber}, [this] { moneyPanelEnter(pos::MoneyWay::In); }, leave});

    // The opening balance: the form, the value, and whether the printer
    // registers it.
    CkImprimeCaixaInicial = new QCheckBox(u"Imprima Saldo Inicial na Bematech"_s, PnSaldo);
    // The box is not read here. openingPanel() hands out a function that reads it when the opening
    // is confirmed.
    CkImprimeCaixaInicial->setObjectName(u"CkImprimeCaixaInicial"_s);
    PnSaldo->layout()->addWidget(CkImprimeCaixaInicial);
    // openingPanel() is called inside the function, so its description is built anew for each
    // confirmation.
    new pos::MoneyPanelKeys(this, {{FormaInicial, ValorSaldoInicial}, [this] { pos::confirmOpening(*this, openingPanel()); }, leave});

    // The fiscal functions of the F12 panel: captions with their keys; F2
    // opens the till reports.
    Sangria = ui::button(PnCupom, u"Sangria"_s, QString(), Qt::StrongFocus);
    // Sangria has to exist before the table below copies its pointer. Index 1 puts it right after
    // the panel's first item.
    static_cast<QVBoxLayout*>(PnCupom->layout())->insertWidget(1, Sangria);
    installTillReports();
    // One table gives each button its caption and its key, so the key shown in a caption has to be
    // changed together with the Qt key beside it.
    const std::tuple<QPushButton*, int, QString> keys[] = {
        {Sangria, Qt::Key_F2, u"F2 - Gerar Relatório de Movimento de Caixa em Tela"_s},
        {CancelaFiscal, Qt::Key_F3, u"F3 - Cancela Último Cupom Fiscal"_s},
        {CancelaCupomAberto, Qt::Key_F4, u"F4 - Cancela Cupom Aberto"_s},
        {BotaoLeituraX, Qt::Key_F5, u"F5 - Emissão de Leitura \"X\""_s},
        {LeituraZ, Qt::Key_F6, u"F6 - Emissão de Redução \"Z\""_s},
        {SangriaImp, Qt::Key_F7, u"F7 - Relatório de Movimento de Caixa na Impressora Fiscal"_s},
        {AbrirGaveta, Qt::Key_F8, u"F8 - Abrir Gaveta de Dinheiro"_s},
        {AbrirDiaFiscal, Qt::Key_F9, u"F9 - Abrir dia Fiscal"_s},
        {ImprimeMemoriaFiscal, Qt::Key_F10, u"F10 - Impressão da Memória Fiscal"_s},
        {AutenticaDocumento, Qt::Key_F11, u"F11 - Autenticar Documento"_s},
        {AdminCancTEF, Qt::Key_F12, u"F12 - Operações Administrativas de TEF"_s},
    };
    std::vector<std::pair<int, QPushButton*>> dispatch;
    for (const auto& [button, key, caption] : keys) {
        button->setText(caption);
        button->setStyleSheet(u"text-align: left; padding-left: 6px;"_s);
        dispatch.emplace_back(key, button);
    }
    auto* panelKeys = new FiscalPanelKeys(this, dispatch, [this] {
        PnCupom->hide();
        DEntrada->setFocus();
    });
    // A key press goes first to the widget with the focus, so the one filter is installed on every
    // button of the table and on FuncoesFiscais as well.
    for (const auto& [button, key, caption] : keys)
        button->installEventFilter(panelKeys);
    FuncoesFiscais->installEventFilter(panelKeys);
    // These five need nothing more than a function code and share one slot. The fiscal memory
    // reading needs a period first and so has its own panel.
    const std::pair<QPushButton*, fiscal::FiscalFunction> functions[] = {
        {BotaoLeituraX, fiscal::FiscalFunction::XReading},      {LeituraZ, fiscal::FiscalFunction::ZReduction},
        {AbrirGaveta, fiscal::FiscalFunction::Drawer},          {AbrirDiaFiscal, fiscal::FiscalFunction::FiscalDay},
        {AutenticaDocumento, fiscal::FiscalFunction::Authentication},
    };
    buildFiscalMemoryPanel();
    connect(ImprimeMemoriaFiscal, &QPushButton::clicked, this, ui::guarded([this] { ImprimeMemoriaFiscalClick(); }));
    // The function code is captured as a copy, because the slot runs long after the loop has
    // ended.
    for (const auto& [button, function] : functions)
        connect(button, &QPushButton::clicked, this, ui::guarded([this, f = function] {
                    PnCupom->hide();
                    // The destructor returns the focus when the slot ends, also when the fiscal
                    // function leaves by an exception.
                    struct Back {
                        QLineEdit* entry;
                        ~Back() { entry->setFocus(); }
                    } back{DEntrada};
                    fiscal::RunCounterFiscalFunction(hub_, f);
                }));
}

// The fiscal-memory panel: the reading by date or by reduction.
void TCnBalcao::buildFiscalMemoryPanel()
{
    PnMemoriaFiscal = popUp(u"PnMemoriaFiscal"_s, u"Relatório da Memória Fiscal"_s);
    Memoria = new QTabWidget(PnMemoriaFiscal);
    Memoria->setObjectName(u"Memoria"_s);
    // Builds one tab with a first and a last field. The two edits are returned through the
    // reference parameters, and the page itself is returned so that the current tab can be
    // compared with it later.
    auto page = [this](const char* name, const QString& caption, QLineEdit*& first, const char* firstName,
                       const QString& firstCaption, QLineEdit*& last, const char* lastName, const QString& lastCaption) {
        auto* w = new QWidget(Memoria);
        w->setObjectName(QString::fromLatin1(name));
        first = ui::edit(w, QString::fromLatin1(firstName), 110);
        last = ui::edit(w, QString::fromLatin1(lastName), 110);
        using namespace ui::layout;
        Grid{ui::label(w, u"Lb"_s + QString::fromLatin1(firstName), firstCaption), first, br,
             ui::label(w, u"Lb"_s + QString::fromLatin1(lastName), lastCaption), last}
            .attachTo(w);
        Memoria->addTab(w, caption);
        return w;
    };
    MemoriaData = page("MemoriaData", u"&Data"_s, InicioMemoria, "InicioMemoria", u" Início :"_s, FimMemoria, "FimMemoria",
                       u" Fim :"_s);
    MemoriaReducao = page("MemoriaReducao", u"&Redução"_s, InicioReducao, "InicioReducao", u" Início :"_s, FimReducao,
                          "FimReducao", u" Fim :"_s);
    // With this mask an unfilled date reads as "//" and not as an empty string, so a test for
    // empty text would not catch it.
    InicioMemoria->setInputMask(u"99/99/9999"_s);
    FimMemoria->setInputMask(u"99/99/9999"_s);
    // The reduction range is set once, here, and keeps what the user types. The dates are set
    // again each time the panel opens.
    InicioReducao->setText(u"0001"_s);
    FimReducao->setText(u"0050"_s);
    PnMemoriaFiscal->layout()->addWidget(Memoria);
    auto* go = ui::button(PnMemoriaFiscal, u"MemoriaFiscalSiga"_s, u"Enter"_s, Qt::NoFocus);
    auto* leaveButton = ui::button(PnMemoriaFiscal, u"MemoriaSaida"_s, u"Esc"_s, Qt::NoFocus);
    PnMemoriaFiscal->layout()->addWidget(go);
    PnMemoriaFiscal->layout()->addWidget(leaveButton);
    // The same two steps as the scope guard in MemoriaFiscalSigaClick; keep them alike so that
    // leaving and finishing end in the same place.
    auto leave = [this] {
        PnMemoriaFiscal->hide();
        tillReports->SangriaSaidaClick();
    };
    connect(go, &QPushButton::clicked, this, ui::guarded([this] { MemoriaFiscalSigaClick(); }));
    connect(leaveButton, &QPushButton::clicked, this, ui::guarded(leave));
    // One key handler for each tab's fields. Both confirm through the same method, which looks at
    // the current tab to choose the reading.
    new pos::MoneyPanelKeys(this, {{InicioMemoria, FimMemoria}, [this] { MemoriaFiscalSigaClick(); }, leave});
    new pos::MoneyPanelKeys(this, {{InicioReducao, FimReducao}, [this] { MemoriaFiscalSigaClick(); }, leave});
}

void TCnBalcao::ImprimeMemoriaFiscalClick()
{
    // Proposes the current month up to today: opened on 17 May 2024, the fields read 01/05/2024
    // and 17/05/2024.
    const QDate today = QDate::currentDate();
    InicioMemoria->setText(u"01/"_s + today.toString(u"MM/yyyy"_s));
    FimMemoria->setText(today.toString(u"dd/MM/yyyy"_s));
    PnCupom->hide();
    // The date tab is brought forward first because InicioMemoria, which gets the focus next, lies
    // on it.
    Memoria->setCurrentWidget(MemoriaData);
    showPopUp(PnMemoriaFiscal, InicioMemoria);
}

void TCnBalcao::MemoriaFiscalSigaClick()
{
    // Runs on every way out: a refused question, a port that does not open, a finished reading or
    // an exception from the checks.
    const auto end = qScopeGuard([this] {
        PnMemoriaFiscal->hide();
        tillReports->SangriaSaidaClick();
    });
    const QString first = InicioMemoria->text(), last = FimMemoria->text();
    const bool byDate = Memoria->currentWidget() == MemoriaData;
    // The dates are checked before the question is asked. The reduction numbers go to the driver
    // as typed.
    if (byDate) {
        shell::ValidateDateText(first, u"a data Início da Memória Fiscal"_s, InicioMemoria);
        shell::ValidateDateText(last, u"a data Fim da Memória Fiscal"_s, FimMemoria);
        PnMemoriaFiscal->hide();
    }
    // Only the exact answer SIM goes on to the printer; any other answer ends here.
    if (ui::ShowMessageBox(nick(byDate ? u", Deseja Realmente Emitir Leitura da Memória Fiscal ?"_s
                                       : u", Deseja Realmente Emitir Leitura da Memória Fiscal por Redução ?"_s),
                           u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        != u"SIM"_s)
        return;
    // Logged once the user has confirmed and before the port is opened, so the entry records the
    // request and not a finished reading.
    hub_.auditLog().WriteAuditLog(u"Relatório de Memória Fiscal de "_s + first + u" até "_s + last,
                                  byDate ? u"Memoria Fiscal por data"_s : u"Memoria Fiscal por Redução"_s);
    // There may be no fiscal session, and so no driver. The test below then stops before trying to
    // open the port.
    fiscal::FiscalSession* session = fiscal::currentSession();
    fiscal::FiscalDriver* driver = session ? session->driver() : nullptr;
    if (!driver || !fiscal::AbrePortaFiscal(hub_, u"Memoria Fiscal"_s)) {
        ui::ShowMessageBox(u"Erro ao Inicializar Porta da Impressora !!! Verifique se a Impressora Fiscal está ligada e "
                           u"a porta na Configuração, página \"Cinelar\", aba \"Impressora\"."_s,
                           u"Atenção"_s, u"OK"_s);
        return;
    }
    if (byDate)
        driver->fiscalMemoryByDate(first, last);
    else
        driver->fiscalMemoryByReduction(InicioReducao->text(), FimReducao->text());
    // Closes what AbrePortaFiscal opened. The failing branch above has already returned and does
    // not come here.
    fiscal::FechaPortaFiscal(hub_);
}

void RentalCounterPort::SangriaTelaClick(QWidget* sender) { counter_.tillReports->SangriaTelaClick(sender); }

bool RentalCounterPort::authorize(const QString& caption, const QString& key, const QString& detail)
{
    // When a release function is set on the counter, it decides; otherwise the fiscal panel's
    // default does.
    return counter_.liberacao ? counter_.liberacao(caption, key, detail) : fiscal::PanelDefaults::authorize(caption, key, detail);
}

pos::TillDay TCnBalcao::tillDay() const
{
    // Put together at each call from the labels on screen and the settings, so a change of till,
    // user or date is seen by the next movement.
    return {.till = NumCaixa->text(),
            .operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario),
            .operatorLabel = NomeUsuario->text(),
            .day = workingDate(),
            .clock = HoraNow->text(),
            .skipBalanceCheck = settings_.MostraValorRetirada,
            .printReceipt = settings_.ImprimirNotaRetiradaCaixa,
            .safeAccount = settings_.ContaSangria};
}

pos::MoneyPanel TCnBalcao::moneyPanel(pos::MoneyWay way) const
{
    // Anything other than Out is treated as the entry panel, so a new direction would need its own
    // case here.
    if (way == pos::MoneyWay::Out)
        return {way, PnRetirada, ValorRetirada, FormaRetirada, FinalidadeRetirada};
    return {way, PnReceber, ValorReceber, FormaReceber, FinalidadeReceber};
}

void TCnBalcao::showMoneyPanel(QFrame& panel, QWidget& focus) { showPopUp(&panel, &focus); }

void TCnBalcao::leaveMoneyPanel(QFrame& panel)
{
    // The focus moves only if the panel is really gone; a panel still open for a correction keeps
    // it.
    if (!panel.isVisible())
        DEntrada->setFocus();
}

void TCnBalcao::moneyPanelEnter(pos::MoneyWay way)
{
    pos::confirmMoneyPanel(*this, moneyPanel(way), {.trade = pos::rentalTill, .ask = true});
}

pos::OpeningPanel TCnBalcao::openingPanel()
{
    // onPrinter is a function and not a value, so the box counts as it stands when it is asked.
    return {.panel = PnSaldo,
            .value = ValorSaldoInicial,
            .form = FormaInicial,
            .onPrinter = [this] { return CkImprimeCaixaInicial->isChecked(); }};
}

} // namespace videorental::internal
