#pragma once
// The counter's weighing scale: the set-up from the workstation's settings,
// the automatic weighing of TempoBalanca and the scale step of item entry.
#include "platform/devices/scale/scales.h"
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace pos::internal {

class TBalcao;

// One weight field of a C&F line ("L" net, "B" gross) as ",0.000"; nothing
// when the field holds two decimal commas (no number).
std::optional<QString> GetPeso(const QString& line, QChar letter);

class CounterScale : public QObject {
    Q_OBJECT
public:
    enum class Model { None, CfP15, Filizola, Toledo };
    static Model modelOf(const QString& text);

    explicit CounterScale(TBalcao& counter);
    ~CounterScale() override;

    // The scale step of applying the counter's configuration.
    void setUp();
    // One tick of the automatic weighing (TempoBalancaTimer).
    void TempoBalancaTimer();
    // Posts the automatic weighing product with the shown weight.
    void Button1Click();
    // The scale step of item entry for a weighable product: sets the
    // quantity of the next item.
    void itemEntryStep();
    // One Filizola reading with its message; the weight text.
    QString PesoBalanca();

    Model model() const { return model_; }
    // The label's text at the last automatic posting.
    QString LastPostedWeight;

private:
    void CommBalancaLine(const QByteArray& line);
    void CommBalancaError(QSerialPort::SerialPortError error);
    devices::SerialLine line() const;
    // Toledo: AbrePorta then PegaPeso; the weight text, or nothing when the
    // scale gave none (the label then shows "Erro!"); false when the port
    // did not open (message shown).
    bool toledoReading(std::optional<QString>& weight);
    void attention(const QString& text, bool withNickname = true);

    TBalcao& b_;
    Model model_ = Model::None;
    devices::LineScale lineScale_;
    std::unique_ptr<devices::PolledScale> polled_;
    bool ticking_ = false;
};

// The counter's scale (made with the counter).
CounterScale* counterScale(const TBalcao& counter);
// Creates the counter's scale and reader and wires their timers and panels.
void wireDevices(TBalcao& counter);
// The devices' step of applying the counter's configuration.
void applyDeviceSettings(TBalcao& counter);

} // namespace pos::internal
