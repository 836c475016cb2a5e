/*
 * Answers, from a printer model's name, what the printer can do, which driver branch serves an
 * operation and whether a counter can issue a coupon on it. The answers rest on one constant
 * table, whose rows pair a branch per operation with traits worked out from a family, a voucher
 * kind and a set of bits. Branch lookups accept part of a name in some cases, while trait lookups
 * need the exact name. The table is built during static initialization, so globals of other source
 * files must not read it while they are being initialized.
 */
#include "fiscal/models.h"
#include <QStringList>

namespace fiscal::internal {

// Names joined by commas with no blanks, the form inList searches. They repeat the Sweda names of
// kTable letter for letter, so a model renamed there has to be renamed here too.
const char* const kSwedaList = "Sweda IF ST200,Sweda IF ST100,Sweda IF ST120,Sweda IF ST1000,Sweda IFS-7000 I";

namespace {

using B = Branch;
using F = PrinterFamily;
using V = VoucherKind;

// The yes/no traits a row sets; the others follow from the family and
// whether the counter sells on the model.
enum Trait : unsigned {
    // Each trait has a bit of its own, so a row can join them with | and traits() can test them
    // one by one with &. A new trait needs a free bit and a line in traits() that copies it.
    Counter = 1u << 0,           // counterSale
    CardVouchers = 1u << 1,      // printsCardVouchers
    PaymentVouchers = 1u << 2,   // printsPaymentVouchers
    DispatchNote = 1u << 3,      // printsDispatchNote
    Record60 = 1u << 4,          // capturesRecord60
    FormCode = 1u << 5,          // needsPaymentFormCode
    DiscountOver = 1u << 6,      // discountOverItemDiscounts
    PercentOver = 1u << 7,       // percentOverItemDiscounts
    TruncatesDiscount = 1u << 8, // truncatesCouponDiscount
    CutsCopies = 1u << 9,        // lines.cutsBetweenCopies
    Restarts = 1u << 10,         // restartsOnChoice
    TillText = 1u << 11,         // tillReport: the day's totals are written
    TillLines = 1u << 12,        // tillReport: printed line by line
    TillPrint = 1u << 13,        // tillReport: the memo is printed
    TableOpening = 1u << 14,     // printsTableOpening
};

// Works in two stages: first the bits and the family facts that hold for any model, then, only for
// models the counter sells on, the rules for closing a coupon and for its items.
PrinterTraits traits(F family, V voucher, unsigned set)
{
    PrinterTraits t;
    t.family = family;
    t.voucher = voucher;
    t.counterSale = set & Counter;
    t.printsCardVouchers = set & CardVouchers;
    t.printsPaymentVouchers = set & PaymentVouchers;
    t.printsDispatchNote = set & DispatchNote;
    t.capturesRecord60 = set & Record60;
    t.needsPaymentFormCode = set & FormCode;
    t.discountOverItemDiscounts = set & DiscountOver;
    t.percentOverItemDiscounts = set & PercentOver;
    t.truncatesCouponDiscount = set & TruncatesDiscount;
    t.lines.cutsBetweenCopies = set & CutsCopies;
    t.restartsOnChoice = set & Restarts;
    t.printsTableOpening = set & TableOpening;
    t.tillReport.writesTotals = set & TillText;
    t.tillReport.byLine = set & TillLines;
    // Printing line by line implies printing, so a row with TillLines does not need TillPrint:
    // FS345 sets TillText and TillLines and still gets prints. The ST rows set TillPrint alone, so
    // they print without writing the totals.
    t.tillReport.prints = set & (TillPrint | TillLines);
    t.paysExchangeForm = family == F::Epson;
    t.lines.ownItemRounding = family == F::Daruma;
    // Decided before the return below, so the thermal report does not depend on Counter, whereas
    // the report kind of the Yanco family does.
    if (family == F::UranoFit || family == F::ElginFit || family == F::Epson)
        t.report = ReportKind::Thermal;
    // Models without Counter keep the default coupon close and item rules. In the table that is
    // only the row MP20-FI 2 R.
    if (!t.counterSale)
        return t;
    if (family == F::Yanco)
        t.report = ReportKind::BematechCalls;
    // The family decides, not the model, so Mecaf, which is entered with the family of the IF 500,
    // gets PortAround as well.
    t.couponClose = family == F::ElginIf500 ? CouponCloseKind::PortAround : CouponCloseKind::Plain;
    // Only the row MP20-FI has the family Mp20 and so the width 4. MP20-FI 2 is a Bema2 and gets 3
    // like the others.
    t.lines.cancelPositionWidth = family == F::Mp20 ? 4 : 3;
    ItemRules& i = t.items;
    // Each case sets only what differs from the defaults of ItemRules. Of the families in the
    // table that sell at the counter, Schalter alone has no case and keeps all the defaults.
    switch (family) {
    case F::Mp20:
        i.keepsRowOnOpening = true;
        break;
    case F::ElginIf500:
        i.portAroundItem = true;
        break;
    // MP20-FI 2 and the Yanco rows share this customer rule although their families differ
    // elsewhere, as in the report kind.
    case F::Yanco:
    case F::Bema2:
        i.customer = CustomerKind::WithFantasia;
        break;
    case F::Urano1Efc:
        i.openingChecked = false;
        i.keepsClock = true;
        break;
    case F::Epson:
        i.customer = CustomerKind::WithoutFantasia;
        i.portBeforeOpening = true;
        break;
    case F::Daruma:
        i.closesOpenDocuments = true;
        break;
    case F::UranoFit:
        // The same customer kind as Yanco and Bema2, but this family alone also sets
        // fantasiaAsName.
        i.customer = CustomerKind::WithFantasia;
        i.fantasiaAsName = true;
        break;
    case F::ElginFit:
    case F::Sweda:
        i.customer = CustomerKind::WithoutFantasia;
        break;
    default:
        break;
    }
    return t;
}

// The thermal Bematech models the counter sells on.
constexpr unsigned kBemaThermal = Counter | CardVouchers | PaymentVouchers | Record60;
// Holds just what the five Sweda rows have in common. The ST rows add the card and payment
// vouchers and IFS-7000 does not, so a bit added here reaches all five.
constexpr unsigned kSweda = Counter | Record60 | DiscountOver | PercentOver;

// Branches in the order of Op, then the traits: activation, serial capture, port opening,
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
     {B::Yanco, B::Mp20Fi, B::Mp20Fi, B::Mp20Fi, B::Mp20Fi, B::None, B::One, B::Yanco, B::Mp20Fi, B::Mp20Fi, B::Mp20Fi},
     traits(F::Mp20, V::Mp20, Counter | CardVouchers | PaymentVouchers | TillText | TillPrint)},
    {"MP20-FI 2", "Bematech - MP20-FI 2", "TBema2Imp", "03", "bemate", "0",
     {B::Bema2, B::Bema2, B::None, B::Bema2, B::Bema2, B::Bema2, B::One, B::Bema2, B::Bema2, B::Bema2, B::Bema2},
     traits(F::Bema2, V::Bema2, Counter | CardVouchers | PaymentVouchers | Record60 | TillText | TillPrint)},
    {"MP25-FI 2", "Bematech - MP25-FI 2", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::Yanco, B::None, B::Yanco, B::Yanco, B::Yanco, B::One, B::Yanco, B::Yanco, B::Yanco, B::Yanco},
     traits(F::Yanco, V::Mp25, kBemaThermal | Restarts | TillText | TillPrint | TableOpening)},
    // The restaurant's own routines serve it; the front gives the defaults
    // but for the serial, read through the maker's library as the MP20-FI 2
    // does (the restaurant's screen needs it to open).
    {"MP20-FI 2 R", "Bematech - MP20-FI 2 R", "", "", "", "",
     {B::None, B::Bema2, B::None, B::None, B::None, B::None, B::One, B::None, B::None, B::None, B::None},
     traits(F::Restaurant, V::None, 0)},
    {"MP2000", "Bematech - MP2000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco},
     traits(F::Yanco, V::Yanco, kBemaThermal | DispatchNote | Restarts | TillText | TillPrint | TableOpening)},
    {"MP2100", "Bematech - MP2100 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco},
     traits(F::Yanco, V::Yanco, kBemaThermal | DispatchNote | Restarts | TillText | TillPrint | TableOpening)},
    {"MP3000", "Bematech - MP3000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco},
     traits(F::Yanco, V::Yanco, kBemaThermal | DispatchNote | Restarts | TillText | TillPrint)},
    {"MP4000", "Bematech - MP4000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco},
     traits(F::Yanco, V::Yanco, kBemaThermal | DispatchNote | Restarts | TillText | TillPrint | TableOpening)},
    {"MP6000", "Bematech - MP6000 TH FI", "TYancoImp", "03", "bemate", "1",
     {B::Yanco, B::YancoApp, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco},
     traits(F::Yanco, V::Yanco, kBemaThermal | DispatchNote | Restarts | TillText | TillPrint)},
    {"Yanco 8000", "Yanco 8000", "TYancoImp", "03", "bemate", "0",
     {B::Yanco, B::Yanco, B::None, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco, B::Yanco},
     traits(F::Yanco, V::Yanco, kBemaThermal | DispatchNote | FormCode | TillText | TillPrint | TableOpening)},
    {"FS345", "Daruma FS345", "TDarumaImp", "25", "080805", "",
     {B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma},
     traits(F::Daruma, V::Daruma, Counter | CardVouchers | Record60 | FormCode | PercentOver | TillText | TillLines)},
    {"FS600", "Daruma FS600", "TDarumaImp", "25", "080805", "",
     {B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma, B::Daruma},
     traits(F::Daruma, V::Daruma, Counter | CardVouchers | Record60 | FormCode | CutsCopies | TillText | TillLines)},
    {"IF 500", "Elgin ECF IF 500 1E", "TElginImp", "", "", "",
     {B::ElginIf500, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::None, B::One, B::None,
      B::ElginIf500, B::ElginIf500, B::ElginIf500},
     traits(F::ElginIf500, V::None, Counter)},
    // The IF 500's driver serves it.
    {"Mecaf", "Mecaf", "TElginImp", "", "", "",
     {B::None, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::ElginIf500, B::None, B::One, B::None, B::ElginIf500,
      B::ElginIf500, B::ElginIf500},
     traits(F::ElginIf500, V::None, Counter)},
    {"Elgin FIT", "Elgin FIT", "TElginTermicaImp", "", "", "",
     {B::ElginFit, B::ElginFit, B::ElginFit, B::ElginFit, B::ElginFit, B::ElginFit, B::One, B::ElginFit, B::ElginFit,
      B::ElginFit, B::ElginFit},
     traits(F::ElginFit, V::ElginFit, Counter | CardVouchers | Record60)},
    {"Urano FIT", "Urano FIT", "TUranoTermicaImp", "", "", "",
     {B::UranoFit, B::UranoFit, B::UranoFit, B::UranoFit, B::UranoFit, B::None, B::One, B::UranoFit, B::UranoFit,
      B::UranoFit, B::UranoFit},
     traits(F::UranoFit, V::UranoFit, Counter | CardVouchers | Record60 | FormCode)},
    {"Urano 1EFC", "Urano 1EFC", "TUranoImp", "", "", "",
     {B::Urano1Efc, B::Urano1Efc, B::Urano1Efc, B::Urano1Efc, B::Urano1Efc, B::None, B::One, B::None, B::Urano1Efc,
      B::Urano1Efc, B::Urano1Efc},
     traits(F::Urano1Efc, V::None, Counter | FormCode)},
    {"Schalter", "Schalter 5SFI 1E", "TSchalterImp", "", "", "",
     {B::Schalter, B::Schalter, B::None, B::None, B::Schalter, B::None, B::One, B::None, B::Schalter, B::Schalter,
      B::Schalter},
     traits(F::Schalter, V::None, Counter | FormCode)},
    {"IFS-7000", "Sweda IFS-7000 I", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda},
     traits(F::Sweda, V::Sweda, kSweda | TillText | TillPrint)},
    {"ST200", "Sweda IF ST200", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda},
     traits(F::Sweda, V::Sweda, kSweda | CardVouchers | PaymentVouchers | TillPrint)},
    {"ST100", "Sweda IF ST100", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda},
     traits(F::Sweda, V::Sweda, kSweda | CardVouchers | PaymentVouchers | TillPrint)},
    {"ST120", "Sweda IF ST120", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda},
     traits(F::Sweda, V::Sweda, kSweda | CardVouchers | PaymentVouchers | TillPrint)},
    {"ST1000", "Sweda IF ST1000", "TSwedaTermicaImp", "07", "sweda", "",
     {B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::Sweda, B::None, B::Sweda, B::Sweda, B::Sweda},
     traits(F::Sweda, V::Sweda, kSweda | CardVouchers | PaymentVouchers | TruncatesDiscount | TillPrint)},
    {"Epson", "Epson TM-T81FII", "TEpsonTermicaImp", "", "", "",
     {B::Epson, B::Epson, B::Epson, B::Epson, B::Epson, B::None, B::Epson, B::Epson, B::Epson, B::Epson, B::Epson},
     traits(F::Epson, V::Epson, Counter | CardVouchers | Record60 | FormCode)},
};

// The configuration's list of models, in its order.
const char* const kConfigurable[] = {
    "Bematech - MP20-FI",      "Bematech - MP20-FI 2",    "Bematech - MP25-FI 2",    "Bematech - MP20-FI 2 R",
    "Bematech - MP2000 TH FI", "Bematech - MP2100 TH FI", "Bematech - MP3000 TH FI", "Bematech - MP4000 TH FI",
    "Bematech - MP6000 TH FI", "Daruma FS345",            "Daruma FS600",            "Elgin ECF IF 500 1E",
    "Elgin FIT",               "Urano FIT",               "Urano 1EFC",              "Schalter 5SFI 1E",
    "Sweda IFS-7000 I",        "Sweda IF ST200",          "Sweda IF ST100",          "Sweda IF ST120",
    "Sweda IF ST1000",         "Yanco 8000",              "Epson TM-T81FII",         ""};

} // namespace

// Hands out the table itself, not a copy. The vector is const and does not grow, so references to
// its rows and the pointers rowFor returns stay good while the program runs.
const std::vector<ModelRow>& modelTable() { return kTable; }

// A search for a piece of text, not for a whole entry: "Sweda IF ST10" is found in kSwedaList. The
// empty name has to be refused first, because contains answers true for an empty text in any list.
bool inList(const QString& model, const QString& list) { return !model.isEmpty() && list.contains(model); }

// Finds the row in two passes, by exact name and then by a piece of the joined names of a branch.
// In the second pass the row returned is just the first one of that branch, so only its branch for
// this op means anything, not its name or traits. Returns null when neither pass matches.
const ModelRow* rowFor(Op op, const QString& model)
{
    if (model.isEmpty())
        return nullptr;
    // An exact name settles the matter even when its row has None for the op; the search by piece
    // is not tried then. It must come first, since a full name can also be a piece of a longer
    // one, as "Sweda IF ST100" is of "Sweda IF ST1000".
    for (const ModelRow& row : kTable)
        if (model == QLatin1String(row.name))
            return &row;
    // A name no row holds meets a branch only through a list test: the
    // names a branch serves, joined with commas, hold it as a piece.
    QList<Branch> seen;
    // Branches are tried in the order in which the table first shows them, and the first list that
    // holds the name wins, so moving rows can change the answer for a partial name.
    for (const ModelRow& first : kTable) {
        const Branch b = first.branch(op);
        if (b == Branch::None || seen.contains(b))
            continue;
        // Marked before the names are compared, so a branch shared by many rows is gathered and
        // tested only once.
        seen << b;
        QStringList names;
        for (const ModelRow& row : kTable)
            if (row.branch(op) == b)
                names << QLatin1String(row.name);
        // A branch with a single model has no list and is met only by the exact name: "Epson TM"
        // finds nothing for the coupon. "Sweda IF" is a piece of the five joined Sweda names, so
        // it returns the row of IFS-7000, the first of them.
        if (names.size() > 1 && inList(model, names.join(QLatin1Char(','))))
            return &first;
    }
    return nullptr;
}

Branch branchFor(Op op, const QString& model)
{
    const ModelRow* row = rowFor(op, model);
    // None stands for two cases the caller cannot tell apart here: no row was found, or the row
    // has no step for this op.
    return row ? row->branch(op) : Branch::None;
}

} // namespace fiscal::internal

namespace fiscal {

using namespace Qt::StringLiterals;

const PrinterTraits& printerTraits(const QString& model)
{
    // Answers for names no row holds, the empty one included. It is static because the function
    // returns a reference, which must outlive the call.
    static const PrinterTraits none;
    // Whole names are compared, with no search by piece as in rowFor, and the name is not trimmed:
    // a blank at its end would lead to the default traits. Callers trim first, as couponWay does.
    for (const internal::ModelRow& row : internal::modelTable())
        if (model == QLatin1String(row.name))
            return row.traits;
    return none;
}

CouponWay couponWay(const QString& model, Counter counter)
{
    // Tested first, so that a station with no printer chosen is told apart from a model that
    // cannot sell. Without this a blank name would go on to the default traits.
    if (model.trimmed().isEmpty())
        return CouponWay::NoPrinter;
    const PrinterTraits& t = printerTraits(model.trimmed());
    // For a model that sells, the counter is not looked at: FS345 answers Driver for a table just
    // as for the till.
    if (t.counterSale)
        return CouponWay::Driver;
    // The printer that keeps an account per table prints the coupon of a
    // table (the counter's pseudo-table too) from that account; nothing
    // else fills an account, so the other counters have no coupon on it.
    if (t.family == PrinterFamily::Restaurant && counter == Counter::Table)
        return CouponWay::TableAccount;
    // Reached, for instance, by MP20-FI 2 R at any counter other than Table.
    return CouponWay::Refused;
}

QString couponRefusal(const QString& model, Counter counter)
{
    // Indexed by the number of the Counter value, so the order here must follow that enum, and a
    // value added there needs its text here or the index runs past the end. Each text brings its
    // own "no" or "na", because the preposition changes with the noun.
    static const char* const where[] = {"no Caixa", "na Mesa", "no Fast Food", "no Delivery", "na Locadora", "no Caixa do Posto",
                                        "na Oficina"};
    // For a table the sentence runs "não imprime Cupom Fiscal na Mesa: nada foi vendido nem
    // cobrado". That holds only if the caller stops before it records a sale or a payment.
    return u"a Impressora Fiscal ["_s + model.trimmed() + u"] não imprime Cupom Fiscal "_s
           + QString::fromUtf8(where[int(counter)])
           + u": nada foi vendido nem cobrado. Escolha outro modelo em Configuração › Impressora Fiscal, campo "_s
             u"\"Usar Modelo Impressora Fiscal Abaixo\", ou venda em outra estação !!!"_s;
}

QString printerNotStarted(const QString& model)
{
    // This text too tells the user that nothing was sold or charged, so it belongs before any sale
    // is recorded. It differs from couponRefusal in its advice: check the printer and enter again,
    // not choose another model.
    return u"a Impressora Fiscal ["_s + model.trimmed()
           + u"] não foi iniciada nesta estação: nada foi vendido nem cobrado. Confira a impressora (ligada, cabo, porta em "_s
             u"Configuração › Impressora Fiscal), feche o sistema e entre de novo !!!"_s;
}

QStringList configurableModels()
{
    // The names are spelled as in the name column of kTable, which printerTraits compares exactly,
    // so a choice from this list finds its row. The last entry is empty and leads couponWay to
    // NoPrinter. Mecaf has a row but is not offered here.
    QStringList names;
    for (const char* name : internal::kConfigurable)
        names << QString::fromLatin1(name);
    return names;
}

} // namespace fiscal
