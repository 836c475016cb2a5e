#pragma once
// What the document screen offers the features it installs (the freight
// payable, the errata letter, the choice of a line's price ...): the hub,
// the window their panels stand on, the movement data module with the
// current document, the kind shown and how notes are printed. A feature
// holds its own widgets and reaches the screen only through this face.
#include "stock/api/movement.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace db {
class Query;
}

namespace shell {
class HubContext;
}

namespace stock::internal {

class DocumentFeature;

class DocumentContext {
public:
    virtual ~DocumentContext() = default;

    virtual shell::HubContext& documentHub() const = 0;
    // The screen's window: the parent of the features' panels.
    virtual QWidget& documentWindow() = 0;
    // The movement data module: the document (`Venda()`), its lines
    // (`Detalhe()`) and the datasets it keeps by name.
    virtual TEstoqueArq& documentModule() = 0;
    virtual Kind documentKind() const = 0;
    // "P" prints at once, "V" previews.
    virtual QString printMode() const = 0;
    // A feature's panel shown centred on the screen and raised, the focus
    // on `focus`.
    virtual void showPanel(QWidget& panel, QWidget* focus) = 0;
    // The focus back on the document list, or on the lines.
    virtual void focusList() = 0;
    virtual void focusLines() = 0;
    // The current line, or the current document, shown again after a
    // feature changed it.
    virtual void refreshCurrentLine() = 0;
    virtual void refreshCurrentDocument() = 0;
    // The list opened again in its order; or opened again on the document
    // of a recno, with its lines and ledger rows.
    virtual void reopenList() = 0;
    virtual void reloadDocument(const QString& recno) = 0;
    // The print panel's verbs: the chosen layout previewed or printed, the
    // printer chosen, the panel left.
    virtual void printChosen(bool toPrinter) = 0;
    virtual void choosePrinter() = 0;
    virtual void leavePrint() = 0;
    // The filter, transfer and kit panels left ("Esc"); the conversion
    // panel left.
    virtual void leavePanels() = 0;
    virtual void leaveConversion() = 0;
    // The filter panel's "&Filtrar" and "&Anular Filtro": the list opened
    // again with what was typed, or without any filter.
    virtual void filterChosen() = 0;
    virtual void filterCancelled() = 0;
    // The focus on the window's next field (the panels' "Enter").
    virtual void focusNext() = 0;
    // A conversion the screen runs itself (consignments, the simple
    // remittance); false when `chosen` is none of them.
    virtual bool runOtherConversion(const QString& chosen) = 0;
    // Columns of every row of a dataset (the list's, the ledger rows'), read
    // once.
    virtual std::vector<QStringList> rowsOf(db::Query& dataset, const QStringList& fields) = 0;
    // The list opened again and standing on the document of a recno; false
    // when it is not listed.
    virtual bool showDocument(const QString& recno) = 0;
    // The list's grid, or the lines' grid, read again; the ledger grid let
    // go of its rows while another window changes them.
    virtual void reloadListGrid() = 0;
    virtual void reloadLinesGrid() = 0;
    virtual void detachLedgerGrid() = 0;
    // The tables of the kind shown: its documents and its lines (live or
    // history).
    virtual QString movementTable() const = 0;
    virtual QString lineTable() const = 0;
    // The right that releases a cancellation.
    virtual QString cancelRight() const = 0;
    // Whether the history tables are shown (nothing is entered there).
    virtual bool historyShown() const = 0;
    // A grid takes the focus on a field (none: where it stands).
    virtual void focusGrid(MovementScreen::Grid grid, const QString& field, bool takeFocus) = 0;
    // The lines of the current document read again.
    virtual void MontaDetalhe() = 0;
    // The user's nickname, as the messages start with it.
    virtual QString nickname() const = 0;
    // The currency symbol ("R$" when none is set).
    virtual QString currencySymbol() const = 0;
    // The dollar rate of the document's date; 0 when the day has none.
    virtual double documentDollarRate() const = 0;
    // An installed feature by its name; null when none is.
    virtual DocumentFeature* feature(const QString& name) const = 0;
};

// A feature of the document screen: made when the screen is, kept by it
// while it lives. Its panels are children of the screen's window.
class DocumentFeature {
public:
    virtual ~DocumentFeature() = default;
};

using DocumentFeatureFactory = std::unique_ptr<DocumentFeature> (*)(DocumentContext& screen);

struct InstalledDocumentFeature {
    QString name;
    std::unique_ptr<DocumentFeature> feature;
};

// Makes every feature of the document screen on `screen`, in the order of
// their list.
std::vector<InstalledDocumentFeature> installDocumentFeatures(DocumentContext& screen);

// An installed feature of its class, by the name it is listed under; null
// when none is.
template <typename Feature>
Feature* featureOf(const DocumentContext& screen)
{
    return dynamic_cast<Feature*>(screen.feature(QString::fromLatin1(Feature::kName)));
}

} // namespace stock::internal
