#pragma once
// Copies of products: a run of consecutive codes made from the current
// product, the current product in every company that lacks it, the listed
// products into another company, and the prices and classifications of one
// company's products carried to the same codes of the others.
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {
class HubContext;
}

namespace stock::internal {

class TEstoqueArquivos;

enum class CloneMode { Quantity, AllCompanies, AllToCompany, CopyPrices };

struct CloneChoice {
    CloneMode mode = CloneMode::Quantity;
    QString code;      // EdCodigoClone
    QString quantity;  // EdClone
    QString company;   // the target (AllToCompany) or the source (CopyPrices)
};

// The codes a run of `quantity` copies from the typed code takes: numbers
// counted on from the typed one, left zeros kept to its length. Empty, with
// the refusal in `refusal`, when the code cannot be counted on.
QStringList cloneCodes(const QString& typed, qint64 quantity, QString* refusal);

// How a run ended: the control a refusal focuses ("EdCodigoClone",
// "EdClone", "CbEmpresaClone", "CbEmpresaPreco"), empty when it ran.
struct CloneOutcome {
    QString focus;
    bool ran() const { return focus.isEmpty(); }
};

class ProductCloner {
public:
    ProductCloner(shell::HubContext& hub, TEstoqueArquivos& module);
    // The gauge of the panel: its maximum, then each position reached.
    std::function<void(int maximum)> setMaximum;
    std::function<void(int position)> setPosition;
    // Runs a mode over the product list of the module (its current row for
    // the copies of one product). The messages are shown here; the caller
    // refreshes the list.
    CloneOutcome run(const CloneChoice& choice);

private:
    bool exists(const QString& code, const QString& company);
    void copyCurrent(const QString& field, const QString& value);
    void saveCurrent();
    QString nick() const;
    CloneOutcome quantityRun(const CloneChoice& choice);
    CloneOutcome allCompanies();
    CloneOutcome allToCompany(const QString& company);
    CloneOutcome copyPrices(const QString& source);

    shell::HubContext& hub_;
    TEstoqueArquivos& module_;
};

} // namespace stock::internal
