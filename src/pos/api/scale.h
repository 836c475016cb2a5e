#pragma once
// The counter's weighing scale, for every counter that weighs: the scale is
// built over a small host (its window, where its weight shows, the quantity
// of the next item), set up from the workstation's settings, weighs
// automatically on TempoBalanca and gives item entry its scale step.
#include "platform/devices/scale/scales.h"
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QTimer;
class QWidget;

namespace shell {
class HubContext;
}

namespace pos::internal {

// What the scale asks of the counter it weighs for.
class ScaleHost {
public:
    virtual ~ScaleHost() = default;
    virtual shell::HubContext& hub() const = 0;
    // The window the weight's panel belongs to, and where it shows.
    virtual QWidget& scaleWindow() = 0;
    virtual void placeWeight(QWidget& panel) = 0;
    // The product the automatic weighing posts (empty: none).
    virtual QString automaticWeighingCode() const = 0;
    // The quantity shown for the next item, and the one it is entered with.
    virtual QString quantityText() const = 0;
    virtual double nextItemQuantity() const = 0;
    virtual void setNextItemQuantity(double quantity) = 0;
    // Types `code` into the entry line and presses Enter.
    virtual void enterCode(const QString& code) = 0;
};

// One weight field of a C&F line ("L" net, "B" gross) as "0,000"; nothing
// when the field is no weight (a letter in it, two decimal marks): the
// label keeps the last weight read.
std::optional<QString> GetPeso(const QString& line, QChar letter);

class CounterScale : public QObject {
    Q_OBJECT
public:
    enum class Model { None, CfP15, Filizola, Toledo };
    static Model modelOf(const QString& text);

    // `host` outlives the scale (the scale is a child of its window).
    explicit CounterScale(ScaleHost& host);
    ~CounterScale() override;

    // The scale step of applying the counter's configuration.
    void setUp();
    // One tick of the automatic weighing (TempoBalancaTimer).
    void TempoBalancaTimer();
    // Posts the automatic weighing product with the shown weight.
    void Button1Click();
    // The scale step of item entry for a weighable product: sets the
    // quantity of the next item (nothing while the automatic weighing posts
    // the weight it shows).
    void itemEntryStep();
    // One Filizola reading with its message; the weight text.
    QString PesoBalanca();

    Model model() const { return model_; }
    // The label's text at the last automatic posting.
    QString LastPostedWeight;

private:
    void CommBalancaLine(const QByteArray& line);
    void CommBalancaError(QSerialPort::SerialPortError error);
    void CommBalancaLineErrors(const devices::LineErrorCounts& added);
    devices::SerialLine serialLine() const;
    // Toledo: AbrePorta then PegaPeso; the steady weight's text, or nothing:
    // the port did not open (message shown) or the scale gave no weight
    // (the label then shows "Erro!").
    std::optional<QString> toledoWeight();
    void attention(const QString& text, bool withNickname = true);

    ScaleHost& b_;
    // PnPeso with the label PesoLiquido, and the automatic weighing's timer
    // TempoBalanca.
    QFrame* panel_ = nullptr;
    QLabel* weight_ = nullptr;
    QTimer* timer_ = nullptr;
    Model model_ = Model::None;
    devices::LineScale lineScale_;
    std::unique_ptr<devices::PolledScale> polled_;
    bool ticking_ = false;
    bool posting_ = false;  // Button1Click is entering its line
};

} // namespace pos::internal

namespace pos {

using ScaleHost = internal::ScaleHost;
using CounterScale = internal::CounterScale;
using internal::GetPeso;

} // namespace pos
