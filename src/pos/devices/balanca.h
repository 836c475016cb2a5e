#pragma once
// The counter's weighing scale: the set-up from the workstation's settings,
// the automatic weighing of TempoBalanca and the scale step of item entry.
#include "platform/devices/scale/scales.h"
#include "pos/api/countercontext.h"
#include <QObject>

class QFrame;
class QLabel;
class QTimer;
#include <QString>
#include <memory>
#include <optional>

namespace pos::internal {


// One weight field of a C&F line ("L" net, "B" gross) as "0,000"; nothing
// when the field is no weight (a letter in it, two decimal marks): the
// label keeps the last weight read.
std::optional<QString> GetPeso(const QString& line, QChar letter);

class CounterScale : public QObject {
    Q_OBJECT
public:
    enum class Model { None, CfP15, Filizola, Toledo };
    static Model modelOf(const QString& text);

    explicit CounterScale(CounterContext& counter);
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
    // The weight shown over the sale grid.
    QString shownWeight() const;
    // The label's text at the last automatic posting.
    QString LastPostedWeight;

private:
    void CommBalancaLine(const QByteArray& line);
    void CommBalancaError(QSerialPort::SerialPortError error);
    devices::SerialLine serialLine() const;
    // Toledo: AbrePorta then PegaPeso; the steady weight's text, or nothing:
    // the port did not open (message shown) or the scale gave no weight
    // (the label then shows "Erro!").
    std::optional<QString> toledoWeight();
    void attention(const QString& text, bool withNickname = true);

    CounterContext& b_;
    // PnPeso with the label PesoLiquido, and the automatic weighing's timer
    // TempoBalanca.
    QFrame* panel_ = nullptr;
    QLabel* weight_ = nullptr;
    QTimer* timer_ = nullptr;
    Model model_ = Model::None;
    devices::LineScale lineScale_;
    std::unique_ptr<devices::PolledScale> polled_;
    bool ticking_ = false;
};

// Builds the scale's weight over the sale grid and its timer; installed as
// kScaleFeature.
std::unique_ptr<CounterFeature> installScale(CounterContext& counter);
// The counter's scale (made with the counter).
CounterScale* counterScale(const CounterContext& counter);

} // namespace pos::internal
