// The printing area's screens in the screen table.
#include "printing/printing_api.h"
#include "printing/api/forminternet.h"
#include "printing/api/notafiscalvenda.h"
#include "printing/api/notaservico.h"
#include "printing/designer/forms.h"

namespace printing {

void registerScreens()
{
    registerNotaFiscalVenda();
    registerFormInternet();
    registerServiceInvoiceScreens();
    internal::designer::registerDesignerScreens();
}

} // namespace printing
