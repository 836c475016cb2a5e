#pragma once
// The payment booklets: one slip per instalment for the customer to bring
// when paying, with the shop's stub. Three layouts: the pre-printed form
// whose places the workstation's configcarne row gives (TQrCarne, over the
// work table impcarne, four slots a band), the standard pre-printed form
// (TCarneConfigurado) and the full print on plain paper (TCarneImpressao).
#include "platform/report/formpage.h"
#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

// One slot of impcarne.
struct CarneSlot {
    QString cliente, endereco, documento;
    QDate emissao, vencimento;
    std::optional<double> total;  // the originating document's total, when known
    double valor = 0;
    bool filled = false;
};
using CarneRow = std::array<CarneSlot, 4>;

class TQrCarne : public report::FormPages {
public:
    TQrCarne();

    std::vector<CarneRow> rows;
    // The rows of impcarne (one band each), read from the first.
    void load(db::Query& impCarne);
    // Reads the workstation's configcarne row: the sheet (PapelAlt and
    // PapelLargura, in millimetres, as the layout designer keeps them),
    // which is also the band, and the Left, Top and Width of the seven
    // fields of each slot. Without a row the factory places stand.
    void ConfigNota(db::Connection& local);
    void Monta();

private:
    struct Place {
        double left = 0, top = 0, width = 0;
    };
    std::map<QString, Place> places_;  // "cli1" ... "Val4"
    double heightMm_ = 119, widthMm_ = 213;
};

// The booklet of impcarne laid out on the workstation's layout row; null
// when the work table cannot be read.
std::shared_ptr<TQrCarne> layQrCarne(shell::HubContext& hub);
// The booklet of impcarne previewed (or printed with mode "P") on the
// workstation's layout; false when the report could not be laid out.
bool previewQrCarne(shell::HubContext& hub, QWidget* owner, const QString& mode = QStringLiteral("V"));

// A booklet on the printer chosen for it, the program's printer untouched:
// previewed when the choice is the current printer (or none), else printed
// there at once. False when nothing could be printed.
bool previewOrPrint(shell::HubContext& hub, QWidget* owner, std::shared_ptr<report::FormPages> form, const QString& printer);

// One instalment of the standard and full-print booklets.
struct CarneDebt {
    QString empresa;  // the shop's name, as printed
    QString cliente, endereco, bairro, cidade, cep;
    QString documento;
    QDate vencimento;
    double valor = 0;
};

// The standard pre-printed form: 8,5 x 3 inches, one band of 282 pixels
// per debt, data only, each half at its fixed places. The interest per day
// is the value times `jurosMora` percent over the days of the due date's
// month, with five decimals.
class TCarneConfigurado : public report::FormPages {
public:
    TCarneConfigurado();
    std::vector<CarneDebt> debts;
    double jurosMora = 0;
    void Monta();
    // The interest per day of one debt as printed.
    static QString jurosDia(const CarneDebt& d, double jurosMora);
};

// The full print on A4 paper: a framed slip of two halves per debt, every
// slip inside the page's margins.
class TCarneImpressao : public report::FormPages {
public:
    TCarneImpressao();
    std::vector<CarneDebt> debts;
    void Monta();
    void paintPage(int page, QPainter& painter, const QRectF& area) override;

    // The margin all round (6 mm in layout pixels), the slip's frame and
    // the line between its halves (layout pixels from the margin).
    static constexpr double kMargin = 23, kFrameWidth = 744, kHalf = 372;

private:
    static constexpr double kBand = 253;
};

} // namespace printing
