// The counter's weighing scale. Three kinds are served, by the workstation's
// scale model: the C&F P15 sends its lines by itself; Filizola and Toledo
// answer a request (their frames in platform/devices/scale/scales.h).
#include "pos/devices/balanca.h"
#include "platform/os/serialports.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/form.h"
#include "pos/api/itemfeatures.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QFrame>
#include <QTimer>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Reads a serial scale and turns its weight into the quantity of the counter's next item. setUp
// chooses the model and opens the port; after that the C&F P15 pushes lines that only refresh the
// weight label, while Filizola and Toledo are polled when a weight is wanted. A weight reaches the
// sale in two ways: the timer enters the automatic weighing product, or itemEntryStep supplies the
// quantity of an item being entered. The label is more than display, because its text is compared
// and parsed to decide what to post. The counter itself is reached only through the ScaleHost
// interface.
const QString kZero = u"0,000"_s;

// The weight of a Filizola or Toledo text: a whole number, present when > 0.
qint64 weightOf(const QString& text) { return shell::ParseIntegerText(text); }

// The codes of the scale's settings (the first character of the list entry).
int code(const QString& setting) { return int(shell::ParseIntegerText(setting.left(1))); }

} // namespace

// Returns the weight with three decimals, or nullopt when the field is not a number. In
// "2.000B0.500T1.500L" the letter L finds the T at 11, starts at 12 and takes "1.500", which
// becomes "1,500"; the letter B starts at 0 and takes "2.000".
std::optional<QString> GetPeso(const QString& line, QChar letter)
{
    // The field ends at the letter; the net weight's begins after the "T"
    // before it. The weight is the field's last word: digits with at most
    // one decimal mark, or nothing (no weight).
    const qsizetype end = line.indexOf(letter);
    qsizetype start = 0;
    // The check on end matters: for a letter at position 0 the search would start from -1, which
    // Qt reads as the last character, and could find a T after the field.
    if (letter == u'L' && end > 0) {
        const qsizetype t = line.lastIndexOf(u'T', end - 1);
        start = t < 0 ? 0 : t + 1;
    }
    // A line without the letter gives an empty field, which ends as zero and not as nullopt.
    const QString field = end < 0 ? QString() : line.mid(start, end - start).trimmed();
    // Without a space lastIndexOf gives -1, so mid starts at 0 and the whole field is the word.
    QString weight = field.mid(field.lastIndexOf(u' ') + 1);
    // Point and comma become one mark, so the count below catches a mixture such as "1.234,5" as
    // two marks.
    weight.replace(u'.', u',');
    int marks = 0;
    for (const QChar c : weight) {
        if (c == u',')
            ++marks;
        else if (!c.isDigit())
            return std::nullopt;
    }
    // Refuses forms such as ",5" and "5,", where a digit is missing on one side of the mark.
    if (marks > 1 || weight.startsWith(u',') || weight.endsWith(u','))
        return std::nullopt;
    if (weight.isEmpty())
        weight = u"0"_s;
    double value = 0;
    if (!shell::TryTextToFloat(weight, value))
        return std::nullopt;
    return shell::FormatNumberText(value, 3);
}

// Names must match exactly apart from surrounding spaces; any other text means no scale. Both
// Filizola names lead to the same protocol.
CounterScale::Model CounterScale::modelOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t == u"C&F P15"_s)
        return Model::CfP15;
    if (t == u"Filizola BP15"_s || t == u"Filizola MF-C 30"_s)
        return Model::Filizola;
    if (t == u"Toledo"_s)
        return Model::Toledo;
    return Model::None;
}

// Builds the hidden weight panel and the connections but opens no port and starts no timer; setUp
// does both. The host is kept by reference and must remain valid as long as the scale is used.
CounterScale::CounterScale(ScaleHost& counter) : QObject(&counter.scaleWindow()), b_(counter)
{
    setObjectName(u"CounterScale"_s);
    QWidget& window = counter.scaleWindow();
    panel_ = ui::panel(&window, u"PnPeso"_s);
    QLabel* caption = ui::label(panel_, u"LbPeso"_s, u"Peso:"_s);
    weight_ = ui::label(panel_, u"PesoLiquido"_s, kZero);
    weight_->setStyleSheet(u"background:white;border:1px solid #8a9bb0;padding:2px 6px;font-weight:bold"_s);
    {
        using namespace ui::layout;
        Row{Margins{}, caption, with(weight_).stretch(1)}.attachTo(panel_);
    }
    panel_->hide();
    counter.placeWeight(*panel_);
    timer_ = new QTimer(this);
    timer_->setObjectName(u"TempoBalanca"_s);
    timer_->setInterval(3000);
    connect(timer_, &QTimer::timeout, this, ui::guarded([this] { TempoBalancaTimer(); }));
    connect(&lineScale_, &devices::LineScale::lineReceived, this,
            ui::guarded([this](const QByteArray& line) { CommBalancaLine(line); }));
    connect(&lineScale_, &devices::LineScale::lineFailed, this,
            ui::guarded([this](QSerialPort::SerialPortError e) { CommBalancaError(e); }));
    connect(&lineScale_, &devices::LineScale::lineErrors, this,
            ui::guarded([this](const devices::LineErrorCounts& added) { CommBalancaLineErrors(added); }));
}

CounterScale::~CounterScale() = default;

// Texts that begin with a comma continue the user's nickname; pass false for a text that stands
// alone.
void CounterScale::attention(const QString& text, bool withNickname)
{
    ui::ShowMessageBox(withNickname ? shell::cfg::text(b_.hub().settings, shell::cfg::ApelidoUsuario) + text : text, u"Atenção"_s, u"OK"_s, 0,
                       ui::clRed);
}

// Depends on model_, which must be set first. Whatever a branch does not assign keeps the default
// of SerialLine.
devices::SerialLine CounterScale::serialLine() const
{
    const shell::HubContext& hub = b_.hub();
    devices::SerialLine l;
    l.device = os::serialPortDevice(QString::number(shell::ParseIntegerText(shell::cfg::text(hub.settings, shell::cfg::PortaBalanca))));
    if (model_ == Model::CfP15) {
        l.flowControl = QSerialPort::HardwareControl;
    } else if (model_ == Model::Filizola) {
        l.baudRate = 2400;
        l.dataBits = QSerialPort::Data7;
        l.parity = QSerialPort::EvenParity;
        l.stopBits = QSerialPort::TwoStop;
    } else if (model_ == Model::Toledo) {
        static const int rates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600};
        static const QSerialPort::DataBits bits[] = {QSerialPort::Data8, QSerialPort::Data5, QSerialPort::Data6,
                                                     QSerialPort::Data7, QSerialPort::Data8};
        static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                       QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                       QSerialPort::SpaceParity};
        // Each setting begins with a digit that indexes its table, and clamp keeps a digit beyond
        // the end inside it: 3 gives 9600, and 9 is held at 8, giving 57600. In the data bits
        // table 0 and 4 both mean eight bits.
        l.baudRate = rates[std::clamp(code(shell::cfg::text(hub.settings, shell::cfg::BalancaBaudrate)), 0, 8)];
        l.dataBits = bits[std::clamp(code(shell::cfg::text(hub.settings, shell::cfg::BalancaDataBits)), 0, 4)];
        l.parity = parities[std::clamp(code(shell::cfg::text(hub.settings, shell::cfg::BalancaParity)), 0, 4)];
    }
    return l;
}

// Can be called again after the settings change: the previous port is released and the panel
// hidden before the new model is read.
void CounterScale::setUp()
{
    // The automatic weighing runs once a product is configured for it.
    if (!b_.automaticWeighingCode().isEmpty())
        timer_->start();
    panel_->hide();
    // The old connections are closed before anything is opened, since the new model may use the
    // same port.
    lineScale_.close();
    polled_.reset();
    // Assigned before any serialLine() call below, which picks the line parameters by it.
    model_ = modelOf(shell::cfg::text(b_.hub().settings, shell::cfg::Balanca));
    switch (model_) {
    case Model::None:
        return;
    case Model::Filizola: {
        panel_->show();
        polled_ = std::make_unique<devices::PolledScale>(devices::PolledScale::Kind::Filizola);
        if (!polled_->open(serialLine())) {
            // AttachScale's failures; readings are attempted all the same.
            switch (polled_->openError()) {
            case QSerialPort::DeviceNotFoundError: attention(u", Porta de Comunicação inválida !!!"_s); break;
            case QSerialPort::PermissionError: attention(u", Acesso a Porta de Comunicação não Permitido !!!"_s); break;
            case QSerialPort::OpenError: attention(u", Erro abrindo por de Comunicação !!!"_s); break;
            case QSerialPort::ResourceError: attention(u", Muitos Arquivos Abertos !!!"_s); break;
            case QSerialPort::UnsupportedOperationError:
                attention(u", Erro setando parâmetros de comunicação !!!"_s);
                break;
            default: attention(u", Erro Geral !!!"_s); break;
            }
        }
        return;
    }
    case Model::Toledo:
        panel_->show();
        polled_ = std::make_unique<devices::PolledScale>(devices::PolledScale::Kind::Toledo);
        // A failure here is not final: toledoWeight calls open again before each reading.
        if (!polled_->open(serialLine()))
            attention(u"Falha na Abertura da Porta da Balança!!!"_s, false);
        return;
    case Model::CfP15:
        panel_->show();
        if (!lineScale_.open(serialLine()))
            attention(u", Erro abrindo por de Comunicação !!!"_s);
        return;
    }
}

// Asks the scale once and reports a bad status in a message, yet still returns the text. Callers
// judge it by weightOf alone: above zero is a weight. Without a polled scale the result is empty.
QString CounterScale::PesoBalanca()
{
    if (!polled_)
        return {};
    const devices::ScaleReading r = polled_->read();
    using S = devices::ScaleReading::Status;
    if (r.status == S::ReadError)
        attention(u", Erro de leitura da balança !!!"_s);
    else if (r.status == S::Overload)
        attention(u", Sobrecarga !!!"_s);
    else if (r.status == S::Unstable)
        attention(u", Peso Oscilando !!!"_s);
    return r.weight.left(9);
}

// Gives a weight only for a stable, non-empty reading. Nullopt means that the port or the reading
// failed and the user has already been told, by a box or on the label.
std::optional<QString> CounterScale::toledoWeight()
{
    if (!polled_ || !polled_->open(serialLine())) {
        attention(u"Falha na Abertura da Porta da Balança !!!"_s, false);
        return std::nullopt;
    }
    const devices::ScaleReading r = polled_->read();
    if (r.status != devices::ScaleReading::Status::Stable || r.weight.isEmpty()) {
        // This text also differs from LastPostedWeight, so the automatic weighing treats the next
        // good reading as new.
        weight_->setText(u"Erro!"_s);
        return std::nullopt;
    }
    return r.weight;
}

void CounterScale::CommBalancaLine(const QByteArray& bytes)
{
    const QString text = QString::fromLatin1(bytes);
    // Lines without this mark are ignored and leave the label alone.
    if (!text.contains(u"N0"_s))
        return;
    // A field that is no number leaves the label as it was.
    if (const std::optional<QString> net = GetPeso(text, u'L'))
        weight_->setText(*net);
    // The label is tested, not the net value, so the gross weight is tried both when the net is
    // zero and when it was unreadable while the label still stood at zero.
    if (shell::ParseFloatText(weight_->text()) == 0)
        if (const std::optional<QString> gross = GetPeso(text, u'B'))
            weight_->setText(*gross);
}

void CounterScale::CommBalancaError(QSerialPort::SerialPortError error)
{
    const QString text = error == QSerialPort::ReadError || error == QSerialPort::ResourceError
                             ? u"An I/O error occurred during communications with the device."_s
                             : QString();
    attention(u", "_s + text);
}

// Each kind of line error the driver counted shows its box; the weighing goes on.
void CounterScale::CommBalancaLineErrors(const devices::LineErrorCounts& added)
{
    const std::pair<quint64, QString> kinds[] = {
        {added.breaks, u"The hardware detected a break condition."_s},
        {added.framing, u"The hardware detected a framing error."_s},
        {added.overrun, u"A character-buffer overrun has occurred. The next character is lost."_s},
        {added.parity, u"The hardware detected a parity error."_s},
    };
    // One call can bring several kinds; their boxes follow one another in the order of the table.
    for (const auto& [count, text] : kinds)
        if (count > 0)
            attention(text, false);
}

void CounterScale::Button1Click()
{
    // The weight shown is the one posted: while its line is entered, the
    // line's own scale step reads the scale no second time.
    b_.setNextItemQuantity(shell::ParseFloatText(weight_->text()));
    // Makes itemEntryStep return at once during enterCode. The rollback restores the flag even if
    // entering the code is aborted; left set, it would switch off weighing for later items.
    const QScopedValueRollback entering(posting_, true);
    b_.enterCode(b_.automaticWeighingCode());
}

void CounterScale::TempoBalancaTimer()
{
    // A tick waits while the last one is still busy (its message open).
    if (ticking_)
        return;
    // A message box runs its own event loop, in which the timer keeps firing; the flag turns those
    // ticks away and is restored on every way out.
    const QScopedValueRollback busy(ticking_, true);

    switch (model_) {
    case Model::None:
        return;
    case Model::Filizola: {
        // A weight that stays on the scale is posted once; it is posted again
        // after a reading without it.
        const QString text = PesoBalanca();
        // An empty pan forgets the last weight. With readings of 1500, 1500, 0 and 1500, the first
        // and the last are posted.
        if (weightOf(text) <= 0) {
            LastPostedWeight.clear();
            return;
        }
        // The scale's whole number is in thousandths of the quantity: 1500 becomes 1.5.
        weight_->setText(shell::FormatGeneral(double(weightOf(text)) / 1000));
        if (weight_->text() == LastPostedWeight)
            return;
        // Recorded before posting, so an entry that is refused is not tried again at the next tick
        // for the same weight.
        LastPostedWeight = weight_->text();
        Button1Click();
        return;
    }
    case Model::Toledo: {
        const std::optional<QString> weight = toledoWeight();
        if (!weight)
            return;
        // Must be taken before the label is overwritten, because it compares what the previous
        // reading left there with the last weight posted.
        const bool fresh = weight_->text() != LastPostedWeight;
        // A zero reading stays on the label as raw text. It then differs from LastPostedWeight, so
        // the same goods put back on the scale are posted again.
        weight_->setText(*weight);
        if (weightOf(*weight) > 0) {
            weight_->setText(shell::FormatGeneral(double(weightOf(*weight)) / 1000));
            if (fresh) {
                LastPostedWeight = weight_->text();
                Button1Click();
            }
        }
        return;
    }
    case Model::CfP15:
        // A comparison of texts: it works because GetPeso also formats with three decimals, so a
        // zero weight looks exactly like kZero. Changing one format alone would post empty
        // weighings.
        if (weight_->text() != kZero)
            Button1Click();
        // The weight is used up; only another line from the scale can bring the next posting.
        weight_->setText(kZero);
        return;
    }
}

// Called while an item is entered, to replace its quantity by the weight. When no weight is found,
// the polled models fall back to the typed quantity; a failed Toledo reading or an empty P15 label
// leaves the quantity as it is.
void CounterScale::itemEntryStep()
{
    // Button1Click has already set the quantity from the label.
    if (posting_)
        return;
    const double typed = shell::ParseFloatText(b_.quantityText());
    switch (model_) {
    case Model::None:
        return;
    case Model::Filizola: {
        // One reading: its message shown once, its weight the one used.
        const qint64 grams = weightOf(PesoBalanca());
        // A reading of 1500 gives 1.5; a reading of 0 gives what was typed.
        b_.setNextItemQuantity(grams > 0 ? double(grams) / 1000 : typed);
        return;
    }
    case Model::Toledo: {
        const std::optional<QString> weight = toledoWeight();
        if (!weight)
            return;
        if (weightOf(*weight) > 0) {
            b_.setNextItemQuantity(double(weightOf(*weight)) / 1000);
            // Shown as the automatic weighing shows it, so that its next tick
            // sees the weight it just posted and does not post it again.
            weight_->setText(shell::FormatGeneral(b_.nextItemQuantity()));
        } else {
            weight_->setText(*weight);
            b_.setNextItemQuantity(typed);
        }
        return;
    }
    case Model::CfP15:
        if (weight_->text() != kZero)
            b_.setNextItemQuantity(shell::ParseFloatText(weight_->text()));
        // Cleared once used, so the next timer tick does not post the same weighing as a second
        // item.
        weight_->setText(kZero);
        return;
    }
}

namespace {

// The shop's counter as the scale's host.
class CounterHost : public ScaleHost {
public:
    explicit CounterHost(CounterContext& counter) : c_(counter) {}
    shell::HubContext& hub() const override { return c_.hub(); }
    QWidget& scaleWindow() override { return c_.counterWindow(); }
    void placeWeight(QWidget& panel) override { c_.placeInLayout(u"overSaleGrid"_s, panel); }
    QString automaticWeighingCode() const override { return c_.settings().codigopesagemautomatico; }
    QString quantityText() const override { return c_.quantityText(); }
    double nextItemQuantity() const override { return c_.nextItemQuantity(); }
    void setNextItemQuantity(double quantity) override { c_.setNextItemQuantity(quantity); }
    void enterCode(const QString& code) override { c_.enterCode(code); }

private:
    CounterContext& c_;
};

// The scale as the counter installs it.
class ScaleFeature : public ScaleDevice {
public:
    // Creating the feature already places the hidden panel in the counter's window; the port waits
    // for setUp.
    explicit ScaleFeature(CounterContext& counter) : host(counter), scale(new CounterScale(host)) {}
    // Declared before scale on purpose: members are built in this order, and the scale's
    // constructor already calls the host.
    CounterHost host;
    void setUp() override { scale->setUp(); }
    void itemEntryStep() override { scale->itemEntryStep(); }
    CounterScale* scale;  // a child of the counter's window
};

} // namespace

std::unique_ptr<CounterFeature> installScale(CounterContext& counter) { return std::make_unique<ScaleFeature>(counter); }

CounterScale* counterScale(const CounterContext& counter)
{
    // Null both when the feature is not installed and when it is of another type, since
    // dynamic_cast passes a null through.
    const auto* f = dynamic_cast<const ScaleFeature*>(counter.feature(QString::fromLatin1(kScaleFeature)));
    return f ? f->scale : nullptr;
}

} // namespace pos::internal
