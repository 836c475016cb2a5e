// The fiscal menu's window: the main panel, the parameter panels and the
// navigation between them, the messages, the completion and signing of the
// files and the printing of management reports.
#include "shell/menu/screenkeys.h"
#include "fiscal/menu/menufiscal.h"
#include "fiscal/daruma.h"
#include "fiscal/menu/regfile.h"
#include "fiscal/sweda.h"
#include "fiscal/yanco.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/printers.h"
#include "shell/routines/textfiles.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// The one menu window opened for the user, or null. QPointer clears itself when the window is
// destroyed, and closeEvent clears it earlier. Menus made by hiddenRun are not recorded here.
QPointer<TMenuFiscalPAF> openMenu;

// The mask does more than guide typing: showPanel reads it to decide which fields receive the
// current date and in which format.
QLineEdit* dateEdit(const QString& name, const QString& mask = u"99/99/9999"_s)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setInputMask(mask);
    e->setFixedWidth(110);
    return e;
}

// Has no input mask, so showPanel leaves its text alone and the preset or last typed range is
// still there when the panel opens again.
QLineEdit* plainEdit(const QString& name, const QString& text)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    e->setFixedWidth(110);
    return e;
}

QCheckBox* check(const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(name);
    return c;
}

// Puts two labelled fields one above the other and any further widgets below them without a label.
// The form layout makes them children of the returned widget, which then owns them.
QWidget* twoFields(const QString& l1, QLineEdit* e1, const QString& l2, QLineEdit* e2, QList<QWidget*> more = {})
{
    auto* w = new QWidget;
    auto* f = new QFormLayout(w);
    f->addRow(l1, e1);
    f->addRow(l2, e2);
    for (QWidget* m : more)
        f->addRow(QString(), m);
    return w;
}

// Gives a null pixmap when the file is missing, which the constructor tests before it sets an
// icon.
QPixmap glyph(const QString& path)
{
    QPixmap p;
    if (QFile::exists(path))
        p.load(path);
    return p;
}

} // namespace

// The two build calls must come first: the icon loop searches the finished child buttons, and
// setEscapeButton needs SaidaCupom, which buildMainPanel creates. With WA_DeleteOnClose the window
// frees itself on closing, so an owner that wants to keep it has to switch that off, as hiddenRun
// does.
TMenuFiscalPAF::TMenuFiscalPAF(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"TMenuFiscalPAF"_s);
    setWindowTitle(u"Menu Fiscal"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    buildMainPanel();
    buildPanels();
    hub_.panels().TipoVideo(this);
    // Glyphs of the installation, when present.
    const QPixmap exit = glyph(hub_.inProgramFolder(u"bmp/saida.bmp"_s));
    const QPixmap go = glyph(hub_.inProgramFolder(u"bmp/siga.bmp"_s));
    // Buttons are recognised by their caption, so one whose text is no longer exactly "Esc" or
    // "Enter" gets no icon.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (!exit.isNull() && b->text() == u"Esc"_s)
            b->setIcon(exit);
        if (!go.isNull() && b->text() == u"Enter"_s)
            b->setIcon(go);
    }
    setEscapeButton(SaidaCupom);
}

TMenuFiscalPAF::~TMenuFiscalPAF() = default;

// Builds the title bar and the column of buttons inside PnCupom. The fixed size set at the end is
// also the window's size while the main panel shows, because BtnSaidaParcialClick copies it.
void TMenuFiscalPAF::buildMainPanel()
{
    PnCupom = new QFrame(this);
    PnCupom->setObjectName(u"PnCupom"_s);
    PnCupom->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(PnCupom);
    auto* title = new QFrame;
    title->setObjectName(u"PnTituloCupom"_s);
    title->setAutoFillBackground(true);
    QString colour = u"#1f4e8c"_s;
    // The active module picks the left colour of the title's gradient; a module other than the two
    // named keeps the blue.
    const QString module = shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo);
    if (module == u"Petrax"_s)
        colour = u"#b8860b"_s;
    else if (module == u"Ruzavir"_s)
        colour = u"#a01818"_s;
    title->setStyleSheet(u"QFrame#PnTituloCupom { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, "
                         u"stop:1 white); } QLabel { color: white; font-weight: bold; }"_s.arg(colour));
    auto* th = new QHBoxLayout(title);
    auto* ImCupom = new QLabel;
    ImCupom->setObjectName(u"ImCupom"_s);
    auto* label = new QLabel(u"  Menu Fiscal PAF-ECF"_s);
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 3);
    label->setFont(f);
    SaidaCupom = new QPushButton(u"Esc"_s);
    SaidaCupom->setObjectName(u"SaidaCupom"_s);
    SaidaCupom->setToolTip(u"Saída "_s);
    SaidaCupom->setAutoDefault(false);
    connect(SaidaCupom, &QPushButton::clicked, this, ui::guarded([this] { SaidaCupomClick(); }));
    th->addWidget(ImCupom);
    th->addWidget(label, 1);
    th->addWidget(SaidaCupom);
    v->addWidget(title);

    // One row of the table: the member that receives the new button, its object name, its caption
    // and its click handler. The handler is null where the method takes a bool and so does not fit
    // this pointer type; those buttons are connected after the loop.
    struct B {
        QPushButton** slot;
        const char* name;
        const char* caption;
        void (TMenuFiscalPAF::*op)();
    };
    // The order of the rows is the order of the buttons from top to bottom.
    const B buttons[] = {
        {&BtnPafLmfc, "BtnPafLmfc", ">>>     LMFC     <<<", &TMenuFiscalPAF::BtnPafLmfcClick},
        {&BtnPafEspelhoMFD, "BtnPafEspelhoMFD", ">>>     Espelho MFD     <<<", &TMenuFiscalPAF::BtnPafEspelhoMFDClick},
        {&BtnPafLeituraX, "BtnPafLeituraX", ">>>     LX     <<<<", &TMenuFiscalPAF::BtnPafLeituraXClick},
        {&Button1, "Button1", ">>>     Tab. Prod.     <<<", &TMenuFiscalPAF::Button1Click},
        {&Button2, "Button2", ">>>     Estoque     <<<", &TMenuFiscalPAF::Button2Click},
        {&BtMovimentoECF, "BtMovimentoECF", ">>>     Movimento por ECF    <<<", &TMenuFiscalPAF::BtMovimentoECFClick},
        {&Button4, "Button4", ">>>     Meios de Pagto     <<<", &TMenuFiscalPAF::Button4Click},
        {&BtnRelDav, "BtnRelDav", ">>>    DAV Emitidos     <<<", &TMenuFiscalPAF::BtnRelDavClick},
        {&BtnTransferencia, "BtnTransferencia", ">>>     Transf. Mesas    <<<", &TMenuFiscalPAF::BtnTransferenciaClick},
        {&BtnMesas, "BtnMesas", ">>>     Mesas Abertas    <<<", &TMenuFiscalPAF::BtnMesasClick},
        {&BtnEncerrante, "BtnEncerrante", ">>>     Encerrantes     <<<", nullptr},
        {&BtnPafLmfs, "BtnPafLmfs", ">>>     LMFS     <<<", &TMenuFiscalPAF::BtnPafLmfsClick},
        {&Button14, "Button14", ">>>     Arq. MFD     <<<", &TMenuFiscalPAF::Button14Click},
        {&BtnIdentificacaoPaf, "BtnIdentificacaoPaf", ">>>    Identificação do PAF-ECF     <<<",
         &TMenuFiscalPAF::BtnIdentificacaoPafClick},
        {&BtnAbastecimentoPendente, "BtnAbastecimentoPendente", ">>>  Abastecimentos Pendentes   <<<", nullptr},
    };
    for (const B& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption));
        button->setObjectName(QLatin1String(b.name));
        button->setMinimumHeight(30);
        button->setAutoDefault(true);
        *b.slot = button;
        v->addWidget(button);
        // The handler is copied into the lambda because the table is local and gone by the time a
        // button is clicked.
        if (b.op)
            connect(button, &QPushButton::clicked, this, ui::guarded([this, op = b.op] { (this->*op)(); }));
    }
    // A click passes true to these two methods, while the automatic runs at the end of the file
    // call the same methods with false.
    connect(BtnEncerrante, &QPushButton::clicked, this, ui::guarded([this] { BtnEncerranteClick(true); }));
    connect(BtnAbastecimentoPendente, &QPushButton::clicked, this,
            ui::guarded([this] { BtnAbastecimentoPendenteClick(true); }));
    // Allows 36 pixels for each of the 15 buttons: 40 + 540 + 50 gives a height of 630. A button
    // added to the table needs the 15 raised with it.
    PnCupom->setFixedSize(400, 40 + 15 * 36 + 50);
}

// Frames a body of fields with a title, an Esc and an Enter button, and returns the panel hidden.
// The buttons are named after the panel plus "Saida" and "Siga"; enterOf and showPanel find them
// by those names, so the suffixes must match there. With a null enter the caller connects the
// Enter button itself.
QFrame* TMenuFiscalPAF::buildPanel(const QString& name, const QString& title, QWidget* body,
                                    void (TMenuFiscalPAF::*enter)())
{
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(panel);
    auto* head = new QLabel(title);
    head->setObjectName(name + u"Titulo"_s);
    head->setAlignment(Qt::AlignCenter);
    head->setStyleSheet(u"background: #1f4e8c; color: white; font-weight: bold; padding: 6px;"_s);
    v->addWidget(head);
    v->addWidget(body, 1);
    auto* h = new QHBoxLayout;
    auto* esc = new QPushButton(u"Esc"_s);
    esc->setObjectName(name + u"Saida"_s);
    esc->setToolTip(u"Saída "_s);
    esc->setAutoDefault(false);
    auto* go = new QPushButton(u"Enter"_s);
    go->setObjectName(name + u"Siga"_s);
    go->setToolTip(u"Executar"_s);
    go->setAutoDefault(true);
    h->addWidget(esc);
    h->addStretch();
    h->addWidget(go);
    v->addLayout(h);
    // Esc on a panel goes back to the main panel and does not close the window.
    connect(esc, &QPushButton::clicked, this, ui::guarded([this] { BtnSaidaParcialClick(); }));
    if (enter)
        connect(go, &QPushButton::clicked, this, ui::guarded([this, enter] { (this->*enter)(); }));
    // showPanel gives the window this same size, so the panel fills it exactly.
    panel->setFixedSize(420, 280);
    panel->hide();
    return panel;
}

// Depends on the "Siga" name given in buildPanel; a panel made in another way would give null.
QPushButton* TMenuFiscalPAF::enterOf(QFrame* panel) const
{
    return panel->findChild<QPushButton*>(panel->objectName() + u"Siga"_s);
}

// Creates the seven panels once, hidden, and keeps their fields in members, since the handlers and
// the automatic runs reach the fields there. A further panel must also be entered in panels(), or
// showing another one would not hide it.
void TMenuFiscalPAF::buildPanels()
{
    // Fiscal memory: by date and by reduction.
    Memoria = new QTabWidget;
    Memoria->setObjectName(u"Memoria"_s);
    InicioMemoria = dateEdit(u"InicioMemoria"_s);
    FimMemoria = dateEdit(u"FimMemoria"_s);
    CkSerialDataArquivo = check(u"CkSerialDataArquivo"_s, u"Arquivo"_s);
    chkCompletaData = check(u"chkCompletaData"_s, u"Completa"_s);
    MemoriaData = twoFields(u"Início"_s, InicioMemoria, u"Fim"_s, FimMemoria, {CkSerialDataArquivo, chkCompletaData});
    MemoriaData->setObjectName(u"MemoriaData"_s);
    InicioReducao = plainEdit(u"InicioReducao"_s, u"0001"_s);
    FimReducao = plainEdit(u"FimReducao"_s, u"0050"_s);
    CkReducaoSerialArquivo = check(u"CkReducaoSerialArquivo"_s, u"Arquivo"_s);
    chkCompletaReducao = check(u"chkCompletaReducao"_s, u"Completa"_s);
    MemoriaReducao =
        twoFields(u"Início"_s, InicioReducao, u"Fim"_s, FimReducao, {CkReducaoSerialArquivo, chkCompletaReducao});
    MemoriaReducao->setObjectName(u"MemoriaReducao"_s);
    Memoria->addTab(MemoriaData, u"&Data"_s);
    Memoria->addTab(MemoriaReducao, u"&Redução"_s);
    PnMemoriaFiscal = buildPanel(u"PnMemoriaFiscal"_s, u"Relatório da Memória Fiscal"_s, Memoria, nullptr);
    // Connected by hand because the method takes a bool: true from the button, false from
    // MemoriaFiscalAutomatica.
    connect(enterOf(PnMemoriaFiscal), &QPushButton::clicked, this,
            ui::guarded([this] { MemoriaFiscalSigaClick(true); }));

    // MFD mirror: by date and by COO.
    EspelhoMfd = new QTabWidget;
    EspelhoMfd->setObjectName(u"EspelhoMfd"_s);
    // These two fields use a two-digit year, so showPanel fills them in its shorter format.
    edtDataInicioEspMFD = dateEdit(u"edtDataInicioEspMFD"_s, u"99/99/99"_s);
    edtDataFimEspMFD = dateEdit(u"edtDataFimEspMFD"_s, u"99/99/99"_s);
    EspelhoMfdData = twoFields(u"Início"_s, edtDataInicioEspMFD, u"Fim"_s, edtDataFimEspMFD);
    EspelhoMfdData->setObjectName(u"EspelhoMfdData"_s);
    edtReducaoInicioEspMfd = plainEdit(u"edtReducaoInicioEspMfd"_s, u"000001"_s);
    edtReducaoFimEspMfd = plainEdit(u"edtReducaoFimEspMfd"_s, u"000050"_s);
    EspelhoMfdReducao = twoFields(u"Início"_s, edtReducaoInicioEspMfd, u"Fim"_s, edtReducaoFimEspMfd);
    EspelhoMfdReducao->setObjectName(u"EspelhoMfdReducao"_s);
    EspelhoMfd->addTab(EspelhoMfdData, u"Data"_s);
    EspelhoMfd->addTab(EspelhoMfdReducao, u"Coo"_s);
    PnEspelhoMFD = buildPanel(u"PnEspelhoMFD"_s, u"Espelho da MFD"_s, EspelhoMfd, &TMenuFiscalPAF::EspelhoMfdSigaClick);

    // Movement file.
    DtInicioArqEletMovimento = dateEdit(u"DtInicioArqEletMovimento"_s);
    DtFinalArqEletMovimento = dateEdit(u"DtFinalArqEletMovimento"_s);
    // The two progress bars sit under the dates as extra rows of the same form.
    Etapa = new QProgressBar;
    Etapa->setObjectName(u"Etapa"_s);
    Progresso = new QProgressBar;
    Progresso->setObjectName(u"Progresso"_s);
    PnRelMovimento = buildPanel(
        u"PnRelMovimento"_s, u"Relatório Movimento por ECF"_s,
        twoFields(u"Início"_s, DtInicioArqEletMovimento, u"Fim"_s, DtFinalArqEletMovimento, {Etapa, Progresso}),
        &TMenuFiscalPAF::ArqEletMovimentoSigaClick);

    // DAV.
    InicioPerDavEmitido = dateEdit(u"InicioPerDavEmitido"_s);
    FinalPerDavEmitido = dateEdit(u"FinalPerDavEmitido"_s);
    CkDavArquivo = check(u"CkDavArquivo"_s, u"Arquivo"_s);
    pnRelGerencialDavEmitidos =
        buildPanel(u"pnRelGerencialDavEmitidos"_s, u"Rel. Gerencial de DAV Emitidos"_s,
                   twoFields(u"Início"_s, InicioPerDavEmitido, u"Fim"_s, FinalPerDavEmitido, {CkDavArquivo}),
                   &TMenuFiscalPAF::BtnGerarDavEmitidoSigaClick);

    // Payment forms.
    InicioRelFormaPag = dateEdit(u"InicioRelFormaPag"_s);
    FinalRelFormaPag = dateEdit(u"FinalRelFormaPag"_s);
    PnFormaPagamento = buildPanel(u"PnFormaPagamento"_s, u"Rel. Ger. de Forma Pagamento"_s,
                                  twoFields(u"Início"_s, InicioRelFormaPag, u"Fim"_s, FinalRelFormaPag),
                                  &TMenuFiscalPAF::BtnPafFormaPagamentoSigaClick);

    // Restaurant: the Enter runs the report of the button that opened it.
    InicioRestaurante = dateEdit(u"InicioRestaurante"_s);
    FimRestaurante = dateEdit(u"FimRestaurante"_s);
    PnRestaurante = buildPanel(u"PnRestaurante"_s, u"Rel. Gerencial Restaurante"_s,
                               twoFields(u"Início"_s, InicioRestaurante, u"Fim"_s, FimRestaurante), nullptr);
    RestauranteSiga = enterOf(PnRestaurante);
    // The handler is read at the moment of the click, so one connection serves both restaurant
    // reports. Until one of their buttons has set it, Enter does nothing.
    connect(RestauranteSiga, &QPushButton::clicked, this, ui::guarded([this] {
                if (restaurantEnter_)
                    (this->*restaurantEnter_)();
            }));

    // MFD file.
    InicioMFD = dateEdit(u"InicioMFD"_s);
    FimMFD = dateEdit(u"FimMFD"_s);
    PnMFD = buildPanel(u"PnMFD"_s, u"Rel. Arq MFD"_s, twoFields(u"Início"_s, InicioMFD, u"Fim"_s, FimMFD),
                       &TMenuFiscalPAF::BtnMFDsigaClick);
}

// The list that showPanel and BtnSaidaParcialClick go through to hide panels. PnCupom is not in
// it, as both methods treat it separately.
QList<QFrame*> TMenuFiscalPAF::panels() const
{
    return {PnMemoriaFiscal, PnEspelhoMFD, PnMFD, PnRestaurante, PnFormaPagamento, PnRelMovimento,
            pnRelGerencialDavEmitidos};
}

// ==================================================================== navigation

void TMenuFiscalPAF::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
}

void TMenuFiscalPAF::closeEvent(QCloseEvent* event)
{
    // With WA_DeleteOnClose Qt destroys the window only later, from the event loop. Clearing the
    // pointer now keeps OpenMenuFiscal from raising a window that is already closing.
    if (openMenu == this)
        openMenu = nullptr;
    ui::Screen::closeEvent(event);
}

// Uses the window's present width and height, so it has to follow setFixedSize. For a 420 by 280
// panel on an area of 1280 by 800 starting at 0,0 the corner lands at 430,260. That same area is
// assumed when there is no primary screen.
void TMenuFiscalPAF::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

// Swaps the main panel for the given one: dates are filled, the other panels hidden, the window
// resized and centred, and then Esc, Enter and the focus are handed to the new panel.
void TMenuFiscalPAF::showPanel(QFrame* panel)
{
    // The date comes from the DataDisplay setting and not from the system clock.
    const QString today = shell::cfg::text(hub_.settings, shell::cfg::DataDisplay);
    const QDate day = shell::ParseDateText(today);
    for (QLineEdit* e : panel->findChildren<QLineEdit*>()) {
        // The longer mask has to be tested first, because it also begins with "99/99/99" and would
        // otherwise get the two-digit year. Both kinds are refilled at each opening, so dates
        // typed earlier are not kept.
        if (e->inputMask().startsWith(u"99/99/9999"_s))
            e->setText(today);
        else if (e->inputMask().startsWith(u"99/99/99"_s))
            e->setText(day.toString(u"dd/MM/yy"_s));
    }
    PnCupom->hide();
    for (QFrame* p : panels())
        p->setVisible(p == panel);
    setFixedSize(panel->size());
    panel->move(0, 0);
    centre();
    // Without this the Escape key would still press the main panel's button and close the whole
    // menu.
    setEscapeButton(panel->findChild<QPushButton*>(panel->objectName() + u"Saida"_s));
    if (QPushButton* go = enterOf(panel))
        go->setDefault(true);
    if (QLineEdit* first = panel->findChild<QLineEdit*>())
        first->setFocus();
}

// The way back to the main panel, used by the Esc of the panels and after the product and stock
// files. OpenMenuFiscal also calls it to give a new window its first layout. It undoes each part
// of showPanel: visibility, size, position and escape button.
void TMenuFiscalPAF::BtnSaidaParcialClick()
{
    for (QFrame* p : panels())
        p->hide();
    setFixedSize(PnCupom->size());
    PnCupom->show();
    PnCupom->move(0, 0);
    centre();
    setEscapeButton(SaidaCupom);
    BtnPafLmfc->setFocus();
}

void TMenuFiscalPAF::SaidaCupomClick() { close(); }
void TMenuFiscalPAF::Fechamento() { close(); }

// Shares its panel with BtnPafLmfsClick; what differs is the "Completa" box, ticked here and
// cleared there.
void TMenuFiscalPAF::BtnPafLmfcClick()
{
    showPanel(PnMemoriaFiscal);
    Memoria->setCurrentWidget(MemoriaData);
    // Both boxes are set because the user may move to the other tab. They are locked so that the
    // report stays the one whose button was pressed, and set at each opening because the other
    // button may have changed them.
    for (QCheckBox* c : {chkCompletaData, chkCompletaReducao}) {
        c->setChecked(true);
        c->setEnabled(false);
    }
}

void TMenuFiscalPAF::BtnPafLmfsClick()
{
    showPanel(PnMemoriaFiscal);
    Memoria->setCurrentWidget(MemoriaData);
    for (QCheckBox* c : {chkCompletaData, chkCompletaReducao}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
}

void TMenuFiscalPAF::BtnPafEspelhoMFDClick() { showPanel(PnEspelhoMFD); }
void TMenuFiscalPAF::BtMovimentoECFClick() { showPanel(PnRelMovimento); }
void TMenuFiscalPAF::Button4Click() { showPanel(PnFormaPagamento); }
void TMenuFiscalPAF::BtnRelDavClick() { showPanel(pnRelGerencialDavEmitidos); }

void TMenuFiscalPAF::BtnTransferenciaClick()
{
    // Records which report the shared Enter button will run; BtnMesasClick puts its own method
    // here.
    restaurantEnter_ = &TMenuFiscalPAF::BtnTransferenciaMesa;
    showPanel(PnRestaurante);
}

void TMenuFiscalPAF::BtnMesasClick()
{
    restaurantEnter_ = &TMenuFiscalPAF::BtnMesaAberta;
    showPanel(PnRestaurante);
}

void TMenuFiscalPAF::Button14Click()
{
    // These two models are refused before the panel opens, so the user does not fill in dates for
    // nothing.
    if (isModel({"Daruma FS345", "Daruma FS600"})) {
        ui::ShowMessageBox(u"Função não suportada pelo Modelo de ECF utilizado"_s, u"Função não suportada"_s,
                           u"OK"_s, 0, ui::clRed);
        return;
    }
    showPanel(PnMFD);
}

// ==================================================================== the run's printer

FiscalState& TMenuFiscalPAF::state() const
{
    // An active session's own state is returned by reference, so changes made through it reach the
    // session.
    if (FiscalSession* s = currentSession())
        return s->state;
    // No activation in this run: the configured model alone.
    static FiscalState none;
    // The static object is shared by all calls without a session. Only its model is renewed, from
    // the setting, each time; nothing here fills the family code or the serial data.
    none.model = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal);
    return none;
}

QString TMenuFiscalPAF::model() const { return state().model; }
QString TMenuFiscalPAF::family() const { return state().familyCode; }

// Compares the whole name, with upper and lower case distinguished; part of a model's name does
// not match.
bool TMenuFiscalPAF::isModel(std::initializer_list<const char*> names) const
{
    const QString m = model();
    for (const char* n : names)
        if (m == QLatin1String(n))
            return true;
    return false;
}

// Null when there is no session, so callers test it; the dynamic_cast calls in this file also turn
// a null driver into null.
FiscalDriver* TMenuFiscalPAF::driver() const
{
    FiscalSession* s = currentSession();
    return s ? s->driver() : nullptr;
}

// Returns the running driver when it is exactly a TYancoImp. The cast alone would also accept a
// derived class, hence the extra test of className.
TYancoImp& TMenuFiscalPAF::bematech()
{
    // The family's menu work is the first driver's, also for the model whose
    // run made the twin driver: one over the same library and state.
    if (auto* d = dynamic_cast<TYancoImp*>(driver()); d && d->className() == u"TYancoImp"_s)
        return *d;
    // Made at the first need and kept for the life of the menu. Without a session there is no
    // state to build on, so quietAbort leaves the method before s is used.
    if (!bematech_) {
        FiscalSession* s = currentSession();
        if (!s)
            ui::quietAbort();
        bematech_ = std::make_unique<TYancoImp>(hub_, s->state, s->front());
    }
    return *bematech_;
}

// ==================================================================== messages

QString TMenuFiscalPAF::nickname(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

// The user's nickname is put in front of the question, which is why the questions begin with a
// comma. Any answer but "SIM" counts as no.
bool TMenuFiscalPAF::ask(const QString& question) const
{
    return ui::ShowMessageBox(nickname(question), u"Responda-me"_s, u"?"_s, 0, ui::clYellow) == u"SIM"_s;
}

void TMenuFiscalPAF::error(const QString& text, const QString& caption) const
{
    ui::ShowMessageBox(text, caption, u"OK"_s, 0, ui::clRed);
}

void TMenuFiscalPAF::success(const QString& text) const
{
    ui::ShowMessageBox(text, u"Sucesso"_s, u"OK"_s, 0, ui::clGreen);
}

// ==================================================================== files

QString TMenuFiscalPAF::root() const { return QDir::toNativeSeparators(hub_.programFolder()); }

// Creates the folder when it is missing, so a path from txtPath can be written to on a new
// installation; mkpath leaves an existing folder as it is.
QString TMenuFiscalPAF::txtFolder() const
{
    const QString folder = hub_.inProgramFolder(u"txt"_s);
    QDir().mkpath(folder);
    return folder;
}

QString TMenuFiscalPAF::txtPath(const QString& name) const { return txtFolder() + u"/"_s + name; }

// Translates the Windows path first, then looks for the file name in that folder without regard to
// upper and lower case.
QString TMenuFiscalPAF::driveFile(const QString& windowsPath) const
{
    const QString mapped = os::mapWindowsPath(windowsPath);
    const QFileInfo info(mapped);
    return os::findFileNoCase(info.absolutePath(), info.fileName());
}

// Finishes a file in the txt folder in a fixed order: copy, normalise, sign. Signing comes last so
// that it works on the final text; a step that alters the file belongs before it.
void TMenuFiscalPAF::completeFile(const QString& source, const QString& name, bool waits, bool normalise)
{
    const QString target = txtPath(name);
    // An empty source means the caller has already written the target, which must then not be
    // removed.
    if (!source.isEmpty()) {
        QFile::remove(target);
        if (!hub_.printers().CopyFileReporting(source, target))
            ui::quietAbort();
    }
    // The pauses of one second stand before and after the rewrite, two seconds in all; without
    // normalise the waits flag has no effect.
    if (normalise) {
        if (waits)
            ui::pause(1000);
        hub_.textFiles().ReEscreveTxtSemFinal(target, QString(), QString());
        if (waits)
            ui::pause(1000);
    }
    GeraAssinaturaPAF(txtFolder() + u"/"_s, name);
}

void TMenuFiscalPAF::GeraAssinaturaPAF(const QString& folder, const QString& name)
{
    // The namespace is needed: inside the class the plain name finds this two-argument method
    // first and hides the function that takes the hub.
    fiscal::GeraAssinaturaPAF(hub_, folder, name);
}

// ==================================================================== management reports

void TMenuFiscalPAF::ImprimirMemoApoio()
{
    // Prints what is in the hub's MemoApoio at this moment, so a report must put its lines there
    // before calling.
    const QStringList lines = hub_.MemoApoio;
    const QString code = family();
    // The family code chooses the driver class. Another code, or for "25" and "07" a driver of a
    // different class, prints nothing and gives no message.
    if (code == u"25"_s) {
        if (auto* d = dynamic_cast<TDarumaImp*>(driver()))
            d->RelatorioCompleto(lines);
    } else if (code == u"03"_s) {
        bematech().RelatorioCompleto(lines);
    } else if (code == u"07"_s) {
        if (auto* d = dynamic_cast<TSwedaTermicaImp*>(driver()))
            d->RelatorioCompleto(lines);
    }
}

} // namespace fiscal::internal

// ==================================================================== published

namespace fiscal {

using namespace Qt::StringLiterals;

namespace {

// A menu made for an automatic run: never shown, freed at the end.
template <class Run>
void hiddenRun(shell::HubContext& hub, Run run)
{
    auto* menu = new internal::TMenuFiscalPAF(hub);
    // The unique_ptr below owns this menu. Left on, the attribute would let Qt delete it too if
    // the run closed the window.
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<internal::TMenuFiscalPAF> keep(menu);
    // The run finishes before this function returns, so the callers' lambdas may hold their
    // arguments by reference.
    ui::runGuarded([&] { run(*menu); });
}

} // namespace

// Keeps a single menu window: while one is open it is brought to the front and returned, and the
// new parent is ignored.
QWidget* OpenMenuFiscal(shell::HubContext& hub, QWidget* parent)
{
    if (internal::openMenu) {
        internal::openMenu->raise();
        internal::openMenu->activateWindow();
        return internal::openMenu;
    }
    auto* menu = new internal::TMenuFiscalPAF(hub, parent);
    internal::openMenu = menu;
    // Called before show, so the window first appears at its right size, with the main panel and
    // the focus on its first button.
    menu->BtnSaidaParcialClick();
    menu->show();
    return menu;
}

// Fills the same fields the user would and runs the Enter handler with false. showPanel is not
// called, so the dates given are not replaced by the current one; they must fit the mask of day,
// month and four-digit year.
void MemoriaFiscalAutomatica(shell::HubContext& hub, const QString& first, const QString& last)
{
    hiddenRun(hub, [&](internal::TMenuFiscalPAF& m) {
        m.Memoria->setCurrentWidget(m.MemoriaData);
        m.InicioMemoria->setText(first);
        m.FimMemoria->setText(last);
        m.MemoriaFiscalSigaClick(false);
    });
}

// Works through the movement panel's own date fields, and its handler is the very one behind that
// panel's Enter button.
void MovimentoEcfAutomatico(shell::HubContext& hub, const QString& first, const QString& last)
{
    hiddenRun(hub, [&](internal::TMenuFiscalPAF& m) {
        m.DtInicioArqEletMovimento->setText(first);
        m.DtFinalArqEletMovimento->setText(last);
        m.ArqEletMovimentoSigaClick();
    });
}

void EncerrantesAutomatico(shell::HubContext& hub)
{
    hiddenRun(hub, [](internal::TMenuFiscalPAF& m) { m.BtnEncerranteClick(false); });
}

void AbastecimentoPendenteAutomatico(shell::HubContext& hub)
{
    hiddenRun(hub, [](internal::TMenuFiscalPAF& m) { m.BtnAbastecimentoPendenteClick(false); });
}

// Links the screen key to OpenMenuFiscal, so the shell can open the menu from a request; a second
// request while it is open brings up the same window.
void registerMenuScreens()
{
    shell::Screens::registerOpener(fiscal::screens::TMenuFiscalPAF,
                                   [](const shell::ScreenRequest& r) { OpenMenuFiscal(r.hub, r.parent); });
}

} // namespace fiscal
