#include "fiscal/models.h"
#include <QStringList>

namespace fiscal::internal {

const char* const kSwedaList = "Sweda IF ST200,Sweda IF ST100,Sweda IF ST120,Sweda IF ST1000,Sweda IFS-7000 I";

namespace {

using B = Branch;

// Branches in the order of Op: activation, serial capture, port opening,
// port closing, check, printer on, status, rates, coupon, item cancel,
// close.
//
// Where a model had no step of its own while its sister models had one, it
// takes the sister's: MP4000 and MP6000 those of MP2000, IFS-7000 those of
// the other Sweda models, Mecaf those of IF 500, MP20-FI 2 the Bematech
// rate check; every driver that can cancel an item cancels the lines of
// Tipo "R". A model without a document status answers 1.
const std::vector<ModelRow> kTable{
    // label, name, driver, family, prefix, MFD flag
    {"MP20-FI", "Bematech - MP20-FI", "TMp20Imp", "03", "bemate", "0",
     {B::Yanco, B::Mp20Fi, B::Mp20Fi, B::Mp20Fi, B::Mp20Fi, B::None, B::One, B::Yanco, B::Mp20Fi, B::Mp20Fi, B::Mp20Fi}},
    {"MP20-FI 2", "Bematech - MP20-FI 2", "TBema2Imp", "03", "bemate", "0",
     {B::Bema2, B::Bema2, B::None, B::Bema2, B::Bema2, B::Bema2, B::One, B::Bema2, B::Bema2, B::Bema2, B::Bema2}},
    {"MP25-FI 2", "Bematech - MP25-FI 2", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::Yanco, B::None, B::Yanco, B::Yanco, B::Yanco, B::One, B::Yanco, B::Yanco, B::Yanco, B::Yanco}},
    // The restaurant's own routines serve it; the front refuses the serial
    // capture and gives the defaults.
    {"MP20-FI 2 R", "Bematech - MP20-FI 2 R", "", "", "", "",
     {B::None, B::Refuse, B::None, B::None, B::None, B::None, B::One, B::None, B::None, B::None, B::None}},
    {"MP2000", "Bematech - MP2000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco}},
    {"MP2100", "Bematech - MP2100 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco}},
    {"MP3000", "Bematech - MP3000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco}},
    {"MP4000", "Bematech - MP4000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco}},
    {"MP6000", "Bematech - MP6000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco}},
    {"Yanco 8000", "Yanco 8000", "TYancoImp", "03", "bemate", "0",
     {B::Yanco, B::Yanco, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco}},
    {"FS345", "Daruma FS345", "TDarumaImp", "25", "080805", "",
     {B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma}},
    {"FS600", "Daruma FS600", "TDarumaImp", "25", "080805", "",
     {B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma}},
    {"IF 500", "Elgin ECF IF 500 1E", "TElginImp", "", "", "",
     {B::ElginIf500, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::None, B::One, B::None,
      B::ElginIf500, B::ElginIf500, B::ElginIf500}},
    // No driver of its own: the IF 500 operations need none.
    {"Mecaf", "Mecaf", "", "", "", "",
     {B::None, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::None, B::One, B::None, B::ElginIf500,
      B::ElginIf500, B::ElginIf500}},
    {"Elgin FIT", "Elgin FIT", "TElginTermicaImp", "", "", "",
     {B::ElginFit, B::ElginFit, B::ElginFit, B::ElginFit, B::ElginFit, B::ElginFit, B::One, B::ElginFit, B::ElginFit,
      B::ElginFit, B::ElginFit}},
    {"Urano FIT", "Urano FIT", "TUranoTermicaImp", "", "", "",
     {B::UranoFit, B::UranoFit, B::UranoFit, B::UranoFit, B::UranoFit, B::None, B::One, B::UranoFit, B::UranoFit,
      B::UranoFit, B::UranoFit}},
    {"Urano 1EFC", "Urano 1EFC", "TUranoImp", "", "", "",
     {B::Urano1Efc, B::Urano1Efc, B::Urano1Efc, B::Urano1Efc, B::Urano1Efc, B::None, B::One, B::None, B::None, B::None,
      B::None}},
    {"Schalter", "Schalter 5SFI 1E", "TSchalterImp", "", "", "",
     {B::Schalter, B::Schalter, B::None, B::None, B::Schalter, B::None, B::One, B::None, B::None, B::None, B::None}},
    {"IFS-7000", "Sweda IFS-7000 I", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda}},
    {"ST200", "Sweda IF ST200", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda}},
    {"ST100", "Sweda IF ST100", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda}},
    {"ST120", "Sweda IF ST120", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda}},
    {"ST1000", "Sweda IF ST1000", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda}},
    {"Epson", "Epson TM-T81FII", "TEpsonTermicaImp", "", "", "",
     {B::Epson, B::Epson, B::Epson, B::Epson, B::Epson, B::None, B::Epson, B::Epson, B::None, B::None, B::None}},
};

} // namespace

const std::vector<ModelRow>& modelTable() { return kTable; }

bool inList(const QString& model, const QString& list) { return !model.isEmpty() && list.contains(model); }

const ModelRow* rowFor(Op op, const QString& model)
{
    if (model.isEmpty())
        return nullptr;
    for (const ModelRow& row : kTable)
        if (model == QLatin1String(row.name))
            return &row;
    // A name no row holds meets a branch only through a list test: the
    // names a branch serves, joined with commas, hold it as a piece.
    QList<Branch> seen;
    for (const ModelRow& first : kTable) {
        const Branch b = first.branch(op);
        if (b == Branch::None || seen.contains(b))
            continue;
        seen << b;
        QStringList names;
        for (const ModelRow& row : kTable)
            if (row.branch(op) == b)
                names << QLatin1String(row.name);
        if (names.size() > 1 && inList(model, names.join(QLatin1Char(','))))
            return &first;
    }
    return nullptr;
}

Branch branchFor(Op op, const QString& model)
{
    const ModelRow* row = rowFor(op, model);
    return row ? row->branch(op) : Branch::None;
}

} // namespace fiscal::internal
