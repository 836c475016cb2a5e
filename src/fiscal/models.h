#pragma once
// The fiscal printer models the front serves: one row per model name the
// workstation configuration may hold, with its driver, its family code and
// file prefix, the Bematech library's MFD flag, and for each front
// operation the branch that serves it.
#include "fiscal/api/traits.h"
#include <QString>
#include <array>
#include <vector>

namespace fiscal::internal {

// The front operations that choose their steps by model.
enum class Op {
    Activation,     // the driver created and the family set
    CaptureSerial,  // CapturaSerial
    OpenPort,       // the port step of AbrePortaFiscal
    ClosePort,      // FechaPortaFiscal
    Check,          // VerificaImpressoraFiscal
    PrinterOn,      // IsFiscalPrinterOn
    Status,         // CheckFiscalPrinterStatus
    Rates,          // AliquotaImpressora
    Coupon,         // ImprimeCupomVenda: the opening and the item sale
    CancelItem,     // ImprimeCupomVenda: the cancel of a line of Tipo "R"
    Close,          // TotalizaCupom
    Count
};

// Who serves an operation for a model. None: the operation's default.
enum class Branch {
    None,
    Mp20Fi,      // the MP20-FI command routines
    Yanco,       // TYancoImp
    YancoApp,    // TYancoImp, then its application message (CapturaSerial)
    Bema2,       // TBema2Imp
    Daruma,      // TDarumaImp
    Sweda,       // TSwedaTermicaImp
    ElginIf500,  // TElginImp
    ElginFit,    // TElginTermicaImp
    UranoFit,    // TUranoTermicaImp
    Urano1Efc,   // TUranoImp, Dll1efc3.dll
    Schalter,    // TSchalterImp
    Epson,       // TEpsonTermicaImp
    One,         // the constant answer 1 (CheckFiscalPrinterStatus)
    Refuse,      // refused with the operation's failure (CapturaSerial)
};

struct ModelRow {
    const char* label;       // how the model is named among us ("MP2100")
    const char* name;        // the configured text
    const char* driver;      // the driver class created at activation ("" none)
    const char* familyCode;  // CodigoMarcaFiscal set at activation ("" unchanged)
    const char* filePrefix;  // PrefixoArquivoFiscal set at activation
    const char* mfdFlag;     // "Impressora" of Bemafi32.ini's [MFD] ("" none)
    std::array<Branch, size_t(Op::Count)> branches;
    PrinterTraits traits;    // what the other areas ask of the model
    Branch branch(Op op) const { return branches[size_t(op)]; }
};

const std::vector<ModelRow>& modelTable();

// The row that serves `model` in an operation: the row of that name; for a
// name no row holds, a list test on the names each branch of the operation
// serves (the name occurring as a piece of the comma-separated list), in
// the table's order. Null for an empty name or none met.
const ModelRow* rowFor(Op op, const QString& model);
Branch branchFor(Op op, const QString& model);

// Whether the configured name occurs in the list text.
bool inList(const QString& model, const QString& list);

// The Sweda models' list.
extern const char* const kSwedaList;

} // namespace fiscal::internal
