// The front screen's weighing scale: the shop's scale, hosted by the table
// service. Its weight shows under the table views; a weighed product ordered
// on the strip takes its quantity from it, and with a product configured for
// automatic weighing every new weight is ordered for the focused table.
#include "restaurant/salao.h"
#include "pos/api/scale.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/routines/conversions.h"
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

class FrontScale : public pos::ScaleHost {
public:
    FrontScale(shell::HubContext& hub, TRestaurante& screen) : hub_(hub), s_(screen), scale(new pos::CounterScale(*this)) {}
    shell::HubContext& hub() const override { return hub_; }
    QWidget& scaleWindow() override { return s_; }
    void placeWeight(QWidget& panel) override
    {
        // Under the table views.
        for (QBoxLayout* box : s_.Pagina->parentWidget()->findChildren<QBoxLayout*>())
            if (const int at = box->indexOf(s_.Pagina); at >= 0) {
                box->insertWidget(at + 1, &panel);
                return;
            }
    }
    QString automaticWeighingCode() const override { return code; }
    QString quantityText() const override { return s_.QtdeProdutos->text(); }
    double nextItemQuantity() const override { return shell::ParseFloatText(s_.QtdeProdutos->text()); }
    void setNextItemQuantity(double quantity) override { s_.QtdeProdutos->setText(shell::FormatGeneral(quantity)); }
    void enterCode(const QString& product) override
    {
        // The order goes through the strip's Enter with all its checks; a
        // refusal (shown there) loses this weight and the scale goes on.
        if (!ui::runGuarded([&] { s_.PesoConstante(product); })) {
            s_.DEntrada->clear();
            s_.QtdeProdutos->setText(u"1"_s);
        }
    }

    QString code;  // configgrl.codigopesagemautomatico
private:
    shell::HubContext& hub_;
    TRestaurante& s_;

public:
    pos::CounterScale* scale;  // a child of the screen
};

void TRestaurante::setUpScale(const QString& automaticCode)
{
    if (!scale_)
        scale_ = std::make_shared<FrontScale>(hub_, *this);
    scale_->code = automaticCode.trimmed();
    scale_->scale->setUp();
    showScale();
}

void TRestaurante::showScale()
{
    // The weight shows on the table views when the workstation asks for it.
    if (QWidget* panel = findChild<QWidget*>(u"PnPeso"_s))
        panel->setVisible(scale_ && scale_->scale->model() != pos::CounterScale::Model::None
                          && shell::cfg::isOn(hub_, shell::cfg::localOption::ruzavirativarbalanca) && !onDeliveryPage());
}

void TRestaurante::weighItem()
{
    if (scale_)
        scale_->scale->itemEntryStep();
}

void TRestaurante::TempoBalancaTimer()
{
    if (scale_)
        scale_->scale->TempoBalancaTimer();
}

void TRestaurante::PesoConstante(const QString& code)
{
    if (!DbMesa->isReadOnly())
        DbMesa->setText(mesaFocada_.trimmed().isEmpty() ? u"001"_s : mesaFocada_);
    DbPessoas->setText(u"1"_s);
    DEntrada->setText(code);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    DEntradaKeyPress(&enter);
}

} // namespace restaurant::internal
