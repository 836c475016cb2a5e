// The list of the document screen's features and their installation.
#include "stock/movement/screen/documentcontext.h"
#include "stock/movement/screen/batches.h"
#include "stock/movement/screen/cancellation.h"
#include "stock/movement/screen/conversion.h"
#include "stock/movement/screen/errata.h"
#include "stock/movement/screen/documentfilter.h"
#include "stock/movement/screen/freight.h"
#include "stock/movement/screen/payment.h"
#include "stock/movement/screen/invoicing.h"
#include "stock/movement/screen/pricechoice.h"
#include "stock/movement/screen/printchoice.h"
#include "stock/movement/screen/serials.h"
#include "stock/movement/screen/transfer.h"

namespace stock::internal {

namespace {

// Gives every feature class a factory of one plain signature, so that the table below can hold
// function pointers instead of objects. A class fits when it derives from DocumentFeature and its
// constructor takes the DocumentContext alone.
template <typename Feature>
std::unique_ptr<DocumentFeature> makeDocumentFeature(DocumentContext& screen)
{
    return std::make_unique<Feature>(screen);
}

struct ListedDocumentFeature {
    const char* name;
    DocumentFeatureFactory make;
};

// Each row must pair a class with its own kName: featureOf() looks a feature up by that name and
// then casts it to the class, so a row bearing another class's name would make the lookup end in
// null. The order of the rows is also the order the constructors run in.
const ListedDocumentFeature kDocumentFeatures[] = {
    // The filter panel stands first among the panels in the focus order;
    // the errata letter's keys take in the print panel's fields.
    {DocumentFilter::kName, &makeDocumentFeature<DocumentFilter>},
    {PrintChoice::kName, &makeDocumentFeature<PrintChoice>},
    {DocumentConversion::kName, &makeDocumentFeature<DocumentConversion>},
    {PriceChoice::kName, &makeDocumentFeature<PriceChoice>},
    {BatchPanel::kName, &makeDocumentFeature<BatchPanel>},
    {SerialPanel::kName, &makeDocumentFeature<SerialPanel>},
    {CompanyTransfer::kName, &makeDocumentFeature<CompanyTransfer>},
    {FreightPayable::kName, &makeDocumentFeature<FreightPayable>},
    {DocumentPayment::kName, &makeDocumentFeature<DocumentPayment>},
    {DocumentCancellation::kName, &makeDocumentFeature<DocumentCancellation>},
    {ErrataLetterPanel::kName, &makeDocumentFeature<ErrataLetterPanel>},
    {ConsignmentInvoicing::kName, &makeDocumentFeature<ConsignmentInvoicing>},
};

} // namespace

// The list is handed over only after the last constructor has run, so a feature's constructor
// cannot count on finding another feature through the screen.
std::vector<InstalledDocumentFeature> installDocumentFeatures(DocumentContext& screen)
{
    std::vector<InstalledDocumentFeature> installed;
    // A factory returning null would leave its feature out of the list.
    for (const ListedDocumentFeature& f : kDocumentFeatures)
        if (std::unique_ptr<DocumentFeature> made = f.make(screen))
            installed.push_back({QString::fromLatin1(f.name), std::move(made)});
    return installed;
}

} // namespace stock::internal
