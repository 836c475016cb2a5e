/*
 * Assembles a single catalogue of table definitions from many subject areas. Each area has a
 * register function, declared here, which is handed the catalogue under construction so that it
 * can add its tables. catalog() runs these functions one after another on the first request, then
 * gives the same finished, read-only object to later callers. A new area needs both a declaration
 * and a call here; with the declaration alone, its function is not run from catalog().
 */
#include "data/tabledef.h"

namespace data {

void registerDocumentTables(TableCatalog& catalog);
void registerFinanceTables(TableCatalog& catalog);
void registerPrintingTables(TableCatalog& catalog);
void registerActivityTables(TableCatalog& catalog);
void registerRegisterTables(TableCatalog& catalog);
void registerCounterTables(TableCatalog& catalog);
void registerAccountTables(TableCatalog& catalog);
void registerProductionTables(TableCatalog& catalog);
void registerSalesWorkTables(TableCatalog& catalog);
void registerReminderTables(TableCatalog& catalog);
void registerGeneralTables(TableCatalog& catalog);
void registerCommercialTables(TableCatalog& catalog);
void registerLedgerTables(TableCatalog& catalog);
void registerFuelTables(TableCatalog& catalog);
void registerTillAuditTables(TableCatalog& catalog);
void registerUserTables(TableCatalog& catalog);
void registerCustomerTables(TableCatalog& catalog);
void registerSupplierTables(TableCatalog& catalog);
void registerPlaceTables(TableCatalog& catalog);
void registerServiceInvoiceLayoutTables(TableCatalog& catalog);
void registerBookletLayoutTables(TableCatalog& catalog);
void registerMessengerTables(TableCatalog& catalog);
void registerDentalRecordTables(TableCatalog& catalog);
void registerDentalLookupTables(TableCatalog& catalog);
void registerGlassTables(TableCatalog& catalog);
void registerUnionTables(TableCatalog& catalog);
void registerAlertTables(TableCatalog& catalog);
void registerConfigurationTables(TableCatalog& catalog);
void registerCompanyTables(TableCatalog& catalog);
void registerRentalTables(TableCatalog& catalog);

const TableCatalog& catalog()
{
    // The initialiser runs on the first call only, and C++ makes other threads that arrive
    // meanwhile wait for it. A register function must therefore not call catalog(): entering the
    // same initialiser again is undefined behaviour.
    static const TableCatalog instance = [] {
        // Not const while it is being filled, since the register functions take it by non-const
        // reference.
        TableCatalog c;
        registerDocumentTables(c);
        registerFinanceTables(c);
        registerPrintingTables(c);
        registerActivityTables(c);
        registerRegisterTables(c);
        registerCounterTables(c);
        registerAccountTables(c);
        registerProductionTables(c);
        registerSalesWorkTables(c);
        registerReminderTables(c);
        registerGeneralTables(c);
        registerCommercialTables(c);
        registerLedgerTables(c);
        registerFuelTables(c);
        registerTillAuditTables(c);
        registerUserTables(c);
        registerCustomerTables(c);
        registerSupplierTables(c);
        registerPlaceTables(c);
        registerServiceInvoiceLayoutTables(c);
        registerBookletLayoutTables(c);
        registerMessengerTables(c);
        registerDentalRecordTables(c);
        registerDentalLookupTables(c);
        registerGlassTables(c);
        registerUnionTables(c);
        registerAlertTables(c);
        registerConfigurationTables(c);
        registerCompanyTables(c);
        registerRentalTables(c);
        return c;
    }();
    // The reference stays valid until the static objects are destroyed at program exit.
    return instance;
}

} // namespace data
