// The rental counter's weighing scale: the shop's scale, hosted by the
// rental counter. Its weight shows where the counter's weight panel stands;
// a weighable product entered without a scale label takes its quantity from
// it.
#include "videorental/cnbalcao.h"
#include "pos/api/scale.h"
#include "shell/routines/conversions.h"
#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace videorental::internal {

class RentalScaleHost : public pos::ScaleHost {
public:
    RentalScaleHost(shell::HubContext& hub, TCnBalcao& counter) : hub_(hub), c_(counter) {}
    shell::HubContext& hub() const override { return hub_; }
    QWidget& scaleWindow() override { return c_; }
    void placeWeight(QWidget& panel) override
    {
        // In the place of the counter's own weight label.
        QLabel*& old = c_.PnPeso;
        if (auto* box = old ? qobject_cast<QBoxLayout*>(old->parentWidget()->layout()) : nullptr) {
            box->insertWidget(box->indexOf(old), &panel);
            delete old;
            old = nullptr;
        }
    }
    QString automaticWeighingCode() const override { return {}; }
    QString quantityText() const override { return c_.QtdeDisplay->text(); }
    double nextItemQuantity() const override { return c_.QuantidadePendente; }
    void setNextItemQuantity(double quantity) override { c_.QuantidadePendente = quantity; }
    void enterCode(const QString& code) override { c_.enterCode(code); }

private:
    shell::HubContext& hub_;
    TCnBalcao& c_;
};

void TCnBalcao::setUpScale()
{
    if (!scale_) {
        scaleHost_ = std::make_shared<RentalScaleHost>(hub_, *this);
        scale_ = new pos::CounterScale(*scaleHost_);
    }
    scale_->setUp();
}

void TCnBalcao::weighItem()
{
    if (scale_)
        scale_->itemEntryStep();
}

} // namespace videorental::internal
