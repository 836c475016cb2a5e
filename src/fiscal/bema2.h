#pragma once
// The twin driver of the Bematech library for the "Bematech - MP20-FI 2".
#include "fiscal/yanco.h"

namespace fiscal::internal {

class TBema2Imp : public TYancoImp {
public:
    using TYancoImp::TYancoImp;

    bool GravaNumeroSerie() override;
    void BematechRetornaInformacao(const QString& name, QString& value) override;

    QString className() const override { return QStringLiteral("TBema2Imp"); }
    DriverCapabilities capabilities() const override;
    // It has no report from a list of lines and no register-E file.
    int printReportLines(const QStringList&) override { return 0; }
    void registerEFile(const QString&, const QString&) override {}

protected:
    bool cashLastWhenChangeGiven() const override { return false; }
    bool fuelStationLayout() const override { return false; }
};

} // namespace fiscal::internal
