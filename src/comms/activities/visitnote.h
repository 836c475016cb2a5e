#pragma once
// The service note: the visit form a technician takes to the customer, one
// A4 page with two equal copies (one stays, one comes back signed), each
// with the company's header, the activity, its solution, the customer's
// address and the questionnaire.
#include "comms/comms_api.h"
#include "platform/print/pages.h"
#include <QImage>
#include <QString>

namespace shell {
class HubContext;
}

namespace comms::internal {

struct ActivityRow;

class TVxNotaServico : public print::PageReport {
public:
    // Both copies carry the working date and time of this moment.
    explicit TVxNotaServico(shell::HubContext& hub);

    QImage Logo;
    QString Empresa, Emissao, Numero, Criador, Responsavel, DataVisita;
    QString Cliente, Contato, Fone, Endereco, Descricao, Solucao, Valor;
    // The contact on the second copy as well (an activity's shows on the first only).
    bool ContatoSegundaVia = false;

    // The boxes from an activity: its own columns, the value with the
    // currency and the configured decimals, and the customer's (or else the
    // prospect's) contact, address and telephones.
    void fill(const ActivityRow& a);
    // The boxes of another area's document.
    void fill(const comms::ServiceNoteData& d);

    int pageCount() const override { return 1; }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

private:
    void paintCopy(QPainter& painter, double top, bool second) const;
    shell::HubContext& hub_;
};

} // namespace comms::internal
