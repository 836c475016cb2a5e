#include "shell/components/calculadora.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/components/windowhelpers.h"
#include "shell/menu/screens.h"
#include "shell/menu/screenkeys.h"
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace shell {

TCalculadora* Calculadora = nullptr;

CalculatorState& calculatorState()
{
    static CalculatorState state;
    return state;
}

namespace {

const QString kOperators = QStringLiteral("+-*/=%");

bool isDigitKey(const QString& key) { return key.size() == 1 && key[0] >= QLatin1Char('0') && key[0] <= QLatin1Char('9'); }
bool isOperatorKey(const QString& key) { return key.size() == 1 && kOperators.contains(key); }

// The text shown for a division by zero.
const QString kErrorText = QStringLiteral("Erro");

} // namespace

TCalculadora::TCalculadora(HubContext& hub, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint), hub_(hub)
{
    setObjectName(QStringLiteral("Calculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    setAttribute(Qt::WA_DeleteOnClose);
    setEnterAsTab(false);
    Calculadora = this;

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);

    // The tape, with the hidden key-capture box behind it.
    auto* tapeHolder = new QWidget(this);
    tapeHolder->setFixedWidth(170);
    Edit1 = new QLineEdit(tapeHolder);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(2, 2, 1, 1);
    Edit1->installEventFilter(this);
    Bobina = new QPlainTextEdit(tapeHolder);
    Bobina->setObjectName(QStringLiteral("Bobina"));
    Bobina->setReadOnly(true);
    Bobina->setFocusPolicy(Qt::ClickFocus);
    Bobina->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Bobina->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont tapeFont(QStringLiteral("Monospace"));
    tapeFont.setStyleHint(QFont::TypeWriter);
    Bobina->setFont(tapeFont);
    QPalette tp = Bobina->palette();
    tp.setColor(QPalette::Base, QColor(255, 255, 240));
    Bobina->setPalette(tp);
    Bobina->installEventFilter(this);
    auto* tapeLayout = new QVBoxLayout(tapeHolder);
    tapeLayout->setContentsMargins(0, 0, 0, 0);
    tapeLayout->addWidget(Bobina);
    outer->addWidget(tapeHolder);

    auto* right = new QVBoxLayout;
    auto* displayRow = new QHBoxLayout;
    HpOperacao = new QLabel(this);
    HpOperacao->setObjectName(QStringLiteral("HpOperacao"));
    HpOperacao->setFixedSize(28, 36);
    HpOperacao->setAlignment(Qt::AlignCenter);
    HpOperacao->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    HpDisplay = new QLabel(QStringLiteral("0"), this);
    HpDisplay->setObjectName(QStringLiteral("HpDisplay"));
    HpDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HpDisplay->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    HpDisplay->setAutoFillBackground(true);
    HpDisplay->setMinimumHeight(36);
    QPalette dp = HpDisplay->palette();
    dp.setColor(QPalette::Window, QColor(200, 220, 200));
    dp.setColor(QPalette::WindowText, Qt::black);
    HpDisplay->setPalette(dp);
    QFont displayFont = HpDisplay->font();
    displayFont.setPointSize(displayFont.pointSize() + 5);
    displayFont.setBold(true);
    HpDisplay->setFont(displayFont);
    displayRow->addWidget(HpOperacao);
    displayRow->addWidget(HpDisplay, 1);
    right->addLayout(displayRow);

    // The pad: the hint of each key is the key it stands for.
    struct Key {
        const char* caption;
        int row, column, columnSpan;
    };
    const Key pad[] = {
        {"7", 0, 0, 1}, {"8", 0, 1, 1}, {"9", 0, 2, 1}, {"/", 0, 3, 1},
        {"4", 1, 0, 1}, {"5", 1, 1, 1}, {"6", 1, 2, 1}, {"*", 1, 3, 1},
        {"1", 2, 0, 1}, {"2", 2, 1, 1}, {"3", 2, 2, 1}, {"-", 2, 3, 1},
        {"0", 3, 0, 1}, {",", 3, 1, 1}, {"%", 3, 2, 1}, {"+", 3, 3, 1},
        {"1/x", 4, 0, 1}, {"", 4, 1, 1}, {"=", 4, 2, 2},
    };
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    int number = 1;
    for (const Key& k : pad) {
        auto* b = new QToolButton(this);
        b->setObjectName(number == 1 ? QStringLiteral("TeclaHP") : QStringLiteral("SpeedButton%1").arg(number));
        ++number;
        b->setText(QLatin1String(k.caption));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(44, 34);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        b->setFont(f);
        const QString key = QLatin1String(k.caption);
        if (isDigitKey(key) || key == QLatin1String(",") || isOperatorKey(key)) {
            b->setToolTip(key);
            connect(b, &QToolButton::clicked, this, ui::guarded([this, key] { HPClick(key); }));
        }
        if (key.isEmpty())
            b->setIcon(QIcon(hub_.inProgramFolder(QStringLiteral("bmp/calculadora.bmp"))));
        grid->addWidget(b, k.row, k.column, 1, k.columnSpan);
        keys << b;
    }
    right->addLayout(grid);

    auto* commands = new QHBoxLayout;
    auto command = [this, commands](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        commands->addWidget(b);
        return b;
    };
    HpMaisMenos = command("HpMaisMenos", QStringLiteral("+/-"));
    HpRetrocede = command("HpRetrocede", QStringLiteral("&Retroceder"));
    HpClear = command("HpClear", QStringLiteral("&Limpar"));
    HpOff = command("HpOff", QStringLiteral("&OFF"));
    right->addLayout(commands);
    outer->addLayout(right);

    connect(HpMaisMenos, &QPushButton::clicked, this, ui::guarded([this] { HpMaisMenosClick(); }));
    connect(HpRetrocede, &QPushButton::clicked, this, ui::guarded([this] { HpRetrocedeClick(); }));
    connect(HpClear, &QPushButton::clicked, this, ui::guarded([this] { HpClearClick(); }));
    connect(HpOff, &QPushButton::clicked, this, ui::guarded([this] { close(); }));

    setMouseTracking(true);
    hub_.panels().TipoVideo(this);
    setFixedSize(sizeHint().expandedTo(QSize(470, 300)));
}

TCalculadora::~TCalculadora()
{
    if (Calculadora == this)
        Calculadora = nullptr;
}

QString TCalculadora::display() const { return HpDisplay->text(); }

QStringList TCalculadora::tape() const
{
    QString text = Bobina->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

void TCalculadora::setDisplay(const QString& text) { HpDisplay->setText(text); }

double TCalculadora::displayValue() const
{
    double value = 0;
    if (TryTextToFloat(display(), value))
        return value;
    // A total shown with thousands marks.
    return ParseFloatText(display());
}

void TCalculadora::printTape(const QString& line)
{
    Bobina->appendPlainText(line);
    updateTapeScrollBar();
}

void TCalculadora::updateTapeScrollBar()
{
    Bobina->setVerticalScrollBarPolicy(Bobina->document()->blockCount() >= 16 && !Bobina->toPlainText().isEmpty()
                                           ? Qt::ScrollBarAlwaysOn
                                           : Qt::ScrollBarAlwaysOff);
    Bobina->verticalScrollBar()->setValue(Bobina->verticalScrollBar()->maximum());
}

void TCalculadora::HPClick(const QString& hint)
{
    hub_.clock().restartIdleTimer();
    MostraDisplay(hint);
    Edit1->setFocus();
}

void TCalculadora::MostraDisplay(const QString& key)
{
    CalculatorState& s = calculatorState();
    if (isDigitKey(key) || key == QLatin1String(",")) {
        if (display() == QLatin1String("0") || s.newNumberAwaited) {
            setDisplay(QString());
            s.newNumberAwaited = false;
        }
        if (key == QLatin1String(",") && display().contains(QLatin1Char(',')))
            return;
        setDisplay(display() + key);
        s.lastEntry = displayValue();
        s.lastKey = key;
        return;
    }
    if (!isOperatorKey(key))
        return;
    if (key != QLatin1String("=") && key != QLatin1String("%"))
        s.pendingOperator = key;
    bool finished = true;
    if (key == QLatin1String("="))
        HpTotal();
    else if (key == QLatin1String("%"))
        finished = HpPercentual();
    else
        finished = operatorKey(key);
    if (!finished)
        return;
    HpOperacao->setText(key);
    s.lastKey = key;
}

bool TCalculadora::operatorKey(const QString& key)
{
    CalculatorState& s = calculatorState();
    if (s.lastKey == key || HpOperacao->text() == QLatin1String("="))
        return true;
    s.newNumberAwaited = true;
    const bool tapeEmpty = Bobina->toPlainText().isEmpty();
    const QString shown = display();
    const double value = displayValue();
    bool error = false;
    if (key == QLatin1String("+")) {
        s.total = s.total + value;
    } else if (key == QLatin1String("-")) {
        s.total = tapeEmpty ? TruncateToDecimals(ParseFloatText(shown))
                            : TruncateToDecimals(s.total - ParseFloatText(shown));
    } else if (key == QLatin1String("*")) {
        s.total = tapeEmpty ? value : s.total * value;
    } else if (key == QLatin1String("/")) {
        if (tapeEmpty) {
            s.total = value;
        } else if (value == 0) {
            error = true;
            s.total = 0;
        } else {
            s.total = s.total / value;
        }
    }
    printTape(tapeEmpty ? QStringLiteral("   ") + shown : QLatin1Char(' ') + key + QLatin1Char(' ') + shown);
    setDisplay(error ? kErrorText : FormatGeneral(s.total));
    return true;
}

void TCalculadora::printTotal()
{
    setDisplay(FormatNumberText(calculatorState().total, MoneyDecimals()));
    printTape(QStringLiteral(" = ") + display());
    printTape(QStringLiteral("   "));
}

void TCalculadora::HpTotal()
{
    CalculatorState& s = calculatorState();
    if (s.lastKey == QLatin1String("="))
        return;
    const double value = TruncateToDecimals(displayValue());
    const QString operation = HpOperacao->text();
    bool error = false;
    if (operation == QLatin1String("=") || operation == QLatin1String("+")) {
        s.total = s.total + value;
    } else if (operation == QLatin1String("-")) {
        s.total = s.total - s.lastEntry;
    } else if (operation == QLatin1String("*")) {
        s.total = s.total * s.lastEntry;
    } else if (operation == QLatin1String("/")) {
        if (s.lastEntry == 0) {
            error = true;
            s.total = 0;
        } else {
            s.total = s.total / s.lastEntry;
        }
    }
    if (operation == QLatin1String("%"))
        return;
    s.newNumberAwaited = true;
    printTape(QLatin1Char(' ') + operation + QLatin1Char(' ') + FormatGeneral(value));
    if (error) {
        setDisplay(kErrorText);
        printTape(QStringLiteral(" = ") + kErrorText);
        printTape(QStringLiteral("   "));
        return;
    }
    printTotal();
}

bool TCalculadora::HpPercentual()
{
    CalculatorState& s = calculatorState();
    s.savedTotal = s.total;
    HpOperacao->setText(QStringLiteral("%"));
    s.total = s.total / 100 * s.lastEntry;
    HpTotal();
    const QString pending = s.pendingOperator;
    if (pending != QLatin1String("-") && pending != QLatin1String("+") && pending != QLatin1String("*"))
        return true;
    if (pending == QLatin1String("-"))
        s.total = s.savedTotal - s.total;
    else if (pending == QLatin1String("+"))
        s.total = s.total + s.savedTotal;
    s.savedTotal = 0;
    s.newNumberAwaited = true;
    printTape(QStringLiteral(" % ") + FormatGeneral(TruncateToDecimals(displayValue())));
    printTotal();
    HpOperacao->setText(QStringLiteral("="));
    s.pendingOperator.clear();
    return false;
}

void TCalculadora::HpMaisMenosClick()
{
    const QString shown = display();
    if (shown == QLatin1String("0"))
        return;
    if (!shown.contains(QLatin1Char('-')))
        setDisplay(QLatin1Char('-') + shown);
    else
        setDisplay(shown.mid(shown.indexOf(QLatin1Char('-')) + 1, 30));
    Edit1->setFocus();
}

void TCalculadora::HpRetrocedeClick()
{
    const QString shown = display();
    setDisplay(shown.left(std::max<qsizetype>(shown.size() - 1, 1)));
    Edit1->setFocus();
}

void TCalculadora::HpClearClick()
{
    CalculatorState& s = calculatorState();
    setDisplay(QStringLiteral("0"));
    s.total = 0;
    Bobina->clear();
    HpOperacao->clear();
    updateTapeScrollBar();
    Edit1->setFocus();
}

bool TCalculadora::HpKeyPress(QKeyEvent* event)
{
    hub_.clock().restartIdleTimer();
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MostraDisplay(QStringLiteral("="));
        return true;
    case Qt::Key_Backspace:
        HpRetrocedeClick();
        return true;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QString key = event->text();
    if (key.size() != 1)
        return !key.isEmpty();
    if (key == QLatin1String("."))
        key = QStringLiteral(",");
    if (key == QLatin1String(",") && display().contains(QLatin1Char(',')))
        return true;
    if (isDigitKey(key) || key == QLatin1String(",") || isOperatorKey(key))
        MostraDisplay(key);
    // Any other character is ignored.
    return true;
}

bool TCalculadora::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == Bobina)) {
        bool handled = false;
        ui::runGuarded([&] { handled = HpKeyPress(static_cast<QKeyEvent*>(event)); });
        if (handled)
            return true;
    }
    if (event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    return ui::Screen::eventFilter(watched, event);
}

void TCalculadora::keyPressEvent(QKeyEvent* event)
{
    if (HpKeyPress(event))
        return;
    ui::Screen::keyPressEvent(event);
}

void TCalculadora::closeEvent(QCloseEvent* event)
{
    CalculatorState& s = calculatorState();
    s.position = pos();
    s.positionRemembered = true;
    ui::Screen::closeEvent(event);
}

void ShowCalculator(HubContext& hub, const QString& mode)
{
    if (Calculadora && ActivateFormIfOpen(Calculadora)) {
        Calculadora->HpClearClick();
        return;
    }
    auto* form = new TCalculadora(hub);
    const CalculatorState& s = calculatorState();
    if (s.positionRemembered && (s.position.x() != 0 || s.position.y() != 0)) {
        form->move(s.position);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        form->move(r.x() + (r.width() - form->width()) / 2, r.y() + (r.height() - form->height()) / 2);
    }
    form->HpClearClick();
    if (mode == QLatin1String("N")) {
        form->show();
        form->Edit1->setFocus();
    } else {
        form->exec();
    }
}

void registerCalculatorScreen()
{
    Screens::registerOpener(shell::screens::ShowCalculator, [](const ScreenRequest& request) {
        ShowCalculator(request.hub, request.args.value(0, QStringLiteral("M")));
    });
}

} // namespace shell
