#include "stock/stock_api.h"
#include "data/documentkinds.h"
#include "platform/ui/quietabort.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "stock/api/product.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/screen/kitescolha.h"
#include "stock/product/screen/estoquecadastro.h"
#include "stock/product/screen/listaprodutoscaixa.h"
#include "stock/rules/stockrecount.h"
#include "stock/tools/tools.h"

namespace stock {

void EditarProduto(shell::HubContext& hub, const QString& company, const QString& code, QWidget* parent)
{
    internal::TEstoqueCadastro::MostrarProduto(hub, company, code, parent);
}

void MostrarListaProdutos(shell::HubContext& hub, const QString& company, const QString& moduleName,
                          const QString& condition, bool priceChoice, QWidget* parent)
{
    internal::TListaProdutosCaixa::Mostrar(hub, company, moduleName, condition, priceChoice, parent);
}

int MontarKit(shell::HubContext& hub, QWidget* parent)
{
    internal::TKitTmpForm chooser(hub, parent);
    return chooser.MontarKit();
}

namespace {

// The document screen open (or brought forward) on the kind of an option
// name, when one is given and enabled.
internal::TEstoqueSaida* movementScreen(const shell::ScreenRequest& r, const QString& option = {})
{
    internal::TEstoqueSaida* s = internal::TEstoqueSaida::Mostrar(r.hub, r.parent, r.args);
    if (const auto kind = internal::kindOfButton(option); kind && s->kindOffered(*kind))
        ui::runGuarded([&] { s->DefineNota(*kind); });
    return s;
}

}  // namespace

void registerScreens()
{
    // The main menu's "&Movimento", the counter and the workshop:
    // {"SemOrcamento"} leaves the quote option off.
    shell::Screens::registerOpener(stock::screens::TEstoqueSaida, [](const shell::ScreenRequest& r) { movementScreen(r); });
    // {option name}: the screen set up for that kind.
    shell::Screens::registerOpener(stock::screens::DefineNota,
                                   [](const shell::ScreenRequest& r) { movementScreen(r, r.args.value(0)); });
    // {record number, option name or the document's number}: the one
    // document of that record, under the kind its number's prefix names.
    shell::Screens::registerOpener(stock::screens::FiltroSigaClick, [](const shell::ScreenRequest& r) {
        QString option = r.args.value(r.args.size() - 1);
        if (!internal::kindOfButton(option))
            if (const data::DocumentKind* k = data::documentKindOfNumber(option))
                option = k->tipo.toString();
        internal::TEstoqueSaida* s = movementScreen(r, option);
        s->setRecordFilter(r.args.value(0));
        ui::runGuarded([&] { s->FiltroSigaClick(); });
    });
    // The workshop's history: the service orders of the history tables.
    shell::Screens::registerOpener(stock::screens::HistoricoClick, [](const shell::ScreenRequest& r) {
        internal::TEstoqueSaida* s = movementScreen(r, QStringLiteral("CkOS"));
        for (const char* option : {"CkPedido", "CkPedidoFornecedor", "CkEntradaInterno", "CkSaidaInterno", "CkDevolucaoFornecedor"})
            s->withholdKind(*internal::kindOfButton(QLatin1String(option)));
        ui::runGuarded([&] { s->HistoricoClick(); });
    });
    // The counters hand the company, the module, the condition and "S" when
    // they offer the price by payment form.
    shell::Screens::registerOpener(stock::screens::TListaProdutosCaixa, [](const shell::ScreenRequest& r) {
        MostrarListaProdutos(r.hub, r.args.value(0), r.args.value(1), r.args.value(2), r.args.value(3) == QLatin1String("S"),
                             r.parent);
    });
    shell::Screens::registerOpener(stock::screens::TEstoqueCadastro, [](const shell::ScreenRequest& r) {
        internal::TEstoqueCadastro::Mostrar(r.hub, r.parent);
    });
    shell::Screens::registerOpener(stock::screens::EditarProduto, [](const shell::ScreenRequest& r) {
        EditarProduto(r.hub, r.args.value(0), r.args.value(1), r.parent);
    });
    // The kit chooser of the document screen, the counter and the workshop.
    shell::Screens::registerOpener(stock::screens::MontarKit,
                                   [](const shell::ScreenRequest& r) { MontarKit(r.hub, r.parent); });
    internal::registerToolScreens();
    // The stock-count window's full recount and the offline till's.
    internal::registerRecountScreens();
}

}  // namespace stock
