#pragma once
// The restaurant: what other areas may call. A table's order is an open sale
// of the shared sales tables (`venda` of tipo "1", `Placa` "Mesa " + table,
// its items in `vendadet`); the order data module `TRuzavirDb`, one per run,
// holds it for the front screen, the micro-terminals and the handhelds.
#include <QString>
#include <QStringList>

namespace restaurant {

// The operations of the restaurant by name: "MicroTerminal.Abrir",
// "MicroTerminal.Fechar" and "PollRestaurantHandhelds" (each makes the
// order data module on its first call), and "PollShopHandhelds".
void registerScreens();

// ------------------------------------------------------------ the order model

// The states of a table (`mesas.Situacao`).
namespace tableState {
inline const QString Free = QStringLiteral("L");      // "Livre": no open sale
inline const QString Busy = QStringLiteral("F");      // "Ativa": its sale takes items
inline const QString Bill = QStringLiteral("C");      // "Conta": the pre-account printed
inline const QString Idle = QStringLiteral("D");      // "Inativo": no order for a while
} // namespace tableState
// The word the table map shows for a state; empty for an unknown letter.
QString statusText(const QString& situacao);

// The types of a restaurant line (`vendadet.Tipo`).
namespace lineType {
inline const QString Item = QStringLiteral("1");
inline const QString ServiceCharge = QStringLiteral("G");
inline const QString Cancelled = QStringLiteral("C");
inline const QString Removed = QStringLiteral("R");  // counts in no total
} // namespace lineType

// The special item codes.
namespace specialCode {
inline const QString ServiceCharge = QStringLiteral("TXSERVICO");
inline const QString Cover = QStringLiteral("COUVERT");
inline const QString Tip = QStringLiteral("REPIQUE");
} // namespace specialCode
// The pizza link of a master line (`vendadet.lote`); a slice holds its master's recno.
inline const QString PizzaMaster = QStringLiteral("Master");

// A table typed as a number, written as the register keeps it: "7" is "007".
QString tableKey(const QString& typed);
// The sale's `Placa` of a table: "Mesa " + table.
inline QString plateOf(const QString& table) { return QStringLiteral("Mesa ") + table; }

// The fraction a kitchen ticket prints for a flavour's share of a pizza
// ("1/2", "1/3" ...); other shares as the number itself ("0,75").
QString QuantidadeFracionada(double quantity);

// ------------------------------------------------------------ the front screen

// What the order data module shows on the front screen and asks of it. The
// module runs without one (terminals and handhelds); a front screen
// registers itself with `setFrontScreen` while it is open.
class FrontScreen {
public:
    virtual ~FrontScreen() = default;
    virtual QString MesaFocada() const = 0;           // the table shown
    virtual bool onDeliveryPage() const { return false; }
    virtual bool onListPage() const { return false; }    // "PgLinear"
    virtual void focusTable(const QString&) {}            // "DbMesa" and "MesaFocada"
    virtual double TotalDisplay() const = 0;          // the total shown, as a number
    virtual void showNumeroVenda(const QString& numero) = 0;
    // The total ("TotalDisplay") and the discount text ("PnDescTot": empty or "Desc " + value).
    virtual void showTotal(const QString& total, const QString& discount) = 0;
    virtual void showFastTotal(const QString&) {}     // "LbTotalGeral"
    virtual void showParties(const QString& /*cliente*/, const QString& /*vendedor*/) {}
    virtual void showPeople(const QString&) {}        // "DbPessoas"
    virtual void focusPeople() {}
    virtual void clearKitchenNote() {}                // "EdObsCozinha"
    virtual void MontaVenda() {}
    // The line just posted (the lines' current row, their last) added to
    // the lines shown, the others as they were shown.
    virtual void lineAdded() { MontaVenda(); }
    virtual void MudaTituloProdutos() {}
    virtual void showLineWaiter(const QString&) {}    // "PnGarcomProduto"
    // The kitchen or bar ticket of the line just posted.
    virtual void ImprimirProduto(const QString& /*impressora*/, const QString& /*impressoraRede*/) {}
    // The memo of a table's opening ("MemoSangria").
    virtual void tableOpened(const QStringList&) {}
    // The pizza panel: its total slices, value and sub-group, the posting
    // of the assembled pizza, and the flavour grid's column to focus.
    virtual int PizzaFatia() const { return 0; }
    virtual QString PizzaValor() const { return {}; }
    virtual void setPizzaValor(const QString&) {}
    virtual QString PizzaSubGrupo() const { return {}; }
    virtual void PizzaSigaClick() {}
    virtual void focusPizzaGrid(const QString& /*field*/) {}
};

} // namespace restaurant
