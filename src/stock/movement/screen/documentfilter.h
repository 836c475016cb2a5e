#pragma once
// The filter panel of the document list: the fields a user narrows the list
// by, the order the list is shown in and whether only its first 50
// documents are listed. "&Filtrar" and "&Anular Filtro" open the list again
// through the screen; "&Limpar Campos", "Esc" and the keys are the panel's.
#include "stock/movement/screen/documentcontext.h"
#include "stock/movement/screen/documentlist.h"
#include <QHash>
#include <QList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace stock::internal {

// The header field of an order entry ("Cliente": cliente); empty when the
// entry is none of the panel's.
QString orderFieldOfEntry(const QString& entry);

class DocumentFilter : public DocumentFeature {
public:
    static constexpr const char* kName = "filter";
    explicit DocumentFilter(DocumentContext& screen);

    // The panel centred and raised with the focus on "Documento"; the list
    // is no longer held to its first 50 documents.
    void open();
    void hide();
    // What was typed; a date that does not read is refused with the focus
    // on its field. The object's field counts when the list shows it.
    FilterFields fields(bool objectShown) const;
    // "&Limpar Campos": the text fields and the two lists emptied.
    void clear();
    void clearProductCodes();
    // The "Registro" field, as a user types it.
    void setRecord(const QString& recno);
    // The verbs of the panel enabled or not ("&Filtrar", "&Anular Filtro",
    // "&Limpar Campos").
    void enableVerbs(bool enabled);
    // A control of the panel with its caption shown or hidden; false when
    // the panel has no control of that name.
    bool showControl(const QString& name, bool shown);

    // The order of the list: the entry chosen (empty: none), the direction
    // and the first 50 only.
    QString orderEntry() const;
    void chooseOrder(const QString& entry);
    bool descending() const;
    void setDescending(bool descending);
    bool firstFiftyOnly() const;
    void setFirstFiftyOnly(bool only);

private:
    DocumentContext& screen_;
    QFrame* PnFiltro = nullptr;
    QHash<QString, QLineEdit*> edits_;  // by object name
    QList<QLabel*> captions_;  // each with its control as buddy
    QComboBox* FuncionarioFiltro = nullptr;
    QComboBox* EmpresaFiltro = nullptr;
    QComboBox* CbOrdem = nullptr;
    QRadioButton* CkDecrescente = nullptr;
    QRadioButton* CkCrescente = nullptr;
    QCheckBox* Ck50 = nullptr;
};

} // namespace stock::internal
