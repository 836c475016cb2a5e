// The hub's small windows: notes, progress, stock count, the status line and
// the table repair window.
#include "shell/routines/passwords.h"
#include "shell/hub/panels.h"
#include "shell/hub/dazivid.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include "platform/ui/screenfit.h"

namespace shell {

namespace {
// Without a primary screen the answer is 1024 x 768, so the callers can still work out a factor;
// TipoVideoFactor gives 1.28 for that size.
QSize screenSize()
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().size();
    return {1024, 768};
}

// Multiplies the fonts and sizes of a form and of the widgets under it by one factor. It works on
// the present values and keeps no record of having run, so a second call on the same form scales
// it again: 100 pixels at 1.28 become 128, then 163.
void scaleWidget(QWidget* form, double factor)
{
    // A factor of 1, as on an 800 x 600 screen, leaves the form exactly as it was laid out.
    if (qFuzzyCompare(factor, 1.0))
        return;
    auto scaleFont = [factor](QWidget* w) {
        QFont f = w->font();
        // A QFont is sized either in points or in pixels, and the unit not in use reads as -1, so
        // the positive one is scaled. The pixel size is cut to a whole number and kept at 1 or
        // more, because QFont refuses a size of zero.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * factor);
        else if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, int(f.pixelSize() * factor)));
        w->setFont(f);
    };
    scaleFont(form);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Only widgets given a font of their own are scaled here. The others inherit the form's
        // font, which was scaled just above, and scaling them again would apply the factor twice.
        if (w->testAttribute(Qt::WA_SetFont))
            scaleFont(w);
        // Equal minimum and maximum sizes mean a fixed size, which has to be fixed anew because a
        // plain resize would be held to the old limits. Other widgets are moved and resized by
        // hand only when their parent has no layout, since a layout would set their geometry
        // itself.
        if (w->minimumSize() == w->maximumSize() && w->minimumWidth() > 0)
            w->setFixedSize(w->minimumSize() * factor);
        else if (!w->parentWidget() || !w->parentWidget()->layout())
            w->setGeometry(int(w->x() * factor), int(w->y() * factor), int(w->width() * factor), int(w->height() * factor));
    }
    // The form follows the same fixed-size rule as its children, but only its size changes; its
    // position on the screen is left alone.
    if (form->minimumSize() == form->maximumSize() && form->minimumWidth() > 0)
        form->setFixedSize(form->minimumSize() * factor);
    else
        form->resize(form->size() * factor);
}
} // namespace

// Only keeps the hub. The widgets are made by build(), which has to run before the methods that
// use them without testing for null.
Panels::Panels(TFormDazivid& hub) : hub_(hub) {}
Panels::~Panels() = default;
Panels& Panels::of(HubContext& hub) { return hub.panels(); }

// Chooses the scale for a screen, first by shape and then by width, so the order of the tests
// matters. 1920 x 1080 has a ratio of 1.78 and gives 62/70, about 0.89; 1440 x 900 has a ratio of
// 1.6, passes both shape tests and gives 1.28.
double TipoVideoFactor(const QSize& screen)
{
    const double w = screen.width();
    // A height of zero is taken as 1 so that the ratios below never divide by zero.
    const double h = screen.height() > 0 ? screen.height() : 1;
    // Must come before the ratio tests: 1280 x 720 is also wider than 1.7 and would otherwise
    // shrink to about 0.89 instead of growing to about 1.11.
    if (screen == QSize(1280, 720))
        return 100.0 / 90.0;
    if (w / h > 1.7)
        return 62.0 / 70.0;
    // A narrow band of shapes shares the wide-screen factor; 1024 x 720, with a ratio of 1.42,
    // falls in it.
    if (w / h > 1.4 && w / h < 1.43)
        return 62.0 / 70.0;
    // Keeps the original size, where the formula at the end would give 0.8.
    if (screen.width() == 640)
        return 1.0;
    // Wider screens stay at 1.28, the same value the formula below reaches at a width of 1024, so
    // there is no jump between the two rules.
    if (screen.width() > 1024)
        return 128.0 / 100.0;
    // The width is measured against 800 and rounded to two decimals: 800 gives 1.0 and 1024 gives
    // 1.28.
    return std::round(w / 800.0 * 100.0) / 100.0;
}

// Fits a form to the screen; a null form is ignored. Because the scaling is cumulative, call it
// once for each form built.
void Panels::TipoVideo(QWidget* form)
{
    if (!form)
        return;
    const QSize screen = screenSize();
    // At this width the geometry is not touched; only the form's font is made small, and child
    // widgets inherit it except for what they set themselves.
    if (screen.width() == 640) {
        form->setFont(QFont(QStringLiteral("Sans Serif"), 7));
        return;
    }
    scaleWidget(form, TipoVideoFactor(screen));
}

// Ends the hub's window with result 0 if it is showing. FormClose() runs in either case, so its
// work is also done when the window was already hidden.
void Panels::closeHubWindow()
{
    if (hub_.isVisible())
        hub_.done(0);
    hub_.FormClose();
}

// Shows the first-access welcome, and does nothing for a kind other than "Primeiro". The text is
// placed after the greeting as the name of the system, and the password limit quoted comes from
// kPasswordLength, so the message follows that constant.
void Panels::ShowSystemNotice(const QString& text, const QString& kind)
{
    if (kind != QLatin1String("Primeiro"))
        return;
    ui::ShowMessageBox(QStringLiteral("  Bem Vindo ao ") + text
                           + QStringLiteral(" da Zivara Software Company , este é seu primeiro acesso ao Sistema. É necessário criar uma senha inicial, "
                                            "digite o Usuário e a (Senha com ") + QString::number(kPasswordLength) + QStringLiteral(" digitos no máximo) , esta será sua chave de acesso. Antes de começar a "
                                            "usar o programa olhe o Help ele mostra como funciona tudo no Sistema. Para Acionar o Help click com o Botão direito do "
                                            "mouse sobre aquilo que deseja saber explicações."),
                       QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, ui::clYellow);
}


// Creates the panels and their widgets once, before they are shown or updated. Each widget gets
// its panel as parent, so Qt deletes it with the panel. The click handlers use the hub as context,
// which drops them when the hub goes, but they also capture this object, so it must live as long
// as clicks can arrive.
void Panels::build()
{
    // The note editor.
    PnObservacao = hub_.newPanel("PnObservacao");
    {
        auto* v = new QVBoxLayout(PnObservacao);
        LbObservacao = new QLabel(QStringLiteral("Descreva sua Observação"), PnObservacao);
        LbObservacao->setObjectName(QStringLiteral("LbObservacao"));
        // A label does not paint its own background by default; without this the colour chosen in
        // AskObservation would not show.
        LbObservacao->setAutoFillBackground(true);
        LbObservacao->setAlignment(Qt::AlignCenter);
        QFont f = LbObservacao->font();
        f.setBold(true);
        LbObservacao->setFont(f);
        v->addWidget(LbObservacao);
        MemoDescricao = new QPlainTextEdit(PnObservacao);
        MemoDescricao->setObjectName(QStringLiteral("MemoDescricao"));
        // Also sets the least size of the whole note window, because AskObservation takes the
        // window's size from the panel's size hint.
        MemoDescricao->setMinimumSize(420, 160);
        ui::installFocusColours(MemoDescricao);
        v->addWidget(MemoDescricao);
        auto* h = new QHBoxLayout;
        h->addStretch();
        MemoObservacaoSiga = new QPushButton(QStringLiteral("Siga"), PnObservacao);
        MemoObservacaoSiga->setObjectName(QStringLiteral("MemoObservacaoSiga"));
        MemoObservacaoSaida = new QPushButton(QStringLiteral("Esc"), PnObservacao);
        MemoObservacaoSaida->setObjectName(QStringLiteral("MemoObservacaoSaida"));
        h->addWidget(MemoObservacaoSiga);
        h->addWidget(MemoObservacaoSaida);
        v->addLayout(h);
        QObject::connect(MemoObservacaoSiga, &QPushButton::clicked, &hub_, ui::guarded([this] { MemoObservacaoSigaClick(); }));
        QObject::connect(MemoObservacaoSaida, &QPushButton::clicked, &hub_, ui::guarded([this] { SaidaGeral(MemoObservacaoSaida); }));
    }

    // Makes a bar running from 0 to the given maximum. The highlight colour set here is the
    // starting one; ShowRepairProgressWindow replaces it on the three repair bars each time it
    // opens.
    auto bar = [](QWidget* parent, const char* name, int maximum) {
        auto* b = new QProgressBar(parent);
        b->setObjectName(QLatin1String(name));
        b->setRange(0, maximum);
        b->setValue(0);
        QPalette p = b->palette();
        p.setColor(QPalette::Highlight, QColor(28, 62, 100));
        b->setPalette(p);
        return b;
    };

    // The progress window.
    PnProgresso = hub_.newPanel("PnProgresso");
    {
        auto* h = new QHBoxLayout(PnProgresso);
        GProgresso = bar(PnProgresso, "GProgresso", 100);
        GProgresso->setMinimumWidth(360);
        Passo = bar(PnProgresso, "Passo", 6);
        // Shows the step as a count, such as "2/6", instead of a percentage.
        Passo->setFormat(QStringLiteral("%v/%m"));
        Passo->setFixedWidth(80);
        h->addWidget(GProgresso);
        h->addWidget(Passo);
    }

    // The stock count window.
    PnContagemEstoque = hub_.newPanel("PnContagemEstoque");
    {
        auto* v = new QVBoxLayout(PnContagemEstoque);
        ProgressoContagem = bar(PnContagemEstoque, "ProgressoContagem", 100);
        ProgressoContagem->setMinimumWidth(360);
        EtapaContagem = bar(PnContagemEstoque, "EtapaContagem", 10);
        v->addWidget(ProgressoContagem);
        v->addWidget(EtapaContagem);
        auto* h = new QHBoxLayout;
        h->addStretch();
        ContagemEstoqueSiga = new QPushButton(QStringLiteral("Siga"), PnContagemEstoque);
        ContagemEstoqueSiga->setObjectName(QStringLiteral("ContagemEstoqueSiga"));
        ContagemEstoqueSaida = new QPushButton(QStringLiteral("Esc"), PnContagemEstoque);
        ContagemEstoqueSaida->setObjectName(QStringLiteral("ContagemEstoqueSaida"));
        h->addWidget(ContagemEstoqueSiga);
        h->addWidget(ContagemEstoqueSaida);
        v->addLayout(h);
        QObject::connect(ContagemEstoqueSiga, &QPushButton::clicked, &hub_, ui::guarded([this] { ContagemEstoqueSigaClick(); }));
        QObject::connect(ContagemEstoqueSaida, &QPushButton::clicked, &hub_,
                ui::guarded([this] { SaidaGeral(ContagemEstoqueSaida); }));
    }

    // The one-line status window.
    PnAlerta = hub_.newPanel("PnAlerta");
    {
        // This panel has no layout: ShowStatusPanel places the picture and the text by hand, both
        // over the full panel. Scaled contents let the picture stretch to whatever width the text
        // needs.
        ImagemAlerta = new QLabel(PnAlerta);
        ImagemAlerta->setObjectName(QStringLiteral("ImagemAlerta"));
        ImagemAlerta->setScaledContents(true);
        AlertaLabel = new QLabel(PnAlerta);
        AlertaLabel->setObjectName(QStringLiteral("AlertaLabel"));
        QFont f = AlertaLabel->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        AlertaLabel->setFont(f);
        AlertaLabel->setAlignment(Qt::AlignCenter);
        // Only the height is fixed here; ShowStatusPanel sets the width from the text and reads
        // this height back when it places the window.
        PnAlerta->setFixedHeight(40);
    }

    // The table repair window.
    PnOrdenaArquivo = hub_.newPanel("PnOrdenaArquivo");
    {
        auto* v = new QVBoxLayout(PnOrdenaArquivo);
        Ordenando = new QLabel(PnOrdenaArquivo);
        Ordenando->setObjectName(QStringLiteral("Ordenando"));
        v->addWidget(Ordenando);
        Progresso = bar(PnOrdenaArquivo, "Progresso", 5);
        Progresso->setMinimumWidth(380);
        // A thin bar without text for the rows of the table in hand, under the bar that counts the
        // steps of the table repair.
        ReparandoProgresso = bar(PnOrdenaArquivo, "ReparandoProgresso", 100);
        ReparandoProgresso->setFixedHeight(6);
        ReparandoProgresso->setTextVisible(false);
        ProgressoTotal = bar(PnOrdenaArquivo, "ProgressoTotal", 6);
        v->addWidget(Progresso);
        v->addWidget(ReparandoProgresso);
        v->addWidget(ProgressoTotal);
        auto* h = new QHBoxLayout;
        h->addStretch();
        OrdenaSiga = new QPushButton(QStringLiteral("Siga"), PnOrdenaArquivo);
        OrdenaSiga->setObjectName(QStringLiteral("OrdenaSiga"));
        OrdenaSaida = new QPushButton(QStringLiteral("Esc"), PnOrdenaArquivo);
        OrdenaSaida->setObjectName(QStringLiteral("OrdenaSaida"));
        h->addWidget(OrdenaSiga);
        h->addWidget(OrdenaSaida);
        v->addLayout(h);
        QObject::connect(OrdenaSaida, &QPushButton::clicked, &hub_, ui::guarded([this] { OrdenaSaidaClick(); }));
    }

    // The check list.
    PnCheck = hub_.newPanel("PnCheck");
    {
        auto* v = new QVBoxLayout(PnCheck);
        LbFiltro = new QLabel(QStringLiteral("  Selecione"), PnCheck);
        LbFiltro->setObjectName(QStringLiteral("LbFiltro"));
        v->addWidget(LbFiltro);
        BoxCheck = new QListWidget(PnCheck);
        BoxCheck->setObjectName(QStringLiteral("BoxCheck"));
        v->addWidget(BoxCheck);
        auto* h = new QHBoxLayout;
        CheckBoxNenhum = new QPushButton(QStringLiteral("Nenhum"), PnCheck);
        CheckBoxNenhum->setObjectName(QStringLiteral("CheckBoxNenhum"));
        CheckBoxTodos = new QPushButton(QStringLiteral("Todos"), PnCheck);
        CheckBoxTodos->setObjectName(QStringLiteral("CheckBoxTodos"));
        CheckBoxSiga = new QPushButton(QStringLiteral("Siga"), PnCheck);
        CheckBoxSiga->setObjectName(QStringLiteral("CheckBoxSiga"));
        CheckBoxSaida = new QPushButton(QStringLiteral("Esc"), PnCheck);
        CheckBoxSaida->setObjectName(QStringLiteral("CheckBoxSaida"));
        for (QPushButton* b : {CheckBoxNenhum, CheckBoxTodos, CheckBoxSiga, CheckBoxSaida})
            h->addWidget(b);
        v->addLayout(h);
        // Reads the list at the moment of the click, so it covers whatever items are present then.
        // An empty list is simply left alone.
        auto setAll = [this](Qt::CheckState state) {
            for (int i = 0; i < BoxCheck->count(); ++i)
                BoxCheck->item(i)->setCheckState(state);
        };
        QObject::connect(CheckBoxNenhum, &QPushButton::clicked, &hub_, ui::guarded([setAll] { setAll(Qt::Unchecked); }));
        QObject::connect(CheckBoxTodos, &QPushButton::clicked, &hub_, ui::guarded([setAll] { setAll(Qt::Checked); }));
        // Siga finishes the hub with accept(), while Esc goes through closeHubWindow(), so the two
        // buttons end the window by different routes. The ticks stay in BoxCheck after both.
        QObject::connect(CheckBoxSiga, &QPushButton::clicked, &hub_, ui::guarded([this] { PnCheck->hide(); hub_.accept(); }));
        QObject::connect(CheckBoxSaida, &QPushButton::clicked, &hub_, ui::guarded([this] { CheckBoxSaidaClick(); }));
    }
}

// Gives an empty pixmap until build() has made the label.
QPixmap Panels::titlePicture() const { return ImagemAlerta ? ImagemAlerta->pixmap() : QPixmap(); }
// May be asked before build(), when the answer is false. isVisible() also needs the parents to be
// showing, so a panel inside a closed window counts as not shown.
bool Panels::progressWindowShown() const { return PnProgresso && PnProgresso->isVisible(); }
// Repaints at once, so the bar moves even while a long job keeps the event loop from running.
// Needs build() to have run.
void Panels::setProgressPosition(int position)
{
    GProgresso->setValue(position);
    PnProgresso->repaint();
}
// Stops at the maximum: with a maximum of 5, 4 becomes 5 and 5 stays 5.
void Panels::advanceRepairTable() { Progresso->setValue(std::min(Progresso->value() + 1, Progresso->maximum())); }
void Panels::hideProgressWindow() { PnProgresso->hide(); }
void Panels::hideStockCountWindow() { PnContagemEstoque->hide(); }
// If the current value lies above the new maximum, QProgressBar resets itself, so set the range
// before the position.
void Panels::setStockCountRange(int maximum) { ProgressoContagem->setMaximum(maximum); }
// QProgressBar ignores a value outside its range: the bar stays where it was rather than going to
// the end.
void Panels::setStockCountPosition(int position) { ProgressoContagem->setValue(position); }
void Panels::advanceStockCountStep()
{
    if (EtapaContagem->value() < EtapaContagem->maximum())
        EtapaContagem->setValue(EtapaContagem->value() + 1);
}
bool Panels::stockCountWindowShown() const { return PnContagemEstoque && PnContagemEstoque->isVisible(); }
void Panels::setStockCountStepRange(int maximum) { EtapaContagem->setMaximum(maximum); }
void Panels::setStockCountStep(int step) { EtapaContagem->setValue(step); }
bool Panels::repairWindowShown() const { return PnOrdenaArquivo && PnOrdenaArquivo->isVisible(); }
// The height of the contents alone; ShowRepairProgressWindow adds 20 to it for the window it
// opens.
int Panels::repairWindowHeight() const { return PnOrdenaArquivo->sizeHint().height(); }
void Panels::setRepairText(const QString& text)
{
    Ordenando->setText(text);
    Ordenando->repaint();
}
void Panels::setRepairTableRange(int maximum) { Progresso->setMaximum(maximum); }
void Panels::setRepairTablePosition(int position) { Progresso->setValue(position); }
// A maximum of 0 makes the range 0 to 0, which QProgressBar draws as a busy bar with no position.
void Panels::setRepairRowRange(int maximum) { ReparandoProgresso->setMaximum(maximum); }
void Panels::setRepairRowPosition(int position) { ReparandoProgresso->setValue(position); }
// Hands out the text, table and row gauges so that a caller can drive them directly. They still
// belong to the repair panel, and the total bar is not among them.
Panels::RepairGauges Panels::repairGauges() const { return {Ordenando, Progresso, ReparandoProgresso}; }

// Hides the progress, status, note and stock count panels. The repair window and the check list
// are not included and have to be hidden by their own methods. Panels not yet built are skipped.
void Panels::hideAll()
{
    for (QWidget* p : {static_cast<QWidget*>(PnProgresso), static_cast<QWidget*>(PnAlerta),
                       static_cast<QWidget*>(PnObservacao), static_cast<QWidget*>(PnContagemEstoque)})
        if (p)
            p->hide();
}

// Opens the note editor empty, with a caption in the given colour, centred across the screen at
// the caller's height. The text stays in the editor after Siga, to be read through
// observationText().
void Panels::AskObservation(const QString& caption, ui::TColor colour, int top)
{
    MemoDescricao->clear();
    LbObservacao->setText(caption);
    QPalette p = LbObservacao->palette();
    p.setColor(QPalette::Window, ui::toQColor(colour));
    p.setColor(QPalette::WindowText, Qt::white);
    LbObservacao->setPalette(p);
    const QSize size = PnObservacao->sizeHint();
    hub_.showPanelWindow(PnObservacao, QString(), false, size.width(), size.height(),
                    (ui::screenRect().width() - size.width()) / 2, top, true, true);
}

// Esc empties the editor before closing, so an empty result means either that the note was
// cancelled or that nothing was written.
QString Panels::observationText() const { return MemoDescricao ? MemoDescricao->toPlainText() : QString(); }

void Panels::MemoObservacaoSigaClick() { hub_.closeHubWindow(); }

// Opens the progress window at zero, centred on the screen. A stepMaximum below 1 means the job
// has no steps, and the step bar is then hidden.
void Panels::ShowProgressWindow(const QString& caption, int maximum, int stepMaximum, int stepPosition)
{
    // The maximum goes first, since a position outside the old range would be ignored. It is kept
    // at 1 or more because 0 would turn the bar into a busy bar.
    Passo->setMaximum(std::max(stepMaximum, 1));
    Passo->setValue(stepPosition);
    // Settled before the size hint is read, because a hidden widget takes no room in the layout
    // and the window then comes out narrower.
    Passo->setVisible(stepMaximum >= 1);
    GProgresso->setValue(0);
    GProgresso->setMaximum(maximum);
    const QSize size = PnProgresso->sizeHint();
    const QRect screen = ui::screenRect();
    hub_.showPanelWindow(PnProgresso, caption, true, size.width(), size.height() + 20,
                    (screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2, false, true);
    PnProgresso->repaint();
    // The window stays while the work runs; a table build does not wait on it.
    if (!repairWindowShown())
        ui::pause(2000);
    hub_.update();
}

// Opens the stock count window in one of three ways. "MODAL" leaves the start to the Siga button;
// "PETRAX" shows the window and returns at once; any other mode asks whether to count, and closes
// the window after the answer.
void Panels::ShowStockCount(const QString& mode, int horizontalOffset)
{
    ProgressoContagem->setValue(0);
    EtapaContagem->setValue(0);
    PnProgresso->hide();
    const QSize size = PnContagemEstoque->sizeHint();
    const QRect screen = ui::screenRect();
    // Half of the configured Altura pushes the window down from the centre: on a 768 screen with a
    // panel 100 high, Altura 0 gives 324 and Altura 40 gives 344. The horizontal offset is halved
    // in the same way.
    const int top = (screen.height() - size.height() - 20) / 2 + cfg::get(hub_.settings, cfg::Altura) / 2;
    const int left = (screen.width() - size.width()) / 2 + horizontalOffset / 2;
    const bool modal = mode == QLatin1String("MODAL");
    ContagemEstoqueSiga->setProperty("modal", modal);
    hub_.showPanelWindow(PnContagemEstoque, QStringLiteral("Contagem de Estoque"), true, size.width(), size.height() + 20,
                    left, top, modal, false);
    if (modal || mode == QLatin1String("PETRAX"))
        return;
    const QString answer = ui::ShowMessageBox(QStringLiteral("Deseja fazer contagem de Estoque automatica ?"),
                                              QStringLiteral("Responda"), QStringLiteral("?"), 0, ui::clYellow, 60);
    // Only "SIM" starts the count; with another answer the window just closes.
    if (answer == QLatin1String("SIM"))
        runStockCount();
    hub_.closeHubWindow();
}

void Panels::ContagemEstoqueSigaClick()
{
    runStockCount();
    hub_.closeHubWindow();
}

// Shared by the Siga button and the "SIM" answer. Both callers close the hub window as soon as
// this returns.
void Panels::runStockCount()
{
    // It may follow a question answered by its count-down: nothing waits.
    ScreenRequest request{hub_, stock::screens::ContagemEstoque, {}, nullptr, nullptr, QStringLiteral("Contagem de Estoque")};
    request.modeless = true;
    Screens::open(request);
}

// Shows one line of status in the middle of the screen, or, with an empty text, clears the line
// and closes the hub window. The colours are applied on each call, so a change of CorSolidaColor
// or CorSolidaFontColor shows at the next message.
void Panels::ShowStatusPanel(const QString& text)
{
    PnAlerta->hide();
    PnAlerta->setFixedWidth(10);
    QPalette p = AlertaLabel->palette();
    p.setColor(QPalette::WindowText, ui::toQColor(CorSolidaFontColor));
    AlertaLabel->setPalette(p);
    QPalette pp = PnAlerta->palette();
    pp.setColor(QPalette::Window, ui::toQColor(CorSolidaColor));
    PnAlerta->setPalette(pp);
    PnAlerta->setAutoFillBackground(true);
    if (!text.isEmpty()) {
        AlertaLabel->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
        // With no layout to do it, the label must be fitted to its new text before its width is
        // read. A label 200 wide gives a panel of 216, placed at 404 on a screen 1024 wide.
        AlertaLabel->adjustSize();
        const int width = AlertaLabel->width() + 16;
        PnAlerta->setFixedWidth(width);
        AlertaLabel->setGeometry(0, 0, width, PnAlerta->height());
        ImagemAlerta->setGeometry(0, 0, width, PnAlerta->height());
        // Puts the picture behind the label, as both cover the same area.
        ImagemAlerta->lower();
        const QRect screen = ui::screenRect();
        hub_.showPanelWindow(PnAlerta, QString(), false, width, PnAlerta->height(), (screen.width() - width) / 2,
                        (screen.height() - PnAlerta->height()) / 2, false, false);
        // Draws the message now, before the caller goes on with work that may hold up the event
        // loop.
        hub_.repaint();
    } else {
        AlertaLabel->clear();
        PnAlerta->hide();
        hub_.closeHubWindow();
    }
}

// Opens the repair window with the action and the subject as its title, at the caller's height.
// The text and the table and row bars start afresh, but ProgressoTotal keeps its value, so it
// carries on from one opening to the next until OrdenaSaidaClick clears it.
void Panels::ShowRepairProgressWindow(const QString& subject, const QString& action, int top)
{
    for (QProgressBar* b : {Progresso, ReparandoProgresso, ProgressoTotal}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Highlight, ui::toQColor(CorSolidaColor));
        p.setColor(QPalette::HighlightedText, ui::toQColor(CorSolidaFontColor));
        b->setPalette(p);
    }
    Ordenando->clear();
    Progresso->setValue(0);
    ReparandoProgresso->setValue(0);
    const QSize size = PnOrdenaArquivo->sizeHint();
    hub_.showPanelWindow(PnOrdenaArquivo, action + QLatin1Char(' ') + subject, true, size.width(), size.height() + 20,
                    (ui::screenRect().width() - size.width()) / 2, top, false, true);
}

// Closes the repair window and clears its table and total bars. Reached from the Esc button and
// from escapePressed().
void Panels::OrdenaSaidaClick()
{
    Progresso->setValue(0);
    ProgressoTotal->setValue(0);
    PnOrdenaArquivo->hide();
    // Qt keeps override cursors on a stack and each restore removes one, so the loop runs until
    // none is left and the normal pointer is back.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    hub_.closeHubWindow();
}

// Shared exit of the note and stock count windows. The sender tells them apart: only the note's
// Esc discards the text, which is how observationText() comes back empty after a cancel.
void Panels::SaidaGeral(QObject* sender)
{
    if (sender == MemoObservacaoSaida)
        MemoDescricao->clear();
    hub_.closeHubWindow();
}

void Panels::CheckBoxSaidaClick()
{
    PnCheck->hide();
    hub_.closeHubWindow();
}

// Handles the Esc key for the panels and returns true when one of them used it; on false the key
// is left to the caller. The note is tested before the repair window, so it closes first if both
// are showing. Needs build() to have run.
bool Panels::escapePressed()
{
    // Called whenever it is set, whichever panel is showing, so a running table build can be told
    // to stop even when the method returns false.
    if (stopFullTableBuild)
        stopFullTableBuild();
    if (PnObservacao->isVisible()) {
        MemoDescricao->clear();
        hub_.closeHubWindow();
        return true;
    }
    if (PnOrdenaArquivo->isVisible()) {
        OrdenaSaidaClick();
        return true;
    }
    return false;
}

// Plays a sound without waiting for it to end, and does nothing if the file does not exist. The
// path is passed as a separate argument with no shell between, so spaces in it need no quoting.
void Panels::PlaySoundFile(const QString& path)
{
    if (!QFile::exists(path))
        return;
    // Errors of the sound device are ignored.
    QProcess::startDetached(QStringLiteral("aplay"), {QStringLiteral("-q"), path});
}

} // namespace shell
