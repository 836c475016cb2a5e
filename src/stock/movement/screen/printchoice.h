#pragma once
// The print panel of the document screen: the layouts the kind shown
// prints, the name a note is for the attention of, the rates a bill
// withholds, and its verbs (preview, print, printer, leave). The screen
// prints what is chosen here.
#include "stock/movement/screen/documentcontext.h"

class QComboBox;
class QFrame;
class QLineEdit;

namespace stock::internal {

class PrintChoice : public DocumentFeature {
public:
    static constexpr const char* kName = "print";
    explicit PrintChoice(DocumentContext& screen);

    // The layouts of the kind, in their order.
    void setLayouts(const QStringList& layouts);
    void chooseFirst();
    // Opened on the current document: the attention name given, the rates
    // at their defaults, the focus on the layouts.
    void open(const QString& attention);
    void hide();
    // The layout chosen and the attention name.
    QString layout() const;
    QString attention() const;
    // The rates (%) a bill withholds, as typed: CSLL, PIS and Cofins.
    double csllRate() const;
    double pisRate() const;
    double cofinsRate() const;

private:
    DocumentContext& screen_;
    QFrame* PnImprimir = nullptr;
    QComboBox* CbTipoListagem = nullptr;
    QLineEdit* Att = nullptr;
    QLineEdit* EdCsll = nullptr;
    QLineEdit* EdPis = nullptr;
    QLineEdit* EdCofins = nullptr;
};

} // namespace stock::internal
