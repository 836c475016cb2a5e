#pragma once
// The contract print form as the configuration screen previews a contract
// model: its picture on top, one of three headers with the customer's data,
// and the contract text. The full form belongs to the invoice and
// printed-form module; this one shows what a model will look like.
#include "platform/print/pages.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace admin::internal {

class TContratoGeral : public print::PageReport {
public:
    // The header shown: 1, 2 or 3 (the others are hidden).
    int header = 1;
    // The picture (bitmap data) and the rich text of the model.
    QByteArray picture;
    QString body;
    // The sample customer's data, as caption and value.
    QList<std::pair<QString, QString>> customer;

    int pageCount() const override { return 1; }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

} // namespace admin::internal
