// The counter's weighing scale. Three kinds are served, by the workstation's
// scale model: the C&F P15 sends its lines by itself; Filizola and Toledo
// answer a request (their frames in platform/devices/scale/scales.h).
#include "pos/devices/balanca.h"
#include "platform/os/serialports.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "pos/counter/balcao.h"
#include "pos/devices/leitor.h"
#include "pos/items/seriebalcao.h"
#include "shell/hub/dazivid.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

const QString kZero = u"0,000"_s;

// The weight of a Filizola or Toledo text: a whole number, present when > 0.
qint64 weightOf(const QString& text) { return shell::ParseIntegerText(text); }

// The codes of the scale's settings (the first character of the list entry).
int code(const QString& setting) { return int(shell::ParseIntegerText(setting.left(1))); }

} // namespace

std::optional<QString> GetPeso(const QString& line, QChar letter)
{
    qsizetype start = 0;
    if (letter == u'L') {
        const qsizetype t = line.indexOf(u'T');
        start = t < 0 ? 0 : t;
    }
    const qsizetype end = line.indexOf(letter);
    QString field = end < 0 || end < start ? QString() : line.mid(start, end - start + 1);
    field.replace(u'.', u',');
    QString kept;
    for (const QChar c : field)
        if (c.isDigit() || c == u',')
            kept += c;
    if (kept.isEmpty())
        kept = u"0"_s;
    if (kept.count(u',') > 1)
        return std::nullopt;
    double value = 0;
    if (!shell::TryTextToFloat(kept, value))
        return std::nullopt;
    return shell::FormatNumberText(value, 3);
}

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

CounterScale::CounterScale(TBalcao& counter) : QObject(&counter), b_(counter)
{
    setObjectName(u"CounterScale"_s);
    connect(&lineScale_, &devices::LineScale::lineReceived, this,
            ui::guarded([this](const QByteArray& line) { CommBalancaLine(line); }));
    connect(&lineScale_, &devices::LineScale::lineFailed, this,
            ui::guarded([this](QSerialPort::SerialPortError e) { CommBalancaError(e); }));
}

CounterScale::~CounterScale() = default;

void CounterScale::attention(const QString& text, bool withNickname)
{
    ui::ShowMessageBox(withNickname ? b_.hub().setting(u"ApelidoUsuario"_s) + text : text, u"Atenção"_s, u"OK"_s, 0,
                       ui::clRed);
}

devices::SerialLine CounterScale::line() const
{
    const shell::TFormDazivid& hub = b_.hub();
    devices::SerialLine l;
    l.device = os::serialPortDevice(QString::number(shell::ParseIntegerText(hub.setting(u"PortaBalanca"_s))));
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
        l.baudRate = rates[std::clamp(code(hub.setting(u"BalancaBaudrate"_s)), 0, 8)];
        l.dataBits = bits[std::clamp(code(hub.setting(u"BalancaDataBits"_s)), 0, 4)];
        l.parity = parities[std::clamp(code(hub.setting(u"BalancaParity"_s)), 0, 4)];
    }
    return l;
}

void CounterScale::setUp()
{
    b_.PnPeso->hide();
    lineScale_.close();
    polled_.reset();
    model_ = modelOf(b_.hub().setting(u"Balanca"_s));
    switch (model_) {
    case Model::None:
        return;
    case Model::Filizola: {
        b_.PnPeso->show();
        polled_ = std::make_unique<devices::PolledScale>(devices::PolledScale::Kind::Filizola);
        if (!polled_->open(line())) {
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
        b_.PnPeso->show();
        polled_ = std::make_unique<devices::PolledScale>(devices::PolledScale::Kind::Toledo);
        if (!polled_->open(line()))
            attention(u"Falha na Abertura da Porta da Balança!!!"_s, false);
        return;
    case Model::CfP15:
        b_.PnPeso->show();
        if (!lineScale_.open(line()))
            attention(u", Erro abrindo por de Comunicação !!!"_s);
        return;
    }
}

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

bool CounterScale::toledoReading(std::optional<QString>& weight)
{
    weight.reset();
    if (!polled_ || !polled_->open(line())) {
        attention(u"Falha na Abertura da Porta da Balança !!!"_s, false);
        return false;
    }
    const devices::ScaleReading r = polled_->read();
    if (r.status == devices::ScaleReading::Status::Stable && !r.weight.isEmpty())
        weight = r.weight;
    return true;
}

void CounterScale::CommBalancaLine(const QByteArray& bytes)
{
    const QString text = QString::fromLatin1(bytes);
    if (!text.contains(u"N0"_s))
        return;
    // A field that is no number leaves the label as it was.
    if (const std::optional<QString> net = GetPeso(text, u'L'))
        b_.PesoLiquido->setText(*net);
    if (shell::ParseFloatText(b_.PesoLiquido->text()) == 0)
        if (const std::optional<QString> gross = GetPeso(text, u'B'))
            b_.PesoLiquido->setText(*gross);
}

void CounterScale::CommBalancaError(QSerialPort::SerialPortError error)
{
    const QString text = error == QSerialPort::ReadError || error == QSerialPort::ResourceError
                             ? u"An I/O error occurred during communications with the device."_s
                             : QString();
    attention(u", "_s + text);
}

void CounterScale::Button1Click()
{
    CounterModule& m = counterModule();
    m.QuantidadeProximoItem = shell::ParseFloatText(b_.PesoLiquido->text());
    b_.DEntrada->setText(b_.settings().codigopesagemautomatico);
    int key = 13;
    b_.DEntradaKeyPress(b_.DEntrada, key);
}

void CounterScale::TempoBalancaTimer()
{
    // A tick waits while the last one is still busy (its message open).
    if (ticking_)
        return;
    ticking_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};

    switch (model_) {
    case Model::None:
        return;
    case Model::Filizola: {
        // A weight that stays on the scale is posted once; it is posted again
        // after a reading without it.
        const QString text = PesoBalanca();
        if (weightOf(text) <= 0) {
            LastPostedWeight.clear();
            return;
        }
        b_.PesoLiquido->setText(shell::FormatGeneral(double(weightOf(text)) / 1000));
        if (b_.PesoLiquido->text() == LastPostedWeight)
            return;
        LastPostedWeight = b_.PesoLiquido->text();
        Button1Click();
        return;
    }
    case Model::Toledo: {
        std::optional<QString> weight;
        if (!toledoReading(weight))
            return;
        if (!weight) {
            b_.PesoLiquido->setText(u"Erro!"_s);
            return;
        }
        const bool fresh = b_.PesoLiquido->text() != LastPostedWeight;
        b_.PesoLiquido->setText(*weight);
        if (weightOf(*weight) > 0) {
            b_.PesoLiquido->setText(shell::FormatGeneral(double(weightOf(*weight)) / 1000));
            if (fresh) {
                LastPostedWeight = b_.PesoLiquido->text();
                Button1Click();
            }
        }
        return;
    }
    case Model::CfP15:
        if (b_.PesoLiquido->text() != kZero)
            Button1Click();
        b_.PesoLiquido->setText(kZero);
        return;
    }
}

void CounterScale::itemEntryStep()
{
    CounterModule& m = counterModule();
    const double typed = shell::ParseFloatText(b_.QtdeDisplay->text());
    switch (model_) {
    case Model::None:
        return;
    case Model::Filizola:
        if (weightOf(PesoBalanca()) > 0)
            m.QuantidadeProximoItem = double(weightOf(PesoBalanca())) / 1000;
        else
            m.QuantidadeProximoItem = typed;
        return;
    case Model::Toledo: {
        std::optional<QString> weight;
        if (!toledoReading(weight))
            return;
        if (!weight) {
            b_.PesoLiquido->setText(u"Erro!"_s);
            return;
        }
        if (weightOf(*weight) > 0) {
            m.QuantidadeProximoItem = double(weightOf(*weight)) / 1000;
            // Shown as the automatic weighing shows it, so that its next tick
            // sees the weight it just posted and does not post it again.
            b_.PesoLiquido->setText(shell::FormatGeneral(m.QuantidadeProximoItem));
        } else {
            b_.PesoLiquido->setText(*weight);
            m.QuantidadeProximoItem = typed;
        }
        return;
    }
    case Model::CfP15:
        if (b_.PesoLiquido->text() != kZero)
            m.QuantidadeProximoItem = shell::ParseFloatText(b_.PesoLiquido->text());
        b_.PesoLiquido->setText(kZero);
        return;
    }
}

CounterScale* counterScale(const TBalcao& counter) { return counter.findChild<CounterScale*>(u"CounterScale"_s); }

void wireDevices(TBalcao& counter)
{
    auto* scale = new CounterScale(counter);
    QObject::connect(counter.TempoBalanca, &QTimer::timeout, scale, ui::guarded([scale] { scale->TempoBalancaTimer(); }));
    new CounterReader(counter);
    wireSerialPanel(counter);
}

void applyDeviceSettings(TBalcao& counter)
{
    if (CounterScale* scale = counterScale(counter))
        scale->setUp();
    if (CounterReader* reader = counterReader(counter))
        reader->setUp();
}

} // namespace pos::internal
