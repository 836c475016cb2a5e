// The payment panel's form-table picture and calculator button.
#include "pos/payment/tabelaformas.h"
#include "pos/payment/pagamento.h"
#include "platform/ui/quietabort.h"
#include "pos/api/countercontext.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// A click on the picture.
class PictureClick : public QObject {
public:
    PictureClick(QLabel* picture, CounterContext& counter) : QObject(picture), counter_(counter)
    {
        picture->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease
            || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        auto* picture = static_cast<QWidget*>(watched);
        if (!picture->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return false;
        ui::runGuarded([this] { ImFormaClick(counter_); });
        return true;
    }

private:
    CounterContext& counter_;
};

} // namespace

void fillPaymentFormCombo(shell::HubContext& hub, QComboBox* combo)
{
    const bool local = !shell::cfg::text(hub.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty();
    hub.lists().FillComboFromTable(combo, local ? hub.ZivaraLocal : hub.ZivaraRede, u"FormaPag"_s, u"Descricao"_s,
                                   u" Descricao<>'DINHEIRO' and Descricao<>'TROCA' and Descricao not like 'SANGRIA%'"_s,
                                   QString(), false, true);
}

void ImFormaClick(CounterContext& counter)
{
    shell::HubContext& hub = counter.hub();
    shell::OpenLookupTableEditor(hub, u"FormaPagamento"_s, QString(), paymentPanel(counter).Forma2);
    for (QComboBox* combo : {paymentPanel(counter).Forma2, paymentPanel(counter).Forma3, paymentPanel(counter).Forma4}) {
        combo->clear();
        fillPaymentFormCombo(hub, combo);
    }
}

void addFormTableAndCalculator(CounterContext& counter, QHBoxLayout* row)
{
    QPushButton* calculator = counter.counterWindow().findChild<QPushButton*>(u"Maquina"_s);
    calculator->setParent(paymentPanel(counter).PnForma);
    calculator->setText(u"F6 Cálculo"_s);
    calculator->setFocusPolicy(Qt::NoFocus);
    row->addWidget(calculator);

    auto* picture = new QLabel(paymentPanel(counter).PnForma);
    picture->setObjectName(u"ImForma"_s);
    picture->setToolTip(u"Click aqui para Editar a Tabela de Forma de Pagamento"_s);
    picture->setCursor(Qt::PointingHandCursor);
    const QString file = counter.hub().inProgramFolder(u"bmp/f3dbedit.bmp"_s);
    if (QFile::exists(file))
        picture->setPixmap(QPixmap(file));
    else
        picture->setText(u"<u>Formas</u>"_s);
    new PictureClick(picture, counter);
    row->addWidget(picture);
}

} // namespace pos::internal
