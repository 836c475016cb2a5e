// The change handed to the customer: the confirmation of the change panel
// and the change slip.
#include "pos/payment/pagamento.h"
#include "fiscal/fiscal_api.h"
#include "pos/api/countercontext.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QLineEdit>
#include <QPushButton>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

QByteArray changeSlip(const QString& companyName, const QString& workingDate, const QString& currency, double change)
{
    QByteArray out;
    auto line = [&out](const QString& text) {
        out += text.toLatin1();
        out += "\n\r";
    };
    for (int i = 0; i < 4; ++i)
        line(u" "_s);
    const QString company = shell::RemoveAccents(companyName).left(46);
    line(QString((46 - company.size()) / 2, u' ') + company);
    for (int i = 0; i < 2; ++i)
        line(u" "_s);
    line(QChar(14) + u" Data:"_s + workingDate);
    line(u" "_s);
    line(QChar(14) + u" Valor:"_s + currency + u" "_s + shell::FormatNumberText(change, 2));
    for (int i = 0; i < 4; ++i)
        line(QString());
    line(u"Zivara - Gestao Comercial"_s);
    for (int i = 0; i < 4; ++i)
        line(QString());
    return out;
}

void TrocoOkClick(CounterContext& b)
{
    PaymentPanel* p = PaymentPanel::of(b);
    shell::HubContext& hub = b.hub();
    fiscal::MostraTorreSeLigada(hub, u" Caixa Livre"_s);
    // The change row is the posting's (with the sale's other cash rows);
    // here the slip is printed and the counter goes back to item entry.
    if (b.options().caixaimprimetroco) {
        const QByteArray slip = changeSlip(shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa), shell::cfg::text(hub.settings, shell::cfg::DataDisplay),
                                           shell::cfg::text(hub.settings, shell::cfg::GlobalMoeda), p->troco);
        if (p->printSlip) {
            p->printSlip(slip);
        } else {
            shell::TRAWPrinter printer;
            if (printer.GetDefaultPrinter() && printer.BeginDoc()) {
                printer.WriteBuffer(slip.constData(), slip.size());
                printer.EndDoc();
            }
        }
    }
    paymentPanel(b).PnTroco->hide();
    b.focusEntry();
}

} // namespace pos::internal
